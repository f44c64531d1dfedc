/*
 * Lays out the banded table view's header as a tree of band view infos and answers hit tests and
 * drop positions over it. TvlGridBandedHeaderViewInfo owns one TvlGridBandsViewInfo, which creates
 * a TvlGridBandViewInfo per visible band index on first use. Each band view info has a band
 * header; a bottom band also has a rows view info whose rows claim that band's column header view
 * infos. Roots share the client width through an auto-width helper and parents share their own
 * width among their children. Nearly every size is cached behind a -1 sentinel or a flag, and all
 * of it is valid only while TvlGridBandsViewInfo::IsCurrent holds.
 */
#include "lib/grid/banded/vlGridBandedHeaderViewInfo.h"

#include "lib/grid/banded/vlGridBandedPainters.h"

#include <algorithm>
#include <cstdint>

#include "lib/foundation/vlAutoWidth.h"
#include "lib/foundation/vlClasses.h"
#include "lib/foundation/vlGeometry.h"
#include "lib/grid/banded/vlGridBandedTableController.h"
#include "lib/grid/banded/vlGridBandedTableView.h"
#include "lib/grid/banded/vlGridBands.h"
#include "lib/grid/table/vlGridTableViewController.h"
#include "lib/grid/table/vlGridTableViewInfo.h"
#include "lib/grid/table/vlGridTableRowsViewInfo.h"
#include "lib/lookandfeel/vlWindowUtils.h"
#include "platform/rtl/Finally.h"

CL_IMPLEMENT_CLASS(TvlGridBandsViewInfo)
CL_IMPLEMENT_CLASS(TvlGridBandHeaderViewInfo)
CL_IMPLEMENT_CLASS(TvlGridBandRowsViewInfo)
CL_IMPLEMENT_CLASS(TvlGridBandRowViewInfo)
CL_IMPLEMENT_CLASS(TvlGridBandViewInfo)
CL_IMPLEMENT_CLASS(TvlGridBandedColumnHeaderViewInfo)
CL_IMPLEMENT_CLASS(TvlGridBandedColumnHeaderVertSizingEdgeViewInfo)
CL_IMPLEMENT_CLASS(TvlGridBandedHeaderViewInfoSpecific)
CL_IMPLEMENT_CLASS(TvlGridBandedColumnContainerZone)
CL_IMPLEMENT_CLASS(TvlGridBandedHeaderViewInfo)
CL_IMPLEMENT_CLASS(TvlGridBandedIndicatorViewInfo)
CL_IMPLEMENT_CLASS(TvlGridIndicatorBandHeaderItemViewInfo)

namespace {

// Geometry is held within a quarter of the Integer range, as the table's.
constexpr Integer BandedLayoutLimit = MaxInt / 4;
// A bottom band without rows is this wide (plus its borders).
constexpr Integer BandedEmptyBandWidth = 50;
// How far a band's drop zone reaches above a root band and below a bottom band.
constexpr Integer BandedInsertZoneMargin = 20;

// Sums are built in int64_t and narrowed here, so adding many large widths can never wrap an
// Integer; negative results become 0, e.g. a width of 10 minus borders of 12 gives 0.
Integer BandedClamp(int64_t V) { return static_cast<Integer>(std::clamp<int64_t>(V, 0, BandedLayoutLimit)); }

// The signed form is for coordinates, which can go below zero when bands are scrolled off to the
// left.
Integer BandedClampSigned(int64_t V) {
  return static_cast<Integer>(std::clamp<int64_t>(V, -BandedLayoutLimit, BandedLayoutLimit));
}

// Yields null when the header item's column is not a banded column.
TvlGridBandedColumn* BandedColumnOf(TvlGridColumnHeaderViewInfo* AItem) {
  return dynamic_cast<TvlGridBandedColumn*>(AItem->Column());
}

// Some ancestor of ABand has a width of its own.
Boolean BandedAncestorHasWidth(TvlGridBand* ABand) {
  // Only strict ancestors are checked, so this is always false for a root band, whatever its own
  // width.
  for (TvlGridBand* P = ABand->ParentBand(); P; P = P->ParentBand())
    if (P->Width() != 0) return true;
  return false;
}

// Shares AAvailable among the items by their widths, minimums and fixed flags.
template <class T, class Init, class Assign>
void BandedAutoWidths(const std::vector<T*>& AItems, Integer AAvailable, Init AInit, Assign AAssign) {
  // An empty list creates no helper and assigns no width.
  if (AItems.empty()) return;
  TvlAutoWidthObject* AutoWidth =
      CreateFrom(ClassOf<TvlAutoWidthObject>(), &TvlAutoWidthObject::Create, Integer(AItems.size()));
  // Frees the helper even when an init callback or Calculate throws.
  Finally Free_([&] { Free(AutoWidth); });
  for (T* Item : AItems) AInit(Item, AutoWidth->AddItem());
  AutoWidth->SetAvailableWidth(AAvailable);
  AutoWidth->Calculate();
  // AAssign receives the computed width of each item; the widths of items marked Fixed are left to
  // the helper.
  for (size_t I = 0; I < AItems.size(); ++I) AAssign(AItems[I], AutoWidth->Items(Integer(I))->AutoWidth);
}

}  // namespace

// --- Bands view info ------------------------------------------------------------------------------

void TvlGridBandsViewInfo::Create(TvlGridBandedHeaderViewInfo* AContainerViewInfo) {
  // Set first, because Bands() and Count() below reach the view through the container.
  FContainerViewInfo = AContainerViewInfo;
  // One empty slot per visible band; Items fills a slot the first time it is asked for it.
  FItems.assign(size_t(Bands()->VisibleCount()), nullptr);
  // Snapshot compared by IsCurrent; any later change to the visible band list makes this whole
  // layout stale.
  FVisibleItemsVersion = Bands()->VisibleItemsVersion();
}

void TvlGridBandsViewInfo::Destroy() {
  // Only slots that Items ever filled hold objects; the rest are still null.
  for (TvlGridBandViewInfo*& Item : FItems) FreeAndNil(Item);
  FItems.clear();
  inherited::Destroy();
}

TvlGridBandedTableView* TvlGridBandsViewInfo::GridView() const { return FContainerViewInfo->GridView(); }

TvlGridBands* TvlGridBandsViewInfo::Bands() const { return GridView()->Bands(); }

Boolean TvlGridBandsViewInfo::IsCurrent() const {
  // Both the count and the version must match. Once they differ, every band view info's Band()
  // returns null and the counts below return 0, so a stale layout draws and hit-tests nothing
  // instead of indexing past the band list.
  return Count() == Bands()->VisibleCount() && FVisibleItemsVersion == Bands()->VisibleItemsVersion();
}

Integer TvlGridBandsViewInfo::BottomItemCount() const { return IsCurrent() ? Bands()->VisibleBottomItemCount() : 0; }

Integer TvlGridBandsViewInfo::RootItemCount() const { return IsCurrent() ? Bands()->VisibleRootItemCount() : 0; }

TvlGridBandViewInfo* TvlGridBandsViewInfo::Items(Integer AIndex) {
  // at() throws std::out_of_range for an index outside the slots taken at creation.
  TvlGridBandViewInfo*& Item = FItems.at(size_t(AIndex));
  if (!Item)
    Item = static_cast<TvlGridBandViewInfo*>(
        CreateFrom(ClassOf<TvlGridBandViewInfo>(), &TvlGridBandViewInfo::Create, this, AIndex));
  return Item;
}

TvlGridBandViewInfo* TvlGridBandsViewInfo::ItemOf(TvlGridBand* ABand) {
  // A null band and a stale layout both yield null.
  if (!ABand || !IsCurrent()) return nullptr;
  const Integer Index = ABand->VisibleIndex();
  // The band's visible index must lead back to the same band, so a hidden band or one whose index
  // no longer matches yields null rather than another band's view info.
  if (Index < 0 || Index >= Count() || Bands()->VisibleItems(Index) != ABand) return nullptr;
  return Items(Index);
}

TvlGridBandViewInfo* TvlGridBandsViewInfo::RootItems(Integer AIndex) { return ItemOf(Bands()->VisibleRootItems(AIndex)); }

TvlGridBandViewInfo* TvlGridBandsViewInfo::BottomItems(Integer AIndex) {
  return ItemOf(Bands()->VisibleBottomItems(AIndex));
}

TBitmap* TvlGridBandsViewInfo::BandBackgroundBitmap() {
  return GridView()->BackgroundBitmaps()->GetBitmap(TvlGridBandedTableBackgroundBitmaps::bbBandBackground);
}

// Returns false when there is no picture or it is empty, telling the caller to paint the
// background itself.
Boolean TvlGridBandsViewInfo::DrawBandHeaderBackground(TvlCanvas* ACanvas, const TRect& ABounds) {
  TBitmap* Bitmap = BandHeaderBackgroundBitmap();
  if (!Bitmap || Bitmap->Empty()) return false;
  ACanvas->FillRect(ABounds, Bitmap);
  return true;
}

TBitmap* TvlGridBandsViewInfo::BandHeaderBackgroundBitmap() {
  return GridView()->BackgroundBitmaps()->GetBitmap(TvlGridBandedTableBackgroundBitmaps::bbBandHeader);
}

Integer TvlGridBandsViewInfo::LineCount() {
  // Read from the bands once per bands view info; later changes are only seen by a new one.
  if (FLineCount == -1) FLineCount = Bands()->LineCount();
  return FLineCount;
}

Integer TvlGridBandsViewInfo::RowCount() {
  if (FRowCount == -1) FRowCount = Bands()->VisibleRowCount();
  return FRowCount;
}

