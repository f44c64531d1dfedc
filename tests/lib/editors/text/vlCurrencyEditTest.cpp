// The currency editor on the headless screen with real keys: the typing
// rules, decimals, Null and NullString, the range, the bounds clamp, the
// separators under the program's settings (where "." is both the decimal and
// the Turkish thousand separator), and typed values posted to the program's
// SQLite log and read back through a second connection.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>

#include "lib/editors/dates/vlDateUtils.h"
#include "lib/editors/dropdowns/vlCalc.h"
#include "lib/editors/text/vlCurrencyEdit.h"
#include "platform/rtl/CodePages.h"
#include "platform/rtl/Finally.h"
#include "platform/rtl/Locale.h"
#include "platform/rtl/Variants.h"
#include "tests/lib/data/LogTestDatabase.h"
#include "tests/lib/editors/SecondConnection.h"
#include "tests/lib/lookandfeel/ControlFixture.h"

using namespace win;

namespace {

class CurrencyEditTest : public controltest::ControlFixture {
 protected:
  void SetUp() override {
    ControlFixture::SetUp();
    Saved = FormatSettings();
    Edit = Add<TvlCurrencyEdit>(10, 10, 150, 21);
    Edit->Properties()->SetDecimalPlaces(2);
    Edit->SetFocus();
    Pump();
  }
  void TearDown() override {
    ControlFixture::TearDown();
    FormatSettings() = Saved;
  }
  // The separators of a locale: decimal and thousand.
  void Separators(Char ADecimal, Char AThousand) {
    FormatSettings().DecimalSeparator = ADecimal;
    FormatSettings().ThousandSeparator = AThousand;
  }
  void Key(UINT AKey, UINT AModifier = 0) {
    if (AModifier) Display.KeyDown(AModifier);
    Display.KeyPress(AKey);
    if (AModifier) Display.KeyUp(AModifier);
    Pump();
  }
  // Replaces the whole text by typing.
  void Retype(const String& AText) {
    Edit->SelectAll();
    Key(VK_DELETE);
    Display.TypeText(AText);
    Pump();
  }
  std::string Text() const { return UTF16ToUTF8(Edit->Text()); }

