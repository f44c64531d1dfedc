// The flat bar painter, bars and windows: docked borders with striped grips,
// floating border rings, caption close button and mark, MDI buttons, the
// mark of docked bars, separators of item groups, the metrics of the look,
// and the joined owner (the element that opened a drop-down window drawn
// as one shape with it). The unit's shut-down frees the Office 2003 look's
// kept brushes.
#include <algorithm>

#include "lib/bars/controls/nbBarItemControls.h"
#include "lib/bars/core/nbBarUtils.h"
#include "lib/bars/manager/nbBarManager.h"
#include "lib/bars/manager/nbBars.h"
#include "lib/bars/painters/nbBarPainterOffice2003Colors.h"
#include "lib/bars/painters/nbBarPainters.h"
#include "lib/bars/painters/nbBarPaintersInternal.h"
#include "lib/bars/windows/nbBarControls.h"
#include "lib/foundation/vlGraphics.h"
#include "lib/lookandfeel/nbOffice11.h"
#include "platform/classes/ModuleInit.h"
#include "platform/vcl/Graphics.h"
#include "platform/win/Gdi.h"
#include "platform/win/Windows.h"

namespace {

// Example: {0,0,10,10} deflated by 1 gives {1,1,9,9}.
TRect FlatDeflated(const TRect& R, Integer D) { return TRect{R.Left + D, R.Top + D, R.Right - D, R.Bottom - D}; }

// A null brush or an empty rectangle draws nothing.
void FlatFill(win::HDC DC, const TRect& R, win::HBRUSH ABrush) {
  if (ABrush && !nb_painters::IsEmptyRect(R)) win::FillRect(DC, &R, ABrush);
}

void FlatFrame(win::HDC DC, const TRect& R, win::HBRUSH ABrush) {
  if (ABrush && !nb_painters::IsEmptyRect(R)) win::FrameRect(DC, &R, ABrush);
}

// ColorToRGB turns system colour values into a real RGB value before SetPixel receives it.
void FlatPixel(win::HDC DC, Integer X, Integer Y, TColor AColor) { win::SetPixel(DC, X, Y, ColorToRGB(AColor)); }

TnbBarManager* FlatManager(TCustomnbBarControl* ABarControl) {
  return ABarControl ? ABarControl->BarManager() : nullptr;
}

// True when either the bar or the manager forbids all five docking styles. The docked border then
// omits the grip.
Boolean FlatCannotMove(TnbBarControl* ABarControl) {
  const TnbBarDockingStyles all{dsNone, dsLeft, dsTop, dsRight, dsBottom};
  TnbBar* bar = ABarControl->Bar();
  TnbBarManager* manager = ABarControl->BarManager();
  return (bar && bar->NotDocking() == all) || (manager && manager->NotDocking() == all);
}

// A rectangle of the client area in the coordinates of the window (its
// non-client DC).
TRect FlatClientToWindow(TnbBarControl* ABarControl, const TRect& R) {
  // The client origin inside the window converts client coordinates to coordinates of the
  // non-client DC.
  const TPoint origin = ABarControl->ClientOriginInWindow();
  return TRect{R.Left + origin.X, R.Top + origin.Y, R.Right + origin.X, R.Bottom + origin.Y};
}

// The link strip of a drop-down window on its owner's side, in screen
// coordinates: its own strip (window coordinates) moved one pixel out of the
// window, towards the owner.
TRect FlatOwnerSideStrip(TCustomnbBarControl* ADropDown) {
  // Strips are tested in this order: a one-pixel strip on the top edge, a one-pixel strip on the
  // bottom edge, then the left edge, then the right edge. Example: a window at (100,200) sized
  // 80x40 with strip {0,0,30,1} gives dy -1 and {100,199,130,200}. An empty strip or an
  // unallocated handle yields an empty rectangle.
  TRect strip = ADropDown->GetOwnerLinkRect();
  if (nb_painters::IsEmptyRect(strip) || !ADropDown->HandleAllocated()) return TRect{};
  win::RECT window{};
  win::GetWindowRect(ADropDown->Handle(), &window);
  const Integer w = window.right - window.left, h = window.bottom - window.top;
  Integer dx = 0, dy = 0;
  if (strip.Top <= 0 && strip.Bottom - strip.Top == 1)
    dy = -1;
  else if (strip.Bottom >= h && strip.Bottom - strip.Top == 1)
    dy = 1;
  else if (strip.Left <= 0)
    dx = -1;
  else if (strip.Right >= w)
    dx = 1;
  return TRect{strip.Left + window.left + dx, strip.Top + window.top + dy, strip.Right + window.left + dx,
               strip.Bottom + window.top + dy};
}

void FlatShutdown() { nbReleaseBarOffice11Brushes(); }

}  // namespace

