// The skin painter of the status bar (declared in nbStatusBarPainters.h):
// the skin's status-bar, grip and border elements, the standard look where
// the skin lacks them. Its unit's start-up step offers it to the status bars.
#include "lib/bars/statusbar/nbStatusBarPainters.h"
#include "lib/bars/statusbar/nbStatusBarPanelStyles.h"

#include "lib/lookandfeel/nbSkinInfo.h"
#include "lib/lookandfeel/nbSkinsCore.h"
#include "lib/lookandfeel/vlLookAndFeelPainters.h"
#include "platform/classes/ModuleInit.h"
#include "platform/rtl/Finally.h"

TnbStatusBarPainterClass nbStatusBarSkinPainterClass;

namespace {

// The element's content offsets, as left, top, right and bottom widths.
TRect ContentOffsetOf(TnbSkinElement* AElement) { return AElement->ContentOffset()->Rect(); }

// Each edge moves inward by its offset: R (0,0,100,20) with offsets (2,3,2,1) gives (2,3,98,19).
TRect Deflated(const TRect& R, const TRect& AOffsets) {
  return TRect{R.Left + AOffsets.Left, R.Top + AOffsets.Top, R.Right - AOffsets.Right, R.Bottom - AOffsets.Bottom};
}

}  // namespace

CL_IMPLEMENT_CLASS(TnbStatusBarSkinPainter)

Boolean TnbStatusBarSkinPainter::IsSkinUsed(TnbCustomStatusBar* AStatusBar) const {
  // A skin counts as used only when the bar's look-and-feel has a skin painter; a null bar gives
  // false.
  return AStatusBar && AStatusBar->LookAndFeel() && AStatusBar->LookAndFeel()->SkinPainter();
}

Boolean TnbStatusBarSkinPainter::GetSkinInfo(TnbCustomStatusBar* AStatusBar, TnbSkinInfo*& ASkinInfo) const {
  ASkinInfo = nullptr;
  // The skin info is the data the style-painter registry holds for that painter. A missing
  // registry, a missing entry or data of another class gives false with ASkinInfo null.
  if (!IsSkinUsed(AStatusBar) || !vlGetStylePainterRegistry()) return false;
  TObject* data = nullptr;
  if (vlGetStylePainterRegistry()->GetPainterData(AStatusBar->LookAndFeel()->SkinPainter(), data))
    ASkinInfo = dynamic_cast<TnbSkinInfo*>(data);
  return ASkinInfo != nullptr;
}

TRect TnbStatusBarSkinPainter::CalculateElementRect(TnbSkinElement* AElement, const TRect& R) const {
  if (!AElement) return R;
  const TRect offsets = ContentOffsetOf(AElement);
  // R (0,0,200,22) with offsets (4,6,4,2) gives (-4,0,204,24): the top edge is unchanged, and the
  // other edges are pushed out past R.
  return TRect{R.Left - offsets.Left, R.Top, R.Right + offsets.Right, R.Bottom + offsets.Bottom};
}

void TnbStatusBarSkinPainter::DrawClippedElement(TnbSkinElement* AElement, TvlCanvas* ACanvas, const TRect& ARect,
                                                 const TRect& AClipRegion,
                                                 TvlRegionOperation ARegionOperation) const {
  ACanvas->SaveClipRegion();
  // The clip is restored even when drawing raises.
  Finally restore([&] { ACanvas->RestoreClipRegion(); });
  ACanvas->SetClipRegion(New<TvlRegion>(AClipRegion), ARegionOperation);
  AElement->Draw(ACanvas->Handle(), ARect, 0, esNormal);
}

void TnbStatusBarSkinPainter::DrawContainerControl(TnbStatusBarContainerPanelStyle* APanelStyle) const {
  TnbStatusBarContainerControl* control = APanelStyle->Container();
  TnbCustomStatusBar* bar = APanelStyle->StatusBarControl();
  TnbSkinInfo* info = nullptr;
  if (!control || !bar || !GetSkinInfo(bar, info) || !info->FormStatusBar) {
    inherited::DrawContainerControl(APanelStyle);
    return;
  }
  TRect r = bar->ClientBounds();
  // The bar's client area is moved into the control's coordinates so the skin lines up with the
  // bar behind it. For a control at (50,3) the rect starts at (-50,-3).
  r = TRect{r.Left - control->Left(), r.Top - control->Top(), r.Right - control->Left(), r.Bottom - control->Top()};
  DrawClippedElement(info->FormStatusBar, control->Canvas(), CalculateElementRect(info->FormStatusBar, r),
                     control->ClientBounds(), roIntersect);
}

Boolean TnbStatusBarSkinPainter::IsSizeGripAreaExcluded(TnbCustomStatusBar* AStatusBar) const {
  // With a skin, the container also covers the grip area.
  return !IsSkinUsed(AStatusBar);
}

