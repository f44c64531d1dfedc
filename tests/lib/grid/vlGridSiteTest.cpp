// A view on the headless screen: its site window, its controller and its
// painter with real mouse and keys. The background is filled only outside
// the painted cells; input reaches the view in the site's order and a key a
// grid listener takes never reaches it; a size change during a master's
// calculation is reported once, 1 ms later; a cell hint shows over a cut
// text only and hides when the application is deactivated; the cell state
// machine; the cells' looks in reference pictures.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "lib/foundation/vlGeometry.h"
#include "lib/foundation/vlGraphics.h"
#include "lib/foundation/vlGraphicsUtils.h"
#include "lib/grid/core/vlGrid.h"
#include "lib/grid/core/vlGridCustomView.h"
#include "lib/grid/customization/vlGridCustomizationForm.h"
#include "lib/grid/customization/vlGridPopup.h"
#include "lib/grid/core/vlGridHitTest.h"
#include "lib/grid/core/vlGridLevel.h"
#include "platform/classes/WeakRef.h"
#include "platform/rtl/CodePages.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/Graphics.h"
#include "platform/win/Backend.h"
#include "tests/lib/foundation/ReferencePicture.h"
#include "tests/lib/grid/GridCellTestView.h"
#include "tests/lib/grid/GridTestPopups.h"
#include "tests/lib/lookandfeel/ControlFixture.h"
#include "tests/support/ReferencePictures.h"

namespace {

using namespace win;
using gridtest::TCellView;
using gridtest::TTestCell;

// Notes what the view's published events see (they are the site's).
class TEventNotes : public TObject {
  CL_CLASS(TEventNotes, TObject)
 public:
  std::vector<std::string>* Log{};
  void MouseDown(TObject*, TMouseButton, TShiftState, Integer, Integer) { Log->push_back("OnMouseDown"); }
  void MouseUp(TObject*, TMouseButton, TShiftState, Integer, Integer) { Log->push_back("OnMouseUp"); }
  void KeyDown(TObject*, Word&, TShiftState) { Log->push_back("OnKeyDown"); }
  void KeyPress(TObject*, Char&) { Log->push_back("OnKeyPress"); }
  void KeyUp(TObject*, Word&, TShiftState) { Log->push_back("OnKeyUp"); }
  // An exception that reached the application.
  void Failed(TObject*, const Exception& E) { Failures.push_back(UTF16ToUTF8(E.ClassName() + u": " + E.Message())); }
  std::vector<std::string> Failures;
};
CL_IMPLEMENT_CLASS(TEventNotes)

// A grid listener that takes one key (sets the key message's result).
class TKeyTaker : public TvlCustomGridNotification {
  CL_CLASS(TKeyTaker, TvlCustomGridNotification)
 public:
  Word Key{};
  int Seen{};
  TvlGridNotificationKinds GetKinds() override { return TvlGridNotificationKinds{gnkKeyDown}; }
  void Notify(TvlGridNotificationKind AKind, TObject* AData, Boolean& AHandled) override {
    TMessage& Message = vlGridKeyMessage(AData);
    ++Seen;
    if (Message.WParam == Key) Message.Result = 1;
  }
};
CL_IMPLEMENT_CLASS(TKeyTaker)

class SiteTest : public controltest::ControlFixture {
 protected:
  void SetUp() override {
    ControlFixture::SetUp();
    Grid = Add<TvlGrid>(10, 10, 300, 200);
    View = static_cast<TCellView*>(Grid->CreateView(ClassOf<TCellView>()));
    Grid->Levels()->Add()->SetGridView(View);
    Grid->SetFocusedView(View);
    Pump();
    // The hints need an active application; a restart of the modules by an
    // earlier test leaves it inactive while the display's window stays active.
    if (!Application->Active()) {
      InjectAppActivation(false);
      Pump();
      InjectAppActivation(true);
      Pump();
    }
    ASSERT_EQ(Grid, View->Site()->Parent());
    View->Control()->Log = &Log;
    Notes = New<TEventNotes>();
    Notes->Log = &Log;
    Application->SetOnException(TExceptionEvent(Notes, &TEventNotes::Failed));
  }
  void TearDown() override {
    FreeAndNil(Form);
    Application->SetOnException(TExceptionEvent());
    for (const std::string& F : Notes->Failures) ADD_FAILURE() << F;
    Free(Notes);
    ControlFixture::TearDown();
  }
  TvlGridSite* Site() const { return View->Site(); }
  // Composes the screen and answers the site's client pixels (0xRRGGBB).
  std::vector<uint32_t> SitePixels(int& W, int& H) {
    Display.Compose();
    const TPoint Origin = Site()->ClientToScreen(TPoint{0, 0});
    W = Site()->ClientWidth();
    H = Site()->ClientHeight();
    std::vector<uint32_t> Pixels;
    for (int y = 0; y < H; ++y)
      for (int x = 0; x < W; ++x) Pixels.push_back(Display.Pixels()[size_t(Origin.Y + y) * Display.Width() + size_t(Origin.X + x)]);
    return Pixels;
  }
  COLORREF PixelAt(int X, int Y) {
    Display.Compose();
    const TPoint P = Site()->ClientToScreen(TPoint{X, Y});
    return Display.Pixel(P.X, P.Y);
  }
  Boolean HintShown() {
    THintWindow* W = View->Controller()->HintWindow();
    return W && W->HandleAllocated() && IsWindowVisible(W->Handle());
  }

