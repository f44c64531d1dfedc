// The banded view's customization over 1,000 logged loads: the Bands page
// of the customization form (hidden bands only, in collection order, a
// band dragged back into the header from it), the bands quick
// customization popup opened by the mouse (a hidden band's children not
// listed, unchecking hides a subtree, the view keeps its focus while it is
// open), and the controller's answers for clones, forced column widths and
// horizontal scrolling with an auto-height preview.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "lib/grid/banded/vlGridBandedCustomization.h"
#include "lib/grid/banded/vlGridBandedMoving.h"
#include "lib/grid/table/vlGridTableFooterViewInfo.h"
#include "lib/pagecontrol/vlPC.h"
#include "platform/vcl/Graphics.h"
#include "platform/win/Windows.h"
#include "tests/lib/grid/GridTestCustomizationPopups.h"
#include "tests/lib/grid/banded/BandedScreenFixture.h"
#include "tests/lib/grid/banded/BandedViewFixture.h"

namespace {

using namespace bandedscreentest;

class BandedCustomizationTest : public BandedScreenTest {
 public:
  void SetUp() override {
    BandedScreenTest::SetUp();
    View->OptionsCustomize()->SetBandMoving(true);
    View->SetOnBandPosChanged(TvlGridBandEvent(this, &BandedCustomizationTest::Count));
    Moved = 0;
    Relayout();
  }
  void Count(TvlGridBandedTableView*, TvlGridBand*) { ++Moved; }
  TvlGridBandedTableCustomizationForm* OpenForm() {
    Controller()->SetCustomization(true);
    Pump();
    return dynamic_cast<TvlGridBandedTableCustomizationForm*>(Controller()->CustomizationForm());
  }
  // Clicks the indicator's item beside the band headers.
  TvlCustomGridPopup* OpenPopup() {
    const TRect R = Info()->IndicatorViewInfo()->Items(0)->Bounds;
    const TPoint P = Screen(Center(R));
    Display.Click(P.X, P.Y);
    Pump();
    return Controller()->HasBandsCustomizationPopup() ? Controller()->BandsCustomizationPopup() : nullptr;
  }
  static std::vector<std::string> Captions(std::initializer_list<const char*> A) { return {A.begin(), A.end()}; }
  Integer Moved{};
};

TEST_F(BandedCustomizationTest, TheBandsPageListsHiddenBandsInCollectionOrder) {
  // Collection order differs from the captions' order.
  Tarifeler->SetVisible(false);
  Yukleme->SetVisible(false);
  TarifeB->SetVisible(false);  // under a hidden parent: listed too
  Kart->SetVisibleForCustomization(false);
  Kart->SetVisible(false);
  Pump();
  TvlGridBandedTableCustomizationForm* Form = OpenForm();
  ASSERT_TRUE(Form);
  EXPECT_TRUE(Form->BandsPage()->TabVisible());
  EXPECT_EQ(0, Form->BandsPage()->PageIndex());
  EXPECT_EQ(Form->BandsPage(), Form->PageControl()->ActivePage());
  EXPECT_EQ(Captions({"Yükleme", "Tarifeler", "T3-T4"}), gridtest::ItemsListBoxEntries(Form->BandsListBox()));
  // Shown again by the program: the page follows.
  Yukleme->SetVisible(true);
  Pump();
  EXPECT_EQ(Captions({"Tarifeler", "T3-T4"}), gridtest::ItemsListBoxEntries(Form->BandsListBox()));
  // A band that may not move is not listed.
  Tarifeler->Options()->SetMoving(false);
  View->RefreshCustomizationForm();
  Pump();
  EXPECT_EQ(Captions({"T3-T4"}), gridtest::ItemsListBoxEntries(Form->BandsListBox()));
  // A band header dragged in the view brings the Bands page forward.
  Form->PageControl()->SetActivePage(Form->ColumnsPage());
  const TRect H = BandInfo(Yukleme)->HeaderViewInfo()->Bounds;
  Pull(TPoint{H.Left + 6, H.Top + 4}, TPoint{H.Left + 40, H.Top + 4});
  EXPECT_EQ(Form->BandsPage(), Form->PageControl()->ActivePage());
  Display.KeyPress(win::VK_ESCAPE);
  Release(TPoint{H.Left + 40, H.Top + 4});
  Controller()->SetCustomization(false);
  Pump();
  // Without band moving the page's tab is hidden.
  View->OptionsCustomize()->SetBandMoving(false);
  Form = OpenForm();
  ASSERT_TRUE(Form);
  EXPECT_FALSE(Form->BandsPage()->TabVisible());
}

// A Bands page entry is drawn as a band header: over the view's band header
// picture when it has one, its long caption ended by an ellipsis only with
// BandHeaderEndEllipsis.
TEST_F(BandedCustomizationTest, TheBandsPageEntriesLookLikeBandHeaders) {
  Tarifeler->SetCaption(u"Tarifeler tarifeler tarifeler tarifeler tarifeler");
  Tarifeler->SetVisible(false);
  TBitmap* Picture = New<TBitmap>();
  Picture->SetPixelFormat(pf32bit);
  Picture->SetSize(8, 8);
  Picture->Canvas()->Brush()->SetColor(TColor(0x2080E0));
  Picture->Canvas()->FillRect(TRect{0, 0, 8, 8});
  TvlGridBandedTableCustomizationForm* Form = OpenForm();
  ASSERT_TRUE(Form);
  // The entry painted alone, 120 x 20, on a white bitmap: its pixels.
  auto Entry = [&] {
    TBitmap* B = New<TBitmap>();
    B->SetPixelFormat(pf32bit);
    B->SetSize(120, 20);
    B->Canvas()->Brush()->SetColor(clWhite);
    B->Canvas()->FillRect(TRect{0, 0, 120, 20});
    TvlCanvas* C = New<TvlCanvas>(B->Canvas());
    Form->BandsListBox()->PaintDragAndDropItem(C, TRect{0, 0, 120, 20}, Tarifeler);
    std::vector<TColor> Pixels;
    for (Integer Y = 0; Y < 20; ++Y)
      for (Integer X = 0; X < 120; ++X) Pixels.push_back(B->Canvas()->Pixels(X, Y));
    Free(C);
    Free(B);
    return Pixels;
  };
  auto Count = [](const std::vector<TColor>& APixels, TColor AColor) {
    return std::count(APixels.begin(), APixels.end(), AColor);
  };
  const std::vector<TColor> Plain = Entry();
  EXPECT_EQ(0, Count(Plain, TColor(0x2080E0)));
  View->BackgroundBitmaps()->SetBitmapByIndex(TvlGridBandedTableBackgroundBitmaps::bbBandHeader, Picture);
  const std::vector<TColor> Pictured = Entry();
  EXPECT_LT(120 * 20 / 2, Count(Pictured, TColor(0x2080E0)));
  View->BackgroundBitmaps()->SetBitmapByIndex(TvlGridBandedTableBackgroundBitmaps::bbBandHeader, nullptr);
  View->OptionsView()->SetBandHeaderEndEllipsis(true);
  EXPECT_NE(Plain, Entry());  // the ellipsis' dots where the caption was cut
  Free(Picture);
}

TEST_F(BandedCustomizationTest, ABandDraggedFromTheBandsPageIntoTheHeader) {
  struct {
    const char* Name;
    Boolean AllHidden;
  } Cases[] = {{"beside a band", false}, {"into the empty header", true}};
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Name);
    TearDown();
    SetUp();
    Tarifeler->SetVisible(false);
    if (C.AllHidden) {
      Kart->SetVisible(false);
      Yukleme->SetVisible(false);
    }
    Relayout();
    TvlGridBandedTableCustomizationForm* Form = OpenForm();
    ASSERT_TRUE(Form);
    const std::vector<std::string> Entries = gridtest::ItemsListBoxEntries(Form->BandsListBox());
    ASSERT_FALSE(Entries.empty());
    const int Index = C.AllHidden ? 2 : 0;  // Kart Yükleme Tarifeler, or Tarifeler alone
    ASSERT_EQ("Tarifeler", Entries[size_t(Index)]);
    const TPoint From = gridtest::ItemsListBoxEntryPoint(Form->BandsListBox(), Index);
    TPoint To;
    if (C.AllHidden) {
      To = Screen(Center(Info()->ScrollableAreaBoundsHorz()));
      To.Y = Screen(TPoint{0, Info()->HeaderViewInfo()->Bounds.Top + 4}).Y;
    } else {
      const TRect H = BandInfo(Yukleme)->HeaderViewInfo()->Bounds;
      To = Screen(TPoint{H.Left + 3, (H.Top + H.Bottom) / 2});
    }
    Display.MouseMove(From.X, From.Y);
    Display.MouseDown(From.X, From.Y);
    Pump();
    for (int Step = 1; Step <= 4; ++Step) {
      Display.MouseMove(From.X + (To.X - From.X) * Step / 4, From.Y + (To.Y - From.Y) * Step / 4);
      Pump();
    }
    auto* D = dynamic_cast<TvlGridBandHeaderMovingObject*>(Site()->DragAndDropObject());
    ASSERT_TRUE(D);
    EXPECT_EQ(bcCustomizationForm, D->SourceBandContainerKind());
    EXPECT_EQ(C.AllHidden, D->IsEmptyViewInsert());
    EXPECT_FALSE(D->CanRemove());
    Display.MouseUp(To.X, To.Y);
    Pump();
    Relayout();
    EXPECT_TRUE(Tarifeler->Visible());
    EXPECT_EQ(nullptr, Tarifeler->ParentBand());
    EXPECT_EQ(C.AllHidden ? 0 : 1, Tarifeler->Position()->VisibleColIndex());
    EXPECT_EQ(1, Moved);
    EXPECT_EQ("", gridbandedtest::BrokenInvariant(View));
    EXPECT_TRUE(gridtest::ItemsListBoxEntries(Form->BandsListBox()).size() == Entries.size() - 1);
  }
}

