/*
 * Puts graphics on the system clipboard and reads them back into pictures and bitmaps. Each
 * operation opens the clipboard through TClipboardOpen, which closes it when it leaves scope, even
 * on an exception. A bitmap goes on as a copy of its handle. Any other graphic goes under the
 * registered picture format as a length byte, its class name and its saved bytes, and is also
 * drawn into a 24-bit bitmap. Reading looks the class name up among the picture's graphic classes,
 * prefers that format for a TPicture of a known class that is not a metafile, and otherwise falls
 * back to the clipboard bitmap.
 */
#include "platform/vcl/Clipbrd.h"

#include <cstring>

#include "platform/classes/ClassRegistry.h"
#include "platform/classes/Streams.h"
#include "platform/rtl/Finally.h"
#include "platform/vcl/Graphics.h"
#include "platform/win/Gdi.h"

using namespace win;

CL_IMPLEMENT_CLASS(TClipboard)

namespace {

// The clipboard is opened for one operation and always closed again.
struct TClipboardOpen {
  TClipboardOpen() {
    // A failure to open raises, so no operation runs against a clipboard this code has not opened.
    if (!OpenClipboard(nullptr)) throw EInvalidOperation(u"Cannot open clipboard");
  }
  ~TClipboardOpen() { CloseClipboard(); }
};

HANDLE GlobalOf(const void* AData, size_t ASize) {
  // Copies ASize bytes into new movable global memory, the form SetClipboardData takes; it returns
  // null when the allocation fails, and with ASize 0 nothing is copied.
  HGLOBAL g = GlobalAlloc(GMEM_MOVEABLE, ASize);
  if (!g) return nullptr;
  if (void* p = GlobalLock(g)) {
    if (ASize) std::memcpy(p, AData, ASize);
    GlobalUnlock(g);
  }
  return g;
}

void PutGraphic(TGraphic* AGraphic) {
  // A missing or empty graphic leaves the clipboard as Assign emptied it.
  if (!AGraphic || AGraphic->Empty()) return;
  if (Is<TMetafile>(AGraphic)) throw EInvalidGraphic(u"Metafile pictures cannot be put on the clipboard");
  if (Is<TBitmap>(AGraphic)) {
    // The copy goes to the clipboard, which owns it once set, so the bitmap keeps its own handle.
    HANDLE copy = CopyImage(static_cast<TBitmap*>(AGraphic)->Handle(), IMAGE_BITMAP, 0, 0, 0);
    if (copy) SetClipboardData(CF_BITMAP, copy);
    return;
  }
  TMemoryStream* stream = New<TMemoryStream>();
  Finally done([&] { Free(stream); });
  const AnsiString name = StringToAnsi(AGraphic->ClassName());
  // The length must fit its single byte, so a class name longer than 255 characters is cut at 255.
  const Byte len = Byte(std::min<size_t>(name.size(), 255));
  stream->WriteBuffer(&len, 1);
  stream->WriteBuffer(name.data(), len);
  AGraphic->SaveToStream(stream);
  if (HANDLE g = GlobalOf(stream->Memory(), size_t(stream->Size()))) SetClipboardData(CF_PICTURE(), g);
  // The same picture drawn, for those that read bitmaps only.
  TBitmap* drawn = New<TBitmap>();
  Finally freeDrawn([&] { Free(drawn); });
  drawn->SetPixelFormat(pf24bit);
  drawn->SetSize(AGraphic->Width(), AGraphic->Height());
  drawn->Canvas()->Draw(0, 0, AGraphic);
  if (HANDLE copy = CopyImage(drawn->Handle(), IMAGE_BITMAP, 0, 0, 0)) SetClipboardData(CF_BITMAP, copy);
}

// The class named at the head of the picture format's bytes, or nil.
TGraphicClass ClassOfPicture(const Byte* p, size_t size) {
  // Example: a head byte of 5 followed by the five bytes "TIcon" needs a block of at least 6
  // bytes, and the graphic's own bytes begin at offset 6. A shorter block gives nil rather than a
  // read past its end.
  if (!p || size < 1 || size < size_t(1) + p[0]) return nullptr;
  const String name = AnsiToString(AnsiString(reinterpret_cast<const char*>(p + 1), p[0]));
  return ClassOf<TPicture>()->GetGraphicClass(name);
}

}  // namespace

