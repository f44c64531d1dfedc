// The card view's controller: arrow keys between the rows of a card and
// between cards, scrolling by whole columns (ldHorizontal) or lines
// (ldVertical) and of the rows inside a card, the scroll bars, and the drag
// hooks of the row moving object. What depends on LayoutDirection is done
// by an implementation object of the direction.
#pragma once

#include "lib/grid/records/vlGridRecordViewController.h"

class TvlGridCard;
class TvlGridCardView;
class TvlGridCardViewInfo;
class TvlGridCardViewRow;
class TvlGridCardViewController;

class TvlGridCardViewControllerImpl : public TObject {
  CL_CLASS(TvlGridCardViewControllerImpl, TObject)
 public:
  virtual void Create(TvlGridCardViewController* AController);
  virtual Boolean GetIsRecordsScrollHorizontal();                    // abstract
  virtual TvlMouseWheelScrollingKind GetMouseWheelScrollingKind();  // abstract
  // Records per scroll step.
  virtual Integer GetScrollDelta();  // abstract
  virtual void InitScrollBarsParameters();  // abstract
  virtual void KeyDown(Word& Key, TShiftState Shift) {}
  TvlGridCardViewController* Controller() const { return FController; }

 protected:
  // Previous or next record, into a detail unless Shift is held.
  void GoToPrev(TShiftState Shift);
  void GoToNext(TShiftState Shift);
  // The bar of the records by the scroll step, and the other bar empty.
  void InitRecordsScrollBar(TScrollBarKind AKind);

 private:
  TvlGridCardViewController* FController{};
};
using TvlGridCardViewControllerImplClass = TClassOf<TvlGridCardViewControllerImpl>;

class TvlGridCardViewControllerHorizontalImpl : public TvlGridCardViewControllerImpl {
  CL_CLASS(TvlGridCardViewControllerHorizontalImpl, TvlGridCardViewControllerImpl)
 public:
  Boolean GetIsRecordsScrollHorizontal() override { return true; }
  TvlMouseWheelScrollingKind GetMouseWheelScrollingKind() override;
  Integer GetScrollDelta() override;
  void InitScrollBarsParameters() override;
  void KeyDown(Word& Key, TShiftState Shift) override;
  // Left and Right: the card of the next column nearest to the focused card's top.
  virtual void FocusRecordInNextColumn(TvlDirection ADirection, Boolean AIsSelecting);
};

class TvlGridCardViewControllerVerticalImpl : public TvlGridCardViewControllerImpl {
  CL_CLASS(TvlGridCardViewControllerVerticalImpl, TvlGridCardViewControllerImpl)
 public:
  Boolean GetIsRecordsScrollHorizontal() override { return false; }
  TvlMouseWheelScrollingKind GetMouseWheelScrollingKind() override;
  Integer GetScrollDelta() override;
  void InitScrollBarsParameters() override;
  void KeyDown(Word& Key, TShiftState Shift) override;
  // Up and Down: the card as many records away as a line holds.
  virtual void FocusRecordInNextRow(TvlDirection ADirection, Boolean AIsSelecting);
};

class TvlGridCardViewController : public TvlCustomGridTableController {
  CL_CLASS(TvlGridCardViewController, TvlCustomGridTableController)
 public:
  void Create(TvlCustomGridView* AGridView) override;
  void Destroy() override;

  // The arrow, Home, End, Escape and F2 keys among the rows of the focused card.
  virtual Boolean ProcessRowFocusKeys(Word AKey, TShiftState AShift, Boolean AFocusedRecordChanged);
  virtual void RowExpandedChanged(TvlGridCardViewRow* ARow) {}
  // A running drag prepares for the change of the view.
  virtual void RowExpandedChanging(TvlGridCardViewRow* ARow);
  virtual TvlCustomGridDragAndDropObjectClass GetRowMovingObjectClass();
  virtual Boolean FocusNextRowHorizontally(Boolean AGoForward, Boolean AGoOnCycle);
  virtual Boolean FocusNextRowVertically(Boolean AGoForward, Boolean AGoOnCycle);
  virtual TvlGridCardViewControllerImplClass GetImplementationObjectClass();
  // The implementation object made anew for the view's direction.
  void LayoutDirectionChanged();

  Boolean CanScrollFocusedCard(Boolean ADown);
  Boolean ScrollFocusedCard(Boolean ADown);

  // Overrides of the base.
  TvlMouseWheelScrollingKind GetMouseWheelScrollingKind() override;
  Boolean IsRecordsScrollHorizontal() override;
  void InitScrollBarsParameters() override;
  void Scroll(TScrollBarKind AScrollBarKind, TScrollCode AScrollCode, Integer& AScrollPos) override;
  TClass GetCustomizationFormClass() override;
  Boolean IsDataFullyVisible(Boolean AIsCallFromMaster = false) override;
  // Cards of one size are counted without a layout.
  Integer GetVisibleRecordCount(Integer AFirstRecordIndex, Boolean ACalculateDown = true) override;
  Boolean CanScroll(TvlDirection ADirection) override;
  void DoScroll(TvlDirection ADirection) override;
  Cardinal GetScrollDelay() override;
  Cardinal GetDragScrollInterval() override { return 300; }
  void CheckScrolling(const TPoint& P) override;
  void MakeItemVisible(TvlCustomGridTableItem* AItem) override;
  Boolean IsKeyForMultiSelect(Word AKey, TShiftState AShift, Boolean AFocusedRecordChanged) override;
  Boolean CanFocusNextItem(Integer AFocusedItemIndex, Integer ANextItemIndex, Boolean AGoForward,
                           Boolean AGoOnCycle, Boolean AGoToNextRecordOnCycle) override;
  void KeyDown(Word& Key, TShiftState Shift) override;
  // A drag and drop runs on the view's site.
  Boolean IsDragging();

  // One scroll step of records in ADirection (the rows of the drag's card while dragging).
  void ScrollData(TvlDirection ADirection);
  using TvlCustomGridTableController::ScrollData;

  TvlGridCardView* GridView() const;
  TvlGridCard* FocusedCard();
  void SetFocusedCard(TvlGridCard* Value);
  TvlGridCardViewRow* FocusedRow() const;
  void SetFocusedRow(TvlGridCardViewRow* Value);
  Integer TopCardIndex() const { return TopRecordIndex(); }
  void SetTopCardIndex(Integer Value) { SetTopRecordIndex(Value); }
  TvlGridCardViewControllerImpl* ImplementationObject() const { return FImplementationObject; }
  // The card whose rows scroll while a row is dragged over its scroll
  // buttons: kept as its record, whose current view info is answered (the
  // cards are laid out anew at every calculation).
  TvlGridCardViewInfo* ScrollCardViewInfo();
  void SetScrollCardViewInfo(TvlGridCardViewInfo* Value);
  // The focused card's view info (nil when it is not shown).
  TvlGridCardViewInfo* FocusedCardViewInfo();

 private:
  TvlGridCardViewControllerImpl* FImplementationObject{};
  Integer FScrollCardRecordIndex{-1};
};
