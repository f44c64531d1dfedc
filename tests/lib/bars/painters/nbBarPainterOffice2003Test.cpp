// The Office 2003 bar painter: the bar colours of the scheme follow their
// rules from the system colours; the dock's gradient is built once per size
// and again after a system colour change; the face of a docked toolbar is a
// gradient of one band per row; the rounded outline's corners, edge and
// blends; the main menu bar's dock-coloured bands and no outline; a
// borderless bar docked at the left without outline and with a mark
// gradient-filled whole; the pressed fill solid when both pressed-hot
// colours are equal; the menu band, and none with a background bitmap.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "lib/bars/controls/nbBarButtonControls.h"
#include "lib/bars/docks/nbDockControls.h"
#include "lib/bars/painters/nbBarPainterOffice2003Colors.h"
#include "lib/bars/painters/nbBarPainters.h"
#include "lib/foundation/vlGraphics.h"
#include "lib/lookandfeel/nbOffice11.h"
#include "lib/lookandfeel/vlLookAndFeelPainters.h"
#include "platform/win/Gdi.h"
#include "tests/lib/bars/BarsTestSupport.h"
#include "tests/lib/bars/painters/PainterFakes.h"
#include "tests/lib/bars/windows/ToolbarFixture.h"

namespace {

using bars_test::TTestPicture;

class TBitmapMenu : public paintertest::FakeMenu {
  CL_CLASS(TBitmapMenu, paintertest::FakeMenu)
 public:
  TBitmap* GetBackgroundBitmap() override { return Bitmap; }
  TBitmap* Bitmap{};
};

}  // namespace

CL_IMPLEMENT_CLASS(TBitmapMenu)

namespace {

class Office2003PainterTest : public toolbartest::ToolbarFixture {
 protected:
  void SetUp() override {
    ToolbarFixture::SetUp();
    Manager->SetStyle(bmsOffice11);
    ASSERT_NE(Office(), nullptr);
    Picture = std::make_unique<TTestPicture>(200, 60, clRed);
  }
  void TearDown() override {
    Picture.reset();
    ToolbarFixture::TearDown();
  }
  uint32_t Px(int X, int Y) { return Picture->Pixel(X, Y); }
  static uint32_t Rgb(TColor AColor) { return TTestPicture::RGBOf(AColor); }
  // The dock's colour under the window's column X.
  static uint32_t Dock(TnbBarControl* ABar, Integer X) {
    TnbDockControl* dock = ABar->DockControl();
    return Rgb(nbGradientColorAt(TRect{0, 0, dock->ClientWidth(), 1}, ABar->Left() + X, nbOffice11DockColor1(), true,
                                 nbOffice11DockColor2()));
  }
  TnbBarControl* ShowBar(TnbBarDockingStyle ASide, TnbBarBorderStyle ABorder, bool AMainMenu, bool AMark) {
    TnbBar* bar = NewToolbar({{30, 22}, {30, 22}});
    bar->SetBorderStyle(ABorder);
    bar->SetShowMark(AMark);
    if (AMainMenu) bar->SetIsMainMenu(true);
    return Show(bar, ASide);
  }
  // The manager's painter (made anew when the manager's look changes).
  TnbBarOffice11Painter* Office() { return dynamic_cast<TnbBarOffice11Painter*>(Manager->DefaultPainter()); }
  std::unique_ptr<TTestPicture> Picture;
};

}  // namespace