  TFormatSettings Saved;
  TvlCurrencyEdit* Edit{};
};

// What typed keys leave in the text, with two decimal places.
TEST_F(CurrencyEditTest, TypingKeepsOnlyNumbersWithTheAllowedDecimals) {
  struct TCase {
    Char Decimal, Thousand;
    const char16_t* Typed;
    const char* Text;
  } const cases[] = {
      {u',', u'.', u"12,345", "12,34"},  // a third decimal is refused
      {u',', u'.', u"12.5", "12,5"},     // "." becomes the decimal separator
      {u'.', u',', u"7,25", "7.25"},     // and "," in English
      {u',', u'.', u"ab1c2", "12"},      // letters are refused
      {u',', u'.', u"-", "-"},           // a lone minus in an empty text
      {u',', u'.', u"--3", "-3"},
      {u',', u'.', u"1E5", "15"},        // "1E" is no number yet: the "E" is refused
      {u'.', u'.', u"12.5", "12.5"},     // the program's settings on Turkish
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(UTF16ToUTF8(c.Typed));
    Separators(c.Decimal, c.Thousand);
    Retype(c.Typed);
    EXPECT_EQ(Text(), c.Text);
  }
}

// Where the thousand separator is also the decimal one, it reads as the
// decimal one: "12.5" is twelve and a half (it used to become 125), in the
// currency editor, in the text editors' thousand-separator removal and in
// the calculator's number reading.
TEST_F(CurrencyEditTest, ASeparatorThatIsBothIsTheDecimalOne) {
  Separators(u'.', u'.');
  Retype(u"12.5");
  ASSERT_TRUE(Edit->ValidateEdit(false));
  EXPECT_DOUBLE_EQ(Edit->EditValue().AsDouble(), 12.5);
  EXPECT_DOUBLE_EQ(Edit->Value(), 12.5);
  EXPECT_EQ(vlRemoveThousandSeparators(u"1.5"), u"1.5");
  EXPECT_EQ(vlInsertThousandSeparators(u"1234.5"), u"1234.5");
  Extended calc = 0;
  ASSERT_TRUE(vlCalcTextToFloat(u"12.5", calc));
  EXPECT_DOUBLE_EQ(double(calc), 12.5);
  // Distinct separators still group and ungroup.
  Separators(u',', u'.');
  EXPECT_EQ(vlRemoveThousandSeparators(u"1.234,5"), u"1234,5");
  EXPECT_EQ(vlInsertThousandSeparators(u"1234,5"), u"1.234,5");
  Retype(u"3");
  Edit->Properties()->SetUseThousandSeparator(true);
  Retype(u"1.234,5");
  ASSERT_TRUE(Edit->ValidateEdit(false));
  EXPECT_DOUBLE_EQ(Edit->EditValue().AsDouble(), 1234.5);
}

// Unfocused, the editor shows its value in the locale's currency format. Under
// the program's settings "." is both separators and the text is not grouped
// ("1.234.50 TL" would read back as another number); each text reads back to
// the value it shows.
TEST_F(CurrencyEditTest, UnfocusedTextReadsBackAsTheValue) {
  Finally restore([&] {
    FormatSettings() = Saved;
    vlFormatController()->GetFormats();
  });
  enum TLocale { Program, Turkish, English };
  struct TCase {
    TLocale Locale;
    double Value;
    const char* Shown;
  } const cases[] = {
      {Program, 1234.5, "1234.50 TL"},     {Program, -1234567.891, "-1234567.89 TL"},
      {Program, 999.5, "999.50 TL"},       {Program, 0.25, "0.25 TL"},
      {Turkish, 1234.5, "1.234,50 TL"},    {Turkish, -1234567.891, "-1.234.567,89 TL"},
      {English, 1234.5, "$1,234.50"},      {English, 1234567.891, "$1,234,567.89"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Shown);
    FormatSettings() = TFormatSettings::Create(c.Locale == English ? LOCALE_ENGLISH_US : LOCALE_TURKISH);
    if (c.Locale == Program) FormatSettings().DecimalSeparator = u'.';
    vlFormatController()->GetFormats();
    Variant shown;
    Edit->Properties()->PrepareDisplayValue(Variant(c.Value), shown, false);
    const String text = VarToStr(shown);
    EXPECT_EQ(UTF16ToUTF8(text), c.Shown);
    // Read back without the currency sign, as the editor reads a number.
    String number;
    const String& sign = FormatSettings().CurrencyString;
    const size_t at = text.find(sign);
    number = at == String::npos ? text : text.substr(0, at) + text.substr(at + sign.size());
    number.erase(std::remove(number.begin(), number.end(), u' '), number.end());
    Double v = 0;
    ASSERT_TRUE(TvlCustomCurrencyEditProperties::ReadNumber(number, v));
    EXPECT_DOUBLE_EQ(v, std::round(c.Value * 100) / 100);
  }
}

TEST_F(CurrencyEditTest, AClearedTextIsNullWhenNullableElseZero) {
  Separators(u',', u'.');
  Edit->Properties()->SetNullString(u"(yok)");
  Edit->SetValue(5);
  Pump();
  Retype(u"");
  ASSERT_TRUE(Edit->ValidateEdit(false));
  EXPECT_TRUE(VarIsNull(Edit->EditValue()));
  // Unfocused, Null shows NullString.
  Variant shown;
  Edit->Properties()->PrepareDisplayValue(Null(), shown, false);
  EXPECT_EQ(VarToStr(shown), u"(yok)");
  Edit->Properties()->SetNullable(false);
  Edit->SetValue(5);
  Retype(u"");
  ASSERT_TRUE(Edit->ValidateEdit(false));
  EXPECT_DOUBLE_EQ(Edit->EditValue().AsDouble(), 0.0);
}

TEST_F(CurrencyEditTest, ReadingNumbers) {
  Separators(u',', u'.');
  struct TCase {
    const char16_t* Text;
    bool Readable;
    double Value;
  } const cases[] = {
      {u"", true, 0},   {u"12,5", true, 12.5}, {u"1E308", true, 1e308}, {u"1E309", false, 0},
      {u"abc", false, 0}, {u"-0,25", true, -0.25},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(UTF16ToUTF8(c.Text));
    Double v = -1;
    EXPECT_EQ(TvlCustomCurrencyEditProperties::ReadNumber(c.Text, v), c.Readable);
    if (c.Readable) EXPECT_DOUBLE_EQ(v, c.Value);
  }
  // A number with the exponent 309 fails validation.
  Variant text(String(u"1E309"));
  String errorText;
  Boolean error = false;
  Edit->ActiveProperties()->ValidateDisplayValue(text, errorText, error, Edit);
  EXPECT_TRUE(error);
}

TEST_F(CurrencyEditTest, ValueIsClampedToTheBoundThatCounts) {
  struct TCase {
    bool MinAssigned, MaxAssigned;
    double Min, Max, Set, Stored;
  } const cases[] = {
      {true, false, 10, 0, 5, 10},   // only MinValue assigned
      {false, true, 0, 10, 50, 10},  // only MaxValue
      {true, true, 10, 20, 25, 20},  // both, in order
      {true, true, 20, 10, 5, 5},    // both the wrong way round: neither counts
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(testing::Message() << c.Min << ".." << c.Max);
    TvlCurrencyEditProperties* p = Edit->Properties();
    p->AssignedValues()->RestoreDefaults();
    if (c.MinAssigned) p->SetMinValue(c.Min);
    if (c.MaxAssigned) p->SetMaxValue(c.Max);
    Edit->SetValue(c.Set);
    EXPECT_DOUBLE_EQ(Edit->EditValue().AsDouble(), c.Stored);
  }
}

TEST_F(CurrencyEditTest, DecimalPlacesAreStoredOnlyWhenAssigned) {
  TvlCurrencyEditProperties* p = New<TvlCurrencyEditProperties>(static_cast<TPersistent*>(nullptr));
  Finally freeP([&] { Free(p); });
  EXPECT_EQ(p->DecimalPlaces(), Integer(FormatSettings().CurrencyDecimals));
  EXPECT_FALSE(p->IsDecimalPlacesStored());
  int changes = 0;
  struct TCounter : TObject {
    int* N{};
    void Changed(TObject*) { ++*N; }
  } counter;
  counter.N = &changes;
  p->SetOnPropertiesChanged(TNotifyEvent(&counter, &TCounter::Changed));
  p->SetDecimalPlaces(3);
  EXPECT_TRUE(p->IsDecimalPlacesStored());
  EXPECT_EQ(changes, 1);
  p->SetDecimalPlaces(3);
  EXPECT_EQ(changes, 1);
  p->SetOnPropertiesChanged(TNotifyEvent());
}

// Typed amounts land in the program's log file exactly; a refused text loses nothing.
TEST_F(CurrencyEditTest, TypedValuesLandInTheLogFile) {
  // The program's settings: "." as the decimal separator on the Turkish locale.
  Separators(u'.', u'.');
  TLogTestDatabase log("currencyedit");
  log.Add(100);
  log.Set->Open();
  auto post = [&](const char16_t* AField) {
    log.Set->Edit();
    log.Set->FieldByName(AField)->SetValue(Edit->EditValue());
    log.Set->Post();
  };
  Retype(u"12.5");
  ASSERT_TRUE(Edit->ValidateEdit(false));
  post(u"T1");
  Retype(u"-0.07");
  ASSERT_TRUE(Edit->ValidateEdit(false));
  post(u"T2");
  // A refused text: the stored value stays.
  Edit->Properties()->SetMinValue(0);
  Edit->Properties()->SetMaxValue(100);
  Retype(u"150");
  EXPECT_FALSE(Edit->ValidateEdit(false));
  EXPECT_DOUBLE_EQ(Edit->EditValue().AsDouble(), -0.07);
  log.Set->Close();

  editors_test::TSecondConnection second(log.Conn->ConnectionString());
  EXPECT_DOUBLE_EQ(second.Field(u"T1")->AsFloat(), 12.5);
  EXPECT_DOUBLE_EQ(second.Field(u"T2")->AsFloat(), -0.07);
  EXPECT_DOUBLE_EQ(second.Field(u"T3")->AsFloat(), 1.5);
}

}  // namespace

