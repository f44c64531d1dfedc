/*
 * Keeps the card view's rows arranged in layers. Rows stay in index order, and FLayerRowCounts
 * holds how many consecutive rows each layer has; for example {2,3} means rows 0–1 form layer 0
 * and rows 2–4 form layer 1. The base object turns that into index, position (layer, index in
 * layer) and coordinates (column, row) for a horizontal or vertical layout. One subclass builds
 * counts from an explicit row list, a per-card variant answers navigation queries, and the
 * view-structure object edits counts and moves rows. The controller owns the structure and
 * visible-row objects, routes row index changes to them, rebuilds the visible object whenever
 * layer indices change, and searches for the next focusable row.
 */
#include "lib/grid/card/vlGridCardViewRowLayout.h"

#include <algorithm>
#include <functional>
#include <memory>

#include "lib/grid/card/vlGridCardView.h"
#include "lib/grid/card/vlGridCardViewInfo.h"
#include "lib/grid/card/vlGridCardViewRows.h"
#include "platform/rtl/Finally.h"

CL_IMPLEMENT_CLASS(TvlCustomGridCardRowLayoutObject)
CL_IMPLEMENT_CLASS(TvlGridCardRowLayoutObject)
CL_IMPLEMENT_CLASS(TvlGridCardVisibleRowLayoutObject)
CL_IMPLEMENT_CLASS(TvlGridCardViewRowLayoutObject)
CL_IMPLEMENT_CLASS(TvlGridCardViewVisibleRowLayoutObject)
CL_IMPLEMENT_CLASS(TvlGridCardViewRowLayoutController)

namespace {

// The cyclic search of the record views' controller over ACount candidates
// from AFocusedIndex: the first index ATest accepts, -1 when none.
Integer FindNextCandidate(Integer AFocusedIndex, Integer ACount, Boolean AGoForward, Boolean AGoOnCycle,
                          Boolean& ACycled, const std::function<Boolean(Integer)>& ATest) {
  // ACycled is reset before any early exit, so callers always see whether this call wrapped. An
  // empty candidate list yields -1.
  ACycled = false;
  if (ACount <= 0) return -1;
  Integer Start;
  // The search starts next to the focused index. With no focus it starts at 0 going forward, or at
  // the last item going backward only when cycling is allowed.
  if (AFocusedIndex != -1)
    Start = AGoForward ? AFocusedIndex + 1 : AFocusedIndex - 1;
  else if (AGoForward)
    Start = 0;
  else if (AGoOnCycle)
    Start = ACount - 1;
  else
    return -1;
  Integer I = Start;
  Boolean First = true;
  for (;;) {
    // Leaving the range stops the search without cycling. With cycling it wraps to the other end
    // and records the wrap.
    if (I >= ACount || I < 0) {
      if (!AGoOnCycle) return -1;
      I = I >= ACount ? 0 : ACount - 1;
      ACycled = true;
    }
    // The search ends after one full loop. For example, with 3 candidates, focus 1 and going
    // forward, it tests 2, wraps to 0 and tests 0, then reaches the focused index after a wrap and
    // returns -1. The focused item itself is never returned.
    if (!First && I == Start) return -1;
    if (I == AFocusedIndex && (ACycled || AFocusedIndex == -1)) return -1;
    First = false;
    if (ATest(I)) return I;
    I += AGoForward ? 1 : -1;
  }
}

}  // namespace

// --- Every layout object ----------------------------------------------------------------------

TvlGridCardViewRowLayout TvlCustomGridCardRowLayoutObject::GetLayout() { throw EAbstractError(u"Abstract error"); }
TvlGridCardViewRow* TvlCustomGridCardRowLayoutObject::GetRow(Integer) { throw EAbstractError(u"Abstract error"); }
Integer TvlCustomGridCardRowLayoutObject::GetRowCount() { throw EAbstractError(u"Abstract error"); }
Integer TvlCustomGridCardRowLayoutObject::GetRowIndex(TvlGridCardViewRow*) {
  throw EAbstractError(u"Abstract error");
}

// A layer outside the range has 0 rows, which makes LayerRow return nullptr for it.
Integer TvlCustomGridCardRowLayoutObject::LayerRowCount(Integer ALayerIndex) const {
  if (ALayerIndex < 0 || ALayerIndex >= LayerCount()) return 0;
  return FLayerRowCounts[size_t(ALayerIndex)];
}

Integer TvlCustomGridCardRowLayoutObject::LayerFirstRowIndex(Integer ALayerIndex) const {
  Integer Result = 0;
  // This sums the counts of the layers before ALayerIndex. With counts {2,3,1}, layer 2 starts at
  // row 5. An index past the last layer gives the total row count.
  for (Integer I = 0; I < std::min(ALayerIndex, LayerCount()); ++I) Result += FLayerRowCounts[size_t(I)];
  return Result;
}

