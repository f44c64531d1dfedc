/*
 * Lays out a master row of the table view: its data part, an expand button cell on its left, and,
 * when the row is expanded, a details site holding the active detail view with a details area
 * placed at the same spot. The row makes these parts in Create, adds the site's height to its own,
 * and places the site and area below the data part, to the right of the expand button cell. The
 * site keeps its heights, width and cached info in the view's cache item for the row's record
 * index, and a site made later for that index restores them. On destruction the site writes its
 * cached info back into that item. Cells reach their row through RecordViewInfo, and reach
 * indents, grid lines and borders through the row's GridViewInfo.
 */
#include "lib/grid/table/vlGridTableMasterRows.h"

#include <climits>
#include <cstdio>
#include <string>

#include "lib/foundation/vlClasses.h"
#include "lib/grid/table/vlGridTablePainter.h"
#include "lib/grid/table/vlGridTableView.h"
#include "lib/grid/table/vlGridTableViewController.h"
#include "lib/grid/table/vlGridTableViewData.h"
#include "lib/grid/table/vlGridTableViewInfo.h"
#include "lib/grid/core/vlGrid.h"
#include "lib/grid/core/vlGridDataController.h"
#include "lib/grid/core/vlGridLevel.h"
#include "lib/grid/records/vlGridRecordViewController.h"
#include "platform/rtl/CodePages.h"
#include "platform/rtl/Finally.h"
#include "platform/vcl/Forms.h"

CL_IMPLEMENT_CLASS(TvlGridExpandButtonCellViewInfo)
CL_IMPLEMENT_CLASS(TvlGridDetailsAreaViewInfo)
CL_IMPLEMENT_CLASS(TvlGridDetailsSiteViewInfo)
CL_IMPLEMENT_CLASS(TvlGridMasterDataRowDetailsSiteLeftTabsViewInfo)
CL_IMPLEMENT_CLASS(TvlGridMasterDataRowViewInfo)

namespace {

// An inconsistency the code found in itself, reported where no exception may
// leave (a destruction): to the application's OnException when the program
// set one (it logs), else on stderr. The message is the exception's text.
void ReportInternalFault(TObject* ASender, const String& AMessage) {
  try {
    // Raised and caught at once only to have an EnbException object to hand to OnException;
    // nothing leaves this function.
    throw EnbException(AMessage);
  } catch (const EnbException& E) {
    if (Application && Application->OnException()) {
      try {
        Application->OnException()(ASender, E);
      } catch (...) {
        // A handler that raises gets nothing further: the destruction goes on.
      }
    } else {
      // The message is converted from UTF-16 to UTF-8 for the C stream.
      std::fprintf(stderr, "internal check failed: %s\n", UTF16ToUTF8(E.Message()).c_str());
    }
  }
}

}  // namespace

// --- Expand button cell and details area ------------------------------------------------------------

TvlGridMasterDataRowViewInfo* TvlGridExpandButtonCellViewInfo::RecordViewInfo() const {
  // The master row makes this cell with itself as the record view info (see
  // TvlGridMasterDataRowViewInfo::Create), so the downcast holds.
  return static_cast<TvlGridMasterDataRowViewInfo*>(inherited::RecordViewInfo());
}

Integer TvlGridExpandButtonCellViewInfo::GetButtonAreaWidth() { return GridViewInfo()->LevelIndent(); }

TBitmap* TvlGridExpandButtonCellViewInfo::GetBackgroundBitmap() { return RecordViewInfo()->BackgroundBitmap(); }

TvlBorders TvlGridExpandButtonCellViewInfo::GetBorders() {
  // The right border is kept only when the row is expanded and bottom lines are drawn, so a line
  // parts the indent column from the details; otherwise it is removed even where the grid would
  // draw it.
  TvlBorders Result = GridViewInfo()->GetCellBorders(false, true);
  if (RecordViewInfo()->Expanded() && Result.Contains(bBottom))
    Result += bRight;
  else
    Result -= bRight;
  return Result;
}

// The right border runs only beside the details, from the bottom of the data part.
TRect TvlGridExpandButtonCellViewInfo::GetBorderBounds(TvlBorder ASide) {
  TRect Result = inherited::GetBorderBounds(ASide);
  if (ASide == bRight) {
    // Example: row top 100 and data height 20 give a top of 120; a 1-pixel bottom border moves it
    // to 119, so the right line meets the bottom line.
    Result.Top = RecordViewInfo()->Bounds.Top + RecordViewInfo()->DataHeight();
    if (Borders().Contains(bBottom)) Result.Top -= GetBorderWidth(bBottom);
  }
  return Result;
}

