// The layout of one dock row: the bar windows of the row side by side at
// their bars' positions when they all fit, pressed together and shortened
// (their items behind the mark) when they do not, a whole-row bar across the
// row, and the rest of the row to a bar that uses it.
#include <algorithm>
#include <vector>

#include "lib/bars/core/nbBarUtils.h"
#include "lib/bars/docks/nbDockControls.h"
#include "lib/bars/items/nbBarItemLinks.h"
#include "lib/bars/manager/nbBarManager.h"
#include "lib/bars/manager/nbBars.h"
#include "lib/bars/painters/nbBarPainters.h"
#include "lib/bars/windows/nbBarControls.h"

namespace {

// A column in the row frame: X along the row, Y across it.
struct TColumn {
  TnbBarControl* Control;
  TnbBar* Bar;
  Integer OffAlong, OffAcross;
  Integer FullAcross;
  Boolean Wrapping;
};

uint64_t LayoutGeneration = 1;

Integer PositionOf(TnbBar* ABar, Boolean AVertical) { return AVertical ? ABar->DockedTop() : ABar->DockedLeft(); }

}  // namespace

void nbBarLayoutChanged() { ++LayoutGeneration; }

uint64_t nbBarLayoutGeneration() { return LayoutGeneration; }

Boolean TnbDockControl::RowLayoutKept(TnbDockRow* ARow, Integer ALength, Integer AOrigin) {
  // The last layout holds while nothing it was made from changed: no
  // change reported since, the same length and origin, the same windows at
  // the rectangles it gave them with the view infos it calculated, the
  // bars at the same places with the same options, no window dragged.
  if (ARow->FLayoutGeneration != LayoutGeneration || ARow->FLayoutLength != ALength ||
      ARow->FLayoutOrigin != AOrigin || ARow->FLayoutCols.empty())
    return false;
  TnbBarPainter* painter = GetPainter();
  if (ARow->FLayoutPainter != painter || ARow->FLayoutMarkInside != (painter && painter->BarAllowQuickCustomizing()) ||
      ARow->FLayoutAutoAlign != (FBarManager && FBarManager->AutoAlignBars()))
    return false;
  const Boolean vertical = IsVertical();
  size_t i = 0;
  for (TnbBar* bar : ARow->FCols) {
    TnbBarControl* c = bar->Control();
    if (!c) continue;
    if (i == ARow->FLayoutCols.size()) return false;
    const TnbDockRow::TLayoutCol& was = ARow->FLayoutCols[i++];
    const TnbBarItemLinks* links = bar->ItemLinks();
    if (was.Bar != bar || was.Control != c || c->Moving() || was.Position != PositionOf(bar, vertical) ||
        was.RecentItemCount != (links ? links->RecentItemCount() : -2) || was.ViewInfoStamp != c->ViewInfoStamp() ||
        was.Bounds != c->BoundsRect() || was.Truncated != c->Truncated() || was.WholeRow != bar->WholeRow() ||
        was.UseRestSpace != bar->UseRestSpace())
      return false;
  }
  return i == ARow->FLayoutCols.size();
}

