// What the base bar painter draws of the items that are not buttons: static
// items (caption placement by alignment, borders of every style),
// separators in toolbars and menus, edits (border, indents, text size) and
// combos (arrow size), and the kinds without an item class here (spin
// arrows, progress chunks); a picture of every border style, edit and combo
// state and separator, enlarged.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "lib/bars/painters/nbBarPainters.h"
#include "lib/foundation/vlGraphics.h"
#include "lib/lookandfeel/vlLookAndFeelPainters.h"
#include "platform/win/Gdi.h"
#include "tests/lib/bars/BarsTestSupport.h"
#include "tests/lib/bars/manager/ManagerFixture.h"
#include "tests/lib/bars/painters/PainterFakes.h"
#include "tests/support/ReferencePictures.h"

namespace itemstest {

// Records what the drawing operations hand on.
class TNotingPainter : public TnbBarPainter {
  CL_CLASS(TNotingPainter, TnbBarPainter)
 public:
  struct TText {
    TRect Rect;
    Cardinal Alignment;
    Boolean Rotated;
  };
  void DrawItemText(TnbBarItemControl* C, win::HDC DC, const String& S, TRect R, Cardinal AAlignment, Boolean AEnabled,
                    Boolean ASelected, Boolean ARotated, Boolean AClipped, Boolean AFlat, Cardinal AFormat) override {
    Texts.push_back(TText{R, AAlignment, ARotated});
    TnbBarPainter::DrawItemText(C, DC, S, R, AAlignment, AEnabled, ASelected, ARotated, AClipped, AFlat, AFormat);
  }
  void SubMenuControlDrawSeparator(TvlCanvas* ACanvas, const TRect& ARect) override {
    Separators.push_back(ARect);
    TnbBarPainter::SubMenuControlDrawSeparator(ACanvas, ARect);
  }
  void BarDrawBeginGroup(TCustomnbBarControl* ABar, win::HDC DC, TRect R, win::HBRUSH B, Boolean AHorz) override {
    BeginGroups.push_back(AHorz);
    TnbBarPainter::BarDrawBeginGroup(ABar, DC, R, B, AHorz);
  }
  void DrawComboDropDownArrow(const TnbBarEditLikeControlDrawParams& P, const TRect& R, TColor AColor,
                              Integer ASize) override {
    ArrowSizes.push_back(ASize);
    TnbBarPainter::DrawComboDropDownArrow(P, R, AColor, ASize);
  }
  void ProgressControlFillDiscreteContent(const TnbBarItemControlDrawParams& P, const TRect& R,
                                          win::HBRUSH B) override {
    Chunks.push_back(R);
    TnbBarPainter::ProgressControlFillDiscreteContent(P, R, B);
  }
  std::vector<TText> Texts;
  std::vector<TRect> Separators;
  std::vector<Boolean> BeginGroups;
  std::vector<Integer> ArrowSizes;
  std::vector<TRect> Chunks;
};

// A static control: a label or a separator by its draw parameters.
class TStaticControl : public TnbBarItemControl {
  CL_CLASS(TStaticControl, TnbBarItemControl)
 protected:
  TnbBarItemControlDrawParams* CreateDrawParams() override {
    return New<TnbBarSeparatorControlDrawParams>(static_cast<TnbBarItemControl*>(this));
  }
};

class TProgressControl : public TnbBarItemControl {
  CL_CLASS(TProgressControl, TnbBarItemControl)
 protected:
  TnbBarItemControlDrawParams* CreateDrawParams() override {
    return New<TnbBarProgressControlDrawParams>(static_cast<TnbBarItemControl*>(this));
  }
};

}  // namespace itemstest

CL_IMPLEMENT_CLASS(itemstest::TNotingPainter)
CL_IMPLEMENT_CLASS(itemstest::TStaticControl)
CL_IMPLEMENT_CLASS(itemstest::TProgressControl)

