/*
 * Implements dragging inside a card view: row cell hit tests pick the row moving object, and card
 * separator hit tests pick the sizing object. A card's view info turns a hit test into an
 * insertion zone and gives that zone's bounds. The zone stores the view, a record index, an
 * insertion position and a visible row index. While the mouse moves, the row moving object
 * recomputes the zone, checks it, shows the drop arrows and expands a hovered row after a delay;
 * on drop it moves the row in the layout structure or hides it. The sizing object drags the card
 * width with inverted separator marks, and the customization form's list builds caption hit tests
 * so hidden rows can be dragged back.
 */
#include "lib/grid/card/vlGridCardRowMoving.h"

#include <algorithm>

#include "lib/foundation/vlGeometry.h"
#include "lib/foundation/vlGraphics.h"
#include "lib/grid/card/vlGridCardHitTests.h"
#include "lib/grid/card/vlGridCardRowCells.h"
#include "lib/grid/card/vlGridCardView.h"
#include "lib/grid/card/vlGridCardViewController.h"
#include "lib/grid/card/vlGridCardViewInfo.h"
#include "lib/grid/card/vlGridCardsViewInfo.h"
#include "lib/grid/core/vlGrid.h"
#include "lib/grid/core/vlGridConsts.h"
#include "lib/grid/records/vlGridRecordViewRecords.h"
#include "lib/lookandfeel/vlDragImages.h"
#include "lib/lookandfeel/vlLookAndFeelPainters.h"
#include "platform/classes/WeakRef.h"
#include "platform/rtl/Finally.h"
#include "platform/vcl/Controls.h"
#include "platform/vcl/Graphics.h"

CL_IMPLEMENT_CLASS(TvlGridCardRowCellHitTest)
CL_IMPLEMENT_CLASS(TvlGridCardRowIndentHitTest)
CL_IMPLEMENT_CLASS(TvlGridCardRowExpandButtonHitTest)
CL_IMPLEMENT_CLASS(TvlGridCardRowCaptionHitTest)
CL_IMPLEMENT_CLASS(TvlGridCardRowFilterButtonHitTest)
CL_IMPLEMENT_CLASS(TvlGridCardScrollButtonUpHitTest)
CL_IMPLEMENT_CLASS(TvlGridCardScrollButtonDownHitTest)
CL_IMPLEMENT_CLASS(TvlGridCardViewSeparatorHitTest)
CL_IMPLEMENT_CLASS(TvlGridCardRowContainerZone)
CL_IMPLEMENT_CLASS(TvlGridCardRowMovingObject)
CL_IMPLEMENT_CLASS(TvlGridCardSizingObject)
CL_IMPLEMENT_CLASS(TvlGridCardRowsListBox)
CL_IMPLEMENT_CLASS(TvlGridCardViewCustomizationForm)

// --- Hit tests that start drags -----------------------------------------------------------------

TvlGridCardViewRow* TvlGridCardRowCellHitTest::Row() const { return dynamic_cast<TvlGridCardViewRow*>(Item); }

// No drag object is given when the hit item is not a card view row, the row cannot move, or the
// hit record has no view info or a hidden one; otherwise the card controller picks the class.
TvlCustomGridDragAndDropObjectClass TvlGridCardRowCellHitTest::DragAndDropObjectClass() const {
  TvlGridCardViewRow* R = Row();
  auto* View = dynamic_cast<TvlGridCardView*>(GridView());
  if (!R || !View || !R->CanMove()) return nullptr;
  TvlCustomGridRecord* Record = GridRecord();
  // A hit with no record at all still passes this check.
  if (Record && (!Record->ViewInfo() || !Record->ViewInfo()->Visible())) return nullptr;
  auto* C = dynamic_cast<TvlGridCardViewController*>(View->Controller());
  return C ? C->GetRowMovingObjectClass() : nullptr;
}

TCursor TvlGridCardViewSeparatorHitTest::Cursor() const { return crSizeWE; }

TvlCustomGridDragAndDropObjectClass TvlGridCardViewSeparatorHitTest::DragAndDropObjectClass() const {
  return ClassOf<TvlGridCardSizingObject>();
}

// --- Zones of a card ----------------------------------------------------------------------------

void TvlGridCardRowContainerZone::Create(TvlCustomGridRecord* AGridRecord, TvlGridCardRowInsertionPos AInsertionPos,
                                         Integer AItemIndex) {
  // The record is kept as the view plus its index, not as a pointer, so GridRecord() resolves it
  // again on each call and gives null once the index is out of range; with no record neither field
  // is set here.
  inherited::Create(AItemIndex);
  InsertionPos = AInsertionPos;
  if (AGridRecord) {
    FGridView = dynamic_cast<TvlGridCardView*>(AGridRecord->GridView());
    FRecordIndex = AGridRecord->Index();
  }
}

// Two zones match only if the base zone matches, the other is a card row zone, and both have the
// same record index and insertion position.
Boolean TvlGridCardRowContainerZone::IsEqual(TvlGridItemContainerZone* AZone) {
  auto* Z = dynamic_cast<TvlGridCardRowContainerZone*>(AZone);
  return inherited::IsEqual(AZone) && Z && Z->FRecordIndex == FRecordIndex && Z->InsertionPos == InsertionPos;
}

