// The records of a record view and its view data.
//
// The view data keeps one slot per row of the data controller; a slot holds
// nil until some code asks for that row's record object (painting, focus,
// selection, hit tests), so a view over many rows holds objects only for the
// rows touched. A data change frees the objects made and resizes the slot
// list. Nothing keeps a record object across a data change: hit tests keep
// the kind (0 a row, 1 the new-item record) and the index instead.
//
// The view data is also where an item's date-time grouping and date-only
// filtering enter the data controller's sorting, grouping and filtering
// (the custom data handling).
#pragma once

#include <vector>

#include "lib/data/vlDataController.h"
#include "lib/grid/core/vlGridCustomView.h"

class TvlCustomGridRecordViewInfo;
class TvlCustomGridTableItem;
class TvlCustomGridTableView;
class TvlCustomGridTableViewData;
class TvlCustomGridViewInfoCacheItem;
class TvlGridFilterValueList;
class TvlFilterCriteriaItem;
class TvlFilterCriteriaItemList;

// The data operations whose values the view data may handle itself.
enum TvlGridDataOperation { doSorting, doGrouping, doFiltering };

class TvlCustomGridRecord : public TObject {
  CL_CLASS(TvlCustomGridRecord, TObject)
 public:
  // Unlinks the record's view info.
  void Destroy() override;

  virtual void RefreshRecordInfo();
  virtual void DoCollapse(Boolean ARecurse) {}
  virtual void DoExpand(Boolean ARecurse) {}
  virtual Boolean GetExpandable() { return false; }
  virtual Boolean GetExpanded() { return false; }
  virtual void ToggleExpanded() { SetExpanded(!Expanded()); }
  virtual Boolean GetHasCells() { return false; }
  virtual Boolean GetIsData() { return true; }
  virtual Boolean GetIsFirst() { return FIndex == 0; }
  virtual Boolean GetIsLast();
  virtual Boolean IsParentGroup() { return false; }
  virtual TvlCustomGridRecord* GetParentRecord();
  virtual Boolean GetSelected();
  virtual Boolean GetVisible();
  virtual void SetSelected(Boolean AValue);
  virtual String GetDisplayText(Integer AItemIndex);
  virtual Integer GetValueCount();
  virtual Variant GetValue(Integer AItemIndex);
  virtual void SetDisplayText(Integer AItemIndex, const String& AText);
  virtual void SetValue(Integer AItemIndex, const Variant& AValue);
  // Enter or F2 starts editing the focused item; numeric-keypad plus and
  // minus expand and collapse an expandable record.
  virtual void KeyDown(Word& AKey, TShiftState AShift);
  virtual TClass ViewInfoCacheItemClass();
  virtual TClass RecordViewInfoClass();
  virtual void Create(TvlCustomGridTableViewData* AViewData, Integer AIndex, const TvlRowInfo& ARecordInfo);
  // The view's OnCanFocusRecord (True without a handler).
  virtual Boolean CanFocus();
  virtual Boolean CanFocusCells();
  virtual TvlCustomGridRecord* GetFirstFocusableChild() { return nullptr; }
  virtual TvlCustomGridRecord* GetLastFocusableChild(Boolean ARecursive) { return nullptr; }
  // Queues a repaint of the record (AItem nil: all of it) while it is laid out.
  virtual void Invalidate(TvlCustomGridTableItem* AItem = nullptr);

  void Collapse(Boolean ARecurse);
  void Expand(Boolean ARecurse);
  void MakeVisible();
  // The number of levels at which the record is the last (group tree lines).
  Integer GetLastAtLevelCount();
  Boolean IsValidRecordIndex();
  // Let go of by the view data while a paint still showed it (the data
  // changed from a handler): kept until the paint ends, reading no value the
  // data no longer has.
  Boolean Detached() const { return FDetached; }
  // Still read by a row view info that left the screen in a scroll (the
  // scroll's turning shows it another record or frees it): let go of by the
  // view data meanwhile, the record is kept as a painted one is.
  Boolean HeldByLeavingRow() const { return FHeldByLeavingRow; }
  void SetHeldByLeavingRow(Boolean Value) { FHeldByLeavingRow = Value; }

  Boolean DragHighlighted();
  Boolean Expandable() { return GetExpandable(); }
  Boolean Expanded() { return GetExpanded(); }
  void SetExpanded(Boolean Value);
  Boolean Focused();
  void SetFocused(Boolean Value);
  TvlCustomGridTableView* GridView() const;
  Boolean HasCells() { return GetHasCells(); }
  Integer Index() const { return FIndex; }
  Boolean IsData() { return GetIsData(); }
  Boolean IsEditing();
  Boolean IsFirst() { return GetIsFirst(); }
  Boolean IsLast() { return GetIsLast(); }
  Boolean IsNewItemRecord();
  // A record that no row shows (the view data's record outside the rows).
  Boolean IsOutsideRows() const;
  Integer Level() const { return RecordInfo.Level; }
  TvlCustomGridRecord* ParentRecord() { return GetParentRecord(); }
  Boolean PartVisible() const { return FViewInfo != nullptr; }
  Integer RecordIndex() const { return RecordInfo.RecordIndex; }
  Boolean Selected() { return GetSelected(); }
  Integer ValueCount() { return GetValueCount(); }
  TvlCustomGridTableViewData* ViewData() const { return FViewData; }
  TvlCustomGridRecordViewInfo* ViewInfo() const { return FViewInfo; }
  // Set by the record's view info while the record is laid out.
  void SetViewInfo(TvlCustomGridRecordViewInfo* Value) { FViewInfo = Value; }
  Boolean Visible() { return GetVisible(); }

  TvlRowInfo RecordInfo;

