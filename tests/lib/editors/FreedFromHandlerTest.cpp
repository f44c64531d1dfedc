// Every control of the library and the platform, freed from each of its own
// handlers by the input that reaches the handler: nothing touches the freed
// control afterwards (the sanitizer build reports it), no exception reaches
// the application, the form goes on working and the focus lands where the
// user clicked or tabbed.
//
// Adding a control: write a maker (a function that puts the control on the
// form between Before and After and answers it) and add one line per
// handler to Rows(): the control's name, the maker, the handler (a Hook that
// assigns the freeing handler) and the input (TInput) that reaches it.
// Handlers every control has come from Common() / Focusable().
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "lib/editors/buttons/vlButtons.h"
#include "lib/editors/dropdowns/vlCalcEdit.h"
#include "lib/editors/buttons/vlCheckBox.h"
#include "lib/editors/buttons/vlCheckListBox.h"
#include "lib/editors/dropdowns/vlComboBox.h"
#include "lib/editors/filter/vlFilterControl.h"
#include "lib/editors/buttons/vlGroupBox.h"
#include "lib/editors/text/vlHyperLinkEdit.h"
#include "lib/editors/buttons/vlLabel.h"
#include "lib/editors/buttons/vlListBox.h"
#include "lib/editors/dropdowns/vlMRUEdit.h"
#include "lib/editors/masks/vlMaskEdit.h"
#include "lib/editors/text/vlMemo.h"
#include "lib/editors/dropdowns/vlPopupEdit.h"
#include "lib/editors/buttons/vlRadioGroup.h"
#include "lib/editors/masks/vlSpinEdit.h"
#include "lib/editors/text/vlTextEdit.h"
#include "lib/editors/masks/vlTimeEdit.h"
#include "platform/classes/WeakRef.h"
#include "platform/db/MemData.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/StdCtrls.h"
#include "tests/lib/editors/NavigatorHost.h"
#include "tests/lib/lookandfeel/ControlFixture.h"

namespace {

using namespace win;

// The input that reaches a handler.
enum class TInput {
  Click,     // a click in the control (at its Spot)
  DblClick,  // a double click there
  ClickIn,   // focus on Before, then a click in the control
  TabIn,     // focus on Before, then Tab into the control
  TabOut,    // focus in the control, then Tab to After
  ClickOut,  // focus in the control, then a click on After
  KeyA,      // focus in the control, then the key A
  Space,     // focus in the control, then Space
  Down,      // focus in the control, then the Down arrow
  CtrlZ,     // focus in the control, types A, then Ctrl+Z
  AltDown,   // focus in the control, then Alt+Down (opens a drop-down)
};

// The handlers: each frees Victim (once) and notes that it ran.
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
  void ClickCheck(TObject*, Integer, TvlCheckBoxState, TvlCheckBoxState) { Drop(); }
  void Failed(TObject*, Exception* E) { Failures.push_back(E->Message()); }
  std::vector<String> Failures;
};
CL_IMPLEMENT_CLASS(TFreer)

class FreedFromHandler;
using TMaker = TControl* (*)(FreedFromHandler& F);
using THook = std::function<void(TControl* C, TFreer* F)>;

struct THandler {
  const char* Name;
  THook Hook;
  TInput Input;
};

struct TRow {
  const char* Control;
  TMaker Make;
  const char* Handler;
  THook Hook;
  TInput Input;
  TPoint Spot{-1, -1};  // where a click goes (client point), the centre by default
};

class FreedFromHandler : public controltest::ControlFixture {
 public:
  template <class T>
  T* Put(int Height = 60) {
    return Add<T>(10, 40, 200, Height);
  }
  TEdit* Before{};
  TEdit* After{};

