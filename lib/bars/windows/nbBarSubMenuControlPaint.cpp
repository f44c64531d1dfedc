// The drop-down menu window's layout (its items one below the other, the
// begin-group bands between them) and painting (client border, items,
// bands, scroll buttons), and the queries its painter reads.
#include <algorithm>

#include "lib/bars/controls/nbBarItemControls.h"
#include "lib/bars/core/nbBarUtils.h"
#include "lib/bars/items/nbBarItemLinks.h"
#include "lib/bars/items/nbBarItems.h"
#include "lib/bars/manager/nbBarManager.h"
#include "lib/bars/manager/nbBarOptions.h"
#include "lib/bars/painters/nbBarPainters.h"
#include "lib/bars/windows/nbBarControls.h"
#include "lib/foundation/vlClasses.h"
#include "lib/foundation/vlGraphics.h"
#include "platform/rtl/Finally.h"
#include "platform/vcl/Graphics.h"
#include "platform/win/Gdi.h"
#include "platform/win/Windows.h"

namespace {

// A rectangle with no width or no height counts as empty; this is how the cleared rectangles left
// by CalcItemRects and items clipped away at the bottom are recognised.
Boolean MenuRectEmpty(const TRect& R) { return R.Right <= R.Left || R.Bottom <= R.Top; }

}  // namespace

// --- Metrics and queries -------------------------------------------------------------------------

void TnbBarSubMenuControl::CalcDrawingConsts() {
  // The base metrics come first; the painter then fills FTextSize, FMenuArrowWidth and FMarkSize.
  // Without a painter those three fields are left as they were.
  inherited::CalcDrawingConsts();
  if (TnbBarPainter* painter = GetPainter())
    painter->SubMenuControlCalcDrawingConsts(GetCanvas(), FTextSize, FMenuArrowWidth, FMarkSize);
}

// Zero when the menu is not detachable. For example, a text height of 16 gives 8, which becomes 9;
// a text height of 14 gives 7, which is kept.
Integer TnbBarSubMenuControl::DetachCaptionHeight() {
  if (!IsDetachable()) return 0;
  // Half the text height, made odd.
  Integer result = GetCanvas()->TextHeight(u"Qq") / 2;
  if (result % 2 == 0) ++result;
  return result;
}

win::HBRUSH TnbBarSubMenuControl::ContentBrush() { return FBkBrush; }

// All of these must hold: a sub item that is a TCustomnbBarSubItem, marked Detachable, with a
// detaching bar, and no customizing going on. So customizing removes the detach caption and the
// frame room it takes.
Boolean TnbBarSubMenuControl::IsDetachable() {
  auto* item = FSubItem ? dynamic_cast<TCustomnbBarSubItem*>(FSubItem->Item()) : nullptr;
  return item && item->Detachable() && item->GetDetachingBar() && !IsCustomizing();
}

Integer TnbBarSubMenuControl::GetDetachCaptionAreaSize() {
  TnbBarPainter* painter = GetPainter();
  return IsDetachable() && painter ? painter->SubMenuControlDetachCaptionAreaSize(this) : 0;
}

// For example, width 100 with a caption height of 9 gives {3, 3, 97, 10}. WM_NCHITTEST in the menu
// window turns points in this strip into client hits.
TRect TnbBarSubMenuControl::GetDetachCaptionRect() {
  if (!IsDetachable()) return TRect{};
  // Inside the outer border and the raised edge, above the client area (in
  // window coordinates).
  TRect r{3, 3, Width() - 3, 3 + DetachCaptionHeight() - 2};
  return r;
}

// The result holds a width on each side, not coordinates. The painter's border size goes on all
// four sides, and AWithCaption adds the detach caption area on top. For example, n = 2 and a
// caption area of 8 give {2, 10, 2, 2}.
void TnbBarSubMenuControl::GetBorderOffsets(Boolean AWithCaption, TRect& ARect) {
  TnbBarPainter* painter = GetPainter();
  const Integer n = painter ? painter->SubMenuControlNCBorderSize() : 0;
  ARect = TRect{n, n, n, n};
  if (AWithCaption && IsDetachable()) ARect.Top += GetDetachCaptionAreaSize();
}

