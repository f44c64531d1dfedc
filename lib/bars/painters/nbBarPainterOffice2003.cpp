// The Office 2003 bar painter, bars and docks: the dock's gradient kept in
// the dock's own bitmap, the toolbar face gradient, the rounded outline of a
// bordered toolbar drawn pixel by pixel with its blended corners, the
// gradient mark with its customize arrow and chevrons, grip dots, separators,
// floating borders and captions, and the metrics and brushes of the look.
#include <algorithm>

#include "lib/bars/controls/nbBarItemControls.h"
#include "lib/bars/core/nbBarUtils.h"
#include "lib/bars/docks/nbDockControls.h"
#include "lib/bars/manager/nbBarManager.h"
#include "lib/bars/manager/nbBars.h"
#include "lib/bars/painters/nbBarPainterOffice2003Colors.h"
#include "lib/bars/painters/nbBarPainters.h"
#include "lib/bars/painters/nbBarPaintersInternal.h"
#include "lib/bars/windows/nbBarControls.h"
#include "lib/foundation/vlGraphics.h"
#include "lib/lookandfeel/nbOffice11.h"
#include "platform/vcl/Graphics.h"
#include "platform/win/Gdi.h"
#include "platform/win/Windows.h"

namespace {

TRect O11Deflated(const TRect& R, Integer D) { return TRect{R.Left + D, R.Top + D, R.Right - D, R.Bottom - D}; }

void O11Fill(win::HDC DC, const TRect& R, win::HBRUSH ABrush) {
  if (ABrush && !nb_painters::IsEmptyRect(R)) win::FillRect(DC, &R, ABrush);
}

void O11Frame(win::HDC DC, const TRect& R, win::HBRUSH ABrush) {
  if (ABrush && !nb_painters::IsEmptyRect(R)) win::FrameRect(DC, &R, ABrush);
}

TColor O11Half(TColor A, TColor B) { return nbBlendColors(A, B, 50); }

Boolean O11HasBitmap(TBitmap* ABitmap) { return ABitmap && !ABitmap->Empty(); }

Boolean O11IsMainMenu(TnbBarControl* ABarControl) {
  return ABarControl && ABarControl->Bar() && ABarControl->Bar()->IsMainMenu();
}

Boolean O11IsBorderless(TnbBarControl* ABarControl) {
  return ABarControl && ABarControl->Bar() && ABarControl->Bar()->BorderStyle() == bbsNone;
}

Boolean O11IsVerticalDock(TnbBarDockingStyle AStyle) { return AStyle == dsLeft || AStyle == dsRight; }

// The dock's colours at both ends of its gradient.
void O11DockColors(TnbBarDockingStyle ASide, TColor& AColor1, TColor& AColor2) {
  // A left dock takes the first colour at both ends and a right dock takes the second, so side
  // docks are filled flat. Top and bottom docks keep the full two-colour gradient.
  AColor1 = nbOffice11DockColor1();
  AColor2 = nbOffice11DockColor2();
  if (ASide == dsLeft) AColor2 = AColor1;
  if (ASide == dsRight) AColor1 = AColor2;
}

// A pixel range, both ends included.
TRect O11Span(Integer X1, Integer Y1, Integer X2, Integer Y2) { return TRect{X1, Y1, X2 + 1, Y2 + 1}; }

// The outline of a bordered docked toolbar, drawn pixel by pixel.
class TOffice11Outline {
 public:
  // Gathers, once per draw, what both drawing paths need: orientation, the dock's side and width
  // for DK, the face rect for FC, and the mark's state and size.
  TOffice11Outline(TnbBarOffice11Painter* APainter, TnbBarControl* ABarControl, win::HDC DC, const TRect& R,
                   win::HBRUSH AToolbarBrush)
      : FPainter(APainter), FBar(ABarControl), FDC(DC), FToolbarBrush(AToolbarBrush), FR(R) {
    FVertical = O11IsVerticalDock(ABarControl->DockingStyle());
    TnbDockControl* dock = ABarControl->DockControl();
    // Without a dock control, the bar's own docking style and width are used for the dock-colour
    // sampling.
    FDockSide = dock ? dock->DockingStyle() : ABarControl->DockingStyle();
    FDockWidth = dock ? dock->ClientWidth() : ABarControl->Width();
    const Integer w = ABarControl->Width(), h = ABarControl->Height();
    // The face is in bar-client coordinates, one pixel in from both long edges. Example: a
    // horizontal bar of height 24 has face rows 1..22, TRect{0, 1, w, 23}.
    FFace = FVertical ? TRect{1, 0, w - 1, h} : TRect{0, 1, w, h - 1};
    FState = ABarControl->MarkState();
    FMarkSize = ABarControl->GetMarkSize();
    // FMark is the mark width only while the mark is visible and 0 otherwise. Both drawing paths
    // test m == 0 to choose the plain rounded end over the mark end.
    FMark = ABarControl->IsMarkVisible() ? FMarkSize : 0;
  }

  void Draw() {
    if (FVertical)
      DrawVertical();
    else
      DrawHorizontal();
  }

