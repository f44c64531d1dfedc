/*
 * Implements the record view's item list boxes, the base popup of the grid's cells and the list
 * box such a popup shows. The item list box is a container whose inner list is sorted and
 * owner-drawn, draws its own one-pixel frame when it has no border, and starts the view's
 * drag-and-drop of an entry's item once the mouse leaves the system drag area. The inner list
 * calls back into its container for item height, painting and drag parameters, and the container
 * fills it through GetItems. The popup remembers its owner and either closes or waits for a
 * successor when that owner goes. The popup list box keeps its checked entries as a vector of
 * entry indexes and tracks a pressed entry from mouse down to mouse up; DoAction toggles a check
 * or closes the popup, then raises OnAction.
 */
#include "lib/grid/customization/vlGridPopup.h"

#include <algorithm>
#include <cstdlib>

#include "lib/foundation/vlGeometry.h"
#include "lib/foundation/vlGraphics.h"
#include "lib/grid/core/vlGridHitTest.h"
#include "lib/grid/core/vlGrid.h"
#include "lib/grid/core/vlGridCustomView.h"
#include "lib/lookandfeel/vlControlServices.h"
#include "lib/lookandfeel/vlLookAndFeelPainters.h"
#include "lib/lookandfeel/vlLookAndFeels.h"
#include "platform/classes/StringLists.h"
#include "platform/rtl/Finally.h"
#include "platform/win/Windows.h"

CL_IMPLEMENT_CLASS(TvlCustomGridItemsInnerListBox)
CL_IMPLEMENT_CLASS(TvlCustomGridItemsListBox)
CL_IMPLEMENT_CLASS(TvlCustomGridPopup)
CL_IMPLEMENT_CLASS(TvlGridPopupListBox)

namespace {

// Canvas text flags of a list entry: single line, vertically centred, left.
constexpr Integer kItemTextFlags = 97;

// Posted to a popup that lost its owner and stays open for a successor.
constexpr Cardinal VLM_GRIDPOPUPOWNERCHECK = 0x80A4;

// The item height of a list: "Qq" in its font plus AExtra.
Integer ListFontHeight(TvlListBox* AList, Integer AExtra) {
  TvlScreenCanvas* C = vlGetScreenCanvas();
  C->Font()->Assign(AList->Font());
  const Integer H = C->TextHeight(u"Qq");
  // The screen canvas is made dormant once measuring is done, as AdjustBounds also does after its
  // measuring.
  C->Dormant();
  return H + AExtra;
}

}  // namespace

// --- Item list boxes -----------------------------------------------------------------------------

void TvlCustomGridItemsInnerListBox::Create(TComponent* AOwner) {
  inherited::Create(AOwner);
  // Entries stay sorted by text, so an entry's position says nothing about its item's position in
  // the view.
  SetSorted(true);
  // Every entry has the same height and is painted through DrawItem, which hands the painting to
  // the container.
  SetStyle(lbOwnerDrawFixed);
}

TvlCustomGridItemsListBox* TvlCustomGridItemsInnerListBox::Container() const {
  return static_cast<TvlCustomGridItemsListBox*>(FContainer);
}

void TvlCustomGridItemsInnerListBox::CreateParams(TCreateParams& Params) {
  inherited::CreateParams(Params);
  Params.WindowClass.style |= win::CS_HREDRAW;
  // With no border style of its own the list draws a one-pixel frame itself: Dispatch shrinks the
  // non-client area and DrawOwnFrame paints it. When the look-and-feel's header border is thicker
  // than one pixel, the system client edge is used instead.
  FOwnFrame = BorderStyle() == bsNone;
  if (FOwnFrame && WantsSingleBorder()) {
    FOwnFrame = false;
    Params.ExStyle |= win::WS_EX_CLIENTEDGE;
  }
}

Boolean TvlCustomGridItemsInnerListBox::WantsSingleBorder() {
  TvlCustomGridItemsListBox* List = Container();
  // Without a container there is no look-and-feel to ask, so the own frame is kept.
  return List && List->Style()->LookAndFeel()->Painter()->HeaderBorderSize() > 1;
}

