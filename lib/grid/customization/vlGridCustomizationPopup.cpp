/*
 * Implements the grid's quick customization popup. Its check list box lists the items of a table
 * view, a check switches an item's visibility, and dragging entries reorders the items. InitPopup
 * sets the drag mode and selection kind from IsReorderingAllowed, fills the list and sizes it;
 * CorrectBoundsWithDesktopWorkArea splits the list into columns until it fits the desktop work
 * area. A drag runs through StartDrag, DragOver (DoDragOver draws an insertion mark and drives a
 * scroll timer), DragDrop (moves every selected item through SetObjectIndex under one BeginUpdate)
 * and EndDrag. Every call into the view's handlers is wrapped in TDispatchHold and followed by an
 * IsGone check before members are touched again. A list box of the hidden movable items completes
 * the file.
 */
#include "lib/grid/customization/vlGridCustomizationPopup.h"

#include <algorithm>

#include "lib/foundation/vlGeometry.h"
#include "lib/foundation/vlGraphics.h"
#include "lib/grid/records/vlGridRecordView.h"
#include "lib/grid/records/vlGridRecordViewItem.h"
#include "lib/grid/records/vlGridRecordViewItemOptions.h"
#include "lib/grid/records/vlGridRecordViewOptions.h"
#include "lib/lookandfeel/vlControlServices.h"
#include "lib/lookandfeel/vlDragImages.h"
#include "lib/lookandfeel/vlLookAndFeels.h"
#include "lib/lookandfeel/vlWindowUtils.h"
#include "platform/rtl/Finally.h"
#include "platform/win/Windows.h"

CL_IMPLEMENT_CLASS(TvlCustomGridCustomizationPopup)
CL_IMPLEMENT_CLASS(TvlCustomGridItemsCustomizationPopup)
CL_IMPLEMENT_CLASS(TvlCustomGridTableItemsListBox)

namespace {

// The view's handlers may free the grid and its popups with it.
Boolean IsGone(TComponent* AComponent) { return AComponent->ComponentState().Contains(csDestroying); }

// The control a drag comes from (the library's drag objects stand for their control).
TObject* DragSource(TObject* ASource) {
  // Lets the comparisons with FCheckListBox hold whether Source is the list itself or a drag
  // object made for it.
  if (auto* D = dynamic_cast<TBaseDragControlObject*>(ASource)) return D->Control();
  return ASource;
}

TvlCustomGridTableView* CustomizedView(TvlCustomGridView* AView) {
  // The cast is unchecked: the view must be a table view, and CustomizedItem's object must be a
  // table item.
  return static_cast<TvlCustomGridTableView*>(AView);
}
TvlCustomGridTableItem* CustomizedItem(TObject* AItem) { return static_cast<TvlCustomGridTableItem*>(AItem); }

}  // namespace

// --- The quick customization popup ------------------------------------------------------------------

void TvlCustomGridCustomizationPopup::Create(TvlCustomGridView* AGridView) {
  // Inherited first: CreateCheckListBox reads GridView()->LookAndFeel().
  inherited::Create(AGridView);
  CreateCheckListBox();
}

void TvlCustomGridCustomizationPopup::Destroy() {
  // The scroll timer has no owner, so it is freed here.
  FreeAndNil(FScrollTimer);
  inherited::Destroy();
}

void TvlCustomGridCustomizationPopup::CreateCheckListBox() {
  FCheckListBox = New<TvlCheckListBox>(static_cast<TComponent*>(this));
  FCheckListBox->SetEditValueFormat(cvfIndices);
  FCheckListBox->Style()->LookAndFeel()->SetMasterLookAndFeel(GridView()->LookAndFeel());
  // Borders are removed in the normal, focused and hot styles alike, so no state draws one.
  for (TvlContainerStyle* S :
       {FCheckListBox->Style(), FCheckListBox->StyleFocused(), FCheckListBox->StyleHot()})
    S->SetBorderStyle(cbsNone);
  FCheckListBox->Style()->SetHotTrack(false);
  FCheckListBox->Style()->SetTransparentBorder(false);
  FCheckListBox->SetParentFont(true);
  FCheckListBox->SetParent(this);
  FCheckListBox->SetOnClickCheck(
      TvlClickCheckEvent(this, &TvlCustomGridCustomizationPopup::CheckListBoxClickCheck));
  FCheckListBox->SetOnDragDrop(TDragDropEvent(this, &TvlCustomGridCustomizationPopup::CheckListBoxDragDrop));
  FCheckListBox->SetOnDragOver(TDragOverEvent(this, &TvlCustomGridCustomizationPopup::CheckListBoxDragOver));
  FCheckListBox->SetOnEndDrag(TEndDragEvent(this, &TvlCustomGridCustomizationPopup::CheckListBoxEndDrag));
  FCheckListBox->SetOnStartDrag(
      TStartDragEvent(this, &TvlCustomGridCustomizationPopup::CheckListBoxStartDrag));
  FCheckListBox->SetOnKeyDown(TKeyEvent(this, &TvlCustomGridCustomizationPopup::CheckListBoxKeyDown));
}

