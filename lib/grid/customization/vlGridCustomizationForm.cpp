/*
 * Drags a grid item with a picture under the mouse and two arrows at the drop place. The
 * customization form is a tool window whose hook timer keeps it in step with the grid.
 * BeginDragAndDrop makes the drag image, paints the source item into it (from its cell view info
 * or its customization-form entry), creates the arrows with the image's alpha-blend flag, flushes
 * the grid's pending paints and only then starts the inherited drag. DragAndDrop moves the image
 * to the mouse, and AfterDragAndDrop frees the arrows and the image. The form stores its
 * controller, takes the grid's font, derives a margin from it and builds a page control. DoShow
 * starts a 100 ms timer that calls CheckState; DoClose and Destroy free it, and Destroy switches
 * the controller's customization off.
 */
#include "lib/grid/customization/vlGridCustomizationForm.h"

#include "lib/foundation/vlGeometry.h"
#include "lib/foundation/vlGraphics.h"
#include "lib/grid/core/vlGrid.h"
#include "lib/grid/core/vlGridConsts.h"
#include "lib/grid/core/vlGridHitTest.h"
#include "lib/grid/customization/vlGridPopup.h"
#include "lib/lookandfeel/vlControlServices.h"
#include "lib/lookandfeel/vlLookAndFeels.h"
#include "lib/pagecontrol/vlPC.h"
#include "platform/rtl/Finally.h"
#include "platform/win/Windows.h"

CL_IMPLEMENT_CLASS(TvlCustomGridMovingObject)
CL_IMPLEMENT_CLASS(TvlCustomGridCustomizationForm)

// --- The moving object ---------------------------------------------------------------------------

TClassOf<TvlDragAndDropArrow> TvlCustomGridMovingObject::GetArrowClass() { return ClassOf<TvlDragAndDropArrow>(); }
TClassOf<TvlDragImage> TvlCustomGridMovingObject::GetDragImageClass() { return ClassOf<TvlDragImage>(); }
// The arrows may appear anywhere inside the view's bounds.
TRect TvlCustomGridMovingObject::GetArrowsClientBounds() { return ViewInfo()->Bounds(); }
TvlCustomGridItemsListBox* TvlCustomGridMovingObject::GetCustomizationFormListBox() { return nullptr; }
Boolean TvlCustomGridMovingObject::IsSourceCustomizationForm() { return false; }

void TvlCustomGridMovingObject::ItemRemoved(TvlGridSite* ASite, TObject* AItem) {
  if (!ASite || ASite->DragAndDropState() == ddsNone) return;  // no drag: no object to ask (asking makes one)
  // Only a moving object is told; any other drag object of the site is left alone by the
  // dynamic_cast.
  if (auto* Moving = dynamic_cast<TvlCustomGridMovingObject*>(ASite->DragAndDropObject())) Moving->ForgetItem(AItem);
}

void TvlCustomGridMovingObject::ForgetItem(TObject* AItem) {
  // Only the source pointer is dropped, so later painting and bounds code no longer reach the
  // freed item.
  if (FSourceItem == AItem) FSourceItem = nullptr;
}

// The cell's view info wins. Otherwise the entry rectangle in the customization list is moved from
// list client coordinates, through the screen, into site client coordinates. Example: entry
// (0,40,120,58), list client origin at screen (500,300), site client origin at screen (100,100)
// gives (400,240,520,258).
TRect TvlCustomGridMovingObject::GetSourceItemBounds() {
  if (TvlCustomGridCellViewInfo* V = GetSourceItemViewInfo()) return V->Bounds;
  TvlCustomGridItemsListBox* List = IsSourceCustomizationForm() ? GetCustomizationFormListBox() : nullptr;
  if (!List) return TRect{};
  // The entry of the item, in the site's coordinates; empty when the list lacks it.
  const Integer Index = List->IndexOfItem(FSourceItem);
  // Without the entry or the list's window there is nothing to measure, so the bounds are empty.
  if (Index == -1 || !List->InnerListBox()->HandleAllocated()) return TRect{};
  const TRect R = List->InnerListBox()->ItemRect(Index);
  if (vlIsRectEmpty(R)) return TRect{};
  const TPoint TopLeft = Site()->ScreenToClient(List->InnerListBox()->ClientToScreen(TPoint{R.Left, R.Top}));
  return TRect{TopLeft.X, TopLeft.Y, TopLeft.X + R.Width(), TopLeft.Y + R.Height()};
}

