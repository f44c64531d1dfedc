// The lookup items of the text editor: the current item, the prefix search,
// the stepping, and the editor's incremental search and navigation keys.
#include <algorithm>

#include "lib/editors/text/vlEditListBox.h"
#include "lib/editors/text/vlInnerTextEdit.h"
#include "lib/editors/text/vlTextEdit.h"
#include "lib/foundation/vlClasses.h"
#include "lib/foundation/vlVariants.h"
#include "platform/classes/StringLists.h"
#include "platform/rtl/Finally.h"
#include "platform/rtl/Strings.h"
#include "platform/win/Windows.h"

using namespace win;

namespace {

// Accepts every UTF-16 unit from space upward except DEL, so control keys such as Backspace (8),
// Enter (13) and Escape (27) are not text; single surrogate units do pass.
Boolean IsTextChar(Char C) { return C >= 0x20 && C != 0x7F; }

}  // namespace

// --- Lookup data -------------------------------------------------------------------------------------------

CL_IMPLEMENT_CLASS(TvlCustomTextEditLookupData)

void TvlCustomTextEditLookupData::Create(TPersistent* AOwner) {
  // Both indexes start at -1: no current item and no list row.
  inherited::Create(AOwner);
  FCurrentKey = -1;
  FItemIndex = -1;
}

void TvlCustomTextEditLookupData::Destroy() { inherited::Destroy(); }

// Every other method dereferences this result, so the owner must be a TvlCustomTextEdit.
TvlCustomTextEdit* TvlCustomTextEditLookupData::Edit() const { return dynamic_cast<TvlCustomTextEdit*>(Owner()); }

namespace {
// Whether AnsiUpperCase of the first AKey.size() units of AItem (of all of
// it when AWhole) is AKey, without building the upper-cased text: searching
// 100,000 items a key must not allocate per item.
Boolean UpperStartsWith(const TAnsiUpperCaseUnits& AUpper, const String& AItem, const String& AKey, Boolean AWhole) {
  // AKey must already be upper-cased by the caller. For example, key "AB" against item "abc"
  // passes the length test (3 >= 2) and matches on 'A' and 'B'; with AWhole set, 3 != 2 rejects it
  // at once.
  const size_t len = AKey.size();
  if (AItem.size() < len || (AWhole && AItem.size() != len)) return false;
  for (size_t k = 0; k < len; ++k)
    if (AUpper.At(AItem.data(), len, k) != AKey[k]) return false;
  return true;
}
}  // namespace

String TvlCustomTextEditLookupData::GetItemText(Integer AIndex) {
  // No range check is done here; callers test the index against GetItemCount first.
  return Edit()->ActiveProperties()->LookupItems()->Strings(AIndex);
}

Integer TvlCustomTextEditLookupData::GetItemCount() { return Edit()->ActiveProperties()->LookupItems()->Count(); }

void TvlCustomTextEditLookupData::ListItemSelected(TObject*) {
  // A click in the list only moves the row; the current key changes later, in SelectItem.
  if (FList) FItemIndex = FList->ItemIndex();
}

// After the item list shrinks, any index past the end goes back to -1. For example, with five
// items and row 4, cutting the list to three items leaves row -1.
void TvlCustomTextEditLookupData::PropertiesChanged() {
  const Integer count = GetItemCount();
  if (FItemIndex >= count) FItemIndex = -1;
  if (FCurrentKey >= count) FCurrentKey = -1;
  UpdateListItemCount();
}

void TvlCustomTextEditLookupData::UpdateListItemCount() {
  if (FList) FList->SetItemCount(GetItemCount());
}

TWinControl* TvlCustomTextEditLookupData::GetActiveControl() { return FList.Get(); }

Boolean TvlCustomTextEditLookupData::IsMouseOverList(const TPoint& P) {
  if (!FList || !FList->HandleAllocated()) return false;
  // The point is made client-relative and tested against a half-open rectangle, so the right and
  // bottom edges count as outside.
  const TPoint p = FList->ScreenToClient(P);
  return p.X >= 0 && p.Y >= 0 && p.X < FList->Width() && p.Y < FList->Height();
}

