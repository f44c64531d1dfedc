// The table customization form's list of hidden columns, a list-box
// container (its headers cannot meet the view's style values in one unit:
// it reaches the view through the plain routines at the end).
#pragma once

#include "lib/grid/customization/vlGridCustomizationPopup.h"

// The form's item list in the view's look: the look's customization list
// colour (again after a look-and-feel change), items drawn as header cells.
class TvlGridTableItemsListBox : public TvlCustomGridTableItemsListBox {
  CL_CLASS(TvlGridTableItemsListBox, TvlCustomGridTableItemsListBox)
 public:
  void Create(TComponent* AOwner) override;
  // Twice the header border, the text height of "Qq" in the list's font, and 4.
  Integer CalculateItemHeight() override;
  void PaintItem(TvlCanvas* ACanvas, const TRect& R, Integer AIndex, Boolean AFocused) override;

 protected:
  void StyleChanged(TObject* Sender) override;

 private:
  void UpdateColor();
  // An entry's background: the view's header background picture, when it has one.
  Boolean DrawItemBackground(TvlCanvas* ACanvas, const TRect& ABounds);
};

// The hidden columns that can be moved (by their alternate captions); an
// entry dragged from it starts a column move from the customization form.
class TvlGridTableColumnsListBox : public TvlGridTableItemsListBox {
  CL_CLASS(TvlGridTableColumnsListBox, TvlGridTableItemsListBox)
 public:
  TvlCustomGridHitTest* GetDragAndDropParams() override;
};

TClass vlGridTableColumnsListBoxClass();

// --- Grid side (vlGridTableCustomizationForm.cpp) ---------------------------------------------

// The view's HeaderEndEllipsis (false for a view that is no table view).
Boolean vlGridTableViewHeaderEndEllipsis(TvlCustomGridView* AView);
// Draws the background of AView's headers into ABounds as its header view
// info does; false when it draws nothing (no picture, no table view).
Boolean vlGridTableViewDrawHeaderBackground(TvlCustomGridView* AView, TvlCanvas* ACanvas, const TRect& ABounds);
// A column header hit test of AView for AColumn from the customization form
// (nil when AColumn is no column of a table view).
TvlCustomGridHitTest* vlGridTableColumnFormHitTest(TvlCustomGridView* AView, TObject* AColumn);
