// The window items, the edit and the combos.
#include "lib/bars/items/nbBarEditItems.h"

#include <algorithm>

#include "lib/bars/controls/nbBarButtonControls.h"
#include "lib/bars/controls/nbBarDropDownListBox.h"
#include "lib/bars/controls/nbBarEditControls.h"
#include "lib/bars/core/nbBarUtils.h"
#include "lib/bars/items/nbBarItemLinks.h"
#include "lib/bars/manager/nbBarManager.h"
#include "lib/bars/painters/nbBarPainters.h"
#include "lib/bars/windows/nbBarControls.h"
#include "lib/foundation/vlStyles.h"
#include "platform/classes/Filer.h"
#include "platform/classes/StringLists.h"
#include "platform/classes/TypInfoBuild.h"
#include "platform/rtl/Finally.h"
#include "platform/rtl/Strings.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/Graphics.h"
#include "platform/vcl/Menus.h"
#include "platform/win/WinControls.h"

// Registration order matters nowhere here; each event is published by name so the form streaming
// can read and write the handler assigned to it.
CL_IMPLEMENT_CLASS_PUBLISHED(TnbBarWindowItem, P) {
  using T = TnbBarWindowItem;
  P.Property(u"OnChange", &T::OnChange);
  P.Property(u"OnCurChange", &T::OnCurChange);
  P.Property(u"OnEnter", &T::OnEnter);
  P.Property(u"OnExit", &T::OnExit);
  P.Property(u"OnKeyDown", &T::OnKeyDown);
  P.Property(u"OnKeyPress", &T::OnKeyPress);
  P.Property(u"OnKeyUp", &T::OnKeyUp);
}

CL_IMPLEMENT_CLASS_PUBLISHED(TnbCustomBarEdit, P) {
  using T = TnbCustomBarEdit;
  P.Property(u"Glyph", &T::Glyph, &T::SetGlyph);
  // Default values are the ones the streaming skips when writing; -1 here means no image.
  P.Property(u"ImageIndex", &T::ImageIndex, &T::SetImageIndex).Default(-1);
  P.Property(u"ShowCaption", &T::ShowCaption, &T::SetShowCaption).Default(false);
  // Width is marked without a default, so the 100 that Create sets is streamed like any other
  // width.
  P.Property(u"Width", &T::Width, &T::SetWidth).NoDefault();
  P.Property(u"OnClick", &T::OnClick);
}

CL_IMPLEMENT_CLASS_PUBLISHED(TnbBarEdit, P) {
  using T = TnbBarEdit;
  P.Property(u"MaxLength", &T::MaxLength, &T::SetMaxLength).Default(0);
  P.Property(u"ReadOnly", &T::ReadOnly, &T::SetReadOnly).Default(false);
  P.Property(u"StyleEdit", &T::StyleEdit, &T::SetStyleEdit);
  P.Property(u"Text", &T::Text, &T::SetTextValue);
}

CL_IMPLEMENT_CLASS_PUBLISHED(TCustomnbBarCombo, P) {
  using T = TCustomnbBarCombo;
  P.Property(u"ShowEditor", &T::ShowEditor, &T::SetShowEditor).Default(true);
  P.Property(u"OnCheckKeyForDropDownWindow", &T::OnCheckKeyForDropDownWindow);
  P.Property(u"OnCloseUp", &T::OnCloseUp);
  P.Property(u"OnDropDown", &T::OnDropDown);
  P.Property(u"OnGetDropDownWindow", &T::OnGetDropDownWindow);
}

CL_IMPLEMENT_CLASS_PUBLISHED(TnbBarCustomCombo, P) {
  using T = TnbBarCustomCombo;
  // The default of 8 matches what TnbBarCustomCombo::Create stores, so an unchanged count is not
  // written.
  P.Property(u"DropDownCount", &T::DropDownCount, &T::SetDropDownCount).Default(8);
  P.Property(u"DropDownWidth", &T::DropDownWidth, &T::SetDropDownWidth).Default(0);
  P.Property(u"OnDrawItem", &T::OnDrawItem);
  P.Property(u"OnMeasureItem", &T::OnMeasureItem);
}

