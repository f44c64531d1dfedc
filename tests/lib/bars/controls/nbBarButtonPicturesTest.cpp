// Reference pictures of button controls drawn by the base bar painter in
// the fixed test font: menu items (normal, hot, disabled, checked with and
// without glyph, with a shortcut, with a description), turned captions with
// their accelerator underline, and split and large buttons normal, hot,
// pressed and dropped down. The base painter leaves the selection
// background, the check sign and the glyph frame to the looks: the test's
// look fills a selected menu item with the highlight, draws a check mark in
// the sign's box and frames the glyph area (sunken when pressed or down,
// raised when hot), so that the states can be told apart.
#include <gtest/gtest.h>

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

class TPictureLookPainter : public TnbBarPainter {
  CL_CLASS(TPictureLookPainter, TnbBarPainter)
 public:
  void DrawItemBackgroundInSubMenu(const TnbBarButtonLikeControlDrawParams& ADrawParams, TRect R) override {
    if (ADrawParams.DrawSelected && ADrawParams.Canvas)
      win::FillRect(ADrawParams.Canvas->Handle(), &R, win::GetSysColorBrush(win::COLOR_HIGHLIGHT));
  }
  void DrawCheckSign(TnbBarItemControl*, win::HDC DC, Integer X, Integer Y, Integer AScale) override {
    // A check mark filling the 9 x 7 box (times the scale).
    const win::HPEN pen = win::CreatePen(win::PS_SOLID, AScale, ColorToRGB(clBtnText));
    const win::HGDIOBJ old = win::SelectObject(DC, pen);
    win::MoveToEx(DC, X, Y + 3 * AScale, nullptr);
    win::LineTo(DC, X + 3 * AScale, Y + 6 * AScale);
    win::LineTo(DC, X + 9 * AScale, Y);
    win::SelectObject(DC, old);
    win::DeleteObject(pen);
  }
  void DrawGlyphEdge(TnbBarItemControl*, win::HDC DC, win::HBRUSH, Boolean ANeedBorder, const TRect& R,
                     TnbBarPaintType, Boolean, Boolean ASelected, Boolean ADowned, Boolean ADrawDowned, Boolean,
                     Boolean) override {
    if (!ANeedBorder) return;
    TRect r = R;
    if (ADowned || ADrawDowned)
      win::DrawEdge(DC, &r, win::BDR_SUNKENOUTER, win::BF_RECT);
    else if (ASelected)
      win::DrawEdge(DC, &r, win::BDR_RAISEDINNER, win::BF_RECT);
  }
};

// A glyph: a navy frame, yellow inside, a red diagonal.
TImageList* NewPictureGlyphs(Integer ASize) {
  TImageList* list = NewBy<TImageList>(&TImageList::CreateSize, ASize, ASize);
  TBitmap* b = New<TBitmap>();
  b->SetSize(ASize, ASize);
  TCanvas* c = b->Canvas();
  c->Brush()->SetColor(clNavy);
  c->FillRect(TRect{0, 0, ASize, ASize});
  c->Brush()->SetColor(clYellow);
  c->FillRect(TRect{2, 2, ASize - 2, ASize - 2});
  for (Integer i = 2; i < ASize - 2; ++i) c->SetPixels(i, i, clRed);
  list->Add(b, nullptr);
  Free(b);
  return list;
}

}  // namespace

CL_IMPLEMENT_CLASS(TPictureLookPainter)

