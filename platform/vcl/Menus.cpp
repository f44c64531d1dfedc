/*
 * Implements menu items, main and popup menus, and keyboard shortcut encoding on top of the Win32
 * menu API. A tree of TMenuItem objects mirrors a window-system menu: each item creates its HMENU
 * lazily, and most setters call MenuChanged, which refills the affected handles and passes a
 * change event up through SubItemChanged to the owning TMenu. Popup menus register in one shared
 * TPopupList, whose hidden window receives command, popup-init, owner-draw and menu-character
 * messages and routes them back to items by command id or sub-menu handle. Action links copy an
 * action's properties into an item while the item's values still match the action. The unit's
 * startup installs the hooks that controls use to reach their popup menus.
 */
#include "platform/vcl/Menus.h"

#include <algorithm>
#include <set>

#include "platform/classes/ClassRegistry.h"
#include "platform/classes/ModuleInit.h"
#include "platform/classes/TypInfoBuild.h"
#include "platform/rtl/Conversions.h"
#include "platform/rtl/Finally.h"
#include "platform/rtl/Strings.h"
#include "platform/vcl/ControlsInternal.h"
#include "platform/vcl/Graphics.h"
#include "platform/vcl/ImgList.h"

using namespace win;

// --- Shortcuts ---------------------------------------------------------------------------

namespace {

// The names of the keys that have one; the modifiers come first in the text.
String KeyName(Word Key) {
  // Named keys come first; letters, digits, numeric-pad digits and F1 to F24 are built from their
  // code, and any other key gives an empty string, which callers treat as "no text".
  switch (Key) {
    case VK_BACK:
      return u"BkSp";
    case VK_TAB:
      return u"Tab";
    case VK_RETURN:
      return u"Enter";
    case VK_ESCAPE:
      return u"Esc";
    case VK_SPACE:
      return u"Space";
    case VK_PRIOR:
      return u"PgUp";
    case VK_NEXT:
      return u"PgDn";
    case VK_END:
      return u"End";
    case VK_HOME:
      return u"Home";
    case VK_LEFT:
      return u"Left";
    case VK_UP:
      return u"Up";
    case VK_RIGHT:
      return u"Right";
    case VK_DOWN:
      return u"Down";
    case VK_INSERT:
      return u"Ins";
    case VK_DELETE:
      return u"Del";
    case VK_MULTIPLY:
      return u"Num *";
    case VK_ADD:
      return u"Num +";
    case VK_SUBTRACT:
      return u"Num -";
    case VK_DECIMAL:
      return u"Num Del";
    case VK_DIVIDE:
      return u"Num /";
    default:
      break;
  }
  // Virtual-key codes of letters and digits equal their ASCII codes, so the key code is the
  // character itself.
  if ((Key >= '0' && Key <= '9') || (Key >= 'A' && Key <= 'Z')) return String(1, char16_t(Key));
  // VK_NUMPAD0 to VK_NUMPAD9 are consecutive, so VK_NUMPAD0 + 3 gives "Num 3".
  if (Key >= VK_NUMPAD0 && Key <= VK_NUMPAD9) return u"Num " + String(1, char16_t(u'0' + (Key - VK_NUMPAD0)));
  // Function keys are consecutive too: VK_F1 + 4 gives "F5".
  if (Key >= VK_F1 && Key <= VK_F24) return u"F" + IntToStr(Integer(Key - VK_F1 + 1));
  return String();
}

const char16_t* const kShiftName = u"Shift+";
const char16_t* const kCtrlName = u"Ctrl+";
const char16_t* const kAltName = u"Alt+";

// Removes Prefix from the front of Text (without regard to case) when it is there.
bool TakeFront(String& Text, const String& Prefix) {
  if (Text.size() < Prefix.size() || !SameText(Text.substr(0, Prefix.size()), Prefix)) return false;
  Text.erase(0, Prefix.size());
  return true;
}

// GetKeyState is negative while the key is down, so Shift and Ctrl are read from the live
// keyboard. Alt comes from bit 29 of the key message's lParam, the context code, which is set when
// Alt was held for that keystroke.
TShiftState ShiftFromKeyData(LongInt KeyData) {
  TShiftState s;
  if (GetKeyState(VK_SHIFT) < 0) s.Include(ssShift);
  if (GetKeyState(VK_CONTROL) < 0) s.Include(ssCtrl);
  if (uint32_t(KeyData) & 0x20000000u) s.Include(ssAlt);
  return s;
}

}  // namespace

// A shortcut packs the virtual key into the low byte and the modifiers into the scShift, scCtrl
// and scAlt bits. A key with any bit in its high byte cannot fit, so the result is 0, the value
// meaning "no shortcut".
TShortCut ShortCut(Word Key, TShiftState Shift) {
  if (Key & 0xFF00) return 0;
  TShortCut r = Key;
  if (Shift.Contains(ssShift)) r |= scShift;
  if (Shift.Contains(ssCtrl)) r |= scCtrl;
  if (Shift.Contains(ssAlt)) r |= scAlt;
  return r;
}

// Inverse of ShortCut: the low byte gives the key, and the modifier bits are rebuilt into a fresh
// shift state.
void ShortCutToKey(TShortCut ShortCut, Word& Key, TShiftState& Shift) {
  Key = Word(ShortCut & 0x00FF);
  Shift = TShiftState();
  if (ShortCut & scShift) Shift.Include(ssShift);
  if (ShortCut & scCtrl) Shift.Include(ssCtrl);
  if (ShortCut & scAlt) Shift.Include(ssAlt);
}

// Modifiers are always written in the order Shift, Ctrl, Alt before the key name, so Ctrl+Shift+F5
// reads "Shift+Ctrl+F5". A key without a name gives an empty string even when modifiers are set.
String ShortCutToText(TShortCut ShortCut) {
  String name = KeyName(Word(ShortCut & 0x00FF));
  if (name.empty()) return String();
  String r;
  if (ShortCut & scShift) r += kShiftName;
  if (ShortCut & scCtrl) r += kCtrlName;
  if (ShortCut & scAlt) r += kAltName;
  return r + name;
}

// Modifier prefixes may come in any order and may repeat, and "^" counts as Ctrl. For example
// "ctrl+shift+f5" strips "ctrl+" and "shift+", leaving "f5", which matches KeyName(VK_F5) without
// regard to case.
TShortCut TextToShortCut(String Text) {
  TShortCut shift = 0;
  for (;;) {
    // The loop stops at the first text that begins with no known prefix; what remains must be
    // exactly one key name.
    if (TakeFront(Text, kShiftName))
      shift |= scShift;
    else if (TakeFront(Text, u"^"))
      shift |= scCtrl;
    else if (TakeFront(Text, kCtrlName))
      shift |= scCtrl;
    else if (TakeFront(Text, kAltName))
      shift |= scAlt;
    else
      break;
  }
  // Text made only of modifiers, such as "Ctrl+", names no key and gives 0.
  if (Text.empty()) return 0;
  // Every code from VK_BACK to 0xFF is tried, and the first key whose name matches wins. Text
  // naming no key, such as "Ctrl+Foo", returns 0.
  for (Word key = VK_BACK; key <= 0xFF; ++key) {
    String name = KeyName(key);
    if (!name.empty() && SameText(Text, name)) return TShortCut(key | shift);
  }
  return 0;
}

// The character code of the key message is the virtual key; the modifiers come from the keyboard
// state and the message's key data.
TShortCut ShortCutFromMessage(TWMKey& Message) {
  return ShortCut(Message.CharCode(), ShiftFromKeyData(Message.KeyData()));
}

// Captions compare equal when they differ only by the hotkey marker or by case, so "&Open" matches
// "open".
Boolean SameCaption(const String& Text1, const String& Text2) {
  return AnsiSameText(StripHotkey(Text1), StripHotkey(Text2));
}

// --- Commands and the popup list ----------------------------------------------------------

