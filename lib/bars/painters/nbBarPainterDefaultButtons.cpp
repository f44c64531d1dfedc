// The base bar painter's drawing of button-like item controls: the parts
// of a split button, the room of its arrow, the whole button on toolbars
// and in menus, its glyph with background and frame, the check sign of a
// menu item without glyph, the pressed shifts and the drop-down arrows.
#include "lib/bars/controls/nbBarItemControls.h"
#include "lib/bars/manager/nbBarManager.h"
#include "lib/bars/manager/nbBarOptions.h"
#include "lib/bars/painters/nbBarPainters.h"
#include "lib/bars/painters/nbBarPaintersInternal.h"
#include "lib/bars/core/nbBarUtils.h"
#include "lib/bars/windows/nbBarControls.h"
#include "lib/foundation/vlGraphics.h"
#include "lib/foundation/vlImages.h"
#include "platform/vcl/Graphics.h"
#include "platform/vcl/ImgList.h"
#include "platform/win/Gdi.h"
#include "platform/win/GdiText.h"

namespace {

// Moves the rectangle diagonally by D pixels and keeps its size. For example, D = 1 turns
// {0,0,10,10} into {1,1,11,11}. This is the one-pixel "pressed" shift used by the caption and
// arrow code below.
void ShiftButtonRect(TRect& R, Integer D) {
  R.Left += D;
  R.Right += D;
  R.Top += D;
  R.Bottom += D;
}

// True only when the system button-face colour is pure white. The top byte is masked off before
// the comparison, so only the RGB part counts.
Boolean ButtonFaceIsWhite() { return (win::GetSysColor(win::COLOR_BTNFACE) & 0xFFFFFF) == 0xFFFFFF; }

// Gives a null handle when the params carry no canvas, and every drawing routine here returns
// early on a null handle.
win::HDC DCOf(const TnbBarItemControlDrawParams& ADrawParams) {
  return ADrawParams.Canvas ? ADrawParams.Canvas->Handle() : nullptr;
}

}  // namespace

// --- Parts and sizes ---------------------------------------------------------------------------

void TnbBarPainter::CalculateButtonParts(const TnbBarButtonLikeControlDrawParams& ADrawParams, TRect* AParts,
                                         Integer APartCount, const TRect& AItemRect) {
  // The parts are first filled from the whole item rect. The arrow is carved off only for
  // drop-down buttons, and only when the array is long enough to hold the arrow index. Example: an
  // item of {0,0,40,22} with ArrowSize.cx = 11 gives an arrow part of {29,0,40,22} and a button
  // part of {0,0,29,22}.
  nb_painters::FillItemParts(AParts, APartCount, AItemRect);
  if (!AParts || APartCount <= nbArrowPart || !ADrawParams.IsDropDown) return;
  TRect& arrow = AParts[nbArrowPart];
  arrow = AItemRect;
  arrow.Left = arrow.Right - ADrawParams.ArrowSize.cx;
  AParts[nbButtonPart].Right = arrow.Left;
}

// Widens AWidth for the drop-down arrow. A split button outside menus gains the arrow indent plus
// the arrow width. A split button in a menu gains nothing. A non-split button that is not a menu
// item gains half its parent's TextSize, which is the strip DrawAssociateControlArrow places its
// arrow in.
void TnbBarPainter::AddDropDownArrowSpace(const TnbBarButtonLikeControlDrawParams& ADrawParams, Integer& AWidth) {
  if (!ADrawParams.IsDropDown) return;
  const Boolean menu = ADrawParams.PaintType == ptMenu || ADrawParams.IsMenuItem;
  if (ADrawParams.SplitDropDown) {
    if (!menu) AWidth += GetControlArrowIndents().Right + ADrawParams.ArrowSize.cx;
    return;
  }
  TnbBarItemControl* control = ADrawParams.BarItemControl();
  if (!ADrawParams.IsMenuItem && control && control->Parent()) AWidth += control->Parent()->TextSize() / 2;
}

// --- The whole button ----------------------------------------------------------------------------