 protected:
  void SetUp() override {
    ControlFixture::SetUp();
    Freer = New<TFreer>();
    Application->SetOnException(TExceptionEvent(Freer, &TFreer::Failed));
    Before = Add<TEdit>(10, 10, 100, 22);
    Before->SetName(u"Before");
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
    After->SetName(u"After");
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

  TFreer* Freer{};
};

void FreedFromHandler::Run(const TRow& Row) {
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
    case TInput::KeyA:
    case TInput::Space:
    case TInput::Down:
    case TInput::CtrlZ:
    case TInput::AltDown:
      ASSERT_TRUE(wc);
      Focus(wc);
      break;
    default: break;
  }
  if (Row.Input == TInput::CtrlZ) Key('A');
  TWeakRef<TControl> victim(c);
  Freer->Victim = c;
  Row.Hook(c, Freer);
  const TPoint spot = Row.Spot.X >= 0 ? Row.Spot : TPoint{c->Width() / 2, c->Height() / 2};
  const TPoint at = At(c, spot.X, spot.Y);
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
    case TInput::TabOut: Display.KeyPress(VK_TAB); break;
    case TInput::ClickOut: {
      const TPoint a = At(After, 5, 5);
      Display.Click(a.X, a.Y);
      break;
    }
    case TInput::KeyA: Display.KeyPress('A'); break;
    case TInput::Space: Display.KeyPress(VK_SPACE); break;
    case TInput::Down: Display.KeyPress(VK_DOWN); break;
    case TInput::CtrlZ:
      Display.KeyDown(VK_CONTROL);
      Display.KeyPress('Z');
      Display.KeyUp(VK_CONTROL);
      break;
    case TInput::AltDown:
      Display.KeyDown(VK_MENU);
      Display.KeyPress(VK_DOWN);
      Display.KeyUp(VK_MENU);
      break;
  }
  Pump();
  Wait(600);  // timers the input started (repeats, hints, animations) run out
  EXPECT_EQ(Freer->Runs, 1) << "the handler was not reached";
  EXPECT_FALSE(victim) << "the control was not freed";
  if (victim) FreeAndNil(Freer->Victim);
  EXPECT_TRUE(Freer->Failures.empty()) << (Freer->Failures.empty() ? std::string() : AnsiString(Freer->Failures[0]));
  // Focus lands where the user tabbed or clicked.
  if (Row.Input == TInput::TabOut || Row.Input == TInput::ClickOut) {
    EXPECT_EQ(Form->ActiveControl(), After);
    EXPECT_EQ(GetFocus(), After->Handle());
  }
  // The form goes on working: a click on After and a key reach it.
  ClickAt(After, 5, 5);
  Key('X');
  EXPECT_EQ(After->Text(), u"x");
}

// --- The controls ----------------------------------------------------------------------------------