Integer TvlGridBandsViewInfo::CalculateBandHeaderHeight(TvlGridBand* ABand) {
  TvlGridBandedTableOptionsView* Options = GridView()->OptionsView();
  // An explicit height wins, capped to the layout limit; only with 0 is the height measured from
  // the font.
  if (Options->BandHeaderHeight() != 0) return std::min(Options->BandHeaderHeight(), BandedLayoutLimit);
  TvlViewParams Params{};
  GridView()->Styles()->GetBandHeaderParams(ABand, Params);
  // One text line plus text offsets and header borders on both sides; e.g. a font height of 13,
  // TextOffset 2 and border 1 give 13 + 4 + 2 = 19, and with BandHeaderLineCount 2 the result is
  // 38. ABand may be null, for the general band header style.
  const int64_t TextCell = int64_t{FContainerViewInfo->GridViewInfo()->GetFontHeight(Params.Font)} +
                           2 * TvlCustomGridCellViewInfo::TextOffset +
                           2 * FContainerViewInfo->LookAndFeelPainter()->HeaderBorderSize();
  return BandedClamp(int64_t{Options->BandHeaderLineCount()} * TextCell);
}

void TvlGridBandsViewInfo::CalculateBandHeaderRowHeights() {
  // Runs once; the flag is set before the work, so hiding band headers leaves the heights empty
  // and is not re-checked.
  if (FBandHeaderRowsCalculated) return;
  FBandHeaderRowsCalculated = true;
  if (!GridView()->OptionsView()->BandHeaders()) return;
  TvlGridBands* B = Bands();
  for (Integer I = 0; I < B->VisibleCount(); ++I) {
    TvlGridBand* Band = B->VisibleItems(I);
    const size_t Level = size_t(Band->BandLevelIndex());
    // Rows are indexed by band level; the vector grows to the deepest level met, new levels
    // starting at 0.
    if (FBandHeaderRowHeights.size() <= Level) FBandHeaderRowHeights.resize(Level + 1, 0);
    // Each level is as tall as its tallest band header; e.g. level-0 bands needing 19 and 38 make
    // row 0 38 high.
    FBandHeaderRowHeights[Level] = std::max(FBandHeaderRowHeights[Level], CalculateBandHeaderHeight(Band));
  }
}

Integer TvlGridBandsViewInfo::BandHeaderRowCount() {
  CalculateBandHeaderRowHeights();
  // 0 while band headers are hidden, since the heights were never filled.
  return static_cast<Integer>(FBandHeaderRowHeights.size());
}

Integer TvlGridBandsViewInfo::BandHeaderRowHeight(Integer AIndex) {
  CalculateBandHeaderRowHeights();
  // An index outside the rows gives height 0.
  return AIndex >= 0 && AIndex < BandHeaderRowCount() ? FBandHeaderRowHeights[size_t(AIndex)] : 0;
}

Integer TvlGridBandsViewInfo::BandHeadersAreaHeight() {
  if (FBandHeadersAreaHeight == -1) {
    if (!GridView()->OptionsView()->BandHeaders()) {
      FBandHeadersAreaHeight = 0;
    } else {
      int64_t Sum = 0;
      for (Integer I = 0; I < BandHeaderRowCount(); ++I) Sum += BandHeaderRowHeight(I);
      // With no level heights (no visible bands) the area keeps one default header height instead
      // of collapsing to 0.
      FBandHeadersAreaHeight = Sum != 0 ? BandedClamp(Sum) : CalculateBandHeaderHeight(nullptr);
    }
  }
  return FBandHeadersAreaHeight;
}

Integer TvlGridBandsViewInfo::ColumnHeadersAreaHeight() {
  // The column header strip is one Specific() item tall, or nothing while column headers are
  // hidden.
  return GridView()->OptionsView()->Header() ? FContainerViewInfo->Specific()->Height() : 0;
}

Integer TvlGridBandsViewInfo::Height() {
  return BandedClamp(int64_t{BandHeadersAreaHeight()} + ColumnHeadersAreaHeight());
}

Integer TvlGridBandsViewInfo::ItemsWidth() {
  int64_t Result = 0;
  // Each root's width already includes its children and separator borders.
  for (Integer I = 0; I < RootItemCount(); ++I) Result += RootItems(I)->CalculateWidth();
  return BandedClamp(Result);
}

void TvlGridBandsViewInfo::CalculateRootItemAutoWidths() {
  std::vector<TvlGridBandViewInfo*> Roots;
  for (Integer I = 0; I < RootItemCount(); ++I) Roots.push_back(RootItems(I));
  // Roots share the grid's client width; root bands marked fixed in layout keep their widths.
  BandedAutoWidths(
      Roots, FContainerViewInfo->GridViewInfo()->ClientWidth(),
      [](TvlGridBandViewInfo* B, TvlAutoWidthItem* A) { B->InitAutoWidthItem(A); },
      [](TvlGridBandViewInfo* B, Integer W) { B->AssignWidth(W); });
}

void TvlGridBandsViewInfo::Calculate(const TRect& ABounds) {
  TvlGridBands* B = Bands();
  const Integer Count = RootItemCount();
  // LeftCount is capped by the root count and RightCount by what the left group leaves, so the
  // groups never overlap; e.g. 5 roots with 2 left-fixed and 4 right-fixed give RightCount 3 and
  // no middle roots.
  const Integer LeftCount = std::min(B->VisibleRootLeftFixedCount(), Count);
  const Integer RightCount = std::min(B->VisibleRootRightFixedCount(), Count - LeftCount);
  // Places one root at ALeft across the full header height and returns its width, so the loops can
  // step by it.
  auto Place = [&](Integer AIndex, int64_t ALeft) {
    TvlGridBandViewInfo* Item = RootItems(AIndex);
    const Integer Width = Item->CalculateWidth();
    const Integer Left = BandedClampSigned(ALeft);
    Item->Calculate(TRect{Left, ABounds.Top, BandedClampSigned(int64_t{Left} + Width), ABounds.Bottom});
    return Width;
  };
  int64_t X = ABounds.Left;
  // Left-fixed roots run rightward from the header's left edge.
  for (Integer I = 0; I < LeftCount; ++I) X += Place(I, X);
  int64_t Right = ABounds.Right;
  // Right-fixed roots run leftward from the right edge, the last root first, each placed at the
  // remaining right edge minus its own width.
  for (Integer I = Count - 1; I >= Count - RightCount; --I)
    Right -= Place(I, Right - RootItems(I)->CalculateWidth());
  // When the header as a whole doesn't scroll, only the middle roots are moved by the scroll
  // position here, so both fixed groups stay in place.
  if (!FContainerViewInfo->IsScrollable()) X -= FContainerViewInfo->GridViewInfo()->LeftPos();
  // Middle roots continue from where the left group ended, minus the scroll offset when applied
  // above.
  for (Integer I = LeftCount; I < Count - RightCount; ++I) X += Place(I, X);
}

void TvlGridBandsViewInfo::Offset(Integer ADX) {
  // Only roots that have been calculated are moved; each root moves its own children.
  for (TvlGridBandViewInfo* Item : FItems)
    if (Item && Item->IsRoot() && Item->Calculated()) Item->Offset(ADX);
}

TvlCustomGridHitTest* TvlGridBandsViewInfo::GetHitTest(const TPoint& P) {
  TvlGridBands* B = Bands();
  const Integer Count = RootItemCount();
  const Integer LeftCount = std::min(B->VisibleRootLeftFixedCount(), Count);
  const Integer RightCount = std::min(B->VisibleRootRightFixedCount(), Count - LeftCount);
  // Fixed groups come first, so where a scrolled middle band lies under a fixed band the fixed
  // band answers the hit.
  std::vector<Integer> Order;
  for (Integer I = 0; I < LeftCount; ++I) Order.push_back(I);
  for (Integer I = Count - RightCount; I < Count; ++I) Order.push_back(I);
  for (Integer I = LeftCount; I < Count - RightCount; ++I) Order.push_back(I);
  for (Integer I : Order) {
    TvlGridBandViewInfo* Item = RootItems(I);
    // Roots not yet calculated have no bounds to test.
    if (!Item->Calculated()) continue;
    if (TvlCustomGridHitTest* Result = Item->GetHitTest(P)) return Result;
  }
  return nullptr;
}

void TvlGridBandsViewInfo::GetItemAreaBounds(TvlGridBand* ABand, TRect& R) {
  // A null or non-fixed band is limited to the scrollable area of the grid.
  R = FContainerViewInfo->GridViewInfo()->ScrollableAreaBoundsHorz();
  if (!ABand || ABand->FixedKind() == fkNone) return;
  // A fixed band is limited horizontally to its own span, once it has been calculated; its
  // vertical limits stay those of the scrollable area.
  if (TvlGridBandViewInfo* Item = ItemOf(ABand); Item && Item->Calculated()) {
    R.Left = Item->Bounds.Left;
    R.Right = Item->Bounds.Right;
  }
}

void TvlGridBandsViewInfo::InsertPositionAtPos(const TPoint& P, TvlGridBand*& ABand, TvlPosition& AInsertPosition) {
  // With no root claiming the point, the result is a null band at posLeft.
  ABand = nullptr;
  AInsertPosition = posLeft;
  for (Integer I = 0; I < RootItemCount(); ++I) {
    TvlGridBandViewInfo* Item = RootItems(I);
    // The first root that claims the point wins; roots search their children themselves.
    if (Item->Calculated() && Item->InsertPositionAtPos(P, ABand, AInsertPosition)) return;
  }
}

