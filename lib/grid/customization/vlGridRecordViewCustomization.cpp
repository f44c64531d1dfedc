#include "lib/grid/customization/vlGridRecordViewCustomization.h"

#include "lib/grid/records/vlGridRecordView.h"
#include "lib/grid/customization/vlGridCustomizationPopupBridge.h"
#include "lib/grid/core/vlGridHitTest.h"
#include "lib/grid/customization/vlGridPopupBridge.h"
#include "lib/grid/records/vlGridRecordViewController.h"
#include "lib/grid/records/vlGridRecordViewItem.h"
#include "lib/grid/records/vlGridRecordViewItemOptions.h"
#include "lib/grid/records/vlGridRecordViewOptions.h"
#include "lib/pagecontrol/vlPC.h"
#include "platform/rtl/Finally.h"

CL_IMPLEMENT_CLASS(TvlGridItemContainerZone)
CL_IMPLEMENT_CLASS(TvlCustomGridTableMovingObject)
CL_IMPLEMENT_CLASS(TvlCustomGridTableItemMovingObject)
CL_IMPLEMENT_CLASS(TvlCustomGridTableCustomizationForm)

namespace {

TvlCustomGridTableView* TableView(TvlCustomGridView* AView) {
  return static_cast<TvlCustomGridTableView*>(AView);
}
TvlCustomGridTableItem* Item(TObject* AItem) { return static_cast<TvlCustomGridTableItem*>(AItem); }

}  // namespace

// --- What the popups and list boxes ask of a record view ------------------------------------------

std::vector<TvlGridCustomizationEntry> vlGridCustomizationEntries(TvlCustomGridView* AView) {
  std::vector<TvlGridCustomizationEntry> Result;
  TvlCustomGridTableView* View = TableView(AView);
  for (Integer I = 0; I < View->ItemCount(); ++I) {
    TvlCustomGridTableItem* It = View->Items(I);
    if (It->ShowInCustomizationPopup()) Result.push_back({It, It->AlternateCaption(), It->Visible()});
  }
  return Result;
}

Integer vlGridItemsQuickCustomizationDropDownCount(TvlCustomGridView* AView) {
  return TableView(AView)->OptionsCustomize()->ItemsQuickCustomizationMaxDropDownCount();
}

Boolean vlGridItemsQuickCustomizationReordering(TvlCustomGridView* AView) {
  return TableView(AView)->OptionsCustomize()->SupportsItemsQuickCustomizationReordering();
}

void vlGridSetItemVisible(TObject* AItem, Boolean AVisible) { Item(AItem)->SetVisible(AVisible); }
Boolean vlGridItemVisible(TObject* AItem) { return Item(AItem)->Visible(); }
Integer vlGridItemIndex(TObject* AItem) { return Item(AItem)->Index(); }
void vlGridSetItemIndex(TObject* AItem, Integer AIndex) { Item(AItem)->SetIndex(AIndex); }
void vlGridViewBeginUpdate(TvlCustomGridView* AView) { AView->BeginUpdate(); }
void vlGridViewEndUpdate(TvlCustomGridView* AView) { AView->EndUpdate(); }
void vlGridViewFocus(TvlCustomGridView* AView) { AView->SetFocused(true); }
TComponent* vlGridViewComponent(TvlCustomGridView* AView) { return AView; }

void vlGridGetHiddenItems(TvlCustomGridView* AView, TStrings* AStrings) {
  TvlCustomGridTableView* View = TableView(AView);
  const Boolean Designing = View->ComponentState().Contains(csDesigning);
  const Boolean Moving = View->OptionsCustomize()->ItemMoving();
  for (Integer I = 0; I < View->ItemCount(); ++I) {
    TvlCustomGridTableItem* It = View->Items(I);
    const Boolean CanMove = Designing || (Moving && It->Options()->Moving());
    if (CanMove && It->VisibleForCustomization() && !It->Visible())
      AStrings->AddObject(It->AlternateCaption(), It);
  }
}

// --- The moving objects -----------------------------------------------------------------------------

TvlCustomGridTableController* TvlCustomGridTableMovingObject::Controller() const {
  return static_cast<TvlCustomGridTableController*>(inherited::Controller());
}

TvlCustomGridTableView* TvlCustomGridTableMovingObject::GridView() const {
  return static_cast<TvlCustomGridTableView*>(inherited::GridView());
}

void TvlCustomGridTableMovingObject::DragAndDrop(const TPoint& P, Boolean& Accepted) {
  inherited::DragAndDrop(P, Accepted);
  Controller()->CheckScrolling(P);
}

void TvlCustomGridTableItemMovingObject::Create(TvlControl* AControl) {
  inherited::Create(AControl);
  FDestItemContainerKind = vlGridItemContainerKindNone;
}

void TvlCustomGridTableItemMovingObject::Destroy() {
  FreeAndNil(FDestZone);
  inherited::Destroy();
}

