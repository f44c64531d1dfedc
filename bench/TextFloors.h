// Floors of the text benchmarks: text measured and drawn straight on
// FreeType and pixman, none of the project's own drawing. The glyph images
// are rendered by FreeType once, held in pixman's glyph cache and drawn a
// run at a time by pixman_composite_glyphs (solid colour, OVER); a width is
// the sum of the advances FreeType gave, read from a table. What a program
// showing text must do at least: one table read a character to measure, one
// composite of its cached image to draw.
#pragma once

#include <ft2build.h>
#include FT_FREETYPE_H
#include <pixman.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "platform/win/FontMap.h"

namespace floors {

class TTextFloor {
 public:
  // The face the project maps AFace to (found once, outside any timing), at
  // APixels pixels to the em (a font height of -APixels).
  TTextFloor(const std::u16string& AFace, int APixels) {
    const win::fontmap::TFontMatch m = win::fontmap::MatchFont(AFace, 400, false, 0);
    if (FT_Init_FreeType(&FLibrary) != 0) return;
    if (FT_New_Face(FLibrary, m.File.c_str(), m.FaceIndex, &FFace) != 0) {
      FFace = nullptr;
      return;
    }
    FT_Set_Pixel_Sizes(FFace, 0, FT_UInt(APixels));
    FAscent = int(FFace->size->metrics.ascender >> 6);
    FHeight = int((FFace->size->metrics.ascender - FFace->size->metrics.descender) >> 6);
    FCache = pixman_glyph_cache_create();
    FAdvance.assign(0x10000, -1);
  }
  ~TTextFloor() {
    if (FCache) pixman_glyph_cache_destroy(FCache);
    if (FFace) FT_Done_Face(FFace);
    if (FLibrary) FT_Done_FreeType(FLibrary);
  }
  TTextFloor(const TTextFloor&) = delete;
  TTextFloor& operator=(const TTextFloor&) = delete;

  bool Ok() const { return FFace != nullptr; }
  int Height() const { return FHeight; }

  // Renders the characters of ATexts into the cache and the advance table
  // (call before timing).
  void Prepare(const std::u16string& AText) {
    pixman_glyph_cache_freeze(FCache);
    for (char16_t c : AText) Load(c);
    pixman_glyph_cache_thaw(FCache);
  }

  // The width of a text: its advances summed.
  int Width(const char16_t* AText, size_t N) const {
    int w = 0;
    for (size_t i = 0; i < N; ++i) w += FAdvance[AText[i]];
    return w;
  }

  // Draws a text with its top-left corner at (AX, ATop), in AColor
  // (0xAARRGGBB), clipped to ADest's clip.
  void Draw(pixman_image_t* ADest, pixman_image_t* AColor, int AX, int ATop, const char16_t* AText, size_t N) {
    FGlyphs.resize(N);
    int x = AX, n = 0;
    const int base = ATop + FAscent;
    for (size_t i = 0; i < N; ++i) {
      // characters without an image (spaces) only advance
      if (const void* g = pixman_glyph_cache_lookup(FCache, nullptr, reinterpret_cast<void*>(uintptr_t(AText[i]))))
        FGlyphs[size_t(n++)] = pixman_glyph_t{x, base, g};
      x += FAdvance[AText[i]];
    }
    pixman_composite_glyphs_no_mask(PIXMAN_OP_OVER, AColor, ADest, 0, 0, 0, 0, FCache, n, FGlyphs.data());
  }

 private:
  void Load(char16_t c) {
    if (FAdvance[c] >= 0) return;
    FAdvance[c] = 0;
    if (FT_Load_Char(FFace, c, FT_LOAD_TARGET_LIGHT) != 0) return;
    FAdvance[c] = int((FFace->glyph->advance.x + 32) >> 6);
    if (FT_Render_Glyph(FFace->glyph, FT_RENDER_MODE_NORMAL) != 0) return;
    const FT_Bitmap& bm = FFace->glyph->bitmap;
    const int w = int(bm.width), h = int(bm.rows);
    if (w == 0 || h == 0) return;
    // pixman wants rows of 4-byte multiples.
    const int stride = (w + 3) & ~3;
    std::vector<uint8_t> rows(size_t(stride) * size_t(h), 0);
    for (int y = 0; y < h; ++y)
      for (int k = 0; k < w; ++k) rows[size_t(y) * size_t(stride) + size_t(k)] = bm.buffer[y * bm.pitch + k];
    pixman_image_t* img =
        pixman_image_create_bits(PIXMAN_a8, w, h, reinterpret_cast<uint32_t*>(rows.data()), stride);
    pixman_glyph_cache_insert(FCache, nullptr, reinterpret_cast<void*>(uintptr_t(c)), -FFace->glyph->bitmap_left,
                              FFace->glyph->bitmap_top, img);
    pixman_image_unref(img);  // the cache keeps its own copy
  }

