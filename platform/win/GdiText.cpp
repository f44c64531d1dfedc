// Fonts realized on FreeType, the glyph cache, text metrics and extents, and
// text output (ExtTextOut, TextOut, tabbed text).
#include "platform/win/GdiText.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H
#include FT_SYNTHESIS_H
#include FT_TRUETYPE_TABLES_H

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <numbers>
#include <string>
#include <unordered_map>
#include <vector>

#if defined(__SSE2__)
#include <immintrin.h>
#endif

#include "platform/rtl/CodePages.h"
#include "platform/rtl/Locale.h"
#include "platform/win/FontMap.h"
#include "platform/win/GdiInternal.h"
#include "platform/win/GdiRaster.h"
#include "platform/win/SysMetrics.h"
#include "platform/win/TextInternal.h"

namespace win {

namespace {

using gdi::TDCObj;
using gdi::TDrawTarget;
using gdi::TFontObj;

// One lock for FreeType and the caches: text may be drawn from worker threads.
std::recursive_mutex& TextLock() {
  static auto* m = new std::recursive_mutex();
  return *m;
}

FT_Library Library() {
  static FT_Library lib = [] {
    FT_Library l = nullptr;
    if (FT_Init_FreeType(&l) != 0) l = nullptr;
    return l;
  }();
  return lib;
}

int RoundToInt(double v) {
  if (!(v > -1e9)) return -1000000000;
  if (v > 1e9) return 1000000000;
  return int(std::lround(v));
}

// RoundToInt of a whole number.
int ClampWhole(int64_t v) { return int(std::clamp<int64_t>(v, -1000000000, 1000000000)); }

// ---------------------------------------------------------------------------
// Realized fonts and glyphs

struct TGlyph {
  bool Loaded = false;
  int Advance = 0;  // pixels along the baseline
  int BoxLeft = 0;  // black box: left edge from the pen and width (ABC widths)
  int BoxWidth = 0;
  // Coverage (0..255) of the glyph image, Width x Height, whose top-left
  // pixel lies at (pen.x + Left, pen.y - Top) in device axes. Its rows are
  // Stride bytes apart (Width rounded up to 8, the rest zero), so that a
  // run stamps a row of a glyph in whole words.
  int Left = 0, Top = 0, Width = 0, Height = 0, Stride = 0;
  std::vector<uint8_t> Coverage;
};

struct TRealizedFont {
  ~TRealizedFont() {
    if (Face) FT_Done_Face(Face);
    if (Fallback) FT_Done_Face(Fallback);
  }
  FT_Face Face = nullptr;
  // Characters the face lacks come from the fallback face (DejaVu Sans) at
  // the same size, as the platform's font linking would give them.
  FT_Face Fallback = nullptr;
  bool FallbackTried = false;
  bool FallbackSynthItalic = false;
  int FallbackEmboldenPx = 0;
  FT_F26Dot6 SizeX = 0, SizeY = 0;
  fontmap::TFontMatch Match;
  LOGFONTW Log{};
  int Ascent = 0, Descent = 0, Height = 0, InternalLeading = 0, ExternalLeading = 0;
  int AveCharWidth = 0, MaxCharWidth = 0, Weight = FW_NORMAL;
  int UnderlinePos = 1, UnderlineSize = 1;  // rows below the baseline
  int StrikeoutPos = 3, StrikeoutSize = 1;  // top row above the baseline
  BYTE Charset = ANSI_CHARSET;
  BYTE PitchAndFamily = 0;
  bool Mono = false;
  bool Rotated = false;
  double Cos = 1, Sin = 0;  // direction of the baseline (counter-clockwise angle)
  FT_Matrix Rotation{0x10000, 0, 0, 0x10000};
  int EmboldenPx = 0;

  TGlyph Low[256];
  std::unordered_map<uint32_t, TGlyph> High;

  // The advances of the Basic Multilingual Plane, in pages of 256 made on
  // first use; an entry is kNoAdvance until its glyph was asked for.
  // Measuring reads these instead of the glyphs (large records, the ones
  // past Latin-1 in a hash map): the values are the glyphs' own.
  // A page not made yet is the shared page of unknown advances, so that
  // measuring reads every unit the same way; the surrogate units stay
  // unknown (their characters are looked up as pairs).
  static constexpr int kNoAdvance = INT_MIN;
  static const int* UnknownPage();
  const int* AdvancePages[256];
  std::unique_ptr<int[]> OwnPages[256];

  TRealizedFont() { std::fill_n(AdvancePages, 256, UnknownPage()); }
  TRealizedFont(const TRealizedFont&) = delete;
  TRealizedFont& operator=(const TRealizedFont&) = delete;

