/*
 * Shows and hides the bar managers' hints through one shared state and one hint window. A
 * manager's ActivateHint goes to UpdateHint, which shows the hint at once when the window is
 * visible or was hidden moments ago, and otherwise starts a show timer. ShowNow takes the text
 * from custom text or from the hint object, shows the window and starts a hide timer. Each
 * activation builds a fresh view info for the window, chosen by nbCreateHintViewInfo, which
 * measures, places and paints the hint. The window is made when the first manager is added and
 * freed by nbBarHintsReleased.
 */
#include "lib/bars/input/nbBarHints.h"

#include "lib/bars/controls/nbBarItemControls.h"
#include "lib/bars/core/nbBarUtils.h"
#include "lib/bars/input/nbScreenTips.h"
#include "lib/bars/items/nbBarItems.h"
#include "lib/bars/manager/nbBarManager.h"
#include "lib/bars/painters/nbBarPainters.h"
#include "lib/bars/windows/nbBarControls.h"
#include "lib/foundation/vlGraphics.h"
#include "platform/classes/Messages.h"
#include "platform/rtl/Finally.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/Graphics.h"
#include "platform/win/Windows.h"

CL_IMPLEMENT_CLASS(TnbBarCustomHintViewInfo)
CL_IMPLEMENT_CLASS(TnbBarHintViewInfo)
CL_IMPLEMENT_CLASS(TnbBarLikeHintScreenTipViewInfo)
CL_IMPLEMENT_CLASS(TnbBarHintWindow)

