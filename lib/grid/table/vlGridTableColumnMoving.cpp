/*
 * Runs the table view's header drag and drop and its sizing drags. For a header drag, the drag
 * object's Init builds a moving object from the hit column and the container it came from. As the
 * pointer moves, the moving object works out a destination container and zone. On an accepted drop
 * it reorders, groups, ungroups, shows or hides the column inside a grid update. The drag object
 * shows insertion arrows only while its state is clean and the destination is valid. The sizing
 * objects keep a start point and an original size, follow one axis, invert a one-pixel mark and
 * apply the clamped size on drop; the master row tab opener keeps view data and a row index and
 * finds the row again when run.
 */
#include "lib/grid/table/vlGridTableColumnMoving.h"

#include <algorithm>

#include "lib/foundation/vlGeometry.h"
#include "lib/grid/table/vlGridTableColumn.h"
#include "lib/grid/table/vlGridTableHeaderViewInfo.h"
#include "lib/grid/table/vlGridTableRowsViewInfo.h"
#include "lib/grid/table/vlGridTableView.h"
#include "lib/grid/table/vlGridTableViewData.h"
#include "lib/grid/table/vlGridTableViewHitTests.h"
#include "lib/grid/table/vlGridTableViewController.h"
#include "lib/grid/table/vlGridTableViewInfo.h"
#include "lib/grid/core/vlGrid.h"
#include "lib/grid/core/vlGridHitTest.h"
#include "lib/grid/core/vlGridLevel.h"
#include "lib/grid/customization/vlGridRecordViewCustomization.h"
#include "lib/grid/records/vlGridRecordViewRecordsInfo.h"
#include "lib/lookandfeel/vlControlServices.h"
#include "platform/rtl/Finally.h"

CL_IMPLEMENT_CLASS(TvlGridColumnHeaderMovingObject)
CL_IMPLEMENT_CLASS(TvlGridColumnHeaderDragObject)
CL_IMPLEMENT_CLASS(TvlCustomGridSizingObject)
CL_IMPLEMENT_CLASS(TvlGridColumnHorzSizingObject)
CL_IMPLEMENT_CLASS(TvlGridRowSizingObject)
CL_IMPLEMENT_CLASS(TvlGridDragOpenInfoMasterDataRowTab)

// --- Column moving ------------------------------------------------------------------------------

void TvlGridColumnHeaderMovingObject::Create(TvlGridColumn* ASourceItem, Integer ASourceItemContainerKind) {
  FSourceItem = ASourceItem;
  FGridView = ASourceItem->GridView();
  FSourceItemContainerKind = ASourceItemContainerKind;
}

// True when the stored flag is set or when the controller has a customization form at the time of
// the call.
Boolean TvlGridColumnHeaderMovingObject::CustomizationFormOpen() const {
  return FCustomizationFormOpen || GridView()->Controller()->CustomizationForm();
}

// Hiding needs a movable column and at least one other visible column: with a single visible
// column the count is 1 and hiding is refused.
Boolean TvlGridColumnHeaderMovingObject::CanHide() {
  return SourceItem() && FSourceItem->CanMove() && GridView()->VisibleColumnCount() > 1;
}

// Removal depends on where the drag began. From the group-by box it means ungrouping, so only
// CanGroup counts. From the header it means hiding, which is allowed while the form is open or
// item hiding is on. From any other source nothing is removed.
Boolean TvlGridColumnHeaderMovingObject::CanRemove() {
  if (!SourceItem() || !FSourceItem->VisibleForCustomization()) return false;
  if (FSourceItemContainerKind == vlGridItemContainerGroupByBox) return FSourceItem->CanGroup();
  if (FSourceItemContainerKind == vlGridItemContainerHeader)
    return CanHide() && (CustomizationFormOpen() || GridView()->OptionsCustomize()->ItemHiding());
  return false;
}

