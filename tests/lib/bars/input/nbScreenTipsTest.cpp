// Screen tips: the repository and its fonts, the tip's names and bands, the
// layout at 96 and 144 pixels per inch, and a tip shown for a hovered
// toolbar button; the pictures of a plain hint and a screen tip.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "lib/bars/input/nbBarHints.h"
#include "lib/bars/input/nbScreenTips.h"
#include "lib/foundation/vlGraphics.h"
#include "platform/win/GdiInternal.h"
#include "tests/lib/bars/windows/SubMenuFixture.h"
#include "tests/support/ReferencePictures.h"

namespace submenutest {
namespace {

class ScreenTipsTest : public SubMenuFixture {
 protected:
  // The new tip's header is saved before it is cleared, so NamesBandsAndTheItemsReference can
  // check that it started equal to the name.
  void SetUp() override {
    SubMenuFixture::SetUp();
    Repository = New<TnbBarScreenTipRepository>(static_cast<TComponent*>(Form));
    Tip = Repository->Items()->Add();
    // A new tip's header is its name; the tests start without a header.
    InitialHeader = Tip->Header()->Text();
    Tip->Header()->SetText(String());
  }
  // The layouts are freed before the repository they refer to. SetPixelsPerInch(0) clears the
  // value set by the pixels-per-inch test.
  void TearDown() override {
    TearDownInfos();
    win::gdi::SetPixelsPerInch(0);
    FreeAndNil(Repository);
    SubMenuFixture::TearDown();
  }
  // The tip laid out on a screen canvas.
  TnbBarScreenTipViewInfo* Layout(const String& AHint = String(), const String& AShortCut = String()) {
    auto* info = NewBy<TnbBarScreenTipViewInfo>(&TnbBarScreenTipViewInfo::CreateEx, static_cast<TnbBarManager*>(nullptr),
                                                static_cast<TnbBarPainter*>(nullptr), Tip, AHint, AShortCut);
    TBitmap* bitmap = New<TBitmap>();
    bitmap->SetSize(10, 10);
    TvlCanvas* canvas = New<TvlCanvas>(bitmap->Canvas());
    info->Calculate(canvas);
    Free(canvas);
    Free(bitmap);
    Infos.push_back(info);
    return info;
  }
  void TearDownInfos() {
    for (auto* i : Infos) Free(i);
    Infos.clear();
  }
  // Returns a teal bitmap that the caller owns and must free.
  static TBitmap* NewGlyph(Integer W, Integer H) {
    TBitmap* b = New<TBitmap>();
    b->SetSize(W, H);
    b->Canvas()->Brush()->SetColor(clTeal);
    b->Canvas()->FillRect(TRect{0, 0, W, H});
    return b;
  }

  TnbBarScreenTipRepository* Repository{};
  TnbBarScreenTip* Tip{};
  String InitialHeader;
  std::vector<TnbBarScreenTipViewInfo*> Infos;
};

TEST_F(ScreenTipsTest, TheAutomaticWidthFollowsTheScreensPixelsPerInch) {
  struct Case {
    int Ppi;
    Boolean Glyph;
    Integer Width;
  };
  // The 144 ppi widths are the 96 ppi ones scaled by 144/96: 210 × 1.5 = 315 and 318 × 1.5 = 477.
  // Both GetWidth and the calculated bounds must agree.
  const Case cases[] = {{96, false, 210}, {96, true, 318}, {144, false, 315}, {144, true, 477}};
  TBitmap* glyph = NewGlyph(32, 32);
  Finally freeGlyph([&] { Free(glyph); });
  Tip->Header()->SetText(u"Kart");
  Tip->Description()->SetText(u"Kart yükler");
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.Ppi << (c.Glyph ? " with glyph" : ""));
    win::gdi::SetPixelsPerInch(c.Ppi);
    if (c.Glyph)
      Tip->Description()->SetGlyph(glyph);
    else
      Tip->Description()->Glyph()->SetSize(0, 0);
    EXPECT_EQ(Tip->GetWidth(), c.Width);
    EXPECT_EQ(Layout()->BoundsRect().Width(), c.Width);
  }
  // A Width of its own is taken as it is.
  Tip->SetWidth(150);
  // An explicit width turns off the automatic one, whatever the ppi.
  EXPECT_EQ(Tip->GetWidth(), 150);
  TearDownInfos();
}