namespace {

// Milliseconds after a hide during which a new hint skips the show delay.
constexpr Integer RecentlyHiddenTime = 400;

// Active: a hint was asked for. Shown: the window shows it. RecentlyHidden: the short
// skip-the-delay period is running.
struct THintState {
  TnbBarHintWindow* Window{};
  Boolean Active{}, Shown{}, RecentlyHidden{};
  String Text;
  TnbBarManager* Manager{};
  // Ids from SetTimer with no window; 0 means no timer.
  win::UINT_PTR Timer{}, HiddenTimer{};
  Boolean TimerShows{};  // the timer shows the hint (else it hides it)
};

THintState& Hint() {
  // A function-local static, made on first use and shared by every manager.
  static THintState s;
  return s;
}

void KillHintTimer() {
  THintState& h = Hint();
  if (h.Timer) win::KillTimer(nullptr, h.Timer);
  h.Timer = 0;
}

void KillHiddenTimer() {
  THintState& h = Hint();
  if (h.HiddenTimer) win::KillTimer(nullptr, h.HiddenTimer);
  h.HiddenTimer = 0;
}

void ShowNow(TnbBarManager* AManager);
void HideWindow();

void HintTimerProc(win::HWND, win::UINT, win::UINT_PTR, win::DWORD) {
  THintState& h = Hint();
  // TimerShows is read before KillHintTimer, which makes each timer fire only once.
  const Boolean shows = h.TimerShows;
  KillHintTimer();
  TnbBarManager* manager = h.Manager;
  // Nothing happens when no manager is set or the manager is being destroyed.
  if (!manager || manager->IsDestroying()) return;
  if (shows)
    ShowNow(manager);
  else
    manager->HideHint();
}

void HiddenTimerProc(win::HWND, win::UINT, win::UINT_PTR, win::DWORD) {
  KillHiddenTimer();
  // Ends the period in which hints show without delay.
  Hint().RecentlyHidden = false;
}

void StartHintTimer(Integer AInterval, Boolean AShows) {
  THintState& h = Hint();
  KillHintTimer();
  // Any running timer was replaced, and AShows sets whether this one shows the hint or hides it.
  h.TimerShows = AShows;
  // With no window, SetTimer makes a new id and calls HintTimerProc when the interval elapses.
  h.Timer = win::SetTimer(nullptr, 0, win::UINT(AInterval), &HintTimerProc);
}

Boolean WindowVisible() {
  TnbBarHintWindow* w = Hint().Window;
  // HandleAllocated is checked first so that the query never makes a handle.
  return w && w->HandleAllocated() && win::IsWindowVisible(w->Handle());
}

void HideWindow() {
  if (WindowVisible()) win::ShowWindow(Hint().Window->Handle(), win::SW_HIDE);
}

void ShowNow(TnbBarManager* AManager) {
  THintState& h = Hint();
  TnbBarHintWindow* window = h.Window;
  if (!window) return;
  Boolean shown = false;
  // Custom text wins over the hint object.
  if (!h.Text.empty()) {
    shown = window->ActivateHintEx(AManager, h.Text, String());
  } else if (TObject* object = AManager->HintObject()) {
    Boolean enabled = false, vetoed = false, answered = false;
    String hint, shortCut;
    if (auto* control = dynamic_cast<TnbBarItemControl*>(object)) {
      // For an item control the enabled state is the control's own; a provider reports it itself.
      answered = control->GetHintText(vetoed, hint, shortCut);
      enabled = answered && control->Enabled();
    } else if (auto* provider = dynamic_cast<InbBarHintProvider*>(object)) {
      answered = provider->GetHintText(enabled, hint, shortCut);
    }
    // A disabled item's hint shows only when the manager allows hints for disabled items.
    if (answered && (enabled || AManager->ShowHintForDisabledItems())) {
      // The shortcut stays only when the manager or the application asks for shortcuts in hints.
      if (!AManager->ShowShortCutInHint() && !(Application && Application->HintShortCuts())) shortCut.clear();
      shown = window->ActivateHintEx(AManager, hint, shortCut);
    }
  }
  if (shown) {
    h.Shown = true;
    h.Manager = AManager;
    // A shown hint hides itself after the window's HideHintTime.
    StartHintTimer(window->HideHintTime(), false);
  } else {
    // Nothing to show: a window still showing an old hint is hidden.
    HideWindow();
  }
}

void StartRecentlyHidden() {
  THintState& h = Hint();
  // A new hide restarts the 400 ms period.
  KillHiddenTimer();
  h.RecentlyHidden = true;
  h.HiddenTimer = win::SetTimer(nullptr, 0, RecentlyHiddenTime, &HiddenTimerProc);
}

void UpdateHint(TnbBarManager* AManager, Boolean AShow, const String& AText, TObject* AObject) {
  THintState& h = Hint();
  // A hide while no hint is asked for changes nothing.
  if (!AShow && !h.Active) return;
  h.Active = AShow;
  h.Text = AText;
  h.Shown = false;
  TnbBarItemControl* selected = nullptr;
  if (auto* control = dynamic_cast<TnbBarItemControl*>(AObject)) selected = control;
  const TCustomnbBarControl* bar = selected ? selected->Parent() : nullptr;
  // Any object counts, so a show is wanted whenever there is custom text or a hint object.
  const Boolean wanted = AShow && ((selected && bar && !bar->IsActive()) || !AText.empty() || AObject);
  // A pending show or hide is dropped in every case.
  KillHintTimer();
  AManager->SetHintObject(AObject);
  if (wanted) {
    if (WindowVisible() || h.RecentlyHidden) {
      ShowNow(AManager);
    } else if (h.Window) {
      h.Manager = AManager;
      StartHintTimer(h.Window->ShowHintTime(), true);
    }
    return;
  }
  if (WindowVisible()) {
    HideWindow();
    // A show with nothing to show still starts the short period, so the next hint appears at once.
    if (AShow) StartRecentlyHidden();
  }
}

// The system status-bar font (size 8 without the metrics).
void AssignStatusFont(TFont* AFont) {
  win::NONCLIENTMETRICSW metrics{};
  // The API needs cbSize set before the call.
  metrics.cbSize = sizeof(metrics);
  if (win::SystemParametersInfoW(win::SPI_GETNONCLIENTMETRICS, sizeof(metrics), &metrics, 0)) {
    AFont->SetHandle(win::CreateFontIndirectW(&metrics.lfStatusFont));
  } else {
    AFont->SetSize(8);
  }
}

}  // namespace

