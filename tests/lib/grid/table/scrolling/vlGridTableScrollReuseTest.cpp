// Scrolling the rows by whole records: the row view infos that leave the
// screen show the rows that come in, and what the view paints after any
// scroll is what it paints when laid out afresh at the same top row.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <vector>

#include "lib/editors/buttons/vlCheckBox.h"
#include "lib/editors/masks/vlButtonEdit.h"
#include "lib/editors/text/vlCurrencyEdit.h"
#include "lib/editors/text/vlTextEditProperties.h"
#include "lib/editors/text/vlTextEditViewInfo.h"
#include "lib/foundation/vlStyles.h"
#include "lib/grid/records/vlGridRecordViewCells.h"
#include "lib/grid/records/vlGridRecordViewController.h"
#include "lib/grid/records/vlGridRecordViewItemOptions.h"
#include "lib/grid/records/vlGridRecordViewOptions.h"
#include "lib/grid/records/vlGridRecordViewStyles.h"
#include "lib/grid/table/vlGridTableViewStyles.h"
#include "lib/lookandfeel/vlScrollBar.h"
#include "tests/lib/grid/table/TablePaintFixture.h"

namespace {

using tablepainttest::TablePaintTest;

// A custom draw handler that gives the cells of one column a bold font, of
// another its own text, while asked to.
struct TCellLook {
  TvlGridColumn* BoldColumn{};
  TvlGridColumn* TextColumn{};
  Boolean Bold{};
  String Text;
  void Draw(TvlCustomGridTableView*, TvlCanvas* ACanvas, TvlCustomGridCellViewInfo* ACell, Boolean&) {
    auto* Cell = dynamic_cast<TvlGridTableDataCellViewInfo*>(ACell);
    if (!Cell) return;
    if (Bold && Cell->Item() == BoldColumn) ACanvas->Font()->SetStyle(TFontStyles{fsBold});
    if (!Text.empty() && Cell->Item() == TextColumn)
      static_cast<TvlCustomTextEditViewInfo*>(Cell->EditViewInfo())->Text = Text;
  }
};

class ScrollReuseTest : public TablePaintTest {
 protected:
  // The cases below set the fixture up again: what the form owned went with it.
  void SetUp() override {
    TablePaintTest::SetUp();
    Repository = nullptr;
    Yellow = nullptr;
    Check = nullptr;
  }
  void AddManyLoads(Integer ACount) {
    AddAtOnce([&] {
      for (Integer I = 0; I < ACount; ++I) AddRecord(1000 + I, I % 3 ? u"İzmir" : u"Rize", 2.5 * I);
    });
  }
  Integer Top() const { return View->Controller()->TopRecordIndex(); }
  // The whole records shown from the top row (a page).
  Integer Page() const { return Rows()->VisibleCount(); }
  void ScrollTo(Integer ATop) {
    View->Controller()->SetTopRecordIndex(ATop);
    Pump();
  }
  // Each laid-out data cell has the look its styles give it now (both
  // layouts compared below could share a stale look).
  void ExpectTheCellsLookAsTheStylesSay() {
    for (Integer I = 0; I < Rows()->Count(); ++I) {
      auto* R = dynamic_cast<TvlGridDataRowViewInfo*>(Row(I));
      if (!R) continue;
      for (Integer C = 0; C < R->CellViewInfoCount(); ++C) {
        TvlGridDataCellViewInfo* Cell = R->InternalCellViewInfo(C);
        if (!Cell || !Cell->Calculated()) continue;
        TvlViewParams Now{};
        View->Styles()->GetDataCellParams(Cell->GridRecord(), Cell->Item(), Now, false, Cell, true);
        const TvlViewParams& Had = Cell->Params;
        EXPECT_TRUE(Had.Color == Now.Color && Had.TextColor == Now.TextColor && Had.Font == Now.Font &&
                    Had.Bitmap == Now.Bitmap)
            << "record " << Cell->GridRecord()->Index() << ", column " << C << ": colour " << Had.Color << " for "
            << Now.Color << ", text colour " << Had.TextColor << " for " << Now.TextColor;
      }
    }
  }
  // The site as the scrolled rows paint it, then laid out afresh at the same top row.
  void ExpectTheFrameOfAFreshLayout() {
    ExpectTheCellsLookAsTheStylesSay();
    std::vector<uint32_t> Scrolled, Fresh;
    int W = 0, H = 0;
    AppendSitePixels(Scrolled, W, H);
    const Integer Shown = Top();
    View->LayoutChanged();
    Pump();
    ASSERT_EQ(Shown, Top());
    H = 0;
    AppendSitePixels(Fresh, W, H);
    size_t Unlike = 0;
    for (size_t I = 0; I < Scrolled.size() && I < Fresh.size(); ++I) Unlike += Scrolled[I] != Fresh[I];
    EXPECT_EQ(Scrolled.size(), Fresh.size());
    EXPECT_EQ(0u, Unlike) << "pixels unlike the fresh layout at top row " << Shown;
  }
  TvlStyle* NewStyle(TColor AColor) {
    if (!Repository) Repository = New<TvlStyleRepository>(static_cast<TComponent*>(Form));
    auto* S = static_cast<TvlStyle*>(Repository->CreateItem(ClassOf<TvlStyle>()));
    S->SetColor(AColor);
    return S;
  }

