/*
 * Provides higher-level drawing on top of a VCL-style TCanvas and its GDI device context: regions,
 * clipping, solid and tiled fills, frames and edges, glyphs and alpha blending, aligned and
 * wrapped text, pies, and bitmap rotation. TvlRegion owns one HRGN. TvlCanvas forwards to the
 * wrapped FCanvas and keeps three stacks: saved DC states, copies of font, brush and pen, and
 * saved clip regions. Each stack must be popped in the reverse order of its pushes. TvlPaintCanvas
 * binds its canvas to an outside DC or TCanvas between BeginPaint and EndPaint. The screen and
 * paint canvases are shared objects made on first request and freed at unit shutdown; after
 * shutdown their getters return null.
 */
#include "lib/foundation/vlGraphics.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "lib/foundation/vlGeometry.h"
#include "platform/classes/ModuleInit.h"
#include "platform/rtl/Finally.h"
#include "platform/rtl/Numbers.h"
#include "platform/vcl/ImgList.h"
#include "platform/win/Gdi.h"
#include "platform/win/GdiText.h"
#include "platform/win/Windows.h"

using namespace win;

CL_IMPLEMENT_CLASS(TvlRegion)
CL_IMPLEMENT_CLASS(TvlCanvas)
CL_IMPLEMENT_CLASS(TScreenCanvas)
CL_IMPLEMENT_CLASS(TvlScreenCanvas)
CL_IMPLEMENT_CLASS(TvlPaintCanvas)

namespace {

// Shared screen canvas, made by the first call of vlGetScreenCanvas and freed in Shutdown.
TvlScreenCanvas* ScreenCanvas = nullptr;
TvlPaintCanvas* PaintCanvas = nullptr;
// While set, both getters return the current pointer and create nothing new. Startup clears it.
Boolean Finalizing = false;

void Startup() { Finalizing = false; }

void Shutdown() {
  // Set before the frees, so a getter called during or after them returns null instead of building
  // a canvas that nothing would free.
  Finalizing = true;
  FreeAndNil(ScreenCanvas);
  FreeAndNil(PaintCanvas);
}

// Side of the square region that stands for "no clip region". GetClipRgn returns something other
// than 1 when the DC has no clip region, and the code then uses this square instead.
constexpr Integer NoClipSize = 30000;

// Indexes by the ordinal of AOperation, so the enum order must match the array. Ordinal 0 is the
// copy used for roSet, followed by OR, DIFF and AND. Only ordinals 0 to 3 are valid.
int CombineMode(TvlRegionOperation AOperation) {
  static const int modes[] = {RGN_COPY, RGN_OR, RGN_DIFF, RGN_AND};
  return modes[AOperation];
}

// ColorToRGB turns system colour constants into their plain RGB value, which GDI needs.
COLORREF RGBOf(TColor AColor) { return static_cast<COLORREF>(ColorToRGB(AColor)); }

// A solid brush of the colour for the region calls (the canvas's brush for clDefault).
class TBrushFor {
 public:
  // For clDefault the canvas's brush handle is borrowed and never deleted. Any other colour gets a
  // new solid brush, which this object owns and deletes in its destructor.
  TBrushFor(TCanvas* ACanvas, TColor AColor) {
    if (AColor == clDefault) {
      FBrush = ACanvas->Brush()->Handle();
    } else {
      FBrush = CreateSolidBrush(RGBOf(AColor));
      FOwned = true;
    }
  }
  ~TBrushFor() {
    if (FOwned) DeleteObject(FBrush);
  }
  // Copying is deleted, so an owned brush is deleted exactly once.
  TBrushFor(const TBrushFor&) = delete;
  TBrushFor& operator=(const TBrushFor&) = delete;
  HBRUSH Handle() const { return FBrush; }

 private:
  HBRUSH FBrush{};
  bool FOwned{};
};

// The pixels of a bitmap as 32-bit words, top row first.
// The header of W x H pixels of 32 bits, top row first.
BITMAPINFO TopDown32(Integer W, Integer H) {
  BITMAPINFO bi{};
  bi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  bi.bmiHeader.biWidth = W;
  // A negative height asks GDI for top-down rows, so element y*W+x is pixel (x, y) counted from
  // the top.
  bi.bmiHeader.biHeight = -H;
  bi.bmiHeader.biPlanes = 1;
  bi.bmiHeader.biBitCount = 32;
  return bi;
}

std::vector<uint32_t> ReadPixels(TBitmap* ABitmap, Integer W, Integer H) {
  // W*H words, zero-filled. For a zero width or height the buffer is empty and the bitmap is not
  // touched.
  std::vector<uint32_t> pixels(size_t(W) * size_t(H));
  if (pixels.empty()) return pixels;
  BITMAPINFO bi = TopDown32(W, H);
  HDC dc = ABitmap->Canvas()->Handle();
  // Reads through the bitmap's own canvas DC, converting to 32 bits per pixel whatever the
  // bitmap's format.
  GetDIBits(dc, ABitmap->Handle(), 0, UINT(H), pixels.data(), &bi, DIB_RGB_COLORS);
  return pixels;
}

void WritePixels(TBitmap* ABitmap, const std::vector<uint32_t>& APixels, Integer W, Integer H) {
  if (APixels.empty()) return;
  BITMAPINFO bi = TopDown32(W, H);
  // The bitmap is released from its canvas DC first, because SetDIBits must not write to a bitmap
  // that is selected into a DC.
  ABitmap->FreeContext();
  SetDIBits(nullptr, ABitmap->Handle(), 0, UINT(H), APixels.data(), &bi, DIB_RGB_COLORS);
  // Flags the bitmap as changed after its bits were replaced behind its back.
  ABitmap->SetModified(true);
}

// The text without its accelerator prefixes ("&x" is x, "&&" is "&").
String RemovePrefix(const String& AText) {
  String result;
  result.reserve(AText.size());
  for (size_t i = 0; i < AText.size(); ++i) {
    // An '&' is dropped and the character after it is copied whatever it is. A final lone '&' has
    // no follower and is kept. For example, "&File" gives "File" and "a&&b" gives "a&b".
    if (AText[i] == u'&' && i + 1 < AText.size()) ++i;
    result += AText[i];
  }
  return result;
}

// Floor division for tile indexes left of or above the origin.
Integer FloorDiv(Integer A, Integer B) {
  Integer q = A / B;
  // C++ division truncates toward zero, so q is lowered by one when there is a remainder and the
  // signs differ. Example: -5 / 32 truncates to 0, but the tile holding x = -5 is tile -1, which
  // starts at -32.
  if ((A % B != 0) && ((A < 0) != (B < 0))) --q;
  return q;
}

}  // namespace

CL_UNIT_STEPS(vlGraphics, &Startup, &Shutdown);

// --- TvlRegion -----------------------------------------------------------------------------

void TvlRegion::Create(HRGN AHandle) {
  inherited::Create();
  // The region adopts AHandle, and Destroy deletes it.
  FHandle = AHandle;
}

void TvlRegion::Create(const TRect& ABounds) {
  inherited::Create();
  FHandle = CreateRectRgnIndirect(&ABounds);
}

// The default region is the empty rectangle 0,0,0,0, which IsEmpty reports as empty.
void TvlRegion::Create() { Create(0, 0, 0, 0); }

void TvlRegion::Create(Integer ALeft, Integer ATop, Integer ARight, Integer ABottom) {
  Create(Rect(ALeft, ATop, ARight, ABottom));
}

void TvlRegion::CreateRoundCorners(const TRect& ABounds, Integer AWidthEllipse, Integer AHeightEllipse) {
  CreateRoundCorners(ABounds.Left, ABounds.Top, ABounds.Right, ABounds.Bottom, AWidthEllipse, AHeightEllipse);
}

