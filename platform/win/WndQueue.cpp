// The thread message queues: posting, sending within and across threads,
// retrieval in the platform's priority (sent, posted, quit, input, paint,
// timers), dispatch, waits, timers and thread hooks.
#include <algorithm>
#include <atomic>
#include <mutex>
#include <unordered_map>

#include "platform/classes/Threads.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/Finally.h"
#include "platform/win/WindowsInternal.h"

namespace win {

using namespace wnd;

namespace wnd {

// One cross-thread send. The sender allocates it, appends it to the target queue's Sent list and
// waits on Event, and the target answers through ReplyMessage. After the wait, the sender frees a
// waited-for message; ProcessSent frees a notification once it has handled it.
struct TSentMessage {
  HWND Hwnd{};
  UINT Msg = 0;
  WPARAM W = 0;
  LPARAM L = 0;
  LRESULT Result = 0;
  bool Done = false;     // the answer is there (replied or returned)
  bool Notify = false;   // SendNotifyMessage: nobody waits
  HANDLE Event{};        // set when Done
};

// The per-thread message queue. CurrentQueue creates it on first use and registers it as a kernel
// object, so waiting on Handle returns once IsSignaled holds. Any thread adds to it under
// TWaitLock, sets Changed bits, and then calls TKernelObject::StateChanged outside the lock to
// wake waiters.
struct TQueue : TKernelObject {
  DWORD Thread = 0;
  HANDLE Handle{};
  // Shared with other threads, under the wait lock.
  std::deque<MSG> Posted;
  std::deque<MSG> InputQ;
  std::deque<TSentMessage*> Sent;
  bool Quit = false;
  int QuitCode = 0;
  DWORD Changed = 0;   // QS_ bits that arrived since the queue was last looked at
  DWORD WakeMask = 0;  // the bits a wait is waiting for
  // TSyncWaker sets this when a synchronized call is queued. PeekInternal takes and clears it
  // under the lock, then runs CheckSynchronize on the main thread, so each wake runs it once.
  bool SyncPending = false;
  // Owner thread only.
  std::vector<TTimer> Timers;
  std::vector<THook> Hooks;
  // The depth of nested hook calls. While it is above zero, UnhookWindowsHookEx only marks entries
  // Removed, so the Hooks vector does not shift under a running CallHookFrom.
  int HookCalls = 0;
  TSentMessage* Current = nullptr;  // the cross-thread message being handled
  // Whether ReplyMessage has already answered Current. ProcessSent replies with the procedure's
  // own result only when this is still false.
  bool CurrentReplied = false;
  // The last message that PeekInternal removed. GetMessagePos and GetMessageTime read it.
  MSG Last{};
  // The next id for timers without a window. SetTimer cycles it through 0x7000..0x7FFF.
  UINT_PTR NextTimerId = 0x7000;