TvlCustomGridRecord* TvlGridCardRowContainerZone::GridRecord() const {
  if (!FGridView || FRecordIndex < 0 || FRecordIndex >= FGridView->ViewData()->RecordCount()) return nullptr;
  return FGridView->ViewData()->GetRecordByIndex(FRecordIndex);
}

// ItemIndex may equal VisibleRowCount to mean "after the last row"; that index, like any other
// out-of-range one, gives null.
TvlGridCardViewRow* TvlGridCardRowContainerZone::Item() const {
  if (!FGridView || ItemIndex < 0 || ItemIndex >= FGridView->VisibleRowCount()) return nullptr;
  return FGridView->VisibleRows(ItemIndex);
}

TvlGridCardViewInfo* TvlGridCardRowContainerZone::RecordViewInfo() const {
  TvlCustomGridRecord* R = GridRecord();
  return R ? dynamic_cast<TvlGridCardViewInfo*>(R->ViewInfo()) : nullptr;
}

// The card's layout decides the final insertion position and index from a row and a side (ZoneAt);
// the steps below only choose that row and side from the point.
TvlGridItemContainerZone* TvlGridCardViewInfo::GetZone(TvlCustomGridHitTest* AHitTest) {
  TvlGridCard* Card = GridRecord();
  auto Zone = [&](TvlGridCardRowInsertionPos APos, Integer AIndex) -> TvlGridItemContainerZone* {
    return New<TvlGridCardRowContainerZone>(static_cast<TvlCustomGridRecord*>(Card), APos, AIndex);
  };
  auto ZoneAt = [&](TvlGridCardViewRow* ARow, TvlPosition APos) -> TvlGridItemContainerZone* {
    TvlGridCardRowInsertionPos Ins{};
    Integer Index = 0;
    FLayout->GetInsertionParams(ARow, APos, Ins, Index);
    return Zone(Ins, Index);
  };
  // A card with no rows accepts any drop as a new layer at index 0.
  if (FLayout->GetRowCount() == 0) return Zone(ripNewLayer, 0);
  const TPoint P = AHitTest->Pos();
  const Integer Code = AHitTest->HitTestCode();
  auto LastPartVisibleRow = [&]() -> TvlGridCardViewRow* {
    // The last row that is at least partly shown, clamped to the last layout row: top row 3, four
    // partly visible rows and ten rows give min(9, 3 + 3) = 6; with no partly visible rows it is
    // the top row.
    const Integer I = std::min(FLayout->GetRowCount() - 1, TopRowIndex() + std::max(0, FPartVisibleRowCount - 1));
    return FLayout->GetRow(I);
  };
  if (auto* Cell = dynamic_cast<TvlGridRecordCellHitTest*>(AHitTest)) {
    auto* Row = dynamic_cast<TvlGridCardViewRow*>(Cell->Item);
    if (Row && Row->VisibleIndex() >= 0 && Row->VisibleIndex() < RowViewInfoCount()) {
      const TRect R = RowViewInfos(Row->VisibleIndex())->ContentBounds();
      // The upper half of the row's content gives the top side and the lower half the bottom side.
      TvlPosition Pos = P.Y < (R.Top + R.Bottom) / 2 ? posTop : posBottom;
      if (GridView()->CanLayerRows()) {
        // When rows can be layered, side strips min(30, width / 4) wide override that choice: an
        // 80-pixel row gives 20-pixel strips, and a point under Left + 20 picks the left side.
        const Integer D = std::min(30, R.Width() / 4);
        if (P.X < R.Left + D)
          Pos = posLeft;
        else if (P.X >= R.Right - D)
          Pos = posRight;
      }
      return ZoneAt(Row, Pos);
    }
  }
  // Hit test code 155 targets the top of the top row (clamped to the last row), while code 156 and
  // the rest space both target the bottom of the last partly visible row.
  if (Code == 155) return ZoneAt(FLayout->GetRow(std::min(TopRowIndex(), FLayout->GetRowCount() - 1)), posTop);
  if (Code == 156) return ZoneAt(LastPartVisibleRow(), posBottom);
  if (vlPointInRect(RestSpaceBounds(), P)) return ZoneAt(LastPartVisibleRow(), posBottom);
  if (!vlPointInRect(ContentBounds(), P)) return nullptr;
  // Inside the content but not on a row, the zone inserts before the next layer's first visible
  // row, or at VisibleRowCount after the last layer.
  const Integer Layer = FLayout->GetLayerIndexAt(P);
  if (Layer < 0) return nullptr;
  const Integer Next = Layer + 1 < FLayout->LayerCount() ? FLayout->LayerRow(Layer + 1, 0)->VisibleIndex()
                                                           : GridView()->VisibleRowCount();
  return Zone(ripPrevLayer, Next);
}

