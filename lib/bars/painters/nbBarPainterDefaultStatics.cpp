// The base bar painter's drawing of static items (labels) and separators:
// the indents painted with the bar's background, the border by style, the
// glyph and the caption placed by alignment, and the separator lines of a
// toolbar and of a menu (a titled separator draws its caption between them).
#include <algorithm>

#include "lib/bars/controls/nbBarItemControls.h"
#include "lib/bars/painters/nbBarPainters.h"
#include "lib/bars/painters/nbBarPaintersInternal.h"
#include "lib/bars/windows/nbBarControls.h"
#include "lib/foundation/vlGraphics.h"
#include "platform/vcl/Graphics.h"
#include "platform/win/Gdi.h"
#include "platform/win/GdiText.h"

namespace {

// Only the menu and vertical paint types are tested here; any other paint type counts as
// horizontal toolbar drawing in the methods below.
Boolean StInMenu(const TnbBarItemControlDrawParams& AParams) { return AParams.PaintType == ptMenu; }
Boolean StVertical(const TnbBarItemControlDrawParams& AParams) { return AParams.PaintType == ptVert; }

// Empty rectangles are skipped, so DrawEdge is never called on a degenerate area; BF_RECT draws
// all four sides.
void StEdge(win::HDC DC, TRect R, win::UINT AEdge) {
  if (!nb_painters::IsEmptyRect(R)) win::DrawEdge(DC, &R, AEdge, win::BF_RECT);
}

// Each side moves inward by its own offset; for example R {0,0,40,20} with offsets {1,2,3,4} gives
// {1,2,37,16}.
TRect StShrunk(const TRect& R, const TRect& AOffsets) {
  return TRect{R.Left + AOffsets.Left, R.Top + AOffsets.Top, R.Right - AOffsets.Right, R.Bottom - AOffsets.Bottom};
}

// DrawText's horizontal alignment flags: left 0, centre 1, right 2.
Cardinal StAlignmentFlag(TAlignment AAlignment) {
  // Any value other than right or centre, left included, maps to 0.
  switch (AAlignment) {
    case taRightJustify: return 2;
    case taCenter: return 1;
    default: return 0;
  }
}

}  // namespace

// Splits ARect into a leading indent, a trailing indent and the content between them, and leaves
// ARect as that content for the caller. Vertical bars use the indents' Left and Right as top and
// bottom sizes. Example: horizontal {0,0,100,20} with indents Left 4 and Right 6 gives leading
// {0,0,4,20}, trailing {94,0,100,20} and content {4,0,94,20}. The min/max clamps keep the content
// from inverting: width 8 with the same indents leaves content {4,0,4,20}, which is empty.
void TnbBarPainter::DrawStaticLikeControl(const TnbBarStaticLikeControlDrawParams& ADrawParams, TRect& ARect,
                                          const TRect& AIndentsRect) {
  TnbBarItemControl* control = ADrawParams.BarItemControl();
  if (!control || !ADrawParams.Canvas || nb_painters::IsEmptyRect(ARect)) return;
  const win::HDC dc = ADrawParams.Canvas->Handle();
  TCustomnbBarControl* parent = control->Parent();
  // Without a parent the indents get a null brush.
  const win::HBRUSH brush = parent ? parent->BkBrush() : nullptr;
  TRect leading = ARect, trailing = ARect;
  if (StVertical(ADrawParams)) {
    leading.Bottom = std::min(ARect.Bottom, ARect.Top + AIndentsRect.Left);
    trailing.Top = std::max(ARect.Top, ARect.Bottom - AIndentsRect.Right);
    ARect.Top = leading.Bottom;
    ARect.Bottom = std::max(ARect.Top, trailing.Top);
  } else {
    leading.Right = std::min(ARect.Right, ARect.Left + AIndentsRect.Left);
    trailing.Left = std::max(ARect.Left, ARect.Right - AIndentsRect.Right);
    ARect.Left = leading.Right;
    ARect.Right = std::max(ARect.Left, trailing.Left);
  }
  DrawBackground(control, dc, leading, brush, false);
  DrawBackground(control, dc, trailing, brush, false);
  // The border runs first because it shrinks ARect, so the glyph and caption land inside it.
  DrawStaticBorder(ADrawParams, ARect);
  DrawStaticGlyphAndCaption(ADrawParams, ARect);
}

// ARect is shrunk in place past whatever was drawn. The bump style nests two one-pixel edges and
// returns without applying BorderOffsets. The lowered, raised and etched styles draw one edge,
// then shrink by BorderOffsets. sbsNone leaves ARect unchanged.
void TnbBarPainter::DrawStaticBorder(const TnbBarStaticLikeControlDrawParams& ADrawParams, TRect& ARect) {
  if (!ADrawParams.Canvas || nb_painters::IsEmptyRect(ARect)) return;
  const win::HDC dc = ADrawParams.Canvas->Handle();
  switch (ADrawParams.BorderStyle) {
    case sbsNone: return;
    case sbsBump:
      StEdge(dc, ARect, win::BDR_RAISEDINNER);
      ARect = StShrunk(ARect, nb_painters::AllSides(1));
      StEdge(dc, ARect, win::BDR_SUNKENOUTER);
      ARect = StShrunk(ARect, nb_painters::AllSides(1));
      return;
    case sbsLowered: StEdge(dc, ARect, win::BDR_SUNKENOUTER); break;
    case sbsRaised: StEdge(dc, ARect, win::BDR_RAISEDINNER); break;
    case sbsEtched: StEdge(dc, ARect, win::EDGE_ETCHED); break;
  }
  ARect = StShrunk(ARect, ADrawParams.BorderOffsets);
}

