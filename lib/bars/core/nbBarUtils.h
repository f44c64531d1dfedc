// The bar library's free routines: lookups from windows, components and
// controls to forms and bar managers, the unit-wide lists (live bar
// managers, live bar windows, the active bar window), the accessibility and
// key-tip helpers, message pumps, timers and window helpers, GDI and clip
// helpers, the drawing primitives of the bars (arrows, glyphs, frames,
// focus rectangles, hatching, tiled backgrounds, themed close buttons and
// size grips) and text, font and scaling helpers. The lookups answer nil or
// false for nil arguments and for controls without a window handle.
//
// Drawing lives in nbBarUtilsDraw.cpp, the rest in nbBarUtils.cpp.
#pragma once

#include "lib/bars/core/vlAccessibility.h"
#include "platform/classes/Interfaces.h"
#include "platform/classes/Sets.h"
#include "platform/classes/TypInfo.h"
#include "platform/rtl/Geometry.h"
#include "platform/rtl/Types.h"
#include "platform/win/WinTypes.h"

class TObject;
class TPersistent;
class TComponent;
class TControl;
class TWinControl;
class TCustomForm;
class TCanvas;
class TBitmap;
class TCustomImageList;
class TList;
class TStrings;
class TFont;
class TvlObjectLink;
class TvlCustomPopupWindow;
class TnbBarManager;
class TCustomnbBarControl;
class TnbBarControl;
class TnbBarItem;
class TnbBarItemControl;
class TnbBarItemLink;
class TnbBarItemLinks;
class TnbBarFlatPainter;
class TnbBarAccessibilityHelper;
struct TMessage;
using TColor = Integer;
enum TvlImageDrawMode : Byte;

// Where a bar layout is stored: an INI file or stream, or the registry.
CL_ENUM(TnbBarStoringKind, Byte, skIni, skReg)
// When an item is shown.
CL_ENUM(TnbBarItemVisible, Byte, ivNever, ivInCustomizing, ivAlways)

// --- The interfaces looked up by identity -----------------------------------

// The bar side of an accessibility helper.
struct InbBarAccessibilityHelper : public virtual IInterface {
  CL_INTERFACE(InbBarAccessibilityHelper, "{5AE17753-A04D-4496-B5A3-08B2CEDE40F7}")
 public:
  virtual TnbBarAccessibilityHelper* BarHelperObject() = 0;
};

// The owner of a collection of item links (bars, sub-items, popup menus).
struct InbBarLinksOwner : public virtual IInterface {
  CL_INTERFACE(InbBarLinksOwner, "{1CB4E538-769E-45F4-9BE3-20814F440106}")
 public:
  virtual TnbBarItemLinks* GetItemLinks() = 0;
};

// An object that the design and customization selection holds.
struct InbBarSelectableItem : public virtual IInterface {
  CL_INTERFACE(InbBarSelectableItem, "{6DCCAA42-48D0-4D7D-BEDF-1EADC2197131}")
 public:
  // The persistent object behind the interface.
  virtual TPersistent* GetInstance() = 0;
};

// --- Unit-wide lists --------------------------------------------------------

// Every live manager adds itself when created and removes itself when
// destroyed; AComponent is the manager as a component (its owner is the
// owner control the lookups compare).
void nbAddBarManager(TnbBarManager* AManager, TComponent* AComponent);
void nbRemoveBarManager(TnbBarManager* AManager);
Integer nbBarManagerCount();
TnbBarManager* nbBarManagers(Integer AIndex);

// Every bar window adds itself when created and removes itself when destroyed.
void nbAddLiveBarControl(TCustomnbBarControl* AControl);
void nbRemoveLiveBarControl(TCustomnbBarControl* AControl);
Boolean nbIsBarControlAlive(TCustomnbBarControl* AControl);

