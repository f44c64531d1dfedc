// The lookup edit base: properties, lookup data and editor.
#include "lib/editors/dropdowns/vlLookupEdit.h"

#include <algorithm>

#include "lib/data/vlDataController.h"
#include "lib/foundation/vlVariants.h"
#include "lib/lookandfeel/vlLookAndFeels.h"
#include "platform/rtl/Finally.h"
#include "platform/rtl/Strings.h"
#include "platform/rtl/Variants.h"
#include "platform/win/Windows.h"

using namespace win;

// --- Properties ----------------------------------------------------------------------------------------------

CL_IMPLEMENT_CLASS(TvlCustomLookupEditProperties)

void TvlCustomLookupEditProperties::Create(TPersistent* AOwner) {
  // After the inherited setup, incremental filtering starts on, and the drop-down gets no fixed
  // height or width (0), the fixed-list edit style, no auto-size and no sizing by the user.
  inherited::Create(AOwner);
  FIncrementalFiltering = true;
  SetDropDownHeight(0);
  SetDropDownWidth(0);
  SetDropDownListStyle(lsEditFixedList);
  SetDropDownAutoSize(false);
  SetDropDownSizeable(false);
}

TvlCustomEditClass TvlCustomLookupEditProperties::GetContainerClass() const {
  return ClassOf<TvlCustomLookupEdit>();
}

TvlCustomTextEditLookupDataClass TvlCustomLookupEditProperties::LookupDataClass() const {
  return ClassOf<TvlCustomLookupEditLookupData>();
}

// A source of another class goes to the inherited Assign alone. For a lookup source, the copy runs
// between BeginUpdate and EndUpdate, so the changes raised by the setters are batched; the Finally
// guard ends the update even if a setter throws.
void TvlCustomLookupEditProperties::Assign(TPersistent* Source) {
  auto* s = dynamic_cast<TvlCustomLookupEditProperties*>(Source);
  if (!s) {
    inherited::Assign(Source);
    return;
  }
  BeginUpdate();
  Finally end([&] { EndUpdate(); });
  inherited::Assign(Source);
  // The display column is copied only when no lookup field fixes it. SetDisplayColumnIndex clamps
  // it to this object's own column count, so the result can differ from the source's value.
  if (!IsDefinedByLookup()) SetDisplayColumnIndex(s->GetDisplayColumnIndex());
  SetImmediateUpdateText(s->ImmediateUpdateText());
  SetIncrementalFiltering(s->IncrementalFiltering());
}

// The focus flag is ignored. The source is the text when the edit value is the display text,
// otherwise the key.
Integer TvlCustomLookupEditProperties::GetEditValueSource(Boolean) {
  return IsEditValueDisplayText() ? evsText : evsValue;
}

TvlEditSupportedOperations TvlCustomLookupEditProperties::GetSupportedOperations() {
  TvlEditSupportedOperations r = inherited::GetSupportedOperations();
  // Sorting by display text is offered only when the value is a key, since only then does the
  // shown text differ from the value.
  if (GetEditValueSource(false) == evsValue) r += esoSortingByDisplayText;
  return r;
}

void TvlCustomLookupEditProperties::PrepareDisplayValue(const Variant& AEditValue, Variant& DisplayValue,
                                                        Boolean AEditFocused) {
  // The inherited conversion is used when the value already is text, or for a lookup field while
  // unfocused. Otherwise the value is a key and its display text is looked up.
  if (IsEditValueDisplayText() || (IsLookupField() && !AEditFocused))
    inherited::PrepareDisplayValue(AEditValue, DisplayValue, AEditFocused);
  else
    DisplayValue = Variant(DisplayTextOfKey(AEditValue));
}

// For example, Alt+Down returns false and stays with the editor; Home alone returns false, while
// Ctrl+Home returns true.
Boolean TvlCustomLookupEditProperties::ForwardsKeyToList(Word Key, TShiftState Shift) {
  switch (Key) {
    case VK_PRIOR:
    case VK_NEXT:
    case VK_UP:
    case VK_DOWN: return !Shift.Contains(ssAlt);
    case VK_HOME:
    case VK_END: return Shift.Contains(ssCtrl);
    default: return false;
  }
}