 private:
  // Repaints a run with the parent dock's background. This makes those pixels look cut out of the
  // bar's rectangle, which is how the corners appear rounded.
  void Dock(const TRect& R) {
    if (!nb_painters::IsEmptyRect(R)) FPainter->BarFillParentBackground(FBar, FDC, R, R, FToolbarBrush, clNone);
  }
  // Source and destination are the same rect, so BarDrawDockedBackground shifts nothing and the
  // run gets exactly the face gradient colour of that position.
  void Face(const TRect& R) {
    if (!nb_painters::IsEmptyRect(R)) FPainter->BarDrawDockedBackground(FBar, FDC, R, R, FToolbarBrush, clNone);
  }
  void Px(Integer X, Integer Y, TColor AColor) { win::SetPixel(FDC, X, Y, ColorToRGB(AColor)); }
  void Edge(const TRect& R) { nbSolidFillRect(FDC, R, nbOffice11BarEdgeColor()); }
  // Gives the dock colour behind column X of the bar. It samples a one-row gradient as wide as the
  // dock at the bar's Left plus X, so Left 100 and X 3 reads dock column 103. The blended corners
  // therefore follow the dock gradient at the bar's place.
  TColor DK(Integer X) {
    TColor c1, c2;
    O11DockColors(FDockSide, c1, c2);
    return nbGradientColorAt(TRect{0, 0, FDockWidth, 1}, FBar->Left() + X, c1, true, c2);
  }
  // N is an offset across the bar's thickness: a row for a horizontal bar, a column for a vertical
  // one.
  TColor FC(Integer N) {
    return nbGradientColorAt(FFace, N, nbOffice11BarFaceColor1(), FVertical, nbOffice11BarFaceColor2());
  }
  // The mark gradient over AGradient, painted only on the pixel runs given.
  void MarkGradient(const TRect& AGradient, std::initializer_list<TRect> ARuns) {
    // Saves the DC's current clip region. GetClipRgn returns 1 only when one exists, and that
    // result decides below whether to restore it or clear clipping.
    const win::HRGN saved = win::CreateRectRgn(0, 0, 0, 0);
    const Boolean hadClip = win::GetClipRgn(FDC, saved) == 1;
    const win::HRGN runs = win::CreateRectRgn(0, 0, 0, 0);
    // Builds the union of the runs; empty runs are skipped.
    for (const TRect& r : ARuns) {
      if (nb_painters::IsEmptyRect(r)) continue;
      const win::HRGN one = win::CreateRectRgn(r.Left, r.Top, r.Right, r.Bottom);
      win::CombineRgn(runs, runs, one, win::RGN_OR);
      win::DeleteObject(one);
    }
    // The whole AGradient is filled through the combined clip. Each run therefore gets the colour
    // it would have in one full fill, not a gradient of its own.
    win::ExtSelectClipRgn(FDC, runs, win::RGN_AND);
    nbFillOffice11GradientRect(FDC, AGradient, nbOffice11MarkFaceColors1(FState), FVertical,
                               nbOffice11MarkFaceColors2(FState));
    // A null region removes clipping, which matches the case where the DC had no clip region
    // before.
    win::SelectClipRgn(FDC, hadClip ? saved : nullptr);
    win::DeleteObject(runs);
    win::DeleteObject(saved);
  }