namespace {

// Under the program's settings ("." decimal on the Turkish locale, whose
// thousand separator is also ".") typed amounts read as typed.
TEST_F(CurrencyEditTest, TypedAmountsUnderTheProgramSettings) {
  Separators(u'.', u'.');
  const struct {
    bool Thousands;
    const char16_t* Typed;
    const char* Text;
    double Value;
  } cases[] = {
      {false, u"12,5", "12.5", 12.5},    {false, u"1234.56", "1234.56", 1234.56},
      {true, u"12.5", "12.5", 12.5},     {true, u"1234.56", "1234.56", 1234.56},
      {false, u"-0,07", "-0.07", -0.07}, {false, u"12.345", "12.34", 12.34},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(UTF16ToUTF8(c.Typed));
    Edit->Properties()->SetUseThousandSeparator(c.Thousands);
    Retype(c.Typed);
    EXPECT_EQ(Text(), c.Text);
    ASSERT_TRUE(Edit->ValidateEdit(false));
    EXPECT_DOUBLE_EQ(Edit->EditValue().AsDouble(), c.Value);
  }
}

// A handler that frees the editor it watches.
class TCurrencyEditFreer : public TObject {
  CL_CLASS(TCurrencyEditFreer, TObject)
 public:
  TvlCurrencyEdit* Edit{};
  int Calls = 0;
  void Notify(TObject*) { FreeIt(); }
  void Validate(TObject*, Variant&, String&, Boolean&) { FreeIt(); }
  void FreeIt() {
    ++Calls;
    if (TvlCurrencyEdit* e = std::exchange(Edit, nullptr)) Free(e);
  }
};
CL_IMPLEMENT_CLASS(TCurrencyEditFreer)

TEST_F(CurrencyEditTest, FreedFromItsOwnHandlers) {
  for (int which = 0; which < 3; ++which) {
    SCOPED_TRACE(which);
    TvlCurrencyEdit* e = Add<TvlCurrencyEdit>(10, 40, 150, 21);
    e->SetFocus();
    Pump();
    TCurrencyEditFreer* freer = New<TCurrencyEditFreer>();
    Finally freeFreer([&] { Free(freer); });
    freer->Edit = e;
    switch (which) {
      case 0: e->Properties()->SetOnChange(TNotifyEvent(freer, &TCurrencyEditFreer::Notify)); break;
      case 1: e->Properties()->SetOnEditValueChanged(TNotifyEvent(freer, &TCurrencyEditFreer::Notify)); break;
      case 2: e->Properties()->SetOnValidate(TvlEditValidateEvent(freer, &TCurrencyEditFreer::Validate)); break;
    }
    Display.TypeText(u"5");
    Pump();
    Key(VK_RETURN);
    EXPECT_EQ(freer->Calls, 1);
    if (freer->Edit) Free(freer->Edit);
    Edit->SetFocus();
    Pump();
  }
}

}  // namespace