TvlGridCardViewRow* TvlCustomGridCardRowLayoutObject::LayerRow(Integer ALayerIndex, Integer AIndexInLayer) {
  if (AIndexInLayer < 0 || AIndexInLayer >= LayerRowCount(ALayerIndex)) return nullptr;
  return GetRow(LayerFirstRowIndex(ALayerIndex) + AIndexInLayer);
}

// This walks the counts, subtracting each layer's size. With {2,3,1}, index 4 skips layer 0 (4→2)
// and lands at layer 1, index 2. A negative or too-large index returns the default-constructed
// position.
TvlGridCardRowPosition TvlCustomGridCardRowLayoutObject::GetPositionOfIndex(Integer AIndex) const {
  TvlGridCardRowPosition Result;
  if (AIndex < 0) return Result;
  for (Integer L = 0; L < LayerCount(); ++L) {
    const Integer Count = FLayerRowCounts[size_t(L)];
    if (AIndex < Count) {
      Result.LayerIndex = L;
      Result.IndexInLayer = AIndex;
      return Result;
    }
    AIndex -= Count;
  }
  return Result;
}

TvlGridCardRowPosition TvlCustomGridCardRowLayoutObject::GetPosition(TvlGridCardViewRow* ARow) {
  // A null row maps to index -1 and so to the default position.
  return GetPositionOfIndex(ARow ? GetRowIndex(ARow) : -1);
}

TvlGridCardRowCoordinates TvlCustomGridCardRowLayoutObject::GetCoordinates(TvlGridCardViewRow* ARow) {
  return PositionToCoordinates(GetLayout(), GetPosition(ARow));
}

// In a horizontal layout each layer is a grid row and the index in layer is a column; a vertical
// layout swaps them. For example, horizontal (layer 1, index 2) becomes column 2, row 1.
TvlGridCardRowCoordinates TvlCustomGridCardRowLayoutObject::PositionToCoordinates(
    TvlGridCardViewRowLayout ALayout, const TvlGridCardRowPosition& APosition) {
  TvlGridCardRowCoordinates Result;
  switch (ALayout) {
    case rlHorizontal:
      Result.ColIndex = APosition.IndexInLayer;
      Result.RowIndex = APosition.LayerIndex;
      break;
    case rlVertical:
      Result.ColIndex = APosition.LayerIndex;
      Result.RowIndex = APosition.IndexInLayer;
      break;
  }
  return Result;
}

TvlGridCardRowPosition TvlCustomGridCardRowLayoutObject::CoordinatesToPosition(
    TvlGridCardViewRowLayout ALayout, const TvlGridCardRowCoordinates& ACoordinates) {
  TvlGridCardRowPosition Result;
  switch (ALayout) {
    case rlHorizontal:
      Result.IndexInLayer = ACoordinates.ColIndex;
      Result.LayerIndex = ACoordinates.RowIndex;
      break;
    case rlVertical:
      Result.LayerIndex = ACoordinates.ColIndex;
      Result.IndexInLayer = ACoordinates.RowIndex;
      break;
  }
  return Result;
}

Integer TvlCustomGridCardRowLayoutObject::GetRowLineCount(TvlGridCardViewRow* ARow) {
  // Only a vertical layout uses a row's own line count; in a horizontal layout every row spans one
  // line.
  return GetLayout() == rlVertical ? ARow->Position()->LineCount() : 1;
}

// A vertical offset is measured in lines: preceding rows with 2 and 1 lines put this row at offset
// 3. Horizontally it is just the index in layer. An unfound row gives -1.
Integer TvlCustomGridCardRowLayoutObject::GetOffsetInLayer(TvlGridCardViewRow* ARow) {
  const TvlGridCardRowPosition P = GetPosition(ARow);
  if (P.LayerIndex < 0) return -1;
  if (GetLayout() != rlVertical) return P.IndexInLayer;
  Integer Result = 0;
  for (Integer I = 0; I < P.IndexInLayer; ++I) Result += GetRowLineCount(LayerRow(P.LayerIndex, I));
  return Result;
}

// This returns the first row whose cumulative line count passes AOffset. With line counts 2,1,3,
// offset 2 gives the second row, because 2 is not above 2 but 3 is. Offsets beyond the end give
// the last row, and an empty layer gives nullptr.
TvlGridCardViewRow* TvlCustomGridCardRowLayoutObject::GetRowAtOffset(Integer ALayerIndex, Integer AOffset) {
  const Integer Count = LayerRowCount(ALayerIndex);
  if (Count == 0) return nullptr;
  Integer Offset = 0;
  for (Integer I = 0; I < Count; ++I) {
    TvlGridCardViewRow* Row = LayerRow(ALayerIndex, I);
    Offset += GetRowLineCount(Row);
    if (Offset > AOffset) return Row;
  }
  return LayerRow(ALayerIndex, Count - 1);
}