  void DrawHorizontal() {
    // W and H are the right and bottom coordinates, not sizes. L is two pixels in and T one pixel
    // in, because the two leftmost columns and the top row belong to the dock. Example: R
    // {0,0,100,24} with a 12-pixel mark gives a top face row of x 4..85, with the mark starting at
    // x 87.
    const Integer L0 = FR.Left, T0 = FR.Top, W = FR.Right, H = FR.Bottom;
    const Integer L = L0 + 2, T = T0 + 1, M = FMarkSize, m = FMark;
    const TColor EC = nbOffice11BarEdgeCornerColor(), MC = nbOffice11MarkCornerColors(FState),
                 MF2 = nbOffice11MarkFaceColors2(FState);
    Dock(O11Span(L0, T0, L0 + 1, H - 1));
    Dock(O11Span(L, T0, W - 1, T0));
    // These two single pixels cut the bottom-left corner diagonally.
    Dock(O11Span(L, H - 2, L, H - 2));
    Dock(O11Span(L + 1, H - 1, L + 1, H - 1));
    Face(O11Span(L, T + 2, L, H - 4));
    // The bottom-left corner gets the edge-corner colour, and the pixels beside it get a half
    // blend with the dock. The two top-left pixels blend dock with face.
    Px(L + 1, H - 3, EC);
    Px(L, H - 3, O11Half(DK(L), EC));
    Px(L + 1, H - 2, O11Half(DK(L), EC));
    Px(L, T + 1, O11Half(DK(L), FC(T + 1)));
    Px(L + 1, T, O11Half(DK(L), FC(T + 1)));
    Face(O11Span(L + 2, T, W - 3 - m, T));
    // With no mark, the right end is rounded like the left, using dock/face blends at the top and
    // face columns down the side.
    if (m == 0) {
      Px(W - 2, T, O11Half(DK(W), FC(T + 1)));
      Px(W - 1, T + 1, O11Half(DK(W), FC(T + 1)));
      Face(O11Span(W - 2, T + 1, W - 2, H - 3));
      Face(O11Span(W - 1, T + 2, W - 1, H - 2));
    } else {
      // The mark's top corners get the mark corner colour, softened towards the face and the dock
      // by half blends.
      Px(W - M - 1, T, MC);
      Px(W - 2, T + 1, MC);
      Px(W - M - 2, T, O11Half(MC, FC(T + 1)));
      Px(W - 2, T, O11Half(MC, DK(W)));
      Px(W - 1, T + 1, O11Half(MC, DK(W)));
      // The runs are the mark's top row, its two right columns, and its last two rows. They leave
      // out every corner pixel set by Px just before, so those pixels stay blended.
      MarkGradient(O11Span(W - M - 1, T, W - 1, H - 1),
                   {O11Span(W - M, T, W - 3, T), O11Span(W - 2, T + 2, W - 1, H - 3), O11Span(W - M, H - 2, W - 2, H - 2),
                    O11Span(W - M - 1, H - 1, W - 3, H - 1)});
      // These bottom-right pixels are drawn after the gradient and blend the mark's end colour
      // with the dock.
      Px(W - 1, H - 2, O11Half(MF2, DK(W)));
      Px(W - 2, H - 1, O11Half(MF2, DK(W)));
    }
    // The bottom face row stops before the mark. The edge line below it ends one pixel earlier
    // where a mark is present, so the edge-corner pixel sits between face and mark.
    Face(O11Span(L + 2, H - 2, W - 3 - m, H - 2));
    if (m == 0) {
      Px(W - 2, H - 1, O11Half(EC, DK(W)));
      Px(W - 1, H - 2, O11Half(EC, DK(W)));
      Px(W - 2, H - 2, EC);
      Edge(O11Span(L + 2, H - 1, W - 3, H - 1));
    } else {
      Px(W - M - 2, H - 1, O11Half(MF2, EC));
      Px(W - M - 1, H - 2, O11Half(MF2, EC));
      Px(W - M - 2, H - 2, EC);
      Edge(O11Span(L + 2, H - 1, W - M - 3, H - 1));
    }
    // The four outermost corner pixels go back to the dock last, overriding anything drawn there.
    for (const TPoint& p : {TPoint{L, T}, TPoint{W - 1, T}, TPoint{L, H - 1}, TPoint{W - 1, H - 1}})
      Dock(O11Span(p.X, p.Y, p.X, p.Y));
  }

  void DrawVertical() {
    const Integer L0 = FR.Left, T0 = FR.Top, W = FR.Right, H = FR.Bottom;
    // Same scheme as the horizontal path with the axes swapped: the top two rows and left column
    // are dock, L is one in, T is two in, and the mark sits at the bottom. DK still samples along
    // X, because side docks are flat anyway.
    const Integer L = L0 + 1, T = T0 + 2, M = FMarkSize, m = FMark;
    const TColor EC = nbOffice11BarEdgeCornerColor(), MC = nbOffice11MarkCornerColors(FState),
                 MF2 = nbOffice11MarkFaceColors2(FState);
    Dock(O11Span(L0, T0, W - 1, T0 + 1));
    Dock(O11Span(L0, T, L0, H - 1));
    // The left face column stops m pixels short of the bottom, leaving the mark room.
    Face(O11Span(L, T + 2, L, H - 3 - m));
    Face(O11Span(L + 2, T, W - 3, T));
    Px(W - 2, T + 1, EC);
    Px(W - 2, T, O11Half(DK(L), EC));
    Px(W - 1, T + 1, O11Half(DK(L), EC));
    Px(L, T + 1, O11Half(DK(L), FC(L)));
    Px(L + 1, T, O11Half(DK(L), FC(L)));
    if (m == 0) {
      Px(L, H - 2, O11Half(DK(L), FC(L + 1)));
      Px(L + 1, H - 1, O11Half(DK(L), FC(L + 1)));
    } else {
      // With a mark, its top-left corner blends the mark corner colour with the face, and its
      // bottom-left corner blends it with the dock.
      Px(L, H - M - 2, O11Half(MC, FC(L + 1)));
      Px(L, H - M - 1, MC);
      Px(L + 1, H - 2, MC);
      Px(L, H - 2, O11Half(MC, DK(L)));
      Px(L + 1, H - 1, O11Half(MC, DK(L)));
    }
    Face(O11Span(W - 2, T + 2, W - 2, H - 3 - m));
    if (m == 0) {
      Face(O11Span(L + 2, H - 1, W - 2, H - 1));
    } else {
      // As in the horizontal path, only the mark's outline runs receive the gradient, and the
      // corner pixels set by Px are left alone.
      MarkGradient(O11Span(L, H - M - 1, W - 1, H - 1),
                   {O11Span(L, H - M, L, H - 3), O11Span(L + 2, H - 2, W - 3, H - 1), O11Span(W - 2, H - M, W - 2, H - 2),
                    O11Span(W - 1, H - M - 1, W - 1, H - 3)});
      Px(W - 1, H - 2, O11Half(MF2, DK(W)));
      Px(W - 2, H - 1, O11Half(MF2, DK(W)));
    }
    if (m == 0) {
      Face(O11Span(L + 1, H - 2, W - 3, H - 2));
      Px(W - 2, H - 1, O11Half(EC, DK(W)));
      Px(W - 1, H - 2, O11Half(EC, DK(W)));
      Px(W - 2, H - 2, EC);
      Edge(O11Span(W - 1, T + 2, W - 1, H - 3));
    } else {
      // The pixels where the right edge meets the mark blend the mark's end colour with the edge
      // corner. The right edge line is shortened by the mark to stay clear of them.
      Px(W - 2, H - M - 1, O11Half(MF2, EC));
      Px(W - 1, H - M - 2, O11Half(MF2, EC));
      Px(W - 2, H - M - 2, EC);
      Edge(O11Span(W - 1, T + 2, W - 1, H - M - 3));
    }
    for (const TPoint& p : {TPoint{L, T}, TPoint{W - 1, T}, TPoint{L, H - 1}, TPoint{W - 1, H - 1}})
      Dock(O11Span(p.X, p.Y, p.X, p.Y));
  }

