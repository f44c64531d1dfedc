/*
 * Lays out a record view: parts such as the filter box stacked above or below the records area,
 * the records area, and a navigator site. The navigator shares the horizontal scrollbar's row when
 * the scrollbar is visible; otherwise it takes a strip under the client area. Parts register
 * themselves in FParts in creation order, and that order fixes both how they stack and how hit
 * tests are tried. Calculate runs the records area before the inherited layout, then measures the
 * navigator and places its site. Offsetting moves records or pixels in place when the records area
 * allows it, and recalculates everything when it does not.
 */
#include "lib/grid/records/vlGridRecordViewInfo.h"

#include <algorithm>

#include "lib/foundation/vlGeometry.h"
#include "lib/grid/records/vlGridRecordView.h"
#include "lib/grid/filtering/vlGridFilterBox.h"
#include "lib/grid/core/vlGridHitTest.h"
#include "lib/grid/records/vlGridRecordViewOptions.h"
#include "lib/grid/records/vlGridRecordViewPainters.h"
#include "lib/grid/records/vlGridRecordViewRecords.h"
#include "lib/grid/records/vlGridRecordViewStyles.h"

CL_IMPLEMENT_CLASS(TvlCustomGridPartViewInfo)
CL_IMPLEMENT_CLASS(TvlCustomGridPartPainter)
CL_IMPLEMENT_CLASS(TvlNavigatorSiteViewInfo)
CL_IMPLEMENT_CLASS(TvlCustomGridTableViewInfoCacheItem)
CL_IMPLEMENT_CLASS(TvlCustomGridTableViewInfoCache)
CL_IMPLEMENT_CLASS(TvlCustomGridTableViewInfo)

namespace {

// An empty or inverted overlap becomes the all-zero rect. For example, (0,0,10,10) and
// (20,0,30,10) give Left 20 and Right 10, which is empty, so the result is {}.
TRect IntersectRects(const TRect& A, const TRect& B) {
  TRect R{std::max(A.Left, B.Left), std::max(A.Top, B.Top), std::min(A.Right, B.Right),
          std::min(A.Bottom, B.Bottom)};
  if (vlIsRectEmpty(R)) R = TRect{};
  return R;
}

}  // namespace

// --- Parts --------------------------------------------------------------------------------------

void TvlCustomGridPartViewInfo::Create(TvlCustomGridViewInfo* AGridViewInfo) {
  inherited::Create(AGridViewInfo);
  // Parts that keep a list join FParts at creation; Destroy takes them out again.
  if (HasPartsList()) GridViewInfo()->FParts.push_back(this);
}

void TvlCustomGridPartViewInfo::Destroy() {
  if (TvlCustomGridTableViewInfo* VI = GridViewInfo()) {
    auto& Parts = VI->FParts;
    Parts.erase(std::remove(Parts.begin(), Parts.end(), this), Parts.end());
  }
  inherited::Destroy();
}

TvlCustomGridTableView* TvlCustomGridPartViewInfo::GridView() const {
  return static_cast<TvlCustomGridTableView*>(inherited::GridView());
}

TvlCustomGridTableViewInfo* TvlCustomGridPartViewInfo::GridViewInfo() const {
  return static_cast<TvlCustomGridTableViewInfo*>(inherited::GridViewInfo());
}

void TvlCustomGridPartViewInfo::CalculatePartBounds(TRect& R) { GridViewInfo()->CalculatePartBounds(this, R); }

void TvlCustomGridPartViewInfo::CalculateInvisible() {
  // An invisible part keeps zero height and zero bounds, so PartsHeight and CalculatePartBounds
  // count it as no room.
  FHeight = 0;
  Calculate(0, 0, 0, 0);
}

void TvlCustomGridPartViewInfo::CalculateVisible() {
  // The height is set first because CalculatePartBounds reads FHeight.
  FHeight = CalculateHeight();
  TRect R{};
  CalculatePartBounds(R);
  Calculate(R);
}

