/*
 * Extends the table controller for bands. It adds a lazily built bands customization popup and
 * drags that start on band headers. It tracks pressed, moving, sizing and width-forcing band
 * pointers, all cleared in BandRemoved. Keyboard focus walks columns vertically through a band's
 * rows and in visual order across bands. Two sizing objects are included: band width sizing, and
 * column height sizing in whole lines. Each sizing object registers its item with the controller
 * in Init and clears it on finish or destroy, and the controller's pointer is what tells it the
 * item still exists.
 */
#include "lib/grid/banded/vlGridBandedTableController.h"

#include <algorithm>

#include "lib/grid/banded/vlGridBandedCustomization.h"
#include "lib/grid/banded/vlGridBandedHeaderViewInfo.h"
#include "lib/grid/banded/vlGridBandedHitTests.h"
#include "lib/grid/banded/vlGridBandedMoving.h"
#include "lib/grid/banded/vlGridBandedTableView.h"
#include "lib/grid/banded/vlGridBandedTableViewInfo.h"
#include "lib/grid/banded/vlGridBands.h"
#include "lib/grid/records/vlGridRecordViewRecords.h"
#include "lib/grid/table/vlGridTableViewInfo.h"
#include "lib/data/vlDataController.h"
#include "lib/foundation/vlGraphics.h"
#include "lib/grid/core/vlGridCustomView.h"
#include "platform/rtl/Finally.h"
#include "platform/win/Windows.h"

CL_IMPLEMENT_CLASS(TvlGridBandedTableController)
CL_IMPLEMENT_CLASS(TvlGridBandSizingObject)
CL_IMPLEMENT_CLASS(TvlGridColumnVertSizingObject)

namespace {

// Checked after calls that can run view events, since those may start the view's destruction.
Boolean ViewGone(TvlCustomGridView* V) { return !V || V->IsDestroying(); }

// The visible bottom bands in order.
std::vector<TvlGridBand*> VisibleBottomBands(TvlGridBands* ABands) {
  std::vector<TvlGridBand*> Result;
  for (Integer I = 0; I < ABands->VisibleBottomItemCount(); ++I) Result.push_back(ABands->VisibleBottomItems(I));
  return Result;
}

}  // namespace

// --- Controller ----------------------------------------------------------------------------------

TvlGridBandedTableView* TvlGridBandedTableController::GridView() const {
  return static_cast<TvlGridBandedTableView*>(inherited::GridView());
}

void TvlGridBandedTableController::Destroy() {
  // The popup is created on demand, so it may still be nil here.
  Free(FBandsCustomizationPopup);
  FBandsCustomizationPopup = nullptr;
  inherited::Destroy();
}

TClass TvlGridBandedTableController::GetBandsCustomizationPopupClass() {
  return ClassOf<TvlGridBandsCustomizationPopup>();
}

TvlCustomGridPopup* TvlGridBandedTableController::BandsCustomizationPopup() {
  // Created on first request from GetBandsCustomizationPopupClass, with the view passed to its
  // Create, and kept until Destroy.
  if (!FBandsCustomizationPopup)
    FBandsCustomizationPopup = static_cast<TvlCustomGridPopup*>(
        CreateFrom(GetBandsCustomizationPopupClass(),
                   static_cast<void (TvlCustomGridPopup::*)(TvlCustomGridView*)>(&TvlCustomGridPopup::Create),
                   static_cast<TvlCustomGridView*>(GridView())));
  return FBandsCustomizationPopup;
}

Boolean TvlGridBandedTableController::HasFocusedControls() {
  // A visible bands popup counts as a focused control of the grid.
  return inherited::HasFocusedControls() || (FBandsCustomizationPopup && FBandsCustomizationPopup->Visible());
}

TClass TvlGridBandedTableController::GetCustomizationFormClass() {
  return ClassOf<TvlGridBandedTableCustomizationForm>();
}

TClass TvlGridBandedTableController::GetColumnHeaderDragObjectClass() {
  return ClassOf<TvlGridBandedColumnHeaderDragObject>();
}

