// The tab control's layout: which tabs are shown, in how many rows, where
// each tab lies, which navigator buttons appear and which areas the tab rows
// of the two sides may occupy. A single row scrolls with navigator buttons;
// multiple rows are broken greedily, then balanced by the row optimiser.
#include <algorithm>
#include <cmath>
#include <map>

#include "lib/foundation/nbCore.h"
#include "lib/foundation/vlGraphics.h"
#include "lib/pagecontrol/vlPC.h"
#include "lib/pagecontrol/vlPCConsts.h"
#include "lib/pagecontrol/vlPCPainter.h"
#include "platform/rtl/Finally.h"
#include "platform/vcl/Graphics.h"
#include "platform/vcl/ImgList.h"

// --- Module functions ------------------------------------------------------------------------

Integer vlPCGetNavigatorButtonCount(TvlPCNavigatorButtons AButtons) {
  Integer result = 0;
  // Counts each member of the set from nbTopLeft through nbClose.
  for (Integer b = nbTopLeft; b <= nbClose; ++b)
    if (AButtons.Contains(TvlPCNavigatorButton(b))) ++result;
  return result;
}

Boolean vlPCIsOneOfButtons(TvlPCNavigatorButton AButton, TvlPCNavigatorButton AButton1,
                           TvlPCNavigatorButton AButton2) {
  return AButton == AButton1 || AButton == AButton2;
}

TvlRotationAngle vlPCGetTextPaintingKind(TvlCustomTabControl* ATabControl) {
  // With native painting text is never turned (ra0); otherwise the text's rotation angle applies.
  return ATabControl->Painter()->IsNativePainting() ? ra0 : vlPCGetTextRotationAngle(ATabControl);
}

Boolean vlPCIsVerticalBitmapText(TvlCustomTabControl* ATabControl) {
  return vlPCIsVerticalText(ATabControl) && !ATabControl->Painter()->IsNativePainting();
}

Boolean vlPCIsBottomToTopSideText(TvlCustomTabControl* ATabControl) {
  const TvlTabPosition p = ATabControl->TabPosition();
  // Side tabs that are not rotated and lack pcoTopToBottomText read from bottom to top.
  return (p == tpLeft || p == tpRight) && !ATabControl->Rotate() &&
         !ATabControl->Options().Contains(pcoTopToBottomText);
}

Boolean vlPCIsTopToBottomRotatedText(TvlCustomTabControl* ATabControl) {
  const TvlTabPosition p = ATabControl->TabPosition();
  return (p == tpTop || p == tpBottom) && ATabControl->Rotate() &&
         ATabControl->Options().Contains(pcoTopToBottomText);
}

// In a reversed row tab indexes run from the bottom or right toward the top or left.
// PlaceTabsAlongRow, the keys and the arrows all follow this.
Boolean vlPCIsReversedRow(TvlCustomTabControl* ATabControl) {
  return vlPCIsBottomToTopSideText(ATabControl) || vlPCIsTopToBottomRotatedText(ATabControl);
}

void vlPCGetShownTabRange(TvlCustomTabControl* ATabControl, Integer& AFirst, Integer& ALast) {
  // Multi-line mode shows every tab. A single row with no first tab shows none: first 0 and last
  // -1, so loops over the range run zero times.
  if (ATabControl->MultiLine()) {
    AFirst = 0;
    ALast = ATabControl->VisibleTabList()->Count() - 1;
  } else if (ATabControl->FirstVisibleTab() == -1) {
    AFirst = 0;
    ALast = -1;
  } else {
    AFirst = ATabControl->FirstVisibleTab();
    ALast = ATabControl->LastVisibleTab();
  }
}

TvlPCLineIndexBoundsArray vlPCGetVisibleRowBounds(TvlCustomTabControl* ATabControl) {
  // One interval per row, starting at -1/-1 so a row with no shown tab stays marked empty. A
  // VisibleRow out of range is skipped.
  TvlPCLineIndexBoundsArray result(size_t(std::max(ATabControl->RowCount(), 0)), TvlPCIndexInterval{-1, -1});
  Integer first, last;
  vlPCGetShownTabRange(ATabControl, first, last);
  for (Integer i = first; i <= last; ++i) {
    const Integer row = ATabControl->VisibleTabList()->GetTab(i)->VisibleRow();
    if (row < 0 || row >= Integer(result.size())) continue;
    TvlPCIndexInterval& interval = result[size_t(row)];
    // Tabs are visited in index order, so Left ends as the row's lowest shown index and Right as
    // its highest.
    if (interval.Left == -1) interval.Left = i;
    interval.Right = i;
  }
  return result;
}

void vlPCPrepareBitmap(TBitmap* ABitmap, const TSize& ASize, TCanvas* ACanvas, TColor AColor) {
  ABitmap->SetSize(ASize.cx, ASize.cy);
  TCanvas* c = ABitmap->Canvas();
  c->Font()->Assign(ACanvas->Font());
  c->Pen()->Assign(ACanvas->Pen());
  c->Brush()->Assign(ACanvas->Brush());
  // The copied brush's style and colour are put back after the fill, so later drawing on the
  // bitmap uses the canvas's brush.
  const TBrushStyle style = c->Brush()->Style();
  const TColor color = c->Brush()->Color();
  c->Brush()->SetStyle(bsSolid);
  c->Brush()->SetColor(AColor);
  c->FillRect(TRect{0, 0, ASize.cx, ASize.cy});
  c->Brush()->SetColor(color);
  c->Brush()->SetStyle(style);
}

