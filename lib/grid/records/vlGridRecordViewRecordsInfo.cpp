/*
 * Lays out and tracks the records shown in a grid's records area, with one record view info per
 * visible position held in FItems. Each record view info links itself to its record only when the
 * record has no view info yet, and unlinks on destroy or re-showing only if that link is still its
 * own. MainCalculate wraps bounds calculation in BeforeCalculate/AfterCalculate, which create and
 * free every item's editor view data. Offset scrolls by whole records: leaving view infos are
 * unlinked and handed to ReuseOrCreateItem for the entering records, and leftovers are freed.
 * BeginReuse/GetItem/EndReuse reuse view infos the same way for a full layout.
 */
#include "lib/grid/records/vlGridRecordViewRecordsInfo.h"

#include <algorithm>
#include <cstdlib>

#include "lib/foundation/vlGeometry.h"
#include "lib/grid/records/vlGridRecordView.h"
#include "lib/grid/records/vlGridRecordViewCells.h"
#include "lib/grid/records/vlGridRecordViewHitTests.h"
#include "lib/grid/records/vlGridRecordViewItem.h"
#include "lib/grid/records/vlGridRecordViewOptions.h"
#include "lib/grid/records/vlGridRecordViewPainters.h"
#include "lib/grid/records/vlGridRecordViewRecords.h"
#include "platform/rtl/Finally.h"
#include "platform/rtl/Exceptions.h"

CL_IMPLEMENT_CLASS(TvlCustomGridRecordViewInfo)
CL_IMPLEMENT_CLASS(TvlCustomGridRecordsViewInfo)

// --- Record view info ---------------------------------------------------------------------------

void TvlCustomGridRecordViewInfo::Create(TvlCustomGridRecordsViewInfo* ARecordsViewInfo,
                                         TvlCustomGridRecord* ARecord) {
  // The base is built against the table view info reached through the records view info, so
  // ARecordsViewInfo must not be nil.
  inherited::Create(ARecordsViewInfo->GridViewInfo());
  FRecordsViewInfo = ARecordsViewInfo;
  FRecord = ARecord;
  if (FRecord) {
    // A record that already has a view info keeps it; the flag then stops this one from taking or
    // dropping the record's link.
    FIsRecordViewInfoAssigned = FRecord->ViewInfo() != nullptr;
    if (!FIsRecordViewInfoAssigned) FRecord->SetViewInfo(this);
  }
}

void TvlCustomGridRecordViewInfo::Destroy() {
  // Unlinks only a link this view info made and that still points here, so a view info that took
  // over the record is left alone.
  if (FRecord && !FIsRecordViewInfoAssigned && FRecord->ViewInfo() == this) FRecord->SetViewInfo(nullptr);
  inherited::Destroy();
}

void TvlCustomGridRecordViewInfo::SetGridRecord(TvlCustomGridRecord* Value) {
  FRecord = Value;
  if (!Value) return;
  // Unlike Create, this always takes over the record's link, even if another view info held it; a
  // nil Value only clears FRecord and leaves the flag as it was.
  FIsRecordViewInfoAssigned = false;
  Value->SetViewInfo(this);
}

void TvlCustomGridRecordViewInfo::ShowRecord(TvlCustomGridRecord* ARecord) {
  // Same release rule as Destroy, so the old record never points at a view info that now shows
  // another record.
  if (FRecord && !FIsRecordViewInfoAssigned && FRecord->ViewInfo() == this) FRecord->SetViewInfo(nullptr);
  FRecord = ARecord;
  FIsRecordViewInfoAssigned = false;
  if (FRecord) {
    FIsRecordViewInfoAssigned = FRecord->ViewInfo() != nullptr;
    if (!FIsRecordViewInfoAssigned) FRecord->SetViewInfo(this);
  }
  // Expanded, Selected and the expand button belong to the old record; clearing them plus
  // ForgetCalculation makes the next calculation start fresh for ARecord.
  FExpandedCalculated = false;
  FSelectedCalculated = false;
  FExpandButtonBounds = TRect{};
  ForgetCalculation();
}

