// The entries of an item's filter drop-down (fixed entries, relative dates
// around a fixed today, whole years and months, recently picked values),
// entries to criteria and back, each entry kind applied to the records of a
// grid data controller under the Turkish and the English locale, and the
// filtering options: the remembered filters and the old form properties.
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "lib/data/vlFilter.h"
#include "lib/data/vlValueTypes.h"
#include "lib/editors/dates/vlDateUtils.h"
#include "lib/editors/framework/vlEditProperties.h"
#include "lib/foundation/vlVariants.h"
#include "lib/grid/core/vlGrid.h"
#include "lib/grid/core/vlGridItemDataBinding.h"
#include "lib/grid/core/vlGridLevel.h"
#include "lib/grid/filtering/vlGridRecordViewFiltering.h"
#include "lib/grid/records/vlGridRecordViewOptions.h"
#include "platform/classes/ClassRegistry.h"
#include "platform/classes/Filer.h"
#include "platform/classes/FormText.h"
#include "platform/classes/Streams.h"
#include "platform/classes/TypInfoBuild.h"
#include "platform/rtl/Conversions.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/Finally.h"
#include "platform/rtl/Locale.h"
#include "platform/vcl/Forms.h"
#include "platform/win/Backend.h"
#include "platform/win/Windows.h"
#include "tests/lib/grid/GridTestTableView.h"

namespace {

// The test view with its filtering options published, as an old form keeps them.
class TFilteringView : public gridtest::TTestTableView {
  CL_CLASS(TFilteringView, gridtest::TTestTableView)
};
CL_IMPLEMENT_CLASS_PUBLISHED(TFilteringView, P) {
  P.Property(u"Filtering", &TFilteringView::Filtering, &TFilteringView::SetFiltering);
}

// Cancels any modal form that opens, noting its class (a timer, so it
// works from inside the form's modal loop).
class TModalWatch : public TObject {
  CL_CLASS(TModalWatch, TObject)
  using HWND = win::HWND;

 public:
  void AfterConstruction() override {
    inherited::AfterConstruction();
    FWnd = win::AllocateHWnd(TWndMethod(this, &TModalWatch::WndProc));
    win::SetTimer(FWnd, 1, win::USER_TIMER_MINIMUM, nullptr);
    win::AdvanceManualClock(win::USER_TIMER_MINIMUM);
  }
  void Destroy() override {
    if (FWnd) win::DeallocateHWnd(FWnd);
    inherited::Destroy();
  }
  std::vector<std::string> Opened;

 private:
  void WndProc(TMessage& M) {
    if (M.Msg != win::WM_TIMER) {
      M.Result = win::DefWindowProcW(FWnd, M.Msg, M.WParam, M.LParam);
      return;
    }
    TForm* F = Screen->ActiveForm();
    if (F && F->FormState().Contains(fsModal) && F->ModalResult() == mrNone) {
      Opened.push_back(UTF16ToUTF8(F->ClassName()));
      F->SetModalResult(mrCancel);
    }
    win::AdvanceManualClock(win::USER_TIMER_MINIMUM);
  }
  HWND FWnd{};
};
CL_IMPLEMENT_CLASS(TModalWatch)

TDateTime FixedNow() { return EncodeDateTime(2011, 3, 15, 10, 30, 0, 0); }
Variant Day(int Y, int M, int D, int H = 0) {
  return VarFromDateTime(EncodeDate(Word(Y), Word(M), Word(D)) + H / 24.0);
}

// Records: a name and a load time (Null: none).
struct TLoad {
  const char16_t* Name;
  int Y, M, D, H;
};
const TLoad kLoads[] = {
    {u"İpek", 2011, 3, 14, 9},  {u"ılgın", 2011, 3, 15, 8},  {u"Işık", 2011, 3, 15, 17}, {u"ivan", 2011, 3, 16, 0},
    {u"İpek", 2011, 4, 2, 12},  {u"Zeki", 2010, 12, 31, 23}, {u"", 0, 0, 0, 0},           {u"Çağrı", 2011, 3, 22, 6},
};
constexpr Integer kLoadCount = Integer(std::size(kLoads));

class TableFilteringTest : public ::testing::TestWithParam<TSystemLocale> {
 protected:
  void SetUp() override {
    vlNowFunction = &FixedNow;
    SetSystemLocale(GetParam());
    RegisterClasses({ClassOf<TFilteringView>()});
    Form = NewBy<TForm>(&TForm::CreateNew, static_cast<TComponent*>(nullptr), 0);
    Form->SetName(u"Form1");
    auto* Grid = New<TvlGrid>(static_cast<TComponent*>(Form));
    Grid->SetName(u"Grid1");
    Grid->SetParent(Form);
    View = static_cast<TFilteringView*>(Grid->CreateView(ClassOf<TFilteringView>()));
    View->SetName(u"Grid1View1");
    Grid->Levels()->Add()->SetGridView(View);
    Name = View->Items(0);
    Loaded = View->Items(1);
    DC()->ChangeValueTypeClass(1, ClassOf<TvlDateTimeValueType>());
    DC()->SetRecordCount(kLoadCount);
    for (Integer R = 0; R < kLoadCount; ++R) {
      const TLoad& L = kLoads[R];
      DC()->SetValue(R, 0, *L.Name ? Variant(String(L.Name)) : Null());
      DC()->SetValue(R, 1, L.Y ? Day(L.Y, L.M, L.D, L.H) : Null());
    }
  }
  void TearDown() override {
    for (auto* L : Lists) Free(L);
    FreeAndNil(Form);
    vlNowFunction = nullptr;
    SetSystemLocale(TSystemLocale::Turkish);
  }