// Turns a destination the column cannot take into None with zone -1: no source, an ungroupable
// column over the group-by box, or the form for a column from elsewhere that cannot be removed.
// DestinationChanged runs while the fields still hold the previous destination.
void TvlGridColumnHeaderMovingObject::SetDestination(Integer AKind, Integer AZoneIndex) {
  if (!SourceItem()) AKind = vlGridItemContainerNone;
  if (AKind == vlGridItemContainerGroupByBox && !FSourceItem->CanGroup()) AKind = vlGridItemContainerNone;
  if (AKind == vlGridItemContainerCustomizationForm &&
      FSourceItemContainerKind != vlGridItemContainerCustomizationForm && !CanRemove())
    AKind = vlGridItemContainerNone;
  const Integer Zone = AKind == vlGridItemContainerNone ? -1 : AZoneIndex;
  if (AKind != FDestItemContainerKind || Zone != FDestZoneIndex) DestinationChanged();
  FDestItemContainerKind = AKind;
  FDestZoneIndex = Zone;
}

void TvlGridColumnHeaderMovingObject::SetDestinationAt(const TPoint& P) {
  // CorrectDestination may adjust the kind and zone before they are stored; a missing zone becomes
  // -1.
  auto Take = [&](Integer AKind, TvlGridItemContainerZone* AZone) {
    CorrectDestination(AKind, AZone);
    SetDestination(AKind, AZone ? AZone->ItemIndex : -1);
  };
  if (!SourceItem()) {
    Take(vlGridItemContainerNone, nullptr);
    return;
  }
  TvlGridTableViewInfo* VI = GridView()->ViewInfo();
  {
    // The hit test is held only inside this block, and a hit on the customization form wins over
    // both containers.
    TvlCustomGridHitTest* H = VI->GetHitTest(P);
    TvlGridHitTestHold Hold(H);
    if (dynamic_cast<TvlGridCustomizationFormHitTest*>(H)) {
      Take(vlGridItemContainerCustomizationForm, nullptr);
      return;
    }
  }
  // The group-by box is tested before the header, so a point that falls in both goes to the
  // group-by box.
  const std::pair<TvlGridColumnContainerViewInfo*, Integer> Containers[] = {
      {VI->GroupByBoxViewInfo(), vlGridItemContainerGroupByBox}, {VI->HeaderViewInfo(), vlGridItemContainerHeader}};
  for (const auto& [Container, Kind] : Containers) {
    if (!Container) continue;
    if (TvlGridItemContainerZone* Zone = Container->GetZone(P)) {
      // Each zone from GetZone is freed after use, even if Take throws.
      Finally FreeZone([&] { Free(Zone); });
      Take(Kind, Zone);
      return;
    }
  }
  Take(vlGridItemContainerNone, nullptr);
}

// Dropping just before or just after the column's own slot changes nothing. For visible index 3,
// zones 3 and 4 are no move, while 2 or 5 are. A move from the group-by box to the header is
// always real, and Own stays -1 (real) for any other case.
Boolean TvlGridColumnHeaderMovingObject::IsRealMove() {
  if (!SourceItem()) return false;
  Integer Own = -1;
  if (FDestItemContainerKind == vlGridItemContainerHeader) {
    if (FSourceItemContainerKind == vlGridItemContainerGroupByBox) return true;
    if (FSourceItemContainerKind == vlGridItemContainerHeader) Own = FSourceItem->VisibleIndex();
  } else if (FDestItemContainerKind == vlGridItemContainerGroupByBox) {
    Own = FSourceItem->GroupIndex();
  }
  return Own < 0 || (FDestZoneIndex != Own && FDestZoneIndex != Own + 1);
}

