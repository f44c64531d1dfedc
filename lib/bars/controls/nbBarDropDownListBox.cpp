// The combo's drop-down list box.
#include "lib/bars/controls/nbBarDropDownListBox.h"

#include "lib/bars/controls/nbBarEditControls.h"
#include "lib/bars/core/nbBarUtils.h"
#include "lib/bars/items/nbBarEditItems.h"
#include "lib/bars/items/nbBarItemLinks.h"
#include "lib/bars/manager/nbBarManager.h"
#include "lib/bars/painters/nbBarPainters.h"
#include "lib/bars/windows/nbBarControls.h"
#include "platform/classes/WeakRef.h"
#include "platform/vcl/Graphics.h"

CL_IMPLEMENT_CLASS(TnbBarDropDownListBox)

namespace {

// The painter of the list's parent: the bar window of the combo's current
// link, else the combo's manager's.
TnbBarPainter* ListPainter(TnbBarCustomCombo* ACombo) {
  if (!ACombo) return nullptr;
  TnbBarItemLink* link = ACombo->CurItemLink();
  if (TnbBarItemControl* control = link ? link->Control() : nullptr)
    if (TnbBarPainter* painter = control->Painter()) return painter;
  TnbBarManager* manager = ACombo->BarManager();
  return manager ? manager->DefaultPainter() : nullptr;
}

}  // namespace

void TnbBarDropDownListBox::Create(TComponent* AOwner) {
  inherited::Create(AOwner);
  SetBorderStyle(bsNone);
  SetStyle(lbOwnerDrawVariable);
  SetVisible(false);
}

void TnbBarDropDownListBox::CreateParams(TCreateParams& Params) {
  inherited::CreateParams(Params);
  // A top-level popup, not a child of its parent window: owned by it, so
  // that the owner-drawing messages still reach the parent window, which
  // hands them back to the list.
  Params.Style = (Params.Style & ~win::DWORD(win::WS_CHILD)) | win::WS_POPUP;
  Params.ExStyle |= win::WS_EX_TOPMOST | win::WS_EX_TOOLWINDOW;
  Params.WindowClass.style |= win::CS_SAVEBITS;
}

void TnbBarDropDownListBox::CreateWnd() {
  inherited::CreateWnd();
  // It behaves as focused without taking the focus.
  win::CallWindowProc(DefWndProc(), Handle(), win::WM_SETFOCUS, 0, 0);
}

void TnbBarDropDownListBox::DestroyWnd() {
  // The canvas lets go of the window's DC: the list's next window (the next
  // drop-down) gets its own.
  if (auto* canvas = dynamic_cast<TControlCanvas*>(Canvas())) canvas->FreeHandle();
  inherited::DestroyWnd();
}

void TnbBarDropDownListBox::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
    case win::WM_NCCALCSIZE: WMNCCalcSize(Message); break;
    case win::WM_NCPAINT: WMNCPaint(Message); break;
    case win::WM_ERASEBKGND: WMEraseBkgnd(Message); break;
    case win::WM_CAPTURECHANGED: WMCaptureChanged(Message); break;
    case win::WM_LBUTTONUP: WMLButtonUp(Message); break;
    default: inherited::Dispatch(Message);
  }
}

void TnbBarDropDownListBox::WndProc(TMessage& Message) {
  // The list never activates on a click.
  if (Message.Msg == win::WM_MOUSEACTIVATE) {
    Message.Result = win::MA_NOACTIVATE;
    return;
  }
  inherited::WndProc(Message);
}

void TnbBarDropDownListBox::WMNCCalcSize(TMessage& Message) {
  inherited::Dispatch(Message);
  TnbBarPainter* painter = ListPainter(FCombo);
  if (!painter || Message.LParam == 0) return;
  const Integer border = painter->DropDownListBoxBorderSize();
  auto* rect = reinterpret_cast<win::RECT*>(Message.LParam);
  rect->left += border;
  rect->top += border;
  rect->right -= border;
  rect->bottom -= border;
}

void TnbBarDropDownListBox::WMNCPaint(TMessage& Message) {
  inherited::Dispatch(Message);
  TnbBarPainter* painter = ListPainter(FCombo);
  if (!painter || !HandleAllocated()) return;
  const win::HDC dc = win::GetWindowDC(Handle());
  win::RECT wr{};
  win::GetWindowRect(Handle(), &wr);
  const Integer border = painter->DropDownListBoxBorderSize();
  const TRect r{0, 0, wr.right - wr.left, wr.bottom - wr.top};
  win::ExcludeClipRect(dc, border, border, r.Right - border, r.Bottom - border);
  painter->DropDownListBoxDrawBorder(dc, Color(), r);
  win::ReleaseDC(Handle(), dc);
}

void TnbBarDropDownListBox::WMEraseBkgnd(TMessage& Message) { Message.Result = 1; }

void TnbBarDropDownListBox::WMCaptureChanged(TMessage& Message) {
  inherited::Dispatch(Message);
  WaitForCapture = false;
}

void TnbBarDropDownListBox::MouseMove(TShiftState Shift, Integer X, Integer Y) {
  if (MouseCapture() && WaitForCapture) {
    win::RECT client{};
    win::GetClientRect(Handle(), &client);
    if (X >= client.left && X < client.right && Y >= client.top && Y < client.bottom) {
      // The press that began on the combo goes on inside the list, once.
      WaitForCapture = false;
      win::CallWindowProc(DefWndProc(), Handle(), win::WM_LBUTTONDOWN, win::MK_LBUTTON, win::MAKELPARAM(X, Y));
    }
  }
  inherited::MouseMove(Shift, X, Y);
  // Hot tracking: the row under the point.
  const Integer index = ItemAtPos(TPoint{X, Y}, true);
  if (index >= 0 && index != ItemIndex()) SetItemIndex(index);
}

void TnbBarDropDownListBox::WMLButtonUp(TMessage& Message) {
  TWeakRef<TnbBarDropDownListBox> self(this);
  inherited::Dispatch(Message);
  if (!self) return;
  if (WaitForCapture) {
    if (MouseCapture()) SetMouseCapture(false);
    return;
  }
  TnbBarCustomCombo* combo = FCombo;
  if (!combo) return;
  const Integer index = ItemIndex();
  TWeakRef<TnbBarCustomCombo> comboRef(combo);
  TCustomnbBarControl* bar = nullptr;
  if (TnbBarItemLink* link = combo->CurItemLink()) {
    // A combo on a quick popup copies a toolbar link: that one counts.
    TnbBarItemLink* real = link->OriginalItemLink() ? link->OriginalItemLink() : link;
    real->BringToTopInRecentList(true);
    bar = link->BarControl();
  }
  // Every bar popup of the chain closes.
  if (bar) bar->HideAll();
  if (comboRef && index >= 0) comboRef->SetItemIndex(index);
}

void TnbBarDropDownListBox::Click() {
  inherited::Click();
  // A preview: the row becomes the combo control's local index.
  if (!FCombo || ItemIndex() < 0) return;
  TnbBarItemLink* link = FCombo->CurItemLink();
  if (TnbBarItemControl* control = link ? link->Control() : nullptr)
    if (auto* combo = dynamic_cast<TnbBarComboControl*>(control)) combo->SetLocalItemIndex(ItemIndex());
}

void TnbBarDropDownListBox::KeyDown(Word& Key, TShiftState Shift) {
  if (ItemIndex() < 0 && Items()->Count() > 0) SetItemIndex(TopIndex());
  inherited::KeyDown(Key, Shift);
}
