// The record views' geometry on the headless screen: the navigator strip
// below the records or beside the horizontal scroll bar, the parts stacked
// from the outside in, the hit-test order, the text shown without records,
// scrolling by offsetting in the view info and the painter, and pictures of
// the empty view in each look.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "lib/foundation/vlGeometry.h"
#include "lib/foundation/vlGraphics.h"
#include "lib/grid/core/vlGrid.h"
#include "lib/grid/records/vlGridRecordView.h"
#include "lib/grid/core/vlGridHitTest.h"
#include "lib/grid/core/vlGridLevel.h"
#include "lib/grid/records/vlGridRecordViewHitTests.h"
#include "lib/grid/records/vlGridRecordViewOptions.h"
#include "lib/grid/records/vlGridRecordViewRecordsInfo.h"
#include "lib/grid/records/vlGridRecordViewRecords.h"
#include "lib/grid/records/vlGridRecordViewPainters.h"
#include "lib/grid/records/vlGridRecordViewInfo.h"
#include "lib/lookandfeel/vlLookAndFeels.h"
#include "platform/vcl/Graphics.h"
#include "tests/lib/foundation/ReferencePicture.h"
#include "tests/lib/lookandfeel/ControlFixture.h"
#include "tests/support/ReferencePictures.h"

namespace {

using namespace win;

class TView;
TView* ViewOf(TvlGridViewHandler* H);

// A records area that shows records when its view says so and logs what
// the offsetting asks of it.
class TRecords : public TvlCustomGridRecordsViewInfo {
  CL_CLASS(TRecords, TvlCustomGridRecordsViewInfo)
 public:
  Boolean GetIsEmpty() override;
  Boolean CanOffset(Integer) override { return true; }
  void BeforeOffset() override;
  void Offset(Integer ARecordCountDelta) override;
  void Offset(Integer AOffsetX, Integer AOffsetY) override;
  TvlCustomGridHitTest* GetHitTest(const TPoint& P) override {
    if (!vlPointInRect(GridViewInfo()->ClientBounds(), P)) return nullptr;
    TvlCustomGridHitTest* Result = ClassOf<TvlGridRecordHitTest>()->Instance(P);
    Result->SetViewInfo(nullptr);
    GridViewInfo()->InitHitTest(Result);
    return Result;
  }
};
CL_IMPLEMENT_CLASS(TRecords)

// A strip of a fixed height.
class TPart : public TvlCustomGridPartViewInfo {
  CL_CLASS(TPart, TvlCustomGridPartViewInfo)
 public:
  TvlGridPartAlignment Align = gpaTop;
  Integer PartHeightWanted = 10;
  Integer PartWidthWanted = 50;
  Boolean Shown = true;
  Boolean AutoWidth = true;
  TvlGridPartAlignment GetAlignment() override { return Align; }
  Boolean GetIsAutoWidth() override { return AutoWidth; }
  Boolean GetIsScrollable() override { return false; }
  Integer CalculateHeight() override { return PartHeightWanted; }
  Integer CalculateWidth() override { return PartWidthWanted; }
  Boolean GetVisible() override { return Shown; }
  Boolean GetVisibleForHitTest() override { return Shown; }
  TClass GetHitTestClass() override { return TvlGridFilterHitTest::StaticClass(); }
};
CL_IMPLEMENT_CLASS(TPart)

// Calculates its parts before the records, as the view kinds do.
class TInfo : public TvlCustomGridTableViewInfo {
  CL_CLASS(TInfo, TvlCustomGridTableViewInfo)
 public:
  void Calculate() override {
    for (Integer I = 0; I < PartCount(); ++I) Parts(I)->MainCalculate();
    inherited::Calculate();
  }
  TClassOf<TvlCustomGridRecordsViewInfo> GetRecordsViewInfoClass() override { return ClassOf<TRecords>(); }
  // Only the test's own parts (no filter box), so that their stacking is all there is.
  TvlCustomGridPartViewInfoClass GetFilterViewInfoClass() override { return nullptr; }
  TPart* AddPart(TvlGridPartAlignment AAlign, Integer AHeight) {
    TPart* P = New<TPart>(static_cast<TvlCustomGridViewInfo*>(this));
    P->Align = AAlign;
    P->PartHeightWanted = AHeight;
    return P;
  }
};
CL_IMPLEMENT_CLASS(TInfo)

class TController : public TvlCustomGridTableController {
  CL_CLASS(TController, TvlCustomGridTableController)
 public:
  void InitScrollBarsParameters() override;
  void BeforeOffset() override;
  void AfterOffset() override;
  void PostCheckEdit() override;
  // One record fits: any record may be the top one.
  Integer GetVisibleRecordCount(Integer, Boolean) override { return 1; }
};
CL_IMPLEMENT_CLASS(TController)

class TPainter : public TvlCustomGridTablePainter {
  CL_CLASS(TPainter, TvlCustomGridTablePainter)
 protected:
  void OffsetRecords(Integer AItemsOffset) override;
  void OffsetView(Integer AOffsetX, Integer AOffsetY) override;
};
CL_IMPLEMENT_CLASS(TPainter)

class TView : public TvlCustomGridTableView {
  CL_CLASS(TView, TvlCustomGridTableView)
 public:
  Boolean HasRecords = false;
  Boolean ShowHBar = false;
  Boolean ShowVBar = false;
  std::vector<std::string> Log;
  TInfo* Info() const { return static_cast<TInfo*>(ViewInfo()); }