  const TGlyph& Glyph(uint32_t cp);
  // Glyph(cp).Advance, from the advance table where it can.
  int Advance(uint32_t cp) {
    if (cp < 0x10000u) {
      const int known = AdvancePages[cp >> 8][cp & 255u];
      if (known != kNoAdvance) return known;
      return FillAdvance(cp);
    }
    return Glyph(cp).Advance;
  }
  int FillAdvance(uint32_t cp);
  void LoadGlyph(uint32_t cp, TGlyph& g);
  // Loads the character's outline into its face's slot, as drawn (synthetic
  // italic and bold, rotation); fills the metrics when given. Nil when the
  // character has no outline.
  FT_GlyphSlot LoadSlot(uint32_t cp, TGlyph* metrics);
  FT_Face FallbackFace();
};

FT_Library Library();

FT_Face TRealizedFont::FallbackFace() {
  if (FallbackTried) return Fallback;
  FallbackTried = true;
  // The installed family of widest coverage, asked for by its own name.
  fontmap::TFontMatch m =
      fontmap::MatchFont(u"DejaVu Sans", Log.lfWeight <= 0 ? FW_NORMAL : Log.lfWeight, Log.lfItalic != 0, 0);
  if (m.File.empty() || (m.File == Match.File && m.FaceIndex == Match.FaceIndex)) return nullptr;
  FT_Face f = nullptr;
  if (FT_New_Face(Library(), m.File.c_str(), m.FaceIndex, &f) != 0 || !f) return nullptr;
  if (!FT_IS_SCALABLE(f) || FT_Set_Char_Size(f, SizeX, SizeY, 72, 72) != 0) {
    FT_Done_Face(f);
    return nullptr;
  }
  Fallback = f;
  FallbackSynthItalic = m.SynthItalic;
  FallbackEmboldenPx = m.SynthBold ? EmboldenPx : 0;
  return Fallback;
}

const TGlyph& TRealizedFont::Glyph(uint32_t cp) {
  TGlyph* g;
  if (cp < 256) {
    g = &Low[cp];
  } else {
    g = &High[cp];
  }
  if (!g->Loaded) {
    g->Loaded = true;
    LoadGlyph(cp, *g);
  }
  return *g;
}

const int* TRealizedFont::UnknownPage() {
  static const auto* page = [] {
    auto* p = new int[256];
    std::fill_n(p, 256, kNoAdvance);
    return p;
  }();
  return page;
}

int TRealizedFont::FillAdvance(uint32_t cp) {
  const int advance = Glyph(cp).Advance;
  if ((cp & 0xF800u) == 0xD800u) return advance;
  std::unique_ptr<int[]>& page = OwnPages[cp >> 8];
  if (!page) {
    page.reset(new int[256]);
    std::fill_n(page.get(), 256, kNoAdvance);
    AdvancePages[cp >> 8] = page.get();
  }
  return page[cp & 255u] = advance;
}

FT_GlyphSlot TRealizedFont::LoadSlot(uint32_t cp, TGlyph* metrics) {
  if (!Face) return nullptr;
  uint32_t ch = Match.SymbolMap ? fontmap::MapSymbolChar(cp) : cp;
  FT_Face face = Face;
  FT_UInt index = FT_Get_Char_Index(face, ch);
  // Control characters the font has no glyph for take no room.
  if (index == 0 && ch < 0x20) return nullptr;
  bool italic = Match.SynthItalic;
  int embolden = EmboldenPx;
  if (index == 0 && ch <= 0x10FFFF) {
    if (FT_Face fb = FallbackFace()) {
      if (FT_UInt j = FT_Get_Char_Index(fb, ch)) {
        face = fb;
        index = j;
        italic = FallbackSynthItalic;
        embolden = FallbackEmboldenPx;
      }
    }
  }
  FT_Int32 flags = FT_LOAD_NO_BITMAP | (Mono ? FT_LOAD_TARGET_MONO : FT_LOAD_TARGET_LIGHT);
  if (FT_Load_Glyph(face, index, flags) != 0) return nullptr;
  FT_GlyphSlot slot = face->glyph;
  if (slot->format != FT_GLYPH_FORMAT_OUTLINE) return nullptr;
  if (italic) FT_GlyphSlot_Oblique(slot);
  if (embolden > 0) FT_Outline_EmboldenXY(&slot->outline, embolden * 64, 0);
  if (metrics) {
    metrics->Advance = int((slot->metrics.horiAdvance + 32) >> 6) + embolden;
    if (slot->outline.n_points > 0) {
      FT_BBox box;
      FT_Outline_Get_CBox(&slot->outline, &box);
      int l = int(box.xMin >> 6);         // floor
      int r = int((box.xMax + 63) >> 6);  // ceiling
      metrics->BoxLeft = l;
      metrics->BoxWidth = r - l;
    }
  }
  if (Rotated) FT_Outline_Transform(&slot->outline, &Rotation);
  return slot;
}

void TRealizedFont::LoadGlyph(uint32_t cp, TGlyph& g) {
  FT_GlyphSlot slot = LoadSlot(cp, &g);
  if (!slot) return;
  if (FT_Render_Glyph(slot, Mono ? FT_RENDER_MODE_MONO : FT_RENDER_MODE_NORMAL) != 0) return;
  const FT_Bitmap& bm = slot->bitmap;
  if (bm.width == 0 || bm.rows == 0 || !bm.buffer) return;
  g.Left = slot->bitmap_left;
  g.Top = slot->bitmap_top;
  g.Width = int(bm.width);
  g.Height = int(bm.rows);
  g.Stride = (g.Width + 7) & ~7;
  g.Coverage.assign(size_t(g.Stride) * size_t(g.Height), 0);
  for (int y = 0; y < g.Height; ++y) {
    const unsigned char* src = bm.buffer + ptrdiff_t(y) * bm.pitch;
    uint8_t* dst = g.Coverage.data() + size_t(y) * size_t(g.Stride);
    if (bm.pixel_mode == FT_PIXEL_MODE_MONO) {
      for (int x = 0; x < g.Width; ++x) dst[x] = (src[x >> 3] & (0x80 >> (x & 7))) ? 255 : 0;
    } else if (bm.pixel_mode == FT_PIXEL_MODE_GRAY) {
      const int levels = bm.num_grays > 1 ? bm.num_grays - 1 : 255;
      for (int x = 0; x < g.Width; ++x) dst[x] = levels == 255 ? src[x] : uint8_t(src[x] * 255 / levels);
    }
  }
}

// Fills metrics that do not depend on a face (also used when no font file
// could be opened, so that callers still get sane figures).
void FallbackMetrics(TRealizedFont& f) {
  int h = f.Log.lfHeight;
  int em = h < 0 ? (h == INT_MIN ? 2048 : std::min(-h, 2048)) : (h == 0 ? 12 : std::min(h, 2048) * 3 / 4);
  if (em < 1) em = 1;
  f.Ascent = em * 4 / 5 + 1;
  f.Descent = em / 5 + 1;
  f.Height = f.Ascent + f.Descent;
  f.InternalLeading = f.Height - em;
  f.AveCharWidth = std::max(1, em / 2);
  f.MaxCharWidth = em;
}

std::shared_ptr<TRealizedFont> Realize(const LOGFONTW& log) {
  auto f = std::make_shared<TRealizedFont>();
  f->Log = log;
  std::u16string face;
  for (int i = 0; i < LF_FACESIZE && log.lfFaceName[i]; ++i) face.push_back(log.lfFaceName[i]);
  const int wantWeight = log.lfWeight <= 0 ? FW_NORMAL : std::min<int>(log.lfWeight, 1000);
  f->Match = fontmap::MatchFont(face, wantWeight, log.lfItalic != 0, log.lfPitchAndFamily);
  f->Mono = log.lfQuality == NONANTIALIASED_QUALITY;
  const bool ttOnly = log.lfOutPrecision == OUT_TT_ONLY_PRECIS;
  f->PitchAndFamily = BYTE(f->Match.Family | (f->Match.FixedPitch ? 0 : TMPF_FIXED_PITCH) |
                           (f->Match.Raster && !ttOnly ? 0 : (TMPF_VECTOR | TMPF_TRUETYPE)));
  f->Weight = log.lfWeight <= 0 ? (f->Match.Bold ? FW_BOLD : FW_NORMAL) : wantWeight;
  if (f->Match.SymbolMap) {
    f->Charset = SYMBOL_CHARSET;
  } else if (log.lfCharSet == DEFAULT_CHARSET) {
    CHARSETINFO cs;
    Cardinal* src = reinterpret_cast<Cardinal*>(uintptr_t(GetACP()));
    f->Charset = TranslateCharsetInfo(src, &cs, TCI_SRCCODEPAGE) ? BYTE(cs.ciCharset) : ANSI_CHARSET;
  } else {
    f->Charset = log.lfCharSet;
  }
  int esc = log.lfEscapement % 3600;
  if (esc != 0) {
    f->Rotated = true;
    double a = esc * std::numbers::pi / 1800.0;
    f->Cos = std::cos(a);
    f->Sin = std::sin(a);
    f->Rotation.xx = FT_Fixed(std::lround(f->Cos * 65536.0));
    f->Rotation.xy = FT_Fixed(std::lround(-f->Sin * 65536.0));
    f->Rotation.yx = FT_Fixed(std::lround(f->Sin * 65536.0));
    f->Rotation.yy = FT_Fixed(std::lround(f->Cos * 65536.0));
  }

  FallbackMetrics(*f);
  FT_Library lib = Library();
  if (!lib || f->Match.File.empty()) return f;
  FT_Face ftFace = nullptr;
  if (FT_New_Face(lib, f->Match.File.c_str(), f->Match.FaceIndex, &ftFace) != 0 || !ftFace) return f;
  if (!FT_IS_SCALABLE(ftFace) || ftFace->units_per_EM == 0) {
    FT_Done_Face(ftFace);
    return f;
  }
  f->Face = ftFace;

  const double upem = ftFace->units_per_EM;
  auto* os2 = static_cast<TT_OS2*>(FT_Get_Sfnt_Table(ftFace, FT_SFNT_OS2));
  auto* hhea = static_cast<TT_HoriHeader*>(FT_Get_Sfnt_Table(ftFace, FT_SFNT_HHEA));
  auto* post = static_cast<TT_Postscript*>(FT_Get_Sfnt_Table(ftFace, FT_SFNT_POST));
  double winAsc, winDesc;
  if (os2 && os2->version != 0xFFFF && os2->usWinAscent + os2->usWinDescent > 0) {
    winAsc = os2->usWinAscent;
    winDesc = os2->usWinDescent;
  } else {
    winAsc = ftFace->ascender;
    winDesc = -double(ftFace->descender);
  }
  if (winAsc + winDesc <= 0) {
    winAsc = upem * 0.8;
    winDesc = upem * 0.2;
  }
  const double cellUnits = winAsc + winDesc;

  // The character height (em) in pixels: a negative lfHeight is the em
  // itself, a positive one the cell (ascent + descent), 0 the default cell.
  constexpr int MaxPixels = 2048;
  double ppem;
  int cell = 0;
  if (log.lfHeight < 0) {
    ppem = log.lfHeight == INT_MIN ? MaxPixels : std::min(-log.lfHeight, MaxPixels);
  } else {
    cell = log.lfHeight == 0 ? 16 : std::min(log.lfHeight, MaxPixels);
    ppem = cell * upem / cellUnits;
  }
  if (ppem < 1) ppem = 1;
  const double scale = ppem / upem;
  if (cell > 0) {
    f->Height = cell;
    f->Ascent = RoundToInt(winAsc * scale);
    f->Descent = cell - f->Ascent;
  } else {
    f->Ascent = RoundToInt(winAsc * scale);
    f->Descent = RoundToInt(winDesc * scale);
    f->Height = f->Ascent + f->Descent;
  }
  f->InternalLeading = std::max(0, f->Height - RoundToInt(ppem));
  if (hhea) {
    double gap = hhea->Line_Gap - (cellUnits - (hhea->Ascender - hhea->Descender));
    f->ExternalLeading = std::max(0, RoundToInt(gap * scale));
  }
  double avgUnits = os2 && os2->version != 0xFFFF && os2->xAvgCharWidth > 0 ? os2->xAvgCharWidth : upem / 2;
  double xscale = scale;
  if (log.lfWidth != 0) {
    double want = log.lfWidth == INT_MIN ? MaxPixels : std::min(std::abs(log.lfWidth), MaxPixels);
    xscale = want / avgUnits;
  }
  const double ppemX = std::max(1.0, xscale * upem);
  f->SizeX = FT_F26Dot6(std::lround(ppemX * 64));
  f->SizeY = FT_F26Dot6(std::lround(ppem * 64));
  FT_Set_Char_Size(ftFace, f->SizeX, f->SizeY, 72, 72);

  if (f->Match.SynthBold) f->EmboldenPx = std::max(1, RoundToInt(ppem / 24.0));
  f->AveCharWidth = std::max(1, RoundToInt(avgUnits * xscale)) + f->EmboldenPx;
  f->MaxCharWidth = std::max(1, RoundToInt((hhea ? hhea->advance_Width_Max : upem) * xscale)) + f->EmboldenPx;
  if (post && post->underlineThickness > 0) {
    f->UnderlinePos = std::max(1, RoundToInt(-post->underlinePosition * scale));
    f->UnderlineSize = std::max(1, RoundToInt(post->underlineThickness * scale));
  } else {
    f->UnderlinePos = std::max(1, f->Descent / 2);
    f->UnderlineSize = std::max(1, RoundToInt(ppem / 14.0));
  }
  if (f->UnderlinePos + f->UnderlineSize > f->Descent && f->Descent > f->UnderlineSize)
    f->UnderlinePos = f->Descent - f->UnderlineSize;
  if (os2 && os2->version != 0xFFFF && os2->yStrikeoutSize > 0) {
    f->StrikeoutPos = RoundToInt(os2->yStrikeoutPosition * scale);
    f->StrikeoutSize = std::max(1, RoundToInt(os2->yStrikeoutSize * scale));
  } else {
    f->StrikeoutPos = f->Ascent / 3;
    f->StrikeoutSize = f->UnderlineSize;
  }
  return f;
}

// Realized fonts are shared by every font object with the same LOGFONTW.
struct TFontCache {
  std::map<std::string, std::shared_ptr<TRealizedFont>> Fonts;
  uint32_t Generation = 0;
};

TFontCache& Cache() {
  static auto* c = new TFontCache();
  return *c;
}

std::string FontKey(const LOGFONTW& log) {
  LOGFONTW k = log;
  bool end = false;
  for (auto& ch : k.lfFaceName) {
    if (!ch) end = true;
    if (end)
      ch = 0;
    else if (ch >= u'a' && ch <= u'z')
      ch = char16_t(ch - 32);
  }
  return std::string(reinterpret_cast<const char*>(&k), sizeof k);
}

std::shared_ptr<TRealizedFont> CachedFont(const LOGFONTW& log) {
  TFontCache& c = Cache();
  uint32_t gen = fontmap::MappingGeneration();
  if (c.Generation != gen) {
    c.Fonts.clear();
    c.Generation = gen;
  }
  std::string key = FontKey(log);
  auto it = c.Fonts.find(key);
  if (it != c.Fonts.end()) return it->second;
  constexpr size_t MaxCached = 64;
  if (c.Fonts.size() >= MaxCached) {
    // Drop the fonts no font object holds any more.
    for (auto i = c.Fonts.begin(); i != c.Fonts.end();) {
      if (i->second.use_count() == 1)
        i = c.Fonts.erase(i);
      else
        ++i;
    }
  }
  auto f = Realize(log);
  c.Fonts.emplace(std::move(key), f);
  return f;
}

// What a font object's Realized slot holds.
struct THolder {
  std::shared_ptr<TRealizedFont> Font;
  uint32_t Generation = 0;
};

void FreeHolder(void* p) {
  std::lock_guard<std::recursive_mutex> g(TextLock());
  delete static_cast<THolder*>(p);
}

LOGFONTW SystemLogFont() {
  LOGFONTW lf{};
  lf.lfHeight = 16;
  lf.lfWeight = FW_BOLD;
  lf.lfCharSet = DEFAULT_CHARSET;
  lf.lfPitchAndFamily = VARIABLE_PITCH | FF_SWISS;
  const char16_t name[] = u"System";
  std::memcpy(lf.lfFaceName, name, sizeof name);
  return lf;
}

// The realized font of the DC's selected font (the system font when none).
TRealizedFont* FontOf(TDCObj* dc) {
  TFontObj* obj = dc->S.Font;
  uint32_t gen = fontmap::MappingGeneration();
  if (!obj) {
    static THolder* sys = new THolder();
    if (!sys->Font || sys->Generation != gen) {
      sys->Font = CachedFont(SystemLogFont());
      sys->Generation = gen;
    }
    return sys->Font.get();
  }
  auto* h = static_cast<THolder*>(obj->Realized);
  if (h && h->Font && h->Generation == gen) return h->Font.get();
  if (!h) {
    gdi::FontRealizedFree = &FreeHolder;
    h = new THolder();
    obj->Realized = h;
  }
  h->Font = CachedFont(obj->Log);
  h->Generation = gen;
  return h->Font.get();
}

// ---------------------------------------------------------------------------
// Measuring

bool IsHigh(WCHAR c) { return c >= 0xD800 && c <= 0xDBFF; }
bool IsLow(WCHAR c) { return c >= 0xDC00 && c <= 0xDFFF; }

// The advances of a text, character after character, with the character
// extra and the justification of the DC: a blank takes its share of the
// break extra; a surrogate pair's advance goes to its first unit, the second
// gets the extra alone.
class TAdvanceSteps {
 public:
  explicit TAdvanceSteps(const gdi::TDCState& s)
      : FExtra(s.CharExtra),
        FBreakCount(s.BreakCount),
        FQ(s.BreakCount > 0 ? s.BreakExtra / s.BreakCount : 0),
        FR(s.BreakCount > 0 ? s.BreakExtra % s.BreakCount : 0) {}
  // The advance of the character cp whose glyph advances by advance.
  int Next(int advance, uint32_t cp) {
    int a = advance + FExtra;
    if (FBreakCount > 0 && cp == u' ') {
      a += FQ;
      if (FBreaks < std::abs(FR)) a += FR > 0 ? 1 : -1;
      ++FBreaks;
    }
    return a;
  }
  // The advance of a surrogate pair's second unit.
  int Extra() const { return FExtra; }

