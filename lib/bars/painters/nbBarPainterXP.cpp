// The themed bar painter, bars and windows: the shared theme metrics, docked
// grips, separators, caption, close and MDI buttons, the mark of docked bars,
// the dock background with its row lines, the status-bar grip and
// background, the drop-down panel and the themed date navigator button.
#include <algorithm>

#include "lib/bars/core/nbBarUtils.h"
#include "lib/bars/docks/nbDockControls.h"
#include "lib/bars/manager/nbBarManager.h"
#include "lib/bars/manager/nbBars.h"
#include "lib/bars/painters/nbBarPainters.h"
#include "lib/bars/painters/nbBarPaintersInternal.h"
#include "lib/bars/windows/nbBarControls.h"
#include "lib/foundation/nbCore.h"
#include "lib/foundation/nbUxTheme.h"
#include "lib/lookandfeel/nbThemeManager.h"
#include "platform/rtl/Finally.h"
#include "platform/vcl/Graphics.h"
#include "platform/win/Gdi.h"
#include "platform/win/Windows.h"

namespace {

using TMetrics = TnbBarXPPainter::TMetrics;

// A single function-local TMetrics shared by every painter of this class, value-initialised on
// first use. MeasureMetrics overwrites it as a whole, and Metrics reads it. Until the first
// measurement its fields are zero; StatusBarNativeGripSize relies on that.
TMetrics& SharedMetrics() {
  static TMetrics metrics{};
  return metrics;
}

// Draws the themed part with state AState over R. With no DC, an empty R or no theme handle for
// AType it silently draws nothing, so callers fill a background first where one is needed.
void XPDraw(TnbThemedObjectType AType, win::HDC DC, Integer APart, Integer AState, const TRect& R) {
  if (!DC || nb_painters::IsEmptyRect(R)) return;
  if (const win::HTHEME theme = nbGetThemeHandle(AType)) ::DrawThemeBackground(theme, DC, APart, AState, &R, nullptr);
}

// The part's size, or False when the theme gives none (no theme, a failed
// call or an empty size).
Boolean XPPartSize(TnbThemedObjectType AType, Integer APart, Integer AState, win::THEMESIZE AKind, TSize& ASize) {
  // The size is asked without a DC. On a False result ASize keeps its old value, so callers test
  // the returned sizes themselves before using them.
  const win::HTHEME theme = nbGetThemeHandle(AType);
  win::SIZE size{};
  if (!theme || ::GetThemePartSize(theme, nullptr, APart, AState, nullptr, AKind, &size) != S_OK) return false;
  ASize = TSize{size.cx, size.cy};
  return true;
}

// The content rectangle of the part within a 100 x 100 rectangle.
Boolean XPContent100(TnbThemedObjectType AType, Integer APart, Integer AState, TRect& AContent) {
  const win::HTHEME theme = nbGetThemeHandle(AType);
  // Measuring against a fixed 100 x 100 box turns the content rectangle into border widths. For
  // example, content {3, 3, 97, 97} means 3 pixels of border on each side.
  const win::RECT bounds{0, 0, 100, 100};
  win::RECT content{};
  if (!theme || ::GetThemeBackgroundContentRect(theme, nullptr, APart, AState, &bounds, &content) != S_OK)
    return false;
  AContent = TRect{content.left, content.top, content.right, content.bottom};
  return true;
}

void XPFill(win::HDC DC, const TRect& R, win::HBRUSH ABrush) {
  // Fills only when the DC and the brush are both set and R is not empty.
  if (DC && ABrush && !nb_painters::IsEmptyRect(R)) win::FillRect(DC, &R, ABrush);
}

Boolean XPCannotMove(TnbBarControl* ABarControl) {
  // The bar cannot move only when the bar's or the manager's NotDocking set equals all five
  // styles, dsNone included. A set missing any one of them still counts as movable.
  const TnbBarDockingStyles all{dsNone, dsLeft, dsTop, dsRight, dsBottom};
  TnbBar* bar = ABarControl->Bar();
  TnbBarManager* manager = ABarControl->BarManager();
  return (bar && bar->NotDocking() == all) || (manager && manager->NotDocking() == all);
}

// The bar's background in ABrush over R (window coordinates of a bar window
// or client coordinates of another bar control).
void XPBarBackground(TCustomnbBarControl* ABarControl, win::HDC DC, const TRect& R, win::HBRUSH ABrush,
                     Boolean AToClient) {
  if (nb_painters::IsEmptyRect(R)) return;
  // With no control there is no bar background to ask for, so ABrush is used as a plain fill.
  if (ABarControl)
    ABarControl->DrawBackground(DC, R, ABrush, clNone, AToClient);
  else
    XPFill(DC, R, ABrush);
}

}  // namespace

