// The skin bar painter's drop-down menus, item controls and screen tips.
#include <algorithm>

#include "lib/bars/controls/nbBarItemControls.h"
#include "lib/bars/core/nbBarUtils.h"
#include "lib/bars/effects/nbFader.h"
#include "lib/bars/manager/nbBars.h"
#include "lib/bars/painters/nbBarPaintersInternal.h"
#include "lib/bars/painters/nbBarSkinPainter.h"
#include "lib/bars/windows/nbBarControls.h"
#include "lib/foundation/vlGraphics.h"
#include "lib/lookandfeel/nbSkinInfo.h"
#include "lib/lookandfeel/nbSkinsCore.h"
#include "lib/lookandfeel/vlLookAndFeelPainters.h"
#include "platform/rtl/Finally.h"
#include "platform/vcl/Graphics.h"
#include "platform/win/Gdi.h"
#include "platform/win/Windows.h"

namespace {

// Moves each side inward by D, and a negative D grows the rectangle. For example, D = -1 turns
// {10,10,20,20} into {9,9,21,21}.
TRect SkinItDeflated(const TRect& R, Integer D) { return TRect{R.Left + D, R.Top + D, R.Right - D, R.Bottom - D}; }

// Treats AOffsets as four inset amounts, not as a position. For example, offsets {1,2,3,4} on
// {0,0,50,20} give {1,2,47,16}.
TRect SkinItShrunk(const TRect& R, const TRect& AOffsets) {
  return TRect{R.Left + AOffsets.Left, R.Top + AOffsets.Top, R.Right - AOffsets.Right, R.Bottom - AOffsets.Bottom};
}

// True only for a TnbBarControl whose bar exists and reports itself status-bar-like. Submenus and
// other windows give False.
Boolean SkinItIsStatusBar(TCustomnbBarControl* AWindow) {
  auto* toolbar = dynamic_cast<TnbBarControl*>(AWindow);
  return toolbar && toolbar->Bar() && toolbar->Bar()->IsStatusBarLike();
}

// Draws the control's running fade into R clipped to AClip; False without one.
Boolean SkinItDrawFade(TnbBarItemControl* AControl, win::HDC DC, const TRect& R, const TRect& AClip) {
  // The cast yields null when the control carries no fading data of this kind, and callers then
  // draw normally.
  auto* data = AControl ? dynamic_cast<InbFadingElementData*>(AControl->FadingElementData()) : nullptr;
  if (!data) return false;
  // The clip is saved and restored around the frame, so the caller's DC keeps its clip. R may
  // extend beyond AClip so that one fade picture lines up across several parts.
  const Integer saved = win::SaveDC(DC);
  win::IntersectClipRect(DC, AClip.Left, AClip.Top, AClip.Right, AClip.Bottom);
  data->DrawFrame(DC, R);
  win::RestoreDC(DC, saved);
  return true;
}

// The Cardinal colour from the edit colour queries is reinterpreted as a TColor for the solid
// fill.
void SkinItFill(win::HDC DC, const TRect& R, Cardinal AColor) { nb_painters::FillSolid(DC, R, TColor(AColor)); }

// Disabled wins over pressed, and pressed wins over selected. For example, a disabled control that
// is dropped down still draws as disabled.
TvlButtonState SkinItButtonState(const TnbBarItemControlDrawParams& ADrawParams, Boolean APressed) {
  if (!ADrawParams.Enabled) return vlbsDisabled;
  if (APressed) return vlbsPressed;
  return ADrawParams.DrawSelected ? vlbsHot : vlbsNormal;
}

}  // namespace

// --- Drop-down menus -----------------------------------------------------------------------

