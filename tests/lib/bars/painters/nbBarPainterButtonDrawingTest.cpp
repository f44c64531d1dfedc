// The base painter's item metrics and button drawing, step by step: the
// menu constants, where an image goes, the caption rectangle, the pressed
// shifts of the looks, the arrow's shift, the check sign's box, the split
// button's parts, the menu item's text, description and shortcut, and the
// embossed and turned item text in pixels.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "lib/bars/controls/nbBarItemControls.h"
#include "lib/bars/painters/nbBarPainters.h"
#include "lib/foundation/vlGraphics.h"
#include "platform/vcl/Graphics.h"
#include "platform/win/Gdi.h"
#include "platform/win/GdiText.h"
#include "tests/lib/bars/BarsTestSupport.h"
#include "tests/lib/bars/manager/ManagerFixture.h"
#include "tests/lib/bars/painters/PainterFakes.h"
#include "tests/lib/foundation/ReferencePicture.h"

using namespace paintertest;
using bars_test::TTestPicture;

namespace {

std::string RectText(const TRect& R) {
  return "(" + std::to_string(R.Left) + "," + std::to_string(R.Top) + "," + std::to_string(R.Right) + "," +
         std::to_string(R.Bottom) + ")";
}

// Records the steps a drawing takes; the looks' small answers are set.
class TStepPainter : public TnbBarPainter {
  CL_CLASS(TStepPainter, TnbBarPainter)
 public:
  void DrawItemText(TnbBarItemControl* C, win::HDC DC, const String& S, TRect R, Cardinal AAlignment, Boolean AEnabled,
                    Boolean ASelected, Boolean ARotated, Boolean AClipped, Boolean AFlatText,
                    Cardinal AFormat) override {
    Steps.push_back("text " + std::string(S.begin(), S.end()) + " " + RectText(R) + " align " +
                    std::to_string(AAlignment) + " format " + std::to_string(AFormat) + (AEnabled ? "" : " disabled") +
                    (ARotated ? " rotated" : ""));
    if (PassText) TnbBarPainter::DrawItemText(C, DC, S, R, AAlignment, AEnabled, ASelected, ARotated, AClipped, AFlatText, AFormat);
  }
  void DrawCheckSign(TnbBarItemControl*, win::HDC, Integer X, Integer Y, Integer AScale) override {
    Steps.push_back("check " + std::to_string(X) + "," + std::to_string(Y) + " x" + std::to_string(AScale));
  }
  void DrawSmallArrow(win::HDC, const TRect& R, TvlArrowDirection, Boolean, Boolean, Boolean, TColor) override {
    Steps.push_back("small arrow " + RectText(R));
  }
  void DrawSizedArrow(win::HDC, const TRect& R, TvlArrowDirection, Integer ASize, Boolean, Boolean, Boolean,
                      TColor) override {
    Steps.push_back("sized arrow " + RectText(R) + " size " + std::to_string(ASize));
  }
  void DrawGlyphAndBkgnd(TnbBarItemControl* C, win::HDC DC, const TRect& R, const TRect& AGlyphRect,
                         TnbBarPaintType APaintType, TBitmap* AGlyph, TCustomImageList* AImages, Integer AImageIndex,
                         Boolean AGlyphEmpty, Boolean ASelected, Boolean ADowned, Boolean ADrawDowned,
                         Boolean ADroppedDown, Boolean AForceUseBkBrush, Boolean AGrayScale, Boolean AIsSplit) override {
    Steps.push_back("glyph area " + RectText(R) + (AGlyphEmpty ? " empty" : ""));
    TnbBarPainter::DrawGlyphAndBkgnd(C, DC, R, AGlyphRect, APaintType, AGlyph, AImages, AImageIndex, AGlyphEmpty,
                                     ASelected, ADowned, ADrawDowned, ADroppedDown, AForceUseBkBrush, AGrayScale,
                                     AIsSplit);
  }
  void DrawBackground(TnbBarItemControl*, win::HDC, const TRect& R, win::HBRUSH, Boolean AOpaque) const override {
    const_cast<TStepPainter*>(this)->Steps.push_back("background " + RectText(R) + (AOpaque ? " opaque" : ""));
  }
  Boolean IsFlatItemText() const override { return FlatText; }
  Boolean IsButtonControlArrowFlat() override { return FlatArrows; }

  std::vector<std::string> Steps;
  Boolean FlatText{};
  Boolean FlatArrows{};
  Boolean PassText{};
};

}  // namespace