TvlGridPartAlignment TvlCustomGridPartViewInfo::GetAlignment() { AbstractError(); }
Boolean TvlCustomGridPartViewInfo::GetIsAutoWidth() { AbstractError(); }
Boolean TvlCustomGridPartViewInfo::GetIsScrollable() { AbstractError(); }

void TvlCustomGridPartViewInfo::MainCalculate() {
  if (Visible())
    CalculateVisible();
  else
    CalculateInvisible();
}

Boolean TvlCustomGridPartViewInfo::HasCustomDrawBackground() { return GridView()->HasCustomDrawPartBackground(); }

Boolean TvlCustomGridPartViewInfo::CustomDrawBackground(TvlCanvas* ACanvas) {
  Boolean Done = false;
  GridView()->DoCustomDrawPartBackground(ACanvas, this, Done);
  return Done;
}

TvlCustomGridCellPainterClass TvlCustomGridPartViewInfo::GetPainterClass() {
  return ClassOf<TvlCustomGridPartPainter>();
}

Integer TvlCustomGridPartViewInfo::Index() {
  const auto& Parts = GridViewInfo()->FParts;
  const auto It = std::find(Parts.begin(), Parts.end(), this);
  // A linear search; -1 for a part that is not listed.
  return It == Parts.end() ? -1 : Integer(It - Parts.begin());
}

void TvlCustomGridPartViewInfo::SetIndex(Integer Value) {
  auto& Parts = GridViewInfo()->FParts;
  const Integer Old = Index();
  if (Old < 0) return;
  // Clamped to the list; with 3 parts, SetIndex(7) moves the part to 2. An unlisted part does not
  // move.
  Value = std::clamp(Value, 0, Integer(Parts.size()) - 1);
  if (Value == Old) return;
  Parts.erase(Parts.begin() + Old);
  Parts.insert(Parts.begin() + Value, this);
}

// --- Navigator site -----------------------------------------------------------------------------

void TvlNavigatorSiteViewInfo::Destroy() {
  // A hot site tells the navigator the mouse left, (-1,-1), before it goes.
  if (State() != gcsNone)
    if (TvlNavigatorViewInfo* N = NavigatorViewInfo()) N->MouseMove(-1, -1);
  inherited::Destroy();
}

TvlCustomGridTableViewInfo* TvlNavigatorSiteViewInfo::GridViewInfo() const {
  return static_cast<TvlCustomGridTableViewInfo*>(inherited::GridViewInfo());
}

TvlNavigatorViewInfo* TvlNavigatorSiteViewInfo::NavigatorViewInfo() const {
  return GridViewInfo()->NavigatorViewInfo();
}

// The site is as tall as the horizontal scrollbar, or 0 without one.
Integer TvlNavigatorSiteViewInfo::CalculateHeight() { return GridViewInfo()->HScrollBarHeight(); }

Integer TvlNavigatorSiteViewInfo::CalculateWidth() {
  return GridViewInfo()->NavigatorOffset() + GridViewInfo()->NavigatorSize().X;
}

Boolean TvlNavigatorSiteViewInfo::GetVisible() {
  return GridViewInfo()->GridView()->TableOptionsView()->Navigator();
}

TClass TvlNavigatorSiteViewInfo::GetHitTestClass() { return TvlGridNavigatorHitTest::StaticClass(); }

TvlCustomGridCellPainterClass TvlNavigatorSiteViewInfo::GetPainterClass() {
  return ClassOf<TvlNavigatorSitePainter>();
}

void TvlNavigatorSiteViewInfo::GetViewParams(TvlViewParams& AParams) {
  AParams.Color = LookAndFeelPainter()->DefaultGridDetailsSiteColor();
}

