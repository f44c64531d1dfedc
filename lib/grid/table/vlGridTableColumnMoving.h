// The user's rearranging of a table view with the mouse: moving a column
// header among the headers, into the group-by box or out of the view, and
// resizing a column by its header's edge.
#pragma once

#include "lib/foundation/vlClasses.h"

class TvlGridColumn;
class TvlGridTableView;

// Where a dragged column comes from or goes to.
constexpr Integer vlGridItemContainerNone = 0;
constexpr Integer vlGridItemContainerCustomizationForm = 1;
constexpr Integer vlGridItemContainerHeader = 2;
constexpr Integer vlGridItemContainerGroupByBox = 3;

// A column header being dragged. The destination (container kind and the
// zone index: the position between items, 0 before the first) comes from the
// header and group-by box zones at the mouse point.
class TvlGridColumnHeaderMovingObject : public TObject {
  CL_CLASS(TvlGridColumnHeaderMovingObject, TObject)
 public:
  virtual void Create(TvlGridColumn* ASourceItem, Integer ASourceItemContainerKind);

  TvlGridColumn* SourceItem() const { return FSourceItem; }
  Integer SourceItemContainerKind() const { return FSourceItemContainerKind; }
  Integer DestItemContainerKind() const { return FDestItemContainerKind; }
  Integer DestZoneIndex() const { return FDestZoneIndex; }
  // The destination under the mouse, corrected: the group-by box for a
  // column that cannot be grouped, and the customization form for one that
  // neither comes from it nor can be removed, become none.
  void SetDestination(Integer AKind, Integer AZoneIndex);
  // The destination at P (site coordinates): the group-by box's zone there,
  // else the header's, else none; then corrected as above.
  void SetDestinationAt(const TPoint& P);
  // Whether the customization form is open (the view's customization).
  Boolean CustomizationFormOpen() const { return FCustomizationFormOpen; }
  void SetCustomizationFormOpen(Boolean Value) { FCustomizationFormOpen = Value; }

  // The column may leave its container (be hidden or ungrouped).
  virtual Boolean CanRemove();
  // Dropping at the destination changes something.
  virtual Boolean CanDrop();
  // The zone is not the column's own position nor the one right after it.
  Boolean IsRealMove();
  // The drop: inside one grid update bracket the column moves, groups,
  // ungroups or hides; the view's OnColumnPosChanged fires when anything changed.
  virtual void EndDragAndDrop(Boolean Accepted);

 protected:
  TvlGridTableView* GridView() const;
  Boolean CanHide();

 private:
  TvlGridColumn* FSourceItem{};
  Integer FSourceItemContainerKind{};
  Integer FDestItemContainerKind{};
  Integer FDestZoneIndex{-1};
  Boolean FCustomizationFormOpen{};
};

// A column's width dragged by its header's right edge. Sizing starts at
// once (no drag threshold); the size follows the mouse, limited by the
// column's minimum width.
class TvlGridColumnHorzSizingObject : public TObject {
  CL_CLASS(TvlGridColumnHorzSizingObject, TObject)
 public:
  // Starts at the mouse X AStartX: the size at the start is the header cell's width.
  virtual void Create(TvlGridColumn* AColumn, Integer AStartX);
  void Destroy() override;
  TvlGridColumn* Column() const { return FColumn; }
  Integer OriginalSize() const { return FOriginalSize; }
  // Stores the mouse X; answers whether the point changed (the feedback line moves).
  Boolean DragAndDrop(Integer X);
  // The starting size plus the mouse offset, limited by the column's minimum.
  Integer CurrentSize();
  // The controller's sizing column is cleared; accepted at another size, the
  // column's width is forced and the view's OnColumnSizeChanged fires.
  void EndDragAndDrop(Boolean Accepted);

 private:
  TvlGridColumn* FColumn{};
  Integer FSourceX{};
  Integer FDestPointX{};
  Integer FOriginalSize{};
  Boolean FEnded{};
};
