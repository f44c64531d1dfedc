// The data engine of the controller: sorting and grouping field lists, the
// group tree, focus and selection, and the info object's update pipeline.
#include <optional>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <exception>
#include <system_error>
#include <thread>

#include <sched.h>

#include "lib/data/vlDataConsts.h"
#include "lib/data/vlDataController.h"
#include "lib/data/vlTextRanks.h"
#include "lib/foundation/vlVariants.h"
#include "platform/rtl/Finally.h"
#include "platform/rtl/Collation.h"

CL_IMPLEMENT_CLASS(TvlSortingFieldList)
CL_IMPLEMENT_CLASS(TvlGroupingFieldList)
CL_IMPLEMENT_CLASS(TvlDataGroupInfo)
CL_IMPLEMENT_CLASS(TvlDataGroups)
CL_IMPLEMENT_CLASS(TvlDataExpandingInfos)
CL_IMPLEMENT_CLASS(TvlDataFocusingInfo)
CL_IMPLEMENT_CLASS(TvlDataSelection)
CL_IMPLEMENT_CLASS(TvlSortingBySummaryEngine)
CL_IMPLEMENT_CLASS(TvlCustomDataControllerInfo)

namespace {

// Throws the controller's invalid-operation error with the row-index message. CheckRowIndex calls
// it for any row outside 0 .. GetRowCount() - 1, so no code after that check reads a bad row.
[[noreturn]] void RowIndexError() { throw EvlInvalidDataControllerOperation(LoadResString(vlSDataRowIndexError)); }

}  // namespace

// --- Sorting field lists ---------------------------------------------------------------

void TvlSortingFieldList::Changed() {
  // Fires the owner's handler when one is set. Create wires the grouping list to GroupingChanged
  // and the sorting list to SortingChanged, and both only add change flags. Create sets no handler
  // on the total sorting list, so rebuilding it in SortRecordList marks nothing.
  if (Assigned(FOnChanged)) FOnChanged();
}

// Appends without checking for duplicates. Callers such as ChangeSorting look the field up first,
// and Find returns only the first match.
void TvlSortingFieldList::Add(TvlCustomDataField* AField, TvlDataSortOrder ASortOrder) {
  FItems.push_back({AField, ASortOrder});
  Changed();
}

// AIndex must lie in 0 .. Count(). The new item takes that position and the later items shift up
// by one.
void TvlSortingFieldList::Insert(Integer AIndex, TvlCustomDataField* AField, TvlDataSortOrder ASortOrder) {
  FItems.insert(FItems.begin() + AIndex, {AField, ASortOrder});
  Changed();
}

void TvlSortingFieldList::Delete(Integer AIndex) {
  FItems.erase(FItems.begin() + AIndex);
  Changed();
}

void TvlSortingFieldList::Remove(TvlCustomDataField* AField) {
  Integer I = Find(AField);
  if (I >= 0) Delete(I);
}

// The item is erased before it is put back, so ANewIndex is its final position in the list. With
// [a, b, c], Move(0, 2) leaves [b, c] after the erase and [b, c, a] after the insert. Both indexes
// must be valid, and Changed fires once.
void TvlSortingFieldList::Move(Integer ACurIndex, Integer ANewIndex) {
  if (ACurIndex == ANewIndex) return;
  TvlSortingFieldItem Item = FItems[ACurIndex];
  FItems.erase(FItems.begin() + ACurIndex);
  FItems.insert(FItems.begin() + ANewIndex, Item);
  Changed();
}

// Deleting from the front one item at a time fires Changed once per item. An empty list fires
// nothing, so clearing it marks no change.
void TvlSortingFieldList::Clear() {
  while (!FItems.empty()) Delete(0);
}

// Linear scan by pointer. The first matching item wins, and -1 means the field is not listed.
Integer TvlSortingFieldList::Find(TvlCustomDataField* AField) const {
  for (size_t I = 0; I < FItems.size(); ++I)
    if (FItems[I].Field == AField) return static_cast<Integer>(I);
  return -1;
}

// Unlisted fields report soNone, which the grouping list turns into ascending.
TvlDataSortOrder TvlSortingFieldList::SortOrderByField(TvlCustomDataField* AField) const {
  Integer I = Find(AField);
  return I < 0 ? soNone : FItems[I].SortOrder;
}

// Writes and notifies only when the order actually differs, so applying the same order again
// triggers no re-sort.
void TvlSortingFieldList::AssignSortOrder(Integer AIndex, TvlDataSortOrder ASortOrder) {
  if (FItems[AIndex].SortOrder == ASortOrder) return;
  FItems[AIndex].SortOrder = ASortOrder;
  Changed();
}

// soNone removes a listed field. Any other order updates a listed field in place and keeps its
// priority, or appends an unlisted field as the least significant key. soNone for an unlisted
// field does nothing.
void TvlSortingFieldList::ChangeSorting(TvlCustomDataField* AField, TvlDataSortOrder ASortOrder) {
  Integer I = Find(AField);
  if (I >= 0) {
    if (ASortOrder == soNone)
      Delete(I);
    else
      AssignSortOrder(I, ASortOrder);
  } else if (ASortOrder != soNone) {
    Add(AField, ASortOrder);
  }
}

// Fires Changed only when the field takes part in this list, so a field whose values changed
// forces a re-sort only where it is used.
void TvlSortingFieldList::CheckField(TvlCustomDataField* AField) {
  if (Find(AField) >= 0) Changed();
}

// Skips fields already present, so the first list appended decides each field's position and
// order. SortRecordList appends the grouping list first, which makes grouping fields the most
// significant keys. Nothing here fires Changed.
void TvlSortingFieldList::AppendFrom(const TvlSortingFieldList* AList) {
  for (const TvlSortingFieldItem& Item : AList->FItems)
    if (Find(Item.Field) < 0) FItems.push_back(Item);
}

// Sorting never drops a grouping field: soNone turns into ascending, so the field keeps its
// grouping slot and only its direction resets.
void TvlGroupingFieldList::ChangeSorting(TvlCustomDataField* AField, TvlDataSortOrder ASortOrder) {
  inherited::ChangeSorting(AField, ASortOrder == soNone ? soAscending : ASortOrder);
}

// A negative group index ungroups the field. A new field is inserted as ascending at the index,
// capped at Count(). A listed field moves to the index, capped at Count() - 1. With two grouped
// fields, ChangeGrouping(F, 5) inserts a new F at position 2, or moves a listed F to position 1.
void TvlGroupingFieldList::ChangeGrouping(TvlCustomDataField* AField, Integer AGroupIndex) {
  Integer I = Find(AField);
  if (AGroupIndex < 0) {
    if (I >= 0) Delete(I);
  } else if (I < 0) {
    Insert(std::min(AGroupIndex, Count()), AField, soAscending);
  } else {
    Move(I, std::min(AGroupIndex, Count() - 1));
  }
}

// Copies each grouping field's direction from the sorting list, using ascending where the field is
// not sorted. AssignSortOrder fires Changed only for fields whose direction changes.
void TvlGroupingFieldList::UpdateSorting(const TvlSortingFieldList* ASortingList) {
  for (Integer I = 0; I < Count(); ++I) {
    TvlDataSortOrder Order = ASortingList->SortOrderByField(Items(I).Field);
    AssignSortOrder(I, Order == soNone ? soAscending : Order);
  }
}

// --- Group tree ------------------------------------------------------------------------

void TvlDataGroups::Destroy() {
  // Frees the entries through Clear before the base class is destroyed.
  Clear();
  inherited::Destroy();
}

// Drops the level fields and frees every entry. The vector holds the only pointers the tree keeps
// to them.
void TvlDataGroups::Clear() {
  FFields.clear();
  for (TvlDataGroupInfo* G : FItems) Free(G);
  FItems.clear();
}

// Entries live in one flat pre-order list. For an entry above the deepest level,
// BeginRecordListIndex and EndRecordListIndex are entry indexes: its first child and its last
// descendant. For a deepest-level entry they are the first and last positions of its records in
// the record list. BuildGroups fills them in this way.
TvlDataGroupInfo* TvlDataGroups::Add() {
  TvlDataGroupInfo* G = New<TvlDataGroupInfo>();
  FItems.push_back(G);
  return G;
}

// Returns -1 for any index outside the list, which GetParentIndex reads as "no parent".
Integer TvlDataGroups::GetLevel(Integer AIndex) const {
  return AIndex >= 0 && AIndex < Count() ? FItems[AIndex]->Level : -1;
}

// In pre-order, the nearest earlier entry with a smaller level is the parent. Level-0 entries and
// out-of-range indexes have no parent.
Integer TvlDataGroups::GetParentIndex(Integer AChildIndex) const {
  Integer L = GetLevel(AChildIndex);
  if (L <= 0) return -1;
  for (Integer I = AChildIndex - 1; I >= 0; --I)
    if (FItems[I]->Level < L) return I;
  return -1;
}

// Counts top-level entries with a full scan. A parent index of -1 stands for this root list in
// GetChildCount.
Integer TvlDataGroups::GetFirstLevelCount() const {
  Integer N = 0;
  for (TvlDataGroupInfo* G : FItems)
    if (G->Level == 0) ++N;
  return N;
}

// Returns the list index of the AIndex-th top-level entry, or -1 when there are fewer.
Integer TvlDataGroups::GetFirstLevelIndex(Integer AIndex) const {
  Integer N = 0;
  for (Integer I = 0; I < Count(); ++I)
    if (FItems[I]->Level == 0 && N++ == AIndex) return I;
  return -1;
}

// -1 asks for the top-level count. The children of a deepest-level entry are its records, counted
// from its record range. The children of an inner entry are the entries one level deeper within
// its descendant range. For example, a level-0 entry with descendants 1 .. 4 at levels 1, 2, 1, 2
// has two children.
Integer TvlDataGroups::GetChildCount(Integer AIndex) const {
  if (AIndex == -1) return GetFirstLevelCount();
  if (AIndex < 0 || AIndex >= Count()) return 0;
  TvlDataGroupInfo* G = FItems[AIndex];
  if (G->Level == LevelCount() - 1) return G->EndRecordListIndex - G->BeginRecordListIndex + 1;
  Integer N = 0;
  for (Integer I = G->BeginRecordListIndex; I <= G->EndRecordListIndex; ++I)
    if (FItems[I]->Level == G->Level + 1) ++N;
  return N;
}

// Mirrors GetChildCount. Records are not entries, so a deepest-level parent yields -1. The range
// check returns early when the descendant range is too small to hold child AIndex.
Integer TvlDataGroups::GetChildIndex(Integer AParentIndex, Integer AIndex) const {
  if (AParentIndex == -1) return GetFirstLevelIndex(AIndex);
  if (AParentIndex < 0 || AParentIndex >= Count() || AIndex < 0) return -1;
  TvlDataGroupInfo* G = FItems[AParentIndex];
  if (G->Level == LevelCount() - 1 || AIndex > G->EndRecordListIndex - G->BeginRecordListIndex) return -1;
  Integer N = 0;
  for (Integer I = G->BeginRecordListIndex; I <= G->EndRecordListIndex; ++I)
    if (FItems[I]->Level == G->Level + 1 && N++ == AIndex) return I;
  return -1;
}

// Follows first children down to the deepest level and returns that group's first record position.
// With entry 0 (level 0, first child 1) and entry 1 (deepest, records 0 .. 4), both indexes give
// position 0. The result never decreases as the index grows, and FindDeepestByRecordListIndex
// relies on this.
Integer TvlDataGroups::GetDataRecordListIndex(Integer AIndex) const {
  while (FItems[AIndex]->Level < LevelCount() - 1) AIndex = FItems[AIndex]->BeginRecordListIndex;
  return FItems[AIndex]->BeginRecordListIndex;
}

// Entries hidden under a collapsed entry share its row (see Rebuild). Walking back over that run,
// the last collapsed entry met is the shallowest, and it owns the row. An entry with a row of its
// own is returned unchanged, and level 0 stops the walk.
Integer TvlDataGroups::GetVisibleGroup(Integer AIndex) const {
  Integer Result = AIndex;
  Integer Row = FItems[AIndex]->RowIndex;
  // The shallowest collapsed entry met owns the row.
  for (Integer I = AIndex; I >= 0 && FItems[I]->RowIndex == Row; --I) {
    if (!FItems[I]->Expanded) Result = I;
    if (FItems[I]->Level == 0) break;
  }
  return Result;
}

// Halves the entries by RowIndex, which Rebuild keeps non-decreasing. A hit is widened to the
// whole run of entries sharing that row and resolved to the visible one. A miss means a record
// row. AInfo then holds the last entry whose row is below ARowIndex, which is the expanded deepest
// group the record row belongs to, or -1 when the row comes before every entry.
Integer TvlDataGroups::FindGroupByRowIndex(Integer ARowIndex, Integer& AInfo) const {
  Integer L = 0, H = Count() - 1;
  AInfo = -1;
  while (L <= H) {
    Integer M = (L + H) / 2;
    Integer R = FItems[M]->RowIndex;
    if (R < ARowIndex) {
      L = M + 1;
    } else if (R > ARowIndex) {
      H = M - 1;
    } else {
      // The first entry carrying the row; the visible one among the same row.
      while (M > 0 && FItems[M - 1]->RowIndex == ARowIndex) --M;
      Integer Last = M;
      while (Last + 1 < Count() && FItems[Last + 1]->RowIndex == ARowIndex) ++Last;
      Integer V = GetVisibleGroup(Last);
      AInfo = V;
      return V;
    }
  }
  AInfo = H;
  return -1;
}

// Linear pre-order scan. Last tracks the most recent entry at ALevel, which is the ALevel
// ancestor, or the entry itself, of the first deepest group holding APosition. Returns -1 when no
// group holds the position.
Integer TvlDataGroups::FindGroupByRecordListIndex(Integer APosition, Integer ALevel) const {
  Integer Last = -1;
  for (Integer I = 0; I < Count(); ++I) {
    TvlDataGroupInfo* G = FItems[I];
    if (G->Level == ALevel) Last = I;
    if (G->Level == LevelCount() - 1 && APosition >= G->BeginRecordListIndex && APosition <= G->EndRecordListIndex)
      return Last;
  }
  return -1;
}

