// Reference pictures of the skin look (the built-in skin) beyond the bars
// scene of the looks: a borderless toolbar and a status-bar-like bar, the
// same scene without skin information, and a hot button fading in and out
// frame by frame on the manual clock. Also: a toolbar freed while its
// button and its mark fade.
#include <gtest/gtest.h>

#include <unistd.h>

#include <string>
#include <vector>

#include "lib/bars/controls/nbBarItemControls.h"
#include "lib/bars/effects/nbBarFadingHelpers.h"
#include "lib/bars/effects/nbFader.h"
#include "lib/bars/painters/nbBarSkinPainter.h"
#include "lib/lookandfeel/vlLookAndFeelPainters.h"
#include "lib/lookandfeel/vlLookAndFeels.h"
#include "lib/lookandfeel/vlOffice11LookAndFeelPainter.h"
#include "platform/rtl/Finally.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/Graphics.h"
#include "platform/vcl/ImgList.h"
#include "platform/win/Backend.h"
#include "platform/win/FontMap.h"
#include "platform/win/Gdi.h"
#include "tests/lib/bars/windows/ToolbarFixture.h"
#include "tests/support/ReferencePictures.h"

namespace {

class TSkinPicturesNoInfoPainter : public TvlOffice11LookAndFeelPainter {
  CL_CLASS(TSkinPicturesNoInfoPainter, TvlOffice11LookAndFeelPainter)
};

}  // namespace

CL_IMPLEMENT_CLASS(TSkinPicturesNoInfoPainter)

namespace {

// Sets a toolbar window's mark state as the mark's hot tracking does.
struct TMarkStateSetter : TnbBarControl {
  static void Set(TnbBarControl* AWindow, TnbBarMarkState AState) {
    const TnbBarMarkState old = AWindow->MarkState();
    static_cast<TMarkStateSetter*>(AWindow)->FMarkState = AState;
    nbBarControlMarkStateChanged(AWindow, old);
  }
};

const char* const kSkinPicturesFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

class SkinPicturesTest : public toolbartest::ToolbarFixture {
 protected:
  void SetUp() override {
    if (access(kSkinPicturesFont, R_OK) != 0) GTEST_SKIP() << "picture font missing: " << kSkinPicturesFont;
    win::fontmap::SetFontFileOverride(kSkinPicturesFont);
    ToolbarFixture::SetUp();
    nbSetToolbarItemMeasure([](TnbBarControl* ABarControl, TnbBarItemLink* ALink) {
      ALink->CreateControl();
      return toolbartest::SizeFromTag(ABarControl, ALink);
    });
    Manager->SetHideFloatingBarsWhenInactive(false);
    Form->SetBounds(0, 0, 300, 160);
    Form->SetColor(clAppWorkSpace);
    Manager->Font()->SetName(u"Tahoma");
    Manager->Font()->SetHeight(-11);
    Glyphs = NewBy<TImageList>(&TImageList::CreateSize, 16, 16);
    TBitmap* b = New<TBitmap>();
    b->SetSize(16, 16);
    b->Canvas()->Brush()->SetColor(clNavy);
    b->Canvas()->FillRect(TRect{0, 0, 16, 16});
    b->Canvas()->Brush()->SetColor(clYellow);
    b->Canvas()->FillRect(TRect{3, 3, 13, 13});
    Glyphs->Add(b, nullptr);
    Free(b);
    Manager->SetImages(Glyphs);
    Manager->SetStyle(bmsUseLookAndFeel);
    Manager->LookAndFeel()->SetSkinName(u"UserSkin");
    // A picture shows no fade: the hot button is hot at once.
    nbFader()->SetState(fasDisabled);
  }
  void TearDown() override {
    if (nbFader()) nbFader()->SetState(fasDefault);
    if (Manager) Manager->SetImages(nullptr);
    ToolbarFixture::TearDown();
    Free(Glyphs);
    win::fontmap::SetFontFileOverride("");
    if (FUnregister) vlGetStylePainterRegistry()->Unregister(u"SkinPicturesNoInfo");
  }
  TnbBarButton* Button(TnbBar* ABar, const String& ACaption, Integer AImage, bool ABeginGroup = false,
                       Integer AWidth = 24) {
    auto* item = New<TnbBarButton>(static_cast<TComponent*>(Form));
    item->SetCategory(0);
    item->SetCaption(ACaption);
    item->SetImageIndex(AImage);
    item->SetTag(AWidth * 1000 + 22);
    ABar->ItemLinks()->Add(item)->SetBeginGroup(ABeginGroup);
    return item;
  }
  TnbBar* Bar(const String& ACaption) {
    TnbBar* bar = Manager->Bars()->Add();
    bar->SetCaption(ACaption);
    return bar;
  }
  std::vector<uint32_t> Capture(const TRect& AArea) {
    Form->Invalidate();
    win::RedrawWindow(nullptr, nullptr, nullptr,
                      win::RDW_INVALIDATE | win::RDW_ERASE | win::RDW_FRAME | win::RDW_ALLCHILDREN | win::RDW_UPDATENOW);
    Pump();
    Display.Compose();
    std::vector<uint32_t> pixels;
    for (int y = AArea.Top; y < AArea.Bottom; ++y)
      for (int x = AArea.Left; x < AArea.Right; ++x)
        pixels.push_back(Display.Pixels()[size_t(y) * size_t(Display.Width()) + size_t(x)]);
    return pixels;
  }
  static void Expect(const std::vector<uint32_t>& APixels, int AWidth, int AScale, const std::string& AName) {
    const int h = int(APixels.size()) / AWidth;
    std::vector<uint32_t> big(size_t(AWidth * AScale) * size_t(h * AScale));
    for (int y = 0; y < h * AScale; ++y)
      for (int x = 0; x < AWidth * AScale; ++x)
        big[size_t(y) * size_t(AWidth * AScale) + size_t(x)] = APixels[size_t(y / AScale) * size_t(AWidth) + size_t(x / AScale)];
    testing_support::ExpectMatchesReference(big.data(), AWidth * AScale, h * AScale,
                                            std::string(CL_SOURCE_DIR) + "/tests/lib/bars/reference/" + AName + ".png",
                                            AName);
  }
  // A main menu, a borderless toolbar and a status-bar-like bar.
  void BuildBorderlessScene() {
    TnbBar* menu = Bar(u"Ana Menü");
    menu->SetIsMainMenu(true);
    Button(menu, u"Dosya", -1, false, 50);
    Show(menu, dsTop);
    TnbBar* plain = Bar(u"Düz");
    plain->SetRow(1);
    plain->SetBorderStyle(bbsNone);
    Button(plain, u"Aç", 0);
    Button(plain, u"Kaydet", 0);
    Button(plain, u"Sil", 0, true);
    Show(plain, dsTop);
    TnbBar* status = Bar(u"Durum");
    status->SetBorderStyle(bbsNone);
    status->SetWholeRow(true);
    Button(status, u"Hazır", -1, false, 50);
    Button(status, u"COM3", -1, true, 50);
    Show(status, dsBottom);
    plain->Control()->SetSelectedControl(plain->ItemLinks()->Items(1)->Control());
    Pump();
  }

