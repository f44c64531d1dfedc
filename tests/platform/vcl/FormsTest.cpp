/*
 * Tests the application, form, screen and hint machinery of the VCL layer by driving real windows
 * with injected keys, mouse moves and wheel turns, plus a clock that can be switched to manual.
 * The fixture registers components with a watcher component that gets their free notifications, so
 * TearDown frees only those still alive, whether a test freed them or caFree or a resize handler
 * did. TLoopStep posts a message to its own hidden window so that a callback runs from inside
 * whichever message loop dispatches it next (Run, ShowModal, a message box, Pump), optionally
 * after a readiness check. AnswerNextWindow builds on it to press keys into a window that appears
 * while a blocking call is still running. Most tests loop over a table of cases, and the last
 * suite is parameterized over resize handlers, layouts and the control freed during an alignment.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <set>
#include <string>
#include <thread>

#include "platform/classes/ClassRegistry.h"
#include "platform/classes/FormText.h"
#include "platform/classes/Resources.h"
#include "platform/classes/Threads.h"
#include "platform/classes/TypInfoBuild.h"
#include "platform/classes/WeakRef.h"
#include "platform/rtl/CodePages.h"
#include "platform/vcl/ActnList.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/Menus.h"
#include "platform/vcl/StdActns.h"
#include "platform/vcl/StdCtrls.h"
#include "tests/platform/vcl/FormsTestFixture.h"
#include "tests/support/InjectedInput.h"

using namespace win;

namespace formstest {

// --- The fixture -----------------------------------------------------------------

TLoopStep::TLoopStep() { FWnd = AllocateHWnd(TWndMethod(this, &TLoopStep::WndProc)); }
TLoopStep::~TLoopStep() { DeallocateHWnd(FWnd); }

// One TLoopStep holds one pending step. A second Post replaces the callbacks and resets the round
// budget and the ran flag. The posted message only queues the work, so nothing runs until some
// loop on this thread dispatches it.
void TLoopStep::Post(std::function<void()> Step, std::function<bool()> Ready) {
  FStep = std::move(Step);
  FReady = std::move(Ready);
  FRounds = 0;
  FRan = false;
  PostMessageW(FWnd, WM_USER, 0, 0);
}

// Every other message goes to the default window procedure, so the hidden window behaves normally
// apart from WM_USER.
void TLoopStep::WndProc(TMessage& Message) {
  if (Message.Msg != WM_USER) {
    Message.Result = DefWindowProcW(FWnd, Message.Msg, Message.WParam, Message.LParam);
    return;
  }
  // An empty Ready means the step is ready at once. A false result reposts the message, up to
  // 20000 rounds. After that the step is dropped with FRan still false.
  if (FReady && !FReady()) {
    // Not yet: look again on the next round of whatever loop runs.
    if (++FRounds < 20000) PostMessageW(FWnd, WM_USER, 0, 0);
    return;
  }
  // The flag is set before the call, so a step that throws (as in the ShowModal exception test)
  // still counts as run.
  FRan = true;
  if (FStep) FStep();
}

// Keeps the tracked components: a component freed elsewhere leaves the set.
class TFormsWatch : public TComponent {
  CL_CLASS(TFormsWatch, TComponent)
 public:
  // Membership means "tracked and not yet freed". Notification removes an entry the moment its
  // component is destroyed.
  std::set<TComponent*> Live;

 protected:
  // The base class is called first so its own bookkeeping stays intact. Erasing a pointer that was
  // never inserted does nothing.
  void Notification(TComponent* AComponent, TOperation Operation) override {
    TComponent::Notification(AComponent, Operation);
    if (Operation == opRemove) Live.erase(AComponent);
  }
};
CL_IMPLEMENT_CLASS(TFormsWatch)

void FormsFixture::SetUp() {
  // Each test starts on the real clock. Hint tests switch to the manual clock themselves.
  SetManualClock(false);
  ActivateKeyboardLayout(HKL_TURKISH_Q, 0);
  // The pointer is parked at the same spot before every test, so no position left by an earlier
  // test is under a new form.
  Display.MouseMove(1270, 1010);
  // A run that ended by Terminate leaves the application terminated: each
  // test starts with a fresh one.
  if (Application->Terminated()) {
    // A terminated application cannot run again, so it is replaced, and tests that use Application
    // pick up the new global.
    FreeAndNil(Application);
    Application = New<TApplication>(nullptr);
  }
  Application->SetTitle(u"Deneme");
  // A watcher with no owner, freed explicitly in TearDown after everything it tracks.
  FWatch = New<TFormsWatch>(nullptr);
}

void FormsFixture::TearDown() {
  // The answer helper's window goes away first, so a still pending answer step cannot fire while
  // components are being freed below.
  FAnswer.reset();
  Application->CancelHint();
  // The set is copied because freeing one component can free the components it owns, and their
  // notifications erase entries from Live. The count check on the next line skips those already
  // gone.
  std::vector<TComponent*> left(FWatch->Live.begin(), FWatch->Live.end());
  for (TComponent* c : left)
    if (FWatch->Live.count(c)) Free(c);
  FreeAndNil(FWatch);
  // Tests leave the hourglass or other cursors set. Restoring the default keeps the next test's
  // cursor checks independent.
  Screen->SetCursor(crDefault);
  testing_support::ReleaseInjectedInput();
  SetManualClock(false);
}

// Inserting twice is harmless. FreeNotification makes C report its destruction to the watcher,
// which is how Alive turns false.
void FormsFixture::Track(TComponent* C) {
  FWatch->Live.insert(C);
  C->FreeNotification(FWatch);
}

// Valid only for components passed to Track. An untracked component always reads as not alive.
bool FormsFixture::Alive(TComponent* C) const { return FWatch->Live.count(C) != 0; }

// The window active at the time of the call is the baseline: the step waits until a different,
// visible and enabled window is active, such as the error box HandleException opens during a
// SendMessageW. If none appears within the round budget, the step never runs.
void FormsFixture::AnswerNextWindow(std::vector<UINT> Keys) {
  HWND before = GetActiveWindow();
  FAnswer = std::make_unique<TLoopStep>();
  // Cleared so a caption from an earlier answer cannot pass for this one.
  FAnsweredCaption.clear();
  FAnswer->Post(
      [this, Keys] {
        // Reads up to 255 characters of the new window's caption before any key can close it.
        WCHAR text[256] = {};
        GetWindowTextW(GetActiveWindow(), text, 256);
        FAnsweredCaption = text;
        // Input goes to the focus window of the moment it is injected: each
        // key is handled before the next one is pressed.
        for (size_t i = 0; i < Keys.size(); ++i) {
          if (i > 0) Application->ProcessMessages();
          Display.KeyPress(Keys[i]);
        }
      },
      [before] {
        // Waits for a window that can take input. A hidden or disabled window would swallow the
        // injected keys.
        HWND now = GetActiveWindow();
        return now && now != before && IsWindowVisible(now) && IsWindowEnabled(now);
      });
}

namespace {

// A windowed control that takes the focus and can throw from a message.
class TFormsPad : public TCustomControl {
  CL_CLASS(TFormsPad, TCustomControl)
 public:
  // TabStop makes the pad a focus target, so a shown form gives it the focus as its first tab
  // stop.
  void Create(TComponent* AOwner) override {
    TCustomControl::Create(AOwner);
    SetTabStop(true);
  }
  using TCustomControl::SetEnabled;
  std::function<void()> OnUser;
  // WM_USER + 7 with OnUser set runs the callback in place of the control's own handling. An
  // exception from it leaves through the window procedure, as HandleException tests need. Without
  // OnUser the message goes to the base as usual.
  void Dispatch(TMessage& Message) override {
    if (Message.Msg == WM_USER + 7 && OnUser) {
      OnUser();
      return;
    }
    TCustomControl::Dispatch(Message);
  }
};
CL_IMPLEMENT_CLASS(TFormsPad)

TFormsPad* AddPad(TWinControl* Parent, int Left, int Top, int Width, int Height) {
  TFormsPad* p = New<TFormsPad>(static_cast<TComponent*>(Parent));
  p->SetBounds(Left, Top, Width, Height);
  static_cast<TControl*>(p)->SetParent(Parent);
  return p;
}

// Event handlers that write what happened.
struct TRecorder {
  std::vector<std::string> Log;
  // The close action Close writes back. caHide, caNone and caFree lead to the different outcomes
  // of the Close test.
  TCloseAction Action = caHide;
  bool AllowClose = true;
  // When set, FormKeyDown zeroes the key, so the focused control never sees it.
  bool SwallowFormKey = false;
  TCustomForm* Form = nullptr;
  // Click sets this value as Form's modal result, which ends a running ShowModal with it.
  Integer ResultOnClick = mrNone;

  void FormKeyDown(TObject*, Word& Key, TShiftState) {
    Log.push_back("form");
    if (SwallowFormKey) Key = 0;
  }
  void ControlKeyDown(TObject*, Word&, TShiftState) { Log.push_back("control"); }
  void Close(TObject*, TCloseAction& A) {
    Log.push_back("close");
    A = Action;
  }
  void CloseQuery(TObject*, Boolean& CanClose) {
    Log.push_back("query");
    CanClose = AllowClose;
  }
  void Destroyed(TObject*) { Log.push_back("destroy"); }
  void Shown(TObject*) { Log.push_back("show"); }
  void Hidden(TObject*) { Log.push_back("hide"); }
  void Created(TObject*) { Log.push_back("create"); }
  void Click(TObject*) {
    Log.push_back("click");
    if (Form) Form->SetModalResult(ResultOnClick);
  }
  // Logs the message text as UTF-8, so a handled EConvertError("ikinci") shows up as
  // "exception:ikinci".
  void Failed(TObject*, const Exception& E) { Log.push_back("exception:" + UTF16ToUTF8(E.Message())); }
};

// Screen coordinates of the client centre. An 80 by 30 pad maps client point (40, 15) through
// ClientToScreen.
TPoint CenterOf(TControl* C) { return C->ClientToScreen(TPoint{C->Width() / 2, C->Height() / 2}); }

}  // namespace

// --- Run and the main form --------------------------------------------------------

TEST_F(FormsFixture, RunEndsOnTerminateOrWhenTheMainFormCloses) {
  struct TCase {
    const char* Name;
    bool CloseMainForm;
  };
  // Two runs, one ended by Terminate and one by closing the main form. Both must leave the
  // application terminated.
  for (const TCase& c : {TCase{"terminate", false}, TCase{"close main form", true}}) {
    SCOPED_TRACE(c.Name);
    // The first case terminates the application, so the second needs a fresh one before Run can
    // loop again.
    if (Application->Terminated()) {
      FreeAndNil(Application);
      Application = New<TApplication>(nullptr);
    }
    TForm* main = nullptr;
    TForm* second = nullptr;
    // CreateForm on a still empty MainForm makes this form the main form, with the application as
    // its owner.
    Application->CreateForm(main);
    Application->CreateForm(second);
    Track(main);
    Track(second);
    ASSERT_NE(main, nullptr);
    EXPECT_EQ(Application->MainForm(), main);  // the first form made
    EXPECT_EQ(main->Owner(), Application);
    bool visibleInRun = false;
    // The step runs from inside Run, so it sees the main form as Run shows it.
    TLoopStep step;
    step.Post([&] {
      visibleInRun = IsWindowVisible(main->Handle()) != 0;
      // WM_CLOSE on the main form closes it, and that ends the run just as Terminate does.
      if (c.CloseMainForm)
        PostMessageW(main->Handle(), WM_CLOSE, 0, 0);
      else
        Application->Terminate();
    });
    Application->Run();
    EXPECT_TRUE(step.Ran());
    EXPECT_TRUE(visibleInRun);
    EXPECT_TRUE(Application->Terminated());
    Free(second);
    Free(main);
    // Freeing the main form clears the application's MainForm, so a later CreateForm makes a new
    // one.
    EXPECT_EQ(Application->MainForm(), nullptr);
  }
}

// --- MDI frames and children ----------------------------------------------------------

// A frame keeps its child forms in an "MDICLIENT" window below its aligned
// controls; the client window knows the active child.
TEST_F(FormsFixture, MDIChildFormsLiveInTheFramesClientWindow) {
  TForm* early = MakeForm(0, 0, 100, 80);
  early->SetFormStyle(fsMDIChild);
  // An MDI child cannot get a window while no MDI frame main form exists.
  EXPECT_THROW(early->HandleNeeded(), EInvalidOperation);  // no frame yet
  ASSERT_EQ(Application->MainForm(), nullptr);
  TForm* frame = nullptr;
  Application->CreateForm(frame);
  frame->SetFormStyle(fsMDIForm);
  frame->SetBounds(20, 20, 500, 400);
  // A 30 pixel top bar takes the top of the frame's client area, so the MDI client window starts
  // at client (0, 30) and is 30 pixels shorter than the client area.
  TPanel* bar = New<TPanel>(static_cast<TComponent*>(frame));
  bar->SetAlign(alTop);
  bar->SetHeight(30);
  bar->SetParent(frame);
  frame->Show();
  Pump();
  // ClientHandle is only valid once the frame has a window, hence Show and Pump first.
  const HWND client = frame->ClientHandle();
  ASSERT_NE(client, nullptr);
  Char name[32]{};
  GetClassNameW(client, name, 32);
  EXPECT_EQ(String(name), u"MDICLIENT");
  EXPECT_EQ(GetParent(client), frame->Handle());
  RECT r{};
  GetWindowRect(client, &r);
  const TPoint topLeft = frame->ScreenToClient(TPoint{r.left, r.top});
  EXPECT_EQ(topLeft, (TPoint{0, 30}));
  EXPECT_EQ(r.right - r.left, frame->ClientWidth());
  EXPECT_EQ(r.bottom - r.top, frame->ClientHeight() - 30);

  // Children are made after the frame exists, so they attach to its client window at once.
  TForm* a = MakeForm(10, 10, 200, 150);
  a->SetFormStyle(fsMDIChild);
  a->Show();
  TForm* b = MakeForm(40, 40, 200, 150);
  b->SetFormStyle(fsMDIChild);
  b->Show();
  Pump();
  for (TForm* f : {a, b}) {
    EXPECT_EQ(GetParent(f->Handle()), client);
    EXPECT_NE(GetWindowLongW(f->Handle(), GWL_EXSTYLE) & WS_EX_MDICHILD, 0);
    EXPECT_NE(GetWindowLongW(f->Handle(), GWL_STYLE) & WS_CHILD, 0);
  }
  // the last made is active and on top
  EXPECT_EQ(frame->MDIChildCount(), 2);
  EXPECT_EQ(frame->ActiveMDIChild(), b);
  EXPECT_EQ(frame->MDIChildren(0), b);
  EXPECT_EQ(frame->MDIChildren(1), a);
  // Index 2 is past the end with two children and raises EListError instead of returning null.
  EXPECT_THROW(frame->MDIChildren(2), EListError);
  // Activating a through the client window brings it to the front, which moves it to index 0 of
  // MDIChildren.
  SendMessageW(client, WM_MDIACTIVATE, WPARAM(a->Handle()), 0);
  EXPECT_EQ(reinterpret_cast<HWND>(SendMessageW(client, WM_MDIGETACTIVE, 0, 0)), a->Handle());
  EXPECT_EQ(frame->ActiveMDIChild(), a);
  EXPECT_EQ(frame->MDIChildren(0), a);
  // the form made before the frame finds it now
  early->Show();
  Pump();
  EXPECT_EQ(GetParent(early->Handle()), client);
  EXPECT_EQ(frame->MDIChildCount(), 3);
  Free(a);
  Free(early);
  // Freeing a and early leaves only b, which becomes the active child again.
  EXPECT_EQ(frame->MDIChildCount(), 1);
  EXPECT_EQ(frame->ActiveMDIChild(), b);
  Free(b);
  Free(frame);
  EXPECT_EQ(Application->MainForm(), nullptr);
}

// --- Modal forms --------------------------------------------------------------------

TEST_F(FormsFixture, ShowModalDisablesTheOtherWindowsUntilItEnds) {
  struct TCase {
    const char* Name;
    // How picks the way the modal loop ends. Expected is the result ShowModal must return: the
    // pad's click sets mrOk, and both the close box and Terminate give mrCancel.
    int How;  // 0 click a pad, 1 set ModalResult, 2 close box, 3 terminate
    Integer Expected;
  };
  const TCase cases[] = {{"button", 0, mrOk}, {"modal result", 1, mrYes}, {"close", 2, mrCancel},
                         {"terminate", 3, mrCancel}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    // The terminate case leaves the application terminated, so the next case needs a fresh one.
    if (Application->Terminated()) {
      FreeAndNil(Application);
      Application = New<TApplication>(nullptr);
    }
    TForm* main = MakeForm(50, 50, 400, 300);
    main->Show();
    TForm* dialog = MakeForm(100, 100, 300, 200);
    TFormsPad* button = AddPad(dialog, 20, 20, 80, 30);
    TRecorder rec;
    rec.Form = dialog;
    rec.ResultOnClick = mrOk;
    button->SetOnClick(TNotifyEvent(&rec, &TRecorder::Click));
    bool mainDisabled = false, dialogShown = false;
    TLoopStep step;
    // The step runs inside ShowModal's loop, where main must be disabled and the dialog visible
    // and active.
    step.Post([&] {
      mainDisabled = !IsWindowEnabled(main->Handle());
      dialogShown = IsWindowVisible(dialog->Handle()) && GetActiveWindow() == dialog->Handle();
      switch (c.How) {
        case 0: {
          // A real click at the pad's centre goes through the dialog's input path to rec.Click,
          // which sets mrOk.
          TPoint p = CenterOf(button);
          Display.Click(p.X, p.Y);
          break;
        }
        case 1: dialog->SetModalResult(mrYes); break;
        case 2: PostMessageW(dialog->Handle(), WM_CLOSE, 0, 0); break;
        default: Application->Terminate(); break;
      }
    });
    EXPECT_EQ(dialog->ShowModal(), c.Expected);
    EXPECT_TRUE(mainDisabled);
    EXPECT_TRUE(dialogShown);
    // After ShowModal returns, the other windows are enabled again, the dialog is hidden and
    // fsModal is cleared, whichever way the loop ended.
    EXPECT_TRUE(IsWindowEnabled(main->Handle()));
    EXPECT_FALSE(dialog->Visible());
    EXPECT_FALSE(dialog->FormState().Contains(fsModal));
    Free(dialog);
    Free(main);
  }
}

TEST_F(FormsFixture, ShowModalOfAVisibleFormRaises) {
  TForm* f = MakeForm(10, 10, 200, 100);
  f->Show();
  // ShowModal needs a hidden form. A form already shown raises EInvalidOperation.
  EXPECT_THROW(f->ShowModal(), EInvalidOperation);
}

TEST_F(FormsFixture, ModalResultRefusedByCloseQueryKeepsTheLoopRunning) {
  TForm* dialog = MakeForm(100, 100, 300, 200);
  TRecorder rec;
  rec.AllowClose = false;
  dialog->SetOnCloseQuery(TCloseQueryEvent(&rec, &TRecorder::CloseQuery));
  Integer seenAfterRefusal = -1;
  TLoopStep first, second;
  // The second step is posted from inside the first, so it runs on a later round of the modal
  // loop, after the refused close has reset ModalResult.
  first.Post([&] {
    dialog->SetModalResult(mrOk);
    // The loop asks CloseQuery, which refuses: ModalResult goes back to 0.
    second.Post([&] {
      seenAfterRefusal = dialog->ModalResult();
      rec.AllowClose = true;
      // With CloseQuery now allowing, mrIgnore ends the loop. The log shows exactly two queries:
      // the refusal and the accepted one.
      dialog->SetModalResult(mrIgnore);
    });
  });
  EXPECT_EQ(dialog->ShowModal(), mrIgnore);
  EXPECT_EQ(seenAfterRefusal, 0);
  EXPECT_EQ(rec.Log, (std::vector<std::string>{"query", "query"}));
}

// --- Close ----------------------------------------------------------------------------

TEST_F(FormsFixture, CloseFollowsCloseQueryAndTheCloseAction) {
  struct TCase {
    const char* Name;
    bool Allow;
    TCloseAction Action;
    bool Visible;
    bool Alive;
    std::vector<std::string> Log;
  };
  // Each row gives the CloseQuery answer, the close action, whether the form stays visible and
  // alive, and the handler calls expected. A refusal stops before OnClose, caNone stops after it,
  // and caFree goes on to hide and destroy.
  const TCase cases[] = {
      {"refused", false, caHide, true, true, {"query"}},
      {"hide", true, caHide, false, true, {"query", "close", "hide"}},
      {"none", true, caNone, true, true, {"query", "close"}},
      {"free", true, caFree, false, false, {"query", "close", "hide", "destroy"}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TForm* f = MakeForm(30, 30, 200, 150);
    TRecorder rec;
    rec.AllowClose = c.Allow;
    rec.Action = c.Action;
    f->SetOnCloseQuery(TCloseQueryEvent(&rec, &TRecorder::CloseQuery));
    f->SetOnClose(TCloseEvent(&rec, &TRecorder::Close));
    f->SetOnHide(TNotifyEvent(&rec, &TRecorder::Hidden));
    f->SetOnDestroy(TNotifyEvent(&rec, &TRecorder::Destroyed));
    f->Show();
    f->Close();
    // caFree frees the form from the message loop, not inside Close.
    EXPECT_TRUE(Alive(f));
    Pump();
    EXPECT_EQ(Alive(f), c.Alive);
    if (Alive(f)) {
      EXPECT_EQ(f->Visible(), c.Visible);
      EXPECT_EQ(IsWindowVisible(f->Handle()) != 0, c.Visible);
      // The handlers are cleared before the explicit Free, so hide or destroy events from that
      // Free do not enter the log checked below.
      f->SetOnCloseQuery(TCloseQueryEvent());
      f->SetOnClose(TCloseEvent());
      f->SetOnHide(TNotifyEvent());
      f->SetOnDestroy(TNotifyEvent());
      Free(f);
    }
    EXPECT_EQ(rec.Log, c.Log);
  }
}

// --- Keys -----------------------------------------------------------------------------

TEST_F(FormsFixture, KeyPreviewShowsTheFormTheKeyFirst) {
  struct TCase {
    const char* Name;
    bool Preview;
    bool Swallow;
    std::vector<std::string> Log;
  };
  // Without KeyPreview only the focused control sees the key. With it the form sees it first, and
  // zeroing the key stops it there.
  const TCase cases[] = {{"no preview", false, false, {"control"}},
                         {"preview", true, false, {"form", "control"}},
                         {"preview eats the key", true, true, {"form"}}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TForm* f = MakeForm(40, 40, 300, 200);
    TFormsPad* pad = AddPad(f, 10, 10, 100, 40);
    TRecorder rec;
    rec.SwallowFormKey = c.Swallow;
    f->SetKeyPreview(c.Preview);
    f->SetOnKeyDown(TKeyEvent(&rec, &TRecorder::FormKeyDown));
    pad->SetOnKeyDown(TKeyEvent(&rec, &TRecorder::ControlKeyDown));
    f->Show();
    Pump();
    // The pad is the only tab stop, so showing the form gives it the focus.
    ASSERT_EQ(GetFocus(), pad->Handle());
    EXPECT_EQ(f->ActiveControl(), pad);
    Display.KeyPress('A');
    Pump();
    EXPECT_EQ(rec.Log, c.Log);
    Free(f);
  }
}

// --- Exceptions -----------------------------------------------------------------------

TEST_F(FormsFixture, HandleExceptionIsSilentForEAbortAndShowsOthers) {
  TForm* f = MakeForm(60, 60, 300, 200);
  TFormsPad* pad = AddPad(f, 10, 10, 100, 40);
  f->Show();
  Pump();
  Application->SetTitle(u"Kart Yükleme");

  // EAbort through a window procedure: nothing is shown.
  pad->OnUser = [] { throw EAbort(u"sessiz"); };
  // Enter would be pressed into a window that appears. Answered stays false only if no such window
  // opened.
  AnswerNextWindow({VK_RETURN});
  SendMessageW(pad->Handle(), WM_USER + 7, 0, 0);
  EXPECT_FALSE(Answered());

  // Another exception: an error box captioned with the title, answered by Enter.
  pad->OnUser = [] { throw EConvertError(u"Geçersiz değer"); };
  AnswerNextWindow({VK_RETURN});
  SendMessageW(pad->Handle(), WM_USER + 7, 0, 0);
  EXPECT_TRUE(Answered());
  EXPECT_EQ(AnsweredCaption(), u"Kart Yükleme");
  // Closing the error box leaves the form enabled.
  EXPECT_TRUE(IsWindowEnabled(f->Handle()));

  // OnException takes the place of the box, with the exception itself.
  TRecorder rec;
  Application->SetOnException(TExceptionEvent(&rec, &TRecorder::Failed));
  try {
    throw EConvertError(u"ikinci");
  } catch (...) {
    // HandleException is called inside the catch, so it works on the exception in flight. Passing
    // nullptr as the sender is accepted.
    Application->HandleException(nullptr);
  }
  try {
    throw EAbort(u"yok");
  } catch (...) {
    // EAbort reaches neither the OnException handler nor a box, so the log holds only the
    // EConvertError entry.
    Application->HandleException(nullptr);
  }
  Application->SetOnException(TExceptionEvent());
  EXPECT_EQ(rec.Log, (std::vector<std::string>{"exception:ikinci"}));
}

// --- Synchronize ----------------------------------------------------------------------

namespace {
class TSyncThread : public TThread {
  CL_CLASS(TSyncThread, TThread)
 public:
  std::atomic<bool> RanOnMain{false};
  std::atomic<bool> Done{false};

 protected:
  // Synchronize blocks the worker until the main thread runs the call. Done is set only after
  // that, so the main loop must serve it for Done to become true.
  void Execute() override {
    Synchronize([this] { RanOnMain = IsMainThread(); });
    Done = true;
  }
};
CL_IMPLEMENT_CLASS(TSyncThread)
}  // namespace

TEST_F(FormsFixture, ProcessMessagesServesAWorkersSynchronize) {
  TSyncThread* t = NewBy<TSyncThread>(&TThread::Create, false);
  // The wait has a ten second limit, so a Synchronize that is never served fails the test instead
  // of hanging it.
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (!t->Done && std::chrono::steady_clock::now() < deadline) {
    Application->ProcessMessages();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  EXPECT_TRUE(t->Done);
  EXPECT_TRUE(t->RanOnMain);
  // The worker is waited for before Free, so it is not freed while it is still running.
  t->WaitFor();
  Free(t);
}

namespace {
// Waits a little, then ends the application's run from a synchronized call.
class TTerminatingThread : public TThread {
  CL_CLASS(TTerminatingThread, TThread)
 protected:
  void Execute() override {
    // The pause gives the main thread time to enter Run and sit idle before the synchronized call
    // arrives.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    Synchronize([] { Application->Terminate(); });
  }
};
CL_IMPLEMENT_CLASS(TTerminatingThread)
}  // namespace

TEST_F(FormsFixture, AnIdleRunWakesForAWorkersSynchronize) {
  TForm* main = nullptr;
  Application->CreateForm(main);
  Track(main);
  // The run waits in WaitMessage: the worker's call must wake it.
  TTerminatingThread* t = NewBy<TTerminatingThread>(&TThread::Create, false);
  Application->Run();
  EXPECT_TRUE(Application->Terminated());
  t->WaitFor();
  Free(t);
  Free(main);
}

// --- Hints ----------------------------------------------------------------------------

TEST_F(FormsFixture, HintShowsTheShortTextAfterThePauseAndHidesLater) {
  // With the manual clock, hint timers fire only when AdvanceManualClock moves time on.
  SetManualClock(true);
  TForm* f = MakeForm(100, 100, 300, 200);
  TFormsPad* pad = AddPad(f, 10, 10, 120, 40);
  pad->SetHint(u"Kaydet|Kaydı veritabanına yazar");
  pad->SetShowHint(true);
  f->Show();
  Pump();
  // The hint shows 500 ms after the pointer stops and hides 2500 ms after it is shown.
  Application->SetHintPause(500);
  Application->SetHintHidePause(2500);
  TPoint p = CenterOf(pad);
  Display.MouseMove(p.X, p.Y);
  Pump();
  auto hintShown = [] {
    THintWindow* h = Application->HintWindow();
    return h && h->HandleAllocated() && IsWindowVisible(h->WindowHandle());
  };
  EXPECT_FALSE(hintShown());
  // 499 ms is one short of the pause. The next single millisecond makes exactly 500 and shows the
  // hint.
  AdvanceManualClock(499);
  Pump();
  EXPECT_FALSE(hintShown());
  AdvanceManualClock(1);
  Pump();
  ASSERT_TRUE(hintShown());
  THintWindow* h = Application->HintWindow();
  // Only the part before '|' is shown. The rest of the hint string is the long text.
  EXPECT_EQ(h->Caption(), u"Kaydet");
  RECT r;
  GetWindowRect(h->Handle(), &r);
  // The hint opens at the pointer's x and below its y.
  EXPECT_EQ(r.left, p.X);
  EXPECT_GT(r.top, p.Y);
  EXPECT_TRUE(GetWindowLongPtrW(h->Handle(), GWL_EXSTYLE) & WS_EX_TOPMOST);
  EXPECT_EQ(GetActiveWindow(), f->Handle());  // the hint never activates
  // The client area starts inside the border.
  POINT origin{0, 0};
  ClientToScreen(h->Handle(), &origin);
  // The client origin is one pixel inside the window on both axes, the width of the hint border.
  EXPECT_EQ(origin.x, r.left + 1);
  EXPECT_EQ(origin.y, r.top + 1);
  // 2500 ms after showing, the hide pause has run out and the hint window is hidden.
  AdvanceManualClock(2500);
  Pump();
  EXPECT_FALSE(hintShown());
}

namespace {

// A control that takes hint actions, as a status bar does.
class THintTaker : public TCustomControl {
  CL_CLASS(THintTaker, TCustomControl)
 public:
  std::vector<String> Hints;
  // A THintAction is recorded and claimed by returning true. Any other action goes to the base
  // control.
  Boolean ExecuteAction(TBasicAction* Action) override {
    if (!Is<THintAction>(Action)) return TCustomControl::ExecuteAction(Action);
    Hints.push_back(static_cast<THintAction*>(Action)->Hint());
    return true;
  }
};
CL_IMPLEMENT_CLASS(THintTaker)

}  // namespace

// The application's hint goes out as a hint action unless OnHint takes it;
// the active form offers it to its controls, nested ones and not only the
// active one; hidden controls are passed over.
TEST_F(FormsFixture, TheApplicationsHintReachesTheControlsOfTheActiveForm) {
  TForm* f = MakeForm(100, 100, 300, 200);
  TFormsPad* panel = AddPad(f, 0, 0, 300, 150);
  // A second pad that takes no hint actions. The action must go past it to reach the taker.
  AddPad(f, 0, 160, 50, 20);
  THintTaker* hidden = New<THintTaker>(static_cast<TComponent*>(f));
  // The hidden taker sits in the same panel as the visible one but must never be offered the hint.
  hidden->SetVisible(false);
  static_cast<TControl*>(hidden)->SetParent(panel);
  THintTaker* taker = New<THintTaker>(static_cast<TComponent*>(f));
  taker->SetBounds(0, 120, 300, 20);
  static_cast<TControl*>(taker)->SetParent(panel);
  f->Show();
  Pump();
  Application->SetHint(u"Seri Port Seç..");
  EXPECT_EQ(taker->Hints, (std::vector<String>{u"Seri Port Seç.."}));
  EXPECT_TRUE(hidden->Hints.empty());
  // Setting the same text again sends no second action.
  Application->SetHint(u"Seri Port Seç..");
  EXPECT_EQ(taker->Hints.size(), 1u) << "the same hint again is no change";
  TRecorder log;
  // With OnHint set, the handler replaces the hint action and the taker's list stays at one.
  Application->SetOnHint(TNotifyEvent(&log, &TRecorder::Shown));
  Application->SetHint(u"Program Hakkında..");
  EXPECT_EQ(log.Log, (std::vector<std::string>{"show"}));
  EXPECT_EQ(taker->Hints.size(), 1u) << "OnHint takes it";
  Application->SetOnHint(TNotifyEvent());
  // The current hint is still the one OnHint handled, so the empty string is a change and goes out
  // as a second action.
  Application->SetHint(u"");
  EXPECT_EQ(taker->Hints.size(), 2u);
}

TEST_F(FormsFixture, OnShowHintSeesTheHintAndCanRefuseIt) {
  struct TCase {
    const char* Name;
    bool WithAction;
    bool ShortCuts;
    String Expected;
  };
  // Ctrl+O. The expected text appends its readable form in parentheses only when the hint comes
  // from an action with a shortcut and HintShortCuts is on.
  const TShortCut ctrlO = ShortCut('O', TShiftState{ssCtrl});
  const TCase cases[] = {{"plain", false, true, u"Oku"},
                         {"action with shortcut", true, true, u"Oku (" + ShortCutToText(ctrlO) + u")"},
                         {"shortcuts off", true, false, u"Oku"}};
  SetManualClock(true);
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TForm* f = MakeForm(100, 100, 300, 200);
    TFormsPad* pad = AddPad(f, 10, 10, 120, 40);
    TAction* action = nullptr;
    if (c.WithAction) {
      action = New<TAction>(static_cast<TComponent*>(f));
      action->SetHint(u"Oku|Kartı okur");
      action->SetShortCut(ctrlO);
      pad->SetAction(action);
    } else {
      pad->SetHint(u"Oku|Kartı okur");
    }
    pad->SetShowHint(true);
    Application->SetHintShortCuts(c.ShortCuts);
    f->Show();
    Pump();
    struct TRefuse {
      std::vector<String> Seen;
      // Records the final hint text, checks that the hide timeout offered equals HintHidePause,
      // and refuses, so no hint window may be visible afterwards.
      void Show(String& HintStr, Boolean& CanShow, THintInfo& Info) {
        Seen.push_back(HintStr);
        EXPECT_EQ(Info.HideTimeout, Application->HintHidePause());
        CanShow = false;
      }
    } refuse;
    Application->SetOnShowHint(TShowHintEvent(&refuse, &TRefuse::Show));
    TPoint p = CenterOf(pad);
    Display.MouseMove(p.X, p.Y);
    Pump();
    // Moving time by exactly HintPause makes the hint due, and OnShowHint is asked before anything
    // is shown.
    AdvanceManualClock(Application->HintPause());
    Pump();
    Application->SetOnShowHint(TShowHintEvent());
    // HintShortCuts is a setting on the shared application, so it is restored for the next case
    // and test.
    Application->SetHintShortCuts(true);
    EXPECT_EQ(refuse.Seen, std::vector<String>{c.Expected});
    THintWindow* h = Application->HintWindow();
    EXPECT_FALSE(h && h->HandleAllocated() && IsWindowVisible(h->WindowHandle()));
    // The pointer leaves before the form is freed, so the next case starts with no hint pending.
    Display.MouseMove(1270, 1010);
    Pump();
    Free(f);
  }
}

TEST_F(FormsFixture, HintWindowStaysInsideTheWorkArea) {
  THintWindow* h = New<THintWindow>(static_cast<TComponent*>(nullptr));
  Track(h);
  // CalcHintRect measures the text within the screen width. The result includes the border, so it
  // is larger than the border alone.
  TRect r = h->CalcHintRect(Screen->Width(), u"Uzun bir ipucu metni", nullptr);
  EXPECT_GT(r.Width(), 6);
  EXPECT_GT(r.Height(), 4);
  TRect wa = Screen->WorkAreaRect();
  // The requested rectangle starts 10 pixels left of the work area's right edge and 5 above its
  // bottom, so it overflows both.
  h->ActivateHint(TRect{wa.Right - 10, wa.Bottom - 5, wa.Right - 10 + r.Width(), wa.Bottom - 5 + r.Height()},
                  u"Uzun bir ipucu metni");
  RECT w;
  GetWindowRect(h->Handle(), &w);
  // The window is pushed back so its right and bottom edges meet the work area, and its width is
  // kept.
  EXPECT_EQ(w.right, wa.Right);
  EXPECT_EQ(w.bottom, wa.Bottom);
  EXPECT_EQ(w.right - w.left, r.Width());
  // Hit testing inside the hint reports transparent, so mouse input passes through to the window
  // below.
  EXPECT_EQ(SendMessageW(h->Handle(), WM_NCHITTEST, 0, MAKELPARAM(WORD(w.left + 2), WORD(w.top + 2))),
            HTTRANSPARENT);
  h->ReleaseHandle();
  EXPECT_FALSE(h->HandleAllocated());
}

// --- Screen -----------------------------------------------------------------------------

TEST_F(FormsFixture, ScreenCursorTableMapsStandardAndRegisteredIds) {
  struct TCase {
    TCursor Id;
    LPCWSTR System;
  };
  // Each standard id maps to the system cursor. crDefault and an id nothing was registered for
  // both fall back to the arrow.
  for (const TCase& c : {TCase{crArrow, IDC_ARROW}, TCase{crHourGlass, IDC_WAIT}, TCase{crIBeam, IDC_IBEAM},
                         TCase{crHandPoint, IDC_HAND}, TCase{crSizeNS, IDC_SIZENS}, TCase{crNoDrop, IDC_NO},
                         TCase{crDefault, IDC_ARROW}, TCase{TCursor(2105), IDC_ARROW}}) {
    SCOPED_TRACE(c.Id);
    EXPECT_EQ(Screen->Cursors(c.Id), LoadCursorW(nullptr, c.System));
  }
  // crNone maps to no cursor at all.
  EXPECT_EQ(Screen->Cursors(crNone), nullptr);
  HCURSOR custom = LoadCursorW(nullptr, IDC_CROSS);
  Screen->SetCursors(2105, custom);
  EXPECT_EQ(Screen->Cursors(2105), custom);
  // Registering null removes the entry, and the id falls back to the default cursor again.
  Screen->SetCursors(2105, nullptr);
  EXPECT_EQ(Screen->Cursors(2105), Screen->Cursors(crDefault));
}

TEST_F(FormsFixture, ScreenCursorIsShownAndModalFormsRestoreIt) {
  TForm* f = MakeForm(100, 100, 300, 200);
  f->Show();
  Pump();
  Display.MouseMove(200, 200);
  Pump();
  // Setting the screen cursor changes the visible cursor at once, not only on the next mouse move.
  Screen->SetCursor(crHourGlass);
  EXPECT_EQ(GetCursor(), LoadCursorW(nullptr, IDC_WAIT));
  // A mouse move over the form keeps the hourglass.
  Display.MouseMove(210, 210);
  Pump();
  EXPECT_EQ(GetCursor(), LoadCursorW(nullptr, IDC_WAIT));

  // A modal form shows the default cursor and gives the hourglass back...
  TForm* dialog = MakeForm(150, 150, 200, 100);
  TCursor inside = crNone;
  TLoopStep step;
  // Inside the modal loop the screen cursor reads crDefault, and the hourglass comes back when the
  // loop ends.
  step.Post([&] {
    inside = Screen->Cursor();
    dialog->SetModalResult(mrOk);
  });
  dialog->ShowModal();
  EXPECT_EQ(inside, crDefault);
  EXPECT_EQ(Screen->Cursor(), crHourGlass);
  // ...unless the cursor was set while it ran.
  step.Post([&] {
    Screen->SetCursor(crIBeam);
    dialog->SetModalResult(mrOk);
  });
  dialog->ShowModal();
  EXPECT_EQ(Screen->Cursor(), crDefault);
  Screen->SetCursor(crDefault);
  EXPECT_EQ(GetCursor(), LoadCursorW(nullptr, IDC_ARROW));
}

TEST_F(FormsFixture, ScreenKnowsTheFormsTheActiveFormAndTheMonitor) {
  EXPECT_EQ(Screen->Width(), Display.Width());
  EXPECT_EQ(Screen->Height(), Display.Height());
  // The test display runs at 96 pixels per inch with one monitor whose work area equals its
  // bounds.
  EXPECT_EQ(Screen->PixelsPerInch(), 96);
  ASSERT_EQ(Screen->MonitorCount(), 1);
  TMonitor* m = Screen->Monitors(0);
  EXPECT_TRUE(m->Primary());
  EXPECT_EQ(m->BoundsRect(), (TRect{0, 0, Display.Width(), Display.Height()}));
  EXPECT_EQ(m->WorkareaRect(), m->BoundsRect());
  int before = Screen->FormCount();
  TForm* a = MakeForm(10, 10, 200, 100);
  TForm* b = MakeForm(300, 10, 200, 100);
  // Each form made adds to the screen's form list, and a freed one leaves it.
  EXPECT_EQ(Screen->FormCount(), before + 2);
  a->Show();
  Pump();
  EXPECT_EQ(Screen->ActiveForm(), a);
  b->Show();
  Pump();
  EXPECT_EQ(Screen->ActiveForm(), b);
  Free(b);
  EXPECT_EQ(Screen->FormCount(), before + 1);
  // The freed form must no longer be reported as active.
  EXPECT_NE(Screen->ActiveForm(), b);
  // An index equal to the count is past the end and raises EListError.
  EXPECT_THROW(Screen->Forms(Screen->FormCount()), EListError);
}

// --- Frame, placement and layering ---------------------------------------------------

TEST_F(FormsFixture, BorderStyleAndIconsGiveTheWindowStyles) {
  struct TCase {
    const char* Name;
    TFormBorderStyle Border;
    TBorderIcons Icons;
    TFormStyle Style;
    DWORD Has, HasNot, ExHas;
  };
  const TBorderIcons all{biSystemMenu, biMinimize, biMaximize};
  // Has lists style bits that must be set, HasNot bits that must be clear, and ExHas extended bits
  // that must be set. For example, bsDialog must drop the thick frame and maximize box and add the
  // modal frame.
  const TCase cases[] = {
      {"sizeable", bsSizeable, all, fsNormal, WS_CAPTION | WS_THICKFRAME | WS_SYSMENU | WS_MAXIMIZEBOX, WS_CHILD, 0},
      {"dialog", bsDialog, all, fsNormal, WS_POPUP | WS_CAPTION | WS_SYSMENU, WS_THICKFRAME | WS_MAXIMIZEBOX,
       WS_EX_DLGMODALFRAME},
      {"none", bsNone, all, fsNormal, WS_POPUP, WS_CAPTION | WS_SYSMENU, 0},
      {"tool window", bsSizeToolWin, TBorderIcons{}, fsNormal, WS_THICKFRAME, WS_SYSMENU, WS_EX_TOOLWINDOW},
      {"single, no icons", bsSingle, TBorderIcons{}, fsStayOnTop, WS_CAPTION, WS_SYSMENU | WS_MINIMIZEBOX,
       WS_EX_TOPMOST},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TForm* f = MakeForm(20, 20, 200, 150);
    f->SetBorderStyle(c.Border);
    f->SetBorderIcons(c.Icons);
    f->SetFormStyle(c.Style);
    // Reading Handle creates the window, so the styles checked are those the form asks for at
    // creation.
    HWND h = f->Handle();
    DWORD style = DWORD(GetWindowLongPtrW(h, GWL_STYLE)), ex = DWORD(GetWindowLongPtrW(h, GWL_EXSTYLE));
    EXPECT_EQ(style & c.Has, c.Has);
    EXPECT_EQ(style & c.HasNot, 0u);
    EXPECT_EQ(ex & c.ExHas, c.ExHas);
    Free(f);
  }
}

TEST_F(FormsFixture, PositionPlacesTheFormWhenShown) {
  TForm* main = nullptr;
  Application->CreateForm(main);
  Track(main);
  // poDesigned keeps the main form exactly at (100, 200) with size 400 by 300, which the
  // poMainFormCenter case relies on.
  main->SetPosition(poDesigned);
  main->SetBounds(100, 200, 400, 300);
  main->Show();
  struct TCase {
    TPosition Position;
    int Left, Top;
  };
  const int sw = Display.Width(), sh = Display.Height();
  // A 200 by 100 form: poDesigned keeps (7, 9), poScreenCenter centres it on the display, and
  // poMainFormCenter gives 100 + 100 = 200 and 200 + 100 = 300.
  for (const TCase& c : {TCase{poDesigned, 7, 9}, TCase{poScreenCenter, (sw - 200) / 2, (sh - 100) / 2},
                         TCase{poMainFormCenter, 100 + (400 - 200) / 2, 200 + (300 - 100) / 2}}) {
    SCOPED_TRACE(int(c.Position));
    TForm* f = MakeForm(7, 9, 200, 100);
    f->SetPosition(c.Position);
    f->Show();
    RECT r;
    GetWindowRect(f->Handle(), &r);
    EXPECT_EQ(r.left, c.Left);
    EXPECT_EQ(r.top, c.Top);
    Free(f);
  }
  Free(main);
}

TEST_F(FormsFixture, AlphaBlendAndTransparentColorMakeALayeredWindow) {
  TForm* f = MakeForm(20, 20, 200, 150);
  f->SetAlphaBlend(true);
  f->SetAlphaBlendValue(128);
  f->Show();
  BYTE alpha = 0;
  COLORREF key = 0;
  DWORD flags = 0;
  ASSERT_TRUE(GetLayeredWindowAttributes(f->Handle(), &key, &alpha, &flags));
  EXPECT_EQ(alpha, 128);
  // Alpha blending alone sets only the alpha flag on the layered window.
  EXPECT_EQ(flags, LWA_ALPHA);
  f->SetTransparentColorValue(clFuchsia);
  f->SetTransparentColor(true);
  ASSERT_TRUE(GetLayeredWindowAttributes(f->Handle(), &key, &alpha, &flags));
  // The colour key is added next to the alpha. The key read back is the transparent colour's
  // value.
  EXPECT_EQ(flags, LWA_ALPHA | LWA_COLORKEY);
  EXPECT_EQ(key, COLORREF(0xFF00FF));
  f->SetAlphaBlend(false);
  f->SetTransparentColor(false);
  // With both features off, the window loses the layered style altogether.
  EXPECT_FALSE(GetWindowLongPtrW(f->Handle(), GWL_EXSTYLE) & WS_EX_LAYERED);
}

// --- Forms from their resource ------------------------------------------------------

namespace {

class TResForm : public TForm {
  CL_CLASS(TResForm, TForm)
 public:
  TFormsPad* Pad1{};
  std::vector<std::string> Log;
  void FormCreate(TObject*) { Log.push_back("create:" + UTF16ToUTF8(Caption())); }
};
// Published under these names, the reader can bind the streamed Pad1 to the field and resolve
// OnCreate = FormCreate to this method.
CL_IMPLEMENT_CLASS_PUBLISHED(TResForm, P) {
  P.Field(u"Pad1", &TResForm::Pad1);
  P.Method(u"FormCreate", &TResForm::FormCreate);
}

// A form stored at twice the screen's pixel density.
class TScaledForm : public TForm {
  CL_CLASS(TScaledForm, TForm)
 public:
  TFormsPad* Pad1{};
};
// Only Pad1 is published. The scaled form binds no event.
CL_IMPLEMENT_CLASS_PUBLISHED(TScaledForm, P) { P.Field(u"Pad1", &TScaledForm::Pad1); }

const char* const ScaledFormText =
    "object ScaledForm: TScaledForm\n"
    "  BorderStyle = bsSingle\n"
    "  ClientHeight = 100\n"
    "  ClientWidth = 200\n"
    "  PixelsPerInch = 192\n"
    "  object Pad1: TFormsPad\n"
    "    Left = 40\n"
    "    Top = 20\n"
    "    Width = 100\n"
    "    Height = 30\n"
    "  end\n"
    "end\n";

// A form class with no resource of its own.
class TBareForm : public TForm {
  CL_CLASS(TBareForm, TForm)
};
CL_IMPLEMENT_CLASS(TBareForm)

const char* const ResFormText =
    "object ResForm: TResForm\n"
    "  Left = 30\n"
    "  Top = 40\n"
    "  BorderStyle = bsDialog\n"
    "  Caption = 'Seri Port'\n"
    "  ClientHeight = 132\n"
    "  ClientWidth = 184\n"
    "  Position = poDesigned\n"
    "  PixelsPerInch = 96\n"
    "  OnCreate = FormCreate\n"
    "  object Pad1: TFormsPad\n"
    "    Left = 32\n"
    "    Top = 24\n"
    "    Width = 121\n"
    "    Height = 21\n"
    "  end\n"
    "end\n";

}  // namespace

TEST_F(FormsFixture, CreateReadsTheFormResourceOfTheClass) {
  RegisterClasses({TFormsPad::StaticClass()});
  // Static, so the bytes the resource entry points into stay alive while the entry is registered.
  static const RawByteString binary = ObjectTextToBinary(RawByteString(ResFormText));
  static const TResourceEntry entries[] = {{nullptr, 10, u"TResForm", 0,
                                            reinterpret_cast<const Byte*>(binary.data()), binary.size()}};
  // From here on, making a TResForm reads its properties and child from these bytes.
  RegisterResources(entries, 1);
  TResForm* f = New<TResForm>(static_cast<TComponent*>(nullptr));
  Track(f);
  // Name, caption and bounds come from the resource, not from the class.
  EXPECT_EQ(f->Name(), u"ResForm");
  EXPECT_EQ(f->Caption(), u"Seri Port");
  // OnCreate ran during construction, after the caption had been read, and logged it.
  EXPECT_EQ(f->Log, (std::vector<std::string>{"create:Seri Port"}));
  ASSERT_NE(f->Pad1, nullptr);
  EXPECT_EQ(f->Pad1->Parent(), f);
  // The resource sets no Visible, so the form starts hidden.
  EXPECT_FALSE(f->Visible());
  f->Show();
  RECT client;
  GetClientRect(f->Handle(), &client);
  // The client size is exactly the stored 184 by 132 and the window sits at the stored (30, 40),
  // since Position is poDesigned.
  EXPECT_EQ(client.right, 184);
  EXPECT_EQ(client.bottom, 132);
  RECT w;
  GetWindowRect(f->Handle(), &w);
  EXPECT_EQ(w.left, 30);
  EXPECT_EQ(w.top, 40);
  // Instances with one owner are named apart.
  TComponent* owner = New<TComponent>(static_cast<TComponent*>(nullptr));
  TResForm* a = New<TResForm>(owner);
  TResForm* b = New<TResForm>(owner);
  TResForm* c = New<TResForm>(owner);
  EXPECT_EQ(a->Name(), u"ResForm");
  // With one owner, later instances get _1, _2 suffixes so names stay unique, while each still
  // reads the full resource.
  EXPECT_EQ(b->Name(), u"ResForm_1");
  EXPECT_EQ(c->Name(), u"ResForm_2");
  EXPECT_EQ(c->Caption(), u"Seri Port");
  // Freeing the owner frees a, b and c, which it owns.
  Free(owner);
  Free(f);
  UnregisterResources(entries, 1);

  // A form class with no registered resource cannot be constructed and raises EResNotFound.
  EXPECT_THROW(New<TBareForm>(static_cast<TComponent*>(nullptr)), EResNotFound);
}

TEST_F(FormsFixture, AFormStoredAtAnotherPixelDensityIsScaledToTheScreens) {
  RegisterClasses({TFormsPad::StaticClass()});
  static const RawByteString binary = ObjectTextToBinary(RawByteString(ScaledFormText));
  static const TResourceEntry entries[] = {{nullptr, 10, u"TScaledForm", 0,
                                            reinterpret_cast<const Byte*>(binary.data()), binary.size()}};
  RegisterResources(entries, 1);
  TScaledForm* f = New<TScaledForm>(static_cast<TComponent*>(nullptr));
  Track(f);
  // The form is stored at 192 pixels per inch and scaled by 96/192: client 200 by 100 becomes 100
  // by 50.
  EXPECT_EQ(f->PixelsPerInch(), 96);
  EXPECT_EQ(f->ClientWidth(), 100);
  EXPECT_EQ(f->ClientHeight(), 50);
  ASSERT_NE(f->Pad1, nullptr);
  // The pad's stored (40, 20), 100 by 30 halves to (20, 10), 50 by 15, which gives right 70 and
  // bottom 25.
  EXPECT_EQ(f->Pad1->BoundsRect(), (TRect{20, 10, 70, 25}));
  Free(f);
  UnregisterResources(entries, 1);
}

// --- Painting, focus bookkeeping, modal loops ------------------------------------------

namespace {

// Writes the focus events of named controls in the order they come.
struct TFocusLog {
  std::vector<std::string> Log;
  void Enter(TObject* S) { Log.push_back(UTF16ToUTF8(static_cast<TComponent*>(S)->Name()) + " enter"); }
  void Exit(TObject* S) { Log.push_back(UTF16ToUTF8(static_cast<TComponent*>(S)->Name()) + " exit"); }
  void Key(TObject* S, Word&, TShiftState) { Log.push_back(UTF16ToUTF8(static_cast<TComponent*>(S)->Name()) + " key"); }
  // The name is set first because each log line carries the control's name.
  void Watch(TWinControl* C, const char16_t* Name) {
    C->SetName(Name);
    C->SetOnEnter(TNotifyEvent(this, &TFocusLog::Enter));
    C->SetOnExit(TNotifyEvent(this, &TFocusLog::Exit));
  }
};

struct TPaintCount {
  int Count = 0;
  TCustomForm* Form{};
  // Paints a red rectangle from (10, 10) to (60, 40) in client coordinates on every call.
  void Paint(TObject*) {
    ++Count;
    Form->Canvas()->Brush()->SetColor(clRed);
    Form->Canvas()->FillRect(TRect{10, 10, 60, 40});
  }
};

}  // namespace

// A form without controls paints through Paint and OnPaint, as every form does.
TEST_F(FormsFixture, AFormWithoutControlsPaintsItself) {
  TForm* f = MakeForm(100, 100, 200, 150);
  TPaintCount paint;
  paint.Form = f;
  f->SetOnPaint(TNotifyEvent(&paint, &TPaintCount::Paint));
  f->Show();
  Pump();
  // Showing the form paints it once.
  EXPECT_EQ(paint.Count, 1);
  Display.Compose();
  // (30, 20) lies in the red rectangle and (100, 100) lies outside it, where the form's button
  // face colour shows.
  TPoint inside = f->ClientToScreen(TPoint{30, 20}), outside = f->ClientToScreen(TPoint{100, 100});
  EXPECT_EQ(Display.Pixel(inside.X, inside.Y), RGB(255, 0, 0));
  EXPECT_EQ(Display.Pixel(outside.X, outside.Y), ColorToRGB(clBtnFace));
  f->Invalidate();
  Pump();
  // Invalidate leads to exactly one more paint once messages are pumped.
  EXPECT_EQ(paint.Count, 2);
}

// A control that cannot hold the focus any more gives it and the active
// control back to its form, with the exit events in the platform's order; the
// group it sat in is left once and entered again only after that.
TEST_F(FormsFixture, HiddenDisabledMovedOrFreedControlsGiveTheFocusBack) {
  struct TCase {
    const char* Name;
    int How;  // 0 hide, 1 disable, 2 move to another form, 3 free
    std::vector<std::string> Log;
  };
  // Hidden and disabled controls still exist and receive their own exit. A moved or freed control
  // gets none, and only the group it left reports leaving.
  const TCase cases[] = {{"hidden", 0, {"edit exit", "group exit"}},
                         {"disabled", 1, {"edit exit", "group exit"}},
                         {"moved", 2, {"group exit"}},
                         {"freed", 3, {"group exit"}}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TForm* f = MakeForm(40, 40, 400, 300);
    TForm* other = MakeForm(500, 40, 300, 200);
    TFocusLog log;
    auto* group = New<TGroupBox>(static_cast<TComponent*>(f));
    group->SetBounds(10, 10, 250, 200);
    static_cast<TControl*>(group)->SetParent(f);
    log.Watch(group, u"group");
    TFormsPad* edit = AddPad(group, 10, 30, 100, 30);
    log.Watch(edit, u"edit");
    edit->SetOnKeyDown(TKeyEvent(&log, &TFocusLog::Key));
    TFormsPad* second = AddPad(group, 10, 100, 100, 30);
    log.Watch(second, u"second");
    TFormsPad* outside = AddPad(f, 280, 30, 100, 30);
    log.Watch(outside, u"outside");
    f->Show();
    Pump();
    // The group has no tab stop of its own, so the first pad inside it gets the focus.
    ASSERT_EQ(GetFocus(), edit->Handle());  // the first tab stop
    // The entry events from Show are dropped, so only those caused by the change below are
    // compared.
    log.Log.clear();

    // Each case takes the focused pad away from the form in a different way.
    switch (c.How) {
      case 0: edit->SetVisible(false); break;
      case 1: edit->SetEnabled(false); break;
      case 2: static_cast<TControl*>(edit)->SetParent(other); break;
      default: Free(edit); break;
    }
    Pump();
    EXPECT_EQ(log.Log, c.Log);
    EXPECT_EQ(f->ActiveControl(), nullptr);
    EXPECT_EQ(GetFocus(), f->Handle());
    // Keys go to the form, not to the control that lost the focus.
    log.Log.clear();
    Display.KeyPress('A');
    Pump();
    // The log stays empty: the lost control's OnKeyDown is not called. In the freed and moved
    // cases the handler is gone or on another form anyway.
    EXPECT_EQ(log.Log, std::vector<std::string>{});
    // The group is entered again once, after it was left.
    second->SetFocus();
    Pump();
    EXPECT_EQ(log.Log, (std::vector<std::string>{"group enter", "second enter"}));
    EXPECT_EQ(f->ActiveControl(), second);
    if (c.How == 2) {
      // The first form can still be activated: the moved control is not its
      // active control any more.
      other->Show();
      Pump();
      ASSERT_EQ(GetActiveWindow(), other->Handle());
      f->SetFocus();
      Pump();
      EXPECT_EQ(GetActiveWindow(), f->Handle());
      EXPECT_EQ(GetFocus(), second->Handle());
    }
    Free(f);
    Free(other);
  }
}

// Tab moves the focus on while the leaving control's OnExit frees it with the
// group that owns it (a control made of inner controls freed by its user):
// the next control gets the focus and neither the form nor the screen keeps
// the freed one as its active control.
TEST_F(FormsFixture, AControlFreedFromItsOnExitWhileTabMovesTheFocusOn) {
  struct TFreeGroup {
    TWinControl* Group{};
    // Group is cleared before Free, so an exit event raised again while the group is being freed
    // does not free it a second time.
    void Exit(TObject*) {
      TWinControl* g = Group;
      Group = nullptr;
      if (g) Free(g);
    }
  } freer;
  TForm* f = MakeForm(40, 40, 400, 300);
  auto* group = New<TGroupBox>(static_cast<TComponent*>(f));
  group->SetBounds(10, 10, 200, 100);
  static_cast<TControl*>(group)->SetParent(f);
  // Freeing the group from inner's OnExit frees inner too, while the focus is still moving off it.
  TFormsPad* inner = AddPad(group, 10, 30, 100, 30);  // owned by the group, not the form
  TFormsPad* next = AddPad(f, 280, 30, 100, 30);
  TFormsPad* last = AddPad(f, 280, 100, 100, 30);
  f->Show();
  Pump();
  ASSERT_EQ(GetFocus(), inner->Handle());
  ASSERT_EQ(Screen->ActiveControl(), inner);
  freer.Group = group;
  inner->SetOnExit(TNotifyEvent(&freer, &TFreeGroup::Exit));
  // Tab starts the move from inner to next. inner's OnExit frees it during that move.
  Display.KeyPress(VK_TAB);
  Pump();
  ASSERT_EQ(freer.Group, nullptr);
  EXPECT_EQ(GetFocus(), next->Handle());
  EXPECT_EQ(f->ActiveControl(), next);
  EXPECT_EQ(Screen->ActiveControl(), next);
  // A second Tab proves the focus chain still works without the freed controls.
  Display.KeyPress(VK_TAB);
  Pump();
  EXPECT_EQ(GetFocus(), last->Handle());
  EXPECT_EQ(Screen->ActiveControl(), last);
  Free(f);
}

// A modal loop left by an exception gives back the cursor, the other windows
// and the activation of the window that was active, as the normal end does.
TEST_F(FormsFixture, ShowModalEndedByAnExceptionRestoresTheFormerState) {
  TForm* main = MakeForm(50, 50, 400, 300);
  main->Show();
  Pump();
  ASSERT_EQ(GetActiveWindow(), main->Handle());
  Screen->SetCursor(crHourGlass);
  TForm* dialog = MakeForm(100, 100, 300, 200);
  TLoopStep step;
  bool inside = false;
  step.Post([&] {
    inside = GetActiveWindow() == dialog->Handle() && Screen->Cursor() == crDefault;
    // An exception thrown from a step inside the modal loop leaves ShowModal and reaches the
    // caller.
    throw Exception(u"the loop fails");
  });
  EXPECT_THROW(dialog->ShowModal(), Exception);
  EXPECT_TRUE(inside);
  EXPECT_FALSE(dialog->Visible());
  EXPECT_FALSE(dialog->FormState().Contains(fsModal));
  EXPECT_TRUE(IsWindowEnabled(main->Handle()));
  // Even on that path the dialog is hidden, main is enabled and active again, and the hourglass is
  // back both as the screen cursor and as the real one.
  EXPECT_EQ(GetActiveWindow(), main->Handle());
  EXPECT_EQ(Screen->Cursor(), crHourGlass);
  EXPECT_EQ(GetCursor(), LoadCursorW(nullptr, IDC_WAIT));
}

// The wheel over a form reaches its active control first, then the form.
TEST_F(FormsFixture, WheelGoesToTheActiveControlThenToTheForm) {
  TForm* form = MakeForm(50, 50, 300, 200);
  TEdit* edit = New<TEdit>(static_cast<TComponent*>(form));
  edit->SetBounds(10, 10, 100, 21);
  edit->SetParent(form);
  form->Show();
  edit->SetFocus();
  Pump();
  ASSERT_EQ(form->ActiveControl(), edit);
  struct TWheel : TObject {
    std::vector<std::string> Seen;
    Boolean Handle = true;
    // The sender's class tells the edit from the form. Setting H to the Handle flag decides
    // whether the wheel event stops at the edit.
    void Down(TObject* S, TShiftState, TPoint, Boolean& H) {
      Seen.push_back(S->ClassName() == String(u"TEdit") ? "edit" : "form");
      H = Handle;
    }
  } w;
  edit->SetOnMouseWheelDown(TMouseWheelUpDownEvent(&w, &TWheel::Down));
  form->SetOnMouseWheelDown(TMouseWheelUpDownEvent(&w, &TWheel::Down));
  // One notch of the wheel down, a delta of -120, over the form while the edit holds the focus.
  Display.Wheel(200, 150, -120);
  Pump();
  EXPECT_EQ(w.Seen, (std::vector<std::string>{"edit"}));
  w.Seen.clear();
  w.Handle = false;
  Display.Wheel(200, 150, -120);
  Pump();
  // When the edit leaves the event unhandled, it goes on to the form.
  EXPECT_EQ(w.Seen, (std::vector<std::string>{"edit", "form"}));
}

// A handler run while a form is resized (a control's OnResize, OnCanResize or
// OnConstrainedResize) frees the control, a sibling aligned after it, their
// parent or the whole form: the alignment in progress and the SetBounds
// calls under it touch nothing freed (the sanitizer build reports it), the
// victim is gone once the resize returned, and what survives is aligned as
// a fresh alignment would place it.
namespace {

enum class TResizeHandler { Resize, CanResize, ConstrainedResize };
enum class TResizeLayout { Top, Client, Anchors };
enum class TResizeVictim { Child, Sibling, Parent, Form };

// Frees its victim on the first call from any of the three handlers.
struct TResizeFreer {
  TComponent* Victim{};
  int Runs = 0;
  // Victim is cleared before Free, so a handler fired again while the victim is being freed, or in
  // a later alignment, does nothing and Runs stays at 1.
  void Drop() {
    if (!Victim) return;
    ++Runs;
    TComponent* v = Victim;
    Victim = nullptr;
    Free(v);
  }
  void Resize(TObject*) { Drop(); }
  void CanResize(TObject*, Integer&, Integer&, Boolean&) { Drop(); }
  void Constrained(TObject*, Integer&, Integer&, Integer&, Integer&) { Drop(); }
};

class FreedDuringAFormResize
    : public FormsFixture,
      public testing::WithParamInterface<std::tuple<TResizeHandler, TResizeLayout, TResizeVictim>> {};

TEST_P(FreedDuringAFormResize, TheAlignmentTouchesNothingFreed) {
  // Each combination of the handler hooked on child, the layout of child and sibling in the panel,
  // and the component freed.
  const auto [handler, layout, victim] = GetParam();
  TForm* f = MakeForm(40, 40, 400, 300);
  auto* panel = New<TPanel>(static_cast<TComponent*>(f));
  panel->SetAlign(alClient);
  static_cast<TControl*>(panel)->SetParent(f);
  auto* child = New<TPanel>(static_cast<TComponent*>(f));
  auto* sibling = New<TPanel>(static_cast<TComponent*>(f));
  child->SetBounds(0, 0, 100, 40);
  sibling->SetBounds(0, 50, 100, 40);
  // Top stacks both panels. Client fills the panel with child and anchors sibling to the bottom
  // right. Anchors stretches child with all four anchors.
  switch (layout) {
    case TResizeLayout::Top:
      child->SetAlign(alTop);
      sibling->SetAlign(alTop);
      break;
    case TResizeLayout::Client:
      child->SetAlign(alClient);
      sibling->SetAnchors(TAnchors{akRight, akBottom});
      break;
    case TResizeLayout::Anchors:
      child->SetAnchors(TAnchors{akLeft, akTop, akRight, akBottom});
      sibling->SetAnchors(TAnchors{akRight, akBottom});
      break;
  }
  static_cast<TControl*>(child)->SetParent(panel);
  static_cast<TControl*>(sibling)->SetParent(panel);
  f->Show();
  Pump();
  // The weak references empty when their targets are freed, so the checks below can ask what
  // survived without touching freed memory.
  TWeakRef<TControl> weakForm(f), weakPanel(panel), weakChild(child), weakSibling(sibling);
  TResizeFreer freer;
  switch (victim) {
    case TResizeVictim::Child: freer.Victim = child; break;
    case TResizeVictim::Sibling: freer.Victim = sibling; break;
    case TResizeVictim::Parent: freer.Victim = panel; break;
    case TResizeVictim::Form: freer.Victim = f; break;
  }
  // The handler is always on child, so the alignment reaches it while sizing the panel's contents.
  switch (handler) {
    case TResizeHandler::Resize: child->SetOnResize(TNotifyEvent(&freer, &TResizeFreer::Resize)); break;
    case TResizeHandler::CanResize:
      child->SetOnCanResize(TCanResizeEvent(&freer, &TResizeFreer::CanResize));
      break;
    case TResizeHandler::ConstrainedResize:
      child->SetOnConstrainedResize(TConstrainedResizeEvent(&freer, &TResizeFreer::Constrained));
      break;
  }
  // Growing the form to 500 by 380 realigns the panel and resizes child, which fires the hooked
  // handler during the alignment.
  f->SetBounds(40, 40, 500, 380);
  Pump();
  EXPECT_EQ(freer.Runs, 1);
  // Freeing the form frees the panel, and freeing the panel takes child and sibling with it, so
  // what must be gone follows from the victim.
  const bool formGone = victim == TResizeVictim::Form;
  const bool panelGone = formGone || victim == TResizeVictim::Parent;
  EXPECT_EQ(!weakForm, formGone);
  EXPECT_EQ(!weakPanel, panelGone);
  EXPECT_EQ(!weakChild, panelGone || victim == TResizeVictim::Child);
  EXPECT_EQ(!weakSibling, panelGone || victim == TResizeVictim::Sibling);
  // With the panel gone, no alignment remains to check.
  if (panelGone) return;
  EXPECT_EQ(panel->BoundsRect(), f->ClientRect());
  // The placements after the interrupted resize must equal what a new Realign gives. A control
  // left half aligned would move here.
  std::vector<TRect> placed;
  for (Integer i = 0; i < panel->ControlCount(); ++i) placed.push_back(panel->Controls(i)->BoundsRect());
  panel->Realign();
  for (Integer i = 0; i < panel->ControlCount(); ++i)
    EXPECT_EQ(panel->Controls(i)->BoundsRect(), placed[size_t(i)]) << "control " << i;
}

// The arrays are indexed by the enum values, so their order must follow the enum declarations.
// Names look like OnResize_Top_Child.
std::string FreedDuringAFormResizeName(
    const testing::TestParamInfo<std::tuple<TResizeHandler, TResizeLayout, TResizeVictim>>& Info) {
  static const char* const handlers[] = {"OnResize", "OnCanResize", "OnConstrainedResize"};
  static const char* const layouts[] = {"Top", "Client", "Anchors"};
  static const char* const victims[] = {"Child", "Sibling", "Parent", "Form"};
  const auto [h, l, v] = Info.param;
  return std::string(handlers[int(h)]) + "_" + layouts[int(l)] + "_" + victims[int(v)];
}

// All 3 handlers × 3 layouts × 4 victims give 36 test cases, each named by
// FreedDuringAFormResizeName.
INSTANTIATE_TEST_SUITE_P(
    Handlers, FreedDuringAFormResize,
    testing::Combine(testing::Values(TResizeHandler::Resize, TResizeHandler::CanResize,
                                     TResizeHandler::ConstrainedResize),
                     testing::Values(TResizeLayout::Top, TResizeLayout::Client, TResizeLayout::Anchors),
                     testing::Values(TResizeVictim::Child, TResizeVictim::Sibling, TResizeVictim::Parent,
                                     TResizeVictim::Form)),
    FreedDuringAFormResizeName);

}  // namespace

}  // namespace formstest
