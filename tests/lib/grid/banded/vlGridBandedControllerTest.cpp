// The banded controller on the headless screen over 1,000 logged loads:
// Up and Down through a record's band rows, Tab in visual order, a band and
// a column's height sized by the injected mouse, and cell multi-selection
// turned off by a second band row.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "lib/grid/banded/vlGridBandedHitTests.h"
#include "lib/grid/table/vlGridTableColumn.h"
#include "platform/win/Windows.h"
#include "tests/lib/grid/banded/BandedScreenFixture.h"

namespace {

using namespace bandedscreentest;

std::string Caption(TvlCustomGridTableItem* AItem) {
  if (!AItem) return "-";
  const String S = static_cast<TvlGridColumn*>(AItem)->Caption();
  std::string Out;
  for (char16_t Ch : S) Out += Ch < 0x80 ? char(Ch) : '?';
  return Out;
}

class BandedControllerTest : public BandedScreenTest {
 protected:
  // The focused record and column after a key, as "record:column".
  std::string Focus() {
    return std::to_string(View->Controller()->FocusedRecordIndex()) + ":" +
           Caption(View->Controller()->FocusedItem());
  }

 public:
  // Frees FreeOnText's band the first time a text is asked.
  TvlGridBand* FreeOnText{};
  std::vector<TvlGridBand*> Sized;
  void BandSized(TvlGridBandedTableView*, TvlGridBand* ABand) { Sized.push_back(ABand); }
  void FreeBandOnText(TvlCustomGridTableItem*, TvlCustomGridRecord*, String&) {
    if (TvlGridBand* B = FreeOnText) {
      FreeOnText = nullptr;
      Free(B);
    }
  }
  void FocusAt(Integer ARecord, TvlGridBandedColumn* AColumn) {
    Grid->SetFocus();
    Pump();
    View->Controller()->SetFocusedRecordIndex(ARecord);
    View->Controller()->SetFocusedItem(AColumn);
    Pump();
  }
};

TEST_F(BandedControllerTest, UpAndDownWalkTheBandRowsOfARecord) {
  struct {
    const char* Name;
    Integer Record;
    TvlGridBandedColumn* Column;
    std::vector<win::UINT> Keys;
    std::vector<std::string> Expected;
  } Cases[] = {
      {"down from the upper row", 0, nullptr, {win::VK_DOWN, win::VK_DOWN, win::VK_DOWN},
       {"0:T0", "1:Kont?r", "1:T0"}},
      {"a shorter lower row: its last column", 0, nullptr, {win::VK_DOWN, win::VK_DOWN}, {"0:T0", "1:Kont?r"}},
      {"up enters a record at its lowest row", 3, nullptr, {win::VK_UP, win::VK_UP, win::VK_UP},
       {"2:T0", "2:Kont?r", "1:T0"}},
      {"a one-row band: the next record", 5, nullptr, {win::VK_DOWN, win::VK_UP}, {"6:Seri No", "5:Seri No"}},
  };
  Cases[0].Column = Kontor;
  Cases[1].Column = FaturaNo;
  Cases[2].Column = Kontor;
  Cases[3].Column = SeriNo;
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Name);
    FocusAt(C.Record, C.Column);
    for (size_t I = 0; I < C.Keys.size(); ++I) {
      Key(C.Keys[I]);
      EXPECT_EQ(C.Expected[I], Focus()) << "after key " << I;
    }
  }
}

TEST_F(BandedControllerTest, TabFollowsTheVisualOrder) {
  View->OptionsBehavior()->SetFocusCellOnTab(true);
  View->OptionsBehavior()->SetFocusCellOnCycle(true);
  FocusAt(4, SeriNo);
  std::vector<std::string> Seen;
  for (int I = 0; I < 9; ++I) {
    Key(win::VK_TAB);
    Seen.push_back(Focus());
  }
  const std::vector<std::string> Forward = {"4:Kont?r", "4:Fatura", "4:T1", "4:T2", "4:T3",
                                            "4:T4",     "4:T0",     "5:Seri No", "5:Kont?r"};
  EXPECT_EQ(Forward, Seen);
  // Backwards: the same walk reversed.
  FocusAt(5, Kontor);
  Seen.clear();
  for (int I = 0; I < 3; ++I) {
    Display.KeyDown(win::VK_SHIFT);
    Key(win::VK_TAB);
    Display.KeyUp(win::VK_SHIFT);
    Pump();
    Seen.push_back(Focus());
  }
  const std::vector<std::string> Backward = {"5:Seri No", "4:T0", "4:T4"};
  EXPECT_EQ(Backward, Seen);
}

