// Outside data reaching a record view's items: stored date-time values
// (any 8 bytes, NaN, infinities and dates beyond the calendar included) that
// the date ranges group, sort, filter and show, and stored layout values of
// any kind and range that an item restores. Nothing may crash; the item's
// index, sort order and visibility stay valid and the view keeps its items.
//
// The date-range texts are formatted with format strings read from form
// files: any text, used as the hour, date, month and year format.
//
// Input: byte 0 the date-time grouping, byte 1 the date-time filters, byte 2
// the number N of date values (at most 32), byte 3 the length L of the
// format text (at most 31), L bytes of format, N doubles, then stored values
// of 6 bytes each (name, kind, 4 bytes of value).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "fuzz/FuzzSetUp.h"
#include "fuzz/GridFuzzTableView.h"
#include "lib/data/vlValueTypes.h"
#include "lib/grid/records/vlGridRecordView.h"
#include "lib/grid/core/vlGridItemDataBinding.h"
#include "lib/grid/records/vlGridRecordViewItem.h"
#include "lib/grid/records/vlGridRecordViewOptions.h"
#include "lib/grid/records/vlGridRecordViewRecords.h"
#include "platform/backend/Headless.h"
#include "platform/classes/ModuleInit.h"
#include "platform/rtl/Conversions.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Variants.h"

namespace {

const char16_t* const kNames[] = {u"AlignmentHorz", u"Index", u"Visible", u"SortOrder",
                                  u"SortIndex", u"WasVisibleBeforeGrouping", u"Unknown"};

Variant StoredValue(uint8_t AKind, int32_t AValue) {
  switch (AKind % 6) {
    case 0: return Variant(Integer(AValue));
    case 1: return Variant(Boolean(AValue & 1));
    case 2: return Variant(String(u"x") + IntToStr(AValue));
    case 3: return Variant(double(AValue) / 3.0);
    case 4: return Null();
    default: return Variant();
  }
}

// One view for the whole run; each input gets three fresh items and no
// records, and sets the date-time handling itself.
TvlCustomGridTableView* gView = nullptr;

void Reset(TvlCustomGridTableView* View) {
  TvlCustomDataController* DC = View->DataController();
  DC->ClearGrouping();
  DC->ClearSorting(false);
  DC->SetRecordCount(0);
  while (View->ItemCount() > 0) Free(View->Items(View->ItemCount() - 1));
  for (int I = 0; I < 3; ++I) View->AddItem(New<TvlCustomGridTableItem>(static_cast<TComponent*>(View)));
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  static backend::THeadlessBackend* display = new backend::THeadlessBackend();
  (void)display;
  FillDeletedObjectsKept();
  StartModules();
  gView = New<TFuzzTableView>(static_cast<TComponent*>(nullptr));
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  if (Size < 4 || Size > 4096) return 0;
  TvlCustomGridTableView* View = gView;
  Reset(View);
  TvlCustomGridTableItem* When = View->Items(0);
  When->DataBinding()->SetValueTypeClass(ClassOf<TvlDateTimeValueType>());
  View->DateTimeHandling()->SetIgnoreTimeForFiltering(Data[0] & 0x80);
  View->DateTimeHandling()->SetFilters(TvlGridDateTimeFilters::FromInt(Data[1]));
  size_t Pos = 4;
  String Format;
  for (size_t L = Data[3] % 32; L > 0 && Pos < Size; --L) Format += char16_t(Data[Pos++]);
  TvlCustomGridTableDateTimeHandling* Handling = View->DateTimeHandling();
  Handling->SetHourFormat(Format);
  Handling->SetDateFormat(Format);
  Handling->SetMonthFormat(Format);
  Handling->SetYearFormat(Format);
  When->SetDateTimeGrouping(TvlGridDateTimeGrouping(Data[0] % 7));
  When->InitFilteringDateRanges();

  TvlCustomDataController* DC = View->DataController();
  const size_t Count = Data[2] % 33;
  for (size_t I = 0; I < Count && Pos + 8 <= Size; ++I, Pos += 8) {
    double D;
    std::memcpy(&D, Data + Pos, 8);
    const Integer R = DC->AppendRecord();
    DC->SetValue(R, 0, VarFromDateTime(D));
  }
  TvlCustomGridTableViewData* ViewData = View->ViewData();
  TvlCustomDataField* Field = DC->GetItemField(0);
  for (Integer R = 0; R < DC->RecordCount(); ++R) {
    const Variant V = DC->GetValue(R, 0);
    for (TvlGridDataOperation Op : {doSorting, doGrouping, doFiltering}) {
      ViewData->GetCustomDataValue(When, V, Op);
      ViewData->GetCustomDataDisplayText(R, 0, Op);
    }
    const Variant Next = DC->GetValue((R + 1) % DC->RecordCount(), 0);
    ViewData->CustomCompareDataValues(Field, V, Next, dccmGrouping);
    ViewData->CustomCompareDataValues(Field, V, Next, dccmSorting);
    if (!VarIsNull(V)) {
      const TDateTime D = VarToDateTime(V);
      TvlGridFilteringDateRanges* Filters = When->FilteringDateRanges();
      for (Integer K = 0; K < Filters->Count(); ++K) {
        try {
          Filters->Items(K)->GetRangeValue(D, Data[0] & 0x40);
          Filters->Items(K)->GetDisplayText(D);
        } catch (const Exception&) {
          // a date beyond the calendar: a clear conversion error
        }
      }
    }
  }
  // Grouping and sorting by the column go through the same comparisons.
  DC->ChangeGrouping(0, 0);
  DC->ChangeSorting(0, soDescending);

  for (; Pos + 6 <= Size; Pos += 6) {
    int32_t V;
    std::memcpy(&V, Data + Pos + 2, 4);
    TvlCustomGridTableItem* Item = View->Items(Data[Pos] % 3);
    Item->SetStoredPropertyValue(kNames[(Data[Pos] / 3) % 7], StoredValue(Data[Pos + 1], V));
  }
  if (View->ItemCount() != 3) abort();
  for (Integer I = 0; I < 3; ++I) {
    TvlCustomGridTableItem* Item = View->Items(I);
    if (Item->Index() != I || Item->SortOrder() > soDescending) abort();
  }
  return 0;
}