void TvlCustomGridItemsInnerListBox::DrawOwnFrame() {
  // The window DC covers the non-client area, so the frame is drawn from 0,0 to the full width and
  // height; Finally releases the DC even if painting throws.
  win::HDC DC = win::GetWindowDC(Handle());
  if (!DC) return;
  Finally release([&] { win::ReleaseDC(Handle(), DC); });
  TvlPaintCanvas* C = vlGetPaintCanvas();
  C->BeginPaint(DC);
  Finally endPaint([&] { C->EndPaint(); });
  const TRect R{0, 0, Width(), Height()};
  TvlCustomLookAndFeelPainterClass Skin =
      Container() ? Container()->Style()->LookAndFeel()->SkinPainter() : TvlCustomLookAndFeelPainterClass();
  // A skin painter draws the border when there is one; otherwise, including when there is no
  // container, a plain edge is drawn.
  if (Skin)
    Skin->DrawBorder(C, R);
  else
    C->DrawEdge(R, true, true);
}

void TvlCustomGridItemsInnerListBox::CreateWnd() {
  inherited::CreateWnd();
  // The item height can only be set once the window exists; it follows the container's font.
  if (Container()) SetItemHeight(Container()->CalculateItemHeight());
}

void TvlCustomGridItemsInnerListBox::LookAndFeelChanged(TvlLookAndFeel* Sender, TvlLookAndFeelValues AChangedValues) {
  inherited::LookAndFeelChanged(Sender, AChangedValues);
  // Before the handle exists there is nothing to adjust, since CreateWnd sets the height when the
  // window is made.
  if (!Container() || !HandleAllocated()) return;
  SetItemHeight(Container()->CalculateItemHeight());
  // If the own-frame decision comes out as before, only the non-client area is recalculated
  // (SWP_FRAMECHANGED). Otherwise the window is recreated so that CreateParams picks between the
  // own frame and the client edge again.
  if (FOwnFrame == (BorderStyle() == bsNone && !WantsSingleBorder())) {
    win::SetWindowPos(Handle(), nullptr, 0, 0, 0, 0,
                      win::SWP_FRAMECHANGED | win::SWP_NOMOVE | win::SWP_NOSIZE | win::SWP_NOZORDER | win::SWP_NOACTIVATE);
    return;
  }
  RecreateWnd();
}

void TvlCustomGridItemsInnerListBox::DrawItem(Integer Index, TRect Rect, TOwnerDrawState State) {
  if (!Container()) return;
  // The focus flag is passed on so that the container can paint the focused look; the focus
  // rectangle is drawn over it afterwards.
  Container()->PaintItem(Canvas(), Rect, Index, State.Contains(odFocused));
  if (State.Contains(odFocused)) Canvas()->DrawFocusRect(Rect);
}

void TvlCustomGridItemsInnerListBox::MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  // The inherited handler may raise events that free the control; the hold keeps it readable for
  // the csDestroying check that follows.
  TDispatchHold hold(this);
  inherited::MouseDown(Button, Shift, X, Y);
  if (ComponentState().Contains(csDestroying) || Button != mbLeft) return;
  // The entry under the press (-1 outside all entries) and the press point are remembered so that
  // MouseMove can decide when a drag begins.
  FDragAndDropItemIndex = ItemAtPos(TPoint{X, Y}, true);
  FMouseDownPos = TPoint{X, Y};
}

void TvlCustomGridItemsInnerListBox::MouseMove(TShiftState Shift, Integer X, Integer Y) {
  TDispatchHold hold(this);
  inherited::MouseMove(Shift, X, Y);
  if (ComponentState().Contains(csDestroying) || FDragAndDropItemIndex == -1) return;
  const Integer DX = win::GetSystemMetrics(win::SM_CXDRAG), DY = win::GetSystemMetrics(win::SM_CYDRAG);
  // A drag begins only once the mouse leaves the system drag rectangle around the press point, or
  // moves onto another entry. With a drag width of 4 and a press at X=10, X=14 still waits and
  // X=15 starts the drag.
  const Boolean InDetectArea = std::abs(X - FMouseDownPos.X) <= DX && std::abs(Y - FMouseDownPos.Y) <= DY;
  if (InDetectArea && ItemAtPos(TPoint{X, Y}, true) == FDragAndDropItemIndex) return;
  // The dragged entry becomes the current one before the drag starts.
  SetItemIndex(FDragAndDropItemIndex);
  // The drag starts from the press point, not from the current mouse position.
  StartDragAndDrop(FMouseDownPos);
}

