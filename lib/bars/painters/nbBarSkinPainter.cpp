// The skin bar painter: the element lookup and drawing helpers, metrics,
// colours, docks, toolbar backgrounds, borders, captions and marks.
#include "lib/bars/painters/nbBarSkinPainter.h"

#include <algorithm>

#include "lib/bars/controls/nbBarItemControls.h"
#include "lib/bars/docks/nbDockControls.h"
#include "lib/bars/manager/nbBarManager.h"
#include "lib/bars/manager/nbBars.h"
#include "lib/bars/painters/nbBarPaintersInternal.h"
#include "lib/bars/windows/nbBarControls.h"
#include "lib/foundation/vlGraphics.h"
#include "lib/lookandfeel/nbSkinInfo.h"
#include "lib/lookandfeel/nbSkinsCore.h"
#include "lib/lookandfeel/nbSkinsElementCache.h"
#include "lib/lookandfeel/vlLookAndFeelPainters.h"
#include "platform/classes/ModuleInit.h"
#include "platform/rtl/Finally.h"
#include "platform/vcl/Graphics.h"
#include "platform/win/Gdi.h"
#include "platform/win/Windows.h"

namespace {

// Startup points nbBarSkinPainterClass at this skin painter class, and shutdown points it back at
// the standard painter class, so that slot holds the standard class once the unit is shut down.
void SkinPainterStartup() { nbBarSkinPainterClass() = ClassOf<TnbBarSkinPainter>(); }
void SkinPainterShutdown() { nbBarSkinPainterClass() = ClassOf<TnbBarStandardPainter>(); }

// A null element yields zero offsets, so callers can pass an element the skin lacks and get an
// empty border. The content offset holds the element's border width on each side.
TRect SkinOffsetOf(TnbSkinElement* AElement) { return AElement ? AElement->ContentOffset()->Rect() : TRect{}; }

// All four edges move by the same amount, so width and height stay the same. For example,
// {0,0,10,5} moved by (3,2) gives {3,2,13,7}.
TRect SkinMoved(const TRect& R, Integer DX, Integer DY) {
  return TRect{R.Left + DX, R.Top + DY, R.Right + DX, R.Bottom + DY};
}

// Yields null when ABarControl is null or is not a TnbBarControl. This makes the three predicates
// below false for such windows, so they fall through to the generic bar element choices.
TnbBarControl* SkinToolbarOf(TCustomnbBarControl* ABarControl) { return dynamic_cast<TnbBarControl*>(ABarControl); }

TnbBar* SkinBarOf(TCustomnbBarControl* ABarControl) {
  TnbBarControl* toolbar = SkinToolbarOf(ABarControl);
  return toolbar ? toolbar->Bar() : nullptr;
}

Boolean SkinIsMainMenu(TCustomnbBarControl* ABarControl) {
  TnbBar* bar = SkinBarOf(ABarControl);
  return bar && bar->IsMainMenu();
}

Boolean SkinIsStatusBar(TCustomnbBarControl* ABarControl) {
  TnbBar* bar = SkinBarOf(ABarControl);
  return bar && bar->IsStatusBarLike();
}

Boolean SkinIsBorderless(TCustomnbBarControl* ABarControl) {
  TnbBar* bar = SkinBarOf(ABarControl);
  return bar && bar->BorderStyle() == bbsNone;
}

// A null bitmap and an empty bitmap both count as having no custom background.
Boolean SkinHasBitmap(TBitmap* ABitmap) { return ABitmap && !ABitmap->Empty(); }

// Saves the DC's clip, intersects it with R and gives it back at the end.
class TSkinClip {
 public:
  // SaveDC runs before the intersection, so the destructor's RestoreDC undoes exactly this clip.
  // Nested guards unwind in reverse order because destructors run in reverse, and FSaved keeps the
  // saved-state level for that restore.
  TSkinClip(win::HDC DC, const TRect& R) : FDC(DC), FSaved(win::SaveDC(DC)) {
    win::IntersectClipRect(DC, R.Left, R.Top, R.Right, R.Bottom);
  }
  ~TSkinClip() { win::RestoreDC(FDC, FSaved); }
  TSkinClip(const TSkinClip&) = delete;
  TSkinClip& operator=(const TSkinClip&) = delete;

 private:
  win::HDC FDC;
  Integer FSaved;
};

}  // namespace

// Registers the startup and shutdown steps above with this unit.
CL_UNIT_STEPS(nbBarSkinPainter, &SkinPainterStartup, &SkinPainterShutdown);

CL_IMPLEMENT_CLASS(TnbBarSkinPainter)

void TnbBarSkinPainter::Create(TvlCustomLookAndFeelPainterClass AData) {
  inherited::Create(AData);
  // FSkinPainter is the look-and-feel painter class that GetSkinInfo uses as the registry key.
  // Every skin lookup in this class fails while it is null.
  FSkinPainter = AData;
  // The element cache list is owned here and freed in Destroy. DrawToolbarBackground draws the bar
  // body through it.
  FBarElementCacheList = New<TnbSkinElementCacheList>();
}

void TnbBarSkinPainter::Destroy() {
  FreeAndNil(FBarElementCacheList);
  inherited::Destroy();
}

// --- Element lookup ----------------------------------------------------------------------

Boolean TnbBarSkinPainter::GetSkinInfo(TnbSkinInfo*& ASkinInfo) const {
  // The output is cleared first, so callers see null on every false return.
  ASkinInfo = nullptr;
  TvlExtendedStylePainters* registry = vlGetStylePainterRegistry();
  TObject* data = nullptr;
  // The lookup fails when there is no painter, no registry, or no registry data for this painter.
  if (!FSkinPainter || !registry || !registry->GetPainterData(FSkinPainter, data)) return false;
  // Registry data of any other type also gives false.
  ASkinInfo = dynamic_cast<TnbSkinInfo*>(data);
  return ASkinInfo != nullptr;
}

