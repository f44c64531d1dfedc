/*
 * Drags band headers and column headers in a banded table view. The band moving object takes its
 * band and source container from a band header hit test. On each mouse move it works out a
 * destination: a band plus a side (left, right, top or bottom), the customization form, or an
 * empty header. Each change marks it dirty, and DirtyStateChanged then hides or rebuilds the two
 * drop arrows. On an accepted end it rewrites band positions and visibility inside one view update
 * and then raises the band position event. The column moving object stores its destination as a
 * band ID, row, column and insertion flag, set from container zones, and places the column into
 * that band's rows; the column drag object reads these to place its arrows.
 */
#include "lib/grid/banded/vlGridBandedMoving.h"

#include <algorithm>
#include <vector>

#include "lib/foundation/vlClasses.h"
#include "lib/foundation/vlGeometry.h"
#include "lib/grid/banded/vlGridBandedCustomization.h"
#include "lib/grid/banded/vlGridBandedHeaderViewInfo.h"
#include "lib/grid/banded/vlGridBandedTableController.h"
#include "lib/grid/banded/vlGridBandedTableView.h"
#include "lib/grid/banded/vlGridBandedTableViewInfo.h"
#include "lib/grid/banded/vlGridBands.h"
#include "lib/grid/core/vlGridHitTest.h"
#include "lib/lookandfeel/vlDragImages.h"
#include "platform/classes/WeakRef.h"
#include "platform/rtl/Finally.h"

CL_IMPLEMENT_CLASS(TvlGridBandHeaderMovingObject)

TvlGridBandedTableView* TvlGridBandHeaderMovingObject::BandedView() const {
  // Null while the view is being destroyed, so every caller that checks it does nothing during
  // teardown.
  auto* View = dynamic_cast<TvlGridBandedTableView*>(GridView());
  return View && !View->IsDestroying() ? View : nullptr;
}

TvlGridBandedTableController* TvlGridBandHeaderMovingObject::BandedController() const {
  TvlGridBandedTableView* View = BandedView();
  return View ? View->Controller() : nullptr;
}

TvlGridBand* TvlGridBandHeaderMovingObject::Band() const { return static_cast<TvlGridBand*>(SourceItem()); }

void TvlGridBandHeaderMovingObject::Init(const TPoint& P, TvlCustomGridHitTest* AParams) {
  inherited::Init(P, AParams);
  // Only a band header hit test supplies the band and its container kind; for any other hit test
  // neither is set here.
  if (auto* H = dynamic_cast<TvlGridBandHeaderHitTest*>(AParams)) {
    SetSourceItem(H->Band);
    FSourceBandContainerKind = H->BandContainerKind;
  }
}

void TvlGridBandHeaderMovingObject::ForgetItem(TObject* AItem) {
  inherited::ForgetItem(AItem);
  // Besides what the base forgets, a destination band being freed is dropped, and the object is
  // marked dirty so the arrows no longer point at it.
  if (AItem && AItem == static_cast<TObject*>(FDestBand)) {
    FDestBand = nullptr;
    SetDirty(true);
  }
}

void TvlGridBandHeaderMovingObject::SetDestBand(TvlGridBand* Value) {
  // Like the three setters below, this marks the object dirty only when the value really changes.
  if (FDestBand == Value) return;
  SetDirty(true);
  FDestBand = Value;
}

void TvlGridBandHeaderMovingObject::SetDestBandContainerKind(TvlGridBandContainerKind Value) {
  if (FDestBandContainerKind == Value) return;
  SetDirty(true);
  FDestBandContainerKind = Value;
}

void TvlGridBandHeaderMovingObject::SetDestInsertPosition(TvlPosition Value) {
  if (FDestInsertPosition == Value) return;
  SetDirty(true);
  FDestInsertPosition = Value;
}

void TvlGridBandHeaderMovingObject::SetIsEmptyViewInsert(Boolean Value) {
  if (FIsEmptyViewInsert == Value) return;
  SetDirty(true);
  FIsEmptyViewInsert = Value;
}

