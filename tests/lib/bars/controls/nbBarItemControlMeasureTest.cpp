// Item control measurement: view levels and their sizes on toolbars,
// horizontal and vertical, small and large icons, in the bar's font; the
// allowed levels and the width cache.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "lib/bars/painters/nbBarPainters.h"
#include "lib/foundation/nbCore.h"
#include "lib/foundation/vlGraphics.h"
#include "lib/foundation/vlImages.h"
#include "tests/lib/bars/BarsTestSupport.h"
#include "platform/vcl/Graphics.h"
#include "tests/lib/bars/controls/ItemControlsFixture.h"

using namespace controlstest;

namespace {

// A control whose possible levels the test sets.
TnbBarItemViewLevels& PossibleLevels() {
  static TnbBarItemViewLevels levels;
  return levels;
}

class TLevelsControl : public TnbBarItemControl {
  CL_CLASS(TLevelsControl, TnbBarItemControl)
 public:
  TnbBarItemViewLevels GetPossibleViewLevels() override { return PossibleLevels(); }
};

class TLevelsItem : public TnbBarButton {
  CL_CLASS(TLevelsItem, TnbBarButton)
};

// A button shown through the base control: what the base measures, before
// a kind's control adds its own rules.
class TBaseMeasuredItem : public TnbBarButton {
  CL_CLASS(TBaseMeasuredItem, TnbBarButton)
};

TnbBarItemViewLevels Levels(std::initializer_list<TnbBarItemViewLevel> ALevels) {
  TnbBarItemViewLevels result;
  for (TnbBarItemViewLevel l : ALevels) result.Include(l);
  return result;
}

}  // namespace

CL_IMPLEMENT_CLASS(TLevelsControl)
CL_IMPLEMENT_CLASS(TLevelsItem)
CL_IMPLEMENT_CLASS(TBaseMeasuredItem)

namespace {

class ItemControlMeasureTest : public ItemControlsFixture {
 protected:
  void SetUp() override {
    ItemControlsFixture::SetUp();
    Small = NewImages(Form, 16, 16, 3);
    Large = NewImages(Form, 32, 32, 2);
    Manager->SetImages(Small);
    Manager->SetLargeImages(Large);
    nbRegisterItemControlClass(TLevelsItem::StaticClass(), ClassOf<TLevelsControl>());
    nbRegisterItemControlClass(TBaseMeasuredItem::StaticClass(), ClassOf<TnbBarItemControl>());
  }
  void TearDown() override {
    nbUnregisterItemControlClass(TLevelsItem::StaticClass());
    nbUnregisterItemControlClass(TBaseMeasuredItem::StaticClass());
    Free(Small);
    Free(Large);
    ItemControlsFixture::TearDown();
  }
  // The caption's width and the "Qq" height in the bar window's font.
  Integer CaptionWidth(const String& ACaption) {
    TvlCanvas* canvas = New<TvlCanvas>(Window()->Canvas());
    const Integer w = canvas->TextWidth(ACaption);
    Free(canvas);
    return w;
  }
  Integer QqHeight() {
    TvlCanvas* canvas = New<TvlCanvas>(Window()->Canvas());
    const Integer h = canvas->TextHeight(u"Qq");
    Free(canvas);
    return h;
  }
  TSize ButtonSize() { return Window()->GetPainter()->GetButtonSize(Manager->ImageOptions()->GlyphSize(), Window()->TextSize()); }