 public:
  // Every fifth record in its own colour.
  void EveryFifthYellow(TvlCustomGridTableView*, TvlCustomGridRecord* ARecord, TvlCustomGridTableItem*,
                        TvlStyle*& AStyle) {
    if (ARecord && ARecord->Index() % 5 == 0) AStyle = Yellow;
  }
  // The price of even records shown as a check box, of odd ones as text.
  // A column's own handler: every fifth record in its own colour.
  void EveryFifthYellowInColumn(TvlCustomGridView*, TvlCustomGridRecord* ARecord, TvlCustomGridTableItem*,
                                TvlStyle*& AStyle) {
    if (ARecord && ARecord->Index() % 5 == 0) AStyle = Yellow;
  }
  // The handlers that make OnHit's change once, when asked about FirstBelow.
  void Hit(TvlCustomGridRecord* ARecord) {
    if (!OnHit || !ARecord || ARecord->Index() != FirstBelow) return;
    const std::function<void()> Change = std::move(OnHit);
    OnHit = nullptr;
    Change();
  }
  void RecolourAtEveryCall(TvlCustomGridTableItem*, TvlCustomGridRecord*, String&) {
    Yellow->SetColor(++Recoloured % 2 ? clAqua : clYellow);
  }
  void TextHit(TvlCustomGridTableItem*, TvlCustomGridRecord* ARecord, String&) { Hit(ARecord); }
  void StyleHit(TvlCustomGridView*, TvlCustomGridRecord* ARecord, TvlCustomGridTableItem*, TvlStyle*&) {
    Hit(ARecord);
  }
  void DrawHit(TvlCustomGridTableView*, TvlCanvas*, TvlCustomGridCellViewInfo* ACell, Boolean&) {
    if (auto* Cell = dynamic_cast<TvlGridTableDataCellViewInfo*>(ACell)) Hit(Cell->GridRecord());
  }
  void CheckOnEven(TvlCustomGridTableItem*, TvlCustomGridRecord* ARecord, TvlCustomEditProperties*& AProperties) {
    if (ARecord && ARecord->Index() % 2 == 0) AProperties = Check->GetProperties();
  }
  void FreeSehirOnceFromARecordBelow(TvlCustomGridTableItem* AItem, TvlCustomGridRecord* ARecord,
                                     TvlCustomEditProperties*& AProperties) {
    CheckOnEven(AItem, ARecord, AProperties);
    if (Sehir && ARecord && ARecord->Index() == FirstBelow) FreeAndNil(Sehir);
  }

 protected:
  void ShowCheckBoxOnEvenRecords() {
    Check = AddColumn(View, u"Çoklu", ClassOf<TvlIntegerValueType>(), 40);
    Check->SetPropertiesClass(ClassOf<TvlCheckBoxProperties>());
    Check->SetVisible(false);
    Fiyat->SetOnGetProperties(TvlGetPropertiesEvent(this, &ScrollReuseTest::CheckOnEven));
  }
  // A site point inside the cell of AColumn in the row at list position ARow.
  TPoint CellPoint(Integer ARow, TvlGridColumn* AColumn) {
    auto* R = static_cast<TvlGridDataRowViewInfo*>(Row(ARow));
    const TRect B = R->CellViewInfos(AColumn->VisibleIndex())->Bounds;
    return TPoint{(B.Left + B.Right) / 2, (B.Top + B.Bottom) / 2};
  }

