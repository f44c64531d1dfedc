// The data-set bound table view over a real SQLite log: columns made from the
// fields (captions, widths, editors, visibility), the records and display
// texts, fields that change or go when the set reopens, the set closed under
// the view, a post the database refuses, the scroll answers in and out of
// grid mode, summary items, and the view read from a form file.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <type_traits>
#include <vector>

#include "lib/data/vlDBData.h"
#include "lib/data/vlValueTypes.h"
#include "lib/editors/framework/vlEditProperties.h"
#include "lib/grid/table/vlGridDBTableView.h"
#include "lib/grid/table/vlGridTableViewController.h"
#include "lib/grid/table/vlGridTableViewData.h"
#include "lib/grid/core/vlGrid.h"
#include "lib/grid/core/vlGridLevel.h"
#include "lib/grid/core/vlGridRegisteredViews.h"
#include "lib/grid/records/vlGridRecordViewController.h"
#include "lib/grid/filtering/vlGridRecordViewFiltering.h"
#include "lib/grid/records/vlGridRecordViewItemOptions.h"
#include "lib/grid/records/vlGridRecordViewInfo.h"
#include "platform/classes/ClassRegistry.h"
#include "platform/classes/Filer.h"
#include "platform/classes/FormText.h"
#include "platform/classes/Streams.h"
#include "platform/db/ADODB.h"
#include "platform/db/LogDatabase.h"
#include "platform/rtl/CodePages.h"
#include "platform/rtl/Conversions.h"
#include "platform/rtl/Finally.h"
#include "platform/rtl/Strings.h"
#include "platform/rtl/Variants.h"
#include "platform/vcl/Forms.h"
#include "tests/lib/grid/table/LogTableViewFixture.h"
#include "platform/win/Backend.h"
#include "platform/win/Windows.h"
#include "tests/support/TestSupport.h"