void TvlCustomGridMovingObject::InitDragImage() {
  const TRect R = GetSourceItemBounds();
  // The image takes its size from the source bounds and its hot spot from SourcePoint.
  FDragImage->Init(R, SourcePoint);
  if (TvlCustomGridCellViewInfo* V = GetSourceItemViewInfo()) {
    TvlCanvas* C = FDragImage->Canvas();
    const TPoint Origin = C->WindowOrg();
    // The view info paints in site coordinates, so the origin is moved to the cell's top-left.
    // Example: a cell at (200,30) lands at the image's (0,0). Finally restores the origin even if
    // Paint raises.
    C->SetWindowOrg(TPoint{V->Bounds.Left, V->Bounds.Top});
    Finally done([&] { C->SetWindowOrg(Origin); });
    V->Paint(C);
  } else if (IsSourceCustomizationForm()) {
    // A form entry is painted at the image's own origin, with the size of its bounds.
    PaintSourceItem(FDragImage->Canvas(), TRect{0, 0, R.Width(), R.Height()}, FSourceItem);
  }
}

void TvlCustomGridMovingObject::PaintSourceItem(TvlCanvas* ACanvas, const TRect& R, TObject* AItem) {
  if (TvlCustomGridItemsListBox* List = GetCustomizationFormListBox())
    List->PaintDragAndDropItem(ACanvas, R, AItem);
}

void TvlCustomGridMovingObject::BeginDragAndDrop() {
  // The image must exist before the arrows, because each arrow is created with the image's
  // AlphaBlended flag.
  FDragImage = CreateFrom(GetDragImageClass());
  InitDragImage();
  for (auto*& Arrow : FArrows)
    Arrow = CreateFrom(GetArrowClass(), static_cast<void (TvlDragAndDropArrow::*)(Boolean)>(&TvlDragAndDropArrow::Create),
                       FDragImage->AlphaBlended());
  // Every pending paint is done now, so none shows later through the image.
  if (TvlCustomGrid* Grid = GridView()->Grid()) Grid->UpdateWithChildren();
  // The inherited drag starts only once the image and both arrows exist.
  inherited::BeginDragAndDrop();
}

void TvlCustomGridMovingObject::DragAndDrop(const TPoint& P, Boolean& Accepted) {
  inherited::DragAndDrop(P, Accepted);
  // P is in site client coordinates, while the image moves in screen coordinates.
  FDragImage->MoveTo(Site()->ClientToScreen(P));
  FDragImage->SetVisible(true);
}

void TvlCustomGridMovingObject::AfterScrolling() {
  // Arrows exist only between BeginDragAndDrop and AfterDragAndDrop; empty slots are skipped.
  for (TvlDragAndDropArrow* Arrow : FArrows)
    if (Arrow) Arrow->SetVisible(true);
  inherited::AfterScrolling();
}

void TvlCustomGridMovingObject::AfterDragAndDrop(Boolean Accepted) {
  inherited::AfterDragAndDrop(Accepted);
  // FreeAndNil leaves the slots null, so AfterScrolling finds nothing to show after the drag.
  for (auto*& Arrow : FArrows) FreeAndNil(Arrow);
  FreeAndNil(FDragImage);
}

// --- The customization form -----------------------------------------------------------------------

void TvlCustomGridCustomizationForm::Create(TvlCustomGridController* AController) {
  // Set first: GridView(), used below for the font and the look and feel, reads it.
  FController = AController;
  // The form is made with no owner.
  CreateNew(nullptr);
  SetCaption(vlGetResourceStringText(&svlGridCustomizationFormCaption));
  SetBorderStyle(bsSizeToolWin);
  SetPosition(poDesigned);
  // The font must be in place before CalculateConsts measures text with it.
  if (TvlCustomGrid* Grid = GridView()->Grid()) Font()->Assign(Grid->Font());
  // The margin is needed before CreateControls, which places the page control inside it.
  CalculateConsts();
  CreateControls();
}

void TvlCustomGridCustomizationForm::Destroy() {
  // The timer goes first so no tick reaches CheckState while the form is being torn down.
  FreeAndNil(FHookTimer);
  TvlCustomGridController* C = FController;
  // Cleared before SetCustomization(false), so anything it reaches that checks FController (as
  // CheckState does) finds none.
  FController = nullptr;
  if (C) C->SetCustomization(false);
  inherited::Destroy();
}

// Needs a controller; after Destroy has cleared FController this must not be called.
TvlCustomGridView* TvlCustomGridCustomizationForm::GridView() const { return FController->GridView(); }