void TvlCustomGridRecordViewInfo::CalculateExpandButtonBounds(TRect& R) { AbstractError(); }

Boolean TvlCustomGridRecordViewInfo::CalculateSelected() {
  // With no record nothing is drawn selected; the answer is cached by Selected until MainCalculate
  // or ShowRecord clears it.
  return FRecord && GridView()->DrawRecordSelected(FRecord);
}

// Positions below the records view info's VisibleCount count as fully shown; Index is found by a
// linear search of the list.
Boolean TvlCustomGridRecordViewInfo::GetFullyVisible() { return Index() < FRecordsViewInfo->VisibleCount(); }

Boolean TvlCustomGridRecordViewInfo::GetHideFocusRectOnExit() {
  return GridView()->TableOptionsSelection()->HideFocusRectOnExit();
}

Boolean TvlCustomGridRecordViewInfo::HasFocusRect() {
  // The record draws its own focus rectangle unless its cells take focus, that is, it has a record
  // whose cells can focus and invert-select is off.
  return !(FRecord && FRecord->CanFocusCells() && !GridView()->TableOptionsSelection()->InvertSelect());
}

Boolean TvlCustomGridRecordViewInfo::IsClickHitTest(TvlCustomGridHitTest* AHitTest) {
  return GridView()->Controller()->IsClickHitTest(AHitTest);
}

Boolean TvlCustomGridRecordViewInfo::Click(TvlCustomGridHitTest* AHitTest, TMouseButton AButton,
                                           TShiftState AShift) {
  // A double click is answered at once without changing focus.
  if (AShift.Contains(ssDouble)) return true;
  TvlCustomGridTableView* View = GridView();
  // The hold keeps the view reachable while focusing runs handlers; IsDestroying afterwards tells
  // the caller the view is going away.
  TDispatchHold Hold(View);  // the focusing handlers may free the view
  View->Controller()->FocusRecordOnClick(FRecord, AShift);
  return !View->IsDestroying();
}

TRect TvlCustomGridRecordViewInfo::GetBoundsForInvalidate(TvlCustomGridTableItem* AItem) {
  // A nil item means the whole record; otherwise the descendant's GetBoundsForItem decides, which
  // is an empty rectangle in the base.
  return AItem ? GetBoundsForItem(AItem) : Bounds;
}

void TvlCustomGridRecordViewInfo::MainCalculate(Integer ALeftBound, Integer ATopBound) {
  // Only Selected is forgotten here; Expanded stays cached until ShowRecord.
  FSelectedCalculated = false;
  Calculate(ALeftBound, ATopBound, Width(), Height());
  // Non-expandable records skip this, so FExpandButtonBounds keeps whatever it held before.
  if (FRecord && FRecord->Expandable()) CalculateExpandButtonBounds(FExpandButtonBounds);
}

void TvlCustomGridRecordViewInfo::Recalculate() {
  // BeforeRecalculation makes the records view info re-read the mouse position and forget the
  // incremental-search cell before the record is laid out again at its current top-left.
  BeforeRecalculation();
  MainCalculate(Bounds.Left, Bounds.Top);
  AfterRecalculation();
}

TBitmap* TvlCustomGridRecordViewInfo::GetBackgroundBitmap() { return FRecordsViewInfo->BackgroundBitmap(); }

// The height comes from the view-info cache while it keeps one for the
// record; otherwise it is measured and kept there.
Integer TvlCustomGridRecordViewInfo::GetHeight() {
  TvlCustomGridViewInfoCache* Cache = GridView()->ViewInfoCache();
  TvlCustomGridTableViewInfoCacheItem* Item = nullptr;
  // The record's index must lie inside the cache, and the entry must be of the table cache-item
  // class; otherwise there is no cache item and the height is measured each time.
  if (Cache && FRecord && FRecord->Index() >= 0 && FRecord->Index() < Cache->Count())
    if (TvlCustomGridViewInfoCacheItem* Any = Cache->Items(FRecord->Index());
        Is<TvlCustomGridTableViewInfoCacheItem>(Any))  // every row asks: the class chain
      Item = static_cast<TvlCustomGridTableViewInfoCacheItem*>(Any);
  // A stored height skips measuring; on a miss the measured height is stored so the next call
  // returns it directly.
  if (Item && Item->IsHeightAssigned()) return Item->Height();
  const Integer Result = CalculateHeight();
  if (Item) Item->SetHeight(Result);
  return Result;
}

