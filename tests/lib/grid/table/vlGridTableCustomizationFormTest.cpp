// The table view's customization form: its columns list (content, item
// height and colour by look), a hidden column dragged from it into the
// header with the real mouse, its place against the header, reopening.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "lib/grid/table/vlGridTableCustomizationForm.h"
#include "lib/grid/vlGridTableItemOptions.h"
#include "lib/lookandfeel/vlLookAndFeelPainters.h"
#include "lib/pagecontrol/vlPC.h"
#include "tests/lib/grid/table/RowsLayoutFixture.h"
#include "tests/lib/grid/table/TableCustomizationFormProbe.h"
#include "tests/support/ReferencePictures.h"

namespace {

using rowslayouttest::RowsLayoutFixture;
namespace probe = tablecustomizationtest;

class TableCustomizationFormTest : public RowsLayoutFixture {
 protected:
  TvlGridTableController* Ctl() const { return View->Controller(); }
  TvlGridTableCustomizationForm* OpenForm() {
    Ctl()->SetCustomization(true);
    Pump();
    return dynamic_cast<TvlGridTableCustomizationForm*>(Ctl()->CustomizationForm());
  }
  probe::TListProbe List(TvlGridTableCustomizationForm* F) { return probe::Probe(F->ItemsListBox()); }
  struct TPosLog {
    std::vector<TvlGridColumn*> Columns;
    void Changed(TvlGridTableView*, TvlGridColumn* C) { Columns.push_back(C); }
  } PosChanged;
};

// Listed: hidden columns that can be moved and are shown for customization, by alternate caption.
TEST_F(TableCustomizationFormTest, ListsTheHiddenColumnsThatCanBeMoved) {
  const struct {
    const char* Name;
    bool Visible, Moving, ForCustomization;
    bool Listed;
  } Cases[] = {
      {"visible", true, true, true, false},
      {"hidden", false, true, true, true},
      {"hidden, cannot move", false, false, true, false},
      {"hidden, not for customization", false, true, false, false},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Name);
    Sehir->SetAlternateCaption(u"Şehir (il)");
    Sehir->SetVisible(C.Visible);
    Sehir->Options()->SetMoving(C.Moving);
    Sehir->SetVisibleForCustomization(C.ForCustomization);
    TvlGridTableCustomizationForm* F = OpenForm();
    ASSERT_TRUE(F);
    const probe::TListProbe P = List(F);
    EXPECT_TRUE(P.IsColumnsList);
    EXPECT_EQ(P.Entries, C.Listed ? std::vector<std::string>{"Şehir (il)"} : std::vector<std::string>{});
    Ctl()->SetCustomization(false);
    Pump();
  }
}

// The item height and the list colour follow the view's look, also when it changes with the form open.
TEST_F(TableCustomizationFormTest, ItemHeightAndColourFollowTheLook) {
  Sehir->SetVisible(false);
  TvlGridTableCustomizationForm* F = OpenForm();
  ASSERT_TRUE(F);
  int TextPart = -1;
  for (TvlLookAndFeelKind Kind : {lfFlat, lfStandard, lfUltraFlat, lfOffice11}) {
    SCOPED_TRACE(int(Kind));
    Grid->LookAndFeel()->SetKind(Kind);
    Pump();
    TvlCustomLookAndFeelPainterClass P = Grid->LookAndFeel()->Painter();
    const probe::TListProbe L = List(F);
    EXPECT_EQ(L.Color, P->GetCustomizationFormListBackgroundColor());
    // Twice the header border plus the same text part ("Qq" in the list's font, and 4) in every look.
    const int Text = L.ItemHeight - 2 * P->HeaderBorderSize();
    EXPECT_GT(Text, 4);
    if (TextPart != -1) EXPECT_EQ(Text, TextPart);
    TextPart = Text;
  }
}