void TvlRegion::CreateRoundCorners(Integer ALeft, Integer ATop, Integer ARight, Integer ABottom,
                                   Integer AWidthEllipse, Integer AHeightEllipse) {
  inherited::Create();
  FHandle = CreateRoundRectRgn(ALeft + 1, ATop + 1, ARight, ABottom, AWidthEllipse, AHeightEllipse);
}

void TvlRegion::Destroy() {
  if (FHandle) DeleteObject(FHandle);
  // Nulled after deletion, so the handle is never deleted twice.
  FHandle = nullptr;
  inherited::Destroy();
}

void TvlRegion::Combine(TvlRegion* ARegion, TvlRegionOperation AOperation, Boolean ADestroyRegion) {
  // A null ARegion leaves this region unchanged, and nothing is freed even when ADestroyRegion is
  // set.
  if (!ARegion) return;
  // roSet copies ARegion's shape. The other operations combine this region with ARegion in place.
  if (AOperation == roSet)
    CombineRgn(FHandle, ARegion->Handle(), nullptr, RGN_COPY);
  else
    CombineRgn(FHandle, FHandle, ARegion->Handle(), CombineMode(AOperation));
  if (ADestroyRegion) Free(ARegion);
}

Boolean TvlRegion::IsEqual(TvlRegion* ARegion) {
  if (!ARegion) return false;
  // Two empty regions count as equal before EqualRgn compares their shapes.
  return (IsEmpty() && ARegion->IsEmpty()) || EqualRgn(FHandle, ARegion->Handle());
}

// Unlike the object overload, this one has no null or emptiness check.
Boolean TvlRegion::IsEqual(HRGN ARegion) { return EqualRgn(FHandle, ARegion); }

void TvlRegion::Offset(Integer ADeltaX, Integer ADeltaY) { OffsetRgn(FHandle, ADeltaX, ADeltaY); }

Boolean TvlRegion::PtInRegion(Integer X, Integer Y) { return win::PtInRegion(FHandle, X, Y); }

Boolean TvlRegion::RectInRegion(const TRect& R) { return win::RectInRegion(FHandle, &R); }

Boolean TvlRegion::RectInRegion(Integer ALeft, Integer ATop, Integer ARight, Integer ABottom) {
  return RectInRegion(Rect(ALeft, ATop, ARight, ABottom));
}

TRect TvlRegion::BoundsRect() {
  TRect r{};
  // An empty region reports the zero rectangle rather than whatever GetRgnBox wrote.
  if (GetRgnBox(FHandle, &r) == NULLREGION) r = TRect{};
  return r;
}

Boolean TvlRegion::IsEmpty() {
  TRect r{};
  // Only a NULLREGION result counts as empty; a failed GetRgnBox (0) does not.
  return GetRgnBox(FHandle, &r) == NULLREGION;
}

// --- Text flags ------------------------------------------------------------------------------

Cardinal vlTextFlagsToDrawTextFlags(Integer AFlags) {
  // Maps each vl flag to its DrawText flag. Left and top alignment need no mapping because DT_LEFT
  // and DT_TOP are zero.
  Cardinal result = 0;
  if (AFlags & vlAlignRight) result |= DT_RIGHT;
  if (AFlags & vlAlignHCenter) result |= DT_CENTER;
  if (AFlags & vlAlignBottom) result |= DT_BOTTOM;
  if (AFlags & vlAlignVCenter) result |= DT_VCENTER;
  if (AFlags & vlSingleLine) result |= DT_SINGLELINE;
  if (AFlags & vlDontClip) result |= DT_NOCLIP;
  if (AFlags & vlExpandTabs) result |= DT_EXPANDTABS;
  // DrawText handles '&' prefixes unless told not to, so the flag is inverted: leaving out
  // vlShowPrefix sets DT_NOPREFIX.
  if (!(AFlags & vlShowPrefix)) result |= DT_NOPREFIX;
  if (AFlags & vlWordBreak) {
    result |= DT_WORDBREAK;
    // With word break on and characters allowed to break, DT_EDITCONTROL lets a word longer than
    // the line break mid-word. vlNoFullWidthCharBreak only counts when vlDontBreakChars is set.
    if (!(AFlags & vlDontBreakChars))
      result |= DT_EDITCONTROL;
    else if (AFlags & vlNoFullWidthCharBreak)
      result |= DT_NOFULLWIDTHCHARBREAK;
  }
  if (AFlags & vlShowEndEllipsis) result |= DT_END_ELLIPSIS;
  if (AFlags & vlCalcRect) result |= DT_CALCRECT;
  if (AFlags & vlShowPathEllipsis) result |= DT_PATH_ELLIPSIS;
  return result;
}

// --- TvlCanvas: properties and state stacks ----------------------------------------------------

void TvlCanvas::Create(TCanvas* ACanvas) {
  inherited::Create();
  // The canvas is wrapped, not owned: Destroy does not free it, and subclasses that create one
  // free it themselves.
  FCanvas = ACanvas;
}

void TvlCanvas::Destroy() {
  // Frees the regions and the font, brush and pen copies that the stacks own. Entries still on
  // FSavedDCs are dropped without restoring.
  for (TvlRegion* r : FSavedRegions) Free(r);
  FSavedRegions.clear();
  for (TvlRegion* r : FSpareRegions) Free(r);
  FSpareRegions.clear();
  for (TvlCanvasState& s : FSavedStates) {
    Free(s.Font);
    Free(s.Brush);
    Free(s.Pen);
  }
  FSavedStates.clear();
  inherited::Destroy();
}

TPoint TvlCanvas::WindowOrg() {
  TPoint p{};
  GetWindowOrgEx(Handle(), &p);
  return p;
}

void TvlCanvas::SetWindowOrg(const TPoint& Value) { SetWindowOrgEx(Handle(), Value.X, Value.Y, nullptr); }

TPoint TvlCanvas::ViewportOrg() {
  TPoint p{};
  GetViewportOrgEx(Handle(), &p);
  return p;
}

void TvlCanvas::SetViewportOrg(const TPoint& Value) { SetViewportOrgEx(Handle(), Value.X, Value.Y, nullptr); }

TPoint TvlCanvas::DCOrigin() {
  TPoint w = WindowOrg(), v = ViewportOrg();
  // The device point where logical (0,0) lies. Example: window origin (10,0) and viewport origin
  // (0,5) give (-10,5).
  return TPoint{v.X - w.X, v.Y - w.Y};
}

void TvlCanvas::SaveDC() {
  // The canvas stays locked until the matching RestoreDC unlocks it. The DC is stored with
  // SaveDC's index so that exact DC is restored even if the canvas's handle changed in between.
  FCanvas->Lock();
  HDC dc = FCanvas->Handle();
  FSavedDCs.push_back(TvlDCState{dc, win::SaveDC(dc)});
}

void TvlCanvas::RestoreDC() {
  // An unmatched RestoreDC does nothing.
  if (FSavedDCs.empty()) return;
  TvlDCState s = FSavedDCs.back();
  FSavedDCs.pop_back();
  // The saved DC is put back on the canvas before its state is restored.
  FCanvas->SetHandle(s.Handle);
  win::RestoreDC(s.Handle, s.State);
  // The DC holds the objects of the saved state again: the canvas selects
  // its own ones anew on its next use.
  FCanvas->Refresh();
  FCanvas->Unlock();
}

