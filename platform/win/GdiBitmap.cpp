// Bitmaps: device-dependent bitmaps and DIB sections in 1, 4, 8, 16, 24 and
// 32 bits per pixel, their conversions to and from the 32-bit drawing form,
// GetDIBits/SetDIBits, GetBitmapBits/SetBitmapBits and the draw target.
#include <algorithm>
#include <cstring>
#include <limits>
#include <unordered_map>

#include "platform/win/GdiInternal.h"

namespace win::gdi {

namespace {

// Bitmaps larger than this many pixels are refused (a hostile header must
// not make us allocate gigabytes).
constexpr int64_t MaxPixels = int64_t(1) << 28;

// The colour table of 4- and 8-bit device bitmaps: the 16 colours of the
// default palette, then a 6x6x6 colour cube and 24 greys.
const std::vector<RGBQUAD>& DefaultColors(int bpp) {
  // Index 0 is black and index 1 is white, which is the order the 1-bit decode and encode paths
  // expect.
  static const std::vector<RGBQUAD> mono = {RGBQUAD{0, 0, 0, 0}, RGBQUAD{255, 255, 255, 0}};
  // The 16 colours are listed as red, green, blue triplets. The loop below swaps them into
  // RGBQUAD's blue, green, red field order.
  static const std::vector<RGBQUAD> vga = [] {
    static const BYTE c[16][3] = {{0, 0, 0},     {128, 0, 0},   {0, 128, 0},   {128, 128, 0},
                                  {0, 0, 128},   {128, 0, 128}, {0, 128, 128}, {192, 192, 192},
                                  {128, 128, 128}, {255, 0, 0}, {0, 255, 0},   {255, 255, 0},
                                  {0, 0, 255},   {255, 0, 255}, {0, 255, 255}, {255, 255, 255}};
    std::vector<RGBQUAD> v;
    for (auto& e : c) v.push_back(RGBQUAD{e[2], e[1], e[0], 0});
    return v;
  }();
  // This table has 16 + 6*6*6 + 24 = 256 entries. Cube steps are multiples of 51 (0, 51, …, 255),
  // and the greys run 8, 18, …, 238, so a full 8-bit index always hits an entry.
  static const std::vector<RGBQUAD> c256 = [] {
    std::vector<RGBQUAD> v = vga;
    for (int r = 0; r < 6; ++r)
      for (int g = 0; g < 6; ++g)
        for (int b = 0; b < 6; ++b) v.push_back(RGBQUAD{BYTE(b * 51), BYTE(g * 51), BYTE(r * 51), 0});
    for (int i = 0; i < 24; ++i) {
      BYTE l = BYTE(8 + i * 10);
      v.push_back(RGBQUAD{l, l, l, 0});
    }
    return v;
  }();
  // A depth of 1 gets black and white and 4 gets the 16 colours. Every other depth gets the
  // 256-entry table, so callers only ask for it with 8.
  return bpp == 1 ? mono : bpp == 4 ? vga : c256;
}

// Counts the zero bits below a mask's lowest set bit, e.g. 0x03E0 gives 5. An empty mask gives 0
// instead of looping forever.
int MaskShift(DWORD m) {
  if (!m) return 0;
  int s = 0;
  while (!(m & 1)) {
    m >>= 1;
    ++s;
  }
  return s;
}
// Counts set bits by clearing the lowest one each pass, e.g. 0x03E0 gives 5.
int MaskBits(DWORD m) {
  int n = 0;
  for (; m; m &= m - 1) ++n;
  return n;
}
// Scales a channel of `bits` bits to 8 bits.
inline uint32_t Expand(uint32_t v, int bits) {
  // A channel with no mask bits contributes nothing.
  if (bits <= 0) return 0;
  // A channel wider than 8 bits keeps only its top 8.
  if (bits >= 8) return v >> (bits - 8);
  uint32_t r = v << (8 - bits);
  // Repeats the value's bits downward so full scale stays full scale. A 5-bit 31 becomes 248 |
  // (248 >> 5) = 255, and a 1-bit 1 fills all eight bits to 255.
  for (int s = bits; s < 8; s += bits) r |= r >> bits;
  return r & 0xFF;
}

// Pixel layout shared by the row decoder and encoder. Colors points into a table owned by a bitmap
// or a TDIBInfo, so a TFormat must not outlive that owner.
struct TFormat {
  int Bpp;
  DWORD Masks[3];
  bool MaskedAlpha;  // 32 bits with the standard masks: alpha is kept
  const RGBQUAD* Colors;
  size_t NumColors;
};

// MaskedAlpha is set only for 32 bits with the 0x00RRGGBB masks. Those rows copy whole words,
// alpha byte included.
TFormat FormatOf(const TBitmapObj* bm) {
  TFormat f{bm->BitsPixel, {bm->Masks[0], bm->Masks[1], bm->Masks[2]}, false, bm->Colors.data(),
            bm->Colors.size()};
  f.MaskedAlpha = bm->BitsPixel == 32 && bm->Masks[0] == 0x00FF0000 && bm->Masks[1] == 0x0000FF00 &&
                  bm->Masks[2] == 0x000000FF;
  return f;
}

// An index past the table decodes as black. The result has the 0x00RRGGBB form of the drawing
// surface.
uint32_t PaletteColor(const TFormat& f, uint32_t index) {
  if (index >= f.NumColors) return 0;
  const RGBQUAD& q = f.Colors[index];
  return (uint32_t(q.rgbRed) << 16) | (uint32_t(q.rgbGreen) << 8) | q.rgbBlue;
}

// Turns one stored row into width 32-bit pixels. 1-bit rows read the most significant bit first:
// pixel 9 is bit 6 of byte 1. 4-bit rows put the even pixel in the high nibble.
void DecodeRow(const TFormat& f, const uint8_t* src, int width, uint32_t* out) {
  switch (f.Bpp) {
    case 1:
      for (int x = 0; x < width; ++x) out[x] = PaletteColor(f, (src[x >> 3] >> (7 - (x & 7))) & 1);
      break;
    case 4:
      for (int x = 0; x < width; ++x) out[x] = PaletteColor(f, (src[x >> 1] >> ((x & 1) ? 0 : 4)) & 15);
      break;
    case 8:
      for (int x = 0; x < width; ++x) out[x] = PaletteColor(f, src[x]);
      break;
    case 16:
    case 32: {
      int sh[3], bits[3];
      for (int i = 0; i < 3; ++i) sh[i] = MaskShift(f.Masks[i]), bits[i] = MaskBits(f.Masks[i]);
      for (int x = 0; x < width; ++x) {
        uint32_t v;
        if (f.Bpp == 16) {
          // 16-bit pixels are little-endian words.
          v = uint32_t(src[2 * x]) | (uint32_t(src[2 * x + 1]) << 8);
        } else {
          std::memcpy(&v, src + 4 * x, 4);
          // Standard-mask 32-bit pixels pass through untouched, alpha byte and all.
          if (f.MaskedAlpha) {
            out[x] = v;
            continue;
          }
        }
        uint32_t r = Expand((v & f.Masks[0]) >> sh[0], bits[0]);
        uint32_t g = Expand((v & f.Masks[1]) >> sh[1], bits[1]);
        uint32_t b = Expand((v & f.Masks[2]) >> sh[2], bits[2]);
        out[x] = (r << 16) | (g << 8) | b;
      }
      break;
    }
    case 24:
      // Stored bytes are blue, green, red, which land as 0x00RRGGBB.
      for (int x = 0; x < width; ++x)
        out[x] = uint32_t(src[3 * x]) | (uint32_t(src[3 * x + 1]) << 8) | (uint32_t(src[3 * x + 2]) << 16);
      break;
    // Any other depth decodes as black.
    default: std::fill(out, out + width, 0u);
  }
}

// Nearest palette entry, with a small cache per call site.
struct TNearest {
  // Holds the format by reference, so the format and its colour table must outlive this matcher.
  const TFormat& F;
  std::unordered_map<uint32_t, uint32_t> Cache;
  explicit TNearest(const TFormat& f) : F(f) {}
  // Picks the palette entry with the smallest squared RGB distance; on a tie the first one wins.
  // An exact match stops the search. Results are cached per 24-bit colour, so the alpha byte never
  // affects the choice and repeated colours cost one lookup.
  uint32_t operator()(uint32_t px) {
    px &= 0xFFFFFF;
    auto it = Cache.find(px);
    if (it != Cache.end()) return it->second;
    uint32_t best = 0;
    long bestD = std::numeric_limits<long>::max();
    for (size_t i = 0; i < F.NumColors; ++i) {
      long dr = long((px >> 16) & 0xFF) - F.Colors[i].rgbRed, dg = long((px >> 8) & 0xFF) - F.Colors[i].rgbGreen,
           db = long(px & 0xFF) - F.Colors[i].rgbBlue;
      long d = dr * dr + dg * dg + db * db;
      if (d < bestD) {
        bestD = d;
        best = uint32_t(i);
        if (d == 0) break;
      }
    }
    Cache.emplace(px, best);
    return best;
  }
};

// Inverse of DecodeRow. Indexed depths need a non-null nearest matcher built for the same format.
void EncodeRow(const TFormat& f, const uint32_t* in, int width, uint8_t* dst, TNearest* nearest) {
  switch (f.Bpp) {
    case 1:
    case 4:
    case 8: {
      // per is the number of pixels per byte: 8 at 1 bit, 2 at 4 bits.
      int per = 8 / f.Bpp;
      // Packed rows are cleared first because pixels are ORed into their bytes.
      if (f.Bpp != 8) std::memset(dst, 0, size_t((width * f.Bpp + 7) / 8));
      for (int x = 0; x < width; ++x) {
        uint32_t idx = (*nearest)(in[x]);
        if (f.Bpp == 8) {
          dst[x] = uint8_t(idx);
        } else {
          // The first pixel of a byte takes its top bits: at 4 bits x=0 shifts by 4 and x=1 by 0;
          // at 1 bit x=0 shifts by 7.
          int shift = (per - 1 - (x % per)) * f.Bpp;
          dst[x / per] = uint8_t(dst[x / per] | (idx << shift));
        }
      }
      break;
    }
    case 16:
    case 32: {
      if (f.Bpp == 32 && f.MaskedAlpha) {
        // Standard 32-bit rows are copied as-is, so the surface's alpha byte reaches the bitmap.
        std::memcpy(dst, in, size_t(width) * 4);
        break;
      }
      int sh[3], bits[3];
      for (int i = 0; i < 3; ++i) sh[i] = MaskShift(f.Masks[i]), bits[i] = MaskBits(f.Masks[i]);
      for (int x = 0; x < width; ++x) {
        uint32_t c[3] = {(in[x] >> 16) & 0xFF, (in[x] >> 8) & 0xFF, in[x] & 0xFF};
        uint32_t v = 0;
        for (int i = 0; i < 3; ++i) {
          // Narrow channels drop their low bits, so 255 in a 5-bit field becomes 31. Channels
          // wider than 8 bits are shifted up.
          uint32_t ch = bits[i] >= 8 ? c[i] << (bits[i] - 8) : c[i] >> (8 - bits[i]);
          // Masking keeps a channel from spilling into its neighbour's field.
          v |= (ch << sh[i]) & f.Masks[i];
        }
        if (f.Bpp == 16) {
          // 16-bit pixels are written low byte first, matching DecodeRow.
          dst[2 * x] = uint8_t(v);
          dst[2 * x + 1] = uint8_t(v >> 8);
        } else {
          std::memcpy(dst + 4 * x, &v, 4);
        }
      }
      break;
    }
    case 24:
      for (int x = 0; x < width; ++x) {
        // Written as blue, green, red. The top byte of the pixel is dropped.
        dst[3 * x] = uint8_t(in[x]);
        dst[3 * x + 1] = uint8_t(in[x] >> 8);
        dst[3 * x + 2] = uint8_t(in[x] >> 16);
      }
      break;
    // Unknown depths leave the destination row untouched.
    default: break;
  }
}

// DIB rows pad to 4 bytes: 3 pixels at 24 bits are 72 bits, giving (72+31)/32 = 3 words, or 12
// bytes.
size_t DIBStride(int width, int bpp) { return size_t(((int64_t(width) * bpp + 31) / 32) * 4); }
// Device-bitmap rows pad to 2 bytes: 3 pixels at 1 bit give (3+15)/16 = 1 word, or 2 bytes.
size_t DDBStride(int width, int bpp) { return size_t(((int64_t(width) * bpp + 15) / 16) * 2); }

bool ValidBpp(int bpp) { return bpp == 1 || bpp == 4 || bpp == 8 || bpp == 16 || bpp == 24 || bpp == 32; }

// 16 bits default to 5-5-5 and 24 or 32 bits to 8-8-8. Indexed bitmaps keep zero masks.
void SetDefaultMasks(TBitmapObj* bm) {
  if (bm->BitsPixel == 16) {
    bm->Masks[0] = 0x7C00;
    bm->Masks[1] = 0x03E0;
    bm->Masks[2] = 0x001F;
  } else if (bm->BitsPixel == 32 || bm->BitsPixel == 24) {
    bm->Masks[0] = 0x00FF0000;
    bm->Masks[1] = 0x0000FF00;
    bm->Masks[2] = 0x000000FF;
  }
}

// Returns null for a non-positive size, a depth other than 1, 4, 8, 16, 24 or 32, or more than
// 2^28 pixels.
TBitmapObj* NewBitmap(int width, int height, int bpp, bool dib, bool topDown) {
  if (width <= 0 || height <= 0 || !ValidBpp(bpp)) return nullptr;
  if (int64_t(width) * height > MaxPixels) return nullptr;
  auto* bm = new TBitmapObj();
  bm->Type = OBJ_BITMAP;
  bm->Width = width;
  bm->Height = height;
  bm->BitsPixel = bpp;
  bm->IsDIB = dib;
  bm->TopDown = topDown;
  // DIBs use 4-byte rows. 32-bit device bitmaps use exactly 4*width bytes, and the others use
  // 2-byte rows.
  bm->Stride = dib ? DIBStride(width, bpp) : (bpp == 32 ? size_t(width) * 4 : DDBStride(width, bpp));
  ZeroedResize(bm->Storage, bm->Stride * size_t(height));
  bm->Bits = bm->Storage.data();
  // 24-bit bitmaps start with a zero shadow, remembered bytes and clean copy, all sized so
  // ShadowKept holds. The first load then finds the zero pixels unchanged and decodes nothing.
  if (bpp == 24) {
    // zero pixels decode to a zero shadow
    bm->Shadow = ZeroedWords(size_t(width) * size_t(height));
    ZeroedResize(bm->ShadowOf, bm->Storage.size());
    ZeroedResize(bm->ShadowClean, size_t(width) * size_t(height));
  }
  SetDefaultMasks(bm);
  // Indexed bitmaps take a copy of the default table for their depth.
  if (bpp <= 8) bm->Colors = DefaultColors(bpp);
  return bm;
}

// The colour table and masks of a BITMAPINFO; false for an unusable header.
struct TDIBInfo {
  // Width and Height are positive; TopDown records the sign of the header's height.
  int Width = 0, Height = 0, Bpp = 0;
  bool TopDown = false;
  DWORD Compression = BI_RGB;
  DWORD Masks[3] = {0, 0, 0};
  std::vector<RGBQUAD> Colors;
  size_t Stride = 0;
};

// Reads a core header or a 40-byte-or-larger info header. Returns false for any other size, a bad
// depth, a non-positive size, too many pixels, or a compression other than BI_RGB or BI_BITFIELDS.
bool ReadInfo(const BITMAPINFO* bmi, UINT usage, TDIBInfo& out, HDC hdc) {
  if (!bmi) return false;
  const BITMAPINFOHEADER& h = bmi->bmiHeader;
  if (h.biSize < 40 && h.biSize != sizeof(BITMAPCOREHEADER)) return false;
  // Core headers are always bottom-up. Their table is a full 2^bpp RGBTRIPLEs right after the
  // header.
  if (h.biSize == sizeof(BITMAPCOREHEADER)) {
    const auto* c = reinterpret_cast<const BITMAPCOREHEADER*>(bmi);
    out.Width = c->bcWidth;
    out.Height = c->bcHeight;
    out.Bpp = c->bcBitCount;
    out.TopDown = false;
    if (!ValidBpp(out.Bpp) || out.Width <= 0 || out.Height <= 0) return false;
    if (out.Bpp <= 8) {
      const auto* tri = reinterpret_cast<const RGBTRIPLE*>(reinterpret_cast<const uint8_t*>(bmi) + c->bcSize);
      for (int i = 0; i < (1 << out.Bpp); ++i)
        out.Colors.push_back(RGBQUAD{tri[i].rgbtBlue, tri[i].rgbtGreen, tri[i].rgbtRed, 0});
    }
  } else {
    out.Width = h.biWidth;
    // The most negative height has no positive counterpart, so it is refused.
    if (h.biHeight == std::numeric_limits<LONG>::min()) return false;
    out.Height = h.biHeight < 0 ? -h.biHeight : h.biHeight;
    out.TopDown = h.biHeight < 0;
    out.Bpp = h.biBitCount;
    out.Compression = h.biCompression;
    if (!ValidBpp(out.Bpp) || out.Width <= 0 || out.Height <= 0) return false;
    if (int64_t(out.Width) * out.Height > MaxPixels) return false;
    const uint8_t* after = reinterpret_cast<const uint8_t*>(bmi) + h.biSize;
    if (out.Compression == BI_BITFIELDS) {
      if (out.Bpp != 16 && out.Bpp != 32) return false;
      // the masks follow the 40-byte header, or sit inside a larger one
      const uint8_t* m = h.biSize >= 52 ? reinterpret_cast<const uint8_t*>(bmi) + 40 : after;
      std::memcpy(out.Masks, m, 12);
      if (h.biSize < 52) after += 12;
    } else if (out.Compression != BI_RGB) {
      return false;
    }
    if (out.Bpp <= 8) {
      // biClrUsed limits the table, capped at 2^bpp; 0 means the full 2^bpp entries.
      size_t n = h.biClrUsed ? std::min<size_t>(h.biClrUsed, size_t(1) << out.Bpp) : size_t(1) << out.Bpp;
      // With DIB_PAL_COLORS the table holds WORD indexes into the palette selected into hdc. A
      // missing DC, a missing palette or an index past it gives black.
      if (usage == DIB_PAL_COLORS) {
        // indexes into the DC's palette
        const auto* idx = reinterpret_cast<const WORD*>(after);
        TDCObj* dc = LookupDC(hdc);
        for (size_t i = 0; i < n; ++i) {
          PALETTEENTRY pe{};
          if (dc && dc->S.Palette && idx[i] < dc->S.Palette->Entries.size()) pe = dc->S.Palette->Entries[idx[i]];
          out.Colors.push_back(RGBQUAD{pe.peBlue, pe.peGreen, pe.peRed, 0});
        }
      } else {
        const auto* q = reinterpret_cast<const RGBQUAD*>(after);
        out.Colors.assign(q, q + n);
      }
    }
  }
  // Without bitfields, 16 bits get 5-5-5 masks and 24 or 32 bits get 8-8-8.
  if (out.Compression != BI_BITFIELDS) {
    if (out.Bpp == 16) {
      out.Masks[0] = 0x7C00, out.Masks[1] = 0x03E0, out.Masks[2] = 0x001F;
    } else if (out.Bpp >= 24) {
      out.Masks[0] = 0x00FF0000, out.Masks[1] = 0x0000FF00, out.Masks[2] = 0x000000FF;
    }
  }
  // The stride always follows the DIB 4-byte rule; biSizeImage is not consulted.
  out.Stride = DIBStride(out.Width, out.Bpp);
  return true;
}

// Same MaskedAlpha rule as for a bitmap, applied to a header's format.
TFormat FormatOf(const TDIBInfo& d) {
  TFormat f{d.Bpp, {d.Masks[0], d.Masks[1], d.Masks[2]}, false, d.Colors.data(), d.Colors.size()};
  f.MaskedAlpha = d.Bpp == 32 && d.Masks[0] == 0x00FF0000 && d.Masks[1] == 0x0000FF00 && d.Masks[2] == 0x000000FF;
  return f;
}

}  // namespace

// True when the stored pixels already have the drawing surface's form, so they can be drawn into
// directly.
bool TBitmapObj::IsDirect32() const {
  return BitsPixel == 32 && Masks[0] == 0x00FF0000 && Masks[1] == 0x0000FF00 && Masks[2] == 0x000000FF;
}

// y counts from the top. In a bottom-up bitmap of height 10, y=0 is storage row 9.
uint8_t* TBitmapObj::Row(int y) const { return Bits + Stride * size_t(TopDown ? y : Height - 1 - y); }

namespace {

// Whether a 24-bit bitmap keeps the pixels its shadow was decoded from.
bool ShadowKept(const TBitmapObj* bm) {
  // Both remembered arrays must have full size; BitmapSurface empties ShadowOf to mark the copy as
  // stale.
  return bm->Shadow && bm->BitsPixel == 24 && bm->ShadowOf.size() == bm->Stride * size_t(bm->Height) &&
         bm->ShadowClean.size() == size_t(bm->Width) * size_t(bm->Height);
}

// The columns [x0, x1) of a shadow conversion, clamped; whole rows where a
// byte holds more than one pixel.
bool ShadowColumns(const TBitmapObj* bm, int& x0, int& x1) {
  // At 1 or 4 bits a byte holds several pixels, and the byte offset x0 * (BitsPixel / 8) is 0.
  // Only whole rows starting at column 0 decode correctly.
  if (bm->BitsPixel < 8) {
    x0 = 0;
    x1 = bm->Width;
  } else {
    x0 = std::max(x0, 0);
    x1 = std::min(x1, bm->Width);
  }
  // An empty column range makes callers do nothing.
  return x0 < x1;
}

}  // namespace

TSurface BitmapSurface(TBitmapObj* bm, bool load, int y0, int y1, int x0, int x1) {
  TSurface s;
  if (!bm || !bm->Bits) return s;
  s.Width = bm->Width;
  s.Height = bm->Height;
  if (bm->IsDirect32()) {
    s.Bits = reinterpret_cast<uint32_t*>(bm->Row(0));
    // A bottom-up bitmap's top row is its last storage row, so the stride is negative and rows
    // step backwards through memory.
    s.Stride = (bm->TopDown ? 1 : -1) * ptrdiff_t(bm->Stride / 4);
    return s;
  }
  // Checked before ShadowOf may be cleared below.
  const bool kept = ShadowKept(bm);
  // Without loading, the caller rewrites the shadow: it no longer matches
  // the pixels.
  if (!load) bm->ShadowOf.clear();
  // The shadow is allocated on first use.
  if (!bm->Shadow) bm->Shadow = ZeroedWords(size_t(bm->Width) * size_t(bm->Height));
  s.Bits = bm->Shadow.get();
  s.Stride = bm->Width;
  // Only 24-bit bitmaps with a full remembered copy take this incremental path.
  if (load && kept) {
    // Pixel by pixel the shadow is the decoding of the kept bytes: only the
    // rows of the rectangle whose pixels changed since (the caller's pointer
    // of a DIB section included) are decoded again; a drawing call costs its
    // rectangle, not the whole bitmap.
    if (!ShadowColumns(bm, x0, x1)) return s;
    y0 = std::max(y0, 0);
    y1 = std::min(y1, bm->Height);
    const TFormat f = FormatOf(bm);
    const size_t bytes = size_t(x1 - x0) * 3;
    for (int y = y0; y < y1; ++y) {
      const uint8_t* in = bm->Row(y) + size_t(x0) * 3;
      // ShadowOf mirrors Storage byte for byte, so the same offset finds the remembered bytes of
      // this row.
      uint8_t* of = bm->ShadowOf.data() + (in - bm->Bits);
      if (std::memcmp(in, of, bytes) == 0) continue;
      uint32_t* out = s.Row(y) + x0;
      DecodeRow(f, in, x1 - x0, out);
      // The remembered bytes and the clean shadow are brought up to date together, keeping them
      // equal for BitmapCommit's comparison.
      std::memcpy(of, in, bytes);
      std::memcpy(bm->ShadowClean.data() + size_t(y) * bm->Width + x0, out, size_t(x1 - x0) * 4);
    }
    return s;
  }
  if (load) {
    // Cleared first so a partial decoding is never taken for a kept one.
    bm->ShadowOf.clear();
    TFormat f = FormatOf(bm);
    // Monochrome bitmaps decode through a fixed black and white table, ignoring their own colour
    // table.
    if (bm->IsMono()) {
      // monochrome surfaces work in bits: 0 black, 1 white
      static const RGBQUAD bw[2] = {RGBQUAD{0, 0, 0, 0}, RGBQUAD{255, 255, 255, 0}};
      f.Colors = bw;
      f.NumColors = 2;
    }
    if (!ShadowColumns(bm, x0, x1)) return s;
    // This is 0 at 1 and 4 bits. ShadowColumns has forced x0 to 0 there, so the row pointer stays
    // at the row's start.
    const size_t bytes = size_t(bm->BitsPixel / 8);
    y0 = std::max(y0, 0);
    y1 = std::min(y1, bm->Height);
    for (int y = y0; y < y1; ++y) DecodeRow(f, bm->Row(y) + size_t(x0) * bytes, x1 - x0, s.Row(y) + x0);
    // A whole 24-bit decoding is remembered with the pixels it came from.
    if (bm->BitsPixel == 24 && y0 == 0 && y1 == bm->Height && x0 == 0 && x1 == bm->Width) {
      bm->ShadowOf.assign(bm->Bits, bm->Bits + bm->Stride * size_t(bm->Height));
      bm->ShadowClean.assign(s.Bits, s.Bits + size_t(bm->Width) * size_t(bm->Height));
    }
  }
  return s;
}

// Writes rows y0..y1 and columns x0..x1 of the shadow back into the stored pixels. Nothing happens
// for direct 32-bit bitmaps, a bitmap without a shadow, or an empty column range.
void BitmapCommit(TBitmapObj* bm, int y0, int y1, int x0, int x1) {
  if (!bm || bm->IsDirect32() || !bm->Shadow || !ShadowColumns(bm, x0, x1)) return;
  TFormat f = FormatOf(bm);
  if (bm->IsMono()) {
    static const RGBQUAD bw[2] = {RGBQUAD{0, 0, 0, 0}, RGBQUAD{255, 255, 255, 0}};
    f.Colors = bw;
    f.NumColors = 2;
  }
  // One matcher serves the whole commit, so its colour cache carries across rows.
  TNearest nearest(f);
  const size_t bytes = size_t(bm->BitsPixel / 8);
  y0 = std::max(y0, 0);
  y1 = std::min(y1, bm->Height);
  // The per-pixel path runs only while the remembered copy is valid. A surface taken without
  // loading cleared it, so that case encodes every row.
  const bool keep = bm->BitsPixel == 24 && !bm->ShadowOf.empty() &&
                    bm->ShadowClean.size() == size_t(bm->Width) * size_t(bm->Height);
  for (int y = y0; y < y1; ++y) {
    uint32_t* in = bm->Shadow.get() + size_t(y) * bm->Width + x0;
    uint8_t* out = bm->Row(y) + size_t(x0) * bytes;
    if (!keep) {
      EncodeRow(f, in, x1 - x0, out, &nearest);
      continue;
    }
    // A row nobody drew on still matches its pixels.
    uint32_t* clean = bm->ShadowClean.data() + size_t(y) * bm->Width + x0;
    // Rows equal to their clean copy were not drawn on and are skipped.
    if (std::memcmp(in, clean, size_t(x1 - x0) * 4) == 0) continue;
    // Only the pixels that differ from the clean shadow are written, in one
    // pass: each becomes what decoding it gives (no alpha byte), and the
    // pixels and the remembered copy follow. A pixel equal to the clean
    // shadow already is the encoding of the remembered bytes (the load
    // before the drawing checked the pixels against them), so the row ends
    // as a whole write-back would leave it.
    uint8_t* of = bm->ShadowOf.data() + (out - bm->Bits);
    for (int x = 0; x < x1 - x0; ++x) {
      if (in[x] == clean[x]) continue;
      // Drops the alpha byte so the shadow, the clean copy and the stored bytes all hold the same
      // value.
      const uint32_t v = in[x] & 0x00FFFFFFu;
      in[x] = v;
      clean[x] = v;
      const uint8_t b0 = uint8_t(v), b1 = uint8_t(v >> 8), b2 = uint8_t(v >> 16);
      out[3 * x] = b0;
      out[3 * x + 1] = b1;
      out[3 * x + 2] = b2;
      of[3 * x] = b0;
      of[3 * x + 1] = b1;
      of[3 * x + 2] = b2;
    }
  }
}

// ---------------------------------------------------------------------------
// Draw target

namespace {

// The DC's clip on a surface of width x height with device (0, 0) at
// offset, made again only when the DC's clip changed or the surface did.
const TDCObj::TClipCache& StartClip(TDCObj* dc, int width, int height, POINT offset) {
  // The cache is reused only when it is valid and the size and offset match.
  TDCObj::TClipCache& c = dc->ClipCache;
  if (c.Valid && c.Width == width && c.Height == height && c.Offset.x == offset.x && c.Offset.y == offset.y)
    return c;
  // Starts from the whole surface.
  c.Clip.SetRect(RECT{0, 0, width, height});
  TRgn dev;
  // The device clip is shifted by the surface offset before it is intersected.
  c.HasDeviceClip = DeviceClip(dc, dev);
  if (c.HasDeviceClip) {
    dev.Offset(offset.x, offset.y);
    c.Clip.Intersect(dev);
  }
  c.Width = width;
  c.Height = height;
  c.Offset = offset;
  c.Valid = true;
  return c;
}

}  // namespace

// Sets up the surface, row and column range and clip for one drawing call. The destructor writes
// back what the call changed.
TDrawTarget::TDrawTarget(TDCObj* dc, bool access, bool readOnly, const RECT* bounds)
    : FDC(dc), FAccess(access), FReadOnly(readOnly) {
  if (!dc) return;
  const TDCObj::TClipCache* start = nullptr;
  if (dc->IsMemory) {
    // A memory DC draws into its selected bitmap; without one there is no surface and nothing is
    // drawn.
    FBitmap = dc->S.Bitmap;
    if (!FBitmap) return;
    // A memory DC's device coordinates are the surface's.
    start = &StartClip(dc, FBitmap->Width, FBitmap->Height, POINT{});
    if (access) {
      // Nothing outside the DC's clipping is drawn: a drawing call on a
      // converted bitmap loads and writes back only the part of its bounds
      // (without bounds of its own: of the DC's clipping) inside it.
      if (!readOnly && !FBitmap->IsDirect32() && start->HasDeviceClip) {
        const RECT box = start->Clip.Box();
        const RECT& area = bounds ? *bounds : box;
        FRow0 = std::max<int>(std::max<int>(area.top, 0), box.top);
        FRow1 = std::max<int>(std::min<int>(area.bottom, box.bottom), FRow0);
        FCol0 = std::max<int>(std::max<int>(area.left, 0), box.left);
        FCol1 = std::max<int>(std::min<int>(area.right, box.right), FCol0);
      } else if (bounds) {
        FRow0 = std::max<int>(bounds->top, 0);
        FRow1 = std::max<int>(bounds->bottom, FRow0);
        FCol0 = std::max<int>(bounds->left, 0);
        FCol1 = std::max<int>(bounds->right, FCol0);
      }
      // Decodes only that rectangle into the shadow, or hands out the bitmap itself when it is
      // direct 32-bit.
      FSurface = BitmapSurface(FBitmap, true, FRow0, FRow1, FCol0, FCol1);
    } else {
      // Without access the raw stored bytes are exposed unconverted.
      FSurface.Bits = reinterpret_cast<uint32_t*>(FBitmap->Bits);
      FSurface.Width = FBitmap->Width;
      FSurface.Height = FBitmap->Height;
    }
    FMono = FBitmap->IsMono();
  } else {
    // The hook is told, with false and an empty rectangle, before the surface is read or drawn.
    if (access && SurfaceAccessHook) SurfaceAccessHook(dc, false, RECT{});
    // A screen DC follows the screen surface, which a new screen size replaces.
    FSurface = dc->External.Bits && !dc->IsScreen ? dc->External : ScreenSurface();
    FOffset = dc->SurfaceOrigin;
    if (FSurface.Bits) start = &StartClip(dc, FSurface.Width, FSurface.Height, FOffset);
  }
  // Without a surface, no clip is set up.
  if (!FSurface.Bits) return;
  if (!bounds) {
    // Without bounds, the clip is the DC's clip in surface coordinates.
    FClip = start->Clip;
    return;
  }
  const RECT b = ClampRect(*bounds);
  // The bounds move from device to surface coordinates by the DC's origin.
  const RECT sb{b.left + FOffset.x, b.top + FOffset.y, b.right + FOffset.x, b.bottom + FOffset.y};
  // A one-rectangle clip is narrowed by intersecting rectangles, avoiding a region copy.
  if (start->Clip.Complexity() == SIMPLEREGION) {
    // One rectangle narrowed by another: no region copied and cut.
    const RECT c = start->Clip.Box();
    FClip.SetRect(RECT{std::max(c.left, sb.left), std::max(c.top, sb.top), std::min(c.right, sb.right),
                       std::min(c.bottom, sb.bottom)});
    return;
  }
  FClip = start->Clip;
  FClip.IntersectRect(sb);
}

// Only writable access writes anything back.
TDrawTarget::~TDrawTarget() {
  if (!FAccess || FReadOnly || !FSurface.Bits) return;
  // The bitmap gets back the same rectangle that was loaded. Other DCs tell the hook, with true,
  // the box of the clip drawn into.
  if (FBitmap)
    BitmapCommit(FBitmap, FRow0, FRow1, FCol0, FCol1);
  else if (SurfaceAccessHook && !FDC->IsMemory && !FClip.Empty())
    SurfaceAccessHook(FDC, true, FClip.Box());
}

}  // namespace win::gdi