 protected:
  TvlCustomGridControllerClass GetControllerClass() override { return ClassOf<TController>(); }
  TvlCustomGridPainterClass GetPainterClass() override { return ClassOf<TPainter>(); }
  TvlCustomGridViewInfoClass GetViewInfoClass() override { return ClassOf<TInfo>(); }
};
CL_IMPLEMENT_CLASS(TView)

TView* ViewOf(TvlGridViewHandler* H) { return static_cast<TView*>(H->GridView()); }

Boolean TRecords::GetIsEmpty() { return !ViewOf(GridViewInfo())->HasRecords; }
void TRecords::BeforeOffset() { ViewOf(GridViewInfo())->Log.push_back("records before"); }
void TRecords::Offset(Integer ARecordCountDelta) {
  ViewOf(GridViewInfo())->Log.push_back("records by " + std::to_string(ARecordCountDelta));
}
void TRecords::Offset(Integer AOffsetX, Integer AOffsetY) {
  ViewOf(GridViewInfo())->Log.push_back("area by " + std::to_string(AOffsetX) + "," + std::to_string(AOffsetY));
}
void TController::InitScrollBarsParameters() {
  TView* V = ViewOf(this);
  if (V->ShowHBar) Site()->SetScrollBarInfo(sbHorizontal, 0, 999, 1, 100, 0, true, true);
  if (V->ShowVBar) Site()->SetScrollBarInfo(sbVertical, 0, 999, 1, 100, 0, true, true);
}
void TController::BeforeOffset() { ViewOf(this)->Log.push_back("controller before"); }
void TController::AfterOffset() { ViewOf(this)->Log.push_back("controller after"); }
void TController::PostCheckEdit() { ViewOf(this)->Log.push_back("check edit"); }
void TPainter::OffsetRecords(Integer AItemsOffset) {
  ViewOf(this)->Log.push_back("painted records by " + std::to_string(AItemsOffset));
}
void TPainter::OffsetView(Integer AOffsetX, Integer AOffsetY) {
  ViewOf(this)->Log.push_back("painted area by " + std::to_string(AOffsetX) + "," + std::to_string(AOffsetY));
}

class TableViewInfoTest : public controltest::ControlFixture {
 protected:
  void SetUp() override {
    ControlFixture::SetUp();
    Grid = Add<TvlGrid>(10, 10, 300, 200);
    View = static_cast<TView*>(Grid->CreateView(ClassOf<TView>()));
    Grid->Levels()->Add()->SetGridView(View);
    Pump();
  }
  void TearDown() override {
    FreeAndNil(Form);
    ControlFixture::TearDown();
  }
  // Lays the view out again with the scroll bars it now wants.
  void Relayout() {
    View->Info()->Recalculate();
    Pump();
    View->Info()->Recalculate();
    Pump();
  }
  TInfo* Info() const { return View->Info(); }
  TvlGridSite* Site() const { return View->Site(); }
  Integer BarHeight() const { return Site()->HScrollBar()->Height(); }