// --- The manager's hint ------------------------------------------------------------------------

void TnbBarManager::ActivateHint(Boolean AShow, const String& CustomHint, TObject* AHintObject) {
  // Nothing happens while customizing or while the manager's hints are off.
  if (IsCustomizing() || !ShowHint()) return;
  // A hint showing is hidden first; the hover moved on, so the next hint
  // shows at once for a while.
  if (AShow && WindowVisible()) {
    // Clears Active and hides the window; StartRecentlyHidden then makes the next UpdateHint take
    // the ShowNow branch.
    UpdateHint(this, false, String(), nullptr);
    StartRecentlyHidden();
  }
  UpdateHint(this, AShow, CustomHint, AHintObject);
}

// --- View infos --------------------------------------------------------------------------------

void TnbBarCustomHintViewInfo::CreateFor(TnbBarManager* ABarManager) {
  FBarManager = ABarManager;
}

void TnbBarCustomHintViewInfo::PrepareHintWindow(TnbBarHintWindow* AWindow) {
  AWindow->SetIsScreenTipWindow(IsScreenTip());
  // The screen-tip flag is set before the handle is made, since changing it on an existing handle
  // rebuilds the window.
  AWindow->HandleNeeded();
}

void TnbBarHintViewInfo::CreateEx(TnbBarManager* ABarManager, const String& AHint, const String& AShortCut,
                                  const TPoint& APos) {
  CreateFor(ABarManager);
  // The shortcut is added only to a non-empty hint. An empty hint gives empty text and empty
  // bounds, so ActivateHintEx answers False.
  FText = AHint.empty() ? String() : AHint + AShortCut;
  FPos = APos;
}

void TnbBarHintViewInfo::AdjustSize(TSize& ASize) {
  // Three pixels on each side, matching the inset of GetTextRect.
  ASize.cx += 6;
  ASize.cy += 6;
}

TRect TnbBarHintViewInfo::GetTextRect() {
  return TRect{FBoundsRect.Left + 3, FBoundsRect.Top + 3, FBoundsRect.Right - 3, FBoundsRect.Bottom - 3};
}

void TnbBarHintViewInfo::Calculate(TvlCanvas* ACanvas) {
  if (FText.empty()) {
    FBoundsRect = TRect{};
    return;
  }
  const TRect work = nbGetWorkAreaAtPoint(FPos);
  // The work area's width is the widest a line may get before it wraps; DT_CALCRECT only measures
  // and draws nothing.
  win::RECT r{0, 0, work.Width(), 0};
  win::DrawTextW(ACanvas->Handle(), FText.c_str(), Integer(FText.size()), &r,
                 win::DT_CALCRECT | win::DT_WORDBREAK | win::DT_NOPREFIX);
  TSize size{r.right - r.left, r.bottom - r.top};
  AdjustSize(size);
  // For example, text measured at 120 by 16 gives bounds of 126 by 22 at the origin.
  FBoundsRect = TRect{0, 0, size.cx, size.cy};
}

void TnbBarHintViewInfo::DrawHintText(TvlCanvas* ACanvas) {
  win::RECT r = GetTextRect();
  // A transparent background lets the erased window colour show behind the text.
  win::SetBkMode(ACanvas->Handle(), win::TRANSPARENT);
  win::SetTextColor(ACanvas->Handle(), ColorToRGB(ACanvas->Font()->Color()));
  win::DrawTextW(ACanvas->Handle(), FText.c_str(), Integer(FText.size()), &r,
                 win::DT_WORDBREAK | win::DT_NOCLIP | win::DT_NOPREFIX);
}

void TnbBarHintViewInfo::Paint(TvlCanvas* ACanvas) {
  win::RECT r = FBoundsRect;
  win::DrawEdge(ACanvas->Handle(), &r, win::BDR_RAISEDOUTER, win::BF_RECT);
  DrawHintText(ACanvas);
}

