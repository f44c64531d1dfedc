// The theme engine: every part and state the library asks for draws inside
// its rectangle and nowhere else; sizes, content rectangles and colours come
// from the engine's table; themes switched off answer nil and notify windows.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/win/Dwmapi.h"
#include "platform/win/UxTheme.h"
#include "platform/win/UxThemeEngine.h"
#include "tests/platform/win/GdiFixture.h"
#include "tests/platform/win/WindowsFixture.h"

namespace {

using namespace win;
using gditest::TCanvas;

// Every canvas starts filled with this magenta. A pixel counts as drawn only when it differs from
// it, so a part painted in exactly this colour would look untouched.
constexpr COLORREF Sentinel = RGB(255, 0, 255);

// Owns one theme handle for a scope. The constructor opens it for the given class list and window.
// The destructor closes it only when the open succeeded, so a nil handle never reaches
// CloseThemeData.
struct TThemeHandle {
  explicit TThemeHandle(const char16_t* cls, HWND wnd = nullptr) : H(OpenThemeData(wnd, cls)) {}
  ~TThemeHandle() {
    if (H) CloseThemeData(H);
  }
  // Nil when no class in the list matched or themes are off. Callers check it themselves where
  // that matters.
  HTHEME H;
};

// One row of UsedParts: a class name, a part id and an inclusive range of states. Rows with part 0
// ask for the class's own background, and rows with a 0..0 range draw with state 0 only.
struct TPartCase {
  const char16_t* Class;
  int Part;
  int FirstState, LastState;
};

// The classes, parts and states the library draws.
const TPartCase UsedParts[] = {
    {u"Button", BP_PUSHBUTTON, 1, 5},
    {u"Button", BP_RADIOBUTTON, 1, 8},
    {u"Button", BP_CHECKBOX, 1, 12},
    {u"Button", BP_GROUPBOX, 1, 2},
    {u"Edit", EP_EDITTEXT, 1, 6},
    {u"Edit", EP_BACKGROUND, 1, 6},
    {u"Edit", EP_EDITBORDER_NOSCROLL, 1, 4},
    {u"ComboBox", CP_DROPDOWNBUTTON, 1, 4},
    {u"ComboBox", CP_DROPDOWNBUTTONRIGHT, 1, 4},
    {u"ComboBox", CP_DROPDOWNBUTTONLEFT, 1, 4},
    {u"Spin", SPNP_UP, 1, 4},
    {u"Spin", SPNP_DOWN, 1, 4},
    {u"Spin", SPNP_UPHORZ, 1, 4},
    {u"Spin", SPNP_DOWNHORZ, 1, 4},
    {u"Window", WP_MDIMINBUTTON, 1, 4},
    {u"Window", WP_SMALLCLOSEBUTTON, 1, 4},
    {u"Window", WP_MDICLOSEBUTTON, 1, 4},
    {u"Window", WP_MDIRESTOREBUTTON, 1, 4},
    {u"ScrollBar", SBP_ARROWBTN, 1, 16},
    {u"ScrollBar", SBP_THUMBBTNHORZ, 1, 4},
    {u"ScrollBar", SBP_THUMBBTNVERT, 1, 4},
    {u"ScrollBar", SBP_LOWERTRACKHORZ, 1, 4},
    {u"ScrollBar", SBP_UPPERTRACKHORZ, 1, 4},
    {u"ScrollBar", SBP_LOWERTRACKVERT, 1, 4},
    {u"ScrollBar", SBP_UPPERTRACKVERT, 1, 4},
    {u"ScrollBar", SBP_GRIPPERHORZ, 0, 1},
    {u"ScrollBar", SBP_GRIPPERVERT, 0, 1},
    {u"ScrollBar", SBP_SIZEBOX, 1, 2},
    {u"ListBox", LBCP_BORDER_NOSCROLL, 1, 1},
    {u"ListView", LVP_EMPTYTEXT, 0, 0},
    {u"Tab", TABP_TABITEM, 1, 3},
    {u"Tab", TABP_TABITEMLEFTEDGE, 1, 3},
    {u"Tab", TABP_TABITEMRIGHTEDGE, 1, 3},
    {u"Tab", TABP_TABITEMBOTHEDGE, 1, 3},
    {u"Tab", TABP_TOPTABITEM, 1, 3},
    {u"Tab", TABP_TOPTABITEMLEFTEDGE, 1, 3},
    {u"Tab", TABP_TOPTABITEMRIGHTEDGE, 1, 3},
    {u"Tab", TABP_PANE, 0, 0},
    {u"Header", HP_HEADERITEM, 1, 3},
    {u"Header", HP_HEADERITEMLEFT, 1, 1},
    {u"Header", HP_HEADERITEMRIGHT, 1, 3},
    {u"ToolBar", 0, 0, 0},
    {u"ToolBar", TP_BUTTON, 1, 6},
    {u"ToolBar", TP_SPLITBUTTON, 1, 5},
    {u"ToolBar", TP_SPLITBUTTONDROPDOWN, 1, 5},
    {u"ToolBar", TP_SEPARATOR, 1, 1},
    {u"ToolBar", TP_SEPARATORVERT, 1, 1},
    {u"Rebar", 0, 0, 1},
    {u"Rebar", RP_GRIPPER, 1, 1},
    {u"Rebar", RP_GRIPPERVERT, 1, 1},
    {u"Status", 0, 0, 0},
    {u"Status", SP_PANE, 0, 0},
    {u"Status", SP_GRIPPER, 0, 0},
    {u"Progress", PP_BAR, 0, 0},
    {u"Progress", PP_BARVERT, 0, 0},
    {u"Progress", PP_CHUNK, 0, 0},
    {u"Progress", PP_CHUNKVERT, 0, 0},
    {u"TrackBar", TKP_TRACK, 1, 1},
    {u"TreeView", TVP_GLYPH, 1, 2},
    {u"ExplorerBar", EBP_NORMALGROUPCOLLAPSE, 1, 3},
    {u"ExplorerBar", EBP_NORMALGROUPEXPAND, 1, 3},
};

// Whether anything differs from the sentinel inside r, and nothing outside.
void ExpectDrawnInside(const TCanvas& c, const RECT& r, const std::string& what) {
  // Counts of changed pixels, split by whether they fall inside r. The whole canvas is scanned, so
  // overdraw anywhere is caught.
  int inside = 0, outside = 0;
  for (int y = 0; y < c.H; ++y)
    for (int x = 0; x < c.W; ++x) {
      // Half-open like RECT: for r {7, 5, 47, 35}, x runs 7..46 and y runs 5..34, so a pixel on
      // the right or bottom edge counts as outside.
      bool in = x >= r.left && x < r.right && y >= r.top && y < r.bottom;
      bool changed = c.At(x, y) != Sentinel;
      (in ? inside : outside) += changed;
    }
  // At least one changed pixel inside is required, so a part that silently draws nothing fails
  // just like one that spills.
  EXPECT_GT(inside, 0) << what << " drew nothing";
  EXPECT_EQ(outside, 0) << what << " drew outside its rectangle";
}

// Draws every part and state of UsedParts into both rectangles, each on a fresh canvas so one draw
// can't hide another. The 56x40 canvas leaves 5 to 9 spare pixels around the roomy rectangle, and
// more around the 8x6 one, where any overdraw shows. The 8x6 rectangle is below the check box's
// 13x13 true size, so a fixed-size part must keep to the rectangle rather than draw at full size.
TEST(Themes, EveryUsedPartAndStateDrawsInsideItsRectangleOnly) {
  // Two rectangles: a roomy one and one smaller than several true sizes.
  const RECT rects[] = {{7, 5, 47, 35}, {20, 15, 28, 21}};
  for (const TPartCase& pc : UsedParts) {
    TThemeHandle th(pc.Class);
    // A failed open stops the whole test. The message narrows each UTF-16 unit of the class name
    // into a char, which reads correctly for the ASCII names in UsedParts.
    ASSERT_NE(th.H, nullptr) << std::string(pc.Class,
                                            pc.Class + std::char_traits<char16_t>::length(pc.Class));
    // LastState is inclusive: the row {Button, BP_CHECKBOX, 1, 12} draws twelve states, each in
    // two rectangles.
    for (int s = pc.FirstState; s <= pc.LastState; ++s)
      for (const RECT& r : rects) {
        TCanvas c(56, 40, Sentinel);
        // A null clip means only the rectangle limits the drawing. Any answer other than S_OK
        // stops the test.
        ASSERT_EQ(DrawThemeBackground(th.H, c.DC, pc.Part, s, &r, nullptr), S_OK);
        // Failure label such as "class Edit part N state 3 in 8x6", built from the rectangle's
        // width and height rather than its corners.
        std::string what = "class " +
                           std::string(pc.Class, pc.Class + std::char_traits<char16_t>::length(pc.Class)) +
                           " part " + std::to_string(pc.Part) + " state " + std::to_string(s) + " in " +
                           std::to_string(r.right - r.left) + "x" + std::to_string(r.bottom - r.top);
        ExpectDrawnInside(c, r, what);
      }
  }
}

// The rectangle covers the whole 40x30 canvas, but the clip argument {10, 5, 20, 15} must confine
// the drawing to 10x10 pixels. Any clipping the engine applies to do that must be gone again when
// the call returns.
TEST(Themes, ClipRectangleAndDcClipLimitDrawing) {
  TThemeHandle th(u"Button");
  TCanvas c(40, 30, Sentinel);
  RECT r{0, 0, 40, 30}, clip{10, 5, 20, 15};
  ASSERT_EQ(DrawThemeBackground(th.H, c.DC, BP_PUSHBUTTON, PBS_NORMAL, &r, &clip), S_OK);
  ExpectDrawnInside(c, clip, "clipped push button");
  // the DC's own clip stays as it was
  RECT box{};
  // SIMPLEREGION with the full canvas box means the DC still has one rectangular clip covering
  // everything, as before the draw.
  EXPECT_EQ(GetClipBox(c.DC, &box), SIMPLEREGION);
  EXPECT_EQ(box, (RECT{0, 0, 40, 30}));
}

// The lambda renders one part and state into a fresh 13x13 canvas and flattens every pixel into a
// comma-separated string. EXPECT_NE then compares whole images: each pair must differ in at least
// one pixel.
TEST(Themes, StatesChangeTheLook) {
  TThemeHandle th(u"Button");
  RECT r{0, 0, 13, 13};
  auto draw = [&](int part, int state) {
    TCanvas c(13, 13, Sentinel);
    // The result is unchecked here. A failed draw leaves an all-sentinel canvas, and two of those
    // compare equal and fail the expectation.
    DrawThemeBackground(th.H, c.DC, part, state, &r, nullptr);
    std::string s;
    for (int y = 0; y < 13; ++y)
      for (int x = 0; x < 13; ++x) s += std::to_string(c.At(x, y)) + ",";
    return s;
  };
  // The pairs cover the check mark, the mixed mark, the disabled look, the radio dot, and the push
  // button's hot, pressed and defaulted faces.
  EXPECT_NE(draw(BP_CHECKBOX, CBS_UNCHECKEDNORMAL), draw(BP_CHECKBOX, CBS_CHECKEDNORMAL));
  EXPECT_NE(draw(BP_CHECKBOX, CBS_CHECKEDNORMAL), draw(BP_CHECKBOX, CBS_MIXEDNORMAL));
  EXPECT_NE(draw(BP_CHECKBOX, CBS_CHECKEDNORMAL), draw(BP_CHECKBOX, CBS_CHECKEDDISABLED));
  EXPECT_NE(draw(BP_RADIOBUTTON, RBS_UNCHECKEDNORMAL), draw(BP_RADIOBUTTON, RBS_CHECKEDNORMAL));
  EXPECT_NE(draw(BP_PUSHBUTTON, PBS_NORMAL), draw(BP_PUSHBUTTON, PBS_HOT));
  EXPECT_NE(draw(BP_PUSHBUTTON, PBS_HOT), draw(BP_PUSHBUTTON, PBS_PRESSED));
  EXPECT_NE(draw(BP_PUSHBUTTON, PBS_NORMAL), draw(BP_PUSHBUTTON, PBS_DEFAULTED));
}

// Expected answers of GetThemePartSize, asked with no DC and no rectangle. Both TS_TRUE and TS_MIN
// rows are read from the engine's table.
TEST(Themes, PartSizesComeFromTheTable) {
  struct TCase {
    const char16_t* Class;
    int Part, State;
    THEMESIZE Kind;
    SIZE Want;
  } cases[] = {
      {u"Button", BP_CHECKBOX, CBS_CHECKEDNORMAL, TS_TRUE, {13, 13}},
      {u"Button", BP_RADIOBUTTON, RBS_UNCHECKEDNORMAL, TS_TRUE, {13, 13}},
      {u"Window", WP_SMALLCLOSEBUTTON, 1, TS_TRUE, {13, 13}},
      {u"ScrollBar", SBP_SIZEBOX, 1, TS_TRUE, {13, 13}},
      {u"ScrollBar", SBP_GRIPPERVERT, 1, TS_MIN, {8, 8}},
      {u"ToolBar", TP_SEPARATOR, 1, TS_MIN, {6, 6}},
      {u"ToolBar", TP_SEPARATORVERT, 1, TS_TRUE, {6, 6}},
      {u"ComboBox", CP_DROPDOWNBUTTON, 1, TS_TRUE, {17, 17}},
      {u"Rebar", RP_GRIPPER, 1, TS_TRUE, {6, 6}},
      {u"Progress", PP_CHUNK, 0, TS_TRUE, {8, 14}},
      {u"Status", SP_GRIPPER, 0, TS_TRUE, {13, 13}},
      {u"Status", SP_PANE, 0, TS_TRUE, {2, 2}},
      {u"Spin", SPNP_DOWN, 1, TS_TRUE, {17, 10}},
      {u"TreeView", TVP_GLYPH, 1, TS_TRUE, {9, 9}},
      {u"ExplorerBar", EBP_NORMALGROUPEXPAND, 1, TS_TRUE, {15, 15}},
      // stretched parts without a size answer their margins
      {u"Button", BP_PUSHBUTTON, 1, TS_TRUE, {4, 4}},
  };
  for (const TCase& c : cases) {
    TThemeHandle th(c.Class);
    // Preset to -1, so an engine that answers S_OK without writing the size fails the compare.
    SIZE s{-1, -1};
    ASSERT_EQ(GetThemePartSize(th.H, nullptr, c.Part, c.State, nullptr, c.Kind, &s), S_OK);
    EXPECT_EQ(s, c.Want) << "part " << c.Part;
  }
  // TS_DRAW: a stretched part takes the rectangle, a fixed one its size
  TThemeHandle button(u"Button");
  RECT r{0, 0, 50, 20};
  SIZE s{};
  // For the 50x20 rectangle, the push button answers 50x20 and the check box answers 13x13
  // regardless. The return codes of these two calls are not checked.
  GetThemePartSize(button.H, nullptr, BP_PUSHBUTTON, 1, &r, TS_DRAW, &s);
  EXPECT_EQ(s, (SIZE{50, 20}));
  GetThemePartSize(button.H, nullptr, BP_CHECKBOX, 1, &r, TS_DRAW, &s);
  EXPECT_EQ(s, (SIZE{13, 13}));
}

// The content rectangle of a 100x100 box must match the table, and growing that content back with
// GetThemeBackgroundExtent must give the box again. The content margins must agree too: left
// margin equals Want.left and bottom margin equals 100 - Want.bottom. Header {0, 0, 99, 99} gives
// left 0 and bottom 1, so margins need not be equal on all sides.
TEST(Themes, ContentRectanglesAndExtentsAreInverse) {
  struct TCase {
    const char16_t* Class;
    int Part;
    RECT Want;  // the content of (0, 0, 100, 100)
  } cases[] = {
      {u"Button", BP_PUSHBUTTON, {2, 2, 98, 98}},       {u"Edit", EP_EDITTEXT, {1, 1, 99, 99}},
      {u"Edit", EP_BACKGROUND, {0, 0, 100, 100}},       {u"Tab", TABP_PANE, {1, 1, 99, 99}},
      {u"Header", HP_HEADERITEM, {0, 0, 99, 99}},       {u"TrackBar", TKP_TRACK, {1, 1, 99, 99}},
      {u"ToolBar", TP_SPLITBUTTON, {2, 2, 98, 98}},     {u"Progress", PP_BAR, {1, 1, 99, 99}},
      {u"ComboBox", CP_DROPDOWNBUTTON, {1, 1, 99, 99}},
  };
  for (const TCase& c : cases) {
    TThemeHandle th(c.Class);
    // The bounds start at the origin, so the content corners read directly as margins.
    RECT bounds{0, 0, 100, 100}, content{}, extent{};
    ASSERT_EQ(GetThemeBackgroundContentRect(th.H, nullptr, c.Part, 1, &bounds, &content), S_OK);
    EXPECT_EQ(content, c.Want) << "part " << c.Part;
    ASSERT_EQ(GetThemeBackgroundExtent(th.H, nullptr, c.Part, 1, &content, &extent), S_OK);
    EXPECT_EQ(extent, bounds);
    MARGINS m{};
    // The margins are asked for with no rectangle. Only the left and bottom sides are compared.
    ASSERT_EQ(GetThemeMargins(th.H, nullptr, c.Part, 1, TMT_CONTENTMARGINS, nullptr, &m), S_OK);
    EXPECT_EQ(m.cxLeftWidth, c.Want.left);
    EXPECT_EQ(m.cyBottomHeight, 100 - c.Want.bottom);
  }
}

// Theme colours are system colours chosen by state. The edit field fills with COLOR_WINDOW when
// normal and COLOR_BTNFACE when disabled, and its text goes from COLOR_WINDOWTEXT to
// COLOR_GRAYTEXT.
TEST(Themes, ColoursFollowTheState) {
  TThemeHandle edit(u"Edit");
  COLORREF normal = 0, disabled = 0, text = 0, grey = 0;
  ASSERT_EQ(GetThemeColor(edit.H, EP_EDITTEXT, ETS_NORMAL, TMT_FILLCOLOR, &normal), S_OK);
  ASSERT_EQ(GetThemeColor(edit.H, EP_EDITTEXT, ETS_DISABLED, TMT_FILLCOLOR, &disabled), S_OK);
  EXPECT_EQ(normal, GetSysColor(COLOR_WINDOW));
  EXPECT_EQ(disabled, GetSysColor(COLOR_BTNFACE));
  ASSERT_EQ(GetThemeColor(edit.H, EP_EDITTEXT, ETS_NORMAL, TMT_TEXTCOLOR, &text), S_OK);
  ASSERT_EQ(GetThemeColor(edit.H, EP_EDITTEXT, ETS_DISABLED, TMT_TEXTCOLOR, &grey), S_OK);
  EXPECT_EQ(text, GetSysColor(COLOR_WINDOWTEXT));
  EXPECT_EQ(grey, GetSysColor(COLOR_GRAYTEXT));

  TThemeHandle toolbar(u"ToolBar"), progress(u"Progress"), combo(u"ComboBox");
  COLORREF c = 0;
  // Part 0 with state 0 asks for the toolbar's class-wide fill.
  ASSERT_EQ(GetThemeColor(toolbar.H, 0, 0, TMT_FILLCOLOR, &c), S_OK);
  EXPECT_EQ(c, GetSysColor(COLOR_BTNFACE));
  ASSERT_EQ(GetThemeColor(progress.H, PP_CHUNK, 0, TMT_FILLCOLOR, &c), S_OK);
  EXPECT_EQ(c, GetSysColor(COLOR_HIGHLIGHT));
  // The drop-down button has a border colour, while an unknown property id such as 9999 is refused
  // with E_PROP_ID_UNSUPPORTED. c is not read after either call.
  EXPECT_EQ(GetThemeColor(combo.H, CP_DROPDOWNBUTTON, 1, TMT_BORDERCOLOR, &c), S_OK);
  EXPECT_EQ(GetThemeColor(combo.H, CP_DROPDOWNBUTTON, 1, 9999, &c), E_PROP_ID_UNSUPPORTED);

  // the drawn face matches the answered fill colour
  TThemeHandle button(u"Button");
  TCanvas canvas(20, 20, Sentinel);
  RECT r{0, 0, 20, 20};
  // The hot push button is drawn over all 20x20 pixels. Its centre (10, 10) must equal the
  // answered fill colour and its left-edge pixel (0, 10) the answered border colour, which ties
  // the painter to the colour table.
  DrawThemeBackground(button.H, canvas.DC, BP_PUSHBUTTON, PBS_HOT, &r, nullptr);
  ASSERT_EQ(GetThemeColor(button.H, BP_PUSHBUTTON, PBS_HOT, TMT_FILLCOLOR, &c), S_OK);
  EXPECT_EQ(canvas.At(10, 10), c);
  ASSERT_EQ(GetThemeColor(button.H, BP_PUSHBUTTON, PBS_HOT, TMT_BORDERCOLOR, &c), S_OK);
  EXPECT_EQ(canvas.At(0, 10), c);
}

// The push button covers its whole rectangle and so reports no transparency. The group box and the
// radio button report partial transparency.
TEST(Themes, TransparencyAndRegions) {
  TThemeHandle button(u"Button");
  EXPECT_FALSE(IsThemeBackgroundPartiallyTransparent(button.H, BP_PUSHBUTTON, PBS_NORMAL));
  EXPECT_TRUE(IsThemeBackgroundPartiallyTransparent(button.H, BP_GROUPBOX, GBS_NORMAL));
  EXPECT_TRUE(IsThemeBackgroundPartiallyTransparent(button.H, BP_RADIOBUTTON, RBS_CHECKEDNORMAL));

  // the expand button's region is where it is drawn, centred in the rectangle
  TThemeHandle bar(u"ExplorerBar");
  // In a 25x25 rectangle the 15x15 expand glyph, its true size in PartSizesComeFromTheTable, is
  // centred: (25 - 15) / 2 = 5, giving the region box {5, 5, 20, 20}.
  RECT r{0, 0, 25, 25};
  HRGN rgn = nullptr;
  ASSERT_EQ(GetThemeBackgroundRegion(bar.H, nullptr, EBP_NORMALGROUPEXPAND, 1, &r, &rgn), S_OK);
  RECT box{};
  GetRgnBox(rgn, &box);
  EXPECT_EQ(box, (RECT{5, 5, 20, 20}));
  // The region belongs to the caller and is deleted here.
  DeleteObject(rgn);
  WORD code = 0;
  // With options 0 and no region handle, (10, 10) lies inside the centred glyph and answers
  // HTCLIENT.
  ASSERT_EQ(
      HitTestThemeBackground(bar.H, nullptr, EBP_NORMALGROUPEXPAND, 1, 0, &r, nullptr, POINT{10, 10}, &code),
      S_OK);
  EXPECT_EQ(code, HTCLIENT);
  // (1, 1) is inside the rectangle but outside the glyph, so it answers HTNOWHERE. The return code
  // is not checked.
  HitTestThemeBackground(bar.H, nullptr, EBP_NORMALGROUPEXPAND, 1, 0, &r, nullptr, POINT{1, 1}, &code);
  EXPECT_EQ(code, HTNOWHERE);
}

// A class list opens when any name in it is known. Matching ignores case, names are separated by
// ';', an unknown name ahead of a known one is passed over, and a prefix before "::" still opens
// TreeView. Empty and blank lists open nothing.
TEST(Themes, ClassListsAndHandles) {
  struct TCase {
    const char16_t* List;
    bool Opens;
  } cases[] = {{u"Button", true},
               {u"BUTTON", true},
               {u"button", true},
               {u"NoSuch;Edit", true},
               {u"Explorer::TreeView", true},
               {u"NoSuch", false},
               {u"", false},
               {u" ; ", false}};
  for (const TCase& c : cases) {
    HTHEME h = OpenThemeData(nullptr, c.List);
    EXPECT_EQ(h != nullptr, c.Opens);
    // Only successful opens are closed, and each close must answer S_OK.
    if (h) {
      EXPECT_EQ(CloseThemeData(h), S_OK);
    }
  }
  // After the first close the handle is stale: a second close, a draw and a size query all answer
  // E_HANDLE.
  HTHEME h = OpenThemeData(nullptr, u"Button");
  ASSERT_EQ(CloseThemeData(h), S_OK);
  // a closed handle is refused, never touched
  EXPECT_EQ(CloseThemeData(h), E_HANDLE);
  TCanvas c(10, 10, Sentinel);
  RECT r{0, 0, 10, 10};
  EXPECT_EQ(DrawThemeBackground(h, c.DC, 1, 1, &r, nullptr), E_HANDLE);
  // 10x10 = 100 pixels, all still sentinel, so the stale handle drew nothing.
  EXPECT_EQ(c.Count(Sentinel), 100);
  SIZE s{};
  EXPECT_EQ(GetThemePartSize(h, nullptr, 1, 1, nullptr, TS_TRUE, &s), E_HANDLE);
}

// The reported file name must not contain the upper-case fragment and the colour name must differ
// from the scheme shown. The find is case-sensitive, so only that exact upper-case spelling is
// rejected.
TEST(Themes, ThemeNameIsNotADefaultSchemeOfThePlatform) {
  WCHAR file[1024], colour[1024], size[1024];
  ASSERT_EQ(GetCurrentThemeName(file, 1024, colour, 1024, size, 1024), S_OK);
  std::u16string f = file, c = colour;
  EXPECT_EQ(f.find(u"LUNA"), std::u16string::npos);
  EXPECT_NE(c, u"NormalColor");
  WCHAR tiny[3];
  // A 3-character file buffer, with the other outputs null and zero, is expected not to answer
  // S_OK.
  EXPECT_NE(GetCurrentThemeName(tiny, 3, nullptr, 0, nullptr, 0), S_OK);
}

// A raised inner edge on all four sides of {2, 2, 18, 18} is one pixel wide, so the content comes
// back as {3, 3, 17, 17}. The corner (2, 2) is painted. The centre keeps the sentinel because
// BF_MIDDLE is not asked for, and (1, 1), outside the rectangle, stays untouched.
TEST(Themes, EdgeDrawsAndAdjusts) {
  TThemeHandle edit(u"Edit");
  TCanvas c(20, 20, Sentinel);
  RECT r{2, 2, 18, 18}, content{};
  ASSERT_EQ(DrawThemeEdge(edit.H, c.DC, EP_EDITTEXT, ETS_NORMAL, &r, BDR_RAISEDINNER, BF_RECT, &content),
            S_OK);
  EXPECT_EQ(content, (RECT{3, 3, 17, 17}));
  EXPECT_NE(c.At(2, 2), Sentinel);
  EXPECT_EQ(c.At(10, 10), Sentinel);
  EXPECT_EQ(c.At(1, 1), Sentinel);
}

// Composition reads as off: the query answers FALSE and a null output is E_INVALIDARG. Enabling
// fails with DWM_E_COMPOSITIONDISABLED, and DwmDefWindowProc handles nothing and zeroes the
// result, which starts at 5 so the write is visible.
TEST(Composition, IsReportedOffAndGlassFails) {
  BOOL on = TRUE;
  ASSERT_EQ(DwmIsCompositionEnabled(&on), S_OK);
  EXPECT_EQ(on, FALSE);
  EXPECT_EQ(DwmIsCompositionEnabled(nullptr), E_INVALIDARG);
  EXPECT_EQ(DwmEnableComposition(DWM_EC_ENABLECOMPOSITION), DWM_E_COMPOSITIONDISABLED);
  LRESULT res = 5;
  EXPECT_FALSE(DwmDefWindowProc(nullptr, 0, 0, 0, &res));
  EXPECT_EQ(res, 0);
}

// --- with windows ---------------------------------------------------------------

class ThemesWindows : public wintest::WindowsFixture {
 protected:
  // Themes are switched back on before the base teardown, so a test that turned them off still
  // leaves later tests themed.
  void TearDown() override {
    SetThemesActive(true);
    wintest::WindowsFixture::TearDown();
  }
};

TEST_F(ThemesWindows, SwitchingThemesOffAnswersNilAndNotifiesWindows) {
  HWND top = Make("top", WS_OVERLAPPEDWINDOW, RECT{0, 0, 100, 100});
  HWND child = Make("child", WS_CHILD | WS_VISIBLE, RECT{0, 0, 20, 20}, top);
  std::vector<HWND> notified;
  // Records each window handed WM_THEMECHANGED. Returning false does not claim the message.
  wintest::Handler() = [&](HWND h, UINT m, WPARAM, LPARAM, LRESULT&) {
    if (m == WM_THEMECHANGED) notified.push_back(h);
    return false;
  };
  // ASSERT, because everything after depends on starting with themes on.
  ASSERT_TRUE(ThemesActive());
  EXPECT_TRUE(IsThemeActive());
  EXPECT_TRUE(IsAppThemed());

  // Switching off must notify both the top-level window and its child, not only top-level windows.
  SetThemesActive(false);
  EXPECT_FALSE(IsThemeActive());
  EXPECT_FALSE(IsAppThemed());
  // While themes are off every open answers nil, even for a known class.
  EXPECT_EQ(OpenThemeData(nullptr, u"Button"), nullptr);
  EXPECT_NE(std::find(notified.begin(), notified.end(), top), notified.end());
  EXPECT_NE(std::find(notified.begin(), notified.end(), child), notified.end());

  notified.clear();
  SetThemesActive(false);  // no change, no message
  EXPECT_TRUE(notified.empty());
  // Turning theming back on through EnableTheming notifies again, and opens succeed again.
  EnableTheming(TRUE);
  EXPECT_TRUE(IsThemeActive());
  EXPECT_FALSE(notified.empty());
  TThemeHandle th(u"Button");
  EXPECT_NE(th.H, nullptr);
  // Cleared while notified still exists, since the hook captures it by reference.
  wintest::Handler() = nullptr;
}

TEST_F(ThemesWindows, WindowThemesAndSetWindowTheme) {
  HWND w = Make("w", WS_OVERLAPPEDWINDOW, RECT{0, 0, 50, 50});
  HTHEME h = OpenThemeData(w, u"Edit");
  ASSERT_NE(h, nullptr);
  // A handle opened with a window becomes that window's theme until the handle is closed.
  EXPECT_EQ(GetWindowTheme(w), h);
  CloseThemeData(h);
  // Closing the handle unbinds it from the window.
  EXPECT_EQ(GetWindowTheme(w), nullptr);
  // " " as the id list turns the window's themes off
  ASSERT_EQ(SetWindowTheme(w, u" ", u" "), S_OK);
  EXPECT_EQ(OpenThemeData(w, u"Edit"), nullptr);
  // Null for both lists lifts the blank setting, so the next open for the window succeeds again.
  SetWindowTheme(w, nullptr, nullptr);
  h = OpenThemeData(w, u"Edit");
  EXPECT_NE(h, nullptr);
  CloseThemeData(h);
}

// The parent's erase handler paints everything red with a 5x5 blue mark at (20, 30), which is the
// child's top-left corner in the parent. Drawing the child's part {0, 0, 30, 20} must show the
// parent shifted by the child's offset: child (0, 0) and (4, 4) land on the mark, while (5, 5) and
// the last pixel (29, 19) land on red.
TEST_F(ThemesWindows, ParentBackgroundIsPaintedUnderTheChild) {
  HWND parent = Make("parent", WS_OVERLAPPEDWINDOW | WS_VISIBLE, RECT{0, 0, 200, 200});
  HWND child = Make("child", WS_CHILD | WS_VISIBLE, RECT{20, 30, 50, 60}, parent);
  wintest::Handler() = [&](HWND h, UINT m, WPARAM wp, LPARAM, LRESULT& res) {
    if (h == parent && m == WM_ERASEBKGND) {
      HDC dc = reinterpret_cast<HDC>(wp);
      RECT all{0, 0, 200, 200}, mark{20, 30, 25, 35};
      HBRUSH red = CreateSolidBrush(gditest::Red), blue = CreateSolidBrush(gditest::Blue);
      FillRect(dc, &all, red);
      FillRect(dc, &mark, blue);
      DeleteObject(red);
      DeleteObject(blue);
      // A nonzero result together with true claims the erase for this handler.
      res = 1;
      return true;
    }
    return false;
  };
  TCanvas c(30, 30, Sentinel);
  RECT part{0, 0, 30, 20};
  ASSERT_EQ(DrawThemeParentBackground(child, c.DC, &part), S_OK);
  // Cleared once drawing is done, since the hook captures parent by reference.
  wintest::Handler() = nullptr;
  EXPECT_EQ(c.At(0, 0), gditest::Blue);
  EXPECT_EQ(c.At(4, 4), gditest::Blue);
  EXPECT_EQ(c.At(5, 5), gditest::Red);
  EXPECT_EQ(c.At(29, 19), gditest::Red);
  EXPECT_EQ(c.At(10, 25), Sentinel);  // outside the rectangle asked for
  // the DC's origin is back where it was
  POINT org{};
  // Whatever origin shift is used to paint the parent at the child's offset must be undone,
  // leaving (0, 0).
  GetWindowOrgEx(c.DC, &org);
  EXPECT_EQ(org, (POINT{0, 0}));
}

}  // namespace

