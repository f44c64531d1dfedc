// Scrolling the log's rows the way a user does (Page Down and Up, the wheel,
// Ctrl+End and back, the scroll bar's thumb dragged and its page area
// clicked), with a change of the view, its data or the window between the
// steps. After every step the grid as it stands on the screen, its scroll
// bars included, must be what a fresh layout painted whole shows: whatever
// the scroll kept or skipped (rows turned over, text parameters kept, joined
// grid lines, a scroll bar not redrawn) must follow every change.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "lib/data/vlDataController.h"
#include "lib/data/vlFilter.h"
#include "lib/editors/buttons/vlCheckBox.h"
#include "lib/editors/framework/vlEditProperties.h"
#include "lib/editors/masks/vlButtonEdit.h"
#include "lib/editors/masks/vlMaskEdit.h"
#include "lib/editors/text/vlCurrencyEdit.h"
#include "lib/editors/text/vlMemo.h"
#include "lib/editors/text/vlTextEditProperties.h"
#include "lib/foundation/vlStyles.h"
#include "lib/grid/table/vlGridDBTableView.h"
#include "lib/grid/table/vlGridTableViewStyles.h"
#include "lib/grid/records/vlGridRecordViewController.h"
#include "lib/grid/records/vlGridRecordViewOptions.h"
#include "lib/grid/records/vlGridRecordViewStyles.h"
#include "lib/lookandfeel/vlScrollBar.h"
#include "platform/db/ADODB.h"
#include "platform/db/LogDatabase.h"
#include "platform/rtl/CodePages.h"
#include "platform/rtl/Strings.h"
#include "platform/rtl/Variants.h"
#include "tests/lib/foundation/ReferencePicture.h"
#include "tests/lib/grid/table/TablePaintFixture.h"
#include "tests/support/SurfaceDump.h"
#include "tests/support/TestSupport.h"

namespace {

using tablepainttest::TablePaintTest;

class PageScrollReviewTest : public TablePaintTest {
 public:
  // Every fifth record in the colour of the moment.
  void EveryFifthColoured(TvlCustomGridTableView*, TvlCustomGridRecord* ARecord, TvlCustomGridTableItem*,
                          TvlStyle*& AStyle) {
    if (ARecord && ARecord->Index() % 5 == 0) AStyle = Marked;
  }
  // A column's every third record in the colour of the moment.
  void EveryThirdColoured(TvlCustomGridView*, TvlCustomGridRecord* ARecord, TvlCustomGridTableItem*,
                          TvlStyle*& AStyle) {
    if (ARecord && ARecord->Index() % 3 == 0) AStyle = Marked;
  }
  // The focused record in the colour of the moment.
  void FocusedColoured(TvlCustomGridTableView*, TvlCustomGridRecord* ARecord, TvlCustomGridTableItem*,
                       TvlStyle*& AStyle) {
    if (ARecord && ARecord->Focused()) AStyle = Marked;
  }
  // Turns the city column's edit buttons on while its cells are measured.
  void ButtonsOnWhileMeasured(TvlCustomGridTableView*, TvlCustomGridRecord*, TvlCustomGridTableItem* AItem,
                              TvlCustomGridCellViewInfo*, Integer&) {
    if (AItem == Sehir) Sehir->Options()->SetShowEditButtons(isebAlways);
  }
  // Lets the focus onto every seventh record only.
  void EverySeventhFocusable(TvlCustomGridTableView*, TvlCustomGridRecord* ARecord, Boolean& AAllow) {
    AAllow = ARecord && ARecord->Index() % 7 == 0;
  }

 protected:
  // ACount loads; AOneByOne: each value its own change (between the
  // steps), else all as one (a grid filled before them).
  void AddManyLoads(Integer ACount, Boolean AOneByOne = false) {
    const auto Add = [&] {
      for (Integer I = 0; I < ACount; ++I)
        AddRecord(1000 + I, I % 3 ? u"İzmir Karşıyaka merkez" : u"Rize", 2.5 * I);
    };
    if (AOneByOne)
      Add();
    else
      AddAtOnce(Add);
  }
  TvlStyle* NewStyle(TColor AColor) {
    if (!Repository) Repository = New<TvlStyleRepository>(static_cast<TComponent*>(Form));
    auto* S = static_cast<TvlStyle*>(Repository->CreateItem(ClassOf<TvlStyle>()));
    S->SetColor(AColor);
    return S;
  }
  Integer Top() const { return ShownView()->Controller()->TopRecordIndex(); }
  TvlGridTableView* ShownView() const { return Shown ? Shown : View; }
  TvlGridSite* Site() const { return ShownView()->Site(); }

