/*
 * Gives editors a data-binding base and a few shared helpers. The binding's notifications go to
 * three delegate events, each sent with the data component as sender, and its other virtuals are
 * fixed defaults for overrides to replace. The collection assigns from another collection by
 * reusing its items. The binary search works over indices that the caller compares. The date,
 * week, search-text and currency-format helpers read a settable clock, the thread locale and the
 * format settings.
 */
#include "lib/data/vlDataUtils.h"

#include "platform/rtl/Conversions.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/Finally.h"
#include "platform/rtl/Locale.h"
#include "platform/rtl/Numbers.h"
#include "platform/rtl/Strings.h"
#include "platform/rtl/Variants.h"

CL_IMPLEMENT_CLASS(TvlCustomDataBinding)
CL_IMPLEMENT_CLASS(TvlCollection)

Word vlFirstWeekDayOverride = 10;

// --- TvlCustomDataBinding ----------------------------------------------------------------

void TvlCustomDataBinding::DoDataChange() {
  if (Assigned(FOnDataChange)) FOnDataChange(FDataComponent);
}

void TvlCustomDataBinding::DoDataSetChange() {
  if (Assigned(FOnDataSetChange)) FOnDataSetChange(FDataComponent);
}

Boolean TvlCustomDataBinding::GetModified() { return false; }
Boolean TvlCustomDataBinding::GetReadOnly() { return FReadOnly; }

void TvlCustomDataBinding::SetReadOnly(Boolean Value) {
  // Setting the same value returns early, so OnDataSetChange fires only on a real change.
  if (FReadOnly == Value) return;
  FReadOnly = Value;
  DoDataSetChange();
}

void TvlCustomDataBinding::DoUpdateData() {
  if (Assigned(FOnUpdateData)) FOnUpdateData(FDataComponent);
}

void TvlCustomDataBinding::VisualControlAssigned() {}

void TvlCustomDataBinding::Create(TComponent* AOwner, TComponent* ADataComponent) {
  inherited::Create();
  FOwner = AOwner;
  FDataComponent = ADataComponent;
}

// Goes through the virtual GetReadOnly, so an override of it also changes IsControlReadOnly and
// SetEditMode.
Boolean TvlCustomDataBinding::CanModify() { return !ReadOnly(); }
Boolean TvlCustomDataBinding::ExecuteAction(TBasicAction* Action) { return false; }
Variant TvlCustomDataBinding::GetStoredValue(Integer AValueSource, Boolean AFocused) { return Null(); }
Boolean TvlCustomDataBinding::IsControlReadOnly() { return ReadOnly(); }
Boolean TvlCustomDataBinding::IsDataSourceLive() { return true; }
Boolean TvlCustomDataBinding::IsDataStorage() { return false; }
void TvlCustomDataBinding::Reset() {}
Boolean TvlCustomDataBinding::SetEditMode() { return CanModify(); }
void TvlCustomDataBinding::SetStoredValue(Integer AValueSource, const Variant& Value) {}
Boolean TvlCustomDataBinding::UpdateAction(TBasicAction* Action) { return false; }
void TvlCustomDataBinding::UpdateDataSource() {}
TPersistent* TvlCustomDataBinding::GetOwner() { return FOwner; }

void TvlCustomDataBinding::SetVisualControl(TComponent* Value) {
  if (FVisualControl == Value) return;
  FVisualControl = Value;
  VisualControlAssigned();
}

// --- TvlCollection -----------------------------------------------------------------------

void TvlCollection::Assign(TPersistent* Source) {
  auto* From = Is<TCollection>(Source) ? static_cast<TCollection*>(Source) : nullptr;
  if (!From) {
    inherited::Assign(Source);
    return;
  }
  // When both are empty it returns before BeginUpdate, so no update pair runs.
  if (From->Count() == 0 && Count() == 0) return;
  BeginUpdate();
  Finally End([&] { EndUpdate(); });
  for (Integer I = 0; I < From->Count(); ++I) {
    // Existing items are overwritten in place and only missing ones are added; surplus items then
    // go from the end. Example: 5 items assigned from 3 reassign items 0..2, then delete 4 and 3.
    TCollectionItem* Item = I < Count() ? Items(I) : Add();
    Item->Assign(From->Items(I));
  }
  while (Count() > From->Count()) Delete(Count() - 1);
}

