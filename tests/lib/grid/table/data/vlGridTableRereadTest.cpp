// A reread of the rows (records deleted, inserted, sorted) frees the record
// objects and cached heights made before it and keeps the lists' memory: the
// rows shown afterwards hold what a grid made afresh on the same data holds.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "lib/grid/core/vlGridCustomView.h"
#include "lib/grid/records/vlGridRecordViewRecords.h"
#include "lib/grid/records/vlGridRecordViewInfo.h"
#include "tests/lib/grid/table/TablePaintFixture.h"

namespace {

using tablepainttest::TablePaintTest;

// What one shown row holds: its record, the record's texts and level, the
// row's height and the height cached for its record.
struct TShownRow {
  Integer Index;
  Integer Level;
  std::u16string Texts;
  Integer Height;
  Integer CachedHeight;
  bool operator==(const TShownRow&) const = default;
};

void PrintTo(const TShownRow& R, std::ostream* os) {
  *os << "{row " << R.Index << ", level " << R.Level << ", height " << R.Height << ", cached " << R.CachedHeight
      << ", texts " << testing::PrintToString(R.Texts) << "}";
}

class RereadTest : public TablePaintTest {
 protected:
  // Every fifth load a long text: its row wraps to a height of its own.
  void AddLoad(Integer AIndex, Integer ASeriNo) {
    const Integer R = DC()->InsertRecord(AIndex);
    DC()->SetValue(R, 0, ASeriNo);
    DC()->SetValue(R, 1, Variant(String(ASeriNo % 5 ? (ASeriNo % 2 ? u"İzmir" : u"Rize")
                                                   : u"Kart yüklendi, sayaç okundu ve kredi aktarıldı")));
    DC()->SetValue(R, 2, 2.5 * ASeriNo);
  }
  static void Shape(TProbeTableView* AView, bool AGrouped) {
    AView->OptionsView()->SetCellAutoHeight(true);
    if (AGrouped) static_cast<TvlGridColumn*>(AView->Items(1))->SetGroupIndex(0);
  }
  static void ShowAll(TProbeTableView* AView, bool AGrouped) {
    if (AGrouped) AView->DataController()->Groups()->FullExpand();
  }
  static void ScrollTo(TProbeTableView* AView, Integer ATop) { AView->Controller()->SetTopRecordIndex(ATop); }