TRect vlPCRotateRect(const TRect& R, TvlTabPosition APosition) {
  switch (APosition) {
    // Corners are remapped by side. For example, R = {1, 2, 3, 4} gives {3, 4, 1, 2} for tpBottom
    // and {2, 3, 4, 1} for tpLeft.
    case tpBottom: return TRect{R.Right, R.Bottom, R.Left, R.Top};
    case tpLeft: return TRect{R.Top, R.Right, R.Bottom, R.Left};
    case tpRight: return TRect{R.Bottom, R.Left, R.Top, R.Right};
    default: return R;
  }
}

TSize vlPCGetTabTextSize(TvlTab* ATab, const String& AText, TFont* AFont) {
  // The layout pass releases the screen's DC once it is done.
  TvlScreenCanvas* screen = vlGetScreenCanvas();
  // A given font is copied as it is; otherwise the tab's control prepares the canvas font for that
  // tab.
  if (AFont)
    screen->Font()->Assign(AFont);
  else
    ATab->ParentControl()->PrepareTabCanvasFont(ATab, screen->Canvas());
  return screen->TextExtent(AText);
}

Boolean vlPCIsImageListNotEmpty(TCustomImageList* AImageList) { return AImageList && AImageList->Count() > 0; }

// --- The row optimiser ---------------------------------------------------------------------------

namespace {

// The deviation of a set of rows: the sum of 2^(free length) over the rows.
// Value is that sum in double precision, as the optimiser has always
// computed it; it becomes infinite once a row has more than about 1,023
// pixels free. Two such totals are compared exactly, as binary numbers built
// from the exponents, so that wide rows still balance; a finite total is
// below an infinite one.
struct TDeviation {
  double Value{};
  // The rows' exponents, kept only when Value is infinite.
  std::vector<Int64> Exponents;
};

// The set bits of the sum of 2^e over AExponents, highest first.
std::vector<Int64> BinaryDigits(const std::vector<Int64>& AExponents) {
  // Equal exponents carry upward as in binary addition. For example, {3, 3, 5} counts two 3s,
  // which carry to one 4, so the bits are 4 and 5, returned as {5, 4}: 8 + 8 + 32 = 48 = 32 + 16.
  std::map<Int64, Int64> counts;
  for (Int64 e : AExponents) ++counts[e];
  std::vector<Int64> bits;
  for (auto it = counts.begin(); it != counts.end(); ++it) {
    if (it->second >= 2) counts[it->first + 1] += it->second / 2;
    if (it->second % 2 != 0) bits.push_back(it->first);
  }
  std::reverse(bits.begin(), bits.end());
  return bits;
}

Boolean IsLess(const TDeviation& A, const TDeviation& B) {
  // If either total is finite the doubles decide. When both are infinite, the highest differing
  // bit decides, so {2000, 5} is below {2000, 7}. If one bit list is a prefix of the other, the
  // longer one has an extra lower bit and is larger.
  if (!std::isinf(A.Value) || !std::isinf(B.Value)) return A.Value < B.Value;
  const std::vector<Int64> a = BinaryDigits(A.Exponents), b = BinaryDigits(B.Exponents);
  for (size_t i = 0; i < a.size() && i < b.size(); ++i)
    if (a[i] != b[i]) return a[i] < b[i];
  return a.size() < b.size();
}

class TRowBalancer {
 public:
  TRowBalancer(const std::vector<Integer>& AExtents, Integer ARowWidth, Integer AGap)
      : FRowWidth(ARowWidth), FGap(AGap), FPrefix(AExtents.size() + 1) {
    // FPrefix[i] is the sum of the first i extents, so the width of any row is one subtraction.
    for (size_t i = 0; i < AExtents.size(); ++i) FPrefix[i + 1] = FPrefix[i] + AExtents[i];
  }

  void Run(TvlPCLineIndexBoundsArray& ABounds) {
    // Steps repeat until none lowers the total. The multi-row step is tried first, then single
    // moves from the next row, then from the previous row.
    while (ComplexStep(ABounds) || SimpleStep(ABounds, +1) || SimpleStep(ABounds, -1)) {
    }
  }

 private:
  Int64 LineWidth(const TvlPCIndexInterval& R) const {
    // Adds the extents of tabs Left through Right and one gap between each pair; for example,
    // extents 40 and 50 with gap 2 give 92.
    return FPrefix[size_t(R.Right + 1)] - FPrefix[size_t(R.Left)] + Int64(FGap) * (R.Right - R.Left);
  }
  // The row's free length, which is negative when the row overflows.
  Int64 Exponent(const TvlPCIndexInterval& R) const { return FRowWidth - LineWidth(R); }

