// The banded view painted on the headless screen over 1,000 logged loads:
// the fixed band stays as it is while the rest scrolls under it, every row
// shows the fixed band separator, grid lines run inside a two-row record,
// band backgrounds fill what headers and rows leave, a pressed band header,
// the footer's scrolled summaries kept out of the fixed band's area; and
// the reference pictures of these.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "lib/data/vlDataController.h"
#include "lib/grid/banded/vlGridBandedPainters.h"
#include "lib/grid/table/vlGridTableFooterViewInfo.h"
#include "lib/grid/table/vlGridTableRowsViewInfo.h"
#include "lib/grid/banded/vlGridBandedMoving.h"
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
