// The custom filter dialog and the filter builder dialog, run modally on the
// headless screen and answered with keys from inside their own loops: which
// filters the custom dialog can show, criteria round-tripped through it, the
// conditions it writes, the builder dialog's files (saved, loaded, refused
// when damaged or unwritable), applying, cancelling and its remembered bounds.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "lib/data/vlFilterConsts.h"
#include "lib/editors/buttons/vlButtons.h"
#include "lib/editors/buttons/vlRadioGroup.h"
#include "lib/editors/dates/vlDateUtils.h"
#include "lib/editors/dropdowns/vlComboBox.h"
#include "lib/editors/filter/vlFilterControlDialog.h"
#include "lib/editors/filter/vlFilterDialog.h"
#include "lib/editors/text/vlTextEdit.h"
#include "lib/editors/text/vlTextEditProperties.h"
#include "lib/foundation/vlVariants.h"
#include "platform/classes/Streams.h"
#include "platform/rtl/Conversions.h"
#include "platform/rtl/Finally.h"
#include "platform/rtl/Locale.h"
#include "platform/rtl/ResStrings.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/StdCtrls.h"
#include "tests/lib/editors/FilterSource.h"
#include "tests/lib/editors/ScreenSheet.h"
#include "tests/lib/foundation/ReferencePicture.h"
#include "tests/lib/lookandfeel/ControlFixture.h"
#include "tests/support/TestSupport.h"

using namespace win;
using filtertest::TFilterSource;

namespace {

// Column indexes into the test source, in the order each loaded row gives its values: a text name,
// an integer amount and a floating price.
constexpr Integer kName = 0, kAmount = 1, kPrice = 2;

// Gives the active form only while it is visible and modal, cast to T; otherwise nullptr. A step
// waiting on it therefore stays not ready while the dialog is still opening or has begun to close.
template <class T>
T* Active() {
  TForm* f = Screen->ActiveForm();
  return f && f->Visible() && f->FormState().Contains(fsModal) ? dynamic_cast<T*>(f) : nullptr;
}

// A modal form of the system (a file or message dialog) over the dialogs.
TForm* SystemDialog() {
  TForm* f = Screen->ActiveForm();
  if (!f || !f->Visible() || !f->FormState().Contains(fsModal)) return nullptr;
  // The two dialogs under test are excluded, so a step meant for a message or file dialog is not
  // satisfied by the filter dialog underneath it.
  if (dynamic_cast<TfmFilterControlDialog*>(f) || dynamic_cast<TvlFilterDialog*>(f)) return nullptr;
  return f;
}

// Steps run from inside whatever message loops run next (the dialogs'
// modal loops), each once its condition holds. The script wakes by a timer
// due at once, so the input a step queued (which comes before timers) is
// handled first. A step that never becomes ready, or a dialog left open
// after the last step, fails and is cancelled, so a failing test ends.
class TScript : public TObject {
  CL_CLASS(TScript, TObject)
 public:
  // Ready is polled on each wake until it returns true; Run is then called exactly once, and the
  // script moves on to the next step.
  struct TStep {
    std::function<bool()> Ready;
    std::function<void()> Run;
  };
  // Resets the step list and counters for a new run. The hidden window is created on the first
  // call only and reused afterwards, so one script can serve several dialog openings within a
  // test. Start must come before the blocking dialog call, because the steps only run from inside
  // that call's modal loop.
  void Start(std::vector<TStep> ASteps) {
    FSteps = std::move(ASteps);
    FNext = 0;
    FRounds = 0;
    if (!FWnd) FWnd = AllocateHWnd(TWndMethod(this, &TScript::WndProc));
    Wake();
  }
  // True once every step has run. It is also true after a step gave up, because the give-up path
  // jumps to the end; in that case a failure has already been recorded.
  bool Done() const { return FNext == FSteps.size(); }
  void Destroy() override {
    if (FWnd) DeallocateHWnd(FWnd);
    inherited::Destroy();
  }

 private:
  // Arms the single timer with the shortest delay and advances the manual clock by the same
  // amount, so the timer is due when the loop next checks timers rather than after real time
  // passes.
  void Wake() {
    SetTimer(FWnd, 1, USER_TIMER_MINIMUM, nullptr);
    AdvanceManualClock(USER_TIMER_MINIMUM);
  }
  // Messages other than the timer go to the default window procedure, so the hidden window behaves
  // normally.
  void WndProc(TMessage& Message) {
    if (Message.Msg != WM_TIMER) {
      Message.Result = DefWindowProcW(FWnd, Message.Msg, Message.WParam, Message.LParam);
      return;
    }
    // The timer is one-shot in effect: it is killed on every tick and re-armed through Wake only
    // when more polling is wanted.
    KillTimer(FWnd, 1);
    // After the last step the script keeps polling while any modal form is open. When none is open
    // it returns without waking again, so the script falls silent until the next Start.
    if (FNext >= FSteps.size()) {
      if (!Active<TForm>()) return;
      // The wait for a dialog to close after the last step is capped at 200 wakes. After that the
      // dialog is cancelled so the blocking show call returns.
      if (++FRounds > 200) {
        ADD_FAILURE() << "the dialog stayed open";
        Active<TForm>()->SetModalResult(mrCancel);
      } else {
        Wake();
      }
      return;
    }
    // FRounds is reset on progress, so the 200-wake limit counts the wait for each step
    // separately, not for the whole script.
    if (FSteps[FNext].Ready()) {
      FRounds = 0;
      FSteps[FNext++].Run();
    } else if (++FRounds > 200) {
      ADD_FAILURE() << "step " << FNext << " never became ready";
      FNext = FSteps.size();
      FRounds = 0;
      if (TForm* f = Screen->ActiveForm()) f->SetModalResult(mrCancel);
    }
    Wake();
  }
  // Steps of the current run; FNext is the index of the next one to wait for.
  std::vector<TStep> FSteps;
  size_t FNext{};
  // Consecutive wakes without progress, compared with the limit of 200.
  int FRounds{};
  // Hidden window that receives the WM_TIMER ticks; it is allocated by Start and freed in Destroy.
  HWND FWnd{};
};
CL_IMPLEMENT_CLASS(TScript)

class FilterDialogsTest : public controltest::ControlFixture {
 protected:
  void SetUp() override {
    ControlFixture::SetUp();
    // The source is owned by the fixture's form.
    Source = New<TFilterSource>(static_cast<TComponent*>(Form));
    // Five rows of (name, amount, price). In row order the amounts are 1, 2, 3, 7, 4 and the
    // prices 1.5, 2.5, 3.5, 0.5, 4.5. The last row's name is Null, for the blank and non-blank
    // cases.
    Source->Load({{u"ax", 1, 1.5}, {u"ab", 2, 2.5}, {u"bx", 3, 3.5}, {u"cx", 7, 0.5}, {Null(), 4, 4.5}});
    // With the filter active, Shown() reflects the criteria, so tests can check which rows a
    // dialog's result lets through.
    Source->DC->Filter()->SetActive(true);
    Script = New<TScript>();
    // The builder dialog's remembered bounds are global. Resetting them gives every test a first,
    // centred opening, whatever an earlier test did.
    vlFilterControlDialogBounds() = TvlFilterControlDialogBounds{};
  }
  void TearDown() override {
    // The script is freed before the base teardown; its Destroy releases the hidden window.
    Free(Script);
    ControlFixture::TearDown();
  }
  TvlDataFilterCriteria* Filter() { return Source->DC->Filter(); }
  TObject* Column(Integer I) { return Source->DC->GetItemField(I); }

