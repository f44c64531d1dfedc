// The harness of the freed-from-handler tables: a control on a form between
// two platform edits (Before and After), a handler that frees it, the input
// that reaches the handler, and the checks after it: nothing touches the
// freed control (the sanitizer build reports it), no exception reaches the
// application, the form goes on working and the focus lands where the user
// clicked or tabbed. The tables: tests/lib/editors/FreedFromHandlerTest.cpp
// (the editors, the platform's controls, the tab controls) and
// tests/lib/grid/vlGridFreedFromHandlerTest.cpp (the grid); each includes
// this header once and implements TFreer's class
// (CL_IMPLEMENT_CLASS(freedtest::TFreer)).
#pragma once

#include <gtest/gtest.h>

#include <cctype>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "lib/lookandfeel/vlControls.h"
#include "platform/classes/WeakRef.h"
#include "platform/rtl/CodePages.h"
#include "platform/vcl/StdCtrls.h"
#include "tests/lib/lookandfeel/ControlFixture.h"

namespace freedtest {

using namespace win;

// The input that reaches a handler.
enum class TInput {
  Click,       // a click in the control (at its spot)
  DblClick,    // a double click there
  ClickIn,     // focus on Before, then a click in the control
  TabIn,       // focus on Before, then Tab into the control
  TabOut,      // focus in the control, then Tab to After
  ClickOut,    // focus in the control, then a click on After
  Key,         // focus in the control, then the row's key
  Space,       // focus in the control, then Space
  Down,        // focus in the control, then the Down arrow
  Undo,        // focus in the control, the row's key typed, then Ctrl+Z
  TypeTabOut,  // focus in the control, the row's key typed, then Tab to After
  AltDown,     // focus in the control, then Alt+Down (opens a drop-down)
  MouseIn,     // the mouse moves into the control
  MouseOut,    // the mouse moves into the control, then onto After
  Program,     // focus in the control, the row's key typed, then the row's Act
  Code,        // the row's Act, from outside any message (no focus, no key)
  CtrlEnter,   // focus in the control, then Ctrl+Enter
  CtrlTab,     // focus in the control, then Ctrl+Tab (the next page)
};

// The handlers: each frees Victim (once) and notes that it ran. A table
// with handlers of other signatures adds them in a class of its own.
class TFreer : public TObject {
  CL_CLASS(TFreer, TObject)
 public:
  TControl* Victim{};
  int Runs = 0;
  void Drop() {
    if (!Victim) return;
    ++Runs;
    TControl* v = Victim;
    Victim = nullptr;
    Free(v);
  }
  void Notify(TObject*) { Drop(); }
  void Key(TObject*, Word&, TShiftState) { Drop(); }
  void KeyPress(TObject*, Char&) { Drop(); }
  void Mouse(TObject*, TMouseButton, TShiftState, Integer, Integer) { Drop(); }
  void Query(TObject*, Boolean&) { Drop(); }
  void Failed(TObject*, const Exception& E) { Failures.push_back(E.Message()); }
  std::vector<String> Failures;
};

class TFixture;
using TMaker = TControl* (*)(TFixture& F);
using THook = std::function<void(TControl* C, TFreer* F)>;
using TSpot = TPoint (*)(TControl* C);  // where a click goes, in client points
using TAct = void (*)(TControl* C);     // what the program does (TInput::Program)

struct THandler {
  const char* Name;
  THook Hook;
  TInput Input;
  TAct Act = nullptr;
  UINT Key = 0;  // the key typed, when not the control's
};

struct TRow {
  const char* Control;
  TMaker Make;
  const char* Handler;
  THook Hook;
  TInput Input;
  TSpot Spot;  // nil: the centre
  UINT Key;    // the key typed
  TAct Act;
};
inline void PrintTo(const TRow& Row, std::ostream* Out) { *Out << Row.Control << " / " << Row.Handler; }

class TFixture : public controltest::ControlFixture, public testing::WithParamInterface<TRow> {
 public:
  using ControlFixture::Form;
  template <class T>
  T* Put(int Height = 60) {
    return Add<T>(10, 40, 200, Height);
  }
  TEdit* Before{};
  TEdit* After{};

 protected:
  void SetUp() override {
    ControlFixture::SetUp();
    Freer = NewFreer();
    Application->SetOnException(TExceptionEvent(Freer, &TFreer::Failed));
    Before = Add<TEdit>(10, 10, 100, 22);
  }
  void TearDown() override {
    Application->SetOnException(TExceptionEvent());
    ControlFixture::TearDown();
    Free(Freer);
  }
  // After comes once the victim is made, so that the tab order runs
  // Before, victim, After.
  void AddAfter() {
    After = Add<TEdit>(10, 260, 100, 22);
  }
  void Focus(TWinControl* C) {
    C->SetFocus();
    Pump();
  }
  void Key(UINT AKey) {
    Display.KeyPress(AKey);
    Pump();
  }
  void Run(const TRow& Row);
  // The freer of the table: a table with handlers of its own makes its class.
  virtual TFreer* NewFreer() { return New<TFreer>(); }

