// The text layout engine's placement, drawing and entry points.
#include <algorithm>
#include <memory>
#include <optional>
#include <tuple>
#include <vector>

#include "lib/foundation/vlControlBasics.h"
#include "lib/foundation/vlGraphics.h"
#include "lib/foundation/vlGraphicsUtils.h"
#include "lib/foundation/vlTextLayout.h"
#include "platform/classes/ModuleInit.h"
#include "platform/rtl/Finally.h"
#include "platform/vcl/Graphics.h"
#include "platform/win/Gdi.h"
#include "platform/win/GdiText.h"

using namespace win;

namespace {

// The pattern bars' brushes: solid for bold fonts, a 50 % checkerboard
// otherwise (8 x 8 monochrome patterns).
HBRUSH SolidPatternBrush{};
HBRUSH CheckerPatternBrush{};

HBRUSH MakePatternBrush(Byte AEvenRow, Byte AOddRow) {
  WORD bits[8];
  for (int i = 0; i < 8; ++i) bits[i] = WORD(i % 2 == 0 ? AEvenRow : AOddRow);
  HBITMAP pattern = CreateBitmap(8, 8, 1, 1, bits);
  // Each 8-pixel row of the monochrome pattern sits in one WORD, because monochrome bitmap rows
  // are padded to 16 bits. Even rows take AEvenRow and odd rows take AOddRow, so 0x55 over 0xAA
  // makes every pixel differ from its four neighbours.
  HBRUSH brush = CreatePatternBrush(pattern);
  DeleteObject(pattern);
  return brush;
}

void Startup() {
  // In a monochrome pattern brush, 0 bits paint in the DC's text colour and 1 bits in its
  // background colour. So all-zero rows give a solid text-coloured fill.
  SolidPatternBrush = MakePatternBrush(0x00, 0x00);
  CheckerPatternBrush = MakePatternBrush(0x55, 0xAA);
}

// The handles are cleared after deletion, so the brushes are null outside Startup..Shutdown just
// as they are before Startup.
void Shutdown() {
  DeleteObject(SolidPatternBrush);
  DeleteObject(CheckerPatternBrush);
  SolidPatternBrush = CheckerPatternBrush = nullptr;
}

// Either value means no explicit colour was asked for. A highlight or highlight text colour given
// this way is ignored.
Boolean IsNoColor(Integer AColor) { return AColor == clNone || AColor == clDefault; }

// Metafile DCs take the general drawing path and get no visibility tests or highlight fills.
Boolean IsMetafileDC(HDC ADC) {
  const DWORD type = GetObjectType(ADC);
  return type == OBJ_METADC || type == OBJ_ENHMETADC || type == OBJ_METAFILE || type == OBJ_ENHMETAFILE;
}

// The DC's clip region, kept to be put back.
class TSavedClip {
 public:
  // GetClipRgn fills an existing region, hence the empty placeholder. A result other than 1 means
  // there is no clip region (0) or an error. In that case FRegion stays null, and the destructor's
  // SelectClipRgn(nullptr) removes any clip instead of restoring one.
  explicit TSavedClip(HDC ADC) : FDC(ADC), FRegion(CreateRectRgn(0, 0, 0, 0)) {
    if (GetClipRgn(ADC, FRegion) != 1) {
      DeleteObject(FRegion);
      FRegion = nullptr;
    }
  }
  ~TSavedClip() {
    // SelectClipRgn uses a copy of the region, so it can be deleted right after.
    SelectClipRgn(FDC, FRegion);
    if (FRegion) DeleteObject(FRegion);
  }
  // Not copyable: two copies would select and delete the same region twice.
  TSavedClip(const TSavedClip&) = delete;
  TSavedClip& operator=(const TSavedClip&) = delete;