  // The grid's client area as the screen shows it now (nothing repainted).
  std::vector<uint32_t> GridPixels() {
    Wait(500);
    return GridScreenPixels();
  }
  // What the screen shows after the step, then after a fresh layout with the
  // grid and its scroll bars painted whole.
  void ExpectTheScreenOfAFreshLayout() {
    const std::vector<uint32_t> Shown = GridPixels();
    const Integer ShownTop = Top();
    ShownView()->LayoutChanged();
    Pump();
    win::RedrawWindow(Grid->Handle(), nullptr, nullptr, win::RDW_INVALIDATE | win::RDW_ERASE | win::RDW_ALLCHILDREN);
    const std::vector<uint32_t> Fresh = GridPixels();
    ASSERT_EQ(ShownTop, Top());
    ExpectGridPixelsAlike(Shown, Fresh, ", top row " + std::to_string(ShownTop), std::to_string(++Dumped));
  }

  // The scroll bar the user sees is the site's, over rows of any height.
  TvlScrollBar* UsersScrollBar() {
    TvlScrollBar* Bar = Site()->VScrollBar();
    return Bar->Visible() ? Bar : nullptr;
  }
  // The thumb of the vertical scroll bar dragged by ADy pixels.
  void DragThumb(Integer ADy) {
    TvlScrollBar* Bar = UsersScrollBar();
    if (!Bar) return;
    const TRect T = Bar->ViewInfo()->ThumbnailRect;
    if (T.Bottom <= T.Top) return;
    const TPoint From = Bar->ClientToScreen(TPoint{(T.Left + T.Right) / 2, (T.Top + T.Bottom) / 2});
    Display.MouseMove(From.X, From.Y);
    Display.MouseDown(From.X, From.Y);
    Pump();
    for (int S = 1; S <= 3; ++S) {
      Display.MouseMove(From.X, From.Y + ADy * S / 3);
      Pump();
    }
    Display.MouseUp(From.X, From.Y + ADy);
    Pump();
  }
  // A click on the scroll bar below the thumb (a page down there).
  void ClickBelowThumb() {
    TvlScrollBar* Bar = UsersScrollBar();
    if (!Bar) return;
    const TRect P = Bar->ViewInfo()->PageDownRect;
    if (P.Bottom <= P.Top) return;
    const TPoint At = Bar->ClientToScreen(TPoint{(P.Left + P.Right) / 2, (P.Top + P.Bottom) / 2});
    Display.Click(At.X, At.Y);
    Pump();
  }
  void CtrlKey(win::UINT AKey) {
    Display.KeyDown(win::VK_CONTROL);
    Display.KeyPress(AKey);
    Display.KeyUp(win::VK_CONTROL);
    Pump();
  }
  void Wheel(Integer ADelta) {
    const TPoint At = Site()->ClientToScreen(TPoint{Site()->Width() / 2, Site()->Height() / 2});
    Display.Wheel(At.X, At.Y, ADelta);
    Pump();
  }

  struct TStep {
    const char* Name;
    std::function<void()> Run;
  };
  std::vector<TStep> UserSteps() {
    return {{"Down", [this] { Display.KeyPress(win::VK_DOWN); }},
            {"Page Down", [this] { Display.KeyPress(win::VK_NEXT); }},
            {"Page Down", [this] { Display.KeyPress(win::VK_NEXT); }},
            {"the wheel down", [this] { Wheel(-120); }},
            {"the thumb dragged down", [this] { DragThumb(30); }},
            {"Page Up", [this] { Display.KeyPress(win::VK_PRIOR); }},
            {"a click below the thumb", [this] { ClickBelowThumb(); }},
            {"Ctrl+End", [this] { CtrlKey(win::VK_END); }},
            {"the wheel up", [this] { Wheel(120); }},
            {"Page Up", [this] { Display.KeyPress(win::VK_PRIOR); }},
            {"Ctrl+Home", [this] { CtrlKey(win::VK_HOME); }},
            {"Up", [this] { Display.KeyPress(win::VK_UP); }},
            {"Page Down", [this] { Display.KeyPress(win::VK_NEXT); }}};
  }