  TDeviation Total(const TvlPCLineIndexBoundsArray& ABounds) const {
    TDeviation result;
    // 2^e exactly; infinite past the double's range, as the power would be.
    for (const TvlPCIndexInterval& r : ABounds)
      result.Value += std::ldexp(1.0, Integer(std::clamp<Int64>(Exponent(r), -2000, 2000)));
    // The exponent is clamped to ±2000, where 2^2000 is already infinite and 2^-2000 is zero.
    // Exponents are collected only once the double total can no longer tell totals apart.
    if (std::isinf(result.Value))
      for (const TvlPCIndexInterval& r : ABounds) result.Exponents.push_back(Exponent(r));
    return result;
  }

  // One tab into row ARow from the previous (-1) or next (+1) row; taken
  // only when the row's deviation strictly falls and the row still fits.
  // Powers of two compare as their exponents, so no magnitude overflows.
  Boolean Move(TvlPCLineIndexBoundsArray& ABounds, size_t ARow, Integer ADirection) const {
    TvlPCIndexInterval row = ABounds[ARow];
    if (ADirection < 0) {
      // A move needs a neighbour row that still holds a tab (Left <= Right). A donor row may be
      // left empty, and later moves then skip it.
      if (ARow == 0 || ABounds[ARow - 1].Left > ABounds[ARow - 1].Right) return false;
      --row.Left;
    } else {
      if (ARow + 1 >= ABounds.size() || ABounds[ARow + 1].Left > ABounds[ARow + 1].Right) return false;
      ++row.Right;
    }
    // Taking a tab lowers the exponent whenever the added extent and gap are above 0. The width
    // check keeps the row within FRowWidth.
    if (!(Exponent(row) < Exponent(ABounds[ARow])) || LineWidth(row) > FRowWidth) return false;
    ABounds[ARow] = row;
    if (ADirection < 0)
      --ABounds[ARow - 1].Right;
    else
      ++ABounds[ARow + 1].Left;
    return true;
  }

  Boolean ComplexStep(TvlPCLineIndexBoundsArray& ABounds) {
    const TDeviation before = Total(ABounds);
    FCopy = ABounds;
    // Rows are tried from the last one backward, and the copy keeps the pulls made for later rows.
    // For each row, tabs are pulled from the row before until a pull raises the total. The first
    // state below the starting total is kept.
    for (size_t row = FCopy.size(); row-- > 0;) {
      for (;;) {
        const TDeviation previous = Total(FCopy);
        if (!Move(FCopy, row, -1) || IsLess(previous, Total(FCopy))) break;
      }
      if (IsLess(Total(FCopy), before)) {
        ABounds = FCopy;
        return true;
      }
    }
    return false;
  }

  // A refused move leaves the copy as it was, whose total is not lower.
  Boolean SimpleStep(TvlPCLineIndexBoundsArray& ABounds, Integer ADirection) {
    const TDeviation current = Total(ABounds);
    // Rows are tried from the first; the first single move that lowers the total is kept. A
    // direction of +1 pulls from the next row and -1 from the previous one.
    for (size_t row = 0; row < ABounds.size(); ++row) {
      FCopy = ABounds;
      if (Move(FCopy, row, ADirection) && IsLess(Total(FCopy), current)) {
        ABounds = FCopy;
        return true;
      }
    }
    return false;
  }

  Integer FRowWidth;
  Integer FGap;
  std::vector<Int64> FPrefix;
  TvlPCLineIndexBoundsArray FCopy;
};

// Row bounds from the tabs' Row values: one interval per row, from the
// first tab's row to the last tab's.
TvlPCLineIndexBoundsArray RowBoundsOf(TvlCustomTabControl* AControl, Integer AFirst, Integer ALast) {
  TvlVisibleTabList* list = AControl->VisibleTabList();
  const Integer firstRow = list->GetTab(AFirst)->Row();
  // Every row from the first tab's to the last tab's gets an interval, starting empty as {0, -1},
  // so a row without tabs stays empty.
  TvlPCLineIndexBoundsArray bounds(size_t(list->GetTab(ALast)->Row() - firstRow + 1), TvlPCIndexInterval{0, -1});
  // Walking down leaves Left at the lowest index and walking up leaves Right at the highest. For
  // example, tabs 3, 4 and 5 in rows 1, 1 and 2 give {3, 4} and {5, 5}.
  for (Integer i = ALast; i >= AFirst; --i) bounds[size_t(list->GetTab(i)->Row() - firstRow)].Left = i;
  for (Integer i = AFirst; i <= ALast; ++i) bounds[size_t(list->GetTab(i)->Row() - firstRow)].Right = i;
  return bounds;
}

}  // namespace

void vlPCBalanceRows(TvlPCLineIndexBoundsArray& ABounds, const std::vector<Integer>& AExtents, Integer ARowWidth,
                     Integer ATabGap) {
  TRowBalancer(AExtents, ARowWidth, ATabGap).Run(ABounds);
}

// --- Calculating the tabs -------------------------------------------------------------------

Integer TvlCustomTabControl::TabGap() {
  TPoint distance;
  FPainter->GetTabsDistance(distance);
  // Rotation swaps which of the painter's two distances separates tabs within a row and which
  // separates the rows.
  return FRotate ? distance.Y : distance.X;
}

