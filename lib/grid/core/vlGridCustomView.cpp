// The view framework: change objects, handler bases, options and styles
// bases, the listener link and the view base.
#include "lib/grid/core/vlGridCustomView.h"
#include "lib/grid/customization/vlGridCustomizationForm.h"

#include <algorithm>
#include <utility>

#include "lib/data/vlCustomData.h"
#include "lib/data/vlDataController.h"
#include "lib/foundation/vlGraphics.h"
#include "lib/grid/core/vlGrid.h"
#include "lib/grid/core/vlGridHitTest.h"
#include "lib/grid/core/vlGridLevel.h"
#include "lib/grid/core/vlGridRegisteredViews.h"
#include "lib/lookandfeel/vlWindowUtils.h"
#include "platform/classes/ModuleInit.h"
#include "platform/classes/TypInfoBuild.h"
#include "platform/rtl/Finally.h"
#include "platform/rtl/Format.h"
#include "platform/vcl/ControlsPublish.h"
#include "platform/vcl/Forms.h"
#include "platform/win/GdiText.h"

namespace {

// Removes only the first matching pointer and does nothing when the value is absent.
// RemoveActiveViewInfo uses std::remove instead when every copy must go.
template <class T>
void EraseValue(std::vector<T*>& AList, T* AValue) {
  auto it = std::find(AList.begin(), AList.end(), AValue);
  if (it != AList.end()) AList.erase(it);
}

// Zero or negative width or height counts as empty. For example, {0,0,0,10} and {5,5,3,9} are both
// empty.
Boolean IsEmptyRect(const TRect& R) { return R.Right <= R.Left || R.Bottom <= R.Top; }

// Half-open test: the right and bottom edges lie outside. With R={0,0,10,10}, the point (9,9) is
// inside and (10,5) is not.
Boolean PointInRect(const TRect& R, const TPoint& P) {
  return P.X >= R.Left && P.X < R.Right && P.Y >= R.Top && P.Y < R.Bottom;
}

}  // namespace

// --- Start-up: the hit-test pool and the registry of view kinds ---------------------------------

namespace {

// Sorting is switched on before the registry is published, so nothing sees it unsorted.
void Startup() {
  SetGridHitTests(New<TGridHitTests>());
  TvlGridRegisteredViews* Views = New<TvlGridRegisteredViews>(true);
  Views->SetSorted(true);
  vlSetGridRegisteredViews(Views);
}

// Each global is reset to null before its object is freed, so nothing reached during Free can read
// an object already half destroyed. The two are torn down in the reverse order of Startup.
void Shutdown() {
  TvlGridRegisteredViews* Views = vlGridRegisteredViews();
  vlSetGridRegisteredViews(nullptr);
  Free(Views);
  TGridHitTests* Pool = GridHitTests();
  SetGridHitTests(nullptr);
  Free(Pool);
}

}  // namespace

// Ties this unit's Startup and Shutdown to its initialization and finalization.
CL_UNIT_STEPS(vlGridCustomView, &Startup, &Shutdown);

// --- Changes ------------------------------------------------------------------------------------

CL_IMPLEMENT_CLASS(TvlCustomGridChange)
CL_IMPLEMENT_CLASS(TvlCustomGridViewChange)
CL_IMPLEMENT_CLASS(TvlGridLayoutChange)
CL_IMPLEMENT_CLASS(TvlGridSizeChange)
CL_IMPLEMENT_CLASS(TvlGridSiteBoundsChange)
CL_IMPLEMENT_CLASS(TvlGridViewChange)
CL_IMPLEMENT_CLASS(TvlGridControlFocusChange)
CL_IMPLEMENT_CLASS(TvlGridStylesChange)

void TvlCustomGridChange::Execute() { throw EAbstractError(u"Abstract Error"); }

// The base test compares only the concrete class. Subclasses add their own fields on top, and they
// rely on this check before casting AChange.
Boolean TvlCustomGridChange::IsEqual(TvlCustomGridChange* AChange) {
  return AChange->ClassType() == ClassType();
}

// The view pointer is stored as given and may be null. Null means the change concerns the whole
// grid, as the Execute methods below show.
void TvlCustomGridViewChange::Create(TvlCustomGridView* AGridView) {
  inherited::Create();
  FGridView = AGridView;
}

// The static_cast is sound because the inherited test has already required AChange to be of this
// same class.
Boolean TvlCustomGridViewChange::IsEqual(TvlCustomGridChange* AChange) {
  return inherited::IsEqual(AChange) && static_cast<TvlCustomGridViewChange*>(AChange)->GridView() == FGridView;
}

// Compatible when AChange is a layout change for the whole grid or for a master of this view, or a
// size change for the whole grid, for this view or for one of its masters. For example, a layout
// change for a detail view D is compatible with a size change on D's master M, but not with a
// layout change on D itself.
Boolean TvlGridLayoutChange::IsCompatibleWith(TvlCustomGridChange* AChange) {
  TvlCustomGridView* V = GridView();
  if (auto* L = dynamic_cast<TvlGridLayoutChange*>(AChange))
    return !L->GridView() || (V && V->HasAsMaster(L->GridView()));
  if (auto* S = dynamic_cast<TvlGridSizeChange*>(AChange))
    return !S->GridView() || (V && (S->GridView() == V || V->HasAsMaster(S->GridView())));
  return false;
}

// With no view, the whole grid recalculates and repaints. With a view, only a changeable view with
// a site of non-empty bounds is recalculated in place, and the grid hears DoLayoutChanged in both
// cases.
void TvlGridLayoutChange::Execute() {
  TvlCustomGrid* Grid = Control();
  TvlCustomGridView* V = GridView();
  if (!V) {
    if (Grid && Grid->ViewInfo()) {
      Grid->ViewInfo()->MainCalculate();
      Grid->Painter()->Invalidate(true);
    }
  } else if (V->Changeable()) {
    TvlGridSite* Site = V->Site();
    if (Site) {
      const TRect R = Site->BoundsRect();
      // An empty site rectangle means the view has not been placed yet, so no layout is attempted
      // on it.
      if (!IsEmptyRect(R)) {
        V->ViewInfo()->MainCalculate(R);
        V->Painter()->Invalidate();
      }
    }
  }
  // Runs after the recalculation, and is skipped while the grid tears itself down.
  if (Grid && !Grid->IsDestroying()) Grid->DoLayoutChanged(V);
}

// Re-runs the view's bounds handling, with false meaning the change is not limited to the view
// itself.
void TvlGridSiteBoundsChange::Execute() {
  if (TvlCustomGridView* V = GridView()) V->BoundsChanged(false);
}

// AKeepMaster keeps the master rows' measurements, and AUpdateGridViewOnly limits the work to this
// view. See Execute for how the two combine.
void TvlGridSizeChange::Create(TvlCustomGridView* AGridView, Boolean AKeepMaster, Boolean AUpdateGridViewOnly) {
  inherited::Create(AGridView);
  FKeepMaster = AKeepMaster;
  FUpdateGridViewOnly = AUpdateGridViewOnly;
}

// Two size changes are equal only when the view and both flags match.
Boolean TvlGridSizeChange::IsEqual(TvlCustomGridChange* AChange) {
  if (!inherited::IsEqual(AChange)) return false;
  auto* S = static_cast<TvlGridSizeChange*>(AChange);
  return S->FKeepMaster == FKeepMaster && S->FUpdateGridViewOnly == FUpdateGridViewOnly;
}

// Only a self-limited change can be compatible, and then only with a size change on the same view
// that carries the same keep-master flag.
Boolean TvlGridSizeChange::IsCompatibleWith(TvlCustomGridChange* AChange) {
  auto* S = dynamic_cast<TvlGridSizeChange*>(AChange);
  return S && FUpdateGridViewOnly && S->GridView() == GridView() && S->FKeepMaster == FKeepMaster;
}

// Cached row measurements are dropped first, so whichever layout follows re-measures. A
// self-limited change that keeps the master lays out the view alone. A root view hands the layout
// to the grid unless it is a pattern. A detail asks its master to resize.
void TvlGridSizeChange::Execute() {
  TvlCustomGrid* Grid = Control();
  TvlCustomGridView* V = GridView();
  if (!V) {
    // A grid-wide size change resizes the active view, or lays out the whole grid when no view is
    // active.
    if (!Grid) return;
    if (TvlCustomGridView* Active = Grid->ActiveView())
      Active->SizeChanged(false, FKeepMaster);
    else
      Grid->LayoutChanged();
    return;
  }
  // Hidden views and views with no grid are skipped, since Changeable requires both visibility, or
  // pattern status, and a grid.
  if (!V->Changeable()) return;
  if (V->ViewInfoCache()) V->ViewInfoCache()->UnassignValues(FKeepMaster);
  if (FUpdateGridViewOnly && FKeepMaster) {
    V->LayoutChanged(true);
  } else if (!V->MasterGridView()) {
    if (V->IsPattern())
      V->LayoutChanged(true);
    else if (V->Grid())
      V->Grid()->LayoutChanged();
  } else if (!V->IsPattern()) {
    // SizeChanged returns false when the master dropped the change (for example while it
    // calculates). The detail then lays itself out so the change is not lost.
    if (!V->MasterGridView()->SizeChanged(false, FKeepMaster)) V->LayoutChanged(true);
  }
}

// ARepaint asks Execute to invalidate the site after the recalculation.
void TvlGridStylesChange::Create(TvlCustomGridView* AGridView, Boolean ARepaint) {
  inherited::Create(AGridView);
  FRepaint = ARepaint;
}

// Recalculates with every cached value dropped, master included, because styles can change row
// sizes anywhere in the view.
void TvlGridStylesChange::Execute() {
  TvlCustomGridView* V = GridView();
  if (!V || !V->Changeable() || !V->Site()) return;
  const TRect R = V->Site()->BoundsRect();
  if (IsEmptyRect(R)) return;
  // A handler of the layout may free the view.
  TvlObjectLinkScope Alive(V);
  if (V->ViewInfoCache()) V->ViewInfoCache()->UnassignValues(true);
  V->ViewInfo()->MainCalculate(R);
  // The view is checked again after MainCalculate, since the layout's handlers may have freed it
  // or started its destruction.
  if (!FRepaint || !Alive.Alive() || V->IsDestroying()) return;
  if (TvlGridSite* Site = V->Site()) {
    // Marks the view as having asked for a styles repaint before invalidating. ReportChange reads
    // this state to decide whether later style changes still need one.
    V->SetStylesRepaint(TvlCustomGridView::srAsked);
    Site->Invalidate();
  }
}

