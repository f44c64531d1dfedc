// The table view in form files (written and read back, older property names
// read) and its stored layout in INI files and streams.
#include <fstream>
#include <sstream>
#include <string>

#include "lib/grid/table/vlGridTableColumn.h"
#include "lib/grid/table/vlGridTableViewStyles.h"
#include "lib/grid/core/vlGridDataController.h"
#include "lib/grid/core/vlGridRegisteredViews.h"
#include "lib/grid/table/vlGridTableViewInfo.h"
#include "platform/classes/ClassRegistry.h"
#include "platform/classes/Filer.h"
#include "platform/classes/FormText.h"
#include "platform/classes/Streams.h"
#include "platform/classes/TypInfo.h"
#include "platform/rtl/Finally.h"
#include "platform/rtl/Variants.h"
#include "tests/lib/grid/table/TableViewFixture.h"
#include "tests/support/TestSupport.h"

namespace {

using gridtabletest::TableViewTest;

// Writes the form and every component it streams into a memory stream and copies the bytes out.
// The RawByteString is built in the return statement, so the copy is made before the Finally frees
// the stream. FreeOut also frees the stream when WriteComponentToStream throws.
RawByteString WriteForm(TForm* AForm) {
  TMemoryStream* Out = New<TMemoryStream>();
  Finally FreeOut([&] { Free(Out); });
  WriteComponentToStream(Out, AForm);
  return RawByteString(static_cast<const char*>(Out->Memory()), size_t(Out->Size()));
}

// Reverses WriteForm: loads the bytes into a new stream, rewinds it and reads them into a new form
// that has no owner. The caller owns the form it gets back and must Free it. The Finally frees the
// stream in every case.
TForm* ReadForm(const RawByteString& ABinary) {
  TMemoryStream* In = New<TMemoryStream>();
  Finally FreeIn([&] { Free(In); });
  In->WriteBuffer(ABinary.data(), Integer(ABinary.size()));
  // WriteBuffer leaves the position at the end of the data, so without the rewind the reader would
  // start past it.
  In->SetPosition(0);
  TForm* Form = NewBy<TForm>(&TForm::CreateNew, static_cast<TComponent*>(nullptr), 0);
  // If reading fails part way, the half-read form is freed before the exception is rethrown, so a
  // refused form leaks nothing.
  try {
    ReadComponentFromStream(In, Form);
  } catch (...) {
    Free(Form);
    throw;
  }
  return Form;
}

// Turns the binary form into its text form, so the tests can search it for lines such as "Name =
// Value".
std::string Text(const RawByteString& ABinary) {
  const RawByteString T = ObjectBinaryToText(ABinary);
  return std::string(T.begin(), T.end());
}

// The view kind is looked up through its description "Table", and the column and sheet classes
// through their names as strings.
TEST(GridTableViewRegistration, TheViewKindIsRegisteredAsTable) {
  TvlGridRegisteredViews* Views = vlGridRegisteredViews();
  ASSERT_NE(nullptr, Views);
  EXPECT_EQ(ClassOf<TvlGridTableView>(), Views->FindByDescription(u"Table"));
  EXPECT_EQ(ClassOf<TvlGridColumn>(), GetClass(u"TvlGridColumn"));
  EXPECT_EQ(ClassOf<TvlGridTableViewStyleSheet>(), GetClass(u"TvlGridTableViewStyleSheet"));
}

// Registers TKindsTableView on top of the base fixture, so forms that hold it can be read back.
class TableViewFormTest : public TableViewTest {
 protected:
  void SetUp() override {
    TableViewTest::SetUp();
    RegisterClasses({ClassOf<TKindsTableView>()});
  }
  // Creates a column on the fixture's View and names it. Once read back, the column is found by
  // this name, and the preview's column reference resolves to it.
  TvlGridColumn* Column(const char16_t* AName) {
    TvlGridColumn* C = View->CreateColumn();
    C->SetName(AName);
    return C;
  }
};

// Sets a value other than the default in each option group, then checks three things: what the
// form text holds, that reading it back gives the same values, and that writing the read form
// gives the same text.
TEST_F(TableViewFormTest, SettingsSurviveAFormFile) {
  Column(u"Grid1TableView1SeriNo");
  TvlGridColumn* Notes = Column(u"Grid1TableView1Notes");
  TvlGridTableOptionsView* O = View->OptionsView();
  O->SetIndicator(true);
  O->SetIndicatorWidth(24);
  O->SetFooter(true);
  O->SetGroupFooters(gfAlwaysVisible);
  O->SetRowSeparatorColor(clNavy);
  O->SetGridLines(glHorizontal);
  O->SetHeaderAutoHeight(true);
  O->SetShowColumnFilterButtons(sfbAlways);
  View->OptionsSelection()->SetCellMultiSelect(true);
  View->OptionsBehavior()->SetColumnHeaderHints(false);
  View->OptionsCustomize()->SetColumnHorzSizing(false);
  View->Filtering()->SetColumnMRUItemsListCount(7);
  View->Filtering()->ColumnPopup()->SetMultiSelect(false);
  View->Filtering()->ColumnPopup()->SetApplyMultiSelectChanges(fpacOnButtonClick);
  View->Filtering()->SetColumnPopupMaxDropDownItemCount(9);
  View->FilterRow()->SetVisible(true);
  View->FilterRow()->SetApplyChanges(fracImmediately);
  View->NewItemRow()->SetInfoText(u"Yeni kayıt");
  View->NewItemRow()->SetSeparatorWidth(1);
  View->Preview()->SetColumn(Notes);
  View->Preview()->SetVisible(true);
  View->Preview()->SetPlace(ppTop);

  // The same bytes serve for the text checks and for the read-back below.
  const RawByteString Written = WriteForm(Form);
  const std::string T = Text(Written);
  EXPECT_NE(std::string::npos, T.find("OptionsSelection.CellMultiSelect = True"));
  // While cell multi-selection is on, the three it sets are not written.
  for (const char* Name : {"CellSelect =", "InvertSelect =", "MultiSelect ="})
    EXPECT_EQ(std::string::npos, T.find(std::string("OptionsSelection.") + Name)) << Name;
  // The filter row's text is its default: not written.
  EXPECT_EQ(std::string::npos, T.find("FilterRow.InfoText"));
  // Older names are read, never written; the column popup's options are
  // written under its name, those left at their defaults not at all.
  EXPECT_EQ(std::string::npos, T.find("OptionsView.NewItemRow"));
  EXPECT_EQ(std::string::npos, T.find("ColumnPopupMaxDropDownItemCount"));
  EXPECT_NE(std::string::npos, T.find("Filtering.ColumnPopup.MaxDropDownItemCount = 9"));
  EXPECT_NE(std::string::npos, T.find("Filtering.ColumnPopup.MultiSelect = False"));
  // The drop-down width was never set, so it stays at its default and is absent.
  EXPECT_EQ(std::string::npos, T.find("ColumnPopup.DropDownWidth"));

  // The read-back form is separate from Form. Its components are found by the names given above.
  TForm* Again = ReadForm(Written);
  Finally FreeAgain([&] { Free(Again); });
  auto* V = dynamic_cast<TvlGridTableView*>(Again->FindComponent(u"Grid1TableView1"));
  ASSERT_NE(nullptr, V);
  ASSERT_EQ(2, V->ColumnCount());
  EXPECT_TRUE(V->OptionsView()->Indicator());
  EXPECT_EQ(24, V->OptionsView()->IndicatorWidth());
  EXPECT_TRUE(V->OptionsView()->Footer());
  EXPECT_EQ(gfAlwaysVisible, V->OptionsView()->GroupFooters());
  EXPECT_EQ(clNavy, V->OptionsView()->RowSeparatorColor());
  EXPECT_EQ(glHorizontal, V->OptionsView()->GridLines());
  EXPECT_TRUE(V->OptionsView()->HeaderAutoHeight());
  EXPECT_EQ(sfbAlways, V->OptionsView()->ShowColumnFilterButtons());
  EXPECT_TRUE(V->OptionsSelection()->CellMultiSelect());
  // CellSelect, InvertSelect and MultiSelect were not written, yet they read back as
  // CellMultiSelect sets them.
  EXPECT_TRUE(V->OptionsSelection()->CellSelect());
  EXPECT_FALSE(V->OptionsSelection()->InvertSelect());
  EXPECT_TRUE(V->OptionsSelection()->MultiSelect());
  EXPECT_FALSE(V->OptionsBehavior()->ColumnHeaderHints());
  EXPECT_FALSE(V->OptionsCustomize()->ColumnHorzSizing());
  EXPECT_EQ(7, V->Filtering()->ColumnMRUItemsListCount());
  // Values set through ColumnPopup() are read here through the ItemPopup names, so both names
  // reach the same settings.
  EXPECT_FALSE(V->Filtering()->ItemPopupMultiSelect());
  EXPECT_EQ(fpacOnButtonClick, V->Filtering()->ItemPopup()->ApplyMultiSelectChanges());
  EXPECT_EQ(9, V->Filtering()->ItemPopup()->MaxDropDownItemCount());
  EXPECT_TRUE(V->FilterRow()->Visible());
  EXPECT_FALSE(V->FilterRow()->IsInfoTextAssigned());
  EXPECT_EQ(fracImmediately, V->FilterRow()->ApplyChanges());
  EXPECT_EQ(u"Yeni kayıt", V->NewItemRow()->InfoText());
  // The width was set to 1 but is expected as 2, so the width is raised to 2 either when set or
  // when read. The older form below shows the same: 1 becomes 2.
  EXPECT_EQ(2, V->NewItemRow()->SeparatorWidth());
  // The preview's column must be the read form's own Notes column, found by name, and not the
  // column in Form.
  EXPECT_EQ(Again->FindComponent(u"Grid1TableView1Notes"), V->Preview()->Column());
  // The preview was set through SetVisible but is checked through Active.
  EXPECT_TRUE(V->Preview()->Active());
  EXPECT_EQ(ppTop, V->Preview()->Place());
  // The form read writes the same text again.
  EXPECT_EQ(T, Text(WriteForm(Again)));
}

// A form file whose table view keeps the new-item row's options in OptionsView
// and the column popup's values under their own names, as older forms do.
const char kOlderForm[] =
    "object Form1: TForm\n"
    "  object Grid1: TvlGrid\n"
    "    object Grid1TableView1: TvlGridTableView\n"
    "      Filtering.ColumnPopupDropDownWidth = 200\n"
    "      Filtering.ColumnPopupMaxDropDownItemCount = 9\n"
    "      OptionsView.NewItemRow = True\n"
    "      OptionsView.NewItemRowInfoText = 'Yeni'\n"
    "      OptionsView.NewItemRowSeparatorColor = %s\n"
    "      OptionsView.NewItemRowSeparatorWidth = 1\n"
    "    end\n"
    "    object Grid1Level1: TvlGridLevel\n"
    "      GridView = Grid1TableView1\n"
    "    end\n"
    "  end\n"
    "end\n";

// Puts the colour text in place of %s, then converts the text form to binary and reads it. The
// buffer has 32 bytes beyond the template, so a colour of up to about 33 characters fits; snprintf
// cuts off anything longer. The caller owns the returned form.
TForm* ReadOlderForm(const char* AColour) {
  char Buffer[sizeof(kOlderForm) + 32];
  snprintf(Buffer, sizeof(Buffer), kOlderForm, AColour);
  return ReadForm(ObjectTextToBinary(RawByteString(Buffer)));
}

// Each pass reads the same older form with one colour spelling: a colour name, a plain number, or
// a system colour name. The older OptionsView.NewItemRow* values must end up in NewItemRow. The
// old drop-down width must be seen through both the old accessor and ColumnPopup().
TEST(GridTableViewOlderForms, OlderPropertyNamesAreRead) {
  struct Case {
    const char* Colour;
    TColor Expected;
  };
  for (const Case& C : {Case{"clRed", clRed}, Case{"255", TColor(255)}, Case{"clBtnFace", clBtnFace}}) {
    TForm* Form = ReadOlderForm(C.Colour);
    // The Finally is inside the loop, so each pass frees its own form before the next pass starts.
    Finally FreeForm([&] { Free(Form); });
    auto* V = dynamic_cast<TvlGridTableView*>(Form->FindComponent(u"Grid1TableView1"));
    ASSERT_NE(nullptr, V);
    EXPECT_TRUE(V->NewItemRow()->Visible());
    EXPECT_EQ(u"Yeni", V->NewItemRow()->InfoText());
    EXPECT_EQ(C.Expected, V->NewItemRow()->SeparatorColor()) << C.Colour;
    // Older width 1 reads as 2, like SeparatorWidth in the round trip above.
    EXPECT_EQ(2, V->NewItemRow()->SeparatorWidth());
    EXPECT_EQ(200, V->Filtering()->ColumnPopupDropDownWidth());
    EXPECT_EQ(9, V->Filtering()->MaxDropDownCount());
    EXPECT_EQ(200, V->Filtering()->ColumnPopup()->DropDownWidth());
  }
}

// The read must throw an Exception whose message names the unknown colour. If nothing is thrown,
// the form is freed and the test fails. ReadForm has already freed its form before the exception
// gets here.
TEST(GridTableViewOlderForms, AnUnknownColourNameIsRefused) {
  try {
    Free(ReadOlderForm("clNoSuchColour"));
    ADD_FAILURE() << "an unknown colour name was read";
  } catch (const Exception& E) {
    EXPECT_NE(std::string::npos, std::string(E.Message().begin(), E.Message().end()).find("clNoSuchColour"));
  }
}

// --- Stored layouts ---------------------------------------------------------------------------

class TableViewLayoutTest : public TableViewTest {
 protected:
  // Each test gets its own temporary directory, so the INI files of different tests cannot meet.
  void SetUp() override {
    TableViewTest::SetUp();
    Dir = testing_support::MakeTempDir("gridtablelayout");
  }
  String IniPath() const {
    const std::string P = Dir + "/layout.ini";
    // The narrow path is widened to String one character at a time.
    return String(P.begin(), P.end());
  }
  // A view of the same kind, as a restore looks the stored view up by its class.
  TvlGridTableView* FreshView(const String& AName) {
    auto* V = static_cast<TvlGridTableView*>(Grid->CreateView(ClassOf<TKindsTableView>()));
    V->SetName(AName);
    return V;
  }
  std::string Dir;
};

// GetStoredProperties fills the list in order. The test requires the view's own four values first,
// in this order.
TEST_F(TableViewLayoutTest, TheTableViewsValuesComeFirstInTheStoredNames) {
  TStringList* Names = New<TStringList>();
  Finally FreeNames([&] { Free(Names); });
  View->GetStoredProperties(Names);
  ASSERT_GE(Names->Count(), 4);
  EXPECT_EQ(u"Footer", Names->Strings(0));
  EXPECT_EQ(u"GroupByBox", Names->Strings(1));
  EXPECT_EQ(u"GroupFooters", Names->Strings(2));
  EXPECT_EQ(u"NewItemRow", Names->Strings(3));
}

// The layout is stored and restored twice: once through an INI file, once through a memory stream.
// Both times the target is a new view under another component name, and the same storage options
// and the name "Log" are used.
TEST_F(TableViewLayoutTest, TheLayoutSurvivesAnIniFileAndAStream) {
  View->OptionsView()->SetFooter(true);
  View->OptionsView()->SetGroupByBox(false);
  View->OptionsView()->SetGroupFooters(gfAlwaysVisible);
  View->NewItemRow()->SetVisible(true);
  auto Check = [](TvlGridTableView* V) {
    EXPECT_TRUE(V->OptionsView()->Footer());
    EXPECT_FALSE(V->OptionsView()->GroupByBox());
    EXPECT_EQ(gfAlwaysVisible, V->OptionsView()->GroupFooters());
    EXPECT_TRUE(V->NewItemRow()->Visible());
  };

  View->StoreToIniFile(IniPath(), true, vlGridDefaultStorageOptions, u"Log");
  TvlGridTableView* FromIni = FreshView(u"FromIni");
  FromIni->RestoreFromIniFile(IniPath(), false, false, vlGridDefaultStorageOptions, u"Log");
  Check(FromIni);

  TMemoryStream* Stream = New<TMemoryStream>();
  Finally FreeStream([&] { Free(Stream); });
  View->StoreToStream(Stream, vlGridDefaultStorageOptions, u"Log");
  // StoreToStream leaves the position at the end. Restoring needs it back at the start.
  Stream->SetPosition(0);
  TvlGridTableView* FromStream = FreshView(u"FromStream");
  FromStream->RestoreFromStream(Stream, false, false, vlGridDefaultStorageOptions, u"Log");
  Check(FromStream);
}

// Converts stored values into the GroupFooters mode. Text True or False, in any case, maps like a
// boolean: True gives gfVisibleWhenExpanded, False gives gfInvisible. The numbers 0, 1 and 2 pick
// the mode by position.
TEST_F(TableViewLayoutTest, StoredGroupFootersAsTextOrNumber) {
  struct Case {
    const char* Name;
    Variant Value;
    TvlGridGroupFootersMode Expected;
  };
  const Case Cases[] = {
      {"text True", Variant(String(u"True")), gfVisibleWhenExpanded},
      {"text true", Variant(String(u"true")), gfVisibleWhenExpanded},
      {"text False", Variant(String(u"False")), gfInvisible},
      {"number 2", Variant(Integer(2)), gfAlwaysVisible},
      {"number 1", Variant(Integer(1)), gfVisibleWhenExpanded},
      {"number 0", Variant(Integer(0)), gfInvisible},
      // Values that read as neither leave the mode as it was.
      {"number 7", Variant(Integer(7)), gfAlwaysVisible},
      {"number -1", Variant(Integer(-1)), gfAlwaysVisible},
      {"text 2", Variant(String(u"2")), gfAlwaysVisible},
      {"empty", Variant(), gfAlwaysVisible},
  };
  for (const Case& C : Cases) {
    // Each case starts from gfAlwaysVisible, so a value that is ignored shows up as that mode left
    // unchanged.
    View->OptionsView()->SetGroupFooters(gfAlwaysVisible);
    View->SetStoredPropertyValue(u"GroupFooters", C.Value);
    EXPECT_EQ(C.Expected, View->OptionsView()->GroupFooters()) << C.Name;
  }
  // Booleans come back as text from INI files.
  View->SetStoredPropertyValue(u"Footer", Variant(String(u"True")));
  View->SetStoredPropertyValue(u"NewItemRow", Variant(true));
  // "maybe" is not a boolean, so GroupByBox keeps the true it had.
  View->SetStoredPropertyValue(u"GroupByBox", Variant(String(u"maybe")));
  EXPECT_TRUE(View->OptionsView()->Footer());
  EXPECT_TRUE(View->NewItemRow()->Visible());
  EXPECT_TRUE(View->OptionsView()->GroupByBox());
  // The last case left gfAlwaysVisible, so the stored value reads back as the number 2.
  EXPECT_EQ(Variant(Integer(2)).AsInt64(), View->GetStoredPropertyValue(u"GroupFooters").AsInt64());
}

// A damaged or hostile layout file: values of the wrong kind, huge numbers,
// unknown names and sections are ignored or held to what the view allows,
// and the view still lays itself out.
TEST_F(TableViewLayoutTest, AHostileIniLayoutLeavesAWorkingView) {
  // Two columns, each with its caption equal to its name. One record is added so the layout passes
  // below have a row to measure.
  for (const char16_t* Name : {u"colSeriNo", u"colFiyati"}) {
    TvlGridColumn* C = View->CreateColumn();
    C->SetName(Name);
    C->SetCaption(Name);
  }
  View->DataController()->AppendRecord();
  // The layout is stored, then its file is read back as text so single values can be altered in
  // place.
  View->StoreToIniFile(IniPath(), true, vlGridDefaultStorageOptions, u"Log");
  std::string Text;
  {
    std::ifstream In(Dir + "/layout.ini");
    std::stringstream S;
    S << In.rdbuf();
    Text = S.str();
  }
  // Replaces the value of every line that starts with AKey=. Because the match needs the newline
  // in front, "Index" does not match GroupIndex or SortIndex. From skips the newline and the
  // equals sign. For "\nWidth=80\n", From = At + 5 + 2, which is where the 8 sits.
  auto Replace = [&](const std::string& AKey, const std::string& AValue) {
    for (size_t At = Text.find("\n" + AKey + "="); At != std::string::npos;
         At = Text.find("\n" + AKey + "=", At + 1)) {
      const size_t From = At + AKey.size() + 2, To = Text.find('\n', From);
      // If the key sits on the last line with no newline, To is npos, and replace cuts the value
      // to the end of the text.
      Text.replace(From, To - From, AValue);
    }
  };
  // Each key gets an extreme value: the largest and smallest 32-bit integers, a group index far
  // past the column count, a 64-bit maximum, a quoted word, or -1.
  Replace("Width", "2147483647");
  Replace("GroupIndex", "99999");
  Replace("GroupFooters", "9223372036854775807");
  Replace("Footer", "\"yes\"");
  Replace("Index", "-2147483648");
  Replace("SortIndex", "2147483647");
  Replace("NewItemRow", "-1");
  // A section for a class that does not exist must be passed over without stopping the restore.
  Text += "\n[Log/Nothing: TNoSuchClass]\nWidth=5\n";
  std::ofstream(Dir + "/layout.ini", std::ios::trunc) << Text;

  View->RestoreFromIniFile(IniPath(), false, false, vlGridDefaultStorageOptions, u"Log");
  // The test expects the oversized GroupFooters number to give gfInvisible and the quoted "yes" to
  // leave Footer false.
  EXPECT_EQ(gfInvisible, View->OptionsView()->GroupFooters());
  EXPECT_FALSE(View->OptionsView()->Footer());
  ASSERT_EQ(2, View->ColumnCount());
  // Nothing is asserted on these layout passes: the check is that they finish with a footer, with
  // automatic column widths and after a best fit.
  View->OptionsView()->SetFooter(true);
  View->ViewInfo()->Recalculate();
  View->OptionsView()->SetColumnAutoWidth(true);
  View->ViewInfo()->Recalculate();
  View->Columns(0)->ApplyBestFit();
  View->ViewInfo()->Recalculate();
  // Both columns claim the same group index: the last one read holds it,
  // as the only grouped column.
  ASSERT_EQ(1, View->GroupedColumnCount());
  EXPECT_EQ(0, View->GroupedColumns(0)->GroupIndex());
}

// A layout whose column holds a value that does not convert is refused
// with the conversion error, and the view keeps the layout it had, its own
// stored values (read before the columns) among them.
TEST_F(TableViewLayoutTest, ARefusedIniLayoutLeavesTheLayoutAsItWas) {
  // One column's Visible value in the stored file is changed to 12, which the test expects not to
  // convert to a boolean.
  TvlGridColumn* Column = View->CreateColumn();
  Column->SetName(u"colSeriNo");
  View->StoreToIniFile(IniPath(), true, vlGridDefaultStorageOptions, u"Log");
  std::string Text;
  {
    std::ifstream In(Dir + "/layout.ini");
    std::stringstream S;
    S << In.rdbuf();
    Text = S.str();
  }
  const size_t At = Text.find("\nVisible=");
  ASSERT_NE(std::string::npos, At);
  // At points at the newline; the 9 characters "\nVisible=" are skipped, and the value up to the
  // next newline is replaced.
  Text.replace(At + 9, Text.find('\n', At + 1) - At - 9, "12");
  std::ofstream(Dir + "/layout.ini", std::ios::trunc) << Text;

  // The view and the column are changed after storing, so a restore that took effect even in part
  // would show here.
  View->OptionsView()->SetFooter(true);
  View->OptionsView()->SetGroupFooters(gfAlwaysVisible);
  View->NewItemRow()->SetVisible(true);
  Column->SetWidth(130);
  EXPECT_THROW(View->RestoreFromIniFile(IniPath(), false, false, vlGridDefaultStorageOptions, u"Log"),
               EPropertyConvertError);
  EXPECT_TRUE(View->OptionsView()->Footer());
  EXPECT_EQ(gfAlwaysVisible, View->OptionsView()->GroupFooters());
  EXPECT_TRUE(View->NewItemRow()->Visible());
  EXPECT_EQ(130, Column->Width());
  EXPECT_TRUE(Column->Visible());
  // The view is not left restoring: a group index takes effect at once.
  View->DataController()->AppendRecord();
  Column->SetGroupIndex(0);
  EXPECT_EQ(1, View->GroupedColumnCount());
}

// A form whose sizes are the largest integers still gives a view that lays
// itself out (sums of sizes stay in range).
TEST(GridTableViewHostileForms, HugeSizesLeaveAWorkingView) {
  const char kHugeForm[] =
      "object Form1: TForm\n"
      "  object Grid1: TvlGrid\n"
      "    Width = 400\n"
      "    Height = 300\n"
      "    object Grid1TableView1: TvlGridTableView\n"
      "      OptionsView.DataRowHeight = 2147483647\n"
      "      OptionsView.GroupRowHeight = 2147483647\n"
      "      OptionsView.HeaderHeight = 2147483647\n"
      "      OptionsView.Indicator = True\n"
      "      OptionsView.IndicatorWidth = 2147483647\n"
      "      OptionsView.RowSeparatorWidth = 2147483647\n"
      "      OptionsView.Footer = True\n"
      "      NewItemRow.Visible = True\n"
      "      NewItemRow.SeparatorWidth = 2147483647\n"
      "      FilterRow.Visible = True\n"
      "      FilterRow.SeparatorWidth = 2147483647\n"
      "      Preview.Column = Grid1TableView1Notes\n"
      "      Preview.Visible = True\n"
      "      Preview.MaxLineCount = 2147483647\n"
      "      Preview.LeftIndent = 2147483647\n"
      "      Preview.RightIndent = 2147483647\n"
      "      object Grid1TableView1Serial: TvlGridColumn\n"
      "        Width = 2147483647\n"
      "        MinWidth = 2147483647\n"
      "      end\n"
      "      object Grid1TableView1Notes: TvlGridColumn\n"
      "        Width = 2147483647\n"
      "      end\n"
      "      object Grid1TableView1Price: TvlGridColumn\n"
      "        Width = 2147483647\n"
      "      end\n"
      "    end\n"
      "    object Grid1Level1: TvlGridLevel\n"
      "      GridView = Grid1TableView1\n"
      "    end\n"
      "  end\n"
      "end\n";
  // Reads the form with every size at the 32-bit maximum. Preview.Column names a column that
  // appears later in the same form.
  TForm* Form = ReadForm(ObjectTextToBinary(RawByteString(kHugeForm)));
  Finally FreeForm([&] { Free(Form); });
  auto* V = dynamic_cast<TvlGridTableView*>(Form->FindComponent(u"Grid1TableView1"));
  ASSERT_NE(nullptr, V);
  // Three records give rows to lay out. Nothing is asserted: the check is that the recalculations,
  // the automatic widths and the best fit finish.
  for (Integer I = 0; I < 3; ++I) V->DataController()->AppendRecord();
  V->ViewInfo()->Recalculate();
  V->OptionsView()->SetColumnAutoWidth(true);
  V->ViewInfo()->Recalculate();
  V->Columns(0)->ApplyBestFit();
  V->ViewInfo()->Recalculate();
}

}  // namespace
