// A row's cells sharing one background fill must paint the pixels the cells
// paint one by one. The one-by-one picture is the same view with a view
// handler of OnCustomDrawCell that draws nothing (a cell a handler may draw
// never shares a fill).
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "platform/classes/WeakRef.h"
#include "platform/rtl/Finally.h"

#include "lib/data/vlDataController.h"
#include "lib/data/vlFilter.h"
#include "lib/grid/table/vlGridTableViewStyles.h"
#include "lib/grid/records/vlGridRecordViewController.h"
#include "lib/grid/records/vlGridRecordViewOptions.h"
#include "lib/grid/records/vlGridRecordViewStyles.h"
#include "lib/grid/records/vlGridRecordViewItemOptions.h"
#include "lib/editors/buttons/vlCheckBox.h"
#include "lib/editors/text/vlTextEditProperties.h"
#include "lib/foundation/vlStyles.h"
#include "lib/grid/core/vlGridCustomView.h"
#include "lib/grid/records/vlGridRecordViewCells.h"
#include "lib/grid/records/vlGridRecordViewRecords.h"
#include "lib/lookandfeel/vlControls.h"
#include "tests/lib/grid/table/TablePaintFixture.h"

namespace {

using tablepainttest::TablePaintTest;

struct TSharedFillCase {
  const char* Name;
  std::function<void(class SharedFillReviewTest&)> Apply;
};

class SharedFillReviewTest : public TablePaintTest, public testing::WithParamInterface<TSharedFillCase> {
 public:
  using TablePaintTest::DC;
  using TablePaintTest::Grid;
  using TablePaintTest::Pump;
  using TablePaintTest::Fiyat;
  using TablePaintTest::Sehir;
  using TablePaintTest::SeriNo;
  using TablePaintTest::View;
  void SetUp() override {
    TablePaintTest::SetUp();
    Repository = New<TvlStyleRepository>(static_cast<TComponent*>(Form));
    AddAtOnce([this] {
      for (Integer I = 0; I < 30; ++I) AddRecord(1000 + I * 37, I % 3 ? u"İzmir Karşıyaka" : u"Rize", 2.5 * I);
    });
  }
  TvlStyle* NewStyle(TColor AColor, TColor ATextColor = clDefault) {
    auto* S = static_cast<TvlStyle*>(Repository->CreateItem(ClassOf<TvlStyle>()));
    if (AColor != clDefault) S->SetColor(AColor);
    if (ATextColor != clDefault) S->SetTextColor(ATextColor);
    return S;
  }
  // The site's pixels after a whole paint.
  std::vector<uint32_t> Picture() {
    Site()->Invalidate();
    Pump();
    return SitePixels();
  }
  std::vector<uint32_t> SitePixels() {
    Display.Compose();
    const TPoint Origin = Site()->ClientToScreen(TPoint{0, 0});
    std::vector<uint32_t> P;
    for (int y = 0; y < Site()->Height(); ++y)
      for (int x = 0; x < Site()->Width(); ++x)
        P.push_back(Display.Pixels()[size_t(Origin.Y + y) * Display.Width() + size_t(Origin.X + x)] & 0xFFFFFF);
    return P;
  }
  void NoDraw(TvlCustomGridTableView*, TvlCanvas*, TvlCustomGridCellViewInfo*, Boolean&) {}
  // Paints the view with shared fills and cell by cell; the pixels must agree.
  void ExpectSameAsCellByCell(const std::string& AName) {
    const std::vector<uint32_t> Shared = Picture();
    View->SetOnCustomDrawCell(TvlGridTableCustomDrawEvent(this, &SharedFillReviewTest::NoDraw));
    const std::vector<uint32_t> Alone = Picture();
    View->SetOnCustomDrawCell(TvlGridTableCustomDrawEvent());
    ExpectSame(Shared, Alone, AName);
  }
  void ExpectSame(const std::vector<uint32_t>& A, const std::vector<uint32_t>& B, const std::string& AName) {
    ASSERT_EQ(A.size(), B.size());
    const int W = Site()->Width();
    size_t Diffs = 0, First = A.size();
    for (size_t I = 0; I < A.size(); ++I)
      if (A[I] != B[I]) {
        ++Diffs;
        if (First == A.size()) First = I;
      }
    EXPECT_EQ(0u, Diffs) << AName << ": first at " << First % W << "," << First / W << " " << std::hex << A[First]
                         << " vs " << B[First];
    if (std::getenv("CL_DUMP_SHARED_FILL")) {
      for (int K = 0; K < 2; ++K) {
        const std::string Path = "/tmp/q70-" + AName + (K ? "-alone.ppm" : "-shared.ppm");
        FILE* F = std::fopen(Path.c_str(), "wb");
        std::fprintf(F, "P6 %d %d 255\n", W, int(A.size()) / W);
        for (uint32_t Px : K ? B : A) {
          const unsigned char C[3] = {uint8_t(Px >> 16), uint8_t(Px >> 8), uint8_t(Px)};
          std::fwrite(C, 1, 3, F);
        }
        std::fclose(F);
      }
    }
  }