TPersistent* TvlGridBandedTableController::GetPatternObject(TPersistent* AObject) {
  // A band is matched in the pattern view by ID; if there is no banded pattern view, or no band
  // with that ID, the result is nil.
  if (auto* Band = dynamic_cast<TvlGridBand*>(AObject)) {
    auto* Pattern = dynamic_cast<TvlGridBandedTableView*>(GridView()->PatternGridView());
    return Pattern ? Pattern->Bands()->FindItemID(Band->ID()) : nullptr;
  }
  return inherited::GetPatternObject(AObject);
}

Boolean TvlGridBandedTableController::IsColumnFixedDuringHorzSizing(TvlGridColumn* AColumn) {
  // While a column's width is forced, that column and the columns left of it in its band row are
  // fixed, unless it is the last visible column in the row, in which case only it is. Example: for
  // a row A B C, forcing B fixes A and B; forcing C fixes only C.
  auto* Forcing = dynamic_cast<TvlGridBandedColumn*>(ForcingWidthItem());
  auto* Column = dynamic_cast<TvlGridBandedColumn*>(AColumn);
  if (!Forcing || !Column) return false;
  if (Column == Forcing) return true;
  TvlGridBandRow* Row = Forcing->Position()->Row();
  if (!Row || Row != Column->Position()->Row() || Row->VisibleCount() == 0 ||
      Row->VisibleItems(Row->VisibleCount() - 1) == Forcing)
    return false;
  return Column->Position()->VisibleColIndex() < Forcing->Position()->VisibleColIndex();
}

void TvlGridBandedTableController::RelayoutAfterHorzScroll() {
  TvlGridBandedTableView* View = GridView();
  // With auto-height previews and any fixed-band layout, the whole view is relaid out through
  // SizeChanged instead of the table's relayout.
  if (View->Preview()->Active() && View->Preview()->AutoHeight() && View->Bands()->Layout() != blNonFixed)
    View->SizeChanged();
  else
    inherited::RelayoutAfterHorzScroll();
}

Boolean TvlGridBandedTableController::IsDragStartHitTest(TvlCustomGridHitTest* AHitTest) {
  // Both band headers and the indicator's band header start a drag.
  if (AHitTest && (AHitTest->HitTestCode() == ClassOf<TvlGridBandHeaderHitTest>()->HitTestCode() ||
                   AHitTest->HitTestCode() == ClassOf<TvlGridIndicatorBandHeaderHitTest>()->HitTestCode()))
    return true;
  return inherited::IsDragStartHitTest(AHitTest);
}

void TvlGridBandedTableController::DoCancelMode() {
  TvlCustomGridView* V = GridView();
  TDispatchHold Hold(V);
  inherited::DoCancelMode();
  // The pressed band is cleared only if the view survived the inherited cancel.
  if (!ViewGone(V)) SetPressedBand(nullptr);
}

void TvlGridBandedTableController::EndDragAndDrop(Boolean Accepted) {
  // Cleared before the base ends the drag, so the header loses its pressed look.
  SetPressedBand(nullptr);
  inherited::EndDragAndDrop(Accepted);
}

void TvlGridBandedTableController::MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  TvlCustomGridView* V = GridView();
  TDispatchHold Hold(V);
  inherited::MouseUp(Button, Shift, X, Y);
  if (!ViewGone(V)) SetPressedBand(nullptr);
}

void TvlGridBandedTableController::SetPressedBand(TvlGridBand* Value) {
  if (FPressedBand == Value) return;
  // The header repainted is the new band's, or the old band's when clearing; a switch straight
  // from one band to another invalidates only the new one.
  TvlGridBand* Repainted = Value ? Value : FPressedBand;
  FPressedBand = Value;
  TvlGridBandedTableView* View = GridView();
  if (ViewGone(View) || !Repainted) return;
  TvlGridBandsViewInfo* Bands = View->ViewInfo()->CurrentBandsViewInfo();
  TvlGridBandViewInfo* Item = Bands ? Bands->ItemOf(Repainted) : nullptr;
  // Only a calculated header is invalidated; a band without a view info needs no repaint.
  if (Item && Item->HeaderViewInfo()->Calculated()) Item->HeaderViewInfo()->Invalidate();
}