// Registers no initialization step and FlatShutdown as the unit's shut-down step.
CL_UNIT_STEPS(nbBarPainters, nullptr, &FlatShutdown);

// --- Metrics -------------------------------------------------------------------------------------

Integer TnbBarFlatPainter::GetBorderSize() { return 1; }

Integer TnbBarFlatPainter::GetControlCaptionOffset(TnbBarItemControl* ABarItemControl) const {
  TnbBarControl* bar = ABarItemControl ? dynamic_cast<TnbBarControl*>(ABarItemControl->Parent()) : nullptr;
  // Items on the main menu that own a submenu get offset 8; every other item uses the base
  // painter's value.
  if (bar && bar->Bar() && bar->Bar()->IsMainMenu() && ABarItemControl->OwnsSubMenu()) return 8;
  return TnbBarPainter::GetControlCaptionOffset(ABarItemControl);
}

Integer TnbBarFlatPainter::BeforeFingersSize() { return 1; }

Integer TnbBarFlatPainter::FingersSize(TnbBarControl* ABarControl) {
  // The grip size plus BeforeFingersSize (1) plus 2.
  return GripperSize(ABarControl) + BeforeFingersSize() + 2;
}

Integer TnbBarFlatPainter::RealButtonArrowWidth(TnbBarManager* ABarManager) const {
  // One pixel narrower than the base painter's arrow.
  return TnbBarPainter::RealButtonArrowWidth(ABarManager) - 1;
}

Integer TnbBarFlatPainter::RealLargeButtonArrowWidth(TnbBarManager* ABarManager) const {
  return TnbBarPainter::RealLargeButtonArrowWidth(ABarManager) - 1;
}

Integer TnbBarFlatPainter::SubMenuBeginGroupIndent() const { return 8; }

Boolean TnbBarFlatPainter::BarChildrenHaveShadows(TCustomnbBarControl*) const { return true; }

// With a group size of 5 this gives 2, so 2 + 1 line pixel + 2 = 5.
Integer TnbBarFlatPainter::BarBeginGroupSideSize() { return (BarBeginGroupSize() - 1) / 2; }

Integer TnbBarFlatPainter::BarBeginGroupSize() { return 5; }

Boolean TnbBarFlatPainter::IsQuickControlPopupOnRight() const { return true; }

void TnbBarFlatPainter::CorrectButtonControlDefaultHeight(Integer& DefaultHeight) const { DefaultHeight += 2; }

void TnbBarFlatPainter::CorrectButtonControlDefaultWidth(Integer& DefaultWidth) const { DefaultWidth += 9; }

Boolean TnbBarFlatPainter::CanUpdateBarPartly() { return true; }

Integer TnbBarFlatPainter::ContainerControlSubMenuOffset() const { return 9; }

// --- Brushes ---------------------------------------------------------------------------------------

win::HBRUSH TnbBarFlatPainter::BarToolbarBrush(TCustomnbBarControl* ABarControl) const {
  TnbBarManager* manager = FlatManager(ABarControl);
  // Without a manager the system button face brush is used.
  return manager ? manager->FlatToolbarsBrush() : nb_painters::SysBrush(win::COLOR_BTNFACE);
}

win::HBRUSH TnbBarFlatPainter::BarToolbarBrushEx(TnbBarControl* ABarControl) const {
  TnbBar* bar = ABarControl ? ABarControl->Bar() : nullptr;
  // Main menus and status-bar-like bars keep the plain button face; other bars use the base
  // painter's brush.
  if (bar && (bar->IsMainMenu() || bar->IsStatusBarLike())) return nb_painters::SysBrush(win::COLOR_BTNFACE);
  return TnbBarPainter::BarToolbarBrushEx(ABarControl);
}