  // Waits set WakeMask only for as long as they wait and zero it afterwards, so the queue reads as
  // signaled only during a wait, and only for a bit that wait asked for.
  bool IsSignaled() const override { return (Changed & WakeMask) != 0; }
};

}  // namespace wnd

namespace {

// Marks keyboard input whose window died before the input was read.
const HWND kDeadWindow = reinterpret_cast<HWND>(intptr_t(-16));

// Maps thread ids to their queues, guarded by its own mutex rather than the wait lock.
// CurrentQueue adds entries; nothing here removes them.
struct TQueues {
  std::mutex Lock;
  std::unordered_map<DWORD, TQueue*> Map;
};
TQueues& Queues() {
  // The object is allocated once and never deleted, so it is never destroyed at process exit.
  static TQueues* q = new TQueues();
  return *q;
}

// This thread's queue, or null until CurrentQueue first runs on this thread.
thread_local TQueue* ThisQueue = nullptr;

// Wakes the main thread's loop for Synchronize.
struct TSyncWaker {
  // Runs on the thread that queued a synchronized call and does nothing if the main thread has no
  // queue yet. The QS_POSTMESSAGE bit wakes a GetMessage or a wait blocked on the main thread.
  void Wake(TObject*) {
    if (TQueue* q = QueueOf(MainThreadID)) {
      {
        TWaitLock lock;
        q->SyncPending = true;
        q->Changed |= QS_POSTMESSAGE;
      }
      TKernelObject::StateChanged();
    }
  }
};
TSyncWaker SyncWaker;

// Manual clock for tests.
std::atomic<bool> ManualClock{false};
std::atomic<DWORD> ManualNow{0};

// When both bounds are zero, every message matches. Otherwise the range is inclusive, so lo = hi =
// WM_TIMER matches only WM_TIMER.
bool InRange(UINT msg, UINT lo, UINT hi) { return (lo == 0 && hi == 0) || (msg >= lo && msg <= hi); }

// A null filter matches everything, and the value -1 matches only thread messages, whose hwnd is
// null. Any other filter matches its own window and that window's children, through IsChild.
bool WindowMatches(HWND msgWnd, HWND filter) {
  if (!filter) return true;
  if (filter == reinterpret_cast<HWND>(intptr_t(-1))) return msgWnd == nullptr;
  return msgWnd == filter || IsChild(filter, msgWnd);
}

// Moves are checked first because WM_MOUSEMOVE also lies inside the mouse range. Every other
// message, including keys, counts as QS_KEY.
DWORD InputBits(UINT msg) {
  if (msg == WM_MOUSEMOVE || msg == WM_NCMOUSEMOVE) return QS_MOUSEMOVE;
  if ((msg >= WM_MOUSEFIRST && msg <= WM_MOUSELAST) || (msg >= WM_NCMOUSEMOVE && msg <= WM_NCXBUTTONDBLCLK))
    return QS_MOUSEBUTTON;
  return QS_KEY;
}

// Appends the message under the wait lock and marks its arrival bits, then wakes waiters once the
// lock is released.
void Post(TQueue* q, const MSG& m, bool input) {
  {
    TWaitLock lock;
    if (input) {
      // Consecutive moves to one window collapse into the latest.
      if (m.message == WM_MOUSEMOVE && !q->InputQ.empty() && q->InputQ.back().message == WM_MOUSEMOVE &&
          q->InputQ.back().hwnd == m.hwnd && q->InputQ.back().wParam == m.wParam)
        q->InputQ.back() = m;
      else
        q->InputQ.push_back(m);
      // Set even when a move was merged, so a waiter still wakes for the newer position.
      q->Changed |= InputBits(m.message);
    } else {
      q->Posted.push_back(m);
      q->Changed |= QS_POSTMESSAGE | QS_ALLPOSTMESSAGE;
    }
  }
  TKernelObject::StateChanged();
}

// Handles the messages other threads sent to this one.
void ProcessSent(TQueue* q) {
  // Takes one message at a time and releases the lock before the window procedure runs, because
  // the procedure may send or post and take the lock again.
  for (;;) {
    TSentMessage* s = nullptr;
    {
      TWaitLock lock;
      if (q->Sent.empty()) return;
      s = q->Sent.front();
      q->Sent.pop_front();
    }
    // Once answered, a waited-for message belongs to its sender again: only
    // a notification (nobody waits) is freed here.
    const bool notify = s->Notify;
    // The outer send is saved and restored, so a send handled inside another send's procedure
    // leaves InSendMessage and ReplyMessage correct for the outer one.
    TSentMessage* savedCur = q->Current;
    bool savedReplied = q->CurrentReplied;
    q->Current = s;
    q->CurrentReplied = false;
    LRESULT r = 0;
    // An exception cannot cross to the sender: the sender gets 0.
    Finally answer([&] {
      // Without an earlier ReplyMessage, the procedure's result r answers the sender. After a
      // ReplyMessage, the later result is dropped.
      if (!q->CurrentReplied) ReplyMessage(r);
      q->Current = savedCur;
      q->CurrentReplied = savedReplied;
      if (notify) delete s;
    });
    // The target window may have died since the message was sent. The sender then gets 0.
    TWnd* w = Find(s->Hwnd);
    if (w) {
      HWND h = w->Handle;
      if (HasHooks(WH_CALLWNDPROC)) {
        CWPSTRUCT cwp{s->L, s->W, s->Msg, h};
        CallHooks(WH_CALLWNDPROC, HC_ACTION, 0, LPARAM(&cwp));
        // The hook may destroy the window, so it is looked up again by handle before the procedure
        // runs.
        w = Find(h);
      }
      if (w) r = w->Proc(h, s->Msg, s->W, s->L);
    }
  }
}

// Among the matching timers whose Due time has passed, picks the one due earliest. The signed
// difference keeps this right across the 32-bit tick wrap: with now = 5 and Due = 0xFFFFFFF0, now
// - Due is 21, so the timer is due.
TTimer* DueTimer(TQueue* q, HWND filter, DWORD now) {
  TTimer* best = nullptr;
  for (auto& t : q->Timers) {
    if (!WindowMatches(t.Window, filter)) continue;
    if (int32_t(now - t.Due) >= 0 && (!best || int32_t(t.Due - best->Due) < 0)) best = &t;
  }
  return best;
}

// How long until the next timer is due (INFINITE: none).
DWORD NextTimerWait(TQueue* q) {
  if (q->Timers.empty()) return INFINITE;
  DWORD now = Now();
  DWORD best = INFINITE;
  for (auto& t : q->Timers) {
    // Uses a signed difference, so an overdue timer gives a wait of 0. For example, Due 100 and
    // now 130 give -30, which becomes 0.
    int32_t d = int32_t(t.Due - now);
    DWORD w = d <= 0 ? 0 : DWORD(d);
    best = std::min(best, w);
  }
  return best;
}

// A specific window filter limits the search to that window's tree. A null filter or -1 searches
// from the desktop.
bool PaintPending(HWND filter) {
  TWnd* root = filter && filter != reinterpret_cast<HWND>(intptr_t(-1)) ? Find(filter) : Desktop();
  if (!root) return false;
  return FindPaintWindow(root) != nullptr;
}

bool PeekInternal(TQueue* q, MSG* out, HWND hWnd, UINT lo, UINT hi, UINT flags) {
  bool remove = (flags & PM_REMOVE) != 0;
  DWORD types = flags >> 16;  // PM_QS_*: 0 means all
  if (!types) types = QS_ALLINPUT;
  // Only the main thread pumps the backend and serves synchronized calls, and it does so before
  // looking at the queues.
  if (OnMainThread()) {
    if (TBackend* b = CurrentBackend()) b->PumpEvents();
    bool sync = false;
    {
      TWaitLock lock;
      sync = q->SyncPending;
      q->SyncPending = false;
    }
    if (sync) CheckSynchronize();
  }
  // Loops again after input that goes nowhere or that a hook ate, so one call returns the next
  // usable message or false.
  for (;;) {
    // Sent messages are handled on every pass and are never themselves returned.
    ProcessSent(q);
    MSG m{};
    bool found = false;
    bool input = false;
    {
      TWaitLock lock;
      // The order is posted messages, then WM_QUIT, then input, then the paint and timer messages
      // built below. Each is taken only when the PM_QS_ types include it.
      if (types & QS_POSTMESSAGE)
        for (auto it = q->Posted.begin(); it != q->Posted.end(); ++it)
          if (WindowMatches(it->hwnd, hWnd) && InRange(it->message, lo, hi)) {
            m = *it;
            if (remove) q->Posted.erase(it);
            found = true;
            break;
          }
      // WM_QUIT is produced only when no posted message matches. A PM_NOREMOVE peek leaves the
      // quit flag set.
      if (!found && q->Quit && (types & QS_POSTMESSAGE)) {
        m = MSG{};
        m.message = WM_QUIT;
        m.wParam = WPARAM(q->QuitCode);
        if (remove) q->Quit = false;
        found = true;
      }
      if (!found && (types & QS_INPUT))
        for (auto it = q->InputQ.begin(); it != q->InputQ.end(); ++it)
          if (WindowMatches(it->hwnd, hWnd) && InRange(it->message, lo, hi)) {
            m = *it;
            if (remove) q->InputQ.erase(it);
            found = true;
            input = true;
            break;
          }
      // Input that is still there unseen keeps its bits: sends and
      // synchronized calls are served by the next look.
      if (!found) q->Changed = (q->Sent.empty() ? 0 : QS_SENDMESSAGE) | (q->SyncPending ? QS_POSTMESSAGE : 0);
    }
    if (found && input) {
      if (m.hwnd == kDeadWindow) {
        // Goes nowhere, but its key is up or down from here on.
        UpdateQueueKeyState(m);
        // A peek without removal left the message in InputQ. It is found again by message and time
        // and erased, or every pass would return it.
        if (!remove) {
          TWaitLock lock;
          for (auto it = q->InputQ.begin(); it != q->InputQ.end(); ++it)
            if (it->hwnd == kDeadWindow && it->message == m.message && it->time == m.time) {
              q->InputQ.erase(it);
              break;
            }
        }
        continue;
      }
      if (!Find(m.hwnd) && m.hwnd) continue;  // its window died meanwhile
      if (!PreprocessInput(m, remove)) {
        // A key or button a hook ate is still down or up from here on (a
        // swallowed Alt release must not leave Alt down for good).
        UpdateQueueKeyState(m);
        if (!remove) {
          // eaten while peeking: take it out anyway so the loop moves on
          TWaitLock lock;
          for (auto it = q->InputQ.begin(); it != q->InputQ.end(); ++it)
            if (it->hwnd == m.hwnd && it->message == m.message && it->time == m.time) {
              q->InputQ.erase(it);
              break;
            }
        }
        continue;
      }
      // The key state follows input only when the input is removed, so a peek followed by a
      // removal changes the state once.
      if (remove) UpdateQueueKeyState(m);
    }
    if (!found) {
      // Sends that arrived while the queues were searched are served before the code falls back to
      // paint and timers.
      ProcessSent(q);
      // WM_PAINT is never queued. It is made on demand for the first window in the searched tree
      // that needs painting.
      if ((types & QS_PAINT) && InRange(WM_PAINT, lo, hi)) {
        TWnd* root = hWnd && hWnd != reinterpret_cast<HWND>(intptr_t(-1)) ? Find(hWnd) : Desktop();
        if (root) {
          if (TWnd* pw = FindPaintWindow(root)) {
            m = MSG{};
            m.hwnd = pw->Handle;
            m.message = WM_PAINT;
            found = true;
          }
        }
      }
      if (!found && (types & QS_TIMER) && InRange(WM_TIMER, lo, hi)) {
        DWORD now = Now();
        if (TTimer* t = DueTimer(q, hWnd, now)) {
          m = MSG{};
          m.hwnd = t->Window;
          m.message = WM_TIMER;
          m.wParam = t->Id;
          // The timer procedure travels in lParam. DispatchMessageW calls it only if a matching
          // timer still exists.
          m.lParam = LPARAM(reinterpret_cast<uintptr_t>(t->Proc));
          // The timer is rescheduled from now, not from its old Due time. A timer late by several
          // intervals therefore fires once and does not fire again to catch up.
          if (remove) t->Due = now + t->Interval;
          found = true;
        }
      }
      // Only on an empty pass do hover tracking and caret blinking get their checks.
      if (!found) {
        CheckHover();
        CheckCaretBlink();
        return false;
      }
      // Made-up messages get the current time and cursor position, while queued messages keep the
      // values stored when they were posted.
      m.time = Now();
      m.pt = Input().Cursor;
    }
    // The WH_GETMESSAGE hook sees the message, and may change it, before it is copied out and
    // stored as Last.
    if (HasHooks(WH_GETMESSAGE)) CallHooks(WH_GETMESSAGE, HC_ACTION, remove ? PM_REMOVE : PM_NOREMOVE, LPARAM(&m));
    *out = m;
    if (remove) q->Last = m;
    return true;
  }
}

// Waits until new input of mask arrives, or timeout ms pass.
void WaitQueue(TQueue* q, DWORD mask, DWORD timeout) {
  // The wait is cut short by the next timer, so a blocked GetMessage still wakes when a WM_TIMER
  // is due.
  DWORD t = NextTimerWait(q);
  if (OnMainThread() && Input().TrackHover) {
    // a pending hover is due like a timer
    DWORD passed = Now() - Input().HoverStart;
    // With HoverTime 400 and 150 ms passed since HoverStart, the wait is capped at 250. Once 400
    // have passed, the cap is 0.
    t = std::min(t, passed >= Input().HoverTime ? 0 : Input().HoverTime - passed);
  }
  // A backend's poll interval bounds the main thread's waits, so PumpEvents runs again in time.
  if (TBackend* b = CurrentBackend(); b && OnMainThread()) t = std::min(t, b->PollInterval());
  timeout = std::min(timeout, t);
  // Under the manual clock, finite waits are cut to at most 5 ms.
  if (ManualClock.load() && timeout != INFINITE) timeout = std::min<DWORD>(timeout, 5);
  {
    TWaitLock lock;
    // Set only for the wait and cleared after it, which keeps IsSignaled false at all other times.
    q->WakeMask = mask;
  }
  WaitForSingleObject(q->Handle, timeout);
  TWaitLock lock;
  q->WakeMask = 0;
}

THook* FindHook(TQueue* q, HHOOK h) {
  for (auto& k : q->Hooks)
    if (k.Handle == h) return &k;
  return nullptr;
}

// Calls only the first live hook with this id at or after start. Later hooks run only if that hook
// calls CallNextHookEx, which searches again from just past it.
LRESULT CallHookFrom(TQueue* q, size_t start, int id, int code, WPARAM wp, LPARAM lp) {
  for (size_t i = start; i < q->Hooks.size(); ++i) {
    THook& k = q->Hooks[i];
    if (k.Id != id || k.Removed) continue;
    // The procedure is copied out because a hook installed during the call inserts at the front
    // and may move the vector, leaving k dangling.
    HOOKPROC p = k.Proc;
    // Counted before the call, so an unhook made inside any hook only marks the entry Removed.
    ++q->HookCalls;
    // Hooks removed while hooks run are dropped when the outermost call ends.
    Finally drop([&] {
      if (--q->HookCalls == 0)
        q->Hooks.erase(std::remove_if(q->Hooks.begin(), q->Hooks.end(), [](const THook& x) { return x.Removed; }),
                       q->Hooks.end());
    });
    return p(code, wp, lp);
  }
  return 0;
}

}  // namespace

// ---------------------------------------------------------------------------
// Internals

namespace wnd {

// Creates the calling thread's queue on first use and registers it so other threads can find it by
// id. The main thread's first call also installs the Synchronize waker, unless one is already
// assigned.
TQueue* CurrentQueue() {
  if (ThisQueue) return ThisQueue;
  auto* q = new TQueue();
  q->Thread = ThisThreadId();
  q->Handle = RegisterHandle(q);
  {
    TQueues& qs = Queues();
    std::lock_guard<std::mutex> g(qs.Lock);
    qs.Map[q->Thread] = q;
  }
  ThisQueue = q;
  if (OnMainThread() && !WakeMainThread.Assigned()) WakeMainThread = TNotifyEvent(&SyncWaker, &TSyncWaker::Wake);
  return q;
}

TQueue* QueueOf(DWORD threadId) {
  TQueues& qs = Queues();
  std::lock_guard<std::mutex> g(qs.Lock);
  auto it = qs.Map.find(threadId);
  return it == qs.Map.end() ? nullptr : it->second;
}

// Input goes to the thread that owns the target window, or to the main thread when there is no
// window. Another thread that has no queue yet does not receive the input.
void PostInput(const MSG& m) {
  DWORD t = m.hwnd ? OwnerThreadOf(m.hwnd) : DWORD(MainThreadID);
  TQueue* q = t == ThisThreadId() ? CurrentQueue() : QueueOf(t);
  if (q) Post(q, m, true);
}

// On a thread without a queue this returns false and does not create one.
bool HasHooks(int idHook) {
  TQueue* q = ThisQueue;
  if (!q) return false;
  for (auto& k : q->Hooks)
    if (k.Id == idHook && !k.Removed) return true;
  return false;
}

LRESULT CallHooks(int idHook, int code, WPARAM wp, LPARAM lp) {
  TQueue* q = ThisQueue;
  if (!q) return 0;
  return CallHookFrom(q, 0, idHook, code, wp, lp);
}

// Clears what a dying window left on the calling thread. Posted messages and timers are removed,
// key messages are redirected to kDeadWindow, and the window's other input is removed.
void ForgetWindow(HWND h) {
  TQueue* q = CurrentQueue();
  {
    TWaitLock lock;
    q->Posted.erase(std::remove_if(q->Posted.begin(), q->Posted.end(), [h](const MSG& m) { return m.hwnd == h; }),
                    q->Posted.end());
    // Keys on their way to the window stay in line to be dropped when read,
    // not here: a key release dropped unseen would leave its key down for
    // good (a control freed by Ctrl+Z before Ctrl goes up).
    for (MSG& m : q->InputQ)
      if (m.hwnd == h && m.message >= WM_KEYFIRST && m.message <= WM_KEYLAST) m.hwnd = kDeadWindow;
    // Runs after the redirection, so it removes only the window's non-key input.
    q->InputQ.erase(std::remove_if(q->InputQ.begin(), q->InputQ.end(), [h](const MSG& m) { return m.hwnd == h; }),
                    q->InputQ.end());
  }
  q->Timers.erase(std::remove_if(q->Timers.begin(), q->Timers.end(), [h](const TTimer& t) { return t.Window == h; }),
                  q->Timers.end());
}

DWORD Now() { return MessageClock(); }
bool ManualClockOn() { return ManualClock.load(); }

DWORD ThisThreadId() {
  // Looked up once per thread and then cached.
  thread_local DWORD id = GetCurrentThreadId();
  return id;
}

bool OnMainThread() { return ThisThreadId() == DWORD(MainThreadID); }

}  // namespace wnd

DWORD MessageClock() { return ManualClock.load() ? ManualNow.load() : DWORD(GetTickCount()); }

void SetManualClock(bool Manual) {
  // Entering manual mode starts the manual clock from the current tick count, so time does not
  // jump. Calling it again in manual mode keeps the manual time.
  if (Manual && !ManualClock.load()) ManualNow.store(DWORD(GetTickCount()));
  ManualClock.store(Manual);
}

void AdvanceManualClock(DWORD ms) {
  ManualNow.fetch_add(ms);
  // Wakes waiters so they can see timers that the advance made due.
  TKernelObject::StateChanged();
}

// ---------------------------------------------------------------------------
// Sending

LRESULT SendMessageW(HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam) {
  // Sends to each top-level window in turn. It works from a copy of the list, because a handler
  // may create or destroy windows. The result is always 0.
  if (hWnd == HWND_BROADCAST) {
    std::vector<HWND> list;
    for (TWnd* s : Desktop()->Children) list.push_back(s->Handle);
    for (HWND h : list) SendMessageW(h, Msg, wParam, lParam);
    return 0;
  }
  DWORD t = OwnerThreadOf(hWnd);
  // OwnerThreadOf gives 0 for a handle that is not a live window.
  if (!t) {
    SetLastError(1400);
    return 0;
  }
  DWORD self = ThisThreadId();
  // On the same thread, the procedure is called directly through CallProc, with no queueing.
  if (t == self) {
    TWnd* w = Find(hWnd);
    return w ? CallProc(w, Msg, wParam, lParam) : 0;
  }
  // Another thread's window: queue the call there and wait for the answer,
  // handling the messages sent to this thread meanwhile.
  TQueue* target = QueueOf(t);
  // The owner thread has no queue to receive the send, so the call returns 0.
  if (!target) return 0;
  auto* s = new TSentMessage();
  s->Hwnd = hWnd;
  s->Msg = Msg;
  s->W = wParam;
  s->L = lParam;
  // A manual-reset event, created unsignaled. ReplyMessage sets it.
  s->Event = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  {
    TWaitLock lock;
    target->Sent.push_back(s);
    target->Changed |= QS_SENDMESSAGE;
  }
  TKernelObject::StateChanged();
  TQueue* mine = ThisQueue;
  // Waits in 50 ms slices on the reply event and, when this thread has a queue, on that queue too.
  // Incoming sends are handled meanwhile, so two threads sending to each other still make
  // progress.
  for (;;) {
    if (mine) {
      HANDLE hs[2] = {s->Event, mine->Handle};
      {
        TWaitLock lock;
        mine->WakeMask = QS_SENDMESSAGE;
      }
      DWORD r = WaitForMultipleObjects(2, hs, FALSE, 50);
      {
        TWaitLock lock;
        mine->WakeMask = 0;
        // Cleared because ProcessSent below handles every pending send.
        mine->Changed &= ~DWORD(QS_SENDMESSAGE);
      }
      // Index 0 is the reply event, so this means the target has answered.
      if (r == WAIT_OBJECT_0) break;
      ProcessSent(mine);
    } else {
      if (WaitForSingleObject(s->Event, 50) == WAIT_OBJECT_0) break;
    }
    // A main thread waiting here still serves synchronized calls, so a worker
    // that synchronizes before answering cannot deadlock it.
    if (OnMainThread()) CheckSynchronize();
    // The window died while the message waited: give up.
    if (!IsWindow(hWnd)) {
      // Only a send still in the target's list is withdrawn. Once the target has taken it, the
      // loop keeps waiting for the reply.
      TWaitLock lock;
      auto it = std::find(target->Sent.begin(), target->Sent.end(), s);
      if (it != target->Sent.end()) {
        target->Sent.erase(it);
        s->Done = true;
        break;
      }
    }
  }
  LRESULT result;
  {
    TWaitLock lock;
    // Read under the same lock that ReplyMessage writes under. A withdrawn send keeps its initial
    // 0.
    result = s->Result;
  }
  // Freed here, because the target never frees a message someone is waiting for.
  CloseHandle(s->Event);
  delete s;
  return result;
}

LRESULT SendMessageTimeoutW(HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam, UINT, UINT, ULONG_PTR* lpdwResult) {
  // Returns 0 for a dead window. Otherwise it sends, returns 1 and stores the result in
  // lpdwResult.
  if (!IsWindow(hWnd)) return 0;
  LRESULT r = SendMessageW(hWnd, Msg, wParam, lParam);
  if (lpdwResult) *lpdwResult = ULONG_PTR(r);
  return 1;
}

BOOL SendNotifyMessageW(HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam) {
  if (hWnd == HWND_BROADCAST) {
    std::vector<HWND> list;
    for (TWnd* s : Desktop()->Children) list.push_back(s->Handle);
    for (HWND h : list) SendNotifyMessageW(h, Msg, wParam, lParam);
    return TRUE;
  }
  DWORD t = OwnerThreadOf(hWnd);
  if (!t) {
    SetLastError(1400);
    return FALSE;
  }
  // On the owner's own thread, the message is handled synchronously through SendMessageW.
  if (t == ThisThreadId()) {
    SendMessageW(hWnd, Msg, wParam, lParam);
    return TRUE;
  }
  TQueue* target = QueueOf(t);
  if (!target) return FALSE;
  // The target frees this queued copy after handling it. There is no event, and the call returns
  // at once.
  auto* s = new TSentMessage();
  s->Hwnd = hWnd;
  s->Msg = Msg;
  s->W = wParam;
  s->L = lParam;
  s->Notify = true;
  {
    TWaitLock lock;
    target->Sent.push_back(s);
    target->Changed |= QS_SENDMESSAGE;
  }
  TKernelObject::StateChanged();
  return TRUE;
}

BOOL InSendMessage() {
  TQueue* q = ThisQueue;
  return q && q->Current != nullptr;
}

DWORD InSendMessageEx(LPVOID) {
  TQueue* q = ThisQueue;
  // Reports ISMEX_NOTIFY or ISMEX_SEND for the send being handled, plus ISMEX_REPLIED after
  // ReplyMessage. Same-thread sends never set Current, so they report ISMEX_NOSEND.
  if (!q || !q->Current) return ISMEX_NOSEND;
  DWORD r = q->Current->Notify ? ISMEX_NOTIFY : ISMEX_SEND;
  if (q->CurrentReplied) r |= ISMEX_REPLIED;
  return r;
}

BOOL ReplyMessage(LRESULT lResult) {
  TQueue* q = ThisQueue;
  // Answers the current cross-thread send only once. Later calls, and calls made outside such a
  // send, return FALSE.
  if (!q || !q->Current || q->CurrentReplied) return FALSE;
  q->CurrentReplied = true;
  TSentMessage* s = q->Current;
  // A notification is only marked as answered, because nobody waits for it.
  if (s->Notify) return TRUE;
  HANDLE ev;
  {
    TWaitLock lock;
    s->Result = lResult;
    s->Done = true;
    ev = s->Event;
  }
  // Set outside the lock. From here on the sender may delete s, so s is not touched again.
  SetEvent(ev);
  return TRUE;
}

// ---------------------------------------------------------------------------
// Posting

BOOL PostMessageW(HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam) {
  // A null window posts a thread message to the calling thread.
  if (!hWnd) return PostThreadMessageW(ThisThreadId(), Msg, wParam, lParam);
  if (hWnd == HWND_BROADCAST) {
    std::vector<HWND> list;
    for (TWnd* s : Desktop()->Children) list.push_back(s->Handle);
    for (HWND h : list) PostMessageW(h, Msg, wParam, lParam);
    return TRUE;
  }
  DWORD t = OwnerThreadOf(hWnd);
  if (!t) {
    SetLastError(1400);
    return FALSE;
  }
  // Posting to the caller's own window may create its queue. For another thread, a missing queue
  // makes the post fail.
  TQueue* q = t == ThisThreadId() ? CurrentQueue() : QueueOf(t);
  if (!q) return FALSE;
  MSG m;
  m.hwnd = hWnd;
  m.message = Msg;
  m.wParam = wParam;
  m.lParam = lParam;
  m.time = Now();
  if (t == ThisThreadId()) m.pt = Input().Cursor;  // the input state is the owner thread's
  Post(q, m, false);
  return TRUE;
}

BOOL PostThreadMessageW(DWORD idThread, UINT Msg, WPARAM wParam, LPARAM lParam) {
  TQueue* q = idThread == ThisThreadId() ? CurrentQueue() : QueueOf(idThread);
  if (!q) {
    SetLastError(1444);  // ERROR_INVALID_THREAD_ID
    return FALSE;
  }
  MSG m;
  m.message = Msg;
  m.wParam = wParam;
  m.lParam = lParam;
  m.time = Now();
  Post(q, m, false);
  return TRUE;
}

void PostQuitMessage(int nExitCode) {
  // Only records a flag and a code, and a second call overwrites the code. PeekInternal turns the
  // flag into WM_QUIT once nothing posted matches.
  TQueue* q = CurrentQueue();
  {
    TWaitLock lock;
    q->Quit = true;
    q->QuitCode = nExitCode;
    q->Changed |= QS_POSTMESSAGE;
  }
  TKernelObject::StateChanged();
}

// ---------------------------------------------------------------------------
// Retrieving

BOOL PeekMessageW(LPMSG lpMsg, HWND hWnd, UINT lo, UINT hi, UINT flags) {
  TQueue* q = CurrentQueue();
  MSG m;
  if (!PeekInternal(q, &m, hWnd, lo, hi, flags)) return FALSE;
  if (lpMsg) *lpMsg = m;
  return TRUE;
}

BOOL GetMessageW(LPMSG lpMsg, HWND hWnd, UINT lo, UINT hi) {
  TQueue* q = CurrentQueue();
  MSG m;
  while (!PeekInternal(q, &m, hWnd, lo, hi, PM_REMOVE)) WaitQueue(q, QS_ALLINPUT, INFINITE);
  if (lpMsg) *lpMsg = m;
  return m.message != WM_QUIT;
}

BOOL WaitMessage() {
  TQueue* q = CurrentQueue();
  {
    TWaitLock lock;
    bool any = !q->Posted.empty() || !q->InputQ.empty() || !q->Sent.empty() || q->Quit || q->SyncPending;
    // Returns at once only if something is queued and has arrived since the last look, or if paint
    // or a timer is due. Otherwise it blocks until a new arrival or a timer.
    if (any && q->Changed) return TRUE;
  }
  if (PaintPending(nullptr) || DueTimer(q, nullptr, Now())) return TRUE;
  WaitQueue(q, QS_ALLINPUT, INFINITE);
  return TRUE;
}

DWORD MsgWaitForMultipleObjectsEx(DWORD nCount, const HANDLE* pHandles, DWORD ms, DWORD mask, DWORD flags) {
  TQueue* q = CurrentQueue();
  // One slot is kept free for the queue handle, which is added to the caller's handles when not
  // waiting for all.
  if (nCount >= MAXIMUM_WAIT_OBJECTS) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return WAIT_FAILED;
  }
  DWORD start = Now();
  bool waitAll = (flags & MWMO_WAITALL) != 0;
  for (;;) {
    // Input that is already there counts with MWMO_INPUTAVAILABLE.
    bool ready = false;
    {
      TWaitLock lock;
      if (q->Changed & mask) ready = true;
      if (flags & MWMO_INPUTAVAILABLE) {
        if ((mask & QS_POSTMESSAGE) && (!q->Posted.empty() || q->Quit)) ready = true;
        if ((mask & QS_INPUT) && !q->InputQ.empty()) ready = true;
        if ((mask & QS_SENDMESSAGE) && !q->Sent.empty()) ready = true;
      }
      if (q->SyncPending && (mask & QS_POSTMESSAGE)) ready = true;
    }
    if ((mask & QS_PAINT) && PaintPending(nullptr)) ready = true;
    if ((mask & QS_TIMER) && DueTimer(q, nullptr, Now())) ready = true;
    // Queue readiness is reported as index nCount, just past the caller's handles.
    if (ready && !waitAll) return WAIT_OBJECT_0 + nCount;
    DWORD elapsed = Now() - start;
    // With ms = 100 and 30 elapsed, 70 remain. With 120 elapsed, 0 remain.
    DWORD left = ms == INFINITE ? INFINITE : (elapsed >= ms ? 0 : ms - elapsed);
    DWORD slice = left;
    if (mask & QS_TIMER) slice = std::min(slice, NextTimerWait(q));
    if (TBackend* b = CurrentBackend(); b && OnMainThread()) slice = std::min(slice, b->PollInterval());
    if (ManualClock.load() && slice != INFINITE) slice = std::min<DWORD>(slice, 5);
    std::vector<HANDLE> hs(pHandles, pHandles + nCount);
    DWORD r;
    {
      TWaitLock lock;
      q->WakeMask = mask;
    }
    if (waitAll) {
      // When waiting for all, only the caller's handles are waited on. With no handles, the queue
      // handle is waited on for the slice instead.
      r = nCount ? WaitForMultipleObjects(nCount, hs.data(), TRUE, slice) : WAIT_TIMEOUT;
      if (r == WAIT_TIMEOUT && !nCount) WaitForSingleObject(q->Handle, slice);
    } else {
      hs.push_back(q->Handle);
      r = WaitForMultipleObjects(DWORD(hs.size()), hs.data(), FALSE, slice);
    }
    {
      TWaitLock lock;
      q->WakeMask = 0;
    }
    if (r == WAIT_FAILED) return WAIT_FAILED;
    // One of the caller's handles was signaled, or with MWMO_WAITALL, all of them.
    if (r < WAIT_OBJECT_0 + nCount || (waitAll && r == WAIT_OBJECT_0 && nCount)) return r;
    if (r == WAIT_OBJECT_0 + nCount && !waitAll) return r;
    if (r >= WAIT_ABANDONED_0 && r < WAIT_ABANDONED_0 + nCount) return r;
    if (ms != INFINITE && Now() - start >= ms) {
      // a last look at the queue before giving up
      if ((mask & QS_TIMER) && DueTimer(q, nullptr, Now()) && !waitAll) return WAIT_OBJECT_0 + nCount;
      return WAIT_TIMEOUT;
    }
    // The main thread pumps the backend before starting the next slice.
    if (OnMainThread())
      if (TBackend* b = CurrentBackend()) b->PumpEvents();
  }
}

