// The per-item options and styles of the record views' items: what an item
// takes part in (editing, filtering, focusing, grouping, moving, sorting,
// incremental search) and the content style of its cells.
#pragma once

#include "lib/foundation/vlStyles.h"
#include "lib/grid/core/vlGridCustomView.h"

class TvlCustomGridTableItem;
class TvlCustomGridTableView;
class TvlCustomGridRecord;

CL_ENUM(TvlGridItemShowEditButtons, Byte, isebDefault, isebNever, isebAlways)
CL_ENUM(TvlGridItemSortByDisplayText, Byte, isbtDefault, isbtOn, isbtOff)

// The base of every per-item options object.
class TvlCustomGridTableItemCustomOptions : public TPersistent {
  CL_CLASS(TvlCustomGridTableItemCustomOptions, TPersistent)
 public:
  void Assign(TPersistent* Source) override;
  // Reports a change of the item.
  virtual void Changed(TvlGridViewChangeKind AChangeKind);
  virtual void Create(TvlCustomGridTableItem* AItem);
  TPersistent* GetOwner() override;

  TvlCustomGridTableView* GridView() const;
  TvlCustomGridTableItem* Item() const { return FItem; }

 private:
  TvlCustomGridTableItem* FItem{};
};

class TvlCustomGridTableItemOptions : public TvlCustomGridTableItemCustomOptions {
  CL_CLASS(TvlCustomGridTableItemOptions, TvlCustomGridTableItemCustomOptions)
 public:
  void Create(TvlCustomGridTableItem* AItem) override;
  // Every option through its setter (their side effects happen).
  void Assign(TPersistent* Source) override;

  Boolean Editing() const { return FEditing; }
  void SetEditing(Boolean Value);
  Boolean Filtering() const { return FFiltering; }
  void SetFiltering(Boolean Value);
  Boolean FilteringFilteredItemsList() const { return FFilteringFilteredItemsList; }
  void SetFilteringFilteredItemsList(Boolean Value);
  Boolean FilteringMRUItemsList() const { return FFilteringMRUItemsList; }
  void SetFilteringMRUItemsList(Boolean Value);
  Boolean FilteringPopup() const { return FFilteringPopup; }
  void SetFilteringPopup(Boolean Value);
  Boolean FilteringPopupMultiSelect() const { return FFilteringPopupMultiSelect; }
  void SetFilteringPopupMultiSelect(Boolean Value);
  Boolean Focusing() const { return FFocusing; }
  void SetFocusing(Boolean Value);
  Boolean Grouping() const { return FGrouping; }
  void SetGrouping(Boolean Value);
  Boolean IgnoreTimeForFiltering() const { return FIgnoreTimeForFiltering; }
  void SetIgnoreTimeForFiltering(Boolean Value);
  Boolean IncSearch() const { return FIncSearch; }
  void SetIncSearch(Boolean Value);
  Boolean Moving() const { return FMoving; }
  void SetMoving(Boolean Value);
  Boolean ShowCaption() const { return FShowCaption; }
  void SetShowCaption(Boolean Value);
  TvlGridItemShowEditButtons ShowEditButtons() const { return FShowEditButtons; }
  void SetShowEditButtons(TvlGridItemShowEditButtons Value);
  TvlGridItemSortByDisplayText SortByDisplayText() const { return FSortByDisplayText; }
  void SetSortByDisplayText(TvlGridItemSortByDisplayText Value);
  Boolean Sorting() const { return FSorting; }
  void SetSorting(Boolean Value);

 protected:
  // Runs before ShowCaption changes.
  virtual void BeforeShowCaptionChange() {}

 private:
  void SetBoolean(Boolean& AField, Boolean Value, TvlGridViewChangeKind AChangeKind);

  Boolean FEditing{};
  Boolean FFiltering{};
  Boolean FFilteringFilteredItemsList{};
  Boolean FFilteringMRUItemsList{};
  Boolean FFilteringPopup{};
  Boolean FFilteringPopupMultiSelect{};
  Boolean FFocusing{};
  Boolean FGrouping{};
  Boolean FIgnoreTimeForFiltering{};
  Boolean FIncSearch{};
  Boolean FMoving{};
  Boolean FShowCaption{};
  TvlGridItemShowEditButtons FShowEditButtons{};
  TvlGridItemSortByDisplayText FSortByDisplayText{};
  Boolean FSorting{};
};
using TvlCustomGridTableItemOptionsClass = TClassOf<TvlCustomGridTableItemOptions>;

using TvlGridGetCellStyleEvent = TDelegate<void(TvlCustomGridView* Sender, TvlCustomGridRecord* ARecord,
                                                TvlCustomGridTableItem* AItem, TvlStyle*& AStyle)>;

// The styles of an item's cells; index 0 is the content.
class TvlCustomGridTableItemStyles : public TvlCustomGridStyles {
  CL_CLASS(TvlCustomGridTableItemStyles, TvlCustomGridStyles)
 public:
  enum : Integer { isContent = 0 };
  virtual void Create(TvlCustomGridTableItem* AItem);
  void Assign(TPersistent* Source) override;
  void GetDefaultViewParams(Integer AIndex, Pointer AData, TvlViewParams& AParams) override;
  // A style set, changed or freed reaches the item's view as a change of
  // the view's own styles does (the owner of these styles is the item).
  void NotifyChanged(Integer AIndex) override;
  // The content parameters of ARecord (nil: without the style event).
  virtual void GetContentParams(TvlCustomGridRecord* ARecord, TvlViewParams& AParams);

  TvlStyle* Content() { return static_cast<TvlStyle*>(GetIndexedStyle(isContent)); }
  void SetContent(TvlStyle* Value) { SetIndexedStyle(isContent, Value); }
  const TvlGridGetCellStyleEvent& OnGetContentStyle() const { return FOnGetContentStyle; }
  void SetOnGetContentStyle(const TvlGridGetCellStyleEvent& Value);
  TvlCustomGridTableItem* Item() const { return FItem; }
  TvlCustomGridTableView* GridView() const;

 private:
  using TvlCustomGridStyles::Create;
  TvlCustomGridTableItem* FItem{};
  TvlGridGetCellStyleEvent FOnGetContentStyle;
};
using TvlCustomGridTableItemStylesClass = TClassOf<TvlCustomGridTableItemStyles>;