// --- Metrics -----------------------------------------------------------------------------------------------

void TnbBarXPPainter::MeasureMetrics() {
  // The metrics are collected in a local and assigned in one step at the end. A metric whose theme
  // query fails keeps the standard painter's value, and the others still take the theme's.
  TMetrics m{};
  // The standard look's values first: a part without a size keeps them.
  TnbBarPainter* standard = CreateFrom(ClassOf<TnbBarStandardPainter>(), &TnbBarPainter::Create,
                                       TvlCustomLookAndFeelPainterClass());
  // Frees the temporary standard painter on every path out of this method.
  Finally freeStandard([&] { Free(standard); });
  m.SeparatorSize = standard->BarBeginGroupSize();
  m.CaptionCloseButton = standard->BarCloseButtonSize();
  m.ButtonBorderHeight = standard->GetButtonBorderHeight();
  // Zero makes ComboBoxArrowWidth fall back to the base class's rule unless a width is found
  // below.
  m.ComboArrowWidth = 0;  // the standard rule from the caller's arrow width
  m.EditBorderOffsets = standard->EditControlBorderOffsets(ptHorz);
  m.GripperSize = standard->GripperSize(nullptr);
  m.ProgressBarHeight = standard->ProgressControlBarHeight(nullptr);
  m.MenuSeparatorSize = standard->SubMenuGetSeparatorSize();
  m.MenuBeginGroupSize = standard->SubMenuControlBeginGroupSize();
  // The status grip starts as one horizontal scroll bar's width and height.
  m.StatusGripSize = TSize{win::GetSystemMetrics(win::SM_CXHSCROLL), win::GetSystemMetrics(win::SM_CYHSCROLL)};

  TSize size{};
  // Uses the separator's minimum themed size, and only a positive width replaces the standard
  // value.
  if (XPPartSize(totToolBar, win::TP_SEPARATOR, 1, win::TS_MIN, size) && size.cx > 0) m.SeparatorSize = size.cx;
  if (XPPartSize(totWindow, win::WP_SMALLCLOSEBUTTON, 1, win::TS_TRUE, size) && size.cx > 0 && size.cy > 0)
    m.CaptionCloseButton = size;
  TRect content{};
  // The button border height is the part's vertical margins taken together. For example, content
  // from 3 to 97 gives 100 - 94 = 6.
  if (XPContent100(totToolBar, win::TP_SPLITBUTTON, 1, content) && content.Bottom > content.Top)
    m.ButtonBorderHeight = 100 - (content.Bottom - content.Top);
  // When both OS flags are set, the scroll bar height is used in place of the themed drop-down
  // button width.
  if (nbOSNTFamily && nbOSWindows7)
    m.ComboArrowWidth = win::GetSystemMetrics(win::SM_CYHSCROLL);
  else if (XPPartSize(totComboBox, win::CP_DROPDOWNBUTTON, 1, win::TS_TRUE, size) && size.cx > 0)
    m.ComboArrowWidth = size.cx;
  if (XPContent100(totEdit, win::EP_EDITTEXT, 1, content) && content.Right > content.Left &&
      content.Bottom > content.Top)
    m.EditBorderOffsets = TRect{content.Left, content.Top, 100 - content.Right, 100 - content.Bottom};
  if (XPPartSize(totRebar, win::RP_GRIPPER, 1, win::TS_TRUE, size) && size.cx > 0) m.GripperSize = size.cx;
  if (XPPartSize(totProgress, win::PP_CHUNK, 0, win::TS_TRUE, size) && size.cy > 0) {
    Integer margins = 0;
    TRect bar{};
    // Margins is the bar's left plus right margin, 0 if that query fails. It is added to the
    // chunk's height. For example, chunk height 11 and content 1 to 99 give 11 + 2 = 13.
    if (XPContent100(totProgress, win::PP_BAR, 0, bar)) margins = 100 - (bar.Right - bar.Left);
    m.ProgressBarHeight = size.cy + margins;
  }
  if (XPPartSize(totToolBar, win::TP_SEPARATORVERT, 1, win::TS_TRUE, size) && size.cy > 0) {
    // The vertical separator's height serves as both the menu separator size and the menu
    // begin-group size.
    m.MenuSeparatorSize = size.cy;
    m.MenuBeginGroupSize = size.cy;
  }
  if (XPPartSize(totStatus, win::SP_GRIPPER, 0, win::TS_TRUE, size) && size.cx > 0 && size.cy > 0)
    m.StatusGripSize = size;
  // Replaces the metrics seen by every painter that reads Metrics.
  SharedMetrics() = m;
}