  // The custom dialog for a column, answered by the steps.
  Boolean RunCustom(Integer AColumn, std::vector<TScript::TStep> ASteps) {
    // The script is started before the dialog call blocks in its modal loop; the call returns the
    // dialog's own result.
    Script->Start(std::move(ASteps));
    const Boolean r = vlShowFilterDialog(Filter(), Column(AColumn), Source->Properties[size_t(AColumn)], nullptr,
                                         nullptr, Source->DC->GetItemValueTypeClass(AColumn),
                                         Source->Columns[size_t(AColumn)]->Name());
    // Checked after the dialog has closed, so a dialog that closed before all steps ran is
    // reported.
    EXPECT_TRUE(Script->Done());
    return r;
  }
  // ADir is handed to the dialog; the save and open tests rely on it so that typed file names
  // resolve inside their temporary folder.
  Boolean RunBuilder(std::vector<TScript::TStep> ASteps, const String& ADir = String()) {
    Script->Start(std::move(ASteps));
    const Boolean r = vlShowFilterControlDialog(Source, nullptr, clDefault, nullptr, ADir, TNotifyEvent(),
                                                TNotifyEvent());
    EXPECT_TRUE(Script->Done());
    return r;
  }
  static TScript::TStep OnCustom(std::function<void(TvlFilterDialog*)> ARun) {
    // The dialog is looked up again when the step runs, not captured, because it exists only while
    // the modal call is in progress.
    return {[] { return Active<TvlFilterDialog>() != nullptr; }, [ARun] { ARun(Active<TvlFilterDialog>()); }};
  }
  static TScript::TStep OnBuilder(std::function<void(TfmFilterControlDialog*)> ARun) {
    return {[] { return Active<TfmFilterControlDialog>() != nullptr; },
            [ARun] { ARun(Active<TfmFilterControlDialog>()); }};
  }
  static TScript::TStep OnSystemDialog(std::function<void(TForm*)> ARun) {
    return {[] { return SystemDialog() != nullptr; }, [ARun] { ARun(SystemDialog()); }};
  }
  // Focuses a button and presses it with the space bar.
  void Press(TWinControl* AButton) {
    // Focus is set first so the space bar reaches this button and not whichever control held focus
    // before.
    AButton->SetFocus();
    Display.KeyPress(VK_SPACE);
  }
  // Types a file name into a file dialog and confirms it.
  TScript::TStep Answer(const String& AName) {
    // The text goes to whatever control has focus in the file dialog, and Enter confirms it.
    return OnSystemDialog([this, AName](TForm*) {
      Display.TypeText(AName);
      Display.KeyPress(VK_RETURN);
    });
  }

  TFilterSource* Source{};
  TScript* Script{};
};

// Switches the system locale, then tells the format controller that regional settings changed, so
// the editors' number formats follow the new locale.
void UseLocale(TSystemLocale L) {
  SetSystemLocale(L);
  vlFormatController()->RegionalSettingsChanged();
}

}  // namespace

// --- Which filters the custom dialog can show -------------------------------------------------------------

TEST_F(FilterDialogsTest, TheFiltersThatNeedTheBuilder) {
  using TBuild = std::function<void(TvlDataFilterCriteria*)>;
  TObject* name = Column(kName);
  TObject* amount = Column(kAmount);
  // Needs is the expected answer of vlFilterNeedsFilterControlDialog. The false cases show at most
  // one condition per item, or one AND or OR group of exactly two conditions on the same item
  // under an AND root.
  const struct {
    const char* Name;
    TBuild Build;
    Boolean Needs;
  } Cases[] = {
      {"empty", [](TvlDataFilterCriteria*) {}, false},
      {"like on one item, equal on another",
       [&](TvlDataFilterCriteria* F) {
         // A null parent adds the condition to the root. The last two arguments are the value and
         // the text shown for it.
         F->AddItem(nullptr, name, foLike, u"a%", u"a%");
         F->AddItem(nullptr, amount, foEqual, 2, u"2");
       },
       false},
      {"an AND group and an OR group on two items",
       [&](TvlDataFilterCriteria* F) {
         // Each item has its own group here, so neither group mixes items; the case expects no
         // builder.
         TvlFilterCriteriaItemList* g = F->Root()->AddItemList(fboAnd);
         F->AddItem(g, amount, foGreater, 1, u"1");
         F->AddItem(g, amount, foLess, 7, u"7");
         g = F->Root()->AddItemList(fboOr);
         F->AddItem(g, name, foLike, u"a%", u"a%");
         F->AddItem(g, name, foNotEqual, u"cx", u"cx");
       },
       false},
      {"two separate conditions on one item",
       [&](TvlDataFilterCriteria* F) {
         // Two loose conditions on one item are more than the custom dialog's single condition or
         // single group can hold.
         F->AddItem(nullptr, name, foLike, u"a%", u"a%");
         F->AddItem(nullptr, name, foNotLike, u"%b", u"%b");
       },
       true},
      {"a group and a condition on one item",
       [&](TvlDataFilterCriteria* F) {
         TvlFilterCriteriaItemList* g = F->Root()->AddItemList(fboOr);
         F->AddItem(g, amount, foEqual, 1, u"1");
         F->AddItem(g, amount, foEqual, 2, u"2");
         F->AddItem(nullptr, amount, foEqual, 3, u"3");
       },
       true},
      {"an OR root",
       [&](TvlDataFilterCriteria* F) {
         // The root is switched to OR even though only one condition follows; the case still
         // expects the builder.
         F->Root()->SetBoolOperatorKind(fboOr);
         F->AddItem(nullptr, name, foLike, u"a%", u"a%");
       },
       true},
      {"a NOT AND group",
       [&](TvlDataFilterCriteria* F) {
         TvlFilterCriteriaItemList* g = F->Root()->AddItemList(fboNotAnd);
         F->AddItem(g, amount, foGreater, 1, u"1");
         F->AddItem(g, amount, foLess, 7, u"7");
       },
       true},
      {"a group of two items",
       [&](TvlDataFilterCriteria* F) {
         TvlFilterCriteriaItemList* g = F->Root()->AddItemList(fboAnd);
         F->AddItem(g, amount, foGreater, 1, u"1");
         F->AddItem(g, name, foLike, u"a%", u"a%");
       },
       true},
      {"a group of three",
       [&](TvlDataFilterCriteria* F) {
         TvlFilterCriteriaItemList* g = F->Root()->AddItemList(fboOr);
         // Three conditions in one group; the display texts come from IntToStr, so they read 1, 2
         // and 3.
         for (Integer v : {1, 2, 3}) F->AddItem(g, amount, foEqual, v, IntToStr(v));
       },
       true},
      {"a group of one",
       [&](TvlDataFilterCriteria* F) { F->AddItem(F->Root()->AddItemList(fboOr), amount, foEqual, 1, u"1"); },
       true},
      {"between", [&](TvlDataFilterCriteria* F) { F->AddItem(nullptr, amount, foBetween, vlMakeVariantPair(1, 5), u"1;5"); },
       true},
      {"a date period", [&](TvlDataFilterCriteria* F) { F->AddItem(nullptr, amount, foToday, Null(), u""); }, true},
      {"a group holding a group",
       [&](TvlDataFilterCriteria* F) {
         TvlFilterCriteriaItemList* g = F->Root()->AddItemList(fboAnd);
         F->AddItem(g, amount, foGreater, 1, u"1");
         F->AddItem(g->AddItemList(fboOr), amount, foLess, 7, u"7");
       },
       true},
  };
  // Each case starts from a cleared filter.
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Name);
    Filter()->Clear();
    // The root is set back to AND explicitly, so the OR root built by one case cannot leak into
    // the cases after it, whatever Clear does with the root's operator.
    Filter()->Root()->SetBoolOperatorKind(fboAnd);
    C.Build(Filter());
    EXPECT_EQ(vlFilterNeedsFilterControlDialog(Filter()), C.Needs);
  }
}

