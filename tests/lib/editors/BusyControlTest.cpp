// Controls disabled, freed or left without their data while a popup of theirs
// is open or a switch of theirs is under way: the user's next key or click
// meets a control in a changed state and neither crashes nor acts on it.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "lib/editors/buttons/vlDateEdit.h"
#include "lib/editors/dropdowns/vlLookupComboBox.h"
#include "lib/pagecontrol/vlPC.h"
#include "platform/db/MemData.h"
#include "platform/rtl/Conversions.h"
#include "platform/rtl/DateTime.h"
#include "platform/vcl/StdCtrls.h"
#include "tests/lib/lookandfeel/ControlFixture.h"
#include "tests/lib/pagecontrol/StandardTestPainter.h"

namespace {

using namespace win;

// The errors that reach the application's handler.
class TErrors : public TObject {
  CL_CLASS(TErrors, TObject)
 public:
  // Each exception that reaches the application's handler is appended as UTF-8, so a check can
  // stream it. The checks expect the list to stay empty and print only the first message.
  void Failed(TObject*, const Exception& E) { Messages.push_back(UTF16ToUTF8(E.Message())); }
  std::vector<std::string> Messages;
};
CL_IMPLEMENT_CLASS(TErrors)

class BusyControl : public controltest::ControlFixture {
 protected:
  // The exception handler is set after the base set-up. From then on, an exception thrown while
  // messages are pumped is recorded in Errors and fails the check.
  void SetUp() override {
    ControlFixture::SetUp();
    Application->SetOnException(TExceptionEvent(Errors, &TErrors::Failed));
  }
  // The application's handler is cleared before the base tear-down, and Errors is freed last. This
  // way the application never keeps an event that points at a freed TErrors.
  void TearDown() override {
    Application->SetOnException(TExceptionEvent());
    ControlFixture::TearDown();
    Free(Errors);
  }
  // Each key is pumped at once, so the control has handled it before the next key or check.
  void Key(UINT AKey) {
    Display.KeyPress(AKey);
    Pump();
  }
  // Alt is held down around the Down arrow, and Alt+Down is the key that opens the drop-down.
  void AltDown() {
    Display.KeyDown(VK_MENU);
    Display.KeyPress(VK_DOWN);
    Display.KeyUp(VK_MENU);
    Pump();
  }
  // Errors is made when the fixture is constructed, before SetUp installs it. TearDown frees it.
  TErrors* Errors = New<TErrors>();
};

// --- The lookup combo whose list's data set closes while the list is open ---------------------------

struct TLookupCase {
  const char* Name;
  bool GridMode;
  // The keys are pressed in order, one pump each, while the list is still open on a closed data
  // set.
  std::vector<UINT> Keys;  // pressed after the data set closed
};

class LookupListClosed : public BusyControl, public testing::WithParamInterface<TLookupCase> {};

TEST_P(LookupListClosed, KeysInTheOpenListDoNothing) {
  const TLookupCase& t = GetParam();
  auto* ds = New<TMemDataSet>(static_cast<TComponent*>(Form));
  ds->FieldDefs()->Add(u"Id", ftInteger);
  ds->FieldDefs()->Add(u"Name", ftString, 20);
  ds->Open();
  // The list holds 50 rows: Id 1 to 50, shown as "Row 1" to "Row 50". The data set is owned by the
  // form.
  for (Integer i = 1; i <= 50; ++i) ds->AppendRecord({Variant(i), Variant(u"Row " + IntToStr(i))});
  ds->First();
  auto* source = New<TDataSource>(static_cast<TComponent*>(Form));
  source->SetDataSet(ds);
  auto* c = Add<TvlLookupComboBox>(10, 10, 200, 21);
  c->Properties()->SetListSource(source);
  c->Properties()->SetKeyFieldNames(u"Id");
  c->Properties()->SetListFieldNames(u"Name");
  c->Properties()->SetGridMode(t.GridMode);
  // Value 3 is the key of "Row 3", and the test expects it to survive every key sent to the closed
  // list.
  c->SetEditValue(Variant(3));
  c->SetFocus();
  Pump();
  AltDown();
  ASSERT_TRUE(c->DroppedDown());
  // The data set is closed while the list is dropped down. This is the change of state that the
  // following keys meet.
  ds->Close();
  Pump();
  for (UINT k : t.Keys) Key(k);
  // Waiting lets any timer the keys started run out before the value and the errors are checked.
  Wait(300);
  EXPECT_EQ(c->EditValue(), Variant(3)) << "a closed list chose a row";
  EXPECT_TRUE(Errors->Messages.empty()) << (Errors->Messages.empty() ? "" : Errors->Messages[0]);
  // Opened again, the list takes the rows once more.
  if (c->DroppedDown()) Key(VK_ESCAPE);
  ds->Open();
  ds->First();
  Pump();
  AltDown();
  Key(VK_DOWN);
  Key(VK_RETURN);
  // Down and Enter in the reopened list must choose some row other than 3. This shows that the
  // list takes its rows again once the data set is open.
  EXPECT_NE(c->EditValue(), Variant(3));
}

// The test names come from the Name field. A "loaded" case has GridMode false and a "grid" case
// has it true.
INSTANTIATE_TEST_SUITE_P(
    Keys, LookupListClosed,
    testing::ValuesIn(std::vector<TLookupCase>{
        {"loaded_Down_Enter", false, {VK_DOWN, VK_RETURN}},
        {"loaded_PageDown_Enter", false, {VK_NEXT, VK_RETURN}},
        {"loaded_End_Enter", false, {VK_END, VK_RETURN}},
        {"grid_Down_Enter", true, {VK_DOWN, VK_RETURN}},
        {"grid_PageDown_Enter", true, {VK_NEXT, VK_RETURN}},
        {"grid_PageUp_Home_Enter", true, {VK_PRIOR, VK_HOME, VK_RETURN}},
        {"grid_End_Enter", true, {VK_END, VK_RETURN}},
        {"grid_typed_Enter", true, {'R', VK_RETURN}},
    }),
    [](const testing::TestParamInfo<TLookupCase>& I) { return std::string(I.param.Name); });

// --- The date editor's calendar, open while the editor is disabled or freed -------------------------

struct TDateCase {
  const char* Name;
  bool Free;  // freed, else disabled
  // The input given after the change. It gets nullptr for the editor or the calendar once freed,
  // so it never touches a freed object.
  std::function<void(BusyControl&, TvlDateEdit*, TvlCustomCalendar*)> Then;
};

// These using declarations make protected members of the fixture public. Free functions such as
// PressRightEnter can then call them through a static_cast of the fixture.
class DateCalendarBusy : public BusyControl, public testing::WithParamInterface<TDateCase> {
 public:
  using BusyControl::Key;
  using ControlFixture::At;
  using ControlFixture::Display;
  using ControlFixture::Pump;
};

TEST_P(DateCalendarBusy, TheCalendarChoosesNothing) {
  const TDateCase& t = GetParam();
  auto* c = Add<TvlDateEdit>(10, 10, 200, 21);
  const TDateTime start = EncodeDate(2011, 2, 15);
  c->SetDate(start);
  // The weak reference turns null when c is freed. The test reads it before it passes or checks c.
  TWeakRef<TControl> alive(c);
  c->SetFocus();
  Pump();
  Key(VK_F4);
  ASSERT_TRUE(c->DroppedDown());
  TvlCustomCalendar* cal = c->Calendar();
  ASSERT_TRUE(cal);
  // The calendar is watched on its own, since it may go with the editor or stay.
  TWeakRef<TControl> calAlive(cal);
  if (t.Free)
    Free(c);
  else
    c->SetEnabledProp(false);
  Pump();
  t.Then(*this, alive ? c : nullptr, calAlive ? cal : nullptr);
  Wait(300);
  EXPECT_TRUE(Errors->Messages.empty()) << (Errors->Messages.empty() ? "" : Errors->Messages[0]);
  // Only the disabled editor is still alive. It must have closed its calendar and kept 15
  // February.
  if (alive) {
    EXPECT_FALSE(c->DroppedDown()) << "a disabled editor keeps its calendar open";
    EXPECT_EQ(c->Date(), start) << "a disabled editor took a date";
  }
}

// The keys go to whatever holds the focus. No editor or calendar pointer is needed.
void PressRightEnter(BusyControl& F, TvlDateEdit*, TvlCustomCalendar*) {
  static_cast<DateCalendarBusy&>(F).Key(VK_RIGHT);
  static_cast<DateCalendarBusy&>(F).Key(VK_RETURN);
}
void ClickADay(BusyControl& F, TvlDateEdit*, TvlCustomCalendar* Cal) {
  if (!Cal) return;
  auto& f = static_cast<DateCalendarBusy&>(F);
  // The centre of the calendar in client points is turned into screen points. For a calendar 200
  // wide and 150 high, that is client (100, 75).
  const TPoint p = Cal->ClientToScreen(TPoint{Cal->Width() / 2, Cal->Height() / 2});
  f.Display.Click(p.X, p.Y);
  f.Pump();
}
void ClickToday(BusyControl& F, TvlDateEdit*, TvlCustomCalendar* Cal) {
  // This does nothing once the calendar is freed or has no Today button.
  if (!Cal || !Cal->TodayButton()) return;
  auto& f = static_cast<DateCalendarBusy&>(F);
  TControl* b = Cal->TodayButton();
  const TPoint p = b->ClientToScreen(TPoint{b->Width() / 2, b->Height() / 2});
  f.Display.Click(p.X, p.Y);
  f.Pump();
}

// Each of three inputs is run once with the editor disabled and once with it freed.
INSTANTIATE_TEST_SUITE_P(Inputs, DateCalendarBusy,
                         testing::ValuesIn(std::vector<TDateCase>{
                             {"disabled_Enter", false, PressRightEnter},
                             {"disabled_day_click", false, ClickADay},
                             {"disabled_Today", false, ClickToday},
                             {"freed_Enter", true, PressRightEnter},
                             {"freed_day_click", true, ClickADay},
                             {"freed_Today", true, ClickToday},
                         }),
                         [](const testing::TestParamInfo<TDateCase>& I) { return std::string(I.param.Name); });

}  // namespace