// A change that repaints and one that does not are treated as different changes.
Boolean TvlGridStylesChange::IsEqual(TvlCustomGridChange* AChange) {
  return inherited::IsEqual(AChange) && static_cast<TvlGridStylesChange*>(AChange)->FRepaint == FRepaint;
}

// A non-repainting styles change is compatible with a repainting one for the same view. It is also
// compatible with a layout or size change aimed at the whole grid, at this view or at one of its
// masters.
Boolean TvlGridStylesChange::IsCompatibleWith(TvlCustomGridChange* AChange) {
  if (auto* S = dynamic_cast<TvlGridStylesChange*>(AChange))
    return S->FRepaint && !FRepaint && S->GridView() == GridView();
  if (!dynamic_cast<TvlGridLayoutChange*>(AChange) && !dynamic_cast<TvlGridSizeChange*>(AChange)) return false;
  // Both classes accepted above are built around a view, which the cast relies on to read that
  // view.
  TvlCustomGridView* C = static_cast<TvlCustomGridViewChange*>(AChange)->GridView();
  TvlCustomGridView* V = GridView();
  return !C || C == V || (V && V->HasAsMaster(C));
}

// The change takes ownership of AUpdateRegion and frees it in Destroy, so callers pass a copy they
// no longer use.
void TvlGridViewChange::Create(TvlCustomGridView* AGridView, const TRect& AUpdateBounds, TvlRegion* AUpdateRegion) {
  inherited::Create(AGridView);
  FUpdateBounds = AUpdateBounds;
  FUpdateRegion = AUpdateRegion;
}

// Frees the owned region.
void TvlGridViewChange::Destroy() {
  FreeAndNil(FUpdateRegion);
  inherited::Destroy();
}

// Two changes without regions compare their bounds, and two with regions compare the regions. If
// one has a region and the other does not, they are unequal.
Boolean TvlGridViewChange::IsEqual(TvlCustomGridChange* AChange) {
  if (!inherited::IsEqual(AChange)) return false;
  auto* C = static_cast<TvlGridViewChange*>(AChange);
  if (!FUpdateRegion && !C->FUpdateRegion) return FUpdateBounds == C->FUpdateBounds;
  return FUpdateRegion && C->FUpdateRegion && FUpdateRegion->IsEqual(C->FUpdateRegion);
}

// Compatible only with a layout or size change for exactly this view. A grid-wide change (null
// view) does not match unless this change also has no view.
Boolean TvlGridViewChange::IsCompatibleWith(TvlCustomGridChange* AChange) {
  if (!dynamic_cast<TvlGridLayoutChange*>(AChange) && !dynamic_cast<TvlGridSizeChange*>(AChange)) return false;
  return static_cast<TvlCustomGridViewChange*>(AChange)->GridView() == GridView();
}

// Repaint precedence: non-empty bounds first, then the region, otherwise the whole view. A change
// built from a region always carries empty bounds, so its region is used.
void TvlGridViewChange::Execute() {
  TvlCustomGridView* V = GridView();
  if (!V || !V->Painter()) return;
  if (!IsEmptyRect(FUpdateBounds))
    V->Painter()->Invalidate(FUpdateBounds);
  else if (FUpdateRegion)
    V->Painter()->Invalidate(FUpdateRegion);
  else
    V->Painter()->Invalidate();
}

// Skipped for views that are hidden or have no grid.
void TvlGridControlFocusChange::Execute() {
  TvlCustomGridView* V = GridView();
  if (V && V->Changeable()) V->Controller()->ControlFocusChanged();
}

// --- Handlers -------------------------------------------------------------------------------------

CL_IMPLEMENT_CLASS(TvlGridViewHandler)
CL_IMPLEMENT_CLASS(TvlCustomGridViewData)
Boolean TvlCustomGridViewData::IsEmpty() {
  // A view with no data controller counts as empty, just as one with zero rows does.
  TvlCustomDataController* DC = DataController();
  return !DC || DC->GetRowCount() == 0;
}

// The handler keeps its own view pointer, which every forwarding accessor below reads. They must
// not be called before Create has run.
void TvlGridViewHandler::Create(TvlCustomGridView* AGridView) {
  inherited::Create(AGridView);
  FGridView = AGridView;
}

// The update lock goes through the view, so a handler's lock nests with the view's and the grid's
// counts.
void TvlGridViewHandler::BeginUpdate() { FGridView->BeginUpdate(); }
void TvlGridViewHandler::EndUpdate() { FGridView->EndUpdate(); }
// Each accessor below asks the view anew, so a handler never holds a stale pointer when the view
// swaps a part.
TvlCustomGrid* TvlGridViewHandler::Control() const { return FGridView->Grid(); }
TvlCustomGridController* TvlGridViewHandler::Controller() const { return FGridView->Controller(); }
TvlCustomDataController* TvlGridViewHandler::DataController() const { return FGridView->DataController(); }
TvlCustomLookAndFeelPainterClass TvlGridViewHandler::LookAndFeelPainter() const {
  return FGridView->LookAndFeelPainter();
}
TvlCustomGridPainter* TvlGridViewHandler::Painter() const { return FGridView->Painter(); }
TvlGridSite* TvlGridViewHandler::Site() const { return FGridView->Site(); }
TvlCustomGridViewData* TvlGridViewHandler::ViewData() const { return FGridView->ViewData(); }
TvlCustomGridViewInfo* TvlGridViewHandler::ViewInfo() const { return FGridView->ViewInfo(); }

// --- View info ----------------------------------------------------------------------------------

CL_IMPLEMENT_CLASS(TvlCustomGridViewInfo)

void TvlCustomGridViewInfo::Create(TvlCustomGridView* AGridView) {
  // Coordinate checks and site hiding are allowed by default. A subclass whose GetSiteClass
  // returns null gets a view info with no site, which MainCalculate and the site-dependent methods
  // handle.
  inherited::Create(AGridView);
  FAllowCheckCoordinates = true;
  FAllowHideSite = true;
  if (TvlGridSiteClass SiteClass = GetSiteClass()) FSite = CreateFrom(SiteClass, this);
  CreateViewInfos();
}

void TvlCustomGridViewInfo::Destroy() {
  // A site freed during its own message outlives this view info until the
  // message returns: it forgets the view info first.
  if (FSite) FSite->FViewInfo = nullptr;
  FreeAndNil(FSite);
  // Only the pointers are dropped here: the list does not own the cell view infos it tracks.
  FActiveViewInfos.clear();
  inherited::Destroy();
}

// Runs the virtual DestroyViewInfos while the object is still whole, so subclass overrides can
// still free their parts before Destroy begins.
void TvlCustomGridViewInfo::BeforeDestruction() {
  inherited::BeforeDestruction();
  DestroyViewInfos(false);
}

// The design selector exists only while the view is being designed.
void TvlCustomGridViewInfo::CreateViewInfos() {
  if (GridView()->ComponentState().Contains(csDesigning))
    FDesignSelectorViewInfo = CreateFrom(GetDesignSelectorViewInfoClass(), this);
}

// The flag tells overrides whether a rebuild follows. The base frees only the design selector.
void TvlCustomGridViewInfo::DestroyViewInfos(Boolean AIsRecreating) { FreeAndNil(FDesignSelectorViewInfo); }

// Clearing the assigned flag makes ClientBounds compute its value again for the new view infos.
void TvlCustomGridViewInfo::RecreateViewInfos() {
  FClientBoundsAssigned = false;
  DestroyViewInfos(true);
  CreateViewInfos();
}

TvlGridDesignSelectorViewInfoClass TvlCustomGridViewInfo::GetDesignSelectorViewInfoClass() {
  return ClassOf<TvlGridDesignSelectorViewInfo>();
}

TvlGridSiteClass TvlCustomGridViewInfo::GetSiteClass() { return ClassOf<TvlGridSite>(); }

// A site may be hidden when there is no grid, the view is dying, or no view holds focus. It is
// kept when hiding is turned off, when the site itself has focus, or when the focused view's site
// lies inside this one.
Boolean TvlCustomGridViewInfo::CanHideSite() {
  TvlCustomGrid* Grid = Control();
  if (!Grid || GridView()->IsDestroying()) return true;
  if (!FAllowHideSite || (FSite && FSite->Focused())) return false;
  TvlCustomGridView* FocusedView = Grid->FocusedView();
  if (!FocusedView) return true;
  // The focused view's site inside this one (or this one itself) keeps it.
  for (TControl* C = FocusedView->Site(); C; C = C->Parent())
    if (C == FSite) return false;
  return true;
}

void TvlCustomGridViewInfo::AfterCalculating() {
  // A layout made only to measure the view's height (at a parked place) sets
  // no scroll bars: they would resize the site and ask for another layout.
  if (!IsInternalUse() && !FSizeCalculating) Controller()->UpdateScrollBars(true);
  // Coordinate checks follow the layout only outside internal use and while allowed.
  if (CanCheckCoordinates()) Controller()->DoCheckCoordinates();
}

// The mouse position is refreshed before every layout, so hot-tracking inside Calculate sees where
// the cursor is now.
void TvlCustomGridViewInfo::BeforeCalculating() { UpdateMousePos(); }

// A parked site keeps its last mouse position. At design time, or without a window handle, the
// position is set to (MaxInt, MaxInt), which lies outside any real bounds.
void TvlCustomGridViewInfo::UpdateMousePos() {
  if (!FSite || FSite->Left() == ParkedSiteLeft) return;
  if (FSite->HandleAllocated() && !GridView()->ComponentState().Contains(csDesigning) &&
      !FSite->ComponentState().Contains(csDesigning))
    FMousePos = FSite->ScreenToClient(vlGetMouseCursorPos());
  else
    FMousePos = TPoint{MaxInt, MaxInt};
}