TEST_F(Office2003PainterTest, SchemeColoursFromTheSystemColours) {
  if (nbOffice11ColorScheme() != 0) GTEST_SKIP() << "an operating-system scheme is recognised";
  const TColor face = clBtnFace, window = clWindow, shadow = clBtnShadow;
  auto blend = [](TColor A, TColor B, Integer P) { return Rgb(nbBlendColors(A, B, P)); };
  struct Case {
    const char* Name;
    TColor Actual;
    uint32_t Expected;
  };
  const Case cases[] = {
      {"dock 1", nbOffice11DockColor1(), Rgb(face)},
      {"dock 2", nbOffice11DockColor2(), blend(face, window, 20)},
      {"bar face 1", nbOffice11BarFaceColor1(), blend(face, window, 22)},
      {"bar face 2", nbOffice11BarFaceColor2(), blend(face, window, 96)},
      {"mark face 1, none", nbOffice11MarkFaceColors1(msNone), blend(shadow, window, 74)},
      {"mark face 2, none", nbOffice11MarkFaceColors2(msNone), Rgb(shadow)},
      {"mark corner, pressed", nbOffice11MarkCornerColors(msPressed),
       blend(nbOffice11MarkFaceColors2(msPressed), window, 50)},
      {"mark edge, selected", nbOffice11MarkEdgeColors(msSelected),
       blend(nbOffice11MarkFaceColors2(msSelected), nbOffice11BarEdgeCornerColor(), 50)},
      {"bar edge", nbOffice11BarEdgeColor(), blend(face, window, 85)},
      {"bar edge corner", nbOffice11BarEdgeCornerColor(), Rgb(face)},
      {"floating inner border", nbOffice11FloatingInnerBorderColor(), Rgb(nbOffice11BarFaceColor2())},
      {"caption background", nbOffice11CaptionBackgroundColor(), Rgb(nbOffice11FloatingBorderColor())},
      {"owner link 1", nbOffice11OwnerLinkColor1(), Rgb(nbOffice11BarFaceColor1())},
      {"menu band 2", nbOffice11MenuBandColor2(), Rgb(nbOffice11BarFaceColor2())},
      {"non-recent band 1", nbOffice11MenuBandNonRecentColor1(), blend(nbOffice11MenuBandColor1(), clBlack, 92)},
      {"non-recent band 2", nbOffice11MenuBandNonRecentColor2(), blend(nbOffice11MenuBandColor2(), clBlack, 92)},
      {"owner", nbOffice11OwnerColor(), Rgb(nbOffice11BarFaceColor2())},
      {"date header", nbOffice11DateHeaderColor(), Rgb(nbOffice11DockColor1())},
      {"pressed", nbOffice11PressedColor(), Rgb(nbMixSystemColors(41, 11, 48))},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.Name);
    EXPECT_EQ(Rgb(k.Actual), k.Expected);
  }
}

// Built once per size: a second fill at the same size copies what is kept
// (a pixel marked in it shows), another size builds it anew, and so does a
// change of the system colours, whose new dock colour then shows.
TEST_F(Office2003PainterTest, DockGradientKeptPerSize) {
  TnbBarControl* c = ShowBar(dsTop, bbsSingle, false, true);
  TnbDockControl* dock = c->DockControl();
  TBitmap* kept = dock->BackgroundTempBitmap();
  const TRect whole{0, 0, 100, 30};
  auto fill = [&](const TRect& AWhole) {
    Picture->Fill(clRed);
    Office()->DockControlFillBackground(dock, Picture->DC(), TRect{0, 0, 10, 10}, TRect{0, 0, 10, 10}, AWhole, nullptr,
                                      clNone);
  };
  fill(whole);
  EXPECT_EQ(Px(0, 0), Rgb(nbOffice11DockColor1()));
  EXPECT_EQ((TPoint{kept->Width(), kept->Height()}), (TPoint{100, 30}));
  kept->Canvas()->SetPixels(0, 0, clLime);
  fill(whole);
  EXPECT_EQ(Px(0, 0), 0x00FF00u) << "kept";
  fill(TRect{0, 0, 120, 30});
  EXPECT_EQ(Px(0, 0), Rgb(nbOffice11DockColor1())) << "built anew for another size";
  kept->Canvas()->SetPixels(0, 0, clLime);
  const int index = win::COLOR_BTNFACE;
  const win::COLORREF old = win::GetSysColor(index), green = win::RGB(0, 128, 0);
  win::SetSysColors(1, &index, &green);
  Manager->SystemColorsChanged();
  fill(TRect{0, 0, 120, 30});
  EXPECT_EQ(Px(0, 0), 0x008000u) << "the new dock colour after a system colour change";
  win::SetSysColors(1, &index, &old);
  Manager->SystemColorsChanged();
}

// The face of a bordered docked toolbar: one band per row (each row one
// colour), colour 1 at the top of the face rectangle (one pixel in) and
// colour 2 at its bottom; across the bar on a bar docked at the left.
TEST_F(Office2003PainterTest, FaceGradientOneBandPerRow) {
  for (const TnbBarDockingStyle side : {dsTop, dsLeft}) {
    SCOPED_TRACE(int(side));
    TnbBarControl* c = ShowBar(side, bbsSingle, false, true);
    const bool top = side == dsTop;
    const Integer w = c->Width(), h = c->Height();
    Picture->Fill(clRed);
    Office()->BarDrawDockedBackground(c, Picture->DC(), TRect{0, 0, std::min(w, 200), std::min(h, 60)},
                                    TRect{0, 0, std::min(w, 200), std::min(h, 60)}, nullptr, clNone);
    auto at = [&](Integer Across, Integer Along) { return top ? Px(Along, Across) : Px(Across, Along); };
    const Integer thickness = top ? h : w;
    EXPECT_EQ(at(1, 5), Rgb(nbOffice11BarFaceColor1()));
    EXPECT_EQ(at(thickness - 2, 5), Rgb(nbOffice11BarFaceColor2()));
    for (Integer a = 1; a < thickness - 1; ++a) EXPECT_EQ(at(a, 5), at(a, 20)) << a;
    EXPECT_EQ(at(0, 5), 0xFF0000u) << "one pixel outside the face";
    c->Bar()->SetVisible(false);
  }
}