// Returns the shared metrics by reference, so a later MeasureMetrics changes what earlier callers
// see.
const TnbBarXPPainter::TMetrics& TnbBarXPPainter::Metrics() { return SharedMetrics(); }

void TnbBarXPPainter::Create(TvlCustomLookAndFeelPainterClass AData) {
  TnbBarPainter::Create(AData);
  // Each painter created re-measures the theme and refreshes the shared metrics for all painters.
  MeasureMetrics();
}

Integer TnbBarXPPainter::FingersSize(TnbBarControl* ABarControl) {
  // The grip, the space before it and 2 more pixels. For example, a grip of 5 with 2 before it
  // gives 9.
  return GripperSize(ABarControl) + BeforeFingersSize() + 2;
}

Integer TnbBarXPPainter::GripperSize(TnbBarControl*) { return Metrics().GripperSize; }

Integer TnbBarXPPainter::RealButtonArrowWidth(TnbBarManager* ABarManager) const {
  // The themed drop-down arrows are 3 pixels wider than the base painter's.
  return TnbBarPainter::RealButtonArrowWidth(ABarManager) + 3;
}

Integer TnbBarXPPainter::RealLargeButtonArrowWidth(TnbBarManager* ABarManager) const {
  return TnbBarPainter::RealLargeButtonArrowWidth(ABarManager) + 3;
}

Integer TnbBarXPPainter::ComboBoxArrowWidth(TCustomnbBarControl* ABarControl, Integer AArrowWidth) {
  const Integer width = Metrics().ComboArrowWidth;
  // A zero or negative measured width defers to the base class's rule with the caller's arrow
  // width.
  return width > 0 ? width : TnbBarPainter::ComboBoxArrowWidth(ABarControl, AArrowWidth);
}

// Integer division. For example, a separator of 6 gives 2 on each side, and one of 7 gives 3.
Integer TnbBarXPPainter::BarBeginGroupSideSize() { return (BarBeginGroupSize() - 1) / 2; }

Integer TnbBarXPPainter::BarBeginGroupSize() { return Metrics().SeparatorSize; }

TSize TnbBarXPPainter::BarCloseButtonSize() const { return Metrics().CaptionCloseButton; }

Integer TnbBarXPPainter::GetButtonBorderHeight() { return Metrics().ButtonBorderHeight; }

Integer TnbBarXPPainter::SubMenuControlBeginGroupSize() { return Metrics().MenuBeginGroupSize; }

Integer TnbBarXPPainter::SubMenuGetSeparatorSize() { return Metrics().MenuSeparatorSize; }

TRect TnbBarXPPainter::EditControlBorderOffsets(TnbBarPaintType) const { return Metrics().EditBorderOffsets; }

Integer TnbBarXPPainter::ProgressControlBarHeight(TnbBarItemControl*) { return Metrics().ProgressBarHeight; }