// Copies the DC's selected font, brush, pen, text colour and ROP2 into the canvas's objects,
// building each font, brush and pen anew from the DC object's description. When AKeepPending is
// false, every object is read from the DC.
void TvlCanvas::TakeObjectsFrom(HDC ADC, Boolean AKeepPending) {
  TCanvasStates state = FCanvas->State();
  // Whether the DC's object of that kind already is the canvas's own, or a
  // placeholder for an object the canvas has yet to select.
  auto keep = [&](TCanvasState AFlag, int AStock, UINT AType, HGDIOBJ AOwn) {
    if (!AKeepPending) return false;
    HGDIOBJ current = GetCurrentObject(ADC, AType);
    // If the canvas's object is marked valid, it is kept only while the DC still holds that very
    // handle. If it is not yet valid, it is kept only while the DC holds the stock object passed
    // below (SYSTEM_FONT, HOLLOW_BRUSH or BLACK_PEN).
    return state.Contains(AFlag) ? current == AOwn : current == GetStockObject(AStock);
  };
  auto own = [&](TCanvasState AFlag, auto* AObject) -> HGDIOBJ {
    return state.Contains(AFlag) ? static_cast<HGDIOBJ>(AObject->Handle()) : nullptr;
  };
  // The text colour and the mix are DC settings: taken unless the canvas
  // has yet to set its own.
  const Boolean fontSet = !AKeepPending || state.Contains(csFontValid);
  const Boolean penSet = !AKeepPending || state.Contains(csPenValid);
  // The text colour and ROP2 are read once, before any font, brush or pen handle is replaced.
  const TColor textColor = static_cast<TColor>(GetTextColor(ADC));
  const TPenMode penMode = ROP2ToPenMode(GetROP2(ADC));
  if (!keep(csFontValid, SYSTEM_FONT, OBJ_FONT, own(csFontValid, FCanvas->Font()))) {
    LOGFONTW lf{};
    // GetObjectW returns the number of bytes written. Only a full LOGFONTW is accepted; otherwise
    // the canvas font is left as it was.
    if (GetObjectW(GetCurrentObject(ADC, OBJ_FONT), sizeof(lf), &lf) == sizeof(lf))
      FCanvas->Font()->SetHandle(CreateFontIndirectW(&lf));
  }
  if (fontSet) FCanvas->Font()->SetColor(textColor);
  if (!keep(csBrushValid, HOLLOW_BRUSH, OBJ_BRUSH, own(csBrushValid, FCanvas->Brush()))) {
    LOGBRUSH lb{};
    if (GetObjectW(GetCurrentObject(ADC, OBJ_BRUSH), sizeof(lb), &lb) == sizeof(lb)) {
      TBrushStyle style = bsSolid;
      // BS_NULL becomes bsClear. The hatch indices up to HS_DIAGCROSS map by their offset from
      // bsHorizontal, so TBrushStyle must list the hatches in GDI's order. Any other style becomes
      // bsSolid.
      if (lb.lbStyle == BS_NULL)
        style = bsClear;
      else if (lb.lbStyle == BS_HATCHED && lb.lbHatch <= HS_DIAGCROSS)
        style = static_cast<TBrushStyle>(bsHorizontal + lb.lbHatch);
      TBrush* brush = FCanvas->Brush();
      brush->SetHandle(CreateBrushIndirect(&lb));
      brush->SetColor(static_cast<TColor>(lb.lbColor));
      brush->SetStyle(style);
    }
  }
  if (!keep(csPenValid, BLACK_PEN, OBJ_PEN, own(csPenValid, FCanvas->Pen()))) {
    LOGPEN lp{};
    if (GetObjectW(GetCurrentObject(ADC, OBJ_PEN), sizeof(lp), &lp) == sizeof(lp)) {
      TPen* pen = FCanvas->Pen();
      pen->SetHandle(CreatePenIndirect(&lp));
      pen->SetColor(static_cast<TColor>(lp.lopnColor));
      // Pen styles beyond PS_INSIDEFRAME fall back to psSolid. The width comes from lopnWidth.x
      // only.
      pen->SetStyle(lp.lopnStyle <= PS_INSIDEFRAME ? static_cast<TPenStyle>(lp.lopnStyle) : psSolid);
      pen->SetWidth(lp.lopnWidth.x);
    }
  }
  if (penSet) FCanvas->Pen()->SetMode(penMode);
}

void TvlCanvas::SaveState() {
  // The canvas objects are first synced with the DC, then the DC is saved, then copies are taken.
  // The copies belong to FSavedStates until RestoreState or Destroy frees them.
  TakeObjectsFrom(FCanvas->Handle(), true);
  SaveDC();
  TvlCanvasState s;
  s.Font = New<TFont>();
  s.Font->Assign(FCanvas->Font());
  s.Brush = New<TBrush>();
  s.Brush->Assign(FCanvas->Brush());
  s.Pen = New<TPen>();
  s.Pen->Assign(FCanvas->Pen());
  FSavedStates.push_back(s);
}

void TvlCanvas::RestoreState() {
  // Pairs with SaveState. Because both this and DrawImage go through SaveDC and RestoreDC on the
  // shared FSavedDCs stack, nested calls of either kind must unwind in reverse order.
  if (FSavedStates.empty()) return;
  TvlCanvasState s = FSavedStates.back();
  FSavedStates.pop_back();
  {
    // The copies are freed even if an Assign throws.
    Finally release([&] {
      Free(s.Font);
      Free(s.Brush);
      Free(s.Pen);
    });
    FCanvas->Font()->Assign(s.Font);
    FCanvas->Brush()->Assign(s.Brush);
    FCanvas->Pen()->Assign(s.Pen);
  }
  // The DC is restored last, after the canvas objects have taken back their saved values.
  RestoreDC();
}

// What GetClipRegion and SetClipRegion do, on a region object reused from
// the last restore instead of one made and freed each time.
void TvlCanvas::SaveClipRegion() {
  // The first save allocates a region through GetClipRegion. Later saves reuse one that
  // RestoreClipRegion put into FSpareRegions.
  if (FSpareRegions.empty()) {
    FSavedRegions.push_back(GetClipRegion());
    return;
  }
  TvlRegion* r = FSpareRegions.back();
  FSpareRegions.pop_back();
  FSavedRegions.push_back(r);
  if (GetClipRgn(Handle(), r->Handle()) != 1) SetRectRgn(r->Handle(), 0, 0, NoClipSize, NoClipSize);
  const TPoint o = DCOrigin();
  // As in GetClipRegion with the origin considered, the saved region is stored in logical
  // coordinates.
  if (o.X != 0 || o.Y != 0) r->Offset(-o.X, -o.Y);
}

void TvlCanvas::RestoreClipRegion() {
  if (FSavedRegions.empty()) return;
  TvlRegion* r = FSavedRegions.back();
  FSavedRegions.pop_back();
  // The region moves to the spare pool while it is still about to be selected. Because
  // SelectClipRgn copies the region, the object can be reused, and the next save overwrites its
  // shape.
  FSpareRegions.push_back(r);
  const TPoint o = DCOrigin();
  // Shifts back to device coordinates before selecting.
  if (o.X != 0 || o.Y != 0) r->Offset(o);
  SelectClipRgn(Handle(), r->Handle());
}

// --- Clipping ----------------------------------------------------------------------------------

TvlRegion* TvlCanvas::GetClipRegion(Boolean AConsiderOrigin) {
  // The caller owns and must free the returned region.
  TvlRegion* result = New<TvlRegion>();
  if (GetClipRgn(Handle(), result->Handle()) != 1) SetRectRgn(result->Handle(), 0, 0, NoClipSize, NoClipSize);
  if (AConsiderOrigin) {
    TPoint o = DCOrigin();
    // Subtracts the DC origin, turning GetClipRgn's device coordinates into logical ones.
    result->Offset(-o.X, -o.Y);
  }
  return result;
}