CL_IMPLEMENT_CLASS(TStepPainter)

namespace {

class PainterButtonDrawingTest : public managertest::ManagerFixture {
 protected:
  void SetUp() override {
    ManagerFixture::SetUp();
    Manager = NewManager();
    Painter = New<TStepPainter>(TvlCustomLookAndFeelPainterClass());
    Bar = New<FakeBar>(static_cast<TComponent*>(Manager));
    Bar->SetMetrics(20, 24, 1);
    Bar->SetDockingStyle(dsTop);
    Bar->SetPainter(Painter);
    Menu = New<FakeMenu>(static_cast<TComponent*>(Manager));
    Menu->SetMetrics(22, 24, 1);
    Menu->SetPainter(Painter);
    Item = NewBy<FakeItemControl>(&TnbBarItemControl::CreateEx, static_cast<TCustomnbBarControl*>(Bar));
    MenuItem = NewBy<FakeItemControl>(&TnbBarItemControl::CreateEx, static_cast<TCustomnbBarControl*>(Menu));
    Picture = std::make_unique<TTestPicture>(120, 60, clWhite);
    Canvas = New<TvlCanvas>(Picture->Bitmap()->Canvas());
    for (TnbBarItemControlDrawParams* p : {Item->DrawParams(), MenuItem->DrawParams()}) p->Canvas = Canvas;
    MenuParams().PaintType = ptMenu;
    Params().PaintType = ptHorz;
  }
  void TearDown() override {
    Free(Canvas);
    Picture.reset();
    Free(MenuItem);
    Free(Item);
    Free(Menu);
    Free(Bar);
    Free(Painter);
    ManagerFixture::TearDown();
  }
  TnbBarButtonLikeControlDrawParams& Params() {
    return *static_cast<TnbBarButtonLikeControlDrawParams*>(Item->DrawParams());
  }
  TnbBarButtonLikeControlDrawParams& MenuParams() {
    return *static_cast<TnbBarButtonLikeControlDrawParams*>(MenuItem->DrawParams());
  }
  std::vector<std::string> Steps(const char* APrefix) {
    std::vector<std::string> result;
    for (const std::string& s : Painter->Steps)
      if (s.rfind(APrefix, 0) == 0) result.push_back(s);
    return result;
  }

  TnbBarManager* Manager{};
  TStepPainter* Painter{};
  FakeBar* Bar{};
  FakeMenu* Menu{};
  FakeItemControl* Item{};
  FakeItemControl* MenuItem{};
  std::unique_ptr<TTestPicture> Picture;
  TvlCanvas* Canvas{};
};

// The menu constants: the arrow width from the text size; the mark from
// the height of "0" plus one, made even in its arrow size.
TEST_F(PainterButtonDrawingTest, MenuDrawingConstants) {
  struct Row {
    Integer ZeroHeight;
    Integer Mark;
  };
  // A "0" 13 high gives 14 (arrow 4); 15 gives 16, whose arrow 5 is odd:
  // the mark becomes 14; so does 16 (17, arrow 5); 17 gives 18 (arrow 6).
  const Row rows[] = {{13, 14}, {15, 14}, {16, 14}, {17, 18}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.ZeroHeight);
    Integer found = 0;
    for (Integer h = 5; h < 40 && !found; ++h) {
      Canvas->Font()->SetHeight(h);
      if (Canvas->TextHeight(u"0") == row.ZeroHeight) found = h;
    }
    ASSERT_NE(found, 0) << "no font gives a \"0\" of that height";
    Integer arrow = 0, mark = 0;
    Painter->SubMenuControlCalcDrawingConsts(Canvas, 21, arrow, mark);
    EXPECT_EQ(arrow, 21 / 4 * 3 + 1);
    EXPECT_EQ(mark, row.Mark);
    EXPECT_EQ(Painter->SubMenuControlMarkArrowSize(mark) % 2, 0);
  }
}

