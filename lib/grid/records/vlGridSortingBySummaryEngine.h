// Orders a grouped view's group rows by a group summary value instead of by
// the grouping value, level by level, each group's sub-groups kept under it.
#pragma once

#include <vector>

#include "lib/data/vlDataController.h"

// How one grouping level is ordered: the summary item (its index among the
// level's group summary items; -1 when the level is not sorted by summary)
// and the direction.
class TvlSortingBySummaryInfo : public TObject {
  CL_CLASS(TvlSortingBySummaryInfo, TObject)
 public:
  TvlDataSortOrder SortOrder{};
  Integer SummaryItemIndex{};
};

// A group row of the tree the engine sorts.
class TvlDataGroupNode : public TObject {
  CL_CLASS(TvlDataGroupNode, TObject)
 public:
  virtual void Create(TvlDataGroupNode* AParent, TvlDataGroupInfo* ADataGroupInfo);
  void Destroy() override;
  TvlDataGroupNode* AddChild(TvlDataGroupInfo* ADataGroupInfo);
  Integer ChildCount() const { return static_cast<Integer>(FChilds.size()); }
  TvlDataGroupNode* Childs(Integer AIndex) const { return FChilds[size_t(AIndex)]; }
  TvlDataGroupInfo* DataGroupInfo() const { return FDataGroupInfo; }
  TvlDataGroupNode* Parent() const { return FParent; }

 private:
  friend class TvlGridSortingBySummaryEngine;
  std::vector<TvlDataGroupNode*> FChilds;
  TvlDataGroupInfo* FDataGroupInfo{};
  TvlDataGroupNode* FParent{};
  // The group's first record in the grouping order (ties between equal
  // summaries and equal grouping values go by it).
  Integer FFirstRecordListIndex{};
};

class TvlGridSortingBySummaryEngine : public TvlSortingBySummaryEngine {
  CL_CLASS(TvlGridSortingBySummaryEngine, TvlSortingBySummaryEngine)
 public:
  void Create(TvlCustomDataControllerInfo* ADataControllerInfo) override;
  void Destroy() override;
  void Sort() override;

 private:
  void BuildTree();
  void PrepareInfos();
  void SortNode(TvlDataGroupNode* ANode, Integer ALevel);
  // <0, 0, >0 as A goes before, with, after B among siblings of ALevel.
  Integer CompareNodes(TvlDataGroupNode* A, TvlDataGroupNode* B, Integer ALevel);
  void WriteBack();

  std::vector<TvlSortingBySummaryInfo*> FInfos;
  TvlDataGroupNode* FRootNode{};
};