void TvlGridBandHeaderMovingObject::BeginDragAndDrop() {
  // Opens the bands page of a banded customization form, if there is one, so its list can take the
  // band. The controller learns the moving band before the base starts the drag.
  if (auto* Form = dynamic_cast<TvlGridBandedTableCustomizationForm*>(CustomizationForm()))
    Form->ActivatePage(Form->BandsPage());
  TvlGridBandedTableController* C = BandedController();
  if (C && Band()) C->SetMovingBand(Band());
  inherited::BeginDragAndDrop();
}

void TvlGridBandHeaderMovingObject::DragAndDrop(const TPoint& P, Boolean& Accepted) {
  TvlGridBandedTableView* View = BandedView();
  if (View && Band()) {
    TvlGridBandedTableViewInfo* VI = View->ViewInfo();
    TvlCustomGridHitTest* H = VI->GetHitTest(P);
    // Over the customization form the band would be removed from the header, so there is no
    // destination band; elsewhere the bands view info picks the band and side nearest the point,
    // defaulting to no band and the left side.
    if (H && H->HitTestCode() == ClassOf<TvlGridCustomizationFormHitTest>()->HitTestCode()) {
      SetDestBandContainerKind(bcCustomizationForm);
      SetDestBand(nullptr);
    } else {
      SetDestBandContainerKind(bcHeader);
      TvlGridBand* Dest = nullptr;
      TvlPosition Position = posLeft;
      if (TvlGridBandsViewInfo* Bands = VI->CurrentBandsViewInfo()) Bands->InsertPositionAtPos(P, Dest, Position);
      SetDestBand(Dest);
      SetDestInsertPosition(Position);
    }
    // A header with no visible root bands accepts the band anywhere in its horizontal scrollable
    // area.
    SetIsEmptyViewInsert(FDestBandContainerKind == bcHeader && View->Bands()->VisibleRootItemCount() == 0 &&
                         vlPointInRect(VI->ScrollableAreaBoundsHorz(), P));
    // CheckDestination may clear the destination band, so Accepted is worked out after it.
    CheckDestination();
    Accepted = FDestBandContainerKind == bcCustomizationForm || FDestBand || FIsEmptyViewInsert;
  } else {
    Accepted = false;
  }
  inherited::DragAndDrop(P, Accepted);
}

void TvlGridBandHeaderMovingObject::CheckDestination() {
  TvlGridBand* B = Band();
  // Only top and bottom inserts are checked. When the destination is a bottom band with columns
  // and B goes below it, the destination is paired with B's first visible child bottom band.
  // Otherwise, when B is a bottom band with columns, B is paired with the destination's first
  // visible child bottom band. If the two bands of a pair differ and either holds its own columns
  // only, the destination band is cleared and the drop refused.
  if (!B || !FDestBand || (FDestInsertPosition != posTop && FDestInsertPosition != posBottom)) return;
  TvlGridBand *From = nullptr, *To = nullptr;
  if (FDestInsertPosition == posBottom && FDestBand->IsBottom()) {
    if (FDestBand->ColumnCount() > 0) {
      From = FDestBand;
      To = B->FirstVisibleChildBottomBand();
    }
  } else if (B->IsBottom() && B->ColumnCount() > 0) {
    From = B;
    To = FDestBand->FirstVisibleChildBottomBand();
  }
  if (From && To && From != To && (From->Options()->HoldOwnColumnsOnly() || To->Options()->HoldOwnColumnsOnly()))
    SetDestBand(nullptr);
}

Boolean TvlGridBandHeaderMovingObject::CanRemove() {
  TvlGridBand* B = Band();
  TvlGridBandedTableView* View = BandedView();
  if (!B || !View) return false;
  // Hiding by a drop needs a band that came from the header, is listed for customization and may
  // hide, with band hiding enabled in the options or customization active.
  return B->VisibleForCustomization() && FSourceBandContainerKind == bcHeader && B->CanHide() &&
         (View->OptionsCustomize()->BandHiding() || View->Controller()->Customization());
}