CL_IMPLEMENT_CLASS_PUBLISHED(TnbBarCombo, P) {
  using T = TnbBarCombo;
  P.Property(u"ItemHeight", &T::ItemHeight, &T::SetItemHeight).Default(0);
  P.Property(u"Items", &T::Items, &T::SetItems);
  P.Property(u"Sorted", &T::Sorted, &T::SetSorted).Default(false);
  // SetItemIndex turns an index beyond the entries present at that moment into -1, so the index
  // can only hold once Items has been filled.
  P.Property(u"ItemIndex", &T::ItemIndex, &T::SetItemIndex).NoDefault();
}

// --- Free routines -------------------------------------------------------------------------------

Integer nbComboBestMatch(TStrings* AItems, const String& AText) {
  // Without a list or with an empty text no entry is chosen.
  if (!AItems || AText.empty()) return -1;
  // Both sides are upper-cased, so "ap" matches "Apple".
  const String text = UpperCase(AText);
  Integer best = -1;
  size_t bestLength = 0;
  for (Integer i = 0; i < AItems->Count(); ++i) {
    const String entry = UpperCase(AItems->Strings(i));
    size_t common = 0;
    while (common < text.size() && common < entry.size() && text[common] == entry[common]) ++common;
    // The first entry that begins with the whole text wins at once: for "ap" against "Apple" and
    // "Apricot" both share 2 characters, and "Apple" at 0 is returned.
    if (common == text.size()) return i;
    // The strict comparison keeps the earliest entry on a tie, and a count of 0 never beats the
    // starting 0, so no shared first character leaves -1.
    if (common > bestLength) {
      bestLength = common;
      best = i;
    }
  }
  return best;
}

// P is where the window would open: below the link on a horizontal bar, beside it in a menu or on
// a vertical bar.
TPoint nbPlaceDropDown(TPoint P, const TSize& AWindowSize, const TSize& ALinkSize, const TRect& AWorkArea,
                       Boolean AVerticalOrMenu) {
  const Integer W = AWindowSize.cx, H = AWindowSize.cy;
  if (AVerticalOrMenu) {
    // The window flips to the link's left side only when it overflows the right edge and more room
    // lies left: area 0..1000, P.X 900, W 200, link 100 wide gives 1100 > 1000 and 100 < 800, so X
    // = 900 - 100 - 200 = 600.
    if (P.X + W > AWorkArea.Right && AWorkArea.Right - P.X < P.X - ALinkSize.cx - AWorkArea.Left)
      P.X = P.X - ALinkSize.cx - W;
    // Beside a link the window is only pushed up far enough to end at the bottom edge.
    P.Y = std::min(P.Y, AWorkArea.Bottom - H);
  } else {
    // Below a link the window is only pushed left far enough to end at the right edge.
    P.X = std::min(P.X, AWorkArea.Right - W);
    // It opens above the link when it overflows the bottom and more room lies above: bottom 800,
    // P.Y 700, H 200, link 20 high gives 900 > 800 and 100 < 680, so Y = 700 - 20 - 200 = 480.
    if (P.Y + H > AWorkArea.Bottom && AWorkArea.Bottom - P.Y < P.Y - ALinkSize.cy - AWorkArea.Top)
      P.Y = P.Y - ALinkSize.cy - H;
  }
  // These clamps come last, so a window larger than the work area starts at its left and top
  // edges.
  P.X = std::max(P.X, AWorkArea.Left);
  P.Y = std::max(P.Y, AWorkArea.Top);
  return P;
}

namespace {

// The window control of a link (nil for another kind or without control).
TnbBarWinControl* WinControlOf(TnbBarItemLink* ALink) {
  // The dynamic cast gives nil for a control that hosts no window.
  return ALink ? dynamic_cast<TnbBarWinControl*>(ALink->Control()) : nullptr;
}

}  // namespace

// --- TnbBarWindowItem ----------------------------------------------------------------------------

TClass TnbBarWindowItem::GetControlClass(Boolean AIsVertical) {
  return AIsVertical ? TnbBarButtonControl::StaticClass() : nullptr;
}