  TvlStyleRepository* Repository{};
  TvlStyle* Yellow{};
  TvlGridColumn* Check{};
  Integer FirstBelow{-1};
  Integer ValueSetOn{-1};  // the record a handler set a value of
  std::function<void()> OnHit;
  Integer Recoloured{};
  TCellLook Look;
};

// A page down and a row down turn the leaving row view infos to the
// entering records: none is made or freed; the entering rows show their
// own records' values, and the records that left have no view info.
TEST_F(ScrollReuseTest, APageScrollTurnsTheLeavingRowsToTheEnteringRecords) {
  AddManyLoads(80);
  Relayout();
  ASSERT_GT(Page(), 3);
  struct Case {
    const char* Name;
    std::function<Integer()> Delta;
  };
  const Case Cases[] = {{"a page down", [&] { return Page(); }},
                        {"a row down", [] { return 1; }},
                        {"a row up", [] { return -1; }},
                        {"a page up", [&] { return -Page(); }}};
  ScrollTo(20);
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    const Integer Made = Rows()->MadeItemCount(), Freed = Rows()->FreedItemCount();
    const Integer Reused = Rows()->ReusedItemCount();
    const Integer From = Top(), Delta = C.Delta();
    TvlCustomGridRecord* Leaving = Data()->GetRecord(Delta > 0 ? From : From + Rows()->Count() - 1);
    ScrollTo(From + Delta);
    ASSERT_EQ(From + Delta, Top());
    EXPECT_EQ(Made, Rows()->MadeItemCount());
    EXPECT_EQ(Freed, Rows()->FreedItemCount());
    EXPECT_EQ(Reused + std::abs(Delta), Rows()->ReusedItemCount());
    EXPECT_EQ(nullptr, Rows()->GetRealItem(Leaving));
    for (Integer I = 0; I < Rows()->Count(); ++I) {
      auto* R = dynamic_cast<TvlGridDataRowViewInfo*>(Row(I));
      ASSERT_NE(nullptr, R);
      ASSERT_EQ(Top() + I, R->GridRecord()->Index());
      EXPECT_EQ(R, R->GridRecord()->ViewInfo());
      EXPECT_EQ(Variant(1000 + Top() + I), R->CellViewInfos(0)->DisplayValue());
    }
    ExpectTheFrameOfAFreshLayout();
  }
}

