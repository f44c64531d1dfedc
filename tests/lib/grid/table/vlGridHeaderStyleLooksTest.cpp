// The log grid's header style (a blue header with white bold text, as the
// program's style sheet gives it) in every look the program can switch to:
// the column headers and the group-by box item stay readable where the look
// paints a header of its own (Office 2003, the themed look, the skin).
#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "lib/foundation/vlStyles.h"
#include "lib/grid/table/vlGridTableHeaderViewInfo.h"
#include "lib/grid/table/vlGridTableViewStyles.h"
#include "lib/lookandfeel/nbSkinsLookAndFeelPainter.h"
#include "platform/rtl/CodePages.h"
#include "platform/vcl/Graphics.h"
#include "tests/lib/grid/table/TablePaintFixture.h"

namespace {

using tablepainttest::TablePictureTest;

// Perceived brightness of a 0xRRGGBB pixel, 0..255.
int Brightness(uint32_t APixel) {
  const int R = (APixel >> 16) & 0xFF, G = (APixel >> 8) & 0xFF, B = APixel & 0xFF;
  return (299 * R + 587 * G + 114 * B) / 1000;
}

uint32_t Rgb(TColor AColor) {
  const TColor C = ColorToRGB(AColor);
  return ((uint32_t(C) & 0xFF) << 16) | (uint32_t(C) & 0xFF00) | ((uint32_t(C) >> 16) & 0xFF);
}

class HeaderStyleLooksTest : public TablePictureTest {
 protected:
  void SetUp() override {
    TablePictureTest::SetUp();
    if (!Font) return;
    // The program's header and group-by box styles.
    Header = New<TvlStyle>(static_cast<TComponent*>(Form));
    Header->SetColor(TColor(12937777));
    Header->SetTextColor(clWhite);
    Header->Font()->SetStyle(TFontStyles{fsBold});
    Box = New<TvlStyle>(static_cast<TComponent*>(Form));
    Box->SetColor(TColor(4707838));
    Box->SetTextColor(clBlack);
    View->Styles()->SetHeader(Header);
    View->Styles()->SetGroupByBox(Box);
    AddLoads();
    for (TvlGridColumn* C : {SeriNo, Sehir, Fiyat}) C->SetWidth(125);
    Sehir->SetGroupIndex(0);
    View->OptionsView()->SetGroupByBox(true);
    Grid->SetBounds(0, 0, 420, 120);
    Relayout();
  }
  void SetLook(const std::string& ALook) {
    TvlLookAndFeel* L = Grid->LookAndFeel();
    L->SetSkinName(u"");
    L->SetNativeStyle(ALook == "native");
    if (ALook == "flat") L->SetKind(lfFlat);
    else if (ALook == "ultraflat" || ALook == "skin") L->SetKind(lfUltraFlat);
    else if (ALook == "office11") L->SetKind(lfOffice11);
    else L->SetKind(lfStandard);
    if (ALook == "skin") {
      ASSERT_NE(ClassOf<TnbSkinsUserSkinPainter>(), nullptr);  // links the built-in skin
      L->SetSkinName(u"UserSkin");
    }
    Relayout();
  }
  // Each column header cell (in the header and in the group-by box): its
  // text colour against the background painted right of its caption.
  void ExpectReadable(const std::string& ALook) {
    Display.Compose();
    const TPoint Origin = Site()->ClientToScreen(TPoint{0, 0});
    auto Pixel = [&](Integer X, Integer Y) {
      return Display.Pixels()[size_t(Origin.Y + Y) * Display.Width() + size_t(Origin.X + X)] & 0xFFFFFF;
    };
    std::vector<TvlGridColumnHeaderViewInfo*> Cells;
    for (Integer I = 0; I < Info()->HeaderViewInfo()->Count(); ++I) Cells.push_back(Info()->HeaderViewInfo()->Items(I));
    for (Integer I = 0; I < Info()->GroupByBoxViewInfo()->Count(); ++I)
      Cells.push_back(Info()->GroupByBoxViewInfo()->Items(I));
    ASSERT_EQ(Cells.size(), 4u);  // three in the header, the grouped one also in the box
    for (TvlGridColumnHeaderViewInfo* Cell : Cells) {
      SCOPED_TRACE(ALook + ", " + UTF16ToUTF8(Cell->Column()->Caption()));
      const TRect T = Cell->TextAreaBounds();
      // The background is the colour most of the text area has.
      std::map<uint32_t, int> Count;
      for (Integer Y = T.Top; Y < T.Bottom; ++Y)
        for (Integer X = T.Left; X < T.Right; ++X) ++Count[Pixel(X, Y)];
      uint32_t Back = 0;
      int Most = 0;
      for (const auto& [Colour, N] : Count)
        if (N > Most) Most = N, Back = Colour;
      const uint32_t Text = Rgb(Cell->Params.TextColor);
      EXPECT_GE(std::abs(Brightness(Text) - Brightness(Back)), 90)
          << std::hex << "text " << Text << " on " << Back;
      // The caption is painted in that colour.
      Boolean Painted = false;
      for (Integer Y = T.Top; Y < T.Bottom && !Painted; ++Y)
        for (Integer X = T.Left; X < T.Right && !Painted; ++X) Painted = Pixel(X, Y) == Text;
      EXPECT_TRUE(Painted) << "no caption pixel in " << std::hex << Text;
    }
  }

  TvlStyle* Header{};
  TvlStyle* Box{};
};

TEST_F(HeaderStyleLooksTest, TheStyledHeadersAreReadableInEveryLook) {
  // The group-by box and the header of each look, one above the other.
  std::vector<uint32_t> Pixels;
  const int W = 400;
  int H = 0;
  for (const char* Look : {"standard", "flat", "ultraflat", "office11", "native", "skin"}) {
    SetLook(Look);
    ExpectReadable(Look);
    Display.Compose();
    const TPoint Origin = Site()->ClientToScreen(TPoint{0, 0});
    const int Bottom = Info()->HeaderViewInfo()->Bounds.Bottom + 2;
    for (int Y = 0; Y < Bottom; ++Y)
      for (int X = 0; X < W; ++X)
        Pixels.push_back(Display.Pixels()[size_t(Origin.Y + Y) * Display.Width() + size_t(Origin.X + X)]);
    H += Bottom;
  }
  testing_support::ExpectMatchesReference(
      Pixels.data(), W, H, std::string(CL_SOURCE_DIR) + "/tests/lib/grid/table/reference/header_style_looks.png",
      "header_style_looks");
}

}  // namespace