TClass TvlCustomGridRecordViewInfo::GetHitTestClass() { return ClassOf<TvlGridRecordHitTest>(); }

void TvlCustomGridRecordViewInfo::InitHitTest(TvlCustomGridHitTest* AHitTest) {
  inherited::InitHitTest(AHitTest);
  // Only record hit tests receive the record; other hit test classes get just the base
  // initialisation.
  if (auto* H = dynamic_cast<TvlGridRecordHitTest*>(AHitTest)) H->SetGridRecord(FRecord);
}

Boolean TvlCustomGridRecordViewInfo::GetVisible() { return Index() < FRecordsViewInfo->VisibleCount(); }

void TvlCustomGridRecordViewInfo::OffsetBounds(Integer AOffsetX, Integer AOffsetY) {
  inherited::OffsetBounds(AOffsetX, AOffsetY);
  // The expand button moves with the record so hit tests on it stay in place after scrolling.
  FExpandButtonBounds = vlOffsetRect(FExpandButtonBounds, AOffsetX, AOffsetY);
}

void TvlCustomGridRecordViewInfo::BeforeRecalculation() {
  // The records view info's step runs before the inherited one.
  FRecordsViewInfo->BeforeItemRecalculation();
  inherited::BeforeRecalculation();
}

Boolean TvlCustomGridRecordViewInfo::MouseDown(TvlCustomGridHitTest* AHitTest, TMouseButton AButton,
                                               TShiftState AShift) {
  Boolean Result = inherited::MouseDown(AHitTest, AButton, AShift);
  // A left click on the expand button toggles expansion and counts as handled, even without a
  // focused site.
  if (!Result && AButton == mbLeft && dynamic_cast<TvlGridExpandButtonHitTest*>(AHitTest) && FRecord) {
    FRecord->ToggleExpanded();
    return true;
  }
  // Middle clicks never focus; other clicks do only when the controller accepts the hit test and
  // the grid site has focus.
  if (!Result && AButton != mbMiddle && IsClickHitTest(AHitTest)) {
    TvlGridSite* Site = GridViewInfo()->Site();
    if (Site && Site->Focused()) Result = Click(AHitTest, AButton, AShift);
  }
  return Result;
}

Boolean TvlCustomGridRecordViewInfo::Expanded() {
  if (!FExpandedCalculated) {
    // Read from the record once and kept until ShowRecord; no record means not expanded.
    FExpanded = FRecord && FRecord->Expanded();
    FExpandedCalculated = true;
  }
  return FExpanded;
}

Boolean TvlCustomGridRecordViewInfo::Focused() { return FRecord && GridView()->DrawRecordFocused(FRecord); }

TvlCustomGridTableView* TvlCustomGridRecordViewInfo::GridView() const { return FRecordsViewInfo->GridView(); }

TvlCustomGridTableViewInfo* TvlCustomGridRecordViewInfo::GridViewInfo() const {
  return FRecordsViewInfo->GridViewInfo();
}

// Linear search, so -1 is returned for a view info not in the list, such as one waiting for reuse.
Integer TvlCustomGridRecordViewInfo::Index() const { return FRecordsViewInfo->IndexOf(this); }

Boolean TvlCustomGridRecordViewInfo::Selected() {
  if (!FSelectedCalculated) {
    FSelected = CalculateSelected();
    FSelectedCalculated = true;
  }
  return FSelected;
}

// --- Records view info --------------------------------------------------------------------------

void TvlCustomGridRecordsViewInfo::Create(TvlCustomGridTableViewInfo* AGridViewInfo) {
  inherited::Create();
  FGridViewInfo = AGridViewInfo;
}

void TvlCustomGridRecordsViewInfo::Destroy() {
  // Leftover reusable view infos are freed first, then every listed entry from the end.
  EndReuse();
  TruncateTo(0);
  inherited::Destroy();
}