void TvlGridBandsViewInfo::AssignRootItemWidths() {
  std::vector<std::pair<TvlGridBand*, Integer>> Widths;
  // Every width is read before the first SetWidth, so no value comes from a band already changed.
  // ContentWidth is stored, without separator borders, because CalculateWidth adds those borders
  // to the band's own width.
  for (Integer I = 0; I < RootItemCount(); ++I) Widths.emplace_back(RootItems(I)->Band(), RootItems(I)->ContentWidth());
  TvlGridBandedTableView* View = GridView();
  View->BeginUpdate();
  // EndUpdate runs even if a setter throws, so the view's update count stays balanced.
  Finally End([&] { View->EndUpdate(); });
  for (const auto& [Band, Width] : Widths) Band->SetWidth(Width);
}

// --- Band header ----------------------------------------------------------------------------------

void TvlGridBandHeaderViewInfo::Create(TvlGridBandViewInfo* ABandViewInfo) {
  FBandViewInfo = ABandViewInfo;
  inherited::Create(ABandViewInfo->ContainerViewInfo()->GridViewInfo());
}

TvlGridBand* TvlGridBandHeaderViewInfo::Band() const { return FBandViewInfo->Band(); }

TvlGridBandedTableView* TvlGridBandHeaderViewInfo::GridView() const {
  return static_cast<TvlGridBandedTableView*>(inherited::GridView());
}

// A stale view info shows no text.
String TvlGridBandHeaderViewInfo::GetText() { return Band() ? Band()->Caption() : String(); }

TAlignment TvlGridBandHeaderViewInfo::GetAlignmentHorz() { return Band() ? Band()->HeaderAlignmentHorz() : taCenter; }

TvlAlignmentVert TvlGridBandHeaderViewInfo::GetAlignmentVert() { return Band() ? Band()->HeaderAlignmentVert() : vaCenter; }

// Every side gets the same width, the look-and-feel's header border size.
Integer TvlGridBandHeaderViewInfo::GetBorderWidth(TvlBorder) { return LookAndFeelPainter()->HeaderBorderSize(); }

TBitmap* TvlGridBandHeaderViewInfo::GetBackgroundBitmap() {
  return FBandViewInfo->BandsViewInfo()->BandHeaderBackgroundBitmap();
}

void TvlGridBandHeaderViewInfo::GetViewParams(TvlViewParams& AParams) {
  if (TvlGridBand* B = Band()) B->Styles()->GetHeaderParams(AParams);
}

Boolean TvlGridBandHeaderViewInfo::GetShowEndEllipsis() { return GridView()->OptionsView()->BandHeaderEndEllipsis(); }

Boolean TvlGridBandHeaderViewInfo::GetMultiLine() {
  // A fixed band header height makes the caption wrap inside the height it is given.
  return inherited::GetMultiLine() || GridView()->OptionsView()->BandHeaderHeight() != 0;
}

Boolean TvlGridBandHeaderViewInfo::HasHint() { return GridView()->OptionsBehavior()->BandHeaderHints(); }

Boolean TvlGridBandHeaderViewInfo::GetHotTrack() { return LookAndFeelPainter()->IsHeaderHotTrack(); }

Boolean TvlGridBandHeaderViewInfo::GetVisible() { return GridView()->OptionsView()->BandHeaders(); }

TRect TvlGridBandHeaderViewInfo::GetVisibleBounds() {
  TRect R{};
  // Fixed bands are limited to their own span, other bands to the scrollable area.
  FBandViewInfo->BandsViewInfo()->GetItemAreaBounds(Band(), R);
  return R;
}

// The header spans the band's content, without its fixed-group separators.
Integer TvlGridBandHeaderViewInfo::CalculateWidth() { return FBandViewInfo->ContentWidth(); }

Integer TvlGridBandHeaderViewInfo::RowCount() {
  if (!FBandViewInfo->IsBottom()) return 1;  // also for a stale view info
  // A bottom band's header covers every header row from its own level down; e.g. 3 rows and a
  // bottom band at level 1 give 2.
  return std::max(0, FBandViewInfo->BandsViewInfo()->BandHeaderRowCount() - Band()->BandLevelIndex());
}

Integer TvlGridBandHeaderViewInfo::CalculateHeight() {
  TvlGridBandsViewInfo* Bands = FBandViewInfo->BandsViewInfo();
  if (!Band()) return 0;
  const Integer Level = Band()->BandLevelIndex();
  // Covers a band level past the rows, including every band while band headers are hidden and no
  // rows exist.
  if (Level >= Bands->BandHeaderRowCount()) return 0;
  if (!FBandViewInfo->IsBottom()) return Bands->BandHeaderRowHeight(Level);
  // A bottom band's header reaches down to the column headers.
  int64_t Result = 0;
  // E.g. row heights 19, 38 and 19 give a bottom band at level 1 a header 38 + 19 = 57 high.
  for (Integer I = Level; I < Bands->BandHeaderRowCount(); ++I) Result += Bands->BandHeaderRowHeight(I);
  return BandedClamp(Result);
}

TClass TvlGridBandHeaderViewInfo::GetHitTestClass() { return ClassOf<TvlGridBandHeaderHitTest>(); }

TvlCustomGridHitTest* TvlGridBandHeaderViewInfo::GetHitTest(const TPoint& P) {
  if (!Visible() || !Calculated() || !Band()) return nullptr;
  // The sizing zone straddles the right edge, SizingEdgeReach on each side, and is tested before
  // the header body, so the edge wins near the boundary. It is offered only for bands that can be
  // sized.
  if (Band()->CanSize() && P.Y >= Bounds.Top && P.Y < Bounds.Bottom && P.X >= Bounds.Right - SizingEdgeReach &&
      P.X < Bounds.Right + SizingEdgeReach) {
    TvlCustomGridHitTest* Result = ClassOf<TvlGridBandHeaderSizingEdgeHitTest>()->Instance(P);
    InitHitTest(Result);
    return Result;
  }
  return inherited::GetHitTest(P);
}

void TvlGridBandHeaderViewInfo::InitHitTest(TvlCustomGridHitTest* AHitTest) {
  inherited::InitHitTest(AHitTest);
  // Only band hit tests carry band fields; VisibleRowIndex -1 means the point is not over a band
  // row.
  if (auto* H = dynamic_cast<TvlGridBandHitTest*>(AHitTest)) {
    H->Band = Band();
    H->BandContainerKind = bcHeader;
    H->VisibleRowIndex = -1;
  }
}

Boolean TvlGridBandHeaderViewInfo::HasCustomDraw() { return GridView()->HasCustomDrawBandHeader(); }

Boolean TvlGridBandHeaderViewInfo::CustomDraw(TvlCanvas* ACanvas) {
  // Stays false unless the handler sets it, and then the header is painted normally.
  Boolean Done = false;
  TvlGridBandedTableView* View = GridView();
  TDispatchHold Hold(View);  // a handler may free the grid
  View->DoCustomDrawBandHeader(ACanvas, this, Done);
  return Done;
}

Boolean TvlGridBandHeaderViewInfo::GetIsDesignSelected() {
  TvlGridBandedTableView* View = GridView();
  // Always false outside design time or without a controller.
  if (!View->IsDesigning() || !View->Controller()) return false;
  TvlGridViewDesignController* Design = View->Controller()->DesignController();
  return Design && Design->IsObjectSelected(Band());
}

Boolean TvlGridBandHeaderViewInfo::MouseDown(TvlCustomGridHitTest* AHitTest, TMouseButton AButton,
                                             TShiftState AShift) {
  // The header hands out its sizing edge's hit test too.
  if (AButton != mbLeft || !AHitTest || AHitTest->ViewInfo() != this)
    return inherited::MouseDown(AHitTest, AButton, AShift);
  // Taken before the calls below, since they may free this view info.
  TvlGridBandedTableView* View = GridView();
  TvlGridBand* B = Band();
  // A stale view info handles no press.
  if (!B) return false;
  if (dynamic_cast<TvlGridBandHeaderSizingEdgeHitTest*>(AHitTest)) {
    // A single press on the sizing edge returns false, leaving the press to other handling.
    if (!AShift.Contains(ssDouble)) return false;
    // A double click on the edge fits the band to its content. The view
    // info may be rebuilt (or the grid freed) on the way: nothing of this
    // object is touched after the first call.
    // A handler asked while the fit measures may free the band itself.
    TDispatchHold Hold(View);
    // Tracks whether B itself is freed during the fit, which the checks after the call need.
    TvlObjectLinkScope BandAlive(B);
    B->ApplyBestFit(true, false);
    // The size-changed event fires only when the view, the band and its link all survived the fit.
    if (!View->IsDestroying() && BandAlive.Alive() && !B->IsDestroying()) View->DoBandSizeChanged(B);
    return true;
  }
  // A double click on the header body is not handled here.
  if (AShift.Contains(ssDouble)) return false;
  if (View->IsDesigning()) {
    if (TvlGridViewDesignController* Design = View->Controller()->DesignController())
      Design->SelectObject(B, !AShift.Contains(ssShift));
    return true;
  }
  TDispatchHold Hold(View);
  // Setting the pressed band may run handlers, so the band must still be in the collection before
  // its click event fires.
  View->Controller()->SetPressedBand(B);
  if (!View->IsDestroying() && View->Bands()->HasItem(B)) B->DoHeaderClick();
  return true;
}

// --- Band rows --------------------------------------------------------------------------------------

