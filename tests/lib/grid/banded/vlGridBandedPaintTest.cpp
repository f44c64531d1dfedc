// The banded view painted on the headless screen over 1,000 logged loads:
// the fixed band stays as it is while the rest scrolls under it, every row
// shows the fixed band separator, grid lines run inside a two-row record,
// band backgrounds fill what headers and rows leave, a pressed band header,
// the footer's scrolled summaries kept out of the fixed band's area; and
// the reference pictures of these.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "lib/data/vlDataController.h"
#include "lib/grid/banded/vlGridBandedPainters.h"
#include "lib/grid/table/vlGridTableFooterViewInfo.h"
#include "lib/grid/table/vlGridTableRowsViewInfo.h"
#include "lib/grid/banded/vlGridBandedMoving.h"
#include "lib/grid/records/vlGridRecordViewCells.h"
#include "lib/grid/records/vlGridRecordViewOptions.h"
#include "lib/lookandfeel/vlControls.h"
#include "platform/rtl/Finally.h"
#include "platform/vcl/Graphics.h"
#include "tests/lib/grid/banded/BandedScreenFixture.h"

namespace {

using namespace bandedscreentest;

class BandedPaintTest : public BandedScreenTest {
 protected:
  // The pixels of the site's rectangle R.
  std::vector<uint32_t> Area(const std::vector<uint32_t>& APixels, const TRect& R) {
    std::vector<uint32_t> Out;
    for (Integer Y = R.Top; Y < R.Bottom; ++Y)
      for (Integer X = R.Left; X < R.Right; ++X) Out.push_back(PixelAt(APixels, TPoint{X, Y}));
    return Out;
  }
  // A colour as the screen's pixels hold it (0xRRGGBB).
  static uint32_t Rgb(TColor AColor) {
    const uint32_t C = uint32_t(ColorToRGB(AColor));
    return (C & 0xFF) << 16 | (C & 0xFF00) | (C >> 16 & 0xFF);
  }
  TvlGridDataRowViewInfo* Row(Integer AIndex) {
    return static_cast<TvlGridDataRowViewInfo*>(Info()->RecordsViewInfo()->Items(AIndex));
  }
};

// Scrolled, the fixed band's headers, cells and footer are the same pixels
// as unscrolled: nothing scrolled shows over them.
TEST_F(BandedPaintTest, TheFixedBandIsTheSameScrolledOrNot) {
  View->OptionsView()->SetFooter(true);
  View->DataController()->Summary()->FooterSummaryItems()->Add(Kontor, spFooter, skSum);
  View->DataController()->Summary()->FooterSummaryItems()->Add(SeriNo, spFooter, skCount);
  Grid->SetBounds(0, 0, 360, 400);
  Relayout();
  const TRect Fixed{0, 0, BandInfo(Kart)->Bounds.Right, Site()->Height() - 20};
  const std::vector<uint32_t> Before = Area(SitePixels(), Fixed);
  for (Integer LeftPos : {40, 95, 200}) {
    SCOPED_TRACE(LeftPos);
    View->Controller()->SetLeftPos(LeftPos);
    Relayout();
    ASSERT_EQ(LeftPos, View->Controller()->LeftPos());
    EXPECT_TRUE(Area(SitePixels(), Fixed) == Before);
  }
}

// Every data row: the separator strip in its colour at the fixed band's inner edge.
TEST_F(BandedPaintTest, EveryRowShowsTheFixedBandSeparator) {
  Relayout();
  const std::vector<uint32_t> Pixels = SitePixels();
  const uint32_t Want = Rgb(Info()->FixedBandSeparatorColor());
  Integer Rows = 0;
  for (Integer I = 0; I < Info()->RecordsViewInfo()->Count(); ++I) {
    TvlGridDataRowViewInfo* R = Row(I);
    if (!R || R->Bounds.Bottom > Info()->ClientBounds().Bottom) continue;
    auto* CellsArea = static_cast<TvlGridBandedDataRowCellsAreaViewInfo*>(R->CellsAreaViewInfo());
    ASSERT_GT(CellsArea->Count(), 0);
    TvlGridBandedDataRowCellsAreaItemViewInfo* Item = CellsArea->Items(0);
    ASSERT_EQ(slRight, Item->FixedBandsSeparatorLocation());
    const TRect S = Item->FixedBandsSeparatorBounds();
    ASSERT_EQ(2, S.Width());
    for (Integer Y = S.Top; Y < S.Bottom; ++Y)
      for (Integer X = S.Left; X < S.Right; ++X) ASSERT_EQ(Want, PixelAt(Pixels, TPoint{X, Y})) << X << "," << Y;
    ++Rows;
  }
  EXPECT_GT(Rows, 5);
}

// The line above a second-row cell comes with glBoth only (glVertical draws
// no horizontal line); the line left of a row's second cell with glBoth and
// glVertical.
TEST_F(BandedPaintTest, GridLinesInsideATwoRowRecord) {
  const uint32_t Want = Rgb(Info()->GridLineColor());
  const struct {
    TvlGridLines Lines;
    Boolean Above, Left;
  } Cases[] = {{glBoth, true, true}, {glVertical, false, true}, {glNone, false, false}};
  for (const auto& C : Cases) {
    SCOPED_TRACE(int(C.Lines));
    View->OptionsView()->SetGridLines(C.Lines);
    Relayout();
    const std::vector<uint32_t> Pixels = SitePixels();
    TvlGridDataCellViewInfo* Lower = Row(1)->CellViewInfos(T0->VisibleIndex());
    TvlGridDataCellViewInfo* Right = Row(1)->CellViewInfos(FaturaNo->VisibleIndex());
    const TPoint Above{(Lower->Bounds.Left + Lower->Bounds.Right) / 2, Lower->Bounds.Top - 1};
    const TPoint Left{Right->Bounds.Left - 1, (Right->Bounds.Top + Right->Bounds.Bottom) / 2};
    EXPECT_EQ(C.Above, PixelAt(Pixels, Above) == Want);
    EXPECT_EQ(C.Left, PixelAt(Pixels, Left) == Want);
  }
}

// The header held and dragged is pressed in the view, and its picture under
// the mouse is the header as it looks when not pressed.
TEST_F(BandedPaintTest, TheDragImageOfABandHeaderIsNotPressed) {
  View->OptionsCustomize()->SetBandMoving(true);
  Relayout();
  const TRect H = BandInfo(Yukleme)->HeaderViewInfo()->Bounds;
  const std::vector<uint32_t> Normal = Area(SitePixels(), H);
  Pull(TPoint{H.Left + 10, H.Top + 4}, TPoint{H.Left + 10, H.Top + 60});
  auto* D = dynamic_cast<TvlGridBandHeaderMovingObject*>(Site()->DragAndDropObject());
  ASSERT_TRUE(D && D->DragImage());
  ASSERT_EQ(Yukleme, Controller()->PressedBand());
  TBitmap* Image = D->DragImage()->Image();
  ASSERT_EQ(H.Width(), Image->Width());
  ASSERT_EQ(H.Height(), Image->Height());
  std::vector<uint32_t> Dragged;
  for (Integer Y = 0; Y < H.Height(); ++Y) {
    const uint32_t* Line = static_cast<const uint32_t*>(Image->ScanLine(Y));
    for (Integer X = 0; X < H.Width(); ++X) Dragged.push_back(Line[X] & 0xFFFFFF);
  }
  EXPECT_EQ(Normal, Dragged);
  // In the view it stands pressed meanwhile.
  EXPECT_NE(Normal, Area(SitePixels(), H));
  Release(TPoint{H.Left + 10, H.Top + 60});
}

// --- The rows' own fills -------------------------------------------------------------------------

// The site's paint leaves the band shares of the rows that fill themselves
// uncleared (what the last paint left lies under them). Painted over magenta
// there, the view must look as painted over white, also where something
// keeps a share from filling: a handler that draws T1's cells itself (and
// draws nothing), grid lines or the fixed separator in no colour.
class BandedOwnFillTest : public BandedPaintTest {
 public:
  // T1's handler draws nothing and says it drew.
  void DrawsNothing(TvlCustomGridView*, TvlCanvas*, TObject*, Boolean& ADone) { ADone = true; }
  void HandlerOnT1() { T1->SetOnCustomDrawCell(TvlGridTableDataCellCustomDrawEvent(this, &BandedOwnFillTest::DrawsNothing)); }
  void NoHandlers() {
    T1->SetOnCustomDrawCell(TvlGridTableDataCellCustomDrawEvent());
    View->SetOnCustomDrawCell(TvlGridTableCustomDrawEvent());
  }
  // The same drawn for every cell by the view's handler.
  void ViewDrawsNothing(TvlCustomGridTableView*, TvlCanvas*, TvlCustomGridCellViewInfo*, Boolean& ADone) {
    ADone = true;
  }
  // The rectangles the site claims now.
  std::vector<TRect> Claimed() {
    TRect Rects[16];
    const Integer Count = Site()->GetOpaquePaintRects(Rects, 16);
    return std::vector<TRect>(Rects, Rects + Count);
  }
  // Whether the claimed rectangles hold P.
  Boolean ClaimedAt(const std::vector<TRect>& ARects, const TPoint& P) {
    for (const TRect& R : ARects)
      if (P.X >= R.Left && P.X < R.Right && P.Y >= R.Top && P.Y < R.Bottom) return true;
    return false;
  }
  // The whole site painted over the check colour AColor.
  std::vector<uint32_t> PaintedOver(TColor AColor) {
    vlSetOpaquePaintCheckColor(AColor);
    return SitePixels();
  }
};

TEST_F(BandedOwnFillTest, PaintsOverWhateverLayUnderTheRowsOwnFills) {
  const struct {
    const char* Name;
    std::function<void(BandedOwnFillTest&)> Apply;
  } Cases[] = {
      {"plain", [](BandedOwnFillTest&) {}},
      {"scrolledUnderTheFixedBand", [](BandedOwnFillTest& T) { T.Controller()->SetLeftPos(95); }},
      {"focusedAndSelected",
       [](BandedOwnFillTest& T) {
         T.View->OptionsSelection()->SetMultiSelect(true);
         T.Controller()->FocusRecord(3, true);
         T.Controller()->SelectAllRecords();
       }},
      {"aHandlerDrawsT1", [](BandedOwnFillTest& T) { T.HandlerOnT1(); }},
      {"theViewsHandlerDrawsAll",
       [](BandedOwnFillTest& T) {
         T.View->SetOnCustomDrawCell(TvlGridTableCustomDrawEvent(&T, &BandedOwnFillTest::ViewDrawsNothing));
       }},
      {"gridLinesInNoColour", [](BandedOwnFillTest& T) { T.View->OptionsView()->SetGridLineColor(clNone); }},
      {"separatorInNoColour", [](BandedOwnFillTest& T) { T.View->OptionsView()->SetFixedBandSeparatorColor(clNone); }},
  };
  Finally Reset([] { vlSetOpaquePaintCheckColor(clNone); });
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Name);
    C.Apply(*this);
    Relayout();
    const std::vector<uint32_t> OverWhite = PaintedOver(clWhite);
    const std::vector<uint32_t> OverMagenta = PaintedOver(clFuchsia);
    Integer Diffs = 0;
    for (size_t I = 0; I < OverWhite.size(); ++I) Diffs += (OverWhite[I] & 0xFFFFFF) != (OverMagenta[I] & 0xFFFFFF);
    EXPECT_EQ(0, Diffs);
    // A partial update: a strip across the rows and the empty area below.
    const TRect Cell = Row(2)->CellViewInfos(FaturaNo->VisibleIndex())->Bounds;
    const TRect Strip{2, Cell.Top + 3, Site()->ClientWidth() - 1, Site()->ClientHeight() - 2};
    std::vector<uint32_t> Partial[2];
    for (int K = 0; K < 2; ++K) {
      PaintedOver(clBlack);  // a whole paint over black: what a partial one must not show
      vlSetOpaquePaintCheckColor(K ? clFuchsia : clWhite);
      Site()->InvalidateRect(Strip, false);
      Pump();
      Display.Compose();
      const TPoint Origin = Site()->ClientToScreen(TPoint{0, 0});
      for (int Y = 0; Y < Site()->Height(); ++Y)
        for (int X = 0; X < Site()->Width(); ++X)
          Partial[K].push_back(Display.Pixels()[size_t(Origin.Y + Y) * Display.Width() + size_t(Origin.X + X)] &
                               0xFFFFFF);
    }
    EXPECT_TRUE(Partial[0] == Partial[1]) << "partial update";
    NoHandlers();
    View->OptionsView()->SetGridLineColor(clDefault);
    View->OptionsView()->SetFixedBandSeparatorColor(clDefault);
    View->OptionsSelection()->SetMultiSelect(false);
    Controller()->SetLeftPos(0);
  }
}

