/*
 * Holds a filter as a tree: the criteria own a root group, each group holds leaves and nested
 * groups joined by AND, OR, NOT AND or NOT OR, and each leaf owns an operator object. That
 * operator is chosen from the leaf's kind and, for a Null value, becomes an is-null test.
 * Operators compare a record value with the leaf's prepared value and render filter text and
 * captions. Edits reach TvlFilterCriteria::Changed through the parent chain; it bumps a generation
 * and, once no BeginUpdate is open, recomputes date bounds and fires OnChanged. The tree is
 * written to a versioned binary stream and read back with count and depth checks, and Assign and
 * EqualItems go through it. A value list keeps the sorted, distinct entries of a filter drop-down
 * after its MRU and special entries.
 */
#include "lib/data/vlFilter.h"

#include <sys/mman.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <new>
#include <memory>
#include <numeric>

#include "lib/data/vlDataUtils.h"
#include "lib/data/vlFilterConsts.h"
#include "lib/data/vlLike.h"
#include "lib/foundation/nbCore.h"
#include "lib/foundation/vlVariants.h"
#include "platform/classes/Filer.h"
#include "platform/classes/Lists.h"
#include "platform/classes/Streams.h"
#include "platform/classes/TypInfoBuild.h"
#include "platform/rtl/CodePages.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Finally.h"
#include "platform/rtl/Strings.h"

CL_IMPLEMENT_CLASS(TvlFilterOperator)
CL_IMPLEMENT_CLASS(TvlFilterEqualOperator)
CL_IMPLEMENT_CLASS(TvlFilterNotEqualOperator)
CL_IMPLEMENT_CLASS(TvlFilterLessOperator)
CL_IMPLEMENT_CLASS(TvlFilterLessEqualOperator)
CL_IMPLEMENT_CLASS(TvlFilterGreaterOperator)
CL_IMPLEMENT_CLASS(TvlFilterGreaterEqualOperator)
CL_IMPLEMENT_CLASS(TvlFilterLikeOperator)
CL_IMPLEMENT_CLASS(TvlFilterNotLikeOperator)
CL_IMPLEMENT_CLASS(TvlFilterBetweenOperator)
CL_IMPLEMENT_CLASS(TvlFilterNotBetweenOperator)
CL_IMPLEMENT_CLASS(TvlFilterInListOperator)
CL_IMPLEMENT_CLASS(TvlFilterNotInListOperator)
CL_IMPLEMENT_CLASS(TvlFilterNullOperator)
CL_IMPLEMENT_CLASS(TvlFilterNotNullOperator)
CL_IMPLEMENT_CLASS(TvlFilterDateOperator)
CL_IMPLEMENT_CLASS(TvlFilterLastNDaysOperator)
CL_IMPLEMENT_CLASS(TvlFilterNextNDaysOperator)
CL_IMPLEMENT_CLASS(TvlFilterYesterdayOperator)
CL_IMPLEMENT_CLASS(TvlFilterTodayOperator)
CL_IMPLEMENT_CLASS(TvlFilterTomorrowOperator)
CL_IMPLEMENT_CLASS(TvlFilterLast7DaysOperator)
CL_IMPLEMENT_CLASS(TvlFilterLastWeekOperator)
CL_IMPLEMENT_CLASS(TvlFilterLast14DaysOperator)
CL_IMPLEMENT_CLASS(TvlFilterLastTwoWeeksOperator)
CL_IMPLEMENT_CLASS(TvlFilterLast30DaysOperator)
CL_IMPLEMENT_CLASS(TvlFilterLastMonthOperator)
CL_IMPLEMENT_CLASS(TvlFilterLastYearOperator)
CL_IMPLEMENT_CLASS(TvlFilterInPastOperator)
CL_IMPLEMENT_CLASS(TvlFilterThisWeekOperator)
CL_IMPLEMENT_CLASS(TvlFilterThisMonthOperator)
CL_IMPLEMENT_CLASS(TvlFilterThisYearOperator)
CL_IMPLEMENT_CLASS(TvlFilterNext7DaysOperator)
CL_IMPLEMENT_CLASS(TvlFilterNextWeekOperator)
CL_IMPLEMENT_CLASS(TvlFilterNext14DaysOperator)
CL_IMPLEMENT_CLASS(TvlFilterNextTwoWeeksOperator)
CL_IMPLEMENT_CLASS(TvlFilterNext30DaysOperator)
CL_IMPLEMENT_CLASS(TvlFilterNextMonthOperator)
CL_IMPLEMENT_CLASS(TvlFilterNextYearOperator)
CL_IMPLEMENT_CLASS(TvlFilterInFutureOperator)
CL_IMPLEMENT_CLASS(TvlCustomFilterCriteriaItem)
CL_IMPLEMENT_CLASS(TvlFilterCriteriaItemList)
CL_IMPLEMENT_CLASS(TvlFilterCriteriaItem)
CL_IMPLEMENT_CLASS(TvlFilterValueList)
CL_IMPLEMENT_CLASS_PUBLISHED(TvlFilterCriteria, P) {
  P.Property(u"Options", &TvlFilterCriteria::Options, &TvlFilterCriteria::SetOptions)
      .Default(TvlFilterCriteriaOptions().ToInt());
  P.Property(u"PercentWildcard", &TvlFilterCriteria::PercentWildcard, &TvlFilterCriteria::SetPercentWildcard)
      .Default(u'%');
  P.Property(u"UnderscoreWildcard", &TvlFilterCriteria::UnderscoreWildcard,
             &TvlFilterCriteria::SetUnderscoreWildcard)
      .Default(u'_');
  P.Property(u"MaxValueListCount", &TvlFilterCriteria::MaxValueListCount,
             &TvlFilterCriteria::SetMaxValueListCount)
      .Default(0);
  P.Property(u"OnChanged", &TvlFilterCriteria::OnChanged, &TvlFilterCriteria::SetOnChanged);
}
CL_IMPLEMENT_CLASS_PUBLISHED(TFilterWrapper, P) {
  P.Property(u"Filter", &TFilterWrapper::Filter, &TFilterWrapper::SetFilter);
}

// True makes the last-N-days ranges end with today and the next-N-days ranges start with it. False
// moves both ranges one day away from today.
Boolean vlFilterDayRangesIncludeToday = true;

namespace {

// Nested groups read from a stream: deeper trees are refused (reading recurses).
constexpr Integer kMaxReadDepth = 64;

// Every check on the ReadData path ends here with EReadError when the stream is damaged.
[[noreturn]] void StreamReadError() { throw EReadError(LoadResString(vlSDataReadError)); }

// Bytes from the current position to the end; ReadChildren bounds a child count with it.
Int64 BytesLeft(TStream* AStream) { return AStream->Size() - AStream->Position(); }

// Null becomes an empty text; other values go through VarToStr.
String RecordValueText(const Variant& V) { return VarIsNull(V) ? String() : VarToStr(V); }

Integer ArrayLow(const Variant& V) { return VarArrayLowBound(V, 1); }
Integer ArrayHigh(const Variant& V) { return VarArrayHighBound(V, 1); }

// The parts of a display value between ";" (trimmed).
std::vector<String> SplitDisplayValue(const String& S) {
  std::vector<String> Parts;
  size_t Start = 0;
  for (;;) {
    size_t P = S.find(u';', Start);
    // The last part runs to the end, so "a; b;" gives "a", "b" and "", and a text without ";"
    // gives one part.
    Parts.push_back(Trim(S.substr(Start, P == String::npos ? String::npos : P - Start)));
    if (P == String::npos) break;
    Start = P + 1;
  }
  return Parts;
}

String ReadCountedText(TStream* AStream, Boolean AUnicode) {
  // AUnicode comes from the leaf's stream signature: wide texts are read as they are, and ANSI
  // ones are converted.
  return AUnicode ? vlStreamGetWideString(AStream) : AnsiToString(vlStreamGetAnsiString(AStream));
}

const TvlFilterOperatorClass& KindClass(Integer AKind) {
  // Indexed by TvlFilterOperatorKind, so its order must follow that enumeration. AKind must lie in
  // 0..vlFilterOperatorKindCount - 1, which TvlFilterCriteriaItem::LoadData checks for streamed
  // kinds. The is-null classes have no kind here; GetFilterOperatorClass picks them.
  static const TvlFilterOperatorClass Classes[vlFilterOperatorKindCount] = {
      ClassOf<TvlFilterEqualOperator>(),        ClassOf<TvlFilterNotEqualOperator>(),
      ClassOf<TvlFilterLessOperator>(),         ClassOf<TvlFilterLessEqualOperator>(),
      ClassOf<TvlFilterGreaterOperator>(),      ClassOf<TvlFilterGreaterEqualOperator>(),
      ClassOf<TvlFilterLikeOperator>(),         ClassOf<TvlFilterNotLikeOperator>(),
      ClassOf<TvlFilterBetweenOperator>(),      ClassOf<TvlFilterNotBetweenOperator>(),
      ClassOf<TvlFilterInListOperator>(),       ClassOf<TvlFilterNotInListOperator>(),
      ClassOf<TvlFilterYesterdayOperator>(),    ClassOf<TvlFilterTodayOperator>(),
      ClassOf<TvlFilterTomorrowOperator>(),     ClassOf<TvlFilterLast7DaysOperator>(),
      ClassOf<TvlFilterLastWeekOperator>(),     ClassOf<TvlFilterLast14DaysOperator>(),
      ClassOf<TvlFilterLastTwoWeeksOperator>(), ClassOf<TvlFilterLast30DaysOperator>(),
      ClassOf<TvlFilterLastMonthOperator>(),    ClassOf<TvlFilterLastYearOperator>(),
      ClassOf<TvlFilterInPastOperator>(),       ClassOf<TvlFilterThisWeekOperator>(),
      ClassOf<TvlFilterThisMonthOperator>(),    ClassOf<TvlFilterThisYearOperator>(),
      ClassOf<TvlFilterNext7DaysOperator>(),    ClassOf<TvlFilterNextWeekOperator>(),
      ClassOf<TvlFilterNext14DaysOperator>(),   ClassOf<TvlFilterNextTwoWeeksOperator>(),
      ClassOf<TvlFilterNext30DaysOperator>(),   ClassOf<TvlFilterNextMonthOperator>(),
      ClassOf<TvlFilterNextYearOperator>(),     ClassOf<TvlFilterInFutureOperator>(),
  };
  return Classes[AKind];
}

// Day 1 of the month that lies AMonths after the month of T.
TDateTime FirstOfMonth(TDateTime T, Integer AMonths) {
  Word Y, M, D;
  DecodeDate(T, Y, M, D);
  // Counts months from year 0, so a step across a year boundary needs no branch. Example: M = 3
  // and AMonths = -3 give Index = Y * 12 + 2 - 3 = (Y - 1) * 12 + 11, which is month 12 of year Y
  // - 1.
  Integer Index = Y * 12 + (M - 1) + AMonths;
  return EncodeDate(static_cast<Word>(Index / 12), static_cast<Word>(Index % 12 + 1), 1);
}

TDateTime FirstOfYear(TDateTime T, Integer AYears) {
  Word Y, M, D;
  DecodeDate(T, Y, M, D);
  // The day and month of T are dropped; the result is January 1 of the shifted year.
  return EncodeDate(static_cast<Word>(Y + AYears), 1, 1);
}

}  // namespace

TvlFilterOperatorClass vlFilterOperatorClass(TvlFilterOperatorKind AKind) { return KindClass(AKind); }

// --- TvlFilterOperator ---------------------------------------------------------------

TvlFilterCriteria* TvlFilterOperator::Criteria() const { return FCriteriaItem->Criteria(); }