Integer TvlGridExpandButtonCellViewInfo::CalculateHeight() {
  TvlGridMasterDataRowViewInfo* Row = RecordViewInfo();
  Integer Result = Row->DataHeight();
  // The details area is as high as the site; it is placed after this cell.
  if (Row->DetailsSiteVisible() && Row->DetailsSiteViewInfo()) Result += Row->DetailsSiteViewInfo()->Height();
  return Result;
}

// LevelIndent wide while not scrolled; it widens by the horizontal scroll position.
Integer TvlGridExpandButtonCellViewInfo::CalculateWidth() {
  TvlGridMasterDataRowViewInfo* Row = RecordViewInfo();
  // Example: ClientBounds.Left 2, visual level 1, LevelIndent 16 and ContentIndent 18 give
  // 2+16+16-18 = 16, so the cell, placed at ContentIndent, ends at 34, which is DataIndent.
  return GridViewInfo()->ClientBounds().Left + Row->LevelIndentWidth() + GridViewInfo()->LevelIndent() -
         Row->ContentIndent();
}

TvlCustomGridCellPainterClass TvlGridExpandButtonCellViewInfo::GetPainterClass() {
  return ClassOf<TvlGridExpandButtonCellPainter>();
}

TvlGridMasterDataRowViewInfo* TvlGridDetailsAreaViewInfo::RecordViewInfo() const {
  return static_cast<TvlGridMasterDataRowViewInfo*>(inherited::RecordViewInfo());
}

TvlBorders TvlGridDetailsAreaViewInfo::GetBorders() {
  const TvlGridLines Lines = GridViewInfo()->GridLines();
  // Only horizontal lines (glBoth or glHorizontal) give the area a bottom border; vertical-only or
  // no lines give none.
  return Lines == glBoth || Lines == glHorizontal ? TvlBorders{bBottom} : TvlBorders{};
}

Integer TvlGridDetailsAreaViewInfo::CalculateHeight() {
  TvlGridDetailsSiteViewInfo* Site = RecordViewInfo()->DetailsSiteViewInfo();
  // 0 when the row has no site, which happens when the row was collapsed as it was made.
  return Site ? Site->Height() : 0;
}

Integer TvlGridDetailsAreaViewInfo::CalculateWidth() {
  TvlGridDetailsSiteViewInfo* Site = RecordViewInfo()->DetailsSiteViewInfo();
  return Site ? Site->MaxWidth() : 0;
}

// --- Details site -----------------------------------------------------------------------------------

void TvlGridDetailsSiteViewInfo::Create(TvlGridMasterDataRowViewInfo* AMasterDataRowViewInfo) {
  // Assigned before anything else because CacheItem, used just below, goes through the master row.
  FMasterDataRowViewInfo = AMasterDataRowViewInfo;
  inherited::Create(AMasterDataRowViewInfo->GridView()->Level());
  // Restores the cached info that an earlier site for the same record index left in the cache
  // item.
  if (TvlGridMasterTableViewInfoCacheItem* Item = CacheItem())
    if (Item->IsDetailsSiteCachedInfoAssigned()) SetCachedInfo(Item->DetailsSiteCachedInfo);
}

void TvlGridDetailsSiteViewInfo::Destroy() {
  // Skipped while the grid view info is in internal use, so measuring done for internal purposes
  // writes nothing into the cache.
  if (FMasterDataRowViewInfo && !FMasterDataRowViewInfo->GridViewInfo()->IsInternalUse())
    if (TvlGridMasterTableViewInfoCacheItem* Item = CacheItem()) {
      // An item that already holds info is reported instead of raised, since destruction must go
      // on; the info already there is kept.
      if (Item->IsDetailsSiteCachedInfoAssigned())
        ReportInternalFault(this, u"CacheItem.IsDetailsSiteCachedInfoAssigned");
      else
        Item->DetailsSiteCachedInfo = GetCachedInfo();
    }
  inherited::Destroy();
}