void TvlCustomGridCustomizationPopup::Popup() {
  // Hold keeps the popup alive across the focus change, and IsGone stops the popup from opening if
  // it is being freed.
  TDispatchHold Hold(this);  // a focus handler may free the grid and the popup with it
  GridView()->SetFocused(true);
  if (IsGone(this)) return;
  inherited::Popup();
}

void TvlCustomGridCustomizationPopup::InitPopup() {
  inherited::InitPopup();
  // Text measured on the inner canvas uses the popup's font.
  FCheckListBox->InnerCheckListBox()->Canvas()->Font()->Assign(Font());
  const Boolean Reordering = IsReorderingAllowed();
  // Dragging starts by itself only when reordering is allowed, and multi-select follows the same
  // flag. Changing multi-select recreates the list window, hence ListWindowRecreated.
  FCheckListBox->SetDragModeProp(Reordering ? dmAutomatic : dmManual);
  if (FCheckListBox->InnerCheckListBox()->MultiSelect() != Reordering) {
    FCheckListBox->InnerCheckListBox()->SetMultiSelect(Reordering);
    ListWindowRecreated();
  }
  // Keeps the size and moves the list to the popup's top-left.
  FCheckListBox->SetBounds(0, 0, FCheckListBox->Width(), FCheckListBox->Height());
  // Filled before sizing, because CalculateSize reads Count.
  AddCheckListBoxItems();
  CalculateSize(false);
}

void TvlCustomGridCustomizationPopup::CloseUp() {
  TDispatchHold Hold(this);
  inherited::CloseUp();
  if (IsGone(this)) return;
  // After the close the scroll timer stops, the mark index resets, the list empties, and it
  // returns to no columns so the next InitPopup starts from a single column.
  SetScrollDirection(dirNone);
  FDragItemIndex = -1;
  FCheckListBox->Items()->Clear();
  SetListColumns(0);
}

void TvlCustomGridCustomizationPopup::SetItemChecked(Integer AIndex, Boolean AChecked) {
  // Out-of-range indices are ignored.
  if (AIndex < 0 || AIndex >= FCheckListBox->Count()) return;
  TvlCheckListBoxItem* Entry = FCheckListBox->Items()->Items(AIndex);
  // The object is kept because the handlers may change the list; its entry is looked up again by
  // object afterwards.
  TObject* Object = Entry->ItemObject();
  // The view's handlers may free the grid and the popup with it.
  TDispatchHold Hold(this), HoldView(GridView());
  SetObjectChecked(Object, AChecked);
  if (IsGone(this)) return;
  // An item that refused keeps its entry's check in line with it.
  const Integer Index = FCheckListBox->Items()->IndexOfObject(Object);
  if (Index != -1) FCheckListBox->Items()->Items(Index)->SetChecked(GetObjectChecked(Object));
}

// Best fit plus 10 pixels: a best fit of 110 gives 120-pixel columns.
Integer TvlCustomGridCustomizationPopup::GetColumnWidth() { return ListBestFitWidth() + 10; }

Integer TvlCustomGridCustomizationPopup::ListBestFitWidth() { return FCheckListBox->GetBestFitWidth(); }

// Going to or from one column (and a change of the selection kind) recreates
// the list's window; its canvas would keep the old window's device context
// and measure every text 0 wide.
void TvlCustomGridCustomizationPopup::ListWindowRecreated() {
  if (auto* C = dynamic_cast<TControlCanvas*>(FCheckListBox->InnerCheckListBox()->Canvas()->Canvas()))
    C->FreeHandle();
}

void TvlCustomGridCustomizationPopup::SetListColumns(Integer AColumns) {
  // No change means no window recreation.
  if (AColumns == FCheckListBox->Columns()) return;
  FCheckListBox->SetColumns(AColumns);
  ListWindowRecreated();
  HideVerticalScrollBarInColumns();
}

