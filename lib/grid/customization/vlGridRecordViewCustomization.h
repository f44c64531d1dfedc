// The record views' customization, grid side: the moving objects that drag
// an item between the view and the customization form with their drop
// zones, and the customization form with its page of hidden items (the list
// box itself lives on the container side, vlGridCustomizationPopup.h).
#pragma once

#include "lib/grid/customization/vlGridCustomizationForm.h"
#include "lib/grid/customization/vlGridItemContainerZone.h"

class TvlCustomGridTableController;
class TvlCustomGridTableItem;
class TvlCustomGridTableView;
class TvlCustomGridItemsListBox;
class TvlTabSheet;

// Where a dragged item comes from or would go: none, the customization form;
// the views number their own containers after these.
constexpr Integer vlGridItemContainerKindNone = 0;
constexpr Integer vlGridItemContainerKindCustomizationForm = 1;

// A moving object of a record view: while it moves, the controller scrolls
// the view when the mouse nears its edges.
class TvlCustomGridTableMovingObject : public TvlCustomGridMovingObject {
  CL_CLASS(TvlCustomGridTableMovingObject, TvlCustomGridMovingObject)
 public:
  void DragAndDrop(const TPoint& P, Boolean& Accepted) override;
  TvlCustomGridTableController* Controller() const;
  TvlCustomGridTableView* GridView() const;
};

// An item dragged between the view's containers and the customization form.
// The destination (its container kind and zone) follows the mouse; the
// controller's MovingItem is the item while it moves.
class TvlCustomGridTableItemMovingObject : public TvlCustomGridTableMovingObject {
  CL_CLASS(TvlCustomGridTableItemMovingObject, TvlCustomGridTableMovingObject)
 public:
  void Create(TvlControl* AControl) override;
  void Destroy() override;
  // An open customization form shows its items page; the item starts moving.
  void BeginDragAndDrop() override;
  // The destination at P; accepted where it is a container.
  void DragAndDrop(const TPoint& P, Boolean& Accepted) override;
  // The controller's moving item is cleared.
  void AfterDragAndDrop(Boolean Accepted) override;

  TvlCustomGridTableItem* SourceTableItem() const;
  Integer DestItemContainerKind() const { return FDestItemContainerKind; }
  TvlGridItemContainerZone* DestZone() const { return FDestZone; }
  Integer SourceItemContainerKind() const { return FSourceItemContainerKind; }
  void SetSourceItemContainerKind(Integer Value) { FSourceItemContainerKind = Value; }
  // A new kind (checked first) or zone marks the feedback dirty; an equal
  // zone is freed and the current one kept. The object owns the zone.
  void SetDestItemContainerKind(Integer AKind);
  void SetDestZone(TvlGridItemContainerZone* AZone);

 protected:
  // Kind 1 over the customization form (its hit test), else 0; no zone. The
  // views add their containers.
  virtual void CalculateDestination(TvlCustomGridHitTest* AHitTest, Integer& AContainerKind,
                                    TvlGridItemContainerZone*& AZone);
  // The customization form becomes none for an item that does not come from
  // it and cannot leave the view.
  virtual void CheckDestItemContainerKind(Integer& AKind);
  // Whether the item may leave its container (the concrete views answer).
  virtual Boolean CanRemove() { return false; }
  TvlCustomGridItemsListBox* GetCustomizationFormListBox() override;
  Boolean IsSourceCustomizationForm() override;
  // A destination zone naming the item goes too.
  void ForgetItem(TObject* AItem) override;

 private:
  Integer FDestItemContainerKind{};
  TvlGridItemContainerZone* FDestZone{};
  Integer FSourceItemContainerKind{};
};

// The customization form of a record view: the base form with a page of the
// view's hidden items (shown only with OptionsCustomize.ItemMoving).
class TvlCustomGridTableCustomizationForm : public TvlCustomGridCustomizationForm {
  CL_CLASS(TvlCustomGridTableCustomizationForm, TvlCustomGridCustomizationForm)
 public:
  void RefreshData() override;
  TvlCustomGridItemsListBox* ItemsListBox() const { return FItemsListBox; }
  TvlTabSheet* ItemsPage() const { return FItemsPage; }
  TvlCustomGridTableView* GridView() const;
  // The items page's caption (the concrete views answer: "Columns" ...).
  virtual String GetHiddenItemsPageCaption() { return String(); }
  // The class of the items list box (a TvlCustomGridTableItemsListBox).
  virtual TClass GetHiddenItemsListBoxClass();
  virtual Boolean GetItemsPageVisible();

 protected:
  void CreateControls() override;
  void InitPageControl() override;

 private:
  TvlCustomGridItemsListBox* FItemsListBox{};
  TvlTabSheet* FItemsPage{};
};
