/*
 * Reorders a grouped data controller's group list so that, at each grouping level set to sort by a
 * summary, sibling groups go by their summary value. Sort first builds a tree of group nodes from
 * the flat, level-ordered group list. It then makes one sort info per grouping level and sorts
 * each node's children recursively. Finally it writes the tree back into the flat list in
 * depth-first order and rebuilds that list. Sorting fields are prepared only around the tree sort,
 * because ties fall back to comparing group records. The engine owns the root node, and through it
 * the tree, as well as the infos.
 */
#include "lib/grid/records/vlGridSortingBySummaryEngine.h"

#include <algorithm>

#include "lib/foundation/vlVariants.h"
#include "lib/grid/core/vlGridCustomView.h"
#include "platform/rtl/Finally.h"

CL_IMPLEMENT_CLASS(TvlSortingBySummaryInfo)
CL_IMPLEMENT_CLASS(TvlDataGroupNode)
CL_IMPLEMENT_CLASS(TvlGridSortingBySummaryEngine)

TClassOf<TvlSortingBySummaryEngine> TvlCustomGridViewData::GetSortingBySummaryEngineClass() {
  // The grid's view data picks this engine for sorting by summary.
  return ClassOf<TvlGridSortingBySummaryEngine>();
}

// --- TvlDataGroupNode ---------------------------------------------------------------------------

void TvlDataGroupNode::Create(TvlDataGroupNode* AParent, TvlDataGroupInfo* ADataGroupInfo) {
  FParent = AParent;
  FDataGroupInfo = ADataGroupInfo;
}

void TvlDataGroupNode::Destroy() {
  // Each node owns its children, so freeing the root frees the whole tree.
  for (TvlDataGroupNode* N : FChilds) Free(N);
  FChilds.clear();
  inherited::Destroy();
}

TvlDataGroupNode* TvlDataGroupNode::AddChild(TvlDataGroupInfo* ADataGroupInfo) {
  TvlDataGroupNode* N = New<TvlDataGroupNode>(this, ADataGroupInfo);
  FChilds.push_back(N);
  return N;
}

// --- TvlGridSortingBySummaryEngine --------------------------------------------------------------

void TvlGridSortingBySummaryEngine::Create(TvlCustomDataControllerInfo* ADataControllerInfo) {
  inherited::Create(ADataControllerInfo);
  // The root has no parent and no group info; it holds the top-level groups.
  FRootNode =
      New<TvlDataGroupNode>(static_cast<TvlDataGroupNode*>(nullptr), static_cast<TvlDataGroupInfo*>(nullptr));
}

void TvlGridSortingBySummaryEngine::Destroy() {
  for (TvlSortingBySummaryInfo* I : FInfos) Free(I);
  FInfos.clear();
  FreeAndNil(FRootNode);
  inherited::Destroy();
}

void TvlGridSortingBySummaryEngine::Sort() {
  // With no groups, the group list is left untouched.
  if (DataControllerInfo()->DataGroups()->Count() == 0) return;
  BuildTree();
  PrepareInfos();
  {
    // Ties compare the group records by the grouping keys.
    DataControllerInfo()->PrepareSortingFields();
    // The sorting fields are unprepared even if the sort throws, and before WriteBack runs.
    Finally Unprepare([&] { DataControllerInfo()->UnprepareSortingFields(); });
    SortNode(FRootNode, 0);
  }
  WriteBack();
}

void TvlGridSortingBySummaryEngine::BuildTree() {
  TvlDataGroups* Groups = DataControllerInfo()->DataGroups();
  const Integer Count = Groups->Count();
  const Integer Deepest = Groups->LevelCount() - 1;
  Integer Index = 0;
  // Adds the run of groups of ALevel that starts at Index under AParent.
  auto AddLevel = [&](auto&& Self, TvlDataGroupNode* AParent, Integer ALevel) -> void {
    // The flat list has each group followed by its sub-groups. For levels 0,1,1,0,1 the root gets
    // two nodes, the first with two children and the second with one. A run ends when a group of
    // another level is met, and the caller's loop picks that group up.
    while (Index < Count && Groups->Items(Index)->Level == ALevel) {
      TvlDataGroupNode* Node = AParent->AddChild(Groups->Items(Index));
      // Kept for the last tie-break in CompareNodes.
      Node->FFirstRecordListIndex = Groups->GetDataRecordListIndex(Index);
      ++Index;
      if (ALevel < Deepest) Self(Self, Node, ALevel + 1);
    }
  };
  AddLevel(AddLevel, FRootNode, 0);
}

