/*
 * Implements a table view's filtering support: per-item MRU value lists, the filter value list
 * that column popups show, the filter box and item popup options, the view's list of remembered
 * filters, and the filtering object that owns these and runs the filter dialogs. Entries flow from
 * TvlGridFilterValueList::Load, which loads the item's values and adds relative date and
 * date-range entries, to ApplyFilter. ApplyFilter turns one entry into a condition on the item's
 * data binding and activates the filter. Remembered filters are copies of the data controller's
 * filter, compared by their written data. The visible list hides the one equal to the current
 * filter and is refreshed after each change.
 */
#include "lib/grid/filtering/vlGridRecordViewFiltering.h"

#include <cmath>
#include <set>
#include <utility>
#include <vector>

#include "lib/data/vlDataController.h"
#include "lib/data/vlFilter.h"
#include "lib/data/vlFilterConsts.h"
#include "lib/editors/filter/vlFilterControlDialog.h"
#include "lib/editors/filter/vlFilterDialog.h"
#include "lib/editors/framework/vlEditProperties.h"
#include "lib/editors/text/vlFilterEdit.h"
#include "lib/foundation/vlVariants.h"
#include "lib/grid/core/vlGrid.h"
#include "lib/grid/core/vlGridConsts.h"
#include "lib/grid/records/vlGridRecordView.h"
#include "lib/grid/core/vlGridItemDataBinding.h"
#include "lib/grid/records/vlGridRecordViewItem.h"
#include "platform/classes/Filer.h"
#include "platform/classes/Streams.h"
#include "platform/classes/TypInfoBuild.h"
#include "platform/rtl/Finally.h"

CL_IMPLEMENT_CLASS_PUBLISHED(TvlGridFilterBox, P) {
  using F = TvlGridFilterBox;
  P.Property(u"CustomizeDialog", &F::CustomizeDialog, &F::SetCustomizeDialog);
  P.Property(u"MRUItemsListDropDownCount", &F::MRUItemsListDropDownCount, &F::SetMRUItemsListDropDownCount);
}
CL_IMPLEMENT_CLASS(TvlGridFilterMRUValueItem)
CL_IMPLEMENT_CLASS(TvlGridFilterMRUValueItems)
CL_IMPLEMENT_CLASS(TvlGridFilterValueList)
CL_IMPLEMENT_CLASS_PUBLISHED(TvlGridItemFilterPopupOptions, P) {
  using F = TvlGridItemFilterPopupOptions;
  // A property equal to its Default is not written to the stream, so the fields' initial values
  // have to match these defaults.
  P.Property(u"ApplyMultiSelectChanges", &F::ApplyMultiSelectChanges, &F::SetApplyMultiSelectChanges)
      .Default(fpacImmediately);
  P.Property(u"DropDownWidth", &F::DropDownWidth, &F::SetDropDownWidth).Default(0);
  P.Property(u"MaxDropDownItemCount", &F::MaxDropDownItemCount, &F::SetMaxDropDownItemCount).Default(15);
  P.Property(u"MultiSelect", &F::MultiSelect, &F::SetMultiSelect).Default(true);
}
CL_IMPLEMENT_CLASS(TvlGridFilterMRUItem)
CL_IMPLEMENT_CLASS(TvlGridFilterMRUItems)
CL_IMPLEMENT_CLASS_PUBLISHED(TvlCustomGridTableFiltering, P) {
  using F = TvlCustomGridTableFiltering;
  P.Property(u"MRUItemsList", &F::MRUItemsList, &F::SetMRUItemsList);
  P.Property(u"MRUItemsListCount", &F::MRUItemsListCount, &F::SetMRUItemsListCount);
}

// --- Recently used filter values -----------------------------------------------------------------

void TvlGridFilterMRUValueItem::Create(const Variant& AValue, const String& ADisplayText) {
  Value = AValue;
  DisplayText = ADisplayText;
}

Boolean TvlGridFilterMRUValueItem::Equals(TvlMRUItem* AItem) {
  auto* Other = static_cast<TvlGridFilterMRUValueItem*>(AItem);
  // Two remembered values are equal when their variants compare equal, whatever their display
  // texts.
  return vlCompareVariants(Value, Other->Value) == 0;
}

void TvlGridFilterMRUValueItems::Add(const Variant& AValue, const String& ADisplayText) {
  TvlMRUItems::Add(New<TvlGridFilterMRUValueItem>(AValue, ADisplayText));
}

void TvlGridFilterMRUValueItems::AddItemsTo(TvlDataFilterValueList* AValueList) {
  // Each fviMRU entry goes directly before the separator, below those added before.
  for (Integer I = 0; I < Count(); ++I)
    AValueList->Add(fviMRU, ValueItems(I)->Value, ValueItems(I)->DisplayText, false);
}

// --- Filter value lists --------------------------------------------------------------------------