// With a horizontal row layout every zone but a new layer is vertical; with any other layout only
// new layer zones are.
Boolean TvlGridCardViewInfo::IsZoneVertical(TvlGridItemContainerZone* AZone) {
  auto* Z = static_cast<TvlGridCardRowContainerZone*>(AZone);
  const Boolean NewLayer = Z->InsertionPos == ripNewLayer;
  return GridView()->RowLayout() == rlHorizontal ? !NewLayer : NewLayer;
}

// The result is the strip the drop arrows point at: a row's rectangle, or its far edge when the
// drop goes after it.
TRect TvlGridCardViewInfo::GetZoneBounds(TvlGridItemContainerZone* AZone) {
  auto* Z = static_cast<TvlGridCardRowContainerZone*>(AZone);
  const TRect Content = ContentBounds();
  if (FLayout->GetRowCount() == 0) return Content;
  const Boolean Vertical = IsZoneVertical(AZone);
  TRect R{};
  Boolean After = false;
  const Integer LastPart = TopRowIndex() + std::max(0, FPartVisibleRowCount - 1);
  TvlGridCardViewRow* ZoneRow = Z->Item();
  const Integer LayoutIndex = ZoneRow ? FLayout->GetRowIndex(ZoneRow) : FLayout->GetRowCount();
  // A zone past the last partly visible row, including the end zone (index RowCount), is drawn
  // after that row.
  if (LayoutIndex < 0 || LayoutIndex > LastPart) {
    if (TvlGridCardRowViewInfo* Last = FLayout->RowViewInfo(std::min(LastPart, FLayout->GetRowCount() - 1)))
      R = Last->Bounds;
    After = true;
  } else if (Z->InsertionPos == ripPrevLayer) {
    if (TvlGridCardRowViewInfo* Prev = FLayout->RowViewInfo(std::max(0, LayoutIndex - 1))) R = Prev->Bounds;
    After = true;
  } else {
    R = FLayout->RowViewInfo(LayoutIndex)->Bounds;
  }
  // Setting the near edge equal to the far edge collapses the rectangle to a line on its right
  // side (vertical) or its bottom side.
  if (After) {
    if (Vertical)
      R.Left = R.Right;
    else
      R.Top = R.Bottom;
  }
  // A new layer's mark spans the whole content height when vertical, or the whole width otherwise.
  if (Z->InsertionPos == ripNewLayer) {
    if (Vertical) {
      R.Top = Content.Top;
      R.Bottom = Content.Bottom;
    } else {
      R.Left = Content.Left;
      R.Right = Content.Right;
    }
  }
  return R;
}

// --- Row moving ---------------------------------------------------------------------------------

void TvlGridCardRowMovingObject::Destroy() {
  // The expand timer is freed first, so its handler cannot run on a destroyed object.
  StopExpanding();
  inherited::Destroy();
}

TvlGridCardViewRow* TvlGridCardRowMovingObject::SourceRow() const {
  return dynamic_cast<TvlGridCardViewRow*>(SourceItem());
}

// The record is found again from the index stored by Init, so a record list that shrank gives
// null.
TvlCustomGridRecord* TvlGridCardRowMovingObject::SourceGridRecord() const {
  TvlCustomGridView* V = GridView();
  auto* View = dynamic_cast<TvlGridCardView*>(V);
  if (!View || FSourceRecordIndex < 0 || FSourceRecordIndex >= View->ViewData()->RecordCount()) return nullptr;
  return View->ViewData()->GetRecordByIndex(FSourceRecordIndex);
}

// The source record index is -1 when the hit has no record; caption hit tests carry their own
// container kind (the customization list sets one), and every other hit counts as coming from a
// card.
void TvlGridCardRowMovingObject::Init(const TPoint& P, TvlCustomGridHitTest* AParams) {
  inherited::Init(P, AParams);
  auto* H = dynamic_cast<TvlGridCardRowCellHitTest*>(AParams);
  if (!H) return;
  TvlCustomGridRecord* R = H->GridRecord();
  FSourceRecordIndex = R ? R->Index() : -1;
  SetSourceItem(H->Row());
  auto* Caption = dynamic_cast<TvlGridCardRowCaptionHitTest*>(H);
  SetSourceItemContainerKind(Caption ? Caption->RowContainerKind : vlGridCardRowContainerKindCard);
}

// Only a drag that started in a card has a source view info: the row view info at the row's
// visible index.
TvlCustomGridCellViewInfo* TvlGridCardRowMovingObject::GetSourceItemViewInfo() {
  if (SourceItemContainerKind() != vlGridCardRowContainerKindCard) return nullptr;
  TvlCustomGridRecord* R = SourceGridRecord();
  auto* Card = R ? dynamic_cast<TvlGridCardViewInfo*>(R->ViewInfo()) : nullptr;
  TvlGridCardViewRow* Row = SourceRow();
  if (!Card || !Row || Row->VisibleIndex() < 0 || Row->VisibleIndex() >= Card->RowViewInfoCount()) return nullptr;
  return Card->RowViewInfos(Row->VisibleIndex());
}

void TvlGridCardRowMovingObject::BeginDragAndDrop() {
  Controller()->SetIsReadyForImmediateEditing(false);
  inherited::BeginDragAndDrop();
}