namespace {

// A root band of the kind at the edge of its group: the first non-fixed
// root, the last non-fixed root, the last left-fixed or the first right-fixed.
TvlGridBand* VisibleRoot(TvlGridBands* ABands, TvlGridBandFixedKind AKind, Boolean AFirst) {
  TvlGridBand* Result = nullptr;
  for (Integer I = 0; I < ABands->VisibleRootItemCount(); ++I) {
    TvlGridBand* B = ABands->VisibleRootItems(I);
    if (B->FixedKind() != AKind) continue;
    if (AFirst) return B;
    Result = B;
  }
  return Result;
}

// IsValidDestination uses a count of zero to find a fixed group with no visible roots.
Integer VisibleOfKind(TvlGridBands* ABands, TvlGridBandFixedKind AKind) {
  Integer N = 0;
  for (Integer I = 0; I < ABands->VisibleRootItemCount(); ++I)
    if (ABands->VisibleRootItems(I)->FixedKind() == AKind) ++N;
  return N;
}

}  // namespace

Boolean TvlGridBandHeaderMovingObject::IsValidDestination() {
  // An empty-view insert is always valid. Otherwise the band may go only beside a band of its own
  // fixed kind. A hidden band whose kind has no visible roots is the exception: it may start its
  // group at the boundary of a root band. A left-fixed band goes left of the first non-fixed root,
  // and a right-fixed band goes right of the last non-fixed root. A non-fixed band goes right of
  // the last left-fixed root or left of the first right-fixed root.
  if (FIsEmptyViewInsert) return true;
  TvlGridBand* B = Band();
  TvlGridBand* Dest = FDestBand;
  if (!B || !Dest || Dest == B || FDestBandContainerKind != bcHeader) return false;
  TvlGridBands* Bands = B->Bands();
  Boolean Valid = B->FixedKind() == Dest->FixedKind();
  if (!Valid && !B->Visible() && VisibleOfKind(Bands, B->FixedKind()) == 0 && Dest->IsRoot()) {
    switch (B->FixedKind()) {
      case fkLeft:
        Valid = FDestInsertPosition == posLeft && Dest == VisibleRoot(Bands, fkNone, true);
        break;
      case fkRight:
        Valid = FDestInsertPosition == posRight && Dest == VisibleRoot(Bands, fkNone, false);
        break;
      default:
        Valid = (FDestInsertPosition == posRight && Dest == VisibleRoot(Bands, fkLeft, false)) ||
                (FDestInsertPosition == posLeft && Dest == VisibleRoot(Bands, fkRight, true));
        break;
    }
  }
  // Showing a hidden band is always a change; only a visible band can land where it already is.
  if (!Valid || !B->Visible()) return Valid;
  // A drop that changes nothing.
  switch (FDestInsertPosition) {
    case posLeft:
      // Example: B at visible column 2, dropped left of its sibling at visible column 3, stays in
      // place.
      return !(Dest->ParentBand() == B->ParentBand() &&
               Dest->Position()->VisibleColIndex() == B->Position()->VisibleColIndex() + 1);
    case posRight:
      return !(Dest->ParentBand() == B->ParentBand() &&
               Dest->Position()->VisibleColIndex() == B->Position()->VisibleColIndex() - 1);
    case posTop:
      // Above its own only visible child, B would keep the same layout.
      return !(Dest->ParentBand() == B && B->VisibleChildBandCount() <= 1);
    case posBottom:
      // Below a parent whose only visible child is B, the layout would stay the same.
      return !(B->ParentBand() == Dest && Dest->VisibleChildBandCount() <= 1);
    default:
      return true;
  }
}

Boolean TvlGridBandHeaderMovingObject::AreArrowsVertical() {
  // A left or right insert, or an empty-view insert, marks a vertical edge, so the arrows go above
  // and below it.
  return FIsEmptyViewInsert || FDestInsertPosition == posLeft || FDestInsertPosition == posRight;
}

TRect TvlGridBandHeaderMovingObject::GetArrowAreaBounds() {
  TvlGridBandedTableView* View = BandedView();
  if (!View) return TRect{};
  TvlGridBandedTableViewInfo* VI = View->ViewInfo();
  // The arrows point at an edge of the destination band's header, or at the whole header area for
  // an empty view.
  if (FIsEmptyViewInsert) return VI->HeaderViewInfo() ? VI->HeaderViewInfo()->Bounds : TRect{};
  TvlGridBandsViewInfo* Bands = VI->CurrentBandsViewInfo();
  TvlGridBandViewInfo* Dest = Bands && FDestBand ? Bands->ItemOf(FDestBand) : nullptr;
  if (!Dest) return TRect{};
  TRect R = Dest->HeaderViewInfo()->Bounds;
  // For a header with Left 100 and Right 180, posRight gives a zero-width rectangle at 180.
  if (FDestInsertPosition == posRight) R.Left = R.Right;
  if (FDestInsertPosition == posBottom) R.Top = R.Bottom;
  return R;
}