// What the rows claim: every band share of the rows whole (the rows'
// rectangles joined into a few), none of a share whose cells a handler
// draws, nothing with grid lines in no colour.
TEST_F(BandedOwnFillTest, TheRowsClaimTheirBandSharesAndNothingAHandlerDraws) {
  Relayout();
  auto Middle = [](const TRect& R) { return TPoint{(R.Left + R.Right) / 2, (R.Top + R.Bottom) / 2}; };
  std::vector<TRect> Rects = Claimed();
  ASSERT_FALSE(Rects.empty());
  EXPECT_LE(Rects.size(), 4u);
  auto* Area = static_cast<TvlGridBandedDataRowCellsAreaViewInfo*>(Row(1)->CellsAreaViewInfo());
  for (Integer K = 0; K < Area->Count(); ++K) EXPECT_TRUE(ClaimedAt(Rects, Middle(Area->Items(K)->Bounds))) << K;
  const TRect T1Cell = Row(1)->CellViewInfos(T1->VisibleIndex())->Bounds;
  EXPECT_TRUE(ClaimedAt(Rects, Middle(T1Cell)));
  EXPECT_TRUE(ClaimedAt(Rects, TPoint{T1Cell.Right, T1Cell.Bottom}));  // the share's background below T1

  HandlerOnT1();
  Relayout();
  Rects = Claimed();
  const TRect Again = Row(1)->CellViewInfos(T1->VisibleIndex())->Bounds;
  EXPECT_FALSE(ClaimedAt(Rects, Middle(Again)));
  EXPECT_TRUE(ClaimedAt(Rects, Middle(Row(1)->CellViewInfos(SeriNo->VisibleIndex())->Bounds)));
  EXPECT_TRUE(ClaimedAt(Rects, Middle(Row(1)->CellViewInfos(T3->VisibleIndex())->Bounds)));
  NoHandlers();

  View->OptionsView()->SetGridLineColor(clNone);
  Relayout();
  EXPECT_TRUE(Claimed().empty());
}