namespace {

using gridtabletest::kFields;
using gridtabletest::kLoads;
using DBTableViewTest = gridtabletest::LogTableViewTest;

TEST_F(DBTableViewTest, ColumnsMadeFromTheFieldsTakeTheirNamesCaptionsWidthsEditorsAndVisibility) {
  Set->Open();
  Set->FieldByName(u"CihazID")->SetVisible(false);
  Set->FieldByName(u"SeriNo")->SetDisplayLabel(u"Seri No");
  Link()->CreateAllItems(false);
  ASSERT_EQ(Integer(std::size(kFields)), View->ColumnCount());
  EXPECT_TRUE(Link()->HasAllItems());
  for (Integer I = 0; I < View->ColumnCount(); ++I) {
    TvlGridDBColumn* C = View->Columns(I);
    TField* F = Set->Fields()->Fields(I);
    SCOPED_TRACE(UTF16ToUTF8(F->FieldName()));
    EXPECT_EQ(C->DataBinding()->Field(), F);
    EXPECT_EQ(C->DataBinding()->FieldName(), F->FieldName());
    EXPECT_EQ(C->Name(), u"Grid1DBTableView1" + F->FieldName());
    EXPECT_EQ(C->Caption(), F->DisplayName());
    EXPECT_EQ(C->Width(), std::max(C->MinWidth(), ZeroWidth(C) * F->DisplayWidth() + 4));
    EXPECT_EQ(C->Visible(), F->FieldName() != u"CihazID");
  }
  EXPECT_EQ(Column(u"SeriNo")->Caption(), u"Seri No");

  // The editor follows the field's type; a number or a date-time stands to the right.
  struct TEditorCase {
    const char16_t* Field;
    const char* PropertiesClass;
    TAlignment Alignment;
  };
  for (const TEditorCase& E : {TEditorCase{u"SeriNo", "TvlMaskEditProperties", taLeftJustify},
                               TEditorCase{u"Kontor", "TvlMaskEditProperties", taRightJustify},
                               TEditorCase{u"T1", "TvlMaskEditProperties", taRightJustify},
                               TEditorCase{u"CokluTarife", "TvlCheckBoxProperties", taCenter},
                               TEditorCase{u"YuklemeTS", "TvlDateEditProperties", taLeftJustify}}) {
    SCOPED_TRACE(UTF16ToUTF8(E.Field));
    TvlCustomEditProperties* P = Column(E.Field)->GetProperties();
    ASSERT_NE(P, nullptr);
    EXPECT_EQ(UTF16ToUTF8(P->ClassName()), E.PropertiesClass);
    EXPECT_EQ(P->IDefaultValuesProvider()->DefaultAlignment(), Set->FieldByName(E.Field)->Alignment());
    if (E.Alignment != taCenter) EXPECT_EQ(Set->FieldByName(E.Field)->Alignment(), E.Alignment);
  }

  // Only a field without a column gets one again.
  Free(Column(u"FaturaNo"));
  EXPECT_FALSE(Link()->HasAllItems());
  Link()->CreateAllItems(true);
  EXPECT_EQ(Integer(std::size(kFields)), View->ColumnCount());
  EXPECT_TRUE(Link()->HasAllItems());
  EXPECT_EQ(Column(u"FaturaNo")->Name(), u"Grid1DBTableView1FaturaNo");
}

TEST_F(DBTableViewTest, RecordsShowTheTablesValuesAndSortAsTheDatabaseDoes) {
  OpenWithAllColumns();
  ASSERT_EQ(kLoads, View->ViewData()->RecordCount());
  for (Integer R = 0; R < kLoads; ++R) {
    const Integer Index = DC()->GetValue(R, Column(u"Index")->Index()).AsInteger();
    EXPECT_EQ(Text(R, u"SeriNo"), Stored(u"SeriNo", Index));
    EXPECT_EQ(Text(R, u"KartSeriNo"), Stored(u"KartSeriNo", Index));
    EXPECT_EQ(IntToStr(DC()->GetValue(R, Column(u"Kontor")->Index()).AsInteger()), Stored(u"Kontor", Index));
  }
  Column(u"SeriNo")->SetSortOrder(soDescending);
  std::vector<String> Shown, Expected;
  for (Integer Row = 0; Row < View->ViewData()->RowCount(); ++Row)
    Shown.push_back(View->ViewData()->Rows(Row)->GetDisplayText(Column(u"SeriNo")->Index()));
  std::unique_ptr<TADOQuery, TObjectFree> Q(New<TADOQuery>(static_cast<TComponent*>(nullptr)));
  Q->SetConnection(Conn);
  Q->SQL()->SetText(u"select SeriNo from log order by SeriNo desc");
  Q->Open();
  for (; !Q->Eof(); Q->Next()) Expected.push_back(Q->Fields()->Fields(0)->AsString());
  EXPECT_EQ(Shown, Expected);
}

TEST_F(DBTableViewTest, AColumnWithoutItsFieldFallsBackAndARenamedFieldRebinds) {
  OpenWithAllColumns();
  TvlGridDBColumn* C = View->CreateColumn();
  C->DataBinding()->SetFieldName(u"Yok");
  EXPECT_EQ(C->DataBinding()->Field(), nullptr);
  EXPECT_EQ(C->Caption(), u"Yok");
  EXPECT_EQ(C->Width(), 64);
  EXPECT_EQ(C->DataBinding()->FilterFieldName(), u"");
  EXPECT_FALSE(C->DataBinding()->IsValueTypeStored());

  // The same name again keeps the recent filter values; another clears them.
  TvlGridDBColumn* Seri = Column(u"SeriNo");
  Seri->DataBinding()->FilterMRUValueItems()->Add(Variant(String(u"10000001")), u"10000001");
  ASSERT_EQ(Seri->DataBinding()->FilterMRUValueItems()->Count(), 1);
  Seri->DataBinding()->SetFieldName(u"SeriNo");
  EXPECT_EQ(Seri->DataBinding()->FilterMRUValueItems()->Count(), 1);
  Seri->DataBinding()->SetFieldName(u"FaturaNo");
  EXPECT_EQ(Seri->DataBinding()->FilterMRUValueItems()->Count(), 0);
  EXPECT_EQ(Seri->DataBinding()->Field(), Set->FieldByName(u"FaturaNo"));
  EXPECT_EQ(Seri->Caption(), u"FaturaNo");
  EXPECT_EQ(DC()->GetDisplayText(0, Seri->Index()), u"F0");
  EXPECT_EQ(View->GetColumnByFieldName(u"Yok"), C);
}

TEST_F(DBTableViewTest, FieldsChangedOrRemovedWhenTheSetReopensLeaveTheirColumnsSafe) {
  OpenWithAllColumns();
  Set->Close();
  // Kontor comes back as text; every field but three is gone.
  Set->SetCommandText(u"select \"Index\", 'k' || Kontor AS Kontor, SeriNo from log order by \"Index\"");
  Set->Open();
  ASSERT_EQ(kLoads, View->ViewData()->RecordCount());
  EXPECT_EQ(Text(0, u"Kontor"), u"k100");
  EXPECT_EQ(Column(u"Kontor")->GetProperties()->IDefaultValuesProvider()->DefaultAlignment(), taLeftJustify);
  EXPECT_EQ(Text(0, u"SeriNo"), Stored(u"SeriNo", 1));
  for (const char16_t* Gone : {u"T1", u"CokluTarife", u"YuklemeTS"}) {
    SCOPED_TRACE(UTF16ToUTF8(Gone));
    TvlGridDBColumn* C = Column(Gone);
    ASSERT_NE(C, nullptr);
    EXPECT_EQ(C->DataBinding()->Field(), nullptr);
    EXPECT_EQ(C->Caption(), String(Gone));
    EXPECT_EQ(C->Width(), 64);
    EXPECT_EQ(Text(0, Gone), u"");
  }
  EXPECT_TRUE(Link()->HasAllItems());  // every field there has its column
  Grid->Repaint();

  // Back to the whole log: the columns find their fields again.
  Set->Close();
  Set->SetCommandText(u"select * from log order by \"Index\"");
  Set->Open();
  EXPECT_EQ(Column(u"T1")->DataBinding()->Field(), Set->FieldByName(u"T1"));
  EXPECT_EQ(Text(1, u"T1"), FloatToStr(1.5));
  EXPECT_EQ(Column(u"Kontor")->GetProperties()->IDefaultValuesProvider()->DefaultAlignment(), taRightJustify);
}

TEST_F(DBTableViewTest, TheSetClosedUnderTheViewEmptiesItAndReopeningRestoresIt) {
  OpenWithAllColumns();
  Form->SetBounds(0, 0, 920, 320);
  Form->Show();
  DC()->SetFocusedRecordIndex(3);
  Grid->Repaint();
  Application->ProcessMessages();
  Set->Close();
  EXPECT_FALSE(DC()->Active());
  EXPECT_EQ(View->ViewData()->RecordCount(), 0);
  EXPECT_EQ(View->Controller()->FocusedRecord(), nullptr);
  Grid->Repaint();
  Application->ProcessMessages();
  Set->Open();
  EXPECT_TRUE(DC()->Active());
  EXPECT_EQ(View->ViewData()->RecordCount(), kLoads);
  EXPECT_EQ(Text(2, u"FaturaNo"), u"F2");
}

TEST_F(DBTableViewTest, APostTheDatabaseRefusesKeepsTheEditUntilCancelled) {
  Conn->Execute(u"CREATE TRIGGER refuse BEFORE UPDATE ON log WHEN NEW.Kontor = 999 "
                u"BEGIN SELECT RAISE(ABORT, 'negative load'); END");
  OpenWithAllColumns();
  const Integer Kontor = Column(u"Kontor")->Index();
  DC()->SetFocusedRecordIndex(2);
  const Integer Index = DC()->GetValue(2, Column(u"Index")->Index()).AsInteger();
  DC()->Edit();
  DC()->SetEditValue(Kontor, Variant(999), evsValue);
  EXPECT_ANY_THROW(DC()->Post());
  EXPECT_NE(DC()->EditState() & dceEdit, 0) << "the refused edit is still open";
  EXPECT_EQ(Stored(u"Kontor", Index), u"102");
  DC()->Cancel();
  EXPECT_EQ(DC()->EditState() & (dceEdit | dceInsert), 0);
  EXPECT_EQ(DC()->GetValue(2, Kontor).AsInteger(), 102);
  EXPECT_EQ(View->ViewData()->RecordCount(), kLoads);
  // A value the database takes is posted and shown.
  DC()->Edit();
  DC()->SetEditValue(Kontor, Variant(7), evsValue);
  DC()->Post();
  EXPECT_EQ(Stored(u"Kontor", Index), u"7");
  EXPECT_EQ(Text(2, u"Kontor"), u"7");
}

TEST_F(DBTableViewTest, ScrollAnswersFollowTheDataSetOnlyInGridMode) {
  OpenWithAllColumns();
  Grid->HandleNeeded();
  Application->ProcessMessages();
  EXPECT_FALSE(DC()->IsRecordsScrollMode());
  EXPECT_EQ(Services()->GetScrollPosition(), -1);
  EXPECT_EQ(Services()->GetScrollRecordCount(), -1);
  EXPECT_FALSE(Services()->SetScrollPosition(3));
  EXPECT_FALSE(Services()->ScrollByRecord(true));
  EXPECT_FALSE(Services()->ScrollByPage(true));
  EXPECT_EQ(Set->RecNo(), 1);

  DC()->DataModeController()->SetGridMode(true);
  ASSERT_TRUE(DC()->IsRecordsScrollMode());
  EXPECT_TRUE(Services()->SetScrollPosition(3));
  EXPECT_EQ(Set->RecNo(), 4);
  EXPECT_EQ(Services()->GetScrollPosition(), 3);
  EXPECT_EQ(Services()->GetScrollRecordCount(),
            Set->RecordCount() + static_cast<TvlCustomGridTableView*>(View)->ViewInfo()->VisibleRecordCount() - 1);
  EXPECT_TRUE(Services()->ScrollByRecord(true));
  EXPECT_EQ(Set->RecNo(), 5);
  EXPECT_TRUE(Services()->ScrollByRecord(false));
  EXPECT_EQ(Set->RecNo(), 4);
  // While a record is inserted the position answered last stands.
  DC()->Insert();
  EXPECT_EQ(Services()->GetScrollPosition(), 3);
  DC()->Cancel();
}

// Code that serves every table view (the grid's menus, the operation helper)
// reaches the bound view as a table view: its data controller is still the
// data-set controller, read, sorted and summed through the table view.
TEST_F(DBTableViewTest, TheBoundViewReachedAsATableViewAnswersItsOwnDataController) {
  OpenWithAllColumns();
  TvlGridTableView* AsTable = View;
  // The table view's accessor names a type the data-set controller is.
  EXPECT_TRUE((std::is_convertible_v<TvlGridDBDataController*, decltype(AsTable->DataController())>));
  TvlCustomDataController* Controller = AsTable->DataController();
  EXPECT_EQ(Controller, static_cast<TvlCustomDataController*>(DC()));
  Column(u"SeriNo")->SetSortOrder(soAscending);
  AsTable->DataController()->ClearSorting(true);
  EXPECT_EQ(Column(u"SeriNo")->SortOrder(), soNone);
  EXPECT_EQ(AsTable->DataController()->Summary(), DC()->Summary());
  EXPECT_EQ(AsTable->DataController()->RecordCount(), kLoads);
}

// Paging the focus in grid mode over an emptied log: the focus stands on the
// (empty) page's edge, whose page scroll asks the controller, which pages
// itself; nothing moves and the scroll bar answers the first position.
TEST_F(DBTableViewTest, PagingInGridModeOverAnEmptiedLog) {
  Conn->Execute(u"DELETE FROM log");
  DC()->DataModeController()->SetGridMode(true);
  OpenWithAllColumns();
  Form->SetBounds(0, 0, 920, 320);
  Form->Show();
  Grid->Repaint();
  Application->ProcessMessages();
  ASSERT_TRUE(DC()->IsRecordsScrollMode());
  for (Boolean Forward : {true, false}) {
    EXPECT_TRUE(Services()->ScrollByPage(Forward));
    EXPECT_EQ(Services()->GetScrollPosition(), 0);
    EXPECT_EQ(View->ViewData()->RecordCount(), 0);
  }
  Grid->Repaint();
  Application->ProcessMessages();
}

// A grid freed from the data controller's OnDataChanged while the data set
// posts an edit or closes: the controller finishes on the freed view.
class TGridFreer : public TObject {
  CL_CLASS(TGridFreer, TObject)
 public:
  TvlGrid* Victim{};
  Integer Runs = 0;
  void Notify(TObject*) {
    if (!Victim) return;
    ++Runs;
    FreeAndNil(Victim);
  }
};
CL_IMPLEMENT_CLASS(TGridFreer)

TEST_F(DBTableViewTest, TheGridFreedFromOnDataChangedWhileTheSetPostsOrCloses) {
  struct TCase {
    const char* Name;
    void (*Change)(TADODataSet* ASet);
  };
  for (const TCase& C : {TCase{"post", [](TADODataSet* S) {
                                 S->Edit();
                                 S->FieldByName(u"Kontor")->SetAsInteger(5);
                                 S->Post();
                               }},
                         TCase{"close", [](TADODataSet* S) { S->Close(); }}}) {
    SCOPED_TRACE(C.Name);
    if (!Grid) {
      Grid = New<TvlGrid>(static_cast<TComponent*>(Form));
      Grid->SetParent(Form);
      View = static_cast<TvlGridDBTableView*>(Grid->CreateView(ClassOf<TvlGridDBTableView>()));
      Grid->Levels()->Add()->SetGridView(View);
      DC()->SetDataSource(Source);
    }
    OpenWithAllColumns();
    Form->Show();
    Grid->Repaint();
    std::unique_ptr<TGridFreer, TObjectFree> Freer(New<TGridFreer>());
    Freer->Victim = Grid;
    DC()->SetOnDataChanged(TNotifyEvent(Freer.get(), &TGridFreer::Notify));
    C.Change(Set);
    EXPECT_EQ(Freer->Runs, 1);
    Application->ProcessMessages();
    Grid = nullptr;
    Set->Open();
    EXPECT_EQ(Set->FieldByName(u"Kontor")->AsInteger(), 5);
  }
}

TEST_F(DBTableViewTest, SummaryItemsAreTheViewsAndStoreTheirColumn) {
  OpenWithAllColumns();
  auto* Item = dynamic_cast<TvlGridDBTableSummaryItem*>(DC()->Summary()->FooterSummaryItems()->Add());
  ASSERT_NE(Item, nullptr);
  EXPECT_TRUE(Item->VisibleForCustomization());
  Item->SetColumn(Column(u"Kontor"));
  Item->SetKind(skSum);
  EXPECT_EQ(Item->GridView(), View);
  EXPECT_EQ(Item->GetStoredPropertyValue(u"Column").AsString(), Column(u"Kontor")->GetStoredObjectName());
  Item->SetColumn(nullptr);
  Item->SetStoredPropertyValue(u"column", Variant(Column(u"T1")->GetStoredObjectName()));
  EXPECT_EQ(Item->Column(), Column(u"T1"));
  IvlGridSummaryItem* Intf = nullptr;
  ASSERT_TRUE(Supports(static_cast<TObject*>(Item), IvlGridSummaryItem::IID, reinterpret_cast<void**>(&Intf)));
  Item->SetDisplayText(u"Toplam");
  EXPECT_EQ(Intf->GetDisplayText(), u"Toplam");
}

// The log grid as a form file keeps it: a data source on another component,
// key fields, smart refresh and columns by field name.
const char kLogForm[] =
    "object Form2: TForm\n"
    "  object Grid2: TvlGrid\n"
    "    object Grid2DBTableView1: TvlGridDBTableView\n"
    "      DataController.DataSource = Form1.Source1\n"
    "      DataController.DataModeController.SmartRefresh = True\n"
    "      DataController.KeyFieldNames = 'Index'\n"
    "      object Grid2DBTableView1SeriNo: TvlGridDBColumn\n"
    "        Caption = 'Seri No'\n"
    "        DataBinding.FieldName = 'SeriNo'\n"
    "        Width = 80\n"
    "      end\n"
    "      object Grid2DBTableView1Kontor: TvlGridDBColumn\n"
    "        DataBinding.FieldName = 'Kontor'\n"
    "      end\n"
    "    end\n"
    "    object Grid2Level1: TvlGridLevel\n"
    "      GridView = Grid2DBTableView1\n"
    "    end\n"
    "  end\n"
    "end\n";

// Form1's components are found by the reader through this.
TForm* TheForm = nullptr;
TComponent* FindForm1(const String& AName) { return AName == u"Form1" ? TheForm : nullptr; }

TEST_F(DBTableViewTest, RegisteredAsDBTableAndReadFromAFormFile) {
  EXPECT_EQ(vlGridRegisteredViews()->FindByDescription(u"DB Table"), ClassOf<TvlGridDBTableView>());
  Set->Open();
  RegisterFindGlobalComponentProc(&FindForm1);
  Finally Unregister([] { UnregisterFindGlobalComponentProc(&FindForm1); });
  TheForm = Form;
  const RawByteString Binary = ObjectTextToBinary(RawByteString(kLogForm));
  std::unique_ptr<TMemoryStream, TObjectFree> In(New<TMemoryStream>());
  In->WriteBuffer(Binary.data(), Integer(Binary.size()));
  In->SetPosition(0);
  TForm* Form2 = NewBy<TForm>(&TForm::CreateNew, static_cast<TComponent*>(nullptr), 0);
  Finally FreeForm2([&] { Free(Form2); });
  ReadComponentFromStream(In.get(), Form2);
  auto* V = static_cast<TvlGridDBTableView*>(Form2->FindComponent(u"Grid2DBTableView1"));
  ASSERT_NE(V, nullptr);
  EXPECT_EQ(V->DataController()->DataSource(), Source);
  EXPECT_EQ(V->DataController()->KeyFieldNames(), u"Index");
  EXPECT_TRUE(V->DataController()->DataModeController()->SmartRefresh());
  ASSERT_EQ(V->ColumnCount(), 2);
  EXPECT_EQ(V->Columns(0)->Caption(), u"Seri No");
  EXPECT_EQ(V->Columns(0)->Width(), 80);
  EXPECT_EQ(V->Columns(1)->Caption(), u"Kontor");
  EXPECT_EQ(V->Columns(1)->DataBinding()->Field(), Set->FieldByName(u"Kontor"));
  EXPECT_EQ(V->ViewData()->RecordCount(), kLoads);
  EXPECT_TRUE(V->DataController()->Active());
  // Written again, the form keeps the bound settings once each.
  std::unique_ptr<TMemoryStream, TObjectFree> Out(New<TMemoryStream>());
  WriteComponentToStream(Out.get(), Form2);
  const RawByteString Written = ObjectBinaryToText(
      RawByteString(static_cast<const char*>(Out->Memory()), size_t(Out->Size())));
  const std::string Text(Written.begin(), Written.end());
  for (const char* Line : {"DataController.KeyFieldNames = 'Index'", "DataController.DataModeController.SmartRefresh = True",
                           "DataController.DataSource = Form1.Source1", "DataBinding.FieldName = 'SeriNo'"}) {
    const size_t First = Text.find(Line);
    EXPECT_NE(First, std::string::npos) << Line << "\n" << Text;
    EXPECT_EQ(Text.find(Line, First + 1), std::string::npos) << Line << " written twice";
  }
  // The form that holds the data source is a linked component of the view's data.
  std::unique_ptr<TList, TObjectFree> Linked(New<TList>());
  static_cast<IvlGridOwnerLink*>(V->DataController())->AddLinkedComponents(Linked.get());
  static_cast<IvlGridOwnerLink*>(V->DataController())->AddLinkedComponents(Linked.get());
  ASSERT_EQ(Linked->Count(), 1);
  EXPECT_EQ(Linked->Items(0), Form);
}

}  // namespace