TRect TvlGridBandHeaderMovingObject::GetArrowsClientBounds() {
  TvlGridBandedTableView* View = BandedView();
  TvlGridBand* B = Band();
  // A non-fixed band scrolls, so its arrows are bounded by the horizontal scrollable area.
  if (View && B && FDestBandContainerKind == bcHeader && B->FixedKind() == fkNone)
    return View->ViewInfo()->ScrollableAreaBoundsHorz();
  return inherited::GetArrowsClientBounds();
}

TvlCustomGridCellViewInfo* TvlGridBandHeaderMovingObject::GetSourceItemViewInfo() {
  TvlGridBandedTableView* View = BandedView();
  TvlGridBand* B = Band();
  // Only a band dragged from the header has a header cell to serve as the source; one dragged from
  // the customization form has none.
  if (!View || !B || FSourceBandContainerKind != bcHeader) return nullptr;
  TvlGridBandsViewInfo* Bands = View->ViewInfo()->CurrentBandsViewInfo();
  TvlGridBandViewInfo* Item = Bands ? Bands->ItemOf(B) : nullptr;
  return Item ? Item->HeaderViewInfo() : nullptr;
}

Boolean TvlGridBandHeaderMovingObject::IsSourceCustomizationForm() {
  return FSourceBandContainerKind == bcCustomizationForm;
}

void TvlGridBandHeaderMovingObject::DirtyStateChanged() {
  inherited::DirtyStateChanged();
  if (!Arrows(0)) return;  // before the drag began, or after it ended
  // The arrows are hidden while the object is dirty and shown only when it is clean and the
  // destination is valid. A vertical edge gets top and bottom arrows, and any other edge gets left
  // and right ones.
  const Boolean Show = !Dirty() && BandedView() && Band() && IsValidDestination();
  for (Integer I = 0; I < 2; ++I) {
    TvlDragAndDropArrow* Arrow = Arrows(I);
    if (Show) {
      const TvlArrowPlace Place = AreArrowsVertical() ? (I == 0 ? apTop : apBottom) : (I == 0 ? apLeft : apRight);
      Arrow->Init(Site(), GetArrowAreaBounds(), Place, GetArrowsClientBounds());
    }
    Arrow->SetVisible(Show);
  }
  // The drag image is hidden while the destination is unsettled.
  if (Dirty() && DragImage()) DragImage()->SetVisible(false);
}