namespace {

struct TRelativeDateEntry {
  TvlGridDateTimeFilter Filter;
  TvlFilterOperatorKind Operator;
  const TResStringRec* Text;
};

// The relative date entries in list order, each under the filter that offers it.
const TRelativeDateEntry kRelativeDateEntries[] = {
    {dtfRelativeDays, foYesterday, &svlGridYesterday},
    {dtfRelativeDays, foToday, &svlGridToday},
    {dtfRelativeDays, foTomorrow, &svlGridTomorrow},
    {dtfRelativeDayPeriods, foLast30Days, &svlGridLast30Days},
    {dtfRelativeDayPeriods, foLast14Days, &svlGridLast14Days},
    {dtfRelativeDayPeriods, foLast7Days, &svlGridLast7Days},
    {dtfRelativeDayPeriods, foNext7Days, &svlGridNext7Days},
    {dtfRelativeDayPeriods, foNext14Days, &svlGridNext14Days},
    {dtfRelativeDayPeriods, foNext30Days, &svlGridNext30Days},
    {dtfRelativeWeeks, foLastTwoWeeks, &svlGridLastTwoWeeks},
    {dtfRelativeWeeks, foLastWeek, &svlGridLastWeek},
    {dtfRelativeWeeks, foThisWeek, &svlGridThisWeek},
    {dtfRelativeWeeks, foNextWeek, &svlGridNextWeek},
    {dtfRelativeWeeks, foNextTwoWeeks, &svlGridNextTwoWeeks},
    {dtfRelativeMonths, foLastMonth, &svlGridLastMonth},
    {dtfRelativeMonths, foThisMonth, &svlGridThisMonth},
    {dtfRelativeMonths, foNextMonth, &svlGridNextMonth},
    {dtfRelativeYears, foLastYear, &svlGridLastYear},
    {dtfRelativeYears, foThisYear, &svlGridThisYear},
    {dtfRelativeYears, foNextYear, &svlGridNextYear},
    {dtfPastFuture, foInPast, &svlGridPast},
    {dtfPastFuture, foInFuture, &svlGridFuture},
};

Boolean IsPair(const Variant& AValue) {
  return VarIsArray(AValue) && VarArrayLowBound(AValue, 1) == 0 && VarArrayHighBound(AValue, 1) == 1;
}

}  // namespace

void TvlGridFilterValueList::Load(TvlCustomGridTableItem* AItem, Boolean AInitSortByDisplayText,
                                  Boolean AUseFilteredValues) {
  // UsesDateTimeFilters(true) governs the relative date entries and UsesDateTimeFilters(false) the
  // date-range entries; either, both or neither may be added.
  Load(AItem->Index(), AInitSortByDisplayText, AUseFilteredValues);
  if (AItem->UsesDateTimeFilters(true)) AddRelativeDateEntries(AItem);
  if (AItem->UsesDateTimeFilters(false)) AddDateRangesEntries(AItem);
}

TvlFilterOperatorKinds TvlGridFilterValueList::GetRelativeDateOperators() {
  TvlFilterOperatorKinds Result;
  // The loop relies on foYesterday through foInFuture being one contiguous run of the enumeration:
  // every kind between them counts as a relative date operator.
  for (Integer K = foYesterday; K <= foInFuture; ++K) Result.Include(TvlFilterOperatorKind(K));
  return Result;
}

void TvlGridFilterValueList::AddRelativeDateEntries(TvlCustomGridTableItem* AItem) {
  const TvlGridDateTimeFilters Filters = AItem->GetDateTimeFilters();
  for (const TRelativeDateEntry& E : kRelativeDateEntries)
    if (Filters.Contains(E.Filter)) Add(fviSpecial, Variant(Integer(E.Operator)), vlGetResourceStringText(*E.Text), false);
  // A separator ends the relative entries.
  Add(fviMRUSeparator, Null(), String(), false);
}

void TvlGridFilterValueList::Add(TvlFilterValueItemKind AKind, const Variant& AValue, const String& ADisplayText,
                                 Boolean AIsSorted) {
  // Gathered ranges are flushed before any new entry goes in, so each range is walked against the
  // list as it stood when that range was requested.
  if (!FGatheredRanges.empty()) AddGatheredDateRangesEntries();
  inherited::Add(AKind, AValue, ADisplayText, AIsSorted);
}

void TvlGridFilterValueList::AddDateRangesEntries(TvlCustomGridTableItem* AItem) {
  AItem->InitFilteringDateRanges();
  TvlGridFilteringDateRanges* Ranges = AItem->FilteringDateRanges();
  const Boolean IgnoreTime = AItem->CanIgnoreTimeForFiltering();
  // Each range is gathered by AddDateRangeEntries (or what overrides it)
  // and all are walked over the values together: a walk a range copied
  // every value entry out and back.
  FGatheringRanges = true;
  // The flag and the gathered calls are reset even if a range throws.
  Finally End([&] {
    FGatheringRanges = false;
    FGatheredRanges.clear();
  });
  // While the flag is set, each call only records its range; an override that also adds entries
  // flushes what was gathered so far through Add.
  for (Integer I = 0; I < Ranges->Count(); ++I) AddDateRangeEntries(Ranges->Items(I), IgnoreTime);
  // The remaining gathered ranges are walked together in one pass over the values.
  AddGatheredDateRangesEntries();
}

void TvlGridFilterValueList::AddDateRangeEntries(TvlCustomGridDateRange* ARange, Boolean AIgnoreTime) {
  // Outside AddDateRangesEntries, a single range is walked at once.
  if (FGatheringRanges)
    FGatheredRanges.push_back(TDateRangeCall{ARange, AIgnoreTime});
  else
    AddEntriesOfDateRanges({TDateRangeCall{ARange, AIgnoreTime}});
}