Boolean TvlNavigatorSiteViewInfo::MouseDown(TvlCustomGridHitTest* AHitTest, TMouseButton AButton,
                                            TShiftState AShift) {
  // Mouse events reach the navigator in hit-test coordinates and always count as handled.
  NavigatorViewInfo()->MouseDown(AHitTest->Pos().X, AHitTest->Pos().Y);
  return true;
}

Boolean TvlNavigatorSiteViewInfo::MouseMove(TvlCustomGridHitTest* AHitTest, TShiftState AShift) {
  inherited::MouseMove(AHitTest, AShift);
  NavigatorViewInfo()->MouseMove(AHitTest->Pos().X, AHitTest->Pos().Y);
  return true;
}

Boolean TvlNavigatorSiteViewInfo::MouseUp(TvlCustomGridHitTest* AHitTest, TMouseButton AButton,
                                          TShiftState AShift) {
  NavigatorViewInfo()->MouseUp(AHitTest->Pos().X, AHitTest->Pos().Y);
  return true;
}

void TvlNavigatorSiteViewInfo::MouseLeave() {
  inherited::MouseLeave();
  NavigatorViewInfo()->MouseMove(-1, -1);
}

// --- View-info cache ----------------------------------------------------------------------------

void TvlCustomGridTableViewInfoCacheItem::UnassignValues(Boolean AKeepMaster) {
  inherited::UnassignValues(AKeepMaster);
  // Unassigning also forgets the height, so it counts as not yet assigned.
  FIsHeightAssigned = false;
}

TvlCustomGridRecord* TvlCustomGridTableViewInfoCacheItem::GridRecord() {
  auto* Data = static_cast<TvlCustomGridTableViewData*>(Owner()->ViewData());
  // Nil once the index is no longer valid in the view data.
  return Data->IsRecordIndexValid(Index()) ? Data->GetRecord(Index()) : nullptr;
}

void TvlCustomGridTableViewInfoCacheItem::SetHeight(Integer Value) {
  FHeight = Value;
  FIsHeightAssigned = true;
}

TvlCustomGridViewInfoCacheItemClass TvlCustomGridTableViewInfoCache::GetItemClass(Integer AIndex) {
  auto* Data = static_cast<TvlCustomGridTableViewData*>(ViewData());
  // Each record decides its own cache item class.
  return TvlCustomGridViewInfoCacheItemClass(Data->GetRecord(AIndex)->ViewInfoCacheItemClass());
}

// --- Table view info ----------------------------------------------------------------------------

void TvlCustomGridTableViewInfo::Create(TvlCustomGridView* AGridView) {
  // Set before the inherited Create runs. A first record index of -1 means following the
  // controller's top record.
  FCalculateDown = true;
  FFirstRecordIndex = -1;
  inherited::Create(AGridView);
}

TvlCustomGridTableView* TvlCustomGridTableViewInfo::GridView() const {
  return static_cast<TvlCustomGridTableView*>(inherited::GridView());
}

TvlCustomGridTableController* TvlCustomGridTableViewInfo::Controller() const {
  return static_cast<TvlCustomGridTableController*>(inherited::Controller());
}

TvlCustomGridPartViewInfoClass TvlCustomGridTableViewInfo::GetFilterViewInfoClass() {
  return ClassOf<TvlGridFilterViewInfo>();
}

void TvlCustomGridTableViewInfo::CreateViewInfos() {
  // The filter part is created first, so it is first in FParts. The navigator view info outlives a
  // recreation: DestroyViewInfos keeps it then, and it is created only when absent.
  if (TvlCustomGridPartViewInfoClass FilterClass = GetFilterViewInfoClass())
    FFilterViewInfo = static_cast<TvlCustomGridPartViewInfo*>(CreateFrom(
        FilterClass, &TvlCustomGridViewCellViewInfo::Create, static_cast<TvlCustomGridViewInfo*>(this)));
  inherited::CreateViewInfos();
  FNavigatorSiteViewInfo = static_cast<TvlNavigatorSiteViewInfo*>(
      CreateFrom(GetNavigatorSiteViewInfoClass(), &TvlCustomGridViewCellViewInfo::Create,
                 static_cast<TvlCustomGridViewInfo*>(this)));
  if (!FNavigatorViewInfo)
    FNavigatorViewInfo = CreateFrom(GetNavigatorViewInfoClass(), &TvlNavigatorViewInfo::Create,
                                    static_cast<IvlNavigatorOwner*>(this), true);
  FRecordsViewInfo = CreateFrom(GetRecordsViewInfoClass(), &TvlCustomGridRecordsViewInfo::Create, this);
}