void TvlGridBandHeaderMovingObject::Drop(TvlGridBand* B, Boolean& AChanged) {
  // With a destination band, the band is moved in the tree and shown. With none, it is hidden if
  // removal is allowed, or otherwise shown in an empty header.
  TvlGridBand* Dest = FDestBand;
  if (Dest) {
    if (!IsValidDestination()) return;
    const TvlPosition Position = FDestInsertPosition;
    // Below Dest, Dest itself becomes the new parent; beside or above Dest, B takes Dest's parent.
    Integer NewParent = Position == posBottom ? Dest->Index() : Dest->Position()->BandIndex();
    if (Position != posBottom && NewParent == B->Index()) {
      // Beside one of its own children: the children step up into its place
      // first, and the band then goes beside that child in its new parent.
      // Its place is read once: each child put there pushes it one further.
      const Integer OwnBandIndex = B->Position()->BandIndex(), OwnColIndex = B->Position()->ColIndex();
      for (Integer I = B->ChildBandCount() - 1; I >= 0; --I) {
        TvlGridBand* Child = B->ChildBands(I);
        Child->Position()->SetBandIndex(OwnBandIndex);
        Child->Position()->SetColIndex(OwnColIndex);
      }
      NewParent = Dest->Position()->BandIndex();
    }
    // The column is lowered by one when B's current column is before it. Example: Dest at 3 with
    // posRight gives 4, and B at column 1 ends at 3.
    B->Position()->SetBandIndex(NewParent);
    if (Position == posBottom) {
      B->Position()->SetColIndex(0);
    } else {
      Integer Col = Dest->Position()->ColIndex() + (Position == posRight ? 1 : 0);
      if (B->Position()->ColIndex() < Col) --Col;
      B->Position()->SetColIndex(Col);
    }
    // Above Dest, Dest becomes B's child at column 0. Below Dest, Dest's other visible children
    // move under B, so B sits between Dest and them.
    if (Position == posTop) {
      Dest->Position()->SetBandIndex(B->Index());
      Dest->Position()->SetColIndex(0);
    } else if (Position == posBottom) {
      // The children are collected first, because changing their band index could change Dest's
      // visible child list while it is being read.
      std::vector<TvlGridBand*> Children;
      for (Integer I = 0; I < Dest->VisibleChildBandCount(); ++I)
        if (Dest->VisibleChildBands(I) != B) Children.push_back(Dest->VisibleChildBands(I));
      for (TvlGridBand* Child : Children) Child->Position()->SetBandIndex(B->Index());
    }
    B->SetVisible(true);
    AChanged = true;
  } else if (CanRemove()) {
    B->SetVisible(false);
    AChanged = true;
  } else if (FIsEmptyViewInsert) {
    // An empty-view drop clears B's parent band index to -1 before showing it.
    B->Position()->SetBandIndex(-1);
    B->SetVisible(true);
    AChanged = true;
  }
}

void TvlGridBandHeaderMovingObject::EndDragAndDrop(Boolean Accepted) {
  inherited::EndDragAndDrop(Accepted);
  TvlGridBandedTableController* C = BandedController();
  // The controller's moving band is cleared even when the drag was not accepted.
  if (C) C->SetMovingBand(nullptr);
  TvlGridBand* B = Band();
  TvlGridBandedTableView* View = BandedView();
  if (!Accepted || !B || !View) return;
  Boolean Changed = false;
  {
    // All position changes are made inside one update, and the Finally guard calls EndUpdate even
    // if Drop exits by an exception.
    View->BeginUpdate();
    Finally End([&] { View->EndUpdate(); });
    Drop(B, Changed);
  }
  // Last: OnBandPosChanged may free the grid, and this object with its site.
  if (Changed && !View->IsDestroying() && View->Bands()->HasItem(B)) View->DoBandPosChanged(B);
}

TvlCustomGridItemsListBox* TvlGridBandHeaderMovingObject::GetCustomizationFormListBox() {
  // Over a banded customization form, the drag targets its bands list box.
  auto* Form = dynamic_cast<TvlGridBandedTableCustomizationForm*>(CustomizationForm());
  return Form ? Form->BandsListBox() : nullptr;
}

// --- Column moving -----------------------------------------------------------------------------------

CL_IMPLEMENT_CLASS(TvlGridBandedColumnHeaderMovingObject)
CL_IMPLEMENT_CLASS(TvlGridBandedColumnHeaderDragObject)

TvlGridBandedTableView* TvlGridBandedColumnHeaderMovingObject::BandedView() const {
  // Null while the view is being destroyed.
  auto* View = static_cast<TvlGridBandedTableView*>(GridView());
  return View && !View->IsDestroying() ? View : nullptr;
}

TvlGridBandedColumn* TvlGridBandedColumnHeaderMovingObject::Column() const {
  return dynamic_cast<TvlGridBandedColumn*>(SourceItem());
}

TvlGridBand* TvlGridBandedColumnHeaderMovingObject::DestBand() const {
  TvlGridBandedTableView* View = BandedView();
  // The destination is held as a band ID and looked up on each use, so a band freed during the
  // drag gives null.
  return View && FDestBandID >= 0 ? View->Bands()->FindItemID(FDestBandID) : nullptr;
}