  TImageList* Glyphs{};
  bool FUnregister = false;
};

TEST_F(SkinPicturesTest, BorderlessAndStatusBarLikeBars) {
  BuildBorderlessScene();
  Expect(Capture(TRect{0, 0, 300, 160}), 300, 2, "bars-skin-borderless-status");
}

TEST_F(SkinPicturesTest, WithoutSkinInformation) {
  ASSERT_TRUE(vlGetStylePainterRegistry()->Register(u"SkinPicturesNoInfo", ClassOf<TSkinPicturesNoInfoPainter>(),
                                                    nullptr));
  FUnregister = true;
  Manager->LookAndFeel()->SetSkinName(u"SkinPicturesNoInfo");
  ASSERT_TRUE(dynamic_cast<TnbBarSkinPainter*>(Manager->DefaultPainter()));
  BuildBorderlessScene();
  Expect(Capture(TRect{0, 0, 300, 160}), 300, 2, "bars-skin-without-information");
}

// A hot button fading in (4 frames 10 ms apart) and out (12 frames 20 ms
// apart) on the manual clock: each frame of the button, side by side, in
// two rows, enlarged three times.
TEST_F(SkinPicturesTest, HotButtonFadesFrameByFrame) {
  TnbFader* fader = nbFader();
  ASSERT_TRUE(fader);
  fader->SetState(fasEnabled);
  win::SetManualClock(true);
  Finally restore([&] {
    fader->Clear();
    fader->SetState(fasDefault);
    win::SetManualClock(false);
  });
  TnbBar* tools = Bar(u"Araçlar");
  Button(tools, u"Aç", 0);
  Button(tools, u"Kaydet", 0);
  TnbBarControl* window = Show(tools, dsTop);
  Pump();
  TnbBarItemControl* button = tools->ItemLinks()->Items(1)->Control();
  ASSERT_TRUE(button->CanFade());
  const TPoint origin = window->ClientToScreen(TPoint{0, 0});
  const TRect item = button->ItemBounds();
  const TRect area{origin.X + item.Left, origin.Y + item.Top, origin.X + item.Right, origin.Y + item.Bottom};
  std::vector<std::vector<uint32_t>> frames;
  auto run = [&](Integer AFrames, win::DWORD AGap) {
    // The timer ticks every 10 ms: a frame every AGap ms.
    for (Integer i = 0; i < AFrames; ++i) {
      for (win::DWORD t = 0; t < AGap; t += 10) {
        win::AdvanceManualClock(10);
        Application->ProcessMessages();
      }
      frames.push_back(Capture(area));
    }
  };
  window->SetSelectedControl(button);
  EXPECT_TRUE(fader->Contains(nbItemControlFadingObject(button)));
  frames.push_back(Capture(area));
  run(5, 10);  // four frames, then the end look
  EXPECT_FALSE(fader->Contains(nbItemControlFadingObject(button)));
  window->SetSelectedControl(nullptr);
  EXPECT_TRUE(fader->Contains(nbItemControlFadingObject(button)));
  frames.push_back(Capture(area));
  run(13, 20);
  EXPECT_FALSE(fader->Contains(nbItemControlFadingObject(button)));
  // The frames of a direction differ from each other.
  for (size_t i = 1; i < 5; ++i) EXPECT_NE(frames[i], frames[i - 1]) << i;
  // Two rows: the fade in (start look and 5 ticks), the fade out (start
  // look and 13 ticks).
  const int w = item.Width(), h = item.Height(), columns = 14;
  std::vector<uint32_t> sheet(size_t(w * columns) * size_t(h * 2 + 2), 0xFFFFFF);
  for (size_t f = 0; f < frames.size(); ++f) {
    const int row = f < 6 ? 0 : 1, column = f < 6 ? int(f) : int(f) - 6;
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x)
        sheet[size_t(row * (h + 2) + y) * size_t(w * columns) + size_t(column * w + x)] = frames[f][size_t(y * w + x)];
  }
  Expect(sheet, w * columns, 3, "bars-skin-button-fade");
}