UINT CF_PICTURE() {
  // Registered once, on the first call.
  static UINT format = RegisterClipboardFormatW(u"Picture");
  return format;
}

TClipboard* Clipboard() {
  static TClipboard* clipboard = New<TClipboard>();
  return clipboard;
}

void TClipboard::Clear() {
  TClipboardOpen open;
  EmptyClipboard();
}

Boolean TClipboard::HasFormat(UINT Format) { return IsClipboardFormatAvailable(Format) != FALSE; }

TClass TClipboard::PictureClass() {
  // Checked first, so a clipboard without the format is never opened.
  if (!HasFormat(CF_PICTURE())) return nullptr;
  TClipboardOpen open;
  HANDLE g = GetClipboardData(CF_PICTURE());
  const Byte* p = g ? static_cast<const Byte*>(GlobalLock(g)) : nullptr;
  if (!p) return nullptr;
  Finally unlock([&] { GlobalUnlock(g); });
  return ClassOfPicture(p, GlobalSize(g));
}

void TClipboard::Assign(TPersistent* Source) {
  TClipboardOpen open;
  // The clipboard is emptied before Source is examined, so Assign(nullptr) leaves it empty.
  EmptyClipboard();
  if (!Source) return;
  if (Is<TPicture>(Source)) PutGraphic(static_cast<TPicture*>(Source)->Graphic());
  else if (Is<TGraphic>(Source)) PutGraphic(static_cast<TGraphic*>(Source));
  else inherited::Assign(Source);
}

void TClipboard::AssignTo(TPersistent* Dest) {
  if (!Is<TPicture>(Dest) && !Is<TBitmap>(Dest)) {
    inherited::AssignTo(Dest);
    return;
  }
  TClipboardOpen open;
  // A picture takes the graphic in its own format when there is one of a
  // known kind; otherwise the bitmap.
  HANDLE g = Is<TPicture>(Dest) ? GetClipboardData(CF_PICTURE()) : nullptr;
  // True only when the picture format names a registered class that is not a metafile class.
  Boolean ownKnown = false;
  if (g) {
    if (const Byte* head = static_cast<const Byte*>(GlobalLock(g))) {
      TGraphicClass cls = ClassOfPicture(head, GlobalSize(g));
      ownKnown = cls && !cls->InheritsFrom(ClassOf<TMetafile>());
      GlobalUnlock(g);
    }
  }
  // Without such a picture, a clipboard bitmap is taken as a copy so that the clipboard keeps its
  // handle; with no bitmap either, the picture format is still read below, and its errors report
  // why nothing could be taken.
  if (!ownKnown) {
    if (HANDLE h = GetClipboardData(CF_BITMAP)) {
      TBitmap* bitmap = New<TBitmap>();
      Finally done([&] { Free(bitmap); });
      bitmap->SetHandle(HBITMAP(CopyImage(h, IMAGE_BITMAP, 0, 0, 0)));
      Dest->Assign(bitmap);
      return;
    }
  }
  const Byte* p = g ? static_cast<const Byte*>(GlobalLock(g)) : nullptr;
  if (!p) throw EInvalidGraphic(u"The clipboard holds no picture");
  const size_t size = GlobalSize(g);
  TGraphic* graphic = nullptr;
  // Runs on every exit after the lock: it frees a graphic made below and unlocks the block.
  Finally unlock([&] {
    Free(graphic);
    GlobalUnlock(g);
  });
  if (size < 1 || size < size_t(1) + p[0]) throw EInvalidGraphic(u"The clipboard's picture is damaged");
  const String name = AnsiToString(AnsiString(reinterpret_cast<const char*>(p + 1), p[0]));
  TGraphicClass cls = ClassOf<TPicture>()->GetGraphicClass(name);
  if (!cls || cls->InheritsFrom(ClassOf<TMetafile>()))
    throw EInvalidGraphic(u"The clipboard's picture is of an unknown kind (" + name + u")");
  graphic = CreateFrom(cls, &TGraphic::Create);
  TMemoryStream* stream = New<TMemoryStream>();
  Finally done([&] { Free(stream); });
  // Example: a block of 106 bytes whose head byte is 5 gives the 100 bytes from offset 6, which
  // the graphic loads from the start of the stream.
  stream->WriteBuffer(p + 1 + p[0], Integer(size - 1 - p[0]));
  stream->SetPosition(0);
  graphic->LoadFromStream(stream);
  Dest->Assign(graphic);
}