DWORD MsgWaitForMultipleObjects(DWORD nCount, const HANDLE* pHandles, BOOL fWaitAll, DWORD ms, DWORD mask) {
  return MsgWaitForMultipleObjectsEx(nCount, pHandles, ms, mask, fWaitAll ? MWMO_WAITALL : 0);
}

LRESULT DispatchMessageW(const MSG* m) {
  if (!m) return 0;
  if (m->message == WM_TIMER && m->lParam) {
    // Only the procedure of a live timer is called.
    TQueue* q = CurrentQueue();
    // The window, id and procedure must all match, so a stale message from a killed or reset timer
    // calls nothing. The last argument is the current time.
    for (auto& t : q->Timers)
      if (t.Window == m->hwnd && t.Id == m->wParam && LPARAM(reinterpret_cast<uintptr_t>(t.Proc)) == m->lParam) {
        TIMERPROC p = t.Proc;
        p(m->hwnd, WM_TIMER, m->wParam, Now());
        return 0;
      }
    return 0;
  }
  // A thread message without a timer procedure is not dispatched.
  if (!m->hwnd) return 0;
  TWnd* w = Find(m->hwnd);
  if (!w) {
    SetLastError(1400);
    return 0;
  }
  // A window of another thread is not dispatched from here, and 0 is returned.
  if (w->ThreadId != ThisThreadId()) return 0;
  HWND h = w->Handle;
  if (m->message == WM_PAINT) {
    // Reset first, so the check after the call sees only validation done by this procedure.
    w->PaintValidated = false;
    LRESULT r = w->Proc(h, m->message, m->wParam, m->lParam);
    // A procedure that neither painted nor validated would get WM_PAINT for
    // ever: its update region is dropped.
    if ((w = Find(h)) && !w->PaintValidated && NeedsPaint(w)) {
      w->Update.Clear();
      w->UpdateErase = false;
      w->NcUpdate = false;
      w->InternalPaint = false;
    }
    return r;
  }
  return w->Proc(h, m->message, m->wParam, m->lParam);
}

