// Painting: update regions and invalidation, WM_PAINT in the platform's order
// (parents before children), BeginPaint/EndPaint, window DCs on the top-level
// window's backing store with the visible region of the window, scrolling.
#include <algorithm>
#include <cstring>

#include "platform/win/WindowsInternal.h"

namespace win {

using namespace wnd;

namespace {

// A DC handed out for a window.
struct TWinDC {
  HDC Dc{};
  HWND Wnd{};
  DWORD Flags = 0;
  bool Whole = false;
  bool HasExtra = false;
  TRgn Extra;  // top-level coordinates: intersected (DCX_INTERSECTRGN) or excluded
  bool Exclude = false;
  // The DC of a CS_OWNDC window or of a CS_CLASSDC class: kept, with its
  // state, until the window (the class's last window) dies.
  bool Own = false;
  TWndClass* Class{};
};
// Every DC handed out for a window and not yet released, own and class DCs included; the vector is
// allocated once and never destroyed.
std::vector<TWinDC>& DCs() {
  static std::vector<TWinDC>* v = new std::vector<TWinDC>();
  return *v;
}

// The one pixel that a zero-sized surface points at, for a DC that is detached or has no backing
// yet, so the surface pointer is never null.
uint32_t DummyPixel = 0;

// GetDCEx for another thread's call: a DC of its own rather than the
// window's own DC, which the owner thread may be drawing with.
constexpr DWORD DCX_NOOWNDC = 0x40000000;

// The window locked by LockWindowUpdate (nil: none).
HWND LockedWnd{};

// True when w is the locked window or lies under it, found by walking parent links up to the root.
bool UnderLock(const TWnd* w) {
  if (!LockedWnd) return false;
  for (; w; w = w->Parent)
    if (w->Handle == LockedWnd) return true;
  return false;
}

// Where a window's area starts in its top-level window's backing store.
POINT AreaOrigin(const TWnd* w, bool whole) {
  const TWnd* top = TopLevelOf(const_cast<TWnd*>(w));
  RECT r = ScreenWindowRect(w);
  // Offset from the top-level window's outer corner. For example, a child at screen (130,90)
  // inside a top-level window at (100,50) starts at (30,40), and the client offset is added when
  // !whole.
  POINT o{r.left - top->Window.left, r.top - top->Window.top};
  if (!whole) {
    o.x += w->Client.left;
    o.y += w->Client.top;
  }
  return o;
}

// Client is held relative to the window's outer corner, so a client of (4,24)-(204,124) gives
// (0,0)-(200,100).
RECT ClientRectOf(const TWnd* w) { return RECT{0, 0, w->Client.right - w->Client.left, w->Client.bottom - w->Client.top}; }

// The window's own shape in top-level coordinates (its whole window when none).
void IntersectShape(const TWnd* w, TRgn& rgn) {
  if (!w->Region) return;
  gdi::TRegionObj* ro = gdi::LookupRegion(w->Region);
  if (!ro) return;
  TRgn shape = ro->Rgn;
  // Shape regions are in whole-window coordinates, so they move by the whole-window origin.
  POINT o = AreaOrigin(w, true);
  shape.Offset(o.x, o.y);
  rgn.Intersect(shape);
}

// Removes window s, cut to its own shape, from rgn; both are in top-level coordinates.
void SubtractWindow(const TWnd* s, TRgn& rgn) {
  POINT o = AreaOrigin(s, true);
  TRgn area(RECT{o.x, o.y, o.x + s->Width(), o.y + s->Height()});
  IntersectShape(s, area);
  rgn.Subtract(area);
}

// Rebuilds a recorded DC's surface, origin and visible region from the window's current place, its
// clip flags and the lock state. When the window can't be found, the DC is left as it was.
void ApplyDC(TWinDC& d) {
  TWnd* w = Find(d.Wnd);
  if (!w) return;
  bool clipChildren = (d.Flags & DCX_CLIPCHILDREN) != 0;
  bool clipSiblings = (d.Flags & DCX_CLIPSIBLINGS) != 0;
  TRgn vis = VisibleRegion(w, d.Whole, clipChildren, clipSiblings);
  // Under LockWindowUpdate the DC draws nothing unless the caller passed DCX_LOCKWINDOWUPDATE.
  if (UnderLock(w) && !(d.Flags & DCX_LOCKWINDOWUPDATE)) vis.Clear();
  if (d.HasExtra) {
    if (d.Exclude)
      vis.Subtract(d.Extra);
    else
      vis.Intersect(d.Extra);
  }
  TWnd* top = TopLevelOf(w);
  // A top-level window without pixels yet gets the zero-sized dummy surface.
  gdi::TSurface s{&DummyPixel, 0, 0, 0};
  if (top && !top->Pixels.empty()) s = gdi::TSurface{top->Pixels.data(), top->PixWidth, top->PixWidth, top->PixHeight};
  POINT o = AreaOrigin(w, d.Whole);
  gdi::SetDCSurface(d.Dc, s, o);
  // TopWindow is set only when the top-level ancestor has a parent, so it is never the desktop.
  // SurfaceAccessFn reports drawing against it.
  if (gdi::TDCObj* dc = gdi::LookupDC(d.Dc)) dc->TopWindow = top && top->Parent ? top->Handle : nullptr;
  // The visible region was built in top-level coordinates; the DC takes it relative to its own
  // origin.
  vis.Offset(-o.x, -o.y);
  // The region is wrapped in a GDI object only so it can be passed by handle, and that handle is
  // deleted right after the call.
  auto* ro = new gdi::TRegionObj();
  ro->Type = OBJ_REGION;
  ro->Rgn = vis;
  HRGN h = static_cast<HRGN>(gdi::Register(ro));
  gdi::SetDCVisRgn(d.Dc, h);
  DeleteObject(h);
}

// Re-points the DCs of a top-level window's tree after its backing moved.
void RefreshDCs(TWnd* top) {
  for (auto& d : DCs()) {
    TWnd* w = Find(d.Wnd);
    if (w && TopLevelOf(w) == top) ApplyDC(d);
  }
}

// Run when the lock changes, because any DC's visible region may depend on the lock.
void RefreshAllDCs() {
  for (auto& d : DCs()) ApplyDC(d);
}

// Makes a new DC for w and records it in DCs(). The desktop is the exception: its screen DC is not
// recorded and draws on the screen surface directly.
HDC MakeWindowDC(TWnd* w, DWORD flags, const TRgn* extra, bool exclude) {
  if (w == Desktop()) {
    HDC h = gdi::CreateSurfaceDC(gdi::ScreenSurface(), POINT{0, 0});
    if (gdi::TDCObj* dc = gdi::LookupDC(h)) {
      dc->IsScreen = true;
      dc->Window = w->Handle;
    }
    // A locked desktop gets an empty visible region.
    if (UnderLock(w) && !(flags & DCX_LOCKWINDOWUPDATE)) {
      HRGN none = CreateRectRgn(0, 0, 0, 0);
      gdi::SetDCVisRgn(h, none);
      DeleteObject(none);
    }
    return h;
  }
  // The DC starts on the dummy surface; ApplyDC below points it at the real backing store.
  HDC h = gdi::CreateSurfaceDC(gdi::TSurface{&DummyPixel, 0, 0, 0}, POINT{0, 0});
  if (gdi::TDCObj* dc = gdi::LookupDC(h)) dc->Window = w->Handle;
  TWinDC d;
  d.Dc = h;
  d.Wnd = w->Handle;
  d.Whole = (flags & DCX_WINDOW) != 0;
  d.Flags = flags;
  if (extra) {
    d.HasExtra = true;
    d.Extra = *extra;
    d.Exclude = exclude;
  }
  ApplyDC(d);
  // The record is appended after ApplyDC, and OwnDC relies on finding it last in DCs().
  DCs().push_back(std::move(d));
  return h;
}

// The window's own DC (CS_OWNDC) or its class's (CS_CLASSDC, re-pointed to
// the window), made on first use; nil when the class has neither.
TWinDC* OwnDC(TWnd* w) {
  UINT cs = w->Class ? w->Class->Style : 0;
  if (!(cs & (CS_OWNDC | CS_CLASSDC))) return nullptr;
  // perClass means CS_CLASSDC without CS_OWNDC; when both styles are set, CS_OWNDC wins.
  bool perClass = !(cs & CS_OWNDC);
  for (auto& d : DCs())
    if (d.Own && (perClass ? d.Class == w->Class : d.Wnd == w->Handle)) {
      d.Wnd = w->Handle;
      return &d;
    }
  // Made with no flags; callers then re-aim it with AimOwnDC.
  MakeWindowDC(w, 0, nullptr, false);
  TWinDC& d = DCs().back();
  d.Own = true;
  d.Class = perClass ? w->Class : nullptr;
  return &d;
}

// Points an own DC at the window with a new visible region (extra: the
// paint or caller's region in top-level coordinates).
HDC AimOwnDC(TWinDC& d, DWORD flags, const TRgn* extra, bool exclude) {
  d.Flags = flags;
  // An own DC always covers the client area, never the whole window.
  d.Whole = false;
  d.HasExtra = extra != nullptr;
  d.Extra = extra ? *extra : TRgn();
  d.Exclude = exclude;
  ApplyDC(d);
  return d.Dc;
}

// An own DC whose window died: it draws nothing until re-pointed.
void DetachDC(TWinDC& d) {
  // With Wnd cleared, WindowFromDC reports nil and the per-window match in OwnDC no longer finds
  // it. A class DC is re-pointed by the class's next window that asks.
  d.Wnd = nullptr;
  gdi::SetDCSurface(d.Dc, gdi::TSurface{&DummyPixel, 0, 0, 0}, POINT{0, 0});
  if (gdi::TDCObj* dc = gdi::LookupDC(d.Dc)) dc->TopWindow = nullptr;
  HRGN none = CreateRectRgn(0, 0, 0, 0);
  gdi::SetDCVisRgn(d.Dc, none);
  DeleteObject(none);
}

int ReleaseWinDC(HWND h, HDC hdc) {
  // Releasing runs on the window's thread.
  if (MustMarshal(h)) return Marshal<int>([&] { return ReleaseWinDC(h, hdc); });
  auto& v = DCs();
  for (auto it = v.begin(); it != v.end(); ++it)
    if (it->Dc == hdc) {
      if (it->Own) {
        // Kept with its state; only a paint's clipping goes.
        if (it->HasExtra && it->Wnd == h) AimOwnDC(*it, it->Flags, nullptr, false);
        return 1;
      }
      // Ordinary recorded DCs are forgotten and deleted.
      v.erase(it);
      DeleteDC(hdc);
      return 1;
    }
  gdi::TDCObj* dc = gdi::LookupDC(hdc);
  // An unrecorded screen or window DC, such as the desktop's, is deleted. Memory DCs and unknown
  // handles give 0.
  if (dc && !dc->IsMemory && (dc->IsScreen || dc->Window)) return DeleteDC(hdc);
  return 0;
}

// The hook the gdi layer calls for a window's DC: whole asks for GetWindowDC, otherwise a plain
// GetDCEx.
HDC WindowDCHookFn(HWND h, bool whole) { return whole ? GetWindowDC(h) : GetDCEx(h, nullptr, 0); }

// Drawing outside painting reaches the display at once: a window DC's
// drawing marks its area of the top-level window changed (a paint DC's
// window is marked when EndPaint ends the paint), and screen DCs draw on the
// screen as it is composed now.
void SurfaceAccessFn(gdi::TDCObj* dc, bool drawn, const RECT& area) {
  // Screen DCs: before a read (drawn false), a stale screen is composed, on the main thread only.
  // After drawing, the backend is told which area changed.
  if (dc->IsScreen) {
    if (!drawn) {
      if (OnMainThread()) ComposeScreenIfStale();
    } else if (TBackend* b = CurrentBackend()) {
      b->ScreenChanged(area);
    }
    return;
  }
  // A paint DC's drawing is reported by EndPaint, and a DC with no top-level window has nowhere to
  // report.
  if (!drawn || dc->Painting || !dc->TopWindow) return;
  MarkScreenStale();
  if (TBackend* b = CurrentBackend()) b->WindowChanged(dc->TopWindow, &area);
}

// RDW_ALLCHILDREN beats RDW_NOCHILDREN. With neither, children are included unless the window has
// WS_CLIPCHILDREN.
bool IncludeChildren(const TWnd* w, UINT flags) {
  if (flags & RDW_ALLCHILDREN) return true;
  if (flags & RDW_NOCHILDREN) return false;
  return !(w->Style & WS_CLIPCHILDREN);
}

// BeginPaint or a validation sets PaintValidated during the handler. If the handler did neither
// and the window still needs paint, its update state is dropped so the paint loop does not pick it
// again.
void SendPaint(TWnd* w) {
  HWND h = w->Handle;
  w->PaintValidated = false;
  SendMessageW(h, WM_PAINT, 0, 0);
  // The window is found again by handle because the handler may have destroyed it.
  if ((w = Find(h)) && !w->PaintValidated && NeedsPaint(w)) {
    w->Update.Clear();
    w->UpdateErase = false;
    w->NcUpdate = false;
    w->InternalPaint = false;
  }
}

// Paints w now (paint) or only erases it (otherwise), then recurses into children when
// IncludeChildren allows. Only visible windows of this thread get messages, but their children are
// visited either way.
void UpdateNow(TWnd* w, UINT flags, bool paint) {
  HWND h = w->Handle;
  if (w->Visible() && w->ThreadId == ThisThreadId()) {
    if (paint) {
      if (NeedsPaint(w)) SendPaint(w);
    } else {
      // Erase only: the frame first, then WM_ERASEBKGND on a temporary DC with the window's clip
      // styles. The update region stays for a later WM_PAINT.
      PaintFrame(w);
      if ((w = Find(h)) && w->UpdateErase) {
        w->UpdateErase = false;
        TRgn r = w->Update;
        // Each flag is multiplied by a bool, giving the flag when the style bit is set and zero
        // otherwise.
        HDC dc = MakeWindowDC(w, DCX_CLIPCHILDREN * ((w->Style & WS_CLIPCHILDREN) != 0) |
                                     DCX_CLIPSIBLINGS * ((w->Style & WS_CLIPSIBLINGS) != 0), nullptr, false);
        SendMessageW(h, WM_ERASEBKGND, WPARAM(dc), 0);
        ReleaseWinDC(h, dc);
      }
    }
  }
  if (!(w = Find(h)) || !IncludeChildren(w, flags)) return;
  // Handles are copied first because painting may create or destroy children.
  std::vector<HWND> kids;
  for (TWnd* c : w->Children) kids.push_back(c->Handle);
  for (HWND k : kids)
    if (TWnd* c = Find(k)) UpdateNow(c, flags, paint);
}

}  // namespace

namespace wnd {

// Builds, in top-level coordinates, the part of w that shows. It starts from the client or whole
// rectangle cut to w's shape, then cuts to each ancestor's client area and shape. It subtracts
// earlier siblings where they clip and visible children when clipChildren is set, then cuts to the
// backing size. Empty for a window not really visible or without a top-level ancestor.
TRgn VisibleRegion(TWnd* w, bool whole, bool clipChildren, bool clipSiblings) {
  TWnd* top = TopLevelOf(w);
  if (!top || !top->Parent || !ReallyVisible(w)) return TRgn();
  POINT o = AreaOrigin(w, whole);
  RECT area = whole ? RECT{0, 0, w->Width(), w->Height()} : ClientRectOf(w);
  TRgn rgn(RECT{o.x, o.y, o.x + area.right, o.y + area.bottom});
  IntersectShape(w, rgn);
  for (TWnd* x = w; x != top; x = x->Parent) {
    TWnd* p = x->Parent;
    POINT po = AreaOrigin(p, false);
    rgn.IntersectRect(RECT{po.x, po.y, po.x + (p->Client.right - p->Client.left),
                           po.y + (p->Client.bottom - p->Client.top)});
    IntersectShape(p, rgn);
    // w's own siblings are clipped when the caller asks, an ancestor's only when that ancestor has
    // WS_CLIPSIBLINGS. Only siblings listed before x in Children are subtracted.
    if ((x == w && clipSiblings) || (x != w && (x->Style & WS_CLIPSIBLINGS))) {
      for (TWnd* s : p->Children) {
        if (s == x) break;
        if (s->Visible()) SubtractWindow(s, rgn);
      }
    }
  }
  if (clipChildren)
    for (TWnd* c : w->Children)
      if (c->Visible()) SubtractWindow(c, rgn);
  // Cut to the backing store's pixels so the region never reaches past them.
  rgn.IntersectRect(RECT{0, 0, top->PixWidth, top->PixHeight});
  return rgn;
}

// Paint is pending when there are update pixels, an internal paint or a frame to redraw.
bool NeedsPaint(const TWnd* w) { return !w->Update.Empty() || w->InternalPaint || w->NcUpdate; }

// Depth-first search, parent before children, for the first visible window of this thread that
// needs painting. A hidden window hides its whole subtree; another thread's window is skipped but
// its children are still searched.
TWnd* FindPaintWindow(TWnd* root) {
  DWORD self = ThisThreadId();
  if (root != Desktop() && root->Visible() && root->ThreadId == self && NeedsPaint(root)) return root;
  if (root != Desktop() && !root->Visible()) return nullptr;
  for (TWnd* c : root->Children) {
    if (!c->Visible()) continue;
    if (TWnd* f = FindPaintWindow(c)) return f;
  }
  return nullptr;
}

// Adds to or removes from w's update state, in client coordinates, then carries the region down to
// overlapping visible children. Afterwards it may paint or erase now.
void Redraw(TWnd* w, const TRgn* rgn, UINT flags) {
  if (!w || w == Desktop()) return;
  RECT cr = ClientRectOf(w);
  TRgn area = rgn ? *rgn : TRgn(cr);
  // Only the client area can be invalid, so a region reaching outside it is cut.
  area.IntersectRect(cr);
  if (flags & RDW_INVALIDATE) {
    // Invalidating a window that isn't really visible does nothing, for its children too.
    if (!ReallyVisible(w)) return;
    if (!area.Empty()) {
      w->Update.Union(area);
      if (flags & RDW_ERASE) w->UpdateErase = true;
    }
    if (flags & RDW_FRAME) w->NcUpdate = true;
    if (flags & RDW_INTERNALPAINT) w->InternalPaint = true;
  } else if (flags & RDW_VALIDATE) {
    // A null region validates everything; otherwise only its part goes.
    if (rgn)
      w->Update.Subtract(area);
    else
      w->Update.Clear();
    // The erase flag clears once nothing is left to paint, or on RDW_NOERASE.
    if (w->Update.Empty() || (flags & RDW_NOERASE)) w->UpdateErase = false;
    if (flags & RDW_NOFRAME) w->NcUpdate = false;
    if (flags & RDW_NOINTERNALPAINT) w->InternalPaint = false;
    // Tells SendPaint that the update was validated.
    w->PaintValidated = true;
  } else {
    // Neither invalidate nor validate: only the erase and internal-paint flags change.
    if (flags & RDW_NOERASE) w->UpdateErase = false;
    if (flags & RDW_INTERNALPAINT) w->InternalPaint = true;
    if (flags & RDW_NOINTERNALPAINT) w->InternalPaint = false;
  }
  if (IncludeChildren(w, flags) && (flags & (RDW_INVALIDATE | RDW_VALIDATE))) {
    // Children never paint from the recursion; the UpdateNow below reaches them from this window.
    UINT childFlags = flags & ~(RDW_UPDATENOW | RDW_ERASENOW);
    if (flags & RDW_INVALIDATE) childFlags &= ~RDW_FRAME;
    for (TWnd* c : w->Children) {
      if (!c->Visible()) continue;
      if (!area.Overlaps(c->Window)) continue;
      TRgn sub = area;
      sub.IntersectRect(c->Window);
      // The region moves from this window's client coordinates into the child's: a child with
      // Window at (10,20) and Client at (2,2) turns point (15,25) into (3,3).
      sub.Offset(-(c->Window.left + c->Client.left), -(c->Window.top + c->Client.top));
      UINT f = childFlags;
      // A child whose frame lies in the invalid area repaints its frame too.
      if ((flags & RDW_INVALIDATE) && (c->Client.left > 0 || c->Client.top > 0 || c->Client.right < c->Width() ||
                                       c->Client.bottom < c->Height()))
        f |= RDW_FRAME;
      Redraw(c, &sub, f);
    }
  }
  // RDW_UPDATENOW sends WM_PAINT; RDW_ERASENOW sends only the frame and erase messages.
  if (flags & RDW_UPDATENOW)
    UpdateNow(w, flags, true);
  else if (flags & RDW_ERASENOW)
    UpdateNow(w, flags, false);
}

void PaintFrame(TWnd* w) {
  // The pending frame flag clears even when no message follows.
  if (!w->NcUpdate) return;
  w->NcUpdate = false;
  bool hasFrame = w->Client.left > 0 || w->Client.top > 0 || w->Client.right < w->Width() ||
                  w->Client.bottom < w->Height();
  // WM_NCPAINT goes only to a window with a frame (client smaller than window) or scroll bars.
  if (!hasFrame && !(w->Style & (WS_HSCROLL | WS_VSCROLL))) return;
  SendMessageW(w->Handle, WM_NCPAINT, 1, 0);
}

void ExposeWindow(TWnd* w, bool erase) {
  // Invalidates w and every descendant, frames included; the unlock in LockWindowUpdate uses it.
  Redraw(w, nullptr, RDW_INVALIDATE | RDW_FRAME | RDW_ALLCHILDREN | (erase ? RDW_ERASE : 0));
}

void InstallDCHooks() {
  // Connects the gdi layer's DC hooks to this file's functions.
  gdi::WindowDCHook = &WindowDCHookFn;
  gdi::ReleaseDCHook = &ReleaseWinDC;
  gdi::SurfaceAccessHook = &SurfaceAccessFn;
}

// For a dying window: drops its lock, and deletes its ordinary DCs and its per-window own DC. A
// shared class DC is detached, or deleted when this is the class's last window.
void ReleaseWindowDCs(TWnd* w) {
  if (LockedWnd == w->Handle) LockedWnd = nullptr;
  auto& v = DCs();
  for (auto it = v.begin(); it != v.end();) {
    if (it->Own && it->Class) {
      // A class DC goes with the class's last window.
      if (it->Class == w->Class && w->Class->Windows <= 1) {
        HDC dc = it->Dc;
        it = v.erase(it);
        DeleteDC(dc);
        continue;
      }
      if (it->Wnd == w->Handle) DetachDC(*it);
      ++it;
    } else if (it->Wnd == w->Handle) {
      HDC dc = it->Dc;
      it = v.erase(it);
      DeleteDC(dc);
    } else {
      ++it;
    }
  }
}

// Called after a top-level window's backing store changed.
void BackingChanged(TWnd* top) { RefreshDCs(top); }

}  // namespace wnd

// ---------------------------------------------------------------------------
// Public functions

BOOL InvalidateRect(HWND hWnd, const RECT* r, BOOL bErase) {
  // A null window changes nothing yet reports success.
  if (!hWnd) return TRUE;
  if (MustMarshal(hWnd)) return Marshal<BOOL>([&] { return InvalidateRect(hWnd, r, bErase); });  // the whole screen: every window repaints on its own schedule
  TWnd* w = Find(hWnd);
  if (!w) return FALSE;
  UINT f = RDW_INVALIDATE | (bErase ? RDW_ERASE : 0);
  if (r) {
    TRgn rgn(*r);
    Redraw(w, &rgn, f);
  } else {
    Redraw(w, nullptr, f);
  }
  return TRUE;
}

BOOL InvalidateRgn(HWND hWnd, HRGN hRgn, BOOL bErase) {
  TWnd* w = Find(hWnd);
  if (!w) return FALSE;
  UINT f = RDW_INVALIDATE | (bErase ? RDW_ERASE : 0);
  gdi::TRegionObj* ro = hRgn ? gdi::LookupRegion(hRgn) : nullptr;
  if (ro) {
    TRgn r = ro->Rgn;
    Redraw(w, &r, f);
  } else {
    Redraw(w, nullptr, f);
  }
  return TRUE;
}

BOOL ValidateRect(HWND hWnd, const RECT* r) {
  TWnd* w = Find(hWnd);
  if (!w) return FALSE;
  if (r) {
    TRgn rgn(*r);
    Redraw(w, &rgn, RDW_VALIDATE);
  } else {
    // Whole-window validation also drops a pending frame and internal paint; a rectangle touches
    // only the update region.
    Redraw(w, nullptr, RDW_VALIDATE | RDW_NOFRAME | RDW_NOINTERNALPAINT);
  }
  return TRUE;
}

BOOL ValidateRgn(HWND hWnd, HRGN hRgn) {
  TWnd* w = Find(hWnd);
  if (!w) return FALSE;
  gdi::TRegionObj* ro = hRgn ? gdi::LookupRegion(hRgn) : nullptr;
  if (ro) {
    TRgn r = ro->Rgn;
    Redraw(w, &r, RDW_VALIDATE);
  } else {
    Redraw(w, nullptr, RDW_VALIDATE | RDW_NOFRAME | RDW_NOINTERNALPAINT);
  }
  return TRUE;
}

BOOL GetUpdateRect(HWND hWnd, LPRECT r, BOOL bErase) {
  TWnd* w = Find(hWnd);
  if (!w) return FALSE;
  // The box is taken before any erase, and the return tells whether any update remains.
  RECT box = w->Update.Box();
  if (r) *r = box;
  // Erases now without painting, and only this window.
  if (bErase && w->UpdateErase) UpdateNow(w, RDW_NOCHILDREN, false);
  return !w->Update.Empty();
}

int GetUpdateRgn(HWND hWnd, HRGN hRgn, BOOL bErase) {
  TWnd* w = Find(hWnd);
  gdi::TRegionObj* ro = gdi::LookupRegion(hRgn);
  if (!w || !ro) return 0;
  // The update region is copied, in client coordinates, into the caller's region.
  ro->Rgn = w->Update;
  int type = w->Update.Complexity();
  if (bErase && w->UpdateErase) UpdateNow(w, RDW_NOCHILDREN, false);
  return type;
}

BOOL UpdateWindow(HWND hWnd) {
  if (MustMarshal(hWnd)) return Marshal<BOOL>([&] { return UpdateWindow(hWnd); });
  TWnd* w = Find(hWnd);
  if (!w) return FALSE;
  // Paints w and all of its descendants now.
  UpdateNow(w, RDW_ALLCHILDREN, true);
  return TRUE;
}

BOOL RedrawWindow(HWND hWnd, const RECT* lprc, HRGN hrgn, UINT flags) {
  if (MustMarshal(hWnd)) return Marshal<BOOL>([&] { return RedrawWindow(hWnd, lprc, hrgn, flags); });
  TWnd* w = hWnd ? Find(hWnd) : Desktop();
  if (!w) return FALSE;
  // The desktop itself never repaints (Redraw ignores it); each top-level window is redrawn
  // instead.
  if (w == Desktop()) {
    // The whole screen: every top-level window.
    std::vector<HWND> list;
    for (TWnd* s : w->Children) list.push_back(s->Handle);
    for (HWND h : list)
      if (TWnd* s = Find(h)) Redraw(s, nullptr, flags | RDW_ALLCHILDREN);
    return TRUE;
  }
  // A region wins over a rectangle.
  gdi::TRegionObj* ro = hrgn ? gdi::LookupRegion(hrgn) : nullptr;
  if (ro) {
    TRgn r = ro->Rgn;
    Redraw(w, &r, flags);
  } else if (lprc) {
    TRgn r(*lprc);
    Redraw(w, &r, flags);
  } else {
    // RDW_FRAME with the whole window: the frame too
    Redraw(w, nullptr, flags);
  }
  return TRUE;
}

// Turns the update region into the paint: it clears the update state, draws the frame first and
// returns a DC clipped to what was invalid. EndPaint must follow with the same PAINTSTRUCT.
HDC BeginPaint(HWND hWnd, PAINTSTRUCT* ps) {
  TWnd* w = Find(hWnd);
  if (!w || !ps) return nullptr;
  *ps = PAINTSTRUCT{};
  // The caret is hidden during the paint; EndPaint shows it again.
  CaretHideForPaint(w);
  PaintFrame(w);
  // WM_NCPAINT may have destroyed the window.
  if (!(w = Find(hWnd))) return nullptr;
  TRgn paint = w->Update;
  paint.IntersectRect(ClientRectOf(w));
  bool erase = w->UpdateErase;
  w->Update.Clear();
  w->UpdateErase = false;
  w->InternalPaint = false;
  w->PaintValidated = true;
  w->InPaint = true;
  // The DC shows only the part to paint.
  POINT o = AreaOrigin(w, false);
  TRgn extra = paint;
  extra.Offset(o.x, o.y);
  DWORD flags = ((w->Style & WS_CLIPCHILDREN) ? DCX_CLIPCHILDREN : 0) |
                ((w->Style & WS_CLIPSIBLINGS) ? DCX_CLIPSIBLINGS : 0);
  TWinDC* own = OwnDC(w);
  HDC dc = own ? AimOwnDC(*own, flags, &extra, false) : MakeWindowDC(w, flags, &extra, false);
  // Painting keeps SurfaceAccessFn from reporting each drawing call.
  if (gdi::TDCObj* o = gdi::LookupDC(dc)) o->Painting = true;
  ps->hdc = dc;
  ps->rcPaint = paint.Box();
  // What the paint can change of the top-level window's pixels: EndPaint
  // reports only that part to the display.
  w->PaintBox = extra.Box();
  if (erase) {
    // fErase is TRUE when WM_ERASEBKGND returned zero: the background still needs erasing.
    ps->fErase = SendMessageW(hWnd, WM_ERASEBKGND, WPARAM(dc), 0) ? FALSE : TRUE;
  }
  return dc;
}

BOOL EndPaint(HWND hWnd, const PAINTSTRUCT* ps) {
  TWnd* w = Find(hWnd);
  // The DC is released even when the window is gone; the paint flags, caret and backend report
  // follow only for a live window.
  if (ps && ps->hdc) {
    if (gdi::TDCObj* o = gdi::LookupDC(ps->hdc)) o->Painting = false;
    ReleaseWinDC(hWnd, ps->hdc);
  }
  if (!w) return FALSE;
  w->InPaint = false;
  CaretShowAfterPaint(w);
  const RECT Box = w->PaintBox;
  w->PaintBox = RECT{};
  // Only PaintBox, the part the paint could change, is reported.
  NotifyBackend(w, &Box);
  return TRUE;
}

HDC GetDCEx(HWND hWnd, HRGN hrgnClip, DWORD flags) {
  // A call from another thread runs on the window's thread and is flagged so it gets a DC of its
  // own.
  if (MustMarshal(hWnd)) return Marshal<HDC>([&] { return GetDCEx(hWnd, hrgnClip, flags | DCX_NOOWNDC); });
  TWnd* w = hWnd ? Find(hWnd) : Desktop();
  if (!w) return nullptr;
  // Cache DCs take clipping only from the flags; the others also take it from the window's style.
  if (!(flags & DCX_CACHE)) {
    if (w->Style & WS_CLIPCHILDREN) flags |= DCX_CLIPCHILDREN;
    if (w->Style & WS_CLIPSIBLINGS) flags |= DCX_CLIPSIBLINGS;
  }
  TRgn extra;
  bool hasExtra = false, exclude = false;
  TWnd* top = TopLevelOf(w);
  // A clip region applies only inside a real top-level window. It moves from screen to top-level
  // coordinates: with the top-level window at (100,50), (120,70) becomes (20,20).
  if (hrgnClip && (flags & (DCX_INTERSECTRGN | DCX_EXCLUDERGN)) && top && top != Desktop()) {
    if (gdi::TRegionObj* ro = gdi::LookupRegion(hrgnClip)) {
      extra = ro->Rgn;  // screen coordinates
      extra.Offset(-top->Window.left, -top->Window.top);
      hasExtra = true;
      exclude = (flags & DCX_EXCLUDERGN) != 0;
    }
  }
  if (flags & (DCX_INTERSECTUPDATE | DCX_VALIDATE)) {
    POINT o = AreaOrigin(w, false);
    TRgn u = w->Update;
    u.Offset(o.x, o.y);
    if (flags & DCX_INTERSECTUPDATE) {
      // DCX_INTERSECTUPDATE clips to the update region. It is combined with an intersect region
      // but replaces an exclude region.
      if (hasExtra && !exclude)
        extra.Intersect(u);
      else
        extra = u;
      hasExtra = true;
      exclude = false;
    }
    // Validation comes after the update was copied, so the DC still shows what was invalid.
    if (flags & DCX_VALIDATE) Redraw(w, nullptr, RDW_VALIDATE);
  }
  // Own DCs serve only client DCs of real windows on their own thread, never cache or whole-window
  // requests.
  bool mayOwn = !(flags & (DCX_CACHE | DCX_WINDOW | DCX_NOOWNDC)) && w != Desktop();
  // The private flag is never stored in the DC's record.
  flags &= ~DCX_NOOWNDC;
  if (TWinDC* own = mayOwn ? OwnDC(w) : nullptr) return AimOwnDC(*own, flags, hasExtra ? &extra : nullptr, exclude);
  HDC dc = MakeWindowDC(w, flags, hasExtra ? &extra : nullptr, exclude);
  return dc;
}

HDC GetWindowDC(HWND hWnd) {
  if (MustMarshal(hWnd)) return Marshal<HDC>([&] { return GetWindowDC(hWnd); });
  TWnd* w = hWnd ? Find(hWnd) : Desktop();
  if (!w) return nullptr;
  // Window DCs clip siblings by style but never children.
  DWORD flags = DCX_WINDOW | ((w->Style & WS_CLIPSIBLINGS) ? DCX_CLIPSIBLINGS : 0);
  return MakeWindowDC(w, flags, nullptr, false);
}

// Recorded DCs are checked first (nil for a detached own DC), then the window field of unrecorded
// ones such as the desktop's.
HWND WindowFromDC(HDC hDC) {
  for (auto& d : DCs())
    if (d.Dc == hDC) return d.Wnd;
  gdi::TDCObj* dc = gdi::LookupDC(hDC);
  return dc ? dc->Window : nullptr;
}

// Moves the visible pixels of the scroll rectangle by (dx,dy) within the clip, moves the pending
// update region the same way and may move children. The exposed area comes back as region, box and
// complexity. A window not really visible, or a zero move, exposes nothing.
int ScrollWindowEx(HWND hWnd, int dx, int dy, const RECT* prcScroll, const RECT* prcClip, HRGN hrgnUpdate,
                   LPRECT prcUpdate, UINT flags) {
  TWnd* w = Find(hWnd);
  if (!w) return 0;
  RECT cr = ClientRectOf(w);
  RECT sr = cr, clip = cr;
  // Both rectangles are cut to the client area; a null one means all of it.
  if (prcScroll) IntersectRect(&sr, &cr, prcScroll);
  if (prcClip) IntersectRect(&clip, &cr, prcClip);
  TRgn exposed;
  if (ReallyVisible(w) && (dx || dy)) {
    TWnd* top = TopLevelOf(w);
    POINT o = AreaOrigin(w, false);
    // Pixels move inside the visible part of the window.
    TRgn vis = VisibleRegion(w, false, (w->Style & WS_CLIPCHILDREN) != 0, true);
    if (UnderLock(w)) vis.Clear();  // a locked window's pixels stay; all of it repaints on unlock
    vis.Offset(-o.x, -o.y);  // client coordinates
    TRgn src = vis;
    // Only pixels of the scroll rectangle move, and only those landing inside the clip are
    // written.
    src.IntersectRect(sr);
    TRgn dst = src;
    dst.Offset(dx, dy);
    dst.IntersectRect(clip);
    RECT moved{};
    if (!top->Pixels.empty() && !dst.Empty()) {
      // The pixels move in place, row by row, in the order that reads every
      // source row before it is written (bottom first when moving down); a
      // row moving within itself is a memmove. Only where the destination
      // runs sideways over several boxes of one row could a box's source be
      // another's target: then the rows read are copied aside first.
      const int W = top->PixWidth, H = top->PixHeight;
      int n = 0;
      const pixman_box32_t* b = dst.Rects(&n);
      moved = dst.Box();
      OffsetRect(&moved, o.x, o.y);
      struct TSpan {
        int Y, X0, X1;
      };
      std::vector<TSpan> spans;
      for (int i = 0; i < n; ++i) {
        // The columns whose target and source both lie on the pixels.
        const int x0 = std::max({b[i].x1, -o.x, dx - o.x}), x1 = std::min({b[i].x2, W - o.x, W + dx - o.x});
        if (x0 >= x1) continue;
        for (int y = b[i].y1; y < b[i].y2; ++y) {
          // ty and sy are the backing rows of target and source; a span is skipped when either
          // falls outside.
          const int ty = y + o.y, sy = y - dy + o.y;
          if (ty < 0 || ty >= H || sy < 0 || sy >= H) continue;
          spans.push_back(TSpan{ty, x0 + o.x, x1 + o.x});
        }
      }
      // Stable sorting keeps the boxes of one row in their left-to-right order.
      if (dy > 0)
        std::stable_sort(spans.begin(), spans.end(), [](const TSpan& a, const TSpan& c) { return a.Y > c.Y; });
      else
        std::stable_sort(spans.begin(), spans.end(), [](const TSpan& a, const TSpan& c) { return a.Y < c.Y; });
      bool sideways = false;
      if (dx != 0)
        for (size_t i = 1; i < spans.size() && !sideways; ++i) sideways = spans[i].Y == spans[i - 1].Y;
      uint32_t* px = top->Pixels.data();
      if (!sideways) {
        for (const TSpan& sp : spans)
          std::memmove(px + size_t(sp.Y) * size_t(W) + size_t(sp.X0),
                       px + size_t(sp.Y - dy) * size_t(W) + size_t(sp.X0 - dx), size_t(sp.X1 - sp.X0) * 4);
      } else {
        // The source box of all moved pixels, cut to the backing, is copied aside once, and the
        // spans read from the copy.
        const int bx0 = std::max<int>(moved.left - dx, 0), bx1 = std::min<int>(moved.right - dx, W);
        const int by0 = std::max<int>(moved.top - dy, 0), by1 = std::min<int>(moved.bottom - dy, H);
        if (bx0 < bx1 && by0 < by1) {
          const size_t bw = size_t(bx1 - bx0);
          std::vector<uint32_t> copy(bw * size_t(by1 - by0));
          for (int y = by0; y < by1; ++y)
            std::memcpy(&copy[size_t(y - by0) * bw], px + size_t(y) * size_t(W) + size_t(bx0), bw * 4);
          for (const TSpan& sp : spans) {
            const int sy = sp.Y - dy, sx0 = sp.X0 - dx;
            // A span whose source lies outside the copied box is skipped.
            if (sy < by0 || sy >= by1 || sx0 < bx0 || sp.X1 - dx > bx1) continue;
            std::memcpy(px + size_t(sp.Y) * size_t(W) + size_t(sp.X0), &copy[size_t(sy - by0) * bw + size_t(sx0 - bx0)],
                        size_t(sp.X1 - sp.X0) * 4);
          }
        }
      }
    }
    // Exposed: the scrolled area within the clip that received no pixels.
    exposed = TRgn(sr);
    exposed.IntersectRect(clip);
    exposed.Subtract(dst);
    // The pending update region moves with the pixels.
    if (!w->Update.Empty()) {
      // Update inside the scroll rectangle moves and is cut to the clip; update outside it stays
      // where it was.
      TRgn moved = w->Update;
      moved.IntersectRect(sr);
      TRgn rest = w->Update;
      rest.Subtract(moved);
      moved.Offset(dx, dy);
      moved.IntersectRect(clip);
      rest.Union(moved);
      w->Update = rest;
    }
    if (flags & SW_SCROLLCHILDREN) {
      std::vector<HWND> kids;
      for (TWnd* c : w->Children)
        if (!prcScroll || c->Window.right > sr.left) kids.push_back(c->Handle);
      for (HWND k : kids)
        if (TWnd* c = Find(k))
          SetWindowPos(k, nullptr, c->Window.left + dx, c->Window.top + dy, 0, 0,
                       SWP_NOZORDER | SWP_NOSIZE | SWP_NOACTIVATE | SWP_NOREDRAW);
    }
    // SetWindowPos may have destroyed the window.
    if (!(w = Find(hWnd))) return 0;
    if (flags & SW_INVALIDATE)
      Redraw(w, &exposed,
             RDW_INVALIDATE | ((flags & SW_ERASE) ? RDW_ERASE : 0) | ((flags & SW_SCROLLCHILDREN) ? RDW_ALLCHILDREN : 0));
    // Children moved change more than the scrolled pixels.
    NotifyBackend(w, (flags & SW_SCROLLCHILDREN) ? nullptr : &moved);
  }
  // Results are written even when nothing scrolled, and then they are empty.
  if (gdi::TRegionObj* ro = hrgnUpdate ? gdi::LookupRegion(hrgnUpdate) : nullptr) ro->Rgn = exposed;
  if (prcUpdate) *prcUpdate = exposed.Box();
  return exposed.Complexity();
}

BOOL ScrollWindow(HWND hWnd, int XAmount, int YAmount, const RECT* lpRect, const RECT* lpClipRect) {
  // Children move with the pixels only when the whole client area scrolls.
  return ScrollWindowEx(hWnd, XAmount, YAmount, lpRect, lpClipRect, nullptr, nullptr,
                        SW_INVALIDATE | SW_ERASE | (lpRect ? 0 : SW_SCROLLCHILDREN)) != 0;
}

// A null handle unlocks; a window locks only when none is locked. Either way every recorded DC is
// re-aimed, because the lock empties their visible regions.
BOOL LockWindowUpdate(HWND hWndLock) {
  if (MustMarshal(hWndLock)) return Marshal<BOOL>([&] { return LockWindowUpdate(hWndLock); });
  if (!hWndLock) {
    HWND was = LockedWnd;
    LockedWnd = nullptr;
    if (!was) return TRUE;
    RefreshAllDCs();
    // What was locked repaints: its drawing went nowhere.
    TWnd* w = Find(was);
    // Unlocking the desktop repaints every top-level window.
    if (w == Desktop()) {
      std::vector<HWND> list;
      for (TWnd* s : w->Children) list.push_back(s->Handle);
      for (HWND h : list)
        if (TWnd* s = Find(h)) ExposeWindow(s, true);
    } else if (w) {
      ExposeWindow(w, true);
    }
    return TRUE;
  }
  TWnd* w = Find(hWndLock);
  if (!w) {
    SetLastError(1400);
    return FALSE;
  }
  // A second lock fails while one is held, even for the same window.
  if (LockedWnd) return FALSE;  // one window at a time
  LockedWnd = hWndLock;
  RefreshAllDCs();
  return TRUE;
}

// Asks the window to draw its frame, background, client area and children into the caller's DC;
// the third argument is ignored.
BOOL PrintWindow(HWND hwnd, HDC hdcBlt, UINT) {
  if (!IsWindow(hwnd)) return FALSE;
  SendMessageW(hwnd, WM_PRINT, WPARAM(hdcBlt), PRF_NONCLIENT | PRF_CLIENT | PRF_ERASEBKGND | PRF_CHILDREN);
  return TRUE;
}

// Sends WM_PAINT to this thread's windows one at a time. It searches again after each paint, since
// a paint may change what still needs painting, and stops after 10000 paints in one call.
void PaintPendingWindows() {
  for (int i = 0; i < 10000; ++i) {
    TWnd* w = FindPaintWindow(Desktop());
    if (!w) return;
    SendPaint(w);
  }
}

}  // namespace win
