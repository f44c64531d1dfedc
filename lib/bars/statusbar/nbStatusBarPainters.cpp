/*
 * Paints the status bar's frame, panels, separators and size grip. The base painter lays out the
 * drawing steps: DrawBorder draws the frame and shrinks the rectangle in place, and DrawPanel
 * picks the empty, hidden, custom-handler or style path. Standard, Flat, Office11 and XP painters
 * override only the border, separator, background and grip hooks. Themed parts are sized and drawn
 * through the status theme handle. The classic grip is composed once into a module-wide off-screen
 * cache that is freed at unit shutdown.
 */
#include "lib/bars/statusbar/nbStatusBarPainters.h"
#include "lib/bars/statusbar/nbStatusBarPanelStyles.h"

#include <algorithm>

#include "lib/bars/core/nbBarUtils.h"
#include "lib/foundation/nbUxTheme.h"
#include "lib/lookandfeel/nbOffice11.h"
#include "lib/lookandfeel/nbThemeManager.h"
#include "platform/classes/ModuleInit.h"
#include "platform/win/Gdi.h"

namespace {

// The parts of the status theme.
constexpr int StatusBackgroundPart = 0;
// The theme state passed to every themed size and draw call.
constexpr int ThemeStateNormal = 0;

// Returns the part's true size measured on a screen DC. Gives an empty size when there is no theme
// handle or the call does not return S_OK.
TSize ThemedStatusPartSize(int APart) {
  win::SIZE size{};
  const win::HTHEME theme = nbGetThemeHandle(totStatus);
  if (!theme) return TSize();
  // The screen DC is released before returning on both result paths.
  const win::HDC dc = win::GetDC(nullptr);
  const HRESULT result = ::GetThemePartSize(theme, dc, APart, ThemeStateNormal, nullptr, win::TS_TRUE, &size);
  win::ReleaseDC(nullptr, dc);
  return result == S_OK ? TSize{size.cx, size.cy} : TSize();
}

void DrawThemedStatusPart(win::HDC DC, int APart, const TRect& R) {
  // Draws nothing when theming gives no handle.
  if (const win::HTHEME theme = nbGetThemeHandle(totStatus))
    ::DrawThemeBackground(theme, DC, APart, ThemeStateNormal, &R, nullptr);
}

// The classic grip on one colour, composed once (its masking takes three
// off-screen pictures and five raster operations) and copied from then on;
// made again when the size, the colour or the system colours change.
struct TGripCache {
  // A memory DC with Bitmap selected into it; OldBitmap is what was selected before, restored
  // before deletion.
  win::HDC DC{};
  win::HBITMAP Bitmap{};
  win::HGDIOBJ OldBitmap{};
  TSize Size{};
  // RGB values of the fill colour and the three button colours: the cache key together with Size.
  Integer Colors[4]{};
};
// One cache shared by every painter and bar in the module.
TGripCache GripCache;

void FreeGripCache() {
  if (GripCache.DC) {
    // The bitmap is deselected before it is deleted, since GDI does not delete an object still
    // selected into a DC.
    win::SelectObject(GripCache.DC, GripCache.OldBitmap);
    win::DeleteObject(GripCache.Bitmap);
    win::DeleteDC(GripCache.DC);
  }
  // Reset to empty, so the next draw rebuilds the cache.
  GripCache = TGripCache();
}

void DrawClassicGripOn(win::HDC DC, const TRect& G, TColor AColor) {
  const TSize size{G.Right - G.Left, G.Bottom - G.Top};
  // An empty or inverted grip rectangle draws nothing and leaves the cache untouched.
  if (size.cx <= 0 || size.cy <= 0) return;
  // The button colours are part of the key, so a system colour change also triggers a rebuild.
  const Integer colors[4] = {ColorToRGB(AColor), ColorToRGB(clBtnFace), ColorToRGB(clBtnShadow),
                             ColorToRGB(clBtnHighlight)};
  // Example: a cached 16x16 grip followed by an 18x18 request rebuilds; the same size and colours
  // only copy.
  if (!GripCache.DC || GripCache.Size.cx != size.cx || GripCache.Size.cy != size.cy ||
      !std::equal(colors, colors + 4, GripCache.Colors)) {
    FreeGripCache();
    const win::HDC screen = win::GetDC(nullptr);
    GripCache.DC = win::CreateCompatibleDC(screen);
    // The bitmap is made compatible with the screen, not with the target DC.
    GripCache.Bitmap = win::CreateCompatibleBitmap(screen, size.cx, size.cy);
    win::ReleaseDC(nullptr, screen);
    GripCache.OldBitmap = win::SelectObject(GripCache.DC, GripCache.Bitmap);
    GripCache.Size = size;
    std::copy(colors, colors + 4, GripCache.Colors);
    const TRect local{0, 0, size.cx, size.cy};
    // The area is filled with the requested colour first; the grip is then drawn on top.
    const win::HBRUSH brush = win::CreateSolidBrush(win::COLORREF(colors[0]));
    win::FillRect(GripCache.DC, &local, brush);
    win::DeleteObject(brush);
    nbDrawClassicSizeGrip(GripCache.DC, local);
  }
  // The whole cached picture is copied to G's top-left corner.
  win::BitBlt(DC, G.Left, G.Top, size.cx, size.cy, GripCache.DC, 0, 0, win::SRCCOPY);
}

// G of the grip steps: the grip area in the bottom-right corner of R.
TRect GripRect(const TRect& R, const TSize& AGripArea) {
  // Example: R {0,0,200,20} with a 16x16 area gives {184,4,200,20}.
  return TRect{R.Right - AGripArea.cx, R.Bottom - AGripArea.cy, R.Right, R.Bottom};
}

}  // namespace