void TvlCustomGridTableViewInfo::DestroyViewInfos(Boolean AIsRecreating) {
  // Taken down in reverse order, with the filter part last.
  FreeAndNil(FRecordsViewInfo);
  FreeAndNil(FNavigatorSiteViewInfo);
  if (!AIsRecreating) FreeAndNil(FNavigatorViewInfo);
  inherited::DestroyViewInfos(AIsRecreating);
  FreeAndNil(FFilterViewInfo);
}

// --- The navigator's owner ----------------------------------------------------------------------

void TvlCustomGridTableViewInfo::NotifyNavigatorChange(TvlNavigatorChangeKind AChange) {
  // A property change of the navigator is a property change of the view; any other kind changes
  // the layout.
  GridView()->Changed(AChange == nckProperty ? vcProperty : vcLayout);
}

TvlCustomNavigatorButtons* TvlCustomGridTableViewInfo::GetButtonSet() { return GridView()->NavigatorButtons(); }

TCanvas* TvlCustomGridTableViewInfo::GetPaintCanvas() {
  TvlCanvas* C = Canvas();
  // Nil while there is no canvas.
  return C ? C->Canvas() : nullptr;
}

TWinControl* TvlCustomGridTableViewInfo::GetHostControl() { return Site(); }

TvlLookAndFeel* TvlCustomGridTableViewInfo::GetHostLookAndFeel() { return GridView()->LookAndFeel(); }

TComponent* TvlCustomGridTableViewInfo::GetOwnerComponent() { return GridView(); }

Boolean TvlCustomGridTableViewInfo::HintsEnabled() {
  return GridView()->TableOptionsBehavior()->NavigatorHints();
}

void TvlCustomGridTableViewInfo::RefreshButtonStates() {
  if (FNavigatorViewInfo) FNavigatorViewInfo->UpdateButtonsEnabled();
}

void TvlCustomGridTableViewInfo::RefreshNavigators() {
  if (NavigatorSiteVisible()) RefreshButtonStates();
}

void TvlCustomGridTableViewInfo::RelayoutNavigator() {
  if (GridView()->IsPattern() || !Control() || !FNavigatorViewInfo) return;
  TRect R{};
  CalculateNavigatorSiteBounds(R);
  Integer W = 0, H = R.Height();
  // The navigator is measured with a width of 0 and the site's height. If the size is unchanged
  // only the view is redrawn; otherwise the layout is recalculated.
  FNavigatorViewInfo->CheckSize(W, H, false);
  if (W == FNavigatorSize.X && H == FNavigatorSize.Y)
    GridView()->ViewChanged();
  else
    GridView()->Changed(vcLayout);
}

// --- Geometry -----------------------------------------------------------------------------------

Boolean TvlCustomGridTableViewInfo::NavigatorSiteVisible() const {
  return FNavigatorSiteViewInfo && FNavigatorSiteViewInfo->Visible();
}

Boolean TvlCustomGridTableViewInfo::HScrollBarVisible() const {
  TvlGridSite* S = Site();
  return S && S->HScrollBar() && S->HScrollBarVisible();
}

Integer TvlCustomGridTableViewInfo::HScrollBarHeight() const {
  TvlGridSite* S = Site();
  return S && S->HScrollBar() ? S->HScrollBar()->Height() : 0;
}

