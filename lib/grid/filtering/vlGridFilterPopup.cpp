#include "lib/grid/filtering/vlGridFilterPopup.h"

#include <algorithm>

#include "lib/data/vlFilter.h"
#include "lib/editors/buttons/vlButtons.h"
#include "lib/foundation/nbCore.h"
#include "lib/foundation/vlGraphics.h"
#include "lib/grid/core/vlGridConsts.h"
#include "lib/grid/filtering/vlGridFilterPopupBridge.h"
#include "lib/grid/customization/vlGridPopupBridge.h"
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

}  // namespace

// --- What the controller and the filter box ask -----------------------------------------------

TClass vlGridFilterPopupClass() { return ClassOf<TvlGridFilterPopup>(); }
TClass vlGridFilterMRUItemsPopupClass() { return ClassOf<TvlGridFilterMRUItemsPopup>(); }

TvlCustomGridPopup* vlGridCreatePopup(TClass AClass, TvlCustomGridView* AView) {
  return static_cast<TvlCustomGridPopup*>(CreateFrom(
      AClass, static_cast<void (TvlCustomGridPopup::*)(TvlCustomGridView*)>(&TvlCustomGridPopup::Create), AView));
}

void vlGridFreePopup(TvlCustomGridPopup* APopup) { Free(APopup); }

TvlCustomGridTableItem* vlGridFilterPopupItem(TvlCustomGridPopup* APopup) {
  return APopup ? static_cast<TvlGridFilterPopup*>(APopup)->Item() : nullptr;
}

void vlGridFilterPopupItemRemoved(TvlCustomGridPopup* APopup, TvlCustomGridTableItem* AItem) {
  static_cast<TvlGridFilterPopup*>(APopup)->ItemRemoved(AItem);
}

Integer vlGridFilterMRUPopupTextIndent(TvlCustomGridPopup* APopup) {
  auto* Popup = static_cast<TvlGridFilterMRUItemsPopup*>(APopup);
  return Popup->GetFullBorderWidth(bLeft) + Popup->TextOffsetHorz();
}

// --- The filter popup's list --------------------------------------------------------------------

TvlGridFilterPopup* TvlGridFilterPopupListBox::FilterPopup() const {
  return static_cast<TvlGridFilterPopup*>(Popup());
}

Boolean TvlGridFilterPopupListBox::GetShowChecks(Integer AIndex) {
  return ShowChecks() && FilterPopup()->ValueKind(AIndex) != fviMRUSeparator;
}

Boolean TvlGridFilterPopupListBox::IsCheckItem(Integer AIndex) {
  return ShowChecks() && FilterPopup()->IsCheckableValue(AIndex);
}

void TvlGridFilterPopupListBox::InitStyle() {
  inherited::InitStyle();
  SetListStyle(lbVirtualOwnerDraw);
  SetOnData(TLBGetDataEvent(this, &TvlGridFilterPopupListBox::GetData));
  SetOnDataObject(TLBGetDataObjectEvent(this, &TvlGridFilterPopupListBox::GetDataObject));
  SetOnDataFind(TLBFindDataEvent(this, &TvlGridFilterPopupListBox::FindData));
}

void TvlGridFilterPopupListBox::GetData(TWinControl*, Integer AIndex, String& AData) {
  TStringList* Strings = FilterPopup()->ListBoxItems();
  if (AIndex >= 0 && AIndex < Strings->Count()) AData = Strings->Strings(AIndex);
}

void TvlGridFilterPopupListBox::GetDataObject(TWinControl*, Integer AIndex, TObject*& AObject) {
  TStringList* Strings = FilterPopup()->ListBoxItems();
  if (AIndex >= 0 && AIndex < Strings->Count()) AObject = Strings->Objects(AIndex);
}

Integer TvlGridFilterPopupListBox::FindData(TWinControl*, String AText) {
  // As a list holding its texts searches: from the top, the first entry it starts.
  TStringList* Strings = FilterPopup()->ListBoxItems();
  const Integer Count = std::min(Strings->Count(), this->Count());
  for (Integer I = 0; I < Count; ++I)
    if (StartsText(AText, Strings->Strings(I))) return I;
  return -1;
}

void TvlGridFilterPopupListBox::DrawItem(TvlCanvas* ACanvas, Integer AIndex, const TRect& R,
                                         TOwnerDrawState AState) {
  if (FilterPopup()->ValueKind(AIndex) != fviMRUSeparator) {
    inherited::DrawItem(ACanvas, AIndex, R, AState);
    return;
  }
  ACanvas->Brush()->SetColor(Style()->Color());
  ACanvas->FillRect(R);
  const Integer Y = (R.Top + R.Bottom - 3) / 2;
  for (Integer Line : {Y, Y + 2}) ACanvas->FillRect(TRect{R.Left, Line, R.Right, Line + 1}, clBtnShadow);
}