// The base lays out only the design selector, at its fixed default size. Subclasses add the
// content.
void TvlCustomGridViewInfo::Calculate() {
  if (!FDesignSelectorViewInfo) return;
  const TPoint P = GetDesignSelectorPosition();
  FDesignSelectorViewInfo->Calculate(P.X, P.Y, TvlGridDesignSelectorViewInfo::DefaultWidth,
                                     TvlGridDesignSelectorViewInfo::DefaultHeight);
}

// The base takes the whole bounds as the client area. Subclasses may narrow it.
void TvlCustomGridViewInfo::CalculateClientBounds(TRect& R) { R = FBounds; }

// Adds the horizontal scroll bar's height to the content height the caller has already summed.
// AFullyVisible is left for subclasses to set.
void TvlCustomGridViewInfo::CalculateHeight(const TPoint& AMaxSize, Integer& AHeight,
                                            Boolean& AFullyVisible) {
  if (FSite && FSite->HScrollBarVisible()) AHeight += FSite->HScrollBar()->Height();
}

// For example, a width of 500 plus a 17-pixel vertical bar against a limit of 510 gives 510. The
// clamp applies after the bar is added.
void TvlCustomGridViewInfo::CalculateWidth(const TPoint& AMaxSize, Integer& AWidth) {
  if (FSite && FSite->VScrollBarVisible()) AWidth += FSite->VScrollBar()->Width();
  if (AWidth > AMaxSize.X) AWidth = AMaxSize.X;
}

// Internal-use layouts never move the focused cell into view.
Boolean TvlCustomGridViewInfo::CanCheckCoordinates() { return !IsInternalUse() && FAllowCheckCoordinates; }

// The instance comes from the pooled class's Instance, so it is shared and the caller should not
// keep it. The view info is cleared, and the grid view is set in InitHitTest.
TvlCustomGridHitTest* TvlCustomGridViewInfo::GetContentHitTest(const TPoint& APos) {
  TvlCustomGridHitTest* Result = ClassOf<TvlGridViewNoneHitTest>()->Instance(APos);
  Result->SetViewInfo(nullptr);
  InitHitTest(Result);
  return Result;
}

// Painting waits during both a layout and a visibility change, since either can leave the cell
// view infos half built.
Boolean TvlCustomGridViewInfo::IsPaintAllowed() { return !FIsCalculating && !FVisibilityChanging; }

// Only bitmap slot 0 is read by the base view info.
TBitmap* TvlCustomGridViewInfo::GetBackgroundBitmap() {
  return GridView()->BackgroundBitmaps()->GetBitmap(0);
}

// The record starts with clDefault colors and no font, so an unset style falls back to clDefault.
TColor TvlCustomGridViewInfo::GetBackgroundColor() {
  TvlViewParams Params{nullptr, clDefault, nullptr, clDefault};
  GridView()->Styles()->GetViewParams(vsBackground, nullptr, nullptr, Params);
  return Params.Color;
}

// The selector sits at the top-left of the laid-out bounds.
TPoint TvlCustomGridViewInfo::GetDesignSelectorPosition() { return FBounds.TopLeft(); }

// Neither a measuring layout nor internal use, nor a data controller that is updating its items,
// may reparent or hide the site.
Boolean TvlCustomGridViewInfo::CanChangeSiteVisibility() {
  TvlCustomDataController* DC = DataController();
  return !IsInternalUse() && !FSizeCalculating && !(DC && DC->IsUpdatingItems());
}

// Only view hit tests carry a view. Other kinds pass through unchanged.
void TvlCustomGridViewInfo::InitHitTest(TvlCustomGridHitTest* AHitTest) {
  if (auto* ViewHitTest = dynamic_cast<TvlCustomGridViewHitTest*>(AHitTest))
    ViewHitTest->SetGridView(GridView());
}

// Showing moves the site under its master's site or the grid when needed. Hiding removes the
// parent only if CanHideSite allows it; otherwise the site stays parented at ParkedSiteLeft.
void TvlCustomGridViewInfo::VisibilityChanged(Boolean AVisible) {
  UpdateMousePos();
  if (!FSite) return;
  if (AVisible) {
    TWinControl* Parent = GetSiteParent();
    if (FSite->Parent() != Parent) FSite->SetParent(Parent);
  } else if (CanHideSite()) {
    FSite->SetParent(nullptr);
  } else {
    // Out of sight but still parented, so that a focused control inside keeps the focus.
    FSite->SetLeft(ParkedSiteLeft);
  }
}

// Order of precedence: a point on screen over the open customization form wins, then the design
// selector's own hit, then the content. A null result from the selector falls through to the
// content.
TvlCustomGridHitTest* TvlCustomGridViewInfo::GetHitTest(const TPoint& P) {
  TvlCustomGridHitTest* Result = nullptr;
  TCustomForm* Form = Controller() ? Controller()->CustomizationForm() : nullptr;
  if (Form && FSite && FSite->HandleAllocated() &&
      PointInRect(Form->BoundsRect(), FSite->ClientToScreen(P))) {
    Result = ClassOf<TvlGridCustomizationFormHitTest>()->Instance(P);
    Result->SetViewInfo(nullptr);
    InitHitTest(Result);
  } else if (FDesignSelectorViewInfo) {
    Result = FDesignSelectorViewInfo->GetHitTest(P);
  }
  if (!Result) Result = GetContentHitTest(P);
  return Result;
}

TvlCustomGridHitTest* TvlCustomGridViewInfo::GetHitTest(Integer X, Integer Y) {
  return GetHitTest(TPoint{X, Y});
}

// A nested call while calculating does nothing. The Finally clears the flag and runs the
// after-steps and visibility update even when Calculate raises.
void TvlCustomGridViewInfo::MainCalculate(const TRect& ABounds) {
  if (FIsCalculating) return;
  TvlGridUse Use(GridView());
  BeforeCalculating();
  FIsCalculating = true;
  Finally done([&] {
    FIsCalculating = false;
    AfterCalculating();
    DoVisibilityChanged(true);
  });
  if (FSite) {
    FSite->SetBoundsRect(ABounds);
    // Without the scroll bars and what the view info keeps off the client area.
    FBounds = FSite->ClientBounds();
  } else {
    // Without a site the bounds are moved to the origin. For example, {10,20,110,70} becomes
    // {0,0,100,50}.
    FBounds = TRect{0, 0, ABounds.Right - ABounds.Left, ABounds.Bottom - ABounds.Top};
  }
  Calculate();
}

// Lays out again at the site's current place. A site-less view info does nothing here.
void TvlCustomGridViewInfo::Recalculate() {
  if (FSite) MainCalculate(FSite->BoundsRect());
}

// The flag makes IsPaintAllowed refuse painting while the site is being reparented or parked.
void TvlCustomGridViewInfo::DoVisibilityChanged(Boolean AVisible) {
  if (!CanChangeSiteVisibility()) return;
  FVisibilityChanging = true;
  Finally done([&] { FVisibilityChanging = false; });
  // A visibility request is honoured only if the view itself is visible. Requests to show a hidden
  // view turn into hiding.
  VisibilityChanged(AVisible && GridView()->Visible());
}

// The size flag keeps this measuring pass from touching scroll bars or site visibility (see
// AfterCalculating and CanChangeSiteVisibility).
void TvlCustomGridViewInfo::GetHeight(const TPoint& AMaxSize, Integer& AHeight, Boolean& AFullyVisible) {
  TvlGridUse Use(GridView());
  FSizeCalculating = true;
  Finally done([&] { FSizeCalculating = false; });
  CalculateHeight(AMaxSize, AHeight, AFullyVisible);
}

// Same guard as GetHeight. The width is clamped in CalculateWidth.
void TvlCustomGridViewInfo::GetWidth(const TPoint& AMaxSize, Integer& AWidth) {
  TvlGridUse Use(GridView());
  FSizeCalculating = true;
  Finally done([&] { FSizeCalculating = false; });
  CalculateWidth(AMaxSize, AWidth);
}

// Measures on the site's active canvas, whose font is left changed afterwards. "Qq" spans both the
// ascender and the descender, so the height covers the full line.
Integer TvlCustomGridViewInfo::GetFontHeight(TFont* AFont) {
  TvlCanvas* C = Canvas();
  C->Font()->Assign(AFont);
  return C->TextHeight(u"Qq");
}

// The record is zeroed first, so fields stay zero if GetTextMetricsW fails.
void TvlCustomGridViewInfo::GetFontMetrics(TFont* AFont, win::TEXTMETRICW& AMetrics) {
  TvlCanvas* C = Canvas();
  C->Font()->Assign(AFont);
  AMetrics = win::TEXTMETRICW{};
  win::GetTextMetricsW(C->Handle(), &AMetrics);
}

// A detail sits in its master's site, and every other view sits directly in the grid. A detail
// with no master view falls back to the grid.
TWinControl* TvlCustomGridViewInfo::GetSiteParent() {
  if (GridView()->IsDetail())
    if (TvlCustomGridView* Master = GridView()->MasterGridView()) return Master->Site();
  return Control();
}

// Duplicates are allowed. RemoveActiveViewInfo then decides whether one copy or all copies go.
void TvlCustomGridViewInfo::AddActiveViewInfo(TvlCustomGridCellViewInfo* AViewInfo) {
  FActiveViewInfos.push_back(AViewInfo);
}

Boolean TvlCustomGridViewInfo::IsViewInfoActive(TvlCustomGridCellViewInfo* AViewInfo) {
  return std::find(FActiveViewInfos.begin(), FActiveViewInfos.end(), AViewInfo) != FActiveViewInfos.end();
}

// With AAll every copy is erased; otherwise only the first one is.
void TvlCustomGridViewInfo::RemoveActiveViewInfo(TvlCustomGridCellViewInfo* AViewInfo, Boolean AAll) {
  if (AAll)
    FActiveViewInfos.erase(std::remove(FActiveViewInfos.begin(), FActiveViewInfos.end(), AViewInfo),
                           FActiveViewInfos.end());
  else
    EraseValue(FActiveViewInfos, AViewInfo);
}

// The canvas belongs to the site, so a site-less view info has none.
TvlCanvas* TvlCustomGridViewInfo::Canvas() const { return FSite ? FSite->ActiveCanvas() : nullptr; }

// A value given through SetClientBounds sticks until RecreateViewInfos clears it. Otherwise the
// value is calculated fresh on each call.
TRect TvlCustomGridViewInfo::ClientBounds() {
  if (FClientBoundsAssigned) return FClientBounds;
  TRect R{};
  CalculateClientBounds(R);
  return R;
}