String TvlFilterOperator::FieldName() const { return FCriteriaItem->GetFieldName(); }

String TvlFilterOperator::ExpressionText(const Variant& Value) { return ValueToFilterText(Value); }

String TvlFilterOperator::ValueToFilterText(const Variant& Value) {
  String Text;
  // BETWEEN and IN render an array value themselves; every other operator falls through to the
  // scalar cases.
  if (ArrayValueToFilterText(Value, Text)) return Text;
  TvlFilterCriteria* C = Criteria();
  if (VarIsStr(Value)) {
    Text = u"'";
    // A single quote inside the text is doubled: it's becomes 'it''s'.
    for (Char Ch : Value.AsString()) {
      if (Ch == u'\'') Text += Ch;
      Text += Ch;
    }
    Text += u"'";
  } else if (vlVarIsDateTime(Value)) {
    // Dates are quoted in the criteria's DateTimeFormat, or in VarToStr's form when that format is
    // empty.
    Text = u"'" + C->FormatDateValue(Value) + u"'";
  } else if (VarType(Value) == varBoolean) {
    Text = C->FormatBooleanValue(Value);
  } else if (VarIsNull(Value)) {
    Text = u"NULL";
  } else {
    Text = VarToStr(Value);
  }
  // Last, the criteria may rewrite the finished text; the base version leaves it unchanged.
  C->FormatFilterTextValue(FCriteriaItem, Value, Text);
  return Text;
}

void TvlFilterOperator::AdjustDisplayValue(String& DisplayValue) {}
void TvlFilterOperator::PrepareForFiltering() {}
Boolean TvlFilterOperator::ArrayValueToFilterText(const Variant& Value, String& Text) { return false; }

void TvlFilterOperator::Create(TvlFilterCriteriaItem* ACriteriaItem) {
  inherited::Create();
  FCriteriaItem = ACriteriaItem;
}

Boolean TvlFilterOperator::CompareValues(const Variant& AValue1, const Variant& AValue2) {
  AbstractError();
}

// Operators without a caption of their own show their filter text.
String TvlFilterOperator::DisplayText() { return FilterText(); }
String TvlFilterOperator::FilterText() { AbstractError(); }
Boolean TvlFilterOperator::IsDescription() { return false; }
Boolean TvlFilterOperator::IsExpression() { return false; }
Boolean TvlFilterOperator::IsNullOperator() { return false; }

// --- Comparison operators -------------------------------------------------------------

String TvlFilterEqualOperator::ExpressionText(const Variant& Value) {
  if (!VarIsArray(Value)) return inherited::ExpressionText(Value);
  // Several key fields: element i goes with the i-th name.
  std::vector<String> Names = SplitDisplayValue(FieldName());
  String Text;
  // Example: field name "A; B" with value [1, 'x'] gives "(A = 1) AND (B = 'x')"; an element
  // beyond the names gets an empty name.
  for (Integer I = ArrayLow(Value), N = 0; I <= ArrayHigh(Value); ++I, ++N) {
    if (N > 0) Text += u" AND ";
    String Name = N < static_cast<Integer>(Names.size()) ? Names[N] : String();
    Text += u"(" + Name + u" = " + ValueToFilterText(Value.GetElement(I)) + u")";
  }
  return Text;
}

Boolean TvlFilterEqualOperator::CompareValues(const Variant& AValue1, const Variant& AValue2) {
  return vlVariantsEqual(AValue1, AValue2);
}

String TvlFilterEqualOperator::DisplayText() { return vlGetFilterResString(vlSFilterOperatorEqual); }
String TvlFilterEqualOperator::FilterText() { return u"="; }
// Only an array value (several key fields) makes the equal leaf an expression, so BuildItemText
// uses ExpressionText instead of field, operator and value.
Boolean TvlFilterEqualOperator::IsExpression() { return VarIsArray(CriteriaItem()->Value()); }

String TvlFilterNotEqualOperator::ExpressionText(const Variant& Value) {
  // Wraps whatever the equal operator renders, so a key array gives NOT ((A = 1) AND (B = 'x')).
  return u"NOT (" + inherited::ExpressionText(Value) + u")";
}

Boolean TvlFilterNotEqualOperator::CompareValues(const Variant& AValue1, const Variant& AValue2) {
  return !inherited::CompareValues(AValue1, AValue2);
}

String TvlFilterNotEqualOperator::DisplayText() { return vlGetFilterResString(vlSFilterOperatorNotEqual); }
String TvlFilterNotEqualOperator::FilterText() { return u"<>"; }

// Each comparison operator is the sign test of vlCompareVariants with the record value on the
// left: Less matches when the record is below the leaf value.
#define VL_COMPARE_OPERATOR(Name, Test, Caption, Word)                          \
  Boolean Name::CompareValues(const Variant& AValue1, const Variant& AValue2) { \
    return vlCompareVariants(AValue1, AValue2) Test 0;                           \
  }                                                                              \
  String Name::DisplayText() { return vlGetFilterResString(Caption); }           \
  String Name::FilterText() { return Word; }

VL_COMPARE_OPERATOR(TvlFilterLessOperator, <, vlSFilterOperatorLess, u"<")
VL_COMPARE_OPERATOR(TvlFilterLessEqualOperator, <=, vlSFilterOperatorLessEqual, u"<=")
VL_COMPARE_OPERATOR(TvlFilterGreaterOperator, >, vlSFilterOperatorGreater, u">")
VL_COMPARE_OPERATOR(TvlFilterGreaterEqualOperator, >=, vlSFilterOperatorGreaterEqual, u">=")

#undef VL_COMPARE_OPERATOR

// --- LIKE --------------------------------------------------------------------------------

Byte TvlFilterLikeOperator::LikeKind() const {
  // Strips a copy of the leaf's pattern; the low two bits of the returned kind pick one of the
  // four captions in DisplayText.
  String Pattern = RecordValueText(CriteriaItem()->Value());
  return vlStripLikeWildcards(Pattern, Criteria()->PercentWildcard());
}

void TvlFilterLikeOperator::AdjustDisplayValue(String& DisplayValue) {
  // Wildcards leave the display value under the same option that makes ItemOperatorText show the
  // operator's description.
  if (Criteria()->Options().Contains(fcoShowOperatorDescription))
    vlStripLikeWildcards(DisplayValue, Criteria()->PercentWildcard());
}

Boolean TvlFilterLikeOperator::CompareValues(const Variant& AValue1, const Variant& AValue2) {
  TvlFilterCriteria* C = Criteria();
  // The record value is the text and the leaf value the pattern; Null on either side counts as an
  // empty text.
  return vlMatchesLike(RecordValueText(AValue1), RecordValueText(AValue2), C->PercentWildcard(),
                       C->UnderscoreWildcard());
}

String TvlFilterLikeOperator::DisplayText() {
  static const TResStringRec* const Texts[] = {&vlSFilterOperatorLike, &vlSFilterOperatorBeginsWith,
                                               &vlSFilterOperatorEndsWith, &vlSFilterOperatorContains};
  return vlGetFilterResString(Texts[LikeKind() & 3]);
}

String TvlFilterLikeOperator::FilterText() { return u"LIKE"; }

String TvlFilterNotLikeOperator::ExpressionText(const Variant& Value) {
  // Used only when the criteria translate LIKE (IsExpression); gives " NOT (F LIKE 'x%')" with a
  // leading space.
  return u" NOT (" + FieldName() + u" LIKE " + ValueToFilterText(Value) + u")";
}

Boolean TvlFilterNotLikeOperator::CompareValues(const Variant& AValue1, const Variant& AValue2) {
  return !inherited::CompareValues(AValue1, AValue2);
}

String TvlFilterNotLikeOperator::DisplayText() {
  static const TResStringRec* const Texts[] = {&vlSFilterOperatorNotLike, &vlSFilterOperatorDoesNotBeginWith,
                                               &vlSFilterOperatorDoesNotEndWith, &vlSFilterOperatorDoesNotContain};
  return vlGetFilterResString(Texts[LikeKind() & 3]);
}

String TvlFilterNotLikeOperator::FilterText() { return u"NOT LIKE"; }
Boolean TvlFilterNotLikeOperator::IsExpression() { return Criteria()->TranslateLike(); }

// --- BETWEEN -----------------------------------------------------------------------------

namespace {

// Element AOffset of a between value (a pair); Null where it has none.
Variant PairElement(const Variant& Value, Integer AOffset) {
  // A scalar is its own first element; asked for element 1 it gives Null.
  if (!VarIsArray(Value)) return AOffset == 0 ? Value : Null();
  Integer I = ArrayLow(Value) + AOffset;
  return I <= ArrayHigh(Value) ? Value.GetElement(I) : Null();
}

}  // namespace

String TvlFilterBetweenOperator::ExpressionText(const Variant& Value) {
  String F = FieldName();
  String Low = ValueToFilterText(PairElement(Value, 0));
  // A scalar bound serves as both ends: "(F >= 5) AND (F <= 5)".
  String High = ValueToFilterText(PairElement(Value, VarIsArray(Value) ? 1 : 0));
  return u"(" + F + u" >= " + Low + u") AND (" + F + u" <= " + High + u")";
}

void TvlFilterBetweenOperator::AdjustDisplayValue(String& DisplayValue) {
  size_t P = DisplayValue.find(u';');
  String Low = Trim(DisplayValue.substr(0, P));
  String High = P == String::npos ? String() : Trim(DisplayValue.substr(P + 1));
  // Example: "1; 5" becomes "1 and 5" with the localised and-caption; without ";" the high part
  // stays empty.
  DisplayValue = Low + u" " + vlGetFilterResString(vlSFilterAndCaption) + u" " + High;
}

Boolean TvlFilterBetweenOperator::ArrayValueToFilterText(const Variant& Value, String& Text) {
  if (!VarIsArray(Value)) return false;
  // Together with BuildItemText's field and FilterText this reads "F BETWEEN 1 AND 5".
  Text = ValueToFilterText(PairElement(Value, 0)) + u" AND " + ValueToFilterText(PairElement(Value, 1));
  return true;
}

Boolean TvlFilterBetweenOperator::CompareValues(const Variant& AValue1, const Variant& AValue2) {
  // A leaf value that is no pair matches nothing.
  if (!VarIsArray(AValue2) || ArrayHigh(AValue2) < ArrayLow(AValue2) + 1) return false;
  Integer L = ArrayLow(AValue2);
  // Both ends are inclusive, so bounds 1 and 5 match 1 and 5 themselves; elements past the second
  // are ignored.
  return vlCompareVariants(AValue2.GetElement(L), AValue1) <= 0 &&
         vlCompareVariants(AValue1, AValue2.GetElement(L + 1)) <= 0;
}

String TvlFilterBetweenOperator::DisplayText() { return vlGetFilterResString(vlSFilterOperatorBetween); }
String TvlFilterBetweenOperator::FilterText() { return u"BETWEEN"; }
Boolean TvlFilterBetweenOperator::IsDescription() { return true; }
Boolean TvlFilterBetweenOperator::IsExpression() { return Criteria()->TranslateBetween(); }

String TvlFilterNotBetweenOperator::ExpressionText(const Variant& Value) {
  return u"NOT (" + inherited::ExpressionText(Value) + u")";
}

Boolean TvlFilterNotBetweenOperator::CompareValues(const Variant& AValue1, const Variant& AValue2) {
  return !inherited::CompareValues(AValue1, AValue2);
}

String TvlFilterNotBetweenOperator::DisplayText() { return vlGetFilterResString(vlSFilterOperatorNotBetween); }
String TvlFilterNotBetweenOperator::FilterText() { return u"NOT BETWEEN"; }

// --- IN ------------------------------------------------------------------------------------