namespace {

using bars_test::TTestPicture;
using itemstest::TNotingPainter;
using paintertest::FakeBar;
using paintertest::FakeEditControl;
using paintertest::FakeMenu;

class DefaultItemsTest : public managertest::ManagerFixture {
 protected:
  void SetUp() override {
    ManagerFixture::SetUp();
    Manager = NewManager();
    Painter = New<TNotingPainter>(TvlCustomLookAndFeelPainterClass());
    Bar = New<FakeBar>(static_cast<TComponent*>(Manager));
    Bar->SetMetrics(20, 24, 1);
    Bar->SetBkBrush(win::GetSysColorBrush(win::COLOR_BTNFACE));
    Bar->SetDockingStyle(dsTop);
    Bar->SetPainter(Painter);
    Menu = New<FakeMenu>(static_cast<TComponent*>(Manager));
    Menu->SetMetrics(20, 24, 1);
    Menu->SetBkBrush(win::GetSysColorBrush(win::COLOR_MENU));
    Menu->SetPainter(Painter);
    Static = NewBy<itemstest::TStaticControl>(&TnbBarItemControl::CreateEx, static_cast<TCustomnbBarControl*>(Bar));
    MenuStatic = NewBy<itemstest::TStaticControl>(&TnbBarItemControl::CreateEx, static_cast<TCustomnbBarControl*>(Menu));
    Edit = NewBy<FakeEditControl>(&TnbBarItemControl::CreateEx, static_cast<TCustomnbBarControl*>(Bar));
    Picture = std::make_unique<TTestPicture>(200, 120, clBtnFace);
    Canvas = New<TvlCanvas>(Picture->Bitmap()->Canvas());
  }
  void TearDown() override {
    Free(Canvas);
    Picture.reset();
    Free(Edit);
    Free(MenuStatic);
    Free(Static);
    Free(Menu);
    Free(Bar);
    Free(Painter);
    ManagerFixture::TearDown();
  }
  TnbBarSeparatorControlDrawParams& StaticParams(TnbBarItemControl* AControl, TnbBarPaintType APaintType) {
    auto& p = *static_cast<TnbBarSeparatorControlDrawParams*>(AControl->DrawParams());
    p.Canvas = Canvas;
    p.PaintType = APaintType;
    p.Enabled = true;
    p.DefaultButtonSize = TSize{23, 22};
    return p;
  }
  TnbBarColorComboControlDrawParams& EditParams() {
    auto& p = *static_cast<TnbBarColorComboControlDrawParams*>(Edit->DrawParams());
    p.Canvas = Canvas;
    p.PaintType = ptHorz;
    p.DefaultButtonSize = TSize{23, 22};
    return p;
  }

  TnbBarManager* Manager{};
  TNotingPainter* Painter{};
  FakeBar* Bar{};
  FakeMenu* Menu{};
  TnbBarItemControl* Static{};
  TnbBarItemControl* MenuStatic{};
  FakeEditControl* Edit{};
  std::unique_ptr<TTestPicture> Picture;
  TvlCanvas* Canvas{};
};

}  // namespace

