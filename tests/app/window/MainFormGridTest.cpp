// The main window's log grid: the log table's sixteen columns with their
// captions and widths, the browse-only view over the data set with the
// style sheet's colours, and a load shown at once. A file of its own: the
// grid's headers and the editors' cannot meet in one file.
#include <gtest/gtest.h>

#include "app/MainForm.h"
#include "lib/editors/buttons/vlNavigator.h"
#include "lib/foundation/vlGraphics.h"
#include "lib/foundation/vlStyles.h"
#include "lib/grid/menus/vlGridPopupMenu.h"
#include "lib/grid/menus/vlGridStdPopupMenu.h"
#include "lib/grid/table/vlGridDBTableView.h"
#include "lib/grid/table/vlGridTableViewHitTests.h"
#include "lib/grid/table/vlGridTableViewStyles.h"
#include "lib/grid/vlGrid.h"
#include "lib/grid/vlGridLevel.h"
#include "platform/db/ADODB.h"
#include "platform/rtl/CodePages.h"
#include "platform/rtl/Finally.h"
#include "platform/vcl/Menus.h"
#include "tests/app/window/MainFormFixture.h"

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

// The log grid grouped by credit: a load (credit 100) lands in the
// collapsed group "100", whose row is focused, sorted after or ahead of the
// group's rows. The data set opened again stands on its first row, the
// group's (Sıra 1): the group stays collapsed and its row focused.
TEST_F(MainFormTest, ALoadKeepsAFocusedCollapsedGroupOfTheLogGridCollapsed) {
  AddLoads(3);  // credits 100, 125, 150
  Open();
  Plug();
  TvlGridDBTableView* view = Form->twGrid;
  TvlGridDBDataController* dc = view->DataController();
  view->Columns(1)->GroupBy(0);
  struct Case {
    const char* What;
    bool Descending;  // by "Sıra": the new load sorts ahead of its group's rows
  };
  const Case cases[] = {
      {"the load after the group's rows", false},
      {"the load ahead of the group's rows", true},
  };
  auto groupRow = [&] {
    for (Integer r = 0; r < dc->GetRowCount(); ++r) {
      const TvlRowInfo info = dc->GetRowInfo(r);
      if (info.Level == 0 && info.RecordIndex >= 0 && dc->GetDisplayText(info.RecordIndex, 1) == u"100") return r;
    }
    return Integer(-1);
  };
  auto focused = [&] {
    const Integer row = dc->FocusedRowIndex();
    if (row < 0) return std::string("none");
    const TvlRowInfo info = dc->GetRowInfo(row);
    if (info.Level == 0) return "group " + UTF16ToUTF8(dc->GetDisplayText(info.RecordIndex, 1));
    return "record " + UTF16ToUTF8(dc->GetDisplayText(info.RecordIndex, 0));
  };
  Integer records = dc->RecordCount();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.What);
    view->Columns(0)->SetSortOrder(c.Descending ? soDescending : soAscending);
    dc->Groups()->FullExpand();
    dc->ChangeFocusedRowIndex(groupRow());
    dc->ChangeExpanding(groupRow(), false, false);
    Pump();
    const std::string before = focused();
    ASSERT_EQ(before, "group 100");
    ASSERT_FALSE(dc->GetRowInfo(groupRow()).Expanded);
    Shown.clear();
    ClickLoad();
    ASSERT_EQ(Shown, std::vector<std::string>{Message(4)});
    EXPECT_EQ(dc->RecordCount(), ++records);
    ASSERT_GE(groupRow(), 0);
    EXPECT_FALSE(dc->GetRowInfo(groupRow()).Expanded);
    EXPECT_EQ(focused(), before);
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
