/*
 * Wraps GDI in drawing objects: fonts, pens and brushes that create their GDI handles lazily, a
 * canvas that selects them into a device context on demand, and bitmap, icon and metafile graphics
 * held by a picture container. Each tool reports changes through OnChange. The canvas answers by
 * selecting a stock object in place of the stale handle and clearing a state flag, and the next
 * drawing call's RequiredState selects a fresh handle. A bitmap holds either a live HBITMAP or
 * dormant BMP bytes and rebuilds one from the other when needed. A mutex-guarded registry maps
 * file extensions to graphic classes, for loading files and for building file-dialog filters.
 */
#include "platform/vcl/Graphics.h"

#include <algorithm>
#include <cstring>
#include <memory>

#include "platform/classes/ClassRegistry.h"
#include "platform/classes/Filer.h"
#include "platform/classes/ModuleInit.h"
#include "platform/classes/Resources.h"
#include "platform/classes/Streams.h"
#include "platform/classes/TypInfoBuild.h"
#include "platform/rtl/Conversions.h"
#include "platform/rtl/Finally.h"
#include "platform/rtl/Numbers.h"
#include "platform/rtl/Strings.h"
#include "platform/win/Gdi.h"
#include "platform/win/GdiText.h"
#include "platform/win/ImageCodecs.h"

namespace {

using namespace win;

// Exception messages for the checks below. The loaders throw EInvalidGraphic with SInvalidBitmap
// or SInvalidIcon in place of EImageCodecError, so callers see one exception type for bad data.
const Char* const SInvalidBitmap = u"Bitmap image is not valid";
const Char* const SInvalidIcon = u"Icon image is not valid";
const Char* const SInvalidMetafile = u"Metafile is not valid";
const Char* const SScanLine = u"Scan line index out of range";
const Char* const SNoCanvasHandle = u"Canvas does not allow drawing";
const Char* const SChangeIconSize = u"Cannot change the size of an icon";
const Char* const SInvalidPixelFormat = u"Invalid pixel format";
const Char* const SOutOfResources = u"Out of system resources";

// The bytes from the stream's position to its end.
std::vector<Byte> ReadRest(TStream* Stream) {
  // A position past the end yields an empty vector rather than a negative size. More than MaxInt
  // bytes is refused because ReadBuffer takes an Integer count.
  Int64 n = Stream->Size() - Stream->Position();
  if (n < 0) n = 0;
  if (n > MaxInt) throw EInvalidGraphic(u"Graphic data too large");
  std::vector<Byte> data(static_cast<size_t>(n));
  if (n > 0) Stream->ReadBuffer(data.data(), static_cast<Integer>(n));
  return data;
}

// The plain RGB of a colour for comparisons with pixels.
COLORREF PlainRGB(TColor Color) { return static_cast<COLORREF>(ColorToRGB(Color)) & 0x00FFFFFFu; }

// A DC holding a bitmap for the lifetime of the object.
class TMemDC {
 public:
  // The DC is compatible with the screen. Selecting the bitmap records the previous object so the
  // destructor can put it back, which releases the bitmap before DeleteDC so its owner can delete
  // it or select it elsewhere.
  explicit TMemDC(HBITMAP Bitmap) : FDC(CreateCompatibleDC(nullptr)) {
    FOld = SelectObject(FDC, Bitmap);
  }
  ~TMemDC() {
    SelectObject(FDC, FOld);
    DeleteDC(FDC);
  }
  // Copying is deleted so that no two objects restore and delete the same DC.
  TMemDC(const TMemDC&) = delete;
  TMemDC& operator=(const TMemDC&) = delete;
  HDC DC() const { return FDC; }

 private:
  HDC FDC;
  HGDIOBJ FOld;
};

// --- Identifier maps --------------------------------------------------------------------

const TIdentMapEntry kColors[] = {
    {clBlack, u"clBlack"},
    {clMaroon, u"clMaroon"},
    {clGreen, u"clGreen"},
    {clOlive, u"clOlive"},
    {clNavy, u"clNavy"},
    {clPurple, u"clPurple"},
    {clTeal, u"clTeal"},
    {clGray, u"clGray"},
    {clSilver, u"clSilver"},
    {clRed, u"clRed"},
    {clLime, u"clLime"},
    {clYellow, u"clYellow"},
    {clBlue, u"clBlue"},
    {clFuchsia, u"clFuchsia"},
    {clAqua, u"clAqua"},
    {clWhite, u"clWhite"},
    {clMoneyGreen, u"clMoneyGreen"},
    {clSkyBlue, u"clSkyBlue"},
    {clCream, u"clCream"},
    {clMedGray, u"clMedGray"},
    {clActiveBorder, u"clActiveBorder"},
    {clActiveCaption, u"clActiveCaption"},
    {clAppWorkSpace, u"clAppWorkSpace"},
    {clBackground, u"clBackground"},
    {clBtnFace, u"clBtnFace"},
    {clBtnHighlight, u"clBtnHighlight"},
    {clBtnShadow, u"clBtnShadow"},
    {clBtnText, u"clBtnText"},
    {clCaptionText, u"clCaptionText"},
    {clDefault, u"clDefault"},
    {clGradientActiveCaption, u"clGradientActiveCaption"},
    {clGradientInactiveCaption, u"clGradientInactiveCaption"},
    {clGrayText, u"clGrayText"},
    {clHighlight, u"clHighlight"},
    {clHighlightText, u"clHighlightText"},
    {clHotLight, u"clHotLight"},
    {clInactiveBorder, u"clInactiveBorder"},
    {clInactiveCaption, u"clInactiveCaption"},
    {clInactiveCaptionText, u"clInactiveCaptionText"},
    {clInfoBk, u"clInfoBk"},
    {clInfoText, u"clInfoText"},
    {clMenu, u"clMenu"},
    {clMenuBar, u"clMenuBar"},
    {clMenuHighlight, u"clMenuHighlight"},
    {clMenuText, u"clMenuText"},
    {clNone, u"clNone"},
    {clScrollBar, u"clScrollBar"},
    {cl3DDkShadow, u"cl3DDkShadow"},
    {cl3DLight, u"cl3DLight"},
    {clWindow, u"clWindow"},
    {clWindowFrame, u"clWindowFrame"},
    {clWindowText, u"clWindowText"},
};

// Charset numbers and their names, used by CharsetToIdent and IdentToCharset to convert
// TFontCharset values to and from these identifiers.
const TIdentMapEntry kCharsets[] = {
    {0, u"ANSI_CHARSET"},          {1, u"DEFAULT_CHARSET"},     {2, u"SYMBOL_CHARSET"},
    {77, u"MAC_CHARSET"},          {128, u"SHIFTJIS_CHARSET"},  {129, u"HANGEUL_CHARSET"},
    {130, u"JOHAB_CHARSET"},       {134, u"GB2312_CHARSET"},    {136, u"CHINESEBIG5_CHARSET"},
    {161, u"GREEK_CHARSET"},       {162, u"TURKISH_CHARSET"},   {163, u"VIETNAMESE_CHARSET"},
    {177, u"HEBREW_CHARSET"},      {178, u"ARABIC_CHARSET"},    {186, u"BALTIC_CHARSET"},
    {204, u"RUSSIAN_CHARSET"},     {222, u"THAI_CHARSET"},      {238, u"EASTEUROPE_CHARSET"},
    {255, u"OEM_CHARSET"},
};

// Indexed by TPenMode ordinal: PenModeToROP2 reads entry Mode, and ROP2ToPenMode returns the index
// of the first matching code, so the order must follow the TPenMode enumeration.
const int kPenModes[16] = {R2_BLACK,      R2_WHITE,       R2_NOP,         R2_NOT,        R2_COPYPEN,   R2_NOTCOPYPEN,
                           R2_MERGEPENNOT, R2_MASKPENNOT, R2_MERGENOTPEN, R2_MASKNOTPEN, R2_MERGEPEN,  R2_NOTMERGEPEN,
                           R2_MASKPEN,    R2_NOTMASKPEN,  R2_XORPEN,      R2_NOTXORPEN};

// --- Bitmap helpers ---------------------------------------------------------------------

// The colour table of new 4- and 8-bit bitmaps: the 16 default colours, then
// (8 bits) a 6 x 6 x 6 cube and 24 greys.
void DefaultColorTable(int Bits, RGBQUAD* Table) {
  // RGB triples of the 16 default colours; the loop below swaps each into RGBQUAD's blue-green-red
  // order.
  static const BYTE vga[16][3] = {{0, 0, 0},     {128, 0, 0},   {0, 128, 0},   {128, 128, 0},
                                  {0, 0, 128},   {128, 0, 128}, {0, 128, 128}, {192, 192, 192},
                                  {128, 128, 128}, {255, 0, 0}, {0, 255, 0},   {255, 255, 0},
                                  {0, 0, 255},   {255, 0, 255}, {0, 255, 255}, {255, 255, 255}};
  // A 1-bit table is just black then white. Other depths fill the first 16 entries, and 8 bits
  // goes on to 256.
  if (Bits == 1) {
    Table[0] = RGBQUAD{0, 0, 0, 0};
    Table[1] = RGBQUAD{255, 255, 255, 0};
    return;
  }
  for (int i = 0; i < 16; ++i) Table[i] = RGBQUAD{vga[i][2], vga[i][1], vga[i][0], 0};
  if (Bits != 8) return;
  int n = 16;
  // The 216 cube entries step by 51 (0, 51, ..., 255) with red varying slowest. Entry 16 is black
  // and entry 16 + 5*36 + 5*6 + 5 = 231 is white.
  for (int r = 0; r < 6; ++r)
    for (int g = 0; g < 6; ++g)
      for (int b = 0; b < 6; ++b) Table[n++] = RGBQUAD{BYTE(b * 51), BYTE(g * 51), BYTE(r * 51), 0};
  // The 24 greys run from 8 to 238 in steps of 10 and fill entries 232 to 255, for 16 + 216 + 24 =
  // 256 entries, the size of the table MakeBitmap reserves.
  for (int i = 0; i < 24; ++i) {
    BYTE v = BYTE(8 + i * 10);
    Table[n++] = RGBQUAD{v, v, v, 0};
  }
}

// Bits per pixel for a DIB of the format. pf15bit and pf16bit both store 16 bits and differ only
// in their masks. pfDevice and any other value fall to 32; MakeBitmap rejects pfCustom before
// calling this.
int FormatBits(TPixelFormat Format) {
  switch (Format) {
    case pf1bit: return 1;
    case pf4bit: return 4;
    case pf8bit: return 8;
    case pf15bit:
    case pf16bit: return 16;
    case pf24bit: return 24;
    default: return 32;
  }
}

// The format and handle type of a bitmap handle.
void DescribeHandle(HBITMAP H, TPixelFormat& Format, TBitmapHandleType& Type, Integer& W, Integer& Ht) {
  // GetObjectW returns how many bytes it filled. A DIB section fills the whole DIBSECTION, while a
  // device-dependent bitmap fills only the leading BITMAP, and that byte count is how the two are
  // told apart.
  DIBSECTION ds{};
  int got = GetObjectW(H, sizeof(ds), &ds);
  if (got == 0) throw EInvalidGraphic(SInvalidBitmap);
  W = ds.dsBm.bmWidth;
  Ht = ds.dsBm.bmHeight;
  if (got < int(sizeof(DIBSECTION))) {
    Type = bmDDB;
    // A DDB reports pf1bit when it is monochrome and pfDevice at any other depth.
    Format = ds.dsBm.bmBitsPixel == 1 ? pf1bit : pfDevice;
    return;
  }
  Type = bmDIB;
  const DWORD* m = ds.dsBitfields;
  bool bitfields = ds.dsBmih.biCompression == BI_BITFIELDS;
  switch (ds.dsBmih.biBitCount) {
    case 1: Format = pf1bit; break;
    case 4: Format = pf4bit; break;
    case 8: Format = pf8bit; break;
    case 16:
      // A 16-bit DIB without BI_BITFIELDS uses the 5-5-5 layout, so it counts as pf15bit, as
      // explicit 5-5-5 masks do. 5-6-5 masks give pf16bit, and any other masks give pfCustom.
      if (!bitfields || (m[0] == 0x7C00 && m[1] == 0x03E0 && m[2] == 0x1F)) Format = pf15bit;
      else if (m[0] == 0xF800 && m[1] == 0x07E0 && m[2] == 0x1F) Format = pf16bit;
      else Format = pfCustom;
      break;
    case 24: Format = pf24bit; break;
    case 32:
      // 32 bits is pf32bit unless its bit fields name masks other than 8-8-8.
      Format = (!bitfields || (m[0] == 0xFF0000 && m[1] == 0xFF00 && m[2] == 0xFF)) ? pf32bit : pfCustom;
      break;
    default: Format = pfCustom;
  }
}

// A copy of a bitmap handle in its own format.
HBITMAP DuplicateBitmap(HBITMAP H) {
  // Returns nullptr when the handle is not a bitmap or creation fails, leaving the caller to
  // decide whether that is an error.
  DIBSECTION ds{};
  int got = GetObjectW(H, sizeof(ds), &ds);
  if (got == 0) return nullptr;
  // A DIB section is copied by writing it as BMP file bytes and reading them back, which keeps its
  // depth, masks and colour table.
  if (got >= int(sizeof(DIBSECTION))) {
    std::vector<uint8_t> file = WriteBmpFile(H);
    return ReadBmpFile(file.data(), file.size());
  }
  // A DDB is copied by creating a bitmap of the same size and depth and blitting the pixels across
  // between two memory DCs.
  HBITMAP copy = CreateBitmap(ds.dsBm.bmWidth, ds.dsBm.bmHeight, 1, ds.dsBm.bmBitsPixel, nullptr);
  if (!copy) return nullptr;
  TMemDC src(H), dst(copy);
  BitBlt(dst.DC(), 0, 0, ds.dsBm.bmWidth, ds.dsBm.bmHeight, src.DC(), 0, 0, SRCCOPY);
  return copy;
}

// A monochrome mask of the bitmap: 1 where the pixel is Color.
HBITMAP MakeMask(HDC Source, Integer W, Integer H, COLORREF Color) {
  // The caller owns the returned bitmap; a failure to create it throws EOutOfResources.
  HBITMAP mask = CreateBitmap(W, H, 1, 1, nullptr);
  if (!mask) throw EOutOfResources(SOutOfResources);
  TMemDC m(mask);
  // When GDI copies a colour source into a monochrome bitmap, pixels equal to the source DC's
  // background colour become 1 and all others become 0. The background is therefore set to Color
  // for the blit and restored afterwards.
  COLORREF oldBk = SetBkColor(Source, Color);
  BitBlt(m.DC(), 0, 0, W, H, Source, 0, 0, SRCCOPY);
  SetBkColor(Source, oldBk);
  return mask;
}

String ExtensionOf(const String& FileName) {
  // Example: "dir.v2/photo.BMP" gives "BMP", while "dir.v2/photo" gives an empty string because
  // its last dot lies before the last separator. Case is kept; FindExtension compares with
  // SameText.
  size_t slash = FileName.find_last_of(u"/\\");
  size_t dot = FileName.find_last_of(u'.');
  if (dot == String::npos || (slash != String::npos && dot < slash)) return String();
  return FileName.substr(dot + 1);
}

// --- The registry of picture formats ----------------------------------------------------------------

struct TFileFormat {
  // Stored lower-case by RegisterFileFormat; BuildFilterStrings skips entries whose extension is
  // empty.
  String Extension;
  String Description;
  TGraphicClass GraphicClass;
};

// The registry shared by every TPicture. Every read and write below holds Lock, and lookups walk
// List from the end, so later registrations win over earlier and built-in ones.
struct TFileFormats {
  std::mutex Lock;
  std::vector<TFileFormat> List;
  TFileFormats() {
    // The four built-in formats. The metafile class answers for both wmf and emf, so
    // GraphicExtension, which also searches from the end, returns "emf" for it.
    List.push_back({u"wmf", u"Metafiles", ClassOf<TMetafile>()});
    List.push_back({u"emf", u"Enhanced Metafiles", ClassOf<TMetafile>()});
    List.push_back({u"ico", u"Icons", ClassOf<TIcon>()});
    List.push_back({u"bmp", u"Bitmaps", ClassOf<TBitmap>()});
  }
};

TFileFormats& FileFormats() {
  // A function-local static is constructed once, on first use, even with concurrent callers, so
  // the built-ins are present before any lookup.
  static TFileFormats formats;
  return formats;
}

// Fills Descriptions with file-dialog filter pairs and Filters with a semicolon-separated list of
// masks. Only formats whose class inherits from GraphicClass are included, newest registration
// first.
void BuildFilterStrings(TGraphicClass GraphicClass, String& Descriptions, String& Filters) {
  TFileFormats& f = FileFormats();
  std::lock_guard<std::mutex> g(f.Lock);
  Descriptions.clear();
  Filters.clear();
  int c = 0;
  for (size_t i = f.List.size(); i-- > 0;) {
    const TFileFormat& e = f.List[i];
    if (!e.GraphicClass.Class()->InheritsFrom(GraphicClass) || e.Extension.empty()) continue;
    if (++c != 1) {
      Descriptions += u'|';
      Filters += u';';
    }
    Descriptions += e.Description + u" (*." + e.Extension + u")|*." + e.Extension;
    Filters += u"*." + e.Extension;
  }
  // An "All" pair comes first only when more than one format matches. Example: when only TBitmap
  // matches, the results are "Bitmaps (*.bmp)|*.bmp" and "*.bmp". When all four built-ins match,
  // Filters is "*.bmp;*.ico;*.emf;*.wmf" and Descriptions begins "All
  // (*.bmp;*.ico;*.emf;*.wmf)|*.bmp;*.ico;*.emf;*.wmf|Bitmaps (*.bmp)|*.bmp|".
  if (c > 1) Descriptions = u"All (" + Filters + u")|" + Filters + u"|" + Descriptions;
}

}  // namespace