void TvlCanvas::SetClipRegion(TvlRegion* ARegion, TvlRegionOperation AOperation, Boolean AConsiderOrigin,
                              Boolean ADestroyRegion) {
  // For any operation other than roSet, the current clip is fetched and combined with ARegion.
  // Combine frees ARegion when ADestroyRegion is set. The result is then selected through the
  // roSet branch and freed. A null ARegion here leaves the clip unchanged.
  if (AOperation != roSet) {
    TvlRegion* clip = GetClipRegion(AConsiderOrigin);
    clip->Combine(ARegion, AOperation, ADestroyRegion);
    SetClipRegion(clip, roSet, AConsiderOrigin, true);
    return;
  }
  TPoint o{};
  // With roSet, ARegion must be non-null. It is moved to device coordinates for SelectClipRgn.
  if (AConsiderOrigin) {
    o = DCOrigin();
    ARegion->Offset(o);
  }
  SelectClipRgn(Handle(), ARegion->Handle());
  // A kept region is shifted back, so the caller sees it unchanged.
  if (ADestroyRegion)
    Free(ARegion);
  else if (AConsiderOrigin)
    ARegion->Offset(-o.X, -o.Y);
}

void TvlCanvas::ExcludeClipRect(const TRect& R) { win::ExcludeClipRect(Handle(), R.Left, R.Top, R.Right, R.Bottom); }

void TvlCanvas::IntersectClipRect(const TRect& R) {
  win::IntersectClipRect(Handle(), R.Left, R.Top, R.Right, R.Bottom);
}

Boolean TvlCanvas::RectVisible(const TRect& R) { return win::RectVisible(Handle(), &R); }

Boolean TvlCanvas::RectFullyVisible(const TRect& R) {
  // Intersects the clip with R; R is fully visible only if the result equals R. Example: clip
  // 0,0-100,100 and R 90,90-110,110 intersect to 90,90-100,100, so the answer is false.
  TvlRegion* clip = GetClipRegion();
  TvlRegion* rect = New<TvlRegion>(R);
  Finally release([&] {
    Free(clip);
    Free(rect);
  });
  clip->Combine(rect, roIntersect, false);
  return clip->IsEqual(rect);
}

// --- Fills and frames -----------------------------------------------------------------------

void TvlCanvas::FillRect(const TRect& R, TColor AColor) {
  // clNone draws nothing. clDefault keeps the brush's current colour.
  if (AColor == clNone) return;
  if (AColor != clDefault) SetBrushColor(AColor);
  FCanvas->FillRect(R);
}

void TvlCanvas::FillRect(const TRect& R, TBitmap* ABitmap, Boolean AExcludeRect) {
  if (vlIsRectEmpty(R)) return;
  // Tiles are anchored at logical (0,0), not at R, so neighbouring fills line up. A bitmap that is
  // null or empty falls back to a plain brush fill.
  if (ABitmap && !ABitmap->Empty()) {
    const Integer w = ABitmap->Width(), h = ABitmap->Height();
    HDC dest = Handle(), src = ABitmap->Canvas()->Handle();
    // Tile indexes run from the floor of R's start while the tile start lies before R's end. Int64
    // keeps index times size from overflowing. Example: R.Left -5 and w 32 give col -1, so the
    // tile spans -32..0, the part drawn is -5..0, and the source x is 27.
    for (Integer row = FloorDiv(R.Top, h); row * Int64(h) < R.Bottom; ++row)
      for (Integer col = FloorDiv(R.Left, w); col * Int64(w) < R.Right; ++col) {
        TRect tile = Bounds(col * w, row * h, w, h), part{};
        if (!win::IntersectRect(&part, &tile, &R)) continue;
        BitBlt(dest, part.Left, part.Top, part.Width(), part.Height(), src, part.Left - tile.Left,
               part.Top - tile.Top, SRCCOPY);
      }
  } else {
    FCanvas->FillRect(R);
  }
  // Removes R from the clip region, so later drawing leaves the filled area alone.
  if (AExcludeRect) SetClipRegion(New<TvlRegion>(R), roSubtract);
}

void TvlCanvas::FillRect(const TRect& R, const TvlViewParams& AParams, TvlBorders ABorders, TColor ABorderColor,
                         Integer ALineWidth, Boolean AExcludeRect) {
  TRect r = R;
  if (!ABorders.Empty()) {
    // The frame is drawn on the full R, and then the interior shrinks by the line width on each
    // side that has a border.
    FrameRect(R, ABorderColor, ALineWidth, ABorders, AExcludeRect);
    if (ABorders.Contains(bLeft)) r.Left += ALineWidth;
    if (ABorders.Contains(bTop)) r.Top += ALineWidth;
    if (ABorders.Contains(bRight)) r.Right -= ALineWidth;
    if (ABorders.Contains(bBottom)) r.Bottom -= ALineWidth;
  }
  if (AParams.Color == clNone) {
    // With clNone only the interior is excluded; FrameRect already excluded the frame strips when
    // AExcludeRect is set.
    if (AExcludeRect && !vlIsRectEmpty(r)) SetClipRegion(New<TvlRegion>(r), roSubtract);
    return;
  }
  // The colour goes onto the brush before the bitmap overload runs, because that overload uses the
  // brush when there is no bitmap.
  if (AParams.Color != clDefault) SetBrushColor(AParams.Color);
  FillRect(r, AParams.Bitmap, AExcludeRect);
}

void TvlCanvas::FrameRect(const TRect& R, TColor AColor, Integer ALineWidth, TvlBorders ABorders,
                          Boolean AExcludeFrame) {
  // An empty rectangle or a width of zero or less draws and excludes nothing.
  if (vlIsRectEmpty(R) || ALineWidth <= 0) return;
  if (AColor != clDefault && AColor != clNone) SetBrushColor(AColor);
  const Integer w = ALineWidth;
  auto strip = [&](TvlBorder ABorder, const TRect& AStrip) {
    if (!ABorders.Contains(ABorder)) return;
    if (AColor != clNone) FCanvas->FillRect(AStrip);
    if (AExcludeFrame) ExcludeClipRect(AStrip);
  };
  // Each strip is clamped to R, so a line wider than R stays inside it. Example: R 3 wide and w 5
  // give a left strip covering all of R. Corners are covered by two strips.
  strip(bLeft, Rect(R.Left, R.Top, std::min(R.Left + w, R.Right), R.Bottom));
  strip(bRight, Rect(std::max(R.Right - w, R.Left), R.Top, R.Right, R.Bottom));
  strip(bTop, Rect(R.Left, R.Top, R.Right, std::min(R.Top + w, R.Bottom)));
  strip(bBottom, Rect(R.Left, std::max(R.Bottom - w, R.Top), R.Right, R.Bottom));
}

void TvlCanvas::DrawComplexFrame(const TRect& R, TColor ALeftTopColor, TColor ARightBottomColor,
                                 TvlBorders ABorders, Integer ABorderWidth) {
  // Strips are not clamped. Right and bottom are drawn last, so the top-right and bottom-left
  // corner pixels take ARightBottomColor, while the top-left corner keeps ALeftTopColor.
  const Integer w = ABorderWidth;
  if (ABorders.Contains(bLeft)) FillRect(Rect(R.Left, R.Top, R.Left + w, R.Bottom), ALeftTopColor);
  if (ABorders.Contains(bTop)) FillRect(Rect(R.Left, R.Top, R.Right, R.Top + w), ALeftTopColor);
  if (ABorders.Contains(bRight)) FillRect(Rect(R.Right - w, R.Top, R.Right, R.Bottom), ARightBottomColor);
  if (ABorders.Contains(bBottom)) FillRect(Rect(R.Left, R.Bottom - w, R.Right, R.Bottom), ARightBottomColor);
}