// --- The filter popup ---------------------------------------------------------------------------

void TvlGridFilterPopup::Create(TvlCustomGridView* AGridView) {
  inherited::Create(AGridView);
  SetAlignHorz(pahRight);
  FListBoxItems = New<TStringList>();
  FValueList = vlGridCreateFilterValueList(AGridView);
  FListBox = New<TvlGridFilterPopupListBox>(static_cast<TvlCustomGridPopup*>(this));
  FListBox->SetOnAction(TvlGridPopupListBoxActionEvent(this, &TvlGridFilterPopup::ListBoxAction));
  FButton = New<TvlButton>(static_cast<TComponent*>(this));
  FButton->SetCaption(vlGetResourceStringText(svlGridFilterApplyButtonCaption));
  FButton->LookAndFeel()->SetMasterLookAndFeel(vlGridViewLookAndFeel(AGridView));
  FButton->SetParentFont(true);
  UpdateButtonState();
  FButton->SetOnClick(TNotifyEvent(this, &TvlGridFilterPopup::ApplyButtonClick));
}

void TvlGridFilterPopup::Destroy() {
  if (FValueList) vlGridFreeFilterValueList(FValueList);
  FValueList = nullptr;
  FreeAndNil(FListBoxItems);
  inherited::Destroy();
}

Integer TvlGridFilterPopup::ValueKind(Integer AIndex) {
  if (AIndex < 0 || AIndex >= FListBoxItems->Count()) return -1;
  return reinterpret_cast<TvlFilterValueItem*>(FListBoxItems->Objects(AIndex))->Kind;
}

Boolean TvlGridFilterPopup::IsCheckableValue(Integer AIndex) {
  const Integer Kind = ValueKind(AIndex);
  return Kind == fviBlanks || Kind == fviValue || Kind == fviSpecial;
}

Boolean TvlGridFilterPopup::IsMultiSelect() { return FItem && vlGridFilterPopupSettings(FItem).MultiSelect; }

Boolean TvlGridFilterPopup::ApplyChangesImmediately() {
  return !FItem || vlGridFilterPopupSettings(FItem).ApplyImmediately;
}

Boolean TvlGridFilterPopup::NeedsApplyButton() { return FListBox->ShowChecks() && !ApplyChangesImmediately(); }

void TvlGridFilterPopup::Popup() {
  TDispatchHold Hold(this);
  try {
    inherited::Popup();
  } catch (const EAbort&) {
    if (!FOpeningLost) throw;
  }
}

void TvlGridFilterPopup::InitPopup() {
  auto* Owner = dynamic_cast<IvlGridFilterPopupOwner*>(this->Owner());
  FItem = Owner ? Owner->GetItem() : nullptr;
  TvlCustomGridTableItem* Item = FItem;
  FOpeningLost = false;
  vlBeginWaitCursor();
  {
    Finally EndWait([] { vlEndWaitCursor(); });
    inherited::InitPopup();
    InitFilterValues();
    // The item's filter handlers may free the grid (and this popup) or the item.
    FOpeningLost = IsGone(this) || FItem != Item;
    if (FOpeningLost) Abort();
    SetupButton();
  }
  SetFilterChangedByCheck(false);
}

void TvlGridFilterPopup::InitFilterValues() {
  TvlCustomGridTableItem* Item = FItem;
  GetFilterValues();
  if (IsGone(this) || FItem != Item) return;
  InitListBox();
  FListBox->SetCount(FListBoxItems->Count());
  std::vector<Integer> Checked;
  if (FListBox->ShowChecks()) Checked = GetFilterActiveValueIndexes();
  FListBox->SetItemIndex(Checked.empty() ? GetFocusedValueIndex() : -1);
  FListBox->SetCheckedIndexes(Checked);
}

void TvlGridFilterPopup::GetFilterValues() {
  if (FItem) vlGridGetFilterStrings(FItem, FValueList, FListBoxItems);
}

void TvlGridFilterPopup::InitListBox() {
  const TvlGridFilterPopupSettings S = FItem ? vlGridFilterPopupSettings(FItem) : TvlGridFilterPopupSettings{};
  FListBox->SetVisibleItemCount(S.MaxDropDownItemCount);
  FListBox->SetVisibleWidth(S.DropDownWidth);
  FListBox->SetShowChecks(IsMultiSelect());
  FListBox->SetBounds(0, 0, FListBox->Width(), FListBox->Height());
  FListBox->AdjustBounds(FListBoxItems);
}

std::vector<Integer> TvlGridFilterPopup::GetFilterActiveValueIndexes() {
  std::vector<Integer> Result;
  if (!FItem) return Result;
  for (Integer Index : vlGridFilterActiveValueIndexes(FItem, FValueList))
    if (IsCheckableValue(Index)) Result.push_back(Index);
  return Result;
}

