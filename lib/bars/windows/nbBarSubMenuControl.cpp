// The drop-down menu window: creation and freeing, showing, placing inside
// the work area, keys and mouse. Layout and painting are in
// nbBarSubMenuControlPaint.cpp.
#include <algorithm>

#include "lib/bars/controls/nbBarButtonControls.h"
#include "lib/bars/controls/nbBarItemControls.h"
#include "lib/bars/controls/nbBarSubItemControls.h"
#include "lib/bars/core/nbBarUtils.h"
#include "lib/bars/items/nbBarItemLinks.h"
#include "lib/bars/items/nbBarItems.h"
#include "lib/bars/manager/nbBarManager.h"
#include "lib/bars/manager/nbBars.h"
#include "lib/bars/painters/nbBarPainters.h"
#include "lib/bars/windows/nbBarControls.h"
#include "lib/foundation/vlClasses.h"
#include "platform/rtl/Finally.h"
#include "platform/rtl/Numbers.h"
#include "platform/vcl/Forms.h"
#include "platform/win/Gdi.h"
#include "platform/win/Windows.h"

CL_IMPLEMENT_CLASS(TnbBarSubMenuControl)

namespace {

constexpr Word MenuEscapeKey = 27;
constexpr Word MenuLeftKey = 37;
constexpr Word MenuRightKey = 39;

// The toolbar window at the root of a chain of menus (nil when the chain
// starts elsewhere, a popup menu).
TnbBarControl* RootToolbar(TCustomnbBarControl* AControl) {
  TCustomnbBarControl* c = AControl;
  while (c && c->ParentBar()) c = c->ParentBar();
  return dynamic_cast<TnbBarControl*>(c);
}

}  // namespace

TnbBarMenuAnimations nbResolveMenuAnimation(TnbBarMenuAnimations AAnimation, Integer ARandom100) {
  if (AAnimation != maRandom) return AAnimation;
  if (ARandom100 < 33) return maUnfold;
  if (ARandom100 < 66) return maSlide;
  return maFade;
}

void TnbBarSubMenuControl::Create(TComponent* AOwner) {
  inherited::Create(AOwner);
  SetWidth(0);
  FXDirection = xdRight;
  FYDirection = ydBottom;
  FBkBrush = win::GetSysColorBrush(win::COLOR_BTNFACE);
}

void TnbBarSubMenuControl::Destroy() {
  if (TnbBarManager* manager = BarManager(); manager && manager->ChangedSubMenu() == this)
    manager->SetChangedSubMenu(nullptr);
  ReleaseDropDownButton();
  SetIsActive(false);
  // The controls belong to this window's links; the links forget the window.
  DestroyControls();
  if (FItemLinks && FItemLinks->BarControl() == this) FItemLinks->SetBarControl(nullptr);
  FItemLinks = nullptr;
  inherited::Destroy();
}

void TnbBarSubMenuControl::Hide() {
  if (FState.Contains(bsDestroying) || ComponentState().Contains(csDestroying)) return;
  FState.Include(bsHideAll);
  if (HandleAllocated()) DestroyWnd();
  Free(this);
}

// --- Showing -----------------------------------------------------------------------------------

void TnbBarSubMenuControl::DoPopup() {
  if (OnPopup) OnPopup(this);
}

void TnbBarSubMenuControl::DoCloseUp() {
  if (OnCloseUp) OnCloseUp(this);
}

void TnbBarSubMenuControl::Show() {
  FClosedByEscape = false;
  TvlObjectLinkScope self(this);
  DoPopup();
  if (!self.Alive()) return;
  TnbBarControl* root = RootToolbar(this);
  TnbBarManager* manager = root ? root->BarManager() : BarManager();
  FMenuAnimations = manager ? manager->MenuAnimations() : maNone;
  if (FMenuAnimations == maRandom) FMenuAnimations = nbResolveMenuAnimation(maRandom, Random(100));
  FShowAnimation = FShowAnimation && FMenuAnimations != maNone && FMenuAnimations != maFade && FItemLinks &&
                   FItemLinks->CanVisibleItemCount() > 0 && !IsCustomizing();
  ShowMenuWindow();
}

