// Master rows: the expand button column, the details site under an expanded
// row's data part, its cache kept across layouts, left tabs' bottom grid line.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "lib/data/vlDataController.h"
#include "lib/editors/framework/vlEdit.h"
#include "lib/foundation/vlClasses.h"
#include "lib/grid/table/vlGridTableHeaderViewInfo.h"
#include "lib/grid/table/vlGridTableMasterRows.h"
#include "lib/grid/core/vlGridDetailsSite.h"
#include "lib/grid/table/vlGridTableViewStyles.h"
#include "platform/classes/WeakRef.h"
#include "platform/rtl/Conversions.h"
#include "platform/vcl/Forms.h"
#include "tests/lib/grid/table/TablePaintFixture.h"

// Records what reaches the application's exception handler; may raise itself.
class TReportedFaults : public TObject {
  CL_CLASS(TReportedFaults, TObject)
 public:
  std::vector<std::string> Messages;
  std::vector<std::string> Classes;
  Boolean RaiseAgain{};
  void Report(TObject*, const Exception& E) {
    Messages.push_back(UTF16ToUTF8(E.Message()));
    Classes.push_back(dynamic_cast<const EnbException*>(&E) ? "EnbException" : "other");
    if (RaiseAgain) throw Exception(u"handler refused");
  }
};
CL_IMPLEMENT_CLASS(TReportedFaults)

// Sends what reaches the application's exception handler to a
// TReportedFaults while it lives.
struct TFaultsCaught {
  TReportedFaults* Faults = New<TReportedFaults>();
  TFaultsCaught() { Application->SetOnException(TExceptionEvent(Faults, &TReportedFaults::Report)); }
  ~TFaultsCaught() {
    Application->SetOnException(TExceptionEvent());
    Free(Faults);
  }
  TFaultsCaught(const TFaultsCaught&) = delete;
  TFaultsCaught& operator=(const TFaultsCaught&) = delete;
};

namespace {

using tablepainttest::TablePaintTest;
using tablepainttest::TablePictureTest;

// A master view of loads with detail levels of payments ("Ödemeler") and notes ("Notlar").
template <class TBase>
class MasterDetailFixture : public TBase {
 protected:
  void SetUp() override {
    TBase::SetUp();
    if (this->IsSkipped()) return;
    this->AddLoads();
    Payments = AddDetailLevel(u"Ödemeler");
    Notes = AddDetailLevel(u"Notlar");
    this->DC()->Refresh();
  }
  TvlGridLevel* AddDetailLevel(const String& ACaption) {
    TvlGridLevel* L = this->Level->Add();
    L->SetCaption(ACaption);
    auto* Pattern = static_cast<TvlGridTableView*>(this->Grid->CreateView(ClassOf<TvlGridTableView>()));
    this->AddColumn(Pattern, u"Tutar", ClassOf<TvlFloatValueType>(), 90);
    this->AddColumn(Pattern, u"Açıklama", ClassOf<TvlStringValueType>(), 120);
    L->SetGridView(Pattern);
    return L;
  }
  TvlGridMasterDataRow* MasterRow(Integer AIndex) const { return this->Data()->Rows(AIndex)->AsMasterDataRow(); }
  // The detail of master row AIndex at level ALevel, filled with ACount records.
  TvlGridTableView* FillDetail(Integer AIndex, TvlGridLevel* ALevel, Integer ACount) {
    TvlGridMasterDataRow* Row = MasterRow(AIndex);
    auto* Detail = static_cast<TvlGridTableView*>(
        this->DC()->GetDetailLinkObject(Row->RecordIndex(), ALevel->DataRelation()->Index()));
    EXPECT_NE(nullptr, Detail);
    TvlCustomDataController* D = Detail->DataController();
    for (Integer I = 0; I < ACount; ++I) {
      const Integer R = D->AppendRecord();
      D->SetValue(R, 0, 50.0 * (I + 1));
      D->SetValue(R, 1, Variant(String(u"Yükleme ") + IntToStr(I + 1)));
    }
    return Detail;
  }
  // The detail shows a footer with the sum of its first column.
  static TvlDataSummaryItem* AddFooterSum(TvlGridTableView* ADetail) {
    ADetail->OptionsView()->SetFooter(true);
    return ADetail->DataController()->Summary()->FooterSummaryItems()->Add(ADetail->Columns(0), spFooter, skSum);
  }
  TvlGridMasterDataRowViewInfo* MasterRowInfo(Integer AIndex) const {
    return dynamic_cast<TvlGridMasterDataRowViewInfo*>(this->Row(AIndex));
  }
  // The site as shown now, without a repaint, equals a fresh layout's
  // painting; answers what was shown.
  std::vector<uint32_t> ExpectTheNextPaintIsAFreshLayouts() {
    std::vector<uint32_t> Next, Fresh;
    int W = 0, H = 0;
    this->AppendSitePixels(Next, W, H, false);
    this->Relayout();
    H = 0;
    this->AppendSitePixels(Fresh, W, H);
    EXPECT_TRUE(Next == Fresh) << "the next paint differs from a fresh layout's";
    return Next;
  }