// Nil once the view's rows were renewed under this site (the master's records gone).
TvlGridMasterDataRow* TvlGridDetailsSiteViewInfo::MasterRow() const { return FMasterDataRowViewInfo->GridRecord(); }

TvlGridMasterTableViewInfoCacheItem* TvlGridDetailsSiteViewInfo::CacheItem() const {
  // Nil when there is no cache, no record, or an index out of range (see
  // TvlGridMasterDataRowViewInfo::CacheItem).
  return FMasterDataRowViewInfo->CacheItem();
}

void TvlGridDetailsSiteViewInfo::ChangeActiveTab(TvlGridLevel* ALevel, Boolean AFocusView) {
  TvlGridMasterDataRow* Row = MasterRow();
  if (!Row) return;
  TvlCustomGridView* View = FMasterDataRowViewInfo->GridView();
  TComponent* Grid = View->Control();
  // The grid is held while the active detail changes and the focus moves.
  TDispatchHold hold(Grid);
  Row->SetActiveDetailIndex(ALevel->Index());
  // Focus moves only on request, and not while the grid's free is pending or the view is being
  // destroyed.
  if (!AFocusView || Grid->FreePending() || View->IsDestroying()) return;
  // Checked first, so ActiveDetailGridView is read only when a detail view exists.
  if (!Row->ActiveDetailGridViewExists()) return;
  TvlCustomGridView* Detail = Row->ActiveDetailGridView();
  if (!Detail || !Detail->CanFocus()) return;
  Detail->SetFocused(true);
}

Boolean TvlGridDetailsSiteViewInfo::DetailHasData(TvlGridLevel* ALevel) {
  TvlGridMasterDataRow* Row = MasterRow();
  // True only with a live row, a data relation on the level, and a valid record index, and when
  // the data controller reports children for that record under the relation's index.
  return Row && ALevel->DataRelation() && Row->IsValidRecordIndex() &&
         FMasterDataRowViewInfo->GridView()->DataController()->GetDetailHasChildren(Row->RecordIndex(),
                                                                                     ALevel->DataRelation()->Index());
}

Boolean TvlGridDetailsSiteViewInfo::HasMaxHeight() {
  const Integer Max = Level()->MaxDetailHeight();
  // A MaxDetailHeight of 0 means no limit and is never "at max"; with a maximum of 200, a height
  // of 200 gives true.
  return Max != 0 && Height() == Max;
}

Boolean TvlGridDetailsSiteViewInfo::SupportsTabAccelerators() {
  return FMasterDataRowViewInfo->SupportsTabAccelerators();
}

void TvlGridDetailsSiteViewInfo::UpdateActiveViewFocus() {
  // Called after the row's MainCalculate, so the detail's controller learns of focus once the
  // layout is in place.
  if (TvlCustomGridView* Detail = ActiveGridView()) Detail->Controller()->ControlFocusChanged();
}

TvlControl* TvlGridDetailsSiteViewInfo::GetContainer() { return FMasterDataRowViewInfo->GridView()->Site(); }

TvlCustomGridDesignController* TvlGridDetailsSiteViewInfo::GetDesignController() {
  return FMasterDataRowViewInfo->GridView()->Controller()->DesignController();
}

TvlCanvas* TvlGridDetailsSiteViewInfo::GetCanvas() { return FMasterDataRowViewInfo->GridViewInfo()->Canvas(); }

void TvlGridDetailsSiteViewInfo::InitTabHitTest(TvlGridDetailsSiteTabHitTest* AHitTest) {
  AHitTest->Owner = MasterRow();
}

// Height, normal height and full visibility come from one measuring; the
// cache item keeps them until the row's values are unassigned.
void TvlGridDetailsSiteViewInfo::CacheHeights(TvlGridMasterTableViewInfoCacheItem* AItem) {
  // All three values are measured together, so a miss on any one of them in the getters below
  // measures and stores all three.
  const Integer H = inherited::GetHeight();
  AItem->SetDetailsSiteHeight(H);
  AItem->SetDetailsSiteNormalHeight(inherited::GetNormalHeight());
  AItem->SetDetailsSiteFullyVisible(inherited::GetFullyVisible());
}

Integer TvlGridDetailsSiteViewInfo::GetHeight() {
  TvlGridMasterTableViewInfoCacheItem* Item = CacheItem();
  // Without a cache item every call measures again.
  if (!Item) return inherited::GetHeight();
  if (!Item->IsDetailsSiteHeightAssigned()) CacheHeights(Item);
  return Item->DetailsSiteHeight();
}