TControl* MakeLabel(FreedFromHandler& F) {
  auto* c = F.Put<TvlLabel>();
  c->SetCaption(u"Close");
  return c;
}
TControl* MakePlatformLabel(FreedFromHandler& F) {
  auto* c = F.Put<TLabel>();
  c->SetAutoSize(false);
  c->SetCaption(u"Close");
  return c;
}
TControl* MakeGroupBox(FreedFromHandler& F) { return F.Put<TvlGroupBox>(); }
TControl* MakePlatformPanel(FreedFromHandler& F) { return F.Put<TPanel>(); }
TControl* MakePlatformGroupBox(FreedFromHandler& F) { return F.Put<TGroupBox>(); }
TControl* MakeButton(FreedFromHandler& F) { return F.Put<TvlButton>(25); }
TControl* MakePlatformButton(FreedFromHandler& F) { return F.Put<TButton>(25); }
TControl* MakeCheckBox(FreedFromHandler& F) { return F.Put<TvlCheckBox>(21); }
TControl* MakePlatformCheckBox(FreedFromHandler& F) { return F.Put<TCheckBox>(21); }
TControl* MakeRadioGroup(FreedFromHandler& F) {
  auto* c = F.Put<TvlRadioGroup>(80);
  c->Properties()->Items()->Add()->SetCaption(u"One");
  c->Properties()->Items()->Add()->SetCaption(u"Two");
  return c;
}
TControl* MakeListBox(FreedFromHandler& F) {
  auto* c = F.Put<TvlListBox>(100);
  for (const char16_t* s : {u"One", u"Two", u"Three"}) c->Items()->Add(s);
  return c;
}
TControl* MakePlatformListBox(FreedFromHandler& F) {
  auto* c = F.Put<TListBox>(100);
  for (const char16_t* s : {u"One", u"Two", u"Three"}) c->Items()->Add(s);
  return c;
}
TControl* MakeCheckListBox(FreedFromHandler& F) {
  auto* c = F.Put<TvlCheckListBox>(100);
  for (const char16_t* s : {u"One", u"Two"}) c->Items()->Add()->SetText(s);
  return c;
}
TControl* MakeTextEdit(FreedFromHandler& F) { return F.Put<TvlTextEdit>(21); }
TControl* MakeLookupTextEdit(FreedFromHandler& F) {
  auto* c = F.Put<TvlTextEdit>(21);
  c->Properties()->LookupItems()->Add(u"Apple");
  return c;
}
TControl* MakePlatformEdit(FreedFromHandler& F) { return F.Put<TEdit>(21); }
TControl* MakeMaskEdit(FreedFromHandler& F) { return F.Put<TvlMaskEdit>(21); }
TControl* MakeCombo(FreedFromHandler& F) {
  auto* c = F.Put<TvlComboBox>(21);
  for (const char16_t* s : {u"Apple", u"Banana"}) c->Properties()->Items()->Add(s);
  return c;
}
TControl* MakePlatformCombo(FreedFromHandler& F) {
  auto* c = F.Put<TComboBox>(21);
  for (const char16_t* s : {u"Apple", u"Banana"}) c->Items()->Add(s);
  return c;
}
TControl* MakePopupEdit(FreedFromHandler& F) {
  auto* c = F.Put<TvlPopupEdit>(21);
  auto* panel = New<TPanel>(static_cast<TComponent*>(F.Form));
  panel->SetBounds(0, 0, 100, 60);
  c->Properties()->SetPopupControl(panel);
  return c;
}
TControl* MakeSpin(FreedFromHandler& F) { return F.Put<TvlSpinEdit>(21); }
TControl* MakeTime(FreedFromHandler& F) { return F.Put<TvlTimeEdit>(21); }
TControl* MakeCalc(FreedFromHandler& F) { return F.Put<TvlCalcEdit>(21); }
TControl* MakeMRU(FreedFromHandler& F) { return F.Put<TvlMRUEdit>(21); }
TControl* MakeHyperLink(FreedFromHandler& F) { return F.Put<TvlHyperLinkEdit>(21); }
TControl* MakeMemo(FreedFromHandler& F) { return F.Put<TvlMemo>(80); }
TControl* MakePlatformMemo(FreedFromHandler& F) { return F.Put<TMemo>(80); }
TControl* MakeFilterControl(FreedFromHandler& F) { return F.Put<TvlFilterControl>(120); }
TControl* MakeNavigator(FreedFromHandler& F) {
  auto* ds = New<TMemDataSet>(static_cast<TComponent*>(F.Form));
  ds->FieldDefs()->Add(u"Index", ftInteger);
  ds->Open();
  for (Integer i = 1; i <= 3; ++i) ds->AppendRecord({Variant(i)});
  ds->First();
  auto* data = New<TTestNavData>(static_cast<TComponent*>(F.Form));
  data->DS = ds;
  auto* host = F.Put<TTestNavHost>(30);
  host->ButtonSet->SetOnGetControl(TvlNavigatorControlButtonsGetControl(data, &TTestNavData::Self_));
  host->LayOut(22);
  return host;
}