// A hidden column pulled from the form into the header with the mouse shows at the drop place.
TEST_F(TableCustomizationFormTest, AHiddenColumnDraggedIntoTheHeaderShowsThere) {
  AddLoads();
  View->SetOnColumnPosChanged(TvlGridColumnEvent(&PosChanged, &TPosLog::Changed));
  Sehir->SetVisible(false);
  Pump();
  TvlGridTableCustomizationForm* F = OpenForm();
  ASSERT_TRUE(F);
  ASSERT_EQ(List(F).Entries, std::vector<std::string>{"Şehir"});
  const TPoint From = probe::EntryScreenPoint(F->ItemsListBox(), 0);
  // Onto the left part of Kredi's header: the zone before Kredi.
  const TRect K = Info()->HeaderViewInfo()->Items(1)->Bounds;
  const TPoint To = View->Site()->ClientToScreen(TPoint{K.Left + 6, (K.Top + K.Bottom) / 2});
  Display.MouseMove(From.X, From.Y);
  Display.MouseDown(From.X, From.Y);
  Pump();
  for (int Step = 1; Step <= 6; ++Step) {
    Display.MouseMove(From.X + (To.X - From.X) * Step / 6, From.Y + (To.Y - From.Y) * Step / 6);
    Pump();
  }
  Display.MouseUp(To.X, To.Y);
  Pump();
  EXPECT_TRUE(Sehir->Visible());
  ASSERT_EQ(View->VisibleColumnCount(), 3);
  EXPECT_EQ(View->VisibleColumns(1), Sehir);
  EXPECT_EQ(PosChanged.Columns, std::vector<TvlGridColumn*>{Sehir});
  EXPECT_TRUE(List(F).Entries.empty());
}

// The form opens no higher than the top of the header, whatever the grid's height.
TEST_F(TableCustomizationFormTest, OpensNoHigherThanTheHeader) {
  for (Integer H : {60, 260}) {
    SCOPED_TRACE(H);
    Grid->SetHeight(H);
    Pump();
    TvlGridTableCustomizationForm* F = OpenForm();
    ASSERT_TRUE(F);
    const Integer HeaderTop = View->Site()->ClientToScreen(TPoint{0, Info()->HeaderViewInfo()->Items(0)->Bounds.Top}).Y;
    EXPECT_GE(F->Top(), HeaderTop);
    if (H == 60) EXPECT_EQ(F->Top(), HeaderTop);
    Ctl()->SetCustomizationFormBounds(TRect{});
    Ctl()->SetCustomization(false);
    Pump();
  }
}

// Closed and opened again: a new form of the same kind, with its columns page and list.
TEST_F(TableCustomizationFormTest, OpensTwice) {
  Kredi->SetVisible(false);
  for (int Round = 0; Round < 2; ++Round) {
    SCOPED_TRACE(Round);
    TvlGridTableCustomizationForm* F = OpenForm();
    ASSERT_TRUE(F);
    EXPECT_EQ(F->Controller(), Ctl());
    ASSERT_TRUE(F->ColumnsPage());
    EXPECT_EQ(F->ColumnsPage()->Caption(), u"Columns");
    EXPECT_EQ(List(F).Entries, std::vector<std::string>{"Kredi"});
    Ctl()->SetCustomization(false);
    Pump();
    EXPECT_EQ(Ctl()->CustomizationForm(), nullptr);
  }
}

}  // namespace

namespace {

// The form in the standard look: "Şehir" and "Kredi" hidden, listed as raised header cells.
TEST_F(TableCustomizationFormTest, TheColumnsCustomizationFormPicture) {
  Grid->LookAndFeel()->SetKind(lfStandard);
  Sehir->SetVisible(false);
  Kredi->SetVisible(false);
  Ctl()->SetCustomizationFormBounds(TRect{400, 300, 580, 460});
  TvlGridTableCustomizationForm* F = OpenForm();
  ASSERT_TRUE(F);
  F->Invalidate();
  Pump();
  Display.Compose();
  const TRect R = F->BoundsRect();
  std::vector<uint32_t> Pixels;
  for (int y = R.Top; y < R.Bottom; ++y)
    for (int x = R.Left; x < R.Right; ++x) Pixels.push_back(Display.Pixels()[size_t(y) * Display.Width() + size_t(x)]);
  testing_support::ExpectMatchesReference(
      Pixels.data(), R.Width(), R.Height(),
      std::string(CL_SOURCE_DIR) + "/tests/lib/grid/table/reference/grid-table-columns-customization-form.png",
      "grid-table-columns-customization-form");
}

}  // namespace