  // The rows AView shows from top row ATop.
  std::vector<TShownRow> Shown(TProbeTableView* AView, Integer ATop) {
    ScrollTo(AView, ATop);
    AView->LayoutChanged();
    Pump();
    AView->Site()->Invalidate();
    Pump();
    std::vector<TShownRow> Result;
    TvlGridRowsViewInfo* R = AView->ViewInfo()->RowsViewInfo();
    TvlCustomGridViewInfoCache* Cache = AView->ViewInfoCache();
    for (Integer I = 0; I < R->Count(); ++I) {
      TvlCustomGridRecord* Record = R->Rows(I)->GridRecord();
      TShownRow Row{Record->Index(), Record->Level(), {}, R->Rows(I)->Bounds.Height(), -1};
      for (Integer C = 0; C < 3; ++C) Row.Texts += std::u16string(Record->GetDisplayText(C).c_str()) + u"|";
      if (auto* Item = static_cast<TvlCustomGridTableViewInfoCacheItem*>(Cache->InternalItems(Record->Index())))
        if (Item->IsHeightAssigned()) Row.CachedHeight = Item->Height();
      Result.push_back(Row);
    }
    return Result;
  }
  // A grid beside the view, made afresh on a copy of the view's records.
  TProbeTableView* FreshCopy(bool AGrouped) {
    TvlGrid* G = Add<TvlGrid>(390, 0, 380, 260);
    G->LookAndFeel()->SetNativeStyle(false);
    auto* V = static_cast<TProbeTableView*>(G->CreateView(ClassOf<TProbeTableView>()));
    G->Levels()->Add()->SetGridView(V);
    AddColumn(V, u"Seri No", ClassOf<TvlIntegerValueType>(), 80);
    AddColumn(V, u"Şehir", ClassOf<TvlStringValueType>(), 110);
    AddColumn(V, u"Fiyatı", ClassOf<TvlFloatValueType>(), 120);
    Shape(V, AGrouped);
    if (SeriNo->SortOrder() != soNone) static_cast<TvlGridColumn*>(V->Items(0))->SetSortOrder(SeriNo->SortOrder());
    TvlCustomDataController* To = V->DataController();
    for (Integer R = 0; R < DC()->RecordCount(); ++R) {
      const Integer N = To->AppendRecord();
      for (Integer C = 0; C < 3; ++C) To->SetValue(N, C, DC()->GetValue(R, C));
    }
    ShowAll(V, AGrouped);
    return V;
  }
};

// Each step rereads the rows after the top and the end of the view were
// shown (records and heights made at both ends); the rows then shown at the
// top, in the middle and at the end equal those of a fresh grid.
TEST_F(RereadTest, TheRowsShownAfterARereadAreAFreshGridsGroupedAndPlain) {
  struct Step {
    const char* Name;
    std::function<void()> Change;
  };
  Integer Next = 500;
  const Step Steps[] = {
      {"a few loads deleted (fewer rows)",
       [&] {
         for (Integer I = 0; I < 3; ++I) DC()->DeleteRecord(0);
       }},
      {"most loads deleted (the lists' memory let go)",
       [&] {
         while (DC()->RecordCount() > 6) DC()->DeleteRecord(1);
       }},
      {"loads inserted at the front (more rows)",
       [&] {
         for (Integer I = 0; I < 50; ++I) AddLoad(I, Next++);
       }},
      {"sorted (as many rows, in another order)", [&] { SeriNo->SetSortOrder(soDescending); }},
      {"a load appended to the sorted rows",
       [&] {
         const Integer R = DC()->AppendRecord();
         DC()->SetValue(R, 0, Next++);
         DC()->SetValue(R, 1, Variant(String(u"Kart yüklendi, sayaç okundu ve kredi aktarıldı")));
         DC()->SetValue(R, 2, 1.0);
       }},
  };
  for (bool Grouped : {false, true}) {
    SCOPED_TRACE(Grouped ? "grouped" : "plain");
    TearDown();
    SetUp();
    Shape(View, Grouped);
    for (Integer I = 0; I < 40; ++I) AddLoad(I, 1000 + I);
    ShowAll(View, Grouped);
    for (const Step& S : Steps) {
      SCOPED_TRACE(S.Name);
      Shown(View, 0);
      Shown(View, View->Controller()->GetMaxTopRecordIndex());
      S.Change();
      ShowAll(View, Grouped);
      Pump();
      TProbeTableView* Fresh = FreshCopy(Grouped);
      ASSERT_EQ(Fresh->ViewData()->RecordCount(), Data()->RecordCount());
      const Integer Last = View->Controller()->GetMaxTopRecordIndex();
      for (Integer Top : {Last, Last / 2, Integer(0)}) {
        SCOPED_TRACE(testing::Message() << "top row " << Top);
        const std::vector<TShownRow> Got = Shown(View, Top);
        EXPECT_FALSE(Got.empty());
        EXPECT_EQ(Shown(Fresh, Top), Got);
      }
      Free(Fresh->Grid());
    }
  }
}

// Every row's record and cached item made, then the rows reread to another
// count: no slot keeps an object from before (an item found belongs to its
// own slot), the records made are at most the rows, and asking again for
// every row after each step reaches no freed object.
TEST_F(RereadTest, EverySlotFilledBeforeARereadIsEmptyAfterIt) {
  struct Step {
    const char* Name;
    Integer Rows;  // the row count after the change
    bool Sorted;   // the rows sorted the other way too
  };
  const Step Steps[] = {
      {"fewer rows, the memory kept", 30, false}, {"as many rows, sorted", 30, true},
      {"more rows again", 40, false},             {"below a quarter", 6, false},
      {"none", 0, false},                         {"back from none", 40, true},
      {"below a quarter once more", 9, false},    {"more than ever before", 90, false},
  };
  for (Integer I = 0; I < 40; ++I) AddLoad(I, 1000 + I);
  Pump();
  Integer Next = 2000;
  TvlCustomGridViewInfoCache* Cache = View->ViewInfoCache();
  for (const Step& S : Steps) {
    SCOPED_TRACE(S.Name);
    for (Integer I = 0; I < Data()->RecordCount(); ++I) {
      Data()->GetRecord(I);
      Cache->Items(I);
    }
    ASSERT_EQ(Data()->CreatedRecordCount(), Data()->RecordCount());
    while (DC()->RecordCount() > S.Rows) DC()->DeleteRecord(DC()->RecordCount() - 1);
    while (DC()->RecordCount() < S.Rows) AddLoad(DC()->RecordCount(), Next++);
    if (S.Sorted) SeriNo->SetSortOrder(SeriNo->SortOrder() == soDescending ? soAscending : soDescending);
    Pump();
    ASSERT_EQ(Data()->RecordCount(), S.Rows);
    ASSERT_EQ(Cache->Count(), S.Rows);
    EXPECT_LE(Data()->CreatedRecordCount(), S.Rows);
    for (Integer I = 0; I < S.Rows; ++I) {
      if (TvlCustomGridViewInfoCacheItem* Item = Cache->InternalItems(I)) EXPECT_EQ(Item->Index(), I);
      EXPECT_EQ(Data()->GetRecord(I)->Index(), I);
      EXPECT_EQ(Data()->GetRecordByRecordIndex(Data()->GetRecord(I)->RecordIndex()), Data()->GetRecord(I));
    }
    EXPECT_EQ(Data()->CreatedRecordCount(), S.Rows);
  }
}

}  // namespace
