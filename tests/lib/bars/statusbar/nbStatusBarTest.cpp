// The status bar: the panels' layout, hit test, clicks, the size grip,
// the panels' width rules and styles, form data (good and bad), the
// auto-hint panel and the painter chosen for each paint style.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "lib/bars/statusbar/nbStatusBarPainters.h"
#include "lib/bars/statusbar/nbStatusBarPanelStyles.h"
#include "lib/foundation/nbCore.h"
#include "lib/foundation/vlClasses.h"
#include "lib/lookandfeel/nbThemeManager.h"
#include "platform/classes/TypInfoBuild.h"
#include "platform/vcl/StdActns.h"
#include "tests/lib/bars/statusbar/StatusBarFixture.h"

namespace {

// Records each panel event as a string so a test can compare the whole sequence at once; Click and
// DblClick tag the entry with the panel's index, while Hint ignores its sender and records only
// the word.
class THintRecorder : public TObject {
  CL_CLASS(THintRecorder, TObject)
 public:
  std::vector<std::string> Events;
  void Click(TObject* Sender) { Events.push_back("Click " + Name(Sender)); }
  void DblClick(TObject* Sender) { Events.push_back("DblClick " + Name(Sender)); }
  void Hint(TObject*) { Events.push_back("Hint"); }
  // Casts without a check, so this is only valid for senders that are panels; the index gives a
  // stable name that does not depend on panel text.
  static std::string Name(TObject* Sender) {
    auto* panel = static_cast<TnbStatusBarPanel*>(Sender);
    return std::to_string(panel->Index());
  }
};

}  // namespace

CL_IMPLEMENT_CLASS(THintRecorder)

namespace {

using statusbartest::StatusBarFixture;
using statusbartest::TPanelSpec;

class StatusBarTest : public StatusBarFixture {};

// Widths alternates panel and separator widths in bar order, so three panels give five numbers;
// Overlapped is the expected answer of SizeGripOvelapped after layout.
struct TLayoutCase {
  const char* Name;
  Integer BorderWidth;
  std::vector<TPanelSpec> Panels;
  std::vector<Integer> Widths;
  Boolean Overlapped;
};

// The bar is 400 wide; separators are 2.
TEST_F(StatusBarTest, LaysThePanelsOutAcrossTheBar) {
  // Worked sums for a 400 bar: three fixed 50s with two separators use 50+2+50+2 = 104, leaving
  // 296 for the last; too wide, 150+2+x+2+150 = 400 gives the stretching panel x = 96; a border of
  // 5 leaves 390 inside, so 390-104 = 286 and 390-(200+2) = 188.
  const TLayoutCase cases[] = {
      {"every panel fixed: the last takes the rest", 0, {{50, 20, true}, {50, 20, true}, {50, 20, true}},
       {50, 2, 50, 2, 296}, false},
      {"a stretching panel in the middle", 0, {{50, 20, true}, {50, 20, false}, {50, 20, true}},
       {50, 2, 296, 2, 50}, false},
      {"too wide: the non-fixed panel shrinks first", 0, {{150, 20, true}, {150, 20, false}, {150, 20, true}},
       {150, 2, 96, 2, 150}, true},
      {"the non-fixed panel at its minimum, the fixed cut at the right", 0,
       {{200, 20, true}, {100, 60, false}, {200, 20, true}}, {200, 2, 60, 2, 200}, true},
      {"exactly the width is overlapped", 0, {{199, 20, true}, {199, 20, true}}, {199, 2, 199}, true},
      {"a hidden panel leaves with one separator", 0,
       {{50, 20, true}, {50, 20, true, false}, {50, 20, true}}, {50, 2, 348}, false},
      {"no panel: no widths", 0, {}, {}, false},
      {"inside a border of 5 on each side", 5, {{50, 20, true}, {50, 20, true}, {50, 20, true}},
       {50, 2, 50, 2, 286}, false},
      {"inside the border, too wide", 5, {{200, 20, true}, {200, 20, true}}, {200, 2, 188}, true},
  };
  // Each case gets its own bar and frees it at the end, so panels and the border width of one case
  // never leak into the next.
  for (const TLayoutCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TnbStatusBar* bar = NewBar();
    bar->SetBorderWidth(c.BorderWidth);
    for (const TPanelSpec& p : c.Panels) AddPanel(bar, p);
    EXPECT_EQ(Widths(bar), c.Widths);
    EXPECT_EQ(bar->ViewInfo()->SizeGripOvelapped(), c.Overlapped);
    Free(bar);
  }
}

// Panels lie inside the border: the first starts BorderWidth in, the last
// ends BorderWidth before the right edge, and the hit test walks the same
// rectangles (separators and borders hit nothing).
TEST_F(StatusBarTest, FindsThePanelUnderAPoint) {
  struct TCase {
    Integer BorderWidth, X, Y, Panel;
  };
  // With border 0 the panels span x 0..49, 52..101 and 104..399 (50 and 51 are the separator), and
  // rows from 2 down hit; with border 5 x 5..394 and rows 7..14 hit, the top being the border plus
  // 2 and the bottom 20-5 = 15.
  const TCase cases[] = {
      {0, 0, 10, 0},   {0, 49, 10, 0},  {0, 50, 10, -1}, {0, 51, 10, -1}, {0, 52, 10, 1},  {0, 399, 10, 2},
      {0, 200, 1, -1}, {0, 200, 2, 2},  {0, 200, 19, 2}, {0, 400, 10, -1}, {5, 4, 12, -1}, {5, 5, 12, 0},
      {5, 394, 12, 2}, {5, 395, 12, -1}, {5, 200, 6, -1}, {5, 200, 7, 2},  {5, 200, 15, -1},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "border " << c.BorderWidth << " at " << c.X << ", " << c.Y);
    TnbStatusBar* bar = NewBar();
    bar->SetBorderWidth(c.BorderWidth);
    for (int i = 0; i < 3; ++i) AddPanel(bar, {50, 20, true});
    // GetPanelAt returns nullptr for separators and borders, mapped to -1 here so it compares with
    // the case's Panel.
    TnbStatusBarPanel* found = bar->GetPanelAt(c.X, c.Y);
    EXPECT_EQ(found ? found->Index() : -1, c.Panel);
    Free(bar);
  }
}