Boolean TvlCustomGridCardRowLayoutObject::IsFirstInLayer(TvlGridCardViewRow* ARow) {
  return GetPosition(ARow).IndexInLayer == 0;
}

Boolean TvlCustomGridCardRowLayoutObject::IsLastInLayer(TvlGridCardViewRow* ARow) {
  const TvlGridCardRowPosition P = GetPosition(ARow);
  // An unfound row, with a negative layer, is never last.
  return P.LayerIndex >= 0 && P.IndexInLayer == LayerRowCount(P.LayerIndex) - 1;
}

Boolean TvlCustomGridCardRowLayoutObject::IsWholeLine(TvlGridCardViewRow* ARow) {
  // In a vertical layout every row fills its own line; in a horizontal layout a row does only when
  // it is alone in its layer.
  if (GetLayout() == rlVertical) return true;
  return LayerRowCount(GetLayerIndex(ARow)) == 1;
}

Boolean TvlCustomGridCardRowLayoutObject::IsSimpleLayout() {
  // A vertical layout is simple with at most one layer, and a horizontal one when every layer
  // holds one row. No layers at all also counts as simple.
  if (GetLayout() == rlVertical) return LayerCount() < 2;
  return std::all_of(FLayerRowCounts.begin(), FLayerRowCounts.end(), [](Integer C) { return C == 1; });
}

// --- An explicit list of rows -----------------------------------------------------------------

void TvlGridCardRowLayoutObject::Create() { inherited::Create(); }

TvlGridCardViewRow* TvlGridCardRowLayoutObject::GetRow(Integer AIndex) {
  if (AIndex < 0 || AIndex >= GetRowCount()) return nullptr;
  return FRows[size_t(AIndex)];
}

Integer TvlGridCardRowLayoutObject::GetRowIndex(TvlGridCardViewRow* ARow) {
  // A linear search; a row absent from the list gives -1.
  auto It = std::find(FRows.begin(), FRows.end(), ARow);
  return It == FRows.end() ? -1 : Integer(It - FRows.begin());
}

// Layers are rebuilt from runs of rows that share a LayerIndex, and -2 never matches a real layer.
// Rows with layers 0,0,1,0 give {2,1,1}: a layer that reappears after another counts as a new run.
void TvlGridCardRowLayoutObject::Fill(const std::vector<TvlGridCardViewRow*>& ARows) {
  FRows = ARows;
  FLayerRowCounts.clear();
  Integer PrevLayer = -2;
  for (TvlGridCardViewRow* Row : FRows) {
    const Integer Layer = Row->Position()->LayerIndex();
    if (FLayerRowCounts.empty() || Layer != PrevLayer)
      FLayerRowCounts.push_back(1);
    else
      ++FLayerRowCounts.back();
    PrevLayer = Layer;
  }
}

// --- The rows of one card ---------------------------------------------------------------------

void TvlGridCardVisibleRowLayoutObject::Create(TvlGridCard* ACard) {
  // A null card leaves an empty layout. The layout direction is copied only when the card has a
  // view.
  inherited::Create();
  FCard = ACard;
  if (!ACard) return;
  if (TvlGridCardView* View = ACard->GridView()) FLayout = View->RowLayout();
  std::vector<TvlGridCardViewRow*> Rows;
  ACard->GetVisibleRows(Rows);
  Fill(Rows);
}

void TvlGridCardVisibleRowLayoutObject::GetLayerRows(TvlGridCardViewRow* ARowInLayer,
                                                     std::vector<TvlGridCardViewRow*>& ARows) {
  // The output is cleared first, so a row outside this card yields an empty list.
  ARows.clear();
  const Integer Layer = GetLayerIndex(ARowInLayer);
  if (Layer < 0) return;
  for (Integer I = 0; I < LayerRowCount(Layer); ++I) ARows.push_back(LayerRow(Layer, I));
}

void TvlGridCardVisibleRowLayoutObject::GetRowsAtOffset(TvlGridCardViewRow* ARowAtOffset,
                                                        std::vector<TvlGridCardViewRow*>& ARows) {
  ARows.clear();
  // From each layer this collects the row covering the same line offset as ARowAtOffset, giving
  // the rows lined up across layers.
  const Integer Offset = GetOffsetInLayer(ARowAtOffset);
  for (Integer L = 0; L < LayerCount(); ++L)
    if (TvlGridCardViewRow* Row = GetRowAtOffset(L, Offset)) ARows.push_back(Row);
}