// The checks run in a fixed order: submenu, then main menu, then status bar, then any other bar. A
// vertical main menu uses BarVertical and a horizontal one uses MainMenu, while the status bar
// ignores AVertical. The result is null when no skin info exists, and callers then fall back to
// base painting.
TnbSkinElement* TnbBarSkinPainter::GetBarElement(TCustomnbBarControl* ABarControl, Boolean AVertical) const {
  TnbSkinInfo* info = nullptr;
  if (!ABarControl || !GetSkinInfo(info)) return nullptr;
  if (ABarControl->Kind() == bkSubMenu) return info->PopupMenu;
  if (SkinIsMainMenu(ABarControl)) return AVertical ? info->BarVertical : info->MainMenu;
  if (SkinIsStatusBar(ABarControl)) return info->FormStatusBar;
  return AVertical ? info->BarVertical : info->Bar;
}

TnbSkinElement* TnbBarSkinPainter::GetBarWindowElement(TCustomnbBarControl* ABarControl) const {
  if (!ABarControl) return nullptr;
  // Orientation comes from the control's real vertical state, not from a caller flag.
  return GetBarElement(ABarControl, ABarControl->IsRealVertical());
}

Boolean TnbBarSkinPainter::HasBarWindowElement(TCustomnbBarControl* ABarControl) const {
  return GetBarWindowElement(ABarControl) != nullptr;
}

TnbSkinElement* TnbBarSkinPainter::GetBarTextElement(TCustomnbBarControl* ABarControl) const {
  TnbSkinInfo* info = nullptr;
  if (!ABarControl || !GetSkinInfo(info)) return nullptr;
  const Boolean vertical = ABarControl->IsRealVertical();
  // The text element of a vertical main menu is the horizontal Bar element. All other bars take
  // the horizontal choice from GetBarElement.
  TnbSkinElement* element =
      SkinIsMainMenu(ABarControl) && vertical ? info->Bar : GetBarElement(ABarControl, false);
  // Items on a borderless toolbar stand on the dock.
  if (element && element == (vertical ? info->BarVertical : info->Bar) && SkinToolbarOf(ABarControl) &&
      SkinIsBorderless(ABarControl))
    element = info->Dock;
  // The swap to the dock element happens only when the element equals the plain bar element for
  // the current orientation. The bar must also be a toolbar with no border.
  return element;
}

TnbSkinElement* TnbBarSkinPainter::GetMarkElement(Boolean AMainMenu, Boolean AVertical) const {
  TnbSkinInfo* info = nullptr;
  if (!GetSkinInfo(info)) return nullptr;
  // A vertical mark always uses BarCustomizeVertical, whether or not the bar is the main menu. A
  // horizontal main menu uses MainMenuCustomize only when the skin defines it.
  if (AVertical) return info->BarCustomizeVertical;
  if (AMainMenu && info->MainMenuCustomize) return info->MainMenuCustomize;
  return info->BarCustomize;
}

TSize TnbBarSkinPainter::GetElementMinSize(TnbSkinElement* AElement) {
  if (!AElement) return TSize{0, 0};
  const TSize min = AElement->MinSize()->Size();
  // MinSize is used only when both of its sides are positive. For example, a MinSize of 0x20 falls
  // back to the image size.
  if (min.cx > 0 && min.cy > 0) return min;
  return AElement->Image()->Size();
}

Boolean TnbBarSkinPainter::GetTextColorHot(TnbSkinElement* AElement, TColor& AColor) {
  if (!AElement) return false;
  auto* property = dynamic_cast<TnbSkinColor*>(AElement->GetPropertyByName(u"TextColorHot"));
  // The property is found by name and must be a TnbSkinColor. clDefault and clNone count as unset,
  // and on a false return AColor is left unchanged.
  if (!property || property->Value() == clDefault || property->Value() == clNone) return false;
  AColor = property->Value();
  return true;
}

TColor TnbBarSkinPainter::GetEditorBackgroundColor(TvlEditStateColorKind AKind) const {
  // clDefault signals that there is no skin value, and the Edit* colour methods below check for it
  // to fall back to the base class.
  return FSkinPainter ? FSkinPainter->DefaultEditorBackgroundColorEx(AKind) : clDefault;
}

TColor TnbBarSkinPainter::GetEditorTextColor(TvlEditStateColorKind AKind) const {
  return FSkinPainter ? FSkinPainter->DefaultEditorTextColorEx(AKind) : clDefault;
}

// --- Drawing helpers ---------------------------------------------------------------------

Boolean TnbBarSkinPainter::DrawSkinElement(TnbSkinElement* AElement, win::HDC DC, const TRect& R,
                                           Integer AImageIndex, TnbSkinElementState AState) {
  // A null element returns false. An element with no images returns true without drawing anything,
  // so callers treat it as handled.
  if (!AElement) return false;
  // The last image at most: an index of the count itself read one image
  // past the element's texture.
  const Integer count = AElement->ImageCount();
  if (count < 1) return true;
  AElement->Draw(DC, R, std::clamp(AImageIndex, 0, count - 1), AState);
  return true;
}

void TnbBarSkinPainter::FillParentBackgroundUnder(win::HDC DC, const TRect& R, TnbSkinElement* AElement,
                                                  TCustomnbBarControl* ABarControl) {
  // The parent background is painted under the element only when there is no element or the
  // element uses alpha. An opaque element covers the whole rectangle by itself.
  if (!AElement || AElement->IsAlphaUsed()) BarFillParentBackground(ABarControl, DC, R, R, nullptr, clNone);
}

Boolean TnbBarSkinPainter::DrawElementInside(TnbSkinElement* AElement, win::HDC DC, const TRect& R,
                                             Integer AImageIndex, TnbSkinElementState AState) {
  if (!AElement) return false;
  const TRect o = SkinOffsetOf(AElement);
  TSkinClip clip(DC, R);
  // R is expanded outward by the content offsets, so the element's border lands outside R and the
  // clip shows only its interior. For example, offsets {2,3,2,3} and R {10,10,50,30} draw at
  // {8,7,52,33}, clipped back to R.
  DrawSkinElement(AElement, DC, TRect{R.Left - o.Left, R.Top - o.Top, R.Right + o.Right, R.Bottom + o.Bottom},
                  AImageIndex, AState);
  return true;
}