 private:
  int FExtra, FBreakCount, FQ, FR;
  int FBreaks = 0;
};

// The advance of every character of the text (TAdvanceSteps).
void Advances(TRealizedFont* f, const gdi::TDCState& s, const WCHAR* str, int n, std::vector<int>& adv) {
  adv.assign(size_t(n), 0);
  TAdvanceSteps steps(s);
  for (int i = 0; i < n; ++i) {
    uint32_t cp = str[i];
    if (IsHigh(str[i]) && i + 1 < n && IsLow(str[i + 1])) {
      cp = 0x10000u + ((uint32_t(str[i]) - 0xD800u) << 10) + (uint32_t(str[i + 1]) - 0xDC00u);
      adv[size_t(i)] = steps.Next(f->Advance(cp), cp);
      adv[size_t(i) + 1] = steps.Extra();
      ++i;
      continue;
    }
    adv[size_t(i)] = steps.Next(f->Advance(cp), cp);
  }
}

int64_t Sum(const std::vector<int>& v) {
  int64_t t = 0;
  for (int a : v) t += a;
  return t;
}

LONG ClampLong(int64_t v) { return LONG(std::clamp<int64_t>(v, INT_MIN, INT_MAX)); }

// ---------------------------------------------------------------------------
// Painting

// Blends n pixels of a row in the colour by their coverage:
// (c * a + d * (255 - a)) / 255 rounded, per byte (alpha too), computed as
// t = v + 128, (t + (t >> 8)) >> 8, which is exact for every a and d, and
// equals (t * 257) >> 16 for every t below 2^16 (one multiply-high in the
// vector paths). Without branches on single pixels (they mispredict on
// glyph edges); four pixels at once where the processor has SSE2, eight
// where it has AVX2, with the same arithmetic in 16-bit lanes (t stays
// below 2^16), so every path gives the same pixels. Groups of clear
// coverage are skipped: blending coverage 0 leaves a pixel as it was.
[[maybe_unused]] void BlendSpanScalar(uint32_t* row, const uint8_t* cov, int n, uint32_t color) {
  const uint32_t crb = color & 0x00FF00FFu, cag = (color >> 8) & 0x00FF00FFu;
  for (int i = 0; i < n; ++i) {
    const uint32_t a = cov[i], na = 255 - a, d = row[i];
    uint32_t rb = crb * a + (d & 0x00FF00FFu) * na + 0x00800080u;
    rb = ((rb + ((rb >> 8) & 0x00FF00FFu)) >> 8) & 0x00FF00FFu;
    uint32_t ag = cag * a + ((d >> 8) & 0x00FF00FFu) * na + 0x00800080u;
    ag = ((ag + ((ag >> 8) & 0x00FF00FFu)) >> 8) & 0x00FF00FFu;
    row[i] = rb | (ag << 8);
  }
}

#if defined(__SSE2__)
// Four pixels px[0..4) by the coverage bytes of a4 (little-endian).
inline void BlendFour(uint32_t* px, uint32_t a4, __m128i c16) {
  const __m128i zero = _mm_setzero_si128();
  const __m128i k255 = _mm_set1_epi16(255), k128 = _mm_set1_epi16(128), k257 = _mm_set1_epi16(257);
  auto mix = [&](__m128i d, __m128i a) {
    const __m128i v = _mm_add_epi16(_mm_add_epi16(_mm_mullo_epi16(c16, a), _mm_mullo_epi16(d, _mm_sub_epi16(k255, a))), k128);
    return _mm_mulhi_epu16(v, k257);
  };
  __m128i a = _mm_unpacklo_epi8(_mm_cvtsi32_si128(int(a4)), zero);
  a = _mm_unpacklo_epi16(a, a);  // a0 a0 a1 a1 a2 a2 a3 a3
  const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(px));
  const __m128i lo = mix(_mm_unpacklo_epi8(d, zero), _mm_unpacklo_epi32(a, a));
  const __m128i hi = mix(_mm_unpackhi_epi8(d, zero), _mm_unpackhi_epi32(a, a));
  _mm_storeu_si128(reinterpret_cast<__m128i*>(px), _mm_packus_epi16(lo, hi));
}

void BlendSpanSse2(uint32_t* row, const uint8_t* cov, int n, uint32_t color) {
  const __m128i c16 = _mm_unpacklo_epi8(_mm_set1_epi32(int(color)), _mm_setzero_si128());
  int i = 0;
  for (; i + 4 <= n; i += 4) {
    uint32_t a4;
    std::memcpy(&a4, cov + i, 4);
    if (a4 != 0) BlendFour(row + i, a4, c16);
  }
  if (i < n) {
    // the last one to three pixels through a copy (no access past the row)
    uint32_t px[4] = {0, 0, 0, 0};
    uint32_t a4 = 0;
    const int rest = n - i;
    for (int k = 0; k < rest; ++k) {
      px[k] = row[i + k];
      a4 |= uint32_t(cov[i + k]) << (8 * k);
    }
    if (a4 == 0) return;
    BlendFour(px, a4, c16);
    for (int k = 0; k < rest; ++k) row[i + k] = px[k];
  }
}

#if defined(__x86_64__) && (defined(__clang__) || defined(__GNUC__))
#define CL_BLEND_AVX2 1
__attribute__((target("avx2"))) inline __m256i MixAvx2(__m256i c16, __m256i d, __m256i a) {
  const __m256i k255 = _mm256_set1_epi16(255), k128 = _mm256_set1_epi16(128), k257 = _mm256_set1_epi16(257);
  const __m256i v = _mm256_add_epi16(
      _mm256_add_epi16(_mm256_mullo_epi16(c16, a), _mm256_mullo_epi16(d, _mm256_sub_epi16(k255, a))), k128);
  return _mm256_mulhi_epu16(v, k257);
}

__attribute__((target("avx2"))) void BlendSpanAvx2(uint32_t* row, const uint8_t* cov, int n, uint32_t color) {
  const __m256i zero = _mm256_setzero_si256();
  const __m256i c16 = _mm256_unpacklo_epi8(_mm256_set1_epi32(int(color)), zero);
  // The coverage of pixels 0..7 spread over 16-bit lanes in the order the
  // in-lane unpacks put the pixels: low halves 0 1 | 4 5, high ones 2 3 | 6 7.
  const __m256i spreadLo = _mm256_setr_epi8(0, -1, 0, -1, 0, -1, 0, -1, 1, -1, 1, -1, 1, -1, 1, -1,  //
                                            4, -1, 4, -1, 4, -1, 4, -1, 5, -1, 5, -1, 5, -1, 5, -1);
  const __m256i spreadHi = _mm256_setr_epi8(2, -1, 2, -1, 2, -1, 2, -1, 3, -1, 3, -1, 3, -1, 3, -1,  //
                                            6, -1, 6, -1, 6, -1, 6, -1, 7, -1, 7, -1, 7, -1, 7, -1);
  auto eight = [&](__m256i d, uint64_t a8) __attribute__((target("avx2"))) {
    const __m256i a = _mm256_set1_epi64x(int64_t(a8));
    const __m256i lo = MixAvx2(c16, _mm256_unpacklo_epi8(d, zero), _mm256_shuffle_epi8(a, spreadLo));
    const __m256i hi = MixAvx2(c16, _mm256_unpackhi_epi8(d, zero), _mm256_shuffle_epi8(a, spreadHi));
    return _mm256_packus_epi16(lo, hi);
  };
  int i = 0;
  for (; i + 8 <= n; i += 8) {
    uint64_t a8;
    std::memcpy(&a8, cov + i, 8);
    if (a8 == 0) continue;
    __m256i* p = reinterpret_cast<__m256i*>(row + i);
    _mm256_storeu_si256(p, eight(_mm256_loadu_si256(p), a8));
  }
  if (i < n) {
    // the last one to seven pixels through masked reads and writes (no
    // access past the row)
    const int rest = n - i;
    uint64_t a8 = 0;
    for (int k = 0; k < rest; ++k) a8 |= uint64_t(cov[i + k]) << (8 * k);
    if (a8 == 0) return;
    const __m256i mask = _mm256_cmpgt_epi32(_mm256_set1_epi32(rest), _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7));
    int* p = reinterpret_cast<int*>(row + i);
    _mm256_maskstore_epi32(p, mask, eight(_mm256_maskload_epi32(p, mask), a8));
  }
}
#endif
#endif