void TvlGridSortingBySummaryEngine::PrepareInfos() {
  TvlCustomDataController* DC = DataControllerInfo()->DataController();
  TvlGroupingFieldList* Grouping = DataControllerInfo()->GroupingFieldList();
  // -1 when no data item is forced. Otherwise that item's sort order replaces every summary-sorted
  // level's grouping order.
  const Integer Forced = DC->SortingBySummaryDataItemIndex();
  for (Integer L = 0; L < Grouping->Count(); ++L) {
    TvlSortingBySummaryInfo* Info = New<TvlSortingBySummaryInfo>();
    FInfos.push_back(Info);
    TvlDataGroupSummaryItems* Items = DC->Summary()->GetGroupSummaryItemsByLevel(L);
    TvlDataSummaryItem* Sorted = Items ? Items->SortedSummaryItem() : nullptr;
    if (!Sorted) {
      // -1 marks a level not sorted by summary; its SortOrder stays default.
      Info->SummaryItemIndex = -1;
      continue;
    }
    Info->SummaryItemIndex = Sorted->Index();
    Info->SortOrder = Forced == -1 ? Grouping->Items(L).SortOrder : DC->GetItemSortOrder(Forced);
  }
}

void TvlGridSortingBySummaryEngine::SortNode(TvlDataGroupNode* ANode, Integer ALevel) {
  // A level not sorted by summary keeps its order, but its children are still visited below.
  if (FInfos[size_t(ALevel)]->SummaryItemIndex != -1)
    // A stable sort with a total order: the result does not depend on the
    // order the groups came in, so regrouping gives the same order again.
    std::stable_sort(
        ANode->FChilds.begin(), ANode->FChilds.end(),
        [&](TvlDataGroupNode* A, TvlDataGroupNode* B) { return CompareNodes(A, B, ALevel) < 0; });
  // Recursion goes no deeper than the number of infos, one per grouping level.
  if (ALevel + 1 < static_cast<Integer>(FInfos.size()))
    for (TvlDataGroupNode* Child : ANode->FChilds) SortNode(Child, ALevel + 1);
}

Integer TvlGridSortingBySummaryEngine::CompareNodes(TvlDataGroupNode* A, TvlDataGroupNode* B,
                                                    Integer ALevel) {
  const TvlSortingBySummaryInfo* Info = FInfos[size_t(ALevel)];
  auto SummaryOf = [&](TvlDataGroupNode* N) {
    const Variant& Values = N->DataGroupInfo()->SummaryValues;
    // A missing array, or an item index past its upper bound, compares as Null.
    if (!VarIsArray(Values) || Info->SummaryItemIndex > VarArrayHighBound(Values, 1)) return Variant(Null());
    return Variant(Values[Info->SummaryItemIndex]);
  };
  Integer Result = vlCompareVariants(SummaryOf(A), SummaryOf(B));
  // Only the summary comparison is reversed for descending; the tie-breaks below are not.
  if (Result != 0) return Info->SortOrder == soDescending ? -Result : Result;
  // Equal summaries keep the grouping-value order, then the record order.
  TvlCustomDataControllerInfo* DCInfo = DataControllerInfo();
  Result = DCInfo->CompareGroupRecords(DCInfo->GetInternalRecordIndex(A->FFirstRecordListIndex),
                                       DCInfo->GetInternalRecordIndex(B->FFirstRecordListIndex), ALevel);
  if (Result != 0) return Result;
  // The last tie goes by the first record list index, giving -1, 0 or 1. No two distinct groups
  // then compare equal.
  return A->FFirstRecordListIndex < B->FFirstRecordListIndex
             ? -1
             : (A->FFirstRecordListIndex > B->FFirstRecordListIndex);
}

void TvlGridSortingBySummaryEngine::WriteBack() {
  TvlDataGroups* Groups = DataControllerInfo()->DataGroups();
  const Integer Deepest = Groups->LevelCount() - 1;
  Integer Index = 0;
  auto Write = [&](auto&& Self, TvlDataGroupNode* ANode) -> void {
    for (TvlDataGroupNode* Child : ANode->FChilds) {
      TvlDataGroupInfo* G = Child->DataGroupInfo();
      // Index walks the list in pre-order, so each group lands at the next position after its
      // parent and earlier siblings.
      Groups->SetItems(Index++, G);
      if (G->Level < Deepest) {
        // A group above the deepest level spans its descendants' positions. A group written at 0
        // with two leaf children gets Begin 1 and End 2.
        G->BeginRecordListIndex = Index;
        Self(Self, Child);
        G->EndRecordListIndex = Index - 1;
      }
    }
  };
  Write(Write, FRootNode);
  // Rebuilt once, after every position has been rewritten.
  Groups->Rebuild();
}
