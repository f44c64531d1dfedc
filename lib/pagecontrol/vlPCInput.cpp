// The tab control's input: pressing tabs and navigator buttons, the arrows'
// auto-repeat, hot tracking, keys, accelerators, the wheel and the go dialog.
#include <algorithm>

#include "lib/lookandfeel/vlControlServices.h"
#include "lib/pagecontrol/vlPC.h"
#include "lib/pagecontrol/vlPCGoDialog.h"
#include "lib/pagecontrol/vlPCPainter.h"
#include "platform/classes/StringLists.h"
#include "platform/classes/WeakRef.h"
#include "platform/rtl/Strings.h"
#include "platform/vcl/ImgList.h"
#include "platform/win/Windows.h"

namespace {

// Timer intervals for the arrows' auto-repeat. PressNavigatorButton starts with the first, and
// every tick switches to the second, so the first repeat comes later than the ones after it.
constexpr Cardinal kFirstRepeatInterval = 300;
constexpr Cardinal kRepeatInterval = 150;

// The arrow that scrolls toward later tabs.
TvlPCNavigatorButton ForwardArrow(TvlCustomTabControl* AControl) {
  // In a reversed row the later tabs lie toward the top or left, so there the top-left arrow is
  // the forward one.
  return vlPCIsReversedRow(AControl) ? nbTopLeft : nbBottomRight;
}

}  // namespace

// --- TvlPCGoDialog -----------------------------------------------------------------------------

CL_IMPLEMENT_CLASS(TvlPCGoDialog)

void TvlPCGoDialog::Create(TComponent* AOwner, TvlCustomTabControl* ATabControl) {
  inherited::Create(AOwner);
  FTabControl = ATabControl;
}

void TvlPCGoDialog::Fill(Boolean ASortItems) {
  TStringList* list = New<TStringList>();
  // The guard frees the sorting list on every way out, including when building an item throws.
  std::unique_ptr<TStringList, void (*)(TStringList*)> guard(list, [](TStringList* p) { Free(p); });
  TvlVisibleTabList* visible = FTabControl->VisibleTabList();
  for (Integer i = 0; i < visible->Count(); ++i) {
    TvlTab* tab = visible->GetTab(i);
    // Sorting uses the caption with its accelerator characters removed, while each item below
    // shows the caption as written. The tab itself travels as the list entry's object.
    if (tab->RealEnabled()) list->AddObject(RemoveAccelChars(tab->Caption()), tab);
  }
  if (ASortItems) list->Sort();
  SetImages(FTabControl->Images());
  // Items are rebuilt on each call, so the menu matches the tabs as they stand when it opens.
  Items()->Clear();
  for (Integer i = 0; i < list->Count(); ++i) {
    auto* tab = static_cast<TvlTab*>(list->Objects(i));
    TMenuItem* item = New<TMenuItem>(static_cast<TComponent*>(this));
    item->SetCaption(tab->Caption());
    // The tag holds the tab's index in the full tab list, not its visible index, and ItemClick
    // hands it back unchanged.
    item->SetTag(tab->Index());
    item->SetChecked(tab->Index() == FTabControl->TabIndex());
    item->SetDefault(tab->Index() == FTabControl->TabIndex());
    item->SetImageIndex(FTabControl->GetImageIndex(tab->Index()));
    item->SetOnClick(TNotifyEvent(this, &TvlPCGoDialog::ItemClick));
    Items()->Add(item);
  }
}

void TvlPCGoDialog::Popup(Boolean ASortItems) {
  Fill(ASortItems);
  const TRect r = FTabControl->Painter()->GetGoDialogButtonBounds();
  // The button's left-bottom corner is turned from client into screen coordinates, so the menu
  // opens just under the button.
  const TPoint p = FTabControl->ClientToScreen(TPoint{r.Left, r.Bottom});
  Popup(p.X, p.Y);
}

void TvlPCGoDialog::ItemClick(TObject* Sender) {
  if (FOnClick) FOnClick(Integer(static_cast<TMenuItem*>(Sender)->Tag()));
}

// --- Hit tests and scrolling ---------------------------------------------------------------------