using TBlendSpanFn = void (*)(uint32_t*, const uint8_t*, int, uint32_t);

TBlendSpanFn ChooseBlendSpan() {
#if defined(CL_BLEND_AVX2)
  __builtin_cpu_init();
  if (__builtin_cpu_supports("avx2")) return &BlendSpanAvx2;
#endif
#if defined(__SSE2__)
  return &BlendSpanSse2;
#else
  return &BlendSpanScalar;
#endif
}

// The blend of the processor, chosen at the first call.
void BlendSpan(uint32_t* row, const uint8_t* cov, int n, uint32_t color) {
  static const TBlendSpanFn chosen = ChooseBlendSpan();
  chosen(row, cov, n, color);
}

struct TPainter {
  const TDrawTarget& T;
  uint32_t Color;
  bool HasClip = false;
  RECT Clip{};  // surface coordinates (ETO_CLIPPED)
  // Set by Prepare when the visible area is one rectangle (or none): Box.
  bool Simple = false;
  RECT Box{};

  // Call once the clip is set: finds whether one rectangle bounds drawing,
  // so that glyphs are clipped once instead of row by row.
  void Prepare() {
    int n = 0;
    const pixman_box32_t* b = T.Clip().Rects(&n);
    if (n > 1) return;
    Simple = true;
    Box = n == 1 ? RECT{b[0].x1, b[0].y1, b[0].x2, b[0].y2} : RECT{};
    Box.top = std::max<LONG>(Box.top, 0);
    Box.bottom = std::min<LONG>(Box.bottom, T.Surface().Height);
    if (HasClip) {
      Box.left = std::max(Box.left, Clip.left);
      Box.top = std::max(Box.top, Clip.top);
      Box.right = std::min(Box.right, Clip.right);
      Box.bottom = std::min(Box.bottom, Clip.bottom);
    }
  }

  // Calls fn(x0, x1) for the visible parts of a row span.
  template <class F>
  void Span(int y, int x0, int x1, F&& fn) const {
    if (y < 0 || y >= T.Surface().Height) return;
    if (HasClip) {
      if (y < Clip.top || y >= Clip.bottom) return;
      x0 = std::max<int>(x0, Clip.left);
      x1 = std::min<int>(x1, Clip.right);
    }
    T.ClipSpan(y, x0, x1, fn);
  }

  void Fill(int y, int x0, int x1, uint32_t px) const {
    Span(y, x0, x1, [&](int l, int r) {
      uint32_t* row = T.Surface().Row(y);
      for (int x = l; x < r; ++x) row[x] = px;
    });
  }

  // Blends coverage cov[0..w) into the row y from x0 on (clipped).
  void Blend(int y, int x0, const uint8_t* cov, int w) const {
    Span(y, x0, x0 + w, [&](int l, int r) { BlendRow(T.Surface().Row(y) + l, cov + (l - x0), r - l); });
  }

  // Blends n pixels by their coverage.
  void BlendRow(uint32_t* px, const uint8_t* cov, int n) const {
    if (T.Mono()) {
      for (int i = 0; i < n; ++i)
        if (cov[i] >= 128) px[i] = Color;
      return;
    }
    BlendSpan(px, cov, n, Color);
  }

  // Blends a glyph image whose top-left pixel lies at (gx, gy).
  void BlendGlyph(int gx, int gy, const uint8_t* cov, int w, int h, int stride) const {
    if (!Simple) {
      for (int row = 0; row < h; ++row) Blend(gy + row, gx, cov + size_t(row) * size_t(stride), w);
      return;
    }
    const int64_t x0 = std::max<int64_t>(gx, Box.left), x1 = std::min<int64_t>(int64_t(gx) + w, Box.right);
    const int64_t y0 = std::max<int64_t>(gy, Box.top), y1 = std::min<int64_t>(int64_t(gy) + h, Box.bottom);
    if (x0 >= x1) return;
    for (int64_t y = y0; y < y1; ++y)
      BlendRow(T.Surface().Row(int(y)) + x0, cov + size_t(y - gy) * size_t(stride) + size_t(x0 - gx), int(x1 - x0));
  }

  // Blends the glyphs of a run (their images and top-left pixels) through
  // one coverage buffer: the glyphs are stamped into it and it is blended
  // a whole row of the run at a time, instead of one short call (with its
  // tail of one to three pixels) per glyph row. Blending coverage 0 leaves
  // a pixel as it was, so the pixels are those of blending glyph by glyph,
  // as long as no pixel takes coverage from two glyphs: where one would,
  // what is stamped so far is blended first. Needs Simple.
  struct TPlaced {
    const uint8_t* Cov;
    int X, Y, W, H, Stride;
  };
  // The high bit of every nonzero byte of x.
  static uint64_t NonZeroBytes(uint64_t x) {
    constexpr uint64_t k7F = 0x7F7F7F7F7F7F7F7Full;
    return (((x & k7F) + k7F) | x) & ~k7F;
  }
  // d[0..n) |= s[0..n) for a glyph row cut by the clip: in two words that
  // may overlap (or-ing a byte twice changes nothing). Both words are read
  // before either is written: a read of bytes that an overlapping store has
  // just written stalls the processor.
  static void StampRow(uint8_t* d, const uint8_t* s, int n) {
    if (n >= 8) {
      uint64_t a, b, t;
      for (int x = 0; x + 16 <= n; x += 8) {
        std::memcpy(&a, d + x, 8);
        std::memcpy(&b, s + x, 8);
        a |= b;
        std::memcpy(d + x, &a, 8);
      }
      const int h = n >= 16 ? (n & ~7) - 8 : 0;  // the last whole word before the tail
      std::memcpy(&a, d + h, 8);
      std::memcpy(&t, d + n - 8, 8);
      std::memcpy(&b, s + h, 8);
      a |= b;
      std::memcpy(&b, s + n - 8, 8);
      t |= b;
      std::memcpy(d + h, &a, 8);
      std::memcpy(d + n - 8, &t, 8);
    } else if (n >= 4) {
      uint32_t a, b, t, u;
      std::memcpy(&a, d, 4);
      std::memcpy(&t, d + n - 4, 4);
      std::memcpy(&b, s, 4);
      std::memcpy(&u, s + n - 4, 4);
      a |= b;
      t |= u;
      std::memcpy(d, &a, 4);
      std::memcpy(d + n - 4, &t, 4);
    } else {
      for (int x = 0; x < n; ++x) d[x] |= s[x];
    }
  }
  void BlendRun(const TPlaced* gl, size_t n) const {
    int64_t x0 = INT64_MAX, y0 = INT64_MAX, x1 = INT64_MIN, y1 = INT64_MIN;
    for (size_t i = 0; i < n; ++i) {
      x0 = std::min<int64_t>(x0, gl[i].X);
      y0 = std::min<int64_t>(y0, gl[i].Y);
      x1 = std::max<int64_t>(x1, int64_t(gl[i].X) + gl[i].W);
      y1 = std::max<int64_t>(y1, int64_t(gl[i].Y) + gl[i].H);
    }
    x0 = std::max<int64_t>(x0, Box.left);
    y0 = std::max<int64_t>(y0, Box.top);
    x1 = std::min<int64_t>(x1, Box.right);
    y1 = std::min<int64_t>(y1, Box.bottom);
    if (x0 >= x1 || y0 >= y1) return;
    constexpr int64_t kMaxBuffer = 1 << 18;
    if ((x1 - x0) * (y1 - y0) > kMaxBuffer) {
      for (size_t i = 0; i < n; ++i) BlendGlyph(gl[i].X, gl[i].Y, gl[i].Cov, gl[i].W, gl[i].H, gl[i].Stride);
      return;
    }
    const int bw = int(x1 - x0), bh = int(y1 - y0), bx = int(x0), by = int(y0);
    // Rows of whole words with a word to spare: a glyph row is stamped in
    // words of its padded image (the padding is zero).
    const int bs = ((bw + 7) & ~7) + 8;
    // Zero between runs: a flush clears what it blended.
    thread_local std::vector<uint8_t> buf;
    if (buf.size() < size_t(bs) * size_t(bh)) buf.resize(size_t(bs) * size_t(bh));
    uint8_t* b = buf.data();
    int ul = bw, ur = 0, ut = bh, ub = 0;  // the stamped area, buffer coordinates
    auto flush = [&] {
      if (ut >= ub) return;
      for (int y = ut; y < ub; ++y)
        BlendSpan(T.Surface().Row(by + y) + bx + ul, b + size_t(y) * size_t(bs) + ul, ur - ul, Color);
      // one clearing of the rows stamped (a call per row costs more than its bytes)
      std::memset(b + size_t(ut) * size_t(bs), 0, size_t(ub - ut) * size_t(bs));
      ul = bw, ur = 0, ut = bh, ub = 0;
    };
    constexpr int kMaxRows = 64;
    uint64_t stamped[kMaxRows];
    for (size_t i = 0; i < n; ++i) {
      const TPlaced& g = gl[i];
      const int l = int(std::max<int64_t>(g.X, x0) - x0), r = int(std::min<int64_t>(int64_t(g.X) + g.W, x1) - x0);
      const int t = int(std::max<int64_t>(g.Y, y0) - y0), bt = int(std::min<int64_t>(int64_t(g.Y) + g.H, y1) - y0);
      if (l >= r || t >= bt) continue;
      const uint8_t* src = g.Cov + size_t(by + t - g.Y) * size_t(g.Stride) + size_t(bx + l - g.X);
      uint8_t* dst = b + size_t(t) * size_t(bs) + l;
      if (g.Stride == 8 && l + bx == g.X && bt - t <= kMaxRows) {
        // A glyph of at most 8 columns, its left edge inside: a word a row
        // (the image's padding is zero, and the buffer's rows have a word
        // to spare), the clash test and the stamp in one reading.
        if (l >= ur) {
          // right of all that is stamped: the buffer under the words is clear
          for (int y = 0; y < bt - t; ++y) std::memcpy(dst + size_t(y) * size_t(bs), src + size_t(y) * 8, 8);
          ul = std::min(ul, l), ur = std::max(ur, r), ut = std::min(ut, t), ub = std::max(ub, bt);
          continue;
        }
        uint64_t clash = 0;
        for (int y = 0; y < bt - t; ++y) {
          uint64_t d, s;
          std::memcpy(&d, dst + size_t(y) * size_t(bs), 8);
          std::memcpy(&s, src + size_t(y) * 8, 8);
          clash |= NonZeroBytes(d) & NonZeroBytes(s);
          stamped[y] = s | d;
        }
        if (clash != 0) {
          // A pixel covered by the glyph and by what is stamped: blend that first.
          flush();
          for (int y = 0; y < bt - t; ++y) std::memcpy(&stamped[y], src + size_t(y) * 8, 8);
        }
        for (int y = 0; y < bt - t; ++y) std::memcpy(dst + size_t(y) * size_t(bs), &stamped[y], 8);
      } else {
        // A pixel covered by the glyph and by what is stamped: blend that first.
        const int ol = std::max(l, ul), orr = std::min(r, ur), ot = std::max(t, ut), ob = std::min(bt, ub);
        bool clash = false;
        for (int y = ot; y < ob && !clash; ++y) {
          const uint8_t* s = src + size_t(y - t) * size_t(g.Stride) + (ol - l);
          const uint8_t* d = b + size_t(y) * size_t(bs) + ol;
          for (int x = 0; x < orr - ol; ++x) clash |= (s[x] != 0) & (d[x] != 0);
        }
        if (clash) flush();
        for (int y = t; y < bt; ++y)
          StampRow(b + size_t(y) * size_t(bs) + l, src + size_t(y - t) * size_t(g.Stride), r - l);
      }
      ul = std::min(ul, l), ur = std::max(ur, r), ut = std::min(ut, t), ub = std::max(ub, bt);
    }
    flush();
  }

