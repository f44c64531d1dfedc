/*
 * Implements the column filter popup and the filter MRU popup. On opening, the filter popup asks
 * its owner for the item and gathers that item's filter values into FListBoxItems (texts, each
 * with its value-list entry as object) and FValueList. It then sizes the virtual list box, which
 * reads those strings on demand, checks the active entries, and shows the Apply button only when
 * checks wait for it. Clicks reach ListBoxAction, which either changes the checked set or applies
 * one entry; FFilterChangedByCheck tracks check changes until CloseUp or the button uses them.
 * Most handlers take a dispatch hold and test csDestroying afterwards, because filter handlers may
 * free the grid and the popup. The MRU popup lists the view's remembered filters and assigns the
 * chosen one to the view's filter.
 */
#include "lib/grid/filtering/vlGridFilterPopup.h"

#include <algorithm>

#include "lib/data/vlFilter.h"
#include "lib/editors/buttons/vlButtons.h"
#include "lib/foundation/nbCore.h"
#include "lib/foundation/vlGraphics.h"
#include "lib/grid/core/vlGridConsts.h"
#include "lib/grid/core/vlGridItemDataBinding.h"
#include "lib/grid/filtering/vlGridRecordViewFiltering.h"
#include "lib/grid/records/vlGridRecordView.h"
#include "lib/grid/records/vlGridRecordViewItem.h"
#include "lib/grid/records/vlGridRecordViewItemOptions.h"
#include "lib/grid/records/vlGridRecordViewRecords.h"
#include "lib/lookandfeel/vlLookAndFeels.h"
#include "lib/lookandfeel/vlWindowUtils.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Finally.h"
#include "platform/rtl/Strings.h"

CL_IMPLEMENT_CLASS(TvlGridFilterPopupListBox)
CL_IMPLEMENT_CLASS(TvlGridFilterPopup)
CL_IMPLEMENT_CLASS(TvlGridFilterMRUItemsPopup)

namespace {

// The popup's handlers may free the grid and the popup with it.
Boolean IsGone(TComponent* AComponent) { return AComponent->ComponentState().Contains(csDestroying); }

// The cast is unchecked: the view passed must be a table view.
TvlCustomGridTableView* PopupTableView(TvlCustomGridView* AView) {
  return static_cast<TvlCustomGridTableView*>(AView);
}

// The view's filter joins its filter MRU list.
void AddViewFilterToMRUItems(TvlCustomGridView* AView) {
  // Nothing is remembered from a view that is being torn down.
  if (AView->IsDestroying()) return;
  PopupTableView(AView)->Filtering()->AddFilterToMRUItems(nullptr);
}

}  // namespace

// --- The filter popup's list --------------------------------------------------------------------

TvlGridFilterPopup* TvlGridFilterPopupListBox::FilterPopup() const {
  return static_cast<TvlGridFilterPopup*>(Popup());
}

Boolean TvlGridFilterPopupListBox::GetShowChecks(Integer AIndex) {
  // Every entry except the MRU separator gets a check box column while checks are on; IsCheckItem
  // decides whether that box can actually hold a check.
  return ShowChecks() && FilterPopup()->ValueKind(AIndex) != fviMRUSeparator;
}

Boolean TvlGridFilterPopupListBox::IsCheckItem(Integer AIndex) {
  // Only blanks, values and special (date) entries can be checked; any other kind, such as fviAll,
  // fviCustom, fviNonBlanks, fviUser or fviMRU, is handled as a single click in ListBoxAction.
  return ShowChecks() && FilterPopup()->IsCheckableValue(AIndex);
}

