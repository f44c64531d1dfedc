// Reference picture of one control per view level, at the size it measures
// on a horizontal toolbar: each frame is the measured rectangle, with the
// glyph (drawn through the control's glyph cache) and the caption where a
// button places them. The base control paints nothing of its own, so the
// test's kind draws its frame, glyph and caption from the control's view
// size, structure and glyph size.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "lib/foundation/vlGraphics.h"
#include "lib/foundation/vlImages.h"
#include "platform/vcl/Graphics.h"
#include "tests/lib/bars/BarsTestSupport.h"
#include "tests/lib/bars/controls/ItemControlsFixture.h"
#include "tests/support/ReferencePictures.h"

using namespace controlstest;

namespace {

class TPictureControl : public TnbBarItemControl {
  CL_CLASS(TPictureControl, TnbBarItemControl)
 public:
  TnbBarItemViewLevels GetPossibleViewLevels() override {
    TnbBarItemViewLevels levels = inherited::GetPossibleViewLevels();
    levels.Include(ivlLargeIconWithText);
    levels.Include(ivlControlOnly);
    return levels;
  }
  void DoPaint(const TRect& ARect, TnbBarPaintType) override {
    TvlCanvas* canvas = GetCanvas();
    canvas->FrameRect(ARect, clGray);
    const TnbBarItemControlDrawParams* p = DrawParams();
    TRect text = ARect;
    if (p->ViewStructure.Contains(cpIcon)) {
      TSize glyph{};
      GetGlyphSize(p->ViewSize(), false, glyph);
      Integer index = -1;
      TCustomImageList* images = nullptr;
      TBitmap* bitmap = nullptr;
      GetImageParams(p->ViewSize(), false, index, images, bitmap);
      TRect g{};
      if (p->ViewSize() == cvsLarge && Item()->GlyphLayout() == glTop) {
        g.Left = ARect.Left + (ARect.Width() - glyph.cx) / 2;
        g.Top = ARect.Top + 3;
        text.Top = g.Top + glyph.cy;
      } else {
        const Integer area = p->ViewSize() == cvsLarge ? glyph.cx + 10 : p->DefaultButtonSize.cx;
        g.Left = ARect.Left + (area - glyph.cx) / 2;
        g.Top = ARect.Top + (ARect.Height() - glyph.cy) / 2;
        text.Left = ARect.Left + area;
      }
      g.Right = g.Left + glyph.cx;
      g.Bottom = g.Top + glyph.cy;
      nbDrawItemGlyph(this, canvas->Handle(), g, bitmap, images, index, Enabled() ? idmNormal : idmDisabled);
    }
    if (p->ViewStructure.Contains(cpText)) {
      canvas->Brush()->SetStyle(bsClear);
      canvas->DrawTexT(p->Caption, text, taCenter, vaCenter, false, false);
    }
  }
};

class TPictureItem : public TnbBarButton {
  CL_CLASS(TPictureItem, TnbBarButton)
};

}  // namespace

CL_IMPLEMENT_CLASS(TPictureControl)
CL_IMPLEMENT_CLASS(TPictureItem)

namespace {

class ItemControlPicturesTest : public ItemControlsFixture {
 protected:
  void SetUp() override {
    ItemControlsFixture::SetUp();
    nbRegisterItemControlClass(TPictureItem::StaticClass(), ClassOf<TPictureControl>());
  }
  void TearDown() override {
    nbUnregisterItemControlClass(TPictureItem::StaticClass());
    ItemControlsFixture::TearDown();
  }
  // A glyph: a navy frame, yellow inside, a red diagonal.
  static TImageList* NewGlyphs(Integer ASize) {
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
};

TEST_F(ItemControlPicturesTest, OneControlPerViewLevel) {
  TImageList* small = NewGlyphs(16);
  TImageList* large = NewGlyphs(32);
  Manager->SetImages(small);
  Manager->SetLargeImages(large);
  Manager->ImageOptions()->SetCacheGlyphs(true);
  struct Row {
    TnbBarItemViewLevel Level;
    Integer ImageIndex;
    TnbBarGlyphLayout Layout;
    Boolean Enabled;
  };
  // Small icon with text, small icon, text only (no image), large with the
  // glyph left, large with the glyph on top, large without image (its 20 x
  // 20 glyph area), a disabled small icon with text, control only.
  const Row rows[] = {{ivlSmallIconWithText, 0, glLeft, true}, {ivlSmallIcon, 0, glLeft, true},
                      {ivlSmallIconWithText, -1, glLeft, true}, {ivlLargeIconWithText, 0, glLeft, true},
                      {ivlLargeIconWithText, 0, glTop, true},   {ivlLargeIconWithText, -1, glLeft, true},
                      {ivlSmallIconWithText, 0, glLeft, false}, {ivlControlOnly, 0, glLeft, true}};
  bars_test::TTestPicture picture(84, 236, clBtnFace);
  TvlCanvas* canvas = New<TvlCanvas>(picture.Bitmap()->Canvas());
  canvas->Font()->Assign(Window()->Canvas()->Font());
  Integer top = 2;
  for (const Row& row : rows) {
    TnbBarItemLink* link = AddItem<TPictureItem>(u"Open", row.ImageIndex);
    link->Item()->SetGlyphLayout(row.Layout);
    link->Item()->SetEnabled(row.Enabled);
    TnbBarItemControl* control = link->Control();
    control->ViewInfo()->SetViewLevel(row.Level);
    const Integer w = control->GetWidth(), h = std::max(control->GetHeight(), 2);
    control->Paint(canvas, TRect{2, top, 2 + w, top + h}, ptHorz);
    top += h + 3;
  }
  EXPECT_LE(top, picture.Height()) << "the picture is too small";
  const int scale = 2, w = picture.Width() * scale, h = picture.Height() * scale;
  std::vector<uint32_t> big(size_t(w) * size_t(h));
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) big[size_t(y) * size_t(w) + size_t(x)] = picture.Pixel(x / scale, y / scale);
  testing_support::ExpectMatchesReference(
      big.data(), w, h, std::string(CL_SOURCE_DIR) + "/tests/lib/bars/reference/item-control-levels.png",
      "item-control-levels");
  Free(canvas);
  Manager->SetImages(nullptr);
  Manager->SetLargeImages(nullptr);
  Free(small);
  Free(large);
}

}  // namespace