  TvlCustomDataController* DC() { return View->DataController(); }
  TvlDataFilterCriteria* Filter() { return DC()->Filter(); }
  TvlGridFilterValueList* ListOf(TvlCustomGridTableItem* AItem) {
    auto* L = New<TvlGridFilterValueList>(static_cast<TvlFilterCriteria*>(Filter()));
    Lists.push_back(L);
    AItem->DataBinding()->GetFilterValues(L, false, false, false);
    return L;
  }
  // The entries as texts: fixed kinds by name, "-" a separator, "mru:" and
  // "v:" before a recent value or a value, date entries by their text.
  static std::vector<std::string> Entries(TvlGridFilterValueList* AList) {
    std::vector<std::string> R;
    for (Integer I = 0; I < AList->Count(); ++I) {
      const TvlFilterValueItem& E = AList->Items(I);
      const std::string Text = UTF16ToUTF8(E.DisplayText);
      switch (E.Kind) {
        case fviAll: R.push_back("All"); break;
        case fviCustom: R.push_back("Custom"); break;
        case fviBlanks: R.push_back("Blanks"); break;
        case fviNonBlanks: R.push_back("NonBlanks"); break;
        case fviMRUSeparator: R.push_back("-"); break;
        case fviMRU: R.push_back("mru:" + Text); break;
        case fviValue: R.push_back("v"); break;
        default: R.push_back(Text); break;
      }
    }
    return R;
  }
  static Integer IndexOfText(TvlGridFilterValueList* AList, const String& AText) {
    for (Integer I = 0; I < AList->Count(); ++I)
      if (AList->Items(I).DisplayText == AText) return I;
    return -1;
  }
  // The records the filter lets through, as indexes.
  std::vector<Integer> Passing() {
    std::vector<Integer> R;
    for (Integer Row = 0; Row < DC()->GetRowCount(); ++Row) R.push_back(DC()->GetRowInfo(Row).RecordIndex);
    std::sort(R.begin(), R.end());
    return R;
  }
  void SetDateFilters(TvlGridDateTimeFilters AFilters) { View->DateTimeHandling()->SetFilters(AFilters); }

  TForm* Form{};
  TFilteringView* View{};
  TvlCustomGridTableItem* Name{};
  TvlCustomGridTableItem* Loaded{};
  std::vector<TvlGridFilterValueList*> Lists;
};

INSTANTIATE_TEST_SUITE_P(Locales, TableFilteringTest,
                         ::testing::Values(TSystemLocale::Turkish, TSystemLocale::EnglishUS),
                         [](const auto& I) { return I.param == TSystemLocale::Turkish ? "tr" : "en"; });

std::vector<std::string> Values(int N) { return std::vector<std::string>(size_t(N), "v"); }
std::vector<std::string> Join(std::vector<std::string> A, const std::vector<std::string>& B) {
  A.insert(A.end(), B.begin(), B.end());
  return A;
}

// --- The list --------------------------------------------------------------------------------------

TEST_P(TableFilteringTest, ADateColumnListsTheRelativeEntriesTheYearsAndMonthsInTheirOrder) {
  const std::string Mar = UTF16ToUTF8(FormatDateTime(u"mmmm yyyy", EncodeDate(2011, 3, 1)));
  const std::string Apr = UTF16ToUTF8(FormatDateTime(u"mmmm yyyy", EncodeDate(2011, 4, 1)));
  const std::string Dec = UTF16ToUTF8(FormatDateTime(u"mmmm yyyy", EncodeDate(2010, 12, 1)));
  const std::vector<std::string> Head = {"All", "Custom", "Blanks", "NonBlanks"};
  struct TCase {
    const char* What;
    TvlGridDateTimeFilters Filters;
    std::vector<std::string> Dates;
  } Cases[] = {
      {"none", {}, {}},
      {"days and months", {dtfRelativeDays, dtfMonths}, {"Yesterday", "Today", "Tomorrow", "-", Dec, Mar, Apr}},
      {"periods", {dtfRelativeDayPeriods},
       {"Last 30 days", "Last 14 days", "Last 7 days", "Next 7 days", "Next 14 days", "Next 30 days", "-"}},
      // Entries follow the order of the filter kinds; years come before months.
      {"past, weeks, years",
       {dtfPastFuture, dtfRelativeWeeks, dtfMonths, dtfYears},
       {"Last two weeks", "Last week", "This week", "Next week", "Next two weeks", "Past", "Future", "-", "2010",
        "2011", Dec, Mar, Apr}},
      {"months and years relative", {dtfRelativeMonths, dtfRelativeYears},
       {"Last month", "This month", "Next month", "Last year", "This year", "Next year", "-"}},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.What);
    SetDateFilters(C.Filters);
    // Seven distinct load times (one record has none).
    EXPECT_EQ(Join(Join(Head, C.Dates), Values(7)), Entries(ListOf(Loaded)));
    // A text column gets no date entries whatever the filters.
    EXPECT_EQ(Join(Head, Values(6)), Entries(ListOf(Name)));
  }
}

// A moment as "yyyy-mm-dd hh:nn:ss.zzz", the same under every locale.
std::string Stamp(TDateTime ADate) {
  Word Y, Mo, D, H, Mi, S, Ms;
  DecodeDateTime(ADate, Y, Mo, D, H, Mi, S, Ms);
  char B[40];
  std::snprintf(B, sizeof B, "%04d-%02d-%02d %02d:%02d:%02d.%03d", Y, Mo, D, H, Mi, S, Ms);
  return B;
}

// "yyyy-mm-dd hh:nn[:ss.zzz]" as a date-time variant; nullptr is Null.
Variant Moment(const char* AText) {
  if (!AText) return Null();
  int Y = 0, Mo = 0, D = 0, H = 0, Mi = 0, S = 0, Ms = 0;
  std::sscanf(AText, "%d-%d-%d %d:%d:%d.%d", &Y, &Mo, &D, &H, &Mi, &S, &Ms);
  return VarFromDateTime(EncodeDateTime(Word(Y), Word(Mo), Word(D), Word(H), Word(Mi), Word(S), Word(Ms)));
}

