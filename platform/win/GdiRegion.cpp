// Regions (on pixman) and the DC's clip region.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/win/GdiRaster.h"

namespace win::gdi {

namespace {

// Whether (X, Y) (doubled coordinates relative to the centre) lies inside the
// ellipse with doubled axes A, B.
inline bool InEllipse(long long X, long long Y, long long A, long long B) {
  // The test is X²·B² + Y²·A² <= A²·B² in 128-bit integers: after clamping, A, B and |X| reach
  // about 2^21, so one product of four factors can approach 2^84 and would overflow 64 bits.
  __int128 lhs = __int128(X) * X * B * B + __int128(Y) * Y * A * A;
  __int128 rhs = __int128(A) * A * B * B;
  return lhs <= rhs;
}

// The half-width (in doubled coordinates, the largest odd/even X of the right
// parity) of the ellipse at doubled row offset Y; -1 when the row is outside.
long long EllipseHalfSpan(long long Y, long long A, long long B, long long parity) {
  // If even the innermost centre of the row's parity (X = 0 or 1) is outside, the row holds no
  // pixel and -1 tells the caller to skip it.
  if (!InEllipse(parity, Y, A, B)) return -1;
  // The floating-point estimate only starts the search near the edge; the two loops below correct
  // it with exact integer tests, so rounding in the double changes only how many steps they take.
  double est = A * std::sqrt(std::max(0.0, 1.0 - double(Y) * double(Y) / (double(B) * double(B))));
  long long X = (long long)est;
  // Steps of 2 keep X on the pixel centres. For example, A = 4 gives parity 1, so X takes the odd
  // values -3, -1, 1, 3.
  if ((X - parity) % 2 != 0) --X;
  if (X < parity) X = parity;
  while (InEllipse(X + 2, Y, A, B)) X += 2;
  while (X > parity && !InEllipse(X, Y, A, B)) X -= 2;
  return X;
}

}  // namespace

void EllipseSpans(int l, int t, int r, int b, TSpans& out, int yLo, int yHi) {
  // Clamping first bounds all later arithmetic. Swapping the corners makes an inverted rectangle
  // give the same ellipse.
  l = ClampCoord(l), t = ClampCoord(t), r = ClampCoord(r), b = ClampCoord(b);
  if (l > r) std::swap(l, r);
  if (t > b) std::swap(t, b);
  long long A = (long long)r - l, B = (long long)b - t;
  // A zero width or height gives no spans.
  if (A <= 0 || B <= 0) return;
  long long cx2 = (long long)l + r, cy2 = (long long)t + b;  // doubled centre
  long long parity = A & 1;  // X = 2x + 1 - cx2 has the parity of A... (2x+1-l-r) ≡ (1 - l - r) ≡ (1 + A) mod 2
  // Centres X = 2x + 1 - cx2 have the parity of 1 + A, since cx2 = 2l + A. For l = 0, r = 4 they
  // are -3, -1, 1, 3.
  parity = (1 + A) & 1;
  // Only rows in both [t, b) and [yLo, yHi) are visited.
  for (int y = std::max(t, yLo); y < std::min(b, yHi); ++y) {
    long long Y = 2LL * y + 1 - cy2;
    long long X = EllipseHalfSpan(Y, A, B, parity);
    if (X < 0) continue;
    // X = 2x + 1 - cx2  =>  x = (X + cx2 - 1) / 2
    long long x0 = (-X + cx2 - 1) / 2, x1 = (X + cx2 - 1) / 2 + 1;
    // Both numerators are even, so truncating division is exact even for negatives. With l = 0, r
    // = 4, X = 3 gives x0 = 0 and x1 = 4, the whole row [0, 4).
    out.push_back({y, int(x0), int(x1)});
  }
}

void RoundRectSpans(int l, int t, int r, int b, int w, int h, TSpans& out, int yLo, int yHi) {
  l = ClampCoord(l), t = ClampCoord(t), r = ClampCoord(r), b = ClampCoord(b);
  // The absolute value is taken in long long so that INT_MIN does not overflow before clamping.
  w = ClampCoord(std::abs((long long)w)), h = ClampCoord(std::abs((long long)h));
  if (l > r) std::swap(l, r);
  if (t > b) std::swap(t, b);
  if (l == r || t == b) return;
  // A corner ellipse is never larger than the rectangle itself.
  w = std::min(w, r - l);
  h = std::min(h, b - t);
  int y0 = std::max(t, yLo), y1 = std::min(b, yHi);
  // With a corner axis of 0 or 1 the corners cut nothing, so every row is the full width.
  if (w <= 1 || h <= 1) {
    for (int y = y0; y < y1; ++y) out.push_back({y, l, r});
    return;
  }
  // This uses the same parity rule as EllipseSpans, with the corner ellipse's doubled axis w.
  long long parity = (1 + (long long)w) & 1;
  for (int y = y0; y < y1; ++y) {
    long long Y2 = 2LL * y + 1;
    // The doubled rows of the top and bottom corner centres are computed here. Between them a row
    // is full width; above or below them, Y is the row's offset from that centre. For t = 0, h =
    // 4, top is 4, so row 1 (Y2 = 3) gets Y = -1.
    long long top = 2LL * t + h, bottom = 2LL * b - h;  // doubled corner-centre rows
    long long Y;
    if (Y2 < top) Y = Y2 - top;
    else if (Y2 > bottom) Y = Y2 - bottom;
    else {
      out.push_back({y, l, r});
      continue;
    }
    long long X = EllipseHalfSpan(Y, w, h, parity);
    if (X < 0) continue;
    // left corner centre at doubled 2l + w, right at 2r - w
    long long left = 2LL * l + w, right = 2LL * r - w;
    // left - X - 1 and right + X - 1 are even for X of this parity, so these divisions are exact.
    long long x0 = (left - X - 1) / 2;
    long long x1 = (right + X - 1) / 2 + 1;
    // The corner spans are kept inside [l, r).
    x0 = std::max<long long>(x0, l);
    x1 = std::min<long long>(x1, r);
    if (x0 < x1) out.push_back({y, int(x0), int(x1)});
  }
}

// Each edge that is not horizontal is stored top to bottom, with dir +1 when drawn downward and -1
// when drawn upward. Each integer row then gathers the crossings of the edges it meets, which are
// sorted and paired by the fill mode.
void PolygonSpans(const POINT* pts, const int* counts, int npoly, int mode, TSpans& out, int yLo, int yHi) {
  struct TEdge {
    long long x0, y0, x1, y1;
    int dir;
  };
  std::vector<TEdge> edges;
  long long ymin = 0, ymax = 0;
  bool first = true;
  const POINT* p = pts;
  for (int k = 0; k < npoly; ++k) {
    int n = counts[k];
    for (int i = 0; i < n; ++i) {
      POINT a{ClampCoord(p[i].x), ClampCoord(p[i].y)};
      // The wrap to index 0 closes every polygon.
      POINT c{ClampCoord(p[(i + 1) % n].x), ClampCoord(p[(i + 1) % n].y)};
      if (first) ymin = ymax = a.y, first = false;
      ymin = std::min<long long>(ymin, a.y);
      ymax = std::max<long long>(ymax, a.y);
      // Horizontal edges add no crossing; their y still extends ymin and ymax above.
      if (a.y == c.y) continue;
      if (a.y < c.y) edges.push_back({a.x, a.y, c.x, c.y, 1});
      else edges.push_back({c.x, c.y, a.x, a.y, -1});
    }
    // The polygons' points lie back to back in pts, counts[k] for each.
    p += n;
  }
  // If every point lies on one row there are no edges and no spans.
  if (edges.empty()) return;
  std::vector<std::pair<long long, int>> xs;
  // ymax is excluded: bottom edges are out.
  for (long long y = std::max<long long>(ymin, yLo); y < std::min<long long>(ymax, yHi); ++y) {
    xs.clear();
    for (const TEdge& e : edges) {
      // rows sample the polygon at integer points, top edges in, bottom edges out
      if (y < e.y0 || y >= e.y1) continue;
      long long D = e.y1 - e.y0;
      // The crossing is x0 + (y - y0)·(x1 - x0)/D, rounded up. This puts a point exactly on a left
      // edge inside and one on a right edge outside. For the edge (0,0)-(3,2) at y = 1 this gives
      // ceil(1.5) = 2.
      long long c = CeilDiv(e.x0 * D + (y - e.y0) * (e.x1 - e.x0), D);
      xs.emplace_back(c, e.dir);
    }
    std::sort(xs.begin(), xs.end());
    // WINDING keeps a running sum of directions and fills between neighbours while it is nonzero.
    // ALTERNATE pairs crossings 0-1, 2-3, and so on.
    if (mode == WINDING) {
      int wind = 0;
      for (size_t i = 0; i + 1 < xs.size(); ++i) {
        wind += xs[i].second;
        // Equal crossings would make empty spans, so they are skipped.
        if (wind != 0 && xs[i].first < xs[i + 1].first)
          out.push_back({int(y), int(xs[i].first), int(xs[i + 1].first)});
      }
    } else {
      for (size_t i = 0; i + 1 < xs.size(); i += 2)
        if (xs[i].first < xs[i + 1].first) out.push_back({int(y), int(xs[i].first), int(xs[i + 1].first)});
    }
  }
}

}  // namespace win::gdi