win::HBRUSH TnbBarFlatPainter::BarToolbarDownedBrush(TCustomnbBarControl* ABarControl) const {
  TnbBarManager* manager = FlatManager(ABarControl);
  // The same manager-or-base fallback is used by the downed, downed-selected and selected brushes.
  return manager ? manager->FlatToolbarsDownedBrush() : TnbBarPainter::BarToolbarDownedBrush(ABarControl);
}

win::HBRUSH TnbBarFlatPainter::BarToolbarDownedSelBrush(TCustomnbBarControl* ABarControl) const {
  TnbBarManager* manager = FlatManager(ABarControl);
  return manager ? manager->FlatToolbarsDownedSelBrush() : TnbBarPainter::BarToolbarDownedSelBrush(ABarControl);
}

win::HBRUSH TnbBarFlatPainter::BarToolbarSelBrush(TCustomnbBarControl* ABarControl) const {
  TnbBarManager* manager = FlatManager(ABarControl);
  return manager ? manager->FlatToolbarsSelBrush() : TnbBarPainter::BarToolbarSelBrush(ABarControl);
}

win::HBRUSH TnbBarFlatPainter::BarToolbarBrushEx2(TnbBarControl*) const { return nb_painters::SysBrush(win::COLOR_WINDOW); }

// --- Selection frame, captions, marks ---------------------------------------------------------------

void TnbBarFlatPainter::FrameSelectedRect(win::HDC DC, const TRect& R) {
  if (nb_painters::IsEmptyRect(R)) return;
  // On a black button face the frame uses the highlight text colour, since the highlight brush may
  // not contrast there.
  if (nbIsBtnFaceBlack())
    nbSolidFrameRect(DC, R, clHighlightText);
  else
    FlatFrame(DC, R, nb_painters::SysBrush(win::COLOR_HIGHLIGHT));
}

TColor TnbBarFlatPainter::GetBarCaptionBackgroundColor(TnbBarControl*, Boolean) {
  return nb_painters::SysColor(win::COLOR_INACTIVECAPTION);
}

TColor TnbBarFlatPainter::GetBarMarkSignColor(TnbBarControl* ABarControl, TnbBarMarkState AState) {
  // Any state other than msNone uses button text; msNone falls back to the caption text colour.
  if (AState != msNone) return nb_painters::SysColor(win::COLOR_BTNTEXT);
  return TnbBarPainter::GetBarCaptionTextColor(ABarControl);
}

void TnbBarFlatPainter::AdjustFloatingCaptionTextStart(TnbBarControl* ABarControl, Integer& X, TRect& R) {
  // The mark stands at the caption's right, before the close button.
  if (!ABarControl) return;
  // The mark rectangle is in client coordinates, so it is converted before it caps the caption's
  // right edge.
  X += 2;
  TRect mark{};
  ABarControl->GetMarkRect(mark);
  R.Right = std::min(R.Right, FlatClientToWindow(ABarControl, mark).Left);
}

Integer TnbBarFlatPainter::GetMarkSignColorIndex(TnbBarControl* ABarControl) {
  // On a white button face a selected mark's sign takes the button face colour, so it contrasts
  // with the selection fill.
  if (nbIsBtnFaceWhite() && ABarControl && ABarControl->MarkState() == msSelected) return win::COLOR_BTNFACE;
  return TnbBarPainter::GetMarkSignColorIndex(ABarControl);
}