void TvlCanvas::DrawEdge(const TRect& R, Boolean ASunken, Boolean AOuter, TvlBorders ABorders) {
  static const TColor colors[2][2][2] = {
      // inner: raised, sunken
      {{clBtnHighlight, clBtnShadow}, {cl3DDkShadow, cl3DLight}},
      // outer: raised, sunken
      {{cl3DLight, cl3DDkShadow}, {clBtnShadow, clBtnHighlight}},
  };
  // Picks the colour pair by [outer][sunken]. The first colour goes to left and top, the second to
  // right and bottom, in a frame one pixel wide.
  const TColor* c = colors[AOuter ? 1 : 0][ASunken ? 1 : 0];
  DrawComplexFrame(R, c[0], c[1], ABorders, 1);
}

void TvlCanvas::DrawFocusRect(const TRect& R) {
  // Fixes the brush and font colours first, so the focus pattern does not depend on earlier
  // drawing. The focus rectangle is XORed, so drawing the same rectangle twice removes it.
  SetBrushColor(clWhite);
  FCanvas->Font()->SetColor(clBlack);
  FCanvas->DrawFocusRect(R);
}

void TvlCanvas::DrawDesignSelection(const TRect& ARect, Integer AWidth) {
  TRect r = ARect;
  // Draws AWidth nested focus rectangles, each one pixel inside the last.
  for (Integer i = 0; i < AWidth; ++i) {
    DrawFocusRect(r);
    InflateRect(&r, -1, -1);
  }
}

void TvlCanvas::InvertRect(const TRect& R) {
  // DSTINVERT ignores the source, so copying R onto itself inverts it. Afterwards the mode is set
  // to cmSrcCopy, not back to its earlier value.
  SetCopyMode(cmDstInvert);
  FCanvas->CopyRect(R, FCanvas, R);
  SetCopyMode(cmSrcCopy);
}

void TvlCanvas::InvertFrame(const TRect& R, Integer ABorderSize) {
  const Integer b = ABorderSize;
  // The top and bottom strips span only between the side strips, so no pixel is inverted twice,
  // which would undo it. Example: b 2 on 0,0-10,10 gives sides at x 0..2 and 8..10, and top and
  // bottom at x 2..8.
  InvertRect(Rect(R.Left, R.Top, R.Left + b, R.Bottom));
  InvertRect(Rect(R.Right - b, R.Top, R.Right, R.Bottom));
  InvertRect(Rect(R.Left + b, R.Top, R.Right - b, R.Top + b));
  InvertRect(Rect(R.Left + b, R.Bottom - b, R.Right - b, R.Bottom));
}

void TvlCanvas::FillRegion(TvlRegion* ARegion, TColor AColor) { FillRegion(ARegion->Handle(), AColor); }

void TvlCanvas::FillRegion(HRGN ARegion, TColor AColor) {
  if (AColor == clNone) return;
  // TBrushFor borrows the canvas brush for clDefault and makes a temporary solid brush otherwise.
  TBrushFor brush(FCanvas, AColor);
  FillRgn(Handle(), ARegion, brush.Handle());
}

void TvlCanvas::FrameRegion(TvlRegion* ARegion, TColor AColor, Integer ABorderWidth, Integer ABorderHeight) {
  FrameRegion(ARegion->Handle(), AColor, ABorderWidth, ABorderHeight);
}

void TvlCanvas::FrameRegion(HRGN ARegion, TColor AColor, Integer ABorderWidth, Integer ABorderHeight) {
  if (AColor == clNone) return;
  TBrushFor brush(FCanvas, AColor);
  FrameRgn(Handle(), ARegion, brush.Handle(), ABorderWidth, ABorderHeight);
}

void TvlCanvas::DrawRegion(TvlRegion* ARegion, TColor AContentColor, TColor ABorderColor, Integer ABorderWidth,
                           Integer ABorderHeight) {
  DrawRegion(ARegion->Handle(), AContentColor, ABorderColor, ABorderWidth, ABorderHeight);
}

void TvlCanvas::DrawRegion(HRGN ARegion, TColor AContentColor, TColor ABorderColor, Integer ABorderWidth,
                           Integer ABorderHeight) {
  // The fill goes first, so the frame is drawn over the region's edge.
  FillRegion(ARegion, AContentColor);
  FrameRegion(ARegion, ABorderColor, ABorderWidth, ABorderHeight);
}

// --- Glyphs and images --------------------------------------------------------------------

void TvlCanvas::DrawGlyph(Integer X, Integer Y, TBitmap* AGlyph, Boolean AEnabled, TColor ABackgroundColor) {
  if (!AGlyph || AGlyph->Empty()) return;
  const Integer w = AGlyph->Width(), h = AGlyph->Height();
  // Only the low 24 bits are kept, dropping the flag byte above the RGB value.
  const TColor transparent = AGlyph->TransparentColor() & 0xFFFFFF;
  if (AEnabled) {
    TBrushStyle style = Brush()->Style();
    // With clNone the brush is made clear for the copy; otherwise the transparent pixels take
    // ABackgroundColor. The brush style is restored afterwards.
    if (ABackgroundColor == clNone)
      Brush()->SetStyle(bsClear);
    else
      SetBrushColor(ABackgroundColor);
    FCanvas->BrushCopy(Bounds(X, Y, w, h), AGlyph, Rect(0, 0, w, h), transparent);
    Brush()->SetStyle(style);
    return;
  }
  // A disabled glyph is drawn through a one-image list with a mask. The list's Draw with Enabled
  // false paints the grayed form.
  TCustomImageList* images = NewBy<TCustomImageList>(&TCustomImageList::CreateSize, w, h);
  Finally freeImages([&] { Free(images); });
  images->AddMasked(AGlyph, AGlyph->TransparentMode() == tmFixed ? transparent : clDefault);
  // For an opaque background, the grayed glyph is first drawn onto a temporary bitmap filled with
  // that colour, and then the bitmap is drawn in one piece.
  if (ABackgroundColor != clNone) {
    TBitmap* bitmap = New<TBitmap>();
    Finally freeBitmap([&] { Free(bitmap); });
    bitmap->SetSize(w, h);
    bitmap->Canvas()->Brush()->SetColor(ABackgroundColor);
    bitmap->Canvas()->FillRect(Rect(0, 0, w, h));
    images->Draw(bitmap->Canvas(), 0, 0, 0, false);
    FCanvas->Draw(X, Y, bitmap);
  } else {
    images->Draw(FCanvas, X, Y, 0, false);
  }
}

void TvlCanvas::DrawImage(TCustomImageList* Images, Integer X, Integer Y, Integer Index, Boolean Enabled) {
  // A missing list or an index out of range draws nothing.
  if (!Images || Index < 0 || Index >= Images->Count()) return;
  // The DC is saved around Draw, and RestoreDC runs through Finally, so whatever the list changes
  // in the DC is undone even on an exception.
  SaveDC();
  Finally restore([&] { RestoreDC(); });
  Images->Draw(FCanvas, X, Y, Index, Enabled);
}

void TvlCanvas::TransparentDraw(Integer X, Integer Y, TBitmap* ABitmap, Byte AAlpha, TBitmap* ABackground) {
  if (!ABitmap || ABitmap->Empty()) return;
  const Integer w = ABitmap->Width(), h = ABitmap->Height();
  TBitmap* temp = New<TBitmap>();
  Finally freeTemp([&] { Free(temp); });
  // The temporary bitmap holds the backdrop: ABackground if given, otherwise the pixels currently
  // at X,Y on this canvas.
  temp->SetPixelFormat(pf32bit);
  temp->SetSize(w, h);
  if (ABackground)
    temp->Canvas()->Draw(0, 0, ABackground);
  else
    BitBlt(temp->Canvas()->Handle(), 0, 0, w, h, Handle(), X, Y, SRCCOPY);
  // Constant source alpha with AlphaFormat 0 ignores per-pixel alpha. AAlpha 255 shows only
  // ABitmap, 0 only the backdrop, and 128 about half of each.
  BLENDFUNCTION blend{AC_SRC_OVER, 0, AAlpha, 0};
  AlphaBlend(temp->Canvas()->Handle(), 0, 0, w, h, ABitmap->Canvas()->Handle(), 0, 0, w, h, blend);
  FCanvas->Draw(X, Y, temp);
}