namespace {

// Theme text stays inside its rectangle and leaves the DC's text colour and background mode as
// they were set. It is drawn transparently even though the DC asks for OPAQUE.
TEST(ThemesText, TextIsDrawnInsideItsRectangleAndTheDcIsLeftAsItWas) {
  TThemeHandle th(u"Button");
  TCanvas c(80, 30, Sentinel);
  // A distinctive colour, so its restoration can be told apart from any reset.
  SetTextColor(c.DC, RGB(1, 2, 3));
  SetBkMode(c.DC, OPAQUE);
  RECT r{5, 5, 75, 25};
  ASSERT_EQ(DrawThemeText(th.H, c.DC, BP_PUSHBUTTON, PBS_NORMAL, u"Abc", -1,
                          DT_CENTER | DT_VCENTER | DT_SINGLELINE, 0, &r),
            S_OK);
  ExpectDrawnInside(c, r, "theme text");
  EXPECT_EQ(GetTextColor(c.DC), RGB(1, 2, 3));
  EXPECT_EQ(GetBkMode(c.DC), OPAQUE);
  // the text is transparent: most of the rectangle keeps what was there
  int kept = 0;
  for (int y = r.top; y < r.bottom; ++y)
    for (int x = r.left; x < r.right; ++x) kept += c.At(x, y) == Sentinel;
  // Over half of the 70x20 = 1400 pixels, so more than 700, must keep the sentinel. An opaque text
  // background would have covered the whole line box.
  EXPECT_GT(kept, (r.right - r.left) * (r.bottom - r.top) / 2);
  // The extent is asked with no bounding rectangle, and only a positive width and height are
  // required.
  RECT extent{};
  ASSERT_EQ(
      GetThemeTextExtent(th.H, c.DC, BP_PUSHBUTTON, PBS_NORMAL, u"Abc", -1, DT_SINGLELINE, nullptr, &extent),
      S_OK);
  EXPECT_GT(extent.right, 0);
  EXPECT_GT(extent.bottom, 0);
}

}  // namespace

