// Reference pictures of the flat and the Office 2003 looks on the headless
// screen in the fixed test font: the main menu bar, a docked toolbar with
// normal, hot, pressed, hot and pressed, checked and disabled buttons and a
// separator, a truncated toolbar with its mark, a vertical toolbar, a
// floating toolbar with caption and close button; then the small marks
// enlarged (mark with its customize arrow and chevrons, grip, floating
// caption).
#include <gtest/gtest.h>

#include <unistd.h>

#include <string>
#include <vector>

#include "lib/bars/controls/nbBarItemControls.h"
#include "lib/bars/effects/nbFader.h"
#include "lib/bars/painters/nbBarPainters.h"
#include "platform/rtl/Finally.h"
#include "platform/vcl/Graphics.h"
#include "platform/vcl/ImgList.h"
#include "platform/win/FontMap.h"
#include "platform/win/Gdi.h"
#include "platform/win/UxTheme.h"
#include "tests/lib/bars/windows/ToolbarFixture.h"
#include "tests/support/ReferencePictures.h"

namespace {

using toolbartest::TTestButton;

const char* const kLooksFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

// A glyph: a navy frame, yellow inside, a red diagonal.
TImageList* NewLooksGlyphs() {
  TImageList* list = NewBy<TImageList>(&TImageList::CreateSize, 16, 16);
  TBitmap* b = New<TBitmap>();
  b->SetSize(16, 16);
  TCanvas* c = b->Canvas();
  c->Brush()->SetColor(clNavy);
  c->FillRect(TRect{0, 0, 16, 16});
  c->Brush()->SetColor(clYellow);
  c->FillRect(TRect{3, 3, 13, 13});
  for (Integer i = 3; i < 13; ++i) c->SetPixels(i, i, clRed);
  list->Add(b, nullptr);
  Free(b);
  return list;
}

class LooksPicturesTest : public toolbartest::ToolbarFixture {
 protected:
  void SetUp() override {
    if (access(kLooksFont, R_OK) != 0) GTEST_SKIP() << "picture font missing: " << kLooksFont;
    win::fontmap::SetFontFileOverride(kLooksFont);
    ToolbarFixture::SetUp();
    nbSetToolbarItemMeasure([](TnbBarControl* ABarControl, TnbBarItemLink* ALink) {
      ALink->CreateControl();
      return toolbartest::SizeFromTag(ABarControl, ALink);
    });
    Manager->SetHideFloatingBarsWhenInactive(false);
    Form->SetBounds(0, 0, 360, 220);
    Form->SetColor(clAppWorkSpace);
    Manager->Font()->SetName(u"Tahoma");
    Manager->Font()->SetHeight(-11);
    Glyphs = NewLooksGlyphs();
    Manager->SetImages(Glyphs);
  }
  void TearDown() override {
    if (Manager) Manager->SetImages(nullptr);
    ToolbarFixture::TearDown();
    Free(Glyphs);
    win::fontmap::SetFontFileOverride("");
  }
  TnbBarButton* Button(TnbBar* ABar, const String& ACaption, Integer AWidth, Integer AHeight, Integer AImage,
                       bool ABeginGroup = false) {
    auto* item = New<TnbBarButton>(static_cast<TComponent*>(Form));
    item->SetCategory(0);
    item->SetCaption(ACaption);
    item->SetImageIndex(AImage);
    item->SetTag(AWidth * 1000 + AHeight);
    ABar->ItemLinks()->Add(item)->SetBeginGroup(ABeginGroup);
    return item;
  }
  TnbBar* Bar(const String& ACaption) {
    TnbBar* bar = Manager->Bars()->Add();
    bar->SetCaption(ACaption);
    return bar;
  }
  TnbBarItemControl* ControlOf(TnbBar* ABar, Integer AIndex) { return ABar->ItemLinks()->Items(AIndex)->Control(); }