Boolean TnbBarSkinPainter::DrawElementBorder(TnbSkinElement* AElement, win::HDC DC, const TRect& R,
                                             Integer AImageIndex, TnbSkinElementState AState) {
  if (!AElement) return false;
  const TRect o = SkinOffsetOf(AElement);
  const Integer saved = win::SaveDC(DC);
  // The interior (R shrunk by the offsets) is excluded, so only the border ring is painted. For
  // example, offsets {1,1,1,1} on R {0,0,20,10} exclude {1,1,19,9}. RestoreDC then gives back the
  // earlier clip.
  win::ExcludeClipRect(DC, R.Left + o.Left, R.Top + o.Top, R.Right - o.Right, R.Bottom - o.Bottom);
  DrawSkinElement(AElement, DC, R, AImageIndex, AState);
  win::RestoreDC(DC, saved);
  return true;
}

void TnbBarSkinPainter::DrawElementClipped(TnbSkinElement* AElement, TvlCanvas* ACanvas, TnbSkinElementState AState,
                                           const TRect& R) {
  if (!AElement || !ACanvas) return;
  TRect target = R;
  const TRect margins = AElement->Image()->Margins()->Rect();
  const Integer sides = margins.Left + margins.Right;
  // A part narrower than the image's two margins shows the right end of it.
  if (R.Width() < sides) target = TRect{R.Right - sides, R.Top, R.Right, R.Bottom};
  ACanvas->SaveClipRegion();
  // The Finally guard restores the clip region even if drawing throws.
  Finally restore([&] { ACanvas->RestoreClipRegion(); });
  ACanvas->IntersectClipRect(R);
  DrawSkinElement(AElement, ACanvas->Handle(), target, 0, AState);
}

void TnbBarSkinPainter::DrawCaptionButton(win::HDC DC, const TRect& R, TnbBarMarkState AMarkState,
                                          Integer AGlyphIndex) {
  TnbSkinInfo* info = nullptr;
  if (!GetSkinInfo(info)) return;
  static const TnbSkinElementState states[] = {esActive, esHot, esPressed};
  // AMarkState indexes this three-entry table directly. The frame is drawn first, then the glyph
  // with the default state on top of it.
  DrawSkinElement(info->DockControlWindowButton, DC, R, 0, states[AMarkState]);
  DrawSkinElement(info->DockControlWindowButtonGlyphs, DC, R, AGlyphIndex);
}

TnbSkinElementState TnbBarSkinPainter::GetButtonElementState(const TnbBarButtonLikeControlDrawParams& ADrawParams) {
  // Menu items take only the hot or disabled state.
  if (ADrawParams.PaintType == ptMenu) return ADrawParams.Enabled ? esHot : esDisabled;
  // A button that is not drawn selected reports esChecked. Downed buttons take the check variants,
  // and IsPressed picks the pressed one of each pair.
  if (!ADrawParams.DrawSelected) return esChecked;
  if (ADrawParams.Downed) return ADrawParams.IsPressed ? esCheckPressed : esHotCheck;
  return ADrawParams.IsPressed ? esPressed : esHot;
}

void TnbBarSkinPainter::DrawToolbarBackground(TnbBarControl* ABarControl, TvlCanvas* ACanvas, const TRect& R,
                                              Boolean APartial) {
  if (!ABarControl || !ACanvas || nb_painters::IsEmptyRect(R)) return;
  TBitmap* bitmap = ABarControl->BackgroundTempBitmap();
  // The bar's temporary bitmap is resized to R and painted at 0,0. A single BitBlt at the end
  // copies it to the canvas.
  bitmap->SetPixelFormat(pf32bit);
  bitmap->SetSize(R.Width(), R.Height());
  const win::HDC dc = bitmap->Canvas()->Handle();
  const TRect whole{0, 0, R.Width(), R.Height()};
  const Boolean vertical = ABarControl->IsRealVertical();
  TRect content = whole;
  // The content area leaves out the gripper and the mark. For example, a horizontal bar 200 wide
  // with an 8-pixel gripper and a 12-pixel mark gets content {8,0,188,h}.
  if (ABarControl->CanMove()) {
    if (vertical)
      content.Top += GripperSize(ABarControl);
    else
      content.Left += GripperSize(ABarControl);
  }
  if (ABarControl->IsMarkVisible()) {
    const TRect mark = BarMarkItemRect(ABarControl);
    if (vertical)
      content.Bottom -= mark.Height();
    else
      content.Right -= mark.Width();
  }
  TnbSkinElement* element = GetBarWindowElement(ABarControl);
  // The bitmap's pixels are the window's own (window coordinates).
  {
    const TSkinClip clip(dc, content);
    if (!element || element->IsAlphaUsed()) BarFillParentBackground(ABarControl, dc, content, content, nullptr, clNone);
    // The cache list draws the bar element over the content rectangle with image 0 in the normal
    // state.
    if (element) FBarElementCacheList->DrawElement(dc, element, 0, esNormal, content);
  }
  // A partial repaint (set by BarDrawDockedBackground when the source differs from the
  // destination) draws only the body, never the mark or gripper.
  if (!APartial) {
    if (ABarControl->IsMarkVisible()) {
      // BarMarkItemRect is client-relative, so it is shifted by the client origin into the
      // bitmap's window coordinates.
      const TPoint origin = ABarControl->ClientOriginInWindow();
      const TRect mark = SkinMoved(BarMarkItemRect(ABarControl), origin.X, origin.Y);
      TCanvas* canvas = bitmap->Canvas();
      TvlPaintCanvas* paint = vlGetPaintCanvas();
      paint->BeginPaint(canvas);
      Finally end([&] { paint->EndPaint(); });
      BarDrawMarks(ABarControl, paint, mark, nullptr);
    }
    if (ABarControl->CanMove()) {
      const Integer size = GripperSize(ABarControl);
      // The gripper strip sits at the leading edge: across the top for vertical bars, at the left
      // for horizontal ones, spanning the full cross size.
      const TRect grip = vertical ? TRect{0, 0, whole.Right, size} : TRect{0, 0, size, whole.Bottom};
      TnbSkinInfo* info = nullptr;
      TnbSkinElement* drag = nullptr;
      if (GetSkinInfo(info))
        drag = SkinIsMainMenu(ABarControl) && !vertical ? info->MainMenuDrag
                                                        : (vertical ? info->BarDragVertical : info->BarDrag);
      if (!drag || drag->IsAlphaUsed())
        BarFillParentBackground(ABarControl, dc, grip, grip, nullptr, clNone);
      DrawSkinElement(drag, dc, grip);
    }
  }
  // The whole bitmap is copied to R's top-left corner, replacing what was under R.
  win::BitBlt(ACanvas->Handle(), R.Left, R.Top, R.Width(), R.Height(), dc, 0, 0, win::SRCCOPY);
}