void TvlGridBandRowsViewInfo::Create(TvlGridBandViewInfo* ABandViewInfo) {
  // Set first, since BandRows() reads the band through it.
  FBandViewInfo = ABandViewInfo;
  TvlGridBandRows* Rows = BandRows();
  // One row view info per visible row, by visible index; this runs only for a band that was
  // visible at the bottom when its view info was built.
  for (Integer I = 0; I < Rows->VisibleCount(); ++I)
    FItems.push_back(static_cast<TvlGridBandRowViewInfo*>(CreateFrom(
        ClassAs<TvlGridBandRowViewInfo>(GetRowViewInfoClass()), &TvlGridBandRowViewInfo::Create, this, I)));
}

void TvlGridBandRowsViewInfo::Destroy() {
  for (TvlGridBandRowViewInfo*& Item : FItems) FreeAndNil(Item);
  FItems.clear();
  inherited::Destroy();
}

TvlGridBandRows* TvlGridBandRowsViewInfo::BandRows() const { return FBandViewInfo->Band()->Rows(); }

TClass TvlGridBandRowsViewInfo::GetRowViewInfoClass() { return ClassOf<TvlGridBandRowViewInfo>(); }

void TvlGridBandRowsViewInfo::Calculate(const TRect& ABounds) {
  Bounds = ABounds;
  // Column widths are shared out before the rows are placed, so each row places columns with their
  // new widths.
  CalculateColumnWidths();
  int64_t Top = ABounds.Top;
  for (TvlGridBandRowViewInfo* Row : FItems) {
    const Integer Height = Row->Height();
    // Rows stack downward at their cached heights; e.g. heights 20 and 40 from top 100 give 100 to
    // 120 and 120 to 160.
    Row->Calculate(TRect{ABounds.Left, BandedClampSigned(Top), ABounds.Right, BandedClampSigned(Top + Height)});
    Top += Height;
  }
}

void TvlGridBandRowsViewInfo::CalculateColumnWidths() {
  for (TvlGridBandRowViewInfo* Row : FItems) Row->CalculateColumnWidths();
}

Integer TvlGridBandRowsViewInfo::CalculateWidth() {
  Integer Result = 0;
  // A band is as wide as its widest row.
  for (TvlGridBandRowViewInfo* Row : FItems) Result = std::max(Result, Row->Width());
  return Result;
}

// The band's rows need as much as the largest row minimum, since rows sit one under another.
Integer TvlGridBandRowsViewInfo::MinWidth() {
  Integer Result = 0;
  for (TvlGridBandRowViewInfo* Row : FItems) Result = std::max(Result, Row->MinWidth());
  return Result;
}

Integer TvlGridBandRowsViewInfo::IndexAtPos(const TPoint& P) {
  TRect R = Bounds;
  TvlGridTableController* Controller = FBandViewInfo->GridView()->Controller();
  // While an item is being moved the zone reaches BandedInsertZoneMargin below the rows, so a drop
  // just under the last row is still caught.
  if (Controller && Controller->MovingItem()) R.Bottom += BandedInsertZoneMargin;
  // -1 means the point is not over this band's rows at all.
  if (!vlPointInRect(R, P)) return -1;
  for (TvlGridBandRowViewInfo* Row : FItems)
    if (P.Y >= Row->Bounds.Top && P.Y < Row->Bounds.Bottom) return Row->Index();
  // Count() is one past the last row: a point in the zone but under every row, the place for a new
  // row.
  return Count();
}

void TvlGridBandRowsViewInfo::Offset(Integer ADX, Integer ADY) {
  // The rows view itself only moves sideways; ADY is still passed on to each row.
  Bounds = vlOffsetRect(Bounds, ADX, 0);
  for (TvlGridBandRowViewInfo* Row : FItems) Row->Offset(ADX, ADY);
}

void TvlGridBandRowViewInfo::Create(TvlGridBandRowsViewInfo* ARowsViewInfo, Integer AIndex) {
  FRowsViewInfo = ARowsViewInfo;
  // A visible row index within the band's rows.
  FIndex = AIndex;
  // Needs the band's column list sorted, which the band view info does before creating its rows.
  AddColumnViewInfos();
}

TvlGridBandRow* TvlGridBandRowViewInfo::BandRow() const {
  TvlGridBandRows* Rows = FRowsViewInfo->BandRows();
  // Null once the index is past the band's visible rows.
  return FIndex < Rows->VisibleCount() ? Rows->VisibleItems(FIndex) : nullptr;
}

TvlGridBandViewInfo* TvlGridBandRowViewInfo::BandViewInfo() const { return FRowsViewInfo->BandViewInfo(); }

void TvlGridBandRowViewInfo::AddColumnViewInfos() {
  TvlGridBandViewInfo* Band = BandViewInfo();
  for (Integer I = 0; I < Band->ColumnViewInfoCount(); ++I) {
    TvlGridBandedColumnHeaderViewInfo* Item = Band->ColumnViewInfos(I);
    // Only columns positioned in this row are claimed; the band's list is sorted by row and
    // column, so they keep their column order.
    if (Item->Column()->Position()->Row() != BandRow()) continue;
    FColumnViewInfos.push_back(Item);
    // The back link lets each column header find its row for GetMaxWidth and CheckWidth.
    Item->SetRowViewInfo(this);
  }
}

Integer TvlGridBandRowViewInfo::Height() {
  // Cached after the first call; -1 means not yet measured.
  if (FHeight == -1) FHeight = CalculateHeight();
  return FHeight;
}

Integer TvlGridBandRowViewInfo::CalculateHeight() {
  // No room for column headers while they are hidden.
  TvlGridBandedHeaderViewInfo* Header = BandViewInfo()->ContainerViewInfo();
  if (!Header->GridView()->OptionsView()->Header()) return 0;
  TvlGridBandRow* Row = BandRow();
  // A row spans as many header lines as its band row has, one line when the row is gone; e.g. 2
  // lines with ItemHeight 20 give 40.
  return BandedClamp(int64_t{Row ? Row->LineCount() : 1} * Header->ItemHeight());
}

Integer TvlGridBandRowViewInfo::CalculateMaxColumnHeight() {
  TvlGridBandedHeaderViewInfo* Header = BandViewInfo()->ContainerViewInfo();
  if (!Header->GridView()->OptionsView()->Header()) return 0;
  Integer Result = 0;
  for (TvlGridBandedColumnHeaderViewInfo* Item : FColumnViewInfos)
    Result = std::max(Result, BandedClamp(int64_t{Item->Column()->Position()->LineCount()} * Header->ItemHeight()));
  return Result;
}

Integer TvlGridBandRowViewInfo::CalculateWidth() {
  int64_t Result = 0;
  // Columns in a row stand side by side, so their widths add.
  for (TvlGridBandedColumnHeaderViewInfo* Item : FColumnViewInfos) Result += Item->CalculateWidth();
  return BandedClamp(Result);
}

Integer TvlGridBandRowViewInfo::MinWidth() {
  int64_t Result = 0;
  // Likewise the row's minimum is the sum of its columns' minimums.
  for (TvlGridBandedColumnHeaderViewInfo* Item : FColumnViewInfos) Result += Item->MinWidth();
  return BandedClamp(Result);
}

void TvlGridBandRowViewInfo::CalculateColumnWidths() {
  // While set, CheckWidth on these columns skips the inherited width check, so each SetWidth below
  // keeps the value the helper computed; the Finally clears the flag even on an exception.
  FAssigningWidths = true;
  Finally Reset([&] { FAssigningWidths = false; });
  // Columns share the band's content width, the width without fixed-group separators.
  BandedAutoWidths(
      FColumnViewInfos, BandViewInfo()->ContentWidth(),
      [](TvlGridBandedColumnHeaderViewInfo* C, TvlAutoWidthItem* A) { C->InitAutoWidthItem(A); },
      [](TvlGridBandedColumnHeaderViewInfo* C, Integer W) { C->SetWidth(W); });
}

void TvlGridBandRowViewInfo::Calculate(const TRect& ABounds) {
  Bounds = ABounds;
  TvlGridBandedHeaderViewInfo* Header = BandViewInfo()->ContainerViewInfo();
  const Boolean Shown = Header->GridView()->OptionsView()->Header();
  int64_t Left = ABounds.Left;
  for (TvlGridBandedColumnHeaderViewInfo* Item : FColumnViewInfos) {
    // Neighbors are set before each column is calculated; they depend on the column's place in its
    // band.
    Item->SetNeighbors(Header->GetItemNeighbors(Item->Column()));
    const Integer Width = Item->CalculateWidth();
    // A column is as tall as its own line count of header items, or 0 while column headers are
    // hidden.
    const Integer Height =
        Shown ? BandedClamp(int64_t{Item->Column()->Position()->LineCount()} * Header->ItemHeight()) : 0;
    // Columns run left to right from the row's left edge, each after the last one's width.
    Item->Calculate(BandedClampSigned(Left), ABounds.Top, Width, Height);
    Left += Width;
  }
}

// Moves only the row's own bounds; the column header view infos it lists are not moved here.
void TvlGridBandRowViewInfo::Offset(Integer ADX, Integer ADY) { Bounds = vlOffsetRect(Bounds, ADX, ADY); }

void TvlGridBandRowViewInfo::AssignColumnWidths() {
  // Writes each column header's RealWidth back to its column.
  for (TvlGridBandedColumnHeaderViewInfo* Item : FColumnViewInfos) Item->Column()->SetWidth(Item->RealWidth());
}

// --- Band -------------------------------------------------------------------------------------------