namespace {

// Holds every command id in use by a live menu item, so that each item gets a distinct id for
// WM_COMMAND.
std::set<Word>& UsedCommands() {
  static std::set<Word> s;
  return s;
}

// Finds the smallest free id from 1 up, using the set's ascending order. With {1, 2, 4} in use, c
// steps to 2 and 3, stops at 4 and returns 3. If c wraps round to 0, every 16-bit id is taken and
// an exception is thrown.
Word UniqueCommand() {
  auto& used = UsedCommands();
  Word c = 1;
  for (Word u : used) {
    if (u != c) break;
    ++c;
    if (c == 0) throw EMenuError(u"Too many menu items");
  }
  used.insert(c);
  return c;
}

// The popup menus alive, and the hidden window that receives their commands
// and owner-draw messages.
class TPopupList : public TObject {
  // Shared by all popup menus. Its window is created only when Window() is first called, and
  // destroying the list releases that window.
  CL_CLASS(TPopupList, TObject)
 public:
  void Destroy() override {
    if (FWindow) DeallocateHWnd(FWindow);
    FWindow = nullptr;
    inherited::Destroy();
  }
  HWND Window() {
    if (!FWindow) FWindow = AllocateHWnd(TWndMethod(this, &TPopupList::WndProc));
    return FWindow;
  }
  HWND WindowIfAny() const { return FWindow; }
  void Add(TPopupMenu* Menu) { FMenus.push_back(Menu); }
  void Remove(TPopupMenu* Menu) {
    auto it = std::find(FMenus.begin(), FMenus.end(), Menu);
    if (it != FMenus.end()) FMenus.erase(it);
  }
  bool Empty() const { return FMenus.empty(); }

 private:
  // Iterates a copy of the list; the first menu holding an item with that command id wins.
  TMenuItem* ItemByCommand(Word Command) {
    for (TPopupMenu* m : std::vector<TPopupMenu*>(FMenus))
      if (TMenuItem* it = m->FindItem(Command, fkCommand)) return it;
    return nullptr;
  }
  void WndProc(TMessage& Message);
  void MenuMessage(TMessage& Message);

  HWND FWindow{};
  std::vector<TPopupMenu*> FMenus;
};
CL_IMPLEMENT_CLASS(TPopupList)

TPopupList* gPopupList = nullptr;

// The list is created on first use and stays until shutdown finds it empty.
TPopupList* PopupList() {
  if (!gPopupList) gPopupList = New<TPopupList>();
  return gPopupList;
}

// The menu font of the system, for measuring and drawing items.
void SelectMenuFont(TCanvas* Canvas) {
  // The font handle goes to the canvas, which keeps the menu text metrics the same for measuring
  // and drawing. If the system call fails, the canvas keeps its current font.
  NONCLIENTMETRICSW ncm{};
  ncm.cbSize = sizeof ncm;
  if (SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof ncm, &ncm, 0)) {
    HFONT f = CreateFontIndirectW(&ncm.lfMenuFont);
    Canvas->Font()->SetHandle(f);
  }
}

// An exception of a menu's handler (a command, measuring or drawing an item)
// goes to the application's handler: nothing above this window's procedure
// would catch it before the message loop.
void TPopupList::WndProc(TMessage& Message) {
  HandleExceptionsOf(this, [&] { MenuMessage(Message); });
}

// Unhandled messages, and handled cases that find no match, drop to DefWindowProcW at the end; a
// case that handles its message returns before that.
void TPopupList::MenuMessage(TMessage& Message) {
  switch (Message.Msg) {
    case WM_COMMAND:
      // A command handler may free a popup menu, and that menu's Destroy removes it from FMenus.
      // So the loop walks a copy and skips menus that are no longer listed. The first menu that
      // owns the command stops the search.
      for (TPopupMenu* m : std::vector<TPopupMenu*>(FMenus))
        if (std::find(FMenus.begin(), FMenus.end(), m) != FMenus.end() &&
            m->DispatchCommand(LOWORD(Message.WParam)))
          return;
      break;
    case WM_INITMENUPOPUP:
      // Uses the same copy-and-recheck guard as WM_COMMAND, because DispatchPopup runs item clicks
      // and action updates that may free menus.
      for (TPopupMenu* m : std::vector<TPopupMenu*>(FMenus))
        if (std::find(FMenus.begin(), FMenus.end(), m) != FMenus.end() &&
            m->DispatchPopup(reinterpret_cast<HMENU>(Message.WParam)))
          return;
      break;
    case WM_MEASUREITEM: {
      auto* mis = reinterpret_cast<MEASUREITEMSTRUCT*>(Message.LParam);
      // Only menu items are answered here; other owner-drawn controls fall through to the default
      // procedure.
      if (!mis || mis->CtlType != ODT_MENU) break;
      TMenuItem* item = ItemByCommand(Word(mis->itemID));
      if (!item) break;
      TCanvas* canvas = New<TCanvas>();
      // The screen's device context is used, because measuring only needs font metrics. The
      // Finally below detaches it from the canvas and releases it even if a measure handler
      // throws.
      HDC dc = GetDC(nullptr);
      canvas->SetHandle(dc);
      SelectMenuFont(canvas);
      // Starts from the sizes the system passed in, so a handler that leaves them unchanged keeps
      // them.
      Integer w = Integer(mis->itemWidth), h = Integer(mis->itemHeight);
      {
        Finally release([&] {
          canvas->SetHandle(nullptr);
          ReleaseDC(nullptr, dc);
          Free(canvas);
        });
        item->MeasureItem(canvas, w, h);
      }
      // Negative sizes from a handler are clamped to 0 before they are stored as unsigned values.
      mis->itemWidth = UINT(std::max<Integer>(w, 0));
      mis->itemHeight = UINT(std::max<Integer>(h, 0));
      Message.Result = 1;
      return;
    }
    case WM_DRAWITEM: {
      auto* dis = reinterpret_cast<DRAWITEMSTRUCT*>(Message.LParam);
      if (!dis || dis->CtlType != ODT_MENU) break;
      TMenuItem* item = ItemByCommand(Word(dis->itemID));
      if (!item) break;
      TCanvas* canvas = New<TCanvas>();
      // The canvas selects its own font and brush into the system's DC. SaveDC and RestoreDC give
      // the DC back to the system in the state it arrived.
      int saved = SaveDC(dis->hDC);
      canvas->SetHandle(dis->hDC);
      SelectMenuFont(canvas);
      TOwnerDrawState state;
      // Each ODS_ flag of the system maps one-for-one onto an odXXX state.
      if (dis->itemState & ODS_SELECTED) state.Include(odSelected);
      if (dis->itemState & ODS_GRAYED) state.Include(odGrayed);
      if (dis->itemState & ODS_DISABLED) state.Include(odDisabled);
      if (dis->itemState & ODS_CHECKED) state.Include(odChecked);
      if (dis->itemState & ODS_DEFAULT) state.Include(odDefault);
      if (dis->itemState & ODS_NOACCEL) state.Include(odNoAccel);
      // A drawing handler starts from the menu's colours.
      canvas->Brush()->SetColor(clMenu);
      canvas->Font()->SetColor(clMenuText);
      TRect r = dis->rcItem;
      Finally release([&] {
        canvas->SetHandle(nullptr);
        RestoreDC(dis->hDC, saved);
        Free(canvas);
      });
      item->AdvancedDrawItem(canvas, r, state, false);
      Message.Result = 1;
      return;
    }
    case WM_MENUCHAR: {
      // Accelerators of owner-drawn items, which the menu cannot read.
      HMENU menu = reinterpret_cast<HMENU>(Message.LParam);
      // The character typed comes from the low word of wParam, and the menu being searched comes
      // from lParam.
      Char key = Char(LOWORD(Message.WParam));
      for (TPopupMenu* m : FMenus) {
        // Only the menu whose items include the sub-menu with this handle can answer. Otherwise
        // the message goes on to the default procedure.
        TMenuItem* parent = m->FindItem(reinterpret_cast<NativeUInt>(menu), fkHandle);
        if (!parent) continue;
        std::vector<Integer> matches;
        Integer pos = 0;
        for (Integer i = 0; i < parent->Count(); ++i) {
          TMenuItem* it = parent->Items(i);
          // Hidden items are never put in the window-system menu (see RebuildHandle), so pos
          // counts only visible items and matches the menu's own positions.
          if (!it->Visible()) continue;
          String h = GetHotkey(it->Caption());
          if (!h.empty() && AnsiSameText(h, String(1, key))) matches.push_back(pos);
          ++pos;
        }
        // One match runs the item at once; several select the first so the user can press the key
        // again; none returns 0, and the system then beeps.
        if (matches.size() == 1)
          Message.Result = LRESULT(MAKELONG(WORD(matches[0]), MNC_EXECUTE));
        else if (!matches.empty())
          Message.Result = LRESULT(MAKELONG(WORD(matches[0]), MNC_SELECT));
        else
          Message.Result = 0;
        return;
      }
      break;
    }
    default:
      break;
  }
  Message.Result = DefWindowProcW(FWindow, Message.Msg, Message.WParam, Message.LParam);
}

}  // namespace