namespace {

class ButtonPicturesTest : public ItemControlsFixture {
 protected:
  void SetUp() override {
    Font = std::make_unique<foundation_test::TReferenceFont>();
    ItemControlsFixture::SetUp();
    Look = New<TPictureLookPainter>(TvlCustomLookAndFeelPainterClass());
    Window()->SetPainter(Look);
    // The brush a bar window paints its items with.
    Window()->SetBkBrush(win::GetSysColorBrush(win::COLOR_BTNFACE));
    Window()->UpdateCanvasFont();
    Window()->CalcDrawingConsts();
    Small = NewPictureGlyphs(16);
    Large = NewPictureGlyphs(32);
    Manager->SetImages(Small);
    Manager->SetLargeImages(Large);
  }
  void TearDown() override {
    for (TTestMenuWindow* w : Menus) Free(w);
    Manager->SetImages(nullptr);
    Manager->SetLargeImages(nullptr);
    Free(Small);
    Free(Large);
    ItemControlsFixture::TearDown();
    Free(Look);
    Font.reset();
  }
  // A drop-down menu window of its own popup menu, in the test's look.
  TnbBarPopupMenu* NewMenu(TnbBarMenuItemSize ASize) {
    TnbBarPopupMenu* host = New<TnbBarPopupMenu>(static_cast<TComponent*>(Form));
    host->ItemLinks()->ItemOptions()->SetShowShortCuts(true);
    host->ItemLinks()->ItemOptions()->SetShowDescriptions(true);
    host->ItemLinks()->ItemOptions()->SetSize(ASize);
    TTestMenuWindow* window = New<TTestMenuWindow>(static_cast<TComponent*>(Manager));
    window->SetPainter(Look);
    window->SetBkBrush(win::GetSysColorBrush(win::COLOR_BTNFACE));
    window->ShowLinks(host);
    Menus.push_back(window);
    return host;
  }
  TnbBarButton* NewButton(const String& ACaption, Integer AImageIndex) {
    TnbBarButton* item = New<TnbBarButton>(static_cast<TComponent*>(Form));
    item->SetCaption(ACaption);
    item->SetImageIndex(AImageIndex);
    return item;
  }
  static void Check(bars_test::TTestPicture& APicture, int AScale, const char* AName) {
    const int w = APicture.Width() * AScale, h = APicture.Height() * AScale;
    std::vector<uint32_t> big(size_t(w) * size_t(h));
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) big[size_t(y) * size_t(w) + size_t(x)] = APicture.Pixel(x / AScale, y / AScale);
    testing_support::ExpectMatchesReference(
        big.data(), w, h, std::string(CL_SOURCE_DIR) + "/tests/lib/bars/reference/" + AName + ".png", AName);
  }

  std::unique_ptr<foundation_test::TReferenceFont> Font;
  TPictureLookPainter* Look{};
  TImageList* Small{};
  TImageList* Large{};
  std::vector<TTestMenuWindow*> Menus;
};

// Menu items, one under the other on the menu's face: normal with glyph,
// hot with a shortcut, disabled (embossed), checked with glyph, checked
// without glyph, disabled and checked without glyph, a split item with its
// sub-menu arrow; then, in a menu of large items, one with a description
// that takes three lines (cut on the second with an ellipsis).
TEST_F(ButtonPicturesTest, MenuItems) {
  TnbBarPopupMenu* menu = NewMenu(misNormal);
  struct Row {
    const char16_t* Caption;
    Integer Image;
    Boolean Selected, Enabled, Checked;
    Word ShortCut;
  };
  const Row rows[] = {
      {u"Seri Port &Seç..", 0, false, true, false, 0},
      {u"Program &Hakkında..", 0, true, true, false, 0x70},  // F1
      {u"Kartı Sil", 0, false, false, false, 0x2E},          // Del
      {u"Otomatik Yükle", 0, false, true, true, 0},
      {u"Sesli Uyarı", -1, false, true, true, 0},
      {u"Kilitli", -1, false, false, true, 0},
  };
  std::vector<TnbBarItemControl*> controls;
  for (const Row& row : rows) {
    TnbBarButton* item = NewButton(row.Caption, row.Image);
    if (row.Checked) {
      item->SetButtonStyle(bsChecked);
      item->SetDown(true);
    }
    item->SetEnabled(row.Enabled);
    item->SetShortCut(row.ShortCut);
    TnbBarItemLink* link = menu->ItemLinks()->Add(item);
    link->CreateControl();
    controls.push_back(link->Control());
  }
  TnbBarPopupMenu* large = NewMenu(misLarge);
  TnbBarButton* described = NewButton(u"Raporlar", 0);
  described->SetDescription(u"Günlük yüklemeleri, sayaç kartlarını ve ödeme kayıtlarını tarih sırasıyla listeler");
  TnbBarItemLink* describedLink = large->ItemLinks()->Add(described);
  describedLink->CreateControl();

  bars_test::TTestPicture picture(220, 200, clBtnFace);
  TvlCanvas* canvas = New<TvlCanvas>(picture.Bitmap()->Canvas());
  Integer top = 2;
  for (size_t i = 0; i < controls.size(); ++i) {
    TnbBarItemControl* control = controls[i];
    if (rows[i].Selected) control->Parent()->SetSelectedControl(control);
    const Integer h = control->GetHeight();
    control->ItemLink()->SetItemRect(TRect{2, top, 218, top + h});
    control->Paint(canvas, TRect{2, top, 218, top + h}, ptMenu);
    top += h + 2;
  }
  TnbBarItemControl* d = describedLink->Control();
  const Integer h = d->GetHeight();
  d->Paint(canvas, TRect{2, top, 218, top + h}, ptMenu);
  top += h + 2;
  EXPECT_LE(top, picture.Height()) << "the picture is too small";
  Free(canvas);
  Check(picture, 2, "button-menu-items");
}