void TvlCustomTextEditLookupData::PositionVisualArea(const TRect& AClientRect) {
  if (!FList) return;
  FList->SetBoundsRect(AClientRect);
  // The scroll width is applied again after resizing, but only once a window handle exists.
  if (FList->HandleAllocated()) FList->SetListScrollWidth(FList->ScrollWidth());
}

void TvlCustomTextEditLookupData::Initialize(TWinControl* AVisualControlsParent) {
  TvlCustomTextEdit* edit = Edit();
  // The list is created only once and only when ListBoxClass yields a class. Later calls reuse it
  // and just refresh the count and row, and the closing TextChanged matches the key to the
  // editor's current text.
  if (!FList && ListBoxClass()) {
    FList = CreateFrom(ListBoxClass(), static_cast<TComponent*>(AVisualControlsParent));
    FList->SetColor(edit->ViewInfo()->BackgroundColor());
    FList->SetFont(edit->GetVisibleFont());
    FList->Canvas()->SetFont(edit->GetVisibleFont());
    FList->SetParent(AVisualControlsParent);
    FList->SetOnSelectItem(TNotifyEvent(this, &TvlCustomTextEditLookupData::ListItemSelected));
  }
  if (FList) {
    FList->SetItemCount(GetItemCount());
    FList->SetItemIndex(FItemIndex);
    FList->AfterInitialize();
  }
  TextChanged();
}

String TvlCustomTextEditLookupData::GetDisplayText(const Variant& AKey) {
  // The key is an index into the lookup items, so a null, empty or out-of-range key gives an empty
  // text.
  if (VarIsNull(AKey) || VarIsEmpty(AKey)) return String();
  const Integer k = AKey.AsInteger();
  return k >= 0 && k < GetItemCount() ? GetItemText(k) : String();
}

// The first whole, case-insensitive match wins, and the items may hold duplicates. Empty text
// matches only an empty item.
Integer TvlCustomTextEditLookupData::IndexOf(const String& AText) {
  const String key = AnsiUpperCase(AText);
  const TAnsiUpperCaseUnits upper;
  const Integer count = GetItemCount();
  for (Integer i = 0; i < count; ++i)
    if (UpperStartsWith(upper, GetItemText(i), key, true)) return i;
  return -1;
}

Boolean TvlCustomTextEditLookupData::Find(const String& AText) { return IndexOf(AText) >= 0; }

void TvlCustomTextEditLookupData::CloseUp() {
  // When the list closes without a choice, its row goes back to the current key, except while the
  // editor's edit mode is being set.
  if (!Edit()->IsEditModeSetting()) SyncListIndex(FCurrentKey);
}

void TvlCustomTextEditLookupData::SyncListIndex(Integer AIndex) {
  // Indexes out of range are ignored. A repeat of the current row is skipped, except for -1, which
  // is always applied again.
  if (AIndex < -1 || AIndex >= GetItemCount() || (AIndex == FItemIndex && AIndex != -1)) return;
  if (FList && GetItemCount() > 0) {
    if (AIndex == -1) FList->SetItemIndex(0);
    FList->SetItemIndex(AIndex);
  }
  FItemIndex = AIndex;
}

void TvlCustomTextEditLookupData::InternalSetCurrentKey(Integer Value) {
  // An out-of-range value is dropped silently and no notification is raised; SetCurrentKey adds
  // that.
  if (Value < -1 || Value >= GetItemCount()) return;
  FCurrentKey = Value;
  SyncListIndex(Value);
}

void TvlCustomTextEditLookupData::SelectItemNotify() { vlCallNotifyEvent(FOnSelectItem, this); }