// Where a small image goes: centred in the default button (a 23 x 22
// button with 16-pixel icons: 3, 3), or in the rectangle when centred;
// in a menu with stretched glyphs scaled by the bar's ratio.
TEST_F(PainterButtonDrawingTest, SmallImageBounds) {
  Params().DefaultButtonSize = TSize{23, 22};
  struct Row {
    const char* Name;
    TRect Rect;
    TnbBarPaintType PaintType;
    Boolean Center;
    Boolean Stretch;
    Double Ratio;
    TRect Expected;
  };
  const Row rows[] = {
      {"toolbar button", {0, 0, 60, 22}, ptHorz, false, false, 1, {3, 3, 19, 19}},
      {"toolbar button moved", {10, 2, 70, 24}, ptHorz, false, false, 1, {13, 5, 29, 21}},
      {"centred", {0, 0, 60, 22}, ptHorz, true, false, 1, {22, 3, 38, 19}},
      {"menu", {0, 0, 24, 24}, ptMenu, false, false, 1, {4, 4, 20, 20}},
      {"menu stretched by 1.5", {0, 0, 36, 36}, ptMenu, false, true, 1.5, {6, 6, 30, 30}},
      {"menu stretched by 1.25, both odd gaps", {0, 0, 35, 35}, ptMenu, false, true, 1.25, {8, 8, 27, 27}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.Name);
    Bar->SetMetrics(20, 24, row.Ratio);
    const TRect r = Painter->GetSmallImageBounds(Item, TSize{16, 16}, row.Rect, row.PaintType, {}, row.Center, false,
                                                 row.Stretch, false, false);
    EXPECT_EQ(RectText(r), RectText(row.Expected));
  }
}

// The caption rectangle: a large button's by its glyph layout (horizontal
// and turned), a small one's after the icon column or the text indent,
// shifted when pressed.
TEST_F(PainterButtonDrawingTest, CaptionRectangle) {
  Params().DefaultButtonSize = TSize{23, 22};
  const TRect image{10, 10, 42, 42};
  struct Row {
    const char* Name;
    TnbBarItemControlViewSize Size;
    TnbBarPaintType PaintType;
    Boolean Icon;
    Boolean Downed;
    Cardinal Alignment;
    TRect Expected;
  };
  const Row rows[] = {
      {"large, horizontal", cvsLarge, ptHorz, true, false, win::DT_LEFT, {45, 0, 100, 50}},
      {"large, turned", cvsLarge, ptVert, true, false, win::DT_LEFT, {0, 45, 100, 50}},
      {"small with icon", cvsSmall, ptHorz, true, false, win::DT_LEFT, {23, 0, 100, 50}},
      {"small with icon, turned", cvsSmall, ptVert, true, false, win::DT_LEFT, {0, 22, 100, 50}},
      {"small with icon, pressed", cvsSmall, ptHorz, true, true, win::DT_LEFT, {24, 1, 101, 51}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.Name);
    Params().SetViewSize(row.Size);
    Params().PaintType = row.PaintType;
    Params().ViewStructure = row.Icon ? TnbBarItemControlViewStructure{cpIcon, cpText} : TnbBarItemControlViewStructure{cpText};
    Params().Downed = row.Downed;
    TRect r{0, 0, 100, 50};
    Cardinal alignment = 99;
    Painter->CalculateButtonCaptionRect(Params(), r, image, alignment);
    EXPECT_EQ(alignment, row.Alignment);
    EXPECT_EQ(RectText(r), RectText(row.Expected));
  }
  Params().Downed = false;
}

// The pressed shift: two pixels in the base painter when downed and drawn
// down, one with flat arrows, none with flat text.
TEST_F(PainterButtonDrawingTest, PressedShiftPerLook) {
  struct Row {
    const char* Name;
    Boolean FlatText, FlatArrows;
    Boolean Downed, DrawDowned;
    Integer Shift;
  };
  const Row rows[] = {
      {"base, pressed", false, false, true, true, 2},  {"base, drawn down", false, false, false, true, 1},
      {"base, down", false, false, true, false, 1},    {"base, up", false, false, false, false, 0},
      {"flat arrows, pressed", false, true, true, true, 1}, {"flat text, pressed", true, true, true, true, 0},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.Name);
    Painter->FlatText = row.FlatText;
    Painter->FlatArrows = row.FlatArrows;
    TRect r{10, 10, 20, 20};
    Painter->OffsetCaptionBounds(row.Downed, row.DrawDowned, r);
    EXPECT_EQ(r.Left - 10, row.Shift);
    EXPECT_EQ(r.Top - 10, row.Shift);
  }
}