void TnbStatusBarSkinPainter::AdjustTextColor(TnbCustomStatusBar* AStatusBar, TColor& AColor, Boolean Active) const {
  TnbSkinInfo* info = nullptr;
  // Only the default clWindowText is replaced; any other colour set on the font stays.
  if (AColor != clWindowText || !GetSkinInfo(AStatusBar, info)) return;
  if (Active) {
    if (info->FormStatusBar) AColor = info->FormStatusBar->TextColor();
  } else if (info->BarDisabledTextColor) {
    AColor = info->BarDisabledTextColor->Value();
  }
}

void TnbStatusBarSkinPainter::DrawBorder(TnbCustomStatusBar* AStatusBar, TvlCanvas* ACanvas, TRect& R) const {
  TnbSkinInfo* info = nullptr;
  if (!GetSkinInfo(AStatusBar, info) || !info->FormStatusBar) {
    inherited::DrawBorder(AStatusBar, ACanvas, R);
    return;
  }
  TnbSkinElement* element = info->FormStatusBar;
  const TRect bounds = AStatusBar->Bounds();
  DrawClippedElement(element, ACanvas, CalculateElementRect(element, bounds), R, roIntersect);
  const Integer bw = AStatusBar->BorderWidth();
  // At left, right and bottom, R shrinks by 1 plus BorderWidth; at the top it shrinks by the
  // element's top offset plus BorderWidth. With BorderWidth 0 and top offset 3, R (0,0,300,22)
  // becomes (1,3,299,21).
  R = TRect{R.Left + 1 + bw, R.Top + ContentOffsetOf(element).Top + bw, R.Right - 1 - bw, R.Bottom - 1 - bw};
}

void TnbStatusBarSkinPainter::DrawEmptyPanel(TnbCustomStatusBar* AStatusBar, TvlCanvas* ACanvas, TRect R) const {
  TnbSkinInfo* info = nullptr;
  if (!GetSkinInfo(AStatusBar, info) || !info->FormStatusBar) {
    inherited::DrawEmptyPanel(AStatusBar, ACanvas, R);
    return;
  }
  // roSet replaces the clip with R, so the empty panel shows the bar's skin background.
  DrawClippedElement(info->FormStatusBar, ACanvas, CalculateElementRect(info->FormStatusBar, AStatusBar->Bounds()),
                     R, roSet);
}

void TnbStatusBarSkinPainter::DrawPanelBorder(TnbCustomStatusBar* AStatusBar, TnbStatusBarPanelBevel ABevel,
                                              TvlCanvas* ACanvas, TRect& R) const {
  TnbSkinInfo* info = nullptr;
  // Panels without a bevel, and skins without a link border, use the standard border.
  if (ABevel != nbpbNone && GetSkinInfo(AStatusBar, info) && info->LinkBorderPainter) {
    info->LinkBorderPainter->Draw(ACanvas->Handle(), R, 0, esNormal);
    R = Deflated(R, ContentOffsetOf(info->LinkBorderPainter));
    return;
  }
  inherited::DrawPanelBorder(AStatusBar, ABevel, ACanvas, R);
}

void TnbStatusBarSkinPainter::DrawPanelSeparator(TnbCustomStatusBar* AStatusBar, TvlCanvas* ACanvas,
                                                 const TRect& R) const {
  // With a skin, no separator is drawn and no fill is done; the element drawn by DrawBorder shows
  // through.
  if (!IsSkinUsed(AStatusBar)) inherited::DrawPanelSeparator(AStatusBar, ACanvas, R);
}

void TnbStatusBarSkinPainter::FillBackground(TnbCustomStatusBar* AStatusBar, TnbStatusBarPanel* APanel,
                                             TvlCanvas* ACanvas, const TRect& R) const {
  if (!IsSkinUsed(AStatusBar)) inherited::FillBackground(AStatusBar, APanel, ACanvas, R);
}

void TnbStatusBarSkinPainter::DrawSizeGrip(TnbCustomStatusBar* AStatusBar, TvlCanvas* ACanvas, TRect R,
                                           Boolean AOverlapped) const {
  TnbSkinInfo* info = nullptr;
  if (!GetSkinInfo(AStatusBar, info) || !info->FormStatusBar || !info->SizeGrip) {
    // The fallback is the base painter's classic grip.
    TnbStatusBarPainter::DrawSizeGrip(AStatusBar, ACanvas, R, AOverlapped);
    return;
  }
  // The grip sits in the bottom-right corner of the content area. R (280,0,300,22) with offsets
  // (0,2,1,1) and a 12x12 grip gives (287,9,299,21).
  const TRect content = Deflated(R, ContentOffsetOf(info->FormStatusBar));
  const TSize size = info->SizeGrip->Size();
  info->SizeGrip->Draw(ACanvas->Handle(),
                       TRect{content.Right - size.cx, content.Bottom - size.cy, content.Right, content.Bottom}, 0,
                       esNormal);
}

namespace {

// From here until Shutdown runs, status bars can pick up the skin painter class.
void Startup() { nbStatusBarSkinPainterClass = ClassOf<TnbStatusBarSkinPainter>(); }

void Shutdown() { nbStatusBarSkinPainterClass = TnbStatusBarPainterClass(); }

}  // namespace

CL_UNIT_STEPS(nbStatusBarSkinPainter, &Startup, &Shutdown);