// Each case scrolls through the rows (page and row steps down and up) with
// a change between the steps; after every step the view paints as when laid
// out afresh at that top row.
TEST_F(ScrollReuseTest, EveryScrollPaintsAsAFreshLayout) {
  struct Case {
    const char* Name;
    std::function<void()> Prepare;
    // Run before each scroll (the step's number given).
    std::function<void(int)> Between;
  };
  const Case Cases[] = {
      {"plain", [] {}, nullptr},
      {"grouped, group rows among the data rows",
       [this] {
         Sehir->SetGroupIndex(0);
         DC()->Groups()->FullExpand();
       },
       nullptr},
      {"auto height, rows of their own heights",
       [this] {
         View->OptionsView()->SetCellAutoHeight(true);
         for (Integer R = 0; R < DC()->RecordCount(); R += 4)
           DC()->SetValue(R, 1, Variant(String(u"Kart yüklendi, sayaç okundu ve kredi aktarıldı")));
       },
       nullptr},
      {"a value changed between the scrolls",
       [] {},
       [this](int AStep) {
         // A record below the screen, then one on it.
         const Integer Below = std::min(Top() + Rows()->Count() + 2, DC()->RecordCount() - 1);
         DC()->SetValue(Below, 1, Variant(String(u"Değişti ") + String(1, Char(u'A' + AStep))));
         DC()->SetValue(Top(), 2, 7000.0 + AStep);
         Pump();
       }},
      {"a column hidden between the scrolls",
       [] {},
       [this](int AStep) {
         if (AStep == 1) Sehir->SetVisible(false);
         if (AStep == 3) Sehir->SetVisible(true);
         Pump();
       }},
      {"alternating row styles, odd scroll distances",
       [this] {
         View->Styles()->SetContentEven(NewStyle(clInfoBk));
         View->Styles()->SetContentOdd(NewStyle(clMoneyGreen));
       },
       nullptr},
      {"a colour per record from a style handler",
       [this] {
         Yellow = NewStyle(clYellow);
         View->Styles()->SetOnGetContentStyle(TvlGridGetContentStyleEvent(this, &ScrollReuseTest::EveryFifthYellow));
       },
       nullptr},
      {"a check box on even records, text on odd ones", [this] { ShowCheckBoxOnEvenRecords(); }, nullptr},
      {"a preview row below each record",
       [this] {
         View->Preview()->SetColumn(Sehir);
         View->Preview()->SetVisible(true);
       },
       nullptr},
      {"incremental search highlight scrolling away and in",
       [this] {
         View->Site()->SetFocus();
         DC()->ChangeFocusedRowIndex(1);
         Sehir->Options()->SetIncSearch(true);
         View->Controller()->SetFocusedItem(Sehir);
         View->Controller()->SetIncSearchingItem(Sehir);
         View->Controller()->SetIncSearchingText(u"Ri");
         View->Styles()->SetIncSearch(NewStyle(clYellow));
       },
       nullptr},
      {"auto height, texts of other lengths and line counts in the entering rows",
       [this] {
         View->OptionsView()->SetCellAutoHeight(true);
         const String Texts[] = {u"Kart yüklendi, sayaç okundu ve kredi aktarıldı; makbuz yazıldı", u"Rize",
                                 u"Sayaç okundu, kredi aktarıldı", u"", u"İzmir Karşıyaka"};
         for (Integer R = 0; R < DC()->RecordCount(); ++R) DC()->SetValue(R, 1, Variant(Texts[(R * 7) % 5]));
       },
       nullptr},
      {"auto height, the column narrowed and widened between the scrolls",
       [this] {
         View->OptionsView()->SetCellAutoHeight(true);
         for (Integer R = 0; R < DC()->RecordCount(); R += 3)
           DC()->SetValue(R, 1, Variant(String(u"Kart yüklendi, sayaç okundu")));
       },
       [this](int AStep) {
         Sehir->SetWidth(AStep % 2 ? 70 : 140);
         Pump();
       }},
      {"a handler's font changed between the paints (texts cut with an ellipsis)",
       [this] {
         for (Integer R = 0; R < DC()->RecordCount(); R += 2)
           DC()->SetValue(R, 1, Variant(String(u"Kart yüklendi, sayaç okundu")));
         Look.BoldColumn = Sehir;
         View->SetOnCustomDrawCell(TvlGridTableCustomDrawEvent(&Look, &TCellLook::Draw));
       },
       [this](int AStep) { Look.Bold = AStep % 2 == 0; }},
      {"a handler's text changed between the paints",
       [this] {
         Look.TextColumn = Sehir;
         View->SetOnCustomDrawCell(TvlGridTableCustomDrawEvent(&Look, &TCellLook::Draw));
       },
       [this](int AStep) { Look.Text = AStep % 2 ? String(u"Şebeke") : String(u"Yük ") + String(1, Char(u'0' + AStep)); }},
      {"a column's properties changed between the scrolls",
       [] {},
       [this](int AStep) {
         if (AStep == 1) Fiyat->SetPropertiesClass(ClassOf<TvlCurrencyEditProperties>());
         if (AStep == 3) Fiyat->SetPropertiesClass(ClassOf<TvlTextEditProperties>());
         Pump();
       }},
      {"a display format changed between the scrolls",
       [this] { Fiyat->SetPropertiesClass(ClassOf<TvlCurrencyEditProperties>()); },
       [this](int AStep) {
         static_cast<TvlCustomTextEditProperties*>(Fiyat->Properties())
             ->SetDisplayFormat(AStep % 2 ? String(u"0.00 TL") : String(u"#,##0.0"));
         Pump();
       }},
      {"a column's content style recoloured between the scrolls",
       [this] {
         Yellow = NewStyle(clYellow);
         Sehir->Styles()->SetContent(Yellow);
       },
       [this](int AStep) {
         Yellow->SetColor(AStep % 2 ? clAqua : clYellow);
         Yellow->SetTextColor(AStep % 3 ? clNavy : clMaroon);
         Pump();
       }},
      {"the even rows' style set, recoloured and freed between the scrolls",
       [] {},
       [this](int AStep) {
         if (AStep == 1) View->Styles()->SetContentEven(Yellow = NewStyle(clInfoBk));
         if (AStep == 2) Yellow->SetColor(clMoneyGreen);
         if (AStep == 4) FreeAndNil(Yellow);
         Pump();
       }},
      {"the content style handlers of a column and of the view set and removed between the scrolls",
       [this] { Yellow = NewStyle(clYellow); },
       [this](int AStep) {
         Sehir->Styles()->SetOnGetContentStyle(
             AStep % 2 ? TvlGridGetCellStyleEvent(this, &ScrollReuseTest::EveryFifthYellowInColumn)
                       : TvlGridGetCellStyleEvent());
         View->Styles()->SetOnGetContentStyle(
             AStep % 3 == 2 ? TvlGridGetContentStyleEvent(this, &ScrollReuseTest::EveryFifthYellow)
                            : TvlGridGetContentStyleEvent());
         Pump();
       }},
      {"the look and feel changed between the scrolls",
       [] {},
       [this](int AStep) {
         const TvlLookAndFeelKind Kinds[] = {lfFlat, lfOffice11, lfUltraFlat, lfStandard};
         Grid->LookAndFeel()->SetKind(Kinds[AStep % 4]);
         Pump();
       }},
      {"the grid's font changed between the scrolls",
       [] {},
       [this](int AStep) {
         Grid->Font()->SetStyle(AStep % 2 ? TFontStyles{fsBold} : TFontStyles{});
         Grid->Font()->SetColor(AStep % 3 ? clMaroon : clWindowText);
         Pump();
       }},
      {"edit buttons on the focused record, the focus moved between the scrolls",
       [this] {
         Sehir->SetPropertiesClass(ClassOf<TvlButtonEditProperties>());
         View->OptionsView()->SetShowEditButtons(gsebForFocusedRecord);
         View->Site()->SetFocus();
       },
       [this](int AStep) {
         DC()->SetFocusedRowIndex(Top() + Page() + AStep % 3);
         Pump();
       }},
      {"the focused and selected rows scroll in",
       [this] {
         View->OptionsSelection()->SetMultiSelect(true);
         DC()->SetFocusedRowIndex(25);
         DC()->ChangeRowSelection(12, true);
         DC()->ChangeRowSelection(30, true);
       },
       nullptr},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    TearDown();
    Look = TCellLook{};
    SetUp();
    AddManyLoads(60);
    C.Prepare();
    Relayout();
    ASSERT_GT(Page(), 3);
    const Integer Steps[] = {Page(), 1, Page(), -1, -Page(), 3};
    int Step = 0;
    for (Integer Delta : Steps) {
      SCOPED_TRACE(testing::Message() << "step " << Step << " from top row " << Top() << " by " << Delta);
      if (C.Between) C.Between(Step);
      ScrollTo(std::max(0, Top() + Delta));
      ExpectTheFrameOfAFreshLayout();
      ++Step;
    }
  }
}