void TvlGridBandViewInfo::Create(TvlGridBandsViewInfo* ABandsViewInfo, Integer AIndex) {
  inherited::Create();
  FBandsViewInfo = ABandsViewInfo;
  FIndex = AIndex;
  // Every band view info has a header, even a stale one.
  FHeaderViewInfo = static_cast<TvlGridBandHeaderViewInfo*>(
      CreateFrom(ClassOf<TvlGridBandHeaderViewInfo>(), &TvlGridBandHeaderViewInfo::Create, this));
  TvlGridBand* B = Band();
  // Stale and non-bottom bands stop here with no rows view info and an empty column list, so
  // FRowsViewInfo tells bottom bands apart below.
  if (!B || !B->IsVisibleBottom()) return;
  FBottomIndex = B->VisibleBottomIndex();
  // The band's column headers in row and column order (the visible list is
  // sorted by band, row and column already).
  TvlGridBandedHeaderViewInfo* Header = ContainerViewInfo();
  for (Integer I = 0; I < Header->Count(); ++I) {
    auto* Item = static_cast<TvlGridBandedColumnHeaderViewInfo*>(Header->Items(I));
    // Claims every header item whose column is positioned in this band.
    if (Item->Column()->Position()->Band() == B) FColumnViewInfos.push_back(Item);
  }
  // The stable sort keeps the row-then-column order even if the header's list is not sorted that
  // way.
  std::stable_sort(FColumnViewInfos.begin(), FColumnViewInfos.end(),
                   [](TvlGridBandedColumnHeaderViewInfo* A, TvlGridBandedColumnHeaderViewInfo* C) {
                     TvlGridBandedColumnPosition* PA = A->Column()->Position();
                     TvlGridBandedColumnPosition* PC = C->Column()->Position();
                     if (PA->VisibleRowIndex() != PC->VisibleRowIndex()) return PA->VisibleRowIndex() < PC->VisibleRowIndex();
                     return PA->VisibleColIndex() < PC->VisibleColIndex();
                   });
  // Created after the sort, because each row scans the sorted list when it is built.
  FRowsViewInfo = static_cast<TvlGridBandRowsViewInfo*>(
      CreateFrom(ClassOf<TvlGridBandRowsViewInfo>(), &TvlGridBandRowsViewInfo::Create, this));
}

void TvlGridBandViewInfo::Destroy() {
  // FRowsViewInfo is null for non-bottom bands.
  FreeAndNil(FRowsViewInfo);
  FreeAndNil(FHeaderViewInfo);
  inherited::Destroy();
}

TvlGridBand* TvlGridBandViewInfo::Band() const {
  // Made by visible index: right only while the visible list is the one laid out.
  return FBandsViewInfo->IsCurrent() ? FBandsViewInfo->Bands()->VisibleItems(FIndex) : nullptr;
}

TvlGridBandedHeaderViewInfo* TvlGridBandViewInfo::ContainerViewInfo() const {
  return FBandsViewInfo->ContainerViewInfo();
}

TvlGridBandedTableView* TvlGridBandViewInfo::GridView() const { return FBandsViewInfo->GridView(); }

TvlCanvas* TvlGridBandViewInfo::GetCanvas() { return ContainerViewInfo()->GetCanvas(); }

TvlGridBandFixedKind TvlGridBandViewInfo::FixedKind() const { return Band() ? Band()->FixedKind() : fkNone; }

Boolean TvlGridBandViewInfo::IsBottom() const { return Band() && Band()->IsVisibleBottom(); }

Boolean TvlGridBandViewInfo::IsRoot() const { return Band() && Band()->IsRoot(); }

// True only for the last visible bottom band; FBottomIndex is set only for bottom bands.
Boolean TvlGridBandViewInfo::IsRight() { return FBottomIndex != -1 && FBottomIndex == FBandsViewInfo->BottomItemCount() - 1; }

Boolean TvlGridBandViewInfo::IsFixed() { return Band() && Band()->IsWidthFixedInLayout(); }

// 0 for a non-bottom band, which has no rows view info.
Integer TvlGridBandViewInfo::RowCount() const { return FRowsViewInfo ? FRowsViewInfo->Count() : 0; }

Integer TvlGridBandViewInfo::ChildBandViewInfoCount() const {
  // 0 for a stale layout, which also keeps Band() from being read while it is null.
  return FBandsViewInfo->IsCurrent() ? Band()->VisibleChildBandCount() : 0;
}

TvlGridBandViewInfo* TvlGridBandViewInfo::ChildBandViewInfos(Integer AIndex) const {
  // ItemOf yields null if the child no longer maps to its visible slot.
  return FBandsViewInfo->ItemOf(Band()->VisibleChildBands(AIndex));
}

TvlGridBandViewInfo* TvlGridBandViewInfo::ParentBandViewInfo() const {
  // Null for a root band and for a stale view info.
  return Band() ? FBandsViewInfo->ItemOf(Band()->ParentBand()) : nullptr;
}

Boolean TvlGridBandViewInfo::AreAllColumnsFixed() {
  // True also for a bottom band without columns.
  for (TvlGridBandedColumnHeaderViewInfo* Item : FColumnViewInfos)
    if (!Item->IsFixed()) return false;
  return true;
}

Boolean TvlGridBandViewInfo::HasRightBorder() {
  TvlGridBand* B = Band();
  TvlGridBands* Bands = FBandsViewInfo->Bands();
  // Only left-fixed bands can carry the separator, which closes the left-fixed group on its right.
  if (!B || B->FixedKind() != fkLeft || Bands->VisibleRootLeftFixedCount() == 0) return false;
  // The inner edge of the left group: the last left-fixed root and its last children.
  TvlGridBand* Edge = Bands->VisibleRootItems(Bands->VisibleRootLeftFixedCount() - 1);
  const Integer Level = B->BandLevelIndex();
  while (Edge->BandLevelIndex() < Level && Edge->VisibleChildBandCount() > 0)
    Edge = Edge->VisibleChildBands(Edge->VisibleChildBandCount() - 1);
  return Edge == B;
}

Boolean TvlGridBandViewInfo::HasLeftBorder() {
  TvlGridBand* B = Band();
  TvlGridBands* Bands = FBandsViewInfo->Bands();
  const Integer RightCount = Bands->VisibleRootRightFixedCount();
  if (!B || B->FixedKind() != fkRight || RightCount == 0) return false;
  // Mirrors HasRightBorder for the right-fixed group: from its first root down through first
  // children.
  TvlGridBand* Edge = Bands->VisibleRootItems(Bands->VisibleRootItemCount() - RightCount);
  const Integer Level = B->BandLevelIndex();
  while (Edge->BandLevelIndex() < Level && Edge->VisibleChildBandCount() > 0) Edge = Edge->VisibleChildBands(0);
  return Edge == B;
}

Integer TvlGridBandViewInfo::LeftBorderWidth() {
  return HasLeftBorder() ? GridView()->OptionsView()->FixedBandSeparatorWidth() : 0;
}

Integer TvlGridBandViewInfo::RightBorderWidth() {
  return HasRightBorder() ? GridView()->OptionsView()->FixedBandSeparatorWidth() : 0;
}

TvlBorders TvlGridBandViewInfo::GetBorders() {
  TvlBorders Result;
  if (HasLeftBorder()) Result.Include(bLeft);
  if (HasRightBorder()) Result.Include(bRight);
  return Result;
}

Integer TvlGridBandViewInfo::GetBorderWidth(TvlBorder) {
  // Every side uses the separator width, capped to the layout limit.
  return std::min(GridView()->OptionsView()->FixedBandSeparatorWidth(), BandedLayoutLimit);
}

TColor TvlGridBandViewInfo::GetBorderColor(TvlBorder) { return GridView()->OptionsView()->GetFixedBandSeparatorColor(); }

TBitmap* TvlGridBandViewInfo::GetBackgroundBitmap() { return FBandsViewInfo->BandBackgroundBitmap(); }

void TvlGridBandViewInfo::GetViewParams(TvlViewParams& AParams) {
  if (TvlGridBand* B = Band()) B->Styles()->GetViewParams(TvlGridBandStyles::bsBackground, B, nullptr, AParams);
}

TClass TvlGridBandViewInfo::GetHitTestClass() { return ClassOf<TvlGridBandHitTest>(); }

TRect TvlGridBandViewInfo::GetVisibleBounds() {
  TRect R{};
  FBandsViewInfo->GetItemAreaBounds(Band(), R);
  return R;
}

Integer TvlGridBandViewInfo::ContentWidth() {
  // Clamped at 0, so separators wider than the band leave no negative content.
  return BandedClamp(int64_t{CalculateWidth()} - LeftBorderWidth() - RightBorderWidth());
}

Integer TvlGridBandViewInfo::CalculateWidth() {
  // Cached after the first full calculation; a stale band returns 0 below without caching.
  if (FWidth != -1) return FWidth;
  TvlGridBand* B = Band();
  if (!B) return 0;
  const int64_t Borders = int64_t{LeftBorderWidth()} + RightBorderWidth();
  int64_t Result;
  if (B->Width() != 0) {
    // A band's own width is its content width; separators are added around it.
    Result = Borders + B->Width();
  } else if (IsBottom()) {
    // A bottom band with no width of its own is as wide as its widest row, or BandedEmptyBandWidth
    // when it has no rows; e.g. rows of 120 and 90 with a 2-wide separator give 122.
    Result = Borders + (FRowsViewInfo->Count() > 0 ? FRowsViewInfo->Width() : BandedEmptyBandWidth);
  } else {
    Result = 0;
    // A parent without its own width is the sum of its children's widths, their separators
    // included.
    for (Integer I = 0; I < ChildBandViewInfoCount(); ++I) Result += ChildBandViewInfos(I)->CalculateWidth();
  }
  // Never narrower than the minimum.
  FWidth = BandedClamp(std::max<int64_t>(Result, MinWidth()));
  return FWidth;
}