 private:
  HDC FDC;
  HRGN FRegion;
};

// The x position after each of the row's characters, from the row's start,
// as the row is drawn: with ExpandTabs a tab reaches the next default tab
// stop (every eight average character widths from the row's start).
std::vector<INT> RowPartialExtents(HDC ADC, const TvlTextParams& AParams, const Char* AText,
                                   Integer ALength) {
  // A zero or negative length gives an empty vector, and nothing is measured.
  std::vector<INT> partial(size_t(std::max(ALength, 0)));
  if (ALength <= 0) return partial;
  SIZE size{};
  // Without tabs to expand, one call gives every cumulative extent.
  if (!AParams.ExpandTabs || std::find(AText, AText + ALength, u'\t') == AText + ALength) {
    GetTextExtentExPointW(ADC, AText, ALength, 0, nullptr, partial.data(), &size);
    return partial;
  }
  TEXTMETRICW tm{};
  GetTextMetricsW(ADC, &tm);
  // At least one pixel per average character, so a font reporting 0 still gets tab stops 8 pixels
  // apart.
  const Integer tabWidth = 8 * std::max<Integer>(1, tm.tmAveCharWidth);
  Integer x = 0;
  // Measures each run between tabs and offsets it by x. For "ab\tc" with characters 7 wide (stops
  // every 56), the extents are a=7, b=14, tab=56, c=63.
  for (Integer i = 0; i < ALength;) {
    Integer j = i;
    while (j < ALength && AText[j] != u'\t') ++j;
    if (j > i) {
      GetTextExtentExPointW(ADC, AText + i, j - i, 0, nullptr, partial.data() + i, &size);
      for (Integer k = i; k < j; ++k) partial[size_t(k)] += x;
      x = partial[size_t(j - 1)];
    }
    if (j < ALength) {
      // The stop is strictly after x: at x=56 the tab goes to 112, which matches the default tab
      // stops used when drawing.
      x = (x / tabWidth + 1) * tabWidth;
      partial[size_t(j)] = x;
    }
    // Skips the tab itself, whose extent was set above.
    i = j + 1;
  }
  return partial;
}

void OutputRow(HDC ADC, const TvlTextParams& AParams, const TvlTextRow& ARow, Integer ALength) {
  // Zero tab positions give the default stops of eight average characters. The tab origin is the
  // row's start, so drawing matches RowPartialExtents.
  if (AParams.ExpandTabs)
    TabbedTextOutW(ADC, ARow.TextOriginX, ARow.TextOriginY, ARow.Text, ALength, 0, nullptr, ARow.TextOriginX);
  else
    TextOutW(ADC, ARow.TextOriginX, ARow.TextOriginY, ARow.Text, ALength);
}

void OutputEllipsis(HDC ADC, const TRect& ATextRect, const TvlTextParams& AParams, Integer AX, Integer AY) {
  // An ellipsis that would start at or past the right edge is not drawn.
  if (AX >= ATextRect.Right) return;
  // A temporary clip is made only when clipping is on and the dots would overrun the text rect.
  // Otherwise they are drawn unclipped.
  if (!AParams.NoClip && AX + AParams.EndEllipsisWidth > ATextRect.Right) {
    TSavedClip clip(ADC);
    IntersectClipRect(ADC, ATextRect.Left, ATextRect.Top, ATextRect.Right, ATextRect.Bottom);
    TextOutW(ADC, AX, AY, u"...", 3);
  } else {
    TextOutW(ADC, AX, AY, u"...", 3);
  }
}

// The common cell: one row drawn whole (no highlight, pattern bar,
// justification, tabs or ellipsis) goes straight to the text call, clipped by
// it when the row does not fit. False when the row needs the general path.
Boolean DrawSingleRow(HDC ADC, const TRect& ATextRect, const TvlTextParams& AParams, TvlTextRows& ARows,
                      Integer ARowCount, Boolean AHighlighted, Boolean ATextIsCut) {
  if (ARowCount != 1 || ARows.Count < 1 || AHighlighted || AParams.PatternedText || AParams.ExpandTabs ||
      AParams.TextAlignX == taJustifyX || AParams.TextAlignX == taDistributeX)
    return false;
  const TvlTextRow& row = *vlGetTextRow(ARows, 0);
  const Integer textWidth = ATextRect.Right - ATextRect.Left;
  if (row.TextLength <= 0 || (AParams.EndEllipsis && (ATextIsCut || row.TextExtents.cx > textWidth)))
    return false;
  const Integer rowBottom = row.TextOriginY + AParams.FullRowHeight;
  const Boolean clipped = !AParams.NoClip && (row.TextExtents.cx > textWidth || row.TextOriginY < ATextRect.Top ||
                                              rowBottom > ATextRect.Bottom);
  // The text call's own clip rectangle is used only in the plain mapping and outside metafiles.
  // Any other clipped row goes to the general path, which clips with a saved region.
  if (clipped && (IsMetafileDC(ADC) || GetMapMode(ADC) != MM_TEXT || GetGraphicsMode(ADC) != GM_COMPATIBLE))
    return false;
  const int oldBkMode = SetBkMode(ADC, TRANSPARENT);
  if (clipped) {
    // The vertical limits are the row's band cut to the text rect, so a row partly above or below
    // the rect shows only its inside part.
    const RECT clip{ATextRect.Left, std::max(row.TextOriginY, ATextRect.Top), ATextRect.Right,
                    std::min(rowBottom, Integer(ATextRect.Bottom))};
    ExtTextOutW(ADC, row.TextOriginX, row.TextOriginY, ETO_CLIPPED, &clip, row.Text, UINT(row.TextLength), nullptr);
  } else {
    TextOutW(ADC, row.TextOriginX, row.TextOriginY, row.Text, row.TextLength);
  }
  // Leaves the DC with no pending justification, as the general path does after each row.
  SetTextJustification(ADC, 0, 0);
  // A transparent mode was there before: nothing to put back.
  if (oldBkMode != TRANSPARENT) SetBkMode(ADC, oldBkMode);
  // True tells the caller the row is drawn and it must return without running the general path.
  return true;
}

}  // namespace

