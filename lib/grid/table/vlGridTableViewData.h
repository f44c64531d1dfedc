// The table view's rows and view data. The data controller's rows become row
// objects: group rows above the grouping depth, master rows (with detail
// views) in a view with detail levels, data rows otherwise; beside them the
// new-item row and the filter row, which edits the view's filter one column
// at a time (an equality or LIKE condition per column).
#pragma once

#include "lib/data/vlFilter.h"
#include "lib/grid/records/vlGridRecordViewRecords.h"

class TvlCustomEditProperties;
class TvlDataGroupSummaryItems;
class TvlDataSummaryItems;
class TvlFilterCriteriaItem;
class TvlGridColumn;
class TvlGridGroupRow;
class TvlGridLevel;
class TvlGridMasterDataRow;
class TvlGridTableView;
class TvlGridViewData;

// Record kinds of hit tests and lookups.
constexpr Integer vlGridRecordKindRow = 0;
constexpr Integer vlGridRecordKindNewItem = 1;
constexpr Integer vlGridRecordKindFilterRow = 2;

class TvlCustomGridRow : public TvlCustomGridRecord {
  CL_CLASS(TvlCustomGridRow, TvlCustomGridRecord)
 public:
  // Left collapses, Right expands, keypad * expands recursively (after the record's keys).
  void KeyDown(Word& AKey, TShiftState AShift) override;
  virtual Boolean SupportsCellMultiSelect() { return false; }
  virtual Boolean ExpandOnDblClick() { return Expandable(); }

  TvlGridGroupRow* AsGroupRow();
  TvlGridMasterDataRow* AsMasterDataRow();
  TvlGridTableView* GridView() const;
  TvlGridLevel* GridViewLevel() const;
  Boolean IsFilterRow();
  Boolean IsNewItemRow() { return IsNewItemRecord(); }
  TvlGridViewData* ViewData() const;
};

class TvlGridDataRow : public TvlCustomGridRow {
  CL_CLASS(TvlGridDataRow, TvlCustomGridRow)
 public:
  Boolean GetHasCells() override { return true; }
  Boolean GetIsData() override { return true; }
  Boolean SupportsCellMultiSelect() override { return true; }
  TClass RecordViewInfoClass() override;
  TClass ViewInfoCacheItemClass() override;
};

class TvlGridNewItemRow : public TvlGridDataRow {
  CL_CLASS(TvlGridNewItemRow, TvlGridDataRow)
 public:
  Boolean SupportsCellMultiSelect() override { return false; }
};

// The row that edits the view's filter: a column's cell shows the column's
// equality or LIKE condition, and a value typed there replaces it.
class TvlGridFilterRow : public TvlGridNewItemRow {
  CL_CLASS(TvlGridFilterRow, TvlGridNewItemRow)
 public:
  void Destroy() override;
  void RefreshRecordInfo() override;
  Boolean GetVisible() override { return true; }
  Boolean CanFocusCells() override { return true; }
  // Escape takes the focus off the row.
  void KeyDown(Word& AKey, TShiftState AShift) override;
  Boolean GetSelected() override { return FSelected; }
  void SetSelected(Boolean AValue) override;
  String GetDisplayText(Integer AItemIndex) override;
  Variant GetValue(Integer AItemIndex) override;
  void SetDisplayText(Integer AItemIndex, const String& AText) override;
  void SetValue(Integer AItemIndex, const Variant& AValue) override;

  // The column's condition in the view's filter when the row can show it; nil otherwise.
  TvlFilterCriteriaItem* GetFilterCriteriaItem(Integer AItemIndex);
  // The operator the row uses for a value (with AUseWildcards: LIKE only when the text holds a wildcard).
  TvlFilterOperatorKind GetFilterOperatorKind(const Variant& AValue, Boolean AUseWildcards);
  Boolean IsFilterOperatorSupported(TvlFilterOperatorKind AKind, const Variant& AValue);
  // The text the row shows for a value of the column.
  String GetDisplayTextForValue(Integer AItemIndex, const Variant& AValue);
  Boolean IsEmpty();