// Dropping outside a card hides the row only when it can be customized, came from a card, can
// move, is not the last visible row, and either the customization form is open or row hiding is
// allowed.
Boolean TvlGridCardRowMovingObject::CanRemove() {
  TvlGridCardViewRow* Row = SourceRow();
  auto* View = dynamic_cast<TvlGridCardView*>(GridView());
  if (!Row || !View || !Row->VisibleForCustomization()) return false;
  if (SourceItemContainerKind() != vlGridCardRowContainerKindCard) return false;
  if (!Row->CanMove() || View->VisibleRowCount() <= 1) return false;
  return Controller()->CustomizationForm() != nullptr || View->OptionsCustomize()->RowHiding();
}

// A category moves together with its items, so a zone inside another category's block is moved to
// that block's start or past its end.
void TvlGridCardRowMovingObject::AdjustCategoryZone(TvlGridCardRowContainerZone* AZone) {
  TvlGridCardViewRow* Moved = SourceRow();
  TvlGridCardViewRow* Pointer = AZone->Item();
  if (!Moved || Moved->Kind() != rkCategory || !Pointer) return;
  TvlGridCardViewRow* Category = Pointer->Kind() == rkCategory ? Pointer : Pointer->CategoryRow();
  if (!Category || Category->VisibleIndex() < 0) return;
  auto* View = static_cast<TvlGridCardView*>(GridView());
  TvlGridCardViewVisibleRowLayoutObject* L = View->RowLayoutController()->VisibleLayoutObject();
  TvlGridCardViewRow* LastItem = L->GetLastVisibleSubItem(Category);
  if (!LastItem) LastItem = Category;
  const Integer Layers = std::max(1, L->GetLayerCount(Category));
  if (Layers <= 1) {
    const Integer InLayerPointer = L->GetIndexInLayer(Pointer);
    const Integer InLayerFirst = L->GetIndexInLayer(Category), InLayerLast = L->GetIndexInLayer(LastItem);
    // In a single layer the pointer is compared with the middle of the block: category at index 2
    // and last item at 6 give a middle of 4, so a pointer at 5 drops after the last item.
    if (InLayerPointer > (InLayerFirst + InLayerLast) / 2) {
      AZone->ItemIndex = LastItem->VisibleIndex() + 1;
      AZone->InsertionPos = ripPrevLayer;
      // After the block, the drop stays on the category's layer when the next visible row shares
      // it, and goes before the next layer otherwise.
      if (AZone->ItemIndex < View->VisibleRowCount() &&
          L->GetLayerIndex(View->VisibleRows(AZone->ItemIndex)) == L->GetLayerIndex(Category))
        AZone->InsertionPos = ripSameLayer;
    } else {
      AZone->ItemIndex = Category->VisibleIndex();
      AZone->InsertionPos = ripSameLayer;
    }
    return;
  }
  AZone->InsertionPos = ripNewLayer;
  const Integer CategoryLayer = L->GetLayerIndex(Category);
  // A block of several layers takes a new layer before it, or after its last layer once the
  // pointer is at least half the block's layers below the category's layer (four layers: two or
  // more).
  if (L->GetLayerIndex(Pointer) - CategoryLayer >= MulDiv(Layers, 1, 2)) {
    const Integer After = CategoryLayer + Layers;
    AZone->ItemIndex = After < L->LayerCount() ? L->LayerRow(After, 0)->VisibleIndex() : View->VisibleRowCount();
  } else {
    AZone->ItemIndex = Category->VisibleIndex();
  }
}

void TvlGridCardRowMovingObject::CalculateDestination(TvlCustomGridHitTest* AHitTest, Integer& AContainerKind,
                                                      TvlGridItemContainerZone*& AZone) {
  // The base class gets the first choice; only when it finds no container and a hit test exists is
  // the card zone computed.
  inherited::CalculateDestination(AHitTest, AContainerKind, AZone);
  if (AContainerKind != vlGridItemContainerKindNone || !AHitTest) return;
  auto* VI = static_cast<TvlGridCardViewViewInfo*>(ViewInfo());
  AZone = VI->RecordsViewInfo()->GetZone(AHitTest);
  if (!AZone) return;
  AContainerKind = vlGridCardRowContainerKindCard;
  AdjustCategoryZone(static_cast<TvlGridCardRowContainerZone*>(AZone));
}

