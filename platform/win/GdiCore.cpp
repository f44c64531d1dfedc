// The handle table, regions with value semantics, rectangle helpers, GDI
// objects (pens, brushes, fonts, palettes, stock objects, system colours)
// and the device contexts with their state.
#include <algorithm>
#include <array>
#include <atomic>
#include <cstring>
#include <deque>
#include <mutex>
#include <vector>

#include "platform/win/GdiInternal.h"
#include "platform/win/Windows.h"

namespace win::gdi {

// Destroy calls this hook with a font's realized data before it frees the font; while it is null,
// that data is only forgotten.
void (*FontRealizedFree)(void* realized) = nullptr;
// GetDC forwards every non-null window handle to this hook; while it is unset, GetDC returns null
// for any window.
HDC (*WindowDCHook)(HWND hwnd, bool wholeWindow) = nullptr;
// ReleaseDC hands a DC with a non-null window to this hook when it is set, and returns the hook's
// result.
int (*ReleaseDCHook)(HWND hwnd, HDC hdc) = nullptr;
void (*SurfaceAccessHook)(TDCObj* dc, bool drawn, const RECT& area) = nullptr;

// Destroy runs this destructor itself and keeps the object's memory in the quarantine instead of
// freeing it with delete.
TGdiObject::~TGdiObject() = default;

namespace {

// One mutex guards both the handle set and the quarantine. As a function-local static, it exists
// before the first registration.
std::mutex& TableLock() {
  static std::mutex m;
  return m;
}
// The live objects' addresses: an open-addressing set (linear probing;
// deleting moves the later entries of a run back), so that the objects a
// paint makes and deletes by the thousand (a clipping region a cell)
// allocate nothing here.
class THandleSet {
 public:
  // Probes from the home slot and stops at the first empty slot. Insertion fills runs without gaps
  // and erase closes every hole it makes, so an absent pointer always meets an empty slot. An
  // empty table, before the first insert, answers 0 at once.
  size_t count(const void* P) const {
    if (FSlots.empty()) return 0;
    for (size_t i = Home(P);; i = (i + 1) & FMask) {
      if (FSlots[i] == P) return 1;
      if (!FSlots[i]) return 0;
    }
  }
  // Grows before the load would pass one half, so probing always finds an empty slot. For example,
  // with 64 slots, a 33rd insert (33*2 = 66 > 64) first grows the table to 128. Inserting a
  // pointer already present changes nothing.
  void insert(const void* P) {
    if ((FCount + 1) * 2 > FSlots.size()) Grow();
    size_t i = Home(P);
    for (; FSlots[i]; i = (i + 1) & FMask)
      if (FSlots[i] == P) return;
    FSlots[i] = P;
    ++FCount;
  }
  // Erasing a pointer that is not in the set returns without any change.
  void erase(const void* P) {
    if (FSlots.empty()) return;
    size_t i = Home(P);
    for (; FSlots[i] != P; i = (i + 1) & FMask)
      if (!FSlots[i]) return;
    // An entry after the hole moves into it unless its home lies after the
    // hole (within the run), so that every entry stays reachable from home.
    for (size_t j = i;;) {
      j = (j + 1) & FMask;
      if (!FSlots[j]) break;
      // Compares the entry's distance from its home with its distance from the hole. For example,
      // with the hole at 5 and an entry at 7 whose home is 4, 3 >= 2, so the entry moves to 5 and
      // the hole becomes 7. With home 6 instead, 1 < 2, so the entry stays.
      if (((j - Home(FSlots[j])) & FMask) >= ((j - i) & FMask)) {
        FSlots[i] = FSlots[j];
        i = j;
      }
    }
    // Whatever slot is the hole after the shifting becomes empty.
    FSlots[i] = nullptr;
    --FCount;
  }

 private:
  size_t Home(const void* P) const {
    // Multiplies the address by a fixed odd 64-bit constant and keeps the top log2(slot count)
    // bits, so the result is always below the slot count. With 64 slots, FShift is 58, giving
    // 0..63. This is reached only once slots exist, so the initial shift of 64 is never used.
    return size_t((uint64_t(reinterpret_cast<uintptr_t>(P)) * 0x9E3779B97F4A7C15ULL) >> FShift);
  }
  // Grows to double the size, with a minimum of 64, so the size stays a power of two and FMask
  // works. The loop sets FShift to 64 - log2(n): for n = 64 it runs 6 times, giving 58.
  // Re-inserting every old entry also drops any leftover layout.
  void Grow() {
    std::vector<const void*> old = std::move(FSlots);
    const size_t n = std::max<size_t>(64, old.size() * 2);
    FSlots.assign(n, nullptr);
    FMask = n - 1;
    FShift = 64;
    for (size_t k = n; k > 1; k >>= 1) --FShift;
    FCount = 0;
    for (const void* p : old)
      if (p) insert(p);
  }

