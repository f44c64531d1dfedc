// The table view's customization form: its columns list (content, item
// height and colour by look), a hidden column dragged from it into the
// header with the real mouse, its place against the header, reopening.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "lib/grid/table/vlGridTableColumnMoving.h"
#include "lib/grid/table/vlGridTableCustomizationForm.h"
#include "lib/grid/table/vlGridTableViewStyles.h"
#include "lib/grid/records/vlGridRecordViewItemOptions.h"
#include "lib/lookandfeel/vlDragImages.h"
#include "lib/lookandfeel/vlLookAndFeelPainters.h"
#include "lib/pagecontrol/vlPC.h"
#include "tests/lib/grid/table/RowsLayoutFixture.h"
#include "tests/lib/grid/table/TableCustomizationFormProbe.h"
#include "platform/rtl/Finally.h"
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
  // Presses at AFrom and moves to ATo (screen points) in steps, the button held: the site's drag object then.
  TvlGridColumnHeaderDragObject* Pull(const TPoint& AFrom, const TPoint& ATo) {
    Display.MouseMove(AFrom.X, AFrom.Y);
    Display.MouseDown(AFrom.X, AFrom.Y);
    Pump();
    for (int Step = 1; Step <= 6; ++Step) {
      Display.MouseMove(AFrom.X + (ATo.X - AFrom.X) * Step / 6, AFrom.Y + (ATo.Y - AFrom.Y) * Step / 6);
      Pump();
    }
    return dynamic_cast<TvlGridColumnHeaderDragObject*>(View->Site()->DragAndDropObject());
  }
  void Release(const TPoint& AAt) {
    Display.MouseUp(AAt.X, AAt.Y);
    Pump();
    Wait(1000);  // the next press is no double click
  }
  TPoint HeaderPoint(TvlGridColumn* AColumn, Integer ADX) {
    TRect R;
    EXPECT_TRUE(Info()->GetColumnHeaderBounds(AColumn, R));
    return View->Site()->ClientToScreen(TPoint{R.Left + ADX, (R.Top + R.Bottom) / 2});
  }
  static TPoint Middle(const TRect& R) { return TPoint{(R.Left + R.Right) / 2, (R.Top + R.Bottom) / 2}; }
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

// The entries stand on the view's header background picture, as its headers do.
TEST_F(TableCustomizationFormTest, EntriesStandOnTheHeadersBackgroundPicture) {
  Grid->LookAndFeel()->SetKind(lfStandard);
  TBitmap* Picture = New<TBitmap>();
  Finally freePicture([&] { Free(Picture); });
  Picture->SetWidth(4);
  Picture->SetHeight(4);
  Picture->Canvas()->Brush()->SetColor(clLime);
  Picture->Canvas()->FillRect(TRect{0, 0, 4, 4});
  View->BackgroundBitmaps()->SetBitmapByIndex(TvlGridTableBackgroundBitmaps::bbHeader, Picture);
  Sehir->SetVisible(false);
  Kredi->SetVisible(false);
  TvlGridTableCustomizationForm* F = OpenForm();
  ASSERT_TRUE(F);
  F->Invalidate();
  Pump();
  Display.Compose();
  // The unfocused second entry, right of its text and inside its borders.
  const TRect E = probe::EntryScreenRect(F->ItemsListBox(), 1);
  EXPECT_EQ(0x00FF00u, Display.Pixel(E.Right - 8, (E.Top + E.Bottom) / 2) & 0xFFFFFFu);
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

// The form as a destination under the mouse: a column from it may always
// go back (accepted, nothing changes); a shown header dropped there is
// hidden (the open form lets it leave the view).
TEST_F(TableCustomizationFormTest, TheFormTakesItsOwnColumnBackAndAHeaderDroppedOnIt) {
  AddLoads();
  Sehir->SetVisible(false);
  Ctl()->SetCustomizationFormBounds(TRect{420, 40, 600, 240});
  TvlGridTableCustomizationForm* F = OpenForm();
  ASSERT_TRUE(F);
  const TPoint OverForm{F->Left() + 90, F->Top() + 150};  // the list, below its entries
  const struct {
    const char* Case;
    bool FromForm;
    std::vector<std::string> Listed;  // after the drop
  } Cases[] = {{"an entry of the form back onto the form", true, {"Şehir"}},
               {"the Kredi header onto the form", false, {"Kredi", "Şehir"}}};
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Case);
    const TPoint From = C.FromForm ? probe::EntryScreenPoint(F->ItemsListBox(), 0) : HeaderPoint(Kredi, 30);
    TvlGridColumnHeaderDragObject* D = Pull(From, OverForm);
    ASSERT_TRUE(D);
    EXPECT_EQ(vlGridItemContainerCustomizationForm, D->Moving()->DestItemContainerKind());
    EXPECT_EQ(crDrag, Screen->Cursor()) << "the drop is accepted";
    Release(OverForm);
    EXPECT_FALSE(Sehir->Visible());
    EXPECT_EQ(C.FromForm, Kredi->Visible());
    EXPECT_EQ(List(F).Entries, C.Listed);
  }
}