void TvlGridBandedColumnHeaderMovingObject::CorrectDestination(Integer& AKind, TvlGridItemContainerZone* AZone) {
  inherited::CorrectDestination(AKind, AZone);
  auto* Zone = dynamic_cast<TvlGridBandedColumnContainerZone*>(AZone);
  TvlGridBandedColumn* C = Column();
  // After the base correction, a header destination needs a banded zone with a band and a banded
  // source column; otherwise it becomes no container.
  if (AKind == vlGridItemContainerHeader && (!Zone || !Zone->Band || !C)) AKind = vlGridItemContainerNone;
  if (AKind == vlGridItemContainerHeader) {
    // Across bands, neither band may hold its own columns only.
    TvlGridBand* Own = C->Position()->Band();
    if (Own && Own != Zone->Band &&
        (Own->Options()->HoldOwnColumnsOnly() || Zone->Band->Options()->HoldOwnColumnsOnly()))
      AKind = vlGridItemContainerNone;
  }
  // A destination that is not a header is stored as ID -1, column 0, row 0 and no insertion.
  // DestinationChanged runs only when one of the four values changes.
  const Boolean Header = AKind == vlGridItemContainerHeader;
  const Integer ID = Header ? Zone->Band->ID() : -1;
  const Integer Col = Header ? Zone->ColIndex : 0, Row = Header ? Zone->RowIndex : 0;
  const Boolean Insertion = Header && Zone->IsInsertion();
  if (ID == FDestBandID && Col == FDestColIndex && Row == FDestRowIndex && Insertion == FDestInsertion) return;
  FDestBandID = ID;
  FDestColIndex = Col;
  FDestRowIndex = Row;
  FDestInsertion = Insertion;
  DestinationChanged();
}

Boolean TvlGridBandedColumnHeaderMovingObject::IsRealMove() {
  if (DestItemContainerKind() != vlGridItemContainerHeader) return inherited::IsRealMove();
  TvlGridBandedColumn* C = Column();
  TvlGridBand* Band = DestBand();
  if (!C || !Band) return false;
  // A column from the group-by box, or one going into another band, always moves.
  if (SourceItemContainerKind() == vlGridItemContainerGroupByBox || C->Position()->Band() != Band) return true;
  const Integer OwnRow = C->Position()->VisibleRowIndex();
  if (FDestInsertion) {
    TvlGridBandRow* Row = C->Position()->Row();
    const Boolean Alone = Row && Row->VisibleCount() == 1;
    // Inserting a new row just above or below a row the column has to itself leaves it in place.
    return !(Alone && (FDestRowIndex == OwnRow || FDestRowIndex == OwnRow + 1));
  }
  const Integer OwnCol = C->Position()->VisibleColIndex();
  // Example: a column at visible row 1, column 2 does not move for a slot at row 1, column 2 or 3.
  return !(FDestRowIndex == OwnRow && (FDestColIndex == OwnCol || FDestColIndex == OwnCol + 1));
}

Boolean TvlGridBandedColumnHeaderMovingObject::CanDrop() {
  if (DestItemContainerKind() != vlGridItemContainerHeader) return inherited::CanDrop();
  TvlGridBandedColumn* C = Column();
  // A hidden column may drop at any slot of an existing band, since showing it is itself a change.
  return C && DestBand() && (!C->Visible() || IsRealMove());
}

void TvlGridBandedColumnHeaderMovingObject::PlaceInHeader(TvlGridColumn* AColumn) {
  auto* C = dynamic_cast<TvlGridBandedColumn*>(AColumn);
  TvlGridBand* Band = DestBand();
  TvlGridBandedTableView* View = BandedView();
  if (!C || !Band || !View) return;
  // Each step may run the view's handlers (the focus leaving the column):
  // the view, the column and the band are checked after each.
  TWeakRef<TvlGridBandedColumn> Held(C);
  auto Gone = [&] { return !BandedView() || !Held.Get() || DestBand() != Band; };
  C->Position()->SetBandIndex(Band->Index());
  if (Gone()) return;
  TvlGridBandRows* Rows = Band->Rows();
  // A row index past the visible rows appends at the row count. Otherwise it is the real index of
  // that visible row, with negative indexes taken as 0. For an insertion, a new row is first
  // inserted at that index.
  const Integer R =
      FDestRowIndex >= Rows->VisibleCount() ? Rows->Count() : Rows->VisibleItems(std::max(FDestRowIndex, 0))->Index();
  if (FDestInsertion) Rows->Insert(R);
  C->Position()->SetRowIndex(R);
  if (Gone()) return;
  TvlGridBandRow* Row = C->Position()->Row();
  if (!Row) return;
  // By default the column goes to the end of the row. Otherwise it takes the real index of the
  // visible column at the slot, lowered by one when the column already sits before it.
  Integer Col = Row->Count();
  if (FDestColIndex < Row->VisibleCount()) {
    Col = Row->VisibleItems(std::max(FDestColIndex, 0))->Position()->ColIndex();
    if (C->Position()->ColIndex() < Col) --Col;
  }
  C->Position()->SetColIndex(Col);
}

