// The bar tests' drawing surface: a 32-bit bitmap filled with one colour,
// its DC, and its pixels as 0x00RRGGBB.
#pragma once

#include <cstdint>

#include "platform/classes/ObjectModel.h"
#include "platform/vcl/Graphics.h"
#include "platform/win/Gdi.h"

namespace bars_test {

class TTestPicture {
 public:
  TTestPicture(int AWidth, int AHeight, TColor AFill = clWhite) : FBitmap(New<TBitmap>()) {
    // The 32-bit format is set before sizing so each pixel is one uint32_t, which Pixel relies on
    // when it indexes a scan line.
    FBitmap->SetPixelFormat(pf32bit);
    FBitmap->SetSize(AWidth, AHeight);
    Fill(AFill);
  }
  ~TTestPicture() { Free(FBitmap); }
  // Copying is deleted because the destructor frees the owned bitmap, so two copies would each
  // free the same one.
  TTestPicture(const TTestPicture&) = delete;
  TTestPicture& operator=(const TTestPicture&) = delete;

  void Fill(TColor AColor) {
    const win::HBRUSH brush = win::CreateSolidBrush(ColorToRGB(AColor));
    const TRect r{0, 0, Width(), Height()};
    win::FillRect(DC(), &r, brush);
    win::DeleteObject(brush);
  }
  win::HDC DC() { return FBitmap->Canvas()->Handle(); }
  TBitmap* Bitmap() { return FBitmap; }
  int Width() const { return FBitmap->Width(); }
  int Height() const { return FBitmap->Height(); }
  // 0x00RRGGBB.
  uint32_t Pixel(int X, int Y) {
    // Flushes pending GDI drawing so the scan line holds what was last drawn.
    win::GdiFlush();
    const uint32_t p = static_cast<const uint32_t*>(FBitmap->ScanLine(Y))[X];
    return p & 0xFFFFFF;
  }
  static uint32_t RGBOf(TColor AColor) {
    const Integer c = ColorToRGB(AColor);
    // ColorToRGB yields red in the low byte, so red and blue swap places: 0x00332211 becomes
    // 0x112233.
    return uint32_t(((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF));
  }

 private:
  TBitmap* FBitmap;
};

}  // namespace bars_test
