// A toolbar window's sizes for each side, the breaking of its items into
// rows (columns on the left and right), the placing of the items and of the
// group separators, and the sizing of a floating window by its borders.
#include <algorithm>
#include <cstdint>
#include <unordered_map>

#include "lib/bars/controls/nbBarItemControls.h"
#include "lib/bars/core/nbBarUtils.h"
#include "lib/bars/items/nbBarItemLinks.h"
#include "lib/bars/items/nbBarItems.h"
#include "lib/bars/manager/nbBarManager.h"
#include "lib/bars/manager/nbBars.h"
#include "lib/bars/painters/nbBarPainters.h"
#include "lib/bars/windows/nbBarControls.h"
#include "lib/bars/windows/nbBarToolbarItemSizes.h"
#include "platform/vcl/Graphics.h"
#include "platform/win/Windows.h"

namespace {

// Fallback item size when no control measures the item; the width is also the floor for a
// caption's width and the minimum length of an empty docked bar.
constexpr Integer DefaultButtonWidth = 23;
constexpr Integer DefaultButtonHeight = 22;

// dsNone (floating) is neither vertical nor horizontal, so floating sizing takes the branches that
// test neither style, or the wrapping branch.
Boolean IsVerticalStyle(TnbBarDockingStyle AStyle) { return AStyle == dsLeft || AStyle == dsRight; }
Boolean IsHorizontalStyle(TnbBarDockingStyle AStyle) { return AStyle == dsTop || AStyle == dsBottom; }

// The link's control measures the item; without one (no item, or no
// control kinds registered) the caption on the window's canvas.
TnbBarToolbarItemSize DefaultMeasure(TnbBarControl* ABarControl, TnbBarItemLink* ALink) {
  // The control is created first, so a link whose control can be made is always measured by that
  // control and never by its caption.
  ALink->CreateControl();
  if (TnbBarItemControl* control = ALink->Control())
    return TnbBarToolbarItemSize{control->GetWidth(), control->GetHeight(), control->GetMinWidth()};
  // MinWidth starts at the button width, so an item aligned to the client never shrinks below 23
  // pixels unless a control says otherwise.
  TnbBarToolbarItemSize size{DefaultButtonWidth, DefaultButtonHeight, DefaultButtonWidth};
  String caption = ALink->Caption();
  nbProcessAccelChar(caption, true);
  // An explicit link width wins; otherwise the caption width needs an allocated handle for the
  // canvas and gets 12 pixels of padding, never below 23: a 40-pixel caption gives 52, a 5-pixel
  // one gives 23.
  if (ALink->Width() > 0)
    size.Width = ALink->Width();
  else if (!caption.empty() && ABarControl->HandleAllocated())
    size.Width = std::max(ABarControl->Canvas()->TextWidth(caption) + 12, DefaultButtonWidth);
  // On a vertical bar the sizes swap, so a 52 by 22 caption button becomes 22 by 52 and its length
  // runs down the column.
  if (ABarControl->IsVertical()) std::swap(size.Width, size.Height);
  return size;
}

// One measure shared by every bar control; it is read on each measurement, so a replacement takes
// effect on the next uncached measure.
TnbBarToolbarItemMeasure CurrentMeasure = DefaultMeasure;

// The item's length along and thickness across a row.
struct TExtent {
  Integer Len;
  Integer Thick;
};
// Goes through MeasureItem, so inside a measure scope the cached size is used; AVertical picks
// Height as the length along the row.
TExtent ExtentOf(TnbBarControl* AControl, TnbBarItemLink* ALink, Boolean AVertical) {
  const TnbBarToolbarItemSize s = AControl->MeasureItem(ALink);
  return AVertical ? TExtent{s.Height, s.Width} : TExtent{s.Width, s.Height};
}

}  // namespace

TnbBarToolbarItemMeasure nbSetToolbarItemMeasure(TnbBarToolbarItemMeasure AMeasure) {
  // The previous measure is answered so a caller can put it back later.
  const TnbBarToolbarItemMeasure previous = CurrentMeasure;
  CurrentMeasure = AMeasure ? AMeasure : DefaultMeasure;
  return previous;
}

TnbBarToolbarItemSize nbMeasureToolbarItem(TnbBarControl* ABarControl, TnbBarItemLink* ALink) {
  return CurrentMeasure(ABarControl, ALink);
}

// --- Measuring ---------------------------------------------------------------------------

// The items measured while the outermost sizing or layout call runs: a
// layout asks each item's size many times, the items do not change meanwhile.
struct TnbBarControl::TMeasureCache {
  // Keyed by link pointer; entries live only until the outermost scope ends, so a changed item is
  // measured afresh on the next sizing call.
  std::unordered_map<TnbBarItemLink*, TnbBarToolbarItemSize> Sizes;
};

struct TnbBarControl::TMeasureScope {
  // Nested sizing calls (GetMaxWidth calling GetMinWidth, GetSizeForWidth calling CalcRowBreaks)
  // each open a scope; only the depth count tells the outermost one apart.
  explicit TMeasureScope(TnbBarControl* AControl) : Control(AControl) { ++AControl->FMeasureDepth; }
  ~TMeasureScope() {
    // Only the entries are cleared when the depth returns to zero; the cache object stays
    // allocated until FreeMeasureCache deletes it.
    if (--Control->FMeasureDepth == 0 && Control->FMeasureCache) Control->FMeasureCache->Sizes.clear();
  }
  // Copying is forbidden so one scope can never decrement the depth twice.
  TMeasureScope(const TMeasureScope&) = delete;
  TMeasureScope& operator=(const TMeasureScope&) = delete;
  TnbBarControl* Control;
};

