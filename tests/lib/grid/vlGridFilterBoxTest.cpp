// The filter box of a table view on the headless screen: when it shows, its
// text and which buttons it has, where they stand, and what a real click on
// each does; the remembered filters' popup opened from its arrow and text;
// its picture.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "lib/grid/table/vlGridTableColumn.h"
#include "lib/grid/table/vlGridTableView.h"
#include "lib/grid/table/vlGridTableViewController.h"
#include "lib/grid/table/vlGridTableViewInfo.h"
#include "lib/grid/table/vlGridTableHeaderViewInfo.h"
#include "lib/grid/core/vlGrid.h"
#include "lib/grid/core/vlGridDataController.h"
#include "lib/grid/filtering/vlGridFilterBox.h"
#include "lib/grid/filtering/vlGridFilterPopup.h"
#include "lib/grid/core/vlGridItemDataBinding.h"
#include "lib/grid/core/vlGridLevel.h"
#include "lib/grid/filtering/vlGridRecordViewFiltering.h"
#include "lib/lookandfeel/vlLookAndFeels.h"
#include "platform/rtl/Strings.h"
#include "platform/rtl/Variants.h"
#include "tests/lib/foundation/ReferencePicture.h"
#include "tests/lib/grid/GridTestFilterPopups.h"
#include "tests/lib/lookandfeel/ControlFixture.h"
#include "tests/support/ReferencePictures.h"

namespace {

using namespace gridtest;

class TBuilder : public TObject {
  CL_CLASS(TBuilder, TObject)
 public:
  int Calls = 0;
  void Customization(TvlCustomGridTableView*, Boolean& ADone) {
    ++Calls;
    ADone = true;
  }
};
CL_IMPLEMENT_CLASS(TBuilder)

class FilterBoxTest : public controltest::ControlFixture {
 protected:
  void SetUp() override {
    ControlFixture::SetUp();
    if (!foundation_test::ReferenceFontAvailable()) GTEST_SKIP() << "the fixed test font is not installed";
    Font = std::make_unique<foundation_test::TReferenceFont>();
    Grid = Add<TvlGrid>(0, 0, 360, 200);
    Grid->LookAndFeel()->SetNativeStyle(false);
    Grid->LookAndFeel()->SetKind(lfStandard);
    View = static_cast<TvlGridTableView*>(Grid->CreateView(ClassOf<TvlGridTableView>()));
    Grid->Levels()->Add()->SetGridView(View);
    Sehir = View->CreateColumn();
    Sehir->SetCaption(u"Sehir");
    Sehir->DataBinding()->SetValueTypeClass(ClassOf<TvlStringValueType>());
    Kredi = View->CreateColumn();
    Kredi->SetCaption(u"Kredi");
    Kredi->DataBinding()->SetValueTypeClass(ClassOf<TvlIntegerValueType>());
    const struct {
      const char16_t* Sehir;
      int Kredi;
    } Rows[] = {{u"İzmir", 50}, {u"Ankara", 70}, {u"Bursa", 20}, {u"Ankara", 30}};
    for (const auto& R : Rows) {
      const Integer Rec = DC()->AppendRecord();
      DC()->SetValue(Rec, 0, Variant(String(R.Sehir)));
      DC()->SetValue(Rec, 1, R.Kredi);
    }
    Builder = New<TBuilder>();
    View->SetOnFilterCustomization(TvlGridFilterCustomizationEvent(Builder, &TBuilder::Customization));
    Pump();
  }
  void TearDown() override {
    FreeAndNil(Form);
    Free(Builder);
    Font.reset();
    ControlFixture::TearDown();
  }
  TvlCustomDataController* DC() const { return View->DataController(); }
  TvlDataFilterCriteria* Filter() const { return DC()->Filter(); }
  TvlGridFilterViewInfo* Box() const {
    return static_cast<TvlGridFilterViewInfo*>(static_cast<TvlGridTableViewInfo*>(View->ViewInfo())->FilterViewInfo());
  }
  TvlCustomGridFilterButtonViewInfo* Button(Integer AIndex) const { return Box()->ButtonsViewInfo()->Items(AIndex); }
  void FilterOn(const char16_t* ATown) {
    Sehir->DataBinding()->AddToFilter(nullptr, foEqual, Variant(String(ATown)), ATown);
    Filter()->SetActive(true);
    Pump();
  }
  TPoint Middle(const TRect& R) const {
    return View->Site()->ClientToScreen(TPoint{(R.Left + R.Right) / 2, (R.Top + R.Bottom) / 2});
  }
  void Click(const TRect& R) {
    const TPoint P = Middle(R);
    Display.Click(P.X, P.Y);
    Pump();
    Wait(1000);  // the next click is no double click
  }
  // The visible buttons as letters: c(lose), a(ctivate), u (customize), d(rop-down).
  std::string VisibleButtons() const {
    std::string R;
    const char Letters[] = "caud";
    for (Integer I = 0; I < 4; ++I)
      if (Button(I)->Visible()) R += Letters[I];
    return R;
  }