// Add and remove must pass the same owner and handler to match. With no controller, as in the
// base, both do nothing.
void TvlCustomLookupEditProperties::RemoveDataChangedListener() {
  if (TvlCustomDataController* dc = GetListDataController())
    dc->RemoveDataChangedListener(this, TNotifyEvent(this, &TvlCustomLookupEditProperties::GridDataChanged));
}

void TvlCustomLookupEditProperties::AddDataChangedListener() {
  if (TvlCustomDataController* dc = GetListDataController())
    dc->AddDataChangedListener(this, TNotifyEvent(this, &TvlCustomLookupEditProperties::GridDataChanged));
}

// A missing controller or a negative column yields -1 without a search.
Integer TvlCustomLookupEditProperties::FindByText(Integer AItemIndex, const String& AText, Boolean APartialCompare) {
  TvlCustomDataController* dc = GetListDataController();
  if (!dc || AItemIndex < 0) return -1;
  return dc->FindRecordIndexByText(0, AItemIndex, AText, APartialCompare, false, true);
}

// The display column capped at the last list column. For example, index 3 with 2 columns gives 1;
// with no columns it gives -1, which callers read as "no list".
Integer TvlCustomLookupEditProperties::GetListIndex() {
  const Integer count = GetListColumnCount();
  return GetDisplayColumnIndex() < count ? GetDisplayColumnIndex() : count - 1;
}

// Turns a data change in the list into a properties change. It is dropped on re-entry through
// Changed, while the change lock count is positive, or while the controller's notifications are
// locked. The flag is cleared even if Changed throws; HandleTextChanged checks the same flag.
void TvlCustomLookupEditProperties::GridDataChanged(TObject*) {
  if (FInGridDataChanged || IsChangingLocked() || IsDataChangedNotifyLocked()) return;
  FInGridDataChanged = true;
  Finally clear([&] { FInGridDataChanged = false; });
  Changed();
}

Boolean TvlCustomLookupEditProperties::IsDataChangedNotifyLocked() {
  TvlCustomDataController* dc = GetListDataController();
  return dc && dc->DataChangedNotifyLocked();
}

// Lock and unlock must be paired: DropDown locks and CloseUp unlocks, while Go holds its own pair
// around its moves.
void TvlCustomLookupEditProperties::LockDataChanged() {
  if (TvlCustomDataController* dc = GetListDataController()) dc->LockDataChangedNotify();
}

void TvlCustomLookupEditProperties::UnlockDataChanged() {
  if (TvlCustomDataController* dc = GetListDataController()) dc->UnlockDataChangedNotify();
}

// The index is clamped to [0, count-1] before the comparison; with 0 columns it becomes 0. For
// example, 5 with 3 columns stores 2. Changed fires only on a real change.
void TvlCustomLookupEditProperties::SetDisplayColumnIndex(Integer AIndex) {
  const Integer count = GetListColumnCount();
  if (AIndex >= count) AIndex = count - 1;
  if (AIndex < 0) AIndex = 0;
  if (AIndex == FDisplayColumnIndex) return;
  FDisplayColumnIndex = AIndex;
  Changed();
}

// Detaching the list from its parent takes it out of the popup; Initialize gives it the popup
// parent again.
void TvlCustomLookupEditProperties::DeinitializeList() {
  if (TWinControl* list = GetListControl()) list->SetParent(nullptr);
}

// Only lowers the index; an index already below the column count stays.
void TvlCustomLookupEditProperties::ClampDisplayColumnIndex() {
  if (FDisplayColumnIndex >= GetListColumnCount()) SetDisplayColumnIndex(GetListColumnCount() - 1);
}

// Counts as found only on an exact, not partial, match in the display column.
Boolean TvlCustomLookupEditProperties::FindLookupText(const String& AText) {
  const Integer index = GetListIndex();
  return index != -1 && GetListDataController() && FindByText(index, AText, false) != -1;
}

