// Reference pictures of a drop-down menu in the flat, the Office 2003 and
// the themed looks, drawn through the looks' menu operations on a canvas in the fixed
// test font: border, client border, background (the Office 2003 band),
// items (their background through the look's menu background) normal with glyph, hot, disabled, checked without glyph, and one
// that begins a group with its separator.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "lib/bars/controls/nbBarButtonControls.h"
#include "lib/bars/painters/nbBarPainters.h"
#include "lib/foundation/vlGraphics.h"
#include "platform/vcl/Graphics.h"
#include "platform/win/Gdi.h"
#include "tests/lib/bars/BarsTestSupport.h"
#include "tests/lib/bars/controls/ItemControlsFixture.h"
#include "tests/lib/foundation/ReferencePicture.h"
#include "tests/support/ReferencePictures.h"

using namespace controlstest;

namespace {

// The test's menu window, with its background drawn by the look (the band
// of the Office 2003 look under the items).
class TLookMenuWindow : public TTestMenuWindow {
  CL_CLASS(TLookMenuWindow, TTestMenuWindow)
 public:
  void DrawBackground(win::HDC DC, const TRect& ARect, win::HBRUSH ABrush, TColor AColor, Boolean) override {
    // A canvas of its own on the DC selects its own objects: the DC's are
    // given back afterwards.
    const Integer saved = win::SaveDC(DC);
    TCanvas* canvas = New<TCanvas>();
    canvas->SetHandle(DC);
    TvlCanvas* look = New<TvlCanvas>(canvas);
    GetPainter()->SubMenuControlDrawBackground(this, look, ARect, ABrush, AColor);
    Free(look);
    canvas->SetHandle(nullptr);
    Free(canvas);
    win::RestoreDC(DC, saved);
  }
};

}  // namespace

CL_IMPLEMENT_CLASS(TLookMenuWindow)

namespace {

class LooksMenuPicturesTest : public ItemControlsFixture {
 protected:
  void SetUp() override {
    Font = std::make_unique<foundation_test::TReferenceFont>();
    ItemControlsFixture::SetUp();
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
  }
  void TearDown() override {
    if (Menu) Free(Menu);
    Manager->SetImages(nullptr);
    Free(Glyphs);
    ItemControlsFixture::TearDown();
    Font.reset();
  }
  void ExpectMenu(TnbBarManagerStyle AStyle, const char* AName, bool ACheckedWithGlyph = false) {
    Manager->SetStyle(AStyle);
    TnbBarPainter* painter = Manager->DefaultPainter();
    TnbBarPainter* look = painter;
    ASSERT_NE(look, nullptr);
    TnbBarPopupMenu* host = New<TnbBarPopupMenu>(static_cast<TComponent*>(Form));
    Menu = New<TLookMenuWindow>(static_cast<TComponent*>(Manager));
    Menu->SetPainter(look);
    Menu->SetBkBrush(look->SubMenuControlToolbarItemsBrush(Menu));
    struct Row {
      const char16_t* Caption;
      Integer Image;
      bool Enabled, Checked, BeginGroup;
    };
    std::vector<Row> rows = {
        {u"Seri Port Seç", 0, true, false, false},  {u"Kart Yükle", 0, true, false, false},
        {u"Kartı Sil", 0, false, false, false},     {u"Sesli Uyarı", -1, true, true, false},
        {u"Program Hakkında", -1, true, false, true},
    };
    if (ACheckedWithGlyph) rows.insert(rows.begin() + 4, Row{u"Kilitli", 0, true, true, false});
    for (const Row& row : rows) {
      auto* item = New<TnbBarButton>(static_cast<TComponent*>(Form));
      item->SetCaption(row.Caption);
      item->SetImageIndex(row.Image);
      item->SetEnabled(row.Enabled);
      if (row.Checked) {
        item->SetButtonStyle(bsChecked);
        item->SetDown(true);
      }
      host->ItemLinks()->Add(item)->SetBeginGroup(row.BeginGroup);
    }
    Menu->ShowLinks(host);
    for (Integer i = 0; i < host->ItemLinks()->Count(); ++i) host->ItemLinks()->Items(i)->CreateControl();

    bars_test::TTestPicture picture(170, ACheckedWithGlyph ? 164 : 140, clFuchsia);
    const win::HDC dc = picture.DC();
    TvlCanvas* canvas = New<TvlCanvas>(picture.Bitmap()->Canvas());
    const Integer bottom = picture.Height();
    // The skin look places its picture by the menu's own content rectangle.
    if (ACheckedWithGlyph) Menu->SetBounds(0, 0, 170, bottom);
    const TRect whole{0, 0, 170, bottom};
    const TRect client{1, 1, 169, bottom - 1};
    look->SubMenuControlDrawBackground(Menu, canvas, TRect{2, 2, 168, bottom - 2}, Menu->BkBrush(), clWindow);
    look->SubMenuControlDrawBorder(Menu, dc, whole);
    look->SubMenuControlDrawClientBorder(Menu, dc, client, look->BarToolbarBrush(Menu));
    Integer top = 2;
    for (Integer i = 0; i < host->ItemLinks()->Count(); ++i) {
      TnbBarItemControl* control = host->ItemLinks()->Items(i)->Control();
      if (rows[i].BeginGroup) {
        const Integer size = look->SubMenuControlBeginGroupSize();
        top += size;
        look->SubMenuControlDrawBeginGroup(Menu, control, canvas,
                                           look->SubMenuControlBeginGroupRect(Menu, control, TRect{2, top, 168, top}));
      }
      if (i == 1) Menu->SetSelectedControl(control);
      const Integer h = control->GetHeight();
      control->ItemLink()->SetItemRect(TRect{2, top, 168, top + h});
      control->Paint(canvas, TRect{2, top, 168, top + h}, ptMenu);
      top += h;
    }
    EXPECT_LE(top, bottom - 2) << "the picture is too small";
    Free(canvas);
    const int scale = 2, w = picture.Width() * scale, h = picture.Height() * scale;
    std::vector<uint32_t> big(size_t(w) * size_t(h));
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) big[size_t(y) * size_t(w) + size_t(x)] = picture.Pixel(x / scale, y / scale);
    testing_support::ExpectMatchesReference(
        big.data(), w, h, std::string(CL_SOURCE_DIR) + "/tests/lib/bars/reference/" + AName + ".png", AName);
  }

  std::unique_ptr<foundation_test::TReferenceFont> Font;
  TImageList* Glyphs{};
  TTestMenuWindow* Menu{};
};

}  // namespace

TEST_F(LooksMenuPicturesTest, TheFlatLook) { ExpectMenu(bmsFlat, "menu-flat"); }

TEST_F(LooksMenuPicturesTest, TheOffice2003Look) { ExpectMenu(bmsOffice11, "menu-office2003"); }

// The skin look (the built-in skin): the menu element and its side strip,
// the hot item's frame, a checked item without glyph (the check element
// centred) and one with its glyph (the check element's second image two
// pixels inside the glyph), the separator element.
TEST_F(LooksMenuPicturesTest, TheSkinLook) {
  Manager->LookAndFeel()->SetSkinName(u"UserSkin");
  ExpectMenu(bmsUseLookAndFeel, "menu-skin", true);
}

TEST_F(LooksMenuPicturesTest, TheThemedLook) { ExpectMenu(bmsXP, "menu-xp"); }