// Returns the window only if it already exists and never creates the list or its window.
HWND PopupListWindow() { return gPopupList ? gPopupList->WindowIfAny() : nullptr; }

// --- TMenuItem ---------------------------------------------------------------------------------

CL_IMPLEMENT_CLASS_PUBLISHED(TMenuItem, P) {
  // A Stored predicate leaves a property out of the stream when the action link supplies its
  // value. Default marks the value that is not written.
  P.Property(u"Action", &TMenuItem::Action, &TMenuItem::SetAction);
  P.Property(u"AutoCheck", &TMenuItem::AutoCheck, &TMenuItem::SetAutoCheck)
      .Stored(&TMenuItem::IsAutoCheckStored)
      .Default(false);
  P.Property(u"Bitmap", &TMenuItem::Bitmap, &TMenuItem::SetBitmap).Stored(&TMenuItem::IsBitmapStored);
  P.Property(u"Break", &TMenuItem::Break, &TMenuItem::SetBreak).Default(mbNone);
  P.Property(u"Caption", &TMenuItem::Caption, &TMenuItem::SetCaption).Stored(&TMenuItem::IsCaptionStored);
  P.Property(u"Checked", &TMenuItem::Checked, &TMenuItem::SetChecked)
      .Stored(&TMenuItem::IsCheckedStored)
      .Default(false);
  P.Property(u"Default", &TMenuItem::Default, &TMenuItem::SetDefault).Default(false);
  P.Property(u"Enabled", &TMenuItem::Enabled, &TMenuItem::SetEnabled)
      .Stored(&TMenuItem::IsEnabledStored)
      .Default(true);
  P.Property(u"GroupIndex", &TMenuItem::GroupIndex, &TMenuItem::SetGroupIndex).Default(0);
  P.Property(u"HelpContext", &TMenuItem::HelpContext, &TMenuItem::SetHelpContext)
      .Stored(&TMenuItem::IsHelpContextStored)
      .Default(0);
  P.Property(u"Hint", &TMenuItem::Hint, &TMenuItem::SetHint).Stored(&TMenuItem::IsHintStored);
  P.Property(u"ImageIndex", &TMenuItem::ImageIndex, &TMenuItem::SetImageIndex)
      .Stored(&TMenuItem::IsImageIndexStored)
      .Default(-1);
  P.Property(u"RadioItem", &TMenuItem::RadioItem, &TMenuItem::SetRadioItem).Default(false);
  P.Property(u"ShortCut", &TMenuItem::ShortCut, &TMenuItem::SetShortCut)
      .Type(TypeInfoTShortCut())
      .Stored(&TMenuItem::IsShortCutStored)
      .Default(0);
  P.Property(u"Visible", &TMenuItem::Visible, &TMenuItem::SetVisible)
      .Stored(&TMenuItem::IsVisibleStored)
      .Default(true);
  P.Property(u"OnAdvancedDrawItem", &TMenuItem::OnAdvancedDrawItem, &TMenuItem::SetOnAdvancedDrawItem);
  P.Property(u"OnClick", &TMenuItem::OnClick, &TMenuItem::SetOnClick).Stored(&TMenuItem::IsOnClickStored);
  P.Property(u"OnMeasureItem", &TMenuItem::OnMeasureItem, &TMenuItem::SetOnMeasureItem);
}

// Every item takes a command id at creation, including the hidden root item that a TMenu owns.
void TMenuItem::Create(TComponent* AOwner) {
  inherited::Create(AOwner);
  FVisible = true;
  FEnabled = true;
  FCommand = UniqueCommand();
  FImageIndex = -1;
}

void TMenuItem::Destroy() {
  // Detaching first removes this item from the parent's list and menu handle before its own
  // children go.
  if (FParent) {
    FParent->Remove(this);
    FParent = nullptr;
  }
  // Each child's Destroy calls Remove on this item, which erases it from FItems. If a child is
  // still at the front afterwards, it is erased here so that the loop always advances.
  while (!FItems.empty()) {
    TMenuItem* child = FItems.front();
    Free(child);  // its destructor takes it out of FItems
    if (!FItems.empty() && FItems.front() == child) FItems.erase(FItems.begin());
  }
  FreeAndNil(FActionLink);
  if (FHandle) {
    DestroyMenu(FHandle);
    FHandle = nullptr;
  }
  Free(FBitmap);
  FBitmap = nullptr;
  // Returns the id to the pool so that UniqueCommand can hand it out again.
  if (FCommand) UsedCommands().erase(FCommand);
  FCommand = 0;
  inherited::Destroy();
}

void TMenuItem::Add(TMenuItem* Item) { Insert(Count(), Item); }

// A null item is ignored. An item that already has a parent, an index outside 0..Count(), or
// inserting an ancestor of this item all throw, so the tree stays a tree.
void TMenuItem::Insert(Integer Index, TMenuItem* Item) {
  if (!Item) return;
  if (Item->FParent) throw EMenuError(u"Menu inserted twice");
  if (Index < 0 || Index > Count()) throw EMenuError(u"Menu index out of range");
  // An item cannot become its own descendant.
  for (TMenuItem* p = this; p; p = p->FParent)
    if (p == Item) throw EMenuError(u"Menu inserted twice");
  // The parent link and the change hook are set together, so the child's changes reach this item's
  // SubItemChanged and flow up to the menu.
  FItems.insert(FItems.begin() + Index, Item);
  Item->FParent = this;
  Item->FOnChange = TMenuChangeEvent(this, &TMenuItem::SubItemChanged);
  // A checked radio item unchecks the other radio items of its group among its new siblings.
  if (Item->FRadioItem && Item->FChecked) Item->TurnSiblingsOff();
  MenuChanged(true);
}

// Freeing the item is what removes it: its Destroy calls Remove on this parent.
void TMenuItem::Delete(Integer Index) {
  if (Index < 0 || Index >= Count()) throw EMenuError(u"Menu index out of range");
  TMenuItem* item = FItems[size_t(Index)];
  Free(item);
}

// Throws when the item is not a direct child. The item is not freed, and its change hook is
// cleared so it no longer reports here.
void TMenuItem::Remove(TMenuItem* Item) {
  Integer i = IndexOf(Item);
  if (i < 0) throw EMenuError(u"Sub-menu is not in menu");
  FItems.erase(FItems.begin() + i);
  Item->FParent = nullptr;
  Item->FOnChange = nullptr;
  MenuChanged(true);
}

// Deletes from the end so that each removal leaves the earlier indices unchanged.
void TMenuItem::Clear() {
  while (!FItems.empty()) Delete(Count() - 1);
}

// Only direct children are searched, and captions are compared as in SameCaption.
TMenuItem* TMenuItem::Find(const String& ACaption) {
  for (TMenuItem* it : FItems)
    if (SameCaption(it->FCaption, ACaption)) return it;
  return nullptr;
}

Integer TMenuItem::IndexOf(TMenuItem* Item) const {
  auto it = std::find(FItems.begin(), FItems.end(), Item);
  return it == FItems.end() ? -1 : Integer(it - FItems.begin());
}

TMenuItem* TMenuItem::Items(Integer Index) const {
  if (Index < 0 || Index >= Count()) throw EMenuError(u"Menu index out of range");
  return FItems[size_t(Index)];
}

// Returns -1 for an item with no parent.
Integer TMenuItem::MenuIndex() const { return FParent ? FParent->IndexOf(const_cast<TMenuItem*>(this)) : -1; }

// Out-of-range values are clamped: with 3 siblings, 5 becomes 2 and -1 becomes 0. Nothing happens
// for an item without a parent.
void TMenuItem::SetMenuIndex(Integer Value) {
  if (!FParent) return;
  TMenuItem* parent = FParent;
  Integer count = parent->Count();
  if (Value < 0) Value = 0;
  if (Value >= count) Value = count - 1;
  Integer cur = MenuIndex();
  if (Value == cur) return;
  parent->FItems.erase(parent->FItems.begin() + cur);
  parent->FItems.insert(parent->FItems.begin() + Value, this);
  parent->MenuChanged(true);
}