void TnbBarSkinPainter::SubMenuControlDrawBackground(TnbBarSubMenuControl* ABarSubMenuControl, TvlCanvas* ACanvas,
                                                     TRect ARect, win::HBRUSH ABrush, TColor AColor) {
  // A background bitmap set on the menu takes priority over the skin and is drawn by the inherited
  // painter.
  if (!ABarSubMenuControl || !ACanvas) return;
  TBitmap* bitmap = ABarSubMenuControl->GetBackgroundBitmap();
  if (bitmap && !bitmap->Empty()) {
    inherited::SubMenuControlDrawBackground(ABarSubMenuControl, ACanvas, ARect, ABrush, AColor);
    return;
  }
  TnbSkinInfo* info = nullptr;
  // Without skin information nothing is painted here.
  if (!GetSkinInfo(info)) return;
  const TRect c = ABarSubMenuControl->GetContentRect();
  const TRect s = ABarSubMenuControl->GetSideBarRect();
  // The glyph column: the menu's band beside its side bar.
  const TRect band{s.Right, c.Top, s.Right + ABarSubMenuControl->GetBandSize() + 2, c.Bottom};
  // The whole menu's picture placed by its content, cut to what is asked.
  const win::HDC dc = ACanvas->Handle();
  const Integer saved = win::SaveDC(dc);
  // Clipping to ARect keeps a partial repaint from covering the menu outside the requested area.
  win::IntersectClipRect(dc, ARect.Left, ARect.Top, ARect.Right, ARect.Bottom);
  // The content is grown by the border size so that the element's frame lands around the content,
  // as SubMenuControlDrawBorder draws it.
  DrawSkinElement(info->PopupMenu, dc, SkinItDeflated(c, -SubMenuControlBorderSize()));
  // The menu window has no state of a menu of non-recent items yet: the
  // normal side strip.
  DrawSkinElement(info->PopupMenuSideStrip, dc, band);
  win::RestoreDC(dc, saved);
}

void TnbBarSkinPainter::SubMenuControlDrawBorder(TnbBarSubMenuControl* ABarSubMenuControl, win::HDC DC, TRect R) {
  TnbSkinInfo* info = nullptr;
  if (!ABarSubMenuControl || !GetSkinInfo(info)) return;
  TRect borders{};
  ABarSubMenuControl->GetBorderOffsets(true, borders);
  TRect content = ABarSubMenuControl->GetContentRect();
  // Shifts the content by the left and top offsets. Right and bottom are also moved by left and
  // top so that the width and height are kept.
  content = TRect{content.Left + borders.Left, content.Top + borders.Top, content.Right + borders.Left,
                  content.Bottom + borders.Top};
  {
    const Integer saved = win::SaveDC(DC);
    // Excluding the content means the element paints only the frame ring, leaving items untouched.
    win::ExcludeClipRect(DC, content.Left, content.Top, content.Right, content.Bottom);
    DrawSkinElement(info->PopupMenu, DC, R);
    win::RestoreDC(DC, saved);
  }
  // The detach caption is drawn after the frame so it sits on top of it.
  SubMenuControlDrawDetachCaption(ABarSubMenuControl, DC, ABarSubMenuControl->GetDetachCaptionRect());
}

void TnbBarSkinPainter::SubMenuControlDrawDetachCaption(TnbBarSubMenuControl*, win::HDC DC, TRect R) {
  TnbSkinInfo* info = nullptr;
  // An empty caption rectangle, for example on a menu that cannot be detached, draws nothing.
  if (!nb_painters::IsEmptyRect(R) && GetSkinInfo(info)) DrawSkinElement(info->PopupMenuSeparator, DC, R);
}

void TnbBarSkinPainter::SubMenuControlDrawBeginGroup(TnbBarSubMenuControl*, TnbBarItemControl* AControl,
                                                     TvlCanvas* ACanvas, const TRect& ABeginGroupRect) {
  if (!AControl || !ACanvas) return;
  const win::HDC dc = ACanvas->Handle();
  // The background is drawn even without skin information; only the separator line needs it.
  DrawBackground(AControl, dc, ABeginGroupRect, nullptr, false);
  TnbSkinInfo* info = nullptr;
  if (!GetSkinInfo(info)) return;
  // A strip of separator height along the bottom of the group rectangle. It starts at the
  // begin-group indent plus the item's text offset, so the line begins at the text column.
  const TRect line{ABeginGroupRect.Left + SubMenuBeginGroupIndent() + AControl->GetTextAreaOffset(),
                   ABeginGroupRect.Bottom - SubMenuGetSeparatorSize(), ABeginGroupRect.Right,
                   ABeginGroupRect.Bottom};
  DrawSkinElement(info->PopupMenuSeparator, dc, line);
}