// A column pulled out of the form carries a picture of its entry under the
// mouse (the entry's size, grabbed where it was pressed), over the header
// with the drop arrows.
TEST_F(TableCustomizationFormTest, AColumnPulledOutOfTheFormCarriesItsEntrysPicture) {
  Grid->LookAndFeel()->SetKind(lfStandard);
  AddLoads();
  Sehir->SetVisible(false);
  const TPoint GridAt = View->Site()->ClientToScreen(TPoint{0, 0});
  Ctl()->SetCustomizationFormBounds(TRect{GridAt.X + 390, GridAt.Y, GridAt.X + 570, GridAt.Y + 160});
  TvlGridTableCustomizationForm* F = OpenForm();
  ASSERT_TRUE(F);
  const TRect Entry = probe::EntryScreenRect(F->ItemsListBox(), 0);
  const TPoint From = probe::EntryScreenPoint(F->ItemsListBox(), 0);
  const TPoint To = HeaderPoint(Kredi, 8);
  TvlGridColumnHeaderDragObject* D = Pull(From, To);
  ASSERT_TRUE(D);
  ASSERT_TRUE(D->DragImage());
  EXPECT_TRUE(D->DragImage()->Visible());
  EXPECT_EQ(Entry.Width(), D->DragImage()->Width());
  EXPECT_EQ(Entry.Height(), D->DragImage()->Height());
  // Grabbed where pressed: the press point's place in the entry stays under the mouse.
  EXPECT_EQ(To.X - (From.X - Entry.Left), D->DragImage()->Left());
  EXPECT_EQ(To.Y - (From.Y - Entry.Top), D->DragImage()->Top());
  EXPECT_EQ(Sehir, Ctl()->MovingItem());
  Display.Compose();
  const TRect R{GridAt.X, GridAt.Y, F->BoundsRect().Right, F->BoundsRect().Bottom};
  testing_support::ExpectRegionMatchesReference(
      Display.Pixels().data(), Display.Width(), R.Left, R.Top, R.Width(), R.Height(),
      std::string(CL_SOURCE_DIR) + "/tests/lib/grid/table/reference/grid-table-column-from-customization-form.png",
      "grid-table-column-from-customization-form");
  Release(To);
  EXPECT_EQ(nullptr, Ctl()->MovingItem());
  EXPECT_EQ(View->VisibleColumns(1), Sehir);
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
  testing_support::ExpectRegionMatchesReference(
      Display.Pixels().data(), Display.Width(), R.Left, R.Top, R.Width(), R.Height(),
      std::string(CL_SOURCE_DIR) + "/tests/lib/grid/table/reference/grid-table-columns-customization-form.png",
      "grid-table-columns-customization-form");
}

}  // namespace