 private:
  Boolean FSelected{};
};

class TvlGridMasterDataRow : public TvlGridDataRow {
  CL_CLASS(TvlGridMasterDataRow, TvlGridDataRow)
 public:
  Boolean GetExpandable() override;
  Boolean GetExpanded() override;
  void DoExpand(Boolean ARecurse) override;
  void DoCollapse(Boolean ARecurse) override;
  void ToggleExpanded() override;
  Boolean ExpandOnDblClick() override;
  TvlCustomGridRecord* GetFirstFocusableChild() override;
  TvlCustomGridRecord* GetLastFocusableChild(Boolean ARecursive) override;
  TClass RecordViewInfoClass() override;
  TClass ViewInfoCacheItemClass() override;

  // Whether any visible child level has detail records for the row's record.
  Boolean HasChildren();
  TvlCustomGridView* ActiveDetailGridView();
  Boolean ActiveDetailGridViewExists();
  Integer ActiveDetailIndex();
  void SetActiveDetailIndex(Integer Value);
  TvlGridLevel* ActiveDetailLevel();
  void SetActiveDetailLevel(TvlGridLevel* Value);
  Integer DetailGridViewCount();
};

class TvlGridGroupRow : public TvlCustomGridRow {
  CL_CLASS(TvlGridGroupRow, TvlCustomGridRow)
 public:
  Boolean GetHasCells() override { return false; }
  Boolean GetIsData() override { return false; }
  Boolean GetExpandable() override;
  Boolean GetExpanded() override;
  void DoExpand(Boolean ARecurse) override;
  void DoCollapse(Boolean ARecurse) override;
  Boolean IsParentGroup() override;
  String GetDisplayText(Integer AItemIndex) override;
  Variant GetValue(Integer AItemIndex) override;
  // A group row's value and text are not set.
  void SetDisplayText(Integer, const String&) override {}
  void SetValue(Integer, const Variant&) override {}
  TClass RecordViewInfoClass() override;
  TClass ViewInfoCacheItemClass() override;

  // The grouped column's caption, " : " and the group value's text.
  String DisplayCaption();
  // The caption, then one blank and the group summary text when there is one.
  String DisplayText();
  Variant Value();
  TvlGridColumn* GroupedColumn();
  TvlDataGroupSummaryItems* GroupSummaryItems();
  Boolean GetGroupSummaryInfo(TvlDataSummaryItems*& AItems, Variant*& AValues);

 private:
  // The display text of the group value.
  String GroupValueDisplayText();
};

class TvlGridViewData : public TvlCustomGridTableViewData {
  CL_CLASS(TvlGridViewData, TvlCustomGridTableViewData)
 public:
  void Destroy() override;
  TvlCustomGridRecordClass GetRecordClass(const TvlRowInfo& ARecordInfo) override;
  TvlCustomGridRecordClass GetNewItemRecordClass() override;
  virtual TvlCustomGridRecordClass GetFilterRowClass();
  TvlCustomGridRecord* FindRecordByKind(Integer AKind, Integer AIndex) override;
  Integer KindOfRecord(TvlCustomGridRecord* ARecord) override;
  Boolean HasNewItemRecord() override;
  virtual Boolean HasFilterRow();
  void Collapse(Boolean ARecurse) override;
  void Expand(Boolean ARecurse) override;
  // The detail view of ADetailLevel made visible in the first suitable master row, else the base's answer.
  TvlCustomGridView* MakeDetailVisible(TvlGridLevel* ADetailLevel) override;
  // Makes or frees the filter row as the view shows it.
  void CheckFilterRow();

  TvlGridFilterRow* FilterRow() const { return FFilterRow; }
  TvlGridNewItemRow* NewItemRow() const;
  Integer RowCount() const { return RecordCount(); }
  TvlCustomGridRow* Rows(Integer AIndex) { return static_cast<TvlCustomGridRow*>(GetRecord(AIndex)); }
  TvlGridTableView* GridView() const;

 private:
  TvlGridMasterDataRow* GetMasterRowDetailVisibleIn();
  TvlGridFilterRow* FFilterRow{};
};