void TnbBarSkinPainter::DrawSeparatorBackground(TvlCanvas* ACanvas, const TRect& R) {
  TnbSkinInfo* info = nullptr;
  if (!ACanvas || !GetSkinInfo(info) || !info->PopupMenu) return;
  TnbSkinElement* menu = info->PopupMenu;
  const TRect margins = menu->Image()->Margins()->Rect();
  TnbSkinBorders* b = menu->Borders();
  // Each side grows by the larger of the image margin and the thin border. For example, margin 3
  // and border 1 push the left edge 3 pixels out, so only the element's interior falls under R.
  const TRect grown{R.Left - std::max(margins.Left, b->Left()->Thin()), R.Top - std::max(margins.Top, b->Top()->Thin()),
                    R.Right + std::max(margins.Right, b->Right()->Thin()),
                    R.Bottom + std::max(margins.Bottom, b->Bottom()->Thin())};
  ACanvas->SaveClipRegion();
  // Finally restores the clip region even if the drawing below throws.
  Finally restore([&] { ACanvas->RestoreClipRegion(); });
  ACanvas->IntersectClipRect(R);
  DrawElementInside(menu, ACanvas->Handle(), grown);
}

void TnbBarSkinPainter::SubMenuControlDrawSeparator(TvlCanvas* ACanvas, const TRect& ARect) {
  TnbSkinInfo* info = nullptr;
  // Without a skinned separator element the inherited separator is drawn instead.
  if (!GetSkinInfo(info) || !info->PopupMenuSeparator) {
    inherited::SubMenuControlDrawSeparator(ACanvas, ARect);
    return;
  }
  if (!ACanvas) return;
  // An element with alpha is drawn over the menu background, so that its translucent pixels blend
  // with the menu rather than with whatever was there before.
  if (info->PopupMenuSeparator->IsAlphaUsed()) DrawSeparatorBackground(ACanvas, ARect);
  DrawSkinElement(info->PopupMenuSeparator, ACanvas->Handle(), ARect);
}

void TnbBarSkinPainter::SubMenuControlDrawMarkContent(TnbBarSubMenuControl*, win::HDC DC, TRect R, Boolean) {
  TnbSkinInfo* info = nullptr;
  if (GetSkinInfo(info)) DrawSkinElement(info->PopupMenuExpandButton, DC, R);
}

void TnbBarSkinPainter::SubMenuControlDrawMarkFrame(TnbBarSubMenuControl*, win::HDC DC, const TRect& R) {
  TnbSkinInfo* info = nullptr;
  if (GetSkinInfo(info)) DrawSkinElement(info->PopupMenuLinkSelected, DC, R);
}

Integer TnbBarSkinPainter::SubMenuControlGetItemTextIndent(const TnbBarItemControlDrawParams& ADrawParams) const {
  // Delegates to the shared flat painter, so menu text lines up as it does in the flat style.
  return nbGetSharedFlatPainter()->SubMenuControlGetItemTextIndent(ADrawParams);
}

void TnbBarSkinPainter::DrawItemBackgroundInSubMenu(const TnbBarButtonLikeControlDrawParams& ADrawParams, TRect) {
  TnbBarItemControl* control = ADrawParams.BarItemControl();
  if (!control || !ADrawParams.Canvas) return;
  // The whole item, whatever rectangle the caller passes.
  const TRect b = control->ItemBounds();
  const win::HDC dc = ADrawParams.Canvas->Handle();
  DrawBackground(control, dc, b, nullptr, false);
  TnbSkinInfo* info = nullptr;
  // Unselected items get only the background.
  if (!ADrawParams.DrawSelected || !GetSkinInfo(info)) return;
  const TnbSkinElementState state = GetButtonElementState(ADrawParams);
  // For a split drop-down, the frame stops ArrowSize.cx before the right edge. The arrow part gets
  // its own frame in DrawButtonControlArrowBackground.
  if (ADrawParams.IsDropDown && ADrawParams.SplitDropDown)
    DrawSkinElement(info->PopupMenuSplitButton, dc, TRect{b.Left, b.Top, b.Right - ADrawParams.ArrowSize.cx, b.Bottom},
                    0, state);
  else
    DrawSkinElement(info->PopupMenuLinkSelected, dc, b, 0, state);
}