// --- The custom dialog ------------------------------------------------------------------------------------------

// The dialog opens on the item's conditions and OK writes them back the
// same: the filter text and the records shown do not change, and the
// condition on another item stays.
TEST_F(FilterDialogsTest, TheCustomDialogRoundTripsTheItemsConditions) {
  TObject* name = Column(kName);
  TObject* amount = Column(kAmount);
  // Op1 and Op2 are the operators the dialog is expected to show in its two lists, and Or says
  // whether its OR button should be checked.
  const struct {
    const char* Name;
    Integer Column;
    std::function<void(TvlDataFilterCriteria*)> Build;
    TvlFilterControlOperator Op1, Op2;
    Boolean Or;
  } Cases[] = {
      {"like", kName, [&](TvlDataFilterCriteria* F) { F->AddItem(nullptr, name, foLike, u"a%", u"a%"); }, fcoLike,
       fcoNone, false},
      {"equal", kAmount, [&](TvlDataFilterCriteria* F) { F->AddItem(nullptr, amount, foEqual, 2, u"2"); }, fcoEqual,
       fcoNone, false},
      {"an AND group",
       kAmount,
       [&](TvlDataFilterCriteria* F) {
         TvlFilterCriteriaItemList* g = F->Root()->AddItemList(fboAnd);
         F->AddItem(g, amount, foGreater, 1, u"1");
         F->AddItem(g, amount, foLessEqual, 4, u"4");
       },
       fcoGreater, fcoLessEqual, false},
      {"an OR group",
       kName,
       [&](TvlDataFilterCriteria* F) {
         TvlFilterCriteriaItemList* g = F->Root()->AddItemList(fboOr);
         F->AddItem(g, name, foLike, u"a%", u"a%");
         F->AddItem(g, name, foEqual, u"cx", u"cx");
       },
       fcoLike, fcoEqual, true},
      {"blanks", kName, [&](TvlDataFilterCriteria* F) { F->AddItem(nullptr, name, foEqual, Null(), u"blank"); },
       fcoBlanks, fcoNone, false},
      {"non-blanks", kName,
       [&](TvlDataFilterCriteria* F) { F->AddItem(nullptr, name, foNotEqual, Null(), u"blank"); }, fcoNonBlanks,
       fcoNone, false},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Name);
    Filter()->Clear();
    // A condition on another item, which the dialog leaves alone (the
    // item's own conditions are written anew after it).
    Filter()->AddItem(nullptr, Column(kPrice), foGreater, 0.0, u"0");
    C.Build(Filter());
    // The filter text and the visible rows are captured before the dialog opens, so OK with no
    // edits must reproduce both exactly.
    const String text = Filter()->FilterText();
    const std::vector<Integer> shown = Source->Shown();
    TvlFilterControlOperator op1{}, op2{};
    Boolean orChecked = false;
    // The dialog's state is read inside its own modal loop, then Enter closes it with OK.
    EXPECT_TRUE(RunCustom(C.Column, {OnCustom([&](TvlFilterDialog* D) {
                                       op1 = D->Operator(D->cbOperator1);
                                       op2 = D->Operator(D->cbOperator2);
                                       orChecked = D->rbOr->Checked();
                                       Display.KeyPress(VK_RETURN);
                                     })}));
    EXPECT_EQ(op1, C.Op1);
    EXPECT_EQ(op2, C.Op2);
    EXPECT_EQ(orChecked, C.Or);
    EXPECT_EQ(UTF16ToUTF8(Filter()->FilterText()), UTF16ToUTF8(text));
    EXPECT_EQ(Source->Shown(), shown);
  }
}

// Keys alone: a value typed in the locale's own way ("1,5" in Turkish,
// "1.5" in English) filters by the number; Escape changes nothing.
TEST_F(FilterDialogsTest, TheCustomDialogWithKeysInTurkishAndEnglish) {
  // The locale is restored even if an assertion in the loop fails, so later tests see the original
  // number format.
  const TSystemLocale saved = SystemLocale();
  Finally restore([&] { UseLocale(saved); });
  const struct {
    TSystemLocale Locale;
    const char16_t* Text;
  } Cases[] = {{TSystemLocale::Turkish, u"1,5"}, {TSystemLocale::EnglishUS, u"1.5"}};
  for (const auto& C : Cases) {
    SCOPED_TRACE(UTF16ToUTF8(C.Text));
    UseLocale(C.Locale);
    Filter()->Clear();
    // The Tab and the typing are separate steps, so the focus change is handled before the text
    // arrives. Without that, queued input would go to the control that had focus when the keys
    // were sent.
    EXPECT_FALSE(RunCustom(kPrice, {OnCustom([&](TvlFilterDialog*) { Display.KeyPress(VK_TAB); }),
                                    OnCustom([&](TvlFilterDialog*) {
                                      Display.TypeText(C.Text);
                                      // The first reverts the typed value, the second closes.
                                      Display.KeyPress(VK_ESCAPE);
                                      Display.KeyPress(VK_ESCAPE);
                                    })}));
    // Cancelled with the value typed, the dialog must leave the filter empty.
    EXPECT_TRUE(Filter()->IsEmpty());
    String caption;
    // Enter in the value editor validates it; Tab leaves it, Enter presses OK.
    EXPECT_TRUE(RunCustom(kPrice, {OnCustom([&](TvlFilterDialog* D) {
                                     caption = D->Caption();
                                     Display.KeyPress(VK_TAB);
                                   }),
                                   OnCustom([&](TvlFilterDialog*) {
                                     // Tab leaves the value editor; the next step's Enter then
                                     // reaches the dialog and presses OK.
                                     Display.TypeText(C.Text);
                                     Display.KeyPress(VK_TAB);
                                   }),
                                   OnCustom([&](TvlFilterDialog*) { Display.KeyPress(VK_RETURN); })}));
    EXPECT_EQ(caption, u"Custom Filter");
    // Only row 0 has a price of 1.5; the others are 2.5, 3.5, 0.5 and 4.5. The value is therefore
    // parsed as the number 1.5 in both locales, with the locale's own decimal separator.
    EXPECT_EQ(Source->Shown(), (std::vector<Integer>{0}));
    ASSERT_EQ(Filter()->Root()->Count(), 1);
    auto* item = static_cast<TvlFilterCriteriaItem*>(Filter()->Root()->Items(0));
    // No operator is chosen in these steps, so the equal condition comes from the operator the
    // dialog starts with for the price column.
    EXPECT_EQ(item->OperatorKind(), foEqual);
    EXPECT_DOUBLE_EQ(item->Value().AsDouble(), 1.5);
  }
}