// --- Lookup data ---------------------------------------------------------------------------------------------

CL_IMPLEMENT_CLASS(TvlCustomLookupEditLookupData)

void TvlCustomLookupEditLookupData::Create(TPersistent* AOwner) {
  inherited::Create(AOwner);
  // A Null key means no record is chosen.
  FCurrentKey = Null();
}

TvlCustomLookupEdit* TvlCustomLookupEditLookupData::LookupEdit() const {
  // Null when the owner is not a lookup edit.
  return dynamic_cast<TvlCustomLookupEdit*>(Owner());
}

TvlCustomLookupEditProperties* TvlCustomLookupEditLookupData::LookupProperties() const {
  // The cast relies on the editor's properties being lookup properties, which the lookup edit's
  // GetPropertiesClass supplies.
  return static_cast<TvlCustomLookupEditProperties*>(Edit()->ActiveProperties());
}

TvlCustomDataController* TvlCustomLookupEditLookupData::DataController() const {
  return LookupProperties()->GetListDataController();
}

String TvlCustomLookupEditLookupData::GetItemText(Integer AIndex) {
  TvlCustomDataController* dc = DataController();
  const Integer index = LookupProperties()->GetListIndex();
  // Empty text when there is no controller or no list column.
  return dc && index != -1 ? dc->GetDisplayText(AIndex, index) : String();
}

Integer TvlCustomLookupEditLookupData::GetItemCount() {
  TvlCustomDataController* dc = DataController();
  return dc ? dc->RecordCount() : 0;
}

// The lock count makes GridDataChanged ignore data changes. Each caller here pairs DisableChanging
// with EnableChanging through a Finally guard.
void TvlCustomLookupEditLookupData::DisableChanging() { LookupProperties()->IncLockCount(); }

void TvlCustomLookupEditLookupData::EnableChanging() { LookupProperties()->DecLockCount(); }

// The height is first cut to AMaxHeight when that is positive, then snapped by the properties to a
// list height. For example, 300 with a maximum of 200 becomes 200 before snapping. The width is
// kept, and resizing is always allowed.
Boolean TvlCustomLookupEditLookupData::CanResizeVisualArea(TSize& NewSize, Integer AMaxHeight, Integer) {
  if (AMaxHeight > 0 && AMaxHeight < NewSize.cy) NewSize.cy = AMaxHeight;
  NewSize.cy = LookupProperties()->GetNearestListHeight(NewSize.cy);
  return true;
}

void TvlCustomLookupEditLookupData::CloseUp() {
  TvlCustomLookupEditProperties* p = LookupProperties();
  // The lock is taken before the visibility test, so even a close of a hidden list runs inside it.
  DisableChanging();
  Finally enable([&] { EnableChanging(); });
  if (!FVisible) return;
  // Only a visible list is torn down: the filter is reset, the list events are unlinked with empty
  // delegates, the mouse is released, and the data-change lock taken in DropDown is released.
  ResetIncrementalFilter();
  FVisible = false;
  p->SetListEvents(TvlLookupGridCloseUpEvent(), TNotifyEvent(), TNotifyEvent());
  p->ReleaseListMouseCapture();
  p->ListClosed();
  p->UnlockDataChanged();
}

void TvlCustomLookupEditLookupData::Deinitialize() { LookupProperties()->DeinitializeList(); }

