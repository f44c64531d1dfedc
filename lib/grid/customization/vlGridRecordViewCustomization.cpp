/*
 * The record view's drag of items and its customization form. Each drag step of an item moving
 * object takes a hit test at the point and works out a destination container kind and zone from
 * it. The moving object stores the result, marks itself dirty when it changes, and accepts the
 * drop only when a kind other than none remains. The table customization form adds an items page
 * holding a hidden-items list box tied to the view.
 */
#include "lib/grid/customization/vlGridRecordViewCustomization.h"

#include "lib/grid/records/vlGridRecordView.h"
#include "lib/grid/core/vlGridHitTest.h"
#include "lib/grid/customization/vlGridCustomizationPopup.h"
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

// --- The moving objects -----------------------------------------------------------------------------

TvlCustomGridTableController* TvlCustomGridTableMovingObject::Controller() const {
  return static_cast<TvlCustomGridTableController*>(inherited::Controller());
}

TvlCustomGridTableView* TvlCustomGridTableMovingObject::GridView() const {
  return static_cast<TvlCustomGridTableView*>(inherited::GridView());
}

// After the inherited step, the controller may scroll the view toward P, so every drag step can
// scroll.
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

// The form's items page is shown first, so the list the item can be dropped on is visible. The
// controller learns the moving item before the inherited start runs.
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
    // The hold keeps the hit test alive only while the destination is worked out; the zone it
    // yields passes to SetDestZone, which owns it from then on.
    TvlGridHitTestHold Hold(HitTest);
    if (SourceItem()) CalculateDestination(HitTest, Kind, Zone);  // an item freed during the drag goes nowhere
  }
  SetDestZone(Zone);
  SetDestItemContainerKind(Kind);
  // Accepted is set from the kind as it stands after CheckDestItemContainerKind, which may have
  // turned a customization-form drop into none.
  Accepted = FDestItemContainerKind != vlGridItemContainerKindNone;
  inherited::DragAndDrop(P, Accepted);
}

void TvlCustomGridTableItemMovingObject::AfterDragAndDrop(Boolean Accepted) {
  inherited::AfterDragAndDrop(Accepted);
  // The site ends the drag also while its view goes.
  TvlCustomGridView* V = inherited::GridView();
  // The moving item is cleared only when the view still exists and is not being destroyed.
  if (V && !V->IsDestroying()) Controller()->SetMovingItem(nullptr);
}

void TvlCustomGridTableItemMovingObject::CalculateDestination(TvlCustomGridHitTest* AHitTest,
                                                              Integer& AContainerKind,
                                                              TvlGridItemContainerZone*& AZone) {
  // Here only a customization-form hit test gives a destination, and no zone is ever produced.
  AContainerKind = dynamic_cast<TvlGridCustomizationFormHitTest*>(AHitTest)
                       ? vlGridItemContainerKindCustomizationForm
                       : vlGridItemContainerKindNone;
  AZone = nullptr;
}

void TvlCustomGridTableItemMovingObject::CheckDestItemContainerKind(Integer& AKind) {
  // An item dragged in from outside the form may be dropped on the form only when CanRemove allows
  // it; an item that started on the form keeps that destination.
  if (FSourceItemContainerKind != vlGridItemContainerKindCustomizationForm &&
      AKind == vlGridItemContainerKindCustomizationForm && !CanRemove())
    AKind = vlGridItemContainerKindNone;
}

void TvlCustomGridTableItemMovingObject::SetDestItemContainerKind(Integer AKind) {
  CheckDestItemContainerKind(AKind);
  // An unchanged kind leaves the dirty flag as it is.
  if (AKind == FDestItemContainerKind) return;
  SetDirty(true);
  FDestItemContainerKind = AKind;
}

void TvlCustomGridTableItemMovingObject::ForgetItem(TObject* AItem) {
  inherited::ForgetItem(AItem);
  // A zone that refers to the forgotten item is dropped and the object marked dirty, so it never
  // points at a freed item.
  if (FDestZone && FDestZone->RefersTo(AItem)) {
    SetDirty(true);
    FreeAndNil(FDestZone);
  }
}

void TvlCustomGridTableItemMovingObject::SetDestZone(TvlGridItemContainerZone* AZone) {
  if (AZone == FDestZone) return;
  // A zone equal to the current one in both directions is freed and the old one is kept, without a
  // redraw; in every path the object takes ownership of AZone.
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
  return ClassOf<TvlCustomGridTableItemsListBox>();
}

Boolean TvlCustomGridTableCustomizationForm::GetItemsPageVisible() {
  return GridView()->OptionsCustomize()->ItemMoving();
}

void TvlCustomGridTableCustomizationForm::CreateControls() {
  inherited::CreateControls();
  // The list box is made from GetHiddenItemsListBoxClass through its Create(TComponent*), with the
  // form as owner. Its view is set before RefreshItems so the refill can list that view's items.
  FItemsListBox = static_cast<TvlCustomGridItemsListBox*>(CreateFrom(
      GetHiddenItemsListBoxClass(),
      static_cast<void (TvlCustomGridItemsListBox::*)(TComponent*)>(&TvlCustomGridItemsListBox::Create), this));
  FItemsListBox->SetGridView(GridView());
  FItemsListBox->SetAlign(alClient);
  FItemsListBox->SetParent(FItemsPage);
  FItemsListBox->RefreshItems();
}

void TvlCustomGridTableCustomizationForm::InitPageControl() {
  inherited::InitPageControl();
  // The page is visible only when the view's customize options allow item moving.
  FItemsPage = CreatePage(GetHiddenItemsPageCaption(), GetItemsPageVisible());
}

void TvlCustomGridTableCustomizationForm::RefreshData() {
  inherited::RefreshData();
  // The list box may not exist yet when data is refreshed before CreateControls.
  if (FItemsListBox) FItemsListBox->RefreshItems();
}