void TnbBarControl::FreeMeasureCache(TMeasureCache*& ACache) {
  // Takes the pointer by reference so the owner's field is left null and a later MeasureItem
  // allocates a new cache.
  delete ACache;
  ACache = nullptr;
}

TnbBarToolbarItemSize TnbBarControl::MeasureItem(TnbBarItemLink* ALink) {
  // Outside any scope nothing is cached: every call measures again.
  if (FMeasureDepth == 0) return nbMeasureToolbarItem(this, ALink);
  if (!FMeasureCache) FMeasureCache = new TMeasureCache;
  // try_emplace adds an empty entry only for a link not yet seen; the measure is run just for that
  // new entry, later calls in the scope answer the stored size.
  auto [it, added] = FMeasureCache->Sizes.try_emplace(ALink);
  if (added) it->second = nbMeasureToolbarItem(this, ALink);
  return it->second;
}

// --- Small answers ---------------------------------------------------------------------

Boolean TnbBarControl::CanWrap() { return IsFloating() || (FBar && FBar->MultiLine()); }

// A null item control cannot be aligned.
Boolean TnbBarControl::CanAlignItem(TnbBarItemControl* AItemControl) {
  return AItemControl && CanAlignLink(AItemControl->ItemLink());
}

Boolean TnbBarControl::CanAlignLink(TnbBarItemLink* ALink) {
  // Only the last can-visible link of a bar that uses the rest space may align; no bar, no links
  // or no items answers false.
  if (!FBar || !FBar->UseRestSpace() || !FItemLinks) return false;
  const Integer count = FItemLinks->CanVisibleItemCount();
  return count > 0 && FItemLinks->CanVisibleItems(count - 1) == ALink;
}

TRect TnbBarControl::GetGripRect() {
  // Floating bars and bars without a border have no grip, so the rectangle is empty.
  if (IsFloating() || (FBar && FBar->BorderStyle() == bbsNone)) return TRect{};
  if (IsRealVertical()) return TRect{-100, -100, 100, 0};
  return TRect{-100, -100, 0, 100};
}

Boolean TnbBarControl::IsMarkVisible() {
  if (!FBar || !FBar->ShowMark()) return false;
  // A truncated bar shows the mark whatever the customizing settings, so the hidden items stay
  // reachable.
  if (FTruncated) return true;
  TnbBarPainter* painter = GetPainter();
  // Otherwise both the painter and the bar must allow quick customizing.
  return painter && painter->BarAllowQuickCustomizing() && FBar->AllowQuickCustomizing();
}

Integer TnbBarControl::GetMarkSize() {
  // A hidden mark takes no space, so every size that adds the mark adds zero.
  if (!IsMarkVisible()) return 0;
  TnbBarPainter* painter = GetPainter();
  return painter ? painter->MarkSizeX(this) : 0;
}

Integer TnbBarControl::GetBeginGroupSize() {
  // Without a painter group separators take no space.
  TnbBarPainter* painter = GetPainter();
  return painter ? painter->BarBeginGroupSize() : 0;
}

// --- Row data of the visible items -------------------------------------------------------

void TnbBarControl::EnsureRowData() {
  // One entry per visible item, all flags cleared and row heights zero; CalcRowBreaks and
  // CalcItemRects fill them in.
  const Integer count = FItemLinks ? FItemLinks->VisibleItemCount() : 0;
  FRowData.assign(size_t(count), TRowData{false, false, 0});
}

TnbBarControl::TRowData* TnbBarControl::RowDataOf(TnbBarItemLink* ALink) const {
  // Links of another collection or without a visible index in range get nullptr, and the three
  // accessors below answer false or 0.
  if (!ALink || !FItemLinks || ALink->Collection() != FItemLinks) return nullptr;
  const Integer index = ALink->VisibleIndex();
  if (index < 0 || index >= Integer(FRowData.size())) return nullptr;
  // The const_cast lets the const lookup hand back the entry that the non-const callers write to.
  return const_cast<TRowData*>(&FRowData[size_t(index)]);
}

Boolean TnbBarControl::IsBreakingRow(TnbBarItemLink* ALink) const {
  const TRowData* d = RowDataOf(ALink);
  return d && d->BreakingRow;
}

Boolean TnbBarControl::IsLastInRow(TnbBarItemLink* ALink) const {
  const TRowData* d = RowDataOf(ALink);
  return d && d->LastInRow;
}

Integer TnbBarControl::RowHeight(TnbBarItemLink* ALink) const {
  const TRowData* d = RowDataOf(ALink);
  return d ? d->RowHeight : 0;
}

// --- Extents -----------------------------------------------------------------------------

// The largest length (AAcross false) or thickness of the can-visible items,
// lengths taken horizontally when AHorizontal.
Integer TnbBarControl::LargestItem(Boolean AHorizontal, Boolean AAcross) {
  // With AHorizontal true an item's Width is its length and its Height its thickness; no links
  // answers 0.
  Integer result = 0;
  if (!FItemLinks) return 0;
  for (Integer i = 0; i < FItemLinks->CanVisibleItemCount(); ++i) {
    const TExtent e = ExtentOf(this, FItemLinks->CanVisibleItems(i), !AHorizontal);
    result = std::max(result, AAcross ? e.Thick : e.Len);
  }
  return result;
}