// --- Metrics -------------------------------------------------------------------------------

Integer TnbBarSkinPainter::GripperSize(TnbBarControl* ABarControl) {
  TnbSkinInfo* info = nullptr;
  if (!ABarControl || !GetSkinInfo(info)) return 0;
  const Boolean vertical = ABarControl->IsRealVertical();
  TnbSkinElement* drag = SkinIsMainMenu(ABarControl) && !vertical
                             ? info->MainMenuDrag
                             : (vertical ? info->BarDragVertical : info->BarDrag);
  // The drag element's minimum width (cx) is the size for both orientations. It is 0 without skin
  // info or a drag element.
  return GetElementMinSize(drag).cx;
}

// The submenu begin-group indent is a fixed 8, independent of the skin.
Integer TnbBarSkinPainter::SubMenuBeginGroupIndent() const { return 8; }

Integer TnbBarSkinPainter::BarBeginGroupSize() {
  TnbSkinInfo* info = nullptr;
  // The separator's minimum width, or 0 when there is no skin.
  return GetSkinInfo(info) ? GetElementMinSize(info->BarSeparator).cx : 0;
}

Integer TnbBarSkinPainter::MarkSizeX(TnbBarControl* ABarControl) {
  // The mark's width always comes from the horizontal mark element, main menu or not.
  return GetElementMinSize(GetMarkElement(SkinIsMainMenu(ABarControl), false)).cx;
}

Integer TnbBarSkinPainter::SubMenuControlBeginGroupSize() {
  TnbSkinInfo* info = nullptr;
  // The popup separator's minimum height serves as the group gap inside submenus, and
  // SubMenuGetSeparatorSize returns the same value.
  return GetSkinInfo(info) ? GetElementMinSize(info->PopupMenuSeparator).cy : 0;
}

Integer TnbBarSkinPainter::SubMenuGetSeparatorSize() { return SubMenuControlBeginGroupSize(); }

void TnbBarSkinPainter::SubMenuControlCalcDrawingConsts(TvlCanvas* ACanvas, Integer ATextSize,
                                                        Integer& AMenuArrowWidth, Integer& AMarkSize) {
  // The base class fills both values first. Only the mark size is then replaced, by the expand
  // button's height, when the skin has that button.
  inherited::SubMenuControlCalcDrawingConsts(ACanvas, ATextSize, AMenuArrowWidth, AMarkSize);
  TnbSkinInfo* info = nullptr;
  if (GetSkinInfo(info) && info->PopupMenuExpandButton)
    AMarkSize = GetElementMinSize(info->PopupMenuExpandButton).cy;
}

void TnbBarSkinPainter::BarBorderSizes(TnbBar* ABar, TnbBarDockingStyle, TRect& R) {
  // The docking style argument is ignored. The sizes are zero when the bar has no control or no
  // window element, and otherwise they are the element's content offsets.
  R = TRect{};
  TnbBarControl* control = ABar ? ABar->Control() : nullptr;
  if (TnbSkinElement* element = GetBarWindowElement(control)) R = SkinOffsetOf(element);
}

void TnbBarSkinPainter::BarBorderPaintSizes(TnbBarControl* ABarControl, TRect& R) {
  R = TRect{};
  if (!ABarControl || !ABarControl->Bar()) return;
  BarBorderSizes(ABarControl->Bar(), ABarControl->DockingStyle(), R);
  // The gripper width (FingersSize) is added to the leading side only for movable bars: Top when
  // vertical, Left when horizontal.
  if (!ABarControl->CanMove()) return;
  if (ABarControl->IsRealVertical())
    R.Top += FingersSize(ABarControl);
  else
    R.Left += FingersSize(ABarControl);
}

TRect TnbBarSkinPainter::StatusBarBorderOffsets() {
  TnbSkinInfo* info = nullptr;
  // Offsets come from the skin's status bar element when present, otherwise from the base class.
  if (GetSkinInfo(info) && info->FormStatusBar) return SkinOffsetOf(info->FormStatusBar);
  return inherited::StatusBarBorderOffsets();
}

TSize TnbBarSkinPainter::StatusBarGripSize(TnbBarManager* ABarManager) {
  // The grip size comes from the skin painter whenever one is set.
  return FSkinPainter ? FSkinPainter->SizeGripSize() : inherited::StatusBarGripSize(ABarManager);
}

TRect TnbBarSkinPainter::StaticControlGetBorderOffsets(TCustomnbBarControl* AParent,
                                                       TnbBarStaticBorderStyle ABorderStyle) {
  TnbSkinInfo* info = nullptr;
  // Only statics on a status-bar-like parent use the LinkBorderPainter offsets, and only when the
  // skin has that element.
  if (SkinIsStatusBar(AParent) && GetSkinInfo(info) && info->LinkBorderPainter)
    return SkinOffsetOf(info->LinkBorderPainter);
  return inherited::StaticControlGetBorderOffsets(AParent, ABorderStyle);
}