void TvlCustomTextEditLookupData::SetCurrentKey(const Variant& AKey) {
  const Integer old = FCurrentKey;
  // Null or Empty means no item (-1).
  const Integer key = (VarIsNull(AKey) || VarIsEmpty(AKey)) ? -1 : AKey.AsInteger();
  InternalSetCurrentKey(key);
  TvlCustomTextEdit* edit = Edit();
  // The editor's LookupDataTextChangedLocked flag is held true while the notification runs, and
  // the Finally puts back its earlier value, also on an exception.
  const Boolean locked = edit->LookupDataTextChangedLocked();
  edit->SetLookupDataTextChangedLocked(true);
  Finally unlock([&] { edit->SetLookupDataTextChangedLocked(locked); });
  // The event is raised when the key moved. It is also raised when the key stayed but the editor
  // text differs from the item: key 2 is "Apple" and the text reads "ap".
  if (FCurrentKey != old)
    SelectItemNotify();
  else if (key >= 0 && key < GetItemCount() && edit->Text() != GetItemText(key))
    SelectItemNotify();
}

void TvlCustomTextEditLookupData::SelectItem() {
  if (FItemIndex == -1) return;
  // Changing to a different item needs DoEditing to agree; if it refuses, nothing happens.
  if (FCurrentKey != FItemIndex && !Edit()->DoEditing()) return;
  const Integer prev = FCurrentKey;
  SetCurrentKey(Variant(FItemIndex));
  // When the key did not move, the select event is still raised here.
  if (FCurrentKey == prev) SelectItemNotify();
}

void TvlCustomTextEditLookupData::ClearKeyAfterMiss(const String& AText, Boolean ANext) {
  // A miss clears the key in every style except two. An editing list keeps it when a first search
  // misses non-empty text. A fixed list keeps it unless this was a "next" search, so a typed
  // letter with no match leaves the current item in place.
  switch (Edit()->ActiveProperties()->GetTextEditingStyle()) {
    case esEditList:
      if (ANext || AText.empty()) InternalSetCurrentKey(-1);
      break;
    case esFixedList:
      if (ANext) InternalSetCurrentKey(-1);
      break;
    default: InternalSetCurrentKey(-1);
  }
}

// On a hit, this returns true, sets ATail to the rest of the item and makes it the current key;
// for styles other than esEdit, AText takes the item's own casing. Example with items "Apple" and
// "apricot" and text "ap": the key is "AP", item 0 matches, AText becomes "Ap", ATail "ple", key
// 0. With ANext and row 0, the search starts at 1, so "apricot" gives "ap" and "ricot".
Boolean TvlCustomTextEditLookupData::InternalLocate(String& AText, String& ATail, Boolean AWholeText, Boolean ANext) {
  const Integer count = GetItemCount();
  if (count == 0) {
    ClearKeyAfterMiss(AText, ANext);
    return false;
  }
  TvlCustomTextEditProperties* p = Edit()->ActiveProperties();
  // AWholeText only counts in MRU mode: there an exact match is needed, the tail is empty, and a
  // miss clears the key in every style.
  if (AWholeText && p->MRUMode()) {
    const Integer i = IndexOf(AText);
    if (i < 0) {
      InternalSetCurrentKey(-1);
      return false;
    }
    ATail.clear();
    InternalSetCurrentKey(i);
    return true;
  }
  const size_t len = AText.size();
  // Empty text never matches a prefix; it goes straight to ClearKeyAfterMiss.
  if (len > 0) {
    const String key = AnsiUpperCase(AText);
    const TAnsiUpperCaseUnits upper;
    for (Integer i = (ANext ? FItemIndex : -1) + 1; i < count; ++i) {
      const String item = GetItemText(i);
      if (!UpperStartsWith(upper, item, key, false)) continue;
      if (p->GetTextEditingStyle() != esEdit) AText = item.substr(0, len);
      ATail = item.substr(len);
      InternalSetCurrentKey(i);
      return true;
    }
  }
  ClearKeyAfterMiss(AText, ANext);
  return false;
}

