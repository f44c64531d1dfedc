/*
 * Tests for TvlCustomDBEditDefaultValuesProvider, which is pointed at a field and optionally a
 * data source through SetField and SetDataSource and then asked for editor defaults such as
 * alignment, length, bounds, precision, formats, accepted characters and whether the field can be
 * modified. The tests cover the log test database's fields, one field of each type in an in-memory
 * data set, bounds rounding in two locales, display formats and currency, lookup key fields, edit
 * mode and forgetting freed fields and sources. The ProviderFieldTest fixture creates its data set
 * in SetUp and frees it in TearDown; each test adds fields before calling Open. Most tests reuse
 * one provider across rows by calling SetField, so each answer must come from the current field
 * alone.
 */
#include <gtest/gtest.h>

#include <vector>

#include "lib/editors/framework/vlDBEditDefaultValuesProvider.h"
#include "platform/db/MemData.h"
#include "platform/rtl/Locale.h"
#include "platform/rtl/Finally.h"
#include "tests/lib/data/LogTestDatabase.h"

namespace {

// Handlers that make a field format and parse its own text.
class TTextHandlers : public TObject {
  CL_CLASS(TTextHandlers, TObject)
 public:
  // Empty bodies: only the fact that an event is assigned matters to the provider, and it is never
  // called here.
  void GetText(TField*, String&, Boolean) {}
  void SetText(TField*, const String&) {}
};
CL_IMPLEMENT_CLASS(TTextHandlers)

using ProviderPtr = std::unique_ptr<TvlCustomDBEditDefaultValuesProvider, TObjectFree>;

// The provider has no owner, so the returned ProviderPtr frees it through TObjectFree; with the
// defaults it has neither a field nor a source to answer from.
ProviderPtr NewProvider(TField* AField = nullptr, TDataSource* ASource = nullptr) {
  ProviderPtr p(New<TvlCustomDBEditDefaultValuesProvider>(static_cast<TPersistent*>(nullptr)));
  p->SetField(AField);
  p->SetDataSource(ASource);
  return p;
}

// The answers for the log's sixteen fields, as the program's grid columns get them.
TEST(DBEditDefaultValuesProvider, AnswersForTheLogFields) {
  // The main window works with "." as the decimal separator.
  const Char separator = FormatSettings().DecimalSeparator;
  // The float rows below expect '.' to be accepted and ',' refused, which holds only under this
  // separator.
  FormatSettings().DecimalSeparator = u'.';
  // Restores the global separator even when an ASSERT ends the test early.
  Finally restore([&] { FormatSettings().DecimalSeparator = separator; });
  TLogTestDatabase db("provider_log");
  db.Set->Open();
  // Guards the loop below, which reads exactly sixteen rows and sixteen fields by index.
  ASSERT_EQ(db.Set->FieldCount(), 16);
  const TAlignment L = taLeftJustify, R = taRightJustify;
  const struct {
    const char16_t* name;
    TFieldType type;
    TAlignment alignment;
    Integer maxLength;
    Boolean isFloat;
    Boolean readOnly;         // and so cannot be modified
    const char16_t* valid;    // characters the field accepts
    const char16_t* invalid;  // characters it refuses
  } rows[] = {
      {u"Index", ftAutoInc, R, 0, false, true, u"-+5", u"a.,"},
      {u"Kontor", ftWord, R, 0, false, false, u"-+5", u"a.,"},
      {u"SeriNo", ftString, L, 8, false, false, u"a5.-", u""},
      {u"FaturaNo", ftString, L, 6, false, false, u"a5", u""},
      {u"T1", ftFloat, R, 0, true, false, u"-+5.eE", u"a,"},
      {u"T2", ftFloat, R, 0, true, false, u"5.", u"a"},
      {u"T3", ftFloat, R, 0, true, false, u"5.", u"a"},
      {u"T4", ftFloat, R, 0, true, false, u"5.", u"a"},
      {u"T0", ftFloat, R, 0, true, false, u"5.", u"a"},
      {u"TarifeYapisi", ftWord, R, 0, false, false, u"5", u"a."},
      {u"CokluTarife", ftBoolean, L, 0, false, false, u"TF", u""},
      {u"DusukAlarm", ftWord, R, 0, false, false, u"5", u"a."},
      {u"TahsilatYeri", ftString, L, 4, false, false, u"a ", u""},
      {u"YuklemeTS", ftDateTime, L, 0, false, false, u"5./: ", u""},
      {u"KartSeriNo", ftString, L, 10, false, false, u"aF", u""},
      {u"CihazID", ftSmallint, R, 0, false, false, u"-5", u"a."},
  };
  // One provider serves every row; SetField switches it to the next field.
  ProviderPtr p = NewProvider();
  for (Integer i = 0; i < 16; ++i) {
    const auto& r = rows[i];
    TField* field = db.Set->Fields()->Fields(i);
    SCOPED_TRACE(testing::Message() << "field " << UTF16ToUTF8(r.name));
    // A schema change stops the test here instead of comparing a field against the wrong row.
    ASSERT_EQ(field->FieldName(), r.name);
    ASSERT_EQ(field->DataType(), r.type);
    p->SetField(field);
    EXPECT_TRUE(p->IsDataAvailable());
    EXPECT_TRUE(p->IsDataStorage());
    EXPECT_EQ(p->DefaultAlignment(), r.alignment);
    EXPECT_EQ(p->DefaultBlobKind(), bkNone);
    EXPECT_FALSE(p->IsBlob());
    EXPECT_EQ(p->DefaultMaxLength(), r.maxLength);
    EXPECT_EQ(p->DefaultIsFloatValue(), r.isFloat);
    EXPECT_EQ(p->DefaultReadOnly(), r.readOnly);
    EXPECT_EQ(p->DefaultCanModify(), !r.readOnly);
    EXPECT_FALSE(p->DefaultRequired());
    // Every log field, float or not, is expected to answer a precision of 15.
    EXPECT_EQ(p->DefaultPrecision(), 15);
    EXPECT_EQ(p->DefaultMaxValue(), 0.0) << "no bounds";
    EXPECT_EQ(p->DefaultMinValue(), 0.0);
    EXPECT_EQ(p->DefaultDisplayFormat(), u"");
    EXPECT_EQ(p->DefaultEditFormat(), u"");
    EXPECT_EQ(p->DefaultEditMask(), u"");
    EXPECT_FALSE(p->IsCurrency());
    EXPECT_FALSE(p->IsDisplayFormatDefined(true));
    EXPECT_FALSE(p->IsOnGetTextAssigned());
    EXPECT_FALSE(p->IsOnSetTextAssigned());
    // Each string is walked to its terminating zero, so an empty string checks nothing; char(*c)
    // names the failing character in the message.
    for (const char16_t* c = r.valid; *c; ++c) EXPECT_TRUE(p->IsValidChar(*c)) << char(*c);
    for (const char16_t* c = r.invalid; *c; ++c) EXPECT_FALSE(p->IsValidChar(*c)) << char(*c);
  }
  // The log's float columns with a display format: the editor takes the format.
  TFloatField* t1 = As<TFloatField>(db.Set->FieldByName(u"T1"));
  // The format is set after Open, and the provider is expected to see it once SetField is called
  // again.
  t1->SetDisplayFormat(u"0.00");
  p->SetField(t1);
  EXPECT_EQ(p->DefaultDisplayFormat(), u"0.00");
  EXPECT_TRUE(p->IsDisplayFormatDefined(false));
  EXPECT_FALSE(p->IsOnGetTextAssigned());
  // Closed, the data set gives no answers but the precision.
  db.Set->Close();
  // With the data set closed the provider falls back to left alignment, an empty format and no
  // modification; only the precision is still answered.
  EXPECT_FALSE(p->IsDataAvailable());
  EXPECT_EQ(p->DefaultAlignment(), taLeftJustify);
  EXPECT_EQ(p->DefaultDisplayFormat(), u"");
  EXPECT_FALSE(p->DefaultCanModify());
  EXPECT_EQ(p->DefaultPrecision(), 15);
}

// One field of every type the platform's data sets make, in an open
// in-memory data set.
TEST(DBEditDefaultValuesProvider, AnswersByFieldType) {
  // The size is passed to FieldDefs()->Add; it is nonzero only for the sized types. Rows to note:
  // ftString reports its size as max length while ftFixedChar reports 0; ftSingle reports
  // precision 7; ftBCD counts as float with precision 0 while ftFMTBcd does not count as float.
  const struct {
    TFieldType type;
    Integer size;
    TvlBlobKind blobKind;
    Boolean isBlob;
    Boolean isFloat;
    Integer maxLength;
    Integer precision;
    Boolean currency;
  } rows[] = {
      {ftString, 12, bkNone, false, false, 12, 15, false},
      {ftFixedChar, 12, bkNone, false, false, 0, 15, false},
      {ftWideString, 20, bkNone, false, false, 20, 15, false},
      {ftFixedWideChar, 20, bkNone, false, false, 0, 15, false},
      {ftGuid, 38, bkNone, false, false, 0, 15, false},
      {ftSmallint, 0, bkNone, false, false, 0, 15, false},
      {ftInteger, 0, bkNone, false, false, 0, 15, false},
      {ftWord, 0, bkNone, false, false, 0, 15, false},
      {ftLongWord, 0, bkNone, false, false, 0, 15, false},
      {ftShortint, 0, bkNone, false, false, 0, 15, false},
      {ftByte, 0, bkNone, false, false, 0, 15, false},
      {ftAutoInc, 0, bkNone, false, false, 0, 15, false},
      {ftLargeint, 0, bkNone, false, false, 0, 15, false},
      {ftBoolean, 0, bkNone, false, false, 0, 15, false},
      {ftFloat, 0, bkNone, false, true, 0, 15, false},
      {Db::ftSingle, 0, bkNone, false, false, 0, 7, false},
      {Db::ftExtended, 0, bkNone, false, false, 0, 15, false},
      {ftCurrency, 0, bkNone, false, true, 0, 15, true},
      {ftBCD, 4, bkNone, false, true, 0, 0, false},
      {ftFMTBcd, 8, bkNone, false, false, 0, 15, false},
      {ftDate, 0, bkNone, false, false, 0, 15, false},
      {ftTime, 0, bkNone, false, false, 0, 15, false},
      {ftDateTime, 0, bkNone, false, false, 0, 15, false},
      {ftTimeStamp, 0, bkNone, false, false, 0, 15, false},
      {ftBytes, 16, bkNone, false, false, 0, 15, false},
      {ftVarBytes, 16, bkNone, false, false, 0, 15, false},
      {ftBlob, 0, bkNone, true, false, 0, 15, false},
      {ftTypedBinary, 0, bkNone, true, false, 0, 15, false},
      {ftOraBlob, 0, bkNone, true, false, 0, 15, false},
      {ftParadoxOle, 0, bkOle, true, false, 0, 15, false},
      {ftDBaseOle, 0, bkOle, true, false, 0, 15, false},
      {ftStream, 0, bkNone, true, false, 0, 15, false},
      {ftMemo, 0, bkMemo, true, false, 0, 15, false},
      {ftFmtMemo, 0, bkMemo, true, false, 0, 15, false},
      {ftOraClob, 0, bkMemo, true, false, 0, 15, false},
      {ftWideMemo, 0, bkMemo, true, false, 0, 15, false},
      {ftGraphic, 0, bkGraphic, true, false, 0, 15, false},
      {ftVariant, 0, bkNone, false, false, 0, 15, false},
  };
  // Not owned by a component; the Finally below frees it on every exit path.
  TMemDataSet* data = New<TMemDataSet>(static_cast<TComponent*>(nullptr));
  Finally freeData([&] { Free(data); });
  for (size_t i = 0; i < std::size(rows); ++i)
    data->FieldDefs()->Add(u"F" + IntToStr(Integer(i)), rows[i].type, rows[i].size);
  data->Open();
  ProviderPtr p = NewProvider();
  for (size_t i = 0; i < std::size(rows); ++i) {
    const auto& r = rows[i];
    TField* field = data->Fields()->Fields(Integer(i));
    // The trace gives the numeric type and the field's class name, since the fields have no
    // telling names.
    SCOPED_TRACE(testing::Message() << "field type " << Integer(r.type) << " ("
                                    << UTF16ToUTF8(field->ClassName()) << ")");
    ASSERT_EQ(field->DataType(), r.type);
    p->SetField(field);
    EXPECT_EQ(p->DefaultBlobKind(), r.blobKind);
    EXPECT_EQ(p->IsBlob(), r.isBlob);
    EXPECT_EQ(p->DefaultIsFloatValue(), r.isFloat);
    EXPECT_EQ(p->DefaultMaxLength(), r.maxLength);
    EXPECT_EQ(p->DefaultPrecision(), r.precision);
    EXPECT_EQ(p->IsCurrency(), r.currency);
    // Only the currency field counts as having a display format when currency is taken into
    // account, and no field counts without it.
    EXPECT_EQ(p->IsDisplayFormatDefined(true), r.currency);
    EXPECT_FALSE(p->IsDisplayFormatDefined(false));
    // The data set is open and no field is read-only, so every type is expected to be modifiable.
    EXPECT_TRUE(p->DefaultCanModify());
  }
}

// --- Bounds, formats and currency --------------------------------------------------------------------

class ProviderFieldTest : public ::testing::Test {
 protected:
  void SetUp() override { Data = New<TMemDataSet>(static_cast<TComponent*>(nullptr)); }
  void TearDown() override { Free(Data); }
  template <class F>
  F* AddField(const String& AName) {
    F* f = New<F>(Data);
    f->SetFieldName(AName);
    f->SetDataSet(Data);
    return f;
  }
  // Run once for each locale by BoundsFollowTheFieldKind.
  void CheckBounds();
  TMemDataSet* Data{};
};

TEST_F(ProviderFieldTest, BoundsFollowTheFieldKind) {
  // The rounding goes through text: the same in either locale's separators.
  const TSystemLocale saved = SystemLocale();
  Finally restore([&] { SetSystemLocale(saved); });
  // Both passes must produce the same numbers, whichever character is the decimal separator.
  for (TSystemLocale locale : {TSystemLocale::Turkish, TSystemLocale::EnglishUS}) {
    SCOPED_TRACE(locale == TSystemLocale::Turkish ? "Turkish" : "English");
    SetSystemLocale(locale);
    // Each pass adds its fields to a fresh, closed data set; the data set from the last SetUp is
    // freed by the fixture's own TearDown.
    TearDown();
    SetUp();
    CheckBounds();
  }
}

void ProviderFieldTest::CheckBounds() {
  TFloatField* flt = AddField<TFloatField>(u"Flt");
  // With precision 4 the bounds are expected to be rounded to four significant digits: 1.23456789
  // becomes 1.235 and -0.000123456 becomes -0.0001235.
  flt->SetPrecision(4);
  flt->SetMaxValue(1.23456789);
  flt->SetMinValue(-0.000123456);
  TBCDField* bcd = AddField<TBCDField>(u"Bcd");
  // BCD bounds are expected back unchanged: 12.5 and -0.0001.
  bcd->SetMaxValue(Currency(12.5));
  bcd->SetMinValue(Currency(-0.0001));
  TIntegerField* num = AddField<TIntegerField>(u"Num");
  // A maximum of 3000000000 exceeds the 32-bit range and is still expected back in full as a
  // Double.
  num->SetMaxValue(3000000000LL);
  num->SetMinValue(-7);
  // No bounds are set on this field, so both answers are expected to be 0.
  TFMTBCDField* fmt = AddField<TFMTBCDField>(u"Fmt");
  TFloatField* big = AddField<TFloatField>(u"Big");
  big->SetPrecision(4);
  // At precision 4, 1234567.891 rounds to 1235000, while -1e300 is expected back unchanged.
  big->SetMaxValue(1234567.891);
  big->SetMinValue(-1e300);
  Data->Open();

  const struct {
    TField* field;
    Double max, min;
  } rows[] = {
      {flt, 1.235, -0.0001235},
      {bcd, 12.5, -0.0001},
      {num, 3000000000.0, -7},
      {fmt, 0, 0},
      {big, 1235000, -1e300},
  };
  ProviderPtr p = NewProvider();
  for (const auto& r : rows) {
    p->SetField(r.field);
    SCOPED_TRACE(UTF16ToUTF8(r.field->FieldName()));
    // EXPECT_DOUBLE_EQ allows the last-bit differences that rounding through text may leave.
    EXPECT_DOUBLE_EQ(p->DefaultMaxValue(), r.max);
    EXPECT_DOUBLE_EQ(p->DefaultMinValue(), r.min);
  }
  // After closing, the bounds fall back to 0, but the precision still comes from the field.
  Data->Close();
  p->SetField(flt);
  EXPECT_EQ(p->DefaultMaxValue(), 0.0) << "no data, no bounds";
  EXPECT_EQ(p->DefaultPrecision(), 4) << "the precision is answered for a closed data set too";
}

TEST_F(ProviderFieldTest, DisplayFormatsAndCurrency) {
  // A currency field without its own format counts as defined only when currency is taken into
  // account.
  TCurrencyField* money = AddField<TCurrencyField>(u"Money");
  TCurrencyField* formattedMoney = AddField<TCurrencyField>(u"FormattedMoney");
  formattedMoney->SetDisplayFormat(u"#,##0.00");
  // Despite its display format, this field is expected to report an empty DefaultDisplayFormat and
  // an assigned OnGetText.
  TDateTimeField* when = AddField<TDateTimeField>(u"When");
  when->SetDisplayFormat(u"dd.mm.yyyy");
  TSQLTimeStampField* stamp = AddField<TSQLTimeStampField>(u"Stamp");
  // An aggregate field flagged as currency; its precision of 9 is checked after the loop.
  TAggregateField* total = AddField<TAggregateField>(u"Total");
  total->SetCurrency(true);
  total->SetPrecision(9);
  TStringField* text = AddField<TStringField>(u"Text");
  TStringField* handled = AddField<TStringField>(u"Handled");
  TTextHandlers* handlers = New<TTextHandlers>();
  // Frees the handlers object at the end of the test body, before TearDown frees the fields that
  // refer to it.
  Finally freeHandlers([&] { Free(handlers); });
  // Assigning both events makes this string field count as having a display format in either mode.
  handled->SetOnGetText(TFieldGetTextEvent(handlers, &TTextHandlers::GetText));
  handled->SetOnSetText(TFieldSetTextEvent(handlers, &TTextHandlers::SetText));
  Data->Open();

  const struct {
    TField* field;
    Boolean currency;
    Boolean definedWithCurrency, definedWithout;
    Boolean onGetText, onSetText;
    const char16_t* displayFormat;
  } rows[] = {
      {money, true, true, false, false, false, u""},
      {formattedMoney, true, true, true, false, false, u"#,##0.00"},
      {when, false, true, true, true, false, u""},
      {stamp, false, false, false, false, false, u""},
      {total, true, true, false, false, false, u""},
      {text, false, false, false, false, false, u""},
      {handled, false, true, true, true, true, u""},
  };
  ProviderPtr p = NewProvider();
  for (const auto& r : rows) {
    p->SetField(r.field);
    SCOPED_TRACE(UTF16ToUTF8(r.field->FieldName()));
    EXPECT_EQ(p->IsCurrency(), r.currency);
    EXPECT_EQ(p->IsDisplayFormatDefined(true), r.definedWithCurrency);
    EXPECT_EQ(p->IsDisplayFormatDefined(false), r.definedWithout);
    EXPECT_EQ(p->IsOnGetTextAssigned(), r.onGetText);
    EXPECT_EQ(p->IsOnSetTextAssigned(), r.onSetText);
    EXPECT_EQ(p->DefaultDisplayFormat(), r.displayFormat);
  }
  p->SetField(total);
  EXPECT_EQ(p->DefaultPrecision(), 9);
}

// A lookup field is modified through its key fields: it can be modified
// when each of them can, and never without key fields; its own read-only
// flag still forbids it.
TEST_F(ProviderFieldTest, ALookupFieldIsModifiedThroughItsKeyFields) {
  // The lookup field depends on two key fields, Key and Other, both ordinary integer fields.
  TIntegerField* key = AddField<TIntegerField>(u"Key");
  AddField<TIntegerField>(u"Other");
  TStringField* lookup = AddField<TStringField>(u"ByKey");
  lookup->SetFieldKind(fkLookup);
  lookup->SetKeyFields(u"Key;Other");
  TStringField* missing = AddField<TStringField>(u"ByMissingKey");
  missing->SetFieldKind(fkLookup);
  missing->SetKeyFields(u"Missing");
  TStringField* keyless = AddField<TStringField>(u"NoKeys");
  keyless->SetFieldKind(fkLookup);
  Data->Open();
  ProviderPtr p = NewProvider(lookup);
  EXPECT_TRUE(p->DefaultCanModify());
  // A read-only key leaves the lookup field itself not read-only, but it can no longer be
  // modified.
  key->SetReadOnly(true);
  EXPECT_FALSE(p->DefaultReadOnly());
  EXPECT_FALSE(p->DefaultCanModify()) << "a key field is read-only";
  key->SetReadOnly(false);
  // Key is writable again, so only the lookup field's own flag forbids modification here.
  lookup->SetReadOnly(true);
  EXPECT_TRUE(p->DefaultReadOnly());
  EXPECT_FALSE(p->DefaultCanModify());
  // Its key field name matches no field in the data set.
  p->SetField(missing);
  EXPECT_FALSE(p->DefaultCanModify()) << "a key field that is not there";
  // SetKeyFields was never called for this lookup field.
  p->SetField(keyless);
  EXPECT_FALSE(p->DefaultCanModify()) << "no key fields";
}

TEST_F(ProviderFieldTest, EditModeFollowsTheDataSource) {
  TIntegerField* num = AddField<TIntegerField>(u"Num");
  Data->Open();
  // Gives the data set a current record for Edit to work on.
  Data->AppendRecord({Variant(1)});
  TDataSource* source = New<TDataSource>(static_cast<TComponent*>(nullptr));
  Finally freeSource([&] { Free(source); });
  source->SetDataSet(Data);
  ProviderPtr p = NewProvider(num);
  // The provider has no source yet, so edit mode is refused.
  EXPECT_FALSE(p->CanSetEditMode()) << "no data source";
  p->SetDataSource(source);
  // While browsing, the answer follows the source's AutoEdit flag.
  source->SetAutoEdit(true);
  EXPECT_TRUE(p->CanSetEditMode());
  source->SetAutoEdit(false);
  EXPECT_FALSE(p->CanSetEditMode()) << "browsing without AutoEdit";
  // Once the data set is in edit or insert state, the answer is true even with AutoEdit off.
  Data->Edit();
  EXPECT_TRUE(p->CanSetEditMode());
  Data->Cancel();
  Data->Insert();
  EXPECT_TRUE(p->CanSetEditMode());
  // Returns the data set to browsing before TearDown frees it.
  Data->Cancel();
}

TEST_F(ProviderFieldTest, FreedFieldOrSourceIsForgotten) {
  TIntegerField* num = AddField<TIntegerField>(u"Num");
  TIntegerField* other = AddField<TIntegerField>(u"Other");
  Data->Open();
  TDataSource* source = New<TDataSource>(static_cast<TComponent*>(nullptr));
  TDataSource* second = New<TDataSource>(static_cast<TComponent*>(nullptr));
  Finally freeSecond([&] { Free(second); });
  ProviderPtr p = NewProvider(num, source);
  p->SetField(other);  // the first field is no longer watched
  p->SetField(num);
  // The source is freed directly, with no Finally; the provider must drop it and keep its field.
  Free(source);
  EXPECT_EQ(p->DataSource(), nullptr);
  EXPECT_EQ(p->Field(), num);
  EXPECT_FALSE(p->CanSetEditMode());
  // A second source is attached so the test can check that freeing the field leaves it in place.
  p->SetDataSource(second);
  Data->Close();
  // Freeing the field clears the provider's Field, and the answers fall back to those for no
  // field.
  Free(num);
  EXPECT_EQ(p->Field(), nullptr);
  EXPECT_EQ(p->DataSource(), second);
  EXPECT_FALSE(p->IsDataAvailable());
  EXPECT_EQ(p->DefaultAlignment(), taLeftJustify);
  EXPECT_EQ(p->DefaultBlobKind(), bkNone);
  EXPECT_EQ(p->DefaultPrecision(), 15);
}

}  // namespace

namespace {

// A provider freed before its field and source: freeing them afterwards
// reaches no freed provider; the second provider of one field keeps it.
TEST_F(ProviderFieldTest, AProviderFreedFirstLeavesItsFieldAndSource) {
  TIntegerField* num = AddField<TIntegerField>(u"Num");
  Data->Open();
  TDataSource* source = New<TDataSource>(static_cast<TComponent*>(nullptr));
  // Two providers watch the same field and source.
  ProviderPtr first = NewProvider(num, source);
  ProviderPtr second = NewProvider(num, source);
  // Frees the first provider before its field and source; freeing them afterwards must leave the
  // second provider still watching both.
  first.reset();
  EXPECT_EQ(second->Field(), num);
  // The source is freed without a Finally; the second provider is expected to drop it.
  Free(source);
  EXPECT_EQ(second->DataSource(), nullptr);
  Data->Close();
  // The field is freed after closing, and the second provider is expected to forget it.
  Free(num);
  EXPECT_EQ(second->Field(), nullptr);
}

}  // namespace
