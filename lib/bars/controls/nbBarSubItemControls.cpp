/*
 * Implements the control for sub-items: an entry that opens a drop-down submenu built from the
 * item's links. A press or activation leads to DropDown, which runs the item's popup and click
 * handlers. It then creates the submenu lazily, binds it to this control through SetSubItem,
 * places it with CalcSubMenuPosition and shows it, first closing any other submenu still open on
 * the same bar. The submenu is shared by every control of the item, so ownership is judged by
 * ParentItemControl being this control, together with FIsActive. Many steps guard with
 * TvlObjectLinkScope and stop when a handler has freed the control, its item or the menu.
 */
#include "lib/bars/controls/nbBarSubItemControls.h"

#include <algorithm>

#include "lib/bars/core/nbBarUtils.h"
#include "lib/bars/items/nbBarItemLinks.h"
#include "lib/bars/items/nbBarItems.h"
#include "lib/bars/manager/nbBarManager.h"
#include "lib/bars/manager/nbBars.h"
#include "lib/bars/painters/nbBarPainters.h"
#include "lib/bars/windows/nbBarControls.h"
#include "lib/foundation/vlClasses.h"
#include "platform/classes/ModuleInit.h"
#include "platform/win/Windows.h"

CL_IMPLEMENT_CLASS(TnbBarSubItemControl)

namespace {

// Enter's key code, added to the keys the control wants.
constexpr Word SubItemEnterKey = 13;

// The button face is white (flat looks show selected text differently).
Boolean SubItemBtnFaceWhite() { return (win::GetSysColor(win::COLOR_BTNFACE) & 0xFFFFFF) == 0xFFFFFF; }

}  // namespace

// FIsActive is cleared before the inherited destruction, so IsDroppedDown already reports false
// while the menu is hidden.
void TnbBarSubItemControl::Destroy() {
  // Not dropped down any more while the button-like destruction hides the
  // menu.
  FIsActive = false;
  // The menu is unbound only when it belongs to this control, because another control of the same
  // item may have opened it.
  if (TnbBarSubMenuControl* menu = SubMenuControl(); menu && menu->ParentItemControl() == this)
    menu->SetSubItem(nullptr);
  inherited::Destroy();
}

// Null when the item is not a TCustomnbBarSubItem.
TCustomnbBarSubItem* TnbBarSubItemControl::SubItem() const { return dynamic_cast<TCustomnbBarSubItem*>(Item()); }

TnbBarSubMenuControl* TnbBarSubItemControl::SubMenuControl() {
  TCustomnbBarSubItem* item = SubItem();
  TnbBarItemLinks* links = item ? item->ItemLinks() : nullptr;
  // Null until CreateSubMenu attaches a menu, or when the links hold a bar control of another
  // kind.
  return links ? dynamic_cast<TnbBarSubMenuControl*>(links->BarControl()) : nullptr;
}

Boolean TnbBarSubItemControl::IsShownAsMenuItem() {
  auto* toolbar = dynamic_cast<TnbBarControl*>(FParent);
  // Shown as a menu item only on a toolbar whose bar is the main menu.
  return toolbar && toolbar->Bar() && toolbar->Bar()->IsMainMenu();
}

Boolean TnbBarSubItemControl::IsDroppedDown() {
  TnbBarSubMenuControl* menu = SubMenuControl();
  // Another control showing the same item's menu does not count as dropped down here.
  return menu && FIsActive && menu->ParentItemControl() == this;
}

TCustomnbBarControl* TnbBarSubItemControl::GetOwnedSubMenu() { return SubMenuControl(); }

Boolean TnbBarSubItemControl::CanDropDown() {
  TCustomnbBarSubItem* item = SubItem();
  if (!item || !inherited::CanDropDown()) return false;
  // A disabled item the system generated never drops down.
  return Enabled() || !item->IsInternal();
}