void TvlCustomGridItemsInnerListBox::StartDragAndDrop(const TPoint& P) {
  TvlCustomGridItemsListBox* List = Container();
  TvlCustomGridView* View = List ? List->GridView() : nullptr;
  // The parameters name the remembered entry's item; then it is forgotten.
  TvlCustomGridHitTest* Params = View ? List->GetDragAndDropParams() : nullptr;
  // The remembered entry is forgotten before the checks below, so later moves never start a second
  // drag, even when this one does not start.
  CancelDragAndDropItem();
  TvlGridSite* Site = Params ? View->Site() : nullptr;
  // Without a site, parameters or a drag-and-drop object class, nothing is dragged.
  if (!Site || !Params->DragAndDropObjectClass()) return;
  TvlGridHitTestHold Hold(Params);
  View->Controller()->SetDragAndDropObjectClass(Params->DragAndDropObjectClass());
  static_cast<TvlCustomGridDragAndDropObject*>(Site->DragAndDropObject())
      ->Init(Site->ScreenToClient(ClientToScreen(P)), Params);
  Site->BeginDragAndDrop();
}

void TvlCustomGridItemsInnerListBox::MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  // Forgetting the pressed entry here means a click that never left the drag area cannot start a
  // drag later.
  CancelDragAndDropItem();
  inherited::MouseUp(Button, Shift, X, Y);
}

void TvlCustomGridItemsInnerListBox::KeyDown(Word& Key, TShiftState Shift) {
  if (Key == win::VK_ESCAPE) {
    CancelDragAndDropItem();
    // A running drag of the view ends without dropping.
    TvlCustomGridView* View = Container() ? Container()->GridView() : nullptr;
    TvlGridSite* Site = View ? View->Site() : nullptr;
    if (Site && Site->DragAndDropState() != ddsNone) Site->FinishDragAndDrop(false);
  }
  // Escape still reaches the inherited key handling after the drag is cancelled.
  inherited::KeyDown(Key, Shift);
}

void TvlCustomGridItemsInnerListBox::Dispatch(TMessage& Message) {
  // With the own frame, the client rectangle loses one pixel on each side, which leaves room for
  // the frame DrawOwnFrame paints.
  if (Message.Msg == win::WM_NCCALCSIZE && FOwnFrame && Message.LParam) {
    auto* R = reinterpret_cast<win::RECT*>(Message.LParam);
    R->left += 1;
    R->top += 1;
    R->right -= 1;
    R->bottom -= 1;
  }
  if (Message.Msg == win::WM_NCPAINT && FOwnFrame) {
    // The default non-client painting runs first; the frame is then drawn over it.
    inherited::Dispatch(Message);
    if (HandleAllocated()) DrawOwnFrame();
    return;
  }
  // A cancelled mode, such as lost mouse capture, forgets the pressed entry so no drag can begin
  // from it.
  if (Message.Msg == win::WM_CANCELMODE || Message.Msg == CM_CANCELMODE) CancelDragAndDropItem();
  inherited::Dispatch(Message);
}

void TvlCustomGridItemsListBox::Create(TComponent* AOwner) {
  inherited::Create(AOwner);
  // All four states get the same settings, so the list looks the same whether disabled, focused or
  // hot.
  for (TvlContainerStyle* S : {Style(), StyleDisabled(), StyleFocused(), StyleHot()}) {
    S->SetBorderStyle(cbsNone);
    S->SetHotTrack(false);
    S->SetTransparentBorder(false);
  }
  SetParentFont(true);
}

TvlCustomGridItemsInnerListBox* TvlCustomGridItemsListBox::ItemsInnerListBox() const {
  return static_cast<TvlCustomGridItemsInnerListBox*>(InnerListBox());
}

void TvlCustomGridItemsListBox::SetGridView(TvlCustomGridView* Value) {
  FGridView = Value;
  // The view's look-and-feel becomes the master, so the list follows its changes; a nil view
  // leaves the master as it was.
  if (Value) Style()->LookAndFeel()->SetMasterLookAndFeel(Value->LookAndFeel());
}

// For example, a font whose "Qq" is 13 pixels high gives items 17 pixels high.
Integer TvlCustomGridItemsListBox::CalculateItemHeight() { return ListFontHeight(this, 4); }

// The first entry holding the item, or -1 when it is not listed.
Integer TvlCustomGridItemsListBox::IndexOfItem(TObject* AItem) { return Items()->IndexOfObject(AItem); }

TObject* TvlCustomGridItemsListBox::DragAndDropItem() {
  const Integer I = ItemsInnerListBox()->DragAndDropItemIndex();
  return I == -1 ? nullptr : Items()->Objects(I);
}