// The date entries of a list as "text first..last" (a year or month entry
// with the bounds of its pair) or "text" (a relative entry), "-" the
// separator under the relative entries, "v" a value; the entries before
// them (fixed kinds) as Entries shows them. Each year or month entry is
// also applied: the filter gets a between leaf with the entry's bounds,
// which maps back to the entry.
std::vector<std::string> DateEntries(TvlGridFilterValueList* AList, TvlCustomGridTableItem* AItem,
                                     TvlDataFilterCriteria* AFilter, std::vector<TvlGridFilterValueList*>& AOwned) {
  std::vector<std::string> R;
  for (Integer I = 0; I < AList->Count(); ++I) {
    const TvlFilterValueItem& E = AList->Items(I);
    switch (E.Kind) {
      case fviAll: R.push_back("All"); continue;
      case fviCustom: R.push_back("Custom"); continue;
      case fviBlanks: R.push_back("Blanks"); continue;
      case fviNonBlanks: R.push_back("NonBlanks"); continue;
      case fviMRUSeparator: R.push_back("-"); continue;
      case fviValue: R.push_back("v"); continue;
      default: break;
    }
    std::string Text = UTF16ToUTF8(E.DisplayText);
    if (!VarIsArray(E.Value)) {
      R.push_back(Text);
      continue;
    }
    const std::string Bounds = Stamp(VarToDateTime(VarArrayGet(E.Value, {0}))) + ".." +
                               Stamp(VarToDateTime(VarArrayGet(E.Value, {1})));
    R.push_back(Text + " " + Bounds);
    AList->ApplyFilter(AItem, I, AFilter->Root(), true, false);
    TvlFilterCriteriaItem* Leaf = AItem->DataBinding()->FilterCriteriaItem();
    if (!Leaf || Leaf->OperatorKind() != foBetween || !VarIsArray(Leaf->Value())) {
      R.back() += " (no between leaf)";
      continue;
    }
    const std::string Applied = Stamp(VarToDateTime(VarArrayGet(Leaf->Value(), {0}))) + ".." +
                                Stamp(VarToDateTime(VarArrayGet(Leaf->Value(), {1})));
    if (Applied != Bounds) R.back() += " (applies " + Applied + ")";
    auto* Again = New<TvlGridFilterValueList>(static_cast<TvlFilterCriteria*>(AFilter));
    AOwned.push_back(Again);
    AItem->DataBinding()->GetFilterValues(Again, false, false, false);
    if (Again->GetIndexByCriteriaItem(Leaf) != I) R.back() += " (maps back elsewhere)";
  }
  return R;
}

// Ranges a view handler adds to an item's filtering ranges.
struct TRangesHandler {
  enum TKind { rhNone, rhYearAgain, rhMonthsFirst, rhYearsOnly } Kind{};
  void Init(TObject*, TvlGridDateRanges* ARanges) {
    switch (Kind) {
      case rhYearAgain: ARanges->Add(ClassOf<TvlGridYearRange>()); break;
      case rhMonthsFirst: ARanges->Items(ARanges->Count() - 1)->SetIndex(0); break;
      case rhYearsOnly: ARanges->Add(ClassOf<TvlGridYearRange>()); break;
      default: break;
    }
  }
};