  // Fills a convex quadrilateral (surface coordinates; pixel centres inside).
  void FillQuad(const double (&px)[4], const double (&py)[4], uint32_t pixel) const {
    double ymin = py[0], ymax = py[0];
    for (int i = 1; i < 4; ++i) {
      ymin = std::min(ymin, py[i]);
      ymax = std::max(ymax, py[i]);
    }
    int y0 = std::max(0, int(std::ceil(ymin - 0.5)));
    int y1 = std::min(T.Surface().Height, int(std::ceil(ymax - 0.5)));
    for (int y = y0; y < y1; ++y) {
      double cy = y + 0.5, xl = 1e18, xr = -1e18;
      for (int i = 0; i < 4; ++i) {
        int j = (i + 1) & 3;
        double ya = py[i], yb = py[j];
        if ((cy < std::min(ya, yb)) || (cy >= std::max(ya, yb)) || ya == yb) continue;
        double x = px[i] + (cy - ya) * (px[j] - px[i]) / (yb - ya);
        xl = std::min(xl, x);
        xr = std::max(xr, x);
      }
      if (xl > xr) continue;
      int l = int(std::ceil(std::max(xl, -1e6) - 0.5)), r = int(std::ceil(std::min(xr, 1e6) - 0.5));
      Fill(y, l, r, pixel);
    }
  }
};

// ---------------------------------------------------------------------------
// Text in an open path

// Collects a glyph outline's contours as figures of device points, curves
// flattened into short lines. FreeType's y axis points up.
struct TOutlineSink {
  double OriginX = 0, OriginY = 0;  // the pen in device coordinates
  std::vector<std::vector<POINT>> Figures;
  double LastX = 0, LastY = 0;  // the current point in outline units (26.6)

  POINT Device(double x, double y) const {
    auto c = [](double v) { return LONG(std::clamp(std::lround(v), -long(gdi::LimitCoord), long(gdi::LimitCoord))); };
    return POINT{c(OriginX + x / 64.0), c(OriginY - y / 64.0)};
  }
  void Add(double x, double y) {
    POINT p = Device(x, y);
    std::vector<POINT>& f = Figures.back();
    if (f.empty() || f.back().x != p.x || f.back().y != p.y) f.push_back(p);
    LastX = x;
    LastY = y;
  }
  // Segments for a curve whose control polygon is len units long: about one
  // per two pixels, at least one.
  static int Steps(double len) { return std::clamp(int(len / 128.0), 1, 32); }

  static int MoveTo(const FT_Vector* to, void* user) {
    auto* s = static_cast<TOutlineSink*>(user);
    s->Figures.emplace_back();
    s->Add(double(to->x), double(to->y));
    return 0;
  }
  static int LineTo(const FT_Vector* to, void* user) {
    static_cast<TOutlineSink*>(user)->Add(double(to->x), double(to->y));
    return 0;
  }
  static int ConicTo(const FT_Vector* c, const FT_Vector* to, void* user) {
    auto* s = static_cast<TOutlineSink*>(user);
    const double x0 = s->LastX, y0 = s->LastY, x1 = double(c->x), y1 = double(c->y), x2 = double(to->x),
                 y2 = double(to->y);
    const int n = Steps(std::hypot(x1 - x0, y1 - y0) + std::hypot(x2 - x1, y2 - y1));
    for (int i = 1; i <= n; ++i) {
      const double t = double(i) / n, u = 1 - t;
      s->Add(u * u * x0 + 2 * u * t * x1 + t * t * x2, u * u * y0 + 2 * u * t * y1 + t * t * y2);
    }
    return 0;
  }
  static int CubicTo(const FT_Vector* c1, const FT_Vector* c2, const FT_Vector* to, void* user) {
    auto* s = static_cast<TOutlineSink*>(user);
    const double x0 = s->LastX, y0 = s->LastY, x1 = double(c1->x), y1 = double(c1->y), x2 = double(c2->x),
                 y2 = double(c2->y), x3 = double(to->x), y3 = double(to->y);
    const int n =
        Steps(std::hypot(x1 - x0, y1 - y0) + std::hypot(x2 - x1, y2 - y1) + std::hypot(x3 - x2, y3 - y2));
    for (int i = 1; i <= n; ++i) {
      const double t = double(i) / n, u = 1 - t;
      s->Add(u * u * u * x0 + 3 * u * u * t * x1 + 3 * u * t * t * x2 + t * t * t * x3,
             u * u * u * y0 + 3 * u * u * t * y1 + 3 * u * t * t * y2 + t * t * t * y3);
    }
    return 0;
  }
};

// Adds the outline of the character drawn with its pen at (penX, penY)
// (device coordinates) to the DC's open path, one closed figure per contour.
void PathAddGlyph(TDCObj* dc, TRealizedFont* f, uint32_t cp, double penX, double penY) {
  FT_GlyphSlot slot = f->LoadSlot(cp, nullptr);
  if (!slot || slot->outline.n_contours <= 0) return;
  TOutlineSink sink;
  sink.OriginX = penX;
  sink.OriginY = penY;
  FT_Outline_Funcs funcs{};
  funcs.move_to = &TOutlineSink::MoveTo;
  funcs.line_to = &TOutlineSink::LineTo;
  funcs.conic_to = &TOutlineSink::ConicTo;
  funcs.cubic_to = &TOutlineSink::CubicTo;
  if (FT_Outline_Decompose(&slot->outline, &funcs, &sink) != 0) return;
  for (const auto& fig : sink.Figures)
    if (fig.size() >= 3) gdi::PathAddFigure(dc, fig, true);
}

// Draws a run of text. (x, y) is the reference point in logical coordinates;
// alignment is the TA_ bits that place the run on it.
// Per-thread buffers of advances that keep their capacity between calls, so
// that drawing and measuring a run allocates nothing once warm (a grid draws
// thousands of runs a frame).
std::vector<int>& RunAdvances() {
  thread_local std::vector<int> v;
  return v;
}
std::vector<int>& ExtentAdvances() {
  thread_local std::vector<int> v;
  return v;
}

// The device rectangle an unrotated run starting at (ox, oy) can touch: its
// glyph images, the background band and the bars, the opaque rectangle, and
// no more than the clipping rectangle; false where it is too far out to
// tell.
bool RunBox(TDCObj* dc, TRealizedFont* f, double ox, double oy, UINT options, const RECT* rect, const WCHAR* str,
            int n, const std::vector<int>& adv, const INT* dx, RECT& box) {
  if (!(std::fabs(ox) < 1e9 && std::fabs(oy) < 1e9)) return false;
  // Rounding and synthesized bold get a pixel or two of slack.
  const int slack = 2 + std::max(0, f->EmboldenPx) + std::max(0, f->FallbackEmboldenPx);
  int64_t pen = 0, penY = 0, width = 0;
  double l = 0, r = 0, t = -std::max({f->Ascent, f->StrikeoutPos, 0}),
         b = std::max({f->Descent, f->UnderlinePos + f->UnderlineSize, f->StrikeoutSize - f->StrikeoutPos, 0});
  for (int i = 0; i < n; ++i) {
    uint32_t cp = str[i];
    int units = 1;
    if (IsHigh(str[i]) && i + 1 < n && IsLow(str[i + 1])) {
      cp = 0x10000u + ((uint32_t(str[i]) - 0xD800u) << 10) + (uint32_t(str[i + 1]) - 0xDC00u);
      units = 2;
    }
    const TGlyph& g = f->Glyph(cp);
    if (!g.Coverage.empty()) {
      l = std::min(l, double(pen + g.Left));
      r = std::max(r, double(pen + g.Left + g.Width));
      t = std::min(t, double(penY - g.Top));
      b = std::max(b, double(penY - g.Top + g.Height));
    }
    for (int k = 0; k < units; ++k) {
      pen += adv[size_t(i + k)];
      width += adv[size_t(i + k)];
      if (dx && (options & ETO_PDY)) penY -= dx[2 * (i + k) + 1];
    }
    i += units - 1;
  }
  // The background band and the bars run from the start over the summed
  // advances.
  l = std::min({l, 0.0, double(width)});
  r = std::max({r, 0.0, double(width)});
  auto lim = [](double v) { return LONG(std::clamp(v, -double(1 << 30), double(1 << 30))); };
  box = RECT{lim(std::floor(ox + l) - slack), lim(std::floor(oy + t) - slack), lim(std::ceil(ox + r) + slack),
             lim(std::ceil(oy + b) + slack)};
  if (rect) {
    const int64_t dx0 = int64_t(dc->S.ViewportOrg.x) - dc->S.WindowOrg.x;
    const int64_t dy0 = int64_t(dc->S.ViewportOrg.y) - dc->S.WindowOrg.y;
    const RECT rr{lim(double(rect->left + dx0)), lim(double(rect->top + dy0)), lim(double(rect->right + dx0)),
                  lim(double(rect->bottom + dy0))};
    if (options & ETO_OPAQUE)
      box = RECT{std::min(box.left, rr.left), std::min(box.top, rr.top), std::max(box.right, rr.right),
                 std::max(box.bottom, rr.bottom)};
    if (options & ETO_CLIPPED)
      box = RECT{std::max(box.left, rr.left), std::max(box.top, rr.top), std::min(box.right, rr.right),
                 std::min(box.bottom, rr.bottom)};
  }
  if (box.right < box.left) box.right = box.left;
  if (box.bottom < box.top) box.bottom = box.top;
  return true;
}

