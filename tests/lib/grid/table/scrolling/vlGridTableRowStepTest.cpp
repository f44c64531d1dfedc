// Holding Down with the focused row at the bottom of the rows steps them by
// one: the records area's pixels move, the entering row alone is laid out
// and painted, the rows kept are the same view infos moved (Up is checked on
// the screen only: it still lays the view out to check the top). After
// every step the grid on the screen is what a paint of the whole grid
// shows, and every few steps what a fresh layout shows; so is a repaint of
// parts far apart (two cells in rows apart: an update region of two
// rectangles). Across the looks, content styles, grouping, rows whose
// height follows their text, and a check box under the mouse or pressed.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "lib/data/vlDataController.h"
#include "lib/editors/buttons/vlCheckBox.h"
#include "lib/editors/text/vlMemo.h"
#include "lib/foundation/vlStyles.h"
#include "lib/grid/table/vlGridTableViewStyles.h"
#include "lib/grid/records/vlGridRecordViewController.h"
#include "lib/grid/records/vlGridRecordViewOptions.h"
#include "lib/grid/records/vlGridRecordViewStyles.h"
#include "platform/rtl/Variants.h"
#include "tests/lib/grid/table/TablePaintFixture.h"
#include "tests/support/TestSupport.h"

namespace {

using tablepainttest::TablePaintTest;

class RowStepTest : public TablePaintTest {
 protected:
  // ACount loads; the city's text is long on every fourth (two or three
  // lines where the rows' height follows the text).
  void AddManyLoads(Integer ACount) {
    Check = AddColumn(View, u"Çoklu", ClassOf<TvlBooleanValueType>(), 50);
    Check->SetPropertiesClass(ClassOf<TvlCheckBoxProperties>());
    AddAtOnce([&] {
      for (Integer I = 0; I < ACount; ++I) {
        const String City = I % 4 == 1 ? String(u"İzmir Karşıyaka merkez şubesi, ikinci kat, arka giriş")
                                       : I % 3 ? String(u"Rize") : String(u"Ağrı");
        AddRecord(1000 + I, City, 2.5 * I);
        DC()->SetValue(DC()->RecordCount() - 1, 3, I % 2 == 0);
      }
    });
  }
  TvlStyle* NewStyle(TColor AColor) {
    if (!Repository) Repository = New<TvlStyleRepository>(static_cast<TComponent*>(Form));
    auto* S = static_cast<TvlStyle*>(Repository->CreateItem(ClassOf<TvlStyle>()));
    S->SetColor(AColor);
    return S;
  }
  Integer Top() const { return View->Controller()->TopRecordIndex(); }
  Integer Focused() const { return View->Controller()->FocusedRecordIndex(); }
  std::vector<TvlCustomGridRecordViewInfo*> RowList() const {
    std::vector<TvlCustomGridRecordViewInfo*> L;
    for (Integer I = 0; I < Rows()->Count(); ++I) L.push_back(Rows()->Items(I));
    return L;
  }
  // A site point inside the cell of AColumn in the row at list position ARow.
  TPoint CellPoint(Integer ARow, TvlGridColumn* AColumn) {
    auto* R = static_cast<TvlGridDataRowViewInfo*>(Row(ARow));
    const TRect B = R->CellViewInfos(AColumn->VisibleIndex())->Bounds;
    return TPoint{(B.Left + B.Right) / 2, (B.Top + B.Bottom) / 2};
  }

  // The grid on the screen against the grid painted whole (ALayout: laid
  // out afresh first).
  void ExpectTheScreenOfAWholePaint(Boolean ALayout, const std::string& AWhere) {
    Pump();
    const std::vector<uint32_t> Shown = GridScreenPixels();
    const Integer ShownTop = Top();
    if (ALayout) {
      View->LayoutChanged();
      Pump();
    }
    win::RedrawWindow(Grid->Handle(), nullptr, nullptr, win::RDW_INVALIDATE | win::RDW_ERASE | win::RDW_ALLCHILDREN);
    Pump();
    const std::vector<uint32_t> Whole = GridScreenPixels();
    ASSERT_EQ(ShownTop, Top());
    ExpectGridPixelsAlike(Shown, Whole, AWhere, "rowstep" + std::to_string(++Dumped));
  }