// --- Reference pictures ---------------------------------------------------------------------------

class BandedPicturesTest : public BandedPictureTest {};

// Scrolled under the fixed band, with the footer: nothing scrolled shows over Kart.
TEST_F(BandedPicturesTest, ScrolledWithAFixedBand) {
  View->OptionsView()->SetFooter(true);
  View->DataController()->Summary()->FooterSummaryItems()->Add(Kontor, spFooter, skSum);
  View->DataController()->Summary()->FooterSummaryItems()->Add(SeriNo, spFooter, skCount);
  Grid->SetBounds(0, 0, 360, 200);
  View->Controller()->SetLeftPos(95);
  Relayout();
  ExpectSite("banded-scrolled-fixed");
}

// Two rows with glBoth, a band without columns showing its background, the separator.
TEST_F(BandedPicturesTest, GridLinesBackgroundsAndTheSeparator) {
  TvlGridBand* Empty = View->Bands()->Add();
  Empty->SetCaption(u"Boş");
  Empty->SetWidth(60);
  View->OptionsView()->SetGridLines(glBoth);
  Grid->SetBounds(0, 0, 600, 160);
  Relayout();
  ExpectSite("banded-lines-backgrounds");
}

// A band header held down is drawn pressed.
TEST_F(BandedPicturesTest, APressedBandHeader) {
  Grid->SetBounds(0, 0, 600, 90);
  Relayout();
  const TPoint P = Screen(Center(BandInfo(Yukleme)->HeaderViewInfo()->Bounds));
  Display.MouseMove(P.X, P.Y);
  Display.MouseDown(P.X, P.Y);
  Pump();
  ASSERT_EQ(Yukleme, Controller()->PressedBand());
  ExpectSite("banded-pressed-band-header");
  Display.MouseUp(P.X, P.Y);
  Pump();
}