  TvlGrid* Grid{};
  TvlGridTableView* View{};
  TvlGridColumn* Sehir{};
  TvlGridColumn* Kredi{};
  TBuilder* Builder{};
  // Texts are measured and drawn in the fixed test font.
  std::unique_ptr<foundation_test::TReferenceFont> Font;
};

// When the strip shows, its text and its buttons, as a table of settings.
TEST_F(FilterBoxTest, TheStripsTextAndButtonsFollowTheFilterAndTheOptions) {
  const struct {
    const char* Name;
    TvlGridFilterVisible Visible;
    Boolean WithFilter, CustomizeDialog, Remembered;
    Boolean Shown;
    std::string Buttons;
  } Cases[] = {
      {"never", fvNever, true, true, false, false, ""},
      {"non-empty, no filter", fvNonEmpty, false, true, false, false, ""},
      {"non-empty, a filter", fvNonEmpty, true, true, false, true, "cau"},
      {"always, no filter", fvAlways, false, true, false, true, "u"},
      {"always, no customize", fvAlways, false, false, false, true, ""},
      {"remembered filters", fvNonEmpty, true, true, true, true, "caud"},
  };
  for (const auto& C : Cases) {
    Filter()->Clear();
    View->Filtering()->MRUItems()->ClearItems();
    View->Filtering()->MRUItems()->RefreshVisibleItemsList();
    if (C.Remembered) {
      FilterOn(u"Bursa");
      View->Filtering()->AddFilterToMRUItems();
      Filter()->Clear();
    }
    if (C.WithFilter) FilterOn(u"Ankara");
    View->FilterBox()->SetVisible(C.Visible);
    View->FilterBox()->SetCustomizeDialog(C.CustomizeDialog);
    Pump();
    EXPECT_EQ(C.Shown, Box()->Visible()) << C.Name;
    EXPECT_EQ(C.Shown ? Box()->Bounds.Height() : 0, Box()->PartHeight()) << C.Name;
    if (!C.Shown) continue;
    EXPECT_EQ(C.Buttons, VisibleButtons()) << C.Name;
    EXPECT_EQ(C.WithFilter ? Filter()->FilterCaption() : String(u"<Filter is Empty>"), Box()->Text()) << C.Name;
    // The strip lies at the bottom of the view, across its width.
    EXPECT_EQ(View->ViewInfo()->ClientBounds().Bottom, Box()->Bounds.Top) << C.Name;
    EXPECT_EQ(View->ViewInfo()->ClientBounds().Width(), Box()->Bounds.Width()) << C.Name;
  }
  // At the top with fpTop: under the group-by box, over the column header.
  View->FilterBox()->SetPosition(fpTop);
  Pump();
  auto* Info = static_cast<TvlGridTableViewInfo*>(View->ViewInfo());
  EXPECT_EQ(Info->GroupByBoxViewInfo()->Bounds.Bottom, Box()->Bounds.Top);
  EXPECT_EQ(Info->HeaderViewInfo()->Bounds.Top, Box()->Bounds.Bottom);
}

// Close and activate at the left, customize at the right, each 4 pixels
// apart; the arrow 9 pixels after a short text, and no further right than
// its slot beside the customize button after a long one.
TEST_F(FilterBoxTest, ButtonsStandAtTheSidesAndTheArrowFollowsTheText) {
  FilterOn(u"Bursa");
  View->Filtering()->AddFilterToMRUItems();
  Filter()->Clear();
  FilterOn(u"Ankara");
  ASSERT_EQ("caud", VisibleButtons());
  const TRect B = Box()->Bounds;
  EXPECT_EQ(B.Left + 4, Button(0)->Bounds.Left);
  EXPECT_EQ(Button(0)->Bounds.Right + 4, Button(1)->Bounds.Left);
  EXPECT_EQ(B.Right - 4, Button(2)->Bounds.Right);
  for (Integer I = 0; I < 4; ++I) {
    const TRect R = Button(I)->Bounds;
    EXPECT_NEAR((B.Top + B.Bottom) / 2.0, (R.Top + R.Bottom) / 2.0, 0.5) << I;
  }
  EXPECT_EQ(Box()->TextBounds().Right + 9, Button(3)->Bounds.Left);
  // The text area leaves the left part (each button and 4 pixels, then 4
  // more) and 3 pixels beside the cell's own text offset.
  const Integer LeftPart = Button(0)->Bounds.Width() + Button(1)->Bounds.Width() + 3 * 4;
  EXPECT_EQ(LeftPart, Box()->ButtonsViewInfo()->WidthLeftPart());
  EXPECT_EQ(B.Left + 2 + LeftPart + 3, Box()->TextAreaBounds().Left);

  // A long filter: the arrow keeps its slot left of the customize button.
  for (const char16_t* T : {u"İzmir", u"Bursa", u"Ankara"}) {
    auto* Or = Filter()->Root()->AddItemList(fboOr);
    // Kept beside the earlier ones: by default each would replace them.
    Sehir->DataBinding()->AddToFilter(Or, foEqual, Variant(String(T)), T, false);
    Kredi->DataBinding()->AddToFilter(Or, foGreater, 10, u"10", false);
  }
  Pump();
  EXPECT_GT(Box()->TextWidth(), Box()->TextAreaBounds().Width());
  EXPECT_EQ(Button(2)->Bounds.Left - 4 - Button(3)->Bounds.Width(), Button(3)->Bounds.Left);
}

// Real clicks on each button: the check switches the filter off and on, the
// close button clears it (and the strip goes), "Customize..." runs the
// filter builder; a press released outside a button does not click.
TEST_F(FilterBoxTest, EachButtonActsOnARealClick) {
  FilterOn(u"Ankara");
  ASSERT_TRUE(Box()->Visible());
  EXPECT_TRUE(static_cast<TvlGridFilterActivateButtonViewInfo*>(Button(1))->Checked());
  Click(Button(1)->Bounds);
  EXPECT_FALSE(Filter()->Active());
  EXPECT_FALSE(static_cast<TvlGridFilterActivateButtonViewInfo*>(Button(1))->Checked());
  EXPECT_EQ(4, DC()->GetRowCount());
  Click(Button(1)->Bounds);
  EXPECT_TRUE(Filter()->Active());
  EXPECT_EQ(2, DC()->GetRowCount());

  Click(Button(2)->Bounds);
  EXPECT_EQ(1, Builder->Calls);

  // Pressed on the close button, released beside it: nothing.
  const TPoint Down = Middle(Button(0)->Bounds);
  Display.MouseMove(Down.X, Down.Y);
  Display.MouseDown(Down.X, Down.Y);
  Pump();
  Display.MouseMove(Down.X + 40, Down.Y);
  Display.MouseUp(Down.X + 40, Down.Y);
  Pump();
  Wait(1000);
  EXPECT_FALSE(Filter()->IsEmpty());

  Click(Button(0)->Bounds);
  EXPECT_TRUE(Filter()->IsEmpty());
  EXPECT_EQ(4, DC()->GetRowCount());
  EXPECT_FALSE(Box()->Visible());
  EXPECT_EQ(0, Box()->PartHeight());
}

// With remembered filters the text hot-tracks (underlined) and a click on
// it or on the arrow opens their popup, lined up with the text; picking a
// line makes it the filter. Without any the text stays plain.
TEST_F(FilterBoxTest, TheTextAndTheArrowOpenTheRememberedFilters) {
  FilterOn(u"Bursa");
  View->Filtering()->AddFilterToMRUItems();
  const String Bursa = Filter()->FilterCaption();
  Filter()->Clear();
  FilterOn(u"Ankara");
  ASSERT_EQ("caud", VisibleButtons());
  const TPoint Text = Middle(Box()->TextBounds());
  Display.MouseMove(Text.X, Text.Y);
  Pump();
  EXPECT_EQ(gcsSelected, Box()->State());

  // The popup is made by the first press, not by the box's building.
  ASSERT_FALSE(View->Controller()->HasFilterMRUItemsPopup());
  TvlCustomGridPopup* Popup = nullptr;
  for (const Boolean ByArrow : {false, true}) {
    Click(ByArrow ? Button(3)->Bounds : Box()->TextBounds());
    ASSERT_TRUE(View->Controller()->HasFilterMRUItemsPopup()) << ByArrow;
    Popup = View->Controller()->FilterMRUItemsPopup();
    ASSERT_TRUE(Popup->Visible()) << ByArrow;
    EXPECT_EQ(gcsPressed, Button(3)->State());
    EXPECT_EQ(std::vector<std::string>{UTF16ToUTF8(Bursa)}, PopupEntries(Popup));
    // The list's text starts where the filter text does.
    const TRect PopupR = PopupScreenBounds(Popup);
    EXPECT_EQ(View->Site()->ClientToScreen(TPoint{Box()->TextAreaBounds().Left, 0}).X,
              PopupR.Left + static_cast<TvlGridFilterMRUItemsPopup*>(Popup)->TextIndent())
        << ByArrow;
    Display.KeyPress(win::VK_ESCAPE);
    Pump();
    EXPECT_FALSE(Popup->Visible());
    EXPECT_NE(gcsPressed, Button(3)->State());
    EXPECT_NE(gcsPressed, Box()->State());
  }
  Click(Button(3)->Bounds);
  const TPoint Line = PopupEntryPoint(Popup, 0);
  Display.Click(Line.X, Line.Y);
  Pump();
  EXPECT_EQ(Bursa, Filter()->FilterCaption());
  EXPECT_EQ(1, DC()->GetRowCount());

  // Without remembered filters: no arrow, no hot text.
  View->Filtering()->MRUItems()->ClearItems();
  View->Filtering()->MRUItems()->RefreshVisibleItemsList();
  View->Changed(vcLayout);
  Pump();
  EXPECT_EQ("cau", VisibleButtons());
  Display.MouseMove(0, 0);
  Pump();
  const TPoint Text2 = Middle(Box()->TextBounds());
  Display.MouseMove(Text2.X, Text2.Y);
  Pump();
  EXPECT_EQ(gcsNone, Box()->State());
  // A click on the text then opens nothing and leaves it plain.
  Click(Box()->TextBounds());
  EXPECT_FALSE(Popup->Visible());
  EXPECT_EQ(gcsNone, Box()->State());
  EXPECT_EQ(Bursa, Filter()->FilterCaption());
}

// The strip in the standard look: a filter with every button (close,
// check, the arrow after the text, "Customize..."), the text hot and
// underlined; under it the empty filter with only "Customize...".
TEST_F(FilterBoxTest, TheFilterBoxPicture) {
  FilterOn(u"Bursa");
  View->Filtering()->AddFilterToMRUItems();
  Filter()->Clear();
  FilterOn(u"Ankara");
  const TPoint Text = Middle(Box()->TextBounds());
  Display.MouseMove(Text.X, Text.Y);
  Pump();
  ASSERT_EQ(gcsSelected, Box()->State());
  std::vector<uint32_t> Pixels;
  Integer Width = 0, Height = 0;
  auto Grab = [&] {
    Grid->Invalidate();
    View->Site()->Invalidate();
    Pump();
    Display.Compose();
    const TPoint TopLeft = View->Site()->ClientToScreen(TPoint{Box()->Bounds.Left, Box()->Bounds.Top});
    Width = Box()->Bounds.Width();
    for (int y = TopLeft.Y; y < TopLeft.Y + Box()->Bounds.Height(); ++y)
      for (int x = TopLeft.X; x < TopLeft.X + Width; ++x)
        Pixels.push_back(Display.Pixels()[size_t(y) * Display.Width() + size_t(x)]);
    Height += Box()->Bounds.Height();
  };
  Grab();
  Display.MouseMove(0, 0);
  Pump();
  Wait(100);
  Filter()->Clear();
  View->FilterBox()->SetVisible(fvAlways);
  Pump();
  Grab();
  testing_support::ExpectMatchesReference(Pixels.data(), Width, Height,
                                          std::string(CL_SOURCE_DIR) + "/tests/lib/grid/reference/grid-filter-box.png",
                                          "grid-filter-box");
}

}  // namespace