Boolean TvlGridCardRowMovingObject::IsValidDestination() {
  if (DestItemContainerKind() != vlGridCardRowContainerKindCard || !DestZone()) return false;
  TvlGridCardViewRow* Row = SourceRow();
  if (!Row) return false;
  auto* Z = static_cast<TvlGridCardRowContainerZone*>(DestZone());
  // A hidden source row (visible index below zero), such as one from the customization list, may
  // go to any zone.
  const Integer Own = Row->VisibleIndex();
  if (Own < 0) return true;
  auto* View = static_cast<TvlGridCardView*>(GridView());
  TvlGridCardViewVisibleRowLayoutObject* L = View->RowLayoutController()->VisibleLayoutObject();
  Boolean Valid = false;
  // Every rejected case would leave the row where it is: a previous layer zone at Own + 1 means
  // right after itself; at Own or Own + 1, a new layer only helps if the row does not already fill
  // its layer, and a same-layer drop only if the zone row is on another layer.
  if (Z->InsertionPos == ripPrevLayer) {
    Valid = Z->ItemIndex != Own + 1;
  } else if (Z->ItemIndex < Own || Z->ItemIndex > Own + 1) {
    Valid = true;
  } else if (Z->InsertionPos == ripNewLayer) {
    Valid = !L->IsWholeLayer(Row);
  } else {
    TvlGridCardViewRow* ZoneRow = Z->Item();
    Valid = ZoneRow && L->GetLayerIndex(ZoneRow) != L->GetLayerIndex(Row);
  }
  if (!Valid || Row->Kind() != rkCategory || !Row->Expanded()) return Valid;
  // A category dropped straight after its own items goes nowhere.
  if (Z->InsertionPos == ripNewLayer && !L->IsWholeLayer(Row)) return true;
  // For an expanded category, a zone row that is not a category or lies above the source is fine;
  // otherwise the drop is refused when the row just before the zone is the category or one of its
  // items.
  TvlGridCardViewRow* ZoneRow = Z->Item();
  if (ZoneRow && (ZoneRow->Kind() != rkCategory || ZoneRow->VisibleIndex() < Own)) return true;
  if (Z->ItemIndex > 0) {
    TvlGridCardViewRow* Prev = View->VisibleRows(Z->ItemIndex - 1);
    if (Prev == Row || Prev->CategoryRow() == Row) return false;
  }
  return true;
}

void TvlGridCardRowMovingObject::DragAndDrop(const TPoint& P, Boolean& Accepted) {
  TvlCustomGridHitTest* HitTest = ViewInfo()->GetHitTest(P);
  Integer Kind = vlGridItemContainerKindNone;
  TvlGridItemContainerZone* Zone = nullptr;
  Integer Code = 0;
  {
    // The hit test is held while the destination and its code are read from it.
    TvlGridHitTestHold Hold(HitTest);
    if (SourceItem()) CalculateDestination(HitTest, Kind, Zone);
    Code = HitTest ? HitTest->HitTestCode() : 0;
  }
  SetDestZone(Zone);
  SetDestItemContainerKind(Kind);
  // A card zone is accepted when it is a valid destination; any other place is accepted when it is
  // the customization form or when the row may be removed.
  if (DestItemContainerKind() == vlGridCardRowContainerKindCard)
    Accepted = IsValidDestination();
  else
    Accepted = DestItemContainerKind() == vlGridItemContainerKindCustomizationForm || CanRemove();
  TvlCustomGridTableMovingObject::DragAndDrop(P, Accepted);
  // Hovering a card with hit test code 152 arms the expand timer for the row under the mouse; any
  // other position disarms it.
  if (DestItemContainerKind() == vlGridCardRowContainerKindCard && Code == 152 && HitTest) {
    StartExpanding(dynamic_cast<TvlGridCardViewRow*>(static_cast<TvlGridRecordCellHitTest*>(HitTest)->Item));
  } else {
    StopExpanding();
  }
}

void TvlGridCardRowMovingObject::StartExpanding(TvlGridCardViewRow* ARow) {
  if (!ARow) {
    StopExpanding();
    return;
  }
  // Hovering the same row keeps the running timer, so the delay is not restarted on every mouse
  // move.
  if (FRowExpandingTimer && FExpandingRow == ARow) return;
  StopExpanding();
  FExpandingRow = ARow;
  FRowExpandingTimer = New<TvlTimer>(static_cast<TComponent*>(nullptr));
  FRowExpandingTimer->SetInterval(RowExpandingDelay);
  FRowExpandingTimer->SetOnTimer(TNotifyEvent(this, &TvlGridCardRowMovingObject::RowExpandingTimerHandler));
  FRowExpandingTimer->SetEnabled(true);
}

void TvlGridCardRowMovingObject::StopExpanding() {
  FreeAndNil(FRowExpandingTimer);
  FExpandingRow = nullptr;
}

void TvlGridCardRowMovingObject::RowExpandingTimerHandler(TObject*) {
  // The timer fires once: it is freed before the row is expanded.
  TvlGridCardViewRow* Row = FExpandingRow;
  StopExpanding();
  auto* View = dynamic_cast<TvlGridCardView*>(GridView());
  if (!Row || !View) return;
  // A row freed while the timer waited is no longer among the view's rows.
  Boolean Found = false;
  for (Integer I = 0; I < View->RowCount() && !Found; ++I) Found = View->Rows(I) == Row;
  if (!Found) return;
  TDispatchHold Hold(View);  // the expansion's events may free the view, and this object with it
  TWeakRef<TvlGridCardViewRow> RowAlive(Row);  // or the row
  Row->SetExpanded(true);
  // Nothing more is done when the view is going away, the row was freed, or the row did not
  // expand; otherwise the target record is scrolled into view and the controller is told the view
  // changed.
  if (View->IsDestroying() || !RowAlive || !Row->Expanded()) return;
  if (auto* Z = dynamic_cast<TvlGridCardRowContainerZone*>(DestZone()))
    if (TvlCustomGridRecord* R = Z->GridRecord()) R->MakeVisible();
  if (View->IsDestroying()) return;
  Controller()->AfterViewChange();
}