// Registers Startup and Shutdown as the unit's steps. The pattern brushes are valid only between
// them.
CL_UNIT_STEPS(vlTextLayout, &Startup, &Shutdown);

// Example: OnePixel 1, AutoIndents, rect (0,0,100,20), indents 3 and 4. AutoIndents shrinks the
// rect to (2,2,98,18), then the indents give (5,2,94,18).
TRect vlApplyTextIndents(const TRect& ARect, const TvlTextParams& AParams, Integer ALeftIndent,
                         Integer ARightIndent) {
  TRect r = ARect;
  if (AParams.AutoIndents) {
    const Integer d = 2 * AParams.OnePixel;
    r = TRect{r.Left + d, r.Top + d, r.Right - d, r.Bottom - d};
  }
  r.Left += ALeftIndent * AParams.OnePixel;
  r.Right -= ARightIndent * AParams.OnePixel;
  return r;
}

// Undoes vlApplyTextIndents in reverse order: (5,2,94,18) with the same arguments gives back
// (0,0,100,20).
TRect vlRemoveTextIndents(const TRect& ARect, const TvlTextParams& AParams, Integer ALeftIndent,
                          Integer ARightIndent) {
  TRect r = ARect;
  r.Left -= ALeftIndent * AParams.OnePixel;
  r.Right += ARightIndent * AParams.OnePixel;
  if (AParams.AutoIndents) {
    const Integer d = 2 * AParams.OnePixel;
    r = TRect{r.Left - d, r.Top - d, r.Right + d, r.Bottom + d};
  }
  return r;
}