void TnbBarWindowItem::SetText(const String& Value) {
  if (FText == Value) return;
  FText = Value;
  // The first repaint shows the new text before the handler runs; the second shows whatever the
  // handler changed.
  RepaintControls();
  // The hold lets a handler free the item; the check after Change stops before anything of a freed
  // item is touched.
  TDispatchHold hold(this);
  Change();
  if (nbFreedInDispatch(this)) return;
  RepaintControls();
}

void TnbBarWindowItem::SetEmptyWindow(Boolean Value) {
  if (FEmptyWindow == Value) return;
  FEmptyWindow = Value;
  RepaintControls();
}

void TnbBarWindowItem::SetFocus(Boolean ACheckBarControlVisibility) {
  // Only the first suitable link takes the focus; the method returns after it.
  for (Integer i = 0; i < LinkCount(); ++i) {
    TnbBarItemLink* link = Links(i);
    TnbBarWinControl* control = WinControlOf(link);
    if (!control) continue;
    TCustomnbBarControl* bar = control->Parent();
    // A link without a bar window is skipped; with the check, so is one whose bar window has no
    // handle or is hidden.
    if (!bar || (ACheckBarControlVisibility && !(bar->HandleAllocated() && win::IsWindowVisible(bar->Handle()))))
      continue;
    // A toolbar is told of the focus change first; any bar then key-selects the control before it
    // is focused.
    if (auto* toolbar = dynamic_cast<TnbBarControl*>(bar)) toolbar->BarGetFocus(control);
    bar->SetKeySelectedControl(control);
    control->SetFocused(true);
    return;
  }
}

TnbBarItemLink* TnbBarWindowItem::FocusedItemLink() {
  TnbBarItemLink* link = CurItemLink();
  TnbBarWinControl* control = WinControlOf(link);
  // A link whose control is not a window control, or is not focused, gives nil.
  return control && control->Focused() ? link : nullptr;
}

void TnbBarWindowItem::Change() {
  // While loading no OnChange runs, so setting Text from the form file raises no event.
  if (ComponentState().Contains(csLoading) || !OnChange.Assigned()) return;
  TDispatchHold hold(this);
  OnChange(this);
}

void TnbBarWindowItem::CurChange() {
  if (!OnCurChange.Assigned()) return;
  TDispatchHold hold(this);
  OnCurChange(this);
}

void TnbBarWindowItem::DoEnter() {
  if (!OnEnter.Assigned()) return;
  TDispatchHold hold(this);
  OnEnter(this);
}

void TnbBarWindowItem::DoExit() {
  if (!OnExit.Assigned()) return;
  TDispatchHold hold(this);
  OnExit(this);
}

void TnbBarWindowItem::KeyDown(Word& Key, TShiftState Shift) {
  if (!OnKeyDown.Assigned()) return;
  TDispatchHold hold(this);
  OnKeyDown(this, Key, Shift);
}

void TnbBarWindowItem::KeyPress(Char& Key) {
  if (!OnKeyPress.Assigned()) return;
  TDispatchHold hold(this);
  OnKeyPress(this, Key);
}

void TnbBarWindowItem::KeyUp(Word& Key, TShiftState Shift) {
  if (!OnKeyUp.Assigned()) return;
  TDispatchHold hold(this);
  OnKeyUp(this, Key, Shift);
}

// --- TnbCustomBarEdit ----------------------------------------------------------------------------

void TnbCustomBarEdit::Create(TComponent* AOwner) {
  inherited::Create(AOwner);
  // Goes through SetWidth so the positive-width rule also applies to the start value.
  SetWidth(100);
}

void TnbCustomBarEdit::ReadState(TReader* Reader) {
  // An edit read from a form clears its glyph once, before its first
  // property is read.
  if (!FGlyphLoaded) {
    // The flag makes the glyph cleared only on the first ReadState; later reads keep what they
    // load.
    FGlyphLoaded = true;
    Glyph()->Assign(nullptr);
  }
  inherited::ReadState(Reader);
}

