// The bar routines that read the bar windows, item links, item controls and
// the manager (nbBarUtils.h): the active window's manager, the root of a
// chain of open windows, the nil-safe link and control accessors, the owner
// popup window through floating bars, the item glyph with its cache and the
// shared flat painter.
#include "lib/bars/controls/nbBarItemControls.h"
#include "lib/bars/core/nbBarUtils.h"
#include "lib/bars/items/nbBarItemLinks.h"
#include "lib/bars/manager/nbBarManager.h"
#include "lib/bars/manager/nbBarOptions.h"
#include "lib/bars/painters/nbBarPainters.h"
#include "lib/bars/windows/nbBarControls.h"
#include "lib/foundation/vlImages.h"
#include "lib/lookandfeel/vlCustomPopup.h"
#include "platform/rtl/Finally.h"
#include "platform/vcl/Controls.h"
#include "platform/win/Windows.h"

namespace {

TnbBarFlatPainter* gSharedFlatPainter = nullptr;

Boolean IsBeingDestroyed(TCustomnbBarControl* AControl) {
  return AControl->State().Contains(bsDestroying) || AControl->ComponentState().Contains(csDestroying);
}

}  // namespace

// Called by the unit's shut-down step (nbBarUtils.cpp).
void nbBarUtilsBarsShutdown() { FreeAndNil(gSharedFlatPainter); }

// --- The active bar window --------------------------------------------------

TnbBarManager* nbGetActiveBarManager() {
  TCustomnbBarControl* control = nbGetActiveBarControl();
  return control ? control->BarManager() : nullptr;
}

Boolean nbIsActiveBarControlAccessible() {
  TCustomnbBarControl* control = nbGetActiveBarControl();
  return control && control->HandleAllocated() && win::IsWindowEnabled(control->Handle());
}

// --- The root of a chain of open windows --------------------------------------

TCustomnbBarControl* nbGetRootBarControl(TCustomnbBarControl* ABarControl) {
  TCustomnbBarControl* result = ABarControl;
  // GetParentBarInChain stops where a window of a popup bar meets a parent
  // that is not one.
  while (result && !IsBeingDestroyed(result)) {
    TCustomnbBarControl* parent = result->GetParentBarInChain();
    if (!parent) break;
    result = parent;
  }
  return result;
}

TnbBarControl* nbGetRootToolbarControl(TCustomnbBarControl* ABarControl) {
  return dynamic_cast<TnbBarControl*>(nbGetRootBarControl(ABarControl));
}

TCustomnbBarControl* nbGetItemControlRootBar(TnbBarItemControl* AItemControl) {
  return AItemControl ? nbGetRootBarControl(AItemControl->Parent()) : nullptr;
}

TnbBarControl* nbGetItemControlToolbar(TnbBarItemControl* AItemControl) {
  return AItemControl ? nbGetRootToolbarControl(AItemControl->Parent()) : nullptr;
}

// --- Nil-safe accessors -----------------------------------------------------

TnbBarItemControl* nbGetItemLinkControl(TnbBarItemLink* ALink) { return ALink ? ALink->Control() : nullptr; }

TnbBarItemLink* nbGetItemControlLink(TnbBarItemControl* AItemControl) {
  return AItemControl ? AItemControl->ItemLink() : nullptr;
}

TnbBarItem* nbGetItemControlItem(TnbBarItemControl* AItemControl) {
  return AItemControl ? AItemControl->Item() : nullptr;
}

TnbBarItem* nbGetItemLinkItem(TnbBarItemLink* ALink) { return ALink ? ALink->Item() : nullptr; }

void nbRepaintItemControl(TnbBarItemControl* AItemControl) {
  if (AItemControl) AItemControl->Repaint();
}

// --- The owner popup window ---------------------------------------------------

TvlCustomPopupWindow* nbFindOwnerPopupWindow(TWinControl* AControl, Boolean AFollowBarOwners) {
  if (!AControl || !AControl->HandleAllocated() || AControl->ComponentState().Contains(csDestroying)) return nullptr;
  const win::HWND own = AControl->Handle();
  win::HWND wnd = own;
  while (true) {
    if ((win::GetWindowLongW(wnd, win::GWL_STYLE) & win::WS_CHILD) != 0) {
      const win::HWND parent = win::GetParent(wnd);
      if (!parent) break;
      wnd = parent;
      continue;
    }
    // A floating bar window (a drop-down, a popup toolbar) goes on to the
    // window of the bar that opened it.
    if (!AFollowBarOwners) break;
    TCustomnbBarControl* bar = dynamic_cast<TCustomnbBarControl*>(FindControl(wnd));
    TCustomnbBarControl* parentBar = bar ? bar->ParentBar() : nullptr;
    if (!parentBar || !parentBar->HandleAllocated() || parentBar->Handle() == wnd) break;
    wnd = parentBar->Handle();
  }
  if (wnd == own) return nullptr;
  return dynamic_cast<TvlCustomPopupWindow*>(FindControl(wnd));
}

// --- The item glyph ------------------------------------------------------------

void nbDrawItemGlyphInMode(TnbBarItemControl* AItemControl, win::HDC DC, win::HBRUSH ABrush,
                           const TRect& ABackgroundRect, const TRect& AGlyphRect, TBitmap* AGlyph,
                           TCustomImageList* AImages, Integer AImageIndex, TColor ATransparentColor,
                           TvlImageDrawMode ADrawMode, Boolean ASmooth, Boolean AUseGlyphTransparency) {
  // Nothing to draw into: no cache is rendered either.
  if (!DC || AGlyphRect.Right <= AGlyphRect.Left || AGlyphRect.Bottom <= AGlyphRect.Top) return;
  TnbBarManager* manager = AItemControl ? AItemControl->BarManager() : nullptr;
  TnbCachedImageOptions* cache = AItemControl ? AItemControl->CachedImageOptions() : nullptr;
  if (!cache || !manager || !manager->ImageOptions() || !manager->ImageOptions()->CacheGlyphs() ||
      ADrawMode == idmShadowed) {
    vlDrawImageEx(DC, AGlyphRect, ABackgroundRect, AGlyph, AImages, AImageIndex, ADrawMode, ASmooth, ABrush,
                  ATransparentColor, AUseGlyphTransparency);
    return;
  }
  if (!cache->IsCached(ADrawMode, AGlyph, AImages))
    cache->Cache(AGlyphRect, AGlyph, AImages, AImageIndex, ADrawMode, ASmooth, ATransparentColor,
                 AUseGlyphTransparency);
  // The cached picture is drawn as it is: the image-draw hook drew it once
  // already while it was rendered.
  const TvlCustomDrawImageProc hook = vlCustomDrawImageProc;
  vlCustomDrawImageProc = nullptr;
  Finally restoreHook([&] { vlCustomDrawImageProc = hook; });
  vlDrawImageEx(DC, AGlyphRect, ABackgroundRect, cache->Glyph(), nullptr, -1, idmNormal, ASmooth, ABrush,
                ATransparentColor, AUseGlyphTransparency);
}

// --- The shared flat painter ---------------------------------------------------

TnbBarFlatPainter* nbGetSharedFlatPainter() {
  if (!gSharedFlatPainter)
    gSharedFlatPainter = static_cast<TnbBarFlatPainter*>(CreateFrom(
        TnbBarPainterClass(TnbBarFlatPainter::StaticClass()), &TnbBarPainter::Create,
        TvlCustomLookAndFeelPainterClass()));
  return gSharedFlatPainter;
}