Integer TvlGridDetailsSiteViewInfo::GetNormalHeight() {
  TvlGridMasterTableViewInfoCacheItem* Item = CacheItem();
  if (!Item) return inherited::GetNormalHeight();
  if (!Item->IsDetailsSiteNormalHeightAssigned()) CacheHeights(Item);
  return Item->DetailsSiteNormalHeight();
}

Boolean TvlGridDetailsSiteViewInfo::GetFullyVisible() {
  TvlGridMasterTableViewInfoCacheItem* Item = CacheItem();
  if (!Item) return inherited::GetFullyVisible();
  if (!Item->IsDetailsSiteFullyVisibleAssigned()) CacheHeights(Item);
  return Item->DetailsSiteFullyVisible();
}

Integer TvlGridDetailsSiteViewInfo::GetWidth() {
  TvlGridMasterTableViewInfoCacheItem* Item = CacheItem();
  if (!Item) return inherited::GetWidth();
  // The width is measured and cached on its own, apart from the heights.
  if (!Item->IsDetailsSiteWidthAssigned()) Item->SetDetailsSiteWidth(inherited::GetWidth());
  return Item->DetailsSiteWidth();
}

TvlCustomGridRecord* TvlGridDetailsSiteViewInfo::GetMasterRecord() { return MasterRow(); }

Integer TvlGridDetailsSiteViewInfo::GetMaxHeight() {
  // Starts from the row's RestHeight, which CalculateHeight sets before it reads the site's
  // height, and lets the level limit it.
  Integer Result = FMasterDataRowViewInfo->RestHeight();
  Level()->CheckHeight(Result);
  return Result;
}

Integer TvlGridDetailsSiteViewInfo::GetMaxNormalHeight() {
  // Only the level limits the normal height.
  Integer Result = INT_MAX;
  Level()->CheckHeight(Result);
  return Result;
}

Integer TvlGridDetailsSiteViewInfo::GetMaxWidth() {
  TvlGridTableViewInfo* VI = FMasterDataRowViewInfo->GridViewInfo();
  // Example: client width 600, visual level 1 and LevelIndent 16 give 600-16-16 = 568.
  return VI->ClientBounds().Width() - FMasterDataRowViewInfo->LevelIndentWidth() - VI->LevelIndent();
}

TvlCustomGridDetailsSiteTabsViewInfoClass TvlGridDetailsSiteViewInfo::GetTabsViewInfoClass() {
  // Tabs on the left use the class that also draws the master's bottom grid line; other positions
  // keep the inherited class.
  if (Level()->Options()->DetailTabsPosition() == dtpLeft)
    return ClassOf<TvlGridMasterDataRowDetailsSiteLeftTabsViewInfo>();
  return inherited::GetTabsViewInfoClass();
}

TvlCustomGridView* TvlGridDetailsSiteViewInfo::FindActiveGridView() {
  TvlGridMasterDataRow* Row = MasterRow();
  return Row ? Row->ActiveDetailGridView() : nullptr;
}

// The detail view's view info is in internal use exactly when the master's is.
TvlCustomGridView* TvlGridDetailsSiteViewInfo::GetActiveGridView() {
  TvlCustomGridView* Result = inherited::GetActiveGridView();
  if (Result && Result->ViewInfo())
    Result->ViewInfo()->SetIsInternalUse(FMasterDataRowViewInfo->GridViewInfo()->IsInternalUse());
  return Result;
}

TvlGridLevel* TvlGridDetailsSiteViewInfo::GetActiveLevel() {
  TvlGridMasterDataRow* Row = MasterRow();
  return Row ? Row->ActiveDetailLevel() : nullptr;
}

// The site is shown exactly when its master row shows it.
Boolean TvlGridDetailsSiteViewInfo::GetVisible() { return FMasterDataRowViewInfo->DetailsSiteVisible(); }

// --- Left tabs --------------------------------------------------------------------------------------

TvlGridDetailsSiteViewInfo* TvlGridMasterDataRowDetailsSiteLeftTabsViewInfo::SiteViewInfo() const {
  return static_cast<TvlGridDetailsSiteViewInfo*>(inherited::SiteViewInfo());
}