void vlPlaceTextRows(HDC ADC, const TRect& ATextRect, const TvlTextParams& AParams, Integer ACount,
                     TvlTextRows& ARows) {
  // Rows beyond those built are ignored.
  const Integer count = std::min(ACount, ARows.Count);
  const Integer width = ATextRect.Right - ATextRect.Left, height = ATextRect.Bottom - ATextRect.Top;
  Integer rowHeight = AParams.FullRowHeight;
  Integer spread = 0;
  // taDistributeY spreads the rows so the last one ends at the rect's bottom, when the rows would
  // be farther apart than their own height. For example, height 101, RowHeight 16 and 3 rows give
  // gap 85, a step of 42 and remainder 1. The rows start at 0, 43 and 85, and the last ends at
  // 101. In that case the vertical start is the rect's top (the default case below).
  if (AParams.TextAlignY == taDistributeY && count > 1) {
    const Integer gap = height - AParams.RowHeight;
    if (AParams.RowHeight < Double(gap) / (count - 1)) {
      rowHeight = gap / (count - 1);
      spread = gap % (count - 1);
    }
  }
  Integer y;
  switch (AParams.TextAlignY) {
    // Centred on full row heights: a height of 100 with 3 rows of 20 starts at Top+20. Text taller
    // than the rect starts above Top unless PreventTopExceed holds.
    case taCenterY: y = ATextRect.Top + (height - count * AParams.FullRowHeight) / 2; break;
    case taBottom: y = ATextRect.Bottom - count * AParams.FullRowHeight + AParams.tmExternalLeading; break;
    default: y = ATextRect.Top; break;
  }
  // Text taller than the rect then starts at the top and is cut at the bottom instead.
  if (AParams.PreventTopExceed) y = std::max(y, Integer(ATextRect.Top));
  for (Integer i = 0; i < count; ++i) {
    TvlTextRow& row = *vlGetTextRow(ARows, i);
    Integer x;
    switch (AParams.TextAlignX) {
      // A row wider than the rect gets an x left of ATextRect.Left here; PreventLeftExceed pulls
      // it back.
      case taCenterX: x = ATextRect.Left + (width - row.TextExtents.cx) / 2; break;
      case taRight: x = ATextRect.Right - row.TextExtents.cx; break;
      default: x = ATextRect.Left; break;
    }
    if (AParams.PreventLeftExceed) x = std::max(x, Integer(ATextRect.Left));
    row.TextOriginX = x;
    row.TextOriginY = y;
    y += rowHeight;
    // The remainder from distribution is handed out one pixel per row to the first rows.
    if (spread > 0) {
      ++y;
      --spread;
    }
  }
}

Integer vlGetMaxTextRowWidth(TvlTextRows& ARows, Integer ACount) {
  Integer result = 0;
  for (Integer i = 0; i < std::min(ACount, ARows.Count); ++i)
    result = std::max(result, vlGetTextRow(ARows, i)->TextExtents.cx);
  return result;
}