  TvlGridLevel* Payments{};
  TvlGridLevel* Notes{};
};

using MasterRowsTest = MasterDetailFixture<TablePaintTest>;

// Left tabs draw a grid line under them when the view's cells have bottom
// borders: one grid line more in height, the tab control above it.
TEST_F(MasterRowsTest, LeftTabsCarryTheBottomGridLineOnlyWithHorizontalLines) {
  Level->Options()->SetDetailTabsPosition(dtpLeft);
  FillDetail(0, Payments, 2);
  MasterRow(0)->SetExpanded(true);
  struct Case {
    TvlGridLines Lines;
    Boolean HasLine;
  };
  for (Case C : {Case{glBoth, true}, Case{glHorizontal, true}, Case{glVertical, false}, Case{glNone, false}}) {
    SCOPED_TRACE(Integer(C.Lines));
    View->OptionsView()->SetGridLines(C.Lines);
    Relayout();
    auto* Tabs = dynamic_cast<TvlGridMasterDataRowDetailsSiteLeftTabsViewInfo*>(
        MasterRowInfo(0)->DetailsSiteViewInfo()->TabsViewInfo());
    ASSERT_NE(nullptr, Tabs);
    EXPECT_EQ(C.HasLine, Tabs->HasBottomGridLine());
    if (C.HasLine) {
      const TRect Line = Tabs->BottomGridLineBounds();
      EXPECT_EQ(1, Line.Height());
      EXPECT_EQ(Tabs->Bounds.Bottom, Line.Bottom);
      EXPECT_LE(Tabs->TabControl()->BoundsRect().Bottom, Line.Top);
    }
  }
}

// The details site starts right under the row's data part, beside the
// expand button column, which runs down beside it; the next row follows the
// site. Collapsed, the row keeps its button column and no site.
TEST_F(MasterRowsTest, TheDetailsSiteSitsUnderTheDataPartBesideTheButtonColumn) {
  FillDetail(0, Payments, 3);
  Relayout();
  const Integer CollapsedHeight = MasterRowInfo(0)->Height();
  EXPECT_EQ(nullptr, MasterRowInfo(0)->DetailsSiteViewInfo());
  EXPECT_EQ(nullptr, MasterRowInfo(0)->DetailsAreaViewInfo());
  EXPECT_EQ(Info()->LevelIndent(), MasterRowInfo(0)->DataIndent() - MasterRowInfo(0)->ContentIndent());
  MasterRow(0)->SetExpanded(true);
  Relayout();
  TvlGridMasterDataRowViewInfo* Row = MasterRowInfo(0);
  ASSERT_NE(nullptr, Row);
  TvlGridDetailsSiteViewInfo* DetailsSite = Row->DetailsSiteViewInfo();
  ASSERT_NE(nullptr, DetailsSite);
  ASSERT_GT(DetailsSite->Height(), 0);
  EXPECT_EQ(CollapsedHeight, Row->DataHeight());
  EXPECT_EQ(Row->Bounds.Top + Row->DataHeight(), DetailsSite->Bounds.Top);
  EXPECT_EQ(Row->Bounds.Top + Row->DataHeight() + DetailsSite->Height(), Row->Bounds.Bottom);
  EXPECT_EQ(Row->ExpandButtonCellViewInfo()->Bounds.Right, DetailsSite->Bounds.Left);
  EXPECT_EQ(DetailsSite->Bounds.Top, Row->DetailsAreaViewInfo()->Bounds.Top);
  EXPECT_EQ(Row->DataHeight() + DetailsSite->Height(), Row->ExpandButtonCellViewInfo()->Bounds.Height());
  // The data cells keep their one-line height above the site.
  auto* Cell = Row->CellViewInfos(0);
  EXPECT_EQ(DetailsSite->Bounds.Top, Cell->Bounds.Bottom);
  // The expand button is centred in the data part, not in the whole row.
  const TRect Button = Row->ExpandButtonBounds();
  EXPECT_LE(Row->Bounds.Top, Button.Top);
  EXPECT_LE(Button.Bottom, DetailsSite->Bounds.Top);
  EXPECT_EQ(Row->Bounds.Bottom, this->Row(1)->Bounds.Top);
  // The detail's own site lies inside the details site.
  TvlCustomGridView* Detail = DetailsSite->ActiveGridView();
  ASSERT_NE(nullptr, Detail);
  const TRect DetailBounds = Detail->Site()->BoundsRect();
  EXPECT_GE(DetailBounds.Top, DetailsSite->Bounds.Top);
  EXPECT_LE(DetailBounds.Bottom, DetailsSite->Bounds.Bottom);
}

// The site's sizes live in the row's cache item and outlive the row's view
// info; a second site of the same row leaving while the item already keeps
// a tab state is an internal fault: it reaches the application's exception
// handler (not thrown out of the destruction, also when the handler raises),
// and the state kept first stays.
TEST_F(MasterRowsTest, TheSitesCacheOutlivesLayoutsAndASecondLeavingSiteIsReported) {
  FillDetail(0, Payments, 3);
  MasterRow(0)->SetExpanded(true);
  Relayout();
  TvlGridMasterDataRowViewInfo* Row = MasterRowInfo(0);
  ASSERT_NE(nullptr, Row);
  TvlGridMasterTableViewInfoCacheItem* Item = Row->CacheItem();
  ASSERT_NE(nullptr, Item);
  EXPECT_TRUE(Item->IsDetailsSiteHeightAssigned());
  EXPECT_EQ(Row->DetailsSiteViewInfo()->Height(), Item->DetailsSiteHeight());
  // A new layout consumes the state the leaving site left.
  Relayout();
  EXPECT_FALSE(MasterRowInfo(0)->CacheItem()->IsDetailsSiteCachedInfoAssigned());

  TFaultsCaught Caught;
  TReportedFaults* Faults = Caught.Faults;
  for (Boolean RaiseAgain : {false, true}) {
    SCOPED_TRACE(RaiseAgain);
    Faults->Messages.clear();
    Faults->RaiseAgain = RaiseAgain;
    Row = MasterRowInfo(0);
    auto* First = CreateFrom(ClassOf<TvlGridDetailsSiteViewInfo>(), &TvlGridDetailsSiteViewInfo::Create, Row);
    auto* Second = CreateFrom(ClassOf<TvlGridDetailsSiteViewInfo>(), &TvlGridDetailsSiteViewInfo::Create, Row);
    Free(First);
    TvlCustomGridDetailsSiteViewInfoCachedInfo* Kept = Row->CacheItem()->DetailsSiteCachedInfo;
    ASSERT_NE(nullptr, Kept);
    EXPECT_NO_THROW(Free(Second));
    EXPECT_EQ(Kept, Row->CacheItem()->DetailsSiteCachedInfo);
    ASSERT_EQ(1u, Faults->Messages.size());
    EXPECT_EQ("CacheItem.IsDetailsSiteCachedInfoAssigned", Faults->Messages[0]);
    EXPECT_EQ("EnbException", Faults->Classes[0]);
    // The next layout's site takes the state kept.
    Relayout();
    EXPECT_FALSE(MasterRowInfo(0)->CacheItem()->IsDetailsSiteCachedInfoAssigned());
  }
}

// The last row's detail is longer than the view: laid out from the last row
// upward the rows seem to fit (the site takes the room left to it), so the
// view alone would not scroll at all. One scroll step more stays open while
// the view is at its end with that detail cut, until the last row stands at
// the top; meanwhile the data does not count as fully visible.
TEST_F(MasterRowsTest, ALastRowsCutDetailKeepsOneMoreScrollStep) {
  const Integer Last = Data()->RowCount() - 1;
  FillDetail(Last, Payments, 40);
  MasterRow(Last)->SetExpanded(true);
  Relayout();
  TvlGridTableController* C = View->Controller();
  ASSERT_EQ(0, C->TopRecordIndex());
  ASSERT_GT(C->VisibleRecordCount(), 1);
  EXPECT_TRUE(C->NeedsAdditionalRowsScrolling());
  EXPECT_EQ(Data()->RowCount() + 1, C->GetScrollBarRecordCount());
  EXPECT_FALSE(C->IsDataFullyVisible());
  // Line by line through the vertical scroll bar, as a click on its arrow.
  Integer Steps = 0;
  for (Integer Before = -1; Before != C->TopRecordIndex() && Steps < 20; ++Steps) {
    Before = C->TopRecordIndex();
    Integer Pos = C->GetScrollBarPos();
    C->Scroll(sbVertical, scLineDown, Pos);
    Pump();
  }
  EXPECT_EQ(Last, C->TopRecordIndex());
  EXPECT_FALSE(C->NeedsAdditionalRowsScrolling()) << "the last row stands alone at the top";
  EXPECT_EQ(Data()->RowCount(), C->GetScrollBarRecordCount());
  // Collapsed, the rows fit and nothing more is asked.
  MasterRow(Last)->SetExpanded(false);
  Relayout();
  C->SetTopRecordIndex(0);
  Pump();
  EXPECT_FALSE(C->NeedsAdditionalRowsScrolling());
  EXPECT_TRUE(C->IsDataFullyVisible());
}

// A click on a master row's expand button opens its details site under it;
// another click closes it and the rows below move back up.
TEST_F(MasterRowsTest, TheExpandButtonOpensAndClosesTheSiteByTheMouse) {
  FillDetail(1, Payments, 2);
  Relayout();
  const Integer NextTop = this->Row(2)->Bounds.Top;
  auto ClickButton = [&] {
    const TRect B = MasterRowInfo(1)->ExpandButtonBounds();
    ClickAt(Site(), (B.Left + B.Right) / 2, (B.Top + B.Bottom) / 2);
    Pump();
    Relayout();
    Wait(600);  // the next click is no double click
  };
  ClickButton();
  EXPECT_TRUE(MasterRow(1)->Expanded());
  ASSERT_NE(nullptr, MasterRowInfo(1)->DetailsSiteViewInfo());
  EXPECT_EQ(NextTop + MasterRowInfo(1)->DetailsSiteViewInfo()->Height(), this->Row(2)->Bounds.Top);
  ClickButton();
  EXPECT_FALSE(MasterRow(1)->Expanded());
  EXPECT_EQ(nullptr, MasterRowInfo(1)->DetailsSiteViewInfo());
  EXPECT_EQ(NextTop, this->Row(2)->Bounds.Top);
}

// A user in a master view: a click on the row's second tab shows that
// detail; the row collapsed while its detail has the focus gives the focus
// back to the master, which then shows no site; the master's records
// removed under an expanded row leave a view that lays out and paints.
TEST_F(MasterRowsTest, TabsCollapsingAndTheMastersDataGoneUnderAnExpandedRow) {
  Level->Options()->SetDetailTabsPosition(dtpTop);
  TvlGridTableView* PaymentsDetail = FillDetail(0, Payments, 3);
  TvlGridTableView* NotesDetail = FillDetail(0, Notes, 2);
  MasterRow(0)->SetExpanded(true);
  Relayout();
  TvlGridDetailsSiteViewInfo* DetailsSite = MasterRowInfo(0)->DetailsSiteViewInfo();
  ASSERT_NE(nullptr, DetailsSite);
  EXPECT_EQ(PaymentsDetail, DetailsSite->ActiveGridView());
  TvlGridLevelTabControl* Tabs = DetailsSite->TabsViewInfo() ? DetailsSite->TabsViewInfo()->TabControl() : nullptr;
  ASSERT_NE(nullptr, Tabs);
  ASSERT_EQ(2, Tabs->Tabs()->Count());
  const TRect Tab = Tabs->Tabs()->Tabs(1)->VisibleRect();
  ClickAt(Tabs, (Tab.Left + Tab.Right) / 2, (Tab.Top + Tab.Bottom) / 2);
  Pump();
  EXPECT_EQ(Notes, MasterRow(0)->ActiveDetailLevel());
  ASSERT_NE(nullptr, MasterRowInfo(0)->DetailsSiteViewInfo());
  EXPECT_EQ(NotesDetail, MasterRowInfo(0)->DetailsSiteViewInfo()->ActiveGridView());
  Wait(600);  // the next click is no double click

  // The detail takes the focus; the row collapses under it.
  NotesDetail->SetFocused(true);
  Pump();
  ASSERT_EQ(NotesDetail, Grid->FocusedView());
  MasterRow(0)->SetExpanded(false);
  Relayout();
  EXPECT_EQ(View, Grid->FocusedView());
  EXPECT_EQ(nullptr, MasterRowInfo(0)->DetailsSiteViewInfo());
  // The detail's site left the master's (unparented, or parked out of sight while it keeps a focus).
  TvlGridSite* DetailSite = NotesDetail->Site();
  EXPECT_TRUE(!DetailSite || DetailSite->Parent() != Site() || DetailSite->Left() >= 30000);

  // Expanded again, then the master's records go.
  MasterRow(0)->SetExpanded(true);
  Relayout();
  ASSERT_NE(nullptr, MasterRowInfo(0)->DetailsSiteViewInfo());
  DC()->SetRecordCount(0);
  Relayout();
  EXPECT_EQ(0, Data()->RowCount());
  EXPECT_EQ(0, Rows()->Count());
}

// A detail's cell handler deletes the master record whose details it paints,
// which frees the detail: the detail and its cells outlive the paint and go
// once at its end, nothing is reported, and the next paint equals a fresh
// layout's. The handler may also run within a notification of the detail
// (a hold on it), before or around the deletion, and free the detail again.
enum class TDetailDrawWay { Delete, DeleteThenFreeInAHold, DeleteInAHold, DeleteInAHoldThenFree };
struct TDetailDrawCase {
  const char* Name;
  TDetailDrawWay Way;
};
const TDetailDrawCase kDetailDrawCases[] = {
    {"TheMasterRecordDeleted", TDetailDrawWay::Delete},
    {"ThenTheDetailFreedAgainWithinAHoldOnIt", TDetailDrawWay::DeleteThenFreeInAHold},
    {"DeletedWithinAHoldOnTheDetail", TDetailDrawWay::DeleteInAHold},
    {"DeletedThenTheDetailFreedWithinAHoldOnIt", TDetailDrawWay::DeleteInAHoldThenFree},
};

class DetailDrawDeletesMaster : public MasterRowsTest, public testing::WithParamInterface<TDetailDrawCase> {};

TEST_P(DetailDrawDeletesMaster, ADetailsDrawHandlerDeletingItsMasterRecord) {
  struct TDeleter {
    TvlCustomDataController* Master{};
    TvlGridTableView* Detail{};
    TDetailDrawWay Way{};
    Integer Calls{};
    void Draw(TvlCustomGridTableView*, TvlCanvas*, TvlCustomGridCellViewInfo*, Boolean&) {
      if (++Calls != 1) return;
      TvlGridTableView* D = Detail;
      switch (Way) {
        case TDetailDrawWay::Delete:
          Master->DeleteRecord(0);
          break;
        case TDetailDrawWay::DeleteThenFreeInAHold: {
          Master->DeleteRecord(0);
          TDispatchHold Hold(D);
          Free(D);
          break;
        }
        case TDetailDrawWay::DeleteInAHold: {
          TDispatchHold Hold(D);
          Master->DeleteRecord(0);
          break;
        }
        case TDetailDrawWay::DeleteInAHoldThenFree: {
          TDispatchHold Hold(D);
          Master->DeleteRecord(0);
          Free(D);
          break;
        }
      }
    }
  } Deleter{DC()};
  TvlGridTableView* Detail = FillDetail(0, Payments, 3);
  Deleter.Detail = Detail;
  Deleter.Way = GetParam().Way;
  TWeakRef<TvlGridTableView> Held(Detail);
  MasterRow(0)->SetExpanded(true);
  Relayout();
  ASSERT_NE(nullptr, MasterRowInfo(0)->DetailsSiteViewInfo());
  TFaultsCaught Caught;
  TReportedFaults* Faults = Caught.Faults;
  const Integer Count = DC()->RecordCount();
  Detail->SetOnCustomDrawCell(TvlGridTableCustomDrawEvent(&Deleter, &TDeleter::Draw));
  ASSERT_NE(nullptr, Detail->Site());
  Detail->Site()->Invalidate();
  Pump();
  ASSERT_GT(Deleter.Calls, 0);
  EXPECT_EQ(Count - 1, DC()->RecordCount());
  EXPECT_EQ(nullptr, Held.Get()) << "the detail outlived the paint";
  Pump();
  ExpectTheNextPaintIsAFreshLayouts();
  EXPECT_EQ(Count - 1, Data()->RowCount());
  EXPECT_TRUE(Faults->Messages.empty()) << (Faults->Messages.empty() ? "" : Faults->Messages[0]);
}
INSTANTIATE_TEST_SUITE_P(Ways, DetailDrawDeletesMaster, testing::ValuesIn(kDetailDrawCases),
                         [](const testing::TestParamInfo<TDetailDrawCase>& I) { return std::string(I.param.Name); });

// A handler of the detail or of the master, run as the grid paints or lays
// out, deletes master records (freeing their expanded details), may free the
// grid too, and may raise afterwards. Each detail freed goes once, at the
// end of the work; the grid freed goes with all it holds; an error reaches
// the application once; otherwise the next paint equals a fresh layout's.
enum class TDetailWorkHandler { DetailDraw, MasterDraw, DetailStyle, DetailFooterText };
struct TDetailFreedCase {
  const char* Name;
  TDetailWorkHandler Handler;
  Integer Deletes;  // master records deleted from the top, each expanded
  bool FreesGrid;
  bool Raises;
};
const TDetailFreedCase kDetailFreedCases[] = {
    {"DetailDrawFreesTheGrid", TDetailWorkHandler::DetailDraw, 0, true, false},
    {"DetailDrawDeletesTheMasterAndFreesTheGrid", TDetailWorkHandler::DetailDraw, 1, true, false},
    {"DetailDrawDeletesTwoMastersWithTheirDetails", TDetailWorkHandler::DetailDraw, 2, false, false},
    {"DetailDrawDeletesTheMasterThenRaises", TDetailWorkHandler::DetailDraw, 1, false, true},
    {"DetailDrawDeletesTheMasterFreesTheGridThenRaises", TDetailWorkHandler::DetailDraw, 1, true, true},
    {"MasterDrawDeletesTheMaster", TDetailWorkHandler::MasterDraw, 1, false, false},
    {"MasterDrawDeletesTwoMastersAndFreesTheGrid", TDetailWorkHandler::MasterDraw, 2, true, false},
    {"MasterDrawDeletesTheMasterAndFreesTheGridThenRaises", TDetailWorkHandler::MasterDraw, 1, true, true},
    {"DetailFooterTextInALayoutDeletesTheMasterAndFreesTheGrid", TDetailWorkHandler::DetailFooterText, 1, true,
     false},
};

// A master record deleted by a detail's handler while the master's rows are
// laid out (not painted): the rest of the layout reads the gone record's row
// as empty instead of raising "RecordIndex out of range", and the master's
// rows are renewed and laid out again when the layout ends.
const TDetailFreedCase kDetailFreedInTheMastersLayoutCases[] = {
    {"DetailStyleDeletesTheMaster", TDetailWorkHandler::DetailStyle, 1, false, false},
    {"DetailStyleDeletesTheMasterAndFreesTheGrid", TDetailWorkHandler::DetailStyle, 1, true, false},
};
// The same from a detail's footer text.
const TDetailFreedCase kDetailFooterFreedInTheMastersLayoutCases[] = {
    {"DetailFooterTextInALayoutDeletesTheMaster", TDetailWorkHandler::DetailFooterText, 1, false, false},
};

class DetailFreedWhileTheGridWorks : public MasterRowsTest, public testing::WithParamInterface<TDetailFreedCase> {};

TEST_P(DetailFreedWhileTheGridWorks, GoesOnceAtTheEndOfTheWork) {
  const TDetailFreedCase& Case = GetParam();
  struct TActor {
    TvlCustomDataController* Master{};
    TvlGrid* Grid{};
    const TDetailFreedCase* Case{};
    Integer Calls{};
    void Act() {
      if (++Calls != 1) return;
      for (Integer I = 0; I < Case->Deletes; ++I) Master->DeleteRecord(0);
      if (Case->FreesGrid) Free(Grid);
      if (Case->Raises) throw Exception(u"draw failed");
    }
    void Draw(TvlCustomGridTableView*, TvlCanvas*, TvlCustomGridCellViewInfo*, Boolean&) { Act(); }
    void Style(TvlCustomGridTableView*, TvlCustomGridRecord*, TvlCustomGridTableItem*, TvlStyle*&) { Act(); }
    void Text(TvlDataSummaryItem*, const Variant&, Boolean, String&) { Act(); }
  } Actor{DC(), Grid, &Case};
  std::vector<TWeakRef<TvlGridTableView>> Details;
  for (Integer I = 0; I < 2; ++I) {
    Details.emplace_back(FillDetail(I, Payments, 3));
    MasterRow(I)->SetExpanded(true);
  }
  TvlGridTableView* Detail = Details[0].Get();
  TvlDataSummaryItem* Sum = nullptr;
  if (Case.Handler == TDetailWorkHandler::DetailFooterText) {
    Sum = AddFooterSum(Detail);
  }
  Relayout();
  ASSERT_NE(nullptr, MasterRowInfo(0)->DetailsSiteViewInfo());
  TFaultsCaught Caught;
  TReportedFaults* Faults = Caught.Faults;
  TWeakRef<TvlGrid> HeldGrid(Grid);
  const Integer Count = DC()->RecordCount();
  switch (Case.Handler) {
    case TDetailWorkHandler::DetailDraw:
      Detail->SetOnCustomDrawCell(TvlGridTableCustomDrawEvent(&Actor, &TActor::Draw));
      break;
    case TDetailWorkHandler::MasterDraw:
      View->SetOnCustomDrawCell(TvlGridTableCustomDrawEvent(&Actor, &TActor::Draw));
      break;
    case TDetailWorkHandler::DetailStyle:
      Detail->Styles()->SetOnGetContentStyle(TvlGridGetContentStyleEvent(&Actor, &TActor::Style));
      break;
    case TDetailWorkHandler::DetailFooterText:
      Sum->SetOnGetText(TvlDataSummaryItemGetTextEvent(&Actor, &TActor::Text));
      break;
  }
  if (Case.Handler == TDetailWorkHandler::DetailFooterText) {
    View->LayoutChanged();
    Pump();
  } else {
    // Setting a detail's style handler may lay its master out at once, where
    // the handler runs and frees the detail.
    if (TvlGridTableView* D = Details[0].Get()) D->Site()->Invalidate();
    if (HeldGrid) Site()->Invalidate();
    Pump();
  }
  ASSERT_GE(Actor.Calls, 1);
  Pump();
  for (Integer I = 0; I < Case.Deletes; ++I) EXPECT_EQ(nullptr, Details[I].Get()) << "detail " << I << " outlived the work";
  EXPECT_EQ(Case.Raises ? 1u : 0u, Faults->Messages.size());
  if (Case.FreesGrid) {
    EXPECT_FALSE(HeldGrid);
    return;
  }
  ASSERT_TRUE(HeldGrid);
  EXPECT_EQ(Count - Case.Deletes, DC()->RecordCount());
  if (Case.Deletes < 2) EXPECT_TRUE(Details[1]) << "the other master's detail went too";
  Pump();
  ExpectTheNextPaintIsAFreshLayouts();
  EXPECT_EQ(Count - Case.Deletes, Data()->RowCount());
}
INSTANTIATE_TEST_SUITE_P(Ways, DetailFreedWhileTheGridWorks, testing::ValuesIn(kDetailFreedCases),
                         [](const testing::TestParamInfo<TDetailFreedCase>& I) { return std::string(I.param.Name); });
INSTANTIATE_TEST_SUITE_P(InTheMastersLayout, DetailFreedWhileTheGridWorks,
                         testing::ValuesIn(kDetailFreedInTheMastersLayoutCases),
                         [](const testing::TestParamInfo<TDetailFreedCase>& I) { return std::string(I.param.Name); });
INSTANTIATE_TEST_SUITE_P(AFooterInTheMastersLayout, DetailFreedWhileTheGridWorks,
                         testing::ValuesIn(kDetailFooterFreedInTheMastersLayoutCases),
                         [](const testing::TestParamInfo<TDetailFreedCase>& I) { return std::string(I.param.Name); });

// A detail's style handler, run as the master lays out its expanded row,
// changes a value of that master row, already laid out: the change is not
// lost, the next paint equals a fresh layout's.
TEST_F(MasterRowsTest, ADetailsStyleHandlerChangingItsMastersValueDuringTheLayout) {
  struct TChanger {
    TvlCustomDataController* Master{};
    Integer Field{};
    Integer Calls{};
    void Style(TvlCustomGridTableView*, TvlCustomGridRecord*, TvlCustomGridTableItem*, TvlStyle*&) {
      if (++Calls == 1) Master->SetValue(0, Field, Variant(String(u"Muğla")));
    }
  } Changer{DC(), Sehir->Index()};
  TvlGridTableView* Detail = FillDetail(0, Payments, 3);
  MasterRow(0)->SetExpanded(true);
  Relayout();
  std::vector<uint32_t> Before;
  int W = 0, H = 0;
  AppendSitePixels(Before, W, H);
  Grid->BeginUpdate();
  Detail->Styles()->SetOnGetContentStyle(TvlGridGetContentStyleEvent(&Changer, &TChanger::Style));
  View->LayoutChanged();
  Grid->EndUpdate();
  Pump();
  ASSERT_GE(Changer.Calls, 1);
  EXPECT_EQ(String(u"Muğla"), DC()->GetDisplayText(0, Sehir->Index()));
  EXPECT_TRUE(Before != ExpectTheNextPaintIsAFreshLayouts()) << "the change was not painted";
}

// An expanded master record deleted from code, with no handler running: the
// next master row's detail, which shows a footer and was cut by the site's
// bottom (so it showed its vertical scroll bar), moves up and has room: it
// hides the bar within its master's layout, and is laid out for its wider
// client before the next paint.
TEST_F(MasterRowsTest, ADetailWithAFooterMovedUpByADeletedMaster) {
  for (Integer I = 0; I < 2; ++I) {
    FillDetail(I, Payments, 3);
    MasterRow(I)->SetExpanded(true);
  }
  auto* Detail = static_cast<TvlGridTableView*>(
      DC()->GetDetailLinkObject(MasterRow(0)->RecordIndex(), Payments->DataRelation()->Index()));
  AddFooterSum(Detail);
  Relayout();
  DC()->DeleteRecord(0);
  Pump();
  ExpectTheNextPaintIsAFreshLayouts();
}

// What a user does to a grid whose second expanded master row has its
// detail cut by the site's bottom (so that detail shows its vertical scroll
// bar): the detail moves or grows within its master's layout and its bars
// change there; the next paint equals a fresh layout's.
enum class TCutDetailAction { GridTaller, MastersScrolled, GridNarrowerAndLower, GridLowerThenTaller };
struct TCutDetailCase {
  const char* Name;
  TCutDetailAction Action;
  Boolean Footer;          // the cut detail shows a footer
  Integer DetailRecords;   // of the cut detail
};
const TCutDetailCase kCutDetailCases[] = {
    {"TheGridMadeTaller", TCutDetailAction::GridTaller, true, 3},
    {"TheMastersScrolledByARow", TCutDetailAction::MastersScrolled, true, 3},
    {"TheGridMadeNarrowerAndLower", TCutDetailAction::GridNarrowerAndLower, false, 12},
    {"TheGridMadeLowerThenTaller", TCutDetailAction::GridLowerThenTaller, false, 12},
};

class ACutDetailMovedByTheUser : public MasterRowsTest, public testing::WithParamInterface<TCutDetailCase> {};

TEST_P(ACutDetailMovedByTheUser, NextPaintIsAFreshLayouts) {
  const TCutDetailCase& Case = GetParam();
  TvlGridTableView* Cut = nullptr;
  for (Integer I = 0; I < 3; ++I) {
    TvlGridTableView* D = FillDetail(I, Payments, I == 1 ? Case.DetailRecords : 3);
    if (I == 1) Cut = D;
  }
  if (Case.Footer) AddFooterSum(Cut);
  MasterRow(0)->SetExpanded(true);
  MasterRow(1)->SetExpanded(true);
  Relayout();
  ASSERT_TRUE(Cut->Site()->VScrollBar()->Visible()) << "the second detail is not cut";
  switch (Case.Action) {
    case TCutDetailAction::GridTaller:
      Grid->SetHeight(400);
      break;
    case TCutDetailAction::MastersScrolled:
      View->Controller()->SetTopRecordIndex(1);
      break;
    case TCutDetailAction::GridNarrowerAndLower:
      Grid->SetBounds(0, 0, 300, 200);
      break;
    case TCutDetailAction::GridLowerThenTaller:
      Grid->SetHeight(150);
      Pump();
      Grid->SetHeight(400);
      break;
  }
  Pump();
  ExpectTheNextPaintIsAFreshLayouts();
}
INSTANTIATE_TEST_SUITE_P(Actions, ACutDetailMovedByTheUser, testing::ValuesIn(kCutDetailCases),
                         [](const testing::TestParamInfo<TCutDetailCase>& I) { return std::string(I.param.Name); });

// The detail has the focus and edits a cell when its master row collapses
// or its master record goes: the focus goes back to the master, a freed
// detail takes its editor with it, and the view lays out and paints.
TEST_F(MasterRowsTest, TheMasterRowCollapsedOrItsRecordDeletedUnderAnEditingDetail) {
  for (bool Delete : {false, true}) {
    SCOPED_TRACE(Delete ? "deleted" : "collapsed");
    TvlGridTableView* Detail = FillDetail(0, Payments, 3);
    MasterRow(0)->SetExpanded(true);
    Relayout();
    ASSERT_NE(nullptr, MasterRowInfo(0)->DetailsSiteViewInfo());
    Detail->SetFocused(true);
    Pump();
    ASSERT_EQ(Detail, Grid->FocusedView());
    Detail->Site()->SetFocus();
    Detail->Controller()->SetFocusedRecordIndex(0);
    Detail->Controller()->EditingController()->ShowEdit(Detail->Columns(1));
    Pump();
    ASSERT_TRUE(Detail->Controller()->EditingController()->IsEditing());
    TWeakRef<TvlGridTableView> Held(Detail);
    TWeakRef<TvlCustomEdit> Edit(Detail->Controller()->EditingController()->Edit());
    const Integer Count = DC()->RecordCount();
    if (Delete)
      DC()->DeleteRecord(0);
    else
      MasterRow(0)->SetExpanded(false);
    Pump();
    Relayout();
    EXPECT_EQ(View, Grid->FocusedView());
    EXPECT_EQ(Delete, !Held);
    if (Delete) EXPECT_FALSE(Edit);
    EXPECT_EQ(Delete ? Count - 1 : Count, Data()->RowCount());
    EXPECT_EQ(nullptr, MasterRowInfo(0)->DetailsSiteViewInfo());
  }
}

// The detail's focused record changes (by a click on its second row, or
// from code) and its handler deletes the master record, freeing the detail
// whose notification runs, and may free the grid too: each goes once, the
// master keeps the focus it gets back, nothing is reported.
TEST_F(MasterRowsTest, ADetailsFocusChangeDeletingItsMasterRecord) {
  struct TCase {
    const char* Name;
    bool ByClick;
    bool FreesGrid;
  };
  const TCase Cases[] = {{"click", true, false}, {"code", false, false}, {"click, grid freed", true, true}};
  // One handler for all cases: set on a clone, it reaches the others too.
  struct TActor {
    TvlCustomDataController* Master{};
    TvlGrid* Grid{};
    bool FreesGrid{};
    Integer Calls{};
    void Changed(TvlCustomGridTableView*, TvlCustomGridRecord*, TvlCustomGridRecord*, Boolean) {
      if (++Calls != 1) return;
      Master->DeleteRecord(0);
      if (FreesGrid) Free(Grid);
    }
  } Actor;
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    if (!Grid) break;
    TvlGridTableView* Detail = FillDetail(0, Payments, 3);
    MasterRow(0)->SetExpanded(true);
    Relayout();
    Detail->SetFocused(true);
    Detail->Site()->SetFocus();
    Detail->Controller()->SetFocusedRecordIndex(0);
    Pump();
    Actor = TActor{DC(), Grid, C.FreesGrid};
    Detail->SetOnFocusedRecordChanged(TvlGridFocusedRecordChangedEvent(&Actor, &TActor::Changed));
    TFaultsCaught Caught;
    TReportedFaults* Faults = Caught.Faults;
    TWeakRef<TvlGridTableView> Held(Detail);
    TWeakRef<TvlGrid> HeldGrid(Grid);
    const Integer Count = DC()->RecordCount();
    if (C.ByClick) {
      const TRect R = Detail->ViewInfo()->RowsViewInfo()->Rows(1)->Bounds;
      ClickAt(Detail->Site(), R.Left + 40, (R.Top + R.Bottom) / 2);
    } else {
      Detail->Controller()->SetFocusedRecordIndex(1);
    }
    Pump();
    EXPECT_EQ(1, Actor.Calls);
    EXPECT_FALSE(Held);
    EXPECT_TRUE(Faults->Messages.empty()) << (Faults->Messages.empty() ? "" : Faults->Messages[0]);
    if (C.FreesGrid) {
      EXPECT_FALSE(HeldGrid);
      Grid = nullptr;
      continue;
    }
    Relayout();
    EXPECT_EQ(Count - 1, Data()->RowCount());
  }
}