TMenu* TMenuItem::GetParentMenu() const {
  const TMenuItem* m = this;
  while (m->FParent) m = m->FParent;
  // Only the root item that a TMenu created has FMenu set, so an item in a tree not attached to a
  // menu gives null.
  return m->FMenu;
}

// Disabled items ignore clicks. AutoCheck toggles Checked here unless the linked action handles
// AutoCheck itself.
void TMenuItem::Click() {
  if (!FEnabled) return;
  if (FAutoCheck) {
    TCustomAction* action = dynamic_cast<TCustomAction*>(Action());
    if (!action || !action->AutoCheck()) SetChecked(!FChecked);
  }
  TBasicAction* action = Action();
  // An OnClick that differs from the action's OnExecute takes priority. Otherwise the action runs,
  // except at design time, and OnClick is used only when there is no action link.
  if (Assigned(FOnClick) && action && !(FOnClick == action->OnExecute())) {
    FOnClick(this);
  } else if (!ComponentState().Contains(csDesigning) && FActionLink) {
    FActionLink->Execute(this);
  } else if (Assigned(FOnClick)) {
    FOnClick(this);
  }
}

// Lets the linked action refresh this item's properties, as before a menu shows.
void TMenuItem::InitiateAction() {
  if (FActionLink) FActionLink->Update();
}

TCustomImageList* TMenuItem::GetImageList() const {
  TMenu* menu = GetParentMenu();
  return menu ? menu->Images() : nullptr;
}

// An item is owner-drawn when the whole menu asks for it, or when it has an image from the image
// list or a non-empty bitmap. Otherwise the system draws it from its text.
Boolean TMenuItem::IsOwnerDraw() const {
  TMenu* menu = GetParentMenu();
  if (menu && menu->OwnerDraw()) return true;
  if (GetImageList() && FImageIndex >= 0) return true;
  return FBitmap && !FBitmap->Empty();
}

namespace {

// kGlyphMargin pads each side of the glyph box; kSeparatorHeight is the fixed height of a
// separator line.
constexpr Integer kGlyphMargin = 3;
constexpr Integer kSeparatorHeight = 9;

// The glyph box width: the images' width (16 at least) and a margin each side.
Integer GlyphWidth(TCustomImageList* Images) {
  // With no image list, the width is 16 + 6 = 22; with 24-pixel images, it is 24 + 6 = 30.
  return std::max<Integer>(16, Images ? Images->Width() : 0) + 2 * kGlyphMargin;
}

// Text after the first tab is taken as shortcut text, so "Open\tCtrl+O" gives "Open" and "Ctrl+O".
// With no tab, ShortCutText is left as it was.
String CaptionPart(const String& Caption, String& ShortCutText) {
  size_t tab = Caption.find(u'\t');
  if (tab == String::npos) return Caption;
  ShortCutText = Caption.substr(tab + 1);
  return Caption.substr(0, tab);
}

}  // namespace

void TMenuItem::MeasureItem(TCanvas* ACanvas, Integer& Width, Integer& Height) {
  // A separator has a fixed height and zero width; the menu's width comes from its other items.
  if (IsLine()) {
    Height = kSeparatorHeight;
    Width = 0;
  } else {
    TCustomImageList* images = GetImageList();
    if (FDefault) ACanvas->Font()->SetStyle(ACanvas->Font()->Style() + fsBold);
    String shortcut;
    String caption = CaptionPart(FCaption, shortcut);
    // A ShortCut property, when set, replaces any shortcut text written after a tab in the
    // caption.
    if (FShortCut) shortcut = ShortCutToText(FShortCut);
    Integer textHeight = ACanvas->TextHeight(u"Wg");
    Integer imageHeight = images ? images->Height() : 16;
    if (FBitmap && !FBitmap->Empty()) imageHeight = std::max<Integer>(imageHeight, FBitmap->Height());
    // With 16-pixel text and 16-pixel images, the height is max(22, 20) = 22.
    Height = std::max<Integer>(textHeight + 6, imageHeight + 4);
    // The width sums the glyph box, a 4-pixel gap, the caption without its hotkey marker, and an
    // 8-pixel right margin. Shortcut text adds 16 pixels of spacing plus its own width.
    Width = GlyphWidth(images) + 4 + ACanvas->TextWidth(StripHotkey(caption)) + 8;
    if (!shortcut.empty()) Width += 16 + ACanvas->TextWidth(shortcut);
  }
  // The handler runs last, so it can adjust or replace the computed sizes.
  if (Assigned(FOnMeasureItem)) FOnMeasureItem(this, ACanvas, Width, Height);
}

