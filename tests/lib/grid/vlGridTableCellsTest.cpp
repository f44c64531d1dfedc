// The data cell: values painted through the item's editor, heights measured
// through it (auto height), cut texts with an ellipsis and a hint, the
// incremental-search highlight, and the click rules that start the editor.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "lib/grid/records/vlGridRecordViewCells.h"
#include "lib/editors/buttons/vlCheckBox.h"
#include "lib/foundation/vlStyles.h"
#include "lib/grid/records/vlGridRecordViewBackgroundBitmaps.h"
#include "lib/grid/records/vlGridRecordViewHitTests.h"
#include "lib/grid/records/vlGridRecordViewStyles.h"
#include "lib/lookandfeel/vlLookAndFeels.h"
#include "platform/rtl/Finally.h"
#include "platform/vcl/Graphics.h"
#include "platform/win/Windows.h"
#include "tests/lib/grid/GridRowsFixture.h"

namespace {

using gridtest::RowsFixture;

class DataCellTest : public RowsFixture {
 protected:
  // The cell painted alone on a white bitmap; answers its pixels.
  std::vector<TColor> CellPixels(TvlGridTableDataCellViewInfo* ACell) {
    TBitmap* B = New<TBitmap>();
    B->SetPixelFormat(pf32bit);
    B->SetSize(View->Site()->ClientWidth(), View->Site()->ClientHeight());
    B->Canvas()->Brush()->SetColor(clWhite);
    B->Canvas()->FillRect(TRect{0, 0, B->Width(), B->Height()});
    TvlCanvas* C = New<TvlCanvas>(B->Canvas());
    ACell->Paint(C);
    std::vector<TColor> Result;
    for (Integer Y = ACell->Bounds.Top; Y < ACell->Bounds.Bottom; ++Y)
      for (Integer X = ACell->Bounds.Left; X < ACell->Bounds.Right; ++X) Result.push_back(B->Canvas()->Pixels(X, Y));
    Free(C);
    Free(B);
    return Result;
  }
  // The pixels that differ from the cell's first (its background).
  static int Marked(const std::vector<TColor>& APixels) {
    int N = 0;
    for (TColor C : APixels)
      if (C != APixels.front()) ++N;
    return N;
  }
  Integer RowHeight(Integer APosition) { return Rows()->GetItem(APosition)->Bounds.Height(); }
  // Sets the text of record 0's "Name" and lays the view out again.
  void SetName(const String& AText) {
    View->DataController()->SetValue(0, 0, Variant(AText));
    View->ViewInfoCache()->UnassignValues(true);
    Calculate();
  }
};

// The Boolean column's cells are check boxes: the editor view info comes
// from the check box's properties, and a checked box paints a mark that an
// unchecked one lacks.
TEST_F(DataCellTest, ABooleanColumnPaintsCheckBoxes) {
  TvlGridTableDataCellViewInfo* Checked = CellOf(0, Ok);
  TvlGridTableDataCellViewInfo* Unchecked = CellOf(1, Ok);
  ASSERT_NE(nullptr, Checked);
  EXPECT_EQ(String(u"TvlCustomCheckBoxViewInfo"), TClass(Checked->Properties()->GetViewInfoClass())->ClassName())
      << "a check box's view info paints the cell";
  EXPECT_TRUE(Checked->Text().empty());  // a check box shows no text
  const std::vector<TColor> On = CellPixels(Checked), Off = CellPixels(Unchecked);
  EXPECT_GT(Marked(Off), 4 * 8) << "the box's frame";
  EXPECT_GT(Marked(On), Marked(Off) + 8) << "the check mark";
  // Text and number cells paint their display texts.
  EXPECT_EQ(String(u"Row 0"), CellOf(0, Name)->Text());
  EXPECT_EQ(String(u"1"), CellOf(1, Total)->Text());
}

// With CellAutoHeight a long text wraps and the row grows by one line per
// wrapped line, up to CellTextMaxLineCount lines (0: no limit).
TEST_F(DataCellTest, AutoHeightWrapsALongTextToItsLineCount) {
  View->TableOptionsView()->SetCellAutoHeight(true);
  Name->SetWidth(50);  // one word a line
  SetName(u"Kontör");
  const Integer One = RowHeight(0);
  SetName(u"Kontör Kontör");
  const Integer Line = RowHeight(0) - One;
  ASSERT_GT(Line, 5);
  const struct {
    Integer MaxLines, Lines;
  } Cases[] = {{0, 5}, {3, 3}, {1, 1}, {6, 5}};
  for (const auto& C : Cases) {
    SCOPED_TRACE(testing::Message() << "at most " << C.MaxLines << " lines");
    View->TableOptionsView()->SetCellTextMaxLineCount(C.MaxLines);
    SetName(u"Kontör Kontör Kontör Kontör Kontör");
    EXPECT_EQ(One + (C.Lines - 1) * Line, RowHeight(0));
  }
  // Without auto height every row keeps the default height.
  View->TableOptionsView()->SetCellAutoHeight(false);
  View->TableOptionsView()->SetCellTextMaxLineCount(0);
  SetName(u"Kontör Kontör Kontör Kontör Kontör");
  EXPECT_EQ(RowHeight(1), RowHeight(0));
}

// A cell narrower than one pixel measures nothing and falls back to the
// item's default height.
TEST_F(DataCellTest, ACellWithNoTextAreaTakesTheDefaultHeight) {
  View->TableOptionsView()->SetCellAutoHeight(true);
  TvlGridTableDataCellViewInfo* Cell = CellOf(0, Name);
  Cell->Bounds = TRect{0, 0, 0, 0};
  Cell->ResetContentBounds();
  Cell->CalculateViewParams();
  EXPECT_EQ(Name->CalculateDefaultCellHeight(Cell->GetCanvas(), Cell->Params.Font), Cell->CalculateHeight());
}

// A cut single-line text ends in an ellipsis with CellEndEllipsis, and with
// CellHints its full text shows as a hint; a text that fits has no hint, and
// an editing cell never shows one.
TEST_F(DataCellTest, ACutTextShowsAnEllipsisAndAHint) {
  View->TableOptionsBehavior()->SetCellHints(true);
  const String Long = u"Kart okundu, yükleme tamamlandı";
  SetName(Long);
  TvlGridTableDataCellViewInfo* Cut = CellOf(0, Name);
  const std::vector<TColor> Plain = CellPixels(Cut);
  View->TableOptionsView()->SetCellEndEllipsis(true);
  Calculate();
  Cut = CellOf(0, Name);
  EXPECT_NE(Plain, CellPixels(Cut)) << "the end of the text gives way to an ellipsis";
  EXPECT_EQ(Long, Cut->Text());
  const TPoint Middle{(Cut->Bounds.Left + Cut->Bounds.Right) / 2, (Cut->Bounds.Top + Cut->Bounds.Bottom) / 2};
  String Text;
  TRect TextRect{};
  Boolean MultiLine = true;
  EXPECT_TRUE(Cut->HasHint());
  ASSERT_TRUE(Cut->NeedShowHint(Middle, Text, TextRect, MultiLine));
  EXPECT_EQ(Long, Text);
  EXPECT_FALSE(MultiLine);
  TvlGridTableDataCellViewInfo* Fits = CellOf(1, Name);
  const TPoint FitsMiddle{Middle.X, (Fits->Bounds.Top + Fits->Bounds.Bottom) / 2};
  EXPECT_FALSE(Fits->NeedShowHint(FitsMiddle, Text, TextRect, MultiLine));
  View->TableOptionsBehavior()->SetCellHints(false);
  EXPECT_FALSE(Cut->HasHint());
}

// During incremental search only the searched cell highlights the typed
// prefix, in the view's IncSearch colours.
TEST_F(DataCellTest, IncrementalSearchHighlightsThePrefixOfTheSearchedCellOnly) {
  View->DataController()->ChangeFocusedRowIndex(2);
  Name->SetFocused(true);
  Calculate();
  const std::vector<TColor> Before = CellPixels(CellOf(2, Name)), Other = CellPixels(CellOf(3, Name));
  TvlStyleRepository* Repository = New<TvlStyleRepository>(static_cast<TComponent*>(Form));
  auto* Look = static_cast<TvlStyle*>(Repository->CreateItem(ClassOf<TvlStyle>()));
  Look->SetColor(clYellow);
  Look->SetTextColor(clRed);
  View->Styles()->SetIncSearch(Look);
  View->Controller()->SetIncSearchingItem(Name);
  View->Controller()->SetIncSearchingText(u"Ro");
  Calculate();
  EXPECT_EQ(CellOf(2, Name), Rows()->IncSearchingCellViewInfo());
  EXPECT_NE(Before, CellPixels(CellOf(2, Name)));
  EXPECT_EQ(Other, CellPixels(CellOf(3, Name)));
  View->Controller()->CancelIncSearching();
  Calculate();
  EXPECT_EQ(nullptr, Rows()->IncSearchingCellViewInfo());
  EXPECT_EQ(Before, CellPixels(CellOf(2, Name)));
}

// The click rules of a data cell (the editing controller's answers are logged).
TEST_F(DataCellTest, ClicksStartTheEditorByTheRules) {
  View->Site()->SetFocus();
  Pump();
  const struct {
    const char* Name;
    Boolean Immediate;
    Boolean FocusedBefore;
    TShiftState Shift;
    const char* Log;  // what reached the editing side, "|"-separated
  } Cases[] = {
      {"a first click only focuses", false, false, TShiftState{}, ""},
      {"a second click starts the timer", false, true, TShiftState{}, "timer"},
      {"a double click never does", false, true, TShiftState{ssDouble}, ""},
      {"shift-click never opens the editor", false, true, TShiftState{ssShift}, ""},
      {"ctrl-click never opens the editor", true, true, TShiftState{ssCtrl}, ""},
      {"with ImmediateEditor a click shows it", true, false, TShiftState{}, "show at"},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Name);
    View->TableOptionsBehavior()->SetImmediateEditor(C.Immediate);
    View->DataController()->ChangeFocusedRowIndex(C.FocusedBefore ? 5 : 0);
    Total->SetFocused(C.FocusedBefore);
    if (!C.FocusedBefore) Name->SetFocused(true);
    Calculate();
    View->RowsController()->Log.clear();
    TvlGridTableDataCellViewInfo* Cell = CellOf(5, Total);
    const TPoint P{Cell->Bounds.Left + 3, Cell->Bounds.Top + 3};
    TvlCustomGridHitTest* H = View->ViewInfo()->GetHitTest(P);
    ASSERT_EQ(Cell, H->ViewInfo());
    Cell->MouseDown(H, mbLeft, C.Shift);
    Cell = CellOf(5, Total);
    H = View->ViewInfo()->GetHitTest(P);
    Cell->MouseUp(H, mbLeft, C.Shift);
    std::string Log;
    for (const std::string& E : View->RowsController()->Log) Log += (Log.empty() ? "" : "|") + E;
    // With ImmediateEditor a text cell is not hot-tracked: the editor shows on mouse up.
    EXPECT_EQ(C.Log, Log);
    EXPECT_EQ(5, View->DataController()->FocusedRowIndex());
    EXPECT_TRUE(Total->Focused());
  }
}