void TvlCustomTextEditLookupData::TextChanged() {
  TvlCustomTextEdit* edit = Edit();
  if (edit->IsEditModeSetting()) return;
  const String text = edit->Text();
  // When the row's item already equals the text, ignoring case, the key is left alone.
  if (FItemIndex >= 0 && FItemIndex < GetItemCount() && AnsiUpperCase(GetItemText(FItemIndex)) == AnsiUpperCase(text))
    return;
  // A copy is searched, so the editor text is never rewritten. Outside MRU mode this is a prefix
  // search: the text "ap" makes "Apple" current.
  String s = text, tail;
  InternalLocate(s, tail, true, false);
}

void TvlCustomTextEditLookupData::Go(TvlEditLookupDataGoDirection ADirection, Boolean ACircular) {
  const Integer count = GetItemCount();
  if (count == 0) return;
  // Steps start from the list row when there is one, otherwise from the current key.
  const Integer idx = FItemIndex != -1 ? FItemIndex : FCurrentKey;
  const Integer page = Edit()->ActiveProperties()->GetLookupPageSize();
  // Example with 10 items and a page size of 4: PageUp from 5 gives max(0, 2) = 2 and PageDown
  // gives min(8, 9) = 8. PageDown from -1 gives 3. Without ACircular, Next from 9 and Prev from -1
  // stay where they are.
  Integer target = idx;
  switch (ADirection) {
    case egdBegin: target = 0; break;
    case egdEnd: target = count - 1; break;
    case egdNext: target = idx + 1 >= count ? (ACircular ? 0 : idx) : idx + 1; break;
    case egdPrev: target = idx - 1 < 0 ? (ACircular ? count - 1 : idx) : idx - 1; break;
    case egdPageUp:
      if (idx == -1)
        target = ACircular ? count - 1 : -1;
      else if (ACircular && idx == 0)
        target = count - 1;
      else
        target = std::max(0, idx - page + 1);
      break;
    case egdPageDown:
      if (idx == -1)
        target = std::min(page - 1, count - 1);
      else if (ACircular && idx == count - 1)
        target = 0;
      else
        target = std::min(idx + page - 1, count - 1);
      break;
  }
  TvlCustomTextEdit* edit = Edit();
  TWinControl* list = GetActiveControl();
  // With no list showing, the step changes the current key. With the list open, only the row
  // moves, unless ImmediateUpdateText is set and DoEditing agrees; DoEditing is asked only in that
  // case.
  const Boolean listShown = list && list->HandleAllocated() && IsWindowVisible(list->WindowHandle());
  if (!listShown || (edit->ActiveProperties()->ImmediateUpdateText() && edit->DoEditing()))
    SetCurrentKey(Variant(target));
  else
    SyncListIndex(target);
}

// --- The editor's incremental search and navigation keys ------------------------------------------------------

Boolean TvlCustomTextEdit::LocateTyped(String& S) {
  // A last character pending from the IME is added to the search text. For example, S "ap" plus
  // 'r' finds "apricot"; the 'r' then moves back into the tail, leaving S "ap" and tail "ricot".
  IvlInnerTextEdit* inner = InnerTextEdit();
  const Char ime = inner ? inner->GetImeLastChar() : Char(0);
  String t = ime ? S + ime : S, tail;
  // The earlier flag value comes back through the Finally, so nested calls keep the outer state.
  const Boolean wasLocating = FLocatingTyped;
  FLocatingTyped = true;
  // A freed editor is still alive until its message returns: the flag goes back.
  Finally locating([&] { FLocatingTyped = wasLocating; });
  const Boolean found = FLookupData->Locate(t, tail, false);
  if (found) {
    S = t;
    if (ime && !S.empty()) {
      tail.insert(tail.begin(), S.back());
      S.pop_back();
    }
  }
  FFindSelection = found;
  TvlCustomTextEditProperties* p = ActiveProperties();
  // Emptied text resets the value to the empty display value, except in a fixed list, and ends
  // find mode.
  if (S.empty()) {
    if (p->GetTextEditingStyle() != esFixedList) StoreValidatedDisplayValue(p->GetEmptyDisplayValue());
    FFindSelection = false;
  }
  if (found) {
    // The full item is shown with its completed tail selected, so the next typed character
    // replaces the tail.
    DataBinding()->SetDisplayValue(Variant(S + tail));
    SetSelStart(Integer(S.size()));
    SetSelLength(Integer(tail.size()));
  }
  RefreshAfterFocusChange();
  return found;
}