void TvlGridFilterValueList::AddGatheredDateRangesEntries() {
  std::vector<TDateRangeCall> Calls;
  // Swapping empties FGatheredRanges first, so any Add reached during the walk finds nothing to
  // flush.
  Calls.swap(FGatheredRanges);
  AddEntriesOfDateRanges(Calls);
}

namespace {

// Date values of filter entries told apart as vlVariantsEqual tells them:
// pairs of two finite date-times (the year and month ranges' values) by
// their two numbers in a set, any other value by comparing it with each
// value kept.
class TListedDateValues {
 public:
  // A finite date pair is first looked up in the set; a pair not found there is still compared
  // with the non-pair values, while any other value is compared with every value kept, pairs
  // included.
  Boolean Contains(const Variant& AValue) const {
    Double First, Last;
    const Boolean Pair = DatePair(AValue, First, Last);
    if (Pair && FPairs.count({First, Last})) return true;
    for (const Variant& V : Pair ? FOthers : FAll)
      if (vlVariantsEqual(V, AValue)) return true;
    return false;
  }
  void Add(const Variant& AValue) {
    Double First, Last;
    if (DatePair(AValue, First, Last))
      FPairs.insert({First, Last});
    else
      FOthers.push_back(AValue);
    // FAll keeps every value, so a lookup of a non-pair can still match a kept pair through
    // vlVariantsEqual.
    FAll.push_back(AValue);
  }

 private:
  static Boolean DatePair(const Variant& AValue, Double& AFirst, Double& ALast) {
    if (!IsPair(AValue)) return false;
    const Variant First = AValue.GetElement(0), Last = AValue.GetElement(1);
    if (VarType(First) != varDate || VarType(Last) != varDate) return false;
    AFirst = First.AsDouble();
    ALast = Last.AsDouble();
    // A pair holding NaN or infinity is stored as an other value, since NaN would break the set's
    // ordering.
    return std::isfinite(AFirst) && std::isfinite(ALast);
  }
  std::set<std::pair<Double, Double>> FPairs;
  std::vector<Variant> FOthers, FAll;
};

}  // namespace

void TvlGridFilterValueList::AddEntriesOfDateRanges(const std::vector<TDateRangeCall>& ACalls) {
  // Date entries stand before the values: the existing ones are there.
  const Integer Start = GetStartValueIndex();
  TListedDateValues Existing;
  for (Integer I = 0; I < Start; ++I)
    if (Items(I).Kind == fviSpecial) Existing.Add(Items(I).Value);
  struct TWalk {
    TvlCustomGridDateRange* Range;
    Boolean IgnoreTime;
    // The pair of the last entry met: the values are sorted, so a range's
    // dates come in runs, and a date inside that pair maps to it again.
    Boolean HaveLast;
    TDateTime LastFirst, LastLast;
    std::vector<TvlFilterValueItem> Found;
    TListedDateValues Listed;
  };
  std::vector<TWalk> Walks;
  Walks.reserve(ACalls.size());
  // One walk per requested range, all fed in a single pass over the values.
  for (const TDateRangeCall& C : ACalls) Walks.push_back(TWalk{C.Range, C.IgnoreTime, false, {}, {}, {}, {}});
  for (Integer I = Start; I < Count(); ++I) {
    const TvlFilterValueItem& E = Items(I);
    // Only plain value entries with a value that is neither null nor empty are mapped.
    if (E.Kind != fviValue || VarIsNull(E.Value) || VarIsEmpty(E.Value)) continue;
    TDateTime D;
    try {
      D = VarToDateTime(E.Value);
    } catch (const Exception&) {
      continue;  // a value that is no date has no range
    }
    for (TWalk& W : Walks) {
      // For a month range giving the pair 1 March to 31 March, later March values fall inside it
      // and skip the range's Contains and GetRangeValue calls.
      if (W.HaveLast && D >= W.LastFirst && D <= W.LastLast) continue;
      if (!W.Range->Contains(D)) continue;
      Variant V = W.Range->GetRangeValue(D, W.IgnoreTime);
      // Only a pair value arms the shortcut; after a single value, each date goes through the
      // range again.
      W.HaveLast = IsPair(V);
      if (W.HaveLast) {
        W.LastFirst = VarToDateTime(VarArrayGet(V, {0}));
        W.LastLast = VarToDateTime(VarArrayGet(V, {1}));
        if (D < W.LastFirst || D > W.LastLast) W.HaveLast = false;  // a pair that does not hold its date
      }
      // A value already listed before Start or by this walk is skipped, so an entry's display text
      // comes from the first date that produced it.
      if (Existing.Contains(V) || W.Listed.Contains(V)) continue;
      W.Listed.Add(V);
      W.Found.push_back(TvlFilterValueItem{fviSpecial, std::move(V), W.Range->GetDisplayText(D)});
    }
  }
  // Range after range; a value an earlier range listed is not listed again.
  std::vector<TvlFilterValueItem> New;
  for (size_t K = 0; K < Walks.size(); ++K)
    for (TvlFilterValueItem& F : Walks[K].Found) {
      Boolean Earlier = false;
      // Each found entry is checked against every earlier walk's Listed set: if ranges A and B
      // both give value X, only A's entry for X is kept.
      for (size_t J = 0; J < K && !Earlier; ++J) Earlier = Walks[J].Listed.Contains(F.Value);
      if (!Earlier) New.push_back(std::move(F));
    }
  // The new entries are inserted ahead of the value entries, range by range, in the order they
  // were found.
  InsertBeforeValues(New);
}