  // The user's steps, each after the change of ABetween (given the step's
  // number); the screen checked after each.
  void RunUserSteps(const std::function<void(int)>& ABetween) {
    int Step = 0;
    for (const TStep& S : UserSteps()) {
      SCOPED_TRACE(testing::Message() << "step " << Step << ", " << S.Name << " from top row " << Top());
      ABetween(Step);
      Pump();
      S.Run();
      ExpectTheScreenOfAFreshLayout();
      if (HasFatalFailure()) return;
      ++Step;
    }
  }

  Boolean WithInstalledFaces = false;

  // One case of a table: a fresh grid of ARecords loads, APrepare's
  // set-up, then the user's steps with ABetween's changes between them.
  void RunCase(Integer ARecords, const std::function<void()>& APrepare, const std::function<void(int)>& ABetween) {
    // Drawn with the fixed test font unless asked otherwise: which rows a
    // step turns over follows the rows' heights, and so the font's.
    std::optional<foundation_test::TReferenceFont> Font;
    if (!WithInstalledFaces) Font.emplace();
    TearDown();
    SetUp();
    Repository = nullptr;
    Marked = nullptr;
    AddManyLoads(ARecords);
    APrepare();
    Relayout();
    Site()->SetFocus();
    Pump();
    RunUserSteps(ABetween);
  }