void TvlCustomGridItemsListBox::PaintItem(TvlCanvas* ACanvas, const TRect& R, Integer AIndex, Boolean AFocused) {
  ACanvas->FillRect(R);
  // Text is inset by 2 pixels on each side of the entry.
  ACanvas->DrawTexT(Items()->Strings(AIndex), vlInflateRectBy(R, -2, 0), kItemTextFlags);
}

void TvlCustomGridItemsListBox::PaintDragAndDropItem(TvlCanvas* ACanvas, const TRect& R, TObject* AItem) {
  const Integer Index = IndexOfItem(AItem);
  // An item that is not listed paints nothing.
  if (Index == -1) return;
  // The canvas is not the list's own, so its brush and font are taken from the list's style and
  // font first.
  ACanvas->Brush()->SetColor(Style()->Color());
  ACanvas->Font()->Assign(Font());
  PaintItem(ACanvas, R, Index, false);
}

void TvlCustomGridItemsListBox::RefreshItems() {
  // The item height can only be refreshed while the inner list has a window.
  if (InnerListBox()->HandleAllocated()) SetItemHeight(CalculateItemHeight());
  const Integer Top = TopIndex();
  const Integer Selected = ItemIndex();
  Items()->BeginUpdate();
  {
    // Finally ends the update even if GetItems throws, so the list does not stay locked.
    Finally done([&] { Items()->EndUpdate(); });
    Items()->Clear();
    GetItems(Items());
  }
  SetTopIndex(Top);
  // The selection is clamped to the last entry: with 7 selected and 5 entries left it becomes 4;
  // an empty list gives -1.
  SetItemIndex(std::min(Selected, Count() - 1));
}

// --- The grid popup ---------------------------------------------------------------------------------

void TvlCustomGridPopup::Create(TvlCustomGridView* AGridView) {
  inherited::Create(static_cast<TWinControl*>(AGridView->Site()));
  FGridView = AGridView;
  SetColor(clWindow);
  SetIsTopMost(true);
  // The grid goes on working while a popup of its cells is open.
  SetModalMode(false);
  // The site is both the owner and the owner parent of the popup.
  SetOwnerParent(static_cast<TWinControl*>(AGridView->Site()));
}

void TvlCustomGridPopup::SetOwner(IvlCustomGridPopupOwner* Value) {
  // Setting the same owner again changes nothing.
  if (FOwner == Value) return;
  IvlCustomGridPopupOwner* Old = FOwner;
  FOwner = Value;
  // A new owner clears any earlier loss of owner.
  if (Value) FOwnerLost = false;
  if (!Value && Old && IsVisible()) {
    // An owner that keeps the popup open on loss gets a posted check instead: it runs after the
    // current message, giving a successor time to take the popup over through SetOwner.
    if (!Old->ClosePopupWhenOwnerLost()) {
      FOwnerLost = true;
      if (HandleAllocated()) win::PostMessageW(WindowHandle(), VLM_GRIDPOPUPOWNERCHECK, 0, 0);
      return;
    }
    // The closing events may free the popup: it stays readable until here.
    TDispatchHold hold(this);
    FOwner = Old;  // the closing tells the old owner
    CloseUp();
    // After the closing the popup is left without an owner.
    FOwner = nullptr;
  }
}

void TvlCustomGridPopup::Dispatch(TMessage& Message) {
  if (Message.Msg != VLM_GRIDPOPUPOWNERCHECK) {
    // Any other message takes the usual path.
    inherited::Dispatch(Message);
    return;
  }
  // No successor took the popup over: what it shows belongs to nothing shown.
  if (FOwnerLost && IsVisible() && CloseWithoutSuccessor()) CloseUp();
}

void TvlCustomGridPopup::InitPopup() {
  inherited::InitPopup();
  // A fresh opening forgets an earlier loss of owner.
  FOwnerLost = false;
  SetBorderStyle(FGridView->LookAndFeelPainter()->PopupBorderStyle());
  if (TvlCustomGrid* Grid = FGridView->Grid()) Font()->Assign(Grid->Font());
  if (FOwner) {
    const TRect R = FOwner->GetOwnerBounds();
    SetOwnerBounds(R);
    // The minimum client width is the owner's width less the left and right borders; an owner 120
    // pixels wide with 1-pixel borders gives 118.
    FClientMinWidth = R.Width() - GetFullBorderWidth(bLeft) - GetFullBorderWidth(bRight);
  }
}