// The head of the chain of activated bar windows (the current one), nil
// when none; an activated window keeps the previous head and gives it back
// (a window no longer alive is never made the head: nil instead).
TCustomnbBarControl* nbGetActiveBarControl();
void nbSetActiveBarControl(TCustomnbBarControl* AControl);
// The manager of the active bar window; nil when none is active.
TnbBarManager* nbGetActiveBarManager();
// The active bar window has a window and it is enabled.
Boolean nbIsActiveBarControlAccessible();

// --- Lookups of forms, controls and managers --------------------------------

TWinControl* nbGetWinControlOwner(TComponent* AComponent);
TnbBarManager* nbFindBarManagerOf(TObject* AObject);
TnbBarManager* nbGetBarManagerForComponent(TComponent* AComponent);
TnbBarManager* nbGetBarManagerByHandle(win::HWND AWnd);
TWinControl* nbFindControlOfChildWindow(win::HWND AWnd);
TWinControl* nbFindWinControl(win::HWND AWnd);
// AFormKind 0: the outermost form; 1: the first MDI child form met, else
// the outermost; 2: the nearest form.
TCustomForm* nbFindControlForm(TWinControl* AControl, Integer AFormKind);
TCustomForm* nbGetComponentForm(TComponent* AComponent);
TCustomForm* nbGetBarManagerForm(TnbBarManager* ABarManager, Integer AFormKind);
Boolean nbIsBarManagerOwnerWindow(TnbBarManager* ABarManager, win::HWND AWnd);
TWinControl* nbGetWinControlOrParent(TControl* AControl);
Boolean nbControlWindowContains(TWinControl* AControl, win::HWND AWnd);
Boolean nbControlContains(TWinControl* AControl, TControl* AOtherControl);
Boolean nbBarManagerOwnerContains(TnbBarManager* ABarManager, TControl* AControl);
// The library popup window that owns the control through its window's
// parents (and, with AFollowBarOwners, the parent bar windows of floating
// bar windows); nil when none or while destroying.
TvlCustomPopupWindow* nbFindOwnerPopupWindow(TWinControl* AControl, Boolean AFollowBarOwners);
TCustomForm* nbGetActiveForm();
void nbCancelActiveFormMode();
void nbActivateTopLevelWindow(win::HWND AWnd);
Boolean nbIsWindowOrParentFocused(win::HWND AWnd);
Boolean nbIsWindowOwnedBy(win::HWND AWnd, win::HWND AOwner);
Boolean nbIsAnotherApplicationWindow(win::HWND AWnd);
Boolean nbIsControlWindowVisible(TWinControl* AControl);
Boolean nbIsLoadingAsAncestor(TComponent* AComponent);

// The bar window at the top of the chain of open windows: the climb goes
// through the parent bars and stops at a window being destroyed, and where a
// window of a popup bar meets a parent that is not one. Nil for nil.
TCustomnbBarControl* nbGetRootBarControl(TCustomnbBarControl* ABarControl);
// The root when it is a toolbar or menu bar window; nil when the chain ends
// in a drop-down menu.
TnbBarControl* nbGetRootToolbarControl(TCustomnbBarControl* ABarControl);
// The same two from the item control's bar window.
TCustomnbBarControl* nbGetItemControlRootBar(TnbBarItemControl* AItemControl);
TnbBarControl* nbGetItemControlToolbar(TnbBarItemControl* AItemControl);
// Freed from a handler: the component, or what encloses it (its parent
// component or owner, or theirs), was freed while a dispatch hold keeps it;
// the step that ran the handler stops. False for nil.
Boolean nbFreedInDispatch(TComponent* AComponent);

// --- Nil-safe accessors -----------------------------------------------------

TnbBarItemControl* nbGetItemLinkControl(TnbBarItemLink* ALink);
TnbBarItemLink* nbGetItemControlLink(TnbBarItemControl* AItemControl);
TnbBarItem* nbGetItemControlItem(TnbBarItemControl* AItemControl);
TnbBarItem* nbGetItemLinkItem(TnbBarItemLink* ALink);
// Repaints the control in its bar window (nothing for nil).
void nbRepaintItemControl(TnbBarItemControl* AItemControl);
TObject* nbGetObjectOfLink(TvlObjectLink* ALink);
// Frees the object (nil is ignored) and clears the variable.
template <class T>
void nbFreeAndNil(T*& AObject);
void nbFreeObject(TObject* AObject);
// Clears the variable first, then removes the link.
void nbReleaseObjectLink(TvlObjectLink*& ALink);

