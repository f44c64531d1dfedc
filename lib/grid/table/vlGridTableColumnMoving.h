// The user's rearranging of a table view with the mouse: moving a column
// header among the headers, into the group-by box or out of the view, and
// resizing a column by its header's edge or the rows by a row's edge.
#pragma once

#include "lib/foundation/vlClasses.h"
#include "lib/grid/core/vlGrid.h"
#include "lib/grid/core/vlGridCustomView.h"
#include "lib/grid/customization/vlGridCustomizationForm.h"
#include "lib/grid/customization/vlGridRecordViewCustomization.h"
#include "platform/classes/WeakRef.h"

class TvlCustomGridRow;
class TvlCustomGridTableViewData;
class TvlGridLevel;
class TvlGridMasterDataRow;
class TvlGridColumn;
class TvlGridTableController;
class TvlGridTableView;

// Where a dragged column comes from or goes to.
constexpr Integer vlGridItemContainerNone = 0;
constexpr Integer vlGridItemContainerCustomizationForm = 1;
constexpr Integer vlGridItemContainerHeader = 2;
constexpr Integer vlGridItemContainerGroupByBox = 3;

// A column header being dragged. The destination (container kind and the
// zone index: the position between items, 0 before the first) comes from the
// header and group-by box zones at the mouse point. A column freed during the
// drag (a data reload, a timer's handler) leaves nothing to drop: no
// destination, and the drop changes nothing.
class TvlGridColumnHeaderMovingObject : public TObject {
  CL_CLASS(TvlGridColumnHeaderMovingObject, TObject)
 public:
  virtual void Create(TvlGridColumn* ASourceItem, Integer ASourceItemContainerKind);

  // The dragged column; nil once it was freed.
  TvlGridColumn* SourceItem() const { return FSourceItem.Get(); }
  Integer SourceItemContainerKind() const { return FSourceItemContainerKind; }
  Integer DestItemContainerKind() const { return FDestItemContainerKind; }
  Integer DestZoneIndex() const { return FDestZoneIndex; }
  // The destination under the mouse, corrected: the group-by box for a
  // column that cannot be grouped, and the customization form for one that
  // neither comes from it nor can be removed, become none.
  void SetDestination(Integer AKind, Integer AZoneIndex);
  // Whether the customization form is open (the controller's, or as the caller says).
  Boolean CustomizationFormOpen() const;
  // The destination at P (site coordinates): the customization form when it
  // is there, else the group-by box's zone there, else the header's, else
  // none; then corrected as above.
  void SetDestinationAt(const TPoint& P);
  void SetCustomizationFormOpen(Boolean Value) { FCustomizationFormOpen = Value; }

  // The column may leave its container (be hidden or ungrouped).
  virtual Boolean CanRemove();
  // Dropping at the destination changes something.
  virtual Boolean CanDrop();
  // The zone is not the column's own position nor the one right after it.
  virtual Boolean IsRealMove();
  // Grows whenever the destination changes (the drag redraws its arrows).
  Integer DestinationVersion() const { return FDestinationVersion; }
  // The drop: inside one grid update bracket the column moves, groups,
  // ungroups or hides; the view's OnColumnPosChanged fires when anything changed.
  virtual void EndDragAndDrop(Boolean Accepted);

 protected:
  TvlGridTableView* GridView() const { return FGridView; }
  Boolean CanHide();
  // The destination found at a point (AZone: the container's zone there,
  // nil for the customization form or none), before it is taken: a view
  // may keep more of the zone or refuse it (AKind := none).
  virtual void CorrectDestination(Integer& AKind, TvlGridItemContainerZone* AZone) {}
  // Puts the column at the header destination (the drop then shows it).
  virtual void PlaceInHeader(TvlGridColumn* AColumn);
  void DestinationChanged() { ++FDestinationVersion; }

 private:
  TWeakRef<TvlGridColumn> FSourceItem;
  TvlGridTableView* FGridView{};
  Integer FSourceItemContainerKind{};
  Integer FDestItemContainerKind{};
  Integer FDestZoneIndex{-1};
  Integer FDestinationVersion{};
  Boolean FCustomizationFormOpen{};
};