Integer TvlCustomTabControl::RowGap() {
  TPoint distance;
  FPainter->GetTabsDistance(distance);
  return FRotate ? distance.X : distance.Y;
}

Integer TvlCustomTabControl::AlongRowStart() {
  const TRect& r = FTabsPosition.NormalTabsRect;
  // The row axis begins at the left edge for top and bottom tabs and at the top edge for side
  // tabs.
  return FTabPosition == tpTop || FTabPosition == tpBottom ? r.Left : r.Top;
}

void TvlCustomTabControl::CalculateTabs() {
  FExtendedTopOrLeftTabsRect = TRect{};
  FExtendedBottomOrRightTabsRect = TRect{};
  const Integer visibleCount = FVisibleTabList->Count();
  // When tabs exist a first tab is ensured and then clamped to the last one. With no tabs the min
  // with -1 makes it -1.
  if (FFirstVisibleTab == -1 && visibleCount > 0) FFirstVisibleTab = 0;
  FFirstVisibleTab = std::min(FFirstVisibleTab, visibleCount - 1);
  FLastVisibleTab = FFirstVisibleTab;
  // Indexes left over from a longer list are reset to -1.
  if (FHotTrackTabVisibleIndex >= visibleCount) FHotTrackTabVisibleIndex = -1;
  if (FMainTabVisibleIndex >= visibleCount) FMainTabVisibleIndex = -1;
  if (FPressedTabVisibleIndex >= visibleCount) FPressedTabVisibleIndex = -1;
  FRowCount = 0;
  FTopOrLeftPartRowCount = 0;
  // For example, an index of 5 with 3 tabs becomes 2; with no tabs it becomes -1.
  if (FTabIndex >= FTabs->Count()) FTabIndex = FTabs->Count() - 1;
  // With no visible tabs there are no buttons, and any hot or pressed button is released.
  if (visibleCount == 0) {
    SetNavigatorButtons(TvlPCNavigatorButtons());
    ResetHiddenNavigatorButtons();
    return;
  }
  CalculateTabNormalSizes();
  if (FMultiLine)
    CalculateMultiLineTabs();
  else
    CalculateSingleLineTabs();
  // A row with no room leaves both extended rects empty.
  if (FTabsPosition.NormalRowWidth < 1) return;
  const TRect& e = FTabsPosition.ExtendedTabsRect;
  // PlaceRows has already set the extents across the rows; this fills the extents along the rows.
  if (FTabPosition == tpTop || FTabPosition == tpBottom) {
    FExtendedTopOrLeftTabsRect.Left = FExtendedBottomOrRightTabsRect.Left = e.Left;
    FExtendedTopOrLeftTabsRect.Right = FExtendedBottomOrRightTabsRect.Right = e.Right;
  } else {
    FExtendedTopOrLeftTabsRect.Top = FExtendedBottomOrRightTabsRect.Top = e.Top;
    FExtendedTopOrLeftTabsRect.Bottom = FExtendedBottomOrRightTabsRect.Bottom = e.Bottom;
  }
}

void TvlCustomTabControl::CalculateTabNormalSizes() {
  if (FTabs->Count() == 0)
    throw EnbException(u"TvlCustomTabControl.CalculateTabNormalSizes: " +
                       vlGetResourceStringText(svlPCTabCountEqualsZero));
  // The captions are measured on the screen's DC, held until all are done.
  Finally dormant([] {
    // The screen's DC is released once all tabs are measured, even if measuring throws.
    if (TvlScreenCanvas* screen = vlGetScreenCanvas()) screen->Dormant();
  });
  FTabs->SetTabNormalHeight(FPainter->CalculateTabNormalHeight());
  for (Integer i = 0; i < FTabs->Count(); ++i) {
    TvlTab* tab = FTabs->Tabs(i);
    // Hidden tabs get a normal width of 0.
    tab->TabPosition().TabNormalWidth = tab->Visible() ? FPainter->CalculateTabNormalWidth(tab) : 0;
  }
}

void TvlCustomTabControl::SetNavigatorButtons(TvlPCNavigatorButtons AButtons) {
  FNavigatorButtons = AButtons;
  // The painter works out the row area for these buttons. NormalRowWidth depends on that, so
  // buttons must be set before tabs are placed.
  FPainter->CalculateTabsPosition(AButtons, FTabsPosition);
}

// These are the buttons used when every tab fits: close, plus the go dialog only with
// pcoAlwaysShowGoDialogButton.
TvlPCNavigatorButtons TvlCustomTabControl::AllFitNavigatorButtons() {
  TvlPCNavigatorButtons result;
  if (FOptions.Contains(pcoCloseButton)) result.Include(nbClose);
  if (FOptions.Contains(pcoGoDialog) && FOptions.Contains(pcoAlwaysShowGoDialogButton)) result.Include(nbGoDialog);
  return result;
}

// These are the buttons used when the row must scroll: the arrows unless pcoNoArrows, plus close
// and the go dialog as the options allow.
TvlPCNavigatorButtons TvlCustomTabControl::ScrollingNavigatorButtons() {
  TvlPCNavigatorButtons result;
  if (FOptions.Contains(pcoCloseButton)) result.Include(nbClose);
  if (!FOptions.Contains(pcoNoArrows)) {
    result.Include(nbTopLeft);
    result.Include(nbBottomRight);
  }
  if (FOptions.Contains(pcoGoDialog)) result.Include(nbGoDialog);
  return result;
}