void TnbBarPainter::DrawButtonLikeControl(const TnbBarButtonLikeControlDrawParams& ADrawParams, TRect ARect) {
  const win::HDC dc = DCOf(ADrawParams);
  TnbBarItemControl* control = ADrawParams.BarItemControl();
  // Without a device context or a control, or with an empty rect, nothing at all is drawn, not
  // even the arrow.
  if (!dc || !control || nb_painters::IsEmptyRect(ARect)) return;
  // The lowered look is painted first, so the glyph, the text and the arrow all land on top of it.
  if (ADrawParams.IsLowered) DrawLowered(dc, ARect);
  const Boolean split = ADrawParams.IsDropDown && ADrawParams.SplitDropDown;
  // Menu paint types hand the glyph, text and background to the sub-menu routine, and only the
  // arrow step at the end still applies.
  if (ADrawParams.PaintType == ptMenu) {
    DrawGlyphAndTextInSubMenu(ADrawParams, ARect);
  } else {
    TRect draw = ARect;
    // For a split button, the glyph and text are confined to the part left of the arrow. The width
    // of the control's arrow part is used when that part is non-empty, otherwise ArrowSize.cx.
    // Example: ARect {0,0,40,22} with an arrow part {29,0,40,22} gives draw.Right = 29.
    if (split) {
      const TRect arrow = control->Part(nbArrowPart);
      draw.Right -= nb_painters::IsEmptyRect(arrow) ? ADrawParams.ArrowSize.cx : arrow.Right - arrow.Left;
    }
    const Boolean large = ADrawParams.ViewSize() == cvsLarge;
    TRect full = ARect;
    // In the large view, full keeps the undeflated button area for the glyph background, while the
    // content rect shrinks by one pixel on each side and takes the pressed shift.
    if (large) {
      full = draw;
      draw.Left += 1;
      draw.Top += 1;
      draw.Right -= 1;
      draw.Bottom -= 1;
      OffsetCaptionBounds(ADrawParams.Downed, ADrawParams.DrawDowned, draw);
    }
    // The glyph background spans the whole rect, arrow included, when the button is dropped down
    // flat. In the small view it is emptied, so DrawGlyph falls back to the content rect.
    if (ADrawParams.DroppedDownFlat)
      full = ARect;
    else if (!large)
      full = TRect{};
    TRect imageBounds{};
    // The glyph counts as empty when the view structure has no icon. The image bounds it returns
    // are what the caption rect is laid out against.
    DrawGlyph(control, dc, draw, full, imageBounds, ADrawParams.PaintType, ADrawParams.ViewStructure,
              ADrawParams.ViewSize(), !ADrawParams.ViewStructure.Contains(cpIcon), ADrawParams.DrawSelected,
              ADrawParams.Downed, ADrawParams.DrawDowned, ADrawParams.DroppedDown, false, false, ADrawParams.GrayScale,
              split);
    if (ADrawParams.ViewStructure.Contains(cpText)) {
      TRect text = draw;
      Cardinal alignment = win::DT_LEFT;
      CalculateButtonCaptionRect(ADrawParams, text, imageBounds, alignment);
      DrawItemText(control, dc, ADrawParams.Caption, text, alignment, ADrawParams.Enabled, ADrawParams.IsTextSelected,
                   ADrawParams.PaintType == ptVert, false, ADrawParams.IsFlatText, win::DT_SINGLELINE);
    }
  }
  // The arrow is drawn last, over whatever the button painted. Menu items get no arrow from this
  // routine.
  if (ADrawParams.IsDropDown && !ADrawParams.IsMenuItem) {
    if (split)
      DrawSplitControlArrow(ADrawParams, ARect);
    else
      DrawAssociateControlArrow(ADrawParams, ARect);
  }
}

// Lays out the caption the same way as DrawButtonLikeControl. It adds DT_END_ELLIPSIS, so a
// caption too long for its rect is cut short with an ellipsis.
void TnbBarPainter::DrawButtonLikeControlCaption(const TnbBarButtonLikeControlDrawParams& ADrawParams,
                                                 const TRect& ARect, const TRect& AImageBounds) {
  if (!ADrawParams.ViewStructure.Contains(cpText)) return;
  TRect text = ARect;
  Cardinal alignment = win::DT_LEFT;
  CalculateButtonCaptionRect(ADrawParams, text, AImageBounds, alignment);
  DrawButtonCaptionText(ADrawParams, text, alignment, win::DT_SINGLELINE | win::DT_END_ELLIPSIS);
}