  // Handlers of the cases below.
  void YellowHeading(TvlCustomGridTableView*, TvlCustomGridRecord* ARecord, TvlCustomGridTableItem* AItem,
                     TvlStyle*& AStyle) {
    if (ARecord && ARecord->Index() == 4 && AItem == SeriNo) AStyle = Yellow;
  }
  void ItemBrush(TvlCustomGridView*, TvlCanvas* ACanvas, TObject*, Boolean&) { ACanvas->Brush()->SetColor(clAqua); }
  void ItemPaints(TvlCustomGridView*, TvlCanvas* ACanvas, TObject* AViewInfo, Boolean& ADone) {
    ACanvas->FillRect(static_cast<TvlCustomGridCellViewInfo*>(AViewInfo)->Bounds, clLime);
    ADone = true;
  }
  void ItemBackgroundOnly(TvlCustomGridView*, TvlCanvas* ACanvas, TObject* AViewInfo, Boolean&) {
    ACanvas->FillRect(static_cast<TvlCustomGridCellViewInfo*>(AViewInfo)->Bounds, clLime);
  }

  // Leaves the canvas's pen inverting what it draws over (the grid lines after it).
  void XorPenHeader(TvlGridTableView*, TvlCanvas* ACanvas, TvlCustomGridCellViewInfo*, Boolean&) {
    ACanvas->Pen()->SetMode(pmXor);
  }