  // The rows' list before and after a step by ADelta rows: the rows kept are
  // the same view infos, moved by the leaving (or entering) row's height.
  void ExpectTheRowsKept(const std::vector<TvlCustomGridRecordViewInfo*>& ABefore,
                         const std::vector<TRect>& ABounds, Integer ADelta, const std::string& AWhere) {
    const std::vector<TvlCustomGridRecordViewInfo*> After = RowList();
    Integer Same = 0, Kept = 0;
    for (size_t I = 0; I < ABefore.size(); ++I) {
      const long J = long(I) - ADelta;
      if (J < 0 || J >= long(After.size()) || !ABefore[I]) continue;
      ++Kept;
      if (After[size_t(J)] != ABefore[I]) continue;
      ++Same;
      const Integer Moved = After[size_t(J)]->Bounds.Top - ABounds[I].Top;
      EXPECT_EQ(ABounds[I].Height(), After[size_t(J)]->Bounds.Height()) << AWhere;
      EXPECT_NE(0, Moved) << "a kept row did not move" << AWhere;
    }
    EXPECT_EQ(Kept, Same) << "rows laid out anew instead of kept" << AWhere;
  }

  // ASteps presses of AKey held down, the focused row starting at the edge
  // the key moves it across.
  void HoldKey(win::UINT AKey, int ASteps, const std::string& ACase) {
    const Integer Delta = AKey == win::VK_DOWN ? 1 : -1;
    for (int S = 0; S < ASteps; ++S) {
      const std::string Where = ", " + ACase + (Delta > 0 ? ", Down " : ", Up ") + std::to_string(S) + " from top " +
                                std::to_string(Top()) + ", focused " + std::to_string(Focused());
      const Integer TopBefore = Top();
      const std::vector<TvlCustomGridRecordViewInfo*> Before = RowList();
      std::vector<TRect> Bounds;
      for (TvlCustomGridRecordViewInfo* R : Before) Bounds.push_back(R ? R->Bounds : TRect{});
      TProbeTablePainter::PaintedParts().clear();
      Display.KeyDown(AKey, S == 0 ? 1 : 2);
      Pump();
      // Up still checks the greatest top by a layout (docs/grid-table.md):
      // the rows kept and the paint are checked going down.
      if (Delta > 0 && Top() == TopBefore + Delta) {
        ExpectTheRowsKept(Before, Bounds, Delta, Where);
        // Only rows at the edge (and a cell under the mouse) were painted,
        // not the records area: the row kept at the other edge was not.
        const Integer Far = Delta > 0 ? 0 : std::max<Integer>(0, Rows()->VisibleCount() - 1);
        const TRect Kept = Rows()->Items(Far) ? Rows()->Items(Far)->Bounds : TRect{};
        for (const TRect& B : TProbeTablePainter::PaintedParts()) {
          TRect Both;
          if (B.Width() < Kept.Width() / 2) continue;  // a cell's own repaint
          EXPECT_FALSE(win::IntersectRect(&Both, &B, &Kept))
              << "the step painted the records area (" << B.Top << " to " << B.Bottom << ")" << Where;
        }
      }
      // A fresh layout forgets the cell under the mouse until the mouse
      // moves: while one is held, the steps are checked against a whole paint.
      ExpectTheScreenOfAWholePaint(!Holding && S % 5 == 4, Where);
      if (HasFatalFailure()) return;
    }
    Display.KeyUp(AKey);
    Pump();
  }