void TnbBarSubMenuControl::ShowMenuWindow() {
  // The window is made (and placed) here; the animations are not there yet,
  // so every menu shows at once.
  TvlObjectLinkScope self(this);
  HandleNeeded();
  if (!self.Alive() || !HandleAllocated()) return;
  FShowAnimation = false;
  SetVisible(true);
  if (!self.Alive() || !HandleAllocated()) return;
  win::SetWindowPos(Handle(), nullptr, 0, 0, 0, 0,
                    win::SWP_NOSIZE | win::SWP_NOMOVE | win::SWP_NOZORDER | win::SWP_NOACTIVATE | win::SWP_SHOWWINDOW);
}

void TnbBarSubMenuControl::CreateParams(TCreateParams& Params) {
  inherited::CreateParams(Params);
  Params.Style = win::WS_POPUP | win::WS_CLIPSIBLINGS | win::WS_CLIPCHILDREN;
  Params.ExStyle |= win::WS_EX_TOPMOST;
  Params.WindowClass.style =
      win::CS_VREDRAW | win::CS_HREDRAW | win::CS_DBLCLKS | win::CS_OWNDC | win::CS_SAVEBITS;
  if (FParentWnd)
    Params.WndParent = FParentWnd;
  else {
    TnbBarManager* manager = BarManager();
    auto* owner = manager ? dynamic_cast<TWinControl*>(manager->Owner()) : nullptr;
    if (owner && owner->HandleAllocated()) Params.WndParent = win::GetAncestor(owner->Handle(), win::GA_ROOT);
  }
}

void TnbBarSubMenuControl::CreateWnd() {
  inherited::CreateWnd();
  FOnShowLeft = Left();
  FOnShowTop = Top();
  SetIsActive(true);
  CalcDrawingConsts();
  FTopIndex = 0;
  Boolean flippedX = false, flippedY = false;
  CalcPosition(TSize{0, 0}, flippedX, flippedY);
  UpdateItemsRect();
  nbPlayMenuSound(0);
}

void TnbBarSubMenuControl::DestroyWnd() {
  if (!HandleAllocated() || FState.Contains(bsDestroyingWindow)) return;
  FState.Include(bsDestroyingWindow);
  Finally done([&] { FState.Exclude(bsDestroyingWindow); });
  TvlObjectLinkScope self(this);
  if (auto* child = dynamic_cast<TnbBarSubMenuControl*>(FChildBar); child && child->HandleAllocated())
    child->DestroyWnd();
  if (!self.Alive()) return;
  if (!FExpandingMenu) SetIsActive(false);
  if (!self.Alive()) return;
  inherited::DestroyWnd();
  DoCloseUp();
  if (self.Alive()) ReleaseDropDownButton();
}

void TnbBarSubMenuControl::ReleaseDropDownButton() {
  auto* button = dynamic_cast<TnbBarButtonLikeControl*>(FDropDownButton);
  FDropDownButton = nullptr;
  if (button) button->CloseUp(false);
}

// --- Placing -----------------------------------------------------------------------------------

TSize TnbBarSubMenuControl::CalcSubMenuSize() {
  TSize content{};
  GetClientSizeForContent(content);
  TRect offsets{}, border{};
  GetContentOffsets(offsets);
  GetBorderOffsets(true, border);
  return TSize{content.cx + offsets.Left + offsets.Right + border.Left + border.Right,
               content.cy + offsets.Top + offsets.Bottom + border.Top + border.Bottom + 0};
}