void TnbBarFlatPainter::DrawBarMarkBackground(TnbBarControl* ABarControl, win::HDC DC, const TRect& R,
                                              win::HBRUSH AToolbarBrush) {
  if (!ABarControl || nb_painters::IsEmptyRect(R)) return;
  const TnbBarMarkState state = ABarControl->MarkState();
  // A pressed mark is drawn as the owner joined to the child bar and needs no further fill.
  if (state == msPressed) {
    BarDrawBarControlOwner(ABarControl, DC, R, ABarControl->ChildBar());
    return;
  }
  // Selected marks get the selection frame and fill. Other marks get a toolbar brush frame and the
  // bar background inside it.
  if (state == msSelected)
    FrameSelectedRect(DC, R);
  else
    FlatFrame(DC, R, AToolbarBrush);
  const TRect inner = FlatDeflated(R, 1);
  if (nb_painters::IsEmptyRect(inner)) return;
  if (state == msSelected)
    FlatFill(DC, inner, BarToolbarSelBrush(ABarControl));
  else
    ABarControl->DrawBackground(DC, inner, AToolbarBrush, clNone, true);
}

void TnbBarFlatPainter::BarDrawMark(TnbBarControl* ABarControl, win::HDC DC, TRect MarkR) {
  if (!ABarControl || nb_painters::IsEmptyRect(MarkR)) return;
  // A one-pixel column right of the mark is filled with the caption background, separating the
  // mark from the close button.
  if (ABarControl->HasCloseButton())
    nb_painters::FillSolid(DC, TRect{MarkR.Right, MarkR.Top, MarkR.Right + 1, MarkR.Bottom},
                           GetBarCaptionBackgroundColor(ABarControl, ABarControl->IsCaptionActive()));
  if (ABarControl->MarkState() == msPressed)
    BarDrawBarControlOwner(ABarControl, DC, MarkR, ABarControl->ChildBar());
  else
    BarDrawCaptionElement(ABarControl, DC, MarkR, ABarControl->MarkState());
  // The base painter draws the sign last, over this background.
  TnbBarPainter::BarDrawMark(ABarControl, DC, MarkR);
}

// Draws the state background, then the cross. Example: R {0,0,16,16} becomes {3,4,13,12}. Its
// width of 10 is even, so the bottom becomes 4+10-1=13, a square.
void TnbBarFlatPainter::BarDrawCloseButton(TnbBarControl* ABarControl, win::HDC DC, TRect R) {
  if (!ABarControl || nb_painters::IsEmptyRect(R)) return;
  const TnbBarMarkState state = ABarControl->CloseButtonState();
  BarDrawCaptionElement(ABarControl, DC, R, state);
  // The cross: two diagonals two pixels thick in a square.
  R = TRect{R.Left + 3, R.Top + 4, R.Right - 3, R.Bottom - 4};
  // An odd width loses one pixel, so the diagonals pair up evenly.
  if ((R.Right - R.Left) % 2 != 0) --R.Right;
  R.Bottom = R.Top + (R.Right - R.Left) - 1;
  // A width under 2 leaves only the background.
  if (R.Right - R.Left < 2) return;
  const win::HPEN pen = win::CreatePen(win::PS_SOLID, 1, ColorToRGB(GetBarMarkSignColor(ABarControl, state)));
  const win::HGDIOBJ old = win::SelectObject(DC, pen);
  auto line = [DC](Integer X1, Integer Y1, Integer X2, Integer Y2) {
    win::MoveToEx(DC, X1, Y1, nullptr);
    win::LineTo(DC, X2, Y2);
  };
  line(R.Left, R.Top, R.Right - 1, R.Bottom);
  line(R.Left + 1, R.Top, R.Right, R.Bottom);
  line(R.Left, R.Bottom - 1, R.Right - 1, R.Top - 1);
  line(R.Left + 1, R.Bottom - 1, R.Right, R.Top - 1);
  // The old pen is reselected before the new one is deleted, so the DC never holds a deleted pen.
  win::SelectObject(DC, old);
  win::DeleteObject(pen);
}