// A list in columns scrolls sideways only; the list window is made with a
// vertical bar as well, which would stand over the last column's right edge.
void TvlCustomGridCustomizationPopup::HideVerticalScrollBarInColumns() {
  // Only lists in two or more columns hide the vertical bar.
  if (FCheckListBox->Columns() < 2) return;
  TWinControl* List = FCheckListBox->InnerCheckListBox();
  win::ShowScrollBar(List->Handle(), win::SB_VERT, false);
}

void TvlCustomGridCustomizationPopup::CalculateSize(Boolean AUseCurrentHeight) {
  const Integer Count = FCheckListBox->Count();
  const Integer Columns = FCheckListBox->Columns();
  Integer Rows = 0;
  // Rows stay 0 when the current height is kept. Single column: a drop-down count of 0 shows every
  // entry, and a count of 8 with 20 entries shows 8. Columns: rows = ceil(Count / Columns), so 20
  // entries in 3 columns take 7 rows.
  if (!AUseCurrentHeight) {
    if (Columns < 2) {
      Rows = GetDropDownCount();
      Rows = Rows == 0 ? Count : std::min(Rows, Count);
    } else {
      Rows = (Count + Columns - 1) / Columns;
    }
  }
  Integer W;
  if (Columns < 2) {
    W = ListBestFitWidth();
    // A vertical bar is added only when some entries fall outside the shown rows (8 rows of 20).
    if (!AUseCurrentHeight && Rows < Count) W += win::GetSystemMetrics(win::SM_CXVSCROLL);
  } else {
    W = GetColumnWidth() * Columns;
  }
  const Integer H = AUseCurrentHeight
                        ? FCheckListBox->ClientHeight() + win::GetSystemMetrics(win::SM_CYHSCROLL)
                        : FCheckListBox->GetHeight(std::max<Integer>(Rows, 1));
  FCheckListBox->SetClientWidth(W);
  FCheckListBox->SetClientHeight(H);
}

void TvlCustomGridCustomizationPopup::CorrectBoundsWithDesktopWorkArea(TPoint& APosition) {
  const TRect Owner = OwnerScreenBounds();
  // The work area of the monitor under the owner's top-left corner.
  const TRect Work = vlGetDesktopWorkAreaAtPoint(TPoint{Owner.Left, Owner.Top});
  Integer Available;
  // Available is the popup's height inside the work area. Example: Y -50, top 0, height 400 gives
  // 350; Y 700, bottom 1040 gives 340. A popup that already fits is left as it is.
  if (APosition.Y < Work.Top)
    Available = Height() - (Work.Top - APosition.Y);
  else if (APosition.Y + Height() > Work.Bottom)
    Available = Work.Bottom - APosition.Y;
  else
    return;
  const Integer Count = FCheckListBox->Count();
  const Integer ScrollBarHeight = win::GetSystemMetrics(win::SM_CYHSCROLL);
  // Room is at least 1, which keeps the division defined. The first guess is ceil(list height /
  // Room): 600 over 250 gives 3 columns.
  const Integer Room = std::max<Integer>(Available - GetNCHeight(), 1);
  Integer Columns = std::max<Integer>((FCheckListBox->Height() + Room - 1) / Room, 1);
  // One row per column at most: a list that still does not fit then is as low as it gets.
  for (;;) {
    SetListColumns(Columns);
    CalculateSize(false);
    inherited::CalculateSize();
    APosition = CalculatePosition();
    ++Columns;
    const Boolean Fits =
        APosition.Y - ScrollBarHeight >= Work.Top && APosition.Y + Height() + ScrollBarHeight <= Work.Bottom;
    // It fits when there is a scroll bar's height to spare above and below. The last count tried
    // is max(Count, 2): with 5 entries, 3, 4 and 5 are tried, and then Columns reaches 6 and the
    // loop stops.
    if (Fits || Columns > std::max<Integer>(Count, 2)) break;
  }
  if (APosition.X + Width() > Work.Right) {
    // Columns that fit between X and the work area's right edge, at least 1. Example: right 1920,
    // X 1500, non-client width 4, column 120 gives 416 / 120 = 3. The current height is kept.
    const Integer Fitting =
        (Work.Right - APosition.X - GetNCWidth()) / std::max<Integer>(GetColumnWidth(), 1);
    SetListColumns(std::max<Integer>(Fitting, 1));
    CalculateSize(true);
    inherited::CalculateSize();
    APosition = CalculatePosition();
  }
}