// Overriding the reported names replaces the file and colour names exactly. Null for both returns
// to the built-in names, whose colour name is "Plain".
TEST(Themes, ReportedThemeNameCanBeSetAndRestored) {
  SetCurrentThemeName(u"C:\\Windows\\Resources\\Themes\\Luna\\Luna.msstyles", u"Metallic");
  WCHAR file[1024], colour[1024];
  // A null size buffer of length 0 is accepted.
  ASSERT_EQ(GetCurrentThemeName(file, 1024, colour, 1024, nullptr, 0), S_OK);
  EXPECT_EQ(std::u16string(file), u"C:\\Windows\\Resources\\Themes\\Luna\\Luna.msstyles");
  EXPECT_EQ(std::u16string(colour), u"Metallic");
  SetCurrentThemeName(nullptr, nullptr);
  ASSERT_EQ(GetCurrentThemeName(file, 1024, colour, 1024, nullptr, 0), S_OK);
  EXPECT_EQ(std::u16string(colour), u"Plain");
}

// Setting system colours changes GetSysColor and the matching brush together, and sends
// WM_SYSCOLORCHANGE to top-level windows.
TEST_F(ThemesWindows, SetSysColorsChangesColoursAndBrushesAndNotifiesTopLevelWindows) {
  HWND top = Make("top", WS_OVERLAPPEDWINDOW, RECT{0, 0, 100, 100});
  std::vector<HWND> notified;
  wintest::Handler() = [&](HWND h, UINT m, WPARAM, LPARAM, LRESULT&) {
    if (m == WM_SYSCOLORCHANGE) notified.push_back(h);
    return false;
  };
  const COLORREF oldFace = GetSysColor(COLOR_BTNFACE);
  const INT indexes[] = {COLOR_BTNFACE, 31};  // an index beyond the table is skipped
  const COLORREF black[] = {RGB(0, 0, 0), RGB(1, 2, 3)};
  // Succeeds although one of its two indexes lies outside the table.
  ASSERT_TRUE(SetSysColors(2, indexes, black));
  EXPECT_EQ(GetSysColor(COLOR_BTNFACE), RGB(0, 0, 0));
  EXPECT_NE(std::find(notified.begin(), notified.end(), top), notified.end());
  TCanvas c(4, 4, Sentinel);
  RECT r{0, 0, 4, 4};
  // The brush answered for COLOR_BTNFACE paints the new black, so the brush follows the colour.
  FillRect(c.DC, &r, GetSysColorBrush(COLOR_BTNFACE));
  EXPECT_EQ(c.At(1, 1), RGB(0, 0, 0));
  // Restores the saved face colour, so later tests see the original.
  ASSERT_TRUE(SetSysColors(1, indexes, &oldFace));
  EXPECT_EQ(GetSysColor(COLOR_BTNFACE), oldFace);
  // Null arrays are refused.
  EXPECT_FALSE(SetSysColors(1, nullptr, nullptr));
}