  TImageList* Small{};
  TImageList* Large{};
};

// The toolbar sizes of each level, horizontal and vertical (a vertical bar
// turns every size taken from a glyph or from the default button size).
TEST_F(ItemControlMeasureTest, ToolbarSizesPerLevel) {
  struct Row {
    const char* Name;
    TnbBarItemViewLevel Level;
    Integer ImageIndex;
    Integer LargeImageIndex;
    TnbBarGlyphLayout Layout;
    Boolean Vertical;
  };
  const Row rows[] = {
      {"small icon with text", ivlSmallIconWithText, 0, -1, glLeft, false},
      {"small icon with text, no image", ivlSmallIconWithText, -1, -1, glLeft, false},
      {"small icon", ivlSmallIcon, 1, -1, glLeft, false},
      {"large glyph left", ivlLargeIconWithText, 0, 1, glLeft, false},
      {"large glyph on top", ivlLargeIconWithText, 0, 1, glTop, false},
      {"large glyph below", ivlLargeIconWithText, 0, 1, glBottom, false},
      {"large without any image", ivlLargeIconWithText, -1, -1, glLeft, false},
      {"large from the small list", ivlLargeIconWithText, 2, -1, glRight, false},
      {"large from the large list at the small index", ivlLargeIconWithText, 1, -1, glLeft, false},
      {"vertical small icon with text", ivlSmallIconWithText, 0, -1, glLeft, true},
      {"vertical large glyph on top", ivlLargeIconWithText, 0, 1, glTop, true},
      {"control only", ivlControlOnly, 0, -1, glLeft, false},
  };
  const String caption = u"&Open file";
  const Integer captionWidth = CaptionWidth(u"Open file");
  const Integer qq = QqHeight();
  const Integer textSize = Window()->TextSize();
  const Integer margin = Window()->Font()->Size() / 2;
  for (const Row& row : rows) {
    SCOPED_TRACE(row.Name);
    Window()->Vertical = row.Vertical;
    TnbBarItemLink* link = AddItem<TBaseMeasuredItem>(caption, row.ImageIndex);
    link->Item()->SetLargeImageIndex(row.LargeImageIndex);
    link->Item()->SetGlyphLayout(row.Layout);
    TnbBarItemControl* control = link->Control();
    ASSERT_NE(control, nullptr);
    control->CalcDrawParams(true);
    control->ViewInfo()->SetViewLevel(row.Level);
    const TSize button = ButtonSize();
    // What a vertical bar turns.
    const auto across = [&](TSize S) { return row.Vertical ? S.cy : S.cx; };
    const auto along = [&](TSize S) { return row.Vertical ? S.cx : S.cy; };
    Integer width = 0, height = 0;
    const Boolean hasImage = row.ImageIndex >= 0 || row.LargeImageIndex >= 0;
    if (row.Level == ivlLargeIconWithText) {
      // The large list serves the small index too when it holds it.
      const Boolean inLarge = row.LargeImageIndex >= 0 || (row.ImageIndex >= 0 && row.ImageIndex < Large->Count());
      const TSize glyph = inLarge ? TSize{32, 32} : hasImage ? TSize{16, 16} : TSize{20, 20};
      const Integer w = across(glyph), h = along(glyph);
      if (row.Layout == glTop || row.Layout == glBottom) {
        width = std::max(w, captionWidth + 6) + 10;
        height = h + qq + 7;
      } else {
        width = w + captionWidth + 16;
        height = std::max(h, qq) + 6;
      }
    } else if (row.Level == ivlSmallIconWithText) {
      width = hasImage ? across(button) + captionWidth + 4 : captionWidth + 2 * margin;
      height = std::max(textSize, hasImage ? along(button) : 0);
    } else if (row.Level == ivlSmallIcon) {
      width = across(button);
      height = along(button);
    } else {
      width = 0;
      height = 0;
    }
    // A vertical control's width along the bar is its toolbar height.
    const Integer expectedWidth = std::max(row.Vertical ? height : width, 1);
    const Integer expectedHeight = row.Vertical ? width : height;
    EXPECT_EQ(control->GetWidth(), expectedWidth);
    EXPECT_EQ(control->GetHeight(), expectedHeight);
    Window()->Vertical = false;
  }
}

// Large icons on the manager: the default level is the medium size, and a
// toolbar takes the large list's images when it is told to.
TEST_F(ItemControlMeasureTest, DefaultViewSizeFollowsLargeIcons) {
  TnbBarItemLink* link = AddItem<TBaseMeasuredItem>(u"Save", 0);
  link->Item()->SetLargeImageIndex(1);
  TnbBarItemControl* control = link->Control();
  EXPECT_EQ(control->ViewInfo()->ViewLevel(), ivlDefault);
  EXPECT_EQ(control->GetViewSize(), cvsSmall);
  Manager->SetLargeIcons(true);
  EXPECT_EQ(control->GetViewSize(), cvsMedium);
  EXPECT_FALSE(control->UseLargeImages(cvsMedium));
  Manager->SetUseLargeImagesForLargeIcons(true);
  EXPECT_TRUE(control->UseLargeImages(cvsMedium));
  EXPECT_TRUE(control->IsLargeImageAvailable(cvsMedium));
  EXPECT_EQ(control->GetImageIndexFor(cvsMedium), 1);
  EXPECT_EQ(control->GetImageIndexFor(cvsSmall), 1);
  EXPECT_EQ(control->GetImages(cvsMedium), Large);
  EXPECT_EQ(control->GetImages(cvsSmall), Large);
}

// The allowed levels: the possible ones meet the link's; no common level
// falls back to all possible ones; the button-group level is the smallest
// allowed, or the smallest possible when that is the large level.
TEST_F(ItemControlMeasureTest, AllowedLevelsAndButtonGroupLevel) {
  struct Row {
    const char* Name;
    TnbBarItemViewLevels Possible;
    TnbBarItemViewLevels Link;
    TnbBarItemViewLevels Allowed;
    TnbBarItemViewLevel MinPossible;
    TnbBarItemViewLevel ForButtonGroup;
  };
  const Row rows[] = {
      {"common levels", Levels({ivlLargeIconWithText, ivlSmallIconWithText, ivlSmallIcon}),
       Levels({ivlSmallIconWithText, ivlSmallIcon, ivlControlOnly}), Levels({ivlSmallIconWithText, ivlSmallIcon}),
       ivlSmallIcon, ivlSmallIcon},
      {"no common level", Levels({ivlSmallIconWithText, ivlSmallIcon}), Levels({ivlLargeIconWithText}),
       Levels({ivlSmallIconWithText, ivlSmallIcon}), ivlSmallIcon, ivlSmallIcon},
      {"only the large level allowed", Levels({ivlLargeIconWithText, ivlSmallIconWithText, ivlControlOnly}),
       Levels({ivlLargeIconWithText}), Levels({ivlLargeIconWithText}), ivlControlOnly, ivlControlOnly},
      {"link with no levels", Levels({ivlSmallIconWithText}), Levels({}), Levels({ivlSmallIconWithText}),
       ivlSmallIconWithText, ivlSmallIconWithText},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.Name);
    PossibleLevels() = row.Possible;
    TLevelsItem* item = New<TLevelsItem>(static_cast<TComponent*>(Form));
    item->SetCategory(0);
    TnbBarItemLink* link = Bar->ItemLinks()->Add(item);
    link->SetViewLevels(row.Link);
    link->CreateControl();
    ASSERT_NE(link->Control(), nullptr);
    TnbBarItemControlViewInfo* info = link->Control()->ViewInfo();
    EXPECT_EQ(info->GetAllowedViewLevels(), row.Allowed);
    EXPECT_EQ(info->MinPossibleViewLevel(), row.MinPossible);
    EXPECT_EQ(info->GetViewLevelForButtonGroup(), row.ForButtonGroup);
  }
}