void TvlCustomGridViewInfo::SetClientBounds(const TRect& Value) {
  FClientBounds = Value;
  FClientBoundsAssigned = true;
}

// Both go through ClientBounds, so they follow an assigned value the same way.
Integer TvlCustomGridViewInfo::ClientHeight() { return ClientBounds().Height(); }
Integer TvlCustomGridViewInfo::ClientWidth() { return ClientBounds().Width(); }

// Internal use passes down the master chain, so a detail inside a master laid out for internal use
// is internal too.
Boolean TvlCustomGridViewInfo::IsInternalUse() {
  if (GetIsInternalUse()) return true;
  if (!GridView()->IsDetail()) return false;
  TvlCustomGridView* Master = GridView()->MasterGridView();
  return Master && Master->ViewInfo() && Master->ViewInfo()->IsInternalUse();
}

// --- View-info cache --------------------------------------------------------------------------

CL_IMPLEMENT_CLASS(TvlCustomGridViewInfoCacheItem)
CL_IMPLEMENT_CLASS(TvlCustomGridViewInfoCache)

void TvlCustomGridViewInfoCacheItem::Create(TvlCustomGridViewInfoCache* AOwner, Integer AIndex) {
  // The item keeps its cache and its own index, which is also its slot in the cache's array.
  inherited::Create();
  FOwner = AOwner;
  FIndex = AIndex;
}

// FreeItems runs before the base destructor, so the grid can still hold back items a paint uses.
void TvlCustomGridViewInfoCache::Destroy() {
  FreeItems();
  inherited::Destroy();
}

void TvlCustomGridViewInfoCache::FreeItems() {
  // A layout in progress may hold an item across a handler that changed the
  // rows (a record's height being measured): the grid keeps it until then.
  TvlCustomGrid* G = Control();
  // Only the filled slots are walked, not the whole array. Each slot is set to null before its
  // item is freed, or before the grid keeps that item.
  for (size_t K = 0; K < FFilled.size(); ++K) {
    TvlCustomGridViewInfoCacheItem* Item = std::exchange(FItems[size_t(FFilled[K])], nullptr);
    if (Item && !(G && G->KeepUntilPaintEnds(Item))) Free(Item);
  }
  FFilled.clear();
}

// The cache is emptied first, so the kept slots are null before the resize. Shrinking below a
// quarter of the capacity builds a new vector: with capacity 1000 and a new count of 100, the
// memory is released rather than kept.
void TvlCustomGridViewInfoCache::SetCount(Integer Value) {
  FreeItems();
  // Every slot is nil now: the resize zeroes only the slots added.
  const size_t Count = size_t(std::max<Integer>(Value, 0));
  if (Count < FItems.capacity() / 4) {
    std::vector<TvlCustomGridViewInfoCacheItem*>(Count).swap(FItems);
  } else {
    FItems.resize(Count);
  }
}

TvlCustomGridViewInfoCacheItem* TvlCustomGridViewInfoCache::InternalItems(Integer AIndex) const {
  // Out-of-range indexes give null instead of raising. Slots that have not been filled give null
  // too, because nothing is created here.
  return AIndex >= 0 && AIndex < Count() ? FItems[size_t(AIndex)] : nullptr;
}

// Items are created on first use for a valid index, and the index is noted in FFilled so FreeItems
// and UnassignValues reach it. A bad index raises EListError.
TvlCustomGridViewInfoCacheItem* TvlCustomGridViewInfoCache::Items(Integer AIndex) {
  if (AIndex < 0 || AIndex >= Count()) throw EListError(Format(u"List index out of bounds (%d)", {AIndex}));
  TvlCustomGridViewInfoCacheItem*& Item = FItems[size_t(AIndex)];
  if (!Item) {
    Item = CreateFrom(GetItemClass(AIndex), this, AIndex);
    FFilled.push_back(AIndex);
  }
  return Item;
}

// Concrete caches must return the item class for each row.
TvlCustomGridViewInfoCacheItemClass TvlCustomGridViewInfoCache::GetItemClass(Integer AIndex) {
  throw EAbstractError(u"Abstract Error");
}

// The flag stops re-entry from an item's UnassignValues. The loop reads the size on every pass, so
// items created during the walk are reset too.
void TvlCustomGridViewInfoCache::UnassignValues(Boolean AKeepMaster) {
  if (FUnassigningValues) return;
  FUnassigningValues = true;
  Finally done([&] { FUnassigningValues = false; });
  for (size_t K = 0; K < FFilled.size(); ++K)  // an item made meanwhile joins the walk
    if (TvlCustomGridViewInfoCacheItem* Item = FItems[size_t(FFilled[K])]) Item->UnassignValues(AKeepMaster);
  if (AKeepMaster) return;
  // The master rows that hold the detail re-measure, up the chain.
  TvlCustomGridView* View = GridView();
  // Climbs the master chain. For example, a detail under master row 3 resets that master's item 3,
  // and then goes on to whatever holds the master. Row -1 or a missing cache is skipped.
  while (View && View->IsDetail()) {
    const Integer Index = View->MasterGridRecordIndex();
    View = View->MasterGridView();
    if (!View) break;
    TvlCustomGridViewInfoCache* Cache = View->ViewInfoCache();
    if (Index != -1 && Cache && Index < Cache->Count()) Cache->Items(Index)->UnassignValues(false);
  }
}

// --- Options and styles -------------------------------------------------------------------------

CL_IMPLEMENT_CLASS(TvlCustomGridOptions)
CL_IMPLEMENT_CLASS_PUBLISHED(TvlCustomGridOptionsBehavior, P) {
  // Streamed with a default of true, which matches the value set in Create.
  P.Property(u"PostponedSynchronization", &TvlCustomGridOptionsBehavior::PostponedSynchronization,
             &TvlCustomGridOptionsBehavior::SetPostponedSynchronization)
      .Default(true);
}
CL_IMPLEMENT_CLASS(TvlCustomGridOptionsData)
CL_IMPLEMENT_CLASS(TvlCustomGridOptionsSelection)
CL_IMPLEMENT_CLASS(TvlCustomGridOptionsView)
CL_IMPLEMENT_CLASS(TvlCustomGridStyles)
CL_IMPLEMENT_CLASS_PUBLISHED(TvlCustomGridViewStyles, P) {
  // Background is the only published style of this base class.
  P.Property(u"Background", &TvlCustomGridViewStyles::Background, &TvlCustomGridViewStyles::SetBackground);
}

// Each options object registers itself in the view's list, so the view can forward Notification to
// it. Destroy unregisters it again.
void TvlCustomGridOptions::Create(TvlCustomGridView* AGridView) {
  inherited::Create(AGridView);
  FGridView = AGridView;
  FGridView->AddOptions(this);
}

void TvlCustomGridOptions::Destroy() {
  if (FGridView) FGridView->RemoveOptions(this);
  inherited::Destroy();
}

// An assign from any grid options object stops here without calling the base class. Subclasses
// copy their own fields first and then call up, as the behavior options do.
void TvlCustomGridOptions::Assign(TPersistent* Source) {
  if (dynamic_cast<TvlCustomGridOptions*>(Source)) return;
  inherited::Assign(Source);
}

// Every options change goes through the view's change reporting.
void TvlCustomGridOptions::Changed(TvlGridViewChangeKind AChangeKind) { FGridView->Changed(AChangeKind); }

TvlCustomLookAndFeelPainterClass TvlCustomGridOptions::LookAndFeelPainter() const {
  return FGridView->LookAndFeelPainter();
}

// Matches the published default.
void TvlCustomGridOptionsBehavior::Create(TvlCustomGridView* AGridView) {
  inherited::Create(AGridView);
  FPostponedSynchronization = true;
}

// The value is read through the getter, so a clone source passes on its pattern's setting.
void TvlCustomGridOptionsBehavior::Assign(TPersistent* Source) {
  if (auto* S = dynamic_cast<TvlCustomGridOptionsBehavior*>(Source))
    SetPostponedSynchronization(S->PostponedSynchronization());
  inherited::Assign(Source);
}

// A clone always reports its pattern's setting. Only the pattern's own field counts.
Boolean TvlCustomGridOptionsBehavior::PostponedSynchronization() {
  TvlCustomGridView* Pattern = GridView()->PatternGridView();
  if (Pattern != GridView()) return Pattern->OptionsBehavior()->PostponedSynchronization();
  return FPostponedSynchronization;
}

// A real change is reported as a property change.
void TvlCustomGridOptionsBehavior::SetPostponedSynchronization(Boolean Value) {
  if (FPostponedSynchronization == Value) return;
  FPostponedSynchronization = Value;
  Changed(vcProperty);
}

// Copied through the site, since the value is stored there.
void TvlCustomGridOptionsView::Assign(TPersistent* Source) {
  if (auto* S = dynamic_cast<TvlCustomGridOptionsView*>(Source)) SetScrollBars(S->ScrollBars());
  inherited::Assign(Source);
}

// Without a site, ssBoth is reported.
TScrollStyle TvlCustomGridOptionsView::ScrollBars() const {
  TvlGridSite* S = GridView()->Site();
  return S ? S->ScrollBars() : ssBoth;
}

// Ignored without a site. A change is reported as a layout change because scroll bars alter the
// client area.
void TvlCustomGridOptionsView::SetScrollBars(TScrollStyle Value) {
  TvlGridSite* S = GridView()->Site();
  if (!S || S->ScrollBars() == Value) return;
  S->SetScrollBars(Value);
  Changed(vcLayout);
}

// FGridView is null when the owner is not a view. Every later method checks for that.
void TvlCustomGridStyles::Create(TPersistent* AOwner) {
  inherited::Create(AOwner);
  FGridView = dynamic_cast<TvlCustomGridView*>(AOwner);
}

// Goes through the TPersistent overload so both constructors share one path.
void TvlCustomGridStyles::Create(TvlCustomGridView* AGridView) { Create(static_cast<TPersistent*>(AGridView)); }

TvlCustomGridView* TvlCustomGridStyles::GetGridView() const { return FGridView; }