  TvlGrid* Grid{};
  TView* View{};
};

// The strip as high as a horizontal scroll bar lies below the records
// across the width (the vertical bar's too); once the horizontal bar shows,
// the navigator moves into its row, left of the shortened bar.
TEST_F(TableViewInfoTest, TheNavigatorLiesBelowTheRecordsOrBesideTheScrollBar) {
  View->TableOptionsView()->SetNavigatorOffset(30);
  View->TableOptionsView()->SetNavigator(true);
  struct Case {
    Boolean HBar, VBar;
  };
  for (Case C : {Case{false, false}, Case{false, true}, Case{true, false}, Case{true, true}}) {
    SCOPED_TRACE(testing::Message() << "horizontal bar " << C.HBar << ", vertical bar " << C.VBar);
    View->ShowHBar = C.HBar;
    View->ShowVBar = C.VBar;
    Relayout();
    ASSERT_EQ(C.HBar, Site()->HScrollBarVisible());
    ASSERT_EQ(C.VBar, Site()->VScrollBarVisible());
    const Integer W = Site()->Width(), H = Site()->Height();
    const Integer VBarWidth = C.VBar ? Site()->VScrollBar()->Width() : 0;
    TvlNavigatorSiteViewInfo* Nav = Info()->NavigatorSiteViewInfo();
    const TPoint Size = Info()->NavigatorSize();
    EXPECT_GT(Size.X, 0);
    EXPECT_EQ(BarHeight(), Nav->Bounds.Height());
    // The records end above the strip or the bar, whichever shows.
    EXPECT_EQ(H - BarHeight(), Info()->ClientBounds().Bottom);
    EXPECT_EQ(W - VBarWidth, Info()->ClientBounds().Right);
    if (C.HBar) {
      const TRect Bar = Site()->HScrollBar()->BoundsRect();
      EXPECT_EQ((TRect{0, H - BarHeight(), 30 + Size.X, H}), Nav->Bounds);
      EXPECT_EQ(Nav->Bounds.Right, Bar.Left);
      EXPECT_EQ(H - BarHeight(), Bar.Top);
    } else {
      EXPECT_EQ((TRect{0, H - BarHeight(), W, H}), Nav->Bounds);
    }
    EXPECT_EQ((TRect{0, H - BarHeight(), Size.X, H}), Info()->NavigatorBounds());
    // Outside the records, the navigator site answers.
    EXPECT_EQ(TvlGridNavigatorHitTest::StaticClass(),
              Info()->GetHitTest(TPoint{2, H - 2})->ClassType());
    EXPECT_EQ(TvlGridRecordHitTest::StaticClass(), Info()->GetHitTest(TPoint{2, H - BarHeight() - 2})->ClassType());
  }
  // Off, the navigator takes no room and answers no hit test.
  View->ShowHBar = View->ShowVBar = false;
  View->TableOptionsView()->SetNavigator(false);
  Relayout();
  EXPECT_EQ(Site()->Height(), Info()->ClientBounds().Bottom);
  EXPECT_EQ(TvlGridRecordHitTest::StaticClass(), Info()->GetHitTest(TPoint{2, Site()->Height() - 2})->ClassType());
}

// The height a view needs counts the strip only while the horizontal bar,
// which the navigator would share, does not show.
TEST_F(TableViewInfoTest, TheNeededHeightAndTheNonRecordsHeightCountTheStrip) {
  View->TableOptionsView()->SetNavigator(true);
  TPart* Top = Info()->AddPart(gpaTop, 12);
  TPart* Bottom = Info()->AddPart(gpaBottom, 7);
  for (Boolean HBar : {false, true}) {
    SCOPED_TRACE(HBar);
    View->ShowHBar = HBar;
    Relayout();
    Integer Height = 40;
    Boolean FullyVisible = true;
    Info()->GetHeight(TPoint{1000, 1000}, Height, FullyVisible);
    EXPECT_EQ(40 + BarHeight(), Height);
    EXPECT_EQ(19 + BarHeight(), Info()->GetNonRecordsAreaHeight(true));
    EXPECT_EQ(19, Info()->GetNonRecordsAreaHeight(false));
  }
  Free(Top);
  Free(Bottom);
}

// Parts stack from the outside in on each side in list order; a part moved
// to index 0 becomes the outermost; an invisible part takes no room and
// never answers a hit test; parts answer before the records.
TEST_F(TableViewInfoTest, PartsStackInListOrderAndAnswerHitTestsFirst) {
  TPart* A = Info()->AddPart(gpaTop, 10);
  TPart* B = Info()->AddPart(gpaTop, 20);
  TPart* Foot = Info()->AddPart(gpaBottom, 5);
  Foot->AutoWidth = false;
  Relayout();
  const Integer W = Site()->Width(), H = Site()->Height();
  EXPECT_EQ((TRect{0, 0, W, 10}), A->Bounds);
  EXPECT_EQ((TRect{0, 10, W, 30}), B->Bounds);
  EXPECT_EQ((TRect{0, H - 5, 50, H}), Foot->Bounds);
  EXPECT_EQ((TRect{0, 30, W, H - 5}), Info()->ClientBounds());
  EXPECT_EQ(30, Info()->PartsTopHeight());
  EXPECT_EQ(5, Info()->PartsBottomHeight());
  EXPECT_EQ(A, Info()->GetHitTest(TPoint{5, 5})->ViewInfo());
  EXPECT_EQ(B, Info()->GetHitTest(TPoint{5, 15})->ViewInfo());
  EXPECT_EQ(Foot, Info()->GetHitTest(TPoint{5, H - 2})->ViewInfo());
  EXPECT_EQ(TvlGridRecordHitTest::StaticClass(), Info()->GetHitTest(TPoint{5, 40})->ClassType());

  B->SetIndex(0);
  EXPECT_EQ(0, B->Index());
  EXPECT_EQ(1, A->Index());
  Relayout();
  EXPECT_EQ((TRect{0, 0, W, 20}), B->Bounds);
  EXPECT_EQ((TRect{0, 20, W, 30}), A->Bounds);

  B->Shown = false;
  Relayout();
  EXPECT_EQ(0, B->PartHeight());
  EXPECT_EQ((TRect{0, 0, W, 10}), A->Bounds);
  EXPECT_EQ(10, Info()->ClientBounds().Top);
  EXPECT_EQ(A, Info()->GetHitTest(TPoint{5, 5})->ViewInfo());
  EXPECT_EQ(TvlGridRecordHitTest::StaticClass(), Info()->GetHitTest(TPoint{5, 15})->ClassType());

  Free(B);
  EXPECT_EQ(2, Info()->PartCount());
  Free(A);
  Free(Foot);
  EXPECT_EQ(0, Info()->PartCount());
}

// The text shows only with no records and a text to show; it fills the
// client area where the records would be.
TEST_F(TableViewInfoTest, TheNoDataTextShowsOnlyWithoutRecordsAndWithAText) {
  View->TableOptionsView()->SetNavigator(true);
  Relayout();
  EXPECT_EQ(String(u"<No data to display>"), Info()->NoDataInfoText());
  struct Case {
    Boolean Records;
    const char16_t* Text;
    Boolean Visible;
  } Cases[] = {{false, nullptr, true}, {false, u"", false}, {true, nullptr, false}, {false, u"Nothing", true}};
  for (const Case& C : Cases) {
    SCOPED_TRACE(testing::Message() << C.Records << " " << (C.Text ? UTF16ToUTF8(C.Text) : "default"));
    View->HasRecords = C.Records;
    if (C.Text) View->TableOptionsView()->SetNoDataToDisplayInfoText(C.Text);
    EXPECT_EQ(C.Visible, Info()->NoDataInfoTextAreaVisible());
  }
  const TRect Area = Info()->NoDataInfoTextAreaBounds();
  EXPECT_EQ(Info()->ClientBounds(), Area);
  EXPECT_EQ(Site()->Height() - BarHeight(), Area.Bottom);
}

// An explicit first record makes the calculation internal: no scroll bar
// update and no editor check; the controller's top record serves otherwise.
TEST_F(TableViewInfoTest, AnExplicitFirstRecordMakesTheCalculationInternal) {
  // The controller keeps its top record among the records there are.
  View->DataController()->SetRecordCount(6);
  View->Controller()->SetTopRecordIndex(4);
  EXPECT_EQ(4, Info()->FirstRecordIndex());
  View->Log.clear();
  Info()->Recalculate();
  EXPECT_EQ(std::vector<std::string>{"check edit"}, View->Log);
  Info()->SetFirstRecordIndex(2);
  EXPECT_EQ(2, Info()->FirstRecordIndex());
  EXPECT_TRUE(Info()->IsInternalUse());
  View->Log.clear();
  Info()->Recalculate();
  EXPECT_TRUE(View->Log.empty());
  Info()->SetFirstRecordIndex(-1);
  EXPECT_FALSE(Info()->IsInternalUse());
}

// Offsetting moves records or the area between the controller's steps; the
// painter then scrolls by offsetting only when nothing fixed is drawn over
// the records (a background bitmap, the no-data text): it repaints instead.
TEST_F(TableViewInfoTest, OffsettingRunsBetweenTheControllersStepsAndRepaintsWhenItMust) {
  View->HasRecords = true;
  Relayout();
  View->Log.clear();
  Info()->DoOffset(3, 0, 0);
  Info()->DoOffset(0, 5, -2);
  EXPECT_EQ((std::vector<std::string>{"controller before", "records before", "records by 3", "controller after",
                                      "controller before", "records before", "area by 5,-2", "controller after"}),
            View->Log);

  auto* Painter = static_cast<TvlCustomGridTablePainter*>(View->Painter());
  View->Log.clear();
  Painter->DoOffset(24, 0, 0);
  Painter->DoOffset(0, 0, 7);
  EXPECT_EQ((std::vector<std::string>{"painted records by 24", "painted area by 0,7"}), View->Log);

  View->HasRecords = false;
  View->Log.clear();
  Painter->DoOffset(24, 0, 0);
  EXPECT_TRUE(View->Log.empty()) << "scrolled the pixels under the no-data text";
  View->HasRecords = true;
  TBitmap* B = New<TBitmap>();
  B->SetSize(2, 2);
  View->BackgroundBitmaps()->SetBackground(B);
  Free(B);
  Pump();
  View->Log.clear();
  Painter->DoOffset(24, 0, 0);
  EXPECT_TRUE(View->Log.empty()) << "scrolled the pixels of a background bitmap";
}

// Moving from a navigator button into the records clears the hot button;
// recreating the sub view infos keeps the navigator's.
TEST_F(TableViewInfoTest, LeavingTheNavigatorClearsItsHotButton) {
  View->TableOptionsView()->SetNavigator(true);
  Relayout();
  TvlNavigatorViewInfo* Nav = Info()->NavigatorViewInfo();
  ASSERT_GT(Nav->ButtonCount(), 0);
  const TRect First = Nav->Buttons(0)->Bounds;
  MoveTo(Site(), (First.Left + First.Right) / 2, (First.Top + First.Bottom) / 2);
  Wait(30);
  EXPECT_NE(nullptr, Nav->HotTrackButtonViewInfo());
  EXPECT_EQ(gcsSelected, Info()->NavigatorSiteViewInfo()->State());
  // A layout change recreates the sub view infos but keeps the navigator's;
  // the hot site going tells it the mouse left.
  Info()->RecreateViewInfos();
  Relayout();
  EXPECT_EQ(Nav, Info()->NavigatorViewInfo());
  EXPECT_EQ(nullptr, Nav->HotTrackButtonViewInfo());
  MoveTo(Site(), (First.Left + First.Right) / 2 + 1, (First.Top + First.Bottom) / 2);
  Wait(30);
  EXPECT_NE(nullptr, Nav->HotTrackButtonViewInfo());
  MoveTo(Site(), 20, 20);
  Wait(30);
  EXPECT_EQ(nullptr, Nav->HotTrackButtonViewInfo());
  EXPECT_EQ(gcsNone, Info()->NavigatorSiteViewInfo()->State());
}

// --- Records and their painters ------------------------------------------------------------------

// Rows 16 pixels high from the top of the records area; the second record
// is expandable, none has cells (so each draws a focus rectangle).
class TRowRecord : public TvlCustomGridRecord {
  CL_CLASS(TRowRecord, TvlCustomGridRecord)
 public:
  TClass RecordViewInfoClass() override;
  TClass ViewInfoCacheItemClass() override { return TvlCustomGridTableViewInfoCacheItem::StaticClass(); }
  Boolean GetExpandable() override { return Index() == 1; }
  Boolean GetHasCells() override { return false; }
};
CL_IMPLEMENT_CLASS(TRowRecord)

class TRow : public TvlCustomGridRecordViewInfo {
  CL_CLASS(TRow, TvlCustomGridRecordViewInfo)
 public:
  Integer GetWidth() override { return RecordsViewInfo()->Bounds().Width(); }
  void CalculateExpandButtonBounds(TRect& R) override {
    R = TRect{Bounds.Left + 3, Bounds.Top + 3, Bounds.Left + 12, Bounds.Top + 12};
  }