// --- Colours ------------------------------------------------------------------------------------------

const TTypeInfo* TypeInfoTColor() {
  // Built once. The range spans all signed 32-bit values because system colours are negative, and
  // the registered converters let a TColor convert to and from the names in kColors.
  static const TTypeInfo* const info = [] {
    const TTypeInfo* t = MakeOrdinalTypeInfo(tkInteger, u"TColor", otSLong, -0x80000000LL, 0x7FFFFFFF);
    RegisterIntegerConsts(t, &IdentToColor, &ColorToIdent);
    return t;
  }();
  return info;
}

Integer ColorToRGB(TColor Color) {
  // A negative colour names a system colour whose low byte is the GetSysColor index, so the result
  // is the current system RGB. Non-negative values pass through unchanged, high byte included.
  if (Color < 0) return static_cast<Integer>(GetSysColor(Color & 0xFF));
  return Color;
}

bool ColorToIdent(Integer Color, String& Ident) {
  return IntToIdent(Color, Ident, kColors, std::size(kColors));
}

bool IdentToColor(const String& Ident, Integer& Color) {
  return IdentToInt(Ident, Color, kColors, std::size(kColors));
}

// A colour without a name becomes "$" plus eight hex digits of its unsigned value; for example,
// 0x00FF8000 gives "$00FF8000".
String ColorToString(TColor Color) {
  String s;
  if (ColorToIdent(Color, s)) return s;
  return u"$" + IntToHex(static_cast<Cardinal>(Color), 8);
}

// Colour names are tried first; any other string is passed to StrToInt.
TColor StringToColor(const String& S) {
  Integer v = 0;
  if (IdentToColor(S, v)) return v;
  return StrToInt(S);
}

const TTypeInfo* TypeInfoTFontCharset() {
  static const TTypeInfo* const info = [] {
    // An unsigned byte type from 0 to 255, with the kCharsets names convertible both ways.
    const TTypeInfo* t = MakeOrdinalTypeInfo(tkInteger, u"TFontCharset", otUByte, 0, 255);
    RegisterIntegerConsts(t, &IdentToCharset, &CharsetToIdent);
    return t;
  }();
  return info;
}

bool CharsetToIdent(Integer Charset, String& Ident) {
  return IntToIdent(Charset, Ident, kCharsets, std::size(kCharsets));
}

bool IdentToCharset(const String& Ident, Integer& Charset) {
  return IdentToInt(Ident, Charset, kCharsets, std::size(kCharsets));
}

// Modes past pmNotXor fall back to R2_COPYPEN, and ROP2ToPenMode maps unknown codes to pmCopy, so
// both directions default to copying.
Integer PenModeToROP2(TPenMode Mode) { return Mode <= pmNotXor ? kPenModes[Mode] : R2_COPYPEN; }

TPenMode ROP2ToPenMode(Integer Rop2) {
  for (int i = 0; i < 16; ++i)
    if (kPenModes[i] == Rop2) return static_cast<TPenMode>(i);
  return pmCopy;
}

// --- TGraphicsObject --------------------------------------------------------------------------------

CL_IMPLEMENT_CLASS(TGraphicsObject)

void TGraphicsObject::Changed() {
  // Fires the owner's OnChange; a canvas uses it to take the stale handle out of its DC.
  if (Assigned(FOnChange)) FOnChange(this);
}

// --- TFont ---------------------------------------------------------------------------------------------

const Char* const DefFontName = u"Tahoma";

// Size is not stored because it is derived from Height and FPixelsPerInch, so Height alone carries
// the font's size in the stream.
CL_IMPLEMENT_CLASS_PUBLISHED(TFont, P) {
  P.Property(u"Charset", &TFont::Charset, &TFont::SetCharset).Type(TypeInfoTFontCharset()).Default(DEFAULT_CHARSET);
  P.Property(u"Color", &TFont::Color, &TFont::SetColor).Type(TypeInfoTColor());
  P.Property(u"Height", &TFont::Height, &TFont::SetHeight);
  P.Property(u"Name", &TFont::Name, &TFont::SetName);
  P.Property(u"Orientation", &TFont::Orientation, &TFont::SetOrientation).Default(0);
  P.Property(u"Pitch", &TFont::Pitch, &TFont::SetPitch).Default(fpDefault);
  P.Property(u"Size", &TFont::Size, &TFont::SetSize).Stored(false);
  P.Property(u"Style", &TFont::Style, &TFont::SetStyle);
  P.Property(u"Quality", &TFont::Quality, &TFont::SetQuality).Default(fqDefault);
}

void TFont::Create() {
  // The defaults assume 96 pixels per inch, which Size and SetSize use to convert between points
  // and Height.
  FColor = clWindowText;
  FPixelsPerInch = 96;
  FCharset = DEFAULT_CHARSET;
  FHeight = DefFontHeight;
  FName = DefFontName;
  FPitch = fpDefault;
  FQuality = fqDefault;
}

void TFont::Destroy() {
  // The font owns its HFONT and deletes it on destruction.
  if (FHandle) DeleteObject(FHandle);
  FHandle = nullptr;
  inherited::Destroy();
}

void TFont::Changed() { inherited::Changed(); }

void TFont::DataChanged() {
  // The handle is cleared before Changed, so a listener that asks for Handle() gets a new font
  // built from the updated fields.
  HFONT old = FHandle;
  FHandle = nullptr;
  Changed();
  // After the users deselected it; a DC that still holds it deletes it on release.
  if (old) DeleteObject(old);
}

void TFont::GetLogFont(void* LogFontW) const {
  LOGFONTW& lf = *static_cast<LOGFONTW*>(LogFontW);
  // Zeroed first, so the face name stays terminated after the copy and unset fields take GDI's
  // defaults.
  lf = LOGFONTW{};
  lf.lfHeight = FHeight;
  lf.lfEscapement = FOrientation;
  lf.lfOrientation = FOrientation;
  // Only two weights are produced: FW_BOLD with fsBold and FW_NORMAL without it.
  lf.lfWeight = FStyle.Contains(fsBold) ? FW_BOLD : FW_NORMAL;
  lf.lfItalic = FStyle.Contains(fsItalic) ? 1 : 0;
  lf.lfUnderline = FStyle.Contains(fsUnderline) ? 1 : 0;
  lf.lfStrikeOut = FStyle.Contains(fsStrikeOut) ? 1 : 0;
  lf.lfCharSet = FCharset;
  lf.lfOutPrecision = OUT_DEFAULT_PRECIS;
  lf.lfClipPrecision = CLIP_DEFAULT_PRECIS;
  lf.lfQuality = static_cast<BYTE>(FQuality);
  lf.lfPitchAndFamily = FPitch == fpVariable ? VARIABLE_PITCH : FPitch == fpFixed ? FIXED_PITCH : DEFAULT_PITCH;
  // The name "Default", in any case, stands for DefFontName. Longer names are cut to LF_FACESIZE -
  // 1 characters so the terminator survives.
  const String& name = SameText(FName, u"Default") ? String(DefFontName) : FName;
  size_t n = std::min<size_t>(name.size(), LF_FACESIZE - 1);
  std::copy(name.begin(), name.begin() + static_cast<std::ptrdiff_t>(n), lf.lfFaceName);
}

HFONT TFont::Handle() {
  // Created on first use and cached until a data change or SetHandle discards it. The colour is
  // not part of the handle.
  if (!FHandle) {
    LOGFONTW lf;
    GetLogFont(&lf);
    FHandle = CreateFontIndirectW(&lf);
  }
  return FHandle;
}

// Takes ownership of Value. The fields are refreshed from it, the previous handle is deleted after
// listeners have been told, and Value itself is deleted when it is later replaced or on Destroy. A
// null Value leaves the fields as they are, so the next Handle() builds a font from them.
void TFont::SetHandle(HFONT Value) {
  if (Value == FHandle) return;
  LOGFONTW lf{};
  if (Value && GetObjectW(Value, sizeof(lf), &lf)) {
    FHeight = lf.lfHeight;
    FOrientation = lf.lfEscapement;
    TFontStyles s;
    // Any weight from FW_BOLD upward reads back as bold. The quality byte is kept only within the
    // TFontQuality range, and the low two bits of lfPitchAndFamily give the pitch.
    if (lf.lfWeight >= FW_BOLD) s.Include(fsBold);
    if (lf.lfItalic) s.Include(fsItalic);
    if (lf.lfUnderline) s.Include(fsUnderline);
    if (lf.lfStrikeOut) s.Include(fsStrikeOut);
    FStyle = s;
    FCharset = lf.lfCharSet;
    FQuality = lf.lfQuality <= fqClearTypeNatural ? static_cast<TFontQuality>(lf.lfQuality) : fqDefault;
    BYTE pitch = lf.lfPitchAndFamily & 3;
    FPitch = pitch == VARIABLE_PITCH ? fpVariable : pitch == FIXED_PITCH ? fpFixed : fpDefault;
    size_t n = 0;
    while (n < LF_FACESIZE && lf.lfFaceName[n]) ++n;
    FName.assign(lf.lfFaceName, n);
  }
  HFONT old = FHandle;
  FHandle = Value;
  Changed();
  if (old) DeleteObject(old);
}

void TFont::Assign(TPersistent* Source) {
  if (auto* f = Is<TFont>(Source) ? static_cast<TFont*>(Source) : nullptr) {
    if (f == this) return;
    Integer height = f->FHeight;
    // When the two fonts have different pixels per inch, the point size is kept rather than the
    // pixel height. Example: a source with Height -16 at 96 ppi has Size 12; copied into a font at
    // 120 ppi it becomes -MulDiv(12, 120, 72) = -20.
    if (FPixelsPerInch != f->FPixelsPerInch && FPixelsPerInch > 0) height = -MulDiv(f->Size(), FPixelsPerInch, 72);
    bool data = height != FHeight || f->FName != FName || f->FCharset != FCharset || f->FPitch != FPitch ||
                !(f->FStyle == FStyle) || f->FOrientation != FOrientation || f->FQuality != FQuality;
    // The colour lives outside the HFONT, so a difference in colour alone fires Changed without
    // rebuilding the handle.
    bool color = f->FColor != FColor;
    // The common case of a paint: the font is already this one; nothing to copy.
    if (!data && !color) return;
    FHeight = height;
    FName = f->FName;
    FCharset = f->FCharset;
    FPitch = f->FPitch;
    FStyle = f->FStyle;
    FOrientation = f->FOrientation;
    FQuality = f->FQuality;
    FColor = f->FColor;
    if (data) DataChanged();
    else if (color) Changed();
    return;
  }
  inherited::Assign(Source);
}

void TFont::SetColor(TColor Value) {
  if (Value == FColor) return;
  FColor = Value;
  Changed();
}

void TFont::SetCharset(TFontCharset Value) {
  if (Value == FCharset) return;
  FCharset = Value;
  DataChanged();
}

void TFont::SetHeight(Integer Value) {
  if (Value == FHeight) return;
  FHeight = Value;
  DataChanged();
}

void TFont::SetName(const String& Value) {
  // An empty name is ignored rather than stored.
  if (Value.empty() || Value == FName) return;
  FName = Value;
  DataChanged();
}

void TFont::SetOrientation(Integer Value) {
  if (Value == FOrientation) return;
  FOrientation = Value;
  DataChanged();
}

void TFont::SetPitch(TFontPitch Value) {
  if (Value == FPitch) return;
  FPitch = Value;
  DataChanged();
}