Integer TvlGridFilterValueList::GetIndexByCriteriaItem(TvlFilterCriteriaItem* ACriteriaItem) {
  if (ACriteriaItem) {
    const TvlFilterOperatorKind Op = ACriteriaItem->OperatorKind();
    Integer Index = -1;
    // A relative date condition is found by its operator number, as AddRelativeDateEntries stored
    // it; a between condition with a two-element value is matched by the pair itself.
    if (GetRelativeDateOperators().Contains(Op))
      Index = FindItemByKind(fviSpecial, Variant(Integer(Op)));
    else if (Op == foBetween && IsPair(ACriteriaItem->Value()))
      Index = FindItemByKind(fviSpecial, ACriteriaItem->Value());
    if (Index >= 0) return Index;
  }
  // Anything not found as a date entry falls back to the base list's own matching.
  return inherited::GetIndexByCriteriaItem(ACriteriaItem);
}

void TvlGridFilterValueList::ApplyFilter(TvlCustomGridTableItem* AItem, Integer AIndex,
                                         TvlFilterCriteriaItemList* AFilterList, Boolean AReplaceExistent,
                                         Boolean AAddToMRUItemsList) {
  TvlCustomGridTableView* View = AItem->GridView();
  // The user filtering handler and the custom filter dialog may free the
  // item or the grid; the held view keeps its data controller and filter.
  TDispatchHold HoldView(View);
  TDispatchHold HoldItem(AItem);
  TvlGridItemDataBinding* Binding = AItem->DataBinding();
  TvlDataFilterCriteria* Filter = Binding->Filter();
  // All changes made in the switch form one filter update; EndUpdate runs on every return path,
  // including the early ones.
  Filter->BeginUpdate();
  Finally End([&] { Filter->EndUpdate(); });
  // The entry is copied rather than referenced, so it stays usable whatever the handlers below do
  // to the list.
  const TvlFilterValueItem E = Items(AIndex);
  switch (E.Kind) {
    case fviAll:
      // (All) drops the item's filtering and returns before activation.
      Binding->SetFiltered(false);
      return;
    case fviCustom:
      // (Custom...) only opens the dialog, which activates and remembers the filter itself.
      if (View) View->Filtering()->RunCustomizeDialog(AItem);
      return;
    case fviBlanks:
      // Blanks filter by equality with the entry's value under the blank caption; non-blanks use
      // inequality with the same value and caption.
      Binding->AddToFilter(AFilterList, foEqual, E.Value, vlGetFilterResString(vlSFilterBlankCaption),
                           AReplaceExistent);
      break;
    case fviNonBlanks:
      Binding->AddToFilter(AFilterList, foNotEqual, E.Value, vlGetFilterResString(vlSFilterBlankCaption),
                           AReplaceExistent);
      break;
    case fviUser:
      // A user entry hands its value and text to the item's handler; the filter is still activated
      // afterwards.
      AItem->DoUserFiltering(E.Value, E.DisplayText);
      break;
    case fviValue:
    case fviMRU:
      Binding->AddToFilter(AFilterList, foEqual, E.Value, E.DisplayText, AReplaceExistent);
      // Value and MRU entries are also remembered in the item's value MRU list when
      // AAddToMRUItemsList is set.
      if (AAddToMRUItemsList) Binding->FilterMRUValueItems()->Add(E.Value, E.DisplayText);
      break;
    case fviSpecial:
      if (IsPair(E.Value)) {
        TvlCustomEditProperties* Properties = AItem->GetProperties();
        // A date-range pair becomes a between condition whose text is the two ends' display texts
        // joined by a semicolon, such as "A;B".
        const String Text = Properties->GetDisplayText(VarArrayGet(E.Value, {0}), true, false) + u";" +
                            Properties->GetDisplayText(VarArrayGet(E.Value, {1}), true, false);
        Binding->AddToFilter(AFilterList, foBetween, E.Value, Text, AReplaceExistent);
      } else if (VarIsOrdinal(E.Value) && E.Value.AsInteger() >= foYesterday && E.Value.AsInteger() <= foInFuture &&
                 GetRelativeDateOperators().Contains(TvlFilterOperatorKind(E.Value.AsInteger()))) {
        // An ordinal value in the relative range becomes that operator with a null value and no
        // text; any other special value adds no condition but is still activated below.
        Binding->AddToFilter(AFilterList, TvlFilterOperatorKind(E.Value.AsInteger()), Null(), String(),
                             AReplaceExistent);
      }
      break;
    default:
      break;
  }
  // Activation is skipped only when the grid is being destroyed.
  if (!(View && View->IsDestroying())) Filter->SetActive(true);
}

// --- Filter box ---------------------------------------------------------------------------------

void TvlGridFilterBox::Create(TvlCustomGridView* AGridView) { inherited::Create(AGridView); }

