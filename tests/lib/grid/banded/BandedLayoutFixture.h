// A banded view on a shown form of the headless screen, for the layout
// tests: bands and columns made by caption with their widths, a few
// records, and the view info's parts at hand.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "lib/foundation/vlGeometry.h"
#include "lib/grid/banded/vlGridBandedHeaderViewInfo.h"
#include "lib/grid/banded/vlGridBandedTableController.h"
#include "lib/grid/banded/vlGridBandedTableView.h"
#include "lib/grid/banded/vlGridBandedTableViewInfo.h"
#include "lib/grid/core/vlGrid.h"
#include "lib/grid/core/vlGridDataController.h"
#include "lib/grid/core/vlGridItemDataBinding.h"
#include "lib/grid/core/vlGridLevel.h"
#include "lib/grid/table/vlGridTableViewController.h"
#include "tests/lib/lookandfeel/ControlFixture.h"

namespace gridbandedlayouttest {

inline TPoint Middle(const TRect& R) { return TPoint{(R.Left + R.Right) / 2, (R.Top + R.Bottom) / 2}; }

inline std::string RectText(const TRect& R) {
  return "(" + std::to_string(R.Left) + "," + std::to_string(R.Top) + "," + std::to_string(R.Right) + "," +
         std::to_string(R.Bottom) + ")";
}

class BandedLayoutTest : public controltest::ControlFixture {
 protected:
  void SetUp() override {
    ControlFixture::SetUp();
    Grid = Add<TvlGrid>(0, 0, 400, 300);
    Grid->LookAndFeel()->SetNativeStyle(false);
    Grid->LookAndFeel()->SetKind(lfStandard);
    View = static_cast<TvlGridBandedTableView*>(Grid->CreateView(ClassOf<TvlGridBandedTableView>()));
    Level = Grid->Levels()->Add();
    Level->SetGridView(View);
  }
  // A band with the caption (a child of AParent when given).
  TvlGridBand* AddBand(const String& ACaption, TvlGridBand* AParent = nullptr,
                       TvlGridBandFixedKind AKind = fkNone) {
    TvlGridBand* B = View->Bands()->Add();
    B->SetCaption(ACaption);
    if (AParent) B->Position()->SetBandIndex(AParent->Index());
    if (AKind != fkNone) B->SetFixedKind(AKind);
    return B;
  }
  // A column of AWidth pixels in ABand's row ARow, ALines lines high.
  TvlGridBandedColumn* AddColumn(const String& ACaption, TvlGridBand* ABand, Integer AWidth, Integer ARow = 0,
                                 Integer ALines = 1) {
    View->BeginUpdate();
    TvlGridBandedColumn* C = View->CreateColumn();
    C->SetCaption(ACaption);
    C->DataBinding()->SetValueTypeClass(ClassOf<TvlIntegerValueType>());
    C->SetWidth(AWidth);
    C->Position()->SetBandIndex(ABand->Index());
    C->Position()->SetRowIndex(ARow);
    C->Position()->SetLineCount(ALines);
    View->EndUpdate();
    return C;
  }
  // ACount records with a value in every column.
  void AddRecords(Integer ACount) {
    for (Integer R = 0; R < ACount; ++R) {
      const Integer I = View->DataController()->AppendRecord();
      for (Integer C = 0; C < View->ColumnCount(); ++C) View->DataController()->SetValue(I, C, R * 10 + C);
    }
  }
  TvlGridBandedTableViewInfo* Info() const { return View->ViewInfo(); }
  TvlGridBandedHeaderViewInfo* Header() const { return Info()->HeaderViewInfo(); }
  TvlGridBandsViewInfo* Bands() const { return Header()->BandsViewInfo(); }
  TvlGridBandViewInfo* BandInfo(TvlGridBand* ABand) const { return Bands()->ItemOf(ABand); }
  TvlGridColumnHeaderViewInfo* ColumnHeader(TvlGridBandedColumn* AColumn) const {
    return Info()->GetColumnHeaderViewInfo(AColumn);
  }
  TvlGridDataRowViewInfo* DataRow(Integer AIndex) const {
    return static_cast<TvlGridDataRowViewInfo*>(Info()->RecordsViewInfo()->Items(AIndex));
  }
  TvlGridDataCellViewInfo* Cell(Integer ARow, TvlGridBandedColumn* AColumn) const {
    return DataRow(ARow)->CellViewInfos(AColumn->VisibleIndex());
  }
  void Relayout() {
    Pump();
    Info()->Recalculate();
  }
  void SetLeftPos(Integer AValue) {
    View->Controller()->SetLeftPos(AValue);
    Relayout();
  }
  TvlCustomGridHitTest* HitAt(const TPoint& P) const { return Info()->GetHitTest(P); }
  Integer CodeAt(const TPoint& P) const {
    TvlCustomGridHitTest* H = HitAt(P);
    return H ? H->HitTestCode() : -1;
  }
  // The band a band hit test at P names (nil: none or another hit).
  TvlGridBand* BandAt(const TPoint& P) const {
    auto* H = dynamic_cast<TvlGridBandHitTest*>(HitAt(P));
    return H ? H->Band : nullptr;
  }
  TvlGridColumn* ColumnAt(const TPoint& P) const {
    TvlCustomGridHitTest* H = HitAt(P);
    if (auto* C = dynamic_cast<TvlCustomGridColumnHitTest*>(H)) return C->Column();
    if (auto* C = dynamic_cast<TvlGridRecordCellHitTest*>(H)) return static_cast<TvlGridColumn*>(C->Item);
    return nullptr;
  }
  // The header's origin: its left at LeftPos 0 and its top.
  TPoint Origin() const { return TPoint{Info()->ClientBounds().Left, Header()->Bounds.Top}; }
  Integer ItemHeight() const { return Header()->ItemHeight(); }
  Integer BandRowHeight() const { return Bands()->BandHeaderRowHeight(0); }

  TvlGrid* Grid{};
  TvlGridLevel* Level{};
  TvlGridBandedTableView* View{};
};

}  // namespace gridbandedlayouttest