void TvlCustomGridPopup::Popup() {
  if (win::HWND Captured = win::GetCapture()) {
    (void)Captured;
    // Mouse capture held by another window is released so the popup can receive the mouse.
    win::ReleaseCapture();
  }
  // The popup opens with focus on the first tab-stop control found in its forward tab order.
  Popup(FindNextControl(nullptr, true, true, false));
}

void TvlCustomGridPopup::CloseUp() {
  // The closing events may free the popup; the hold keeps it readable until the call returns.
  TDispatchHold hold(this);
  inherited::CloseUp();
}

void TvlCustomGridPopup::Paint() {
  // The frame is drawn first, then the client area is filled with the popup's color.
  DrawFrame();
  Canvas()->Brush()->SetColor(Color());
  Canvas()->FillRect(GetClientBounds());
}

void TvlCustomGridPopup::VisibleChanged() {
  inherited::VisibleChanged();
  // The owner is told on every hide, whichever path closed the popup.
  if (!Visible() && FOwner) FOwner->PopupClosed();
}

// --- The popup list box ----------------------------------------------------------------------------

void TvlGridPopupListBox::Create(TvlCustomGridPopup* APopup) {
  inherited::Create(static_cast<TComponent*>(APopup));
  // FPopup is set before InitStyle, which reaches the view through it.
  FPopup = APopup;
  FItemTextOffsetLeft = 2;
  FItemTextOffsetRight = 2;
  // -1: no entry is pressed.
  FPressedItemIndex = -1;
  InitStyle();
  SetParent(APopup);
}

void TvlGridPopupListBox::Destroy() { inherited::Destroy(); }

TvlCustomGridView* TvlGridPopupListBox::GridView() const { return FPopup->GridView(); }

void TvlGridPopupListBox::InitStyle() {
  Style()->LookAndFeel()->SetMasterLookAndFeel(GridView()->LookAndFeel());
  SetListStyle(lbOwnerDrawFixed);
  for (TvlContainerStyle* S : {Style(), StyleDisabled(), StyleFocused(), StyleHot()}) {
    S->SetBorderStyle(cbsNone);
    S->SetHotTrack(false);
    S->SetTransparentBorder(false);
  }
  SetParentFont(true);
}

Integer TvlGridPopupListBox::CheckAreaWidth() {
  // The check button's width plus 4 pixels of margin; a 13-pixel button gives 17.
  return Style()->LookAndFeel()->Painter()->CheckButtonSize().cx + 4;
}

Integer TvlGridPopupListBox::CalculateItemHeight() {
  Integer Result = ListFontHeight(this, 2 * FItemTextOffsetVert);
  // With checks shown, an entry is at least as tall as the check button plus 4: text 15 and button
  // 13 give max(15, 17) = 17.
  if (FShowChecks) Result = std::max(Result, Integer(Style()->LookAndFeel()->Painter()->CheckButtonSize().cy + 4));
  return Result;
}

Boolean TvlGridPopupListBox::DrawListItem(Integer AIndex, const TRect& ARect, TOwnerDrawState AState) {
  DrawItem(InnerListBox()->Canvas(), AIndex, ARect, AState);
  // Returning true tells the caller the entry is already drawn.
  return true;
}

void TvlGridPopupListBox::DrawItem(TvlCanvas* ACanvas, Integer AIndex, const TRect& R, TOwnerDrawState AState) {
  TRect TextR = R;
  TRect CheckR{};
  // The check area is kept whenever checks are shown, so texts line up; a check is drawn only on
  // check entries.
  const Boolean WithCheck = GetShowChecks(AIndex) && IsCheckItem(AIndex);
  if (GetShowChecks(AIndex)) {
    CheckR = TRect{R.Left, R.Top, R.Left + CheckAreaWidth(), R.Bottom};
    TextR.Left = CheckR.Right;
  }
  // Checked entries are painted in the painter's selection colors.
  if (WithCheck && Checked(AIndex)) {
    TvlCustomLookAndFeelPainterClass P = Style()->LookAndFeel()->Painter();
    ACanvas->Brush()->SetColor(P->DefaultSelectionColor());
    ACanvas->Font()->SetColor(P->DefaultSelectionTextColor());
  }
  DrawItemText(ACanvas, AIndex, AState, TextR);
  if (WithCheck) DrawItemCheck(ACanvas, AIndex, AState, CheckR);
  // The focus rectangle spans the whole entry, check area included.
  if (AState.Contains(odFocused)) ACanvas->DrawFocusRect(R);
}

