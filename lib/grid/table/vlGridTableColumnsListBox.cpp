#include "lib/grid/table/vlGridTableColumnsListBox.h"

#include "lib/foundation/vlGeometry.h"
#include "lib/foundation/vlGraphics.h"
#include "lib/grid/table/vlGridTableColumn.h"
#include "lib/grid/table/vlGridTableColumnMoving.h"
#include "lib/grid/table/vlGridTableHeaderViewInfo.h"
#include "lib/grid/table/vlGridTableView.h"
#include "lib/grid/table/vlGridTableViewHitTests.h"
#include "lib/grid/table/vlGridTableViewInfo.h"
#include "lib/lookandfeel/vlLookAndFeelPainters.h"
#include "lib/lookandfeel/vlLookAndFeels.h"

CL_IMPLEMENT_CLASS(TvlGridTableItemsListBox)
CL_IMPLEMENT_CLASS(TvlGridTableColumnsListBox)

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
  const Boolean HeaderEndEllipsis = IsItemEndEllipsis();
  P->DrawHeader(ACanvas, R, vlInflateRectBy(Inner, -2, 0), TvlNeighbors(), vlBordersAll,
                AFocused ? vlbsHot : vlbsNormal, taLeftJustify, vaCenter, false,
                HeaderEndEllipsis, Items()->Strings(AIndex), ACanvas->Font(),
                P->DefaultHeaderTextColor(), Style()->Color(),
                TvlDrawBackgroundEvent(this, &TvlGridTableItemsListBox::DrawItemBackground));
  if (AFocused) P->DrawHeaderPressed(ACanvas, Inner);
}

// The view's HeaderEndEllipsis (false for a view that is no table view).
Boolean TvlGridTableItemsListBox::IsItemEndEllipsis() {
  auto* View = dynamic_cast<TvlGridTableView*>(GridView());
  return View && View->OptionsView()->HeaderEndEllipsis();
}

// As the view's header view info draws its background; false when it draws
// nothing (no picture, no table view).
Boolean TvlGridTableItemsListBox::DrawItemBackground(TvlCanvas* ACanvas, const TRect& ABounds) {
  auto* View = dynamic_cast<TvlGridTableView*>(GridView());
  TvlGridHeaderViewInfo* Header = View && View->ViewInfo() ? View->ViewInfo()->HeaderViewInfo() : nullptr;
  return Header && Header->DrawItemsAreaBackground(ACanvas, ABounds);
}

// --- The columns list -------------------------------------------------------------------------------

// A column header hit test for the dragged column from the customization
// form (nil when it is no column of the view).
TvlCustomGridHitTest* TvlGridTableColumnsListBox::GetDragAndDropParams() {
  TvlCustomGridView* AView = GridView();
  auto* Column = AView ? dynamic_cast<TvlGridColumn*>(DragAndDropItem()) : nullptr;
  if (!Column || Column->GridView() != AView) return nullptr;
  auto* H = static_cast<TvlGridColumnHeaderHitTest*>(
      TvlCustomGridHitTestClass(ClassOf<TvlGridColumnHeaderHitTest>())->Instance(TPoint{}));
  H->SetViewInfo(nullptr);
  H->SetGridView(AView);
  H->SetColumn(Column);
  H->ColumnContainerKind = vlGridItemContainerCustomizationForm;
  return H;
}