Integer TvlCustomTabControl::IndexOfTabAt(Integer X, Integer Y) {
  // Without a painter no tab has a shape to hit.
  if (!FPainter) return -1;
  Integer first, last;
  vlPCGetShownTabRange(this, first, last);
  for (Integer i = first; i <= last; ++i) {
    const TRect r = FVisibleTabList->GetTab(i)->VisibleRect();
    // The rectangle test only filters. The painter decides last, so a tab whose shape is not a
    // plain rectangle can refuse a point that lies inside its rectangle.
    if (X >= r.Left && X < r.Right && Y >= r.Top && Y < r.Bottom && FPainter->IsTabAtPos(i, X, Y)) return i;
  }
  return -1;
}

void TvlCustomTabControl::ScrollTabs(Integer Delta) {
  // In multi-line mode every tab is shown, so there is nothing to scroll.
  if (FMultiLine) return;
  // The sign of Delta picks a button by its screen side: positive acts like the bottom-right
  // arrow. In a reversed row that arrow lowers FFirstVisibleTab, because ScrollStep judges
  // direction through ForwardArrow.
  const TvlPCNavigatorButton button = Delta >= 0 ? nbBottomRight : nbTopLeft;
  for (Integer i = std::abs(Delta); i > 0; --i) ScrollStep(button);
}

void TvlCustomTabControl::ScrollStep(TvlPCNavigatorButton AButton) {
  // State 3 is the one UpdateNavigatorButtonStates gives a button that is not enabled. Such a
  // button does not scroll, so repeats stop at the row's ends.
  if (FNavigatorButtonStates[AButton] == 3) return;
  if (AButton == ForwardArrow(this))
    ++FFirstVisibleTab;
  else
    --FFirstVisibleTab;
  // Only the first tab moves here; the new last tab and the arrows' states come from the next
  // layout.
  RequestLayout();
}

// --- Navigator buttons ---------------------------------------------------------------------------

Boolean TvlCustomTabControl::IsNavigatorButtonEnabled(TvlPCNavigatorButton AButton) {
  switch (AButton) {
    // Close is enabled only while some tab is the main tab.
    case nbClose: return FMainTabVisibleIndex != -1;
    case nbGoDialog: return true;
    default:
      // The forward arrow is disabled only when the row's last tab is the list's last tab and it
      // either fits fully or is alone in the row. This way a lone tab wider than the row does not
      // keep the arrow enabled.
      if (AButton == ForwardArrow(this))
        return !(FLastVisibleTab == FVisibleTabList->Count() - 1 &&
                 (FIsLastTabFullyVisible || FFirstVisibleTab == FLastVisibleTab));
      // The backward arrow is enabled while earlier tabs are scrolled out of view.
      return FFirstVisibleTab > 0;
  }
}

void TvlCustomTabControl::SetNavigatorButtonState(TvlPCNavigatorButton AButton, Integer AState) {
  const Integer old = FNavigatorButtonStates[AButton];
  // If the state has not changed there is no repaint.
  if (old == AState) return;
  FNavigatorButtonStates[AButton] = AState;
  // The painter receives the old state as well, so it can repaint the change.
  if (FPainter) FPainter->RepaintButton(AButton, old);
}

void TvlCustomTabControl::UpdateNavigatorButtonStates() {
  if (!FPainter) return;
  // The go-dialog button is left out because IsNavigatorButtonEnabled always enables it.
  for (TvlPCNavigatorButton b : {nbTopLeft, nbBottomRight, nbClose}) {
    if (!FNavigatorButtons.Contains(b)) continue;
    const Integer old = FNavigatorButtonStates[b];
    Integer state = old;
    // A disabled button moves to 3. A button at 3 that is enabled again returns to 0. A pressed
    // (1) or hot (2) state is kept.
    if (!IsNavigatorButtonEnabled(b))
      state = 3;
    else if (old == 3)
      state = 0;
    if (state == old) continue;
    // A button that has just been disabled can stay neither hot nor pressed. Emptying the pressed
    // set also makes TimerHandler stop the repeat at its next tick.
    if (state == 3) {
      FHotTrackNavigatorButton = TvlPCNavigatorButtons();
      FPressedNavigatorButton = TvlPCNavigatorButtons();
    }
    FNavigatorButtonStates[b] = state;
    FPainter->RepaintButton(b, old);
    // Hot tracking is worked out again after each changed button, because the cursor may rest on a
    // button that can now be hot.
    CalculateHotTrackStates();
  }
}

