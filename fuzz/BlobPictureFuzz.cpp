// BLOB values read through the image editor's load path: the first byte
// picks the graphic class (bitmap, icon, metafile, PNG, JPEG or none), the
// rest is the field's bytes. Any bytes give a picture, an empty picture or an
// unreadable one with a reason, never an exception; the editor keeps the
// bytes as they came until its picture is changed, and a picture read is
// drawn.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "lib/editors/images/vlImage.h"
#include "platform/backend/Headless.h"
#include "platform/classes/ModuleInit.h"
#include "platform/rtl/Exceptions.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  static TModulesScope* modules = new TModulesScope();
  static backend::THeadlessBackend* display = new backend::THeadlessBackend();
  static TvlImage* image = New<TvlImage>(static_cast<TComponent*>(nullptr));
  static TBitmap* target = [] {
    TBitmap* b = New<TBitmap>();
    b->SetSize(64, 64);
    return b;
  }();
  (void)modules;
  (void)display;
  if (Size < 1 || Size > (1u << 20)) return 0;
  const std::vector<TGraphicClass>& classes = vlGetGraphicClasses();
  const size_t pick = Data[0] % (classes.size() + 1);
  image->Properties()->SetGraphicClass(pick < classes.size() ? classes[pick] : TGraphicClass());
  const Variant value{AnsiString(reinterpret_cast<const char*>(Data + 1), Size - 1)};
  image->SetEditValue(value);
  if (image->EditValue().AsAnsiString() != value.AsAnsiString()) abort();
  TGraphic* graphic = image->Picture()->Graphic();
  if (image->IsPictureUnreadable()) {
    if (graphic && !graphic->Empty()) abort();
    if (image->UnreadableReason().empty()) abort();
  } else if (graphic && !graphic->Empty()) {
    target->Canvas()->StretchDraw(TRect{0, 0, 64, 64}, graphic);
    // What the editor holds saves and reads back.
    TPicture* again = New<TPicture>();
    if (vlLoadPicture(again, TGraphicClass(graphic->ClassType()), vlPictureToBlobValue(image->Picture())) !=
        prrPicture)
      abort();
    Free(again);
  }
  return 0;
}