TvlCustomGridTableView* TvlCustomGridRecordsViewInfo::GridView() const {
  return static_cast<TvlCustomGridTableView*>(FGridViewInfo->GridView());
}

TvlCanvas* TvlCustomGridRecordsViewInfo::Canvas() const { return FGridViewInfo->Canvas(); }

void TvlCustomGridRecordsViewInfo::BeforeCalculate() {
  // Read once per calculation and kept for the record view infos to use while painting.
  FBackgroundBitmap = GetBackgroundBitmap();
  FIsIncSearchingCellViewInfoCalculated = false;  // its cell may not outlive the calculation
  // The editing controller is told only when the table view info may change the site's visibility;
  // AfterCalculate checks the same condition.
  if (FGridViewInfo->CanChangeSiteVisibility()) GridView()->Controller()->EditingController()->BeforeViewInfoCalculate();
  TvlCustomGridTableView* View = GridView();
  // Every item gets editor view data shared by its cells for this calculation; AfterCalculate
  // frees it, so the two calls must be paired.
  for (Integer I = 0; I < View->ItemCount(); ++I) View->Items(I)->CreateCellsEditViewData();
}

void TvlCustomGridRecordsViewInfo::AfterCalculate() {
  TvlCustomGridTableView* View = GridView();
  for (Integer I = 0; I < View->ItemCount(); ++I) View->Items(I)->FreeCellsEditViewData();
  if (FGridViewInfo->CanChangeSiteVisibility()) View->Controller()->EditingController()->AfterViewInfoCalculate();
}

void TvlCustomGridRecordsViewInfo::BeforeItemRecalculation() {
  FGridViewInfo->UpdateMousePos();
  // A record recalculation may rebuild its cells, so the cached search cell is looked up again.
  FIsIncSearchingCellViewInfoCalculated = false;
}

// Offsetting also replaces cells, so the cached search cell is forgotten.
void TvlCustomGridRecordsViewInfo::BeforeOffset() { FIsIncSearchingCellViewInfoCalculated = false; }

void TvlCustomGridRecordsViewInfo::CalculateBounds() {
  // The content bounds are derived after the bounds, since the base content bounds copy FBounds.
  CalculateBounds(FBounds);
  CalculateContentBounds(FContentBounds);
}

void TvlCustomGridRecordsViewInfo::CalculateBounds(TRect& R) { R = FGridViewInfo->ClientBounds(); }

TvlGridTableDataCellViewInfo* TvlCustomGridRecordsViewInfo::FindIncSearchingCellViewInfo(Boolean& AFound) {
  TvlCustomGridTableController* Controller = GridView()->Controller();
  // When no incremental search runs, nil is a final answer and may be cached.
  AFound = true;
  if (!Controller->IsIncSearching() || !Controller->IncSearchingItem()) return nullptr;
  auto* Result =
      dynamic_cast<TvlGridTableDataCellViewInfo*>(Controller->IncSearchingItem()->FocusedCellViewInfo());
  // While searching, a focused cell that is not a data cell view info gives nil with AFound false,
  // so the lookup repeats on the next call.
  AFound = Result != nullptr;
  return Result;
}

TvlGridTableDataCellViewInfo* TvlCustomGridRecordsViewInfo::IncSearchingCellViewInfo() {
  if (!FIsIncSearchingCellViewInfoCalculated) {
    Boolean Found = false;
    FIncSearchingCellViewInfo = FindIncSearchingCellViewInfo(Found);
    // Only a found answer is cached; a miss during a search is retried next time.
    FIsIncSearchingCellViewInfoCalculated = Found;
  }
  return FIncSearchingCellViewInfo;
}

void TvlCustomGridRecordsViewInfo::GetCellVisibleBounds(TvlCustomGridCellViewInfo* ACell, TRect& R) {
  R = FGridViewInfo->ScrollableAreaBounds();
}

Boolean TvlCustomGridRecordsViewInfo::GetAutoRecordHeight() {
  // Heights follow content when cells auto-size or the view supplies cell heights.
  return GridView()->TableOptionsView()->CellAutoHeight() || GridView()->HasGetCellHeight();
}