DWORD GetMessagePos() {
  TQueue* q = CurrentQueue();
  // Packs the last removed message's point into 16 bits each, x in the low word and y in the high.
  // The point (-5, 300) gives 0x012CFFFB.
  return MAKELONG(WORD(q->Last.pt.x), WORD(q->Last.pt.y));
}

LONG GetMessageTime() { return LONG(CurrentQueue()->Last.time); }

LPARAM GetMessageExtraInfo() { return 0; }

// The high word holds the types present now, and the low word holds the types that arrived since
// the last look. Reading resets Changed.
DWORD GetQueueStatus(UINT flags) {
  TQueue* q = CurrentQueue();
  DWORD present = 0, changed;
  {
    TWaitLock lock;
    if (!q->Posted.empty() || q->Quit) present |= QS_POSTMESSAGE | QS_ALLPOSTMESSAGE;
    for (auto& m : q->InputQ) present |= InputBits(m.message);
    if (!q->Sent.empty()) present |= QS_SENDMESSAGE;
    changed = q->Changed;
    q->Changed = 0;
  }
  if (PaintPending(nullptr)) present |= QS_PAINT;
  if (DueTimer(q, nullptr, Now())) present |= QS_TIMER;
  return MAKELONG(WORD(changed & flags), WORD(present & flags));
}