void TnbBarPainter::DrawGlyphAndTextInSubMenu(const TnbBarButtonLikeControlDrawParams& ADrawParams, const TRect& R) {
  TnbBarItemControl* control = ADrawParams.BarItemControl();
  const win::HDC dc = DCOf(ADrawParams);
  if (!control || !dc) return;
  // The background comes first so the glyph and text paint over it. The icon column's size comes
  // from the sub-menu parent, or from the control's parent when the control sits in no sub-menu.
  DrawItemBackgroundInSubMenu(ADrawParams, R);
  TnbBarSubMenuControl* menu = control->GetSubMenuParent();
  const TRect icon = SubMenuControlGetItemIconRect(R, menu ? menu->IconAreaSize() : control->Parent()->IconAreaSize());
  // Passing "glyph empty" when the control has no image for this view makes DrawGlyphAndBkgnd draw
  // the check sign instead of an image.
  DrawGlyph(control, dc, icon, TRect{}, ptMenu,
            !control->HasImageStructure(ADrawParams.ViewSize(), ADrawParams.ViewStructure), ADrawParams.DrawSelected,
            ADrawParams.Downed, false, false, false, false, false);
  DrawItemTextInSubMenu(ADrawParams, SubMenuControlGetItemTextRect(ADrawParams, R));
}

void TnbBarPainter::OffsetCaptionBounds(Boolean ADowned, Boolean ADrawDowned, TRect& R) {
  // Flat item text is never shifted. Otherwise the rect moves one pixel when either pressed flag
  // is set, and a second pixel when both are set and the arrow is not flat. Example: both flags
  // with a non-flat arrow turn {0,0,20,20} into {2,2,22,22}.
  if (IsFlatItemText()) return;
  if (ADowned || ADrawDowned) ShiftButtonRect(R, 1);
  if (ADowned && ADrawDowned && !IsButtonControlArrowFlat()) ShiftButtonRect(R, 1);
}

// --- Glyphs ----------------------------------------------------------------------------------------

void TnbBarPainter::DrawGlyph(TnbBarItemControl* ABarItemControl, win::HDC ADC, TRect ADrawRect,
                              const TRect& AFullBounds, TRect& AImageBounds, TnbBarPaintType APaintType,
                              TnbBarItemControlViewStructure AViewStructure, TnbBarItemControlViewSize AViewSize,
                              Boolean AGlyphEmpty, Boolean ASelected, Boolean ADowned, Boolean ADrawDowned,
                              Boolean ADroppedDown, Boolean ACenter, Boolean AForceUseBkBrush, Boolean AGrayScale,
                              Boolean AIsSplit) {
  TBitmap* glyph = nullptr;
  TCustomImageList* images = nullptr;
  Integer imageIndex = -1;
  // GetImageParams picks the bitmap or image list and index, and fills the image bounds from the
  // draw rect. The bounds are also stored on the control's view info.
  GetImageParams(ABarItemControl, ADrawRect, APaintType, AViewStructure, AViewSize, ACenter, ASelected, ADowned,
                 ADrawDowned, AGlyphEmpty, glyph, images, imageIndex, AImageBounds);
  if (ABarItemControl && ABarItemControl->ViewInfo()) ABarItemControl->ViewInfo()->SetImageBounds(AImageBounds);
  // The background covers AFullBounds when that is non-empty, otherwise just the draw rect.
  const TRect background = nb_painters::IsEmptyRect(AFullBounds) ? ADrawRect : AFullBounds;
  DrawGlyphAndBkgnd(ABarItemControl, ADC, background, AImageBounds, APaintType, glyph, images, imageIndex, AGlyphEmpty,
                    ASelected, ADowned, ADrawDowned, ADroppedDown, AForceUseBkBrush, AGrayScale, AIsSplit);
}