void TnbBarSkinPainter::DrawMenuItemCheck(TnbBarItemControl* ABarItemControl, win::HDC DC, const TRect& R,
                                          TnbBarPaintType APaintType, Boolean ADowned) {
  TnbSkinInfo* info = nullptr;
  if (APaintType == ptMenu && ADowned && GetSkinInfo(info) && info->PopupMenuCheck) {
    const TSize size = info->PopupMenuCheck->Image()->Size();
    // Centres the image. For example, R 20 wide with a 16-pixel image gives x = R.Left + 2. An
    // image larger than R gets a negative offset and overhangs evenly.
    const Integer x = R.Left + (R.Width() - size.cx) / 2, y = R.Top + (R.Height() - size.cy) / 2;
    DrawSkinElement(info->PopupMenuCheck, DC, TRect{x, y, x + size.cx, y + size.cy});
    return;
  }
  inherited::DrawMenuItemCheck(ABarItemControl, DC, R, APaintType, ADowned);
}

void TnbBarSkinPainter::InPlaceSubItemControlDrawBackground(const TnbBarInPlaceSubItemControlDrawParams& ADrawParams,
                                                            TRect ARect) {
  // A selected in-place sub-item looks like a selected menu item.
  if (ADrawParams.DrawSelected) {
    DrawItemBackgroundInSubMenu(ADrawParams, ARect);
    return;
  }
  TnbBarItemControl* control = ADrawParams.BarItemControl();
  if (!control || !ADrawParams.Canvas) return;
  DrawBackground(control, ADrawParams.Canvas->Handle(), ARect, nullptr, false);
  TnbSkinInfo* info = nullptr;
  // The unselected look is the background with the inside of the side strip element over it.
  if (GetSkinInfo(info)) DrawElementInside(info->PopupMenuSideStrip, ADrawParams.Canvas->Handle(), ARect);
}

// --- Glyph edges and button arrows ---------------------------------------------------------

void TnbBarSkinPainter::DrawGlyphEdge(TnbBarItemControl* ABarItemControl, win::HDC DC, win::HBRUSH ABrush,
                                      Boolean, const TRect& R, TnbBarPaintType APaintType, Boolean AGlyphEmpty,
                                      Boolean ASelected, Boolean ADowned, Boolean ADrawDowned, Boolean ADroppedDown,
                                      Boolean AIsSplit) {
  TnbSkinInfo* info = nullptr;
  if (APaintType == ptMenu) {
    // Menus show only the check element's second image, inset by 2. It appears when there is a
    // glyph and the item is downed, and it is drawn over nothing else.
    if (!AGlyphEmpty && ADowned && GetSkinInfo(info))
      DrawSkinElement(info->PopupMenuCheck, DC, SkinItDeflated(R, 2), 1);
    return;
  }
  if (ABarItemControl) {
    TRect picture = R;
    // For a split button, the fade picture reaches across the second part. Clipping to R shows the
    // left part of one continuous fade.
    if (AIsSplit && ABarItemControl->PartCount() > 1) picture.Right += ABarItemControl->Part(1).Width();
    if (SkinItDrawFade(ABarItemControl, DC, picture, R)) return;
    DrawBackground(ABarItemControl, DC, R, ABrush, false);
  }
  // With neither the selected nor the downed flag, only the background remains.
  if (!(ASelected || ADowned) || !GetSkinInfo(info)) return;
  TnbSkinElement* frame =
      ABarItemControl && ABarItemControl->IsShownAsMenuItem() ? info->MainMenuLinkSelected : info->LinkSelected;
  TnbSkinElementState state;
  // Downed but not selected gives esChecked. Selected and downed gives esCheckPressed when drawn
  // down, otherwise esHotCheck. Selected alone gives esPressed when drawn down and not dropped
  // down, otherwise esHot.
  if (!ASelected)
    state = esChecked;
  else if (ADowned)
    state = ADrawDowned ? esCheckPressed : esHotCheck;
  else
    state = ADrawDowned && !ADroppedDown ? esPressed : esHot;
  DrawSkinElement(frame, DC, R, 0, state);
}