void TvlCustomTabControl::ResetHiddenNavigatorButtons() {
  for (TvlPCNavigatorButton b : {nbTopLeft, nbBottomRight, nbGoDialog, nbClose}) {
    if (FNavigatorButtons.Contains(b)) continue;
    // A button the layout no longer shows loses its hot and pressed marks and goes back to 0, so
    // it cannot return later still pressed.
    if (FHotTrackNavigatorButton.Contains(b) || FPressedNavigatorButton.Contains(b)) {
      FHotTrackNavigatorButton.Exclude(b);
      FPressedNavigatorButton.Exclude(b);
      FNavigatorButtonStates[b] = 0;
    }
  }
}

void TvlCustomTabControl::PressNavigatorButton(TvlPCNavigatorButton AButton) {
  const Integer old = FNavigatorButtonStates[AButton];
  // Pressing a button that is already pressed, or disabled, does nothing.
  if (old == 1 || old == 3) return;
  FNavigatorButtonStates[AButton] = 1;
  // The pressed set then holds only this button.
  FPressedNavigatorButton = TvlPCNavigatorButtons{AButton};
  FPainter->RepaintButton(AButton, old);
  // Only the arrows scroll and repeat; the go-dialog and close buttons act on mouse-up.
  if (AButton != nbTopLeft && AButton != nbBottomRight) return;
  ScrollStep(AButton);
  // If the press was cleared during the step, no repeat is started.
  if (!FPressedNavigatorButton.Contains(AButton)) return;
  // The timer is made on the first arrow press and kept from then on, owned by the control.
  if (!FTimer) {
    FTimer = New<TvlTimer>(static_cast<TComponent*>(this));
    FTimer->SetOnTimer(TNotifyEvent(this, &TvlCustomTabControl::TimerHandler));
  }
  FTimer->SetInterval(kFirstRepeatInterval);
  FTimer->SetEnabled(true);
}

void TvlCustomTabControl::StopTimer() {
  if (FTimer) FTimer->SetEnabled(false);
}

void TvlCustomTabControl::TimerHandler(TObject* Sender) {
  // Every tick after the first uses the shorter interval.
  FTimer->SetInterval(kRepeatInterval);
  for (TvlPCNavigatorButton b : {nbTopLeft, nbBottomRight})
    if (FPressedNavigatorButton.Contains(b)) ScrollStep(b);
  // Once nothing is pressed, for example because the cursor left the button or the button was
  // disabled, the timer stops.
  if (FPressedNavigatorButton.Empty()) StopTimer();
}

// --- Mouse ---------------------------------------------------------------------------------------

void TvlCustomTabControl::MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  // The flag is read and cleared at once, so it affects only the first mouse-down after the go
  // dialog closed: the click on its button that closed the menu does not press that button again.
  const Boolean justClosed = FGoDialogJustClosed;
  FGoDialogJustClosed = false;
  inherited::MouseDown(Button, Shift, X, Y);
  if (IsDestroying() || !FPainter) return;
  // At design time any mouse button counts. At run time only the left button counts, and nothing
  // counts while tabs are hidden.
  if (!IsDesigning() && (Button != mbLeft || FHideTabs)) return;
  UpdateHotTrack(Shift);
  TvlPCNavigatorButton button;
  if (FPainter->GetButtonAtPos(X, Y, button)) {
    if (!(justClosed && button == nbGoDialog)) PressNavigatorButton(button);
    return;
  }
  const Integer index = IndexOfTabAt(X, Y);
  // Kept for MouseUp, which calls TabClick only when the press and the release land on the same
  // tab.
  FMouseDownTabVisibleIndex = index;
  if (index == -1 || !(FVisibleTabList->GetTab(index)->RealEnabled() || IsDesigning())) return;
  // A tab that cannot be pressed, or any tab at design time, is selected at once. A pressable tab
  // is only marked pressed, and MouseUp selects it if the release lands on it.
  if (!FPainter->IsTabPressable() || IsDesigning()) {
    SelectTabByClick(index, Shift.Contains(ssCtrl));
  } else {
    FPressedTabVisibleIndex = index;
    FTabs->TabChanged(index, tcrPressed);
  }
}

