/*
 * Provides 24- and 32-bit bitmap classes, per-pixel effects on 32-bit alpha bitmaps, alpha
 * blending onto device contexts, a Lanczos-3 stretch, and one routine that draws a glyph or list
 * image with those effects. TvlBitmap counts update locks so that grouped size or format changes
 * raise one Changed, and it can stream its data in a compressed form. TvlBitmap32 reads and writes
 * its pixels as one bottom-up block. TvlAlphaBitmap runs every pixel through TransformPixel under
 * a mode and a set of transparent colours. vlDrawImageEx builds background, image and mask in
 * cached work bitmaps, applies a draw mode and blends the result through vlAlphaBlendDC, which
 * uses the system AlphaBlend loaded at startup or a software path.
 */
#include "lib/foundation/vlImages.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>

#include "lib/foundation/nbCore.h"
#include "lib/foundation/nbGDIPlusClasses.h"
#include "lib/foundation/vlImageList.h"
#include "platform/classes/ModuleInit.h"
#include "platform/classes/Streams.h"
#include "platform/rtl/Finally.h"
#include "platform/rtl/Numbers.h"
#include "platform/win/Gdi.h"
#include "platform/win/ImageList.h"
#include "platform/win/Modules.h"

using namespace win;

namespace {

// Holder for objects made by New or NewBy; they are released through TObjectFree when it goes out
// of scope.
template <class T>
using Owned = std::unique_ptr<T, TObjectFree>;

// The largest plain bitmap data the compressed form may expand to: the
// graphics layer refuses pictures above 2^26 pixels anyway.
constexpr size_t MaxPlainDataSize = (size_t(1) << 28) + 4096;

using TAlphaBlendProc = decltype(&win::AlphaBlend);
// Filled by Startup; gAlphaBlend stays null when the library or its export is missing, and
// vlAlphaBlendDC then takes the software path.
HMODULE gMsimg32{};
TAlphaBlendProc gAlphaBlend{};

// Work bitmaps shared by every vlDrawImageEx call. WorkBitmap creates them on first use and only
// Shutdown frees them, so each call overwrites the previous call's pixels.
TvlAlphaBitmap* gDrawBitmap{};
TvlAlphaBitmap* gImageBitmap{};
TvlAlphaBitmap* gMaskBitmap{};
TvlAlphaBitmap* gSystemMaskBitmap{};

void Startup() {
  gMsimg32 = LoadLibraryW(u"msimg32.dll");
  if (gMsimg32) gAlphaBlend = reinterpret_cast<TAlphaBlendProc>(GetProcAddress(gMsimg32, "AlphaBlend"));
}

// Frees the work bitmaps and clears the function pointer before unloading the library, so no later
// blend can call into the unloaded module.
void Shutdown() {
  FreeAndNil(gDrawBitmap);
  FreeAndNil(gImageBitmap);
  FreeAndNil(gMaskBitmap);
  FreeAndNil(gSystemMaskBitmap);
  gAlphaBlend = nullptr;
  if (gMsimg32) FreeLibrary(gMsimg32);
  gMsimg32 = nullptr;
}

// On first use this creates the bitmap with background 0. Each call then resizes it, empties its
// transparent-colour list and clears its pixels, so the caller always gets a blank bitmap of
// exactly the requested size.
TvlAlphaBitmap* WorkBitmap(TvlAlphaBitmap*& ABitmap, Integer AWidth, Integer AHeight) {
  if (!ABitmap) ABitmap = vlNewAlphaBitmap(AWidth, AHeight, Cardinal(0));
  ABitmap->RefreshImage(AWidth, AHeight);
  return ABitmap;
}

inline Byte Ch(Cardinal P, int AShift) { return Byte(P >> AShift); }
// Byte order B, G, R, A from low to high, the layout of a 32-bit DIB pixel; Pack(1, 2, 3, 4) gives
// 0x04030201.
inline Cardinal Pack(Integer B, Integer G, Integer R, Integer A) {
  return Cardinal(B) | Cardinal(G) << 8 | Cardinal(R) << 16 | Cardinal(A) << 24;
}
inline Integer Clamp255(Integer V) { return V < 0 ? 0 : V > 255 ? 255 : V; }
// Half away from zero, as Round of the pixel formulas (values here are not negative).
inline Integer RoundInt(double V) { return V >= 0 ? Integer(V + 0.5) : Integer(std::lround(V)); }

// ColorToRGB keeps red in the low byte, and Pack moves it to bits 16-23. Red (0x0000FF) with alpha
// 0 becomes quad 0x00FF0000.
Cardinal ColorToQuad(TColor AColor, Byte AAlpha) {
  const Cardinal rgb = Cardinal(ColorToRGB(AColor));
  return Pack(Integer(rgb >> 16 & 0xFF), Integer(rgb >> 8 & 0xFF), Integer(rgb & 0xFF), AAlpha);
}

// Weighted grey that keeps the alpha byte. With the 0.299/0.587/0.114 weights, 0xFF804020 (R 128,
// G 64, B 32) gives 79.5, which rounds to 80, so the result is 0xFF505050.
Cardinal Gray(Cardinal P, double WR, double WG, double WB) {
  const Integer g = Clamp255(RoundInt(Ch(P, 16) * WR + Ch(P, 8) * WG + Ch(P, 0) * WB));
  return Pack(g, g, g, Ch(P, 24));
}

// AC_SRC_ALPHA makes the system AlphaBlend use each source pixel's alpha, scaled by the constant
// AAlpha, and treat the source colours as premultiplied.
BLENDFUNCTION Blend(Byte AAlpha) { return BLENDFUNCTION{AC_SRC_OVER, 0, AAlpha, AC_SRC_ALPHA}; }

}  // namespace

// Registers Startup and Shutdown to run when the unit loads and unloads.
CL_UNIT_STEPS(vlImages, &Startup, &Shutdown);

CL_IMPLEMENT_CLASS(TvlBitmap)
CL_IMPLEMENT_CLASS(TvlBitmap32)
CL_IMPLEMENT_CLASS(TvlColorList)
CL_IMPLEMENT_CLASS(TvlAlphaBitmap)

TvlCustomDrawImageProc vlCustomDrawImageProc = nullptr;

// 15-bit pixels are stored in 16-bit words and so count as 16. Any other format falls back to the
// bit depth of the bitmap's canvas device.
Integer vlGetBitmapBitsPerPixel(TBitmap* ABitmap) {
  switch (ABitmap->PixelFormat()) {
    case pf1bit: return 1;
    case pf4bit: return 4;
    case pf8bit: return 8;
    case pf15bit:
    case pf16bit: return 16;
    case pf24bit: return 24;
    case pf32bit: return 32;
    default: return GetDeviceCaps(ABitmap->Canvas()->Handle(), BITSPIXEL);
  }
}