  // Two cells in rows apart painted again, alone.
  void RepaintTwoCellsApart(const std::string& ACase) {
    if (Rows()->Count() < 6) return;
    auto* A = dynamic_cast<TvlGridDataRowViewInfo*>(Row(1));
    auto* B = dynamic_cast<TvlGridDataRowViewInfo*>(Row(Rows()->Count() - 3));
    if (!A || !B) return;
    const TRect CA = A->CellViewInfos(0)->Bounds, CB = B->CellViewInfos(2)->Bounds;
    const win::RECT RA{CA.Left, CA.Top, CA.Right, CA.Bottom}, RB{CB.Left, CB.Top, CB.Right, CB.Bottom};
    // The pixels there spoilt first: only the repaint can mend them.
    win::HDC DC = win::GetDC(Site()->Handle());
    const win::HBRUSH Red = win::CreateSolidBrush(0x0000FF);
    win::FillRect(DC, &RA, Red);
    win::FillRect(DC, &RB, Red);
    win::DeleteObject(Red);
    win::ReleaseDC(Site()->Handle(), DC);
    win::InvalidateRect(Site()->Handle(), &RA, false);
    win::InvalidateRect(Site()->Handle(), &RB, false);
    TProbeTablePainter::PaintedParts().clear();
    Pump();
    // The two cells only, not the rows between them.
    EXPECT_EQ(2u, TProbeTablePainter::PaintedParts().size()) << ACase;
    ExpectTheScreenOfAWholePaint(false, ", " + ACase + ", two cells apart painted again");
  }

  void RunCase(const std::string& AName, const std::function<void()>& APrepare,
               const std::function<void()>& AHold, const std::function<void()>& ARelease) {
    TearDown();
    SetUp();
    Repository = nullptr;
    AddManyLoads(90);
    Grid->SetBounds(0, 0, 380, 280);
    APrepare();
    Relayout();
    Site()->SetFocus();
    Pump();
    // The focused row to the last whole row: each Down then steps the rows.
    for (int I = 0; I < 60 && Top() == 0; ++I) {
      Display.KeyPress(win::VK_DOWN);
      Pump();
    }
    ASSERT_GT(Top(), 0) << AName;
    Holding = bool(AHold);
    if (AHold) AHold();
    HoldKey(win::VK_DOWN, 12, AName);
    if (HasFatalFailure()) return;
    RepaintTwoCellsApart(AName);
    // The focused row to the first whole row: each Up then steps back.
    for (int I = 0; I < 60; ++I) {
      const Integer Was = Top();
      Display.KeyPress(win::VK_UP);
      Pump();
      if (Top() != Was) break;
    }
    HoldKey(win::VK_UP, 8, AName);
    if (ARelease) ARelease();
    if (Holding) Display.MouseMove(1270, 1010);
    Holding = false;
    ExpectTheScreenOfAWholePaint(true, ", " + AName + ", at the end");
  }