Integer TvlDataGroups::FindDeepestByRecordListIndex(Integer APosition) const {
  // Deepest entries hold increasing record ranges: halve over all entries by
  // their first record position.
  Integer L = 0, H = Count() - 1, Result = -1;
  while (L <= H) {
    Integer M = (L + H) / 2;
    Integer Pos = GetDataRecordListIndex(M);
    if (Pos <= APosition) {
      Result = M;
      L = M + 1;
    } else {
      H = M - 1;
    }
  }
  // Result is the last entry whose first record is at or before APosition. Descending through its
  // first children reaches a deepest group, whose range is then checked. With deepest groups
  // holding records 0 .. 2 and 3 .. 5, position 4 ends on the second group and position 9 gives
  // -1.
  if (Result < 0) return -1;
  while (FItems[Result]->Level < LevelCount() - 1) Result = FItems[Result]->BeginRecordListIndex;
  TvlDataGroupInfo* G = FItems[Result];
  return APosition >= G->BeginRecordListIndex && APosition <= G->EndRecordListIndex ? Result : -1;
}

// Resolves a row to an entry: a group row gives its visible entry, and a record row gives its
// deepest group. ALevel < 0 returns that entry. A deeper ALevel takes the next entry at that
// level. A shallower or equal ALevel takes the nearest entry at that level at or before it, which
// in pre-order is the entry's ancestor or the entry itself.
Integer TvlDataGroups::GetIndexByRowIndexLevel(Integer ARowIndex, Integer ALevel) const {
  Integer Info;
  Integer I = FindGroupByRowIndex(ARowIndex, Info);
  if (I < 0) I = Info;
  if (I < 0) return -1;
  if (ALevel < 0) return I;
  if (FItems[I]->Level < ALevel) {
    for (Integer J = I; J < Count(); ++J)
      if (FItems[J]->Level == ALevel) return J;
    return -1;
  }
  for (Integer J = I; J >= 0; --J)
    if (FItems[J]->Level == ALevel) return J;
  return -1;
}

// The rows end at the last visible entry's row, plus its record rows when it is an expanded
// deepest group. For example, that group on row 5 with records 10 .. 12 gives 5 + 2 + 2 = 9 rows
// (0 .. 8), while a collapsed last group on row 5 gives 6. An empty tree has no rows.
Integer TvlDataGroups::GetRowCount() const {
  if (FItems.empty()) return 0;
  Integer V = GetVisibleGroup(Count() - 1);
  TvlDataGroupInfo* G = FItems[V];
  if (G->Expanded && G->Level == LevelCount() - 1)
    return G->RowIndex + (G->EndRecordListIndex - G->BeginRecordListIndex) + 2;
  return G->RowIndex + 1;
}

// A group row reports its entry's level, its expansion and its first record position. A record row
// reports level LevelCount() and a position taken from its offset below the group row. For
// example, with group row 5 and records from position 10, row 7 gives 7 - 5 - 1 + 10 = 11. A row
// before every entry leaves R as constructed.
TvlRowInfo TvlDataGroups::GetRowInfo(Integer ARowIndex) const {
  TvlRowInfo R;
  Integer Info;
  Integer I = FindGroupByRowIndex(ARowIndex, Info);
  if (I >= 0) {
    R.Level = FItems[I]->Level;
    R.Expanded = FItems[I]->Expanded;
    R.RecordListIndex = GetDataRecordListIndex(I);
  } else if (Info >= 0) {
    TvlDataGroupInfo* G = FItems[Info];
    R.Level = LevelCount();
    R.RecordListIndex = ARowIndex - G->RowIndex - 1 + G->BeginRecordListIndex;
  }
  return R;
}

// An entry is visible when looking up its own row leads back to it. A hidden entry's row resolves
// to its collapsed ancestor instead.
Boolean TvlDataGroups::IsVisible(Integer AIndex) const {
  Integer Info;
  return FindGroupByRowIndex(FItems[AIndex]->RowIndex, Info) == AIndex;
}

// Expands the entry itself when AIncludeSelf is set, and every collapsed ancestor. Rows are
// renumbered only when something changed, and the result tells callers whether to flag the
// expansion.
Boolean TvlDataGroups::MakeVisible(Integer AIndex, Boolean AIncludeSelf) {
  Boolean Changed = false;
  if (AIncludeSelf && !FItems[AIndex]->Expanded) {
    FItems[AIndex]->Expanded = true;
    Changed = true;
  }
  for (Integer P = GetParentIndex(AIndex); P >= 0; P = GetParentIndex(P))
    if (!FItems[P]->Expanded) {
      FItems[P]->Expanded = true;
      Changed = true;
    }
  if (Changed) Rebuild();
  return Changed;
}

// Only group rows resolve here, so a record row returns false without renumbering. With
// ARecursive, the following entries with a deeper level take the same state; in pre-order these
// are exactly the entry's descendants. Rows are renumbered even when nothing changed.
Boolean TvlDataGroups::ChangeExpanding(Integer ARowIndex, Boolean AExpanded, Boolean ARecursive) {
  Integer Info;
  Integer I = FindGroupByRowIndex(ARowIndex, Info);
  if (I < 0) return false;
  Boolean Changed = FItems[I]->Expanded != AExpanded;
  FItems[I]->Expanded = AExpanded;
  if (ARecursive)
    for (Integer J = I + 1; J < Count() && FItems[J]->Level > FItems[I]->Level; ++J) {
      Changed = Changed || FItems[J]->Expanded != AExpanded;
      FItems[J]->Expanded = AExpanded;
    }
  Rebuild();
  return Changed;
}

// Sets every entry, then renumbers the rows.
void TvlDataGroups::FullExpanding(Boolean AExpanded) {
  for (TvlDataGroupInfo* G : FItems) G->Expanded = AExpanded;
  Rebuild();
}

void TvlDataGroups::Rebuild() {
  // Pre-order walk: an entry hidden by a collapsed ancestor takes the row of
  // that ancestor's group row.
  Integer Row = 0;
  Integer Deepest = LevelCount() - 1;
  Integer HiddenBelow = INT32_MAX;  // entries deeper than this level are hidden
  for (TvlDataGroupInfo* G : FItems) {
    // An entry at or above the collapsed level ends the hidden run. Hidden entries get Row - 1
    // because Row was advanced once past the collapsed entry and nothing visible has been numbered
    // since. For example, a collapsed level-0 entry on row 3 sets Row to 4, and all its
    // descendants get row 3.
    if (G->Level <= HiddenBelow) HiddenBelow = INT32_MAX;
    if (G->Level > HiddenBelow) {
      G->RowIndex = Row - 1;
      continue;
    }
    G->RowIndex = Row++;
    if (G->Expanded) {
      // Only an expanded deepest group adds record rows. An expanded inner group's rows come from
      // its children.
      if (G->Level == Deepest) Row += G->EndRecordListIndex - G->BeginRecordListIndex + 1;
    } else {
      HiddenBelow = G->Level;
    }
  }
}

// --- Expanding infos ---------------------------------------------------------------

void TvlDataExpandingInfos::AddField(TvlCustomDataField* AField) {
  // Refuses duplicate fields. The saved items are cleared because each is tied to a level of this
  // field list.
  if (std::find(FFields.begin(), FFields.end(), AField) != FFields.end())
    throw EvlInvalidDataControllerOperation(LoadResString(vlSDataItemExistError));
  FFields.push_back(AField);
  FItems.clear();
}

// Also resets SaveStates, so the next SaveExpanding starts with nothing saved.
void TvlDataExpandingInfos::Clear() {
  FFields.clear();
  FItems.clear();
  SaveStates = 0;
}

// A change to any saved level's field makes all saved values unusable, so everything is dropped.
void TvlDataExpandingInfos::CheckField(TvlCustomDataField* AField) {
  if (std::find(FFields.begin(), FFields.end(), AField) != FFields.end()) Clear();
}

// --- Focus -----------------------------------------------------------------------------

void TvlDataFocusingInfo::Create(TvlCustomDataControllerInfo* AInfo) { FInfo = AInfo; }

// Copies the focus position but starts the copy with ChangedFlag false. FocusedRecordChanged sets
// the flag afterwards when asked.
void TvlDataFocusingInfo::Assign(TvlDataFocusingInfo* ASource) {
  Level = ASource->Level;
  GroupRow = ASource->GroupRow;
  PrevRecordIndex = ASource->PrevRecordIndex;
  RecordIndex = ASource->RecordIndex;
  RowIndex = ASource->RowIndex;
  ChangedFlag = false;
}

// Leaves PrevRecordIndex as it is; UpdateFromRow resets it.
void TvlDataFocusingInfo::Clear() {
  Level = -1;
  GroupRow = false;
  RecordIndex = -1;
  RowIndex = -1;
}

// The same record at the same level counts as equal. The row matters only while a focused-row
// change is pending in the info.
Boolean TvlDataFocusingInfo::IsEqual(TvlDataFocusingInfo* AOther) const {
  if (RecordIndex != AOther->RecordIndex || Level != AOther->Level) return false;
  return !(FInfo->Changes() & dcicFocusedRow) || RowIndex == AOther->RowIndex;
}

// RecordIndex comes from the row now focused, because FocusedRecordIndex reads RowIndex. Level -1
// lets LocateFocusedRow accept that record at any level.
void TvlDataFocusingInfo::ResetToController() {
  Level = -1;
  GroupRow = false;
  RecordIndex = FInfo->FocusedRecordIndex();
}

// Derives the level, group-row state and record from RowIndex through the info's GetRowInfo; a
// negative row clears them. PrevRecordIndex is set to the same record so the two start out equal.
void TvlDataFocusingInfo::UpdateFromRow() {
  if (RowIndex < 0) {
    Level = -1;
    GroupRow = false;
    RecordIndex = -1;
  } else {
    TvlRowInfo R = FInfo->GetRowInfo(RowIndex);
    Level = R.Level;
    GroupRow = FInfo->IsGrouped() && R.Level < FInfo->FDataGroups->LevelCount();
    RecordIndex = R.RecordIndex;
  }
  PrevRecordIndex = RecordIndex;
}

// --- Selection -------------------------------------------------------------------------

void TvlDataSelection::Create(TvlCustomDataController* ADataController) { FDataController = ADataController; }

void TvlDataSelection::Changed() {
  if (Assigned(FOnChanged)) FOnChanged();
}

// Entries are kept in RowIndex order for FindByRowIndex, so callers pass the insertion index it
// returns, and -1 appends. Group rows are stored with Level -1 and the group entry index as
// RecordIndex.
void TvlDataSelection::Add(Integer AIndex, Integer ARowIndex, Integer ALevel, Integer ARecordIndex) {
  TvlSelectionEntry E{ALevel, ARecordIndex, ARowIndex};
  if (AIndex < 0)
    FItems.push_back(E);
  else
    FItems.insert(FItems.begin() + AIndex, E);
  Changed();
}

void TvlDataSelection::Clear() {
  FItems.clear();
  Changed();
}

// Drops the anchor first, so no anchor is left pointing at a row that is no longer selected.
void TvlDataSelection::ClearAll() {
  ClearAnchor();
  Clear();
}

// Clears the anchor when the deleted entry holds the anchor row.
void TvlDataSelection::Delete(Integer AIndex) {
  if (FItems[AIndex].RowIndex == FAnchorRowIndex) ClearAnchor();
  FItems.erase(FItems.begin() + AIndex);
  Changed();
}

// A binary search, valid only while entries are in RowIndex order. On a miss, AIndex is where the
// row would be inserted, and ChangeRowSelection passes it on to Add.
Boolean TvlDataSelection::FindByRowIndex(Integer ARowIndex, Integer& AIndex) const {
  auto It = std::lower_bound(FItems.begin(), FItems.end(), ARowIndex,
                             [](const TvlSelectionEntry& E, Integer R) { return E.RowIndex < R; });
  AIndex = static_cast<Integer>(It - FItems.begin());
  return It != FItems.end() && It->RowIndex == ARowIndex;
}

// Searches data entries only (Level >= 0), in a linear scan.
Integer TvlDataSelection::FindByRecordIndex(Integer ARecordIndex) const {
  for (size_t I = 0; I < FItems.size(); ++I)
    if (FItems[I].Level >= 0 && FItems[I].RecordIndex == ARecordIndex) return static_cast<Integer>(I);
  return -1;
}

// Searches group entries only, matched by their group entry index.
Integer TvlDataSelection::FindByGroupIndex(Integer AGroupIndex) const {
  for (size_t I = 0; I < FItems.size(); ++I)
    if (FItems[I].Level < 0 && FItems[I].RecordIndex == AGroupIndex) return static_cast<Integer>(I);
  return -1;
}

// A stable sort, so entries sharing a row keep their relative order.
void TvlDataSelection::Sort() {
  std::stable_sort(FItems.begin(), FItems.end(),
                   [](const TvlSelectionEntry& A, const TvlSelectionEntry& B) { return A.RowIndex < B.RowIndex; });
}

void TvlDataSelection::RemoveFilteredRecords(TvlCustomDataControllerInfo* AInfo) {
  // In grid mode entries stand for data-set bookmarks, not for window records.
  if (FDataController->IsGridMode()) return;
  if (FItems.empty()) return;
  const std::vector<Integer> PosOf = AInfo->RecordListPositions();
  auto Kept = [&](Integer R) { return R >= 0 && R < static_cast<Integer>(PosOf.size()) && PosOf[R] >= 0; };
  // Drops data entries whose record left the filtered list and keeps group entries. Walking
  // backwards keeps the unvisited indexes valid across Delete.
  for (Integer I = Count() - 1; I >= 0; --I)
    if (FItems[I].Level >= 0 && !Kept(FItems[I].RecordIndex)) Delete(I);
}

// Shrinking truncates without notifying. Growing appends level-0 entries whose record and row both
// equal their position, also without Changed. For example, growing from 2 to 4 adds records 2 and
// 3 on rows 2 and 3.
void TvlDataSelection::ResizeEntries(Integer ACount) {
  if (ACount < Count()) {
    FItems.resize(ACount);
    return;
  }
  for (Integer I = Count(); I < ACount; ++I) FItems.push_back({0, I, I});
}

// The base engine cannot sort. SortGroupsBySummary creates the engine class that the controller
// names.
void TvlSortingBySummaryEngine::Sort() { throw EAbstractError(u"Abstract error"); }

// --- The info object -------------------------------------------------------------------

namespace {

// The user locale's collation keys of one text column's values, kept by the
// storage between sorts (TvlStoredValueCache): a value set in a record drops
// that record's key, and a sort computes only the keys that are missing, in
// parallel threads when there are many. Keys live in arenas that are never
// appended to once filled; each record points at its key and keeps its
// first eight bytes as a big-endian number, so most comparisons are one
// integer comparison.
class TCollationKeyCache : public TvlStoredValueCache {
 public:
  // Missing means no key yet or a dropped key. Key means FKey, FPrefix and FLength are valid. Null
  // means the value is null and sorts apart.
  enum TState : Byte { ksMissing, ksKey, ksNull };