TEST_P(TableFilteringTest, YearAndMonthEntriesFollowTheValuesTheirFirstOccurrenceAndTheRangesInForce) {
  // Month texts as month and year numbers, the same under both locales.
  View->DateTimeHandling()->SetMonthFormat(u"mm.yyyy");
  TRangesHandler Handler;
  View->SetOnInitFilteringDateRanges(TvlGridViewInitDateRangesEvent(&Handler, &TRangesHandler::Init));
  const std::vector<std::string> Fixed = {"All", "Custom"};
  const std::vector<std::string> WithBlanks = {"All", "Custom", "Blanks", "NonBlanks"};
  const std::string Y2010 = "2010 2010-01-01 00:00:00.000..2010-12-31 23:59:59.999";
  const std::string Y2011 = "2011 2011-01-01 00:00:00.000..2011-12-31 23:59:59.999";
  const std::string Y2012 = "2012 2012-01-01 00:00:00.000..2012-12-31 23:59:59.999";
  const std::string Dec2010 = "12.2010 2010-12-01 00:00:00.000..2010-12-31 23:59:59.999";
  const std::string Jan2011 = "01.2011 2011-01-01 00:00:00.000..2011-01-31 23:59:59.999";
  const std::string Feb2011 = "02.2011 2011-02-01 00:00:00.000..2011-02-28 23:59:59.999";
  const std::string Feb2012 = "02.2012 2012-02-01 00:00:00.000..2012-02-29 23:59:59.999";
  const std::string Mar2011 = "03.2011 2011-03-01 00:00:00.000..2011-03-31 23:59:59.999";
  // Records out of date order, blanks among them, over three years.
  const std::vector<const char*> Years = {"2011-02-15 12:00", nullptr, "2010-12-31 23:00", "2012-02-29 00:00",
                                          "2011-01-01 00:00", nullptr, "2011-02-01 00:00", "2011-02-15 12:00"};
  const TvlGridDateTimeFilters Both{dtfMonths, dtfYears};
  struct TCase {
    const char* What;
    std::vector<const char*> Loads;
    TvlGridDateTimeFilters Filters;
    TRangesHandler::TKind Handler;
    Boolean IgnoreTime;
    std::vector<std::string> Expected;
  } Cases[] = {
      {"days of one month",
       {"2011-03-16 00:00", "2011-03-14 09:00", "2011-03-15 08:00"},
       Both,
       TRangesHandler::rhNone,
       false,
       Join(Join(Fixed, {Y2011, Mar2011}), Values(3))},
      {"months and years, blanks", Years, Both, TRangesHandler::rhNone, false,
       Join(Join(WithBlanks, {Y2010, Y2011, Y2012, Dec2010, Jan2011, Feb2011, Feb2012}), Values(5))},
      {"times within one day",
       {"2011-03-15 23:59:59.999", "2011-03-15 00:00", "2011-03-15 12:00", "2011-03-15 06:00"},
       Both,
       TRangesHandler::rhNone,
       false,
       Join(Join(Fixed, {Y2011, Mar2011}), Values(4))},
      {"a single date", {"2011-03-15 10:30"}, Both, TRangesHandler::rhNone, false,
       Join(Join(Fixed, {Y2011, Mar2011}), Values(1))},
      {"blanks only", {nullptr, nullptr}, Both, TRangesHandler::rhNone, false, Join(WithBlanks, {})},
      // Before 30 December 1899 a date-time counts its time away from zero:
      // the lowest number of a range starting then is its first day's end.
      {"either side of 1900",
       {"2030-06-15 00:00", "1899-12-01 06:00", "1900-01-01 00:00", "1899-12-29 18:00"},
       Both,
       TRangesHandler::rhNone,
       false,
       Join(Join(Fixed, {"1899 1899-01-01 23:59:59.999..1899-12-31 23:59:59.999",
                         "1900 1900-01-01 00:00:00.000..1900-12-31 23:59:59.999",
                         "2030 2030-01-01 00:00:00.000..2030-12-31 23:59:59.999",
                         "12.1899 1899-12-01 23:59:59.999..1899-12-31 23:59:59.999",
                         "01.1900 1900-01-01 00:00:00.000..1900-01-31 23:59:59.999",
                         "06.2030 2030-06-01 00:00:00.000..2030-06-30 23:59:59.999"}),
            Values(4))},
      {"ignoring the time", {"2011-03-14 09:00", "2012-02-29 18:00"}, Both, TRangesHandler::rhNone, true,
       Join(Join(Fixed, {"2011 2011-01-01 00:00:00.000..2011-12-31 00:00:00.000",
                         "2012 2012-01-01 00:00:00.000..2012-12-31 00:00:00.000",
                         "03.2011 2011-03-01 00:00:00.000..2011-03-31 00:00:00.000",
                         "02.2012 2012-02-01 00:00:00.000..2012-02-29 00:00:00.000"}),
            Values(2))},
      // The ranges in force.
      {"years", Years, {dtfYears}, TRangesHandler::rhNone, false,
       Join(Join(WithBlanks, {Y2010, Y2011, Y2012}), Values(5))},
      {"months", Years, {dtfMonths}, TRangesHandler::rhNone, false,
       Join(Join(WithBlanks, {Dec2010, Jan2011, Feb2011, Feb2012}), Values(5))},
      {"none", Years, {}, TRangesHandler::rhNone, false, Join(WithBlanks, Values(5))},
      {"relative days and years", Years, {dtfRelativeDays, dtfYears}, TRangesHandler::rhNone, false,
       Join(Join(WithBlanks, {"Yesterday", "Today", "Tomorrow", "-", Y2010, Y2011, Y2012}), Values(5))},
      {"a handler's year range alone", Years, {}, TRangesHandler::rhYearsOnly, false,
       Join(Join(WithBlanks, {Y2010, Y2011, Y2012}), Values(5))},
      // A second year range finds its years listed already.
      {"a handler's second year range", Years, Both, TRangesHandler::rhYearAgain, false,
       Join(Join(WithBlanks, {Y2010, Y2011, Y2012, Dec2010, Jan2011, Feb2011, Feb2012}), Values(5))},
      {"a handler's months first", Years, Both, TRangesHandler::rhMonthsFirst, false,
       Join(Join(WithBlanks, {Dec2010, Jan2011, Feb2011, Feb2012, Y2010, Y2011, Y2012}), Values(5))},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.What);
    Filter()->Root()->Clear();
    DC()->SetRecordCount(Integer(C.Loads.size()));
    for (Integer R = 0; R < Integer(C.Loads.size()); ++R) DC()->SetValue(R, 1, Moment(C.Loads[size_t(R)]));
    SetDateFilters(C.Filters);
    Handler.Kind = C.Handler;
    View->DateTimeHandling()->SetIgnoreTimeForFiltering(C.IgnoreTime);
    EXPECT_EQ(C.Expected, DateEntries(ListOf(Loaded), Loaded, Filter(), Lists));
  }
}

// A list whose AddDateRangeEntries passes over the year range, adds an entry
// of its own for it, or adds one after the range's entries.
class TOwnYearEntriesList : public TvlGridFilterValueList {
  CL_CLASS(TOwnYearEntriesList, TvlGridFilterValueList)
 public:
  enum TMode { omSkip, omOwn, omAfter } Mode{};
  void AddDateRangeEntries(TvlCustomGridDateRange* ARange, Boolean AIgnoreTime) override {
    if (!dynamic_cast<TvlGridYearRange*>(ARange)) return inherited::AddDateRangeEntries(ARange, AIgnoreTime);
    if (Mode == omAfter) inherited::AddDateRangeEntries(ARange, AIgnoreTime);
    if (Mode != omSkip) Add(fviSpecial, Variant(String(u"own")), u"own", false);
  }
};
CL_IMPLEMENT_CLASS(TOwnYearEntriesList)

TEST_P(TableFilteringTest, AnOverrideOfARangesEntriesKeepsItsPlaceAmongTheRanges) {
  View->DateTimeHandling()->SetMonthFormat(u"mm.yyyy");
  SetDateFilters({dtfMonths, dtfYears});
  TRangesHandler Handler;
  View->SetOnInitFilteringDateRanges(TvlGridViewInitDateRangesEvent(&Handler, &TRangesHandler::Init));
  DC()->SetRecordCount(3);
  const char* Loads[] = {"2011-03-14 09:00", "2012-01-02 00:00", "2011-04-01 12:00"};
  for (Integer R = 0; R < 3; ++R) DC()->SetValue(R, 1, Moment(Loads[R]));
  const std::vector<std::string> Months = {"03.2011", "04.2011", "01.2012"};
  const std::vector<std::string> Years = {"2011", "2012"};
  struct TCase {
    TOwnYearEntriesList::TMode Mode;
    TRangesHandler::TKind Ranges;
    std::vector<std::string> Dates;
  } Cases[] = {
      {TOwnYearEntriesList::omSkip, TRangesHandler::rhNone, Months},
      {TOwnYearEntriesList::omOwn, TRangesHandler::rhNone, Join({"own"}, Months)},
      {TOwnYearEntriesList::omAfter, TRangesHandler::rhNone, Join(Join(Years, {"own"}), Months)},
      {TOwnYearEntriesList::omOwn, TRangesHandler::rhMonthsFirst, Join(Months, {"own"})},
      {TOwnYearEntriesList::omAfter, TRangesHandler::rhMonthsFirst, Join(Join(Months, Years), {"own"})},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(testing::Message() << "mode " << C.Mode << ", ranges " << C.Ranges);
    Handler.Kind = C.Ranges;
    auto* L = New<TOwnYearEntriesList>(static_cast<TvlFilterCriteria*>(Filter()));
    Lists.push_back(L);
    L->Mode = C.Mode;
    Loaded->DataBinding()->GetFilterValues(L, false, false, false);
    std::vector<std::string> Got = Entries(L);
    EXPECT_EQ(Join(Join({"All", "Custom"}, C.Dates), Values(3)), Got);
  }
}