// Enter and Escape in every field: Enter closes with OK (on the Cancel
// button it presses Cancel), Escape closes with Cancel; over a dropped-down
// operator list both close the list only.
TEST_F(FilterDialogsTest, EnterAndEscapeInEveryFieldOfTheCustomDialog) {
  using TField = TWinControl* (*)(TvlFilterDialog*);
  // Each entry gives back one focusable control of the dialog. The lambdas capture nothing, so
  // they convert to the plain function pointer type.
  const struct {
    const char* Name;
    TField Field;
  } Fields[] = {
      {"first operator", [](TvlFilterDialog* D) -> TWinControl* { return D->cbOperator1; }},
      {"first value", [](TvlFilterDialog* D) -> TWinControl* { return D->Edit1(); }},
      {"AND", [](TvlFilterDialog* D) -> TWinControl* { return D->rbAnd; }},
      {"OR", [](TvlFilterDialog* D) -> TWinControl* { return D->rbOr; }},
      {"second operator", [](TvlFilterDialog* D) -> TWinControl* { return D->cbOperator2; }},
      {"second value", [](TvlFilterDialog* D) -> TWinControl* { return D->Edit2(); }},
      {"OK", [](TvlFilterDialog* D) -> TWinControl* { return D->btnOK; }},
      {"Cancel", [](TvlFilterDialog* D) -> TWinControl* { return D->btnCancel; }},
  };
  for (const auto& F : Fields) {
    for (UINT key : {UINT(VK_RETURN), UINT(VK_ESCAPE)}) {
      SCOPED_TRACE(std::string(F.Name) + (key == VK_RETURN ? " Enter" : " Escape"));
      Filter()->Clear();
      // The expected result of each run: only Enter on a control other than Cancel should close
      // with OK.
      const Boolean ok = key == VK_RETURN && std::string(F.Name) != "Cancel";
      // Focus is set in one step and the key pressed in the next, so the focus change is fully
      // handled before the key is delivered.
      EXPECT_EQ(RunCustom(kAmount, {OnCustom([&](TvlFilterDialog* D) { F.Field(D)->SetFocus(); }),
                                    OnCustom([&](TvlFilterDialog*) { Display.KeyPress(key); })}),
                ok);
      // OK on an untouched dialog still writes a condition for the amount column. The filter is
      // therefore non-empty exactly when the dialog answered OK.
      EXPECT_EQ(Filter()->IsEmpty(), !ok);
    }
  }
  for (UINT key : {UINT(VK_RETURN), UINT(VK_ESCAPE)}) {
    SCOPED_TRACE(key == VK_RETURN ? "Enter over the list" : "Escape over the list");
    Boolean dropped = false, closedOnly = false;
    // Each run ends with a final Escape, so the result is False for both keys; the checks are on
    // the state in the middle of the run.
    EXPECT_FALSE(RunCustom(kAmount, {OnCustom([&](TvlFilterDialog* D) {
                                       D->cbOperator2->SetFocus();
                                       // Alt+Down drops the second operator's list.
                                       Display.KeyDown(VK_MENU);
                                       Display.KeyPress(VK_DOWN);
                                       Display.KeyUp(VK_MENU);
                                     }),
                                     OnCustom([&](TvlFilterDialog* D) {
                                       dropped = D->cbOperator2->DroppedDown();
                                       Display.KeyPress(key);
                                     }),
                                     OnCustom([&](TvlFilterDialog* D) {
                                       // The dialog must still be visible while its list is
                                       // closed, meaning the key was used up by the list.
                                       closedOnly = D->Visible() && !D->cbOperator2->DroppedDown();
                                       Display.KeyPress(VK_ESCAPE);
                                     })}));
    EXPECT_TRUE(dropped);
    EXPECT_TRUE(closedOnly);
  }
}

// A value the item's type cannot take keeps the dialog open with a message.
class TExceptionLog : public TObject {
  CL_CLASS(TExceptionLog, TObject)
 public:
  std::vector<String> Messages;
  void Add(TObject*, const Exception& E) { Messages.push_back(E.Message()); }
};
CL_IMPLEMENT_CLASS(TExceptionLog)

TEST_F(FilterDialogsTest, AnInvalidValueKeepsTheCustomDialogOpen) {
  TExceptionLog* log = New<TExceptionLog>();
  // The handler is installed for this test only, and removed with the log freed even when an
  // expectation fails.
  Application->SetOnException(TExceptionEvent(log, &TExceptionLog::Add));
  Finally restore([&] {
    Application->SetOnException(TExceptionEvent());
    Free(log);
  });
  Boolean open = false;
  // "abc" cannot be an amount; Enter should report it and leave the dialog open rather than close
  // it.
  EXPECT_FALSE(RunCustom(kAmount, {OnCustom([&](TvlFilterDialog* D) {
                                     D->Edit1()->SetFocus();
                                     Display.TypeText(u"abc");
                                     Display.KeyPress(VK_RETURN);
                                   }),
                                   OnCustom([&](TvlFilterDialog* D) {
                                     open = D->Visible();
                                     // As in the locale test, the first Escape reverts the editor
                                     // and the second closes the dialog with Cancel.
                                     Display.KeyPress(VK_ESCAPE);
                                     Display.KeyPress(VK_ESCAPE);
                                   })}));
  EXPECT_TRUE(open);
  // Exactly one report: the rejected value must not be raised twice or surface again on cancel.
  ASSERT_EQ(log->Messages.size(), 1u);
  EXPECT_EQ(log->Messages[0], u"Invalid value");
  EXPECT_TRUE(Filter()->IsEmpty());
}