TEST_F(ItemControlMeasureTest, EmptyPossibleLevelsMakeNoControl) {
  PossibleLevels() = {};
  TLevelsItem* item = New<TLevelsItem>(static_cast<TComponent*>(Form));
  item->SetCategory(0);
  TnbBarItemLink* link = Bar->ItemLinks()->Add(item);
  try {
    link->CreateControl();
    FAIL() << "no exception";
  } catch (const EnbException& e) {
    EXPECT_EQ(e.Message(), u"TLevelsControl.GetPossibleViewLevels = []");
  }
  EXPECT_EQ(link->Control(), nullptr);
  // A later attempt with levels makes the control.
  PossibleLevels() = Levels({ivlSmallIconWithText});
  link->CreateControl();
  EXPECT_NE(link->Control(), nullptr);
}

// Widths per level are measured once; only a reset of the view info (a new
// glyph) measures again; a level outside the allowed ones is refused and
// leaves the current level.
TEST_F(ItemControlMeasureTest, WidthCachePerLevel) {
  TnbBarItemLink* link = AddItem<TBaseMeasuredItem>(u"Print", 0);
  TnbBarItemControlViewInfo* info = link->Control()->ViewInfo();
  const Integer withText = info->GetWidth(ivlSmallIconWithText);
  const Integer iconOnly = info->GetWidth(ivlSmallIcon);
  EXPECT_GT(withText, iconOnly);
  EXPECT_EQ(info->GetWidth(ivlSmallIconWithText), withText);
  EXPECT_EQ(info->MeasuredWidthCount(), 2);
  EXPECT_EQ(info->ViewLevel(), ivlDefault);

  link->Control()->ResetCaches(false);
  info->GetWidth(ivlSmallIcon);
  EXPECT_EQ(info->MeasuredWidthCount(), 2);

  // A caption change alone keeps the cached widths.
  link->Item()->SetCaption(u"Print everything");
  info->GetWidth(ivlSmallIconWithText);
  EXPECT_EQ(info->MeasuredWidthCount(), 2);

  // A new image reaches the control through its link and resets them.
  link->Item()->SetImageIndex(1);
  info->GetWidth(ivlSmallIconWithText);
  info->GetWidth(ivlSmallIcon);
  EXPECT_EQ(info->MeasuredWidthCount(), 4);

  info->SetViewLevel(ivlSmallIcon);
  for (TnbBarItemViewLevel refused : {ivlLargeIconWithText, ivlControlOnly, ivlDefault}) {
    try {
      info->GetWidth(refused);
      ADD_FAILURE() << "no exception for level " << Integer(refused);
    } catch (const EnbException& e) {
      EXPECT_EQ(e.Message(), u"Testing! The level is not allowed");
    }
    EXPECT_EQ(info->ViewLevel(), ivlSmallIcon);
  }
}