Integer TvlGridBandViewInfo::MinContentWidth() {
  TvlGridBand* B = Band();
  if (!B) return 0;
  int64_t Result = 0;
  if (IsBottom()) {
    // A bottom band needs its largest row minimum.
    Result = FRowsViewInfo->MinWidth();
    // The first band also needs room for the grid's first item's extra width.
    if (B->IsFirst()) Result = std::max<int64_t>(Result, ContainerViewInfo()->GridViewInfo()->FirstItemAdditionalWidth());
  } else {
    // A parent needs its children's minimum content widths added together; the children's
    // separators are not counted.
    for (Integer I = 0; I < ChildBandViewInfoCount(); ++I) Result += ChildBandViewInfos(I)->MinContentWidth();
  }
  // The band's own MinWidth is a floor in both cases.
  return BandedClamp(std::max<int64_t>(Result, B->MinWidth()));
}

Integer TvlGridBandViewInfo::MinWidth() {
  return BandedClamp(int64_t{MinContentWidth()} + LeftBorderWidth() + RightBorderWidth());
}

std::vector<TvlGridBandViewInfo*> TvlGridBandViewInfo::SameLevelItems() const {
  std::vector<TvlGridBandViewInfo*> Result;
  // Siblings under the same parent, this band included, in visible order; roots use the root list.
  if (TvlGridBandViewInfo* Parent = ParentBandViewInfo()) {
    for (Integer I = 0; I < Parent->ChildBandViewInfoCount(); ++I) Result.push_back(Parent->ChildBandViewInfos(I));
  } else {
    for (Integer I = 0; I < FBandsViewInfo->RootItemCount(); ++I) Result.push_back(FBandsViewInfo->RootItems(I));
  }
  return Result;
}

Integer TvlGridBandViewInfo::SameLevelItemCount() const { return static_cast<Integer>(SameLevelItems().size()); }

Integer TvlGridBandViewInfo::SameLevelAutoWidth() {
  TvlGridBandViewInfo* Parent = ParentBandViewInfo();
  // Roots share the grid's client width.
  if (!Parent) return ContainerViewInfo()->GridViewInfo()->ClientWidth();
  // Children share their parent's width when it has one of its own, otherwise as much as the
  // parent may grow to.
  return Parent->Band() && Parent->Band()->Width() != 0 ? Parent->CalculateWidth() : Parent->MaxWidth();
}

Integer TvlGridBandViewInfo::MaxWidth() {
  // Without column auto width and without an ancestor with its own width, a band can grow without
  // limit.
  if (!Band() || (!GridView()->OptionsView()->ColumnAutoWidth() && !BandedAncestorHasWidth(Band()))) return MaxInt;
  const std::vector<TvlGridBandViewInfo*> Items = SameLevelItems();
  const auto Own = std::find(Items.begin(), Items.end(), this);
  int64_t Result = SameLevelAutoWidth();
  if (Own != Items.end()) {
    const Boolean Last = Own + 1 == Items.end();
    // The last band gets what its earlier siblings leave at their minimums; any other band gets
    // what earlier siblings leave at their current widths, less later siblings' minimums. E.g. 300
    // shared with A (width 100, min 40), this band and C (min 50) gives 300 - 100 - 50 = 150.
    for (auto It = Items.begin(); It != Own; ++It) Result -= Last ? (*It)->MinWidth() : (*It)->CalculateWidth();
    if (!Last)
      for (auto It = Own + 1; It != Items.end(); ++It) Result -= (*It)->MinWidth();
  }
  // Never below the band's own minimum.
  return std::max<Integer>(MinWidth(), static_cast<Integer>(std::clamp<int64_t>(Result, 0, MaxInt)));
}

Integer TvlGridBandViewInfo::MaxContentWidth() {
  const Integer Max = MaxWidth();
  // Unlimited stays unlimited; separators are not taken off MaxInt.
  if (Max == MaxInt) return MaxInt;
  return BandedClamp(int64_t{Max} - LeftBorderWidth() - RightBorderWidth());
}

void TvlGridBandViewInfo::InitAutoWidthItem(TvlAutoWidthItem* AItem) {
  AItem->MinWidth = MinWidth();
  AItem->Width = CalculateWidth();
  // Bands whose width is fixed in the layout keep their width in the helper.
  AItem->Fixed = IsFixed();
}

void TvlGridBandViewInfo::CalculateChildAutoWidths() {
  std::vector<TvlGridBandViewInfo*> Children;
  for (Integer I = 0; I < ChildBandViewInfoCount(); ++I) Children.push_back(ChildBandViewInfos(I));
  // Children share this band's full width, separators included.
  BandedAutoWidths(
      Children, CalculateWidth(), [](TvlGridBandViewInfo* B, TvlAutoWidthItem* A) { B->InitAutoWidthItem(A); },
      [](TvlGridBandViewInfo* B, Integer W) { B->AssignWidth(W); });
}

void TvlGridBandViewInfo::Calculate(const TRect& ABounds) {
  inherited::Calculate(ABounds);
  const TRect Content = ContentBounds();
  // The header takes the top of the content, at most the content's height.
  const Integer HeaderHeight = std::min(FHeaderViewInfo->CalculateHeight(), std::max(0, Content.Height()));
  FHeaderViewInfo->Calculate(Content.Left, Content.Top, std::max(0, Content.Width()), HeaderHeight);
  if (FRowsViewInfo) {
    // A bottom band's rows fill the content below the header, and it has no child bands to place.
    FRowsViewInfo->Calculate(TRect{Content.Left, Content.Top + HeaderHeight, Content.Right, Content.Bottom});
    return;
  }
  // Children below the header, across the band's full bounds.
  CalculateChildAutoWidths();
  int64_t Left = Bounds.Left;
  // Children run left to right, each as wide as its auto width left it.
  for (Integer I = 0; I < ChildBandViewInfoCount(); ++I) {
    TvlGridBandViewInfo* Child = ChildBandViewInfos(I);
    const Integer Width = Child->CalculateWidth();
    Child->Calculate(TRect{BandedClampSigned(Left), Bounds.Top + HeaderHeight, BandedClampSigned(Left + Width),
                           Bounds.Bottom});
    Left += Width;
  }
}

void TvlGridBandViewInfo::Offset(Integer ADX) {
  DoOffset(ADX, 0);
  // The header is moved only once calculated, and children only when calculated.
  if (FHeaderViewInfo->Calculated()) FHeaderViewInfo->DoOffset(ADX, 0);
  if (FRowsViewInfo) FRowsViewInfo->Offset(ADX, 0);
  for (Integer I = 0; I < ChildBandViewInfoCount(); ++I)
    if (TvlGridBandViewInfo* Child = ChildBandViewInfos(I); Child->Calculated()) Child->Offset(ADX);
}

TvlCustomGridHitTest* TvlGridBandViewInfo::GetHitTest(const TPoint& P) {
  if (!Band()) return nullptr;
  // The header comes first, so its sizing edge and body win over anything below.
  if (TvlCustomGridHitTest* Result = FHeaderViewInfo->GetHitTest(P)) return Result;
  Integer Row = -1;
  if (!FRowsViewInfo) {
    for (Integer I = 0; I < ChildBandViewInfoCount(); ++I) {
      TvlGridBandViewInfo* Child = ChildBandViewInfos(I);
      if (!Child->Calculated()) continue;
      if (TvlCustomGridHitTest* Result = Child->GetHitTest(P)) return Result;
    }
  } else {
    // Column headers are only tested while they are shown.
    if (GridView()->OptionsView()->Header())
      for (TvlGridBandedColumnHeaderViewInfo* Item : FColumnViewInfos)
        if (Item->Calculated())
          if (TvlCustomGridHitTest* Result = Item->GetHitTest(P)) return Result;
    // -1 when off the rows, Count() in the insert zone below them.
    Row = FRowsViewInfo->IndexAtPos(P);
  }
  // A parent band without a child hit still answers when the point is on its own bounds.
  if (Row == -1 && !HasHitTestPoint(P)) return nullptr;
  auto* Result = static_cast<TvlGridBandHitTest*>(ClassOf<TvlGridBandHitTest>()->Instance(P));
  InitHitTest(Result);
  // Set after InitHitTest, which resets the row index to -1.
  if (Row != -1) Result->VisibleRowIndex = Row;
  return Result;
}

void TvlGridBandViewInfo::InitHitTest(TvlCustomGridHitTest* AHitTest) {
  inherited::InitHitTest(AHitTest);
  ContainerViewInfo()->GridViewInfo()->InitHitTest(AHitTest);  // names the view
  if (auto* H = dynamic_cast<TvlGridBandHitTest*>(AHitTest)) {
    H->Band = Band();
    H->BandContainerKind = bcHeader;
    H->VisibleRowIndex = -1;
  }
}

Boolean TvlGridBandViewInfo::InsertPositionAtPos(const TPoint& P, TvlGridBand*& ABand, TvlPosition& AInsertPosition) {
  const Boolean Nested = GridView()->OptionsCustomize()->NestedBands();
  // The insert position is measured against the header itself, even when the zone below is
  // widened.
  const TRect Header = FHeaderViewInfo->Bounds;
  TRect R = Header;
  if (!Band()) return false;
  // The rightmost band's zone reaches to the client's right edge, so drops past the last band land
  // on it.
  if (Band()->IsMostRight()) R.Right = std::max(R.Right, ContainerViewInfo()->GridViewInfo()->ClientBounds().Right);
  // Roots reach BandedInsertZoneMargin above their header and bottom bands as far below it.
  if (IsRoot()) R.Top -= BandedInsertZoneMargin;
  if (IsBottom()) R.Bottom += BandedInsertZoneMargin;
  if (vlPointInRect(R, P)) {
    ABand = Band();
    // With nested bands the nearest side can be a vertical one, to drop above or below.
    AInsertPosition = vlGetNearestRectSide(Header, P, true, Nested);
    return true;
  }
  // Children are searched only with nested bands allowed.
  if (Nested && !IsBottom())
    for (Integer I = 0; I < ChildBandViewInfoCount(); ++I) {
      TvlGridBandViewInfo* Child = ChildBandViewInfos(I);
      if (Child->Calculated() && Child->InsertPositionAtPos(P, ABand, AInsertPosition)) return true;
    }
  return false;
}