// In grid mode the controller holds only a window of the log; selecting every
// record walks the data set and asks the view about each. The handler gets a
// record whose values are the walked record's, inside the window and outside
// it, wherever the window stands.
TEST_F(DBTableViewTest, GridModeSelectionAsksTheViewWithTheWalkedRecord) {
  constexpr Integer kMore = 40 - kLoads;
  for (Integer I = 0; I < kMore; ++I)
    Conn->Execute(Format(u"INSERT INTO log (Kontor, SeriNo) VALUES (%d, '%d')", {200 + I, 20000000 + I}));
  DC()->DataModeController()->SetGridModeBufferCount(10);
  DC()->DataModeController()->SetGridMode(true);
  OpenWithAllColumns();
  View->OptionsSelection()->SetMultiSelect(true);
  ASSERT_TRUE(DC()->IsGridMode());
  const Integer IndexItem = Column(u"Index")->Index();
  struct THandler {
    TADODataSet* Set;
    Integer Item, SeriNo;
    Integer Asked = 0, Nil = 0, NotWalked = 0;
    void Run(TvlCustomGridTableView*, TvlCustomGridRecord* R, Boolean& AAllow) {
      ++Asked;
      if (!R) {
        ++Nil;
        return;
      }
      const Integer Index = R->GetValue(Item).AsInteger();
      if (Index != Set->FieldByName(u"Index")->AsInteger() ||
          R->GetDisplayText(SeriNo) != Set->FieldByName(u"SeriNo")->DisplayText())
        ++NotWalked;
      AAllow = Index % 3 != 0;
    }
  } H{Set, IndexItem, Column(u"SeriNo")->Index()};
  View->SetOnCanSelectRecord(TvlGridCanFocusRecordEvent(&H, &THandler::Run));
  // The window at the log's start, then in its middle (records 21 to 30).
  for (Integer RecNo : {1, 30}) {
    SCOPED_TRACE(RecNo);
    Set->SetRecNo(RecNo);
    H.Asked = H.Nil = H.NotWalked = 0;
    DC()->SelectAll();
    EXPECT_EQ(H.Asked, 40);
    EXPECT_EQ(H.Nil, 0);
    EXPECT_EQ(H.NotWalked, 0);
    EXPECT_EQ(DC()->SelectedBookmarks()->Count(), 40 - 13);
    EXPECT_EQ(Set->RecNo(), RecNo);
  }
  View->SetOnCanSelectRecord(TvlGridCanFocusRecordEvent());
}