 protected:
  Integer CalculateHeight() override { return 16; }
};
CL_IMPLEMENT_CLASS(TRow)

TClass TRowRecord::RecordViewInfoClass() { return TRow::StaticClass(); }

class TRows : public TvlCustomGridRecordsViewInfo {
  CL_CLASS(TRows, TvlCustomGridRecordsViewInfo)
 public:
  void CalculateBounds() override {
    inherited::CalculateBounds();
    TruncateTo(0);  // the view renews its records when the data changes: lay them out anew
    Integer I = 0;
    for (; GetItemTopBound(I) < Bounds().Bottom; ++I) {
      TvlCustomGridRecordViewInfo* Item = GetItem(I);
      if (!Item) break;
      CalculateItem(Item, I);
    }
    SetVisibleCount(I);
  }
  Integer GetItemLeftBound(Integer) override { return Bounds().Left; }
  Integer GetItemTopBound(Integer AIndex) override { return Bounds().Top + AIndex * 16; }
  Integer GetItemsOffset(Integer ARecordCountDelta) override { return -ARecordCountDelta * 16; }
  void OffsetItem(Integer AIndex, Integer AOffset) override { Items(AIndex)->DoOffset(0, AOffset); }
};
CL_IMPLEMENT_CLASS(TRows)

class TRowsInfo : public TvlCustomGridTableViewInfo {
  CL_CLASS(TRowsInfo, TvlCustomGridTableViewInfo)
 public:
  TClassOf<TvlCustomGridRecordsViewInfo> GetRecordsViewInfoClass() override { return ClassOf<TRows>(); }
};
CL_IMPLEMENT_CLASS(TRowsInfo)

class TRowsData : public TvlCustomGridTableViewData {
  CL_CLASS(TRowsData, TvlCustomGridTableViewData)
 public:
  TvlCustomGridRecordClass GetRecordClass(const TvlRowInfo&) override { return ClassOf<TRowRecord>(); }
};
CL_IMPLEMENT_CLASS(TRowsData)

class TRowsView : public TvlCustomGridTableView {
  CL_CLASS(TRowsView, TvlCustomGridTableView)
 protected:
  TvlCustomGridViewInfoClass GetViewInfoClass() override { return ClassOf<TRowsInfo>(); }
  TvlCustomGridViewDataClass GetViewDataClass() override { return ClassOf<TRowsData>(); }
};
CL_IMPLEMENT_CLASS(TRowsView)

class RecordPainterTest : public controltest::ControlFixture {
 protected:
  void SetUp() override {
    ControlFixture::SetUp();
    Grid = Add<TvlGrid>(10, 10, 200, 100);
    View = static_cast<TRowsView*>(Grid->CreateView(ClassOf<TRowsView>()));
    Grid->Levels()->Add()->SetGridView(View);
    Grid->LookAndFeel()->SetNativeStyle(false);
    Grid->LookAndFeel()->SetKind(lfStandard);
    View->DataController()->SetRecordCount(3);
    View->ViewData()->Refresh(3);
    Pump();
  }
  void TearDown() override {
    FreeAndNil(Form);
    ControlFixture::TearDown();
  }
  void Paint() {
    View->ViewInfo()->Recalculate();
    View->Site()->Invalidate();
    Pump();
    Display.Compose();
  }
  COLORREF PixelAt(int X, int Y) {
    const TPoint P = View->Site()->ClientToScreen(TPoint{X, Y});
    return Display.Pixel(P.X, P.Y);
  }
  // Pixels of a row's top edge that differ from the background.
  int MarkedOnTopEdge(int ARow) {
    int Marked = 0;
    for (int X = 20; X < 120; ++X) Marked += PixelAt(X, ARow * 16) != Background;
    return Marked;
  }
  TvlGrid* Grid{};
  TRowsView* View{};
  COLORREF Background{};
};

// The records paint in order over the view's background: the focused
// record's focus rectangle only with OptionsView.FocusRect on, the expand
// button of an expandable record, and no text while there are records.
TEST_F(RecordPainterTest, TheFocusRectangleFollowsTheOptionAndExpandButtonsShow) {
  View->Site()->SetFocus();
  View->Controller()->SetFocusedRecord(View->ViewData()->GetRecord(0));
  Paint();
  ASSERT_EQ(3, View->ViewInfo()->RecordsViewInfo()->Count());
  EXPECT_FALSE(View->ViewInfo()->NoDataInfoTextAreaVisible());
  Background = PixelAt(150, 70);
  for (Boolean On : {true, false}) {
    SCOPED_TRACE(On);
    View->TableOptionsView()->SetFocusRect(On);
    Paint();
    EXPECT_EQ(On, MarkedOnTopEdge(0) > 20) << MarkedOnTopEdge(0);
    EXPECT_EQ(0, MarkedOnTopEdge(2)) << "an unfocused record drew a focus rectangle";
  }
  // The expandable second record shows its button; the others none.
  int Button = 0, Elsewhere = 0;
  for (int Y = 16; Y < 32; ++Y)
    for (int X = 0; X < 16; ++X) Button += PixelAt(X, Y) != Background;
  for (int Y = 32; Y < 48; ++Y)
    for (int X = 0; X < 16; ++X) Elsewhere += PixelAt(X, Y) != Background;
  EXPECT_GT(Button, 10);
  EXPECT_EQ(0, Elsewhere);
}

// --- Pictures -----------------------------------------------------------------------------------

class TableViewInfoPictureTest : public TableViewInfoTest {
 protected:
  void SetUp() override {
    if (!foundation_test::ReferenceFontAvailable()) GTEST_SKIP() << "the fixed test font is not installed";
    Font = std::make_unique<foundation_test::TReferenceFont>();
    TableViewInfoTest::SetUp();
  }
  void TearDown() override {
    TableViewInfoTest::TearDown();
    Font.reset();
  }
  // The site's pixels (0xRRGGBB) below those already taken, in a frame of
  // the grid's width (the site's own width follows the look's borders).
  void AppendSitePixels(std::vector<uint32_t>& APixels, int& AWidth, int& AHeight) {
    Site()->Invalidate();
    Pump();
    Display.Compose();
    const TPoint Origin = Site()->ClientToScreen(TPoint{0, 0});
    AWidth = Grid->Width();
    for (int y = 0; y < Site()->Height(); ++y)
      for (int x = 0; x < AWidth; ++x)
        APixels.push_back(x < Site()->Width()
                              ? Display.Pixels()[size_t(Origin.Y + y) * Display.Width() + size_t(Origin.X + x)]
                              : 0xFFFFFFu);
    AHeight += Site()->Height();
  }
  std::unique_ptr<foundation_test::TReferenceFont> Font;
};

// The empty view in the flat, standard, ultra-flat and Office 2003 looks,
// one above the other: the no-data text centred over the records area, the
// navigator strip below with the log grid's nine buttons; then, standard,
// with the horizontal bar: the navigator beside it, 20 pixels apart.
TEST_F(TableViewInfoPictureTest, TheEmptyViewInEachLook) {
  Grid->SetBounds(10, 10, 300, 90);
  // The log grid's nine buttons: moving, bookmarks and the filter.
  for (Integer I : {NBDI_INSERT, NBDI_APPEND, NBDI_DELETE, NBDI_EDIT, NBDI_POST, NBDI_CANCEL, NBDI_REFRESH})
    View->NavigatorButtons()->Buttons(I)->SetVisible(false);
  View->TableOptionsView()->SetNavigator(true);
  View->TableOptionsView()->SetNavigatorOffset(20);
  std::vector<uint32_t> Pixels;
  int W = 0, H = 0;
  for (TvlLookAndFeelKind Kind : {lfFlat, lfStandard, lfUltraFlat, lfOffice11}) {
    Grid->LookAndFeel()->SetNativeStyle(false);
    Grid->LookAndFeel()->SetKind(Kind);
    Relayout();
    AppendSitePixels(Pixels, W, H);
  }
  View->ShowHBar = true;
  Grid->LookAndFeel()->SetKind(lfStandard);
  Relayout();
  ASSERT_TRUE(Site()->HScrollBarVisible());
  EXPECT_EQ(Info()->NavigatorSiteViewInfo()->Bounds.Right, Site()->HScrollBar()->Left());
  AppendSitePixels(Pixels, W, H);
  testing_support::ExpectMatchesReference(
      Pixels.data(), W, H, std::string(CL_SOURCE_DIR) + "/tests/lib/grid/reference/grid-table-empty.png",
      "grid-table-empty");
}

}  // namespace

