// What a bar knows of merging: the bars merged into it, the bar it is merged
// into, its visibility before merging, and the merges it had when
// customizing began (redone when customizing ends). A bar freed while it
// waits in a saved list leaves that list.
#pragma once

#include "platform/classes/Classes.h"

class TList;
class TnbBar;
class TvlFreeNotificator;

class TnbBarMergeData : public TObject {
  CL_CLASS(TnbBarMergeData, TObject)
 public:
  virtual void Create();
  void Destroy() override;

  // Each saved bar is let go of, then the list is cleared.
  void ClearSavedMergedBarList();
  // The merged bars appended to AList, or to the saved list (watched for
  // their freeing) when AList is nil.
  void SaveMergedBarList(TList* AList);
  Integer SavedMergedBarCount() const;
  TnbBar* SavedMergedBars(Integer AIndex) const;

  // The bars merged into this bar, in merge order.
  TList* MergedBarList() const { return FMergedBarList; }
  Integer MergedBarCount() const;
  TnbBar* MergedBars(Integer AIndex) const;

  // The bar was made by a manager merge (never stored in a layout).
  Boolean CreatedByMerging{};
  Boolean CreatedByMergingBarVisibleBeforeCustomization{};
  // The bar this bar is merged into, nil when none.
  TnbBar* MergedWith{};
  Boolean VisibleBeforeMerging{};

 private:
  void SavedBarFreed(TComponent* Sender);

  TvlFreeNotificator* FFreeNotificator{};
  TList* FMergedBarList{};
  TList* FSavedMergedBarList{};
};