Boolean TnbCustomBarEdit::CanUseAccelerator(TnbBarItemLink* ALink) {
  TCustomnbBarControl* bar = ALink ? ALink->BarControl() : nullptr;
  // A toolbar link with its caption hidden has no accelerator; a submenu link or a link without a
  // bar is left to the inherited rule.
  if (bar && bar->Kind() != bkSubMenu && !ShowCaption()) return false;
  return inherited::CanUseAccelerator(ALink);
}

void TnbCustomBarEdit::SetWidth(Integer Value) {
  // Values of 0 or less leave the width as it was.
  if (Value <= 0) return;
  inherited::SetWidth(Value);
}

// Style 1 is the second of the two styles GetStyleCount reports; without style data the answer is
// nil.
TvlStyle* TnbCustomBarEdit::StyleEdit() const { return FStylesData ? FStylesData->Styles(1) : nullptr; }

void TnbCustomBarEdit::SetStyleEdit(TvlStyle* Value) {
  if (FStylesData) FStylesData->SetStyles(1, Value);
}

// --- TnbBarEdit ----------------------------------------------------------------------------------

void TnbBarEdit::SetMaxLength(Integer Value) { FMaxLength = std::max(Value, 0); }

void TnbBarEdit::SetReadOnly(Boolean Value) { FReadOnly = Value; }

String TnbBarEdit::CurText() {
  // The current link's control holds the text as being edited, which can differ from the stored
  // Text until it is committed.
  TnbBarWinControl* control = WinControlOf(CurItemLink());
  return control ? control->Text() : Text();
}

void TnbBarEdit::SetCurText(const String& Value) {
  TnbBarWinControl* control = WinControlOf(CurItemLink());
  // With a control only the control's text changes; the item's Text is set only when no control
  // hosts a window.
  if (control)
    control->SetText(Value);
  else
    SetText(Value);
}

void TnbBarEdit::DrawInterior(TnbBarItemControl* AControl, TCanvas* ACanvas, TnbBarItemLink* ALink,
                              const TRect& ARect) {
  TnbBarPainter* painter = AControl ? AControl->Painter() : nullptr;
  // Without a control or painter nothing is drawn.
  if (painter) painter->EditDrawInterior(dynamic_cast<TnbBarEditControl*>(AControl), this, ACanvas, ARect, ALink);
}

// --- TCustomnbBarCombo ---------------------------------------------------------------------------

Boolean TCustomnbBarCombo::AcceptsDropDownKey(Word AKey, TShiftState AShift) {
  // The handler receives this default by reference and may turn it either way.
  Boolean accept = AKey != win::VK_TAB && AKey != win::VK_RETURN && AKey != win::VK_ESCAPE;
  if (OnCheckKeyForDropDownWindow.Assigned()) {
    TDispatchHold hold(this);
    OnCheckKeyForDropDownWindow(this, AKey, AShift, accept);
  }
  return accept;
}

win::HWND TCustomnbBarCombo::GetDropDownWindow() {
  // Stays nil when no handler is assigned or the handler sets none.
  win::HWND window = nullptr;
  if (OnGetDropDownWindow.Assigned()) {
    TDispatchHold hold(this);
    OnGetDropDownWindow(this, window);
  }
  return window;
}

void TCustomnbBarCombo::DropDown(Integer X, Integer Y) {
  // One hold covers the whole drop-down, since OnDropDown, OnGetDropDownWindow and the preparing
  // may each free the item.
  TDispatchHold hold(this);
  if (OnDropDown.Assigned()) {
    OnDropDown(this);
    if (nbFreedInDispatch(this)) return;
  }
  const win::HWND window = GetDropDownWindow();
  if (nbFreedInDispatch(this) || !window || !win::IsWindow(window)) return;
  // Preparing comes before the window's rectangle is read, because the list combo sizes its list
  // box there.
  PrepareDropDownWindow();
  if (nbFreedInDispatch(this)) return;
  win::RECT wr{};
  win::GetWindowRect(window, &wr);
  const TSize size{wr.right - wr.left, wr.bottom - wr.top};
  TnbBarItemLink* link = CurItemLink();
  TSize linkSize{};
  Boolean besides = false;
  // Without a control the link size stays 0 by 0 and the window opens below the point.
  if (TnbBarItemControl* control = link ? link->Control() : nullptr) {
    const TRect r = control->ItemBounds();
    linkSize = TSize{r.Right - r.Left, r.Bottom - r.Top};
    // Submenus and vertical bars open the window beside the link.
    if (TCustomnbBarControl* bar = control->Parent()) besides = bar->Kind() == bkSubMenu || bar->IsRealVertical();
  }
  const TPoint p = nbPlaceDropDown(TPoint{X, Y}, size, linkSize, nbGetWorkAreaAtPoint(TPoint{X, Y}), besides);
  // The size set while preparing is kept; the window is shown topmost without being activated.
  win::SetWindowPos(window, win::HWND_TOPMOST, p.X, p.Y, 0, 0,
                    win::SWP_NOSIZE | win::SWP_NOACTIVATE | win::SWP_SHOWWINDOW);
  DropDownShown();
}