// OnCanSelectRecord freeing the grid or the view in the middle of a
// select-all or range walk over the log, in grid mode and outside it: the
// walk stops on the freed view, the data set is back at its record with its
// controls enabled, and nothing runs on the freed controller.
TEST_F(DBTableViewTest, OnCanSelectRecordFreesTheGridOrTheViewDuringASelectionWalk) {
  struct TFreer {
    TvlGrid** Grid;
    TvlGridDBTableView** View;
    Boolean FreeView;
    Integer Runs = 0;
    void Run(TvlCustomGridTableView*, TvlCustomGridRecord*, Boolean&) {
      if (++Runs != 1) return;
      if (FreeView) {
        FreeAndNil(*View);
      } else {
        FreeAndNil(*Grid);
        *View = nullptr;
      }
    }
  };
  enum TWalk { CtrlA, ShiftClick, SelectAllOfTheController, SelectAllOfTheData, Range };
  for (Boolean GridMode : {true, false})
    for (Boolean FreeView : {false, true})
      for (TWalk Walk : {CtrlA, ShiftClick, SelectAllOfTheController, SelectAllOfTheData, Range}) {
        SCOPED_TRACE(testing::Message() << "grid mode " << GridMode << ", free the view " << FreeView << ", walk "
                                        << Walk);
        if (!Grid) {
          Grid = New<TvlGrid>(static_cast<TComponent*>(Form));
          Grid->SetParent(Form);
          Grid->SetBounds(0, 0, 900, 300);
        }
        if (!View) {
          View = static_cast<TvlGridDBTableView*>(Grid->CreateView(ClassOf<TvlGridDBTableView>()));
          if (Grid->Levels()->Count() == 0) Grid->Levels()->Add();
          Grid->Levels()->Items(0)->SetGridView(View);
          DC()->SetKeyFieldNames(u"Index");
          DC()->SetDataSource(Source);
        }
        Set->Close();
        DC()->DataModeController()->SetGridModeBufferCount(3);
        DC()->DataModeController()->SetGridMode(GridMode);
        OpenWithAllColumns();
        View->OptionsSelection()->SetMultiSelect(true);
        ASSERT_EQ(DC()->IsGridMode(), GridMode);
        Set->SetRecNo(2);
        TFreer F{&Grid, &View, FreeView};
        View->SetOnCanSelectRecord(TvlGridCanFocusRecordEvent(&F, &TFreer::Run));
        Integer Expected = Walk == Range ? kLoads : 2;
        switch (Walk) {
          case CtrlA:
            Form->Show();
            View->Site()->SetFocus();
            Application->ProcessMessages();
            win::InjectKey(win::VK_CONTROL, true);
            win::InjectKey('A', true);
            win::InjectKey('A', false);
            win::InjectKey(win::VK_CONTROL, false);
            break;
          case ShiftClick: {
            // The anchor on the first record, then a Shift+click on the last row shown.
            Form->Show();
            View->Site()->SetFocus();
            Set->First();
            Application->ProcessMessages();
            View->Controller()->SetSelectionAnchor(View->Controller()->FocusedRecordIndex());
            const Integer Last = View->ViewData()->RecordCount() - 1;
            Expected = Last + 1;
            const TRect R = View->ViewData()->GetRecordByIndex(Last)->ViewInfo()->Bounds;
            const TPoint P = View->Site()->ClientToScreen(TPoint{R.Left + 40, (R.Top + R.Bottom) / 2});
            win::InjectKey(win::VK_SHIFT, true);
            win::InjectMouseMove(win::POINT{P.X, P.Y});
            win::InjectMouseButton(win::VK_LBUTTON, true, win::POINT{P.X, P.Y});
            win::InjectMouseButton(win::VK_LBUTTON, false, win::POINT{P.X, P.Y});
            win::InjectKey(win::VK_SHIFT, false);
            break;
          }
          case SelectAllOfTheController:
            View->Controller()->SelectAll();
            break;
          case SelectAllOfTheData:
            DC()->SelectAll();
            break;
          case Range: {
            auto* C = View->Controller();
            // A Shift+click on the last record with the anchor on the first.
            Set->First();
            C->SetSelectionAnchor(C->FocusedRecordIndex());
            Set->Last();
            C->DoRangeSelection(true);
            break;
          }
        }
        Application->ProcessMessages();
        EXPECT_EQ(F.Runs, 1);
        EXPECT_EQ(FreeView ? static_cast<void*>(View) : static_cast<void*>(Grid), nullptr);
        EXPECT_EQ(Set->RecNo(), Expected);
        EXPECT_FALSE(Set->ControlsDisabled());
        EXPECT_EQ(Set->State(), dsBrowse);
        if (View) View->SetOnCanSelectRecord(TvlGridCanFocusRecordEvent());
      }
}