void TvlGridBandedTableController::BandRemoved(TvlGridBand* ABand) {
  // Each controller pointer to the leaving band is set to nil; the band sizing object reads a
  // changed SizingBand as its band being gone.
  if (FForcingWidthBand == ABand) FForcingWidthBand = nullptr;
  if (FMovingBand == ABand) FMovingBand = nullptr;
  if (FPressedBand == ABand) FPressedBand = nullptr;
  if (FSizingBand == ABand) FSizingBand = nullptr;
  if (auto* Popup = dynamic_cast<TvlCustomGridCustomizationPopup*>(FBandsCustomizationPopup))
    Popup->ObjectRemoved(ABand);
}

Boolean TvlGridBandedTableController::IsCellMultiSelect() {
  if (!inherited::IsCellMultiSelect()) return false;
  TvlGridBandedHeaderViewInfo* Header = GridView()->ViewInfo()->HeaderViewInfo();
  // Cell multiselect is allowed only with a single header row, or with no banded header view info.
  return !Header || Header->RowCount() == 1;
}

Boolean TvlGridBandedTableController::IsBandFixedDuringSizing(TvlGridBand* ABand) {
  // This mirrors the column rule for bands: the forced band and its earlier visible siblings under
  // the same parent are fixed, unless the forced band is the last child.
  TvlGridBand* Forcing = FForcingWidthBand;
  if (!Forcing || !ABand) return false;
  if (ABand == Forcing) return true;
  if (Forcing->IsLastAsChild() || ABand->ParentBand() != Forcing->ParentBand()) return false;
  return ABand->Position()->VisibleColIndex() < Forcing->Position()->VisibleColIndex();
}

// --- Vertical navigation ----------------------------------------------------------------------------

Integer TvlGridBandedTableController::FindNextColumnVertically(Integer AFocusedItemIndex, Boolean AGoForward,
                                                               Boolean AGoOnCycle) {
  TvlGridBandedTableView* View = GridView();
  // An index outside the visible columns, or a column with no band, gives -1.
  if (AFocusedItemIndex < 0 || AFocusedItemIndex >= View->VisibleColumnCount()) return -1;
  TvlGridBandedColumn* Column = View->VisibleColumns(AFocusedItemIndex);
  TvlGridBand* Band = Column->Position()->Band();
  if (!Band) return -1;
  // The column's vertical list: per visible row, the column at its column
  // index, or the row's last one when the row is shorter.
  std::vector<TvlGridBandedColumn*> List;
  Integer Own = -1;
  const Integer ColIndex = Column->Position()->VisibleColIndex();
  TvlGridBandRows* Rows = Band->Rows();
  for (Integer R = 0; R < Rows->VisibleCount(); ++R) {
    TvlGridBandRow* Row = Rows->VisibleItems(R);
    if (Row->VisibleCount() == 0) continue;
    TvlGridBandedColumn* C = Row->VisibleItems(std::min(ColIndex, Row->VisibleCount() - 1));
    if (C == Column) Own = static_cast<Integer>(List.size());
    List.push_back(C);
  }
  // A column not picked up by this walk (for example, one whose row is not visible) gives -1.
  if (Own < 0) return -1;
  const Integer Count = static_cast<Integer>(List.size());
  Integer I = Own;
  // At most Count steps are taken. Wrapping happens only with AGoOnCycle, and coming back to the
  // focused column gives -1, so an unfocusable list ends without looping.
  for (Integer Step = 0; Step < Count; ++Step) {
    I += AGoForward ? 1 : -1;
    if (I < 0 || I >= Count) {
      if (!AGoOnCycle) return -1;
      I = AGoForward ? 0 : Count - 1;
    }
    if (I == Own) return -1;
    if (List[size_t(I)]->CanFocus(nullptr)) return List[size_t(I)]->VisibleIndex();
  }
  return -1;
}

Boolean TvlGridBandedTableController::FocusNextColumnVertically(Integer AFocusedColumnIndex, Boolean AGoForward,
                                                                Boolean AGoOnCycle) {
  const Integer Index = FindNextColumnVertically(AFocusedColumnIndex, AGoForward, AGoOnCycle);
  if (Index == -1) return false;
  GridView()->VisibleColumns(Index)->SetFocused(true);
  return true;
}