void TvlGridCardVisibleRowLayoutObject::GetInsertionParams(TvlGridCardViewRow* ARow, TvlPosition APosition,
                                                           TvlGridCardRowInsertionPos& AInsertionPos,
                                                           Integer& AInsertionIndex) {
  // A side across the layer direction inserts within the same layer, and a side along it starts a
  // new layer. For example, in a horizontal layout left and right stay in the layer, while top and
  // bottom make a new one.
  enum { kBefore, kAfter, kNewBefore, kNewAfter } Kind = kBefore;
  const Boolean Horizontal = GetLayout() == rlHorizontal;
  switch (APosition) {
    case posLeft: Kind = Horizontal ? kBefore : kNewBefore; break;
    case posRight: Kind = Horizontal ? kAfter : kNewAfter; break;
    case posTop: Kind = Horizontal ? kNewBefore : kBefore; break;
    case posBottom: Kind = Horizontal ? kNewAfter : kAfter; break;
    default: Kind = kBefore; break;
  }
  const TvlGridCardRowPosition P = GetPosition(ARow);
  // The first row of the next layer, or the view's visible row count after the last layer.
  auto NextLayerIndex = [&]() -> Integer {
    if (P.LayerIndex + 1 < LayerCount()) return LayerRow(P.LayerIndex + 1, 0)->VisibleIndex();
    TvlGridCardView* View = ARow->GridView();
    return View ? View->VisibleRowCount() : GetRowCount();
  };
  switch (Kind) {
    case kBefore:
      AInsertionIndex = ARow->VisibleIndex();
      AInsertionPos = ripSameLayer;
      break;
    case kAfter:
      // After the last row of a layer, the insertion index is the next layer's first row, and
      // ripPrevLayer marks that the row joins the layer before that index.
      if (!IsLastInLayer(ARow)) {
        AInsertionIndex = LayerRow(P.LayerIndex, P.IndexInLayer + 1)->VisibleIndex();
        AInsertionPos = ripSameLayer;
      } else {
        AInsertionIndex = NextLayerIndex();
        AInsertionPos = ripPrevLayer;
      }
      break;
    case kNewBefore:
      // With no first row, as for a row not in this layout, the row's own visible index is used.
      AInsertionIndex = LayerRow(P.LayerIndex, 0) ? LayerRow(P.LayerIndex, 0)->VisibleIndex() : ARow->VisibleIndex();
      AInsertionPos = ripNewLayer;
      break;
    case kNewAfter:
      AInsertionIndex = NextLayerIndex();
      AInsertionPos = ripNewLayer;
      break;
  }
}

// --- The view's structure ---------------------------------------------------------------------

void TvlGridCardViewRowLayoutObject::Create(TvlGridCardView* AGridView) {
  inherited::Create();
  FGridView = AGridView;
}

// Every member of this object dereferences FGridView, so it must be created with a view.
TvlGridCardViewRowLayout TvlGridCardViewRowLayoutObject::GetLayout() { return FGridView->RowLayout(); }

TvlGridCardViewRow* TvlGridCardViewRowLayoutObject::GetRow(Integer AIndex) {
  if (AIndex < 0 || AIndex >= GetRowCount()) return nullptr;
  return FGridView->Rows(AIndex);
}

Integer TvlGridCardViewRowLayoutObject::GetRowCount() { return FGridView->RowCount(); }

// Here the structure index is the row's own index in the view.
Integer TvlGridCardViewRowLayoutObject::GetRowIndex(TvlGridCardViewRow* ARow) { return ARow->Index(); }

void TvlGridCardViewRowLayoutObject::LayerIndexChanged() {
  if (Assigned(FOnLayerIndexChanged)) FOnLayerIndexChanged(this);
}

void TvlGridCardViewRowLayoutObject::Changed() { FGridView->Changed(vcSize); }

// Missing layers are filled with zero counts. For example, {2} with a row added to layer 3 becomes
// {2,0,0,1}. A negative index is ignored.
void TvlGridCardViewRowLayoutObject::AddLayerRow(Integer ALayerIndex) {
  if (ALayerIndex < 0) return;
  if (ALayerIndex >= LayerCount()) FLayerRowCounts.resize(size_t(ALayerIndex) + 1, 0);
  ++FLayerRowCounts[size_t(ALayerIndex)];
}

void TvlGridCardViewRowLayoutObject::RemoveLayerRow(Integer ALayerIndex) {
  if (ALayerIndex < 0 || ALayerIndex >= LayerCount()) return;
  // A layer whose count drops to zero is erased, so every later layer index shifts down by one.
  if (--FLayerRowCounts[size_t(ALayerIndex)] <= 0) FLayerRowCounts.erase(FLayerRowCounts.begin() + ALayerIndex);
}