  TvlStyleRepository* Repository{};
  TvlStyle* Marked{};
  TvlGridTableView* Shown{};
  int Dumped = 0;  // the view scrolled, when not the fixture's own
};

// Each case changes something between the user's scroll steps (the step's
// number given); after every step the screen is a fresh layout's.
TEST_F(PageScrollReviewTest, EveryUserScrollShowsAFreshLayoutWhateverChangedBetween) {
  struct Case {
    const char* Name;
    Integer Records;
    std::function<void()> Prepare;
    std::function<void(int)> Between;
  };
  const Case Cases[] = {
      {"nothing changed", 80, [] {}, [](int) {}},
      {"the style handler's colour changed with the view told",
       80,
       [this] {
         Marked = NewStyle(clYellow);
         View->Styles()->SetOnGetContentStyle(
             TvlGridGetContentStyleEvent(this, &PageScrollReviewTest::EveryFifthColoured));
       },
       [this](int AStep) {
         Marked = NewStyle(AStep % 2 ? clAqua : clYellow);
         View->LayoutChanged();
       }},
      {"the view's styles replaced, then the style freed",
       80,
       [this] { View->Styles()->SetContentEven(NewStyle(clInfoBk)); },
       [this](int AStep) {
         if (AStep % 3 == 0) View->Styles()->SetContentOdd(NewStyle(AStep % 2 ? clMoneyGreen : clSkyBlue));
         if (AStep % 3 == 1) Free(View->Styles()->ContentOdd());
         if (AStep % 3 == 2) View->Styles()->SetContentEven(NewStyle(AStep % 2 ? clCream : clInfoBk));
       }},
      {"the display format and alignment of a column changed",
       80,
       [this] { Fiyat->SetPropertiesClass(ClassOf<TvlCurrencyEditProperties>()); },
       [this](int AStep) {
         auto* P = static_cast<TvlCustomTextEditProperties*>(Fiyat->Properties());
         P->SetDisplayFormat(AStep % 2 ? String(u"0.00 TL") : String(u"#,##0.0"));
         P->Alignment()->SetHorz(AStep % 3 == 0 ? taLeftJustify : AStep % 3 == 1 ? taCenter : taRightJustify);
       }},
      {"the editor kind and word wrap of a column changed",
       80,
       [this] { View->OptionsView()->SetCellAutoHeight(true); },
       [this](int AStep) {
         if (AStep % 3 == 0) Sehir->SetPropertiesClass(ClassOf<TvlMemoProperties>());
         if (AStep % 3 == 1) static_cast<TvlCustomMemoProperties*>(Sehir->Properties())->SetWordWrap(true);
         if (AStep % 3 == 2) Sehir->SetPropertiesClass(ClassOf<TvlTextEditProperties>());
       }},
      {"a column's width, visibility and place changed",
       80,
       [] {},
       [this](int AStep) {
         if (AStep % 4 == 0) Sehir->SetWidth(AStep % 8 ? 60 : 150);
         if (AStep % 4 == 1) Fiyat->SetVisible(!Fiyat->Visible());
         if (AStep % 4 == 2) Sehir->SetIndex(Sehir->Index() == 0 ? 2 : 0);
         if (AStep % 4 == 3) SeriNo->SetVisible(!SeriNo->Visible());
       }},
      {"values changed on and off the screen",
       80,
       [] {},
       [this](int AStep) {
         DC()->SetValue(std::min(Top() + 1, DC()->RecordCount() - 1), 1,
                        Variant(String(u"Değişti ") + String(1, Char(u'A' + AStep))));
         DC()->SetValue(std::min(Top() + 40, DC()->RecordCount() - 1), 2, 9000.5 + AStep);
       }},
      {"records inserted and deleted above, on and below the screen",
       80,
       [] {},
       [this](int AStep) {
         switch (AStep % 4) {
           case 0: DC()->DeleteRecord(std::max(0, Top() - 1)); break;
           case 1: {
             const Integer R = DC()->InsertRecord(std::min(Top() + 2, DC()->RecordCount()));
             DC()->SetValue(R, 0, 5000 + AStep);
             DC()->SetValue(R, 1, Variant(String(u"Çanakkale")));
             break;
           }
           case 2: DC()->DeleteRecord(DC()->RecordCount() - 1); break;
           default: AddRecord(6000 + AStep, u"Van", 1.5); break;
         }
       }},
      {"sorting, grouping and filtering changed",
       80,
       [] {},
       [this](int AStep) {
         switch (AStep % 5) {
           case 0: SeriNo->SetSortOrder(SeriNo->SortOrder() == soDescending ? soAscending : soDescending); break;
           case 1:
             Sehir->SetGroupIndex(Sehir->GroupIndex() < 0 ? 0 : -1);
             View->ViewData()->Expand(true);
             break;
           case 2:
             DC()->Filter()->Clear();
             Fiyat->DataBinding()->AddToFilter(nullptr, foGreaterEqual, Variant(Double(10 + AStep)), u"10");
             DC()->Filter()->SetActive(true);
             break;
           case 3: DC()->Filter()->SetActive(false); break;
           default: Sehir->SetSortOrder(soAscending); break;
         }
       }},
      {"the grid lines changed",
       80,
       [] {},
       [this](int AStep) {
         const TvlGridLines Lines[] = {glNone, glHorizontal, glVertical, glBoth};
         View->OptionsView()->SetGridLines(Lines[AStep % 4]);
         if (AStep % 3 == 2) View->OptionsView()->SetGridLineColor(AStep % 2 ? clRed : clDefault);
       }},
      {"one cell painted again alone",
       80,
       [this] { View->OptionsView()->SetIndicator(true); },
       [this](int AStep) {
         auto* R = static_cast<TvlGridDataRowViewInfo*>(Row(std::min<Integer>(1 + AStep % 3, Rows()->Count() - 1)));
         const TRect B = R->CellViewInfos(AStep % 2)->Bounds;
         const win::RECT Box{B.Left, B.Top, B.Right, B.Bottom};
         win::InvalidateRect(Site()->Handle(), &Box, false);
         Pump();
       }},
      {"the window made smaller and larger",
       80,
       [] {},
       [this](int AStep) {
         const Integer Sizes[][2] = {{300, 180}, {420, 330}, {250, 120}, {380, 260}};
         Grid->SetBounds(0, 0, Sizes[AStep % 4][0], Sizes[AStep % 4][1]);
       }},
      {"the scroll range changed without a scroll (records appended below)",
       30,
       [] {},
       [this](int AStep) {
         for (Integer I = 0; I < 7 * (AStep + 1); ++I) AddRecord(7000 + I, u"Bursa", I);
       }},
      {"the focus refused to most records (a page scrolls, the focus stays)",
       80,
       [this] {
         View->SetOnCanFocusRecord(TvlGridCanFocusRecordEvent(this, &PageScrollReviewTest::EverySeventhFocusable));
       },
       [](int) {}},
      {"an empty view", 0, [] {}, [](int) {}},
      {"a view of one row", 1, [] {}, [](int) {}},
      {"a view of one row, emptied and filled",
       1,
       [] {},
       [this](int AStep) {
         if (AStep % 2)
           DC()->SetRecordCount(0);
         else
           AddManyLoads(AStep % 4 ? 1 : 25, true);
       }},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    RunCase(C.Records, C.Prepare, C.Between);
    if (HasFatalFailure()) return;
  }
}

// Changes made outside the view between the steps: the grid's look and feel
// (its own border painted again), the grid's font (the rows measured anew)
// and a column's own style set or freed (its styles' owner is the column).
TEST_F(PageScrollReviewTest, EveryUserScrollShowsAFreshLayoutAsTheLookFontAndColumnStylesChange) {
  struct Case {
    const char* Name;
    std::function<void(int)> Between;
  };
  const Case Cases[] = {
      {"the look and feel",
       [this](int AStep) {
         const TvlLookAndFeelKind Kinds[] = {lfFlat, lfUltraFlat, lfOffice11, lfStandard};
         Grid->LookAndFeel()->SetKind(Kinds[AStep % 4]);
       }},
      {"the font's size and style",
       [this](int AStep) {
         if (AStep % 2 == 0) Grid->Font()->SetSize(AStep % 4 == 0 ? 11 : 8);
         if (AStep % 3 == 2)
           Grid->Font()->SetStyle(Grid->Font()->Style().Contains(fsBold) ? TFontStyles{} : TFontStyles{fsBold});
       }},
      {"a column's style replaced and freed",
       [this](int AStep) {
         if (AStep % 2 == 0)
           Sehir->Styles()->SetContent(NewStyle(AStep % 4 ? clMoneyGreen : clYellow));
         else
           Free(Sehir->Styles()->Content());
       }},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    TearDown();
    SetUp();
    Repository = nullptr;
    AddManyLoads(80);
    Relayout();
    Site()->SetFocus();
    Pump();
    RunUserSteps(C.Between);
    if (HasFatalFailure()) return;
  }
}

// Changes of what a cell shows that the rows kept by a scroll share with the
// rows entering it: a style changed in place, content-style handlers set and
// removed, a column's text steps (case, echo, a mask) switched, selections,
// a preview column shown and hidden and a check column with null values
// across the looks.
TEST_F(PageScrollReviewTest, EveryUserScrollShowsAFreshLayoutAsTheCellsLooksAndTextStepsChange) {
  struct Case {
    const char* Name;
    std::function<void()> Prepare;
    std::function<void(int)> Between;
  };
  const Case Cases[] = {
      {"the even rows' style recoloured in place",
       [this] { View->Styles()->SetContentEven(NewStyle(clInfoBk)); },
       [this](int AStep) { View->Styles()->ContentEven()->SetColor(AStep % 2 ? clMoneyGreen : clSkyBlue); }},
      {"a column's and the view's content-style handlers set and removed",
       [this] { Marked = NewStyle(clYellow); },
       [this](int AStep) {
         if (AStep % 4 == 0)
           Sehir->Styles()->SetOnGetContentStyle(
               TvlGridGetCellStyleEvent(this, &PageScrollReviewTest::EveryThirdColoured));
         if (AStep % 4 == 1)
           View->Styles()->SetOnGetContentStyle(
               TvlGridGetContentStyleEvent(this, &PageScrollReviewTest::EveryFifthColoured));
         if (AStep % 4 == 2) Sehir->Styles()->SetOnGetContentStyle({});
         if (AStep % 4 == 3) View->Styles()->SetOnGetContentStyle({});
       }},
      {"a text column's case and echo changed",
       [this] { Sehir->SetPropertiesClass(ClassOf<TvlTextEditProperties>()); },
       [this](int AStep) {
         auto* P = static_cast<TvlCustomTextEditProperties*>(Sehir->Properties());
         const TEditCharCase Cases[] = {ecUpperCase, ecNormal, ecLowerCase, ecNormal};
         P->SetCharCase(Cases[AStep % 4]);
         P->SetEchoMode(AStep % 5 == 2 ? eemPassword : eemNormal);
       }},
      {"a mask set and cleared on a text column",
       [this] { Sehir->SetPropertiesClass(ClassOf<TvlMaskEditProperties>()); },
       [this](int AStep) {
         auto* P = static_cast<TvlCustomMaskEditProperties*>(Sehir->Properties());
         const String Masks[] = {u">cccc;0;_", String(), u"!cc-cc;1;*", String()};
         P->SetEditMask(Masks[AStep % 4]);
       }},
      {"rows selected, a preview column set",
       [this] {
         View->OptionsSelection()->SetMultiSelect(true);
         View->Preview()->SetColumn(Sehir);
       },
       [this](int AStep) {
         if (AStep % 2 == 0) {
           Display.KeyDown(win::VK_SHIFT);
           Display.KeyPress(win::VK_DOWN);
           Display.KeyPress(win::VK_DOWN);
           Display.KeyUp(win::VK_SHIFT);
         }
       }},
      {"the preview shown and hidden, rows selected or not",
       [this] {
         View->OptionsSelection()->SetMultiSelect(true);
         View->Preview()->SetColumn(Sehir);
       },
       [this](int AStep) {
         if (AStep % 3 != 2) View->Preview()->SetVisible(!View->Preview()->Visible());
         if (AStep % 4 == 1) {
           Display.KeyDown(win::VK_SHIFT);
           Display.KeyPress(win::VK_DOWN);
           Display.KeyUp(win::VK_SHIFT);
         }
       }},
      {"a check column with null values across the looks and the focused cell",
       [this] {
         Fiyat->SetPropertiesClass(ClassOf<TvlCheckBoxProperties>());
         auto* P = static_cast<TvlCheckBoxProperties*>(Fiyat->Properties());
         P->SetValueChecked(Variant(5.0));
         P->SetValueUnchecked(Variant(2.5));
         P->SetAllowGrayed(true);
         for (Integer R = 0; R < DC()->RecordCount(); R += 4) DC()->SetValue(R, 2, Null());
         for (Integer R = 2; R < DC()->RecordCount(); R += 4) DC()->SetValue(R, 2, Variant(5.0));
         View->Styles()->SetContentOdd(NewStyle(clCream));
       },
       [this](int AStep) {
         const TvlLookAndFeelKind Kinds[] = {lfFlat, lfUltraFlat, lfOffice11, lfStandard};
         Grid->LookAndFeel()->SetKind(Kinds[AStep % 4]);
         Grid->LookAndFeel()->SetNativeStyle(AStep % 5 == 3);
         View->Controller()->SetFocusedItem(AStep % 2 ? Fiyat : Sehir);
       }},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    RunCase(80, C.Prepare, C.Between);
    if (HasFatalFailure()) return;
  }
}

// What differs between the focused row and the others (its look, its
// buttons, its focus rectangle, the selection around it) as the focus moves
// with each step, and a column's buttons switched while its cells are laid out.
TEST_F(PageScrollReviewTest, EveryUserScrollShowsTheFocusedRowAsAFreshLayoutDoes) {
  struct Case {
    const char* Name;
    std::function<void()> Prepare;
    std::function<void(int)> Between;
  };
  const Case Cases[] = {
      {"buttons on the focused record only",
       [this] {
         Sehir->SetPropertiesClass(ClassOf<TvlButtonEditProperties>());
         View->OptionsView()->SetShowEditButtons(gsebForFocusedRecord);
       },
       [](int) {}},
      {"a content-style handler asking the record's focus, rows selected",
       [this] {
         Marked = NewStyle(clYellow);
         View->Styles()->SetOnGetContentStyle(
             TvlGridGetContentStyleEvent(this, &PageScrollReviewTest::FocusedColoured));
         View->OptionsSelection()->SetMultiSelect(true);
       },
       [this](int AStep) {
         if (AStep % 3 == 1) {
           Display.KeyDown(win::VK_SHIFT);
           Display.KeyPress(win::VK_DOWN);
           Display.KeyUp(win::VK_SHIFT);
         }
       }},
      {"invert select switched, the focus rectangle shown and hidden", [] {},
       [this](int AStep) {
         View->OptionsSelection()->SetInvertSelect(AStep % 2 == 0);
         View->OptionsView()->SetFocusRect(AStep % 3 != 1);
         View->OptionsSelection()->SetHideFocusRectOnExit(AStep % 4 == 2);
       }},
      {"a column's buttons switched on while its cells are measured",
       [this] {
         Sehir->SetPropertiesClass(ClassOf<TvlButtonEditProperties>());
         View->OptionsView()->SetCellAutoHeight(true);
         View->SetOnGetCellHeight(
             TvlGridGetCellHeightEvent(this, &PageScrollReviewTest::ButtonsOnWhileMeasured));
       },
       [this](int AStep) {
         if (AStep % 2 == 0) Sehir->Options()->SetShowEditButtons(isebNever);
       }},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    RunCase(80, C.Prepare, C.Between);
    if (HasFatalFailure()) return;
  }
}

// Drawn with the program's stand-in faces, the wheel turned up from the last
// page (one row at a time, a paint after each) over rows whose height follows
// their content turns the focused row's view info over to a row that comes
// in: measured before its cells are calculated, that row must not keep the
// focused row's selected look (it did, then scrolled down into the next).
TEST_F(PageScrollReviewTest, TheWheelUpFromTheLastPageWithTheProgramsFaces) {
  WithInstalledFaces = true;
  RunCase(
      80,
      [this] {
        Sehir->SetPropertiesClass(ClassOf<TvlButtonEditProperties>());
        View->OptionsView()->SetCellAutoHeight(true);
        View->SetOnGetCellHeight(TvlGridGetCellHeightEvent(this, &PageScrollReviewTest::ButtonsOnWhileMeasured));
      },
      [this](int AStep) {
        if (AStep % 2 == 0) Sehir->Options()->SetShowEditButtons(isebNever);
      });
}

// The program's kind of view: the data-set bound view over a real SQLite
// log, its data posted, added and deleted through the data set between the
// scroll steps.
class LogPageScrollReviewTest : public PageScrollReviewTest {
 protected:
  void SetUpLog(Integer ALoads) {
    const String File = UTF8ToUTF16(testing_support::MakeTempDir("grid_page_scroll_review") + "/log.mdb");
    CreateLogDatabase(File);
    Conn = New<TADOConnection>(static_cast<TComponent*>(Form));
    Conn->SetLoginPrompt(false);
    Conn->SetConnectionString(LogConnectionString(File));
    Conn->Open();
    for (Integer I = 0; I < ALoads; ++I)
      Conn->Execute(Format(u"INSERT INTO log (Kontor, SeriNo, FaturaNo, T1, CokluTarife, YuklemeTS, KartSeriNo) "
                           u"VALUES (%d, '%d', 'F%d', %d.5, %d, 46300.5, 'K%d')",
                           {100 + I, 10000001 + I % 3, I, I, I % 2, 5000 + I}));
    Set = New<TADODataSet>(static_cast<TComponent*>(Form));
    Set->SetConnection(Conn);
    Set->SetCursorType(ctStatic);
    Set->SetCommandText(u"select * from log order by \"Index\"");
    auto* Source = New<TDataSource>(static_cast<TComponent*>(Form));
    Source->SetDataSet(Set);
    Grid->SetBounds(0, 0, 420, 280);
    DBView = static_cast<TvlGridDBTableView*>(Grid->CreateView(ClassOf<TvlGridDBTableView>()));
    Level->SetGridView(DBView);
    DBView->OptionsView()->SetIndicator(true);
    DBView->DataController()->SetKeyFieldNames(u"Index");
    DBView->DataController()->SetDataSource(Source);
    for (const char16_t* F : {u"Index", u"Kontor", u"SeriNo", u"T1", u"KartSeriNo"}) {
      TvlGridDBColumn* C = DBView->CreateColumn();
      C->DataBinding()->SetFieldName(F);
      C->SetWidth(75);
    }
    Set->Open();
    Pump();
  }