void TnbBarSubItemControl::Activate(Boolean AImmediately, Boolean AByMouse) {
  // Both Activate and Inactivate do nothing at all when drop-down is not allowed.
  if (IsDropDownAllowed()) inherited::Activate(AImmediately, AByMouse);
}

void TnbBarSubItemControl::Inactivate(Boolean AImmediately) {
  if (IsDropDownAllowed()) inherited::Inactivate(AImmediately);
}

void TnbBarSubItemControl::Pressed(Boolean AByMouse) {
  TvlObjectLinkScope self(this);
  // Pressing an entry whose menu is open closes it only while customizing or in the standard
  // style; otherwise the menu stays open.
  if (IsDroppedDown()) {
    TnbBarManager* manager = BarManager();
    if ((FParent && FParent->IsCustomizing()) || (manager && manager->EffectiveStyle() == bmsStandard))
      Inactivate(true);
    return;
  }
  if (!CanDropDown()) return;
  Activate(true, AByMouse);
  // Only a keyboard opening goes on to select the menu's first selectable entry, and only if the
  // menu asks for that.
  if (!self.Alive() || AByMouse) return;
  TnbBarSubMenuControl* menu = SubMenuControl();
  if (!menu || !IsDroppedDown() || !menu->SelectsFirstItemOnOpen() || !menu->ItemLinks()) return;
  if (TnbBarItemLink* first = menu->ItemLinks()->GetFirstSelectableLink(); first && first->Control())
    menu->SetKeySelectedControl(first->Control());
}

Boolean TnbBarSubItemControl::WantsKey(Word AKey) { return AKey == SubItemEnterKey || inherited::WantsKey(AKey); }

void TnbBarSubItemControl::OpenDropDown(Boolean AByMouse) {
  TvlObjectLinkScope self(this);
  inherited::OpenDropDown(AByMouse);
  // Press runs only if opening the drop-down left this control alive.
  if (self.Alive()) Press(AByMouse);
}

Boolean TnbBarSubItemControl::IsFlatText() {
  TnbBarPainter* painter = Painter();
  // Flat text, unless the button face is white and the painter does not use the text color for
  // arrows.
  return painter && painter->IsFlatItemText() && !(SubItemBtnFaceWhite() && !painter->UseTextColorForArrows());
}

Boolean TnbBarSubItemControl::IsTextSelected() {
  if (!GetDrawSelected()) return false;
  TnbBarPainter* painter = Painter();
  if (!painter) return false;
  const Boolean flat = painter->IsFlatItemText();
  // With a white button face, a highlighted non-flat entry, or a flat entry whose menu is closed,
  // counts as selected.
  if (SubItemBtnFaceWhite()) {
    if (!flat && painter->IsItemControlFlatHighlighted(this)) return true;
    if (flat && !IsDroppedDown()) return true;
  }
  return inherited::IsTextSelected();
}

TnbBarItemViewLevels TnbBarSubItemControl::GetPossibleViewLevels() {
  TnbBarItemViewLevels result = inherited::GetPossibleViewLevels();
  // Sub-items also allow the large-icon-with-text level.
  result.Include(ivlLargeIconWithText);
  return result;
}

TnbBarItemControlViewStructure TnbBarSubItemControl::GetDefaultViewStructure() {
  TnbBarItemControlViewStructure result{};
  TCustomnbBarSubItem* item = SubItem();
  // Inside a menu the text part is always present, even with the caption hidden.
  const Boolean hasText = (item && item->ShowCaption()) || GetPaintType() == ptMenu;
  if (hasText) result.Include(cpText);
  // An entry without text always keeps its icon part.
  if (!hasText || HasImage(GetViewSize())) result.Include(cpIcon);
  return result;
}

Integer TnbBarSubItemControl::GetCaptionMargin() {
  TnbBarPainter* painter = Painter();
  return painter ? painter->GetControlCaptionOffset(this) : inherited::GetCaptionMargin();
}