void TCustomnbBarCombo::CloseUp() {
  const win::HWND window = GetDropDownWindow();
  // Getting the window may run OnGetDropDownWindow, which may free the item.
  if (nbFreedInDispatch(this)) return;
  if (window && win::IsWindow(window)) win::ShowWindow(window, win::SW_HIDE);
  if (!OnCloseUp.Assigned()) return;
  TDispatchHold hold(this);
  OnCloseUp(this);
}

Boolean TCustomnbBarCombo::DroppedDown() {
  auto* control = dynamic_cast<TCustomnbBarComboControl*>(WinControlOf(CurItemLink()));
  return control && control->DroppedDown();
}

void TCustomnbBarCombo::SetDroppedDown(Boolean Value) {
  if (auto* control = dynamic_cast<TCustomnbBarComboControl*>(WinControlOf(CurItemLink())))
    control->SetDroppedDown(Value);
}

// --- TnbBarCustomCombo ---------------------------------------------------------------------------

void TnbBarCustomCombo::Create(TComponent* AOwner) {
  inherited::Create(AOwner);
  // Eight rows are shown before the list scrolls; -1 means no entry is selected.
  FDropDownCount = 8;
  FItemIndex = -1;
  FItems = New<TStringList>();
  // Every change of the entries goes through ItemsChanged, which keeps ItemIndex inside the list.
  FItems->SetOnChange(TNotifyEvent(this, &TnbBarCustomCombo::ItemsChanged));
  // The list box has no owner, so Destroy frees it explicitly.
  FListBox = New<TnbBarDropDownListBox>(static_cast<TComponent*>(nullptr));
  FListBox->SetCombo(this);
  FListBox->SetOnDrawItem(TDrawItemEvent(this, &TnbBarCustomCombo::ListDrawItem));
  FListBox->SetOnMeasureItem(TMeasureItemEvent(this, &TnbBarCustomCombo::ListMeasureItem));
}

void TnbBarCustomCombo::ListDrawItem(TWinControl*, Integer Index, TRect Rect, TOwnerDrawState State) {
  // A link without control falls back to the manager's default painter; with neither, DrawItem
  // runs with nil.
  TnbBarItemLink* link = CurItemLink();
  TnbBarItemControl* control = link ? link->Control() : nullptr;
  TnbBarPainter* painter = control ? control->Painter() : nullptr;
  if (!painter && BarManager()) painter = BarManager()->DefaultPainter();
  DrawItem(painter, Index, State, Rect);
}

void TnbBarCustomCombo::ListMeasureItem(TWinControl*, Integer Index, Integer& Height) {
  MeasureItemHeight(Index, Height);
}

void TnbBarCustomCombo::Destroy() {
  // The list box goes first, since its drawing and measuring events call back into this item and
  // its entries.
  FreeAndNil(FListBox);
  // The change handler is detached before the string list is freed, so ItemsChanged cannot run
  // against a list being freed.
  if (FItems) FItems->SetOnChange(TNotifyEvent());
  FreeAndNil(FItems);
  inherited::Destroy();
}

TStrings* TnbBarCustomCombo::Items() const { return FItems; }

// The entries are copied into the item's own list; Value stays the caller's.
void TnbBarCustomCombo::SetItems(TStrings* Value) { FItems->Assign(Value); }