// The size in points comes from the pixel height as -MulDiv(Height, 72, ppi). Example: Height -16
// at 96 ppi gives -MulDiv(-16, 72, 96) = 12. A ppi of 0 gives a size of 0.
Integer TFont::Size() const { return FPixelsPerInch > 0 ? -MulDiv(FHeight, 72, FPixelsPerInch) : 0; }

// The inverse of Size: 12 points at 96 ppi gives Height -MulDiv(12, 96, 72) = -16. The value goes
// through SetHeight, so setting an equal height fires nothing.
void TFont::SetSize(Integer Value) { SetHeight(-MulDiv(Value, FPixelsPerInch, 72)); }

void TFont::SetStyle(TFontStyles Value) {
  if (Value == FStyle) return;
  FStyle = Value;
  DataChanged();
}

void TFont::SetQuality(TFontQuality Value) {
  if (Value == FQuality) return;
  FQuality = Value;
  DataChanged();
}

// --- TPen ----------------------------------------------------------------------------------------------

CL_IMPLEMENT_CLASS_PUBLISHED(TPen, P) {
  // These defaults match the values TPen::Create sets.
  P.Property(u"Color", &TPen::Color, &TPen::SetColor).Type(TypeInfoTColor()).Default(clBlack);
  P.Property(u"Mode", &TPen::Mode, &TPen::SetMode).Default(pmCopy);
  P.Property(u"Style", &TPen::Style, &TPen::SetStyle).Default(psSolid);
  P.Property(u"Width", &TPen::Width, &TPen::SetWidth).Default(1);
}

void TPen::Create() {
  FColor = clBlack;
  FMode = pmCopy;
  FStyle = psSolid;
  FWidth = 1;
}

void TPen::Destroy() {
  if (FHandle) DeleteObject(FHandle);
  FHandle = nullptr;
  inherited::Destroy();
}

// Follows TFont::DataChanged's order: clear the handle, notify so a canvas selects a stock pen,
// then delete the old pen.
void TPen::DataChanged() {
  HPEN old = FHandle;
  FHandle = nullptr;
  Changed();
  if (old) DeleteObject(old);
}

HPEN TPen::Handle() {
  if (!FHandle) {
    LOGPEN lp{};
    // psSolid .. psInsideFrame are PS_SOLID .. PS_INSIDEFRAME.
    lp.lopnStyle = FStyle <= psInsideFrame ? static_cast<UINT>(FStyle) : static_cast<UINT>(PS_SOLID);
    // LOGPEN carries the width in its x member. The colour is resolved now, so a system colour
    // stays frozen into the handle until the pen changes.
    lp.lopnWidth = TPoint{FWidth, 0};
    lp.lopnColor = static_cast<COLORREF>(ColorToRGB(FColor));
    FHandle = CreatePenIndirect(&lp);
  }
  return FHandle;
}

// Takes ownership as TFont::SetHandle does. The mode is not part of an HPEN and stays as it was.
// The colour reads back as a plain COLORREF, so a pen built from a system colour reads back as
// that colour's RGB value.
void TPen::SetHandle(HPEN Value) {
  if (Value == FHandle) return;
  LOGPEN lp{};
  if (Value && GetObjectW(Value, sizeof(lp), &lp)) {
    FColor = static_cast<TColor>(lp.lopnColor);
    FWidth = lp.lopnWidth.x;
    UINT st = lp.lopnStyle & PS_STYLE_MASK;
    // Style codes past PS_INSIDEFRAME read back as psSolid.
    FStyle = st <= PS_INSIDEFRAME ? static_cast<TPenStyle>(st) : psSolid;
  }
  HPEN old = FHandle;
  FHandle = Value;
  Changed();
  if (old) DeleteObject(old);
}

void TPen::Assign(TPersistent* Source) {
  if (Is<TPen>(Source)) {
    auto* p = static_cast<TPen*>(Source);
    if (p == this) return;
    // The mode is applied with SetROP2 rather than stored in the HPEN, so a change of mode alone
    // keeps the handle and only fires Changed.
    bool data = p->FColor != FColor || p->FStyle != FStyle || p->FWidth != FWidth;
    bool mode = p->FMode != FMode;
    FColor = p->FColor;
    FStyle = p->FStyle;
    FWidth = p->FWidth;
    FMode = p->FMode;
    if (data) DataChanged();
    else if (mode) Changed();
    return;
  }
  inherited::Assign(Source);
}

void TPen::SetColor(TColor Value) {
  if (Value == FColor) return;
  FColor = Value;
  DataChanged();
}

void TPen::SetMode(TPenMode Value) {
  if (Value == FMode) return;
  FMode = Value;
  Changed();
}

void TPen::SetStyle(TPenStyle Value) {
  if (Value == FStyle) return;
  FStyle = Value;
  DataChanged();
}

void TPen::SetWidth(Integer Value) {
  // Negative widths are ignored.
  if (Value < 0 || Value == FWidth) return;
  FWidth = Value;
  DataChanged();
}

// --- TBrush ---------------------------------------------------------------------------------------------

CL_IMPLEMENT_CLASS_PUBLISHED(TBrush, P) {
  P.Property(u"Color", &TBrush::Color, &TBrush::SetColor).Type(TypeInfoTColor()).Default(clWhite);
  P.Property(u"Style", &TBrush::Style, &TBrush::SetStyle).Default(bsSolid);
}

void TBrush::Create() {
  FColor = clWhite;
  FStyle = bsSolid;
}

void TBrush::Destroy() {
  if (FHandle) DeleteObject(FHandle);
  FHandle = nullptr;
  inherited::Destroy();
}

void TBrush::DataChanged() {
  HBRUSH old = FHandle;
  FHandle = nullptr;
  Changed();
  if (old) DeleteObject(old);
}

HBRUSH TBrush::Handle() {
  if (!FHandle) {
    // A non-empty pattern bitmap takes precedence over Color and Style. The brush does not free
    // the TBitmap, and the pattern comes from the bitmap's pixels at the moment the handle is
    // created.
    if (FBitmap && !FBitmap->Empty()) {
      FHandle = CreatePatternBrush(FBitmap->Handle());
    } else {
      LOGBRUSH lb{};
      lb.lbColor = static_cast<COLORREF>(ColorToRGB(FColor));
      // bsSolid and any style after bsDiagCross give a solid brush; bsClear gives a null brush.
      if (FStyle == bsSolid || FStyle > bsDiagCross) {
        lb.lbStyle = BS_SOLID;
      } else if (FStyle == bsClear) {
        lb.lbStyle = BS_NULL;
      } else {
        lb.lbStyle = BS_HATCHED;
        // The offset from bsHorizontal is the hatch index; SetHandle reverses the same mapping.
        lb.lbHatch = static_cast<ULONG_PTR>(FStyle - bsHorizontal);
      }
      FHandle = CreateBrushIndirect(&lb);
    }
  }
  return FHandle;
}

// Takes ownership of Value. A pattern brush reads back as bsSolid, and FBitmap is left as it was,
// so while FBitmap is non-empty a later rebuild still uses it.
void TBrush::SetHandle(HBRUSH Value) {
  if (Value == FHandle) return;
  LOGBRUSH lb{};
  if (Value && GetObjectW(Value, sizeof(lb), &lb)) {
    FColor = static_cast<TColor>(lb.lbColor);
    if (lb.lbStyle == BS_NULL) FStyle = bsClear;
    else if (lb.lbStyle == BS_HATCHED && lb.lbHatch <= HS_DIAGCROSS)
      FStyle = static_cast<TBrushStyle>(bsHorizontal + lb.lbHatch);
    else FStyle = bsSolid;
  }
  HBRUSH old = FHandle;
  FHandle = Value;
  Changed();
  if (old) DeleteObject(old);
}

void TBrush::Assign(TPersistent* Source) {
  if (Is<TBrush>(Source)) {
    auto* b = static_cast<TBrush*>(Source);
    if (b == this) return;
    // The bitmap is compared and shared by pointer, so both brushes then refer to the same
    // TBitmap.
    if (b->FColor == FColor && b->FStyle == FStyle && b->FBitmap == FBitmap) return;
    FColor = b->FColor;
    FStyle = b->FStyle;
    FBitmap = b->FBitmap;
    DataChanged();
    return;
  }
  inherited::Assign(Source);
}

void TBrush::SetColor(TColor Value) {
  if (Value == FColor) return;
  FColor = Value;
  DataChanged();
}

void TBrush::SetStyle(TBrushStyle Value) {
  if (Value == FStyle) return;
  FStyle = Value;
  DataChanged();
}

void TBrush::SetBitmap(TBitmap* Value) {
  // There is no equality check, so assigning the same bitmap again rebuilds the brush from the
  // bitmap's current pixels.
  FBitmap = Value;
  DataChanged();
}

// --- TCanvas --------------------------------------------------------------------------------------------

CL_IMPLEMENT_CLASS(TCanvas)

void TCanvas::Create() {
  // Each tool reports its changes to this canvas, which then deselects the stale handle and clears
  // that tool's valid flag.
  FFont = New<TFont>();
  FFont->SetOnChange(TNotifyEvent(this, &TCanvas::FontChanged));
  FPen = New<TPen>();
  FPen->SetOnChange(TNotifyEvent(this, &TCanvas::PenChanged));
  FBrush = New<TBrush>();
  FBrush->SetOnChange(TNotifyEvent(this, &TCanvas::BrushChanged));
  FCopyMode = cmSrcCopy;
}

void TCanvas::Destroy() {
  // Releasing the DC first deselects the tools, so the font, pen and brush handles are out of the
  // DC when they are freed.
  SetHandle(nullptr);
  FreeAndNil(FFont);
  FreeAndNil(FPen);
  FreeAndNil(FBrush);
  inherited::Destroy();
}

void TCanvas::Changed() {
  if (Assigned(FOnChange)) FOnChange(this);
}

// Every drawing method calls Changing before it touches the DC and Changed afterwards, so
// OnChanging and OnChange bracket each paint.
void TCanvas::Changing() {
  if (Assigned(FOnChanging)) FOnChanging(this);
}

// A base canvas cannot make a DC and depends on SetHandle; RequiredState throws if none was given.
// TBitmapCanvas overrides this.
void TCanvas::CreateHandle() {}

// Raw access: Changing fires because the caller may paint directly, and all tools are selected
// first so the DC is ready for any GDI call.
HDC TCanvas::Handle() {
  Changing();
  RequiredState(csAllValid);
  return FHandle;
}

// Before a DC is dropped, the tools are deselected and the current pen position is saved. A new DC
// is moved to that saved position, so the position carries over from one DC to the next.
void TCanvas::SetHandle(HDC Value) {
  if (FHandle == Value) return;
  if (FHandle) {
    DeselectHandles();
    POINT p{};
    if (GetCurrentPositionEx(FHandle, &p)) FPenPos = p;
    FHandle = nullptr;
    FState.Exclude(csHandleValid);
  }
  if (Value) {
    FState.Include(csHandleValid);
    FHandle = Value;
    MoveToEx(Value, FPenPos.X, FPenPos.Y, nullptr);
  }
}

// Selects whatever ReqState names but FState lacks, the handle first because the others need it.
// Example: with FState {csHandleValid} and ReqState {csHandleValid, csPenValid, csBrushValid},
// only the pen and brush are selected, and then both are marked valid.
void TCanvas::RequiredState(TCanvasStates ReqState) {
  TCanvasStates needed = ReqState - FState;
  if (needed.Empty()) return;
  if (needed.Contains(csHandleValid)) {
    CreateHandle();
    if (!FHandle) throw EInvalidOperation(SNoCanvasHandle);
  }
  if (needed.Contains(csFontValid)) CreateFont();
  if (needed.Contains(csPenValid)) CreatePen();
  if (needed.Contains(csBrushValid)) CreateBrush();
  FState += needed;
}

void TCanvas::CreateFont() {
  SelectObject(FHandle, FFont->Handle());
  SetTextColor(FHandle, static_cast<COLORREF>(ColorToRGB(FFont->Color())));
}

void TCanvas::CreatePen() {
  SelectObject(FHandle, FPen->Handle());
  SetROP2(FHandle, PenModeToROP2(FPen->Mode()));
}

void TCanvas::CreateBrush() {
  // Unrealizing resets the brush origin, so a hatch or pattern lines up with the DC the brush is
  // now selected into.
  UnrealizeObject(FBrush->Handle());
  SelectObject(FHandle, FBrush->Handle());
  COLORREF c = static_cast<COLORREF>(ColorToRGB(FBrush->Color()));
  // A solid brush sets the background to its own colour in OPAQUE mode, which text output then
  // fills behind the glyphs. Other styles use the inverted colour; for example, a red brush
  // 0x000000FF gives the background 0x00FFFF00.
  if (FBrush->Style() == bsSolid) {
    SetBkColor(FHandle, c);
    SetBkMode(FHandle, OPAQUE);
  } else {
    // Hatches need a background different from the brush; nothing uses it
    // in transparent mode.
    SetBkColor(FHandle, ~c & 0x00FFFFFFu);
    SetBkMode(FHandle, TRANSPARENT);
  }
}

void TCanvas::DeselectHandles() {
  // Stock objects are swapped in only while some tool is marked as selected. Afterwards the tool
  // handles are free to be deleted, and the next drawing call selects them again.
  if (FHandle && !(FState * TCanvasStates{csPenValid, csBrushValid, csFontValid}).Empty()) {
    SelectObject(FHandle, GetStockObject(BLACK_PEN));
    SelectObject(FHandle, GetStockObject(HOLLOW_BRUSH));
    SelectObject(FHandle, GetStockObject(SYSTEM_FONT));
    FState -= TCanvasStates{csPenValid, csBrushValid, csFontValid};
  }
}

// Runs through the font's OnChange before the font deletes its old handle, so the stock font
// replaces it in the DC first.
void TCanvas::FontChanged(TObject*) {
  if (FState.Contains(csFontValid)) {
    FState.Exclude(csFontValid);
    SelectObject(FHandle, GetStockObject(SYSTEM_FONT));
  }
}

void TCanvas::PenChanged(TObject*) {
  if (FState.Contains(csPenValid)) {
    FState.Exclude(csPenValid);
    SelectObject(FHandle, GetStockObject(BLACK_PEN));
  }
}

void TCanvas::BrushChanged(TObject*) {
  if (FState.Contains(csBrushValid)) {
    FState.Exclude(csBrushValid);
    SelectObject(FHandle, GetStockObject(HOLLOW_BRUSH));
  }
}

// Forces every tool to be selected again on the next drawing call.
void TCanvas::Refresh() { DeselectHandles(); }

// FLockCount goes up with each successful lock and down with each Unlock; BrushCopy holds the lock
// for its whole copy.
void TCanvas::Lock() {
  FLock.lock();
  ++FLockCount;
}

