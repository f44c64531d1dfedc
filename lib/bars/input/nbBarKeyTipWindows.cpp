/*
 * Shows key tips as small top-level windows that are never activated. The windows object owns one
 * window per tip. Add makes a window with no owner, sizes and places it, and creates its handle
 * without showing it. UpdateCompleted then shows every window that has a handle, without
 * activating it. Delete frees a single window, and Destroy frees whatever remains. Each window is
 * a topmost tool popup that refuses activation by the mouse and paints its caption centred in a
 * frame.
 */
#include "lib/bars/input/nbBarKeyTipWindows.h"

#include <algorithm>

#include "platform/vcl/Forms.h"
#include "platform/vcl/Graphics.h"
#include "platform/win/Windows.h"

CL_IMPLEMENT_CLASS(TnbBarKeyTipWindows)
CL_IMPLEMENT_CLASS(TnbBarKeyTipWindow)

namespace {

constexpr Integer KeyTipMarginX = 4, KeyTipMarginY = 2, KeyTipMinWidth = 16;

}  // namespace

void TnbBarKeyTipWindows::Destroy() {
  // The vector is swapped out first, so FWindows is already empty while the windows are freed.
  std::vector<TnbBarKeyTipWindow*> windows;
  windows.swap(FWindows);
  for (TnbBarKeyTipWindow* window : windows) Free(window);
  inherited::Destroy();
}

void TnbBarKeyTipWindows::Add(const String& ACaption, const TPoint& ABasePoint, TAlignment AHorzAlign,
                              TvlAlignmentVert AVertAlign, Boolean AEnabled, TObject*& AWindow) {
  TnbBarKeyTipWindow* window = New<TnbBarKeyTipWindow>(static_cast<TComponent*>(nullptr));
  window->CreateTip(ACaption, ABasePoint, AHorzAlign, AVertAlign, AEnabled);
  FWindows.push_back(window);
  AWindow = window;
}

void TnbBarKeyTipWindows::Delete(TObject* AWindow) {
  const auto it = std::find(FWindows.begin(), FWindows.end(), dynamic_cast<TnbBarKeyTipWindow*>(AWindow));
  // A nil window, or one this list did not make, is ignored.
  if (!AWindow) return;
  if (it == FWindows.end()) return;
  TnbBarKeyTipWindow* window = *it;
  FWindows.erase(it);
  Free(window);
}

void TnbBarKeyTipWindows::UpdateCompleted() {
  for (TnbBarKeyTipWindow* window : FWindows) {
    // Windows without a handle are skipped, so ShowWindow only ever gets real handles.
    if (!window->HandleAllocated()) continue;
    win::ShowWindow(window->Handle(), win::SW_SHOWNOACTIVATE);
    win::UpdateWindow(window->Handle());
  }
}

// The base point is the window's left/top, centre, or right/bottom corner, as the alignments
// choose. For example, base (100,50), size 40x20, taCenter and vaBottom give x = 80, y = 30 and
// the rectangle (80,30)-(120,50).
TRect TnbBarKeyTipWindow::PlaceTip(const TPoint& ABasePoint, const TSize& ASize, TAlignment AHorzAlign,
                                   TvlAlignmentVert AVertAlign) {
  Integer x = ABasePoint.X, y = ABasePoint.Y;
  if (AHorzAlign == taCenter)
    x -= ASize.cx / 2;
  else if (AHorzAlign == taRightJustify)
    x -= ASize.cx;
  if (AVertAlign == vaCenter)
    y -= ASize.cy / 2;
  else if (AVertAlign == vaBottom)
    y -= ASize.cy;
  return TRect{x, y, x + ASize.cx, y + ASize.cy};
}

void TnbBarKeyTipWindow::CreateTip(const String& ACaption, const TPoint& ABasePoint, TAlignment AHorzAlign,
                                   TvlAlignmentVert AVertAlign, Boolean AEnabled) {
  FCaption = ACaption;
  FEnabled = AEnabled;
  Font()->Assign(Screen->MenuFont());
  Canvas()->Font()->Assign(Font());
  // An empty caption is measured as "W", so the tip still has a letter's height. With text 6x15
  // the size is max(6+8,16) = 16 wide and 15+4 = 19 high.
  const TSize text = Canvas()->TextExtent(ACaption.empty() ? String(u"W") : ACaption);
  const TSize size{std::max(text.cx + 2 * KeyTipMarginX, KeyTipMinWidth), text.cy + 2 * KeyTipMarginY};
  const TRect r = PlaceTip(ABasePoint, size, AHorzAlign, AVertAlign);
  SetBounds(r.Left, r.Top, r.Width(), r.Height());
  // The handle is made now, so UpdateCompleted shows the window; it stays hidden until then.
  HandleNeeded();
}

void TnbBarKeyTipWindow::CreateParams(TCreateParams& Params) {
  inherited::CreateParams(Params);
  // The whole style is replaced by WS_POPUP, so no child or caption style comes through from the
  // base class.
  Params.Style = win::WS_POPUP;
  Params.ExStyle |= win::WS_EX_TOPMOST | win::WS_EX_TOOLWINDOW | win::WS_EX_NOACTIVATE;
}

void TnbBarKeyTipWindow::WndProc(TMessage& Message) {
  if (Message.Msg == win::WM_MOUSEACTIVATE) {
    // A click on a tip answers MA_NOACTIVATE, so activation stays with the application's window.
    Message.Result = win::MA_NOACTIVATE;
    return;
  }
  inherited::WndProc(Message);
}

void TnbBarKeyTipWindow::Paint() {
  TCanvas* canvas = Canvas();
  const TRect r = ClientRect();
  canvas->Brush()->SetColor(clInfoBk);
  canvas->FillRect(r);
  canvas->Brush()->SetColor(clBtnShadow);
  canvas->FrameRect(r);
  canvas->Brush()->SetStyle(bsClear);
  canvas->Font()->SetColor(FEnabled ? clInfoText : clGrayText);
  const TSize text = canvas->TextExtent(FCaption);
  canvas->TextOut((r.Width() - text.cx) / 2, (r.Height() - text.cy) / 2, FCaption);
}