void TvlCustomTabControl::PlaceTabsAlongRow(Integer AFirst, Integer ALast, Boolean AAll) {
  const Boolean horizontal = FTabPosition == tpTop || FTabPosition == tpBottom;
  const Integer start = AlongRowStart();
  const Integer gap = TabGap();
  const Boolean reversed = vlPCIsReversedRow(this);
  const Integer d = reversed ? -1 : 1;
  // A reversed row fills backward from its far end, and each tab's position is its lower edge.
  // With start 0, width 100, extents 30 and 40 and gap 2, a forward row gives 0 and 32 and a
  // reversed row gives 70 and 28.
  Integer position = reversed ? start + FTabsPosition.NormalRowWidth - 1 : start;
  // All tests use d * position, so in a reversed row the limit -start means passing below start.
  const Integer limit = reversed ? -start : start + FTabsPosition.NormalRowWidth - 1;
  Integer farEdge = position;
  for (Integer i = AFirst; i <= ALast; ++i) {
    FLastVisibleTab = i;
    TvlTab* tab = FVisibleTabList->GetTab(i);
    farEdge = position + d * (tab->GetRowExtent() - 1);
    if (reversed) position = farEdge;
    if (horizontal)
      tab->TabPosition().TabNormalPosition.X = position;
    else
      tab->TabPosition().TabNormalPosition.Y = position;
    position = farEdge + d * (gap + 1);
    // Unless AAll is set, placing stops after the first tab whose next position lies past the row.
    // That tab becomes the last visible one and may be cut off.
    if (!AAll && limit < d * position) break;
  }
  // The last tab counts as fully visible only when the last tab placed is ALast and its far edge
  // lies within the row.
  FIsLastTabFullyVisible = d * farEdge <= limit && FLastVisibleTab == ALast;
}

void TvlCustomTabControl::CalculateSingleLineTabs() {
  FRowCount = 1;
  // A single row belongs to the top/left part only for top or left tabs.
  FTopOrLeftPartRowCount = FTabPosition == tpTop || FTabPosition == tpLeft ? 1 : 0;
  PlaceTabsInSingleRow();
  if (FTabsPosition.NormalRowWidth < 1) return;
  // Only the tabs actually placed get row 0.
  for (Integer i = FFirstVisibleTab; i <= FLastVisibleTab; ++i) {
    FVisibleTabList->GetTab(i)->SetRow(0);
    FVisibleTabList->GetTab(i)->SetVisibleRow(0);
  }
  CalculateRowHeight();
  PlaceRows();
}

void TvlCustomTabControl::PlaceTabsInSingleRow() {
  const Integer lastIndex = FVisibleTabList->Count() - 1;
  const Integer savedFirst = FFirstVisibleTab;
  // The first try places every tab from tab 0 with the all-fit buttons, as if nothing scrolls.
  FFirstVisibleTab = 0;
  SetNavigatorButtons(AllFitNavigatorButtons());
  if (FTabsPosition.NormalRowWidth < 1) return;
  PlaceTabsAlongRow(0, lastIndex, true);
  // If not everything fits, the scrolling buttons take their room and tabs are placed from the
  // saved first tab.
  if (!FIsLastTabFullyVisible) {
    FFirstVisibleTab = savedFirst;
    SetNavigatorButtons(ScrollingNavigatorButtons());
    if (FTabsPosition.NormalRowWidth < 1) return;
    PlaceTabsAlongRow(FFirstVisibleTab, lastIndex, false);
    // No empty space at the row's end while earlier tabs are scrolled out.
    if (FIsLastTabFullyVisible) {
      // Earlier tabs are pulled back in one at a time while the last tab still fits. The first
      // extra tab that pushes it out is undone.
      while (FFirstVisibleTab > 0) {
        --FFirstVisibleTab;
        PlaceTabsAlongRow(FFirstVisibleTab, lastIndex, false);
        if (!FIsLastTabFullyVisible) {
          ++FFirstVisibleTab;
          PlaceTabsAlongRow(FFirstVisibleTab, lastIndex, false);
          break;
        }
      }
    }
  }
  ResetHiddenNavigatorButtons();
  UpdateNavigatorButtonStates();
}

void TvlCustomTabControl::CalculateMultiLineTabs() {
  // Multi-line mode shows no navigator buttons.
  SetNavigatorButtons(TvlPCNavigatorButtons());
  // An arrow held while the control turns multi-line goes with its button;
  // its repeat stops at the next tick.
  ResetHiddenNavigatorButtons();
  if (FTabsPosition.NormalRowWidth < 1) return;
  BuildRows();
  if (FRowCount == 1) {
    // One row: placed as a single row, without buttons and not stretched.
    FFirstVisibleTab = 0;
    PlaceTabsAlongRow(0, FVisibleTabList->Count() - 1, true);
  } else {
    StretchAndPlaceRowsAlong();
  }
  CalculateRowHeight();
  PlaceRows();
}