// The layer is split before AIndexInLayer: {4} broken at (0,1) gives {1,3}. Index 0 or an index
// past the end changes nothing. Listeners hear of the layer change before the view hears of the
// size change.
void TvlGridCardViewRowLayoutObject::BreakLayer(Integer ALayerIndex, Integer AIndexInLayer) {
  if (AIndexInLayer <= 0 || ALayerIndex < 0 || ALayerIndex >= LayerCount()) return;
  const Integer Count = FLayerRowCounts[size_t(ALayerIndex)];
  if (AIndexInLayer >= Count) return;
  FLayerRowCounts[size_t(ALayerIndex)] = AIndexInLayer;
  FLayerRowCounts.insert(FLayerRowCounts.begin() + ALayerIndex + 1, Count - AIndexInLayer);
  LayerIndexChanged();
  Changed();
}

void TvlGridCardViewRowLayoutObject::MergeLayer(Integer ALayerIndex) {
  // Layer ALayerIndex is joined onto the previous one: {1,3} merged at 1 gives {4}. Layer 0 has no
  // previous layer, so it is left alone.
  if (ALayerIndex <= 0 || ALayerIndex >= LayerCount()) return;
  FLayerRowCounts[size_t(ALayerIndex) - 1] += FLayerRowCounts[size_t(ALayerIndex)];
  FLayerRowCounts.erase(FLayerRowCounts.begin() + ALayerIndex);
  LayerIndexChanged();
  Changed();
}

void TvlGridCardViewRowLayoutObject::SetBeginsLayer(TvlGridCardViewRow* ARow, Boolean Value) {
  const TvlGridCardRowPosition P = GetPosition(ARow);
  // Nothing happens when the row is not found or already begins, or does not begin, a layer as
  // asked. Otherwise the row's layer is split at the row or merged into the previous layer.
  if (P.LayerIndex < 0 || (P.IndexInLayer == 0) == Value) return;
  if (Value)
    BreakLayer(P.LayerIndex, P.IndexInLayer);
  else
    MergeLayer(P.LayerIndex);
}

void TvlGridCardViewRowLayoutObject::SetLayerIndex(TvlGridCardViewRow* ARow, Integer AValue, Boolean ANewLayer,
                                                   Boolean AMoveSubItems) {
  // A value of LayerCount() means a new layer appended at the end.
  AValue = std::clamp(AValue, 0, LayerCount());
  Integer L = GetLayerIndex(ARow);
  // Staying in the same layer is a no-op unless a new layer was asked for and the row shares its
  // layer.
  if (L == AValue && !(ANewLayer && LayerRowCount(L) > 1)) return;
  FGridView->BeginUpdate();
  // The lock makes RowMoved ignore the index changes made below; the Finally releases it before
  // EndUpdate, even on an exception.
  ARow->SetLockPositionSync(true);
  Finally End([&] {
    ARow->SetLockPositionSync(false);
    FGridView->EndUpdate();
  });
  const Boolean InView = ARow->GridView() != nullptr;
  std::vector<TvlGridCardViewRow*> SubItems;
  std::unique_ptr<TvlGridCardRowLayoutObject, void (*)(TvlGridCardRowLayoutObject*)> Block(
      nullptr, [](TvlGridCardRowLayoutObject* P) { Free(P); });
  if (InView) {
    // The sub-items and their layer grouping are captured before the counts change, so MoveRows
    // can rebuild the same block structure at the target.
    ARow->GetSubItems(SubItems, AMoveSubItems);
    Block.reset(New<TvlGridCardRowLayoutObject>());
    Block->SetLayout(GetLayout());
    Block->Fill(SubItems);
  }
  if (AValue == LayerCount()) {
    // An empty layer is appended or inserted. An insertion at or before the old layer shifts that
    // old layer's index by one.
    FLayerRowCounts.push_back(0);
  } else if (ANewLayer) {
    FLayerRowCounts.insert(FLayerRowCounts.begin() + AValue, 0);
    if (L != -1 && L >= AValue) ++L;
  }
  // P starts just after the last row of the target layer.
  Integer P = LayerFirstRowIndex(AValue) + LayerRowCount(AValue);
  if (AMoveSubItems && ARow->Kind() == rkCategory && P < GetRowCount() && GetRow(P)->CategoryRow()) {
    // A category block never lands among another category's items.
    for (Integer I = P - 1; I >= 0; --I) {
      TvlGridCardViewRow* Row = GetRow(I);
      // The walk goes back to the nearest category row or layer start, so the block lands before
      // it.
      if (Row->Kind() == rkCategory || IsFirstInLayer(Row)) {
        P = I;
        break;
      }
    }
  }
  // The row leaves its old index before landing, so targets after it move down by one. For
  // example, a row at index 1 with P 5 goes to 4.
  if (P > ARow->Index() && ARow->Index() >= 0) --P;
  AddLayerRow(AValue);
  // The row is added to its new layer before the old one is decremented, so an emptied old layer
  // is erased only after the target index is settled.
  if (L != -1) RemoveLayerRow(L);
  if (InView) {
    // Only rows in a view are physically moved; otherwise only the layer counts change and
    // listeners are told.
    MoveRows(SubItems, Block.get(), P);
    LayerIndexChanged();
    Changed();
  } else {
    LayerIndexChanged();
  }
}