// A theme of other metrics: sizes and margins scale (a set size stays at
// least 1), drawing uses the scaled true size, out-of-range values are
// refused, and a change reaches every window as a theme change.
TEST_F(ThemesWindows, ASizeChangeScalesPartsAndNotifiesWindows) {
  HWND top = Make("top", WS_OVERLAPPEDWINDOW, RECT{0, 0, 100, 100});
  int notified = 0;
  wintest::Handler() = [&](HWND h, UINT m, WPARAM, LPARAM, LRESULT&) {
    if (m == WM_THEMECHANGED && h == top) ++notified;
    return false;
  };
  // Each case holds a percent, the expected close-button and progress-chunk true sizes, and the
  // split button's top content margin. Each value is the 100% one times the percent, rounded down
  // but at least 1. At 150%, 13 gives 19 (from 19.5) and 14 gives 21. At 50%, 13 gives 6 and 2
  // gives 1. At 25%, 14 gives 3 and the margin 2 gives 0.5, kept at 1.
  struct TCase {
    int Percent;
    SIZE Close, Chunk;
    int SplitMargin;
  } cases[] = {{100, {13, 13}, {8, 14}, 2}, {150, {19, 19}, {12, 21}, 3}, {50, {6, 6}, {4, 7}, 1}, {25, {3, 3}, {2, 3}, 1}};
  TThemeHandle window(u"Window"), progress(u"Progress"), toolbar(u"ToolBar"), button(u"Button");
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Percent);
    notified = 0;
    // Each case starts from 100, so every percent other than 100 is a change and sends exactly one
    // WM_THEMECHANGED to top. The reset to 100 at the end of a case also notifies, but notified is
    // cleared at the top of the next case.
    ASSERT_TRUE(SetThemeSizePercent(c.Percent));
    EXPECT_EQ(ThemeSizePercent(), c.Percent);
    SIZE s{};
    GetThemePartSize(window.H, nullptr, WP_SMALLCLOSEBUTTON, 1, nullptr, TS_TRUE, &s);
    EXPECT_EQ(s, c.Close);
    GetThemePartSize(progress.H, nullptr, PP_CHUNK, 0, nullptr, TS_TRUE, &s);
    EXPECT_EQ(s, c.Chunk);
    const RECT bounds{0, 0, 100, 100};
    RECT content{};
    GetThemeBackgroundContentRect(toolbar.H, nullptr, TP_SPLITBUTTON, 1, &bounds, &content);
    EXPECT_EQ(content.top, c.SplitMargin);
    EXPECT_EQ(notified, c.Percent == 100 ? 0 : 1);
    // A fixed-size part (a check box, 13 square as the close button) is
    // drawn at its scaled size, centred (its glyph needs 13 pixels).
    if (c.Percent < 100) {
      // Reset before skipping, so the next case again starts from 100.
      SetThemeSizePercent(100);
      continue;
    }
    TCanvas canvas(40, 40, Sentinel);
    const RECT r{0, 0, 40, 40};
    DrawThemeBackground(button.H, canvas.DC, BP_CHECKBOX, CBS_CHECKEDNORMAL, &r, nullptr);
    // Centred at the scaled size. At 100%, (40 - 13) / 2 = 13 gives {13, 13, 26, 26}. At 150%, (40
    // - 19) / 2 = 10 gives {10, 10, 29, 29}.
    const RECT expected{(40 - c.Close.cx) / 2, (40 - c.Close.cy) / 2, (40 - c.Close.cx) / 2 + c.Close.cx,
                        (40 - c.Close.cy) / 2 + c.Close.cy};
    ExpectDrawnInside(canvas, expected, "check box");
    SetThemeSizePercent(100);
  }
  notified = 0;
  // 24 and 401 sit just outside 25 and 400, besides 0 and a negative value. A refusal keeps the
  // percent at 100 and sends no message.
  for (int wrong : {0, 24, 401, -100}) EXPECT_FALSE(SetThemeSizePercent(wrong)) << wrong;
  EXPECT_EQ(ThemeSizePercent(), 100);
  EXPECT_EQ(notified, 0);
  wintest::Handler() = nullptr;
}