// These are the painter's offsets plus the side bar width on the left. GetSideBarSize returns 0
// here, so in practice only the painter's offsets count.
void TnbBarSubMenuControl::GetContentOffsets(TRect& ARect) {
  TnbBarPainter* painter = GetPainter();
  ARect = painter ? painter->SubMenuControlContentRectOffset(this) : TRect{};
  ARect.Left += GetSideBarSize();
}

Integer TnbBarSubMenuControl::GetSideBarSize() { return 0; }

// This is the strip just left of FItemsRect, GetSideBarSize wide. With a width of 0 it is an empty
// rectangle at FItemsRect.Left.
TRect TnbBarSubMenuControl::GetSideBarRect() {
  TRect r = FItemsRect;
  r.Right = r.Left;
  r.Left -= GetSideBarSize();
  return r;
}

// Unlike FItemsRect, this leaves out the side bar and takes the painter's offsets straight from
// the client rectangle.
TRect TnbBarSubMenuControl::GetContentRect() {
  TRect r = ClientRect();
  if (TnbBarPainter* painter = GetPainter()) {
    const TRect o = painter->SubMenuControlContentRectOffset(this);
    r = TRect{r.Left + o.Left, r.Top + o.Top, r.Right - o.Right, r.Bottom - o.Bottom};
  }
  return r;
}

Integer TnbBarSubMenuControl::GetBandSize() {
  TnbBarPainter* painter = GetPainter();
  return painter ? painter->SubMenuControlGetBandSize(this) : 0;
}

Integer TnbBarSubMenuControl::GetMarkArrowSize() {
  TnbBarPainter* painter = GetPainter();
  return painter ? painter->SubMenuControlMarkArrowSize(FMarkSize) : 0;
}

Integer TnbBarSubMenuControl::GetBeginGroupSize() {
  TnbBarPainter* painter = GetPainter();
  return painter ? painter->SubMenuControlBeginGroupSize() : 0;
}

// Without a painter this falls back to the menu's own background brush.
win::HBRUSH TnbBarSubMenuControl::GetToolbarItemsBrush() {
  TnbBarPainter* painter = GetPainter();
  return painter ? painter->SubMenuControlToolbarItemsBrush(this) : FBkBrush;
}

TBitmap* TnbBarSubMenuControl::GetBackgroundBitmap() {
  TnbBarManager* manager = BarManager();
  return manager && manager->Backgrounds() ? manager->Backgrounds()->SubMenu() : nullptr;
}

// The menu has a background when the manager holds a sub-menu bitmap or when the painter draws a
// custom bar background.
Boolean TnbBarSubMenuControl::HasBackground() {
  TnbBarPainter* painter = GetPainter();
  return GetBackgroundBitmap() || (painter && painter->BarHasCustomBackground());
}

// --- Layout --------------------------------------------------------------------------------------

Integer TnbBarSubMenuControl::GetSeparatorSize(TnbBarItemLink* ALink) {
  // A null link, or a menu without links, has no gap above it.
  if (!ALink || !FItemLinks) return 0;
  Integer result = 0;
  TnbBarPainter* painter = GetPainter();
  // The boundary of a recent group adds one pixel when the painter asks for that offset.
  if (ALink->Control() && ALink->Control()->ChangeRecentGroup() && painter &&
      painter->SubMenuControlIsOffsetRecentGroupNeeded())
    result = 1;
  const Integer index = FItemLinks->VisibleIndexOf(ALink);
  // A begin-group band is added only below the top shown item. When the menu can scroll up, the
  // item at FTopIndex + 1 gets none either. For example, with FTopIndex 2, a group start at index
  // 3 gets a band only if scrolling up is impossible. GetItemRegionRect and CalcItemRects repeat
  // this test and must agree with it.
  if (ALink->BeginGroup() && index > FTopIndex && !(IsScrollUpPossible() && index == FTopIndex + 1))
    result += GetBeginGroupSize();
  return result;
}