  TvlGrid* Grid{};
  TCellView* View{};
  TEventNotes* Notes{};
  std::vector<std::string> Log;
};

// A 2 x 2 checker of red and blue.
TBitmap* NewChecker() {
  TBitmap* B = New<TBitmap>();
  B->SetSize(2, 2);
  B->Canvas()->SetPixels(0, 0, clRed);
  B->Canvas()->SetPixels(1, 1, clRed);
  B->Canvas()->SetPixels(1, 0, clBlue);
  B->Canvas()->SetPixels(0, 1, clBlue);
  return B;
}

// The cells leave the background in the order they paint; rectangles one
// under another are taken out together, others one by one.
TEST_F(SiteTest, TheBackgroundIsTiledOnlyOutsideThePaintedCells) {
  TBitmap* Checker = NewChecker();
  View->BackgroundBitmaps()->SetBackground(Checker);
  Free(Checker);
  const struct {
    const char* What;
    std::vector<TRect> Cells;
  } Cases[] = {
      {"one cell", {{10, 10, 60, 30}}},
      {"rows downwards", {{10, 10, 60, 20}, {10, 20, 60, 30}, {10, 30, 60, 45}}},
      {"rows upwards", {{10, 30, 60, 45}, {10, 20, 60, 30}, {10, 10, 60, 20}}},
      {"a gap between rows", {{10, 10, 60, 20}, {10, 21, 60, 30}, {10, 30, 60, 40}}},
      {"rows of other widths", {{10, 10, 60, 20}, {10, 20, 61, 30}, {9, 30, 61, 40}}},
      {"rows beside each other", {{10, 10, 30, 20}, {30, 10, 60, 20}, {10, 20, 30, 30}}},
      {"overlapping rows", {{10, 10, 60, 25}, {10, 20, 60, 30}}},
  };
  for (const auto& Case : Cases) {
    SCOPED_TRACE(Case.What);
    for (TTestCell* Cell : View->Info()->Cells) Free(Cell);
    View->Info()->Cells.clear();
    for (const TRect& R : Case.Cells) View->Info()->AddCell(R, String())->Colors[0] = clLime;
    View->Info()->RecalculateCells();
    Site()->Invalidate();
    Pump();
    int W = 0, H = 0;
    const std::vector<uint32_t> Pixels = SitePixels(W, H);
    ASSERT_GT(W, 61);
    int Wrong = 0;
    for (int y = 0; y < H; ++y)
      for (int x = 0; x < W; ++x) {
        const uint32_t P = Pixels[size_t(y * W + x)] & 0xFFFFFF;
        const Boolean InCell = std::any_of(Case.Cells.begin(), Case.Cells.end(),
                                           [&](const TRect& R) { return vlPointInRect(R, TPoint{x, y}); });
        // The tiles start at the site's origin.
        const uint32_t Expected = InCell ? 0x00FF00u : (x + y) % 2 == 0 ? 0xFF0000u : 0x0000FFu;
        if (P != Expected && ++Wrong <= 3) ADD_FAILURE() << x << "," << y << ": " << std::hex << P;
      }
    EXPECT_EQ(0, Wrong);
  }
}

TEST_F(SiteTest, WithoutABitmapTheRestIsFilledWithTheBackgroundColour) {
  TTestCell* Cell = View->Info()->AddCell(TRect{0, 0, 40, 40}, String());
  Cell->Colors[0] = clLime;
  View->Info()->RecalculateCells();
  Site()->Invalidate();
  Pump();
  EXPECT_EQ(COLORREF(0x00FF00), PixelAt(5, 5));
  EXPECT_EQ(COLORREF(ColorToRGB(View->ViewInfo()->BackgroundColor())), PixelAt(100, 100));
  EXPECT_EQ(COLORREF(ColorToRGB(View->ViewInfo()->BackgroundColor())), PixelAt(45, 5));
}

TEST_F(SiteTest, MouseAndKeysReachTheViewInTheSitesOrder) {
  View->Info()->AddCell(TRect{10, 10, 100, 40}, u"Cell");
  View->SetOnMouseDown(TMouseEvent(Notes, &TEventNotes::MouseDown));
  View->SetOnMouseUp(TMouseEvent(Notes, &TEventNotes::MouseUp));
  View->SetOnKeyDown(TKeyEvent(Notes, &TEventNotes::KeyDown));
  View->SetOnKeyPress(TKeyPressEvent(Notes, &TEventNotes::KeyPress));
  View->SetOnKeyUp(TKeyEvent(Notes, &TEventNotes::KeyUp));
  Site()->SetFocus();
  MoveTo(Site(), 20, 20);
  ASSERT_TRUE(Site()->Focused());
  Log.clear();
  ClickAt(Site(), 20, 20);
  // Down: the controller in the control's internal step, which comes before
  // its OnMouseDown; up: the controller first, then the control's (its OnMouseUp).
  EXPECT_EQ((std::vector<std::string>{"controller MouseDown", "OnMouseDown", "controller MouseUp", "OnMouseUp"}), Log);

  Log.clear();
  Display.KeyPress('A');
  Pump();
  EXPECT_EQ((std::vector<std::string>{"OnKeyDown", "controller KeyDown", "OnKeyPress", "controller KeyPress",
                                      "OnKeyUp", "controller KeyUp"}),
            Log);
}

TEST_F(SiteTest, AKeyAGridListenerTakesNeverReachesTheView) {
  TKeyTaker* Taker = New<TKeyTaker>();
  Taker->Key = VK_F2;
  Grid->RegisterNotification(Taker);
  View->SetOnKeyDown(TKeyEvent(Notes, &TEventNotes::KeyDown));
  Site()->SetFocus();
  Pump();
  Log.clear();
  Display.KeyPress(VK_F2);
  Pump();
  EXPECT_EQ(1, Taker->Seen);
  EXPECT_EQ((std::vector<std::string>{"controller KeyUp"}), Log);  // only its release comes through
  Log.clear();
  Display.KeyPress(VK_F3);
  Pump();
  EXPECT_EQ(2, Taker->Seen);
  EXPECT_EQ((std::vector<std::string>{"OnKeyDown", "controller KeyDown", "controller KeyUp"}), Log);
  Grid->UnregisterNotification(Taker);
  Free(Taker);
}

TEST_F(SiteTest, ASizeChangeIsReportedAtOnceExceptTheFirstMeasurement) {
  View->BoundsChanges.clear();
  Site()->SetBounds(0, 0, 200, 100);
  Pump();
  ASSERT_FALSE(View->BoundsChanges.empty());
  EXPECT_TRUE(View->BoundsChanges[0]);  // update-self-only
  EXPECT_EQ(nullptr, Site()->BoundsChangedTimer());

  // A new site measures for the first time: no report.
  TCellView* Other = static_cast<TCellView*>(Grid->CreateView(ClassOf<TCellView>()));
  Other->Site()->SetParent(Grid);
  Other->Site()->SetBounds(0, 0, 50, 50);
  Pump();
  EXPECT_TRUE(Other->BoundsChanges.empty());
}

// A detail's site resized by its scroll bars while its master calculates
// waits for the master's layout to end (before the next paint), and reports
// to the whole view once. Scroll bars that flip the size at every layout ask
// again in each of those layouts: a few rounds run at once, then the rest
// waits for the 1 ms timer instead of laying out without end.
TEST_F(SiteTest, ASizeChangeDuringAMastersCalculationIsReportedWhenTheMastersLayoutEnds) {
  TvlGridLevel* DetailLevel = Grid->Levels()->Items(0)->Add();
  TCellView* Pattern = static_cast<TCellView*>(Grid->CreateView(ClassOf<TCellView>()));
  DetailLevel->SetGridView(Pattern);
  for (bool Flipping : {false, true}) {
    SCOPED_TRACE(Flipping ? "flipping at every layout" : "once");
    // A detail clone of the view, shown inside the view's site.
    auto* Detail = static_cast<TCellView*>(DetailLevel->CreateLinkObject(DetailLevel->DataRelation(), 0));
    ASSERT_NE(nullptr, Detail);
    ASSERT_EQ(View, Detail->MasterGridView());
    Detail->Info()->MainCalculate(TRect{0, 0, 120, 60});
    Pump();
    ASSERT_EQ(Site(), Detail->Site()->Parent());
    Detail->BoundsChanges.clear();

    // While the master calculates, the detail's scroll bars are updated and
    // its site changes size twice (at every update when flipping).
    int Updates = 0;
    Detail->Control()->OnInitScrollBars = [&] {
      if (Updates++ > 0 && !Flipping) return;
      const bool Wide = Detail->Site()->Width() != 110;
      Detail->Site()->SetBounds(0, 0, Wide ? 110 : 100, Wide ? 50 : 40);
      if (!Flipping) Detail->Site()->SetBounds(0, 0, 100, 40);
    };
    View->Info()->OnCalculate = [&] { Detail->Controller()->UpdateScrollBars(true); };
    View->Info()->Recalculate();
    ASSERT_GT(Updates, 0);
    if (!Flipping) {
      ASSERT_EQ(1u, Detail->BoundsChanges.size());
      EXPECT_FALSE(Detail->BoundsChanges[0]);  // the whole view
      EXPECT_EQ(nullptr, Detail->Site()->BoundsChangedTimer());
    } else {
      EXPECT_GE(Detail->BoundsChanges.size(), 1u);
      EXPECT_LE(Detail->BoundsChanges.size(), 8u);
      ASSERT_NE(nullptr, Detail->Site()->BoundsChangedTimer());
      EXPECT_EQ(TvlGridSite::BoundsChangedTimerIntervalMs, Detail->Site()->BoundsChangedTimer()->Interval());
    }
    View->Info()->OnCalculate = nullptr;
    Detail->Control()->OnInitScrollBars = nullptr;
    const size_t Reported = Detail->BoundsChanges.size();
    Wait(50);
    EXPECT_EQ(Reported + (Flipping ? 1 : 0), Detail->BoundsChanges.size());
    EXPECT_EQ(nullptr, Detail->Site()->BoundsChangedTimer());
    Free(Detail);
  }
}

TEST_F(SiteTest, AParkedSiteIsNotPainted) {
  Site()->SetFocus();
  Pump();
  View->ViewInfo()->DoVisibilityChanged(false);
  ASSERT_EQ(TvlCustomGridViewInfo::ParkedSiteLeft, Site()->Left());
  const int Before = View->Paints()->Paints;
  Site()->Invalidate();
  Site()->Update();
  Pump();
  EXPECT_EQ(Before, View->Paints()->Paints);
  View->Info()->MainCalculate(TRect{0, 0, 300, 200});
  Site()->Update();
  Pump();
  EXPECT_GT(View->Paints()->Paints, Before);
}

// --- Hints ----------------------------------------------------------------------------------------

TEST_F(SiteTest, ACellHintShowsOverACutTextOnlyAndHidesWhenTheApplicationIsDeactivated) {
  TTestCell* Cut = View->Info()->AddCell(TRect{10, 10, 60, 30}, u"A text far too long for its cell");
  TTestCell* Whole = View->Info()->AddCell(TRect{10, 40, 200, 60}, u"Fits");
  Cut->Hint = Whole->Hint = true;

  MoveTo(Site(), 20, 20);
  ASSERT_TRUE(HintShown());
  EXPECT_EQ(Cut, View->Controller()->HintCellViewInfo());
  EXPECT_EQ(u"A text far too long for its cell", View->Controller()->HintWindow()->Caption());
  // The hint's text lies on the cell's text: its window starts at the text
  // area's left and top, less the window's frame and text offset.
  const TPoint TextOrigin = Site()->ClientToScreen(Cut->TextAreaBounds().TopLeft());
  const TRect HintRect = View->Controller()->HintWindow()->BoundsRect();
  EXPECT_LE(HintRect.Left, TextOrigin.X);
  EXPECT_LE(HintRect.Top, TextOrigin.Y);
  EXPECT_GT(HintRect.Width(), Cut->TextAreaBounds().Width());

  MoveTo(Site(), 20, 50);
  EXPECT_FALSE(HintShown());
  EXPECT_EQ(nullptr, View->Controller()->HintCellViewInfo());

  MoveTo(Site(), 20, 20);
  ASSERT_TRUE(HintShown());
  SendMessageW(Form->WindowHandle(), WM_ACTIVATEAPP, 0, 0);
  Wait(100);
  EXPECT_FALSE(HintShown());
  EXPECT_FALSE(View->Controller()->HintCheckerTimer()->Enabled());
  SendMessageW(Form->WindowHandle(), WM_ACTIVATEAPP, 1, 0);
  Pump();
}

TEST_F(SiteTest, AHintLeavesWithTheMouseAndWithItsCell) {
  TTestCell* Cut = View->Info()->AddCell(TRect{10, 10, 60, 30}, u"A text far too long for its cell");
  Cut->Hint = true;
  MoveTo(Site(), 20, 20);
  ASSERT_TRUE(HintShown());
  // Out of the site: the tracking of the hint area hides it.
  Display.MouseMove(5, 5);
  Wait(30);
  EXPECT_FALSE(HintShown());

  MoveTo(Site(), 20, 20);
  ASSERT_TRUE(HintShown());
  View->Info()->DestroyViewInfos(false);
  EXPECT_FALSE(HintShown());
  EXPECT_EQ(nullptr, View->Controller()->HintCellViewInfo());
}

// Cancels the hints whose text starts with "Another".
class THintCanceller : public TObject {
  CL_CLASS(THintCanceller, TObject)
 public:
  void ShowHint(String& AHintStr, Boolean& ACanShow, THintInfo&) { ACanShow = AHintStr.rfind(u"Another", 0) != 0; }
};
CL_IMPLEMENT_CLASS(THintCanceller)

// The application's hint event cancelling the next cell's hint leaves no
// hint of the cell before on the screen.
TEST_F(SiteTest, AHintTheApplicationCancelsLeavesNoOldHintBehind) {
  TTestCell* First = View->Info()->AddCell(TRect{10, 10, 60, 30}, u"A text far too long for its cell");
  TTestCell* Second = View->Info()->AddCell(TRect{10, 40, 60, 60}, u"Another text far too long for its cell");
  First->Hint = Second->Hint = true;
  THintCanceller* Canceller = New<THintCanceller>();
  Application->SetOnShowHint(TShowHintEvent(Canceller, &THintCanceller::ShowHint));
  MoveTo(Site(), 20, 20);
  ASSERT_TRUE(HintShown());
  MoveTo(Site(), 20, 50);
  EXPECT_FALSE(HintShown());
  EXPECT_EQ(nullptr, View->Controller()->HintCellViewInfo());
  Application->SetOnShowHint(TShowHintEvent());
  Free(Canceller);
}

// --- The cell state machine -----------------------------------------------------------------------

enum class TStep { Down, RightDown, Up, MoveOver, MoveAway, CaptureLost };
struct TStateRow {
  const char* Name;
  Boolean Toggle;     // the cell has a popup
  Boolean HotTrack;   // (a toggle always hot-tracks)
  Boolean Capture;    // takes the mouse capture on press
  std::vector<TStep> Steps;
  TvlGridCellState Expected;
  int Clicks;
  Boolean PopupOpen;
};

class CellStateTest : public SiteTest, public testing::WithParamInterface<TStateRow> {};

TEST_P(CellStateTest, Runs) {
  const TStateRow& Row = GetParam();
  TvlCustomGridPopup* Popup = gridtest::NewRecordingPopup(View);
  TTestCell* Cell = View->Info()->AddCell(TRect{10, 10, 100, 40}, u"Cell");
  TTestCell* Elsewhere = View->Info()->AddCell(TRect{10, 60, 100, 90}, u"Other");
  Cell->HotTrack = Row.HotTrack;
  Cell->Capture = Row.Capture;
  if (Row.Toggle) Cell->PopupObject = Popup;
  TvlCustomGridViewInfo* VI = View->ViewInfo();
  for (TStep Step : Row.Steps) {
    TvlCustomGridHitTest* Over = VI->GetHitTest(20, 20);
    switch (Step) {
      case TStep::Down: Cell->MouseDown(Over, mbLeft, TShiftState{ssLeft}); break;
      case TStep::RightDown: Cell->MouseDown(Over, mbRight, TShiftState{ssRight}); break;
      case TStep::Up: Cell->MouseUp(VI->GetHitTest(20, 20), mbLeft, TShiftState()); break;
      case TStep::MoveOver: Cell->MouseMove(Over, TShiftState()); break;
      case TStep::MoveAway: Cell->MouseMove(VI->GetHitTest(20, 70), TShiftState()); break;
      case TStep::CaptureLost: Site()->SetMouseCaptureObject(nullptr); break;
    }
  }
  EXPECT_EQ(Row.Expected, Cell->State());
  EXPECT_EQ(Row.Clicks, Cell->Clicks);
  EXPECT_EQ(Row.PopupOpen, Popup->Visible());
  EXPECT_EQ(gcsNone, Elsewhere->State());
  // The cell leaves the popup and the capture when freed.
  View->Info()->DestroyViewInfos(false);
  EXPECT_EQ(nullptr, Popup->Owner());
  EXPECT_EQ(nullptr, Site()->MouseCaptureObject());
  gridtest::FreePopup(Popup);
}

using S = TStep;
const TStateRow StateRows[] = {
    {"HoverMakesHot", false, true, true, {S::MoveOver}, gcsSelected, 0, false},
    {"LeavingMakesNone", false, true, true, {S::MoveOver, S::MoveAway}, gcsNone, 0, false},
    {"PressAndRelease", false, true, true, {S::MoveOver, S::Down, S::Up}, gcsNone, 1, false},
    {"PressedCapturedMovesOutHot", false, true, true, {S::Down, S::MoveAway}, gcsSelected, 0, false},
    {"PressedCapturedBackInPressed", false, true, true, {S::Down, S::MoveAway, S::MoveOver}, gcsPressed, 0, false},
    {"ReleasedOutsideDoesNotClick", false, true, true, {S::Down, S::MoveAway, S::Up}, gcsNone, 0, false},
    {"WithoutCaptureMovingOutIsNone", false, true, false, {S::Down, S::MoveAway}, gcsNone, 0, false},
    {"WithoutCaptureNoClickAfterLeaving", false, true, false, {S::Down, S::MoveAway, S::MoveOver, S::Up}, gcsNone, 0,
     false},
    {"LostCaptureIsNone", false, true, true, {S::Down, S::CaptureLost}, gcsNone, 0, false},
    {"RightButtonNeverChanges", false, true, true, {S::MoveOver, S::RightDown}, gcsSelected, 0, false},
    {"NoHotTrackNoState", false, false, true, {S::MoveOver, S::Down, S::Up}, gcsNone, 0, false},
    {"TogglePressOpensThePopup", true, false, false, {S::Down}, gcsPressed, 0, true},
    {"ToggleStaysPressedWhenLeft", true, false, false, {S::Down, S::MoveAway}, gcsPressed, 0, true},
    {"ToggleSecondPressIsHot", true, false, false, {S::Down, S::Down}, gcsSelected, 0, true},
    {"ToggleThirdPressIsPressed", true, false, false, {S::Down, S::Down, S::Down}, gcsPressed, 0, true},
    {"ToggleIgnoresTheMouseUp", true, false, false, {S::MoveOver, S::Down, S::Up}, gcsPressed, 0, true},
};

INSTANTIATE_TEST_SUITE_P(Rows, CellStateTest, testing::ValuesIn(StateRows),
                         [](const testing::TestParamInfo<TStateRow>& I) { return std::string(I.param.Name); });

TEST_F(SiteTest, ThePopupClosingReturnsTheToggleToNone) {
  TvlCustomGridPopup* Popup = gridtest::NewRecordingPopup(View);
  TTestCell* Cell = View->Info()->AddCell(TRect{10, 10, 100, 40}, u"Cell");
  Cell->PopupObject = Popup;
  Cell->MouseDown(View->ViewInfo()->GetHitTest(20, 20), mbLeft, TShiftState{ssLeft});
  ASSERT_TRUE(Popup->Visible());
  Popup->CloseUp();
  EXPECT_EQ(gcsNone, Cell->State());
  View->Info()->DestroyViewInfos(false);
  gridtest::FreePopup(Popup);
}

TEST_F(SiteTest, RealClicksDriveTheCellThroughTheController) {
  TTestCell* Cell = View->Info()->AddCell(TRect{10, 10, 100, 40}, u"Cell");
  MoveTo(Site(), 20, 20);
  EXPECT_EQ(gcsSelected, Cell->State());
  Display.MouseDown(Site()->ClientToScreen(TPoint{20, 20}).X, Site()->ClientToScreen(TPoint{20, 20}).Y);
  Pump();
  EXPECT_EQ(gcsPressed, Cell->State());
  EXPECT_EQ(Cell, View->Controller()->MouseCaptureViewInfo());
  Display.MouseUp(Site()->ClientToScreen(TPoint{20, 20}).X, Site()->ClientToScreen(TPoint{20, 20}).Y);
  Pump();
  EXPECT_EQ(1, Cell->Clicks);
  EXPECT_EQ(nullptr, View->Controller()->MouseCaptureViewInfo());
  // A double click is noted for its mouse-down.
  const TPoint At = Site()->ClientToScreen(TPoint{20, 20});
  Wait(1000);  // the click before is not the double click's first
  Display.DoubleClick(At.X, At.Y);
  Pump();
  EXPECT_TRUE(View->Controller()->IsDblClick());
  Wait(1000);  // past the double-click time
  ClickAt(Site(), 20, 20);
  EXPECT_FALSE(View->Controller()->IsDblClick());
}

// --- Text and measuring -------------------------------------------------------------------------

TEST_F(SiteTest, TextFlagsFollowTheLook) {
  TTestCell* Cell = View->Info()->AddCell(TRect{0, 0, 80, 20}, u"x");
  struct {
    TAlignment Horz;
    TvlAlignmentVert Vert;
    Boolean Multi, Ellipsis;
    Integer Painting, Measuring;
  } const Rows[] = {
      {taLeftJustify, vaTop, false, false, 1 | 8 | 64, 1 | 8 | 64},
      {taRightJustify, vaBottom, false, true, 2 | 16 | 64 | 2048, 2 | 16 | 64 | 2048},
      {taCenter, vaCenter, true, false, 4 | 32 | 1024, 4 | 32 | 1024},
  };
  for (const auto& R : Rows) {
    Cell->Horz = R.Horz;
    Cell->Vert = R.Vert;
    Cell->Multi = R.Multi;
    Cell->Ellipsis = R.Ellipsis;
    Cell->Recalculate();
    EXPECT_EQ(R.Painting, Cell->GetTextAttributes(true));
    EXPECT_EQ(R.Measuring, Cell->GetTextAttributes(false));
  }
}

TEST_F(SiteTest, CalculateTakesTheCellsOwnSizeForMinusOneAndZeroForNegativeSizes) {
  TTestCell* Cell = View->Info()->AddCell(TRect{0, 0, 30, 20}, u"x");
  Cell->Calculate(5, 6, -1, -1);  // the look's width (the current one) and the current height
  EXPECT_EQ((TRect{5, 6, 35, 26}), Cell->Bounds);
  Cell->Calculate(TRect{10, 10, 0, 0});
  EXPECT_EQ((TRect{10, 10, 10, 10}), Cell->Bounds);
  EXPECT_TRUE(Cell->Calculated());
}

// Custom drawing that changes the canvas font colour and declines makes the
// default drawing use it for that paint only.
class TCustomDrawnCell : public TTestCell {
  CL_CLASS(TCustomDrawnCell, TTestCell)
 public:
  int Draws = 0;
  Boolean HasCustomDraw() override { return true; }
  Boolean CustomDraw(TvlCanvas* ACanvas) override {
    ++Draws;
    ACanvas->Brush()->SetColor(clYellow);
    return false;
  }
};
CL_IMPLEMENT_CLASS(TCustomDrawnCell)

TEST_F(SiteTest, CustomDrawingChangesOnlyThatPaint) {
  auto* Cell = New<TCustomDrawnCell>(static_cast<TvlCustomGridViewInfo*>(View->Info()));
  Cell->Font = Site()->Font();
  Cell->Colors[0] = clLime;
  View->Info()->RecalculateCells();
  Cell->BorderSides = vlBordersAll;
  Cell->Calculate(TRect{10, 10, 60, 40});
  View->Info()->Cells.push_back(Cell);
  Site()->Invalidate();
  Pump();
  EXPECT_GE(Cell->Draws, 1);
  EXPECT_EQ(COLORREF(0x00FFFF), PixelAt(30, 25));  // yellow fill
  EXPECT_EQ(COLORREF(0x800000), PixelAt(10, 25));  // borders drawn too (navy)
  EXPECT_EQ(clLime, Cell->Params.Color);           // restored
}

// --- A failing world ------------------------------------------------------------------------------

// Frees the grid from the application's hint event.
class TGridFreer : public TObject {
  CL_CLASS(TGridFreer, TObject)
 public:
  TvlGrid** Grid{};
  int Runs{};
  void ShowHint(String&, Boolean&, THintInfo&) {
    ++Runs;
    FreeAndNil(*Grid);
  }
};
CL_IMPLEMENT_CLASS(TGridFreer)

enum class TFreeWay { CellClick, CellCustomDraw, HintEvent, ViewWhileHintShows };
class FreedDuringItsWorkTest : public SiteTest, public testing::WithParamInterface<TFreeWay> {};

// The grid (or its view) freed from a cell's click, a cell's custom drawing,
// the application's hint event, or while a hint shows: nothing of it is
// touched afterwards, its timers stop and the form goes on working.
TEST_P(FreedDuringItsWorkTest, Runs) {
  TWeakRef<TvlGrid> GridRef(Grid);
  TWeakRef<TvlCustomGridView> ViewRef(View);
  TTestCell* Cell = View->Info()->AddCell(TRect{10, 10, 60, 30}, u"A text far too long for its cell");
  TGridFreer* Freer = New<TGridFreer>();
  Freer->Grid = &Grid;
  int Runs = 0;
  auto FreeGrid = [&] {
    if (Runs++ == 0) FreeAndNil(Grid);
  };
  const TPoint At = Site()->ClientToScreen(TPoint{20, 20});
  switch (GetParam()) {
    case TFreeWay::CellClick:
      Cell->OnClick = FreeGrid;
      ClickAt(Site(), 20, 20);
      break;
    case TFreeWay::CellCustomDraw:
      Cell->OnCustomDraw = FreeGrid;
      Site()->Invalidate();
      Pump();
      break;
    case TFreeWay::HintEvent:
      Cell->Hint = true;
      Application->SetOnShowHint(TShowHintEvent(Freer, &TGridFreer::ShowHint));
      Display.MouseMove(At.X, At.Y);
      Pump();
      Runs = Freer->Runs;
      break;
    case TFreeWay::ViewWhileHintShows:
      Cell->Hint = true;
      MoveTo(Site(), 20, 20);
      ASSERT_TRUE(HintShown());
      Runs = 1;
      Free(View);
      break;
  }
  View = nullptr;
  Application->SetOnShowHint(TShowHintEvent());
  // The mouse goes on moving where the grid was; the tracking and checker
  // timers run out.
  Display.MouseMove(At.X + 5, At.Y + 2);
  Pump();
  Wait(250);
  Display.MouseMove(At.X + 300, At.Y + 250);
  Wait(50);
  EXPECT_EQ(1, Runs);
  if (GetParam() == TFreeWay::ViewWhileHintShows)
    EXPECT_FALSE(ViewRef);
  else
    EXPECT_FALSE(GridRef);
  Free(Freer);
}

std::string FreeWayName(const testing::TestParamInfo<TFreeWay>& I) {
  const char* Names[] = {"CellClick", "CellCustomDraw", "HintEvent", "ViewWhileHintShows"};
  return Names[static_cast<int>(I.param)];
}

INSTANTIATE_TEST_SUITE_P(Ways, FreedDuringItsWorkTest,
                         testing::Values(TFreeWay::CellClick, TFreeWay::CellCustomDraw, TFreeWay::HintEvent,
                                         TFreeWay::ViewWhileHintShows),
                         FreeWayName);

// Frees the grid from the view's key events and notes it.
class TKeyFreer : public TObject {
  CL_CLASS(TKeyFreer, TObject)
 public:
  TvlGrid** Grid{};
  std::vector<std::string>* Log{};
  void Free() {
    Log->push_back("freed");
    FreeAndNil(*Grid);
  }
  void Key(TObject*, Word&, TShiftState) { Free(); }
  void KeyPress(TObject*, Char&) { Free(); }
};
CL_IMPLEMENT_CLASS(TKeyFreer)

// The grid freed from the view's OnKeyDown, OnKeyPress or OnKeyUp: the
// view's controller does not get that key afterwards.
TEST_F(SiteTest, AGridFreedFromAKeyEventPassesNoKeyToItsController) {
  for (int Event = 0; Event < 3; ++Event) {
    SCOPED_TRACE(Event);
    if (!Grid) {
      Grid = Add<TvlGrid>(10, 10, 300, 200);
      View = static_cast<TCellView*>(Grid->CreateView(ClassOf<TCellView>()));
      Grid->Levels()->Add()->SetGridView(View);
      Grid->SetFocusedView(View);
      View->Control()->Log = &Log;
      Pump();
    }
    TKeyFreer* Freer = New<TKeyFreer>();
    Freer->Grid = &Grid;
    Freer->Log = &Log;
    if (Event == 0) View->SetOnKeyDown(TKeyEvent(Freer, &TKeyFreer::Key));
    if (Event == 1) View->SetOnKeyPress(TKeyPressEvent(Freer, &TKeyFreer::KeyPress));
    if (Event == 2) View->SetOnKeyUp(TKeyEvent(Freer, &TKeyFreer::Key));
    Site()->SetFocus();
    Pump();
    Log.clear();
    Display.KeyPress('A');
    Pump();
    EXPECT_EQ(nullptr, Grid);
    ASSERT_FALSE(Log.empty());
    EXPECT_EQ("freed", Log.back());
    View = nullptr;
    Free(Freer);
  }
}

// A cell freed while it holds the capture: the release reaches the cell in
// its place, which was never pressed, and does not click.
TEST_F(SiteTest, ACellFreedWhileCapturedLeavesNoPressBehind) {
  TTestCell* Cell = View->Info()->AddCell(TRect{10, 10, 100, 40}, u"Cell");
  const TPoint At = Site()->ClientToScreen(TPoint{20, 20});
  MoveTo(Site(), 20, 20);
  Display.MouseDown(At.X, At.Y);
  Pump();
  ASSERT_EQ(Cell, View->Controller()->MouseCaptureViewInfo());
  View->Info()->DestroyViewInfos(false);
  EXPECT_EQ(nullptr, View->Controller()->MouseCaptureViewInfo());
  TTestCell* Next = View->Info()->AddCell(TRect{10, 10, 100, 40}, u"Cell");
  Display.MouseMove(At.X + 1, At.Y);
  Pump();
  Display.MouseUp(At.X + 1, At.Y);
  Pump();
  EXPECT_EQ(0, Next->Clicks);
  EXPECT_NE(gcsPressed, Next->State());
}

// The application deactivated (another program comes to the front) while a
// cell is pressed: a hint over a cut text is gone within 100 ms and the
// press goes on to its release without harm.
TEST_F(SiteTest, TheApplicationDeactivatedMidPressHidesTheHint) {
  TTestCell* Cell = View->Info()->AddCell(TRect{10, 10, 60, 30}, u"A text far too long for its cell");
  Cell->Hint = true;
  const TPoint At = Site()->ClientToScreen(TPoint{20, 20});
  MoveTo(Site(), 20, 20);
  ASSERT_TRUE(HintShown());
  Display.MouseDown(At.X, At.Y);
  Pump();
  ASSERT_EQ(gcsPressed, Cell->State());
  InjectAppActivation(false);
  // The deactivation took the mouse: the press ends at once.
  EXPECT_EQ(nullptr, View->Controller()->MouseCaptureViewInfo());
  EXPECT_NE(gcsPressed, Cell->State());
  Wait(100);
  EXPECT_FALSE(HintShown());
  // Released over the cell, it does not click.
  Display.MouseUp(At.X, At.Y);
  Pump();
  EXPECT_NE(gcsPressed, Cell->State());
  EXPECT_EQ(0, Cell->Clicks);
  EXPECT_EQ(nullptr, View->Controller()->MouseCaptureViewInfo());
  InjectAppActivation(true);
  Pump();
}

TEST_F(SiteTest, AToggleStaysPressedWhenItsPopupTakesTheFocusAndTheMouse) {
  TvlGrid* Other = Add<TvlGrid>(10, 220, 100, 60);
  TvlCustomGridPopup* Popup = gridtest::NewFocusTakingPopup(View, Other);
  TTestCell* Cell = View->Info()->AddCell(TRect{10, 10, 100, 40}, u"Cell");
  Cell->PopupObject = Popup;
  Cell->Capture = false;
  const TPoint At = Site()->ClientToScreen(TPoint{20, 20});
  MoveTo(Site(), 20, 20);
  Display.MouseDown(At.X, At.Y);
  Pump();
  ASSERT_TRUE(Popup->Visible());
  EXPECT_TRUE(Other->Focused());
  EXPECT_EQ(Other->Handle(), GetCapture());
  Display.MouseUp(At.X, At.Y);
  Pump();
  EXPECT_EQ(gcsPressed, Cell->State());
  EXPECT_EQ(0, Cell->Clicks);
  EXPECT_TRUE(Popup->Visible());
  // Pressed again, it turns hot, again without a click.
  ClickAt(Site(), 20, 20);
  EXPECT_EQ(gcsSelected, Cell->State());
  EXPECT_EQ(0, Cell->Clicks);
  Popup->CloseUp();
  EXPECT_EQ(gcsNone, Cell->State());
  View->Info()->DestroyViewInfos(false);
  gridtest::FreePopup(Popup);
}

// --- Customization form and focus rectangle -------------------------------------------------------

TEST_F(SiteTest, TheCustomizationFormSitsAtTheSitesBottomRight) {
  TvlCustomGridController* C = View->Controller();
  C->SetCustomization(true);
  ASSERT_NE(nullptr, C->CustomizationForm());
  const TRect Client = Site()->ClientRect();
  const TPoint BottomRight = Site()->ClientToScreen(TPoint{Client.Right, Client.Bottom});
  EXPECT_EQ((TRect{BottomRight.X - 180, BottomRight.Y - 300, BottomRight.X, BottomRight.Y}),
            C->CustomizationForm()->BoundsRect());
  // Leaving its level closes it.
  C->LevelChanging(false);
  EXPECT_EQ(nullptr, C->CustomizationForm());
  EXPECT_FALSE(C->Customization());

  // Stored bounds are used as they are.
  C->SetCustomizationFormBounds(TRect{20, 30, 220, 330});
  C->SetCustomization(true);
  EXPECT_EQ((TRect{20, 30, 220, 330}), C->CustomizationForm()->BoundsRect());
  C->SetCustomization(false);
}

TEST_F(SiteTest, CustomizationNeedsASiteWindowAndAViewThatIsNoPattern) {
  TvlGridLevel* DetailLevel = Grid->Levels()->Items(0)->Add();
  TCellView* Pattern = static_cast<TCellView*>(Grid->CreateView(ClassOf<TCellView>()));
  DetailLevel->SetGridView(Pattern);
  ASSERT_TRUE(Pattern->IsPattern());
  Pattern->Controller()->SetCustomization(true);
  EXPECT_FALSE(Pattern->Controller()->Customization());
  EXPECT_EQ(nullptr, Pattern->Controller()->CustomizationForm());
}

TEST_F(SiteTest, TheFocusRectangleIsDottedWhenFocusedAndInvertedOtherwise) {
  TTestCell* Cell = View->Info()->AddCell(TRect{10, 10, 100, 40}, String());
  Cell->Colors[0] = clLime;
  View->Info()->RecalculateCells();
  View->Paints()->FocusRect = TRect{20, 15, 60, 35};
  auto Paint = [&] {
    Site()->Invalidate();
    Pump();
  };
  // Unfocused: each edge pixel inverted once (the corners too), the inside untouched.
  Form->SetActiveControl(nullptr);
  Pump();
  ASSERT_FALSE(View->IsControlFocused());
  Paint();
  for (TPoint P : {TPoint{20, 15}, TPoint{59, 15}, TPoint{20, 34}, TPoint{59, 34}, TPoint{40, 15}, TPoint{20, 25}})
    EXPECT_EQ(COLORREF(0xFF00FF), PixelAt(P.X, P.Y)) << P.X << "," << P.Y;
  EXPECT_EQ(COLORREF(0x00FF00), PixelAt(21, 16));
  // Hidden when asked.
  View->Paints()->HideFocusRect = true;
  Paint();
  EXPECT_EQ(COLORREF(0x00FF00), PixelAt(20, 15));
  // Focused: the dotted rectangle, whatever HideFocusRect says.
  Site()->SetFocus();
  Pump();
  ASSERT_TRUE(View->IsControlFocused());
  Paint();
  int Dots = 0;
  for (int x = 20; x < 60; ++x) Dots += PixelAt(x, 15) != COLORREF(0x00FF00);
  EXPECT_GE(Dots, 15);
  EXPECT_LE(Dots, 25);
}

}  // namespace