// Bisects ALow..AHigh. A probe that compares equal ends the loop at once (ALow becomes Mid, AHigh
// becomes Mid - 1), so True comes with that probe's index; otherwise ALow ends as the insertion
// point. Example: signs -, -, +, + over 0..3: Mid 1 is below, so ALow is 2; Mid 2 is above, so
// AHigh is 1; the result is False with index 2.
Boolean vlFindSorted(Integer ALow, Integer AHigh, Integer (*ACompare)(void* AContext, Integer AIndex), void* AContext,
                     Integer& AIndex) {
  Boolean Result = false;
  while (ALow <= AHigh) {
    Integer Mid = ALow + (AHigh - ALow) / 2;
    Integer C = ACompare(AContext, Mid);
    if (C < 0) {
      ALow = Mid + 1;
    } else {
      AHigh = Mid - 1;
      if (C == 0) {
        Result = true;
        ALow = Mid;
      }
    }
  }
  AIndex = ALow;
  return Result;
}

// --- Dates and texts ----------------------------------------------------------------------

TvlNowFunction vlNowFunction = nullptr;

TDateTime vlNow() { return vlNowFunction ? vlNowFunction() : Now(); }

TDateTime vlDateOf(TDateTime ADateTime) { return static_cast<TDateTime>(Trunc(ADateTime)); }

TDateTime vlTimeOf(TDateTime ADateTime) { return Frac(ADateTime); }

Integer vlGetFirstWeekDay() {
  if (vlFirstWeekDayOverride != 10) return vlFirstWeekDayOverride;
  String Text;
  Integer Day = 0;
  if (!GetLocaleText(GetThreadLocale(), LOCALE_IFIRSTDAYOFWEEK, Text) || !TryStrToInt(Text, Day) || Day < 0 ||
      Day > 6)
    return 1;
  Day += 1;
  // The locale counts 0 = Monday .. 6 = Sunday, and an unreadable or out-of-range answer gives 1.
  // Adding 1 and wrapping 7 to 0 gives 0 = Sunday: Monday 0 becomes 1 and Sunday 6 becomes 0.
  return Day == 7 ? 0 : Day;
}

TDateTime vlWeekStartDate(TDateTime ADate) {
  Integer F = vlGetFirstWeekDay();
  Integer D = DayOfWeek(ADate) - 1;  // 0 = Sunday
  TDateTime Day = vlDateOf(ADate);
  // Steps back D - F days, or 7 - (F - D) days when F is above D. Example: with F = 1, a Sunday (D
  // = 0) goes back 6 days to Monday and a Wednesday (D = 3) goes back 2.
  return D >= F ? Day - (D - F) : Day - 7 + (F - D);
}

// Compares the upper cases unit by unit without building them: a search or
// incremental filter runs this for every record of the list. AnsiUpperCase
// keeps a text's length, so the lengths decide first.
Boolean vlMatchSearchText(const String& AText, const String& ASearchText, Boolean APartial) {
  if (ASearchText.empty()) return AText.empty();
  const size_t N = ASearchText.size();
  // The text must be at least as long as the search. When partial, only its first N units are
  // compared, so a match is a prefix match.
  if (AText.size() < N || (!APartial && AText.size() != N)) return false;
  const TAnsiUpperCaseUnits Upper;
  for (size_t I = 0; I < N; ++I)
    if (Upper.At(AText.data(), AText.size(), I) != Upper.At(ASearchText.data(), N, I)) return false;
  return true;
}

String vlGetCurrencyDisplayFormat() {
  String Result = u",0." + String(FormatSettings().CurrencyDecimals, u'0');
  if (FormatSettings().CurrencyString.empty()) return Result;
  String Symbol;
  for (Char C : FormatSettings().CurrencyString) {
    // Comma and dot in the symbol are quoted as literals, so the format does not read them as
    // separators.
    if (C == u',' || C == u'.') {
      Symbol += u'\'';
      Symbol += C;
      Symbol += u'\'';
    } else {
      Symbol += C;
    }
  }
  // Formats 0 and 2 put the symbol before the number, 1 and 3 after it, and 2 and 3 add a space;
  // any other value drops the symbol. Example: "$" with 2 decimals and format 0 gives "$,0.00".
  switch (FormatSettings().CurrencyFormat) {
    case 0: return Symbol + Result;
    case 1: return Result + Symbol;
    case 2: return Symbol + u" " + Result;
    case 3: return Result + u" " + Symbol;
    default: return Result;
  }
}