// The header takes a hidden column at any zone but a visible one only on a real move. The group-by
// box takes an ungrouped column anywhere but a grouped one only on a real move. A None destination
// has zone -1 and never drops.
Boolean TvlGridColumnHeaderMovingObject::CanDrop() {
  if (FDestZoneIndex < 0 || !SourceItem()) return false;
  if (FDestItemContainerKind == vlGridItemContainerHeader) return !FSourceItem->Visible() || IsRealMove();
  if (FDestItemContainerKind == vlGridItemContainerGroupByBox) return FSourceItem->GroupIndex() < 0 || IsRealMove();
  return false;
}

void TvlGridColumnHeaderMovingObject::EndDragAndDrop(Boolean Accepted) {
  TvlGridColumn* Column = SourceItem();
  if (!Accepted || !Column) return;
  TvlGridTableView* V = GridView();
  TvlCustomGrid* Grid = V->Grid();
  TDispatchHold Hold(V);  // OnColumnPosChanged and the grouping's reports may free the grid
  // Kept before any change, both to shift the group zone below and to detect a grouping change at
  // the end.
  const Integer PrevGroupIndex = Column->GroupIndex();
  Boolean Changed = false;
  // Paired with EndUpdate in the Finally below, which is skipped once the view is destroying.
  if (Grid) Grid->BeginUpdate();
  {
    Finally End([&] {
      if (Grid && !V->IsDestroying()) Grid->EndUpdate();
    });
    if (FDestItemContainerKind == vlGridItemContainerHeader && CanDrop()) {
      // The column is placed first, then ungrouped when it came from the group-by box, then shown;
      // each step is followed by a destroying check because its reports may free the grid.
      PlaceInHeader(Column);
      if (V->IsDestroying() || !SourceItem()) return;
      if (FSourceItemContainerKind == vlGridItemContainerGroupByBox && Column->CanGroup()) Column->GroupBy(-1, true);
      if (V->IsDestroying()) return;
      Column->SetVisible(true);
      Changed = true;
    } else if (FDestItemContainerKind == vlGridItemContainerGroupByBox && CanDrop()) {
      Integer Index = FDestZoneIndex;
      // Removing the column from its old group slot shifts later zones by one: moving from group
      // index 0 to zone 3 groups it at 2.
      if (PrevGroupIndex >= 0 && PrevGroupIndex < Index) --Index;
      Column->GroupBy(Index, true);
      Changed = true;
    } else if (FDestItemContainerKind != vlGridItemContainerHeader &&
               FDestItemContainerKind != vlGridItemContainerGroupByBox && CanRemove()) {
      if (FSourceItemContainerKind == vlGridItemContainerHeader) {
        if (CanHide()) {
          Column->SetVisible(false);
          Changed = true;
        }
      } else if (FSourceItemContainerKind == vlGridItemContainerGroupByBox) {
        // The ungrouped column passes false as ACanShow when dropped on the form, when it may be
        // hidden under item hiding, or while the form is open.
        const Boolean CanShow = !(FDestItemContainerKind == vlGridItemContainerCustomizationForm ||
                                  (V->OptionsCustomize()->ItemHiding() && CanHide()) || CustomizationFormOpen());
        Column->GroupBy(-1, CanShow);
        Changed = true;
      }
    }
    if (V->IsDestroying()) return;
  }
  if (V->IsDestroying()) return;
  // A grouping change moves records around, so the focused record is scrolled back into view.
  if (Column->GroupIndex() != PrevGroupIndex) {
    V->Controller()->MakeFocusedRecordVisible();
    if (V->IsDestroying()) return;
  }
  // Reported last, after the grid update has ended.
  if (Changed) V->DoColumnPosChanged(Column);
}

void TvlGridColumnHeaderMovingObject::PlaceInHeader(TvlGridColumn* AColumn) {
  TvlGridTableView* V = GridView();
  // A zone past the last visible column puts the column last among all columns.
  if (FDestZoneIndex >= V->VisibleColumnCount()) {
    AColumn->SetIndex(V->ColumnCount() - 1);
  } else {
    // The target is the index, among all columns, of the visible column at the zone. A column
    // before it frees a slot when it moves: from index 1 toward a column at index 4 it takes index
    // 3, which puts it just before that column.
    Integer Index = V->VisibleColumns(FDestZoneIndex)->Index();
    if (AColumn->Index() < Index) --Index;
    AColumn->SetIndex(Index);
  }
}