  TnbBarOffice11Painter* FPainter;
  TnbBarControl* FBar;
  win::HDC FDC;
  win::HBRUSH FToolbarBrush;
  TRect FR;
  Boolean FVertical{};
  TnbBarDockingStyle FDockSide{};
  Integer FDockWidth{};
  TRect FFace{};
  TnbBarMarkState FState{};
  Integer FMarkSize{};
  Integer FMark{};
};

// Fills and outlines the polygon in one colour. Callers pass 2 for a three-point triangle.
void O11Sign(win::HDC DC, const TPoint* APoints, Integer ALast, TColor AColor) {
  nbDrawColoredPolygon(DC, APoints, ALast, AColor, AColor);
}

}  // namespace

// --- Metrics and brushes --------------------------------------------------------------------------------

Integer TnbBarOffice11Painter::BeforeFingersSize() {
  // Adds the bar's indent before the grip to the flat painter's size, so grip placement in
  // BarDrawDockedBarBorder shifts by that indent.
  return TnbBarFlatPainter::BeforeFingersSize() + BarBeforeFingersIndent();
}

Integer TnbBarOffice11Painter::BorderSizeX() const { return 3; }

Integer TnbBarOffice11Painter::BorderSizeY() const { return 3; }

Integer TnbBarOffice11Painter::EmptyFingersSize() const { return 2; }

Boolean TnbBarOffice11Painter::IsNativeBackground() const { return true; }

Boolean TnbBarOffice11Painter::BarHasShadow(TCustomnbBarControl* ABarControl) {
  // Controls that aren't a TnbBarControl fail the cast and get no shadow. Only popup bars get one.
  auto* bar = dynamic_cast<TnbBarControl*>(ABarControl);
  return bar && bar->IsPopup();
}

Integer TnbBarOffice11Painter::ComboBoxArrowWidth(TCustomnbBarControl*, Integer) { return 13; }

win::HBRUSH TnbBarOffice11Painter::BarControlOwnerBrush(TnbBarManager*) const { return nbOffice11OwnerBrush(); }

win::HBRUSH TnbBarOffice11Painter::BarToolbarBrush(TCustomnbBarControl*) const { return nbOffice11MenuFaceBrush(); }

win::HBRUSH TnbBarOffice11Painter::BarToolbarBrushEx(TnbBarControl* ABarControl) const {
  TnbBar* bar = ABarControl ? ABarControl->Bar() : nullptr;
  // Main menus and status-bar-like bars use the system button face instead of the gradient look's
  // brush.
  if (bar && (bar->IsMainMenu() || bar->IsStatusBarLike())) return nb_painters::SysBrush(win::COLOR_BTNFACE);
  return TnbBarFlatPainter::BarToolbarBrushEx(ABarControl);
}

win::HBRUSH TnbBarOffice11Painter::BarToolbarDownedBrush(TCustomnbBarControl*) const { return nbOffice11PressedBrush(); }

win::HBRUSH TnbBarOffice11Painter::BarToolbarDownedSelBrush(TCustomnbBarControl*) const {
  return nbOffice11PressedHotBrush();
}

win::HBRUSH TnbBarOffice11Painter::BarToolbarSelBrush(TCustomnbBarControl*) const { return nbOffice11HotBrush(); }

win::HBRUSH TnbBarOffice11Painter::BarToolbarBrushEx2(TnbBarControl*) const { return nbOffice11MenuFaceBrush(); }

void TnbBarOffice11Painter::BarBorderSizes(TnbBar* ABar, TnbBarDockingStyle AStyle, TRect& R) {
  if (ABar && ABar->IsMainMenu()) {
    // R holds per-side sizes. A main menu docked top or bottom gets 2 pixels above and below, and
    // any other style, dsNone included, gets 2 pixels left and right. These match the two-pixel
    // bands BarDrawDockedBarBorder paints.
    R = AStyle == dsTop || AStyle == dsBottom ? TRect{0, 2, 0, 2} : TRect{2, 0, 2, 0};
    return;
  }
  TnbBarFlatPainter::BarBorderSizes(ABar, AStyle, R);
}

void TnbBarOffice11Painter::BarBorderPaintSizes(TnbBarControl* ABarControl, TRect& R) {
  if (!ABarControl) {
    TnbBarFlatPainter::BarBorderPaintSizes(ABarControl, R);
    return;
  }
  // Paint sizes always equal the border sizes here, so a main menu paints exactly the bands it
  // reserves.
  BarBorderSizes(ABarControl->Bar(), ABarControl->DockingStyle(), R);
}