void TvlGridCardViewRowLayoutObject::MoveRows(const std::vector<TvlGridCardViewRow*>& ARows,
                                              TvlGridCardRowLayoutObject* ALayout, Integer AIndex) {
  if (ARows.empty()) return;
  FGridView->BeginUpdate();
  Finally End([&] { FGridView->EndUpdate(); });
  for (size_t I = 0; I < ARows.size(); ++I) {
    TvlGridCardViewRow* Row = ARows[I];
    if (I == 0) {
      // The first row goes straight to AIndex through the base SetIndex, bypassing the row class's
      // own index handling.
      Row->TvlCustomGridTableItem::SetIndex(AIndex);
      continue;
    }
    // Each row goes right after the block's previous row (a row taken from
    // before it shifts the previous one down).
    TvlGridCardViewRow* Prev = ARows[I - 1];
    // For example, with the previous row at 5, a row taken from 3 targets 5 and a row taken from 8
    // targets 6.
    const Integer Target = Row->Index() < Prev->Index() ? Prev->Index() : Prev->Index() + 1;
    Row->TvlCustomGridTableItem::SetIndex(Target);
    // F is where the block's first row now lies and J is the row's layer within the block. A row
    // that began a layer in the block splits the current layer after Prev and gets layer F+J as a
    // new layer.
    const Integer F = GetLayerIndex(ARows[0]);
    const Integer J = ALayout->GetLayerIndex(Row);
    const Boolean Begins = ALayout->IsFirstInLayer(Row);
    if (Begins && !IsLastInLayer(Prev)) BreakLayer(F + J - 1, GetIndexInLayer(Row) + 1);
    SetLayerIndex(Row, F + J, Begins, false);
  }
}

void TvlGridCardViewRowLayoutObject::SetIndexInLayer(TvlGridCardViewRow* ARow, Integer AValue,
                                                     Boolean AMoveSubItems) {
  const Integer Layer = GetLayerIndex(ARow);
  if (Layer < 0) return;
  // The index is clamped to the layer, then the row moves to the matching absolute index.
  AValue = std::clamp(AValue, 0, LayerRowCount(Layer) - 1);
  ARow->MoveTo(LayerFirstRowIndex(Layer) + AValue, AMoveSubItems);
}

void TvlGridCardViewRowLayoutObject::SetPosition(TvlGridCardViewRow* ARow, const TvlGridCardRowPosition& APosition) {
  // A field of -1 is left as it is. The layer is set first, so the index applies within the new
  // layer.
  if (APosition.LayerIndex != -1) SetLayerIndex(ARow, APosition.LayerIndex, false, false);
  if (APosition.IndexInLayer != -1) SetIndexInLayer(ARow, APosition.IndexInLayer, false);
}

void TvlGridCardViewRowLayoutObject::SetCoordinates(TvlGridCardViewRow* ARow,
                                                    const TvlGridCardRowCoordinates& ACoordinates) {
  SetPosition(ARow, CoordinatesToPosition(GetLayout(), ACoordinates));
}

void TvlGridCardViewRowLayoutObject::RowAdded(TvlGridCardViewRow* ARow) {
  // A horizontal layout gives each new row its own layer at the end, while a vertical one adds it
  // to the last layer, or to layer 0 when there are none.
  if (GetLayout() == rlHorizontal)
    SetLayerIndex(ARow, LayerCount(), false, false);
  else
    SetLayerIndex(ARow, std::max(0, LayerCount() - 1), false, false);
}

void TvlGridCardViewRowLayoutObject::RowRemoved(Integer AOldIndex) {
  // The old index is resolved against counts that still include the removed row.
  RemoveLayerRow(GetPositionOfIndex(AOldIndex).LayerIndex);
  LayerIndexChanged();
}

void TvlGridCardViewRowLayoutObject::RowMoved(TvlGridCardViewRow* ARow, Integer AOldIndex) {
  // Moves made inside SetLayerIndex are ignored because that method has already adjusted the
  // counts.
  if (ARow->LockPositionSync()) return;
  // The old layer is computed before the add, since adding can insert a layer and shift later
  // indices.
  const Integer L = GetPositionOfIndex(AOldIndex).LayerIndex;
  AddLayerRow(GetPositionOfIndex(ARow->Index()).LayerIndex);
  RemoveLayerRow(L);
  LayerIndexChanged();
}

// --- The view's visible rows ------------------------------------------------------------------

void TvlGridCardViewVisibleRowLayoutObject::Create(TvlGridCardView* AGridView) {
  inherited::Create();
  FGridView = AGridView;
}