// The region grows upward by the same amounts GetSeparatorSize puts above the item, so it covers
// the item together with its gap.
void TnbBarSubMenuControl::GetItemRegionRect(TnbBarItemControl* AControl, Boolean AWithSeparator, TRect& ARect) {
  GetItemRect(AControl, ARect);
  if (!AControl || !FItemLinks) return;
  TnbBarPainter* painter = GetPainter();
  if (AControl->ChangeRecentGroup() && painter && painter->SubMenuControlIsOffsetRecentGroupNeeded()) --ARect.Top;
  TnbBarItemLink* link = AControl->ItemLink();
  const Integer index = FItemLinks->VisibleIndexOf(link);
  if (AWithSeparator && link && link->BeginGroup() && index > FTopIndex &&
      !(IsScrollUpPossible() && index == FTopIndex + 1))
    ARect.Top -= GetBeginGroupSize();
}

// This is a linear search of the bands CalcItemRects recorded. It returns an empty rectangle for a
// control without a band: one that is not a group start, lies out of view, or was not laid out.
TRect TnbBarSubMenuControl::SeparatorRect(TnbBarItemControl* AControl) const {
  for (const TSeparatorBand& band : FSeparatorBands)
    if (band.Control == AControl) return band.Bounds;
  return TRect{};
}

void TnbBarSubMenuControl::GetContentSize(TSize& ASize) {
  ASize = TSize{0, 0};
  if (!FItemLinks) return;
  // Only items from FTopIndex down are measured, so a scrolled menu sizes to what remains. The
  // width is the widest control; the height is the sum of the heights plus the gaps. CreateControl
  // makes sure each control exists before it is asked its size.
  for (Integer i = std::max(FTopIndex, 0); i < FItemLinks->VisibleItemCount(); ++i) {
    TnbBarItemLink* link = FItemLinks->VisibleItems(i);
    link->CreateControl();
    TnbBarItemControl* control = link->Control();
    if (!control) continue;
    ASize.cx = std::max(ASize.cx, control->GetWidth());
    ASize.cy += GetSeparatorSize(link) + control->GetHeight();
  }
  TnbBarPainter* painter = GetPainter();
  // Scroll-button height counts only when the painter reserves space for the buttons and scrolling
  // up is possible.
  if (painter && painter->SubMenuScrollButtonsTakeSpace() && IsScrollUpPossible())
    ASize.cy += painter->SubMenuControlScrollButtonHeight(this);
}

void TnbBarSubMenuControl::UpdateItemsRect() {
  TRect o{};
  GetContentOffsets(o);
  // The items rectangle is the client area less the content offsets. The visible rectangle starts
  // equal to it. DrawContent calls this before each paint, so the layout always follows the
  // current window size.
  FItemsRect = TRect{o.Left, o.Top, ClientWidth() - o.Right, ClientHeight() - o.Bottom};
  FVisibleItemsRect = FItemsRect;
  CalcItemRects();
}

void TnbBarSubMenuControl::CalcItemRects() {
  FSeparatorBands.clear();
  if (!FItemLinks) return;
  // Every link's rectangle is cleared first. Links above FTopIndex or past the bottom therefore
  // keep empty rectangles, and GetLastVisibleIndex relies on that to find where the shown items
  // end.
  for (Integer i = 0; i < FItemLinks->Count(); ++i) FItemLinks->Items(i)->SetItemRect(TRect{});
  TnbBarPainter* painter = GetPainter();
  Integer y = FItemsRect.Top;
  for (Integer i = std::max(FTopIndex, 0); i < FItemLinks->VisibleItemCount(); ++i) {
    // An item half hidden at the bottom is still laid out.
    if (y >= FVisibleItemsRect.Bottom) break;
    TnbBarItemLink* link = FItemLinks->VisibleItems(i);
    link->CreateControl();
    TnbBarItemControl* control = link->Control();
    if (!control) continue;
    // The gap goes above the item. For example, y = 4, a gap of 3 and a height of 20 give a
    // rectangle from 7 to 27, and the next item starts at 27.
    y += GetSeparatorSize(link);
    const TRect r{FItemsRect.Left, y, FItemsRect.Right, y + control->GetHeight()};
    link->SetItemRect(r);
    control->CalcParts();
    y = r.Bottom;
    // The band is recorded only if some of the item shows above the visible bottom. The painter
    // still gets the item's full, unclipped rectangle.
    if (painter && link->BeginGroup() && i > FTopIndex && !(IsScrollUpPossible() && i == FTopIndex + 1)) {
      TRect visible = r;
      visible.Bottom = std::min(visible.Bottom, FVisibleItemsRect.Bottom);
      if (!MenuRectEmpty(visible))
        FSeparatorBands.push_back(TSeparatorBand{control, painter->SubMenuControlBeginGroupRect(this, control, r)});
    }
  }
}

