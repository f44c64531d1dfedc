#include "lib/grid/table/vlGridTableColumnsListBox.h"

#include "lib/foundation/vlGeometry.h"
#include "lib/foundation/vlGraphics.h"
#include "lib/lookandfeel/vlLookAndFeelPainters.h"
#include "lib/lookandfeel/vlLookAndFeels.h"

CL_IMPLEMENT_CLASS(TvlGridTableItemsListBox)
CL_IMPLEMENT_CLASS(TvlGridTableColumnsListBox)

TClass vlGridTableColumnsListBoxClass() { return ClassOf<TvlGridTableColumnsListBox>(); }

// --- The items list ---------------------------------------------------------------------------------

void TvlGridTableItemsListBox::Create(TComponent* AOwner) {
  inherited::Create(AOwner);
  UpdateColor();
}

void TvlGridTableItemsListBox::StyleChanged(TObject* Sender) {
  // A look-and-feel change (the view's, the list's master) reaches the list as a change of its style.
  UpdateColor();
  inherited::StyleChanged(Sender);
}

void TvlGridTableItemsListBox::UpdateColor() {
  const TColor C = Style()->LookAndFeel()->Painter()->GetCustomizationFormListBackgroundColor();
  if (Style()->Color() != C) Style()->SetColor(C);
}

Integer TvlGridTableItemsListBox::CalculateItemHeight() {
  TvlScreenCanvas* C = vlGetScreenCanvas();
  C->Font()->Assign(Font());
  const Integer TextH = C->TextHeight(u"Qq");
  C->Dormant();
  return 2 * Style()->LookAndFeel()->Painter()->HeaderBorderSize() + TextH + 4;
}

void TvlGridTableItemsListBox::PaintItem(TvlCanvas* ACanvas, const TRect& R, Integer AIndex, Boolean AFocused) {
  if (AIndex < 0 || AIndex >= Items()->Count()) return;
  TvlCustomLookAndFeelPainterClass P = Style()->LookAndFeel()->Painter();
  const Integer B = P->HeaderBorderSize();
  const TRect Inner = vlInflateRectBy(R, -B, -B);
  ACanvas->Font()->Assign(Font());
  P->DrawHeader(ACanvas, R, vlInflateRectBy(Inner, -2, 0), TvlNeighbors(), vlBordersAll,
                AFocused ? vlbsHot : vlbsNormal, taLeftJustify, vaCenter, false,
                vlGridTableViewHeaderEndEllipsis(GridView()), Items()->Strings(AIndex), ACanvas->Font(),
                P->DefaultHeaderTextColor(), Style()->Color(),
                TvlDrawBackgroundEvent(this, &TvlGridTableItemsListBox::DrawItemBackground));
  if (AFocused) P->DrawHeaderPressed(ACanvas, Inner);
}

Boolean TvlGridTableItemsListBox::DrawItemBackground(TvlCanvas* ACanvas, const TRect& ABounds) {
  return GridView() && vlGridTableViewDrawHeaderBackground(GridView(), ACanvas, ABounds);
}

// --- The columns list -------------------------------------------------------------------------------

TvlCustomGridHitTest* TvlGridTableColumnsListBox::GetDragAndDropParams() {
  return GridView() ? vlGridTableColumnFormHitTest(GridView(), DragAndDropItem()) : nullptr;
}