// --- The header drag ----------------------------------------------------------------------------

void TvlGridColumnHeaderDragObject::Destroy() {
  FreeAndNil(FMoving);
  inherited::Destroy();
}

void TvlGridColumnHeaderDragObject::Init(const TPoint& P, TvlCustomGridHitTest* AParams) {
  inherited::Init(P, AParams);
  // The previous moving object is released. Only a column hit test with a column creates a new
  // one; otherwise FMoving stays nil and the other methods do nothing.
  FreeAndNil(FMoving);
  auto* H = dynamic_cast<TvlCustomGridColumnHitTest*>(AParams);
  if (!H || !H->Column()) return;
  FMoving = static_cast<TvlGridColumnHeaderMovingObject*>(
      CreateFrom(GetMovingClass(), &TvlGridColumnHeaderMovingObject::Create, H->Column(), H->ColumnContainerKind));
  SetSourceItem(H->Column());
}

TClass TvlGridColumnHeaderDragObject::GetMovingClass() { return ClassOf<TvlGridColumnHeaderMovingObject>(); }

void TvlGridColumnHeaderDragObject::BeginDragAndDrop() {
  // Opens the items page so the dragged column is shown in the form's list.
  if (auto* Form = dynamic_cast<TvlCustomGridTableCustomizationForm*>(CustomizationForm()))
    Form->ActivatePage(Form->ItemsPage());
  // The controller is told which item is moving for the length of the drag.
  if (FMoving) static_cast<TvlGridTableView*>(GridView())->Controller()->SetMovingItem(FMoving->SourceItem());
  inherited::BeginDragAndDrop();
}

void TvlGridColumnHeaderDragObject::AfterDragAndDrop(Boolean Accepted) {
  inherited::AfterDragAndDrop(Accepted);
  // The site ends the drag also while its view goes.
  TvlCustomGridView* V = GridView();
  // Clears the moving item unless the view is already destroying.
  if (V && !V->IsDestroying()) static_cast<TvlGridTableView*>(V)->Controller()->SetMovingItem(nullptr);
}

TvlCustomGridItemsListBox* TvlGridColumnHeaderDragObject::GetCustomizationFormListBox() {
  auto* Form = dynamic_cast<TvlCustomGridTableCustomizationForm*>(CustomizationForm());
  return Form ? Form->ItemsListBox() : nullptr;
}

Boolean TvlGridColumnHeaderDragObject::IsSourceCustomizationForm() {
  return FMoving && FMoving->SourceItemContainerKind() == vlGridItemContainerCustomizationForm;
}

TvlCustomGridCellViewInfo* TvlGridColumnHeaderDragObject::GetSourceItemViewInfo() {
  if (!FMoving) return nullptr;
  auto* VI = static_cast<TvlGridTableViewInfo*>(ViewInfo());
  // The source cell is searched in the group-by box for a column from there, and in the header for
  // any other source kind. The result is nil when the column is not shown in that container.
  TvlGridColumnContainerViewInfo* Container = FMoving->SourceItemContainerKind() == vlGridItemContainerGroupByBox
                                                  ? static_cast<TvlGridColumnContainerViewInfo*>(VI->GroupByBoxViewInfo())
                                                  : VI->HeaderViewInfo();
  for (Integer I = 0; Container && I < Container->Count(); ++I)
    if (Container->Items(I)->Column() == FMoving->SourceItem()) return Container->Items(I);
  return nullptr;
}

