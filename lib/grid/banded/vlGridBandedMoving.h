// A band header dragged with the mouse: beside, above or below another
// band's header (re-parenting bands), out of the header (hiding the band
// where it may be hidden) or, with no band shown, into the empty header.
// The drop place follows the mouse; the drop changes the tree inside one
// view update and reports the band moved.
#pragma once

#include "lib/grid/customization/vlGridRecordViewCustomization.h"
#include "lib/grid/banded/vlGridBandedHitTests.h"

class TvlGridBand;
class TvlGridBandedTableController;
class TvlGridBandedTableView;
enum TvlPosition : Byte;

class TvlGridBandHeaderMovingObject : public TvlCustomGridTableMovingObject {
  CL_CLASS(TvlGridBandHeaderMovingObject, TvlCustomGridTableMovingObject)
 public:
  // The band and where the drag started, from the band header's hit test.
  void Init(const TPoint& P, TvlCustomGridHitTest* AParams) override;
  // The controller's moving band is the band; then the picture and the arrows.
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
  TvlCustomGridItemsListBox* GetCustomizationFormListBox() override { return nullptr; }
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