// The images a control shows, and the manager's glyph size when it has none.
TEST_F(ItemControlMeasureTest, ImageChoice) {
  TnbBarItemLink* withImage = AddItem<TBaseMeasuredItem>(u"A", 2);
  Manager->SetLargeImages(nullptr);
  TnbBarItemLink* outOfRange = AddItem<TBaseMeasuredItem>(u"B", 7);
  TnbBarItemLink* none = AddItem<TBaseMeasuredItem>(u"C", -1);
  TSize size{};
  EXPECT_TRUE(withImage->Control()->HasImage(cvsSmall));
  withImage->Control()->GetGlyphSize(cvsSmall, false, size);
  EXPECT_EQ(size, (TSize{16, 16}));
  EXPECT_FALSE(outOfRange->Control()->HasImage(cvsSmall));
  EXPECT_FALSE(none->Control()->HasImage(cvsLarge));
  none->Control()->GetGlyphSize(cvsSmall, false, size);
  EXPECT_EQ(size, (TSize{Manager->ImageOptions()->GlyphSize(), Manager->ImageOptions()->GlyphSize()}));
  none->Control()->GetGlyphSize(cvsLarge, false, size);
  EXPECT_EQ(size, (TSize{20, 20}));
  // A glyph of the item's own wins over the list at the small size.
  TBitmap* glyph = New<TBitmap>();
  glyph->SetSize(12, 10);
  none->Item()->SetGlyph(glyph);
  Free(glyph);
  EXPECT_TRUE(none->Control()->HasImage(cvsSmall));
  none->Control()->GetGlyphSize(cvsSmall, false, size);
  EXPECT_EQ(size, (TSize{12, 10}));
  // The possible levels follow: only an item with an image can show its icon alone.
  EXPECT_TRUE(withImage->Control()->GetPossibleViewLevels().Contains(ivlSmallIcon));
  EXPECT_FALSE(outOfRange->Control()->GetPossibleViewLevels().Contains(ivlSmallIcon));
}

}  // namespace

namespace {

// The glyph cache: drawn once per draw mode and source; a new image, image
// list or view size renders again; what it blits is what direct drawing
// gives.
TEST_F(ItemControlMeasureTest, GlyphCache) {
  Manager->ImageOptions()->SetCacheGlyphs(true);
  TnbBarItemLink* link = AddItem<TBaseMeasuredItem>(u"Cached", 0);
  TnbBarItemControl* control = link->Control();
  TnbCachedImageOptions* cache = control->CachedImageOptions();
  bars_test::TTestPicture cached(20, 20), direct(20, 20);
  const TRect r{2, 2, 18, 18};
  const auto draw = [&](TvlImageDrawMode AMode) {
    nbDrawItemGlyph(control, cached.DC(), r, nullptr, Small, link->Item()->ImageIndex(), AMode);
  };
  struct Step {
    const char* Name;
    std::function<void()> Do;
    Integer Renders;
  };
  const Step steps[] = {
      {"first drawing", [&] { draw(idmNormal); }, 1},
      {"unchanged", [&] { draw(idmNormal); }, 1},
      {"another draw mode", [&] { draw(idmDisabled); }, 2},
      {"the same mode again", [&] { draw(idmDisabled); }, 2},
      {"another image", [&] { link->Item()->SetImageIndex(1); draw(idmDisabled); }, 3},
      {"another image list", [&] { nbDrawItemGlyph(control, cached.DC(), r, nullptr, Large, 0, idmDisabled); }, 4},
      {"a new view size", [&] { control->DrawParams()->SetViewSize(cvsLarge); draw(idmDisabled); }, 5},
      {"shadowed is never cached", [&] { draw(idmShadowed); }, 5},
      {"cache off", [&] { Manager->ImageOptions()->SetCacheGlyphs(false); draw(idmNormal); }, 5},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.Name);
    step.Do();
    EXPECT_EQ(cache->RenderCount(), step.Renders);
  }
  Manager->ImageOptions()->SetCacheGlyphs(true);
  cached.Fill(clWhite);
  draw(idmNormal);
  vlDrawImageEx(direct.DC(), r, r, nullptr, Small, link->Item()->ImageIndex(), idmNormal);
  for (int y = 0; y < 20; ++y)
    for (int x = 0; x < 20; ++x) ASSERT_EQ(cached.Pixel(x, y), direct.Pixel(x, y)) << x << "," << y;
}

}  // namespace