TSize TnbBarXPPainter::StatusBarNativeGripSize(TnbBarManager*) {
  // A zero width means no measurement has happened yet, so metrics are taken now before the size
  // is returned.
  if (Metrics().StatusGripSize.cx <= 0) MeasureMetrics();
  return Metrics().StatusGripSize;
}

// --- Brushes -------------------------------------------------------------------------------------------------

win::HBRUSH TnbBarXPPainter::BarToolbarBrush(TCustomnbBarControl* ABarControl) const {
  TnbBarManager* manager = ABarControl ? ABarControl->BarManager() : nullptr;
  // The manager's theme brush is preferred when one exists; otherwise the system button-face brush
  // is used.
  if (manager && manager->ThemeToolbarsBrush()) return manager->ThemeToolbarsBrush();
  return nb_painters::SysBrush(win::COLOR_BTNFACE);
}

win::HBRUSH TnbBarXPPainter::BarToolbarBrushEx(TnbBarControl* ABarControl) const { return BarToolbarBrush(ABarControl); }

win::HBRUSH TnbBarXPPainter::BarToolbarDownedBrush(TCustomnbBarControl* ABarControl) const {
  return TnbBarPainter::BarToolbarDownedBrush(ABarControl);
}

win::HBRUSH TnbBarXPPainter::BarToolbarDownedSelBrush(TCustomnbBarControl*) const {
  return nb_painters::SysBrush(win::COLOR_BTNFACE);
}

win::HBRUSH TnbBarXPPainter::BarToolbarSelBrush(TCustomnbBarControl*) const {
  return nb_painters::SysBrush(win::COLOR_HIGHLIGHT);
}

// --- Docks ---------------------------------------------------------------------------------------------------------

void TnbBarXPPainter::DockControlFillBackground(TnbDockControl* ADockControl, win::HDC DC, TRect ADestR,
                                                TRect ASourceR, TRect AWholeR, win::HBRUSH ABrush, TColor AColor) {
  // Draws the whole dock's background once into the dock's temporary bitmap, then copies the
  // ASourceR part of it to ADestR. The bitmap is rebuilt only when it is empty or its size differs
  // from AWholeR.
  if (nb_painters::IsEmptyRect(ADestR)) return;
  TBitmap* cache = ADockControl ? ADockControl->BackgroundTempBitmap() : nullptr;
  // Without a cache bitmap or a whole rectangle, the base painter fills directly.
  if (!cache || nb_painters::IsEmptyRect(AWholeR)) {
    TnbBarPainter::DockControlFillBackground(ADockControl, DC, ADestR, ASourceR, AWholeR, ABrush, AColor);
    return;
  }
  if (cache->Empty() || cache->Width() != AWholeR.Width() || cache->Height() != AWholeR.Height()) {
    cache->SetSize(AWholeR.Width(), AWholeR.Height());
    const win::HDC dc = cache->Canvas()->Handle();
    const TRect whole{0, 0, AWholeR.Width(), AWholeR.Height()};
    XPFill(dc, whole, nb_painters::SysBrush(win::COLOR_BTNFACE));
    // The rebar background is laid over a button-face fill, so anything the theme leaves undrawn
    // shows button face.
    XPDraw(totRebar, dc, 0, 1, whole);
    const TnbBarDockingStyle side = ADockControl->DockingStyle();
    // In top and bottom docks the rows run across, so their lines are drawn at the top and bottom.
    // In side docks the lines go at the left and right.
    const Boolean across = side == dsTop || side == dsBottom;
    const win::HBRUSH light = nb_painters::SysBrush(win::COLOR_BTNHIGHLIGHT);
    const win::HBRUSH shadow = nb_painters::SysBrush(win::COLOR_BTNSHADOW);
    const Integer rows = ADockControl->RowCount();
    for (Integer i = 0; i < rows; ++i) {
      TnbDockRow* row = ADockControl->GetRow(i);
      // A row of bars without border, or led by a status-bar-like bar,
      // runs into its neighbours without lines.
      TnbBar* firstBordered = nullptr;
      for (Integer c = 0; row && c < row->ColCount() && !firstBordered; ++c)
        if (TnbBar* bar = row->GetCol(c); bar && bar->BorderStyle() != bbsNone) firstBordered = bar;
      // Rows with columns are skipped when no bar has a border or the first bordered bar is
      // status-bar-like. Rows with no columns still get their lines.
      if (row && row->ColCount() > 0 && (!firstBordered || firstBordered->IsStatusBarLike())) continue;
      TRect r = ADockControl->GetRowBounds(i);
      // Row bounds are in dock coordinates; subtracting AWholeR's corner moves them into the
      // bitmap.
      r = TRect{r.Left - AWholeR.Left, r.Top - AWholeR.Top, r.Right - AWholeR.Left, r.Bottom - AWholeR.Top};
      if (nb_painters::IsEmptyRect(r)) continue;
      // The outer edges get no lines. For example, a top dock with two rows gives row 0 only its
      // bottom shadow and row 1 only its top highlight.
      const Boolean highlight = !(i == 0 && (side == dsTop || side == dsLeft));
      const Boolean dark = !(i == rows - 1 && (side == dsTop || side == dsBottom || side == dsRight));
      if (across) {
        if (highlight) XPFill(dc, TRect{r.Left, r.Top, r.Right, r.Top + 1}, light);
        if (dark) XPFill(dc, TRect{r.Left, r.Bottom - 1, r.Right, r.Bottom}, shadow);
      } else {
        if (highlight) XPFill(dc, TRect{r.Left, r.Top, r.Left + 1, r.Bottom}, light);
        if (dark) XPFill(dc, TRect{r.Right - 1, r.Top, r.Right, r.Bottom}, shadow);
      }
    }
  }
  // Copies a block the size of ADestR, starting at ASourceR's corner in the cached bitmap.
  win::BitBlt(DC, ADestR.Left, ADestR.Top, ADestR.Width(), ADestR.Height(), cache->Canvas()->Handle(), ASourceR.Left,
              ASourceR.Top, win::SRCCOPY);
}