TvlCustomGridTableItem* TvlCustomGridTableItemMovingObject::SourceTableItem() const {
  return dynamic_cast<TvlCustomGridTableItem*>(SourceItem());
}

TvlCustomGridItemsListBox* TvlCustomGridTableItemMovingObject::GetCustomizationFormListBox() {
  auto* Form = dynamic_cast<TvlCustomGridTableCustomizationForm*>(CustomizationForm());
  return Form ? Form->ItemsListBox() : nullptr;
}

Boolean TvlCustomGridTableItemMovingObject::IsSourceCustomizationForm() {
  return FSourceItemContainerKind == vlGridItemContainerKindCustomizationForm;
}

void TvlCustomGridTableItemMovingObject::BeginDragAndDrop() {
  if (auto* Form = dynamic_cast<TvlCustomGridTableCustomizationForm*>(CustomizationForm()))
    Form->ActivatePage(Form->ItemsPage());
  Controller()->SetMovingItem(SourceTableItem());
  inherited::BeginDragAndDrop();
}

void TvlCustomGridTableItemMovingObject::DragAndDrop(const TPoint& P, Boolean& Accepted) {
  TvlCustomGridHitTest* HitTest = ViewInfo()->GetHitTest(P);
  Integer Kind = vlGridItemContainerKindNone;
  TvlGridItemContainerZone* Zone = nullptr;
  {
    TvlGridHitTestHold Hold(HitTest);
    if (SourceItem()) CalculateDestination(HitTest, Kind, Zone);  // an item freed during the drag goes nowhere
  }
  SetDestZone(Zone);
  SetDestItemContainerKind(Kind);
  Accepted = FDestItemContainerKind != vlGridItemContainerKindNone;
  inherited::DragAndDrop(P, Accepted);
}

void TvlCustomGridTableItemMovingObject::AfterDragAndDrop(Boolean Accepted) {
  inherited::AfterDragAndDrop(Accepted);
  // The site ends the drag also while its view goes.
  TvlCustomGridView* V = inherited::GridView();
  if (V && !V->IsDestroying()) Controller()->SetMovingItem(nullptr);
}

void TvlCustomGridTableItemMovingObject::CalculateDestination(TvlCustomGridHitTest* AHitTest,
                                                              Integer& AContainerKind,
                                                              TvlGridItemContainerZone*& AZone) {
  AContainerKind = dynamic_cast<TvlGridCustomizationFormHitTest*>(AHitTest)
                       ? vlGridItemContainerKindCustomizationForm
                       : vlGridItemContainerKindNone;
  AZone = nullptr;
}

void TvlCustomGridTableItemMovingObject::CheckDestItemContainerKind(Integer& AKind) {
  if (FSourceItemContainerKind != vlGridItemContainerKindCustomizationForm &&
      AKind == vlGridItemContainerKindCustomizationForm && !CanRemove())
    AKind = vlGridItemContainerKindNone;
}

void TvlCustomGridTableItemMovingObject::SetDestItemContainerKind(Integer AKind) {
  CheckDestItemContainerKind(AKind);
  if (AKind == FDestItemContainerKind) return;
  SetDirty(true);
  FDestItemContainerKind = AKind;
}

void TvlCustomGridTableItemMovingObject::SetDestZone(TvlGridItemContainerZone* AZone) {
  if (AZone == FDestZone) return;
  if (AZone && FDestZone && AZone->IsEqual(FDestZone) && FDestZone->IsEqual(AZone)) {
    Free(AZone);
    return;
  }
  SetDirty(true);
  FreeAndNil(FDestZone);
  FDestZone = AZone;
}

// --- The customization form -----------------------------------------------------------------------

TvlCustomGridTableView* TvlCustomGridTableCustomizationForm::GridView() const {
  return static_cast<TvlCustomGridTableView*>(inherited::GridView());
}

TClass TvlCustomGridTableCustomizationForm::GetHiddenItemsListBoxClass() {
  return vlGridTableItemsListBoxClass();
}

Boolean TvlCustomGridTableCustomizationForm::GetItemsPageVisible() {
  return GridView()->OptionsCustomize()->ItemMoving();
}

void TvlCustomGridTableCustomizationForm::CreateControls() {
  inherited::CreateControls();
  FItemsListBox = vlGridCreateItemsListBox(GetHiddenItemsListBoxClass(), this, GridView(), FItemsPage);
}

void TvlCustomGridTableCustomizationForm::InitPageControl() {
  inherited::InitPageControl();
  FItemsPage = CreatePage(GetHiddenItemsPageCaption(), GetItemsPageVisible());
}

void TvlCustomGridTableCustomizationForm::RefreshData() {
  inherited::RefreshData();
  if (FItemsListBox) vlGridRefreshItemsListBox(FItemsListBox);
}