void TvlCustomGridTableViewInfo::AdjustSiteClientBounds(TRect& R) {
  // The navigator takes a strip off the bottom only when it is not on the scrollbar row. The
  // result never inverts: Top 0, Bottom 10 with a 20-high site gives Bottom 0.
  if (FCalculateDown && NavigatorSiteVisible() && !HScrollBarVisible())
    R.Bottom = std::max(R.Top, R.Bottom - FNavigatorSiteViewInfo->Height());
}

void TvlCustomGridTableViewInfo::AdjustHScrollBarBounds(TRect& R) {
  // On the scrollbar row the navigator sits left of the scrollbar, so the bar starts after it.
  if (NavigatorSiteVisible()) R.Left += FNavigatorSiteViewInfo->Width();
}

void TvlCustomGridTableViewInfo::CalculateHeight(const TPoint& AMaxSize, Integer& AHeight,
                                                 Boolean& AFullyVisible) {
  // Counts the navigator strip only when it is not on the scrollbar row.
  if (NavigatorSiteVisible() && !HScrollBarVisible()) AHeight += FNavigatorSiteViewInfo->Height();
  inherited::CalculateHeight(AMaxSize, AHeight, AFullyVisible);
}

void TvlCustomGridTableViewInfo::AfterCalculating() {
  inherited::AfterCalculating();
  // Visibility changes after a calculation trigger a delayed check of the editor.
  if (CanChangeSiteVisibility()) Controller()->PostCheckEdit();
}

void TvlCustomGridTableViewInfo::Calculate() {
  // The records area is calculated before the inherited layout and before the navigator.
  FRecordsViewInfo->MainCalculate();
  inherited::Calculate();
  if (!NavigatorSiteVisible()) return;
  TRect R{};
  CalculateNavigatorSiteBounds(R);
  Integer W = 0, H = R.Height();
  // The site bounds are computed again after FNavigatorSize is stored, because the site's width
  // comes from the navigator size.
  FNavigatorViewInfo->CheckSize(W, H, false);
  FNavigatorSize = TPoint{W, H};
  CalculateNavigatorSiteBounds(R);
  FNavigatorSiteViewInfo->Calculate(R);
  FNavigatorViewInfo->Calculate();
}

void TvlCustomGridTableViewInfo::CalculateClientBounds(TRect& R) {
  inherited::CalculateClientBounds(R);
  // Parts at the top and bottom are taken off the client area; CalculatePartBounds gives their
  // room back one by one.
  R.Top += PartsTopHeight();
  R.Bottom -= PartsBottomHeight();
  // A site smaller than its bars, strip and parts leaves an empty area, not an inverted one.
  R.Right = std::max(R.Left, R.Right);
  R.Bottom = std::max(R.Top, R.Bottom);
}

void TvlCustomGridTableViewInfo::ControlFocusChanged() {
  if (FRecordsViewInfo) FRecordsViewInfo->ControlFocusChanged();
}

TvlCustomGridHitTest* TvlCustomGridTableViewInfo::GetContentHitTest(const TPoint& APos) {
  TvlCustomGridHitTest* Result = nullptr;
  // Inside the bounds, the visible parts are tried in FParts order and the first hit wins, then
  // the records. Outside, only the navigator site is tried. The inherited test answers when
  // nothing hits.
  if (vlPointInRect(Bounds(), APos)) {
    for (TvlCustomGridPartViewInfo* Part : FParts)
      if (Part->Visible() && (Result = Part->GetHitTest(APos))) return Result;
    Result = FRecordsViewInfo->GetHitTest(APos);
  } else if (FNavigatorSiteViewInfo) {
    Result = FNavigatorSiteViewInfo->GetHitTest(APos);
  }
  return Result ? Result : inherited::GetContentHitTest(APos);
}

Boolean TvlCustomGridTableViewInfo::GetIsInternalUse() {
  // A fixed first record index also counts as internal use.
  return inherited::GetIsInternalUse() || FFirstRecordIndex != -1;
}