Boolean TvlGridMasterDataRowDetailsSiteLeftTabsViewInfo::HasBottomGridLine() {
  // The tabs carry a bottom grid line when the grid gives cells a bottom border.
  return SiteViewInfo()->MasterDataRowViewInfo()->GridViewInfo()->GetCellBorders(false, true).Contains(bBottom);
}

TColor TvlGridMasterDataRowDetailsSiteLeftTabsViewInfo::BottomGridLineColor() {
  return SiteViewInfo()->MasterDataRowViewInfo()->GridViewInfo()->GridLineColor();
}

TRect TvlGridMasterDataRowDetailsSiteLeftTabsViewInfo::GetBottomGridLineBounds() {
  TRect Result = Bounds;
  Result.Top = Result.Bottom - SiteViewInfo()->MasterDataRowViewInfo()->GridViewInfo()->GridLineWidth();
  return Result;
}

Integer TvlGridMasterDataRowDetailsSiteLeftTabsViewInfo::CalculateHeight() {
  Integer Result = inherited::CalculateHeight();
  // The line's width is added so the tabs reach the row's bottom line.
  if (HasBottomGridLine()) Result += SiteViewInfo()->MasterDataRowViewInfo()->GridViewInfo()->GridLineWidth();
  return Result;
}

void TvlGridMasterDataRowDetailsSiteLeftTabsViewInfo::GetClientBounds(TRect& ABounds) {
  inherited::GetClientBounds(ABounds);
}

// The tab control leaves the bottom grid line free.
TRect TvlGridMasterDataRowDetailsSiteLeftTabsViewInfo::GetTabControlBounds() {
  TRect Result = inherited::GetTabControlBounds();
  if (HasBottomGridLine()) Result.Bottom -= SiteViewInfo()->MasterDataRowViewInfo()->GridViewInfo()->GridLineWidth();
  return Result;
}

TvlGridDetailsSiteTabsPainterClass TvlGridMasterDataRowDetailsSiteLeftTabsViewInfo::GetPainterClass() {
  return ClassOf<TvlGridMasterDataRowDetailsSiteTabsPainter>();
}

// --- Master row ------------------------------------------------------------------------------------

void TvlGridMasterDataRowViewInfo::Create(TvlCustomGridRecordsViewInfo* ARecordsViewInfo, TvlCustomGridRecord* ARecord) {
  inherited::Create(ARecordsViewInfo, ARecord);
  // The area and site are made only for a row that shows details as it is made; later code checks
  // FDetailsSiteViewInfo for nil before using either. The expand button cell is always made.
  if (DetailsSiteVisible()) {
    FDetailsAreaViewInfo = static_cast<TvlGridDetailsAreaViewInfo*>(CreateFrom(
        TClass(GetDetailsAreaViewInfoClass()), &TvlGridTableCellViewInfo::Create, static_cast<TvlCustomGridRecordViewInfo*>(this)));
    FDetailsSiteViewInfo = CreateFrom(GetDetailsSiteViewInfoClass(), &TvlGridDetailsSiteViewInfo::Create, this);
  }
  FExpandButtonCellViewInfo = static_cast<TvlGridExpandButtonCellViewInfo*>(
      CreateFrom(TClass(GetExpandButtonCellViewInfoClass()), &TvlGridTableCellViewInfo::Create,
                 static_cast<TvlCustomGridRecordViewInfo*>(this)));
}

void TvlGridMasterDataRowViewInfo::Destroy() {
  // Freed in the reverse order of making.
  FreeAndNil(FExpandButtonCellViewInfo);
  FreeAndNil(FDetailsSiteViewInfo);
  FreeAndNil(FDetailsAreaViewInfo);
  inherited::Destroy();
}

TvlGridMasterDataRow* TvlGridMasterDataRowViewInfo::GridRecord() const {
  return static_cast<TvlGridMasterDataRow*>(inherited::GridRecord());
}

TvlGridMasterTableViewInfoCacheItem* TvlGridMasterDataRowViewInfo::CacheItem() const {
  TvlCustomGridViewInfoCache* Cache = GridView()->ViewInfoCache();
  TvlCustomGridRecord* R = inherited::GridRecord();
  // dynamic_cast also gives nil when the cache holds an item of another class.
  if (!Cache || !R || R->Index() < 0 || R->Index() >= Cache->Count()) return nullptr;
  return dynamic_cast<TvlGridMasterTableViewInfoCacheItem*>(Cache->Items(R->Index()));
}