// Hooks of the handlers every control has, and of those of focusable ones.
THook OnClick = [](TControl* C, TFreer* F) { C->SetOnClick(TNotifyEvent(F, &TFreer::Notify)); };
THook OnDblClick = [](TControl* C, TFreer* F) { C->SetOnDblClick(TNotifyEvent(F, &TFreer::Notify)); };
THook OnMouseDown = [](TControl* C, TFreer* F) { C->SetOnMouseDown(TMouseEvent(F, &TFreer::Mouse)); };
THook OnMouseUp = [](TControl* C, TFreer* F) { C->SetOnMouseUp(TMouseEvent(F, &TFreer::Mouse)); };
TWinControl* Win(TControl* C) { return static_cast<TWinControl*>(C); }
THook OnEnter = [](TControl* C, TFreer* F) { Win(C)->SetOnEnter(TNotifyEvent(F, &TFreer::Notify)); };
THook OnExit = [](TControl* C, TFreer* F) { Win(C)->SetOnExit(TNotifyEvent(F, &TFreer::Notify)); };
THook OnKeyDown = [](TControl* C, TFreer* F) { Win(C)->SetOnKeyDown(TKeyEvent(F, &TFreer::Key)); };
THook OnKeyPress = [](TControl* C, TFreer* F) { Win(C)->SetOnKeyPress(TKeyPressEvent(F, &TFreer::KeyPress)); };
THook OnKeyUp = [](TControl* C, TFreer* F) { Win(C)->SetOnKeyUp(TKeyEvent(F, &TFreer::Key)); };
THook OnChange = [](TControl* C, TFreer* F) {
  static_cast<TvlCustomEdit*>(C)->Properties()->SetOnChange(TNotifyEvent(F, &TFreer::Notify));
};
THook OnEditValueChanged = [](TControl* C, TFreer* F) {
  static_cast<TvlCustomEdit*>(C)->Properties()->SetOnEditValueChanged(TNotifyEvent(F, &TFreer::Notify));
};
THook OnPopup = [](TControl* C, TFreer* F) {
  static_cast<TvlCustomDropDownEditProperties*>(static_cast<TvlCustomEdit*>(C)->Properties())
      ->SetOnPopup(TNotifyEvent(F, &TFreer::Notify));
};
THook OnCloseUp = [](TControl* C, TFreer* F) {
  // Opened by Alt+Down, closed by a second Alt+Down from the handler's input.
  static_cast<TvlCustomDropDownEditProperties*>(static_cast<TvlCustomEdit*>(C)->Properties())
      ->SetOnCloseUp(TNotifyEvent(F, &TFreer::Notify));
  static_cast<TvlCustomDropDownEdit*>(C)->SetDroppedDown(true);
};
THook OnClickCheck = [](TControl* C, TFreer* F) {
  static_cast<TvlCheckListBox*>(C)->SetOnClickCheck(TvlClickCheckEvent(F, &TFreer::ClickCheck));
};
THook NavigatorNext = [](TControl* C, TFreer* F) {
  static_cast<TTestNavHost*>(C)->ButtonSet->Next()->SetOnClick(TNotifyEvent(F, &TFreer::Notify));
};
THook PlatformEditChange = [](TControl* C, TFreer* F) {
  static_cast<TCustomEdit*>(C)->SetOnChange(TNotifyEvent(F, &TFreer::Notify));
};

std::vector<THandler> Mouse() {
  return {{"OnClick", OnClick, TInput::Click},
          {"OnDblClick", OnDblClick, TInput::DblClick},
          {"OnMouseDown", OnMouseDown, TInput::Click},
          {"OnMouseUp", OnMouseUp, TInput::Click}};
}
std::vector<THandler> Focusable() {
  return {{"OnEnter", OnEnter, TInput::ClickIn},  {"OnEnter", OnEnter, TInput::TabIn},
          {"OnExit", OnExit, TInput::TabOut},     {"OnExit", OnExit, TInput::ClickOut},
          {"OnKeyDown", OnKeyDown, TInput::KeyA}, {"OnKeyPress", OnKeyPress, TInput::KeyA},
          {"OnKeyUp", OnKeyUp, TInput::KeyA}};
}
std::vector<THandler> Typed() {
  return {{"OnChange", OnChange, TInput::KeyA},
          {"OnEditValueChanged", OnEditValueChanged, TInput::TabOut},
          {"OnChange", OnChange, TInput::CtrlZ}};
}
std::vector<THandler> DropDown() {
  return {{"OnPopup", OnPopup, TInput::AltDown}, {"OnCloseUp", OnCloseUp, TInput::AltDown}};
}

struct TControlRows {
  const char* Control;
  TMaker Make;
  std::vector<std::vector<THandler>> Groups;
  TPoint Spot{-1, -1};
};