// --- Reordering by dragging -------------------------------------------------------------------------

Integer TvlCustomGridCustomizationPopup::GetDropItemIndex(Integer X, Integer Y) {
  const TPoint P{X, Y};
  // Returns a gap index. Over an entry, the upper half gives its index and the lower half the next
  // one: entry 4 spanning Y 80..100 gives 4 at Y 85 and 5 at Y 95 (the midpoint is 90).
  const Integer Index = FCheckListBox->ItemAtPos(P, true);
  if (Index != -1) {
    const TRect R = FCheckListBox->ItemRect(Index);
    return Y >= (R.Top + R.Bottom) / 2 ? Index + 1 : Index;
  }
  const Integer Count = FCheckListBox->Count();
  if (Count == 0) return -1;
  const TRect Last = FCheckListBox->ItemRect(Count - 1);
  // Below the last entry, within its horizontal span and the client height, means append (Count).
  // Anywhere else gives -1.
  if (X >= Last.Left && X < Last.Right && Y >= Last.Bottom && Y < FCheckListBox->ClientHeight()) return Count;
  return -1;
}

void TvlCustomGridCustomizationPopup::GetDragItemIndexMarkBounds(TRect& ALeft, TRect& ARight) {
  ALeft = ARight = TRect{};
  const Integer Count = FCheckListBox->Count();
  // No mark for -1, for indices past Count, or for an empty list.
  if (FDragItemIndex < 0 || FDragItemIndex > Count || Count == 0) return;
  TvlCustomInnerCheckListBox* Inner = FCheckListBox->InnerCheckListBox();
  TRect Item;
  if (FDragItemIndex < Count) {
    Item = Inner->ItemRect(FDragItemIndex);
  } else {
    const TRect Last = Inner->ItemRect(Count - 1);
    // The append slot is an imagined row below the last entry, of the same height, so the mark
    // sits at the last entry's bottom edge.
    Item = TRect{Last.Left, Last.Bottom, Last.Right, Last.Bottom + Last.Height()};
  }
  // The mark is a zero-height line at the slot's top edge. The left arrow moves right by its width
  // plus 1, and the right arrow moves left the same way.
  const TRect Edge{Item.Left, Item.Top, Item.Right, Item.Top};
  ALeft = vlGetDragAndDropArrowBounds(Edge, TRect{}, apLeft);
  ALeft = vlOffsetRect(ALeft, ALeft.Width() + 1, 0);
  ARight = vlGetDragAndDropArrowBounds(Edge, TRect{}, apRight);
  ARight = vlOffsetRect(ARight, -(ARight.Width() + 1), 0);
}

void TvlCustomGridCustomizationPopup::DrawDragItemIndexMark() {
  TRect Left, Right;
  GetDragItemIndexMarkBounds(Left, Right);
  TvlCustomInnerCheckListBox* Inner = FCheckListBox->InnerCheckListBox();
  // The arrows are drawn straight onto the inner list's canvas, which needs its window.
  if (vlIsRectEmpty(Left) || !Inner->HandleAllocated()) return;
  TvlCanvas* C = Inner->Canvas();
  vlDrawDragAndDropArrow(C, Left, apLeft);
  vlDrawDragAndDropArrow(C, Right, apRight);
}

void TvlCustomGridCustomizationPopup::EraseDragItemIndexMark() {
  TRect Left, Right;
  GetDragItemIndexMarkBounds(Left, Right);
  TvlCustomInnerCheckListBox* Inner = FCheckListBox->InnerCheckListBox();
  if (vlIsRectEmpty(Left) || !Inner->HandleAllocated()) return;
  // Both arrow rectangles are invalidated with background erase and repainted at once, so the old
  // mark is gone before a new one is drawn.
  win::InvalidateRect(Inner->Handle(), &Left, true);
  win::InvalidateRect(Inner->Handle(), &Right, true);
  Inner->Update();
}

void TvlCustomGridCustomizationPopup::SetDragItemIndex(Integer Value) {
  // Erase uses the old index's bounds and draw the new one's, so the assignment must sit between
  // them.
  if (FDragItemIndex == Value) return;
  EraseDragItemIndexMark();
  FDragItemIndex = Value;
  DrawDragItemIndexMark();
}