template <class T>
void nbFreeAndNil(T*& AObject) {
  T* object = AObject;
  AObject = nullptr;
  nbFreeObject(object);
}

// --- Accessibility, key tips and selection ----------------------------------

// A failed query leaves nil.
Boolean nbQueryBarAccessibilityHelper(IInterface* AObject, TInterfacePtr<InbBarAccessibilityHelper>& AHelper);
Boolean nbQueryLinksOwner(TObject* AObject, TInterfacePtr<InbBarLinksOwner>& ALinksOwner);
Boolean nbIsSelectableItem(TObject* AObject);
InbBarSelectableItem* nbGetSelectableItem(TObject* AObject);
TPersistent* nbGetSelectableItemInstance(InbBarSelectableItem* AItem);
// Tells the helper its owner is gone, then releases the reference.
void nbDetachAccessibilityHelper(TInterfacePtr<IvlAccessibilityHelper>& AHelper);
// The candidate (of AList, TvlAccessibilityHelper objects) nearest in the
// direction (0 left, 1 up, 2 right, 3 down; other values give nil); left and
// right wrap around when asked.
TvlAccessibilityHelper* nbFindObjectInDirection(TvlAccessibilityHelper* ACurrent, TList* AList,
                                                TvlNavigationDirection ADirection, Boolean AWrap);
TnbBarItemLinks* nbGetOwnedLinks(TObject* AObject);
// Deletes, from the end, every entry of the object list that is not a
// selectable item.
void nbRemoveUnselectableItems(TList* AList);
Boolean nbIsKeyTipTextChar(Word AKey);

// --- Messages, timers, windows and GDI --------------------------------------

Boolean nbIsMouseDownMessage(win::UINT AMsg);
Boolean nbDiscardCharMessages(win::HWND AWnd);
void nbProcessMouseMessages();
void nbProcessPaintMessages();
Boolean nbStopWindowTimer(win::HWND AWnd, win::UINT_PTR& ATimerID);
void nbDestroyWindowHandle(win::HWND& AWnd, Boolean ADestroy);
void nbSetWindowZOrder(win::HWND AWnd, win::HWND AWndInsertAfter, Boolean AActivate, win::UINT AExtraFlags = 0);
void nbSetWindowAlpha(win::HWND AWnd, Byte AAlpha);
template <class T>
void nbFreeGdiObject(T& AObject);
void nbDeleteGdiObject(win::HGDIOBJ AObject);
void nbRestoreGdiObject(win::HDC DC, win::HGDIOBJ APrevObject);
// A polygon of AIndexOfLastPoint + 1 points, pen and brush in their colours.
void nbDrawColoredPolygon(win::HDC DC, const TPoint* APoints, Integer AIndexOfLastPoint, TColor AFillColor,
                          TColor APenColor);
void nbClipToFrame(TCanvas* ACanvas, const TRect& AFrameRect, const TRect& AContentRect);
void nbPushClipRegion(win::HDC DC, win::HRGN& ASavedRegion, Boolean& AHadRegion);
void nbPopClipRegion(win::HDC DC, win::HRGN ASavedRegion, Boolean AHadRegion);
void nbAddClipRect(win::HDC DC, const TRect& ARect);
void nbFillRectByBitmap(win::HDC DC, const TRect& ADestRect, const TRect& ASourceRect, TBitmap* ABitmap);
void nbFillRectBackground(win::HDC DC, const TRect& ADestRect, const TRect& ASourceRect, win::HBRUSH ABrush,
                          TColor AColor, TBitmap* ABitmap);