  TvlStyleRepository* Repository{};
  TvlGridColumn* Check{};
  Boolean Holding = false;  // the mouse holds a cell (over it or pressed)
  int Dumped = 0;
};

TEST_F(RowStepTest, EveryStepShowsWhatAWholePaintShows) {
  TPoint At{};
  struct Case {
    const char* Name;
    std::function<void()> Prepare, Hold, Release;
  };
  const Case Cases[] = {
      {"standard look", [this] { Grid->LookAndFeel()->SetKind(lfStandard); }, nullptr, nullptr},
      {"flat look, indicator", [this] {
         Grid->LookAndFeel()->SetKind(lfFlat);
         View->OptionsView()->SetIndicator(true);
       }, nullptr, nullptr},
      {"ultra flat look, footer", [this] {
         Grid->LookAndFeel()->SetKind(lfUltraFlat);
         View->OptionsView()->SetFooter(true);
       }, nullptr, nullptr},
      {"office look, even and odd and selection styles", [this] {
         Grid->LookAndFeel()->SetKind(lfOffice11);
         View->Styles()->SetContentEven(NewStyle(clInfoBk));
         View->Styles()->SetContentOdd(NewStyle(clMoneyGreen));
         View->Styles()->SetSelection(NewStyle(clNavy));
       }, nullptr, nullptr},
      {"a column's own style", [this] { Sehir->Styles()->SetContent(NewStyle(clYellow)); }, nullptr, nullptr},
      {"grouped by the city, expanded", [this] {
         Sehir->SetGroupIndex(0);
         View->ViewData()->Expand(true);
       }, nullptr, nullptr},
      {"rows as high as their text", [this] {
         View->OptionsView()->SetCellAutoHeight(true);
         Sehir->SetPropertiesClass(ClassOf<TvlMemoProperties>());
         static_cast<TvlCustomMemoProperties*>(Sehir->Properties())->SetWordWrap(true);
       }, nullptr, nullptr},
      {"the mouse over a check box", [] {},
       [&] {
         At = CellPoint(2, Check);
         MoveTo(Site(), At.X, At.Y);
       },
       nullptr},
      {"a check box pressed", [] {},
       [&] {
         // The focused row's: the press keeps the focus where it is.
         At = Site()->ClientToScreen(CellPoint(Focused() - Top(), Check));
         Display.MouseDown(At.X, At.Y);
         Pump();
       },
       [&] {
         Display.MouseUp(At.X, At.Y);
         Pump();
       }},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    RunCase(C.Name, C.Prepare, C.Hold, C.Release);
    if (HasFatalFailure()) return;
  }
}

// A record focused below the rows by the program (a jump of one or more rows
// past the last whole one) is brought in with the least top that shows it
// whole: over rows of uneven heights, one row higher no longer shows it.
// From every top of the first rows, so that a tall row leaves the top
// followed by short ones.
TEST_F(RowStepTest, AJumpBelowTheRowsTakesTheLeastTopThatShowsTheRecord) {
  struct Case {
    const char* Name;
    std::function<void()> Prepare;
  };
  const Case Cases[] = {
      {"rows as high as their text", [] {}},
      {"grouped by the amount's parity, rows as high as their text", [this] {
         Check->SetGroupIndex(0);
         View->ViewData()->Expand(true);
       }},
  };
  for (const Case& C : Cases) {
    TearDown();
    SetUp();
    Repository = nullptr;
    AddManyLoads(60);
    // Heights in no period: every top sees another sum of heights below it.
    AddAtOnce([&] {
      for (Integer I = 0; I < DC()->RecordCount(); ++I) {
        const Integer K = I * 7 % 11;
        DC()->SetValue(I, 1, Variant(K < 2   ? String(u"İzmir Karşıyaka merkez şubesi, ikinci kat, arka giriş")
                                     : K < 4 ? String(u"Rize merkez şubesi")
                                             : String(u"Ağrı")));
      }
    });
    Grid->SetBounds(0, 0, 380, 280);
    View->OptionsView()->SetCellAutoHeight(true);
    Sehir->SetPropertiesClass(ClassOf<TvlMemoProperties>());
    static_cast<TvlCustomMemoProperties*>(Sehir->Properties())->SetWordWrap(true);
    C.Prepare();
    Relayout();
    TvlCustomGridTableController* Ctl = View->Controller();
    for (Integer From = 0; From < 14; ++From)
      for (Integer Beyond = 0; Beyond < 4; ++Beyond) {
        Ctl->SetTopRecordIndex(From);
        Ctl->SetFocusedRecordIndex(From);
        Pump();
        ASSERT_EQ(From, Top()) << C.Name;
        const Integer Target = From + Ctl->VisibleRecordCount() + Beyond;
        const std::string Where = std::string(", ") + C.Name + ", from top " + std::to_string(From) + " to record " +
                                  std::to_string(Target);
        Ctl->SetFocusedRecordIndex(Target);
        Pump();
        ASSERT_EQ(Target, Focused()) << Where;
        const Integer Found = Top();
        EXPECT_LE(Found, Target) << Where;
        EXPECT_LT(Target, Found + Ctl->VisibleRecordCount()) << "the record is not shown whole" << Where;
        ASSERT_GT(Found, From) << Where;
        Ctl->SetTopRecordIndex(Found - 1);
        EXPECT_GE(Target, Found - 1 + Ctl->VisibleRecordCount()) << "a higher top " << Found - 1 << " shows it too"
                                                                 << Where;
      }
  }
}

}  // namespace