void TvlGridFilterPopupListBox::InitStyle() {
  inherited::InitStyle();
  // A virtual owner-drawn list keeps only a count; the three handlers set below supply texts,
  // objects and type-ahead search from the popup's ListBoxItems.
  SetListStyle(lbVirtualOwnerDraw);
  SetOnData(TLBGetDataEvent(this, &TvlGridFilterPopupListBox::GetData));
  SetOnDataObject(TLBGetDataObjectEvent(this, &TvlGridFilterPopupListBox::GetDataObject));
  SetOnDataFind(TLBFindDataEvent(this, &TvlGridFilterPopupListBox::FindData));
}

void TvlGridFilterPopupListBox::GetData(TWinControl*, Integer AIndex, String& AData) {
  TStringList* Strings = FilterPopup()->ListBoxItems();
  // An index outside the strings leaves AData as the caller passed it.
  if (AIndex >= 0 && AIndex < Strings->Count()) AData = Strings->Strings(AIndex);
}

void TvlGridFilterPopupListBox::GetDataObject(TWinControl*, Integer AIndex, TObject*& AObject) {
  TStringList* Strings = FilterPopup()->ListBoxItems();
  // As with GetData, an index outside the strings leaves AObject untouched.
  if (AIndex >= 0 && AIndex < Strings->Count()) AObject = Strings->Objects(AIndex);
}

Integer TvlGridFilterPopupListBox::FindData(TWinControl*, String AText) {
  // As a list holding its texts searches: from the top, the first entry it starts.
  TStringList* Strings = FilterPopup()->ListBoxItems();
  // Only indexes covered by both the strings and the list's own count are searched, so a search
  // made while the two differ never returns an index the list lacks.
  const Integer Count = std::min(Strings->Count(), this->Count());
  for (Integer I = 0; I < Count; ++I)
    if (StartsText(AText, Strings->Strings(I))) return I;
  return -1;
}

void TvlGridFilterPopupListBox::DrawItem(TvlCanvas* ACanvas, Integer AIndex, const TRect& R,
                                         TOwnerDrawState AState) {
  // Every entry except the separator paints as usual.
  if (FilterPopup()->ValueKind(AIndex) != fviMRUSeparator) {
    inherited::DrawItem(ACanvas, AIndex, R, AState);
    return;
  }
  // The whole row is first filled with the list's background colour, so no selection highlight
  // shows on the separator.
  ACanvas->Brush()->SetColor(Style()->Color());
  ACanvas->FillRect(R);
  // Draws two one-pixel lines two pixels apart, centred in the row: with R.Top 0 and R.Bottom 17,
  // Y is (0+17-3)/2 = 7 and the lines fill rows 7 and 9.
  const Integer Y = (R.Top + R.Bottom - 3) / 2;
  for (Integer Line : {Y, Y + 2}) ACanvas->FillRect(TRect{R.Left, Line, R.Right, Line + 1}, clBtnShadow);
}

// --- The filter popup ---------------------------------------------------------------------------

void TvlGridFilterPopup::Create(TvlCustomGridView* AGridView) {
  inherited::Create(AGridView);
  SetAlignHorz(pahRight);
  // FListBoxItems and FValueList are freed in Destroy; the list box and the button are created
  // with the popup as their owner argument and are not freed here.
  FListBoxItems = New<TStringList>();
  FValueList = PopupTableView(AGridView)->ViewData()->CreateFilterValueList();
  FListBox = New<TvlGridFilterPopupListBox>(static_cast<TvlCustomGridPopup*>(this));
  FListBox->SetOnAction(TvlGridPopupListBoxActionEvent(this, &TvlGridFilterPopup::ListBoxAction));
  FButton = New<TvlButton>(static_cast<TComponent*>(this));
  FButton->SetCaption(vlGetResourceStringText(svlGridFilterApplyButtonCaption));
  // The button follows the grid's look and feel.
  FButton->LookAndFeel()->SetMasterLookAndFeel(AGridView->LookAndFeel());
  FButton->SetParentFont(true);
  // FFilterChangedByCheck starts false, so the button starts disabled.
  UpdateButtonState();
  FButton->SetOnClick(TNotifyEvent(this, &TvlGridFilterPopup::ApplyButtonClick));
}