void TvlCustomTabControl::MouseMove(TShiftState Shift, Integer X, Integer Y) {
  inherited::MouseMove(Shift, X, Y);
  if (IsDestroying() || !FPainter || FHideTabs || FIsGoDialogShowing) return;
  for (TvlPCNavigatorButton b : {nbTopLeft, nbBottomRight, nbGoDialog, nbClose}) {
    // A pressed button stays pressed while the cursor is over it. Leaving it cancels the press,
    // stops the repeat and sets state 0.
    if (!FPressedNavigatorButton.Contains(b)) continue;
    TvlPCNavigatorButton over;
    if (FPainter->GetButtonAtPos(X, Y, over) && over == b) continue;
    StopTimer();
    FPressedNavigatorButton = TvlPCNavigatorButtons();
    SetNavigatorButtonState(b, 0);
  }
  // Leaving the pressed tab unpresses it without selecting it, so a release somewhere else selects
  // nothing.
  if (FPressedTabVisibleIndex != -1 && IndexOfTabAt(X, Y) != FPressedTabVisibleIndex) {
    const Integer old = FPressedTabVisibleIndex;
    FPressedTabVisibleIndex = -1;
    FTabs->TabChanged(old, tcrPressed);
  }
  UpdateHotTrack(Shift);
}

void TvlCustomTabControl::MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  inherited::MouseUp(Button, Shift, X, Y);
  // While the go dialog is showing, mouse-up is ignored; ResetGoDialog restores the state when the
  // dialog ends.
  if (IsDestroying() || !FPainter || Button != mbLeft || FHideTabs || FIsGoDialogShowing) return;
  TvlPCNavigatorButton button;
  if (FPainter->GetButtonAtPos(X, Y, button)) {
    StopTimer();
    const Integer old = FNavigatorButtonStates[button];
    if (old == 3) return;
    const Boolean pressed = FPressedNavigatorButton.Contains(button);
    // The go dialog opens only on a release over its button after that button was pressed. The
    // button stays pressed until ResetGoDialog clears it.
    if (!IsDesigning() && button == nbGoDialog && pressed) {
      FIsGoDialogShowing = true;
      ShowGoDialog();
      return;
    }
    // Whether to close is settled before the state is reset. DoClose runs last, only if CanClose
    // agrees and the control is not being destroyed.
    const Boolean closeDue = !IsDesigning() && button == nbClose && pressed;
    // Only a pressed (1) button empties the pressed set; a hot one simply returns to 0.
    if (old == 1) FPressedNavigatorButton = TvlPCNavigatorButtons();
    SetNavigatorButtonState(button, 0);
    UpdateHotTrack(Shift);
    if (closeDue && CanClose() && !IsDestroying()) DoClose();
    return;
  }
  const Integer index = IndexOfTabAt(X, Y);
  if (index != -1 && (FVisibleTabList->GetTab(index)->RealEnabled() || IsDesigning())) {
    // A tab is selected on release only if the press began on that same tab. IsDestroying is
    // checked afterwards because selecting runs handlers that may free the control.
    if (FPainter->IsTabPressable() && !IsDesigning() && index == FPressedTabVisibleIndex) {
      FPressedTabVisibleIndex = -1;
      FTabs->TabChanged(index, tcrPressed);
      SelectTabByClick(index, Shift.Contains(ssCtrl));
      if (IsDestroying()) return;
    }
  }
  UpdateHotTrack(Shift);
  // The mouse-down mark is cleared on every path out, so an old press never counts toward a later
  // click.
  if (index != -1 && index == FMouseDownTabVisibleIndex) {
    FMouseDownTabVisibleIndex = -1;
    TabClick(index, Shift);
    if (IsDestroying()) return;
  }
  FMouseDownTabVisibleIndex = -1;
}

// An empty hook, called with the visible index after a completed click.
void TvlCustomTabControl::TabClick(Integer ATabVisibleIndex, TShiftState AShift) {}

void TvlCustomTabControl::SelectTabByClick(Integer ATabVisibleIndex, Boolean ACtrl) {
  TvlTab* tab = FVisibleTabList->GetTab(ATabVisibleIndex);
  // A Ctrl-click in multi-select mode toggles the tab's selection instead of activating it. A
  // Ctrl-click on the main tab leaves no active tab (index -1).
  if (FMultiSelect && FPainter->IsMultiSelectionAccepted() && ACtrl) {
    if (ATabVisibleIndex == FMainTabVisibleIndex)
      SetTabIndex(-1);
    else
      tab->SetSelected(!tab->Selected());
    return;
  }
  SetTabIndex(tab->Index());
  // The designer is told only of a real selection, not during loading or teardown.
  if (!IsDestroying() && !IsLoading()) NotifyDesignerModified();
}