// The length of the first item when only the most recent one shows.
Integer TnbBarControl::FirstRecentItemExtent(Boolean AHorizontal) {
  // Shows only the most recent item for the measurement and restores the caller's count
  // afterwards, changing it only when needed so the links are not touched twice.
  const Integer saved = FItemLinks->RecentItemCount();
  if (saved != 1) FItemLinks->SetRecentItemCount(1);
  // Needs FItemLinks; the callers reach this only when they have can-visible links.
  const Integer result =
      FItemLinks->VisibleItemCount() > 0 ? ExtentOf(this, FItemLinks->VisibleItems(0), !AHorizontal).Len : 0;
  if (FItemLinks->RecentItemCount() != saved) FItemLinks->SetRecentItemCount(saved);
  return result;
}

// The lengths of all items in one row, with the group separators.
Integer TnbBarControl::SumOfItems(Boolean AHorizontal) {
  const Integer saved = FItemLinks->RecentItemCount();
  // A recent count of -1 puts every item in the visible list for the sum.
  if (saved != -1) FItemLinks->SetRecentItemCount(-1);
  const Integer group = GetBeginGroupSize();
  Integer sum = 0;
  for (Integer i = 0; i < FItemLinks->VisibleItemCount(); ++i) {
    TnbBarItemLink* link = FItemLinks->VisibleItems(i);
    // The first item's group separator is counted too, unlike in CalcRowBreaks: three 23-pixel
    // items with the second beginning a group and a 6-pixel separator sum to 75.
    sum += (link->BeginGroup() ? group : 0) + ExtentOf(this, link, !AHorizontal).Len;
  }
  if (saved != -1) FItemLinks->SetRecentItemCount(saved);
  return sum;
}

Integer TnbBarControl::GetMinWidth(TnbBarDockingStyle AStyle) {
  // The scope makes the nested LargestItem and FirstRecentItemExtent calls share one set of
  // measured sizes.
  const TMeasureScope measuring(this);
  const Boolean hasLinks = FItemLinks && FItemLinks->CanVisibleItemCount() > 0;
  Integer result;
  // Items stack across this width (vertical columns, or rows of a wrapping bar), so the widest
  // item sets the minimum.
  if (IsVerticalStyle(AStyle) || CanWrap()) {
    result = LargestItem(true, false);
    // An empty floating bar keeps 0 here and is raised by the floating minimum below.
    if (!hasLinks && AStyle != dsNone) result = DefaultButtonWidth;
    if (HasSystemButtons()) result = std::max(result, GetMDIButtonsWidth());
    if (AStyle == dsNone) {
      Integer least = GetMarkSize();
      if (HasCloseButton())
        if (TnbBarPainter* painter = GetPainter()) least += painter->BarCloseButtonSize().cx;
      // A floating window must hold the mark and the close button and never be narrower than
      // MinFloatingWidth.
      result = std::max(result, std::max(least, MinFloatingWidth));
    }
  } else {
    // A single-line horizontal bar can shrink to its first most recent item alone, plus the MDI
    // buttons beside it.
    result = hasLinks ? FirstRecentItemExtent(true) : DefaultButtonWidth;
    if (HasSystemButtons()) result += GetMDIButtonsWidth();
  }
  // The mark sits at the end of a horizontal bar, in both branches.
  if (IsHorizontalStyle(AStyle)) result += GetMarkSize();
  return result;
}

Integer TnbBarControl::GetMinHeight(TnbBarDockingStyle AStyle) {
  const TMeasureScope measuring(this);
  const Boolean hasLinks = FItemLinks && FItemLinks->CanVisibleItemCount() > 0;
  Integer result;
  if (IsHorizontalStyle(AStyle) || CanWrap()) {
    // Rows are as thick as their thickest item; an empty bar gets the default button height.
    result = hasLinks ? LargestItem(true, true) : DefaultButtonHeight;
    if (HasSystemButtons()) result = std::max(result, GetMDIButtonsHeight());
  } else {
    // A single-line vertical bar can shrink to its first most recent item's height.
    result = hasLinks ? FirstRecentItemExtent(false) : DefaultButtonHeight;
    if (HasSystemButtons()) result += GetMDIButtonsHeight();
  }
  if (IsVerticalStyle(AStyle)) result += GetMarkSize();
  return result;
}

Integer TnbBarControl::GetMaxWidth(TnbBarDockingStyle AStyle) {
  // The widest form: all items in one row along the bar, or the widest item across a vertical one.
  const TMeasureScope measuring(this);
  Integer b;
  if (IsHorizontalStyle(AStyle) || CanWrap()) {
    b = FItemLinks ? SumOfItems(true) : 0;
    if (HasSystemButtons()) b += GetMDIButtonsWidth();
    if (IsHorizontalStyle(AStyle)) b += GetMarkSize();
  } else {
    b = LargestItem(true, false);
    if (HasSystemButtons()) b = std::max(b, GetMDIButtonsWidth());
  }
  // Never below the minimum, which is computed within this scope and so reuses the sizes measured
  // here.
  return std::max(GetMinWidth(AStyle), b);
}

Integer TnbBarControl::GetMaxHeight(TnbBarDockingStyle AStyle) {
  const TMeasureScope measuring(this);
  Integer b;
  if (IsVerticalStyle(AStyle) || CanWrap()) {
    // For a vertical or wrapping bar the tallest form is all items in one column.
    b = FItemLinks ? SumOfItems(false) : 0;
    if (HasSystemButtons()) b += GetMDIButtonsHeight();
    if (IsVerticalStyle(AStyle)) b += GetMarkSize();
  } else {
    b = LargestItem(true, true);
    if (HasSystemButtons()) b = std::max(b, GetMDIButtonsHeight());
  }
  // Never below the minimum height.
  return std::max(GetMinHeight(AStyle), b);
}