void TvlGridFilterPopup::Destroy() {
  Free(FValueList);
  FValueList = nullptr;
  FreeAndNil(FListBoxItems);
  inherited::Destroy();
}

Integer TvlGridFilterPopup::ValueKind(Integer AIndex) {
  // An index out of range gives -1, which matches no kind, so callers treat it as neither a
  // separator nor checkable.
  if (AIndex < 0 || AIndex >= FListBoxItems->Count()) return -1;
  // The string's object is read as the entry's TvlFilterValueItem, which is how the filter strings
  // were stored with their entries.
  return reinterpret_cast<TvlFilterValueItem*>(FListBoxItems->Objects(AIndex))->Kind;
}

Boolean TvlGridFilterPopup::IsCheckableValue(Integer AIndex) {
  const Integer Kind = ValueKind(AIndex);
  return Kind == fviBlanks || Kind == fviValue || Kind == fviSpecial;
}

// The check column: the view's and the item's multi-select options.
Boolean TvlGridFilterPopup::IsMultiSelect() { return FItem && FItem->GridView() && FItem->CanFilterUsingChecks(); }

// Checks apply at once (else by the "Apply Filter" button).
Boolean TvlGridFilterPopup::ApplyChangesImmediately() {
  // With no item the popup behaves as if checks applied at once, so no Apply button is set up.
  if (!FItem) return true;
  TvlCustomGridTableView* View = FItem->GridView();
  // Any mode other than fpacImmediately defers checks to the Apply button.
  return View && View->Filtering()->ItemPopup()->ApplyMultiSelectChanges() == fpacImmediately;
}

// The button is needed only while check boxes show and changes are deferred.
Boolean TvlGridFilterPopup::NeedsApplyButton() { return FListBox->ShowChecks() && !ApplyChangesImmediately(); }

void TvlGridFilterPopup::Popup() {
  // The hold is taken so that a handler freeing the grid during the opening does not free the
  // popup under this call.
  TDispatchHold Hold(this);
  try {
    inherited::Popup();
  } catch (const EAbort&) {
    // Only the Abort raised by InitPopup after a lost opening is swallowed; any other abort still
    // propagates.
    if (!FOpeningLost) throw;
  }
}

void TvlGridFilterPopup::InitPopup() {
  auto* Owner = dynamic_cast<IvlGridFilterPopupOwner*>(this->Owner());
  // The item is read from the owner on each opening; an owner without IvlGridFilterPopupOwner
  // leaves no item, and the lists then stay empty.
  FItem = Owner ? Owner->GetItem() : nullptr;
  // Item is kept so that a handler clearing or replacing FItem while values are gathered
  // (ItemRemoved sets it to nil) can be detected.
  TvlCustomGridTableItem* Item = FItem;
  FOpeningLost = false;
  vlBeginWaitCursor();
  {
    // The wait cursor ends even when the opening aborts.
    Finally EndWait([] { vlEndWaitCursor(); });
    inherited::InitPopup();
    InitFilterValues();
    // The item's filter handlers may free the grid (and this popup) or the item.
    FOpeningLost = IsGone(this) || FItem != Item;
    // Abort skips SetupButton and the reset of the changed flag; Popup catches it because
    // FOpeningLost is now set.
    if (FOpeningLost) Abort();
    SetupButton();
  }
  // A fresh opening has no pending check changes, so the Apply button starts disabled.
  SetFilterChangedByCheck(false);
}