bool DrawRun(TDCObj* dc, int x, int y, UINT options, const RECT* rect, const WCHAR* str, int n, const INT* dx,
             UINT alignment) {
  TRealizedFont* f = FontOf(dc);
  std::vector<int>& adv = RunAdvances();
  adv.clear();
  // A run placed from its left end on a transparent background, drawn on a
  // picture of the drawing layer's own form, needs its advances only as its
  // glyphs are placed: they are worked out there, with the glyphs looked up
  // once.
  const bool converted = dc->IsMemory && dc->S.Bitmap && !dc->S.Bitmap->IsDirect32();
  const bool lazy = !dx && (alignment & TA_CENTER) == TA_LEFT && !(dc->S.BkMode == OPAQUE && n > 0) &&
                    !converted && !gdi::PathOpen(dc);
  if (dx) {
    adv.resize(size_t(n));
    const bool pdy = (options & ETO_PDY) != 0;
    for (int i = 0; i < n; ++i) adv[size_t(i)] = dx[pdy ? 2 * i : i];
  } else if (lazy) {
    adv.assign(size_t(n), 0);
  } else {
    Advances(f, dc->S, str, n, adv);
  }
  // A lazy run's width is known after its glyphs.
  int64_t width = lazy ? 0 : Sum(adv);

  // The pen start and the baseline, along the text direction and across it.
  double along = 0;
  switch (alignment & TA_CENTER) {
    case TA_RIGHT:
      along = -double(width);
      break;
    case TA_CENTER:
      along = -double(width / 2);
      break;
    default:
      break;
  }
  double across = 0;
  switch (alignment & TA_BASELINE) {
    case TA_BASELINE:
      break;
    case TA_BOTTOM:
      across = -f->Descent;
      break;
    default:
      across = f->Ascent;
      break;
  }
  const double cs = f->Cos, sn = f->Sin;
  const double devX = double(x) - dc->S.WindowOrg.x + dc->S.ViewportOrg.x;
  const double devY = double(y) - dc->S.WindowOrg.y + dc->S.ViewportOrg.y;
  // device: the text runs along (cos, -sin); "down" from the baseline is (sin, cos)
  const double ox = devX + along * cs + across * sn;
  const double oy = devY - along * sn + across * cs;

  // In an open path the run adds its glyph outlines (and the underline and
  // strike-out bars) as figures and draws nothing.
  if (gdi::PathOpen(dc)) {
    double pen = 0, penY = 0;
    for (int i = 0; i < n; ++i) {
      uint32_t cp = str[i];
      int units = 1;
      if (IsHigh(str[i]) && i + 1 < n && IsLow(str[i + 1])) {
        cp = 0x10000u + ((uint32_t(str[i]) - 0xD800u) << 10) + (uint32_t(str[i + 1]) - 0xDC00u);
        units = 2;
      }
      PathAddGlyph(dc, f, cp, ox + pen * cs + penY * sn, oy - pen * sn + penY * cs);
      for (int k = 0; k < units; ++k) {
        pen += adv[size_t(i + k)];
        if (dx && (options & ETO_PDY)) penY -= dx[2 * (i + k) + 1];
      }
      i += units - 1;
    }
    auto bar = [&](double from, double to) {
      const double w = double(width);
      auto pt = [&](double a, double b) {
        return POINT{LONG(std::lround(ox + a * cs + b * sn)), LONG(std::lround(oy - a * sn + b * cs))};
      };
      gdi::PathAddFigure(dc, {pt(0, from), pt(w, from), pt(w, to), pt(0, to)}, true);
    };
    if (n > 0 && f->Log.lfUnderline) bar(f->UnderlinePos, f->UnderlinePos + f->UnderlineSize);
    if (n > 0 && f->Log.lfStrikeOut) bar(-f->StrikeoutPos, -f->StrikeoutPos + f->StrikeoutSize);
    return true;
  }

  // An unrotated run touches a known rectangle: a bitmap drawn through a
  // converted copy loads and writes back only that much.
  RECT runBox{};
  const bool boxed = converted && !f->Rotated && RunBox(dc, f, ox, oy, options, rect, str, n, adv, dx, runBox);
  TDrawTarget t(dc, true, false, boxed ? &runBox : nullptr);
  if (!t.Valid()) return true;
  const POINT off = t.Offset();
  TPainter p{t, t.Pixel(dc->S.TextColor)};
  // the rectangle in surface coordinates, limited to a sane range
  RECT surfRect{};
  if (rect) {
    const int64_t dx = int64_t(dc->S.ViewportOrg.x) - dc->S.WindowOrg.x + off.x;
    const int64_t dy = int64_t(dc->S.ViewportOrg.y) - dc->S.WindowOrg.y + off.y;
    auto lim = [](int64_t v) { return LONG(std::clamp<int64_t>(v, -(int64_t(1) << 30), int64_t(1) << 30)); };
    surfRect = RECT{lim(rect->left + dx), lim(rect->top + dy), lim(rect->right + dx), lim(rect->bottom + dy)};
  }
  if (rect && (options & ETO_CLIPPED)) {
    p.HasClip = true;
    p.Clip = surfRect;
  }
  p.Prepare();
  const uint32_t bk = t.Pixel(dc->S.BkColor);
  if (rect && (options & ETO_OPAQUE)) {
    TPainter q{t, bk};
    const int y0 = std::max<int>(surfRect.top, 0), y1 = std::min<int>(surfRect.bottom, t.Surface().Height);
    for (int yy = y0; yy < y1; ++yy) q.Fill(yy, surfRect.left, surfRect.right, bk);
  }
  const double sx = ox + off.x, sy = oy + off.y;
  // Fills the band [from, to) across the baseline over the run's length.
  auto band = [&](double from, double to, uint32_t pixel) {
    if (!f->Rotated) {
      int l = RoundToInt(sx), r = int(std::clamp<int64_t>(int64_t(l) + width, INT_MIN, INT_MAX));
      int top = RoundToInt(sy + from), bottom = RoundToInt(sy + to);
      for (int yy = top; yy < bottom; ++yy) p.Fill(yy, std::min(l, r), std::max(l, r), pixel);
      return;
    }
    double w = double(width);
    double qx[4] = {sx + from * sn, sx + w * cs + from * sn, sx + w * cs + to * sn, sx + to * sn};
    double qy[4] = {sy + from * cs, sy - w * sn + from * cs, sy - w * sn + to * cs, sy + to * cs};
    p.FillQuad(qx, qy, pixel);
  };
  if (dc->S.BkMode == OPAQUE && n > 0) band(-f->Ascent, f->Descent, bk);

  // On one clip rectangle the glyphs are placed first and blended as a run.
  const bool asRun = p.Simple && !t.Mono();
  thread_local std::vector<TPainter::TPlaced> placed;
  placed.clear();
  double pen = 0, penY = 0;
  // Along the axes from a whole pixel, the glyphs fall on whole pixels:
  // integer sums give what rounding the sums in floating point gives.
  const bool whole = !f->Rotated && sx == std::floor(sx) && sy == std::floor(sy) && std::fabs(sx) < 1e15 &&
                     std::fabs(sy) < 1e15;
  const int64_t isx = whole ? int64_t(sx) : 0, isy = whole ? int64_t(sy) : 0;
  int64_t ipen = 0, ipenY = 0;
  TAdvanceSteps steps(dc->S);
  for (int i = 0; i < n; ++i) {
    uint32_t cp = str[i];
    int units = 1;
    if (IsHigh(str[i]) && i + 1 < n && IsLow(str[i + 1])) {
      cp = 0x10000u + ((uint32_t(str[i]) - 0xD800u) << 10) + (uint32_t(str[i + 1]) - 0xDC00u);
      units = 2;
    }
    const TGlyph& g = f->Glyph(cp);
    if (lazy) {
      adv[size_t(i)] = steps.Next(g.Advance, cp);
      if (units == 2) adv[size_t(i) + 1] = steps.Extra();
    }
    if (!g.Coverage.empty()) {
      int gx, gy;
      if (whole) {
        gx = ClampWhole(isx + ipen) + g.Left;
        gy = ClampWhole(isy + ipenY) - g.Top;
      } else {
        gx = RoundToInt(sx + pen * cs + penY * sn) + g.Left;
        gy = RoundToInt(sy - pen * sn + penY * cs) - g.Top;
      }
      if (asRun)
        placed.push_back({g.Coverage.data(), gx, gy, g.Width, g.Height, g.Stride});
      else
        p.BlendGlyph(gx, gy, g.Coverage.data(), g.Width, g.Height, g.Stride);
    }
    for (int k = 0; k < units; ++k) {
      pen += adv[size_t(i + k)];
      ipen += adv[size_t(i + k)];
      if (dx && (options & ETO_PDY)) {
        penY -= dx[2 * (i + k) + 1];
        ipenY -= dx[2 * (i + k) + 1];
      }
    }
    i += units - 1;
  }
  if (!placed.empty()) p.BlendRun(placed.data(), placed.size());
  if (lazy) width = Sum(adv);
  if (f->Log.lfUnderline) band(f->UnderlinePos, f->UnderlinePos + f->UnderlineSize, p.Color);
  if (f->Log.lfStrikeOut) band(-f->StrikeoutPos, -f->StrikeoutPos + f->StrikeoutSize, p.Color);
  return true;
}