void TvlCustomGridTableViewInfo::VisibilityChanged(Boolean AVisible) {
  if (FRecordsViewInfo) FRecordsViewInfo->VisibilityChanged(AVisible);
  inherited::VisibilityChanged(AVisible);
}

TRect TvlCustomGridTableViewInfo::GetNavigatorBounds() {
  TRect R{};
  CalculateNavigatorSiteBounds(R);
  // The navigator covers the left part of its site, as wide as its measured size.
  R.Right = R.Left + FNavigatorSize.X;
  return R;
}

void TvlCustomGridTableViewInfo::BeforeOffset() { FRecordsViewInfo->BeforeOffset(); }

void TvlCustomGridTableViewInfo::CalculatePartBounds(TvlCustomGridPartViewInfo* APart, TRect& R) {
  // The client bounds already exclude every part. Heights are added back from the last part down
  // to APart, so earlier parts are outer. With A on top (height 20) and B on top (30) and client
  // Top 50, A gets 0..20 and B gets 20..50. An unlisted part (Index -1) adds back every part.
  R = ClientBounds();
  if (APart->IsAutoWidth()) {
    R.Left = Bounds().Left;
    R.Right = Bounds().Right;
  } else {
    R.Right = R.Left + APart->CalculateWidth();
  }
  // Give back the room of the parts from the innermost out to APart.
  const Integer Index = APart->Index();
  for (Integer I = PartCount() - 1; I >= Index && I >= 0; --I) {
    TvlCustomGridPartViewInfo* Part = FParts[size_t(I)];
    if (Part->Alignment() == gpaTop)
      R.Top -= Part->FHeight;
    else
      R.Bottom += Part->FHeight;
  }
  if (APart->Alignment() == gpaTop)
    R.Bottom = R.Top + APart->FHeight;
  else
    R.Top = R.Bottom - APart->FHeight;
}

Integer TvlCustomGridTableViewInfo::GetNavigatorOffset() {
  return GridView()->TableOptionsView()->NavigatorOffset();
}

void TvlCustomGridTableViewInfo::CalculateNavigatorSiteBounds(TRect& R) {
  // The navigator asks while the sub view infos are recreated (a hot site
  // being freed tells it the mouse left): it has no place then.
  if (!FNavigatorSiteViewInfo) {
    R = TRect{};
    return;
  }
  TvlGridSite* S = Site();
  // On the scrollbar row the site ends where the scrollbar starts and shares its top and bottom.
  if (HScrollBarVisible()) {
    R = S->HScrollBar()->BoundsRect();
    R.Right = R.Left;
    R.Left = R.Right - FNavigatorSiteViewInfo->Width();
    return;
  }
  const TRect Client = S ? S->ClientBounds() : Bounds();
  R.Left = Client.Left;
  R.Right = Client.Right;
  // Below the client area the strip also spans the vertical scrollbar's width.
  if (S && S->VScrollBar() && S->VScrollBarVisible()) R.Right += S->VScrollBar()->Width();
  R.Top = Client.Bottom;
  R.Bottom = R.Top + FNavigatorSiteViewInfo->Height();
}

TvlNavigatorSiteViewInfoClass TvlCustomGridTableViewInfo::GetNavigatorSiteViewInfoClass() {
  return ClassOf<TvlNavigatorSiteViewInfo>();
}

TClassOf<TvlNavigatorViewInfo> TvlCustomGridTableViewInfo::GetNavigatorViewInfoClass() {
  return ClassOf<TvlNavigatorViewInfo>();
}

String TvlCustomGridTableViewInfo::GetNoDataInfoText() {
  return GridView()->TableOptionsView()->NoDataToDisplayInfoText();
}

