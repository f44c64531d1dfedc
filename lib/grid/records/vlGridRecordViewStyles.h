// The styles of a record view: the content look of records (even and odd
// records apart), the filter box, inactive and selected cells and the
// incremental search text, and the lookups the cells and records make.
#pragma once

#include "lib/grid/core/vlGridCustomView.h"

class TvlCustomGridRecord;
class TvlCustomGridTableItem;
class TvlCustomGridTableView;
class TvlStyle;

constexpr Integer vsContent = 1;
constexpr Integer vsContentEven = 2;
constexpr Integer vsContentOdd = 3;
constexpr Integer vsFilterBox = 4;
constexpr Integer vsInactive = 5;
constexpr Integer vsIncSearch = 6;
constexpr Integer vsSelection = 7;
constexpr Integer vsTableLast = vsSelection;

// A cell position handed to a style lookup as its data (made for one lookup).
class TvlGridCellPos : public TObject {
  CL_CLASS(TvlGridCellPos, TObject)
 public:
  virtual void Create(TvlCustomGridRecord* AGridRecord, TObject* AItem);
  TvlCustomGridRecord* GridRecord{};
  TObject* Item{};
};

class TvlGridDataCellPos : public TObject {
  CL_CLASS(TvlGridDataCellPos, TObject)
 public:
  virtual void Create(TvlCustomGridRecord* AGridRecord, TvlCustomGridTableItem* AItem);
  TvlCustomGridRecord* GridRecord{};
  TvlCustomGridTableItem* Item{};
};

using TvlGridGetContentStyleEvent = TDelegate<void(TvlCustomGridTableView* Sender, TvlCustomGridRecord* ARecord,
                                                   TvlCustomGridTableItem* AItem, TvlStyle*& AStyle)>;

class TvlCustomGridTableViewStyles : public TvlCustomGridViewStyles {
  CL_CLASS(TvlCustomGridTableViewStyles, TvlCustomGridViewStyles)
 public:
  using inherited::Create;
  void Create(TPersistent* AOwner) override;
  void Assign(TPersistent* Source) override;
  void GetDefaultViewParams(Integer AIndex, Pointer AData, TvlViewParams& AParams) override;

  // The content look of a record (for one item when given).
  virtual void GetContentParams(TvlCustomGridRecord* ARecord, TvlCustomGridTableItem* AItem,
                                TvlViewParams& AParams);
  virtual void GetRecordContentParams(TvlCustomGridRecord* ARecord, TvlCustomGridTableItem* AItem,
                                      TvlViewParams& AParams);
  // The item's own content look (its styles fall back to the view's).
  virtual void GetDataCellContentParams(TvlCustomGridRecord* ARecord, TvlCustomGridTableItem* AItem,
                                        TvlViewParams& AParams);
  // For no item or a table item the data cell's content look; anything else fills nothing.
  virtual void GetCellContentParams(TvlCustomGridRecord* ARecord, TObject* AItem, TvlViewParams& AParams);
  // A data cell: the selection look when selected, else its content look.
  virtual void GetDataCellParams(TvlCustomGridRecord* ARecord, TvlCustomGridTableItem* AItem,
                                 TvlViewParams& AParams, Boolean AIgnoreSelection = false,
                                 TvlCustomGridCellViewInfo* ACellViewInfo = nullptr,
                                 Boolean AUseViewInfo = false);
  // Whether the content look of AItem's data cell in ARecord depends on the
  // record only by its parity (a plain data record, no content handler):
  // the cells of a layout pass may then share it. None here.
  virtual Boolean IsDataCellContentByParity(TvlCustomGridRecord* ARecord, TvlCustomGridTableItem* AItem) {
    return false;
  }
  // Selection when the record is drawn active, else Inactive; never a bitmap.
  virtual void GetSelectionParams(TvlCustomGridRecord* ARecord, TObject* AItem, TvlViewParams& AParams);

  TvlCustomGridTableView* TableView() const;

  TvlStyle* Content() { return GetIndexedStyle(vsContent); }
  void SetContent(TvlStyle* Value) { SetIndexedStyle(vsContent, Value); }
  TvlStyle* ContentEven() { return GetIndexedStyle(vsContentEven); }
  void SetContentEven(TvlStyle* Value) { SetIndexedStyle(vsContentEven, Value); }
  TvlStyle* ContentOdd() { return GetIndexedStyle(vsContentOdd); }
  void SetContentOdd(TvlStyle* Value) { SetIndexedStyle(vsContentOdd, Value); }
  TvlStyle* FilterBox() { return GetIndexedStyle(vsFilterBox); }
  void SetFilterBox(TvlStyle* Value) { SetIndexedStyle(vsFilterBox, Value); }
  TvlStyle* Inactive() { return GetIndexedStyle(vsInactive); }
  void SetInactive(TvlStyle* Value) { SetIndexedStyle(vsInactive, Value); }
  TvlStyle* IncSearch() { return GetIndexedStyle(vsIncSearch); }
  void SetIncSearch(TvlStyle* Value) { SetIndexedStyle(vsIncSearch, Value); }
  TvlStyle* Selection() { return GetIndexedStyle(vsSelection); }
  void SetSelection(TvlStyle* Value) { SetIndexedStyle(vsSelection, Value); }

  const TvlGridGetContentStyleEvent& OnGetContentStyle() const { return FOnGetContentStyle; }
  void SetOnGetContentStyle(const TvlGridGetContentStyleEvent& Value);

 private:
  TvlGridGetContentStyleEvent FOnGetContentStyle;
  TvlCustomGridTableView* FTableView{};  // the view as a table view, found once
};