void TvlGridBandedTableController::KeyDown(Word& Key, TShiftState Shift) {
  TvlGridBandedTableView* View = GridView();
  TDispatchHold Hold(View);
  // Tab walks the cells in visual order: along a band row, band by band.
  const Boolean Ctrl = Shift.Contains(ssCtrl) || Shift.Contains(ssAlt);
  // Tab with Ctrl or Alt held, or with FocusCellOnTab off, is left to the base handler.
  if (Key == win::VK_TAB && !Ctrl && View->OptionsBehavior()->FocusCellOnTab()) {
    const Boolean Forward = !Shift.Contains(ssShift);
    if (FocusNextCell(Forward, false, true, true)) {
      Key = 0;
    } else if (!ViewGone(View) && !EditingController()->IsEditing()) {
      FocusNextControl(Forward);
    }
    return;
  }
  const Boolean Vertical = Key == win::VK_UP || Key == win::VK_DOWN;
  const Boolean Forward = Key == win::VK_DOWN;
  auto CanWalk = [&] {
    TvlCustomGridRecord* R = FocusedRecord();
    return R && R->HasCells() && View->OptionsSelection()->CellSelect();
  };
  // Up and Down first try to move between band rows within the record; only when no focusable
  // column lies that way does the base move the record.
  if (Vertical && CanWalk() && FocusNextColumnVertically(FocusedItemIndex(), Forward, false)) {
    Key = 0;
    return;
  }
  if (ViewGone(View)) return;
  // The record and key are kept so a move by the base can be detected afterwards.
  TvlCustomGridRecord* Before = FocusedRecord();
  const Word OwnKey = Key;
  inherited::KeyDown(Key, Shift);
  if (ViewGone(View) || !Vertical) return;
  TvlCustomDataController* DC = View->DataController();
  // In grid mode, a move also counts when the data controller is not at BOF (for Up) or EOF (for
  // Down).
  const Boolean Moved = FocusedRecord() != Before ||
                        (DC->IsGridMode() && (OwnKey == win::VK_UP ? !DC->IsBOF() : !DC->IsEOF()));
  // Entering a record from below lands on the column's lowest row, from above on its top row.
  if (Moved && CanWalk()) FocusNextColumnVertically(FocusedItemIndex(), Forward, true);
}

// --- Visual order ----------------------------------------------------------------------------------