// The content uses the control's own brush and an opacity chosen by StaticBackgroundIsOpaque,
// whereas the indents use the parent bar's brush.
void TnbBarPainter::DrawStaticBackground(const TnbBarStaticLikeControlDrawParams& ADrawParams, TRect ARect) {
  TnbBarItemControl* control = ADrawParams.BarItemControl();
  if (!control || !ADrawParams.Canvas) return;
  DrawBackground(control, ADrawParams.Canvas->Handle(), ARect, control->GetBkBrush(),
                 StaticBackgroundIsOpaque(ADrawParams));
}

void TnbBarPainter::DrawStaticGlyphAndCaption(const TnbBarStaticLikeControlDrawParams& ADrawParams,
                                              const TRect& ARect) {
  TnbBarItemControl* control = ADrawParams.BarItemControl();
  if (!control || !ADrawParams.Canvas || nb_painters::IsEmptyRect(ARect)) return;
  const win::HDC dc = ADrawParams.Canvas->Handle();
  // The whole content is filled first, so the glyph and text draw over a fresh background.
  DrawStaticBackground(ADrawParams, ARect);
  const Boolean hasText = ADrawParams.ViewStructure.Contains(cpText);
  const Boolean hasIcon = ADrawParams.ViewStructure.Contains(cpIcon);
  const Boolean menu = StInMenu(ADrawParams), vertical = StVertical(ADrawParams);
  const TSize button = ADrawParams.DefaultButtonSize;
  TCustomnbBarControl* parent = control->Parent();
  if (hasIcon) {
    // In a menu the glyph is centred only when there is no caption; elsewhere AllowCenter alone
    // decides.
    const Boolean centre = menu ? ADrawParams.AllowCenter && !hasText : ADrawParams.AllowCenter;
    TRect glyph = ARect;
    // On a toolbar with text, the glyph takes one default button width at the left, or one button
    // height at the top when vertical. In a menu that is not centred, it takes the submenu icon
    // column. Otherwise it gets the whole content rectangle.
    if (!menu && !vertical && hasText)
      glyph.Right = std::min(ARect.Right, ARect.Left + button.cx);
    else if (!menu && vertical && hasText)
      glyph.Bottom = std::min(ARect.Bottom, ARect.Top + button.cy);
    else if (menu && !centre)
      glyph = SubMenuControlGetItemIconRect(ARect, parent ? parent->IconAreaSize() : 0);
    DrawGlyph(control, dc, glyph, TRect{}, ADrawParams.PaintType, false, false, false, false, false, centre, true,
              false);
  }
  if (!hasText) return;
  const Boolean centreText = ADrawParams.AllowCenter && ADrawParams.Alignment == taCenter;
  TRect text = ARect;
  // Left and centred text is pushed past the glyph. Example: a horizontal toolbar item with an
  // icon and button.cx 23 starts its text 25 pixels in. Without an icon, left text is indented by
  // a quarter of the parent's TextSize (16 gives 4), and centred text gets no indent.
  // Right-aligned text instead loses 2 pixels at its far edge.
  if (ADrawParams.Alignment == taLeftJustify || centreText) {
    Integer indent = 0;
    if (!hasIcon)
      indent = centreText ? 0 : (parent ? parent->TextSize() / 4 : 0);
    else if (menu)
      indent = ADrawParams.Alignment == taLeftJustify ? SubMenuControlGetItemTextIndent(ADrawParams) : 0;
    else if (vertical)
      indent = button.cy + 2;
    else
      indent = button.cx + 2;
    if (vertical)
      text.Top += indent;
    else
      text.Left += indent;
  } else if (vertical)
    text.Bottom -= 2;
  else
    text.Right -= 2;
  DrawItemText(control, dc, ADrawParams.Caption, text, StAlignmentFlag(ADrawParams.Alignment), ADrawParams.Enabled, false,
               vertical, true, false, win::DT_SINGLELINE);
}

// Three cases: a titled separator, a plain menu separator, or a toolbar group separator.
void TnbBarPainter::DrawSeparatorControl(const TnbBarSeparatorControlDrawParams& ADrawParams, const TRect& ARect) {
  TnbBarItemControl* control = ADrawParams.BarItemControl();
  if (!control || !ADrawParams.Canvas || nb_painters::IsEmptyRect(ARect)) return;
  TCustomnbBarControl* parent = control->Parent();
  // A caption alone is not enough; the view structure must also include text.
  if (!ADrawParams.Caption.empty() && ADrawParams.ViewStructure.Contains(cpText)) {
    DrawSeparatorGlyphAndCaption(ADrawParams, ARect);
    const Integer size = SubMenuGetSeparatorSize();
    // The top separator omits its upper line. Both lines are strips of SubMenuGetSeparatorSize
    // height at the rectangle's edges, with the caption drawn between them.
    if (!ADrawParams.IsTop)
      SubMenuControlDrawSeparator(ADrawParams.Canvas, TRect{ARect.Left, ARect.Top, ARect.Right, ARect.Top + size});
    SubMenuControlDrawSeparator(ADrawParams.Canvas, TRect{ARect.Left, ARect.Bottom - size, ARect.Right, ARect.Bottom});
    return;
  }
  if (StInMenu(ADrawParams)) {
    SubMenuControlDrawBeginGroup(control->GetSubMenuParent(), control, ADrawParams.Canvas, ARect);
    return;
  }
  // With no parent nothing is drawn. Parents that are TnbBarControl get the extended toolbar
  // brush, while others get the plain one.
  if (parent) {
    auto* toolbar = dynamic_cast<TnbBarControl*>(parent);
    BarDrawBeginGroup(parent, ADrawParams.Canvas->Handle(), ARect,
                      toolbar ? BarToolbarBrushEx(toolbar) : BarToolbarBrush(parent), false);
  }
}