// A dropped-down split arrow moves by (1, 1) from 10 pixels of width on; an
// 8-pixel arrow part stays.
TEST_F(PainterButtonDrawingTest, DroppedDownArrowShift) {
  Params().DroppedDown = true;
  Params().Enabled = true;
  for (Integer width : {8, 10}) {
    Painter->Steps.clear();
    Painter->DrawButtonControlArrow(Params(), TRect{0, 0, width, 22});
    const Integer shift = width > 9 ? 1 : 0;
    EXPECT_EQ(Steps("small arrow"),
              (std::vector<std::string>{"small arrow " + RectText(TRect{shift, shift, width + shift, 22 + shift})}));
  }
}

// The check sign of a menu item without glyph: centred in a 9 x 7 box
// under a small bar font, 18 x 14 from 16 points; only for a down item in
// a menu, enabled or not.
TEST_F(PainterButtonDrawingTest, CheckSignBox) {
  struct Row {
    const char* Name;
    Integer FontSize;
    TnbBarPaintType PaintType;
    Boolean Down;
    std::vector<std::string> Seen;
  };
  const Row rows[] = {
      {"8 points", 8, ptMenu, true, {"check 7,8 x1"}},
      {"16 points", 16, ptMenu, true, {"check 3,5 x2"}},
      {"not down", 8, ptMenu, false, {}},
      {"toolbar", 8, ptHorz, true, {}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.Name);
    Menu->Font()->SetSize(row.FontSize);
    Bar->Font()->SetSize(row.FontSize);
    Painter->Steps.clear();
    FakeItemControl* control = row.PaintType == ptMenu ? MenuItem : Item;
    Painter->DrawMenuItemCheck(control, Picture->DC(), TRect{0, 0, 24, 24}, row.PaintType, row.Down);
    EXPECT_EQ(Painter->Steps, row.Seen);
  }
  // Through a menu item's glyph: a disabled checked item without glyph.
  Menu->Font()->SetSize(8);
  MenuParams().Enabled = false;
  MenuParams().Downed = true;
  MenuParams().Caption = u"Seri Port Seç..";
  Painter->Steps.clear();
  Painter->DrawGlyphAndTextInSubMenu(MenuParams(), TRect{0, 0, 100, 24});
  EXPECT_EQ(Steps("check"), (std::vector<std::string>{"check 7,8 x1"}));
  EXPECT_EQ(Steps("glyph area"), (std::vector<std::string>{"glyph area (0,0,24,24) empty"}));
  MenuParams().Downed = false;
  Painter->Steps.clear();
  Painter->DrawGlyphAndTextInSubMenu(MenuParams(), TRect{0, 0, 100, 24});
  EXPECT_TRUE(Steps("check").empty());
}

// A split button on a horizontal bar: its arrow part is left out of the
// glyph and caption area and the arrow gets a background of its own.
TEST_F(PainterButtonDrawingTest, SplitButtonKeepsItsArrowApart) {
  Params().IsDropDown = true;
  Params().SplitDropDown = true;
  Params().Enabled = true;
  Params().ArrowSize = TSize{11, 4};
  Params().DefaultButtonSize = TSize{23, 22};
  Params().ViewStructure = TnbBarItemControlViewStructure{cpIcon, cpText};
  Params().Caption = u"Open";
  Item->SetParts({TRect{0, 0, 49, 22}, TRect{49, 0, 60, 22}});
  Painter->Steps.clear();
  Painter->DrawButtonLikeControl(Params(), TRect{0, 0, 60, 22});
  EXPECT_EQ(Steps("glyph area"), (std::vector<std::string>{"glyph area (0,0,49,22) empty"}));
  EXPECT_EQ(Steps("text"), (std::vector<std::string>{"text Open (23,0,49,22) align 0 format 32"}));
  EXPECT_EQ(Steps("small arrow"), (std::vector<std::string>{"small arrow (49,0,60,22)"}));
  EXPECT_EQ(Steps("background (49"), (std::vector<std::string>{"background (49,0,60,22)"}));
  // Parts and room of the arrow.
  TRect parts[2];
  Painter->CalculateButtonParts(Params(), parts, 2, TRect{10, 2, 70, 24});
  EXPECT_EQ(RectText(parts[0]), RectText(TRect{10, 2, 59, 24}));
  EXPECT_EQ(RectText(parts[1]), RectText(TRect{59, 2, 70, 24}));
  Integer width = 40;
  Painter->AddDropDownArrowSpace(Params(), width);
  EXPECT_EQ(width, 51);
  Params().SplitDropDown = false;
  width = 40;
  Painter->AddDropDownArrowSpace(Params(), width);
  EXPECT_EQ(width, 50);
  MenuParams().IsDropDown = true;
  MenuParams().SplitDropDown = true;
  width = 40;
  Painter->AddDropDownArrowSpace(MenuParams(), width);
  EXPECT_EQ(width, 40);
}

