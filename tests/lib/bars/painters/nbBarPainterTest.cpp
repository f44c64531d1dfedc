// The base bar painter: every operation with a default value or size, in
// small and large icons and for the three paint types, at the headless
// screen's metrics and colours; the edge cases of text sizes, arrow widths,
// shadows and edit text offsets; an override of a derived painter seen from
// an item control; the background fills handed to the bar window; and
// nothing drawn (and nothing raised) for empty rectangles and missing
// objects.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "lib/bars/controls/nbBarItemControls.h"
#include "lib/bars/core/nbBarUtils.h"
#include "lib/bars/items/nbBarItems.h"
#include "lib/bars/manager/nbBarManager.h"
#include "lib/bars/painters/nbBarPainters.h"
#include "lib/bars/painters/nbBarSysPanel.h"
#include "lib/bars/windows/nbBarControls.h"
#include "lib/foundation/vlGraphics.h"
#include "lib/lookandfeel/vlLookAndFeelPainters.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/win/Gdi.h"
#include "platform/win/GdiText.h"
#include "tests/lib/bars/BarsTestSupport.h"
#include "tests/lib/bars/manager/ManagerFixture.h"
#include "tests/lib/bars/painters/PainterFakes.h"

// Each fake declared in PainterFakes.h gets its class implementation here, once, so the tests
// below can create them through New and NewBy.
CL_IMPLEMENT_CLASS(paintertest::FakeBar)
CL_IMPLEMENT_CLASS(paintertest::FakeMenu)
CL_IMPLEMENT_CLASS(paintertest::FakeItemControl)
CL_IMPLEMENT_CLASS(paintertest::FakeEditControl)

namespace paintertest {

// A look that changes small operations only: flat item text, wider caption
// offsets, a taller button default, arrows in the text colour and a complete
// colour-combo frame.
class TRecordingPainter : public TnbBarPainter {
  // Registers TnbBarPainter as the parent class. ShadowOnlyForFloatingWindowsOfFlatLooks relies on
  // this: it finds this painter by ClassOf and builds it through CreateFrom with the base's
  // Create.
  CL_CLASS(TRecordingPainter, TnbBarPainter)
 public:
  // With flat item text, ItemControlSeesTheOverrideOfItsBarWindowsPainter expects three things the
  // base does not give. A selected arrow's background is opaque. A pressed ellipsis stays at
  // (1,1,9,9), where the base moves it to (2,2,10,10). ShadowOnlyForFloatingWindowsOfFlatLooks
  // counts this painter among the looks whose floating windows have a shadow.
  Boolean IsFlatItemText() const override { return true; }
  // The left and right of these offsets reach GetEditTextParams unchanged: the override test
  // expects (3,1,3,3). Its expected correction 6 matches 4 + 6 minus the edit offsets 1 + 3. The
  // base's correction 1 matches 2 + 3 minus 2 + 2 in the same way.
  TRect GetCaptionOffsets() const override { return TRect{3, 4, 3, 6}; }
  // The vertical offsets reappear as the top and bottom of GetEditTextParams' offsets.
  // EditControlCorrectTextRect then turns (0,0,100,20) into (3,1,97,17): 3 in from each side, 1
  // down from the top, 3 up from the bottom.
  void GetEditTextVerticalOffsets(Integer& ATop, Integer& ABottom) const override {
    ATop = 1;
    ABottom = 3;
  }
  // Adds 2 to the default height. IconAreaSize expects every icon column of this painter to be 2
  // wider than the base's for the same bar, for example 42 where the base gives 40.
  void CorrectButtonControlDefaultHeight(Integer& DefaultHeight) const override { DefaultHeight += 2; }
  // With this set, TextColors expects GetDropDownArrowColor to return the item's style text colour
  // (0x123456). The base returns clDefault for the same params.
  Boolean UseTextColorForArrows() override { return true; }
  // With a complete frame, ColorComboCorrectFrameRect ends the frame at the custom-colour button's
  // right plus the right indent. A button ending at 92 gives a frame right of 93, matching the
  // base's right indent of 1 in GetCustomColorButtonIndents.
  Boolean ColorComboHasCompleteFrame() override { return true; }
};

}  // namespace paintertest

// Placed after the class body and outside its namespace, like the fakes' implementations above.
CL_IMPLEMENT_CLASS(paintertest::TRecordingPainter)

namespace {

using bars_test::TTestPicture;
using paintertest::FakeBar;
using paintertest::FakeEditControl;
using paintertest::FakeItemControl;
using paintertest::FakeMenu;
using paintertest::TRecordingPainter;

// Copies each UTF-16 unit into one char. The result goes only into failure messages, so nothing
// compares against it.
std::string Narrow(const String& S) { return std::string(S.begin(), S.end()); }
// The table rows compare strings, so one row type can hold integers, rectangles, sizes, colours
// and brushes, and a failure prints both sides readably.
std::string Str(Integer V) { return std::to_string(V); }
// A rectangle prints as "(Left,Top,Right,Bottom)", the form every expected rectangle in the tables
// is written in.
std::string Str(const TRect& R) {
  return "(" + Str(R.Left) + "," + Str(R.Top) + "," + Str(R.Right) + "," + Str(R.Bottom) + ")";
}
// A size prints width first, so TSize{23, 22} becomes "[23x22]". The GetButtonSize row relies on
// this order when it expects "[23x22]" after height 22 and width 23.
std::string Str(const TSize& S) { return "[" + Str(S.cx) + "x" + Str(S.cy) + "]"; }
// Eight upper-case hex digits, zero-padded, so 0x00C0D0E0 prints as "00C0D0E0". The buffer holds
// those eight digits and the terminating null with room to spare.
std::string Hex(Cardinal V) {
  char buffer[16];
  // The value is passed as Cardinal to the %08X format, so a colour such as clDefault prints as
  // its full 32-bit pattern rather than as a signed number.
  std::snprintf(buffer, sizeof(buffer), "%08X", V);
  return buffer;
}
// A brush prints as its handle's numeric value, so two rows match only for the very same handle,
// and a null handle prints as "none". GetSysColorBrush hands back the same handle for a colour on
// each call, which is what lets the rows built on it match the painter's answers.
std::string Brush(win::HBRUSH B) { return B ? "brush " + std::to_string(reinterpret_cast<uintptr_t>(B)) : "none"; }
// The RGB value a system colour has now (what the painter returns where it
// resolves a colour).
std::string Rgb(TColor AColor) { return Hex(Cardinal(ColorToRGB(AColor))); }

// Index k walks this array and kPaintTypeNames together, so the two must stay in the same order
// and length.
const TnbBarPaintType kPaintTypes[] = {ptHorz, ptMenu, ptVert};
const char* const kPaintTypeNames[] = {"ptHorz", "ptMenu", "ptVert"};

// Each test gets a fresh manager, a base painter and two fake bar windows. One is a docked
// toolbar, the other a menu with its item rectangle and detach height. Item controls sit on them,
// and a 64 by 48 white picture with a canvas over it serves as the drawing surface.
class BarPainterTest : public managertest::ManagerFixture {
 public:
  void SetUp() override {
    ManagerFixture::SetUp();
    // The fixture replaces the inherited Manager with a new one before anything is created with it
    // as owner.
    Manager = NewManager();
    // The RealLargeButtonArrowWidth row expects this 15 back in both icon sizes.
    Manager->SetLargeButtonArrowWidth(15);
    // The painter under test is the plain base class, built on the custom look-and-feel painter
    // class like the looks in the other test file.
    Painter = New<TnbBarPainter>(TvlCustomLookAndFeelPainterClass());
    Bar = New<FakeBar>(static_cast<TComponent*>(Manager));
    // The toolbar's text size is 20, the icon size 24 and the scale ratio 1. The GetIconAreaSize
    // row reads the 20 back, and IconAreaSize changes these metrics per case.
    Bar->SetMetrics(20, 24, 1);
    // The toolbar, glyph, arrow and combo brush rows expect this button-face brush back.
    // EditColors swaps it for a brush of its own and restores it afterwards.
    Bar->SetBkBrush(win::GetSysColorBrush(win::COLOR_BTNFACE));
    // Docked at the top. The BarMarkRect row and the docked half of the shadow test depend on the
    // docking style; both change it only where they need to.
    Bar->SetDockingStyle(dsTop);
    Bar->Font()->SetHeight(-13);
    Menu = New<FakeMenu>(static_cast<TComponent*>(Manager));
    // Text size 21 and icon column 26 drive the menu rows. The scroll buttons are 21 high and the
    // band is 26 wide.
    Menu->SetMetrics(21, 26, 1);
    // Items from 2 to 200 put the up scroll button at (2,2,120,23), which is 2 + 21, and the down
    // one at (2,179,120,200), which is 200 - 21.
    Menu->SetItemsRect(TRect{2, 2, 120, 200});
    // SubMenuControlDetachCaptionAreaSize is expected to be 15 with this 12. It is 3 when no menu
    // is given, which matches 12 + 3.
    Menu->DetachHeight = 12;
    // Item and Edit are created on the toolbar and MenuItem on the menu. That is why
    // TextAreaOffset answers 0 for Item but 22 for MenuItem, and why only MenuItem feeds the menu
    // item rows.
    Item = NewBy<FakeItemControl>(&TnbBarItemControl::CreateEx, static_cast<TCustomnbBarControl*>(Bar));
    MenuItem = NewBy<FakeItemControl>(&TnbBarItemControl::CreateEx, static_cast<TCustomnbBarControl*>(Menu));
    Edit = NewBy<FakeEditControl>(&TnbBarItemControl::CreateEx, static_cast<TCustomnbBarControl*>(Bar));
    // The picture starts all white, the state PictureUntouched checks for.
    Picture = std::make_unique<TTestPicture>(64, 48, clWhite);
    // The canvas draws on the picture's bitmap. SetPaintType hands it to all three controls' draw
    // params, and the text size tests set its font.
    Canvas = New<TvlCanvas>(Picture->Bitmap()->Canvas());
  }
  void TearDown() override {
    // The canvas wraps the picture's bitmap canvas, so it goes before the picture. The item
    // controls go before the bar windows they were created on.
    Free(Canvas);
    Picture.reset();
    Free(Edit);
    Free(MenuItem);
    Free(Item);
    Free(Menu);
    Free(Bar);
    Free(Painter);
    ManagerFixture::TearDown();
  }

  // The table rows below read the fixture's objects.
  TnbBarButtonLikeControlDrawParams& ItemParams() {
    // These return references, so rows and tests change draw-param fields in place. Such changes
    // persist for the rest of the test unless something sets them again.
    return *static_cast<TnbBarButtonLikeControlDrawParams*>(Item->DrawParams());
  }
  TnbBarButtonLikeControlDrawParams& MenuItemParams() {
    return *static_cast<TnbBarButtonLikeControlDrawParams*>(MenuItem->DrawParams());
  }
  TnbBarColorComboControlDrawParams& EditParams() {
    return *static_cast<TnbBarColorComboControlDrawParams*>(Edit->DrawParams());
  }
  void SetPaintType(TnbBarPaintType APaintType) {
    // All three controls get the same paint type and the fixture's canvas in one step.
    for (TnbBarItemControlDrawParams* p : {Item->DrawParams(), MenuItem->DrawParams(), Edit->DrawParams()}) {
      p->PaintType = APaintType;
      p->Canvas = Canvas;
    }
  }
  // Every pixel of the picture is still white.
  bool PictureUntouched() {
    // Compares RGB values as TTestPicture::Pixel returns them; 0xFFFFFF is the white the picture
    // is filled with.
    for (int y = 0; y < Picture->Height(); ++y)
      for (int x = 0; x < Picture->Width(); ++x)
        if (Picture->Pixel(x, y) != 0xFFFFFF) return false;
    return true;
  }

