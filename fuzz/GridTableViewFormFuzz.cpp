// A table view read from form data: any bytes (a text form when they start
// with "object", else the binary form format) read into a table view of a
// grid either load or raise a clear error (older property names with bad
// values among them); the view read is written back and freed.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "fuzz/FuzzSetUp.h"
#include "lib/grid/table/vlGridTableView.h"
#include "lib/grid/core/vlGrid.h"
#include "platform/backend/Headless.h"
#include "platform/classes/Filer.h"
#include "platform/classes/FormText.h"
#include "platform/classes/ModuleInit.h"
#include "platform/classes/Streams.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Finally.h"

// One grid for the whole run; each input reads into a view of its own,
// freed afterwards.
namespace {
TvlGrid* gGrid = nullptr;
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  SetUpWindowsForFuzzing();
  gGrid = New<TvlGrid>(New<TComponent>(static_cast<TComponent*>(nullptr)));
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  RawByteString Bytes;
  if (!FormBytesFromFuzzInput(Data, Size, Bytes)) return 0;
  auto* View = static_cast<TvlGridTableView*>(gGrid->CreateView(ClassOf<TvlGridTableView>()));
  Finally FreeView([&] { Free(View); });
  TMemoryStream* Stream = New<TMemoryStream>();
  Finally FreeStream([&] { Free(Stream); });
  Stream->WriteBuffer(Bytes.data(), static_cast<Integer>(Bytes.size()));
  Stream->SetPosition(0);
  try {
    ReadComponentFromStream(Stream, View);
  } catch (const Exception&) {
    // refused with a clear error: the view stays usable
  }
  Stream->SetSize(0);
  WriteComponentToStream(Stream, View);
  return 0;
}