void TnbBarPainter::DrawGlyph(TnbBarItemControl* ABarItemControl, win::HDC ADC, TRect ADrawRect,
                              const TRect& AFullBounds, TnbBarPaintType APaintType, Boolean AGlyphEmpty,
                              Boolean ASelected, Boolean ADowned, Boolean ADrawDowned, Boolean ADroppedDown,
                              Boolean ACenter, Boolean AForceUseBkBrush, Boolean AIsSplit) {
  // This overload reads the view structure and size from the control's own draw params. With no
  // params it uses an empty structure and the small size. It never uses grayscale and throws away
  // the image bounds.
  if (!ABarItemControl) return;
  TnbBarItemControlDrawParams* params = ABarItemControl->DrawParams();
  TRect imageBounds{};
  DrawGlyph(ABarItemControl, ADC, ADrawRect, AFullBounds, imageBounds, APaintType,
            params ? params->ViewStructure : TnbBarItemControlViewStructure{},
            params ? params->ViewSize() : cvsSmall, AGlyphEmpty, ASelected, ADowned, ADrawDowned, ADroppedDown, ACenter,
            AForceUseBkBrush, false, AIsSplit);
}

void TnbBarPainter::DrawGlyphAndBkgnd(TnbBarItemControl* ABarItemControl, win::HDC ADC, const TRect& R,
                                      const TRect& AGlyphRect, TnbBarPaintType APaintType, TBitmap* AGlyph,
                                      TCustomImageList* AImages, Integer AImageIndex, Boolean AGlyphEmpty,
                                      Boolean ASelected, Boolean ADowned, Boolean ADrawDowned, Boolean ADroppedDown,
                                      Boolean AForceUseBkBrush, Boolean AGrayScale, Boolean AIsSplit) {
  // Nothing is painted without a device context or with an empty rect.
  if (!ADC || nb_painters::IsEmptyRect(R)) return;
  const win::HBRUSH brush = GlyphBkgndBrush(ABarItemControl, APaintType, AGlyphEmpty, ASelected, ADowned, ADrawDowned,
                                            ADroppedDown, AForceUseBkBrush, AGrayScale);
  const Integer width = R.Right - R.Left, height = R.Bottom - R.Top;
  Boolean frame;
  // A frame is drawn only if R leaves at least one pixel on every side of the glyph. Example: a
  // 24×24 rect around a 16×16 glyph gets a frame, a 17×17 rect does not.
  if (!AGlyphEmpty) {
    frame = width >= AGlyphRect.Right - AGlyphRect.Left + 2 && height >= AGlyphRect.Bottom - AGlyphRect.Top + 2;
  } else {
    // With no glyph, the manager's glyph size is measured instead. When no size is known it counts
    // as 0, so any rect of 2×2 or more gets a frame.
    TnbBarManager* manager = ABarItemControl ? ABarItemControl->BarManager() : nullptr;
    const Integer size = manager && manager->ImageOptions() ? manager->ImageOptions()->GlyphSize() : 0;
    frame = width >= size + 2 && height >= size + 2;
  }
  const Boolean native = IsNativeBackground();
  // With a native background the edge is painted before the content and no background fill is
  // done. Without one, the edge is painted last, on top of the content.
  if (native)
    DrawGlyphEdge(ABarItemControl, ADC, brush, frame, R, APaintType, AGlyphEmpty, ASelected, ADowned, ADrawDowned,
                  ADroppedDown, AIsSplit);
  // When framed, the content is drawn one pixel inside R so it never covers the frame.
  TRect inner = R;
  if (frame) {
    inner.Left += 1;
    inner.Top += 1;
    inner.Right -= 1;
    inner.Bottom -= 1;
  }
  const Boolean transparent = IsGlyphImageTransparent(ABarItemControl);
  // Without a native background, the background is drawn under a check sign or under an image
  // drawn transparently.
  if (!native && (AGlyphEmpty || transparent))
    DrawBackground(ABarItemControl, ADC, inner, brush,
                   IsGlyphImageBackgroundOpaque(ABarItemControl, ADowned, ADrawDowned, ASelected, AGlyphEmpty));
  if (AGlyphEmpty) {
    // An empty glyph shows only a check sign, and DrawMenuItemCheck draws it only for pressed menu
    // items.
    DrawMenuItemCheck(ABarItemControl, ADC, inner, APaintType, ADowned);
  } else {
    // The image's own background is the glyph brush unless the image is
    // drawn transparently over what lies under it.
    if (!native && !transparent && brush) win::FillRect(ADC, &inner, brush);
    // The draw mode is chosen in this order: a control without the enabled look gets faded or
    // disabled, as the parent decides; then grayscale; then the flat-glyph styles. Those are dingy
    // when idle on a display deeper than 8 bits, and shadowed when selected but not drawn down, if
    // the painter supports shadows.
    TvlImageDrawMode mode = idmNormal;
    // Without a control the glyph is treated as enabled.
    const Boolean enabledLook = ABarItemControl ? ABarItemControl->HasEnabledLookImage() : true;
    if (!enabledLook)
      mode = UseFadedDisabledImages(ABarItemControl ? ABarItemControl->Parent() : nullptr) ? idmFaded : idmDisabled;
    else if (AGrayScale)
      mode = idmGrayScale;
    else if (IsFlatGlyphImage()) {
      if (!ASelected && !ADowned && nbDisplayBitsPerPixel() > 8)
        mode = idmDingy;
      else if (IsGlyphImageHasShadow() && ASelected && !ADrawDowned)
        mode = idmShadowed;
    }
    nbDrawItemGlyph(ABarItemControl, ADC, AGlyphRect, AGlyph, AImages, AImageIndex, mode);
  }
  if (!native)
    DrawGlyphEdge(ABarItemControl, ADC, brush, frame, R, APaintType, AGlyphEmpty, ASelected, ADowned, ADrawDowned,
                  ADroppedDown, AIsSplit);
}