TEST_F(BandedCustomizationTest, TheQuickPopupListsVisibleSubtreesAndHidesASubtreeAtOnce) {
  View->OptionsCustomize()->SetBandsQuickCustomization(true);
  View->OptionsCustomize()->SetBandsQuickCustomizationMaxDropDownCount(3);
  TarifeA->SetVisibleForCustomization(false);
  Relayout();
  TvlCustomGridPopup* Popup = OpenPopup();
  ASSERT_TRUE(Popup);
  ASSERT_TRUE(Popup->Visible());
  EXPECT_TRUE(View->IsControlFocused());
  EXPECT_EQ(Captions({"Kart", "Yükleme", "Tarifeler", "T3-T4"}), gridtest::QuickEntries(Popup));
  EXPECT_EQ((std::vector<int>{0, 1, 2, 3}), gridtest::QuickCheckedEntries(Popup));
  EXPECT_EQ(3, gridtest::QuickShownRows(Popup));
  // Unchecking Tarifeler hides it with its children; their entries go.
  const TPoint Check = gridtest::QuickCheckPoint(Popup, 2);
  Display.Click(Check.X, Check.Y);
  Pump();
  EXPECT_FALSE(Tarifeler->Visible());
  EXPECT_FALSE(TarifeB->ActuallyVisible());
  EXPECT_EQ(1, Moved);
  EXPECT_EQ(Captions({"Kart", "Yükleme", "Tarifeler"}), gridtest::QuickEntries(Popup));
  EXPECT_EQ((std::vector<int>{0, 1}), gridtest::QuickCheckedEntries(Popup));
  EXPECT_TRUE(View->IsControlFocused());
  // Checked again (no double click): back with its children.
  Wait(1000);
  const TPoint Again = gridtest::QuickCheckPoint(Popup, 2);
  Display.Click(Again.X, Again.Y);
  Pump();
  EXPECT_TRUE(TarifeB->ActuallyVisible());
  EXPECT_EQ(2, Moved);
  EXPECT_EQ(Captions({"Kart", "Yükleme", "Tarifeler", "T3-T4"}), gridtest::QuickEntries(Popup));
  EXPECT_EQ("", gridbandedtest::BrokenInvariant(View));
  // Closed, the view's focus is the grid's again.
  Display.KeyPress(win::VK_ESCAPE);
  Pump();
  EXPECT_FALSE(Popup->Visible());
  EXPECT_EQ(Grid->IsFocused(), View->IsControlFocused());
}