  // Ignores records past the cached range and records already missing. A dropped key's bytes stay
  // in its arena and count as garbage, which Update weighs against the total to decide on a full
  // rebuild.
  void ValueChanged(Integer ARecordIndex) override {
    const size_t R = static_cast<size_t>(ARecordIndex);
    if (R >= FState.size() || FState[R] == ksMissing) return;
    if (FState[R] == ksKey) FGarbage += FLength[R];
    FState[R] = ksMissing;
  }

  // Brings the keys of records 0 .. ACount - 1 up to date.
  void Update(TvlDataStorage* AStorage, TvlValueDef* ADef, Integer ACount, Boolean AIgnoreCase);

  // Valid only for records that Update has covered.
  Boolean IsNull(Integer R) const { return FState[R] == ksNull; }
  // The key's first eight bytes as a big-endian number (zero-padded).
  UInt64 Prefix(Integer R) const { return FPrefix[R]; }

  // Bytewise order of the two keys.
  Integer Compare(Integer A, Integer B) const {
    // Equal prefixes mean equal first eight bytes, padding aside, so only bytes from the ninth on
    // are compared, over the shorter length; a key that is a prefix of the other sorts first. For
    // example, keys of lengths 9 and 10 with equal first nine bytes: memcmp over one byte returns
    // 0, and the 9-byte key sorts first.
    if (FPrefix[A] != FPrefix[B]) return FPrefix[A] < FPrefix[B] ? -1 : 1;
    const Cardinal LA = FLength[A], LB = FLength[B], L = std::min(LA, LB);
    if (L > 8)
      if (const int R = std::memcmp(FKey[A] + 8, FKey[B] + 8, L - 8)) return R < 0 ? -1 : 1;
    return LA < LB ? -1 : (LA > LB ? 1 : 0);
  }

 private:
  // One thread's share of the work. Records and Texts point into the caller's arrays. Keys
  // receives the keys back to back, Ends each key's end offset in Keys, and Error whatever the
  // build threw.
  struct TChunk {
    const Integer* Records;
    const TvlSlotText* const* Texts;
    size_t Count;
    std::string Keys;
    std::vector<size_t> Ends;
    std::exception_ptr Error;
  };
  static void BuildChunk(const TAnsiCollationKeyBuilder& ABuilder, TChunk& AChunk);

  std::string FName;                  // the collation of the keys
  std::vector<std::string> FArenas;   // the keys, one after another
  std::vector<const char*> FKey;
  std::vector<UInt64> FPrefix;        // zero-padded
  std::vector<Cardinal> FLength;
  std::vector<Byte> FState;
  size_t FBytes{};
  size_t FGarbage{};                  // bytes of keys dropped since built
};

// Stores any exception instead of letting it escape, because an exception leaving a std::thread
// function ends the process. Update rethrows it on the calling thread after the join.
void TCollationKeyCache::BuildChunk(const TAnsiCollationKeyBuilder& ABuilder, TChunk& AChunk) {
  try {
    AChunk.Ends.reserve(AChunk.Count);
    for (size_t I = 0; I < AChunk.Count; ++I) {
      const TvlSlotText* T = AChunk.Texts[I];
      ABuilder.Append(T->Data(), T->Length(), AChunk.Keys);
      AChunk.Ends.push_back(AChunk.Keys.size());
    }
  } catch (...) {
    AChunk.Error = std::current_exception();
  }
}

// The cores this thread may run on (its affinity, which a process started
// under a narrower mask inherits), not the machine's.
size_t UsableCores() {
  // Falls back to the hardware count, at least 1, when the affinity query fails.
  cpu_set_t Set;
  if (sched_getaffinity(0, sizeof Set, &Set) != 0) return std::max(1u, std::thread::hardware_concurrency());
  return static_cast<size_t>(std::max(1, CPU_COUNT(&Set)));
}

void TCollationKeyCache::Update(TvlDataStorage* AStorage, TvlValueDef* ADef, Integer ACount, Boolean AIgnoreCase) {
  const TAnsiCollationKeyBuilder Builder(AIgnoreCase);
  const size_t N = static_cast<size_t>(ACount);
  // Another locale, or mostly dropped keys: build them all again.
  if (FName != Builder.Name() || FGarbage > FBytes / 2) {
    FName = Builder.Name();
    FArenas.clear();
    FState.assign(N, ksMissing);
    FBytes = FGarbage = 0;
  }
  // Resizing keeps the state of records already covered, and new records start missing. Only
  // missing records are read below, so keys kept from earlier sorts are reused.
  FState.resize(N, ksMissing);
  FKey.resize(N);
  FPrefix.resize(N);
  FLength.resize(N);
  // The texts are read here; the threads only build keys.
  std::vector<Integer> Records;
  std::vector<const TvlSlotText*> Texts;
  for (Integer R = 0; R < ACount; ++R) {
    if (FState[R] != ksMissing) continue;
    const void* P;
    // A true result or a null pointer both count as a null value. Such a record gets no key, and a
    // zero prefix and length.
    if (AStorage->GetCompareInfo(R, ADef, P) || !P) {
      FState[R] = ksNull;
      FPrefix[R] = 0;
      FLength[R] = 0;
      continue;
    }
    Records.push_back(R);
    Texts.push_back(static_cast<const TvlSlotText*>(P));
  }
  // Every record already had a key or was null, so no threads are started.
  if (Records.empty()) return;
  constexpr size_t kPerThread = 32768;
  // One thread per 32768 texts, at most the usable cores and 8, and at least 1. For example,
  // 100000 texts on 16 cores give 100000 / 32768 = 3 threads and Step = 33334, so the chunks hold
  // 33334, 33334 and 33332 texts.
  const size_t Threads = std::clamp<size_t>(std::min<size_t>(UsableCores(), Records.size() / kPerThread), 1, 8);
  std::vector<TChunk> Chunks(Threads);
  const size_t Step = (Records.size() + Threads - 1) / Threads;
  for (size_t C = 0; C < Threads; ++C) {
    const size_t Begin = std::min(C * Step, Records.size());
    Chunks[C].Records = Records.data() + Begin;
    Chunks[C].Texts = Texts.data() + Begin;
    Chunks[C].Count = std::min(Records.size(), Begin + Step) - Begin;
  }
  {
    // Each worker gets its own builder copy, while this thread builds chunk 0 with the original,
    // so no builder object is used by two threads.
    std::vector<TAnsiCollationKeyBuilder> Copies(Threads - 1, Builder);
    std::vector<std::thread> Workers;
    Workers.reserve(Threads);
    for (size_t C = 1; C < Threads; ++C) {
      // A thread that cannot start leaves its part to this one.
      try {
        Workers.emplace_back(BuildChunk, std::cref(Copies[C - 1]), std::ref(Chunks[C]));
      } catch (const std::system_error&) {
        BuildChunk(Copies[C - 1], Chunks[C]);
      }
    }
    BuildChunk(Builder, Chunks[0]);
    // All workers are joined before any result is read or an error rethrown, so no thread outlives
    // Chunks or the builder copies.
    for (std::thread& W : Workers) W.join();
  }
  // The first failed chunk's error is rethrown before anything is merged. The records that were to
  // get keys in this pass keep state Missing, so the next Update builds them again.
  for (TChunk& C : Chunks)
    if (C.Error) std::rethrow_exception(C.Error);
  // Each chunk's keys become one arena. FKey points into it at each key's start, and the prefix
  // packs the first eight bytes big-endian, padding with zeros: a 2-byte key 41 42 (hex) gives
  // 0x4142000000000000.
  for (TChunk& C : Chunks) {
    FArenas.push_back(std::move(C.Keys));
    const char* Base = FArenas.back().data();
    FBytes += FArenas.back().size();
    size_t Start = 0;
    for (size_t I = 0; I < C.Count; ++I) {
      const Integer R = C.Records[I];
      const size_t Len = C.Ends[I] - Start;
      UInt64 Prefix = 0;
      for (size_t B = 0; B < 8; ++B)
        Prefix = (Prefix << 8) | (B < Len ? static_cast<Byte>(Base[Start + B]) : 0);
      FKey[R] = Base + Start;
      FPrefix[R] = Prefix;
      FLength[R] = static_cast<Cardinal>(Len);
      FState[R] = ksKey;
      Start = C.Ends[I];
    }
  }
}

// A number key beside its record, sorted by both.
struct TKeyedRecord {
  UInt64 Key;
  Integer Record;
};

// The buffers of a number sort, kept between passes.
struct TNumberSortScratch {
  // References to the buffers in TvlSortKeys. The struct is passed by value, so the sort helpers
  // reuse the buffers without owning them.
  std::vector<UInt64>& Packed;
  std::vector<UInt64>& PackedTmp;
  std::vector<TKeyedRecord>& Keyed;
  std::vector<TKeyedRecord>& KeyedTmp;
  std::vector<Integer>& Nulls;
  std::vector<Byte>& Listed;
  std::vector<size_t>& Counts;
};

}  // namespace

// Keys read once per sort or grouping pass from the storage, by record
// index: plain integers, floats or string pointers, so that comparing two
// records does not go through variants; collation keys kept by the storage.
// A field that needs its values converted, a compare event, provider mode
// or an internal record use the controller's comparison instead. The
// buffers stay between passes (Spare and the scratch lists), sized by the
// record count: a sort fills them again instead of touching new memory.
struct TvlCustomDataControllerInfo::TvlSortKeys {
  // kGeneral goes through the controller's comparison. kInt and kFloat compare Ints or Floats,
  // kString compares the stored texts, and kCollation compares the cache's keys.
  enum TKind : Byte { kGeneral, kInt, kFloat, kString, kCollation };
  struct TFieldKeys {
    TKind Kind{kGeneral};
    TvlCustomDataField* Field{};
    Boolean Descending{};
    // One mark per record. Marked records have no key in the value arrays.
    std::vector<Byte> Null;
    std::vector<Int64> Ints;
    std::vector<Double> Floats;
    std::vector<const TvlSlotText*> Strings;
    const TCollationKeyCache* Keys{};  // collation keys of the user locale
  };
  // One entry per total sorting field, in order of significance. An empty vector means no keys are
  // prepared.
  std::vector<TFieldKeys> Fields;
  // The vectors of the last pass, which PrepareSortingFields swaps back in to reuse their memory.
  std::vector<TFieldKeys> Spare;
  std::vector<UInt64> Packed, PackedTmp;
  std::vector<TKeyedRecord> Keyed, KeyedTmp;
  std::vector<Byte> Listed;
  std::vector<size_t> Counts;
  std::vector<Integer> Nulls;
  // The number of records the arrays cover. CompareByLevel falls back to the controller for
  // indexes outside 0 .. Count - 1.
  Integer Count{};
};

