// The main window's log grid: the log table's sixteen columns with their
// captions and widths, the browse-only view over the data set with the
// style sheet's colours, and a load shown at once.
#include <gtest/gtest.h>

#include <functional>
#include <set>

#include "app/MainForm.h"
#include "lib/editors/buttons/vlNavigator.h"
#include "lib/foundation/vlGraphics.h"
#include "lib/foundation/vlStyles.h"
#include "lib/grid/menus/vlGridPopupMenu.h"
#include "lib/grid/menus/vlGridStdPopupMenu.h"
#include "lib/grid/table/vlGridDBTableView.h"
#include "lib/grid/table/vlGridTableRowsViewInfo.h"
#include "lib/grid/table/vlGridTableHeaderViewInfo.h"
#include "lib/grid/table/vlGridTableViewHitTests.h"
#include "lib/grid/table/vlGridTableViewInfo.h"
#include "lib/grid/table/vlGridTableViewStyles.h"
#include "lib/grid/table/vlGridTableViewController.h"
#include "lib/grid/core/vlGrid.h"
#include "lib/grid/core/vlGridLevel.h"
#include "platform/db/ADODB.h"
#include "platform/rtl/CodePages.h"
#include "platform/rtl/Finally.h"
#include "platform/vcl/Menus.h"
#include "tests/app/window/MainFormFixture.h"
#include "tests/support/ReferencePictures.h"

