/*
 * Provides the bands customization pieces of a banded grid view: a list box of hidden movable
 * bands for the customization form, a form that puts a bands page first, and a quick-customization
 * popup that lists bands as check boxes. The list box and the popup reach the view through
 * GridView(). The list box gets nothing once the view is not banded or is being destroyed.
 * Checking a band or moving it in the popup can run handlers that free the popup and the view.
 * Those setters therefore hold both objects, then check that the popup, view and band still exist
 * before refilling the list or reporting the change.
 */
#include "lib/grid/banded/vlGridBandedCustomization.h"

#include <vector>

#include "lib/editors/buttons/vlCheckListBox.h"
#include "lib/foundation/nbCore.h"
#include "lib/grid/banded/vlGridBandedHitTests.h"
#include "lib/grid/banded/vlGridBandedTableController.h"
#include "lib/grid/banded/vlGridBandedTableView.h"
#include "lib/grid/banded/vlGridBands.h"
#include "lib/grid/core/vlGridConsts.h"
#include "lib/pagecontrol/vlPC.h"
#include "platform/rtl/Finally.h"

CL_IMPLEMENT_CLASS(TvlGridBandedTableBandsListBox)
CL_IMPLEMENT_CLASS(TvlGridBandedTableCustomizationForm)
CL_IMPLEMENT_CLASS(TvlGridBandsCustomizationPopup)

namespace {

// A handler freed the component (the popup with its grid).
Boolean BandsCustomizationGone(TComponent* AComponent) {
  // The popup's setters check this after a band setter returns, since handlers may have started
  // freeing the popup.
  return AComponent->ComponentState().Contains(csDestroying);
}

}  // namespace

// --- The bands list ----------------------------------------------------------------------------------

void TvlGridBandedTableBandsListBox::Create(TComponent* AOwner) {
  inherited::Create(AOwner);
  // Collection order, not sorted by caption.
  ItemsInnerListBox()->SetSorted(false);
}

TvlGridBandedTableView* TvlGridBandedTableBandsListBox::BandedView() const {
  auto* View = dynamic_cast<TvlGridBandedTableView*>(GridView());
  // Null when the view is not banded or is being destroyed, so every list box method below does
  // nothing in that case.
  return View && !View->IsDestroying() ? View : nullptr;
}

void TvlGridBandedTableBandsListBox::GetItems(TStrings* AItems) {
  TvlGridBandedTableView* View = BandedView();
  if (!View) return;
  TvlGridBands* Bands = View->Bands();
  for (Integer I = 0; I < Bands->Count(); ++I) {
    TvlGridBand* B = Bands->Items(I);
    // Only bands the user could put back are listed: movable, shown for customization and
    // currently hidden.
    if (B->CanMove() && B->VisibleForCustomization() && !B->Visible()) AItems->AddObject(B->Caption(), B);
  }
}

// A band header hit test at (-1, -1) naming the entry's band, from the customization form.
TvlCustomGridHitTest* TvlGridBandedTableBandsListBox::GetDragAndDropParams() {
  TvlGridBandedTableView* View = BandedView();
  auto* Band = View ? dynamic_cast<TvlGridBand*>(DragAndDropItem()) : nullptr;
  if (!Band || !View->Bands()->HasItem(Band)) return nullptr;
  // The hit test comes from the class with a dummy point, because the drag starts in the form and
  // not at a grid position. It carries no view info and no visible row.
  auto* H = static_cast<TvlGridBandHeaderHitTest*>(
      TvlCustomGridHitTestClass(ClassOf<TvlGridBandHeaderHitTest>())->Instance(TPoint{-1, -1}));
  H->SetViewInfo(nullptr);
  H->SetGridView(View);
  H->Band = Band;
  H->BandContainerKind = bcCustomizationForm;
  H->VisibleRowIndex = -1;
  return H;
}

Boolean TvlGridBandedTableBandsListBox::DrawItemBackground(TvlCanvas* ACanvas, const TRect& ABounds) {
  TvlGridBandedTableView* View = BandedView();
  TBitmap* Bitmap =
      View ? View->BackgroundBitmaps()->GetBitmap(TvlGridBandedTableBackgroundBitmaps::bbBandHeader) : nullptr;
  // Returns false when there is no view or the band header bitmap is missing or empty, telling the
  // caller nothing was drawn.
  if (!Bitmap || Bitmap->Empty()) return false;
  ACanvas->FillRect(ABounds, Bitmap);
  return true;
}

Boolean TvlGridBandedTableBandsListBox::IsItemEndEllipsis() {
  TvlGridBandedTableView* View = BandedView();
  return View && View->OptionsView()->BandHeaderEndEllipsis();
}

// --- The customization form ----------------------------------------------------------------------------

TClass TvlGridBandedTableCustomizationForm::GetBandsListBoxClass() {
  return ClassOf<TvlGridBandedTableBandsListBox>();
}

void TvlGridBandedTableCustomizationForm::InitPageControl() {
  inherited::InitPageControl();
  auto* View = static_cast<TvlGridBandedTableView*>(GridView());
  FBandsPage = CreatePage(vlGetResourceStringText(svlGridCustomizationFormBandsPageCaption),
                          View->OptionsCustomize()->BandMoving());
  // Index 0 puts the bands page before the pages the inherited form created, and it becomes the
  // active page.
  FBandsPage->SetPageIndex(0);
  ActivatePage(FBandsPage);
}

