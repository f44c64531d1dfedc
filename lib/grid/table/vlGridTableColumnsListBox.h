// The table customization form's list of hidden columns, drawn as the
// view's column headers.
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
  // An entry's background: the view's header background picture, when it
  // has one; false when it drew nothing.
  virtual Boolean DrawItemBackground(TvlCanvas* ACanvas, const TRect& ABounds);
  // Entry texts too long end in an ellipsis (the view's HeaderEndEllipsis).
  virtual Boolean IsItemEndEllipsis();

 private:
  void UpdateColor();
};

// The hidden columns that can be moved (by their alternate captions); an
// entry dragged from it starts a column move from the customization form.
class TvlGridTableColumnsListBox : public TvlGridTableItemsListBox {
  CL_CLASS(TvlGridTableColumnsListBox, TvlGridTableItemsListBox)
 public:
  TvlCustomGridHitTest* GetDragAndDropParams() override;
};