void TCanvas::Unlock() {
  --FLockCount;
  FLock.unlock();
}

bool TCanvas::TryLock() {
  if (!FLock.try_lock()) return false;
  ++FLockCount;
  return true;
}

// Reads the position from the DC; FPenPos is only the copy saved when the DC changes.
TPoint TCanvas::PenPos() {
  RequiredState({csHandleValid});
  POINT p{};
  GetCurrentPositionEx(FHandle, &p);
  return p;
}

TRect TCanvas::ClipRect() {
  RequiredState({csHandleValid});
  RECT r{};
  GetClipBox(FHandle, &r);
  return r;
}

// Every shape call follows the same order: Changing, then select the handle, pen and brush, then
// draw with the current mode and colours, then Changed.
void TCanvas::Arc(Integer X1, Integer Y1, Integer X2, Integer Y2, Integer X3, Integer Y3, Integer X4, Integer Y4) {
  Changing();
  RequiredState({csHandleValid, csPenValid, csBrushValid});
  win::Arc(FHandle, X1, Y1, X2, Y2, X3, Y3, X4, Y4);
  Changed();
}

void TCanvas::Chord(Integer X1, Integer Y1, Integer X2, Integer Y2, Integer X3, Integer Y3, Integer X4, Integer Y4) {
  Changing();
  RequiredState({csHandleValid, csPenValid, csBrushValid});
  win::Chord(FHandle, X1, Y1, X2, Y2, X3, Y3, X4, Y4);
  Changed();
}

void TCanvas::Pie(Integer X1, Integer Y1, Integer X2, Integer Y2, Integer X3, Integer Y3, Integer X4, Integer Y4) {
  Changing();
  RequiredState({csHandleValid, csPenValid, csBrushValid});
  win::Pie(FHandle, X1, Y1, X2, Y2, X3, Y3, X4, Y4);
  Changed();
}

void TCanvas::Ellipse(Integer X1, Integer Y1, Integer X2, Integer Y2) {
  Changing();
  RequiredState({csHandleValid, csPenValid, csBrushValid});
  win::Ellipse(FHandle, X1, Y1, X2, Y2);
  Changed();
}

void TCanvas::Rectangle(Integer X1, Integer Y1, Integer X2, Integer Y2) {
  Changing();
  RequiredState({csHandleValid, csPenValid, csBrushValid});
  win::Rectangle(FHandle, X1, Y1, X2, Y2);
  Changed();
}

void TCanvas::RoundRect(Integer X1, Integer Y1, Integer X2, Integer Y2, Integer X3, Integer Y3) {
  Changing();
  RequiredState({csHandleValid, csPenValid, csBrushValid});
  win::RoundRect(FHandle, X1, Y1, X2, Y2, X3, Y3);
  Changed();
}

// The brush handle is passed to FillRect directly, yet the brush is still selected so that its
// background colour and mode are set.
void TCanvas::FillRect(const TRect& Rect) {
  Changing();
  RequiredState({csHandleValid, csBrushValid});
  win::FillRect(FHandle, &Rect, FBrush->Handle());
  Changed();
}

void TCanvas::FrameRect(const TRect& Rect) {
  Changing();
  RequiredState({csHandleValid, csBrushValid});
  win::FrameRect(FHandle, &Rect, FBrush->Handle());
  Changed();
}

void TCanvas::DrawFocusRect(const TRect& Rect) {
  Changing();
  RequiredState({csHandleValid, csBrushValid});
  win::DrawFocusRect(FHandle, &Rect);
  Changed();
}

// A null array or a count below 1 draws nothing, though OnChanging and OnChange still fire.
void TCanvas::Polygon(const TPoint* Points, Integer Count) {
  Changing();
  RequiredState({csHandleValid, csPenValid, csBrushValid});
  if (Points && Count > 0) win::Polygon(FHandle, Points, Count);
  Changed();
}

void TCanvas::Polyline(const TPoint* Points, Integer Count) {
  Changing();
  RequiredState({csHandleValid, csPenValid, csBrushValid});
  if (Points && Count > 0) win::Polyline(FHandle, Points, Count);
  Changed();
}

void TCanvas::PolyBezier(const TPoint* Points, Integer Count) {
  Changing();
  RequiredState({csHandleValid, csPenValid, csBrushValid});
  if (Points && Count > 0) win::PolyBezier(FHandle, Points, static_cast<DWORD>(Count));
  Changed();
}

// Moving paints nothing, so neither change event fires.
void TCanvas::MoveTo(Integer X, Integer Y) {
  RequiredState({csHandleValid});
  MoveToEx(FHandle, X, Y, nullptr);
}

void TCanvas::LineTo(Integer X, Integer Y) {
  Changing();
  RequiredState({csHandleValid, csPenValid, csBrushValid});
  win::LineTo(FHandle, X, Y);
  Changed();
}