// --- TnbStatusBarPainter -------------------------------------------------------------------

CL_IMPLEMENT_CLASS(TnbStatusBarPainter)

void TnbStatusBarPainter::DrawContainerControl(TnbStatusBarContainerPanelStyle* APanelStyle) const {
  TnbStatusBarContainerControl* control = APanelStyle->Container();
  TnbCustomStatusBar* bar = APanelStyle->StatusBarControl();
  if (!control || !bar) return;
  TRect r = bar->ClientBounds();
  // Shifts the bar's client bounds into the container control's coordinates. Example: a control at
  // (100,4) in bar bounds {0,0,300,24} gets {-100,-4,200,20}, so the border lines up with the bar
  // around it.
  r = TRect{r.Left - control->Left(), r.Top - control->Top(), r.Right - control->Left(), r.Bottom - control->Top()};
  DrawBorder(bar, control->Canvas(), r);
  // The background uses the panel that owns the style, so a style colour applies.
  FillBackground(bar, APanelStyle->Owner(), control->Canvas(), control->ClientBounds());
}

TRect TnbStatusBarPainter::BorderSizes(TnbCustomStatusBar* AStatusBar) const {
  // A null bar counts as zero border width; the top side also includes the top border.
  const Integer bw = AStatusBar ? AStatusBar->BorderWidth() : 0;
  return TRect{bw, TopBorderSize() + bw, bw, bw};
}

void TnbStatusBarPainter::DrawBorder(TnbCustomStatusBar* AStatusBar, TvlCanvas* ACanvas, TRect& R) const {
  // The top strip is drawn and removed first, then a band of BorderWidth from each side. On return
  // R is the inner area. Example: {0,0,300,24}, top 2, width 1 give {1,3,299,23}.
  DrawTopBorder(AStatusBar, ACanvas, TRect{R.Left, R.Top, R.Right, R.Top + TopBorderSize()});
  R.Top += TopBorderSize();
  const Integer bw = AStatusBar->BorderWidth();
  // With no border width only the top strip is removed.
  if (bw <= 0) return;
  const TColor color = AStatusBar->Color();
  ACanvas->FillRect(TRect{R.Left, R.Top, R.Right, R.Top + bw}, color);
  R.Top += bw;
  ACanvas->FillRect(TRect{R.Left, R.Bottom - bw, R.Right, R.Bottom}, color);
  R.Bottom -= bw;
  ACanvas->FillRect(TRect{R.Left, R.Top, R.Left + bw, R.Bottom}, color);
  R.Left += bw;
  ACanvas->FillRect(TRect{R.Right - bw, R.Top, R.Right, R.Bottom}, color);
  R.Right -= bw;
}

void TnbStatusBarPainter::DrawEmptyPanel(TnbCustomStatusBar* AStatusBar, TvlCanvas* ACanvas, TRect R) const {
  // A lowered frame, then the bar colour, since no panel is passed.
  DrawPanelBorder(AStatusBar, nbpbLowered, ACanvas, R);
  FillBackground(AStatusBar, nullptr, ACanvas, R);
}