// --- Sizes for an extent -----------------------------------------------------------------

// The visible items in one row of AAvailable: the sum of their lengths and
// their largest thickness in ASize (X along, Y across); false when an item
// after the first would end past AAvailable.
Boolean TnbBarControl::FitsInRow(Integer AAvailable, TPoint& ASize) {
  // Lengths follow the bar's current orientation, not a docking style.
  const Integer group = GetBeginGroupSize();
  Integer sum = 0, thick = 0;
  Boolean fits = true;
  for (Integer i = 0; i < FItemLinks->VisibleItemCount(); ++i) {
    TnbBarItemLink* link = FItemLinks->VisibleItems(i);
    const TExtent e = ExtentOf(this, link, IsRealVertical());
    const Integer end = sum + (link->BeginGroup() ? group : 0) + e.Len;
    // The first item is always taken even when it alone is longer than AAvailable.
    if (i > 0 && end > AAvailable) {
      fits = false;
      break;
    }
    sum = end;
    thick = std::max(thick, e.Thick);
  }
  // ASize holds the items taken before the first misfit: with AAvailable 60 and three 23 by 22
  // items it is {46, 22} and the answer false.
  ASize = TPoint{sum, thick};
  return fits;
}

// Single-line: the most recent items that fit in AAvailable (all of them
// when the links do not use recent items); ASize as in FitsInRow.
Boolean TnbBarControl::FitsInColumn(Integer AAvailable, TPoint& ASize) {
  TnbBarManager* manager = BarManager();
  // While designing, every item shows and recent items are not chosen.
  if (FItemLinks->CanUseRecentItems() && !(manager && manager->Designing())) {
    // The most recent items that fit: n recent items hold the n - 1 most
    // recent ones, so the row only grows with n and the largest n that
    // fits is searched by halves (the first item always fits).
    const Integer count = FItemLinks->CanVisibleItemCount();
    FItemLinks->SetRecentItemCount(-1);
    if (FitsInRow(AAvailable, ASize)) return true;
    // fits is a count known to fit (one item always does), misfits one known not to; the gap
    // halves until they are adjacent. With 10 items: 5 fits, 7 does not, 6 fits, so 6 remain.
    Integer fits = 1, misfits = count;
    while (misfits - fits > 1) {
      const Integer n = fits + (misfits - fits) / 2;
      FItemLinks->SetRecentItemCount(n);
      if (FitsInRow(AAvailable, ASize))
        fits = n;
      else
        misfits = n;
    }
    // The links are left showing the chosen count and ASize is measured again for it; false tells
    // the caller not every item fits.
    FItemLinks->SetRecentItemCount(fits);
    FitsInRow(AAvailable, ASize);
    return false;
  }
  return FitsInRow(AAvailable, ASize);
}

TPoint TnbBarControl::GetSizeForWidth(TnbBarDockingStyle AStyle, Integer AWidth) {
  const TMeasureScope measuring(this);
  // Without links the bar takes its minimum size.
  if (!FItemLinks) return TPoint{GetMinWidth(AStyle), GetMinHeight(AStyle)};
  if (CanWrap()) {
    if (IsVerticalStyle(AStyle)) {
      // The tallest column height whose wrapped width reaches AWidth.
      TPoint size = GetSizeForHeight(AStyle, GetMaxHeight(AStyle));
      // Heights shrink one pixel at a time; when a height gives back the same height the columns
      // cannot change any more and the loop stops.
      while (size.X < AWidth) {
        const Integer height = size.Y;
        size = GetSizeForHeight(AStyle, height - 1);
        if (size.Y == height) break;
      }
      return size;
    }
    TPoint size{GetMinWidth(AStyle), GetMinHeight(AStyle)};
    // A wrapping horizontal bar breaks its items into rows of AWidth; CalcRowBreaks widens size.X
    // to the longest row.
    CalcRowBreaks(AStyle, AWidth, size);
    return size;
  }
  if (IsHorizontalStyle(AStyle)) {
    TPoint size{GetMinWidth(AStyle), GetMinHeight(AStyle)};
    // The given width is never taken below the minimum; MDI buttons and the mark are then taken
    // off the room for items.
    Integer available = std::max(AWidth, size.X);
    if (HasSystemButtons()) available -= GetMDIButtonsWidth();
    // All items are shown before the count check and the fit search.
    FItemLinks->SetRecentItemCount(-1);
    if (FItemLinks->CanVisibleItemCount() == 0) return size;
    available -= GetMarkSize();
    TPoint row{};
    FitsInColumn(available, row);
    // The mark is added back after the row, and the width never drops below the minimum.
    size.X = std::max(size.X, row.X + GetMarkSize());
    size.Y = row.Y;
    if (HasSystemButtons()) {
      size.X += GetMDIButtonsWidth();
      size.Y = std::max(size.Y, GetMDIButtonsHeight());
    }
    return size;
  }
  // A non-wrapping vertical bar does not depend on a width: minimum width, full height.
  return TPoint{GetMinWidth(AStyle), GetMaxHeight(AStyle)};
}