BOOL GetInputState() {
  TQueue* q = CurrentQueue();
  TWaitLock lock;
  return !q->InputQ.empty();
}

// ---------------------------------------------------------------------------
// Timers

UINT_PTR SetTimer(HWND hWnd, UINT_PTR id, UINT elapse, TIMERPROC proc) {
  TQueue* q = CurrentQueue();
  // A window timer needs a window that belongs to this thread.
  if (hWnd) {
    TWnd* w = Find(hWnd);
    if (!w || w->ThreadId != ThisThreadId()) {
      SetLastError(1400);
      return 0;
    }
  }
  if (elapse < USER_TIMER_MINIMUM) elapse = USER_TIMER_MINIMUM;
  if (elapse > USER_TIMER_MAXIMUM) elapse = USER_TIMER_MAXIMUM;
  // A thread timer keeps a nonzero id that is already in use and so resets it. Otherwise it gets a
  // fresh id from 0x7000..0x7FFF, skipping ids already in use.
  if (!hWnd) {
    bool exists = id && std::any_of(q->Timers.begin(), q->Timers.end(),
                                    [&](const TTimer& t) { return !t.Window && t.Id == id; });
    if (!exists) {
      do {
        id = q->NextTimerId++;
        if (q->NextTimerId > 0x7FFF) q->NextTimerId = 0x7000;
      } while (std::any_of(q->Timers.begin(), q->Timers.end(),
                           [&](const TTimer& t) { return !t.Window && t.Id == id; }));
    }
  }
  // An existing pair of window and id is reset with the new interval, procedure and due time.
  for (auto& t : q->Timers)
    if (t.Window == hWnd && t.Id == id) {
      t.Interval = elapse;
      t.Due = Now() + elapse;
      t.Proc = proc;
      // A window timer returns its id, or 1 when the id is 0. A thread timer returns its id.
      return hWnd ? (id ? id : 1) : id;
    }
  TTimer t;
  t.Window = hWnd;
  t.Id = id;
  t.Interval = elapse;
  t.Due = Now() + elapse;
  t.Proc = proc;
  q->Timers.push_back(t);
  return hWnd ? (id ? id : 1) : id;
}