void TvlCustomGridCustomizationPopup::SetScrollDirection(TvlDirection ADirection) {
  if (ADirection == FScrollDirection) return;
  // Any change frees the old timer; a new one runs only for left or right.
  FreeAndNil(FScrollTimer);
  FScrollDirection = ADirection;
  if (ADirection == dirNone) return;
  FScrollTimer = New<TvlTimer>(static_cast<TComponent*>(nullptr));
  FScrollTimer->SetInterval(ScrollTimerInterval);
  FScrollTimer->SetOnTimer(TNotifyEvent(this, &TvlCustomGridCustomizationPopup::ScrollTimerHandler));
  FScrollTimer->SetEnabled(true);
}

void TvlCustomGridCustomizationPopup::ScrollTimerHandler(TObject* Sender) {
  TDispatchHold Hold(this);
  const Integer Count = FCheckListBox->Count();
  const Integer Top = FCheckListBox->TopIndex();
  EraseDragItemIndexMark();
  if (FScrollDirection == dirLeft) {
    // Left steps back one index, stopping at 0.
    FCheckListBox->SetTopIndex(std::max<Integer>(Top - 1, 0));
  } else {
    // Right tries successive indices until TopIndex actually differs from where it started, or
    // until the last entry.
    for (Integer I = Top + 1; I < Count && FCheckListBox->TopIndex() == Top; ++I)
      FCheckListBox->SetTopIndex(I);
  }
  FCheckListBox->InnerCheckListBox()->Update();
  const TPoint P = FCheckListBox->ScreenToClient(Mouse()->CursorPos());
  Boolean Accept = false;
  FDragItemIndex = -1;  // the mark scrolled away with the entries
  // Redoes the drag-over at the current mouse position, so the mark and the scroll direction
  // follow the new layout. The Accept result is not used.
  DoDragOver(P.X, P.Y, dsDragMove, Accept);
}

// A drag that does not begin on an entry goes nowhere: it is refused
// everywhere until it ends (ending it from here would leave the drag object
// the control makes after this handler to nobody).
void TvlCustomGridCustomizationPopup::CheckListBoxStartDrag(TObject* Sender, TDragObject*& DragObject) {
  const TPoint P = FCheckListBox->ScreenToClient(Mouse()->CursorPos());
  // Set when the press is not on an entry; CheckListBoxEndDrag clears it.
  FDragRefused = FCheckListBox->ItemAtPos(P, true) == -1;
  FDragItemIndex = -1;
}

void TvlCustomGridCustomizationPopup::DoDragOver(Integer X, Integer Y, TDragState State, Boolean& Accept) {
  // The drop asks once more with the leave state: the answer stays the place's.
  const Integer Place = GetDropItemIndex(X, Y);
  Accept = Place != -1;
  // The leave state clears the mark, while Accept still follows the place.
  SetDragItemIndex(State == dsDragLeave ? -1 : Place);
  TvlDirection Direction = dirNone;
  // Auto-scroll runs only while a mark shows in a list of two or more columns: within
  // ScrollAreaLeft of the left edge, or ScrollAreaRight of the right. Anywhere else stops the
  // timer.
  if (FDragItemIndex != -1 && FCheckListBox->Columns() >= 2) {
    if (X <= ScrollAreaLeft)
      Direction = dirLeft;
    else if (X >= FCheckListBox->ClientWidth() - ScrollAreaRight)
      Direction = dirRight;
  }
  SetScrollDirection(Direction);
}

void TvlCustomGridCustomizationPopup::CheckListBoxDragOver(TObject* Sender, TObject* Source, Integer X,
                                                           Integer Y, TDragState State, Boolean& Accept) {
  // Only the list's own entries are reordered here.
  if (DragSource(Source) != FCheckListBox || FDragRefused) {
    Accept = false;
    return;
  }
  DoDragOver(X, Y, State, Accept);
}

std::vector<TObject*> TvlCustomGridCustomizationPopup::SelectedObjects() {
  std::vector<TObject*> Result;
  TvlCustomInnerCheckListBox* Inner = FCheckListBox->InnerCheckListBox();
  // Multi-select takes every selected entry, in list order; otherwise only the ItemIndex entry is
  // taken.
  for (Integer I = 0; I < FCheckListBox->Count(); ++I)
    if (Inner->MultiSelect() ? Inner->Selected(I) : I == Inner->ItemIndex())
      Result.push_back(FCheckListBox->Items()->Items(I)->ItemObject());
  return Result;
}