TEST_P(TableFilteringTest, IgnoringTheTimeEndsAMonthAtItsLastDayRatherThanItsLastMoment) {
  SetDateFilters({dtfMonths});
  for (Boolean Ignore : {false, true}) {
    View->DateTimeHandling()->SetIgnoreTimeForFiltering(Ignore);
    TvlGridFilterValueList* L = ListOf(Loaded);
    const Integer March = L->GetStartValueIndex() - 2;  // December, March, April
    ASSERT_EQ(fviSpecial, L->Items(March).Kind);
    const Variant& Pair = L->Items(March).Value;
    EXPECT_EQ(EncodeDate(2011, 3, 1), VarToDateTime(VarArrayGet(Pair, {0})));
    const TDateTime Last = VarToDateTime(VarArrayGet(Pair, {1}));
    if (Ignore)
      EXPECT_EQ(EncodeDate(2011, 3, 31), Last);
    else
      EXPECT_GT(Last, EncodeDate(2011, 3, 31) + 0.99);
  }
}

// Before 30 December 1899 a date-time counts its time of day away from
// zero, so a day's midnight is its highest number: a year or month entry
// still lets through every record of its range and none of the next.
TEST_P(TableFilteringTest, YearAndMonthEntriesBefore1900HoldTheirRecordsWithTheirTimes) {
  View->DateTimeHandling()->SetMonthFormat(u"mm.yyyy");
  SetDateFilters({dtfMonths, dtfYears});
  const char* Loads[] = {"1899-11-01 06:00", "1899-11-30 12:00", "1899-12-01 00:00", "1899-12-01 06:00",
                         "1899-12-29 18:00", "1899-12-31 12:00", "1900-01-01 00:00", "1898-12-31 18:00",
                         "1899-11-30 23:59:59.999"};
  DC()->SetRecordCount(Integer(std::size(Loads)));
  for (Integer R = 0; R < Integer(std::size(Loads)); ++R) DC()->SetValue(R, 1, Moment(Loads[R]));
  const struct {
    const char16_t* Entry;
    std::vector<Integer> Records;
  } Cases[] = {
      {u"1898", {7}},
      {u"1899", {0, 1, 2, 3, 4, 5, 8}},
      {u"11.1899", {0, 1, 8}},
      {u"12.1899", {2, 3, 4, 5}},
      {u"01.1900", {6}},
  };
  for (Boolean Ignore : {false, true}) {
    View->DateTimeHandling()->SetIgnoreTimeForFiltering(Ignore);
    for (const auto& C : Cases) {
      SCOPED_TRACE(testing::Message() << UTF16ToUTF8(C.Entry) << (Ignore ? ", ignoring the time" : ""));
      Filter()->Root()->Clear();
      TvlGridFilterValueList* L = ListOf(Loaded);
      const Integer I = IndexOfText(L, C.Entry);
      ASSERT_GE(I, 0);
      L->ApplyFilter(Loaded, I, Filter()->Root(), true, false);
      EXPECT_EQ(C.Records, Passing());
      // The leaf maps back to the entry it came from.
      EXPECT_EQ(I, ListOf(Loaded)->GetIndexByCriteriaItem(Loaded->DataBinding()->FilterCriteriaItem()));
    }
  }
}

// --- Entries applied and mapped back ------------------------------------------------------------------

TEST_P(TableFilteringTest, EachEntryKindFiltersTheRecordsAndMapsBackToItsEntry) {
  // The filter's relative operators take the machine's today: the load times
  // are set around it (the days before and after, 18 days on, 74 days back,
  // a week on).
  const TDateTime T = Date();
  const double Offsets[] = {-1 + 9 / 24.0, 8 / 24.0, 17 / 24.0, 1, 18.5, -74, 0, 7.25};
  for (Integer R = 0; R < kLoadCount; ++R)
    DC()->SetValue(R, 1, R == 6 ? Null() : VarFromDateTime(T + Offsets[R]));
  vlNowFunction = nullptr;
  SetDateFilters({dtfRelativeDays, dtfPastFuture, dtfMonths, dtfYears});
  struct TCase {
    const char* Entry;  // the entry's text
    TvlFilterOperatorKind Operator;
    Boolean NullValue;
    std::vector<Integer> Records;
  } Cases[] = {
      {"Yesterday", foYesterday, true, {0}},
      {"Today", foToday, true, {1, 2}},
      {"Tomorrow", foTomorrow, true, {3}},
      {"Past", foInPast, true, {0, 5}},
      {"Future", foInFuture, true, {3, 4, 7}},
      {"(Blanks)", foEqual, true, {6}},
      {"(NonBlanks)", foNotEqual, true, {0, 1, 2, 3, 4, 5, 7}},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Entry);
    TvlGridFilterValueList* L = ListOf(Loaded);
    const Integer Index = IndexOfText(L, UTF8ToUTF16(C.Entry));
    ASSERT_GE(Index, 0);
    Filter()->SetActive(false);
    L->ApplyFilter(Loaded, Index, Filter()->Root(), true, false);
    EXPECT_TRUE(Filter()->Active());
    TvlFilterCriteriaItem* Leaf = Loaded->DataBinding()->FilterCriteriaItem();
    ASSERT_NE(nullptr, Leaf);
    EXPECT_EQ(C.Operator, Leaf->OperatorKind());
    EXPECT_EQ(C.NullValue, VarIsNull(Leaf->Value()));
    EXPECT_EQ(C.Records, Passing());
    // Replacing: one leaf for the item however often an entry is chosen.
    EXPECT_EQ(1, Filter()->Root()->Count());
    EXPECT_EQ(Index, ListOf(Loaded)->GetIndexByCriteriaItem(Leaf));
  }
}

