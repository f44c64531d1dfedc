// The grid data controller's form-file property "Data": any bytes either
// are kept and load in Loaded, or raise a stream-reading or controller
// error; a refused or failed load leaves the records as they were.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>

#include "fuzz/FuzzSetUp.h"
#include "lib/data/vlValueTypes.h"
#include "lib/foundation/vlVariants.h"
#include "lib/grid/records/vlGridRecordView.h"
#include "lib/grid/records/vlGridRecordViewItem.h"
#include "lib/grid/core/vlGridDataController.h"
#include "platform/backend/Headless.h"
#include "platform/classes/ModuleInit.h"
#include "platform/classes/Streams.h"
#include "platform/rtl/Exceptions.h"

namespace {

using TStreamPtr = std::unique_ptr<TMemoryStream, TObjectFree>;

// The view with its two items made once; Reset gives it its two records.
TvlCustomGridTableView* MakeView() {
  TvlCustomGridTableView* View = New<TvlCustomGridTableView>(static_cast<TComponent*>(nullptr));
  for (int I = 0; I < 2; ++I)
    View->AddItem(New<TvlCustomGridTableItem>(static_cast<TComponent*>(View)));
  View->DataController()->ChangeValueTypeClass(1, ClassOf<TvlIntegerValueType>());
  return View;
}

void Reset(TvlCustomGridTableView* View) {
  TvlCustomDataController* DC = View->DataController();
  DC->SetRecordCount(0);
  DC->SetRecordCount(2);
  DC->SetValue(0, 0, Variant(u"bir"));
  DC->SetValue(1, 1, 2);
}

Boolean SameRecords(TvlCustomDataController* A, TvlCustomDataController* B) {
  if (A->RecordCount() != B->RecordCount()) return false;
  for (Integer R = 0; R < A->RecordCount(); ++R)
    for (Integer I = 0; I < A->GetItemCount(); ++I)
      if (vlCompareVariants(A->GetValue(R, I), B->GetValue(R, I)) != 0) return false;
  return true;
}

// Made once for the whole run: the view that reads each input, an
// untouched one as it was before, and one that reads what was written back.
TvlCustomGridTableView* gView = nullptr;
TvlCustomGridTableView* gBefore = nullptr;
TvlCustomGridTableView* gAgain = nullptr;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  static backend::THeadlessBackend* display = new backend::THeadlessBackend();
  (void)display;
  FillDeletedObjectsKept();
  StartModules();
  gView = MakeView();
  gBefore = MakeView();
  Reset(gBefore);
  gAgain = MakeView();
  // The record buffers keep their texts' pointers at unaligned offsets, where
  // the leak check at exit cannot see them: the views go before it runs.
  std::atexit([] {
    Free(gView);
    Free(gBefore);
    Free(gAgain);
  });
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  if (Size > (1u << 20)) return 0;
  Reset(gView);
  TvlCustomGridTableView* View = gView;
  TvlCustomGridTableView* Before = gBefore;
  auto* DC = static_cast<TvlGridDataController*>(View->DataController());
  TStreamPtr In(New<TMemoryStream>());
  if (Size > 0) In->WriteBuffer(Data, static_cast<Integer>(Size));
  In->SetPosition(0);
  try {
    DC->ReadData(In.get());
    DC->Loaded();
  } catch (const EvlInvalidDataControllerOperation&) {
    if (!SameRecords(DC, Before->DataController())) abort();
    return 0;
  } catch (const EReadError&) {
    if (!SameRecords(DC, Before->DataController())) abort();
    return 0;
  }
  // What loaded writes back to a "Data" value that loads into equal records.
  TStreamPtr Out(New<TMemoryStream>());
  DC->WriteData(Out.get());
  Out->SetPosition(0);
  Reset(gAgain);
  TvlCustomGridTableView* Again = gAgain;
  auto* AgainDC = static_cast<TvlGridDataController*>(Again->DataController());
  AgainDC->ReadData(Out.get());
  AgainDC->Loaded();
  if (!SameRecords(DC, AgainDC)) abort();
  return 0;
}