namespace {

template <class T>
Integer Order3(T A, T B) {
  // Returns -1, 0 or 1 and needs only operator<.
  return A < B ? -1 : (B < A ? 1 : 0);
}

// NaN orders before every other number, so that the order stays total.
Integer OrderFloat(Double A, Double B) {
  Boolean NA = std::isnan(A), NB = std::isnan(B);
  if (NA || NB) return NA == NB ? 0 : (NA ? -1 : 1);
  return Order3(A, B);
}

// A plain number key as an unsigned number of the same order (for floats
// every NaN lowest, as OrderFloat orders them, and -0 as 0).
UInt64 OrderedKey(Int64 V) { return vlIntegerOrderKey(V); }
UInt64 OrderedKey(Double V) { return vlFloatOrderKey(V); }

// The first ACount entries of AList are its sorted records; the Null
// records go after them descending, before them ascending, in record order.
void PlaceNulls(std::vector<Integer>& AList, size_t ACount, const std::vector<Integer>& ANulls, Boolean ADescending) {
  if (!ADescending) std::move_backward(AList.begin(), AList.begin() + ACount, AList.end());
  std::copy(ANulls.begin(), ANulls.end(), ADescending ? AList.begin() + ACount : AList.begin());
}

// Stable LSD radix sorts, 8 bits a pass, skipping passes whose digit is
// the same everywhere: of packed words by the bits above the low 32 (the
// record), and of keyed records by their key.
void RadixByHighBits(std::vector<UInt64>& A, std::vector<UInt64>& ATmp, size_t* ACounts) {
  ATmp.resize(A.size());
  // The library sort returns the buffer that holds the result after its passes, which may be the
  // scratch buffer. Swapping makes A hold the result either way. ACounts carries the digit counts
  // the caller took while packing.
  if (vlRadixByHighBits(A.data(), ATmp.data(), A.size(), ACounts) != A.data()) A.swap(ATmp);
}

void RadixByKey(std::vector<TKeyedRecord>& A, std::vector<TKeyedRecord>& ATmp, UInt64 ASpread) {
  ATmp.resize(A.size());
  // Keys are already offset by their minimum, so no key has bits above the highest bit of ASpread,
  // and later shifts are never reached. Count is offset by one so that the prefix sum yields each
  // digit's start. For example, a spread of 0x1FF takes at most the passes at shifts 0 and 8.
  for (Integer Shift = 0; Shift < 64 && (ASpread >> Shift) != 0; Shift += 8) {
    size_t Count[257] = {};
    for (const TKeyedRecord& V : A) ++Count[((V.Key >> Shift) & 0xFF) + 1];
    if (std::find(Count + 1, Count + 257, A.size()) != Count + 257) continue;
    for (Integer D = 1; D <= 256; ++D) Count[D] += Count[D - 1];
    for (const TKeyedRecord& V : A) ATmp[Count[(V.Key >> Shift) & 0xFF]++] = V;
    A.swap(ATmp);
  }
}

// One plain number key: Null first (last when descending), then the key,
// then the record index. The records of the list are taken in record order
// (a mark per record), so a stable radix sort of the keys alone leaves ties
// in record order; the keys are packed with their record into one number
// when their spread fits 32 bits, and sorted beside it otherwise. The sort
// reads and writes memory in order instead of looking a key up per
// comparison.
template <class T>
Boolean SortByNumberKey(std::vector<Integer>& AList, Integer ARecordCount, const Byte* Null, const T* V,
                        Boolean ADescending, TNumberSortScratch X) {
  std::vector<UInt64>& APacked = X.Packed;
  std::vector<TKeyedRecord>& AKeyed = X.Keyed;
  std::vector<Integer>& ANulls = X.Nulls;
  // Descending keys are complemented, so an ascending radix sort yields the descending order while
  // ties stay in record order.
  auto KeyOf = [&](Integer R) { return ADescending ? ~OrderedKey(V[R]) : OrderedKey(V[R]); };
  // The records in record order: the list itself when it is so (a list
  // refreshed from the storage), else through a mark per record.
  Boolean InOrder = true;
  Integer Prev = -1;
  for (Integer R : AList) {
    // This check runs before anything is written, so a false result leaves AList as it was for the
    // caller's comparison sort.
    if (R < 0 || R >= ARecordCount) return false;  // not a stored record: the general sort
    if (R <= Prev) InOrder = false;
    Prev = R;
  }
  // The marks rebuild the list as its records in increasing order; for example, [8, 3, 5] becomes
  // [3, 5, 8].
  if (!InOrder) {
    std::vector<Byte>& Listed = X.Listed;
    Listed.assign(static_cast<size_t>(ARecordCount), 0);
    for (Integer R : AList) Listed[R] = 1;
    size_t I = 0;
    for (Integer R = 0; R < ARecordCount; ++R)
      if (Listed[R]) AList[I++] = R;
  }
  ANulls.clear();
  UInt64 Min = UINT64_MAX, Max = 0;
  size_t Count = 0;
  // Compacts non-null records to the front in order while measuring the key range. Nulls are set
  // aside for PlaceNulls.
  for (Integer R : AList) {
    if (Null[R]) {
      ANulls.push_back(R);
      continue;
    }
    const UInt64 K = KeyOf(R);
    Min = std::min(Min, K);
    Max = std::max(Max, K);
    AList[Count++] = R;
  }
  const UInt64 Spread = Count > 0 ? Max - Min : 0;
  // When the spread fits in 32 bits, the offset key fits above the record: key 5 and record 12
  // pack to 5 << 32 | 12. Sorting by the high half only keeps records with equal keys in record
  // order. Wider spreads sort key-record pairs instead.
  if (Spread <= UINT32_MAX) {
    APacked.resize(Count);
    // The digits' counts are taken while packing: one pass instead of one per digit.
    std::vector<size_t>& Counts = X.Counts;
    Counts.assign(4 * 256, 0);
    size_t* C = Counts.data();
    UInt64* P = APacked.data();
    const Integer* L = AList.data();
    for (size_t I = 0; I < Count; ++I) {
      const UInt64 K = KeyOf(L[I]) - Min;
      ++C[K & 0xFF];
      ++C[256 + ((K >> 8) & 0xFF)];
      ++C[512 + ((K >> 16) & 0xFF)];
      ++C[768 + ((K >> 24) & 0xFF)];
      P[I] = (K << 32) | static_cast<Cardinal>(L[I]);
    }
    RadixByHighBits(APacked, X.PackedTmp, C);
    // Reads the record back from the low half.
    for (size_t I = 0; I < Count; ++I) AList[I] = static_cast<Integer>(APacked[I] & UINT32_MAX);
  } else {
    AKeyed.resize(Count);
    for (size_t I = 0; I < Count; ++I) AKeyed[I] = {KeyOf(AList[I]) - Min, AList[I]};
    RadixByKey(AKeyed, X.KeyedTmp, Spread);
    for (size_t I = 0; I < Count; ++I) AList[I] = AKeyed[I].Record;
  }
  PlaceNulls(AList, Count, ANulls, ADescending);
  return true;
}

// One more, more significant, plain number key over a list already in the
// order of the less significant keys: a stable radix sort by the key alone
// keeps that order among its ties. Null first (last when descending).
template <class T>
void StableSortByNumberKey(std::vector<Integer>& AList, const Byte* Null, const T* V, Boolean ADescending,
                           TNumberSortScratch X) {
  std::vector<TKeyedRecord>& AKeyed = X.Keyed;
  std::vector<Integer>& ANulls = X.Nulls;
  auto KeyOf = [&](Integer R) { return ADescending ? ~OrderedKey(V[R]) : OrderedKey(V[R]); };
  // Unlike SortByNumberKey, takes the list as it stands, because its order carries the less
  // significant keys. Nulls are collected aside in that same order.
  ANulls.clear();
  AKeyed.clear();
  UInt64 Min = UINT64_MAX, Max = 0;
  for (Integer R : AList) {
    if (Null[R]) {
      ANulls.push_back(R);
      continue;
    }
    const UInt64 K = KeyOf(R);
    Min = std::min(Min, K);
    Max = std::max(Max, K);
    AKeyed.push_back({K, R});
  }
  const size_t Count = AKeyed.size();
  // Offsetting by the minimum limits the passes to the bytes the spread actually uses.
  for (TKeyedRecord& K : AKeyed) K.Key -= Min;
  RadixByKey(AKeyed, X.KeyedTmp, Count > 0 ? Max - Min : 0);
  for (size_t I = 0; I < Count; ++I) AList[I] = AKeyed[I].Record;
  PlaceNulls(AList, Count, ANulls, ADescending);
}

// One collation key, sorted as number keys are: the first eight bytes of
// each key beside its record, the rest of the keys compared only when those
// are equal.
void SortByCollationKey(std::vector<Integer>& AList, const Byte* Null, const TCollationKeyCache& C,
                        Boolean ADescending, std::vector<TKeyedRecord>& AKeyed, std::vector<Integer>& ANulls) {
  ANulls.clear();
  AKeyed.clear();
  for (Integer R : AList)
    if (Null[R])
      ANulls.push_back(R);
    else
      AKeyed.push_back({ADescending ? ~C.Prefix(R) : C.Prefix(R), R});
  // Nulls tie with each other: in record order, whatever order the list had.
  std::sort(ANulls.begin(), ANulls.end());
  // A comparison sort. The prefixes, complemented when descending, decide most pairs. Equal
  // prefixes go to the full keys, reversed when descending, and then to the record index, so the
  // order is total.
  std::sort(AKeyed.begin(), AKeyed.end(), [&](const TKeyedRecord& A, const TKeyedRecord& B) {
    if (A.Key != B.Key) return A.Key < B.Key;
    const Integer R = C.Compare(A.Record, B.Record);
    if (R != 0) return ADescending ? R > 0 : R < 0;
    return A.Record < B.Record;
  });
  for (size_t I = 0; I < AKeyed.size(); ++I) AList[I] = AKeyed[I].Record;
  PlaceNulls(AList, AKeyed.size(), ANulls, ADescending);
}

}  // namespace

// The lists' change events only set flags in FChanges, which CheckChanges turns into an Update
// once no lock is held. The selection object is made from the class the controller supplies.
void TvlCustomDataControllerInfo::Create(TvlCustomDataController* ADataController) {
  FDataController = ADataController;
  FGroupingFieldList = New<TvlGroupingFieldList>();
  FGroupingFieldList->SetOnChanged(TvlNoParamsEvent(this, &TvlCustomDataControllerInfo::GroupingChanged));
  FSortingFieldList = New<TvlSortingFieldList>();
  FSortingFieldList->SetOnChanged(TvlNoParamsEvent(this, &TvlCustomDataControllerInfo::SortingChanged));
  FTotalSortingFieldList = New<TvlSortingFieldList>();
  FDataGroups = New<TvlDataGroups>();
  FExpandingInfo = New<TvlDataExpandingInfos>();
  FFocusingInfo = New<TvlDataFocusingInfo>(this);
  FPrevFocusingInfo = New<TvlDataFocusingInfo>(this);
  FSelection = CreateFrom(ADataController->GetDataSelectionClass(), &TvlDataSelection::Create, ADataController);
  FSelection->SetOnChanged(TvlNoParamsEvent(this, &TvlCustomDataControllerInfo::SelectionChanged));
}

// FSortKeys was made with new by PrepareSortingFields and may still be null.
void TvlCustomDataControllerInfo::Destroy() {
  delete FSortKeys;
  Free(FDataGroups);
  Free(FTotalSortingFieldList);
  Free(FSortingFieldList);
  Free(FGroupingFieldList);
  Free(FFocusingInfo);
  Free(FPrevFocusingInfo);
  Free(FExpandingInfo);
  Free(FSelection);
  inherited::Destroy();
}

// The last EndUpdate runs the pending changes. Nested calls only count down, since CheckChanges
// needs the lock count at zero.
void TvlCustomDataControllerInfo::EndUpdate() {
  --FLockCount;
  CheckChanges();
}

// Nothing runs while locked or when nothing changed. NotifyChanges clears the flags at the end of
// each Update.
void TvlCustomDataControllerInfo::CheckChanges() {
  if (FChanges != 0 && FLockCount == 0) Update();
}

// A refresh always reloads the record list. Summaries are recomputed unless the controller is in
// grid mode and provider mode together. Sorting and grouping are redone only when their fields are
// set.
void TvlCustomDataControllerInfo::Refresh() {
  FChanges |= dcicLoad;
  if (!(FDataController->IsGridMode() && FDataController->IsProviderMode())) FChanges |= dcicSummary;
  if (FSortingFieldList->Count() > 0) FChanges |= dcicSorting;
  if (FGroupingFieldList->Count() > 0) FChanges |= dcicGrouping;
  CheckChanges();
}

// The focus info keeps the record now under the focused row, at any level, so CheckFocusedRow can
// find it again during Update.
void TvlCustomDataControllerInfo::RefreshFocused() {
  FChanges |= dcicResetFocusedRow;
  FFocusingInfo->ResetToController();
  CheckChanges();
}

// Groups sorted by a summary must be rebuilt whenever summaries change. Otherwise a redraw-only
// refresh just marks the view.
void TvlCustomDataControllerInfo::RefreshSummary(Boolean ARedrawOnly) {
  Boolean BySummary = IsSortingBySummary();
  FChanges |= (!ARedrawOnly || BySummary) ? dcicSummary : dcicView;
  if (BySummary) FChanges |= dcicGrouping;
  CheckChanges();
}

void TvlCustomDataControllerInfo::RefreshView() {
  FChanges |= dcicView;
  // During Update (FInfoCalculation) the flag is only added, and NotifyChanges at the end of that
  // run reports it.
  if (!FInfoCalculation) CheckChanges();
}

// FExpandingFlag makes the end of Update recompute the selection rows.
void TvlCustomDataControllerInfo::ExpandingChanged() {
  FChanges |= dcicExpanding;
  FExpandingFlag = true;
}

void TvlCustomDataControllerInfo::FocusedRecordChanged(Boolean AChangedFlag) {
  FChanges |= dcicFocusedRecord;
  if (AChangedFlag) FPrevFocusingInfo->ChangedFlag = true;
}

// A grouping change also re-sorts, because grouping fields lead the sort, and recomputes
// summaries.
void TvlCustomDataControllerInfo::GroupingChanged() { FChanges |= dcicGrouping | dcicSorting | dcicSummary; }
void TvlCustomDataControllerInfo::SortingChanged() { FChanges |= dcicSorting; }

// Summaries that follow the selection are recomputed along with it.
void TvlCustomDataControllerInfo::SelectionChanged() {
  FChanges |= dcicSelection;
  if (FDataController->Summary()->FollowsSelection())
    FChanges |= dcicSummary;
}

// Group selection entries point at entries of the current tree, so removing a grouping field
// clears the selection first. Each list's event adds its flags, and CheckChanges then runs one
// Update.
void TvlCustomDataControllerInfo::RemoveField(TvlCustomDataField* AField) {
  FSortingFieldList->Remove(AField);
  if (FGroupingFieldList->Find(AField) >= 0) FSelection->ClearAll();
  FGroupingFieldList->Remove(AField);
  FGroupingFieldList->UpdateSorting(FSortingFieldList);
  FExpandingInfo->CheckField(AField);
  CheckChanges();
}

// Group entries would not match a tree regrouped by new values, so the selection is dropped when
// the field groups.
void TvlCustomDataControllerInfo::UpdateField(TvlCustomDataField* AField) {
  FChanges |= dcicView;
  FSortingFieldList->CheckField(AField);
  if (FGroupingFieldList->Find(AField) >= 0) {
    FSelection->ClearAll();
    FGroupingFieldList->CheckField(AField);
  }
  FExpandingInfo->CheckField(AField);
  CheckChanges();
}

// The inverse of FRecordList: for each record index, its position, or -1 when it is filtered out.
// For example, list [4, 1] over 5 records gives [-1, 1, -1, -1, 0]. Out-of-range indexes in the
// list are skipped.
std::vector<Integer> TvlCustomDataControllerInfo::RecordListPositions() const {
  std::vector<Integer> PosOf(FDataController->RecordCount(), -1);
  for (Integer P = 0; P < RecordListCount(); ++P)
    if (FRecordList[P] >= 0 && FRecordList[P] < static_cast<Integer>(PosOf.size())) PosOf[FRecordList[P]] = P;
  return PosOf;
}

// Maps a record list position to its row. Ungrouped, the two are equal. Grouped, the record's
// deepest group must be expanded and visible, or the result is -1. For example, with group row 5
// and records from position 10, position 12 is row 12 + 5 - 10 + 1 = 8.
Integer TvlCustomDataControllerInfo::RowIndexOfRecordListIndex(Integer APosition) const {
  if (APosition < 0 || !IsGrouped()) return APosition;
  Integer G = FDataGroups->FindDeepestByRecordListIndex(APosition);
  if (G < 0 || !FDataGroups->Items(G)->Expanded || !FDataGroups->IsVisible(G)) return -1;
  TvlDataGroupInfo* Info = FDataGroups->Items(G);
  return APosition + Info->RowIndex - Info->BeginRecordListIndex + 1;
}

// Linear in the list length; callers with many lookups use RecordListPositions instead.
Integer TvlCustomDataControllerInfo::FindRecordListIndex(Integer ARecordIndex) const {
  for (size_t I = 0; I < FRecordList.size(); ++I)
    if (FRecordList[I] == ARecordIndex) return static_cast<Integer>(I);
  return -1;
}

void TvlCustomDataControllerInfo::CheckRowIndex(Integer ARowIndex) const {
  if (ARowIndex < 0 || ARowIndex >= GetRowCount()) RowIndexError();
}

// --- The pipeline --------------------------------------------------------------------

