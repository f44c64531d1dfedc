// A status bar with panels read from form data: any bytes (a text form when
// they start with "object", else the binary form format) read into a new
// form either load or raise a clear error; a loaded form is laid out,
// painted off screen, written back and freed.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "fuzz/FuzzSetUp.h"
#include "lib/bars/statusbar/nbStatusBar.h"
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
    for (Integer i = 0; i < Form->ComponentCount(); ++i)
      if (auto* Bar = dynamic_cast<TnbCustomStatusBar*>(Form->Components(i))) {
        Bar->SetParent(Form);
        Bar->Recalculate();
        for (Integer x = -2; x < Bar->Width() + 2; x += 7) Bar->GetPanelAt(x, Bar->Height() / 2);
        Bar->Repaint();
      }
    Stream->SetSize(0);
    WriteComponentToStream(Stream, Form);
  } catch (const Exception&) {
    // refused with a clear error
  }
  Free(Form);
  return 0;
}