// The tab layout shared by GetTabbedTextExtent and TabbedTextOut: calls
// segment(x, start, length) for each run between tabs and answers the width.
template <class F>
int64_t TabbedLayout(TDCObj* dc, TRealizedFont* f, int x, const WCHAR* str, int n, int nTabs, const INT* tabs,
                     int tabOrigin, F&& segment) {
  if (!tabs || nTabs < 0) nTabs = 0;
  int64_t defWidth = 8 * int64_t(f->AveCharWidth);
  if (nTabs == 1) {
    defWidth = std::abs(int64_t(tabs[0]));
    nTabs = 0;
  }
  if (defWidth <= 0) defWidth = 8 * int64_t(std::max(1, f->AveCharWidth));
  int64_t cur = x;
  std::vector<int> adv;
  while (n > 0) {
    int len = 0;
    while (len < n && str[len] != u'\t') ++len;
    Advances(f, dc->S, str, len, adv);
    int64_t ext = Sum(adv);
    segment(cur, str, len, ext);
    str += len;
    n -= len;
    if (n == 0) {
      cur += ext;
      break;
    }
    ++str;  // the tab
    --n;
    int64_t pos = cur + ext;
    while (nTabs > 0 && tabOrigin + std::abs(int64_t(*tabs)) <= pos) {
      ++tabs;
      --nTabs;
    }
    if (nTabs > 0) {
      cur = tabOrigin + std::abs(int64_t(*tabs));
    } else {
      int64_t rel = pos - tabOrigin;
      int64_t below = rel >= 0 ? rel / defWidth : -((-rel + defWidth - 1) / defWidth);  // floor
      cur = tabOrigin + (below + 1) * defWidth;
    }
  }
  return cur - x;
}

DWORD PackExtent(int64_t w, int h) {
  return DWORD(uint32_t(w) & 0xFFFFu) | (DWORD(uint32_t(h) & 0xFFFFu) << 16);
}

// The size of a text that GetTextExtent* report.
bool Extent(HDC hdc, LPCWSTR str, int c, std::vector<int>* partial, int* height, int64_t* width) {
  TDCObj* dc = gdi::LookupDC(hdc);
  if (!dc || c < 0 || (c > 0 && !str)) return false;
  TRealizedFont* f = FontOf(dc);
  *height = f->Height;
  if (!partial) {
    // The width alone: the advances of Advances summed as they come.
    int64_t w = 0;
    if (dc->S.CharExtra == 0 && dc->S.BreakCount <= 0) {
      // No spacing: the glyphs' advances alone (the common case). Known
      // advances of characters that are no surrogates are read straight
      // from the pages; the rest (surrogates, advances not yet known) go
      // the long way.
      // (surrogate units are never known).
      const int* const* const pages = f->AdvancePages;
      const WCHAR* p = str;
      const WCHAR* const end = str + c;
      while (p < end) {
        const uint32_t unit = *p++;
        const int known = pages[unit >> 8][unit & 255u];
        if (known != TRealizedFont::kNoAdvance) {
          w += known;
          continue;
        }
        uint32_t cp = unit;
        if (IsHigh(WCHAR(unit)) && p < end && IsLow(*p)) {
          cp = 0x10000u + ((unit - 0xD800u) << 10) + (uint32_t(*p) - 0xDC00u);
          ++p;
        }
        w += f->Advance(cp);
      }
      *width = w;
      return true;
    }
    TAdvanceSteps steps(dc->S);
    for (int i = 0; i < c; ++i) {
      uint32_t cp = str[i];
      if (IsHigh(str[i]) && i + 1 < c && IsLow(str[i + 1])) {
        cp = 0x10000u + ((uint32_t(str[i]) - 0xD800u) << 10) + (uint32_t(str[i + 1]) - 0xDC00u);
        w += steps.Next(f->Advance(cp), cp);
        w += steps.Extra();
        ++i;
        continue;
      }
      w += steps.Next(f->Advance(cp), cp);
    }
    *width = w;
    return true;
  }
  std::vector<int>& adv = ExtentAdvances();
  Advances(f, dc->S, str, c, adv);
  int64_t w = 0;
  partial->resize(size_t(c));
  for (int i = 0; i < c; ++i) {
    w += adv[size_t(i)];
    (*partial)[size_t(i)] = ClampLong(w);
  }
  *width = w;
  return true;
}

}  // namespace

// ---------------------------------------------------------------------------
// Metrics and extents

BOOL GetTextMetricsW(HDC hdc, TEXTMETRICW* tm) {
  std::lock_guard<std::recursive_mutex> g(TextLock());
  TDCObj* dc = gdi::LookupDC(hdc);
  if (!dc || !tm) return FALSE;
  TRealizedFont* f = FontOf(dc);
  *tm = TEXTMETRICW{};
  tm->tmHeight = f->Height;
  tm->tmAscent = f->Ascent;
  tm->tmDescent = f->Descent;
  tm->tmInternalLeading = f->InternalLeading;
  tm->tmExternalLeading = f->ExternalLeading;
  tm->tmAveCharWidth = f->AveCharWidth;
  tm->tmMaxCharWidth = f->MaxCharWidth;
  tm->tmWeight = f->Weight;
  tm->tmOverhang = 0;
  tm->tmDigitizedAspectX = 96;
  tm->tmDigitizedAspectY = 96;
  tm->tmFirstChar = 0x20;
  tm->tmLastChar = 0xFFFC;
  tm->tmDefaultChar = 0x1F;
  tm->tmBreakChar = 0x20;
  tm->tmItalic = f->Log.lfItalic ? 255 : 0;
  tm->tmUnderlined = f->Log.lfUnderline ? 255 : 0;
  tm->tmStruckOut = f->Log.lfStrikeOut ? 255 : 0;
  tm->tmPitchAndFamily = f->PitchAndFamily;
  tm->tmCharSet = f->Charset;
  return TRUE;
}

BOOL GetTextMetricsA(HDC hdc, TEXTMETRICA* tm) {
  TEXTMETRICW w;
  if (!tm || !GetTextMetricsW(hdc, &w)) return FALSE;
  *tm = TEXTMETRICA{};
  tm->tmHeight = w.tmHeight;
  tm->tmAscent = w.tmAscent;
  tm->tmDescent = w.tmDescent;
  tm->tmInternalLeading = w.tmInternalLeading;
  tm->tmExternalLeading = w.tmExternalLeading;
  tm->tmAveCharWidth = w.tmAveCharWidth;
  tm->tmMaxCharWidth = w.tmMaxCharWidth;
  tm->tmWeight = w.tmWeight;
  tm->tmOverhang = w.tmOverhang;
  tm->tmDigitizedAspectX = w.tmDigitizedAspectX;
  tm->tmDigitizedAspectY = w.tmDigitizedAspectY;
  tm->tmFirstChar = 0x1E;
  tm->tmLastChar = 0xFF;
  tm->tmDefaultChar = 0x1F;
  tm->tmBreakChar = 0x20;
  tm->tmItalic = w.tmItalic;
  tm->tmUnderlined = w.tmUnderlined;
  tm->tmStruckOut = w.tmStruckOut;
  tm->tmPitchAndFamily = w.tmPitchAndFamily;
  tm->tmCharSet = w.tmCharSet;
  return TRUE;
}

int GetTextFaceW(HDC hdc, int c, LPWSTR lpName) {
  std::lock_guard<std::recursive_mutex> g(TextLock());
  TDCObj* dc = gdi::LookupDC(hdc);
  if (!dc) return 0;
  const std::u16string& name = FontOf(dc)->Match.FaceName;
  if (!lpName) return int(name.size()) + 1;
  if (c <= 0) return 0;
  int n = std::min<int>(c - 1, int(name.size()));
  std::copy_n(name.data(), n, lpName);
  lpName[n] = 0;
  return n;
}

BOOL GetTextExtentPoint32W(HDC hdc, LPCWSTR lpString, int c, LPSIZE psizl) {
  std::lock_guard<std::recursive_mutex> g(TextLock());
  int h = 0;
  int64_t w = 0;
  if (!psizl || !Extent(hdc, lpString, c, nullptr, &h, &w)) return FALSE;
  psizl->cx = ClampLong(w);
  psizl->cy = h;
  return TRUE;
}

BOOL GetTextExtentExPointW(HDC hdc, LPCWSTR lpszString, int cchString, int nMaxExtent, LPINT lpnFit,
                           LPINT lpnDx, LPSIZE lpSize) {
  std::lock_guard<std::recursive_mutex> g(TextLock());
  // kept between calls: measuring allocates nothing once warm
  thread_local std::vector<int> partial;
  int h = 0;
  int64_t w = 0;
  if (!Extent(hdc, lpszString, cchString, &partial, &h, &w)) return FALSE;
  if (lpnDx) std::copy(partial.begin(), partial.end(), lpnDx);
  if (lpnFit) {
    int fit = 0;
    while (fit < cchString && partial[size_t(fit)] <= nMaxExtent) ++fit;
    *lpnFit = fit;
  }
  if (lpSize) {
    lpSize->cx = ClampLong(w);
    lpSize->cy = h;
  }
  return TRUE;
}

BOOL GetCharWidth32W(HDC hdc, UINT iFirst, UINT iLast, LPINT lpBuffer) {
  std::lock_guard<std::recursive_mutex> g(TextLock());
  TDCObj* dc = gdi::LookupDC(hdc);
  if (!dc || !lpBuffer || iLast < iFirst || iLast > 0x10FFFF) return FALSE;
  TRealizedFont* f = FontOf(dc);
  for (UINT c = iFirst; c <= iLast; ++c) lpBuffer[c - iFirst] = f->Glyph(c).Advance;
  return TRUE;
}

BOOL GetCharABCWidthsW(HDC hdc, UINT wFirst, UINT wLast, LPABC lpABC) {
  std::lock_guard<std::recursive_mutex> g(TextLock());
  TDCObj* dc = gdi::LookupDC(hdc);
  if (!dc || !lpABC || wLast < wFirst || wLast > 0x10FFFF) return FALSE;
  TRealizedFont* f = FontOf(dc);
  for (UINT c = wFirst; c <= wLast; ++c) {
    const TGlyph& gl = f->Glyph(c);
    ABC& abc = lpABC[c - wFirst];
    abc.abcA = gl.BoxLeft;
    abc.abcB = UINT(gl.BoxWidth);
    abc.abcC = gl.Advance - gl.BoxLeft - gl.BoxWidth;
  }
  return TRUE;
}

UINT GetTextCharset(HDC hdc) {
  std::lock_guard<std::recursive_mutex> g(TextLock());
  TDCObj* dc = gdi::LookupDC(hdc);
  if (!dc) return DEFAULT_CHARSET;
  return FontOf(dc)->Charset;
}

// ---------------------------------------------------------------------------
// Spacing

int SetTextCharacterExtra(HDC hdc, int extra) {
  TDCObj* dc = gdi::LookupDC(hdc);
  if (!dc) return int(0x80000000u);
  int old = dc->S.CharExtra;
  dc->S.CharExtra = extra;
  return old;
}

int GetTextCharacterExtra(HDC hdc) {
  TDCObj* dc = gdi::LookupDC(hdc);
  return dc ? dc->S.CharExtra : int(0x80000000u);
}