// --- Colours of captions and marks ------------------------------------------------------------------------

TColor TnbBarOffice11Painter::GetBarCaptionBackgroundColor(TnbBarControl*, Boolean) {
  return nbOffice11CaptionBackgroundColor();
}

TColor TnbBarOffice11Painter::GetBarCaptionTextColor(TnbBarControl*) { return nbOffice11CaptionTextColor(); }

TColor TnbBarOffice11Painter::GetBarMarkSignColor(TnbBarControl*, TnbBarMarkState AState) {
  // Selected and pressed get their own sign colours; every other state uses the caption text
  // colour.
  switch (AState) {
    case msSelected: return nbOffice11CaptionSignHotColor();
    case msPressed: return nbOffice11CaptionSignPressedColor();
    default: return nbOffice11CaptionTextColor();
  }
}

// --- Docks and toolbar backgrounds --------------------------------------------------------------------------

void TnbBarOffice11Painter::DockControlFillBackground(TnbDockControl* ADockControl, win::HDC DC, TRect ADestR,
                                                      TRect ASourceR, TRect AWholeR, win::HBRUSH ABrush,
                                                      TColor AColor) {
  // A null dock, a dock without a cache bitmap, or an empty whole rect falls back to the flat
  // painter.
  if (nb_painters::IsEmptyRect(ADestR)) return;
  TBitmap* cache = ADockControl ? ADockControl->BackgroundTempBitmap() : nullptr;
  if (!cache || nb_painters::IsEmptyRect(AWholeR)) {
    TnbBarFlatPainter::DockControlFillBackground(ADockControl, DC, ADestR, ASourceR, AWholeR, ABrush, AColor);
    return;
  }
  // Kept per size: a dock of another size builds it anew.
  if (cache->Empty() || cache->Width() != AWholeR.Width() || cache->Height() != AWholeR.Height()) {
    // The gradient is built once over the whole dock, so every partial repaint copies from the
    // same full gradient.
    cache->SetSize(AWholeR.Width(), AWholeR.Height());
    TColor c1, c2;
    O11DockColors(ADockControl->DockingStyle(), c1, c2);
    nbFillGradientRect(cache->Canvas()->Handle(), TRect{0, 0, cache->Width(), cache->Height()}, c1, true, c2);
  }
  // Copies the ASourceR slice of the cache to ADestR. Example: ASourceR.Left 40 copies starting at
  // column 40 of the cached gradient, which keeps a partial repaint seamless.
  win::BitBlt(DC, ADestR.Left, ADestR.Top, ADestR.Width(), ADestR.Height(), cache->Canvas()->Handle(), ASourceR.Left,
              ASourceR.Top, win::SRCCOPY);
}

void TnbBarOffice11Painter::BarDrawDockedBackground(TnbBarControl* ABarControl, win::HDC DC, TRect ADestR,
                                                    TRect ASourceR, win::HBRUSH ABrush, TColor AColor) {
  if (!ABarControl || nb_painters::IsEmptyRect(ADestR)) return;
  // Borderless bars, main menus and bars with a background bitmap keep the flat painter's
  // background.
  if (O11IsBorderless(ABarControl) || O11IsMainMenu(ABarControl) || O11HasBitmap(ABarControl->GetBackgroundBitmap())) {
    TnbBarFlatPainter::BarDrawDockedBackground(ABarControl, DC, ADestR, ASourceR, ABrush, AColor);
    return;
  }
  const Boolean vertical = O11IsVerticalDock(ABarControl->DockingStyle());
  const Integer w = ABarControl->Width(), h = ABarControl->Height();
  TRect face = vertical ? TRect{1, 0, w - 1, h} : TRect{0, 1, w, h - 1};
  // Shifts the full-bar face by the destination-minus-source offset, so a partial destination gets
  // its slice of the whole-bar gradient. Example: source Left 10 drawn at dest Left 0 gives dx
  // -10, moving the face left by 10.
  const Integer dx = ADestR.Left - ASourceR.Left, dy = ADestR.Top - ASourceR.Top;
  face = TRect{face.Left + dx, face.Top + dy, face.Right + dx, face.Bottom + dy};
  // SaveDC/RestoreDC bound the extra clip to this fill, so the caller's clipping is unchanged
  // afterwards.
  const Integer saved = win::SaveDC(DC);
  win::IntersectClipRect(DC, ADestR.Left, ADestR.Top, ADestR.Right, ADestR.Bottom);
  nbFillOffice11GradientRect(DC, face, nbOffice11BarFaceColor1(), vertical, nbOffice11BarFaceColor2());
  win::RestoreDC(DC, saved);
}