namespace win {

using namespace gdi;

HBITMAP CreateBitmap(int nWidth, int nHeight, UINT nPlanes, UINT nBitCount, const void* lpBits) {
  // Only one colour plane is accepted.
  if (nPlanes != 1) return nullptr;
  // A zero width or height returns the stock bitmap of a fresh memory DC; that DC is deleted
  // before returning.
  if (nWidth == 0 || nHeight == 0) {
    // a zero size answers the stock 1 x 1 monochrome bitmap
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ bm = GetCurrentObject(dc, OBJ_BITMAP);
    DeleteDC(dc);
    return static_cast<HBITMAP>(bm);
  }
  // Negative sizes are refused.
  if (nWidth < 0 || nHeight < 0) return nullptr;
  int bpp = int(nBitCount);
  // A depth of 0 becomes 1 bit and 2 becomes 4 bits.
  if (bpp == 0) bpp = 1;
  if (bpp == 2) bpp = 4;
  if (!ValidBpp(bpp)) return nullptr;
  TBitmapObj* bm = NewBitmap(nWidth, nHeight, bpp, false, true);
  if (!bm) return nullptr;
  // Copies Stride*Height bytes, so lpBits must use device-bitmap rows: 2-byte padding, or exactly
  // 4*width bytes at 32 bits.
  if (lpBits) std::memcpy(bm->Bits, lpBits, bm->Stride * size_t(bm->Height));
  return static_cast<HBITMAP>(Register(bm));
}

HBITMAP CreateBitmapIndirect(const BITMAP* pbm) {
  if (!pbm) return nullptr;
  HBITMAP h = CreateBitmap(pbm->bmWidth, pbm->bmHeight, pbm->bmPlanes, pbm->bmBitsPixel, nullptr);
  TBitmapObj* bm = LookupBitmap(h);
  // The stock bitmap from a zero size is never written.
  if (bm && pbm->bmBits && !bm->Stock) {
    // bmWidthBytes rows of the caller
    size_t src = size_t(std::max<LONG>(pbm->bmWidthBytes, 0));
    size_t n = std::min(src, bm->Stride);
    for (int y = 0; y < bm->Height; ++y)
      std::memcpy(bm->Row(y), static_cast<const uint8_t*>(pbm->bmBits) + src * size_t(y), n);
  }
  return h;
}

HBITMAP CreateCompatibleBitmap(HDC hdc, int cx, int cy) {
  TDCObj* dc = LookupDC(hdc);
  if (!dc) return nullptr;
  // a memory DC holding a monochrome bitmap makes monochrome bitmaps
  bool mono = dc->IsMemory && dc->S.Bitmap && dc->S.Bitmap->IsMono();
  return CreateBitmap(cx, cy, 1, mono ? 1 : 32, nullptr);
}

// Makes a DIB whose pixels the caller writes through ppvBits. The section and offset arguments are
// ignored.
HBITMAP CreateDIBSection(HDC hdc, const BITMAPINFO* pbmi, UINT usage, void** ppvBits, HANDLE, DWORD) {
  // ppvBits stays null on any failure.
  if (ppvBits) *ppvBits = nullptr;
  TDIBInfo info;
  if (!ReadInfo(pbmi, usage, info, hdc)) return nullptr;
  TBitmapObj* bm = NewBitmap(info.Width, info.Height, info.Bpp, true, info.TopDown);
  if (!bm) return nullptr;
  bm->Compression = info.Compression;
  std::copy(info.Masks, info.Masks + 3, bm->Masks);
  if (info.Bpp <= 8) {
    bm->Colors = info.Colors;
    // The table is padded to 2^bpp entries, new ones black, or cut to that size.
    bm->Colors.resize(size_t(1) << info.Bpp);
  }
  if (ppvBits) *ppvBits = bm->Bits;
  return static_cast<HBITMAP>(Register(bm));
}

HBITMAP CreateDIBitmap(HDC hdc, const BITMAPINFOHEADER* pbmih, DWORD flInit, const void* pjBits,
                       const BITMAPINFO* pbmi, UINT iUsage) {
  if (!pbmih) return nullptr;
  // Only the height's size is used; the bitmap's depth comes from the DC.
  LONG w = pbmih->biWidth, h = pbmih->biHeight < 0 ? -pbmih->biHeight : pbmih->biHeight;
  // A core header holds the size in its own fields.
  if (pbmih->biSize == sizeof(BITMAPCOREHEADER)) {
    const auto* c = reinterpret_cast<const BITMAPCOREHEADER*>(pbmih);
    w = c->bcWidth;
    h = c->bcHeight;
  }
  HBITMAP bm = CreateCompatibleBitmap(hdc ? hdc : nullptr, w, h);
  if (!hdc) bm = CreateBitmap(w, h, 1, 32, nullptr);
  // With CBM_INIT, every line of the new bitmap is filled from pjBits.
  if (bm && (flInit & CBM_INIT) && pjBits && pbmi) SetDIBits(hdc, bm, 0, UINT(h), pjBits, pbmi, iUsage);
  return bm;
}

int GetDIBits(HDC hdc, HBITMAP hbm, UINT start, UINT cLines, LPVOID lpvBits, BITMAPINFO* lpbmi, UINT usage) {
  TBitmapObj* bm = LookupBitmap(hbm);
  if (!bm || !lpbmi) return 0;
  BITMAPINFOHEADER& h = lpbmi->bmiHeader;
  if (h.biSize < 40) return 0;
  // With biBitCount 0, only the header is filled in with the bitmap's own format, and 1 is
  // returned.
  if (h.biBitCount == 0) {
    // fill in the header of the bitmap's own format
    h.biWidth = bm->Width;
    h.biHeight = bm->IsDIB && bm->TopDown ? -bm->Height : bm->Height;
    h.biPlanes = 1;
    h.biBitCount = WORD(bm->BitsPixel);
    // 16-bit bitmaps and non-standard 32-bit DIBs report BI_BITFIELDS. A 32-bit device bitmap
    // always reports BI_RGB.
    h.biCompression = bm->BitsPixel == 16 || (bm->BitsPixel == 32 && !bm->IsDirect32()) ? BI_BITFIELDS : BI_RGB;
    if (bm->BitsPixel == 32 && !bm->IsDIB) h.biCompression = BI_RGB;
    h.biSizeImage = DWORD(DIBStride(bm->Width, bm->BitsPixel) * size_t(bm->Height));
    h.biClrUsed = 0;
    h.biClrImportant = 0;
    // The masks go in the 12 bytes after the 40-byte header.
    if (h.biCompression == BI_BITFIELDS) std::memcpy(reinterpret_cast<uint8_t*>(lpbmi) + 40, bm->Masks, 12);
    return 1;
  }
  TDIBInfo out;
  // The caller's header describes the format wanted. Its colour table is output, so it is read as
  // RGB whatever the usage says.
  if (!ReadInfo(lpbmi, DIB_RGB_COLORS, out, hdc)) return 0;
  (void)usage;
  // colour tables of indexed formats: the bitmap's own, or a default one
  if (out.Bpp <= 8) {
    // A table of the same depth is the bitmap's own; otherwise it is the default table for the
    // requested depth. Either is written after the header.
    out.Colors = bm->BitsPixel == out.Bpp ? bm->Colors : DefaultColors(out.Bpp);
    out.Colors.resize(size_t(1) << out.Bpp);
    auto* q = reinterpret_cast<RGBQUAD*>(reinterpret_cast<uint8_t*>(lpbmi) + h.biSize);
    std::copy(out.Colors.begin(), out.Colors.end(), q);
    h.biClrUsed = 0;
  }
  h.biSizeImage = DWORD(out.Stride * size_t(out.Height));
  // A null buffer only fills in the header and the table and returns the bitmap's height.
  if (!lpvBits) return int(bm->Height);
  if (start >= UINT(bm->Height)) return 0;
  // At most cLines, counting from start up to the smaller of the two heights.
  UINT lines = std::min<UINT>(cLines, UINT(std::min(bm->Height, out.Height)) - std::min<UINT>(start, UINT(out.Height)));
  if (start >= UINT(out.Height)) return 0;
  TFormat src = FormatOf(bm);
  TFormat dst = FormatOf(out);
  TNearest nearest(dst);
  std::vector<uint32_t> row(size_t(bm->Width));
  // Columns past the bitmap's width are never overwritten, so they stay black in every row.
  std::vector<uint32_t> wide(size_t(out.Width), 0);
  int width = std::min(bm->Width, out.Width);
  // scan lines count from the bottom for bottom-up buffers
  for (UINT i = 0; i < lines; ++i) {
    UINT scan = start + i;
    // In bottom-up output, scan 0 is the bottom row: in a bitmap 10 high, scan 0 reads picture row
    // 9.
    int picY = out.TopDown ? int(scan) : bm->Height - 1 - int(scan);
    if (picY < 0 || picY >= bm->Height) continue;
    DecodeRow(src, bm->Row(picY), bm->Width, row.data());
    std::copy_n(row.begin(), width, wide.begin());
    // Output rows are packed in order from the buffer's start, the first one holding scan start.
    uint8_t* dstRow = static_cast<uint8_t*>(lpvBits) + out.Stride * size_t(i);
    EncodeRow(dst, wide.data(), out.Width, dstRow, &nearest);
  }
  return int(lines);
}

int SetDIBits(HDC hdc, HBITMAP hbm, UINT start, UINT cLines, const void* lpBits, const BITMAPINFO* lpbmi,
              UINT ColorUse) {
  TBitmapObj* bm = LookupBitmap(hbm);
  if (!bm || !lpBits || bm->Stock) return 0;
  TDIBInfo in;
  if (!ReadInfo(lpbmi, ColorUse, in, hdc)) return 0;
  // start counts scan lines of the source. Lines past its height copy nothing.
  if (start >= UINT(in.Height)) return 0;
  UINT lines = std::min<UINT>(cLines, UINT(in.Height) - start);
  TFormat src = FormatOf(in);
  TFormat dst = FormatOf(bm);
  TNearest nearest(dst);
  std::vector<uint32_t> row(size_t(in.Width));
  std::vector<uint32_t> wide(size_t(bm->Width), 0);
  int width = std::min(bm->Width, in.Width);
  for (UINT i = 0; i < lines; ++i) {
    UINT scan = start + i;
    // Source rows that fall outside the bitmap are skipped but still counted in the return value.
    int picY = in.TopDown ? int(scan) : in.Height - 1 - int(scan);
    if (picY < 0 || picY >= bm->Height) continue;
    DecodeRow(src, static_cast<const uint8_t*>(lpBits) + in.Stride * size_t(i), in.Width, row.data());
    // The bitmap's own row is decoded first, so columns past the source's width keep their
    // colours.
    DecodeRow(dst, bm->Row(picY), bm->Width, wide.data());
    std::copy_n(row.begin(), width, wide.begin());
    // Non-standard 32-bit targets get no alpha from a source with an alpha byte.
    if (!dst.MaskedAlpha && bm->BitsPixel == 32)
      for (auto& p : wide) p &= 0xFFFFFF;
    EncodeRow(dst, wide.data(), bm->Width, bm->Row(picY), &nearest);
  }
  return int(lines);
}

LONG GetBitmapBits(HBITMAP hbit, LONG cb, LPVOID lpvBits) {
  TBitmapObj* bm = LookupBitmap(hbit);
  if (!bm || cb < 0) return 0;
  // DIBs report 4-byte rows. Device bitmaps report 2-byte rows, except 32 bits, which use 4*width.
  size_t stride = bm->IsDIB ? DIBStride(bm->Width, bm->BitsPixel) : bm->Stride;
  if (!bm->IsDIB && bm->BitsPixel != 32) stride = DDBStride(bm->Width, bm->BitsPixel);
  size_t total = stride * size_t(bm->Height);
  // A null buffer asks only for the total size in bytes.
  if (!lpvBits) return LONG(total);
  size_t n = std::min(total, size_t(cb));
  auto* out = static_cast<uint8_t*>(lpvBits);
  // Rows go top first. The last one is cut short when cb ends inside it, and the count copied is
  // returned.
  for (int y = 0; y < bm->Height && size_t(y) * stride < n; ++y)
    std::memcpy(out + size_t(y) * stride, bm->Row(y), std::min(stride, n - size_t(y) * stride));
  return LONG(n);
}

LONG SetBitmapBits(HBITMAP hbm, DWORD cb, const void* pvBits) {
  TBitmapObj* bm = LookupBitmap(hbm);
  if (!bm || !pvBits || bm->Stock) return 0;
  // Rows are read at the bitmap's own stride, top row first, up to cb bytes.
  size_t stride = bm->Stride;
  size_t total = stride * size_t(bm->Height);
  size_t n = std::min(total, size_t(cb));
  const auto* in = static_cast<const uint8_t*>(pvBits);
  for (int y = 0; y < bm->Height && size_t(y) * stride < n; ++y)
    std::memcpy(bm->Row(y), in + size_t(y) * stride, std::min(stride, n - size_t(y) * stride));
  return LONG(n);
}

BOOL GetBitmapDimensionEx(HBITMAP hbit, LPSIZE lpsize) {
  TBitmapObj* bm = LookupBitmap(hbit);
  if (!bm) return 0;
  if (lpsize) *lpsize = bm->Dimension;
  return 1;
}

UINT GetDIBColorTable(HDC hdc, UINT iStart, UINT cEntries, RGBQUAD* prgbq) {
  TDCObj* dc = LookupDC(hdc);
  // Only an indexed DIB selected into a memory DC has a table here.
  if (!dc || !dc->IsMemory || !dc->S.Bitmap || !dc->S.Bitmap->IsDIB || dc->S.Bitmap->BitsPixel > 8) return 0;
  auto& c = dc->S.Bitmap->Colors;
  if (iStart >= c.size() || !prgbq) return 0;
  // Returns how many entries were copied, from iStart to the table's end at most.
  UINT n = std::min<UINT>(cEntries, UINT(c.size()) - iStart);
  std::copy_n(c.begin() + iStart, n, prgbq);
  return n;
}

UINT SetDIBColorTable(HDC hdc, UINT iStart, UINT cEntries, const RGBQUAD* prgbq) {
  TDCObj* dc = LookupDC(hdc);
  if (!dc || !dc->IsMemory || !dc->S.Bitmap || !dc->S.Bitmap->IsDIB || dc->S.Bitmap->BitsPixel > 8) return 0;
  auto& c = dc->S.Bitmap->Colors;
  if (iStart >= c.size() || !prgbq) return 0;
  // Writes into the table used by later decodes and encodes. Pixels already stored keep their
  // indexes.
  UINT n = std::min<UINT>(cEntries, UINT(c.size()) - iStart);
  std::copy_n(prgbq, n, c.begin() + iStart);
  return n;
}

}  // namespace win