// A handler run for an entering row changes what the view is laid out
// from (a style recoloured or set, a column hidden, narrowed or freed, a
// value set, the grid freed) while the scroll lays the rows out or paints
// them: the running layout goes on over what it still reads, and the view
// then paints as a fresh layout does.
TEST_F(ScrollReuseTest, AnEnteringRowsHandlerChangingTheView) {
  struct Handler {
    const char* Name;
    // Sets Fiyat's (or the view's) handler that calls Hit with the record.
    std::function<void()> Set;
  };
  struct Change {
    const char* Name;
    std::function<void()> Make;
  };
  const Handler Handlers[] = {
      {"a display text handler",
       [this] { Fiyat->SetOnGetDisplayText(TvlGetDisplayTextEvent(this, &ScrollReuseTest::TextHit)); }},
      {"a content style handler",
       [this] { Fiyat->Styles()->SetOnGetContentStyle(TvlGridGetCellStyleEvent(this, &ScrollReuseTest::StyleHit)); }},
      {"a custom draw handler",
       [this] { View->SetOnCustomDrawCell(TvlGridTableCustomDrawEvent(this, &ScrollReuseTest::DrawHit)); }},
  };
  const Change Changes[] = {
      {"a column's style recoloured",
       [this] {
         Yellow->SetColor(clAqua);
         Yellow->SetTextColor(clNavy);
       }},
      {"a column's style set", [this] { Sehir->Styles()->SetContent(NewStyle(clMoneyGreen)); }},
      {"the view's style set", [this] { View->Styles()->SetContentOdd(NewStyle(clInfoBk)); }},
      {"a style with its own font recoloured",
       [this] {
         Yellow->Font()->SetSize(14);
         Yellow->SetColor(clAqua);
       }},
      {"a column hidden", [this] { Sehir->SetVisible(false); }},
      {"the handler's own column hidden", [this] { Fiyat->SetVisible(false); }},
      {"a column's width changed", [this] { Sehir->SetWidth(60); }},
      {"a value set on the record laid out", [this] { DC()->SetValue(ValueSetOn = FirstBelow, 1, Variant(String(u"Değişti"))); }},
      {"a value set on a record on the screen", [this] { DC()->SetValue(ValueSetOn = Top(), 1, Variant(String(u"Değişti"))); }},
      {"another column freed", [this] { FreeAndNil(Sehir); }},
      {"the handler's own column freed", [this] { FreeAndNil(Fiyat); }},
      {"the grid freed",
       [this] {
         FreeAndNil(Grid);
         View = nullptr;
       }},
  };
  for (const Handler& H : Handlers)
    for (const Change& C : Changes) {
      SCOPED_TRACE(testing::Message() << H.Name << ": " << C.Name);
      TearDown();
      SetUp();
      ValueSetOn = -1;
      AddManyLoads(60);
      Yellow = NewStyle(clYellow);
      Sehir->Styles()->SetContent(Yellow);
      Relayout();
      ASSERT_GT(Page(), 3);
      FirstBelow = Top() + Rows()->Count() + 1;
      OnHit = C.Make;
      H.Set();
      View->Controller()->SetTopRecordIndex(Top() + Page());
      Pump();
      EXPECT_TRUE(OnHit == nullptr) << "the handler never ran for record " << FirstBelow;
      OnHit = nullptr;
      if (!Grid) continue;
      Pump();
      if (ValueSetOn >= 0) {
        EXPECT_EQ(u"Değişti", DC()->GetDisplayText(ValueSetOn, 1)) << "the value set was lost";
        if (auto* R = dynamic_cast<TvlGridDataRowViewInfo*>(Rows()->GetRealItem(Data()->GetRecord(ValueSetOn))))
          EXPECT_EQ(Variant(String(u"Değişti")), R->CellViewInfos(Sehir->VisibleIndex())->DisplayValue());
      }
      ExpectTheFrameOfAFreshLayout();
    }
}