void TnbBarPainter::DrawMenuItemCheck(TnbBarItemControl* ABarItemControl, win::HDC DC, const TRect& R,
                                      TnbBarPaintType APaintType, Boolean ADowned) {
  // A check sign appears only in menus, and only for a pressed item.
  if (APaintType != ptMenu || !ADowned) return;
  TCustomnbBarControl* parent = ABarItemControl ? ABarItemControl->Parent() : nullptr;
  // Parents whose font is under size 16, and controls without a parent, get the 9×7 sign with last
  // argument 1. Larger fonts get 18×14 with 2. The sign is centred. Example: R {0,0,24,22} with
  // the small sign places it at (7,7).
  const Boolean small = !parent || parent->Font()->Size() < 16;
  const Integer w = small ? 9 : 18, h = small ? 7 : 14;
  DrawCheckSign(ABarItemControl, DC, (R.Left + R.Right - w) / 2, (R.Top + R.Bottom - h) / 2, small ? 1 : 2);
}

// --- Drop-down arrows --------------------------------------------------------------------------

void TnbBarPainter::DrawSplitControlArrow(const TnbBarButtonLikeControlDrawParams& ADrawParams, TRect ARect) {
  // The split arrow always takes the rightmost ArrowSize.cx pixels of ARect, whatever the
  // control's arrow part says.
  TRect arrow = ARect;
  arrow.Left = arrow.Right - ADrawParams.ArrowSize.cx;
  // DrawButtonControlArrowBackground may widen the rect by reference, and the arrow is then drawn
  // in the widened rect.
  DrawButtonControlArrowBackground(ADrawParams, arrow, ButtonControlArrowBrush(ADrawParams));
  DrawButtonControlArrow(ADrawParams, arrow);
}

void TnbBarPainter::DrawButtonControlArrowBackground(const TnbBarButtonLikeControlDrawParams& ADrawParams, TRect& R1,
                                                     win::HBRUSH ABrush) {
  // With flat item text outside menus, the arrow area reaches one pixel further left, over the
  // button's edge. When the button is dropped down, its background is not painted at all.
  if (IsFlatItemText() && ADrawParams.PaintType != ptMenu) {
    R1.Left -= 1;
    if (ADrawParams.DroppedDown) return;
  }
  DrawBackground(ADrawParams.BarItemControl(), DCOf(ADrawParams), R1, ABrush,
                 IsButtonControlArrowBackgroundOpaque(ADrawParams));
}