namespace {

// A site smaller than its scroll bars and the navigator strip leaves an empty
// records area, never an inverted one, and paints and answers hit tests.
TEST_F(TableViewInfoTest, TinyAndZeroSizesLeaveAnEmptyAreaNotAnInvertedOne) {
  View->TableOptionsView()->SetNavigator(true);
  View->TableOptionsView()->SetNavigatorOffset(30);
  TPart* Top = Info()->AddPart(gpaTop, 12);
  struct TCase {
    Integer W, H;
    Boolean HBar, VBar, Records;
  };
  for (TCase C : {TCase{0, 0, false, false, false}, TCase{1, 1, false, false, false}, TCase{1, 1, true, true, false},
                  TCase{5, 5, true, false, false}, TCase{30, 10, false, true, true}, TCase{3, 40, true, true, true}}) {
    SCOPED_TRACE(testing::Message() << C.W << "x" << C.H << " bars " << C.HBar << C.VBar);
    View->ShowHBar = C.HBar;
    View->ShowVBar = C.VBar;
    View->HasRecords = C.Records;
    Grid->SetBounds(10, 10, C.W, C.H);
    Relayout();
    Grid->Repaint();
    Pump();
    const TRect Client = Info()->ClientBounds();
    EXPECT_LE(Client.Left, Client.Right);
    EXPECT_LE(Client.Top, Client.Bottom);
    const TRect Text = Info()->NoDataInfoTextAreaBounds();
    EXPECT_LE(Text.Left, Text.Right);
    EXPECT_LE(Text.Top, Text.Bottom);
    Info()->GetHitTest(TPoint{0, 0});
    Info()->GetHitTest(TPoint{-1, -1});
  }
  Free(Top);
}

}  // namespace