Integer TvlGridFilterPopup::GetFocusedValueIndex() {
  return FItem ? vlGridFilterFocusedValueIndex(FItem, FValueList) : -1;
}

void TvlGridFilterPopup::SetFilterActiveValueIndexes(const std::vector<Integer>& AIndexes) {
  if (FItem) vlGridSetFilterActiveValueIndexes(FItem, FValueList, AIndexes);
}

void TvlGridFilterPopup::ApplyFilter(Integer AIndex) {
  if (FItem) vlGridApplyFilterValue(FItem, FValueList, AIndex);
}

void TvlGridFilterPopup::SetupButton() {
  if (!NeedsApplyButton()) {
    FButton->SetParent(nullptr);
    return;
  }
  FButton->SetParent(this);
  TSize Size{FListBox->Width(), 0};
  FButton->GetOptimalSize(Size);
  FButton->SetBounds(FListBox->Left(), FListBox->Top() + FListBox->Height(), FListBox->Width(), Size.cy);
}

void TvlGridFilterPopup::SetFilterChangedByCheck(Boolean Value) {
  FFilterChangedByCheck = Value;
  UpdateButtonState();
}

void TvlGridFilterPopup::UpdateButtonState() { FButton->SetEnabledProp(FFilterChangedByCheck); }

void TvlGridFilterPopup::CloseUp() {
  TDispatchHold Hold(this);
  inherited::CloseUp();
  if (IsGone(this)) return;
  FListBox->Items()->Clear();
  if (FFilterChangedByCheck && ApplyChangesImmediately()) {
    FFilterChangedByCheck = false;  // remembered once
    vlGridAddFilterToMRUItems(GridView());
  }
}

void TvlGridFilterPopup::ItemRemoved(TvlCustomGridTableItem* AItem) {
  if (!FItem || FItem != AItem) return;
  TDispatchHold Hold(this);
  if (IsVisible()) CloseUp();
  if (IsGone(this)) return;
  FItem = nullptr;
  FListBox->Items()->Clear();
  FListBoxItems->Clear();
}

Boolean TvlGridFilterPopup::RefusesToAct() {
  if (!OwnerLost()) return false;
  // The item's filter button left the layout (the item hidden or moved away):
  // nothing is applied to it.
  if (IsVisible()) CloseUp();
  return true;
}

void TvlGridFilterPopup::ListBoxAction(TvlGridPopupListBox* Sender, Integer AIndex) {
  if (AIndex < 0 || AIndex >= FListBoxItems->Count() || ValueKind(AIndex) == fviMRUSeparator) return;
  TDispatchHold Hold(this);
  if (RefusesToAct()) return;
  if (FListBox->ShowChecks() && IsCheckableValue(AIndex)) {
    if (ApplyChangesImmediately()) SetFilterActiveValueIndexes(FListBox->CheckedIndexes());
    if (!IsGone(this)) SetFilterChangedByCheck(true);
  } else {
    ApplyFilter(AIndex);
  }
}

void TvlGridFilterPopup::ApplyButtonClick(TObject* Sender) {
  TDispatchHold Hold(this);
  if (RefusesToAct()) return;
  const std::vector<Integer> Checked = FListBox->CheckedIndexes();
  CloseUp();
  if (IsGone(this)) return;
  SetFilterActiveValueIndexes(Checked);
  if (!IsGone(this)) vlGridAddFilterToMRUItems(GridView());
}

// --- The filter MRU popup -----------------------------------------------------------------------

void TvlGridFilterMRUItemsPopup::Create(TvlCustomGridView* AGridView) {
  inherited::Create(AGridView);
  FListBox = New<TvlGridPopupListBox>(static_cast<TvlCustomGridPopup*>(this));
  FListBox->SetOnAction(TvlGridPopupListBoxActionEvent(this, &TvlGridFilterMRUItemsPopup::ListBoxAction));
}

Integer TvlGridFilterMRUItemsPopup::GetTextOffsetHorz() { return FListBox->ItemTextOffsetLeft(); }

void TvlGridFilterMRUItemsPopup::InitPopup() {
  inherited::InitPopup();
  FListBox->SetItemTextOffsetVert(2);
  FListBox->SetVisibleItemCount(vlGridFilterMRUItemsDropDownCount(GridView()));
  FillItems(FListBox->Items());
  FListBox->SetBounds(0, 0, FListBox->Width(), FListBox->Height());
  FListBox->AdjustBounds();
}

void TvlGridFilterMRUItemsPopup::FillItems(TStrings* AStrings) { vlGridGetFilterMRUItems(GridView(), AStrings); }

void TvlGridFilterMRUItemsPopup::ApplyItem(Integer AIndex) {
  if (AIndex < 0 || AIndex >= FListBox->Items()->Count()) return;
  vlGridApplyFilterMRUItem(GridView(), FListBox->Items()->Objects(AIndex));
}