TEST_P(TableFilteringTest, AMonthEntryAddsABetweenLeafWithTheEditorsTextsAndMapsBack) {
  SetDateFilters({dtfMonths});
  TvlGridFilterValueList* L = ListOf(Loaded);
  const Integer March = IndexOfText(L, FormatDateTime(u"mmmm yyyy", EncodeDate(2011, 3, 1)));
  ASSERT_GE(March, 0);
  L->ApplyFilter(Loaded, March, Filter()->Root(), true, false);
  TvlFilterCriteriaItem* Leaf = Loaded->DataBinding()->FilterCriteriaItem();
  ASSERT_NE(nullptr, Leaf);
  EXPECT_EQ(foBetween, Leaf->OperatorKind());
  EXPECT_EQ(0, vlCompareVariants(L->Items(March).Value, Leaf->Value()));
  TvlCustomEditProperties* P = Loaded->GetProperties();
  EXPECT_EQ(P->GetDisplayText(VarArrayGet(Leaf->Value(), {0}), true, false) + u";" +
                P->GetDisplayText(VarArrayGet(Leaf->Value(), {1}), true, false),
            Leaf->DisplayValue());
  EXPECT_EQ((std::vector<Integer>{0, 1, 2, 3, 7}), Passing());
  EXPECT_EQ(March, ListOf(Loaded)->GetIndexByCriteriaItem(Leaf));
  // A between leaf of no listed pair, and a relative leaf without its entry, map to "(Custom...)".
  SetDateFilters({});
  TvlGridFilterValueList* Plain = ListOf(Loaded);
  EXPECT_EQ(Plain->FindItemByKind(fviCustom), Plain->GetIndexByCriteriaItem(Leaf));
  Loaded->DataBinding()->AddToFilter(Filter()->Root(), foToday, Null());
  EXPECT_EQ(Plain->FindItemByKind(fviCustom),
            Plain->GetIndexByCriteriaItem(Loaded->DataBinding()->FilterCriteriaItem()));
}

TEST_P(TableFilteringTest, TextValuesFilterByTheirOwnValueUnderEitherLocale) {
  View->SetFilteringItemPopupMultiSelect(false);  // check lists show no recent values
  // İpek and ipek, ılgın and Işık are different names under both locales.
  TvlGridFilterValueList* L = ListOf(Name);
  const Integer Ipek = L->FindItemByKind(fviValue, Variant(String(u"İpek")));
  ASSERT_GE(Ipek, 0);
  L->ApplyFilter(Name, Ipek, Filter()->Root(), true, true);
  EXPECT_EQ((std::vector<Integer>{0, 4}), Passing());
  L = ListOf(Name);
  L->ApplyFilter(Name, L->FindItemByKind(fviValue, Variant(String(u"ılgın"))), Filter()->Root(), true, true);
  EXPECT_EQ((std::vector<Integer>{1}), Passing());
  // Both went to the recent values: two entries and their separator now stand on top.
  EXPECT_EQ(Ipek + 3, ListOf(Name)->FindItemByKind(fviValue, Variant(String(u"İpek"))));
}

TEST_P(TableFilteringTest, AllClearsTheItemsCriteriaAndLeavesTheActiveState) {
  TvlGridFilterValueList* L = ListOf(Name);
  L->ApplyFilter(Name, L->FindItemByKind(fviValue, Variant(String(u"Zeki"))), Filter()->Root(), true, false);
  L->ApplyFilter(Loaded, ListOf(Loaded)->FindItemByKind(fviBlanks), Filter()->Root(), true, false);
  ASSERT_EQ(2, Filter()->Root()->Count());
  Filter()->SetActive(false);
  L->ApplyFilter(Name, L->FindItemByKind(fviAll), Filter()->Root(), true, false);
  EXPECT_FALSE(Name->DataBinding()->Filtered());
  EXPECT_TRUE(Loaded->DataBinding()->Filtered());
  EXPECT_FALSE(Filter()->Active());

  // A user entry goes to the item's handler with its value and text, and switches the filter on.
  struct THandler {
    std::vector<std::string> Calls;
    void Filtering(TvlCustomGridTableItem*, const Variant& AValue, const String& AText) {
      Calls.push_back(UTF16ToUTF8(VarToStr(AValue) + u"/" + AText));
    }
  } Handler;
  Name->SetOnUserFiltering(TvlGridUserFilteringEvent(&Handler, &THandler::Filtering));
  L->Add(fviUser, Variant(42), u"Answer", false);
  L->ApplyFilter(Name, L->FindItemByKind(fviUser), Filter()->Root(), true, false);
  EXPECT_EQ(std::vector<std::string>{"42/Answer"}, Handler.Calls);
  EXPECT_TRUE(Filter()->Active());

  // "(Custom...)" asks the view's dialog handler first; when it is done no dialog opens.
  struct TDialog {
    std::vector<TvlCustomGridTableItem*> Items;
    void Show(TvlCustomGridTableView*, TvlCustomGridTableItem* AItem, Boolean& ADone) {
      Items.push_back(AItem);
      ADone = true;
    }
  } Dialog;
  View->SetOnFilterDialogShow(TvlGridFilterDialogShowEvent(&Dialog, &TDialog::Show));
  Filter()->SetActive(false);
  L->ApplyFilter(Name, L->FindItemByKind(fviCustom), Filter()->Root(), true, false);
  EXPECT_EQ(std::vector<TvlCustomGridTableItem*>{Name}, Dialog.Items);
  EXPECT_FALSE(Filter()->Active());
}