  TFreer* Freer{};
};

inline void TFixture::Run(const TRow& Row) {
  TControl* c = Row.Make(*this);
  AddAfter();
  Pump();
  auto* wc = dynamic_cast<TWinControl*>(c);
  // Focusing a control may already run its OnEnter: the hook comes after.
  switch (Row.Input) {
    case TInput::ClickIn:
    case TInput::TabIn: Focus(Before); break;
    case TInput::TabOut:
    case TInput::ClickOut:
    case TInput::Key:
    case TInput::Space:
    case TInput::Down:
    case TInput::Undo:
    case TInput::TypeTabOut:
    case TInput::AltDown:
    case TInput::Program:
    case TInput::CtrlEnter:
    case TInput::CtrlTab:
      ASSERT_TRUE(wc);
      Focus(wc);
      break;
    default: break;
  }
  // A handler the program relies on is there while the user types (the
  // spin editor takes words only with OnGetValue); it frees nothing yet.
  if (Row.Input == TInput::Program) Row.Hook(c, Freer);
  if (Row.Input == TInput::Undo || Row.Input == TInput::TypeTabOut || Row.Input == TInput::Program) Key(Row.Key);
  TWeakRef<TControl> victim(c);
  Freer->Victim = c;
  Row.Hook(c, Freer);
  const TPoint spot = Row.Spot ? Row.Spot(c) : TPoint{c->Width() / 2, c->Height() / 2};
  const TPoint at = At(c, spot.X, spot.Y);
  const TPoint after = At(After, 5, 5);
  switch (Row.Input) {
    case TInput::Click:
    case TInput::ClickIn:
      Display.MouseMove(at.X, at.Y);
      Pump();
      Display.Click(at.X, at.Y);
      break;
    case TInput::DblClick:
      Display.MouseMove(at.X, at.Y);
      Pump();
      Display.DoubleClick(at.X, at.Y);
      break;
    case TInput::TabIn:
    case TInput::TabOut:
    case TInput::TypeTabOut: Display.KeyPress(VK_TAB); break;
    case TInput::ClickOut: Display.Click(after.X, after.Y); break;
    case TInput::Key: Display.KeyPress(Row.Key); break;
    case TInput::Space: Display.KeyPress(VK_SPACE); break;
    case TInput::Down: Display.KeyPress(VK_DOWN); break;
    case TInput::Undo:
      Display.KeyDown(VK_CONTROL);
      Display.KeyPress('Z');
      Display.KeyUp(VK_CONTROL);
      break;
    case TInput::AltDown:
      Display.KeyDown(VK_MENU);
      Display.KeyPress(VK_DOWN);
      Display.KeyUp(VK_MENU);
      break;
    case TInput::CtrlEnter:
      Display.KeyDown(VK_CONTROL);
      Display.KeyPress(VK_RETURN);
      Display.KeyUp(VK_CONTROL);
      break;
    case TInput::CtrlTab:
      Display.KeyDown(VK_CONTROL);
      Display.KeyPress(VK_TAB);
      Display.KeyUp(VK_CONTROL);
      break;
    case TInput::MouseIn: Display.MouseMove(at.X, at.Y); break;
    case TInput::MouseOut:
      Display.MouseMove(at.X, at.Y);
      Pump();
      Display.MouseMove(after.X, after.Y);
      break;
    case TInput::Program:
    case TInput::Code: Row.Act(c); break;
  }
  Pump();
  Wait(600);  // timers the input started (repeats, hints, animations) run out
  EXPECT_EQ(Freer->Runs, 1) << "the handler was not reached";
  EXPECT_FALSE(victim) << "the control was not freed";
  if (victim) FreeAndNil(Freer->Victim);
  EXPECT_TRUE(Freer->Failures.empty()) << (Freer->Failures.empty() ? std::string() : UTF16ToUTF8(Freer->Failures[0]));
  // Focus lands where the user tabbed or clicked.
  if (Row.Input == TInput::TabOut || Row.Input == TInput::TypeTabOut || Row.Input == TInput::ClickOut) {
    EXPECT_EQ(Form->ActiveControl(), After);
    EXPECT_EQ(GetFocus(), After->Handle());
  }
  // The form goes on working: a click on After and a key reach it.
  ClickAt(After, 5, 5);
  Key('X');
  EXPECT_EQ(After->Text(), u"x");
}

// Hooks of the handlers every control has, and of those of focusable ones.
inline const THook OnClick = [](TControl* C, TFreer* F) { C->SetOnClick(TNotifyEvent(F, &TFreer::Notify)); };
inline const THook OnDblClick = [](TControl* C, TFreer* F) { C->SetOnDblClick(TNotifyEvent(F, &TFreer::Notify)); };
inline const THook OnMouseDown = [](TControl* C, TFreer* F) { C->SetOnMouseDown(TMouseEvent(F, &TFreer::Mouse)); };
inline const THook OnMouseUp = [](TControl* C, TFreer* F) { C->SetOnMouseUp(TMouseEvent(F, &TFreer::Mouse)); };
// The library's controls tell the mouse's coming and going through their own events.
inline const THook OnMouseEnter = [](TControl* C, TFreer* F) {
  C->SetOnMouseEnter(TNotifyEvent(F, &TFreer::Notify));
  if (auto* v = dynamic_cast<TvlControl*>(C)) v->SetOnMouseEnter(TNotifyEvent(F, &TFreer::Notify));
};
inline const THook OnMouseLeave = [](TControl* C, TFreer* F) {
  C->SetOnMouseLeave(TNotifyEvent(F, &TFreer::Notify));
  if (auto* v = dynamic_cast<TvlControl*>(C)) v->SetOnMouseLeave(TNotifyEvent(F, &TFreer::Notify));
};
inline TWinControl* Win(TControl* C) { return static_cast<TWinControl*>(C); }
inline const THook OnEnter = [](TControl* C, TFreer* F) { Win(C)->SetOnEnter(TNotifyEvent(F, &TFreer::Notify)); };
inline const THook OnExit = [](TControl* C, TFreer* F) { Win(C)->SetOnExit(TNotifyEvent(F, &TFreer::Notify)); };
inline const THook OnKeyDown = [](TControl* C, TFreer* F) { Win(C)->SetOnKeyDown(TKeyEvent(F, &TFreer::Key)); };
inline const THook OnKeyPress = [](TControl* C, TFreer* F) { Win(C)->SetOnKeyPress(TKeyPressEvent(F, &TFreer::KeyPress)); };
inline const THook OnKeyUp = [](TControl* C, TFreer* F) { Win(C)->SetOnKeyUp(TKeyEvent(F, &TFreer::Key)); };
// Controls that take double clicks as second clicks (buttons, check boxes)
// have no OnDblClick: there the first click frees the control and the
// second lands where it stood.
inline std::vector<THandler> Mouse(bool DoubleClicks = true) {
  return {{"OnClick", OnClick, TInput::Click},
          DoubleClicks ? THandler{"OnDblClick", OnDblClick, TInput::DblClick} : THandler{"OnClick", OnClick, TInput::DblClick},
          {"OnMouseDown", OnMouseDown, TInput::Click},
          {"OnMouseUp", OnMouseUp, TInput::Click},
          {"OnMouseEnter", OnMouseEnter, TInput::MouseIn},
          {"OnMouseLeave", OnMouseLeave, TInput::MouseOut}};
}
inline std::vector<THandler> Focusable() {
  return {{"OnEnter", OnEnter, TInput::ClickIn},  {"OnEnter", OnEnter, TInput::TabIn},
          {"OnExit", OnExit, TInput::TabOut},     {"OnExit", OnExit, TInput::ClickOut},
          {"OnKeyDown", OnKeyDown, TInput::Key},  {"OnKeyPress", OnKeyPress, TInput::Key},
          {"OnKeyUp", OnKeyUp, TInput::Key}};
}
// The tab control's clicks go to the centre, away from its tabs, where a
// click takes no focus: it takes the focus from the keys.
inline std::vector<THandler> FocusableByKeys() {
  std::vector<THandler> handlers = Focusable();
  handlers.erase(handlers.begin());
  return handlers;
}
struct TControlRows {
  const char* Control;
  TMaker Make;
  std::vector<std::vector<THandler>> Groups;
  TSpot Spot = nullptr;
  UINT Key = 'A';
};

// The rows of the controls: each control with each handler of its groups.
inline std::vector<TRow> ExpandRows(const std::vector<TControlRows>& controls) {
  std::vector<TRow> rows;
  for (const TControlRows& c : controls)
    for (const auto& group : c.Groups)
      for (const THandler& h : group)
        rows.push_back({c.Control, c.Make, h.Name, h.Hook, h.Input, c.Spot, h.Key ? h.Key : c.Key, h.Act});
  return rows;
}

inline const char* InputName(TInput I) {
  static const char* names[] = {"Click", "DblClick",   "ClickIn", "TabIn",   "TabOut",   "ClickOut", "Key",    "Space",
                                "Down",  "Undo",       "TypeTabOut", "AltDown", "MouseIn", "MouseOut", "Program", "Code", "CtrlEnter",
                                "CtrlTab"};
  return names[static_cast<int>(I)];
}

// "check list box", "OnClickCheck", Space -> check_list_box_OnClickCheck_Space
inline std::string RowName(const testing::TestParamInfo<TRow>& I) {
  std::string name = std::string(I.param.Control) + "_" + I.param.Handler + "_" + InputName(I.param.Input);
  for (char& ch : name)
    if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
  return name;
}

}  // namespace freedtest
