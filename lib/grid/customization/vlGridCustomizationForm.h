// The moving of items and the customization form: the moving object (the
// drag of a column header, a band or a customization-form entry, with a
// picture under the mouse and two arrows at the drop place) and the
// customization form (a tool window with a page control whose pages list the
// hidden items in item list boxes, vlGridPopup.h).
#pragma once

#include <vector>

#include "lib/grid/core/vlGridCustomView.h"
#include "lib/lookandfeel/vlDragImages.h"
#include "platform/vcl/Forms.h"

class TvlPageControl;
class TvlTabSheet;
class TvlTimer;
class TvlCustomGridItemsListBox;

// --- The moving object ---------------------------------------------------------------------------

// Moves an item: the item's picture follows the mouse, the arrows mark the
// drop place. Descendants decide where an item may go and what a drop does.
class TvlCustomGridMovingObject : public TvlCustomGridDragAndDropObject {
  CL_CLASS(TvlCustomGridMovingObject, TvlCustomGridDragAndDropObject)
 public:
  void BeginDragAndDrop() override;
  void DragAndDrop(const TPoint& P, Boolean& Accepted) override;
  void AfterDragAndDrop(Boolean Accepted) override;
  void AfterScrolling() override;

  TvlDragImage* DragImage() const { return FDragImage; }
  TvlDragAndDropArrow* Arrows(Integer AIndex) const { return FArrows[AIndex]; }
  TObject* SourceItem() const { return FSourceItem; }
  void SetSourceItem(TObject* Value) { FSourceItem = Value; }
  // AItem leaves its view: a moving object of ASite that drags it forgets
  // it, and the drag goes on with nothing to drop.
  static void ItemRemoved(TvlGridSite* ASite, TObject* AItem);

 protected:
  // AItem is being freed: whatever of the drag names it is forgotten.
  virtual void ForgetItem(TObject* AItem);
  // True: the arrows stand above and below the drop place; False: left and right.
  virtual Boolean AreArrowsVertical() { return true; }
  virtual TClassOf<TvlDragAndDropArrow> GetArrowClass();
  virtual TRect GetArrowsClientBounds();
  virtual TvlCustomGridItemsListBox* GetCustomizationFormListBox();  // abstract
  virtual TClassOf<TvlDragImage> GetDragImageClass();
  virtual TRect GetSourceItemBounds();
  virtual TvlCustomGridCellViewInfo* GetSourceItemViewInfo() { return nullptr; }
  virtual void InitDragImage();
  virtual void PaintSourceItem(TvlCanvas* ACanvas, const TRect& R, TObject* AItem);
  virtual Boolean IsSourceCustomizationForm();  // abstract

 private:
  TvlDragImage* FDragImage{};
  TObject* FSourceItem{};
  TvlDragAndDropArrow* FArrows[2]{};
};

// --- The customization form -----------------------------------------------------------------------

// A tool window beside the view with a page control; its pages list the
// view's hidden items. A 100 ms hook timer hides it while the application
// is minimised, switches the customization off when the view or its site is
// hidden, and shows it again (without activating it) otherwise.
class TvlCustomGridCustomizationForm : public TForm {
  CL_CLASS(TvlCustomGridCustomizationForm, TForm)
 public:
  using TForm::Create;
  virtual void Create(TvlCustomGridController* AController);
  void Destroy() override;

  // Makes APage active when its tab is visible.
  void ActivatePage(TvlTabSheet* APage);
  virtual void RefreshData() {}
  virtual void GridViewChanged() { RefreshData(); }
  // A new page of the page control.
  TvlTabSheet* CreatePage(const String& ACaption, Boolean AVisible);

  TvlCustomGridController* Controller() const { return FController; }
  TvlCustomGridView* GridView() const;
  TvlTimer* HookTimer() const { return FHookTimer; }
  Integer Offset() const { return FOffset; }
  TvlPageControl* PageControl() const { return FPageControl; }

  static constexpr Cardinal HookTimerInterval = 100;
  // One tick of the hook timer.
  void CheckState();

 protected:
  virtual void CalculateConsts();
  virtual void CreateControls();
  virtual void RefreshState() {}
  virtual TRect GetContentBounds();
  virtual TRect GetPageControlBounds();
  virtual void InitPageControl() {}

  void CreateParams(TCreateParams& Params) override;
  void DoClose(TCloseAction& Action) override;
  void DoShow() override;

 private:
  void HookTimerHandler(TObject* Sender) { CheckState(); }

  TvlCustomGridController* FController{};
  TvlTimer* FHookTimer{};
  Integer FOffset{};
  TvlPageControl* FPageControl{};
};

