// The changes the record views put into the grid's queue when their data
// changes: new data (runs at once), a repaint of one record or cell, and a
// move of the focused record (runs with the grid unlocked).
#pragma once

#include "lib/grid/core/vlGridCustomView.h"

class TvlCustomGridRecord;
class TvlCustomGridRecordViewInfo;
class TvlCustomGridTableItem;
class TvlCustomGridTableView;

// Renews a table view's records. Execute skips a view that is absent or being destroyed, drops the
// queued changes this one covers, then calls RecordCountChanged. It is compatible with no other
// change.
class TvlGridDataChange : public TvlCustomGridViewChange {
  CL_CLASS(TvlGridDataChange, TvlCustomGridViewChange)
 public:
  void Execute() override;
  Boolean IsCompatibleWith(TvlCustomGridChange* AChange) override { return false; }
  Boolean IsLockable() override { return false; }
  Boolean CoversAsItsKind() override { return true; }
};

// Repaints one record, or only the cell of FItem when it is set. IsEqual compares the record, its
// index and the item, so two requests for the same cell match.
class TvlGridRecordChange : public TvlCustomGridViewChange {
  CL_CLASS(TvlGridRecordChange, TvlCustomGridViewChange)
 public:
  using TvlCustomGridViewChange::Create;
  virtual void Create(TvlCustomGridView* AGridView, TvlCustomGridRecord* ARecord, Integer ARecordIndex,
                      TvlCustomGridTableItem* AItem);
  void Execute() override;
  Boolean IsCompatibleWith(TvlCustomGridChange* AChange) override;
  Boolean IsEqual(TvlCustomGridChange* AChange) override;

  TvlCustomGridRecord* GridRecord() const { return FRecord; }
  TvlCustomGridTableView* GridView() const;
  TvlCustomGridTableItem* Item() const { return FItem; }
  Integer RecordIndex() const { return FRecordIndex; }
  TvlCustomGridRecordViewInfo* RecordViewInfo();

 private:
  // Null means the whole record. Otherwise Execute does nothing once the item has left the view or
  // is hidden.
  TvlCustomGridTableItem* FItem{};
  TvlCustomGridRecord* FRecord{};
  Integer FRecordIndex{};
};

// Moves the focus from the record at FPrevFocusedRecordIndex to the one at FFocusedRecordIndex. It
// never runs while the grid is locked. Execute scrolls, repaints both records (or resizes the
// view), then updates the editor and raises DoFocusedRecordChanged.
class TvlGridFocusedRecordChange : public TvlCustomGridViewChange {
  CL_CLASS(TvlGridFocusedRecordChange, TvlCustomGridViewChange)
 public:
  using TvlCustomGridViewChange::Create;
  virtual void Create(TvlCustomGridView* AGridView, Integer APrevFocusedRecordIndex,
                      Integer AFocusedRecordIndex, Boolean ANewItemRecordFocusingChanged);
  Boolean CanExecuteWhenLocked() override { return false; }
  void Execute() override;
  Boolean IsCompatibleWith(TvlCustomGridChange* AChange) override { return false; }

  Integer FocusedRecordIndex() const { return FFocusedRecordIndex; }
  Boolean NewItemRecordFocusingChanged() const { return FNewItemRecordFocusingChanged; }
  Integer PrevFocusedRecordIndex() const { return FPrevFocusedRecordIndex; }

 private:
  Integer FFocusedRecordIndex{};
  // When set, the focused record is made visible and the new-item row repainted even if both
  // indexes are equal.
  Boolean FNewItemRecordFocusingChanged{};
  Integer FPrevFocusedRecordIndex{};
};