namespace {

// --- Pictures -------------------------------------------------------------------------------------

class SitePictureTest : public SiteTest {
 protected:
  void SetUp() override {
    if (!foundation_test::ReferenceFontAvailable()) GTEST_SKIP() << "the fixed test font is not installed";
    Font = std::make_unique<foundation_test::TReferenceFont>();
    SiteTest::SetUp();
  }
  void TearDown() override {
    SiteTest::TearDown();
    Font.reset();
  }
  void ExpectPicture(const std::string& AName) {
    Site()->Invalidate();
    Pump();
    int W = 0, H = 0;
    std::vector<uint32_t> Pixels = SitePixels(W, H);
    testing_support::ExpectMatchesReference(Pixels.data(), W, H,
                                            std::string(CL_SOURCE_DIR) + "/tests/lib/grid/reference/" + AName + ".png",
                                            AName);
  }
  std::unique_ptr<foundation_test::TReferenceFont> Font;
};

// Two columns of cells: normal, hot, pressed, bordered, right-aligned and
// bottom, centred, two lines, cut with an ellipsis, transparent over a
// bitmap, and a text too long without an ellipsis.
TEST_F(SitePictureTest, TheCellsInEachLook) {
  TBitmap* Checker = New<TBitmap>();
  Checker->SetSize(4, 4);
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 4; ++x) Checker->Canvas()->SetPixels(x, y, (x / 2 + y / 2) % 2 ? TColor(0xE0E0E0) : clWhite);
  // A light grey background, so that the white cells show.
  TBitmap* Grey = New<TBitmap>();
  Grey->SetSize(1, 1);
  Grey->Canvas()->SetPixels(0, 0, TColor(0xE8E8E8));
  View->BackgroundBitmaps()->SetBackground(Grey);
  Free(Grey);
  gridtest::TCellViewInfo* VI = View->Info();
  auto At = [](int Column, int Row) {
    return TRect{4 + Column * 148, 4 + Row * 38, 4 + Column * 148 + 140, 4 + Row * 38 + 32};
  };
  VI->AddCell(At(0, 0), u"Normal");
  VI->AddCell(At(1, 0), u"Hot")->SetState(gcsSelected);
  VI->AddCell(At(0, 1), u"Pressed")->SetState(gcsPressed);
  TTestCell* Bordered = VI->AddCell(At(1, 1), u"Borders");
  Bordered->BorderSides = vlBordersAll;
  TTestCell* Right = VI->AddCell(At(0, 2), u"Right, bottom");
  Right->Horz = taRightJustify;
  Right->Vert = vaBottom;
  TTestCell* Centre = VI->AddCell(At(1, 2), u"Centre");
  Centre->Horz = taCenter;
  Centre->Vert = vaCenter;
  TTestCell* Multi = VI->AddCell(At(0, 3), u"Words that wrap onto a second line");
  Multi->Multi = true;
  TTestCell* Ellipsis = VI->AddCell(At(1, 3), u"Cut with an ellipsis at the end");
  Ellipsis->Ellipsis = true;
  TTestCell* Transparent = VI->AddCell(At(0, 4), u"Over a bitmap");
  Transparent->Bitmap = Checker;
  VI->AddCell(At(1, 4), u"Cut without any ellipsis at all");
  VI->RecalculateCells();
  ExpectPicture("grid-cells");
  VI->DestroyViewInfos(false);
  Free(Checker);
}