void TvlGridColumnHeaderDragObject::DragAndDrop(const TPoint& P, Boolean& Accepted) {
  if (FMoving) {
    // Read before the destination update, so that a change can be detected by comparing versions
    // afterwards.
    const Integer Version = FMoving->DestinationVersion();
    FMoving->SetDestinationAt(P);
    // A new destination: the arrows go now and come back at the new place when the base cleans up.
    if (Version != FMoving->DestinationVersion()) SetDirty(true);
    // The form stands as a destination only where it takes the column (one from it always goes back).
    const Integer Dest = FMoving->DestItemContainerKind();
    Accepted = FMoving->CanDrop() || Dest == vlGridItemContainerCustomizationForm ||
               (Dest == vlGridItemContainerNone && FMoving->CanRemove());
  }
  inherited::DragAndDrop(P, Accepted);
}

Boolean TvlGridColumnHeaderDragObject::IsValidDestination() {
  if (!FMoving) return false;
  const Integer Kind = FMoving->DestItemContainerKind();
  // Arrows are shown only for the header and the group-by box, and only where the drop would be
  // accepted.
  return (Kind == vlGridItemContainerHeader || Kind == vlGridItemContainerGroupByBox) && FMoving->CanDrop();
}

TRect TvlGridColumnHeaderDragObject::GetArrowAreaBounds(TvlArrowPlace) {
  auto* VI = static_cast<TvlGridTableViewInfo*>(ViewInfo());
  // Only called after IsValidDestination has passed, so FMoving is set.
  const Integer Zone = FMoving->DestZoneIndex();
  if (FMoving->DestItemContainerKind() == vlGridItemContainerGroupByBox) {
    TvlGridGroupByBoxViewInfo* Box = VI->GroupByBoxViewInfo();
    const Integer Count = Box->Count();
    // In an empty group-by box the arrow area is the box inset by the items' left offset and by
    // the top offset at both top and bottom.
    if (Count == 0) {
      TRect R = Box->Bounds;
      R.Left += TvlGridGroupByBoxViewInfo::ItemsLeftOffset;
      R.Top += TvlGridGroupByBoxViewInfo::ItemsTopOffset;
      R.Bottom -= TvlGridGroupByBoxViewInfo::ItemsTopOffset;
      return R;
    }
    // The area is a zero-width rectangle 2 pixels to the right of the last grouped item.
    if (Zone >= Count) {  // after the last grouped column
      TRect R = Box->Items(Count - 1)->Bounds;
      R.Left = R.Right + 2;
      R.Right = R.Left;
      return R;
    }
    TRect R = Box->Items(Zone)->Bounds;
    R.Left -= 2;
    // Grouped items after the first sit lower, so the area moves down by a quarter of the item
    // height, using integer halving: a height of 21 gives 10 and then 5.
    if (Zone > 0) R = vlOffsetRect(R, 0, (Box->ItemHeight() / 2) / 2);
    return R;
  }
  TvlGridHeaderViewInfo* Header = VI->HeaderViewInfo();
  const Integer Count = Header->Count();
  // An empty header gives its whole bounds.
  if (Count == 0) return Header->Bounds;
  if (Zone >= Count) {  // after the last column
    TRect R = Header->Items(Count - 1)->Bounds;
    // Left is moved to Right, so the area is a zero-width rectangle at the last column's right
    // edge.
    R.Left = R.Right;
    return R;
  }
  return Header->Items(Zone)->Bounds;
}

TRect TvlGridColumnHeaderDragObject::GetArrowsClientBounds() {
  TRect R = inherited::GetArrowsClientBounds();
  const TRect Client = ViewInfo()->ClientBounds();
  // The arrows are clipped horizontally to the view's client area.
  R.Left = std::max(R.Left, Client.Left);
  R.Right = std::min(R.Right, Client.Right);
  return R;
}

void TvlGridColumnHeaderDragObject::BeforeScrolling() {
  // Marking the state dirty before scrolling takes the arrows away before the content moves.
  SetDirty(true);
  inherited::BeforeScrolling();
}

