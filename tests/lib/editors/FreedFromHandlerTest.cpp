// Every control of the library and the platform, freed from each of its own
// handlers by the input that reaches the handler: nothing touches the freed
// control afterwards (the sanitizer build reports it), no exception reaches
// the application, the form goes on working and the focus lands where the
// user clicked or tabbed.
//
// Adding a control: write a maker (a function that puts the control on the
// form between Before and After and answers it) and add a line to Rows():
// the control's name, the maker and the groups of its handlers, each a Hook
// that assigns the freeing handler with the input (TInput) that reaches it.
// Handlers every control has come from Mouse() / Focusable().
#include <gtest/gtest.h>

#include <cctype>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "lib/editors/buttons/vlButtons.h"
#include "lib/editors/buttons/vlDateEdit.h"
#include "lib/editors/dropdowns/vlCalcEdit.h"
#include "lib/editors/images/vlBlobEdit.h"
#include "lib/editors/images/vlImage.h"
#include "lib/editors/images/vlImageComboBox.h"
#include "lib/editors/masks/vlButtonEdit.h"
#include "lib/editors/text/vlCurrencyEdit.h"
#include "lib/pagecontrol/vlPC.h"
#include "lib/editors/buttons/vlCheckBox.h"
#include "lib/editors/buttons/vlCheckListBox.h"
#include "lib/editors/dropdowns/vlComboBox.h"
#include "lib/editors/dropdowns/vlLookupGrid.h"
#include "lib/data/vlValueTypes.h"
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
#include "platform/rtl/CodePages.h"
#include "platform/rtl/Conversions.h"
#include "platform/vcl/Clipbrd.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/StdCtrls.h"
#include "tests/lib/editors/GridHost.h"
#include "tests/lib/editors/NavigatorHost.h"
#include "tests/lib/pagecontrol/StandardTestPainter.h"
#include "tests/lib/lookandfeel/ControlFixture.h"

namespace {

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
  CtrlTab,     // focus in the control, then Ctrl+Tab (the next page)
  MouseIn,     // the mouse moves into the control
  MouseOut,    // the mouse moves into the control, then onto After
  Program,     // focus in the control, the row's key typed, then the row's Act
  Code,        // the row's Act, from outside any message (no focus, no key)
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
  void GetValue(TObject*, const String&, Variant&, String&, Boolean&) { Drop(); }
  void Query(TObject*, Boolean&) { Drop(); }
  void TabImage(TObject*, Integer, Integer&) { Drop(); }
  void ButtonClick(TObject*, Integer) { Drop(); }
  void Validate(TObject*, Variant&, String&, Boolean&) { Drop(); }
  void DrawTab(TvlCustomTabControl*, TvlTab*, Boolean&) { Drop(); }
  void DrawTabEx(TvlCustomTabControl*, TvlTab*, TFont*) { Drop(); }
  void PageChanging(TObject*, TvlTabSheet*, Boolean&) { Drop(); }
  void CloseUp(TObject*, Boolean) { Drop(); }
  void Failed(TObject*, const Exception& E) { Failures.push_back(E.Message()); }
  std::vector<String> Failures;
};
CL_IMPLEMENT_CLASS(TFreer)

class FreedFromHandler;
using TMaker = TControl* (*)(FreedFromHandler& F);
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
void PrintTo(const TRow& Row, std::ostream* Out) { *Out << Row.Control << " / " << Row.Handler; }