// The form's canvas does not follow its font by itself.
void TvlCustomGridCustomizationForm::CalculateConsts() {
  Canvas()->Font()->Assign(Font());
  // The margin is a sixth of the text height, by integer division: 18 gives 3, and 16 gives 2.
  FOffset = Canvas()->TextHeight(u"Qq") / 6;
}

TRect TvlCustomGridCustomizationForm::GetContentBounds() {
  // The client rectangle shrunk by FOffset on each side. Example: a 300x400 client with offset 3
  // gives (3,3,297,397).
  return vlInflateRectBy(ClientRect(), -FOffset, -FOffset);
}

TRect TvlCustomGridCustomizationForm::GetPageControlBounds() { return GetContentBounds(); }

void TvlCustomGridCustomizationForm::CreateControls() {
  // Owned by the form and anchored on all sides, so it resizes with the form. Its look and feel
  // follows the view's, and InitPageControl lets descendants add pages after it is parented.
  FPageControl = New<TvlPageControl>(static_cast<TComponent*>(this));
  FPageControl->SetBoundsRect(GetPageControlBounds());
  FPageControl->SetAnchors(TAnchors{akLeft, akTop, akRight, akBottom});
  FPageControl->SetFocusable(false);
  FPageControl->SetHotTrack(true);
  FPageControl->LookAndFeel()->SetMasterLookAndFeel(GridView()->LookAndFeel());
  FPageControl->SetParent(this);
  InitPageControl();
}

TvlTabSheet* TvlCustomGridCustomizationForm::CreatePage(const String& ACaption, Boolean AVisible) {
  // Owned by the form. A page made with AVisible false cannot be made active through ActivatePage.
  TvlTabSheet* Page = New<TvlTabSheet>(static_cast<TComponent*>(this));
  Page->SetCaption(ACaption);
  Page->SetTabVisible(AVisible);
  Page->SetPageControl(FPageControl);
  return Page;
}

void TvlCustomGridCustomizationForm::ActivatePage(TvlTabSheet* APage) {
  if (APage && APage->TabVisible()) FPageControl->SetActivePage(APage);
}

// A popup window over the view's site: it floats above the grid and follows it.
void TvlCustomGridCustomizationForm::CreateParams(TCreateParams& Params) {
  inherited::CreateParams(Params);
  TvlGridSite* Site = FController ? FController->Site() : nullptr;
  // With no controller, or a site without a window, the default parent stays.
  if (Site && Site->HandleAllocated()) Params.WndParent = Site->Handle();
}

void TvlCustomGridCustomizationForm::DoShow() {
  inherited::DoShow();
  // The timer is made once and reused across shows. It has no owner, so DoClose and Destroy free
  // it themselves.
  if (!FHookTimer) {
    FHookTimer = New<TvlTimer>(static_cast<TComponent*>(nullptr));
    FHookTimer->SetInterval(HookTimerInterval);
    FHookTimer->SetOnTimer(TNotifyEvent(this, &TvlCustomGridCustomizationForm::HookTimerHandler));
  }
  FHookTimer->SetEnabled(true);
}

void TvlCustomGridCustomizationForm::CheckState() {
  if (!FController) return;
  TvlCustomGridView* View = GridView();
  TvlGridSite* Site = View->Site();
  TCustomForm* Holder = Site ? GetParentForm(Site) : nullptr;
  // Minimised is tested first, so a minimised application or holder form only hides the form and
  // leaves the customization on.
  const Boolean Minimized = win::IsIconic(Application->Handle()) ||
                            (Holder && Holder->HandleAllocated() && win::IsIconic(Holder->Handle()));
  if (Minimized) {
    if (HandleAllocated() && win::IsWindowVisible(Handle())) win::ShowWindow(Handle(), win::SW_HIDE);
  } else if (!View->Visible() || !Site || !Site->HandleAllocated() || !win::IsWindowVisible(Site->Handle())) {
    // A hidden view, a missing or windowless site, or an invisible site window switches the
    // customization off.
    FController->SetCustomization(false);
  } else if (HandleAllocated() && !win::IsWindowVisible(Handle())) {
    // Shown again without taking the focus, and only when its window exists and is hidden.
    win::ShowWindow(Handle(), win::SW_SHOWNOACTIVATE);
  }
}

void TvlCustomGridCustomizationForm::DoClose(TCloseAction& Action) {
  inherited::DoClose(Action);
  // Closing always frees the form. The timer is freed now, so no tick runs between the close and
  // the free.
  Action = caFree;
  FreeAndNil(FHookTimer);
}