void TvlCustomGridCustomizationPopup::SelectObjects(const std::vector<TObject*>& AObjects) {
  TvlCustomInnerCheckListBox* Inner = FCheckListBox->InnerCheckListBox();
  for (TObject* Object : AObjects) {
    const Integer Index = FCheckListBox->Items()->IndexOfObject(Object);
    // Objects whose entries are gone are skipped. In single select the last one found becomes the
    // item index.
    if (Index == -1) continue;
    if (Inner->MultiSelect())
      Inner->SetSelected(Index, true);
    else
      Inner->SetItemIndex(Index);
  }
}

void TvlCustomGridCustomizationPopup::RefillCheckListBox() {
  const Integer Top = FCheckListBox->TopIndex();
  FCheckListBox->Items()->Clear();
  AddCheckListBoxItems();
  // The old top index is kept but clamped to the new count: top 12 with 10 entries gives 9, and an
  // empty list gives 0.
  FCheckListBox->SetTopIndex(std::min<Integer>(Top, std::max<Integer>(FCheckListBox->Count() - 1, 0)));
}

void TvlCustomGridCustomizationPopup::CheckListBoxDragDrop(TObject* Sender, TObject* Source, Integer X,
                                                           Integer Y) {
  if (DragSource(Source) != FCheckListBox || FDragRefused) return;
  // The place is read before the mark is cleared.
  const Integer Place = GetDropItemIndex(X, Y);
  SetDragItemIndex(-1);
  SetScrollDirection(dirNone);
  const Integer Count = FCheckListBox->Count();
  if (Place == -1 || Count == 0) return;
  // A list slot turned into a view index. Example: entries whose items sit at 2, 5 and 7 map slot
  // 1 to 5, and the append slot 3 to 8.
  Integer Target = Place < Count ? GetObjectIndex(FCheckListBox->Items()->Items(Place)->ItemObject())
                                 : GetObjectIndex(FCheckListBox->Items()->Items(Count - 1)->ItemObject()) + 1;
  // A snapshot taken before any move changes the list.
  const std::vector<TObject*> Objects = SelectedObjects();
  if (Objects.empty()) return;
  const Integer FirstTarget = Target;
  // The view's handlers may free the grid and the popup with it.
  TvlCustomGridView* View = GridView();
  TDispatchHold Hold(this), HoldView(View);
  View->BeginUpdate();
  {
    // Finally ends the update even when a handler raises or the popup is gone; HoldView keeps the
    // view alive for it.
    Finally End([&] { View->EndUpdate(); });
    for (TObject* Object : Objects) {
      // A handler may free a moved item (its entry leaves the list): the next
      // goes where that one landed.
      if (FCheckListBox->Items()->IndexOfObject(Object) == -1) continue;
      const Integer OldIndex = GetObjectIndex(Object);
      SetObjectIndex(Object, Target);
      if (IsGone(this)) return;
      if (FCheckListBox->Items()->IndexOfObject(Object) == -1)
        Target = OldIndex < Target ? Target - 1 : Target;
      else
        Target = GetObjectIndex(Object) + 1;
    }
  }
  if (IsGone(this)) return;
  // Then the list is refilled from the view's new order, and the moved objects are selected again.
  FCheckListBox->SetItemIndex(std::min<Integer>(FirstTarget, FCheckListBox->Count() - 1));
  RefillCheckListBox();
  SelectObjects(Objects);
}

void TvlCustomGridCustomizationPopup::CheckListBoxEndDrag(TObject* Sender, TObject* Target, Integer X,
                                                          Integer Y) {
  // Resets the refusal, the scroll timer and the mark, ready for the next drag.
  FDragRefused = false;
  SetScrollDirection(dirNone);
  SetDragItemIndex(-1);
}

void TvlCustomGridCustomizationPopup::CheckListBoxKeyDown(TObject* Sender, Word& Key, TShiftState Shift) {
  if (Key != win::VK_ESCAPE) return;
  // Key is zeroed so Escape goes no further once it has closed the popup.
  Key = 0;
  CloseUp();
}

void TvlCustomGridCustomizationPopup::CheckListBoxClickCheck(TObject* Sender, Integer AIndex,
                                                             TvlCheckBoxState APrevState,
                                                             TvlCheckBoxState ANewState) {
  // Only a fully checked state makes the item visible; any other new state hides it.
  SetItemChecked(AIndex, ANewState == cbsChecked);
}

