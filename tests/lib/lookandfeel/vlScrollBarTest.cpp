// The library's scroll bar driven by the mouse on the headless screen:
// its rectangles and thumb, auto-repeat on the manual clock, the thumb
// drag with the jump back outside the tracking zone, its ranges, and a
// handler that frees the bar.
#include "lib/lookandfeel/vlScrollBar.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "lib/lookandfeel/vlControlServices.h"
#include "lib/foundation/vlGeometry.h"
#include "platform/rtl/Numbers.h"
#include "tests/lib/lookandfeel/ControlFixture.h"

using namespace win;
using controltest::ControlFixture;

namespace {

class TScrollLog : public TObject {
  CL_CLASS(TScrollLog, TObject)
 public:
  void Scroll(TObject*, TScrollCode Code, Integer& Pos) {
    Codes.push_back(Code);
    if (Force) Pos = 1000;
  }
  void Change(TObject*) { ++Changes; }
  std::vector<TScrollCode> Codes;
  Integer Changes = 0;
  bool Force = false;
};
CL_IMPLEMENT_CLASS(TScrollLog)

// A bar that counts its paints.
class TCountingScrollBar : public TvlScrollBar {
  CL_CLASS(TCountingScrollBar, TvlScrollBar)
 public:
  Integer Paints = 0;