String TnbBarCustomCombo::EntryText(Integer AIndex) const {
  return FItems && AIndex >= 0 && AIndex < FItems->Count() ? FItems->Strings(AIndex) : String();
}

void TnbBarCustomCombo::ItemsChanged(TObject*) {
  // An index past the end becomes -1, which also clears the text unless it is already empty: 3
  // entries, index 2, one deleted gives -1. Otherwise the index stays, even when its position now
  // holds another string.
  if (FItemIndex >= FItems->Count())
    SetItemIndex(-1);
  else
    RepaintControls();
}

void TnbBarCustomCombo::SetItemIndex(Integer Value) {
  if (FItemIndex == Value) return;
  // Any index outside the entries is normalized to -1, and the second check then catches e.g. 5
  // given for 3 entries while already at -1.
  if (Value < 0 || Value >= FItems->Count()) Value = -1;
  if (FItemIndex == Value) return;
  FItemIndex = Value;
  const String text = EntryText(Value);
  // SetText runs the repaints and Change itself; the SetText override keeps the index just set
  // because that entry holds the same text.
  if (text != Text()) {
    SetText(text);
    return;
  }
  // The text is already the entry's, so the change is signalled here like SetText would.
  RepaintControls();
  TDispatchHold hold(this);
  Change();
  if (nbFreedInDispatch(this)) return;
  RepaintControls();
}

void TnbBarCustomCombo::SetText(const String& Value) {
  // The index is kept when its entry already equals the text, which keeps the chosen one among
  // equal entries; else the text is looked up, -1 when absent.
  if (FItemIndex == -1 || EntryText(FItemIndex) != Value) FItemIndex = FItems->IndexOf(Value);
  inherited::SetText(Value);
}

void TnbBarCustomCombo::SetSorted(Boolean Value) {
  if (FSorted == Value) return;
  FSorted = Value;
  // Sorting reorders the entries, so the index is found again from the text.
  FItems->SetSorted(Value);
  FItemIndex = FItems->IndexOf(Text());
  RepaintControls();
}

Integer TnbBarCustomCombo::CurItemIndex() {
  auto* control = dynamic_cast<TnbBarComboControl*>(WinControlOf(FocusedItemLink()));
  // The focused control's local index is the selection as being typed; other links show ItemIndex.
  return control ? control->LocalItemIndex() : FItemIndex;
}

void TnbBarCustomCombo::SetCurItemIndex(Integer Value) {
  if (auto* control = dynamic_cast<TnbBarComboControl*>(WinControlOf(FocusedItemLink())))
    control->SetLocalItemIndex(Value);
  else
    SetItemIndex(Value);
}

void TnbBarCustomCombo::CurChange() {
  TDispatchHold hold(this);
  inherited::CurChange();
  if (nbFreedInDispatch(this)) return;
  auto* control = dynamic_cast<TnbBarComboControl*>(WinControlOf(CurItemLink()));
  if (!control) return;
  const String text = control->Text();
  const Integer local = control->LocalItemIndex();
  // When the local index no longer names the typed text it is replaced by the best match without
  // an event: typed "ba" over "Apple" and "Banana" gives 1.
  if (local < 0 || local >= FItems->Count() || FItems->Strings(local) != text)
    control->SetLocalIndexSilently(nbComboBestMatch(FItems, text));
  if (!control->DroppedDown() || !FListBox->HandleAllocated()) return;
  const Integer index = control->LocalItemIndex();
  // An entry equal to the text ignoring case is selected in the open list; otherwise the selection
  // is cleared and the best match scrolled to the top, as "Banana" is for "ba".
  if (index >= 0 && index < FItems->Count() && CompareText(FItems->Strings(index), text) == 0)
    FListBox->SetItemIndex(index);
  else {
    FListBox->SetItemIndex(-1);
    if (index >= 0) FListBox->SetTopIndex(index);
  }
}

Boolean TnbBarCustomCombo::AcceptsDropDownKey(Word AKey, TShiftState AShift) {
  // Only page and arrow keys without modifiers go to the list; the inherited rule and
  // OnCheckKeyForDropDownWindow are not consulted.
  return AShift.Empty() &&
         (AKey == win::VK_PRIOR || AKey == win::VK_NEXT || AKey == win::VK_UP || AKey == win::VK_DOWN);
}