void TvlGridColumnHeaderDragObject::AfterScrolling() {
  inherited::AfterScrolling();
  // The base shows the arrows where they stood; they wait, hidden, for the move that places them anew.
  if (Dirty()) DirtyStateChanged();
}

void TvlGridColumnHeaderDragObject::DirtyStateChanged() {
  inherited::DirtyStateChanged();
  if (!Arrows(0)) return;  // before the drag began, or after it ended
  const Boolean Show = !Dirty() && GridView() && !GridView()->IsDestroying() && IsValidDestination();
  for (Integer I = 0; I < 2; ++I) {
    TvlDragAndDropArrow* Arrow = Arrows(I);
    if (Show) {
      // Arrows 0 and 1 go above and below when the arrows are vertical, and to the left and right
      // otherwise.
      const TvlArrowPlace Place = AreArrowsVertical() ? (I == 0 ? apTop : apBottom) : (I == 0 ? apLeft : apRight);
      Arrow->Init(Site(), GetArrowAreaBounds(Place), Place, GetArrowsClientBounds());
    }
    Arrow->SetVisible(Show);
  }
  // The drag image is hidden while the state is dirty.
  if (Dirty() && DragImage()) DragImage()->SetVisible(false);
}

void TvlGridColumnHeaderDragObject::EndDragAndDrop(Boolean Accepted) {
  inherited::EndDragAndDrop(Accepted);
  // Last: the drop's reports may free the grid, and this object with its site.
  if (FMoving) FMoving->EndDragAndDrop(Accepted);
}

// --- Sizing -------------------------------------------------------------------------------------

TCursor TvlCustomGridSizingObject::GetDragAndDropCursor(Boolean) {
  return IsHorizontalSizing() ? crvlHorzSize : crvlVertSize;
}

void TvlCustomGridSizingObject::StartSizing(const TPoint& P, Integer AOriginalSize) {
  // The destination starts at the source, so CurrentSize returns the original size until the
  // pointer moves.
  SourcePoint = P;
  FDestPointX = P.X;
  FDestPointY = P.Y;
  FOriginalSize = AOriginalSize;
}

void TvlCustomGridSizingObject::BeginDragAndDrop() {
  FDestPointX = SourcePoint.X;
  FDestPointY = SourcePoint.Y;
  inherited::BeginDragAndDrop();
}

void TvlCustomGridSizingObject::DragAndDrop(const TPoint& P, Boolean& Accepted) {
  // Only one axis is tracked, and the drag is always accepted.
  const Integer Value = IsHorizontalSizing() ? P.X : P.Y;
  Integer& Dest = IsHorizontalSizing() ? FDestPointX : FDestPointY;
  if (Value != Dest) {
    SetDirty(true);  // the line at the old place goes first
    Dest = Value;
  }
  Accepted = true;
  inherited::DragAndDrop(P, Accepted);
}

Integer TvlCustomGridSizingObject::CurrentSize() {
  // With an original size of 80, a source X of 100 and a destination X of 130, CheckSize is called
  // with 110.
  const Integer Offset = IsHorizontalSizing() ? FDestPointX - SourcePoint.X : FDestPointY - SourcePoint.Y;
  return CheckSize(FOriginalSize + Offset);
}

TRect TvlCustomGridSizingObject::SizingMarkBounds() {
  const TRect Item = GetSizingItemBounds();
  const TRect View = ViewInfo()->Bounds();
  if (IsHorizontalSizing()) {
    // Down to the rows' bottom: the footer and the filter box below are not crossed.
    const Integer X = Item.Left + CurrentSize();
    // The mark is a one-pixel vertical line at the new right edge.
    return TRect{X, Item.Top, X + 1, ViewInfo()->ClientBounds().Bottom};
  }
  const Integer Y = Item.Top + CurrentSize();
  // The mark is a one-pixel horizontal line across the view's width at the new bottom edge.
  return TRect{View.Left, Y, View.Right, Y + 1};
}