void TvlCustomTabControl::BuildRows() {
  const Integer w = FTabsPosition.NormalRowWidth;
  const Integer gap = TabGap();
  const Integer lastIndex = FVisibleTabList->Count() - 1;
  FRowCount = 1;
  Integer running = 0;
  Integer runStart = 0;
  for (Integer i = 0; i <= lastIndex; ++i) {
    TvlTab* tab = FVisibleTabList->GetTab(i);
    const Integer extent = tab->GetRowExtent();
    // A tab narrower than the row joins the current row if it fits, otherwise it opens a new row;
    // running counts each tab plus one gap. With width 100, gap 2 and extents 40, 40, 30, running
    // reaches 42 and then 84, and 84 + 30 > 100 opens row 2.
    if (extent < w) {
      if (w < extent + running) {
        ++FRowCount;
        running = extent + gap;
      } else {
        running += extent + gap;
      }
      tab->SetRow(FRowCount - 1);
      continue;
    }
    // The tab fills a row alone.
    if (running != 0) {
      ++FRowCount;
      running = 0;
    }
    // A tab at least as wide as the row closes the current run and takes a row alone. The run
    // before it is balanced only if it covers two or more rows.
    if (runStart <= i - 1 && FRowCount - FVisibleTabList->GetTab(runStart)->Row() - 1 > 1)
      BalanceRows(runStart, i - 1);
    // An unrotated wide tab is stretched to the full row width when the painter's minimum for it
    // is below that width.
    if (!FRotate && FPainter->GetMinTabNormalWidth(i) < w) tab->TabPosition().TabNormalWidth = w;
    tab->SetRow(FRowCount - 1);
    // The next tab starts a fresh row, except after the list's last tab.
    if (i != lastIndex) ++FRowCount;
    runStart = i + 1;
  }
  // The trailing run is balanced when it has at least two tabs and covers two or more rows.
  if (runStart < lastIndex && FRowCount - FVisibleTabList->GetTab(runStart)->Row() - 1 > 0)
    BalanceRows(runStart, lastIndex);
}

void TvlCustomTabControl::BalanceRows(Integer AFirst, Integer ALast) {
  // A rotated control with ragged right keeps the greedy rows as they are.
  if (FRotate && FRaggedRight) return;
  TvlPCLineIndexBoundsArray bounds = RowBoundsOf(this, AFirst, ALast);
  // The array is sized to the whole list so that visible indexes address it directly; only AFirst
  // to ALast are filled.
  std::vector<Integer> extents(size_t(FVisibleTabList->Count()));
  for (Integer i = AFirst; i <= ALast; ++i) extents[size_t(i)] = FVisibleTabList->GetTab(i)->GetRowExtent();
  vlPCBalanceRows(bounds, extents, FTabsPosition.NormalRowWidth, TabGap());
  const Integer firstRow = FVisibleTabList->GetTab(AFirst)->Row();
  // Rows are written back starting from the run's first row.
  for (size_t row = 0; row < bounds.size(); ++row)
    for (Integer i = bounds[row].Left; i <= bounds[row].Right; ++i)
      FVisibleTabList->GetTab(i)->SetRow(firstRow + Integer(row));
}

void TvlCustomTabControl::StretchAndPlaceRowsAlong() {
  const Integer w = FTabsPosition.NormalRowWidth;
  const Integer gap = TabGap();
  const TvlPCLineIndexBoundsArray bounds = RowBoundsOf(this, 0, FVisibleTabList->Count() - 1);
  for (const TvlPCIndexInterval& row : bounds) {
    if (row.Left > row.Right) continue;
    if (!FRotate && !FRaggedRight) {
      Integer sum = 0;
      for (Integer i = row.Left; i <= row.Right; ++i) sum += FVisibleTabList->GetTab(i)->GetRowExtent();
      // This is the row's free space; for example, width 100, extents 30 and 40 and gap 2 leave
      // 28.
      const Integer extra = w - (sum + gap * (row.Right - row.Left));
      if (extra > 0 && sum > 0) {
        Integer given = 0;
        for (Integer i = row.Left; i < row.Right; ++i) {
          Integer& width = FVisibleTabList->GetTab(i)->TabPosition().TabNormalWidth;
          // Each tab except the last gets a share of extra in proportion to its width, rounded
          // down. The last takes what remains, so the row fills exactly: with 30 and 40 over a sum
          // of 70, the first gets 12 and the last 16.
          const Integer add = Integer(Int64(width) * extra / sum);
          width += add;
          given += add;
        }
        FVisibleTabList->GetTab(row.Right)->TabPosition().TabNormalWidth += extra - given;
      }
    }
    PlaceTabsAlongRow(row.Left, row.Right, false);
  }
}

