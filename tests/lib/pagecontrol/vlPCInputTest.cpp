// Tab control input: the arrows' auto-repeat on the manual clock, pressing
// and releasing navigator buttons, clicks and hot tracking, the key table,
// accelerators, the wheel, the close button and the go dialog's items.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "lib/lookandfeel/vlControlServices.h"
#include "lib/pagecontrol/vlPC.h"
#include "lib/pagecontrol/vlPCGoDialog.h"
#include "lib/pagecontrol/vlPCPainters.h"
#include "platform/rtl/Conversions.h"
#include "platform/win/Backend.h"
#include "platform/win/Windows.h"
#include "tests/lib/pagecontrol/StandardTestPainter.h"
#include "tests/lib/pagecontrol/TabControlFixture.h"

namespace pagecontrol_test {
namespace {

// Opens the key handling to the tests.
class TKeysTabControl : public TvlTabControl {
  CL_CLASS(TKeysTabControl, TvlTabControl)
 public:
  using TvlTabControl::HandleKeyDown;
};
CL_IMPLEMENT_CLASS(TKeysTabControl)

class PCInput : public TabControlFixture {
 protected:
  void SetUp() override {
    TabControlFixture::SetUp();
    RegisterPCPainterClass(ClassOf<TStandardTestPainter>());
    RegisterPCPainterClass(ClassOf<TStandardButtonsTestPainter>());
  }
  void TearDown() override {
    win::SetManualClock(false);
    TabControlFixture::TearDown();
    UnregisterPCPainterClass(ClassOf<TStandardButtonsTestPainter>());
    UnregisterPCPainterClass(ClassOf<TStandardTestPainter>());
  }
  // A standard-style control 200 x 100 at (10, 10) with ACount tabs "T0".."Tn".
  TKeysTabControl* AddControl(Integer ACount, TvlPCStyleID AStyle = 30) {
    TKeysTabControl* c = AddTabControl<TKeysTabControl>();
    c->SetStyle(AStyle);
    c->SetBounds(10, 10, 200, 100);
    c->Tabs()->BeginUpdate();
    for (Integer i = 0; i < ACount; ++i) c->Tabs()->Add(u"T" + IntToStr(i));
    c->Tabs()->EndUpdate();
    return c;
  }
  TRect ButtonRect(TvlCustomTabControl* AControl, TvlPCNavigatorButton AButton) {
    for (const TvlPCNavigatorButtonPosition& p :
         static_cast<TvlPCStandardPainter*>(AControl->Painter())->ButtonsQueue())
      if (p.Button == AButton) return p.ButtonRect;
    return TRect{};
  }
  TPoint ScreenPoint(TControl* AControl, const TRect& R) {
    return AControl->ClientToScreen(TPoint{(R.Left + R.Right) / 2, (R.Top + R.Bottom) / 2});
  }
  void Advance(win::DWORD AMilliseconds) {
    win::AdvanceManualClock(AMilliseconds);
    Pump();
  }
};

// Holding the forward arrow scrolls at once, after 300 ms and every 150 ms,
// and stops by itself at the end; the arrow is released there.
TEST_F(PCInput, AutoRepeat) {
  win::SetManualClock(true);
  TKeysTabControl* c = AddControl(12);
  const TPoint arrow = ScreenPoint(c, ButtonRect(c, nbBottomRight));
  Display.MouseMove(arrow.X, arrow.Y);
  Display.MouseDown(arrow.X, arrow.Y);
  Pump();
  EXPECT_EQ(1, c->FirstVisibleTab());
  EXPECT_EQ(1, c->NavigatorButtonState(nbBottomRight));
  Advance(299);
  EXPECT_EQ(1, c->FirstVisibleTab());
  Advance(1);
  EXPECT_EQ(2, c->FirstVisibleTab());
  Advance(149);
  EXPECT_EQ(2, c->FirstVisibleTab());
  Advance(1);
  EXPECT_EQ(3, c->FirstVisibleTab());
  for (int i = 0; i < 20; ++i) Advance(150);
  EXPECT_EQ(11, c->LastVisibleTab());
  EXPECT_TRUE(c->IsLastTabFullyVisible());
  EXPECT_EQ(3, c->NavigatorButtonState(nbBottomRight));  // disabled at the end
  EXPECT_TRUE(c->PressedNavigatorButton().Empty());
  EXPECT_FALSE(c->AutoRepeatTimer()->Enabled());
  const Integer first = c->FirstVisibleTab();
  Display.MouseUp(arrow.X, arrow.Y);
  Pump();
  EXPECT_EQ(first, c->FirstVisibleTab());
  EXPECT_EQ(0, c->NavigatorButtonState(nbTopLeft));
}

// Dragging off a pressed arrow releases it and stops the repeat; coming
// back does not press it again.
TEST_F(PCInput, DraggingOffAPressedArrow) {
  win::SetManualClock(true);
  TKeysTabControl* c = AddControl(12);
  const TPoint arrow = ScreenPoint(c, ButtonRect(c, nbBottomRight));
  Display.MouseMove(arrow.X, arrow.Y);
  Display.MouseDown(arrow.X, arrow.Y);
  Pump();
  Display.MouseMove(arrow.X, arrow.Y + 40);
  Pump();
  EXPECT_EQ(0, c->NavigatorButtonState(nbBottomRight));
  EXPECT_TRUE(c->PressedNavigatorButton().Empty());
  Advance(1000);
  EXPECT_EQ(1, c->FirstVisibleTab());
  Display.MouseMove(arrow.X, arrow.Y);
  Pump();
  EXPECT_NE(1, c->NavigatorButtonState(nbBottomRight));
  Advance(1000);
  EXPECT_EQ(1, c->FirstVisibleTab());
  Display.MouseUp(arrow.X, arrow.Y);
  Pump();
}

// Clicks choose enabled tabs; a disabled tab is never hot or pressed.
// A pressable style presses on mouse down and chooses on mouse up.
TEST_F(PCInput, ClicksAndHotTracking) {
  for (TvlPCStyleID style : {30, 31}) {
    SCOPED_TRACE(style);
    TKeysTabControl* c = AddControl(3, style);
    c->SetHotTrack(true);
    c->Tabs()->Tabs(1)->SetEnabled(false);
    for (Integer i : {2, 1}) {
      const TPoint p = ScreenPoint(c, c->Tabs()->Tabs(i)->VisibleRect());
      Display.MouseMove(p.X, p.Y);
      Pump();
      EXPECT_EQ(i == 2 ? 2 : -1, c->HotTrackTabVisibleIndex());
      Display.MouseDown(p.X, p.Y);
      Pump();
      EXPECT_EQ(style == 31 && i == 2 ? 2 : -1, c->PressedTabVisibleIndex());
      EXPECT_EQ(style == 30 || i == 1 ? 2 : 0, c->TabIndex());
      Display.MouseUp(p.X, p.Y);
      Pump();
      EXPECT_EQ(-1, c->PressedTabVisibleIndex());
      EXPECT_EQ(2, c->TabIndex());
    }
    Display.MouseMove(1000, 700);
    Pump();
    EXPECT_EQ(-1, c->HotTrackTabVisibleIndex());
    Free(c);
  }
}

// The close button deletes the active tab when OnCanClose allows it.
TEST_F(PCInput, TheCloseButton) {
  struct TLog {
    bool Allow = false;
    int Asked = 0;
    void CanClose(TObject*, Boolean& ACanClose) {
      ++Asked;
      ACanClose = Allow;
    }
  } log;
  TKeysTabControl* c = AddControl(3);
  c->SetOptions(c->Options() + TvlPCOptions{pcoCloseButton});
  c->SetOnCanClose(TvlPCCanCloseEvent(&log, &TLog::CanClose));
  c->SetTabIndex(-1);
  EXPECT_EQ(3, c->NavigatorButtonState(nbClose));  // no active tab
  c->SetTabIndex(1);
  EXPECT_EQ(0, c->NavigatorButtonState(nbClose));
  const TPoint p = ScreenPoint(c, ButtonRect(c, nbClose));
  Display.Click(p.X, p.Y);
  Pump();
  EXPECT_EQ(1, log.Asked);
  EXPECT_EQ(3, c->Tabs()->Count());
  log.Allow = true;
  Display.Click(p.X, p.Y);
  Pump();
  EXPECT_EQ(2, log.Asked);
  EXPECT_EQ(u"T0,T2", Captions(c->Tabs()));
}

// A handler may free the control in the middle of a click.
TEST_F(PCInput, AChangeHandlerFreesTheControl) {
  struct TFreer {
    TvlCustomTabControl* Control = nullptr;
    void Changed(TObject*) { FreeAndNil(Control); }
  } freer;
  TKeysTabControl* c = AddControl(3);
  freer.Control = c;
  c->SetOnChange(TNotifyEvent(&freer, &TFreer::Changed));
  const TPoint p = ScreenPoint(c, c->Tabs()->Tabs(2)->VisibleRect());
  Display.MouseDown(p.X, p.Y);
  Pump();
  EXPECT_EQ(nullptr, freer.Control);
  // The release goes to the form now that the control is gone.
  Display.MouseUp(p.X, p.Y);
  Pump();
}

// The key table: arrows without wrapping, Ctrl+Tab wrapping, Home and End
// from the screen's ends, disabled tabs skipped, Alt left alone.
TEST_F(PCInput, Keys) {
  const TShiftState none, ctrl{ssCtrl}, ctrlShift{ssCtrl, ssShift}, alt{ssAlt};
  const struct {
    const char* Name;
    Word Key;
    TShiftState Shift;
    Integer Start;
    std::vector<Integer> Disabled;
    TvlTabPosition Position;
    Boolean Handled;
    Integer Result;
  } cases[] = {
      {"right", win::VK_RIGHT, none, 0, {}, tpTop, true, 1},
      {"right skips disabled", win::VK_RIGHT, none, 0, {1, 2}, tpTop, true, 3},
      {"right on the last", win::VK_RIGHT, none, 4, {}, tpTop, true, 4},
      {"left without an active tab", win::VK_LEFT, none, -1, {}, tpTop, true, 4},
      {"up", win::VK_UP, none, 2, {}, tpTop, true, 1},
      {"ctrl+tab wraps", win::VK_TAB, ctrl, 4, {0}, tpTop, true, 1},
      {"ctrl+shift+tab wraps", win::VK_TAB, ctrlShift, 0, {}, tpTop, true, 4},
      {"tab alone", win::VK_TAB, none, 0, {}, tpTop, false, 0},
      {"home", win::VK_HOME, none, 4, {0, 1}, tpTop, true, 2},
      {"end", win::VK_END, none, 0, {4}, tpTop, true, 3},
      {"alt+right", win::VK_RIGHT, alt, 0, {}, tpTop, false, 0},
      {"return without a tracked tab", win::VK_RETURN, none, 0, {}, tpTop, false, 0},
      {"all others disabled", win::VK_RIGHT, none, 0, {1, 2, 3, 4}, tpTop, true, 0},
      // Tabs on the left run upward: the screen decides the direction.
      {"up in a reversed row", win::VK_UP, none, 1, {}, tpLeft, true, 2},
      {"home in a reversed row", win::VK_HOME, none, 0, {}, tpLeft, true, 4},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.Name);
    TKeysTabControl* c = AddControl(5);
    c->SetBounds(10, 10, 380, 280);
    c->SetTabPosition(k.Position);
    c->SetTabIndex(k.Start);
    for (Integer i : k.Disabled) c->Tabs()->Tabs(i)->SetEnabled(false);
    Word key = k.Key;
    EXPECT_EQ(k.Handled, c->HandleKeyDown(key, k.Shift));
    EXPECT_EQ(k.Handled ? k.Result : k.Start, c->TabIndex());
    Free(c);
  }
}

// A pressable style moves the tracking focus; Return chooses the tracked tab.
TEST_F(PCInput, KeysOfAPressableStyle) {
  TKeysTabControl* c = AddControl(5, 31);
  c->SetBounds(10, 10, 380, 100);
  c->Tabs()->Tabs(0)->SetEnabled(false);
  c->Tabs()->Tabs(1)->SetEnabled(false);
  Word key = win::VK_HOME;
  EXPECT_TRUE(c->HandleKeyDown(key, TShiftState()));
  EXPECT_EQ(2, c->TrackingTabVisibleIndex());
  EXPECT_EQ(0, c->TabIndex());  // the first tab added became active
  key = win::VK_RIGHT;
  EXPECT_TRUE(c->HandleKeyDown(key, TShiftState()));
  EXPECT_EQ(3, c->TrackingTabVisibleIndex());
  key = win::VK_RETURN;
  EXPECT_TRUE(c->HandleKeyDown(key, TShiftState()));
  EXPECT_EQ(3, c->TabIndex());
  // Ctrl+Tab chooses at once.
  key = win::VK_TAB;
  EXPECT_TRUE(c->HandleKeyDown(key, TShiftState{ssCtrl}));
  EXPECT_EQ(4, c->TabIndex());
}

// Accelerators choose a tab that can be chosen; the key is consumed.
TEST_F(PCInput, Accelerators) {
  TKeysTabControl* c = AddControl(0);
  c->Tabs()->Add(u"&Alpha");
  c->Tabs()->Add(u"&Beta");
  c->Tabs()->Add(u"&Gamma");
  c->Tabs()->Tabs(2)->SetEnabled(false);
  EXPECT_EQ(1, c->Perform(CM_DIALOGCHAR, 'b', 0));
  EXPECT_EQ(1, c->TabIndex());
  EXPECT_EQ(0, c->Perform(CM_DIALOGCHAR, 'g', 0));
  EXPECT_EQ(0, c->Perform(CM_DIALOGCHAR, 'x', 0));
  EXPECT_EQ(1, c->TabIndex());
}

// The wheel scrolls a single row over its tabs only.
TEST_F(PCInput, TheWheel) {
  TKeysTabControl* c = AddControl(12);
  c->SetFocus();
  const TPoint overTabs = ScreenPoint(c, c->Tabs()->Tabs(0)->VisibleRect());
  Display.MouseMove(overTabs.X, overTabs.Y);
  Display.Wheel(overTabs.X, overTabs.Y, -120);
  Pump();
  EXPECT_EQ(1, c->FirstVisibleTab());
  Display.Wheel(overTabs.X, overTabs.Y, 120);
  Pump();
  EXPECT_EQ(0, c->FirstVisibleTab());
  const TPoint overPage = c->ClientToScreen(TPoint{100, 80});
  Display.MouseMove(overPage.X, overPage.Y);
  Display.Wheel(overPage.X, overPage.Y, -120);
  Pump();
  EXPECT_EQ(0, c->FirstVisibleTab());
}

// Releasing the go-dialog button opens the menu; when it closes the
// button is normal again and the control tracks the mouse again.
TEST_F(PCInput, TheGoDialogOpensAndCloses) {
  TKeysTabControl* c = AddControl(12);
  c->SetOptions(c->Options() + TvlPCOptions{pcoGoDialog});
  const TPoint go = ScreenPoint(c, ButtonRect(c, nbGoDialog));
  Display.MouseMove(go.X, go.Y);
  Display.MouseDown(go.X, go.Y);
  Pump();
  EXPECT_EQ(1, c->NavigatorButtonState(nbGoDialog));
  // The menu reads the Escape waiting in the queue and closes.
  Display.MouseUp(go.X, go.Y);
  Display.KeyPress(win::VK_ESCAPE);
  Pump();
  ASSERT_NE(nullptr, c->GoDialog());
  EXPECT_EQ(12, c->GoDialog()->Items()->Count());
  EXPECT_FALSE(c->IsGoDialogShowing());
  EXPECT_EQ(0, c->NavigatorButtonState(nbGoDialog));
  EXPECT_TRUE(c->PressedNavigatorButton().Empty());
}

// The go dialog lists the visible, enabled tabs; sorted, by their captions
// without accelerator marks.
TEST_F(PCInput, TheGoDialogItems) {
  TKeysTabControl* c = AddControl(0);
  for (const char16_t* caption : {u"&Zeta", u"Hidden", u"alpha", u"Off", u"&&Beta"}) c->Tabs()->Add(caption);
  c->Tabs()->Tabs(1)->SetVisible(false);
  c->Tabs()->Tabs(3)->SetEnabled(false);
  c->SetTabIndex(2);
  TvlPCGoDialog* dialog = New<TvlPCGoDialog>(static_cast<TComponent*>(Form), c);
  auto items = [&] {
    std::string result;
    for (Integer i = 0; i < dialog->Items()->Count(); ++i) {
      TMenuItem* item = dialog->Items()->Items(i);
      if (i > 0) result += ",";
      const String caption = item->Caption();
      for (char16_t ch : caption) result += char(ch);
      result += ":" + std::to_string(item->Tag());
      if (item->Checked() && item->Default()) result += "*";
    }
    return result;
  };
  dialog->Fill(false);
  EXPECT_EQ("&Zeta:0,alpha:2*,&&Beta:4", items());
  dialog->Fill(true);
  EXPECT_EQ("&&Beta:4,alpha:2*,&Zeta:0", items());
  struct TLog {
    Integer Clicked = -1;
    void Click(Integer AIndex) { Clicked = AIndex; }
  } log;
  dialog->SetOnClick(TvlPCGoDialogClickEvent(&log, &TLog::Click));
  dialog->Items()->Items(0)->Click();
  EXPECT_EQ(4, log.Clicked);
}

}  // namespace
}  // namespace pagecontrol_test