void TnbBarSubMenuControl::CalcPosition(const TSize& ASize, Boolean& AFlippedX, Boolean& AFlippedY) {
  AFlippedX = false;
  AFlippedY = false;
  Integer x = Left(), y = Top();
  const TSize size = ASize.cx == 0 && ASize.cy == 0 ? CalcSubMenuSize() : ASize;
  Integer w = size.cx, h = size.cy;
  const TRect area = nbGetWorkAreaAtPoint(TPoint{x, y});
  // Across: a menu crossing the right edge opens to the left of its point,
  // or of its item when there is more room there.
  if (x + w > area.Right) {
    if (FOwnerWidth == 0) {
      if (FOwnerHeight != 0 || x - w < area.Left)
        x = area.Right - w;
      else {
        x -= w;
        AFlippedX = true;
      }
    } else if (x - FOwnerWidth - area.Left > area.Right - x) {
      x = x - FOwnerWidth - w;
      AFlippedX = true;
    }
  }
  if (x < area.Left && FOwnerWidth == 0) x = area.Left;
  if (x + w > area.Right) x = area.Right - w;
  if (x < area.Left) x = area.Left;
  if (CanClipWidth() && x + w > area.Right) w = area.Right - x;
  // Down: a menu bar's menu that does not fit below opens above its item
  // when there is more room there, else it stays below, shortened.
  if (y + h > area.Bottom) {
    if (FOwnerHeight != 0) {
      if (y - FOwnerHeight - area.Top > area.Bottom - y) {
        y = y - FOwnerHeight - h;
        AFlippedY = true;
      } else
        h = area.Bottom - y;
    } else if (FOwnerWidth != 0 || y - h < area.Top)
      y = area.Bottom - h;
    else {
      y -= h;
      AFlippedY = true;
    }
  }
  if (y < area.Top) {
    if (AFlippedY && FOwnerHeight != 0) {
      // Opened above its item and still too tall: cut to the room above.
      h -= area.Top - y;
      y = area.Top;
    } else {
      y = area.Top;
      if (y + h > area.Bottom) h = area.Bottom - y;
    }
  }
  SetBounds(x, y, w, h);
  if (FLockChangeSizeByChildItemControl) return;
  TSize changed{};
  if (GetChangedSize(changed)) {
    FLockChangeSizeByChildItemControl = true;
    Finally unlock([&] { FLockChangeSizeByChildItemControl = false; });
    SetBounds(FOnShowLeft, FOnShowTop, Width(), Height());
    Boolean fx = false, fy = false;
    CalcPosition(changed, fx, fy);
    AFlippedX = AFlippedX != fx;
    AFlippedY = AFlippedY != fy;
  }
}

void TnbBarSubMenuControl::DoRefreshBar(Boolean AFull) {
  TvlObjectLinkScope self(this);
  inherited::DoRefreshBar(AFull);
  if (!self.Alive() || !HandleAllocated()) return;
  const Boolean wasVisible = win::IsWindowVisible(Handle());
  // Placed again from where the opener put it: hidden meanwhile, so that
  // the move does not show.
  const Boolean movedBack = Left() != FOnShowLeft || Top() != FOnShowTop;
  if (movedBack) {
    if (wasVisible) win::ShowWindow(Handle(), win::SW_HIDE);
    SetBounds(FOnShowLeft, FOnShowTop, Width(), Height());
  }
  Boolean flippedX = false, flippedY = false;
  CalcPosition(TSize{0, 0}, flippedX, flippedY);
  UpdateItemsRect();
  // Room freed at the bottom of a scrolled menu brings earlier items back
  // into view.
  const Integer topIndex = FTopIndex;
  if (IsScrollUpPossible() && !IsScrollDownPossible()) {
    while (FTopIndex > 0 && !IsScrollDownPossible()) {
      --FTopIndex;
      UpdateItemsRect();
    }
    if (IsScrollDownPossible()) {
      ++FTopIndex;
      UpdateItemsRect();
    }
  }
  // Shown again without telling the owner a second time that it opened.
  if (movedBack && wasVisible) ShowMenuWindow();
  if (!self.Alive() || !HandleAllocated()) return;
  if (!movedBack || FTopIndex != topIndex) {
    UpdateItemsRect();
    Invalidate();
  }
}