Integer TnbBarSkinPainter::ScreenTipGetFooterLineSize() {
  TnbSkinInfo* info = nullptr;
  // The footer line is as tall as the screen tip separator's image.
  if (GetSkinInfo(info) && info->ScreenTipSeparator) return info->ScreenTipSeparator->Image()->Size().cy;
  return inherited::ScreenTipGetFooterLineSize();
}

TRect TnbBarSkinPainter::SubMenuControlBeginGroupRect(TnbBarSubMenuControl* ABarSubMenuControl,
                                                      TnbBarItemControl*, const TRect& AItemRect) {
  const Integer size = ABarSubMenuControl ? ABarSubMenuControl->GetBeginGroupSize() : 0;
  // The group band lies directly above the item and is as tall as the submenu's begin-group size.
  // For example, an item top of 40 with size 6 gives {L,34,R,40}; a null submenu gives an empty
  // band.
  return TRect{AItemRect.Left, AItemRect.Top - size, AItemRect.Right, AItemRect.Top};
}

Integer TnbBarSkinPainter::SubMenuControlDetachCaptionAreaSize(TnbBarSubMenuControl* ABarSubMenuControl) const {
  // One pixel is added below the detach caption. A null submenu still gets that one pixel.
  return ABarSubMenuControl ? ABarSubMenuControl->DetachCaptionHeight() + 1 : 1;
}

void TnbBarSkinPainter::SubMenuControlOffsetDetachCaptionRect(TnbBarSubMenuControl*, TRect& R) const {
  // The caption rectangle is shrunk by 2 on every side.
  R = TRect{R.Left + 2, R.Top + 2, R.Right - 2, R.Bottom - 2};
}

TRect TnbBarSkinPainter::EditControlBorderOffsets(TnbBarPaintType APaintType) const {
  // Menu edits use fixed offsets. Every other paint type uses the shared flat painter's offsets.
  if (APaintType == ptMenu) return TRect{1, 2, 1, 2};
  return nbGetSharedFlatPainter()->EditControlBorderOffsets(APaintType);
}

TRect TnbBarSkinPainter::GetCustomColorButtonIndents(TnbBarPaintType APaintType) {
  TRect r = EditControlBorderOffsets(APaintType);
  // The left indent is zeroed, while the other sides match the editor border offsets for the paint
  // type.
  r.Left = 0;
  return r;
}

TRect TnbBarSkinPainter::GetSpinEditButtonIndents(TnbBarPaintType APaintType) {
  TRect r = EditControlBorderOffsets(APaintType);
  // The same rule as for colour buttons: zero on the left, editor border on the other sides.
  r.Left = 0;
  return r;
}

// --- Colours -------------------------------------------------------------------------------

TColor TnbBarSkinPainter::GetSystemTextColor(TnbBarItemControl* ABarItemControl, Boolean ASelected, Boolean AFlat) {
  TCustomnbBarControl* window = ABarItemControl ? ABarItemControl->Parent() : nullptr;
  TnbSkinElement* text = GetBarTextElement(window);
  // Skin colours apply only when the parent window has a skin element and a text element exists. A
  // selected item uses TextColorHot when it is set, and the element's text colour otherwise.
  if (HasBarWindowElement(window) && text) {
    TColor hot = clDefault;
    if (ASelected && GetTextColorHot(text, hot)) return hot;
    return text->TextColor();
  }
  return inherited::GetSystemTextColor(ABarItemControl, ASelected, AFlat);
}

Boolean TnbBarSkinPainter::IsCustomSelectedTextColorExists(TnbBarItemControl* ABarItemControl) {
  TCustomnbBarControl* window = ABarItemControl ? ABarItemControl->Parent() : nullptr;
  TColor hot = clDefault;
  // True only when the text element has a usable TextColorHot, so this agrees with the selected
  // branch of GetSystemTextColor.
  return HasBarWindowElement(window) && GetTextColorHot(GetBarTextElement(window), hot);
}

void TnbBarSkinPainter::GetDisabledTextColorPair(TnbBarItemControl* ABarItemControl, Boolean ASelected,
                                                 Boolean AFlat, TColor& AColor1, TColor& AColor2) {
  TnbSkinInfo* info = nullptr;
  if (GetSkinInfo(info) && info->BarDisabledTextColor) {
    // Both colours of the pair get the one skin colour.
    AColor1 = AColor2 = info->BarDisabledTextColor->Value();
    return;
  }
  inherited::GetDisabledTextColorPair(ABarItemControl, ASelected, AFlat, AColor1, AColor2);
}

TColor TnbBarSkinPainter::GetBarCaptionTextColor(TnbBarControl* ABarControl) {
  TnbSkinInfo* info = nullptr;
  // Every bar caption takes the floating bar element's text colour when the skin has that element.
  if (GetSkinInfo(info) && info->FloatingBar) return info->FloatingBar->TextColor();
  return inherited::GetBarCaptionTextColor(ABarControl);
}

TColor TnbBarSkinPainter::DateNavigatorHeaderColor() {
  TnbSkinInfo* info = nullptr;
  // The date navigator header reuses the floating bar element's background colour.
  if (GetSkinInfo(info) && info->FloatingBar) return info->FloatingBar->Color();
  return inherited::DateNavigatorHeaderColor();
}

Cardinal TnbBarSkinPainter::EditGetEnabledBkColor(TnbBarCustomEditControl* ABarItemControl) {
  const TColor c = GetEditorBackgroundColor(esckNormal);
  // A clDefault result means the skin supplies no colour, so the base colour is used.
  return c == clDefault ? inherited::EditGetEnabledBkColor(ABarItemControl) : Cardinal(c);
}