TvlGridBandedColumnHeaderMovingObject* TvlGridBandedColumnHeaderDragObject::BandedMoving() const {
  return dynamic_cast<TvlGridBandedColumnHeaderMovingObject*>(Moving());
}

TClass TvlGridBandedColumnHeaderDragObject::GetMovingClass() {
  return ClassOf<TvlGridBandedColumnHeaderMovingObject>();
}

Boolean TvlGridBandedColumnHeaderDragObject::AreArrowsVertical() {
  TvlGridBandedColumnHeaderMovingObject* M = BandedMoving();
  // A row insertion marks a horizontal boundary, so its arrows are not vertical.
  if (M && M->DestItemContainerKind() == vlGridItemContainerHeader && M->IsDestInsertion()) return false;
  return inherited::AreArrowsVertical();
}

TRect TvlGridBandedColumnHeaderDragObject::GetArrowAreaBounds(TvlArrowPlace APlace) {
  TvlGridBandedColumnHeaderMovingObject* M = BandedMoving();
  if (!M || M->DestItemContainerKind() != vlGridItemContainerHeader) return inherited::GetArrowAreaBounds(APlace);
  TvlGridBand* Band = M->DestBand();
  auto* View = dynamic_cast<TvlGridBandedTableView*>(GridView());
  TvlGridBandsViewInfo* Bands = View && Band ? View->ViewInfo()->CurrentBandsViewInfo() : nullptr;
  TvlGridBandViewInfo* Item = Bands ? Bands->ItemOf(Band) : nullptr;
  if (!Item) return TRect{};
  if (M->IsDestInsertion()) {
    TvlGridBandRowsViewInfo* Rows = Item->RowsViewInfo();
    TRect R = Rows->Bounds;
    // The insertion area starts at the bottom of the row above the destination row. Example:
    // destination row 2 starts below row 1, and row 0 keeps the whole rows area.
    const Integer Above = M->DestRowIndex() - 1;
    if (Above >= 0 && Above < Rows->Count()) R.Top = Rows->Items(Above)->Bounds.Bottom;
    return R;
  }
  // The column under the mouse: the zone's place is at its left, or at its right.
  TvlGridBandRowsViewInfo* Rows = Item->RowsViewInfo();
  if (M->DestRowIndex() < 0 || M->DestRowIndex() >= Rows->Count()) return TRect{};
  TvlGridBandRowViewInfo* Row = Rows->Items(M->DestRowIndex());
  if (Row->ColumnViewInfoCount() == 0) return TRect{};
  // A slot past the last column uses the last column's right edge. Example: with three columns and
  // slot 3, this is column 2's right edge.
  const Integer Index = std::min(M->DestColIndex(), Row->ColumnViewInfoCount() - 1);
  TRect R = Row->ColumnViewInfos(Index)->Bounds;
  if (Index != M->DestColIndex()) R.Left = R.Right;
  return R;
}

TRect TvlGridBandedColumnHeaderDragObject::GetArrowsClientBounds() {
  TvlGridBandedColumnHeaderMovingObject* M = BandedMoving();
  TvlGridBand* Band = M && M->DestItemContainerKind() == vlGridItemContainerHeader ? M->DestBand() : nullptr;
  auto* View = dynamic_cast<TvlGridBandedTableView*>(GridView());
  // As for bands, a non-fixed destination band bounds the arrows by the horizontal scrollable
  // area.
  if (Band && View && Band->FixedKind() == fkNone) return View->ViewInfo()->ScrollableAreaBoundsHorz();
  return inherited::GetArrowsClientBounds();
}