Integer TnbBarSubMenuControl::GetFirstVisibleIndex() { return std::max(FTopIndex, 0); }

Integer TnbBarSubMenuControl::GetLastVisibleIndex() {
  // The result starts one below the first index. A menu with nothing laid out therefore gives last
  // < first, and both Get*VisibleControl methods return null.
  Integer result = GetFirstVisibleIndex() - 1;
  if (!FItemLinks) return result;
  for (Integer i = GetFirstVisibleIndex(); i < FItemLinks->VisibleItemCount(); ++i) {
    if (MenuRectEmpty(FItemLinks->VisibleItems(i)->ItemRect())) break;
    result = i;
  }
  return result;
}

TnbBarItemControl* TnbBarSubMenuControl::GetFirstVisibleControl() {
  const Integer i = GetFirstVisibleIndex();
  return FItemLinks && i <= GetLastVisibleIndex() ? FItemLinks->VisibleItems(i)->Control() : nullptr;
}

TnbBarItemControl* TnbBarSubMenuControl::GetLastVisibleControl() {
  const Integer i = GetLastVisibleIndex();
  return FItemLinks && i >= GetFirstVisibleIndex() ? FItemLinks->VisibleItems(i)->Control() : nullptr;
}

Boolean TnbBarSubMenuControl::IsScrollDownPossible() {
  if (!FItemLinks) return false;
  const Integer last = GetLastVisibleIndex();
  // Scrolling down is possible when some items come after the last laid-out one, or when that last
  // item runs past the visible bottom. For example, with 10 items and the last laid out at index
  // 7, it is true.
  if (last < FItemLinks->VisibleItemCount() - 1) return true;
  return last >= 0 && FItemLinks->VisibleItems(last)->ItemRect().Bottom > FVisibleItemsRect.Bottom;
}

// --- Painting ------------------------------------------------------------------------------------

void TnbBarSubMenuControl::DrawBorder(win::HDC ADC, const TRect& ARect) {
  if (TnbBarPainter* painter = GetPainter()) painter->SubMenuControlDrawBorder(this, ADC, ARect);
}

void TnbBarSubMenuControl::DrawNonClient(win::HDC DC) {
  // The border is drawn over the whole window rectangle in window coordinates.
  if (DC) DrawBorder(DC, TRect{0, 0, Width(), Height()});
}

void TnbBarSubMenuControl::DrawMenuBackground(TvlCanvas* ACanvas, const TRect& ARect) {
  if (TnbBarPainter* painter = GetPainter())
    painter->SubMenuControlDrawBackground(this, ACanvas, ARect, FBkBrush, clNone);
}

void TnbBarSubMenuControl::Paint() {
  // Nothing is painted while the control or its window is being torn down.
  if (FState.Contains(bsDestroying) || FState.Contains(bsDestroyingWindow)) return;
  TnbBarPainter* painter = GetPainter();
  if (!painter) return;
  TvlCanvas* canvas = GetCanvas();
  canvas->SaveClipRegion();
  // The clip region comes back even if drawing throws.
  Finally restore([&] { canvas->RestoreClipRegion(); });
  painter->SubMenuControlDrawClientBorder(this, canvas->Handle(), ClientRect(), FBkBrush);
  DrawContent();
}

void TnbBarSubMenuControl::DrawContent() {
  UpdateItemsRect();
  TvlCanvas* canvas = GetCanvas();
  // With no items that could be shown, only the background fills the items rectangle.
  if (FItemLinks && FItemLinks->CanVisibleItemCount() > 0) {
    DrawScrollButtonsAndMark(canvas);
    DrawItems(canvas);
  } else
    DrawMenuBackground(canvas, FItemsRect);
}

void TnbBarSubMenuControl::DrawScrollButtonsAndMark(TvlCanvas* ACanvas) {
  TnbBarPainter* painter = GetPainter();
  if (!painter) return;
  if (IsScrollUpPossible()) painter->SubMenuControlPaintScrollButton(this, ACanvas, adUp);
  if (IsScrollDownPossible()) painter->SubMenuControlPaintScrollButton(this, ACanvas, adDown);
}