// Where a label's caption goes, by alignment, centring, icon and bar side
// (the caption rectangle 0, 0, 100, 20; the bar's text size 20; the default
// button 23 x 22).
TEST_F(DefaultItemsTest, AStaticCaptionIsPlacedByItsAlignment) {
  struct Case {
    const char* Name;
    TAlignment Alignment;
    bool AllowCenter;
    bool Icon;
    TnbBarPaintType PaintType;
    TRect Text;
    Cardinal Flag;
  };
  const Case cases[] = {
      {"left: a quarter of the text size in", taLeftJustify, false, false, ptHorz, {5, 0, 100, 20}, 0},
      {"right: ends 2 before the edge", taRightJustify, false, false, ptHorz, {0, 0, 98, 20}, 2},
      {"centred", taCenter, true, false, ptHorz, {0, 0, 100, 20}, 1},
      {"centred without AllowCenter: as the right", taCenter, false, false, ptHorz, {0, 0, 98, 20}, 1},
      {"left after the icon", taLeftJustify, false, true, ptHorz, {25, 0, 100, 20}, 0},
      {"left after the icon, vertical", taLeftJustify, false, true, ptVert, {0, 24, 100, 20}, 0},
      {"right, vertical: ends 2 before the bottom", taRightJustify, false, false, ptVert, {0, 0, 100, 18}, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    auto& p = StaticParams(Static, c.PaintType);
    p.Caption = u"Etiket";
    p.Alignment = c.Alignment;
    p.AllowCenter = c.AllowCenter;
    p.ViewStructure = c.Icon ? TnbBarItemControlViewStructure{cpIcon, cpText} : TnbBarItemControlViewStructure{cpText};
    Painter->Texts.clear();
    Painter->DrawStaticGlyphAndCaption(p, TRect{0, 0, 100, 20});
    ASSERT_EQ(Painter->Texts.size(), 1u);
    EXPECT_EQ(Painter->Texts[0].Rect, c.Text);
    EXPECT_EQ(Painter->Texts[0].Alignment, c.Flag);
    EXPECT_EQ(Painter->Texts[0].Rotated, c.PaintType == ptVert);
  }
}

TEST_F(DefaultItemsTest, StaticBordersShrinkTheirRectangleByStyle) {
  struct Case {
    TnbBarStaticBorderStyle Style;
    Integer Inset;
    uint32_t TopLeft;  // the pixel at the top-left corner
  };
  const uint32_t face = TTestPicture::RGBOf(clBtnFace), shadow = TTestPicture::RGBOf(clBtnShadow),
                 highlight = TTestPicture::RGBOf(clBtnHighlight);
  const Case cases[] = {
      {sbsNone, 0, face}, {sbsLowered, 1, shadow}, {sbsRaised, 1, highlight}, {sbsEtched, 2, shadow}, {sbsBump, 2, highlight},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(int(c.Style));
    Picture->Fill(clBtnFace);
    auto& p = StaticParams(Static, ptHorz);
    p.BorderStyle = c.Style;
    p.BorderOffsets = Painter->StaticControlGetBorderOffsets(Bar, c.Style);
    TRect r{10, 10, 50, 30};
    Painter->DrawStaticBorder(p, r);
    EXPECT_EQ(r, (TRect{10 + c.Inset, 10 + c.Inset, 50 - c.Inset, 30 - c.Inset}));
    EXPECT_EQ(Picture->Pixel(10, 10), c.TopLeft);
  }
}

TEST_F(DefaultItemsTest, SeparatorLines) {
  struct Case {
    const char* Name;
    TnbBarItemControl* Control;
    bool Titled;
    bool IsTop;
    std::vector<TRect> Lines;  // the menu separator lines
    std::vector<Boolean> BeginGroups;
  };
  const TRect r{0, 0, 120, 20};
  const Case cases[] = {
      {"titled in a menu", MenuStatic, true, false, {{0, 0, 120, 2}, {0, 18, 120, 20}}, {}},
      {"titled at the top of a menu: the bottom line only", MenuStatic, true, true, {{0, 18, 120, 20}}, {}},
      {"untitled in a toolbar: an etched vertical line", Static, false, false, {}, {false}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    TnbBarItemControl* control = c.Control;
    auto& p = StaticParams(control, control == MenuStatic ? ptMenu : ptHorz);
    p.Caption = c.Titled ? u"Başlık" : u"";
    p.ViewStructure = c.Titled ? TnbBarItemControlViewStructure{cpText} : TnbBarItemControlViewStructure{};
    p.IsTop = c.IsTop;
    Painter->Separators.clear();
    Painter->BeginGroups.clear();
    Painter->DrawSeparatorControl(p, r);
    EXPECT_EQ(Painter->Separators, c.Lines);
    EXPECT_EQ(Painter->BeginGroups, c.BeginGroups);
  }
}

TEST_F(DefaultItemsTest, ADisabledEditsInnerFrameIsTheHighlightUnlessTransparent) {
  struct Case {
    const char* Name;
    bool Enabled;
    bool Transparent;
    uint32_t Inner;
  };
  const Case cases[] = {
      {"enabled", true, false, TTestPicture::RGBOf(clBtnFace)},
      {"disabled", false, false, TTestPicture::RGBOf(clBtnHighlight)},
      {"disabled, transparent", false, true, TTestPicture::RGBOf(clBtnFace)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    Picture->Fill(clRed);
    auto& p = EditParams();
    p.Enabled = c.Enabled;
    p.IsTransparent = c.Transparent;
    Edit->IsEnabled = c.Enabled;
    TRect r{10, 10, 60, 30};
    Painter->EditControlDrawBorder(p, r);
    EXPECT_EQ(r, (TRect{12, 12, 58, 28}));
    EXPECT_EQ(Picture->Pixel(11, 20), c.Inner);
    EXPECT_EQ(Picture->Pixel(10, 20), TTestPicture::RGBOf(clBtnFace));
  }
}

TEST_F(DefaultItemsTest, EditMetrics) {
  auto& p = EditParams();
  // The glyph centred in the default button width on a toolbar, 4 pixels
  // in from the glyph area's left in a menu.
  TSize glyph{};
  Edit->GetGlyphSize(p.ViewSize(), false, glyph);
  EXPECT_EQ(Painter->EditControlIndents(p, cpIcon), (TRect{(23 - glyph.cx) / 2, 0, 4, 0}));
  p.PaintType = ptMenu;
  EXPECT_EQ(Painter->EditControlIndents(p, cpIcon), (TRect{4, 0, 0, 0}));
  p.PaintType = ptHorz;
  // The caption's indents: 2 from the left without an icon, 4 before the
  // text field.
  p.ViewStructure = TnbBarItemControlViewStructure{cpText};
  EXPECT_EQ(Painter->EditControlIndents(p, cpText), (TRect{2, 0, 4, 0}));
  // The text height and 9: borders 2 and 2, text offsets 2 and 2, and the
  // caption's one extra pixel below.
  EXPECT_EQ(Painter->EditTextSize(Bar, 13), 22);
  // The combo's arrow: a quarter of the button, odd.
  for (const auto& [width, size] : {std::pair{15, 3}, std::pair{16, 5}, std::pair{11, 3}, std::pair{21, 5}}) {
    SCOPED_TRACE(width);
    Painter->ArrowSizes.clear();
    Painter->ComboControlDrawArrowButton(p, TRect{0, 0, width, 20}, true);
    ASSERT_EQ(Painter->ArrowSizes.size(), 1u);
    EXPECT_EQ(Painter->ArrowSizes[0], size);
  }
}

// The parts of an edit, a combo, a colour combo and a spin edit in the item
// rectangle (4, 2, 90, 24): a glyph area 20 wide, a caption 16 wide, the
// control's text field from 40 on; the edit border offsets are 2.
TEST_F(DefaultItemsTest, EditLikeParts) {
  const TRect item{4, 2, 90, 24};
  Edit->TextField = TRect{40, 2, 90, 24};
  Edit->IconAreaWidth = 20;
  Edit->CaptionAreaWidth = 16;
  auto& p = EditParams();
  p.ViewStructure = TnbBarItemControlViewStructure{cpIcon, cpText};
  p.IsShowCustomColorButton = false;
  TnbBarSpinEditDrawParams* spin = New<TnbBarSpinEditDrawParams>(static_cast<TnbBarItemControl*>(Edit));
  spin->ViewStructure = p.ViewStructure;
  spin->PaintType = ptHorz;
  using TCall = std::function<void(TRect*)>;
  struct Case {
    const char* Name;
    TCall Call;
    std::vector<TRect> Parts;  // text field, glyph, caption, button / up, custom / down
  };
  const TRect none{};
  const Case cases[] = {
      {"edit", [&](TRect* a) { Painter->CalculateEditParts(p, a, 5, item); },
       {{42, 4, 88, 22}, {4, 2, 24, 24}, {24, 2, 40, 24}, none, none}},
      // The button is the combo arrow's 15 pixels at the right, the text
      // field ends one pixel before it.
      {"combo", [&](TRect* a) { Painter->CalculateComboParts(p, a, 5, item); },
       {{42, 4, 72, 22}, {4, 2, 24, 24}, {24, 2, 40, 24}, {73, 4, 88, 22}, none}},
      {"colour combo without its button", [&](TRect* a) { Painter->CalculateColorComboParts(p, a, 5, item); },
       {{42, 4, 72, 22}, {4, 2, 24, 24}, {24, 2, 40, 24}, {73, 4, 88, 22}, none}},
      // (22 - 4) div 7 * 7 - 1 - 1 + 4 = 16 wide, 1 in from the right and 2
      // from top and bottom; the combo's button before it.
      {"colour combo with its button",
       [&](TRect* a) {
         p.IsShowCustomColorButton = true;
         Painter->CalculateColorComboParts(p, a, 5, item);
         p.IsShowCustomColorButton = false;
       },
       {{42, 4, 56, 22}, {4, 2, 24, 24}, {24, 2, 40, 24}, {57, 4, 72, 22}, {73, 4, 89, 22}}},
      // Arrows 7 x 4: buttons 17 wide less the indents 1 and 1, split at the
      // middle; the text field ends before the border and the indent.
      {"spin edit", [&](TRect* a) { Painter->CalculateSpinEditParts(*spin, a, 5, item); },
       {{42, 4, 69, 22}, {4, 2, 24, 24}, {24, 2, 40, 24}, {72, 2, 89, 13}, {72, 13, 89, 24}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    TRect parts[5]{};
    c.Call(parts);
    EXPECT_EQ(std::vector<TRect>(parts, parts + 5), c.Parts);
  }
  // A text field too narrow for the buttons: none.
  Edit->TextField = TRect{80, 2, 90, 24};
  TRect parts[5]{};
  Painter->CalculateSpinEditParts(*spin, parts, 5, item);
  EXPECT_EQ(parts[nbSpinUpPart], none);
  p.IsShowCustomColorButton = true;
  Painter->CalculateColorComboParts(p, parts, 5, item);
  EXPECT_EQ(parts[nbCustomColorButtonPart], none);
  // The text field never ends before it starts; shorter arrays take what
  // fits, a nil one is ignored.
  TRect one[1]{};
  Painter->CalculateComboParts(p, one, 1, item);
  EXPECT_EQ(one[0], (TRect{82, 4, 82, 22}));
  Painter->CalculateSpinEditParts(*spin, nullptr, 5, item);
  Free(spin);
}

TEST_F(DefaultItemsTest, SpinArrowsAndProgressChunks) {
  // Half the height less 2, halved: the arrow's height; its width twice
  // that less 1.
  EXPECT_EQ(Painter->GetSpinEditArrowSize(22), (TSize{7, 4}));
  EXPECT_EQ(Painter->GetSpinEditArrowSize(15), (TSize{3, 2}));
  EXPECT_EQ(Painter->GetSpinEditArrowSize(3), (TSize{0, 0}));
  auto* progress =
      NewBy<itemstest::TProgressControl>(&TnbBarItemControl::CreateEx, static_cast<TCustomnbBarControl*>(Bar));
  auto& p = *static_cast<TnbBarProgressControlDrawParams*>(progress->DrawParams());
  p.Canvas = Canvas;
  p.PaintType = ptHorz;
  p.Min = 0;
  p.Max = 100;
  struct Case {
    Integer Position;
    std::vector<TRect> Chunks;
  };
  // A 12-pixel bar: chunks of 8 with gaps of 2, the last cut at the band's
  // end; a position outside the range stays inside it.
  const Case cases[] = {
      {50, {{10, 0, 18, 12}, {20, 0, 28, 12}, {30, 0, 38, 12}, {40, 0, 48, 12}, {50, 0, 58, 12}}},
      {0, {}},
      {-20, {}},
      {15, {{10, 0, 18, 12}, {20, 0, 25, 12}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Position);
    p.Position = c.Position;
    Painter->Chunks.clear();
    Painter->ProgressControlDrawBar(p, TRect{10, 0, 110, 12}, 0xFF0000);
    EXPECT_EQ(Painter->Chunks, c.Chunks);
  }
  // An empty range (Max = Min) shows no band instead of dividing by zero;
  // a position past Max fills the bar and no more.
  p.Max = 0;
  p.Position = 0;
  Painter->Chunks.clear();
  Painter->ProgressControlDrawBar(p, TRect{10, 0, 110, 12}, 0xFF0000);
  EXPECT_TRUE(Painter->Chunks.empty());
  p.Max = 100;
  p.Position = 500;
  Painter->Chunks.clear();
  Painter->ProgressControlDrawBar(p, TRect{10, 0, 110, 12}, 0xFF0000);
  ASSERT_EQ(Painter->Chunks.size(), 10u);
  EXPECT_EQ(Painter->Chunks.back(), (TRect{100, 0, 108, 12}));
  Free(progress);
}

// Every static border style, edits in their states and a combo, and the
// separators of a toolbar and a menu, enlarged four times.
TEST_F(DefaultItemsTest, Picture) {
  Picture->Fill(clBtnFace);
  // Row 1: the five border styles around empty labels.
  const TnbBarStaticBorderStyle styles[] = {sbsNone, sbsLowered, sbsRaised, sbsEtched, sbsBump};
  for (int i = 0; i < 5; ++i) {
    auto& p = StaticParams(Static, ptHorz);
    p.ViewStructure = {};
    p.BorderStyle = styles[i];
    p.BorderOffsets = Painter->StaticControlGetBorderOffsets(Bar, styles[i]);
    TRect r{4 + i * 38, 4, 4 + i * 38 + 34, 24};
    Painter->DrawStaticLikeControl(p, r, TRect{2, 0, 2, 0});
  }
  // Row 2: an edit's border enabled, selected, disabled and disabled
  // transparent; row 3: a combo's button with its arrow, enabled and
  // disabled.
  struct EditState {
    bool Enabled, Selected, Transparent;
  };
  const EditState states[] = {{true, false, false}, {true, true, false}, {false, false, false}, {false, false, true}};
  for (int i = 0; i < 4; ++i) {
    auto& p = EditParams();
    p.Enabled = states[i].Enabled;
    p.DrawSelected = states[i].Selected;
    p.IsTransparent = states[i].Transparent;
    Edit->IsEnabled = states[i].Enabled;
    TRect r{4 + i * 48, 32, 4 + i * 48 + 44, 52};
    Painter->EditControlDrawBorder(p, r);
    if (states[i].Enabled) win::FillRect(Picture->DC(), &r, win::GetSysColorBrush(win::COLOR_WINDOW));
  }
  for (int i = 0; i < 2; ++i) {
    auto& p = EditParams();
    p.Enabled = i == 0;
    p.DrawSelected = false;
    p.IsTransparent = false;
    Edit->IsEnabled = i == 0;
    TRect r{4 + i * 48, 60, 4 + i * 48 + 44, 80};
    Painter->EditControlDrawBorder(p, r);
    const TRect button{r.Right - 15, r.Top, r.Right, r.Bottom};
    r.Right = button.Left - 1;
    if (i == 0) win::FillRect(Picture->DC(), &r, win::GetSysColorBrush(win::COLOR_WINDOW));
    Painter->ComboControlDrawArrowButton(p, button, true);
  }
  // Row 4: a toolbar separator, and menu separators on the menu colour.
  auto& toolbar = StaticParams(Static, ptHorz);
  toolbar.Caption = u"";
  toolbar.ViewStructure = {};
  Painter->DrawSeparatorControl(toolbar, TRect{4, 88, 10, 112});
  const TRect menuArea{20, 88, 196, 116};
  win::FillRect(Picture->DC(), &menuArea, win::GetSysColorBrush(win::COLOR_MENU));
  for (bool top : {true, false}) {
    auto& menu = StaticParams(MenuStatic, ptMenu);
    menu.Caption = u"Başlık";
    menu.ViewStructure = TnbBarItemControlViewStructure{cpText};
    menu.IsTop = top;
    const Integer left = top ? 24 : 110;
    Painter->DrawSeparatorControl(menu, TRect{left, 92, left + 80, 112});
  }
  const int scale = 4, w = Picture->Width() * scale, h = Picture->Height() * scale;
  std::vector<uint32_t> big(size_t(w) * size_t(h));
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) big[size_t(y) * size_t(w) + size_t(x)] = Picture->Pixel(x / scale, y / scale);
  testing_support::ExpectMatchesReference(
      big.data(), w, h, std::string(CL_SOURCE_DIR) + "/tests/lib/bars/reference/bar-items-statics-edits.png",
      "bar-items-statics-edits");
}