void TMenuItem::AdvancedDrawItem(TCanvas* ACanvas, const TRect& ARect, TOwnerDrawState State,
                                 Boolean TopLevel) {
  // A drawing handler takes over completely; none of the default drawing below runs.
  if (Assigned(FOnAdvancedDrawItem)) {
    FOnAdvancedDrawItem(this, ACanvas, ARect, State);
    return;
  }
  bool selected = State.Contains(odSelected);
  bool disabled = State.Contains(odDisabled) || State.Contains(odGrayed) || !FEnabled;
  TRect r = ARect;
  ACanvas->Brush()->SetColor(selected ? clHighlight : clMenu);
  ACanvas->FillRect(r);
  if (IsLine()) {
    // The etched line is centred vertically in the item's rectangle, 1 pixel in from each side.
    TRect line{r.Left + 1, r.Top + (r.Bottom - r.Top) / 2 - 1, r.Right - 1,
               r.Top + (r.Bottom - r.Top) / 2 + 1};
    DrawEdge(ACanvas->Handle(), &line, EDGE_ETCHED, BF_TOP);
    return;
  }
  bool rtl = false;
  if (TMenu* menu = GetParentMenu()) rtl = menu->IsRightToLeft();
  TCustomImageList* images = GetImageList();
  Integer glyphW = GlyphWidth(images);
  // In right-to-left menus, the glyph box sits at the right edge and the text runs to its left.
  TRect glyph = rtl ? TRect{r.Right - glyphW, r.Top, r.Right, r.Bottom}
                    : TRect{r.Left, r.Top, r.Left + glyphW, r.Bottom};
  // An image index past the end of the image list is treated as having no image, and the bitmap is
  // then used if there is one.
  bool hasImage = images && FImageIndex >= 0 && FImageIndex < images->Count();
  bool hasBitmap = FBitmap && !FBitmap->Empty();
  if (hasImage || hasBitmap) {
    Integer w = hasImage ? images->Width() : FBitmap->Width();
    Integer h = hasImage ? images->Height() : FBitmap->Height();
    // The image is centred in the glyph box: a 16-pixel image in a 22-pixel box starts 3 pixels
    // in.
    Integer x = glyph.Left + (glyph.Right - glyph.Left - w) / 2;
    Integer y = glyph.Top + (glyph.Bottom - glyph.Top - h) / 2;
    if (FChecked) {
      // A checked item with an image shows it in a sunken box.
      TRect box{x - 2, y - 2, x + w + 2, y + h + 2};
      RECT b = box;
      DrawEdge(ACanvas->Handle(), &b, BDR_SUNKENOUTER, BF_RECT);
    }
    if (hasImage)
      images->Draw(ACanvas, x, y, FImageIndex, !disabled);
    else
      ACanvas->Draw(x, y, FBitmap);
  } else if (FChecked) {
    // With no image, a checked item gets the system's check mark, or a bullet for radio items,
    // sized by SM_CXMENUCHECK and centred in the glyph box.
    Integer size = GetSystemMetrics(SM_CXMENUCHECK);
    TRect box{glyph.Left + (glyph.Right - glyph.Left - size) / 2,
              glyph.Top + (glyph.Bottom - glyph.Top - size) / 2, 0, 0};
    box.Right = box.Left + size;
    box.Bottom = box.Top + size;
    // The frame control draws black on white; black becomes the text colour.
    HDC mem = CreateCompatibleDC(ACanvas->Handle());
    HBITMAP mark = CreateCompatibleBitmap(ACanvas->Handle(), size, size);
    HGDIOBJ old = SelectObject(mem, mark);
    RECT mr{0, 0, size, size};
    DrawFrameControl(mem, &mr, DFC_MENU, FRadioItem ? DFCS_MENUBULLET : DFCS_MENUCHECK);
    COLORREF fore = ColorToRGB(disabled ? clGrayText : selected ? clHighlightText : clMenuText);
    // Only the black pixels are copied, so the item's background shows through and the mark takes
    // the current text colour.
    for (Integer py = 0; py < size; ++py)
      for (Integer px = 0; px < size; ++px)
        if (GetPixel(mem, px, py) == RGB(0, 0, 0))
          SetPixel(ACanvas->Handle(), box.Left + px, box.Top + py, fore);
    SelectObject(mem, old);
    DeleteObject(mark);
    DeleteDC(mem);
  }
  String shortcut;
  String caption = CaptionPart(FCaption, shortcut);
  if (FShortCut) shortcut = ShortCutToText(FShortCut);
  // The text rectangle starts 4 pixels past the glyph box and ends 8 pixels before the far edge,
  // matching the widths that MeasureItem allows.
  TRect text = r;
  if (rtl) {
    text.Right = glyph.Left - 4;
    text.Left = r.Left + 8;
  } else {
    text.Left = glyph.Right + 4;
    text.Right = r.Right - 8;
  }
  if (FDefault || State.Contains(odDefault)) ACanvas->Font()->SetStyle(ACanvas->Font()->Style() + fsBold);
  HDC dc = ACanvas->Handle();
  SetBkMode(dc, TRANSPARENT);
  // DT_HIDEPREFIX keeps the hotkey character without an underline when the system says
  // accelerators are hidden.
  UINT prefix = State.Contains(odNoAccel) ? DT_HIDEPREFIX : 0;
  UINT align = rtl ? DT_RIGHT | DT_RTLREADING : DT_LEFT;
  // The shortcut is aligned to the opposite edge from the caption in the same rectangle.
  UINT other = rtl ? DT_LEFT | DT_RTLREADING : DT_RIGHT;
  auto draw = [&](TColor Color, Integer Offset) {
    ACanvas->Font()->SetColor(Color);
    HDC h = ACanvas->Handle();  // selects the font and its colour
    SetBkMode(h, TRANSPARENT);
    RECT a = text;
    OffsetRect(&a, Offset, Offset);
    DrawTextW(h, caption.c_str(), int(caption.size()), &a,
              align | DT_SINGLELINE | DT_VCENTER | DT_EXPANDTABS | prefix);
    if (!shortcut.empty()) {
      RECT b = text;
      OffsetRect(&b, Offset, Offset);
      DrawTextW(h, shortcut.c_str(), int(shortcut.size()), &b,
                other | DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
    }
  };
  (void)dc;
  // Disabled text is drawn embossed: a highlight copy offset by 1 pixel, then grey text on top. A
  // selected disabled item skips the highlight because it would show against the selection colour.
  if (disabled) {
    if (!selected) draw(clBtnHighlight, 1);
    draw(clGrayText, 0);
  } else {
    draw(selected ? clHighlightText : clMenuText, 0);
  }
  (void)TopLevel;
}

// The root item of a main menu gets a menu-bar handle; every other item, including a popup menu's
// root, gets a popup handle. The handle is filled from the children as soon as it is created.
HMENU TMenuItem::Handle() {
  if (!FHandle) {
    TMenu* menu = GetParentMenu();
    FHandle = (menu && !FParent && Is<TMainMenu>(menu)) ? CreateMenu() : CreatePopupMenu();
    RebuildHandle();
  }
  return FHandle;
}

void TMenuItem::AppendTo(HMENU Menu, Boolean ARightToLeft) {
  MENUITEMINFOW mi{};
  mi.cbSize = sizeof mi;
  // MIIM_DATA puts a pointer to this item in the menu item's data. The string is added to the mask
  // only for items that the system draws itself.
  mi.fMask = MIIM_FTYPE | MIIM_STATE | MIIM_ID | MIIM_SUBMENU | MIIM_DATA;
  if (IsLine()) {
    mi.fType = MFT_SEPARATOR;
  } else {
    if (FRadioItem) mi.fType |= MFT_RADIOCHECK;
    if (FBreak == mbBreak) mi.fType |= MFT_MENUBREAK;
    if (FBreak == mbBarBreak) mi.fType |= MFT_MENUBARBREAK;
    if (IsOwnerDraw()) mi.fType |= MFT_OWNERDRAW;
  }
  if (ARightToLeft) mi.fType |= MFT_RIGHTORDER;
  if (FChecked) mi.fState |= MFS_CHECKED;
  if (!FEnabled) mi.fState |= MFS_GRAYED;
  if (FDefault) mi.fState |= MFS_DEFAULT;
  mi.wID = FCommand;
  // Only items with children get a sub-menu, whose handle is created and filled recursively
  // through Handle().
  mi.hSubMenu = FItems.empty() ? nullptr : Handle();
  mi.dwItemData = reinterpret_cast<ULONG_PTR>(this);
  String text = FCaption;
  // Both a tab in the caption and the ShortCut text put the shortcut into the system-drawn
  // right-hand column.
  if (FShortCut) text += u"\t" + ShortCutToText(FShortCut);
  if (!(mi.fType & (MFT_SEPARATOR | MFT_OWNERDRAW))) {
    mi.fMask |= MIIM_STRING;
    mi.dwTypeData = text.data();
  }
  // UINT(-1) by position appends the item at the end. InsertMenuItemW copies the text, so the
  // local string may go out of scope afterwards.
  InsertMenuItemW(Menu, UINT(-1), TRUE, &mi);
}

// Fills the existing window-system menu again, so a handle in use stays valid.
void TMenuItem::RebuildHandle() {
  // An item whose handle was never created has nothing to refill; the handle is filled when it is
  // first asked for.
  if (!FHandle) return;
  while (GetMenuItemCount(FHandle) > 0) RemoveMenu(FHandle, 0, MF_BYPOSITION);
  // RemoveMenu detaches the entries without destroying their sub-menus, whose handles belong to
  // the child items.
  TMenu* menu = GetParentMenu();
  bool rtl = menu && menu->IsRightToLeft();
  for (TMenuItem* it : FItems)
    if (it->FVisible) it->AppendTo(FHandle, rtl);
}

// The parent is refilled because this item's own entry in the parent's menu holds its state and
// text. Rebuild also refills this item's sub-menu, which is needed when children or the way they
// are drawn change.
void TMenuItem::MenuChanged(Boolean Rebuild) {
  if (FParent) FParent->RebuildHandle();
  if (Rebuild) RebuildHandle();
  if (Assigned(FOnChange)) FOnChange(this, this, Rebuild);
}

// The original Source is passed on unchanged, so a handler on the TMenu sees which item changed,
// however deep it is.
void TMenuItem::SubItemChanged(TObject*, TMenuItem* Source, Boolean Rebuild) {
  if (Assigned(FOnChange)) FOnChange(this, Source, Rebuild);
}

// Only radio items with the same GroupIndex are unchecked; SetChecked(false) refreshes each of
// them.
void TMenuItem::TurnSiblingsOff() {
  if (!FParent) return;
  for (TMenuItem* it : FParent->FItems)
    if (it != this && it->FRadioItem && it->FGroupIndex == FGroupIndex) it->SetChecked(false);
}

// Works on a copy, because the callback may move or free items.
void TMenuItem::GetChildren(TGetChildProc Proc, TComponent* Root) {
  for (TMenuItem* it : std::vector<TMenuItem*>(FItems)) Proc(it);
}

void TMenuItem::SetChildOrder(TComponent* Child, Integer Order) {
  if (auto* item = dynamic_cast<TMenuItem*>(Child); item && item->FParent == this) item->SetMenuIndex(Order);
}

// Top-level items report the TMenu as their parent component, so streaming nests them under the
// menu rather than under its hidden root item.
TComponent* TMenuItem::GetParentComponent() {
  if (FParent && FParent->FMenu) return FParent->FMenu;
  return FParent;
}

// The item is detached first; a null Value leaves it without a parent, and any parent that is not
// a menu or a menu item throws.
void TMenuItem::SetParentComponent(TComponent* Value) {
  if (FParent) FParent->Remove(this);
  if (!Value) return;
  if (auto* menu = dynamic_cast<TMenu*>(Value))
    menu->Items()->Add(this);
  else if (auto* item = dynamic_cast<TMenuItem*>(Value))
    item->Add(this);
  else
    throw EMenuError(u"Menu item parent must be a menu or a menu item");
}

// Drops the link when the linked action is freed, so the item never refers to a freed action.
void TMenuItem::Notification(TComponent* AComponent, TOperation Operation) {
  inherited::Notification(AComponent, Operation);
  if (Operation == opRemove && FActionLink && AComponent == FActionLink->Action()) SetAction(nullptr);
}

// After streaming, the item takes all of the action's values again, because CheckDefaults is
// false.
void TMenuItem::Loaded() {
  inherited::Loaded();
  if (FActionLink) ActionChange(FActionLink->Action(), false);
}

TBasicAction* TMenuItem::Action() const { return FActionLink ? FActionLink->Action() : nullptr; }

TClassOf<TMenuActionLink> TMenuItem::GetActionLinkClass() const { return ClassOf<TMenuActionLink>(); }

// A null action frees the link. Otherwise a link of the class given by GetActionLinkClass is
// created once and then pointed at the new action.
void TMenuItem::SetAction(TBasicAction* Value) {
  if (!Value) {
    FreeAndNil(FActionLink);
    return;
  }
  if (!FActionLink)
    FActionLink = static_cast<TMenuActionLink*>(
        CreateFrom(GetActionLinkClass().Class(), &TBasicActionLink::Create, static_cast<TObject*>(this)));
  FActionLink->SetAction(Value);
  FActionLink->SetOnChange(TNotifyEvent(this, &TMenuItem::DoActionChange));
  // While the action is still loading, only the properties this item left at their defaults are
  // taken from it.
  ActionChange(Value, Value->ComponentState().Contains(csLoading));
  Value->FreeNotification(this);
}

void TMenuItem::DoActionChange(TObject* Sender) {
  if (FActionLink && Sender == FActionLink->Action()) ActionChange(Sender, false);
}

// Only TCustomAction carries these properties. With CheckDefaults true, a value the item has
// changed from its default is kept: a non-empty caption stays, and an empty one takes the action's
// caption.
void TMenuItem::ActionChange(TObject* Sender, Boolean CheckDefaults) {
  auto* a = dynamic_cast<TCustomAction*>(Sender);
  if (!a) return;
  if (!CheckDefaults || !FAutoCheck) SetAutoCheck(a->AutoCheck());
  if (!CheckDefaults || FCaption.empty()) SetCaption(a->Caption());
  if (!CheckDefaults || !FChecked) SetChecked(a->Checked());
  if (!CheckDefaults || FEnabled) SetEnabled(a->Enabled());
  if (!CheckDefaults || FHelpContext == 0) SetHelpContext(a->HelpContext());
  if (!CheckDefaults || FHint.empty()) SetHint(a->Hint());
  if (!CheckDefaults || FImageIndex == -1) SetImageIndex(a->ImageIndex());
  if (!CheckDefaults || FShortCut == 0) SetShortCut(a->ShortCut());
  if (!CheckDefaults || FVisible) SetVisible(a->Visible());
  if (!CheckDefaults || !Assigned(FOnClick)) SetOnClick(a->OnExecute());
}

// The bitmap is created on first access; its change event refreshes the parent's entry, so a new
// image shows at once.
TBitmap* TMenuItem::Bitmap() {
  if (!FBitmap) {
    FBitmap = New<TBitmap>();
    FBitmap->SetOnChange(TNotifyEvent(this, &TMenuItem::BitmapChanged));
  }
  return FBitmap;
}

// Copies the given picture into the item's own bitmap.
void TMenuItem::SetBitmap(TBitmap* Value) { Bitmap()->Assign(Value); }

void TMenuItem::BitmapChanged(TObject*) { MenuChanged(false); }

void TMenuItem::SetAutoCheck(Boolean Value) {
  // Each setter returns early when the value is unchanged, which avoids refilling the menu
  // handles.
  if (Value == FAutoCheck) return;
  FAutoCheck = Value;
  MenuChanged(false);
}

void TMenuItem::SetBreak(TMenuBreak Value) {
  if (Value == FBreak) return;
  FBreak = Value;
  MenuChanged(true);
}

void TMenuItem::SetCaption(const String& Value) {
  if (Value == FCaption) return;
  FCaption = Value;
  MenuChanged(true);
}

// Checking a radio item unchecks its group first; MenuChanged(false) then refreshes this item's
// entry in the parent menu.
void TMenuItem::SetChecked(Boolean Value) {
  if (Value == FChecked) return;
  FChecked = Value;
  if (Value && FRadioItem) TurnSiblingsOff();
  MenuChanged(false);
}

void TMenuItem::SetDefault(Boolean Value) {
  if (Value == FDefault) return;
  // At most one sibling is the default item; any other default is cleared and its entry refreshed
  // before this one is set.
  if (Value && FParent)
    for (TMenuItem* it : FParent->FItems)
      if (it != this && it->FDefault) {
        it->FDefault = false;
        it->MenuChanged(false);
      }
  FDefault = Value;
  MenuChanged(false);
}

void TMenuItem::SetEnabled(Boolean Value) {
  if (Value == FEnabled) return;
  FEnabled = Value;
  MenuChanged(false);
}

// A checked radio item that moves into a new group unchecks the radio items of that group.
void TMenuItem::SetGroupIndex(Byte Value) {
  if (Value == FGroupIndex) return;
  FGroupIndex = Value;
  if (FChecked && FRadioItem) TurnSiblingsOff();
}

// Help context and hint do not appear in the window-system menu, so they are stored without a
// refresh.
void TMenuItem::SetHelpContext(THelpContext Value) { FHelpContext = Value; }
void TMenuItem::SetHint(const String& Value) { FHint = Value; }

void TMenuItem::SetImageIndex(Integer Value) {
  if (Value == FImageIndex) return;
  FImageIndex = Value;
  MenuChanged(true);
}

void TMenuItem::SetRadioItem(Boolean Value) {
  if (Value == FRadioItem) return;
  FRadioItem = Value;
  if (FChecked && FRadioItem) TurnSiblingsOff();
  MenuChanged(true);
}

void TMenuItem::SetShortCut(TShortCut Value) {
  if (Value == FShortCut) return;
  FShortCut = Value;
  MenuChanged(true);
}

void TMenuItem::SetVisible(Boolean Value) {
  if (Value == FVisible) return;
  FVisible = Value;
  MenuChanged(true);
}

void TMenuItem::SetOnClick(const TNotifyEvent& Value) { FOnClick = Value; }

// Setting a measure or draw handler rebuilds the menu so that measuring and drawing are asked for
// again.
void TMenuItem::SetOnMeasureItem(const TMenuMeasureItemEvent& Value) {
  FOnMeasureItem = Value;
  MenuChanged(true);
}

void TMenuItem::SetOnAdvancedDrawItem(const TAdvancedMenuDrawItemEvent& Value) {
  FOnAdvancedDrawItem = Value;
  MenuChanged(true);
}

// Each IsXStored returns true unless the action link supplies the property, so linked values are
// not written to the stream.
Boolean TMenuItem::IsBitmapStored() const { return FBitmap && !FBitmap->Empty(); }
Boolean TMenuItem::IsAutoCheckStored() const { return !FActionLink || !FActionLink->IsAutoCheckLinked(); }
Boolean TMenuItem::IsCaptionStored() const { return !FActionLink || !FActionLink->IsCaptionLinked(); }
Boolean TMenuItem::IsCheckedStored() const { return !FActionLink || !FActionLink->IsCheckedLinked(); }
Boolean TMenuItem::IsEnabledStored() const { return !FActionLink || !FActionLink->IsEnabledLinked(); }
Boolean TMenuItem::IsHintStored() const { return !FActionLink || !FActionLink->IsHintLinked(); }
Boolean TMenuItem::IsHelpContextStored() const { return !FActionLink || !FActionLink->IsHelpContextLinked(); }
Boolean TMenuItem::IsImageIndexStored() const { return !FActionLink || !FActionLink->IsImageIndexLinked(); }
Boolean TMenuItem::IsShortCutStored() const { return !FActionLink || !FActionLink->IsShortCutLinked(); }
Boolean TMenuItem::IsVisibleStored() const { return !FActionLink || !FActionLink->IsVisibleLinked(); }
Boolean TMenuItem::IsOnClickStored() const { return !FActionLink || !FActionLink->IsOnExecuteLinked(); }

// --- TMenu --------------------------------------------------------------------------------------

CL_IMPLEMENT_CLASS(TMenu)

void TMenu::Create(TComponent* AOwner) {
  // The root item is owned by the menu. Its FMenu marks it as the root that GetParentMenu finds,
  // and its change hook feeds TMenu::MenuChanged.
  inherited::Create(AOwner);
  FItems = New<TMenuItem>(this);
  FItems->FMenu = this;
  FItems->FOnChange = TMenuChangeEvent(this, &TMenu::MenuChanged);
  FImageChangeLink = New<TChangeLink>();
  FImageChangeLink->SetOnChange(TNotifyEvent(this, &TMenu::ImageListChange));
}

void TMenu::Destroy() {
  // The change link is unregistered before it is freed, so the image list is not left holding it.
  if (FImages && FImageChangeLink) FImages->UnRegisterChanges(FImageChangeLink);
  FreeAndNil(FImageChangeLink);
  FreeAndNil(FItems);
  inherited::Destroy();
}

// The menu's handle is the root item's handle, created on first request.
HMENU TMenu::Handle() { return FItems ? FItems->Handle() : nullptr; }

void TMenu::SetImages(TCustomImageList* Value) {
  // The menu is rebuilt only when SetLinkedImages returns true, because owner-drawing and sizes
  // depend on the images.
  if (controls_detail::SetLinkedImages(FImages, Value, FImageChangeLink, this) && FItems)
    FItems->MenuChanged(true);
}

void TMenu::SetOwnerDraw(Boolean Value) {
  if (Value == FOwnerDraw) return;
  FOwnerDraw = Value;
  if (FItems) FItems->MenuChanged(true);
}

void TMenu::SetBiDiMode(TBiDiMode Value) {
  if (Value == FBiDiMode) return;
  FBiDiMode = Value;
  if (FItems) FItems->MenuChanged(true);
}

// Changes reported by any list other than the current one are ignored.
void TMenu::ImageListChange(TObject* Sender) {
  if (Sender == FImages && FItems) FItems->MenuChanged(true);
}

void TMenu::Notification(TComponent* AComponent, TOperation Operation) {
  inherited::Notification(AComponent, Operation);
  // The image reference is cleared when the image list is freed.
  if (Operation == opRemove && AComponent == FImages) SetImages(nullptr);
}

// After loading, the handles are rebuilt once, with every streamed property in place.
void TMenu::Loaded() {
  inherited::Loaded();
  if (FItems) FItems->MenuChanged(true);
}

void TMenu::MenuChanged(TObject* Sender, TMenuItem* Source, Boolean Rebuild) {
  if (Assigned(FOnChange)) FOnChange(Sender, Source, Rebuild);
}

// The root item stands in for the menu, so the top-level items are the menu's children for
// streaming.
void TMenu::GetChildren(TGetChildProc Proc, TComponent* Root) {
  if (FItems) FItems->GetChildren(Proc, Root);
}

void TMenu::SetChildOrder(TComponent* Child, Integer Order) {
  if (FItems) FItems->SetChildOrder(Child, Order);
}

namespace {

// Depth-first search that checks each child before descending into it, so the first match in menu
// order wins. Levels deeper than 256 are not searched. fkHandle never matches here, because
// FindItem handles it separately.
TMenuItem* FindIn(TMenuItem* Item, NativeUInt Value, TFindItemKind Kind, int Depth) {
  if (Depth > 256) return nullptr;
  for (Integer i = 0; i < Item->Count(); ++i) {
    TMenuItem* it = Item->Items(i);
    switch (Kind) {
      case fkCommand:
        if (it->Command() == Value) return it;
        break;
      case fkHandle:
        break;
      case fkShortCut:
        // Zero means "no shortcut" and never matches.
        if (it->ShortCut() != 0 && it->ShortCut() == Value) return it;
        break;
    }
    if (TMenuItem* f = FindIn(it, Value, Kind, Depth + 1)) return f;
  }
  return nullptr;
}

}  // namespace

// A search by handle walks an explicit stack that includes the root item itself, so the root
// handle of a popup menu finds the root.
TMenuItem* TMenu::FindItem(NativeUInt Value, TFindItemKind Kind) {
  if (!FItems) return nullptr;
  if (Kind == fkHandle) {
    // Items whose sub-menu handle exists.
    std::vector<TMenuItem*> stack{FItems};
    while (!stack.empty()) {
      TMenuItem* it = stack.back();
      stack.pop_back();
      if (it->FHandle && reinterpret_cast<NativeUInt>(it->FHandle) == Value) return it;
      for (TMenuItem* c : it->FItems) stack.push_back(c);
    }
    return nullptr;
  }
  return FindIn(FItems, Value, Kind, 0);
}

// Returns false when the command belongs to none of this menu's items, so the caller can try
// another menu.
Boolean TMenu::DispatchCommand(Word ACommand) {
  TMenuItem* item = FindItem(ACommand, fkCommand);
  if (!item) return false;
  item->Click();
  return true;
}

Boolean TMenu::DispatchPopup(HMENU AMenu) {
  TMenuItem* item = FindItem(reinterpret_cast<NativeUInt>(AMenu), fkHandle);
  if (!item) return false;
  // The root is not clicked, because it is not an item the user picked. An item whose sub-menu
  // opens gets a Click, which runs its handler or action.
  if (item != FItems) item->Click();
  // The actions of the items about to show update them first.
  for (Integer i = 0; i < item->Count(); ++i) item->Items(i)->InitiateAction();
  return true;
}

// The key message is turned into a shortcut value before the search.
Boolean TMenu::IsShortCut(TWMKey& Message) { return IsShortCut(ShortCutFromMessage(Message)); }

Boolean TMenu::IsShortCut(TShortCut AShortCut) {
  // 0 means no shortcut and is never matched.
  if (AShortCut == 0 || !FItems) return false;
  TMenuItem* item = FindItem(AShortCut, fkShortCut);
  if (!item) return false;
  // Every level from the top lets its action update it and must be enabled and visible.
  std::vector<TMenuItem*> chain;
  // Collects the path from the matched item up to, but not including, the root. For File > Export
  // > PDF, the chain is PDF, Export, File, and it is walked from File down.
  for (TMenuItem* p = item; p && p != FItems; p = p->Parent()) chain.push_back(p);
  for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
    TMenuItem* level = *it;
    level->InitiateAction();
    if (!level->Enabled() || !level->Visible()) return false;
    // Parents are clicked as though their sub-menus were opened. The matched item is not clicked
    // inside the loop; it gets its Click once every level has passed.
    if (level != item) level->Click();
  }
  item->Click();
  return true;
}