void TnbBarFlatPainter::BarDrawMDIButton(TnbBarControl* ABarControl, TnbBarMDIButton AButton, Integer AState,
                                         win::HDC DC, TRect R) {
  // The glyph is rendered into a bitmap the size of the inner rectangle. The background is drawn,
  // and the bitmap is then drawn over it and freed.
  if (nb_painters::IsEmptyRect(R)) return;
  const TRect inner = FlatDeflated(R, 1);
  // The glyph off-screen, the frame control's own border outside the bitmap.
  TBitmap* glyph = nullptr;
  if (!nb_painters::IsEmptyRect(inner)) {
    glyph = New<TBitmap>();
    glyph->SetSize(inner.Right - inner.Left, inner.Bottom - inner.Top);
    win::UINT state = AButton == mdibMinimize  ? win::DFCS_CAPTIONMIN
                      : AButton == mdibRestore ? win::DFCS_CAPTIONRESTORE
                                               : win::DFCS_CAPTIONCLOSE;
    state |= win::DFCS_FLAT;
    // State 1 draws the caption glyph inactive.
    if (AState == 1) state |= win::DFCS_INACTIVE;
    // The frame rectangle reaches one pixel past each side of the bitmap, so the frame control's
    // border falls outside it.
    TRect frame{-1, -1, glyph->Width() + 1, glyph->Height() + 1};
    win::DrawFrameControl(glyph->Canvas()->Handle(), &frame, win::DFC_CAPTION, state);
  }
  // States 2, 3 and 4 fill the inner area with the selected, downed or downed-selected brush
  // inside a selection frame. Any other state draws the toolbar background over the whole
  // rectangle.
  switch (AState) {
    case 2:
    case 3:
    case 4: {
      const win::HBRUSH brush = AState == 2   ? BarToolbarSelBrush(ABarControl)
                                : AState == 3 ? BarToolbarDownedBrush(ABarControl)
                                              : BarToolbarDownedSelBrush(ABarControl);
      FlatFill(DC, inner, brush);
      FrameSelectedRect(DC, R);
      break;
    }
    default:
      if (ABarControl) ABarControl->DrawBackground(DC, R, BarToolbarBrush(ABarControl), clNone, true);
      break;
  }
  if (glyph) {
    nbDrawTransparentGlyph(DC, nullptr, inner, inner, glyph, nullptr, -1, clBtnFace, true, false, false, false, false,
                           false, false, false, false, false);
    Free(glyph);
  }
}

// --- Docked and floating borders, separators ---------------------------------------------------------

void TnbBarFlatPainter::BarDrawDockedBarBorder(TnbBarControl* ABarControl, win::HDC DC, TRect R,
                                               win::HBRUSH AToolbarBrush) {
  // Draws a one-pixel button-face frame and paints the corner pixels of the next ring in the same
  // colour. It then deflates once more and adds a grip only when the bar can move.
  if (!ABarControl || nb_painters::IsEmptyRect(R)) return;
  const win::HBRUSH face = nb_painters::SysBrush(win::COLOR_BTNFACE);
  FlatFrame(DC, R, face);
  R = FlatDeflated(R, 1);
  if (nb_painters::IsEmptyRect(R)) return;
  const TColor faceColor = nb_painters::SysColor(win::COLOR_BTNFACE);
  FlatPixel(DC, R.Left, R.Top, faceColor);
  FlatPixel(DC, R.Right - 1, R.Top, faceColor);
  FlatPixel(DC, R.Left, R.Bottom - 1, faceColor);
  FlatPixel(DC, R.Right - 1, R.Bottom - 1, faceColor);
  R = FlatDeflated(R, 1);
  if (FlatCannotMove(ABarControl)) return;
  const Integer grip = GripperSize(ABarControl);
  const Integer before = BeforeFingersSize();
  const Boolean horizontal = ABarControl->IsDockedHorizontally();
  // Horizontally docked bars get a column grip at the left; vertical ones get a row grip at the
  // top. Both are inset 3 pixels across and start after BeforeFingersSize.
  const TRect area = horizontal ? TRect{R.Left + before, R.Top + 3, R.Left + before + grip, R.Bottom - 3}
                                : TRect{R.Left + 3, R.Top + before, R.Right - 3, R.Top + before + grip};
  if (nb_painters::IsEmptyRect(area)) return;
  const win::HBRUSH shadow = nb_painters::SysBrush(win::COLOR_BTNSHADOW);
  // Stripes across the grip's length: rows of a column grip, columns of a
  // row grip.
  if (horizontal)
    for (Integer y = area.Top; y < area.Bottom; ++y)
      FlatFill(DC, TRect{area.Left, y, area.Right, y + 1}, (y - area.Top) % 2 == 0 ? shadow : AToolbarBrush);
  else
    for (Integer x = area.Left; x < area.Right; ++x)
      FlatFill(DC, TRect{x, area.Top, x + 1, area.Bottom}, (x - area.Left) % 2 == 0 ? shadow : AToolbarBrush);
}