// With a border, every panel shows whole: the first panel's sunken edge
// starts BorderWidth in, the last one's ends BorderWidth before the right
// edge (it was cut there when the panels were spread over the whole width).
TEST_F(StatusBarTest, DrawsEveryPanelWholeInsideTheBorder) {
  TnbStatusBar* bar = NewBar();
  bar->SetBorderWidth(5);
  for (int i = 0; i < 3; ++i) AddPanel(bar, {50, 20, true});
  bar->Invalidate();
  Pump();
  Display.Compose();
  const TPoint o = bar->ClientToScreen(TPoint{0, 0});
  // Reads one screen pixel relative to the bar's client origin, masking off the top byte so only
  // the 24 colour bits are compared.
  auto pixel = [&](int X, int Y) {
    return Display.Pixels()[size_t(o.Y + Y) * size_t(Display.Width()) + size_t(o.X + X)] & 0xFFFFFF;
  };
  // Swaps the red and blue bytes of ColorToRGB's value, e.g. 0x0000FF becomes 0xFF0000, to match
  // the byte order of the display's pixels.
  auto rgb = [](TColor C) {
    const Integer c = ColorToRGB(C);
    return uint32_t(((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF));
  };
  // Row 10 lies inside the 7..14 band that the hit test reports for a border of 5, so the left and
  // right edges checked here are the panels' own.
  const int y = 10;
  EXPECT_EQ(pixel(4, y), rgb(clBtnFace));
  EXPECT_EQ(pixel(5, y), rgb(clBtnShadow)) << "the first panel's left edge";
  EXPECT_EQ(pixel(394, y), rgb(clBtnHighlight)) << "the last panel's right edge";
  EXPECT_EQ(pixel(395, y), rgb(clBtnFace));
  // Rows 7 and 14 are the first and last rows of that band, where the top shadow and bottom
  // highlight of the sunken edge lie.
  EXPECT_EQ(pixel(200, 7), rgb(clBtnShadow)) << "the top edge below the band and the border";
  EXPECT_EQ(pixel(200, 14), rgb(clBtnHighlight)) << "the bottom edge above the border";
}

// An empty bar still has a layout: no panels, no hit, the default height of 20 and bottom
// alignment, so its top sits 20 above the form's client bottom.
TEST_F(StatusBarTest, ABarWithoutPanelsHitsNothing) {
  TnbStatusBar* bar = NewBar();
  EXPECT_EQ(bar->ViewInfo()->PanelCount(), 0);
  EXPECT_EQ(bar->GetPanelAt(10, 10), nullptr);
  EXPECT_EQ(bar->Height(), 20);
  EXPECT_EQ(bar->Align(), alBottom);
  EXPECT_EQ(bar->Top(), Form->ClientHeight() - 20);
}

// A click gives Click; a double click Click, DblClick, Click; a click on a
// separator nothing.
TEST_F(StatusBarTest, ClicksReachThePanelUnderTheMouse) {
  TnbStatusBar* bar = NewBar();
  THintRecorder* recorder = New<THintRecorder>();
  Finally freeRecorder([&] { Free(recorder); });
  for (int i = 0; i < 3; ++i) {
    TnbStatusBarPanel* p = AddPanel(bar, {50, 20, true});
    p->SetOnClick(TNotifyEvent(recorder, &THintRecorder::Click));
    p->SetOnDblClick(TNotifyEvent(recorder, &THintRecorder::DblClick));
  }
  // x 70 lies in the second panel (52..101), so only "Click 1" is expected.
  ClickAt(bar, 70, 10);
  EXPECT_EQ(recorder->Events, (std::vector<std::string>{"Click 1"}));
  recorder->Events.clear();
  // x 51 is the last separator column between the first two panels, so no event may fire.
  ClickAt(bar, 51, 10);
  EXPECT_TRUE(recorder->Events.empty());
  // x 300 lies in the third panel; the double click expects Click, DblClick and Click again, in
  // that order.
  const TPoint p = At(bar, 300, 10);
  Display.DoubleClick(p.X, p.Y);
  Pump();
  EXPECT_EQ(recorder->Events, (std::vector<std::string>{"Click 2", "DblClick 2", "Click 2"}));
}

// The grip is shown only for a sizeable form that is neither maximized nor
// minimized, with the bar in the bottom-right corner of its client area;
// WM_NCHITTEST then answers the bottom-right border over the grip area.
TEST_F(StatusBarTest, ShowsTheSizeGripOnlyInTheCornerOfASizeableForm) {
  struct TCase {
    const char* Name;
    TFormBorderStyle Border;
    TWindowState State;
    Boolean SizeGrip;
    Boolean AtTop;
    Boolean Visible;
  };
  const TCase cases[] = {
      {"sizeable", bsSizeable, wsNormal, true, false, true},
      {"sizeable tool window", bsSizeToolWin, wsNormal, true, false, true},
      {"fixed border", bsSingle, wsNormal, true, false, false},
      {"no border", bsNone, wsNormal, true, false, false},
      {"maximized", bsSizeable, wsMaximized, true, false, false},
      {"SizeGrip off", bsSizeable, wsNormal, false, false, false},
      {"not in the corner", bsSizeable, wsNormal, true, true, false},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    // Each case sets the border style first and returns to wsNormal before sizing, so the 400 x
    // 300 client size applies to a normal window in every case.
    Form->SetBorderStyle(c.Border);
    Form->SetWindowState(wsNormal);
    Form->SetClientWidth(400);
    Form->SetClientHeight(300);
    TnbStatusBar* bar = NewBar();
    bar->SetSizeGrip(c.SizeGrip);
    if (c.AtTop) bar->SetAlign(alTop);
    // The window state is applied after the bar exists, so the bar must notice the maximize itself
    // rather than seeing it at creation.
    Form->SetWindowState(c.State);
    Pump();
    EXPECT_EQ(bar->IsSizeGripVisible(), c.Visible);
    // Three pixels in from the bar's bottom-right corner is inside the grip area; 30 in from the
    // right is outside it, the area being 16 wide for the fixed-metric painters.
    const TPoint grip = bar->ClientToScreen(TPoint{bar->Width() - 3, bar->Height() - 3});
    const TPoint outside = bar->ClientToScreen(TPoint{bar->Width() - 30, bar->Height() - 3});
    // The screen point is packed as x in the low word and y in the high word; HTBOTTOMRIGHT must
    // come back exactly when the grip is visible.
    EXPECT_EQ(bar->Perform(win::WM_NCHITTEST, 0, win::MAKELPARAM(win::WORD(grip.X), win::WORD(grip.Y))) ==
                  win::HTBOTTOMRIGHT,
              c.Visible);
    // Away from the grip the bar must never claim the sizing corner, whether the grip is shown or
    // not.
    EXPECT_NE(bar->Perform(win::WM_NCHITTEST, 0, win::MAKELPARAM(win::WORD(outside.X), win::WORD(outside.Y))),
              win::HTBOTTOMRIGHT);
    Free(bar);
  }
  // Leaves the form in its normal state after the loop.
  Form->SetWindowState(wsNormal);
}

// A styled panel asks 2 more for its frame; the last panel of the
// collection also the grip area while the grip is shown, even hidden (then
// no visible panel gets it).
TEST_F(StatusBarTest, TheLastStyledPanelMakesRoomForTheGrip) {
  MakeFormSizeable();
  TnbStatusBar* bar = NewBar();
  ASSERT_TRUE(bar->IsSizeGripVisible());
  TnbStatusBarPanel* first = AddPanel(bar, {50, 20, true});
  TnbStatusBarPanel* last = AddPanel(bar, {50, 20, false});
  first->SetPanelStyleClassName(u"TSbTestPanelStyle");
  last->SetPanelStyleClassName(u"TSbTestPanelStyle");
  // 52 is the width of 50 plus the style's frame of 2.
  EXPECT_EQ(first->GetCalculatedWidth(), 52);
  // The last panel adds the 16-wide grip area too: 50+2+16 = 68, and its minimum 20+2+16 = 38.
  EXPECT_EQ(last->GetCalculatedWidth(), 68);
  EXPECT_EQ(last->GetCalculatedMinWidth(), 38);
  last->SetVisible(false);
  // With the last panel hidden, the first is the only visible panel and takes the whole 400, yet
  // its calculated width stays 52 because the grip allowance still belongs to the hidden last
  // item.
  EXPECT_EQ(Widths(bar), (std::vector<Integer>{400}));
  EXPECT_EQ(first->GetCalculatedWidth(), 52);
  bar->SetSizeGrip(false);
  // With the grip off, the last panel's allowance falls back to the frame alone: 50+2 = 52.
  EXPECT_EQ(last->GetCalculatedWidth(), 52);
}

TEST_F(StatusBarTest, KeepsWidthsAboveTheMinimum) {
  struct TCase {
    const char* Name;
    Integer MinWidth;  // -1: not set
    Integer Width;     // -1: not set
    Integer ExpectedMinWidth, ExpectedWidth;
  };
  // Defaults are MinWidth 20 and Width 50; Width is raised to the minimum, MinWidth is raised to
  // 0, and raising MinWidth above Width widens the panel.
  const TCase cases[] = {
      {"defaults", -1, -1, 20, 50},
      {"Width 10 with MinWidth 20 gives 20", -1, 10, 20, 20},
      {"MinWidth 80 widens a panel of 50", 80, -1, 80, 80},
      {"a negative MinWidth is 0", -7, -1, 0, 50},
      {"a negative Width is the minimum", 15, -30, 15, 15},
  };
  // One bar serves all cases, each adding a fresh panel, so no setting carries over from an
  // earlier case.
  TnbStatusBar* bar = NewBar();
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TnbStatusBarPanel* p = bar->Panels()->Add();
    if (c.MinWidth != -1) p->SetMinWidth(c.MinWidth);
    if (c.Width != -1) p->SetWidth(c.Width);
    EXPECT_EQ(p->MinWidth(), c.ExpectedMinWidth);
    EXPECT_EQ(p->Width(), c.ExpectedWidth);
  }
}