  FT_Library FLibrary = nullptr;
  FT_Face FFace = nullptr;
  pixman_glyph_cache_t* FCache = nullptr;
  std::vector<int> FAdvance;
  std::vector<pixman_glyph_t> FGlyphs;
  int FAscent = 0, FHeight = 0;
};

// Whole texts rendered beforehand by FreeType, glyph by glyph, into one
// coverage picture (a8) each: drawing one then costs one composite of the
// run's pixels, the least a program can do to show a text already shaped
// (the glyph images' blending), whatever its layout cost.
class TTextPictures {
 public:
  struct TPicture {
    pixman_image_t* Mask{};
    int Width{}, Height{};
    std::vector<uint8_t> Bits;
  };

  TTextPictures(const std::u16string& AFace, int APixels) {
    const win::fontmap::TFontMatch m = win::fontmap::MatchFont(AFace, 400, false, 0);
    if (FT_Init_FreeType(&FLibrary) != 0) return;
    if (FT_New_Face(FLibrary, m.File.c_str(), m.FaceIndex, &FFace) != 0) {
      FFace = nullptr;
      return;
    }
    FT_Set_Pixel_Sizes(FFace, 0, FT_UInt(APixels));
    FAscent = int(FFace->size->metrics.ascender >> 6);
    FHeight = int((FFace->size->metrics.ascender - FFace->size->metrics.descender) >> 6);
  }
  ~TTextPictures() {
    for (auto& [text, p] : FPictures)
      if (p.Mask) pixman_image_unref(p.Mask);
    if (FFace) FT_Done_Face(FFace);
    if (FLibrary) FT_Done_FreeType(FLibrary);
  }
  TTextPictures(const TTextPictures&) = delete;
  TTextPictures& operator=(const TTextPictures&) = delete;

  bool Ok() const { return FFace != nullptr; }
  // The line's height: a picture's top is the line's top.
  int Height() const { return FHeight; }

  // The picture of AText (made on first use; call before timing).
  const TPicture& Get(const std::u16string& AText) {
    auto it = FPictures.find(AText);
    if (it != FPictures.end()) return it->second;
    TPicture& p = FPictures[AText];
    int advance = 0;
    for (char16_t c : AText)
      if (FT_Load_Char(FFace, c, FT_LOAD_TARGET_LIGHT) == 0) advance += int((FFace->glyph->advance.x + 32) >> 6);
    p.Width = std::max(1, advance + 2);
    p.Height = std::max(1, FHeight);
    const int stride = (p.Width + 3) & ~3;
    p.Bits.assign(size_t(stride) * size_t(p.Height), 0);
    int x = 0;
    for (char16_t c : AText) {
      if (FT_Load_Char(FFace, c, FT_LOAD_TARGET_LIGHT | FT_LOAD_RENDER) != 0) continue;
      const FT_Bitmap& bm = FFace->glyph->bitmap;
      for (int y = 0; y < int(bm.rows); ++y)
        for (int k = 0; k < int(bm.width); ++k) {
          const int px = x + FFace->glyph->bitmap_left + k, py = FAscent - FFace->glyph->bitmap_top + y;
          if (px < 0 || py < 0 || px >= p.Width || py >= p.Height) continue;
          uint8_t& d = p.Bits[size_t(py) * size_t(stride) + size_t(px)];
          d = uint8_t(std::min(255, d + bm.buffer[y * bm.pitch + k]));
        }
      x += int((FFace->glyph->advance.x + 32) >> 6);
    }
    p.Mask = pixman_image_create_bits(PIXMAN_a8, p.Width, p.Height, reinterpret_cast<uint32_t*>(p.Bits.data()),
                                      stride);
    return p;
  }

  // One composite of the picture in AColor with its top-left corner at (AX, ATop).
  static void Draw(pixman_image_t* ADest, pixman_image_t* AColor, const TPicture& APicture, int AX, int ATop) {
    pixman_image_composite32(PIXMAN_OP_OVER, AColor, APicture.Mask, ADest, 0, 0, 0, 0, AX, ATop, APicture.Width,
                             APicture.Height);
  }

 private:
  FT_Library FLibrary = nullptr;
  FT_Face FFace = nullptr;
  int FAscent = 0, FHeight = 0;
  std::map<std::u16string, TPicture> FPictures;
};

// A solid colour (0xRRGGBB, opaque) as pixman's source image.
inline pixman_image_t* SolidColour(uint32_t ARgb) {
  pixman_color_t c{uint16_t(((ARgb >> 16) & 0xFF) * 0x101), uint16_t(((ARgb >> 8) & 0xFF) * 0x101),
                   uint16_t((ARgb & 0xFF) * 0x101), 0xFFFF};
  return pixman_image_create_solid_fill(&c);
}

}  // namespace floors