void TvlGridFilterBox::Assign(TPersistent* Source) {
  // The settings are copied through their setters so each change notifies; the base Assign still
  // runs afterwards.
  if (auto* S = dynamic_cast<TvlGridFilterBox*>(Source)) {
    SetCustomizeDialog(S->CustomizeDialog());
    SetMRUItemsListDropDownCount(S->MRUItemsListDropDownCount());
    SetPosition(S->Position());
    SetVisible(S->Visible());
  }
  inherited::Assign(Source);
}

void TvlGridFilterBox::SetCustomizeDialog(Boolean Value) {
  if (FCustomizeDialog == Value) return;
  FCustomizeDialog = Value;
  Changed(vcLayout);
}

void TvlGridFilterBox::SetMRUItemsListDropDownCount(Integer Value) {
  // Negative counts are clamped to 0.
  if (Value < 0) Value = 0;
  if (FMRUItemsListDropDownCount == Value) return;
  FMRUItemsListDropDownCount = Value;
  Changed(vcProperty);
}

void TvlGridFilterBox::SetPosition(TvlGridFilterPosition Value) {
  if (FPosition == Value) return;
  FPosition = Value;
  Changed(vcLayout);
}

void TvlGridFilterBox::SetVisible(TvlGridFilterVisible Value) {
  if (FVisible == Value) return;
  FVisible = Value;
  // Visibility raises a size change, position and the dialog choice a layout change, and the
  // drop-down count only a property change.
  Changed(vcSize);
}

// --- Item filter popup options ----------------------------------------------------------------

void TvlGridItemFilterPopupOptions::Assign(TPersistent* Source) {
  if (auto* S = dynamic_cast<TvlGridItemFilterPopupOptions*>(Source)) {
    SetApplyMultiSelectChanges(S->ApplyMultiSelectChanges());
    SetDropDownWidth(S->DropDownWidth());
    SetMaxDropDownItemCount(S->MaxDropDownItemCount());
    SetMultiSelect(S->MultiSelect());
  }
  inherited::Assign(Source);
}

void TvlGridItemFilterPopupOptions::SetApplyMultiSelectChanges(TvlGridItemFilterPopupApplyChangesMode Value) {
  if (FApplyMultiSelectChanges == Value) return;
  FApplyMultiSelectChanges = Value;
  Changed(vcProperty);
}

void TvlGridItemFilterPopupOptions::SetDropDownWidth(Integer Value) {
  // Negative widths are clamped to 0, the default.
  if (Value < 0) Value = 0;
  if (FDropDownWidth == Value) return;
  FDropDownWidth = Value;
  Changed(vcProperty);
}

void TvlGridItemFilterPopupOptions::SetMaxDropDownItemCount(Integer Value) {
  // Negative counts are clamped to 0.
  if (Value < 0) Value = 0;
  if (FMaxDropDownItemCount == Value) return;
  FMaxDropDownItemCount = Value;
  Changed(vcProperty);
}

void TvlGridItemFilterPopupOptions::SetMultiSelect(Boolean Value) {
  if (FMultiSelect == Value) return;
  FMultiSelect = Value;
  Changed(vcProperty);
}

// --- Remembered filters -------------------------------------------------------------------------

void TvlGridFilterMRUItem::Destroy() {
  FreeAndNil(Filter);
  inherited::Destroy();
}

TMemoryStream* TvlGridFilterMRUItem::GetStream() {
  TMemoryStream* Stream = New<TMemoryStream>();
  // A remembered item without a filter writes an empty stream.
  if (Filter) Filter->WriteData(Stream);
  return Stream;
}

// Filters are compared by their written bytes, so two filters are equal exactly when WriteData
// writes the same data for both.
Boolean TvlGridFilterMRUItem::FilterEquals(TvlDataFilterCriteria* AFilter) {
  TMemoryStream* Mine = GetStream();
  TMemoryStream* Other = New<TMemoryStream>();
  Finally Done([&] {
    Free(Mine);
    Free(Other);
  });
  // A null AFilter is compared as an empty stream, so it equals an item without a filter.
  if (AFilter) AFilter->WriteData(Other);
  return vlMemoryStreamsEqual(Mine, Other);
}

Boolean TvlGridFilterMRUItem::Equals(TvlMRUItem* AItem) {
  // The dynamic_cast makes any other kind of MRU item unequal.
  auto* Other = dynamic_cast<TvlGridFilterMRUItem*>(AItem);
  return Other && FilterEquals(Other->Filter);
}

void TvlGridFilterMRUItem::AssignTo(TvlDataFilterCriteria* AFilter) { AFilter->AssignItems(Filter, false); }

String TvlGridFilterMRUItem::Caption() { return Filter ? Filter->FilterCaption() : String(); }

void TvlGridFilterMRUItems::Create(TvlCustomGridTableFiltering* AFiltering) {
  inherited::Create();
  FFiltering = AFiltering;
}