void TvlCustomTextEdit::KeyPress(Char& Key) {
  // Escape with no popup open clears the flag that marks a popup as just closed.
  if (Key == Char(VK_ESCAPE) && FIsPopupWindowJustClosed && !HasPopupWindow()) FIsPopupWindowJustClosed = false;
  inherited::KeyPress(Key);
}

void TvlCustomTextEdit::TextEditKeyPress(Char& Key) {
  IvlInnerTextEdit* inner = InnerTextEdit();
  if (inner) inner->SetInternalUpdating(true);
  TDispatchHold hold(this);
  TvlCustomEdit::DoEditKeyPress(Key);
  // If the base handler destroyed the editor or consumed the key, nothing more is done.
  if (IsDestroying()) return;
  if (Key == 0) return;
  const Boolean savedKeyboard = IsKeyboardActionNow();
  SetKeyboardActionNow(true);
  // The flag is cleared on every key; only the backspace search sets it again.
  FLookupDataTextChangedLocked = false;
  TvlCustomTextEditProperties* p = ActiveProperties();
  const TvlEditEditingStyle style = p->GetTextEditingStyle();
  // The key from before the keystroke lets the Finally raise Click once, and only when the
  // keystroke changed the item.
  const Integer prevKey = FLookupData ? Integer(FLookupData->CurrentKey()) : -1;
  Boolean clicksLocked = false;
  Finally done([&] {
    if (IsDestroying()) return;
    if (clicksLocked) LockClick(false);
    SetKeyboardActionNow(savedKeyboard);
    if (FLookupData && FLookupData->CurrentKey() != prevKey) {
      SetModifiedAfterEnter(true);
      Click();
    }
    // Internal updating is switched off only when the key was not consumed.
    if (Key != 0 && InnerTextEdit()) InnerTextEdit()->SetInternalUpdating(false);
  });
  // In a fixed list without FixedListSelection, Backspace is swallowed and find mode ends.
  if (style == esFixedList && !p->FixedListSelection() && Key == Char(8)) {
    Key = 0;
    FFindSelection = false;
    return;
  }
  const Boolean prevFind = FFindSelection;
  Boolean found = false;
  LockClick(true);
  clicksLocked = true;
  // List styles always search; plain esEdit searches only with IncrementalSearch.
  const Boolean active = p->UsesLookupData() && FLookupData &&
                         (style == esEditList || style == esFixedList || (style == esEdit && p->IncrementalSearch()));
  const String text = CurrentDisplayText();
  if (Key == Char(8) && active) {
    // An editing list not yet in find mode first selects from the caret to the end and enters find
    // mode.
    if (style == esEditList && !text.empty() && !FFindSelection) {
      SetSelLength(Integer(text.size()) - SelStart());
      FFindSelection = true;
    }
    if (FFindSelection) {
      // The search text is what stands before the caret, less one unit. For example, "Apple" with
      // the caret at 2 searches "A", which reselects "pple".
      String s = text.substr(0, size_t(std::max(0, SelStart())));
      if (!s.empty()) s.pop_back();
      if (!s.empty() && s.back() >= 0xDC00 && s.back() <= 0xDFFF) s.pop_back();
      FLookupDataTextChangedLocked = true;
      found = LocateTyped(s);
    }
    // Backspace never edits a fixed list's text directly.
    if (style == esFixedList) Key = 0;
  } else if (IsTextChar(Key) && active) {
    const Integer selStart = SelStart(), selLength = SelLength();
    const Boolean atEnd = selLength == 0 && selStart == Integer(text.size());
    if (style == esEditList || style == esFixedList || atEnd || FFindSelection || selLength > 0) {
      String s;
      // With a selection, the selected part and everything after it are dropped before the key is
      // added. Other styles insert the key at the caret. A fixed list in find mode appends the key
      // to the whole text, and otherwise starts over from the key alone.
      if (selLength > 0)
        s = text.substr(0, size_t(selStart)) + Key;
      else if (style != esFixedList)
        s = text.substr(0, size_t(selStart)) + Key + text.substr(size_t(selStart));
      else if (FFindSelection) {
        // For example, with "Apple" in find mode, 'b' makes "Appleb", which misses, so "b" alone
        // is tried and finds "Banana".
        s = text + Key;
        found = LocateTyped(s);
        if (!found) s = String(1, Key);
      } else
        s = String(1, Key);
      if (!found) found = LocateTyped(s);
      // A fixed list without FixedListSelection retries with only the typed key, for example after
      // a selection-based search missed.
      if (style == esFixedList && !p->FixedListSelection() && !found) {
        s = String(1, Key);
        found = LocateTyped(s);
      }
      // In list styles, a character that matches nothing is swallowed. An editing list stays in
      // find mode when it has text; a fixed list gets find mode back only when it had it before
      // and FixedListSelection is on.
      if (!found && (style == esEditList || style == esFixedList)) {
        Key = 0;
        if (style == esEditList)
          FFindSelection = !text.empty();
        else if (p->FixedListSelection() && prevFind)
          FFindSelection = true;
      }
    }
  }
  // A hit has already written the text and selection, so the key itself must not reach the
  // control.
  if (found) Key = 0;
}