void TvlCustomDataControllerInfo::Update() {
  TvlCustomDataController* DC = FDataController;
  FInfoCalculation = true;
  {
    // A provider that re-reads its data for this (grid mode ends) does so under this run's lock.
    ++FLockCount;
    // CheckChanges does nothing while FLockCount is above zero, so anything the provider triggers
    // here only adds flags to this run.
    Finally Unlock([&] { --FLockCount; });
    DC->Provider()->SetLoadAllNeeded(FGroupingFieldList->Count() > 0);
  }
  // A change to sorting by summary forces a re-sort. Turning it off also rebuilds groups and
  // summaries, because the groups were ordered by summary values.
  if (DC->FSortingBySummaryChanged) {
    FChanges |= dcicSorting;
    if (!IsSortingBySummary()) FChanges |= dcicSummary | dcicGrouping;
  }
  // Decided once before the steps run, so flags added meanwhile do not start a summary pass.
  const Boolean SummaryNeeded = (FChanges & dcicSummary) && !DC->IsOwnerLoading() && !DC->IsOwnerDestroying() &&
                               !DC->IsSummaryUpdateLocked();
  FExpandingFlag = false;
  // Runs before the tree is rebuilt, so it records the old groups' expansion and selection by
  // value.
  SaveExpanding();
  {
    // The notifications at the end may free the owner (a view) and this with
    // it: the destruction waits until this run is done.
    std::optional<TDispatchHold> Hold;
    if (DC->Owner()) Hold.emplace(DC->Owner());
    // Runs even when a step throws. It releases the sort keys, drops the saved expansion, updates
    // selection rows after expanding, and always ends with NotifyChanges, which clears FChanges.
    Finally Done([&] {
      if (FSortKeys && !FSortKeys->Fields.empty()) UnprepareSortingFields();
      FExpandingInfo->Clear();
      if (FExpandingFlag) UpdateSelectionRowIndexes();
      if (FChanges & (dcicSorting | dcicExpanding)) DC->RefreshPrevSelectionInfo();
      FInfoCalculation = false;
      NotifyChanges();
    });
    const Boolean ForSelection = DC->Summary()->FollowsSelection();
    // The steps run in this order: reload and filter; begin summaries; sort; group; refocus to the
    // top when asked; restore expansion and focus; finish summaries. Last comes sorting groups by
    // summary, which needs the finished summaries, followed by a second restore.
    if (FChanges & dcicLoad) {
      CreateRecordList();
      FilterRecordList();
    }
    // Summaries that follow the selection are computed in one go after the focus settles, so they
    // are not begun here.
    if (SummaryNeeded && !ForSelection) DC->Summary()->BeginCalculate();
    if (FChanges & (dcicGrouping | dcicSorting)) SortRecordList();
    if (FChanges & dcicGrouping) {
      DC->SendGroupingChanging();
      BuildGroups();
    }
    if (FChanges & (dcicGrouping | dcicSorting)) CheckFocusTopRowAfterSorting();
    RestoreAndCheckFocus();
    if (SummaryNeeded) {
      if (ForSelection)
        DC->Summary()->Calculate();
      else
        DC->Summary()->EndCalculate();
    }
    if ((SummaryNeeded || (FChanges & (dcicGrouping | dcicSorting))) && IsSortingBySummary()) {
      SortGroupsBySummary();
      RestoreAndCheckFocus();
    }
  }
}

// Maps the info's flags to the controller's notification kinds. FChanges and the controller's
// flags are cleared before Change, so changes raised from its handlers form a new set.
void TvlCustomDataControllerInfo::NotifyChanges() {
  TvlCustomDataController* DC = FDataController;
  TvlDataControllerChanges Mask;
  if (FChanges & (dcicSorting | dcicView)) Mask += dccLayout;
  if (FChanges & (dcicLoad | dcicGrouping | dcicExpanding)) Mask += dccData;
  if (FChanges & (dcicFocusedRow | dcicResetFocusedRow | dcicFocusedRecord)) Mask += dccFocus;
  if (FChanges & dcicSelection) Mask += dccSelection;
  if (FChanges & dcicSummary) Mask += dccSummary;
  if (DC->GroupingChangedFlag) Mask += dccGrouping;
  if (DC->SortingChangedFlag) Mask += dccSorting;
  FChanges = 0;
  DC->GroupingChangedFlag = false;
  DC->SortingChangedFlag = false;
  DC->FilterChangedFlag = false;
  DC->FSortingBySummaryChanged = false;
  DC->Change(Mask);
  DC->FLoadedStorage = false;
}

void TvlCustomDataControllerInfo::CreateRecordList() {
  Integer N = FDataController->RecordCount();
  FRecordList.resize(N);
  for (Integer I = 0; I < N; ++I) FRecordList[I] = I;
}

void TvlCustomDataControllerInfo::FilterRecordList() {
  TvlCustomDataController* DC = FDataController;
  const Boolean Incremental = DC->IsIncrementalFilter();
  const Boolean Criteria = DC->Filter()->IsFiltering();
  const Boolean Handler = !DC->IsGridMode() && DC->HasFilterRecordHandler();
  // With nothing to filter, the list stays whole and the selection untouched.
  if (!Incremental && !Criteria && !Handler) return;
  const Integer Editing = DC->Provider()->EditingRecordIndex();
  // LIKE and equality conditions over stored texts match the texts in the
  // storage, as the criteria would match the values read through the
  // controller.
  std::vector<TvlPlainTextCondition> Likes;
  std::vector<TvlValueDef*> LikeDefs;
  // Every condition must map to a stored text definition. If any does not, LikeDefs is emptied and
  // every record goes through MatchRecordIndex.
  if (Criteria && DC->Filter()->PreparePlainTextConditions(Likes)) {
    for (const TvlPlainTextCondition& C : Likes) {
      auto* Item = dynamic_cast<TvlDataFilterCriteriaItem*>(C.Item);
      TvlCustomDataField* F = Item && Item->ReadsFilterDataValue() ? Item->Field() : nullptr;
      TvlValueDef* Def = F ? DC->GetFilterTextValueDef(F) : nullptr;
      if (!Def) {
        LikeDefs.clear();
        break;
      }
      LikeDefs.push_back(Def);
    }
  }
  TvlDataStorage* S = DC->DataStorage();
  auto MatchCriteria = [&](Integer R) {
    if (LikeDefs.empty()) return DC->Filter()->MatchRecordIndex(R);
    for (size_t I = 0; I < Likes.size(); ++I) {
      const void* P;
      // A null value (GetCompareInfo returns true) is matched as a null text pointer.
      if (!Likes[I].Matches(S->GetCompareInfo(R, LikeDefs[I], P) ? nullptr : static_cast<const TvlSlotText*>(P)))
        return false;
    }
    return true;
  };
  size_t Out = 0;
  // Kept in order; the edited record always stays.
  for (size_t I = 0; I < FRecordList.size(); ++I) {
    Integer R = FRecordList[I];
    Boolean Keep = R == Editing || ((!Handler || DC->DoFilterRecord(R)) &&
                                    (!Incremental || DC->IsIncrementalFilterMatch(R)) &&
                                    (!Criteria || MatchCriteria(R)));
    if (Keep) FRecordList[Out++] = R;
  }
  // When no record was filtered out, the selection and the flags stay as they are.
  if (Out == FRecordList.size()) return;
  FRecordList.resize(Out);
  FSelection->RemoveFilteredRecords(this);
  // CheckFocusedRow consumes this flag and moves focus to the first row when filtering left
  // nothing focused.
  if (DC->CheckFocusingAfterFilterNeeded) {
    DC->CheckFocusingAfterFilterNeeded = false;
    DC->FilterChangedFlag = true;
  }
}

// --- Sorting -----------------------------------------------------------------------

void TvlCustomDataControllerInfo::ChangeSorting(TvlCustomDataField* AField, TvlDataSortOrder ASortOrder) {
  // The sorting list's event adds dcicSorting, and the grouping list then takes its directions
  // from the sorting list again.
  FSortingFieldList->ChangeSorting(AField, ASortOrder);
  FGroupingFieldList->UpdateSorting(FSortingFieldList);
  CheckChanges();
}

// An unlisted field does nothing, and the index is clamped into the list. A pending edit is posted
// before the order changes.
void TvlCustomDataControllerInfo::ChangeSortIndex(TvlCustomDataField* AField, Integer AIndex) {
  Integer Cur = FSortingFieldList->Find(AField);
  if (Cur < 0) return;
  AIndex = std::clamp(AIndex, 0, FSortingFieldList->Count() - 1);
  if (AIndex != Cur) {
    FSortingFieldList->Move(Cur, AIndex);
    FDataController->PostPendingEdit();
    FDataController->SortingChangedFlag = true;
  }
  CheckChanges();
}

// When grouped items are kept, only fields that do not group are removed, walking backwards so
// indexes stay valid, and grouping directions remain. A full clear resets every grouping field to
// ascending.
void TvlCustomDataControllerInfo::ClearSorting(Boolean AKeepGroupedItems) {
  Integer Before = FSortingFieldList->Count();
  if (AKeepGroupedItems) {
    for (Integer I = FSortingFieldList->Count() - 1; I >= 0; --I)
      if (FGroupingFieldList->Find(FSortingFieldList->Items(I).Field) < 0) FSortingFieldList->Delete(I);
  } else {
    FSortingFieldList->Clear();
    FGroupingFieldList->UpdateSorting(FSortingFieldList);
  }
  // The sorting flag is set only when something was removed.
  if (FSortingFieldList->Count() != Before) {
    FDataController->PostPendingEdit();
    FDataController->SortingChangedFlag = true;
  }
  CheckChanges();
}

namespace {

// Reads the number keys of every stored record straight from the record
// buffers, one loop per value type; False for a type read the general way.
template <class TSlot, class TKey, class F>
void ReadSlots(TvlDataStorage* S, const TvlStoredSlot& ASlot, Integer N, Byte* ANull, TKey* AKeys, F AConvert) {
  // Records without a buffer, or with the slot absent, are null. memcpy reads the slot whatever
  // its alignment in the buffer.
  for (Integer R = 0; R < N; ++R) {
    const Byte* B = S->StoredBuffer(R);
    if (!B || !ASlot.Present(B)) {
      ANull[R] = 1;
      continue;
    }
    ANull[R] = 0;
    TSlot V;
    std::memcpy(&V, B + ASlot.Offset, sizeof V);
    AKeys[R] = AConvert(V);
  }
}

template <class TKeys>
Boolean ReadNumberKeys(TvlDataStorage* S, TvlValueDef* ADef, Integer N, Boolean AFloat, TKeys& K) {
  const TvlStoredSlot Off = S->StoredSlot(ADef);
  // A negative offset means the value is not kept in the record buffers, so the caller reads it
  // through GetCompareInfo.
  if (Off.Offset < 0) return false;
  TvlValueTypeClass T = ADef->ValueTypeClass();
  Byte* Null = K.Null.data();
  auto Same = [](auto V) { return V; };
  // Date-times are read as doubles as well, since PrepareSortingFields groups them with floats.
  if (AFloat) {
    ReadSlots<Double>(S, Off, N, Null, K.Floats.data(), Same);
  } else if (T == ClassOf<TvlSmallintValueType>()) {
    ReadSlots<SmallInt>(S, Off, N, Null, K.Ints.data(), [](SmallInt V) { return Int64(V); });
  } else if (T == ClassOf<TvlWordValueType>()) {
    ReadSlots<Word>(S, Off, N, Null, K.Ints.data(), [](Word V) { return Int64(V); });
  } else if (T == ClassOf<TvlBooleanValueType>()) {
    // True = -1, as the variants compare it.
    ReadSlots<Byte>(S, Off, N, Null, K.Ints.data(), [](Byte V) { return V != 0 ? Int64(-1) : Int64(0); });
  } else if (T == ClassOf<TvlLargeIntValueType>() || T == ClassOf<TvlCurrencyValueType>()) {
    ReadSlots<Int64>(S, Off, N, Null, K.Ints.data(), Same);
  } else {
    // The remaining integer types are read as 32-bit values.
    ReadSlots<Integer>(S, Off, N, Null, K.Ints.data(), [](Integer V) { return Int64(V); });
  }
  return true;
}

}  // namespace

void TvlCustomDataControllerInfo::PrepareSortingFields() {
  TvlCustomDataController* DC = FDataController;
  if (!FSortKeys) FSortKeys = new TvlSortKeys;
  std::vector<TvlSortKeys::TFieldKeys>& Fields = FSortKeys->Fields;
  // Fields is empty when no keys are prepared, and taking the Spare vectors reuses their memory.
  if (Fields.empty()) Fields.swap(FSortKeys->Spare);
  Fields.resize(static_cast<size_t>(FTotalSortingFieldList->Count()));
  const Integer N = DC->RecordCount();
  FSortKeys->Count = N;
  TvlDataStorage* S = DC->DataStorage();
  for (Integer I = 0; I < FTotalSortingFieldList->Count(); ++I) {
    TvlSortingFieldItem Item = FTotalSortingFieldList->Items(I);
    TvlCustomDataField* F = Item.Field;
    Boolean Needs = DC->NeedsValueComparison(F);
    // 2 marks sorting by display text, 1 a value conversion, and -1 none. UnprepareSortingFields
    // resets it to 0. The collation and text-rank paths below require 1.
    F->SetNeedConversionFlag(Needs ? (DC->IsSortByDisplayText(F) ? 2 : 1) : -1);
    TvlSortKeys::TFieldKeys& K = Fields[static_cast<size_t>(I)];
    K.Kind = TvlSortKeys::kGeneral;
    K.Keys = nullptr;
    K.Field = F;
    K.Descending = Item.SortOrder == soDescending;
    TvlValueDef* Def = F->ValueDef();
    // Without a value definition, in provider mode, or with a compare event, the key stays
    // kGeneral and CompareByLevel asks the controller.
    if (!Def || DC->IsProviderMode() || Assigned(DC->OnCompareEvent())) continue;
    TvlValueTypeClass T = Def->ValueTypeClass();
    // Compared by the locale's collation: one collation key per record,
    // kept by the storage until the record's value changes.
    if (Needs && F->NeedConversionFlag() == 1 && DC->Options().Contains(dcoAnsiSort) && T->IsString() &&
        !DC->HasCustomComparison(F)) {
      K.Kind = TvlSortKeys::kCollation;
      const Boolean IgnoreCase = DC->Options().Contains(dcoCaseInsensitive);
      // There is one cache per value definition and case mode (slot 1 for case-insensitive, 0
      // otherwise), owned by the storage through the unique_ptr. Update refreshes only the keys
      // the cache lacks.
      auto* Cache = static_cast<TCollationKeyCache*>(S->ValueCache(Def, IgnoreCase ? 1 : 0));
      if (!Cache) {
        Cache = new TCollationKeyCache;
        S->SetValueCache(Def, IgnoreCase ? 1 : 0, std::unique_ptr<TvlStoredValueCache>(Cache));
      }
      Cache->Update(S, Def, N, IgnoreCase);
      K.Keys = Cache;
      K.Null.resize(N);
      for (Integer R = 0; R < N; ++R) K.Null[R] = Cache->IsNull(R);
      continue;
    }
    // Texts compared as the variants compare two texts: by the ranks of the
    // stored texts among the distinct ones, kept by the storage.
    if (Needs && F->NeedConversionFlag() == 1 && !DC->Options().Contains(dcoAnsiSort) &&
        !DC->Options().Contains(dcoCaseInsensitive) && !DC->HasCustomComparison(F) && S->RecordCount() == N) {
      TvlStoredTextRanks Ranks;
      if (vlStoredTextRanks(S, Def, Ranks)) {
        K.Kind = TvlSortKeys::kInt;
        // Equal texts share a rank, so these records sort and group as plain integers.
        K.Null.assign(Ranks.Null, Ranks.Null + N);
        K.Ints.resize(N);
        for (Integer R = 0; R < N; ++R) K.Ints[R] = Ranks.Ranks[R];
        continue;
      }
    }
    // Any other value that needs conversion stays kGeneral, and so do object values.
    if (Needs) continue;
    if (T->InheritsFrom(TvlObjectValueType::StaticClass())) continue;
    if (T->InheritsFrom(TvlIntegerValueType::StaticClass()) || T == ClassOf<TvlSmallintValueType>() ||
        T == ClassOf<TvlWordValueType>() || T == ClassOf<TvlBooleanValueType>() ||
        T == ClassOf<TvlLargeIntValueType>() || T == ClassOf<TvlCurrencyValueType>())
      K.Kind = TvlSortKeys::kInt;
    else if (T == ClassOf<TvlFloatValueType>() || T == ClassOf<TvlDateTimeValueType>())
      K.Kind = TvlSortKeys::kFloat;
    else if (T->IsString())
      K.Kind = TvlSortKeys::kString;
    else
      continue;
    K.Null.resize(N);
    if (K.Kind == TvlSortKeys::kInt) K.Ints.resize(N);
    if (K.Kind == TvlSortKeys::kFloat) K.Floats.resize(N);
    if (K.Kind == TvlSortKeys::kString) K.Strings.resize(N);
    // Reads the record buffers directly when the storage keeps the slot there. Otherwise each
    // record goes through GetCompareInfo, where a true result marks a null.
    if (K.Kind != TvlSortKeys::kString && ReadNumberKeys(S, Def, N, K.Kind == TvlSortKeys::kFloat, K)) continue;
    for (Integer R = 0; R < N; ++R) {
      const void* P;
      K.Null[R] = S->GetCompareInfo(R, Def, P);
      if (K.Null[R]) continue;
      if (K.Kind == TvlSortKeys::kString) {
        K.Strings[R] = static_cast<const TvlSlotText*>(P);
      } else if (K.Kind == TvlSortKeys::kFloat) {
        std::memcpy(&K.Floats[R], P, sizeof(Double));
      } else if (T == ClassOf<TvlSmallintValueType>()) {
        SmallInt V;
        std::memcpy(&V, P, sizeof V);
        K.Ints[R] = V;
      } else if (T == ClassOf<TvlWordValueType>()) {
        Word V;
        std::memcpy(&V, P, sizeof V);
        K.Ints[R] = V;
      } else if (T == ClassOf<TvlBooleanValueType>()) {
        K.Ints[R] = *static_cast<const Byte*>(P) != 0 ? -1 : 0;  // True = -1, as the variants compare
      } else if (T == ClassOf<TvlLargeIntValueType>() || T == ClassOf<TvlCurrencyValueType>()) {
        std::memcpy(&K.Ints[R], P, sizeof(Int64));
      } else {
        Integer V;
        std::memcpy(&V, P, sizeof V);
        K.Ints[R] = V;
      }
    }
  }
}