void TvlGridPopupListBox::DrawItemText(TvlCanvas* ACanvas, Integer AIndex, TOwnerDrawState, const TRect& R) {
  ACanvas->FillRect(R);
  TRect T = R;
  T.Left += FItemTextOffsetLeft;
  ACanvas->DrawTexT(Items()->Strings(AIndex), T, kItemTextFlags);
}

void TvlGridPopupListBox::DrawItemCheck(TvlCanvas* ACanvas, Integer AIndex, TOwnerDrawState AState, const TRect& R) {
  // The check area takes the style's color, not the selection color of the text.
  ACanvas->FillRect(R, Style()->Color());
  TvlCustomLookAndFeelPainterClass P = Style()->LookAndFeel()->Painter();
  const TSize Size = P->CheckButtonSize();
  const Integer L = R.Left + (R.Width() - Size.cx) / 2, T = R.Top + (R.Height() - Size.cy) / 2;
  const Boolean Hot = AState.Contains(odFocused) && AState.Contains(odSelected);
  // An entry shows pressed only while it is focused, selected and the pressed one; focused and
  // selected alone make it hot.
  const TvlButtonState State = Hot && AIndex == FPressedItemIndex ? vlbsPressed : Hot ? vlbsHot : vlbsNormal;
  P->DrawCheckButton(ACanvas, TRect{L, T, L + Size.cx, T + Size.cy}, State, Checked(AIndex));
}

Integer TvlGridPopupListBox::GetVisibleItemCount(TStrings* AItems) {
  const Integer Count = AItems->Count();
  // 0 means no limit. With a limit of 8, twelve entries show 8 rows and five entries show 5.
  return FVisibleItemCount != 0 && Count >= FVisibleItemCount ? FVisibleItemCount : Count;
}

void TvlGridPopupListBox::AdjustBounds(TStrings* AItems) {
  // Passing other strings lets the caller size the list by texts it does not hold yet.
  if (!AItems) AItems = Items();
  const Integer ItemH = CalculateItemHeight();
  SetItemHeight(ItemH);
  const Integer Visible = GetVisibleItemCount(AItems);
  TvlScreenCanvas* C = vlGetScreenCanvas();
  C->Font()->Assign(Font());
  Integer Widest = 0;
  // A string list's texts are measured where they stand, without a copy each.
  if (auto* List = dynamic_cast<TStringList*>(AItems))
    for (Integer I = 0; I < List->Count(); ++I) Widest = std::max(Widest, C->TextWidth(List->StringRef(I)));
  else
    for (Integer I = 0; I < AItems->Count(); ++I) Widest = std::max(Widest, C->TextWidth(AItems->Strings(I)));
  C->Dormant();
  // For example: widest text 80, offsets 2 and 2, check area 17 gives 101; twelve entries with 8
  // shown add a scroll bar width; a popup minimum of 118 then wins if larger. The height is 8 rows
  // times the item height.
  Integer W = Widest + FItemTextOffsetLeft + FItemTextOffsetRight;
  if (FShowChecks) W += CheckAreaWidth();
  if (FVisibleWidth != 0) W = std::min(W, FVisibleWidth);
  if (Visible < AItems->Count()) W += win::GetSystemMetrics(win::SM_CXVSCROLL);
  FMinWidth = FPopup->ClientMinWidth();
  W = std::max(W, FMinWidth);
  SetClientSize(TPoint{W, Visible * ItemH});
}

Boolean TvlGridPopupListBox::Checked(Integer AIndex) const {
  // Checked entries are an unordered vector of indexes, searched linearly.
  return std::find(FCheckedIndexes.begin(), FCheckedIndexes.end(), AIndex) != FCheckedIndexes.end();
}

void TvlGridPopupListBox::SetChecked(Integer AIndex, Boolean Value) {
  // An unchanged check neither edits the vector nor repaints.
  if (Checked(AIndex) == Value) return;
  if (Value)
    FCheckedIndexes.push_back(AIndex);
  else
    std::erase(FCheckedIndexes, AIndex);
  // Only the changed entry is repainted.
  RepaintItem(AIndex);
}