TvlGridCardViewRowLayout TvlGridCardViewVisibleRowLayoutObject::GetLayout() { return FGridView->RowLayout(); }

TvlGridCardViewRow* TvlGridCardViewVisibleRowLayoutObject::GetLastVisibleSubItem(TvlGridCardViewRow* ARow) {
  std::vector<TvlGridCardViewRow*> SubItems;
  ARow->GetSubItems(SubItems, true);
  // The search runs from the end for the last sub-item present in this visible layout, so hidden
  // trailing sub-items are skipped.
  for (auto It = SubItems.rbegin(); It != SubItems.rend(); ++It)
    if (GetRowIndex(*It) >= 0) return *It;
  return nullptr;
}

Integer TvlGridCardViewVisibleRowLayoutObject::GetLayerCount(TvlGridCardViewRow* ARow) {
  TvlGridCardViewRow* Last = GetLastVisibleSubItem(ARow);
  if (!Last || GetLayerIndex(ARow) < 0) return 0;
  // This counts the layers from ARow's layer to its last visible sub-item's layer, inclusive, and
  // gives 0 when either is absent.
  return GetLayerIndex(Last) - GetLayerIndex(ARow) + 1;
}

Boolean TvlGridCardViewVisibleRowLayoutObject::IsWholeLayer(TvlGridCardViewRow* ARow) {
  if (!IsFirstInLayer(ARow)) return false;
  TvlGridCardViewRow* Last = GetLastVisibleSubItem(ARow);
  // A row covers a whole layer when it starts the layer and its visible block reaches that layer's
  // end or goes past it.
  return Last && (GetLayerIndex(Last) > GetLayerIndex(ARow) || IsLastInLayer(Last));
}

// --- The controller ---------------------------------------------------------------------------

TvlGridCardRowLayoutClass TvlGridCardViewRowLayoutController::GetCardRowLayoutClass() {
  if (IsHorizontalLayout()) return ClassOf<TvlGridCardRowHorizontalLayout>();
  return ClassOf<TvlGridCardRowVerticalLayout>();
}

TvlGridCardRowLayout* TvlGridCardViewRowLayoutController::CreateCardRowLayout(TvlGridCardViewInfo* ACardViewInfo) {
  // The simple flag comes from the structure object, not the visible one.
  return CreateFrom(GetCardRowLayoutClass(), &TvlGridCardRowLayout::Create, ACardViewInfo, IsSimpleLayout());
}

void TvlGridCardViewRowLayoutController::Create(TvlGridCardView* AGridView) {
  inherited::Create();
  FGridView = AGridView;
  FLayoutObject = New<TvlGridCardViewRowLayoutObject>(AGridView);
  // Every layer change in the structure triggers a rebuild of the visible layout.
  FLayoutObject->SetOnLayerIndexChanged(TNotifyEvent(this, &TvlGridCardViewRowLayoutController::LayerIndexChanged));
  FVisibleLayoutObject = New<TvlGridCardViewVisibleRowLayoutObject>(AGridView);
}

void TvlGridCardViewRowLayoutController::Destroy() {
  // Both objects are freed and nulled, the visible one first, before the inherited teardown.
  FreeAndNil(FVisibleLayoutObject);
  FreeAndNil(FLayoutObject);
  inherited::Destroy();
}

Boolean TvlGridCardViewRowLayoutController::IsHorizontalLayout() { return FGridView->RowLayout() == rlHorizontal; }
Boolean TvlGridCardViewRowLayoutController::IsSimpleLayout() { return FLayoutObject->IsSimpleLayout(); }
Boolean TvlGridCardViewRowLayoutController::IsWholeLine(TvlGridCardViewRow* ARow) {
  // Whole-line checks use the visible layout, while coordinates and positions below come from the
  // structure unless named Visible.
  return FVisibleLayoutObject->IsWholeLine(ARow);
}
TvlGridCardRowCoordinates TvlGridCardViewRowLayoutController::GetCoordinates(TvlGridCardViewRow* ARow) {
  return FLayoutObject->GetCoordinates(ARow);
}
TvlGridCardRowPosition TvlGridCardViewRowLayoutController::GetPosition(TvlGridCardViewRow* ARow) {
  return FLayoutObject->GetPosition(ARow);
}
TvlGridCardRowCoordinates TvlGridCardViewRowLayoutController::GetVisibleCoordinates(TvlGridCardViewRow* ARow) {
  return FVisibleLayoutObject->GetCoordinates(ARow);
}
TvlGridCardRowPosition TvlGridCardViewRowLayoutController::GetVisiblePosition(TvlGridCardViewRow* ARow) {
  return FVisibleLayoutObject->GetPosition(ARow);
}
void TvlGridCardViewRowLayoutController::SetCoordinates(TvlGridCardViewRow* ARow, Integer AColIndex,
                                                        Integer ARowIndex) {
  TvlGridCardRowCoordinates C;
  C.ColIndex = AColIndex;
  C.RowIndex = ARowIndex;
  SetCoordinates(ARow, C);
}
void TvlGridCardViewRowLayoutController::SetCoordinates(TvlGridCardViewRow* ARow,
                                                        const TvlGridCardRowCoordinates& ACoordinates) {
  FLayoutObject->SetCoordinates(ARow, ACoordinates);
}
void TvlGridCardViewRowLayoutController::SetPosition(TvlGridCardViewRow* ARow, Integer ALayerIndex,
                                                     Integer AIndexInLayer) {
  TvlGridCardRowPosition P;
  P.LayerIndex = ALayerIndex;
  P.IndexInLayer = AIndexInLayer;
  FLayoutObject->SetPosition(ARow, P);
}
Boolean TvlGridCardViewRowLayoutController::GetBeginsLayer(TvlGridCardViewRow* ARow) {
  return FLayoutObject->IsFirstInLayer(ARow);
}
void TvlGridCardViewRowLayoutController::SetBeginsLayer(TvlGridCardViewRow* ARow, Boolean Value) {
  FLayoutObject->SetBeginsLayer(ARow, Value);
}