void TvlGridCardRowMovingObject::DirtyStateChanged() {
  inherited::DirtyStateChanged();
  if (!Arrows(0)) return;
  TvlGridCardViewInfo* Card = nullptr;
  if (auto* Z = dynamic_cast<TvlGridCardRowContainerZone*>(DestZone())) Card = Z->RecordViewInfo();
  // Arrows are shown only while nothing is dirty, the view is alive and the zone lies on a card
  // and is a valid destination; in every other case both are hidden.
  const Boolean Show = !Dirty() && GridView() && !GridView()->IsDestroying() && Card && IsValidDestination();
  const TRect Area = Show ? Card->GetZoneBounds(DestZone()) : TRect{};
  const Boolean Vertical = Show && Card->IsZoneVertical(DestZone());
  for (Integer I = 0; I < 2; ++I) {
    TvlDragAndDropArrow* Arrow = Arrows(I);
    if (Show) {
      // A vertical zone gets its arrows above and below the area, a horizontal one to its left and
      // right.
      const TvlArrowPlace Place = Vertical ? (I == 0 ? apTop : apBottom) : (I == 0 ? apLeft : apRight);
      Arrow->Init(Site(), Area, Place, GetArrowsClientBounds());
    }
    Arrow->SetVisible(Show);
  }
  // The drag image is hidden while the drag is dirty.
  if (Dirty() && DragImage()) DragImage()->SetVisible(false);
}

Boolean TvlGridCardRowMovingObject::AreArrowsVertical() {
  auto* Z = dynamic_cast<TvlGridCardRowContainerZone*>(DestZone());
  TvlGridCardViewInfo* Card = Z ? Z->RecordViewInfo() : nullptr;
  return Card && Card->IsZoneVertical(Z);
}

// Translates the zone, which counts visible rows, into a layer and a place in the layout
// structure, which also holds hidden rows.
void TvlGridCardRowMovingObject::ApplyMove() {
  TvlGridCardViewRow* Row = SourceRow();
  auto* Z = static_cast<TvlGridCardRowContainerZone*>(DestZone());
  auto* View = static_cast<TvlGridCardView*>(GridView());
  TvlGridCardViewRowLayoutController* LC = View->RowLayoutController();
  TvlGridCardViewRowLayoutObject* Structure = LC->LayoutObject();
  TvlGridCardViewVisibleRowLayoutObject* Visible = LC->VisibleLayoutObject();
  // A previous layer zone's index names the row after the drop, so the target is one row back:
  // ItemIndex 5 gives visible row 4.
  const Integer T = Z->ItemIndex - (Z->InsertionPos == ripPrevLayer ? 1 : 0);
  TvlGridCardViewRow* Q = T >= 0 && T < View->VisibleRowCount() ? View->VisibleRows(T) : nullptr;
  const Boolean IsCategory = Row->Kind() == rkCategory;
  Integer Layer = 0;
  if (Z->InsertionPos == ripNewLayer && !IsCategory) {
    const Integer V = Q ? Q->Position()->LayerVisibleIndex() : Visible->LayerCount();
    // A new layer for a plain row goes one past the structure layer of the previous visible layer,
    // so hidden layers in between keep their places; visible layer 0 gives structure layer 0.
    Layer = V <= 0 ? V : Structure->GetLayerIndex(Visible->LayerRow(V - 1, 0)) + 1;
  } else if (Z->InsertionPos == ripNewLayer) {
    Layer = Q ? Structure->GetLayerIndex(Q) : Structure->LayerCount();
  } else {
    Layer = Q ? Structure->GetLayerIndex(Q) : Structure->LayerCount();
  }
  // Q's place is read before the row moves.
  const Integer QIndexInLayer = Q ? Structure->GetIndexInLayer(Q) : 0;
  Integer Place = -1;
  // Place -2 marks a category that goes last in its new layer; it is resolved after the move, once
  // the layer's row count is known.
  if (Z->InsertionPos == ripPrevLayer) {
    Place = IsCategory ? -2 : QIndexInLayer + 1;
  } else if (Z->InsertionPos == ripSameLayer) {
    if (IsCategory) {
      Place = QIndexInLayer;
    } else if (Q && Visible->IsFirstInLayer(Q)) {
      Place = 0;
    } else if (Q) {
      TvlGridCardViewRow* Before = Visible->LayerRow(Visible->GetLayerIndex(Q), Visible->GetIndexInLayer(Q) - 1);
      Place = Before ? Structure->GetIndexInLayer(Before) + 1 : 0;
    }
  }
  // The row's own layer and index are read before SetLayerIndex changes them.
  const Boolean SameLayerBefore = Structure->GetLayerIndex(Row) == Layer;
  const Integer OwnIndexInLayer = Structure->GetIndexInLayer(Row);
  Structure->SetLayerIndex(Row, Layer, Z->InsertionPos == ripNewLayer, true);
  // A new layer needs no place within it.
  if (Z->InsertionPos == ripNewLayer) return;
  if (Place == -2) Place = Structure->LayerRowCount(Structure->GetLayerIndex(Row)) - 1;
  // Moving right within its own layer, the row's removal shifts later places down by one: index 1
  // moving to place 4 ends up at 3.
  if (!IsCategory && SameLayerBefore && OwnIndexInLayer < Place) --Place;
  // Place -1 (no target row in the same layer) keeps the index SetLayerIndex gave.
  if (Place >= 0) Structure->SetIndexInLayer(Row, Place, true);
}