void TvlCustomGridSizingObject::DirtyStateChanged() {
  // Drawn when clean, erased (inverted again) when dirty: the same rectangle both times.
  if (!IsSizing()) return;
  // Inversion needs a canvas and an allocated window handle; without them nothing is drawn.
  if (TvlCanvas* C = Canvas(); C && Control()->HandleAllocated()) C->InvertRect(SizingMarkBounds());
}

// --- Column sizing ------------------------------------------------------------------------------

void TvlGridColumnHorzSizingObject::Start(TvlGridColumn* AColumn, const TPoint& P) {
  FColumn = AColumn;
  // The column's address is kept apart so that Finish can compare it with the controller's sizing
  // column.
  FColumnKey = AColumn;
  FController = AColumn->GridView()->Controller();
  TRect R;
  auto* VI = static_cast<TvlGridTableViewInfo*>(AColumn->GridView()->ViewInfo());
  // The header's laid-out width is used when the view info has bounds for the column, and Width()
  // otherwise.
  StartSizing(P, VI->GetColumnHeaderBounds(AColumn, R) ? R.Width() : AColumn->Width());
  FController->SetHorzSizingColumn(AColumn);
}

void TvlGridColumnHorzSizingObject::Init(const TPoint& P, TvlCustomGridHitTest* AParams) {
  inherited::Init(P, AParams);
  if (auto* H = dynamic_cast<TvlGridColumnHeaderHorzSizingEdgeHitTest*>(AParams); H && H->Column())
    Start(H->Column(), P);
}

void TvlGridColumnHorzSizingObject::Destroy() {
  Finish();
  inherited::Destroy();
}

void TvlGridColumnHorzSizingObject::Finish() {
  if (!FController || !GridView() || GridView()->IsDestroying()) return;
  // The controller is cleared only if it still sizes this column. FController is then dropped, so
  // later calls do nothing.
  if (static_cast<const void*>(FController->HorzSizingColumn()) == FColumnKey) FController->SetHorzSizingColumn(nullptr);
  FController = nullptr;
}

Boolean TvlGridColumnHorzSizingObject::DragAndDrop(Integer X) {
  // Returns false when X has not moved; Y stays at its current destination.
  if (X == DestPointX()) return false;
  Boolean Accepted = true;
  DragAndDrop(TPoint{X, DestPointY()}, Accepted);
  return true;
}

// The view's items go before its site, which then ends the drag: the site's view tells.
Boolean TvlGridColumnHorzSizingObject::IsSizing() {
  return Column() && GridView() && !GridView()->IsDestroying();
}

TRect TvlGridColumnHorzSizingObject::GetSizingItemBounds() {
  TRect R{};
  if (TvlGridColumn* Column = FColumn)
    static_cast<TvlGridTableViewInfo*>(Column->GridView()->ViewInfo())->GetColumnHeaderBounds(Column, R);
  return R;
}

Integer TvlGridColumnHorzSizingObject::CheckSize(Integer ASize) {
  // The size is kept at or above the column's MinWidth and never below 0: with MinWidth 20 a
  // request of 5 gives 20, and a negative MinWidth gives 0.
  return std::max(ASize, std::max(Column() ? Column()->MinWidth() : 0, 0));
}

void TvlGridColumnHorzSizingObject::EndDragAndDrop(Boolean Accepted) {
  // Releases the controller first, even when the drop is rejected.
  Finish();
  if (!IsSizing()) return;
  TvlGridColumn* Column = FColumn;
  TvlGridTableView* V = Column->GridView();
  const Integer Size = CurrentSize();
  // Cleared before the width is applied, so the object no longer counts as sizing during the
  // reports.
  FColumn = nullptr;
  // A rejected drag, or a drag that ends at the original size, changes nothing and reports
  // nothing.
  if (!Accepted || Size == OriginalSize()) return;
  TDispatchHold Hold(V);  // OnColumnSizeChanged may free the grid
  Column->ForceWidth(Size);
  if (V->IsDestroying()) return;
  V->DoColumnSizeChanged(Column);
}