BOOL SetTextJustification(HDC hdc, int breakExtra, int breakCount) {
  TDCObj* dc = gdi::LookupDC(hdc);
  if (!dc) return FALSE;
  if (breakCount <= 0) {
    dc->S.BreakExtra = 0;
    dc->S.BreakCount = 0;
  } else {
    dc->S.BreakExtra = breakExtra;
    dc->S.BreakCount = breakCount;
  }
  return TRUE;
}

// ---------------------------------------------------------------------------
// Output

BOOL ExtTextOutW(HDC hdc, int x, int y, UINT options, const RECT* lprect, LPCWSTR lpString, UINT c,
                 const INT* lpDx) {
  std::lock_guard<std::recursive_mutex> g(TextLock());
  TDCObj* dc = gdi::LookupDC(hdc);
  if (!dc || c > UINT(INT_MAX) || (c > 0 && !lpString)) return FALSE;
  const int n = int(c);
  const UINT align = dc->S.TextAlign;
  if (align & TA_UPDATECP) {
    x = dc->S.CurPos.x;
    y = dc->S.CurPos.y;
  }
  if (!DrawRun(dc, x, y, options, lprect, lpString, n, lpDx, align)) return FALSE;
  if (align & TA_UPDATECP) {
    TRealizedFont* f = FontOf(dc);
    int64_t w = 0;
    if (lpDx) {
      for (int i = 0; i < n; ++i) w += lpDx[(options & ETO_PDY) ? 2 * i : i];
    } else {
      std::vector<int> adv;
      Advances(f, dc->S, lpString, n, adv);
      w = Sum(adv);
    }
    int64_t move = 0;
    if ((align & TA_CENTER) == TA_LEFT)
      move = w;
    else if ((align & TA_CENTER) == TA_RIGHT)
      move = -w;
    dc->S.CurPos.x = ClampLong(x + RoundToInt(double(move) * f->Cos));
    dc->S.CurPos.y = ClampLong(y - RoundToInt(double(move) * f->Sin));
  }
  return TRUE;
}

BOOL TextOutW(HDC hdc, int x, int y, LPCWSTR lpString, int c) {
  if (c < 0) return FALSE;
  return ExtTextOutW(hdc, x, y, 0, nullptr, lpString, UINT(c), nullptr);
}

DWORD GetTabbedTextExtentW(HDC hdc, LPCWSTR lpString, int chCount, int nTabPositions,
                           const INT* lpnTabStopPositions) {
  std::lock_guard<std::recursive_mutex> g(TextLock());
  TDCObj* dc = gdi::LookupDC(hdc);
  if (!dc || chCount < 0 || (chCount > 0 && !lpString)) return 0;
  TRealizedFont* f = FontOf(dc);
  int64_t w = TabbedLayout(dc, f, 0, lpString, chCount, nTabPositions, lpnTabStopPositions, 0,
                           [](int64_t, const WCHAR*, int, int64_t) {});
  return PackExtent(w, f->Height);
}

LONG TabbedTextOutW(HDC hdc, int x, int y, LPCWSTR lpString, int chCount, int nTabPositions,
                    const INT* lpnTabStopPositions, int nTabOrigin) {
  std::lock_guard<std::recursive_mutex> g(TextLock());
  TDCObj* dc = gdi::LookupDC(hdc);
  if (!dc || chCount < 0 || (chCount > 0 && !lpString)) return 0;
  TRealizedFont* f = FontOf(dc);
  const UINT align = dc->S.TextAlign & ~UINT(TA_UPDATECP | TA_CENTER);
  const bool opaque = dc->S.BkMode == OPAQUE;
  int64_t last = x;
  int64_t w = TabbedLayout(dc, f, x, lpString, chCount, nTabPositions, lpnTabStopPositions, nTabOrigin,
                           [&](int64_t cur, const WCHAR* s, int len, int64_t) {
                             if (opaque && cur > last) {
                               // the gap a tab left is filled with the background too
                               int top = (align & TA_BASELINE) == TA_BASELINE ? y - f->Ascent
                                         : (align & TA_BASELINE) == TA_BOTTOM ? y - f->Height
                                                                              : y;
                               RECT r{ClampLong(last), top, ClampLong(cur), top + f->Height};
                               DrawRun(dc, int(r.left), y, ETO_OPAQUE, &r, nullptr, 0, nullptr, align);
                             }
                             DrawRun(dc, ClampLong(cur), y, 0, nullptr, s, len, nullptr, align);
                             std::vector<int> adv;
                             Advances(f, dc->S, s, len, adv);
                             last = cur + Sum(adv);
                           });
  return LONG(PackExtent(w, f->Height));
}

// ---------------------------------------------------------------------------
// System fonts

namespace {
// The fonts set by SPI_SETNONCLIENTMETRICS (caption, small caption, menu,
// status, message), in place of the defaults until set back with nil.
struct TSetSystemFonts {
  bool Set = false;
  LOGFONTW Caption{}, SmCaption{}, Menu{}, Status{}, Message{};
};
// SPI_SETNONCLIENTMETRICS (the window layer's header names it).
constexpr UINT SetNonClientMetricsAction = 0x002A;
TSetSystemFonts& SetSystemFonts() {
  static TSetSystemFonts fonts;
  return fonts;
}
}  // namespace

BOOL SystemFontParametersInfoW(UINT uiAction, UINT uiParam, void* pvParam, UINT fWinIni) {
  if (uiAction == SetNonClientMetricsAction) {
    TSetSystemFonts& set = SetSystemFonts();
    std::lock_guard<std::recursive_mutex> g(TextLock());
    if (!pvParam) {
      set.Set = false;
      return TRUE;
    }
    const auto* m = static_cast<const NONCLIENTMETRICSW*>(pvParam);
    if (m->cbSize != sizeof(NONCLIENTMETRICSW) && m->cbSize != sizeof(NONCLIENTMETRICSW) - sizeof(int)) return FALSE;
    set = TSetSystemFonts{true, m->lfCaptionFont, m->lfSmCaptionFont, m->lfMenuFont, m->lfStatusFont, m->lfMessageFont};
    return TRUE;
  }
  auto uiFont = [] {
    LOGFONTW lf{};
    lf.lfHeight = -12;  // 9 pt at 96 pixels per inch
    lf.lfWeight = FW_NORMAL;
    lf.lfCharSet = DEFAULT_CHARSET;
    lf.lfQuality = DEFAULT_QUALITY;
    const char16_t name[] = u"Segoe UI";
    std::memcpy(lf.lfFaceName, name, sizeof name);
    return lf;
  };
  if (!pvParam) return FALSE;
  switch (uiAction) {
    case SPI_GETNONCLIENTMETRICS: {
      auto* m = static_cast<NONCLIENTMETRICSW*>(pvParam);
      const UINT size = m->cbSize;
      if (size != sizeof(NONCLIENTMETRICSW) && size != sizeof(NONCLIENTMETRICSW) - sizeof(int)) return FALSE;
      NONCLIENTMETRICSW v{};
      v.cbSize = size;
      const int w = 1280, h = 1024;  // the screen size does not enter these metrics
      v.iBorderWidth = 1;
      v.iScrollWidth = DefaultSystemMetric(SM_CXVSCROLL, w, h);
      v.iScrollHeight = DefaultSystemMetric(SM_CYHSCROLL, w, h);
      v.iCaptionWidth = DefaultSystemMetric(SM_CXSIZE, w, h);
      v.iCaptionHeight = DefaultSystemMetric(SM_CYSIZE, w, h);
      v.lfCaptionFont = uiFont();
      v.iSmCaptionWidth = DefaultSystemMetric(SM_CXSMSIZE, w, h);
      v.iSmCaptionHeight = DefaultSystemMetric(SM_CYSMSIZE, w, h);
      v.lfSmCaptionFont = uiFont();
      v.iMenuWidth = DefaultSystemMetric(SM_CXMENUSIZE, w, h);
      v.iMenuHeight = DefaultSystemMetric(SM_CYMENUSIZE, w, h);
      v.lfMenuFont = uiFont();
      v.lfStatusFont = uiFont();
      v.lfMessageFont = uiFont();
      if (const TSetSystemFonts& set = SetSystemFonts(); set.Set) {
        v.lfCaptionFont = set.Caption;
        v.lfSmCaptionFont = set.SmCaption;
        v.lfMenuFont = set.Menu;
        v.lfStatusFont = set.Status;
        v.lfMessageFont = set.Message;
      }
      v.iPaddedBorderWidth = DefaultSystemMetric(SM_CXPADDEDBORDER, w, h);
      std::memcpy(m, &v, size);
      return TRUE;
    }
    case SPI_GETICONTITLELOGFONT: {
      if (uiParam != 0 && uiParam != sizeof(LOGFONTW)) return FALSE;
      *static_cast<LOGFONTW*>(pvParam) = uiFont();
      return TRUE;
    }
    default:
      return FALSE;
  }
}

// ---------------------------------------------------------------------------
// Shared with DrawText

void text::DrawUnderscore(HDC hdc, int x0, int x1, int y, const RECT* clip) {
  std::lock_guard<std::recursive_mutex> g(TextLock());
  TDCObj* dc = gdi::LookupDC(hdc);
  if (!dc || x1 <= x0) return;
  if (clip) {
    if (y < clip->top || y >= clip->bottom) return;
    x0 = std::max<int>(x0, clip->left);
    x1 = std::min<int>(x1, clip->right);
    if (x1 <= x0) return;
  }
  if (gdi::PathOpen(dc)) {
    const POINT a = gdi::ToDevice(dc, x0, y), b = gdi::ToDevice(dc, x1, y + 1);
    gdi::PathAddFigure(dc, {a, POINT{b.x, a.y}, b, POINT{a.x, b.y}}, true);
    return;
  }
  TDrawTarget t(dc);
  if (!t.Valid()) return;
  const POINT off = t.Offset();
  const int64_t dx = int64_t(dc->S.ViewportOrg.x) - dc->S.WindowOrg.x + off.x;
  const int64_t dy = int64_t(dc->S.ViewportOrg.y) - dc->S.WindowOrg.y + off.y;
  auto lim = [](int64_t v) { return int(std::clamp<int64_t>(v, -(int64_t(1) << 30), int64_t(1) << 30)); };
  TPainter p{t, t.Pixel(dc->S.TextColor)};
  p.Fill(lim(y + dy), lim(x0 + dx), lim(x1 + dx), p.Color);
}

}  // namespace win