namespace win {

using namespace gdi;

namespace {

// The region object takes the moved TRgn and is returned through its registered handle.
HRGN NewRegion(TRgn&& rgn) {
  auto* r = new TRegionObj();
  r->Type = OBJ_REGION;
  r->Rgn = std::move(rgn);
  return static_cast<HRGN>(Register(r));
}

HRGN RegionFromSpans(TSpans& spans) {
  TRgn rgn;
  rgn.SetSpans(spans);
  return NewRegion(std::move(rgn));
}

// Corners in either order give the same rectangle, which ClampRect then limits.
RECT Normalized(int x1, int y1, int x2, int y2) {
  return ClampRect(RECT{std::min(x1, x2), std::min(y1, y2), std::max(x1, x2), std::max(y1, y2)});
}

}  // namespace

HRGN CreateRectRgn(int x1, int y1, int x2, int y2) { return NewRegion(TRgn(Normalized(x1, y1, x2, y2))); }

HRGN CreateRectRgnIndirect(const RECT* r) {
  if (!r) return nullptr;
  return CreateRectRgn(r->left, r->top, r->right, r->bottom);
}

// Elliptic and round-rectangle regions leave out the right and bottom edges:
// they hold the pixels that Ellipse/RoundRect with a null pen fill, one pixel
// less on those sides than the rectangle given.
HRGN CreateRoundRectRgn(int x1, int y1, int x2, int y2, int w, int h) {
  RECT r = Normalized(x1, y1, x2, y2);
  TSpans spans;
  // For example, (0, 0, 10, 10) gives spans within [0, 9) on both axes.
  RoundRectSpans(r.left, r.top, r.right - 1, r.bottom - 1, w, h, spans);
  return RegionFromSpans(spans);
}

HRGN CreateEllipticRgn(int x1, int y1, int x2, int y2) {
  RECT r = Normalized(x1, y1, x2, y2);
  TSpans spans;
  EllipseSpans(r.left, r.top, r.right - 1, r.bottom - 1, spans);
  return RegionFromSpans(spans);
}

HRGN CreateEllipticRgnIndirect(const RECT* r) {
  if (!r) return nullptr;
  return CreateEllipticRgn(r->left, r->top, r->right, r->bottom);
}

HRGN CreatePolygonRgn(const POINT* pts, int n, int mode) {
  // Fewer than two points or an unknown fill mode give no region.
  if (!pts || n < 2 || (mode != ALTERNATE && mode != WINDING)) return nullptr;
  TSpans spans;
  // The single count is passed as a one-entry count array.
  PolygonSpans(pts, &n, 1, mode, spans);
  return RegionFromSpans(spans);
}

HRGN CreatePolyPolygonRgn(const POINT* pts, const INT* pc, int cPoly, int mode) {
  if (!pts || !pc || cPoly <= 0 || (mode != ALTERNATE && mode != WINDING)) return nullptr;
  // One polygon under two points rejects the whole call.
  for (int i = 0; i < cPoly; ++i)
    if (pc[i] < 2) return nullptr;
  TSpans spans;
  PolygonSpans(pts, pc, cPoly, mode, spans);
  return RegionFromSpans(spans);
}

HRGN CreateRectsRgn(const RECT* rects, int count) {
  TRgn rgn;
  // A null array or a count of zero or less still yields an empty region.
  if (rects && count > 0) {
    // pixman builds a region from unsorted, overlapping rectangles in one pass
    rgn.SetRects(rects, size_t(count));
  }
  return NewRegion(std::move(rgn));
}

int CombineRgn(HRGN hDst, HRGN hSrc1, HRGN hSrc2, int mode) {
  TRegionObj* d = LookupRegion(hDst);
  TRegionObj* a = LookupRegion(hSrc1);
  if (!d || !a) return ERROR;
  // RGN_COPY never looks at hSrc2, so it may be any value.
  if (mode == RGN_COPY) {
    d->Rgn = a->Rgn;
    return d->Rgn.Complexity();
  }
  TRegionObj* b = LookupRegion(hSrc2);
  if (!b) return ERROR;
  // The work is done on a copy, so hDst may be one of the sources, and hDst is left untouched when
  // the mode is unknown.
  TRgn r = a->Rgn;
  switch (mode) {
    case RGN_AND: r.Intersect(b->Rgn); break;
    case RGN_OR: r.Union(b->Rgn); break;
    case RGN_XOR: r.Xor(b->Rgn); break;
    case RGN_DIFF: r.Subtract(b->Rgn); break;
    default: return ERROR;
  }
  d->Rgn = std::move(r);
  return d->Rgn.Complexity();
}

int OffsetRgn(HRGN h, int x, int y) {
  TRegionObj* r = LookupRegion(h);
  if (!r) return ERROR;
  r->Rgn.Offset(x, y);
  return r->Rgn.Complexity();
}

BOOL EqualRgn(HRGN h1, HRGN h2) {
  TRegionObj* a = LookupRegion(h1);
  TRegionObj* b = LookupRegion(h2);
  if (!a || !b) return ERROR;
  return a->Rgn.Equals(b->Rgn) ? 1 : 0;
}

BOOL PtInRegion(HRGN h, int x, int y) {
  TRegionObj* r = LookupRegion(h);
  // An unknown handle reports the point as outside.
  return r && r->Rgn.Contains(x, y) ? 1 : 0;
}

BOOL RectInRegion(HRGN h, const RECT* rc) {
  TRegionObj* r = LookupRegion(h);
  if (!r || !rc) return 0;
  // The rectangle is normalized, so inverted corners test the same area.
  return r->Rgn.Overlaps(Normalized(rc->left, rc->top, rc->right, rc->bottom)) ? 1 : 0;
}

int GetRgnBox(HRGN h, LPRECT rc) {
  TRegionObj* r = LookupRegion(h);
  if (!r || !rc) return ERROR;
  *rc = r->Rgn.Box();
  return r->Rgn.Complexity();
}

BOOL SetRectRgn(HRGN h, int left, int top, int right, int bottom) {
  TRegionObj* r = LookupRegion(h);
  if (!r) return 0;
  r->Rgn.SetRect(Normalized(left, top, right, bottom));
  return 1;
}

// A null data pointer asks for the size needed; a buffer smaller than that returns 0 and writes
// nothing.
DWORD GetRegionData(HRGN h, DWORD nCount, RGNDATA* data) {
  TRegionObj* r = LookupRegion(h);
  if (!r) return 0;
  int n = 0;
  const pixman_box32_t* boxes = r->Rgn.Rects(&n);
  // For three rectangles the size is 32 + 3·16 = 80 bytes.
  DWORD size = DWORD(sizeof(RGNDATAHEADER) + size_t(n) * sizeof(RECT));
  if (!data) return size;
  if (nCount < size) return 0;
  data->rdh.dwSize = sizeof(RGNDATAHEADER);
  data->rdh.iType = RDH_RECTANGLES;
  data->rdh.nCount = DWORD(n);
  data->rdh.nRgnSize = DWORD(size_t(n) * sizeof(RECT));
  data->rdh.rcBound = r->Rgn.Box();
  // The rectangles follow the header directly; memcpy writes them without assuming alignment.
  auto* out = reinterpret_cast<RECT*>(reinterpret_cast<uint8_t*>(data) + sizeof(RGNDATAHEADER));
  for (int i = 0; i < n; ++i) {
    RECT rc{boxes[i].x1, boxes[i].y1, boxes[i].x2, boxes[i].y2};
    std::memcpy(out + i, &rc, sizeof(RECT));
  }
  return size;
}

HRGN ExtCreateRegion(const XFORM* xf, DWORD nCount, const RGNDATA* data) {
  if (!data || nCount < sizeof(RGNDATAHEADER)) return nullptr;
  if (data->rdh.dwSize < sizeof(RGNDATAHEADER) || data->rdh.iType != RDH_RECTANGLES) return nullptr;
  size_t n = data->rdh.nCount;
  if (n > (size_t(nCount) - data->rdh.dwSize) / sizeof(RECT)) return nullptr;
  std::vector<RECT> rects(n);
  // The rectangles start at the header's own dwSize, which may exceed the standard header. They
  // are copied into an aligned vector before use.
  std::memcpy(rects.data(), reinterpret_cast<const uint8_t*>(data) + data->rdh.dwSize, n * sizeof(RECT));
  if (xf) {
    // only translations are supported: scaling and rotation need a general transform
    if (xf->eM11 != 1.0f || xf->eM22 != 1.0f || xf->eM12 != 0.0f || xf->eM21 != 0.0f) return nullptr;
    // eDx and eDy are truncated toward zero by the int conversion.
    for (auto& rc : rects) OffsetRect(&rc, int(xf->eDx), int(xf->eDy));
  }
  return CreateRectsRgn(rects.data(), int(n));
}

// ---------------------------------------------------------------------------
// Clipping

int ExtSelectClipRgn(HDC hdc, HRGN hrgn, int mode) {
  TDCObj* dc = LookupDC(hdc);
  if (!dc) return ERROR;
  TRegionObj* r = LookupRegion(hrgn);
  if (!r) {
    // A null region only clears the clip, and only with RGN_COPY.
    if (mode != RGN_COPY) return ERROR;
    ClipChanged(dc);
    dc->S.HasClip = false;
    dc->S.Clip.Clear();
  } else if (mode == RGN_COPY) {
    ClipChanged(dc);
    dc->S.HasClip = true;
    dc->S.Clip = r->Rgn;
  } else {
    // combining with "no clip" works on the whole device surface
    TRgn cur;
    if (dc->S.HasClip) {
      cur = dc->S.Clip;
    } else {
      // Without a clip, the current one is taken as ±0x4000000 on each axis, so RGN_DIFF yields
      // everything within that square but outside the region.
      cur.SetRect(RECT{-0x4000000, -0x4000000, 0x4000000, 0x4000000});
    }
    switch (mode) {
      case RGN_AND: cur.Intersect(r->Rgn); break;
      case RGN_OR: cur.Union(r->Rgn); break;
      case RGN_XOR: cur.Xor(r->Rgn); break;
      case RGN_DIFF: cur.Subtract(r->Rgn); break;
      // An unknown mode returns before the DC state changes.
      default: return ERROR;
    }
    ClipChanged(dc);
    dc->S.HasClip = true;
    dc->S.Clip = std::move(cur);
  }
  TRgn eff;
  // The result is the complexity of DeviceClip's effective clip, or SIMPLEREGION when DeviceClip
  // reports none.
  if (!DeviceClip(dc, eff)) return SIMPLEREGION;
  return eff.Complexity();
}

int SelectClipRgn(HDC hdc, HRGN hrgn) { return ExtSelectClipRgn(hdc, hrgn, RGN_COPY); }

int GetClipRgn(HDC hdc, HRGN hrgn) {
  TDCObj* dc = LookupDC(hdc);
  TRegionObj* r = LookupRegion(hrgn);
  if (!dc || !r) return -1;
  // The return is -1 for a bad handle, 0 when the DC has no clip (the region is left as it was)
  // and 1 after copying.
  if (!dc->S.HasClip) return 0;
  r->Rgn = dc->S.Clip;
  return 1;
}

int GetRandomRgn(HDC hdc, HRGN hrgn, INT i) {
  if (i != SYSRGN) return GetClipRgn(hdc, hrgn);
  TDCObj* dc = LookupDC(hdc);
  TRegionObj* r = LookupRegion(hrgn);
  if (!dc || !r) return -1;
  if (dc->HasVisRgn) {
    r->Rgn = dc->VisRgn;
  } else {
    // Without a visible region, the whole surface is shifted back by the target's offset and then
    // to screen coordinates below.
    TDrawTarget t(dc, false);
    if (!t.Valid()) return 0;
    r->Rgn.SetRect(RECT{0, 0, t.Surface().Width, t.Surface().Height});
    r->Rgn.Offset(-t.Offset().x, -t.Offset().y);
  }
  // the system region is in screen (surface) coordinates
  r->Rgn.Offset(dc->SurfaceOrigin.x, dc->SurfaceOrigin.y);
  return 1;
}

int GetClipBox(HDC hdc, LPRECT rc) {
  TDCObj* dc = LookupDC(hdc);
  if (!dc || !rc) return ERROR;
  TRgn vis;
  {
    TDrawTarget t(dc, false);
    if (!t.Valid()) {
      *rc = RECT{};
      return NULLREGION;
    }
    // The clip of the draw target is read here, not the DC's own clip. Surface coordinates become
    // device ones by subtracting the target's offset.
    vis = t.Clip();
    vis.Offset(-t.Offset().x, -t.Offset().y);
  }
  RECT box = vis.Box();
  // Device to logical coordinates adds WindowOrg minus ViewportOrg. With WindowOrg (10, 0) and
  // ViewportOrg (0, 0), a device left of 0 becomes 10.
  int dx = dc->S.WindowOrg.x - dc->S.ViewportOrg.x, dy = dc->S.WindowOrg.y - dc->S.ViewportOrg.y;
  // An empty box stays at zero instead of being shifted.
  if (!vis.Empty()) OffsetRect(&box, dx, dy);
  *rc = box;
  return vis.Complexity();
}

namespace {
int ClipWithRect(HDC hdc, int left, int top, int right, int bottom, int mode) {
  TDCObj* dc = LookupDC(hdc);
  if (!dc) return ERROR;
  // The rectangle goes from logical to device coordinates before it meets the clip.
  RECT r = ToDevice(dc, Normalized(left, top, right, bottom));
  TRgn rr(r);
  if (!dc->S.HasClip) {
    // the clip starts as the whole surface
    TDrawTarget t(dc, false);
    TRgn whole;
    // If the target is invalid the clip starts empty, so intersecting keeps it empty.
    if (t.Valid()) {
      whole.SetRect(RECT{0, 0, t.Surface().Width, t.Surface().Height});
      whole.Offset(-t.Offset().x, -t.Offset().y);
    }
    dc->S.Clip = std::move(whole);
    dc->S.HasClip = true;
  }
  ClipChanged(dc);
  // Any mode other than RGN_AND subtracts; the two callers pass RGN_AND or RGN_DIFF.
  if (mode == RGN_AND) dc->S.Clip.Intersect(rr);
  else dc->S.Clip.Subtract(rr);
  // Without a visible region the clip is the effective one: nothing copied.
  if (!dc->HasVisRgn) return dc->S.Clip.Complexity();
  TRgn eff;
  DeviceClip(dc, eff);
  return eff.Complexity();
}
}  // namespace

int IntersectClipRect(HDC hdc, int left, int top, int right, int bottom) {
  return ClipWithRect(hdc, left, top, right, bottom, RGN_AND);
}

int ExcludeClipRect(HDC hdc, int left, int top, int right, int bottom) {
  return ClipWithRect(hdc, left, top, right, bottom, RGN_DIFF);
}

int OffsetClipRgn(HDC hdc, int x, int y) {
  TDCObj* dc = LookupDC(hdc);
  if (!dc) return ERROR;
  // With no clip there is nothing to move, and SIMPLEREGION is reported.
  if (!dc->S.HasClip) return SIMPLEREGION;
  ClipChanged(dc);
  dc->S.Clip.Offset(x, y);
  return dc->S.Clip.Complexity();
}

BOOL RectVisible(HDC hdc, const RECT* rc) {
  TDCObj* dc = LookupDC(hdc);
  if (!dc || !rc) return 0;
  TDrawTarget t(dc, false);
  if (!t.Valid()) return 0;
  RECT r = ToDevice(dc, Normalized(rc->left, rc->top, rc->right, rc->bottom));
  // The rectangle goes from logical to device to surface coordinates, the space of the target's
  // clip.
  OffsetRect(&r, t.Offset().x, t.Offset().y);
  return t.Clip().Overlaps(r) ? 1 : 0;
}

BOOL PtVisible(HDC hdc, int x, int y) {
  TDCObj* dc = LookupDC(hdc);
  if (!dc) return 0;
  TDrawTarget t(dc, false);
  if (!t.Valid()) return 0;
  POINT p = ToDevice(dc, x, y);
  // The point is tested in surface coordinates, as in RectVisible.
  return t.Visible(p.x + t.Offset().x, p.y + t.Offset().y) ? 1 : 0;
}

}  // namespace win