// Turned captions on a vertical toolbar, read from the top down: one with
// an accelerator (its underline a line beside the marked letter), one with
// a doubled mark (one "&", no underline), and a disabled one (embossed).
TEST_F(ButtonPicturesTest, TurnedCaptions) {
  Window()->Vertical = true;
  Window()->UpdateCanvasFont();
  const char16_t* captions[] = {u"&Kart Yükle", u"Kart && Sayaç", u"&Devre Dışı"};
  bars_test::TTestPicture picture(90, 110, clBtnFace);
  TvlCanvas* canvas = New<TvlCanvas>(picture.Bitmap()->Canvas());
  Integer left = 4;
  for (const char16_t* caption : captions) {
    TnbBarButton* item = NewButton(caption, -1);
    if (left > 40) item->SetEnabled(false);
    TnbBarItemLink* link = Bar->ItemLinks()->Add(item);
    link->CreateControl();
    link->Control()->Paint(canvas, TRect{left, 4, left + 24, 106}, ptVert);
    canvas->FrameRect(TRect{left, 4, left + 24, 106}, clGray);
    left += 28;
  }
  Free(canvas);
  Window()->Vertical = false;
  Window()->UpdateCanvasFont();
  Check(picture, 3, "button-turned-captions");
}

// Split and large buttons on a horizontal toolbar, each framed at the
// rectangle it was given. Row 1, split buttons: normal, hot, pressed,
// dropped down, a check button down. Row 2, large buttons with the glyph on
// top: normal, hot, pressed, and a large split button dropped down.
TEST_F(ButtonPicturesTest, SplitAndLargeButtons) {
  TnbBarPopupMenu* dropDown = New<TnbBarPopupMenu>(static_cast<TComponent*>(Form));
  enum TState { sNormal, sHot, sPressed, sDropped, sDown };
  struct Row {
    Boolean Large;
    TState State;
  };
  const Row rows[] = {{false, sNormal},  {false, sHot},    {false, sPressed}, {false, sDropped}, {false, sDown},
                      {true, sNormal},   {true, sHot},     {true, sPressed},  {true, sDropped}};
  bars_test::TTestPicture picture(330, 90, clBtnFace);
  TvlCanvas* canvas = New<TvlCanvas>(picture.Bitmap()->Canvas());
  Integer left = 2, top = 2, rowHeight = 0;
  Boolean wasLarge = false;
  for (const Row& row : rows) {
    if (row.Large && !wasLarge) {
      left = 2;
      top += rowHeight + 6;
    }
    wasLarge = row.Large;
    TnbBarButton* item = row.Large ? New<TnbBarLargeButton>(static_cast<TComponent*>(Form))
                                   : New<TnbBarButton>(static_cast<TComponent*>(Form));
    item->SetCaption(row.Large ? u"Yükle" : u"Aç");
    item->SetImageIndex(0);
    if (row.Large) {
      static_cast<TnbBarLargeButton*>(item)->SetLargeImageIndex(0);
      item->SetGlyphLayout(glTop);
      static_cast<TnbBarLargeButton*>(item)->SetShowCaption(true);
    }
    if (row.State == sDown) {
      item->SetButtonStyle(bsChecked);
      item->SetDown(true);
    } else if (!row.Large || row.State == sDropped) {
      item->SetButtonStyle(bsDropDown);
      item->SetDropDownMenu(dropDown);
    }
    TnbBarItemLink* link = Bar->ItemLinks()->Add(item);
    TnbBarItemLink* paintStyleLink = link;
    TnbBarUserDefines defines = paintStyleLink->UserDefine();
    defines.Include(udPaintStyle);
    paintStyleLink->SetUserPaintStyle(psCaptionGlyph);
    paintStyleLink->SetUserDefine(defines);
    link->CreateControl();
    auto* control = static_cast<TnbBarButtonControl*>(link->Control());
    const Integer w = control->GetWidth(), h = control->GetHeight();
    const TRect r{left, top, left + w, top + h};
    link->SetItemRect(r);
    control->CalcParts();
    if (row.State == sHot || row.State == sPressed) Window()->SetSelectedControl(control);
    if (row.State == sPressed) control->SetPressed(true);
    if (row.State == sDropped) control->DropDown(false);
    control->Paint(canvas, r, ptHorz);
    canvas->FrameRect(TRect{r.Left - 1, r.Top - 1, r.Right + 1, r.Bottom + 1}, clGray);
    if (row.State == sPressed) control->SetPressed(false);
    if (row.State == sDropped) control->CloseUp(false);
    Window()->SetSelectedControl(nullptr);
    left += w + 6;
    rowHeight = std::max(rowHeight, h);
  }
  EXPECT_LE(left, picture.Width()) << "the picture is too small";
  Free(canvas);
  Check(picture, 2, "button-split-and-large");
}

