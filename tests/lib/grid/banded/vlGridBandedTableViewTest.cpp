// The banded table view: registration, options, alternate captions, quick
// customization, stored layouts (nested, fixed, multi-row; positions
// re-applied after restoring) and stored layouts that name impossible places.
#include <fstream>
#include <sstream>

#include "lib/grid/banded/vlGridBandedOperationHelper.h"
#include "lib/grid/banded/vlGridBandedTableViewInfo.h"
#include "lib/grid/core/vlGridRegisteredViews.h"
#include "lib/lookandfeel/vlLookAndFeelPainters.h"
#include "platform/classes/Filer.h"
#include "platform/classes/Streams.h"
#include "platform/rtl/Conversions.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Finally.h"
#include "tests/lib/grid/banded/BandedViewFixture.h"
#include "tests/support/TestSupport.h"

namespace gridbandedtest {
namespace {

using ViewTest = BandedViewTest;

std::string Narrow(const String& S) { return std::string(S.begin(), S.end()); }

TEST_F(ViewTest, RegisteredAsBandedTableWithBandedColumnsAndItsHelper) {
  EXPECT_EQ(ClassOf<TvlGridBandedTableView>(), vlGridRegisteredViews()->FindByDescription(u"Banded Table"));
  EXPECT_TRUE(View->CreateColumn()->InheritsFrom(ClassOf<TvlGridBandedColumn>()));
  EXPECT_EQ(ClassOf<TvlGridBandedTableViewOperationHelper>(),
            vlGetGridViewOperationHelper(ClassOf<TvlGridBandedTableView>())->ClassType());
  // The table view keeps its own helper, which has no band headers entry.
  EXPECT_FALSE(vlGetGridViewOperationHelper(ClassOf<TvlGridTableView>())->IsOperationAccessible(
      vlGridOperationBandHeaders));
}

TEST_F(ViewTest, ANewViewAtDesignTimeHoldsOneBandAndAtRunTimeNone) {
  EXPECT_EQ(0, View->Bands()->Count());
  // A column added while no band shows is in none and not visible.
  TvlGridBandedColumn* Loose = AddColumn(u"loose");
  EXPECT_EQ(nullptr, Loose->Position()->Band());
  EXPECT_FALSE(Loose->ActuallyVisible());
  Form->SetDesigning(true, false);
  // CreateView returns the base view type; the cast matches the class passed in, so Designed can
  // reach its bands.
  auto* Designed = static_cast<TvlGridBandedTableView*>(Grid->CreateView(ClassOf<TvlGridBandedTableView>()));
  EXPECT_EQ(1, Designed->Bands()->Count());
  TvlGridBandedColumn* C = Designed->CreateColumn();
  EXPECT_EQ(Designed->Bands()->Items(0), C->Position()->Band());
  EXPECT_EQ(0, C->Position()->RowIndex());
  Free(Designed);
  // Design mode is on only while Designed is created and used, and is turned off again once it is
  // freed.
  Form->SetDesigning(false, false);
}

// The generic operation helper, bound to the grid, finds View as the focused view and reads and
// writes the BandHeaders option through IsBandsShowing and DoShowBands.
TEST_F(ViewTest, TheBandHeadersOperationFollowsAndSetsTheOption) {
  TvlGridOperationHelper* Helper = New<TvlGridOperationHelper>(static_cast<TComponent*>(Form));
  Helper->SetGrid(Grid);
  ASSERT_EQ(View, Helper->FocusedView());
  EXPECT_TRUE(Helper->IsBandsShowing());
  Helper->DoShowBands(false);
  EXPECT_FALSE(View->OptionsView()->BandHeaders());
  EXPECT_FALSE(Helper->IsBandsShowing());
  Helper->DoShowBands(true);
  EXPECT_TRUE(View->OptionsView()->BandHeaders());
}

// Each setter gets an out-of-range value and the getter must return the clamped one: a height of
// -3 and a separator width of -1 become 0, a line count of 0 becomes 1, and a drop-down count of
// -9 becomes 0.
TEST_F(ViewTest, OptionValuesAreClampedAsStored) {
  TvlGridBandedTableOptionsView* O = View->OptionsView();
  struct {
    const char* Name;
    std::function<void()> Set;
    std::function<Integer()> Get;
    Integer Expected;
  } Cases[] = {
      {"band header height", [&] { O->SetBandHeaderHeight(-3); }, [&] { return O->BandHeaderHeight(); }, 0},
      {"band header line count", [&] { O->SetBandHeaderLineCount(0); }, [&] { return O->BandHeaderLineCount(); }, 1},
      {"fixed separator width", [&] { O->SetFixedBandSeparatorWidth(-1); },
       [&] { return O->FixedBandSeparatorWidth(); }, 0},
      {"quick customization drop-down count",
       [&] { View->OptionsCustomize()->SetBandsQuickCustomizationMaxDropDownCount(-9); },
       [&] { return View->OptionsCustomize()->BandsQuickCustomizationMaxDropDownCount(); }, 0},
  };
  for (auto& C : Cases) {
    // Every case runs through the same EXPECT, so SCOPED_TRACE labels a failure with the case
    // name.
    SCOPED_TRACE(C.Name);
    C.Set();
    EXPECT_EQ(C.Expected, C.Get());
  }
  EXPECT_EQ(2, TvlGridBandedTableOptionsView::StaticClass() ? View->OptionsView()->FixedBandSeparatorWidth() + 2 : 0);
}

// clDefault is the stored value, and GetFixedBandSeparatorColor resolves it to the current
// painter's default. Changing the look-and-feel kind therefore changes the result until an
// explicit color such as clRed is set.
TEST_F(ViewTest, FixedBandSeparatorColorAtDefaultFollowsThePainter) {
  TvlGridBandedTableOptionsView* O = View->OptionsView();
  EXPECT_EQ(clDefault, O->FixedBandSeparatorColor());
  EXPECT_EQ(View->LookAndFeelPainter()->DefaultFixedSeparatorColor(), O->GetFixedBandSeparatorColor());
  Grid->LookAndFeel()->SetKind(lfFlat);
  EXPECT_EQ(View->LookAndFeelPainter()->DefaultFixedSeparatorColor(), O->GetFixedBandSeparatorColor());
  O->SetFixedBandSeparatorColor(clRed);
  EXPECT_EQ(clRed, O->GetFixedBandSeparatorColor());
}

// Header and band background params come from the look-and-feel painter while no style is
// assigned.
TEST_F(ViewTest, BandStylesDefaultToThePainterAndTheView) {
  TvlGridBand* A = AddBand(u"A");
  TvlViewParams Header{}, BandBack{};
  A->Styles()->GetHeaderParams(Header);
  EXPECT_EQ(View->LookAndFeelPainter()->DefaultHeaderColor(), Header.Color);
  EXPECT_EQ(View->LookAndFeelPainter()->DefaultHeaderTextColor(), Header.TextColor);
  View->Styles()->GetViewParams(vsBandBackground, nullptr, nullptr, BandBack);
  EXPECT_EQ(View->LookAndFeelPainter()->DefaultHeaderBackgroundColor(), BandBack.Color);
  // A column's content follows its band's content style.
  TvlStyle* Style = New<TvlStyle>(static_cast<TComponent*>(Form));
  Style->SetColor(clLime);
  A->Styles()->SetContent(Style);
  TvlGridBandedColumn* C = AddColumn(u"a", A);
  TvlViewParams Content{};
  C->Styles()->GetContentParams(nullptr, Content);
  EXPECT_EQ(clLime, Content.Color);
  // Once the column is taken out of its band with -1, the band's lime content style no longer
  // reaches it.
  C->Position()->SetBandIndex(-1);
  C->Styles()->GetContentParams(nullptr, Content);
  EXPECT_NE(clLime, Content.Color);
}

// With BandCaptionsInColumnAlternateCaption on, the alternate caption is each enclosing band's
// caption, outermost first, then the column's caption, all joined by '-'.
TEST_F(ViewTest, AlternateCaptionsCarryTheBandCaptionsOutermostFirst) {
  TvlGridBand* Year = AddBand(u"Year");
  TvlGridBand* Sales = AddBand(u"Sales", Year);
  TvlGridBandedColumn* Price = AddColumn(u"Price", Sales);
  EXPECT_EQ(u"Price", Price->AlternateCaption());
  View->OptionsView()->SetBandCaptionsInColumnAlternateCaption(true);
  // An empty band caption still keeps its separator: "Year" with an empty "Sales" gives
  // "Year--Price", and an empty "Year" gives "-Sales-Price".
  struct {
    const char16_t* YearCaption;
    const char16_t* SalesCaption;
    const char16_t* Expected;
  } Cases[] = {
      {u"Year", u"Sales", u"Year-Sales-Price"},
      {u"Year", u"", u"Year--Price"},
      {u"", u"Sales", u"-Sales-Price"},
  };
  for (auto& C : Cases) {
    Year->SetCaption(C.YearCaption);
    Sales->SetCaption(C.SalesCaption);
    EXPECT_EQ(String(C.Expected), Price->AlternateCaption());
  }
  // Without a band there are no band captions, so only the column's caption remains even with the
  // option on.
  Price->Position()->SetBandIndex(-1);
  EXPECT_EQ(u"Price", Price->AlternateCaption());
}

// Quick customization offers reordering only while the bands are unfixed root bands.
// BandMoving(false) withdraws it unless the reordering option is qcrEnabled, and qcrDisabled
// withdraws it even for flat bands.
TEST_F(ViewTest, BandsQuickCustomizationReordersOnlyFlatUnfixedBands) {
  TvlGridBandedTableOptionsCustomize* O = View->OptionsCustomize();
  TvlGridBand* A = AddBand(u"A");
  TvlGridBand* B = AddBand(u"B");
  EXPECT_TRUE(O->SupportsBandsQuickCustomizationReordering());
  EXPECT_FALSE(O->SupportsItemsQuickCustomizationReordering());
  O->SetBandMoving(false);
  EXPECT_FALSE(O->SupportsBandsQuickCustomizationReordering());
  O->SetBandsQuickCustomizationReordering(qcrEnabled);
  EXPECT_TRUE(O->SupportsBandsQuickCustomizationReordering());
  B->SetFixedKind(fkLeft);
  EXPECT_FALSE(O->SupportsBandsQuickCustomizationReordering());
  B->SetFixedKind(fkNone);
  // Making B a child of A turns the flat list into a tree, and that alone withdraws the support.
  B->Position()->SetBandIndex(A->Index());
  EXPECT_FALSE(O->SupportsBandsQuickCustomizationReordering());
  O->SetBandsQuickCustomizationReordering(qcrDisabled);
  B->Position()->SetBandIndex(-1);
  EXPECT_FALSE(O->SupportsBandsQuickCustomizationReordering());
}

// a2 sits in row 1 of A. Of the three selected columns, only a and b, each in the first row of its
// band, go into the clipboard list.
TEST_F(ViewTest, CopyWithCellMultiSelectTakesTheFirstRowOfEachBand) {
  TvlGridBand* A = AddBand(u"A");
  TvlGridBand* B = AddBand(u"B");
  TvlGridBandedColumn* a = AddColumn(u"a", A);
  TvlGridBandedColumn* a2 = AddColumn(u"a2", A);
  TvlGridBandedColumn* b = AddColumn(u"b", B);
  a2->Position()->SetRowIndex(1);
  View->OptionsSelection()->SetCellMultiSelect(true);
  for (TvlGridBandedColumn* C : {a, a2, b}) C->SetSelected(true);
  // Deriving from the view lets the test form a member pointer to GetItemsListForClipboard and
  // call it on View, which is not a TProbe.
  struct TProbe : TvlGridBandedTableView {
    static void List(TvlGridBandedTableView* V, std::vector<TvlCustomGridTableItem*>& L) {
      (V->*(&TProbe::GetItemsListForClipboard))(L);
    }
  };
  std::vector<TvlCustomGridTableItem*> List;
  TProbe::List(View, List);
  EXPECT_EQ((std::vector<TvlCustomGridTableItem*>{a, b}), List);
}

// --- Stored layouts --------------------------------------------------------------------------------

class LayoutTest : public BandedViewTest {
 public:
  // Each SetUp makes a new temporary directory, so the ini files of each test start fresh.
  void SetUp() override {
    BandedViewTest::SetUp();
    Dir = testing_support::MakeTempDir("gridbanded");
  }
  // Nested, fixed and multi-row: Year[Q1{a,b|c},Q2{d}] Fix<{e}.
  void BuildSample(Boolean AWithColumns = true) {
    TvlGridBand* Year = AddBand(u"Year");
    TvlGridBand* Q1 = AddBand(u"Q1", Year);
    TvlGridBand* Q2 = AddBand(u"Q2", Year);
    TvlGridBand* Fix = AddBand(u"Fix");
    Fix->SetFixedKind(fkLeft);
    // With AWithColumns false only the four bands are built, for tests that move bands alone.
    if (!AWithColumns) return;
    AddColumn(u"a", Q1);
    AddColumn(u"b", Q1);
    // c takes row 1 of Q1, which gives the multi-row "Q1{a,b|c}" part of the shape; e gives the
    // left-fixed band its column.
    AddColumn(u"c", Q1)->Position()->SetRowIndex(1);
    AddColumn(u"d", Q2);
    AddColumn(u"e", Fix);
  }
  // The layout file always lies in Dir. Calling BandedViewTest::SetUp directly, as one test does,
  // keeps Dir and so keeps this path.
  String IniName() const { return String(Dir.begin(), Dir.end()) + u"/layout.ini"; }
  std::string IniText() {
    // Binary mode keeps the line ends as they were stored, so WithValue sees the same "\r\n" or
    // "\n" the view wrote.
    std::ifstream In(Narrow(IniName()), std::ios::binary);
    std::stringstream S;
    S << In.rdbuf();
    return S.str();
  }
  void SetIniText(const std::string& AText) {
    // Truncating replaces the whole file with the edited text.
    std::ofstream Out(Narrow(IniName()), std::ios::binary | std::ios::trunc);
    Out << AText;
  }
  // Replaces the value of AKey in the section of the stored object ASection.
  static std::string WithValue(std::string AText, const std::string& ASection, const std::string& AKey,
                               const std::string& AValue) {
    // A section header is found by "/" + name + ":", so ASection must be the stored object's name,
    // such as "ColumnA" or "Band1".
    const size_t Section = AText.find("/" + ASection + ":");
    EXPECT_NE(std::string::npos, Section) << ASection;
    if (Section == std::string::npos) return AText;
    // The key is searched only from the section onward, and it must start a line.
    const size_t Key = AText.find("\n" + AKey + "=", Section);
    EXPECT_NE(std::string::npos, Key) << AKey;
    if (Key == std::string::npos) return AText;
    // From skips the newline and the '='. For "\nWidth=120\r\n" and the key "Width", From is Key +
    // 7, the first digit of 120, and everything up to the line end is replaced.
    const size_t From = Key + AKey.size() + 2;
    // If no line end follows, the length passed is larger than the rest of the text, and
    // std::string::replace clamps it to the end.
    AText.replace(From, AText.find_first_of("\r\n", From) - From, AValue);
    return AText;
  }
  std::string Dir;
};

// The stream stores the places of the bands and columns. After they are scrambled, a restore must
// rebuild the same nested, fixed and multi-row tree.
TEST_F(LayoutTest, NestedFixedAndMultiRowLayoutsComeBackThroughAStream) {
  BuildSample();
  const std::string Before = Shape(View);
  ASSERT_EQ("Year[Q1{a,b|c},Q2{d}] Fix<{e}", Before);
  TMemoryStream* Stream = New<TMemoryStream>();
  Finally FreeStream([&] { Free(Stream); });
  View->StoreToStream(Stream);
  // Scrambled: bands moved, fixed kinds changed, columns elsewhere.
  Band(u"Q1")->Position()->SetBandIndex(-1);
  Band(u"Fix")->SetFixedKind(fkNone);
  Band(u"Q2")->Position()->SetBandIndex(Band(u"Fix")->Index());
  Column(u"a")->Position()->SetBandIndex(Band(u"Year")->Index());
  Column(u"c")->Position()->SetRowIndex(0);
  Column(u"e")->Position()->SetRowIndex(3);
  ASSERT_NE(Before, Shape(View));
  // Fix is made left-fixed again before restoring, so the final comparison checks the restored
  // places.
  Band(u"Fix")->SetFixedKind(fkLeft);
  Stream->SetPosition(0);
  View->RestoreFromStream(Stream);
  EXPECT_EQ(Before, Shape(View));
  // The left-fixed e comes first, then Q1 row by row (a and b, then c), then d of Q2.
  EXPECT_EQ("e a b c d", VisibleOrder(View));
  EXPECT_EQ("", BrokenInvariant(View));
}

// Read from a form stream, the bands' and columns' places wait until the
// view has loaded and are then applied: the same tree comes back.
TEST_F(LayoutTest, AFormStreamReadsBackTheSameTreeAndRows) {
  BuildSample();
  Band(u"Q1")->Position()->SetColIndex(1);  // Year[Q2{d},Q1{a,b|c}]
  const std::string Before = Shape(View);
  TMemoryStream* Out = New<TMemoryStream>();
  Finally FreeOut([&] { Free(Out); });
  // The whole form, grid and view included, is written out and read into a second, empty form,
  // where View is then found by name.
  WriteComponentToStream(Out, Form);
  Out->SetPosition(0);
  // CreateNew builds a form without an owner, so the Finally below frees Again.
  TForm* Again = NewBy<TForm>(&TForm::CreateNew, static_cast<TComponent*>(nullptr), 0);
  Finally FreeAgain([&] { Free(Again); });
  ReadComponentFromStream(Out, Again);
  auto* Read = dynamic_cast<TvlGridBandedTableView*>(Again->FindComponent(View->Name()));
  ASSERT_NE(nullptr, Read);
  EXPECT_EQ(Before, Shape(Read));
  // Bands of one kind order the visible columns by their place in the collection.
  EXPECT_EQ("e a b c d", VisibleOrder(Read));
  EXPECT_EQ(VisibleOrder(View), VisibleOrder(Read));
  EXPECT_EQ("", BrokenInvariant(Read));
}

TEST_F(LayoutTest, ALayoutRestoredIntoAFreshViewCreatesItsBands) {
  BuildSample();
  View->StoreToIniFile(IniName());
  const std::string Before = Shape(View);
  // TearDown and the base SetUp give a fresh view but keep Dir, so IniName still points at the
  // stored file.
  TearDown();
  BandedViewTest::SetUp();
  // The columns are added without a band, because a run-time view starts with none.
  for (const char16_t* C : {u"a", u"b", u"c", u"d", u"e"}) AddColumn(C);
  // With both flags set, the restore creates the four stored bands. The loop below captions them
  // by collection index, in the stored order Year, Q1, Q2, Fix.
  View->RestoreFromIniFile(IniName(), true, true);
  // The stored bands have no captions of their own: only the structure comes back.
  for (Integer I = 0; I < View->Bands()->Count(); ++I)
    View->Bands()->Items(I)->SetCaption(std::vector<String>{u"Year", u"Q1", u"Q2", u"Fix"}[size_t(I)]);
  // Nor does a fixed kind: the places do.
  EXPECT_EQ("Year[Q1{a,b|c},Q2{d}] Fix{e}", Shape(View));
  // Setting the kind by hand completes the original shape before the invariant check.
  Band(u"Fix")->SetFixedKind(fkLeft);
  EXPECT_EQ("", BrokenInvariant(View));
}

TEST_F(LayoutTest, RowsListedOutOfOrderAreRebuiltInTheirOrder) {
  TvlGridBand* A = AddBand(u"A");
  for (const char16_t* C : {u"a", u"b", u"c", u"d"}) AddColumn(C, A);
  Column(u"c")->Position()->SetRowIndex(1);
  Column(u"d")->Position()->SetRowIndex(1);
  Column(u"a")->Position()->SetRowIndex(2);
  ASSERT_EQ("A{b|c,d|a}", Shape(View));
  View->StoreToIniFile(IniName());
  // The columns in the reverse of their row order in the collection.
  Column(u"a")->SetIndex(0);
  Column(u"d")->SetIndex(0);
  Column(u"c")->SetIndex(0);
  Column(u"b")->Position()->SetRowIndex(1);
  View->RestoreFromIniFile(IniName());
  EXPECT_EQ("A{b|c,d|a}", Shape(View));
}

TEST_F(LayoutTest, StoredBandPositionsWaitUntilTheViewReappliesThem) {
  BuildSample(false);
  TvlGridBand* Q2 = Band(u"Q2");
  // SaveBandPositions records the current places. The two calls below overwrite Q2's recorded
  // BandIndex and ColIndex so that it names the root.
  View->SaveBandPositions();
  Q2->SetStoredPropertyValue(u"BandIndex", Variant(-1));
  Q2->SetStoredPropertyValue(u"ColIndex", Variant(0));
  EXPECT_EQ("Year[Q1,Q2] Fix<", Shape(View));
  View->RestoreBandPositions();
  // A root band keeps its place in the collection.
  EXPECT_EQ("Year[Q1] Q2 Fix<", Shape(View));
  // While the view assigns bands, positions wait the same way.
  View->BeginAssigningBands();
  // Inside the Begin/End bracket, the move to Year's second place is only recorded;
  // EndAssigningBands applies it.
  Q2->Position()->SetBandIndex(Band(u"Year")->Index());
  Q2->Position()->SetColIndex(1);
  EXPECT_EQ("Year[Q1] Q2 Fix<", Shape(View));
  View->EndAssigningBands();
  EXPECT_EQ("Year[Q1,Q2] Fix<", Shape(View));
}

// A band the layout does not name keeps its place: one added after the
// layout was stored, and one an earlier layout placed and the user moved.
TEST_F(LayoutTest, BandsALayoutDoesNotNameKeepTheirPlaces) {
  BuildSample();
  View->StoreToIniFile(IniName());
  // X is added under Year after storing, so the stored layout has no entry for it.
  TvlGridBand* X = AddBand(u"X", Band(u"Year"));
  AddColumn(u"f", X);
  const std::string Added = Shape(View);
  ASSERT_EQ("Year[Q1{a,b|c},Q2{d},X{f}] Fix<{e}", Added);
  View->RestoreFromIniFile(IniName());
  EXPECT_EQ(Added, Shape(View));
  // Storing and restoring a second layout gives X a stored place. The move to the root after that
  // is what the first layout must not undo.
  const String Later = IniName() + u".later";
  View->StoreToIniFile(Later);
  View->RestoreFromIniFile(Later);
  X->Position()->SetBandIndex(-1);
  const std::string Moved = Shape(View);
  ASSERT_NE(Added, Moved);
  View->RestoreFromIniFile(IniName());
  EXPECT_EQ(Moved, Shape(View));
  EXPECT_EQ("", BrokenInvariant(View));
}

// While the view assigns bands, a column given to a band with children
// joins it; the children are lifted to the root when the places are applied.
TEST_F(LayoutTest, AColumnGivenToABandWithChildrenWhileBandsAreAssignedJoinsIt) {
  BuildSample();
  View->BeginAssigningBands();
  // While bands are assigned, e joins Year at once, even though Year has children.
  Column(u"e")->Position()->SetBandIndex(Band(u"Year")->Index());
  EXPECT_EQ(Band(u"Year"), Column(u"e")->Position()->Band());
  View->EndAssigningBands();
  // At EndAssigningBands, Year's children Q1 and Q2 become roots after Year, and Fix is left
  // without a column.
  EXPECT_EQ("Year{e} Q1{a,b|c} Q2{d} Fix<", Shape(View));
  EXPECT_EQ("", BrokenInvariant(View));
}

// Stored layouts naming impossible places end with every band and column in
// a valid place, or are refused with the view as it was.
TEST_F(LayoutTest, ImpossiblePlacesInAStoredLayoutEndInValidPlaces) {
  struct {
    const char* Name;
    const char* Section;
    const char* Key;
    const char* Value;
    const char* Expected;  // the shape afterwards
  } Cases[] = {
      {"a band naming a missing parent keeps its place", "Band2", "BandIndex", "40",
       "Year[Q1{a,b|c},Q2{d}] Fix<{e}"},
      {"a band naming itself as parent keeps its place", "Band2", "BandIndex", "2", "Year[Q1{a,b|c},Q2{d}] Fix<{e}"},
      {"a band naming its own child as parent: the children are lifted first, the columns follow", "Band0",
       "BandIndex", "1", "Q1[Year{a,b|c}] Q2{d} Fix<{e}"},
      {"a column naming a missing band is left without band", "ColumnD", "BandIndex", "17",
       "Year[Q1{a,b|c},Q2] Fix<{e}"},
      {"a column in a row of a million goes to a new last row", "ColumnA", "RowIndex", "1000000",
       "Year[Q1{b|c|a},Q2{d}] Fix<{e}"},
      {"two columns at one place keep both", "ColumnB", "RowIndex", "1", "Year[Q1{a|c,b},Q2{d}] Fix<{e}"},
      {"a negative row is ignored", "ColumnC", "RowIndex", "-7", "Year[Q1{a,b|c},Q2{d}] Fix<{e}"},
      {"a column index beyond its row clamps", "ColumnA", "ColIndex", "999", "Year[Q1{b,a|c},Q2{d}] Fix<{e}"},
  };
  for (auto& C : Cases) {
    SCOPED_TRACE(C.Name);
    // Each case starts from a fresh fixture and temporary directory, so no edit carries over to
    // the next case.
    TearDown();
    SetUp();
    BuildSample();
    // Renaming every column from its upper-cased caption gives sections such as "ColumnA", which
    // the cases name.
    for (Integer I = 0; I < View->ColumnCount(); ++I)
      View->Columns(I)->SetName(u"Column" + UpperCase(View->Columns(I)->Caption()));
    View->StoreToIniFile(IniName());
    // One stored value is replaced before the file is restored into the same view.
    SetIniText(WithValue(IniText(), C.Section, C.Key, C.Value));
    View->RestoreFromIniFile(IniName());
    EXPECT_EQ(C.Expected, Shape(View));
    EXPECT_EQ("", BrokenInvariant(View));
    // The restore must end every update it began, whatever values it reads.
    EXPECT_FALSE(View->IsUpdateLocked());
  }
}

// Line counts are only raised to 1: a damaged layout may give two rows
// billions of lines each; their sums stop at the largest Integer.
TEST_F(LayoutTest, RowsOfBillionsOfLinesFromALayoutSumWithoutOverflow) {
  BuildSample();
  for (Integer I = 0; I < View->ColumnCount(); ++I)
    View->Columns(I)->SetName(u"Column" + UpperCase(View->Columns(I)->Caption()));
  View->StoreToIniFile(IniName());
  std::string Text = IniText();
  // a, in row 0, and c, in row 1, of Q1 each claim 2147483647 lines.
  for (const char* C : {"ColumnA", "ColumnC"}) Text = WithValue(Text, C, "LineCount", "2147483647");
  SetIniText(Text);
  View->RestoreFromIniFile(IniName());
  TvlGridBandRows* Rows = Band(u"Q1")->Rows();
  ASSERT_EQ(2, Rows->VisibleCount());
  EXPECT_EQ(2147483647, Rows->LineCount());
  EXPECT_EQ(2147483647, Rows->GetLineIndex(1));
  EXPECT_EQ(0, Rows->GetRowIndex(2147483646));
  // The band collection's line count stops at the maximum as well and does not wrap to a negative
  // value.
  EXPECT_EQ(2147483647, View->Bands()->LineCount());
  // Laying the view out with these counts must also leave the invariants intact.
  View->ViewInfo()->Recalculate();
  EXPECT_EQ("", BrokenInvariant(View));
}

TEST_F(LayoutTest, ALayoutOfTheWrongKindIsRefusedWithTheViewAsItWas) {
  BuildSample();
  const std::string Before = Shape(View);
  View->StoreToIniFile(IniName());
  // "wide" cannot be read as a width for Q1, so the restore throws; the view keeps its shape and
  // no update lock is left behind.
  SetIniText(WithValue(IniText(), "Band1", "Width", "wide"));
  EXPECT_ANY_THROW(View->RestoreFromIniFile(IniName()));
  EXPECT_EQ(Before, Shape(View));
  EXPECT_EQ("", BrokenInvariant(View));
  EXPECT_FALSE(View->IsUpdateLocked());
}

}  // namespace
}  // namespace gridbandedtest