// Asked for outside any message or change, the master's layout is the
// outermost hold on the grid: a detail's footer text deletes the master
// record (freeing the detail) and frees the grid; the detail goes first,
// while the grid it reads still lives, then the grid.
TEST_F(MasterRowsTest, ADetailAndTheGridFreedWithinTheGridsOutermostLayout) {
  TvlGridTableView* Detail = FillDetail(0, Payments, 3);
  TvlDataSummaryItem* Sum = AddFooterSum(Detail);
  MasterRow(0)->SetExpanded(true);
  Relayout();
  struct TActor {
    TvlCustomDataController* Master{};
    TvlGrid* Grid{};
    Integer Calls{};
    void Text(TvlDataSummaryItem*, const Variant&, Boolean, String&) {
      if (++Calls != 1) return;
      Master->DeleteRecord(0);
      Free(Grid);
    }
  } Actor{DC(), Grid};
  TWeakRef<TvlGridTableView> HeldDetail(Detail);
  TWeakRef<TvlGrid> HeldGrid(Grid);
  Sum->SetOnGetText(TvlDataSummaryItemGetTextEvent(&Actor, &TActor::Text));
  View->ViewInfo()->MainCalculate(Site()->ClientRect());
  EXPECT_EQ(1, Actor.Calls);
  EXPECT_FALSE(HeldDetail);
  EXPECT_FALSE(HeldGrid);
}