TPoint TnbBarControl::GetSizeForHeight(TnbBarDockingStyle AStyle, Integer AHeight) {
  const TMeasureScope measuring(this);
  if (!FItemLinks) return TPoint{GetMinWidth(AStyle), GetMinHeight(AStyle)};
  // A limited recent count is lifted and the view recalculated, so the sizes below see every item.
  if (FItemLinks->RecentItemCount() != -1) {
    FItemLinks->SetRecentItemCount(-1);
    CalcViewInfo();
  }
  if (CanWrap()) {
    if (!IsVerticalStyle(AStyle)) {
      // Narrower widths, one wrapping step at a time, until the rows are
      // AHeight high.
      TPoint size = GetSizeForWidth(AStyle, GetMaxWidth(AStyle));
      // Widths shrink one pixel at a time until the rows are AHeight high, stopping when a width
      // gives back the same width.
      while (size.Y < AHeight) {
        const Integer width = size.X;
        size = GetSizeForWidth(AStyle, width - 1);
        if (size.X == width) break;
      }
      return size;
    }
    TPoint size{GetMinWidth(AStyle), GetMinHeight(AStyle)};
    // The rows' code works along X: lengths are heights here.
    TPoint swapped{size.Y, size.X};
    // CalcRowBreaks measures along X, so the point is swapped in and back out.
    CalcRowBreaks(AStyle, AHeight, swapped);
    return TPoint{swapped.Y, swapped.X};
  }
  if (IsVerticalStyle(AStyle)) {
    TPoint size{GetMinWidth(AStyle), GetMinHeight(AStyle)};
    // Mirrors the horizontal case of GetSizeForWidth, with heights along the column and widths
    // across it.
    Integer available = std::max(AHeight, size.Y);
    if (HasSystemButtons()) available -= GetMDIButtonsHeight();
    FItemLinks->SetRecentItemCount(-1);
    if (FItemLinks->CanVisibleItemCount() == 0) return size;
    available -= GetMarkSize();
    TPoint column{};
    FitsInColumn(available, column);
    size.Y = std::max(size.Y, column.X + GetMarkSize());
    size.X = column.Y;
    if (HasSystemButtons()) {
      size.Y += GetMDIButtonsHeight();
      size.X = std::max(size.X, GetMDIButtonsWidth());
    }
    return size;
  }
  // A non-wrapping horizontal bar does not depend on a height: full width, minimum height.
  return TPoint{GetMaxWidth(AStyle), GetMinHeight(AStyle)};
}

TPoint TnbBarControl::CalcSize(TnbBarDockingStyle ADockingStyle) {
  const TMeasureScope measuring(this);
  if (!FBar) return TPoint{DefaultBarWidth, DefaultBarHeight};
  // A bar that may not move is sized as a floating one.
  if (GetBehaviorOptions().Contains(bboUnmoved)) ADockingStyle = dsNone;
  // The recent item count is saved because the sizing below changes it; it is restored at the end
  // with a new view so the bar's items are not left as the measurement set them.
  const Integer recent = FItemLinks ? FItemLinks->RecentItemCount() : -1;
  const Integer offW = FBar->GetContentOffsetsWidth();
  const Integer offH = FBar->GetContentOffsetsHeight();
  TnbDockControl* dock = FDockControl ? FDockControl : FBar->RealDockControl();
  // A whole-row bar fills its dock's client extent along the bar: with a dock 800 pixels wide and
  // 4 pixels of offsets the items get 796 and the bar is 800 wide.
  const Boolean wholeRow = FBar->WholeRow() && dock;
  TPoint result;
  if (ADockingStyle == dsNone) {
    // A floating bar is sized for its stored client width, then the content offsets are added.
    const TPoint s = GetSizeForWidth(dsNone, FBar->FloatClientWidth());
    result = TPoint{s.X + offW, s.Y + offH};
  } else if (IsVerticalStyle(ADockingStyle)) {
    const Integer wanted = wholeRow ? dock->ClientHeight() - offH : GetMaxHeight(ADockingStyle);
    TPoint s = GetSizeForHeight(ADockingStyle, wanted);
    // The rows of a wrapping bar are laid out beside the mark, which their
    // length leaves out.
    if (CanWrap()) s.Y += GetMarkSize();
    result = TPoint{s.X + offW, wholeRow ? dock->ClientHeight() : s.Y + offH};
  } else {
    const Integer wanted = wholeRow ? dock->ClientWidth() - offW : GetMaxWidth(ADockingStyle);
    TPoint s = GetSizeForWidth(ADockingStyle, wanted);
    if (CanWrap()) s.X += GetMarkSize();
    result = TPoint{wholeRow ? dock->ClientWidth() : s.X + offW, s.Y + offH};
  }
  if (FItemLinks && FItemLinks->RecentItemCount() != recent) {
    FItemLinks->SetRecentItemCount(recent);
    CalcViewInfo();
  }
  return result;
}

// --- Row breaks --------------------------------------------------------------------------

