/*
 * Paints a record view in layers. The table painter draws the navigator before the main paint, the
 * records as its content, and the no-data text over the background when that text's area is
 * visible. The records painter walks the record view infos and lets each calculated one paint
 * itself. The record painter draws a record's background bitmap, its expand button before or after
 * the rest, and its focus rectangle. Scrolling goes through DoOffset, which falls back to
 * ViewChanged when CanOffset refuses, and otherwise brackets the offset with the controller's
 * BeforeViewChange and AfterViewChange.
 */
#include "lib/grid/records/vlGridRecordViewPainters.h"

#include "lib/foundation/vlGraphics.h"
#include "lib/grid/records/vlGridRecordView.h"
#include "lib/grid/records/vlGridRecordViewOptions.h"
#include "lib/grid/records/vlGridRecordViewRecordsInfo.h"
#include "lib/grid/records/vlGridRecordViewRecords.h"
#include "lib/grid/records/vlGridRecordViewInfo.h"
#include "platform/rtl/Finally.h"

CL_IMPLEMENT_CLASS(TvlCustomGridTablePainter)
CL_IMPLEMENT_CLASS(TvlCustomGridRecordsPainter)
CL_IMPLEMENT_CLASS(TvlCustomGridRecordPainter)
CL_IMPLEMENT_CLASS(TvlNavigatorSitePainter)

namespace {

// The no-data text: centred both ways, wrapped at word boundaries.
constexpr Integer NoDataInfoTextFlags = vlWordBreak | vlAlignVCenter | vlAlignHCenter;

}  // namespace

// --- Table painter ------------------------------------------------------------------------------

TvlCustomGridTableController* TvlCustomGridTablePainter::Controller() const {
  return static_cast<TvlCustomGridTableController*>(inherited::Controller());
}

TvlCustomGridTableViewInfo* TvlCustomGridTablePainter::ViewInfo() const {
  return static_cast<TvlCustomGridTableViewInfo*>(PaintViewInfo());
}

void TvlCustomGridTablePainter::BeforePaint() {
  inherited::BeforePaint();
  // The navigator is drawn ahead of the content, in BeforePaint, so it is in place before the
  // records paint.
  DrawNavigator();
}

void TvlCustomGridTablePainter::PaintContent() { DrawRecords(); }

void TvlCustomGridTablePainter::DrawBackground() {
  inherited::DrawBackground();
  // Drawn after the base background, so the no-data text lies on top of it.
  if (ViewInfo()->NoDataInfoTextAreaVisible()) DrawNoDataInfoText();
}

void TvlCustomGridTablePainter::DrawFilterBar() {
  // A view with no filter bar has no filter view info, so there is nothing to paint.
  if (TvlCustomGridPartViewInfo* Filter = ViewInfo()->FilterViewInfo()) Filter->Paint(Canvas());
}

void TvlCustomGridTablePainter::DrawNoDataInfoText() {
  TvlCustomGridTableViewInfo* VI = ViewInfo();
  TvlCanvas* C = Canvas();
  // Starts with no fonts and clDefault colours; GetNoDataInfoTextParams fills in what the view
  // info decides.
  TvlViewParams Params{nullptr, clDefault, nullptr, clDefault};
  VI->GetNoDataInfoTextParams(Params);
  C->SetParams(Params);
  // A clear brush lets the text go onto the background without a filled box behind it; bsSolid is
  // set back for later drawing.
  C->Brush()->SetStyle(bsClear);
  C->DrawTexT(VI->NoDataInfoText(), VI->NoDataInfoTextAreaBounds(), NoDataInfoTextFlags);
  C->Brush()->SetStyle(bsSolid);
}

void TvlCustomGridTablePainter::DrawNavigator() {
  TvlNavigatorSiteViewInfo* SiteInfo = ViewInfo()->NavigatorSiteViewInfo();
  if (!SiteInfo || !SiteInfo->Visible()) return;
  // The navigator paints itself with no canvas passed; the site then paints on the view's canvas.
  ViewInfo()->NavigatorViewInfo()->Paint();
  SiteInfo->Paint(Canvas());
}

void TvlCustomGridTablePainter::DrawRecords() { ViewInfo()->RecordsViewInfo()->Paint(Canvas()); }

void TvlCustomGridTablePainter::DrawFocusRect(const TRect& R, Boolean AHideFocusRect) {
  // The FocusRect view option can turn off every focus rectangle of the view here, whatever the
  // record asks.
  if (static_cast<TvlCustomGridTableView*>(GridView())->TableOptionsView()->FocusRect()) inherited::DrawFocusRect(R, AHideFocusRect);
}