Boolean TnbBarSubMenuControl::IsUpdateLocked() {
  if (!inherited::IsUpdateLocked()) return false;
  // The end of the update rebuilds this menu, unless a menu opened from it
  // waits for that already (rebuilding that one places it anew).
  if (TnbBarManager* manager = BarManager()) {
    Boolean descendant = false;
    for (TCustomnbBarControl* c = manager->ChangedSubMenu(); c && !descendant; c = c->ParentBar())
      descendant = c == this;
    if (!descendant) manager->SetChangedSubMenu(this);
  }
  return true;
}

Boolean TnbBarSubMenuControl::GetChangedSize(TSize& ASize) {
  ASize = TSize{0, 0};
  return false;
}

// --- Activation, focus, closing ----------------------------------------------------------------

void TnbBarSubMenuControl::DoSetFocus() {
  if (FParentWnd)
    win::SetFocus(FParentWnd);
  else
    inherited::DoSetFocus();
}

void TnbBarSubMenuControl::DoSetIsActive(Boolean Value) {
  inherited::DoSetIsActive(Value);
  if (!Value && !FState.Contains(bsDestroying)) SetKeySelectedControl(nullptr);
}

void TnbBarSubMenuControl::DoHideAll() {
  TvlObjectLinkScope self(this);
  if (!FParentBar) {
    // The root of a popup menu's chain.
    SetChildBar(nullptr);
    Hide();
    return;
  }
  inherited::DoHideAll();
  if (!self.Alive() || FState.Contains(bsDestroying)) return;
  // The entry that opened the menu closes it (and so frees it).
  TnbBarItemControl* opener = ParentItemControl();
  if (opener && opener->IsActive() && FParentBar && opener->Parent() == FParentBar) opener->Inactivate(true);
  if (self.Alive() && !FState.Contains(bsDestroying)) Hide();
}

Boolean TnbBarSubMenuControl::AcceptsRightClick() {
  if (FOwnerWidth == 0 && FOwnerHeight == 0) return true;
  auto* parent = dynamic_cast<TnbBarSubMenuControl*>(FParentBar);
  return parent && parent->AcceptsRightClick();
}

Boolean TnbBarSubMenuControl::CanShowHints() { return GetBehaviorOptions().Contains(bboAllowShowHints); }

TnbBarBehaviorOptions TnbBarSubMenuControl::GetBehaviorOptions() {
  TnbBarBehaviorOptions result = inherited::GetBehaviorOptions();
  result.Include(bboAllowSelectWindowItemsWithoutFocusing);
  result.Include(bboExtendItemWhenAlignedToClient);
  result.Exclude(bboMouseCantUnselectNavigationItem);
  result.Exclude(bboSubMenuCaptureMouse);
  return result;
}

// --- Keys and mouse ----------------------------------------------------------------------------

Boolean TnbBarSubMenuControl::KeyDownHandler(Word& AKey) {
  TvlObjectLinkScope self(this);
  switch (AKey) {
    case MenuEscapeKey: {
      TnbBarItemControl* opener = FParentBar ? FParentBar->GetSelectedControl() : nullptr;
      if (opener) {
        TCustomnbBarControl* parent = FParentBar;
        FClosedByEscape = true;
        // Inactivating the entry closes (frees) this menu.
        if (opener->IsActive())
          opener->Inactivate(true);
        else if (self.Alive())
          Hide();
        if (nbIsBarControlAlive(parent)) parent->SetIsDowned(false);
      } else {
        FClosedByEscape = true;
        Hide();
      }
      return true;
    }
    case MenuLeftKey: {
      if (!FParentBar || !FParentBar->GetSelectedControl()) return true;
      if (FParentBar->Kind() == bkSubMenu) {
        FParentBar->GetSelectedControl()->Inactivate(true);
        return true;
      }
      TnbBarControl* root = RootToolbar(this);
      if (!root) return true;
      if (root->IsRealVertical()) {
        Word escape = MenuEscapeKey;
        return KeyDownHandler(escape);
      }
      if (root->HandleAllocated()) win::SendMessageW(root->Handle(), win::WM_KEYDOWN, MenuLeftKey, 0);
      return true;
    }
    case MenuRightKey: {
      // An entry that opens a menu takes Right itself.
      if (TnbBarItemControl* selected = GetSelectedControl(); selected && selected->WantsKey(AKey)) {
        Word key = AKey;
        selected->KeyDown(key, TShiftState{});
        return true;
      }
      TnbBarControl* root = RootToolbar(this);
      if (root && root->HandleAllocated()) win::SendMessageW(root->Handle(), win::WM_KEYDOWN, MenuRightKey, 0);
      return true;
    }
    default: break;
  }
  if (TnbBarItemControl* selected = GetSelectedControl(); selected && selected->WantsKey(AKey)) {
    selected->KeyDown(AKey, TShiftState{});
    return true;
  }
  return false;
}