// The explicit casts pick one CreateSize overload out of several for NewBy.
TvlBitmap* vlNewBitmap(Integer AWidth, Integer AHeight, TPixelFormat APixelFormat) {
  return NewBy<TvlBitmap>(static_cast<void (TvlBitmap::*)(Integer, Integer, TPixelFormat)>(&TvlBitmap::CreateSize),
                          AWidth, AHeight, APixelFormat);
}

TvlBitmap32* vlNewBitmap32(Integer AWidth, Integer AHeight, Boolean AClear) {
  return NewBy<TvlBitmap32>(static_cast<void (TvlBitmap32::*)(Integer, Integer, Boolean)>(&TvlBitmap32::CreateSize),
                            AWidth, AHeight, AClear);
}

TvlAlphaBitmap* vlNewAlphaBitmap(Integer AWidth, Integer AHeight, Cardinal ATransparentBkColor) {
  return NewBy<TvlAlphaBitmap>(
      static_cast<void (TvlAlphaBitmap::*)(Integer, Integer, Cardinal)>(&TvlAlphaBitmap::CreateSize), AWidth, AHeight,
      ATransparentBkColor);
}

// --- TvlBitmap ------------------------------------------------------------------------------

void TvlBitmap::Create() { CreateSize(0, 0); }

// With no format given, bitmaps are 24-bit.
void TvlBitmap::CreateSize(Integer AWidth, Integer AHeight) { CreateSize(AWidth, AHeight, pf24bit); }

void TvlBitmap::CreateSize(const TRect& ARect) { CreateSize(ARect.Width(), ARect.Height()); }

void TvlBitmap::CreateSize(const TRect& ARect, TPixelFormat APixelFormat) {
  CreateSize(ARect.Width(), ARect.Height(), APixelFormat);
}

void TvlBitmap::CreateSize(Integer AWidth, Integer AHeight, TPixelFormat APixelFormat) {
  inherited::Create();
  Initialize(AWidth, AHeight, APixelFormat);
}

void TvlBitmap::Destroy() {
  FreeAndNil(FvlCanvas);
  inherited::Destroy();
}

// The Finally closes the lock with AForceUpdate true, so setting format and size yields exactly
// one Changed even when nothing marked the bitmap modified. The lock is also released if SetSize
// throws.
void TvlBitmap::Initialize(Integer AWidth, Integer AHeight, TPixelFormat APixelFormat) {
  FvlCanvas = New<TvlCanvas>(Canvas());
  BeginUpdate();
  Finally end([&] { EndUpdate(true); });
  SetPixelFormat(APixelFormat);
  SetSize(AWidth, AHeight);
}

void TvlBitmap::Update() {}

void TvlBitmap::BeginUpdate() { ++FLockCount; }

// Drops a lock without notifying; a pending FModified stays set until a later EndUpdate or
// unlocked Changed.
void TvlBitmap::CancelUpdate() { --FLockCount; }

void TvlBitmap::EndUpdate(Boolean AForceUpdate) {
  --FLockCount;
  // Only the outermost EndUpdate notifies, and then only when forced or when a change was recorded
  // while locked.
  if (FLockCount == 0 && (AForceUpdate || FModified)) Changed(this);
}

// While any lock is held a change is only recorded. Otherwise the base notification runs, then the
// Update hook (TvlBitmap32 checks its format there), and the pending flag is cleared.
void TvlBitmap::Changed(TObject* Sender) {
  if (FLockCount > 0) {
    FModified = true;
    return;
  }
  inherited::Changed(Sender);
  Update();
  FModified = false;
}

// Negative sizes clamp to 0, and an unchanged size returns before any lock or notification. For
// example, SetSize(-5, 10) on a 0x10 bitmap does nothing.
void TvlBitmap::SetSize(Integer AWidth, Integer AHeight) {
  AWidth = std::max(AWidth, 0);
  AHeight = std::max(AHeight, 0);
  if (AWidth == Width() && AHeight == Height()) return;
  BeginUpdate();
  Finally end([&] { EndUpdate(false); });
  inherited::SetSize(AWidth, AHeight);
}

void TvlBitmap::SetSize(const TRect& ARect) { SetSize(ARect.Width(), ARect.Height()); }

void TvlBitmap::CopyBitmap(TBitmap* ABitmap, Cardinal ACopyMode) {
  CopyBitmap(ABitmap, ClientRect(), ACopyMode, TPoint());
}

// A bare BitBlt with no Changed; callers that need notification call Changed themselves, as
// TvlAlphaBitmap does.
void TvlBitmap::CopyBitmap(TBitmap* ABitmap, const TRect& ADestRect, Cardinal ACopyMode, const TPoint& ASrcTopLeft) {
  BitBlt(Canvas()->Handle(), ADestRect.Left, ADestRect.Top, ADestRect.Width(), ADestRect.Height(),
         ABitmap->Canvas()->Handle(), ASrcTopLeft.X, ASrcTopLeft.Y, ACopyMode);
}

void TvlBitmap::Rotate(TvlRotationAngle ARotationAngle, Boolean AFlipVertically) {
  FvlCanvas->RotateBitmap(this, ARotationAngle, AFlipVertically);
}

// Compressed layout: 4-byte body length, 4-byte signature, 2-byte version, then the body produced
// from the plain base-class data. e is bytes per pixel with a minimum of 1, so 24 bpp gives 3 and
// 1 bpp gives 1.
void TvlBitmap::WriteData(TStream* Stream) {
  if (!FCompressData) {
    inherited::WriteData(Stream);
    return;
  }
  Owned<TMemoryStream> plain(New<TMemoryStream>());
  inherited::WriteData(plain.get());
  const Integer e = std::max(vlGetBitmapBitsPerPixel(this) / 8, 1);
  const std::vector<Byte> body =
      vlCompressBitmapData(static_cast<const Byte*>(plain->Memory()), size_t(plain->Size()), e);
  const Integer n = Integer(body.size());
  const SmallInt version = vlBitmapStreamVersion;
  Stream->WriteBuffer(&n, 4);
  Stream->WriteBuffer("BNBM", 4);
  Stream->WriteBuffer(&version, 2);
  Stream->WriteBuffer(body.data(), n);
}