void TvlCustomDataControllerInfo::UnprepareSortingFields() {
  for (Integer I = 0; I < FTotalSortingFieldList->Count(); ++I)
    FTotalSortingFieldList->Items(I).Field->SetNeedConversionFlag(0);
  // Nothing prepared: the kept arrays stay for the next pass.
  if (!FSortKeys || FSortKeys->Fields.empty()) return;
  // Moving Fields into Spare leaves Fields empty, which is the mark Update and SortRecordList test
  // for "not prepared".
  FSortKeys->Spare.swap(FSortKeys->Fields);
  FSortKeys->Fields.clear();
}

// Records outside the key arrays and kGeneral keys go to the controller. Nulls sort first, and
// descending negates every result, nulls included, so they come last in that case, matching
// PlaceNulls. Strings compare their text views, and a null pointer sorts below any text.
Integer TvlCustomDataControllerInfo::CompareByLevel(Integer A, Integer B, Integer ALevel,
                                                    TvlDataControllerComparisonMode AMode) {
  const TvlSortKeys::TFieldKeys& K = FSortKeys->Fields[ALevel];
  Integer R;
  if (K.Kind == TvlSortKeys::kGeneral || A < 0 || B < 0 || A >= FSortKeys->Count || B >= FSortKeys->Count) {
    R = FDataController->CompareByField(A, B, K.Field, AMode);
  } else if (K.Null[A] || K.Null[B]) {
    R = K.Null[A] == K.Null[B] ? 0 : (K.Null[A] ? -1 : 1);
  } else if (K.Kind == TvlSortKeys::kInt) {
    R = Order3(K.Ints[A], K.Ints[B]);
  } else if (K.Kind == TvlSortKeys::kFloat) {
    R = OrderFloat(K.Floats[A], K.Floats[B]);
  } else if (K.Kind == TvlSortKeys::kCollation) {
    R = K.Keys->Compare(A, B);
  } else {
    const TvlSlotText* S1 = K.Strings[A];
    const TvlSlotText* S2 = K.Strings[B];
    R = (!S1 || !S2) ? (S1 ? 1 : (S2 ? -1 : 0)) : Order3(S1->View().compare(S2->View()), 0);
  }
  return K.Descending ? -R : R;
}

// When E1 is set, the edited record E sorts after every other record. When only E2 is set, E takes
// E2's keys and sorts just before E2. Equal keys fall to CompareRecordIndexes, so the order is
// total.
Integer TvlCustomDataControllerInfo::CompareRecords(Integer A, Integer B) {
  if (A == B) return 0;
  TvlCustomDataProvider* P = FDataController->Provider();
  const Integer E = P->EditingRecordIndex(), E1 = P->EditingRecordIndex1(), E2 = P->EditingRecordIndex2();
  if (E != vlNoEditingRecordIndex && (E1 != vlNoEditingRecordIndex || E2 != vlNoEditingRecordIndex)) {
    if (A == E) {
      if (E1 != vlNoEditingRecordIndex) return 1;
      if (B == E2) return -1;
      A = E2;
    } else if (B == E) {
      if (E1 != vlNoEditingRecordIndex) return -1;
      if (A == E2) return 1;
      B = E2;
    }
  }
  for (Integer L = 0; L < static_cast<Integer>(FSortKeys->Fields.size()); ++L) {
    Integer R = CompareByLevel(A, B, L);
    if (R != 0) return R;
  }
  return FDataController->CompareRecordIndexes(A, B);
}

// For grouping, the edited record E compares as the saved record when there is one. Otherwise,
// with E1 set it groups with any record, and with E2 set it compares as E2.
Integer TvlCustomDataControllerInfo::CompareGroupRecords(Integer A, Integer B, Integer ALevel) {
  if (A == B) return 0;
  TvlCustomDataProvider* P = FDataController->Provider();
  const Integer E = P->EditingRecordIndex(), E1 = P->EditingRecordIndex1(), E2 = P->EditingRecordIndex2();
  if (E != vlNoEditingRecordIndex && (A == E || B == E)) {
    if (P->SavedRecordIndex() != 0) {
      if (A == E) A = P->SavedRecordIndex();
      if (B == E) B = P->SavedRecordIndex();
    } else if (E1 != vlNoEditingRecordIndex) {
      return 0;
    } else if (E2 != vlNoEditingRecordIndex) {
      if (A == E) A = E2;
      if (B == E) B = E2;
      if (A == B) return 0;
    }
  }
  return CompareByLevel(A, B, ALevel, dccmGrouping);
}

void TvlCustomDataControllerInfo::SortRecordList() {
  // The total list is the grouping fields followed by the sorting fields that do not group.
  FTotalSortingFieldList->Clear();
  FTotalSortingFieldList->AppendFrom(FGroupingFieldList);
  FTotalSortingFieldList->AppendFrom(FSortingFieldList);
  // In grid mode, with an empty list or with no fields, the record list keeps its current order
  // and no keys are prepared.
  if (FDataController->IsGridMode() || FRecordList.empty() || FTotalSortingFieldList->Count() == 0) return;
  PrepareSortingFields();
  // Grouping in the same pass compares by the same keys.
  Finally Unprepare([&] {
    // When grouping follows in this Update, BuildGroups reuses the prepared keys and releases them
    // itself.
    if (!(FChanges & dcicGrouping)) UnprepareSortingFields();
  });
  TvlCustomDataProvider* P = FDataController->Provider();
  // A custom data source that sorts itself gives its records in order.
  if (FDataController->IsProviderMode() && P->IsCustomSorting()) return P->CustomSort();
  // The fast paths need no edited record, since CompareRecords places it specially, and no key
  // that only the controller can compare.
  Boolean Plain = P->EditingRecordIndex() == vlNoEditingRecordIndex;
  for (const auto& K : FSortKeys->Fields)
    if (K.Kind == TvlSortKeys::kGeneral) Plain = false;
  // Ties go by record index, so the order is total and any sort gives the
  // one result a stable sort of the storage order gives.
  if (Plain && FSortKeys->Fields.size() == 1) {
    const auto& K = FSortKeys->Fields[0];
    TvlSortKeys& X = *FSortKeys;
    TNumberSortScratch Scratch{X.Packed, X.PackedTmp, X.Keyed, X.KeyedTmp, X.Nulls, X.Listed, X.Counts};
    if (K.Kind == TvlSortKeys::kInt &&
        SortByNumberKey(FRecordList, X.Count, K.Null.data(), K.Ints.data(), K.Descending, Scratch))
      return;
    if (K.Kind == TvlSortKeys::kFloat &&
        SortByNumberKey(FRecordList, X.Count, K.Null.data(), K.Floats.data(), K.Descending, Scratch))
      return;
    if (K.Kind == TvlSortKeys::kCollation)
      return SortByCollationKey(FRecordList, K.Null.data(), *K.Keys, K.Descending, X.Keyed, X.Nulls);
  }
  // Several plain number keys (grouping fields and sorting fields, texts by
  // their ranks): the last key sorted as one key is (ties by record index),
  // then a stable pass per key from the last but one to the first.
  Boolean Numbers = Plain && FSortKeys->Fields.size() > 1;
  for (const auto& K : FSortKeys->Fields)
    if (K.Kind != TvlSortKeys::kInt && K.Kind != TvlSortKeys::kFloat) Numbers = false;
  if (Numbers) {
    TvlSortKeys& X = *FSortKeys;
    TNumberSortScratch Scratch{X.Packed, X.PackedTmp, X.Keyed, X.KeyedTmp, X.Nulls, X.Listed, X.Counts};
    const auto& Last = X.Fields.back();
    // A false result, meaning a record outside the key arrays, leaves the list untouched and falls
    // through to the comparison sort.
    const Boolean Sorted =
        Last.Kind == TvlSortKeys::kInt
            ? SortByNumberKey(FRecordList, X.Count, Last.Null.data(), Last.Ints.data(), Last.Descending, Scratch)
            : SortByNumberKey(FRecordList, X.Count, Last.Null.data(), Last.Floats.data(), Last.Descending, Scratch);
    if (Sorted) {
      // Runs from the last-but-one key down to the first, so each stable pass lets a more
      // significant key decide. For example, with keys (group, price), price is sorted first and
      // then group.
      for (size_t L = X.Fields.size() - 1; L-- > 0;) {
        const auto& K = X.Fields[L];
        if (K.Kind == TvlSortKeys::kInt)
          StableSortByNumberKey(FRecordList, K.Null.data(), K.Ints.data(), K.Descending, Scratch);
        else
          StableSortByNumberKey(FRecordList, K.Null.data(), K.Floats.data(), K.Descending, Scratch);
      }
      return;
    }
  }
  // CompareRecords orders every pair, so an unstable sort still gives a single result.
  std::sort(FRecordList.begin(), FRecordList.end(), [this](Integer A, Integer B) { return CompareRecords(A, B) < 0; });
}

// Summaries that follow the selection never order groups. Otherwise, a sorted summary item on any
// grouping level turns sorting by summary on.
Boolean TvlCustomDataControllerInfo::IsSortingBySummary() {
  TvlDataSummary* S = FDataController->Summary();
  if (S->FollowsSelection()) return false;
  for (Integer L = 0; L < FGroupingFieldList->Count(); ++L) {
    TvlDataGroupSummaryItems* Items = S->GetGroupSummaryItemsByLevel(L);
    if (Items && Items->SortedSummaryItem()) return true;
  }
  return false;
}

// Without an engine class there is no sorting by summary. The engine is freed even when Sort
// throws.
void TvlCustomDataControllerInfo::SortGroupsBySummary() {
  TvlSortingBySummaryEngineClass C = FDataController->GetSortingBySummaryEngineClass();
  if (!C) return;
  TvlSortingBySummaryEngine* Engine = CreateFrom(C, &TvlSortingBySummaryEngine::Create, this);
  Finally FreeEngine([&] { Free(Engine); });
  Engine->Sort();
}

// --- Grouping ----------------------------------------------------------------------