void TvlCustomTabControl::CalculateRowHeight() {
  if (!FRotate) {
    // Unrotated rows are as tall as the tabs' common normal height.
    FRowHeight = FTabs->TabNormalHeight();
    return;
  }
  Integer first = 0, last = FVisibleTabList->Count() - 1;
  // Rotated rows are as tall as the widest tab. That means across all tabs with
  // pcoFixedTabWidthWhenRotated, and across the shown ones otherwise.
  if (!FOptions.Contains(pcoFixedTabWidthWhenRotated)) vlPCGetShownTabRange(this, first, last);
  TvlTab* widest = nullptr;
  for (Integer i = first; i <= last; ++i) {
    TvlTab* tab = FVisibleTabList->GetTab(i);
    if (!widest || tab->TabPosition().TabNormalWidth > widest->TabPosition().TabNormalWidth) widest = tab;
  }
  if (!widest) {
    FMaxTabCaptionWidth = 0;
    FRowHeight = 0;
    return;
  }
  FMaxTabCaptionWidth = vlPCGetTabTextSize(widest, widest->Caption()).cx;
  // Measuring took the screen's DC (see vlPCGetTabTextSize), and it is released right after.
  vlGetScreenCanvas()->Dormant();
  FRowHeight = widest->TabPosition().TabNormalWidth;
  const Integer least = FPainter->GetMinTabNormalWidth(-1);
  // FMaxRotatedTabWidth caps the height only when it is set (>= 1), not below the painter's
  // minimum and below the widest tab.
  if (FMaxRotatedTabWidth >= 1 && FMaxRotatedTabWidth >= least && FMaxRotatedTabWidth < FRowHeight)
    FRowHeight = FMaxRotatedTabWidth;
}

void TvlCustomTabControl::PlaceRows() {
  if (FRowCount == 0) return;
  Integer first, last;
  vlPCGetShownTabRange(this, first, last);
  if (FMultiLine) {
    // Side and text direction decide whether visible rows are numbered from the far side of the
    // control.
    const Boolean a = FRotate && !FOptions.Contains(pcoTopToBottomText);
    const Boolean b = !FRotate && FOptions.Contains(pcoTopToBottomText);
    Boolean reversedRows = false;
    switch (FTabPosition) {
      case tpTop: reversedRows = a; break;
      case tpBottom: reversedRows = !a; break;
      case tpLeft: reversedRows = b; break;
      case tpRight: reversedRows = !b; break;
    }
    for (Integer i = first; i <= last; ++i) {
      TvlTab* tab = FVisibleTabList->GetTab(i);
      tab->SetVisibleRow(reversedRows ? FRowCount - tab->Row() - 1 : tab->Row());
    }
    Integer partCount = FRowCount;
    if (FMainTabVisibleIndex != -1 && FMainTabVisibleIndex < FVisibleTabList->Count()) {
      const Integer mainRow = FVisibleTabList->GetTab(FMainTabVisibleIndex)->VisibleRow();
      // With FScrollOpposite, the rows up to and including the main tab's row form the top/left
      // part, and the rest go to the opposite side.
      if (FScrollOpposite) {
        partCount = mainRow + 1;
      } else if (FPainter->IsMainTabBoundWithClient()) {
        // The main tab's row goes next to the page area.
        for (Integer i = first; i <= last; ++i) {
          TvlTab* tab = FVisibleTabList->GetTab(i);
          // For example, with 3 rows and the main tab in row 0, rows 0, 1 and 2 become 2, 0 and 1.
          tab->SetVisibleRow((tab->VisibleRow() + FRowCount - mainRow - 1) % FRowCount);
        }
      }
    }
    FTopOrLeftPartRowCount = partCount;
    // For bottom or right tabs the visible rows are flipped and the top/left part gets what
    // remains. Without FScrollOpposite that is 0, so every row is in the bottom/right part.
    if (FTabPosition == tpBottom || FTabPosition == tpRight) {
      for (Integer i = first; i <= last; ++i) {
        TvlTab* tab = FVisibleTabList->GetTab(i);
        tab->SetVisibleRow(FRowCount - tab->VisibleRow() - 1);
      }
      FTopOrLeftPartRowCount = FRowCount - FTopOrLeftPartRowCount;
    }
  }
  const Boolean horizontal = FTabPosition == tpTop || FTabPosition == tpBottom;
  const TRect& n = FTabsPosition.NormalTabsRect;
  const TRect& e = FTabsPosition.ExtendedTabsRect;
  const Integer nearEdge = horizontal ? n.Top : n.Left;
  const Integer farEdge = horizontal ? n.Bottom : n.Right;
  const Integer rowGap = RowGap();
  const Integer h = FRowHeight;
  for (Integer i = first; i <= last; ++i) {
    TvlTab* tab = FVisibleTabList->GetTab(i);
    const Integer v = tab->VisibleRow();
    // Rows of the top/left part stack from the near edge, and the others stack back from the far
    // edge. With h 20, gap 2 and near edge 0, row 1 starts at 22. With far edge 100 and 3 rows,
    // row 2 of the far part starts at 80.
    const Integer across = v < FTopOrLeftPartRowCount
                               ? v * (h + rowGap) + nearEdge
                               : farEdge - (FRowCount - v) * h - (FRowCount - v - 1) * rowGap;
    if (horizontal)
      tab->TabPosition().TabNormalPosition.Y = across;
    else
      tab->TabPosition().TabNormalPosition.X = across;
  }
  const Integer extNear = horizontal ? e.Top : e.Left;
  const Integer extFar = horizontal ? e.Bottom : e.Right;
  // The top/left rect ends after its rows and border offset, without the last gap, capped at the
  // extended far edge. The bottom/right rect starts in the same way from the far edge, floored at
  // the extended near edge.
  Integer topOrLeftFar =
      std::min((h + rowGap) * FTopOrLeftPartRowCount + nearEdge +
                   FTabsPosition.ExtendedTopOrLeftTabsRectBottomOrRightBorderOffset - rowGap,
               extFar);
  Integer bottomOrRightNear =
      std::max(farEdge + rowGap + FTabsPosition.ExtendedBottomOrRightTabsRectTopOrLeftBorderOffset -
                   (FRowCount - FTopOrLeftPartRowCount) * (h + rowGap),
               extNear);
  // When rows lie on both sides the two rects keep the minimum distance apart. For top or left
  // tabs the bottom/right rect is pushed back; otherwise the top/left rect is pulled in. Neither
  // passes the row area's edges.
  if (FTopOrLeftPartRowCount != 0 && FTopOrLeftPartRowCount != FRowCount) {
    const Integer distance = FTabsPosition.MinDistanceBetweenTopOrLeftAndBottomOrRightExtendedTabsRects;
    if (FTabPosition == tpTop || FTabPosition == tpLeft) {
      const Integer least = std::min(topOrLeftFar + distance, farEdge);
      if (bottomOrRightNear < least) bottomOrRightNear = least;
    } else {
      const Integer most = std::max(bottomOrRightNear - distance, nearEdge);
      if (topOrLeftFar > most) topOrLeftFar = most;
    }
  }
  if (horizontal) {
    FExtendedTopOrLeftTabsRect.Top = extNear;
    FExtendedTopOrLeftTabsRect.Bottom = topOrLeftFar;
    FExtendedBottomOrRightTabsRect.Top = bottomOrRightNear;
    FExtendedBottomOrRightTabsRect.Bottom = extFar;
  } else {
    FExtendedTopOrLeftTabsRect.Left = extNear;
    FExtendedTopOrLeftTabsRect.Right = topOrLeftFar;
    FExtendedBottomOrRightTabsRect.Left = bottomOrRightNear;
    FExtendedBottomOrRightTabsRect.Right = extFar;
  }
}