// The site's drag object for a column header dragged with the mouse, from
// the header or the group-by box: a picture of the header follows the mouse,
// the destination is the zone under it, and the drop moves, groups, ungroups
// or hides the column as the moving object above decides. The mouse at the
// data area's left or right edge scrolls the view under the drag.
class TvlGridColumnHeaderDragObject : public TvlCustomGridTableMovingObject {
  CL_CLASS(TvlGridColumnHeaderDragObject, TvlCustomGridTableMovingObject)
 public:
  void Destroy() override;
  // Takes the column and its container from the header's hit test.
  void Init(const TPoint& P, TvlCustomGridHitTest* AParams) override;
  // An open customization form shows its columns page; the column is the controller's MovingItem.
  void BeginDragAndDrop() override;
  // The controller's MovingItem is cleared.
  void AfterDragAndDrop(Boolean Accepted) override;
  // Accepted where the drop changes something or may take the column away,
  // and over the customization form where it takes the column.
  void DragAndDrop(const TPoint& P, Boolean& Accepted) override;
  void EndDragAndDrop(Boolean Accepted) override;
  // Dirty (the destination changed): the arrows and the picture hide; clean:
  // the arrows stand at the destination, or stay hidden where a drop there
  // would change nothing.
  void DirtyStateChanged() override;
  // The view scrolls under the drag (the mouse at its edge): the arrows hide
  // and come back at the destination's new place with the next move.
  void BeforeScrolling() override;
  void AfterScrolling() override;
  TvlGridColumnHeaderMovingObject* Moving() const { return FMoving; }
  // The class of the moving object (a TvlGridColumnHeaderMovingObject).
  virtual TClass GetMovingClass();
  // A drop at the destination would move, group or ungroup the column (the arrows show).
  virtual Boolean IsValidDestination();
  // The area the arrows point at (site coordinates): its left edge is the
  // place the column would go, the arrows stand at its top and bottom.
  virtual TRect GetArrowAreaBounds(TvlArrowPlace APlace);

 protected:
  TvlCustomGridCellViewInfo* GetSourceItemViewInfo() override;
  // A column dragged out of the customization form: its picture is its entry of the form's list.
  TvlCustomGridItemsListBox* GetCustomizationFormListBox() override;
  Boolean IsSourceCustomizationForm() override;
  // The view's bounds, held horizontally to its client bounds.
  TRect GetArrowsClientBounds() override;

 private:
  TvlGridColumnHeaderMovingObject* FMoving{};
};

// A drag that resizes something of the view (a column's width, the rows'
// height): it starts at once (no drag threshold), follows the mouse along
// one direction and marks the new edge with a 1-pixel line drawn inverted on
// the site. The site owns it (its drag-and-drop object) and ends it, not
// accepted, when the site goes.
class TvlCustomGridSizingObject : public TvlCustomGridDragAndDropObject {
  CL_CLASS(TvlCustomGridSizingObject, TvlCustomGridDragAndDropObject)
 public:
  Boolean StartsImmediately() override { return true; }
  TCursor GetDragAndDropCursor(Boolean Accepted) override;
  void BeginDragAndDrop() override;
  // Stores the mouse X (horizontal) or Y (vertical); a moved edge redraws the line. Always accepted.
  void DragAndDrop(const TPoint& P, Boolean& Accepted) override;
  void DirtyStateChanged() override;

  // The starting size plus the mouse offset along the sizing direction, limited.
  virtual Integer CurrentSize();
  Integer OriginalSize() const { return FOriginalSize; }
  Integer DestPointX() const { return FDestPointX; }
  Integer DestPointY() const { return FDestPointY; }

