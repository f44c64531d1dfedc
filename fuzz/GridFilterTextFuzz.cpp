// Stored filter texts of a record view's layout ("Filter", "FilterMRUItem0",
// "FilterActive"): any text either restores or is refused with
// EPropertyConvertError, and a refused text leaves the view's filter, its
// active state and its remembered filters exactly as they were.
//
// Input: byte 0 picks the name and how the rest is made into a text: as it
// stands (any characters), or as "Hex:" and the bytes' hexadecimal digits
// (so that the criteria reader sees any stream), optionally cut by one digit.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>

#include "fuzz/FuzzSetUp.h"
#include "fuzz/GridFuzzTableView.h"
#include "lib/data/vlFilter.h"
#include "lib/grid/records/vlGridRecordView.h"
#include "lib/grid/filtering/vlGridRecordViewFiltering.h"
#include "lib/grid/records/vlGridRecordViewItem.h"
#include "lib/grid/records/vlGridRecordViewRecords.h"
#include "platform/backend/Headless.h"
#include "platform/classes/ModuleInit.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Variants.h"

namespace {

String State(TvlCustomGridTableView* AView) {
  String S = AView->DataController()->Filter()->Active() ? u"on:" : u"off:";
  S += vlGridFilterToHexText(AView->DataController()->Filter());
  TvlGridFilterMRUItems* MRU = AView->Filtering()->MRUItems();
  for (Integer I = 0; I < MRU->Count(); ++I) S += u"|" + vlGridFilterToHexText(MRU->FilterItems(I)->Filter);
  return S;
}

}  // namespace

// One view for the whole run, its filter and remembered filters set anew
// for each input.
namespace {
TvlCustomGridTableView* gView = nullptr;
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  static backend::THeadlessBackend* display = new backend::THeadlessBackend();
  (void)display;
  FillDeletedObjectsKept();
  StartModules();
  gView = New<TFuzzTableView>(static_cast<TComponent*>(nullptr));
  for (int I = 0; I < 3; ++I) gView->AddItem(New<TvlCustomGridTableItem>(static_cast<TComponent*>(gView)));
  gView->SetStorageOptions(vlGridDefaultStorageOptions);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  if (Size < 1 || Size > 4096) return 0;
  TvlCustomGridTableView* View = gView;
  TvlDataFilterCriteria* Filter = View->DataController()->Filter();
  Filter->Clear();
  View->Filtering()->MRUItems()->ClearItems();
  Filter->AddItem(Filter->Root(), View->Items(1), foGreater, 2, u"2");
  View->Filtering()->AddFilterToMRUItems();
  Filter->SetActive(true);

  static const char16_t* const kNames[] = {u"Filter", u"FilterMRUItem0", u"FilterActive"};
  const String Name = kNames[Data[0] % 3];
  String Text;
  if (Data[0] & 4) {
    static const char16_t kDigits[] = u"0123456789ABCDEF";
    Text = u"Hex:";
    for (size_t I = 1; I < Size; ++I) {
      Text += kDigits[Data[I] >> 4];
      Text += kDigits[Data[I] & 15];
    }
    if ((Data[0] & 8) && Text.size() > 4) Text.pop_back();
  } else {
    for (size_t I = 1; I < Size; ++I) Text += char16_t(Data[I]);
  }
  const String Before = State(View);
  try {
    View->SetStoredPropertyValue(Name, Variant(Text));
  } catch (const EPropertyConvertError&) {
    if (State(View) != Before) std::abort();
  }
  // Whatever was read writes back and reads again.
  const String After = vlGridFilterToHexText(Filter);
  vlGridReadFilterHexText(After, Filter);
  if (vlGridFilterToHexText(Filter) != After) std::abort();
  return 0;
}