void TnbBarSkinPainter::DrawButtonControlArrowBackground(const TnbBarButtonLikeControlDrawParams& ADrawParams,
                                                         TRect& R1, win::HBRUSH ABrush) {
  TnbBarItemControl* control = ADrawParams.BarItemControl();
  const Boolean menu = ADrawParams.PaintType == ptMenu;
  // A running fade takes over the arrow part completely: no inherited background and no frame.
  if (control && ADrawParams.Canvas && control->FadingElementData()) {
    TRect r = R1;
    // Outside menus, the arrow area grows one pixel to the left. The picture spans the whole item
    // width and is anchored at the right edge, so the arrow shows the right end of the same fade
    // the glyph part shows.
    if (!menu) --r.Left;
    const TRect picture{r.Right - control->ItemBounds().Width(), r.Top, r.Right, r.Bottom};
    SkinItDrawFade(control, ADrawParams.Canvas->Handle(), picture, r);
    return;
  }
  inherited::DrawButtonControlArrowBackground(ADrawParams, R1, ABrush);
  // In menus the frame follows selection alone. Elsewhere it is hidden while dropped down and
  // shown when selected or downed.
  const Boolean frame = menu ? ADrawParams.DrawSelected
                             : !ADrawParams.DroppedDown && (ADrawParams.DrawSelected || ADrawParams.Downed);
  TnbSkinInfo* info = nullptr;
  if (!frame || !ADrawParams.Canvas || !GetSkinInfo(info)) return;
  DrawElementClipped(menu ? info->PopupMenuSplitButton2 : info->LinkSelected, ADrawParams.Canvas,
                     GetButtonElementState(ADrawParams), R1);
}

void TnbBarSkinPainter::DrawFadingButton(const TnbBarButtonLikeControlDrawParams& ADrawParams) {
  TnbBarItemControl* control = ADrawParams.BarItemControl();
  if (!control || !ADrawParams.Canvas) return;
  const Boolean split = ADrawParams.SplitDropDown && ADrawParams.IsDropDown;
  TRect r = control->ItemBounds();
  if (split && control->PartCount() > 1) r.Right -= control->Part(1).Width();
  DrawGlyphEdge(control, ADrawParams.Canvas->Handle(), nullptr, false, r, ADrawParams.PaintType,
                !ADrawParams.ViewStructure.Contains(cpIcon), ADrawParams.DrawSelected, ADrawParams.Downed,
                ADrawParams.DrawDowned, ADrawParams.DroppedDown, split);
  if (split) DrawSplitControlArrow(ADrawParams, control->ItemBounds());
}

// --- Edits, combos, spin edits ---------------------------------------------------------------

void TnbBarSkinPainter::ComboControlDrawArrowButton(const TnbBarEditLikeControlDrawParams& ADrawParams, TRect ARect,
                                                    Boolean) {
  if (!ADrawParams.Canvas) return;
  // The edit colour is filled first, so the button area is covered even when FSkinPainter is null.
  SkinItFill(ADrawParams.Canvas->Handle(), ARect, EditGetBkColor(ADrawParams));
  if (FSkinPainter)
    FSkinPainter->DrawEditorButton(ADrawParams.Canvas, ARect, vlbkComboBtn,
                                   SkinItButtonState(ADrawParams, ADrawParams.DroppedDown));
}

void TnbBarSkinPainter::ColorComboDrawCustomButton(const TnbBarColorComboControlDrawParams& ADrawParams, TRect ARect) {
  if (ADrawParams.Canvas && FSkinPainter)
    FSkinPainter->DrawEditorButton(ADrawParams.Canvas, ARect, vlbkEllipsisBtn,
                                   SkinItButtonState(ADrawParams, ADrawParams.IsPressed));
}

void TnbBarSkinPainter::ColorComboDrawCustomButtonAdjacentZone(const TnbBarColorComboControlDrawParams& ADrawParams,
                                                               TRect ARect) {
  if (ADrawParams.Canvas)
    SkinItFill(ADrawParams.Canvas->Handle(), SkinItShrunk(ARect, GetCustomColorButtonIndents(ADrawParams.PaintType)),
               EditGetBkColor(ADrawParams));
}

void TnbBarSkinPainter::CalculateSpinEditParts(const TnbBarSpinEditDrawParams& ADrawParams, TRect* AParts,
                                               Integer APartCount, const TRect& AItemRect) {
  inherited::CalculateSpinEditParts(ADrawParams, AParts, APartCount, AItemRect);
  // The text field ends where the up button begins.
  if (AParts && APartCount > nbSpinUpPart) AParts[nbEditFieldPart].Right = AParts[nbSpinUpPart].Left;
}

void TnbBarSkinPainter::SpinEditControlDrawButton(const TnbBarSpinEditDrawParams& ADrawParams, TRect ARect,
                                                  Integer AButtonIndex) {
  if (!ADrawParams.Canvas || !FSkinPainter) return;
  // The up part index selects the up button, and any other index the down button.
  FSkinPainter->DrawEditorButton(ADrawParams.Canvas, ARect,
                                 AButtonIndex == nbSpinUpPart ? vlbkSpinUpBtn : vlbkSpinDownBtn,
                                 GetSpinEditButtonState(ADrawParams, AButtonIndex));
}