  // The scene; Tools, Edit and Float are kept for the enlarged pictures.
  void BuildScene() {
    TnbBar* menu = Bar(u"Ana Menü");
    menu->SetIsMainMenu(true);
    for (const char16_t* caption : {u"Dosya", u"Düzen", u"Yardım"}) Button(menu, caption, 44, 20, -1);
    Show(menu, dsTop);
    Tools = Bar(u"Araçlar");
    Tools->SetRow(1);
    Tools->SetDockedLeft(0);
    Button(Tools, u"Aç", 24, 22, 0);
    Button(Tools, u"Kaydet", 24, 22, 0);
    Button(Tools, u"Yükle", 24, 22, 0);
    Button(Tools, u"Sil", 24, 22, 0, true);
    TnbBarButton* checked = Button(Tools, u"Kilit", 24, 22, 0);
    checked->SetButtonStyle(bsChecked);
    checked->SetDown(true);
    Button(Tools, u"Kapalı", 24, 22, 0, true)->SetEnabled(false);
    Show(Tools, dsTop);
    Edit = Bar(u"Düzen");
    Edit->SetRow(1);
    Edit->SetDockedLeft(210);
    for (Integer i = 0; i < 9; ++i) Button(Edit, u"B", 24, 22, 0, i == 3);
    Show(Edit, dsTop);
    TnbBar* side = Bar(u"Yan");
    side->SetDockedTop(10);
    Button(side, u"C", 24, 22, 0);
    Button(side, u"D", 24, 22, 0, true);
    Show(side, dsLeft);
    Float = Bar(u"Yüzen");
    Button(Float, u"E", 24, 22, 0);
    Button(Float, u"F", 24, 22, 0);
    Button(Float, u"G", 24, 22, 0, true);
    Float->SetFloatClientWidth(80);
    TnbBarControl* floating = Show(Float, dsNone);
    floating->SetBounds(150, 110, floating->Width(), floating->Height());
    // States: Kaydet hot; Yükle and Sil held pressed (drawn hot while
    // held); Kilit checked (pressed, not hot); Kapalı disabled.
    TnbBarControl* tools = Tools->Control();
    ControlOf(Tools, 2)->SetPressed(true);
    ControlOf(Tools, 3)->SetPressed(true);
    tools->SetSelectedControl(ControlOf(Tools, 1));
    Pump();
  }
  void ExpectArea(const std::string& AName, const TRect& AArea, int AScale) {
    Form->Invalidate();
    win::RedrawWindow(nullptr, nullptr, nullptr,
                      win::RDW_INVALIDATE | win::RDW_ERASE | win::RDW_FRAME | win::RDW_ALLCHILDREN | win::RDW_UPDATENOW);
    Pump();
    Display.Compose();
    const int w = AArea.Width(), h = AArea.Height();
    std::vector<uint32_t> big(size_t(w * AScale) * size_t(h * AScale));
    const std::vector<uint32_t>& screen = Display.Pixels();
    for (int y = 0; y < h * AScale; ++y)
      for (int x = 0; x < w * AScale; ++x)
        big[size_t(y) * size_t(w * AScale) + size_t(x)] =
            screen[size_t(AArea.Top + y / AScale) * size_t(Display.Width()) + size_t(AArea.Left + x / AScale)];
    testing_support::ExpectMatchesReference(big.data(), w * AScale, h * AScale,
                                            std::string(CL_SOURCE_DIR) + "/tests/lib/bars/reference/" + AName + ".png",
                                            AName);
  }
  TRect WindowRect(TnbBar* ABar) {
    win::RECT r{};
    win::GetWindowRect(ABar->Control()->Handle(), &r);
    return TRect{r.left, r.top, r.right, r.bottom};
  }
  void ExpectLook(const std::string& ALook) {
    BuildScene();
    ASSERT_TRUE(Edit->Control()->Truncated());
    ExpectArea("bars-" + ALook, TRect{0, 0, 360, 220}, 2);
    const TRect e = WindowRect(Edit), t = WindowRect(Tools), f = WindowRect(Float);
    ExpectArea("bars-" + ALook + "-mark", TRect{e.Right - 26, e.Top, e.Right, e.Bottom}, 8);
    ExpectArea("bars-" + ALook + "-grip-and-buttons", TRect{t.Left, t.Top, t.Left + 180, t.Bottom}, 4);
    ExpectArea("bars-" + ALook + "-caption", TRect{f.Left, f.Top, f.Right, f.Top + 26}, 6);
  }