// A menu item's text: the caption left in one line, the shortcut right
// before the arrow column; a description under a bold caption in at most
// two lines, the second one holding the rest, shortened by an ellipsis.
TEST_F(PainterButtonDrawingTest, MenuItemTextDescriptionAndShortcut) {
  MenuParams().Caption = u"Program Hakkinda..";
  MenuParams().ShortCut = u"F1";
  MenuParams().Enabled = true;
  Painter->Steps.clear();
  // Without the item options the control shows no shortcut.
  Painter->DrawItemTextInSubMenu(MenuParams(), TRect{30, 0, 200, 22});
  EXPECT_EQ(Steps("text"), (std::vector<std::string>{"text Program Hakkinda.. (30,0,200,22) align 0 format 32"}));

  // The description lines on their own.
  MenuParams().Description = u"Yazilim surumu, lisans ve destek bilgilerini ayrintili olarak gosterir";
  Painter->Steps.clear();
  const TRect descriptionRect{30, 20, 110, 60};
  Painter->DrawItemMultilineText(MenuParams(), MenuParams().Description, descriptionRect, win::DT_LEFT, 2);
  const std::vector<std::string> lines = Steps("text");
  ASSERT_EQ(lines.size(), 2u);
  const Integer lineHeight = Canvas->TextHeight(u"Wg");
  EXPECT_NE(lines[0].find("(30,20,110,60)"), std::string::npos) << lines[0];
  EXPECT_NE(lines[1].find("(30," + std::to_string(20 + lineHeight) + ",110,60)"), std::string::npos) << lines[1];
  EXPECT_NE(lines[1].find("format " + std::to_string(win::DT_END_ELLIPSIS)), std::string::npos);
  // The second line holds everything after the first.
  const std::string first = lines[0].substr(5, lines[0].find(" (30") - 5);
  const std::string second = lines[1].substr(5, lines[1].find(" (30") - 5);
  const String all = MenuParams().Description;
  EXPECT_EQ(first + " " + second, std::string(all.begin(), all.end()));
  MenuParams().Description.clear();
}

// Item text in pixels: a disabled caption is embossed (the highlight one
// pixel right and down, then the shadow in place); selected it is grey
// text once; a turned caption with a mark gets an underline: one column of
// pixels more than the same text without the mark.
TEST_F(PainterButtonDrawingTest, ItemTextInPixels) {
  foundation_test::TReferenceFont font;
  Painter->PassText = true;
  Canvas->Font()->SetHeight(-13);
  const win::HDC dc = Canvas->Handle();
  // The text's extent (pixels other than the red ground) and whether a
  // light pixel (the highlight's) shows in it; the text is antialiased.
  struct TBox {
    Integer Right{-1}, Bottom{-1};
    Boolean Light{};
  };
  const auto drawn = [&](Boolean ASelected) {
    Picture->Fill(clRed);
    Painter->DrawItemText(Item, dc, u"Kart", TRect{0, 0, 60, 22}, win::DT_LEFT, false, ASelected, false, false, false,
                          win::DT_SINGLELINE);
    TBox b;
    for (int y = 0; y < Picture->Height(); ++y)
      for (int x = 0; x < Picture->Width(); ++x) {
        const uint32_t p = Picture->Pixel(x, y);
        if (p == 0xFF0000) continue;
        b.Right = std::max(b.Right, Integer(x));
        b.Bottom = std::max(b.Bottom, Integer(y));
        if (((p >> 16) & 0xFF) >= 0xC0 && ((p >> 8) & 0xFF) >= 0xC0 && (p & 0xFF) >= 0xC0) b.Light = true;
      }
    return b;
  };
  const TBox embossed = drawn(false), grey = drawn(true);
  ASSERT_GE(grey.Right, 0);
  EXPECT_EQ(embossed.Right, grey.Right + 1);
  EXPECT_EQ(embossed.Bottom, grey.Bottom + 1);
  EXPECT_TRUE(embossed.Light);
  EXPECT_FALSE(grey.Light);

  Canvas->Font()->SetOrientation(-900);
  const auto turned = [&](const String& S) {
    Picture->Fill(clWhite);
    Painter->DrawItemText(Item, dc, S, TRect{0, 0, 30, 60}, win::DT_LEFT, true, false, true, false, false,
                          win::DT_SINGLELINE);
    std::vector<uint32_t> pixels;
    for (int y = 0; y < Picture->Height(); ++y)
      for (int x = 0; x < Picture->Width(); ++x) pixels.push_back(Picture->Pixel(x, y));
    return pixels;
  };
  const std::vector<uint32_t> plain = turned(u"Wide"), marked = turned(u"&Wide");
  std::vector<Integer> columns;
  Integer added = 0;
  for (size_t i = 0; i < plain.size(); ++i)
    if (plain[i] != marked[i]) {
      ++added;
      const Integer x = Integer(i % size_t(Picture->Width()));
      if (std::find(columns.begin(), columns.end(), x) == columns.end()) columns.push_back(x);
    }
  EXPECT_GE(added, 3);
  EXPECT_EQ(columns.size(), 1u);
  Canvas->Font()->SetOrientation(0);
}