// --- Bars: borders, grips, separators, marks -------------------------------------------------------------------

void TnbBarXPPainter::BarDrawDockedBarBorder(TnbBarControl* ABarControl, win::HDC DC, TRect R, win::HBRUSH) {
  // Bars that cannot move get no grip. The rest inset R by 2 and place the grip BeforeFingersSize
  // in from the start. For example, R.Left 0, 2 before and grip 5 give x from 4 to 9.
  if (!ABarControl || nb_painters::IsEmptyRect(R) || XPCannotMove(ABarControl)) return;
  R = TRect{R.Left + 2, R.Top + 2, R.Right - 2, R.Bottom - 2};
  const Integer grip = GripperSize(ABarControl), before = BeforeFingersSize();
  const Boolean horizontal = ABarControl->IsDockedHorizontally();
  const TRect area = horizontal ? TRect{R.Left + before, R.Top, R.Left + before + grip, R.Bottom}
                                : TRect{R.Left, R.Top + before, R.Right, R.Top + before + grip};
  XPDraw(totRebar, DC, horizontal ? win::RP_GRIPPER : win::RP_GRIPPERVERT, 1, area);
}

void TnbBarXPPainter::BarDrawFloatingBarBorder(TnbBarControl* ABarControl, win::HDC DC, TRect R, TRect CR,
                                               win::HBRUSH AToolbarBrush) {
  // Floating borders use the shared flat painter's drawing.
  nbGetSharedFlatPainter()->BarDrawFloatingBarBorder(ABarControl, DC, R, CR, AToolbarBrush);
}

void TnbBarXPPainter::BarDrawBeginGroup(TCustomnbBarControl* ABarControl, win::HDC DC, TRect ABeginGroupRect,
                                        win::HBRUSH AToolbarBrush, Boolean AHorz) {
  if (nb_painters::IsEmptyRect(ABeginGroupRect)) return;
  // The bar's background is drawn first under the separator. AHorz selects the vertical separator
  // part.
  XPBarBackground(ABarControl, DC, ABeginGroupRect, AToolbarBrush, true);
  XPDraw(totToolBar, DC, AHorz ? win::TP_SEPARATORVERT : win::TP_SEPARATOR, 1, ABeginGroupRect);
}