String TvlFilterInListOperator::ExpressionText(const Variant& Value) {
  String F = FieldName();
  // A scalar list becomes one equality.
  if (!VarIsArray(Value)) return u"(" + F + u" = " + ValueToFilterText(Value) + u")";
  String Text;
  for (Integer I = ArrayLow(Value); I <= ArrayHigh(Value); ++I) {
    if (I > ArrayLow(Value)) Text += u" OR ";
    // Example: [1, 2] gives "(F = 1) OR (F = 2)".
    Text += u"(" + F + u" = " + ValueToFilterText(Value.GetElement(I)) + u")";
  }
  return Text;
}

void TvlFilterInListOperator::AdjustDisplayValue(String& DisplayValue) {
  // An empty display value shows as "()".
  String Text;
  if (!DisplayValue.empty()) {
    std::vector<String> Items = SplitDisplayValue(DisplayValue);
    // Example: "a;b" becomes "(a, b)".
    for (size_t I = 0; I < Items.size(); ++I) Text += (I ? u", " : u"") + Items[I];
  }
  DisplayValue = u"(" + Text + u")";
}

Boolean TvlFilterInListOperator::ArrayValueToFilterText(const Variant& Value, String& Text) {
  if (!VarIsArray(Value)) return false;
  Text = u"(";
  // Example: [1, 'x'] gives "(1, 'x')", which BuildItemText reads as "F IN (1, 'x')".
  for (Integer I = ArrayLow(Value); I <= ArrayHigh(Value); ++I) {
    if (I > ArrayLow(Value)) Text += u", ";
    Text += ValueToFilterText(Value.GetElement(I));
  }
  Text += u")";
  return true;
}

Boolean TvlFilterInListOperator::CompareValues(const Variant& AValue1, const Variant& AValue2) {
  // A scalar leaf value acts as a one-element list.
  if (!VarIsArray(AValue2)) return vlVariantsEqual(AValue1, AValue2);
  for (Integer I = ArrayLow(AValue2); I <= ArrayHigh(AValue2); ++I)
    if (vlVariantsEqual(AValue1, AValue2.GetElement(I))) return true;
  return false;
}

String TvlFilterInListOperator::DisplayText() { return vlGetFilterResString(vlSFilterOperatorInList); }
String TvlFilterInListOperator::FilterText() { return u"IN"; }
Boolean TvlFilterInListOperator::IsDescription() { return true; }
Boolean TvlFilterInListOperator::IsExpression() { return Criteria()->TranslateIn(); }

String TvlFilterNotInListOperator::ExpressionText(const Variant& Value) {
  return u"NOT (" + inherited::ExpressionText(Value) + u")";
}

Boolean TvlFilterNotInListOperator::CompareValues(const Variant& AValue1, const Variant& AValue2) {
  return !inherited::CompareValues(AValue1, AValue2);
}

String TvlFilterNotInListOperator::DisplayText() { return vlGetFilterResString(vlSFilterOperatorNotInList); }
String TvlFilterNotInListOperator::FilterText() { return u"NOT IN"; }

// --- Null ---------------------------------------------------------------------------------

void TvlFilterNullOperator::AdjustDisplayValue(String& DisplayValue) {
  // The value leaves the caption when the operator's description is shown instead.
  if (Criteria()->Options().Contains(fcoShowOperatorDescription)) DisplayValue.clear();
}

Boolean TvlFilterNullOperator::CompareValues(const Variant& AValue1, const Variant& AValue2) {
  // AValue2 is not used: only the record value is tested, by the criteria's null rule, which
  // fcoSoftNull widens.
  return CriteriaItem()->ValueIsNull(AValue1);
}

String TvlFilterNullOperator::DisplayText() { return vlGetFilterResString(vlSFilterOperatorIsNull); }
Boolean TvlFilterNullOperator::IsNullOperator() { return true; }

Boolean TvlFilterNotNullOperator::CompareValues(const Variant& AValue1, const Variant& AValue2) {
  return !inherited::CompareValues(AValue1, AValue2);
}

String TvlFilterNotNullOperator::DisplayText() { return vlGetFilterResString(vlSFilterOperatorIsNotNull); }
// With a Null leaf value, the filter text reads "F <> NULL".
String TvlFilterNotNullOperator::FilterText() { return u"<>"; }

// --- Dates ---------------------------------------------------------------------------------

String TvlFilterDateOperator::ExpressionText(const Variant& Value) {
  String F = FieldName();
  String Text;
  // A zero bound leaves that side open. The interval is half-open, from D1 inclusive to D2
  // exclusive. Example: Today gives "(F >= day T) AND (F < day T + 1)".
  if (FDate1 != 0) Text = u"(" + F + u" >= " + ValueToFilterText(VarFromDateTime(FDate1)) + u")";
  if (FDate2 != 0) {
    if (!Text.empty()) Text += u" AND ";
    Text += u"(" + F + u" < " + ValueToFilterText(VarFromDateTime(FDate2)) + u")";
  }
  return Text;
}

// Date operators carry no value to show; the caption is the operator's text alone.
void TvlFilterDateOperator::AdjustDisplayValue(String& DisplayValue) { DisplayValue.clear(); }

// Runs from CheckChanged after each effective change, so the bounds follow the clock at the last
// change or Refresh, not at the moment of matching.
void TvlFilterDateOperator::PrepareForFiltering() { PrepareForDate(vlNow()); }

void TvlFilterDateOperator::PrepareForDate(TDateTime AToday) {
  TDateTime T = vlDateOf(AToday);
  // T is today without its time, and W is the start of T's week by vlGetFirstWeekDay.
  ComputeDates(T, vlWeekStartDate(T), FDate1, FDate2);
}

void TvlFilterDateOperator::ComputeDates(TDateTime T, TDateTime W, TDateTime& D1, TDateTime& D2) {
  // The base leaves both ends open.
  D1 = 0;
  D2 = 0;
}

Boolean TvlFilterDateOperator::CompareValues(const Variant& AValue1, const Variant& AValue2) {
  // Null records fail before the date check.
  if (CriteriaItem()->ValueIsNull(AValue1)) return false;
  // Only a date lies in a date interval: a number or a text (that texts
  // order after every date would put each "in the future") never matches.
  if (!vlVarIsDateTime(AValue1)) return false;
  return (FDate1 == 0 || vlCompareVariants(AValue1, VarFromDateTime(FDate1)) >= 0) &&
         (FDate2 == 0 || vlCompareVariants(AValue1, VarFromDateTime(FDate2)) < 0);
}

String TvlFilterDateOperator::FilterText() { return DisplayText(); }
Boolean TvlFilterDateOperator::IsExpression() { return true; }

Integer TvlFilterLastNDaysOperator::DaySpan() { return 0; }

void TvlFilterLastNDaysOperator::ComputeDates(TDateTime T, TDateTime W, TDateTime& D1, TDateTime& D2) {
  // Example: 7 days with today = day 100. Including today gives D2 = 101 and D1 = 94, so days
  // 94..100; otherwise D2 = 100 and D1 = 93, so days 93..99.
  D2 = vlFilterDayRangesIncludeToday ? T + 1 : T;
  D1 = D2 - DaySpan();
}

Integer TvlFilterNextNDaysOperator::DaySpan() { return 0; }

void TvlFilterNextNDaysOperator::ComputeDates(TDateTime T, TDateTime W, TDateTime& D1, TDateTime& D2) {
  // Example: 7 days with today = day 100. Including today gives days 100..106; otherwise days
  // 101..107.
  D1 = vlFilterDayRangesIncludeToday ? T : T + 1;
  D2 = D1 + DaySpan();
}

#define VL_DATE_CAPTION(Name, Res) \
  String Name::DisplayText() { return vlGetFilterResString(Res); }
// From and To are evaluated with T as today and W as its week start; a 0 leaves that end open,
// which InPast uses for its start and InFuture for its end.
#define VL_DATE_INTERVAL(Name, From, To)                                                   \
  void Name::ComputeDates(TDateTime T, TDateTime W, TDateTime& D1, TDateTime& D2) {       \
    D1 = (From);                                                                           \
    D2 = (To);                                                                             \
  }
#define VL_DAY_SPAN(Name, N) \
  Integer Name::DaySpan() { return N; }

// Each interval runs from its first day to the day after its last. Yesterday is [T - 1, T),
// LastWeek is the seven days before W, and NextTwoWeeks is the two weeks after the current one.
VL_DATE_CAPTION(TvlFilterYesterdayOperator, vlSFilterOperatorYesterday)
VL_DATE_INTERVAL(TvlFilterYesterdayOperator, T - 1, T)
VL_DATE_CAPTION(TvlFilterTodayOperator, vlSFilterOperatorToday)
VL_DATE_INTERVAL(TvlFilterTodayOperator, T, T + 1)
VL_DATE_CAPTION(TvlFilterTomorrowOperator, vlSFilterOperatorTomorrow)
VL_DATE_INTERVAL(TvlFilterTomorrowOperator, T + 1, T + 2)
VL_DATE_CAPTION(TvlFilterLast7DaysOperator, vlSFilterOperatorLast7Days)
VL_DAY_SPAN(TvlFilterLast7DaysOperator, 7)
VL_DATE_CAPTION(TvlFilterLastWeekOperator, vlSFilterOperatorLastWeek)
VL_DATE_INTERVAL(TvlFilterLastWeekOperator, W - 7, W)
VL_DATE_CAPTION(TvlFilterLast14DaysOperator, vlSFilterOperatorLast14Days)
VL_DAY_SPAN(TvlFilterLast14DaysOperator, 14)
VL_DATE_CAPTION(TvlFilterLastTwoWeeksOperator, vlSFilterOperatorLastTwoWeeks)
VL_DATE_INTERVAL(TvlFilterLastTwoWeeksOperator, W - 14, W)
VL_DATE_CAPTION(TvlFilterLast30DaysOperator, vlSFilterOperatorLast30Days)
VL_DAY_SPAN(TvlFilterLast30DaysOperator, 30)
VL_DATE_CAPTION(TvlFilterLastMonthOperator, vlSFilterOperatorLastMonth)
VL_DATE_INTERVAL(TvlFilterLastMonthOperator, FirstOfMonth(T, -1), FirstOfMonth(T, 0))
VL_DATE_CAPTION(TvlFilterLastYearOperator, vlSFilterOperatorLastYear)
VL_DATE_INTERVAL(TvlFilterLastYearOperator, FirstOfYear(T, -1), FirstOfYear(T, 0))
VL_DATE_CAPTION(TvlFilterInPastOperator, vlSFilterOperatorPast)
VL_DATE_INTERVAL(TvlFilterInPastOperator, 0, T)
VL_DATE_CAPTION(TvlFilterThisWeekOperator, vlSFilterOperatorThisWeek)
VL_DATE_INTERVAL(TvlFilterThisWeekOperator, W, W + 7)
VL_DATE_CAPTION(TvlFilterThisMonthOperator, vlSFilterOperatorThisMonth)
VL_DATE_INTERVAL(TvlFilterThisMonthOperator, FirstOfMonth(T, 0), FirstOfMonth(T, 1))
VL_DATE_CAPTION(TvlFilterThisYearOperator, vlSFilterOperatorThisYear)
VL_DATE_INTERVAL(TvlFilterThisYearOperator, FirstOfYear(T, 0), FirstOfYear(T, 1))
VL_DATE_CAPTION(TvlFilterNext7DaysOperator, vlSFilterOperatorNext7Days)
VL_DAY_SPAN(TvlFilterNext7DaysOperator, 7)
VL_DATE_CAPTION(TvlFilterNextWeekOperator, vlSFilterOperatorNextWeek)
VL_DATE_INTERVAL(TvlFilterNextWeekOperator, W + 7, W + 14)
VL_DATE_CAPTION(TvlFilterNext14DaysOperator, vlSFilterOperatorNext14Days)
VL_DAY_SPAN(TvlFilterNext14DaysOperator, 14)
VL_DATE_CAPTION(TvlFilterNextTwoWeeksOperator, vlSFilterOperatorNextTwoWeeks)
VL_DATE_INTERVAL(TvlFilterNextTwoWeeksOperator, W + 7, W + 21)
VL_DATE_CAPTION(TvlFilterNext30DaysOperator, vlSFilterOperatorNext30Days)
VL_DAY_SPAN(TvlFilterNext30DaysOperator, 30)
VL_DATE_CAPTION(TvlFilterNextMonthOperator, vlSFilterOperatorNextMonth)
VL_DATE_INTERVAL(TvlFilterNextMonthOperator, FirstOfMonth(T, 1), FirstOfMonth(T, 2))
VL_DATE_CAPTION(TvlFilterNextYearOperator, vlSFilterOperatorNextYear)
VL_DATE_INTERVAL(TvlFilterNextYearOperator, FirstOfYear(T, 1), FirstOfYear(T, 2))
VL_DATE_CAPTION(TvlFilterInFutureOperator, vlSFilterOperatorFuture)
VL_DATE_INTERVAL(TvlFilterInFutureOperator, T + 1, 0)