void TnbBarFlatPainter::BarDrawFloatingBarBorder(TnbBarControl* ABarControl, win::HDC DC, TRect R, TRect CR,
                                                 win::HBRUSH AToolbarBrush) {
  if (nb_painters::IsEmptyRect(R)) return;
  TnbBarManager* manager = FlatManager(ABarControl);
  // Example: a client rectangle 5 pixels inside the window gives 3 toolbar rings inside the border
  // and highlight frames. Zero or fewer rings draws only those two frames.
  const Integer rings = CR.Left - R.Left - 2;
  FlatFrame(DC, R, manager ? manager->FlatToolbarsBorderBrush() : nb_painters::SysBrush(win::COLOR_BTNSHADOW));
  R = FlatDeflated(R, 1);
  FlatFrame(DC, R, nb_painters::SysBrush(win::COLOR_BTNHIGHLIGHT));
  for (Integer i = 0; i < rings; ++i) {
    R = FlatDeflated(R, 1);
    FlatFrame(DC, R, AToolbarBrush);
  }
}

void TnbBarFlatPainter::BarDrawBeginGroup(TCustomnbBarControl*, win::HDC DC, TRect ABeginGroupRect,
                                          win::HBRUSH AToolbarBrush, Boolean AHorz) {
  TRect& r = ABeginGroupRect;
  if (nb_painters::IsEmptyRect(r)) return;
  const Integer s = BarBeginGroupSideSize();
  TRect line;
  // With AHorz, s rows of toolbar brush sit at the top and bottom and a one-pixel shadow line sits
  // at row s. Example: height 5 and s 2 gives rows 0-1 brush, 2 shadow, 3-4 brush. Otherwise the
  // same layout runs in columns.
  if (AHorz) {
    FlatFill(DC, TRect{r.Left, r.Top, r.Right, r.Top + s}, AToolbarBrush);
    FlatFill(DC, TRect{r.Left, r.Bottom - s, r.Right, r.Bottom}, AToolbarBrush);
    line = TRect{r.Left, r.Top + s, r.Right, r.Top + s + 1};
  } else {
    FlatFill(DC, TRect{r.Left, r.Top, r.Left + s, r.Bottom}, AToolbarBrush);
    FlatFill(DC, TRect{r.Right - s, r.Top, r.Right, r.Bottom}, AToolbarBrush);
    line = TRect{r.Left + s, r.Top, r.Left + s + 1, r.Bottom};
  }
  FlatFill(DC, line, nb_painters::SysBrush(win::COLOR_BTNSHADOW));
}

// --- Quick customization -------------------------------------------------------------------------------

void TnbBarFlatPainter::DrawQuickCustItemFrame(TnbBarItemControl* ABarItemControl, win::HDC DC, TRect& R,
                                               TRect& ARect, Boolean Selected) const {
  // The base frame is drawn first. An unselected item with a parent gets a background frame in the
  // toolbar brush. R is always deflated by one pixel for the caller.
  TnbBarPainter::DrawQuickCustItemFrame(ABarItemControl, DC, R, ARect, Selected);
  if (!Selected && ABarItemControl && ABarItemControl->Parent()) {
    TCustomnbBarControl* parent = ABarItemControl->Parent();
    DrawBackgroundFrameRect(ABarItemControl, DC, R, BarToolbarBrush(parent), false);
  }
  R = FlatDeflated(R, 1);
}

void TnbBarFlatPainter::DrawQuickCustItemFrameSelected(TnbBarItemControl* ABarItemControl, win::HDC DC, TRect WholeR,
                                                       TRect R, Boolean Selected) const {
  if (!Selected) return;
  // FrameSelectedRect is not const, hence the cast. A 2-pixel selection strip is added right of R.
  const_cast<TnbBarFlatPainter*>(this)->FrameSelectedRect(DC, WholeR);
  TCustomnbBarControl* parent = ABarItemControl ? ABarItemControl->Parent() : nullptr;
  FlatFill(DC, TRect{R.Right, R.Top, R.Right + 2, R.Bottom}, BarToolbarSelBrush(parent));
}