 protected:
  TvlCustomDataController* DataController() const;
  Boolean IsLastAtLevel(Integer ALevel);

 private:
  Integer FIndex{};
  TvlCustomGridTableViewData* FViewData{};
  TvlCustomGridRecordViewInfo* FViewInfo{};
  Boolean FDetached{};
  Boolean FHeldByLeavingRow{};
  // False for a detached record whose data record is gone.
  Boolean HasDataRecord() const;
  friend class TvlCustomGridTableViewData;
};
using TvlCustomGridRecordClass = TClassOf<TvlCustomGridRecord>;

class TvlCustomGridTableViewData : public TvlCustomGridViewData {
  CL_CLASS(TvlCustomGridTableViewData, TvlCustomGridViewData)
 public:
  void Destroy() override;
  Boolean IsEmpty() override { return RecordCount() == 0; }

  // Virtual operations in the order of their slots.
  virtual TClass GetFilterValueListClass();
  // Kind 1: the new-item record; kind 0: the record at AIndex; else nil.
  virtual TvlCustomGridRecord* FindRecordByKind(Integer AKind, Integer AIndex);
  // The class of the record for a row (the views choose data, group or master records).
  virtual TvlCustomGridRecordClass GetRecordClass(const TvlRowInfo& ARecordInfo);
  virtual Integer KindOfRecord(TvlCustomGridRecord* ARecord);
  virtual TvlCustomGridRecordClass GetNewItemRecordClass() { return nullptr; }
  virtual void Collapse(Boolean ARecurse);
  virtual void Expand(Boolean ARecurse);
  // After the data controller's rows changed: frees the record objects and
  // gives the list ARecordCount empty slots.
  virtual void Refresh(Integer ARecordCount);
  virtual Boolean HasNewItemRecord() { return false; }
  // A cell's text through the item's editor properties; False (AText empty)
  // when the properties show texts, not values, and no custom value is asked.
  virtual Boolean GetDisplayText(Integer ARecordIndex, Integer AItemIndex, String& AText,
                                 Boolean AUseCustomValue = false,
                                 TvlGridDataOperation ACustomValueOperation = doSorting);
  virtual Integer CustomCompareDataValues(TvlCustomDataField* AField, const Variant& AValue1,
                                          const Variant& AValue2, TvlDataControllerComparisonMode AMode);
  virtual String GetCustomDataDisplayText(Integer ARecordIndex, Integer AItemIndex,
                                          TvlGridDataOperation AOperation);
  virtual Variant GetCustomDataValue(TvlCustomGridTableItem* AItem, const Variant& AValue,
                                     TvlGridDataOperation AOperation);
  virtual Variant GetCustomDataValue(TvlCustomDataField* AField, const Variant& AValue,
                                     TvlGridDataOperation AOperation);
  virtual Boolean HasCustomDataHandling(TvlCustomGridTableItem* AItem, TvlGridDataOperation AOperation);
  virtual Boolean HasCustomDataHandling(TvlCustomDataField* AField, TvlGridDataOperation AOperation);
  virtual Boolean NeedsCustomDataComparison(TvlCustomDataField* AField, TvlDataControllerComparisonMode AMode);

  // The record object at AIndex, made on first use (an index outside the list raises).
  TvlCustomGridRecord* GetRecord(Integer AIndex);
  // nil for an index out of range.
  TvlCustomGridRecord* GetRecordByIndex(Integer AIndex);
  Boolean IsRecordIndexValid(Integer AIndex) const { return AIndex >= 0 && AIndex < RecordCount(); }
  TvlCustomGridRecord* GetRecordByRecordIndex(Integer ARecordIndex);
  Integer GetRecordIndexByRecord(TvlCustomGridRecord* ARecord);
  // Re-reads the row infos of the records made and of the new-item record.
  void RefreshRecords();
  void CheckNewItemRecord();
  TvlGridFilterValueList* CreateFilterValueList();
  // Adds a criteria leaf for AItem under AParent.
  virtual TvlFilterCriteriaItem* AddItemToFilter(TvlFilterCriteriaItemList* AParent,
                                                 TvlCustomGridTableItem* AItem,
                                                 TvlFilterOperatorKind AOperatorKind, const Variant& AValue,
                                                 String ADisplayText, Boolean AReplaceExistent);

  TvlCustomGridTableView* GridView() const;
  Integer RecordCount() const { return static_cast<Integer>(FRecords.size()); }
  TvlCustomGridRecord* NewItemRecord() const { return FNewItemRecord; }
  TvlCustomGridRecord* EditingRecord() const { return FEditingRecord; }
  // The record objects made (for tests and the memory figure).
  Integer CreatedRecordCount() const;
  // A data record for ARecordIndex, a record of the data controller that no
  // row shows (Index -1; in grid mode, a record outside the window), kept
  // until the next call or the view data goes: a handler asked about such a
  // record gets this one.
  TvlCustomGridRecord* RecordOutsideRows(Integer ARecordIndex);
  TvlCustomGridRecord* OutsideRecord() const { return FOutsideRecord; }

 protected:
  void DestroyRecords();
  void UpdateEditingRecord();
  // Frees a record let go of; one that a paint in progress shows waits,
  // detached, until the paint ends.
  void DiscardRecord(TvlCustomGridRecord* ARecord);

 private:
  TvlCustomGridRecord* CreateNewItemRecord();
  // One slot per row, nil until asked for; FFilled lists the slots that hold
  // a record, so a reread frees those and resizes without walking every row.
  std::vector<TvlCustomGridRecord*> FRecords;
  std::vector<Integer> FFilled;
  TvlCustomGridRecord* FOutsideRecord{};
  TvlCustomGridRecord* FNewItemRecord{};
  TvlCustomGridRecord* FEditingRecord{};
};