TBitmap* TvlCustomGridRecordsViewInfo::GetBackgroundBitmap() {
  return GridView()->BackgroundBitmaps()->GetBitmap(1);
}

Integer TvlCustomGridRecordsViewInfo::GetItemLeftBound(Integer AIndex) { AbstractError(); }
Integer TvlCustomGridRecordsViewInfo::GetItemsOffset(Integer ARecordCountDelta) { AbstractError(); }
Integer TvlCustomGridRecordsViewInfo::GetItemTopBound(Integer AIndex) { AbstractError(); }
void TvlCustomGridRecordsViewInfo::OffsetItem(Integer AIndex, Integer AOffset) { AbstractError(); }

void TvlCustomGridRecordsViewInfo::ControlFocusChanged() {
  for (TvlCustomGridRecordViewInfo* Item : FItems)
    if (Item) Item->ControlFocusChanged();
}

void TvlCustomGridRecordsViewInfo::VisibilityChanged(Boolean AVisible) {
  for (TvlCustomGridRecordViewInfo* Item : FItems)
    if (Item) Item->VisibilityChanged(AVisible);
}

// Reuse drops the last entries on scrolling up, as they leave the screen;
// when the records end inside the area (the last record shown whole) none
// leaves, so the area is laid out anew instead.
Boolean TvlCustomGridRecordsViewInfo::CanOffset(Integer ARecordCountDelta) {
  // Example: with 10 entries, a shift of 3 can reuse 7 view infos, but a shift of 10 or more
  // leaves none, so a full layout is used.
  if (FItems.empty() || std::abs(ARecordCountDelta) >= Count()) return false;
  if (ARecordCountDelta < 0 && FVisibleCount >= Count()) {
    TvlCustomGridRecord* Last = FItems.back() ? FItems.back()->GridRecord() : nullptr;
    // Going down, the last record is the view data's last record; going up, the list runs toward
    // index 0.
    const Integer LastIndex = FGridViewInfo->CalculateDown() ? GridView()->ViewData()->RecordCount() - 1 : 0;
    if (!Last || Last->Index() == LastIndex) return false;
  }
  return true;
}

TvlCustomGridHitTest* TvlCustomGridRecordsViewInfo::GetHitTest(const TPoint& P) {
  for (TvlCustomGridRecordViewInfo* Item : FItems) {
    if (!Item) continue;
    TvlCustomGridRecord* R = Item->GridRecord();
    if (Item->HasExpandButtonHitTest() && R && R->Expandable() &&
        vlPointInRect(Item->GetExpandButtonAreaBounds(), P)) {
      // The expand button is checked before the item's own hit test, and the first item in list
      // order that answers wins.
      TvlCustomGridHitTest* Result = TvlCustomGridHitTestClass(ClassOf<TvlGridExpandButtonHitTest>())->Instance(P);
      Item->InitHitTest(Result);
      return Result;
    }
    if (TvlCustomGridHitTest* Result = Item->GetHitTest(P)) return Result;
  }
  return nullptr;
}

TvlCustomGridRecordViewInfo* TvlCustomGridRecordsViewInfo::GetRealItem(TvlCustomGridRecord* ARecord) {
  if (!ARecord || FItems.empty()) return nullptr;
  const Integer First = FGridViewInfo->FirstRecordIndex();
  if (First < 0) return nullptr;
  // Example: first record 20, laying out downward, record 23 sits at position 3; upward, record 17
  // sits at position 3.
  const Integer Position = FGridViewInfo->CalculateDown() ? ARecord->Index() - First : First - ARecord->Index();
  if (Position < 0 || Position >= Count()) return nullptr;
  TvlCustomGridRecordViewInfo* Result = FItems[size_t(Position)];
  // The slot must still show this very record, as a slot may be empty or hold another record after
  // a partial scroll.
  return Result && Result->GridRecord() == ARecord ? Result : nullptr;
}