TEST_F(ScreenTipsTest, AWideDescriptionGlyphIsScaledToItsColumn) {
  TBitmap* glyph = NewGlyph(200, 100);
  Finally freeGlyph([&] { Free(glyph); });
  Tip->Description()->SetGlyph(glyph);
  Tip->Description()->SetText(u"Seri portu seçer");
  TnbBarScreenTipViewInfo* info = Layout();
  ASSERT_EQ(info->BandViewInfosCount(), 1);
  TnbBarScreenTipBandViewInfo* band = info->BandViewInfos(0);
  // The 200×100 glyph is scaled down to 94×47, keeping its 2:1 shape.
  EXPECT_EQ(band->GlyphSize().cx, 94);
  EXPECT_EQ(band->GlyphSize().cy, 47);
  // The glyph centred in its column from the margin, the text after it.
  EXPECT_EQ(band->GlyphBounds().Left, 14);
  EXPECT_EQ(band->GlyphBounds().Top, 6);
  // With a 14 pixel margin, the text starts at 14 + 94 + 14 = 122 and ends at 318 − 14 = 304 in
  // the 318 pixel tip.
  EXPECT_EQ(band->TextBounds().Left, 14 + 94 + 14);
  EXPECT_EQ(band->TextBounds().Right, 318 - 14);
  // The height is the taller of glyph and text plus 12, e.g. 47 + 12 = 59 when the text is
  // shorter.
  EXPECT_EQ(info->BoundsRect().Height(), std::max(47, band->TextSize().cy) + 12);
  TearDownInfos();
}

TEST_F(ScreenTipsTest, TheHintBecomesTheHeaderWithUseHintAsHeader) {
  Tip->Header()->SetText(u"Başlık");
  for (Boolean use : {false, true}) {
    SCOPED_TRACE(use);
    Tip->SetUseHintAsHeader(use);
    // The shortcut text is appended to whichever header is used.
    TnbBarScreenTipViewInfo* info = Layout(u"Seri Port Seç..", u" (Ctrl+K)");
    ASSERT_EQ(info->BandViewInfosCount(), 1);
    EXPECT_EQ(info->BandViewInfos(0)->Text(), use ? u"Seri Port Seç.. (Ctrl+K)" : u"Başlık (Ctrl+K)");
  }
  TearDownInfos();
}

TEST_F(ScreenTipsTest, ALongHeaderWidensTheTipAndALongDescriptionWraps) {
  Tip->Header()->SetText(u"Bu başlık iki yüz on pikselden çok daha uzun bir satırdır, tek satırda kalır");
  TnbBarScreenTipViewInfo* header = Layout();
  ASSERT_EQ(header->BandViewInfosCount(), 1);
  const Integer textWidth = header->BandViewInfos(0)->TextSize().cx;
  ASSERT_GT(textWidth, 210);
  // A header wider than 210 stretches the tip to its text plus 12 and stays on one line.
  EXPECT_EQ(header->BoundsRect().Width(), textWidth + 12);
  Tip->Header()->SetText(u"Kısa");
  Tip->Description()->SetText(u"Bu açıklama iki yüz on piksele sığmaz; satırlara bölünür ve tip genişlemez.");
  TnbBarScreenTipViewInfo* wrapped = Layout();
  ASSERT_EQ(wrapped->BandViewInfosCount(), 2);
  // A long description keeps the 210 width and grows taller instead, so its band is taller than
  // the header's single line.
  EXPECT_EQ(wrapped->BoundsRect().Width(), 210);
  const Integer oneLine = wrapped->BandViewInfos(0)->TextSize().cy;
  EXPECT_GT(wrapped->BandViewInfos(1)->TextSize().cy, oneLine);
  TearDownInfos();
}