#undef VL_DATE_CAPTION
#undef VL_DATE_INTERVAL
#undef VL_DAY_SPAN

// --- Nodes ----------------------------------------------------------------------------------

void TvlCustomFilterCriteriaItem::NotifyChanged() {
  // A node not yet linked into a tree has no criteria and changes silently.
  if (TvlFilterCriteria* C = Criteria()) C->Changed();
}

// The chain ends at the root, whose FCriteria is set by TvlFilterCriteria::Create.
TvlFilterCriteria* TvlCustomFilterCriteriaItem::GetCriteria() { return FParent ? FParent->Criteria() : nullptr; }
Boolean TvlCustomFilterCriteriaItem::IsGroup() { return false; }
void TvlCustomFilterCriteriaItem::LoadData(TStream* AStream) {}
void TvlCustomFilterCriteriaItem::SaveData(TStream* AStream) {}
Boolean TvlCustomFilterCriteriaItem::IsEmpty() { AbstractError(); }

void TvlCustomFilterCriteriaItem::BeforeDestruction() {
  inherited::BeforeDestruction();
  // Freeing a linked node unlinks it from its parent, which signals a change. Callers therefore
  // just Free nodes, and a parent's Destroy loop depends on this.
  if (FParent) FParent->RemoveItem(this);
}

TvlFilterCriteria* TvlFilterCriteriaItemList::GetCriteria() {
  return FParent ? FParent->Criteria() : FCriteria;
}

Boolean TvlFilterCriteriaItemList::IsGroup() { return true; }
Boolean TvlFilterCriteriaItemList::IsEmpty() { return Count() == 0; }

void TvlFilterCriteriaItemList::RemoveItem(TvlCustomFilterCriteriaItem* AItem) {
  // A node not in the list is left alone and no signal is sent.
  if (FItems->Remove(AItem) < 0) return;
  AItem->FParent = nullptr;
  NotifyChanged();
}

void TvlFilterCriteriaItemList::Create(TvlFilterCriteriaItemList* AOwner,
                                       TvlFilterBoolOperatorKind ABoolOperatorKind) {
  inherited::Create();
  FParent = AOwner;
  FBoolOperatorKind = ABoolOperatorKind;
  FItems = New<TList>();
}

void TvlFilterCriteriaItemList::Destroy() {
  if (FItems)
    while (FItems->Count() > 0) Free(static_cast<TObject*>(FItems->Items(FItems->Count() - 1)));
  FreeAndNil(FItems);
  inherited::Destroy();
}

void TvlFilterCriteriaItemList::Append(TvlCustomFilterCriteriaItem* AItem) {
  // Does not set FParent. AddItem and AddItemList create the node with this list as owner, and
  // RemoveItemByItemLink sets it before moving a node.
  FItems->Add(AItem);
  NotifyChanged();
}

TvlFilterCriteriaItem* TvlFilterCriteriaItemList::AddItem(TObject* AItemLink, TvlFilterOperatorKind AOperatorKind,
                                                          const String& ADisplayValue, const Variant& AValue) {
  // The class comes from the criteria, so a descendant can supply its own leaf type. Create takes
  // the value before the display value, unlike this method's parameters.
  TvlFilterCriteriaItem* Item =
      CreateFrom(Criteria()->CriteriaItemClass(), &TvlFilterCriteriaItem::Create, this, AItemLink, AOperatorKind,
                 AValue, ADisplayValue);
  Append(Item);
  return Item;
}

TvlFilterCriteriaItemList* TvlFilterCriteriaItemList::AddItemList(TvlFilterBoolOperatorKind ABoolOperatorKind) {
  TvlFilterCriteriaItemList* List =
      CreateFrom(Criteria()->ItemListClass(), &TvlFilterCriteriaItemList::Create, this, ABoolOperatorKind);
  Append(List);
  return List;
}

void TvlFilterCriteriaItemList::Clear() {
  TvlFilterCriteria* C = Criteria();
  // One change signal for the whole removal.
  C->BeginUpdate();
  Finally End([&] { C->EndUpdate(); });
  while (Count() > 0) Free(Items(Count() - 1));
}

void TvlFilterCriteriaItemList::SetBoolOperatorKind(TvlFilterBoolOperatorKind Value) {
  if (FBoolOperatorKind == Value) return;
  FBoolOperatorKind = Value;
  NotifyChanged();
}

Integer TvlFilterCriteriaItemList::Count() const { return FItems->Count(); }

TvlCustomFilterCriteriaItem* TvlFilterCriteriaItemList::Items(Integer Index) const {
  // Out of range gives nullptr instead of raising.
  if (Index < 0 || Index >= Count()) return nullptr;
  return static_cast<TvlCustomFilterCriteriaItem*>(FItems->Items(Index));
}

void TvlFilterCriteriaItemList::SaveData(TStream* AStream) {
  // The layout is a byte for the bool kind, the child count, then for each child an is-group flag
  // followed by its own data. LoadData and ReadChildren read in the same order.
  vlStreamWriteByte(AStream, FBoolOperatorKind);
  vlStreamWriteInteger(AStream, Count());
  for (Integer I = 0; I < Count(); ++I) {
    vlStreamWriteBoolean(AStream, Items(I)->IsGroup());
    Items(I)->SaveData(AStream);
  }
}

void TvlFilterCriteriaItemList::LoadData(TStream* AStream) {
  Byte Kind = vlStreamGetByte(AStream);
  // Bytes beyond fboNotOr are treated as damage.
  if (Kind > fboNotOr) StreamReadError();
  SetBoolOperatorKind(static_cast<TvlFilterBoolOperatorKind>(Kind));
  Integer N = vlStreamGetInteger(AStream);
  // ReadChildren checks the count against the bytes left and the nesting depth.
  Criteria()->ReadChildren(this, N, AStream);
}

// --- Leaves -----------------------------------------------------------------------------------

Boolean TvlFilterCriteriaItem::IsGroup() { return false; }
// A leaf without a link is empty, so ReadChildren drops leaves whose link could not be resolved.
Boolean TvlFilterCriteriaItem::IsEmpty() { return GetItemLink() == nullptr; }

void TvlFilterCriteriaItem::Destroy() {
  FreeAndNil(FOperator);
  inherited::Destroy();
}

Variant TvlFilterCriteriaItem::GetRecordValue(Pointer AData) { AbstractError(); }

String TvlFilterCriteriaItem::GetDisplayValueText() {
  String Text = FDisplayValue;
  // The operator adjusts a copy; FDisplayValue keeps the text as given.
  FOperator->AdjustDisplayValue(Text);
  return Text;
}

String TvlFilterCriteriaItem::GetValueText(Boolean ACaption) {
  // Captions use the adjusted display value; filter texts use the value as the operator renders
  // it.
  return ACaption ? GetDisplayValueText() : FOperator->ValueToFilterText(FValue);
}

String TvlFilterCriteriaItem::GetFieldCaption() { AbstractError(); }
String TvlFilterCriteriaItem::GetFieldName() { AbstractError(); }

TvlFilterOperatorClass TvlFilterCriteriaItem::GetFilterOperatorClass() {
  if (ValueIsNull(FValue)) {
    // With a Null value, = and LIKE become an is-null test, and <> and NOT LIKE an is-not-null
    // test; other kinds keep their class. ValueIsNull follows the criteria's rule, so fcoSoftNull
    // changes which values count.
    if (FOperatorKind == foEqual || FOperatorKind == foLike) return ClassOf<TvlFilterNullOperator>();
    if (FOperatorKind == foNotEqual || FOperatorKind == foNotLike) return ClassOf<TvlFilterNotNullOperator>();
  }
  return KindClass(FOperatorKind);
}

TObject* TvlFilterCriteriaItem::GetItemLink() { return FItemLink; }
void TvlFilterCriteriaItem::SetItemLink(TObject* Value) { FItemLink = Value; }

void TvlFilterCriteriaItem::RebuildOperator() {
  // Create builds the first operator before the leaf is in any list, so only later rebuilds
  // signal.
  Boolean Existed = FOperator != nullptr;
  FreeAndNil(FOperator);
  // The new operator's date bounds are zero until PrepareForFiltering runs from CheckChanged.
  FOperator = CreateFrom(GetFilterOperatorClass(), &TvlFilterOperator::Create, this);
  if (Existed) NotifyChanged();
}

void TvlFilterCriteriaItem::Create(TvlFilterCriteriaItemList* AOwner, TObject* AItemLink,
                                   TvlFilterOperatorKind AOperatorKind, const Variant& AValue,
                                   const String& ADisplayValue) {
  inherited::Create();
  FParent = AOwner;
  SetItemLink(AItemLink);
  FOperatorKind = AOperatorKind;
  FValue = AValue;
  FDisplayValue = ADisplayValue;
  RebuildOperator();
  // Runs after the operator exists because it tests the operator's class; an is-null leaf with no
  // display text gets the localised blank caption.
  ApplyBlankRule();
}

Boolean TvlFilterCriteriaItem::ValueIsNull(const Variant& AValue) { return Criteria()->ValueIsNull(AValue); }

void TvlFilterCriteriaItem::ApplyBlankRule() {
  if (FDisplayValue.empty() && Is<TvlFilterNullOperator>(FOperator))
    FDisplayValue = vlGetFilterResString(vlSFilterBlankCaption);
}

void TvlFilterCriteriaItem::SetDisplayValue(const String& Value) {
  if (FDisplayValue == Value) return;
  FDisplayValue = Value;
  NotifyChanged();
}

void TvlFilterCriteriaItem::SetOperatorKind(TvlFilterOperatorKind Value) {
  if (FOperatorKind == Value) return;
  FOperatorKind = Value;
  RebuildOperator();
}

void TvlFilterCriteriaItem::SetValue(const Variant& Value) {
  // A value that vlCompareVariants orders as equal keeps the old value and operator.
  if (vlCompareVariants(FValue, Value) == 0) return;
  FValue = Value;
  RebuildOperator();
}

void TvlFilterCriteriaItem::SaveData(TStream* AStream) {
  TvlFilterCriteria* C = Criteria();
  // The item layout is signature, kind byte, display value, link ID, link name (from version 3
  // on), then the value variant.
  nbWriteUnicodeSignature(AStream);
  vlStreamWriteByte(AStream, FOperatorKind);
  vlStreamWriteWideString(AStream, FDisplayValue);
  vlStreamWriteInteger(AStream, C->ItemLinkToID(GetItemLink()));
  // SavedVersion is the version WriteData chose for this write, so a lower requested version omits
  // names.
  if (C->SavedVersion() > 2) vlStreamWriteWideString(AStream, C->ItemLinkToName(GetItemLink()));
  vlStreamWriteVariant(AStream, FValue);
}