// A style that sizes its panel decides its width and fixedness.
TEST_F(StatusBarTest, AStyleThatSizesItsPanelOverridesTheSettings) {
  TnbStatusBar* bar = NewBar();
  TnbStatusBarPanel* p = AddPanel(bar, {120, 90, false});
  p->SetPanelStyleClassName(u"TSbTestSizedPanelStyle");
  // The style forces Fixed and a width and minimum of 30 over the panel's own 120, 90 and
  // non-fixed settings.
  EXPECT_TRUE(p->Fixed());
  EXPECT_EQ(p->MinWidth(), 30);
  EXPECT_EQ(p->Width(), 30);
  // Its own borders: no frame allowance, no bevel.
  EXPECT_EQ(p->GetCalculatedWidth(), 30);
  EXPECT_EQ(bar->Painter()->GetPanelBevel(p), nbpbNone);
  // Dropping the style restores the panel's own Fixed and Width, so the style only overrides them
  // while it is set.
  p->SetPanelStyleClassName(u"");
  EXPECT_FALSE(p->Fixed());
  EXPECT_EQ(p->Width(), 120);
  EXPECT_EQ(bar->Painter()->GetPanelBevel(p), nbpbLowered);
}

TEST_F(StatusBarTest, APanelStyleIsFoundByItsExactClassName) {
  TnbStatusBar* bar = NewBar();
  TnbStatusBarPanel* p = bar->Panels()->Add();
  // A new panel starts with the text style.
  EXPECT_EQ(p->PanelStyleClassName(), u"TnbStatusBarTextPanelStyle") << "the default style";
  p->SetPanelStyleClassName(u"TSbTestPanelStyle");
  ASSERT_NE(p->PanelStyle(), nullptr);
  EXPECT_EQ(p->PanelStyleClassName(), u"TSbTestPanelStyle");
  EXPECT_EQ(p->PanelStyle()->Owner(), p);
  p->SetPanelStyleClassName(u"tsbtestpanelstyle");
  // Lookup is case-sensitive: a lower-case spelling finds no style.
  EXPECT_EQ(p->PanelStyle(), nullptr) << "names are compared with case";
  // A valid style is set again so the next line shows an unknown name also drops an existing style
  // and empties the stored name.
  p->SetPanelStyleClassName(u"TSbTestPanelStyle");
  p->SetPanelStyleClassName(u"TNoSuchPanelStyle");
  EXPECT_EQ(p->PanelStyle(), nullptr);
  EXPECT_EQ(p->PanelStyleClassName(), u"");
}