// A handler of the view's cell click or double click may free the grid:
// the cell's mouse handling stops without touching the freed objects.
class DataCellFreedTest : public DataCellTest, public testing::WithParamInterface<Boolean> {};

TEST_P(DataCellFreedTest, AHandlerMayFreeTheGridDuringAClick) {
  const Boolean Double = GetParam();
  View->Site()->SetFocus();
  View->DataController()->ChangeFocusedRowIndex(5);
  Total->SetFocused(true);
  Calculate();
  TvlGridTableDataCellViewInfo* Cell = CellOf(5, Total);
  const TPoint P{Cell->Bounds.Left + 3, Cell->Bounds.Top + 3};
  auto FreeGrid = [this] { FreeAndNil(Grid); };
  if (Double)
    View->CellDblClicked = FreeGrid;
  else
    View->CellClicked = FreeGrid;
  const TShiftState Shift = Double ? TShiftState{ssDouble} : TShiftState{};
  Cell->MouseDown(View->ViewInfo()->GetHitTest(P), mbLeft, Shift);
  if (Grid) Cell->MouseUp(View->ViewInfo()->GetHitTest(P), mbLeft, Shift);
  EXPECT_EQ(nullptr, Grid);
  Pump();
}

INSTANTIATE_TEST_SUITE_P(ClickAndDoubleClick, DataCellFreedTest, testing::Bool());

}  // namespace