void TvlCustomTextEdit::GoLookup(TvlEditLookupDataGoDirection ADirection) {
  // OnClick, OnChange or the post may free the editor: nothing of it is
  // touched after that.
  TDispatchHold hold(this);
  // Change events stay locked and the scrolling flag stays set for the whole step; both are
  // released unless the editor was destroyed.
  LockChangeEvents(true);
  FLookupItemsScrolling = true;
  Finally done([&] {
    if (IsDestroying()) return;
    FLookupItemsScrolling = false;
    LockChangeEvents(false);
  });
  // The key, not the row: in a list read in pages (grid mode) another key
  // may stand in the same row after a step.
  const Variant prevKey = FLookupData->GetCurrentKey();
  // Clicks are locked only around Go, so the notifications during the step raise no Click. At most
  // one Click follows, below.
  LockClick(true);
  {
    Finally unlock([&] {
      if (!IsDestroying()) LockClick(false);
    });
    FLookupData->Go(ADirection, false);
  }
  // The strict comparison against the earlier key decides whether anything happens after the step.
  if (IsDestroying() || vlVarEqualsStrict(FLookupData->GetCurrentKey(), prevKey)) return;
  SetModifiedAfterEnter(true);
  Click();
  if (IsDestroying()) return;
  // With ImmediatePost the value stepped to is posted at once.
  if (ActiveProperties()->ImmediatePost() && CanPostEditValue() && ValidateEdit(false) && !IsDestroying())
    InternalPostEditValue(false);
}

