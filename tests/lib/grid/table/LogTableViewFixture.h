// A form with a grid showing the data-set bound table view over a real
// SQLite card-load log of six loads in a temporary folder, for the tests of
// the bound view and of the operation helpers.
#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "lib/grid/table/vlGridDBTableView.h"
#include "lib/grid/core/vlGrid.h"
#include "lib/grid/core/vlGridLevel.h"
#include "lib/grid/records/vlGridRecordViewInfo.h"
#include "lib/grid/records/vlGridRecordViewItemOptions.h"
#include "platform/db/ADODB.h"
#include "platform/db/LogDatabase.h"
#include "platform/rtl/CodePages.h"
#include "platform/rtl/Conversions.h"
#include "platform/rtl/Strings.h"
#include "platform/vcl/Forms.h"
#include "tests/support/TestSupport.h"

namespace gridtabletest {

inline const char16_t* const kFields[] = {u"Index", u"Kontor", u"SeriNo", u"FaturaNo", u"T1", u"T2",
                                   u"T3", u"T4", u"T0", u"TarifeYapisi", u"CokluTarife", u"DusukAlarm",
                                   u"TahsilatYeri", u"YuklemeTS", u"KartSeriNo", u"CihazID"};
// The number of rows SetUp inserts, and also the modulus in their SeriNo values, which keeps those
// values apart.
inline constexpr Integer kLoads = 6;

class LogTableViewTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The log file is placed in a fresh temporary folder and created before the connection that
    // opens it.
    File = UTF8ToUTF16(testing_support::MakeTempDir("grid_db_table_view") + "/log.mdb");
    CreateLogDatabase(File);
    // The form owns the connection, data set, source and grid, since each is created with the form
    // as owner, so freeing the form in TearDown frees them all.
    Form = NewBy<TForm>(&TForm::CreateNew, static_cast<TComponent*>(nullptr), 0);
    Form->SetName(u"Form1");
    Conn = New<TADOConnection>(static_cast<TComponent*>(Form));
    Conn->SetName(u"Conn1");
    // With the login prompt off, Open connects without a dialog.
    Conn->SetLoginPrompt(false);
    Conn->SetConnectionString(LogConnectionString(File));
    Conn->Open();
    for (Integer I = 0; I < kLoads; ++I)
      Conn->Execute(Format(u"INSERT INTO log (Kontor, SeriNo, FaturaNo, T1, CokluTarife, YuklemeTS, KartSeriNo) "
                           u"VALUES (%d, '%d', 'F%d', %d.5, %d, 45000.5, 'K%d')",
                           {100 + I, 10000000 + (I * 7) % kLoads, I, I, I % 2, I}));
    Set = New<TADODataSet>(static_cast<TComponent*>(Form));
    Set->SetName(u"Set1");
    Set->SetConnection(Conn);
    Set->SetCursorType(ctStatic);
    // Ordering by Index fixes the order in which the data set delivers the rows.
    Set->SetCommandText(u"select * from log order by \"Index\"");
    Source = New<TDataSource>(static_cast<TComponent*>(Form));
    Source->SetName(u"Source1");
    Source->SetDataSet(Set);
    Grid = New<TvlGrid>(static_cast<TComponent*>(Form));
    Grid->SetName(u"Grid1");
    Grid->SetParent(Form);
    Grid->SetBounds(0, 0, 900, 300);
    // CreateView returns the base view type; the cast holds because the view class is passed in.
    View = static_cast<TvlGridDBTableView*>(Grid->CreateView(ClassOf<TvlGridDBTableView>()));
    View->SetName(u"Grid1DBTableView1");
    Grid->Levels()->Add()->SetGridView(View);
    // Index is the key field that identifies each record for the data controller.
    DC()->SetKeyFieldNames(u"Index");
    DC()->SetDataSource(Source);
  }
  void TearDown() override { FreeAndNil(Form); }

  // The same data controller is reached three ways: directly, and through the owner-link and
  // data-services interfaces below.
  TvlGridDBDataController* DC() const { return View->DataController(); }
  IvlGridOwnerLink* Link() const { return DC(); }
  IvlGridDataServices* Services() const { return DC(); }
  // Every field a column, the set open.
  void OpenWithAllColumns() {
    // The set is opened first, so its fields exist for CreateAllItems to make one column from
    // each.
    Set->Open();
    Link()->CreateAllItems(false);
  }
  TvlGridDBColumn* Column(const String& AFieldName) { return View->GetColumnByFieldName(AFieldName); }
  // The width of the text "0" in the view's content font, as the view info's canvas measures it.
  Integer ZeroWidth(TvlGridDBColumn* AColumn) {
    TvlViewParams Params;
    // The content parameters are taken with no record, so any record-specific styling is left out
    // of the font measured.
    AColumn->Styles()->GetContentParams(nullptr, Params);
    TvlCanvas* Canvas = static_cast<TvlCustomGridTableView*>(View)->ViewInfo()->Canvas();
    Canvas->SetFont(Params.Font);
    return Canvas->TextWidth(u"0");
  }
  // A value of the log read by SQLite itself.
  String Stored(const String& AColumn, Integer AIndex) {
    // This query is separate from the grid's data set but shares its connection, and unique_ptr
    // with TObjectFree frees it on return. It therefore reads the stored value, not the grid's.
    // The column name is inserted into the SQL as given.
    std::unique_ptr<TADOQuery, TObjectFree> Q(New<TADOQuery>(static_cast<TComponent*>(nullptr)));
    Q->SetConnection(Conn);
    Q->SQL()->SetText(u"select " + AColumn + u" from log where \"Index\" = " + IntToStr(AIndex));
    Q->Open();
    return Q->Fields()->Fields(0)->AsString();
  }
  String Text(Integer ARecordIndex, const String& AFieldName) {
    // The record index and the named column's index select the text the data controller shows.
    return DC()->GetDisplayText(ARecordIndex, Column(AFieldName)->Index());
  }

  String File;
  TForm* Form{};
  TADOConnection* Conn{};
  TADODataSet* Set{};
  TDataSource* Source{};
  TvlGrid* Grid{};
  TvlGridDBTableView* View{};
};

}  // namespace gridtabletest