void TvlCustomLookupEditLookupData::DropDown() {
  TvlCustomLookupEditProperties* p = LookupProperties();
  DisableChanging();
  Finally enable([&] { EnableChanging(); });
  // The lock is held until CloseUp; a second drop-down without a close does not stack it.
  if (!FVisible) p->LockDataChanged();
  p->BeforeListEventsLinked();
  // The list's close, focused-row and click events are routed to this object.
  p->SetListEvents(TvlLookupGridCloseUpEvent(this, &TvlCustomLookupEditLookupData::ListCloseUp),
                   TNotifyEvent(this, &TvlCustomLookupEditLookupData::ListFocusedRowChanged),
                   TNotifyEvent(this, &TvlCustomLookupEditLookupData::ListClick));
  TvlCustomLookupEdit* edit = LookupEdit();
  // The list takes the popup look and feel, the editor's background color and its visible font.
  p->SetListStyle(edit->PopupControlsLookAndFeel(), edit->ViewInfo()->BackgroundColor(), edit->GetVisibleFont());
  p->LockListMouseMove();
  // FVisible must be set before HandleTextChanged, which filters only for a visible list.
  // SynchronizeList first puts the focus on the current key.
  FVisible = true;
  SynchronizeList();
  HandleTextChanged();
}

void TvlCustomLookupEditLookupData::DroppedDown(const String& AFindStr) { LookupProperties()->ListDroppedDown(AFindStr); }

Boolean TvlCustomLookupEditLookupData::Find(const String& AText) { return LookupProperties()->FindLookupText(AText); }

TWinControl* TvlCustomLookupEditLookupData::GetActiveControl() { return LookupProperties()->GetActiveControl(); }

String TvlCustomLookupEditLookupData::GetDisplayText(const Variant& AKey) {
  return LookupProperties()->DisplayTextOfKey(AKey);
}

// Rows are DropDownRows capped by the controller's row count and never fewer than 1. For example,
// 8 drop-down rows and 3 data rows give the height of 3 rows, and an empty list still gets one
// row. Both arguments are ignored.
TSize TvlCustomLookupEditLookupData::GetVisualAreaPreferredSize(Integer, Integer) {
  TvlCustomLookupEditProperties* p = LookupProperties();
  Integer rows = p->DropDownRows();
  if (TvlCustomDataController* dc = DataController()) rows = std::min(rows, dc->GetRowCount());
  rows = std::max(rows, 1);
  return TSize{p->GetListWidth(), p->GetListHeight(rows)};
}

namespace {

// Steps the focused row of a list read in pages (grid mode) one row at a
// time, as the list's own Up and Down do: the page scrolls on at its ends
// until the data set's end. Moving the data set alone would leave the
// focused row, and with it the key, where it was.
void StepGridModeRows(TvlCustomDataController* ADC, Boolean AForward, Integer ACount) {
  for (Integer i = 0; i < ACount; ++i) {
    Integer index = ADC->FocusedRowIndex();
    // At the last loaded row the page scrolls one row on. For example, with 10 rows and focus on
    // row 9, a scroll that does not reach EOF sets index to 8, and the step below brings it back
    // to 9, now the newly loaded record.
    if (AForward && index == ADC->GetRowCount() - 1) {
      // At EOF on the last row, the remaining steps are dropped.
      if (ADC->IsEOF()) return;
      ADC->Provider()->Scroll(1);
      if (!ADC->IsEOF()) --index;
    } else if (!AForward && index == 0) {
      if (ADC->IsBOF()) return;
      ADC->Provider()->Scroll(-1);
      if (!ADC->IsBOF()) ++index;
    }
    index += AForward ? 1 : -1;
    // The result is clamped to the loaded rows.
    ADC->ChangeFocusedRowIndex(std::max(std::min(index, ADC->GetRowCount() - 1), 0));
  }
}

}  // namespace