Integer TnbBarSubItemControl::GetCaptionAreaWidth() {
  Integer result = inherited::GetCaptionAreaWidth();
  TnbBarPainter* painter = Painter();
  // Arrow space is added only for button-like draw params and when a painter exists.
  if (auto* params = dynamic_cast<TnbBarButtonLikeControlDrawParams*>(FDrawParams); painter && params)
    painter->AddDropDownArrowSpace(*params, result);
  return result;
}

Boolean TnbBarSubItemControl::IsPressedLook() {
  // Pressed look needs the open menu, a hot part (index not -1) and the mouse pressed inside.
  return IsDroppedDown() && FHotPartIndex != -1 && IsMousePressedInside();
}

void TnbBarSubItemControl::CalcDrawParams(Boolean AFull) {
  inherited::CalcDrawParams(AFull);
  TnbBarButtonLikeControlDrawParams* params = ButtonDrawParams();
  // A partial recalculation keeps the previous flags.
  if (!AFull || !params) return;
  params->IsPressed = IsPressedLook();
  params->DrawDowned = IsDroppedDown();
  params->DroppedDown = IsDroppedDown();
  params->IsMenuItem = IsShownAsMenuItem();
  params->IsDropDown = true;
  params->DropDownEnabled = true;
}

// --- Opening and closing -------------------------------------------------------------------------

void TnbBarSubItemControl::CreateSubMenu() {
  TCustomnbBarSubItem* item = SubItem();
  TnbBarItemLinks* links = item ? item->ItemLinks() : nullptr;
  // At most one menu per links: an existing bar control is reused, and without links nothing is
  // made.
  if (!links || links->BarControl()) return;
  TnbBarManager* manager = links->BarManager() ? links->BarManager() : BarManager();
  // The menu is owned by the links' manager, falling back to this control's manager.
  auto* menu = New<TnbBarSubMenuControl>(static_cast<TComponent*>(manager));
  menu->SetItemLinks(links);
  links->SetBarControl(menu);
}

void TnbBarSubItemControl::PrepareSubMenu() {
  CreateSubMenu();
  // This binding is what IsDroppedDown and CloseUp check.
  if (TnbBarSubMenuControl* menu = SubMenuControl()) menu->SetSubItem(this);
}

void TnbBarSubItemControl::CalcSubMenuPosition(TPoint& P, Integer& AOwnerWidth, Integer& AOwnerHeight) {
  // The owner width and height describe the opening entry along one axis only; the other stays 0.
  AOwnerWidth = 0;
  AOwnerHeight = 0;
  TRect r{};
  if (FParent) FParent->GetItemRect(this, r);
  if (auto* parentMenu = GetSubMenuParent()) {
    // The first entry of the new menu stands level with this one.
    TnbBarSubMenuControl* menu = SubMenuControl();
    TRect border{}, content{};
    if (menu) {
      menu->GetBorderOffsets(true, border);
      menu->GetContentOffsets(content);
    }
    (void)parentMenu;
    // For example, with an entry rectangle of (0,40,120,60), a border top of 2 and a content top
    // of 3, P is (120,35), so the menu's content starts at y = 40.
    P = TPoint{r.Right, r.Top - border.Top - content.Top};
    AOwnerWidth = r.Width();
  } else if (FParent && FParent->IsRealVertical()) {
    P = TPoint{r.Right, r.Top};
    AOwnerWidth = r.Width();
  } else {
    // On a horizontal bar the menu opens below the entry, left-aligned, and passes the entry's
    // height.
    P = TPoint{r.Left, r.Bottom};
    AOwnerHeight = r.Height();
  }
  // Without a window handle the point stays in the parent's client coordinates.
  if (FParent && FParent->HandleAllocated()) P = FParent->ClientToScreen(P);
}