void TnbBarHintViewInfo::SetupFont(TnbBarHintWindow* AWindow) {
  TFont* font = AWindow->Canvas()->Font();
  // The manager's font is used unless it asks for the system font; the colour always comes from
  // the screen's hint font.
  if (FBarManager && !FBarManager->UseSystemFont())
    font->Assign(FBarManager->Font());
  else
    AssignStatusFont(font);
  if (Screen) font->SetColor(Screen->HintFont()->Color());
  AWindow->Font()->Assign(font);
}

void TnbBarHintViewInfo::PrepareHintWindow(TnbBarHintWindow* AWindow) {
  inherited::PrepareHintWindow(AWindow);
  AWindow->SetCaption(FText);
  SetupFont(AWindow);
  // The application's hint colour replaces the clInfoBk set at creation.
  if (Application) AWindow->SetColor(Application->HintColor());
}

void TnbBarLikeHintScreenTipViewInfo::AdjustSize(TSize& ASize) {
  // In all 11 pixels wider and taller than the measured text.
  inherited::AdjustSize(ASize);
  ASize.cx += 5;
  ASize.cy += 5;
}

TRect TnbBarLikeHintScreenTipViewInfo::GetTextRect() {
  return TRect{FBoundsRect.Left + 5, FBoundsRect.Top + 6, FBoundsRect.Right - 5, FBoundsRect.Bottom - 6};
}

void TnbBarLikeHintScreenTipViewInfo::Paint(TvlCanvas* ACanvas) {
  if (FPainter) {
    const TColor color = FPainter->ScreenTipGetTitleTextColor();
    // The painter's title colour is used only when it gives a real colour; without a painter only
    // the text is drawn.
    if (color != clNone && color != clDefault) ACanvas->Font()->SetColor(color);
    FPainter->ScreenTipDrawBackground(ACanvas, FBoundsRect);
  }
  DrawHintText(ACanvas);
}

// --- The hint window ---------------------------------------------------------------------------

void TnbBarHintWindow::Create(TComponent* AOwner) {
  inherited::Create(AOwner);
  SetColor(clInfoBk);
  SetNeedEraseBackground(true);
  // No show animation.
  SetAnimationStyle(vlhaNone);
}

void TnbBarHintWindow::Destroy() {
  FreeViewInfo();
  inherited::Destroy();
}

void TnbBarHintWindow::FreeViewInfo() {
  TnbBarCustomHintViewInfo* info = FViewInfo;
  // FViewInfo is cleared before the free, so a paint during it finds no view info.
  FViewInfo = nullptr;
  FreeAndNil(info);
}

void TnbBarHintWindow::SetIsScreenTipWindow(Boolean Value) {
  if (FIsScreenTipWindow == Value) return;
  // The window is hidden before the handle is rebuilt for the new kind.
  if (HandleAllocated()) win::ShowWindow(Handle(), win::SW_HIDE);
  FIsScreenTipWindow = Value;
  SetDoubleBuffered(Value);
  if (HandleAllocated()) RecreateWnd();
}

Boolean TnbBarHintWindow::ActivateHintEx(TnbBarManager* ABarManager, const String& AHintText,
                                         const String& AShortCut) {
  FreeViewInfo();
  win::POINT cursor{};
  win::GetCursorPos(&cursor);
  const TPoint at{cursor.x, cursor.y};
  TObject* source = ABarManager ? ABarManager->HintObject() : nullptr;
  TnbBarItemControl* control = dynamic_cast<TnbBarItemControl*>(source);
  TCustomnbBarControl* bar = dynamic_cast<TCustomnbBarControl*>(source);
  // The painter comes from the item control, else from the bar, else there is none.
  TnbBarPainter* painter = control ? control->Painter() : bar ? bar->Painter() : nullptr;
  TnbBarCustomHintViewInfo* info = nbCreateHintViewInfo(ABarManager, painter, source, AHintText, AShortCut, at);
  FViewInfo = info;
  info->PrepareHintWindow(this);
  TvlCanvas* canvas = New<TvlCanvas>(Canvas());
  Finally freeCanvas([&] { Free(canvas); });
  info->Calculate(canvas);
  const TRect bounds = info->BoundsRect();
  // Empty bounds, such as with no text, show nothing; ShowNow then hides the window.
  if (bounds.Width() <= 0 || bounds.Height() <= 0) return false;
  TPoint position = at;
  // An item control places its own hint, a bar with a painter asks the painter, and any other
  // source uses the cursor position.
  if (control)
    position = control->CalcHintPosition();
  else if (bar && painter)
    painter->CalculateHintPosition(bar, TRect{}, at, bounds.Height(), position);
  ActivateHint(TRect{position.X, position.Y, position.X + bounds.Width(), position.Y + bounds.Height()},
               AHintText);
  return true;
}