// Flat unfixed bands are reordered by dragging an entry onto another's lower half.
TEST_F(BandedCustomizationTest, TheQuickPopupReordersFlatBands) {
  View->BeginUpdate();
  Kart->SetFixedKind(fkNone);
  Free(TarifeA);
  Free(TarifeB);
  View->EndUpdate();
  View->OptionsCustomize()->SetBandsQuickCustomization(true);
  Relayout();
  TvlCustomGridPopup* Popup = OpenPopup();
  ASSERT_TRUE(Popup);
  ASSERT_EQ(Captions({"Kart", "Yükleme", "Tarifeler"}), gridtest::QuickEntries(Popup));
  const TPoint From = gridtest::QuickEntryPoint(Popup, 0), To = gridtest::QuickEntryLowerPoint(Popup, 2);
  Display.MouseMove(From.X, From.Y);
  Display.MouseDown(From.X, From.Y);
  Pump();
  for (int Step = 1; Step <= 3; ++Step) {
    Display.MouseMove(From.X + (To.X - From.X) * Step / 3, From.Y + (To.Y - From.Y) * Step / 3);
    Pump();
  }
  Display.MouseUp(To.X, To.Y);
  Pump();
  EXPECT_EQ(Captions({"Yükleme", "Tarifeler", "Kart"}), gridtest::QuickEntries(Popup));
  EXPECT_EQ(2, Kart->Index());
  EXPECT_EQ(1, Moved);
  EXPECT_EQ("", gridbandedtest::BrokenInvariant(View));
}