void TnbBarSubItemControl::ShowSubMenu() {
  TnbBarSubMenuControl* menu = SubMenuControl();
  TCustomnbBarControl* bar = FParent;
  if (!menu || !bar) return;
  TPoint p{};
  Integer w = 0, h = 0;
  CalcSubMenuPosition(p, w, h);
  menu->SetOwnerWidth(w);
  menu->SetOwnerHeight(h);
  menu->SetBounds(p.X, p.Y, menu->Width(), menu->Height());
  // Another entry's menu still open on the bar closes first.
  if (auto* other = dynamic_cast<TnbBarSubMenuControl*>(bar->ChildBar()); other && other != menu) {
    TvlObjectLinkScope self(this);
    if (auto* opener = dynamic_cast<TnbBarSubItemControl*>(other->ParentItemControl()))
      opener->CloseUp(true);
    else
      other->Hide();
    // Closing the other opener may free this control or rebind this menu, so both are checked
    // before going on.
    if (!self.Alive() || SubMenuControl() != menu) return;
  }
  bar->SetChildBar(menu);
  // Only a bar that is not itself a submenu is marked as downed and repainted.
  if (bar->Kind() != bkSubMenu) {
    bar->SetIsDowned(true);
    Repaint();
  }
  menu->SetShowAnimation(FShowAnimation);
  // The animation request is used for this showing only.
  FShowAnimation = false;
  TvlObjectLinkScope self(this);
  menu->Show();
  if (!self.Alive()) return;
  if (TnbBarPainter* painter = Painter(); painter && painter->IsDropDownRepaintNeeded()) Repaint();
}

void TnbBarSubItemControl::DropDown(Boolean AByMouse) {
  (void)AByMouse;
  TCustomnbBarSubItem* item = SubItem();
  if (!item || !FParent) return;
  // The handlers may free this control, its bar window, the item or the form.
  TCustomnbBarControl* bar = FParent;
  // The bar pointer is taken before the handlers run, so it can still be checked for destruction
  // afterwards.
  TDispatchHold holdBar(bar);
  TvlObjectLinkScope self(this);
  TvlObjectLinkScope itemAlive(item);
  item->DoPopup();
  // Each handler may close the drop-down, clearing FIsActive, or free this control or the item, so
  // the checks are repeated after each one.
  if (!self.Alive() || !itemAlive.Alive() || !FIsActive) return;
  item->DirectClick();
  // A bar being destroyed stops the menu from being created or shown.
  if (!self.Alive() || !itemAlive.Alive() || !FIsActive || bar->ComponentState().Contains(csDestroying)) return;
  PrepareSubMenu();
  if (SubMenuControl()) ShowSubMenu();
}

void TnbBarSubItemControl::CloseUp(Boolean AHideSubMenu) {
  TnbBarSubMenuControl* menu = SubMenuControl();
  // A menu another control of the item opened stays.
  if (!menu || menu->ParentItemControl() != this) {
    // Only pending delays are cancelled when the menu is not bound to this control.
    CancelDelays();
    return;
  }
  TvlObjectLinkScope self(this);
  TCustomnbBarSubItem* item = SubItem();
  TvlObjectLinkScope itemAlive(item);
  // The menu is unbound only when it is to be hidden; FIsActive is cleared in either case.
  if (AHideSubMenu) menu->SetSubItem(nullptr);
  FIsActive = false;
  inherited::CloseUp(AHideSubMenu);
  // The item's close-up handler runs only when hiding, and only if both the control and the item
  // survived.
  if (self.Alive() && AHideSubMenu && itemAlive.Alive()) item->DoCloseUp();
}

namespace {

void Startup() { nbRegisterItemControlClass(TnbBarSubItem::StaticClass(), ClassOf<TnbBarSubItemControl>()); }

void Shutdown() {
  // Unregisters only while the table still maps sub-items to this class, so a class registered in
  // its place stays.
  if (nbGetItemControlClass(TnbBarSubItem::StaticClass()) == ClassOf<TnbBarSubItemControl>())
    nbUnregisterItemControlClass(TnbBarSubItem::StaticClass());
}

}  // namespace

CL_UNIT_STEPS(nbBarSubItemControls, &Startup, &Shutdown);