void TnbBarOffice11Painter::BarDrawFloatingBackground(TCustomnbBarControl* ABarControl, win::HDC DC, TRect ADestR,
                                                      TRect ASourceR, win::HBRUSH ABrush, TColor AColor) {
  if (!ABarControl || nb_painters::IsEmptyRect(ADestR)) return;
  // Controls on popup bars and bars with a background bitmap use the flat painter.
  if (ABarControl->BelongsToPopupBar() || O11HasBitmap(ABarControl->GetBackgroundBitmap())) {
    TnbBarFlatPainter::BarDrawFloatingBackground(ABarControl, DC, ADestR, ASourceR, ABrush, AColor);
    return;
  }
  const Integer dx = ADestR.Left - ASourceR.Left, dy = ADestR.Top - ASourceR.Top;
  // The gradient spans the whole client area, offset like the docked case, so partial repaints
  // line up.
  const TRect client{dx, dy, ABarControl->ClientWidth() + dx, ABarControl->ClientHeight() + dy};
  const Integer saved = win::SaveDC(DC);
  win::IntersectClipRect(DC, ADestR.Left, ADestR.Top, ADestR.Right, ADestR.Bottom);
  nbFillGradientRect(DC, client, nbOffice11BarFaceColor1(), false, nbOffice11BarFaceColor2());
  win::RestoreDC(DC, saved);
}

void TnbBarOffice11Painter::BarDrawOwnerLink(TCustomnbBarControl* ABarControl, win::HDC DC) const {
  if (ABarControl) O11Fill(DC, ABarControl->GetOwnerLinkRect(), nbOffice11MenuFaceBrush());
}

// --- Borders ---------------------------------------------------------------------------------------------------

void TnbBarOffice11Painter::BarDrawDockedBarBorder(TnbBarControl* ABarControl, win::HDC DC, TRect R,
                                                   win::HBRUSH AToolbarBrush) {
  if (!ABarControl || nb_painters::IsEmptyRect(R)) return;
  // Main menus get no outline; only the dock's background shows through the two-pixel bands their
  // border sizes reserve.
  if (O11IsMainMenu(ABarControl)) {
    // Two-pixel bands across the bar's thickness show the dock.
    const Boolean across = ABarControl->IsDockedHorizontally();
    const TRect first = across ? TRect{R.Left, R.Top, R.Right, R.Top + 2} : TRect{R.Left, R.Top, R.Left + 2, R.Bottom};
    const TRect second =
        across ? TRect{R.Left, R.Bottom - 2, R.Right, R.Bottom} : TRect{R.Right - 2, R.Top, R.Right, R.Bottom};
    BarFillParentBackground(ABarControl, DC, first, first, AToolbarBrush, clNone);
    BarFillParentBackground(ABarControl, DC, second, second, AToolbarBrush, clNone);
  } else if (ABarControl->Bar() && ABarControl->Bar()->BorderStyle() == bbsSingle) {
    TOffice11Outline(this, ABarControl, DC, R, AToolbarBrush).Draw();
  }
  TnbBar* bar = ABarControl->Bar();
  const TnbBarDockingStyles all{dsNone, dsLeft, dsTop, dsRight, dsBottom};
  TnbBarManager* manager = ABarControl->BarManager();
  // If the bar or its manager forbids every docking style, the bar can't be dragged, so no grip is
  // drawn. The border drawn above stays.
  if ((bar && bar->NotDocking() == all) || (manager && manager->NotDocking() == all)) return;
  R = O11Deflated(R, 2);
  const Integer grip = GripperSize(ABarControl);
  const Integer before = BeforeFingersSize();
  const Boolean horizontal = ABarControl->IsDockedHorizontally();
  // The grip starts BeforeFingersSize past the deflated edge and keeps 3 pixels from the long
  // edges. Example: R {0,0,200,26} horizontal gives area {2+before, 5, 2+before+grip, 21}.
  const TRect area = horizontal ? TRect{R.Left + before, R.Top + 3, R.Left + before + grip, R.Bottom - 3}
                                : TRect{R.Left + 3, R.Top + before, R.Right - 3, R.Top + before + grip};
  if (!nb_painters::IsEmptyRect(area)) DrawGripDots(ABarControl, DC, horizontal, area);
}

void TnbBarOffice11Painter::DrawGripDots(TCustomnbBarControl*, win::HDC DC, Boolean AVertical, const TRect& R) {
  nbDrawOffice11GripDots(DC, R, AVertical, nbOffice11GripDotLightBrush(), nbOffice11GripDotDarkBrush());
}

void TnbBarOffice11Painter::BarDrawFloatingBarBorder(TnbBarControl* ABarControl, win::HDC DC, TRect R, TRect CR,
                                                     win::HBRUSH AToolbarBrush) {
  if (nb_painters::IsEmptyRect(R)) return;
  // Popups and bitmap bars get one border-brush frame, then toolbar-brush rings filling the gap to
  // the client rect. Example: R.Left 0 and CR.Left 3 draw two rings, deflated by 1 and 2.
  if (ABarControl && (ABarControl->IsPopup() || O11HasBitmap(ABarControl->GetBackgroundBitmap()))) {
    O11Frame(DC, R, nbOffice11BorderBrush());
    for (Integer i = 0; i < CR.Left - R.Left - 1; ++i) O11Frame(DC, O11Deflated(R, i + 1), AToolbarBrush);
    return;
  }
  // Otherwise two outer rings in the border colour and one inner ring are drawn, and the inner
  // ring's four corners are set back to the border colour so the inside looks rounded.
  nbSolidFrameRect(DC, R, nbOffice11FloatingBorderColor());
  R = O11Deflated(R, 1);
  nbSolidFrameRect(DC, R, nbOffice11FloatingBorderColor());
  R = O11Deflated(R, 1);
  if (nb_painters::IsEmptyRect(R)) return;
  nbSolidFrameRect(DC, R, nbOffice11FloatingInnerBorderColor());
  const win::COLORREF corner = ColorToRGB(nbOffice11FloatingBorderColor());
  win::SetPixel(DC, R.Left, R.Top, corner);
  win::SetPixel(DC, R.Right - 1, R.Top, corner);
  win::SetPixel(DC, R.Left, R.Bottom - 1, corner);
  win::SetPixel(DC, R.Right - 1, R.Bottom - 1, corner);
}