BOOL KillTimer(HWND hWnd, UINT_PTR id) {
  TQueue* q = CurrentQueue();
  auto it = std::find_if(q->Timers.begin(), q->Timers.end(),
                         [&](const TTimer& t) { return t.Window == hWnd && t.Id == id; });
  if (it == q->Timers.end()) {
    SetLastError(1402);  // ERROR_INVALID_TIMER_HANDLE... the platform's "timer not found"
    return FALSE;
  }
  q->Timers.erase(it);
  return TRUE;
}

// ---------------------------------------------------------------------------
// Hooks

HHOOK SetWindowsHookExW(int idHook, HOOKPROC lpfn, HINSTANCE, DWORD dwThreadId) {
  // Handles come from a counter that starts at 0x20000 and steps by 4, so they are never null and
  // never repeat.
  static std::atomic<uintptr_t> next{0x20000};
  // Only hooks for the calling thread, meaning thread id 0 or its own id, with one of the five ids
  // below are accepted.
  if (!lpfn || (dwThreadId && dwThreadId != ThisThreadId())) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  switch (idHook) {
    case WH_CALLWNDPROC: case WH_CALLWNDPROCRET: case WH_GETMESSAGE: case WH_MOUSE: case WH_KEYBOARD: break;
    default: SetLastError(ERROR_INVALID_PARAMETER); return nullptr;
  }
  TQueue* q = CurrentQueue();
  THook k;
  k.Handle = reinterpret_cast<HHOOK>(next.fetch_add(4));
  k.Id = idHook;
  k.Proc = lpfn;
  q->Hooks.insert(q->Hooks.begin(), k);  // the newest hook is called first
  return k.Handle;
}

BOOL UnhookWindowsHookEx(HHOOK hhk) {
  TQueue* q = CurrentQueue();
  THook* k = FindHook(q, hhk);
  if (!k || k->Removed) {
    SetLastError(1404);  // ERROR_INVALID_HOOK_HANDLE
    return FALSE;
  }
  // During a hook call the entry is only marked, and the outermost call erases it. Otherwise it is
  // erased at once by its index.
  if (q->HookCalls > 0)
    k->Removed = true;
  else
    q->Hooks.erase(q->Hooks.begin() + (k - q->Hooks.data()));
  return TRUE;
}

// Continues with the next hook of the same id after this one's position. CallHookFrom skips hooks
// marked Removed, and an unknown handle yields 0.
LRESULT CallNextHookEx(HHOOK hhk, int nCode, WPARAM wParam, LPARAM lParam) {
  TQueue* q = CurrentQueue();
  THook* k = FindHook(q, hhk);
  if (!k) return 0;
  size_t i = size_t(k - q->Hooks.data());
  return CallHookFrom(q, i + 1, k->Id, nCode, wParam, lParam);
}

}  // namespace win