  TImageList* Glyphs{};
  TnbBar* Tools{};
  TnbBar* Edit{};
  TnbBar* Float{};
};

}  // namespace

TEST_F(LooksPicturesTest, TheFlatLook) {
  Manager->SetStyle(bmsFlat);
  ExpectLook("flat");
}

TEST_F(LooksPicturesTest, TheOffice2003Look) {
  Manager->SetStyle(bmsOffice11);
  ExpectLook("office2003");
}

// The themed look: the scene and a status-bar-like bar with its grip at the
// bottom; the grip and the floating caption enlarged.
TEST_F(LooksPicturesTest, TheThemedLook) {
  Manager->SetStyle(bmsXP);
  TnbBar* status = Bar(u"Durum");
  status->SetBorderStyle(bbsNone);
  status->SetWholeRow(true);
  status->SetSizeGrip(true);
  Button(status, u"Hazır", 60, 20, -1);
  Show(status, dsBottom);
  ASSERT_TRUE(status->IsStatusBarLike());
  ExpectLook("xp");
  const TRect s = WindowRect(status);
  ExpectArea("bars-xp-status-grip", TRect{s.Right - 24, s.Top, s.Right, s.Bottom}, 8);
}

// Themes off: the themed style paints as the enhanced one while the manager
// still answers it.
TEST_F(LooksPicturesTest, ThemedStyleWithoutThemesPaintsEnhanced) {
  BuildScene();
  Manager->SetStyle(bmsEnhanced);
  Pump();
  Form->Invalidate();
  win::RedrawWindow(nullptr, nullptr, nullptr,
                    win::RDW_INVALIDATE | win::RDW_ERASE | win::RDW_FRAME | win::RDW_ALLCHILDREN | win::RDW_UPDATENOW);
  Pump();
  Display.Compose();
  const std::vector<uint32_t> enhanced = Display.Pixels();
  win::SetThemesActive(false);
  Finally themesOn([] { win::SetThemesActive(true); });
  Manager->SetStyle(bmsXP);
  Pump();
  EXPECT_EQ(Manager->GetPaintStyle(), bmsXP);
  EXPECT_EQ(Manager->PainterClass(), TnbBarPainterClass(ClassOf<TnbBarEnhancedPainter>()));
  Form->Invalidate();
  win::RedrawWindow(nullptr, nullptr, nullptr,
                    win::RDW_INVALIDATE | win::RDW_ERASE | win::RDW_FRAME | win::RDW_ALLCHILDREN | win::RDW_UPDATENOW);
  Pump();
  Display.Compose();
  size_t differing = 0;
  for (size_t i = 0; i < enhanced.size(); ++i) differing += Display.Pixels()[i] != enhanced[i];
  EXPECT_EQ(differing, 0u);
}

TEST_F(LooksPicturesTest, TheSkinLook) {
  // The picture shows the hot button hot at once, not fading.
  nbFader()->SetState(fasDisabled);
  Finally fadeAgain([] { nbFader()->SetState(fasDefault); });
  Manager->SetStyle(bmsUseLookAndFeel);
  Manager->LookAndFeel()->SetSkinName(u"UserSkin");
  ASSERT_EQ(Manager->DefaultPainter()->ClassType(), nbBarSkinPainterClass().Class());
  ExpectLook("skin");
}