void TvlGridCardRowMovingObject::EndDragAndDrop(Boolean Accepted) {
  StopExpanding();
  inherited::EndDragAndDrop(Accepted);
  if (!Accepted) return;
  TvlGridCardViewRow* Row = SourceRow();
  auto* View = dynamic_cast<TvlGridCardView*>(GridView());
  if (!Row || !View || View->IsDestroying()) return;
  TDispatchHold Hold(View);  // OnRowPosChanged may free the grid, and this object with its site
  Boolean Changed = false;
  // The update is always ended, even if a step throws, unless the view is being destroyed.
  View->BeginUpdate();
  {
    Finally End([&] {
      if (!View->IsDestroying()) View->EndUpdate();
    });
    if (DestItemContainerKind() == vlGridCardRowContainerKindCard) {
      if (IsValidDestination()) {
        const TvlGridCardRowContainerZone* Z = static_cast<TvlGridCardRowContainerZone*>(DestZone());
        // The target record is resolved before the row moves and is scrolled into view afterwards.
        TvlCustomGridRecord* Target = Z->GridRecord();
        Row->SetVisible(true);
        ApplyMove();
        Changed = true;
        if (Target && !View->IsDestroying()) Target->MakeVisible();
      }
    } else if (CanRemove()) {
      Row->SetVisible(false);
      Changed = true;
    }
  }
  // Listeners are told only when the row was moved or hidden.
  if (Changed && !View->IsDestroying()) View->DoRowPosChanged(Row);
}

// --- Card sizing --------------------------------------------------------------------------------

void TvlGridCardSizingObject::Destroy() {
  FSeparators.clear();
  inherited::Destroy();
}

TvlGridCardView* TvlGridCardSizingObject::CardView() const { return dynamic_cast<TvlGridCardView*>(GridView()); }

void TvlGridCardSizingObject::Init(const TPoint& P, TvlCustomGridHitTest* AParams) {
  inherited::Init(P, AParams);
  // The column index comes only from a separator hit test; the drag starts with no travel.
  if (auto* H = dynamic_cast<TvlGridCardViewSeparatorHitTest*>(AParams)) FCardColumnIndex = H->Index;
  FDestPointX = P.X;
  auto* VI = static_cast<TvlGridCardViewViewInfo*>(ViewInfo());
  FOriginalWidth = VI && VI->RecordsViewInfo() ? VI->RecordsViewInfo()->CardWidth() : 0;
}

TCursor TvlGridCardSizingObject::GetDragAndDropCursor(Boolean) { return crSizeWE; }

Integer TvlGridCardSizingObject::GetOriginalWidth() { return FOriginalWidth; }
// The mouse travel is shared among the card columns up to the dragged separator, since each of
// them grows: 60 pixels on the separator after column index 1 gives 30 per card (integer division
// truncates).
Integer TvlGridCardSizingObject::GetDelta() { return (FDestPointX - SourcePoint.X) / (FCardColumnIndex + 1); }
Integer TvlGridCardSizingObject::GetCurrentWidth() {
  // The width never goes below MinCardWidth.
  return std::max(TvlGridCardViewOptionsView::MinCardWidth, GetOriginalWidth() + GetDelta());
}

void TvlGridCardSizingObject::BeginDragAndDrop() {
  // A negative mouse X falls back to the source point.
  FDestPointX = CurMousePos.X >= 0 ? CurMousePos.X : SourcePoint.X;
  inherited::BeginDragAndDrop();
}

// Only a change of the resulting width redraws; the old X is put back for a moment so that the
// marks erased by SetDirty are the ones built at the old width. Sizing is always accepted.
void TvlGridCardSizingObject::DragAndDrop(const TPoint& P, Boolean& Accepted) {
  if (P.X != FDestPointX) {
    const Integer Before = GetCurrentWidth();
    const Integer PrevX = FDestPointX;
    FDestPointX = P.X;
    const Integer After = GetCurrentWidth();
    if (After != Before) {
      FDestPointX = PrevX;
      SetDirty(true);  // the marks at the old width go first
      FDestPointX = P.X;
    }
  }
  Accepted = true;
  inherited::DragAndDrop(P, Accepted);
}

void TvlGridCardSizingObject::EndDragAndDrop(Boolean Accepted) {
  inherited::EndDragAndDrop(Accepted);
  TvlGridCardView* View = CardView();
  // The new width is stored only for an accepted drop on a live view.
  if (Accepted && View && !View->IsDestroying()) View->OptionsView()->SetCardWidth(GetCurrentWidth());
}