// The visible list holds every remembered filter except those equal to the view's current filter;
// with no view or no filter, all are visible.
void TvlGridFilterMRUItems::RefreshVisibleItemsList() {
  const Integer OldCount = VisibleCount();
  FVisibleItems.clear();
  TvlCustomGridTableView* View = FFiltering ? FFiltering->TableView() : nullptr;
  TvlDataFilterCriteria* Current = View ? View->DataController()->Filter() : nullptr;
  for (Integer I = 0; I < Count(); ++I) {
    TvlGridFilterMRUItem* Item = FilterItems(I);
    if (!Current || !Item->FilterEquals(Current)) FVisibleItems.push_back(Item);
  }
  // The filtering is told only when the count changes, and it in turn raises a size change only
  // when the list becomes empty or non-empty.
  if (FFiltering && OldCount != VisibleCount()) FFiltering->MRUItemsVisibleCountChanged(OldCount, VisibleCount());
}

void TvlGridFilterMRUItems::DeleteEmptyItems() {
  Boolean Deleted = false;
  // The walk goes backwards so deletions do not shift the indexes still to visit.
  for (Integer I = Count() - 1; I >= 0; --I)
    if (!FilterItems(I)->Filter || FilterItems(I)->Filter->IsEmpty()) {
      TvlMRUItems::Delete(I);
      Deleted = true;
    }
  if (Deleted) RefreshVisibleItemsList();
}

void TvlGridFilterMRUItems::ClearItems() {
  // Each change to the list refreshes the visible list.
  TvlMRUItems::ClearItems();
  RefreshVisibleItemsList();
}

void TvlGridFilterMRUItems::Delete(Integer AIndex) {
  TvlMRUItems::Delete(AIndex);
  RefreshVisibleItemsList();
}

void TvlGridFilterMRUItems::SetCount(Integer AValue) {
  TvlMRUItems::SetCount(AValue);
  RefreshVisibleItemsList();
}

void TvlGridFilterMRUItems::SetMaxCount(Integer AValue) {
  TvlMRUItems::SetMaxCount(AValue);
  RefreshVisibleItemsList();
}

// --- Filtering ----------------------------------------------------------------------------------

void TvlCustomGridTableFiltering::Create(TvlCustomGridView* AGridView) {
  inherited::Create(AGridView);
  FItemPopup = static_cast<TvlGridItemFilterPopupOptions*>(
      CreateFrom(TvlCustomGridOptionsClass(GetItemFilterPopupOptionsClass()), &TvlCustomGridOptions::Create, AGridView));
  FMRUItems = CreateFrom(GetFilterMRUListClass(), &TvlGridFilterMRUItems::Create, this);
  // One slot more than the count, because the copy of the current filter is hidden; the base
  // setter skips the refresh, which would need the view's data controller.
  FMRUItems->TvlMRUItems::SetMaxCount(FMRUItemsListCount + 1);  // the view has no data controller yet
}

void TvlCustomGridTableFiltering::Destroy() {
  FreeAndNil(FMRUItems);
  FreeAndNil(FItemPopup);
  inherited::Destroy();
}

TvlCustomGridTableView* TvlCustomGridTableFiltering::TableView() const {
  return static_cast<TvlCustomGridTableView*>(GridView());
}

void TvlCustomGridTableFiltering::Assign(TPersistent* Source) {
  // A matching source is copied through the setters and does not reach the base Assign; a source
  // of any other kind does.
  if (auto* S = dynamic_cast<TvlCustomGridTableFiltering*>(Source)) {
    SetItemFilteredItemsList(S->ItemFilteredItemsList());
    SetItemMRUItemsList(S->ItemMRUItemsList());
    SetItemMRUItemsListCount(S->ItemMRUItemsListCount());
    SetItemPopup(S->ItemPopup());
    SetMRUItemsList(S->MRUItemsList());
    SetMRUItemsListCount(S->MRUItemsListCount());
    return;
  }
  inherited::Assign(Source);
}

void TvlCustomGridTableFiltering::SetBoolean(Boolean& AField, Boolean Value, TvlGridViewChangeKind AKind) {
  if (AField == Value) return;
  AField = Value;
  Changed(AKind);
}

void TvlCustomGridTableFiltering::SetItemFilteredItemsList(Boolean Value) {
  SetBoolean(FItemFilteredItemsList, Value, vcProperty);
}
void TvlCustomGridTableFiltering::SetItemMRUItemsList(Boolean Value) {
  SetBoolean(FItemMRUItemsList, Value, vcProperty);
}
// The options object is kept; only its values are copied.
void TvlCustomGridTableFiltering::SetItemPopup(TvlGridItemFilterPopupOptions* AValue) { FItemPopup->Assign(AValue); }
Boolean TvlCustomGridTableFiltering::ItemPopupMultiSelect() const { return FItemPopup->MultiSelect(); }
void TvlCustomGridTableFiltering::SetItemPopupMultiSelect(Boolean Value) { FItemPopup->SetMultiSelect(Value); }