Cardinal TnbBarSkinPainter::EditGetDisabledBkColor(TnbBarCustomEditControl* ABarItemControl) {
  const TColor c = GetEditorBackgroundColor(esckDisabled);
  return c == clDefault ? inherited::EditGetDisabledBkColor(ABarItemControl) : Cardinal(c);
}

Cardinal TnbBarSkinPainter::EditGetEnabledTextColor() {
  const TColor c = GetEditorTextColor(esckNormal);
  return c == clDefault ? inherited::EditGetEnabledTextColor() : Cardinal(c);
}

Cardinal TnbBarSkinPainter::EditGetDisabledTextColor() {
  const TColor c = GetEditorTextColor(esckDisabled);
  return c == clDefault ? inherited::EditGetDisabledTextColor() : Cardinal(c);
}

TColor TnbBarSkinPainter::ScreenTipGetDescriptionTextColor() {
  TnbSkinInfo* info = nullptr;
  if (GetSkinInfo(info) && info->ScreenTipItem) return info->ScreenTipItem->Value();
  return inherited::ScreenTipGetDescriptionTextColor();
}

TColor TnbBarSkinPainter::ScreenTipGetTitleTextColor() {
  TnbSkinInfo* info = nullptr;
  if (GetSkinInfo(info) && info->ScreenTipTitleItem) return info->ScreenTipTitleItem->Value();
  return inherited::ScreenTipGetTitleTextColor();
}

// --- Docks and toolbar backgrounds ---------------------------------------------------------

void TnbBarSkinPainter::DockControlFillBackground(TnbDockControl* ADockControl, win::HDC DC, TRect ADestR,
                                                  TRect ASourceR, TRect AWholeR, win::HBRUSH, TColor) {
  // The dock's background bitmap caches the dock element drawn at AWholeR's size. Nothing is drawn
  // without a bitmap or when either rectangle is empty.
  TBitmap* cache = ADockControl ? ADockControl->BackgroundTempBitmap() : nullptr;
  if (!cache || nb_painters::IsEmptyRect(ADestR) || nb_painters::IsEmptyRect(AWholeR)) return;
  // Kept per size: a dock that grew or shrank draws it anew (a picture of
  // the old size left the new part of the dock unpainted).
  if (cache->Empty() || cache->Width() != AWholeR.Width() || cache->Height() != AWholeR.Height()) {
    cache->SetPixelFormat(pf32bit);
    cache->SetSize(AWholeR.Width(), AWholeR.Height());
    TnbSkinInfo* info = nullptr;
    // When there is no skin info, the bitmap is resized but left blank.
    if (GetSkinInfo(info)) DrawSkinElement(info->Dock, cache->Canvas()->Handle(), AWholeR);
  }
  // The part at ASourceR inside the cached picture is copied to ADestR.
  win::BitBlt(DC, ADestR.Left, ADestR.Top, ADestR.Width(), ADestR.Height(), cache->Canvas()->Handle(), ASourceR.Left,
              ASourceR.Top, win::SRCCOPY);
}

void TnbBarSkinPainter::BarDrawDockedBackground(TnbBarControl* ABarControl, win::HDC DC, TRect ADestR,
                                                TRect ASourceR, win::HBRUSH ABrush, TColor AColor) {
  if (!ABarControl || nb_painters::IsEmptyRect(ADestR)) return;
  // Borderless bars and bars with their own background bitmap keep the base class painting.
  if (SkinIsBorderless(ABarControl) || SkinHasBitmap(ABarControl->GetBackgroundBitmap())) {
    inherited::BarDrawDockedBackground(ABarControl, DC, ADestR, ASourceR, ABrush, AColor);
    return;
  }
  TvlPaintCanvas* canvas = vlGetPaintCanvas();
  canvas->BeginPaint(DC);
  Finally end([&] { canvas->EndPaint(); });
  canvas->SaveClipRegion();
  Finally restore([&] { canvas->RestoreClipRegion(); });
  canvas->IntersectClipRect(ADestR);
  // The whole bar rectangle is moved so that ASourceR maps onto ADestR. For example, dest left 100
  // with source left 20 shifts it by 80, and the clip keeps drawing inside ADestR.
  const TRect whole = SkinMoved(TRect{0, 0, ABarControl->Width(), ABarControl->Height()},
                                ADestR.Left - ASourceR.Left, ADestR.Top - ASourceR.Top);
  // A destination that differs from the source marks the call as partial, which skips the mark and
  // gripper.
  DrawToolbarBackground(ABarControl, canvas, whole, ADestR != ASourceR);
}

void TnbBarSkinPainter::BarDrawDockedBarBorder(TnbBarControl* ABarControl, win::HDC DC, TRect R, win::HBRUSH) {
  if (!ABarControl || nb_painters::IsEmptyRect(R)) return;
  TvlPaintCanvas* canvas = vlGetPaintCanvas();
  canvas->BeginPaint(DC);
  Finally end([&] { canvas->EndPaint(); });
  canvas->SaveClipRegion();
  Finally restore([&] { canvas->RestoreClipRegion(); });
  const TPoint origin = ABarControl->ClientOriginInWindow();
  // The client area is excluded, so only the non-client border receives the toolbar background
  // drawn over R.
  canvas->ExcludeClipRect(
      TRect{origin.X, origin.Y, origin.X + ABarControl->ClientWidth(), origin.Y + ABarControl->ClientHeight()});
  DrawToolbarBackground(ABarControl, canvas, R, false);
}