void TnbBarHintWindow::Paint() {
  if (!FViewInfo) return;
  TvlCanvas* canvas = New<TvlCanvas>(Canvas());
  Finally freeCanvas([&] { Free(canvas); });
  FViewInfo->Paint(canvas);
}

void TnbBarHintWindow::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
    case win::WM_SHOWWINDOW:
      inherited::Dispatch(Message);
      // Hiding frees the view info, so Paint draws nothing until the next activation builds a new
      // one.
      if (!Message.WParam) FreeViewInfo();
      return;
    case win::WM_SIZE:
      inherited::Dispatch(Message);
      if (FIsScreenTipWindow && HandleAllocated())
        win::SetWindowRgn(Handle(), win::CreateRoundRectRgn(0, 0, Width() + 1, Height() + 1, 2, 2), win::TRUE);
      return;
    default:
      inherited::Dispatch(Message);
  }
}

// --- State -------------------------------------------------------------------------------------

TnbBarHintWindow* nbBarHintWindow() { return Hint().Window; }
Boolean nbBarHintActive() { return Hint().Active; }
Boolean nbBarHintShown() { return Hint().Shown; }
Boolean nbBarHintRecentlyHidden() { return Hint().RecentlyHidden; }
TnbBarManager* nbBarHintManager() { return Hint().Manager; }

void nbBarHintsManagerAdded(TnbBarManager* AManager) {
  // Only the first manager makes the window; later managers share it.
  if (!Hint().Window) Hint().Window = New<TnbBarHintWindow>(static_cast<TComponent*>(nullptr));
}

void nbBarHintsManagerRemoved(TnbBarManager* AManager) {
  THintState& h = Hint();
  // Only the manager the hint belongs to clears the state; the recently-hidden period keeps
  // running.
  if (h.Manager != AManager) return;
  KillHintTimer();
  h.Manager = nullptr;
  h.Active = h.Shown = false;
  HideWindow();
}

void nbBarHintsReleased() {
  THintState& h = Hint();
  KillHintTimer();
  KillHiddenTimer();
  h.Active = h.Shown = h.RecentlyHidden = false;
  h.Manager = nullptr;
  h.Text.clear();
  TnbBarHintWindow* window = h.Window;
  // The shared pointer is cleared before the window is freed.
  h.Window = nullptr;
  FreeAndNil(window);
}

TnbBarCustomHintViewInfo* nbCreateHintViewInfo(TnbBarManager* ABarManager, TnbBarPainter* APainter,
                                               TObject* ASource, const String& AHint, const String& AShortCut,
                                               const TPoint& APos) {
  auto* control = dynamic_cast<TnbBarItemControl*>(ASource);
  TnbBarItem* item = control ? control->Item() : nullptr;
  // An item control with a screen tip gets a screen-tip view info; the painter's own view info
  // comes next, and a plain hint at APos comes last.
  if (TnbBarScreenTip* tip = item ? item->ScreenTip() : nullptr)
    return NewBy<TnbBarScreenTipViewInfo>(&TnbBarScreenTipViewInfo::CreateEx, ABarManager, APainter, tip, AHint,
                                          AShortCut);
  if (APainter)
    if (TnbBarHintViewInfo* info = APainter->CreateHintViewInfo(ABarManager, AHint, AShortCut, nullptr)) return info;
  return NewBy<TnbBarHintViewInfo>(&TnbBarHintViewInfo::CreateEx, ABarManager, AHint, AShortCut, APos);
}
