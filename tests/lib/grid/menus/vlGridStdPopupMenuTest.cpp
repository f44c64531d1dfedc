// The built-in grid menus on the headless screen, opened by real right
// clicks and the menu key and worked by the keys: the header menu's items
// and commands (sorting, grouping, footers, alignment), the footer menu by
// the value's kind, the group-row menu, OnMenuItemClick, the command acting
// on the place the menu opened for, the texts, and a picture of the header
// menu with its Alignment sub-menu open.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "lib/foundation/nbCore.h"
#include "lib/editors/framework/vlEditProperties.h"
#include "lib/grid/records/vlGridRecordViewRecords.h"
#include "platform/classes/Lists.h"
#include "platform/classes/WeakRef.h"
#include "platform/rtl/Finally.h"
#include "tests/lib/foundation/ReferencePicture.h"
#include "tests/lib/grid/menus/GridMenusFixture.h"
#include "tests/support/ReferencePictures.h"

namespace {

using namespace gridmenustest;
using Lines = std::vector<std::string>;

TEST(GridMenuTextsTest, TheTwentySixTextsRegisterAsTheirProduct) {
  TnbResourceStringsRepository* Repository = nbResourceStringsRepository();
  const Integer Index = Repository->GetProductIndexByName(u"vlGridPopupMenu");
  ASSERT_GE(Index, 0);
  TnbProductResourceStrings* Product = Repository->Products(Index);
  const struct {
    const char16_t* Name;
    const char16_t* Text;
  } Texts[] = {
      {u"vlSGridNone", u"None"},
      {u"vlSGridSortColumnAsc", u"Sort Ascending"},
      {u"vlSGridSortColumnDesc", u"Sort Descending"},
      {u"vlSGridClearSorting", u"Clear Sorting"},
      {u"vlSGridGroupByThisField", u"Group By This Field"},
      {u"vlSGridRemoveThisGroupItem", u"Remove from grouping"},
      {u"vlSGridGroupByBox", u"Group By Box"},
      {u"vlSGridAlignmentSubMenu", u"Alignment"},
      {u"vlSGridAlignLeft", u"Align Left"},
      {u"vlSGridAlignRight", u"Align Right"},
      {u"vlSGridAlignCenter", u"Align Center"},
      {u"vlSGridRemoveColumn", u"Remove This Column"},
      {u"vlSGridFieldChooser", u"Field Chooser"},
      {u"vlSGridBestFit", u"Best Fit"},
      {u"vlSGridBestFitAllColumns", u"Best Fit (all columns)"},
      {u"vlSGridShowFooter", u"Footer"},
      {u"vlSGridShowGroupFooter", u"Group Footers"},
      {u"vlSGridNoneMenuItem", u"None"},
      {u"vlSGridSumMenuItem", u"Sum"},
      {u"vlSGridMinMenuItem", u"Min"},
      {u"vlSGridMaxMenuItem", u"Max"},
      {u"vlSGridCountMenuItem", u"Count"},
      {u"vlSGridAvgMenuItem", u"Average"},
      {u"vlSGridSortByGroupValues", u"Sort by Group Value"},
      {u"vlSGridSortBySummaryCaption", u"Sort by Group Summary:"},
      {u"vlSGridSortBySummary", u"%s for %s"},
  };
  ASSERT_EQ(Product->ResStringsCount(), 26);
  for (const auto& T : Texts) {
    const Integer I = Product->GetIndexByName(T.Name);
    ASSERT_GE(I, 0) << UTF16ToUTF8(T.Name);
    EXPECT_EQ(Product->Values(I), String(T.Text));
  }
}

class GridStdMenusTest : public GridMenusFixture {
 protected:
  std::vector<std::string> HeaderItems(TvlGridColumn* AColumn) {
    return ItemsShownBy([&] { RightClick(HeaderPoint(AColumn)); });
  }
  void ChooseInHeader(TvlGridColumn* AColumn, const std::string& ACaption) {
    Choose([&] { RightClick(HeaderPoint(AColumn)); }, ACaption);
  }
  void ChooseInFooter(TvlGridColumn* AColumn, const std::string& ACaption) {
    Choose([&] { RightClick(FooterPoint(AColumn)); }, ACaption);
  }
  std::vector<TvlSummaryKind> FooterKinds(TvlGridColumn* AColumn) {
    std::vector<TvlSummaryKind> Kinds;
    TvlDataSummaryItems* Items = DC()->Summary()->FooterSummaryItems();
    for (Integer I = 0; I < Items->Count(); ++I)
      if (Items->Items(I)->ItemLink() == AColumn) Kinds.push_back(Items->Items(I)->Kind());
    return Kinds;
  }
};

// --- The header menu ---

TEST_F(GridStdMenusTest, TheHeaderMenusItemsFollowTheViewAndTheColumn) {
  // Each case starts from the view as made: group-by box shown, footer and
  // group footers hidden, nothing sorted or grouped.
  auto Reset = [&] {
    Sehir->SetSortOrder(soNone);
    SeriNo->SetGroupIndex(-1);
    View->OptionsView()->SetFooter(false);
    View->OptionsView()->SetGroupByBox(true);
    View->OptionsView()->SetGroupFooters(gfInvisible);
    View->OptionsCustomize()->SetItemSorting(true);
    View->OptionsCustomize()->SetItemGrouping(true);
    View->OptionsCustomize()->SetColumnHorzSizing(true);
    Sehir->SetPropertiesClass(nullptr);
    Sehir->SetVisibleForCustomization(true);
  };
  struct TCase {
    const char* Name;
    std::function<void()> Arrange;
    Lines Expected;
  } const Cases[] = {
      {"plain column",
       [] {},
       {"Sort Ascending", "Sort Descending", "Clear Sorting disabled", "-", "Group By This Field",
        "Group By Box checked", "-", "Footer", "Group Footers disabled", "-", "Remove This Column",
        "Field Chooser", "-", "Alignment hidden", "  Align Left disabled", "  Align Right disabled",
        "  Align Center disabled", "Best Fit", "-", "Best Fit (all columns)"}},
      {"sorted, grouped elsewhere, footers on, box off, own properties",
       [&] {
         Sehir->SetSortOrder(soAscending);
         SeriNo->SetGroupIndex(0);
         View->OptionsView()->SetFooter(true);
         View->OptionsView()->SetGroupByBox(false);
         View->OptionsView()->SetGroupFooters(gfAlwaysVisible);
         Sehir->SetPropertiesClassName(u"TvlTextEditProperties");
       },
       {"Sort Ascending checked", "Sort Descending", "Clear Sorting", "-", "Group By This Field", "Group By Box",
        "-", "Footer checked", "Group Footers checked", "-", "Remove This Column", "Field Chooser", "-",
        "Alignment", "  Align Left checked", "  Align Right", "  Align Center", "Best Fit", "-",
        "Best Fit (all columns)"}},
      {"nothing may be customized",
       [&] {
         View->OptionsCustomize()->SetItemSorting(false);
         View->OptionsCustomize()->SetItemGrouping(false);
         View->OptionsCustomize()->SetColumnHorzSizing(false);
         Sehir->SetVisibleForCustomization(false);
       },
       {"Sort Ascending hidden disabled", "Sort Descending hidden disabled", "Clear Sorting hidden disabled", "-",
        "Group By This Field hidden disabled", "Group By Box hidden checked", "-", "Footer",
        "Group Footers hidden disabled", "-", "Remove This Column hidden", "Field Chooser", "-",
        "Alignment hidden", "  Align Left disabled", "  Align Right disabled", "  Align Center disabled",
        "Best Fit hidden disabled", "-", "Best Fit (all columns) hidden"}},
  };
  for (const TCase& C : Cases) {
    Reset();
    C.Arrange();
    Pump();
    EXPECT_EQ(HeaderItems(Sehir), C.Expected) << C.Name;
  }
}

// Sort Ascending sorts by this column only: other sorting goes, grouping stays.
TEST_F(GridStdMenusTest, SortAscendingSortsByThisColumnOnlyAndKeepsTheGrouping) {
  // The orders the data controller gives the column sorted each way.
  Sehir->SetSortOrder(soAscending);
  Pump();
  const Lines Ascending = Cities();
  Sehir->SetSortOrder(soDescending);
  Pump();
  ASSERT_NE(Cities(), Ascending);
  ChooseInHeader(Sehir, "Sort Ascending");
  EXPECT_EQ(Sehir->SortOrder(), soAscending);
  EXPECT_EQ(Cities(), Ascending);
  ChooseInHeader(Kredi, "Sort Descending");
  EXPECT_EQ(Kredi->SortOrder(), soDescending);
  EXPECT_EQ(Sehir->SortOrder(), soNone);
  ChooseInHeader(Kredi, "Clear Sorting");
  EXPECT_EQ(View->SortedItemCount(), 0);

  SeriNo->SetGroupIndex(0);
  SeriNo->SetSortOrder(soDescending);
  Kredi->SetSortOrder(soAscending);
  Pump();
  ChooseInHeader(Sehir, "Sort Ascending");
  EXPECT_EQ(SeriNo->GroupIndex(), 0);
  EXPECT_EQ(SeriNo->SortOrder(), soDescending);
  EXPECT_EQ(Kredi->SortOrder(), soNone);
  EXPECT_EQ(Sehir->SortOrder(), soAscending);
}

TEST_F(GridStdMenusTest, GroupingAndUngroupingFromTheHeaderMenu) {
  View->OptionsCustomize()->SetColumnHidingOnGrouping(false);
  // On an ungrouped column the command shows the box and groups by it.
  View->OptionsView()->SetGroupByBox(false);
  ChooseInHeader(Sehir, "Group By This Field");
  EXPECT_EQ(Sehir->GroupIndex(), 0);
  EXPECT_TRUE(View->OptionsView()->GroupByBox());
  // The next column becomes the last grouping level.
  Sehir->SetGroupIndex(-1);
  View->OptionsView()->SetGroupByBox(false);
  Sehir->SetGroupIndex(0);
  View->OptionsView()->SetGroupByBox(true);
  Pump();
  ChooseInHeader(SeriNo, "Group By This Field");
  EXPECT_EQ(Sehir->GroupIndex(), 0);
  EXPECT_EQ(SeriNo->GroupIndex(), 1);
  // A grouped column still in the header offers to leave the grouping.
  SeriNo->SetGroupIndex(-1);
  Pump();
  const Lines Items = HeaderItems(Sehir);
  ASSERT_GT(Items.size(), 4u);
  EXPECT_EQ(Items[4], "Remove from grouping");
  ChooseInHeader(Sehir, "Remove from grouping");
  EXPECT_EQ(Sehir->GroupIndex(), -1);
  EXPECT_EQ(View->GroupedColumnCount(), 0);
}

TEST_F(GridStdMenusTest, GroupFootersSwitchOffAndBackToTheModeInUseBefore) {
  SeriNo->SetGroupIndex(0);
  View->OptionsView()->SetGroupFooters(gfVisibleWhenExpanded);
  Pump();
  ChooseInHeader(Sehir, "Group Footers");
  EXPECT_EQ(View->OptionsView()->GroupFooters(), gfInvisible);
  ChooseInHeader(Sehir, "Group Footers");
  EXPECT_EQ(View->OptionsView()->GroupFooters(), gfVisibleWhenExpanded);
  // The box and the footer toggle through the operation helper.
  for (const Boolean Shown : {false, true}) {
    ChooseInHeader(Sehir, "Group By Box");
    EXPECT_EQ(View->OptionsView()->GroupByBox(), Shown);
    ChooseInHeader(Sehir, "Footer");
    EXPECT_EQ(View->OptionsView()->Footer(), !Shown);
  }
}

TEST_F(GridStdMenusTest, AlignmentAndRemovingAColumn) {
  Sehir->SetPropertiesClassName(u"TvlTextEditProperties");
  Pump();
  ChooseInHeader(Sehir, "Alignment/Align Right");
  EXPECT_EQ(Sehir->Properties()->Alignment()->Horz(), taRightJustify);
  ChooseInHeader(Sehir, "Remove This Column");
  EXPECT_FALSE(Sehir->Visible());
}

// --- The footer menu ---

TEST_F(GridStdMenusTest, TheFooterMenuFollowsTheValuesKind) {
  View->OptionsView()->SetFooter(true);
  Pump();
  const std::vector<std::pair<TvlGridColumn*, Lines>> Cases = {
      {SeriNo, {"Sum", "Min", "Max", "Count", "Average", "-", "None checked"}},
      {Kredi, {"Sum", "Min", "Max", "Count", "Average", "-", "None checked"}},
      {Tarih, {"Sum disabled", "Min", "Max", "Count", "Average disabled", "-", "None checked"}},
      {Sehir, {"Sum disabled", "Min disabled", "Max disabled", "Count", "Average disabled", "-", "None checked"}},
  };
  for (const auto& C : Cases) {
    TvlGridColumn* Column = C.first;
    EXPECT_EQ(ItemsShownBy([&] { RightClick(FooterPoint(Column)); }), C.second) << UTF16ToUTF8(Column->Caption());
  }
}

TEST_F(GridStdMenusTest, FooterSummaryKindsSwitchOrToggleWithSeveralPerColumn) {
  View->OptionsView()->SetFooter(true);
  Pump();
  // One summary per column: a kind replaces the other; None removes it.
  ChooseInFooter(Kredi, "Sum");
  EXPECT_EQ(FooterKinds(Kredi), (std::vector<TvlSummaryKind>{skSum}));
  ChooseInFooter(Kredi, "Max");
  EXPECT_EQ(FooterKinds(Kredi), (std::vector<TvlSummaryKind>{skMax}));
  const Lines Shown = ItemsShownBy([&] { RightClick(FooterPoint(Kredi)); });
  ASSERT_EQ(Shown.size(), 7u);
  EXPECT_EQ(Shown[2], "Max checked");
  ChooseInFooter(Kredi, "None");
  EXPECT_TRUE(FooterKinds(Kredi).empty());
  // Several per column: a kind toggles; None removes them all.
  View->OptionsView()->SetFooterMultiSummaries(true);
  Pump();
  ChooseInFooter(Kredi, "Sum");
  ChooseInFooter(Kredi, "Count");
  EXPECT_EQ(FooterKinds(Kredi), (std::vector<TvlSummaryKind>{skSum, skCount}));
  ChooseInFooter(Kredi, "Sum");
  EXPECT_EQ(FooterKinds(Kredi), (std::vector<TvlSummaryKind>{skCount}));
  ChooseInFooter(Kredi, "None");
  EXPECT_TRUE(FooterKinds(Kredi).empty());
}

// A group footer shows its grouping level's summaries (here a summary group
// linked to the grouped column, not the default group summaries): the footer
// menu's checks and commands are about those.
TEST_F(GridStdMenusTest, TheGroupFooterMenuWorksOnTheSummariesThatFooterShows) {
  SeriNo->SetGroupIndex(0);
  View->OptionsView()->SetGroupFooters(gfAlwaysVisible);
  TvlDataSummaryGroup* ForSeriNo = DC()->Summary()->SummaryGroups()->Add();
  ForSeriNo->Links()->Add()->SetItemLink(SeriNo);
  ForSeriNo->SummaryItems()->Add(static_cast<TObject*>(Kredi), spFooter, skSum);
  Pump();
  const Lines Shown = ItemsShownBy([&] { RightClick(FooterPoint(Kredi, true)); });
  ASSERT_EQ(Shown.size(), 7u);
  EXPECT_EQ(Shown[0], "Sum checked");
  EXPECT_EQ(Shown[6], "None");
  Choose([&] { RightClick(FooterPoint(Kredi, true)); }, "Max");
  TvlDataSummaryItems* Items = ForSeriNo->SummaryItems();
  ASSERT_EQ(Items->Count(), 1);
  EXPECT_EQ(Items->Items(0)->Kind(), skMax);
  EXPECT_EQ(DC()->Summary()->DefaultGroupSummaryItems()->Count(), 0);
}

// --- The group-row menu ---

TEST_F(GridStdMenusTest, TheGroupRowMenuSortsGroupsByValueOrSummary) {
  SeriNo->SetGroupIndex(0);
  TvlDataGroupSummaryItems* Items = DC()->Summary()->DefaultGroupSummaryItems();
  TvlDataSummaryItem* Sum = Items->Add(static_cast<TObject*>(Kredi), spGroup, skSum);
  Items->Add(static_cast<TObject*>(Kredi), spGroup, skCount);
  auto* Hidden = static_cast<TvlGridTableSummaryItem*>(Items->Add(static_cast<TObject*>(Kredi), spGroup, skMax));
  Hidden->SetVisibleForCustomization(false);
  View->Controller()->SetFocusedRecordIndex(0);
  Pump();
  ASSERT_TRUE(Is<TvlGridGroupRow>(View->Controller()->FocusedRecord()));
  const Lines Expected{"Sort by Group Value checked", "-", "Sort by Group Summary:", "   Sum for Kredi",
                       "   Count for Kredi"};
  EXPECT_EQ(ItemsShownBy([&] { MenuKey(); }), Expected);
  EXPECT_EQ(Menu->HitType(), gvhtRecord);
  Choose([&] { MenuKey(); }, "   Sum for Kredi");
  EXPECT_TRUE(Sum->Sorted());
  const Lines Shown = ItemsShownBy([&] { MenuKey(); });
  ASSERT_EQ(Shown.size(), 5u);
  EXPECT_EQ(Shown[3], "   Sum for Kredi checked");
  Choose([&] { MenuKey(); }, "Sort by Group Value");
  EXPECT_FALSE(Sum->Sorted());
  // A data row has no group-row menu.
  View->ViewData()->Expand(true);
  View->Controller()->SetFocusedRecordIndex(1);
  ASSERT_FALSE(Is<TvlGridGroupRow>(View->Controller()->FocusedRecord()));
  Pump();
  EXPECT_TRUE(ItemsShownBy([&] { MenuKey(); }).empty());
}

// The rows are made anew while the group-row menu shows (a record added
// meanwhile): "Sort by Group Value" still acts on the group level the menu
// was opened for, and reads nothing of the row that went.
TEST_F(GridStdMenusTest, GroupRowsMadeAnewWhileTheMenuShowsLeaveItsCommandsWorking) {
  SeriNo->SetGroupIndex(0);
  TvlDataGroupSummaryItems* Items = DC()->Summary()->DefaultGroupSummaryItems();
  TvlDataSummaryItem* Sum = Items->Add(static_cast<TObject*>(Kredi), spGroup, skSum);
  Sum->SetSorted(true);
  View->Controller()->SetFocusedRecordIndex(0);
  Pump();
  ASSERT_TRUE(Is<TvlGridGroupRow>(View->Controller()->FocusedRecord()));
  TvlCustomGridRecord* Before = View->ViewData()->Rows(0);
  TvlCustomGridRecord* After = nullptr;
  Script->OnShow = [&](TPopupMenu*) {
    const Integer Rec = DC()->AppendRecord();
    DC()->SetValue(Rec, 0, 5);
    DC()->SetValue(Rec, 3, Variant(1.0));
    View->ViewData()->Collapse(true);
    After = View->ViewData()->Rows(0);
    Display.KeyPress(win::VK_DOWN);  // Sort by Group Value
    Display.KeyPress(win::VK_RETURN);
  };
  MenuKey();
  Pump();
  Script->OnShow = nullptr;
  EXPECT_NE(After, Before) << "the rows were not made anew";
  EXPECT_FALSE(Sum->Sorted());
}

// --- Commands and OnMenuItemClick ---

class TClicks : public TObject {
  CL_CLASS(TClicks, TObject)
 public:
  enum TMode { mRun, mCancel, mReplace, mRunAndRead } Mode = mRun;
  int Own = 0;
  Integer Params = -1;
  std::function<void()> During;
  void Click(TObject* Sender, TvlCustomGridHitTest*, TNotifyEvent& AHandler, TList* AParams, Boolean& AHandled) {
    if (During) During();
    switch (Mode) {
      case mRun:
        break;
      case mCancel:
        AHandled = false;
        break;
      case mReplace:
        AHandler = TNotifyEvent(this, &TClicks::OwnCommand);
        break;
      case mRunAndRead:
        AHandler(Sender);
        Params = AParams->Count();
        AHandled = false;
        break;
    }
  }
  void OwnCommand(TObject*) { ++Own; }
};
CL_IMPLEMENT_CLASS(TClicks)

TEST_F(GridStdMenusTest, OnMenuItemClickMayCancelOrReplaceTheCommand) {
  TClicks* Clicks = New<TClicks>();
  Finally FreeClicks([&] { Free(Clicks); });
  Menu->SetOnMenuItemClick(TvlGridPopupMenuItemClickProc(Clicks, &TClicks::Click));
  Clicks->Mode = TClicks::mCancel;
  ChooseInHeader(Sehir, "Sort Ascending");
  EXPECT_EQ(Sehir->SortOrder(), soNone);
  Clicks->Mode = TClicks::mReplace;
  ChooseInHeader(Sehir, "Sort Ascending");
  EXPECT_EQ(Sehir->SortOrder(), soNone);
  EXPECT_EQ(Clicks->Own, 1);
  // A footer command hands out the summary item it made.
  View->OptionsView()->SetFooter(true);
  Pump();
  Clicks->Mode = TClicks::mRunAndRead;
  ChooseInFooter(Kredi, "Sum");
  EXPECT_EQ(Clicks->Params, 1);
  EXPECT_EQ(FooterKinds(Kredi), (std::vector<TvlSummaryKind>{skSum}));
}

// The command runs after the menu closed; by then a mouse move (or another
// grid) may have asked for a hit test of the same class. It still acts on
// the column the menu was opened for.
TEST_F(GridStdMenusTest, TheCommandActsOnThePlaceTheMenuOpenedFor) {
  TClicks* Clicks = New<TClicks>();
  Finally FreeClicks([&] { Free(Clicks); });
  Menu->SetOnMenuItemClick(TvlGridPopupMenuItemClickProc(Clicks, &TClicks::Click));
  const TPoint Other = HeaderPoint(SeriNo);
  Clicks->During = [&] {
    MoveTo(View->Site(), Other.X, Other.Y);
    auto* H = dynamic_cast<TvlGridColumnHeaderHitTest*>(ViewInfo()->GetHitTest(Other.X, Other.Y));
    ASSERT_NE(nullptr, H);
    EXPECT_EQ(H->Column(), SeriNo);
  };
  ChooseInHeader(Sehir, "Sort Descending");
  EXPECT_EQ(Sehir->SortOrder(), soDescending);
  EXPECT_EQ(SeriNo->SortOrder(), soNone);
}

// A handler that frees the grid popup menu (with its built-in menus and
// their operations) ends the command; nothing of theirs is touched after.
TEST_F(GridStdMenusTest, AHandlerFreeingTheGridPopupMenuEndsTheCommand) {
  TClicks* Clicks = New<TClicks>();
  Finally FreeClicks([&] { Free(Clicks); });
  Menu->SetOnMenuItemClick(TvlGridPopupMenuItemClickProc(Clicks, &TClicks::Click));
  TWeakRef<TComponent> Alive(Menu);
  Clicks->During = [&] { Free(Menu); };
  ChooseInHeader(Sehir, "Sort Ascending");
  EXPECT_EQ(Alive.Get(), nullptr);
  EXPECT_EQ(Sehir->SortOrder(), soNone);
  EXPECT_EQ(vlActiveGridPopupMenu(), nullptr);
  Menu = nullptr;
}

// Switches the built-in menus off (freeing them, their items and their
// operations) from the handler a case names.
class TSwitchOff : public TObject {
  CL_CLASS(TSwitchOff, TObject)
 public:
  TvlGridPopupMenu* Menu{};
  void Before(TComponent*, TvlCustomGridHitTest*, Integer, Integer, Boolean&) { Off(); }
  void Click(TObject*, TvlCustomGridHitTest*, TNotifyEvent&, TList*, Boolean&) { Off(); }
  void PosChanged(TvlGridTableView*, TvlGridColumn*) { Off(); }
  void Off() { Menu->SetUseBuiltInPopupMenus(false); }
};
CL_IMPLEMENT_CLASS(TSwitchOff)

// A handler may free the very menu that is showing or working: from the
// grid popup menu's OnPopup (before the menu shows), from OnMenuItemClick
// (before the command runs) and from an event the command itself fires.
// Nothing of the freed menu runs after; the request still counts handled.
TEST_F(GridStdMenusTest, AHandlerFreeingTheBuiltInMenusEndsThePopupOrTheCommand) {
  enum TWhere { wOnPopup, wOnMenuItemClick, wCommandEvent };
  const struct {
    TWhere Where;
    const char* Caption;
  } Cases[] = {{wOnPopup, "Sort Ascending"}, {wOnMenuItemClick, "Sort Ascending"}, {wCommandEvent, "Group By This Field"}};
  for (const auto& C : Cases) {
    SCOPED_TRACE(int(C.Where));
    Menu->SetUseBuiltInPopupMenus(true);
    for (TvlPopupMenuClass K : {TvlPopupMenuClass(ClassOf<TvlGridStdHeaderMenu>()),
                                TvlPopupMenuClass(ClassOf<TvlGridStdFooterMenu>()),
                                TvlPopupMenuClass(ClassOf<TvlGridStdGroupRowMenu>())})
      BuiltIn(K)->SetOnPopup(TNotifyEvent(Script, &TMenuScript::Popup));
    TSwitchOff* Switch = New<TSwitchOff>();
    Finally FreeSwitch([&] { Free(Switch); });
    Switch->Menu = Menu;
    Menu->SetOnPopup(C.Where == wOnPopup ? TvlGridBeforePopupProc(Switch, &TSwitchOff::Before)
                                         : TvlGridBeforePopupProc());
    Menu->SetOnMenuItemClick(C.Where == wOnMenuItemClick
                                 ? TvlGridPopupMenuItemClickProc(Switch, &TSwitchOff::Click)
                                 : TvlGridPopupMenuItemClickProc());
    View->SetOnColumnPosChanged(C.Where == wCommandEvent ? TvlGridColumnEvent(Switch, &TSwitchOff::PosChanged)
                                                         : TvlGridColumnEvent());
    const int ShownBefore = Script->Shown;
    ChooseInHeader(Sehir, C.Caption);
    EXPECT_EQ(Menu->GetBuiltInPopupMenuByClass(ClassOf<TvlGridStdHeaderMenu>()), nullptr);
    if (C.Where == wOnPopup) {
      EXPECT_EQ(Script->Shown, ShownBefore);
      EXPECT_EQ(Sehir->SortOrder(), soNone);
    } else if (C.Where == wOnMenuItemClick) {
      EXPECT_EQ(Sehir->SortOrder(), soNone);
    } else {
      EXPECT_EQ(Sehir->GroupIndex(), 0);
    }
    Menu->SetOnPopup(TvlGridBeforePopupProc());
    Menu->SetOnMenuItemClick(TvlGridPopupMenuItemClickProc());
    View->SetOnColumnPosChanged(TvlGridColumnEvent());
  }
}

// The column a header menu was opened for is freed while the menu shows:
// the command chosen then does nothing, and reads nothing of the column.
TEST_F(GridStdMenusTest, AColumnFreedWhileItsMenuShowsLeavesTheCommandWithNothingToDo) {
  const struct {
    TvlGridColumn** Doomed;
    const char* Caption;
  } Cases[] = {{&Sehir, "Sort Ascending"}, {&Tarih, "Group By This Field"}, {&Kredi, "Remove This Column"},
               {&SeriNo, "Best Fit"}};
  Integer Left = View->ColumnCount();
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Caption);
    TvlGridColumn* Doomed = *C.Doomed;
    const TPoint P = HeaderPoint(Doomed);
    Script->OnShow = [&](TPopupMenu* M) {
      Free(Doomed);
      *C.Doomed = nullptr;
      // The keys choose the item by its place among the items shown.
      int Steps = 0;
      for (Integer I = 0; I < M->Items()->Count(); ++I) {
        TMenuItem* It = M->Items()->Items(I);
        if (!It->Visible() || It->IsLine()) continue;
        ++Steps;
        if (UTF16ToUTF8(It->Caption()) == C.Caption) break;
      }
      for (int K = 0; K < Steps; ++K) Display.KeyPress(win::VK_DOWN);
      Display.KeyPress(win::VK_RETURN);
    };
    RightClick(P);
    Pump();
    Script->OnShow = nullptr;
    EXPECT_EQ(View->ColumnCount(), --Left);
    EXPECT_EQ(View->GroupedColumnCount(), 0);
    EXPECT_EQ(View->SortedItemCount(), 0);
  }
}