Boolean TvlCustomTabControl::DoMouseWheel(TShiftState Shift, Integer WheelDelta, TPoint MousePos) {
  // The wheel scrolls only a single row that has a first shown tab.
  if (!FMultiLine && FPainter && FFirstVisibleTab != -1 && FVisibleTabList->Count() > 0) {
    const TPoint p = ScreenToClient(MousePos);
    const TRect r = FVisibleTabList->GetTab(FFirstVisibleTab)->FullRect();
    // The pointer must lie within the row's band across the tabs: Y for top and bottom tabs, X for
    // side tabs. For example, wheel-down (delta below 0) takes one step like the bottom-right
    // arrow.
    const Boolean inSpan = FTabPosition == tpTop || FTabPosition == tpBottom ? p.Y >= r.Top && p.Y < r.Bottom
                                                                              : p.X >= r.Left && p.X < r.Right;
    if (inSpan) {
      ScrollTabs(WheelDelta < 0 ? 1 : -1);
      return true;
    }
  }
  return inherited::DoMouseWheel(Shift, WheelDelta, MousePos);
}

// --- Hot tracking --------------------------------------------------------------------------------

void TvlCustomTabControl::CalculateHotTrackStates() {
  // While the go dialog is showing, no mouse button counts as held.
  UpdateHotTrack(FIsGoDialogShowing ? TShiftState() : KeyboardStateToShiftState());
}

void TvlCustomTabControl::UpdateHotTrack(TShiftState AShift) {
  if (IsLoading() || IsDestroying() || IsDesigning() || !HandleAllocated() || FIsGoDialogShowing || !FPainter)
    return;
  TvlPCNavigatorButtons hotButton;
  Integer hotTab = -1;
  if ((FHotTrack || FPainter->IsHotTrackAllowed()) && Enabled()) {
    win::POINT cursor{};
    win::GetCursorPos(&cursor);
    const TPoint p = ScreenToClient(TPoint{cursor.x, cursor.y});
    const Boolean inside = p.X >= 0 && p.Y >= 0 && p.X < Width() && p.Y < Height();
    TvlPCNavigatorButton button;
    // Outside the client area nothing is hot.
    if (!inside) {
    } else if (AShift.Contains(ssLeft)) {
      // With the left button held, only a tab can be hot, and only if tabs are not pressable.
      if (!FPainter->IsTabPressable()) hotTab = IndexOfTabAt(p.X, p.Y);
    } else if (FPainter->GetButtonAtPos(p.X, p.Y, button)) {
      // A pressed button, or one in state 3, never becomes hot.
      if (!FPressedNavigatorButton.Contains(button) && FNavigatorButtonStates[button] != 3)
        hotButton = TvlPCNavigatorButtons{button};
    } else {
      hotTab = IndexOfTabAt(p.X, p.Y);
      // A tab whose Enabled is false is not hot.
      if (hotTab != -1 && !FVisibleTabList->GetTab(hotTab)->Enabled()) hotTab = -1;
    }
  }
  // The old hot button returns to 0 only if it is still at 2, so a press made meanwhile keeps its
  // state 1.
  if (hotButton != FHotTrackNavigatorButton) {
    const TvlPCNavigatorButtons old = FHotTrackNavigatorButton;
    FHotTrackNavigatorButton = hotButton;
    for (TvlPCNavigatorButton b : {nbTopLeft, nbBottomRight, nbGoDialog, nbClose}) {
      if (old.Contains(b) && FNavigatorButtonStates[b] == 2) SetNavigatorButtonState(b, 0);
      if (hotButton.Contains(b)) SetNavigatorButtonState(b, 2);
    }
  }
  FTabs->SetHotTrackTab(hotTab);
}

// --- Keys ----------------------------------------------------------------------------------------