namespace {

using gridtest::RowsFixture;

// A handler run while a click focuses the record may lay the view out
// again, freeing the clicked cell and its record view info: the click stops
// there without touching them, and the record is focused.
class TRelayoutOnFocus {
 public:
  gridtest::TRowsView* View{};
  int Runs = 0;
  void Focused(TvlCustomGridTableView*, TvlCustomGridRecord*, TvlCustomGridRecord*, Boolean) {
    ++Runs;
    View->ViewInfo()->Recalculate();
  }
};

class DataCellRelayoutTest : public RowsFixture, public testing::WithParamInterface<Boolean> {};

TEST_P(DataCellRelayoutTest, AClickWhoseFocusingFreesTheCellStops) {
  View->TableOptionsBehavior()->SetImmediateEditor(GetParam());
  View->Site()->SetFocus();
  Pump();
  TRelayoutOnFocus Relayout;
  Relayout.View = View;
  View->SetOnFocusedRecordChanged(TvlGridFocusedRecordChangedEvent(&Relayout, &TRelayoutOnFocus::Focused));
  TvlGridTableDataCellViewInfo* Cell = CellOf(6, Total);
  const TPoint P{Cell->Bounds.Left + 3, Cell->Bounds.Top + 3};
  Cell->MouseDown(View->ViewInfo()->GetHitTest(P), mbLeft, TShiftState{});
  EXPECT_EQ(1, Relayout.Runs);
  EXPECT_EQ(6, View->DataController()->FocusedRowIndex());
  CellOf(6, Total)->MouseUp(View->ViewInfo()->GetHitTest(P), mbLeft, TShiftState{});
  View->SetOnFocusedRecordChanged(nullptr);
}

INSTANTIATE_TEST_SUITE_P(ImmediateEditorOffAndOn, DataCellRelayoutTest, testing::Bool());

}  // namespace

