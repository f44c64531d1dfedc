// The banded view's customization: the customization form's Bands page
// (the hidden bands, dragged back into the header from it) and the bands
// quick customization popup of the indicator's band header item (a check
// box per band: unchecking hides the band with its children, dragging
// entries reorders flat bands).
#pragma once

#include "lib/grid/customization/vlGridCustomizationPopup.h"
#include "lib/grid/table/vlGridTableColumnsListBox.h"
#include "lib/grid/table/vlGridTableCustomizationForm.h"

class TvlGridBand;
class TvlGridBandedTableView;

// The hidden bands that can be moved and are visible for customization, in
// collection order, by caption; an entry dragged out starts a band move
// from the customization form.
class TvlGridBandedTableBandsListBox : public TvlGridTableItemsListBox {
  CL_CLASS(TvlGridBandedTableBandsListBox, TvlGridTableItemsListBox)
 public:
  void Create(TComponent* AOwner) override;
  void GetItems(TStrings* AItems) override;
  TvlCustomGridHitTest* GetDragAndDropParams() override;

 protected:
  // The view's band header picture tiled over the entry, when it has one.
  Boolean DrawItemBackground(TvlCanvas* ACanvas, const TRect& ABounds) override;
  // The view's BandHeaderEndEllipsis.
  Boolean IsItemEndEllipsis() override;

 private:
  TvlGridBandedTableView* BandedView() const;
};

// The columns page and, first and active, the Bands page (its tab shown
// only with OptionsCustomize.BandMoving).
class TvlGridBandedTableCustomizationForm : public TvlGridTableCustomizationForm {
  CL_CLASS(TvlGridBandedTableCustomizationForm, TvlGridTableCustomizationForm)
 public:
  void RefreshData() override;
  TvlTabSheet* BandsPage() const { return FBandsPage; }
  TvlGridBandedTableBandsListBox* BandsListBox() const { return FBandsListBox; }
  // The class of the bands list (a TvlGridBandedTableBandsListBox).
  virtual TClass GetBandsListBoxClass();

 protected:
  void CreateControls() override;
  void InitPageControl() override;

 private:
  TvlGridBandedTableBandsListBox* FBandsListBox{};
  TvlTabSheet* FBandsPage{};
};

// The bands quick customization popup. Each band visible for customization
// has an entry (root bands in root order, each followed by its children;
// a hidden band's children are not listed), checked while it is visible.
// A check change or a reordering fires the view's OnBandPosChanged.
class TvlGridBandsCustomizationPopup : public TvlCustomGridCustomizationPopup {
  CL_CLASS(TvlGridBandsCustomizationPopup, TvlCustomGridCustomizationPopup)
 public:
  TvlGridBandedTableView* BandedView() const;

 protected:
  void AddCheckListBoxItems() override;
  Integer GetDropDownCount() override;
  Boolean IsReorderingAllowed() override;
  // The band shows or hides; the list is filled anew (the selection kept)
  // and sized again.
  void SetObjectChecked(TObject* AObject, Boolean AChecked) override;
  Boolean GetObjectChecked(TObject* AObject) override;
  Integer GetObjectIndex(TObject* AObject) override;
  // The band lands at collection index AIndex, one less when it stood before it.
  void SetObjectIndex(TObject* AObject, Integer AIndex) override;

 private:
  void AddBand(TvlGridBand* ABand);
  // The designer told, then the view's OnBandPosChanged (the handler may free anything).
  void BandChanged(TvlGridBand* ABand);
};