void TnbBarXPPainter::DrawBarMarkBackground(TnbBarControl* ABarControl, win::HDC DC, const TRect& R,
                                            win::HBRUSH AToolbarBrush) {
  if (!ABarControl || nb_painters::IsEmptyRect(R)) return;
  ABarControl->DrawBackground(DC, R, AToolbarBrush, clNone, true);
  TRect r = R;
  // For borderless bars the mark shrinks by 2 pixels on each side across the bar's direction.
  // Undocked bars are treated as horizontal.
  if (ABarControl->Bar() && ABarControl->Bar()->BorderStyle() == bbsNone) {
    if (ABarControl->IsDockedHorizontally() || ABarControl->DockingStyle() == dsNone) {
      r.Top += 2;
      r.Bottom -= 2;
    } else {
      r.Left += 2;
      r.Right -= 2;
    }
  }
  const TnbBarMarkState state = ABarControl->MarkState();
  // Pressed maps to theme state 3, selected to 2, and anything else to 1.
  XPDraw(totToolBar, DC, win::TP_BUTTON, state == msPressed ? 3 : state == msSelected ? 2 : 1, r);
}

void TnbBarXPPainter::AdjustFloatingCaptionTextStart(TnbBarControl* ABarControl, Integer& X, TRect& R) {
  nbGetSharedFlatPainter()->AdjustFloatingCaptionTextStart(ABarControl, X, R);
}

// --- Captions, close and MDI buttons --------------------------------------------------------------------------------

void TnbBarXPPainter::BarCaptionFillBackground(TnbBarControl* ABarControl, win::HDC DC, TRect R, win::HBRUSH) {
  if (nb_painters::IsEmptyRect(R)) return;
  // No control counts as an inactive caption.
  const Boolean active = ABarControl && ABarControl->IsCaptionActive();
  XPFill(DC, R, nb_painters::SysBrush(active ? win::COLOR_ACTIVECAPTION : win::COLOR_INACTIVECAPTION));
}

void TnbBarXPPainter::BarDrawCloseButton(TnbBarControl* ABarControl, win::HDC DC, TRect R) {
  if (!ABarControl) return;
  const TnbBarMarkState state = ABarControl->CloseButtonState();
  // Uses the same state mapping as the bar mark: pressed 3, selected 2, otherwise 1.
  XPDraw(totWindow, DC, win::WP_SMALLCLOSEBUTTON, state == msPressed ? 3 : state == msSelected ? 2 : 1, R);
}

void TnbBarXPPainter::BarDrawMDIButton(TnbBarControl* ABarControl, TnbBarMDIButton AButton, Integer AState,
                                       win::HDC DC, TRect R) {
  if (nb_painters::IsEmptyRect(R)) return;
  // The button sits on the bar's own background in client coordinates.
  XPBarBackground(ABarControl, DC, R, BarToolbarBrush(ABarControl), true);
  const Integer part = AButton == mdibMinimize  ? win::WP_MDIMINBUTTON
                       : AButton == mdibRestore ? win::WP_MDIRESTOREBUTTON
                                                : win::WP_MDICLOSEBUTTON;
  // AState 1 maps to theme state 4, 2 to 2, 4 to 3, and any other value to 1.
  const Integer state = AState == 1 ? 4 : AState == 2 ? 2 : AState == 4 ? 3 : 1;
  XPDraw(totWindow, DC, part, state, R);
}

// --- Status bars -----------------------------------------------------------------------------------------------------