Integer TvlCustomGridRecordsViewInfo::MaxCount() {
  const Integer First = FGridViewInfo->FirstRecordIndex();
  const Integer Records = GridView()->ViewData()->RecordCount();
  if (First == -1 || Records == 0) return 0;
  // Example: 100 records and first record 95 give 5 positions downward and 96 upward.
  return std::max<Integer>(0, FGridViewInfo->CalculateDown() ? Records - First : First + 1);
}

TvlCustomGridRecord* TvlCustomGridRecordsViewInfo::GetRecordAt(Integer AIndex) {
  if (AIndex < 0 || AIndex >= MaxCount()) return nullptr;
  const Integer First = FGridViewInfo->FirstRecordIndex();
  // Positions count from the first record in the layout direction, matching GetRealItem.
  return GridView()->ViewData()->GetRecordByIndex(FGridViewInfo->CalculateDown() ? First + AIndex : First - AIndex);
}

Integer TvlCustomGridRecordsViewInfo::IndexOf(const TvlCustomGridRecordViewInfo* AItem) const {
  auto It = std::find(FItems.begin(), FItems.end(), AItem);
  return It == FItems.end() ? -1 : static_cast<Integer>(It - FItems.begin());
}

TvlCustomGridRecordViewInfo* TvlCustomGridRecordsViewInfo::CreateItem(Integer AIndex) {
  TvlCustomGridRecord* Record = GetRecordAt(AIndex);
  if (!Record) return nullptr;
  // The view info class comes from the record, so different kinds of records get different view
  // infos.
  ++FMadeItemCount;
  return CreateFrom(ClassAs<TvlCustomGridRecordViewInfo>(Record->RecordViewInfoClass()),
                    &TvlCustomGridRecordViewInfo::Create, this, Record);
}

TvlCustomGridRecordViewInfo* TvlCustomGridRecordsViewInfo::GetItem(Integer AIndex) {
  if (AIndex >= 0 && AIndex < Count()) {
    TvlCustomGridRecordViewInfo* Result = FItems[size_t(AIndex)];
    // An empty slot or one whose record was dropped reads as nil.
    return Result && Result->GridRecord() ? Result : nullptr;
  }
  // Only the next position past the end creates an entry, so descendants must ask for positions in
  // order; any later position gives nil.
  if (AIndex != Count()) return nullptr;
  // During a BeginReuse/EndReuse round, a waiting view info is tried before making a new one.
  TvlCustomGridRecordViewInfo* Result = FReusable.empty() ? CreateItem(AIndex) : ReuseOrCreateItem(AIndex, FReusable);
  if (Result) FItems.push_back(Result);
  return Result;
}

void TvlCustomGridRecordsViewInfo::CalculateItem(TvlCustomGridRecordViewInfo* AItem, Integer AIndex) {
  AItem->MainCalculate(GetItemLeftBound(AIndex), GetItemTopBound(AIndex));
}

void TvlCustomGridRecordsViewInfo::FreeItem(TvlCustomGridRecordViewInfo* AItem) {
  if (!AItem) return;
  ++FFreedItemCount;
  // Freed through the framework; the count feeds FreedItemCount.
  Free(AItem);
}

void TvlCustomGridRecordsViewInfo::TruncateTo(Integer ACount) {
  while (Count() > ACount) {
    // Entries are freed from the end, and each is taken off the list before it is freed.
    TvlCustomGridRecordViewInfo* Item = FItems.back();
    FItems.pop_back();
    FreeItem(Item);
  }
}

TvlCustomGridRecordViewInfo* TvlCustomGridRecordsViewInfo::ReuseOrCreateItem(
    Integer AIndex, std::vector<TvlCustomGridRecordViewInfo*>& AFree) {
  TvlCustomGridRecord* Record = GetRecordAt(AIndex);
  if (!Record) return nullptr;
  for (auto It = AFree.begin(); It != AFree.end(); ++It) {
    TvlCustomGridRecordViewInfo* Item = *It;
    if (!Item->CanShowRecord(Record)) continue;
    // The iterator is not used after erasing because the function returns at once.
    AFree.erase(It);
    ++FReusedItemCount;
    Item->ShowRecord(Record);
    return Item;
  }
  // When no waiting view info can show the record, a new one is made; the waiting ones stay in
  // AFree for the caller to free.
  return CreateItem(AIndex);
}