 protected:
  void Paint() override {
    ++Paints;
    inherited::Paint();
  }
};
CL_IMPLEMENT_CLASS(TCountingScrollBar)

class ScrollBarTest : public ControlFixture {
 protected:
  void SetUp() override {
    ControlFixture::SetUp();
    Log = New<TScrollLog>();
  }
  void TearDown() override {
    ControlFixture::TearDown();
    FreeAndNil(Log);
  }
  // A vertical bar on the form, Left 20, Top 20.
  TvlScrollBar* MakeBar(int Width, int Height) {
    TvlScrollBar* bar = Add<TvlScrollBar>(20, 20, 121, 17);
    bar->SetKind(sbVertical);
    bar->SetBounds(20, 20, Width, Height);
    bar->SetOnScroll(TScrollEvent(Log, &TScrollLog::Scroll));
    bar->SetOnChange(TNotifyEvent(Log, &TScrollLog::Change));
    Pump();
    return bar;
  }
  TScrollLog* Log{};
};

TEST_F(ScrollBarTest, RectanglesAndThumbOfTheExampleBar) {
  TvlScrollBar* bar = MakeBar(17, 100);
  bar->SetScrollParams(0, 99, 0, 10);
  TvlScrollBarViewInfo* vi = bar->ViewInfo();
  EXPECT_EQ(vi->TopLeftArrowRect, (TRect{0, 0, 17, 17}));
  EXPECT_EQ(vi->BottomRightArrowRect, (TRect{0, 83, 17, 100}));
  // MulDiv(10, 66, 100) = 7, raised to the painter's minimal thumb size
  const Integer length = std::max(7, vi->ThumbnailSize);
  EXPECT_EQ(vi->ThumbnailRect, (TRect{0, 17, 17, 17 + length}));
  EXPECT_TRUE(vlIsRectEmpty(vi->PageUpRect));  // the thumb touches the arrow
  EXPECT_EQ(vi->PageDownRect, (TRect{0, 17 + length, 17, 83}));
  bar->SetPosition(90);  // the last page: the thumb ends at the second arrow
  EXPECT_EQ(vi->ThumbnailRect.Bottom, 83);
  // too short for a thumb: arrows of half the length each
  TvlScrollBar* small = MakeBar(17, 30);
  EXPECT_EQ(small->ViewInfo()->TopLeftArrowRect, (TRect{0, 0, 17, 15}));
  EXPECT_EQ(small->ViewInfo()->BottomRightArrowRect, (TRect{0, 15, 17, 30}));
  EXPECT_EQ(small->ViewInfo()->ThumbnailRect, TRect{});
  EXPECT_EQ(small->GetPartAtPos(TPoint{5, 20}), sbpLineDown);
}

TEST_F(ScrollBarTest, RangesAndPositions) {
  TvlScrollBar* bar = MakeBar(17, 100);
  bar->SetPosition(150);
  EXPECT_EQ(bar->Position(), 100);
  EXPECT_EQ(Log->Changes, 1);
  EXPECT_THROW(bar->SetMax(-1), EInvalidOperation);
  EXPECT_EQ(bar->Max(), 100);
  EXPECT_THROW(bar->SetScrollParams(0, 5, 0, 10), EInvalidOperation);
  bar->SetEnabledProp(false);
  EXPECT_EQ(bar->ViewInfo()->ThumbnailRect, TRect{});  // a disabled bar has no thumb
  bar->SetPosition(10);
  EXPECT_TRUE(bar->Enabled());  // a new position enables the bar
  Log->Force = true;  // OnScroll asks for 1000: clamped to Max
  SendMessageW(bar->Handle(), CN_VSCROLL, scLineDown, 0);
  EXPECT_EQ(bar->Position(), 100);
  // Kind at run time exchanges the sides
  TvlScrollBar* horz = Add<TvlScrollBar>(0, 0, 121, 17);
  horz->SetKind(sbVertical);
  EXPECT_EQ(horz->Width(), 17);
  EXPECT_EQ(horz->Height(), 121);
}

// New scroll parameters redraw the bar at once when its look changes, and
// not when the thumb stays on its pixels (a long range moved by a page).
TEST_F(ScrollBarTest, NewParamsRedrawTheBarOnlyWhenItLooksOtherwise) {
  auto* bar = Add<TCountingScrollBar>(20, 20, 121, 17);
  bar->SetKind(sbVertical);
  bar->SetBounds(20, 20, 17, 200);
  bar->SetScrollParams(0, 999999, 0, 33);
  Pump();
  TvlScrollBarViewInfo* vi = bar->ViewInfo();
  struct Case {
    const char* Name;
    std::function<void()> Change;
    bool Redrawn;
  };
  const Case Cases[] = {
      {"a page down on a million", [&] { bar->SetScrollParams(0, 999999, 33, 33); }, false},
      {"another page, the range grown by one", [&] { bar->SetScrollParams(0, 1000000, 66, 33); }, false},
      {"to the middle", [&] { bar->SetScrollParams(0, 1000000, 500000, 33); }, true},
      {"a page as large as the range", [&] { bar->SetScrollParams(0, 1000000, 500000, 1000000); }, true},
      {"a short range", [&] { bar->SetScrollParams(0, 99, 10, 10); }, true},
      {"disabled, then a new position", [&] {
         bar->SetEnabledProp(false);
         Pump();
         bar->SetScrollParams(0, 99, 11, 10);
       }, true},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    const TRect Before = vi->ThumbnailRect;
    const Integer Paints = bar->Paints;
    C.Change();
    EXPECT_EQ(C.Redrawn, bar->Paints > Paints);
    if (!C.Redrawn) EXPECT_EQ(vi->ThumbnailRect, Before);
    // Nothing is left undrawn: the bar painted now or before looks as it is.
    const Integer Now = bar->Paints;
    Pump();
    EXPECT_EQ(Now, bar->Paints);
  }
}

TEST_F(ScrollBarTest, HoldingAnArrowRepeatsAfter400ThenEvery60Milliseconds) {
  TvlScrollBar* bar = MakeBar(17, 200);
  const TPoint arrow = At(bar, 8, 190), elsewhere = At(bar, 100, 100);
  Display.MouseDown(arrow.X, arrow.Y);
  Pump();
  EXPECT_EQ(bar->Position(), 1);  // once at once
  EXPECT_EQ(bar->State().PressedPart, sbpLineDown);
  Wait(390);
  EXPECT_EQ(bar->Position(), 1);
  Wait(10);
  EXPECT_EQ(bar->Position(), 2);  // after 400 ms
  Wait(60);
  EXPECT_EQ(bar->Position(), 3);
  Wait(120);
  EXPECT_EQ(bar->Position(), 5);  // every 60 ms
  Display.MouseMove(elsewhere.X, elsewhere.Y);  // off the arrow: the repeat pauses
  Pump();
  Wait(300);
  EXPECT_EQ(bar->Position(), 5);
  Display.MouseMove(arrow.X, arrow.Y);  // back: it resumes
  Pump();
  Wait(60);
  EXPECT_EQ(bar->Position(), 6);
  Display.MouseUp(arrow.X, arrow.Y);
  Pump();
  EXPECT_EQ(bar->State().PressedPart, sbpNone);
  EXPECT_EQ(Log->Codes.back(), scEndScroll);
  Wait(200);
  EXPECT_EQ(bar->Position(), 6);
}

TEST_F(ScrollBarTest, PageAreasScrollByLargeChange) {
  TvlScrollBar* bar = MakeBar(17, 200);
  bar->SetLargeChange(10);
  bar->SetScrollParams(0, 100, 50, 20);
  const TRect down = bar->ViewInfo()->PageDownRect, up = bar->ViewInfo()->PageUpRect;
  ClickAt(bar, 8, (down.Top + down.Bottom) / 2);
  EXPECT_EQ(bar->Position(), 60);
  ClickAt(bar, 8, (up.Top + up.Bottom) / 2);
  EXPECT_EQ(bar->Position(), 50);
}

// A click on the thumb, without moving, changes nothing: neither the
// position nor a page's scroll code, whatever the range and page.
TEST_F(ScrollBarTest, AClickOnTheThumbChangesNothing) {
  struct TCase {
    Integer Min, Max, Position, PageSize;
  };
  const TCase cases[] = {{0, 100, 50, 20}, {0, 100, 0, 0}, {0, 100, 37, 0}, {0, 99, 90, 10},
                         {-50, 50, 13, 7}, {0, 1000, 999, 0}, {0, 100, 81, 20},
                         {0, 100, 50, 100}, {0, 100, 100, 100}, {0, 10, 5, 10}, {0, 200, 150, 150}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(testing::Message() << c.Min << ".." << c.Max << " at " << c.Position << " page " << c.PageSize);
    TvlScrollBar* bar = MakeBar(17, 200);
    bar->SetScrollParams(c.Min, c.Max, c.Position, c.PageSize);
    Log->Codes.clear();
    Log->Changes = 0;
    const TRect thumb = bar->ViewInfo()->ThumbnailRect;
    ASSERT_FALSE(vlIsRectEmpty(thumb));
    ClickAt(bar, 8, (thumb.Top + thumb.Bottom) / 2);
    EXPECT_EQ(bar->Position(), c.Position);
    EXPECT_EQ(bar->ViewInfo()->ThumbnailRect, thumb);
    EXPECT_EQ(Log->Changes, 0);
    for (TScrollCode code : Log->Codes) EXPECT_TRUE(code == scTrack || code == scPosition || code == scEndScroll) << code;
  }
}

// The same for a horizontal bar, a click on the thumb's first and last
// pixels, and a double click.
TEST_F(ScrollBarTest, AClickOnTheThumbChangesNothingAnywhereOnIt) {
  for (const Boolean vertical : {true, false}) {
    for (const Integer position : {0, 13, 50, 80}) {
      TvlScrollBar* bar = vertical ? MakeBar(17, 200) : Add<TvlScrollBar>(20, 20, 200, 17);
      if (!vertical) {
        bar->SetOnScroll(TScrollEvent(Log, &TScrollLog::Scroll));
        bar->SetOnChange(TNotifyEvent(Log, &TScrollLog::Change));
        Pump();
      }
      bar->SetScrollParams(0, 100, position, 20);
      const TRect thumb = bar->ViewInfo()->ThumbnailRect;
      ASSERT_FALSE(vlIsRectEmpty(thumb));
      const TPoint points[] = {{thumb.Left, thumb.Top}, {thumb.Right - 1, thumb.Bottom - 1},
                               {(thumb.Left + thumb.Right) / 2, (thumb.Top + thumb.Bottom) / 2}};
      for (const TPoint& at : points) {
        for (const Boolean twice : {false, true}) {
          SCOPED_TRACE(testing::Message() << (vertical ? "vertical" : "horizontal") << " at " << position << " click "
                                          << at.X << "," << at.Y << (twice ? " double" : ""));
          Log->Codes.clear();
          Log->Changes = 0;
          if (twice) {
            const TPoint p = At(bar, at.X, at.Y);
            Display.DoubleClick(p.X, p.Y);
            Pump();
          } else {
            ClickAt(bar, at.X, at.Y);
          }
          EXPECT_EQ(bar->Position(), position);
          EXPECT_EQ(bar->ViewInfo()->ThumbnailRect, thumb);
          EXPECT_EQ(Log->Changes, 0);
          for (TScrollCode code : Log->Codes)
            EXPECT_TRUE(code == scTrack || code == scPosition || code == scEndScroll) << code;
        }
      }
    }
  }
}

TEST_F(ScrollBarTest, ThumbDragTracksAndSnapsBackOutsideTheZone) {
  TvlScrollBar* bar = MakeBar(17, 200);
  bar->SetScrollParams(0, 100, 0, 0);
  const TRect thumb = bar->ViewInfo()->ThumbnailRect;
  const TPoint grip = At(bar, 8, thumb.Top + 5);
  Display.MouseDown(grip.X, grip.Y);
  Pump();
  Display.MouseMove(grip.X, grip.Y + 60);
  Pump();
  const Integer tracked = bar->Position();
  EXPECT_GT(tracked, 0);
  EXPECT_EQ(bar->ViewInfo()->ThumbnailRect.Top, thumb.Top + 60);
  EXPECT_EQ(Log->Codes.back(), scTrack);
  EXPECT_EQ(Log->Changes, 0);  // tracking changes the position without OnChange
  Display.MouseMove(grip.X + 200, grip.Y + 60);  // 200 pixels sideways: outside the zone
  Pump();
  EXPECT_EQ(bar->Position(), 0);
  Display.MouseMove(grip.X + 100, grip.Y + 60);  // back inside the zone
  Pump();
  EXPECT_EQ(bar->Position(), tracked);
  Display.MouseUp(grip.X + 100, grip.Y + 60);
  Pump();
  EXPECT_EQ(bar->Position(), tracked);
  ASSERT_GE(Log->Codes.size(), 2u);
  EXPECT_EQ(Log->Codes[Log->Codes.size() - 2], scPosition);
  EXPECT_EQ(Log->Codes.back(), scEndScroll);
  // with unlimited tracking the far pointer keeps the position
  bar->SetUnlimitedTracking(true);
  bar->SetPosition(0);
  Display.MouseDown(grip.X, grip.Y);
  Pump();
  Display.MouseMove(grip.X + 400, grip.Y + 60);
  Pump();
  EXPECT_EQ(bar->Position(), tracked);
  Display.MouseUp(grip.X + 400, grip.Y + 60);
  Pump();
}

TEST_F(ScrollBarTest, DraggingPastTheEndStopsAtTheLastPosition) {
  TvlScrollBar* bar = MakeBar(17, 200);
  bar->SetScrollParams(0, 100, 0, 10);
  const TRect thumb = bar->ViewInfo()->ThumbnailRect;
  const TPoint grip = At(bar, 8, thumb.Top + 2);
  Display.MouseDown(grip.X, grip.Y);
  Pump();
  Display.MouseMove(grip.X, grip.Y + 190);
  Pump();
  EXPECT_EQ(bar->ViewInfo()->ThumbnailRect.Bottom, 183);
  EXPECT_EQ(bar->Position(), 91);  // Max - PageSize + 1
  Display.MouseUp(grip.X, grip.Y + 190);
  Pump();
}

// Frees the bar from its own scroll handler at one scroll code.
class TFreeingHandler : public TObject {
  CL_CLASS(TFreeingHandler, TObject)
 public:
  TvlScrollBar* Bar{};
  TScrollCode FreeAt{};
  void Scroll(TObject*, TScrollCode Code, Integer&) {
    if (Code == FreeAt) FreeAndNil(Bar);
  }
};
CL_IMPLEMENT_CLASS(TFreeingHandler)

// A handler may free the bar: the bar reads nothing of itself afterwards,
// whether the press, the repeat or the release scrolled.
TEST_F(ScrollBarTest, AHandlerMayFreeTheBar) {
  struct TCase {
    const char* Name;
    TPoint At;  // in the bar
    TScrollCode FreeAt;
    Boolean Release;
  };
  const TCase cases[] = {
      {"arrow press", TPoint{8, 90}, scLineDown, false},
      {"thumb press", TPoint{8, 20}, scTrack, false},
      {"page press", TPoint{8, 70}, scPageDown, false},
      {"release", TPoint{8, 90}, scEndScroll, true},
      {"thumb release", TPoint{8, 20}, scPosition, true},
  };
  TFreeingHandler* handler = New<TFreeingHandler>();
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TvlScrollBar* bar = MakeBar(17, 100);
    bar->SetScrollParams(0, 99, 0, 10);
    bar->SetOnScroll(TScrollEvent(handler, &TFreeingHandler::Scroll));
    handler->Bar = bar;
    handler->FreeAt = c.FreeAt;
    const TPoint p = At(bar, c.At.X, c.At.Y);
    Display.MouseDown(p.X, p.Y);
    Pump();
    if (c.Release) {
      Wait(500);  // the repeat runs too
      Display.MouseUp(p.X, p.Y);
      Pump();
    }
    EXPECT_EQ(handler->Bar, nullptr);
    if (!c.Release) {
      Display.MouseUp(p.X, p.Y);
      Pump();
    }
    Wait(100);
  }
  Free(handler);
}

}  // namespace