// A clone's band stands for the pattern's band of the same ID.
TEST_F(BandedCustomizationTest, ACloneBandLooksUpThePatternBandByID) {
  auto* Clone = static_cast<TvlGridBandedTableView*>(
      CreateFrom(ClassOf<TvlGridBandedTableView>(), &TvlCustomGridView::CreateCloned, static_cast<TvlCustomGrid*>(Grid)));
  Clone->AssignPattern(View);
  View->AddClone(Clone);
  ASSERT_EQ(View->Bands()->Count(), Clone->Bands()->Count());
  for (Integer I = 0; I < Clone->Bands()->Count(); ++I) {
    TvlGridBand* B = Clone->Bands()->Items(I);
    EXPECT_EQ(View->Bands()->FindItemID(B->ID()), Clone->Controller()->GetPatternObject(B));
  }
  // Columns still find theirs.
  EXPECT_EQ(View->Columns(2), Clone->Controller()->GetPatternObject(Clone->Columns(2)));
  View->RemoveClone(Clone);
  Free(Clone);
}

// While a column's width is forced with ColumnAutoWidth, the columns that
// keep theirs: the forced one, and those left of it in its own band row
// unless it is the row's last.
TEST_F(BandedCustomizationTest, ColumnsKeepingTheirWidthsWhileOneIsForced) {
  View->OptionsView()->SetColumnAutoWidth(true);
  struct {
    const char* Name;
    TvlGridBandedColumn* BandedCustomizationTest::*Forced;
    std::vector<TvlGridBandedColumn* BandedCustomizationTest::*> Fixed;
  } Cases[] = {
      {"the first of a row", &BandedCustomizationTest::Kontor, {&BandedCustomizationTest::Kontor}},
      {"the last of a row", &BandedCustomizationTest::FaturaNo, {&BandedCustomizationTest::FaturaNo}},
      {"the second of three", &BandedCustomizationTest::T2, {&BandedCustomizationTest::T1, &BandedCustomizationTest::T2}},
  };
  T3->Position()->SetBandIndex(TarifeA->Index());  // T1-T2: T1 T2 T3
  Relayout();
  TvlGridBandedColumn* All[] = {SeriNo, Kontor, FaturaNo, T0, T1, T2, T3, T4};
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Name);
    Controller()->SetForcingWidthItem(this->*C.Forced);
    for (TvlGridBandedColumn* Column : All) {
      Boolean Expected = false;
      for (auto M : C.Fixed) Expected = Expected || this->*M == Column;
      EXPECT_EQ(Expected, Controller()->IsColumnFixedDuringHorzSizing(Column)) << UTF16ToUTF8(Column->Caption());
    }
    Controller()->SetForcingWidthItem(nullptr);
  }
}

class TCellHeightCounter : public TObject {
  CL_CLASS(TCellHeightCounter, TObject)
 public:
  Integer Asked{};
  void CellHeight(TvlCustomGridTableView*, TvlCustomGridRecord*, TvlCustomGridTableItem*, TvlCustomGridCellViewInfo*,
                  Integer&) {
    ++Asked;
  }
};
CL_IMPLEMENT_CLASS(TCellHeightCounter)

// A horizontal scroll that cannot shift the picture, with a fixed band and an
// auto-height preview, measures the rows again (a size change, the cached
// heights dropped); without a fixed band a relayout keeps the heights.
TEST_F(BandedCustomizationTest, AHorizontalScrollWithAFixedBandAndAnAutoHeightPreview) {
  struct {
    const char* Name;
    TvlGridBandFixedKind Kart;
    Boolean Measured;
  } Cases[] = {{"Kart fixed", fkLeft, true}, {"no band fixed", fkNone, false}};
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Name);
    Kart->SetFixedKind(C.Kart);
    View->Preview()->SetColumn(FaturaNo);
    View->Preview()->SetAutoHeight(true);
    View->Preview()->SetVisible(true);
    Grid->SetBounds(0, 0, 300, 400);
    Relayout();
    Controller()->SetLeftPos(0);
    Pump();
    TCellHeightCounter* Counter = New<TCellHeightCounter>();
    View->SetOnGetCellHeight(TvlGridGetCellHeightEvent(Counter, &TCellHeightCounter::CellHeight));
    // Inside the grid's update the picture cannot be shifted: the view is laid out again.
    Grid->BeginUpdate();
    Controller()->SetLeftPos(40);
    Grid->EndUpdate();
    Pump();
    Site()->Update();
    EXPECT_EQ(40, Controller()->LeftPos());
    EXPECT_EQ(C.Measured, Counter->Asked > 0) << Counter->Asked;
    View->SetOnGetCellHeight(TvlGridGetCellHeightEvent());
    Free(Counter);
  }
}

}  // namespace