void TnbBarSkinPainter::BarDrawFloatingBackground(TCustomnbBarControl* ABarControl, win::HDC DC, TRect ADestR,
                                                  TRect ASourceR, win::HBRUSH ABrush, TColor AColor) {
  if (!ABarControl || nb_painters::IsEmptyRect(ADestR)) return;
  TnbSkinInfo* info = nullptr;
  // The base class paints floating bars that have their own bitmap, and any bar when the skin has
  // no FloatingBar element.
  if (SkinHasBitmap(ABarControl->GetBackgroundBitmap()) || !GetSkinInfo(info) || !info->FloatingBar) {
    inherited::BarDrawFloatingBackground(ABarControl, DC, ADestR, ASourceR, ABrush, AColor);
    return;
  }
  const TSkinClip clip(DC, ADestR);
  const Integer dx = ADestR.Left - ASourceR.Left, dy = ADestR.Top - ASourceR.Top;
  // For toolbars, the client rectangle is first moved into window coordinates by the client
  // origin, then shifted by the destination-minus-source offset.
  TRect client{0, 0, ABarControl->ClientWidth(), ABarControl->ClientHeight()};
  if (TnbBarControl* toolbar = SkinToolbarOf(ABarControl)) {
    const TPoint origin = toolbar->ClientOriginInWindow();
    client = SkinMoved(client, origin.X, origin.Y);
  }
  DrawSkinElement(info->FloatingBar, DC, SkinMoved(client, dx, dy));
}

void TnbBarSkinPainter::StatusBarFillBackground(TnbBarControl* ABarControl, win::HDC DC, TRect ADestR, TRect ASourceR,
                                                TRect AWholeR, win::HBRUSH, TColor) {
  if (nb_painters::IsEmptyRect(ADestR)) return;
  TnbSkinInfo* info = nullptr;
  TnbSkinElement* element = GetSkinInfo(info) ? info->FormStatusBar : nullptr;
  const TSkinClip clip(DC, ADestR);
  // The whole status bar rectangle is shifted the same way as docked backgrounds, and the clip
  // limits drawing to ADestR.
  const TRect whole = SkinMoved(AWholeR, ADestR.Left - ASourceR.Left, ADestR.Top - ASourceR.Top);
  FillParentBackgroundUnder(DC, whole, element, ABarControl);
  DrawSkinElement(element, DC, whole);
}

void TnbBarSkinPainter::BarDrawStatusBarBorder(TnbBarControl*, win::HDC DC, TRect R, win::HBRUSH) {
  TnbSkinInfo* info = nullptr;
  // Only the status bar element's border ring is drawn, through DrawElementBorder.
  if (GetSkinInfo(info)) DrawElementBorder(info->FormStatusBar, DC, R);
}

void TnbBarSkinPainter::DrawStatusBarSizeGrip(TnbBarControl*, win::HDC DC, const TRect& R, win::HBRUSH) {
  // Without a skin painter nothing is drawn. The base grip is not used here.
  if (!FSkinPainter) return;
  TvlPaintCanvas* canvas = vlGetPaintCanvas();
  canvas->BeginPaint(DC);
  Finally end([&] { canvas->EndPaint(); });
  FSkinPainter->DrawSizeGrip(canvas, R, clNone);
}

// --- Floating bars and captions ------------------------------------------------------------

void TnbBarSkinPainter::BarCaptionFillBackground(TnbBarControl* ABarControl, win::HDC DC, TRect R,
                                                 win::HBRUSH AToolbarBrush) {
  TnbSkinInfo* info = nullptr;
  if (GetSkinInfo(info) && info->FloatingBar) {
    // A skinned caption is filled with the floating bar element's solid colour.
    nb_painters::FillSolid(DC, R, info->FloatingBar->Color());
    return;
  }
  inherited::BarCaptionFillBackground(ABarControl, DC, R, AToolbarBrush);
}

void TnbBarSkinPainter::BarDrawFloatingBarBorder(TnbBarControl* ABarControl, win::HDC DC, TRect R, TRect CR,
                                                 win::HBRUSH AToolbarBrush) {
  TnbSkinInfo* info = nullptr;
  if (!GetSkinInfo(info) || !info->FloatingBar) {
    inherited::BarDrawFloatingBarBorder(ABarControl, DC, R, CR, AToolbarBrush);
    return;
  }
  const win::HBRUSH outer = win::CreateSolidBrush(ColorToRGB(info->FloatingBar->Borders()->Left()->Color()));
  const win::HBRUSH inner = win::CreateSolidBrush(ColorToRGB(info->FloatingBar->Color()));
  // Two one-pixel frames are drawn: the outer one in the element's left border colour, the inner
  // one in its background colour. Both brushes are deleted right after use.
  win::FrameRect(DC, &R, outer);
  const TRect in{R.Left + 1, R.Top + 1, R.Right - 1, R.Bottom - 1};
  win::FrameRect(DC, &in, inner);
  win::DeleteObject(outer);
  win::DeleteObject(inner);
}

void TnbBarSkinPainter::BarDrawFloatingBarCaption(TnbBarControl* ABarControl, win::HDC DC, TRect R, TRect CR,
                                                  win::HBRUSH) {
  TnbSkinInfo* info = nullptr;
  // The base caption painting receives a brush of the floating bar colour, or null when the skin
  // has no such element. The Finally guard deletes the brush after the base call.
  const win::HBRUSH brush = GetSkinInfo(info) && info->FloatingBar
                                ? win::CreateSolidBrush(ColorToRGB(info->FloatingBar->Color()))
                                : nullptr;
  Finally free([&] {
    if (brush) win::DeleteObject(brush);
  });
  inherited::BarDrawFloatingBarCaption(ABarControl, DC, R, CR, brush);
}

void TnbBarSkinPainter::AdjustFloatingCaptionTextStart(TnbBarControl* ABarControl, Integer& X, TRect& R) {
  // The text start moves 2 pixels right. With a control, the text rectangle also ends at the
  // mark's left edge, converted to window coordinates by the client origin.
  X += 2;
  if (!ABarControl) return;
  TRect mark{};
  ABarControl->GetMarkRect(mark);
  const TPoint origin = ABarControl->ClientOriginInWindow();
  R.Right = mark.Left + origin.X;
}