void TvlGridFilterPopup::InitFilterValues() {
  TvlCustomGridTableItem* Item = FItem;
  GetFilterValues();
  // If the gathering handlers freed the popup or changed the item, nothing more is touched;
  // InitPopup then aborts.
  if (IsGone(this) || FItem != Item) return;
  InitListBox();
  // The virtual list learns only the count; texts are read from FListBoxItems when needed.
  FListBox->SetCount(FListBoxItems->Count());
  std::vector<Integer> Checked;
  if (FListBox->ShowChecks()) Checked = GetFilterActiveValueIndexes();
  // When some entries are checked no entry is focused; otherwise the entry matching the item's
  // current condition is focused, or none (-1).
  FListBox->SetItemIndex(Checked.empty() ? GetFocusedValueIndex() : -1);
  FListBox->SetCheckedIndexes(Checked);
}

void TvlGridFilterPopup::GetFilterValues() {
  if (FItem) FItem->DataBinding()->GetFilterStrings(FListBoxItems, FValueList);
}

void TvlGridFilterPopup::InitListBox() {
  TvlCustomGridTableView* View = FItem ? FItem->GridView() : nullptr;
  TvlGridItemFilterPopupOptions* Options = View ? View->Filtering()->ItemPopup() : nullptr;
  // Without options the visible count and width fall back to 0.
  FListBox->SetVisibleItemCount(Options ? Options->MaxDropDownItemCount() : 0);
  FListBox->SetVisibleWidth(Options ? Options->DropDownWidth() : 0);
  // Checks follow IsMultiSelect, which needs an item in a view that can filter by checks.
  FListBox->SetShowChecks(IsMultiSelect());
  // The list is placed at the popup's top-left before AdjustBounds sizes it to the strings.
  FListBox->SetBounds(0, 0, FListBox->Width(), FListBox->Height());
  FListBox->AdjustBounds(FListBoxItems);
}

std::vector<Integer> TvlGridFilterPopup::GetFilterActiveValueIndexes() {
  std::vector<Integer> Result;
  if (!FItem) return Result;
  TvlGridIndexes Indexes;
  FItem->DataBinding()->GetFilterActiveValueIndexes(FValueList, Indexes);
  // Only checkable indexes are kept, so no check lands on a separator or a (Custom...) entry.
  for (Integer Index : Indexes)
    if (IsCheckableValue(Index)) Result.push_back(Index);
  return Result;
}

Integer TvlGridFilterPopup::GetFocusedValueIndex() {
  TvlFilterCriteriaItem* Leaf = FItem ? FItem->DataBinding()->FilterCriteriaItem() : nullptr;
  // -1 when there is no item or the item has no condition; otherwise the value list maps the
  // condition to its entry.
  return Leaf ? FValueList->GetIndexByCriteriaItem(Leaf) : -1;
}

void TvlGridFilterPopup::SetFilterActiveValueIndexes(const std::vector<Integer>& AIndexes) {
  // With no item the checked set is dropped.
  if (FItem) FItem->DataBinding()->SetFilterActiveValueIndexes(FValueList, AIndexes);
}

// Entry AIndex applied to the item (replacing its condition, remembering
// the value); the view's filter then joins its MRU list unless the entry is
// "(Custom...)" or a user entry.
void TvlGridFilterPopup::ApplyFilter(Integer AIndex) {
  TvlCustomGridTableView* View = FItem ? FItem->GridView() : nullptr;
  if (!View) return;
  TDispatchHold Hold(View);  // the user entry's handler and the dialog may free the grid
  // The kind is read before applying, so the MRU decision below does not read the list after the
  // entry's handler or dialog ran.
  const TvlFilterValueItemKind Kind = FValueList->Items(AIndex).Kind;
  // The entry's condition replaces any the item had, and a value entry is also remembered in the
  // item's value MRU list.
  FValueList->ApplyFilter(FItem, AIndex, View->DataController()->Filter()->Root(), true, true);
  if (View->IsDestroying() || Kind == fviCustom || Kind == fviUser) return;
  View->Filtering()->AddFilterToMRUItems(nullptr);
}