// What OK writes: an empty second operator writes one condition even with a
// value in the second editor; blanks become equal-to-Null shown as "blank";
// two operators make a group joined as the radio buttons say.
TEST_F(FilterDialogsTest, TheConditionsTheCustomDialogWrites) {
  // The expected tree after OK. Kind, Null and Display describe the first condition, taken from
  // inside the group when GroupCount is 0 or more.
  struct TWritten {
    Integer Count;  // the root's children
    Integer GroupCount;  // -1: the first child is a condition
    TvlFilterBoolOperatorKind Join;
    TvlFilterOperatorKind Kind;
    Boolean Null;
    const char16_t* Display;
  };
  const struct {
    const char* Name;
    std::function<void(TvlFilterDialog*)> Set;
    TWritten Want;
  } Cases[] = {
      {"empty second operator with a value typed",
       [](TvlFilterDialog* D) {
         D->SetOperator(D->cbOperator1, fcoGreater);
         D->Edit1()->SetEditValue(2);
         D->Edit2()->SetEditValue(5);
       },
       {1, -1, fboAnd, foGreater, false, u"2"}},
      {"blanks",
       [](TvlFilterDialog* D) {
         // The value typed here must be ignored: blanks write a Null value whatever the editor
         // holds.
         D->SetOperator(D->cbOperator1, fcoBlanks);
         D->Edit1()->SetEditValue(3);
       },
       {1, -1, fboAnd, foEqual, true, u"blank"}},
      {"non-blanks", [](TvlFilterDialog* D) { D->SetOperator(D->cbOperator1, fcoNonBlanks); },
       {1, -1, fboAnd, foNotEqual, true, u"blank"}},
      {"an OR group",
       [](TvlFilterDialog* D) {
         D->SetOperator(D->cbOperator1, fcoLess);
         D->Edit1()->SetEditValue(2);
         D->SetOperator(D->cbOperator2, fcoGreater);
         D->Edit2()->SetEditValue(5);
         D->rbOr->SetCheckedProp(true);
       },
       {1, 2, fboOr, foLess, false, u"2"}},
      {"an AND group",
       [](TvlFilterDialog* D) {
         D->SetOperator(D->cbOperator1, fcoGreaterEqual);
         D->Edit1()->SetEditValue(2);
         D->SetOperator(D->cbOperator2, fcoNotEqual);
         D->Edit2()->SetEditValue(3);
       },
       {1, 2, fboAnd, foGreaterEqual, false, u"2"}},
  };
  // Every case starts from an OR root holding an amount = 9 condition, so each case also checks
  // that the root is switched to AND and the old condition is replaced.
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Name);
    Filter()->Clear();
    // An OR root becomes AND; the item's old conditions go.
    Filter()->Root()->SetBoolOperatorKind(fboOr);
    Filter()->AddItem(nullptr, Column(kAmount), foEqual, 9, u"9");
    EXPECT_TRUE(RunCustom(kAmount, {OnCustom([&](TvlFilterDialog* D) {
                                      C.Set(D);
                                      Display.KeyPress(VK_RETURN);
                                    })}));
    TvlFilterCriteriaItemList* root = Filter()->Root();
    EXPECT_EQ(root->BoolOperatorKind(), fboAnd);
    ASSERT_EQ(root->Count(), C.Want.Count);
    // Count is 1 in every case, so the old amount = 9 condition must be gone and only the newly
    // written condition or group remains.
    TvlCustomFilterCriteriaItem* first = root->Items(0);
    if (C.Want.GroupCount >= 0) {
      ASSERT_TRUE(first->IsGroup());
      auto* group = static_cast<TvlFilterCriteriaItemList*>(first);
      EXPECT_EQ(group->Count(), C.Want.GroupCount);
      EXPECT_EQ(group->BoolOperatorKind(), C.Want.Join);
      first = group->Items(0);
    }
    ASSERT_FALSE(first->IsGroup());
    auto* item = static_cast<TvlFilterCriteriaItem*>(first);
    EXPECT_EQ(item->OperatorKind(), C.Want.Kind);
    EXPECT_EQ(VarIsNull(item->Value()), C.Want.Null);
    EXPECT_EQ(UTF16ToUTF8(item->DisplayValue()), UTF16ToUTF8(C.Want.Display));
    // Looking up the amount column must land on the condition just checked, which for a group is
    // its first child.
    EXPECT_EQ(Filter()->FindItemByItemLink(Column(kAmount)), item);
  }
}

// A Null value is shown with the translated "blank" text, in the custom
// dialog and in the filter builder alike.
TEST_F(FilterDialogsTest, TheBlankTextIsTheTranslatedOne) {
  static const auto Translate = [](PResStringRec R) -> String {
    return R == &vlSFilterBlankCaption ? String(u"bo\u015F") : DefaultLoadResString(R);
  };
  // The previous loaders are restored after the test, so the replaced text does not reach other
  // tests.
  TResStringLoaders old = SetResStringLoaders({Translate, nullptr, nullptr});
  Finally restore([&] { SetResStringLoaders(old); });
  Filter()->Clear();
  EXPECT_TRUE(RunCustom(kName, {OnCustom([&](TvlFilterDialog* D) {
                          D->SetOperator(D->cbOperator1, fcoBlanks);
                          Display.KeyPress(VK_RETURN);
                        })}));
  ASSERT_EQ(Filter()->Root()->Count(), 1);
  EXPECT_EQ(static_cast<TvlFilterCriteriaItem*>(Filter()->Root()->Items(0))->DisplayValue(), u"bo\u015F");

  // A builder control placed on the fixture's form, to check that the builder writes the same text
  // as the dialog.
  TvlFilterControl* builder = Add<TvlFilterControl>(0, 0, 300, 200);
  builder->LinkTo(Source);
  const TvlFilterControlOperator ops[] = {fcoBlanks, fcoEqual, fcoToday};
  for (TvlFilterControlOperator op : ops) {
    SCOPED_TRACE(int(op));
    builder->Clear();
    // Adds one condition row; row 1 is then read as that condition.
    builder->AddCondition(nullptr);
    auto* row = static_cast<TvlConditionViewInfo*>(builder->Rows(1));
    // Today is set on the amount column. Blanks, an equal with no value entered, and a date period
    // all carry no value, and each must show the translated blank text.
    row->SetItemIndex(op == fcoToday ? kAmount : kName);
    row->SetOperator(op);
    // The rows are written into the builder's own criteria, and the first root child is read back
    // from there.
    builder->WriteRowsToCriteria();
    auto* leaf = dynamic_cast<TvlFilterCriteriaItem*>(builder->Criteria()->Root()->Items(0));
    ASSERT_NE(leaf, nullptr);
    EXPECT_EQ(leaf->DisplayValue(), u"bo\u015F");
  }
}

// The wildcards are valid characters of a text value editor and the hints
// show only while its operator is like or not like.
TEST_F(FilterDialogsTest, WildcardsFollowTheLikeOperators) {
  // The dialog is built without being shown, so its state can be read directly with no script; it
  // is freed at scope exit.
  TvlFilterDialog* D = New<TvlFilterDialog>(static_cast<TvlFilterCriteria*>(Filter()), static_cast<TFont*>(nullptr),
                                           static_cast<TvlLookAndFeel*>(nullptr),
                                           Source->DC->GetItemValueTypeClass(kName), String(u"Name"),
                                           static_cast<TvlCustomEditProperties*>(Source->Properties[kName]),
                                           Column(kName));
  Finally freeDialog([&] { Free(D); });
  // The set of characters the given editor currently accepts.
  auto chars = [](TvlCustomEdit* E) {
    return static_cast<TvlCustomTextEditProperties*>(E->ActiveProperties())->ValidChars();
  };
  EXPECT_EQ(D->Operator(D->cbOperator1), fcoLike);  // a string item starts with like
  EXPECT_EQ(D->lblSingle->Caption(), u"Use _ to represent any single character");
  EXPECT_EQ(D->lblSeries->Caption(), u"Use % to represent any series of characters");
  // In1 and In2 say whether the wildcards are valid in the first and second value editor, and
  // Hints whether the two hint labels show. For equal then not-like, only the second editor takes
  // % and the hints show because one operator is a like operator.
  const struct {
    TvlFilterControlOperator Op1, Op2;
    Boolean In1, In2, Hints;
  } Cases[] = {
      {fcoLike, fcoNone, true, false, true},    {fcoEqual, fcoNone, false, false, false},
      {fcoEqual, fcoNotLike, false, true, true}, {fcoNotLike, fcoLike, true, true, true},
      {fcoLess, fcoEqual, false, false, false},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(int(&C - Cases));
    D->SetOperator(D->cbOperator1, C.Op1);
    D->SetOperator(D->cbOperator2, C.Op2);
    // When no second operator is wanted, the first entry of the second list is selected directly.
    if (C.Op2 == fcoNone) D->cbOperator2->SetItemIndex(0);
    EXPECT_EQ(chars(D->Edit1()).Contains(Byte('%')), C.In1);
    EXPECT_EQ(chars(D->Edit1()).Contains(Byte('_')), C.In1);
    EXPECT_EQ(chars(D->Edit2()).Contains(Byte('%')), C.In2);
    EXPECT_EQ(D->lblSingle->Visible(), C.Hints);
    EXPECT_EQ(D->lblSeries->Visible(), C.Hints);
  }
  // Without like support the like operators are not offered.
  EXPECT_GE(D->cbOperator1->Properties()->Items()->IndexOf(u"like"), 0);
  // Like support is turned off for the second dialog only and turned back on at scope exit.
  Filter()->SetSupportedLike(false);
  Finally like([&] { Filter()->SetSupportedLike(true); });
  TvlFilterDialog* noLike = New<TvlFilterDialog>(
      static_cast<TvlFilterCriteria*>(Filter()), static_cast<TFont*>(nullptr), static_cast<TvlLookAndFeel*>(nullptr),
      Source->DC->GetItemValueTypeClass(kName), String(u"Name"),
      static_cast<TvlCustomEditProperties*>(Source->Properties[kName]), Column(kName));
  EXPECT_FALSE(noLike->GetSupportedOperators().Contains(fcoLike));
  // Without like, a text item starts with equal rather than like.
  EXPECT_EQ(noLike->Operator(noLike->cbOperator1), fcoEqual);
  Free(noLike);
}