void TvlGridBandedTableController::GetVisualColumns(TvlGridBandedColumn* AStart, Boolean AGoForward,
                                                    std::vector<TvlGridBandedColumn*>& AList) {
  // Builds the Tab order after AStart: along the current row of the current band, then on to the
  // next band at the row holding the start's line. Past the last band it wraps to the first band
  // with rows, one row index further. Example: band A has rows [a1 a2] and [a3], band B has [b1];
  // forward from a2 gives b1, then a3, and stops when the row index reaches 2.
  AList.clear();
  const std::vector<TvlGridBand*> Bands = VisibleBottomBands(GridView()->Bands());
  std::vector<size_t> WithRows;
  for (size_t I = 0; I < Bands.size(); ++I)
    if (Bands[I]->Rows()->VisibleCount() > 0) WithRows.push_back(I);
  // Bands without visible rows are still passed through, but a walk cannot start or wrap into one.
  if (WithRows.empty()) return;
  Integer MaxRows = 0;
  for (TvlGridBand* B : Bands) MaxRows = std::max(MaxRows, B->Rows()->VisibleCount());
  // The walk's place: band, row (visible index) and column (visible index in the row).
  Integer BandIndex, RowIndex, ColIndex;
  Integer StartLine = 0;
  if (AStart) {
    // A start that is hidden, has no band or row, or whose band is not a visible bottom band gives
    // an empty list.
    if (!AStart->ActuallyVisible() || !AStart->Position()->Band() || !AStart->Position()->Row()) return;
    const auto It = std::find(Bands.begin(), Bands.end(), AStart->Position()->Band());
    if (It == Bands.end()) return;
    BandIndex = static_cast<Integer>(It - Bands.begin());
    RowIndex = AStart->Position()->VisibleRowIndex();
    ColIndex = AStart->Position()->VisibleColIndex();
    StartLine = AStart->Position()->Row()->LineOffset();
  } else if (AGoForward) {
    BandIndex = static_cast<Integer>(WithRows.front());
    RowIndex = 0;
    ColIndex = -1;
  } else {
    // After the last column of the deepest row: the forward walk reversed
    // (starting in the last band's own last row would never reach deeper
    // rows of the bands before it).
    BandIndex = static_cast<Integer>(WithRows.back());
    RowIndex = MaxRows - 1;
    TvlGridBandRows* Rows = Bands[size_t(BandIndex)]->Rows();
    ColIndex = RowIndex < Rows->VisibleCount() ? Rows->VisibleItems(RowIndex)->VisibleCount() : -1;
  }
  Integer OwnRowIndex = RowIndex;  // the row index used after a wrap
  Boolean Wrapped = !AStart && !AGoForward;
  // The cap ends the loop after one more entry than there are visible columns, on top of the
  // repeat check below.
  const size_t Limit = size_t(GridView()->VisibleColumnCount()) + 1;
  while (AList.size() < Limit) {
    TvlGridBandRows* Rows = Bands[size_t(BandIndex)]->Rows();
    TvlGridBandRow* Row = RowIndex >= 0 && RowIndex < Rows->VisibleCount() ? Rows->VisibleItems(RowIndex) : nullptr;
    const Integer Next = ColIndex + (AGoForward ? 1 : -1);
    if (Row && Next >= 0 && Next < Row->VisibleCount()) {
      ColIndex = Next;
      TvlGridBandedColumn* C = Row->VisibleItems(ColIndex);
      // Reaching AStart again, or a column already listed, ends the walk.
      if (C == AStart || std::find(AList.begin(), AList.end(), C) != AList.end()) return;
      AList.push_back(C);
      continue;
    }
    // The next band (backwards: the previous), at the row holding the start line.
    Integer B = BandIndex + (AGoForward ? 1 : -1);
    if (B < 0 || B >= static_cast<Integer>(Bands.size())) {
      // Wrap to the first (last) band with rows, one row down (up).
      OwnRowIndex += AGoForward ? 1 : -1;
      Wrapped = true;
      B = static_cast<Integer>(AGoForward ? WithRows.front() : WithRows.back());
      if (AGoForward ? OwnRowIndex >= MaxRows : OwnRowIndex < 0) return;
    }
    BandIndex = B;
    TvlGridBandRows* NextRows = Bands[size_t(BandIndex)]->Rows();
    // Before any wrap, the row is the one containing the start row's line offset, so bands with
    // different row splits line up; after a wrap, rows go by index. An index out of range gives an
    // empty row, and the next step passes on to the following band.
    RowIndex = Wrapped ? OwnRowIndex : NextRows->GetRowIndex(StartLine);
    const Integer RowCount = RowIndex >= 0 && RowIndex < NextRows->VisibleCount()
                                 ? NextRows->VisibleItems(RowIndex)->VisibleCount()
                                 : 0;
    // The column index sits one before the first column (or after the last), so the next step
    // lands on the row's first (or last) column.
    ColIndex = AGoForward ? -1 : RowCount;
  }
}

Integer TvlGridBandedTableController::FindNextItem(Integer AFocusedItemIndex, Boolean AGoForward,
                                                   Boolean AGoOnCycle, Boolean AFollowVisualOrder,
                                                   Boolean& ACycleChanged, TvlCustomGridRecord* ARecord) {
  // Without visual order, the base's index order applies.
  if (!AFollowVisualOrder)
    return inherited::FindNextItem(AFocusedItemIndex, AGoForward, AGoOnCycle, false, ACycleChanged, ARecord);
  TvlGridBandedTableView* View = GridView();
  // An invalid focused index starts the walk from the beginning (or the end), and no cycle retry
  // is made.
  TvlGridBandedColumn* Start = AFocusedItemIndex >= 0 && AFocusedItemIndex < View->VisibleColumnCount()
                                   ? View->VisibleColumns(AFocusedItemIndex)
                                   : nullptr;
  std::vector<TvlGridBandedColumn*> List;
  GetVisualColumns(Start, AGoForward, List);
  for (TvlGridBandedColumn* C : List)
    if (C->CanFocus(ARecord)) return C->VisibleIndex();
  // The cycle retry walks the whole order from its edge, and ACycleChanged is set only when it
  // finds a column.
  if (AGoOnCycle && Start) {
    GetVisualColumns(nullptr, AGoForward, List);
    for (TvlGridBandedColumn* C : List)
      if (C->CanFocus(ARecord)) {
        ACycleChanged = true;
        return C->VisibleIndex();
      }
  }
  return -1;
}