  TvlStyleRepository* Repository{};
  TvlStyle* Yellow{};
};

TEST_P(SharedFillReviewTest, PaintsAsCellByCell) {
  View->OptionsView()->SetGridLineColor(clMaroon);
  GetParam().Apply(*this);
  Relayout();
  ExpectSameAsCellByCell(GetParam().Name);
}

const TSharedFillCase kCases[] = {
    {"plain", [](SharedFillReviewTest&) {}},
    {"linesNone", [](SharedFillReviewTest& T) { T.View->OptionsView()->SetGridLines(glNone); }},
    {"linesHorz", [](SharedFillReviewTest& T) { T.View->OptionsView()->SetGridLines(glHorizontal); }},
    {"linesVert", [](SharedFillReviewTest& T) { T.View->OptionsView()->SetGridLines(glVertical); }},
    {"lookFlat", [](SharedFillReviewTest& T) { T.Grid->LookAndFeel()->SetKind(lfFlat); }},
    {"lookStandard", [](SharedFillReviewTest& T) { T.Grid->LookAndFeel()->SetKind(lfStandard); }},
    {"lookUltraFlat", [](SharedFillReviewTest& T) { T.Grid->LookAndFeel()->SetKind(lfUltraFlat); }},
    {"lookOffice11", [](SharedFillReviewTest& T) { T.Grid->LookAndFeel()->SetKind(lfOffice11); }},
    {"focused",
     [](SharedFillReviewTest& T) {
       T.View->Site()->SetFocus();
       T.DC()->SetFocusedRowIndex(2);
     }},
    {"focusedCellSelect",
     [](SharedFillReviewTest& T) {
       T.View->OptionsSelection()->SetCellSelect(true);
       T.View->OptionsSelection()->SetInvertSelect(false);
       T.View->Site()->SetFocus();
       T.DC()->SetFocusedRowIndex(2);
     }},
    {"selectedUnfocused", [](SharedFillReviewTest& T) { T.DC()->SetFocusedRowIndex(3); }},
    {"hideSelection",
     [](SharedFillReviewTest& T) {
       T.View->OptionsSelection()->SetHideSelection(true);
       T.DC()->SetFocusedRowIndex(3);
     }},
    {"multiSelect",
     [](SharedFillReviewTest& T) {
       T.View->OptionsSelection()->SetMultiSelect(true);
       T.View->Site()->SetFocus();
       T.DC()->SetFocusedRowIndex(1);
       T.View->Controller()->SelectAll();
     }},
    {"evenOdd",
     [](SharedFillReviewTest& T) {
       T.View->Styles()->SetContentEven(T.NewStyle(clInfoBk));
       T.View->Styles()->SetContentOdd(T.NewStyle(clMoneyGreen));
     }},
    {"columnStyle", [](SharedFillReviewTest& T) { T.Sehir->Styles()->SetContent(T.NewStyle(clYellow)); }},
    {"ellipsis",
     [](SharedFillReviewTest& T) {
       T.Sehir->SetWidth(40);
       T.View->OptionsView()->SetCellEndEllipsis(true);
     }},
    {"narrow", [](SharedFillReviewTest& T) { T.Sehir->SetWidth(30); }},
    {"autoHeight",
     [](SharedFillReviewTest& T) {
       T.Sehir->SetWidth(50);
       T.View->OptionsView()->SetCellAutoHeight(true);
     }},
    {"merging", [](SharedFillReviewTest& T) { T.Sehir->Options()->SetCellMerging(true); }},
    {"scrolledSideways",
     [](SharedFillReviewTest& T) {
       T.SeriNo->SetWidth(200);
       T.Sehir->SetWidth(200);
       T.View->LayoutChanged();
       T.Pump();
       T.View->Controller()->SetLeftPos(57);
     }},
    {"noIndicator", [](SharedFillReviewTest& T) { T.View->OptionsView()->SetIndicator(false); }},
    {"contentStyleHandler",
     [](SharedFillReviewTest& T) {
       T.Yellow = T.NewStyle(clYellow);
       T.View->Styles()->SetOnGetContentStyle(
           TvlGridGetContentStyleEvent(&T, &SharedFillReviewTest::YellowHeading));
     }},
    {"itemHandlerBrush",
     [](SharedFillReviewTest& T) {
       T.Sehir->SetOnCustomDrawCell(TvlGridTableDataCellCustomDrawEvent(&T, &SharedFillReviewTest::ItemBrush));
     }},
    {"itemHandlerDone",
     [](SharedFillReviewTest& T) {
       T.SeriNo->SetOnCustomDrawCell(TvlGridTableDataCellCustomDrawEvent(&T, &SharedFillReviewTest::ItemPaints));
     }},
    {"itemHandlerBackgroundOnly",
     [](SharedFillReviewTest& T) {
       T.Sehir->SetOnCustomDrawCell(
           TvlGridTableDataCellCustomDrawEvent(&T, &SharedFillReviewTest::ItemBackgroundOnly));
     }},
    {"centred",
     [](SharedFillReviewTest& T) {
       T.Fiyat->SetPropertiesClass(ClassOf<TvlTextEditProperties>());
       T.Fiyat->GetProperties()->Alignment()->SetHorz(taCenter);
       T.SeriNo->SetPropertiesClass(ClassOf<TvlTextEditProperties>());
       T.SeriNo->GetProperties()->Alignment()->SetHorz(taRightJustify);
     }},
    {"checkBoxes", [](SharedFillReviewTest& T) { T.Fiyat->SetPropertiesClass(ClassOf<TvlCheckBoxProperties>()); }},
    {"checkBoxesUltraFlatFocused",
     [](SharedFillReviewTest& T) {
       T.Fiyat->SetPropertiesClass(ClassOf<TvlCheckBoxProperties>());
       T.Grid->LookAndFeel()->SetKind(lfUltraFlat);
       T.View->Site()->SetFocus();
       T.DC()->SetFocusedRowIndex(2);
     }},
    {"indicatorScrolledSideways",
     [](SharedFillReviewTest& T) {
       T.View->OptionsView()->SetIndicator(true);
       T.SeriNo->SetWidth(200);
       T.Sehir->SetWidth(200);
       T.View->LayoutChanged();
       T.Pump();
       T.View->Controller()->SetLeftPos(57);
     }},
    {"grouped",
     [](SharedFillReviewTest& T) {
       T.View->OptionsView()->SetIndicator(true);
       T.Sehir->SetGroupIndex(0);
       T.DC()->Groups()->FullExpand();
       T.DC()->ChangeFocusedRowIndex(2);
       T.View->Site()->SetFocus();
     }},
    {"italicBold",
     [](SharedFillReviewTest& T) {
       TvlStyle* S = T.NewStyle(clWhite);
       S->Font()->SetStyle(TFontStyles{fsBold, fsItalic});
       S->Font()->SetSize(11);
       T.View->Styles()->SetContent(S);
       T.Sehir->SetWidth(60);
     }},
    {"newItemAndFilterRows",
     [](SharedFillReviewTest& T) {
       T.View->FilterRow()->SetVisible(true);
       T.View->NewItemRow()->SetVisible(true);
     }},
    {"editing",
     [](SharedFillReviewTest& T) {
       T.View->Site()->SetFocus();
       T.DC()->ChangeFocusedRowIndex(2);
       T.View->Controller()->SetFocusedItem(T.Sehir);
       T.View->Controller()->EditingController()->ShowEdit();
     }},
    {"headerHandlerXorPen",
     [](SharedFillReviewTest& T) {
       T.View->SetOnCustomDrawColumnHeader(
           TvlGridColumnCustomDrawHeaderEvent(&T, &SharedFillReviewTest::XorPenHeader));
     }},
    {"incSearch",
     [](SharedFillReviewTest& T) {
       T.DC()->ChangeFocusedRowIndex(1);
       T.View->Site()->SetFocus();
       T.Sehir->Options()->SetIncSearch(true);
       T.View->Controller()->SetFocusedItem(T.Sehir);
       T.View->Controller()->SetIncSearchingItem(T.Sehir);
       T.View->Controller()->SetIncSearchingText(u"Ri");
       EXPECT_TRUE(T.View->Controller()->IsIncSearching());
       T.View->Styles()->SetIncSearch(T.NewStyle(clYellow, clRed));
     }},
};

// A value changed in one row repaints that row alone; its pixels are those of
// a whole paint of the view.
TEST_F(SharedFillReviewTest, ARowRepaintedAloneAfterAValueChangeLooksAsAWholePaint) {
  View->OptionsView()->SetGridLineColor(clMaroon);
  for (Boolean Focus : {false, true}) {
    SCOPED_TRACE(Focus ? "focused grid" : "grid without focus");
    if (Focus) View->Site()->SetFocus();
    DC()->SetFocusedRowIndex(2);
    Relayout();
    Picture();
    DC()->SetValue(2, 1, Variant(String(u"Ordu")));
    DC()->SetValue(5, 2, 1234.5);
    Pump();
    const std::vector<uint32_t> Partial = SitePixels();
    ExpectSame(Partial, Picture(), Focus ? "rowRepaintFocused" : "rowRepaint");
  }
}

// A cell's handler frees a column while the row paints (its own, or one
// whose cells follow in a run): the paint ends over the view as it was, then
// the view paints without the column as it would cell by cell.
TEST_F(SharedFillReviewTest, AColumnFreedByACellHandlerWhileTheRowPaints) {
  struct TTaker {
    TvlGridColumn* Victim{};
    Integer Calls{};
    void Draw(TvlCustomGridView*, TvlCanvas*, TObject*, Boolean&) {
      ++Calls;
      if (TvlGridColumn* C = Victim) {
        Victim = nullptr;
        Free(C);
      }
    }
  } Taker;
  for (Boolean Own : {false, true}) {
    SCOPED_TRACE(Own ? "its own column" : "a column after it");
    TvlGridColumn* Extra = AddColumn(View, u"Ek", ClassOf<TvlIntegerValueType>(), 60);
    TvlGridColumn* Last = AddColumn(View, u"Son", ClassOf<TvlIntegerValueType>(), 60);
    TvlGridColumn* Drawn = Own ? Extra : SeriNo;
    Relayout();
    TWeakRef<TvlGridColumn> Held(Extra);
    Taker.Victim = Extra;
    Taker.Calls = 0;
    Drawn->SetOnCustomDrawCell(TvlGridTableDataCellCustomDrawEvent(&Taker, &TTaker::Draw));
    Picture();
    EXPECT_GT(Taker.Calls, 0);
    EXPECT_FALSE(Held);
    if (!Own) SeriNo->SetOnCustomDrawCell(TvlGridTableDataCellCustomDrawEvent());
    Relayout();
    ExpectSameAsCellByCell("columnFreed");
    Free(Last);
  }
}

// A cell's handler changes the view while the row paints: the row's cells
// are painted safely, and the next paint equals a cell-by-cell one.
class CellHandlerChangingTheView : public SharedFillReviewTest {
 public:
  using TablePaintTest::Relayout;
  struct TChanger {
    std::function<void(Integer)> Change;
    Integer Calls{};
    void Draw(TvlCustomGridView*, TvlCanvas*, TObject*, Boolean&) { Change(++Calls); }
    void DrawIndicator(TvlGridTableView*, TvlCanvas*, TvlCustomGridIndicatorItemViewInfo*, Boolean&) {
      Change(++Calls);
    }
    void DrawHeader(TvlGridTableView*, TvlCanvas*, TvlCustomGridCellViewInfo*, Boolean&) { Change(++Calls); }
  };
 protected:
  void Run(const char* AName, std::function<void(Integer)> AChange) {
    SCOPED_TRACE(AName);
    TChanger Changer;
    Changer.Change = std::move(AChange);
    Relayout();
    SeriNo->SetOnCustomDrawCell(TvlGridTableDataCellCustomDrawEvent(&Changer, &TChanger::Draw));
    const size_t PaintsBefore = TProbeTablePainter::PaintedBoxes().size();
    Picture();
    EXPECT_GT(Changer.Calls, 0);
    // The paint, and at most the one repaint its changes asked for.
    EXPECT_LE(TProbeTablePainter::PaintedBoxes().size() - PaintsBefore, 2u);
    Pump();
    EXPECT_LE(TProbeTablePainter::PaintedBoxes().size() - PaintsBefore, 2u);
    SeriNo->SetOnCustomDrawCell(TvlGridTableDataCellCustomDrawEvent());
    Relayout();
    ExpectSameAsCellByCell(std::string("changedWhilePainting-") + AName);
  }
};

// A later cell's style: the cells after the handler's in the row take the
// colour they are painted in, not the one the row was measured with.
// Each paint sets the style again (with its own font, the rows' heights
// too): the repaints end. The handler stops after many calls so that an
// endless repaint fails instead of hanging.
TEST_F(CellHandlerChangingTheView, AStyle) {
  Yellow = NewStyle(clYellow);
  TvlStyle* Big = NewStyle(clYellow);
  Big->Font()->SetSize(16);
  Run("style", [&](Integer N) {
    if (N < 5000) Sehir->Styles()->SetContent(N % 2 ? Yellow : nullptr);
  });
  Run("styleWithAFont", [&](Integer N) {
    if (N < 5000) Sehir->Styles()->SetContent(N % 2 ? Big : nullptr);
  });
  Run("viewStyleWithAFont", [&](Integer N) {
    if (N < 5000) View->Styles()->SetContent(N % 2 ? Big : nullptr);
  });
  Sehir->Styles()->SetContent(nullptr);
  View->Styles()->SetContent(nullptr);
}

// A change that lays the view out at once would free the row's view infos
// under the painter of the handler's cell. Such a change waits for the end
// of the paint, then lays the view out and repaints it: the next paint is
// the one a fresh layout gives. Each change is made once, by the first call
// of the handler (a data cell's by default), on top of the ones before it.
enum class TDrawnBy { Cell, Indicator, Header, Footer };

void ExpectNextPaintFresh(CellHandlerChangingTheView& T, const char* AName, std::function<void()> AChange,
                          TDrawnBy ABy = TDrawnBy::Cell) {
  SCOPED_TRACE(AName);
  const std::vector<uint32_t> Before = T.Picture();
  CellHandlerChangingTheView::TChanger Changer;
  Changer.Change = [&](Integer N) {
    if (N == 1) AChange();
  };
  using TChanger = CellHandlerChangingTheView::TChanger;
  auto SetHandler = [&](Boolean AOn) {
    switch (ABy) {
      case TDrawnBy::Cell:
        T.SeriNo->SetOnCustomDrawCell(AOn ? TvlGridTableDataCellCustomDrawEvent(&Changer, &TChanger::Draw)
                                          : TvlGridTableDataCellCustomDrawEvent());
        break;
      case TDrawnBy::Indicator:
        T.View->SetOnCustomDrawIndicatorCell(AOn ? TvlGridIndicatorCellCustomDrawEvent(&Changer, &TChanger::DrawIndicator)
                                                 : TvlGridIndicatorCellCustomDrawEvent());
        break;
      case TDrawnBy::Header:
        T.View->SetOnCustomDrawColumnHeader(AOn ? TvlGridColumnCustomDrawHeaderEvent(&Changer, &TChanger::DrawHeader)
                                                : TvlGridColumnCustomDrawHeaderEvent());
        break;
      case TDrawnBy::Footer:
        T.View->SetOnCustomDrawFooterCell(AOn ? TvlGridColumnCustomDrawHeaderEvent(&Changer, &TChanger::DrawHeader)
                                              : TvlGridColumnCustomDrawHeaderEvent());
        break;
    }
  };
  SetHandler(true);
  T.View->LayoutChanged();  // the cells around the rows take their handlers at layout
  T.Picture();
  ASSERT_GT(Changer.Calls, 0);
  // The repaint the change asked for, after the paint that ran the handler.
  T.Pump();
  const std::vector<uint32_t> Next = T.SitePixels();
  EXPECT_NE(Before, Next) << "the change was not shown";
  SetHandler(false);
  T.Relayout();
  T.ExpectSame(Next, T.SitePixels(), std::string("changedWhilePainting-") + AName);
}

// A style with its own font, set once by a handler while the view paints,
// measures the rows anew: the view is laid out and painted again after the
// paint, so that the screen shows the rows where clicks find them.
TEST_F(CellHandlerChangingTheView, AStyleWithItsOwnFont) {
  TvlStyle* Big = NewStyle(clDefault);
  Big->Font()->SetSize(16);
  TvlStyle* Small = NewStyle(clDefault);
  Small->Font()->SetSize(6);
  const std::pair<const char*, std::function<void()>> Cases[] = {
      {"columnStyle", [&] { Sehir->Styles()->SetContent(Big); }},
      {"viewStyle", [&] { View->Styles()->SetContent(Small); }},
      {"fontOfTheStyleInUse", [&] { Big->Font()->SetSize(20); }},
  };
  for (const auto& C : Cases) ExpectNextPaintFresh(*this, C.first, C.second);
}

// The repaint a style change asked for runs a handler that frees the grid
// (or a column) while it paints: the paint ends safely, nothing is left asked.
TEST_F(CellHandlerChangingTheView, TheRepaintOfAStyleChangeFreesTheGridOrAColumn) {
  TvlStyle* Big = NewStyle(clDefault);
  Big->Font()->SetSize(16);
  for (Boolean FreeGrid : {false, true}) {
    SCOPED_TRACE(FreeGrid ? "the grid" : "a column");
    TvlGridColumn* Extra = AddColumn(View, u"Ek", ClassOf<TvlIntegerValueType>(), 60);
    TWeakRef<TvlGridColumn> HeldColumn(Extra);
    TWeakRef<TvlGrid> HeldGrid(Grid);
    Relayout();
    Integer Freed = 0;
    TChanger Changer;
    Changer.Change = [&](Integer N) {
      if (Freed) return;
      if (N == 1) Sehir->Styles()->SetContent(Big);
      if (View->StylesRepaint() != TvlCustomGridView::srPainting) return;
      ++Freed;
      if (FreeGrid)
        Free(Grid);
      else
        Free(Extra);
    };
    SeriNo->SetOnCustomDrawCell(TvlGridTableDataCellCustomDrawEvent(&Changer, &TChanger::Draw));
    Site()->Invalidate();
    Pump();
    EXPECT_EQ(1, Freed);
    EXPECT_FALSE(HeldColumn);
    if (FreeGrid) {
      EXPECT_FALSE(HeldGrid);
      Grid = nullptr;
      break;
    }
    EXPECT_EQ(TvlCustomGridView::srNone, View->StylesRepaint());
    SeriNo->SetOnCustomDrawCell(TvlGridTableDataCellCustomDrawEvent());
    Sehir->Styles()->SetContent(nullptr);
  }
}

TEST_F(CellHandlerChangingTheView, ALayoutChange) {
  const std::pair<const char*, std::function<void()>> Cases[] = {
      {"width", [&] { Fiyat->SetWidth(Fiyat->Width() + 40); }},
      {"lines", [&] { View->OptionsView()->SetGridLines(glVertical); }},
      {"hidden", [&] { Sehir->SetVisible(false); }},
      {"gridSize", [&] { Grid->SetHeight(Grid->Height() - 70); }},
  };
  for (const auto& C : Cases) ExpectNextPaintFresh(*this, C.first, C.second);
}

// A value or the records changed through the data controller renew the
// view's records at once (a data change runs past the queue): the records
// the rows being painted still show stay, detached, until the paint ends.
// The rows after the handler's paint over them; a deleted record reads as
// empty. Each case on top of the ones before it, from a data cell and from
// the cells painted around the rows.
TEST_F(CellHandlerChangingTheView, ADataValue) {
  View->OptionsView()->SetFooter(true);
  View->OptionsView()->SetIndicator(true);
  DC()->Summary()->FooterSummaryItems()->Add(Fiyat, spFooter, skSum);
  Relayout();
  Integer Seri = 5000;
  const std::pair<const char*, std::function<void()>> Cases[] = {
      {"value", [&] { DC()->SetValue(DC()->GetRowInfo(1).RecordIndex, 2, Double(12345.5 + Seri++)); }},
      {"deleted", [&] { DC()->DeleteRecord(0); }},
      {"deletedShown", [&] { DC()->DeleteRecord(DC()->RecordCount() - 1 - Seri++ % 3); }},
      {"inserted",
       [&] {
         const Integer R = DC()->InsertRecord(1);
         DC()->SetValue(R, 0, Seri++);
         DC()->SetValue(R, 1, Variant(String(u"Çanakkale")));
       }},
      {"sorted", [&] { SeriNo->SetSortOrder(SeriNo->SortOrder() == soDescending ? soAscending : soDescending); }},
      {"filtered",
       [&] {
         DC()->Filter()->Clear();
         Fiyat->DataBinding()->AddToFilter(nullptr, foGreaterEqual, Variant(Double(10 + Seri++ % 7)), u"10");
         DC()->Filter()->SetActive(true);
       }},
      {"filterOff", [&] { DC()->Filter()->SetActive(false); }},
      {"emptied", [&] { DC()->SetRecordCount(0); }},
  };
  for (TDrawnBy By : {TDrawnBy::Cell, TDrawnBy::Indicator, TDrawnBy::Header, TDrawnBy::Footer}) {
    SCOPED_TRACE(int(By));
    for (const auto& C : Cases) ExpectNextPaintFresh(*this, C.first, C.second, By);
    for (Integer I = 0; I < 20; ++I) AddRecord(700 + I * 3, I % 2 ? u"Bursa" : u"Van", I);
  }
}

// In a grouped view the rows painted after the handler's include group rows
// whose records the change let go of: a group row of a grouping that is gone
// or changed must read as empty, not reach past the grouping's levels.
TEST_F(CellHandlerChangingTheView, ADataChangeInAGroupedView) {
  struct TFailures {
    std::vector<String> Messages;
    void Failed(TObject*, const Exception& E) { Messages.push_back(E.Message()); }
  } Failures;
  Application->SetOnException(TExceptionEvent(&Failures, &TFailures::Failed));
  Finally unhook([] { Application->SetOnException(TExceptionEvent()); });
  View->OptionsView()->SetIndicator(true);
  const auto Regroup = [&] {
    Sehir->SetGroupIndex(0);
    DC()->Groups()->FullExpand();
  };
  Regroup();
  Relayout();
  const std::pair<const char*, std::function<void()>> Cases[] = {
      {"ungrouped", [&] { Sehir->SetGroupIndex(-1); }},
      {"regrouped", Regroup},
      {"groupedByPrice",
       [&] {
         Fiyat->SetGroupIndex(0);
         DC()->Groups()->FullExpand();
       }},
      {"collapsedButTheFirst",
       [&] {
         DC()->Groups()->FullCollapse();
         View->ViewData()->Rows(0)->Expand(true);
       }},
      {"ungroupedThenRepainted",
       [&] {
         Sehir->SetGroupIndex(-1);
         Fiyat->SetGroupIndex(-1);
         Site()->Repaint();
       }},
      {"regroupedThenRepainted",
       [&] {
         Regroup();
         Site()->Repaint();
       }},
      {"ungroupedThenRaised",
       [&] {
         Sehir->SetGroupIndex(-1);
         throw Exception(u"Kart okunamadı");
       }},
      {"regroupedThenRaised",
       [&] {
         Regroup();
         throw Exception(u"Kart okunamadı");
       }},
      {"emptiedAndRefilled",
       [&] {
         DC()->SetRecordCount(0);
         for (Integer I = 0; I < 9; ++I) AddRecord(300 + I, I % 2 ? u"Bursa" : u"Van", I);
         DC()->Groups()->FullExpand();
       }},
      {"emptied", [&] { DC()->SetRecordCount(0); }},
  };
  for (const auto& C : Cases) ExpectNextPaintFresh(*this, C.first, C.second);
  EXPECT_EQ(2u, Failures.Messages.size());
}

// The grid paints while the program holds its updates: the records the
// handler's data change let go of are still named by the changes held back
// (a detached record repainted by a handler later in the paint) and by the
// view infos painted again before the updates end.
TEST_F(CellHandlerChangingTheView, ADataChangeWhileUpdatesAreHeld) {
  const std::vector<uint32_t> Before = Picture();
  struct TRepainter {
    Integer Calls{};
    TvlCustomDataController* Data{};
    void Draw(TvlCustomGridView*, TvlCanvas*, TObject* AViewInfo, Boolean&) {
      if (++Calls == 1) Data->DeleteRecord(0);
      static_cast<TvlGridTableDataCellViewInfo*>(AViewInfo)->GridRecord()->Invalidate();
    }
  } Repainter;
  Repainter.Data = DC();
  SeriNo->SetOnCustomDrawCell(TvlGridTableDataCellCustomDrawEvent(&Repainter, &TRepainter::Draw));
  Grid->BeginUpdate();
  Picture();
  Picture();
  ASSERT_GT(Repainter.Calls, 1);
  SeriNo->SetOnCustomDrawCell(TvlGridTableDataCellCustomDrawEvent());
  Grid->EndUpdate();
  Pump();
  const std::vector<uint32_t> Next = SitePixels();
  EXPECT_NE(Before, Next);
  Relayout();
  ExpectSame(Next, SitePixels(), "changedWhileUpdatesHeld");
}

// The site's paint leaves the rectangles the rows fill themselves uncleared
// (whatever the last paint left in the off-screen picture lies under them).
// Painted over magenta there, the view must look as painted over white.
TEST_P(SharedFillReviewTest, PaintsOverWhateverLayUnderItsOwnFills) {
  View->OptionsView()->SetGridLineColor(clMaroon);
  GetParam().Apply(*this);
  Relayout();
  Finally Reset([] { vlSetOpaquePaintCheckColor(clNone); });
  vlSetOpaquePaintCheckColor(clWhite);
  const std::vector<uint32_t> OverWhite = Picture();
  vlSetOpaquePaintCheckColor(clFuchsia);
  ExpectSame(OverWhite, Picture(), std::string(GetParam().Name) + "-overMagenta");
}

namespace {

// The area of the rectangles, which must not overlap.
int64_t AreaOf(const TRect* ARects, Integer ACount) {
  int64_t Area = 0;
  for (Integer I = 0; I < ACount; ++I) Area += int64_t(ARects[I].Width()) * ARects[I].Height();
  return Area;
}

}  // namespace

// What the rows claim: the plain rows' cells whole, joined down the rows into
// one rectangle inside the rows' area; nothing of a row whose cells a handler
// draws, nor of a row without grid lines' colour.
TEST_F(SharedFillReviewTest, TheRowsClaimTheirCellsAndNothingAHandlerDraws) {
  View->OptionsView()->SetGridLineColor(clMaroon);
  Relayout();
  TRect Rects[16];
  const Integer Count = Site()->GetOpaquePaintRects(Rects, 16);
  ASSERT_EQ(1, Count);
  const int64_t Claimed = AreaOf(Rects, Count);
  const TRect Area = Info()->ClientBounds();
  TvlGridDataRowViewInfo* First = dynamic_cast<TvlGridDataRowViewInfo*>(Row(0));
  ASSERT_NE(nullptr, First);
  const Integer Cells = First->CellViewInfoCount();
  EXPECT_EQ(First->InternalCellViewInfo(0)->Bounds.Left, Rects[0].Left);
  EXPECT_EQ(First->InternalCellViewInfo(Cells - 1)->Bounds.Right, Rects[0].Right);
  EXPECT_EQ(First->InternalCellViewInfo(0)->Bounds.Top, Rects[0].Top);
  EXPECT_EQ(Area.Bottom, Rects[0].Bottom);  // thirty rows pass the site's bottom
  EXPECT_LT(Rects[0].Right, Site()->ClientWidth());  // rows narrower than the site

  // A handler on the middle column: the columns on its sides, not it.
  Sehir->SetOnCustomDrawCell(TvlGridTableDataCellCustomDrawEvent(this, &SharedFillReviewTest::ItemBrush));
  Relayout();
  const Integer Split = Site()->GetOpaquePaintRects(Rects, 16);
  ASSERT_EQ(2, Split);
  First = dynamic_cast<TvlGridDataRowViewInfo*>(Row(0));  // laid out again
  ASSERT_NE(nullptr, First);
  const TRect SehirCell = First->InternalCellViewInfo(1)->Bounds;
  EXPECT_EQ(SehirCell.Left, Rects[0].Right);
  EXPECT_EQ(SehirCell.Right, Rects[1].Left);
  Sehir->SetOnCustomDrawCell(TvlGridTableDataCellCustomDrawEvent());

  // Grid lines drawn in no colour leave the cells' borders unpainted.
  View->OptionsView()->SetGridLineColor(clNone);
  Relayout();
  EXPECT_EQ(0, Site()->GetOpaquePaintRects(Rects, 16));
  View->OptionsView()->SetGridLineColor(clMaroon);
  Relayout();
  const Integer Again = Site()->GetOpaquePaintRects(Rects, 16);
  EXPECT_EQ(Claimed, AreaOf(Rects, Again));
}

// Partial updates (a strip across rows, a piece of one cell, a rectangle
// reaching past the rows into the empty area and the indicator) paint over
// magenta as over white.
TEST_F(SharedFillReviewTest, PartialUpdatesPaintOverWhateverLayUnderTheRows) {
  View->OptionsView()->SetGridLineColor(clMaroon);
  View->OptionsView()->SetIndicator(true);
  Relayout();
  Finally Reset([] { vlSetOpaquePaintCheckColor(clNone); });
  auto* Third = dynamic_cast<TvlGridDataRowViewInfo*>(Row(2));
  ASSERT_NE(nullptr, Third);
  const TRect Cell = Third->InternalCellViewInfo(1)->Bounds;
  const TRect Updates[] = {TRect{0, Cell.Top - 3, Site()->ClientWidth(), Cell.Bottom + 5},
                           TRect{Cell.Left + 3, Cell.Top + 2, Cell.Right - 4, Cell.Bottom - 1},
                           TRect{2, Cell.Top + 7, Site()->ClientWidth() - 1, Site()->ClientHeight() - 2}};
  for (const TRect& U : Updates) {
    SCOPED_TRACE(testing::Message() << U.Left << "," << U.Top << "," << U.Right << "," << U.Bottom);
    std::vector<uint32_t> Pictures[2];
    for (int K = 0; K < 2; ++K) {
      vlSetOpaquePaintCheckColor(clBlack);
      Picture();  // a whole paint over black: what a partial one must not show
      vlSetOpaquePaintCheckColor(K ? clFuchsia : clWhite);
      Site()->InvalidateRect(U, false);
      Pump();
      Pictures[K] = SitePixels();
    }
    ExpectSame(Pictures[0], Pictures[1], "partial");
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, SharedFillReviewTest, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<TSharedFillCase>& I) { return std::string(I.param.Name); });

}  // namespace