void TnbBarSubMenuControl::MouseMoveHandler(const TPoint& APoint) {
  // The entry that opened the menu stays highlighted while the mouse is in
  // the menu; selecting it again by the mouse also cancels the close its
  // menu waits for when the mouse crossed another entry on its way here.
  TnbBarItemControl* opener = ParentItemControl();
  if (FParentBar && opener && opener->Parent() == FParentBar && FParentBar->GetSelectedControl() != opener) {
    TvlObjectLinkScope self(this);
    FParentBar->SetMouseSelectedControl(opener);
    if (!self.Alive() || FState.Contains(bsDestroying)) return;
  }
  inherited::MouseMoveHandler(APoint);
}

void TnbBarSubMenuControl::MouseLeaveHandler() {
  FDetachCaptionSelected = false;
  inherited::MouseLeaveHandler();
}

void TnbBarSubMenuControl::WndProc(TMessage& Message) {
  switch (Message.Msg) {
    case win::WM_GETDLGCODE:
      Message.Result = 7;
      return;
    case win::WM_MOUSEACTIVATE:
      Message.Result = win::MA_NOACTIVATE;
      return;
    case win::WM_NCCALCSIZE: {
      inherited::WndProc(Message);
      if (!Message.LParam) return;
      auto* r = reinterpret_cast<win::RECT*>(Message.LParam);
      TRect offsets{};
      GetBorderOffsets(true, offsets);
      r->left += offsets.Left;
      r->top += offsets.Top;
      r->right -= offsets.Right;
      r->bottom -= offsets.Bottom;
      return;
    }
    case win::WM_NCHITTEST: {
      inherited::WndProc(Message);
      // The detach caption (in the frame) takes the mouse like the client area.
      if (!IsDetachable() || !HandleAllocated()) return;
      win::RECT w{};
      win::GetWindowRect(Handle(), &w);
      const TPoint p{Integer(int16_t(Message.LParam & 0xFFFF)) - w.left,
                     Integer(int16_t((Message.LParam >> 16) & 0xFFFF)) - w.top};
      const TRect caption = GetDetachCaptionRect();
      if (p.X >= caption.Left && p.X < caption.Right && p.Y >= caption.Top && p.Y < caption.Bottom)
        Message.Result = win::HTCLIENT;
      return;
    }
    case win::WM_KEYDOWN: {
      Word key = Word(Message.WParam);
      if (KeyDownHandler(key)) {
        Message.Result = 0;
        return;
      }
      break;
    }
    case win::WM_RBUTTONDOWN:
    case win::WM_RBUTTONUP: {
      inherited::WndProc(Message);
      if (!nbIsBarControlAlive(this) || !AcceptsRightClick() || !HandleAllocated()) return;
      // The right button selects and clicks like the left one.
      const Cardinal msg = Message.Msg == win::WM_RBUTTONDOWN ? win::WM_LBUTTONDOWN : win::WM_LBUTTONUP;
      Perform(msg, Message.WParam, Message.LParam);
      return;
    }
    default: break;
  }
  inherited::WndProc(Message);
}