// Steps the list focus in the given direction and makes the focused record the key. The filter is
// reset first so the move covers all rows. The data-change lock is held only around the moves, so
// their notifications raise no properties change. DoSelectItem fires on every call that passes the
// guard.
void TvlCustomLookupEditLookupData::Go(TvlEditLookupDataGoDirection ADirection, Boolean ACircular) {
  TvlCustomDataController* dc = DataController();
  // Without a list column there is no list to step through.
  if (!dc || dc->GetRowCount() == 0 || LookupProperties()->GetListIndex() == -1) return;
  TvlCustomLookupEditProperties* p = LookupProperties();
  DisableChanging();
  Finally enable([&] { EnableChanging(); });
  ResetIncrementalFilter();
  UpdateDropDownSize();
  {
    p->LockDataChanged();
    Finally unlock([&] { p->UnlockDataChanged(); });
    switch (ADirection) {
      case egdBegin: dc->GotoFirst(); break;
      case egdEnd: dc->GotoLast(); break;
      default: {
        // Focus moves to the current key first, so the step starts from the chosen record, not
        // wherever the list was left.
        SynchronizeList();
        const Boolean forward = ADirection == egdNext || ADirection == egdPageDown;
        // Page steps use DropDownRows.
        const Integer step = (ADirection == egdNext || ADirection == egdPrev) ? 1 : p->DropDownRows();
        const Integer row = dc->FocusedRowIndex();
        // With nothing focused, forward goes to the first row and backward to the last. A circular
        // wrap happens only when already at the end the move points to.
        if (row == -1)
          forward ? dc->GotoFirst() : dc->GotoLast();
        else if (ACircular && (forward ? dc->IsEOF() : dc->IsBOF()))
          forward ? dc->GotoFirst() : dc->GotoLast();
        else if (dc->IsGridMode())
          StepGridModeRows(dc, forward, step);
        else {
          // A loaded list stops at its ends.
          const Integer distance = std::max(0, std::min(dc->GetRowCount() - 1, row + (forward ? step : -step))) - row;
          // For example, 25 rows, focus 20 and a page of 10 give min(24, 30) - 20 = 4, which lands
          // on the last row.
          dc->MoveBy(distance);
        }
      }
    }
  }
  // After the lock is released, the key follows the focused record, and the selection is shown
  // only when a record is focused.
  const Integer record = dc->FocusedRecordIndex();
  SetCurrentKeyByRecord(record);
  dc->SyncSelected(record != -1);
  DoSelectItem();
}

void TvlCustomLookupEditLookupData::Initialize(TWinControl* AVisualControlsParent) {
  if (TWinControl* list = LookupProperties()->GetListControl()) list->SetParent(AVisualControlsParent);
}

// Empty without a list column, a controller or any rows.
Boolean TvlCustomLookupEditLookupData::IsEmpty() {
  TvlCustomDataController* dc = DataController();
  return !(LookupProperties()->GetListIndex() != -1 && dc && dc->GetRowCount() > 0);
}

Boolean TvlCustomLookupEditLookupData::IsMouseOverList(const TPoint& P) {
  TWinControl* list = LookupProperties()->GetListControl();
  // P is in screen coordinates and is converted to the list's client coordinates.
  return list && LookupProperties()->IsMouseOverList(list->ScreenToClient(P));
}

// Finds a row for typed text by prefix and splits its display text into AText (the typed length,
// in the row's case) and ATail (the rest). For example, "ma" matching "Maria" gives "Ma" and
// "ria". The ANext flag is ignored.
Boolean TvlCustomLookupEditLookupData::Locate(String& AText, String& ATail, Boolean) {
  TvlCustomLookupEditProperties* p = LookupProperties();
  TvlCustomDataController* dc = DataController();
  const Integer index = p->GetListIndex();
  if (index == -1 || !dc) return false;
  DisableChanging();
  Finally enable([&] { EnableChanging(); });
  Integer record;
  // With the list open and filtering on, a non-empty text filters the rows and takes the filter's
  // record. An empty text clears the filter and searches for the empty text.
  if (FVisible && p->GetIncrementalFiltering()) {
    if (!AText.empty()) {
      const String prev = dc->GetIncrementalFilterText();
      record = dc->SetIncrementalFilter(index, AText);
      if (record == -1 && dc->GetRowCount() == 0) {
        // A text that matches no row keeps the list as it was, unless free text is allowed.
        if (p->DropDownListStyle() != lsEditList) {
          // The earlier filter text is restored, or the filter is cleared when there was none.
          // With lsEditList the emptied list stays.
          if (prev.empty())
            dc->ResetIncrementalFilter();
          else
            dc->SetIncrementalFilter(index, prev);
        }
        record = -1;
      }
    } else {
      dc->ResetIncrementalFilter();
      record = p->FindByText(index, AText, true);
    }
    // The drop-down follows the row count left by the filter.
    UpdateDropDownSize();
  } else
    record = p->FindByText(index, AText, true);
  // No match clears the shown selection; the focus and the key stay as they were.
  if (record == -1) {
    dc->SyncSelected(false);
    return false;
  }
  dc->ChangeFocusedRecordIndex(record);
  SetCurrentKeyByRecord(record);
  const String text = dc->GetDisplayText(record, index);
  // For example, typed "ma" (2) and "Maria" (5) give len 2.
  const size_t len = std::min(AText.size(), text.size());
  AText = text.substr(0, len);
  ATail = text.substr(len);
  dc->SyncSelected(true);
  return true;
}

