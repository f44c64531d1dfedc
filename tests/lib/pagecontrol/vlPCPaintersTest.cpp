// The standard tab painter (measures, navigator buttons, the page area,
// content rectangles, pictures in the four positions), the painter base's
// shared operations and the colours of the painter unit.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "lib/foundation/vlGraphics.h"
#include "lib/pagecontrol/vlPC.h"
#include "lib/pagecontrol/vlPCImageList.h"
#include "lib/pagecontrol/vlPCPainters.h"
#include "platform/vcl/Graphics.h"
#include "platform/vcl/ImgList.h"
#include "platform/win/Gdi.h"
#include "tests/lib/foundation/ReferencePicture.h"
#include "tests/lib/pagecontrol/StandardTestPainter.h"
#include "tests/lib/pagecontrol/PictureSheet.h"
#include "tests/lib/pagecontrol/TabControlFixture.h"
#include "tests/support/ReferencePictures.h"

namespace pagecontrol_test {
namespace {

// More tabs than any of the controls below shows at once.
const std::initializer_list<const char16_t*> kManyCaptions = {u"A long caption", u"Another long one", u"Third",
                                                              u"Fourth tab", u"Fifth tab", u"Sixth tab"};

class PCStandardPainter : public TabControlFixture {
 protected:
  void SetUp() override {
    TabControlFixture::SetUp();
    RegisterPCPainterClass(ClassOf<TStandardTestPainter>());
    RegisterPCPainterClass(ClassOf<TStandardButtonsTestPainter>());
  }
  void TearDown() override {
    TabControlFixture::TearDown();
    UnregisterPCPainterClass(ClassOf<TStandardButtonsTestPainter>());
    UnregisterPCPainterClass(ClassOf<TStandardTestPainter>());
  }
  TvlTabControl* AddStandard(std::initializer_list<const char16_t*> ACaptions, Integer AWidth = 200,
                             Integer AHeight = 110) {
    TvlTabControl* c = AddTabControl(ACaptions);
    c->SetStyle(30);
    c->SetBounds(0, 0, AWidth, AHeight);
    return c;
  }
  TvlPCStandardPainter* PainterOf(TvlTabControl* AControl) {
    return static_cast<TvlPCStandardPainter*>(AControl->Painter());
  }
  // The queue as "go 0 12|left 12 32|...": button and its along-row span.
  static std::string Queue(TvlPCStandardPainter* APainter, Boolean AVertical) {
    static const char* const kNames[] = {"left", "right", "go", "close"};
    std::string result;
    for (const TvlPCNavigatorButtonPosition& p : APainter->ButtonsQueue()) {
      if (!result.empty()) result += "|";
      const TRect& r = p.ButtonRect;
      result += std::string(kNames[p.Button]) + " " + std::to_string(AVertical ? r.Top : r.Left) + " " +
                std::to_string(AVertical ? r.Bottom : r.Right);
    }
    return result;
  }
};

// Every button shown, in display order: at the row's end the go dialog next
// to the tabs and the close button at the edge; at its start the reverse.
TEST_F(PCStandardPainter, NavigatorButtonOrderAndPlaces) {
  const struct {
    TvlTabPosition Position;
    TvlPCNavigatorPosition Navigator;
    std::string Queue;
    TRect Region;
  } cases[] = {
      {tpTop, npRightTop, "go 128 140|left 140 160|right 160 180|close 180 200", {128, 0, 200, 20}},
      {tpTop, npLeftTop, "close 0 20|left 20 40|right 40 60|go 60 72", {0, 0, 72, 20}},
      {tpBottom, npRightBottom, "go 128 140|left 140 160|right 160 180|close 180 200", {128, 90, 200, 110}},
      {tpLeft, npLeftTop, "close 0 20|left 20 40|right 40 60|go 60 73", {0, 0, 20, 73}},
      // Buttons at the bottom with tabs on the left; the close button last.
      {tpLeft, npRightBottom, "go 37 50|left 50 70|right 70 90|close 90 110", {0, 37, 20, 110}},
      {tpRight, npLeftBottom, "go 37 50|left 50 70|right 70 90|close 90 110", {180, 37, 200, 110}},
  };
  for (const auto& c : cases) {
    TvlTabControl* control = AddStandard(kManyCaptions);
    control->SetOptions(control->Options() + TvlPCOptions{pcoGoDialog, pcoCloseButton});
    control->SetNavigatorPosition(c.Navigator);
    control->SetTabPosition(c.Position);
    SCOPED_TRACE(std::to_string(c.Position) + "/" + std::to_string(c.Navigator));
    const Boolean vertical = c.Position == tpLeft || c.Position == tpRight;
    TvlPCStandardPainter* painter = PainterOf(control);
    EXPECT_EQ(c.Queue, Queue(painter, vertical));
    EXPECT_EQ(c.Region, painter->ButtonsRect());
    // The tabs keep clear of the buttons.
    const TRect tabs = control->TabsPosition().NormalTabsRect;
    EXPECT_EQ(vertical ? 110 - 73 : 200 - 72, control->TabsPosition().NormalRowWidth);
    EXPECT_TRUE(vertical ? (tabs.Bottom <= c.Region.Top || tabs.Top >= c.Region.Bottom)
                         : (tabs.Right <= c.Region.Left || tabs.Left >= c.Region.Right));
    Free(control);
  }
}

// Touching buttons share no pixel; the go-dialog rectangle and the menu's
// position; without buttons there is nothing to hit.
TEST_F(PCStandardPainter, ButtonHitsAndTheGoDialogPosition) {
  TvlTabControl* control = AddStandard(kManyCaptions);
  control->SetOptions(control->Options() + TvlPCOptions{pcoGoDialog});
  TvlPCStandardPainter* painter = PainterOf(control);
  TvlPCNavigatorButton button{};
  ASSERT_TRUE(painter->GetButtonAtPos(179, 5, button));
  EXPECT_EQ(nbTopLeft, button);
  ASSERT_TRUE(painter->GetButtonAtPos(180, 5, button));
  EXPECT_EQ(nbBottomRight, button);
  EXPECT_FALSE(painter->GetButtonAtPos(180, 20, button));
  EXPECT_EQ((TRect{148, 0, 160, 20}), painter->GetGoDialogButtonBounds());
  TPoint p{-1, -1};
  painter->GetGoDialogPosition(TSize{50, 80}, p);
  EXPECT_EQ((TPoint{110, 20}), p);  // tpTop, npRightTop: opens left and down from the button
  control->SetTabPosition(tpBottom);
  painter->GetGoDialogPosition(TSize{50, 80}, p);
  EXPECT_EQ((TPoint{110, 90 - 80}), p);

  control->Tabs()->Clear();
  EXPECT_TRUE(painter->ButtonsQueue().empty());
  EXPECT_EQ(TRect{}, painter->GetGoDialogButtonBounds());
  EXPECT_FALSE(painter->GetButtonAtPos(160, 5, button));
  p = TPoint{-1, -1};
  painter->GetGoDialogPosition(TSize{50, 80}, p);
  EXPECT_EQ((TPoint{-1, -1}), p);
}

// Widths and heights: a fixed width still respects the least width; a
// rotated tab's height makes images centre without half pixels.
TEST_F(PCStandardPainter, TabMeasures) {
  TvlTabControl* control = AddStandard({u"a"});
  TvlPCStandardPainter* painter = PainterOf(control);
  TvlTab* tab = control->Tabs()->Tabs(0);
  control->SetTabWidth(10);
  EXPECT_EQ(42, tab->TabPosition().TabNormalWidth);
  control->SetTabWidth(80);
  EXPECT_EQ(80, tab->TabPosition().TabNormalWidth);
  control->SetTabWidth(0);
  EXPECT_EQ(12, painter->GetTabContentExtent(0));
  EXPECT_EQ(std::max(42, 12 + vlPCGetTabTextSize(tab, u"a").cx), tab->TabPosition().TabNormalWidth);
  // TabHeight raises the height, never lowers it.
  const Integer natural = painter->CalculateTabNormalHeight();
  EXPECT_EQ(std::max(18, painter->GetMaxTabTextHeight() + 8), natural);
  control->SetTabHeight(40);
  EXPECT_EQ(40, painter->CalculateTabNormalHeight());
  control->SetTabHeight(5);
  EXPECT_EQ(natural, painter->CalculateTabNormalHeight());
  control->SetTabHeight(0);

  // Small images: the text decides the height; rotated, it grows by one
  // when the image would centre with half a pixel.
  for (Integer imageHeight : {4, 5}) {
    TImageList* images = New<TImageList>(static_cast<TComponent*>(Form));
    images->SetWidth(16);
    images->SetHeight(imageHeight);
    TBitmap* b = New<TBitmap>();
    b->SetSize(16, imageHeight);
    images->Add(b, nullptr);
    Free(b);
    control->SetImages(images);
    EXPECT_EQ(natural, painter->CalculateTabNormalHeight()) << imageHeight;
    EXPECT_EQ(16 + 18, painter->GetTabContentExtent(-1));
    control->SetRotate(true);
    EXPECT_EQ(natural + (natural - imageHeight) % 2, painter->CalculateTabNormalHeight()) << imageHeight;
    control->SetRotate(false);
    control->SetImages(nullptr);
    Free(images);
  }
}

// The page area of each position, with the frame of the standard painter.
TEST_F(PCStandardPainter, ThePageArea) {
  TvlTabControl* control = AddStandard({u"One", u"Two"});
  const Integer h = control->Tabs()->TabNormalHeight();
  const struct {
    TvlTabPosition Position;
    TRect Frame, Client;
  } cases[] = {
      {tpTop, {0, h, 200, 110}, {2, h + 2, 198, 108}},
      {tpBottom, {0, 0, 200, 110 - h}, {2, 2, 198, 108 - h}},
      {tpLeft, {h, 0, 200, 110}, {h + 2, 2, 198, 108}},
      {tpRight, {0, 0, 200 - h, 110}, {2, 2, 198 - h, 108}},
  };
  control->SetShowFrame(true);
  for (const auto& c : cases) {
    control->SetTabPosition(c.Position);
    EXPECT_EQ(c.Frame, control->Painter()->GetPageFrameRect()) << c.Position;
    EXPECT_EQ(c.Client, control->DisplayRect()) << c.Position;
  }
  // Offsets for tabs on top are turned: tabs on the right take (B, L, T, R).
  EXPECT_EQ((TRect{4, 1, 2, 3}), vlPCRotateRect(TRect{1, 2, 3, 4}, tpRight));
  EXPECT_EQ((TRect{3, 4, 1, 2}), vlPCRotateRect(TRect{1, 2, 3, 4}, tpBottom));
  EXPECT_EQ((TRect{2, 3, 4, 1}), vlPCRotateRect(TRect{1, 2, 3, 4}, tpLeft));
}

// Points given for the top position are turned into the bounds of the others.
TEST_F(PCStandardPainter, RotatePoint) {
  TvlTabControl* control = AddStandard({u"One"});
  TvlPCCustomPainter* painter = control->Painter();
  const TRect r{10, 20, 50, 40};
  EXPECT_EQ((TPoint{12, 23}), painter->RotatePoint(r, TPoint{12, 23}, tpTop));
  EXPECT_EQ((TPoint{12, 36}), painter->RotatePoint(r, TPoint{12, 23}, tpBottom));
  EXPECT_EQ((TPoint{33, 37}), painter->RotatePoint(r, TPoint{12, 23}, tpLeft));
  EXPECT_EQ((TPoint{26, 37}), painter->RotatePoint(r, TPoint{12, 23}, tpRight));
}

// A cut caption keeps its ellipsis within the cut margins; a caption so
// narrow that nothing but the ellipsis would remain gets no width.
TEST_F(PCStandardPainter, ContentRectangles) {
  if (!foundation_test::ReferenceFontAvailable()) GTEST_SKIP() << "the fixed test font is missing";
  foundation_test::TReferenceFont font;
  TvlTabControl* control = AddStandard({u"Caption"});
  TvlTab* tab = control->Tabs()->Tabs(0);
  auto textRect = [&] {
    control->Repaint();
    return control->Painter()->OutTabImageAndTextData().TabTextRect;
  };
  control->SetTabWidth(200);
  const Integer full = vlPCGetTabTextSize(tab, u"Caption").cx;
  TRect text = textRect();
  EXPECT_EQ(full, text.Width());
  EXPECT_EQ(tab->FullRect().Left + 6 + (188 - full) / 2, text.Left);
  control->SetTabWidth(42);
  text = textRect();
  EXPECT_LT(0, text.Width());
  EXPECT_GT(full, text.Width());
  EXPECT_GE(42 - 4 - 2, text.Width());
  EXPECT_EQ(tab->FullRect().Left + 4, text.Left);  // the cut caption's margin
  control->Font()->SetSize(60);
  text = textRect();
  EXPECT_EQ(0, text.Width());
}

// --- Pictures ------------------------------------------------------------------------------------

// An image list of 16 x 16 images: a frame with a dark mark at its top-left.
TImageList* NewImages(TComponent* AOwner) {
  TImageList* images = New<TImageList>(AOwner);
  images->SetWidth(16);
  images->SetHeight(16);
  TBitmap* bitmap = New<TBitmap>();
  bitmap->SetSize(16, 16);
  TCanvas* canvas = bitmap->Canvas();
  canvas->Brush()->SetColor(clFuchsia);
  canvas->FillRect(TRect{0, 0, 16, 16});
  canvas->Brush()->SetColor(clGreen);
  canvas->FrameRect(TRect{0, 0, 16, 16});
  canvas->Brush()->SetColor(clNavy);
  canvas->FillRect(TRect{2, 2, 7, 7});
  images->AddMasked(bitmap, clFuchsia);
  Free(bitmap);
  return images;
}

// The standard painter in the four positions, scrolled by one tab, with
// every navigator button (the close button hot under the mouse); the active
// tab "Two", a disabled tab "Four", an image on "Three"; the page frame shown.
TEST_F(PCStandardPainter, PicturesInTheFourPositions) {
  if (!foundation_test::ReferenceFontAvailable()) GTEST_SKIP() << "the fixed test font is missing";
  foundation_test::TReferenceFont font;
  Form->SetColor(clBtnFace);
  TImageList* images = NewImages(Form);
  TSheet sheet(200, 160, 2, 2);
  const TvlTabPosition positions[] = {tpTop, tpBottom, tpLeft, tpRight};
  for (int i = 0; i < 4; ++i) {
    TvlTabControl* c = AddStandard({u"One", u"Two", u"Three", u"Four", u"Five", u"Six"}, 200, 160);
    c->SetBounds(10, 10, 200, 160);
    c->SetImages(images);
    for (Integer t = 0; t < 6; ++t) c->Tabs()->Tabs(t)->SetImageIndex(t == 2 ? 0 : -1);
    c->SetOptions(c->Options() + TvlPCOptions{pcoGoDialog, pcoCloseButton});
    c->SetShowFrame(true);
    c->SetHotTrack(true);
    c->SetTabPosition(positions[i]);
    c->SetTabIndex(1);
    c->Tabs()->Tabs(3)->SetEnabled(false);
    // Tabs on the left or right read upward: the "bottom right" arrow scrolls back there.
    c->ScrollTabs(vlPCIsReversedRow(c) ? -1 : 1);
    SCOPED_TRACE(i);
    EXPECT_EQ(1, c->FirstVisibleTab());
    TvlPCStandardPainter* painter = PainterOf(c);
    TRect close;
    for (const TvlPCNavigatorButtonPosition& p : painter->ButtonsQueue())
      if (p.Button == nbClose) close = p.ButtonRect;
    const TPoint at = c->ClientToScreen(TPoint{close.Left + 5, close.Top + 5});
    Display.MouseMove(at.X, at.Y);
    Pump();
    EXPECT_EQ(2, c->NavigatorButtonState(nbClose));
    EXPECT_EQ(0, c->NavigatorButtonState(nbTopLeft));
    sheet.Put(Display, c, i % 2, i / 2);
    Display.MouseMove(1000, 700);
    Pump();
    Free(c);
  }
  sheet.Expect("standard-four-positions");
}

// --- Colours -------------------------------------------------------------------------------------

using PCColours = TabControlFixture;

TEST_F(PCColours, HSBAndLight) {
  const struct {
    TColor Color;
    double Hue, Saturation, Brightness;
  } cases[] = {
      {clBlack, 0, 0, 0},
      {TColor(0x0000FF), 0, 100, 100},          // red
      {TColor(0x00FF00), 120, 100, 100},        // green
      {TColor(0xFF0000), 240, 100, 100},        // blue
      {TColor(0x808080), 0, 0, 128 * 100.0 / 255},
      {TColor(0x993366), 270, 200.0 / 3, 60},   // (102, 51, 153): blue is the greatest
  };
  for (const auto& c : cases) {
    double h, s, b;
    RGBToHSB(c.Color, h, s, b);
    EXPECT_NEAR(c.Hue, h, 1e-9) << std::hex << c.Color;
    EXPECT_NEAR(c.Saturation, s, 1e-9) << std::hex << c.Color;
    EXPECT_NEAR(c.Brightness, b, 1e-9) << std::hex << c.Color;
  }
  // Back and forth: components truncated toward zero.
  EXPECT_EQ(TColor(0x0000FF), HSBToRGB(0, 100, 100));
  EXPECT_EQ(TColor(0x7F7F7F), HSBToRGB(0, 0, 50));
  EXPECT_EQ(clBlack, HSBToRGB(200, 50, 0));
  EXPECT_EQ(clBlack, Light(clBlack, 50));
  // Brightness 60 raised by 100 per cent is limited to 100.
  double h, s, b;
  RGBToHSB(Light(TColor(0x993366), 100), h, s, b);
  EXPECT_NEAR(100, b, 1e-9);
  EXPECT_NEAR(200.0 / 3, s, 0.5);
  EXPECT_EQ(TColor(0xFFFFFF), Light(TColor(0xCCCCCC), 25));
}

// The light colour follows clBtnFace at start-up only; a second start-up
// or shut-down does nothing.
TEST_F(PCColours, TheLightColourAndStartUp) {
  const win::COLORREF saved = win::GetSysColor(win::COLOR_BTNFACE);
  const struct {
    win::COLORREF Face, Light;
  } cases[] = {
      {0xF0F0F0, 0xFFFFFF},
      {0xC8D0D4, 0xDCE4E8},  // (212, 208, 200) gives (232, 228, 220)
      {0x00EBEC, 0x14FFFF},  // 236 and more give 255, 235 gives 255 too
  };
  for (const auto& c : cases) {
    int index = win::COLOR_BTNFACE;
    win::SetSysColors(1, &index, &c.Face);
    vlPCPaintersShutdown();
    vlPCPaintersStartup();
    EXPECT_EQ(TColor(c.Light), vlPCLightColor()) << std::hex << c.Face;
    // A second start-up and its shut-down do not compute again.
    const win::COLORREF other = 0x101010;
    win::SetSysColors(1, &index, &other);
    vlPCPaintersStartup();
    vlPCPaintersShutdown();
    EXPECT_EQ(TColor(c.Light), vlPCLightColor());
  }
  int index = win::COLOR_BTNFACE;
  win::SetSysColors(1, &index, &saved);
  vlPCPaintersShutdown();
  vlPCPaintersStartup();
  // Without a recognised colour scheme the OneNote colours are the system's.
  EXPECT_EQ(clBtnShadow, OneNoteBorderColor());
  EXPECT_EQ(clBtnFace, OneNoteTintColor());
}

}  // namespace
}  // namespace pagecontrol_test