TEST_F(FilterDialogsTest, NoDialogWithoutAFilterEditHelper) {
  // Without edit properties for the item, the call returns False at once. No modal form is shown,
  // so no script is started and the fixture's form stays active.
  EXPECT_FALSE(vlShowFilterDialog(Filter(), Column(kName), nullptr, nullptr, nullptr,
                                  Source->DC->GetItemValueTypeClass(kName), u"Name"));
  EXPECT_EQ(Screen->ActiveForm(), Form);
}

// --- The filter builder dialog -----------------------------------------------------------------------------------

// First use: centred, the designed size, "untitled.flt" in the caption; moved
// and resized, the next opening takes that place and size.
TEST_F(FilterDialogsTest, TheBuilderDialogIsCentredFirstThenRemembersItsBounds) {
  TRect first{}, second{};
  String caption;
  TPoint client{};
  // The dialog is moved and resized, then cancelled; the bounds must be remembered even though the
  // dialog closed with Cancel.
  EXPECT_FALSE(RunBuilder({OnBuilder([&](TfmFilterControlDialog* D) {
    first = D->BoundsRect();
    caption = D->Caption();
    client = TPoint{D->ClientWidth(), D->ClientHeight()};
    D->SetBounds(30, 40, 600, 300);
    Display.KeyPress(VK_ESCAPE);
  })}));
  EXPECT_EQ(caption, u"Filter builder - [untitled.flt]");
  // The client size as laid out by the form on its first opening.
  EXPECT_EQ(client.X, 552);
  EXPECT_EQ(client.Y, 316);
  // Integer halving allows a difference of one pixel between the dialog's centre and the screen's
  // centre.
  EXPECT_NEAR((first.Left + first.Right) / 2, Screen->Width() / 2, 1);
  EXPECT_NEAR((first.Top + first.Bottom) / 2, Screen->Height() / 2, 1);
  const TvlFilterControlDialogBounds& b = vlFilterControlDialogBounds();
  EXPECT_EQ((std::vector<int>{b.Left, b.Top, b.Width, b.Height}), (std::vector<int>{30, 40, 600, 300}));
  EXPECT_FALSE(RunBuilder({OnBuilder([&](TfmFilterControlDialog* D) {
    second = D->BoundsRect();
    Display.KeyPress(VK_ESCAPE);
  })}));
  // The remembered left, top, width and height as a rectangle: 30 + 600 gives a right edge of 630,
  // and 40 + 300 a bottom edge of 340.
  EXPECT_EQ(second, (TRect{30, 40, 630, 340}));
}

// Apply applies and keeps the dialog open; Cancel after it keeps the
// applied filter and answers False; OK applies and answers True.
TEST_F(FilterDialogsTest, ApplyOkAndCancel) {
  // Amount = 1 leaves only row 0 visible before the dialog opens.
  Filter()->AddItem(nullptr, Column(kAmount), foEqual, 1, u"1");
  Boolean openAfterApply = false;
  std::vector<Integer> shownAfterApply;
  EXPECT_FALSE(RunBuilder({OnBuilder([&](TfmFilterControlDialog* D) {
                             D->FilterControl()->Clear();
                             // Apply with a cleared builder applies an empty filter, so all five
                             // rows show while the dialog is still open.
                             Press(D->btApply);
                           }),
                           OnBuilder([&](TfmFilterControlDialog* D) {
                             openAfterApply = D->Visible();
                             shownAfterApply = Source->Shown();
                             Press(D->btCancel);
                           })}));
  EXPECT_TRUE(openAfterApply);
  EXPECT_EQ(shownAfterApply, (std::vector<Integer>{0, 1, 2, 3, 4}));
  // Cancel after Apply does not undo what Apply did: the filter stays empty even though the call
  // returned False.
  EXPECT_TRUE(Filter()->IsEmpty());
  EXPECT_TRUE(RunBuilder({OnBuilder([&](TfmFilterControlDialog* D) {
    // A condition with no value entered is still written: the root ends with one child.
    D->FilterControl()->AddCondition(nullptr);  // Name like, no value yet
    Press(D->btOk);
  })}));
  EXPECT_EQ(Filter()->Root()->Count(), 1);
}

// Save As writes the filter file and names it in the caption; Open reads it back.
TEST_F(FilterDialogsTest, TheBuilderDialogSavesAndOpensAFilterFile) {
  // A fresh folder per run, passed to the dialog so the typed names resolve inside it.
  const std::string dir = testing_support::MakeTempDir("filterdialog");
  Filter()->AddItem(nullptr, Column(kAmount), foGreater, 2, u"2");
  String text, savedCaption, openedCaption, openedText;
  EXPECT_FALSE(RunBuilder({OnBuilder([&](TfmFilterControlDialog* D) {
                             text = D->FilterControl()->FilterText();
                             Press(D->btSave);
                           }),
                           Answer(u"saved"),
                           OnBuilder([&](TfmFilterControlDialog* D) {
                             savedCaption = D->Caption();
                             // The builder is cleared before Open, so the text compared afterwards
                             // must have come back from the file.
                             D->FilterControl()->Clear();
                             Press(D->btOpen);
                           }),
                           Answer(u"saved.flt"),
                           OnBuilder([&](TfmFilterControlDialog* D) {
                             openedCaption = D->Caption();
                             openedText = D->FilterControl()->FilterText();
                             Display.KeyPress(VK_ESCAPE);
                           })},
                          UTF8ToUTF16(dir)));
  EXPECT_EQ(savedCaption, u"Filter builder - [saved.flt]");
  EXPECT_EQ(openedCaption, u"Filter builder - [saved.flt]");
  EXPECT_EQ(UTF16ToUTF8(text), "(Amount > 2)");
  EXPECT_EQ(UTF16ToUTF8(openedText), UTF16ToUTF8(text));
  std::ifstream saved(dir + "/saved.flt", std::ios::binary);
  // The first byte of the written file is checked, to confirm the file was written to disk.
  EXPECT_EQ(saved.get(), 0xFE);
}