// --- Text ------------------------------------------------------------------------------------

TSize TvlCanvas::TextExtent(const String& Text) {
  TSize size{};
  // Makes sure the canvas has a DC with its font selected before measuring. A failed measurement
  // gives 0 by 0.
  FCanvas->RequiredState(TCanvasStates{csHandleValid, csFontValid});
  if (!GetTextExtentPoint32W(FCanvas->Handle(), Text.c_str(), static_cast<int>(Text.size()), &size))
    size = TSize{};
  return size;
}

void TvlCanvas::TextExtent(const String& Text, TRect& R, Integer Flags) {
  const Integer w0 = R.Width(), h0 = R.Height();
  // Gives DrawText a width of at least one pixel to measure in when R has none.
  if (w0 <= 0 && !Text.empty()) R.Right = R.Left + 1;
  // DT_VCENTER is dropped because vertical placement is done by the offset below.
  Cardinal format = (vlTextFlagsToDrawTextFlags(Flags) & ~DT_VCENTER) | DT_CALCRECT;
  FCanvas->RequiredState(TCanvasStates{csHandleValid, csFontValid});
  if (DrawTextW(FCanvas->Handle(), Text.c_str(), static_cast<int>(Text.size()), &R, format) == 0)
    R = Rect(R.Left, R.Top, R.Left, R.Top);
  const Integer w = R.Width(), h = R.Height();
  Integer dx = 0, dy = 0;
  // The measured rectangle is moved inside R's original size. Example: width 100 and measured 40
  // with vlAlignHCenter give dx 30, so R spans Left+30 to Left+70.
  if (Flags & vlAlignHCenter)
    dx = (w0 - w) / 2;
  else if (Flags & vlAlignRight)
    dx = w0 - w;
  if (Flags & vlAlignVCenter)
    dy = (h0 - h) / 2;
  else if (Flags & vlAlignBottom)
    dy = h0 - h;
  OffsetRect(&R, dx, dy);
}

Integer TvlCanvas::FontHeight(TFont* AFont) {
  // Leaves AFont set on the canvas. "Qq" is measured to cover both capitals and descenders.
  SetFont(AFont);
  return TextHeight(u"Qq");
}

void TvlCanvas::AlignMultiLineTextRectVertically(TRect& R, const String& AText, Boolean AShowEndEllipsis,
                                                 Boolean ADontBreakChars, Boolean AEnabled, Boolean AShowPrefix,
                                                 Boolean AWordBreak, TvlAlignmentVert AAlignmentVert) {
  // A disabled text needs one extra pixel for its shadow copy drawn at (1,1).
  const Integer d = AEnabled ? 0 : 1;
  Integer height;
  if (AShowEndEllipsis && AWordBreak) {
    const Integer line = std::max(1, TextHeight(u"Wg"));
    height = std::max(1, (R.Height() - d) / line) * line;
  } else {
    Integer flags = vlAlignLeft | vlAlignTop;
    if (AWordBreak) flags |= vlWordBreak;
    if (AShowPrefix) flags |= vlShowPrefix;
    if (ADontBreakChars) flags |= vlDontBreakChars;
    TRect r = Rect(0, 0, R.Width() - d, 0);
    TextExtent(AText, r, flags);
    height = r.Height();
  }
  // Only R.Top moves; any value other than vaBottom centres. Example: R 0..100 with height 40
  // centred gives Top 30.
  if (AAlignmentVert == vaBottom)
    R.Top = R.Bottom - d - height;
  else
    R.Top = (R.Top + R.Bottom - height) / 2;
}

void TvlCanvas::OutputText(const String& AText, TRect R, Boolean ADrawTextPath, Cardinal AFormat) {
  HDC dc = FCanvas->Handle();
  // Selects font, brush and pen into the DC before the GDI call.
  FCanvas->RequiredState(csAllValid);
  // The DrawText path takes DrawText flags. ExtTextOut takes AFormat as its options and R as its
  // clip rectangle.
  if (ADrawTextPath)
    DrawTextW(dc, AText.c_str(), static_cast<int>(AText.size()), &R, AFormat);
  else
    ExtTextOutW(dc, R.Left, R.Top, AFormat, &R, AText.c_str(), static_cast<UINT>(AText.size()), nullptr);
}

void TvlCanvas::DrawTexT(const String& Text, const TRect& R, Integer Flags, Boolean Enabled) {
  if (Text.empty()) return;
  // ExtTextOut is used only for single-line text that needs no prefix or ellipsis handling;
  // everything else goes through DrawText.
  const Boolean drawTextPath =
      !(Flags & vlSingleLine) || (Flags & (vlShowPrefix | vlShowEndEllipsis | vlShowPathEllipsis));
  const TSize size = TextExtent(Text);
  // If the whole text fits in R, clipping is turned off.
  if (size.cx <= R.Width() && size.cy <= R.Height()) Flags |= vlDontClip;
  const Integer d = Enabled ? 0 : 1;
  TRect r = R;
  Cardinal format;
  if (drawTextPath) {
    if (!(Flags & vlSingleLine) && (Flags & (vlAlignBottom | vlAlignVCenter)))
      AlignMultiLineTextRectVertically(r, Text, Flags & vlShowEndEllipsis, Flags & vlDontBreakChars, Enabled,
                                       Flags & vlShowPrefix, Flags & vlWordBreak,
                                       (Flags & vlAlignBottom) ? vaBottom : vaCenter);
    format = vlTextFlagsToDrawTextFlags(Flags);
  } else {
    // For ExtTextOut, alignment is done by hand. Example: r 0..100, size.cx 40 and enabled give
    // Left 60 for right alignment and 30 for centred.
    if (size.cx < r.Width()) {
      if (Flags & vlAlignRight)
        r.Left = r.Right - size.cx - d;
      else if (Flags & vlAlignHCenter)
        r.Left = (r.Left + r.Right - size.cx) / 2;
    }
    if (size.cy < r.Height()) {
      if (Flags & vlAlignBottom)
        r.Top = r.Bottom - size.cy - d;
      else if (Flags & vlAlignVCenter)
        r.Top = (r.Top + r.Bottom - size.cy) / 2;
    }
    // ETO_CLIPPED clips to r only when the text does not fit.
    format = (Flags & vlDontClip) ? 0 : ETO_CLIPPED;
  }
  TBrush* brush = Brush();
  TFont* font = Font();
  const TBrushStyle brushStyle = brush->Style();
  const TColor fontColor = font->Color();
  // The brush style and font colour are restored on every exit, including exceptions.
  Finally restore([&] {
    if (brush->Style() != brushStyle) brush->SetStyle(brushStyle);
    font->SetColor(fontColor);
  });
  // Disabled text is drawn twice: first in highlight shifted by (1,1) over a clear brush, then in
  // shadow at r.
  if (!Enabled) {
    brush->SetStyle(bsClear);
    font->SetColor(clBtnHighlight);
    TRect shifted = r;
    OffsetRect(&shifted, 1, 1);
    OutputText(Text, shifted, drawTextPath, format);
    font->SetColor(clBtnShadow);
  }
  OutputText(Text, r, drawTextPath, format);
}