// The rounded outline of a bordered bar docked at the top without a mark:
// dock at the corner (L, T) = (2, 1), the blend of dock and face beside it,
// the edge line on the last row, its corner pixel.
TEST_F(Office2003PainterTest, OutlineOfABorderedToolbar) {
  TnbBarControl* c = ShowBar(dsTop, bbsSingle, false, false);
  const Integer w = c->Width(), h = c->Height();
  ASSERT_LE(w, 200);
  Picture->Fill(clRed);
  Office()->BarDrawDockedBarBorder(c, Picture->DC(), TRect{0, 0, w, h}, nbOffice11MenuFaceBrush());
  const TRect face{0, 1, w, h - 1};
  const TColor fc = nbGradientColorAt(face, 2, nbOffice11BarFaceColor1(), false, nbOffice11BarFaceColor2());
  EXPECT_EQ(Px(0, 5), Dock(c, 0)) << "the first two columns show the dock";
  EXPECT_EQ(Px(2, 1), Dock(c, 2)) << "the corner";
  EXPECT_EQ(Px(3, 1), Rgb(nbBlendColors(TColor(nbGradientColorAt(TRect{0, 0, c->DockControl()->ClientWidth(), 1},
                                                                  c->Left() + 2, nbOffice11DockColor1(), true,
                                                                  nbOffice11DockColor2())),
                                        fc, 50)));
  EXPECT_EQ(Px(10, h - 1), Rgb(nbOffice11BarEdgeColor())) << "the edge line";
  EXPECT_EQ(Px(w - 2, h - 2), Rgb(nbOffice11BarEdgeCornerColor()));
  EXPECT_EQ(Px(w - 1, h - 1), Dock(c, w - 1)) << "the far corner";
}

// The main menu bar: two-pixel bands of the dock across its thickness and no
// outline, whatever its border style; its border sizes leave room for them.
TEST_F(Office2003PainterTest, MainMenuBarBandsWithoutOutline) {
  TnbBarControl* c = ShowBar(dsTop, bbsSingle, true, false);
  const Integer w = std::min(c->Width(), 200), h = c->Height();
  Picture->Fill(clRed);
  Office()->BarDrawDockedBarBorder(c, Picture->DC(), TRect{0, 0, w, h}, nbOffice11MenuFaceBrush());
  for (const Integer y : {0, 1, h - 2, h - 1}) EXPECT_EQ(Px(10, y), Dock(c, 10)) << y;
  EXPECT_EQ(Px(10, 2), 0xFF0000u);
  EXPECT_EQ(Px(w - 1, h / 2), 0xFF0000u) << "no edge at the end";
  struct Case {
    TnbBarDockingStyle Side;
    TRect Sizes;
  };
  for (const Case& k : {Case{dsTop, {0, 2, 0, 2}}, Case{dsBottom, {0, 2, 0, 2}}, Case{dsLeft, {2, 0, 2, 0}}}) {
    TRect r{};
    Office()->BarBorderSizes(c->Bar(), k.Side, r);
    EXPECT_EQ(r, k.Sizes);
  }
}

// A borderless bar docked at the left: no outline; its mark is the mark
// gradient over the whole rectangle, left to right.
TEST_F(Office2003PainterTest, BorderlessLeftBarWithoutOutline) {
  TnbBarControl* c = ShowBar(dsLeft, bbsNone, false, true);
  const Integer w = c->Width(), h = std::min(c->Height(), 60);
  Picture->Fill(clRed);
  Office()->BarDrawDockedBarBorder(c, Picture->DC(), TRect{0, 0, w, h}, nbOffice11MenuFaceBrush());
  EXPECT_EQ(Px(w - 1, h / 2), 0xFF0000u) << "no edge line";
  EXPECT_EQ(Px(0, h / 2), 0xFF0000u) << "no dock column";
  Picture->Fill(clRed);
  Office()->DrawBarMarkBackground(c, Picture->DC(), TRect{10, 10, 30, 21}, nbOffice11MenuFaceBrush());
  EXPECT_EQ(Px(10, 10), Rgb(nbOffice11MarkFaceColors1(msNone))) << "the whole rectangle";
  EXPECT_EQ(Px(29, 20), Rgb(nbOffice11MarkFaceColors2(msNone)));
  EXPECT_EQ(Px(10, 20), Px(10, 10)) << "left to right";
}