// Which dialog "(Custom...)" opens: the custom dialog only where it can show
// the item's conditions as they are; a LIKE on the date column (whose editor
// offers no LIKE) or a relative date there goes to the filter builder. A
// dialog that opens all the same is cancelled by a timer, so a failing run ends.
TEST_P(TableFilteringTest, TheCustomDialogOpensOnlyForConditionsItCanShow) {
  TModalWatch* Watch = New<TModalWatch>();
  Finally freeWatch([&] { Free(Watch); });
  struct TBuilder {
    Integer Calls{};
    void Customization(TvlCustomGridTableView*, Boolean& ADone) {
      ++Calls;
      ADone = true;
    }
  } Builder;
  View->SetOnFilterCustomization(TvlGridFilterCustomizationEvent(&Builder, &TBuilder::Customization));
  const struct {
    const char* Name;
    TvlFilterOperatorKind Kind;
    Variant Value;
    Boolean Builder;
  } Cases[] = {
      {"equal", foEqual, Day(2011, 3, 15), false},
      {"like", foLike, Variant(String(u"2011%")), true},
      {"today", foToday, Null(), true},
  };
  for (const auto& C : Cases) {
    Filter()->Clear();
    Filter()->AddItem(nullptr, Loaded, C.Kind, C.Value, u"x");
    Builder.Calls = 0;
    Watch->Opened.clear();
    View->Filtering()->RunCustomizeDialog(Loaded);
    EXPECT_EQ(C.Builder ? 1 : 0, Builder.Calls) << C.Name;
    EXPECT_EQ(C.Builder ? 0u : 1u, Watch->Opened.size()) << C.Name;
  }
}

// --- Recently used values --------------------------------------------------------------------------

TEST_P(TableFilteringTest, RecentValuesComeFirstMostRecentOnTopWithoutDuplicatesUpToTheCount) {
  SetDateFilters({dtfRelativeDays});
  View->Filtering()->SetItemMRUItemsListCount(2);
  View->SetFilteringItemPopupMultiSelect(false);  // check lists show no recent values
  auto Choose = [&](const char16_t* AName) {
    TvlGridFilterValueList* L = ListOf(Name);
    L->ApplyFilter(Name, L->FindItemByKind(fviValue, Variant(String(AName))), Filter()->Root(), true, true);
  };
  auto Recent = [&] {
    std::vector<std::string> R;
    TvlGridFilterMRUValueItems* Items = Name->DataBinding()->FilterMRUValueItems();
    for (Integer I = 0; I < Items->Count(); ++I) R.push_back(UTF16ToUTF8(Items->ValueItems(I)->DisplayText));
    return R;
  };
  struct TStep {
    const char16_t* Chosen;
    std::vector<std::string> After;
  } Steps[] = {
      {u"Zeki", {"Zeki"}},
      {u"İpek", {"İpek", "Zeki"}},
      {u"Zeki", {"Zeki", "İpek"}},   // a repeated value moves to the front
      {u"Çağrı", {"Çağrı", "Zeki"}},  // the least recent falls off
      {u"Çağrı", {"Çağrı", "Zeki"}},
  };
  for (const TStep& S : Steps) {
    Choose(S.Chosen);
    EXPECT_EQ(S.After, Recent()) << UTF16ToUTF8(S.Chosen);
  }
  // Equal by value, not by text: the one kept moves to the front.
  Name->DataBinding()->FilterMRUValueItems()->Add(Variant(String(u"Zeki")), u"another text");
  EXPECT_EQ((std::vector<std::string>{"Zeki", "Çağrı"}), Recent());

  // On a date column the recent values stand above their own separator, over
  // "(All)"; the relative entries keep theirs.
  TvlGridFilterValueList* L = ListOf(Loaded);
  L->ApplyFilter(Loaded, L->FindItemByKind(fviValue, Day(2011, 4, 2, 12)), Filter()->Root(), true, true);
  L = ListOf(Loaded);
  L->ApplyFilter(Loaded, L->FindItemByKind(fviValue, Day(2010, 12, 31, 23)), Filter()->Root(), true, true);
  const std::vector<std::string> E = Entries(ListOf(Loaded));
  ASSERT_GE(E.size(), 11u);
  EXPECT_EQ((std::vector<std::string>{"-", "All", "Custom", "Blanks", "NonBlanks", "Yesterday", "Today", "Tomorrow",
                                      "-", "v"}),
            std::vector<std::string>(E.begin() + 2, E.begin() + 12));
  EXPECT_EQ(0u, E[0].find("mru:"));
  EXPECT_EQ(0u, E[1].find("mru:"));
  L = ListOf(Loaded);
  EXPECT_EQ(0, vlCompareVariants(Day(2010, 12, 31, 23), L->Items(0).Value)) << "most recent on top";
  // A recent entry chosen filters like its value.
  Name->DataBinding()->SetFiltered(false);
  ASSERT_EQ(fviMRU, L->Items(1).Kind);
  L->ApplyFilter(Loaded, 1, Filter()->Root(), true, false);
  EXPECT_EQ((std::vector<Integer>{4}), Passing());

  // A smaller count cuts every item's list at once.
  View->Filtering()->SetItemMRUItemsListCount(1);
  EXPECT_EQ(1, Name->DataBinding()->FilterMRUValueItems()->Count());
  EXPECT_EQ(1, Loaded->DataBinding()->FilterMRUValueItems()->Count());
  View->Filtering()->SetItemMRUItemsListCount(-3);
  EXPECT_EQ(0, View->Filtering()->ItemMRUItemsListCount());
}

// --- Remembered filters ------------------------------------------------------------------------------