TRect TvlCustomGridTableViewInfo::GetNoDataInfoTextAreaBounds() {
  const TRect Client = ClientBounds();
  const TRect Content = FRecordsViewInfo->ContentBounds();
  // The text area is the records' content inside the client area, or the whole client area while
  // there is no content.
  return vlIsRectEmpty(Content) ? Client : IntersectRects(Client, Content);
}

void TvlCustomGridTableViewInfo::GetNoDataInfoTextParams(TvlViewParams& AParams) {
  GridView()->Styles()->GetViewParams(vsBackground, nullptr, nullptr, AParams);
}

Boolean TvlCustomGridTableViewInfo::GetNoDataInfoTextAreaVisible() {
  // Shown only when there are no records and the text is not empty.
  return FRecordsViewInfo->IsEmpty() && !NoDataInfoText().empty();
}

Integer TvlCustomGridTableViewInfo::GetNonRecordsAreaHeight(Boolean ACheckScrollBar) {
  Integer Result = PartsTopHeight() + PartsBottomHeight();
  if (ACheckScrollBar) {
    // The scrollbar's height takes precedence, since the navigator then shares its row.
    if (HScrollBarVisible())
      Result += HScrollBarHeight();
    else if (NavigatorSiteVisible())
      Result += FNavigatorSiteViewInfo->Height();
  }
  return Result;
}

// The bare records area, so that a record view without a view kind of its
// own (the fuzz target's) still lays out.
TClassOf<TvlCustomGridRecordsViewInfo> TvlCustomGridTableViewInfo::GetRecordsViewInfoClass() {
  return ClassOf<TvlCustomGridRecordsViewInfo>();
}

void TvlCustomGridTableViewInfo::OffsetRecords(Integer ARecordCountDelta) {
  FRecordsViewInfo->Offset(ARecordCountDelta);
}

void TvlCustomGridTableViewInfo::OffsetView(Integer AOffsetX, Integer AOffsetY) {
  FRecordsViewInfo->Offset(AOffsetX, AOffsetY);
}

Boolean TvlCustomGridTableViewInfo::CanOffsetView(Integer ARecordCountDelta) {
  return FRecordsViewInfo->CanOffset(ARecordCountDelta);
}

void TvlCustomGridTableViewInfo::DoOffset(Integer ARecordCountDelta, Integer AOffsetX, Integer AOffsetY) {
  // When the records area cannot offset in place, the view recalculates fully instead.
  if (!CanOffset(ARecordCountDelta, AOffsetX, AOffsetY)) {
    Recalculate();
    return;
  }
  Controller()->BeforeOffset();
  BeforeOffset();
  // A record count change takes precedence; the pixel offsets apply only when it is 0.
  if (ARecordCountDelta != 0)
    OffsetRecords(ARecordCountDelta);
  else
    OffsetView(AOffsetX, AOffsetY);
  AfterOffset();
  Controller()->AfterOffset();
}

Integer TvlCustomGridTableViewInfo::ExpandButtonSize() { return LookAndFeelPainter()->ExpandButtonSize(); }

Integer TvlCustomGridTableViewInfo::FirstRecordIndex() {
  // -1 follows the controller's top record.
  return FFirstRecordIndex != -1 ? FFirstRecordIndex : Controller()->TopRecordIndex();
}

Integer TvlCustomGridTableViewInfo::PartsHeight(TvlGridPartAlignment AAlignment) {
  Integer Result = 0;
  // Sums FHeight of the parts with that alignment; invisible parts add 0.
  for (TvlCustomGridPartViewInfo* Part : FParts)
    if (Part->Alignment() == AAlignment) Result += Part->FHeight;
  return Result;
}

Integer TvlCustomGridTableViewInfo::PartsTopHeight() { return PartsHeight(gpaTop); }
Integer TvlCustomGridTableViewInfo::PartsBottomHeight() { return PartsHeight(gpaBottom); }

Integer TvlCustomGridTableViewInfo::VisibleRecordCount() { return FRecordsViewInfo->VisibleCount(); }