void TnbStatusBarPainter::DrawPanel(TnbCustomStatusBar* AStatusBar, TnbStatusBarPanel* APanel, TvlCanvas* ACanvas,
                                    TRect R) const {
  if (!APanel) {
    DrawEmptyPanel(AStatusBar, ACanvas, R);
    return;
  }
  // A hidden panel gets background only, with no border.
  if (!APanel->Visible()) {
    FillBackground(AStatusBar, nullptr, ACanvas, R);
    return;
  }
  TnbStatusBarPanelStyle* style = APanel->PanelStyle();
  // The grip area is adjusted for only when the painter does not exclude it itself.
  if (style && !IsSizeGripAreaExcluded(AStatusBar)) style->AdjustRectForSizeGrip(R);
  // The bevel may come back as none; see GetPanelBevel.
  DrawPanelBorder(AStatusBar, GetPanelBevel(APanel), ACanvas, R);
  if (Assigned(APanel->OnDrawPanel())) {
    Boolean done = false;
    const Integer id = APanel->ID();
    APanel->OnDrawPanel()(APanel, ACanvas, R, done);
    // The handler may have freed the bar (its paint holds it) or the panel,
    // or changed the panel's style: nothing more of what went, the style
    // read again.
    if (done || nbFreedInDispatch(AStatusBar) || AStatusBar->Panels()->FindItemID(id) != APanel) return;
    style = APanel->PanelStyle();
  }
  // The style draws its content given this painter's class. Without a style only the panel
  // background is filled.
  if (style)
    style->DrawContent(ACanvas, R, TnbStatusBarPainterClass(ClassType()));
  else
    FillBackground(AStatusBar, APanel, ACanvas, R);
}

void TnbStatusBarPainter::DrawSizeGrip(TnbCustomStatusBar* AStatusBar, TvlCanvas* ACanvas, TRect R,
                                       Boolean AOverlapped) const {
  // Everything is inset by one pixel before the grip area is placed in the corner.
  R = TRect{R.Left + 1, R.Top + 1, R.Right - 1, R.Bottom - 1};
  const TRect grip = GripRect(R, GripAreaSize());
  TRect fill = grip;
  // When overlapped, the fill and the excluded area reach one column further right.
  if (AOverlapped) ++fill.Right;
  const TColor color = AStatusBar->Color();
  ACanvas->FillRect(fill, color);
  DrawClassicGripOn(ACanvas->Handle(), grip, color);
  const TSize gs = GripSize();
  // One-pixel strips below and to the right of the inset area are painted in the bar colour too.
  const TRect below{R.Right - gs.cx, R.Bottom, R.Right + 1, R.Bottom + 1};
  const TRect right{R.Right, R.Bottom - gs.cy, R.Right + 1, R.Bottom};
  ACanvas->FillRect(below, color);
  ACanvas->FillRect(right, color);
  // All three areas are removed from the clip, so later drawing cannot paint over the grip.
  ACanvas->ExcludeClipRect(fill);
  ACanvas->ExcludeClipRect(below);
  ACanvas->ExcludeClipRect(right);
}

void TnbStatusBarPainter::DrawTopBorder(TnbCustomStatusBar* AStatusBar, TvlCanvas* ACanvas, const TRect& R) const {
  ACanvas->FillRect(R, AStatusBar->Color());
}

TnbStatusBarPanelBevel TnbStatusBarPainter::GetPanelBevel(TnbStatusBarPanel* APanel) const {
  if (!APanel) return nbpbLowered;
  // A style with its own borders suppresses the panel bevel; the keyboard-state style does this
  // when it is not in full-rect mode.
  if (APanel->PanelStyle() && APanel->PanelStyle()->HasOwnBorders()) return nbpbNone;
  return APanel->Bevel();
}

TColor TnbStatusBarPainter::GetPanelColor(TnbCustomStatusBar* AStatusBar, TnbStatusBarPanel* APanel) const {
  // A panel's style colour wins over the bar colour.
  if (APanel && APanel->PanelStyle()) return APanel->PanelStyle()->Color();
  return AStatusBar->Color();
}

// --- TnbStatusBarStandardPainter -----------------------------------------------------------

CL_IMPLEMENT_CLASS(TnbStatusBarStandardPainter)

void TnbStatusBarStandardPainter::DrawPanelBorder(TnbCustomStatusBar*, TnbStatusBarPanelBevel ABevel,
                                                  TvlCanvas* ACanvas, TRect& R) const {
  if (ABevel == nbpbNone) return;
  // Lowered uses a sunken outer edge; any other bevel uses a raised inner one. BF_ADJUST shrinks R
  // by the edge width.
  const win::UINT edge = ABevel == nbpbLowered ? win::BDR_SUNKENOUTER : win::BDR_RAISEDINNER;
  win::DrawEdge(ACanvas->Handle(), &R, edge, win::BF_RECT | win::BF_ADJUST);
}

void TnbStatusBarStandardPainter::DrawPanelSeparator(TnbCustomStatusBar* AStatusBar, TvlCanvas* ACanvas,
                                                     const TRect& R) const {
  ACanvas->FillRect(R, AStatusBar->Color());
}

void TnbStatusBarStandardPainter::FillBackground(TnbCustomStatusBar* AStatusBar, TnbStatusBarPanel* APanel,
                                                 TvlCanvas* ACanvas, const TRect& R) const {
  ACanvas->FillRect(R, GetPanelColor(AStatusBar, APanel));
}