void TnbBarSkinPainter::BarDrawCloseButton(TnbBarControl* ABarControl, win::HDC DC, TRect R) {
  if (!ABarControl) return;
  const TSkinClip clip(DC, R);
  // The button area is clipped, filled with the caption background, and then drawn as a caption
  // button with glyph image 2.
  BarCaptionFillBackground(ABarControl, DC, R, nullptr);
  DrawCaptionButton(DC, R, ABarControl->CloseButtonState(), 2);
}

void TnbBarSkinPainter::BarDrawMark(TnbBarControl* ABarControl, win::HDC DC, TRect MarkR) {
  if (!ABarControl) return;
  const TSkinClip clip(DC, MarkR);
  // The same steps as the close button, but with glyph image 6 and the mark's state.
  BarCaptionFillBackground(ABarControl, DC, MarkR, nullptr);
  DrawCaptionButton(DC, MarkR, ABarControl->MarkState(), 6);
}

// --- Marks ---------------------------------------------------------------------------------

void TnbBarSkinPainter::DrawFadingMark(TnbBarControl* ABarControl, win::HDC DC, const TRect& R, Integer AState) {
  if (!ABarControl) return;
  TnbSkinElement* element = GetMarkElement(SkinIsMainMenu(ABarControl), ABarControl->IsRealVertical());
  FillParentBackgroundUnder(DC, R, element, ABarControl);
  // Mark state 0 draws the normal image. Any other value draws the hot image.
  DrawSkinElement(element, DC, R, 0, AState == 0 ? esNormal : esHot);
}

void TnbBarSkinPainter::DrawBarMarkBackground(TnbBarControl* ABarControl, win::HDC DC, const TRect& R, win::HBRUSH) {
  // The background follows the bar's current mark state.
  if (ABarControl) DrawFadingMark(ABarControl, DC, R, ABarControl->MarkState());
}

TRect TnbBarSkinPainter::BarMarkItemRect(TnbBarControl* ABarControl) {
  TRect m = inherited::BarMarkItemRect(ABarControl);
  if (!ABarControl || !ABarControl->Bar()) return m;
  TnbBar* bar = ABarControl->Bar();
  // For status-bar-like bars, the mark is extended by the status bar border offsets on every side
  // except the left.
  if (bar->IsStatusBarLike()) {
    TRect o = StatusBarBorderOffsets();
    o.Left = 0;
    return TRect{m.Left, m.Top - o.Top, m.Right + o.Right, m.Bottom + o.Bottom};
  }
  // Floating bars keep the base rectangle unchanged.
  if (ABarControl->DockingStyle() == dsNone) return m;
  TRect b{};
  BarBorderSizes(bar, ABarControl->DockingStyle(), b);
  if (ABarControl->IsRealVertical())
    return TRect{m.Left - b.Left, m.Top + b.Bottom, m.Right + b.Right, m.Bottom + b.Bottom};
  return TRect{m.Left + b.Right, m.Top - b.Top, m.Right + b.Right, m.Bottom + b.Bottom};
}

TRect TnbBarSkinPainter::BarMarkRect(TnbBarControl* ABarControl) {
  // Without a control or bar, the base item rectangle is returned.
  if (!ABarControl || !ABarControl->Bar()) return inherited::BarMarkItemRect(ABarControl);
  TnbBar* bar = ABarControl->Bar();
  // Bars with a border share BarMarkItemRect's rectangle. Only borderless bars take the path
  // below.
  if (bar->BorderStyle() != bbsNone) return BarMarkItemRect(ABarControl);
  TRect m = inherited::BarMarkItemRect(ABarControl);
  if (bar->IsStatusBarLike()) return m;
  TRect b{};
  BarBorderSizes(bar, ABarControl->DockingStyle(), b);
  // Only the leading side is extended by the border: Top by the bottom border when vertical, Left
  // by the right border when horizontal.
  if (ABarControl->IsRealVertical())
    m.Top -= b.Bottom;
  else
    m.Left -= b.Right;
  return m;
}

void TnbBarSkinPainter::BarMarkRectInvalidate(TnbBarControl* ABarControl) {
  inherited::BarMarkRectInvalidate(ABarControl);
  // The mark of a docked bar reaches into its border.
  if (ABarControl && ABarControl->HandleAllocated() && ABarControl->DockingStyle() != dsNone)
    win::SendMessageW(ABarControl->Handle(), win::WM_NCPAINT, 1, 0);
}

// --- Begin groups and MDI buttons ----------------------------------------------------------

void TnbBarSkinPainter::BarDrawBeginGroup(TCustomnbBarControl* ABarControl, win::HDC DC, TRect ABeginGroupRect,
                                          win::HBRUSH, Boolean AHorz) {
  if (!ABarControl) return;
  // The bar background is painted first, and the separator element is drawn over it.
  ABarControl->DrawBackground(DC, ABeginGroupRect, nullptr, clNone, true);
  TnbSkinInfo* info = nullptr;
  // When AHorz is true, BarVerticalSeparator is drawn; otherwise BarSeparator.
  if (GetSkinInfo(info)) DrawSkinElement(AHorz ? info->BarVerticalSeparator : info->BarSeparator, DC, ABeginGroupRect);
}

void TnbBarSkinPainter::BarDrawMDIButton(TnbBarControl* ABarControl, TnbBarMDIButton AButton, Integer AState,
                                         win::HDC DC, TRect R) {
  if (!ABarControl) return;
  ABarControl->DrawBackground(DC, R, nullptr, clNone, true);
  TnbSkinInfo* info = nullptr;
  if (!GetSkinInfo(info)) return;
  // Only states 2 and 4 draw the LinkSelected highlight, as hot and pressed. Every other state
  // shows just the background and glyph.
  if (AState == 2) DrawSkinElement(info->LinkSelected, DC, R, 0, esHot);
  if (AState == 4) DrawSkinElement(info->LinkSelected, DC, R, 0, esPressed);
  static const Integer glyphs[] = {7, 0, 2};  // minimize, restore, close
  // AButton indexes the three-entry glyph table directly.
  DrawSkinElement(info->DockControlWindowButtonGlyphs, DC, R, glyphs[AButton]);
}