 protected:
  // Begins at P with the size at the start.
  void StartSizing(const TPoint& P, Integer AOriginalSize);
  virtual Boolean IsHorizontalSizing() { return true; }
  // Started and not ended (the item and its view still there).
  virtual Boolean IsSizing() { return false; }
  // The cell whose edge moves (site coordinates).
  virtual TRect GetSizingItemBounds() { return TRect{}; }
  // The size as the item accepts it (its minimum and maximum).
  virtual Integer CheckSize(Integer ASize) { return ASize; }
  // The line at the current size: down the view from the item's top, or across the view.
  TRect SizingMarkBounds();

 private:
  Integer FDestPointX{};
  Integer FDestPointY{};
  Integer FOriginalSize{};
};

// A column's width dragged by its header's right edge, held at the column's minimum width.
class TvlGridColumnHorzSizingObject : public TvlCustomGridSizingObject {
  CL_CLASS(TvlGridColumnHorzSizingObject, TvlCustomGridSizingObject)
 public:
  void Destroy() override;
  // Starts at P (site coordinates; the edge's hit test calls it from Init):
  // the size at the start is the header cell's width; the controller's
  // HorzSizingColumn is the column.
  void Start(TvlGridColumn* AColumn, const TPoint& P);
  // Started by the site from the header edge's hit test: its column, at P.
  void Init(const TPoint& P, TvlCustomGridHitTest* AParams) override;
  // The sized column; nil once it was freed (the sizing then ends with no change).
  TvlGridColumn* Column() const { return FColumn.Get(); }
  // Stores the mouse X; answers whether it changed (the line moves).
  Boolean DragAndDrop(Integer X);
  using TvlCustomGridSizingObject::DragAndDrop;
  // The controller's sizing column is cleared; accepted at another size, the
  // column's width is forced and the view's OnColumnSizeChanged fires.
  void EndDragAndDrop(Boolean Accepted) override;

 protected:
  Boolean IsSizing() override;
  TRect GetSizingItemBounds() override;
  Integer CheckSize(Integer ASize) override;

 private:
  void Finish();
  TWeakRef<TvlGridColumn> FColumn;
  // The column as the controller knows it, compared only: the controller's
  // sizing column is cleared even when the column went meanwhile.
  const void* FColumnKey{};
  TvlGridTableController* FController{};
};

// The data rows' height dragged by a row's bottom edge. The new height
// becomes the view's OptionsView.DataRowHeight, held at the rows' least.
class TvlGridRowSizingObject : public TvlCustomGridSizingObject {
  CL_CLASS(TvlGridRowSizingObject, TvlCustomGridSizingObject)
 public:
  // Starts at P (site coordinates; the edge's hit test calls it from Init): the size at the start is the row's height.
  void Start(TvlCustomGridRow* ARow, const TPoint& P);
  // Started by the site from the row edge's hit test: its row, at P.
  void Init(const TPoint& P, TvlCustomGridHitTest* AParams) override;
  TvlCustomGridRow* Row() const { return FRow; }
  // Accepted at another size, the rows take it as their height.
  void EndDragAndDrop(Boolean Accepted) override;

 protected:
  Boolean IsHorizontalSizing() override { return false; }
  Boolean IsSizing() override;
  TRect GetSizingItemBounds() override;
  Integer CheckSize(Integer ASize) override;

 private:
  TvlCustomGridRow* FRow{};
  TRect FRowBounds{};
};

// A detail tab of a master row that a drag rests on: when the drag-opening
// wait is over, the tab's level becomes the row's active detail.
class TvlGridDragOpenInfoMasterDataRowTab : public TvlGridDragOpenInfoTab {
  CL_CLASS(TvlGridDragOpenInfoMasterDataRowTab, TvlGridDragOpenInfoTab)
 public:
  using TvlGridDragOpenInfoTab::Create;
  virtual void Create(TvlGridLevel* ALevel, TvlGridMasterDataRow* ARow);
  // The same level of the same row.
  Boolean Equals(TvlCustomGridDragOpenInfo* AInfo) override;
  void Run() override;
  // The row now (nil when the view's rows changed so that none stands there); kept by its place,
  // since a data change during the wait renews the row objects.
  TvlGridMasterDataRow* GridRow() const;

 private:
  TvlCustomGridTableViewData* FViewData{};
  Integer FRowIndex{-1};
};