// Example: visual level 2 with LevelIndent 16 gives 32.
Integer TvlGridMasterDataRowViewInfo::LevelIndentWidth() { return VisualLevel() * GridViewInfo()->LevelIndent(); }

Boolean TvlGridMasterDataRowViewInfo::GetDetailsSiteVisible() {
  // Worked out on first use and kept; nothing here clears the flag, so this view info keeps the
  // answer it gave first.
  if (!FDetailsSiteVisibleCalculated) {
    FDetailsSiteVisible = GridRecord() && GridRecord()->Expanded();
    FDetailsSiteVisibleCalculated = true;
  }
  return FDetailsSiteVisible;
}

TClassOf<TvlGridDetailsAreaViewInfo> TvlGridMasterDataRowViewInfo::GetDetailsAreaViewInfoClass() {
  return ClassOf<TvlGridDetailsAreaViewInfo>();
}

TClassOf<TvlGridDetailsSiteViewInfo> TvlGridMasterDataRowViewInfo::GetDetailsSiteViewInfoClass() {
  return ClassOf<TvlGridDetailsSiteViewInfo>();
}

TClassOf<TvlGridExpandButtonCellViewInfo> TvlGridMasterDataRowViewInfo::GetExpandButtonCellViewInfoClass() {
  return ClassOf<TvlGridExpandButtonCellViewInfo>();
}

Boolean TvlGridMasterDataRowViewInfo::SupportsTabAccelerators() {
  return GridView()->Controller()->SupportsTabAccelerators(GridRecord());
}

Boolean TvlGridMasterDataRowViewInfo::ProcessDialogChar(Word ACharCode) {
  if (inherited::ProcessDialogChar(ACharCode)) return true;
  // The row's data part answers first; the site gets the character only when the row did not take
  // it.
  return FDetailsSiteViewInfo && FDetailsSiteViewInfo->ProcessDialogChar(ACharCode);
}

Integer TvlGridMasterDataRowViewInfo::CalculateRestHeight(Integer AHeight) {
  // What the records view info reports as rest height at the row's top, less AHeight; the site
  // uses it as its maximum height.
  return RecordsViewInfo()->GetRestHeight(Bounds.Top) - AHeight;
}

Integer TvlGridMasterDataRowViewInfo::CalculateHeight() {
  Integer Result = inherited::CalculateHeight();
  if (DetailsSiteVisible() && FDetailsSiteViewInfo) {
    // Set before the site's height is read, because the site's GetMaxHeight starts from
    // RestHeight.
    FRestHeight = CalculateRestHeight(Result);
    Result += FDetailsSiteViewInfo->Height();
  }
  return Result;
}

Integer TvlGridMasterDataRowViewInfo::GetDataHeight() {
  Integer Result = inherited::GetDataHeight();
  // The inherited data height includes the site, so the site's height is taken off to leave the
  // data part alone.
  if (DetailsSiteVisible() && FDetailsSiteViewInfo) Result -= FDetailsSiteViewInfo->Height();
  return Result;
}

// Data starts one level indent to the right of the content indent, past the expand button column.
Integer TvlGridMasterDataRowViewInfo::GetDataIndent() { return ContentIndent() + GridViewInfo()->LevelIndent(); }

Integer TvlGridMasterDataRowViewInfo::GetDataWidth() { return inherited::GetDataWidth() - GridViewInfo()->LevelIndent(); }

// A site cut short below the first row keeps the row from counting as fitting.
Integer TvlGridMasterDataRowViewInfo::GetMaxHeight() {
  Integer Result = Height();
  if (!DetailsSiteVisible() || !FDetailsSiteViewInfo) return Result;
  // A site cut short below a row other than the first, while calculating downward and not held at
  // its level maximum, makes the row report a height too large to fit.
  if (!FDetailsSiteViewInfo->FullyVisible() && GridViewInfo()->CalculateDown() && Index() != 0 &&
      !FDetailsSiteViewInfo->HasMaxHeight())
    return 0x3FFFFFFF;
  // Example: height 120 with a site of 100 whose normal height is 150 gives 120+150-100 = 170, the
  // height with the site shown in full.
  return Result + FDetailsSiteViewInfo->NormalHeight() - FDetailsSiteViewInfo->Height();
}