void TvlCustomGridRecordsViewInfo::BeginReuse() {
  // View infos still waiting from an earlier round are freed before this round begins.
  EndReuse();
  for (TvlCustomGridRecordViewInfo* Item : FItems) {
    if (!Item) continue;
    // Without record until turned to one: a record the layout lets go of
    // never leads to it.
    if (TvlCustomGridRecord* Record = Item->GridRecord())
      if (Record->ViewInfo() == Item) Record->SetViewInfo(nullptr);
    // The view info keeps no record, so it cannot refer to one while it waits.
    Item->SetGridRecord(nullptr);
    FReusable.push_back(Item);
  }
  FItems.clear();
}

void TvlCustomGridRecordsViewInfo::EndReuse() {
  std::vector<TvlCustomGridRecordViewInfo*> Left;
  // The list is emptied before freeing, so nothing reached while freeing sees entries already
  // freed.
  Left.swap(FReusable);
  for (TvlCustomGridRecordViewInfo* Item : Left) FreeItem(Item);
}

void TvlCustomGridRecordsViewInfo::MainCalculate() {
  BeforeCalculate();
  // AfterCalculate runs even if CalculateBounds throws, so editor view data is always freed.
  Finally After([&] { AfterCalculate(); });
  CalculateBounds();
}

void TvlCustomGridRecordsViewInfo::Offset(Integer ARecordCountDelta) {
  // Left at 0 for a zero shift; a downward shift sets it before any slot changes, and an upward
  // one only after the entering records are laid out.
  FItemsOffset = 0;
  if (ARecordCountDelta == 0) return;
  const Integer Delta = std::abs(ARecordCountDelta);
  // Example: 10 entries and a shift of 3 keep 7; a shift of 12 keeps none.
  const Integer Kept = std::max<Integer>(0, Count() - Delta);
  if (ARecordCountDelta > 0) FItemsOffset = GetItemsOffset(ARecordCountDelta);
  // The view infos of the records that leave the screen wait to show the
  // records that come in; those left over are freed at the end.
  // Their records stay readable by them until the turning ends: a handler
  // of an entering row may change the data, and the view data then lets go
  // of the records (kept, as those on the screen, until the work ends).
  std::vector<TvlCustomGridRecordViewInfo*> Leaving;
  std::vector<TvlCustomGridRecord*> LeavingRecords;
  // Runs last: the waiting view infos ReuseOrCreateItem did not take are freed, and the held marks
  // are cleared.
  Finally FreeLeaving([&] {
    for (TvlCustomGridRecordViewInfo* Item : Leaving) FreeItem(Item);
    for (TvlCustomGridRecord* Record : LeavingRecords) Record->SetHeldByLeavingRow(false);
  });
  Leaving.reserve(size_t(std::min(Delta, Count())));
  LeavingRecords.reserve(size_t(std::min(Delta, Count())));
  // Their records forget them at once, as if freed: while the entering
  // records lay out, a record that left must not lead to a view info off
  // the screen (the focused record's cell for the editor or the
  // incremental search, which may then show another record or be freed).
  for (Integer I = 0; I < std::min(Delta, Count()); ++I) {
    // Scrolling down, slots leave from the front (0, 1, 2 for a shift of 3); scrolling up, from
    // the back (9, 8, 7 with 10 entries).
    const size_t Slot = ARecordCountDelta > 0 ? size_t(I) : size_t(Count() - 1 - I);
    if (TvlCustomGridRecordViewInfo* Item = FItems[Slot]) {
      Leaving.push_back(Item);
      if (TvlCustomGridRecord* Record = Item->GridRecord()) {
        if (Record->ViewInfo() == Item) Record->SetViewInfo(nullptr);
        // The mark is set once per record, so a record is cleared exactly once at the end.
        if (!Record->HeldByLeavingRow()) {
          Record->SetHeldByLeavingRow(true);
          LeavingRecords.push_back(Record);
        }
      }
    }
    FItems[Slot] = nullptr;
  }
  // The kept ones move to their new positions; the emptied slots wait at
  // the end (scrolling down) or at the start (scrolling up).
  if (ARecordCountDelta > 0)
    std::rotate(FItems.begin(), FItems.begin() + std::min(Delta, Count()), FItems.end());
  else
    std::rotate(FItems.begin(), FItems.begin() + Kept, FItems.end());
  // Downward, the kept records move by the offset worked out before the slots changed.
  if (ARecordCountDelta > 0)
    for (Integer I = 0; I < Kept; ++I)
      if (FItems[size_t(I)]) OffsetItem(I, FItemsOffset);
  // Near the end of the data fewer positions may remain.
  const Integer Possible = MaxCount();
  if (Possible < Count()) {
    // Slots past the possible positions are freed; FreeItem ignores empty ones.
    for (Integer I = Possible; I < Count(); ++I) FreeItem(FItems[size_t(I)]);
    FItems.resize(size_t(Possible));
  }
  // The entering records' cells share their items' editor view data, as in
  // a whole calculation (nested in one, the items' own is used).
  TvlCustomGridTableView* View = GridView();
  std::vector<TvlCustomGridTableItem*> SharedBy;
  Finally FreeShared([&] {
    for (TvlCustomGridTableItem* Item : SharedBy) Item->FreeCellsEditViewData();
  });
  for (Integer I = 0; I < View->ItemCount(); ++I)
    if (TvlCustomGridTableItem* Item = View->Items(I); !Item->HasCellsEditViewData()) {
      Item->CreateCellsEditViewData();
      if (Item->HasCellsEditViewData()) SharedBy.push_back(Item);
    }
  // Entering records fill the emptied slots: 7..9 in the downward example, 0..2 upward.
  const Integer NewFirst = ARecordCountDelta > 0 ? Kept : 0;
  for (Integer I = NewFirst; I < NewFirst + Delta && I < Count(); ++I)
    if (!FItems[size_t(I)]) {
      // The view infos that just left are tried first; those taken are removed from Leaving, so
      // they escape the final free.
      FItems[size_t(I)] = ReuseOrCreateItem(I, Leaving);
      if (FItems[size_t(I)]) CalculateItem(FItems[size_t(I)], I);
    }
  if (ARecordCountDelta < 0) {
    // Scrolling up, the offset is taken after the entering records are laid out, and moves the
    // kept records at Delta onward.
    FItemsOffset = GetItemsOffset(ARecordCountDelta);
    for (Integer I = Delta; I < Delta + Kept && I < Count(); ++I)
      if (FItems[size_t(I)]) OffsetItem(I, FItemsOffset);
  }
  // The visible count is worked out before the final pass, which lays out any entry still not
  // calculated at its position.
  FVisibleCount = CalculateVisibleCount();
  for (Integer I = 0; I < Count(); ++I)
    if (FItems[size_t(I)] && !FItems[size_t(I)]->Calculated()) CalculateItem(FItems[size_t(I)], I);
}

void TvlCustomGridRecordsViewInfo::Offset(Integer AOffsetX, Integer AOffsetY) {
  // Only the area's own rectangles move; descendants move their records themselves.
  FBounds = vlOffsetRect(FBounds, AOffsetX, AOffsetY);
  FContentBounds = vlOffsetRect(FContentBounds, AOffsetX, AOffsetY);
}

void TvlCustomGridRecordsViewInfo::Paint(TvlCanvas* ACanvas) {
  TvlCustomGridRecordsPainter* Painter =
      CreateFrom(GetPainterClass(), &TvlCustomGridRecordsPainter::Create, ACanvas, this);
  Finally done([&] { Free(Painter); });
  Painter->MainPaint();
}

TClassOf<TvlCustomGridRecordsPainter> TvlCustomGridRecordsViewInfo::GetPainterClass() {
  return ClassOf<TvlCustomGridRecordsPainter>();
}

TvlCustomGridCellPainterClass TvlCustomGridRecordViewInfo::GetPainterClass() {
  // Record view infos paint with the record painter class.
  return ClassOf<TvlCustomGridRecordPainter>();
}