// Labels and separators, each framed at its measured size. In a drop-down
// menu: a captioned separator first (no line above its bold caption), a
// button, a captioned separator further down (lines above and below), a
// button, a separator without caption (a group divider high). On a
// toolbar: a label with its caption, a label with glyph and caption.
TEST_F(ButtonPicturesTest, SeparatorsAndLabels) {
  TnbBarPopupMenu* menu = NewMenu(misNormal);
  const struct {
    Boolean Separator;
    const char16_t* Caption;
  } entries[] = {{true, u"Kart"}, {false, u"Yükle"}, {true, u"Sayaç"}, {false, u"Oku"}, {true, u""}};
  std::vector<TnbBarItemControl*> controls;
  for (const auto& entry : entries) {
    TnbBarItem* item = entry.Separator ? static_cast<TnbBarItem*>(New<TnbBarSeparator>(static_cast<TComponent*>(Form)))
                                       : static_cast<TnbBarItem*>(NewButton(entry.Caption, 0));
    item->SetCaption(entry.Caption);
    if (entry.Separator && !*entry.Caption) item->SetShowCaption(false);
    TnbBarItemLink* link = menu->ItemLinks()->Add(item);
    link->CreateControl();
    controls.push_back(link->Control());
  }
  bars_test::TTestPicture picture(180, 170, clBtnFace);
  TvlCanvas* canvas = New<TvlCanvas>(picture.Bitmap()->Canvas());
  Integer top = 2;
  for (TnbBarItemControl* control : controls) {
    const Integer h = control->GetHeight();
    const TRect r{2, top, 122, top + h};
    control->ItemLink()->SetItemRect(r);
    control->Paint(canvas, r, ptMenu);
    canvas->FrameRect(TRect{r.Left - 1, r.Top - 1, r.Right + 1, r.Bottom + 1}, clGray);
    top += h + 3;
  }
  Integer left = 2;
  for (Integer image : {-1, 0}) {
    TnbBarLabel* label = New<TnbBarLabel>(static_cast<TComponent*>(Form));
    label->SetCaption(u"Durum:");
    label->SetImageIndex(image);
    TnbBarItemLink* link = Bar->ItemLinks()->Add(label);
    link->CreateControl();
    TnbBarItemControl* control = link->Control();
    const TRect r{left, top + 2, left + control->GetWidth(), top + 2 + control->GetHeight()};
    link->SetItemRect(r);
    control->Paint(canvas, r, ptHorz);
    canvas->FrameRect(TRect{r.Left - 1, r.Top - 1, r.Right + 1, r.Bottom + 1}, clGray);
    left = r.Right + 6;
    EXPECT_LE(r.Bottom, picture.Height()) << "the picture is too small";
  }
  Free(canvas);
  Check(picture, 2, "static-controls");
}


}  // namespace