void TnbBarControl::CalcRowBreaks(TnbBarDockingStyle AStyle, Integer AExtent, TPoint& ASize) {
  // Breaks greedily: an item starts a new row when it would end past the extent, but a whole group
  // is moved to the next row where possible.
  const TMeasureScope measuring(this);
  // ASize.X is the length along the rows, ASize.Y their thickness.
  Integer extent = std::max(AExtent, ASize.X);
  // A docked bar keeps room for the mark at the end of the rows.
  if (AStyle != dsNone) extent -= GetMarkSize();
  const Boolean vertical = IsVerticalStyle(AStyle);
  const Integer group = GetBeginGroupSize();
  EnsureRowData();
  const Integer count = Integer(FRowData.size());
  Integer length = 0, thickness = 0, finished = 0, longest = 0;
  Integer groupStart = -1, lengthBeforeGroup = 0, thicknessBeforeGroup = 0;
  Boolean retrying = false, grouped = true;
  Integer i = 0;
  while (i < count) {
    TnbBarItemLink* link = FItemLinks->VisibleItems(i);
    Integer sep = 0;
    // A group separator only counts inside a row; groupStart remembers where the current row's
    // last group began and the row's length and thickness before it.
    if (link->BeginGroup() && length > 0) {
      sep = group;
      groupStart = i;
      lengthBeforeGroup = length;
      thicknessBeforeGroup = thickness;
    }
    const TExtent e = ExtentOf(this, link, vertical);
    // Besides the overflow, a retry forces a break at the group's first item, and a group after a
    // break made inside a group always starts a new row.
    if ((length > 0 && length + sep + e.Len > extent) || retrying || (sep > 0 && !grouped)) {
      FRowData[size_t(i)].BreakingRow = true;
      if (TnbBarItemControl* control = link->Control()) control->SetBreakingRow(true);
      // First overflow with a group in the row: rewind to its first item and break there. With
      // extent 60, 23 by 22 items, a 6-pixel separator and the third item beginning a group, the
      // third item starts row two.
      if (groupStart >= 0 && !retrying) {
        // Break before the group's first item rather than inside the group.
        i = groupStart;
        length = lengthBeforeGroup;
        thickness = thicknessBeforeGroup;
        retrying = true;
        grouped = true;
        continue;
      }
      // The forced break at a group start clears the retry state for the next row.
      if (groupStart >= 0) {
        groupStart = -1;
        retrying = false;
        grouped = true;
      } else
        grouped = false;  // split inside a group: the next group starts a row
      // Finished rows add their thickness and the separator between rows; in the example above 6 +
      // 22 = 28, and the final thickness gives 50.
      finished += sep + thickness;
      thickness = 0;
      longest = std::max(longest, length);
      length = e.Len;
    } else {
      FRowData[size_t(i)].BreakingRow = false;
      if (TnbBarItemControl* control = link->Control()) control->SetBreakingRow(false);
      length += sep + e.Len;
    }
    thickness = std::max(thickness, e.Thick);
    ++i;
  }
  // An empty bar keeps its given thickness.
  if (count > 0) ASize.Y = finished + thickness;
  if (HasSystemButtons()) {
    const Integer along = vertical ? GetMDIButtonsHeight() : GetMDIButtonsWidth();
    // MDI buttons go at the end of the last row when they fit, otherwise they add their thickness
    // as another row.
    if (length + along <= extent)
      length += along;
    else
      ASize.Y += vertical ? GetMDIButtonsWidth() : GetMDIButtonsHeight();
  }
  longest = std::max(longest, length);
  // The length never shrinks below the given size, which the callers set to the minimum.
  ASize.X = std::max(ASize.X, longest);
  // The items are placed at once for the new breaks.
  CalcViewInfo();
}

// --- Placing the items -------------------------------------------------------------------

void TnbBarControl::CalcViewInfo() {
  // The stamp counts recalculations.
  ++FViewInfoStamp;
  CalcItemRects();
  CalcSeparators();
}

void TnbBarControl::SetLastInRow(Integer AVisibleIndex) {
  FRowData[size_t(AVisibleIndex)].LastInRow = true;
  if (TnbBarItemControl* control = FItemLinks->VisibleItems(AVisibleIndex)->Control()) control->SetLastInRow(true);
}

// Centres each item across its row and records the row's thickness for it.
void TnbBarControl::AlignRow(Integer AFirst, Integer ALast, Integer ARowSize, Boolean AVertical) {
  for (Integer j = AFirst; j <= ALast; ++j) {
    TnbBarItemLink* link = FItemLinks->VisibleItems(j);
    TRect r = link->ItemRect();
    if (AVertical) {
      // Vertical columns are laid from the right edge, so a 22-pixel item in a 30-pixel column
      // moves 4 pixels left; across a 30-pixel row a 22-pixel item moves 4 down.
      const Integer dx = (r.Width() - ARowSize) / 2;
      r.Left += dx;
      r.Right += dx;
    } else {
      const Integer dy = (ARowSize - r.Height()) / 2;
      r.Top += dy;
      r.Bottom += dy;
    }
    link->SetItemRect(r);
    FRowData[size_t(j)].RowHeight = ARowSize;
  }
}