namespace {

// Handlers that change the control's state while its popup chooses: the
// date editor disabled by its OnChange, the lookup combo's list data set
// closed by its OnChange or OnCloseUp.
class TStateChanger : public TObject {
  CL_CLASS(TStateChanger, TObject)
 public:
  std::function<void()> Action;
  int Runs = 0;
  // Runs is counted even when no Action is set, so a test can check that the handler was reached.
  void Notify(TObject*) {
    ++Runs;
    if (Action) Action();
  }
};
CL_IMPLEMENT_CLASS(TStateChanger)

class StateChangedByHandler : public BusyControl {
 protected:
  void SetUp() override {
    BusyControl::SetUp();
    // Changer is made after the base set-up and freed after the base tear-down, so it outlives any
    // handler the form can still fire.
    Changer = New<TStateChanger>();
  }
  void TearDown() override {
    BusyControl::TearDown();
    Free(Changer);
  }
  TStateChanger* Changer{};
};

TEST_F(StateChangedByHandler, TheDateEditorDisabledByItsChangeFromTheCalendar) {
  auto* c = Add<TvlDateEdit>(10, 10, 200, 21);
  c->SetDate(EncodeDate(2011, 2, 15));
  // The lambda captures the editor pointer by value. The editor stays alive, since it is only
  // disabled.
  Changer->Action = [c] { c->SetEnabledProp(false); };
  c->Properties()->SetOnChange(TNotifyEvent(Changer, &TStateChanger::Notify));
  c->SetFocus();
  Pump();
  Key(VK_F4);
  ASSERT_TRUE(c->DroppedDown());
  Key(VK_RIGHT);
  // Right then Enter moves the calendar from 15 to 16 February and chooses it, which fires
  // OnChange.
  Key(VK_RETURN);
  Wait(300);
  EXPECT_GE(Changer->Runs, 1);
  EXPECT_FALSE(c->DroppedDown());
  EXPECT_FALSE(c->Enabled());
  // The date chosen before the handler ran, 16 February, stands even though the handler disabled
  // the editor.
  EXPECT_DOUBLE_EQ(c->Date(), EncodeDate(2011, 2, 16));
  EXPECT_TRUE(Errors->Messages.empty()) << (Errors->Messages.empty() ? "" : Errors->Messages[0]);
}

struct THandlerCase {
  const char* Name;
  bool GridMode;
  // When OnCloseUp is true the handler is hooked to OnCloseUp, otherwise to OnChange.
  bool OnCloseUp;  // else OnChange
};
class LookupListClosedByHandler : public StateChangedByHandler, public testing::WithParamInterface<THandlerCase> {};

TEST_P(LookupListClosedByHandler, TheComboGoesOn) {
  const THandlerCase& t = GetParam();
  auto* ds = New<TMemDataSet>(static_cast<TComponent*>(Form));
  ds->FieldDefs()->Add(u"Id", ftInteger);
  ds->FieldDefs()->Add(u"Name", ftString, 20);
  ds->Open();
  for (Integer i = 1; i <= 50; ++i) ds->AppendRecord({Variant(i), Variant(u"Row " + IntToStr(i))});
  ds->First();
  auto* source = New<TDataSource>(static_cast<TComponent*>(Form));
  source->SetDataSet(ds);
  auto* c = Add<TvlLookupComboBox>(10, 10, 200, 21);
  c->Properties()->SetListSource(source);
  c->Properties()->SetKeyFieldNames(u"Id");
  c->Properties()->SetListFieldNames(u"Name");
  c->Properties()->SetGridMode(t.GridMode);
  c->SetEditValue(Variant(3));
  // The handler closes the list's data set, so the combo goes on from inside its own choice with
  // no rows.
  Changer->Action = [ds] { ds->Close(); };
  if (t.OnCloseUp)
    c->Properties()->SetOnCloseUp(TNotifyEvent(Changer, &TStateChanger::Notify));
  else
    c->Properties()->SetOnChange(TNotifyEvent(Changer, &TStateChanger::Notify));
  c->SetFocus();
  Pump();
  AltDown();
  ASSERT_TRUE(c->DroppedDown());
  Key(VK_NEXT);
  // Page Down then Enter chooses a row away from 3. That fires the hooked handler, which closes
  // the data set.
  Key(VK_RETURN);
  Wait(300);
  EXPECT_GE(Changer->Runs, 1);
  EXPECT_FALSE(c->DroppedDown());
  EXPECT_TRUE(Errors->Messages.empty()) << (Errors->Messages.empty() ? "" : Errors->Messages[0]);
  // The keys go on with nothing to step through.
  for (UINT k : {VK_DOWN, VK_UP, VK_NEXT}) Key(k);
  AltDown();
  Key(VK_NEXT);
  Key(VK_RETURN);
  // Escape closes the list if Alt+Down opened it, so no list is left down.
  Key(VK_ESCAPE);
  EXPECT_TRUE(Errors->Messages.empty()) << (Errors->Messages.empty() ? "" : Errors->Messages[0]);
}

// Each of the two list modes is paired with each of the two handlers.
INSTANTIATE_TEST_SUITE_P(Handlers, LookupListClosedByHandler,
                         testing::ValuesIn(std::vector<THandlerCase>{
                             {"loaded_OnChange", false, false},
                             {"loaded_OnCloseUp", false, true},
                             {"grid_OnChange", true, false},
                             {"grid_OnCloseUp", true, true},
                         }),
                         [](const testing::TestParamInfo<THandlerCase>& I) { return std::string(I.param.Name); });

}  // namespace
