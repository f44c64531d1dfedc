/*
 * Paints the table view's header parts by handing each one to the look-and-feel painter. A
 * container painter clips to the container's bounds, then paints its header items either before or
 * after the inherited content, as the look-and-feel painter decides. The group-by box then draws
 * connector lines between neighbouring items. A column header painter draws the whole cell through
 * DrawHeader, then paints its areas inside a saved clip. It adds the pressed overlay only when it
 * paints on the view's own canvas. The sorting mark, filter button and glyph painters each draw
 * one element into their own area's bounds.
 */
#include "lib/grid/table/vlGridTableHeaderPainters.h"

#include "lib/foundation/vlImages.h"
#include "lib/grid/table/vlGridTableColumn.h"
#include "lib/grid/table/vlGridTableHeaderViewInfo.h"
#include "lib/grid/table/vlGridTableViewInfo.h"
#include "platform/rtl/Finally.h"

CL_IMPLEMENT_CLASS(TvlGridColumnContainerPainter)
CL_IMPLEMENT_CLASS(TvlGridHeaderPainter)
CL_IMPLEMENT_CLASS(TvlGridGroupByBoxPainter)
CL_IMPLEMENT_CLASS(TvlGridColumnHeaderPainter)
CL_IMPLEMENT_CLASS(TvlGridColumnHeaderAreaPainter)
CL_IMPLEMENT_CLASS(TvlGridColumnHeaderSortingMarkPainter)
CL_IMPLEMENT_CLASS(TvlGridColumnHeaderFilterButtonPainter)
CL_IMPLEMENT_CLASS(TvlGridColumnHeaderGlyphPainter)

// --- Containers ---------------------------------------------------------------------------------

TvlGridColumnContainerViewInfo* TvlGridColumnContainerPainter::ContainerViewInfo() const {
  return static_cast<TvlGridColumnContainerViewInfo*>(ViewInfo());
}

void TvlGridColumnContainerPainter::DrawItems() {
  TvlGridColumnContainerViewInfo* Container = ContainerViewInfo();
  // Null entries are skipped, so a slot that holds no header view info is simply not painted.
  for (Integer I = 0; I < Container->Count(); ++I)
    if (TvlGridColumnHeaderViewInfo* Item = Container->InternalItems(I)) Item->Paint(Canvas());
}

void TvlGridColumnContainerPainter::DrawContent() {
  Canvas()->SaveClipRegion();
  // The Finally restores the clip even if painting throws, so the intersection below never reaches
  // the parts painted after this container.
  Finally Restore([&] { Canvas()->RestoreClipRegion(); });
  Canvas()->IntersectClipRect(ViewInfo()->Bounds);
  // The look-and-feel painter picks the order. With items first, the inherited background and text
  // are painted after them and around them.
  const Boolean ItemsFirst = DrawItemsFirst();
  if (ItemsFirst) DrawItems();
  inherited::DrawContent();
  if (!ItemsFirst) DrawItems();
}

Boolean TvlGridHeaderPainter::DrawItemsFirst() {
  // The header row and the group-by box ask the look-and-feel painter different questions
  // (GridDrawHeaderCellsFirst here, HeaderDrawCellsFirst in the box), so the two can be ordered
  // differently.
  return ContainerViewInfo()->LookAndFeelPainter()->GridDrawHeaderCellsFirst();
}

TvlGridGroupByBoxViewInfo* TvlGridGroupByBoxPainter::GroupByBoxViewInfo() const {
  return static_cast<TvlGridGroupByBoxViewInfo*>(ViewInfo());
}

Boolean TvlGridGroupByBoxPainter::DrawItemsFirst() {
  return ContainerViewInfo()->LookAndFeelPainter()->HeaderDrawCellsFirst();
}

void TvlGridGroupByBoxPainter::DrawBackground(const TRect& R) {
  TvlGridGroupByBoxViewInfo* Box = GroupByBoxViewInfo();
  // The look-and-feel painter draws the box background. It is given the box's transparency, its
  // colour and its background bitmap.
  Box->LookAndFeelPainter()->DrawGroupByBox(Canvas(), R, Box->Transparent(), Box->Params.Color,
                                            Box->BackgroundBitmap());
}

void TvlGridGroupByBoxPainter::DrawContent() {
  inherited::DrawContent();
  // Connectors come after the inherited content, so they lie on top of the background and the
  // items.
  DrawConnectors();
}

void TvlGridGroupByBoxPainter::DrawConnectors() {
  TvlGridGroupByBoxViewInfo* Box = GroupByBoxViewInfo();
  Canvas()->Brush()->SetColor(clBtnText);
  // There is one connector per pair of adjacent items, so three items give connectors at indexes 0
  // and 1, and zero or one item gives none.
  for (Integer I = 0; I + 1 < Box->Count(); ++I) {
    TRect Vertical, Horizontal;
    Box->GetConnectorBounds(I, Vertical, Horizontal);
    Canvas()->FillRect(Vertical, clBtnText);
    Canvas()->FillRect(Horizontal, clBtnText);
  }
}