// A style answering CanDelete False refuses its panel's deletion or a new
// style, unless the bar is being destroyed.
TEST_F(StatusBarTest, AnUndeletableStyleKeepsItsPanel) {
  TnbStatusBar* bar = NewBar();
  TnbStatusBarPanel* p = bar->Panels()->Add();
  p->SetPanelStyleClassName(u"TSbTestUndeletablePanelStyle");
  TnbStatusBarPanelStyle* style = p->PanelStyle();
  ASSERT_NE(style, nullptr);
  // The deletion must throw; reaching ADD_FAILURE means it was allowed.
  try {
    bar->Panels()->Delete(0);
    ADD_FAILURE() << "the deletion was not refused";
  } catch (const EnbException& e) {
    EXPECT_EQ(e.Message(), u"Selection contains a component introduced in an ancestor form which cannot be deleted");
  }
  ASSERT_EQ(bar->Panels()->Count(), 1);
  EXPECT_EQ(p->PanelStyle(), style);
  // Replacing the style is refused the same way and leaves the old style object in place.
  EXPECT_THROW(p->SetPanelStyleClassName(u"TSbTestPanelStyle"), EnbException);
  EXPECT_EQ(p->PanelStyle(), style);
  // Freeing the bar deletes the panel without the refusal, so this must not throw.
  Free(bar);  // destroying: no refusal
}