void TnbBarOffice11Painter::BarDrawBeginGroup(TCustomnbBarControl* ABarControl, win::HDC DC, TRect ABeginGroupRect,
                                              win::HBRUSH AToolbarBrush, Boolean AHorz) {
  TRect r = ABeginGroupRect;
  if (nb_painters::IsEmptyRect(r)) return;
  // The background is drawn first so a separator is painted on a clean strip, not over what was
  // there.
  if (ABarControl)
    ABarControl->DrawBackground(DC, r, AToolbarBrush, clNone, true);
  else
    O11Fill(DC, r, AToolbarBrush);
  const Integer s = BarBeginGroupSideSize();
  if (AHorz) {
    r.Top += s;
    r.Bottom -= s;
    // A dark line, with a light line one pixel further along and across, gives an etched
    // separator. The side size trims both ends first.
    O11Fill(DC, TRect{r.Left + 3, r.Top, r.Right - 4, r.Top + 1}, nbOffice11SeparatorDarkBrush());
    O11Fill(DC, TRect{r.Left + 4, r.Top + 1, r.Right - 3, r.Top + 2}, nbOffice11SeparatorLightBrush());
  } else {
    r.Left += s;
    r.Right -= s;
    O11Fill(DC, TRect{r.Left, r.Top + 3, r.Left + 1, r.Bottom - 4}, nbOffice11SeparatorDarkBrush());
    O11Fill(DC, TRect{r.Left + 1, r.Top + 4, r.Left + 2, r.Bottom - 3}, nbOffice11SeparatorLightBrush());
  }
}

// --- Captions --------------------------------------------------------------------------------------------------

void TnbBarOffice11Painter::BarDrawCaptionElement(TnbBarControl*, win::HDC DC, TRect R, TnbBarMarkState AState) const {
  if (nb_painters::IsEmptyRect(R)) return;
  // msNone shows only the caption background. Selected uses the first hot colour, and every other
  // state uses the second inside the frame.
  if (AState == msNone) {
    nbSolidFillRect(DC, R, nbOffice11CaptionBackgroundColor());
    return;
  }
  nbOffice11FrameRect(DC, R);
  nbSolidFillRect(DC, O11Deflated(R, 1), AState == msSelected ? nbOffice11HotColor1() : nbOffice11HotColor2());
}

void TnbBarOffice11Painter::BarDrawFloatingBarCaption(TnbBarControl* ABarControl, win::HDC DC, TRect R, TRect CR,
                                                      win::HBRUSH) {
  // Replaces the brush passed in with one made from the caption colour. It is created and deleted
  // around the flat painter's call, once per paint.
  const win::HBRUSH caption = win::CreateSolidBrush(ColorToRGB(nbOffice11FloatingCaptionColor()));
  TnbBarFlatPainter::BarDrawFloatingBarCaption(ABarControl, DC, R, CR, caption);
  win::DeleteObject(caption);
}

// --- Mark --------------------------------------------------------------------------------------------------------

TRect TnbBarOffice11Painter::BarMarkRect(TnbBarControl* ABarControl) {
  TRect r = TnbBarFlatPainter::BarMarkRect(ABarControl);
  // Floating, main-menu and borderless bars keep the flat painter's mark rect.
  if (!ABarControl || ABarControl->IsFloating() || O11IsMainMenu(ABarControl) || O11IsBorderless(ABarControl))
    return r;
  // Grows the mark so it reaches the outline's rounded end. Example: horizontal {80,2,92,22}
  // becomes {80,1,94,23}.
  if (O11IsVerticalDock(ABarControl->DockingStyle())) {
    r.Left -= 1;
    r.Right += 1;
    r.Bottom += 2;
  } else {
    r.Top -= 1;
    r.Right += 2;
    r.Bottom += 1;
  }
  return r;
}

void TnbBarOffice11Painter::BarMarkRectInvalidate(TnbBarControl* ABarControl) {
  TnbBarFlatPainter::BarMarkRectInvalidate(ABarControl);
  // Also sends WM_NCPAINT with wParam 1, which asks for the whole non-client frame to be
  // repainted. The window handle must exist for this.
  if (ABarControl && !ABarControl->IsFloating() && ABarControl->HandleAllocated())
    win::SendMessageW(ABarControl->Handle(), win::WM_NCPAINT, 1, 0);
}

