// A bar manager with a bar, items and groups read from form data: any bytes
// (a text form when they start with "object", else the binary form format)
// read into a new form either load or raise a clear error; a loaded form is
// written back; the form is freed, and no manager stays registered.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "fuzz/FuzzSetUp.h"
#include "lib/bars/core/nbBarUtils.h"
#include "platform/backend/Headless.h"
#include "platform/classes/Filer.h"
#include "platform/classes/FormText.h"
#include "platform/classes/ModuleInit.h"
#include "platform/classes/Streams.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Finally.h"
#include "platform/vcl/Forms.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  SetUpWindowsForFuzzing();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  RawByteString Bytes;
  if (!FormBytesFromFuzzInput(Data, Size, Bytes)) return 0;
  TMemoryStream* Stream = New<TMemoryStream>();
  Finally FreeStream([&] { Free(Stream); });
  Stream->WriteBuffer(Bytes.data(), static_cast<Integer>(Bytes.size()));
  Stream->SetPosition(0);
  TForm* Form = NewBy<TForm>(&TForm::CreateNew, static_cast<TComponent*>(nullptr), 0);
  try {
    ReadComponentFromStream(Stream, Form);
    Stream->SetSize(0);
    WriteComponentToStream(Stream, Form);
  } catch (const Exception&) {
    // refused with a clear error
  }
  Free(Form);
  if (nbBarManagerCount() != 0) std::abort();
  return 0;
}
