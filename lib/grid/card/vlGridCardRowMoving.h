// Rearranging the card view with the mouse: a row caption dragged to another
// place in a card, beside a row, into a new layer, or out of the cards to
// hide it; a row dragged back from the customization form's list; and a
// separator between cards dragged to change the card width.
#pragma once

#include <vector>

#include "lib/grid/card/vlGridCardViewRowLayout.h"
#include "lib/grid/customization/vlGridCustomizationPopup.h"
#include "lib/grid/customization/vlGridRecordViewCustomization.h"

class TvlCustomGridRecord;
class TvlGridCardView;
class TvlGridCardViewInfo;
class TvlGridCardViewRow;
class TvlTimer;

// Container kinds of a dragged row: the customization form's list, a card.
constexpr Integer vlGridCardRowContainerKindCard = 2;

// A drop place in a card: before ItemIndex (a visible index of the view's
// rows) in the same layer, in a new layer, or after the previous layer.
class TvlGridCardRowContainerZone : public TvlGridItemContainerZone {
  CL_CLASS(TvlGridCardRowContainerZone, TvlGridItemContainerZone)
 public:
  virtual void Create(TvlCustomGridRecord* AGridRecord, TvlGridCardRowInsertionPos AInsertionPos, Integer AItemIndex);
  Boolean IsEqual(TvlGridItemContainerZone* AZone) override;
  // The card's record, read anew from the view data (nil when gone).
  TvlCustomGridRecord* GridRecord() const;
  // The view's visible row at ItemIndex (nil outside).
  TvlGridCardViewRow* Item() const;
  // The card's view info (nil when the card is not shown).
  TvlGridCardViewInfo* RecordViewInfo() const;
  TvlGridCardRowInsertionPos InsertionPos{};

 private:
  TvlGridCardView* FGridView{};
  Integer FRecordIndex{-1};
};

class TvlGridCardRowMovingObject : public TvlCustomGridTableItemMovingObject {
  CL_CLASS(TvlGridCardRowMovingObject, TvlCustomGridTableItemMovingObject)
 public:
  void Destroy() override;
  void Init(const TPoint& P, TvlCustomGridHitTest* AParams) override;
  void BeginDragAndDrop() override;
  void DragAndDrop(const TPoint& P, Boolean& Accepted) override;
  void EndDragAndDrop(Boolean Accepted) override;
  void DirtyStateChanged() override;

  // Moves the row to the destination zone (a valid card drop).
  virtual void ApplyMove();
  // A drop into the destination card changes the row's place.
  Boolean IsValidDestination();
  TvlGridCardViewRow* SourceRow() const;
  TvlCustomGridRecord* SourceGridRecord() const;
  TvlGridCardViewRow* ExpandingRow() const { return FExpandingRow; }
  Boolean IsExpandTimerRunning() const { return FRowExpandingTimer != nullptr; }
  static constexpr Cardinal RowExpandingDelay = 800;

 protected:
  void CalculateDestination(TvlCustomGridHitTest* AHitTest, Integer& AContainerKind,
                            TvlGridItemContainerZone*& AZone) override;
  Boolean CanRemove() override;
  Boolean AreArrowsVertical() override;
  TvlCustomGridCellViewInfo* GetSourceItemViewInfo() override;

 private:
  void StartExpanding(TvlGridCardViewRow* ARow);
  void StopExpanding();
  void RowExpandingTimerHandler(TObject* Sender);
  // A category row dropped over its category's rows goes before or after the block.
  void AdjustCategoryZone(TvlGridCardRowContainerZone* AZone);

  TvlGridCardViewRow* FExpandingRow{};
  TvlTimer* FRowExpandingTimer{};
  Integer FSourceRecordIndex{-1};
};

// Dragging the separator after column FCardColumnIndex: the change is shared
// by the columns left of it; the marks show the new separators inverted.
class TvlGridCardSizingObject : public TvlCustomGridDragAndDropObject {
  CL_CLASS(TvlGridCardSizingObject, TvlCustomGridDragAndDropObject)
 public:
  void Destroy() override;
  void Init(const TPoint& P, TvlCustomGridHitTest* AParams) override;
  Boolean StartsImmediately() override { return true; }
  TCursor GetDragAndDropCursor(Boolean Accepted) override;
  void BeginDragAndDrop() override;
  void DragAndDrop(const TPoint& P, Boolean& Accepted) override;
  void EndDragAndDrop(Boolean Accepted) override;
  void DirtyStateChanged() override;

  virtual Integer GetCurrentWidth();
  virtual Integer GetDelta();
  virtual Integer GetOriginalWidth();
  // The marks for the current width (client coordinates).
  void BuildSeparators();
  const std::vector<TRect>& Separators() const { return FSeparators; }
  Integer CardColumnIndex() const { return FCardColumnIndex; }

 private:
  void DrawSeparators();
  TvlGridCardView* CardView() const;
  Integer FCardColumnIndex{};
  Integer FDestPointX{};
  Integer FOriginalWidth{};
  std::vector<TRect> FSeparators;
  Boolean FSeparatorsDrawn{};
};

// The list of hidden rows of the customization form.
class TvlGridCardRowsListBox : public TvlCustomGridTableItemsListBox {
  CL_CLASS(TvlGridCardRowsListBox, TvlCustomGridTableItemsListBox)
 public:
  Integer CalculateItemHeight() override;
  TvlCustomGridHitTest* GetDragAndDropParams() override;
  void PaintItem(TvlCanvas* ACanvas, const TRect& R, Integer AIndex, Boolean AFocused) override;
};

class TvlGridCardViewCustomizationForm : public TvlCustomGridTableCustomizationForm {
  CL_CLASS(TvlGridCardViewCustomizationForm, TvlCustomGridTableCustomizationForm)
 public:
  String GetHiddenItemsPageCaption() override;
  TClass GetHiddenItemsListBoxClass() override;
};