// A band dragged over its drop place: the image of its header (normal, not
// pressed) under the mouse, the arrows above and below the place left of
// Yükleme, the header still pressed in the view.
TEST_F(BandedPicturesTest, ABandDraggedToTheLeftOfAnother) {
  View->OptionsCustomize()->SetBandMoving(true);
  Grid->SetBounds(0, 0, 600, 150);
  Relayout();
  const TRect From = BandInfo(Tarifeler)->HeaderViewInfo()->Bounds;
  const TRect To = BandInfo(Yukleme)->HeaderViewInfo()->Bounds;
  Pull(TPoint{From.Left + 10, From.Top + 4}, TPoint{To.Left + 4, To.Top + 4});
  auto* D = dynamic_cast<TvlGridBandHeaderMovingObject*>(Site()->DragAndDropObject());
  ASSERT_TRUE(D);
  ASSERT_EQ(Yukleme, D->DestBand());
  ASSERT_TRUE(D->Arrows(0)->Visible());
  ExpectSite("banded-band-drag-arrows");
  Release(TPoint{To.Left + 4, To.Top + 4});
}

// A column dragged below the last row of a band: the arrows left and right
// of the new row's mark.
TEST_F(BandedPicturesTest, AColumnDraggedIntoANewRow) {
  Grid->SetBounds(0, 0, 600, 150);
  Relayout();
  const TRect T3Bounds = HeaderOf(T3);
  const TPoint To{(T3Bounds.Left + T3Bounds.Right) / 2, T3Bounds.Bottom + 4};
  Pull(Center(HeaderOf(T1)), To);
  auto* D = dynamic_cast<TvlGridBandedColumnHeaderDragObject*>(Site()->DragAndDropObject());
  ASSERT_TRUE(D);
  ASSERT_TRUE(D->IsValidDestination());
  ExpectSite("banded-column-new-row-arrows");
  Release(To);
}

}  // namespace