void TvlFilterCriteriaItem::LoadData(TStream* AStream) {
  TvlFilterCriteria* C = Criteria();
  // The signature tells whether the item's texts were written wide; older streams hold ANSI texts.
  Boolean Unicode = nbReadStreamSignature(AStream);
  Byte Kind = vlStreamGetByte(AStream);
  if (Kind >= vlFilterOperatorKindCount) StreamReadError();
  // Setters signal changes, but ReadData holds an update open, so the whole load ends in one
  // signal.
  SetOperatorKind(static_cast<TvlFilterOperatorKind>(Kind));
  SetDisplayValue(ReadCountedText(AStream, Unicode));
  Integer ID = vlStreamGetInteger(AStream);
  // Streams before version 3 carry no name.
  String Name = C->LoadedVersion() >= 3 ? ReadCountedText(AStream, Unicode) : String();
  SetValue(vlStreamGetVariant(AStream));
  TObject* Link = nullptr;
  if (!Name.empty()) {
    // A name wins over the ID. Example: a stored name "Price" with ID 3, and no link of that name.
    // The link with ID 3 is taken only if it has no name; otherwise the leaf stays empty and is
    // dropped.
    Link = C->NameToItemLink(Name);
    if (!Link) {
      // An item that has a name must match by name.
      Link = C->IDToItemLink(ID);
      if (Link && !C->ItemLinkToName(Link).empty()) Link = nullptr;
    }
  } else {
    Link = C->IDToItemLink(ID);
  }
  SetItemLink(Link);
  // The operator may have changed kind during the load, so the blank caption is applied again.
  ApplyBlankRule();
}

// --- Value lists ------------------------------------------------------------------------------

Integer TvlFilterValueList::CompareItems(const TvlFilterValueItem& A, const TvlFilterValueItem& B) {
  // Compares display text first, upper-cased for case-insensitive criteria, then prepared values;
  // without FSortByDisplayText only values count.
  if (FSortByDisplayText) {
    Integer R;
    if (FCriteria->Options().Contains(fcoCaseInsensitive))
      R = AnsiCompareStr(AnsiUpperCase(A.DisplayText), AnsiUpperCase(B.DisplayText));
    else
      R = AnsiCompareStr(A.DisplayText, B.DisplayText);
    if (R != 0) return R;
  }
  return vlCompareVariants(FCriteria->PrepareCompareValue(A.Value), FCriteria->PrepareCompareValue(B.Value));
}

Integer TvlFilterValueList::CompareItemWith(Integer AIndex, const Variant& AValue, const String& ADisplayText) {
  // The probe is a temporary item; its kind plays no part in the comparison.
  return CompareItems(FItems[AIndex], TvlFilterValueItem{fviValue, AValue, ADisplayText});
}

void TvlFilterValueList::Create(TvlFilterCriteria* ACriteria) {
  inherited::Create();
  FCriteria = ACriteria;
}

void TvlFilterValueList::Destroy() {
  Clear();
  inherited::Destroy();
}

// 0 means no limit.
Integer TvlFilterValueList::MaxCount() const { return FCriteria->MaxValueListCount(); }

void TvlFilterValueList::Add(TvlFilterValueItemKind AKind, const Variant& AValue, const String& ADisplayText,
                             Boolean AIsSorted) {
  TvlFilterValueItem Item{AKind, AValue, ADisplayText};
  if (AKind == fviMRU) {
    // The separator under the MRU entries at the top; a separator further
    // down (the grid's, under its date entries) is not it.
    Integer Sep = GetMRUSeparatorIndex();
    // GetMRUSeparatorIndex answers -1 when item 0 is the separator itself (no MRU entries yet), so
    // that case is caught here.
    if (Sep < 0 && Count() > 0 && FItems[0].Kind == fviMRUSeparator) Sep = 0;
    if (Sep < 0) {
      FItems.insert(FItems.begin(), TvlFilterValueItem{fviMRUSeparator, Null(), String()});
      Sep = 0;
    }
    // Inserting at the separator's index puts the new entry last among the MRU entries: [M1, Sep,
    // ...] becomes [M1, M2, Sep, ...].
    FItems.insert(FItems.begin() + Sep, std::move(Item));
  } else if (AKind == fviValue) {
    if (AIsSorted) {
      // The caller guarantees order and distinctness, so there is no limit or duplicate check.
      FItems.push_back(std::move(Item));
      return;
    }
    // A full list drops further values silently.
    if (MaxCount() != 0 && Count() >= MaxCount()) return;
    Integer Index;
    // A value already present is not added again; otherwise Find's index keeps the value range
    // sorted.
    if (!Find(AValue, ADisplayText, Index)) FItems.insert(FItems.begin() + Index, std::move(Item));
  } else {
    // Other kinds go just before the first value entry, after any existing special entries.
    FItems.insert(FItems.begin() + GetStartValueIndex(), std::move(Item));
  }
}

// Maps a double to an unsigned key whose order is the numeric order: negatives get all bits
// inverted, and others get the sign bit set. Example: 1.0 gives 0xBFF0..., and -1.0 gives
// 0x400F..., so the keys also put -1 below 1.
UInt64 vlFloatOrderKey(Double V) {
  // NaN gets key 0, the lowest of all keys.
  if (std::isnan(V)) return 0;
  // -0 becomes +0, so both share one key.
  if (V == 0) V = 0;
  UInt64 B;
  std::memcpy(&B, &V, sizeof B);
  return (B >> 63) ? ~B : B | (UInt64(1) << 63);
}

namespace {

// Hands the collector the order keys of values that are all of an integer
// kind, or all floats, dates or currencies (as the criteria's
// PrepareCompareValue gives them: currencies as doubles), a chunk at a
// time, each value's index its record; False for any other mix.
// AValueAt(i) gives value i.
template <class F>
Boolean CollectNumberOrderKeys(size_t N, F AValueAt, TvlFirstKeyCollector& ACollector) {
  // Keys go to the collector in stack chunks of 1024.
  constexpr size_t kChunk = 1024;
  UInt64 Keys[kChunk];
  size_t Count = 0;
  Integer Kind = 0;  // 1 integers, 2 floats
  ACollector.Begin(N);
  for (size_t I = 0; I < N; ++I) {
    const Variant& V = AValueAt(I);
    Integer K;
    switch (VarType(V)) {
      case varSmallint:
      case varInteger:
      case varShortInt:
      case varByte:
      case varWord:
      case varLongWord:
      case varInt64:
        K = 1;
        Keys[Count] = vlIntegerOrderKey(V.AsInt64());
        break;
      case varBoolean:
        K = 1;
        // True is taken as -1 and False as 0.
        Keys[Count] = vlIntegerOrderKey(V.AsBoolean() ? -1 : 0);
        break;
      case varSingle:
      case varDouble:
      case varDate:
      case varCurrency:
        K = 2;
        Keys[Count] = vlFloatOrderKey(V.AsDouble());
        break;
      default:
        return false;
    }
    // A mix of integer and float kinds ends the key path, and the caller falls back to the
    // comparison sort.
    if (Kind != 0 && K != Kind) return false;
    Kind = K;
    if (++Count == kChunk) {
      ACollector.Add(Keys, nullptr, Count);
      Count = 0;
    }
  }
  // Hands over the last chunk, which may be empty.
  ACollector.Add(Keys, nullptr, Count);
  return true;
}

}  // namespace

void TvlFilterValueList::AddValues(std::vector<TvlFilterValueItem>& AItems) {
  // The key path needs value order, so sorting by display text always takes the comparison path.
  if (!FSortByDisplayText &&
      CollectNumberOrderKeys(
          AItems.size(), [&](size_t I) -> const Variant& { return AItems[I].Value; }, FScratch.Collector)) {
    // Each candidate's value and text are taken (moved) once, when added.
    AddCollectedKeys(
        [](void* AContext, Integer AIndex) {
          return std::move((*static_cast<std::vector<TvlFilterValueItem>*>(AContext))[AIndex].Value);
        },
        [](void* AContext, Integer AIndex) {
          return std::move((*static_cast<std::vector<TvlFilterValueItem>*>(AContext))[AIndex].DisplayText);
        },
        &AItems);
    return;
  }
  std::vector<Variant> Values(AItems.size());
  // Values move out of AItems; the texts stay there and are read by index.
  for (size_t I = 0; I < AItems.size(); ++I) Values[I] = std::move(AItems[I].Value);
  AddValues(
      Values,
      [](void* AContext, Integer AIndex) { return (*static_cast<std::vector<TvlFilterValueItem>*>(AContext))[AIndex].DisplayText; },
      &AItems);
}

void TvlFilterValueList::AddValues(std::vector<Variant>& AValues, TValueTextFunc ATextOf, void* AContext) {
  // Order the candidates (ties by arrival), keep the first of each run of
  // equal ones, then, under a limit, the earliest arrivals only: exactly what
  // sorted insertion one by one keeps.
  const Integer N = static_cast<Integer>(AValues.size());
  const Boolean ByText = FSortByDisplayText;
  struct TContext {
    std::vector<Variant>* Values;
    TValueTextFunc TextOf;
    void* Context;
    std::vector<String> Display;
  } X{&AValues, ATextOf, AContext, {}};
  // Moves the value out, so each kept index must be read only once.
  auto ValueOf = [](void* C, Integer I) { return std::move((*static_cast<TContext*>(C)->Values)[I]); };
  auto TextOf = [](void* C, Integer I) {
    auto* T = static_cast<TContext*>(C);
    // When sorting by text, the texts were fetched once into Display; otherwise the caller's
    // function answers.
    return T->Display.empty() ? T->TextOf(T->Context, I) : T->Display[I];
  };
  if (!ByText &&
      CollectNumberOrderKeys(
          AValues.size(), [&](size_t I) -> const Variant& { return AValues[I]; }, FScratch.Collector)) {
    AddCollectedKeys(ValueOf, TextOf, &X);
    return;
  }
  if (ByText) {
    X.Display.resize(N);
    for (Integer I = 0; I < N; ++I) X.Display[I] = ATextOf(AContext, I);
  }
  const Boolean Upper = FCriteria->Options().Contains(fcoCaseInsensitive);
  std::vector<String> Texts;
  if (ByText) {
    Texts.resize(N);
    // Upper-cased once per candidate rather than once per comparison.
    for (Integer I = 0; I < N; ++I) Texts[I] = Upper ? AnsiUpperCase(X.Display[I]) : X.Display[I];
  }
  std::vector<Variant> Prepared(N);
  // Prepared once, the same way CompareItems prepares both sides.
  for (Integer I = 0; I < N; ++I) Prepared[I] = FCriteria->PrepareCompareValue(AValues[I]);
  auto Compare = [&](Integer A, Integer B) {
    if (ByText) {
      Integer R = AnsiCompareStr(Texts[A], Texts[B]);
      if (R != 0) return R;
    }
    return vlCompareVariants(Prepared[A], Prepared[B]);
  };
  std::vector<Integer> Order(N);
  std::iota(Order.begin(), Order.end(), 0);
  // stable_sort keeps arrival order among equal candidates, so the first of each run of equals is
  // the earliest arrival.
  std::stable_sort(Order.begin(), Order.end(), [&](Integer A, Integer B) { return Compare(A, B) < 0; });
  std::vector<Integer>& Kept = FScratch.Kept;
  Kept.clear();
  for (Integer I : Order)
    if (Kept.empty() || Compare(Kept.back(), I) != 0) Kept.push_back(I);
  AddFirstArrivals(Kept, ValueOf, TextOf, &X);
}