TEST_F(ScreenTipsTest, TheStandardFooterAndTheRepositoryFonts) {
  Tip->Footer()->SetText(u"Kendi alt bilgisi");
  Repository->StandardFooter()->SetText(u"F1: Yardım");
  TnbBarScreenTipViewInfo* own = Layout();
  ASSERT_EQ(own->BandViewInfosCount(), 1);
  // Without UseStandardFooter the tip's own footer is shown, not the repository's.
  EXPECT_EQ(own->BandViewInfos(0)->Text(), u"Kendi alt bilgisi");
  Tip->SetUseStandardFooter(true);
  TnbBarScreenTipViewInfo* standard = Layout();
  ASSERT_EQ(standard->BandViewInfosCount(), 1);
  EXPECT_EQ(standard->BandViewInfos(0)->Band(), Repository->StandardFooter());
  EXPECT_EQ(standard->BandViewInfos(0)->Text(), u"F1: Yardım");
  TearDownInfos();
  // Fonts: the hint font in the tip colour, bold for titles, until one is
  // changed: then the repository's own.
  for (auto type : {stbHeader, stbDescription, stbFooter}) {
    TFont* font = Repository->GetFont(type);
    EXPECT_EQ(font->Color(), nbScreenTipTextColor);
    // Header and footer fonts are bold and the description's is not, all in nbScreenTipTextColor.
    EXPECT_EQ(font->Style().Contains(fsBold), type != stbDescription);
  }
  EXPECT_TRUE(Repository->AssignedFonts().Empty());
  // Changing one repository font marks only that band type as assigned. The standard footer then
  // uses the repository's footer font, while the tip's header still has a font of its own.
  Repository->FooterFont()->SetSize(14);
  EXPECT_TRUE(Repository->AssignedFonts().Contains(stbFooter));
  EXPECT_EQ(Repository->StandardFooter()->GetFont(), Repository->FooterFont());
  EXPECT_NE(Tip->Header()->GetFont(), Repository->HeaderFont());
}

TEST_F(ScreenTipsTest, NamesBandsAndTheItemsReference) {
  // The header follows the name while it equals it.
  EXPECT_EQ(InitialHeader, Tip->Name());
  EXPECT_EQ(Tip->Name(), u"ScreenTip1");
  // While the header text equals the name, renaming carries the header along. After it is set to
  // other text, a rename leaves it alone.
  Tip->Header()->SetText(Tip->Name());
  Tip->SetName(u"SeriPortTip");
  EXPECT_EQ(Tip->Header()->Text(), u"SeriPortTip");
  Tip->Header()->SetText(u"Seri Port");
  Tip->SetName(u"Baska");
  EXPECT_EQ(Tip->Header()->Text(), u"Seri Port");
  EXPECT_EQ(Tip->DisplayName(), u"Baska - 'Seri Port'");
  EXPECT_EQ(Tip->Header()->TextAlign(), stbtaRight);
  Log->Events.clear();
  Tip->Description()->OnChange = TNotifyEvent(Log, &TEventLog::Click);
  Tip->Description()->SetText(u"a");
  // Setting the same text again raises no OnChange. The text, the alignment and the glyph changes
  // give at least three.
  Tip->Description()->SetText(u"a");  // unchanged: no event
  Tip->Description()->SetTextAlign(stbtaLeft);
  TBitmap* glyph = NewGlyph(8, 8);
  Tip->Description()->SetGlyph(glyph);
  Free(glyph);
  EXPECT_GE(Log->Count(u"click"), 3);
  EXPECT_EQ(Log->Count(u"click") >= 3, true);
  Tip->Description()->OnChange = TNotifyEvent();
  // An item keeps the tip until the tip goes.
  ShowMainWindow();
  TnbBarItem* item = Item(u"nbBarButton2");
  item->SetScreenTip(Tip);
  EXPECT_EQ(item->ScreenTip(), Tip);
  // Freeing the tip clears the item's reference to it, and FreeAndNil leaves the fixture's Tip
  // null as well.
  FreeAndNil(Tip);
  EXPECT_EQ(item->ScreenTip(), nullptr);
}

// The tip of a hovered toolbar button: the screen-tip window's pause, its
// rounded region, and the time it stays.
TEST_F(ScreenTipsTest, AHoveredButtonShowsItsScreenTip) {
  ShowMainWindow();
  TnbBar* toolbar = Manager->Bars()->Add();
  TnbBarItemLink* link = toolbar->ItemLinks()->Add();
  link->SetItem(Item(u"nbBarButton2"));
  toolbar->SetDockingStyle(dsTop);
  toolbar->SetRow(1);
  toolbar->SetVisible(true);
  Pump();
  Tip->Header()->SetText(u"Seri Port");
  Tip->Description()->SetText(u"Kart okuyucunun bağlı olduğu seri portu seçer.");
  Item(u"nbBarButton2")->SetScreenTip(Tip);
  const TPoint p = Middle(ScreenRect(link));
  Display.MouseMove(p.X, p.Y);
  Pump();
  // 1010 ms is past the 900 ms pause the window reports, so the tip is up.
  Wait(1010);
  TnbBarHintWindow* w = nbBarHintWindow();
  ASSERT_TRUE(w->HandleAllocated() && win::IsWindowVisible(w->Handle()));
  EXPECT_TRUE(w->IsScreenTipWindow());
  EXPECT_EQ(w->ShowHintTime(), 900);
  EXPECT_EQ(w->HideHintTime(), 200000);
  EXPECT_EQ(w->Width(), 210);
  auto* info = dynamic_cast<TnbBarScreenTipViewInfo*>(w->ViewInfo());
  ASSERT_NE(info, nullptr);
  EXPECT_EQ(info->BandViewInfosCount(), 2);
  // The tip must still show 100000 ms in. The further 100010 ms takes the total to 200010, past
  // the 200000 ms hide time.
  Wait(100000);
  EXPECT_TRUE(win::IsWindowVisible(w->Handle()));
  Wait(100010);
  EXPECT_FALSE(win::IsWindowVisible(w->Handle()));
}