namespace {

// A custom draw handler's look lasts for the paint it ran in: the cell
// paints red while the handler sets red, and its own colours again after;
// the canvas of each paint (freed after it) leaves nothing behind.
// Counts the cells painted, by the view's handler.
struct TPaintedCells {
  std::vector<TvlCustomGridCellViewInfo*> Cells;
  void Draw(TvlCustomGridTableView*, TvlCanvas*, TvlCustomGridCellViewInfo* ACell, Boolean&) {
    Cells.push_back(ACell);
  }
};

// A row's cells read the clip once: with a clip of one rectangle or of two,
// exactly the cells that meet it paint (the handler sees no other).
TEST_F(DataCellTest, ARowPaintsTheCellsItsClipMeets) {
  TPaintedCells Painted;
  View->SetOnCustomDrawCell(TvlGridTableCustomDrawEvent(&Painted, &TPaintedCells::Draw));
  auto* Row = static_cast<gridtest::TRowViewInfo*>(Rows()->GetItem(1));
  ASSERT_TRUE(Row);
  const TRect NameBox = CellOf(1, Name)->GetAreaBoundsForPainting();
  const TRect OkBox = CellOf(1, Ok)->GetAreaBoundsForPainting();
  const struct {
    const char* What;
    std::vector<TRect> Clip;  // united; empty: no clip
    std::vector<TvlCustomGridTableItem*> Shown;
  } Cases[] = {
      {"no clip", {}, {Name, Total, Ok}},
      {"the first cell's inside", {TRect{NameBox.Left + 2, NameBox.Top, NameBox.Left + 9, NameBox.Bottom}}, {Name}},
      {"the last cell's inside", {TRect{OkBox.Left + 1, OkBox.Top + 1, OkBox.Right - 1, OkBox.Bottom}}, {Ok}},
      {"the first and the last cells' insides (two rectangles)",
       {TRect{NameBox.Left + 2, NameBox.Top, NameBox.Left + 9, NameBox.Bottom},
        TRect{OkBox.Left + 1, OkBox.Top + 1, OkBox.Right - 1, OkBox.Bottom}},
       {Name, Ok}},
      {"another row", {TRect{NameBox.Left, NameBox.Bottom + 30, OkBox.Right, NameBox.Bottom + 40}}, {}},
  };
  for (const auto& Case : Cases) {
    SCOPED_TRACE(Case.What);
    TBitmap* B = New<TBitmap>();
    B->SetPixelFormat(pf32bit);
    B->SetSize(View->Site()->ClientWidth(), View->Site()->ClientHeight());
    TvlCanvas* C = New<TvlCanvas>(B->Canvas());
    const win::HDC DC = C->Handle();
    if (!Case.Clip.empty()) {
      win::HRGN Clip = win::CreateRectRgn(0, 0, 0, 0);
      for (const TRect& R : Case.Clip) {
        win::HRGN Part = win::CreateRectRgn(R.Left, R.Top, R.Right, R.Bottom);
        win::CombineRgn(Clip, Clip, Part, win::RGN_OR);
        win::DeleteObject(Part);
      }
      win::SelectClipRgn(DC, Clip);
      win::DeleteObject(Clip);
    }
    Painted.Cells.clear();
    Row->Paint(C);
    std::vector<TvlCustomGridCellViewInfo*> Expected;
    for (TvlCustomGridTableItem* Item : Case.Shown) Expected.push_back(CellOf(1, Item));
    EXPECT_EQ(Expected, Painted.Cells);
    Free(C);
    Free(B);
  }
  View->SetOnCustomDrawCell(nullptr);
}

class TRedCells {
 public:
  void Draw(TvlCustomGridTableView*, TvlCanvas* ACanvas, TvlCustomGridCellViewInfo*, Boolean&) {
    ACanvas->Brush()->SetColor(clRed);
  }
};

TEST_F(DataCellTest, ACustomDrawnLookLastsForItsPaintOnly) {
  auto Reds = [](const std::vector<TColor>& APixels) {
    return std::count(APixels.begin(), APixels.end(), TColor(clRed));
  };
  TvlGridTableDataCellViewInfo* Cell = CellOf(0, Total);
  const std::vector<TColor> Plain = CellPixels(Cell);
  ASSERT_EQ(0, Reds(Plain));
  TRedCells Red;
  View->SetOnCustomDrawCell(TvlGridTableCustomDrawEvent(&Red, &TRedCells::Draw));
  for (int I = 0; I < 2; ++I) EXPECT_GT(Reds(CellPixels(Cell)), long(Plain.size() / 2));
  View->SetOnCustomDrawCell(nullptr);
  EXPECT_EQ(Plain, CellPixels(Cell));
}

}  // namespace