// --- Joined owner ------------------------------------------------------------------------------------------

void TnbBarFlatPainter::BarDrawBarControlOwner(TCustomnbBarControl* ACustomBarControl, win::HDC DC, TRect R,
                                               TCustomnbBarControl* ABarControl) {
  // The border comes first; its inner area is then filled with the owner brush.
  BarDrawBarControlOwnerBorder(ACustomBarControl, DC, R, nullptr, ABarControl);
  FlatFill(DC, FlatDeflated(R, 1), BarControlOwnerBrush(FlatManager(ACustomBarControl)));
}

void TnbBarFlatPainter::BarDrawBarControlOwnerBorder(TCustomnbBarControl* ACustomBarControl, win::HDC DC, TRect R,
                                                     TnbBarItemControl* ABarItemControl,
                                                     TCustomnbBarControl* ABarControl) {
  // The link strip arrives in screen coordinates. It is shifted by the owner's client origin when
  // it meets the client area, or by the window origin otherwise. An owner without a handle leaves
  // the origin at zero.
  TRect link{};
  if (ABarControl && ABarControl->HandleAllocated()) {
    link = FlatOwnerSideStrip(ABarControl);
    if (!nb_painters::IsEmptyRect(link)) {
      // Into the DC's space: the owner window's client area, or its window
      // rectangle when the strip lies outside the client area.
      TPoint origin{};
      if (ACustomBarControl && ACustomBarControl->HandleAllocated()) {
        win::POINT p{0, 0};
        win::ClientToScreen(ACustomBarControl->Handle(), &p);
        win::RECT client{};
        win::GetClientRect(ACustomBarControl->Handle(), &client);
        const TRect clientOnScreen{p.x, p.y, p.x + client.right, p.y + client.bottom};
        TRect cut{};
        if (win::IntersectRect(&cut, &clientOnScreen, &link)) {
          origin = TPoint{p.x, p.y};
        } else {
          win::RECT window{};
          win::GetWindowRect(ACustomBarControl->Handle(), &window);
          origin = TPoint{window.left, window.top};
        }
      }
      link = TRect{link.Left - origin.X, link.Top - origin.Y, link.Right - origin.X, link.Bottom - origin.Y};
    }
  }
  const win::HRGN saved = win::CreateRectRgn(0, 0, 0, 0);
  // GetClipRgn returns 1 only when a clip region exists. Restoring either that region or none
  // undoes the exclusion below.
  const Boolean hadClip = win::GetClipRgn(DC, saved) == 1;
  if (!nb_painters::IsEmptyRect(link)) {
    BarDrawBarControlOwnerLink(ACustomBarControl, DC, R, link, ABarItemControl);
    // The link is painted, then excluded from the clip, so the frame leaves a gap joining the
    // owner to the drop-down.
    win::ExcludeClipRect(DC, link.Left, link.Top, link.Right, link.Bottom);
  }
  BarDrawBarControlOwnerFrame(ACustomBarControl, DC, R);
  win::SelectClipRgn(DC, hadClip ? saved : nullptr);
  win::DeleteObject(saved);
}

void TnbBarFlatPainter::BarDrawBarControlOwnerFrame(TCustomnbBarControl* ACustomBarControl, win::HDC DC, TRect R) {
  TnbBarManager* manager = FlatManager(ACustomBarControl);
  // Without a manager the frame uses the button shadow brush.
  FlatFrame(DC, R, manager ? manager->FlatToolbarsBorderBrush() : nb_painters::SysBrush(win::COLOR_BTNSHADOW));
}

void TnbBarFlatPainter::BarDrawBarControlOwnerLink(TCustomnbBarControl* ACustomBarControl, win::HDC DC, TRect,
                                                   TRect ALinkR, TnbBarItemControl*) {
  FlatFill(DC, ALinkR, BarControlOwnerBrush(FlatManager(ACustomBarControl)));
}
