/*
 * Tests date and week helpers, locale-aware search matching, the currency display format,
 * collection assignment, field-name parsing and key-value checks, and the registry that maps data
 * set classes to filter operator adapters. The tests change global state: the system locale, the
 * format settings, vlFirstWeekDayOverride and vlDBAdapterList. The locale and format tests restore
 * what they change before they end. The adapter test registers the general adapter again after
 * removing it.
 */
#include <gtest/gtest.h>

#include <memory>

#include "lib/data/vlDB.h"
#include "lib/data/vlDBFilter.h"
#include "lib/data/vlDataUtils.h"
#include "platform/classes/Lists.h"
#include "platform/db/DB.h"
#include "platform/db/MemData.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/CodePages.h"
#include "platform/rtl/Locale.h"
#include "platform/rtl/Strings.h"
#include "platform/rtl/Variants.h"

// A query data set and a data set class with an adapter of its own.
class TTestQuery : public TMemDataSet {
  // A data set class separate from TMemDataSet, so an adapter can be registered for it without
  // affecting plain memory data sets.
  CL_CLASS(TTestQuery, TMemDataSet)
};
class TTestAdapter : public TvlDBFilterOperatorAdapter {
  CL_CLASS(TTestAdapter, TvlDBFilterOperatorAdapter)
};
class TTestItem : public TCollectionItem {
  CL_CLASS(TTestItem, TCollectionItem)
 public:
  Integer Value{};
  // Copies only Value; CollectionAssignKeepsItems reads this value back from items that were
  // reused rather than rebuilt.
  void Assign(TPersistent* Source) override { Value = static_cast<TTestItem*>(Source)->Value; }
};
CL_IMPLEMENT_CLASS(TTestQuery)
CL_IMPLEMENT_CLASS(TTestAdapter)
CL_IMPLEMENT_CLASS(TTestItem)