void TnbBarXPPainter::StatusBarFillNativeBackground(TnbBarControl*, win::HDC DC, const TRect& ADestR,
                                                    const TRect& ASourceR, const TRect& AWholeR, win::HBRUSH ABrush,
                                                    TColor) {
  if (!DC || nb_painters::IsEmptyRect(ADestR)) return;
  const win::HTHEME theme = nbGetThemeHandle(totStatus);
  if (!theme) {
    // Without a status theme the destination is filled flat with ABrush, or with button face when
    // ABrush is null.
    XPFill(DC, ADestR, ABrush ? ABrush : nb_painters::SysBrush(win::COLOR_BTNFACE));
    return;
  }
  // The background laid over the whole rectangle, ASourceR's corner at
  // ADestR's, cut to ADestR.
  const Integer dx = ADestR.Left - ASourceR.Left, dy = ADestR.Top - ASourceR.Top;
  // For example, ADestR.Left 10 and ASourceR.Left 40 give dx = -30, so a whole rectangle starting
  // at 0 is drawn from -30. The source strip then lands at the destination.
  const TRect whole{AWholeR.Left + dx, AWholeR.Top + dy, AWholeR.Right + dx, AWholeR.Bottom + dy};
  // The clip added for this drawing is undone by RestoreDC.
  const Integer saved = win::SaveDC(DC);
  win::IntersectClipRect(DC, ADestR.Left, ADestR.Top, ADestR.Right, ADestR.Bottom);
  ::DrawThemeBackground(theme, DC, 0, 0, &whole, nullptr);
  win::RestoreDC(DC, saved);
}

void TnbBarXPPainter::DateNavigatorDrawNativeButton(TnbBarItem*, win::HDC DC, const TRect& R, const String& ACaption,
                                                    Boolean APressed) {
  if (!DC || nb_painters::IsEmptyRect(R)) return;
  // A window-colour fill under the themed button covers whatever the theme leaves undrawn.
  XPFill(DC, R, nb_painters::SysBrush(win::COLOR_WINDOW));
  // The button is drawn pressed (3) or in state 2, never in state 1.
  XPDraw(totToolBar, DC, win::TP_BUTTON, APressed ? 3 : 2, R);
  // The interface's centred text, transparent.
  const win::COLORREF text = win::SetTextColor(DC, win::GetSysColor(win::COLOR_BTNTEXT));
  const int mode = win::SetBkMode(DC, win::TRANSPARENT);
  win::SIZE extent{};
  win::GetTextExtentPoint32W(DC, ACaption.c_str(), int(ACaption.size()), &extent);
  // Pressed text moves 1 pixel right and down. For example, R from 0 to 80 with text 40 wide gives
  // x 20, or 21 when pressed.
  const Integer offset = APressed ? 1 : 0;
  const Integer x = (R.Left + R.Right - extent.cx) / 2 + offset, y = (R.Top + R.Bottom - extent.cy) / 2 + offset;
  // The text is clipped to R, so a long caption does not spill outside the button.
  win::ExtTextOutW(DC, x, y, win::ETO_CLIPPED, &R, ACaption.c_str(), win::UINT(ACaption.size()), nullptr);
  // The DC's background mode and text colour are put back as they were.
  win::SetBkMode(DC, mode);
  win::SetTextColor(DC, text);
}

void TnbBarXPPainter::DateNavigatorDrawButton(TnbBarItem* ABarItem, win::HDC DC, TRect R, const String& ACaption,
                                              Boolean APressed) {
  // The non-native button is drawn the same way as the native one.
  DateNavigatorDrawNativeButton(ABarItem, DC, R, ACaption, APressed);
}

// --- The drop-down panel ---------------------------------------------------------------------------------------------

Integer TnbBarXPPainter::SysPanelSize() const {
  // The panel is tall enough for both the close button plus 4 and the size grip plus 1. For
  // example, close 14 and grip 17 give 18.
  return std::max<Integer>(Metrics().CaptionCloseButton.cy + 4, nbThemedSizeGripSize().cy + 1);
}