// A header is read only when enough bytes remain for one. Otherwise the signature stays zero and
// fails to match, and the stream is rewound and read as plain data.
void TvlBitmap::ReadData(TStream* Stream) {
  const Int64 start = Stream->Position();
  Integer n = 0;
  char signature[4]{};
  SmallInt version = 0;
  if (Stream->Size() - start >= vlBitmapStreamHeaderSize) {
    Stream->ReadBuffer(&n, 4);
    Stream->ReadBuffer(signature, 4);
  }
  if (std::memcmp(signature, "BNBM", 4) != 0) {
    Stream->SetPosition(start);
    inherited::ReadData(Stream);
    return;
  }
  Stream->ReadBuffer(&version, 2);  // the decoder refuses versions other than 1 and 2
  // The stated length is checked against the bytes left in the stream before any buffer is
  // allocated for it.
  if (n < 0 || n > Stream->Size() - Stream->Position()) throw EInvalidGraphic(u"Compressed bitmap data is damaged");
  std::vector<Byte> body(static_cast<size_t>(n));
  if (n) Stream->ReadBuffer(body.data(), n);
  // Decompressed output is capped at MaxPlainDataSize.
  const std::vector<Byte> plain = vlDecompressBitmapData(body.data(), body.size(), version, MaxPlainDataSize);
  Integer length = -1;
  if (plain.size() >= 4) std::memcpy(&length, plain.data(), 4);
  // The plain data must start with its own 4-byte length covering the rest: 1004 decoded bytes
  // must begin with 1000.
  if (length < 0 || size_t(length) + 4 != plain.size()) throw EInvalidGraphic(u"Compressed bitmap data is damaged");
  // The decoded bytes go into a fresh stream at position 0, because the base reader expects plain
  // data at its cursor.
  Owned<TMemoryStream> decoded(New<TMemoryStream>());
  decoded->WriteBuffer(plain.data(), Integer(plain.size()));
  decoded->SetPosition(0);
  inherited::ReadData(decoded.get());
}

// --- TvlBitmap32 ----------------------------------------------------------------------------

void TvlBitmap32::CreateSize(Integer AWidth, Integer AHeight) { inherited::CreateSize(AWidth, AHeight, pf32bit); }

// The bitmap is created at 32 bits first and then optionally filled black.
void TvlBitmap32::CreateSize(Integer AWidth, Integer AHeight, Boolean AClear) {
  CreateSize(AWidth, AHeight);
  if (AClear) Clear();
}

void TvlBitmap32::CreateSize(const TRect& ARect, Boolean AClear) { CreateSize(ARect.Width(), ARect.Height(), AClear); }

