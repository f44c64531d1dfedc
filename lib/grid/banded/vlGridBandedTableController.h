// The banded view's controller: the band held down, moved or sized, the
// column sized vertically, the focus moved through a record's band rows (Up
// and Down) and in visual order (Tab), and the two sizing drags of the
// banded view: a band header's right edge and a column header's bottom edge.
#pragma once

#include <vector>

#include "lib/grid/table/vlGridTableColumnMoving.h"
#include "lib/grid/table/vlGridTableViewController.h"

class TvlCustomGridPopup;
class TvlGridBand;
class TvlGridBandedColumn;
class TvlGridBandedTableView;

class TvlGridBandedTableController : public TvlGridTableController {
  CL_CLASS(TvlGridBandedTableController, TvlGridTableController)
 public:
  void Destroy() override;
  // A band header or the indicator's band header item starts a drag too.
  Boolean IsDragStartHitTest(TvlCustomGridHitTest* AHitTest) override;
  void DoCancelMode() override;
  void EndDragAndDrop(Boolean Accepted) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;
  // Up and Down walk the band rows of the focused record before leaving it.
  void KeyDown(Word& Key, TShiftState Shift) override;
  // In visual order: along a band row, band by band, then the next row down.
  Integer FindNextItem(Integer AFocusedItemIndex, Boolean AGoForward, Boolean AGoOnCycle, Boolean AFollowVisualOrder,
                       Boolean& ACycleChanged, TvlCustomGridRecord* ARecord) override;
  // Off with more than one band row.
  Boolean IsCellMultiSelect() override;
  // A band of a clone: the pattern view's band of the same ID.
  TPersistent* GetPatternObject(TPersistent* AObject) override;
  // The forced column, and the columns left of it in its band row unless it
  // is the row's last.
  Boolean IsColumnFixedDuringHorzSizing(TvlGridColumn* AColumn) override;
  // With the bands page (vlGridBandedCustomization.h).
  TClass GetCustomizationFormClass() override;
  // Columns dropped into band rows (vlGridBandedMoving.h).
  TClass GetColumnHeaderDragObjectClass() override;
  // An open bands popup keeps the view's focus too.
  Boolean HasFocusedControls() override;

  // New virtual operations, in slot order.
  // The bands quick customization popup (a TvlGridBandsCustomizationPopup).
  virtual TClass GetBandsCustomizationPopupClass();
  // The visible columns after AStart (nil: from the first, or the last going
  // backwards) in visual order; each column at most once.
  virtual void GetVisualColumns(TvlGridBandedColumn* AStart, Boolean AGoForward,
                                std::vector<TvlGridBandedColumn*>& AList);
  // Whether ABand keeps its width while the forcing band's width is forced:
  // the forcing band itself, and a sibling to its left unless the forcing
  // band is the last of its siblings.
  virtual Boolean IsBandFixedDuringSizing(TvlGridBand* ABand);
  // The visible index of the column above or below the focused one in its
  // band (a shorter row: its last column) that can take the focus; -1 when none.
  virtual Integer FindNextColumnVertically(Integer AFocusedItemIndex, Boolean AGoForward, Boolean AGoOnCycle);

  // Focuses what FindNextColumnVertically finds; False when nothing.
  Boolean FocusNextColumnVertically(Integer AFocusedColumnIndex, Boolean AGoForward, Boolean AGoOnCycle);

  TvlGridBandedTableView* GridView() const;
  TvlGridBand* ForcingWidthBand() const { return FForcingWidthBand; }
  void SetForcingWidthBand(TvlGridBand* Value) { FForcingWidthBand = Value; }
  TvlGridBand* MovingBand() const { return FMovingBand; }
  void SetMovingBand(TvlGridBand* Value) { FMovingBand = Value; }
  TvlGridBand* PressedBand() const { return FPressedBand; }
  // Repaints the header of the band pressed (or, back to none, of the one released).
  void SetPressedBand(TvlGridBand* Value);
  TvlGridBand* SizingBand() const { return FSizingBand; }
  void SetSizingBand(TvlGridBand* Value) { FSizingBand = Value; }
  TvlGridBandedColumn* VertSizingColumn() const { return FVertSizingColumn; }
  void SetVertSizingColumn(TvlGridBandedColumn* Value) { FVertSizingColumn = Value; }
  Boolean IsBandMoving() const { return FMovingBand != nullptr; }
  Boolean IsBandSizing() const { return FSizingBand != nullptr; }
  Boolean IsColumnVertSizing() const { return FVertSizingColumn != nullptr; }
  // A band is being freed: the controller and its popup forget it.
  void BandRemoved(TvlGridBand* ABand);
  // Made on first use, kept until the controller goes.
  TvlCustomGridPopup* BandsCustomizationPopup();
  Boolean HasBandsCustomizationPopup() const { return FBandsCustomizationPopup != nullptr; }

 protected:
  // Some band fixed and an auto-height preview: the rows' heights change, a
  // size change instead of a relayout.
  void RelayoutAfterHorzScroll() override;

 private:
  TvlCustomGridPopup* FBandsCustomizationPopup{};
  TvlGridBand* FForcingWidthBand{};
  TvlGridBand* FMovingBand{};
  TvlGridBand* FPressedBand{};
  TvlGridBand* FSizingBand{};
  TvlGridBandedColumn* FVertSizingColumn{};
};

// A band's width dragged by its header's right edge, held between the
// band's minimum and maximum content widths.
class TvlGridBandSizingObject : public TvlCustomGridSizingObject {
  CL_CLASS(TvlGridBandSizingObject, TvlCustomGridSizingObject)
 public:
  void Destroy() override;
  // Started by the site from the edge's hit test: its band, at P.
  void Init(const TPoint& P, TvlCustomGridHitTest* AParams) override;
  // Accepted at another size, the band's width is forced and the view's
  // OnBandSizeChanged fires.
  void EndDragAndDrop(Boolean Accepted) override;
  // The sized band; nil once it was freed.
  TvlGridBand* Band() const;

 protected:
  Boolean IsSizing() override;
  TRect GetSizingItemBounds() override;
  Integer CheckSize(Integer ASize) override;
  void DirtyStateChanged() override;

 private:
  void Finish();
  TvlGridBandedTableController* Controller() const;
  TvlGridBand* FBand{};
  // Where the band's content starts (site coordinates).
  Integer FContentLeft{};
  Boolean FStarted{};
};

// A column's line count dragged by its header's bottom edge, in whole lines.
class TvlGridColumnVertSizingObject : public TvlCustomGridSizingObject {
  CL_CLASS(TvlGridColumnVertSizingObject, TvlCustomGridSizingObject)
 public:
  void Destroy() override;
  void Init(const TPoint& P, TvlCustomGridHitTest* AParams) override;
  // Whole lines, at least one.
  Integer CurrentSize() override;
  // Accepted, the column's LineCount becomes the lines dragged to and the
  // view's OnColumnSizeChanged fires.
  void EndDragAndDrop(Boolean Accepted) override;
  TvlGridBandedColumn* Column() const { return FColumn.Get(); }

 protected:
  Boolean IsHorizontalSizing() override { return false; }
  Boolean IsSizing() override;
  TRect GetSizingItemBounds() override;

 private:
  void Finish();
  Integer ItemHeight();
  TWeakRef<TvlGridBandedColumn> FColumn;
  const void* FColumnKey{};
  TvlGridBandedTableController* FController{};
};