// --- Scrolling a tab into view and the optimal size ----------------------------------------------

void TvlCustomTabControl::SetFirstVisibleTab(Integer Value) {
  // Multi-line mode, negative values and unchanged values are ignored.
  if (FMultiLine || Value < 0 || Value == FFirstVisibleTab) return;
  FFirstVisibleTab = Value;
  RequestLayout();
  Invalidate();
}

void TvlCustomTabControl::MakeTabVisible(Integer ATabVisibleIndex) {
  if (FMultiLine) return;
  const Integer v = ATabVisibleIndex;
  // A tab before the row simply becomes the first tab; the next layout does the rest.
  if (v < FFirstVisibleTab) {
    FFirstVisibleTab = v;
    return;
  }
  // A tab already shown in full needs nothing.
  if (v < FLastVisibleTab || (v == FLastVisibleTab && FIsLastTabFullyVisible)) return;
  // The row width is recomputed for the current buttons before tabs are fitted backward from v.
  FPainter->CalculateTabsPosition(FNavigatorButtons, FTabsPosition);
  const Integer w = FTabsPosition.NormalRowWidth;
  FFirstVisibleTab = v;
  if (w < 1) return;
  const Integer gap = TabGap();
  Integer sum = FVisibleTabList->GetTab(v)->GetRowExtent();
  // Earlier tabs are added while they fit. With width 100, gap 2 and extents 40 for v, then 30 and
  // 50, the sum goes 40, then 72 (fits), then 124 (too wide), so the first tab moves back by one.
  while (gap + sum < w && FFirstVisibleTab > 0) {
    --FFirstVisibleTab;
    sum += gap + FVisibleTabList->GetTab(FFirstVisibleTab)->GetRowExtent();
    if (sum > w) ++FFirstVisibleTab;
  }
}

Integer TvlCustomTabControl::GetOptimalSize() {
  const Integer count = FVisibleTabList->Count();
  if (count == 0 || !FPainter) return 0;
  CalculateTabNormalSizes();
  SetNavigatorButtons(AllFitNavigatorButtons());
  const Integer start = AlongRowStart();
  const Integer gap = TabGap();
  // Measured in one row with the all-fit buttons; farEdge ends at the last tab's far pixel.
  Integer farEdge = start - 1;
  for (Integer i = 0; i < count; ++i) {
    if (i > 0) farEdge += gap;
    farEdge += FVisibleTabList->GetTab(i)->GetRowExtent();
  }
  const Integer rowEnd = start + FTabsPosition.NormalRowWidth - 1;
  FIsLastTabFullyVisible = farEdge <= rowEnd;
  const Integer extent = FTabPosition == tpTop || FTabPosition == tpBottom ? Width() : Height();
  // The control's size along the row, plus how far the tabs overrun the row or minus how far they
  // fall short. For example, width 300, row end 279 and tabs ending at 319 give 340.
  return farEdge + extent - rowEnd;
}