TEST_P(TableFilteringTest, RememberedFiltersKeepOneMoreThanShownAndHideTheOneInForce) {
  TvlCustomGridTableFiltering* F = View->Filtering();
  F->SetMRUItemsListCount(2);
  EXPECT_EQ(3, F->MRUItems()->MaxCount());
  auto Apply = [&](Integer ARecord) {
    Filter()->BeginUpdate();
    Filter()->Clear();
    Name->DataBinding()->AddToFilter(Filter()->Root(), foEqual, DC()->GetValue(ARecord, 0));
    Filter()->EndUpdate();
    Filter()->SetActive(true);
    F->AddFilterToMRUItems();
  };
  auto Shown = [&] {
    std::vector<std::string> R;
    for (Integer I = 0; I < F->MRUItems()->VisibleCount(); ++I)
      R.push_back(UTF16ToUTF8(
          static_cast<TvlFilterCriteriaItem*>(F->MRUItems()->VisibleItems(I)->Filter->Root()->Items(0))
              ->DisplayValue()));
    return R;
  };
  EXPECT_FALSE(F->IsMRUItemsListAvailable());
  struct TStep {
    Integer Record;
    Integer Kept;
    std::vector<std::string> Shown;
  } Steps[] = {
      {5, 1, {}},                       // Zeki in force: nothing to show
      {7, 2, {"Zeki"}},                 // Çağrı in force
      {0, 3, {"Çağrı", "Zeki"}},        // İpek in force
      {3, 3, {"İpek", "Çağrı"}},        // ivan: Zeki falls off (three kept)
      {7, 3, {"ivan", "İpek"}},         // Çağrı again: moves to the front, hidden
  };
  for (const TStep& S : Steps) {
    Apply(S.Record);
    EXPECT_EQ(S.Kept, F->MRUItems()->Count()) << S.Record;
    EXPECT_EQ(S.Shown, Shown()) << S.Record;
  }
  EXPECT_TRUE(F->IsMRUItemsListAvailable());
  // Applying a remembered filter hides it and shows the one before again.
  F->MRUItems()->VisibleItems(1)->AssignTo(Filter());
  EXPECT_EQ((std::vector<std::string>{"Çağrı", "ivan"}), Shown());
  // An empty filter is not remembered; a list without limit keeps all.
  Filter()->Clear();
  F->AddFilterToMRUItems();
  EXPECT_EQ(3, F->MRUItems()->Count());
  F->SetMRUItemsListCount(0);
  EXPECT_EQ(0, F->MRUItems()->MaxCount());
  F->SetMRUItemsList(false);
  EXPECT_FALSE(F->IsMRUItemsListAvailable());
}

// --- Options -----------------------------------------------------------------------------------------

TEST_P(TableFilteringTest, OldFormPropertiesOfTheFilteringObjectReachTheFilterBoxAndThePopup) {
  const RawByteString Text =
      "object Grid1View1: TFilteringView\n"
      "  Filtering.CustomizeDialog = False\n"
      "  Filtering.DropDownWidth = 120\n"
      "  Filtering.MaxDropDownCount = 9\n"
      "  Filtering.MRUItemsListDropDownCount = 4\n"
      "  Filtering.Position = fpTop\n"
      "  Filtering.Visible = fvAlways\n"
      "  Filtering.MRUItemsListCount = 3\n"
      "end\n";
  const RawByteString Binary = ObjectTextToBinary(Text);
  std::unique_ptr<TMemoryStream, TObjectFree> In(New<TMemoryStream>());
  In->WriteBuffer(Binary.data(), Integer(Binary.size()));
  In->SetPosition(0);
  ReadComponentFromStream(In.get(), View);
  EXPECT_FALSE(View->FilterBox()->CustomizeDialog());
  EXPECT_EQ(4, View->FilterBox()->MRUItemsListDropDownCount());
  EXPECT_EQ(fpTop, View->FilterBox()->Position());
  EXPECT_EQ(fvAlways, View->FilterBox()->Visible());
  EXPECT_EQ(120, View->Filtering()->ItemPopup()->DropDownWidth());
  EXPECT_EQ(9, View->Filtering()->ItemPopup()->MaxDropDownItemCount());
  EXPECT_EQ(4, View->Filtering()->MRUItems()->MaxCount());

  // Never written back under the filtering object.
  std::unique_ptr<TMemoryStream, TObjectFree> Out(New<TMemoryStream>());
  WriteComponentToStream(Out.get(), View);
  const std::string Written =
      ObjectBinaryToText(RawByteString(static_cast<const char*>(Out->Memory()), size_t(Out->Size())));
  for (const char* Old : {"Filtering.Position", "Filtering.DropDownWidth", "Filtering.Visible"})
    EXPECT_EQ(std::string::npos, Written.find(Old)) << Written;

  // An unknown identifier is a read error.
  const RawByteString Bad = ObjectTextToBinary(RawByteString(
      "object Grid1View1: TFilteringView\n  Filtering.Position = fpMiddle\nend\n"));
  In->Clear();
  In->WriteBuffer(Bad.data(), Integer(Bad.size()));
  In->SetPosition(0);
  EXPECT_THROW(ReadComponentFromStream(In.get(), View), Exception);
}

TEST_P(TableFilteringTest, PopupOptionsTakeNoNegativeSizesAndCopyWithTheFiltering) {
  TvlGridItemFilterPopupOptions* P = View->Filtering()->ItemPopup();
  EXPECT_EQ(fpacImmediately, P->ApplyMultiSelectChanges());
  EXPECT_EQ(0, P->DropDownWidth());
  EXPECT_EQ(15, P->MaxDropDownItemCount());
  EXPECT_TRUE(P->MultiSelect());
  P->SetDropDownWidth(-5);
  P->SetMaxDropDownItemCount(-1);
  EXPECT_EQ(0, P->DropDownWidth());
  EXPECT_EQ(0, P->MaxDropDownItemCount());
  P->SetDropDownWidth(200);
  P->SetApplyMultiSelectChanges(fpacOnButtonClick);
  View->SetFilteringItemPopupMultiSelect(false);
  EXPECT_FALSE(P->MultiSelect());

  auto* Other = static_cast<TFilteringView*>(static_cast<TvlGrid*>(View->Control())->CreateView(ClassOf<TFilteringView>()));
  Other->Filtering()->Assign(View->Filtering());
  EXPECT_EQ(200, Other->Filtering()->ItemPopup()->DropDownWidth());
  EXPECT_EQ(fpacOnButtonClick, Other->Filtering()->ItemPopup()->ApplyMultiSelectChanges());
  EXPECT_FALSE(Other->Filtering()->ItemPopupMultiSelect());
}

}  // namespace