void TnbBarControl::CalcItemRects() {
  const TMeasureScope measuring(this);
  if (!FItemLinks) return;
  // The row data is rebuilt only when the number of visible items changed, so the breaks
  // CalcRowBreaks stored are kept.
  if (FRowData.size() != size_t(FItemLinks->VisibleItemCount())) EnsureRowData();
  // Every item, visible or not, starts with an empty rectangle; items left unplaced keep it and
  // CalcSeparators skips them.
  for (Integer i = 0; i < FItemLinks->Count(); ++i) FItemLinks->Items(i)->SetItemRect(TRect{});
  const Boolean multi = CanWrap();
  const Boolean vertical = IsRealVertical();
  const Integer clientWidth = ClientWidth(), clientHeight = ClientHeight();
  Integer available = vertical ? clientHeight : clientWidth;
  // A floating bar keeps no room for the mark.
  if (!IsFloating()) available -= GetMarkSize();
  const Integer mdiAlong = vertical ? GetMDIButtonsHeight() : GetMDIButtonsWidth();
  Integer rowSize = 0;
  if (!multi) {
    // A single-line bar has one row as thick as the client area, with room kept for the MDI
    // buttons.
    rowSize = vertical ? clientWidth : clientHeight;
    if (HasSystemButtons()) available -= mdiAlong;
  }
  const Integer group = GetBeginGroupSize();
  const Integer count = FItemLinks->VisibleItemCount();
  Integer pos = 0, offset = 0, rowFirst = 0, last = -1;
  for (Integer i = 0; i < count; ++i) {
    TnbBarItemLink* link = FItemLinks->VisibleItems(i);
    // Every placed link has its control (whatever measured it).
    if (!link->Control()) link->CreateControl();
    TRowData& data = FRowData[size_t(i)];
    data.LastInRow = false;
    if (TnbBarItemControl* control = link->Control()) control->SetLastInRow(false);
    const TnbBarToolbarItemSize size = MeasureItem(link);
    const Integer len = vertical ? size.Height : size.Width;
    const Integer thick = vertical ? size.Width : size.Height;
    Integer sep = link->BeginGroup() && pos > 0 ? group : 0;
    // A single-line bar stops at the first item that does not fit, and can drop even the first one
    // when CanTruncateFirstItem; a wrapping bar follows the stored breaks or any overflow.
    if (((pos > 0 || (!multi && CanTruncateFirstItem())) && pos + sep + len > available) ||
        (multi && data.BreakingRow)) {
      if (!multi) break;
      if (i > 0) SetLastInRow(i - 1);
      AlignRow(rowFirst, i - 1, rowSize, vertical);
      // Rows after the first are offset by the previous row's thickness plus the group separator
      // between them.
      offset += rowSize + sep;
      pos = 0;
      sep = 0;
      rowSize = 0;
      rowFirst = i;
    }
    TRect r;
    // Wrapping vertical bars fill columns from the right edge leftward; single-line items are
    // centred across the fixed row.
    if (multi && vertical)
      r = TRect{clientWidth - offset - thick, pos + sep, clientWidth - offset, pos + sep + len};
    else if (multi)
      r = TRect{pos + sep, offset, pos + sep + len, offset + thick};
    else if (!vertical)
      r = TRect{pos + sep, (rowSize - thick) / 2, pos + sep + len, (rowSize - thick) / 2 + thick};
    else
      r = TRect{(rowSize - thick) / 2, pos + sep, (rowSize - thick) / 2 + thick, pos + sep + len};

    TnbBarItemAlign align = iaLeft;
    if (TnbBarItemControl* control = link->Control())
      align = control->GetAlign();
    else if (CanAlignLink(link) && link->Item())
      align = link->Item()->Align();
    Integer& start = vertical ? r.Top : r.Left;
    Integer& end = vertical ? r.Bottom : r.Right;
    // On a wrapping bar with MDI buttons, room for them is kept past an aligned item when it fits.
    if (multi && HasSystemButtons() && align != iaLeft && end + mdiAlong <= available) available -= mdiAlong;
    switch (align) {
      case iaCenter: {
        const Integer d = (available - end) / 2;
        start += d;
        end += d;
        break;
      }
      case iaRight: {
        const Integer d = available - end;
        start += d;
        end += d;
        break;
      }
      case iaClient:
        // A client item stretches to the end of the room but never below its MinWidth: starting at
        // 50 with MinWidth 80 it ends at 200 when the room is 200, at 130 when it is 100.
        end = available - start < size.MinWidth ? start + size.MinWidth : available;
        break;
      default: break;
    }
    if (align != iaLeft) {
      // After an aligned item the position jumps to the end, so any later item overflows; the bar
      // is marked truncated when items remain.
      pos = available;
      if (i < count - 1) FTruncated = true;
    } else
      pos += sep + len;
    link->SetItemRect(r);
    // The row thickness seen so far is stored; on wrapping bars AlignRow overwrites it with the
    // final one.
    data.RowHeight = rowSize;
    rowSize = std::max(rowSize, thick);
    last = i;
  }
  // The last row is aligned here, the others were aligned as each break was met.
  if (multi && last >= 0) AlignRow(rowFirst, last, rowSize, vertical);
  if (last >= 0) SetLastInRow(last);
  // Each control splits its new rectangle into its parts (a split button's
  // arrow, an edit's text).
  for (Integer i = 0; i < FItemLinks->Count(); ++i)
    if (TnbBarItemControl* control = FItemLinks->Items(i)->Control()) control->CalcParts();
}

void TnbBarControl::CalcSeparators() {
  FSeparators.clear();
  if (!FItemLinks) return;
  const Integer s = GetBeginGroupSize();
  const Integer mark = IsFloating() ? 0 : GetMarkSize();
  const Boolean vertical = IsRealVertical();
  for (Integer i = 0; i < FItemLinks->VisibleItemCount(); ++i) {
    TnbBarItemLink* link = FItemLinks->VisibleItems(i);
    const TRect b = link->ItemRect();
    // Only group starts that were placed get a separator.
    if (!link->BeginGroup() || b.Right <= b.Left || b.Bottom <= b.Top) continue;
    const Integer rh = i < Integer(FRowData.size()) ? FRowData[size_t(i)].RowHeight : 0;
    TSeparator sep{TRect{}, false, link};
    // An item starting a later row (at the left edge below the top) or, on a vertical bar, any
    // item below the top gets a horizontal separator.
    if ((!vertical && b.Left == 0 && b.Top > 0) || (vertical && b.Top > 0)) {
      sep.Horizontal = true;
      if (!vertical) {
        const Integer top = b.Top - (rh - b.Height()) / 2 - s;
        // Between rows the separator spans the client width, leaving the mark's room, just above
        // the item's row.
        sep.Bounds = TRect{0, top, ClientWidth() - mark, top + s};
      } else {
        const Integer left = b.Left - (rh - b.Width()) / 2;
        // On a vertical bar it sits just above the item and is as wide as its column.
        sep.Bounds = TRect{left, b.Top - s, left + rh, b.Top};
      }
    } else if (!vertical) {
      const Integer top = b.Top - (rh - b.Height()) / 2;
      // Within a row it sits left of the item and is as high as the row.
      sep.Bounds = TRect{b.Left - s, top, b.Left, top + rh};
    } else {
      const Integer left = (rh - b.Width()) / 2 + b.Right;
      // A vertical bar's item at the top of a column gets a line just right of that column, down
      // the client height less the mark.
      sep.Bounds = TRect{left, 0, left + s, ClientHeight() - mark};
    }
    FSeparators.push_back(sep);
  }
}

