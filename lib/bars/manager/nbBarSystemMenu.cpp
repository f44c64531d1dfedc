/*
 * Mirrors an MDI child window's system menu as a drop-down bar sub-item. Each popup or click calls
 * BuildLinks, which frees the links and items of the previous build. If the child window still
 * exists, FillLinks then walks its system menu recursively, making a sub-item for each submenu and
 * a button for each command. The items are owned by the manager's owner but listed in FMenuItems
 * with free notifications, so Notification drops any item the owner frees first. A button's click
 * posts WM_SYSCOMMAND with its menu item's ID back to the child.
 */
#include "lib/bars/manager/nbBarSystemMenu.h"

#include "lib/bars/controls/nbBarSubItemControls.h"
#include "lib/bars/items/nbBarItemLinks.h"
#include "lib/bars/manager/nbBarManager.h"
#include "platform/classes/Lists.h"
#include "platform/classes/Resources.h"
#include "platform/classes/WeakRef.h"
#include "platform/rtl/Finally.h"
#include "platform/vcl/Graphics.h"
#include "platform/vcl/Menus.h"
#include "platform/win/Gdi.h"
#include "platform/win/WinMenus.h"

CL_IMPLEMENT_CLASS(TSystemMenuSubItem)

namespace {
// A system menu nested deeper than this is not followed.
constexpr Integer MaxMenuDepth = 8;
// Longer menu texts are cut.
constexpr Integer MaxMenuText = 1024;

struct TSystemBitmap {
  win::HBITMAP Bitmap;
  const char16_t* Resource;
};
}  // namespace

void TSystemMenuSubItem::Create(TComponent* AOwner) {
  // The item shows on the menu bar as a sub-item that drops down its menu.
  if (!nbGetItemControlClass(TSystemMenuSubItem::StaticClass()))
    nbRegisterItemControlClass(TSystemMenuSubItem::StaticClass(), ClassOf<TnbBarSubItemControl>());
  inherited::Create(AOwner);
}

void TSystemMenuSubItem::Destroy() {
  FreeMenuItems();
  FreeAndNil(FMenuItems);
  inherited::Destroy();
}

// Frees from the end, so no index shifts. The free notification is removed before each Free, so
// this item is not notified of an item it frees itself.
void TSystemMenuSubItem::FreeMenuItems() {
  if (!FMenuItems) return;
  while (FMenuItems->Count() > 0) {
    auto* item = static_cast<TnbBarItem*>(FMenuItems->Last());
    FMenuItems->Delete(FMenuItems->Count() - 1);
    item->RemoveFreeNotification(this);
    Free(item);
  }
}

void TSystemMenuSubItem::Notification(TComponent* AComponent, TOperation Operation) {
  inherited::Notification(AComponent, Operation);
  // The form owns the menu's items and may free them first.
  if (Operation == opRemove && FMenuItems) FMenuItems->Remove(AComponent);
}

Integer TSystemMenuSubItem::MenuItemCount() const { return FMenuItems ? FMenuItems->Count() : 0; }

// There is no null or range check: FMenuItems is nil before the first build, so callers check
// MenuItemCount first.
TnbBarItem* TSystemMenuSubItem::MenuItems(Integer AIndex) const {
  return static_cast<TnbBarItem*>(FMenuItems->Items(AIndex));
}

// Prefers the small icon and falls back to the big one. Returns nil when the handle is unset, the
// window is gone or it has no icon.
win::HICON TSystemMenuSubItem::IconHandle() {
  if (!FMDIChildHandle || !win::IsWindow(FMDIChildHandle)) return nullptr;
  auto icon = reinterpret_cast<win::HICON>(win::SendMessageW(FMDIChildHandle, win::WM_GETICON, win::ICON_SMALL, 0));
  if (!icon) icon = reinterpret_cast<win::HICON>(win::SendMessageW(FMDIChildHandle, win::WM_GETICON, win::ICON_BIG, 0));
  if (!icon) return nullptr;
  return static_cast<win::HICON>(win::CopyImage(icon, win::IMAGE_ICON, 16, 16, win::LR_COPYFROMRESOURCE));
}

// The menu is rebuilt before the inherited popup shows the links, so it reflects the child's
// current menu states.
void TSystemMenuSubItem::DoPopup() {
  BuildLinks();
  inherited::DoPopup();
}

void TSystemMenuSubItem::Click() {
  BuildLinks();
  inherited::Click();
}

void TSystemMenuSubItem::BuildLinks() {
  if (!FMenuItems) FMenuItems = New<TList>();
  TnbBarItemLinks* links = ItemLinks();
  if (!links) return;
  // EndUpdate runs only while this item still exists.
  TWeakRef<TComponent> self(this);
  links->BeginUpdate();
  Finally endUpdate([&] {
    if (self.Get()) links->EndUpdate();
  });
  while (links->Count() > 0) Free(links->Items(links->Count() - 1));
  FreeMenuItems();
  if (!FMDIChildHandle || !win::IsWindow(FMDIChildHandle)) return;
  if (win::HMENU menu = win::GetSystemMenu(FMDIChildHandle, false)) FillLinks(this, menu, 0);
}