Boolean TvlCustomGridTablePainter::CanOffset(Integer AItemsOffset, Integer AOffsetX, Integer AOffsetY) {
  TvlCustomGridTableViewInfo* VI = ViewInfo();
  // Offsetting is refused at design time, with either background bitmap, or while the no-data text
  // shows; DoOffset then repaints through ViewChanged.
  return !GridView()->ComponentState().Contains(csDesigning) && !VI->BackgroundBitmap() &&
         !VI->RecordsViewInfo()->BackgroundBitmap() && !VI->NoDataInfoTextAreaVisible();
}

// At this level both offsets only call ViewChanged; the offset values are not used.
void TvlCustomGridTablePainter::OffsetRecords(Integer AItemsOffset) { GridView()->ViewChanged(); }

void TvlCustomGridTablePainter::OffsetView(Integer AOffsetX, Integer AOffsetY) { GridView()->ViewChanged(); }

void TvlCustomGridTablePainter::DoOffset(Integer AItemsOffset, Integer AOffsetX, Integer AOffsetY) {
  TvlGridSite* S = Site();
  // With no site or no window handle there is nothing on screen to move.
  if (!S || !S->HandleAllocated()) return;
  if (!CanOffset(AItemsOffset, AOffsetX, AOffsetY)) {
    GridView()->ViewChanged();
    return;
  }
  TvlCustomGridTableController* C = Controller();
  C->BeforeViewChange();
  // AfterViewChange runs even if an offset throws, so every BeforeViewChange gets its pair.
  Finally after([&] { C->AfterViewChange(); });
  // A records offset wins: DoOffset(2, 10, 0) calls only OffsetRecords(2), and the 10 pixels are
  // dropped.
  if (AItemsOffset != 0)
    OffsetRecords(AItemsOffset);
  else
    OffsetView(AOffsetX, AOffsetY);
}

// --- Records painter ----------------------------------------------------------------------------

void TvlCustomGridRecordsPainter::Create(TvlCanvas* ACanvas, TvlCustomGridRecordsViewInfo* AViewInfo) {
  inherited::Create();
  FCanvas = ACanvas;
  FViewInfo = AViewInfo;
}

void TvlCustomGridRecordsPainter::Paint() {
  // Skips null entries and records not yet calculated, whose bounds are not set.
  for (Integer I = 0; I < FViewInfo->Count(); ++I) {
    TvlCustomGridRecordViewInfo* Item = FViewInfo->Items(I);
    if (Item && Item->Calculated()) Item->Paint();
  }
}

// --- Record painter -----------------------------------------------------------------------------

TvlCustomGridRecordViewInfo* TvlCustomGridRecordPainter::RecordViewInfo() const {
  return static_cast<TvlCustomGridRecordViewInfo*>(ViewInfo());
}

void TvlCustomGridRecordPainter::BeforePaint() {
  inherited::BeforePaint();
  // Whether the expand button goes under the record (here) or over it (in DrawDesignSelection)
  // depends on DrawExpandButtonBeforePaint.
  if (RecordViewInfo()->GridRecord()->Expandable() && DrawExpandButtonBeforePaint()) DrawExpandButton();
  DrawBackground();
}

void TvlCustomGridRecordPainter::DrawBackground() {
  TvlCustomGridRecordViewInfo* R = RecordViewInfo();
  // Only a transparent record shows the background bitmap, drawn in the record's part of it.
  if (R->Transparent()) DrawBackgroundBitmap(Canvas(), R->GetBackgroundBitmapBounds());
}

void TvlCustomGridRecordPainter::DrawDesignSelection() {
  TvlCustomGridRecordViewInfo* R = RecordViewInfo();
  DrawFocusRect();
  // The other half of the choice made in BeforePaint: here the button is drawn last, over the
  // record.
  if (R->GridRecord()->Expandable() && !DrawExpandButtonBeforePaint()) DrawExpandButton();
  // The record's bounds are kept out of the view background so it does not paint over the record.
  R->GridView()->Painter()->ExcludeFromBackground(R->Bounds);
  inherited::DrawDesignSelection();
}

void TvlCustomGridRecordPainter::DrawExpandButton() {
  TvlCustomGridRecordViewInfo* R = RecordViewInfo();
  TvlCanvas* C = Canvas();
  // The look-and-feel painter may change the clip region; it is restored even if drawing throws.
  C->SaveClipRegion();
  Finally restore([&] { C->RestoreClipRegion(); });
  R->LookAndFeelPainter()->DrawExpandButton(C, R->ExpandButtonBounds(), R->Expanded());
}

void TvlCustomGridRecordPainter::DrawFocusRect() {
  TvlCustomGridRecordViewInfo* R = RecordViewInfo();
  // The options first: asking the controller for the focused record costs more.
  if (R->HasFocusRect() && R->Focused())
    R->GridView()->Painter()->DrawFocusRect(R->FocusRectBounds(), R->HideFocusRectOnExit());
}