// The design selector (not selected at run time), normal and hot, drawn
// four times larger: its triangle filled and framed, the mark inside.
TEST_F(SitePictureTest, TheDesignSelector) {
  TBitmap* B = New<TBitmap>();
  B->SetSize(48, 24);
  B->Canvas()->Brush()->SetColor(clWhite);
  B->Canvas()->FillRect(TRect{0, 0, 48, 24});
  TvlCanvas* C = New<TvlCanvas>(B->Canvas());
  auto* Normal = New<TvlGridDesignSelectorViewInfo>(View->ViewInfo());
  auto* Hot = New<TvlGridDesignSelectorViewInfo>(View->ViewInfo());
  Normal->Calculate(2, 2);
  Hot->Calculate(26, 2);
  Hot->SetState(gcsSelected);
  Hot->Recalculate();
  EXPECT_EQ((TRect{2, 2, 22, 22}), Normal->Bounds);
  EXPECT_EQ(TColor(vlGetNearestScreenColor(0x8DD5FF)), Normal->Params.Color);
  EXPECT_EQ(TColor(vlGetNearestScreenColor(0x68B7F9)), Hot->Params.Color);
  Normal->Paint(C);
  Hot->Paint(C);
  // Painted, each selector leaves the clip region.
  EXPECT_FALSE(C->RectVisible(TRect{3, 3, 5, 5}));
  EXPECT_TRUE(C->RectVisible(TRect{20, 20, 22, 22}));
  Free(Normal);
  Free(Hot);
  Free(C);
  B->SetPixelFormat(pf32bit);
  const int Scale = 4, W = 48 * Scale, H = 24 * Scale;
  std::vector<uint32_t> Pixels(size_t(W) * H);
  for (int y = 0; y < 24; ++y) {
    const uint32_t* Row = static_cast<const uint32_t*>(B->ScanLine(y));
    for (int x = 0; x < 48; ++x)
      for (int dy = 0; dy < Scale; ++dy)
        for (int dx = 0; dx < Scale; ++dx) Pixels[size_t(y * Scale + dy) * W + size_t(x * Scale + dx)] = Row[x];
  }
  testing_support::ExpectMatchesReference(
      Pixels.data(), W, H, std::string(CL_SOURCE_DIR) + "/tests/lib/grid/reference/grid-design-selector.png",
      "grid-design-selector");
  Free(B);
}

}  // namespace