void TnbBarSkinPainter::SpinEditControlDrawButtonsAdjacentZone(const TnbBarSpinEditDrawParams& ADrawParams,
                                                               const TRect& ARect) {
  if (ADrawParams.Canvas)
    SkinItFill(ADrawParams.Canvas->Handle(), SkinItShrunk(ARect, GetSpinEditButtonIndents(ADrawParams.PaintType)),
               EditGetBkColor(ADrawParams));
}

void TnbBarSkinPainter::DropDownListBoxDrawBorder(win::HDC DC, TColor, TRect ARect) {
  // The colour argument is ignored. The brush is created and deleted on each call.
  const TColor color = FSkinPainter ? FSkinPainter->GetContainerBorderColor(false) : clBtnShadow;
  const win::HBRUSH brush = win::CreateSolidBrush(ColorToRGB(color));
  win::FrameRect(DC, &ARect, brush);
  win::DeleteObject(brush);
}

void TnbBarSkinPainter::EditControlDrawBackground(const TnbBarEditLikeControlDrawParams& ADrawParams) {
  TnbBarItemControl* control = ADrawParams.BarItemControl();
  if (!control || !ADrawParams.Canvas) return;
  const win::HDC dc = ADrawParams.Canvas->Handle();
  TRect field{};
  control->GetTextFieldRect(field);
  field = SkinItShrunk(field, EditControlBorderOffsets(ADrawParams.PaintType));
  const Integer saved = win::SaveDC(dc);
  // Excluding the text field paints the item background only around it, leaving the field to the
  // edit's own drawing.
  win::ExcludeClipRect(dc, field.Left, field.Top, field.Right, field.Bottom);
  DrawBackground(control, dc, control->ItemBounds(), nullptr, false);
  win::RestoreDC(dc, saved);
}

void TnbBarSkinPainter::EditControlDrawBorder(const TnbBarEditLikeControlDrawParams& ADrawParams, TRect& ARect) {
  const TRect r = ARect;
  // ARect is always shrunk to the inner rectangle before any early return. Callers get the inner
  // rectangle even when no frame is drawn.
  ARect = SkinItShrunk(ARect, EditControlBorderOffsets(ADrawParams.PaintType));
  if (!ADrawParams.Canvas) return;
  const Boolean menu = ADrawParams.PaintType == ptMenu;
  // A transparent edit shows its frame only while selected outside menus.
  if (ADrawParams.IsTransparent && !(ADrawParams.DrawSelected && !menu)) return;
  (void)r;
  // The frame sits one pixel outside the inner rectangle. Its colour is the highlighted container
  // colour when the item is selected outside menus.
  const TRect frame = SkinItDeflated(ARect, -1);
  const TColor color =
      FSkinPainter ? FSkinPainter->GetContainerBorderColor(ADrawParams.DrawSelected && !menu) : clBtnShadow;
  const win::HBRUSH brush = win::CreateSolidBrush(ColorToRGB(color));
  win::FrameRect(ADrawParams.Canvas->Handle(), &frame, brush);
  win::DeleteObject(brush);
}

void TnbBarSkinPainter::EditControlDrawSelectionFrame(const TnbBarEditLikeControlDrawParams& ADrawParams,
                                                      const TRect& ARect) {
  TnbBarItemControl* control = ADrawParams.BarItemControl();
  TnbSkinInfo* info = nullptr;
  if (!control || !ADrawParams.Canvas || !GetSkinInfo(info)) return;
  const win::HDC dc = ADrawParams.Canvas->Handle();
  TRect field{};
  control->GetTextFieldRect(field);
  field = SkinItShrunk(field, EditControlBorderOffsets(ADrawParams.PaintType));
  // For a transparent, selected edit in a menu, the hole grows one pixel so the frame element does
  // not cover the border line.
  if (ADrawParams.IsTransparent && ADrawParams.DrawSelected && ADrawParams.PaintType == ptMenu)
    field = SkinItDeflated(field, -1);
  const Integer saved = win::SaveDC(dc);
  win::ExcludeClipRect(dc, field.Left, field.Top, field.Right, field.Bottom);
  // The element is drawn hot when enabled and disabled otherwise; there is no separate pressed
  // look.
  DrawSkinElement(info->PopupMenuLinkSelected, dc, ARect, 0, ADrawParams.Enabled ? esHot : esDisabled);
  win::RestoreDC(dc, saved);
}

