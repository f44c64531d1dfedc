// The table view's quick customization popup on the headless screen, driven
// by the mouse and keys: opened from the indicator header, its checks show
// and hide columns, its entries dragged reorder the columns, its size rules
// (rows, scroll bar, several columns on a short screen), closing by Esc and
// by a click outside, and a column removed while it is listed.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "lib/grid/table/vlGridTableColumn.h"
#include "lib/grid/table/vlGridTableFooterViewInfo.h"
#include "lib/grid/table/vlGridTableView.h"
#include "lib/grid/table/vlGridTableViewController.h"
#include "lib/grid/table/vlGridTableViewInfo.h"
#include "lib/grid/core/vlGrid.h"
#include "lib/grid/core/vlGridItemDataBinding.h"
#include "lib/grid/core/vlGridLevel.h"
#include "lib/grid/customization/vlGridPopup.h"
#include "lib/grid/records/vlGridRecordViewOptions.h"
#include "lib/lookandfeel/vlLookAndFeels.h"
#include "lib/lookandfeel/vlWindowUtils.h"
#include "platform/rtl/Finally.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/Strings.h"
#include "tests/lib/foundation/ReferencePicture.h"
#include "tests/lib/grid/GridTestCustomizationPopups.h"
#include "tests/lib/lookandfeel/ControlFixture.h"
#include "tests/support/ReferencePictures.h"

namespace {

using namespace gridtest;
using namespace win;

// Records the columns OnColumnPosChanged names.
class TPosChanges : public TObject {
  CL_CLASS(TPosChanges, TObject)
 public:
  std::vector<std::string> Columns;
  void Changed(TvlGridTableView*, TvlGridColumn* AColumn) {
    Columns.push_back(UTF16ToUTF8(AColumn->Caption()));
  }
};
CL_IMPLEMENT_CLASS(TPosChanges)

class QuickCustomizationTest : public controltest::ControlFixture {
 protected:
  void SetUp() override {
    ControlFixture::SetUp();
    if (!foundation_test::ReferenceFontAvailable()) GTEST_SKIP() << "the fixed test font is not installed";
    Font = std::make_unique<foundation_test::TReferenceFont>();
    Grid = Add<TvlGrid>(0, 0, 300, 200);
    Grid->LookAndFeel()->SetNativeStyle(false);
    Grid->LookAndFeel()->SetKind(lfStandard);
    View = static_cast<TvlGridTableView*>(Grid->CreateView(ClassOf<TvlGridTableView>()));
    Grid->Levels()->Add()->SetGridView(View);
    for (const char16_t* Caption : {u"Kredi", u"SeriNo", u"FaturaNo", u"T0", u"T1", u"KartSeriNo"})
      AddColumn(Caption);
    View->OptionsCustomize()->SetItemsQuickCustomization(true);
    Changes = New<TPosChanges>();
    View->SetOnColumnPosChanged(TvlGridColumnEvent(Changes, &TPosChanges::Changed));
    Grid->SetFocusedView(View);
    Pump();
  }
  void TearDown() override {
    FreeAndNil(Form);
    Free(Changes);
    Font.reset();
    ControlFixture::TearDown();
  }
  TvlGridColumn* AddColumn(const String& ACaption) {
    TvlGridColumn* C = View->CreateColumn();
    C->SetCaption(ACaption);
    C->SetWidth(40);
    return C;
  }
  TvlGridColumn* Column(const char* ACaption) {
    for (Integer I = 0; I < View->ItemCount(); ++I)
      if (UTF16ToUTF8(View->Items(I)->Caption()) == ACaption)
        return static_cast<TvlGridColumn*>(View->Items(I));
    ADD_FAILURE() << ACaption;
    return nullptr;
  }
  TvlCustomGridPopup* Popup() { return View->Controller()->ItemsCustomizationPopup(); }
  bool Shown() { return View->Controller()->HasItemsCustomizationPopup() && Popup()->Visible(); }
  // The indicator's header item on the screen.
  TRect IndicatorHeader() {
    auto* VI = static_cast<TvlGridTableViewInfo*>(View->ViewInfo());
    const TRect R = VI->IndicatorViewInfo()->Items(0)->Bounds;
    const TPoint P = View->Site()->ClientToScreen(TPoint{R.Left, R.Top});
    return TRect{P.X, P.Y, P.X + R.Width(), P.Y + R.Height()};
  }
  void Click(const TPoint& P) {
    Display.Click(P.X, P.Y);
    Pump();
    Wait(1000);  // the next click is no double click
  }
  void Open() {
    const TRect R = IndicatorHeader();
    Click(TPoint{(R.Left + R.Right) / 2, (R.Top + R.Bottom) / 2});
  }
  // The columns by index, and the shown ones in their order.
  std::vector<std::string> Order() {
    std::vector<std::string> R;
    for (Integer I = 0; I < View->ItemCount(); ++I) R.push_back(UTF16ToUTF8(View->Items(I)->Caption()));
    return R;
  }
  std::vector<std::string> ShownColumns() {
    std::vector<std::string> R;
    for (Integer I = 0; I < View->VisibleItemCount(); ++I)
      R.push_back(UTF16ToUTF8(View->VisibleItems(I)->Caption()));
    return R;
  }
  void Press(UINT AKey) {
    Display.KeyPress(AKey);
    Pump();
  }
  // Drags from entry AFrom to the lower half of entry ATo with the mouse, in steps.
  void DragEntry(int AFrom, int ATo) {
    const TPoint From = QuickEntryPoint(Popup(), AFrom), To = QuickEntryLowerPoint(Popup(), ATo);
    Display.MouseDown(From.X, From.Y);
    Pump();
    for (int Step = 1; Step <= 4; ++Step) {
      Display.MouseMove(From.X + (To.X - From.X) * Step / 4, From.Y + (To.Y - From.Y) * Step / 4);
      Pump();
    }
    DropPlace = QuickDragItemIndex(Popup());
    Display.MouseUp(To.X, To.Y);
    Pump();
    Wait(1000);
  }