// --- Row sizing ---------------------------------------------------------------------------------

void TvlGridRowSizingObject::Start(TvlCustomGridRow* ARow, const TPoint& P) {
  FRow = ARow;
  // Kept from the start: a data change meanwhile may renew the row objects.
  FRowBounds = ARow->ViewInfo() ? ARow->ViewInfo()->Bounds : TRect{};
  auto* V = static_cast<TvlGridTableView*>(GridView());
  Integer Height = FRowBounds.Height();
  if (!ARow->ViewInfo()) {  // not laid out: the rows' height
    Height = V->OptionsView()->DataRowHeight();
    // A DataRowHeight of 0 means the rows' default height, which the rows view info calculates.
    if (Height == 0) Height = static_cast<TvlGridTableViewInfo*>(ViewInfo())->RowsViewInfo()->CalculateRowDefaultHeight();
  }
  StartSizing(P, Height);
}

void TvlGridRowSizingObject::Init(const TPoint& P, TvlCustomGridHitTest* AParams) {
  inherited::Init(P, AParams);
  if (auto* H = dynamic_cast<TvlGridRowSizingEdgeHitTest*>(AParams))
    if (auto* Row = dynamic_cast<TvlCustomGridRow*>(H->GridRecord())) Start(Row, P);
}

Boolean TvlGridRowSizingObject::IsSizing() { return FRow && GridView() && !GridView()->IsDestroying(); }

TRect TvlGridRowSizingObject::GetSizingItemBounds() {
  return FRowBounds;
}

Integer TvlGridRowSizingObject::CheckSize(Integer ASize) {
  ASize = std::max(ASize, 1);
  // The view's options may adjust the size through the reference, after it has been kept at 1 or
  // more.
  static_cast<TvlGridTableView*>(GridView())->OptionsView()->CheckDataRowHeight(ASize);
  return ASize;
}

void TvlGridRowSizingObject::EndDragAndDrop(Boolean Accepted) {
  if (!IsSizing()) return;
  auto* V = static_cast<TvlGridTableView*>(GridView());
  const Integer Size = CurrentSize();
  FRow = nullptr;
  if (!Accepted || Size == OriginalSize()) return;
  // The result goes to the view's DataRowHeight option, not to the single row.
  V->OptionsView()->SetDataRowHeight(Size);
}

// --- Drag opening of a master row's detail tab --------------------------------------------------

void TvlGridDragOpenInfoMasterDataRowTab::Create(TvlGridLevel* ALevel, TvlGridMasterDataRow* ARow) {
  inherited::Create(ALevel);
  // The row is found again by view data and index, because the row object may not survive until
  // Run.
  FViewData = ARow->ViewData();
  FRowIndex = ARow->Index();
}

TvlGridMasterDataRow* TvlGridDragOpenInfoMasterDataRowTab::GridRow() const {
  // Returns nil for an index out of range or for a record that is not a master data row.
  if (FRowIndex < 0 || FRowIndex >= FViewData->RecordCount()) return nullptr;
  return dynamic_cast<TvlGridMasterDataRow*>(FViewData->GetRecordByIndex(FRowIndex));
}

Boolean TvlGridDragOpenInfoMasterDataRowTab::Equals(TvlCustomGridDragOpenInfo* AInfo) {
  if (!inherited::Equals(AInfo)) return false;
  auto* Other = static_cast<TvlGridDragOpenInfoMasterDataRowTab*>(AInfo);
  return Other->FViewData == FViewData && Other->FRowIndex == FRowIndex;
}

void TvlGridDragOpenInfoMasterDataRowTab::Run() {
  // Activates the detail tab whose index is this level's index, when the row can still be found.
  if (TvlGridMasterDataRow* Row = GridRow()) Row->SetActiveDetailIndex(Level->Index());
}