// --- TnbStatusBarFlatPainter ---------------------------------------------------------------

CL_IMPLEMENT_CLASS(TnbStatusBarFlatPainter)

void TnbStatusBarFlatPainter::DrawPanelBorder(TnbCustomStatusBar*, TnbStatusBarPanelBevel ABevel,
                                              TvlCanvas* ACanvas, TRect& R) const {
  if (ABevel == nbpbNone) return;
  // A one-pixel frame; R then moves one pixel in on each side.
  ACanvas->FrameRect(R, clBtnShadow);
  R = TRect{R.Left + 1, R.Top + 1, R.Right - 1, R.Bottom - 1};
}

// --- TnbStatusBarOffice11Painter -----------------------------------------------------------

CL_IMPLEMENT_CLASS(TnbStatusBarOffice11Painter)

TRect TnbStatusBarOffice11Painter::BorderSizes(TnbCustomStatusBar*) const { return TRect{1, 1, 1, 1}; }

// A gradient over the whole of R, then a one-pixel inset, matching this painter's border sizes of
// 1.
void TnbStatusBarOffice11Painter::DrawBorder(TnbCustomStatusBar*, TvlCanvas* ACanvas, TRect& R) const {
  nbFillOffice11GradientRect(ACanvas->Handle(), R, nbOffice11BackgroundColor1, false, nbOffice11BackgroundColor2);
  R = TRect{R.Left + 1, R.Top + 1, R.Right - 1, R.Bottom - 1};
}

void TnbStatusBarOffice11Painter::DrawPanelBorder(TnbCustomStatusBar*, TnbStatusBarPanelBevel ABevel,
                                                  TvlCanvas* ACanvas, TRect& R) const {
  if (ABevel == nbpbNone) return;
  // The frame colour is a blend of the second background colour with black.
  ACanvas->FrameRect(R, nbBlendColors(nbOffice11BackgroundColor2, clBlack, 90));
  R = TRect{R.Left + 1, R.Top + 1, R.Right - 1, R.Bottom - 1};
}

void TnbStatusBarOffice11Painter::DrawSizeGrip(TnbCustomStatusBar*, TvlCanvas* ACanvas, TRect R,
                                               Boolean AOverlapped) const {
  // Only a vertical inset is applied. The last grip column is left clipped-in unless the grip is
  // overlapped.
  R.Top += 1;
  R.Bottom -= 1;
  const TRect grip = GripRect(R, GripAreaSize());
  TRect excluded = grip;
  if (!AOverlapped) --excluded.Right;
  nbDrawOffice11SizeGripDots(ACanvas->Handle(), grip);
  ACanvas->ExcludeClipRect(excluded);
}

// --- TnbStatusBarXPPainter -----------------------------------------------------------------

CL_IMPLEMENT_CLASS(TnbStatusBarXPPainter)

TRect TnbStatusBarXPPainter::BorderSizes(TnbCustomStatusBar*) const { return TRect{0, TopBorderSize(), 0, 0}; }

// Both sizes are empty or zero when the status theme cannot be used.
TSize TnbStatusBarXPPainter::GripAreaSize() const { return ThemedStatusPartSize(win::SP_GRIPPER); }

Integer TnbStatusBarXPPainter::SeparatorSize() const { return ThemedStatusPartSize(win::SP_PANE).cx; }

void TnbStatusBarXPPainter::DrawBorder(TnbCustomStatusBar*, TvlCanvas* ACanvas, TRect& R) const {
  // The theme background covers all of R; only the top border is removed, since the other sides
  // are zero.
  DrawThemedStatusPart(ACanvas->Handle(), StatusBackgroundPart, R);
  R.Top += TopBorderSize();
}

void TnbStatusBarXPPainter::DrawPanelSeparator(TnbCustomStatusBar*, TvlCanvas* ACanvas, const TRect& R) const {
  DrawThemedStatusPart(ACanvas->Handle(), win::SP_PANE, R);
}

void TnbStatusBarXPPainter::DrawSizeGrip(TnbCustomStatusBar*, TvlCanvas* ACanvas, TRect R,
                                         Boolean AOverlapped) const {
  // Only a horizontal inset is applied here.
  R.Left += 1;
  R.Right -= 1;
  const TRect grip = GripRect(R, GripAreaSize());
  TRect excluded = grip;
  if (AOverlapped) ++excluded.Right;
  DrawThemedStatusPart(ACanvas->Handle(), win::SP_GRIPPER, grip);
  ACanvas->ExcludeClipRect(excluded);
}

namespace {

// Releases the shared grip cache's GDI objects.
void Shutdown() { FreeGripCache(); }

}  // namespace

// Registers a shutdown step only; there is no startup step.
CL_UNIT_STEPS(nbStatusBarPainters, nullptr, &Shutdown);