TEST_F(StatusBarTest, TheStyleFollowsTheBarsFontUntilItHasItsOwn) {
  TnbStatusBar* bar = NewBar();
  bar->Font()->SetName(u"Tahoma");
  bar->Font()->SetHeight(-11);
  TnbStatusBarPanel* p = bar->Panels()->Add();
  p->SetPanelStyleClassName(u"TSbTestPanelStyle");
  TnbStatusBarPanelStyle* style = p->PanelStyle();
  EXPECT_TRUE(style->ParentFont());
  // While ParentFont holds, the style's font tracks every change of the bar's font.
  EXPECT_EQ(style->Font()->Height(), -11);
  bar->Font()->SetHeight(-13);
  EXPECT_EQ(style->Font()->Height(), -13);
  // Setting the style's own font clears ParentFont, so the later bar change to -15 no longer
  // reaches it.
  style->Font()->SetHeight(-9);
  EXPECT_FALSE(style->ParentFont());
  bar->Font()->SetHeight(-15);
  EXPECT_EQ(style->Font()->Height(), -9);
  EXPECT_EQ(style->Color(), clBtnFace);
  style->SetColor(clRed);
  // The painter takes the panel colour from the style, so clRed replaces the clBtnFace default.
  EXPECT_EQ(bar->Painter()->GetPanelColor(bar, p), clRed);
}

TEST_F(StatusBarTest, AssigningAPanelCopiesItsSettingsAndStyle) {
  TnbStatusBar* bar = NewBar();
  TnbStatusBarPanel* source = AddPanel(bar, {90, 40, false});
  source->SetText(u"Kart");
  source->SetBevel(nbpbRaised);
  source->SetPanelStyleClassName(u"TSbTestPanelStyle");
  source->PanelStyle()->SetAlignment(taCenter);
  TnbStatusBarPanel* copy = bar->Panels()->Add();
  copy->Assign(source);
  EXPECT_EQ(copy->Text(), u"Kart");
  EXPECT_EQ(copy->Bevel(), nbpbRaised);
  EXPECT_FALSE(copy->Fixed());
  EXPECT_EQ(copy->MinWidth(), 40);
  EXPECT_EQ(copy->Width(), 90);
  ASSERT_NE(copy->PanelStyle(), nullptr);
  // Assign gives the copy its own style object rather than sharing the source's, with the style's
  // settings such as Alignment carried over.
  EXPECT_NE(copy->PanelStyle(), source->PanelStyle());
  EXPECT_EQ(copy->PanelStyle()->Alignment(), taCenter);
  // With text set, the display name is the panel's text.
  EXPECT_EQ(copy->DisplayName(), u"Kart");
}