  TADOConnection* Conn{};
  TADODataSet* Set{};
  TvlGridDBTableView* DBView{};
};

TEST_F(LogPageScrollReviewTest, EveryUserScrollShowsAFreshLayoutAsTheLogChanges) {
  SetUpLog(120);
  Shown = DBView;
  Integer Kontor = 900;
  const std::function<void(int)> Changes[] = {
      [&](int) {
        Set->First();
        Set->MoveBy(DBView->Controller()->TopRecordIndex() + 1);
        Set->Edit();
        Set->FieldByName(u"Kontor")->SetAsInteger(Kontor++);
        Set->FieldByName(u"KartSeriNo")->SetAsString(u"K" + IntToStr(Kontor));
        Set->Post();
      },
      [&](int) {
        Set->Last();
        Set->Delete();
      },
      [&](int) {
        Set->Append();
        Set->FieldByName(u"Kontor")->SetAsInteger(Kontor++);
        Set->FieldByName(u"SeriNo")->SetAsString(u"10000009");
        Set->Post();
      },
      [&](int) {
        Set->First();
        Set->MoveBy(DBView->Controller()->TopRecordIndex());
        Set->Delete();
      },
  };
  Site()->SetFocus();
  Pump();
  RunUserSteps([&](int AStep) { Changes[AStep % 4](AStep); });
}

}  // namespace