// The top call has depth 0. Submenus are followed down to depth 8; at depth 9 the call returns at
// once and leaves that sub-item empty.
void TSystemMenuSubItem::FillLinks(TCustomnbBarSubItem* ASubItem, win::HMENU AMenu, Integer ADepth) {
  TnbBarManager* m = BarManager();
  if (!m || ADepth > MaxMenuDepth) return;
  static const TSystemBitmap systemBitmaps[] = {
      {win::HBMMENU_POPUP_CLOSE, u"NBBARCLOSE"},
      {win::HBMMENU_POPUP_RESTORE, u"NBBARRESTORE"},
      {win::HBMMENU_POPUP_MAXIMIZE, u"NBBARMAXIMIZE"},
      {win::HBMMENU_POPUP_MINIMIZE, u"NBBARMINIMIZE"},
  };
  // A separator marks only the next item that is added. Runs of separators collapse into one mark,
  // and a trailing separator marks nothing.
  Boolean beginGroup = false;
  const int count = win::GetMenuItemCount(AMenu);
  for (int i = 0; i < count; ++i) {
    // The buffer is zeroed and one longer than cch, so the text stays terminated even when cut.
    char16_t text[MaxMenuText + 1] = {};
    win::MENUITEMINFOW info{};
    info.cbSize = sizeof(info);
    info.fMask = win::MIIM_STATE | win::MIIM_ID | win::MIIM_SUBMENU | win::MIIM_CHECKMARKS | win::MIIM_TYPE |
                 win::MIIM_BITMAP;
    info.dwTypeData = reinterpret_cast<win::LPWSTR>(text);
    info.cch = MaxMenuText;
    // Unreadable items are skipped, and a pending group mark carries over to the next item.
    if (!win::GetMenuItemInfoW(AMenu, win::UINT(i), true, &info)) continue;
    if (info.fType & win::MFT_SEPARATOR) {
      beginGroup = true;
      continue;
    }
    String caption(text);
    String shortCutText;
    // For example, "Close\tAlt+F4" becomes the caption "Close" and the shortcut text "Alt+F4".
    if (const size_t tab = caption.find(u'\t'); tab != String::npos) {
      shortCutText = caption.substr(tab + 1);
      caption.resize(tab);
    }
    TnbBarItem* item;
    if (info.hSubMenu) {
      // The items belong to the manager's owner, which is why Notification must drop any the owner
      // frees.
      auto* sub = New<TnbBarSubItem>(static_cast<TComponent*>(m->Owner()));
      item = sub;
      FMenuItems->Add(sub);
      sub->FreeNotification(this);
      FillLinks(sub, info.hSubMenu, ADepth + 1);
    } else {
      auto* button = New<TnbBarButton>(static_cast<TComponent*>(m->Owner()));
      item = button;
      FMenuItems->Add(button);
      button->FreeNotification(this);
      if (info.fState & win::MFS_CHECKED) {
        button->SetButtonStyle(bsChecked);
        button->SetDown(true);
      }
      // The command ID kept in Tag is what MenuButtonClick sends to the child.
      button->SetTag(Integer(info.wID));
      button->OnClick = TNotifyEvent(this, &TSystemMenuSubItem::MenuButtonClick);
    }
    item->SetCaption(caption);
    item->SetEnabled(!(info.fState & win::MFS_GRAYED));
    for (const TSystemBitmap& bitmap : systemBitmaps)
      if (info.hbmpItem == bitmap.Bitmap) {
        try {
          item->Glyph()->LoadFromResourceName(HInstance, bitmap.Resource);
        } catch (const Exception&) {
          // a module without the bitmap: the item has no glyph
        }
      }
    if (!shortCutText.empty()) item->SetShortCut(TextToShortCut(shortCutText));
    if (TnbBarItemLinks* links = ASubItem->ItemLinks()) {
      TnbBarItemLink* link = links->Add(item);
      if (link) link->SetBeginGroup(beginGroup);
    }
    beginGroup = false;
  }
}

// Posted rather than sent, so the child handles the command after this handler returns. Nothing is
// sent once the window is gone.
void TSystemMenuSubItem::MenuButtonClick(TObject* Sender) {
  auto* item = dynamic_cast<TnbBarItem*>(Sender);
  if (item && FMDIChildHandle && win::IsWindow(FMDIChildHandle))
    win::PostMessageW(FMDIChildHandle, win::WM_SYSCOMMAND, win::WPARAM(item->Tag()), 0);
}