TEST_F(StatusBarTest, InsertClampsItsIndex) {
  TnbStatusBar* bar = NewBar();
  bar->Panels()->Add()->SetText(u"a");
  // An index below 0 inserts at the front and one past the count appends, so the order ends as
  // first, a, last.
  bar->Panels()->Insert(-5)->SetText(u"first");
  bar->Panels()->Insert(99)->SetText(u"last");
  EXPECT_EQ(bar->Panels()->Items(0)->Text(), u"first");
  EXPECT_EQ(bar->Panels()->Items(2)->Text(), u"last");
  // The view info is laid out again after inserts, counting all three panels.
  EXPECT_EQ(bar->ViewInfo()->PanelCount(), 3);
}

// --- Form data -----------------------------------------------------------------------------

const char* const kBarForm =
    "object Form1: TForm\n"
    "  object StatusBar1: TnbStatusBar\n"
    "    Panels = <\n"
    "      item\n"
    "        PanelStyleClassName = 'TSbTestPanelStyle'\n"
    "        PanelStyle.Alignment = taCenter\n"
    "        Fixed = False\n"
    "        Text = 'Kart'\n"
    "        Width = 80\n"
    "      end\n"
    "      item\n"
    "        PanelStyleClassName = 'TNoSuchPanelStyle'\n"
    "        MinWidth = 30\n"
    "      end>\n"
    "    BorderWidth = 2\n"
    "  end\n"
    "end\n";

// Returns the first status bar among the form's direct components, or nullptr when it has none.
TnbStatusBar* BarOf(TComponent* AForm) {
  for (Integer i = 0; i < AForm->ComponentCount(); ++i)
    if (auto* bar = dynamic_cast<TnbStatusBar*>(AForm->Components(i))) return bar;
  return nullptr;
}

TEST_F(StatusBarTest, ReadsPanelsAndTheirStylesFromFormData) {
  TForm* form = ReadForm(kBarForm);
  Finally freeForm([&] { Free(form); });
  TnbStatusBar* bar = BarOf(form);
  ASSERT_NE(bar, nullptr);
  ASSERT_EQ(bar->Panels()->Count(), 2);
  TnbStatusBarPanel* first = bar->Panels()->Items(0);
  ASSERT_NE(first->PanelStyle(), nullptr);
  EXPECT_EQ(first->PanelStyle()->Alignment(), taCenter);
  EXPECT_FALSE(first->Fixed());
  EXPECT_EQ(first->Width(), 80);
  // An unknown style name does not stop the read: the panel stays without a style and its later
  // MinWidth of 30 is still read.
  EXPECT_EQ(bar->Panels()->Items(1)->PanelStyle(), nullptr) << "an unknown style leaves the panel without one";
  EXPECT_EQ(bar->Panels()->Items(1)->MinWidth(), 30);
  EXPECT_EQ(bar->BorderWidth(), 2);
  // PanelCount is 2 right after reading, so no extra layout call is needed once the form is
  // loaded.
  EXPECT_EQ(bar->ViewInfo()->PanelCount(), 2) << "laid out once loaded";
  // Written back: the class name before the style's properties, the
  // unassigned widths not at all.
  const RawByteString text = WriteText(bar);
  // The class name must be written before the style's properties, since reading them in the other
  // order fails, as the bad-data case shows.
  const size_t name = text.find("PanelStyleClassName = 'TSbTestPanelStyle'");
  const size_t style = text.find("PanelStyle.Alignment = taCenter");
  ASSERT_NE(name, std::string::npos) << text;
  ASSERT_NE(style, std::string::npos) << text;
  EXPECT_LT(name, style);
  // A MinWidth left at its default of 20 must not appear in the written text.
  EXPECT_EQ(text.find("MinWidth = 20"), std::string::npos) << text;
}