void nbFrameSelectionRect(win::HDC DC, const TRect& ARect);
void nbDrawDoubleFrame(win::HDC DC, const TRect& ARect, Integer ASysColor);
void nbDrawDottedFocusRect(win::HDC DC, const TRect& ARect);
void nbDrawDoubleFocusRect(win::HDC DC, const TRect& ARect);
TColor nbGetNearestScreenColor(TColor AColor);
void nbHatchDisabledArea(win::HDC DC, const TRect& ARect);
void nbDrawGlyphBitmap(win::HDC DC, const TRect& ARect, TBitmap* ABitmap, Boolean AEnabled);
Boolean nbIsMouseButtonDown(Boolean ALeft);
Boolean nbIsLeftMouseButtonDown();
Boolean nbIsRightMouseButtonDown();
Boolean nbIsApplicationActive();
// The two flags kept by the call-window-procedure hook.
void nbSetApplicationActiveState(Boolean AActive, Boolean ADeactivating);
TRect nbGetWorkAreaAtPoint(const TPoint& P);
void nbRefreshDisplayBitsPerPixel();
Integer nbDisplayBitsPerPixel();
// 0 "MenuPopup", 1 "MenuCommand"; 2 stops the current sound.
void nbPlayMenuSound(Integer ASoundKind);
void nbStopMenuSound();
Integer nbMessageBox(const String& AText, Integer AFlags);

// --- Drawing primitives -----------------------------------------------------

// The size (0, 0): passed as a size it asks a bar window for its computed
// size; answered when there is no size.
extern const TSize nbNullSize;

// The colour marker that asks nbDrawArrow to choose the colour by state.
constexpr TColor nbArrowDefaultColor = TColor(0x20000000);

// ADown false draws a right arrow.
void nbDrawArrow(win::HDC DC, const TRect& R, Boolean ADown, TColor AColor, Boolean AEnabled, Boolean ASelected,
                 Boolean AFlat, Integer ASize);
// The size from the rectangle, never below 3; AOrientation 1 is down.
Integer nbArrowSizeInRect(const TRect& R, Integer AOrientation);
void nbDrawArrowInRect(win::HDC DC, const TRect& R, Integer AOrientation, TColor AColor, Boolean AEnabled,
                       Boolean ASelected, Boolean AFlat);

TvlImageDrawMode nbGetGlyphDrawMode(Boolean AEnabled, Boolean AGrayscale, Boolean AEffects, Boolean ASelected,
                                    Boolean ADown, Boolean APressed, Boolean AShadows, Boolean AFadedWhenDisabled);
// The flag that allows idmDingy (on from start-up).
Boolean& nbDingyGlyphs();
void nbDrawTransparentGlyph(win::HDC DC, win::HBRUSH ABrush, const TRect& ABackgroundRect, const TRect& AGlyphRect,
                            TBitmap* AGlyph, TCustomImageList* AImages, Integer AImageIndex,
                            TColor ATransparentColor, Boolean AEnabled, Boolean AGrayscale, Boolean AEffects,
                            Boolean ASelected, Boolean ADown, Boolean APressed, Boolean AShadows,
                            Boolean AFadedWhenDisabled, Boolean ASmooth, Boolean AUseGlyphTransparency);

// The shared 8 x 8 pattern brush: button face where row and column have the
// same parity, button highlight elsewhere.
win::HBRUSH nbCheckerBrush();
void nbCreateCheckerBrush();

void nbDrawThemedCloseButton(win::HDC DC, TRect& R, Boolean AHot, Integer ASide, Boolean APressed);
// ACorner 0 top-left, 1 top-right, 2 bottom-left, 3 bottom-right.
void nbDrawThemedSizeGrip(win::HDC DC, TRect& R, Integer ACorner);
void nbDrawClassicSizeGrip(win::HDC DC, const TRect& R);
TSize nbThemedCloseButtonSize();
TSize nbThemedSizeGripSize();
TColor nbThemedEditBackgroundColor(Integer AEditState);
TColor nbThemedEditTextColor(Integer AEditState);
Integer nbGetEditThemeState(Boolean AEnabled);
TColor nbThemedToolbarColor();