void TvlGridFilterPopup::SetupButton() {
  // When the button is not needed it is taken off the popup, so it neither shows nor takes space.
  if (!NeedsApplyButton()) {
    FButton->SetParent(nullptr);
    return;
  }
  FButton->SetParent(this);
  // The button gets its optimal height at the list's width and sits right under the list: a list
  // at (0,0) of 200 by 300 with an optimal height of 25 puts the button at (0,300), 200 wide and
  // 25 high.
  TSize Size{FListBox->Width(), 0};
  FButton->GetOptimalSize(Size);
  FButton->SetBounds(FListBox->Left(), FListBox->Top() + FListBox->Height(), FListBox->Width(), Size.cy);
}

void TvlGridFilterPopup::SetFilterChangedByCheck(Boolean Value) {
  FFilterChangedByCheck = Value;
  // The button's enabled state always mirrors the flag, so it is enabled only after a check has
  // changed.
  UpdateButtonState();
}

void TvlGridFilterPopup::UpdateButtonState() { FButton->SetEnabledProp(FFilterChangedByCheck); }

void TvlGridFilterPopup::CloseUp() {
  // Held because closing may run handlers that free the grid.
  TDispatchHold Hold(this);
  inherited::CloseUp();
  if (IsGone(this)) return;
  FListBox->Items()->Clear();
  // When checks were applied at once, the filter they built is remembered once on closing rather
  // than on every click; deferred checks are remembered by the Apply button instead.
  if (FFilterChangedByCheck && ApplyChangesImmediately()) {
    FFilterChangedByCheck = false;  // remembered once
    AddViewFilterToMRUItems(GridView());
  }
}

void TvlGridFilterPopup::ItemRemoved(TvlCustomGridTableItem* AItem) {
  // Only the item the popup lists matters; removals of other items are ignored.
  if (!FItem || FItem != AItem) return;
  TDispatchHold Hold(this);
  // An open popup closes first, which may remember its filter.
  if (IsVisible()) CloseUp();
  if (IsGone(this)) return;
  // FItem is cleared so that no later action applies to the removed item; InitPopup compares
  // against it to detect the loss.
  FItem = nullptr;
  FListBox->Items()->Clear();
  FListBoxItems->Clear();
}

Boolean TvlGridFilterPopup::RefusesToAct() {
  // While the owner is still there, the action goes ahead.
  if (!OwnerLost()) return false;
  // The item's filter button left the layout (the item hidden or moved away):
  // nothing is applied to it.
  if (IsVisible()) CloseUp();
  return true;
}

void TvlGridFilterPopup::ListBoxAction(TvlGridPopupListBox* Sender, Integer AIndex) {
  // Indexes out of range and the separator do nothing, before any hold is taken.
  if (AIndex < 0 || AIndex >= FListBoxItems->Count() || ValueKind(AIndex) == fviMRUSeparator) return;
  TDispatchHold Hold(this);
  if (RefusesToAct()) return;
  // A click on a checkable entry while checks show is a check change: in immediate mode the whole
  // checked set is written to the item's filter at once, otherwise only the flag is set and the
  // button enabled.
  if (FListBox->ShowChecks() && IsCheckableValue(AIndex)) {
    if (ApplyChangesImmediately()) SetFilterActiveValueIndexes(FListBox->CheckedIndexes());
    // The flag is set in immediate mode too, so CloseUp later adds the result to the MRU list.
    if (!IsGone(this)) SetFilterChangedByCheck(true);
  } else {
    // Any other entry, or any entry while checks are off, applies that single entry.
    ApplyFilter(AIndex);
  }
}

void TvlGridFilterPopup::ApplyButtonClick(TObject* Sender) {
  TDispatchHold Hold(this);
  if (RefusesToAct()) return;
  // The checked set is read before CloseUp clears the list's items.
  const std::vector<Integer> Checked = FListBox->CheckedIndexes();
  CloseUp();
  if (IsGone(this)) return;
  // Writes the deferred checked set to the item's filter only after the popup has closed.
  SetFilterActiveValueIndexes(Checked);
  // Remembered here, because CloseUp ran while checks were still deferred and added nothing.
  if (!IsGone(this)) AddViewFilterToMRUItems(GridView());
}