void TvlCustomLookupEditLookupData::PositionVisualArea(const TRect& AClientRect) {
  TWinControl* list = LookupProperties()->GetListControl();
  if (!list) return;
  // The list is placed, its window handle is forced, and only then is the focused row scrolled
  // into view.
  list->SetBoundsRect(AClientRect);
  list->HandleNeeded();
  LookupProperties()->MakeFocusedRowVisible();
}

Boolean TvlCustomLookupEditLookupData::IsSelectionOnFocusedRow() {
  TvlCustomDataController* dc = DataController();
  // True only when exactly one row is selected and it is the focused row. SelectItem needs this to
  // treat a click as a choice.
  return dc && dc->GetSelectedCount() == 1 && dc->FocusedRowIndex() != -1 && dc->IsRowSelected(dc->FocusedRowIndex());
}

void TvlCustomLookupEditLookupData::SelectItem() {
  TvlCustomDataController* dc = DataController();
  if (!dc || !IsSelectionOnFocusedRow()) return;
  SetCurrentKeyByRecord(dc->FocusedRecordIndex());
  DoSelectItem();
}

void TvlCustomLookupEditLookupData::StoreCurrentKey(const Variant& AKey, Integer ARecordIndex) {
  // The comparison is strict and is made before the assignment, so choosing the same record again
  // raises no key-changed event.
  const Boolean changed = !vlVarEqualsStrict(AKey, FCurrentKey);
  FCurrentKey = AKey;
  // The inherited integer key gets the record index only within the item count, else -1. The list
  // focus is not moved.
  InternalSetCurrentKey(ARecordIndex >= 0 && ARecordIndex < GetItemCount() ? ARecordIndex : -1);
  if (changed) DoCurrentKeyChanged();
}

// Unlike StoreCurrentKey, the list focus moves to the key first and the record is read back from
// the focused row; no key-changed event is raised. A key without a record leaves the focus, and so
// the record used, where it was.
void TvlCustomLookupEditLookupData::SetCurrentKey(const Variant& AKey) {
  FCurrentKey = AKey;
  SynchronizeList();
  TvlCustomDataController* dc = DataController();
  const Integer record = dc ? dc->FocusedRecordIndex() : -1;
  InternalSetCurrentKey(record >= 0 && record < GetItemCount() ? record : -1);
}

void TvlCustomLookupEditLookupData::TextChanged() {
  TvlCustomTextEdit* edit = Edit();
  // Skipped while the editor locks text changes, unless a popup window exists.
  if (edit->LookupDataTextChangedLocked() && !edit->HasPopupWindow()) return;
  DisableChanging();
  Finally enable([&] { EnableChanging(); });
  HandleTextChanged();
}

void TvlCustomLookupEditLookupData::DoCurrentKeyChanged() { vlCallNotifyEvent(GetOnCurrentKeyChanged(), this); }

void TvlCustomLookupEditLookupData::DoSelectItem() { vlCallNotifyEvent(GetOnSelectItem(), this); }