// Places a mark after each card, starting at the client's left edge, until a mark would start at
// or past the client's right edge; each mark is inset by the indent at the top and bottom.
void TvlGridCardSizingObject::BuildSeparators() {
  FSeparators.clear();
  TvlGridCardView* View = CardView();
  if (!View) return;
  const Integer I = View->OptionsView()->CardIndent();
  const Integer S = View->OptionsView()->SeparatorWidth();
  const Integer W = GetCurrentWidth();
  const TRect Client = ViewInfo()->ClientBounds();
  const Boolean Horizontal = View->LayoutDirection() == ldHorizontal;
  Integer Right = Client.Left;
  for (;;) {
    const Integer CardRight = Right + I + W;
    // With indent 10, separator 4 and width 200 from left 0, the card ends at 210; a horizontal
    // layout puts the mark at 220 and starts the next card at its right edge, 224, while any other
    // layout centers it in the gap at 213 and starts the next card at 210.
    const Integer Left = CardRight + (Horizontal ? I : (I - S) / 2);
    if (Left >= Client.Right) break;
    const TRect Mark{Left, Client.Top + I, Left + S, Client.Bottom - I};
    FSeparators.push_back(Mark);
    Right = Horizontal ? Mark.Right : CardRight;
  }
}

void TvlGridCardSizingObject::DrawSeparators() {
  TvlCanvas* C = Canvas();
  if (!C || !Control() || !Control()->HandleAllocated()) return;
  // Inverting twice restores the image, so the same call both draws and erases the marks.
  for (const TRect& R : FSeparators) C->InvertRect(R);
}

void TvlGridCardSizingObject::DirtyStateChanged() {
  inherited::DirtyStateChanged();
  // FSeparatorsDrawn keeps draws and erases paired: going dirty erases only drawn marks, and going
  // clean rebuilds them at the current width before drawing.
  if (Dirty()) {
    if (FSeparatorsDrawn) DrawSeparators();
    FSeparatorsDrawn = false;
  } else {
    BuildSeparators();
    DrawSeparators();
    FSeparatorsDrawn = true;
  }
}

// --- Customization ------------------------------------------------------------------------------

String TvlGridCardViewCustomizationForm::GetHiddenItemsPageCaption() {
  return vlGetResourceStringText(&svlGridCustomizationFormRowsPageCaption);
}

TClass TvlGridCardViewCustomizationForm::GetHiddenItemsListBoxClass() { return ClassOf<TvlGridCardRowsListBox>(); }

Integer TvlGridCardRowsListBox::CalculateItemHeight() {
  TvlScreenCanvas* C = vlGetScreenCanvas();
  C->Font()->Assign(Font());
  const Integer TextH = C->TextHeight(u"Qq");
  C->Dormant();
  // The item is the list font's text height plus the text offset above and below; the shared
  // screen canvas is released afterwards.
  return TextH + 2 * TvlCustomGridCellViewInfo::TextOffset;
}

// A hidden row dragged out of the list gets a caption hit test with no view info or record and the
// customization form as its container kind; Init copies that kind, so such a drag has no source
// view info and CanRemove refuses it.
TvlCustomGridHitTest* TvlGridCardRowsListBox::GetDragAndDropParams() {
  TvlCustomGridView* AView = GridView();
  auto* Row = AView ? dynamic_cast<TvlGridCardViewRow*>(DragAndDropItem()) : nullptr;
  // Items of another view, or items that are not card rows, start no drag.
  if (!Row || Row->GridView() != AView) return nullptr;
  auto* H = static_cast<TvlGridCardRowCaptionHitTest*>(
      TvlCustomGridHitTestClass(ClassOf<TvlGridCardRowCaptionHitTest>())->Instance(TPoint{-1, -1}));
  H->SetViewInfo(nullptr);
  H->SetGridView(AView);
  H->SetGridRecord(nullptr);
  H->Item = Row;
  H->RowContainerKind = vlGridItemContainerKindCustomizationForm;
  return H;
}

void TvlGridCardRowsListBox::PaintItem(TvlCanvas* ACanvas, const TRect& R, Integer AIndex, Boolean AFocused) {
  if (AIndex < 0 || AIndex >= Items()->Count()) return;
  ACanvas->FillRect(R, Style()->Color());
  TRect T = R;
  T.Left += 2;
  ACanvas->Font()->Assign(Font());
  ACanvas->Brush()->SetStyle(bsClear);
  auto* View = dynamic_cast<TvlGridCardView*>(GridView());
  // The caption is drawn on one line, 2 pixels in and vertically centered, with an end ellipsis
  // only when the view asks for it on row captions; the brush is set back to solid afterwards.
  Integer Flags = vlSingleLine | vlAlignLeft | vlAlignVCenter;
  if (View && View->OptionsView()->RowCaptionEndEllipsis()) Flags |= vlShowEndEllipsis;
  ACanvas->DrawTexT(Items()->Strings(AIndex), T, Flags);
  ACanvas->Brush()->SetStyle(bsSolid);
}