  // A null slot means empty. The size is zero or a power of two of at least 64.
  std::vector<const void*> FSlots;
  size_t FMask = 0;
  size_t FCount = 0;
  int FShift = 64;
};

THandleSet& Table() {
  // Allocated once and never freed, so the set stays usable while other statics are destroyed.
  static auto* t = new THandleSet();
  return *t;
}
// Counts the objects destroyed: a thread's memory of handles found in the
// table holds while it is unchanged (drawing calls look up the same few
// handles thousands of times a frame, and the table's lock costs more than
// the call).
std::atomic<uint64_t> DestroyCount{0};
// Holds up to four handles this thread has already confirmed in the table. They are valid only
// while DestroyCount still equals Count. The initial Count of all ones makes the first Lookup
// start from an empty memory.
struct TLookupMemory {
  uint64_t Count = ~uint64_t(0);
  const void* Handles[4] = {};
  unsigned Next = 0;
};
thread_local TLookupMemory LookupMemory;

// The memory of the last deleted objects (Destroy).
std::deque<void*>& Quarantine() {
  // Holds the addresses of destroyed objects, oldest first, whose memory is not yet released. It
  // is guarded by TableLock.
  static auto* q = new std::deque<void*>();
  return *q;
}

}  // namespace

// The object's own address is its handle. Stock objects get their Stock flag before this call.
void* Register(TGdiObject* obj) {
  std::lock_guard<std::mutex> lock(TableLock());
  Table().insert(obj);
  return obj;
}

// A type of 0 accepts any live object. A null handle, or one not in the table, yields null.
TGdiObject* Lookup(const void* h, DWORD type) {
  if (!h) return nullptr;
  TLookupMemory& m = LookupMemory;
  // The acquire load pairs with the increment in Destroy. Any destruction since this thread filled
  // its memory clears all four entries, so a remembered handle never outlives its object.
  const uint64_t count = DestroyCount.load(std::memory_order_acquire);
  if (m.Count != count) {
    m = TLookupMemory{};
    m.Count = count;
  }
  // A handle missing from the memory is checked in the table under the lock. A pointer that was
  // never registered is refused without being dereferenced.
  if (h != m.Handles[0] && h != m.Handles[1] && h != m.Handles[2] && h != m.Handles[3]) {
    {
      std::lock_guard<std::mutex> lock(TableLock());
      if (!Table().count(h)) return nullptr;
    }
    // A newly confirmed handle replaces the four entries in turn: slot 0, 1, 2, 3, then 0 again.
    m.Handles[m.Next++ & 3] = h;
  }
  auto* obj = static_cast<TGdiObject*>(const_cast<void*>(h));
  // Destroy zeroes Magic. Any object whose Magic differs from GdiMagic is refused even if its
  // address is found.
  if (obj->Magic != GdiMagic) return nullptr;
  if (type == 0 || obj->Type == type) return obj;
  // A memory DC answers to both DC kinds; an extended pen to both pen kinds.
  if (type == OBJ_DC && obj->Type == OBJ_MEMDC) return obj;
  if (type == OBJ_PEN && obj->Type == OBJ_EXTPEN) return obj;
  return nullptr;
}

// The order matters. The handle leaves the table first, so no new lookup finds it. The count then
// rises, so every thread's lookup memory is cleared. Font data, Magic and the destructor follow,
// and the memory goes to the quarantine last. A null object does nothing.
void Destroy(TGdiObject* obj) {
  if (!obj) return;
  {
    std::lock_guard<std::mutex> lock(TableLock());
    Table().erase(obj);
  }
  DestroyCount.fetch_add(1, std::memory_order_acq_rel);
  if (obj->Type == OBJ_FONT) {
    auto* f = static_cast<TFontObj*>(obj);
    if (f->Realized && FontRealizedFree) FontRealizedFree(f->Realized);
    f->Realized = nullptr;
  }
  obj->Magic = 0;
  // The object is destroyed now, but its memory (the handle's value) is
  // kept for the next QuarantineSize deletions: a deleted handle is not
  // handed to a new object at once, so a stale handle fails every call, as
  // the platform's handles (which carry a reuse count) do.
  constexpr size_t QuarantineSize = 1024;
  // dynamic_cast<void*> gives the address of the most-derived object, which is the block new
  // returned and the one operator delete must receive later.
  void* memory = dynamic_cast<void*>(obj);
  obj->~TGdiObject();
  void* evicted = nullptr;
  {
    std::lock_guard<std::mutex> lock(TableLock());
    std::deque<void*>& quarantine = Quarantine();
    quarantine.push_back(memory);
    if (quarantine.size() > QuarantineSize) {
      evicted = quarantine.front();
      quarantine.pop_front();
    }
  }
  ::operator delete(evicted);
}

// Through Lookup, LookupDC also accepts memory DCs and LookupPen also accepts extended pens.
TDCObj* LookupDC(HDC hdc) { return static_cast<TDCObj*>(Lookup(hdc, OBJ_DC)); }
TBitmapObj* LookupBitmap(HBITMAP h) { return static_cast<TBitmapObj*>(Lookup(h, OBJ_BITMAP)); }
TRegionObj* LookupRegion(HRGN h) { return static_cast<TRegionObj*>(Lookup(h, OBJ_REGION)); }
TBrushObj* LookupBrush(HBRUSH h) { return static_cast<TBrushObj*>(Lookup(h, OBJ_BRUSH)); }
TPenObj* LookupPen(HPEN h) { return static_cast<TPenObj*>(Lookup(h, OBJ_PEN)); }
TFontObj* LookupFont(HFONT h) { return static_cast<TFontObj*>(Lookup(h, OBJ_FONT)); }

// ---------------------------------------------------------------------------
// TRgn

namespace {
// pixman keeps 32-bit coordinates and sizes: rectangles are clamped well inside.
constexpr int RgnLimit = 1 << 30;
// Clamps each coordinate to [-2^30, 2^30], so a width or height computed from two clamped values
// fits the unsigned sizes passed to pixman.
inline int RClamp(int v) { return v < -RgnLimit ? -RgnLimit : v > RgnLimit ? RgnLimit : v; }
inline RECT Clamped(const RECT& r) { return RECT{RClamp(r.left), RClamp(r.top), RClamp(r.right), RClamp(r.bottom)}; }
}  // namespace

// A default region is empty.
TRgn::TRgn() { pixman_region32_init(&FRegion); }
// An empty or inverted rectangle, such as {10,10,5,20}, gives an empty region rather than a
// negative size.
TRgn::TRgn(const RECT& rc) {
  RECT r = Clamped(rc);
  if (r.left < r.right && r.top < r.bottom)
    pixman_region32_init_rect(&FRegion, r.left, r.top, unsigned(r.right - r.left), unsigned(r.bottom - r.top));
  else
    pixman_region32_init(&FRegion);
}
TRgn::TRgn(const TRgn& other) {
  // The region is initialised before the copy, because pixman copies into an already-initialised
  // region.
  pixman_region32_init(&FRegion);
  pixman_region32_copy(&FRegion, other.raw());
}
TRgn::TRgn(TRgn&& other) noexcept {
  // The source is left with a freshly initialised empty region, so its destructor frees nothing
  // that this object now owns.
  pixman_region32_init(&FRegion);
  std::swap(FRegion, other.FRegion);
}
TRgn& TRgn::operator=(const TRgn& other) {
  if (this != &other) pixman_region32_copy(&FRegion, other.raw());
  return *this;
}
TRgn& TRgn::operator=(TRgn&& other) noexcept {
  // After the swap, the source holds this object's old region, and the source's destructor frees
  // it.
  std::swap(FRegion, other.FRegion);
  return *this;
}
TRgn::~TRgn() { pixman_region32_fini(&FRegion); }

bool TRgn::Empty() const { return !pixman_region32_not_empty(raw()); }
// An empty region reports an all-zero RECT, not pixman's stored extents.
RECT TRgn::Box() const {
  if (Empty()) return RECT{};
  const pixman_box32_t* b = pixman_region32_extents(raw());
  return RECT{b->x1, b->y1, b->x2, b->y2};
}
int TRgn::Complexity() const {
  int n = pixman_region32_n_rects(raw());
  // Maps the rectangle count to NULLREGION (0), SIMPLEREGION (1) or COMPLEXREGION (2 or more).
  return n == 0 ? NULLREGION : n == 1 ? SIMPLEREGION : COMPLEXREGION;
}
void TRgn::SetRect(const RECT& rc) {
  RECT r = Clamped(rc);
  // The old region is freed and a new one is built, rather than copied over.
  pixman_region32_fini(&FRegion);
  if (r.left < r.right && r.top < r.bottom)
    pixman_region32_init_rect(&FRegion, r.left, r.top, unsigned(r.right - r.left), unsigned(r.bottom - r.top));
  else
    pixman_region32_init(&FRegion);
}
void TRgn::Clear() {
  pixman_region32_fini(&FRegion);
  pixman_region32_init(&FRegion);
}
void TRgn::Offset(int dx, int dy) { pixman_region32_translate(&FRegion, dx, dy); }
void TRgn::Intersect(const TRgn& o) { pixman_region32_intersect(&FRegion, &FRegion, o.raw()); }
// A rectangle that is empty after clamping clears the region, because intersecting with nothing
// leaves nothing.
void TRgn::IntersectRect(const RECT& rc) {
  RECT r = Clamped(rc);
  if (r.left >= r.right || r.top >= r.bottom) {
    Clear();
    return;
  }
  pixman_region32_intersect_rect(&FRegion, &FRegion, r.left, r.top, unsigned(r.right - r.left),
                                 unsigned(r.bottom - r.top));
}
void TRgn::Union(const TRgn& o) { pixman_region32_union(&FRegion, &FRegion, o.raw()); }
void TRgn::UnionRect(const RECT& rc) {
  RECT r = Clamped(rc);
  // An empty rectangle adds nothing, so the region is left as it is.
  if (r.left >= r.right || r.top >= r.bottom) return;
  pixman_region32_union_rect(&FRegion, &FRegion, r.left, r.top, unsigned(r.right - r.left),
                             unsigned(r.bottom - r.top));
}
void TRgn::Subtract(const TRgn& o) { pixman_region32_subtract(&FRegion, &FRegion, o.raw()); }
// Computes (this − o) ∪ (o − this) from two copies, because each subtraction must read the other
// operand unchanged. For example, x spans [0,10) and [5,15) give [0,5) ∪ [10,15).
void TRgn::Xor(const TRgn& o) {
  TRgn a(*this), b(o);
  a.Subtract(o);
  b.Subtract(*this);
  pixman_region32_union(&FRegion, a.raw(), b.raw());
}
bool TRgn::Contains(int x, int y) const { return pixman_region32_contains_point(raw(), x, y, nullptr); }
// Answers true unless the rectangle lies wholly outside the region, so a partial overlap counts.
// An empty rectangle never overlaps.
bool TRgn::Overlaps(const RECT& rc) const {
  RECT r = Clamped(rc);
  if (r.left >= r.right || r.top >= r.bottom) return false;
  pixman_box32_t b{r.left, r.top, r.right, r.bottom};
  return pixman_region32_contains_rectangle(raw(), &b) != PIXMAN_REGION_OUT;
}
bool TRgn::Equals(const TRgn& o) const {
  // Two empty regions are equal whatever extents pixman keeps for them.
  if (Empty() && o.Empty()) return true;
  return pixman_region32_equal(raw(), o.raw());
}
// The returned array belongs to the region and is valid only until the region next changes.
const pixman_box32_t* TRgn::Rects(int* count) const { return pixman_region32_rectangles(raw(), count); }
// Rectangles that are empty after clamping are skipped. The rest go to pixman, which builds the
// region from them.
void TRgn::SetRects(const RECT* rects, size_t count) {
  std::vector<pixman_box32_t> boxes;
  boxes.reserve(count);
  for (size_t i = 0; i < count; ++i) {
    RECT r = Clamped(rects[i]);
    if (r.left < r.right && r.top < r.bottom) boxes.push_back({r.left, r.top, r.right, r.bottom});
  }
  pixman_region32_fini(&FRegion);
  pixman_region32_init_rects(&FRegion, boxes.data(), int(boxes.size()));
}
// Each span covers row y, from x0 up to but not including x1. The caller's vector is sorted in
// place, by row and then by x0.
void TRgn::SetSpans(std::vector<TSpan>& spans) {
  std::sort(spans.begin(), spans.end(), [](const TSpan& a, const TSpan& b) {
    return a.y != b.y ? a.y < b.y : a.x0 < b.x0;
  });
  // Merge overlapping spans of a row, then rows with the same spans into bands.
  std::vector<pixman_box32_t> boxes;
  size_t i = 0;
  std::vector<std::pair<int, int>> prev, cur;
  int prevY = 0;
  size_t bandStart = 0;
  while (i < spans.size()) {
    int y = spans[i].y;
    cur.clear();
    for (; i < spans.size() && spans[i].y == y; ++i) {
      if (spans[i].x0 >= spans[i].x1) continue;
      // A span starting at or before the previous end joins it, so [0,5) and [5,8) become [0,8).
      if (!cur.empty() && spans[i].x0 <= cur.back().second)
        cur.back().second = std::max(cur.back().second, spans[i].x1);
      else
        cur.emplace_back(spans[i].x0, spans[i].x1);
    }
    // A row whose spans are all empty adds nothing and leaves prev and prevY unchanged. The next
    // row can then extend a band only if it directly follows prevY.
    if (cur.empty()) continue;
    // A row directly below the previous one with identical spans stretches the current band's
    // boxes down. For example, rows 3 and 4 that both hold [2,6) give the single box {2,3,6,5}.
    if (!prev.empty() && prevY + 1 == y && cur == prev) {
      for (size_t k = bandStart; k < boxes.size(); ++k) boxes[k].y2 = y + 1;
    } else {
      // Any other row starts a new band of one-row boxes.
      bandStart = boxes.size();
      for (auto& s : cur) boxes.push_back({s.first, y, s.second, y + 1});
    }
    prev = cur;
    prevY = y;
  }
  pixman_region32_fini(&FRegion);
  pixman_region32_init_rects(&FRegion, boxes.data(), int(boxes.size()));
}

// ---------------------------------------------------------------------------
// Colours and mixes

uint32_t ColorToPixel(COLORREF c) {
  // A high byte of 1 marks a palette index. Its low 16 bits, taken modulo 16, select the colour.
  // Any other high byte is ignored, and the low three bytes are read as red, green and blue.
  if ((c & 0xFF000000u) == 0x01000000u) {
    // PALETTEINDEX: the default palette's entry
    static const COLORREF vga[16] = {RGB(0, 0, 0),       RGB(128, 0, 0),   RGB(0, 128, 0),   RGB(128, 128, 0),
                                     RGB(0, 0, 128),     RGB(128, 0, 128), RGB(0, 128, 128), RGB(192, 192, 192),
                                     RGB(192, 220, 192), RGB(166, 202, 240), RGB(255, 251, 240), RGB(160, 160, 164),
                                     RGB(128, 128, 128), RGB(255, 0, 0),   RGB(0, 255, 0),   RGB(255, 255, 0)};
    c = vga[(c & 0xFFFF) % 16];
  }
  // COLORREF keeps red in its lowest byte, while the pixel is 0x00RRGGBB. For example,
  // RGB(255,0,0) = 0x0000FF becomes 0xFF0000.
  return (uint32_t(GetRValue(c)) << 16) | (uint32_t(GetGValue(c)) << 8) | GetBValue(c);
}

uint32_t MonoPixel(COLORREF c) {
  uint32_t p = ColorToPixel(c);
  unsigned sum = ((p >> 16) & 0xFF) + ((p >> 8) & 0xFF) + (p & 0xFF);
  // A colour becomes white when its channel sum is at least 0x180 (384). RGB(128,128,128) sums to
  // 384 and turns white; RGB(127,128,128) sums to 383 and turns black.
  return sum >= 0x180 ? 0x00FFFFFFu : 0u;
}

uint32_t RopMix2(int rop2, uint32_t pen, uint32_t dst) {
  // rop2 - 1 is a 4-bit truth table over pen and destination: bit 0 means neither, bit 1
  // destination only, bit 2 pen only, bit 3 both. For example, R2_COPYPEN (13) gives 12, which is
  // pen; R2_XORPEN (7) gives 6, which is pen ^ dst. Values out of range wrap through & 15.
  unsigned m = unsigned(rop2 - 1) & 15;
  uint32_t r = 0;
  if (m & 1) r |= ~pen & ~dst;
  if (m & 2) r |= ~pen & dst;
  if (m & 4) r |= pen & ~dst;
  if (m & 8) r |= pen & dst;
  return r & 0x00FFFFFFu;
}

// Raster operations that read the source or the destination work on all 32
// bits, as on the platform (the high byte of a 32-bit pixel is more bits to
// it), the pattern's high byte counting as 0; the others give alpha 0.
uint32_t RopMix3(uint32_t index, uint32_t p, uint32_t s, uint32_t d) {
  p &= 0x00FFFFFFu;
  // The low byte of index is the truth table, and the common codes take a shortcut. For example,
  // 0xCC returns the source and 0xF0 the pattern.
  switch (index & 0xFF) {
    case 0x00: return 0;
    case 0xFF: return 0x00FFFFFFu;
    case 0xCC: return s;
    case 0xF0: return p;
    case 0xAA: return d;
    case 0x55: return ~d;
    case 0x5A: return p ^ d;
    case 0x66: return s ^ d;
    case 0x88: return s & d;
    case 0x22: return ~s & d;
    case 0xEE: return s | d;
    case 0x33: return ~s;
    default: break;
  }
  uint32_t r = 0;
  // Bit k of the table adds the minterm whose pattern, source and destination values are bits 2, 1
  // and 0 of k. For example, 0xC0 sets bits 6 and 7, giving p & s.
  for (unsigned k = 0; k < 8; ++k) {
    if (!((index >> k) & 1)) continue;
    uint32_t term = ((k & 4) ? p : ~p) & ((k & 2) ? s : ~s) & ((k & 1) ? d : ~d);
    r |= term;
  }
  // The table reads the source when some bit k with bit 1 clear differs from bit k+2; 0x33 selects
  // k = 0, 1, 4, 5. The destination test works the same way with bit 0 and mask 0x55. For 0xF0,
  // both tests see equal halves, so alpha is cleared.
  const bool readsSource = ((index >> 2) & 0x33) != (index & 0x33);
  const bool readsDest = ((index >> 1) & 0x55) != (index & 0x55);
  return readsSource || readsDest ? r : r & 0x00FFFFFFu;
}

}  // namespace win::gdi