void TnbBarPainter::DrawButtonControlArrow(const TnbBarButtonLikeControlDrawParams& ADrawParams, TRect R1) {
  const win::HDC dc = DCOf(ADrawParams);
  if (!dc) return;
  const Boolean menu = ADrawParams.PaintType == ptMenu;
  // The pressed shift applies only to a non-flat arrow that is dropped down, and only when the
  // rect is wider than 9 pixels or sits in a menu. Example: an 11-pixel rect moves, a 9-pixel one
  // does not.
  if (!IsButtonControlArrowFlat() && ADrawParams.DroppedDown && (R1.Right - R1.Left > 9 || menu)) ShiftButtonRect(R1, 1);
  const Boolean enabled = ADrawParams.Enabled && ADrawParams.DropDownEnabled;
  // Menus draw a right-pointing arrow sized by ArrowSize.cy. Elsewhere a small down arrow is
  // drawn. Both are disabled unless the item and its drop-down are enabled.
  if (menu)
    DrawSizedArrow(dc, R1, adRight, ADrawParams.ArrowSize.cy, IsButtonControlArrowDrawSelected(ADrawParams), enabled,
                   IsButtonControlArrowFlat(), GetDropDownArrowColor(ADrawParams));
  else
    DrawSmallArrow(dc, R1, adDown, enabled, IsButtonControlArrowDrawSelected(ADrawParams), IsButtonControlArrowFlat(),
                   GetDropDownArrowColor(ADrawParams));
}

void TnbBarPainter::DrawAssociateControlArrow(const TnbBarButtonLikeControlDrawParams& ADrawParams, TRect ARect) {
  const win::HDC dc = DCOf(ADrawParams);
  TnbBarItemControl* control = ADrawParams.BarItemControl();
  TCustomnbBarControl* parent = control ? control->Parent() : nullptr;
  if (!dc || !parent) return;
  const Boolean menu = ADrawParams.PaintType == ptMenu;
  // Outside menus the arrow takes the dropped-down shift. With "downed" false this is at most one
  // pixel, and none with flat item text.
  if (!menu) OffsetCaptionBounds(false, ADrawParams.DroppedDown, ARect);
  const Integer textSize = parent->TextSize();
  const Integer fontHeight = parent->Font()->Height();
  TRect arrow = ARect;
  // The arrow rect is cut from the right, or from the bottom for vertical bars. Example for a
  // menu: Right 100, TextSize 20 and ArrowSize.cy 4 give Left = 84.
  if (menu)
    arrow.Left = ARect.Right - textSize + ADrawParams.ArrowSize.cy;
  else if (ADrawParams.PaintType == ptVert)
    arrow.Top = ARect.Bottom - textSize / 2 + fontHeight / 2;
  else
    arrow.Left = ARect.Right - textSize / 2 + fontHeight / 2;
  // The arrow is one pixel smaller outside menus. It points down only on horizontal bars, and
  // right on vertical bars and in menus.
  const Integer size = ADrawParams.ArrowSize.cy - (menu ? 0 : 1);
  const Boolean selected = menu ? ADrawParams.DrawSelected && !IsFlatItemTextForMenu() : ADrawParams.IsTextSelected;
  DrawSizedArrow(dc, arrow, ADrawParams.PaintType == ptHorz ? adDown : adRight, size, selected, ADrawParams.Enabled,
                 IsFlatItemText(), GetDropDownArrowColor(ADrawParams));
}

Boolean TnbBarPainter::IsButtonControlArrowDrawSelected(const TnbBarButtonLikeControlDrawParams& ADrawParams) {
  const Boolean menu = ADrawParams.PaintType == ptMenu;
  // With flat item text, the arrow looks selected on a white button face when the item is drawn
  // selected, in a menu or while not dropped down. It also looks selected in a menu while dropped
  // down. Otherwise it looks selected only when it is a flat arrow that is dropped down.
  if (IsFlatItemText())
    return (ButtonFaceIsWhite() && ADrawParams.DrawSelected && (menu || !ADrawParams.DroppedDown)) ||
           (menu && ADrawParams.DroppedDown);
  return IsButtonControlArrowFlat() && ADrawParams.DroppedDown;
}

TColor TnbBarPainter::GetDropDownArrowColor(const TnbBarButtonLikeControlDrawParams& ADrawParams) {
  // clDefault is returned unless the painter colours arrows like text. In that case the first text
  // colour for the item's selection state is used.
  if (!UseTextColorForArrows()) return clDefault;
  TColor color1 = clDefault, color2 = clDefault;
  GetTextColors(ADrawParams.BarItemControl(), true, ADrawParams.IsTextSelected, ADrawParams.IsFlatText, color1, color2);
  return color1;
}