// A damaged, cut short, empty or foreign file is named in a message over the
// dialog; the filter, the caption and the dialog stay. A place that cannot
// be written is said the same way.
TEST_F(FilterDialogsTest, BadFilterFilesAreRefusedInTheDialog) {
  const std::string dir = testing_support::MakeTempDir("filterdialogbad");
  Filter()->AddItem(nullptr, Column(kAmount), foGreater, 2, u"2");
  // A second builder linked to the same source saves the current filter, giving an intact file to
  // damage.
  TvlFilterControl* probe = Add<TvlFilterControl>(0, 0, 100, 100);
  probe->LinkTo(Source);
  TMemoryStream* good = New<TMemoryStream>();
  Finally freeGood([&] { Free(good); });
  probe->SaveToStream(good);
  // The intact file's bytes; the cut case drops its last three.
  const std::string whole(static_cast<const char*>(good->Memory()), size_t(good->Size()));
  const struct {
    const char* Name;
    std::string Bytes;
    // Says is a phrase the error message must contain, next to the file's name.
    const char* Says;
  } Files[] = {
      {"cut", whole.substr(0, whole.size() - 3), "is cut short"},
      {"empty", std::string(), "is empty"},
      {"foreign", "<html>not a filter</html>", "is not a filter file"},
      {"damaged", std::string("\xFE\xFF\xFF\xFF\x09\x00\x00\x00\x00", 9), "is damaged at byte 5"},
  };
  // Each sample is written as <Name>.flt in the temporary folder.
  for (const auto& F : Files) std::ofstream(dir + "/" + F.Name + ".flt", std::ios::binary) << F.Bytes;
  // A folder with a filter file's name, so saving under that name must fail.
  mkdir((dir + "/folder.flt").c_str(), 0755);  // a name that cannot be written as a file
  // The builder text and the filter text before any attempt, which every refused file or save must
  // leave unchanged.
  const String text = probe->FilterText();
  const std::string bytes = UTF16ToUTF8(Filter()->FilterText());
  struct TSeen {
    String Message, Caption, Text;
    Boolean Open{};
  };
  // Opens the builder, presses the given button, answers the file dialog, and records the
  // message's text before dismissing it with Enter. It then records what the builder shows and
  // cancels. The message is located by its component name.
  auto run = [&](TvlButton* TfmFilterControlDialog::*AButton, const String& AName) {
    TSeen seen;
    EXPECT_FALSE(RunBuilder({OnBuilder([&](TfmFilterControlDialog* D) { Press(D->*AButton); }), Answer(AName),
                             OnSystemDialog([&](TForm* M) {
                               if (auto* l = dynamic_cast<TControl*>(M->FindComponent(u"Message")))
                                 seen.Message = l->Caption();
                               Display.KeyPress(VK_RETURN);
                             }),
                             OnBuilder([&](TfmFilterControlDialog* D) {
                               seen.Open = D->Visible();
                               seen.Caption = D->Caption();
                               seen.Text = D->FilterControl()->FilterText();
                               Display.KeyPress(VK_ESCAPE);
                             })},
                            UTF8ToUTF16(dir)));
    return seen;
  };
  for (const auto& F : Files) {
    SCOPED_TRACE(F.Name);
    // Each refused file must leave the builder open, the caption unnamed and the filter text as it
    // was.
    const TSeen seen = run(&TfmFilterControlDialog::btOpen, UTF8ToUTF16(std::string(F.Name) + ".flt"));
    EXPECT_NE(UTF16ToUTF8(seen.Message).find(F.Says), std::string::npos) << UTF16ToUTF8(seen.Message);
    EXPECT_NE(UTF16ToUTF8(seen.Message).find(std::string(F.Name) + ".flt"), std::string::npos);
    EXPECT_TRUE(seen.Open);
    EXPECT_EQ(seen.Caption, u"Filter builder - [untitled.flt]");
    EXPECT_EQ(UTF16ToUTF8(seen.Text), UTF16ToUTF8(text));
  }
  const TSeen seen = run(&TfmFilterControlDialog::btSave, u"folder.flt");
  EXPECT_NE(UTF16ToUTF8(seen.Message).find("folder.flt"), std::string::npos) << UTF16ToUTF8(seen.Message);
  EXPECT_TRUE(seen.Open);
  EXPECT_EQ(seen.Caption, u"Filter builder - [untitled.flt]");
  // The filter behind the dialog is compared as UTF-8 with its text before any attempt, since each
  // run ended with Escape.
  EXPECT_EQ(UTF16ToUTF8(Filter()->FilterText()), bytes);
}

// A handler that frees what the dialog was opened for. The builder's link
// goes (the apply handler frees the filtered component): the dialog stays
// open and goes on applying to nothing. The custom dialog's item goes while
// it is open: the dialog closes as cancelled and writes nothing.
class TSourceFreer : public TObject {
  CL_CLASS(TSourceFreer, TObject)
 public:
  TComponent* Victim{};
  int Runs = 0;
  // Every call is counted; FreeAndNil leaves Victim null, so the object is freed only on the first
  // call.
  void Notify(TObject*) {
    ++Runs;
    FreeAndNil(Victim);
  }
};
CL_IMPLEMENT_CLASS(TSourceFreer)

TEST_F(FilterDialogsTest, TheFilteredComponentFreedWhileTheBuilderIsOpen) {
  Filter()->AddItem(nullptr, Column(kAmount), foEqual, 1, u"1");
  TSourceFreer* freer = New<TSourceFreer>();
  Finally freeFreer([&] { Free(freer); });
  freer->Victim = Source;
  Boolean openAfterApply = false;
  // The script is started directly because the source pointer must be passed to the dialog while
  // it is still alive.
  Script->Start({OnBuilder([&](TfmFilterControlDialog* D) { Press(D->btApply); }),
                 OnBuilder([&](TfmFilterControlDialog* D) {
                   openAfterApply = D->Visible();
                   // The second Apply runs after the source has been freed; the dialog must
                   // neither crash nor close.
                   Press(D->btApply);
                 }),
                 OnBuilder([&](TfmFilterControlDialog* D) { Press(D->btOk); })});
  EXPECT_TRUE(vlShowFilterControlDialog(Source, nullptr, clDefault, nullptr, String(), TNotifyEvent(),
                                        TNotifyEvent(freer, &TSourceFreer::Notify)));
  // The object Source named was freed by the handler, so the fixture's pointer is cleared.
  Source = nullptr;
  EXPECT_TRUE(Script->Done());
  EXPECT_TRUE(openAfterApply);
  // At least one Apply reached the handler, so the source really was freed while the dialog was
  // open.
  EXPECT_GE(freer->Runs, 1);
}