// Fills with the brush, starting at (X, Y) and staying within the visible area. fsSurface fills
// the connected pixels equal to Color; any other style fills outward until it meets pixels equal
// to Color, which form the border. Nothing is filled if the start point lies outside the clip box,
// if the clip box is empty, or if it holds more than MaxImagePixels pixels.
void TCanvas::FloodFill(Integer X, Integer Y, TColor Color, TFillStyle FillStyle) {
  Changing();
  RequiredState({csHandleValid, csBrushValid});
  RECT box{};
  GetClipBox(FHandle, &box);
  int w = box.right - box.left, h = box.bottom - box.top;
  if (w > 0 && h > 0 && X >= box.left && X < box.right && Y >= box.top && Y < box.bottom &&
      int64_t(w) * h <= MaxImagePixels) {
    // Copy the visible area into 32-bit memory and search it there.
    BITMAPINFO bi{};
    bi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    bi.bmiHeader.biWidth = w;
    // A negative height makes the copy top-down, so row y of px is row y of the clip box.
    bi.bmiHeader.biHeight = -h;
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 32;
    void* bits = nullptr;
    HBITMAP copy = CreateDIBSection(nullptr, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (copy && bits) {
      {
        TMemDC m(copy);
        BitBlt(m.DC(), 0, 0, w, h, FHandle, box.left, box.top, SRCCOPY);
      }
      const auto* px = static_cast<const uint32_t*>(bits);
      COLORREF c = PlainRGB(Color);
      // A 32-bit DIB pixel reads as 0x00RRGGBB, so the COLORREF's bytes are reordered to match.
      // Example: red, COLORREF 0x000000FF, becomes target 0x00FF0000.
      uint32_t target = (uint32_t(GetRValue(c)) << 16) | (uint32_t(GetGValue(c)) << 8) | GetBValue(c);
      auto fillable = [&](int x, int y) {
        bool same = (px[size_t(y) * size_t(w) + size_t(x)] & 0xFFFFFFu) == target;
        return FillStyle == fsSurface ? same : !same;
      };
      // done marks pixels already filled so that each is taken only once; spans collects one
      // rectangle per filled run, in device coordinates.
      std::vector<uint8_t> done(size_t(w) * size_t(h), 0);
      std::vector<RECT> spans;
      // The seed is converted to copy coordinates. Example: a clip box of (10, 20)-(110, 70) gives
      // a 100 x 50 copy, and a start point of (15, 25) seeds (5, 5).
      std::vector<POINT> stack{POINT{X - box.left, Y - box.top}};
      while (!stack.empty()) {
        POINT p = stack.back();
        stack.pop_back();
        if (done[size_t(p.y) * size_t(w) + size_t(p.x)] || !fillable(p.x, p.y)) continue;
        // Scanline fill: the popped pixel is widened to the longest fillable run in its row and
        // the run is recorded. Every fillable pixel of the rows above and below that run is then
        // pushed.
        int l = p.x, r = p.x;
        while (l > 0 && !done[size_t(p.y) * size_t(w) + size_t(l - 1)] && fillable(l - 1, p.y)) --l;
        while (r + 1 < w && !done[size_t(p.y) * size_t(w) + size_t(r + 1)] && fillable(r + 1, p.y)) ++r;
        for (int x = l; x <= r; ++x) done[size_t(p.y) * size_t(w) + size_t(x)] = 1;
        spans.push_back(RECT{l + box.left, p.y + box.top, r + 1 + box.left, p.y + 1 + box.top});
        for (int ny : {p.y - 1, p.y + 1}) {
          if (ny < 0 || ny >= h) continue;
          for (int x = l; x <= r; ++x)
            if (!done[size_t(ny) * size_t(w) + size_t(x)] && fillable(x, ny)) stack.push_back(POINT{x, ny});
        }
      }
      // All runs become one region, painted with a single FillRgn and then deleted.
      if (!spans.empty()) {
        HRGN rgn = CreateRectsRgn(spans.data(), static_cast<int>(spans.size()));
        FillRgn(FHandle, rgn, FBrush->Handle());
        DeleteObject(rgn);
      }
    }
    if (copy) DeleteObject(copy);
  }
  Changed();
}

// Returns the raw COLORREF from GetPixel, which is CLR_INVALID outside the clip region.
TColor TCanvas::Pixels(Integer X, Integer Y) {
  RequiredState({csHandleValid});
  return static_cast<TColor>(GetPixel(FHandle, X, Y));
}

void TCanvas::SetPixels(Integer X, Integer Y, TColor Value) {
  Changing();
  RequiredState({csHandleValid, csPenValid});
  SetPixel(FHandle, X, Y, static_cast<COLORREF>(ColorToRGB(Value)));
  Changed();
}

void TCanvas::Draw(Integer X, Integer Y, TGraphic* Graphic) {
  // A null or empty graphic is skipped without events. The background colour is set to the brush
  // colour first, so when the graphic blits a monochrome bitmap its white bits take that colour.
  // The graphic is drawn at its own size.
  if (!Graphic || Graphic->Empty()) return;
  Changing();
  RequiredState({csHandleValid});
  SetBkColor(FHandle, static_cast<COLORREF>(ColorToRGB(FBrush->Color())));
  Graphic->Draw(this, TRect{X, Y, X + Graphic->Width(), Y + Graphic->Height()});
  Changed();
}

// Unlike Draw, this passes an empty graphic on to be drawn, and Rect sets the drawn size.
void TCanvas::StretchDraw(const TRect& Rect, TGraphic* Graphic) {
  if (!Graphic) return;
  Changing();
  RequiredState(csAllValid);
  Graphic->Draw(this, Rect);
  Changed();
}

void TCanvas::CopyRect(const TRect& Dest, TCanvas* Canvas, const TRect& Source) {
  if (!Canvas) return;
  Changing();
  // Both canvases have their handles selected first. FCopyMode is passed as the raster operation,
  // and the source rectangle is stretched to fit Dest.
  RequiredState({csHandleValid, csFontValid, csBrushValid});
  Canvas->RequiredState({csHandleValid, csBrushValid});
  StretchBlt(FHandle, Dest.Left, Dest.Top, Dest.Right - Dest.Left, Dest.Bottom - Dest.Top, Canvas->FHandle,
             Source.Left, Source.Top, Source.Right - Source.Left, Source.Bottom - Source.Top,
             static_cast<DWORD>(FCopyMode));
  Changed();
}

// Copies Source from Bitmap to Dest. Every pixel of Color is replaced by the brush, or shows the
// destination through when the brush is bsClear.
void TCanvas::BrushCopy(const TRect& Dest, TBitmap* Bitmap, const TRect& Source, TColor Color) {
  if (!Bitmap || Bitmap->Empty()) return;
  constexpr DWORD ROP_DSPDxax = 0x00E20746;
  // The canvas stays locked for the whole copy; Finally releases the lock if any step throws.
  Lock();
  Finally unlock([&] { Unlock(); });
  Changing();
  RequiredState({csHandleValid, csBrushValid});
  // Taking the bitmap's DC fires its canvas's Changing and creates its memory DC if it has none
  // yet.
  HDC src = Bitmap->Canvas()->Handle();
  if (FBrush->Style() == bsClear) {
    // No brush to paint: the pixels of Color let the destination show through.
    TransparentBlt(FHandle, Dest.Left, Dest.Top, Dest.Right - Dest.Left, Dest.Bottom - Dest.Top, src,
                   Source.Left, Source.Top, Source.Right - Source.Left, Source.Bottom - Source.Top,
                   PlainRGB(Color));
    Changed();
    return;
  }
  // The mask covers the whole bitmap, so Source coordinates index the mask exactly as they index
  // the bitmap.
  HBITMAP mask = MakeMask(src, Bitmap->Width(), Bitmap->Height(), PlainRGB(Color));
  {
    TMemDC m(mask);
    int dw = Dest.Right - Dest.Left, dh = Dest.Bottom - Dest.Top;
    int sw = Source.Right - Source.Left, sh = Source.Bottom - Source.Top;
    // With a black text colour and a white background colour, GDI turns the mask's 0 and 1 bits
    // into black and white when it blits the mask onto a colour DC. Both colours are put back
    // afterwards.
    COLORREF oldText = SetTextColor(FHandle, 0);
    COLORREF oldBack = SetBkColor(FHandle, 0xFFFFFF);
    // The bitmap, then the brush where the mask is white.
    StretchBlt(FHandle, Dest.Left, Dest.Top, dw, dh, src, Source.Left, Source.Top, sw, sh, SRCCOPY);
    StretchBlt(FHandle, Dest.Left, Dest.Top, dw, dh, m.DC(), Source.Left, Source.Top, sw, sh, ROP_DSPDxax);
    SetTextColor(FHandle, oldText);
    SetBkColor(FHandle, oldBack);
  }
  DeleteObject(mask);
  Changed();
}

void TCanvas::TextOut(Integer X, Integer Y, const String& Text) {
  Changing();
  RequiredState({csHandleValid, csFontValid, csBrushValid});
  // FTextFlags are passed straight to ExtTextOutW, and no clipping rectangle is given.
  ExtTextOutW(FHandle, X, Y, static_cast<UINT>(FTextFlags), nullptr, Text.data(), static_cast<UINT>(Text.size()),
              nullptr);
  // Leaves the pen at the end of the text, so PenPos gives the point where a following TextOut
  // continues the line.
  MoveTo(X + TextWidth(Text), Y);
  Changed();
}

void TCanvas::TextRect(const TRect& Rect, Integer X, Integer Y, const String& Text) {
  Changing();
  RequiredState({csHandleValid, csFontValid, csBrushValid});
  // The text is clipped to Rect. A brush other than bsClear also fills Rect with the background
  // colour that CreateBrush set.
  UINT options = ETO_CLIPPED | static_cast<UINT>(FTextFlags);
  if (FBrush->Style() != bsClear) options |= ETO_OPAQUE;
  ExtTextOutW(FHandle, X, Y, options, &Rect, Text.data(), static_cast<UINT>(Text.size()), nullptr);
  Changed();
}

void TCanvas::TextRect(TRect& Rect, String& Text, TTextFormat TextFormat) {
  // Indexed by TTextFormats ordinal: member i of TextFormat selects flags[i], so the order must
  // follow that enumeration.
  static const UINT flags[] = {DT_BOTTOM,       DT_CALCRECT,         DT_CENTER,     DT_EDITCONTROL,
                               DT_END_ELLIPSIS, DT_PATH_ELLIPSIS,    DT_EXPANDTABS, DT_EXTERNALLEADING,
                               DT_LEFT,         DT_MODIFYSTRING,     DT_NOCLIP,     DT_NOPREFIX,
                               DT_RIGHT,        DT_RTLREADING,       DT_SINGLELINE, DT_TOP,
                               DT_VCENTER,      DT_WORDBREAK,        DT_HIDEPREFIX, DT_NOFULLWIDTHCHARBREAK,
                               DT_PREFIXONLY,   DT_TABSTOP,          DT_WORD_ELLIPSIS};
  UINT format = 0;
  for (size_t i = 0; i < std::size(flags); ++i)
    if (TextFormat.Contains(static_cast<TTextFormats>(i))) format |= flags[i];
  Changing();
  RequiredState({csHandleValid, csFontValid, csBrushValid});
  // DrawTextExW gets a writable copy with five spare zero characters, leaving room for an ellipsis
  // that DT_MODIFYSTRING may write past the text, plus a terminator. The count passed is the
  // length of the text, not of the buffer.
  std::vector<Char> buf(Text.begin(), Text.end());
  buf.resize(Text.size() + 5, 0);
  DrawTextExW(FHandle, buf.data(), static_cast<int>(Text.size()), &Rect, format, nullptr);
  // The changed text is read back up to its first zero. When DT_CALCRECT is set, Rect holds the
  // computed size.
  if (format & DT_MODIFYSTRING) {
    size_t n = 0;
    while (n < buf.size() && buf[n]) ++n;
    Text.assign(buf.data(), n);
  }
  Changed();
}

// Measures with the current font selected; no change events fire because nothing is drawn.
TSize TCanvas::TextExtent(const String& Text) {
  RequiredState({csHandleValid, csFontValid});
  SIZE s{};
  GetTextExtentPoint32W(FHandle, Text.data(), static_cast<int>(Text.size()), &s);
  return s;
}

// --- TGraphic ------------------------------------------------------------------------------------------

CL_IMPLEMENT_CLASS(TGraphic)

void TGraphic::Create() {}

// Setting true goes through Changed, so OnChange fires; setting false only clears the flag.
void TGraphic::SetModified(Boolean Value) {
  if (Value) Changed(this);
  else FModified = false;
}

void TGraphic::Changed(TObject*) {
  FModified = true;
  if (Assigned(FOnChange)) FOnChange(this);
}

// Base stubs: each descendant supplies its own drawing, streaming, size and emptiness.
void TGraphic::Draw(TCanvas*, const TRect&) { AbstractError(); }
void TGraphic::LoadFromStream(TStream*) { AbstractError(); }
void TGraphic::SaveToStream(TStream*) { AbstractError(); }
Boolean TGraphic::GetEmpty() { AbstractError(); }
Integer TGraphic::GetWidth() { AbstractError(); }
Integer TGraphic::GetHeight() { AbstractError(); }
void TGraphic::DoSetWidth(Integer) { AbstractError(); }
void TGraphic::DoSetHeight(Integer) { AbstractError(); }

void TGraphic::DoSetTransparent(Boolean Value) {
  if (Value == FTransparent) return;
  FTransparent = Value;
  Changed(this);
}

void TGraphic::LoadFromFile(const String& FileName) {
  // The stream is freed through TObjectFree when the load ends, including when it ends by an
  // exception.
  std::unique_ptr<TFileStream, TObjectFree> s(New<TFileStream>(FileName, Word(fmOpenRead | fmShareDenyWrite)));
  LoadFromStream(s.get());
}

void TGraphic::SaveToFile(const String& FileName) {
  std::unique_ptr<TFileStream, TObjectFree> s(New<TFileStream>(FileName, fmCreate));
  SaveToStream(s.get());
}

// Two graphics are equal when they are of the same class and save to identical bytes. Two empty
// graphics are equal; an empty one never equals a non-empty one.
Boolean TGraphic::Equals(TGraphic* Graphic) {
  if (!Graphic || Graphic->ClassType() != ClassType()) return false;
  if (Empty() || Graphic->Empty()) return Empty() && Graphic->Empty();
  std::unique_ptr<TMemoryStream, TObjectFree> a(New<TMemoryStream>()), b(New<TMemoryStream>());
  SaveToStream(a.get());
  Graphic->SaveToStream(b.get());
  return a->Size() == b->Size() &&
         std::memcmp(a->Memory(), b->Memory(), static_cast<size_t>(a->Size())) == 0;
}

void TGraphic::ReadData(TStream* Stream) { LoadFromStream(Stream); }
void TGraphic::WriteData(TStream* Stream) { SaveToStream(Stream); }

void TGraphic::DefineProperties(TFiler* Filer) {
  TPersistent* ancestor = Filer->Ancestor();
  // Data is written when there is no ancestor and the graphic holds an image, or when the ancestor
  // is another kind of object or saves different bytes.
  Boolean write = ancestor ? (!Is<TGraphic>(ancestor) || !Equals(static_cast<TGraphic*>(ancestor))) : !Empty();
  Filer->DefineBinaryProperty(u"Data", TStreamProc(this, &TGraphic::ReadDataProc),
                              TStreamProc(this, &TGraphic::WriteDataProc), write);
}

// --- TBitmapCanvas ----------------------------------------------------------------------------------------

CL_IMPLEMENT_CLASS(TBitmapCanvas)

void TBitmapCanvas::Create(TBitmap* ABitmap) {
  inherited::Create();
  FBitmap = ABitmap;
}

void TBitmapCanvas::Destroy() {
  FreeContext();
  inherited::Destroy();
}

// Makes a memory DC on demand for RequiredState. The bitmap is first created from its size or its
// dormant bytes; then it and its palette are selected, and the DC's previous objects are
// remembered for FreeContext.
void TBitmapCanvas::CreateHandle() {
  if (!FBitmap) return;
  FBitmap->HandleNeeded();
  HDC dc = CreateCompatibleDC(nullptr);
  if (!dc) throw EOutOfResources(SOutOfResources);
  if (FBitmap->FHandle) FOldBitmap = SelectObject(dc, FBitmap->FHandle);
  if (FBitmap->FPalette) {
    FOldPalette = SelectPalette(dc, FBitmap->FPalette, TRUE);
    RealizePalette(dc);
  }
  SetHandle(dc);
}

// Undoes CreateHandle in reverse order. SetHandle(nullptr) deselects the tools, the DC's previous
// bitmap and palette go back in, and the DC is deleted, leaving the bitmap free to be replaced or
// deleted.
void TBitmapCanvas::FreeContext() {
  if (!HandleAllocated()) return;
  HDC dc = FHandle;
  SetHandle(nullptr);
  if (FOldBitmap) SelectObject(dc, FOldBitmap);
  if (FOldPalette) SelectPalette(dc, static_cast<HPALETTE>(FOldPalette), TRUE);
  FOldBitmap = nullptr;
  FOldPalette = nullptr;
  DeleteDC(dc);
}

// --- TBitmap ------------------------------------------------------------------------------------------------

CL_IMPLEMENT_CLASS(TBitmap)

void TBitmap::Create() {
  // A new bitmap is an empty device-dependent one whose transparent colour follows its bottom-left
  // pixel.
  inherited::Create();
  FTransparentColor = clDefault;
  FTransparentMode = tmAuto;
  FPixelFormat = pfDevice;
  FHandleType = bmDDB;
}

void TBitmap::Destroy() {
  // The canvas goes first, so its DC releases the bitmap before FreeHandles deletes it.
  FreeAndNil(FCanvas);
  FreeHandles();
  inherited::Destroy();
}

void TBitmap::FreeContext() {
  if (FCanvas) FCanvas->FreeContext();
}

// Deletes the image, the cached mask and the palette; dormant bytes are kept.
void TBitmap::FreeHandles() {
  FreeContext();
  if (FHandle) DeleteObject(FHandle);
  if (FMaskHandle) DeleteObject(FMaskHandle);
  if (FPalette) DeleteObject(FPalette);
  FHandle = nullptr;
  FMaskHandle = nullptr;
  FPalette = nullptr;
}

// Builds a W x H bitmap of the given format and type, filled with the canvas brush colour, and
// copies the top-left overlap of Old into it. Old is not deleted; the caller passes the result to
// ReplaceHandle. Returns nullptr for a zero or negative size, and throws when the size exceeds
// MaxImagePixels or GDI fails.
HBITMAP TBitmap::MakeBitmap(TPixelFormat Format, TBitmapHandleType Type, Integer W, Integer H, HBITMAP Old) {
  if (W <= 0 || H <= 0) return nullptr;
  // A bitmap is selected into one DC at a time: the canvas lets go of it.
  if (Old && Old == FHandle) FreeContext();
  if (int64_t(W) * H > MaxImagePixels) throw EOutOfResources(SOutOfResources);
  HBITMAP result = nullptr;
  if (Type == bmDDB) {
    // A DDB is 1 bit deep when monochrome and 32 bits deep for every other format.
    result = CreateBitmap(W, H, 1, Format == pf1bit ? 1 : 32, nullptr);
  } else {
    if (Format == pfCustom) throw EInvalidGraphic(SInvalidPixelFormat);
    // Room for the header plus a full 256-entry table; the same space holds the three 16-bit
    // masks.
    std::vector<uint8_t> info(sizeof(BITMAPINFOHEADER) + 256 * sizeof(RGBQUAD), 0);
    auto* bi = reinterpret_cast<BITMAPINFO*>(info.data());
    int bits = FormatBits(Format);
    bi->bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    bi->bmiHeader.biWidth = W;
    bi->bmiHeader.biHeight = H;  // bottom-up, as bitmap files are
    bi->bmiHeader.biPlanes = 1;
    bi->bmiHeader.biBitCount = WORD(bits);
    auto* table = reinterpret_cast<RGBQUAD*>(info.data() + sizeof(BITMAPINFOHEADER));
    if (bits <= 8) {
      // Example: 4 bits gives biClrUsed 16 and the 16 default colours, which a previous picture of
      // the same depth then overwrites with its own table.
      bi->bmiHeader.biClrUsed = DWORD(1) << bits;
      DefaultColorTable(bits, table);
      // Keep the colour table of an old picture of the same depth.
      DIBSECTION ds{};
      if (Old && GetObjectW(Old, sizeof(ds), &ds) >= int(sizeof(DIBSECTION)) && ds.dsBmih.biBitCount == bits) {
        TMemDC m(Old);
        GetDIBColorTable(m.DC(), 0, 1u << bits, table);
      }
    } else if (Format == pf16bit) {
      bi->bmiHeader.biCompression = BI_BITFIELDS;
      // 5-6-5 masks. pf15bit uses no bit fields, which means 5-5-5.
      DWORD masks[3] = {0xF800, 0x07E0, 0x001F};
      std::memcpy(table, masks, sizeof(masks));
    }
    void* p = nullptr;
    result = CreateDIBSection(nullptr, bi, DIB_RGB_COLORS, &p, nullptr, 0);
  }
  if (!result) throw EOutOfResources(SOutOfResources);
  TMemDC dst(result);
  // New pixels take the canvas's brush colour (white by default).
  TColor fill = FCanvas ? FCanvas->Brush()->Color() : clWhite;
  HBRUSH brush = CreateSolidBrush(static_cast<COLORREF>(ColorToRGB(fill)));
  RECT all{0, 0, W, H};
  win::FillRect(dst.DC(), &all, brush);
  DeleteObject(brush);
  // Example: growing from 100 x 50 to 200 x 80 copies the old 100 x 50 pixels to the top-left and
  // leaves the rest in the brush colour. Shrinking crops to the new size.
  if (Old) {
    BITMAP bm{};
    GetObjectW(Old, sizeof(bm), &bm);
    TMemDC src(Old);
    BitBlt(dst.DC(), 0, 0, std::min(W, Integer(bm.bmWidth)), std::min(H, Integer(bm.bmHeight)), src.DC(), 0, 0,
           SRCCOPY);
  }
  return result;
}

// Installs NewHandle as the image and drops everything derived from the previous one: mask,
// palette and dormant bytes. The canvas DC is released first so the previous bitmap can be
// deleted; passing the current handle keeps it.
void TBitmap::ReplaceHandle(HBITMAP NewHandle) {
  FreeContext();
  if (FHandle && FHandle != NewHandle) DeleteObject(FHandle);
  if (FMaskHandle) DeleteObject(FMaskHandle);
  if (FPalette) DeleteObject(FPalette);
  FMaskHandle = nullptr;
  FPalette = nullptr;
  FHandle = NewHandle;
  FDormantData.clear();
}

// Makes FHandle exist when the bitmap has content. Dormant BMP bytes are decoded; without them a
// blank image is made from FWidth and FHeight; with neither, FHandle stays null.
void TBitmap::HandleNeeded() {
  if (FHandle) return;
  if (!FDormantData.empty()) {
    HBITMAP h = ReadBmpFile(FDormantData.data(), FDormantData.size());
    // Decoding yields a DIB. A bitmap of type bmDDB converts it through MakeBitmap, and Finally
    // deletes the decoded DIB whether or not the conversion throws.
    if (FHandleType == bmDDB) {
      HBITMAP ddb = nullptr;
      {
        Finally deleteObject([&] { DeleteObject(h); });
        ddb = MakeBitmap(FPixelFormat, bmDDB, FWidth, FHeight, h);
      }
      h = ddb;
    }
    FDormantData.clear();
    FHandle = h;
    return;
  }
  if (FWidth > 0 && FHeight > 0) FHandle = MakeBitmap(FPixelFormat, FHandleType, FWidth, FHeight, nullptr);
}

// Dormant bytes count as content, so a dormant bitmap is not empty.
Boolean TBitmap::GetEmpty() { return !FHandle && FDormantData.empty(); }

void TBitmap::Changed(TObject* Sender) {
  // The mask is derived from the pixels, so any change discards it, and MaskHandle rebuilds it on
  // the next request.
  if (FMaskHandle) {
    DeleteObject(FMaskHandle);
    FMaskHandle = nullptr;
  }
  inherited::Changed(Sender);
}

TCanvas* TBitmap::Canvas() {
  // Created on first use and kept until the bitmap is destroyed.
  if (!FCanvas) FCanvas = New<TBitmapCanvas>(this);
  return FCanvas;
}

HBITMAP TBitmap::Handle() {
  HandleNeeded();
  return FHandle;
}

// Takes ownership of Value and reads its format, type and size. DescribeHandle runs before
// ReplaceHandle, so an invalid handle throws while the current image is still intact. A null Value
// clears the image and size and still fires Changed.
void TBitmap::SetHandle(HBITMAP Value) {
  if (Value == FHandle && Value) return;
  if (Value) {
    TPixelFormat format;
    TBitmapHandleType type;
    Integer w, h;
    DescribeHandle(Value, format, type, w, h);
    ReplaceHandle(Value);
    FPixelFormat = format;
    FHandleType = type;
    FWidth = w;
    FHeight = h;
  } else {
    ReplaceHandle(nullptr);
    FWidth = FHeight = 0;
  }
  Changed(this);
}

// The caller receives the current handle and owns it. The bitmap carries on with a duplicate, so
// the two can be used independently.
HBITMAP TBitmap::ReleaseHandle() {
  HandleNeeded();
  HBITMAP result = FHandle;
  if (result) {
    FreeContext();
    FHandle = DuplicateBitmap(result);
  }
  return result;
}

// Built lazily from the current pixels against TransparentColor; the bitmap owns the mask until
// ReleaseMaskHandle is called.
HBITMAP TBitmap::MaskHandle() {
  if (!FMaskHandle) {
    HandleNeeded();
    if (FHandle)
      FMaskHandle = MakeMask(Canvas()->Handle(), FWidth, FHeight, static_cast<COLORREF>(TransparentColor()) & 0xFFFFFF);
  }
  return FMaskHandle;
}

// Takes ownership of Value without firing Changed; the next change to the pixels deletes it.
void TBitmap::SetMaskHandle(HBITMAP Value) {
  if (Value == FMaskHandle) return;
  if (FMaskHandle) DeleteObject(FMaskHandle);
  FMaskHandle = Value;
}

// The caller owns the returned mask. The bitmap forgets it and builds a new one on the next
// MaskHandle call.
HBITMAP TBitmap::ReleaseMaskHandle() {
  HBITMAP result = MaskHandle();
  FMaskHandle = nullptr;
  return result;
}

// Replaces the image with its own monochrome mask, in which pixels of TransparentColor become
// white and all others black.
void TBitmap::Mask(TColor TransparentColor) {
  HandleNeeded();
  if (!FHandle) return;
  HBITMAP mask = MakeMask(Canvas()->Handle(), FWidth, FHeight, PlainRGB(TransparentColor));
  ReplaceHandle(mask);
  FHandleType = bmDDB;
  FPixelFormat = pf1bit;
  Changed(this);
}

// Swaps the GDI bitmap for its BMP bytes and frees the handles, keeping the width, height and
// handle type. HandleNeeded decodes the bytes again when the image is next used.
void TBitmap::Dormant() {
  if (!FHandle) return;
  std::vector<uint8_t> file = WriteBmpFile(FHandle);
  FreeHandles();
  FDormantData.assign(file.begin(), file.end());
}

void TBitmap::FreeImage() {}

// Negative sizes clamp to 0. HandleNeeded runs first so existing or dormant pixels carry over into
// the new size. A zero size gets no handle from MakeBitmap, so the bitmap becomes empty.
void TBitmap::SetSize(Integer AWidth, Integer AHeight) {
  if (AWidth < 0) AWidth = 0;
  if (AHeight < 0) AHeight = 0;
  if (AWidth == FWidth && AHeight == FHeight) return;
  HandleNeeded();
  HBITMAP h = MakeBitmap(FPixelFormat, FHandleType, AWidth, AHeight, FHandle);
  ReplaceHandle(h);
  FWidth = AWidth;
  FHeight = AHeight;
  Changed(this);
}

// A DDB reports pfDevice even when it is monochrome and FPixelFormat is pf1bit.
TPixelFormat TBitmap::PixelFormat() { return FHandleType == bmDDB ? pfDevice : FPixelFormat; }

// pfDevice converts the image to a DDB, and any other format except pfCustom converts it to a DIB
// of that depth; the pixels are copied across.
void TBitmap::SetPixelFormat(TPixelFormat Value) {
  if (Value == PixelFormat()) return;
  if (Value == pfCustom) throw EInvalidGraphic(SInvalidPixelFormat);
  TBitmapHandleType type = Value == pfDevice ? bmDDB : bmDIB;
  HandleNeeded();
  HBITMAP h = MakeBitmap(Value, type, FWidth, FHeight, FHandle);
  ReplaceHandle(h);
  FPixelFormat = Value;
  FHandleType = type;
  Changed(this);
}

TBitmapHandleType TBitmap::HandleType() { return FHandleType; }

void TBitmap::SetHandleType(TBitmapHandleType Value) {
  if (Value == FHandleType) return;
  // pf1bit survives the switch. Other formats become pfDevice for a DDB or pf32bit for a DIB.
  // Example: a pf8bit DIB turned into a DDB and back returns as pf32bit, without its colour table.
  TPixelFormat format = FPixelFormat == pf1bit ? pf1bit : Value == bmDDB ? pfDevice : pf32bit;
  HandleNeeded();
  HBITMAP h = MakeBitmap(format, Value, FWidth, FHeight, FHandle);
  ReplaceHandle(h);
  FPixelFormat = format;
  FHandleType = Value;
  Changed(this);
}

Boolean TBitmap::Monochrome() { return FPixelFormat == pf1bit; }

void TBitmap::SetMonochrome(Boolean Value) {
  if (Value == Monochrome()) return;
  // Leaving monochrome picks pfDevice for a DDB and pf32bit for a DIB.
  TPixelFormat format = Value ? pf1bit : FHandleType == bmDDB ? pfDevice : pf32bit;
  HandleNeeded();
  HBITMAP h = MakeBitmap(format, FHandleType, FWidth, FHeight, FHandle);
  ReplaceHandle(h);
  FPixelFormat = format;
  Changed(this);
}

// Returns a pointer to a row of pixels for direct access. A DDB is converted to a DIB first,
// because only a DIB section has addressable bits. GdiFlush makes pending GDI drawing reach memory
// before the caller reads.
void* TBitmap::ScanLine(Integer Row) {
  HandleNeeded();
  if (!FHandle || Row < 0 || Row >= FHeight) throw EInvalidGraphicOperation(SScanLine);
  if (FHandleType == bmDDB) SetHandleType(bmDIB);
  DIBSECTION ds{};
  if (GetObjectW(FHandle, sizeof(ds), &ds) < int(sizeof(DIBSECTION)) || !ds.dsBm.bmBits)
    throw EInvalidGraphicOperation(SScanLine);
  GdiFlush();
  // Rows are counted from the top, so in a bottom-up DIB (positive biHeight) Row 0 of a 10-row
  // bitmap is memory row 9. Rows lie bmWidthBytes apart, which includes the padding to four bytes.
  Integer row = ds.dsBmih.biHeight > 0 ? FHeight - 1 - Row : Row;
  // The caller may write pixels through the pointer without Changed firing, so the cached mask is
  // dropped now.
  if (FMaskHandle) {
    DeleteObject(FMaskHandle);
    FMaskHandle = nullptr;
  }
  return static_cast<Byte*>(ds.dsBm.bmBits) + size_t(row) * size_t(ds.dsBm.bmWidthBytes);
}

// With no fixed colour, a monochrome bitmap uses white and any other bitmap uses its bottom-left
// pixel, read through the canvas. A fixed colour is resolved to RGB. The result has 0x02000000
// ORed in, and callers strip it with & 0xFFFFFF before using it as a pixel colour.
TColor TBitmap::TransparentColor() {
  TColor result;
  if (FTransparentColor == clDefault) {
    if (Monochrome()) result = clWhite;
    else result = Canvas()->Pixels(0, FHeight - 1);
  } else {
    result = ColorToRGB(FTransparentColor);
  }
  return result | 0x02000000;
}

// clDefault selects tmAuto; any other colour selects tmFixed.
void TBitmap::SetTransparentColor(TColor Value) {
  if (Value == FTransparentColor) return;
  FTransparentMode = Value == clDefault ? tmAuto : tmFixed;
  FTransparentColor = Value;
  Changed(this);
}

// Switching to tmFixed freezes the colour currently in effect, such as the bottom-left pixel, as
// the fixed colour.
void TBitmap::SetTransparentMode(TTransparentMode Value) {
  if (Value == FTransparentMode) return;
  if (Value == tmAuto) SetTransparentColor(clDefault);
  else SetTransparentColor(TransparentColor());
}

// Only a DIB of 8 bits or fewer gets a palette, built from the entries GDI returns from its colour
// table; other bitmaps return null. The canvas DC is released first, because the table is read
// through another DC that must hold the bitmap.
HPALETTE TBitmap::GetPalette() {
  if (!FPalette) {
    HandleNeeded();
    FreeContext();
    DIBSECTION ds{};
    if (FHandle && GetObjectW(FHandle, sizeof(ds), &ds) >= int(sizeof(DIBSECTION)) && ds.dsBmih.biBitCount <= 8) {
      RGBQUAD table[256];
      UINT n;
      {
        TMemDC m(FHandle);
        n = GetDIBColorTable(m.DC(), 0, 256, table);
      }
      std::vector<uint8_t> buf(sizeof(LOGPALETTE) + 256 * sizeof(PALETTEENTRY), 0);
      auto* lp = reinterpret_cast<LOGPALETTE*>(buf.data());
      lp->palVersion = 0x300;
      lp->palNumEntries = WORD(n);
      for (UINT i = 0; i < n; ++i)
        lp->palPalEntry[i] = PALETTEENTRY{table[i].rgbRed, table[i].rgbGreen, table[i].rgbBlue, 0};
      if (n) FPalette = CreatePalette(lp);
    }
  }
  return FPalette;
}

// Takes ownership of Value and deletes the previous palette. For a DIB of 8 bits or fewer, the
// palette's entries are written into the colour table, which changes the displayed colours.
void TBitmap::DoSetPalette(HPALETTE Value) {
  if (Value == FPalette) return;
  FreeContext();
  if (FPalette) DeleteObject(FPalette);
  FPalette = Value;
  DIBSECTION ds{};
  if (Value && FHandle && GetObjectW(FHandle, sizeof(ds), &ds) >= int(sizeof(DIBSECTION)) &&
      ds.dsBmih.biBitCount <= 8) {
    PALETTEENTRY e[256];
    UINT n = GetPaletteEntries(Value, 0, 256, e);
    RGBQUAD table[256];
    for (UINT i = 0; i < n; ++i) table[i] = RGBQUAD{e[i].peBlue, e[i].peGreen, e[i].peRed, 0};
    TMemDC m(FHandle);
    SetDIBColorTable(m.DC(), 0, n, table);
  }
  Changed(this);
}

// Stretches the whole bitmap into Rect on ACanvas. With Transparent set, pixels of
// TransparentColor are skipped; otherwise ACanvas's CopyMode is the raster operation.
void TBitmap::Draw(TCanvas* ACanvas, const TRect& Rect) {
  HandleNeeded();
  if (!FHandle || !ACanvas) return;
  HDC dst = ACanvas->Handle();
  HDC src = Canvas()->Handle();
  int w = Rect.Right - Rect.Left, h = Rect.Bottom - Rect.Top;
  if (Transparent())
    TransparentBlt(dst, Rect.Left, Rect.Top, w, h, src, 0, 0, FWidth, FHeight,
                   static_cast<UINT>(TransparentColor()) & 0xFFFFFFu);
  else
    StretchBlt(dst, Rect.Left, Rect.Top, w, h, src, 0, 0, FWidth, FHeight, static_cast<DWORD>(ACanvas->CopyMode()));
}

// Empty input clears the bitmap. Codec errors become EInvalidGraphic, and the current image stays
// in place until decoding succeeds.
void TBitmap::LoadBmp(const Byte* Data, size_t Size) {
  if (Size == 0) {
    SetHandle(nullptr);
    return;
  }
  HBITMAP h = nullptr;
  try {
    h = ReadBmpFile(Data, Size);
  } catch (const EImageCodecError&) {
    throw EInvalidGraphic(SInvalidBitmap);
  }
  SetHandle(h);
}

// Reads to the end of the stream, so the BMP must be the last thing in it; SaveToStream writes the
// same raw file bytes.
void TBitmap::LoadFromStream(TStream* Stream) {
  std::vector<Byte> data = ReadRest(Stream);
  LoadBmp(data.data(), data.size());
}

void TBitmap::SaveToStream(TStream* Stream) {
  HandleNeeded();
  if (!FHandle) return;
  std::vector<uint8_t> file = WriteBmpFile(FHandle);
  Stream->WriteBuffer(file.data(), static_cast<Integer>(file.size()));
}

// The Data property's form: an Integer byte count, then the BMP file bytes, with the count checked
// against what is left in the stream. Example: a 1,078-byte file is written as 4 + 1,078 bytes,
// and an empty bitmap as just a 0.
void TBitmap::ReadData(TStream* Stream) {
  Integer size = 0;
  Stream->ReadBuffer(&size, sizeof(size));
  if (size < 0 || size > Stream->Size() - Stream->Position()) throw EInvalidGraphic(SInvalidBitmap);
  std::vector<Byte> data(static_cast<size_t>(size));
  if (size) Stream->ReadBuffer(data.data(), size);
  LoadBmp(data.data(), data.size());
}

void TBitmap::WriteData(TStream* Stream) {
  HandleNeeded();
  std::vector<uint8_t> file;
  if (FHandle) file = WriteBmpFile(FHandle);
  Integer size = static_cast<Integer>(file.size());
  Stream->WriteBuffer(&size, sizeof(size));
  if (size) Stream->WriteBuffer(file.data(), size);
}

// A bitmap resource holds a packed DIB without the file header, hence ReadPackedDib.
void TBitmap::LoadFromResourceName(void* Instance, const String& ResName) {
  std::unique_ptr<TResourceStream, TObjectFree> rs(New<TResourceStream>(Instance, ResName, RT_BITMAP));
  HBITMAP h = nullptr;
  try {
    h = ReadPackedDib(static_cast<const uint8_t*>(rs->Memory()), static_cast<size_t>(rs->Size()));
  } catch (const EImageCodecError&) {
    throw EInvalidGraphic(SInvalidBitmap);
  }
  SetHandle(h);
}

void TBitmap::LoadFromResourceID(void* Instance, Integer ResID) {
  std::unique_ptr<TResourceStream, TObjectFree> rs(NewBy<TResourceStream>(&TResourceStream::CreateFromID, Instance,
                                                                          ResID, RT_BITMAP));
  HBITMAP h = nullptr;
  try {
    h = ReadPackedDib(static_cast<const uint8_t*>(rs->Memory()), static_cast<size_t>(rs->Size()));
  } catch (const EImageCodecError&) {
    throw EInvalidGraphic(SInvalidBitmap);
  }
  SetHandle(h);
}

// Copies by value: the source's handle is duplicated so each bitmap owns its own. The source's DC
// is released first, because copying a DDB selects the source bitmap into another DC. A failed
// duplication throws before this bitmap changes, and a null source clears the bitmap.
void TBitmap::Assign(TPersistent* Source) {
  if (!Source) {
    SetHandle(nullptr);
    return;
  }
  if (Is<TBitmap>(Source)) {
    auto* b = static_cast<TBitmap*>(Source);
    if (b == this) return;
    b->HandleNeeded();
    b->FreeContext();
    HBITMAP copy = b->FHandle ? DuplicateBitmap(b->FHandle) : nullptr;
    if (b->FHandle && !copy) throw EOutOfResources(SOutOfResources);
    ReplaceHandle(copy);
    FWidth = b->FWidth;
    FHeight = b->FHeight;
    FPixelFormat = b->FPixelFormat;
    FHandleType = b->FHandleType;
    FTransparentColor = b->FTransparentColor;
    FTransparentMode = b->FTransparentMode;
    FTransparent = b->FTransparent;
    Changed(this);
    return;
  }
  inherited::Assign(Source);
}

// --- TIcon ---------------------------------------------------------------------------------------------------

CL_IMPLEMENT_CLASS(TIcon)

namespace {

// Little-endian readers and writers for icon and metafile headers, independent of the host's byte
// order.
uint32_t Le32(const Byte* p) { return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24); }
uint16_t Le16(const Byte* p) { return uint16_t(p[0] | (p[1] << 8)); }
void Put32(std::vector<Byte>& v, uint32_t x) {
  for (int i = 0; i < 4; ++i) v.push_back(Byte(x >> (8 * i)));
}
void Put16(std::vector<Byte>& v, uint16_t x) {
  v.push_back(Byte(x));
  v.push_back(Byte(x >> 8));
}

// A 1-bit bottom-up DIB section of the given rows (the AND mask of an icon).
HBITMAP MakeMonoDib(int W, int H, const Byte* Rows, size_t Stride) {
  // The zeroed buffer makes table entry 0 black; entry 1 is set to white.
  std::vector<uint8_t> info(sizeof(BITMAPINFOHEADER) + 2 * sizeof(RGBQUAD), 0);
  auto* bi = reinterpret_cast<BITMAPINFO*>(info.data());
  bi->bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  bi->bmiHeader.biWidth = W;
  bi->bmiHeader.biHeight = H;
  bi->bmiHeader.biPlanes = 1;
  bi->bmiHeader.biBitCount = 1;
  bi->bmiHeader.biClrUsed = 2;
  auto* table = reinterpret_cast<RGBQUAD*>(info.data() + sizeof(BITMAPINFOHEADER));
  table[1] = RGBQUAD{255, 255, 255, 0};
  void* bits = nullptr;
  HBITMAP h = CreateDIBSection(nullptr, bi, DIB_RGB_COLORS, &bits, nullptr, 0);
  if (!h) throw EOutOfResources(SOutOfResources);
  // Rows must hold Stride * H bytes in bottom-up order. When Rows is null nothing is copied, which
  // DecodeIconImage uses for an image without a mask.
  if (Rows) std::memcpy(bits, Rows, Stride * size_t(H));
  return h;
}

// One decoded image: a colour bitmap and an AND-mask bitmap, both for the caller to delete, and
// the size in pixels.
struct TIconImage {
  HBITMAP Color = nullptr;
  HBITMAP Mask = nullptr;
  int Width = 0, Height = 0;
};

// Decodes one image of an icon file: a PNG, or a DIB whose height counts the
// colour and the mask rows.
TIconImage DecodeIconImage(const Byte* P, size_t N) {
  TIconImage r;
  static const Byte png[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
  // A PNG image carries alpha, so its mask is derived: a bit is set wherever the alpha is 0.
  if (N >= 8 && std::memcmp(P, png, 8) == 0) {
    TDecodedImage img = DecodePng(P, N);
    BITMAPINFO bi{};
    bi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    bi.bmiHeader.biWidth = img.Width;
    bi.bmiHeader.biHeight = -img.Height;
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 32;
    void* bits = nullptr;
    r.Color = CreateDIBSection(nullptr, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (!r.Color) throw EOutOfResources(SOutOfResources);
    std::memcpy(bits, img.Pixels.data(), img.Pixels.size() * 4);
    // Mask rows are padded to 4 bytes and stored bottom-up, hence the flipped y. Example: width 48
    // gives a stride of ((48 + 31) / 32) * 4 = 8, and pixel x = 10 sets bit 0x80 >> 2 = 0x20 of
    // byte 1.
    size_t stride = size_t(((img.Width + 31) / 32) * 4);
    std::vector<Byte> mask(stride * size_t(img.Height), 0);
    for (int y = 0; y < img.Height; ++y)
      for (int x = 0; x < img.Width; ++x)
        if ((img.Pixels[size_t(y) * size_t(img.Width) + size_t(x)] >> 24) == 0)
          mask[size_t(img.Height - 1 - y) * stride + size_t(x / 8)] |= Byte(0x80 >> (x % 8));
    r.Mask = MakeMonoDib(img.Width, img.Height, mask.data(), stride);
    r.Width = img.Width;
    r.Height = img.Height;
    return r;
  }
  // DIB case: the header size must be at least 40 and must lie inside the data.
  if (N < 40 || Le32(P) < 40 || Le32(P) > N) throw EInvalidGraphic(SInvalidIcon);
  uint32_t hs = Le32(P);
  int32_t w = int32_t(Le32(P + 4)), h2 = int32_t(Le32(P + 8));
  int bpp = Le16(P + 14);
  uint32_t compression = Le32(P + 16), clrUsed = Le32(P + 32);
  // Accepted: a width up to 1024, a stored height up to 2048 (colour plus mask rows), one of five
  // depths, and no compression.
  if (w <= 0 || w > 1024 || h2 <= 0 || h2 > 2048 || (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 24 && bpp != 32) ||
      compression != BI_RGB)
    throw EInvalidGraphic(SInvalidIcon);
  int h = h2 / 2;
  if (h <= 0) throw EInvalidGraphic(SInvalidIcon);
  // Palette entries are clrUsed when it is nonzero and below 2^bpp, otherwise 2^bpp, and none
  // above 8 bits. Worked 32 x 32 4-bit image: h2 of 64 gives h 32, 16 colours, xorStride 16,
  // andStride 4, xorOffset 40 + 64 = 104 and need 104 + 16 * 32 = 616; a full mask ends at 616 +
  // 128 = 744.
  size_t colors = bpp <= 8 ? (clrUsed && clrUsed < (1u << bpp) ? clrUsed : (1u << bpp)) : 0;
  size_t xorStride = size_t(((int64_t(w) * bpp + 31) / 32) * 4);
  size_t andStride = size_t(((w + 31) / 32) * 4);
  size_t xorOffset = hs + colors * 4;
  size_t need = xorOffset + xorStride * size_t(h);
  if (need > N) throw EInvalidGraphic(SInvalidIcon);
  // The colour image as a packed DIB of the image's own height.
  std::vector<Byte> packed(P, P + need);
  uint32_t hh = uint32_t(h);
  // The height field at offset 8 is set to h, so ReadPackedDib decodes only the colour rows.
  std::memcpy(packed.data() + 8, &hh, 4);
  try {
    r.Color = ReadPackedDib(packed.data(), packed.size());
  } catch (const EImageCodecError&) {
    throw EInvalidGraphic(SInvalidIcon);
  }
  // The mask follows; a file without one is opaque.
  bool hasMask = need + andStride * size_t(h) <= N;
  r.Mask = MakeMonoDib(w, h, hasMask ? P + need : nullptr, andStride);
  r.Width = w;
  r.Height = h;
  return r;
}

}  // namespace

// An icon draws through its own mask, so it is transparent from the start.
void TIcon::Create() {
  inherited::Create();
  FTransparent = true;
}

void TIcon::Destroy() {
  Reset();
  inherited::Destroy();
}

// Destroys the owned icon and forgets the raw bytes and size; callers fire Changed themselves.
void TIcon::Reset() {
  if (FHandle) DestroyIcon(FHandle);
  FHandle = nullptr;
  FData.clear();
  FWidth = FHeight = 0;
}

// An icon cannot be resized: setting the same size is accepted silently, and any other size
// throws.
void TIcon::DoSetWidth(Integer Value) {
  if (Value != FWidth) throw EInvalidGraphicOperation(SChangeIconSize);
}

void TIcon::DoSetHeight(Integer Value) {
  if (Value != FHeight) throw EInvalidGraphicOperation(SChangeIconSize);
}

// Takes ownership of Value and reads its size from the mask. A monochrome icon has no colour
// bitmap, and its mask stacks the AND and XOR halves, so its height is halved. GetIconInfo hands
// back copies of both bitmaps, which are deleted here. FData is cleared, so SaveToStream builds
// the file from the handle.
void TIcon::SetHandle(HICON Value) {
  if (Value == FHandle) return;
  Reset();
  FHandle = Value;
  ICONINFO ii{};
  if (Value && GetIconInfo(Value, &ii)) {
    BITMAP bm{};
    if (GetObjectW(ii.hbmMask, sizeof(bm), &bm)) {
      FWidth = bm.bmWidth;
      FHeight = ii.hbmColor ? bm.bmHeight : bm.bmHeight / 2;
    }
    if (ii.hbmMask) DeleteObject(ii.hbmMask);
    if (ii.hbmColor) DeleteObject(ii.hbmColor);
  }
  Changed(this);
}

// The caller owns the returned icon; this object keeps a copy.
HICON TIcon::ReleaseHandle() {
  HICON result = FHandle;
  if (result) FHandle = CopyIcon(result);
  return result;
}

// Copies the handle with CopyIcon along with the raw file bytes, so saving the copy writes the
// same file.
void TIcon::Assign(TPersistent* Source) {
  if (!Source) {
    Reset();
    Changed(this);
    return;
  }
  if (Is<TIcon>(Source)) {
    auto* i = static_cast<TIcon*>(Source);
    if (i == this) return;
    Reset();
    if (i->FHandle) FHandle = CopyIcon(i->FHandle);
    FData = i->FData;
    FWidth = i->FWidth;
    FHeight = i->FHeight;
    Changed(this);
    return;
  }
  inherited::Assign(Source);
}

// DrawIconEx draws through the icon's mask, stretched to Rect.
void TIcon::Draw(TCanvas* ACanvas, const TRect& Rect) {
  if (!FHandle || !ACanvas) return;
  DrawIconEx(ACanvas->Handle(), Rect.Left, Rect.Top, FHandle, Rect.Right - Rect.Left, Rect.Bottom - Rect.Top, 0,
             nullptr, DI_NORMAL);
}

void TIcon::LoadFromStream(TStream* Stream) {
  std::vector<Byte> data = ReadRest(Stream);
  const Byte* p = data.data();
  size_t n = data.size();
  // Header checks: reserved word 0, type 1 or 2, at least one entry, and a directory of 16-byte
  // entries that fits in the data.
  if (n < 6 || Le16(p) != 0 || (Le16(p + 2) != 1 && Le16(p + 2) != 2) || Le16(p + 4) == 0 ||
      6 + size_t(Le16(p + 4)) * 16 > n)
    throw EInvalidGraphic(SInvalidIcon);
  int count = Le16(p + 4);
  // The image nearest 32 x 32, the deepest of equal distance.
  int best = -1, bestDist = 0, bestBits = 0;
  for (int i = 0; i < count; ++i) {
    const Byte* e = p + 6 + i * 16;
    // A size byte of 0 means 256. Example: entries of 16 x 16 and 48 x 48 are both 32 away from 32
    // x 32; the deeper one wins, and with equal depth the first listed stays.
    int w = e[0] ? e[0] : 256, h = e[1] ? e[1] : 256, bits = Le16(e + 6);
    int dist = std::abs(w - 32) + std::abs(h - 32);
    if (best < 0 || dist < bestDist || (dist == bestDist && bits > bestBits)) {
      best = i;
      bestDist = dist;
      bestBits = bits;
    }
  }
  const Byte* e = p + 6 + best * 16;
  uint64_t size = Le32(e + 8), offset = Le32(e + 12);
  // Offset and size are added in 64 bits, so large values cannot wrap around the check.
  if (size == 0 || offset + size > n) throw EInvalidGraphic(SInvalidIcon);
  TIconImage img;
  try {
    img = DecodeIconImage(p + offset, size_t(size));
  } catch (const EImageCodecError&) {
    throw EInvalidGraphic(SInvalidIcon);
  }
  // fIcon is TRUE and the hotspot is 0,0. CreateIconIndirect copies the bitmaps, so the local ones
  // are deleted straight away.
  ICONINFO ii{TRUE, 0, 0, img.Mask, img.Color};
  HICON icon = CreateIconIndirect(&ii);
  DeleteObject(img.Mask);
  DeleteObject(img.Color);
  if (!icon) throw EInvalidGraphic(SInvalidIcon);
  // State changes only after a successful decode. The whole file is kept, so SaveToStream writes
  // it back byte for byte with every image it contains.
  Reset();
  FHandle = icon;
  FData = std::move(data);
  FWidth = img.Width;
  FHeight = img.Height;
  Changed(this);
}

void TIcon::SaveToStream(TStream* Stream) {
  if (!FData.empty()) {
    Stream->WriteBuffer(FData.data(), static_cast<Integer>(FData.size()));
    return;
  }
  // Without raw bytes, the file is built from the handle as a single 32-bit image.
  if (!FHandle) return;
  // One 32-bit image with its mask, made from the handle.
  ICONINFO ii{};
  if (!GetIconInfo(FHandle, &ii)) throw EInvalidGraphic(SInvalidIcon);
  int w = FWidth, h = FHeight;
  std::vector<Byte> xorBits(size_t(w) * size_t(h) * 4, 0);
  size_t andStride = size_t(((w + 31) / 32) * 4);
  std::vector<Byte> andBits(andStride * size_t(h), 0);
  BITMAPINFO bi{};
  bi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  bi.bmiHeader.biWidth = w;
  bi.bmiHeader.biHeight = h;
  bi.bmiHeader.biPlanes = 1;
  bi.bmiHeader.biBitCount = 32;
  // Both bitmaps are read bottom-up. A monochrome icon has no colour bitmap, which leaves its
  // pixel bytes at zero.
  if (ii.hbmColor) GetDIBits(nullptr, ii.hbmColor, 0, UINT(h), xorBits.data(), &bi, DIB_RGB_COLORS);
  std::vector<uint8_t> mi(sizeof(BITMAPINFOHEADER) + 2 * sizeof(RGBQUAD), 0);
  auto* mbi = reinterpret_cast<BITMAPINFO*>(mi.data());
  mbi->bmiHeader = bi.bmiHeader;
  mbi->bmiHeader.biBitCount = 1;
  GetDIBits(nullptr, ii.hbmMask, 0, UINT(h), andBits.data(), mbi, DIB_RGB_COLORS);
  DeleteObject(ii.hbmMask);
  if (ii.hbmColor) DeleteObject(ii.hbmColor);
  std::vector<Byte> out;
  // Layout: a 6-byte header and one 16-byte directory entry, so the image starts at offset 22;
  // then a 40-byte header with doubled height, the pixels, and the mask. Example for 32 x 32:
  // 4,096 pixel bytes and 128 mask bytes give an imageSize of 4,264.
  uint32_t imageSize = uint32_t(40 + xorBits.size() + andBits.size());
  Put16(out, 0);
  Put16(out, 1);
  Put16(out, 1);
  // Directory sizes of 256 and above are written as 0.
  out.push_back(Byte(w >= 256 ? 0 : w));
  out.push_back(Byte(h >= 256 ? 0 : h));
  out.push_back(0);
  out.push_back(0);
  Put16(out, 1);
  Put16(out, 32);
  Put32(out, imageSize);
  Put32(out, 22);
  Put32(out, 40);
  Put32(out, uint32_t(w));
  Put32(out, uint32_t(h * 2));
  Put16(out, 1);
  Put16(out, 32);
  // The six remaining header fields, from compression through the count of important colours, are
  // zero.
  for (int i = 0; i < 6; ++i) Put32(out, 0);
  out.insert(out.end(), xorBits.begin(), xorBits.end());
  out.insert(out.end(), andBits.begin(), andBits.end());
  Stream->WriteBuffer(out.data(), static_cast<Integer>(out.size()));
}

// --- TMetafile ----------------------------------------------------------------------------------------------

CL_IMPLEMENT_CLASS(TMetafile)

void TMetafile::Clear() {
  FData.clear();
  FWidth = FHeight = 0;
  Changed(this);
}

// Sets only the reported size; the stored bytes are not touched.
void TMetafile::DoSetWidth(Integer Value) {
  if (Value == FWidth) return;
  FWidth = Value;
  Changed(this);
}

void TMetafile::DoSetHeight(Integer Value) {
  if (Value == FHeight) return;
  FHeight = Value;
  Changed(this);
}

// Copies the raw bytes, the size and the enhanced flag.
void TMetafile::Assign(TPersistent* Source) {
  if (!Source) {
    Clear();
    return;
  }
  if (Is<TMetafile>(Source)) {
    auto* m = static_cast<TMetafile*>(Source);
    FData = m->FData;
    FWidth = m->FWidth;
    FHeight = m->FHeight;
    FEnhanced = m->FEnhanced;
    Changed(this);
    return;
  }
  inherited::Assign(Source);
}

void TMetafile::LoadFromStream(TStream* Stream) {
  std::vector<Byte> data = ReadRest(Stream);
  const Byte* p = data.data();
  size_t n = data.size();
  // An enhanced metafile is recognised by its first record's type and the signature at offset 40,
  // a placeable one by its leading key. Any other data throws and leaves the metafile as it was.
  if (n >= 88 && Le32(p) == 1 && Le32(p + 40) == 0x464D4520) {
    // Enhanced: the frame in hundredths of a millimetre.
    int32_t l = int32_t(Le32(p + 24)), t = int32_t(Le32(p + 28)), r = int32_t(Le32(p + 32)), b = int32_t(Le32(p + 36));
    // Example: a frame 2540 units wide, one inch, gives 96 pixels.
    FWidth = static_cast<Integer>((int64_t(r) - l) * 96 / 2540);
    FHeight = static_cast<Integer>((int64_t(b) - t) * 96 / 2540);
    FEnhanced = true;
  } else if (n >= 22 && Le32(p) == 0x9AC6CDD7u) {
    // A placeable metafile: the box in units of "inch" per inch.
    int l = int16_t(Le16(p + 6)), t = int16_t(Le16(p + 8)), r = int16_t(Le16(p + 10)), b = int16_t(Le16(p + 12));
    int inch = Le16(p + 14);
    if (inch == 0) throw EInvalidGraphic(SInvalidMetafile);
    // Example: with inch 1440, a box 2880 units wide gives 2880 * 96 / 1440 = 192 pixels.
    FWidth = (r - l) * 96 / inch;
    FHeight = (b - t) * 96 / inch;
    FEnhanced = false;
  } else {
    throw EInvalidGraphic(SInvalidMetafile);
  }
  FData = std::move(data);
  Changed(this);
}

// Writes the loaded bytes unchanged; an empty metafile writes nothing.
void TMetafile::SaveToStream(TStream* Stream) {
  if (!FData.empty()) Stream->WriteBuffer(FData.data(), static_cast<Integer>(FData.size()));
}

// --- TPicture -------------------------------------------------------------------------------------------------

CL_IMPLEMENT_CLASS(TPicture)

void TPicture::Create() {}

// The picture owns its graphic and frees it with itself.
void TPicture::Destroy() {
  FreeAndNil(FGraphic);
  inherited::Destroy();
}

void TPicture::Changed(TObject*) {
  if (Assigned(FOnChange)) FOnChange(this);
}

// Stores a copy rather than Value: a new instance of Value's class is assigned from it, and the
// old graphic is freed only once that succeeds. A null Value clears the picture. The graphic's
// OnChange is routed to the picture's.
void TPicture::SetGraphic(TGraphic* Value) {
  if (Value == FGraphic && Value) return;
  TGraphic* graphic = nullptr;
  if (Value) {
    graphic = CreateFrom(Value->ClassType(), &TGraphic::Create);
    try {
      graphic->Assign(Value);
    } catch (...) {
      Free(graphic);
      throw;
    }
  }
  Free(FGraphic);
  FGraphic = graphic;
  if (FGraphic) FGraphic->SetOnChange(TNotifyEvent(this, &TPicture::Changed));
  Changed(this);
}

// Keeps the current graphic if it already is a GraphicType; otherwise its contents are discarded
// for an empty GraphicType instance. Bitmap, Icon and Metafile go through this, so asking for the
// wrong kind clears the picture.
void TPicture::ForceType(TGraphicClass GraphicType) {
  if (FGraphic && FGraphic->InheritsFrom(GraphicType)) return;
  FreeAndNil(FGraphic);
  FGraphic = CreateFrom(GraphicType, &TGraphic::Create);
  FGraphic->SetOnChange(TNotifyEvent(this, &TPicture::Changed));
  Changed(this);
}

TBitmap* TPicture::Bitmap() {
  ForceType(ClassOf<TBitmap>());
  return static_cast<TBitmap*>(FGraphic);
}

TIcon* TPicture::Icon() {
  ForceType(ClassOf<TIcon>());
  return static_cast<TIcon*>(FGraphic);
}

TMetafile* TPicture::Metafile() {
  ForceType(ClassOf<TMetafile>());
  return static_cast<TMetafile*>(FGraphic);
}

void TPicture::Assign(TPersistent* Source) {
  if (!Source) SetGraphic(nullptr);
  else if (Is<TPicture>(Source)) SetGraphic(static_cast<TPicture*>(Source)->Graphic());
  else if (Is<TGraphic>(Source)) SetGraphic(static_cast<TGraphic*>(Source));
  else inherited::Assign(Source);
}

// Hands the graphic to Dest when it is of Dest's class or a descendant of it, so a picture holding
// a bitmap can be assigned straight to a TBitmap.
void TPicture::AssignTo(TPersistent* Dest) {
  if (FGraphic && Dest && FGraphic->InheritsFrom(Dest->ClassType())) Dest->Assign(FGraphic);
  else inherited::AssignTo(Dest);
}

// The class comes from the extension. Loading goes into a new graphic, so a failed load leaves the
// current one in place.
void TPicture::LoadFromFile(const String& Filename) {
  String ext = ExtensionOf(Filename);
  TGraphicClass cls = FindExtension(ext);
  if (!cls) throw EInvalidGraphic(u"Unknown picture file extension (." + ext + u")");
  TGraphic* graphic = CreateFrom(cls, &TGraphic::Create);
  try {
    graphic->LoadFromFile(Filename);
  } catch (...) {
    Free(graphic);
    throw;
  }
  Free(FGraphic);
  FGraphic = graphic;
  FGraphic->SetOnChange(TNotifyEvent(this, &TPicture::Changed));
  Changed(this);
}

void TPicture::SaveToFile(const String& Filename) {
  if (FGraphic) FGraphic->SaveToFile(Filename);
}

// Extensions are stored lower-case and appended. Because lookups search from the end, a new
// registration for an existing extension takes priority.
void TPicture::RegisterFileFormat(const String& AExtension, const String& ADescription,
                                  TGraphicClass AGraphicClass) const {
  if (!AGraphicClass) return;
  TFileFormats& f = FileFormats();
  std::lock_guard<std::mutex> g(f.Lock);
  f.List.push_back({LowerCase(AExtension), ADescription, AGraphicClass});
}

// Removes every entry whose class is AClass or a descendant of it, built-ins included.
void TPicture::UnregisterGraphicClass(TGraphicClass AClass) const {
  if (!AClass) return;
  TFileFormats& f = FileFormats();
  std::lock_guard<std::mutex> g(f.Lock);
  std::erase_if(f.List, [&](const TFileFormat& e) { return e.GraphicClass.Class()->InheritsFrom(AClass); });
}

// A case-insensitive lookup by class name, newest first, used when reading the Data property.
TGraphicClass TPicture::GetGraphicClass(const String& AClassName) const {
  TFileFormats& f = FileFormats();
  std::lock_guard<std::mutex> g(f.Lock);
  for (size_t i = f.List.size(); i-- > 0;)
    if (SameText(f.List[i].GraphicClass.Class()->ClassName(), AClassName)) return f.List[i].GraphicClass;
  return nullptr;
}

TGraphicClass TPicture::FindExtension(const String& AExtension) const {
  TFileFormats& f = FileFormats();
  std::lock_guard<std::mutex> g(f.Lock);
  for (size_t i = f.List.size(); i-- > 0;)
    if (SameText(f.List[i].Extension, AExtension)) return f.List[i].GraphicClass;
  return nullptr;
}

// Data format: a length byte, that many ASCII bytes of class name, then the graphic's own
// ReadData. An unknown or empty name leaves the picture empty, and nothing more is read.
void TPicture::ReadData(TStream* Stream) {
  Byte len = 0;
  Stream->ReadBuffer(&len, 1);
  std::string name(len, '\0');
  if (len) Stream->ReadBuffer(name.data(), len);
  String className(name.begin(), name.end());
  TGraphicClass cls = GetGraphicClass(className);
  TGraphic* graphic = nullptr;
  if (cls) {
    graphic = CreateFrom(cls, &TGraphic::Create);
    try {
      graphic->ReadData(Stream);
    } catch (...) {
      Free(graphic);
      throw;
    }
  }
  Free(FGraphic);
  FGraphic = graphic;
  if (FGraphic) FGraphic->SetOnChange(TNotifyEvent(this, &TPicture::Changed));
  Changed(this);
}

void TPicture::WriteData(TStream* Stream) {
  String name = FGraphic ? FGraphic->ClassName() : String();
  std::string bytes(name.begin(), name.end());  // class names are ASCII identifiers
  // Names longer than 255 bytes are cut to fit the length byte; an empty picture writes a single
  // zero byte.
  Byte len = static_cast<Byte>(std::min<size_t>(bytes.size(), 255));
  Stream->WriteBuffer(&len, 1);
  if (len) Stream->WriteBuffer(bytes.data(), len);
  if (FGraphic) FGraphic->WriteData(Stream);
}

// With an ancestor picture, data is written unless both graphics are null, are the same object, or
// are Equal; an ancestor of any other kind always causes a write. Without an ancestor, only a
// non-empty picture is written.
void TPicture::DefineProperties(TFiler* Filer) {
  Boolean write;
  TPersistent* ancestor = Filer->Ancestor();
  if (ancestor) {
    write = true;
    if (Is<TPicture>(ancestor)) {
      TGraphic* other = static_cast<TPicture*>(ancestor)->Graphic();
      write = !(FGraphic == other || (FGraphic && other && FGraphic->Equals(other)));
    }
  } else {
    write = FGraphic != nullptr;
  }
  Filer->DefineBinaryProperty(u"Data", TStreamProc(this, &TPicture::ReadData), TStreamProc(this, &TPicture::WriteData),
                              write);
}

// The dialog filter string for GraphicClass and its descendants, as built by BuildFilterStrings.
String GraphicFilter(TGraphicClass GraphicClass) {
  String descriptions, filters;
  BuildFilterStrings(GraphicClass, descriptions, filters);
  return descriptions;
}

// Matches the exact class only, newest registration first, so TMetafile gives "emf". An
// unregistered class gives an empty string.
String GraphicExtension(TGraphicClass GraphicClass) {
  TFileFormats& f = FileFormats();
  std::lock_guard<std::mutex> g(f.Lock);
  for (size_t i = f.List.size(); i-- > 0;)
    if (f.List[i].GraphicClass == GraphicClass) return f.List[i].Extension;
  return String();
}

// Just the semicolon-separated masks, such as "*.bmp" for a class only TBitmap matches.
String GraphicFileMask(TGraphicClass GraphicClass) {
  String descriptions, filters;
  BuildFilterStrings(GraphicClass, descriptions, filters);
  return filters;
}

// --- Unit start-up ------------------------------------------------------------------------------------------

namespace {

// Builds the TColor and TFontCharset type info before any property uses it, and registers the
// seven graphics classes with RegisterClasses; shutdown unregisters the same seven.
void GraphicsStartup() {
  TypeInfoTColor();
  TypeInfoTFontCharset();
  RegisterClasses({TFont::StaticClass(), TPen::StaticClass(), TBrush::StaticClass(), TBitmap::StaticClass(),
                   TIcon::StaticClass(), TMetafile::StaticClass(), TPicture::StaticClass()});
}

void GraphicsShutdown() {
  UnRegisterClasses({TFont::StaticClass(), TPen::StaticClass(), TBrush::StaticClass(), TBitmap::StaticClass(),
                     TIcon::StaticClass(), TMetafile::StaticClass(), TPicture::StaticClass()});
}

}  // namespace

// Registers GraphicsStartup and GraphicsShutdown as the unit's start-up and shut-down steps.
CL_UNIT_STEPS(Graphics, &GraphicsStartup, &GraphicsShutdown);