// Link upkeep and change reporting are skipped once the view is going away.
void TvlCustomGridStyles::NotifyChanged(Integer AIndex) {
  inherited::NotifyChanged(AIndex);
  TvlCustomGridView* View = GetGridView();
  if (!View || View->IsDestroying()) return;
  View->UpdateFakeLinks();
  ReportChange(View);
}

// During a paint, a styles change is queued until the work ends. It repaints only if the view has
// not already asked for a styles repaint. Outside a paint, a size change is reported instead.
void TvlCustomGridStyles::ReportChange(TvlCustomGridView* AView) {
  AView->LookMayHaveChanged();
  TvlCustomGrid* G = AView->Grid();
  if (G && G->IsPainting())
    G->ChangedAfterWork(NewBy<TvlGridStylesChange>(
        static_cast<void (TvlGridStylesChange::*)(TvlCustomGridView*, Boolean)>(&TvlGridStylesChange::Create),
        AView, AView->StylesRepaint() == TvlCustomGridView::srNone));
  else
    AView->Changed(vcSize);
}

// The default font is the grid's. A view with no grid borrows its canvas font.
void TvlCustomGridStyles::GetDefaultViewParams(Integer AIndex, Pointer AData, TvlViewParams& AParams) {
  inherited::GetDefaultViewParams(AIndex, AData, AParams);
  TvlCustomGridView* View = GetGridView();
  if (!View) return;
  if (View->Grid())
    AParams.Font = View->Grid()->Font();
  else if (TvlCanvas* C = View->ViewInfo() ? View->ViewInfo()->Canvas() : nullptr)
    AParams.Font = C->Font();
}

// Lists styles kept in a repository whose owner differs from the view's owner. Each style appears
// once even if several slots use it.
void TvlCustomGridStyles::GetFakeComponentLinks(TList* AList) {
  TvlCustomGridView* View = GetGridView();
  if (!View) return;
  for (Integer I = 0; I < Count(); ++I) {
    TvlCustomStyle* Style = Items(I)->Item;
    TvlStyleRepository* Repository = Style ? Style->StyleRepository() : nullptr;
    if (Repository && Repository->Owner() != View->Owner() &&
        AList->IndexOf(static_cast<TObject*>(Style)) == -1)
      AList->Add(static_cast<TObject*>(Style));
  }
}

// The base assign runs first, then Background is copied through its setter.
void TvlCustomGridViewStyles::Assign(TPersistent* Source) {
  inherited::Assign(Source);
  if (auto* S = dynamic_cast<TvlCustomGridViewStyles*>(Source)) SetBackground(S->Background());
}

// Only the background style gets look-and-feel defaults: the painter's content color with gray
// text. A view-less styles object uses the standard painter.
void TvlCustomGridViewStyles::GetDefaultViewParams(Integer AIndex, Pointer AData, TvlViewParams& AParams) {
  inherited::GetDefaultViewParams(AIndex, AData, AParams);
  if (AIndex != vsBackground) return;
  TvlCustomGridView* View = GetGridView();
  TvlCustomLookAndFeelPainterClass Painter =
      View ? View->LookAndFeelPainter() : ClassOf<TvlStandardLookAndFeelPainter>();
  AParams.Color = Painter->DefaultContentColor();
  AParams.TextColor = clGrayText;
}

// --- Listener link ------------------------------------------------------------------------------

CL_IMPLEMENT_CLASS(TvlGridListenerLink)

void TvlGridListenerLink::Create(TvlCustomGridView* AGridView) {
  // The link only records its view and owns nothing.
  inherited::Create();
  FGridView = AGridView;
}

// Removes itself from the view's list unless the view has already cleared it.
void TvlGridListenerLink::Destroy() {
  if (FGridView) FGridView->UnregisterListenerLink(this);
  inherited::Destroy();
}

// --- The view ---------------------------------------------------------------------------------

CL_IMPLEMENT_CLASS_PUBLISHED(TvlCustomGridView, P) {
  using V = TvlCustomGridView;
  // Defaults match what each getter returns when no site exists or nothing has been set.
  P.Property(u"DragMode", &V::DragMode, &V::SetDragMode).Default(dmManual);
  P.Property(u"PopupMenu", &V::PopupMenu, &V::SetPopupMenu);
  P.Property(u"Synchronization", &V::Synchronization, &V::SetSynchronization).Default(true);
  P.Property(u"OnDblClick", &V::OnDblClick, &V::SetOnDblClick);
  P.Property(u"OnDragDrop", &V::OnDragDrop, &V::SetOnDragDrop);
  P.Property(u"OnDragOver", &V::OnDragOver, &V::SetOnDragOver);
  P.Property(u"OnEndDrag", &V::OnEndDrag, &V::SetOnEndDrag);
  P.Property(u"OnKeyDown", &V::OnKeyDown, &V::SetOnKeyDown);
  P.Property(u"OnKeyPress", &V::OnKeyPress, &V::SetOnKeyPress);
  P.Property(u"OnKeyUp", &V::OnKeyUp, &V::SetOnKeyUp);
  P.Property(u"OnMouseDown", &V::OnMouseDown, &V::SetOnMouseDown);
  P.Property(u"OnMouseEnter", &V::OnMouseEnter, &V::SetOnMouseEnter);
  P.Property(u"OnMouseLeave", &V::OnMouseLeave, &V::SetOnMouseLeave);
  P.Property(u"OnMouseMove", &V::OnMouseMove, &V::SetOnMouseMove);
  P.Property(u"OnMouseUp", &V::OnMouseUp, &V::SetOnMouseUp);
  P.Property(u"OnMouseWheel", &V::OnMouseWheel, &V::SetOnMouseWheel);
  P.Property(u"OnMouseWheelDown", &V::OnMouseWheelDown, &V::SetOnMouseWheelDown);
  P.Property(u"OnMouseWheelUp", &V::OnMouseWheelUp, &V::SetOnMouseWheelUp);
  P.Property(u"OnStartDrag", &V::OnStartDrag, &V::SetOnStartDrag);
}

// Options come before handlers, since the styles and options must exist when the handlers are
// built.
void TvlCustomGridView::Initialize() {
  inherited::Initialize();
  FSynchronization = true;
  CreateOptions();
  CreateHandlers();
}

// Marked transient before construction, so HasParent and GetParentComponent already treat the
// clone as part of the grid.
void TvlCustomGridView::CreateCloned(TvlCustomGrid* AControl) {
  FIsTransient = true;
  CreateEx(AControl ? AControl->Owner() : nullptr, AControl, false);
}

// Each options object joins FOptionsList in its Create. The styles also listen to the grid's font
// when a grid is present.
void TvlCustomGridView::CreateOptions() {
  FBackgroundBitmaps = static_cast<TvlCustomGridBackgroundBitmaps*>(
      CreateFrom(GetBackgroundBitmapsClass(), &TvlCustomGridOptions::Create, this));
  FOptionsBehavior = static_cast<TvlCustomGridOptionsBehavior*>(
      CreateFrom(GetOptionsBehaviorClass(), &TvlCustomGridOptions::Create, this));
  FOptionsData =
      static_cast<TvlCustomGridOptionsData*>(CreateFrom(GetOptionsDataClass(), &TvlCustomGridOptions::Create, this));
  FOptionsSelection = static_cast<TvlCustomGridOptionsSelection*>(
      CreateFrom(GetOptionsSelectionClass(), &TvlCustomGridOptions::Create, this));
  FOptionsView =
      static_cast<TvlCustomGridOptionsView*>(CreateFrom(GetOptionsViewClass(), &TvlCustomGridOptions::Create, this));
  FStyles = CreateFrom(
      GetStylesClass(),
      static_cast<void (TvlCustomGridStyles::*)(TvlCustomGridView*)>(&TvlCustomGridStyles::Create), this);
  if (Control()) Control()->AddFontListener(FStyles);
}

// The font listener is removed before the styles are freed. The objects are freed in the reverse
// order of creation.
void TvlCustomGridView::DestroyOptions() {
  if (Control() && FStyles) Control()->RemoveFontListener(FStyles);
  FreeAndNil(FStyles);
  FreeAndNil(FOptionsView);
  FreeAndNil(FOptionsSelection);
  FreeAndNil(FOptionsData);
  FreeAndNil(FOptionsBehavior);
  FreeAndNil(FBackgroundBitmaps);
}

// The controller comes first, then the data controller, which is connected before the painter,
// view data and view info are built. The cache is optional and is created only when its class is
// non-null.
void TvlCustomGridView::CreateHandlers() {
  FController = static_cast<TvlCustomGridController*>(CreateFrom(GetControllerClass(), &TvlGridViewHandler::Create, this));
  FDataController = CreateFrom(TClassOf<TvlCustomDataController>(GetDataControllerClass()),
                               &TvlCustomDataController::Create, static_cast<TComponent*>(this));
  ConnectDataController();
  FPainter = static_cast<TvlCustomGridPainter*>(CreateFrom(GetPainterClass(), &TvlGridViewHandler::Create, this));
  FViewData = static_cast<TvlCustomGridViewData*>(CreateFrom(GetViewDataClass(), &TvlGridViewHandler::Create, this));
  CreateViewInfo();
  if (TvlCustomGridViewInfoCacheClass CacheClass = GetViewInfoCacheClass())
    FViewInfoCache = static_cast<TvlCustomGridViewInfoCache*>(CreateFrom(CacheClass, &TvlGridViewHandler::Create, this));
}

// Separate from CreateHandlers so it can be overridden on its own.
void TvlCustomGridView::CreateViewInfo() {
  FViewInfo = static_cast<TvlCustomGridViewInfo*>(CreateFrom(GetViewInfoClass(), &TvlGridViewHandler::Create, this));
}

// Routes the data controller's update notices to DataControllerUpdate.
void TvlCustomGridView::ConnectDataController() {
  FDataController->SetOnUpdateControl(TvlUpdateControlEvent(this, &TvlCustomGridView::DataControllerUpdate));
}

// The data controller is freed first, so it sends no more notices to handlers that are being
// freed.
void TvlCustomGridView::DestroyHandlers() {
  FreeAndNil(FDataController);
  FreeAndNil(FViewInfo);
  FreeAndNil(FViewInfoCache);
  FreeAndNil(FViewData);
  FreeAndNil(FPainter);
  FreeAndNil(FController);
}