// A toolbar freed while its button and its mark fade: both elements leave
// the fader before the objects go.
TEST_F(SkinPicturesTest, ToolbarFreedWhileFading) {
  TnbFader* fader = nbFader();
  fader->SetState(fasEnabled);
  Finally restore([&] {
    fader->Clear();
    fader->SetState(fasDefault);
  });
  TnbBar* tools = Bar(u"Araçlar");
  for (Integer i = 0; i < 12; ++i) Button(tools, u"B", 0);
  TnbBarControl* window = Show(tools, dsTop);
  Form->SetWidth(120);
  Pump();
  window = tools->Control();
  // A button the shortened bar shows.
  TnbBarItemControl* button = nullptr;
  for (Integer i = 0; i < tools->ItemLinks()->Count() && !button; ++i)
    if (TnbBarItemControl* c = tools->ItemLinks()->Items(i)->Control(); c && c->ItemBounds().Width() > 0) button = c;
  ASSERT_TRUE(button);
  window->SetSelectedControl(button);
  TMarkStateSetter::Set(window, msSelected);
  EXPECT_TRUE(fader->Contains(nbItemControlFadingObject(button)));
  EXPECT_EQ(fader->Contains(nbBarControlMarkFadingHelper(window)), window->IsMarkVisible());
  const Integer running = fader->List()->Count();
  EXPECT_GE(running, 1);
  Free(tools);
  Pump();
  EXPECT_EQ(fader->List()->Count(), 0);
  EXPECT_FALSE(fader->TimerEnabled());
}

// A pressed mark never fades; a normal one fades in and a hot one out.
TEST_F(SkinPicturesTest, MarkFadesByState) {
  TnbFader* fader = nbFader();
  fader->SetState(fasEnabled);
  Finally restore([&] {
    fader->Clear();
    fader->SetState(fasDefault);
  });
  TnbBar* tools = Bar(u"Araçlar");
  for (Integer i = 0; i < 12; ++i) Button(tools, u"B", 0);
  Show(tools, dsTop);
  Form->SetWidth(120);
  Pump();
  TnbBarControl* window = tools->Control();
  ASSERT_TRUE(window->IsMarkVisible());
  TObject* mark = nbBarControlMarkFadingHelper(window);
  TMarkStateSetter::Set(window, msSelected);
  TnbFadingElement* e = nullptr;
  ASSERT_TRUE(fader->Find(mark, e));
  EXPECT_EQ(e->State(), fsFadeIn);
  TMarkStateSetter::Set(window, msNone);
  ASSERT_TRUE(fader->Find(mark, e));
  EXPECT_EQ(e->State(), fsFadeOut);
  TMarkStateSetter::Set(window, msSelected);
  TMarkStateSetter::Set(window, msPressed);
  EXPECT_FALSE(fader->Contains(mark));
  TMarkStateSetter::Set(window, msNone);  // from pressed: no fade
  EXPECT_FALSE(fader->Contains(mark));
  // With another painter nothing fades.
  Manager->SetStyle(bmsEnhanced);
  Pump();
  window = tools->Control();
  TMarkStateSetter::Set(window, msSelected);
  EXPECT_FALSE(fader->Contains(nbBarControlMarkFadingHelper(window)));
  window->SetSelectedControl(tools->ItemLinks()->Items(0)->Control());
  EXPECT_EQ(fader->List()->Count(), 0);
}

}  // namespace