std::vector<TRow> Rows() {
  std::vector<TControlRows> controls = {
      {"label", MakeLabel, {Mouse()}},
      {"platform label", MakePlatformLabel, {Mouse()}},
      {"group box", MakeGroupBox, {Mouse()}},
      {"platform panel", MakePlatformPanel, {Mouse()}},
      {"platform group box", MakePlatformGroupBox, {Mouse()}},
      {"button", MakeButton, {Mouse(), Focusable(), {{"OnClick", OnClick, TInput::Space}}}},
      {"platform button", MakePlatformButton, {Mouse(), Focusable(), {{"OnClick", OnClick, TInput::Space}}}},
      {"check box",
       MakeCheckBox,
       {Mouse(), Focusable(), {{"OnChange", OnChange, TInput::Space}, {"OnEditValueChanged", OnEditValueChanged, TInput::Click}}}},
      {"platform check box", MakePlatformCheckBox, {Mouse(), Focusable(), {{"OnClick", OnClick, TInput::Space}}}},
      {"radio group",
       MakeRadioGroup,
       {Mouse(), Focusable(), {{"OnChange", OnChange, TInput::Click}, {"OnEditValueChanged", OnEditValueChanged, TInput::Down}}},
       TPoint{20, 30}},
      {"list box", MakeListBox, {Mouse(), Focusable(), {{"OnClick", OnClick, TInput::Down}}}, TPoint{30, 8}},
      {"platform list box", MakePlatformListBox, {Mouse(), Focusable(), {{"OnClick", OnClick, TInput::Down}}}, TPoint{30, 8}},
      {"check list box",
       MakeCheckListBox,
       {Mouse(), Focusable(), {{"OnClickCheck", OnClickCheck, TInput::Click}, {"OnClickCheck", OnClickCheck, TInput::Space}}},
       TPoint{9, 9}},
      {"text editor", MakeTextEdit, {Mouse(), Focusable(), Typed()}},
      {"text editor with lookup", MakeLookupTextEdit, {{{"OnChange", OnChange, TInput::KeyA}}}},
      {"platform edit", MakePlatformEdit, {Mouse(), Focusable(), {{"OnChange", PlatformEditChange, TInput::KeyA}}}},
      {"masked editor", MakeMaskEdit, {Mouse(), Focusable(), Typed()}},
      {"combo", MakeCombo, {Mouse(), Focusable(), Typed(), DropDown()}},
      {"platform combo", MakePlatformCombo, {Mouse(), Focusable()}},
      {"popup edit", MakePopupEdit, {Mouse(), Focusable(), DropDown()}},
      {"spin", MakeSpin, {Mouse(), Focusable(), Typed(), {{"OnChange", OnChange, TInput::Down}}}},
      {"time", MakeTime, {Mouse(), Focusable(), {{"OnChange", OnChange, TInput::KeyA}}}},
      {"calculator", MakeCalc, {Mouse(), Focusable(), Typed(), DropDown()}},
      {"MRU", MakeMRU, {Mouse(), Focusable(), Typed()}},
      {"hyperlink", MakeHyperLink, {Mouse(), Focusable(), Typed()}},
      {"memo", MakeMemo, {Mouse(), Focusable(), Typed()}},
      {"platform memo", MakePlatformMemo, {Mouse(), Focusable()}},
      {"navigator", MakeNavigator, {{{"Next's OnClick", NavigatorNext, TInput::Click}}}},
      {"filter builder", MakeFilterControl, {Mouse(), Focusable()}},
  };
  std::vector<TRow> rows;
  for (const TControlRows& c : controls)
    for (const auto& group : c.Groups)
      for (const THandler& h : group) rows.push_back({c.Control, c.Make, h.Name, h.Hook, h.Input, c.Spot});
  return rows;
}

const char* InputName(TInput I) {
  static const char* names[] = {"click", "double click", "click in", "tab in", "tab out", "click out",
                                "key A",  "space",        "down",     "ctrl+z", "alt+down"};
  return names[static_cast<int>(I)];
}

TEST_F(FreedFromHandler, EveryControlFreedFromEachOfItsHandlers) {
  const std::vector<TRow> rows = Rows();
  for (const TRow& row : rows) {
    SCOPED_TRACE(std::string(row.Control) + " / " + row.Handler + " / " + InputName(row.Input));
    // A fresh form for each row.
    TearDown();
    SetUp();
    Run(row);
    if (HasFatalFailure()) return;
  }
}

}  // namespace