// ===========================================================================
// Public API

namespace win {

using namespace gdi;

// ---------------------------------------------------------------------------
// Rectangles

BOOL SetRect(LPRECT r, int x1, int y1, int x2, int y2) {
  // A null pointer fails with 0. The coordinates are stored as given, without reordering.
  if (!r) return 0;
  *r = RECT{x1, y1, x2, y2};
  return 1;
}
BOOL SetRectEmpty(LPRECT r) {
  if (!r) return 0;
  *r = RECT{};
  return 1;
}
BOOL CopyRect(LPRECT d, const RECT* s) {
  if (!d || !s) return 0;
  *d = *s;
  return 1;
}
// Negative amounts shrink the rectangle, and an inverted result is kept as it is.
BOOL InflateRect(LPRECT r, int dx, int dy) {
  if (!r) return 0;
  r->left -= dx;
  r->top -= dy;
  r->right += dx;
  r->bottom += dy;
  return 1;
}
BOOL OffsetRect(LPRECT r, int dx, int dy) {
  if (!r) return 0;
  r->left += dx;
  r->right += dx;
  r->top += dy;
  r->bottom += dy;
  return 1;
}
// A null pointer counts as empty, as does zero or negative width or height.
BOOL IsRectEmpty(const RECT* r) { return !r || r->right <= r->left || r->bottom <= r->top; }
// Intersecting {0,0,10,10} with {5,5,20,20} gives {5,5,10,10}. An empty intersection writes all
// zeros and returns 0.
BOOL IntersectRect(LPRECT d, const RECT* a, const RECT* b) {
  if (!d || !a || !b) return 0;
  RECT r{std::max(a->left, b->left), std::max(a->top, b->top), std::min(a->right, b->right),
         std::min(a->bottom, b->bottom)};
  if (IsRectEmpty(&r)) {
    *d = RECT{};
    return 0;
  }
  *d = r;
  return 1;
}
// An empty input is ignored, and the other rectangle is copied. When both are empty, the result is
// all zeros and the call returns 0.
BOOL UnionRect(LPRECT d, const RECT* a, const RECT* b) {
  if (!d || !a || !b) return 0;
  bool ea = IsRectEmpty(a), eb = IsRectEmpty(b);
  if (ea && eb) {
    *d = RECT{};
    return 0;
  }
  if (ea) {
    *d = *b;
    return 1;
  }
  if (eb) {
    *d = *a;
    return 1;
  }
  *d = RECT{std::min(a->left, b->left), std::min(a->top, b->top), std::max(a->right, b->right),
            std::max(a->bottom, b->bottom)};
  return 1;
}
// The result is a, shrunk only when b covers a's full height or width from one edge. For example,
// a {0,0,10,10} minus b {0,-5,4,15} gives {4,0,10,10}, while a b inside a leaves a whole. A b
// covering all of a empties the result and returns 0.
BOOL SubtractRect(LPRECT d, const RECT* a, const RECT* b) {
  if (!d || !a || !b) return 0;
  if (IsRectEmpty(a)) {
    *d = RECT{};
    return 0;
  }
  RECT r = *a, i;
  if (IntersectRect(&i, a, b)) {
    // only a full cut along one side shrinks the rectangle
    if (i.top == r.top && i.bottom == r.bottom) {
      if (i.left == r.left) r.left = i.right;
      else if (i.right == r.right) r.right = i.left;
    } else if (i.left == r.left && i.right == r.right) {
      if (i.top == r.top) r.top = i.bottom;
      else if (i.bottom == r.bottom) r.bottom = i.top;
    }
  }
  if (IsRectEmpty(&r)) {
    *d = RECT{};
    return 0;
  }
  *d = r;
  return 1;
}
BOOL EqualRect(const RECT* a, const RECT* b) {
  if (!a || !b) return 0;
  return *a == *b;
}
BOOL PtInRect(const RECT* r, POINT pt) {
  if (!r) return 0;
  // The right and bottom edges are outside the rectangle.
  return pt.x >= r->left && pt.x < r->right && pt.y >= r->top && pt.y < r->bottom;
}

// ---------------------------------------------------------------------------
// System colours

namespace {

// The platform's default colours of version 6.1, indexes 0-30.
constexpr std::array<COLORREF, 31> DefaultSysColors = {{
    RGB(200, 200, 200),  // COLOR_SCROLLBAR
    RGB(0, 0, 0),        // COLOR_BACKGROUND
    RGB(153, 180, 209),  // COLOR_ACTIVECAPTION
    RGB(191, 205, 219),  // COLOR_INACTIVECAPTION
    RGB(240, 240, 240),  // COLOR_MENU
    RGB(255, 255, 255),  // COLOR_WINDOW
    RGB(100, 100, 100),  // COLOR_WINDOWFRAME
    RGB(0, 0, 0),        // COLOR_MENUTEXT
    RGB(0, 0, 0),        // COLOR_WINDOWTEXT
    RGB(0, 0, 0),        // COLOR_CAPTIONTEXT
    RGB(180, 180, 180),  // COLOR_ACTIVEBORDER
    RGB(244, 247, 252),  // COLOR_INACTIVEBORDER
    RGB(171, 171, 171),  // COLOR_APPWORKSPACE
    RGB(51, 153, 255),   // COLOR_HIGHLIGHT
    RGB(255, 255, 255),  // COLOR_HIGHLIGHTTEXT
    RGB(240, 240, 240),  // COLOR_BTNFACE
    RGB(160, 160, 160),  // COLOR_BTNSHADOW
    RGB(109, 109, 109),  // COLOR_GRAYTEXT
    RGB(0, 0, 0),        // COLOR_BTNTEXT
    RGB(67, 78, 84),     // COLOR_INACTIVECAPTIONTEXT
    RGB(255, 255, 255),  // COLOR_BTNHIGHLIGHT
    RGB(105, 105, 105),  // COLOR_3DDKSHADOW
    RGB(227, 227, 227),  // COLOR_3DLIGHT
    RGB(0, 0, 0),        // COLOR_INFOTEXT
    RGB(255, 255, 225),  // COLOR_INFOBK
    RGB(0, 0, 0),        // 25: unused
    RGB(0, 102, 204),    // COLOR_HOTLIGHT
    RGB(185, 209, 234),  // COLOR_GRADIENTACTIVECAPTION
    RGB(215, 228, 242),  // COLOR_GRADIENTINACTIVECAPTION
    RGB(51, 153, 255),   // COLOR_MENUHILIGHT
    RGB(240, 240, 240),  // COLOR_MENUBAR
}};

// The current colours (SetSysColors changes them).
std::array<COLORREF, 31> SysColors = DefaultSysColors;

// The New* helpers build an object without registering it; each caller calls Register.
TBrushObj* NewBrush(UINT style, COLORREF color) {
  auto* b = new TBrushObj();
  b->Type = OBJ_BRUSH;
  b->Style = style;
  b->Color = color;
  return b;
}
TPenObj* NewPen(DWORD style, int width, COLORREF color) {
  auto* p = new TPenObj();
  p->Type = OBJ_PEN;
  p->Style = style;
  p->Width = width;
  p->Color = color;
  return p;
}
TFontObj* NewFont(const LOGFONTW& lf) {
  auto* f = new TFontObj();
  f->Type = OBJ_FONT;
  f->Log = lf;
  return f;
}
// At most LF_FACESIZE - 1 characters are copied, and the rest of the value-initialised name stays
// zero, so the name is always terminated. face must not be null.
LOGFONTW MakeLogFont(int height, int weight, const char16_t* face, BYTE charset, BYTE pitch) {
  LOGFONTW lf{};
  lf.lfHeight = height;
  lf.lfWeight = weight;
  lf.lfCharSet = charset;
  lf.lfPitchAndFamily = pitch;
  for (int i = 0; face[i] && i < LF_FACESIZE - 1; ++i) lf.lfFaceName[i] = face[i];
  return lf;
}

// Objects is indexed by the stock-object constants, which GetStockObject bounds to 0..19.
// SysBrushes holds one brush per system colour index.
struct TStock {
  TGdiObject* Objects[20] = {};
  TBrushObj* SysBrushes[31] = {};
  TBitmapObj* DefaultBitmap = nullptr;
};

TStock& Stock() {
  // The stock objects are built once, on first use, by a static initialiser, and never freed.
  static TStock* s = [] {
    auto* st = new TStock();
    auto add = [&](int i, TGdiObject* o) {
      // Stock is set before registration. DeleteObject then reports success without destroying the
      // object, and Drop never destroys it.
      o->Stock = true;
      Register(o);
      st->Objects[i] = o;
    };
    add(WHITE_BRUSH, NewBrush(BS_SOLID, RGB(255, 255, 255)));
    add(LTGRAY_BRUSH, NewBrush(BS_SOLID, RGB(192, 192, 192)));
    add(GRAY_BRUSH, NewBrush(BS_SOLID, RGB(128, 128, 128)));
    add(DKGRAY_BRUSH, NewBrush(BS_SOLID, RGB(64, 64, 64)));
    add(BLACK_BRUSH, NewBrush(BS_SOLID, RGB(0, 0, 0)));
    add(NULL_BRUSH, NewBrush(BS_NULL, 0));
    add(WHITE_PEN, NewPen(PS_SOLID, 0, RGB(255, 255, 255)));
    add(BLACK_PEN, NewPen(PS_SOLID, 0, RGB(0, 0, 0)));
    add(NULL_PEN, NewPen(PS_NULL, 0, 0));
    add(OEM_FIXED_FONT, NewFont(MakeLogFont(12, 400, u"Terminal", 255, 0x31)));
    add(ANSI_FIXED_FONT, NewFont(MakeLogFont(12, 400, u"Courier", 0, 0x31)));
    add(ANSI_VAR_FONT, NewFont(MakeLogFont(12, 400, u"MS Sans Serif", 0, 0x22)));
    add(SYSTEM_FONT, NewFont(MakeLogFont(16, 700, u"System", 1, 0x22)));
    add(DEVICE_DEFAULT_FONT, NewFont(MakeLogFont(16, 700, u"System", 1, 0x22)));
    add(SYSTEM_FIXED_FONT, NewFont(MakeLogFont(16, 400, u"Fixedsys", 1, 0x31)));
    add(DEFAULT_GUI_FONT, NewFont(MakeLogFont(-11, 400, u"MS Shell Dlg", 1, 0)));
    {
      auto* pal = new TPaletteObj();
      pal->Type = OBJ_PAL;
      static const BYTE rgb[20][3] = {{0, 0, 0},       {128, 0, 0},     {0, 128, 0},     {128, 128, 0},
                                      {0, 0, 128},     {128, 0, 128},   {0, 128, 128},   {192, 192, 192},
                                      {192, 220, 192}, {166, 202, 240}, {255, 251, 240}, {160, 160, 164},
                                      {128, 128, 128}, {255, 0, 0},     {0, 255, 0},     {255, 255, 0},
                                      {0, 0, 255},     {255, 0, 255},   {0, 255, 255},   {255, 255, 255}};
      for (auto& c : rgb) pal->Entries.push_back(PALETTEENTRY{c[0], c[1], c[2], 0});
      add(DEFAULT_PALETTE, pal);
    }
    {
      // The stock DC brush and DC pen are flagged. SetDCBrushColor and SetDCPenColor store their
      // colours in the DC state, not in these objects.
      auto* b = NewBrush(BS_SOLID, RGB(255, 255, 255));
      b->IsDCBrush = true;
      add(DC_BRUSH, b);
      auto* p = NewPen(PS_SOLID, 0, 0);
      p->IsDCPen = true;
      add(DC_PEN, p);
    }
    // The system-colour brushes are registered but are not in Objects. SetSysColors changes their
    // Color in place, so a handle a caller already holds follows the new colour.
    for (int i = 0; i < 31; ++i) {
      auto* b = NewBrush(BS_SOLID, SysColors[i]);
      b->SysColorIndex = i;
      b->Stock = true;
      Register(b);
      st->SysBrushes[i] = b;
    }
    {
      // The default bitmap is 1×1 and 1 bit per pixel, with a 2-byte row, owned zeroed storage and
      // a black-and-white colour table. InitState selects it into every new memory DC.
      auto* bm = new TBitmapObj();
      bm->Type = OBJ_BITMAP;
      bm->Stock = true;
      bm->Width = bm->Height = 1;
      bm->BitsPixel = 1;
      bm->Stride = 2;
      bm->Storage.assign(2, 0);
      bm->Bits = bm->Storage.data();
      bm->Colors = {RGBQUAD{0, 0, 0, 0}, RGBQUAD{255, 255, 255, 0}};
      Register(bm);
      st->DefaultBitmap = bm;
    }
    return st;
  }();
  return *s;
}

// Reference counting of objects held by DC states (current and saved).
void Hold(TGdiObject* o) {
  if (o) ++o->SelectCount;
}
void Drop(TGdiObject* o) {
  if (!o) return;
  // The count never goes below zero. When it reaches zero, an object already marked DeletePending
  // is destroyed, unless it is a stock object.
  if (--o->SelectCount <= 0) {
    o->SelectCount = 0;
    if (o->DeletePending && !o->Stock) Destroy(o);
  }
}
// Each state holds each of its five objects once. Every HoldState must be matched by exactly one
// DropState, or the objects stay undeletable or are destroyed while still named.
void HoldState(const TDCState& s) {
  Hold(s.Pen);
  Hold(s.Brush);
  Hold(s.Font);
  Hold(s.Bitmap);
  Hold(s.Palette);
}
void DropState(const TDCState& s) {
  Drop(s.Pen);
  Drop(s.Brush);
  Drop(s.Font);
  Drop(s.Palette);
  if (s.Bitmap) {
    // the bitmap stays selected while any state of the DC names it
    Drop(s.Bitmap);
  }
}

void InitState(TDCObj* dc) {
  // A new DC starts with the black pen, white brush, system font and default palette. Memory DCs
  // also get the default bitmap, and other DCs get no bitmap.
  TStock& st = Stock();
  dc->S.Pen = static_cast<TPenObj*>(st.Objects[BLACK_PEN]);
  dc->S.Brush = static_cast<TBrushObj*>(st.Objects[WHITE_BRUSH]);
  dc->S.Font = static_cast<TFontObj*>(st.Objects[SYSTEM_FONT]);
  dc->S.Palette = static_cast<TPaletteObj*>(st.Objects[DEFAULT_PALETTE]);
  dc->S.Bitmap = dc->IsMemory ? st.DefaultBitmap : nullptr;
  HoldState(dc->S);
  if (dc->S.Bitmap) dc->S.Bitmap->SelectedInto = dc;
}

constexpr int DefaultScreenWidth = 1280, DefaultScreenHeight = 1024;

// The screen's own pixel buffer, used until SetScreenSurface points Surface elsewhere. Lock guards
// Surface.
struct TScreen {
  std::vector<uint32_t> Pixels;
  TSurface Surface;
  std::mutex Lock;
};
TScreen& Screen() {
  static TScreen* s = [] {
    auto* sc = new TScreen();
    // The buffer holds 1280 × 1024 pixels, all zero at the start.
    sc->Pixels.assign(size_t(DefaultScreenWidth) * DefaultScreenHeight, 0);
    sc->Surface = TSurface{sc->Pixels.data(), DefaultScreenWidth, DefaultScreenWidth, DefaultScreenHeight};
    return sc;
  }();
  return *s;
}

}  // namespace

}  // namespace win