void TvlGridCardViewRowLayoutController::RowIndexChanged(TvlGridCardViewRow* ARow, Integer AOldIndex) {
  // An old index of -1 means the row was added and a new index of -1 means it was removed;
  // anything else is a move.
  if (AOldIndex == -1)
    FLayoutObject->RowAdded(ARow);
  else if (ARow->Index() == -1)
    FLayoutObject->RowRemoved(AOldIndex);
  else
    FLayoutObject->RowMoved(ARow, AOldIndex);
}

void TvlGridCardViewRowLayoutController::RefreshVisibleLayoutObject() {
  std::vector<TvlGridCardViewRow*> Rows;
  // The visible layout is fully refilled from the view's visible rows each time.
  for (Integer I = 0; I < FGridView->VisibleRowCount(); ++I) Rows.push_back(FGridView->VisibleRows(I));
  FVisibleLayoutObject->Fill(Rows);
}

void TvlGridCardViewRowLayoutController::LayerIndexChanged(TObject*) { RefreshVisibleLayoutObject(); }

TvlGridCardViewRow* TvlGridCardViewRowLayoutController::FindNextRow(TvlGridCard* ACard, TvlGridCardViewRow* ARow,
                                                                    Boolean AInLayer, Boolean AGoForward,
                                                                    Boolean AGoOnCycle, Boolean& ACycled) {
  ACycled = false;
  // A temporary layout of this card's visible rows is built for each search and freed by the
  // Finally.
  auto* Layout = New<TvlGridCardVisibleRowLayoutObject>(ACard);
  Finally FreeLayout([&] { Free(Layout); });
  std::vector<TvlGridCardViewRow*> Candidates;
  if (AInLayer)
    Layout->GetLayerRows(ARow, Candidates);
  else
    Layout->GetRowsAtOffset(ARow, Candidates);
  auto It = std::find(Candidates.begin(), Candidates.end(), ARow);
  // A row not among the candidates starts the search as if nothing were focused.
  const Integer From = It == Candidates.end() ? -1 : Integer(It - Candidates.begin());
  const Integer Found = FindNextCandidate(From, Integer(Candidates.size()), AGoForward, AGoOnCycle, ACycled,
                                          [&](Integer I) { return Candidates[size_t(I)]->CanFocus(ACard); });
  return Found < 0 ? nullptr : Candidates[size_t(Found)];
}

TvlGridCardViewRow* TvlGridCardViewRowLayoutController::FindNextRowHorizontally(TvlGridCard* ACard,
                                                                                TvlGridCardViewRow* ARow,
                                                                                Boolean AGoForward,
                                                                                Boolean AGoOnCycle, Boolean& ACycled) {
  // Horizontal movement stays within a layer in a horizontal layout. In a vertical layout it
  // crosses layers at the same line offset.
  return FindNextRow(ACard, ARow, IsHorizontalLayout(), AGoForward, AGoOnCycle, ACycled);
}

TvlGridCardViewRow* TvlGridCardViewRowLayoutController::FindNextRowVertically(TvlGridCard* ACard,
                                                                              TvlGridCardViewRow* ARow,
                                                                              Boolean AGoForward, Boolean AGoOnCycle,
                                                                              Boolean& ACycled) {
  // This is the reverse of FindNextRowHorizontally: vertical movement stays within a layer only in
  // a vertical layout.
  return FindNextRow(ACard, ARow, !IsHorizontalLayout(), AGoForward, AGoOnCycle, ACycled);
}
