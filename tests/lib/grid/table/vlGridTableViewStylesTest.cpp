// The table view's styles: background bitmaps, style lookups in their order
// of sources, and the defaults each area takes.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "lib/data/vlValueTypes.h"
#include "lib/foundation/vlStyles.h"
#include "lib/grid/table/vlGridTableColumn.h"
#include "lib/grid/table/vlGridTableViewData.h"
#include "lib/grid/table/vlGridTableViewStyles.h"
#include "lib/grid/core/vlGridDataController.h"
#include "lib/grid/core/vlGridItemDataBinding.h"
#include "lib/lookandfeel/vlLookAndFeelPainters.h"
#include "platform/classes/ClassRegistry.h"
#include "platform/classes/Streams.h"
#include "platform/rtl/Conversions.h"
#include "platform/rtl/Finally.h"
#include "platform/vcl/Graphics.h"
#include "tests/lib/grid/table/TableViewFixture.h"

namespace {

using gridtabletest::TableViewTest;

// Maps each background bitmap index to the style index of the area it paints. Index 0 falls back
// to vsBackground. Index 9, past the last bitmap, gives -1. Some expected style indexes are
// written as plain numbers.
TEST(GridTableBackgroundBitmaps, EachBitmapFallsBackOnTheStyleOfItsArea) {
  struct Case {
    Integer Bitmap;
    Integer Style;
  };
  using B = TvlGridTableBackgroundBitmaps;
  const Case Cases[] = {
      {0, vsBackground},     {B::bbContent, vsContent},   {B::bbFilterBox, vsFilterBox},
      {B::bbFooter, 9},      {B::bbHeader, 15},           {B::bbGroup, 10},
      {B::bbGroupByBox, 11}, {B::bbIndicator, 17},        {B::bbPreview, 18},
      {9, -1},
  };
  TForm* Form = NewBy<TForm>(&TForm::CreateNew, static_cast<TComponent*>(nullptr), 0);
  // The grid is created with the form as its owner, and Free(Form) at the end is the only free.
  TvlGrid* Grid = New<TvlGrid>(static_cast<TComponent*>(Form));
  auto* Bitmaps = static_cast<B*>(Grid->CreateView(ClassOf<TvlGridTableView>())->BackgroundBitmaps());
  for (const Case& C : Cases) EXPECT_EQ(C.Style, Bitmaps->GetBitmapStyleIndex(C.Bitmap)) << "bitmap " << C.Bitmap;
  Free(Form);
}

// Style handlers that hand out the test's styles and log their calls.
struct THandlers : TObject {
  // Each handler appends one entry per call, so the order of calls and what each saw can be
  // checked afterwards.
  std::vector<std::string> Log;
  // A null style leaves the incoming AStyle unchanged, so a handler can run without choosing a
  // style.
  TvlStyle* Footer = nullptr;
  TvlStyle* FooterEx = nullptr;
  TvlStyle* FooterSummary = nullptr;
  TvlStyle* GroupSummary = nullptr;
  void GetFooter(TvlCustomGridView*, TvlCustomGridRecord*, TvlCustomGridTableItem*, TvlStyle*& AStyle) {
    // "footer:given" means the lookup passed in a style that was already set before this event.
    Log.push_back(AStyle ? "footer:given" : "footer");
    if (Footer) AStyle = Footer;
  }
  void GetFooterEx(TvlGridTableView*, TvlCustomGridRow*, TvlGridColumn*, Integer ALevel, TvlStyle*& AStyle) {
    // Records whether the incoming style is the one GetFooter chose, and the level. This shows
    // that one event's result is handed to the next.
    Log.push_back(std::string("ex:") + (AStyle == Footer && AStyle ? "sees footer" : "-") + ":" +
                  std::to_string(ALevel));
    if (FooterEx) AStyle = FooterEx;
  }
  void GetFooterSummary(TvlGridTableView*, TvlCustomGridRow*, TvlGridColumn*, Integer, TvlDataSummaryItem*,
                        TvlStyle*& AStyle) {
    // Shows whether the summary event receives the style chosen by the Ex event.
    Log.push_back(std::string("summary:") + (AStyle == FooterEx && AStyle ? "sees ex" : "-"));
    if (FooterSummary) AStyle = FooterSummary;
  }
  void GetGroupSummary(TvlGridTableView*, TvlGridGroupRow*, TvlGridColumn*, TvlDataSummaryItem*,
                       TvlStyle*& AStyle) {
    Log.push_back("groupsummary");
    if (GroupSummary) AStyle = GroupSummary;
  }
};

class TableViewStylesTest : public TableViewTest {
 protected:
  void SetUp() override {
    TableViewTest::SetUp();
    // The repository is created with Form as its owner. Styles and Painter are taken once, for
    // reuse in every test.
    Repository = New<TvlStyleRepository>(static_cast<TComponent*>(Form));
    Styles = View->Styles();
    Painter = View->LookAndFeelPainter();
  }
  // clDefault stands for "not set". A style can therefore carry only a colour, only a text colour,
  // or neither, as the lookup cases need.
  TvlStyle* NewStyle(TColor AColor, TColor ATextColor = clDefault) {
    auto* S = static_cast<TvlStyle*>(Repository->CreateItem(ClassOf<TvlStyle>()));
    if (AColor != clDefault) S->SetColor(AColor);
    if (ATextColor != clDefault) S->SetTextColor(ATextColor);
    return S;
  }
  // Two columns, "Grup" (integer) and "Tutar" (integer), five records in two
  // groups by "Grup", with a group summary of "Tutar" (sorted when asked).
  void MakeGroups(Boolean ASortedSummary) {
    Grup = View->CreateColumn();
    Tutar = View->CreateColumn();
    Grup->DataBinding()->SetValueTypeClass(ClassOf<TvlIntegerValueType>());
    Tutar->DataBinding()->SetValueTypeClass(ClassOf<TvlIntegerValueType>());
    TvlCustomDataController* DC = View->DataController();
    for (Integer I = 0; I < 5; ++I) {
      const Integer R = DC->AppendRecord();
      DC->SetValue(R, 0, I % 2);
      DC->SetValue(R, 1, I * 10);
    }
    Sum = static_cast<TvlGridTableSummaryItem*>(DC->Summary()->DefaultGroupSummaryItems()->Add());
    Sum->SetColumn(Tutar);
    Sum->SetKind(skSum);
    Sum->SetSorted(ASortedSummary);
    Grup->SetGroupIndex(0);
    ASSERT_GT(View->ViewData()->RowCount(), 0);
    // After grouping, row 0 must be a group row, so the style lookups below have a group row to
    // work on.
    Row = dynamic_cast<TvlGridGroupRow*>(View->ViewData()->Rows(0));
    ASSERT_NE(nullptr, Row);
  }