// The same kind of change, made by the handler of a row entering from
// below or above, by a row, by a page or by the scroll bar: a column shown,
// moved or added, the rows grouped or sorted, records deleted, inserted or
// all gone, the preview shown, the view freed. The leaving rows' records
// stay readable while the rows turn, and the view then paints as a fresh
// layout does.
TEST_F(ScrollReuseTest, AnEnteringRowsHandlerChangingTheDataOrColumnsInEitherDirection) {
  struct Direction {
    const char* Name;
    Integer From;
    // The record that enters with the scroll (the handler acts on it).
    std::function<Integer()> Entering;
    std::function<void()> Scroll;
  };
  struct Change {
    const char* Name;
    std::function<void()> Make;
  };
  TvlGridColumn* Hidden = nullptr;
  const Direction Directions[] = {
      {"a click on the scroll bar below its thumb", 0, [this] { return Top() + Rows()->Count() + 1; },
       [this] {
         auto* Bar = Site()->VScrollBar();
         ASSERT_TRUE(Bar->Visible()) << "data " << Bar->Data.Visible << " grid " << Grid->VScrollBarVisible()
                                     << " max " << Bar->Data.Max << " page " << Bar->Data.PageSize;
         const TRect P = Bar->ViewInfo()->PageDownRect;
         ASSERT_LT(P.Top, P.Bottom);
         const TPoint At = Bar->ClientToScreen(TPoint{(P.Left + P.Right) / 2, (P.Top + P.Bottom) / 2});
         Display.Click(At.X, At.Y);
       }},
      {"a page down", 0, [this] { return Top() + Rows()->Count() + 1; },
       [this] { View->Controller()->SetTopRecordIndex(Top() + Page()); }},
      {"a row down", 0, [this] { return Top() + Rows()->Count(); },
       [this] { View->Controller()->SetTopRecordIndex(Top() + 1); }},
      {"a page up", 30, [this] { return Top() - 2; },
       [this] { View->Controller()->SetTopRecordIndex(Top() - Page()); }},
      {"a row up", 30, [this] { return Top() - 1; }, [this] { View->Controller()->SetTopRecordIndex(Top() - 1); }},
  };
  const Change Changes[] = {
      {"a hidden column shown", [&] { Hidden->SetVisible(true); }},
      {"a column moved to the front", [this] { Fiyat->SetIndex(0); }},
      {"a column added", [this] { AddColumn(View, u"Ek", ClassOf<TvlStringValueType>(), 50); }},
      {"a column hidden and another shown",
       [&] {
         Sehir->SetVisible(false);
         Hidden->SetVisible(true);
       }},
      {"the rows grouped by a column", [this] { Sehir->SetGroupIndex(0); }},
      {"the rows sorted", [this] { SeriNo->SetSortOrder(soDescending); }},
      {"the first record deleted", [this] { DC()->DeleteRecord(0); }},
      {"the top record deleted", [this] { DC()->DeleteRecord(Top()); }},
      {"the entering record deleted", [this] { DC()->DeleteRecord(FirstBelow); }},
      {"a record inserted at the top", [this] { DC()->InsertRecord(Top()); }},
      {"every record gone", [this] { DC()->SetRecordCount(0); }},
      {"half the records gone", [this] { DC()->SetRecordCount(DC()->RecordCount() / 2); }},
      {"the preview shown",
       [this] {
         View->Preview()->SetColumn(Sehir);
         View->Preview()->SetVisible(true);
       }},
      {"the view freed",
       [this] {
         TvlGridTableView* V = View;
         View = nullptr;
         Free(V);
       }},
  };
  for (const Direction& D : Directions)
    for (const Change& C : Changes)
      for (Integer H = 0; H < 3; ++H) {
        SCOPED_TRACE(testing::Message() << D.Name << ": " << C.Name
                                        << (H == 1 ? ", a style handler" : ", a text handler")
                                        << (H == 2 ? ", the column headers hidden" : ""));
        TearDown();
        SetUp();
        AddManyLoads(60);
        Hidden = AddColumn(View, u"Gizli", ClassOf<TvlStringValueType>(), 70);
        Hidden->SetVisible(false);
        if (H == 2) View->OptionsView()->SetHeader(false);
        Relayout();
        ASSERT_GT(Page(), 3);
        ScrollTo(D.From);
        ASSERT_EQ(D.From, Top());
        FirstBelow = D.Entering();
        OnHit = C.Make;
        if (H == 1)
          Fiyat->Styles()->SetOnGetContentStyle(TvlGridGetCellStyleEvent(this, &ScrollReuseTest::StyleHit));
        else
          Fiyat->SetOnGetDisplayText(TvlGetDisplayTextEvent(this, &ScrollReuseTest::TextHit));
        D.Scroll();
        if (HasFatalFailure()) return;
        Pump();
        EXPECT_TRUE(OnHit == nullptr) << "the handler never ran for record " << FirstBelow;
        OnHit = nullptr;
        if (!View) continue;
        Pump();
        ExpectTheFrameOfAFreshLayout();
        if (HasFatalFailure()) return;
      }
}