namespace win::gdi {

namespace {
// Defaults to 96. SetPixelsPerInch turns any non-positive value back into 96.
std::atomic<int> LogPixels{96};
}  // namespace

void SetPixelsPerInch(int ppi) { LogPixels = ppi > 0 ? ppi : 96; }
int PixelsPerInch() { return LogPixels; }

// Zero is written with memset. Any other value fills the first min(n, 1024) pixels, then doubles
// the filled prefix by copying it. For n = 5000, that is 1024, then 2048, then 4096, then a last
// copy of 904.
void FillPixels(uint32_t* p, size_t n, uint32_t v) {
  if (v == 0) {
    std::memset(p, 0, n * sizeof(uint32_t));
    return;
  }
  size_t done = std::min<size_t>(n, 1024);
  std::fill_n(p, done, v);
  while (done < n) {
    size_t k = std::min(done, n - done);
    std::memcpy(p + done, p, k * sizeof(uint32_t));
    done += k;
  }
}

void SetScreenSurface(const TSurface& surface) {
  TScreen& s = Screen();
  std::lock_guard<std::mutex> lock(s.Lock);
  // Only the surface description is replaced; the default pixel buffer stays allocated.
  s.Surface = surface;
}
TSurface ScreenSurface() {
  TScreen& s = Screen();
  std::lock_guard<std::mutex> lock(s.Lock);
  // Returned by value under the lock, so the caller gets a consistent copy.
  return s.Surface;
}

// Creates a plain DC (OBJ_DC) that draws into the given surface. origin is what GetDCOrgEx later
// reports.
HDC CreateSurfaceDC(const TSurface& surface, POINT origin) {
  auto* dc = new TDCObj();
  dc->Type = OBJ_DC;
  dc->External = surface;
  dc->SurfaceOrigin = origin;
  InitState(dc);
  return static_cast<HDC>(Register(dc));
}
void SetDCSurface(HDC hdc, const TSurface& surface, POINT origin) {
  if (TDCObj* dc = LookupDC(hdc)) {
    dc->External = surface;
    dc->SurfaceOrigin = origin;
    // ClipChanged is told, because the device area changed with the surface.
    ClipChanged(dc);
  }
}
// The region is copied into the DC, so later changes to hrgn, or its deletion, do not reach the
// DC. A null or invalid handle removes the visible region.
void SetDCVisRgn(HDC hdc, HRGN hrgn) {
  TDCObj* dc = LookupDC(hdc);
  if (!dc) return;
  ClipChanged(dc);
  if (TRegionObj* r = LookupRegion(hrgn)) {
    dc->HasVisRgn = true;
    dc->VisRgn = r->Rgn;
  } else {
    dc->HasVisRgn = false;
    dc->VisRgn.Clear();
  }
}

bool DeviceClip(const TDCObj* dc, TRgn& out) {
  // Returns false when neither a clip region nor a visible region is set. Otherwise out receives
  // their intersection, or whichever of the two exists.
  if (!dc->S.HasClip && !dc->HasVisRgn) return false;
  if (dc->S.HasClip) {
    out = dc->S.Clip;
    if (dc->HasVisRgn) out.Intersect(dc->VisRgn);
  } else {
    out = dc->VisRgn;
  }
  return true;
}

}  // namespace win::gdi