void TvlCustomDataControllerInfo::BuildGroups() {
  FDataGroups->Clear();
  for (Integer I = 0; I < FGroupingFieldList->Count(); ++I) FDataGroups->AddField(FGroupingFieldList->Items(I).Field);
  const Integer Levels = FDataGroups->LevelCount();
  const Integer N = RecordListCount();
  // With no records or no grouping fields, the tree stays empty and any keys prepared by
  // SortRecordList are released.
  if (N == 0 || Levels == 0) {
    UnprepareSortingFields();
    return;
  }
  // The total sorting list starts with the grouping fields.
  std::vector<Integer> Open(Levels), First(Levels);
  auto OpenGroup = [&](Integer L, Integer Pos, Integer Row) {
    Open[L] = FDataGroups->Count();
    TvlDataGroupInfo* G = FDataGroups->Add();
    G->Level = L;
    G->RowIndex = Row;
    // Deepest entries take record positions. Inner entries take the index of the entry added next,
    // which is their first child.
    G->BeginRecordListIndex = L == Levels - 1 ? Pos : FDataGroups->Count();
    First[L] = FRecordList[Pos];
  };
  auto CloseGroup = [&](Integer L, Integer Pos) {
    TvlDataGroupInfo* G = FDataGroups->Items(Open[L]);
    // Closing must happen before the next entry opens: an inner entry's end is the last entry
    // added so far, its last descendant.
    G->EndRecordListIndex = L == Levels - 1 ? Pos - 1 : FDataGroups->Count() - 1;
  };
  Integer TopCount = 0;
  // Record position 0 opens one entry per level.
  for (Integer L = 0; L < Levels; ++L) OpenGroup(L, 0, 0);
  // The keys are missing or too few when SortRecordList did not prepare them in this pass.
  if (!FSortKeys || static_cast<Integer>(FSortKeys->Fields.size()) < Levels) PrepareSortingFields();
  {
    Finally Unprepare([&] { UnprepareSortingFields(); });
    // Without an edited record, plain number keys are compared in place.
    const Boolean NoEdit = FDataController->Provider()->EditingRecordIndex() == vlNoEditingRecordIndex;
    const Integer KeyCount = FSortKeys->Count;
    // A null matches only a null. Floats compare through OrderFloat, so two NaNs fall into the
    // same group.
    auto SameGroup = [&](Integer A, Integer B, Integer L) {
      const TvlSortKeys::TFieldKeys& K = FSortKeys->Fields[L];
      if (NoEdit && A >= 0 && B >= 0 && A < KeyCount && B < KeyCount) {
        if (K.Kind == TvlSortKeys::kInt)
          return K.Null[A] == K.Null[B] && (K.Null[A] || K.Ints[A] == K.Ints[B]);
        if (K.Kind == TvlSortKeys::kFloat)
          return K.Null[A] == K.Null[B] && (K.Null[A] || OrderFloat(K.Floats[A], K.Floats[B]) == 0);
      }
      return CompareGroupRecords(A, B, L) == 0;
    };
    // At the first level where a record leaves its group, that level and every deeper one close,
    // deepest first, and reopen at this record. For example, sorted keys (A,x), (A,y), (B,x) over
    // two levels give entries 0 (A, children 1 .. 2), 1 (x, record 0), 2 (y, record 1), 3 (B,
    // child 4) and 4 (x, record 2).
    for (Integer P = 1; P < N; ++P) {
      Integer R = FRecordList[P];
      for (Integer L = 0; L < Levels; ++L) {
        if (SameGroup(First[L], R, L)) continue;
        if (L == 0) ++TopCount;
        for (Integer D = Levels - 1; D >= L; --D) CloseGroup(D, P);
        for (Integer D = L; D < Levels; ++D) OpenGroup(D, P, TopCount);
        break;
      }
    }
  }
  // The groups still open all end at N.
  for (Integer L = Levels - 1; L >= 0; --L) CloseGroup(L, N);
}

void TvlCustomDataControllerInfo::ChangeGrouping(TvlCustomDataField* AField, Integer AGroupIndex) {
  // The grouping list's event flags grouping, sorting and summaries.
  FGroupingFieldList->ChangeGrouping(AField, AGroupIndex);
  FGroupingFieldList->UpdateSorting(FSortingFieldList);
  CheckChanges();
}

void TvlCustomDataControllerInfo::ClearGrouping() {
  FGroupingFieldList->Clear();
  CheckChanges();
}

void TvlCustomDataControllerInfo::ChangeExpanding(Integer ARowIndex, Boolean AExpanded, Boolean ARecursive) {
  // Checked before the grouping test, so a bad row throws even when the data is ungrouped. The
  // flags from the expansion and the refocus are applied by the Update that EndUpdate runs.
  CheckRowIndex(ARowIndex);
  if (!IsGrouped() || FDataController->Options().Contains(dcoGroupsAlwaysExpanded)) return;
  BeginUpdate();
  Finally End([&] { EndUpdate(); });
  if (FDataGroups->ChangeExpanding(ARowIndex, AExpanded, ARecursive)) {
    ExpandingChanged();
    // Collapsing can hide the focused row, so focus moves to the row that now shows it.
    if (!AExpanded) RefocusAfterCollapse();
  }
}

void TvlCustomDataControllerInfo::FullCollapse() {
  if (!IsGrouped() || FDataController->Options().Contains(dcoGroupsAlwaysExpanded)) return;
  BeginUpdate();
  Finally End([&] { EndUpdate(); });
  FDataGroups->FullExpanding(false);
  ExpandingChanged();
  RefocusAfterCollapse();
}

void TvlCustomDataControllerInfo::FullExpand() {
  if (!IsGrouped() || FDataController->Options().Contains(dcoGroupsAlwaysExpanded)) return;
  FDataGroups->FullExpanding(true);
  ExpandingChanged();
  CheckChanges();
}

// LocateFocusedRow(true) finds the row that now shows the focused record, and focus changes only
// when that row differs.
void TvlCustomDataControllerInfo::RefocusAfterCollapse() {
  Integer Row = LocateFocusedRow(true);
  if (Row != FocusedRowIndex()) ChangeFocusedRow(Row, false);
}

// --- Saving and restoring expanded and selected groups ------------------------------------

void TvlCustomDataControllerInfo::SaveExpanding() {
  TvlCustomDataController* DC = FDataController;
  const Boolean SaveOption = DC->Options().Contains(dcoSaveExpanding);
  const Boolean AnySelected = FSelection->Count() > 0;
  Byte States = 0;
  // Expansion is saved only under dcoSaveExpanding, when the data or the grouping reloads.
  // Selected groups are saved whenever rows may move and something is selected.
  if (SaveOption && (FChanges & (dcicLoad | dcicGrouping))) States |= eisExpanded;
  if (AnySelected && (FChanges & (dcicLoad | dcicGrouping | dcicSorting | dcicExpanding))) States |= eisSelected;
  // Nothing to do when the same states are already saved. Clearing the expanding info at the end
  // of each Update resets them to 0.
  if (States == FExpandingInfo->SaveStates) return;
  // Saved values are useful only when the current tree was built from the current grouping fields
  // and there is data.
  Boolean Match = FDataGroups->LevelCount() == FGroupingFieldList->Count() && DC->RecordCount() > 0;
  for (Integer L = 0; Match && L < FDataGroups->LevelCount(); ++L)
    Match = FDataGroups->Fields(L) == FGroupingFieldList->Items(L).Field;
  if (States == 0 || !Match) {
    FExpandingInfo->Clear();
    FExpandingInfo->SaveStates = States;
    return;
  }
  FExpandingInfo->Clear();
  FExpandingInfo->SaveStates = States;
  for (Integer L = 0; L < FDataGroups->LevelCount(); ++L) FExpandingInfo->AddField(FDataGroups->Fields(L));
  const Boolean Always = DC->Options().Contains(dcoGroupsAlwaysExpanded);
  // Each expanded or selected entry is saved as its level, the grouping value of its first record,
  // and its state, in pre-order, so each saved entry follows its ancestors. Under
  // dcoGroupsAlwaysExpanded, expansion is saved only while something is selected.
  for (Integer I = 0; I < FDataGroups->Count(); ++I) {
    TvlDataGroupInfo* G = FDataGroups->Items(I);
    Byte State = 0;
    if (G->Expanded && (States & eisExpanded) && !(Always && !AnySelected)) State |= eisExpanded;
    if ((States & eisSelected) && FSelection->FindByGroupIndex(I) >= 0) State |= eisSelected;
    Integer First = FRecordList[FDataGroups->GetDataRecordListIndex(I)];
    if (State && First < DC->RecordCount())
      FExpandingInfo->Add(G->Level, DC->GetValue(First, FDataGroups->Fields(G->Level)), State);
    if (!G->Expanded)  // skip the contents of a collapsed group
      while (I + 1 < FDataGroups->Count() && FDataGroups->Items(I + 1)->Level > G->Level) ++I;
  }
}

Integer TvlCustomDataControllerInfo::LocateGroupRecord(const std::vector<Variant>& APath, Integer ALevel) {
  // The entry of level ALevel whose grouping values along the path equal
  // APath: descend level by level through the children of the match.
  Integer Parent = -1;
  for (Integer L = 0; L <= ALevel; ++L) {
    Integer Found = -1;
    Integer Count = FDataGroups->GetChildCount(Parent);
    for (Integer C = 0; C < Count; ++C) {
      Integer I = FDataGroups->GetChildIndex(Parent, C);
      if (I < 0) break;
      Integer R = FRecordList[FDataGroups->GetDataRecordListIndex(I)];
      // Each child is identified by its first record's value of the level's field.
      if (vlVariantsEqual(FDataController->GetValue(R, FDataGroups->Fields(L)), APath[L])) {
        Found = I;
        break;
      }
    }
    if (Found < 0) return -1;
    Parent = Found;
  }
  return Parent;
}

void TvlCustomDataControllerInfo::RestoreExpanding() {
  TvlCustomDataController* DC = FDataController;
  const Boolean Always = DC->Options().Contains(dcoGroupsAlwaysExpanded);
  // Groups that are always expanded open before any restore.
  if (IsGrouped() && Always) FDataGroups->FullExpanding(true);
  const Byte States = FExpandingInfo->SaveStates;
  if (States == 0) return;
  // Saved values apply only to the same grouping fields. No grouping both before and after counts
  // as the same.
  Boolean Same = FExpandingInfo->FieldCount() == FDataGroups->LevelCount();
  for (Integer L = 0; Same && L < FDataGroups->LevelCount(); ++L)
    Same = FExpandingInfo->Fields(L) == FDataGroups->Fields(L);
  if (!IsGrouped() && FExpandingInfo->FieldCount() == 0) Same = true;
  if (Same) {
    // Group entries hold indexes into the old tree, so they are dropped here and re-added below
    // from the saved values.
    for (Integer I = FSelection->Count() - 1; I >= 0; --I)
      if (FSelection->Items(I).Level < 0) FSelection->Delete(I);
    if (IsGrouped()) {
      Boolean Expanded = false;
      {
        // Runs even if a lookup throws. Rows are renumbered after the expansion flags changed, and
        // then data and group entries get their new rows.
        Finally Renumber([&] {
          if (Expanded && !Always) FDataGroups->Rebuild();
          RemapSelectionGrouped();
        });
        std::vector<Variant> Path;
        for (Integer K = 0; K < FExpandingInfo->Count(); ++K) {
          const TvlDataExpandingInfo& Info = FExpandingInfo->Items(K);
          // Saved entries come in pre-order, so Path already holds the values of this entry's
          // ancestors.
          Path.resize(Info.Level + 1);
          Path[Info.Level] = Info.Value;
          Boolean WantExpand = (Info.State & eisExpanded) && (States & eisExpanded);
          if (!WantExpand && !(Info.State & eisSelected)) continue;
          Integer G = LocateGroupRecord(Path, Info.Level);
          if (G < 0) continue;
          if (WantExpand && !FDataGroups->Items(G)->Expanded) {
            FDataGroups->Items(G)->Expanded = true;
            Expanded = true;
          }
          // Appended with row -1. RemapSelectionGrouped fills in the row and sorts.
          if (Info.State & eisSelected) FSelection->Add(-1, -1, -1, G);
        }
      }
    } else if (States & eisSelected) {
      RemapSelectionUngrouped();
    }
    // The anchor is kept only if its row is still selected.
    if (FSelection->AnchorRowIndex() != -1) {
      Integer Dummy;
      if (!FSelection->FindByRowIndex(FSelection->AnchorRowIndex(), Dummy)) FSelection->ClearAnchor();
    }
  } else if (States & eisSelected) {
    // With different grouping the saved selection cannot be placed, so it is cleared.
    FSelection->ClearAll();
  }
}

void TvlCustomDataControllerInfo::RemapSelectionGrouped() {
  if (FSelection->Count() == 0) return;
  // Data entries by record list position, then placed in their groups.
  const std::vector<Integer> PosOf = RecordListPositions();
  // First pass: data entries hold their record list position in RowIndex for now, and group
  // entries their entry's current row.
  for (Integer I = 0; I < FSelection->Count(); ++I) {
    TvlSelectionEntry& E = FSelection->Items(I);
    if (E.Level >= 0)
      E.RowIndex = E.RecordIndex >= 0 && E.RecordIndex < static_cast<Integer>(PosOf.size()) ? PosOf[E.RecordIndex] : -1;
    else
      E.RowIndex = E.RecordIndex < FDataGroups->Count() ? FDataGroups->Items(E.RecordIndex)->RowIndex : -1;
  }
  // Second pass: a position becomes a row only inside an expanded, visible deepest group, and
  // other data entries are deleted. Walking backwards keeps unvisited indexes valid across Delete.
  for (Integer I = FSelection->Count() - 1; I >= 0; --I) {
    TvlSelectionEntry& E = FSelection->Items(I);
    if (E.Level >= 0) {
      Integer G = E.RowIndex < 0 ? -1 : FDataGroups->FindDeepestByRecordListIndex(E.RowIndex);
      Boolean Shown = G >= 0 && FDataGroups->Items(G)->Expanded && FDataGroups->IsVisible(G);
      if (!Shown) {
        FSelection->Delete(I);
        continue;
      }
      TvlDataGroupInfo* Info = FDataGroups->Items(G);
      // Uses the same offset as RowIndexOfRecordListIndex: the group row, plus the offset inside
      // the group, plus one.
      E.RowIndex = E.RowIndex + Info->RowIndex - Info->BeginRecordListIndex + 1;
      E.Level = FDataGroups->LevelCount();
    }
  }
  // Rows changed, so this restores the order FindByRowIndex needs.
  FSelection->Sort();
}

void TvlCustomDataControllerInfo::RemapSelectionUngrouped() {
  // Returns in grid mode, as RemoveFilteredRecords does. Group entries and records missing from
  // the list are dropped, and the rest take their position as row at level 0.
  if (FDataController->IsGridMode()) return;
  const std::vector<Integer> PosOf = RecordListPositions();
  for (Integer I = FSelection->Count() - 1; I >= 0; --I) {
    TvlSelectionEntry& E = FSelection->Items(I);
    Integer P = E.RecordIndex >= 0 && E.RecordIndex < static_cast<Integer>(PosOf.size()) ? PosOf[E.RecordIndex] : -1;
    if (E.Level < 0 || P < 0) {
      FSelection->Delete(I);
      continue;
    }
    E.RowIndex = P;
    E.Level = 0;
  }
  FSelection->Sort();
}

// Recomputes rows after expanding changes without deleting anything. A record inside a collapsed
// group gets row -1.
void TvlCustomDataControllerInfo::UpdateSelectionRowIndexes() {
  if (FSelection->Count() == 0) return;
  // Record list positions from one map, rows by halving the group entries.
  const std::vector<Integer> PosOf = RecordListPositions();
  for (Integer I = 0; I < FSelection->Count(); ++I) {
    TvlSelectionEntry& E = FSelection->Items(I);
    if (E.Level < 0)
      E.RowIndex = E.RecordIndex < FDataGroups->Count() ? FDataGroups->Items(E.RecordIndex)->RowIndex : -1;
    else
      E.RowIndex = RowIndexOfRecordListIndex(
          E.RecordIndex >= 0 && E.RecordIndex < static_cast<Integer>(PosOf.size()) ? PosOf[E.RecordIndex] : -1);
  }
}