void vlDrawTextRowsHighlighted(HDC ADC, const TRect& ATextRect, const TvlTextParams& AParams, TvlTextRows& ARows,
                               Integer ARowCount, Integer AHighlightStart, Integer AHighlightLength,
                               Integer AHighlightColor, Integer AHighlightTextColor, Boolean ATextIsCut) {
  // The highlight counts only with a length of at least 1 and a real colour. Otherwise the
  // single-row fast path may draw the whole cell.
  if (DrawSingleRow(ADC, ATextRect, AParams, ARows, ARowCount, AHighlightLength >= 1 && !IsNoColor(AHighlightColor),
                    ATextIsCut))
    return;
  // A transparent background keeps the glyph cells from painting over the highlight fill or the
  // cell's background. It is restored by the Finally block.
  const int oldBkMode = SetBkMode(ADC, TRANSPARENT);
  const Boolean metafile = IsMetafileDC(ADC);
  HBRUSH highlightBrush = AHighlightLength >= 1 && !IsNoColor(AHighlightColor)
                              ? CreateSolidBrush(COLORREF(ColorToRGB(AHighlightColor)))
                              : nullptr;
  const Boolean highlightText = !IsNoColor(AHighlightTextColor);
  // The highlighted areas are excluded from the clip while the rows are
  // drawn; the caller's clip comes back at the end. Without a highlight the
  // clip is left as it is (a row that does not fit clips and restores
  // itself), so that a plain cell makes no region.
  std::optional<TSavedClip> callersClip;
  // The optional is declared before the Finally block, so it is destroyed after it: the brush and
  // background mode are put back first, and the caller's clip last.
  if (highlightBrush) callersClip.emplace(ADC);
  Finally restore([&] {
    if (highlightBrush) DeleteObject(highlightBrush);
    SetBkMode(ADC, oldBkMode);
  });
  const Integer textWidth = ATextRect.Right - ATextRect.Left;
  const Integer count = std::min(ARowCount, ARows.Count);
  // Logical coordinates are device ones (asked once, when a row needs it).
  int plain = -1;
  auto plainMapping = [&] {
    if (plain < 0) plain = GetMapMode(ADC) == MM_TEXT && GetGraphicsMode(ADC) == GM_COMPATIBLE;
    return plain == 1;
  };
  for (Integer i = 0; i < count; ++i) {
    TvlTextRow& row = *vlGetTextRow(ARows, i);
    const Boolean lastRow = i == count - 1;
    const TRect rowRect{ATextRect.Left, row.TextOriginY, ATextRect.Right, row.TextOriginY + AParams.FullRowHeight};
    // An empty row draws nothing, except that the last row of cut text still gets its ellipsis.
    if (row.TextLength <= 0) {
      if (lastRow && AParams.EndEllipsis && ATextIsCut)
        OutputEllipsis(ADC, ATextRect, AParams, row.TextOriginX, row.TextOriginY);
      continue;
    }
    // Rows outside the clip are skipped; a single row is drawn and clipped
    // (the caller painting a cell has found the cell visible already).
    if (!metafile && count > 1 && !RectVisible(ADC, &rowRect)) continue;
    Integer rowWidth = row.TextExtents.cx;
    // Patterned text replaces the row with a bar one pixel inside its band, at least one pixel
    // tall, and ending at the text rect's right edge. The background is set to clWindow so the
    // checker's 1 bits show the window colour and its 0 bits the text colour. Bold fonts get the
    // solid, fully text-coloured bar.
    if (AParams.PatternedText) {
      TRect bar{row.TextOriginX, rowRect.Top + AParams.OnePixel,
                std::min(row.TextOriginX + rowWidth, Integer(ATextRect.Right)), rowRect.Bottom - AParams.OnePixel};
      if (bar.Bottom - bar.Top < AParams.OnePixel) bar.Bottom = bar.Top + AParams.OnePixel;
      const COLORREF oldBk = SetBkColor(ADC, COLORREF(ColorToRGB(clWindow)));
      FillRect(ADC, &bar, AParams.Bold ? SolidPatternBrush : CheckerPatternBrush);
      SetBkColor(ADC, oldBk);
      continue;
    }
    // Only the last row gets an ellipsis, and only when text was cut or the row is wider than the
    // rect.
    Boolean needsEllipsis = AParams.EndEllipsis && lastRow && (ATextIsCut || rowWidth > textWidth);
    const Boolean justified = AParams.TextAlignX == taJustifyX || AParams.TextAlignX == taDistributeX;
    // The spare width is spread over the row's break characters: 30 spare pixels and 3 breaks add
    // 10 to each. A row that needs an ellipsis, has no spare width or has no breaks is drawn
    // unjustified.
    if (justified && !needsEllipsis && textWidth - rowWidth > 0 && row.BreakCount > 0)
      SetTextJustification(ADC, textWidth - rowWidth, row.BreakCount);
    const Boolean rowClipped = !AParams.NoClip && (rowWidth > textWidth || rowRect.Top < ATextRect.Top ||
                                                   rowRect.Bottom > ATextRect.Bottom);
    const RECT rowClipRect{rowRect.Left, std::max(rowRect.Top, ATextRect.Top), rowRect.Right,
                           std::min(rowRect.Bottom, ATextRect.Bottom)};
    // A row drawn in one piece (no ellipsis, highlight or tabs) in the plain
    // mapping is clipped by the text call itself: the same pixels, without a
    // region saved, narrowed and put back per row.
    const Boolean clipByText =
        rowClipped && !metafile && !highlightBrush && !AParams.ExpandTabs && !needsEllipsis && plainMapping();
    std::unique_ptr<TSavedClip> rowClip;
    // The row's clip is put back when rowClip is destroyed at the end of the iteration.
    if (rowClipped && !clipByText) {
      rowClip = std::make_unique<TSavedClip>(ADC);
      IntersectClipRect(ADC, rowClipRect.left, rowClipRect.top, rowClipRect.right, rowClipRect.bottom);
    }
    Integer length = row.TextLength;
    std::vector<INT> partial;  // the row's partial extents, when needed
    if (needsEllipsis) {
      // the characters that fit before the ellipsis, cut between characters
      // as drawn (not inside a surrogate pair or before a combining mark)
      partial = RowPartialExtents(ADC, AParams, row.Text, length);
      // Example: textWidth 100, EndEllipsisWidth 12, characters 10 wide. room is 88, so 8
      // characters end at or before it and fit.
      const Integer room = std::max(0, textWidth - AParams.EndEllipsisWidth);
      Integer fit = 0;
      while (fit < length && partial[size_t(fit)] <= room) ++fit;
      while (fit > 0 && !vlIsTextClusterStart(row.Text, length, fit)) --fit;
      // A left-aligned row with nothing fitting still shows its first whole cluster, cut by the
      // row clip. Other alignments show just the ellipsis.
      if (fit == 0 && AParams.TextAlignX == taLeft) {
        fit = 1;
        while (!vlIsTextClusterStart(row.Text, length, fit)) ++fit;
      }
      length = fit;
      rowWidth = length > 0 ? partial[size_t(length - 1)] : 0;
      // The row was placed by its uncut width: a centred or right-aligned row
      // is placed again with the ellipsis, or only its cut tail would show.
      const Integer cutWidth = rowWidth + AParams.EndEllipsisWidth;
      // Example: centred, textWidth 100, cut text 80 plus ellipsis 12 gives 92. The new origin is
      // Left+4.
      if (AParams.TextAlignX == taCenterX)
        row.TextOriginX = ATextRect.Left + (textWidth - cutWidth) / 2;
      else if (AParams.TextAlignX == taRight)
        row.TextOriginX = ATextRect.Right - cutWidth;
      if (AParams.PreventLeftExceed) row.TextOriginX = std::max(row.TextOriginX, Integer(ATextRect.Left));
    }
    // Text offsets are intersected with the row's own range, StartOffset to StartOffset+length,
    // after any cut.
    const Integer hlStart = std::max(AHighlightStart, row.StartOffset);
    const Integer hlEnd = std::min(AHighlightStart + AHighlightLength, row.StartOffset + length);
    if (!metafile && highlightBrush && hlStart < hlEnd && length > 0) {
      if (partial.empty()) partial = RowPartialExtents(ADC, AParams, row.Text, length);
      const Integer first = hlStart - row.StartOffset, lastChar = hlEnd - 1 - row.StartOffset;
      // Example: StartOffset 10, highlight start 12 and length 3. first is 2 and lastChar is 4, so
      // the box spans partial[1] to partial[4].
      Integer x1 = first > 0 ? partial[size_t(first - 1)] : 0, x2 = partial[size_t(lastChar)];
      // For mirrored text the box is flipped within the row's drawn width.
      if (vlIsMirroredCharSetText(AParams.CharSet, String(row.Text, size_t(length)))) {
        const Integer end = partial[size_t(length - 1)];
        std::tie(x1, x2) = std::make_pair(end - x2, end - x1);
      }
      TRect hl{row.TextOriginX + x1, row.TextOriginY, row.TextOriginX + x2, row.TextOriginY + AParams.RowHeight};
      // A highlight that reaches the cut row's end takes the ellipsis in: it
      // is drawn in the highlight text colour, which needs the highlight
      // under it to be seen.
      const Boolean ellipsisHighlighted = needsEllipsis && hlEnd == row.StartOffset + length;
      if (ellipsisHighlighted)
        hl.Right = std::min(row.TextOriginX + rowWidth + AParams.EndEllipsisWidth, Integer(ATextRect.Right));
      const COLORREF oldText = highlightText ? SetTextColor(ADC, COLORREF(ColorToRGB(AHighlightTextColor))) : 0;
      {
        // The row is drawn inside the box in the highlight text colour. The box is then excluded
        // from the clip, so the full draw below leaves these pixels as they are.
        TSavedClip clip(ADC);
        IntersectClipRect(ADC, hl.Left, hl.Top, hl.Right, hl.Bottom);
        FillRect(ADC, &hl, highlightBrush);
        OutputRow(ADC, AParams, row, length);
        if (ellipsisHighlighted) {
          OutputEllipsis(ADC, ATextRect, AParams, row.TextOriginX + rowWidth, row.TextOriginY);
          // The ellipsis is already drawn in the highlight colours; clearing the flag stops it
          // being drawn again over them.
          needsEllipsis = false;
        }
      }
      // This narrows the caller's clip for the rest of the call; callersClip restores it at the
      // end.
      ExcludeClipRect(ADC, hl.Left, hl.Top, hl.Right, hl.Bottom);
      if (highlightText) SetTextColor(ADC, oldText);
    }
    if (clipByText)
      ExtTextOutW(ADC, row.TextOriginX, row.TextOriginY, ETO_CLIPPED, &rowClipRect, row.Text, UINT(length), nullptr);
    else
      OutputRow(ADC, AParams, row, length);
    // Justification is reset after each row so the next row, the ellipsis and later drawing start
    // without it.
    SetTextJustification(ADC, 0, 0);
    if (needsEllipsis) OutputEllipsis(ADC, ATextRect, AParams, row.TextOriginX + rowWidth, row.TextOriginY);
  }
}