// A detail's footer text, asked for as the detail is laid out within its
// master row, frees a column of the master: the master's layout ends over
// the columns it began with, then the master is laid out and painted
// without the column.
TEST_F(MasterRowsTest, AMasterColumnFreedByADetailsFooterTextDuringTheMastersLayout) {
  TvlGridTableView* Detail = FillDetail(0, Payments, 3);
  TvlDataSummaryItem* Sum = AddFooterSum(Detail);
  MasterRow(0)->SetExpanded(true);
  Relayout();
  ASSERT_NE(nullptr, MasterRowInfo(0)->DetailsSiteViewInfo());
  struct TTaker {
    TvlGridColumn* Victim{};
    Integer Calls{};
    void Text(TvlDataSummaryItem*, const Variant&, Boolean, String&) {
      ++Calls;
      if (TvlGridColumn* C = Victim) {
        Victim = nullptr;
        Free(C);
      }
    }
  } Taker;
  TWeakRef<TvlGridColumn> Held(Fiyat);
  Taker.Victim = Fiyat;
  Sum->SetOnGetText(TvlDataSummaryItemGetTextEvent(&Taker, &TTaker::Text));
  Relayout();
  Sum->SetOnGetText(TvlDataSummaryItemGetTextEvent());
  EXPECT_GT(Taker.Calls, 0);
  EXPECT_FALSE(Held);
  EXPECT_EQ(2, View->ColumnCount());
  EXPECT_EQ(2, Info()->HeaderViewInfo()->Count());
  ASSERT_NE(nullptr, MasterRowInfo(0)->DetailsSiteViewInfo());
  Relayout();
}