void TnbBarSubMenuControl::DrawItems(TvlCanvas* ACanvas) {
  if (!FItemLinks) return;
  TnbBarItemControl* last = nullptr;
  Integer bottom = FItemsRect.Top;
  const Integer first = GetFirstVisibleIndex(), lastIndex = GetLastVisibleIndex();
  for (Integer i = first; i <= lastIndex; ++i)
    if (TnbBarItemControl* control = FItemLinks->VisibleItems(i)->Control()) {
      // This first pass clears the flag, so that afterwards only the last shown control that has a
      // control is marked last in row.
      control->SetLastInRow(false);
      last = control;
    }
  if (last) last->SetLastInRow(true);
  TvlObjectLinkScope self(this);
  // Alive and FItemLinks are checked again before each item, because painting calls out to the
  // item controls and the painter.
  for (Integer i = first; i <= lastIndex && self.Alive() && FItemLinks; ++i) {
    TnbBarItemLink* link = FItemLinks->VisibleItems(i);
    if (TnbBarItemControl* control = link->Control()) {
      TRect r = link->ItemRect();
      // Items are clipped at the visible bottom; bottom then tracks where the drawn items end, and
      // the rest below is filled with background.
      r.Bottom = std::min(r.Bottom, FVisibleItemsRect.Bottom);
      DrawItem(control, ACanvas, r);
      bottom = std::max(bottom, r.Bottom);
    }
  }
  // What the items leave below them (a menu taller than its items).
  if (self.Alive() && bottom < FVisibleItemsRect.Bottom)
    DrawMenuBackground(ACanvas, TRect{FItemsRect.Left, bottom, FItemsRect.Right, FVisibleItemsRect.Bottom});
}

void TnbBarSubMenuControl::DrawItem(TnbBarItemControl* AControl, TvlCanvas* ACanvas, const TRect& ARect) {
  if (MenuRectEmpty(ARect) || !AControl) return;
  TnbBarPainter* painter = GetPainter();
  if (!painter) return;
  const win::HBRUSH saved = FBkBrush;
  // FBkBrush is swapped for the item's brush while its frame and content draw, and it is restored
  // afterward even on an exception. The band is drawn before the swap, so it still sees the menu's
  // own brush.
  Finally restore([&] { FBkBrush = saved; });
  win::HBRUSH brush = FBkBrush;
  // Non-recent items use FLightBrush when the painter does not paint them itself and a light brush
  // exists. Otherwise the painter may adjust the brush.
  if (AControl->NonRecent() && !painter->SubMenuPaintsNonRecentItems() && FLightBrush)
    brush = FLightBrush;
  else
    painter->SubMenuControlPrepareBkBrush(this, brush);
  const TRect band = SeparatorRect(AControl);
  if (!MenuRectEmpty(band)) painter->SubMenuControlDrawBeginGroup(this, AControl, ACanvas, band);
  FBkBrush = brush;
  // The index is -1 when the menu has no item links.
  const Integer index = FItemLinks ? FItemLinks->VisibleIndexOf(AControl->ItemLink()) : -1;
  painter->SubMenuControlDrawItemFrame(this, AControl, ACanvas->Handle(), ARect, index);
  AControl->Paint(ACanvas, ARect, ptMenu);
}

void TnbBarSubMenuControl::RepaintItem(TnbBarItemControl* AItemControl) {
  // Only a visible window that is not being destroyed repaints. The item and its band are drawn at
  // once, not invalidated.
  if (!AItemControl || !HandleAllocated() || !win::IsWindowVisible(Handle()) || FState.Contains(bsDestroying))
    return;
  // Drawn straight on the window: the item and its band.
  TRect r = AItemControl->ItemBounds();
  r.Bottom = std::min(r.Bottom, FVisibleItemsRect.Bottom);
  // An item wholly below the visible bottom is not drawn.
  if (MenuRectEmpty(r)) return;
  TvlCanvas* canvas = GetCanvas();
  canvas->SaveClipRegion();
  Finally restore([&] { canvas->RestoreClipRegion(); });
  DrawItem(AItemControl, canvas, r);
}
