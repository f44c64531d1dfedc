// The hit tests of the record views (codes 101 to 108): the filter box and its
// buttons, and records, their cells and their expand buttons.
//
// A record hit test keeps its record as view data, kind and index, never as
// a pointer: the pooled hit test outlives the record objects the view data
// makes and frees, and reading GridRecord always answers the view data's
// current object (nil when the index is no longer in range).
#pragma once

#include "lib/grid/core/vlGridHitTest.h"

class TvlCustomGridRecord;
class TvlCustomGridTableItem;
class TvlCustomGridTableViewData;

class TvlGridFilterHitTest : public TvlCustomGridViewHitTest {
  CL_CLASS(TvlGridFilterHitTest, TvlCustomGridViewHitTest)
 public:
  Integer GetHitTestCode() const override { return 101; }
};

class TvlGridFilterActivateButtonHitTest : public TvlCustomGridViewHitTest {
  CL_CLASS(TvlGridFilterActivateButtonHitTest, TvlCustomGridViewHitTest)
 public:
  Integer GetHitTestCode() const override { return 102; }
};

class TvlGridFilterCloseButtonHitTest : public TvlCustomGridViewHitTest {
  CL_CLASS(TvlGridFilterCloseButtonHitTest, TvlCustomGridViewHitTest)
 public:
  Integer GetHitTestCode() const override { return 103; }
};

class TvlGridFilterDropDownButtonHitTest : public TvlCustomGridViewHitTest {
  CL_CLASS(TvlGridFilterDropDownButtonHitTest, TvlCustomGridViewHitTest)
 public:
  Integer GetHitTestCode() const override { return 104; }
};

class TvlGridFilterCustomizeButtonHitTest : public TvlCustomGridViewHitTest {
  CL_CLASS(TvlGridFilterCustomizeButtonHitTest, TvlCustomGridViewHitTest)
 public:
  Integer GetHitTestCode() const override { return 105; }
};

class TvlGridRecordHitTest : public TvlCustomGridViewHitTest {
  CL_CLASS(TvlGridRecordHitTest, TvlCustomGridViewHitTest)
 public:
  Integer GetHitTestCode() const override { return 106; }
  // A click there focuses the record (and cell).
  virtual Boolean CanClick() const { return true; }

  // The view data's current record of the kept kind and index; nil without one.
  TvlCustomGridRecord* GridRecord() const;
  void SetGridRecord(TvlCustomGridRecord* Value);
  TvlCustomGridTableViewData* ViewData() const { return FViewData; }
  Integer GridRecordIndex() const { return FGridRecordIndex; }
  Integer GridRecordKind() const { return FGridRecordKind; }

 private:
  TvlCustomGridTableViewData* FViewData{};
  Integer FGridRecordIndex{};
  Integer FGridRecordKind{};
};

class TvlGridRecordCellHitTest : public TvlGridRecordHitTest {
  CL_CLASS(TvlGridRecordCellHitTest, TvlGridRecordHitTest)
 public:
  Integer GetHitTestCode() const override { return 107; }
  // The item of the cell.
  TvlCustomGridTableItem* Item{};
};

class TvlGridExpandButtonHitTest : public TvlGridRecordHitTest {
  CL_CLASS(TvlGridExpandButtonHitTest, TvlGridRecordHitTest)
 public:
  Integer GetHitTestCode() const override { return 108; }
  // A click expands or collapses instead of clicking the record.
  Boolean CanClick() const override { return false; }
};