namespace {

TEST(vlDataUtils, DatesAndWeeks) {
  // The date part drops the fraction of the day (45000.75 gives 45000.0), and the time part keeps
  // only the fraction (0.75).
  EXPECT_EQ(vlDateOf(45000.75), 45000.0);
  EXPECT_DOUBLE_EQ(vlTimeOf(45000.75), 0.75);
  const TDateTime Sunday = EncodeDate(2026, 3, 15), Monday = EncodeDate(2026, 3, 9);
  // With weeks starting on day 1, a Sunday maps back six days to the Monday before it, and that
  // Monday maps to itself.
  vlFirstWeekDayOverride = 1;
  EXPECT_EQ(vlWeekStartDate(Sunday), Monday);
  EXPECT_EQ(vlWeekStartDate(Monday), Monday);
  vlFirstWeekDayOverride = 3;  // Wednesday: a Monday belongs to the week begun the Wednesday before
  EXPECT_EQ(vlWeekStartDate(Monday), EncodeDate(2026, 3, 4));
  vlFirstWeekDayOverride = 10;
}

TEST(vlDataUtils, MatchSearchText) {
  // Under the Turkish locale, lowercase i upper-cases to a dotted capital I, which is what lets
  // the test below match.
  SetSystemLocale(TSystemLocale::Turkish);
  EXPECT_TRUE(vlMatchSearchText(u"Ankara", u"ank", true));
  EXPECT_FALSE(vlMatchSearchText(u"Ankara", u"ank", false));
  // An empty search matches only an empty text, even in partial mode, so "a" against "" fails.
  EXPECT_TRUE(vlMatchSearchText(u"", u"", false));
  EXPECT_FALSE(vlMatchSearchText(u"a", u"", true));
  EXPECT_TRUE(vlMatchSearchText(u"\u0130zmir", u"iz", true));  // Turkish dotted capital I
  // Puts back the locale taken from the saved setting so later tests run under it.
  SetSystemLocale(SystemLocaleFromSetting(nullptr));
}

// The match compares the texts' upper cases without building them: it
// answers as comparing AnsiUpperCase of both does, in both locales, with
// letters beyond ASCII, a surrogate pair and a code point whose upper case
// would take two units.
TEST(vlDataUtils, MatchSearchTextAgreesWithComparingUpperCases) {
  // The pairs differ in ways the locale decides: dotted and dotless I, a sharp s whose upper case
  // is two letters, a surrogate pair, and accented letters.
  const char16_t* texts[] = {u"",      u"a",      u"Ankara", u"ankara", u"\u0130zmir", u"izmir", u"IZMIR",
                             u"\u0131l", u"Il",     u"\u00dfe", u"SSe",     u"stra\u00dfe", u"\U0001D400x",
                             u"\U0001D400", u"\u00e7a\u011f", u"\u00c7A\u011e"};
  for (TSystemLocale locale : {TSystemLocale::Turkish, TSystemLocale::EnglishUS}) {
    SetSystemLocale(locale);
    for (const char16_t* t : texts)
      for (const char16_t* s : texts)
        for (Boolean partial : {false, true}) {
          const String text = t, search = s, upperText = AnsiUpperCase(text), upperSearch = AnsiUpperCase(search);
          // Partial mode asks whether the upper-cased text starts with the upper-cased search, and
          // whole mode asks for equality; for example, "ankara" and "Ankara" both become ANKARA
          // and match as whole.
          const Boolean expected = upperSearch.empty()  ? upperText.empty()
                                   : partial            ? upperText.starts_with(upperSearch)
                                                        : upperText == upperSearch;
          // The failure message gives both texts in UTF-8 and the mode, which identifies the
          // failing combination among the full cross product.
          EXPECT_EQ(vlMatchSearchText(text, search, partial), expected)
              << UTF16ToUTF8(text) << " / " << UTF16ToUTF8(search) << (partial ? " partial" : " whole");
        }
  }
  SetSystemLocale(SystemLocaleFromSetting(nullptr));
}

TEST(vlDataUtils, CurrencyDisplayFormat) {
  // The loop overwrites the global settings, so they are saved here and restored after it.
  TFormatSettings Saved = FormatSettings();
  // From the expected strings: format 0 puts the symbol before the number, 1 after, 2 before with
  // a space and 3 after with a space. Format 7 and an empty symbol both give the bare number. The
  // dot in "kr." is quoted because a dot is a format character.
  struct {
    const char16_t* Symbol;
    Byte Format, Decimals;
    const char16_t* Expected;
  } Cases[] = {
      {u"TL", 3, 2, u",0.00 TL"}, {u"$", 0, 2, u"$,0.00"},  {u"kr.", 1, 0, u",0.kr'.'"},
      {u"\u20AC", 2, 1, u"\u20AC ,0.0"}, {u"TL", 7, 2, u",0.00"}, {u"", 0, 2, u",0.00"},
  };
  for (auto& C : Cases) {
    FormatSettings().CurrencyString = C.Symbol;
    FormatSettings().CurrencyFormat = C.Format;
    FormatSettings().CurrencyDecimals = C.Decimals;
    EXPECT_EQ(vlGetCurrencyDisplayFormat(), C.Expected);
  }
  FormatSettings() = Saved;
}

// Assigning from a smaller collection trims the target to three items but keeps the existing item
// objects: the first pointer survives, and the third item takes Value 12 through
// TTestItem::Assign.
TEST(vlDataUtils, CollectionAssignKeepsItems) {
  std::unique_ptr<TvlCollection, TObjectFree> Big(New<TvlCollection>(ClassOf<TTestItem>()));
  std::unique_ptr<TvlCollection, TObjectFree> Small(New<TvlCollection>(ClassOf<TTestItem>()));
  for (Integer I = 0; I < 5; ++I) Big->Add();
  for (Integer I = 0; I < 3; ++I) static_cast<TTestItem*>(Small->Add())->Value = I + 10;
  TCollectionItem* First = Big->Items(0);
  Big->Assign(Small.get());
  ASSERT_EQ(Big->Count(), 3);
  EXPECT_EQ(Big->Items(0), First);
  EXPECT_EQ(static_cast<TTestItem*>(Big->Items(2))->Value, 12);
}

// Builds four fields, including an auto-increment key and a name with a space, and opens the set.
// The fixture does not free Data; each test wraps it in its own owner.
struct TDataSetFixture {
  std::unique_ptr<TComponent, TObjectFree> Owner{New<TComponent>(nullptr)};
  TMemDataSet* Data = nullptr;
  explicit TDataSetFixture(TMemDataSet* AData) : Data(AData) {
    Data->FieldDefs()->Add(u"ID", ftAutoInc);
    Data->FieldDefs()->Add(u"Name", ftString, 10);
    Data->FieldDefs()->Add(u"Amount", ftInteger);
    Data->FieldDefs()->Add(u"Key Field", ftWideString, 10);
    Data->Open();
  }
};

TEST(vlDB, FieldNamesAndKeyValues) {
  TDataSetFixture F(New<TMemDataSet>(nullptr));
  std::unique_ptr<TMemDataSet, TObjectFree> Own(F.Data);
  // Names are split on semicolons with their spaces trimmed, so " ID ; Name" counts two; an empty
  // string counts zero.
  EXPECT_EQ(vlFieldNameCount(u" ID ; Name"), 2);
  EXPECT_EQ(vlFieldNameCount(u""), 0);
  EXPECT_TRUE(vlHasSeveralFieldNames(u"ID;Name"));
  EXPECT_FALSE(vlHasSeveralFieldNames(u"ID"));
  // When the flag is true, a name containing a space is wrapped in brackets; a null field yields
  // an empty string.
  EXPECT_EQ(vlGetFilterFieldName(F.Data->FieldByName(u"Key Field"), true), u"[Key Field]");
  EXPECT_EQ(vlGetFilterFieldName(F.Data->FieldByName(u"Name"), false), u"Name");
  EXPECT_EQ(vlGetFilterFieldName(nullptr, false), u"");

  std::unique_ptr<TList, TObjectFree> List(New<TList>());
  EXPECT_TRUE(vlFindFields(F.Data, u"ID; Amount", List.get()));
  EXPECT_EQ(List->Count(), 2);
  // A single unknown name makes the whole lookup fail.
  EXPECT_FALSE(vlFindFields(F.Data, u"Nope;ID", List.get()));

  // An auto-increment key cannot take a null value, and several fields need an array with exactly
  // one element per field. Nulls for other fields are accepted.
  EXPECT_FALSE(vlKeyValuesUsable(F.Data, u"ID", Null()));  // auto-increment key
  EXPECT_TRUE(vlKeyValuesUsable(F.Data, u"Amount", Null()));
  EXPECT_FALSE(vlKeyValuesUsable(F.Data, u"ID;Amount", Variant(1)));
  EXPECT_TRUE(vlKeyValuesUsable(F.Data, u"Amount;Name", VarArrayOf({Variant(1), Null()})));
  EXPECT_FALSE(vlKeyValuesUsable(F.Data, u"Amount;ID", VarArrayOf({Variant(1), Null()})));
  EXPECT_FALSE(vlKeyValuesUsable(F.Data, u"Amount", VarArrayOf({Variant(1), Variant(2)})));

  // The value type follows the field type, and a null field falls back to the string type.
  EXPECT_TRUE(vlValueTypeClassByField(F.Data->FieldByName(u"ID")).Class() == TvlIntegerValueType::StaticClass());
  EXPECT_TRUE(vlValueTypeClassByField(F.Data->FieldByName(u"Key Field")).Class() == TvlWideStringValueType::StaticClass());
  EXPECT_TRUE(vlValueTypeClassByField(nullptr).Class() == TvlStringValueType::StaticClass());

  // Values of one and of several fields.
  F.Data->AppendRecord({Null(), Variant(String(u"a")), Variant(5), Variant(String(u"k"))});
  std::unique_ptr<TList, TObjectFree> Two(New<TList>());
  vlFindFields(F.Data, u"Amount;Name", Two.get());
  // Several fields give an array in the order they were listed, so Amount comes before Name.
  Variant V = vlGetFieldsValue(F.Data, Two.get());
  EXPECT_EQ(V.GetElement(0).AsInteger(), 5);
  EXPECT_EQ(V.GetElement(1).AsString(), u"a");
  EXPECT_EQ(VarType(vlGetFieldValue(F.Data->FieldByName(u"Key Field"))), varUString);
}

TEST(vlDB, AdaptersBySpecificClass) {
  // Adapter lookups below depend on this global list having been created beforehand.
  ASSERT_NE(vlDBAdapterList, nullptr);
  std::unique_ptr<TMemDataSet, TObjectFree> Plain(New<TMemDataSet>(nullptr));
  std::unique_ptr<TTestQuery, TObjectFree> Query(New<TTestQuery>(nullptr));
  TvlDBFilterOperatorAdapter* Base = vlGetDBFilterOperatorAdapter(Plain.get());
  ASSERT_NE(Base, nullptr);
  EXPECT_EQ(vlGetDBFilterOperatorAdapter(nullptr), nullptr);

  vlDBAdapterList->RegisterAdapter(ClassOf<TTestQuery>(), ClassOf<TTestAdapter>());
  Integer Index = -1;
  EXPECT_TRUE(vlDBAdapterList->FindAdapter(ClassOf<TTestQuery>(), Index));
  EXPECT_TRUE(Is<TTestAdapter>(vlDBAdapterList->Items(Index)));
  // A plain data set still gets the base adapter, because the new entry applies only to the query
  // class.
  EXPECT_EQ(vlGetDBFilterOperatorAdapter(Plain.get()), Base);
  // The general one registered later still goes before the specific one.
  vlDBAdapterList->RegisterAdapter(ClassOf<TDataSet>(), ClassOf<TvlDBFilterOperatorAdapter>());
  EXPECT_TRUE(Is<TTestAdapter>(vlDBAdapterList->Items(vlDBAdapterList->ItemCount() - 1)));
  // With the general adapter removed, a plain data set finds no adapter at all.
  vlDBAdapterList->UnregisterAdapter(ClassOf<TDataSet>(), ClassOf<TvlDBFilterOperatorAdapter>());
  EXPECT_EQ(vlGetDBFilterOperatorAdapter(Plain.get()), nullptr);

  // Query data sets write null tests as IS / IS NOT.
  TvlFilterOperatorClass C = ClassOf<TvlFilterNotNullOperator>();
  // The query adapter replaces the not-null class with its SQL form, so the query writes null
  // tests as IS / IS NOT.
  vlGetDBFilterOperatorAdapter(Query.get())->PrepareOperatorClass(nullptr, Query.get(), C);
  EXPECT_TRUE(C.Class() == TvlFilterSQLNotNullOperator::StaticClass());
  C = ClassOf<TvlFilterNullOperator>();
  // With the plain data set passed in, the class is left unchanged, so the outcome follows the
  // data set argument.
  vlGetDBFilterOperatorAdapter(Query.get())->PrepareOperatorClass(nullptr, Plain.get(), C);
  EXPECT_TRUE(C.Class() == TvlFilterNullOperator::StaticClass());
  // Restores the registry so that later code finds the general adapter again and not the test one.
  vlDBAdapterList->UnregisterAdapter(ClassOf<TTestQuery>(), ClassOf<TTestAdapter>());
  vlDBAdapterList->RegisterAdapter(ClassOf<TDataSet>(), ClassOf<TvlDBFilterOperatorAdapter>());
}

}  // namespace