void TvlCustomLookupEditLookupData::SetCurrentKeyByRecord(Integer ARecordIndex) {
  // The key is the record index itself, Null for -1; for example, record 4 gives key 4.
  StoreCurrentKey(ARecordIndex == -1 ? Null() : Variant(ARecordIndex), ARecordIndex);
}

void TvlCustomLookupEditLookupData::SyncListByKey() {
  TvlCustomDataController* dc = DataController();
  if (!dc) return;
  // A Null or empty key maps to -1. A record outside the controller's count leaves the focus
  // unchanged.
  const Integer record = (VarIsNull(FCurrentKey) || VarIsEmpty(FCurrentKey)) ? -1 : FCurrentKey.AsInteger();
  if (record >= 0 && record < dc->RecordCount()) dc->ChangeFocusedRecordIndex(record);
}

void TvlCustomLookupEditLookupData::ListCloseUp(TObject*, Boolean AAccept) {
  // Accepting closes with crEnter, otherwise with crCancel.
  LookupEdit()->CloseUp(AAccept ? crEnter : crCancel);
}

// Like Locate but exact and without filtering or a tail. PrepareEditValue uses it to turn text
// into a key.
Boolean TvlCustomLookupEditLookupData::LocateText(const String& AText) {
  TvlCustomLookupEditProperties* p = LookupProperties();
  TvlCustomDataController* dc = DataController();
  const Integer index = p->GetListIndex();
  if (index == -1 || !dc) return false;
  const Integer record = p->FindByText(index, AText, false);
  if (record == -1) {
    dc->SyncSelected(false);
    return false;
  }
  dc->ChangeFocusedRecordIndex(record);
  SetCurrentKeyByRecord(record);
  dc->SyncSelected(true);
  return true;
}

void TvlCustomLookupEditLookupData::ResetIncrementalFilter() {
  if (TvlCustomDataController* dc = DataController()) dc->ResetIncrementalFilter();
}

void TvlCustomLookupEditLookupData::SynchronizeList() {
  SyncListByKey();
  LookupProperties()->MakeFocusedRowVisible();
}

void TvlCustomLookupEditLookupData::HandleTextChanged() {
  TvlCustomLookupEditProperties* p = LookupProperties();
  // Skipped during GridDataChanged, so a data change does not re-run the text matching.
  if (p->InGridDataChanged()) return;
  TvlCustomDataController* dc = DataController();
  const String text = Edit()->Text();
  // The filter text is changed only for an open, filtered list whose filter differs from the text.
  // The drop-down is resized when the controller reports the change.
  if (FVisible && p->GetIncrementalFiltering() && dc && dc->IsIncrementalFilter() &&
      dc->GetIncrementalFilterText() != text && dc->ChangeIncrementalFilterText(text))
    UpdateDropDownSize();
  const Integer index = p->GetListIndex();
  if (!dc || index == -1) return;
  const Integer focused = dc->FocusedRecordIndex();
  // The focused record is kept when its display text equals the text, ignoring case. Otherwise, or
  // always when the list is closed, an exact search moves the focus and key to a match.
  Boolean found = focused != -1 && AnsiCompareText(dc->GetDisplayText(focused, index), text) == 0;
  if (!found || !FVisible) {
    const Integer record = p->FindByText(index, text, false);
    if (record != -1) {
      dc->ChangeFocusedRecordIndex(record);
      SetCurrentKeyByRecord(record);
      found = true;
    }
  }
  // The selection is shown only on a match. With no match the key stays as it was.
  dc->SyncSelected(found);
}

void TvlCustomLookupEditLookupData::UpdateDropDownSize() {
  TvlCustomDataController* dc = DataController();
  TvlCustomLookupEdit* edit = LookupEdit();
  if (!FVisible || !dc || !edit->HasPopupWindow()) return;
  TvlCustomLookupEditProperties* p = LookupProperties();
  // For example, a filter that cuts 20 rows to 2, with 8 drop-down rows, gives 2 rows. The popup
  // is laid out again only when that height differs from the list's client height.
  const Integer rows = std::max(1, std::min(p->DropDownRows(), dc->GetRowCount()));
  TWinControl* list = p->GetListControl();
  if (!list || p->GetListHeight(rows) == list->ClientHeight()) return;
  edit->ResizeDropDown();
}