void TvlFilterValueList::AddCollectedKeys(TValueFunc AValueOf, TValueTextFunc ATextOf, void* AContext) {
  const TvlFirstKeyCollector& C = FScratch.Collector;
  // Finish fills Kept. Each kept entry is turned into a candidate index through Collector->Record
  // before its value and text are read.
  FScratch.Collector.Finish(FScratch.Kept);
  struct TByRecord {
    const TvlFirstKeyCollector* Collector;
    TValueFunc ValueOf;
    TValueTextFunc TextOf;
    void* Context;
  } X{&C, AValueOf, ATextOf, AContext};
  AddFirstArrivals(
      FScratch.Kept,
      [](void* A, Integer I) {
        auto* B = static_cast<TByRecord*>(A);
        return B->ValueOf(B->Context, B->Collector->Record(I));
      },
      [](void* A, Integer I) {
        auto* B = static_cast<TByRecord*>(A);
        return B->TextOf(B->Context, B->Collector->Record(I));
      },
      &X);
}

void TvlFilterValueList::AddFirstArrivals(const std::vector<Integer>& AKept, TValueFunc AValueOf,
                                          TValueTextFunc ATextOf, void* AContext) {
  // Entries already in the list (MRU entries included) win over new equal
  // values; a list without any has nothing to look up.
  const Boolean Lookup = GetMRUSeparatorIndex() >= 0 || GetStartValueIndex() < Count();
  // With no entries to collide with and no limit, Kept is already sorted and distinct, so
  // appending keeps the value range sorted.
  if (!Lookup && MaxCount() == 0) {
    FItems.reserve(FItems.size() + AKept.size());
    for (Integer I : AKept) FItems.push_back(TvlFilterValueItem{fviValue, AValueOf(AContext, I), ATextOf(AContext, I)});
    return;
  }
  std::vector<Integer>& Fresh = FScratch.Fresh;
  std::vector<Variant> Values;
  Values.reserve(AKept.size());
  Fresh.clear();
  for (Integer I : AKept) {
    Variant V = AValueOf(AContext, I);
    Integer Index;
    // Display text takes part in the lookup only when it takes part in the order.
    if (Lookup && Find(V, FSortByDisplayText ? ATextOf(AContext, I) : String(), Index)) continue;
    Fresh.push_back(I);
    Values.push_back(std::move(V));
  }
  if (MaxCount() != 0) {
    // Under a limit, the earliest arrivals only.
    const Integer Room = std::max(0, MaxCount() - Count());
    if (static_cast<Integer>(Fresh.size()) > Room) {
      std::vector<Integer> ByArrival = Fresh;
      // Keeps only the entries whose index is among the Room smallest, in their current order.
      // Example: Room 3 and Fresh [5, 2, 9, 1]: the three smallest are 1, 2 and 5, so Limit is 5
      // and Fresh becomes [5, 2, 1].
      std::nth_element(ByArrival.begin(), ByArrival.begin() + Room, ByArrival.end());
      // Room 0 gives Limit -1, which drops every candidate.
      const Integer Limit = Room > 0 ? *std::max_element(ByArrival.begin(), ByArrival.begin() + Room) : -1;
      size_t Out = 0;
      for (size_t K = 0; K < Fresh.size(); ++K)
        if (Fresh[K] <= Limit) {
          Fresh[Out] = Fresh[K];
          Values[Out++] = std::move(Values[K]);
        }
      Fresh.resize(Out);
      Values.resize(Out);
    }
  }
  // With no values yet, the fresh ones, still sorted, can simply be appended.
  if (GetStartValueIndex() == Count()) {
    FItems.reserve(FItems.size() + Fresh.size());
    for (size_t K = 0; K < Fresh.size(); ++K)
      FItems.push_back(TvlFilterValueItem{fviValue, std::move(Values[K]), ATextOf(AContext, Fresh[K])});
    return;
  }
  // Otherwise each value goes through Add to find its sorted position; Add repeats the limit and
  // duplicate checks.
  for (size_t K = 0; K < Fresh.size(); ++K) Add(fviValue, Values[K], ATextOf(AContext, Fresh[K]), false);
}

void TvlFilterValueList::InsertBeforeValues(std::vector<TvlFilterValueItem>& AItems) {
  // Moves the items in before the first value entry and empties AItems.
  FItems.insert(FItems.begin() + GetStartValueIndex(), std::make_move_iterator(AItems.begin()),
                std::make_move_iterator(AItems.end()));
  AItems.clear();
}

void TvlFilterValueList::Clear() { FItems.clear(); }

void TvlFilterValueList::Delete(Integer AIndex) { FItems.erase(FItems.begin() + AIndex); }

Boolean TvlFilterValueList::Find(const Variant& AValue, const String& ADisplayText, Integer& AIndex) {
  Integer Sep = GetMRUSeparatorIndex();
  // MRU entries are not sorted, so they are searched one by one; a Sep of -1 skips this loop.
  for (Integer I = 0; I < Sep; ++I)
    if (CompareItemWith(I, AValue, ADisplayText) == 0) {
      AIndex = I;
      return true;
    }
  struct TContext {
    TvlFilterValueList* List;
    const Variant* Value;
    const String* DisplayText;
  } Context{this, &AValue, &ADisplayText};
  // The value range is bisected; on a miss, AIndex is the insertion point within it.
  return vlFindSorted(
      GetStartValueIndex(), Count() - 1,
      [](void* C, Integer I) {
        auto* X = static_cast<TContext*>(C);
        return X->List->CompareItemWith(I, *X->Value, *X->DisplayText);
      },
      &Context, AIndex);
}

Integer TvlFilterValueList::GetIndexByCriteriaItem(TvlFilterCriteriaItem* ACriteriaItem) {
  // No leaf maps to the All entry, a Null = or <> leaf to Blanks or NonBlanks, an equal leaf to
  // its value's entry, and anything else to Custom.
  if (!ACriteriaItem) return FindItemByKind(fviAll);
  if (ACriteriaItem->ValueIsNull(ACriteriaItem->Value())) {
    if (ACriteriaItem->OperatorKind() == foEqual) return FindItemByKind(fviBlanks);
    if (ACriteriaItem->OperatorKind() == foNotEqual) return FindItemByKind(fviNonBlanks);
  }
  Integer Index;
  if (ACriteriaItem->OperatorKind() == foEqual &&
      Find(ACriteriaItem->Value(), ACriteriaItem->DisplayValue(), Index))
    return Index;
  return FindItemByKind(fviCustom);
}

Integer TvlFilterValueList::FindItemByKind(TvlFilterValueItemKind AKind, const Variant& AValue) {
  for (Integer I = 0; I < Count(); ++I)
    if (FItems[I].Kind == AKind && (VarIsNull(AValue) || vlVariantsEqual(FItems[I].Value, AValue))) return I;
  return -1;
}

Integer TvlFilterValueList::FindItemByKind(TvlFilterValueItemKind AKind) { return FindItemByKind(AKind, Null()); }

Integer TvlFilterValueList::FindItemByValue(const Variant& AValue) {
  Integer Index;
  return Find(AValue, RecordValueText(AValue), Index) ? Index : -1;
}

Integer TvlFilterValueList::GetStartValueIndex() const {
  for (Integer I = 0; I < Count(); ++I)
    if (FItems[I].Kind == fviValue) return I;
  return Count();
}

Integer TvlFilterValueList::GetMRUSeparatorIndex() const {
  // An MRU run must start at item 0 and end at the separator; anything else in between gives -1.
  if (Count() == 0 || FItems[0].Kind != fviMRU) return -1;
  for (Integer I = 0; I < Count(); ++I) {
    if (FItems[I].Kind == fviMRUSeparator) return I;
    if (FItems[I].Kind != fviMRU) return -1;
  }
  return -1;
}

// --- Criteria -----------------------------------------------------------------------------------

void TvlFilterCriteria::Create() {
  inherited::Create();
  // The root has no parent; setting FCriteria lets every node reach the criteria through its
  // parent chain.
  FRoot = CreateFrom(ItemListClass(), &TvlFilterCriteriaItemList::Create, nullptr, fboAnd);
  FRoot->FCriteria = this;
  FPercentWildcard = u'%';
  FUnderscoreWildcard = u'_';
  FSupportedLike = true;
  // Version 2 writes no item names; WriteData writes the -2 header and names only for versions
  // above 2.
  FVersion = 2;
  FGeneration = 1;
}

void TvlFilterCriteria::Destroy() {
  ++FLockCount;  // no change signals while the tree goes
  FreeAndNil(FRoot);
  inherited::Destroy();
}

void TvlFilterCriteria::CheckChanged() {
  // While locked, the pending flag waits; EndUpdate's call here delivers it.
  if (!FChanged || FLockCount != 0) return;
  FChanged = false;
  // Date bounds are recomputed before listeners hear of the change.
  PrepareOperators();
  FireChanged();
}

String TvlFilterCriteria::FormatBooleanValue(const Variant& Value) { return VarToStr(Value); }

String TvlFilterCriteria::FormatDateValue(const Variant& Value) {
  if (!FDateTimeFormat.empty()) return FormatDateTime(FDateTimeFormat, VarToDateTime(Value));
  return VarToStr(Value);
}

void TvlFilterCriteria::FormatFilterTextValue(TvlFilterCriteriaItem* AItem, const Variant& Value, String& Text) {}

String TvlFilterCriteria::GetFilterCaption() { return BuildFilterText(true); }

String TvlFilterCriteria::BuildGroupText(TvlFilterCriteriaItemList* AGroup, Boolean ACaption) {
  // NOT AND and NOT OR join children like AND and OR, and the whole group is negated below.
  Boolean IsAnd = AGroup->BoolOperatorKind() == fboAnd || AGroup->BoolOperatorKind() == fboNotAnd;
  String Word = IsAnd ? (ACaption ? vlGetFilterResString(vlSFilterAndCaption) : String(u"AND"))
                      : (ACaption ? vlGetFilterResString(vlSFilterOrCaption) : String(u"OR"));
  String Text;
  for (Integer I = 0; I < AGroup->Count(); ++I) {
    TvlCustomFilterCriteriaItem* Child = AGroup->Items(I);
    // Each child is parenthesised: "(A = 1) AND (B > 2)"; a NOT OR root gives "NOT ((A = 1) OR (B
    // > 2))".
    if (I > 0) Text += u" " + Word + u" ";
    Text += u"(";
    Text += Child->IsGroup() ? BuildGroupText(static_cast<TvlFilterCriteriaItemList*>(Child), ACaption)
                             : BuildItemText(static_cast<TvlFilterCriteriaItem*>(Child), ACaption);
    Text += u")";
  }
  if (AGroup->BoolOperatorKind() == fboNotAnd || AGroup->BoolOperatorKind() == fboNotOr)
    Text = (ACaption ? vlGetFilterResString(vlSFilterNotCaption) : String(u"NOT")) + u" (" + Text + u")";
  return Text;
}

String TvlFilterCriteria::BuildFilterText(Boolean ACaption) { return BuildGroupText(FRoot, ACaption); }

String TvlFilterCriteria::GetFilterText() { return BuildFilterText(false); }

Integer TvlFilterCriteria::ItemLinkToID(TObject* AItemLink) { AbstractError(); }
String TvlFilterCriteria::ItemLinkToName(TObject* AItemLink) { AbstractError(); }

TvlFilterCriteriaItemClass TvlFilterCriteria::CriteriaItemClass() { return ClassOf<TvlFilterCriteriaItem>(); }

TvlFilterCriteriaItemListClass TvlFilterCriteria::ItemListClass() { return ClassOf<TvlFilterCriteriaItemList>(); }