Integer TnbBarSkinPainter::EditControlCaptionAbsoluteLeftIndent(
    const TnbBarEditLikeControlDrawParams& ADrawParams) const {
  TnbBarItemControl* control = ADrawParams.BarItemControl();
  // In menus, the caption indent is the menu text indent. Elsewhere it is the control's caption
  // margin, and 0 when there is no control.
  if (ADrawParams.PaintType == ptMenu) return SubMenuControlGetItemTextIndent(ADrawParams);
  return control ? control->GetCaptionMargin() : 0;
}

void TnbBarSkinPainter::CustomComboDrawItem(TnbBarCustomCombo* ABarCustomCombo, TCanvas* ACanvas, Integer AIndex,
                                            TRect ARect, TOwnerDrawState AState, Boolean AInteriorIsDrawing) const {
  nbGetSharedFlatPainter()->CustomComboDrawItem(ABarCustomCombo, ACanvas, AIndex, ARect, AState, AInteriorIsDrawing);
}

// --- Progress bars, statics, separators, date navigator ---------------------------------

Integer TnbBarSkinPainter::ProgressControlIndent(const TnbBarItemControlDrawParams& ADrawParams) const {
  TnbBarItemControl* control = ADrawParams.BarItemControl();
  TnbBarSubMenuControl* menu = control ? control->GetSubMenuParent() : nullptr;
  // The content indent applies only to an icon-less progress control inside a submenu. Toolbar
  // progress controls get 0.
  if (menu && !ADrawParams.ViewStructure.Contains(cpIcon)) return SubMenuControlGetControlContentIndent(menu);
  return 0;
}

void TnbBarSkinPainter::ProgressControlDrawBackground(const TnbBarItemControlDrawParams& ADrawParams, TRect& BarR) {
  TnbBarItemControl* control = ADrawParams.BarItemControl();
  if (!control || !ADrawParams.Canvas) return;
  DrawBackground(control, ADrawParams.Canvas->Handle(), BarR, nullptr, false);
  if (!FSkinPainter) return;
  const Boolean vertical = ADrawParams.PaintType == ptVert;
  // The border is drawn first, and BarR then shrinks by the border size so that content is filled
  // only inside it. Without FSkinPainter, BarR keeps only the background and stays unchanged.
  FSkinPainter->DrawProgressBarBorder(ADrawParams.Canvas, BarR, vertical);
  BarR = SkinItShrunk(BarR, FSkinPainter->ProgressBarBorderSize(vertical));
}

void TnbBarSkinPainter::ProgressControlFillContent(const TnbBarItemControlDrawParams& ADrawParams, const TRect& R,
                                                   win::HBRUSH) {
  // The brush argument is ignored, and the chunk comes from the look-and-feel painter in the
  // control's orientation.
  if (ADrawParams.Canvas && FSkinPainter)
    FSkinPainter->DrawProgressBarChunk(ADrawParams.Canvas, R, ADrawParams.PaintType == ptVert);
}

void TnbBarSkinPainter::DrawStaticBackground(const TnbBarStaticLikeControlDrawParams& ADrawParams, TRect ARect) {
  inherited::DrawStaticBackground(ADrawParams, ARect);
  TnbBarItemControl* control = ADrawParams.BarItemControl();
  TnbSkinInfo* info = nullptr;
  // Statics on status bars get the inside of the link border element over the inherited
  // background.
  if (control && ADrawParams.Canvas && SkinItIsStatusBar(control->Parent()) && GetSkinInfo(info))
    DrawElementInside(info->LinkBorderPainter, ADrawParams.Canvas->Handle(), ARect);
}