Boolean TvlCustomTabControl::HandleKeyDown(Word& Key, TShiftState Shift) {
  const Integer count = FVisibleTabList->Count();
  // Alt and Shift+Alt combinations are not handled here; they pass on.
  if (FHideTabs || count == 0 || !FPainter || Shift == TShiftState{ssAlt} || Shift == TShiftState{ssShift, ssAlt})
    return false;
  const Boolean reversed = vlPCIsReversedRow(this);
  Integer direction = 0;
  Boolean wrap = false;
  Integer start = -1;
  Boolean step = true;
  switch (Key) {
    case win::VK_TAB:
      // Ctrl+Tab moves forward and Ctrl+Shift+Tab moves back, both wrapping past the ends. Plain
      // Tab is not handled.
      if (!Shift.Contains(ssCtrl)) return false;
      direction = Shift.Contains(ssShift) ? -1 : 1;
      wrap = true;
      break;
    case win::VK_LEFT:
    case win::VK_UP: direction = -1; break;
    case win::VK_RIGHT:
    case win::VK_DOWN: direction = 1; break;
    case win::VK_RETURN:
    case win::VK_SPACE:
      // Enter and Space activate the tab that has the tracking mark; with no valid mark they are
      // not handled.
      if (FTracking == -1 || FTracking >= count) return false;
      SetTabIndex(FVisibleTabList->GetTab(FTracking)->Index());
      return true;
    case win::VK_HOME:
    case win::VK_END: {
      // From the screen's first (Home) or last (End) tab inward.
      const Boolean fromLow = (Key == win::VK_HOME) != reversed;
      start = fromLow ? 0 : count - 1;
      direction = fromLow ? 1 : -1;
      step = false;
      break;
    }
    default: return false;
  }
  if (start == -1) {
    // Arrow keys and Ctrl+Tab move by screen direction, which in a reversed row is the opposite
    // index direction.
    if (reversed) direction = -direction;
    // The move starts from the tracking tab, else from the main tab. If there is neither, it
    // starts at the end it moves from and that tab is tested itself. For example, Right with no
    // tab starts at index 0.
    if (FTracking != -1 && FTracking < count)
      start = FTracking;
    else if (FMainTabVisibleIndex != -1)
      start = FMainTabVisibleIndex;
    else {
      start = direction > 0 ? 0 : count - 1;
      step = false;
    }
    if (step) {
      start += direction;
      // A step past an end stops the arrow keys, which still report the key as handled. Ctrl+Tab
      // wraps instead, so with 5 tabs index 4 steps to 0.
      if (start < 0 || start >= count) {
        if (!wrap) return true;
        start = start < 0 ? count - 1 : 0;
      }
    }
  }
  // The nearest really enabled tab from the start in the moving direction.
  Integer found = -1;
  Integer i = start;
  // Each index is visited at most once: without wrapping the walk stops at the end, and with
  // wrapping it stops on coming back to start.
  do {
    if (FVisibleTabList->GetTab(i)->RealEnabled()) {
      found = i;
      break;
    }
    i += direction;
    if (i < 0 || i >= count) {
      if (!wrap) break;
      i = i < 0 ? count - 1 : 0;
    }
  } while (i != start);
  // If no enabled tab lies that way, the key is still consumed.
  if (found == -1) return true;
  // With pressable tabs the arrows and Home/End only move the tracking mark. Ctrl+Tab, and every
  // key when tabs are not pressable, activates the tab found.
  if (FPainter->IsTabPressable() && Key != win::VK_TAB)
    FTabs->SetTrackingTab(found);
  else if (found != FMainTabVisibleIndex)
    SetTabIndex(FVisibleTabList->GetTab(found)->Index());
  return true;
}

void TvlCustomTabControl::KeyDown(Word& Key, TShiftState Shift) {
  inherited::KeyDown(Key, Shift);
  if (IsDestroying() || Key == 0) return;
  Word key = Key;
  // HandleKeyDown works on a copy. Key is zeroed only when the key was handled and the control
  // still lives, which stops it from being passed on.
  if (HandleKeyDown(key, Shift) && !IsDestroying()) Key = 0;
}

Boolean TvlCustomTabControl::HandleDialogChar(Integer Key) {
  // Accelerators search every tab, hidden ones included, by full tab index. A tab that cannot be
  // selected, or a control that cannot take the focus, lets the search go on to later tabs.
  for (Integer i = 0; i < FTabs->Count(); ++i) {
    if (!IsAccel(Word(Key), FTabs->Tabs(i)->Caption())) continue;
    if (!CanSelectTab(i) || !CanFocus()) continue;
    SetTabIndex(i);
    return true;
  }
  return false;
}

void TvlCustomTabControl::CMDialogChar(TMessage& Message) {
  TWMKey key(Message);
  if (HandleDialogChar(key.CharCode())) {
    // A Result of 1 marks the character as consumed.
    Message.Result = 1;
    return;
  }
  inherited::Dispatch(Message);
}