namespace win {

DWORD GetSysColor(int nIndex) {
  // Indexes outside 0..30 give 0.
  if (nIndex < 0 || nIndex > 30) return 0;
  return SysColors[nIndex];
}

HBRUSH GetSysColorBrush(int nIndex) {
  if (nIndex < 0 || nIndex > 30) return nullptr;
  // Each index always returns the same brush object. Indexes out of range give null.
  return reinterpret_cast<HBRUSH>(Stock().SysBrushes[nIndex]);
}

namespace {
BOOL NotifySysColorChange(HWND h, LPARAM) {
  SendMessageW(h, WM_SYSCOLORCHANGE, 0, 0);
  // Returning TRUE lets EnumWindows go on to the next window.
  return TRUE;
}
// WM_SYSCOLORCHANGE to every top-level window, as the system sends it.
void BroadcastSysColorChange() { EnumWindows(&NotifySysColorChange, 0); }
}  // namespace

BOOL SetSysColors(int cElements, const INT* lpaElements, const COLORREF* lpaRgbValues) {
  // A negative count, or a positive count with a missing array, fails. An index outside 0..30 is
  // skipped, and each colour keeps only its low 24 bits. The broadcast is sent even when the count
  // is 0.
  if (cElements < 0 || (cElements > 0 && (!lpaElements || !lpaRgbValues))) return FALSE;
  TStock& st = Stock();
  for (int i = 0; i < cElements; ++i) {
    int index = lpaElements[i];
    if (index < 0 || index > 30) continue;
    SysColors[index] = lpaRgbValues[i] & 0xFFFFFF;
    st.SysBrushes[index]->Color = SysColors[index];
  }
  BroadcastSysColorChange();
  return TRUE;
}

// ---------------------------------------------------------------------------
// Objects

HPEN CreatePen(int iStyle, int cWidth, COLORREF color) {
  // Only the dash-style bits are kept, and any style past PS_INSIDEFRAME becomes solid. A negative
  // width becomes 0.
  DWORD style = DWORD(iStyle) & PS_STYLE_MASK;
  if (style > PS_INSIDEFRAME) style = PS_SOLID;
  auto* p = NewPen(style, std::max(cWidth, 0), color);
  // a wide pen is solid unless it frames inside
  if (p->Width > 1 && style != PS_NULL && style != PS_INSIDEFRAME) p->Style = PS_SOLID;
  return static_cast<HPEN>(Register(p));
}

HPEN CreatePenIndirect(const LOGPEN* lp) {
  if (!lp) return nullptr;
  // Only lopnWidth.x is used as the width.
  return CreatePen(int(lp->lopnStyle), lp->lopnWidth.x, lp->lopnColor);
}

HPEN ExtCreatePen(DWORD iPenStyle, DWORD cWidth, const LOGBRUSH* plbrush, DWORD cStyle, const DWORD* pstyle) {
  if (!plbrush) return nullptr;
  DWORD type = iPenStyle & PS_TYPE_MASK;
  DWORD dash = iPenStyle & PS_STYLE_MASK;
  // A cosmetic pen must be 1 wide, and PS_ALTERNATE must be cosmetic. A user style needs 1..16
  // entries, and any other style must pass 0 entries. Any violation returns null.
  if (type == PS_COSMETIC && cWidth != 1) return nullptr;
  if (dash == PS_ALTERNATE && type != PS_COSMETIC) return nullptr;
  if (dash == PS_USERSTYLE && (cStyle == 0 || cStyle > 16 || !pstyle)) return nullptr;
  if (dash != PS_USERSTYLE && cStyle != 0) return nullptr;
  // The width is capped at 0x7FFF. Style keeps the whole iPenStyle, including its type bits.
  auto* p = NewPen(iPenStyle, int(std::min<DWORD>(cWidth, 0x7FFF)), plbrush->lbColor);
  p->Type = OBJ_EXTPEN;
  p->Extended = true;
  p->BrushStyle = plbrush->lbStyle;
  p->Hatch = plbrush->lbHatch;
  if (dash == PS_USERSTYLE) p->UserStyle.assign(pstyle, pstyle + cStyle);
  return static_cast<HPEN>(Register(p));
}

HBRUSH CreateSolidBrush(COLORREF color) { return static_cast<HBRUSH>(Register(NewBrush(BS_SOLID, color))); }

HBRUSH CreateHatchBrush(int iHatch, COLORREF color) {
  // Hatch indexes outside HS_HORIZONTAL..HS_DIAGCROSS are refused.
  if (iHatch < HS_HORIZONTAL || iHatch > HS_DIAGCROSS) return nullptr;
  auto* b = NewBrush(BS_HATCHED, color);
  b->Hatch = iHatch;
  return static_cast<HBRUSH>(Register(b));
}

// Takes a snapshot of the bitmap's pixels at creation, so later drawing into the bitmap does not
// change the brush. Monochrome pixels are stored as 1 when any colour bit is set and 0 otherwise;
// colour pixels keep 24 bits. A missing or empty bitmap gives null.
HBRUSH CreatePatternBrush(HBITMAP hbm) {
  TBitmapObj* bm = LookupBitmap(hbm);
  if (!bm || bm->Width <= 0 || bm->Height <= 0) return nullptr;
  auto pat = std::make_shared<TPattern>();
  pat->Width = bm->Width;
  pat->Height = bm->Height;
  pat->Mono = bm->IsMono();
  TSurface s = BitmapSurface(bm);
  pat->Pixels.resize(size_t(bm->Width) * bm->Height);
  for (int y = 0; y < bm->Height; ++y)
    for (int x = 0; x < bm->Width; ++x) {
      uint32_t px = s.Row(y)[x];
      pat->Pixels[size_t(y) * bm->Width + x] = pat->Mono ? ((px & 0xFFFFFF) ? 1u : 0u) : (px & 0xFFFFFF);
    }
  auto* b = NewBrush(BS_PATTERN, 0);
  b->Pattern = std::move(pat);
  // The bitmap handle is kept so that GetObjectW can report it in lbHatch.
  b->PatternBitmap = hbm;
  return static_cast<HBRUSH>(Register(b));
}

HBRUSH CreateBrushIndirect(const LOGBRUSH* lb) {
  if (!lb) return nullptr;
  switch (lb->lbStyle) {
    case BS_SOLID: return CreateSolidBrush(lb->lbColor);
    // BS_NULL returns the stock null brush rather than creating a new object.
    case BS_NULL: return static_cast<HBRUSH>(GetStockObject(NULL_BRUSH));
    case BS_HATCHED: return CreateHatchBrush(int(lb->lbHatch), lb->lbColor);
    case BS_PATTERN:
    case BS_PATTERN8X8: return CreatePatternBrush(reinterpret_cast<HBITMAP>(lb->lbHatch));
    case BS_DIBPATTERNPT:
    // The low 16 bits of lbColor are passed as the colour-usage argument.
    case BS_DIBPATTERN8X8: return CreateDIBPatternBrushPt(reinterpret_cast<const void*>(lb->lbHatch), UINT(lb->lbColor & 0xFFFF));
    default: return nullptr;
  }
}

HFONT CreateFontIndirectW(const LOGFONTW* lplf) {
  if (!lplf) return nullptr;
  LOGFONTW lf = *lplf;
  // The face name is cut at its last slot, so it is always terminated.
  lf.lfFaceName[LF_FACESIZE - 1] = 0;
  return static_cast<HFONT>(Register(NewFont(lf)));
}

HFONT CreateFontW(int cHeight, int cWidth, int cEscapement, int cOrientation, int cWeight, DWORD bItalic,
                  DWORD bUnderline, DWORD bStrikeOut, DWORD iCharSet, DWORD iOutPrecision, DWORD iClipPrecision,
                  DWORD iQuality, DWORD iPitchAndFamily, LPCWSTR pszFaceName) {
  LOGFONTW lf{};
  lf.lfHeight = cHeight;
  lf.lfWidth = cWidth;
  lf.lfEscapement = cEscapement;
  lf.lfOrientation = cOrientation;
  lf.lfWeight = cWeight;
  // The three flag arguments become 0 or 1. The other numeric arguments are truncated to one byte,
  // and a null face name leaves the name empty.
  lf.lfItalic = BYTE(bItalic ? 1 : 0);
  lf.lfUnderline = BYTE(bUnderline ? 1 : 0);
  lf.lfStrikeOut = BYTE(bStrikeOut ? 1 : 0);
  lf.lfCharSet = BYTE(iCharSet);
  lf.lfOutPrecision = BYTE(iOutPrecision);
  lf.lfClipPrecision = BYTE(iClipPrecision);
  lf.lfQuality = BYTE(iQuality);
  lf.lfPitchAndFamily = BYTE(iPitchAndFamily);
  if (pszFaceName)
    for (int i = 0; pszFaceName[i] && i < LF_FACESIZE - 1; ++i) lf.lfFaceName[i] = pszFaceName[i];
  return CreateFontIndirectW(&lf);
}

HGDIOBJ GetStockObject(int i) {
  // Indexes outside 0..19 give null, as does any slot Stock never filled.
  if (i < 0 || i >= 20) return nullptr;
  return Stock().Objects[i];
}

HPALETTE CreatePalette(const LOGPALETTE* plpal) {
  // A null palette, or one with zero entries, gives null.
  if (!plpal || plpal->palNumEntries == 0) return nullptr;
  auto* p = new TPaletteObj();
  p->Type = OBJ_PAL;
  p->Entries.assign(plpal->palPalEntry, plpal->palPalEntry + plpal->palNumEntries);
  return static_cast<HPALETTE>(Register(p));
}

HPALETTE CreateHalftonePalette(HDC) {
  auto* p = new TPaletteObj();
  p->Type = OBJ_PAL;
  // Builds 216 entries from six levels per channel in steps of 51, with blue changing fastest, so
  // entry r*36 + g*6 + b holds (51r, 51g, 51b).
  for (int r = 0; r < 6; ++r)
    for (int g = 0; g < 6; ++g)
      for (int b = 0; b < 6; ++b)
        p->Entries.push_back(PALETTEENTRY{BYTE(r * 51), BYTE(g * 51), BYTE(b * 51), 0});
  return static_cast<HPALETTE>(Register(p));
}

UINT GetPaletteEntries(HPALETTE hpal, UINT iStart, UINT cEntries, PALETTEENTRY* out) {
  auto* p = static_cast<TPaletteObj*>(Lookup(hpal, OBJ_PAL));
  if (!p) return 0;
  UINT n = UINT(p->Entries.size());
  // A null buffer asks for the total number of entries. A start past the end copies nothing, and
  // the count is clipped to the entries that remain.
  if (!out) return n;
  if (iStart >= n) return 0;
  UINT c = std::min(cEntries, n - iStart);
  std::copy_n(p->Entries.begin() + iStart, c, out);
  return c;
}

// Always reports no entries.
UINT GetSystemPaletteEntries(HDC, UINT, UINT, PALETTEENTRY*) { return 0; }

UINT GetNearestPaletteIndex(HPALETTE h, COLORREF color) {
  auto* p = static_cast<TPaletteObj*>(Lookup(h, OBJ_PAL));
  if (!p || p->Entries.empty()) return CLR_INVALID;
  UINT best = 0;
  long bestD = -1;
  for (UINT i = 0; i < p->Entries.size(); ++i) {
    long dr = long(p->Entries[i].peRed) - GetRValue(color), dg = long(p->Entries[i].peGreen) - GetGValue(color),
         db = long(p->Entries[i].peBlue) - GetBValue(color);
    // Uses the squared distance across the three channels. On a tie, the first entry wins, because
    // only a strictly smaller distance replaces it.
    long d = dr * dr + dg * dg + db * db;
    if (bestD < 0 || d < bestD) {
      bestD = d;
      best = i;
    }
  }
  return best;
}

HPALETTE SelectPalette(HDC hdc, HPALETTE hPal, BOOL) {
  TDCObj* dc = LookupDC(hdc);
  auto* p = static_cast<TPaletteObj*>(Lookup(hPal, OBJ_PAL));
  if (!dc || !p) return nullptr;
  TPaletteObj* old = dc->S.Palette;
  // The new palette is held before the old one is dropped. Reselecting the current palette
  // therefore never lets its count reach zero in between.
  Hold(p);
  dc->S.Palette = p;
  Drop(old);
  return reinterpret_cast<HPALETTE>(old);
}
// A 32-bit surface has no palette to realize.
UINT RealizePalette(HDC hdc) { return LookupDC(hdc) ? 0 : GDI_ERROR; }
BOOL UpdateColors(HDC hdc) { return LookupDC(hdc) ? 1 : 0; }

// Icons and image lists live in the handle table too, but are no GDI objects.
constexpr DWORD FirstInternalType = 0x100;

DWORD GetObjectType(HGDIOBJ h) {
  TGdiObject* o = Lookup(h);
  // Objects with internal types, such as icons and image lists, report 0.
  return o && o->Type < FirstInternalType ? o->Type : 0;
}

int GetObjectW(HANDLE h, int c, LPVOID pv) {
  TGdiObject* o = Lookup(h);
  if (!o || o->Type >= FirstInternalType) return 0;
  // With a null buffer, put returns the size needed. With a non-positive c it returns 0. Otherwise
  // it copies min(c, size) bytes and returns that count.
  auto put = [&](const void* data, int size) -> int {
    if (!pv) return size;
    if (c <= 0) return 0;
    int n = std::min(c, size);
    std::memcpy(pv, data, size_t(n));
    return n;
  };
  switch (o->Type) {
    case OBJ_PEN: {
      auto* p = static_cast<TPenObj*>(o);
      LOGPEN lp{p->Style, POINT{p->Width, 0}, p->Color};
      // A pen needs a buffer that holds a whole LOGPEN.
      if (pv && c < int(sizeof(LOGPEN))) return 0;
      return put(&lp, sizeof(lp));
    }
    case OBJ_EXTPEN: {
      auto* p = static_cast<TPenObj*>(o);
      size_t n = p->UserStyle.size();
      // The size is the header up to elpStyleEntry plus one DWORD per user-style entry; two
      // entries add 8 bytes. The buffer is at least a full EXTLOGPEN, so the struct can be filled
      // even with no entries.
      size_t size = offsetof(EXTLOGPEN, elpStyleEntry) + n * sizeof(DWORD);
      std::vector<uint8_t> buf(std::max(size, sizeof(EXTLOGPEN)), 0);
      auto* e = reinterpret_cast<EXTLOGPEN*>(buf.data());
      e->elpPenStyle = p->Style;
      e->elpWidth = DWORD(p->Width);
      e->elpBrushStyle = p->BrushStyle;
      e->elpColor = p->Color;
      e->elpHatch = p->Hatch;
      e->elpNumEntries = DWORD(n);
      std::memcpy(buf.data() + offsetof(EXTLOGPEN, elpStyleEntry), p->UserStyle.data(), n * sizeof(DWORD));
      // A buffer smaller than the full size gets nothing and returns 0.
      if (pv && c < int(size)) return 0;
      return put(buf.data(), int(size));
    }
    case OBJ_BRUSH: {
      auto* b = static_cast<TBrushObj*>(o);
      LOGBRUSH lb{b->Style, b->Color, 0};
      if (b->Style == BS_HATCHED) lb.lbHatch = ULONG_PTR(b->Hatch);
      // A pattern brush reports its bitmap handle in lbHatch, with a colour of 0.
      if (b->Style == BS_PATTERN) lb.lbHatch = reinterpret_cast<ULONG_PTR>(b->PatternBitmap), lb.lbColor = 0;
      return put(&lb, sizeof(lb));
    }
    case OBJ_FONT: return put(&static_cast<TFontObj*>(o)->Log, sizeof(LOGFONTW));
    case OBJ_PAL: {
      // A palette reports only its entry count, as a WORD.
      WORD n = WORD(static_cast<TPaletteObj*>(o)->Entries.size());
      return put(&n, sizeof(n));
    }
    case OBJ_BITMAP: {
      auto* b = static_cast<TBitmapObj*>(o);
      BITMAP bm{};
      bm.bmType = 0;
      bm.bmWidth = b->Width;
      bm.bmHeight = b->Height;
      bm.bmPlanes = 1;
      bm.bmBitsPixel = WORD(b->BitsPixel);
      if (b->IsDIB) {
        // DIB rows are rounded up to 4 bytes, other bitmaps to 2. At 10 pixels and 24 bits per
        // pixel, that is 32 bytes against 30; at 1 bit per pixel, 4 against 2.
        bm.bmWidthBytes = LONG(((b->Width * b->BitsPixel + 31) / 32) * 4);
        bm.bmBits = b->Bits;
      } else {
        bm.bmWidthBytes = LONG(((b->Width * b->BitsPixel + 15) / 16) * 2);
      }
      // The fuller DIBSECTION is written only when the buffer can hold it; otherwise a DIB reports
      // a plain BITMAP. biHeight is negative for top-down bits.
      if (b->IsDIB && pv && c >= int(sizeof(DIBSECTION))) {
        DIBSECTION ds{};
        ds.dsBm = bm;
        ds.dsBmih.biSize = sizeof(BITMAPINFOHEADER);
        ds.dsBmih.biWidth = b->Width;
        ds.dsBmih.biHeight = b->TopDown ? -b->Height : b->Height;
        ds.dsBmih.biPlanes = 1;
        ds.dsBmih.biBitCount = WORD(b->BitsPixel);
        ds.dsBmih.biCompression = b->Compression;
        ds.dsBmih.biSizeImage = DWORD(bm.bmWidthBytes) * DWORD(b->Height);
        ds.dsBmih.biClrUsed = DWORD(b->Colors.size());
        for (int i = 0; i < 3; ++i) ds.dsBitfields[i] = b->Masks[i];
        return put(&ds, sizeof(ds));
      }
      return put(&bm, sizeof(bm));
    }
    default: return 0;
  }
}

HGDIOBJ GetCurrentObject(HDC hdc, UINT type) {
  TDCObj* dc = LookupDC(hdc);
  if (!dc) return nullptr;
  switch (type) {
    case OBJ_PEN:
    case OBJ_EXTPEN: return dc->S.Pen;
    case OBJ_BRUSH: return dc->S.Brush;
    case OBJ_FONT: return dc->S.Font;
    case OBJ_PAL: return dc->S.Palette;
    // Only a memory DC reports a bitmap.
    case OBJ_BITMAP: return dc->IsMemory ? static_cast<TGdiObject*>(dc->S.Bitmap) : nullptr;
    default: return nullptr;
  }
}

HGDIOBJ SelectObject(HDC hdc, HGDIOBJ h) {
  TDCObj* dc = LookupDC(hdc);
  TGdiObject* o = Lookup(h);
  // An object already marked for deletion cannot be selected.
  if (!dc || !o || o->DeletePending) return nullptr;
  switch (o->Type) {
    case OBJ_PEN:
    case OBJ_EXTPEN: {
      TPenObj* old = dc->S.Pen;
      Hold(o);
      dc->S.Pen = static_cast<TPenObj*>(o);
      Drop(old);
      return old;
    }
    case OBJ_BRUSH: {
      TBrushObj* old = dc->S.Brush;
      Hold(o);
      dc->S.Brush = static_cast<TBrushObj*>(o);
      Drop(old);
      return old;
    }
    case OBJ_FONT: {
      TFontObj* old = dc->S.Font;
      Hold(o);
      dc->S.Font = static_cast<TFontObj*>(o);
      Drop(old);
      return old;
    }
    case OBJ_BITMAP: {
      auto* bm = static_cast<TBitmapObj*>(o);
      if (!dc->IsMemory) return nullptr;
      // a bitmap can be selected into one DC only
      if (bm->SelectedInto && bm->SelectedInto != dc) return nullptr;
      // A stock bitmap other than the default one is refused.
      if (bm->Stock && bm != Stock().DefaultBitmap) return nullptr;
      TBitmapObj* old = dc->S.Bitmap;
      Hold(bm);
      bm->SelectedInto = dc;
      dc->S.Bitmap = bm;
      // The old bitmap stays bound to this DC while any saved state still names it. That way
      // RestoreDC can bring it back, and no other DC can select it in the meantime.
      if (old && old != bm) {
        bool stillUsed = false;
        for (auto& s : dc->Saved) stillUsed |= s.Bitmap == old;
        if (!stillUsed) old->SelectedInto = nullptr;
      }
      Drop(old);
      // a new surface: the clip region is reset as on the platform
      dc->S.HasClip = false;
      dc->S.Clip.Clear();
      ClipChanged(dc);
      return old;
    }
    case OBJ_REGION: {
      // Selecting a region is the same as SelectClipRgn, and its integer result is returned in the
      // handle's place.
      int r = SelectClipRgn(hdc, static_cast<HRGN>(h));
      return reinterpret_cast<HGDIOBJ>(intptr_t(r));
    }
    default: return nullptr;
  }
}

BOOL DeleteObject(HGDIOBJ ho) {
  TGdiObject* o = Lookup(ho);
  // DCs must be deleted with DeleteDC, and internal types are refused. An object still selected
  // into any current or saved state fails with 0 and stays alive.
  if (!o || o->Type >= FirstInternalType) return 0;
  if (o->Type == OBJ_DC || o->Type == OBJ_MEMDC) return 0;
  if (o->Stock) return 1;  // stock objects and system brushes are never deleted
  // an object selected into a DC (or held by a saved state) is not deleted
  if (o->SelectCount > 0) return 0;
  Destroy(o);
  return 1;
}

// Succeeds for any live handle, and changes nothing.
BOOL UnrealizeObject(HGDIOBJ h) { return Lookup(h) ? 1 : 0; }

// ---------------------------------------------------------------------------
// Device contexts

HDC CreateCompatibleDC(HDC hdc) {
  // A null DC is allowed. A non-null DC must be valid, but the new memory DC takes nothing from
  // it.
  if (hdc && !LookupDC(hdc)) return nullptr;
  auto* dc = new TDCObj();
  dc->Type = OBJ_MEMDC;
  dc->IsMemory = true;
  InitState(dc);
  return static_cast<HDC>(Register(dc));
}

BOOL DeleteDC(HDC hdc) {
  TDCObj* dc = LookupDC(hdc);
  if (!dc) return 0;
  // The saved states are dropped first, then the current one. Bitmaps still bound to this DC are
  // then unbound, so another DC can select them.
  for (auto& s : dc->Saved) DropState(s);
  DropState(dc->S);
  auto release = [&](TBitmapObj* b) {
    if (b && b->SelectedInto == dc) b->SelectedInto = nullptr;
  };
  release(dc->S.Bitmap);
  for (auto& s : dc->Saved) release(s.Bitmap);
  Destroy(dc);
  return 1;
}

HDC GetDC(HWND hWnd) {
  // A null window gives a new DC on the current screen surface, flagged IsScreen. The caller must
  // give it back with ReleaseDC or DeleteDC.
  if (hWnd) return WindowDCHook ? WindowDCHook(hWnd, false) : nullptr;
  HDC h = CreateSurfaceDC(ScreenSurface(), POINT{0, 0});
  if (TDCObj* dc = LookupDC(h)) dc->IsScreen = true;
  return h;
}

int ReleaseDC(HWND hWnd, HDC hDC) {
  if (hWnd && ReleaseDCHook) return ReleaseDCHook(hWnd, hDC);
  TDCObj* dc = LookupDC(hDC);
  // Without the hook, only a non-memory DC whose Window equals hWnd is deleted. The call then
  // returns DeleteDC's result, 1.
  if (!dc || dc->IsMemory || dc->Window != hWnd) return 0;
  return DeleteDC(hDC);
}

int SaveDC(HDC hdc) {
  TDCObj* dc = LookupDC(hdc);
  if (!dc) return 0;
  // The copy in Saved and the current state each hold their objects. The result is the new depth,
  // so the first save returns 1.
  dc->Saved.push_back(dc->S);
  HoldState(dc->S);
  return int(dc->Saved.size());
}

BOOL RestoreDC(HDC hdc, int nSavedDC) {
  TDCObj* dc = LookupDC(hdc);
  if (!dc) return 0;
  int n = int(dc->Saved.size());
  // A negative level counts back from the newest save. With 3 saves, -1 means level 3. Restoring
  // level 2 drops level 3 and leaves one saved state.
  int level = nSavedDC < 0 ? n + 1 + nSavedDC : nSavedDC;
  if (level < 1 || level > n) return 0;
  // drop the states above the restored one, then make it current
  TBitmapObj* oldBitmap = dc->S.Bitmap;
  // The current state's counts are released. The restored state keeps the counts it took at
  // SaveDC, so it needs no new Hold.
  DropState(dc->S);
  while (int(dc->Saved.size()) > level) {
    DropState(dc->Saved.back());
    dc->Saved.pop_back();
  }
  dc->S = std::move(dc->Saved.back());
  dc->Saved.pop_back();
  ClipChanged(dc);
  // The previous bitmap is unbound only if no remaining saved state names it.
  if (oldBitmap && oldBitmap != dc->S.Bitmap) {
    bool used = false;
    for (auto& s : dc->Saved) used |= s.Bitmap == oldBitmap;
    if (!used && oldBitmap->SelectedInto == dc) oldBitmap->SelectedInto = nullptr;
  }
  if (dc->S.Bitmap) dc->S.Bitmap->SelectedInto = dc;
  return 1;
}

int GetDeviceCaps(HDC hdc, int index) {
  TDCObj* dc = LookupDC(hdc);
  if (!dc) return 0;
  int w = 0, h = 0, bpp = 32;
  // A memory DC reports 1 bit per pixel for a monochrome bitmap and 32 otherwise. Its width and
  // height are then replaced by the screen's.
  if (dc->IsMemory && dc->S.Bitmap) {
    w = dc->S.Bitmap->Width;
    h = dc->S.Bitmap->Height;
    bpp = dc->S.Bitmap->IsMono() ? 1 : 32;
  } else {
    TSurface s = dc->IsScreen || !dc->External.Bits ? ScreenSurface() : dc->External;
    w = s.Width;
    h = s.Height;
  }
  // A memory DC reports the screen's resolution, as the platform's does.
  if (dc->IsMemory) {
    TSurface s = ScreenSurface();
    w = s.Width;
    h = s.Height;
  }
  switch (index) {
    case DRIVERVERSION: return 0x4000;
    case TECHNOLOGY: return DT_RASDISPLAY;
    case HORZRES: return w;
    case VERTRES: return h;
    // Millimetres from pixels at a fixed 96 per inch, rounded: 1280 gives (325120 + 480) / 960 =
    // 339.
    case HORZSIZE: return (w * 254 + 480) / 960;
    case VERTSIZE: return (h * 254 + 480) / 960;
    case BITSPIXEL: return bpp;
    case PLANES: return 1;
    case NUMBRUSHES: case NUMPENS: case NUMCOLORS: return -1;
    case NUMFONTS: return 0;
    case RASTERCAPS:
      return RC_BITBLT | RC_BITMAP64 | RC_GDI20_OUTPUT | RC_DI_BITMAP | RC_DIBTODEV | RC_STRETCHBLT |
             RC_FLOODFILL | RC_STRETCHDIB;
    case ASPECTX: case ASPECTY: return 36;
    case ASPECTXY: return 51;
    case LOGPIXELSX: case LOGPIXELSY: return gdi::PixelsPerInch();
    case SIZEPALETTE: case NUMRESERVED: return 0;
    case COLORRES: return 24;
    case SHADEBLENDCAPS: return 0x7F;  // every SB_ capability
    default: return 0;
  }
}

COLORREF GetNearestColor(HDC hdc, COLORREF color) {
  if (!LookupDC(hdc)) return CLR_INVALID;
  // ColorToPixel resolves a palette index to its default-palette colour, and PixelToColor turns
  // the pixel back into a COLORREF.
  return PixelToColor(ColorToPixel(color));
}

BOOL GdiFlush() { return 1; }

namespace {
// Returns 0 for an invalid DC; otherwise runs f and returns 1.
template <class F>
BOOL WithDC(HDC hdc, F&& f) {
  TDCObj* dc = LookupDC(hdc);
  if (!dc) return 0;
  f(dc);
  return 1;
}
}  // namespace

BOOL SetWindowOrgEx(HDC hdc, int x, int y, LPPOINT lppt) {
  return WithDC(hdc, [&](TDCObj* dc) {
    // The previous origin is written out before the new one is stored.
    if (lppt) *lppt = dc->S.WindowOrg;
    dc->S.WindowOrg = POINT{x, y};
  });
}
BOOL GetWindowOrgEx(HDC hdc, LPPOINT lppt) {
  return WithDC(hdc, [&](TDCObj* dc) {
    if (lppt) *lppt = dc->S.WindowOrg;
  });
}
BOOL OffsetWindowOrgEx(HDC hdc, int x, int y, LPPOINT lppt) {
  return WithDC(hdc, [&](TDCObj* dc) {
    if (lppt) *lppt = dc->S.WindowOrg;
    dc->S.WindowOrg.x += x;
    dc->S.WindowOrg.y += y;
  });
}
BOOL SetViewportOrgEx(HDC hdc, int x, int y, LPPOINT lppt) {
  return WithDC(hdc, [&](TDCObj* dc) {
    if (lppt) *lppt = dc->S.ViewportOrg;
    dc->S.ViewportOrg = POINT{x, y};
  });
}
BOOL GetViewportOrgEx(HDC hdc, LPPOINT lppt) {
  return WithDC(hdc, [&](TDCObj* dc) {
    if (lppt) *lppt = dc->S.ViewportOrg;
  });
}
BOOL OffsetViewportOrgEx(HDC hdc, int x, int y, LPPOINT lppt) {
  return WithDC(hdc, [&](TDCObj* dc) {
    if (lppt) *lppt = dc->S.ViewportOrg;
    dc->S.ViewportOrg.x += x;
    dc->S.ViewportOrg.y += y;
  });
}
BOOL GetDCOrgEx(HDC hdc, LPPOINT lppt) {
  return WithDC(hdc, [&](TDCObj* dc) {
    if (lppt) *lppt = dc->SurfaceOrigin;
  });
}
BOOL LPtoDP(HDC hdc, LPPOINT lppt, int c) {
  return WithDC(hdc, [&](TDCObj* dc) {
    for (int i = 0; lppt && i < c; ++i) lppt[i] = ToDevice(dc, lppt[i].x, lppt[i].y);
  });
}
BOOL DPtoLP(HDC hdc, LPPOINT lppt, int c) {
  return WithDC(hdc, [&](TDCObj* dc) {
    for (int i = 0; lppt && i < c; ++i) {
      // Device to logical subtracts the viewport origin and adds the window origin. With viewport
      // (10,0) and window (0,5), device (15,15) becomes (5,20).
      lppt[i].x = lppt[i].x - dc->S.ViewportOrg.x + dc->S.WindowOrg.x;
      lppt[i].y = lppt[i].y - dc->S.ViewportOrg.y + dc->S.WindowOrg.y;
    }
  });
}
// Only MM_TEXT exists: logical units are pixels.
int SetMapMode(HDC hdc, int iMode) {
  TDCObj* dc = LookupDC(hdc);
  // Only MM_TEXT is accepted, and it is also returned as the previous mode.
  if (!dc || iMode != MM_TEXT) return 0;
  return MM_TEXT;
}
int GetMapMode(HDC hdc) { return LookupDC(hdc) ? MM_TEXT : 0; }
int SetGraphicsMode(HDC hdc, int iMode) {
  TDCObj* dc = LookupDC(hdc);
  // Only GM_COMPATIBLE and GM_ADVANCED are accepted. The previous mode is returned.
  if (!dc || (iMode != GM_COMPATIBLE && iMode != GM_ADVANCED)) return 0;
  int old = dc->S.GraphicsMode;
  dc->S.GraphicsMode = iMode;
  return old;
}
int GetGraphicsMode(HDC hdc) {
  TDCObj* dc = LookupDC(hdc);
  return dc ? dc->S.GraphicsMode : 0;
}
BOOL SetBrushOrgEx(HDC hdc, int x, int y, LPPOINT lppt) {
  return WithDC(hdc, [&](TDCObj* dc) {
    if (lppt) *lppt = dc->S.BrushOrg;
    dc->S.BrushOrg = POINT{x, y};
  });
}
BOOL GetBrushOrgEx(HDC hdc, LPPOINT lppt) {
  return WithDC(hdc, [&](TDCObj* dc) {
    if (lppt) *lppt = dc->S.BrushOrg;
  });
}
BOOL GetCurrentPositionEx(HDC hdc, LPPOINT lppt) {
  return WithDC(hdc, [&](TDCObj* dc) {
    if (lppt) *lppt = dc->S.CurPos;
  });
}

namespace {
template <class T>
T SetField(HDC hdc, T TDCState::*field, T value, T failure, bool valid = true) {
  TDCObj* dc = LookupDC(hdc);
  if (!dc || !valid) return failure;
  T old = dc->S.*field;
  dc->S.*field = value;
  return old;
}
template <class T>
T GetField(HDC hdc, T TDCState::*field, T failure) {
  TDCObj* dc = LookupDC(hdc);
  return dc ? dc->S.*field : failure;
}
}  // namespace

// The accepted range 1..16 is the one RopMix2 decodes.
int SetROP2(HDC hdc, int rop2) { return SetField(hdc, &TDCState::Rop2, rop2, 0, rop2 >= 1 && rop2 <= 16); }
int GetROP2(HDC hdc) { return GetField(hdc, &TDCState::Rop2, 0); }
int SetBkMode(HDC hdc, int mode) {
  return SetField(hdc, &TDCState::BkMode, mode, 0, mode == TRANSPARENT || mode == OPAQUE);
}
int GetBkMode(HDC hdc) { return GetField(hdc, &TDCState::BkMode, 0); }
COLORREF SetBkColor(HDC hdc, COLORREF c) { return SetField(hdc, &TDCState::BkColor, c, CLR_INVALID); }
COLORREF GetBkColor(HDC hdc) { return GetField(hdc, &TDCState::BkColor, CLR_INVALID); }
COLORREF SetTextColor(HDC hdc, COLORREF c) { return SetField(hdc, &TDCState::TextColor, c, CLR_INVALID); }
COLORREF GetTextColor(HDC hdc) { return GetField(hdc, &TDCState::TextColor, CLR_INVALID); }
// The alignment flags are stored without any check.
UINT SetTextAlign(HDC hdc, UINT align) { return SetField(hdc, &TDCState::TextAlign, align, GDI_ERROR); }
UINT GetTextAlign(HDC hdc) { return GetField(hdc, &TDCState::TextAlign, GDI_ERROR); }
int SetStretchBltMode(HDC hdc, int mode) {
  return SetField(hdc, &TDCState::StretchMode, mode, 0, mode >= BLACKONWHITE && mode <= HALFTONE);
}
int GetStretchBltMode(HDC hdc) { return GetField(hdc, &TDCState::StretchMode, 0); }
int SetPolyFillMode(HDC hdc, int mode) {
  return SetField(hdc, &TDCState::PolyFillMode, mode, 0, mode == ALTERNATE || mode == WINDING);
}
int GetPolyFillMode(HDC hdc) { return GetField(hdc, &TDCState::PolyFillMode, 0); }
int SetArcDirection(HDC hdc, int dir) {
  return SetField(hdc, &TDCState::ArcDirection, dir, 0, dir == AD_CLOCKWISE || dir == AD_COUNTERCLOCKWISE);
}
int GetArcDirection(HDC hdc) { return GetField(hdc, &TDCState::ArcDirection, 0); }
// The DC brush and pen colours live in the DC state, so SaveDC and RestoreDC carry them along.
COLORREF SetDCBrushColor(HDC hdc, COLORREF c) { return SetField(hdc, &TDCState::DCBrushColor, c, CLR_INVALID); }
COLORREF GetDCBrushColor(HDC hdc) { return GetField(hdc, &TDCState::DCBrushColor, CLR_INVALID); }
COLORREF SetDCPenColor(HDC hdc, COLORREF c) { return SetField(hdc, &TDCState::DCPenColor, c, CLR_INVALID); }
COLORREF GetDCPenColor(HDC hdc) { return GetField(hdc, &TDCState::DCPenColor, CLR_INVALID); }

}  // namespace win