  TnbBarManager* Manager{};
  TnbBarPainter* Painter{};
  FakeBar* Bar{};
  FakeMenu* Menu{};
  FakeItemControl* Item{};
  FakeItemControl* MenuItem{};
  FakeEditControl* Edit{};
  std::unique_ptr<TTestPicture> Picture;
  TvlCanvas* Canvas{};
};

// What one row of the table reads, given the icon size and paint type.
struct TDefaultRow {
  // Names the operation in failure messages; several names carry a suffix where one operation has
  // more than one row.
  const char* Name;
  // Calls the operation on the given painter, reading and changing the fixture's objects as
  // needed, and renders the answer as a string.
  std::function<std::string(BarPainterTest&, TnbBarPainter*)> Value;
  // Gives the expected string for one icon size and paint type. Only a few rows depend on either.
  std::function<std::string(Boolean ALargeIcons, TnbBarPaintType APaintType)> Expected;
};

// The answer is the same in every icon size and paint type.
std::function<std::string(Boolean, TnbBarPaintType)> Always(std::string AValue) {
  return [AValue](Boolean, TnbBarPaintType) { return AValue; };
}
// The colour is resolved when the row is checked, not when the table is built, so the expected
// value follows the system colours current at that moment.
std::function<std::string(Boolean, TnbBarPaintType)> AlwaysRgb(TColor AColor) {
  return [AColor](Boolean, TnbBarPaintType) { return Rgb(AColor); };
}

// The table is rebuilt on every pass of the paint-type loop. Brush handles are taken at build
// time, which is valid because system colour brushes keep their handles.
std::vector<TDefaultRow> DefaultRows() {
  using T = BarPainterTest;
  using P = TnbBarPainter;
  // Boolean answers render as "1" or "0" through b, so yes and no are the expected forms.
  const std::string yes = "1", no = "0";
  auto b = [](Boolean V) { return std::string(V ? "1" : "0"); };
  const win::HBRUSH face = win::GetSysColorBrush(win::COLOR_BTNFACE);
  const win::HBRUSH highlight = win::GetSysColorBrush(win::COLOR_HIGHLIGHT);
  const win::HBRUSH shadow = win::GetSysColorBrush(win::COLOR_BTNSHADOW);
  // Rows run in this order within each pass. A row that changes a shared object affects the rows
  // after it, unless the test loop resets that field.
  return {
      // Creation and general metrics.
      {"CanUseLargeIcons", [=](T&, P* p) { return b(p->CanUseLargeIcons()); }, Always(yes)},
      {"IsStandardLook", [=](T&, P* p) { return b(p->IsStandardLook()); }, Always(no)},
      {"IsFadingSupported", [=](T&, P* p) { return b(p->IsFadingSupported()); }, Always(no)},
      {"GetToolbarsOffsetForAutoAlign", [](T&, P* p) { return Str(p->GetToolbarsOffsetForAutoAlign()); }, Always("0")},
      {"GetBorderSize", [](T&, P* p) { return Str(p->GetBorderSize()); }, Always("0")},
      {"GetIconAreaSize", [](T& t, P* p) { return Str(p->GetIconAreaSize(t.Bar)); }, Always("20")},
      {"GetControlCaptionOffset", [](T& t, P* p) { return Str(p->GetControlCaptionOffset(t.Item)); }, Always("6")},
      {"GetPopupWindowBorderWidth", [](T&, P* p) { return Str(p->GetPopupWindowBorderWidth()); }, Always("2")},
      {"CanUpdateBarPartly", [=](T&, P* p) { return b(p->CanUpdateBarPartly()); }, Always(no)},
      // Bar and dock backgrounds, brushes, borders and shadows.
      {"BarHasCustomBackground", [=](T&, P* p) { return b(p->BarHasCustomBackground()); }, Always(no)},
      {"BarNeedsDoubleBuffering", [=](T&, P* p) { return b(p->BarNeedsDoubleBuffering()); }, Always(no)},
      {"BorderSizeX", [](T&, P* p) { return Str(p->BorderSizeX()); }, Always("4")},
      {"BorderSizeY", [](T&, P* p) { return Str(p->BorderSizeY()); }, Always("4")},
      {"IsNativeBackground", [=](T&, P* p) { return b(p->IsNativeBackground()); }, Always(no)},
      {"BarChildrenHaveShadows", [=](T& t, P* p) { return b(p->BarChildrenHaveShadows(t.Bar)); }, Always(no)},
      {"BarHasShadow", [=](T& t, P* p) { return b(p->BarHasShadow(t.Bar)); }, Always(no)},
      {"BarControlOwnerBrush", [](T& t, P* p) { return Brush(p->BarControlOwnerBrush(t.Manager)); },
       [](Boolean, TnbBarPaintType) { return std::string("flat toolbars brush"); }},
      {"BarDockedGetRowIndent", [](T&, P* p) { return Str(p->BarDockedGetRowIndent()); }, Always("0")},
      {"BarToolbarBrush", [](T& t, P* p) { return Brush(p->BarToolbarBrush(t.Bar)); }, Always(Brush(face))},
      {"BarToolbarBrushEx", [](T& t, P* p) { return Brush(p->BarToolbarBrushEx(t.Bar)); }, Always(Brush(face))},
      {"BarToolbarBrushEx2", [](T& t, P* p) { return Brush(p->BarToolbarBrushEx2(t.Bar)); }, Always(Brush(face))},
      {"BarToolbarDownedBrush", [](T& t, P* p) { return Brush(p->BarToolbarDownedBrush(t.Bar)); },
       Always(Brush(nbCheckerBrush()))},
      {"BarToolbarDownedSelBrush", [](T& t, P* p) { return Brush(p->BarToolbarDownedSelBrush(t.Bar)); },
       Always(Brush(face))},
      {"BarToolbarSelBrush", [](T& t, P* p) { return Brush(p->BarToolbarSelBrush(t.Bar)); }, Always(Brush(highlight))},
      {"BarAllowHotTrack", [=](T&, P* p) { return b(p->BarAllowHotTrack()); }, Always(yes)},
      {"BarAllowQuickCustomizing", [=](T&, P* p) { return b(p->BarAllowQuickCustomizing()); }, Always(yes)},
      {"BarBorderPaintSizes",
       [](T& t, P* p) {
         // Seeded with 9 on every side, so the expected (1,1,1,1) proves all four sides were
         // written.
         TRect r{9, 9, 9, 9};
         p->BarBorderPaintSizes(t.Bar, r);
         return Str(r);
       },
       Always("(1,1,1,1)")},
      {"BarBorderSize", [](T&, P* p) { return Str(p->BarBorderSize()); }, Always("1")},
      {"BarBorderSizes",
       [](T&, P* p) {
         // No bar is given; the base still answers (2,2,2,2) for a left-docked border.
         TRect r{9, 9, 9, 9};
         p->BarBorderSizes(nullptr, dsLeft, r);
         return Str(r);
       },
       Always("(2,2,2,2)")},
      {"BarHorSize", [](T&, P* p) { return Str(p->BarHorSize()); }, Always("0")},
      {"BarTopSize", [](T&, P* p) { return Str(p->BarTopSize()); }, Always("0")},
      {"BarBottomSize", [](T&, P* p) { return Str(p->BarBottomSize()); }, Always("0")},
      {"BarUseSystemNCBorder", [=](T&, P* p) { return b(p->BarUseSystemNCBorder()); }, Always(no)},
      // Captions, close and MDI buttons: a small caption is 20 pixels high.
      {"BarFloatingCaptionRect", [](T&, P* p) { return Str(p->BarFloatingCaptionRect(TRect{0, 0, 100, 50})); },
       Always("(4,4,96,24)")},
      {"GetBarCaptionBackgroundColor active",
       [](T& t, P* p) { return Hex(Cardinal(p->GetBarCaptionBackgroundColor(t.Bar, true))); },
       AlwaysRgb(clActiveCaption)},
      {"GetBarCaptionBackgroundColor inactive",
       [](T& t, P* p) { return Hex(Cardinal(p->GetBarCaptionBackgroundColor(t.Bar, false))); },
       AlwaysRgb(clInactiveCaption)},
      {"GetBarCaptionTextColor", [](T& t, P* p) { return Hex(Cardinal(p->GetBarCaptionTextColor(t.Bar))); },
       AlwaysRgb(clCaptionText)},
      {"AdjustFloatingCaptionTextStart",
       [](T& t, P* p) {
         // The mark's right edge is 14 and the expected text start is 17, three pixels past it.
         // The assignment stays on the fake bar for the rows after it.
         t.Bar->MarkRect = TRect{2, 2, 14, 16};
         Integer x = 0;
         TRect r{};
         p->AdjustFloatingCaptionTextStart(t.Bar, x, r);
         return Str(x);
       },
       Always("17")},
      {"BarCaptionAreaSize", [](T&, P* p) { return Str(p->BarCaptionAreaSize()); }, Always("21")},
      {"BarCaptionSize", [](T&, P* p) { return Str(p->BarCaptionSize()); }, Always("20")},
      {"BarCaptionTransparent", [=](T&, P* p) { return b(p->BarCaptionTransparent()); }, Always(no)},
      {"BarCloseButtonSize", [](T&, P* p) { return Str(p->BarCloseButtonSize()); }, Always("[20x20]")},
      {"BarUseSystemClose", [=](T&, P* p) { return b(p->BarUseSystemClose()); }, Always(no)},
      // Bar mark, fingers and quick customization.
      {"GetBarMarkSignColor", [](T& t, P* p) { return Hex(Cardinal(p->GetBarMarkSignColor(t.Bar, msSelected))); },
       AlwaysRgb(clCaptionText)},
      {"GetMarkSignColorIndex", [](T& t, P* p) { return Str(p->GetMarkSignColorIndex(t.Bar)); }, Always("18")},
      {"BeforeFingersSize", [](T&, P* p) { return Str(p->BeforeFingersSize()); }, Always("0")},
      {"EmptyFingersSize", [](T&, P* p) { return Str(p->EmptyFingersSize()); }, Always("0")},
      {"FingersSize", [](T& t, P* p) { return Str(p->FingersSize(t.Bar)); }, Always("0")},
      {"GripperSize", [](T& t, P* p) { return Str(p->GripperSize(t.Bar)); }, Always("3")},
      // Docked at the top: the rightmost mark-size columns, none here (the
      // window shows no mark).
      {"BarMarkRect", [](T& t, P* p) { return Str(p->BarMarkRect(t.Bar)); }, Always("(30,0,30,50)")},
      {"MarkSizeX", [](T& t, P* p) { return Str(p->MarkSizeX(t.Bar)); }, Always("11")},
      {"DrawQuickCustItemFrame",
       [](T& t, P* p) {
         // The frame starts at (10,10,40,30). The row expects its right cut to 30 and the second
         // rectangle's left set to 30, so the two meet at that column.
         TRect r{10, 10, 40, 30}, a{0, 0, 0, 0};
         p->DrawQuickCustItemFrame(t.Item, t.Picture->DC(), r, a, true);
         return Str(r) + Str(a.Left);
       },
       Always("(10,10,30,30)30")},
      {"IsQuickControlPopupOnRight", [=](T&, P* p) { return b(p->IsQuickControlPopupOnRight()); }, Always(no)},
      // Begin groups and separators.
      {"BarBeginGroupSideSize", [](T&, P* p) { return Str(p->BarBeginGroupSideSize()); }, Always("2")},
      {"BarBeginGroupSize", [](T&, P* p) { return Str(p->BarBeginGroupSize()); }, Always("6")},
      {"SeparatorControlGetIndents",
       [](T& t, P* p) {
         // The separator params are built on the toolbar's item control and freed before the row
         // returns.
         TnbBarSeparatorControlDrawParams* params = New<TnbBarSeparatorControlDrawParams>(t.Item);
         // The expected (6,0,0,0) has the same left as BarBeginGroupSize (6).
         const TRect r = p->SeparatorControlGetIndents(*params, cpText);
         Free(params);
         return Str(r);
       },
       Always("(6,0,0,0)")},
      {"SubMenuGetSeparatorSize", [](T&, P* p) { return Str(p->SubMenuGetSeparatorSize()); }, Always("2")},
      // Status-bar-like bars: a horizontal scroll bar is 17 pixels.
      {"StatusBarBorderOffsets", [](T&, P* p) { return Str(p->StatusBarBorderOffsets()); }, Always("(0,0,0,0)")},
      {"StatusBarTopBorderSize", [](T&, P* p) { return Str(p->StatusBarTopBorderSize()); }, Always("2")},
      {"StatusBarGripSize", [](T& t, P* p) { return Str(p->StatusBarGripSize(t.Manager)); }, Always("[17x17]")},
      // Menus (text size 21, icon column 26, items from 2 to 200).
      {"SubMenuPaintsNonRecentItems", [=](T&, P* p) { return b(p->SubMenuPaintsNonRecentItems()); }, Always(no)},
      {"SubMenuControlScrollButtonRect up",
       [](T& t, P* p) { return Str(p->SubMenuControlScrollButtonRect(t.Menu, adUp)); }, Always("(2,2,120,23)")},
      {"SubMenuControlScrollButtonRect down",
       [](T& t, P* p) { return Str(p->SubMenuControlScrollButtonRect(t.Menu, adDown)); }, Always("(2,179,120,200)")},
      {"SubMenuControlScrollButtonHeight", [](T& t, P* p) { return Str(p->SubMenuControlScrollButtonHeight(t.Menu)); },
       Always("21")},
      {"GetScrollArrowSize", [](T&, P* p) { return Str(p->GetScrollArrowSize(20)) + Str(p->GetScrollArrowSize(21)); },
       Always("56")},
      {"SubMenuScrollButtonsTakeSpace", [=](T&, P* p) { return b(p->SubMenuScrollButtonsTakeSpace()); }, Always(no)},
      {"SubMenuBeginGroupIndent", [](T&, P* p) { return Str(p->SubMenuBeginGroupIndent()); }, Always("0")},
      {"SubMenuControlHasBand", [=](T&, P* p) { return b(p->SubMenuControlHasBand()); }, Always(no)},
      {"SubMenuControlIsOffsetRecentGroupNeeded",
       [=](T&, P* p) { return b(p->SubMenuControlIsOffsetRecentGroupNeeded()); }, Always(no)},
      {"SubMenuControlArrowsOffset", [](T&, P* p) { return Str(p->SubMenuControlArrowsOffset()); }, Always("2")},
      {"SubMenuControlArrowWidth",
       [](T&, P* p) { return Str(p->SubMenuControlArrowWidth(20)) + "/" + Str(p->SubMenuControlArrowWidth(23)); },
       Always("16/16")},
      {"SubMenuControlBeginGroupSize", [](T&, P* p) { return Str(p->SubMenuControlBeginGroupSize()); }, Always("10")},
      {"SubMenuControlBorderSize", [](T&, P* p) { return Str(p->SubMenuControlBorderSize()); }, Always("2")},
      {"SubMenuControlNCBorderSize", [](T&, P* p) { return Str(p->SubMenuControlNCBorderSize()); }, Always("1")},
      {"SubMenuControlClientBorderSize", [](T&, P* p) { return Str(p->SubMenuControlClientBorderSize()); },
       Always("1")},
      {"SubMenuControlContentRectOffset", [](T& t, P* p) { return Str(p->SubMenuControlContentRectOffset(t.Menu)); },
       Always("(1,1,1,1)")},
      {"SubMenuControlDetachCaptionAreaSize",
       [](T& t, P* p) { return Str(p->SubMenuControlDetachCaptionAreaSize(t.Menu)); }, Always("15")},
      {"SubMenuControlGetBandSize", [](T& t, P* p) { return Str(p->SubMenuControlGetBandSize(t.Menu)); },
       Always("26")},
      {"SubMenuControlInternalBorderSize", [](T&, P* p) { return Str(p->SubMenuControlInternalBorderSize()); },
       Always("0")},
      {"SubMenuControlInternalBorderOffset", [](T&, P* p) { return Str(p->SubMenuControlInternalBorderOffset()); },
       Always("0")},
      {"SubMenuControlMarkArrowSize",
       [](T&, P* p) { return Str(p->SubMenuControlMarkArrowSize(16)) + "/" + Str(p->SubMenuControlMarkArrowSize(17)); },
       Always("5/5")},
      {"SubMenuControlNormalItemHeight", [](T&, P* p) { return Str(p->SubMenuControlNormalItemHeight()); },
       Always("19")},
      {"SubMenuControlGetItemIconRect",
       [](T&, P* p) { return Str(p->SubMenuControlGetItemIconRect(TRect{5, 5, 100, 25}, 24)); },
       Always("(5,5,29,25)")},
      {"SubMenuControlGetItemTextRect",
       [](T& t, P* p) { return Str(p->SubMenuControlGetItemTextRect(t.MenuItemParams(), TRect{5, 5, 100, 25})); },
       Always("(34,5,100,25)")},
      {"SubMenuControlGetItemTextIndent",
       [](T& t, P* p) { return Str(p->SubMenuControlGetItemTextIndent(t.MenuItemParams())); }, Always("29")},
      {"SubMenuControlOffsetDetachCaptionRect",
       [](T& t, P* p) {
         // The detach caption rectangle comes back 3 in from every side: (0,0,50,20) becomes
         // (3,3,47,17).
         TRect r{0, 0, 50, 20};
         p->SubMenuControlOffsetDetachCaptionRect(t.Menu, r);
         return Str(r);
       },
       Always("(3,3,47,17)")},
      {"SubMenuControlPrepareBkBrush",
       [](T& t, P* p) {
         // Starts null, so a face brush in the answer can only come from the painter.
         win::HBRUSH brush = nullptr;
         p->SubMenuControlPrepareBkBrush(t.Menu, brush);
         return Brush(brush);
       },
       Always(Brush(face))},
      {"SubMenuControlToolbarItemsBrush",
       [](T& t, P* p) { return Brush(p->SubMenuControlToolbarItemsBrush(t.Menu)); }, Always(Brush(face))},
      {"ApplicationMenuGetFrameSizes", [](T&, P* p) { return Str(p->ApplicationMenuGetFrameSizes()); },
       Always("(0,0,0,0)")},
      // Hints and screen tips.
      {"ScreenTipGetDescriptionTextColor", [](T&, P* p) { return Hex(Cardinal(p->ScreenTipGetDescriptionTextColor())); },
       Always(Hex(Cardinal(clDefault)))},
      {"ScreenTipGetTitleTextColor", [](T&, P* p) { return Hex(Cardinal(p->ScreenTipGetTitleTextColor())); },
       Always(Hex(Cardinal(clDefault)))},
      {"ScreenTipGetFooterLineSize", [](T&, P* p) { return Str(p->ScreenTipGetFooterLineSize()); }, Always("3")},
      // Item controls: glyphs, text and colours.
      {"GetSystemTextColor selected",
       [](T& t, P* p) { return Hex(Cardinal(p->GetSystemTextColor(t.Item, true, false))); },
       AlwaysRgb(clHighlightText)},
      {"GetSystemTextColor selected flat",
       [](T& t, P* p) { return Hex(Cardinal(p->GetSystemTextColor(t.Item, true, true))); }, AlwaysRgb(clBtnText)},
      {"GetSystemTextColor normal",
       [](T& t, P* p) { return Hex(Cardinal(p->GetSystemTextColor(t.Item, false, false))); }, AlwaysRgb(clBtnText)},
      {"GetEnabledTextColor", [](T& t, P* p) { return Hex(Cardinal(p->GetEnabledTextColor(t.Item, true, false))); },
       AlwaysRgb(clHighlightText)},
      {"GetDisabledTextColorPair normal",
       [](T& t, P* p) {
         // The enabled, non-selected, non-flat case gives the highlight and shadow pair.
         TColor c1 = 0, c2 = 0;
         p->GetDisabledTextColorPair(t.Item, false, false, c1, c2);
         return Hex(Cardinal(c1)) + Hex(Cardinal(c2));
       },
       [](Boolean, TnbBarPaintType) { return Rgb(clBtnHighlight) + Rgb(clBtnShadow); }},
      {"GetDisabledTextColorPair selected or flat",
       [](T& t, P* p) {
         // a1 and a2 come from the selected case, b1 and b2 from the flat one. All four are
         // expected to be the grey text colour.
         TColor a1 = 0, a2 = 0, b1 = 0, b2 = 0;
         p->GetDisabledTextColorPair(t.Item, true, false, a1, a2);
         p->GetDisabledTextColorPair(t.Item, false, true, b1, b2);
         return Hex(Cardinal(a1)) + Hex(Cardinal(a2)) + Hex(Cardinal(b1)) + Hex(Cardinal(b2));
       },
       [](Boolean, TnbBarPaintType) { return Rgb(clGrayText) + Rgb(clGrayText) + Rgb(clGrayText) + Rgb(clGrayText); }},
      {"GetDropDownArrowColor", [](T& t, P* p) { return Hex(Cardinal(p->GetDropDownArrowColor(t.ItemParams()))); },
       Always(Hex(Cardinal(clDefault)))},
      {"UseFadedDisabledImages", [=](T& t, P* p) { return b(p->UseFadedDisabledImages(t.Bar)); }, Always(no)},
      {"IsItemControlFlatHighlighted", [=](T& t, P* p) { return b(p->IsItemControlFlatHighlighted(t.Item)); },
       Always(no)},
      {"UseTextColorForArrows", [=](T&, P* p) { return b(p->UseTextColorForArrows()); }, Always(no)},
      {"GetCaptionOffsets", [](T&, P* p) { return Str(p->GetCaptionOffsets()); }, Always("(2,2,2,3)")},
      {"GlyphBkgndBrush",
       [](T& t, P* p) {
         // With every flag off, the glyph background is the toolbar brush, the face brush set in
         // SetUp.
         return Brush(p->GlyphBkgndBrush(t.Item, t.ItemParams().PaintType, false, false, false, false, false, false,
                                         false));
       },
       Always(Brush(face))},
      {"GlyphDownShift", [](T& t, P* p) { return Str(p->GlyphDownShift(t.Item)); }, Always("0")},
      {"GlyphDrawDownedShift", [](T& t, P* p) { return Str(p->GlyphDrawDownedShift(t.Item, true)); }, Always("0")},
      {"IsFlatGlyphImage", [=](T&, P* p) { return b(p->IsFlatGlyphImage()); }, Always(no)},
      {"IsFlatItemText", [=](T&, P* p) { return b(p->IsFlatItemText()); }, Always(no)},
      {"IsFlatItemTextForMenu", [=](T&, P* p) { return b(p->IsFlatItemTextForMenu()); }, Always(no)},
      {"IsCustomSelectedTextColorExists", [=](T& t, P* p) { return b(p->IsCustomSelectedTextColorExists(t.Item)); },
       Always(no)},
      {"IsGlyphImageHasShadow", [=](T&, P* p) { return b(p->IsGlyphImageHasShadow()); }, Always(no)},
      {"IsGlyphImageTransparent", [=](T& t, P* p) { return b(p->IsGlyphImageTransparent(t.Item)); }, Always(no)},
      {"IsItemTextSelectedInverted", [=](T&, P* p) { return b(p->IsItemTextSelectedInverted()); }, Always(yes)},
      {"LoweredBorderSize", [](T& t, P* p) { return Str(p->LoweredBorderSize(t.Item)); }, Always("0")},
      {"TextAreaOffset",
       [](T& t, P* p) { return Str(p->TextAreaOffset(t.Item)) + "/" + Str(p->TextAreaOffset(t.MenuItem)); },
       Always("0/22")},
      {"GetTailAreaSize", [](T& t, P* p) { return Str(p->GetTailAreaSize(t.ItemParams())); }, Always("24")},
      {"ItemControlGetIndents", [](T& t, P* p) { return Str(p->ItemControlGetIndents(t.ItemParams(), cpIcon)); },
       Always("(3,0,3,0)")},
      // Buttons and drop-down arrows.
      {"GetControlArrowIndents", [](T&, P* p) { return Str(p->GetControlArrowIndents()); }, Always("(4,0,0,0)")},
      {"RealButtonArrowWidth", [](T& t, P* p) { return Str(p->RealButtonArrowWidth(t.Manager)); },
       [](Boolean ALarge, TnbBarPaintType) { return std::string(ALarge ? "23" : "11"); }},
      {"RealLargeButtonArrowWidth", [](T& t, P* p) { return Str(p->RealLargeButtonArrowWidth(t.Manager)); },
       Always("15")},
      {"ButtonControlArrowBrush", [](T& t, P* p) { return Brush(p->ButtonControlArrowBrush(t.ItemParams())); },
       Always(Brush(face))},
      {"IsButtonControlArrowBackgroundOpaque",
       [=](T& t, P* p) { return b(p->IsButtonControlArrowBackgroundOpaque(t.ItemParams())); }, Always(no)},
      {"IsButtonControlArrowDrawSelected",
       [=](T& t, P* p) { return b(p->IsButtonControlArrowDrawSelected(t.ItemParams())); }, Always(no)},
      {"IsButtonControlArrowFlat", [=](T&, P* p) { return b(p->IsButtonControlArrowFlat()); }, Always(no)},
      {"IsDropDownRepaintNeeded", [=](T&, P* p) { return b(p->IsDropDownRepaintNeeded()); }, Always(no)},
      {"GetButtonBorderHeight", [](T&, P* p) { return Str(p->GetButtonBorderHeight()); }, Always("6")},
      {"GetButtonBorderWidth", [](T&, P* p) { return Str(p->GetButtonBorderWidth()); }, Always("7")},
      {"GetButtonSize",
       [](T& t, P* p) {
         // The icon is 16 or 32 by the manager's icon size. The answers match the icon plus the
         // border sizes above: 16 + 6 = 22 high and 16 + 7 = 23 wide, or 32 + 6 = 38 and 32 + 7 =
         // 39 with large icons.
         const Integer icon = t.Manager->LargeIcons() ? 32 : 16;
         return Str(p->GetButtonHeight(icon, 20)) + Str(p->GetButtonWidth(icon, 20)) + Str(p->GetButtonSize(icon, 20));
       },
       [](Boolean ALarge, TnbBarPaintType) { return std::string(ALarge ? "3839[39x38]" : "2223[23x22]"); }},
      {"GetDefaultArrowSignSize", [](T&, P* p) { return Str(p->GetDefaultArrowSignSize()); }, Always("[5x3]")},
      {"CorrectButtonControlDefaultSize",
       [](T&, P* p) {
         // The base leaves both defaults as they are. TRecordingPainter's height correction would
         // give 24 instead of 22.
         Integer h = 22, w = 23;
         p->CorrectButtonControlDefaultHeight(h);
         p->CorrectButtonControlDefaultWidth(w);
         return Str(h) + Str(w);
       },
       Always("2223")},
      {"OffsetEllipsisBounds",
       [](T&, P* p) {
         // In the base a pressed ellipsis moves one pixel right and down, and a released one stays
         // where it was.
         TRect pressed{1, 1, 9, 9}, released{1, 1, 9, 9};
         p->OffsetEllipsisBounds(true, pressed);
         p->OffsetEllipsisBounds(false, released);
         return Str(pressed) + Str(released);
       },
       Always("(2,2,10,10)(1,1,9,9)")},
      // Edits and combos.
      {"EditControlCorrectTextRect",
       [](T& t, P* p) {
         // Inset by the base's edit text offsets of 2 on every side.
         TRect r{0, 0, 100, 20};
         p->EditControlCorrectTextRect(t.Edit, r);
         return Str(r);
       },
       Always("(2,2,98,18)")},
      {"ComboBoxArrowWidth", [](T& t, P* p) { return Str(p->ComboBoxArrowWidth(t.Bar, 7)); }, Always("13")},
      {"GetEditTextVerticalOffsets",
       [](T&, P* p) {
         // The expected "22" is the top offset 2 followed by the bottom offset 2.
         Integer top = 0, bottom = 0;
         p->GetEditTextVerticalOffsets(top, bottom);
         return Str(top) + Str(bottom);
       },
       Always("22")},
      {"ComboControlArrowColor", [](T& t, P* p) { return Hex(Cardinal(p->ComboControlArrowColor(t.EditParams()))); },
       Always(Hex(Cardinal(clBtnText)))},
      {"ComboControlButtonBrush", [](T& t, P* p) { return Brush(p->ComboControlButtonBrush(t.EditParams())); },
       Always(Brush(face))},
      {"ComboControlArrowOffset", [](T&, P* p) { return Str(p->ComboControlArrowOffset()); }, Always("1")},
      {"ComboControlButtonOffsets",
       [](T& t, P* p) { return Str(p->ComboControlButtonOffsets(t.EditParams().PaintType)); }, Always("(2,2,2,2)")},
      {"DropDownListBoxBorderSize", [](T&, P* p) { return Str(p->DropDownListBoxBorderSize()); }, Always("2")},
      {"EditGetEnabledBkColor", [](T& t, P* p) { return Hex(p->EditGetEnabledBkColor(t.Edit)); }, AlwaysRgb(clWindow)},
      {"EditGetDisabledBkColor", [](T& t, P* p) { return Hex(p->EditGetDisabledBkColor(t.Edit)); },
       AlwaysRgb(clBtnFace)},
      {"EditGetEnabledTextColor", [](T&, P* p) { return Hex(p->EditGetEnabledTextColor()); },
       AlwaysRgb(clWindowText)},
      {"EditGetDisabledTextColor", [](T&, P* p) { return Hex(p->EditGetDisabledTextColor()); },
       AlwaysRgb(clGrayText)},
      {"EditButtonAllowOffsetContent", [=](T&, P* p) { return b(p->EditButtonAllowOffsetContent()); }, Always(yes)},
      {"EditButtonAllowCompositeFrame", [=](T&, P* p) { return b(p->EditButtonAllowCompositeFrame()); }, Always(no)},
      {"EditButtonAllowHotTrack", [=](T& t, P* p) { return b(p->EditButtonAllowHotTrack(t.EditParams())); },
       Always(yes)},
      {"EditButtonIsCustomBorder", [=](T&, P* p) { return b(p->EditButtonIsCustomBorder()); }, Always(no)},
      {"EditButtonIsCustomBackground", [=](T&, P* p) { return b(p->EditButtonIsCustomBackground(1)); }, Always(no)},
      {"EditButtonCorrectDefaultWidth",
       [](T&, P* p) {
         // The base leaves the edit button's default width unchanged.
         Integer w = 17;
         p->EditButtonCorrectDefaultWidth(w);
         return Str(w);
       },
       Always("17")},
      {"EditControlBorderOffsets",
       [](T& t, P* p) { return Str(p->EditControlBorderOffsets(t.EditParams().PaintType)); }, Always("(2,2,2,2)")},
      {"EditControlCaptionBackgroundIsOpaque",
       [=](T& t, P* p) { return b(p->EditControlCaptionBackgroundIsOpaque(t.EditParams())); },
       [](Boolean, TnbBarPaintType APaintType) { return std::string(APaintType == ptMenu ? "1" : "0"); }},
      {"EditControlCaptionRightIndentIsOpaque",
       [=](T& t, P* p) { return b(p->EditControlCaptionRightIndentIsOpaque(t.EditParams())); }, Always(no)},
      {"EditControlShowIconDefault", [=](T& t, P* p) { return b(p->EditControlShowIconDefault(t.EditParams())); },
       Always(no)},
      {"EditControlCaptionLeftIndent with icon",
       [](T& t, P* p) { return Str(p->EditControlCaptionLeftIndent(t.EditParams())); },
       [](Boolean, TnbBarPaintType APaintType) { return std::string(APaintType == ptMenu ? "2" : "0"); }},
      {"EditControlCaptionLeftIndent without icon",
       [](T& t, P* p) {
         // Drops the icon from the edit's view structure. The test loop puts icon and text back
         // before the next row.
         t.EditParams().ViewStructure = TnbBarItemControlViewStructure{cpText};
         return Str(p->EditControlCaptionLeftIndent(t.EditParams()));
       },
       Always("2")},
      {"EditControlCaptionRelativeLeftIndent",
       [](T& t, P* p) { return Str(p->EditControlCaptionRelativeLeftIndent(t.EditParams())); }, Always("2")},
      {"EditControlCaptionAbsoluteLeftIndent",
       [](T& t, P* p) { return Str(p->EditControlCaptionAbsoluteLeftIndent(t.EditParams())); }, Always("2")},
      {"EditControlCaptionRightIndent", [](T&, P* p) { return Str(p->EditControlCaptionRightIndent()); }, Always("4")},
      {"EditControlSubMenuGlyphIndents",
       [](T& t, P* p) { return Str(p->EditControlSubMenuGlyphIndents(t.EditParams())); }, Always("(4,0,0,0)")},
      {"EditControlGetRightCaptionIndentBrush",
       [](T& t, P* p) { return Brush(p->EditControlGetRightCaptionIndentBrush(t.Edit)); }, Always(Brush(face))},
      {"EditControlGlyphIsDrawSelected", [=](T& t, P* p) { return b(p->EditControlGlyphIsDrawSelected(t.Edit)); },
       Always(no)},
      {"HasEditControlExternalFrame",
       [=](T& t, P* p) { return b(p->HasEditControlExternalFrame(t.EditParams().PaintType, true)); }, Always(no)},
      // Colour combos.
      {"CustomColorButtonDotOffset", [](T&, P* p) { return Str(p->CustomColorButtonDotOffset(3)); }, Always("3")},
      {"GetCustomColorButtonWidth",
       [](T& t, P* p) {
         // Two frame heights, 22 and 25; the base answers 16 for the first and 23 for the second.
         return Str(p->GetCustomColorButtonWidth(t.EditParams().PaintType, TRect{0, 0, 50, 22})) + "/" +
                Str(p->GetCustomColorButtonWidth(t.EditParams().PaintType, TRect{0, 0, 50, 25}));
       },
       Always("16/23")},
      {"ColorComboHasCompleteFrame", [=](T&, P* p) { return b(p->ColorComboHasCompleteFrame()); }, Always(no)},
      {"GetCustomColorButtonIndents",
       [](T& t, P* p) { return Str(p->GetCustomColorButtonIndents(t.EditParams().PaintType)); }, Always("(1,2,1,2)")},
      // Spin edits.
      {"GetSpinEditButtonIndents",
       [](T& t, P* p) { return Str(p->GetSpinEditButtonIndents(t.EditParams().PaintType)); }, Always("(1,0,1,0)")},
      // Progress bars.
      {"ProgressControlBarBrushColor", [](T&, P* p) { return Hex(p->ProgressControlBarBrushColor()); },
       AlwaysRgb(clHighlight)},
      {"ProgressControlBarHeight", [](T& t, P* p) { return Str(p->ProgressControlBarHeight(t.Item)); }, Always("12")},
      {"ProgressControlIndent", [](T& t, P* p) { return Str(p->ProgressControlIndent(t.ItemParams())); },
       Always("0")},
      // In-place sub-items and containers.
      {"ContainerControlSubMenuOffset", [](T&, P* p) { return Str(p->ContainerControlSubMenuOffset()); },
       Always("0")},
      {"InPlaceSubItemControlBrush", [](T&, P* p) { return Brush(p->InPlaceSubItemControlBrush()); },
       Always(Brush(shadow))},
      {"InPlaceSubItemGetTextIndent", [](T&, P* p) { return Str(p->InPlaceSubItemGetTextIndent()); }, Always("5")},
      // Static items.
      {"StaticBackgroundIsOpaque", [=](T& t, P* p) { return b(p->StaticBackgroundIsOpaque(t.ItemParams())); },
       Always(no)},
      // Drop-down windows and date navigator buttons.
      {"SysPanelSize", [](T&, P* p) { return Str(p->SysPanelSize()); }, Always(std::to_string(nbDropDownPanelHeight()))},
      {"IsDateNavigatorFlat", [=](T&, P* p) { return b(p->IsDateNavigatorFlat()); }, Always(no)},
      {"DateNavigatorHeaderColor", [](T&, P* p) { return Hex(Cardinal(p->DateNavigatorHeaderColor())); },
       Always(Hex(Cardinal(clBtnFace)))},
      // Not overridable.
      {"GetEditTextParams",
       [](T&, P* p) {
         // Same offsets as the edit text offsets, and a correction of 1. TRecordingPainter changes
         // both in the override test.
         TRect offsets{};
         Integer correction = 0;
         p->GetEditTextParams(offsets, correction);
         return Str(offsets) + Str(correction);
       },
       Always("(2,2,2,2)1")},
      {"EditControlGetContentRect",
       [](T& t, P* p) { return Str(p->EditControlGetContentRect(t.EditParams().PaintType, TRect{0, 0, 50, 20})); },
       Always("(2,2,48,18)")},
      {"BarFingersSize", [](T&, P* p) { return Str(p->BarFingersSize(nullptr)); }, Always("0")},
  };
}

// Every operation with a default value or size, in small and large icons and
// for the three paint types.
TEST_F(BarPainterTest, DefaultsInEveryIconSizeAndPaintType) {
  // The manager's flat toolbars brush is read once and replaces the BarControlOwnerBrush row's
  // placeholder text, which the table cannot hold as a handle.
  const std::string flat = Brush(Manager->FlatToolbarsBrush());
  // 2 icon sizes times 3 paint types, so every row is checked six times.
  for (const Boolean large : {false, true})
    for (size_t k = 0; k < 3; ++k) {
      // Setting the icon size before each row lets the RealButtonArrowWidth and GetButtonSize rows
      // see the current pass's size.
      Manager->SetLargeIcons(large);
      for (const TDefaultRow& row : DefaultRows()) {
        // The paint type, the edit's icon-and-text structure, and its selected and enabled flags
        // are reset before each row. Rows such as "EditControlCaptionLeftIndent without icon"
        // change them, and later rows would otherwise read the changed values.
        SetPaintType(kPaintTypes[k]);
        EditParams().ViewStructure = TnbBarItemControlViewStructure{cpIcon, cpText};
        EditParams().DrawSelected = true;
        EditParams().Enabled = true;
        std::string expected = row.Expected(large, kPaintTypes[k]);
        if (expected == "flat toolbars brush") expected = flat;
        EXPECT_EQ(row.Value(*this, Painter), expected)
            << row.Name << (large ? ", large icons, " : ", small icons, ") << kPaintTypeNames[k];
      }
    }
}

// The height of "Wg" in the canvas font plus 6, whatever the font; the
// menus' text size is the same.
TEST_F(BarPainterTest, DefaultTextSizeInAnyFont) {
  // Font heights are negative, the Windows convention for a character height without internal
  // leading; the bold case changes only the style.
  struct TCase {
    const char* Name;
    Integer Height;
    TFontStyles Style;
  } const cases[] = {{"Segoe UI 8", -11, {}}, {"Segoe UI 9", -12, {}}, {"large", -27, {}}, {"bold", -16, {fsBold}}};
  std::vector<Integer> sizes;
  for (const TCase& c : cases) {
    Canvas->Font()->SetHeight(c.Height);
    Canvas->Font()->SetStyle(c.Style);
    // Measured in the canvas's current font, so the expectation holds whatever font the case set.
    const Integer expected = Canvas->TextHeight(u"Wg") + 6;
    EXPECT_EQ(Painter->GetDefaultTextSize(Canvas), expected) << c.Name;
    EXPECT_EQ(Painter->SubMenuControlTextSize(Canvas), expected) << c.Name;
    sizes.push_back(expected);
  }
  // Font -27 must give a larger text size than font -12, so the 6 alone cannot satisfy the test.
  EXPECT_LT(sizes[1], sizes[2]) << "a larger font gives a larger text size";
  // With no canvas there is nothing to measure, and only the 6 remains.
  EXPECT_EQ(Painter->GetDefaultTextSize(nullptr), 6);
}

// Small icons keep an odd width and round an even one up: 10 gives 11. Large icons give twice the
// width plus one: 11 gives 23, 10 gives 21, 2 gives 5.
TEST_F(BarPainterTest, RealButtonArrowWidthIsOddAndDoubledForLargeIcons) {
  struct TCase {
    Integer Width;
    Boolean Large;
    Integer Expected;
  } const cases[] = {{11, false, 11}, {11, true, 23}, {10, false, 11}, {10, true, 21}, {2, false, 3}, {2, true, 5}};
  for (const TCase& c : cases) {
    Manager->SetButtonArrowWidth(c.Width);
    Manager->SetLargeIcons(c.Large);
    EXPECT_EQ(Painter->RealButtonArrowWidth(Manager), c.Expected) << c.Width << (c.Large ? " large" : " small");
  }
  // With no manager both widths are 0.
  EXPECT_EQ(Painter->RealButtonArrowWidth(nullptr), 0);
  EXPECT_EQ(Painter->RealLargeButtonArrowWidth(nullptr), 0);
}

// A height of 16 is still small and 17 is not; an empty rectangle of height 0 counts as small.
TEST_F(BarPainterTest, SmallBarRectIsBelowSeventeenPixels) {
  struct TCase {
    Integer Height;
    Boolean Small;
  } const cases[] = {{0, true}, {16, true}, {17, false}, {40, false}};
  for (const TCase& c : cases)
    EXPECT_EQ(Painter->IsBarRectSmall(Bar, TRect{0, 10, 30, 10 + c.Height}), c.Small) << c.Height;
}

// Docked bar windows have no shadow in any painter that keeps the default;
// a floating one has it only where the arrows are flat (the flat looks),
// never in the Office 2003 look, which gives it to popup toolbars only.
TEST_F(BarPainterTest, ShadowOnlyForFloatingWindowsOfFlatLooks) {
  // The base, the four built-in looks, the Office 2003 look and the test's own painter are each
  // created and checked the same way.
  const TnbBarPainterClass classes[] = {ClassOf<TnbBarPainter>(),         ClassOf<TnbBarStandardPainter>(),
                                        ClassOf<TnbBarEnhancedPainter>(), ClassOf<TnbBarFlatPainter>(),
                                        ClassOf<TnbBarXPPainter>(),       ClassOf<TnbBarOffice11Painter>(),
                                        ClassOf<TRecordingPainter>()};
  for (const TnbBarPainterClass cls : classes) {
    // Each class is created through the base's Create with the same look-and-feel painter class,
    // then freed at the end of its pass.
    TnbBarPainter* painter = CreateFrom(cls, &TnbBarPainter::Create, TvlCustomLookAndFeelPainterClass());
    // Only these three classes expect a shadow on a floating window.
    const Boolean flat = cls == ClassOf<TRecordingPainter>() || cls == ClassOf<TnbBarFlatPainter>() ||
                         cls == ClassOf<TnbBarXPPainter>();
    for (const TnbBarDockingStyle style : {dsLeft, dsTop, dsRight, dsBottom}) {
      Bar->SetDockingStyle(style);
      // Every docked side is tried, for both the window's own shadow and its owner link's.
      EXPECT_FALSE(painter->BarHasShadow(Bar)) << Narrow(cls->ClassName());
      EXPECT_FALSE(painter->BarLinkedOwnerHasShadow(Bar)) << Narrow(cls->ClassName());
    }
    Bar->SetDockingStyle(dsNone);
    // Floating, the answer differs by class; the checks run in the order listed.
    EXPECT_EQ(painter->BarHasShadow(Bar), flat) << Narrow(cls->ClassName());
    // A missing window has no shadow in any class.
    EXPECT_FALSE(painter->BarHasShadow(nullptr));
    Free(painter);
  }
}

// The owner link has a shadow only when the owner is not a floating window.
TEST_F(BarPainterTest, LinkedOwnerShadowFollowsTheParentWindow) {
  // TRecordingPainter keeps the base's answer here, as it does not override
  // BarLinkedOwnerHasShadow.
  TRecordingPainter* painter = New<TRecordingPainter>(TvlCustomLookAndFeelPainterClass());
  // The menu itself floats in every case; only its parent bar changes.
  Menu->SetDockingStyle(dsNone);
  struct TCase {
    TCustomnbBarControl* Parent;
    TnbBarDockingStyle ParentStyle;
    Boolean Expected;
  } const cases[] = {{nullptr, dsNone, true}, {Bar, dsTop, true}, {Bar, dsNone, false}};
  for (const TCase& c : cases) {
    // The parent's docking style is set before linking, so the painter reads it at the time of the
    // call.
    if (c.Parent) c.Parent->SetDockingStyle(c.ParentStyle);
    Menu->SetParentBar(c.Parent);
    EXPECT_EQ(painter->BarLinkedOwnerHasShadow(Menu), c.Expected) << (c.Parent ? "parent" : "none") << c.ParentStyle;
  }
  // Unlinked before the fixture frees the bar, so the menu holds no link to a freed window.
  Menu->SetParentBar(nullptr);
  Free(painter);
}

// The icon column: the text size, or 40 times the scale ratio with large
// menu items (rounded half to even), passed through the button default
// height correction.
TEST_F(BarPainterTest, IconAreaSize) {
  // The corrected painter's answers must be exactly 2 more, since its height correction adds 2.
  TRecordingPainter* corrected = New<TRecordingPainter>(TvlCustomLookAndFeelPainterClass());
  struct TCase {
    Boolean Large;
    Double Ratio;
    Integer Expected;
  } const cases[] = {{false, 1.5, 20}, {true, 1, 40}, {true, 1.5, 60}, {true, 1.0125, 40}, {true, 1.2625, 50}};
  for (const TCase& c : cases) {
    // The icon size is 0 here, so only the text size and the ratio can decide the answer.
    Bar->SetMetrics(20, 0, c.Ratio);
    Bar->LargeMenuItems = c.Large;
    EXPECT_EQ(Painter->GetIconAreaSize(Bar), c.Expected) << c.Ratio;
    EXPECT_EQ(corrected->GetIconAreaSize(Bar), c.Expected + 2) << c.Ratio;
  }
  // With no bar the icon column is 0.
  EXPECT_EQ(Painter->GetIconAreaSize(nullptr), 0);
  Free(corrected);
}

// An item control reaches its bar window's painter: the window's own, else
// its parent window's, else the manager's; an override there changes what
// the control measures through the operations that call it.
TEST_F(BarPainterTest, ItemControlSeesTheOverrideOfItsBarWindowsPainter) {
  // Before any window has a painter, the controls reach the manager's default one.
  EXPECT_EQ(Item->Painter(), Manager->DefaultPainter());
  TRecordingPainter* painter = New<TRecordingPainter>(TvlCustomLookAndFeelPainterClass());
  // Item and Edit sit on the toolbar and take its painter directly.
  Bar->SetPainter(painter);
  // MenuItem's menu has no painter of its own, so it reaches the toolbar's through this parent
  // link.
  Menu->SetParentBar(Bar);
  for (TnbBarItemControl* control : {static_cast<TnbBarItemControl*>(Item), static_cast<TnbBarItemControl*>(MenuItem),
                                     static_cast<TnbBarItemControl*>(Edit)}) {
    TnbBarPainter* seen = control->Painter();
    ASSERT_EQ(seen, painter);
    TRect offsets{};
    Integer correction = 0;
    seen->GetEditTextParams(offsets, correction);
    // Offsets combine the caption offsets' left and right (3) with the edit offsets' top and
    // bottom (1 and 3).
    EXPECT_EQ(Str(offsets), "(3,1,3,3)");
    EXPECT_EQ(correction, 6);
    TRect r{0, 0, 100, 20};
    seen->EditControlCorrectTextRect(nullptr, r);
    // (0,0,100,20) shrinks by 3 on the left and right, 1 at the top and 3 at the bottom.
    EXPECT_EQ(Str(r), "(3,1,97,17)");
    EXPECT_TRUE(seen->IsButtonControlArrowFlat());
    EXPECT_TRUE(seen->IsDropDownRepaintNeeded());
  }
  // The flat text makes a selected arrow's background opaque.
  ItemParams().DrawSelected = true;
  EXPECT_TRUE(Item->Painter()->IsButtonControlArrowBackgroundOpaque(ItemParams()));
  // The base is not opaque for the same selected params, as its text is not flat.
  EXPECT_FALSE(Painter->IsButtonControlArrowBackgroundOpaque(ItemParams()));
  // Without flat text a pressed ellipsis does not move.
  TRect ellipsis{1, 1, 9, 9};
  // The base would move this pressed ellipsis to (2,2,10,10).
  Item->Painter()->OffsetEllipsisBounds(true, ellipsis);
  EXPECT_EQ(Str(ellipsis), "(1,1,9,9)");
  Menu->SetParentBar(nullptr);
  // With the link and the painter removed, the controls fall back to the manager's default.
  Bar->SetPainter(nullptr);
  EXPECT_EQ(Item->Painter(), Manager->DefaultPainter());
  Free(painter);
}

// Text colours: the style's colour when it sets one, else the system's;
// disabled text takes the pair. The drop-down arrow takes the enabled text
// colour only in a look that colours arrows as text.
TEST_F(BarPainterTest, TextColors) {
  TRecordingPainter* arrows = New<TRecordingPainter>(TvlCustomLookAndFeelPainterClass());
  const TColor style = TColor(0x123456);
  struct TCase {
    const char* Name;
    TColor StyleText;
    Boolean Enabled, Selected, Flat;
    TColor Expected1, Expected2;
  } const cases[] = {
      {"style colour", style, true, false, false, style, style},
      {"style colour selected", style, true, true, false, style, style},
      {"system", clDefault, true, false, false, clBtnText, clBtnText},
      {"system selected", clDefault, true, true, false, clHighlightText, clHighlightText},
      {"system selected flat", clDefault, true, true, true, clBtnText, clBtnText},
      {"disabled with style", style, false, false, false, clBtnHighlight, clBtnShadow},
      {"disabled selected", clDefault, false, true, false, clGrayText, clGrayText},
  };
  for (const TCase& c : cases) {
    // The style colour is set on the item control, which GetTextColors reads.
    Item->StyleText = c.StyleText;
    TColor c1 = 0, c2 = 0;
    Painter->GetTextColors(Item, c.Enabled, c.Selected, c.Flat, c1, c2);
    EXPECT_EQ(Hex(Cardinal(c1)), Rgb(c.Expected1)) << c.Name;
    EXPECT_EQ(Hex(Cardinal(c2)), Rgb(c.Expected2)) << c.Name;
  }
  Item->StyleText = style;
  // The base leaves the arrow at clDefault even with a style colour set.
  EXPECT_EQ(Painter->GetDropDownArrowColor(ItemParams()), clDefault);
  EXPECT_EQ(arrows->GetDropDownArrowColor(ItemParams()), style);
  TColor c1 = 0, c2 = 0;
  // With no control, enabled text takes the button text colour.
  Painter->GetTextColors(nullptr, true, false, false, c1, c2);
  EXPECT_EQ(Hex(Cardinal(c1)), Rgb(clBtnText));
  Free(arrows);
}

// Edit colours: the edit style's colours unless clDefault, the window
// colours otherwise; disabled edits take the bar window's brush colour and
// grey text.
TEST_F(BarPainterTest, EditColors) {
  // The colour is a COLORREF, so "00C0D0E0" is what the disabled row expects as background.
  const win::HBRUSH barBrush = win::CreateSolidBrush(0x00C0D0E0);
  Bar->SetBkBrush(barBrush);
  struct TCase {
    const char* Name;
    Boolean Enabled;
    TColor StyleText, StyleBk;
    std::string Text, Bk;
  } const cases[] = {
      {"default", true, clDefault, clDefault, Rgb(clWindowText), Rgb(clWindow)},
      {"styled", true, TColor(0x0000FF), TColor(0x00FFEE), Hex(0x0000FF), Hex(0x00FFEE)},
      {"disabled styled", false, TColor(0x0000FF), TColor(0x00FFEE), Rgb(clGrayText), Hex(0x00C0D0E0)},
  };
  for (const TCase& c : cases) {
    // Both the control's flag and its draw params' flag are set. EditGetColors and
    // EditGetTextColor take the control, while EditGetBkColor takes the params.
    Edit->IsEnabled = c.Enabled;
    EditParams().Enabled = c.Enabled;
    Edit->StyleText = c.StyleText;
    Edit->StyleBk = c.StyleBk;
    Cardinal text = 0, bk = 0;
    Painter->EditGetColors(Edit, text, bk);
    EXPECT_EQ(Hex(text), c.Text) << c.Name;
    EXPECT_EQ(Hex(bk), c.Bk) << c.Name;
    // The single-colour calls must give the same answers as EditGetColors.
    EXPECT_EQ(Hex(Painter->EditGetTextColor(Edit)), c.Text) << c.Name;
    EXPECT_EQ(Hex(Painter->EditGetBkColor(EditParams())), c.Bk) << c.Name;
  }
  // The bar goes back to the system brush before the solid brush is deleted, so it never holds a
  // deleted handle.
  Bar->SetBkBrush(win::GetSysColorBrush(win::COLOR_BTNFACE));
  win::DeleteObject(barBrush);
  // No control: disabled colours, the button face as background.
  Cardinal text = 0, bk = 0;
  // With no control the disabled colours apply, and the background falls back to the button face.
  Painter->EditGetColors(nullptr, text, bk);
  EXPECT_EQ(Hex(text), Rgb(clGrayText));
  EXPECT_EQ(Hex(bk), Rgb(clBtnFace));
}

TEST_F(BarPainterTest, OpaqueGlyphAndArrowBackgrounds) {
  struct TCase {
    const char* Name;
    Boolean NonRecent, OwnBrush, Down, DrawDowned, Selected, GlyphEmpty;
    Boolean Expected;
  } const cases[] = {
      {"empty, plain", false, false, false, false, false, true, false},
      {"empty, down", false, false, true, false, false, true, true},
      {"empty, drawn down", false, false, false, true, false, true, true},
      {"empty, selected", false, false, false, false, true, true, true},
      {"empty, non-recent", true, false, false, false, false, true, true},
      {"glyph, plain", false, false, true, true, true, false, false},
      {"glyph, own brush", false, true, false, false, false, false, true},
      {"glyph, non-recent", true, false, false, false, false, false, true},
  };
  for (const TCase& c : cases) {
    Item->SetNonRecent(c.NonRecent);
    // Each case sets or clears the item's own background brush, which the glyph brush check below
    // returns when set.
    Item->SetOwnBkBrush(c.OwnBrush ? win::CreateSolidBrush(0x00FF00) : nullptr);
    EXPECT_EQ(Painter->IsGlyphImageBackgroundOpaque(Item, c.Down, c.DrawDowned, c.Selected, c.GlyphEmpty), c.Expected)
        << c.Name;
    // The static background is opaque exactly when the control has its own brush.
    EXPECT_EQ(Painter->StaticBackgroundIsOpaque(ItemParams()), c.OwnBrush) << c.Name;
    // In the base, the arrow background is opaque exactly when the control is non-recent.
    EXPECT_EQ(Painter->IsButtonControlArrowBackgroundOpaque(ItemParams()), c.NonRecent) << c.Name;
    EXPECT_EQ(Painter->GlyphBkgndBrush(Item, ptHorz, false, false, false, false, false, false, false),
              c.OwnBrush ? Item->GetBkBrush() : Bar->BkBrush())
        << c.Name;
  }
  // Reset so the transparency checks start from a recent control with no own brush.
  Item->SetOwnBkBrush(nullptr);
  Item->SetNonRecent(false);
  // A recent control on a window with its own background shows it through.
  Bar->Background = true;
  EXPECT_TRUE(Painter->IsGlyphImageTransparent(Item));
  Item->SetNonRecent(true);
  EXPECT_FALSE(Painter->IsGlyphImageTransparent(Item));
  // A missing control is not transparent.
  EXPECT_FALSE(Painter->IsGlyphImageTransparent(nullptr));
}

TEST_F(BarPainterTest, LargeImageBoundsByGlyphLayout) {
  // The draw area is 60 by 50 and the image 32 by 32, so a centred image sits at 10 + 14 = 24 and
  // 10 + 9 = 19, giving (24,19,56,51).
  const TRect draw{10, 10, 70, 60};
  const TSize image{32, 32};
  const TnbBarItemControlViewStructure withText{cpIcon, cpText}, iconOnly{cpIcon};
  struct TCase {
    TnbBarPaintType PaintType;
    TnbBarItemControlViewStructure Structure;
    TnbBarGlyphLayout Layout;
    std::string Expected;
  } const cases[] = {
      {ptHorz, iconOnly, glLeft, "(24,19,56,51)"},  {ptHorz, withText, glLeft, "(14,19,46,51)"},
      {ptHorz, withText, glRight, "(34,19,66,51)"}, {ptHorz, withText, glTop, "(24,12,56,44)"},
      {ptHorz, withText, glBottom, "(24,26,56,58)"}, {ptVert, withText, glLeft, "(24,14,56,46)"},
      {ptVert, withText, glRight, "(24,24,56,56)"}, {ptVert, withText, glTop, "(36,19,68,51)"},
      {ptVert, withText, glBottom, "(12,19,44,51)"}, {ptMenu, withText, glLeft, "(24,19,56,51)"},
  };
  for (const TCase& c : cases)
    EXPECT_EQ(Str(Painter->GetLargeImageBounds(Item, image, draw, c.PaintType, c.Structure, c.Layout)), c.Expected)
        << c.PaintType << " " << c.Layout;
}

TEST_F(BarPainterTest, SpinButtonStates) {
  // The spin params are built on the edit control and freed at the end.
  TnbBarSpinEditDrawParams* params = New<TnbBarSpinEditDrawParams>(static_cast<TnbBarItemControl*>(Edit));
  struct TCase {
    Boolean Enabled;
    Integer Active, Hot, Button;
    TvlButtonState Expected;
  } const cases[] = {
      {false, 3, 3, 3, vlbsDisabled}, {true, 3, -1, 3, vlbsPressed}, {true, 3, 4, 4, vlbsHot},
      {true, 3, 3, 3, vlbsPressed},   {true, -1, 100, 4, vlbsNormal},
  };
  for (const TCase& c : cases) {
    params->Enabled = c.Enabled;
    params->ActiveButtonIndex = c.Active;
    params->HotPartIndex = c.Hot;
    EXPECT_EQ(Painter->GetSpinEditButtonState(*params, c.Button), c.Expected) << c.Button << " " << c.Hot;
  }
  Free(params);
}

TEST_F(BarPainterTest, StaticBorderOffsetsByStyle) {
  const std::pair<TnbBarStaticBorderStyle, Integer> cases[] = {
      {sbsNone, 0}, {sbsLowered, 1}, {sbsRaised, 1}, {sbsEtched, 2}, {sbsBump, 2}};
  // The same offset goes on all four sides: 0 for none, 1 for lowered or raised, 2 for etched or
  // bump.
  for (const auto& [style, size] : cases)
    EXPECT_EQ(Str(Painter->StaticControlGetBorderOffsets(Bar, style)), Str(TRect{size, size, size, size})) << style;
}

// Before a kind splits them, the item rectangle is the first part and the
// others are empty; a short or missing part array takes what fits.
TEST_F(BarPainterTest, PartsBeforeTheKindsSplitThem) {
  // The caption refers to the button-like calculation; the list below holds only it.
  const TRect item{4, 2, 90, 24};
  using TCall = std::function<void(TRect*, Integer)>;
  const std::pair<const char*, TCall> calls[] = {
      {"button", [&](TRect* p, Integer n) { Painter->CalculateButtonParts(ItemParams(), p, n, item); }},
  };
  for (const auto& [name, call] : calls) {
    // Every part is seeded with a non-empty rectangle, so the expected zeros prove the call
    // cleared them.
    TRect parts[5] = {{1, 1, 2, 2}, {1, 1, 2, 2}, {1, 1, 2, 2}, {1, 1, 2, 2}, {1, 1, 2, 2}};
    call(parts, 5);
    EXPECT_EQ(Str(parts[0]), Str(item)) << name;
    for (int i = 1; i < 5; ++i) EXPECT_EQ(Str(parts[i]), "(0,0,0,0)") << name << " part " << i;
    TRect one[1] = {{1, 1, 2, 2}};
    // With room for one part, only the item rectangle is written.
    call(one, 1);
    EXPECT_EQ(Str(one[0]), Str(item)) << name;
    // A null array and a count of 0 carry no expectation: the test only needs them to return.
    call(nullptr, 5);
    call(parts, 0);
  }
}

// The custom-colour button shows when its part (the fifth) is not empty; a
// complete frame then ends at the button's right plus the indent.
TEST_F(BarPainterTest, CustomColorButtonVisibilityAndFrame) {
  // Only the complete frame of this painter moves the frame's right edge; the base leaves it.
  TRecordingPainter* complete = New<TRecordingPainter>(TvlCustomLookAndFeelPainterClass());
  struct TCase {
    const char* Name;
    std::vector<TRect> Parts;
    Boolean Visible;
    std::string Frame;
  } const cases[] = {
      {"no parts", {}, false, "(0,0,100,20)"},
      {"four parts", {{}, {}, {}, {70, 2, 80, 18}}, false, "(0,0,100,20)"},
      {"empty button", {{}, {}, {}, {}, {80, 2, 80, 18}}, false, "(0,0,100,20)"},
      {"button", {{}, {}, {}, {}, {80, 2, 92, 18}}, true, "(0,0,93,20)"},
  };
  for (const TCase& c : cases) {
    // The fake control's parts are what the params read through.
    Edit->SetParts(c.Parts);
    EXPECT_EQ(Painter->IsCustomColorButtonVisible(EditParams()), c.Visible) << c.Name;
    TRect frame{0, 0, 100, 20};
    Painter->ColorComboCorrectFrameRect(EditParams(), frame);
    EXPECT_EQ(Str(frame), "(0,0,100,20)") << c.Name << ": no complete frame in the base";
    // The same frame variable goes from the base to this painter; the base has left it at
    // (0,0,100,20).
    complete->ColorComboCorrectFrameRect(EditParams(), frame);
    EXPECT_EQ(Str(frame), c.Frame) << c.Name;
  }
  Free(complete);
}

// A single row of the caption in the canvas font; the accelerator mark
// takes no room.
TEST_F(BarPainterTest, ButtonTextRectIsOneRowOfTheCaption) {
  Canvas->Font()->SetHeight(-12);
  struct TCase {
    String Caption;
    String Measured;
  } const cases[] = {{u"Kaydet", u"Kaydet"}, {u"&Yardım", u"Yardım"}, {u"Dosya && Kayıt", u"Dosya & Kayıt"}};
  for (const TCase& c : cases) {
    ItemParams().Canvas = Canvas;
    ItemParams().Caption = c.Caption;
    // Starts empty at (5,5); the call keeps the left edge and sets the size from the text.
    TRect r{5, 5, 5, 5};
    Painter->CalculateButtonTextRect(ItemParams(), r);
    const TSize extent = Canvas->TextExtent(c.Measured);
    EXPECT_EQ(r.Left, 5);
    EXPECT_EQ(r.Bottom - r.Top, extent.cy);
    // The width may differ from the plain extent by one pixel, since the call does not measure the
    // caption through TextExtent.
    EXPECT_NEAR(r.Right - r.Left, extent.cx, 1) << Narrow(c.Caption);
  }
  // An empty caption leaves the rectangle zero wide at its left edge.
  ItemParams().Caption = u"";
  TRect r{5, 5, 40, 40};
  Painter->CalculateButtonTextRect(ItemParams(), r);
  EXPECT_EQ(r.Right, 5);
  // Without a canvas the rectangle stays.
  ItemParams().Canvas = nullptr;
  TRect kept{1, 2, 3, 4};
  // Without a canvas the rectangle stays as given.
  Painter->CalculateButtonTextRect(ItemParams(), kept);
  EXPECT_EQ(Str(kept), "(1,2,3,4)");
}

// The fills that go to the bar window's own background.
TEST_F(BarPainterTest, BackgroundFillsGoToTheBarWindow) {
  // Sized 60 by 30 so that BarFillClientArea's whole-window fill is a known rectangle.
  Bar->SetBounds(0, 0, 60, 30);
  struct TCase {
    const char* Name;
    std::function<void()> Call;
    std::vector<std::string> Filled;
  } const cases[] = {
      {"DrawBackground", [&] { Painter->DrawBackground(Item, Picture->DC(), TRect{2, 2, 20, 10}, nullptr, false); },
       {"(2,2,20,10)"}},
      {"DrawBackground opaque",
       [&] { Painter->DrawBackground(Item, Picture->DC(), TRect{2, 2, 20, 10}, Bar->BkBrush(), true); },
       {}},
      {"DrawBackgroundFrameRect",
       [&] { Painter->DrawBackgroundFrameRect(Item, Picture->DC(), TRect{2, 2, 20, 10}, nullptr, false); },
       {"(2,2,20,3)", "(2,9,20,10)", "(2,3,3,9)", "(19,3,20,9)"}},
      {"DrawItemBackground", [&] { Painter->DrawItemBackground(Item, Canvas, TRect{0, 0, 8, 8}, nullptr); },
       {"(0,0,8,8)"}},
      {"BarFillClientArea", [&] { Painter->BarFillClientArea(Bar, Canvas); }, {"(0,0,60,30)"}},
      {"BarDrawStatusBarBorder",
       [&] { Painter->BarDrawStatusBarBorder(Bar, Picture->DC(), TRect{0, 0, 60, 30}, nullptr); },
       {"(0,0,60,2)"}},
      {"ColorComboDrawCustomButtonAdjacentZone",
       [&] { Painter->ColorComboDrawCustomButtonAdjacentZone(EditParams(), TRect{0, 0, 10, 10}); },
       {"(0,0,10,1)", "(0,9,10,10)", "(0,1,1,9)", "(9,1,10,9)", "(1,1,9,2)", "(1,8,9,9)", "(1,2,2,8)",
        "(8,2,9,8)"}},
      {"empty rectangle", [&] { Painter->DrawBackground(Item, Picture->DC(), TRect{5, 5, 5, 9}, nullptr, false); },
       {}},
  };
  // Gives every control's params the canvas, which DrawItemBackground and the colour combo case
  // draw through.
  SetPaintType(ptHorz);
  for (const TCase& c : cases) {
    // The fake bar records each fill it receives, cleared before every case so a case sees only
    // its own.
    Bar->Filled.clear();
    c.Call();
    std::vector<std::string> filled;
    for (const TRect& r : Bar->Filled) filled.push_back(Str(r));
    EXPECT_EQ(filled, c.Filled) << c.Name;
  }
}

// What the base painter leaves to the looks (glyph edges, check signs,
// selection frames, whole controls) draws nothing; nothing draws into an
// empty rectangle, and missing windows, controls and canvases are no error.
TEST_F(BarPainterTest, NothingDrawnWhereTheBaseHasNoLook) {
  // empty has zero width but a full height, so any fill into it would still be a row-wise change.
  const TRect r{4, 4, 40, 30}, empty{10, 10, 10, 30};
  win::HDC dc = Picture->DC();
  SetPaintType(ptHorz);
  // A brush that would show as non-white wherever it painted.
  const win::HBRUSH black = win::GetSysColorBrush(win::COLOR_WINDOWTEXT);
  struct TCase {
    const char* Name;
    std::function<void()> Call;
  } const cases[] = {
      {"DrawGlyphEdge", [&] { Painter->DrawGlyphEdge(Item, dc, black, true, r, ptHorz, false, true, true, true, true, true); }},
      {"DrawCheckSign", [&] { Painter->DrawCheckSign(Item, dc, 10, 10, 1); }},
      {"DrawMenuItemCheck", [&] { Painter->DrawMenuItemCheck(Item, dc, r, ptMenu, true); }},
      {"FrameSelectedRect", [&] { Painter->FrameSelectedRect(dc, r); }},
      {"EditControlDrawSelectionFrame", [&] { Painter->EditControlDrawSelectionFrame(EditParams(), r); }},
      {"DrawEditLikeControl", [&] { Painter->DrawEditLikeControl(EditParams(), r); }},
      {"FrameAndFillRect",
       [&] {
         TRect rr = r;
         Painter->FrameAndFillRect(Item, dc, rr, true, true, true);
       }},
      {"ScreenTipDrawBackground", [&] { Painter->ScreenTipDrawBackground(Canvas, r); }},
      {"BarDrawCloseButton", [&] { Painter->BarDrawCloseButton(Bar, dc, r); }},
      {"BarDrawMDIButton", [&] { Painter->BarDrawMDIButton(Bar, mdibClose, 0, dc, r); }},
      {"DrawSmallArrow empty", [&] { Painter->DrawSmallArrow(dc, empty, adDown, true, false, false, clDefault); }},
      {"DrawSizedArrow empty", [&] { Painter->DrawSizedArrow(dc, empty, adDown, 4, false, true, false, clDefault); }},
      {"DrawSizedArrow size 0", [&] { Painter->DrawSizedArrow(dc, r, adDown, 0, false, true, false, clDefault); }},
      {"DrawLowered empty",
       [&] {
         TRect e = empty;
         Painter->DrawLowered(dc, e);
       }},
      {"DropDownListBoxDrawBorder empty", [&] { Painter->DropDownListBoxDrawBorder(dc, clRed, empty); }},
      {"SubMenuControlDrawSeparator empty", [&] { Painter->SubMenuControlDrawSeparator(Canvas, empty); }},
      {"SubMenuControlDrawSeparator no canvas", [&] { Painter->SubMenuControlDrawSeparator(nullptr, r); }},
      {"DrawDisabledShadowRect empty", [&] { Painter->DrawDisabledShadowRect(Item, dc, empty); }},
      {"DrawBackground opaque empty", [&] { Painter->DrawBackground(Item, dc, empty, black, true); }},
      {"DrawBackground without control", [&] { Painter->DrawBackground(nullptr, dc, r, black, false); }},
      {"DrawBackgroundFrameRect without control",
       [&] { Painter->DrawBackgroundFrameRect(nullptr, dc, r, black, false); }},
      {"FillArrowRect empty", [&] { Painter->FillArrowRect(Canvas, empty, clRed); }},
      {"FillArrowRect no canvas", [&] { Painter->FillArrowRect(nullptr, r, clRed); }},
      {"ProgressControlFillContent no brush", [&] { Painter->ProgressControlFillContent(ItemParams(), r, nullptr); }},
      {"BarDrawOwnerLink empty link", [&] { Painter->BarDrawOwnerLink(Bar, dc); }},
      {"BarDrawOwnerLink no window", [&] { Painter->BarDrawOwnerLink(nullptr, dc); }},
      {"BarFillClientArea no window", [&] { Painter->BarFillClientArea(nullptr, Canvas); }},
      {"SubMenuControlDrawBackground no canvas",
       [&] { Painter->SubMenuControlDrawBackground(Menu, nullptr, r, black, clRed); }},
      {"ApplicationMenuDrawContentArea no canvas",
       [&] { Painter->ApplicationMenuDrawContentArea(Menu, nullptr, r, empty); }},
      {"BarCaptionFillBackground no brush", [&] { Painter->BarCaptionFillBackground(Bar, dc, r, nullptr); }},
      {"DockControlFillBackground empty",
       [&] { Painter->DockControlFillBackground(nullptr, dc, empty, empty, r, black, clRed); }},
      {"SetArrowRegion no canvas",
       [&] {
         TvlArrowPoints p{};
         Painter->SetArrowRegion(nullptr, adUp, p, roSet);
       }},
      {"EditControlUpdateWndText no window", [&] { Painter->EditControlUpdateWndText(nullptr, nullptr, true); }},
  };
  for (const TCase& c : cases) {
    // Refilled before each case, so a pixel changed by one case cannot fail the next.
    Picture->Fill(clWhite);
    c.Call();
    EXPECT_TRUE(PictureUntouched()) << c.Name;
  }
  // The measuring operations answer without their objects.
  TnbBarButtonLikeControlDrawParams* orphan = New<TnbBarButtonLikeControlDrawParams>(nullptr);
  EXPECT_EQ(Painter->GetTailAreaSize(*orphan), 0);
  EXPECT_EQ(Painter->SubMenuControlGetItemTextIndent(*orphan), 3);
  EXPECT_EQ(Painter->ButtonControlArrowBrush(*orphan), nullptr);
  TnbBarColorComboControlDrawParams* orphanCombo = New<TnbBarColorComboControlDrawParams>(nullptr);
  EXPECT_FALSE(Painter->IsCustomColorButtonVisible(*orphanCombo));
  Free(orphanCombo);
  // With no control both offsets are 0, the scroll button rectangle is empty, and the detach area
  // is just the 3.
  EXPECT_EQ(Painter->GetControlCaptionOffset(nullptr), 0);
  EXPECT_EQ(Painter->TextAreaOffset(nullptr), 0);
  EXPECT_EQ(Str(Painter->SubMenuControlScrollButtonRect(nullptr, adUp)), "(0,0,0,0)");
  EXPECT_EQ(Painter->SubMenuControlDetachCaptionAreaSize(nullptr), 3);
  // The base builds no hint view for a manager and texts.
  EXPECT_EQ(Painter->CreateHintViewInfo(Manager, u"Kaydet", u"Ctrl+S", nullptr), nullptr);
  Free(orphan);
}

// The edit's text is selected whole after its window text was set.
TEST_F(BarPainterTest, EditWindowTextSelectedAfterUpdate) {
  // A real edit window, so the selection is read back from the control itself.
  TEdit* edit = Add<TEdit>(10, 10, 120, 22);
  win::SetWindowTextW(edit->Handle(), u"12345");
  for (const Boolean notEqual : {false, true}) {
    // The caret is placed at 2 with nothing selected before each call, so the whole-text selection
    // can only come from the call.
    edit->SetSelStart(2);
    edit->SetSelLength(0);
    // Both values of the flag end with all five characters selected.
    Painter->EditControlUpdateWndText(nullptr, edit->Handle(), notEqual);
    EXPECT_EQ(edit->SelStart(), 0) << notEqual;
    EXPECT_EQ(edit->SelLength(), 5) << notEqual;
  }
  Free(edit);
}

// The arrow corners of the look-and-feel painter in the bar arrows' order
// (one end of the base, the apex, the other end), their right and bottom
// corners moved out by one, and the rectangle they span. An odd height (down)
// or width (right) with the size moves the arrow back by one.
TEST_F(BarPainterTest, ArrowPoints) {
  struct TCase {
    TRect R;
    Integer Size;
    TvlArrowDirection Direction;
    std::string Points, Rect;
  } const cases[] = {
      {{0, 0, 20, 20}, 4, adDown, "(13,8)(9,12)(6,8)", "(6,8,13,12)"},
      {{0, 0, 20, 21}, 4, adDown, "(13,8)(9,12)(6,8)", "(6,8,13,12)"},
      {{0, 0, 20, 20}, 4, adUp, "(6,12)(9,8)(13,12)", "(6,8,13,12)"},
      {{0, 0, 20, 20}, 4, adLeft, "(12,14)(8,9)(12,7)", "(8,7,12,14)"},
      {{0, 0, 20, 20}, 4, adRight, "(8,7)(12,9)(8,14)", "(8,7,12,14)"},
      {{0, 0, 21, 20}, 4, adRight, "(7,7)(11,9)(7,14)", "(7,7,11,14)"},
  };
  for (const TCase& c : cases) {
    TvlArrowPoints p{};
    // Down in (0,0,20,20) with size 4 gives the base ends (13,8) and (6,8) and the apex (9,12).
    Painter->CalculateArrowPoints(c.R, c.Size, c.Direction, p);
    std::string points;
    for (const TPoint& q : p) points += "(" + Str(q.X) + "," + Str(q.Y) + ")";
    EXPECT_EQ(points, c.Points) << c.Direction << Str(c.R);
    // The rectangle spans the smallest and largest coordinates of the three points: x from 6 to 13
    // and y from 8 to 12 for the first case.
    EXPECT_EQ(Str(Painter->GetArrowRectByPoints(p, c.Direction)), c.Rect) << c.Direction << Str(c.R);
  }
}

}  // namespace

// The look of an edit follows the manager's effective style.
TEST_F(BarPainterTest, EditLookAndFeelFollowsTheManagersStyle) {
  struct Case {
    TnbBarManagerStyle Style;
    TvlLookAndFeelKind Kind;
  };
  // The look has no owner and is freed by the Finally guard when the test ends.
  TvlLookAndFeel* look = New<TvlLookAndFeel>(static_cast<TPersistent*>(nullptr));
  Finally freeLook([&] { Free(look); });
  for (const Case& c : {Case{bmsFlat, lfUltraFlat}, Case{bmsOffice11, lfOffice11}, Case{bmsStandard, lfFlat},
                        Case{bmsEnhanced, lfFlat}}) {
    SCOPED_TRACE(int(c.Style));
    Manager->SetStyle(c.Style);
    // Reset before each call, so the expected kind can only come from the painter.
    look->SetKind(lfStandard);
    Painter->EditGetRealLookAndFeel(Manager, look);
    EXPECT_EQ(look->Kind(), c.Kind);
  }
  // No expectation follows: with no manager, the call only has to return.
  Painter->EditGetRealLookAndFeel(nullptr, look);  // no manager: nothing to take
}