void TvlCustomTabControl::CMDialogKey(TMessage& Message) {
  TWMKey key(Message);
  TWinControl* focused = FindControl(win::GetFocus());
  if (!Focused() && focused && ContainsControl(focused)) {
    // A tab control nested inside this one that holds the focus is nearer:
    // the key goes to it first (through the children), and comes back here
    // only when it leaves the key.
    Boolean nested = false;
    for (TWinControl* c = focused; c && c != this; c = c->Parent())
      if (dynamic_cast<TvlCustomTabControl*>(c)) {
        nested = true;
        break;
      }
    if (nested) {
      // The weak reference shows whether the children's handling freed this control.
      TWeakRef<TvlCustomTabControl> self(this);
      inherited::Dispatch(Message);
      // A key handled below (Result not 0) stays there; only a key the child left alone is handled
      // here.
      if (!self || IsDestroying() || Message.Result != 0) return;
      Word code = key.CharCode();
      if (HandleKeyDown(code, KeyDataToShiftState(key.KeyData())) && !IsDestroying()) Message.Result = 1;
      return;
    }
  }
  // Otherwise the key is handled here when this control or a child has the focus. The inherited
  // handler sees it only if it goes unhandled.
  if (Focused() || (focused && ContainsControl(focused))) {
    Word code = key.CharCode();
    if (HandleKeyDown(code, KeyDataToShiftState(key.KeyData()))) {
      if (!IsDestroying()) Message.Result = 1;
      return;
    }
  }
  inherited::Dispatch(Message);
}

void TvlCustomTabControl::CMDesignHitTest(TMessage& Message) {
  TWMMouse mouse(Message);
  const Integer x = mouse.XPos(), y = mouse.YPos();
  // A Result of 1 gives the click to the control at design time. That applies to the arrows and to
  // any tab other than the main one, so these work in the designer.
  Message.Result = 0;
  if (!FPainter) return;
  TvlPCNavigatorButton button;
  if (FPainter->GetButtonAtPos(x, y, button)) {
    if (button == nbTopLeft || button == nbBottomRight) Message.Result = 1;
    return;
  }
  const Integer index = IndexOfTabAt(x, y);
  if (index != -1 && index != FMainTabVisibleIndex) Message.Result = 1;
}

// --- Go dialog -----------------------------------------------------------------------------------

void TvlCustomTabControl::ShowGoDialog() {
  if (!FGoDialog) {
    // At design time the dialog has no owner, but it still gets the tab control so it can fill
    // itself.
    FGoDialog = New<TvlPCGoDialog>(IsDesigning() ? nullptr : static_cast<TComponent*>(this), this);
    FGoDialog->SetOnClick(TvlPCGoDialogClickEvent(this, &TvlCustomTabControl::GoDialogItemClick));
  }
  TDispatchHold hold(this);
  FGoDialog->Popup(FOptions.Contains(pcoSort));
  // After Popup returns the state is reset with no tab to select, unless the control is being
  // destroyed. A clicked item resets it through GoDialogItemClick with its tab index.
  if (!IsDestroying()) ResetGoDialog(-1);
}

void TvlCustomTabControl::GoDialogItemClick(Integer ATabIndex) { ResetGoDialog(ATabIndex); }

void TvlCustomTabControl::ResetGoDialog(Integer ATabIndex) {
  win::MSG msg{};
  // Left clicks already queued for this control are only peeked, not removed. If one is found, the
  // next MouseDown ignores a hit on the go-dialog button.
  if (HandleAllocated() &&
      (win::PeekMessageW(&msg, Handle(), win::WM_LBUTTONDOWN, win::WM_LBUTTONDOWN, win::PM_NOREMOVE) ||
       win::PeekMessageW(&msg, Handle(), win::WM_LBUTTONDBLCLK, win::WM_LBUTTONDBLCLK, win::PM_NOREMOVE)))
    FGoDialogJustClosed = true;
  FIsGoDialogShowing = false;
  FPressedNavigatorButton = TvlPCNavigatorButtons();
  SetNavigatorButtonState(nbGoDialog, 0);
  TDispatchHold hold(this);
  // The tab is selected only after the button is released and the showing flag cleared, so the
  // selection's handlers see the normal state.
  if (ATabIndex != -1) SetTabIndex(ATabIndex);
  if (!IsDestroying()) CalculateHotTrackStates();
}