// The view first leaves the grid's focus, its pattern and its level, then frees handlers and
// options. Clones lose their pattern pointer, and links are cleared but not freed.
void TvlCustomGridView::Destroy() {
  SetFocused(false);
  if (FPatternGridView) FPatternGridView->RemoveClone(this);
  if (FLevel && FLevel->GridView() == this) FLevel->SetGridView(nullptr);
  DestroyHandlers();
  DestroyOptions();
  // Done after the handlers are gone, so a clone never calls RemoveClone on this view later.
  for (TvlCustomGridView* Clone : FClones) Clone->FPatternGridView = nullptr;
  FClones.clear();
  for (TvlGridListenerLink* Link : FListenerLinks) Link->Clear();
  FListenerLinks.clear();
  inherited::Destroy();
}

// The styles' font listener moves from the old grid to the new one.
void TvlCustomGridView::SetControl(TvlControl* Value) {
  if (Control() == Value) return;
  // The styles follow the grid's font (their default font).
  if (Control() && FStyles) Control()->RemoveFontListener(FStyles);
  inherited::SetControl(Value);
  if (Value && FStyles) Value->AddFontListener(FStyles);
  // The first grid seen becomes the storage control, but only for a view that is not kept in a
  // repository.
  if (Value && !FStorageControl && !FRepository) FStorageControl = Value;
}

// A detail counts as dying while its master is dying.
Boolean TvlCustomGridView::GetIsDestroying() {
  if (inherited::GetIsDestroying()) return true;
  TvlCustomGridView* Master = IsDetail() ? MasterGridView() : nullptr;
  return Master && Master->IsDestroying();
}

// A clone (a detail shown under a master row) lies within its grid: a
// dispatch hold on the grid with its contents (a paint, a layout) also holds
// the clone, so a clone freed meanwhile (its master record deleted by a draw
// handler) goes when that hold lets go, once, whatever holds nest inside.
TComponent* TvlCustomGridView::GetParentComponent() {
  // The storage control comes first, then the repository; a transient clone reports its grid.
  if (FStorageControl) return FStorageControl;
  if (FRepository) return FRepository;
  return FIsTransient ? Control() : nullptr;
}

// A clone also answers True, so that its owner never writes it.
Boolean TvlCustomGridView::HasParent() { return FStorageControl || FRepository || FIsTransient; }

// Only forwards to the base class.
void TvlCustomGridView::SetParentComponent(TComponent* Value) { inherited::SetParentComponent(Value); }

// Sizing comes before the data controller's Loaded, and restoring comes last.
void TvlCustomGridView::Loaded() {
  inherited::Loaded();
  SizeChanged(false, false);
  FDataController->Loaded();
  AfterRestoring();
}

// A copy is walked, because an options object may leave the list while it handles the
// notification.
void TvlCustomGridView::Notification(TComponent* AComponent, TOperation Operation) {
  inherited::Notification(AComponent, Operation);
  for (TvlCustomGridOptions* Options : std::vector<TvlCustomGridOptions*>(FOptionsList))
    Options->Notification(AComponent, Operation);
}

// The view's lock is taken before the base Updating runs, and released after the base Updated.
void TvlCustomGridView::Updating() {
  BeginUpdate();
  inherited::Updating();
}

void TvlCustomGridView::Updated() {
  inherited::Updated();
  EndUpdate();
}

void TvlCustomGridView::GetFakeComponentLinks(TList* AList) {
  inherited::GetFakeComponentLinks(AList);
  if (FStyles) FStyles->GetFakeComponentLinks(AList);
}

// No duplicate check is made. Each options object adds itself once in Create.
void TvlCustomGridView::AddOptions(TvlCustomGridOptions* AOptions) { FOptionsList.push_back(AOptions); }
void TvlCustomGridView::RemoveOptions(TvlCustomGridOptions* AOptions) { EraseValue(FOptionsList, AOptions); }

// Update lock.

void TvlCustomGridView::BeginUpdate() {
  // The grid is locked first, then the view count, then the data controller. EndUpdate releases
  // them in the reverse order.
  if (Grid()) Grid()->BeginUpdate();
  ++FUpdateLockCount;
  if (FDataController) FDataController->BeginUpdate();
}

// The grid's lock is released in a Finally, so it ends even if the view's own unlocking raises.
void TvlCustomGridView::EndUpdate() {
  TvlCustomGrid* G = Grid();
  Finally done([&] {
    if (G) G->EndUpdate();
  });
  // A data controller handler may raise as its lock ends: the view's own
  // lock still ends, or the view would never lay out or paint again.
  Boolean OwnLockEnded = false;
  Finally endOwnLock([&] {
    if (!OwnLockEnded && IsUpdateLocked()) --FUpdateLockCount;
  });
  if (FDataController) FDataController->EndUpdate();
  if (IsUpdateLocked()) {
    // A synchronization postponed while locked runs at the last level, while the lock still holds,
    // so the clones' changes fold into this update.
    if (FUpdateLockCount == 1 && FSynchronizationNeeded) SynchronizeClones(false);
    --FUpdateLockCount;
    OwnLockEnded = true;
    // AfterUnlock runs only when this call drops the count to zero.
    if (!IsUpdateLocked()) AfterUnlock();
  }
}

// Ends the lock without AfterUnlock's deferred notices. At the last level it also drops a pending
// synchronization.
void TvlCustomGridView::CancelUpdate() {
  TvlCustomGrid* G = Grid();
  Finally done([&] {
    if (G) G->CancelUpdate();
  });
  if (FDataController) FDataController->EndUpdate();
  if (IsUpdateLocked()) {
    --FUpdateLockCount;
    if (FUpdateLockCount == 0) FSynchronizationNeeded = false;
  }
}

// Sends the notices held back during the lock, with each flag cleared before its call.
void TvlCustomGridView::AfterUnlock() {
  if (FIsChangeNotificationForControllerNeeded) {
    FIsChangeNotificationForControllerNeeded = false;
    FController->ViewChanged();
  }
  if (FIsCustomizationFormRefreshNeeded) {
    FIsCustomizationFormRefreshNeeded = false;
    FController->RefreshCustomizationForm();
  }
}

// Change reporting.

void TvlCustomGridView::Changed(TvlGridViewChangeKind AChangeKind) {
  // Everything is ignored while the data loads, except the look notice above.
  LookMayHaveChanged();
  if (FDataController && FDataController->IsDataLoading()) return;
  // The layout the change runs may free the view (a detail's handler deleting
  // its master record): it goes when the change ends.
  TDispatchHold hold(this);
  // The lock folds the layout or size change and the clone synchronization into one update.
  BeginUpdate();
  {
    Finally done([&] { EndUpdate(); });
    if (AChangeKind == vcLayout)
      LayoutChanged(true);
    else if (AChangeKind == vcSize)
      SizeChanged(false, false);
    SynchronizeClones(true);
  }
  // The notice is skipped if the change freed the view.
  if (IsDestroying()) return;
  DoChanged(AChangeKind);
}

// Under a lock, the controller is told once at unlock.
void TvlCustomGridView::DoChanged(TvlGridViewChangeKind AChangeKind) {
  if (IsUpdateLocked())
    FIsChangeNotificationForControllerNeeded = true;
  else if (FController)
    FController->ViewChanged();
}

// Always takes ownership of AGridChange: it is freed when dropped, handed to the grid, or run at
// once without a grid and then freed. Returns false only when the change was dropped.
Boolean TvlCustomGridView::Changed(TvlCustomGridChange* AGridChange) {
  TvlCustomGrid* G = Grid();
  // What the view asks for while its info calculates is dropped: the
  // calculation gives it. A data change (a handler the layout runs deleted a
  // record) is not: the records are renewed at once, those the layout still
  // reads kept detached until it ends, and the view is laid out again then.
  const Boolean DataChangeInLayout = FViewInfo && FViewInfo->IsCalculating() && G && !AGridChange->IsLockable();
  if (IsLoading() || IsDestroying() || !FViewInfo || (FViewInfo->IsCalculating() && !DataChangeInLayout)) {
    Free(AGridChange);
    return false;
  }
  // Asked while a scroll turns the rows: a layout change waits for the
  // scroll's end; a data change runs at once (the records the rows still
  // read are kept, as in a layout) and the view is laid out again then.
  if (FOffsetting && G && AGridChange->IsLockable()) {
    G->ChangedAfterWork(AGridChange);
    return true;
  }
  // After a data change inside a layout or a scroll, a full size change is queued for after the
  // work so the rows are measured again.
  if (DataChangeInLayout || (FOffsetting && G)) {
    G->Changed(AGridChange);
    G->ChangedAfterWork(NewBy<TvlGridSizeChange>(
        static_cast<void (TvlGridSizeChange::*)(TvlCustomGridView*, Boolean, Boolean)>(&TvlGridSizeChange::Create),
        this, false, false));
    return true;
  }
  if (G) {
    G->Changed(AGridChange);
  } else {
    Finally done([&] { Free(AGridChange); });
    // The change is run without a grid, so its Control() returns null.
    AGridChange->FControl = nullptr;
    AGridChange->Execute();
  }
  return true;
}

// Null means the whole grid is laid out.
void TvlCustomGridView::LayoutChanged(Boolean AUpdateSelfOnly) {
  Changed(New<TvlGridLayoutChange>(AUpdateSelfOnly ? this : nullptr));
}

// Without a grid, the change is always limited to this view.
Boolean TvlCustomGridView::SizeChanged(Boolean AUpdateSelfOnly, Boolean AKeepMaster) {
  return Changed(NewBy<TvlGridSizeChange>(
      static_cast<void (TvlGridSizeChange::*)(TvlCustomGridView*, Boolean, Boolean)>(&TvlGridSizeChange::Create), this,
      AKeepMaster, AUpdateSelfOnly || !Grid()));
}

// Repaints the whole view.
void TvlCustomGridView::ViewChanged() { Changed(New<TvlGridViewChange>(this)); }

// An empty rectangle requests nothing.
void TvlCustomGridView::ViewChanged(const TRect& AUpdateRect) {
  if (IsEmptyRect(AUpdateRect)) return;
  Changed(NewBy<TvlGridViewChange>(
      static_cast<void (TvlGridViewChange::*)(TvlCustomGridView*, const TRect&, TvlRegion*)>(
          &TvlGridViewChange::Create),
      this, AUpdateRect, static_cast<TvlRegion*>(nullptr)));
}