// The item glyph: the draw mode from the eight flags (nbGetGlyphDrawMode),
// then, when AItemControl is given, its manager caches glyphs and the mode
// is not idmShadowed, the control's cached glyph (rendered first unless it
// holds this mode and source) drawn in idmNormal with the image-draw hook
// held off (it is back afterwards, also when drawing raises); otherwise the
// glyph or image itself. A glyph with its own alpha needs no transparent
// colour. AItemControl may be nil.
void nbDrawItemGlyph(TnbBarItemControl* AItemControl, win::HDC DC, win::HBRUSH ABrush, const TRect& ABackgroundRect,
                     const TRect& AGlyphRect, TBitmap* AGlyph, TCustomImageList* AImages, Integer AImageIndex,
                     TColor ATransparentColor, Boolean AEnabled, Boolean AGrayscale, Boolean AEffects,
                     Boolean ASelected, Boolean ADown, Boolean APressed, Boolean AShadows,
                     Boolean AFadedWhenDisabled, Boolean ASmooth, Boolean AUseGlyphTransparency);
// The same from a draw mode already chosen (the painters choose it).
void nbDrawItemGlyphInMode(TnbBarItemControl* AItemControl, win::HDC DC, win::HBRUSH ABrush,
                           const TRect& ABackgroundRect, const TRect& AGlyphRect, TBitmap* AGlyph,
                           TCustomImageList* AImages, Integer AImageIndex, TColor ATransparentColor,
                           TvlImageDrawMode ADrawMode, Boolean ASmooth, Boolean AUseGlyphTransparency);

// The process-wide flat painter (no owner), made on first use and freed at
// shut-down; drop-down list boxes and other painters draw with it.
TnbBarFlatPainter* nbGetSharedFlatPainter();

// --- Text, fonts, values and scaling ----------------------------------------

// "." for skIni, "\" (backslash) for skReg.
String nbGetSectionDelimiter(TnbBarStoringKind AStoringKind);
TnbBarItemVisible nbVisibleToItemVisible(Boolean AVisible);
// The names of an enumeration's values, lowest first (of a set type: its
// element type's), added to AList.
void nbGetEnumNames(PTypeInfo ATypeInfo, TStrings* AList);
// The names of a set type's element values, lowest first; nothing for a
// type that is not a set.
void nbGetSetElementNames(PTypeInfo ATypeInfo, TStrings* AList);
// A new empty bitmap whose OnChange calls AOnChange.
TBitmap* nbCreateNotifyingBitmap(const TNotifyEvent& AOnChange);

Word nbGetShortCutFromKeyMessage(const TMessage& AMessage);
String nbFormatShortCutSuffix(Word AShortCut);
String nbStripCaptionAccels(const String& ACaption);
// The 1-based position of the caption's accelerator character, 0 when
// none; with AStrip the marks are deleted and the position is in the result.
Integer nbProcessAccelChar(String& ACaption, Boolean AStrip);
void nbEnsureMinWidth(Integer& AWidth, Integer AMinWidth);
// The highest member among 3, 2, 1, 0 of a view-level set (bits), 255 when empty.
Byte nbGetLargestViewLevel(Byte AViewLevels);
// Round(AValue * screen pixels per inch / ABase), halves to even; a zero
// base raises EDivByZero.
Integer nbScaleByScreenDpi(Integer AValue, Integer ABase = 96);
Integer nbScreenPixelsPerInch();
// The new small-caption font handle (the caller deletes it).
win::HFONT nbCreateSmallCaptionFont(TFont* AFont, Boolean AUseSystemFont);
void nbAssignIconTitleFont(TFont* ATarget, TFont* AFont, Boolean AUseSystemFont);
win::HFONT nbCopyFontHandle(win::HFONT AFont);

template <class T>
void nbFreeGdiObject(T& AObject) {
  if (AObject) {
    nbDeleteGdiObject(reinterpret_cast<win::HGDIOBJ>(AObject));
    AObject = nullptr;
  }
}