Integer TnbDockControl::CalcRowLayout(TnbDockRow* ARow, Integer ALength, Integer AOrigin) {
  const Boolean vertical = IsVertical();
  const TnbBarDockingStyle ds = DockingStyle();
  std::vector<TColumn> cols;
  cols.reserve(ARow->FCols.size());
  for (TnbBar* bar : ARow->FCols)
    if (TnbBarControl* c = bar->Control()) cols.push_back(TColumn{c, bar, 0, 0, 0, false});
  if (cols.empty()) {
    ARow->FLayoutCols.clear();
    return 0;
  }
  TnbBarPainter* painter = GetPainter();
  const Boolean markInside = painter && painter->BarAllowQuickCustomizing();
  const Boolean autoAlign = FBarManager && FBarManager->AutoAlignBars();
  ARow->FLayoutCols.clear();
  // The size of a column's window for a length along the row (X along).
  auto sizeFor = [&](const TColumn& AColumn, Integer ALengthAlong) {
    Integer l = ALengthAlong - AColumn.OffAlong;
    if (!markInside) l -= AColumn.Control->GetMarkSize();
    if (vertical) {
      const TPoint s = AColumn.Control->GetSizeForHeight(ds, l);
      return TPoint{s.Y, s.X};
    }
    return AColumn.Control->GetSizeForWidth(ds, l);
  };
  auto posOf = [&](const TColumn& AColumn) { return vertical ? AColumn.Bar->DockedTop() : AColumn.Bar->DockedLeft(); };

  // Prepare.
  Integer totalMax = 0;
  for (TColumn& col : cols) {
    TnbBarControl* c = col.Control;
    c->SetTruncated(false);
    if (TnbBarItemLinks* links = col.Bar->ItemLinks()) links->SetRecentItemCount(-1);
    col.OffAlong = vertical ? col.Bar->GetContentOffsetsHeight() : col.Bar->GetContentOffsetsWidth();
    col.OffAcross = vertical ? col.Bar->GetContentOffsetsWidth() : col.Bar->GetContentOffsetsHeight();
    col.FullAcross = vertical ? c->GetMaxWidth(ds) : c->GetMaxHeight(ds);
    col.Wrapping = c->CanWrap();
    c->MinSize = (vertical ? c->GetMinHeight(ds) : c->GetMinWidth(ds)) + col.OffAlong;
    c->MaxSize = (vertical ? c->GetMaxHeight(ds) : c->GetMaxWidth(ds)) + col.OffAlong;
    if (!c->IsMarkVisible() && c->MinSize != c->MaxSize && painter) c->MinSize += painter->MarkSizeX(c);
    totalMax += c->MaxSize;
  }
  Integer rowHeight = 0;
  const Integer count = Integer(cols.size());
  auto sumBefore = [&](Integer AIndex, Boolean AMax) {
    Integer sum = 0;
    for (Integer j = 0; j < AIndex; ++j) sum += AMax ? cols[size_t(j)].Control->MaxSize : cols[size_t(j)].Control->MinSize;
    return sum;
  };

  if (cols.front().Bar->WholeRow()) {
    TColumn& col = cols.front();
    TnbBarControl* c = col.Control;
    c->NewLeft = 0;
    c->NewTop = AOrigin;
    c->NewWidth = std::max(ALength, c->MinSize);
    c->NewHeight = sizeFor(col, c->NewWidth).Y + col.OffAcross;
    c->SetTruncated(!(col.Wrapping || c->NewWidth >= c->MaxSize));
    rowHeight = std::max(rowHeight, c->NewHeight);
  } else if (ALength >= totalMax) {
    // Room for every window at full length: at its position, pushed left
    // by the windows after it.
    Integer limit = ALength;
    for (Integer i = count - 1; i >= 0; --i) {
      TColumn& col = cols[size_t(i)];
      TnbBarControl* c = col.Control;
      c->NewTop = AOrigin;
      c->NewWidth = c->MaxSize;
      c->NewHeight = (col.Wrapping ? sizeFor(col, c->NewWidth).Y : col.FullAcross) + col.OffAcross;
      rowHeight = std::max(rowHeight, c->NewHeight);
      Integer p = posOf(col);
      if (p + c->NewWidth > limit) p = limit - c->NewWidth;
      c->NewLeft = std::max(p, sumBefore(i, true));
      limit = c->NewLeft;
    }
  } else {
    // Too little room: windows shortened from the right, none shorter than
    // its minimum.
    Integer remain = ALength;
    for (Integer i = count - 1; i >= 0; --i) {
      TColumn& col = cols[size_t(i)];
      TnbBarControl* c = col.Control;
      const Integer minBefore = sumBefore(i, false), maxBefore = sumBefore(i, true);
      Integer p = std::min(std::max(posOf(col), minBefore), maxBefore);
      if (i > 0) {
        const TColumn& prev = cols[size_t(i - 1)];
        if (prev.Control->Moving()) {
          const Integer d = std::max(posOf(prev), minBefore - prev.Control->MinSize) + prev.Control->MaxSize;
          if (d < p) {
            if (vertical)
              col.Bar->FDockedTop = d;
            else
              col.Bar->FDockedLeft = d;
            p = d;
          }
        }
      }
      if (remain - p < c->MaxSize) {
        c->SetTruncated(!(col.Wrapping || c->MinSize == c->MaxSize));
        c->NewWidth = std::max(remain - p, c->MinSize);
        c->NewHeight = sizeFor(col, c->NewWidth).Y;
      } else {
        c->NewWidth = c->MaxSize;
        c->NewHeight = col.Wrapping ? sizeFor(col, c->NewWidth).Y : col.FullAcross;
      }
      if (i == 0 && c->NewWidth < remain) c->NewWidth = remain;
      c->NewLeft = std::min(std::max(remain - c->NewWidth, minBefore), maxBefore);
      c->NewTop = AOrigin;
      c->NewHeight += col.OffAcross;
      rowHeight = std::max(rowHeight, c->NewHeight);
      remain -= c->NewWidth;
    }
  }

  // The rest of the row.
  for (Integer i = 0; i < count; ++i) {
    TColumn& col = cols[size_t(i)];
    TnbBarControl* c = col.Control;
    if (!col.Bar->UseRestSpace() && !autoAlign) continue;
    c->NewLeft = i == 0 ? 0 : cols[size_t(i - 1)].Control->NewLeft + cols[size_t(i - 1)].Control->NewWidth;
    if (col.Bar->UseRestSpace()) {
      const Integer end = i == count - 1 ? ALength : cols[size_t(i + 1)].Control->NewLeft;
      c->NewWidth = std::max(end - c->NewLeft, c->MinSize);
    }
  }

  // Apply.
  for (Integer i = 0; i < count; ++i) {
    TColumn& col = cols[size_t(i)];
    TnbBarControl* c = col.Control;
    if (i == count - 1 && c->Truncated()) c->NewWidth = std::max(ALength - c->NewLeft, c->MinSize);
    c->NewHeight = rowHeight;
    sizeFor(col, c->NewWidth);
    if (vertical) {
      std::swap(c->NewLeft, c->NewTop);
      std::swap(c->NewWidth, c->NewHeight);
    }
    c->ApplyNewBounds();
    c->CalcViewInfo();
  }

  // Kept for the next layout, unless a handler freed a window meanwhile.
  for (const TColumn& col : cols)
    if (!nbIsBarControlAlive(col.Control)) return rowHeight;
  ARow->FLayoutGeneration = LayoutGeneration;
  ARow->FLayoutLength = ALength;
  ARow->FLayoutOrigin = AOrigin;
  ARow->FLayoutPainter = painter;
  ARow->FLayoutMarkInside = markInside;
  ARow->FLayoutAutoAlign = autoAlign;
  ARow->FLayoutSize = rowHeight;
  for (const TColumn& col : cols) {
    TnbBarControl* c = col.Control;
    const TnbBarItemLinks* links = col.Bar->ItemLinks();
    ARow->FLayoutCols.push_back(TnbDockRow::TLayoutCol{col.Bar, c, PositionOf(col.Bar, vertical),
                                                       links ? links->RecentItemCount() : -2, c->ViewInfoStamp(),
                                                       c->BoundsRect(), c->Truncated(), col.Bar->WholeRow(),
                                                       col.Bar->UseRestSpace()});
  }
  return rowHeight;
}