void TvlCanvas::DrawTexT(const String& Text, const TRect& R, TAlignment AAlignHorz, TvlAlignmentVert AAlignVert,
                         Boolean AMultiLine, Boolean AShowEndEllipsis) {
  // The tables are indexed by enum ordinal, so their order must follow TAlignment and
  // TvlAlignmentVert.
  static const Integer horz[] = {vlAlignLeft, vlAlignRight, vlAlignHCenter};
  static const Integer vert[] = {vlAlignTop, vlAlignBottom, vlAlignVCenter};
  Integer flags = horz[AAlignHorz] | vert[AAlignVert];
  flags |= AMultiLine ? vlWordBreak : vlSingleLine;
  if (AShowEndEllipsis) flags |= vlShowEndEllipsis;
  DrawTexT(Text, R, flags, true);
}

void TvlCanvas::GetTextStringsBounds(const String& Text, const TRect& R, Integer Flags, Boolean Enabled,
                                     std::vector<TRect>& ABounds) {
  // Computes one rectangle per output line by wrapping the text here rather than asking DrawText.
  // Prefix characters are removed first, so widths match what is shown.
  ABounds.clear();
  const String text = (Flags & vlShowPrefix) ? RemovePrefix(Text) : Text;
  const Integer d = Enabled ? 0 : 1;
  const Integer maxWidth = std::max(1, R.Width() - d);
  const Boolean breakChars = !(Flags & vlDontBreakChars);
  HDC dc = FCanvas->Handle();
  FCanvas->RequiredState(TCanvasStates{csHandleValid, csFontValid});
  // Widths are differences of the running widths of the whole text, measured
  // once (whole-pixel advances add up): the wrapping stays linear in the
  // text, however long a paragraph or a word.
  std::vector<INT> running(text.size() + 1, 0);
  SIZE whole{};
  if (!text.empty())
    GetTextExtentExPointW(dc, text.c_str(), int(text.size()), 0, nullptr, running.data() + 1, &whole);
  auto width = [&](size_t AStart, size_t ACount) {
    return Integer(running[AStart + ACount] - running[AStart]);
  };
  const Integer lineHeight = TextHeight(u"Wg");
  std::vector<std::pair<size_t, size_t>> lines;  // start, length
  size_t pos = 0;
  // Paragraphs are split at CR or LF. The "<=" condition gives empty text, and a text ending in a
  // line break, one last empty line.
  while (pos <= text.size()) {
    size_t end = text.find_first_of(u"\r\n", pos);
    if (end == String::npos) end = text.size();
    // word wrapping of the paragraph [pos, end)
    size_t start = pos;
    while (true) {
      size_t count = end - start;
      if (count == 0 || width(start, count) <= maxWidth) {
        lines.emplace_back(start, count);
        break;
      }
      // the longest head that fits (widths grow with the head), then back to its last blank
      size_t fit = 0, over = count;
      // Invariant: the head of fit characters fits and the head of over characters does not.
      // Example: 7-pixel characters, maxWidth 20 and count 5 end with fit 2.
      while (over - fit > 1) {
        const size_t mid = fit + (over - fit) / 2;
        if (width(start, mid) <= maxWidth)
          fit = mid;
        else
          over = mid;
      }
      size_t brk = fit;
      while (brk > 0 && text[start + brk] != u' ') --brk;
      size_t next;
      if (brk > 0) {
        next = start + brk + 1;  // the breaking blank is consumed
      } else if (breakChars) {
        brk = std::max<size_t>(fit, 1);
        next = start + brk;
      } else {
        size_t blank = text.find(u' ', start);
        brk = (blank == String::npos || blank >= end) ? count : blank - start;
        next = start + brk + 1;
      }
      lines.emplace_back(start, brk);
      // A blank consumed at the paragraph's end adds no empty line.
      if (next >= end) break;
      start = next;
    }
    if (end >= text.size()) break;
    pos = end + 1;
    // CRLF counts as one break; a lone CR or LF is one break each.
    if (text[end] == u'\r' && pos < text.size() && text[pos] == u'\n') ++pos;
  }
  // Every line is lineHeight tall. Example: 3 lines of 16 in R 0..100 centred give top 26.
  const Integer total = Integer(lines.size()) * lineHeight;
  Integer top = R.Top;
  if (Flags & vlAlignBottom)
    top = R.Bottom - d - total;
  else if (Flags & vlAlignVCenter)
    top = (R.Top + R.Bottom - total) / 2;
  for (const auto& [start, count] : lines) {
    // A line's width excludes the blank that broke it.
    const Integer w = width(start, count);
    Integer left = R.Left;
    if (Flags & vlAlignRight)
      left = R.Right - d - w;
    else if (Flags & vlAlignHCenter)
      left = (R.Left + R.Right - w) / 2;
    ABounds.push_back(Bounds(left, top, w, lineHeight));
    top += lineHeight;
  }
}

// --- Shapes and bitmaps -------------------------------------------------------------------------

void TvlCanvas::Pie(const TRect& R, const TPoint& ARadial1, const TPoint& ARadial2) {
  FCanvas->Pie(R.Left, R.Top, R.Right, R.Bottom, ARadial1.X, ARadial1.Y, ARadial2.X, ARadial2.Y);
}

void TvlCanvas::Pie(const TRect& R, Integer AStartAngle, Integer ASweepAngle) {
  if (vlIsRectEmpty(R) || ASweepAngle == 0) return;
  // a and b are half sizes from integer division, so a one-pixel width or height gives 0.
  const Integer xc = R.Left + R.Width() / 2, yc = R.Top + R.Height() / 2;
  const double a = R.Width() / 2, b = R.Height() / 2;
  auto point = [&](double ADegrees) {
    const double t = ADegrees * std::numbers::pi / 180, c = std::cos(t), s = std::sin(t);
    // Polar radius of the ellipse at angle t, r = ab/sqrt(b²cos²t + a²sin²t). When a or b is 0, r
    // is 0 and both points sit at the centre.
    const double r = (a == 0 || b == 0) ? 0 : a * b / std::sqrt(b * b * c * c + a * a * s * s);
    // Angles count counterclockwise from three o'clock, so y is negated for screen rows. Example:
    // R 0,0-100,50 at 90 gives r 25 and the point (50,0), top middle.
    return TPoint{xc + static_cast<Integer>(std::lround(r * c)), yc - static_cast<Integer>(std::lround(r * s))};
  };
  const TPoint p1 = point(AStartAngle);
  // A sweep of 360 uses the same radial twice, which Pie draws as the full ellipse.
  const TPoint p2 = ASweepAngle == 360 ? p1 : point(double(AStartAngle) + ASweepAngle);
  // Equal points from a small sweep after rounding would also draw the full ellipse, so they are
  // skipped unless the sweep is over 180.
  if (!(p1 == p2) || ASweepAngle > 180) Pie(R, p1, p2);
}

void TvlCanvas::RotateBitmap(TBitmap* ABitmap, TvlRotationAngle AAngle, Boolean AFlipVertically) {
  // ra0 reaches the loop only with a vertical flip.
  if (!ABitmap || (AAngle == ra0 && !AFlipVertically)) return;
  const Integer W = ABitmap->Width(), H = ABitmap->Height();
  const std::vector<uint32_t> src = ReadPixels(ABitmap, W, H);
  const Boolean quarter = AAngle == raPlus90 || AAngle == raMinus90;
  const Integer newW = quarter ? H : W, newH = quarter ? W : H;
  std::vector<uint32_t> dst(src.size());
  for (Integer i = 0; i < H; ++i)
    for (Integer j = 0; j < W; ++j) {
      Integer row = 0, col = 0;
      switch (AAngle) {
        case ra0:
          row = H - 1 - i, col = j;
          break;
        case raPlus90:
          // Without a flip, raPlus90 sends the top-left pixel to row W-1 and column 0, the
          // bottom-left, which turns the image counterclockwise. raMinus90 sends it to the
          // top-right, which turns it clockwise.
          row = AFlipVertically ? j : W - 1 - j, col = i;
          break;
        case raMinus90:
          row = AFlipVertically ? W - 1 - j : j, col = H - 1 - i;
          break;
        case ra180:
          row = AFlipVertically ? i : H - 1 - i, col = W - 1 - j;
          break;
      }
      dst[size_t(row) * size_t(newW) + size_t(col)] = src[size_t(i) * size_t(W) + size_t(j)];
    }
  // Quarter turns swap the width and height. The height goes to zero before the width changes,
  // then takes its new value.
  if (quarter) {
    ABitmap->SetHeight(0);
    ABitmap->SetWidth(newW);
    ABitmap->SetHeight(newH);
  }
  WritePixels(ABitmap, dst, newW, newH);
}