void TvlBitmap32::Clear() {
  if (Width() == 0 || Height() == 0) return;
  const RECT r = ClientRect();
  FillRect(Canvas()->Handle(), &r, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
}

// Runs after every unlocked Changed, so any change that leaves a format other than 32-bit throws
// at notification time.
void TvlBitmap32::Update() {
  if (vlGetBitmapBitsPerPixel(this) != 32) throw EnbException(u"Wrong PixelFormat");
}

// A 32-bit DIB section is one block of rows from the bottom up.
void TvlBitmap32::GetBitmapColors(TRGBColors& AColors) {
  // Index 0 is the bottom-left pixel, because ScanLine(h - 1) is the lowest address of the block.
  // For w=2, h=3 there are 6 entries, and 0-1 are the bottom row.
  const Integer w = Width(), h = Height();
  AColors.resize(size_t(w) * size_t(h));
  if (AColors.empty()) return;
  std::memcpy(AColors.data(), ScanLine(h - 1), AColors.size() * 4);
}

void TvlBitmap32::SetBitmapColors(const TRGBColors& AColors) {
  const size_t count = size_t(Width()) * size_t(Height());
  // An empty bitmap or a vector shorter than width*height is ignored without error.
  if (count == 0 || AColors.size() < count) return;
  std::memcpy(ScanLine(Height() - 1), AColors.data(), count * 4);
}

void TvlBitmap32::AlphaBlend(TBitmap* ADestBitmap, const TRect& ADestRect, Byte AAlpha, Boolean ASmoothStretch) {
  vlAlphaBlendBitmaps(ADestBitmap, this, ADestRect, AAlpha, ASmoothStretch, ClientRect());
}

void TvlBitmap32::Filter(TBitmap* AMaskBitmap) { CopyBitmap(AMaskBitmap, 0x220326); }

void TvlBitmap32::Invert() { CopyBitmap(this, cmNotSrcCopy); }

// Whatever format the stream holds, the Finally forces 32-bit before the lock closes, so Update's
// check passes. It also runs if loading throws.
void TvlBitmap32::LoadFromStream(TStream* Stream) {
  BeginUpdate();
  Finally end([&] {
    SetPixelFormat(pf32bit);
    EndUpdate(false);
  });
  inherited::LoadFromStream(Stream);
}

void TvlBitmap32::SetAlphaChannel(Byte AAlpha) {
  TRGBColors colors;
  GetBitmapColors(colors);
  // Keeps RGB and replaces only the alpha byte of every pixel.
  for (Cardinal& p : colors) p = (p & 0x00FFFFFF) | Cardinal(AAlpha) << 24;
  SetBitmapColors(colors);
  Changed(this);
}

void TvlBitmap32::RecoverTransparency(TColor ATransparentColor) {
  const Cardinal rgb = ColorToQuad(ATransparentColor, 0);
  TRGBColors colors;
  GetBitmapColors(colors);
  // Pixels matching the colour's RGB become 0 whatever their alpha. Other pixels with alpha 0
  // become opaque, and non-zero alphas are kept. For the colour 0xFF00FF: 0x00FF00FF becomes 0,
  // and 0x00123456 becomes 0xFF123456.
  for (Cardinal& p : colors)
    if ((p & 0x00FFFFFF) == rgb)
      p = 0;
    else if ((p >> 24) == 0)
      p |= 0xFF000000;
  SetBitmapColors(colors);
  Changed(this);
}

// An all-zero alpha channel counts as unused; a single pixel with non-zero alpha is enough to
// return true.
Boolean TvlBitmap32::IsAlphaUsed() {
  const size_t count = size_t(Width()) * size_t(Height());
  if (count == 0) return false;
  const Cardinal* colors = static_cast<const Cardinal*>(ScanLine(Height() - 1));
  return std::any_of(colors, colors + count, [](Cardinal p) { return (p >> 24) != 0; });
}

// --- TvlColorList ---------------------------------------------------------------------------

void TvlColorList::Add(TColor AColor) { inherited::Add(reinterpret_cast<Pointer>(uintptr_t(ColorToQuad(AColor, 0)))); }

// Alpha is masked off before the linear lookup, so a listed colour matches at any alpha.
Boolean TvlColorList::ContainsRGB(Cardinal APixel) const {
  return IndexOf(reinterpret_cast<Pointer>(uintptr_t(APixel & 0x00FFFFFF))) >= 0;
}

// --- TvlAlphaBitmap -------------------------------------------------------------------------

void TvlAlphaBitmap::CreateSize(Integer AWidth, Integer AHeight) { inherited::CreateSize(AWidth, AHeight); }

void TvlAlphaBitmap::CreateSize(Integer AWidth, Integer AHeight, Cardinal ATransparentBkColor) {
  FTransparentBkColor = ATransparentBkColor;
  CreateSize(AWidth, AHeight);
}

void TvlAlphaBitmap::Destroy() {
  FreeAndNil(FTransparentPixels);
  inherited::Destroy();
}

TvlColorList* TvlAlphaBitmap::TransparentPixels() {
  if (!FTransparentPixels) FTransparentPixels = New<TvlColorList>();
  return FTransparentPixels;
}

// The background must match all 32 bits, but listed colours match RGB only. With background 0,
// 0x00000000 is transparent but 0xFF000000 is not, unless black is listed.
Boolean TvlAlphaBitmap::IsColorTransparent(Cardinal APixel) {
  return APixel == FTransparentBkColor || (FTransparentPixels && FTransparentPixels->ContainsRGB(APixel));
}

// A background with non-zero alpha is written into every pixel (0xFFFFFFFF gives opaque white);
// otherwise the base black fill is used.
void TvlAlphaBitmap::Clear() {
  if ((FTransparentBkColor >> 24) != 0)
    TransformBitmap(btmClear);
  else
    inherited::Clear();
}

void TvlAlphaBitmap::RefreshImage(Integer AWidth, Integer AHeight) {
  SetSize(AWidth, AHeight);
  if (FTransparentPixels) FTransparentPixels->Clear();
  Clear();
}

void TvlAlphaBitmap::RefreshImage(const TRect& ARect) { RefreshImage(ARect.Width(), ARect.Height()); }

// The first switch handles modes that touch every pixel. Every other mode returns early on
// transparent pixels and is handled in the second switch.
void TvlAlphaBitmap::TransformPixel(TvlBitmapTransformationMode AMode, Cardinal& P) {
  switch (AMode) {
    case btmSetOpaque: P |= 0xFF000000; return;
    // White where transparent and black elsewhere; the drawing code feeds this mask to Filter.
    case btmMakeMask: P = IsColorTransparent(P) ? 0xFFFFFFFF : 0; return;
    case btmClear: P = FTransparentBkColor; return;
    case btmResetAlpha: P &= 0x00FFFFFF; return;
    // Checkerboard of Step-pixel cells, with Step 0 treated as 1. With Step 4, pixel x=5, y=2
    // gives 1+0 (odd) and takes Color2; y counts from the bottom row.
    case btmHatch: {
      const Integer step = std::max<Integer>(FHatchData.Step, 1);
      if (((FCurrentColorIndex.X / step) + (FCurrentColorIndex.Y / step)) % 2)
        P = vlBlendPixel(FHatchData.Color2, P, FHatchData.Alpha2);
      else
        P = vlBlendPixel(FHatchData.Color1, P, FHatchData.Alpha1);
      return;
    }
    default: break;
  }
  if (IsColorTransparent(P)) return;
  switch (AMode) {
    // Opaque pixels move 30% toward white (a channel of 55 becomes 55+60=115). Other pixels scale
    // every byte, alpha included, by 200/255, so 128 becomes 100.
    case btmDingy:
      if (Ch(P, 24) == 255) {
        auto up = [](Integer c) { return c + MulDiv(255 - c, 3, 10); };
        P = Pack(up(Ch(P, 0)), up(Ch(P, 8)), up(Ch(P, 16)), 255);
      } else {
        auto down = [](Integer c) { return Clamp255(MulDiv(c, 200, 255)); };
        P = Pack(down(Ch(P, 0)), down(Ch(P, 8)), down(Ch(P, 16)), down(Ch(P, 24)));
      }
      break;
    case btmDirty:
      // Converts to grey, then lays the button-shadow colour over it, with source alpha 192 and
      // constant alpha 238.
      P = vlBlendPixel(ColorToQuad(clBtnShadow, 192), Gray(P, 0.299, 0.587, 0.114), 238);
      break;
    case btmGrayScale: {
      // Plain average, so B 10, G 20, R 60 gives 30.
      const Integer g = (Ch(P, 0) + Ch(P, 8) + Ch(P, 16)) / 3;
      P = Pack(g, g, g, Ch(P, 24));
      break;
    }
    case btmFade: P = Gray(P, 0.299, 0.587, 0.114); break;
    case btmDisable: P = Gray(P, 0.0729, 0.7146, 0.2125); break;
    // Visible pixels left with alpha 0 become opaque; transparent ones have already returned with
    // alpha unchanged.
    case btmCorrectBlend:
      if (Ch(P, 24) == 0) P |= 0xFF000000;
      break;
    default: break;
  }
}

// Pixels are edited in place, column by column. FCurrentColorIndex tells btmHatch where each pixel
// is, with y counted from the bottom. Changed fires even for an empty bitmap.
void TvlAlphaBitmap::TransformBitmap(TvlBitmapTransformationMode AMode) {
  const Integer w = Width(), h = Height();
  if (w > 0 && h > 0) {
    // the pixels in place, bottom-up (one block in a 32-bit DIB section)
    Cardinal* colors = static_cast<Cardinal*>(ScanLine(h - 1));
    for (Integer x = 0; x < w; ++x)
      for (Integer y = 0; y < h; ++y) {
        FCurrentColorIndex = Point(x, y);
        TransformPixel(AMode, colors[size_t(y) * size_t(w) + size_t(x)]);
      }
  }
  Changed(this);
}

void TvlAlphaBitmap::DrawHatch(TColor AColor1, TColor AColor2, Byte AAlpha1, Byte AAlpha2, Byte AStep) {
  // Both colours become opaque quads, then they are blended over the existing pixels with their
  // own alphas.
  FHatchData = {ColorToQuad(AColor1, 255), AAlpha1, ColorToQuad(AColor2, 255), AAlpha2, AStep};
  TransformBitmap(btmHatch);
}

// The colour becomes both the only listed transparent colour and the alpha-0 background.
// CorrectBlend then makes every other pixel with alpha 0 opaque, while matching pixels keep their
// alpha.
void TvlAlphaBitmap::RecoverAlphaChannel(TColor ATransparentColor) {
  TransparentPixels()->Clear();
  TransparentPixels()->Add(ATransparentColor);
  FTransparentBkColor = ColorToQuad(ATransparentColor, 0);
  TransformBitmap(btmCorrectBlend);
}

// The shadow is built in a bitmap larger by s on each side, with the mask placed at offset (s, s),
// and then composited into a (w+s) x (h+s) result. Without AGrow, the copy back keeps only the
// top-left w x h.
void TvlAlphaBitmap::DrawShadow(TvlAlphaBitmap* AMaskBitmap, Byte AShadowSize, TColor AShadowColor, Boolean AGrow) {
  const Integer s = AShadowSize, w = Width(), h = Height();
  // The opaque white background makes Clear fill with white through btmClear.
  Owned<TvlAlphaBitmap> shadow(vlNewAlphaBitmap(w + 2 * s, h + 2 * s, 0xFFFFFFFFu));
  shadow->Clear();
  shadow->CopyBitmap(AMaskBitmap, Rect(s, s, s + w, s + h), cmSrcCopy, TPoint());
  // where the glyph moved by s covers a pixel the glyph leaves clear: the shadow colour
  shadow->Canvas()->Brush()->SetColor(AShadowColor);
  shadow->CopyBitmap(shadow.get(), Rect(s, s, w + 3 * s, h + 3 * s), 0x200F09, TPoint());
  // Switching the background to 0 before CorrectBlend lets only pixels that are exactly 0 stay
  // transparent.
  shadow->SetTransparentBkColor(0);
  shadow->TransformBitmap(btmCorrectBlend);

  Owned<TvlAlphaBitmap> result(vlNewAlphaBitmap(w + s, h + s, 0u));
  result->Clear();
  result->CopyBitmap(this, Rect(0, 0, w, h), cmSrcCopy, TPoint());
  // The source offset (s, s) lines up the mask's origin with the result's origin, so the shadow
  // drawn at offset s lands s pixels below and right of the glyph.
  result->CopyBitmap(shadow.get(), result->ClientRect(), cmSrcPaint, Point(s, s));
  if (AGrow) SetSize(w + s, h + s);
  CopyBitmap(result.get(), cmSrcCopy);
  Changed(this);
}

void TvlAlphaBitmap::Shade(TvlAlphaBitmap* AMaskBitmap) {
  // The first step alters AMaskBitmap in place, so callers get it back changed.
  AMaskBitmap->CopyBitmap(AMaskBitmap, cmPatInvert);
  CopyBitmap(AMaskBitmap, Rect(1, 1, Width(), Height()), cmSrcCopy, TPoint());
  Canvas()->Brush()->SetColor(clBtnShadow);
  CopyBitmap(AMaskBitmap, ClientRect(), 0xE20746, TPoint());
  TransformBitmap(btmCorrectBlend);
}

// --- Blending -------------------------------------------------------------------------------

Cardinal vlBlendPixel(Cardinal S, Cardinal D, Byte AAlpha) {
  // The source is treated as premultiplied: its colour channels are scaled by c alone, and the
  // destination by 1 - a/255. An opaque blue S=0xFF0000FF over opaque green D=0xFF00FF00 at AAlpha
  // 128 gives 0xFF007F80.
  const double c = AAlpha / 255.0;
  const double a = c * Ch(S, 24);
  const double e = 1 - a / 255;
  auto mix = [&](int shift) { return Clamp255(RoundInt(c * Ch(S, shift) + e * Ch(D, shift))); };
  return Pack(mix(0), mix(8), mix(16), Clamp255(RoundInt(a + e * Ch(D, 24))));
}

void vlBlitBitmap(HDC DC, TBitmap* ABitmap, const TRect& ADestRect, Cardinal ARop, const TPoint& ASrcTopLeft) {
  HDC src = ABitmap->Canvas()->Handle();
  // On the Win9x family, drawing a source below 32 bpp onto a 32-bit device goes through a 32-bit
  // copy whose alpha bytes are reset to 0; every other case is a direct BitBlt.
  if (nbOSWin9xFamily && GetDeviceCaps(DC, BITSPIXEL) == 32 && vlGetBitmapBitsPerPixel(ABitmap) < 32) {
    Owned<TvlAlphaBitmap> copy(vlNewAlphaBitmap(ABitmap->Width(),
                                                     ABitmap->Height(), Cardinal(0)));
    copy->CopyBitmap(ABitmap, cmSrcCopy);
    copy->TransformBitmap(btmResetAlpha);
    BitBlt(DC, ADestRect.Left, ADestRect.Top, ADestRect.Width(), ADestRect.Height(), copy->Canvas()->Handle(),
           ASrcTopLeft.X, ASrcTopLeft.Y, ARop);
    return;
  }
  BitBlt(DC, ADestRect.Left, ADestRect.Top, ADestRect.Width(), ADestRect.Height(), src, ASrcTopLeft.X,
         ASrcTopLeft.Y, ARop);
}

// The whole destination is covered from the source origin and then flagged modified.
void vlCopyBitmap(TBitmap* ADest, TBitmap* ASource) {
  vlBlitBitmap(ADest->Canvas()->Handle(), ASource, Rect(0, 0, ADest->Width(), ADest->Height()), cmSrcCopy);
  ADest->SetModified(true);
}

namespace {

TvlBitmap32* NewBitmap32(Integer AWidth, Integer AHeight) {
  TvlBitmap32* b = vlNewBitmap32(AWidth, AHeight, true);
  return b;
}

// The software path: blends ASrcRect of the source DC into ADestRect of the
// destination through 32-bit copies, scaled with Lanczos-3 when smooth.
void SoftwareAlphaBlend(HDC ADestDC, HDC ASrcDC, const TRect& ADestRect, Byte AAlpha, Boolean ASmooth,
                        const TRect& ASrcRect) {
  const Integer dw = ADestRect.Width(), dh = ADestRect.Height(), sw = ASrcRect.Width(), sh = ASrcRect.Height();
  // Any empty source or destination rectangle draws nothing.
  if (dw <= 0 || dh <= 0 || sw <= 0 || sh <= 0) return;
  Owned<TvlBitmap32> source(NewBitmap32(sw, sh));
  BitBlt(source->Canvas()->Handle(), 0, 0, sw, sh, ASrcDC, ASrcRect.Left, ASrcRect.Top, SRCCOPY);
  // Under WOW64 with GDI+ present, GDI+ draws the image. The bottom-up rows are reversed into
  // top-down order (row y takes row sh-1-y). The previous interpolation mode is restored, and if
  // no graphics object can be made for the DC nothing is drawn.
  if (nbOSWow64 && nbIsGdiPlusAvailable()) {
    TRGBColors px;
    source->GetBitmapColors(px);
    auto top = std::make_shared<TnbRGBColors>(px.size());
    for (Integer y = 0; y < sh; ++y)
      std::memcpy(&(*top)[size_t(y) * size_t(sw)], &px[size_t(sh - 1 - y) * size_t(sw)], size_t(sw) * 4);
    Owned<TnbGPImage> image(NewBy<TnbGPImage>(&TnbGPImage::CreateFromPattern, sw, sh, top, true));
    TnbGpGraphics* g{};
    if (!nbGpCheck(nbgp::GdipCreateFromHDC(ADestDC, &g))) return;
    win::gdiplus::InterpolationMode old{};
    nbgp::GdipGetInterpolationMode(g, &old);
    nbgp::GdipSetInterpolationMode(g, ASmooth ? win::gdiplus::InterpolationModeHighQualityBicubic
                                              : win::gdiplus::InterpolationModeLowQuality);
    image->DrawEx(g, ADestRect, AAlpha, Rect(0, 0, sw, sh));
    nbgp::GdipSetInterpolationMode(g, old);
    nbgp::GdipDeleteGraphics(g);
    return;
  }
  // Otherwise the destination area is read back, the source is scaled to its size, the two are
  // blended, and the result is written back. The per-pixel vlBlendPixel loop runs when the system
  // AlphaBlend is missing or fails.
  Owned<TvlBitmap32> dest(NewBitmap32(dw, dh));
  BitBlt(dest->Canvas()->Handle(), 0, 0, dw, dh, ADestDC, ADestRect.Left, ADestRect.Top, SRCCOPY);
  Owned<TvlBitmap32> scaled(NewBitmap32(dw, dh));
  if (ASmooth) {
    vlStretchLanczos3(source.get(), scaled.get());
  } else {
    SetStretchBltMode(scaled->Canvas()->Handle(), COLORONCOLOR);
    StretchBlt(scaled->Canvas()->Handle(), 0, 0, dw, dh, source->Canvas()->Handle(), 0, 0, sw, sh, SRCCOPY);
  }
  if (!gAlphaBlend ||
      !gAlphaBlend(dest->Canvas()->Handle(), 0, 0, dw, dh, scaled->Canvas()->Handle(), 0, 0, dw, dh, Blend(AAlpha))) {
    TRGBColors s, d;
    scaled->GetBitmapColors(s);
    dest->GetBitmapColors(d);
    for (size_t i = 0; i < d.size(); ++i) d[i] = vlBlendPixel(s[i], d[i], AAlpha);
    dest->SetBitmapColors(d);
  }
  BitBlt(ADestDC, ADestRect.Left, ADestRect.Top, dw, dh, dest->Canvas()->Handle(), 0, 0, SRCCOPY);
}

}  // namespace

void vlAlphaBlendDC(HDC ADestDC, HDC ASrcDC, const TRect& ADestRect, Byte AAlpha, Boolean ASmooth,
                    const TRect& ASrcRect) {
  // Smoothing matters only when the size changes: 16x16 to 16x16 with ASmooth set gives false, and
  // the system AlphaBlend is used if available.
  const Boolean smooth =
      ASmooth && (ADestRect.Width() != ASrcRect.Width() || ADestRect.Height() != ASrcRect.Height());
  // WOW64, the Win9x family, a missing AlphaBlend or a smooth stretch all take the software path.
  if (nbOSWow64 || nbOSWin9xFamily || !gAlphaBlend || smooth)
    SoftwareAlphaBlend(ADestDC, ASrcDC, ADestRect, AAlpha, smooth, ASrcRect);
  else
    gAlphaBlend(ADestDC, ADestRect.Left, ADestRect.Top, ADestRect.Width(), ADestRect.Height(), ASrcDC,
                ASrcRect.Left, ASrcRect.Top, ASrcRect.Width(), ASrcRect.Height(), Blend(AAlpha));
}

void vlAlphaBlendBitmaps(TBitmap* ADestBitmap, TBitmap* ASrcBitmap, const TRect& ADestRect, Byte AAlpha,
                         Boolean ASmooth, const TRect& ASrcRect) {
  vlAlphaBlendDC(ADestBitmap->Canvas()->Handle(), ASrcBitmap->Canvas()->Handle(), ADestRect, AAlpha, ASmooth,
                 ASrcRect);
}

void vlAlphaBlendToDC(HDC ADestDC, TBitmap* ASrcBitmap, const TRect& ADestRect, Byte AAlpha, Boolean ASmooth,
                      const TRect& ASrcRect) {
  vlAlphaBlendDC(ADestDC, ASrcBitmap->Canvas()->Handle(), ADestRect, AAlpha, ASmooth, ASrcRect);
}

void vlDrawHatchRect(HDC DC, const TRect& ARect, TColor AColor1, TColor AColor2, Byte AAlpha1, Byte AAlpha2,
                     Byte AStep) {
  // The DC area is copied into an alpha bitmap, hatched there and copied back.
  Owned<TvlAlphaBitmap> b(
      vlNewAlphaBitmap(ARect.Width(), ARect.Height(), Cardinal(0)));
  BitBlt(b->Canvas()->Handle(), 0, 0, ARect.Width(), ARect.Height(), DC, ARect.Left, ARect.Top, SRCCOPY);
  b->DrawHatch(AColor1, AColor2, AAlpha1, AAlpha2, AStep);
  BitBlt(DC, ARect.Left, ARect.Top, ARect.Width(), ARect.Height(), b->Canvas()->Handle(), 0, 0, SRCCOPY);
}

void vlExtractAlphaMask(TBitmap* ABitmap, TBitmap* AMaskBitmap) {
  Owned<TvlAlphaBitmap> b(
      vlNewAlphaBitmap(ABitmap->Width(), ABitmap->Height(), Cardinal(0)));
  b->CopyBitmap(ABitmap, cmSrcCopy);
  // Without an alpha channel, the bitmap's own transparent colour becomes transparent. With one,
  // only pixels that are exactly 0 match the background.
  if (!b->IsAlphaUsed()) b->RecoverAlphaChannel(ABitmap->TransparentColor() & 0xFFFFFF);
  b->TransformBitmap(btmMakeMask);
  // The mask ends up white where the source is transparent and black elsewhere.
  AMaskBitmap->SetSize(b->Width(), b->Height());
  BitBlt(AMaskBitmap->Canvas()->Handle(), 0, 0, b->Width(), b->Height(), b->Canvas()->Handle(), 0, 0, SRCCOPY);
}

// --- Lanczos-3 ------------------------------------------------------------------------------

namespace {

// Weight is in 1/256 units, to be shifted back by Weigh.
struct TContributor {
  Integer Index;
  Integer Weight;
};

float Sinc(float X) {
  if (X == 0) return 1;
  const float px = float(M_PI) * X;
  return std::sin(px) / px;
}

// The kernel is zero for |X| >= 3, which bounds each contributor list.
float Lanczos3(float X) { return std::fabs(X) < 3 ? Sinc(X) * Sinc(X / 3) : 0; }

// The weighted source indexes of every destination index along one direction.
std::vector<std::vector<TContributor>> Contributors(Integer ASrcSize, Integer ADestSize) {
  // Scaling by (dest-1)/(src-1) maps first to first and last to last; a size of 1 uses the plain
  // ratio. When shrinking, f = 1/scale widens the kernel and divides its weights. Source 10 to
  // dest 5 gives scale 4/9, f 2.25 and radius 6.75.
  const float scale = (ASrcSize == 1 || ADestSize == 1) ? float(ADestSize) / float(ASrcSize)
                                                        : float(ADestSize - 1) / float(ASrcSize - 1);
  const float f = scale >= 1 ? 1 : 1 / scale;
  const float radius = 3 * f;
  std::vector<std::vector<TContributor>> result(static_cast<size_t>(ADestSize));
  for (Integer i = 0; i < ADestSize; ++i) {
    const float m = float(i) / scale;
    for (Integer j = Integer(std::floor(m - radius)); j <= Integer(std::ceil(m + radius)); ++j) {
      const Integer w = Integer(std::lround(Lanczos3((m - float(j)) / f) / f * 256));
      // Weights that round to 0 are dropped, so lists near the ends can be shorter.
      if (w == 0) continue;
      // Indexes past an edge reflect back inside: -2 maps to 2 and size maps to size-1. The clamp
      // catches reflections that still fall outside.
      Integer k = j < 0 ? -j : j >= ASrcSize ? 2 * ASrcSize - 1 - j : j;
      k = std::clamp(k, 0, ASrcSize - 1);
      result[size_t(i)].push_back({k, w});
    }
  }
  return result;
}

// Each channel sums weight times value, shifts right by 8 and clamps to 0..255, because negative
// kernel lobes can push sums below 0 or above 255.
Cardinal Weigh(const std::vector<TContributor>& AList, const Cardinal* ABase, size_t AStride) {
  Integer sum[4] = {0, 0, 0, 0};
  for (const TContributor& c : AList) {
    const Cardinal p = ABase[size_t(c.Index) * AStride];
    for (int ch = 0; ch < 4; ++ch) sum[ch] += c.Weight * Integer(p >> (8 * ch) & 0xFF);
  }
  Cardinal result = 0;
  for (int ch = 0; ch < 4; ++ch) result |= Cardinal(sum[ch] < 0 ? 0 : std::min(255, sum[ch] >> 8)) << (8 * ch);
  return result;
}

// Reads the pixels as a 32-bit DIB with positive height, so rows come bottom-up like the rest of
// this code; 40 is the size of BITMAPINFOHEADER.
TRGBColors BitsOf(TBitmap* ABitmap) {
  TRGBColors px(size_t(ABitmap->Width()) * size_t(ABitmap->Height()));
  BITMAPINFO info{};
  info.bmiHeader.biSize = 40;
  info.bmiHeader.biWidth = ABitmap->Width();
  info.bmiHeader.biHeight = ABitmap->Height();
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  HDC dc = CreateCompatibleDC(nullptr);
  GetDIBits(dc, ABitmap->Handle(), 0, UINT(ABitmap->Height()), px.data(), &info, DIB_RGB_COLORS);
  DeleteDC(dc);
  return px;
}

}  // namespace

void vlStretchLanczos3(TBitmap* ASource, TBitmap* ADest) {
  const Integer sw = ASource->Width(), sh = ASource->Height(), dw = ADest->Width(), dh = ADest->Height();
  if (sw == 0 || sh == 0 || dw == 0 || dh == 0) return;
  // The canvas locks are held for the whole stretch and released in reverse order by the Finally,
  // even on throw.
  ASource->Canvas()->Lock();
  ADest->Canvas()->Lock();
  Finally unlock([&] {
    ADest->Canvas()->Unlock();
    ASource->Canvas()->Unlock();
  });
  // The source and destination bitmaps are freed from their canvas contexts before GetDIBits and
  // SetDIBits touch them.
  ASource->FreeContext();
  const TRGBColors src = BitsOf(ASource);
  // horizontal: dw x sh; vertical: dw x dh (rows from the bottom)
  TRGBColors mid(size_t(dw) * size_t(sh));
  // The first pass scales each row to width dw; the second scales each column of that result, with
  // a stride of dw, to height dh.
  const auto across = Contributors(sw, dw);
  for (Integer y = 0; y < sh; ++y)
    for (Integer x = 0; x < dw; ++x)
      mid[size_t(y) * size_t(dw) + size_t(x)] = Weigh(across[size_t(x)], &src[size_t(y) * size_t(sw)], 1);
  TRGBColors out(size_t(dw) * size_t(dh));
  const auto down = Contributors(sh, dh);
  for (Integer y = 0; y < dh; ++y)
    for (Integer x = 0; x < dw; ++x)
      out[size_t(y) * size_t(dw) + size_t(x)] = Weigh(down[size_t(y)], &mid[size_t(x)], size_t(dw));
  BITMAPINFO info{};
  info.bmiHeader.biSize = 40;
  info.bmiHeader.biWidth = dw;
  info.bmiHeader.biHeight = dh;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  ADest->FreeContext();
  HDC dc = CreateCompatibleDC(nullptr);
  SetDIBits(dc, ADest->Handle(), 0, UINT(dh), out.data(), &info, DIB_RGB_COLORS);
  DeleteDC(dc);
}

// --- vlDrawImageEx --------------------------------------------------------------------------

namespace {

// The image of a list into the image bitmap, and the system list's mask of
// it into AMask (white where transparent); answers whether the list's
// bitmaps carry alpha and, in AHasMask, whether the system list gave a mask.
// A TvlImageList hands over its stored image, which keeps the alpha; the
// mask is always the system list's: the stored mask is empty for images
// added without one or by a mask colour.
Boolean FillFromImageList(TvlAlphaBitmap* AImage, TCustomImageList* AImages, Integer AIndex,
                          TvlAlphaBitmap* AMask, Boolean& AHasMask) {
  AHasMask = false;
  Boolean alpha = false;
  TvlImageList* list = dynamic_cast<TvlImageList*>(AImages);
  if (list) {
    Owned<TvlBitmap> image(New<TvlBitmap>());
    list->GetImageInfo(AIndex, image.get(), nullptr);
    AImage->CopyBitmap(image.get(), cmSrcCopy);
    alpha = vlGetBitmapBitsPerPixel(image.get()) == 32;
  }
  IMAGEINFO info{};
  // If the system list gives no info, the stored image's alpha flag is returned and no mask is
  // set.
  if (!ImageList_GetImageInfo(AImages->Handle(), AIndex, &info)) return alpha;
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(dc, info.hbmImage);
  if (!list)
    BitBlt(AImage->Canvas()->Handle(), 0, 0, AImage->Width(), AImage->Height(), dc, info.rcImage.left,
           info.rcImage.top, SRCCOPY);
  if (info.hbmMask) {
    SelectObject(dc, info.hbmMask);
    BitBlt(AMask->Canvas()->Handle(), 0, 0, AMask->Width(), AMask->Height(), dc, info.rcImage.left,
           info.rcImage.top, SRCCOPY);
    AHasMask = true;
  }
  SelectObject(dc, old);
  DeleteDC(dc);
  // For other lists, alpha is judged by the system list's pixel format being 32-bit.
  return list ? alpha : TvlImageList::GetPixelFormat(AImages->Handle()) == 32;
}

}  // namespace

void vlDrawImageEx(HDC DC, const TRect& AGlyphRect, const TRect& ABackgroundRect, TBitmap* AGlyph,
                   TCustomImageList* AImages, Integer AImageIndex, TvlImageDrawMode ADrawMode, Boolean ASmoothImage,
                   HBRUSH ABrush, TColor ATransparentColor, Boolean AUseGlyphTransparency) {
  // Draws nothing unless there is a non-empty glyph or a valid index into a list.
  const Boolean isGlyph = AGlyph && !AGlyph->Empty();
  if (!isGlyph && !(AImages && AImageIndex >= 0 && AImageIndex < AImages->Count())) return;
  TvlAlphaBitmap* draw = WorkBitmap(gDrawBitmap, ABackgroundRect.Width(), ABackgroundRect.Height());
  // The background is a brush fill when one is given; otherwise it is copied from the target DC.
  if (ABrush) {
    const RECT r = draw->ClientRect();
    FillRect(draw->Canvas()->Handle(), &r, ABrush);
  } else {
    BitBlt(draw->Canvas()->Handle(), 0, 0, draw->Width(), draw->Height(), DC, ABackgroundRect.Left,
           ABackgroundRect.Top, SRCCOPY);
  }
  TRect glyphRect = AGlyphRect;
  // Moves the glyph rectangle into draw-bitmap coordinates: background left/top (100, 50) and
  // glyph (104, 52, 120, 68) give (4, 2, 20, 18).
  glyphRect = Rect(glyphRect.Left - ABackgroundRect.Left, glyphRect.Top - ABackgroundRect.Top,
                   glyphRect.Right - ABackgroundRect.Left, glyphRect.Bottom - ABackgroundRect.Top);

  // A custom procedure that returns true has drawn the image itself, and all default work is
  // skipped.
  if (!(vlCustomDrawImageProc &&
        vlCustomDrawImageProc(draw->Canvas(), AImages, AImageIndex, ADrawMode, glyphRect, AGlyph))) {
    const Integer w = isGlyph ? AGlyph->Width() : AImages->Width();
    const Integer h = isGlyph ? AGlyph->Height() : AImages->Height();
    TvlAlphaBitmap* image = WorkBitmap(gImageBitmap, w, h);
    Boolean alphaUsed;
    // The system list's mask goes to a work bitmap of its own, like the
    // others (made once, cleared for each image).
    TvlAlphaBitmap* systemMask = nullptr;
    if (isGlyph) {
      image->CopyBitmap(AGlyph, cmSrcCopy);
      alphaUsed = vlGetBitmapBitsPerPixel(AGlyph) == 32;
    } else {
      systemMask = WorkBitmap(gSystemMaskBitmap, w, h);
      systemMask->Clear();
      Boolean hasMask = false;
      alphaUsed = FillFromImageList(image, AImages, AImageIndex, systemMask, hasMask);
      if (!hasMask) systemMask = nullptr;
    }
    // Alpha is trusted only when the source is 32-bit and some pixel has non-zero alpha; otherwise
    // all pixels are made opaque.
    alphaUsed = alphaUsed && image->IsAlphaUsed();
    if (!alphaUsed) image->TransformBitmap(btmSetOpaque);

    TvlAlphaBitmap* mask = WorkBitmap(gMaskBitmap, w, h);
    mask->CopyBitmap(image, cmSrcCopy);
    // Without alpha, the system mask, the given colour and the glyph's own colour decide
    // transparency. With alpha, only pixels equal to 0 do.
    if (!alphaUsed) {
      if (systemMask) {
        systemMask->TransformBitmap(btmCorrectBlend);
        mask->Filter(systemMask);
      }
      if (ATransparentColor != clNone) mask->TransparentPixels()->Add(ATransparentColor);
      if (AUseGlyphTransparency && isGlyph) mask->TransparentPixels()->Add(AGlyph->TransparentColor() & 0xFFFFFF);
    }
    mask->TransformBitmap(btmMakeMask);
    image->Filter(mask);

    // Disabled alpha images are dimmed to 151 and faded images to 64. The others are drawn at full
    // strength after their pixel effect.
    Byte alpha = 255;
    switch (ADrawMode) {
      case idmDisabled:
        if (alphaUsed) {
          image->TransformBitmap(btmDisable);
          alpha = 151;
        } else {
          image->TransformBitmap(btmDirty);
          image->DrawShadow(mask, 1, clBtnHighlight, false);
        }
        break;
      case idmFaded:
        image->TransformBitmap(btmFade);
        alpha = 64;
        break;
      case idmGrayScale: image->TransformBitmap(btmGrayScale); break;
      case idmDingy: image->TransformBitmap(btmDingy); break;
      case idmShadowed:
        image->DrawShadow(mask, 2, clBtnShadow, true);
        // The shadow grew the image by 2 in each direction, so the rectangle widens by 1 on each
        // side to keep the same 2-pixel growth.
        glyphRect = Rect(glyphRect.Left - 1, glyphRect.Top - 1, glyphRect.Right + 1, glyphRect.Bottom + 1);
        break;
      default: break;
    }
    image->AlphaBlend(draw, glyphRect, alpha, ASmoothImage);
  }
  // One final blit puts the composed background and image on the target DC.
  vlBlitBitmap(DC, draw, ABackgroundRect, cmSrcCopy);
}