void TvlGridBandViewInfo::AssignChildWidths() {
  std::vector<std::pair<TvlGridBand*, Integer>> Widths;
  for (Integer I = 0; I < ChildBandViewInfoCount(); ++I)
    Widths.emplace_back(ChildBandViewInfos(I)->Band(), ChildBandViewInfos(I)->ContentWidth());
  TvlGridBandedTableView* View = GridView();
  View->BeginUpdate();
  Finally End([&] { View->EndUpdate(); });
  for (const auto& [Child, Width] : Widths) Child->SetWidth(Width);
}

void TvlGridBandViewInfo::AssignColumnWidths() {
  // The widths are read first; setting them recalculates nothing inside the bracket.
  std::vector<std::pair<TvlGridBandedColumn*, Integer>> Widths;
  // Depth-first walk with an explicit stack over this band and its descendants.
  std::vector<TvlGridBandViewInfo*> Pending{this};
  while (!Pending.empty()) {
    TvlGridBandViewInfo* Item = Pending.back();
    Pending.pop_back();
    if (Item->FRowsViewInfo) {
      for (Integer R = 0; R < Item->FRowsViewInfo->Count(); ++R) {
        TvlGridBandRowViewInfo* Row = Item->FRowsViewInfo->Items(R);
        for (Integer C = 0; C < Row->ColumnViewInfoCount(); ++C)
          Widths.emplace_back(Row->ColumnViewInfos(C)->Column(), Row->ColumnViewInfos(C)->RealWidth());
      }
    } else {
      // Children are pushed last to first, so they come off the stack first to last and columns
      // are gathered band by band from left to right.
      for (Integer I = Item->ChildBandViewInfoCount() - 1; I >= 0; --I) Pending.push_back(Item->ChildBandViewInfos(I));
    }
  }
  TvlGridBandedTableView* View = GridView();
  View->BeginUpdate();
  Finally End([&] { View->EndUpdate(); });
  for (const auto& [Column, Width] : Widths) Column->SetWidth(Width);
}

// --- Banded column header -----------------------------------------------------------------------------

TvlGridBandedColumn* TvlGridBandedColumnHeaderViewInfo::Column() const {
  return static_cast<TvlGridBandedColumn*>(inherited::Column());
}

void TvlGridBandedColumnHeaderViewInfo::EnumAreaClasses(std::vector<TClass>& AClasses) {
  inherited::EnumAreaClasses(AClasses);
  auto* Col = dynamic_cast<TvlGridBandedColumn*>(inherited::Column());
  // The vertical sizing edge is added only for columns that can be sized vertically and only in
  // the header container.
  if (Col && Col->CanVertSize() && Container()->Kind() == vlGridContainerKindHeader)
    AClasses.push_back(ClassOf<TvlGridBandedColumnHeaderVertSizingEdgeViewInfo>());
}

TRect TvlGridBandedColumnHeaderViewInfo::GetVisibleBounds() {
  auto* Header = dynamic_cast<TvlGridBandedHeaderViewInfo*>(Container());
  // Outside a banded header the inherited bounds apply.
  if (!Header) return inherited::GetVisibleBounds();
  TRect R{};
  // Limited to the column's band area: its own span for a fixed band, the scrollable area
  // otherwise.
  Header->BandsViewInfo()->GetItemAreaBounds(Column()->Position()->Band(), R);
  return R;
}

Integer TvlGridBandedColumnHeaderViewInfo::GetMaxWidth() {
  auto* Header = dynamic_cast<TvlGridBandedHeaderViewInfo*>(Container());
  TvlGridBand* Band = Column()->Position()->Band();
  // Without a banded header, a band or a row, the inherited maximum applies.
  if (!Header || !Band || !FRowViewInfo) return inherited::GetMaxWidth();
  // Unlike the band, column auto width plays no part here: only the band or an ancestor having its
  // own width limits the column.
  if (Band->Width() == 0 && !BandedAncestorHasWidth(Band)) return MaxInt;
  // With its own width the band's row width is shared; otherwise the band's maximum content width.
  int64_t Result = Band->Width() != 0 ? FRowViewInfo->Width() : FRowViewInfo->BandViewInfo()->MaxContentWidth();
  Integer Own = -1;
  for (Integer I = 0; I < FRowViewInfo->ColumnViewInfoCount(); ++I)
    if (FRowViewInfo->ColumnViewInfos(I) == this) Own = I;
  const Integer Count = FRowViewInfo->ColumnViewInfoCount();
  if (Own == Count - 1) {
    // The last column gets what earlier columns leave at their minimums. E.g. 200 with earlier
    // minimums 40 and 30 gives 130.
    for (Integer I = 0; I < Own; ++I) Result -= FRowViewInfo->ColumnViewInfos(I)->MinWidth();
  } else if (Own >= 0) {
    // Any other column gets what earlier columns leave at their current widths, less later
    // columns' minimums; a column not found in its row keeps the whole amount.
    for (Integer I = 0; I < Own; ++I) Result -= FRowViewInfo->ColumnViewInfos(I)->CalculateWidth();
    for (Integer I = Own + 1; I < Count; ++I) Result -= FRowViewInfo->ColumnViewInfos(I)->MinWidth();
  }
  return std::max<Integer>(MinWidth(), static_cast<Integer>(std::clamp<int64_t>(Result, 0, MaxInt)));
}

void TvlGridBandedColumnHeaderViewInfo::CheckWidth(Integer& AValue) {
  // Widths shared out by CalculateColumnWidths are taken as they are.
  if (FRowViewInfo && FRowViewInfo->AssigningWidths()) return;
  inherited::CheckWidth(AValue);
}

void TvlGridBandedColumnHeaderVertSizingEdgeViewInfo::Calculate(const TRect& ABounds, TRect& ATextAreaBounds) {
  inherited::Calculate(ABounds, ATextAreaBounds);
  // Half inside the header, half over the one below.
  Bounds = vlOffsetRect(Bounds, 0, SizingEdgeHeight / 2);
  ResetContentBounds();
}

TClass TvlGridBandedColumnHeaderVertSizingEdgeViewInfo::GetHitTestClass() {
  // The edge answers with the column header vertical sizing edge hit test.
  return ClassOf<TvlGridColumnHeaderVertSizingEdgeHitTest>();
}

// --- Header -------------------------------------------------------------------------------------------

Integer TvlGridBandedHeaderViewInfoSpecific::CalculateHeight() {
  // The header's and the footer's: as many lines as the view's header.
  auto* Header = dynamic_cast<TvlGridBandedHeaderViewInfo*>(GridViewInfo()->HeaderViewInfo());
  // A header that isn't banded counts as one line; at least one line always, e.g. 3 lines of 20
  // give 60.
  const Integer Lines = Header ? Header->LineCount() : 1;
  return BandedClamp(int64_t{std::max(1, Lines)} * ItemHeight());
}

void TvlGridBandedColumnContainerZone::Create(Integer AItemIndex, TvlGridBand* ABand, Integer AColIndex,
                                              Integer ARowIndex) {
  // AItemIndex is the moved column's visible index, -1 for a zone built from a band row.
  inherited::Create(AItemIndex);
  Band = ABand;
  ColIndex = AColIndex;
  RowIndex = ARowIndex;
}

Boolean TvlGridBandedColumnContainerZone::RefersTo(TObject* AObject) {
  // A zone refers only to its band, so freeing any other object leaves it alone.
  return AObject && AObject == static_cast<TObject*>(Band);
}

Boolean TvlGridBandedColumnContainerZone::IsEqual(TvlGridItemContainerZone* AZone) {
  auto* Z = dynamic_cast<TvlGridBandedColumnContainerZone*>(AZone);
  // Equal only for the same zone class with the same index, band, column and row.
  return Z && Z->ClassType() == ClassType() && Z->ItemIndex == ItemIndex && Z->Band == Band &&
         Z->ColIndex == ColIndex && Z->RowIndex == RowIndex;
}

void TvlGridBandedHeaderViewInfo::Create(TvlCustomGridViewInfo* AGridViewInfo) {
  inherited::Create(AGridViewInfo);
  // The class comes from GetBandsViewInfoClass, so a descendant can supply its own bands view
  // info.
  FBandsViewInfo = CreateFrom(GetBandsViewInfoClass(), &TvlGridBandsViewInfo::Create, this);
}

void TvlGridBandedHeaderViewInfo::Destroy() {
  FreeAndNil(FBandsViewInfo);
  inherited::Destroy();
}

TvlGridBandsViewInfoClass TvlGridBandedHeaderViewInfo::GetBandsViewInfoClass() {
  return ClassOf<TvlGridBandsViewInfo>();
}

TvlGridBandedTableView* TvlGridBandedHeaderViewInfo::GridView() const {
  return static_cast<TvlGridBandedTableView*>(inherited::GridView());
}

TvlGridBandedHeaderViewInfoSpecific* TvlGridBandedHeaderViewInfo::Specific() const {
  return static_cast<TvlGridBandedHeaderViewInfoSpecific*>(inherited::Specific());
}