void TvlCanvas::FlipHorizontally(TBitmap* ABitmap) {
  if (!ABitmap) return;
  const Integer W = ABitmap->Width(), H = ABitmap->Height();
  std::vector<uint32_t> pixels = ReadPixels(ABitmap, W, H);
  for (Integer i = 0; i < H; ++i) {
    auto row = pixels.begin() + ptrdiff_t(i) * W;
    // A horizontal flip reverses each row in place.
    std::reverse(row, row + W);
  }
  WritePixels(ABitmap, pixels, W, H);
}

// --- Parameters and paths ---------------------------------------------------------------------

void TvlCanvas::GetParams(TvlViewParams& AParams) {
  AParams.Color = Brush()->Color();
  AParams.Font = Font();
  AParams.TextColor = Font()->Color();
}

void TvlCanvas::SetParams(const TvlViewParams& AParams) {
  SetBrushColor(AParams.Color);
  // A null font keeps the canvas's current font.
  if (AParams.Font) SetFont(AParams.Font);
  Font()->SetColor(AParams.TextColor);
}

void TvlCanvas::SetBrushColor(TColor AColor) {
  if (Brush()->Color() != AColor) Brush()->SetColor(AColor);
}

void TvlCanvas::SetFontAngle(Integer ADegrees) {
  LOGFONTW lf{};
  GetObjectW(Font()->Handle(), sizeof(lf), &lf);
  // lfEscapement is in tenths of a degree, so 90 gives 900. Only TrueType fonts can be drawn
  // rotated, so non-zero angles ask for TrueType precision.
  lf.lfEscapement = ADegrees * 10;
  if (ADegrees != 0) lf.lfOutPrecision = OUT_TT_ONLY_PRECIS;
  Font()->SetHandle(CreateFontIndirectW(&lf));
}

void TvlCanvas::BeginPath() { win::BeginPath(Handle()); }
void TvlCanvas::EndPath() { win::EndPath(Handle()); }
void TvlCanvas::WidenPath() { win::WidenPath(Handle()); }
// The new region owns the handle made from the DC's current path.
TvlRegion* TvlCanvas::PathToRegion() { return New<TvlRegion>(win::PathToRegion(Handle())); }

void TvlCanvas::CopyRect(const TRect& Dest, TCanvas* ACanvas, const TRect& Source) {
  FCanvas->CopyRect(Dest, ACanvas, Source);
}
void TvlCanvas::Draw(Integer X, Integer Y, TGraphic* Graphic) { FCanvas->Draw(X, Y, Graphic); }
void TvlCanvas::LineTo(Integer X, Integer Y) { FCanvas->LineTo(X, Y); }
void TvlCanvas::MoveTo(Integer X, Integer Y) { FCanvas->MoveTo(X, Y); }
void TvlCanvas::Polygon(const std::vector<TPoint>& Points) { FCanvas->Polygon(Points); }
void TvlCanvas::Polyline(const std::vector<TPoint>& Points) { FCanvas->Polyline(Points); }
void TvlCanvas::SetPixel(Integer X, Integer Y, TColor AColor) { FCanvas->SetPixels(X, Y, AColor); }

// --- Screen canvas ------------------------------------------------------------------------------

void TScreenCanvas::Destroy() {
  // Releases the desktop DC before the base class goes away.
  FreeHandle();
  inherited::Destroy();
}

void TScreenCanvas::CreateHandle() {
  // A cached DC for the whole desktop. DCX_LOCKWINDOWUPDATE lets drawing go through while
  // LockWindowUpdate is in effect.
  SetHandle(GetDCEx(GetDesktopWindow(), nullptr, DCX_CACHE | DCX_LOCKWINDOWUPDATE));
}

void TScreenCanvas::FreeHandle() {
  if (!HandleAllocated()) return;
  HDC dc = Handle();
  // The canvas is detached from the DC before ReleaseDC, so it never holds a released handle.
  SetHandle(nullptr);
  ReleaseDC(GetDesktopWindow(), dc);
}

// Owns its TScreenCanvas; Destroy captures it and frees it after the base class is destroyed.
void TvlScreenCanvas::Create() { inherited::Create(New<TScreenCanvas>()); }

void TvlScreenCanvas::Destroy() {
  TCanvas* canvas = Canvas();
  inherited::Destroy();
  Free(canvas);
}

// Releases the desktop DC between uses; CreateHandle gets a new one when the canvas needs it
// again.
void TvlScreenCanvas::Dormant() { static_cast<TScreenCanvas*>(Canvas())->FreeHandle(); }

TvlScreenCanvas* vlGetScreenCanvas() {
  // Made on the first call; returns null once Shutdown has run.
  if (!ScreenCanvas && !Finalizing) ScreenCanvas = New<TvlScreenCanvas>();
  return ScreenCanvas;
}

// --- Paint canvas -------------------------------------------------------------------------------

void TvlPaintCanvas::Create() {
  // Owns a plain TCanvas, which BeginPaint binds to outside DCs.
  FOwnCanvas = New<TCanvas>();
  inherited::Create(FOwnCanvas);
}

void TvlPaintCanvas::Destroy() {
  inherited::Destroy();
  FreeAndNil(FOwnCanvas);
}

void TvlPaintCanvas::BeginPaint(HDC DC) {
  TvlPaintCanvasState s;
  // If the canvas is already bound, its state and handle are saved so a nested paint can give them
  // back.
  if (Canvas()->HandleAllocated()) {
    SaveState();
    s.PrevHandle = Canvas()->Handle();
  }
  s.DC = DC;
  s.SaveDCIndex = win::SaveDC(DC);
  // The canvas objects are synced with the DC before binding, so the canvas starts with the DC's
  // font, brush and pen.
  TakeObjectsFrom(DC, false);
  Canvas()->SetHandle(DC);
  FStates.push_back(s);
}

void TvlPaintCanvas::BeginPaint(TCanvas* ACanvas) {
  TvlPaintCanvasState s;
  s.IsCanvas = true;
  s.PrevCanvas = Canvas();
  // Switches to the outside canvas first, so SaveState records that canvas's state.
  SetCanvas(ACanvas);
  SaveState();
  FStates.push_back(s);
}

void TvlPaintCanvas::EndPaint() {
  // Paints must end in the reverse order of their BeginPaint calls; an unmatched EndPaint does
  // nothing.
  if (FStates.empty()) return;
  TvlPaintCanvasState s = FStates.back();
  FStates.pop_back();
  if (s.IsCanvas) {
    RestoreState();
    SetCanvas(s.PrevCanvas);
  } else {
    // The previous handle, null if there was none, goes back on the canvas before the outside DC
    // is restored. The saved canvas state is restored only when BeginPaint saved one.
    Canvas()->SetHandle(s.PrevHandle);
    win::RestoreDC(s.DC, s.SaveDCIndex);
    if (s.PrevHandle) RestoreState();
  }
}

TvlPaintCanvas* vlGetPaintCanvas() {
  // Made on the first call; returns null once Shutdown has run.
  if (!PaintCanvas && !Finalizing) PaintCanvas = New<TvlPaintCanvas>();
  return PaintCanvas;
}