// Forwards and backwards the same walk, reversed; from a lower row the
// walk goes on in the rows of the same lines, then one row down.
TEST_F(BandedControllerTest, TheVisualColumnsFromEveryStart) {
  struct {
    TvlGridBandedColumn* Start;
    Boolean Forward;
    const char* Expected;
  } Cases[] = {
      {nullptr, true, "Seri No Kont?r Fatura T1 T2 T3 T4 T0"},
      {nullptr, false, "T0 T4 T3 T2 T1 Fatura Kont?r Seri No"},
      {FaturaNo, true, "T1 T2 T3 T4 T0"},
      {T1, false, "Fatura Kont?r Seri No"},
      {T0, true, ""},
      {T0, false, "T4 T3 T2 T1 Fatura Kont?r Seri No"},
  };
  for (const auto& C : Cases) {
    std::vector<TvlGridBandedColumn*> List;
    Controller()->GetVisualColumns(C.Start, C.Forward, List);
    std::string Text;
    for (TvlGridBandedColumn* Column : List) Text += (Text.empty() ? "" : " ") + Caption(Column);
    EXPECT_EQ(C.Expected, Text) << "from " << Caption(C.Start) << (C.Forward ? " forwards" : " backwards");
  }
  // A hidden start column has no visual order after it.
  T2->SetVisible(false);
  std::vector<TvlGridBandedColumn*> List;
  Controller()->GetVisualColumns(T2, true, List);
  EXPECT_TRUE(List.empty());
}

TEST_F(BandedControllerTest, CellMultiSelectionNeedsOneBandRow) {
  View->OptionsSelection()->SetMultiSelect(true);
  View->OptionsSelection()->SetCellMultiSelect(true);
  Relayout();
  EXPECT_FALSE(Controller()->IsCellMultiSelect());
  T0->Position()->SetRowIndex(0);
  Relayout();
  EXPECT_TRUE(Controller()->IsCellMultiSelect());
}

// A band's right edge dragged: held at its least content width; with
// ColumnAutoWidth not past its greatest; the new width forced on release.
TEST_F(BandedControllerTest, ABandSizedByItsHeaderEdge) {
  View->OptionsCustomize()->SetBandSizing(true);
  Relayout();
  const TRect H = BandInfo(Yukleme)->HeaderViewInfo()->Bounds;
  const Integer Min = BandInfo(Yukleme)->MinContentWidth();
  struct {
    const char* Name;
    Boolean AutoWidth;
    Integer Offset;
  } Cases[] = {{"narrower than its content", false, -200}, {"wider", false, 40}, {"wider under auto width", true, 900}};
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Name);
    View->OptionsView()->SetColumnAutoWidth(C.AutoWidth);
    Relayout();
    const TRect Now = BandInfo(Yukleme)->HeaderViewInfo()->Bounds;
    const Integer Before = BandInfo(Yukleme)->ContentWidth();
    const Integer Max = BandInfo(Yukleme)->MaxContentWidth();
    const TPoint Edge{Now.Right - 1, Center(Now).Y};
    ASSERT_EQ(254, Info()->GetHitTest(Edge)->HitTestCode());
    Pull(Edge, TPoint{Edge.X + C.Offset, Edge.Y});
    EXPECT_EQ(Yukleme, Controller()->SizingBand());
    Release(TPoint{Edge.X + C.Offset, Edge.Y});
    EXPECT_EQ(nullptr, Controller()->SizingBand());
    Relayout();
    const Integer After = BandInfo(Yukleme)->ContentWidth();
    if (C.Offset < 0)
      EXPECT_EQ(Min, After);
    else if (C.AutoWidth)
      EXPECT_EQ(Max, After);
    else
      EXPECT_EQ(Before + C.Offset, After);
    EXPECT_EQ(After, Yukleme->Width());
  }
  (void)H;
}