  TvlStyleRepository* Repository{};
  TvlGridTableViewStyles* Styles{};
  TvlCustomLookAndFeelPainterClass Painter{};
  TvlGridColumn* Grup{};
  TvlGridColumn* Tutar{};
  TvlGridTableSummaryItem* Sum{};
  TvlGridGroupRow* Row{};
};

// For each value apart: the event's style when it assigns the value, else the
// index's own style (or, with none assigned to the index, the sheet's), else
// the index's default.
TEST_F(TableViewStylesTest, EachValueComesFromTheEventTheIndexOrTheSheetThenTheDefault) {
  // The sheet is attached only in the cases that give it a Header style, so "nothing" checks the
  // lookup with no sheet at all.
  auto* Sheet = static_cast<TvlGridTableViewStyleSheet*>(
      Repository->CreateStyleSheet(ClassOf<TvlGridTableViewStyleSheet>()));
  struct Case {
    const char* Name;
    TvlStyle* Event;  // chosen by OnGetHeaderStyle
    TvlStyle* Own;    // assigned to Header
    TvlStyle* InSheet;  // the sheet's Header
    TColor Color;
    TColor TextColor;
  };
  TvlStyle* RedOnly = NewStyle(clRed);
  TvlStyle* TextOnly = NewStyle(clDefault, clYellow);
  TvlStyle* Blue = NewStyle(clBlue, clWhite);
  TvlStyle* Green = NewStyle(clGreen, clBlack);
  // Empty is a style with no assigned values. It shows that an own style set on the index hides
  // the sheet even when the style sets nothing.
  TvlStyle* Empty = NewStyle(clDefault);
  const TColor DefColor = Painter->DefaultHeaderColor();
  const TColor DefText = Painter->DefaultHeaderTextColor();
  const Case Cases[] = {
      {"nothing", nullptr, nullptr, nullptr, DefColor, DefText},
      {"sheet", nullptr, nullptr, Green, clGreen, clBlack},
      {"own before sheet", nullptr, Blue, Green, clBlue, clWhite},
      {"own without the value: the default, not the sheet", nullptr, Empty, Green, DefColor, DefText},
      {"event before own", RedOnly, Blue, nullptr, clRed, clWhite},
      {"event's text only", TextOnly, Blue, nullptr, clBlue, clYellow},
      {"event over sheet", RedOnly, nullptr, Green, clRed, clBlack},
      {"event alone", TextOnly, nullptr, nullptr, DefColor, clYellow},
  };
  struct THeader : TObject {
    TvlStyle* Style = nullptr;
    // The event assigns its Style each time, including null; null is how a case has no event
    // style.
    void Get(TvlGridTableView*, TvlGridColumn*, TvlStyle*& AStyle) { AStyle = Style; }
  } Handler;
  Styles->SetOnGetHeaderStyle(TvlGridGetHeaderStyleEvent(&Handler, &THeader::Get));
  for (const Case& C : Cases) {
    Handler.Style = C.Event;
    Styles->SetHeader(C.Own);
    Sheet->Styles()->SetHeader(C.InSheet);
    Styles->SetStyleSheet(C.InSheet ? Sheet : nullptr);
    TvlViewParams P{};
    Styles->GetHeaderParams(nullptr, P);
    EXPECT_EQ(C.Color, P.Color) << C.Name;
    EXPECT_EQ(C.TextColor, P.TextColor) << C.Name;
    // A font is expected in every case, even when neither colour comes from a style.
    EXPECT_NE(nullptr, P.Font) << C.Name;
  }
}

TEST_F(TableViewStylesTest, DefaultsOfEachArea) {
  MakeGroups(false);
  // Looks for the first data row among the group rows. Content holds its content look, and the
  // filter row text, new item row text and preview are expected to take their background colour
  // from it.
  TvlCustomGridRecord* Data = nullptr;
  for (Integer I = 0; I < View->ViewData()->RowCount() && !Data; ++I)
    if (View->ViewData()->Rows(I)->GetIsData()) Data = View->ViewData()->Rows(I);
  TvlViewParams Content{};
  Styles->GetContentParams(Data, nullptr, Content);
  struct Case {
    const char* Name;
    std::function<void(TvlViewParams&)> Lookup;
    TColor Color;
    TColor TextColor;
  };
  const Case Cases[] = {
      {"Footer", [&](TvlViewParams& P) { Styles->GetFooterParams(nullptr, nullptr, -1, nullptr, P); },
       Painter->DefaultFooterColor(), Painter->DefaultFooterTextColor()},
      {"Header", [&](TvlViewParams& P) { Styles->GetHeaderParams(Grup, P); }, Painter->DefaultHeaderColor(),
       Painter->DefaultHeaderTextColor()},
      {"Indicator", [&](TvlViewParams& P) { Styles->GetViewParams(vsIndicator, nullptr, nullptr, P); },
       Painter->DefaultHeaderColor(), Painter->DefaultHeaderTextColor()},
      {"GroupByBox", [&](TvlViewParams& P) { Styles->GetViewParams(vsGroupByBox, nullptr, nullptr, P); },
       Painter->DefaultGroupByBoxColor(), Painter->DefaultGroupByBoxTextColor()},
      {"Group", [&](TvlViewParams& P) { Styles->GetGroupParams(Row, -1, P); }, Painter->DefaultGroupColor(),
       Painter->DefaultGroupTextColor()},
      {"FilterRowInfoText", [&](TvlViewParams& P) { Styles->GetViewParams(vsFilterRowInfoText, Data, nullptr, P); },
       Content.Color, clGrayText},
      {"NewItemRowInfoText",
       [&](TvlViewParams& P) { Styles->GetViewParams(vsNewItemRowInfoText, Data, nullptr, P); }, Content.Color,
       clGrayText},
      {"Preview", [&](TvlViewParams& P) { Styles->GetPreviewParams(Data, nullptr, P); }, Content.Color,
       Painter->DefaultPreviewTextColor()},
      {"GroupSummary of a group row: its group look", [&](TvlViewParams& P) {
         Styles->GetGroupSummaryParams(Row, Sum, P); }, Painter->DefaultGroupColor(), Painter->DefaultGroupTextColor()},
      {"a group row's record content is its group look",
       [&](TvlViewParams& P) { Styles->GetRecordContentParams(Row, nullptr, P); }, Painter->DefaultGroupColor(),
       Painter->DefaultGroupTextColor()},
  };
  for (const Case& C : Cases) {
    TvlViewParams P{};
    C.Lookup(P);
    EXPECT_EQ(C.Color, P.Color) << C.Name;
    EXPECT_EQ(C.TextColor, P.TextColor) << C.Name;
  }

  // The Office 2003 group row: the window colour when drawn for a record.
  View->OptionsView()->SetGroupRowStyle(grsOffice11);
  TvlViewParams P{};
  Styles->GetGroupParams(Row, -1, P);
  EXPECT_EQ(clWindow, P.Color);
  // Without a record: the palette's group row colour and the content's text colour.
  TvlViewParams NoRecordContent{};
  Styles->GetContentParams(nullptr, nullptr, NoRecordContent);
  Styles->GetGroupParams(nullptr, 0, P);
  EXPECT_NE(clWindow, P.Color);
  EXPECT_EQ(NoRecordContent.TextColor, P.TextColor);
}

// The footer events run in this order: OnGetFooterStyle, then Ex with the level (-1 for the view
// footer), then the summary event only when a summary item is given. The final style is the last
// one assigned: FooterEx gives blue.
TEST_F(TableViewStylesTest, TheFootersEventsRunInOrderAndItsBitmapIsTheFooterBitmap) {
  MakeGroups(false);
  THandlers H;
  H.Footer = NewStyle(clRed);
  H.FooterEx = NewStyle(clBlue);
  Styles->SetOnGetFooterStyle(TvlGridGetCellStyleEvent(&H, &THandlers::GetFooter));
  Styles->SetOnGetFooterStyleEx(TvlGridGetFooterStyleExEvent(&H, &THandlers::GetFooterEx));
  Styles->SetOnGetFooterSummaryStyle(TvlGridGetFooterSummaryStyleEvent(&H, &THandlers::GetFooterSummary));

  TvlViewParams P{};
  Styles->GetFooterParams(nullptr, Tutar, -1, nullptr, P);
  EXPECT_EQ((std::vector<std::string>{"footer", "ex:sees footer:-1"}), H.Log);
  EXPECT_EQ(clBlue, P.Color);
  EXPECT_EQ(nullptr, P.Bitmap);

  H.Log.clear();
  Styles->GetFooterParams(Row, Tutar, 0, Sum, P);
  EXPECT_EQ((std::vector<std::string>{"footer", "ex:sees footer:0", "summary:sees ex"}), H.Log);

  // With a footer bitmap the footer's parameters carry it.
  TBitmap* Picture = New<TBitmap>();
  Picture->SetWidth(4);
  Picture->SetHeight(4);
  View->BackgroundBitmaps()->SetFooter(Picture);
  Free(Picture);
  Styles->GetFooterParams(nullptr, Tutar, -1, nullptr, P);
  EXPECT_EQ(View->BackgroundBitmaps()->Footer(), P.Bitmap);
}

TEST_F(TableViewStylesTest, GroupSummaryEventOnlyWithARow) {
  MakeGroups(false);
  THandlers H;
  H.GroupSummary = NewStyle(clLime);
  Styles->SetOnGetGroupSummaryStyle(TvlGridGetGroupSummaryStyleEvent(&H, &THandlers::GetGroupSummary));
  TvlViewParams P{};
  // Without a row, the group summary event is not called and the colour is not the event's lime.
  Styles->GetGroupSummaryParams(nullptr, Sum, P);
  EXPECT_TRUE(H.Log.empty());
  EXPECT_NE(clLime, P.Color);
  Styles->GetGroupSummaryParams(Row, Sum, P);
  EXPECT_EQ(std::vector<std::string>{"groupsummary"}, H.Log);
  EXPECT_EQ(clLime, P.Color);
}

// The group summary is sorted, so Sum is the row's sorted summary item. With no sorted-summary
// style, the lookup must fall back to the plain group summary look and return.
TEST_F(TableViewStylesTest, TheSortedGroupSummaryLookupDoesNotRecurse) {
  MakeGroups(true);
  ASSERT_EQ(Sum, Row->GroupSummaryItems()->SortedSummaryItem());
  Styles->SetGroupSummary(NewStyle(clFuchsia, clWhite));
  // No sorted-summary style: the nested lookup takes the ordinary group summary look.
  TvlViewParams P{};
  Styles->GetGroupSummaryCellContentParams(Row, Sum, P);
  EXPECT_EQ(clFuchsia, P.Color);
  // Reached as a cell's content through the summary item, too.
  Styles->GetCellContentParams(Row, Sum, P);
  EXPECT_EQ(clFuchsia, P.Color);
  // Its own style first, per value.
  Styles->SetGroupSortedSummary(NewStyle(clTeal));
  Styles->GetGroupSummaryCellContentParams(Row, Sum, P);
  EXPECT_EQ(clTeal, P.Color);
  EXPECT_EQ(clWhite, P.TextColor);
}

TEST_F(TableViewStylesTest, ASelectedGroupRowsSummaryCellsTakeTheSelectionOrInactiveLook) {
  MakeGroups(false);
  Styles->SetGroupSummary(NewStyle(clFuchsia));
  Styles->SetInactive(NewStyle(clSilver));
  TvlViewParams P{};
  Styles->GetGroupSummaryCellParams(Row, Sum, P);
  EXPECT_EQ(clFuchsia, P.Color);
  // Multi-select is turned on and row 0, the group row, is selected so that it is drawn as
  // selected.
  View->OptionsSelection()->SetMultiSelect(true);
  View->DataController()->ChangeRowSelection(0, true);
  ASSERT_TRUE(View->DrawRecordSelected(Row));
  // The view is not focused: the inactive look, without a bitmap; also for the row's whole list.
  Styles->GetGroupSummaryCellParams(Row, Sum, P);
  EXPECT_EQ(clSilver, P.Color);
  EXPECT_EQ(nullptr, P.Bitmap);
  // With no summary item, the lookup for the row's whole summary list gets the inactive look too.
  Styles->GetGroupSummaryCellParams(Row, nullptr, P);
  EXPECT_EQ(clSilver, P.Color);
}

TEST_F(TableViewStylesTest, ASortedSummaryInAGroupFooterTakesItsOwnStyle) {
  MakeGroups(true);
  TvlViewParams P{};
  // With no sorted-summary style for the group footer, a sorted summary in a group footer takes
  // the footer look, maroon.
  Styles->SetFooter(NewStyle(clMaroon));
  Styles->GetFooterCellParams(Row, Tutar, 0, Sum, P);
  EXPECT_EQ(clMaroon, P.Color);  // no own style: the column's footer look
  Styles->SetGroupFooterSortedSummary(NewStyle(clOlive));
  Styles->GetFooterCellParams(Row, Tutar, 0, Sum, P);
  EXPECT_EQ(clOlive, P.Color);
  // In the view's footer (level -1) the sorted flag does not count.
  Styles->GetFooterCellParams(nullptr, Tutar, -1, Sum, P);
  EXPECT_EQ(clMaroon, P.Color);
}

TEST_F(TableViewStylesTest, ThePreviewColumnsContentIsThePreviewLook) {
  MakeGroups(false);
  Styles->SetPreview(NewStyle(clAqua));
  View->Preview()->SetColumn(Tutar);
  TvlViewParams P{};
  // Only the column set as the preview column gets the preview look; Grup keeps the content look.
  Styles->GetContentParams(nullptr, Tutar, P);
  EXPECT_EQ(clAqua, P.Color);
  Styles->GetContentParams(nullptr, Grup, P);
  EXPECT_NE(clAqua, P.Color);
}

TEST_F(TableViewStylesTest, AssignCopiesTheStylesAndEvents) {
  auto* Other = static_cast<TvlGridTableView*>(Grid->CreateView(ClassOf<TvlGridTableView>()));
  THandlers H;
  TvlStyle* S = NewStyle(clRed);
  // The same style is set on every index from vsFilterRowInfoText to vsGridTableLast, so Assign
  // must copy the whole range, plus the Ex event.
  for (Integer I = vsFilterRowInfoText; I <= vsGridTableLast; ++I) Styles->SetIndexedStyle(I, S);
  Styles->SetOnGetFooterStyleEx(TvlGridGetFooterStyleExEvent(&H, &THandlers::GetFooterEx));
  Other->Styles()->Assign(Styles);
  for (Integer I = vsFilterRowInfoText; I <= vsGridTableLast; ++I)
    EXPECT_EQ(S, Other->Styles()->GetIndexedStyle(I)) << I;
  EXPECT_TRUE(Assigned(Other->Styles()->OnGetFooterStyleEx()));
  auto* Sheet = static_cast<TvlGridTableViewStyleSheet*>(
      Repository->CreateStyleSheet(ClassOf<TvlGridTableViewStyleSheet>()));
  // The sheet's Styles belong to the same class as the view's styles.
  EXPECT_EQ(u"TvlGridTableViewStyles", Sheet->Styles()->ClassName());
}

// The look of the program's log grid: a built-in sheet of fourteen styles,
// written with its form and read back, then taken by a table view.
TEST_F(TableViewStylesTest, TheLogGridsBuiltInSheetSurvivesItsFormAndColoursTheView) {
  Repository->SetName(u"StyleRepository");
  struct Look {
    std::vector<Integer> Indexes;
    TColor Color;
    TColor TextColor;  // clDefault: not assigned
    Boolean HasFont;
    Boolean Bold;
    TColor FontColor;
  };
  // The sheet's colours are given as raw TColor numbers. The names here only label them inside the
  // test.
  const TColor Blue = TColor(15451300), Pale = TColor(16247513), Cream = TColor(14811135);
  const TColor Grey = TColor(14872561), Amber = TColor(4707838), Navy = TColor(12937777);
  // Each Look is applied to each index it lists, so the table makes 3+1+2+1+1+1+2+1+1+1 = 14
  // styles, as checked below.
  const Look Looks[] = {
      {{vsBackground, vsInactive, vsIndicator}, Blue, clDefault, false, false, clDefault},
      {{vsContent}, Pale, clBlack, true, false, clBlack},
      {{vsContentEven, vsContentOdd}, Pale, clBlack, false, false, clDefault},
      {{vsFilterBox}, Cream, clBlack, false, false, clDefault},
      {{vsFooter}, Cream, clNavy, true, true, clWindowText},
      {{vsGroup}, Grey, clDefault, false, false, clDefault},
      {{vsGroupByBox, vsIncSearch}, Amber, clBlack, false, false, clDefault},
      {{vsHeader}, Navy, clWhite, true, true, clWindowText},
      {{vsPreview}, Cream, clNavy, true, true, clNavy},
      {{vsSelection}, Navy, clWhite, false, false, clDefault},
  };
  auto* Sheet = static_cast<TvlGridTableViewStyleSheet*>(
      Repository->CreateStyleSheetEx(ClassOf<TvlGridTableViewStyleSheet>(), Form));
  // The names given here are how the read form finds the sheet and its styles again.
  Sheet->SetName(u"GridTableViewStyleSheet1");
  Sheet->SetCaption(u"Nimbosoft");
  Sheet->SetBuiltIn(true);
  Integer Made = 0;
  for (const Look& L : Looks)
    for (Integer Index : L.Indexes) {
      auto* S = static_cast<TvlStyle*>(Repository->CreateItemEx(ClassOf<TvlStyle>(), Form));
      S->SetName(u"Style" + IntToStr(++Made));
      S->SetColor(L.Color);
      if (L.TextColor != clDefault) S->SetTextColor(L.TextColor);
      if (L.HasFont) {
        S->Font()->SetName(u"MS Sans Serif");
        S->Font()->SetHeight(-11);
        S->Font()->SetColor(L.FontColor);
        S->Font()->SetStyle(L.Bold ? TFontStyles{fsBold} : TFontStyles{});
        // Setting the font's properties is followed by adding svFont to the assigned values, so
        // that the font counts as set.
        S->SetAssignedValues(S->AssignedValues() + TvlStyleValues{TvlStyleValue::svFont});
      }
      Sheet->Styles()->SetIndexedStyle(Index, S);
    }
  ASSERT_EQ(14, Made);
  View->Styles()->SetStyleSheet(Sheet);

  TMemoryStream* Stream = New<TMemoryStream>();
  Finally FreeStream([&] { Free(Stream); });
  // The program's start-up registers the repository's classes; this one has no such unit.
  RegisterClasses({ClassOf<TKindsTableView>(), ClassOf<TvlStyleRepository>(), ClassOf<TvlStyle>()});
  Stream->WriteComponent(Form);
  Stream->SetPosition(0);
  TForm* Again = NewBy<TForm>(&TForm::CreateNew, static_cast<TComponent*>(nullptr), 0);
  Finally FreeAgain([&] { Free(Again); });
  // Reads into a new form with no owner. FreeAgain frees it.
  Stream->ReadComponent(Again);

  auto* V = dynamic_cast<TvlGridTableView*>(Again->FindComponent(u"Grid1TableView1"));
  auto* ReadSheet = dynamic_cast<TvlGridTableViewStyleSheet*>(Again->FindComponent(u"GridTableViewStyleSheet1"));
  ASSERT_NE(nullptr, V);
  ASSERT_NE(nullptr, ReadSheet);
  EXPECT_TRUE(ReadSheet->BuiltIn());
  EXPECT_EQ(u"Nimbosoft", ReadSheet->Caption());
  EXPECT_EQ(ReadSheet, V->Styles()->StyleSheet());
  TvlCustomLookAndFeelPainterClass P = V->LookAndFeelPainter();
  for (const Look& L : Looks)
    for (Integer Index : L.Indexes) {
      TvlViewParams Params{};
      V->Styles()->GetViewParams(Index, nullptr, nullptr, Params);
      EXPECT_EQ(L.Color, Params.Color) << "index " << Index;
      // Text colour is checked only where the Look assigns one; elsewhere it comes from the
      // defaults.
      if (L.TextColor != clDefault) EXPECT_EQ(L.TextColor, Params.TextColor) << "index " << Index;
      if (L.HasFont) {
        ASSERT_NE(nullptr, Params.Font);
        EXPECT_EQ(u"MS Sans Serif", Params.Font->Name());
        EXPECT_EQ(L.Bold, Params.Font->Style().Contains(fsBold)) << "index " << Index;
      }
    }
  // The five the sheet leaves alone keep their defaults.
  TvlViewParams Params{};
  // vsFilterRowInfoText is not in the sheet, so it keeps the clGrayText default seen in
  // DefaultsOfEachArea.
  V->Styles()->GetViewParams(vsFilterRowInfoText, nullptr, nullptr, Params);
  EXPECT_EQ(clGrayText, Params.TextColor);
  for (Integer Index : {vsFilterRowInfoText, vsGroupFooterSortedSummary, vsGroupSortedSummary, vsGroupSummary,
                        vsNewItemRowInfoText})
    EXPECT_EQ(nullptr, ReadSheet->Styles()->GetIndexedStyle(Index)) << "index " << Index;
  // The indicator's colour comes from the sheet, but its text colour falls back to the painter's
  // header default.
  V->Styles()->GetViewParams(vsIndicator, nullptr, nullptr, Params);
  EXPECT_EQ(P->DefaultHeaderTextColor(), Params.TextColor);  // the sheet's Indicator has no text colour
}

}  // namespace