void TvlCustomGridCustomizationPopup::ObjectRemoved(TObject* AObject) {
  const Integer Index = FCheckListBox->Items()->IndexOfObject(AObject);
  if (Index == -1) return;
  // The mark is erased first, because its bounds come from entry rectangles that the deletion
  // shifts.
  SetDragItemIndex(-1);
  FCheckListBox->Items()->Delete(Index);
}

// --- The items customization popup ----------------------------------------------------------------

void TvlCustomGridItemsCustomizationPopup::AddCheckListBoxItems() {
  TvlCheckListBoxItems* Items = CheckListBox()->Items();
  // Finally ends the update even if an item's getters raise.
  Items->BeginUpdate();
  Finally End([&] { Items->EndUpdate(); });
  // The items visible for customization, in item order.
  TvlCustomGridTableView* View = CustomizedView(GridView());
  for (Integer I = 0; I < View->ItemCount(); ++I) {
    TvlCustomGridTableItem* It = View->Items(I);
    // Items not meant for the popup are skipped. Each entry's check shows the item's visibility,
    // and its object is the item.
    if (!It->ShowInCustomizationPopup()) continue;
    TvlCheckListBoxItem* Entry = Items->Add();
    Entry->SetChecked(It->Visible());
    Entry->SetItemObject(It);
    Entry->SetText(It->AlternateCaption());
  }
}

Integer TvlCustomGridItemsCustomizationPopup::GetDropDownCount() {
  return CustomizedView(GridView())->OptionsCustomize()->ItemsQuickCustomizationMaxDropDownCount();
}

Boolean TvlCustomGridItemsCustomizationPopup::IsReorderingAllowed() {
  return CustomizedView(GridView())->OptionsCustomize()->SupportsItemsQuickCustomizationReordering();
}

void TvlCustomGridItemsCustomizationPopup::SetObjectChecked(TObject* AObject, Boolean AChecked) {
  TDispatchHold Hold(this);
  CustomizedItem(AObject)->SetVisible(AChecked);
  // ItemChanged runs only when the popup survived SetVisible's handlers.
  if (!IsGone(this)) ItemChanged(AObject);
}

Boolean TvlCustomGridItemsCustomizationPopup::GetObjectChecked(TObject* AObject) {
  return CustomizedItem(AObject)->Visible();
}

Integer TvlCustomGridItemsCustomizationPopup::GetObjectIndex(TObject* AObject) {
  return CustomizedItem(AObject)->Index();
}

void TvlCustomGridItemsCustomizationPopup::SetObjectIndex(TObject* AObject, Integer AIndex) {
  // The index is a gap before AIndex. Taking the item out from before that gap shifts the later
  // items down one. Example: an item at 1 dropped at 5 gets SetIndex(4), just before the former
  // item 5.
  if (CustomizedItem(AObject)->Index() < AIndex) --AIndex;
  TDispatchHold Hold(this);
  CustomizedItem(AObject)->SetIndex(AIndex);
  if (!IsGone(this)) ItemChanged(AObject);
}

// --- The hidden items' list box --------------------------------------------------------------------

// Each item that can be moved (OptionsCustomize.ItemMoving and its
// Options.Moving), is visible for customization and is hidden, with its
// alternate caption, in item order.
void TvlCustomGridTableItemsListBox::GetItems(TStrings* AItems) {
  // Without a view the list stays as given.
  if (!GridView()) return;
  TvlCustomGridTableView* View = CustomizedView(GridView());
  const Boolean Designing = View->ComponentState().Contains(csDesigning);
  const Boolean Moving = View->OptionsCustomize()->ItemMoving();
  for (Integer I = 0; I < View->ItemCount(); ++I) {
    TvlCustomGridTableItem* It = View->Items(I);
    // At design time every hidden, customizable item is listed, whatever the moving options say.
    const Boolean CanMove = Designing || (Moving && It->Options()->Moving());
    if (CanMove && It->VisibleForCustomization() && !It->Visible()) AItems->AddObject(It->AlternateCaption(), It);
  }
}

void TvlCustomGridTableItemsListBox::FillHiddenItems() {
  // Clearing and refilling inside one update; Finally ends it even if GetItems raises.
  Items()->BeginUpdate();
  Finally End([&] { Items()->EndUpdate(); });
  Items()->Clear();
  GetItems(Items());
}