CL_IMPLEMENT_CLASS_PUBLISHED(TMainMenu, P) {
  P.Property(u"Images", &TMenu::Images, &TMenu::SetImages);
  P.Property(u"OwnerDraw", &TMenu::OwnerDraw, &TMenu::SetOwnerDraw).Default(false);
  P.Property(u"OnChange", &TMenu::OnChange, &TMenu::SetOnChange);
}

// --- TPopupMenu ---------------------------------------------------------------------------------

CL_IMPLEMENT_CLASS_PUBLISHED(TPopupMenu, P) {
  P.Property(u"Alignment", &TPopupMenu::Alignment, &TPopupMenu::SetAlignment).Default(paLeft);
  P.Property(u"AutoPopup", &TPopupMenu::AutoPopup, &TPopupMenu::SetAutoPopup).Default(true);
  P.Property(u"BiDiMode", &TMenu::BiDiMode, &TMenu::SetBiDiMode).Default(bdLeftToRight);
  P.Property(u"Images", &TMenu::Images, &TMenu::SetImages);
  P.Property(u"OwnerDraw", &TMenu::OwnerDraw, &TMenu::SetOwnerDraw).Default(false);
  P.Property(u"TrackButton", &TPopupMenu::TrackButton, &TPopupMenu::SetTrackButton).Default(tbRightButton);
  P.Property(u"OnChange", &TMenu::OnChange, &TMenu::SetOnChange);
  P.Property(u"OnPopup", &TPopupMenu::OnPopup, &TPopupMenu::SetOnPopup);
}