namespace {

// Gives a cell a red background of its own (as the item's or the view's handler).
struct TRedCell {
  void ItemDraw(TvlCustomGridView*, TvlCanvas* ACanvas, TObject*, Boolean&) { ACanvas->Brush()->SetColor(clRed); }
  void ViewDraw(TvlCustomGridTableView*, TvlCanvas* ACanvas, TvlCustomGridCellViewInfo*, Boolean&) {
    ACanvas->Brush()->SetColor(clRed);
  }
};

class SharedBackgroundTest : public DataCellTest {
 protected:
  void SetUp() override {
    DataCellTest::SetUp();
    Name->SetWidth(70);
    Place = View->AddColumn(u"Place", ClassOf<TvlStringValueType>(), 44);
    Count = View->AddColumn(u"Count", ClassOf<TvlIntegerValueType>(), 36);
    Note = View->AddColumn(u"Note", ClassOf<TvlStringValueType>(), 44);
    for (Integer R = 0; R < 100; ++R) {
      View->DataController()->SetValue(R, Place->Index(), Variant(String(u"Şube")));
      View->DataController()->SetValue(R, Count->Index(), R * 7);
      View->DataController()->SetValue(R, Note->Index(), Variant(String(u"Ödeme")));
    }
    View->ViewInfoCache()->UnassignValues(true);
    Calculate();
  }
  // The shown rows on a white bitmap: each row's Paint (its cells together)
  // or each cell's own.
  std::vector<TColor> Frame(Boolean ATogether) {
    TBitmap* B = New<TBitmap>();
    B->SetPixelFormat(pf32bit);
    B->SetSize(View->Site()->ClientWidth(), View->Site()->ClientHeight());
    B->Canvas()->Brush()->SetColor(clWhite);
    B->Canvas()->FillRect(TRect{0, 0, B->Width(), B->Height()});
    TvlCanvas* C = New<TvlCanvas>(B->Canvas());
    for (Integer I = 0; I < Rows()->Count(); ++I) {
      auto* Row = static_cast<gridtest::TRowViewInfo*>(Rows()->GetItem(I));
      if (!Row) continue;
      if (ATogether)
        Row->Paint(C);
      else
        for (TvlGridTableDataCellViewInfo* Cell : Row->Cells) Cell->Paint(C);
    }
    std::vector<TColor> Result;
    for (Integer Y = 0; Y < B->Height(); ++Y)
      for (Integer X = 0; X < B->Width(); ++X) Result.push_back(B->Canvas()->Pixels(X, Y));
    Free(C);
    Free(B);
    return Result;
  }