// A second context request while a built-in menu shows (a timer, another
// grid's menu) is not handled and leaves the place the open menu works on:
// here the menu key over the focused data cell, which has no menu.
TEST_F(GridStdMenusTest, ASecondRequestWhileAMenuShowsLeavesTheOpenMenusPlace) {
  View->Controller()->SetFocusedRecordIndex(0);
  Pump();
  Boolean SecondHandled = true;
  int Shows = 0;
  Script->OnShow = [&](TPopupMenu*) {
    if (++Shows > 1) return;
    SecondHandled = Menu->ContextPopup(true);
    // The first item: Sort Ascending.
    Display.KeyPress(win::VK_DOWN);
    Display.KeyPress(win::VK_RETURN);
  };
  RightClick(HeaderPoint(Sehir));
  Pump();
  Script->OnShow = nullptr;
  EXPECT_EQ(Shows, 1);
  EXPECT_FALSE(SecondHandled);
  EXPECT_EQ(Sehir->SortOrder(), soAscending);
}

// --- The picture ---

// The header menu with its Alignment sub-menu open: glyph boxes with images,
// the check marks, grayed items, separators, the selection and the arrow.
TEST_F(GridStdMenusTest, TheHeaderMenuWithItsSubMenuPicture) {
  if (!foundation_test::ReferenceFontAvailable()) GTEST_SKIP() << "the fixed test font is not installed";
  foundation_test::TReferenceFont Font;
  Sehir->SetPropertiesClassName(u"TvlTextEditProperties");
  Sehir->SetSortOrder(soAscending);
  View->OptionsView()->SetFooter(true);
  Pump();
  std::vector<uint32_t> Pixels;
  TRect Area{};
  struct TCapture : TObject {
    std::function<void()> Run;
    void Timer(TMessage& M) {
      if (M.Msg == win::WM_TIMER) {
        win::KillTimer(Wnd, 1);
        Run();
      } else {
        M.Result = win::DefWindowProcW(Wnd, M.Msg, M.WParam, M.LParam);
      }
    }
    win::HWND Wnd{};
  } Capture;
  Capture.Wnd = win::AllocateHWnd(TWndMethod(&Capture, &TCapture::Timer));
  Finally FreeWnd([&] { win::DeallocateHWnd(Capture.Wnd); });
  Capture.Run = [&] {
    // The menu and its sub-menu, on white: what lies beside them is the grid's.
    std::vector<TRect> Menus;
    win::EnumWindows(
        [](win::HWND h, win::LPARAM p) -> win::BOOL {
          win::WCHAR Class[32];
          if (win::GetClassNameW(h, Class, 32) && String(Class) == u"#32768" && win::IsWindowVisible(h)) {
            win::UpdateWindow(h);
            win::RECT R;
            win::GetWindowRect(h, &R);
            reinterpret_cast<std::vector<TRect>*>(p)->push_back(R);
          }
          return win::TRUE;
        },
        reinterpret_cast<win::LPARAM>(&Menus));
    ASSERT_EQ(Menus.size(), 2u) << "the sub-menu is not open";
    Area = Menus[0];
    for (const TRect& R : Menus)
      Area = TRect{std::min(Area.Left, R.Left), std::min(Area.Top, R.Top), std::max(Area.Right, R.Right),
                   std::max(Area.Bottom, R.Bottom)};
    Display.Compose();
    for (int y = Area.Top; y < Area.Bottom; ++y)
      for (int x = Area.Left; x < Area.Right; ++x) {
        const bool InMenu = std::any_of(Menus.begin(), Menus.end(), [&](const TRect& R) {
          return x >= R.Left && x < R.Right && y >= R.Top && y < R.Bottom;
        });
        Pixels.push_back(InMenu ? Display.Pixels()[size_t(y) * size_t(Display.Width()) + size_t(x)] : 0xFFFFFFFFu);
      }
    Display.KeyPress(win::VK_ESCAPE);
    Display.KeyPress(win::VK_ESCAPE);
  };
  Script->OnShow = [&](TPopupMenu*) {
    // From the bottom: Best Fit (all columns), Best Fit, Alignment; open it.
    for (int K = 0; K < 3; ++K) Display.KeyPress(win::VK_UP);
    Display.KeyPress(win::VK_RIGHT);
    Display.KeyPress(win::VK_DOWN);
    win::SetTimer(Capture.Wnd, 1, win::USER_TIMER_MINIMUM, nullptr);
    win::AdvanceManualClock(50);
  };
  RightClick(HeaderPoint(Sehir));
  Script->OnShow = nullptr;
  ASSERT_FALSE(Pixels.empty());
  testing_support::ExpectMatchesReference(Pixels.data(), Area.Width(), Area.Height(),
                                          std::string(CL_SOURCE_DIR) + "/tests/lib/grid/reference/grid-header-menu.png",
                                          "grid-header-menu");
}

}  // namespace