// These properties are forwarded to the view's filter box.
TvlGridFilterBox* TvlCustomGridTableFiltering::FilterBox() const { return TableView()->FilterBox(); }
Boolean TvlCustomGridTableFiltering::CustomizeDialog() const { return FilterBox()->CustomizeDialog(); }
void TvlCustomGridTableFiltering::SetCustomizeDialog(Boolean Value) { FilterBox()->SetCustomizeDialog(Value); }
Integer TvlCustomGridTableFiltering::MRUItemsListDropDownCount() const {
  return FilterBox()->MRUItemsListDropDownCount();
}
void TvlCustomGridTableFiltering::SetMRUItemsListDropDownCount(Integer Value) {
  FilterBox()->SetMRUItemsListDropDownCount(Value);
}
TvlGridFilterPosition TvlCustomGridTableFiltering::Position() const { return FilterBox()->Position(); }
void TvlCustomGridTableFiltering::SetPosition(TvlGridFilterPosition Value) { FilterBox()->SetPosition(Value); }
TvlGridFilterVisible TvlCustomGridTableFiltering::Visible() const { return FilterBox()->Visible(); }
void TvlCustomGridTableFiltering::SetVisible(TvlGridFilterVisible Value) { FilterBox()->SetVisible(Value); }

void TvlCustomGridTableFiltering::DefineProperties(TFiler* Filer) {
  inherited::DefineProperties(Filer);
  using F = TvlCustomGridTableFiltering;
  // Reader-only definitions: values found in a stream under these names are routed to the filter
  // box or the item popup options, and nothing is ever written under them.
  Filer->DefineProperty(u"CustomizeDialog", TReaderProc(this, &F::ReadCustomizeDialog), TWriterProc(), false);
  Filer->DefineProperty(u"DropDownWidth", TReaderProc(this, &F::ReadDropDownWidth), TWriterProc(), false);
  Filer->DefineProperty(u"MaxDropDownCount", TReaderProc(this, &F::ReadMaxDropDownCount), TWriterProc(), false);
  Filer->DefineProperty(u"MRUItemsListDropDownCount", TReaderProc(this, &F::ReadMRUItemsListDropDownCount),
                        TWriterProc(), false);
  Filer->DefineProperty(u"Position", TReaderProc(this, &F::ReadPosition), TWriterProc(), false);
  Filer->DefineProperty(u"Visible", TReaderProc(this, &F::ReadVisible), TWriterProc(), false);
}

void TvlCustomGridTableFiltering::ReadCustomizeDialog(TReader* Reader) { SetCustomizeDialog(Reader->ReadBoolean()); }
void TvlCustomGridTableFiltering::ReadDropDownWidth(TReader* Reader) {
  FItemPopup->SetDropDownWidth(Reader->ReadInteger());
}
void TvlCustomGridTableFiltering::ReadMaxDropDownCount(TReader* Reader) {
  FItemPopup->SetMaxDropDownItemCount(Reader->ReadInteger());
}
void TvlCustomGridTableFiltering::ReadMRUItemsListDropDownCount(TReader* Reader) {
  SetMRUItemsListDropDownCount(Reader->ReadInteger());
}

namespace {

// An identifier of an old form as a value of an enumeration; an unknown one
// is a read error.
template <class E>
E ReadEnumIdent(TReader* Reader) {
  const String Ident = Reader->ReadIdent();
  // GetEnumValue gives a negative value for an unknown identifier.
  const Integer Value = GetEnumValue(TypeInfoOf(static_cast<const E*>(nullptr)), Ident);
  if (Value < 0) throw EReadError(u"Invalid property value: " + Ident);
  return E(Value);
}

}  // namespace

void TvlCustomGridTableFiltering::ReadPosition(TReader* Reader) {
  SetPosition(ReadEnumIdent<TvlGridFilterPosition>(Reader));
}
void TvlCustomGridTableFiltering::ReadVisible(TReader* Reader) {
  SetVisible(ReadEnumIdent<TvlGridFilterVisible>(Reader));
}
// Showing or hiding the MRU list changes the filter box's size.
void TvlCustomGridTableFiltering::SetMRUItemsList(Boolean Value) { SetBoolean(FMRUItemsList, Value, vcSize); }

void TvlCustomGridTableFiltering::SetItemMRUItemsListCount(Integer Value) {
  if (Value < 0) Value = 0;
  if (FItemMRUItemsListCount == Value) return;
  FItemMRUItemsListCount = Value;
  // Every item's value MRU list gets the new limit at once.
  if (TvlCustomGridTableView* View = TableView())
    for (Integer I = 0; I < View->ItemCount(); ++I)
      if (TvlGridItemDataBinding* B = View->Items(I)->DataBinding()) B->FilterMRUValueItems()->SetMaxCount(Value);
  Changed(vcProperty);
}

void TvlCustomGridTableFiltering::SetMRUItemsListCount(Integer Value) {
  if (Value < 0) Value = 0;
  if (FMRUItemsListCount == Value) return;
  FMRUItemsListCount = Value;
  // 0 keeps no remembered filters; any other count keeps one more than asked, since the copy of
  // the current filter is hidden. A count of 10 gives a limit of 11.
  FMRUItems->SetMaxCount(Value > 0 ? Value + 1 : 0);
  Changed(vcProperty);
}

void TvlCustomGridTableFiltering::AddFilterToMRUItems(TvlDataFilterCriteria* AFilter) {
  TvlCustomGridTableView* View = TableView();
  // With no filter given, the view's current filter is the one remembered.
  TvlDataFilterCriteria* Source = AFilter ? AFilter : View->DataController()->Filter();
  // An empty filter is never remembered.
  if (!Source || Source->IsEmpty()) return;
  TvlGridFilterMRUItem* Item = New<TvlGridFilterMRUItem>();
  // AssignItems copies Source's conditions into a new filter made by the data controller, so later
  // changes to Source leave the remembered copy as it is.
  Item->Filter = View->DataController()->CreateFilter();
  Item->Filter->AssignItems(Source, false);
  FMRUItems->Add(Item);
  // The refresh hides the new item at once when it equals the view's current filter.
  FMRUItems->RefreshVisibleItemsList();
}