win::HWND TnbBarCustomCombo::GetDropDownWindow() {
  // A window given by the application wins over the item's own list box.
  win::HWND window = inherited::GetDropDownWindow();
  if (window || !FListBox || nbFreedInDispatch(this)) return window;
  // The list's window is made for the current link's bar window (none
  // without a current link: no drop-down).
  if (!FListBox->HandleAllocated()) {
    TnbBarItemLink* link = CurItemLink();
    TCustomnbBarControl* bar = link ? link->BarControl() : nullptr;
    // Without a current link or bar window there is no list window, and DropDown stops.
    if (!bar || !bar->HandleAllocated()) return nullptr;
    FListBox->SetParentWindow(bar->Handle());
    FListBox->HandleNeeded();
  }
  return FListBox->Handle();
}

Integer TnbBarCustomCombo::GetDropDownWidth() {
  // A scroll bar is reserved only when there are more entries than shown rows.
  const Boolean scroll = FItems->Count() > FDropDownCount;
  const Integer scrollWidth = scroll ? win::GetSystemMetrics(win::SM_CXVSCROLL) : 0;
  Integer width = FDropDownWidth;
  if (width <= 0) {
    TnbBarItemLink* link = CurItemLink();
    TnbBarItemControl* control = link ? link->Control() : nullptr;
    // The width starts at the link's width less the border and scroll bar and widens to the widest
    // entry: link 120, scroll bar 17 gives 99; an entry of 130 gives 130, returned as 130 + 4 + 17
    // = 151.
    width = (control ? control->ItemBounds().Right - control->ItemBounds().Left : 0) - 4 - scrollWidth;
    for (Integer i = 0; i < FItems->Count(); ++i) {
      Integer w = 0;
      MeasureItemWidth(i, w);
      width = std::max(width, w);
    }
  }
  // A fixed DropDownWidth is taken as the inner width; border and scroll bar are added to it too.
  return width + 4 + scrollWidth;
}

void TnbBarCustomCombo::MeasureItemHeight(Integer AIndex, Integer& AHeight) {
  // A fixed height wins; else the height of text on the current canvas; 0 without one.
  // OnMeasureItem may still change it.
  if (FItemHeight > 0)
    AHeight = FItemHeight;
  else if (TCanvas* canvas = GetCanvas())
    AHeight = canvas->TextHeight(u"Qq");
  else
    AHeight = 0;
  if (!OnMeasureItem.Assigned()) return;
  TDispatchHold hold(this);
  OnMeasureItem(this, AIndex, AHeight);
}

void TnbBarCustomCombo::MeasureItemWidth(Integer AIndex, Integer& AWidth) {
  TCanvas* canvas = GetCanvas();
  // Each entry gets 2 pixels of margin; without a canvas the width is only that margin.
  AWidth = (canvas ? canvas->TextWidth(EntryText(AIndex)) : 0) + 2;
}

TCanvas* TnbBarCustomCombo::GetCanvas() {
  // FCanvas is set only while DrawInterior runs; otherwise the list box's canvas, once its window
  // exists.
  if (FCanvas) return FCanvas;
  return FListBox && FListBox->HandleAllocated() ? FListBox->Canvas() : nullptr;
}