// A display text handler that recolours a style at every call: the scroll
// lays the view out again once it ends, and that settles (no layout asks
// for another without end).
TEST_F(ScrollReuseTest, AHandlerRecolouringAtEveryCallSettlesAfterTheScroll) {
  AddManyLoads(60);
  Yellow = NewStyle(clYellow);
  Sehir->Styles()->SetContent(Yellow);
  Relayout();
  Fiyat->SetOnGetDisplayText(TvlGetDisplayTextEvent(this, &ScrollReuseTest::RecolourAtEveryCall));
  View->Controller()->SetTopRecordIndex(Top() + Page());
  Pump();
  ASSERT_GT(Recoloured, 0);
  const Integer Settled = Recoloured;
  Pump();
  EXPECT_EQ(Settled, Recoloured) << "the view is still being laid out";
}

// A handler of an entering row frees a column in the middle of the scroll:
// the rows already turned and those still to come lay out without it.
TEST_F(ScrollReuseTest, AColumnFreedByAnEnteringRowsHandler) {
  AddManyLoads(60);
  ShowCheckBoxOnEvenRecords();
  Fiyat->SetOnGetProperties(TvlGetPropertiesEvent(this, &ScrollReuseTest::FreeSehirOnceFromARecordBelow));
  Relayout();
  FirstBelow = Top() + Rows()->Count() + 1;
  ScrollTo(Top() + Page());
  EXPECT_EQ(nullptr, Sehir);
  EXPECT_EQ(2, View->VisibleColumnCount());
  ExpectTheFrameOfAFreshLayout();
}