// The item's rectangle widened across to its row's thickness: an item at top 4, 22 high, in a
// 30-pixel row spans 0 to 30.
TRect TnbBarControl::GetItemRectEx(TnbBarItemLink* ALink) {
  TRect r = ALink ? ALink->ItemRect() : TRect{};
  const Integer rh = RowHeight(ALink);
  if (IsRealVertical()) {
    r.Left -= (rh - r.Width()) / 2;
    r.Right = r.Left + rh;
  } else {
    r.Top -= (rh - r.Height()) / 2;
    r.Bottom = r.Top + rh;
  }
  return r;
}

// --- Floating sizing and placing -----------------------------------------------------------

void TnbBarControl::SizeFloating(Integer AEdge, TRect& ARect) {
  const TMeasureScope measuring(this);
  const Integer ow = FBar ? FBar->GetContentOffsetsWidth() : 0;
  const Integer oh = FBar ? FBar->GetContentOffsetsHeight() : 0;
  // Dragging a side recomputes the size for the new client width or height and moves only the
  // dragged side; the other edges keep the window where it is.
  switch (AEdge) {
    case Integer(win::WMSZ_LEFT):
    case Integer(win::WMSZ_RIGHT): {
      const TPoint s = GetSizeForWidth(dsNone, ARect.Width() - ow);
      if (AEdge == Integer(win::WMSZ_LEFT))
        ARect.Left = ARect.Right - s.X - ow;
      else
        ARect.Right = ARect.Left + s.X + ow;
      ARect.Bottom = ARect.Top + oh + s.Y;
      break;
    }
    case Integer(win::WMSZ_TOP):
    case Integer(win::WMSZ_BOTTOM): {
      const TPoint s = GetSizeForHeight(dsNone, ARect.Height() - oh);
      ARect.Right = ARect.Left + ow + s.X;
      if (AEdge == Integer(win::WMSZ_TOP))
        ARect.Top = ARect.Bottom - s.Y - oh;
      else
        ARect.Bottom = ARect.Top + s.Y + oh;
      break;
    }
    // For other edges the window keeps its current bounds.
    default: ARect = BoundsRect(); break;
  }
  // The window is moved back down so its top is no higher than -15, keeping its height.
  if (ARect.Top < -15) {
    const Integer d = -15 - ARect.Top;
    ARect.Top += d;
    ARect.Bottom += d;
  }
}

namespace {

struct TMonitorSearch {
  TRect Bounds;
  Boolean Found;
};

Boolean Intersects(const TRect& A, const TRect& B) {
  return std::max(A.Left, B.Left) < std::min(A.Right, B.Right) && std::max(A.Top, B.Top) < std::min(A.Bottom, B.Bottom);
}

// Answers 0 to stop the enumeration once a work area meets the window; a monitor whose information
// cannot be read is skipped.
win::BOOL FindMonitorArea(win::HMONITOR AMonitor, win::HDC, win::LPRECT, win::LPARAM AData) {
  auto* search = reinterpret_cast<TMonitorSearch*>(AData);
  win::MONITORINFO info{};
  info.cbSize = sizeof(info);
  if (!win::GetMonitorInfoW(AMonitor, &info)) return 1;
  // The work area at the monitor's top-left corner.
  const TRect area = nbGetWorkAreaAtPoint(TPoint{info.rcMonitor.left, info.rcMonitor.top});
  if (Intersects(area, search->Bounds)) {
    search->Found = true;
    return 0;
  }
  return 1;
}

}  // namespace

Boolean TnbBarControl::KeepOnMonitors(Integer& X, Integer& Y, Integer W, Integer H) {
  // X + W and Y + H are summed wide and clamped so large places do not overflow the bounds.
  const auto clamp = [](int64_t v) { return Integer(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX)); };
  TMonitorSearch search{TRect{X, Y, clamp(int64_t(X) + W), clamp(int64_t(Y) + H)}, false};
  win::EnumDisplayMonitors(nullptr, nullptr, FindMonitorArea, reinterpret_cast<win::LPARAM>(&search));
  // Any work area touching the window leaves it where it is; false means unchanged.
  if (search.Found) return false;
  win::POINT cursor{};
  win::GetCursorPos(&cursor);
  const TRect area = nbGetWorkAreaAtPoint(TPoint{cursor.x, cursor.y});
  // Back to the edge of the monitor under the cursor, on each axis where the
  // window lies wholly past it (a window off a corner comes back on both).
  // Wide sums: the place may come from a damaged layout.
  const int64_t x = X, y = Y, w = W, h = H;
  Boolean changed = false;
  if (area.Left >= x + w) X = area.Left, changed = true;
  // Example: a work area ending at 1920 and a window 300 wide at 2000 moves to 1620.
  if (x >= area.Right) X = Integer(std::max<int64_t>(int64_t(area.Right) - w, INT32_MIN)), changed = true;
  if (area.Top >= y + h) Y = area.Top, changed = true;
  if (y >= area.Bottom) Y = Integer(std::max<int64_t>(int64_t(area.Bottom) - h, INT32_MIN)), changed = true;
  return changed;
}