void TnbBarCustomCombo::PrepareDropDownWindow() {
  TnbBarItemLink* link = CurItemLink();
  TnbBarItemControl* control = link ? link->Control() : nullptr;
  TCustomnbBarControl* bar = control ? control->Parent() : nullptr;
  if (!bar) return;
  // The list is parented to the bar window during the drop-down (its own
  // window stays a top-level popup).
  FListBox->SetParentWindow(bar->Handle());
  FListBox->HandleNeeded();
  FListBox->SetFont(bar->Font());
  Cardinal text = 0, background = 0;
  // Colors come from the painter only for an edit control with a painter; otherwise both stay 0.
  if (auto* edit = dynamic_cast<TnbBarCustomEditControl*>(control); edit && control->Painter())
    control->Painter()->EditGetColors(edit, text, background);
  FListBox->SetColor(TColor(background));
  FListBox->Font()->SetColor(TColor(text));
  // The canvas font is synced here so that measuring below uses the bar's font.
  FListBox->Canvas()->Font()->Assign(FListBox->Font());
  FListBox->Items()->Assign(FItems);
  // Each entry takes its measured height (the list's own measuring message
  // goes to its owner, which cannot tell a popup's entries apart).
  Integer height = 4;
  for (Integer i = 0; i < FItems->Count(); ++i) {
    Integer h = 0;
    MeasureItemHeight(i, h);
    // Each entry gets its height, at least 1, before the window is sized.
    win::SendMessage(FListBox->Handle(), win::LB_SETITEMHEIGHT, win::WPARAM(i), win::LPARAM(std::max(h, 1)));
    if (i < FDropDownCount) height += h;
  }
  const Integer width = GetDropDownWidth();
  // Only the size is set here; DropDown places the window afterwards.
  win::SetWindowPos(FListBox->Handle(), nullptr, 0, 0, width, height,
                    win::SWP_NOMOVE | win::SWP_NOACTIVATE | win::SWP_NOZORDER);
}

void TnbBarCustomCombo::DropDownShown() {
  if (!FListBox || !FListBox->HandleAllocated()) return;
  // A negative key state means the left button is down, as when the drop-down opens by a press;
  // the list then takes the mouse so the release reaches it.
  const Boolean pressed = win::GetKeyState(win::VK_LBUTTON) < 0;
  if (pressed) FListBox->SetMouseCapture(true);
  FListBox->WaitForCapture = pressed;
}

void TnbBarCustomCombo::CloseUp() {
  TDispatchHold hold(this);
  inherited::CloseUp();
  if (nbFreedInDispatch(this)) return;
  // The list leaves the bar window.
  if (FListBox && FListBox->HandleAllocated()) {
    // Capture is released before the window goes, and the window is destroyed on each close;
    // GetDropDownWindow or the preparing makes it again for the next drop-down.
    if (FListBox->MouseCapture()) FListBox->SetMouseCapture(false);
    FListBox->DestroyHandle();
  }
  if (FListBox) FListBox->SetParentWindow(nullptr);
}

void TnbBarCustomCombo::DrawItem(TnbBarPainter* APainter, Integer AIndex, TOwnerDrawState AState,
                                 const TRect& ARect) {
  TCanvas* canvas = GetCanvas();
  if (OnDrawItem.Assigned()) {
    TDispatchHold hold(this);
    // With a handler the painter does not draw; the check after it stops if the handler freed the
    // item.
    OnDrawItem(this, AIndex, ARect, AState);
    if (nbFreedInDispatch(this)) return;
  } else if (APainter)
    APainter->CustomComboDrawItem(this, canvas, AIndex, ARect, AState, FInteriorIsDrawing);
  // The focus rectangle is drawn even after a handler drew the entry.
  if (AState.Contains(odFocused) && canvas) canvas->DrawFocusRect(ARect);
}

void TnbBarCustomCombo::DrawInterior(TnbBarItemControl* AControl, TCanvas* ACanvas, TnbBarItemLink* ALink,
                                     const TRect& ARect) {
  TCanvas* saved = FCanvas;
  // The swapped canvas makes GetCanvas and measuring use the control's canvas while the field is
  // drawn.
  FCanvas = ACanvas;
  FInteriorIsDrawing = true;
  // Restores the saved canvas and flag even when drawing throws.
  Finally restore([&] {
    FCanvas = saved;
    FInteriorIsDrawing = false;
  });
  Integer index = FItemIndex;
  // Only the focused link shows the index being typed; every other link shows ItemIndex.
  if (ALink && ALink == FocusedItemLink())
    if (auto* combo = dynamic_cast<TnbBarComboControl*>(WinControlOf(ALink))) index = combo->LocalItemIndex();
  // An empty state draws no focus rectangle in the field.
  DrawItem(AControl ? AControl->Painter() : nullptr, index, TOwnerDrawState{}, ARect);
}
