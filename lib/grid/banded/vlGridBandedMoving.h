// Band headers and column headers dragged with the mouse in the banded
// view. A band header goes beside, above or below another band's header
// (re-parenting bands), out of the header (hiding the band where it may be
// hidden) or, with no band shown, into the empty header. A column header
// goes into another band, another row of a band or a new row. The drop
// place follows the mouse; the drop changes the tree inside one view
// update and reports what moved.
#pragma once

#include "lib/grid/customization/vlGridRecordViewCustomization.h"
#include "lib/grid/banded/vlGridBandedHitTests.h"
#include "lib/grid/table/vlGridTableColumnMoving.h"

class TvlGridBand;
class TvlGridBandedColumn;
class TvlGridBandedTableController;
class TvlGridBandedTableView;
enum TvlPosition : Byte;

class TvlGridBandHeaderMovingObject : public TvlCustomGridTableMovingObject {
  CL_CLASS(TvlGridBandHeaderMovingObject, TvlCustomGridTableMovingObject)
 public:
  // The band and where the drag started, from the band header's hit test.
  void Init(const TPoint& P, TvlCustomGridHitTest* AParams) override;
  // An open customization form shows its Bands page; the controller's
  // moving band is the band; then the picture and the arrows.
  void BeginDragAndDrop() override;
  // The drop place at P: the customization form, or a band and a side.
  void DragAndDrop(const TPoint& P, Boolean& Accepted) override;
  // Released (accepted): the band moves, hides or shows as the drop place
  // says, and the view's OnBandPosChanged fires; cancelled: nothing changes.
  void EndDragAndDrop(Boolean Accepted) override;
  void DirtyStateChanged() override;

  // The dragged band; nil once it was freed.
  TvlGridBand* Band() const;
  TvlGridBand* DestBand() const { return FDestBand; }
  TvlGridBandContainerKind DestBandContainerKind() const { return FDestBandContainerKind; }
  TvlPosition DestInsertPosition() const { return FDestInsertPosition; }
  Boolean IsEmptyViewInsert() const { return FIsEmptyViewInsert; }
  TvlGridBandContainerKind SourceBandContainerKind() const { return FSourceBandContainerKind; }
  void SetDestBand(TvlGridBand* Value);
  void SetDestBandContainerKind(TvlGridBandContainerKind Value);
  void SetDestInsertPosition(TvlPosition Value);
  void SetIsEmptyViewInsert(Boolean Value);

  // The band may leave the header (be hidden).
  virtual Boolean CanRemove();
  // A drop into the header at the drop place changes the tree.
  virtual Boolean IsValidDestination();
  // Refuses a drop above or below a band that would move columns across
  // bands holding their own columns only.
  virtual void CheckDestination();

 protected:
  Boolean AreArrowsVertical() override;
  TRect GetArrowsClientBounds() override;
  virtual TRect GetArrowAreaBounds();
  // The form's bands list (the picture of an entry dragged out of it).
  TvlCustomGridItemsListBox* GetCustomizationFormListBox() override;
  TvlCustomGridCellViewInfo* GetSourceItemViewInfo() override;
  Boolean IsSourceCustomizationForm() override;
  void ForgetItem(TObject* AItem) override;

 private:
  TvlGridBandedTableView* BandedView() const;
  TvlGridBandedTableController* BandedController() const;
  void Drop(TvlGridBand* ABand, Boolean& AChanged);

  TvlGridBand* FDestBand{};
  TvlGridBandContainerKind FDestBandContainerKind{bcHeader};
  TvlPosition FDestInsertPosition{};
  Boolean FIsEmptyViewInsert{};
  TvlGridBandContainerKind FSourceBandContainerKind{bcHeader};
};

// The banded drop place of a dragged column: a place in a band row or a new
// row of a band (TvlGridBandedColumnContainerZone), kept as numbers: a band
// freed during the drag leaves no place.
class TvlGridBandedColumnHeaderMovingObject : public TvlGridColumnHeaderMovingObject {
  CL_CLASS(TvlGridBandedColumnHeaderMovingObject, TvlGridColumnHeaderMovingObject)
 public:
  // Into a header zone (a new row too): the place in the band changes something.
  Boolean CanDrop() override;
  // From the group-by box or into another band always; within its own
  // band not where the column already stands (alone in its row: just above
  // or below that row; else before or after itself in its row).
  Boolean IsRealMove() override;
  // The header zone's band (nil without one, or once the band was freed).
  TvlGridBand* DestBand() const;
  Integer DestColIndex() const { return FDestColIndex; }
  Integer DestRowIndex() const { return FDestRowIndex; }
  // A new row of the band (the zone is an insertion).
  Boolean IsDestInsertion() const { return FDestInsertion; }

 protected:
  // Keeps the banded zone; a zone in another band is refused when either
  // band holds its own columns only.
  void CorrectDestination(Integer& AKind, TvlGridItemContainerZone* AZone) override;
  // The column goes to the zone's band, row (a new one for an insertion)
  // and place in the row.
  void PlaceInHeader(TvlGridColumn* AColumn) override;

 private:
  TvlGridBandedColumn* Column() const;
  TvlGridBandedTableView* BandedView() const;
  // The band by identity: the band freed meanwhile answers nil.
  Integer FDestBandID{-1};
  Integer FDestColIndex{};
  Integer FDestRowIndex{};
  Boolean FDestInsertion{};
};

// The site's drag of a banded column header: the table's, with the banded
// drop places and their arrows.
class TvlGridBandedColumnHeaderDragObject : public TvlGridColumnHeaderDragObject {
  CL_CLASS(TvlGridBandedColumnHeaderDragObject, TvlGridColumnHeaderDragObject)
 public:
  TClass GetMovingClass() override;
  // A new row: the band's rows area from the bottom of the row above; else
  // the header cell of the column under the mouse, its right edge when the
  // place is right of it.
  TRect GetArrowAreaBounds(TvlArrowPlace APlace) override;

 protected:
  // Left and right of a new row's mark; else above and below.
  Boolean AreArrowsVertical() override;
  // The scrollable area for a place in a band that is not fixed.
  TRect GetArrowsClientBounds() override;

 private:
  TvlGridBandedColumnHeaderMovingObject* BandedMoving() const;
};