// --- Band sizing -------------------------------------------------------------------------------------

TvlGridBandedTableController* TvlGridBandSizingObject::Controller() const {
  auto* View = dynamic_cast<TvlGridBandedTableView*>(GridView());
  return View && !View->IsDestroying() ? View->Controller() : nullptr;
}

TvlGridBand* TvlGridBandSizingObject::Band() const {
  // The controller forgets a band being freed.
  TvlGridBandedTableController* C = Controller();
  // nil before a successful Init, after EndDragAndDrop, and once the controller's sizing band is
  // no longer FBand.
  return FStarted && C && C->SizingBand() == FBand ? FBand : nullptr;
}

void TvlGridBandSizingObject::Init(const TPoint& P, TvlCustomGridHitTest* AParams) {
  inherited::Init(P, AParams);
  auto* H = dynamic_cast<TvlGridBandHeaderSizingEdgeHitTest*>(AParams);
  TvlGridBandedTableController* C = Controller();
  // If the hit test has no band, or the band has no view info in the current bands view info,
  // nothing starts and IsSizing stays false.
  if (!H || !H->Band || !C) return;
  TvlGridBandsViewInfo* Bands = C->GridView()->ViewInfo()->CurrentBandsViewInfo();
  TvlGridBandViewInfo* Item = Bands ? Bands->ItemOf(H->Band) : nullptr;
  if (!Item) return;
  FBand = H->Band;
  FContentLeft = Item->ContentBounds().Left;
  FStarted = true;
  // Sizing starts from the band's content width, and the controller then learns the band so that
  // BandRemoved can end the sizing.
  StartSizing(P, Item->ContentWidth());
  C->SetSizingBand(FBand);
}

void TvlGridBandSizingObject::Destroy() {
  Finish();
  inherited::Destroy();
}

void TvlGridBandSizingObject::Finish() {
  // The controller's sizing band is cleared only while it is still ours, so a newer sizing is left
  // alone.
  if (TvlGridBandedTableController* C = Controller(); C && FStarted && C->SizingBand() == FBand)
    C->SetSizingBand(nullptr);
}

Boolean TvlGridBandSizingObject::IsSizing() { return Band() != nullptr; }

TRect TvlGridBandSizingObject::GetSizingItemBounds() {
  TvlGridBand* B = Band();
  TvlGridBandsViewInfo* Bands = B ? Controller()->GridView()->ViewInfo()->CurrentBandsViewInfo() : nullptr;
  TvlGridBandViewInfo* Item = Bands ? Bands->ItemOf(B) : nullptr;
  if (!Item) return TRect{};
  TRect R = Item->Bounds;
  R.Left = Item->ContentBounds().Left;
  return R;
}

Integer TvlGridBandSizingObject::CheckSize(Integer ASize) {
  TvlGridBand* B = Band();
  TvlGridBandsViewInfo* Bands = B ? Controller()->GridView()->ViewInfo()->CurrentBandsViewInfo() : nullptr;
  TvlGridBandViewInfo* Item = Bands ? Bands->ItemOf(B) : nullptr;
  if (!Item) return ASize;
  // Clamped to [min, max(min, max)], so a max below the min yields the min. Example: min 20 and
  // max 300 turn 5 into 20 and 400 into 300.
  return std::min(std::max(ASize, Item->MinContentWidth()), std::max(Item->MinContentWidth(), Item->MaxContentWidth()));
}

void TvlGridBandSizingObject::DirtyStateChanged() {
  // A 2-pixel line whose right edge is the band's new right edge.
  if (!IsSizing()) return;
  const TRect Item = GetSizingItemBounds();
  // Inverting is its own undo: drawing the same line again erases it.
  const Integer X = Item.Left + CurrentSize();
  if (TvlCanvas* C = Canvas(); C && Control()->HandleAllocated())
    C->InvertRect(TRect{X - 2, Item.Top, X, ViewInfo()->ClientBounds().Bottom});
}