// The arrow beside a caption (a drop-down that is not split): its
// rectangle from the bar's text size and font, a pixel smaller outside
// menus, pointing down on a horizontal bar and right elsewhere; shifted by
// the drop-down's pressed look outside menus.
TEST_F(PainterButtonDrawingTest, ArrowBesideTheCaption) {
  Bar->Font()->SetHeight(-12);
  Menu->Font()->SetHeight(-12);
  Params().ArrowSize = TSize{11, 5};
  MenuParams().ArrowSize = TSize{11, 5};
  Params().Enabled = true;
  MenuParams().Enabled = true;
  struct Row {
    const char* Name;
    Boolean Menu;
    TnbBarPaintType PaintType;
    Boolean DroppedDown;
    std::string Seen;
  };
  // Bar text size 20, menu 22; font height -12: -6.
  const Row rows[] = {
      {"horizontal", false, ptHorz, false, "sized arrow (84,0,100,22) size 4"},
      {"horizontal, dropped down", false, ptHorz, true, "sized arrow (85,1,101,23) size 4"},
      {"vertical", false, ptVert, false, "sized arrow (0,84,22,100) size 4"},
      {"menu", true, ptMenu, false, "sized arrow (83,0,100,22) size 5"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.Name);
    TnbBarButtonLikeControlDrawParams& params = row.Menu ? MenuParams() : Params();
    params.PaintType = row.PaintType;
    params.DroppedDown = row.DroppedDown;
    Painter->Steps.clear();
    Painter->DrawAssociateControlArrow(params, row.PaintType == ptVert ? TRect{0, 0, 22, 100} : TRect{0, 0, 100, 22});
    EXPECT_EQ(Steps("sized arrow"), (std::vector<std::string>{row.Seen}));
  }
  Params().PaintType = ptHorz;
  Params().DroppedDown = false;
}

// When the split arrow draws selected: with flat text on a white button
// face when selected and not dropped down (or in a menu), or dropped down
// in a menu; with flat arrows only when dropped down.
TEST_F(PainterButtonDrawingTest, ArrowDrawnSelected) {
  struct Row {
    const char* Name;
    Boolean FlatText, FlatArrows;
    Boolean Menu, Selected, DroppedDown;
    Boolean Expected;
  };
  const Row rows[] = {
      {"base, dropped down", false, false, false, true, true, false},
      {"flat arrows, dropped down", false, true, false, false, true, true},
      {"flat arrows, up", false, true, false, true, false, false},
      {"flat text, menu dropped down", true, true, true, false, true, true},
      {"flat text, toolbar dropped down", true, true, false, false, true, false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.Name);
    Painter->FlatText = row.FlatText;
    Painter->FlatArrows = row.FlatArrows;
    TnbBarButtonLikeControlDrawParams& params = row.Menu ? MenuParams() : Params();
    params.DrawSelected = row.Selected;
    params.DroppedDown = row.DroppedDown;
    EXPECT_EQ(Painter->IsButtonControlArrowDrawSelected(params), row.Expected);
  }
  Painter->FlatText = false;
  Painter->FlatArrows = false;
}

// The content indent of a menu's controls is its icon column, through the
// height correction of the look.
TEST_F(PainterButtonDrawingTest, MenuContentIndent) {
  EXPECT_EQ(Painter->SubMenuControlGetControlContentIndent(Menu), 24);
  EXPECT_EQ(Painter->SubMenuControlGetControlContentIndent(nullptr), 0);
  EXPECT_EQ(Painter->SubMenuControlGetItemTextIndent(MenuParams()), 27);
}

}  // namespace