Boolean TvlGridMasterDataRowViewInfo::ShowsFullHeight() {
  if (!inherited::ShowsFullHeight()) return false;
  if (!DetailsSiteVisible() || !FDetailsSiteViewInfo) return true;
  // A site counts as full height when it is fully visible or when it stops at the level's maximum.
  return FDetailsSiteViewInfo->HasMaxHeight() || FDetailsSiteViewInfo->FullyVisible();
}

void TvlGridMasterDataRowViewInfo::MainCalculate(Integer ALeftBound, Integer ATopBound) {
  inherited::MainCalculate(ALeftBound, ATopBound);
  if (FDetailsSiteViewInfo) FDetailsSiteViewInfo->UpdateActiveViewFocus();
}

void TvlGridMasterDataRowViewInfo::Calculate(Integer ALeftBound, Integer ATopBound, Integer AWidth, Integer AHeight) {
  inherited::Calculate(ALeftBound, ATopBound, AWidth, AHeight);
  // The expand button cell starts at the content indent at the row's top.
  FExpandButtonCellViewInfo->Calculate(ContentIndent(), Bounds.Top);
  if (!DetailsSiteVisible() || !FDetailsSiteViewInfo) return;
  TvlCustomGridView* Detail = FDetailsSiteViewInfo->ActiveGridView();
  const Boolean Parked = Detail && Detail->Site() && Detail->Site()->Left() == 30000;
  // The site and area are placed only while the grid view info is calculating or when the detail's
  // site Left equals 30000; otherwise their bounds are left as they were.
  if (GridViewInfo()->IsCalculating() || Parked) {
    // Both go right of the expand button cell and below the data part, so they share one top-left
    // corner.
    const Integer L = FExpandButtonCellViewInfo->Bounds.Right;
    const Integer T = Bounds.Top + DataHeight();
    FDetailsSiteViewInfo->Calculate(L, T);
    FDetailsAreaViewInfo->Calculate(L, T);
  }
}

void TvlGridMasterDataRowViewInfo::CalculateExpandButtonBounds(TRect& R) {
  const TRect Area = GetExpandButtonAreaBounds();
  TvlGridTableViewInfo* VI = GridViewInfo();
  const Integer Size = LookAndFeelPainter()->ExpandButtonSize();
  R.Left = Area.Left + VI->ExpandButtonIndent();
  R.Right = R.Left + Size;
  // Example: area left 0 and top 100, height 20, size 9 and indent 3 give left 3, right 12, top
  // 100+(20-9)/2 = 105 and bottom 114.
  R.Top = Area.Top + (Area.Height() - Size) / 2;
  R.Bottom = R.Top + Size;
}

TRect TvlGridMasterDataRowViewInfo::GetExpandButtonAreaBounds() {
  // Spans the indent column from ContentIndent to DataIndent, over the data part only, not beside
  // the details.
  return TRect{ContentIndent(), Bounds.Top, DataIndent(), Bounds.Top + DataHeight()};
}

TvlCustomGridHitTest* TvlGridMasterDataRowViewInfo::GetHitTest(const TPoint& P) {
  // Points inside a shown site go to the site's hit test; all others go to the row's.
  if (FDetailsSiteViewInfo && DetailsSiteVisible() && win::PtInRect(&FDetailsSiteViewInfo->Bounds, P))
    return FDetailsSiteViewInfo->GetHitTest(P);
  return inherited::GetHitTest(P);
}

Boolean TvlGridMasterDataRowViewInfo::IsDetailVisible(TvlCustomGridView* ADetail) {
  return FDetailsSiteViewInfo && DetailsSiteVisible() && FDetailsSiteViewInfo->ActiveGridView() == ADetail;
}

void TvlGridMasterDataRowViewInfo::VisibilityChanged(Boolean AVisible) {
  inherited::VisibilityChanged(AVisible);
  // The site follows the row's visibility so the detail view inside it can react as well.
  if (FDetailsSiteViewInfo) FDetailsSiteViewInfo->VisibilityChanged(AVisible);
}

TvlCustomGridCellPainterClass TvlGridMasterDataRowViewInfo::GetPainterClass() {
  return ClassOf<TvlGridMasterDataRowPainter>();
}