using MasterRowsPictureTest = MasterDetailFixture<TablePictureTest>;

// The standard look: the first load expanded, its details site framed under
// its cells with the two level tabs on top, the active one (payments)
// showing its three records; the expand button column runs down beside the
// site; the rows below follow the site.
TEST_F(MasterRowsPictureTest, AnExpandedRowWithItsDetailsSiteAndTabs) {
  Level->Options()->SetDetailTabsPosition(dtpTop);
  for (TvlGridLevel* L : {Payments, Notes})
    static_cast<TvlGridTableView*>(L->GridView())->OptionsView()->SetGroupByBox(false);
  FillDetail(0, Payments, 3);
  FillDetail(0, Notes, 1);
  MasterRow(0)->SetExpanded(true);
  Grid->LookAndFeel()->SetKind(lfStandard);
  Relayout();
  std::vector<uint32_t> Pixels;
  int W = 0, H = 0;
  AppendSitePixels(Pixels, W, H);
  testing_support::ExpectMatchesReference(
      Pixels.data(), W, H, std::string(CL_SOURCE_DIR) + "/tests/lib/grid/table/reference/table-master-detail.png",
      "table-master-detail");
}

// The data counts as fully visible only while its first row shows whole: a
// single row taller than the view does not.
TEST_F(TablePaintTest, DataIsFullyVisibleOnlyWithTheFirstRowShownWhole) {
  AddRecord(1234, u"İzmir", 2.5);
  Relayout();
  EXPECT_TRUE(View->Controller()->IsDataFullyVisible());
  View->OptionsView()->SetDataRowHeight(Site()->Height() * 2);
  Relayout();
  EXPECT_EQ(1, View->Controller()->VisibleRecordCount());
  EXPECT_FALSE(View->Controller()->IsDataFullyVisible());
}

}  // namespace