// The scroll runs while the mouse or the keyboard holds a row (a cell under
// the mouse, pressed, showing its hint, edited); by the scroll bar's way
// (the top record set) or by the wheel. The view then paints as laid out
// afresh, and the hint and the editor show the record they were opened for.
TEST_F(ScrollReuseTest, AScrollWhileARowIsHeldPaintsAsAFreshLayout) {
  struct Case {
    const char* Name;
    std::function<void()> Hold;
    std::function<void()> Release;
  };
  TPoint At{};
  const Case Cases[] = {
      {"the mouse over a check box", [&] { MoveTo(Site(), At.X, At.Y); }, nullptr},
      {"a check box pressed",
       [&] {
         const TPoint P = Site()->ClientToScreen(At);
         Display.MouseDown(P.X, P.Y);
         Pump();
       },
       [&] {
         const TPoint P = Site()->ClientToScreen(At);
         Display.MouseUp(P.X, P.Y);
         Pump();
       }},
      {"the hint of a cut text shown",
       [&] {
         View->OptionsBehavior()->SetCellHints(true);
         Sehir->SetWidth(20);  // narrower than "İzmir" in any face
         Pump();
         const TPoint P = CellPoint(1, Sehir);
         MoveTo(Site(), P.X, P.Y);
         Wait(1500);
         EXPECT_NE(nullptr, View->Controller()->HintCellViewInfo());
       },
       nullptr},
      {"an immediate editor open",
       [&] {
         View->OptionsBehavior()->SetImmediateEditor(true);
         const TPoint P = CellPoint(1, Sehir);
         ClickAt(Site(), P.X, P.Y);
         ClickAt(Site(), P.X, P.Y);
         EXPECT_TRUE(View->Controller()->EditingController()->IsEditing());
       },
       nullptr},
  };
  for (Boolean ByWheel : {false, true})
    for (const Case& C : Cases) {
      SCOPED_TRACE(testing::Message() << C.Name << (ByWheel ? ", by the wheel" : ", by the top record"));
      TearDown();
      SetUp();
      AddManyLoads(60);
      ShowCheckBoxOnEvenRecords();
      View->Site()->SetFocus();
      Relayout();
      At = CellPoint(2, Fiyat);
      C.Hold();
      const Integer From = Top();
      if (ByWheel) {
        const TPoint P = Site()->ClientToScreen(CellPoint(3, SeriNo));
        Display.Wheel(P.X, P.Y, -120);
        Pump();
      } else {
        ScrollTo(From + 3);
      }
      ASSERT_LT(From, Top());
      if (TvlCustomGridViewCellViewInfo* Hint = View->Controller()->HintCellViewInfo())
        if (auto* Cell = dynamic_cast<TvlGridTableDataCellViewInfo*>(Hint))
          EXPECT_EQ(Cell->RecordViewInfo(), Rows()->GetRealItem(Cell->GridRecord()))
              << "the hint's cell is not the one its record shows";
      ExpectTheFrameOfAFreshLayout();
      if (C.Release) C.Release();
      ExpectTheFrameOfAFreshLayout();
    }
}

}  // namespace
