// Reference pictures of the panel styles in each status bar painter, on a
// sizeable form 340 pixels wide, enlarged twice. Each picture has two rows,
// 4 white pixels apart, each a bar of four panels: a text panel with a
// 16 x 16 image, a container panel holding a progress control, a
// state-indicator panel (green, red and gray lamps) and a keyboard-state
// panel with Caps Lock on. The first row draws each key in its own bevel;
// the second puts the keys in the panel's bevel (FullRect), shows a long
// path with the smart-path ellipsis and a progress control that keeps its
// bounds inside its container, which paints the panel's background. A picture of the seven lamps, enlarged
// four times, shows the lamp bitmaps themselves.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "lib/bars/statusbar/nbStatusBarKeyboardState.h"
#include "lib/bars/statusbar/nbStatusBarPainters.h"
#include "lib/bars/statusbar/nbStatusBarPanelStyles.h"
#include "lib/lookandfeel/nbThemeManager.h"
#include "platform/vcl/ImgList.h"
#include "tests/lib/bars/statusbar/StatusBarFixture.h"
#include "tests/lib/foundation/ReferencePicture.h"
#include "tests/support/ReferencePictures.h"

namespace {

// A progress bar: navy over 60 % of its width, white after.
class TSbPictureProgress : public TCustomControl {
  CL_CLASS(TSbPictureProgress, TCustomControl)

 protected:
  void Paint() override {
    Canvas()->Brush()->SetColor(clWhite);
    Canvas()->FillRect(TRect{0, 0, Width(), Height()});
    Canvas()->Brush()->SetColor(clNavy);
    Canvas()->FillRect(TRect{0, 0, Width() * 60 / 100, Height()});
  }
};

}  // namespace

CL_IMPLEMENT_CLASS(TSbPictureProgress)

namespace {

constexpr int kGap = 4;
constexpr int kScale = 2;

class StatusBarStylesPictures : public statusbartest::StatusBarFixture {
 protected:
  void SetUp() override {
    if (!foundation_test::ReferenceFontAvailable()) GTEST_SKIP() << "no reference font";
    Font = std::make_unique<foundation_test::TReferenceFont>();
    StatusBarFixture::SetUp();
    Form->SetBorderStyle(bsSizeable);
    Form->SetClientWidth(460);
    Form->SetClientHeight(60);
    Pump();
    testing_support::ReleaseInjectedInput();
    Display.SetSystemLockKeys(true, false, false);
    Images = NewBy<TImageList>(&TImageList::CreateSize, 16, 16);
    TBitmap* b = New<TBitmap>();
    b->SetSize(16, 16);
    TCanvas* c = b->Canvas();
    c->Brush()->SetColor(clTeal);
    c->FillRect(TRect{0, 0, 16, 16});
    c->Brush()->SetColor(clYellow);
    c->FillRect(TRect{3, 3, 13, 13});
    Images->Add(b, nullptr);
    Free(b);
  }
  void TearDown() override {
    if (!Font) return;
    StatusBarFixture::TearDown();
    Free(Images);
    Font.reset();
  }

  // A bar of the four styles; AFullRect puts the keys in the panel's bevel.
  TnbStatusBar* NewStylesBar(Boolean AFullRect) {
    TnbStatusBar* bar = NewBar();
    bar->SetImages(Images);
    TnbStatusBarPanel* text = bar->Panels()->Add();
    text->SetWidth(96);
    auto* textStyle = static_cast<TnbStatusBarTextPanelStyle*>(text->PanelStyle());
    textStyle->SetImageIndex(0);
    if (AFullRect) {
      text->SetText(u"C:\\Kart\\Kayıtlar\\2026\\log.db");
      textStyle->SetEllipsisType(nbetSmartPath);
    } else {
      text->SetText(u"Port COM3");
    }
    TnbStatusBarPanel* container = bar->Panels()->Add();
    container->SetPanelStyleClass(ClassOf<TnbStatusBarContainerPanelStyle>());
    container->SetWidth(60);
    auto* containerStyle = static_cast<TnbStatusBarContainerPanelStyle*>(container->PanelStyle());
    auto* progress = New<TSbPictureProgress>(static_cast<TComponent*>(Form));
    progress->SetParent(containerStyle->Container());
    if (AFullRect) {
      // The container's own background (the painter's, through the
      // control) shows around a progress control that keeps its bounds.
      containerStyle->SetAlignControl(false);
      progress->SetBounds(4, 3, 40, 9);
    }
    TnbStatusBarPanel* lamps = bar->Panels()->Add();
    lamps->SetPanelStyleClass(ClassOf<TnbStatusBarStateIndicatorPanelStyle>());
    auto* lampStyle = static_cast<TnbStatusBarStateIndicatorPanelStyle*>(lamps->PanelStyle());
    for (TnbStatusBarStateIndicatorType type : {sitGreen, sitRed, sitOff})
      lampStyle->Indicators()->Add()->SetIndicatorType(type);
    TnbStatusBarPanel* keys = bar->Panels()->Add();
    keys->SetPanelStyleClass(ClassOf<TnbStatusBarKeyboardStatePanelStyle>());
    static_cast<TnbStatusBarKeyboardStatePanelStyle*>(keys->PanelStyle())->SetFullRect(AFullRect);
    return bar;
  }