// The region is copied because the change frees its own region. The caller keeps ARegion.
void TvlCustomGridView::ViewChanged(TvlRegion* ARegion) {
  if (!ARegion || ARegion->IsEmpty()) return;
  TvlRegion* Copy = New<TvlRegion>();
  Copy->Combine(ARegion, roSet, false);
  Changed(NewBy<TvlGridViewChange>(
      static_cast<void (TvlGridViewChange::*)(TvlCustomGridView*, const TRect&, TvlRegion*)>(
          &TvlGridViewChange::Create),
      this, TRect{}, Copy));
}

// Views whose size follows their bounds re-measure; others only lay out again.
void TvlCustomGridView::BoundsChanged(Boolean AUpdateSelfOnly, Boolean AKeepMaster) {
  if (IsSizeDependentOnBounds())
    SizeChanged(AUpdateSelfOnly, AKeepMaster);
  else
    LayoutChanged(AUpdateSelfOnly);
}

// A pattern is never shown itself, so it passes the request on to a copy of its clone list.
void TvlCustomGridView::Invalidate(Boolean AHardUpdate) {
  if (IsPattern()) {
    for (TvlCustomGridView* Clone : std::vector<TvlCustomGridView*>(FClones)) Clone->Invalidate(AHardUpdate);
  } else if (AHardUpdate) {
    LayoutChanged(true);
  } else {
    ViewChanged();
  }
}

// Under a lock, the refresh waits for AfterUnlock.
void TvlCustomGridView::RefreshCustomizationForm() {
  if (IsUpdateLocked())
    FIsCustomizationFormRefreshNeeded = true;
  else
    FController->RefreshCustomizationForm();
}

void TvlCustomGridView::DoCustomization() {
  if (Assigned(FOnCustomization)) FOnCustomization(this);
}

void TvlCustomGridView::LookAndFeelChanged() {
  LookMayHaveChanged();
  for (TvlCustomGridView* Clone : std::vector<TvlCustomGridView*>(FClones)) Clone->LookAndFeelChanged();
}

// Gaining focus moves the data controller's focus first, then tells the controller.
void TvlCustomGridView::FocusChanged(Boolean AFocused) {
  if (AFocused) {
    FDataController->SetFocus();
    FController->FocusGained(true);
  } else {
    FController->FocusLost();
  }
}

// The controller hears of the change only when there was a level before. Tab stop is set only for
// a parented site, and only a top level allows it.
void TvlCustomGridView::SetLevel(TvlGridLevel* Value) {
  if (FLevel == Value) return;
  if (FLevel) FController->LevelChanging(false);
  FLevel = Value;
  if (Site() && Site()->Parent()) SetTabStop(FLevel && FLevel->IsTop());
}

// Assignment.

void TvlCustomGridView::Assign(TPersistent* Source) {
  // Sources that are not views go to the base class. Everything else runs under one update lock.
  auto* S = dynamic_cast<TvlCustomGridView*>(Source);
  if (!S) {
    inherited::Assign(Source);
    return;
  }
  BeginUpdate();
  Finally done([&] { EndUpdate(); });
  BeforeAssign(S);
  AssignProperties(S);
  AfterAssign(S);
}

// The data controller is assigned both before and after the properties, unless only settings are
// being copied.
void TvlCustomGridView::BeforeAssign(TvlCustomGridView* ASource) {
  if (!FAssigningSettings) FDataController->Assign(ASource->DataController());
}

void TvlCustomGridView::AfterAssign(TvlCustomGridView* ASource) {
  if (!FAssigningSettings) FDataController->Assign(ASource->DataController());
}

// Runs through setters, so each real difference is reported. DoAssign comes last for subclass
// properties.
void TvlCustomGridView::AssignProperties(TvlCustomGridView* ASource) {
  FBackgroundBitmaps->Assign(ASource->BackgroundBitmaps());
  SetDragMode(ASource->DragMode());
  FOptionsBehavior->Assign(ASource->OptionsBehavior());
  FOptionsData->Assign(ASource->OptionsData());
  FOptionsSelection->Assign(ASource->OptionsSelection());
  FOptionsView->Assign(ASource->OptionsView());
  SetPopupMenu(ASource->PopupMenu());
  FStyles->Assign(ASource->Styles());
  SetSynchronization(ASource->Synchronization());
  SetOnCustomization(ASource->OnCustomization());
  SetOnDblClick(ASource->OnDblClick());
  SetOnDragDrop(ASource->OnDragDrop());
  SetOnDragOver(ASource->OnDragOver());
  SetOnEndDrag(ASource->OnEndDrag());
  SetOnKeyDown(ASource->OnKeyDown());
  SetOnKeyPress(ASource->OnKeyPress());
  SetOnKeyUp(ASource->OnKeyUp());
  SetOnMouseDown(ASource->OnMouseDown());
  SetOnMouseEnter(ASource->OnMouseEnter());
  SetOnMouseLeave(ASource->OnMouseLeave());
  SetOnMouseMove(ASource->OnMouseMove());
  SetOnMouseUp(ASource->OnMouseUp());
  SetOnMouseWheel(ASource->OnMouseWheel());
  SetOnMouseWheelDown(ASource->OnMouseWheelDown());
  SetOnMouseWheelUp(ASource->OnMouseWheelUp());
  SetOnStartDrag(ASource->OnStartDrag());
  DoAssign(ASource);
}

// The flag keeps the data controller out of the copy.
void TvlCustomGridView::AssignSettings(TvlCustomGridView* ASource) {
  FAssigningSettings = true;
  Finally done([&] { FAssigningSettings = false; });
  Assign(ASource);
}

// The flag keeps SynchronizeClones and SynchronizeWith from echoing the copy back.
void TvlCustomGridView::AssignPattern(TvlCustomGridView* APattern) {
  FAssigningPattern = true;
  Finally done([&] { FAssigningPattern = false; });
  Assign(APattern);
}

// Clones, listener links and synchronization.

void TvlCustomGridView::AddClone(TvlCustomGridView* AClone) {
  // The clone is tied both ways. RemoveClone unties it again.
  FClones.push_back(AClone);
  AClone->FPatternGridView = this;
}

void TvlCustomGridView::RemoveClone(TvlCustomGridView* AClone) {
  EraseValue(FClones, AClone);
  AClone->FPatternGridView = nullptr;
}

// The view tracks the link but does not free it. On the view's Destroy, links are cleared instead.
TvlGridListenerLink* TvlCustomGridView::AddListenerLink() {
  TvlGridListenerLink* Link = New<TvlGridListenerLink>(this);
  FListenerLinks.push_back(Link);
  return Link;
}

// Unregistered first, so the link's own Destroy finds nothing to remove.
void TvlCustomGridView::RemoveListenerLink(TvlGridListenerLink* ALink) {
  UnregisterListenerLink(ALink);
  ALink->Clear();
}

void TvlCustomGridView::UnregisterListenerLink(TvlGridListenerLink* ALink) { EraseValue(FListenerLinks, ALink); }

// Skipped while loading, dying, grid-less, unsynchronized, during a pattern assign, or with a
// deferred assign pending. Under a lock, with AIfUnlocked set, it is only marked for EndUpdate.
void TvlCustomGridView::SynchronizeClones(Boolean AIfUnlocked) {
  if (IsLoading() || IsDestroying() || !Grid() || !IsSynchronization() || FAssigningPattern ||
      FSynchronizationAssignNeeded)
    return;
  if (AIfUnlocked && IsUpdateLocked()) {
    FSynchronizationNeeded = true;
    return;
  }
  FIsSynchronizing = true;
  Finally done([&] {
    FIsSynchronizing = false;
    FSynchronizationNeeded = false;
  });
  if (IsPattern()) {
    BeginUpdate();
    Finally unlock([&] { EndUpdate(); });
    // A pattern pushes itself to a copy of its clone list under one lock.
    for (TvlCustomGridView* Clone : std::vector<TvlCustomGridView*>(FClones)) Clone->SynchronizeWith(this);
  } else if (FPatternGridView) {
    // A clone pushes its state up to the pattern, which then spreads it to the other clones.
    FPatternGridView->SynchronizeWith(this);
  }
}

// With postponed synchronization, a hidden clone only notes the assign as pending.
void TvlCustomGridView::SynchronizeWith(TvlCustomGridView* ASource) {
  if (!IsSynchronization() || FIsSynchronizing || FAssigningPattern) return;
  if (!PatternGridView()->OptionsBehavior()->PostponedSynchronization() || IsPattern() || Visible()) {
    BeginUpdate();
    Finally done([&] { EndUpdate(); });
    AssignPattern(ASource);
    // A pattern that has received a clone's state passes it on to its clones.
    if (IsPattern()) SynchronizeClones(true);
    FSynchronizationAssignNeeded = false;
  } else {
    FSynchronizationAssignNeeded = true;
  }
}

// CancelUpdate ends the lock without AfterUnlock's notices and without a second synchronization.
void TvlCustomGridView::CheckSynchronizationAssignNeeded() {
  if (!FSynchronizationAssignNeeded || !FPatternGridView) return;
  BeginUpdate();
  Finally done([&] { CancelUpdate(); });
  FSynchronizationAssignNeeded = false;
  SynchronizeWith(FPatternGridView);
}

// Clones always follow their pattern's setting.
Boolean TvlCustomGridView::Synchronization() {
  return FPatternGridView ? FPatternGridView->Synchronization() : FSynchronization;
}

// Ignored on clones. Turning synchronization on catches up at once, and turning it off drops a
// pending run.
void TvlCustomGridView::SetSynchronization(Boolean Value) {
  if (FPatternGridView || FSynchronization == Value) return;
  FSynchronization = Value;
  if (Value)
    SynchronizeClones(true);
  else
    FSynchronizationNeeded = false;
}

// Design time always synchronizes.
Boolean TvlCustomGridView::IsSynchronization() {
  return Synchronization() || ComponentState().Contains(csDesigning);
}

// Data-controller notifications.