void TvlGridBandSizingObject::EndDragAndDrop(Boolean Accepted) {
  TvlGridBand* B = Band();
  // The size is read before Finish, since Finish clears the controller's sizing band and Band()
  // then answers nil.
  const Integer Size = B ? CurrentSize() : 0;
  Finish();
  FStarted = false;
  // A cancel, a vanished band or an unchanged size skips ForceWidth and the event.
  if (!B || !Accepted || Size == OriginalSize()) return;
  TvlGridBandedTableView* View = B->GridView();
  TDispatchHold Hold(View);  // OnBandSizeChanged may free the grid
  B->ForceWidth(Size);
  // The event fires only if the view still stands and still holds the band after ForceWidth.
  if (View->IsDestroying() || !View->Bands()->HasItem(B)) return;
  View->DoBandSizeChanged(B);
}

// --- Column vertical sizing ----------------------------------------------------------------------------

Integer TvlGridColumnVertSizingObject::ItemHeight() {
  TvlGridBandedColumn* C = Column();
  // At least 1, since CurrentSize and EndDragAndDrop divide by it.
  if (!C || !C->GridView()) return 1;
  TvlGridBandedHeaderViewInfo* Header = C->GridView()->ViewInfo()->HeaderViewInfo();
  return Header ? std::max(1, Header->ItemHeight()) : 1;
}

void TvlGridColumnVertSizingObject::Init(const TPoint& P, TvlCustomGridHitTest* AParams) {
  inherited::Init(P, AParams);
  auto* H = dynamic_cast<TvlGridColumnHeaderVertSizingEdgeHitTest*>(AParams);
  auto* Column = H ? dynamic_cast<TvlGridBandedColumn*>(H->Column()) : nullptr;
  if (!Column || !Column->GridView()) return;
  FColumn = Column;
  // The key is compared only as an address in Finish, against the controller's vertical sizing
  // column.
  FColumnKey = Column;
  FController = Column->GridView()->Controller();
  TRect R{};
  auto* VI = Column->GridView()->ViewInfo();
  // The start size is the header cell's height, or one item height when the header bounds are not
  // found.
  StartSizing(P, VI->GetColumnHeaderBounds(Column, R) ? R.Height() : ItemHeight());
  FController->SetVertSizingColumn(Column);
}

void TvlGridColumnVertSizingObject::Destroy() {
  Finish();
  inherited::Destroy();
}

void TvlGridColumnVertSizingObject::Finish() {
  if (!FController || !GridView() || GridView()->IsDestroying()) return;
  if (static_cast<const void*>(FController->VertSizingColumn()) == FColumnKey) FController->SetVertSizingColumn(nullptr);
  FController = nullptr;
}

Boolean TvlGridColumnVertSizingObject::IsSizing() { return Column() && GridView() && !GridView()->IsDestroying(); }

TRect TvlGridColumnVertSizingObject::GetSizingItemBounds() {
  TRect R{};
  if (TvlGridBandedColumn* C = Column()) C->GridView()->ViewInfo()->GetColumnHeaderBounds(C, R);
  return R;
}

Integer TvlGridColumnVertSizingObject::CurrentSize() {
  const Integer Height = ItemHeight();
  const Integer Size = inherited::CurrentSize();
  // Rounded to whole lines, at least one.
  const Integer Lines = std::max(1, static_cast<Integer>((int64_t{Size} * 2 + Height) / (int64_t{Height} * 2)));
  return Lines * Height;
}

void TvlGridColumnVertSizingObject::EndDragAndDrop(Boolean Accepted) {
  // Finish runs first, so the controller forgets the column even on a cancel.
  Finish();
  if (!IsSizing()) return;
  TvlGridBandedColumn* C = Column();
  const Integer Lines = CurrentSize() / ItemHeight();
  // FColumn is cleared here so that, after this, the object no longer sizes anything.
  FColumn = nullptr;
  if (!Accepted) return;
  TvlGridBandedTableView* View = C->GridView();
  TDispatchHold Hold(View);  // OnColumnSizeChanged may free the grid
  // The line count is set, and the event fires only if the view survived the change.
  C->Position()->SetLineCount(Lines);
  if (View->IsDestroying()) return;
  View->DoColumnSizeChanged(C);
}