// The draw observer hears class, part, state and rectangle of each part.
TEST(Themes, DrawObserverHearsEveryPart) {
  // What the observer reports for one drawn part.
  struct TSeen {
    std::u16string Class;
    int Part, State;
    RECT Rect;
  };
  std::vector<TSeen> seen;
  // A captureless lambda converts to the plain callback pointer, and the vector travels through
  // the data pointer.
  SetThemeDrawObserver(
      [](void* data, LPCWSTR cls, int part, int state, const RECT& r) {
        static_cast<std::vector<TSeen>*>(data)->push_back({cls, part, state, r});
      },
      &seen);
  TThemeHandle toolbar(u"ToolBar"), rebar(u"Rebar");
  TCanvas canvas(40, 40, Sentinel);
  const RECT a{1, 2, 20, 22}, b{3, 4, 9, 30};
  DrawThemeBackground(toolbar.H, canvas.DC, TP_SPLITBUTTON, TS_DISABLED, &a, nullptr);
  DrawThemeBackground(rebar.H, canvas.DC, RP_GRIPPERVERT, 1, &b, nullptr);
  // Clearing the observer stops reports, so the RP_GRIPPER draw after it is not recorded and
  // exactly two entries remain.
  SetThemeDrawObserver(nullptr, nullptr);
  DrawThemeBackground(rebar.H, canvas.DC, RP_GRIPPER, 1, &b, nullptr);
  ASSERT_EQ(seen.size(), 2u);
  // The class reaches the observer in upper case, whatever case was used to open it.
  EXPECT_EQ(seen[0].Class, u"TOOLBAR");
  EXPECT_EQ(seen[0].Part, TP_SPLITBUTTON);
  EXPECT_EQ(seen[0].State, TS_DISABLED);
  EXPECT_EQ(seen[0].Rect, a);
  EXPECT_EQ(seen[1].Class, u"REBAR");
  EXPECT_EQ(seen[1].Part, RP_GRIPPERVERT);
}