void TvlCustomGridView::DataControllerUpdate(TvlUpdateControlInfo* AInfo) {
  // Only data-changed notices count, and only for real views that are neither loading nor dying.
  if (IsLoading() || IsDestroying() || IsPattern() || !dynamic_cast<TvlDataChangedInfo*>(AInfo)) return;
  if (!IsDetail()) {
    if (TvlCustomGrid* G = Grid()) G->RootViewDataChanged(this);
    return;
  }
  TvlCustomGridView* Master = MasterGridView();
  // A clone tells its master only while the master and its data controller are unlocked.
  if (Master && !Master->IsUpdateLocked() && Master->DataController()->LockCount() == 0 && FPatternGridView)
    Master->DetailDataChanged(this);
}

// Queries.

TvlCustomGrid* TvlCustomGridView::Grid() const { return static_cast<TvlCustomGrid*>(Control()); }

// Without a grid there is no look and feel.
TvlLookAndFeel* TvlCustomGridView::LookAndFeel() const { return Grid() ? Grid()->LookAndFeel() : nullptr; }

TvlCustomLookAndFeelPainterClass TvlCustomGridView::LookAndFeelPainter() const {
  return Grid() ? Grid()->LookAndFeelPainter() : ClassOf<TvlStandardLookAndFeelPainter>();
}

TvlGridSite* TvlCustomGridView::Site() const { return FViewInfo ? FViewInfo->Site() : nullptr; }

Boolean TvlCustomGridView::Focused() { return Grid() && Grid()->FocusedView() == this; }

// Clearing focus does so only if this view holds it.
void TvlCustomGridView::SetFocused(Boolean Value) {
  TvlCustomGrid* G = Grid();
  if (!G) return;
  if (Value)
    G->SetFocusedView(this);
  else if (G->FocusedView() == this)
    G->SetFocusedView(nullptr);
}

// At design time this is false. On an MDI frame the grid's own focus decides; otherwise the
// overridable check does.
Boolean TvlCustomGridView::IsControlFocused() {
  TvlCustomGrid* G = Grid();
  if (ComponentState().Contains(csDesigning) || !G) return false;
  TCustomForm* Form = GetParentForm(G);
  if (Form && Form->FormStyle() == fsMDIForm) return G->IsFocused();
  return IsControlFocusedEx();
}

Boolean TvlCustomGridView::IsControlFocusedEx() { return Grid()->IsFocused(); }

// Detail, master and pattern status all come from the data controller or the level.
Boolean TvlCustomGridView::IsDetail() { return FDataController && FDataController->IsDetailMode(); }

Boolean TvlCustomGridView::IsMaster() { return FLevel && FLevel->IsMaster(); }

Boolean TvlCustomGridView::IsPattern() { return FDataController && FDataController->IsPattern(); }

// Only a master data controller that exposes IvlGridOwnerLink leads to a view.
TvlCustomGridView* TvlCustomGridView::MasterGridView() {
  if (!IsDetail()) return nullptr;
  TvlCustomDataController* Master = FDataController->GetMasterDataController();
  if (!Master) return nullptr;
  if (IvlGridOwnerLink* Link = dynamic_cast<IvlGridOwnerLink*>(Master)) return Link->GetGridView();
  return nullptr;
}

Integer TvlCustomGridView::MasterRecordIndex() { return FDataController->GetMasterRecordIndex(); }

// Maps the master record to its row in the master's data controller, giving -1 when there is no
// record or no master view.
Integer TvlCustomGridView::MasterGridRecordIndex() {
  const Integer Index = MasterRecordIndex();
  if (Index == -1) return -1;
  TvlCustomGridView* Master = MasterGridView();
  if (!Master) return -1;
  return Master->DataController()->GetRowIndexByRecordIndex(Index, false);
}

// A pattern is never visible. A detail needs a visible master that shows it.
Boolean TvlCustomGridView::GetVisible() { return !IsDestroying() && IsVisibleFor(FLevel && FLevel->ActuallyVisible()); }

Boolean TvlCustomGridView::IsVisibleFor(Boolean ALevelVisible) {
  if (!ALevelVisible || IsPattern()) return false;
  if (!IsDetail()) return true;
  TvlCustomGridView* Master = MasterGridView();
  return Master && Master->Visible() && Master->IsDetailVisible(this);
}

// Uses whether the level could be visible rather than whether it is.
Boolean TvlCustomGridView::CanFocus() { return IsVisibleFor(FLevel && FLevel->CanBeVisible()); }

// A pattern counts as changeable even though it is never visible.
Boolean TvlCustomGridView::Changeable() { return (Visible() || IsPattern()) && Grid(); }

Boolean TvlCustomGridView::HasAsClone(TvlCustomGridView* AGridView) {
  return std::find(FClones.begin(), FClones.end(), AGridView) != FClones.end();
}

// Recursive, so the whole master chain is searched.
Boolean TvlCustomGridView::HasAsMaster(TvlCustomGridView* AGridView) {
  TvlCustomGridView* Master = MasterGridView();
  return Master && (Master == AGridView || Master->HasAsMaster(AGridView));
}

// The site's tab stop also requires the grid's own TabStop.
void TvlCustomGridView::SetTabStop(Boolean Value) {
  if (TvlGridSite* S = Site()) S->SetTabStop(Value && Grid() && Grid()->TabStop());
}

TvlCustomGridHitTest* TvlCustomGridView::GetHitTest(const TPoint& P) { return GetHitTest(P.X, P.Y); }

TvlCustomGridHitTest* TvlCustomGridView::GetHitTest(Integer X, Integer Y) {
  return FViewInfo ? FViewInfo->GetHitTest(X, Y) : nullptr;
}

// Class-returning operations.

TvlCustomGridControllerClass TvlCustomGridView::GetControllerClass() {
  // The class getters that throw must be overridden by each concrete view. The options getters
  // below have base defaults.
  throw EAbstractError(u"Abstract Error");
}
TClass TvlCustomGridView::GetDataControllerClass() { throw EAbstractError(u"Abstract Error"); }
TvlCustomGridPainterClass TvlCustomGridView::GetPainterClass() { throw EAbstractError(u"Abstract Error"); }
TvlCustomGridViewDataClass TvlCustomGridView::GetViewDataClass() { throw EAbstractError(u"Abstract Error"); }
TvlCustomGridViewInfoClass TvlCustomGridView::GetViewInfoClass() { throw EAbstractError(u"Abstract Error"); }
TvlCustomGridOptionsClass TvlCustomGridView::GetBackgroundBitmapsClass() {
  return ClassOf<TvlCustomGridBackgroundBitmaps>();
}
TvlCustomGridOptionsClass TvlCustomGridView::GetOptionsBehaviorClass() {
  return ClassOf<TvlCustomGridOptionsBehavior>();
}
TvlCustomGridOptionsClass TvlCustomGridView::GetOptionsDataClass() { return ClassOf<TvlCustomGridOptionsData>(); }
TvlCustomGridOptionsClass TvlCustomGridView::GetOptionsSelectionClass() {
  return ClassOf<TvlCustomGridOptionsSelection>();
}
TvlCustomGridOptionsClass TvlCustomGridView::GetOptionsViewClass() { return ClassOf<TvlCustomGridOptionsView>(); }
TvlCustomGridStylesClass TvlCustomGridView::GetStylesClass() { return ClassOf<TvlCustomGridViewStyles>(); }

// The site's properties and events: a different value (for events, different
// code) reports a property change.

#define VL_SITE_PROPERTY(Type, Name, Getter, Setter, Differs)          \
  Type TvlCustomGridView::Name() const {                              \
    TvlGridSite* S = Site();                                          \
    return S ? S->Getter() : Type{};                                  \
  }                                                                   \
  void TvlCustomGridView::Set##Name(const Type& Value) {              \
    TvlGridSite* S = Site();                                          \
    if (!S) return;                                                   \
    const Type Old = S->Getter();                                     \
    if (!(Differs)) return;                                           \
    S->Setter(Value);                                                 \
    Changed(vcProperty);                                              \
  }

// Events compare their code with SameCode. Only a different handler reports a property change.
#define VL_SITE_EVENT(Type, Name) VL_SITE_PROPERTY(Type, Name, Name, Set##Name, !SameCode(Old, Value))

// Drag mode is stored on the site, with dmManual reported when there is none.
TDragMode TvlCustomGridView::DragMode() const { return Site() ? Site()->DragMode() : dmManual; }
void TvlCustomGridView::SetDragMode(TDragMode Value) {
  TvlGridSite* S = Site();
  if (!S || S->DragMode() == Value) return;
  S->SetDragModeProp(Value);
  Changed(vcProperty);
}
// The qualified call reaches TvlControl's PopupMenu directly, bypassing any override in the site
// class.
TComponent* TvlCustomGridView::PopupMenu() const { return Site() ? Site()->TvlControl::PopupMenu() : nullptr; }
void TvlCustomGridView::SetPopupMenu(TComponent* Value) {
  TvlGridSite* S = Site();
  if (!S || S->TvlControl::PopupMenu() == Value) return;
  S->TvlControl::SetPopupMenu(Value);
  Changed(vcProperty);
}
// Each line expands to a getter and a setter stored on the site.
VL_SITE_EVENT(TNotifyEvent, OnDblClick)
VL_SITE_EVENT(TDragDropEvent, OnDragDrop)
VL_SITE_EVENT(TDragOverEvent, OnDragOver)
VL_SITE_EVENT(TEndDragEvent, OnEndDrag)
VL_SITE_EVENT(TKeyEvent, OnKeyDown)
VL_SITE_EVENT(TKeyPressEvent, OnKeyPress)
VL_SITE_EVENT(TKeyEvent, OnKeyUp)
VL_SITE_EVENT(TMouseEvent, OnMouseDown)
VL_SITE_EVENT(TNotifyEvent, OnMouseEnter)
VL_SITE_EVENT(TNotifyEvent, OnMouseLeave)
VL_SITE_EVENT(TMouseMoveEvent, OnMouseMove)
VL_SITE_EVENT(TMouseEvent, OnMouseUp)
VL_SITE_EVENT(TMouseWheelEvent, OnMouseWheel)
VL_SITE_EVENT(TMouseWheelUpDownEvent, OnMouseWheelDown)
VL_SITE_EVENT(TMouseWheelUpDownEvent, OnMouseWheelUp)
VL_SITE_EVENT(TStartDragEvent, OnStartDrag)