class FreedFromHandler : public controltest::ControlFixture, public testing::WithParamInterface<TRow> {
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
    Freer = New<TFreer>();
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
    case TInput::Key:
    case TInput::Space:
    case TInput::Down:
    case TInput::Undo:
    case TInput::TypeTabOut:
    case TInput::AltDown:
    case TInput::CtrlTab:
    case TInput::Program:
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
  c->SetItemIndex(0);  // the focus goes to the checked button
  return c;
}
// The second radio button, not checked yet.
TPoint SecondRadioButton(TControl* C) {
  const TRect b = static_cast<TvlRadioGroup*>(C)->Buttons(1)->BoundsRect();
  return TPoint{b.Left + 8, (b.Top + b.Bottom) / 2};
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
  c->SetItemIndex(0);  // Space checks the current item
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
TControl* MakeMRU(FreedFromHandler& F) {
  auto* c = F.Put<TvlMRUEdit>(21);
  for (const char16_t* s : {u"Apple", u"Banana"}) c->Properties()->LookupItems()->Add(s);
  return c;
}
TControl* MakeHyperLink(FreedFromHandler& F) { return F.Put<TvlHyperLinkEdit>(21); }
TControl* MakeMemo(FreedFromHandler& F) { return F.Put<TvlMemo>(80); }
TControl* MakePlatformMemo(FreedFromHandler& F) { return F.Put<TMemo>(80); }
TControl* MakeImage(FreedFromHandler& F) { return F.Put<TvlImage>(80); }
TControl* MakeBlobMemo(FreedFromHandler& F) {
  auto* c = F.Put<TvlBlobEdit>(21);
  c->Properties()->SetBlobEditKind(bekMemo);
  return c;
}
TControl* MakeImageCombo(FreedFromHandler& F) {
  auto* c = F.Put<TvlImageComboBox>(21);
  for (const char16_t* s : {u"Apple", u"Banana"}) {
    TvlImageComboBoxItem* item = c->Properties()->Items()->Add();
    item->SetDescription(s);
    item->SetValue(Variant(String(s)));
  }
  return c;
}
TControl* MakeFilterControl(FreedFromHandler& F) { return F.Put<TvlFilterControl>(120); }
// A lookup grid of two columns and five rows, focusable (not a popup).
TControl* MakeLookupGrid(FreedFromHandler& F) {
  auto* c = F.Put<TvlLookupGrid>(100);
  for (Integer i = 0; i < 2; ++i) {
    c->Columns()->Add();
    c->DataController()->ChangeValueTypeClass(i, ClassOf<TvlStringValueType>());
  }
  c->DataController()->SetRecordCount(5);
  for (Integer r = 0; r < 5; ++r) c->DataController()->SetValue(r, 0, Variant(String(u"Row ") + IntToStr(r)));
  c->SetFocusedRowIndex(0);
  return c;
}
TvlCustomLookupGrid* Grid(TControl* C) { return static_cast<TvlCustomLookupGrid*>(C); }
// A cell of the second row, below the header.
TPoint LookupGridCell(TControl* C) {
  const TRect r = Grid(C)->ViewInfo()->Rows()->Items(1)->Bounds;
  return TPoint{20, (r.Top + r.Bottom) / 2};
}
// The grid's data controller is the grid's own part: a program that changes
// it from outside a message holds the grid, as for any call that reaches
// the grid's handlers (the controller is freed with the grid).
void ChangeLookupGridData(TControl* C) {
  TDispatchHold hold(C);
  Grid(C)->DataController()->SetValue(0, 1, Variant(u"changed"));
}
void LookupGridClick(TControl* C) { Grid(C)->DoClick(); }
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
// A tab control of three tabs with the tab control tests' painter (its
// style is registered while the control lives).
class TTableTabControl : public TvlTabControl {
  CL_CLASS(TTableTabControl, TvlTabControl)
 public:
  void Destroy() override {
    inherited::Destroy();
    UnregisterPCPainterClass(ClassOf<pagecontrol_test::TStandardTestPainter>());
  }
};
CL_IMPLEMENT_CLASS(TTableTabControl)
TControl* MakeTabControl(FreedFromHandler& F) {
  RegisterPCPainterClass(ClassOf<pagecontrol_test::TStandardTestPainter>());
  auto* c = F.Put<TTableTabControl>(80);
  for (const char16_t* s : {u"One", u"Two", u"Three"}) c->Tabs()->Add(s);
  return c;
}
TvlTabControl* Tabs(TControl* C) { return static_cast<TvlTabControl*>(C); }
// A page control of three pages, painted like the tab control above. The
// program's change of page tells OnPageChanging, not the tabs' OnChanging:
// that one comes from a click on a tab.
class TTablePageControl : public TvlPageControl {
  CL_CLASS(TTablePageControl, TvlPageControl)
 public:
  void Destroy() override {
    inherited::Destroy();
    UnregisterPCPainterClass(ClassOf<pagecontrol_test::TStandardTestPainter>());
  }
};
CL_IMPLEMENT_CLASS(TTablePageControl)
TControl* MakePageControl(FreedFromHandler& F) {
  RegisterPCPainterClass(ClassOf<pagecontrol_test::TStandardTestPainter>());
  auto* c = F.Put<TTablePageControl>(80);
  for (const char16_t* s : {u"One", u"Two", u"Three"}) {
    auto* page = New<TvlTabSheet>(static_cast<TComponent*>(F.Form));
    page->SetCaption(s);
    page->SetPageControl(c);
  }
  c->SetActivePageIndex(0);
  return c;
}
TvlPageControl* Pages(TControl* C) { return static_cast<TvlPageControl*>(C); }
// The second tab, not selected yet (the tab and the page control alike).
TPoint SecondTab(TControl* C) {
  const TRect r = static_cast<TvlCustomTabControl*>(C)->Tabs()->Tabs(1)->VisibleRect();
  return TPoint{(r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2};
}
TControl* MakeDateEdit(FreedFromHandler& F) { return F.Put<TvlDateEdit>(21); }
TControl* MakeCurrencyEdit(FreedFromHandler& F) { return F.Put<TvlCurrencyEdit>(21); }
TControl* MakeButtonEdit(FreedFromHandler& F) { return F.Put<TvlButtonEdit>(21); }
// The button edit's (only) button, at its right end.
TPoint EditButton(TControl* C) { return TPoint{C->Width() - 8, C->Height() / 2}; }
TPoint NavigatorNextButton(TControl* C) { return static_cast<TTestNavHost*>(C)->ButtonCentre(NBDI_NEXT); }
TPoint FirstItem(TControl*) { return TPoint{30, 8}; }
// The check box of the second item (the first is the current one).
TPoint CheckOfSecondItem(TControl* C) {
  const TRect r = static_cast<TvlCheckListBox*>(C)->ItemRect(1);
  return TPoint{r.Left + 9, (r.Top + r.Bottom) / 2};
}

THook LookupGridCloseUp = [](TControl* C, TFreer* F) {
  Grid(C)->SetOnCloseUp(TvlLookupGridCloseUpEvent(F, &TFreer::CloseUp));
};
THook LookupGridFocusedRowChanged = [](TControl* C, TFreer* F) {
  Grid(C)->SetOnFocusedRowChanged(TNotifyEvent(F, &TFreer::Notify));
};
THook LookupGridDataChanged = [](TControl* C, TFreer* F) {
  Grid(C)->SetOnDataChanged(TNotifyEvent(F, &TFreer::Notify));
};
THook LookupGridOwnClick = [](TControl* C, TFreer* F) { Grid(C)->SetOnClick(TNotifyEvent(F, &TFreer::Notify)); };

// Hooks of the handlers every control has, and of those of focusable ones.
THook OnClick = [](TControl* C, TFreer* F) { C->SetOnClick(TNotifyEvent(F, &TFreer::Notify)); };
THook OnDblClick = [](TControl* C, TFreer* F) { C->SetOnDblClick(TNotifyEvent(F, &TFreer::Notify)); };
THook OnMouseDown = [](TControl* C, TFreer* F) { C->SetOnMouseDown(TMouseEvent(F, &TFreer::Mouse)); };
THook OnMouseUp = [](TControl* C, TFreer* F) { C->SetOnMouseUp(TMouseEvent(F, &TFreer::Mouse)); };
// The library's controls tell the mouse's coming and going through their own events.
THook OnMouseEnter = [](TControl* C, TFreer* F) {
  C->SetOnMouseEnter(TNotifyEvent(F, &TFreer::Notify));
  if (auto* v = dynamic_cast<TvlControl*>(C)) v->SetOnMouseEnter(TNotifyEvent(F, &TFreer::Notify));
};
THook OnMouseLeave = [](TControl* C, TFreer* F) {
  C->SetOnMouseLeave(TNotifyEvent(F, &TFreer::Notify));
  if (auto* v = dynamic_cast<TvlControl*>(C)) v->SetOnMouseLeave(TNotifyEvent(F, &TFreer::Notify));
};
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
THook OnGetValue = [](TControl* C, TFreer* F) {
  static_cast<TvlSpinEdit*>(C)->Properties()->SetOnGetValue(TvlSpinEditGetValueEvent(F, &TFreer::GetValue));
};
THook NavigatorNext = [](TControl* C, TFreer* F) {
  static_cast<TTestNavHost*>(C)->ButtonSet->Next()->SetOnClick(TNotifyEvent(F, &TFreer::Notify));
};
THook TabCanClose = [](TControl* C, TFreer* F) { Tabs(C)->SetOnCanClose(TvlPCCanCloseEvent(F, &TFreer::Query)); };
THook TabChange = [](TControl* C, TFreer* F) { Tabs(C)->SetOnChange(TNotifyEvent(F, &TFreer::Notify)); };
THook TabChanging = [](TControl* C, TFreer* F) { Tabs(C)->SetOnChanging(TvlTabChangingEvent(F, &TFreer::Query)); };
THook TabGetImageIndex = [](TControl* C, TFreer* F) {
  Tabs(C)->SetOnGetImageIndex(TvlGetTabImageEvent(F, &TFreer::TabImage));
};
THook OnValidate = [](TControl* C, TFreer* F) {
  static_cast<TvlCustomEdit*>(C)->Properties()->SetOnValidate(TvlEditValidateEvent(F, &TFreer::Validate));
};
THook OnButtonClick = [](TControl* C, TFreer* F) {
  static_cast<TvlCustomEdit*>(C)->Properties()->SetOnButtonClick(TvlEditButtonClickEvent(F, &TFreer::ButtonClick));
};
THook OnInitPopup = [](TControl* C, TFreer* F) {
  static_cast<TvlCustomDropDownEditProperties*>(static_cast<TvlCustomEdit*>(C)->Properties())
      ->SetOnInitPopup(TNotifyEvent(F, &TFreer::Notify));
};
THook OnCustomClick = [](TControl* C, TFreer* F) {
  static_cast<TvlImage*>(C)->Properties()->SetOnCustomClick(TNotifyEvent(F, &TFreer::Notify));
};
THook TabDraw = [](TControl* C, TFreer* F) {
  auto* t = static_cast<TvlCustomTabControl*>(C);
  t->SetOwnerDraw(true);
  t->SetOnDrawTab(TvlDrawTabEvent(F, &TFreer::DrawTab));
};
THook TabDrawEx = [](TControl* C, TFreer* F) {
  static_cast<TvlCustomTabControl*>(C)->SetOnDrawTabEx(TvlDrawTabExEvent(F, &TFreer::DrawTabEx));
};
THook PageChanging = [](TControl* C, TFreer* F) {
  Pages(C)->SetOnPageChanging(TvlPageChangingEvent(F, &TFreer::PageChanging));
};
THook SheetHide = [](TControl* C, TFreer* F) { Pages(C)->Pages(0)->SetOnHide(TNotifyEvent(F, &TFreer::Notify)); };
THook SheetShow = [](TControl* C, TFreer* F) { Pages(C)->Pages(1)->SetOnShow(TNotifyEvent(F, &TFreer::Notify)); };
THook PageChange = [](TControl* C, TFreer* F) { Pages(C)->SetOnChange(TNotifyEvent(F, &TFreer::Notify)); };
THook PageTabChanging = [](TControl* C, TFreer* F) {
  Pages(C)->SetOnChanging(TvlTabChangingEvent(F, &TFreer::Query));
};
THook PlatformEditChange = [](TControl* C, TFreer* F) {
  static_cast<TCustomEdit*>(C)->SetOnChange(TNotifyEvent(F, &TFreer::Notify));
};

// A grid showing one view: its site window takes the input and raises the
// view's events.
TControl* MakeGrid(FreedFromHandler& F) {
  return gridhost::NewGridWithView(F.Form, F.Form, TRect{10, 40, 210, 160});
}
std::vector<THandler> GridSite() {
  using gridhost::SetSiteEvent;
  using E = gridhost::TSiteEvent;
  return {{"OnMouseDown", [](TControl* C, TFreer* F) { SetSiteEvent(C, E::MouseDown, TMouseEvent(F, &TFreer::Mouse)); },
           TInput::Click},
          {"OnMouseUp", [](TControl* C, TFreer* F) { SetSiteEvent(C, E::MouseUp, TMouseEvent(F, &TFreer::Mouse)); },
           TInput::Click},
          {"OnDblClick", [](TControl* C, TFreer* F) { SetSiteEvent(C, E::DblClick, TNotifyEvent(F, &TFreer::Notify)); },
           TInput::DblClick},
          {"OnMouseEnter",
           [](TControl* C, TFreer* F) { SetSiteEvent(C, E::MouseEnter, TNotifyEvent(F, &TFreer::Notify)); },
           TInput::MouseIn},
          {"OnMouseLeave",
           [](TControl* C, TFreer* F) { SetSiteEvent(C, E::MouseLeave, TNotifyEvent(F, &TFreer::Notify)); },
           TInput::MouseOut},
          {"OnKeyDown", [](TControl* C, TFreer* F) { SetSiteEvent(C, E::KeyDown, TKeyEvent(F, &TFreer::Key)); },
           TInput::Key},
          {"OnKeyPress",
           [](TControl* C, TFreer* F) { gridhost::SetSiteKeyPress(C, TKeyPressEvent(F, &TFreer::KeyPress)); },
           TInput::Key},
          {"OnKeyUp", [](TControl* C, TFreer* F) { SetSiteEvent(C, E::KeyUp, TKeyEvent(F, &TFreer::Key)); },
           TInput::Key}};
}

// Controls that take double clicks as second clicks (buttons, check boxes)
// have no OnDblClick: there the first click frees the control and the
// second lands where it stood.
std::vector<THandler> Mouse(bool DoubleClicks = true) {
  return {{"OnClick", OnClick, TInput::Click},
          DoubleClicks ? THandler{"OnDblClick", OnDblClick, TInput::DblClick} : THandler{"OnClick", OnClick, TInput::DblClick},
          {"OnMouseDown", OnMouseDown, TInput::Click},
          {"OnMouseUp", OnMouseUp, TInput::Click},
          {"OnMouseEnter", OnMouseEnter, TInput::MouseIn},
          {"OnMouseLeave", OnMouseLeave, TInput::MouseOut}};
}
// The combo boxes' OnClick tells a change of the current item, never a
// plain click.
std::vector<THandler> ComboMouse(bool DoubleClicks = true) {
  std::vector<THandler> handlers = Mouse(DoubleClicks);
  handlers[0] = {"OnClick", OnClick, TInput::Down};
  if (!DoubleClicks) handlers.erase(handlers.begin() + 1);
  return handlers;
}
std::vector<THandler> Focusable() {
  return {{"OnEnter", OnEnter, TInput::ClickIn},  {"OnEnter", OnEnter, TInput::TabIn},
          {"OnExit", OnExit, TInput::TabOut},     {"OnExit", OnExit, TInput::ClickOut},
          {"OnKeyDown", OnKeyDown, TInput::Key},  {"OnKeyPress", OnKeyPress, TInput::Key},
          {"OnKeyUp", OnKeyUp, TInput::Key}};
}
// The tab control's clicks go to the centre, away from its tabs, where a
// click takes no focus: it takes the focus from the keys.
std::vector<THandler> FocusableByKeys() {
  std::vector<THandler> handlers = Focusable();
  handlers.erase(handlers.begin());
  return handlers;
}
std::vector<THandler> Typed() {
  return {{"OnChange", OnChange, TInput::Key},
          {"OnEditValueChanged", OnEditValueChanged, TInput::TypeTabOut},
          {"OnChange", OnChange, TInput::Undo}};
}
// A typed key that completes no item, so that Ctrl+Z has a change to take back.
std::vector<THandler> TypedCombo() {
  std::vector<THandler> handlers = Typed();
  handlers[2].Key = 'X';
  return handlers;
}
// The date editor's typed date has no Ctrl+Z.
std::vector<THandler> TypedDate() {
  std::vector<THandler> handlers = Typed();
  handlers.pop_back();
  return handlers;
}
std::vector<THandler> DropDown() {
  return {{"OnPopup", OnPopup, TInput::AltDown}, {"OnCloseUp", OnCloseUp, TInput::AltDown}};
}

// The program changes a bound while typed words wait to be read: the
// bound's check reads them through OnGetValue, and the handler frees the
// editor inside its own properties' change notice.
void ChangeMaxValue(TControl* C) { static_cast<TvlSpinEdit*>(C)->Properties()->SetMaxValue(5); }
// A bitmap pasted into the image editor from the program; its custom menu command.
void PasteBitmap(TControl* C) {
  TBitmap* b = New<TBitmap>();
  b->SetSize(4, 4);
  Clipboard()->Assign(b);
  Free(b);
  static_cast<TvlImage*>(C)->RunCommand(2);
}
void RunCustomCommand(TControl* C) { static_cast<TvlImage*>(C)->RunCommand(6); }
// The tab control's own events, reached by the program.
void SelectSecondTab(TControl* C) { Tabs(C)->SetTabIndex(1); }
void CloseTab(TControl* C) { Tabs(C)->DoClose(); }
void AskToClose(TControl* C) { Tabs(C)->CanClose(); }
void ReadTabImage(TControl* C) { Tabs(C)->Tabs()->Tabs(0)->ImageIndex(); }
// Painting reaches the drawing events.
void Repaint(TControl* C) { C->Invalidate(); }
void SelectSecondPage(TControl* C) { Pages(C)->SetActivePageIndex(1); }

struct TControlRows {
  const char* Control;
  TMaker Make;
  std::vector<std::vector<THandler>> Groups;
  TSpot Spot = nullptr;
  UINT Key = 'A';
};

std::vector<TRow> Rows() {
  const std::vector<TControlRows> controls = {
      {"label", MakeLabel, {Mouse()}},
      {"platform label", MakePlatformLabel, {Mouse()}},
      {"group box", MakeGroupBox, {Mouse()}},
      {"platform panel", MakePlatformPanel, {Mouse()}},
      {"platform group box", MakePlatformGroupBox, {Mouse()}},
      {"button", MakeButton, {Mouse(false), Focusable(), {{"OnClick", OnClick, TInput::Space}}}},
      {"platform button", MakePlatformButton, {Mouse(false), Focusable(), {{"OnClick", OnClick, TInput::Space}}}},
      {"check box",
       MakeCheckBox,
       {Mouse(false),
        Focusable(),
        {{"OnChange", OnChange, TInput::Space}, {"OnEditValueChanged", OnEditValueChanged, TInput::Click}}}},
      {"platform check box", MakePlatformCheckBox, {Mouse(false), Focusable(), {{"OnClick", OnClick, TInput::Space}}}},
      {"radio group",
       MakeRadioGroup,
       {Mouse(false),
        Focusable(),
        {{"OnChange", OnChange, TInput::Click}, {"OnEditValueChanged", OnEditValueChanged, TInput::Down}}},
       SecondRadioButton},
      {"list box", MakeListBox, {Mouse(), Focusable(), {{"OnClick", OnClick, TInput::Down}}}, FirstItem},
      {"platform list box", MakePlatformListBox, {Mouse(), Focusable(), {{"OnClick", OnClick, TInput::Down}}}, FirstItem},
      {"check list box",
       MakeCheckListBox,
       {Mouse(), Focusable(), {{"OnClickCheck", OnClickCheck, TInput::Click}, {"OnClickCheck", OnClickCheck, TInput::Space}}},
       CheckOfSecondItem},
      {"text editor", MakeTextEdit, {Mouse(), Focusable(), Typed()}},
      {"text editor with lookup", MakeLookupTextEdit, {{{"OnChange", OnChange, TInput::Key}}}},
      {"platform edit", MakePlatformEdit, {Mouse(), Focusable(), {{"OnChange", PlatformEditChange, TInput::Key}}}},
      {"masked editor", MakeMaskEdit, {Mouse(), Focusable(), Typed()}},
      {"combo", MakeCombo, {ComboMouse(), Focusable(), TypedCombo(), DropDown()}},
      {"platform combo", MakePlatformCombo, {ComboMouse(false), Focusable()}},
      {"popup edit", MakePopupEdit, {Mouse(), Focusable(), DropDown()}},
      {"spin",
       MakeSpin,
       {Mouse(),
        Focusable(),
        Typed(),
        {{"OnChange", OnChange, TInput::Down}, {"OnGetValue", OnGetValue, TInput::Program, ChangeMaxValue, 'Q'}}},
       nullptr,
       '1'},
      {"time", MakeTime, {Mouse(), Focusable(), {{"OnChange", OnChange, TInput::Key}}}, nullptr, '1'},
      {"calculator", MakeCalc, {Mouse(), Focusable(), Typed(), DropDown()}, nullptr, '1'},
      {"MRU", MakeMRU, {ComboMouse(), Focusable(), TypedCombo()}},
      {"hyperlink", MakeHyperLink, {Mouse(), Focusable(), Typed()}},
      {"memo", MakeMemo, {Mouse(), Focusable(), Typed()}},
      {"platform memo", MakePlatformMemo, {Mouse(), Focusable()}},
      {"navigator", MakeNavigator, {{{"Next's OnClick", NavigatorNext, TInput::Click}}}, NavigatorNextButton},
      {"filter builder", MakeFilterControl, {Mouse(), Focusable()}},
      {"lookup grid",
       MakeLookupGrid,
       {Mouse(),
        Focusable(),
        {{"OnCloseUp", LookupGridCloseUp, TInput::Click},
         {"OnCloseUp", LookupGridCloseUp, TInput::Key, nullptr, VK_RETURN},
         {"OnFocusedRowChanged", LookupGridFocusedRowChanged, TInput::Down},
         {"OnFocusedRowChanged", LookupGridFocusedRowChanged, TInput::Click},
         {"OnDataChanged", LookupGridDataChanged, TInput::Code, ChangeLookupGridData},
         {"own OnClick", LookupGridOwnClick, TInput::Code, LookupGridClick}}},
       LookupGridCell},
      {"tab control",
       MakeTabControl,
       {Mouse(),
        FocusableByKeys(),
        {{"OnChanging", TabChanging, TInput::Code, SelectSecondTab},
         {"OnChange", TabChange, TInput::Code, SelectSecondTab},
         {"OnChange of a close", TabChange, TInput::Code, CloseTab},
         {"OnCanClose", TabCanClose, TInput::Code, AskToClose},
         {"OnGetImageIndex", TabGetImageIndex, TInput::Code, ReadTabImage},
         {"OnDrawTab", TabDraw, TInput::Code, Repaint},
         {"OnDrawTabEx", TabDrawEx, TInput::Code, Repaint}}}},
      {"tab control's tab",
       MakeTabControl,
       {{{"OnChanging", TabChanging, TInput::Click}, {"OnChange", TabChange, TInput::Click}}},
       SecondTab},
      {"page control",
       MakePageControl,
       {{{"OnPageChanging", PageChanging, TInput::Code, SelectSecondPage},
         {"OnChange", PageChange, TInput::Code, SelectSecondPage},
         {"first sheet's OnHide", SheetHide, TInput::Code, SelectSecondPage},
         {"second sheet's OnShow", SheetShow, TInput::Code, SelectSecondPage},
         {"OnDrawTab", TabDraw, TInput::Code, Repaint},
         {"OnDrawTabEx", TabDrawEx, TInput::Code, Repaint}}}},
      {"page control's tab",
       MakePageControl,
       {{{"OnPageChanging", PageChanging, TInput::Click},
         {"OnChanging", PageTabChanging, TInput::Click},
         {"OnChange", PageChange, TInput::Click},
         {"first sheet's OnHide", SheetHide, TInput::Click},
         {"second sheet's OnShow", SheetShow, TInput::Click}}},
       SecondTab},
      {"page control's keys",
       MakePageControl,
       {{{"OnPageChanging", PageChanging, TInput::CtrlTab},
         {"OnChange", PageChange, TInput::CtrlTab},
         {"first sheet's OnHide", SheetHide, TInput::CtrlTab},
         {"second sheet's OnShow", SheetShow, TInput::CtrlTab}}}},
      {"date",
       MakeDateEdit,
       {Mouse(), Focusable(), TypedDate(), {{"OnValidate", OnValidate, TInput::TypeTabOut}}, DropDown(),
        {{"OnInitPopup", OnInitPopup, TInput::AltDown}}},
       nullptr,
       '1'},
      {"currency",
       MakeCurrencyEdit,
       {Mouse(), Focusable(), Typed(), {{"OnValidate", OnValidate, TInput::TypeTabOut}}},
       nullptr,
       '1'},
      {"button edit", MakeButtonEdit, {Mouse(), Focusable(), Typed(), {{"OnValidate", OnValidate, TInput::TypeTabOut}}}},
      {"image",
       MakeImage,
       {Mouse(),
        Focusable(),
        {{"OnChange", OnChange, TInput::Code, PasteBitmap},
         {"OnEditValueChanged", OnEditValueChanged, TInput::Code, PasteBitmap},
         {"OnCustomClick", OnCustomClick, TInput::Code, RunCustomCommand}}}},
      {"BLOB editor", MakeBlobMemo, {Mouse(), Focusable(), DropDown()}},
      {"image combo", MakeImageCombo, {ComboMouse(), Focusable(), DropDown(), {{"OnChange", OnChange, TInput::Down}}}},
      {"button edit's button", MakeButtonEdit, {{{"OnButtonClick", OnButtonClick, TInput::Click}}}, EditButton},
      {"grid site", MakeGrid, {GridSite()}},
  };
  std::vector<TRow> rows;
  for (const TControlRows& c : controls)
    for (const auto& group : c.Groups)
      for (const THandler& h : group)
        rows.push_back({c.Control, c.Make, h.Name, h.Hook, h.Input, c.Spot, h.Key ? h.Key : c.Key, h.Act});
  return rows;
}

const char* InputName(TInput I) {
  static const char* names[] = {"Click", "DblClick",   "ClickIn", "TabIn",   "TabOut",   "ClickOut", "Key",    "Space",
                                "Down",  "Undo",       "TypeTabOut", "AltDown", "CtrlTab", "MouseIn", "MouseOut", "Program", "Code"};
  return names[static_cast<int>(I)];
}

// "check list box", "OnClickCheck", Space -> check_list_box_OnClickCheck_Space
std::string RowName(const testing::TestParamInfo<TRow>& I) {
  std::string name = std::string(I.param.Control) + "_" + I.param.Handler + "_" + InputName(I.param.Input);
  for (char& ch : name)
    if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
  return name;
}

TEST_P(FreedFromHandler, FreesItself) { Run(GetParam()); }

INSTANTIATE_TEST_SUITE_P(EveryControl, FreedFromHandler, testing::ValuesIn(Rows()), RowName);

}  // namespace