namespace win {

// A packed DIB is its header, then masks for small bitfield headers, then the table, then the
// pixels.
HBRUSH CreateDIBPatternBrushPt(const void* lpPackedDIB, UINT iUsage) {
  const auto* bi = static_cast<const BITMAPINFO*>(lpPackedDIB);
  TDIBInfo info;
  if (!ReadInfo(bi, iUsage, info, nullptr)) return nullptr;
  size_t header = bi->bmiHeader.biSize == sizeof(BITMAPCOREHEADER) ? sizeof(BITMAPCOREHEADER) : bi->bmiHeader.biSize;
  if (info.Compression == BI_BITFIELDS && header < 52) header += 12;
  // Table bytes are 2 per entry for palette indexes, 4 per RGBQUAD, and 3 per RGBTRIPLE with a
  // core header. An 8-bit 40-byte header with biClrUsed 0 puts the pixels at 40 + 1024.
  size_t table = info.Bpp <= 8 ? info.Colors.size() * (iUsage == DIB_PAL_COLORS ? 2 : 4) : 0;
  if (bi->bmiHeader.biSize == sizeof(BITMAPCOREHEADER)) table = info.Colors.size() * 3;
  const auto* bits = static_cast<const uint8_t*>(lpPackedDIB) + header + table;
  void* dst = nullptr;
  // The section rereads the same header and table.
  HBITMAP bm = CreateDIBSection(nullptr, bi, iUsage, &dst, nullptr, 0);
  if (!bm) return nullptr;
  // Copies the pixels from the packed data into the new section.
  std::memcpy(dst, bits, info.Stride * size_t(info.Height));
  HBRUSH br = CreatePatternBrush(bm);
  if (TBrushObj* b = LookupBrush(br)) {
    // The brush keeps no pointer to the section, which is deleted next.
    b->Style = BS_DIBPATTERN;
    b->PatternBitmap = nullptr;
  }
  DeleteObject(bm);
  return br;
}

}  // namespace win