// Bad form data: the documented fallbacks, or a clear reading error.
TEST_F(StatusBarTest, BadFormDataGivesTheFallbackOrAClearError) {
  struct TCase {
    const char* Name;
    const char* Panel;     // the panel item's lines
    const char* Bar;       // the bar's other lines
    // Error is a substring the reading error's message must contain; nullptr means the read must
    // succeed.
    const char* Error;     // a part of the error, or nil: read
  };
  // Fallback cases only require MinWidth ≥ 0, Width ≥ MinWidth and BorderWidth ≥ 0 afterwards; the
  // styled INT_MAX width must also read without an exception.
  const TCase cases[] = {
      {"a negative width is the minimum", "Width = -40\n", "", nullptr},
      {"a negative minimum is 0", "MinWidth = -3\n", "", nullptr},
      {"a negative border is 0", "", "BorderWidth = -9\n", nullptr},
      {"a styled panel wider than any screen", "PanelStyleClassName = 'TSbTestPanelStyle'\nWidth = 2147483647\n", "",
       nullptr},
      {"a style's properties before its class name", "PanelStyle.Alignment = taCenter\n"
                                                       "PanelStyleClassName = 'TSbTestPanelStyle'\n",
       "", "PanelStyle"},
      {"a property the style does not have", "PanelStyleClassName = 'TSbTestPanelStyle'\nPanelStyle.Nothing = 1\n",
       "", "Nothing"},
      {"a paint style out of range", "", "PaintStyle = stpsNothing\n", "StatusBar1.PaintStyle"},
      {"a bevel of the wrong kind", "Bevel = 'deep'\n", "", "StatusBar1.Panels"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    // Wraps the case's lines in a one-item Panels list and puts the bar's own lines after it,
    // under a form with a bar named StatusBar1.
    const std::string text = std::string("object Form1: TForm\n  object StatusBar1: TnbStatusBar\n") +
                             "    Panels = <\n      item\n" + c.Panel + "      end>\n" + c.Bar + "  end\nend\n";
    if (!c.Error) {
      TForm* form = ReadForm(RawByteString(text));
      TnbStatusBar* bar = BarOf(form);
      ASSERT_NE(bar, nullptr);
      TnbStatusBarPanel* p = bar->Panels()->Items(0);
      EXPECT_GE(p->MinWidth(), 0);
      EXPECT_GE(p->Width(), p->MinWidth());
      EXPECT_GE(bar->BorderWidth(), 0);
      Free(form);
      continue;
    }
    try {
      // A form that reads unexpectedly is freed before the failure is reported.
      Free(ReadForm(RawByteString(text)));
      ADD_FAILURE() << "read without an error";
    } catch (const Exception& e) {
      // The ASCII substring is widened byte by byte into a String so it can be searched in the
      // message.
      EXPECT_NE(e.Message().find(String(c.Error, c.Error + std::strlen(c.Error))), String::npos)
          << std::string(e.Message().begin(), e.Message().end());
    }
  }
}

// --- The auto-hint panel ---------------------------------------------------------------------

TEST_F(StatusBarTest, TheAutoHintPanelShowsTheApplicationsHint) {
  TnbStatusBar* bar = NewBar();
  TnbStatusBarPanel* plain = bar->Panels()->Add();
  TnbStatusBarPanel* hints = bar->Panels()->Add();
  // A plain Add gives the text style, so the cast to the text style is valid.
  ASSERT_NE(hints->PanelStyle(), nullptr) << "the text style is the default";
  static_cast<TnbStatusBarTextPanelStyle*>(hints->PanelStyle())->SetAutoHint(true);
  THintAction* action = New<THintAction>(static_cast<TComponent*>(nullptr));
  Finally freeAction([&] { Free(action); });
  action->SetHint(u"Seri Port Seç..");
  // A THintAction is handled by the bar: ExecuteAction returns true and only the auto-hint panel
  // takes the hint, leaving the other panel empty.
  EXPECT_TRUE(bar->ExecuteAction(action));
  EXPECT_EQ(hints->Text(), u"Seri Port Seç..");
  EXPECT_EQ(plain->Text(), u"");
  // With OnHint the handler decides; the panel keeps its text.
  THintRecorder* recorder = New<THintRecorder>();
  Finally freeRecorder([&] { Free(recorder); });
  // Once OnHint is set, the handler is called instead and the panel keeps the earlier hint.
  bar->SetOnHint(TNotifyEvent(recorder, &THintRecorder::Hint));
  action->SetHint(u"Program Hakkında..");
  bar->ExecuteAction(action);
  EXPECT_EQ(recorder->Events, (std::vector<std::string>{"Hint"}));
  EXPECT_EQ(hints->Text(), u"Seri Port Seç..");
  // Another action is not a hint.
  bar->SetOnHint(TNotifyEvent());
  TAction* other = New<TAction>(static_cast<TComponent*>(nullptr));
  Finally freeOther([&] { Free(other); });
  other->SetHint(u"x");
  // An ordinary TAction is not treated as a hint: ExecuteAction returns false and the text stays.
  EXPECT_FALSE(bar->ExecuteAction(other));
  EXPECT_EQ(hints->Text(), u"Seri Port Seç..");
}

// --- The painter -----------------------------------------------------------------------------

TEST_F(StatusBarTest, ChoosesThePainterByPaintStyle) {
  TnbStatusBar* bar = NewBar();
  const Boolean themes = nbAreThemesAvailable(TnbThemedObjectTypes{totStatus});
  EXPECT_EQ(bar->Painter(), ClassOf<TnbStatusBarStandardPainter>());
  bar->SetPaintStyle(stpsFlat);
  EXPECT_EQ(bar->Painter(), ClassOf<TnbStatusBarFlatPainter>());
  bar->SetPaintStyle(stpsOffice11);
  EXPECT_EQ(bar->Painter(), ClassOf<TnbStatusBarOffice11Painter>());
  bar->SetPaintStyle(stpsXP);
  // Without status themes stpsXP falls back to the standard painter.
  if (themes)
    EXPECT_EQ(bar->Painter(), ClassOf<TnbStatusBarXPPainter>());
  else
    EXPECT_EQ(bar->Painter(), ClassOf<TnbStatusBarStandardPainter>());
  // The look and feel's kind, then its native style, then its skin.
  bar->SetPaintStyle(stpsUseLookAndFeel);
  // With native style off the painter follows the kind: lfFlat and lfStandard give the standard
  // painter, lfUltraFlat the flat one, lfOffice11 the Office 2003 one.
  bar->LookAndFeel()->SetNativeStyle(false);
  const struct {
    TvlLookAndFeelKind Kind;
    TnbStatusBarPainterClass Painter;
  } kinds[] = {{lfFlat, ClassOf<TnbStatusBarStandardPainter>()},
               {lfStandard, ClassOf<TnbStatusBarStandardPainter>()},
               {lfUltraFlat, ClassOf<TnbStatusBarFlatPainter>()},
               {lfOffice11, ClassOf<TnbStatusBarOffice11Painter>()}};
  for (const auto& k : kinds) {
    bar->LookAndFeel()->SetKind(k.Kind);
    EXPECT_EQ(bar->Painter(), k.Painter) << int(k.Kind);
  }
  bar->LookAndFeel()->SetNativeStyle(true);
  // With native style on, the effective paint style is stpsXP when themes exist and stpsOffice11
  // otherwise.
  EXPECT_EQ(bar->GetEffectivePaintStyle(), themes ? stpsXP : stpsOffice11);
  bar->LookAndFeel()->SetSkinName(u"UserSkin");
  // Checked only when the skin name yields a skin painter, since the skin may not be available.
  if (bar->LookAndFeel()->SkinPainter()) EXPECT_EQ(bar->Painter(), ClassOf<TnbStatusBarSkinPainter>());
}

// The XP painter measures from the status theme; the others have fixed
// metrics.
TEST_F(StatusBarTest, PaintersAnswerTheirMetrics) {
  TnbStatusBar* bar = NewBar();
  // A border width of 3 shows how each painter adds it: standard, flat and skin give 3 on each
  // side and 5 at the top, while Office 2003 answers 1 on every side.
  bar->SetBorderWidth(3);
  const struct {
    const char* Name;
    TnbStatusBarPainterClass Painter;
    TRect Borders;
    Integer Separator;
  } cases[] = {
      {"standard", ClassOf<TnbStatusBarStandardPainter>(), TRect{3, 5, 3, 3}, 2},
      {"flat", ClassOf<TnbStatusBarFlatPainter>(), TRect{3, 5, 3, 3}, 2},
      {"Office 2003", ClassOf<TnbStatusBarOffice11Painter>(), TRect{1, 1, 1, 1}, 2},
      {"skin", ClassOf<TnbStatusBarSkinPainter>(), TRect{3, 5, 3, 3}, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    // The metrics are asked of each painter class directly, with the bar as argument, without
    // making it the bar's painter.
    EXPECT_EQ(c.Painter->BorderSizes(bar), c.Borders);
    EXPECT_EQ(c.Painter->SeparatorSizeEx(bar), c.Separator);
    EXPECT_EQ(c.Painter->GripAreaSize().cx, 16);
  }
  // The XP painter is checked only when status themes exist, since its metrics come from the
  // theme; it expects borders of 0, 2, 0, 0 here.
  if (nbAreThemesAvailable(TnbThemedObjectTypes{totStatus})) {
    TnbStatusBarPainterClass xp = ClassOf<TnbStatusBarXPPainter>();
    EXPECT_EQ(xp->BorderSizes(bar), (TRect{0, 2, 0, 0}));
    EXPECT_GT(xp->GripAreaSize().cx, 0);
    EXPECT_GT(xp->SeparatorSize(), 0);
  }
}

}  // namespace