void TvlGridPopupListBox::SetCheckedIndexes(const std::vector<Integer>& Value) {
  // The indexes refer to entry positions, not objects; the whole list is repainted.
  FCheckedIndexes = Value;
  InnerListBox()->Invalidate();
}

void TvlGridPopupListBox::SetPressedItemIndex(Integer Value) {
  if (FPressedItemIndex == Value) return;
  const Integer Old = FPressedItemIndex;
  FPressedItemIndex = Value;
  // Both the previously pressed entry and the new one are repainted; RepaintItem ignores -1.
  RepaintItem(Old);
  RepaintItem(Value);
}

void TvlGridPopupListBox::SetShowChecks(Boolean Value) {
  if (FShowChecks == Value) return;
  FShowChecks = Value;
  // Turning checks on or off forgets every check.
  FCheckedIndexes.clear();
  InnerListBox()->Invalidate();
}

void TvlGridPopupListBox::RepaintItem(Integer AIndex) {
  // Indexes out of range, -1 included, or a list without a window repaint nothing.
  if (AIndex < 0 || AIndex >= Count() || !InnerListBox()->HandleAllocated()) return;
  const TRect R = InnerListBox()->ItemRect(AIndex);
  // The background is not erased, since DrawItem fills each part itself.
  win::InvalidateRect(InnerListBox()->Handle(), &R, false);
}

void TvlGridPopupListBox::ToggleCheck(Integer AIndex) { SetChecked(AIndex, !Checked(AIndex)); }

void TvlGridPopupListBox::DoAction(Integer AIndex) {
  if (AIndex == -1) return;
  TDispatchHold hold(this);
  // A check entry toggles and the popup stays open; any other entry closes it.
  if (IsCheckItem(AIndex))
    ToggleCheck(AIndex);
  else
    FPopup->CloseUp();
  // When the closing destroyed the list, OnAction is not raised.
  if (IsDestroying()) return;
  if (FOnAction) FOnAction(this, AIndex);
}

Integer TvlGridPopupListBox::ItemAt(Integer X, Integer Y) { return ItemAtPos(TPoint{X, Y}, true); }

void TvlGridPopupListBox::KeyDown(Word& Key, TShiftState Shift) {
  TDispatchHold hold(this);
  if (Key == win::VK_RETURN || Key == win::VK_SPACE) {
    DoAction(ItemIndex());
    // The key is zeroed so the inherited handling does not also act on it.
    Key = 0;
    return;
  }
  if (Key == win::VK_ESCAPE) {
    FPopup->CloseUp();
    Key = 0;
    return;
  }
  inherited::KeyDown(Key, Shift);
}

void TvlGridPopupListBox::MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  TDispatchHold hold(this);
  inherited::MouseDown(Button, Shift, X, Y);
  if (IsDestroying() || Button != mbLeft) return;
  // Only a left press is remembered; -1 when it lands outside all entries.
  SetPressedItemIndex(ItemAt(X, Y));
}

void TvlGridPopupListBox::MouseMove(TShiftState Shift, Integer X, Integer Y) {
  TDispatchHold hold(this);
  inherited::MouseMove(Shift, X, Y);
  if (IsDestroying()) return;
  const Integer Index = ItemAt(X, Y);
  // Hovering moves the current entry with the mouse.
  if (Index != -1 && Index != ItemIndex()) SetItemIndex(Index);
  // Leaving the pressed entry unpresses it; coming back does not press it again.
  if (FPressedItemIndex != -1 && Index != FPressedItemIndex) SetPressedItemIndex(-1);
}

void TvlGridPopupListBox::MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  TDispatchHold hold(this);
  inherited::MouseUp(Button, Shift, X, Y);
  if (IsDestroying() || Button != mbLeft) return;
  const Integer Index = ItemAt(X, Y);
  const Integer Pressed = FPressedItemIndex;
  // A check entry acts only when released over the entry that was pressed; other entries act on
  // any release over them. Pressing entry 2 and releasing over check entry 3 does nothing.
  if (Index != -1 && (!IsCheckItem(Index) || Index == Pressed)) DoAction(Index);
  if (IsDestroying()) return;
  SetPressedItemIndex(-1);
}

void TvlGridPopupListBox::MouseLeave(TControl* AControl) {
  inherited::MouseLeave(AControl);
  // Leaving the list clears both the hover selection and the pressed entry.
  SetItemIndex(-1);
  SetPressedItemIndex(-1);
}