  void Capture(TnbStatusBar* ABar) {
    ABar->Invalidate();
    Pump();
    win::RedrawWindow(ABar->Handle(), nullptr, nullptr, win::RDW_INVALIDATE | win::RDW_UPDATENOW | win::RDW_ALLCHILDREN);
    Pump();
    Display.Compose();
    const TPoint origin = ABar->ClientToScreen(TPoint{0, 0});
    Width = ABar->Width();
    if (!Rows.empty()) Rows.insert(Rows.end(), size_t(Width) * kGap, 0xFFFFFF);
    for (int y = 0; y < ABar->Height(); ++y)
      for (int x = 0; x < Width; ++x)
        Rows.push_back(Display.Pixels()[size_t(origin.Y + y) * size_t(Display.Width()) + size_t(origin.X + x)]);
  }

  void ExpectRows(const std::string& AName, int AScale = kScale) {
    const int h = int(Rows.size()) / Width;
    std::vector<uint32_t> big(size_t(Width * AScale) * size_t(h * AScale));
    for (int y = 0; y < h * AScale; ++y)
      for (int x = 0; x < Width * AScale; ++x)
        big[size_t(y) * size_t(Width * AScale) + size_t(x)] =
            Rows[size_t(y / AScale) * size_t(Width) + size_t(x / AScale)];
    testing_support::ExpectMatchesReference(big.data(), Width * AScale, h * AScale,
                                            std::string(CL_SOURCE_DIR) + "/tests/lib/bars/reference/" + AName + ".png",
                                            AName);
  }

  template <class F>
  void Picture(const std::string& AName, F ASetUp) {
    for (Boolean fullRect : {false, true}) {
      TnbStatusBar* bar = NewStylesBar(fullRect);
      ASetUp(bar);
      ASSERT_TRUE(bar->IsSizeGripVisible());
      Capture(bar);
      Free(bar);
    }
    ExpectRows(AName);
  }

  std::unique_ptr<foundation_test::TReferenceFont> Font;
  TImageList* Images{};
  std::vector<uint32_t> Rows;
  int Width = 0;
};

TEST_F(StatusBarStylesPictures, Standard) {
  Picture("status-bar-styles-standard", [](TnbStatusBar*) {});
}

TEST_F(StatusBarStylesPictures, Flat) {
  Picture("status-bar-styles-flat", [](TnbStatusBar* bar) { bar->SetPaintStyle(stpsFlat); });
}

TEST_F(StatusBarStylesPictures, Office2003) {
  Picture("status-bar-styles-office2003", [](TnbStatusBar* bar) { bar->SetPaintStyle(stpsOffice11); });
}

TEST_F(StatusBarStylesPictures, Themed) {
  if (!nbAreThemesAvailable(TnbThemedObjectTypes{totStatus})) GTEST_SKIP() << "no themes";
  Picture("status-bar-styles-themed", [](TnbStatusBar* bar) {
    bar->SetPaintStyle(stpsXP);
    ASSERT_EQ(bar->Painter(), ClassOf<TnbStatusBarXPPainter>());
  });
}

TEST_F(StatusBarStylesPictures, Skin) {
  Picture("status-bar-styles-skin", [](TnbStatusBar* bar) {
    bar->SetPaintStyle(stpsUseLookAndFeel);
    bar->LookAndFeel()->SetSkinName(u"UserSkin");
    ASSERT_EQ(bar->Painter(), ClassOf<TnbStatusBarSkinPainter>());
  });
}

// The seven lamps in type order, 3 white pixels apart, enlarged four times.
TEST_F(StatusBarStylesPictures, Lamps) {
  TnbStatusBar* bar = NewBar();
  TnbStatusBarPanel* panel = bar->Panels()->Add();
  panel->SetPanelStyleClass(ClassOf<TnbStatusBarStateIndicatorPanelStyle>());
  auto* style = static_cast<TnbStatusBarStateIndicatorPanelStyle*>(panel->PanelStyle());
  constexpr int kLampGap = 3;
  Width = 7 * 17 + 6 * kLampGap;
  Rows.assign(size_t(Width) * 8, 0xFFFFFF);
  for (Integer type = sitOff; type <= sitPurple; ++type) {
    TnbStatusBarStateIndicatorItem* item = style->Indicators()->Add();
    item->SetIndicatorType(TnbStatusBarStateIndicatorType(type));
    TBitmap* lamp = item->IndicatorBitmap();
    ASSERT_EQ(lamp->Width(), 17);
    ASSERT_EQ(lamp->Height(), 8);
    for (int y = 0; y < 8; ++y)
      for (int x = 0; x < 17; ++x) {
        const Integer rgb = ColorToRGB(lamp->Canvas()->Pixels(x, y));
        const uint32_t pixel = uint32_t((rgb & 0xFF) << 16 | (rgb & 0xFF00) | (rgb >> 16 & 0xFF));
        Rows[size_t(y) * size_t(Width) + size_t(type * (17 + kLampGap) + x)] = pixel;
      }
  }
  ExpectRows("status-bar-lamps", 4);
}

}  // namespace