Integer vlRenderTextHighlighted(HDC ADC, const String& AText, TRect& ARect, Cardinal AFormat,
                                Integer AHighlightStart, Integer AHighlightLength, TFont* AFont,
                                Integer AHighlightColor, Integer AHighlightTextColor, Integer AMaxLineCount,
                                Integer ALeftIndent, Integer ARightIndent, Integer ATextColor,
                                Double ALineSpacingFactor) {
  // Returns 0 for empty text, and likewise below for a rect too small or text that is empty once
  // accelerator characters are stripped.
  if (AText.empty()) return 0;
  const HGDIOBJ oldFont = GetCurrentObject(ADC, OBJ_FONT);
  const COLORREF oldTextColor = GetTextColor(ADC);
  Finally restore([&] {
    SelectObject(ADC, oldFont);
    SetTextColor(ADC, oldTextColor);
  });
  // The font brings its own colour; a ATextColor other than clDefault then overrides it. Both the
  // font and the text colour are put back on exit.
  if (AFont) {
    SelectObject(ADC, AFont->Handle());
    SetTextColor(ADC, COLORREF(ColorToRGB(AFont->Color())));
  }
  if (ATextColor != clDefault) SetTextColor(ADC, COLORREF(ColorToRGB(ATextColor)));
  const TvlTextParams params = vlGetTextParamsForDC(ADC, AFormat, ALineSpacingFactor);
  TRect textRect = vlApplyTextIndents(ARect, params, ALeftIndent, ARightIndent);
  const Integer width = textRect.Right - textRect.Left, height = textRect.Bottom - textRect.Top;
  // Measuring needs only a positive width; drawing also needs a positive height.
  if (params.CalcRect ? width <= 0 : width < 1 || height < 1) return 0;
  const String text = params.HidePrefix ? vlStripAccelChars(AText) : AText;
  if (text.empty()) return 0;

  TvlTextRows rows;
  Integer count = 0;
  // A false result from building the rows marks the text as cut, which enables the end ellipsis on
  // the last row.
  const Boolean textIsCut =
      !vlBuildTextRows(ADC, text.data(), Integer(text.size()), AMaxLineCount, count, rows, params, textRect);
  Integer result = 0;
  if (count > 0) {
    if (params.CalcRect) {
      // When measuring, the rect is narrowed to the widest of at most AMaxLineCount rows.
      // Multi-line text is built again for that width before it is placed. ARect is given back
      // with the indents added again.
      if (AMaxLineCount > 0) count = std::min(count, AMaxLineCount);
      textRect.Right = textRect.Left + vlGetMaxTextRowWidth(rows, count);
      if (!params.SingleLine)
        vlBuildTextRows(ADC, text.data(), Integer(text.size()), AMaxLineCount, count, rows, params, textRect);
      vlPlaceTextRows(ADC, textRect, params, count, rows);
      textRect.Bottom = vlGetTextRow(rows, count - 1)->TextOriginY + params.RowHeight;
      ARect = vlRemoveTextIndents(textRect, params, ALeftIndent, ARightIndent);
    } else if (params.CalcRowCount) {
      // Measuring only: the row count is the answer, nothing is drawn.
    } else {
      vlPlaceTextRows(ADC, textRect, params, count, rows);
      const Integer length = Integer(text.size());
      // A start outside the text means no highlight. A highlight running past the end is moved
      // back to end at the text's end. For a length of 10, start 8 and highlight length 5 becomes
      // start 5. A highlight longer than the text goes negative and is raised to 0 below, and the
      // rows cut its end.
      if (AHighlightStart < 0 || AHighlightStart >= length)
        AHighlightLength = 0;
      else if (AHighlightStart + AHighlightLength > length)
        AHighlightStart = length - AHighlightLength;
      AHighlightStart = std::max(AHighlightStart, 0);
      vlDrawTextRowsHighlighted(ADC, textRect, params, rows, count, AHighlightStart, AHighlightLength,
                                AHighlightColor, AHighlightTextColor, textIsCut);
    }
    // The result is the height from the text rect's top to the bottom of the last row.
    result = vlGetTextRow(rows, count - 1)->TextOriginY + params.RowHeight - textRect.Top;
  }
  vlResetTextRows(rows);
  if (params.CalcRowCount) return count;
  // CalcRowCount returns the row count. Otherwise it returns the height, or the row count when the
  // height is 0.
  return result != 0 ? result : count;
}

Integer vlRenderText(HDC ADC, const String& AText, TRect& ARect, Cardinal AFormat, TFont* AFont,
                     Integer AMaxLineCount, Integer ALeftIndent, Integer ARightIndent, Integer ATextColor,
                     Double ALineSpacingFactor) {
  // The same as the highlighted version with no highlight and both highlight colours left at
  // clDefault.
  return vlRenderTextHighlighted(ADC, AText, ARect, AFormat, 0, 0, AFont, clDefault, clDefault, AMaxLineCount,
                                 ALeftIndent, ARightIndent, ATextColor, ALineSpacingFactor);
}

Integer vlRenderText(TvlCanvas* ACanvas, const String& AText, TRect& ARect, Cardinal AFormat, TFont* AFont,
                     Integer AMaxLineCount, Integer ALeftIndent, Integer ARightIndent, Integer ATextColor,
                     Double ALineSpacingFactor) {
  // Draws on the canvas's DC handle.
  return vlRenderText(ACanvas->Handle(), AText, ARect, AFormat, AFont, AMaxLineCount, ALeftIndent, ARightIndent,
                      ATextColor, ALineSpacingFactor);
}
