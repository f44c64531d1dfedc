// Reference pictures of the status bar in each painter, on a sizeable form
// 200 pixels wide, enlarged twice. Each picture has three rows, 4 white
// pixels apart: the bar without panels (the top band, one empty lowered
// panel and the grip), three fixed panels 40 wide (the last takes the rest),
// and three panels 80 wide that overflow the bar (the grip in its
// overlapped form, the last panel cut by the grip). The panels have no
// style, so they show their bevels and backgrounds only.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "lib/bars/statusbar/nbStatusBarPainters.h"
#include "lib/lookandfeel/nbThemeManager.h"
#include "lib/lookandfeel/vlLookAndFeelPainters.h"
#include "lib/lookandfeel/vlOffice11LookAndFeelPainter.h"
#include "tests/lib/bars/statusbar/StatusBarFixture.h"
#include "tests/support/ReferencePictures.h"

namespace {

// A skin painter whose skin has no information registered.
class TSbSkinWithoutInfoPainter : public TvlOffice11LookAndFeelPainter {
  CL_CLASS(TSbSkinWithoutInfoPainter, TvlOffice11LookAndFeelPainter)
};

}  // namespace

CL_IMPLEMENT_CLASS(TSbSkinWithoutInfoPainter)

namespace {

constexpr int kGap = 4;
constexpr int kScale = 2;

class StatusBarPictures : public statusbartest::StatusBarFixture {
 protected:
  void SetUp() override {
    StatusBarFixture::SetUp();
    Form->SetBorderStyle(bsSizeable);
    Form->SetClientWidth(200);
    Form->SetClientHeight(60);
    Pump();
  }

  // The bar's pixels on the screen, appended to Rows.
  void Capture(TnbStatusBar* ABar) {
    ABar->Invalidate();
    Pump();
    win::RedrawWindow(ABar->Handle(), nullptr, nullptr, win::RDW_INVALIDATE | win::RDW_UPDATENOW);
    Pump();
    Display.Compose();
    const TPoint origin = ABar->ClientToScreen(TPoint{0, 0});
    Width = ABar->Width();
    if (!Rows.empty()) Rows.insert(Rows.end(), size_t(Width) * kGap, 0xFFFFFF);
    for (int y = 0; y < ABar->Height(); ++y)
      for (int x = 0; x < Width; ++x)
        Rows.push_back(Display.Pixels()[size_t(origin.Y + y) * size_t(Display.Width()) + size_t(origin.X + x)]);
  }

  void ExpectRows(const std::string& AName) {
    const int h = int(Rows.size()) / Width;
    std::vector<uint32_t> big(size_t(Width * kScale) * size_t(h * kScale));
    for (int y = 0; y < h * kScale; ++y)
      for (int x = 0; x < Width * kScale; ++x)
        big[size_t(y) * size_t(Width * kScale) + size_t(x)] = Rows[size_t(y / kScale) * size_t(Width) + size_t(x / kScale)];
    testing_support::ExpectMatchesReference(big.data(), Width * kScale, h * kScale,
                                            std::string(CL_SOURCE_DIR) + "/tests/lib/bars/reference/" + AName + ".png",
                                            AName);
  }

  // The three rows of a bar set up by ASetUp.
  template <class F>
  void Picture(const std::string& AName, F ASetUp) {
    TnbStatusBar* bar = NewBar();
    ASetUp(bar);
    ASSERT_TRUE(bar->IsSizeGripVisible());
    Capture(bar);
    for (int i = 0; i < 3; ++i) AddPanel(bar, {40, 20, true});
    EXPECT_FALSE(bar->ViewInfo()->SizeGripOvelapped());
    Capture(bar);
    for (int i = 0; i < 3; ++i) bar->Panels()->Items(i)->SetWidth(80);
    EXPECT_TRUE(bar->ViewInfo()->SizeGripOvelapped());
    Capture(bar);
    ExpectRows(AName);
  }

  std::vector<uint32_t> Rows;
  int Width = 0;
};

TEST_F(StatusBarPictures, Standard) {
  Picture("status-bar-standard", [](TnbStatusBar*) {});
}

TEST_F(StatusBarPictures, Flat) {
  Picture("status-bar-flat", [](TnbStatusBar* bar) { bar->SetPaintStyle(stpsFlat); });
}

TEST_F(StatusBarPictures, Office2003) {
  Picture("status-bar-office2003", [](TnbStatusBar* bar) { bar->SetPaintStyle(stpsOffice11); });
}

TEST_F(StatusBarPictures, Themed) {
  if (!nbAreThemesAvailable(TnbThemedObjectTypes{totStatus})) GTEST_SKIP() << "no themes";
  Picture("status-bar-themed", [](TnbStatusBar* bar) {
    bar->SetPaintStyle(stpsXP);
    ASSERT_EQ(bar->Painter(), ClassOf<TnbStatusBarXPPainter>());
  });
}

TEST_F(StatusBarPictures, Skin) {
  Picture("status-bar-skin", [](TnbStatusBar* bar) {
    bar->SetPaintStyle(stpsUseLookAndFeel);
    bar->LookAndFeel()->SetSkinName(u"UserSkin");
    ASSERT_EQ(bar->Painter(), ClassOf<TnbStatusBarSkinPainter>());
  });
}

// A skin without information: the standard frame and grip, no separators
// and no panel backgrounds (the bar's colour under the bevels).
TEST_F(StatusBarPictures, SkinWithoutInformation) {
  TvlExtendedStylePainters* registry = vlGetStylePainterRegistry();
  ASSERT_TRUE(registry->Register(u"SbNoInfo", ClassOf<TSbSkinWithoutInfoPainter>(), nullptr));
  Finally unregister([&] { registry->Unregister(u"SbNoInfo"); });
  Picture("status-bar-skin-without-information", [](TnbStatusBar* bar) {
    bar->SetColor(TColor(0xC0E0F0));
    bar->SetPaintStyle(stpsUseLookAndFeel);
    bar->LookAndFeel()->SetSkinName(u"SbNoInfo");
    ASSERT_EQ(bar->Painter(), ClassOf<TnbStatusBarSkinPainter>());
  });
}

}  // namespace