// --- Column header --------------------------------------------------------------------------------

TvlGridColumnHeaderViewInfo* TvlGridColumnHeaderPainter::HeaderViewInfo() const {
  return static_cast<TvlGridColumnHeaderViewInfo*>(ViewInfo());
}

// Painting to any other canvas than the one the header view info reports counts as off-screen, and
// no live press or hot state is shown there.
Boolean TvlGridColumnHeaderPainter::IsViewCanvas() { return Canvas() == HeaderViewInfo()->GetCanvas(); }

TvlButtonState TvlGridColumnHeaderPainter::ButtonState() {
  if (!IsViewCanvas()) return vlbsNormal;
  // A press wins over the cell's own button state, for example hot.
  return HeaderViewInfo()->IsPressed() ? vlbsPressed : HeaderViewInfo()->ButtonState();
}

void TvlGridColumnHeaderPainter::DrawContent() {
  TvlGridColumnHeaderViewInfo* H = HeaderViewInfo();
  TvlGridHeaderViewInfo* Header = H->GridViewInfo()->HeaderViewInfo();
  // When the grid view info has a header view info, its DrawItemsAreaBackground becomes the
  // background callback, so the header bitmap can fill the cell. Otherwise an empty event is
  // passed.
  const TvlDrawBackgroundEvent Drawer =
      Header ? TvlDrawBackgroundEvent(Header, &TvlGridHeaderViewInfo::DrawItemsAreaBackground)
             : TvlDrawBackgroundEvent();
  // The last argument tells the look-and-feel painter whether this header sits in the group-by box
  // rather than the header row.
  H->LookAndFeelPainter()->DrawHeader(Canvas(), H->Bounds, H->TextAreaBounds(), H->Neighbors(), H->Borders(),
                                      ButtonState(), H->AlignmentHorz(), H->AlignmentVert(), H->MultiLinePainting,
                                      H->GetShowEndEllipsis(), H->TextForPainting(), H->Params.Font,
                                      H->Params.TextColor, H->Params.Color, Drawer, H->Column()->IsMostRight(),
                                      H->Container()->Kind() == vlGridContainerKindGroupByBox);
  // Areas are painted after the header body, so the sorting mark, filter button and glyph lie on
  // top of it.
  DrawAreas();
}

void TvlGridColumnHeaderPainter::DrawAreas() {
  TvlGridColumnHeaderViewInfo* H = HeaderViewInfo();
  Canvas()->SaveClipRegion();
  // Each area may change the clip, so the clip is saved once here and restored after all areas,
  // even if one of them throws.
  Finally Restore([&] { Canvas()->RestoreClipRegion(); });
  for (Integer I = 0; I < H->AreaViewInfoCount(); ++I) H->AreaViewInfos(I)->Paint(Canvas());
}

void TvlGridColumnHeaderPainter::DrawPressed() {
  HeaderViewInfo()->LookAndFeelPainter()->DrawHeaderPressed(Canvas(), HeaderViewInfo()->Bounds);
}

void TvlGridColumnHeaderPainter::DoPaint() {
  inherited::DoPaint();
  // The overlay is drawn after the inherited paint so it covers the finished cell.
  if (IsViewCanvas() && HeaderViewInfo()->IsPressed()) DrawPressed();
}

// --- Header areas ---------------------------------------------------------------------------------

TvlGridColumnHeaderAreaViewInfo* TvlGridColumnHeaderAreaPainter::AreaViewInfo() const {
  return static_cast<TvlGridColumnHeaderAreaViewInfo*>(ViewInfo());
}

void TvlGridColumnHeaderSortingMarkPainter::DrawContent() {
  auto* Mark = static_cast<TvlGridColumnHeaderSortingMarkViewInfo*>(AreaViewInfo());
  Mark->LookAndFeelPainter()->DrawSortingMark(Canvas(), Mark->Bounds, Mark->SortOrderAscending());
}

void TvlGridColumnHeaderFilterButtonPainter::DrawContent() {
  auto* Button = static_cast<TvlGridColumnHeaderFilterButtonViewInfo*>(AreaViewInfo());
  Button->LookAndFeelPainter()->DrawFilterDropDownButton(Canvas(), Button->Bounds, Button->ButtonState(),
                                                         Button->Active());
}

void TvlGridColumnHeaderGlyphPainter::DrawContent() {
  auto* Glyph = static_cast<TvlGridColumnHeaderGlyphViewInfo*>(AreaViewInfo());
  // The glyph's area was sized to the glyph's own width and height in the area's Calculate, so
  // source and destination are the same rectangle and no scaling takes place.
  vlDrawImageEx(Canvas()->Handle(), Glyph->Bounds, Glyph->Bounds, Glyph->Glyph(), nullptr, -1, idmNormal);
}