// Registering creates the shared popup list if it is not there yet.
void TPopupMenu::Create(TComponent* AOwner) {
  inherited::Create(AOwner);
  FAutoPopup = true;
  PopupList()->Add(this);
}

void TPopupMenu::Destroy() {
  // The list is checked rather than created, because it may already be gone at shutdown.
  if (gPopupList) gPopupList->Remove(this);
  FPopupComponent = nullptr;
  inherited::Destroy();
}

void TPopupMenu::SetPopupComponent(TComponent* Value) {
  if (Value == FPopupComponent) return;
  // The free-notification link is shared with the control's own link to this
  // menu (its PopupMenu), so it is never removed here; a stale notice is harmless.
  FPopupComponent = Value;
  if (FPopupComponent) FPopupComponent->FreeNotification(this);
}

void TPopupMenu::Notification(TComponent* AComponent, TOperation Operation) {
  inherited::Notification(AComponent, Operation);
  if (Operation == opRemove && AComponent == FPopupComponent) FPopupComponent = nullptr;
}

void TPopupMenu::DoPopup(TObject* Sender) {
  if (Assigned(FOnPopup)) FOnPopup(Sender);
}

// alignments is indexed by TPopupAlignment, whose order is assumed to be paLeft, paRight,
// paCenter; any value past paCenter falls back to left alignment.
UINT TPopupMenu::TrackFlags() const {
  static const UINT alignments[] = {TPM_LEFTALIGN, TPM_RIGHTALIGN, TPM_CENTERALIGN};
  TPopupAlignment a = FAlignment;
  bool rtl = IsRightToLeft();
  // Right to left mirrors the alignment.
  if (rtl && a == paLeft)
    a = paRight;
  else if (rtl && a == paRight)
    a = paLeft;
  // In a right-to-left menu, paLeft gives TPM_RIGHTALIGN | TPM_RIGHTBUTTON | TPM_LAYOUTRTL with
  // the default track button.
  UINT flags = alignments[a <= paCenter ? a : paLeft];
  flags |= FTrackButton == tbRightButton ? TPM_RIGHTBUTTON : TPM_LEFTBUTTON;
  if (rtl) flags |= TPM_LAYOUTRTL;
  return flags;
}