void TnbBarSkinPainter::DrawStaticBorder(const TnbBarStaticLikeControlDrawParams& ADrawParams, TRect& ARect) {
  TnbBarItemControl* control = ADrawParams.BarItemControl();
  TnbSkinInfo* info = nullptr;
  const TRect& o = ADrawParams.BorderOffsets;
  const Boolean any = o.Left || o.Top || o.Right || o.Bottom;
  // With no border offsets, no skin element, or a parent that is not a status bar, the inherited
  // border is drawn.
  if (!any || !control || !ADrawParams.Canvas || !GetSkinInfo(info) || !info->LinkBorderPainter ||
      !SkinItIsStatusBar(control->Parent())) {
    inherited::DrawStaticBorder(ADrawParams, ARect);
    return;
  }
  const win::HDC dc = ADrawParams.Canvas->Handle();
  const TRect content = SkinItShrunk(ARect, o);
  const Integer saved = win::SaveDC(dc);
  win::ExcludeClipRect(dc, content.Left, content.Top, content.Right, content.Bottom);
  DrawBackground(control, dc, ARect, nullptr, false);
  DrawSkinElement(info->LinkBorderPainter, dc, ARect);
  win::RestoreDC(dc, saved);
  // ARect becomes the area inside the offsets, which the caller then uses for content.
  ARect = content;
}

void TnbBarSkinPainter::DrawSeparatorGlyphAndCaption(const TnbBarSeparatorControlDrawParams& ADrawParams,
                                                     const TRect& ARect) {
  TnbBarItemControl* control = ADrawParams.BarItemControl();
  if (!control || !ADrawParams.Canvas) return;
  const win::HDC dc = ADrawParams.Canvas->Handle();
  DrawBackground(control, dc, ARect, nullptr, false);
  TnbSkinInfo* info = nullptr;
  if (GetSkinInfo(info)) DrawSkinElement(info->ItemSeparator, dc, ARect);
  TRect text = ARect;
  text.Left += SeparatorControlGetIndents(ADrawParams, cpText).Left;
  text.Bottom -= SubMenuGetSeparatorSize();
  // The text area loses one separator height at the bottom. Unless the separator is at the top, it
  // also loses one at the top, so the caption stays clear of the separator lines.
  if (!ADrawParams.IsTop) text.Top += SubMenuGetSeparatorSize();
  // Left alignment is the default; only right and centre justification change it.
  Cardinal alignment = win::DT_LEFT;
  if (ADrawParams.Alignment == taRightJustify) alignment = win::DT_RIGHT;
  if (ADrawParams.Alignment == taCenter) alignment = win::DT_CENTER;
  DrawItemText(control, dc, ADrawParams.Caption, text, alignment, ADrawParams.Enabled, false,
               ADrawParams.PaintType == ptVert, true, false, win::DT_SINGLELINE);
}

void TnbBarSkinPainter::DateNavigatorDrawButton(TnbBarItem*, win::HDC DC, TRect R, const String& ACaption,
                                                Boolean APressed) {
  // The rectangle gets the system window colour first, which stays visible when FSkinPainter is
  // null.
  win::FillRect(DC, &R, nb_painters::SysBrush(win::COLOR_WINDOW));
  if (!FSkinPainter) return;
  TvlPaintCanvas* canvas = vlGetPaintCanvas();
  canvas->BeginPaint(DC);
  // Finally pairs EndPaint with BeginPaint even if the button drawing throws.
  Finally end([&] { canvas->EndPaint(); });
  FSkinPainter->DrawButton(canvas, R, ACaption, APressed ? vlbsPressed : vlbsNormal, true, clDefault, clDefault,
                           false, false);
}

// --- Screen tips and hints ---------------------------------------------------------------

void TnbBarSkinPainter::ScreenTipDrawBackground(TvlCanvas* ACanvas, TRect ARect) {
  TnbSkinInfo* info = nullptr;
  if (ACanvas && GetSkinInfo(info)) DrawSkinElement(info->ScreenTipWindow, ACanvas->Handle(), ARect);
}

void TnbBarSkinPainter::ScreenTipDrawFooterLine(TvlCanvas* ACanvas, const TRect& ARect) {
  TnbSkinInfo* info = nullptr;
  if (ACanvas && GetSkinInfo(info)) DrawSkinElement(info->ScreenTipSeparator, ACanvas->Handle(), ARect);
}

TnbBarHintViewInfo* TnbBarSkinPainter::CreateHintViewInfo(TnbBarManager* ABarManager, const String& AHint,
                                                          const String& AShortCut, TnbBarScreenTip* AScreenTip) {
  // The hint view infos come with the hint windows: the interface's answer.
  return inherited::CreateHintViewInfo(ABarManager, AHint, AShortCut, AScreenTip);
}