TEST_F(FilterDialogsTest, TheFilteredItemFreedWhileTheCustomDialogIsOpen) {
  // The item is a component, as a grid's items are; it goes with the source.
  Script->Start({OnCustom([&](TvlFilterDialog*) {
    // The source owns the items, so freeing it takes away the item the dialog was opened for;
    // Enter must then not write anything.
    FreeAndNil(Source);
    Display.KeyPress(VK_RETURN);
  })});
  // The arguments are evaluated before the dialog opens, so Source is read here while it still
  // exists; the step frees it later, from inside the dialog's loop.
  EXPECT_FALSE(vlShowFilterDialog(Filter(), Source->Columns[kAmount], Source->Properties[kAmount], nullptr,
                                  nullptr, Source->DC->GetItemValueTypeClass(kAmount), u"Amount"));
  EXPECT_TRUE(Script->Done());
}

// Escape in every field closes the builder dialog with Cancel; Enter on
// OK closes it with OK and on Cancel with Cancel, Enter on Apply applies and
// keeps it open.
TEST_F(FilterDialogsTest, EnterAndEscapeInEveryFieldOfTheBuilderDialog) {
  using TField = TWinControl* (*)(TfmFilterControlDialog*);
  const struct {
    const char* Name;
    TField Field;
  } Fields[] = {
      {"builder", [](TfmFilterControlDialog* D) -> TWinControl* { return D->FilterControl(); }},
      {"Open", [](TfmFilterControlDialog* D) -> TWinControl* { return D->btOpen; }},
      {"Save As", [](TfmFilterControlDialog* D) -> TWinControl* { return D->btSave; }},
      {"OK", [](TfmFilterControlDialog* D) -> TWinControl* { return D->btOk; }},
      {"Cancel", [](TfmFilterControlDialog* D) -> TWinControl* { return D->btCancel; }},
      {"Apply", [](TfmFilterControlDialog* D) -> TWinControl* { return D->btApply; }},
  };
  for (const auto& F : Fields) {
    SCOPED_TRACE(F.Name);
    // Escape with focus on any control, the Cancel and Apply buttons included, must close with
    // Cancel.
    EXPECT_FALSE(RunBuilder({OnBuilder([&](TfmFilterControlDialog* D) { F.Field(D)->SetFocus(); }),
                             OnBuilder([&](TfmFilterControlDialog*) { Display.KeyPress(VK_ESCAPE); })}));
  }
  // Ok is the expected result of the call, and Applied whether the cleared builder must have
  // emptied the filter.
  const struct {
    const char* Name;
    TField Field;
    Boolean Ok, Applied;
  } Enters[] = {
      {"OK", Fields[3].Field, true, true},
      {"Cancel", Fields[4].Field, false, false},
      {"Apply", Fields[5].Field, false, true},
  };
  for (const auto& E : Enters) {
    SCOPED_TRACE(E.Name);
    Filter()->Clear();
    // Each case starts from amount = 1, so an emptied filter shows that the cleared builder was
    // applied.
    Filter()->AddItem(nullptr, Column(kAmount), foEqual, 1, u"1");
    Boolean open = false;
    std::vector<TScript::TStep> steps = {OnBuilder([&](TfmFilterControlDialog* D) {
                                           D->FilterControl()->Clear();
                                           E.Field(D)->SetFocus();
                                         }),
                                         OnBuilder([&](TfmFilterControlDialog*) { Display.KeyPress(VK_RETURN); })};
    // Enter on Apply keeps the dialog open, so one more step checks that and closes it with
    // Escape.
    if (std::string(E.Name) == "Apply")
      steps.push_back(OnBuilder([&](TfmFilterControlDialog* D) {
        open = D->Visible();
        Display.KeyPress(VK_ESCAPE);
      }));
    EXPECT_EQ(RunBuilder(std::move(steps)), E.Ok);
    EXPECT_EQ(Filter()->IsEmpty(), E.Applied);
    if (std::string(E.Name) == "Apply") EXPECT_TRUE(open);
  }
}

// Escape while the builder's pick list is dropped down closes only the list;
// the next Escape closes the dialog.
TEST_F(FilterDialogsTest, EscapeOverAnOpenPickListClosesOnlyTheList) {
  Filter()->AddItem(nullptr, Column(kAmount), foEqual, 1, u"1");
  // listAfterEscape starts true, so a step that never runs leaves the expectation failing.
  Boolean listWasOpen = false, openAfterEscape = false, listAfterEscape = true;
  EXPECT_FALSE(RunBuilder({OnBuilder([&](TfmFilterControlDialog* D) {
                             TvlCustomFilterControl* B = D->FilterControl();
                             const TRect r = static_cast<TvlConditionViewInfo*>(B->Rows(1))->OperatorRect();
                             // The middle of the first condition's operator area, converted to
                             // screen coordinates for the click that drops the pick list.
                             const TPoint p = B->ClientToScreen(TPoint{(r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2});
                             Display.Click(p.X, p.Y);
                           }),
                           OnBuilder([&](TfmFilterControlDialog* D) {
                             TvlCustomFilterControl* B = D->FilterControl();
                             // The pick list may not exist until it is first opened, so it is
                             // tested for null before reading its state.
                             listWasOpen = B->PickList() && B->PickList()->DroppedDown();
                             Display.KeyPress(VK_ESCAPE);
                           }),
                           OnBuilder([&](TfmFilterControlDialog* D) {
                             openAfterEscape = D->Visible();
                             listAfterEscape = D->FilterControl()->PickList()->DroppedDown();
                             Display.KeyPress(VK_ESCAPE);
                           })}));
  EXPECT_TRUE(listWasOpen);
  EXPECT_TRUE(openAfterEscape);
  EXPECT_FALSE(listAfterEscape);
}

// --- Pictures -------------------------------------------------------------------------------------------------------

// Both windows whole, as laid out by their form resources: the custom
// dialog over an OR group of two conditions (the wildcard hints show), and
// the builder dialog over a filter of two conditions.
TEST_F(FilterDialogsTest, PicturesOfBothDialogs) {
  // The reference pictures depend on the fixed test font; without it the test is skipped rather
  // than compared.
  if (!foundation_test::ReferenceFontAvailable()) GTEST_SKIP() << "the fixed test font is missing";
  foundation_test::TReferenceFont font;
  // Copies the dialog's area of the screen, from its top-left corner, into a one-cell sheet and
  // compares it with the named reference.
  auto shoot = [&](TForm* D, const char* AName) {
    editors_test::TScreenSheet sheet(D->Width(), D->Height(), 1, 1);
    sheet.PutArea(Display, D->BoundsRect().TopLeft(), 0, 0);
    sheet.Expect(AName);
  };
  TvlFilterCriteriaItemList* g = Filter()->Root()->AddItemList(fboOr);
  Filter()->AddItem(g, Column(kName), foLike, u"a%", u"a%");
  Filter()->AddItem(g, Column(kName), foEqual, u"cx", u"cx");
  EXPECT_FALSE(RunCustom(kName, {OnCustom([&](TvlFilterDialog* D) {
    // Focus is placed on OK before the shot, so the focus mark appears in the same place on every
    // run.
    D->btnOK->SetFocus();
    shoot(D, "filter-dialog-custom");
    Display.KeyPress(VK_ESCAPE);
  })}));
  // A condition on Amount is added next to the Name group before the builder is opened and shot.
  Filter()->AddItem(nullptr, Column(kAmount), foGreater, 2, u"2");
  EXPECT_FALSE(RunBuilder({OnBuilder([&](TfmFilterControlDialog* D) {
    D->btOk->SetFocus();
    shoot(D, "filter-dialog-builder");
    Display.KeyPress(VK_ESCAPE);
  })}));
}