void TnbBarXPPainter::SysPanelDraw(win::HWND AHandle, Boolean AllowResizing, Boolean MouseAboveCloseButton,
                                   Boolean CloseButtonIsTracking, TRect& CloseButtonRect, TRect& GripRect,
                                   TnbCorner Corner) const {
  // Both out rectangles are cleared first, so every early return leaves them empty.
  CloseButtonRect = TRect{};
  GripRect = TRect{};
  if (!AHandle || !win::IsWindow(AHandle)) return;
  win::RECT window{};
  win::GetWindowRect(AHandle, &window);
  // GetWindowDC draws in window coordinates, so W starts at 0, 0.
  const TRect W{0, 0, window.right - window.left, window.bottom - window.top};
  const win::HDC dc = win::GetWindowDC(AHandle);
  if (!dc) return;
  const Integer saved = win::SaveDC(dc);
  // Restores the DC state and releases the window DC on every exit.
  Finally release([&] {
    win::RestoreDC(dc, saved);
    win::ReleaseDC(AHandle, dc);
  });
  const win::HBRUSH shadow = nb_painters::SysBrush(win::COLOR_BTNSHADOW);
  // A window that does not allow resizing gets only this 1-pixel frame.
  win::FrameRect(dc, &W, shadow);
  if (!AllowResizing) return;
  const Boolean top = Corner == coTopLeft || Corner == coTopRight;
  const Integer size = SysPanelSize();
  // The panel lies inside the frame at the corner's side, SysPanelSize pixels tall.
  TRect panel = top ? TRect{1, 1, W.Right - 1, 1 + size} : TRect{1, W.Bottom - 1 - size, W.Right - 1, W.Bottom - 1};
  if (nb_painters::IsEmptyRect(panel)) return;
  const win::HRGN clip = win::CreateRectRgn(panel.Left, panel.Top, panel.Right, panel.Bottom);
  // SelectClipRgn keeps its own copy of the region, so deleting it right away leaves the clip in
  // force.
  win::SelectClipRgn(dc, clip);
  win::DeleteObject(clip);
  const TRect line = top ? TRect{panel.Left, panel.Bottom - 1, panel.Right, panel.Bottom}
                         : TRect{panel.Left, panel.Top, panel.Right, panel.Top + 1};
  XPFill(dc, line, shadow);
  // Each drawn piece is excluded from the clip, so the face fill at the end paints only what is
  // left.
  win::ExcludeClipRect(dc, line.Left, line.Top, line.Right, line.Bottom);
  TRect rows = panel;
  if (top)
    rows.Bottom -= 1;
  else
    rows.Top += 1;
  auto toScreen = [&](const TRect& R) {
    return TRect{R.Left + window.left, R.Top + window.top, R.Right + window.left, R.Bottom + window.top};
  };
  TRect grip = rows;
  // The grip is drawn in the row area, and the rectangle as it stands after the call is what gets
  // excluded and reported.
  nbDrawThemedSizeGrip(dc, grip, Integer(Corner));
  win::ExcludeClipRect(dc, grip.Left, grip.Top, grip.Right, grip.Bottom);
  // The grip's hit rectangle grows 2 pixels each way but stays vertically inside the rows. It is
  // then moved to screen coordinates.
  GripRect = TRect{grip.Left - 2, std::max(grip.Top - 2, rows.Top), grip.Right + 2, std::min(grip.Bottom + 2, rows.Bottom)};
  GripRect = toScreen(GripRect);
  TRect close = rows;
  // The close button is hot while tracking or under the mouse, and pressed only when both hold.
  nbDrawThemedCloseButton(dc, close, CloseButtonIsTracking || MouseAboveCloseButton, Integer(Corner),
                          CloseButtonIsTracking && MouseAboveCloseButton);
  win::ExcludeClipRect(dc, close.Left, close.Top, close.Right, close.Bottom);
  CloseButtonRect = toScreen(close);
  const win::HBRUSH face = nb_painters::SysBrush(win::COLOR_BTNFACE);
  XPFill(dc, panel, face);
  // Between two scroll bars the corner above the panel is button face.
  const auto style = win::GetWindowLong(AHandle, win::GWL_STYLE);
  // With both scroll bars, a bottom panel leaves the corner square between them unpainted, so the
  // clip is dropped and that square is filled with button face inside the frame.
  if (!top && (style & win::WS_VSCROLL) && (style & win::WS_HSCROLL)) {
    win::SelectClipRgn(dc, nullptr);
    const Integer w = win::GetSystemMetrics(win::SM_CXVSCROLL), h = win::GetSystemMetrics(win::SM_CYHSCROLL);
    XPFill(dc, TRect{W.Right - 1 - w, panel.Top - h, W.Right - 1, panel.Top}, face);
  }
}