void TvlCustomDataControllerInfo::CheckFocusTopRowAfterSorting() {
  TvlCustomDataController* DC = FDataController;
  // Acts only on a grouping or sorting change, or a freshly loaded storage, and never while
  // notifying the control.
  if (DC->InNotifyControl() || !DC->Options().Contains(dcoFocusTopRowAfterSorting)) return;
  if (!DC->GroupingChangedFlag && !DC->SortingChangedFlag && !DC->FLoadedStorage) return;
  DC->FLoadedStorage = false;
  // Clearing the focus info sets its row to -1, so the move to row 0 is not skipped as unchanged.
  // Because the move is forced, CanFocusRecord is not asked.
  FFocusingInfo->Clear();
  ChangeFocusedRow(0, true);
  if (FSelection->Count() > 0) FSelection->ClearAll();
}

void TvlCustomDataControllerInfo::RestoreAndCheckFocus() {
  // Expansion comes first, because the focused row depends on which groups are open.
  RestoreExpanding();
  CheckFocusedRow();
  FDataController->CheckBookmarkValid(-1);
}

// --- Rows and focus ----------------------------------------------------------------

Integer TvlCustomDataControllerInfo::GetRowCount() const {
  return IsGrouped() ? FDataGroups->GetRowCount() : RecordListCount();
}

TvlRowInfo TvlCustomDataControllerInfo::GetRowInfo(Integer ARowIndex) const {
  CheckRowIndex(ARowIndex);
  TvlRowInfo R;
  if (IsGrouped()) {
    R = FDataGroups->GetRowInfo(ARowIndex);
  } else {
    R.Level = 0;
    R.RecordListIndex = ARowIndex;
  }
  // RecordIndex is -1 when the position lies outside the list, as for a row before any group.
  R.RecordIndex = R.RecordListIndex >= 0 && R.RecordListIndex < RecordListCount() ? FRecordList[R.RecordListIndex] : -1;
  return R;
}

Integer TvlCustomDataControllerInfo::GetRowIndexByRecordIndex(Integer ARecordIndex, Boolean AMakeVisible) {
  Integer P = FindRecordListIndex(ARecordIndex);
  // Ungrouped, the position is the row. With AMakeVisible, the record's group and its ancestors
  // are expanded and CheckChanges may run Update at once. Without it, a hidden record gives -1.
  if (P < 0 || !IsGrouped()) return P;
  if (!AMakeVisible) return RowIndexOfRecordListIndex(P);
  Integer G = FDataGroups->FindDeepestByRecordListIndex(P);
  if (G < 0) return -1;
  if (FDataGroups->MakeVisible(G, true)) {
    ExpandingChanged();
    CheckChanges();
  }
  TvlDataGroupInfo* Info = FDataGroups->Items(G);
  return P + Info->RowIndex - Info->BeginRecordListIndex + 1;
}

// For a record hidden in a collapsed group, returns the row of the collapsed group that shows it,
// and -1 if the record is shown or absent. AOwn also requires that row's record, the group's first
// record, to be this record.
Integer TvlCustomDataControllerInfo::CollapsedGroupRowOfRecord(Integer ARecordIndex, Boolean AOwn) const {
  const Integer P = FindRecordListIndex(ARecordIndex);
  if (P < 0 || !IsGrouped() || RowIndexOfRecordListIndex(P) >= 0) return -1;
  const Integer G = FDataGroups->FindDeepestByRecordListIndex(P);
  if (G < 0) return -1;
  const Integer Row = FDataGroups->Items(FDataGroups->GetVisibleGroup(G))->RowIndex;
  return Row >= 0 && Row < GetRowCount() && (!AOwn || GetRowInfo(Row).RecordIndex == ARecordIndex) ? Row : -1;
}

// Grouped, a neighbour at the same level wins, the next before the previous, and then any
// neighbour. Ungrouped, the next row is taken, else the previous one (-1 for a single row).
Integer TvlCustomDataControllerInfo::GetNearestRowIndex(Integer ARowIndex) const {
  CheckRowIndex(ARowIndex);
  const Integer Count = GetRowCount();
  if (IsGrouped()) {
    Integer Level = GetRowInfo(ARowIndex).Level;
    if (ARowIndex + 1 < Count && GetRowInfo(ARowIndex + 1).Level == Level) return ARowIndex + 1;
    if (ARowIndex > 0 && GetRowInfo(ARowIndex - 1).Level == Level) return ARowIndex - 1;
    if (ARowIndex + 1 < Count) return ARowIndex + 1;
    return ARowIndex > 0 ? ARowIndex - 1 : ARowIndex;
  }
  return ARowIndex + 1 < Count ? ARowIndex + 1 : ARowIndex - 1;
}

// Returns -1 when nothing is focused or the row is no longer in range.
Integer TvlCustomDataControllerInfo::FocusedRecordIndex() const {
  Integer Row = FFocusingInfo->RowIndex;
  if (Row < 0 || Row >= GetRowCount()) return -1;
  return GetRowInfo(Row).RecordIndex;
}

void TvlCustomDataControllerInfo::SetFocusedRowIndex(Integer AValue) {
  FDataController->BeginFullUpdate();
  Finally End([&] { FDataController->EndFullUpdate(); });
  ChangeFocusedRow(AValue, false);
}

void TvlCustomDataControllerInfo::ChangeFocusedRow(Integer ARowIndex, Boolean AForce) {
  const Integer Count = GetRowCount();
  // -1 removes focus, and a row past the end is clamped; for example, row 12 with 10 rows becomes
  // 9.
  ARowIndex = std::clamp(ARowIndex, -1, Count - 1);
  if (ARowIndex == FFocusingInfo->RowIndex) return;
  FFocusingFlag = true;
  // Only the first move of a pending round saves the previous focus, so it keeps the focus as it
  // was before the whole round.
  if (!(FChanges & dcicFocusedRow)) FPrevFocusingInfo->Assign(FFocusingInfo);
  const Integer PrevRecord = FFocusingInfo->RecordIndex;
  Boolean Allowed = AForce;
  {
  // Runs whatever CanFocusRecord does, a throw included. Rows past the end become -1 and the
  // derived fields are refreshed from the row. A real change sets the focus flags, adds the
  // summary when single selection tracks selected records, and syncs the selection.
  Finally After([&] {
    const Integer N = GetRowCount();
    if (FFocusingInfo->RowIndex >= N) FFocusingInfo->RowIndex = -1;
    if (FPrevFocusingInfo->RowIndex >= N) FPrevFocusingInfo->RowIndex = -1;
    if (Allowed || FPrevFocusingInfo->RowIndex != -1) FFocusingInfo->UpdateFromRow();
    if (!FFocusingInfo->IsEqual(FPrevFocusingInfo) || FFocusingInfo->RowIndex != FPrevFocusingInfo->RowIndex) {
      FChanges |= dcicFocusedRow | dcicFocusedRecord;
      TvlCustomDataController* DC = FDataController;
      if (!DC->MultiSelect() && DC->Summary()->Options().Contains(soSelectedRecords)) FChanges |= dcicSummary;
      if (DC->NewItemRowFocusedFlag()) {
        DC->ClearNewItemRowFocused();
        FPrevFocusingInfo->ChangedFlag = true;
      }
      DC->SyncSelected(true);
    }
    FFocusingFlag = false;
  });
  if (!Allowed) {
    // Nested moves (a cancel's own refocusing) leave the outer question's flag set.
    const Boolean WasAsking = FInCanFocusedRowChanging;
    FInCanFocusedRowChanging = true;
    Finally Clear([&] { FInCanFocusedRowChanging = WasAsking; });
    // The controller is asked about the record under the target row, or -1 for none.
    Integer Target = ARowIndex >= 0 ? GetRowInfo(ARowIndex).RecordIndex : -1;
    Allowed = FDataController->CanFocusRecord(Target);
  }
  if (Allowed) FFocusingInfo->RowIndex = ARowIndex;
  }
  // Sits outside the cleanup block, so it is skipped when the question throws.
  if (FFocusingInfo->RecordIndex != PrevRecord) FDataController->AfterFocusedRecordChange();
}

Integer TvlCustomDataControllerInfo::LocateFocusedRow(Boolean AAfterCollapse) {
  const Integer Rec = FFocusingInfo->RecordIndex;
  if (Rec < 0) return -1;
  const Integer P = FindRecordListIndex(Rec);
  if (P < 0) return -1;
  if (!IsGrouped()) return P;
  Integer G = FDataGroups->FindDeepestByRecordListIndex(P);
  if (G < 0) return -1;
  const Integer Levels = FDataGroups->LevelCount();
  const Integer Level = FFocusingInfo->Level;
  TvlDataGroupInfo* Deep = FDataGroups->Items(G);
  if (!AAfterCollapse) {
    // For example, with entries 0 (level 0, first child 1) and 1 (deepest, records from 0), a
    // level-0 focus on position 0 climbs from entry 1 to entry 0 and returns its row.
    if (Deep->BeginRecordListIndex == P && Level < Levels) {
      // A group row focused: climb while the group is its parent's first child.
      Integer Cur = G;
      while (FDataGroups->Items(Cur)->Level > (Level < 0 ? 0 : Level)) {
        Integer Par = FDataGroups->GetParentIndex(Cur);
        if (Par < 0 || FDataGroups->Items(Par)->BeginRecordListIndex != Cur) break;
        Cur = Par;
      }
      if (Level < 0 || FDataGroups->Items(Cur)->Level == Level) {
        if (FDataGroups->MakeVisible(Cur, false)) ExpandingChanged();
        return FDataGroups->Items(Cur)->RowIndex;
      }
    }
    if (FFocusingInfo->GroupRow && Level >= 0 && Level < Levels) {
      // A group row stays focused, not opened, when its record no longer
      // leads the group (a new row sorted ahead of it): the row of the
      // record's group at that level.
      Integer Cur = G;
      while (Cur >= 0 && FDataGroups->Items(Cur)->Level > Level) Cur = FDataGroups->GetParentIndex(Cur);
      if (Cur >= 0 && FDataGroups->Items(Cur)->Level == Level) {
        if (FDataGroups->MakeVisible(Cur, false)) ExpandingChanged();
        return FDataGroups->Items(Cur)->RowIndex;
      }
    }
    // Otherwise returns the data row, expanding its group and ancestors when needed.
    if (FDataGroups->MakeVisible(G, true)) ExpandingChanged();
    return P + Deep->RowIndex - Deep->BeginRecordListIndex + 1;
  }
  // After a collapse nothing is expanded. A data row still shown stays as it is, and level -1
  // keeps the deepest group's row only if that group is visible. Otherwise focus goes to the row
  // of the ancestor at the focused level, which for a hidden entry is its collapsed ancestor's
  // row.
  Integer Owner = FDataGroups->GetVisibleGroup(G);
  if (Level == Levels && Owner == G && Deep->Expanded) return P + Deep->RowIndex - Deep->BeginRecordListIndex + 1;
  if (Level < 0) return Owner == G ? Deep->RowIndex : -1;
  Integer Want = std::min(Level, Levels - 1);
  Integer Cur = G;
  while (Cur >= 0 && FDataGroups->Items(Cur)->Level > Want) Cur = FDataGroups->GetParentIndex(Cur);
  return Cur < 0 ? -1 : FDataGroups->Items(Cur)->RowIndex;
}

void TvlCustomDataControllerInfo::CheckFocusedRow() {
  Integer Row = LocateFocusedRow(false);
  const Integer Count = GetRowCount();
  const Integer Cur = FFocusingInfo->RowIndex;
  // Moves the focus only when the located row differs and the current row no longer shows the
  // focused record at its level. The move is forced, so CanFocusRecord is not asked.
  if (Row != Cur &&
      (Cur < 0 || Cur >= Count || GetRowInfo(Cur).RecordIndex != FFocusingInfo->RecordIndex ||
       (IsGrouped() && GetRowInfo(Cur).Level != FFocusingInfo->Level)))
    ChangeFocusedRow(Row, true);
  if ((FChanges & dcicFocusedRow) && FPrevFocusingInfo->RowIndex >= Count) FPrevFocusingInfo->RowIndex = -1;
  TvlCustomDataController* DC = FDataController;
  // After a filter change leaves nothing focused, the first row gets focus, unless the new item
  // row is focused or the provider is locating.
  if (DC->FilterChangedFlag && FFocusingInfo->RowIndex < 0 && !DC->NewItemRowFocused()) {
    DC->FilterChangedFlag = false;
    if (!DC->Provider()->IsLocating()) {
      FFocusingInfo->Clear();
      ChangeFocusedRow(0, true);
    }
  }
}

// --- Selection -------------------------------------------------------------------

void TvlCustomDataControllerInfo::ChangeRowSelection(Integer ARowIndex, Boolean ASelection) {
  CheckRowIndex(ARowIndex);
  Integer I;
  Boolean Found = FSelection->FindByRowIndex(ARowIndex, I);
  if (Found && !ASelection) {
    FSelection->Delete(I);
  } else if (!Found && ASelection && FDataController->CanSelectRow(ARowIndex) &&
             !FSelection->FindByRowIndex(ARowIndex, I)) {  // the view's answer may have selected it
    TvlRowInfo R = GetRowInfo(ARowIndex);
    // Group rows are stored by group entry index with level -1, and data rows by record.
    if (IsGrouped() && R.Level < FDataGroups->LevelCount())
      FSelection->Add(I, ARowIndex, -1, FDataGroups->GetIndexByRowIndex(ARowIndex));
    else
      FSelection->Add(I, ARowIndex, R.Level, R.RecordIndex);
  }
  CheckChanges();
}

void TvlCustomDataControllerInfo::ClearSelection() {
  // Clear fires only for a non-empty selection, and the anchor stays.
  if (FSelection->Count() > 0) FSelection->Clear();
  CheckChanges();
}

void TvlCustomDataControllerInfo::ClearSelectionAnchor() { FSelection->ClearAnchor(); }

Boolean TvlCustomDataControllerInfo::IsRowSelected(Integer ARowIndex) const {
  CheckRowIndex(ARowIndex);
  Integer I;
  return FSelection->FindByRowIndex(ARowIndex, I);
}

// With no records, the whole selection, anchor included, is cleared. Otherwise, except while the
// selection is being deleted or in grid mode, data entries past the record count are dropped,
// walking backwards.
void TvlCustomDataControllerInfo::ValidateSelection() {
  TvlCustomDataController* DC = FDataController;
  if (FSelection->Count() == 0) return;
  if (DC->RecordCount() == 0) {
    FSelection->ClearAll();
    return;
  }
  if (DC->InDeleteSelection() || DC->IsGridMode()) return;
  for (Integer I = FSelection->Count() - 1; I >= 0; --I)
    if (FSelection->Items(I).Level >= 0 && FSelection->Items(I).RecordIndex >= DC->RecordCount()) FSelection->Delete(I);
}