// The glyph area of a toolbar button: pressed and not hot, solid in the
// pressed colour when both pressed-hot colours are equal, framed in the
// frame brush; hot, the hot gradient framed by the scheme's frame.
TEST_F(Office2003PainterTest, PressedAndHotFills) {
  TnbBarControl* c = ShowBar(dsTop, bbsSingle, false, true);
  TnbBarItemControl* control = c->Bar()->ItemLinks()->Items(0)->Control();
  ASSERT_NE(control, nullptr);
  struct Case {
    const char* Name;
    bool Selected, Downed;
    uint32_t Inside, Frame;
  };
  const bool equal = nbOffice11PressedHotColor1() == nbOffice11PressedHotColor2();
  const Case cases[] = {
      {"pressed", false, true, Rgb(equal ? nbOffice11PressedColor() : nbOffice11PressedHotColor1()), Rgb(clHighlight)},
      {"hot", true, false, Rgb(nbOffice11HotColor1()), Rgb(nbOffice11HighlightBorderColor)},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.Name);
    Picture->Fill(clRed);
    Office()->DrawGlyphEdge(control, Picture->DC(), nbOffice11MenuFaceBrush(), true, TRect{10, 10, 30, 30}, ptHorz, false,
                          k.Selected, k.Downed, false, false, false);
    EXPECT_EQ(Px(11, 11), k.Inside);
    EXPECT_EQ(Px(10, 20), k.Frame);
  }
}

// The menu band: a left-to-right gradient of the band colours as wide as the
// content indent, then the menu's brush; with a background bitmap no band,
// and the client border in one colour.
TEST_F(Office2003PainterTest, MenuBandAndBackgroundBitmap) {
  auto* menu = New<TBitmapMenu>(static_cast<TComponent*>(Manager));
  menu->SetMetrics(20, 20, 1);
  TvlCanvas* canvas = New<TvlCanvas>(Picture->Bitmap()->Canvas());
  const Integer band = Office()->SubMenuControlGetControlContentIndent(menu);
  Office()->SubMenuControlDrawBackground(menu, canvas, TRect{0, 0, 80, 40}, win::GetSysColorBrush(win::COLOR_WINDOW),
                                       clWindow);
  EXPECT_EQ(Px(0, 5), Rgb(nbOffice11MenuBandColor1()));
  EXPECT_EQ(Px(band, 5), Rgb(clWindow));
  EXPECT_EQ(Px(band + 20, 5), Rgb(clWindow));
  Picture->Fill(clRed);
  Office()->SubMenuControlDrawClientBorder(menu, Picture->DC(), TRect{0, 0, 80, 40}, nullptr);
  EXPECT_EQ(Px(0, 20), Rgb(nbOffice11MenuBandColor1())) << "the band's column";
  EXPECT_EQ(Px(79, 20), Rgb(clWindow));
  EXPECT_FALSE(TnbBarOffice11Painter::SubMenuControlIsSingleMenuBorder(menu));

  TBitmap* bitmap = New<TBitmap>();
  bitmap->SetSize(8, 8);
  bitmap->Canvas()->Brush()->SetColor(clYellow);
  bitmap->Canvas()->FillRect(TRect{0, 0, 8, 8});
  menu->Bitmap = bitmap;
  EXPECT_TRUE(TnbBarOffice11Painter::SubMenuControlIsSingleMenuBorder(menu));
  Picture->Fill(clRed);
  Office()->SubMenuControlDrawBackground(menu, canvas, TRect{0, 0, 80, 40}, win::GetSysColorBrush(win::COLOR_WINDOW),
                                       clWindow);
  EXPECT_EQ(Px(0, 5), 0xFFFF00u) << "no band";
  Picture->Fill(clRed);
  Office()->SubMenuControlDrawClientBorder(menu, Picture->DC(), TRect{0, 0, 80, 40}, nullptr);
  EXPECT_EQ(Px(0, 20), Rgb(clWindow)) << "one colour";
  menu->Bitmap = nullptr;
  Free(bitmap);
  Free(canvas);
  Free(menu);
}