// A double click on a band's edge fits the band to its content and tells
// OnBandSizeChanged; a text handler asked while the fit measures may free
// that band, which is then not told of.
TEST_F(BandedControllerTest, ABandEdgeDoubleClickedFitsTheBandUnlessATextHandlerFreesIt) {
  View->OptionsCustomize()->SetBandSizing(true);
  View->SetOnBandSizeChanged(TvlGridBandEvent(this, &BandedControllerTest::BandSized));
  for (Boolean Freeing : {false, true}) {
    SCOPED_TRACE(Freeing ? "the band freed by a text handler" : "nothing freed");
    Yukleme->SetWidth(400);
    Relayout();
    Sized.clear();
    const TRect H = BandInfo(Yukleme)->HeaderViewInfo()->Bounds;
    const TPoint Edge{H.Right - 1, Center(H).Y};
    TvlCustomGridHitTest* Hit = Info()->GetHitTest(Edge);
    ASSERT_EQ(254, Hit->HitTestCode());
    TvlGridBand* Band = Yukleme;
    if (Freeing) {
      FreeOnText = Yukleme;
      Kontor->SetOnGetDisplayText(TvlGetDisplayTextEvent(this, &BandedControllerTest::FreeBandOnText));
    }
    EXPECT_TRUE(BandInfo(Yukleme)->HeaderViewInfo()->MouseDown(Hit, mbLeft, TShiftState{ssLeft, ssDouble}));
    if (Freeing) {
      EXPECT_EQ(nullptr, FreeOnText) << "the handler never ran";
      EXPECT_TRUE(Sized.empty());
      Yukleme = nullptr;
    } else {
      EXPECT_EQ(std::vector<TvlGridBand*>{Band}, Sized);
      EXPECT_GT(400, Band->Width());
    }
    Relayout();
  }
}

// A column header's bottom edge dragged: whole lines, never below one.
TEST_F(BandedControllerTest, AColumnSizedVerticallyInWholeLines) {
  View->OptionsCustomize()->SetColumnVertSizing(true);
  Relayout();
  const Integer Line = Info()->HeaderViewInfo()->ItemHeight();
  struct {
    const char* Name;
    Integer Offset;  // in half lines
    Integer Lines;
  } Cases[] = {{"one and a half lines down", 3, 3}, {"one and a half lines up", -3, 2}, {"far up", -20, 1}};
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Name);
    Relayout();
    const TRect R = HeaderOf(Kontor);
    const TPoint Edge{Center(R).X, R.Bottom - 2};
    ASSERT_EQ(251, Info()->GetHitTest(Edge)->HitTestCode());
    const TPoint To{Edge.X, Edge.Y + C.Offset * Line / 2};
    Pull(Edge, To);
    EXPECT_EQ(Kontor, Controller()->VertSizingColumn());
    Release(To);
    EXPECT_EQ(nullptr, Controller()->VertSizingColumn());
    EXPECT_EQ(C.Lines, Kontor->Position()->LineCount());
  }
}

// A band header held down is the controller's pressed band until released;
// Escape cancels a band sizing with the width unchanged.
TEST_F(BandedControllerTest, APressedBandAndACancelledSizing) {
  View->OptionsCustomize()->SetBandSizing(true);
  View->OptionsCustomize()->SetBandMoving(false);
  Relayout();
  const TRect H = BandInfo(Yukleme)->HeaderViewInfo()->Bounds;
  const TPoint P = Screen(Center(H));
  Display.MouseMove(P.X, P.Y);
  Display.MouseDown(P.X, P.Y);
  Pump();
  EXPECT_EQ(Yukleme, Controller()->PressedBand());
  Display.MouseUp(P.X, P.Y);
  Pump();
  EXPECT_EQ(nullptr, Controller()->PressedBand());
  Wait(1000);
  const Integer Width = Yukleme->Width();
  const TPoint Edge{H.Right - 1, Center(H).Y};
  Pull(Edge, TPoint{Edge.X + 50, Edge.Y});
  Display.KeyDown(win::VK_ESCAPE);
  Display.KeyUp(win::VK_ESCAPE);
  Pump();
  Release(TPoint{Edge.X + 50, Edge.Y});
  EXPECT_EQ(Width, Yukleme->Width());
  EXPECT_EQ(nullptr, Controller()->SizingBand());
}

}  // namespace