// --- The editor ----------------------------------------------------------------------------------------------

CL_IMPLEMENT_CLASS(TvlCustomLookupEdit)

void TvlCustomLookupEdit::Initialize() {
  inherited::Initialize();
  SetWidth(145);
}

void TvlCustomLookupEdit::PrepareEditValue(const Variant& ADisplayValue, Variant& EditValue, Boolean) {
  TvlCustomLookupEditProperties* p = ActiveProperties();
  // For an editor whose value is text, the display value is the value.
  if (p->IsEditValueDisplayText()) {
    EditValue = ADisplayValue;
    return;
  }
  TvlCustomLookupEditLookupData* data = LookupEditData();
  if (!data) {
    EditValue = p->GetNullEditValue();
    return;
  }
  const Variant key = data->GetCurrentKey();
  // The current key is kept without a search when its display text strictly equals the display
  // value and the key is set. Otherwise an exact text search chooses the key, and when it finds
  // nothing the null edit value is used.
  if (vlVarEqualsStrict(Variant(data->GetDisplayText(key)), ADisplayValue) && !VarIsNull(key) && !VarIsEmpty(key))
    EditValue = key;
  else if (data->LocateText(VarToStr(ADisplayValue)))
    EditValue = data->GetCurrentKey();
  else
    EditValue = p->GetNullEditValue();
}

void TvlCustomLookupEdit::DropDown() {
  inherited::DropDown();
  // After the inherited drop-down, the list follows the editor's value as its key; this is skipped
  // while destroying.
  if (!IsDestroying() && LookupEditData()) LookupEditData()->SetCurrentKey(EditValue());
}

Variant TvlCustomLookupEdit::LookupKeyToEditValue(const Variant& AKey) {
  // When the value is text, the key is turned into its display text.
  if (ActiveProperties()->IsEditValueDisplayText()) return Variant(ActiveProperties()->DisplayTextOfKey(AKey));
  return AKey;
}

Integer TvlCustomLookupEdit::LookupKeyToItemIndex(const Variant&) {
  // The argument is ignored; the item index is the inherited integer key that StoreCurrentKey and
  // SetCurrentKey keep.
  return LookupEditData() ? LookupEditData()->CurrentKey() : -1;
}

void TvlCustomLookupEdit::InternalPostEditValue(Boolean AValidateFirst) {
  TvlCustomLookupEditLookupData* data = LookupEditData();
  if (!data) {
    inherited::InternalPostEditValue(AValidateFirst);
    return;
  }
  TvlCustomLookupEditProperties* p = ActiveProperties();
  // Posting holds the change lock, so GridDataChanged ignores data changes raised while the value
  // is written; the Finally guard releases it.
  p->IncLockCount();
  Finally enable([&] { p->DecLockCount(); });
  inherited::InternalPostEditValue(AValidateFirst);
}

void TvlCustomLookupEdit::DoEnter() {
  inherited::DoEnter();
  // On entering, the text is matched against the list.
  if (!IsDestroying() && LookupData()) LookupData()->TextChanged();
}

void TvlCustomLookupEdit::SynchronizeDisplayValue() {
  inherited::SynchronizeDisplayValue();
  // With a popup open, the list follows the newly shown value.
  if (HasPopupWindow() && LookupEditData()) LookupEditData()->SetCurrentKey(EditValue());
}

void TvlCustomLookupEdit::DoFinalizePopup() {
  inherited::DoFinalizePopup();
  if (!IsDestroying()) ActiveProperties()->DeinitializeList();
}

void TvlCustomLookupEdit::ResizeDropDown() {
  // The popup height is reset so it is computed again, then an existing popup window is set up and
  // placed for the editor.
  ResetPopupHeight();
  if (!PopupWindow()) return;
  SetupPopupWindow();
  PopupWindow()->PlaceForEditor();
}