// --- The filter MRU popup -----------------------------------------------------------------------

void TvlGridFilterMRUItemsPopup::Create(TvlCustomGridView* AGridView) {
  inherited::Create(AGridView);
  // The MRU popup uses a plain grid list box holding its own lines, not a virtual list.
  FListBox = New<TvlGridPopupListBox>(static_cast<TvlCustomGridPopup*>(this));
  FListBox->SetOnAction(TvlGridPopupListBoxActionEvent(this, &TvlGridFilterMRUItemsPopup::ListBoxAction));
}

Integer TvlGridFilterMRUItemsPopup::GetTextOffsetHorz() { return FListBox->ItemTextOffsetLeft(); }

// A left border of 1 and a text offset of 4 give an indent of 5.
Integer TvlGridFilterMRUItemsPopup::TextIndent() { return GetFullBorderWidth(bLeft) + TextOffsetHorz(); }

void TvlGridFilterMRUItemsPopup::InitPopup() {
  inherited::InitPopup();
  FListBox->SetItemTextOffsetVert(2);
  // The count comes from the filter box; 0 shows all lines.
  FListBox->SetVisibleItemCount(PopupTableView(GridView())->Filtering()->MRUItemsListDropDownCount());
  // The lines are rebuilt on each opening, so they reflect the MRU list as it stands then.
  FillItems(FListBox->Items());
  FListBox->SetBounds(0, 0, FListBox->Width(), FListBox->Height());
  FListBox->AdjustBounds();
}

// A line per remembered filter: its caption, the filter as object.
void TvlGridFilterMRUItemsPopup::FillItems(TStrings* AStrings) {
  // Only visible remembered filters are listed: the one equal to the view's current filter is left
  // out.
  TvlGridFilterMRUItems* Items = PopupTableView(GridView())->Filtering()->MRUItems();
  AStrings->BeginUpdate();
  // EndUpdate runs even if filling throws, keeping BeginUpdate balanced.
  Finally End([&] { AStrings->EndUpdate(); });
  AStrings->Clear();
  for (Integer I = 0; I < Items->VisibleCount(); ++I)
    AStrings->AddObject(Items->VisibleItems(I)->Caption(), Items->VisibleItems(I));
}

void TvlGridFilterMRUItemsPopup::ApplyItem(Integer AIndex) {
  // An index out of range does nothing.
  if (AIndex < 0 || AIndex >= FListBox->Items()->Count()) return;
  TObject* MRUItem = FListBox->Items()->Objects(AIndex);
  TvlCustomGridTableView* View = PopupTableView(GridView());
  // The program may have changed the list since the popup opened: a line
  // whose filter has gone applies nothing.
  TvlGridFilterMRUItems* Items = View->Filtering()->MRUItems();
  Boolean Listed = false;
  // Matched by identity over all remembered filters, not only the visible ones.
  for (Integer I = 0; I < Items->Count() && !Listed; ++I) Listed = Items->Items(I) == MRUItem;
  if (!Listed) return;
  TDispatchHold Hold(View);  // the filter's change handlers may free the grid
  TvlDataFilterCriteria* Filter = View->DataController()->Filter();
  // The assignment and the activation are bracketed in one update.
  Filter->BeginUpdate();
  {
    Finally End([&] { Filter->EndUpdate(); });
    static_cast<TvlGridFilterMRUItem*>(MRUItem)->AssignTo(Filter);
    // A filter picked from the list filters, even when the one it replaces was switched off.
    Filter->SetActive(true);
  }
  // Unless the grid is going away, the filter now in force is remembered again.
  if (!View->IsDestroying()) View->Filtering()->AddFilterToMRUItems(nullptr);
}