// The order is: OnPopup first, then action updates, then the menu shows. TrackPopupMenu's owner is
// the hidden list window, so the commands and owner-draw messages reach TPopupList.
void TPopupMenu::Popup(Integer X, Integer Y) {
  FPopupPoint = TPoint{X, Y};
  DoPopup(this);
  // The items' actions update them before the menu shows.
  for (Integer i = 0; i < Items()->Count(); ++i) Items()->Items(i)->InitiateAction();
  HWND owner = PopupList()->Window();
  TrackPopupMenu(Items()->Handle(), TrackFlags(), X, Y, 0, owner, nullptr);
}

// --- TMenuActionLink ----------------------------------------------------------------------------

CL_IMPLEMENT_CLASS(TMenuActionLink)

void TMenuActionLink::AssignClient(TObject* AClient) { FClient = As<TMenuItem>(AClient); }

// Unlike the other checks, this one does not ask the base link. It holds whenever the action is a
// TCustomAction and the two AutoCheck values agree.
Boolean TMenuActionLink::IsAutoCheckLinked() {
  auto* a = CustomAction();
  return a && FClient->AutoCheck() == a->AutoCheck();
}
// Each IsXLinked check needs both the base link's consent and equal values. An item changed away
// from its action stops following that property.
Boolean TMenuActionLink::IsCaptionLinked() {
  return inherited::IsCaptionLinked() && FClient->Caption() == CustomAction()->Caption();
}
Boolean TMenuActionLink::IsCheckedLinked() {
  return inherited::IsCheckedLinked() && FClient->Checked() == CustomAction()->Checked();
}
Boolean TMenuActionLink::IsEnabledLinked() {
  return inherited::IsEnabledLinked() && FClient->Enabled() == CustomAction()->Enabled();
}
Boolean TMenuActionLink::IsGroupIndexLinked() {
  return inherited::IsGroupIndexLinked() && FClient->GroupIndex() == CustomAction()->GroupIndex();
}
Boolean TMenuActionLink::IsHelpContextLinked() {
  return inherited::IsHelpContextLinked() && FClient->HelpContext() == CustomAction()->HelpContext();
}
Boolean TMenuActionLink::IsHintLinked() {
  return inherited::IsHintLinked() && FClient->Hint() == CustomAction()->Hint();
}
Boolean TMenuActionLink::IsImageIndexLinked() {
  return inherited::IsImageIndexLinked() && FClient->ImageIndex() == CustomAction()->ImageIndex();
}
Boolean TMenuActionLink::IsShortCutLinked() {
  return inherited::IsShortCutLinked() && FClient->ShortCut() == CustomAction()->ShortCut();
}
Boolean TMenuActionLink::IsVisibleLinked() {
  return inherited::IsVisibleLinked() && FClient->Visible() == CustomAction()->Visible();
}
Boolean TMenuActionLink::IsOnExecuteLinked() {
  // Also requires an action, since it compares the item's OnClick with the action's OnExecute
  // directly.
  return inherited::IsOnExecuteLinked() && FAction && FClient->OnClick() == FAction->OnExecute();
}

// Each setter forwards the action's new value only while the property is linked.
void TMenuActionLink::SetAutoCheck(Boolean Value) {
  if (IsAutoCheckLinked()) FClient->SetAutoCheck(Value);
}
void TMenuActionLink::SetCaption(const String& Value) {
  if (IsCaptionLinked()) FClient->SetCaption(Value);
}
void TMenuActionLink::SetChecked(Boolean Value) {
  if (IsCheckedLinked()) FClient->SetChecked(Value);
}
void TMenuActionLink::SetEnabled(Boolean Value) {
  if (IsEnabledLinked()) FClient->SetEnabled(Value);
}
void TMenuActionLink::SetHelpContext(THelpContext Value) {
  if (IsHelpContextLinked()) FClient->SetHelpContext(Value);
}
void TMenuActionLink::SetHint(const String& Value) {
  if (IsHintLinked()) FClient->SetHint(Value);
}
void TMenuActionLink::SetImageIndex(Integer Value) {
  if (IsImageIndexLinked()) FClient->SetImageIndex(Value);
}
void TMenuActionLink::SetShortCut(TShortCut Value) {
  if (IsShortCutLinked()) FClient->SetShortCut(Value);
}
void TMenuActionLink::SetVisible(Boolean Value) {
  if (IsVisibleLinked()) FClient->SetVisible(Value);
}
void TMenuActionLink::SetOnExecute(const TNotifyEvent& Value) {
  if (IsOnExecuteLinked()) FClient->SetOnClick(Value);
}

// --- Unit steps -----------------------------------------------------------------------------------

namespace {

// What the controls ask of their popup menus.
Boolean ControlPopupIsShortCut(TPopupMenu* Menu, TWMKey& Message) {
  // A control without a popup menu never has a shortcut handled by it.
  return Menu && Menu->IsShortCut(Message);
}

// Returns false when there is no menu or AutoPopup is off, so the control can fall back to its own
// handling. Otherwise the control is recorded as the popup component before the menu shows.
Boolean ControlPopup(TPopupMenu* Menu, TControl* Control, Integer X, Integer Y) {
  if (!Menu || !Menu->AutoPopup()) return false;
  Menu->SetPopupComponent(Control);
  Menu->Popup(X, Y);
  return true;
}

// The popup menu itself is the component a control links to.
TComponent* ControlPopupComponent(TPopupMenu* Menu) { return Menu; }

// Registers the menu classes for streaming and installs the hooks through which controls reach
// their popup menus.
void MenusStartup() {
  RegisterClasses({TMenuItem::StaticClass(), TPopupMenu::StaticClass(), TMainMenu::StaticClass()});
  PopupMenuIsShortCutHook = &ControlPopupIsShortCut;
  PopupMenuPopupHook = &ControlPopup;
  PopupMenuComponentHook = &ControlPopupComponent;
}

// The hooks are cleared first. The shared list is freed only when no popup menu is still
// registered, because live menus still point to it.
void MenusShutdown() {
  PopupMenuIsShortCutHook = nullptr;
  PopupMenuPopupHook = nullptr;
  PopupMenuComponentHook = nullptr;
  if (gPopupList && gPopupList->Empty()) FreeAndNil(gPopupList);
}

}  // namespace

CL_UNIT_STEPS(Menus, &MenusStartup, &MenusShutdown);