String TvlFilterCriteria::BuildItemText(TvlFilterCriteriaItem* AItem, Boolean ACaption) {
  // In filter text, an expression operator supplies the whole condition; captions always take
  // field, operator and value.
  if (!ACaption && AItem->Operator()->IsExpression()) return AItem->Operator()->ExpressionText(AItem->Value());
  String Text = ItemFieldText(AItem, ACaption) + u" " + ItemOperatorText(AItem, ACaption);
  String Value = ItemValueText(AItem, ACaption);
  // An empty value, as with date operators, adds no trailing space.
  if (!Value.empty()) Text += u" " + Value;
  return Text;
}

String TvlFilterCriteria::ItemFieldText(TvlFilterCriteriaItem* AItem, Boolean ACaption) {
  return ACaption ? AItem->GetFieldCaption() : AItem->GetFieldName();
}

String TvlFilterCriteria::ItemOperatorText(TvlFilterCriteriaItem* AItem, Boolean ACaption) {
  TvlFilterOperator* Op = AItem->Operator();
  // Captions show the description for operators that report IsDescription (BETWEEN and IN here) or
  // when fcoShowOperatorDescription is set; otherwise they show the filter word.
  if (ACaption && (Op->IsDescription() || FOptions.Contains(fcoShowOperatorDescription))) return Op->DisplayText();
  return Op->FilterText();
}

String TvlFilterCriteria::ItemValueText(TvlFilterCriteriaItem* AItem, Boolean ACaption) {
  return AItem->GetValueText(ACaption);
}

TObject* TvlFilterCriteria::IDToItemLink(Integer AID) { AbstractError(); }
TObject* TvlFilterCriteria::NameToItemLink(const String& AName) { AbstractError(); }

TvlFilterValueListClass TvlFilterCriteria::ValueListClass() { return ClassOf<TvlFilterValueList>(); }

namespace {

void PrepareGroup(TvlFilterCriteriaItemList* AGroup) {
  for (Integer I = 0; I < AGroup->Count(); ++I) {
    TvlCustomFilterCriteriaItem* Child = AGroup->Items(I);
    if (Child->IsGroup())
      PrepareGroup(static_cast<TvlFilterCriteriaItemList*>(Child));
    else
      static_cast<TvlFilterCriteriaItem*>(Child)->Operator()->PrepareForFiltering();
  }
}

void RebuildGroup(TvlFilterCriteriaItemList* AGroup) {
  for (Integer I = 0; I < AGroup->Count(); ++I) {
    TvlCustomFilterCriteriaItem* Child = AGroup->Items(I);
    if (Child->IsGroup())
      RebuildGroup(static_cast<TvlFilterCriteriaItemList*>(Child));
    else
      static_cast<TvlFilterCriteriaItem*>(Child)->RebuildOperator();
  }
}

TvlFilterCriteriaItem* FindInGroup(TvlFilterCriteriaItemList* AGroup, TObject* AItemLink) {
  for (Integer I = 0; I < AGroup->Count(); ++I) {
    TvlCustomFilterCriteriaItem* Child = AGroup->Items(I);
    if (Child->IsGroup()) {
      if (TvlFilterCriteriaItem* Found = FindInGroup(static_cast<TvlFilterCriteriaItemList*>(Child), AItemLink))
        return Found;
    } else if (static_cast<TvlFilterCriteriaItem*>(Child)->StoredItemLink() == AItemLink) {
      return static_cast<TvlFilterCriteriaItem*>(Child);
    }
  }
  return nullptr;
}

}  // namespace

void TvlFilterCriteria::PrepareOperators() { PrepareGroup(FRoot); }

Variant TvlFilterCriteria::PrepareCompareValue(const Variant& Value) {
  // Arrays are copied and prepared element by element, so BETWEEN and IN compare prepared bounds.
  if (VarIsArray(Value)) {
    Variant Result = Value;
    for (Integer I = ArrayLow(Value); I <= ArrayHigh(Value); ++I)
      Result.SetElement(I, PrepareCompareValue(Value.GetElement(I)));
    return Result;
  }
  // Currency becomes a double, and with fcoCaseInsensitive texts become upper case. Record and
  // leaf values both pass through here, so they meet in the same form.
  if (VarType(Value) == varCurrency) return Variant(Value.AsDouble());
  if (VarIsStr(Value) && FOptions.Contains(fcoCaseInsensitive)) return Variant(AnsiUpperCase(Value.AsString()));
  return Value;
}

void TvlFilterCriteria::SetFilterText(const String& Value) {}

void TvlFilterCriteria::FireChanged() {
  if (Assigned(FOnChanged)) FOnChanged(this);
}

void TvlFilterCriteria::Assign(TPersistent* Source) { Assign(Source, false); }

void TvlFilterCriteria::Assign(TPersistent* Source, Boolean AIgnoreItemNames) {
  auto* From = Is<TvlFilterCriteria>(Source) ? static_cast<TvlFilterCriteria*>(Source) : nullptr;
  if (!From) {
    inherited::Assign(Source);
    return;
  }
  // One change signal after all settings and items are copied.
  BeginUpdate();
  Finally End([&] { EndUpdate(); });
  SetDateTimeFormat(From->FDateTimeFormat);
  // These fields are copied without their setters, so they signal nothing themselves.
  FMaxValueListCount = From->FMaxValueListCount;
  SetOptions(From->FOptions);
  SetPercentWildcard(From->FPercentWildcard);
  FTranslateBetween = From->FTranslateBetween;
  FTranslateLike = From->FTranslateLike;
  FTranslateIn = From->FTranslateIn;
  FSupportedLike = From->FSupportedLike;
  SetUnderscoreWildcard(From->FUnderscoreWildcard);
  AssignItems(From, AIgnoreItemNames);
  // Events are copied last and the closing EndUpdate runs afterwards, so the signal reaches the
  // copied OnChanged.
  AssignEvents(From);
}

void TvlFilterCriteria::AssignEvents(TPersistent* Source) {
  if (auto* From = Is<TvlFilterCriteria>(Source) ? static_cast<TvlFilterCriteria*>(Source) : nullptr)
    FOnChanged = From->FOnChanged;
}

void TvlFilterCriteria::AssignItems(TvlFilterCriteria* Source, Boolean AIgnoreItemNames) {
  // Equal streams mean equal trees, so the copy is skipped.
  if (EqualItems(Source, AIgnoreItemNames)) return;
  BeginUpdate();
  Finally End([&] { EndUpdate(); });
  Clear();
  std::unique_ptr<TMemoryStream, TObjectFree> Stream(New<TMemoryStream>());
  Integer SourceVersion = Source->FVersion;
  // Ignoring names writes the source at version 2 or lower, so leaves resolve by ID only; Restore
  // puts the version back even if WriteData throws.
  if (AIgnoreItemNames) Source->FVersion = std::min(SourceVersion, 2);
  {
    Finally Restore([&] { Source->FVersion = SourceVersion; });
    // The target's version caps the written version.
    Source->WriteData(Stream.get(), FVersion);
  }
  Stream->SetPosition(0);
  ReadData(Stream.get());
}

TvlFilterCriteriaItem* TvlFilterCriteria::AddItem(TvlFilterCriteriaItemList* AParent, TObject* AItemLink,
                                                  TvlFilterOperatorKind AOperatorKind, const Variant& AValue,
                                                  const String& ADisplayValue) {
  // A nil parent means the root.
  return (AParent ? AParent : FRoot)->AddItem(AItemLink, AOperatorKind, ADisplayValue, AValue);
}

void TvlFilterCriteria::Changed() {
  // The generation rises even while locked, so MatchItem re-prepares leaf values before the next
  // match.
  ++FGeneration;
  FChanged = true;
  CheckChanged();
}

TvlFilterCriteriaItem* TvlFilterCriteria::FindItemByItemLink(TObject* AItemLink) {
  return FindInGroup(FRoot, AItemLink);
}

Boolean TvlFilterCriteria::IsEmpty() { return FRoot->Count() == 0; }

void TvlFilterCriteria::LoadFromStream(TStream* AStream) {
  BeginUpdate();
  Finally End([&] { EndUpdate(); });
  // Component streaming goes through a wrapper whose published Filter property reads into this
  // criteria.
  std::unique_ptr<TFilterWrapper, TObjectFree> Wrapper(New<TFilterWrapper>(nullptr));
  Wrapper->SetFilter(this);
  ReadComponentFromStream(AStream, Wrapper.get());
}

void TvlFilterCriteria::RestoreDefaults() {
  BeginUpdate();
  Finally End([&] { EndUpdate(); });
  SetOptions(TvlFilterCriteriaOptions());
  SetPercentWildcard(u'%');
  FSupportedLike = true;
  FTranslateBetween = false;
  FTranslateIn = false;
  FTranslateLike = false;
  SetUnderscoreWildcard(u'_');
}

void TvlFilterCriteria::SaveToStream(TStream* AStream) {
  // HasStoredItems answers true while this flag is set.
  FSavingToStream = true;
  Finally Reset([&] { FSavingToStream = false; });
  std::unique_ptr<TFilterWrapper, TObjectFree> Wrapper(New<TFilterWrapper>(nullptr));
  Wrapper->SetFilter(this);
  WriteComponentToStream(AStream, Wrapper.get());
}

Boolean TvlFilterCriteria::ValueIsNull(const Variant& AValue) {
  // With fcoSoftNull the test is vlIsSoftNullVariant; otherwise only Null counts.
  return FOptions.Contains(fcoSoftNull) ? vlIsSoftNullVariant(AValue) : VarIsNull(AValue);
}

void TvlFilterCriteria::ReadData(TStream* AStream) {
  BeginUpdate();
  Finally End([&] { EndUpdate(); });
  Clear();
  // A first integer of -1 starts a version-2 tree, and -2 a version-3 tree with names. Any other
  // value marks a version-1 stream and is already the root's child count.
  Integer ID = vlStreamGetInteger(AStream);
  // The depth counts only this read's nesting.
  FReadDepth = 0;
  if (ID == -1 || ID == -2) {
    FLoadedVersion = ID == -1 ? 2 : 3;
    FRoot->LoadData(AStream);
  } else {
    FLoadedVersion = 1;
    ReadChildren(FRoot, ID, AStream);
  }
}

void TvlFilterCriteria::ReadChildren(TvlFilterCriteriaItemList* AGroup, Integer ACount, TStream* AStream) {
  // Every child takes at least its is-group byte and one more: a count the
  // stream cannot hold is damage, not a reason to loop.
  if (ACount < 0 || ACount > BytesLeft(AStream) / 2) StreamReadError();
  // Example for the check above: 10 bytes left allow 5 children, so a count of 6 raises. Each
  // nested group adds a level, and level 65 raises.
  if (++FReadDepth > kMaxReadDepth) StreamReadError();
  Finally Up([&] { --FReadDepth; });
  for (Integer I = 0; I < ACount; ++I) {
    Boolean IsGroup = vlStreamGetBoolean(AStream);
    // Groups start as AND and leaves as empty equal tests; LoadData then sets the streamed kind,
    // value and link.
    TvlCustomFilterCriteriaItem* Node =
        IsGroup ? static_cast<TvlCustomFilterCriteriaItem*>(AGroup->AddItemList(fboAnd))
                : AGroup->AddItem(nullptr, foEqual, String(), Null());
    // A node left empty (unresolved link, no children, or damaged) is dropped.
    Finally Drop([&] {
      // Also runs when LoadData throws, before the exception goes on; Free unlinks the node from
      // AGroup.
      if (Node->IsEmpty()) Free(Node);
    });
    Node->LoadData(AStream);
  }
}