namespace mainform_test {
namespace {

constexpr TColor Rgb(int R, int G, int B) { return TColor(R | (G << 8) | (B << 16)); }

TEST_F(MainFormTest, TheLogGridShowsTheLogAndEveryLoadAtOnce) {
  AddLoads(3);
  Open();
  TvlGridDBTableView* view = Form->twGrid;
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(Form->lvGrid->GridView(), view);
  EXPECT_EQ(view->DataController()->DataSource(), Form->aSource);
  EXPECT_EQ(view->DataController()->KeyFieldNames(), u"Index");
  EXPECT_TRUE(view->DataController()->DataModeController()->SmartRefresh());

  struct Column {
    const char* Field;
    const char* Caption;
    Integer Width;
  };
  const Column columns[] = {
      {"Index", "Sıra", 29},
      {"Kontor", "Yüklenen Kontör", 100},
      {"SeriNo", "Seri No", 54},
      {"FaturaNo", "Fatura No", 62},
      {"T1", "T1 Tarifesi", 67},
      {"T2", "T2 Tarifesi", 67},
      {"T3", "T3 Tarifesi", 67},
      {"T4", "T4 Tarifesi", 67},
      {"T0", "T0 Tarifesi", 67},
      {"TarifeYapisi", "Tarife Yapısı", 77},
      {"CokluTarife", "Çoklu Tarife", 75},
      {"DusukAlarm", "Düşük Alarm Seviyesi", 128},
      {"TahsilatYeri", "Tahsilat Yeri", 77},
      {"YuklemeTS", "Yükleme Tarihi", 109},
      {"KartSeriNo", "Kart Seri Numarası", 111},
      {"CihazID", "Cihaz ID", 54},
  };
  ASSERT_EQ(view->ColumnCount(), 16);
  for (Integer i = 0; i < 16; ++i) {
    auto* column = dynamic_cast<TvlGridDBColumn*>(view->Columns(i));
    ASSERT_NE(column, nullptr) << i;
    EXPECT_EQ(UTF16ToUTF8(column->DataBinding()->FieldName()), columns[i].Field);
    EXPECT_EQ(UTF16ToUTF8(column->Caption()), columns[i].Caption);
    EXPECT_EQ(column->Width(), columns[i].Width) << columns[i].Field;
    EXPECT_NE(column->DataBinding()->Field(), nullptr) << columns[i].Field;
  }

  // browsed only
  EXPECT_FALSE(view->OptionsData()->Editing());
  EXPECT_FALSE(view->OptionsData()->Inserting());
  EXPECT_FALSE(view->OptionsData()->Deleting());
  EXPECT_FALSE(view->OptionsData()->DeletingConfirmation());
  EXPECT_TRUE(view->OptionsBehavior()->CellHints());
  EXPECT_TRUE(view->OptionsBehavior()->NavigatorHints());
  EXPECT_TRUE(view->OptionsBehavior()->IncSearch());
  EXPECT_TRUE(view->OptionsBehavior()->GoToNextCellOnEnter());
  EXPECT_TRUE(view->OptionsSelection()->CellMultiSelect());
  EXPECT_TRUE(view->OptionsView()->CellEndEllipsis());
  EXPECT_TRUE(view->OptionsView()->Footer());
  EXPECT_TRUE(view->OptionsView()->FooterMultiSummaries());
  EXPECT_TRUE(view->OptionsView()->GroupFooterMultiSummaries());
  EXPECT_EQ(view->OptionsView()->GroupFooters(), gfVisibleWhenExpanded);
  EXPECT_TRUE(view->OptionsView()->Indicator());
  EXPECT_EQ(view->OptionsView()->IndicatorWidth(), 24);
  EXPECT_TRUE(view->OptionsView()->Navigator());
  TvlCustomNavigatorButtons* nav = view->NavigatorButtons();
  for (Integer i = 0; i < nav->ButtonCount(); ++i) {
    const bool shown = i <= NBDI_LAST || i == NBDI_SAVEBOOKMARK || i == NBDI_GOTOBOOKMARK || i == NBDI_FILTER;
    EXPECT_EQ(nav->Buttons(i)->Visible(), shown) << "navigator button " << i;
  }

  // the built-in style sheet's colours reach the view
  TvlCustomStyleSheet* sheet = view->Styles()->StyleSheet();
  ASSERT_NE(sheet, nullptr);
  EXPECT_EQ(sheet->Caption(), u"Nimbosoft");
  TvlViewParams header{};
  view->Styles()->GetHeaderParams(view->Columns(1), header);
  EXPECT_EQ(header.Color, Rgb(49, 106, 197));
  EXPECT_EQ(header.TextColor, clWhite);
  ASSERT_NE(header.Font, nullptr);
  EXPECT_TRUE(header.Font->Style().Contains(fsBold));
  TvlViewParams content{};
  view->Styles()->GetContentParams(nullptr, view->Columns(1), content);
  EXPECT_EQ(content.Color, Rgb(217, 234, 247));
  EXPECT_EQ(content.TextColor, clBlack);
  TvlViewParams background{};
  view->Styles()->GetViewParams(vsBackground, nullptr, nullptr, background);
  EXPECT_EQ(background.Color, Rgb(164, 196, 235));

  // the log's rows, and a load shown at once
  EXPECT_EQ(view->DataController()->RecordCount(), 3);
  Plug();
  ClickLoad();
  ASSERT_EQ(Shown, std::vector<std::string>{Message(4)});
  ASSERT_EQ(view->DataController()->RecordCount(), 4);
  const Integer kontor = 1;  // the column of Kontor
  int hundreds = 0;  // the first load put in, and the card's (the settings' default credit)
  for (Integer r = 0; r < 4; ++r) hundreds += view->DataController()->GetDisplayText(r, kontor) == u"100";
  EXPECT_EQ(hundreds, 2);
}

// Drawn with the program's faces, the log's texts stand whole on one line:
// the headers ("Sıra" in its 29 pixels) and the rows, eight-digit serials
// in their 54-pixel column and the load's date and time included. With
// heights following content, a text broken over two lines would make its
// header or row taller than with one line each.
TEST_F(MainFormTest, TheLogsTextsStandWholeOnOneLine) {
  if (!testing_support::ProgramFontsInstalled()) GTEST_SKIP() << "Liberation Sans missing";
  AddLoads(3, 99999997);
  Open();
  TvlGridDBTableView* view = Form->twGrid;
  ASSERT_TRUE(view->OptionsView()->CellAutoHeight());
  ASSERT_TRUE(view->OptionsView()->HeaderAutoHeight());
  EXPECT_EQ(view->DataController()->GetDisplayText(2, 2), u"99999999");
  auto heights = [&] {
    Application->ProcessMessages();
    auto* info = static_cast<TvlGridTableViewInfo*>(view->ViewInfo());
    std::vector<int> h{info->HeaderViewInfo()->Items(0)->Bounds.Height()};
    for (Integer r = 0; r < 3; ++r) h.push_back(info->RecordsViewInfo()->Items(r)->Bounds.Height());
    return h;
  };
  const std::vector<int> following = heights();
  view->OptionsView()->SetCellAutoHeight(false);
  view->OptionsView()->SetHeaderAutoHeight(false);
  EXPECT_EQ(following, heights()) << "a header or row of several lines";
}

// After a load the log grid focuses the new load's row and shows it, in
// whatever order, grouping or filter the operator gave the grid (a
// collapsed group opens to show it); a second load moves the focus on to
// its own row. A filter that hides the load leaves no row focused (the data
// set stands on the load, which the view does not show).
// Each load is in the grid once and no row goes.
TEST_F(MainFormTest, ALoadIsFocusedAndShownInTheLogGrid) {
  AddLoads(40);  // credits 100, 125, ... : more rows than the grid shows
  Open();
  Plug();
  TvlGridDBTableView* view = Form->twGrid;
  TvlGridDBDataController* dc = view->DataController();
  auto* controller = dynamic_cast<TvlGridTableController*>(view->Controller());
  ASSERT_NE(controller, nullptr);
  TvlGridColumn* credit = view->Columns(1);
  struct Case {
    const char* What;
    std::function<void()> Arrange;
    bool Shown;  // the load passes the grid's filter
  };
  const Case cases[] = {
      {"as read", [] {}, true},
      {"sorted by credit, highest first", [&] { credit->SetSortOrder(soDescending); }, true},
      {"grouped by credit, the groups collapsed",
       [&] {
         credit->GroupBy(0);
         dc->Groups()->FullCollapse();
       },
       true},
      {"filtered to the load's credit",
       [&] {
         dc->Filter()->AddItem(nullptr, credit, foEqual, 100, u"100");
         dc->Filter()->SetActive(true);
       },
       true},
      {"filtered to another credit",
       [&] {
         dc->Filter()->AddItem(nullptr, credit, foEqual, 125, u"125");
         dc->Filter()->SetActive(true);
       },
       false},
  };
  auto focusedKey = [&] {
    const Integer r = dc->FocusedRecordIndex();
    return r < 0 ? std::string("none") : UTF16ToUTF8(dc->GetDisplayText(r, 0));
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.What);
    credit->SetGroupIndex(-1);
    credit->SetSortOrder(soNone);
    dc->Filter()->Clear();
    c.Arrange();
    dc->ChangeFocusedRowIndex(0);
    Pump();
    for (int load = 1; load <= 2; ++load) {
      SCOPED_TRACE(load == 1 ? "one load" : "two loads");
      Shown.clear();
      ClickLoad();
      ASSERT_EQ(Shown, std::vector<std::string>{Message(4)});
      Pump();
      const std::string logged = Query("select max(\"Index\") from log");
      // a collapsed group holding the load stays collapsed, its row focused
      const Integer focusedRow = dc->FocusedRowIndex();
      const bool groupRow = focusedRow >= 0 && dc->GetRowInfo(focusedRow).Level < dc->GroupingItemCount();
      if (groupRow && c.Shown)
        EXPECT_EQ(UTF16ToUTF8(dc->GetDisplayText(dc->GetRowInfo(focusedRow).RecordIndex, 1)), "100");
      else
        EXPECT_EQ(focusedKey(), c.Shown ? logged : "none");
      if (c.Shown) {
        const Integer row = dc->FocusedRowIndex();
        const Integer top = controller->TopRecordIndex();
        EXPECT_GE(row, top);
        EXPECT_LT(row, top + controller->GetVisibleRecordCount(top));
      }
      // every row of the log once
      ASSERT_EQ(std::to_string(dc->RecordCount()), Query("select count(*) from log"));
      std::set<std::string> keys;
      for (Integer r = 0; r < dc->RecordCount(); ++r) keys.insert(UTF16ToUTF8(dc->GetDisplayText(r, 0)));
      EXPECT_EQ(std::to_string(keys.size()), Query("select count(*) from log"));
      EXPECT_EQ(*keys.begin(), "1");
      EXPECT_TRUE(keys.count(logged));
    }
  }
}

// Counts the menus shown and closes each at once.
class TMenuWatch : public TObject {
  CL_CLASS(TMenuWatch, TObject)
 public:
  backend::THeadlessBackend* Display{};
  std::vector<std::string> FirstItems;
  int Shown = 0;
  void Popup(TObject* Sender) {
    ++Shown;
    TMenuItem* items = static_cast<TPopupMenu*>(Sender)->Items();
    for (Integer i = 0; i < items->Count() && i < 2; ++i)
      FirstItems.push_back(UTF16ToUTF8(items->Items(i)->Caption()));
    Display->KeyPress(win::VK_ESCAPE);
  }
};

}  // namespace
CL_IMPLEMENT_CLASS(TMenuWatch)
namespace {

TEST_F(MainFormTest, ARightClickOnAColumnHeaderShowsTheGridsBuiltInMenu) {
  AddLoads(2);
  Open();
  auto* menu = dynamic_cast<TvlGridPopupMenu*>(Form->FindComponent(u"GridPopupMenu"));
  ASSERT_NE(menu, nullptr);
  EXPECT_EQ(menu->Grid(), Form->Grid);
  TMenuWatch* watch = New<TMenuWatch>();
  Finally freeWatch([&] { Free(watch); });
  watch->Display = &Display;
  static_cast<TPopupMenu*>(menu->GetBuiltInPopupMenuByClass(ClassOf<TvlGridStdHeaderMenu>()))
      ->SetOnPopup(TNotifyEvent(watch, &TMenuWatch::Popup));

  TvlGridDBTableView* view = Form->twGrid;
  TWinControl* site = view->Site();
  site->Update();
  auto* info = static_cast<TvlCustomGridView*>(view)->ViewInfo();
  TPoint header{-1, -1};
  for (int y = 1; y < site->ClientHeight() && header.X < 0; y += 2)
    for (int x = 2; x < site->ClientWidth() && header.X < 0; x += 4)
      if (auto* hit = dynamic_cast<TvlGridColumnHeaderHitTest*>(info->GetHitTest(x, y)))
        if (hit->Column() == view->Columns(1)) header = TPoint{x, y};
  ASSERT_GE(header.X, 0) << "the header of Kontor is not on the screen";
  const TPoint p = site->ClientToScreen(header);
  Display.Click(p.X, p.Y, win::VK_RBUTTON);
  Pump();
  EXPECT_EQ(watch->Shown, 1);
  EXPECT_EQ(watch->FirstItems, (std::vector<std::string>{"Sort Ascending", "Sort Descending"}));
}

}  // namespace
}  // namespace mainform_test