// Each filter change can alter which remembered filter is hidden.
void TvlCustomGridTableFiltering::FilterChanged() { FMRUItems->RefreshVisibleItemsList(); }

Boolean TvlCustomGridTableFiltering::IsMRUItemsListAvailable() {
  return FMRUItemsList && FMRUItems->VisibleCount() > 0;
}

void TvlCustomGridTableFiltering::MRUItemsVisibleCountChanged(Integer AOldCount, Integer ANewCount) {
  // Only the step between zero and some visible items changes whether the list shows, so only then
  // is a size change raised.
  if (FMRUItemsList && (AOldCount == 0 || ANewCount == 0)) Changed(vcSize);
}

// --- The filter dialogs ----------------------------------------------------------------------

namespace {

// Whether every leaf of AGroup on AItemLink has an operator in AOperators.
Boolean LeavesShown(TvlFilterCriteriaItemList* AGroup, TObject* AItemLink, TvlFilterControlOperators AOperators) {
  for (Integer I = 0; I < AGroup->Count(); ++I) {
    TvlCustomFilterCriteriaItem* Child = AGroup->Items(I);
    // Groups recurse, so one leaf outside the operator set at any depth makes the whole answer
    // False.
    if (Child->IsGroup()) {
      if (!LeavesShown(static_cast<TvlFilterCriteriaItemList*>(Child), AItemLink, AOperators)) return false;
      continue;
    }
    auto* Leaf = static_cast<TvlFilterCriteriaItem*>(Child);
    if (Leaf->ItemLink() != AItemLink) continue;
    // The null flag goes into the mapping because the control operator depends on whether the
    // value is null.
    if (!AOperators.Contains(vlFilterOperatorToControlOperator(Leaf->OperatorKind(), VarIsNull(Leaf->Value()))))
      return false;
  }
  return true;
}

// Whether the custom filter dialog can show the conditions of AItemLink:
// each one's operator is among those the dialog offers for the item's
// editor and value type (a LIKE on a column whose editor offers no LIKE, or
// a relative date, would show as another operator and OK would change it).
Boolean FilterDialogCanShowItem(TvlFilterCriteria* ACriteria, TObject* AItemLink,
                                TvlCustomEditProperties* AEditProperties, TvlValueTypeClass AValueTypeClass) {
  TvlCustomFilterEditHelperClass Helper = TvlFilterDialog::GetFilterEditHelper(AEditProperties);
  if (!Helper) return true;  // no dialog opens at all
  TvlFilterControlOperators Operators = Helper->GetSupportedFilterOperators(AEditProperties, AValueTypeClass, false);
  // Criteria that cannot evaluate LIKE lose both LIKE and NOT LIKE, so a leaf using either makes
  // the item unshowable.
  if (!ACriteria->SupportedLike()) {
    Operators.Exclude(fcoLike);
    Operators.Exclude(fcoNotLike);
  }
  return LeavesShown(ACriteria->Root(), AItemLink, Operators);
}

}  // namespace

void TvlCustomGridTableFiltering::RunCustomizeDialog(TvlCustomGridTableItem* AItem) {
  TvlCustomGridTableView* View = TableView();
  TDispatchHold Hold(View);  // the handlers and the dialogs may free the grid
  // A True result from DoFilterDialogShow ends the call, as does a grid being destroyed.
  if (View->DoFilterDialogShow(AItem) || View->IsDestroying()) return;
  TvlDataFilterCriteria* Filter = View->DataController()->Filter();
  // Without a control, the dialogs get no font.
  TFont* Font = View->Control() ? View->Control()->Font() : nullptr;
  // The custom dialog also gives way where it cannot show the item's own
  // conditions (it would show them as another operator).
  if (!AItem || vlFilterNeedsFilterControlDialog(Filter) ||
      !FilterDialogCanShowItem(Filter, AItem, AItem->GetProperties(), AItem->DataBinding()->ValueTypeClass())) {
    // The filter builder opens unless DoFilterCustomization returns True or the grid is going
    // away.
    if (View->DoFilterCustomization() || View->IsDestroying()) return;
    if (vlShowFilterControlDialog(View, View->LookAndFeel(), clDefault, Font, String(),
                                View->OnFilterControlDialogShow(), TNotifyEvent()) &&
        !View->IsDestroying()) {
      // An empty result is not activated, and AddFilterToMRUItems ignores it as well.
      if (!Filter->IsEmpty()) Filter->SetActive(true);
      AddFilterToMRUItems(nullptr);
    }
    return;
  }
  if (vlShowFilterDialog(Filter, AItem, AItem->GetProperties(), Font, View->LookAndFeel(),
                         AItem->DataBinding()->ValueTypeClass(), AItem->AlternateCaption()) &&
      !View->IsDestroying()) {
    // A confirmed custom dialog always activates the filter and remembers it.
    Filter->SetActive(true);
    AddFilterToMRUItems(nullptr);
  }
}