void TvlFilterCriteria::WriteData(TStream* AStream, Integer AVersion) {
  // A nonzero lower request wins; 0 or a higher request gives FVersion. Example: FVersion 3 with
  // AVersion 2 gives 2 and a -1 header, so no names are written.
  FSavedVersion = AVersion != 0 && AVersion < FVersion ? AVersion : FVersion;
  vlStreamWriteInteger(AStream, FSavedVersion > 2 ? -2 : -1);
  FRoot->SaveData(AStream);
}

void TvlFilterCriteria::BeginUpdate() { ++FLockCount; }

void TvlFilterCriteria::EndUpdate() {
  // Never drops below 0, and still checks for a pending change.
  if (FLockCount > 0) --FLockCount;
  CheckChanged();
}

void TvlFilterCriteria::CancelUpdate() {
  // A pending change stays pending; it fires at the next EndUpdate or Changed.
  if (FLockCount > 0) --FLockCount;
}

void TvlFilterCriteria::Clear() {
  BeginUpdate();
  Finally End([&] { EndUpdate(); });
  while (FRoot->Count() > 0) Free(FRoot->Items(FRoot->Count() - 1));
  // An emptied criteria also resets the root to AND, the state HasStoredItems treats as nothing to
  // store.
  FRoot->SetBoolOperatorKind(fboAnd);
}

void TvlFilterCriteria::RemoveItemByItemLink(TObject* AItemLink) {
  BeginUpdate();
  Boolean Removed = false;
  // When nothing was removed, CancelUpdate runs, so a search that found nothing sends no signal.
  Finally End([&] {
    if (Removed)
      EndUpdate();
    else
      CancelUpdate();
  });
  // Searches from the root after each removal, since the tree changes under it.
  while (TvlFilterCriteriaItem* Item = FindItemByItemLink(AItemLink)) {
    TvlFilterCriteriaItemList* P = Item->Parent();
    Free(Item);
    Removed = true;
    if (P == FRoot) continue;
    if (P->Count() == 0) {
      // Empty groups are freed upward until the root or a group that still has children. Example:
      // root [A, ((C))] without C frees both inner groups and leaves [A].
      while (P != FRoot && P->Count() == 0) {
        TvlFilterCriteriaItemList* Up = P->Parent();
        Free(P);
        P = Up;
      }
    } else if (P->Count() == 1) {
      // A group left with one child is dissolved: the child moves to the end of the outer group's
      // list, and the group is freed. Example: root [A, (B OR C)] without C becomes [A, B].
      TvlFilterCriteriaItemList* Outer = P->Parent();
      TvlCustomFilterCriteriaItem* Last = P->Items(0);
      P->RemoveItem(Last);
      Outer->RemoveItem(P);
      // Append does not set FParent, so it is set here.
      Last->FParent = Outer;
      Outer->Append(Last);
      // P is detached and empty, so freeing it touches nothing else.
      Free(P);
    }
  }
}

void TvlFilterCriteria::Refresh() {
  BeginUpdate();
  Finally End([&] { EndUpdate(); });
  // Builds a new operator for every leaf, for instance after an option changes which class
  // GetFilterOperatorClass picks; all of it sends one signal.
  RebuildGroup(FRoot);
}

Boolean TvlFilterCriteria::EqualItems(TvlFilterCriteria* AOther, Boolean AIgnoreItemNames) {
  // Both sides are written at the lower version, capped at 2 when names are ignored; WriteData
  // also leaves FSavedVersion at that version on both.
  Integer Version = std::min(FVersion, AOther->FVersion);
  Version = std::min(Version, AIgnoreItemNames ? 2 : 3);
  std::unique_ptr<TMemoryStream, TObjectFree> Mine(New<TMemoryStream>());
  std::unique_ptr<TMemoryStream, TObjectFree> Theirs(New<TMemoryStream>());
  WriteData(Mine.get(), Version);
  AOther->WriteData(Theirs.get(), Version);
  return Mine->Size() == Theirs->Size() &&
         std::equal(static_cast<const Byte*>(Mine->Memory()), static_cast<const Byte*>(Mine->Memory()) + Mine->Size(),
                    static_cast<const Byte*>(Theirs->Memory()));
}

Boolean TvlFilterCriteria::MatchItem(TvlFilterCriteriaItem* AItem, Pointer AData) {
  try {
    // The record value is prepared like the leaf value, so both compare in one form.
    Variant V = PrepareCompareValue(AItem->GetRecordValue(AData));
    TvlFilterOperator* Op = AItem->Operator();
    // With fcoIgnoreNull, a null record fails every operator except the is-null ones.
    if (FOptions.Contains(fcoIgnoreNull) && !Op->IsNullOperator() && ValueIsNull(V)) return false;
    // The prepared leaf value is cached per generation; any change bumps FGeneration and forces a
    // refresh here.
    if (AItem->FPreparedGeneration != FGeneration) {
      AItem->FPreparedValue = PrepareCompareValue(AItem->Value());
      AItem->FPreparedGeneration = FGeneration;
    }
    return Op->CompareValues(V, AItem->FPreparedValue);
  } catch (const EVariantError&) {
    // Variant conversion errors count as no match with fcoSoftCompare and are passed on otherwise.
    if (FOptions.Contains(fcoSoftCompare)) return false;
    throw;
  }
}

Boolean TvlFilterCriteria::MatchGroup(TvlFilterCriteriaItemList* AGroup, Pointer AData) {
  Boolean Result = true;
  TvlFilterBoolOperatorKind Kind = AGroup->BoolOperatorKind();
  for (Integer I = 0; I < AGroup->Count(); ++I) {
    TvlCustomFilterCriteriaItem* Child = AGroup->Items(I);
    Boolean C = Child->IsGroup() ? MatchGroup(static_cast<TvlFilterCriteriaItemList*>(Child), AData)
                                 : MatchItem(static_cast<TvlFilterCriteriaItem*>(Child), AData);
    if (I == 0) {
      // NOT AND is !a || !b and NOT OR is !a && !b, so the first child is negated for both, and
      // later children fold in as below. An empty group matches under every kind.
      Result = (Kind == fboAnd || Kind == fboOr) ? C : !C;
      continue;
    }
    switch (Kind) {
      case fboAnd: Result = Result && C; break;
      case fboOr: Result = Result || C; break;
      case fboNotAnd: Result = Result || !C; break;
      case fboNotOr: Result = Result && !C; break;
    }
  }
  return Result;
}

Boolean TvlFilterCriteria::MatchRecord(Pointer AData) { return MatchGroup(FRoot, AData); }

// MatchItem of a LIKE leaf and a text record value T: PrepareCompareValue
// leaves T as it is, or upper-cases it with fcoCaseInsensitive (one code
// unit for one, so it is empty exactly when T is), and the operator matches
// that against the leaf's prepared value as a text; Null and, with
// fcoSoftNull, an empty text fail under fcoIgnoreNull and match as an empty
// text otherwise. An equal leaf compares the two texts unit by unit (as
// vlVariantsEqual does two texts); Null equals no text.
Boolean TvlFilterCriteria::PreparePlainTextConditions(std::vector<TvlPlainTextCondition>& AConditions) {
  AConditions.clear();
  // An empty filter has no conditions to run.
  if (FRoot->Count() == 0) return false;
  // Only a flat AND of leaves, or a single leaf under OR, reduces to a list of plain text
  // conditions.
  if (FRoot->BoolOperatorKind() != fboAnd && !(FRoot->Count() == 1 && FRoot->BoolOperatorKind() == fboOr))
    return false;
  AConditions.resize(static_cast<size_t>(FRoot->Count()));
  for (Integer I = 0; I < FRoot->Count(); ++I) {
    TvlCustomFilterCriteriaItem* Child = FRoot->Items(I);
    // A nested group ends it, leaving AConditions partly filled.
    if (Child->IsGroup()) return false;
    auto* Item = static_cast<TvlFilterCriteriaItem*>(Child);
    TvlFilterOperator* Op = Item->Operator();
    const TClass Class = Op ? Op->ClassType() : nullptr;
    const Boolean Like = Class == ClassOf<TvlFilterLikeOperator>().Class();
    const Boolean NotLike = Class == ClassOf<TvlFilterNotLikeOperator>().Class();
    const Boolean Equal = Class == ClassOf<TvlFilterEqualOperator>().Class();
    const Boolean NotEqual = Class == ClassOf<TvlFilterNotEqualOperator>().Class();
    // Only these exact classes qualify, so descendants do not; the leaf value must be a text.
    if ((!Like && !NotLike && !Equal && !NotEqual) || !VarIsStr(Item->Value())) return false;
    // Uses the same per-generation cache as MatchItem.
    if (Item->FPreparedGeneration != FGeneration) {
      Item->FPreparedValue = PrepareCompareValue(Item->Value());
      Item->FPreparedGeneration = FGeneration;
    }
    if (!VarIsStr(Item->FPreparedValue)) return false;
    TvlPlainTextCondition& C = AConditions[static_cast<size_t>(I)];
    const String Pattern = RecordValueText(Item->FPreparedValue);
    C.Item = Item;
    C.Negated = NotLike || NotEqual;
    C.Exact = Equal || NotEqual;
    C.UpperCase = FOptions.Contains(fcoCaseInsensitive);
    Boolean NullMatches, EmptyMatches;
    if (C.Exact) {
      C.Text = Item->FPreparedValue.AsString();
      // Null equals no text, so it matches only a negated test. An empty record text matches
      // exactly when the leaf text is empty, flipped for <>.
      NullMatches = C.Negated;
      EmptyMatches = C.Text.empty() != C.Negated;
    } else {
      C.Pattern.Assign(Pattern.data(), static_cast<Integer>(Pattern.size()), FPercentWildcard, FUnderscoreWildcard,
                       0);
      // An empty text and Null both meet the pattern as "", flipped for NOT LIKE.
      EmptyMatches = C.Pattern.Matches(u"", 0) != C.Negated;
      NullMatches = EmptyMatches;
      // Below U+0800 a unit's upper case does not depend on its neighbours.
      Char First;
      const Boolean Literal = C.Pattern.FirstLiteral(First);
      if (C.UpperCase)
        for (Char U = 0; U < 0x800; ++U) C.FirstPasses[U] = !Literal || C.Upper.At(&U, 1, 0) == First;
    }
    const Boolean IgnoreNull = FOptions.Contains(fcoIgnoreNull);
    // Under fcoIgnoreNull a Null record fails, and an empty text fails only when ValueIsNull
    // counts it as null.
    C.NullResult = !(IgnoreNull && ValueIsNull(Null())) && NullMatches;
    C.EmptyResult = !(IgnoreNull && ValueIsNull(Variant(String()))) && EmptyMatches;
  }
  return true;
}

Boolean TvlFilterCriteria::HasStoredItems() {
  // True while saving; otherwise true only when the root has children or is not AND.
  return FSavingToStream || !(FRoot->Count() == 0 && FRoot->BoolOperatorKind() == fboAnd);
}

void TvlFilterCriteria::SetOptions(TvlFilterCriteriaOptions Value) {
  // Each of these setters signals only on a real change.
  if (FOptions == Value) return;
  FOptions = Value;
  Changed();
}

void TvlFilterCriteria::SetPercentWildcard(Char Value) {
  if (FPercentWildcard == Value) return;
  FPercentWildcard = Value;
  Changed();
}

void TvlFilterCriteria::SetUnderscoreWildcard(Char Value) {
  if (FUnderscoreWildcard == Value) return;
  FUnderscoreWildcard = Value;
  Changed();
}

void TvlFilterCriteria::SetDateTimeFormat(const String& Value) {
  if (FDateTimeFormat == Value) return;
  FDateTimeFormat = Value;
  Changed();
}