// The pictures, enlarged twice: a plain hint, and a screen tip with a
// description glyph and the standard footer.
TEST_F(ScreenTipsTest, PicturesOfAHintAndAScreenTip) {
  // The reference pictures depend on the program's fonts, so the test is skipped rather than
  // compared with other glyphs.
  if (!testing_support::ProgramFontsInstalled()) GTEST_SKIP() << "the program's fonts are not installed";
  ShowMainWindow();
  TnbBar* toolbar = Manager->Bars()->Add();
  TnbBarItemLink* plain = toolbar->ItemLinks()->Add();
  plain->SetItem(Item(u"nbBarButton2"));
  TnbBarItemLink* tipped = toolbar->ItemLinks()->Add();
  tipped->SetItem(Item(u"nbBarButton1"));
  toolbar->SetDockingStyle(dsTop);
  toolbar->SetRow(1);
  toolbar->SetVisible(true);
  Pump();
  TBitmap* glyph = NewGlyph(48, 48);
  glyph->Canvas()->Brush()->SetColor(clYellow);
  glyph->Canvas()->FillRect(TRect{12, 12, 36, 36});
  Finally freeGlyph([&] { Free(glyph); });
  Tip->Header()->SetText(u"Program Hakkında");
  Tip->Description()->SetText(u"Programın sürümünü ve kart okuyucunun durumunu gösterir.");
  Tip->Description()->SetGlyph(glyph);
  Tip->SetUseStandardFooter(true);
  Repository->StandardFooter()->SetText(u"Yardım için F1");
  Item(u"nbBarButton1")->SetScreenTip(Tip);
  const struct {
    TnbBarItemLink* Link;
    const char* Name;
  } shots[] = {{plain, "hint-plain"}, {tipped, "screen-tip-glyph-footer"}};
  for (const auto& shot : shots) {
    SCOPED_TRACE(shot.Name);
    // Moving the pointer off the bar and waiting before each hover means each shot's hint starts
    // from a hover of its own.
    const TPoint away = MainForm->ClientToScreen(TPoint{300, 300});
    Display.MouseMove(away.X, away.Y);
    Pump();
    Wait(500);
    const TPoint p = Middle(ScreenRect(shot.Link));
    Display.MouseMove(p.X, p.Y);
    Pump();
    Wait(1010);
    TnbBarHintWindow* w = nbBarHintWindow();
    ASSERT_TRUE(win::IsWindowVisible(w->Handle()));
    win::PaintPendingWindows();
    Display.Compose();
    const TRect b = w->BoundsRect();
    const int width = b.Width(), height = b.Height(), scale = 2;
    // The copy is enlarged twice in each direction, so the buffer holds width × 2 × height × 2
    // pixels.
    std::vector<uint32_t> big(size_t(width * scale) * size_t(height * scale));
    const std::vector<uint32_t>& screen = Display.Pixels();
    // Each screen pixel fills a 2×2 block, because the source is read at x / 2 and y / 2. Enlarged
    // pixel (3, 5), for example, reads screen pixel (b.Left + 1, b.Top + 2).
    for (int y = 0; y < height * scale; ++y)
      for (int x = 0; x < width * scale; ++x)
        big[size_t(y) * size_t(width * scale) + size_t(x)] =
            screen[size_t(b.Top + y / scale) * size_t(Display.Width()) + size_t(b.Left + x / scale)];
    testing_support::ExpectMatchesReference(big.data(), width * scale, height * scale,
                                            std::string(CL_SOURCE_DIR) + "/tests/lib/bars/reference/" +
                                                shot.Name + ".png",
                                            shot.Name);
  }
}

}  // namespace
}  // namespace submenutest