void TvlGridBandedTableCustomizationForm::CreateControls() {
  inherited::CreateControls();
  // The class comes from the virtual GetBandsListBoxClass, so a descendant form can supply its own
  // list box; the form is its owner.
  FBandsListBox = static_cast<TvlGridBandedTableBandsListBox*>(CreateFrom(
      GetBandsListBoxClass(),
      static_cast<void (TvlCustomGridItemsListBox::*)(TComponent*)>(&TvlCustomGridItemsListBox::Create), this));
  FBandsListBox->SetGridView(GridView());
  FBandsListBox->SetAlign(alClient);
  FBandsListBox->SetParent(FBandsPage);
  FBandsListBox->RefreshItems();
}

void TvlGridBandedTableCustomizationForm::RefreshData() {
  inherited::RefreshData();
  // Guarded because the list box only exists once CreateControls has run.
  if (FBandsListBox) FBandsListBox->RefreshItems();
}

// --- The bands popup -------------------------------------------------------------------------------------

TvlGridBandedTableView* TvlGridBandsCustomizationPopup::BandedView() const {
  return static_cast<TvlGridBandedTableView*>(GridView());
}

// Depth-first walk. A visible root A with children B and C lists A, B's subtree, then C's. A
// visible band that is not shown for customization is skipped, but its children are still walked.
void TvlGridBandsCustomizationPopup::AddBand(TvlGridBand* ABand) {
  if (ABand->VisibleForCustomization()) {
    TvlCheckListBoxItem* Entry = CheckListBox()->Items()->Add();
    Entry->SetChecked(ABand->Visible());
    Entry->SetItemObject(ABand);
    Entry->SetText(ABand->Caption());
  }
  // A hidden band's children are not listed.
  if (!ABand->Visible()) return;
  for (Integer I = 0; I < ABand->ChildBandCount(); ++I) AddBand(ABand->ChildBands(I));
}

void TvlGridBandsCustomizationPopup::AddCheckListBoxItems() {
  TvlCheckListBoxItems* Items = CheckListBox()->Items();
  Items->BeginUpdate();
  // EndUpdate runs even if adding a band raises, so the list is not left locked.
  Finally End([&] { Items->EndUpdate(); });
  TvlGridBands* Bands = BandedView()->Bands();
  for (Integer I = 0; I < Bands->RootItemCount(); ++I) AddBand(Bands->RootItems(I));
}

Integer TvlGridBandsCustomizationPopup::GetDropDownCount() {
  return BandedView()->OptionsCustomize()->BandsQuickCustomizationMaxDropDownCount();
}

Boolean TvlGridBandsCustomizationPopup::IsReorderingAllowed() {
  return BandedView()->OptionsCustomize()->SupportsBandsQuickCustomizationReordering();
}

void TvlGridBandsCustomizationPopup::BandChanged(TvlGridBand* ABand) {
  TvlGridBandedTableView* View = BandedView();
  // The designer is notified even when the band has since gone from the collection.
  View->Controller()->DesignerModified();
  if (View->IsDestroying() || !View->Bands()->HasItem(ABand)) return;
  View->DoBandPosChanged(ABand);
}

void TvlGridBandsCustomizationPopup::SetObjectChecked(TObject* AObject, Boolean AChecked) {
  auto* Band = static_cast<TvlGridBand*>(AObject);
  TvlGridBandedTableView* View = BandedView();
  // The view's handlers may free the band, the view, the grid and the popup with it.
  TDispatchHold Hold(this), HoldView(View);
  Band->SetVisible(AChecked);
  if (BandsCustomizationGone(this) || View->IsDestroying() || !View->Bands()->HasItem(Band)) return;
  // Hiding or showing a band changes which child bands are listed, so the list is rebuilt; the
  // selection is saved by object and restored afterwards.
  const std::vector<TObject*> Selected = SelectedObjects();
  RefillCheckListBox();
  SelectObjects(Selected);
  // The entry count may have changed, so the popup is resized.
  CalculateSize(true);
  BandChanged(Band);
}

Boolean TvlGridBandsCustomizationPopup::GetObjectChecked(TObject* AObject) {
  return static_cast<TvlGridBand*>(AObject)->Visible();
}

Integer TvlGridBandsCustomizationPopup::GetObjectIndex(TObject* AObject) {
  return static_cast<TvlGridBand*>(AObject)->Index();
}

void TvlGridBandsCustomizationPopup::SetObjectIndex(TObject* AObject, Integer AIndex) {
  auto* Band = static_cast<TvlGridBand*>(AObject);
  TvlGridBandedTableView* View = BandedView();
  TDispatchHold Hold(this), HoldView(View);
  // A later target index still counts the band's old slot, so it is lowered by one. A band at 1
  // dropped before slot 4 lands at 3.
  if (Band->Index() < AIndex) --AIndex;
  Band->SetIndex(AIndex);
  if (BandsCustomizationGone(this) || View->IsDestroying() || !View->Bands()->HasItem(Band)) return;
  BandChanged(Band);
}