Integer TvlGridBandedHeaderViewInfo::LineCount() { return FBandsViewInfo->LineCount(); }

Integer TvlGridBandedHeaderViewInfo::RowCount() { return FBandsViewInfo->RowCount(); }

Integer TvlGridBandedHeaderViewInfo::CalculateHeight() { return FBandsViewInfo->Height(); }

Boolean TvlGridBandedHeaderViewInfo::GetVisible() {
  TvlGridBandedTableOptionsView* Options = GridView()->OptionsView();
  // Shown while either the band headers or the column headers are.
  return Options->BandHeaders() || Options->Header();
}

Boolean TvlGridBandedHeaderViewInfo::GetIsScrollable() {
  const TvlGridBandsLayout Layout = GridView()->Bands()->Layout();
  // Only these layouts scroll the header as a whole; in the others TvlGridBandsViewInfo::Calculate
  // shifts the middle roots by the scroll position itself.
  return Layout == blNonFixed || Layout == blRightFixed;
}

TClass TvlGridBandedHeaderViewInfo::GetItemClass() { return ClassOf<TvlGridBandedColumnHeaderViewInfo>(); }

TvlNeighbors TvlGridBandedHeaderViewInfo::GetItemNeighbors(TvlGridColumn* AColumn) {
  TvlNeighbors Result = inherited::GetItemNeighbors(AColumn);
  // A column below the top line or above the bottom line of its band has neighbors there.
  if (!AColumn->IsTop()) Result.Include(nTop);
  if (!AColumn->IsBottom()) Result.Include(nBottom);
  return Result;
}

Boolean TvlGridBandedHeaderViewInfo::GetItemMultiLinePainting(TvlGridColumnHeaderViewInfo* AItem) {
  if (inherited::GetItemMultiLinePainting(AItem)) return true;
  auto* Column = BandedColumnOf(AItem);
  // A column spanning more than one line is always painted multi-line.
  return Column && Column->Position()->LineCount() > 1;
}

TRect TvlGridBandedHeaderViewInfo::GetItemsAreaBounds() {
  TRect R = inherited::GetItemsAreaBounds();
  // Column headers begin below the band header rows.
  R.Top += FBandsViewInfo->BandHeadersAreaHeight();
  return R;
}

// An assigned height is used only while the columns take at most one line.
Boolean TvlGridBandedHeaderViewInfo::IsHeightAssigned() { return inherited::IsHeightAssigned() && LineCount() < 2; }

TvlCustomGridHitTest* TvlGridBandedHeaderViewInfo::GetHitTest(const TPoint& P) {
  // Bands are tested first; the inherited test runs when they find nothing.
  if (Visible())
    if (TvlCustomGridHitTest* Result = FBandsViewInfo->GetHitTest(P)) return Result;
  return inherited::GetHitTest(P);
}

// Column widths are not shared here: roots share the client width and the columns get their widths
// as the bands are calculated.
void TvlGridBandedHeaderViewInfo::CalculateColumnAutoWidths() { FBandsViewInfo->CalculateRootItemAutoWidths(); }

void TvlGridBandedHeaderViewInfo::CalculateItems() { FBandsViewInfo->Calculate(Bounds); }

void TvlGridBandedHeaderViewInfo::OffsetBounds(Integer AOffsetX, Integer AOffsetY) {
  inherited::OffsetBounds(AOffsetX, AOffsetY);
  // Bands move only sideways.
  FBandsViewInfo->Offset(AOffsetX);
}

TvlGridItemContainerZone* TvlGridBandedHeaderViewInfo::GetZone(const TPoint& P) {
  TvlCustomGridHitTest* HitTest = GridViewInfo()->GetHitTest(P);
  // Hits outside this view give no zone.
  if (!HitTest || !GridView()->Controller()->HitTestBelongsToView(HitTest)) return nullptr;
  if (auto* ColumnHit = dynamic_cast<TvlCustomGridColumnHitTest*>(HitTest)) {
    auto* Column = dynamic_cast<TvlGridBandedColumn*>(ColumnHit->Column());
    // Only banded columns in the header and in a band make a zone.
    if (!Column || ColumnHit->ColumnContainerKind != vlGridContainerKindHeader || !Column->Position()->Band())
      return nullptr;
    TvlGridColumnHeaderViewInfo* Item = GridViewInfo()->GetColumnHeaderViewInfo(Column);
    if (!Item) return nullptr;
    const TRect R = Item->RealBounds();
    // A point in the right half of the column places the drop after it; e.g. a column at visible
    // column 2 spanning 100 to 180 with P.X 150 gives 3.
    const Integer ColIndex = Column->Position()->VisibleColIndex() + (P.X >= (R.Left + R.Right) / 2 ? 1 : 0);
    return CreateFrom(ClassOf<TvlGridBandedColumnContainerZone>(), &TvlGridBandedColumnContainerZone::Create,
                      Column->VisibleIndex(), Column->Position()->Band(), ColIndex,
                      Column->Position()->VisibleRowIndex());
  }
  if (auto* BandHit = dynamic_cast<TvlGridBandHitTest*>(HitTest); BandHit && BandHit->Band && BandHit->VisibleRowIndex != -1) {
    const Integer Row = BandHit->VisibleRowIndex;
    // A point over an existing row gives the next index, the insert zone below the rows keeps
    // Count(); e.g. with 2 rows, over row 0 gives 1 and below both gives 2.
    const Integer RowIndex = Row == BandHit->Band->Rows()->VisibleCount() ? Row : Row + 1;
    return CreateFrom(ClassOf<TvlGridBandedColumnContainerZone>(), &TvlGridBandedColumnContainerZone::Create, -1,
                      BandHit->Band, 0, RowIndex);
  }
  return nullptr;
}

void TvlGridBandedHeaderViewInfo::AddIndicatorItem(TvlGridIndicatorViewInfo* AIndicatorViewInfo, Integer ATopBound) {
  // Without an always-visible indicator the inherited items are used.
  if (!AIndicatorViewInfo->AlwaysVisible()) {
    inherited::AddIndicatorItem(AIndicatorViewInfo, ATopBound);
    return;
  }
  TvlGridBandedTableOptionsView* Options = GridView()->OptionsView();
  Integer Top = ATopBound;
  if (Options->BandHeaders()) {
    const Integer Height = FBandsViewInfo->BandHeadersAreaHeight();
    // An item as tall as the band header rows, then one for the column header strip below it.
    AIndicatorViewInfo->AddItem(Top, Height, ClassOf<TvlGridIndicatorBandHeaderItemViewInfo>());
    Top += Height;
  }
  if (Options->Header())
    AIndicatorViewInfo->AddItem(Top, FBandsViewInfo->ColumnHeadersAreaHeight(),
                                ClassOf<TvlGridIndicatorHeaderItemViewInfo>());
}

// --- Indicator ---------------------------------------------------------------------------------------

Boolean TvlGridBandedIndicatorViewInfo::GetAlwaysVisible() {
  // Bands quick customization keeps the indicator shown, since its band header item holds that
  // popup.
  return inherited::GetAlwaysVisible() ||
         static_cast<TvlGridBandedTableView*>(GridView())->OptionsCustomize()->BandsQuickCustomization();
}

TClass TvlGridIndicatorBandHeaderItemViewInfo::GetHitTestClass() { return ClassOf<TvlGridIndicatorBandHeaderHitTest>(); }

void TvlGridIndicatorBandHeaderItemViewInfo::GetViewParams(TvlViewParams& AParams) {
  static_cast<TvlGridBandedTableView*>(GridView())->Styles()->GetBandHeaderParams(nullptr, AParams);
}

String TvlGridIndicatorBandHeaderItemViewInfo::GetHintText() {
  // A hint only while the customization mark is shown.
  return IsCustomizationMarkVisible() ? String(u"Click here to show/hide/move bands") : String();
}

TvlCustomGridPopup* TvlGridIndicatorBandHeaderItemViewInfo::GetPopup() {
  auto* View = static_cast<TvlGridBandedTableView*>(GridView());
  TvlGridBandedTableController* C = View->Controller();
  // GetPopup returns the popup only once HasBandsCustomizationPopup reports it; ShowPopup calls
  // BandsCustomizationPopup() before the inherited ShowPopup.
  return C && C->HasBandsCustomizationPopup() ? C->BandsCustomizationPopup() : nullptr;
}

void TvlGridIndicatorBandHeaderItemViewInfo::ShowPopup() {
  if (TvlGridBandedTableController* C = static_cast<TvlGridBandedTableView*>(GridView())->Controller())
    C->BandsCustomizationPopup();
  inherited::ShowPopup();
}

Boolean TvlGridIndicatorBandHeaderItemViewInfo::IsCustomizationMarkVisible() {
  return static_cast<TvlGridBandedTableView*>(GridView())->OptionsCustomize()->BandsQuickCustomization();
}

// --- Painter classes -----------------------------------------------------------------------------------

TvlCustomGridCellPainterClass TvlGridBandHeaderViewInfo::GetPainterClass() { return ClassOf<TvlGridBandHeaderPainter>(); }

// Band view infos and band headers each have their own painter class.
TvlCustomGridCellPainterClass TvlGridBandViewInfo::GetPainterClass() { return ClassOf<TvlGridBandPainter>(); }

TvlCustomGridCellPainterClass TvlGridBandedHeaderViewInfo::GetPainterClass() {
  return ClassOf<TvlGridBandedHeaderPainter>();
}

TvlCustomGridCellPainterClass TvlGridIndicatorBandHeaderItemViewInfo::GetPainterClass() {
  return ClassOf<TvlGridIndicatorBandHeaderItemPainter>();
}