void TnbBarOffice11Painter::DrawBarMarkBackground(TnbBarControl* ABarControl, win::HDC DC, const TRect& R,
                                                  win::HBRUSH AToolbarBrush) {
  if (!ABarControl || nb_painters::IsEmptyRect(R)) return;
  const TnbBarMarkState state = ABarControl->MarkState();
  const Boolean vertical = O11IsVerticalDock(ABarControl->DockingStyle());
  const TColor c1 = nbOffice11MarkFaceColors1(state), c2 = nbOffice11MarkFaceColors2(state);
  // Plain bars fill the mark rect with the gradient and nothing else.
  if (O11IsBorderless(ABarControl) || O11IsMainMenu(ABarControl)) {
    nbFillOffice11GradientRect(DC, R, c1, vertical, c2);
    return;
  }
  const Integer w = ABarControl->Width(), h = ABarControl->Height();
  const TRect face = vertical ? TRect{1, 0, w - 1, h} : TRect{0, 1, w, h - 1};
  if (!vertical) {
    // The first two columns take the bar background, and the gradient starts past them, running 2
    // pixels beyond the top and bottom. One corner pixel then blends the mark corner colour with
    // the face colour sampled at R.Top+2 in bar coordinates.
    ABarControl->DrawBackground(DC, TRect{R.Left, R.Top, R.Left + 2, R.Bottom}, AToolbarBrush, clNone, true);
    nbFillOffice11GradientRect(DC, TRect{R.Left + 2, R.Top - 2, R.Right, R.Bottom + 2}, c1, false, c2);
    const TColor under = nbGradientColorAt(face, R.Top + 2, nbOffice11BarFaceColor1(), false, nbOffice11BarFaceColor2());
    win::SetPixel(DC, R.Left + 1, R.Top, ColorToRGB(O11Half(nbOffice11MarkCornerColors(state), under)));
  } else {
    // Same as the horizontal case with axes swapped: the first two rows take the bar background,
    // and the corner blend samples the face at column R.Left+2.
    ABarControl->DrawBackground(DC, TRect{R.Left, R.Top, R.Right, R.Top + 2}, AToolbarBrush, clNone, true);
    nbFillOffice11GradientRect(DC, TRect{R.Left - 2, R.Top + 2, R.Right + 2, R.Bottom}, c1, true, c2);
    const TColor under = nbGradientColorAt(face, R.Left + 2, nbOffice11BarFaceColor1(), true, nbOffice11BarFaceColor2());
    win::SetPixel(DC, R.Left, R.Top + 1, ColorToRGB(O11Half(nbOffice11MarkCornerColors(state), under)));
  }
}

void TnbBarOffice11Painter::BarDrawMarkElements(TnbBarControl* ABarControl, win::HDC DC, TRect ItemRect) {
  if (!ABarControl || nb_painters::IsEmptyRect(ItemRect)) return;
  const TRect& R = ItemRect;
  const Boolean plain = O11IsBorderless(ABarControl) || O11IsMainMenu(ABarControl);
  // Plain bars pull the signs 2 pixels in along the bar and 1 across, because their mark rect
  // isn't grown by BarMarkRect.
  const Integer i = plain ? 2 : 0, j = plain ? 1 : 0;
  const Boolean horizontal = ABarControl->IsDockedHorizontally();
  const Boolean truncated = ABarControl->Truncated();
  // Pass 0 draws everything one pixel down-right in the light colour, and pass 1 draws it again in
  // place in the sign colour, leaving a light shadow.
  for (Integer pass = 0; pass < 2; ++pass) {
    const Integer d = pass == 0 ? 1 : 0;
    const TColor color = pass == 0 ? nbOffice11MarkSignLightColor() : nbOffice11MarkSignColor();
    if (horizontal) {
      // Example: for a bordered bar, R.Right 100 and R.Bottom 24 on pass 1 give x 94 and y 16.
      // That makes a 5-pixel line at row 16 and an arrow through (94,19), (98,19) and (96,21).
      const Integer x = R.Right - i - 6 + d, y = R.Bottom - j - 8 + d;
      nbSolidFillRect(DC, TRect{x, y, x + 5, y + 1}, color);
      const TPoint arrow[3] = {{x, y + 3}, {x + 4, y + 3}, {x + 2, y + 5}};
      O11Sign(DC, arrow, 2, color);
      // A truncated bar adds two 3-pixel chevrons, 4 pixels apart, near the mark's top.
      if (truncated)
        for (Integer k = 0; k < 2; ++k) {
          const Integer cx = R.Right - i - 7 + 4 * k + d, cy = R.Top - j + 3 + d;
          const TPoint chevron[3] = {{cx, cy}, {cx + 1, cy + 1}, {cx, cy + 2}};
          O11Sign(DC, chevron, 2, color);
        }
    } else {
      const Integer x = R.Right - j - 8 + d, y = R.Bottom - i - 6 + d;
      nbSolidFillRect(DC, TRect{x, y, x + 1, y + 5}, color);
      const TPoint arrow[3] = {{x + 3, y}, {x + 3, y + 4}, {x + 5, y + 2}};
      O11Sign(DC, arrow, 2, color);
      if (truncated)
        for (Integer k = 0; k < 2; ++k) {
          // In the vertical layout the chevrons stack 4 pixels apart down the left side and point
          // downward.
          const Integer cx = R.Left - i + 3 + d, cy = R.Bottom - j - 7 + 4 * k + d;
          const TPoint chevron[3] = {{cx, cy}, {cx + 1, cy + 1}, {cx + 2, cy}};
          O11Sign(DC, chevron, 2, color);
        }
    }
  }
}