  TvlGrid* Grid{};
  TvlGridTableView* View{};
  TPosChanges* Changes{};
  int DropPlace = -2;
  std::unique_ptr<foundation_test::TReferenceFont> Font;
};

// A click on the indicator's header opens the popup under it with an entry
// per column that may be customized, checked when the column shows; Esc and a
// click outside close it; opened again it lists the same entries.
TEST_F(QuickCustomizationTest, OpensFromTheIndicatorHeaderAndClosesByEscAndAnOutsideClick) {
  Column("T1")->SetVisible(false);
  Column("KartSeriNo")->SetVisibleForCustomization(false);
  Pump();
  Open();
  ASSERT_TRUE(Shown());
  const std::vector<std::string> Entries = {"Kredi", "SeriNo", "FaturaNo", "T0", "T1"};
  EXPECT_EQ(Entries, QuickEntries(Popup()));
  EXPECT_EQ(std::vector<int>({0, 1, 2, 3}), QuickCheckedEntries(Popup()));
  // Under the header item, from its left edge; the view keeps the focus.
  const TRect Header = IndicatorHeader(), Bounds = QuickScreenBounds(Popup());
  EXPECT_EQ(Header.Bottom, Bounds.Top);
  EXPECT_EQ(Header.Left, Bounds.Left);
  EXPECT_TRUE(View->Controller()->HasFocusedControls());

  Press(VK_ESCAPE);
  EXPECT_FALSE(Shown());
  // Opened twice: filled anew, not added to.
  Open();
  ASSERT_TRUE(Shown());
  EXPECT_EQ(Entries, QuickEntries(Popup()));
  // A click outside the popup and the grid closes it.
  Click(Form->ClientToScreen(TPoint{360, 260}));
  EXPECT_FALSE(Shown());
  Open();
  EXPECT_TRUE(Shown());
  EXPECT_EQ(Entries, QuickEntries(Popup()));

  // Without quick customization the header item opens nothing.
  Press(VK_ESCAPE);
  View->OptionsCustomize()->SetItemsQuickCustomization(false);
  View->OptionsView()->SetIndicator(true);
  Pump();
  Open();
  EXPECT_FALSE(Shown());
}

// A click on an entry's check hides or shows its column at once; the popup
// stays open and OnColumnPosChanged names the column each time.
TEST_F(QuickCustomizationTest, ACheckShowsOrHidesItsColumnAtOnce) {
  Open();
  ASSERT_TRUE(Shown());
  Click(QuickCheckPoint(Popup(), 1));
  EXPECT_TRUE(Shown());
  EXPECT_FALSE(Column("SeriNo")->Visible());
  EXPECT_EQ(std::vector<std::string>({"Kredi", "FaturaNo", "T0", "T1", "KartSeriNo"}), ShownColumns());
  EXPECT_EQ(std::vector<int>({0, 2, 3, 4, 5}), QuickCheckedEntries(Popup()));
  Click(QuickCheckPoint(Popup(), 1));
  EXPECT_TRUE(Column("SeriNo")->Visible());
  EXPECT_EQ(Order(), ShownColumns());
  EXPECT_EQ(std::vector<std::string>({"SeriNo", "SeriNo"}), Changes->Columns);
}

// Dragging entries reorders the columns: two selected entries dropped on the
// lower half of the third land after it in their order; the moved entries
// stay selected. Without reordering the entries do not drag.
TEST_F(QuickCustomizationTest, DraggingSelectedEntriesMovesTheirColumns) {
  View->OptionsCustomize()->SetItemsQuickCustomizationReordering(qcrEnabled);
  Open();
  ASSERT_TRUE(Shown());
  // The two entries selected (the program does: the headless list takes no
  // modifier clicks), then dragged by the mouse from the second.
  QuickSelectEntries(Popup(), {0, 1});
  ASSERT_EQ(std::vector<int>({0, 1}), QuickSelectedEntries(Popup()));
  DragEntry(1, 2);
  EXPECT_EQ(3, DropPlace);  // before the fourth entry
  EXPECT_EQ(std::vector<std::string>({"FaturaNo", "Kredi", "SeriNo", "T0", "T1", "KartSeriNo"}), Order());
  EXPECT_EQ(Order(), QuickEntries(Popup()));
  EXPECT_EQ(std::vector<int>({1, 2}), QuickSelectedEntries(Popup()));
  EXPECT_EQ(std::vector<std::string>({"Kredi", "SeriNo"}), Changes->Columns);
  EXPECT_TRUE(Shown());
  EXPECT_EQ(-1, QuickDragItemIndex(Popup()));

  // One entry onto the upper half of the first: it goes first.
  Changes->Columns.clear();
  Click(QuickEntryPoint(Popup(), 5));
  const TPoint From = QuickEntryPoint(Popup(), 5), To = QuickEntryPoint(Popup(), 0);
  Display.MouseDown(From.X, From.Y);
  Pump();
  Display.MouseMove(From.X, From.Y - 10);
  Pump();
  Display.MouseMove(To.X, To.Y - 3);
  Pump();
  EXPECT_EQ(0, QuickDragItemIndex(Popup()));
  Display.MouseUp(To.X, To.Y - 3);
  Pump();
  EXPECT_EQ(std::vector<std::string>({"KartSeriNo", "FaturaNo", "Kredi", "SeriNo", "T0", "T1"}), Order());

  // Dropped outside every entry (below the popup): nothing moves.
  const std::vector<std::string> Before = Order();
  const TRect List = QuickListScreenBounds(Popup());
  Click(QuickEntryPoint(Popup(), 2));
  Display.MouseDown(QuickEntryPoint(Popup(), 2).X, QuickEntryPoint(Popup(), 2).Y);
  Pump();
  Display.MouseMove(List.Left + 5, List.Bottom + 40);
  Pump();
  EXPECT_EQ(-1, QuickDragItemIndex(Popup()));
  Display.MouseUp(List.Left + 5, List.Bottom + 40);
  Pump();
  EXPECT_EQ(Before, Order());
  Wait(1000);

  // Reordering off: the same drag only selects.
  Press(VK_ESCAPE);
  View->OptionsCustomize()->SetItemsQuickCustomizationReordering(qcrDisabled);
  Open();
  ASSERT_TRUE(Shown());
  DragEntry(0, 3);
  EXPECT_EQ(-1, DropPlace);
  EXPECT_EQ(Before, Order());
}

// The rows shown: every entry with a drop-down count of 0 (no scroll bar, as
// wide as the entries); the count's rows and room for a vertical scroll bar
// when fewer than the entries.
TEST_F(QuickCustomizationTest, RowsAndWidthFollowTheDropDownCount) {
  for (int I = 0; I < 6; ++I) AddColumn(Format(u"Ek%d", {I}));
  const struct {
    int DropDownCount;
    int Rows;
    bool ScrollBar;
  } Cases[] = {{0, 12, false}, {5, 5, true}, {12, 12, false}, {20, 12, false}};
  for (const auto& C : Cases) {
    View->OptionsCustomize()->SetItemsQuickCustomizationMaxDropDownCount(C.DropDownCount);
    Open();
    ASSERT_TRUE(Shown()) << C.DropDownCount;
    EXPECT_EQ(0, QuickColumns(Popup())) << C.DropDownCount;
    EXPECT_EQ(C.Rows, QuickShownRows(Popup())) << C.DropDownCount;
    EXPECT_EQ(QuickBestFitWidth(Popup()) + (C.ScrollBar ? GetSystemMetrics(SM_CXVSCROLL) : 0),
              QuickListClientSize(Popup()).X)
        << C.DropDownCount;
    Press(VK_ESCAPE);
    EXPECT_FALSE(Shown());
  }
}

// A caption long enough that three columns of it do not fit the screen's width.
String LongCaption(Integer I) {
  return Format(u"Uzun bir alan adı numarası %d, kartın yükleme kaydındaki yeri ve tarifesi", {I});
}

// Too tall for the screen the entries stand in several columns and the popup
// fits the work area's height; too wide as well, as many columns as fit are
// shown and the list scrolls sideways.
TEST_F(QuickCustomizationTest, ATallListTakesSeveralColumnsWithinTheWorkArea) {
  for (int I = 0; I < 150; ++I) AddColumn(Format(u"Alan%d", {I}));
  Open();
  ASSERT_TRUE(Shown());
  const TRect Work = vlGetDesktopWorkAreaAtPoint(TPoint{IndicatorHeader().Left, IndicatorHeader().Top});
  TRect Bounds = QuickScreenBounds(Popup());
  EXPECT_GE(QuickColumns(Popup()), 2);
  // Every column as wide as the entries' best fit and 10 more.
  EXPECT_EQ(QuickColumns(Popup()) * (QuickBestFitWidth(Popup()) + 10), QuickListClientSize(Popup()).X);
  // A list in columns scrolls sideways only: no vertical bar over the last column.
  EXPECT_EQ(QuickListClientSize(Popup()).X, QuickInnerListClientWidth(Popup()));
  EXPECT_GT(QuickBestFitWidth(Popup()), 40);
  EXPECT_GE(Bounds.Top, Work.Top);
  EXPECT_LE(Bounds.Bottom, Work.Bottom);
  EXPECT_LE(Bounds.Right, Work.Right);
  EXPECT_EQ(156u, QuickEntries(Popup()).size());
  // A check in the second column works like any other.
  const int Rows = QuickShownRows(Popup());
  Click(QuickCheckPoint(Popup(), Rows + 1));
  EXPECT_FALSE(View->Items(Rows + 1)->Visible());
  Press(VK_ESCAPE);

  // Captions too long for every column to fit the screen: the columns that
  // fit, scrolled sideways.
  for (Integer I = 6; I < View->ItemCount(); ++I) View->Items(I)->SetCaption(LongCaption(I));
  Open();
  ASSERT_TRUE(Shown());
  Bounds = QuickScreenBounds(Popup());
  EXPECT_LE(Bounds.Right, Work.Right);
  EXPECT_GE(Bounds.Top, Work.Top);
  EXPECT_LE(Bounds.Bottom, Work.Bottom);
  const int Columns = QuickColumns(Popup());
  EXPECT_GE(Columns, 1);
  if (Columns >= 2) EXPECT_EQ(QuickListClientSize(Popup()).X, QuickInnerListClientWidth(Popup()));
  EXPECT_LT(Columns * QuickShownRows(Popup()), 156);  // not all entries are in view
}

// A drag near the left edge of a list in several columns scrolled sideways
// scrolls it back every 400 ms; away from the edges the scrolling stops;
// near the right edge it scrolls forward.
TEST_F(QuickCustomizationTest, ADragNearTheEdgeOfSeveralColumnsScrollsTheList) {
  View->OptionsCustomize()->SetItemsQuickCustomizationReordering(qcrEnabled);
  for (Integer I = 6; I < View->ItemCount(); ++I) View->Items(I)->SetCaption(LongCaption(I));
  for (int I = 0; I < 150; ++I) AddColumn(LongCaption(I));
  Open();
  ASSERT_TRUE(Shown());
  ASSERT_GE(QuickColumns(Popup()), 2);
  Press(VK_END);
  const int Top = QuickTopIndex(Popup());
  ASSERT_GT(Top, 0);
  const TRect List = QuickListScreenBounds(Popup());
  const TPoint From = QuickEntryPoint(Popup(), Top);
  Display.MouseDown(From.X, From.Y);
  Pump();
  Display.MouseMove(From.X, From.Y + 8);
  Pump();
  Display.MouseMove(List.Left + 5, From.Y + 3);
  Pump();
  ASSERT_NE(-1, QuickDragItemIndex(Popup()));
  Wait(390);
  EXPECT_EQ(Top, QuickTopIndex(Popup()));
  Wait(20);
  EXPECT_LT(QuickTopIndex(Popup()), Top);
  const int Scrolled = QuickTopIndex(Popup());
  Display.MouseMove((List.Left + List.Right) / 2, From.Y + 3);
  Pump();
  Wait(1000);
  EXPECT_EQ(Scrolled, QuickTopIndex(Popup()));
  // Near the right edge (no vertical bar covers it) it scrolls forward.
  Display.MouseMove(List.Right - 4, From.Y + 3);
  Pump();
  Wait(410);
  EXPECT_GT(QuickTopIndex(Popup()), Scrolled);
  Display.KeyPress(VK_ESCAPE);
  Pump();
}

// A drag begun below the last entry (the empty end of the last column) is
// refused wherever it goes: no drop place, nothing moves.
TEST_F(QuickCustomizationTest, ADragBegunOffTheEntriesGoesNowhere) {
  View->OptionsCustomize()->SetItemsQuickCustomizationReordering(qcrEnabled);
  for (int I = 0; I < 148; ++I) AddColumn(Format(u"Alan%d", {I}));
  Open();
  ASSERT_TRUE(Shown());
  Press(VK_END);
  const int Count = int(QuickEntries(Popup()).size());
  const TRect Last = QuickEntryScreenRect(Popup(), Count - 1);
  const TRect List = QuickListScreenBounds(Popup());
  ASSERT_LT(Last.Bottom + 4, List.Bottom) << "the last column is full";
  const std::vector<std::string> Before = Order();
  const TPoint From{(Last.Left + Last.Right) / 2, Last.Bottom + 3}, To = QuickEntryPoint(Popup(), Count - 2);
  Display.MouseDown(From.X, From.Y);
  Pump();
  Display.MouseMove(From.X, From.Y - 8);
  Pump();
  Display.MouseMove(To.X, To.Y);
  Pump();
  EXPECT_EQ(-1, QuickDragItemIndex(Popup()));
  Display.MouseUp(To.X, To.Y);
  Pump();
  EXPECT_EQ(Before, Order());
  // The next drag from an entry works again.
  Wait(1000);
  const TPoint A = QuickEntryPoint(Popup(), Count - 1), B = QuickEntryPoint(Popup(), Count - 2);
  Display.MouseDown(A.X, A.Y);
  Pump();
  Display.MouseMove(A.X, A.Y - 8);
  Pump();
  Display.MouseMove(B.X, B.Y - 3);
  Pump();
  EXPECT_EQ(Count - 2, QuickDragItemIndex(Popup()));
  Display.MouseUp(B.X, B.Y - 3);
  Pump();
  EXPECT_EQ(Before[size_t(Count) - 1], Order()[size_t(Count) - 2]);
}

// The grid freed while its popup is open takes the popup with it. The popup
// closing as the site's window goes gives the focus back to the site on its
// way out of the form: before, the form kept it as its focused control after
// the site was freed, and read it when the grid left the form.
TEST_F(QuickCustomizationTest, TheGridFreedWhileThePopupIsOpen) {
  Open();
  ASSERT_TRUE(Shown());
  const TRect Bounds = QuickScreenBounds(Popup());
  FreeAndNil(Grid);
  Pump();
  EXPECT_EQ(Form, Form->FocusedControl());
  Click(TPoint{(Bounds.Left + Bounds.Right) / 2, Bounds.Top + 5});
  Display.KeyPress(VK_ESCAPE);
  Pump();
}

// A column removed while the popup lists it leaves the list; the other
// entries keep working. Before, the open list kept the freed column.
TEST_F(QuickCustomizationTest, AColumnRemovedWhileListedLeavesTheList) {
  View->OptionsCustomize()->SetItemsQuickCustomizationReordering(qcrEnabled);
  Open();
  ASSERT_TRUE(Shown());
  Free(Column("SeriNo"));
  Pump();
  EXPECT_TRUE(Shown());
  EXPECT_EQ(std::vector<std::string>({"Kredi", "FaturaNo", "T0", "T1", "KartSeriNo"}), QuickEntries(Popup()));
  Click(QuickCheckPoint(Popup(), 1));
  EXPECT_FALSE(Column("FaturaNo")->Visible());
  DragEntry(0, 1);
  EXPECT_EQ(std::vector<std::string>({"FaturaNo", "Kredi", "T0", "T1", "KartSeriNo"}), Order());
  Press(VK_ESCAPE);
  EXPECT_FALSE(Shown());
}

// A handler told of the first moved column frees that column or the second
// dragged one: the drop goes on with the columns left. Before, the drop went
// on with the freed column.
class TFreeOnPosChanged : public TObject {
  CL_CLASS(TFreeOnPosChanged, TObject)
 public:
  TvlGridColumn* Victim{};
  void Changed(TvlGridTableView*, TvlGridColumn*) {
    if (Victim) Free(std::exchange(Victim, nullptr));
  }
};
CL_IMPLEMENT_CLASS(TFreeOnPosChanged)

TEST_F(QuickCustomizationTest, ADraggedColumnFreedByAHandlerDuringTheDrop) {
  View->OptionsCustomize()->SetItemsQuickCustomizationReordering(qcrEnabled);
  struct Case {
    const char* Freed;
    std::vector<std::string> Order;
  };
  for (const Case& C : {Case{"SeriNo", {"FaturaNo", "Kredi", "T0", "T1", "KartSeriNo"}},
                        Case{"FaturaNo", {"T0", "Kredi", "T1", "KartSeriNo"}}}) {
    SCOPED_TRACE(C.Freed);
    auto* Freer = New<TFreeOnPosChanged>();
    Finally FreeFreer([&] { Free(Freer); });
    Open();
    ASSERT_TRUE(Shown());
    QuickSelectEntries(Popup(), {0, 1});
    Freer->Victim = Column(C.Freed);
    View->SetOnColumnPosChanged(TvlGridColumnEvent(Freer, &TFreeOnPosChanged::Changed));
    DragEntry(1, 2);
    View->SetOnColumnPosChanged(TvlGridColumnEvent());
    EXPECT_EQ(nullptr, Freer->Victim);
    EXPECT_EQ(C.Order, Order());
    EXPECT_EQ(Order(), QuickEntries(Popup()));
    EXPECT_TRUE(Shown());
    Press(VK_ESCAPE);
  }
}

// Esc during a drag ends the drag only: the mark goes, the popup stays open
// and the release moves nothing. The popup of a view without items opens
// empty and takes a drag and Esc.
TEST_F(QuickCustomizationTest, EscDuringADragAndThePopupOfAnEmptyView) {
  View->OptionsCustomize()->SetItemsQuickCustomizationReordering(qcrEnabled);
  Open();
  ASSERT_TRUE(Shown());
  const std::vector<std::string> Before = Order();
  const TPoint From = QuickEntryPoint(Popup(), 0), To = QuickEntryLowerPoint(Popup(), 3);
  Display.MouseDown(From.X, From.Y);
  Pump();
  Display.MouseMove(From.X, From.Y + 8);
  Pump();
  Display.MouseMove(To.X, To.Y);
  Pump();
  EXPECT_EQ(4, QuickDragItemIndex(Popup()));
  Press(VK_ESCAPE);
  EXPECT_TRUE(Shown());
  EXPECT_EQ(-1, QuickDragItemIndex(Popup()));
  Display.MouseMove(To.X, To.Y + 2);
  Pump();
  Display.MouseUp(To.X, To.Y + 2);
  Pump();
  EXPECT_EQ(Before, Order());
  Press(VK_ESCAPE);
  EXPECT_FALSE(Shown());
  Wait(1000);

  while (View->ItemCount() > 0) Free(View->Items(0));
  Pump();
  Open();
  ASSERT_TRUE(Shown());
  EXPECT_TRUE(QuickEntries(Popup()).empty());
  const TRect B = QuickScreenBounds(Popup());
  Display.MouseDown(B.Left + 3, B.Top + 3);
  Pump();
  Display.MouseMove(B.Left + 3, B.Top + 12);
  Pump();
  EXPECT_EQ(-1, QuickDragItemIndex(Popup()));
  Display.MouseUp(B.Left + 3, B.Top + 12);
  Pump();
  Press(VK_ESCAPE);
  EXPECT_FALSE(Shown());
}

// The popup in the standard look: one column hidden, the drop place of a drag
// marked by the two arrows.
TEST_F(QuickCustomizationTest, TheQuickCustomizationPopupPicture) {
  View->OptionsCustomize()->SetItemsQuickCustomizationReordering(qcrEnabled);
  Column("T0")->SetVisible(false);
  Open();
  ASSERT_TRUE(Shown());
  const TPoint From = QuickEntryPoint(Popup(), 4), To = QuickEntryPoint(Popup(), 1);
  Display.MouseDown(From.X, From.Y);
  Pump();
  Display.MouseMove(From.X, From.Y - 10);
  Pump();
  Display.MouseMove(To.X, To.Y - 3);
  Pump();
  ASSERT_EQ(1, QuickDragItemIndex(Popup()));
  Display.Compose();
  const TRect R = QuickScreenBounds(Popup());
  testing_support::ExpectRegionMatchesReference(
      Display.Pixels().data(), Display.Width(), R.Left, R.Top, R.Width(), R.Height(),
      std::string(CL_SOURCE_DIR) + "/tests/lib/grid/reference/grid-quick-customization.png",
      "grid-quick-customization");
  Press(VK_ESCAPE);
}

// The popup in several columns, its lower right corner: the last column's
// entries, their 10-pixel margin and the frame, no vertical scroll bar over
// them.
TEST_F(QuickCustomizationTest, TheQuickCustomizationPopupInColumnsPicture) {
  for (Integer I = 6; I < View->ItemCount(); ++I) View->Items(I)->SetCaption(LongCaption(I));
  for (int I = 0; I < 90; ++I) AddColumn(LongCaption(I));
  Open();
  ASSERT_TRUE(Shown());
  ASSERT_GE(QuickColumns(Popup()), 2);
  Display.MouseMove(0, 0);
  Pump();
  Display.Compose();
  const TRect B = QuickScreenBounds(Popup());
  const TRect R{B.Right - 120, B.Bottom - 80, B.Right, B.Bottom};
  testing_support::ExpectRegionMatchesReference(
      Display.Pixels().data(), Display.Width(), R.Left, R.Top, R.Width(), R.Height(),
      std::string(CL_SOURCE_DIR) + "/tests/lib/grid/reference/grid-quick-customization-columns.png",
      "grid-quick-customization-columns");
  Press(VK_ESCAPE);
}

}  // namespace