  // Gives the check boxes a glyph strip of their own (a cell a state: a
  // navy square on red, the red see-through), or takes it away.
  void SetCheckGlyph(Boolean AOn) {
    auto* Props = static_cast<TvlCustomCheckBoxProperties*>(Ok->GetProperties());
    if (AOn) {
      TBitmap* Glyph = New<TBitmap>();
      Glyph->SetSize(13 * 3, 13);
      Glyph->Canvas()->Brush()->SetColor(clRed);
      Glyph->Canvas()->FillRect(TRect{0, 0, 13 * 3, 13});
      Glyph->Canvas()->Brush()->SetColor(clNavy);
      for (Integer I = 0; I < 3; ++I) Glyph->Canvas()->FillRect(TRect{13 * I + 3, 3, 13 * I + 10, 10});
      Props->SetGlyph(Glyph);
      Props->SetGlyphCount(3);
      Free(Glyph);
    } else {
      Props->SetGlyph(nullptr);
    }
    Calculate();
  }

  TvlCustomGridTableItem* Place{};
  TvlCustomGridTableItem* Count{};
  TvlCustomGridTableItem* Note{};
};

// Text cells and classic check boxes share their row's fill; a check box
// with a glyph of its own, a cell drawn by a handler and a cell over a
// background bitmap paint their own backgrounds.
TEST_F(SharedBackgroundTest, OnlyPlainCellsShareTheirFill) {
  TRect R{};
  TColor Color{};
  TvlGridTableDataCellViewInfo* Cell = CellOf(1, Place);
  ASSERT_TRUE(Cell->GetSharedBackground(R, Color));
  EXPECT_EQ(Cell->ContentBounds(), R);
  EXPECT_EQ(Cell->Params.Color, Color);
  EXPECT_TRUE(CellOf(1, Total)->GetSharedBackground(R, Color)) << "a number is a text too";
  Cell = CellOf(1, Ok);
  ASSERT_TRUE(Cell->GetSharedBackground(R, Color)) << "a classic check box";
  EXPECT_EQ(Cell->ContentBounds(), R);
  EXPECT_EQ(Cell->Params.Color, Color);
  SetCheckGlyph(true);
  EXPECT_FALSE(CellOf(1, Ok)->GetSharedBackground(R, Color)) << "a check box with a glyph";
  SetCheckGlyph(false);
  EXPECT_TRUE(CellOf(1, Ok)->GetSharedBackground(R, Color));
  TRedCell Red;
  Count->SetOnCustomDrawCell(TvlGridTableDataCellCustomDrawEvent(&Red, &TRedCell::ItemDraw));
  EXPECT_FALSE(CellOf(1, Count)->GetSharedBackground(R, Color)) << "the item's handler";
  EXPECT_TRUE(CellOf(1, Note)->GetSharedBackground(R, Color));
  Count->SetOnCustomDrawCell(nullptr);
  View->SetOnCustomDrawCell(TvlGridTableCustomDrawEvent(&Red, &TRedCell::ViewDraw));
  EXPECT_FALSE(CellOf(1, Note)->GetSharedBackground(R, Color)) << "the view's handler";
  View->SetOnCustomDrawCell(nullptr);
  TBitmap* Bitmap = New<TBitmap>();
  Bitmap->SetSize(8, 8);
  auto* Bitmaps = static_cast<TvlCustomGridTableBackgroundBitmaps*>(View->BackgroundBitmaps());
  Bitmaps->SetContent(Bitmap);
  Calculate();
  EXPECT_FALSE(CellOf(1, Place)->GetSharedBackground(R, Color)) << "a background bitmap";
  Bitmaps->SetContent(nullptr);
  Free(Bitmap);
}

// A row's cells painted together (neighbours of one background share one
// fill) look exactly as each painted alone, whatever breaks the runs.
TEST_F(SharedBackgroundTest, CellsPaintedTogetherLookAsEachPaintedAlone) {
  TRedCell Red;
  TvlStyleRepository* Repository = New<TvlStyleRepository>(static_cast<TComponent*>(Form));
  auto* Look = static_cast<TvlStyle*>(Repository->CreateItem(ClassOf<TvlStyle>()));
  Look->SetColor(clYellow);
  Look->SetTextColor(clRed);
  const struct {
    const char* What;
    std::function<void()> Set;
  } Cases[] = {
      {"the rows' alternating colours", [] {}},
      {"a handler's background between cells of the row's colour",
       [&] { Count->SetOnCustomDrawCell(TvlGridTableDataCellCustomDrawEvent(&Red, &TRedCell::ItemDraw)); }},
      {"a selected row and the focused cell",
       [&] {
         View->TableOptionsSelection()->SetMultiSelect(true);
         View->TableOptionsSelection()->SetInvertSelect(false);
         View->DataController()->ChangeFocusedRowIndex(3);
         Place->SetFocused(true);
         View->DataController()->ChangeRowSelection(1, true);
       }},
      {"the incremental-search highlight",
       [&] {
         View->Styles()->SetIncSearch(Look);
         View->Controller()->SetIncSearchingItem(Place);
         View->Controller()->SetIncSearchingText(u"Şu");
       }},
      // The classic check marks of each kind fill their rectangles over the row's fill.
      {"flat check boxes",
       [&] {
         Grid->LookAndFeel()->SetNativeStyle(false);
         Grid->LookAndFeel()->SetKind(lfFlat);
       }},
      {"ultra flat check boxes", [&] { Grid->LookAndFeel()->SetKind(lfUltraFlat); }},
      {"office check boxes", [&] { Grid->LookAndFeel()->SetKind(lfOffice11); }},
      {"standard check boxes", [&] { Grid->LookAndFeel()->SetKind(lfStandard); }},
      {"check boxes with a glyph", [&] { SetCheckGlyph(true); }},
  };
  // The column's properties outlive the grid.
  Finally NoGlyph([&] { SetCheckGlyph(false); });
  for (const auto& Case : Cases) {
    SCOPED_TRACE(Case.What);
    Case.Set();
    Calculate();
    EXPECT_EQ(Frame(false), Frame(true));
  }
  const std::vector<TColor> Drawn = Frame(true);
  TvlGridTableDataCellViewInfo* Cell = CellOf(0, Count);
  EXPECT_EQ(TColor(clRed), Drawn[size_t(Cell->Bounds.Top + 1) * size_t(View->Site()->ClientWidth()) +
                                 size_t(Cell->Bounds.Left + 1)]);
}

// A handler that paints another cell of its row (the same painter class)
// before the cell it was called for goes on painting.
struct TNestedPaint {
  std::function<TvlGridTableDataCellViewInfo*(TObject*)> Other;
  void ItemDraw(TvlCustomGridView*, TvlCanvas* ACanvas, TObject* ACell, Boolean&) {
    if (TvlGridTableDataCellViewInfo* Cell = Other ? Other(ACell) : nullptr) Cell->Paint(ACanvas);
  }
};

// The cells of a row share their painters; a cell painted from a handler
// while another is painting gets a painter of its own, and the interrupted
// cell finishes as if nothing had happened.
TEST_F(SharedBackgroundTest, ACellPaintedFromAHandlerLeavesThePaintingCellWhole) {
  TNestedPaint Handler;
  Place->SetOnCustomDrawCell(TvlGridTableDataCellCustomDrawEvent(&Handler, &TNestedPaint::ItemDraw));
  Calculate();
  const std::vector<TColor> Plain = Frame(true);
  Handler.Other = [&](TObject* ACell) -> TvlGridTableDataCellViewInfo* {
    auto* Cell = static_cast<TvlGridTableDataCellViewInfo*>(ACell);
    for (Integer I = 0; I < Rows()->Count(); ++I)
      if (Rows()->GetItem(I) == Cell->RecordViewInfo()) return CellOf(I, Note);
    return nullptr;
  };
  EXPECT_EQ(Plain, Frame(true));
  Place->SetOnCustomDrawCell(nullptr);
}

}  // namespace