// Typed currency texts are kept exactly, as the currency type keeps them (a
// scaled 64-bit integer): the largest currency is not rounded to the nearest
// double (922337203685477.625). A value past the currency range is refused
// with the bounds message, and a text whose number underflows is unreadable.
TEST_F(CurrencyEditTest, CurrencyTextsAreKeptExactlyAndTheRangeHolds) {
  Separators(u',', u'.');
  Edit->Properties()->SetDecimalPlaces(4);
  struct TCase {
    const char16_t* Typed;
    Int64 Raw;  // the value times 10 000
  } const kept[] = {
      {u"922337203685477,5807", INT64_MAX},
      {u"-922337203685477,5808", INT64_MIN},
      {u"0,0001", 1},
      {u"12,5", 125000},
      {u"100000", 1000000000},
  };
  for (const TCase& c : kept) {
    SCOPED_TRACE(UTF16ToUTF8(c.Typed));
    Edit->SetValue(1);
    Pump();
    Retype(c.Typed);
    ASSERT_TRUE(Edit->ValidateEdit(false)) << Text();
    ASSERT_EQ(VarType(Edit->EditValue()), varCurrency);
    EXPECT_EQ(Edit->EditValue().AsCurrency().Raw(), c.Raw);
  }
  for (const char16_t* typed : {u"1000000000000000000", u"922337203685477,5808", u"-10000000000000000000"}) {
    SCOPED_TRACE(UTF16ToUTF8(typed));
    Edit->SetValue(7);
    Pump();
    Retype(typed);
    ASSERT_EQ(Edit->Text(), typed);
    EXPECT_FALSE(Edit->ValidateEdit(false));
    EXPECT_DOUBLE_EQ(Edit->EditValue().AsDouble(), 7);
    Variant text{String(typed)};
    String errorText;
    Boolean error = false;
    Edit->ActiveProperties()->ValidateDisplayValue(text, errorText, error, Edit);
    EXPECT_TRUE(error);
    EXPECT_EQ(errorText, u"Value out of bounds");
  }
  // The exponent form, as pasted or given by the program.
  {
    Variant value;
    Edit->PrepareEditValueOf(Variant(String(u"1E5")), value);
    ASSERT_EQ(VarType(value), varCurrency);
    EXPECT_EQ(value.AsCurrency().Raw(), 1000000000);
    Variant text{String(u"1E18")};
    String errorText;
    Boolean error = false;
    Edit->ActiveProperties()->ValidateDisplayValue(text, errorText, error, Edit);
    EXPECT_TRUE(error);
    EXPECT_EQ(errorText, u"Value out of bounds");
  }
  for (const char16_t* underflow : {u"1e-400", u"-2,5E-999"}) {
    SCOPED_TRACE(UTF16ToUTF8(underflow));
    Double v = -1;
    EXPECT_FALSE(TvlCustomCurrencyEditProperties::ReadNumber(underflow, v));
    Variant text{String(underflow)};
    String errorText;
    Boolean error = false;
    Edit->ActiveProperties()->ValidateDisplayValue(text, errorText, error, Edit);
    EXPECT_TRUE(error);
  }
  // Zero in any spelling still reads.
  for (const char16_t* zero : {u"0", u"0,000", u"0E-400", u"-0"}) {
    Double v = -1;
    EXPECT_TRUE(TvlCustomCurrencyEditProperties::ReadNumber(zero, v)) << UTF16ToUTF8(zero);
    EXPECT_EQ(v, 0.0);
  }
}