// In a fixed list, Left, Right and Delete neither move the caret nor delete. Unless they are the
// clear key or a click key, they end find mode and go to DoAfterKeyDown.
void TvlCustomTextEdit::TextEditKeyDown(Word& Key, TShiftState Shift) {
  TvlCustomTextEditProperties* p = ActiveProperties();
  const TvlEditEditingStyle style = p->GetTextEditingStyle();
  if (style == esFixedList && ShortCut(Key, Shift) != p->ClearKey() && !IsClickKey(Key, Shift) &&
      (Key == VK_LEFT || Key == VK_RIGHT || Key == VK_DELETE)) {
    FFindSelection = false;
    DoAfterKeyDown(Key, Shift);
    Key = 0;
    return;
  }
  IvlInnerTextEdit* inner = InnerTextEdit();
  if (inner) inner->SetInternalUpdating(true);
  // Internal updating is switched off only when the key was not consumed.
  Finally survive([&] {
    if (Key != 0 && InnerTextEdit()) InnerTextEdit()->SetInternalUpdating(false);
  });
  // Find mode is read before the base handler runs, so Enter acts on the state as it was when the
  // key went down.
  const Boolean findSelection = FFindSelection;
  {
    TvlCustomEdit::DoEditKeyDown(Key, Shift);
    if (IsDestroying()) return;
  }
  if (Key == 0) return;
  // Enter in find mode commits the row as the current item and then selects all the text.
  if (Key == VK_RETURN && findSelection && FLookupData) {
    FLookupData->SelectItem();
    SelectAll();
  }
  if ((Key == VK_LEFT || Key == VK_RIGHT) && !Shift.Contains(ssShift)) {
    // An unshifted arrow with a selection collapses it to its right end (Right) or left end (Left)
    // and consumes the key; find mode ends either way.
    if (SelLength() > 0) {
      const Integer pos = Key == VK_RIGHT ? SelStart() + SelLength() : SelStart();
      SetSelection(pos, 0);
      Key = 0;
    }
    FFindSelection = false;
    RefreshAfterFocusChange();
    return;
  }
  if (Key == VK_DELETE) {
    // In an editing list, Delete goes to DoAfterKeyDown and is consumed; other styles end find
    // mode and let the control delete.
    if (style == esEditList) {
      DoAfterKeyDown(Key, Shift);
      Key = 0;
    } else
      FFindSelection = false;
    return;
  }
  // Home and End navigate only in a fixed list; Ctrl with PageUp or PageDown jumps to the first or
  // last item.
  const Boolean nav = Key == VK_PRIOR || Key == VK_NEXT || Key == VK_UP || Key == VK_DOWN ||
                      (style == esFixedList && (Key == VK_HOME || Key == VK_END));
  if (nav && p->UsesLookupData() && FLookupData && AllowsLookupNavigation(false) && !FLookupData->IsEmpty()) {
    const Boolean ctrl = Shift.Contains(ssCtrl);
    switch (Key) {
      case VK_PRIOR: GoLookup(ctrl ? egdBegin : egdPageUp); break;
      case VK_NEXT: GoLookup(ctrl ? egdEnd : egdPageDown); break;
      case VK_UP: GoLookup(egdPrev); break;
      case VK_DOWN: GoLookup(egdNext); break;
      case VK_HOME: GoLookup(egdBegin); break;
      // Only VK_END can reach this branch.
      default: GoLookup(egdEnd);
    }
    Key = 0;
    return;
  }
  // A single-line inner edit has no use for these keys, so they go to DoAfterKeyDown and are
  // consumed.
  if ((Key == VK_PRIOR || Key == VK_NEXT || Key == VK_UP || Key == VK_DOWN) && inner && !inner->GetMultiLine()) {
    DoAfterKeyDown(Key, Shift);
    Key = 0;
    return;
  }
  // End with no selection leaves find mode, except in a fixed list.
  if (Key == VK_END && SelLength() == 0 && style != esFixedList) FFindSelection = false;
}

Boolean TvlCustomTextEdit::DoMouseWheel(TShiftState Shift, Integer WheelDelta, TPoint MousePos) {
  // The base handler goes first. DoEditing is asked last, so editing starts only when every other
  // check passes.
  if (inherited::DoMouseWheel(Shift, WheelDelta, MousePos)) return true;
  TvlCustomTextEditProperties* p = ActiveProperties();
  if (!AllowsLookupNavigation(true) || HasPopupWindow() || !p->UsesLookupData() || !FLookupData ||
      FLookupData->IsEmpty() || !p->UseMouseWheel() || !DoEditing())
    return false;
  // Each wheel message steps one item, whatever the delta's size: a positive delta goes to the
  // previous item.
  GoLookup(WheelDelta > 0 ? egdPrev : egdNext);
  return true;
}
