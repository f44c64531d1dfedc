/*
 * Provides the base control that shows one bar item link inside a bar window, plus the per-control
 * view info that measures and caches a width for each allowed view level. The link's notifications
 * enter through nbNotifyItemControl, which resets caches and then calls the matching Changed
 * method; each one either repaints the item alone or makes the whole bar repaint. Pressing and
 * clicking hold the bar window and reach the control only through a weak link, because the click
 * handler may free it. Painting sets an active canvas so that GetCanvas and CalcDrawParams measure
 * on the canvas being painted. At unit startup, hooks for creating, freeing and notifying controls
 * are installed, along with a table mapping item classes to control classes.
 */
#include "lib/bars/controls/nbBarItemControls.h"
#include "lib/bars/controls/nbBarEditControls.h"

#include <algorithm>
#include <map>

#include "lib/bars/effects/nbBarFadingHelpers.h"
#include "lib/bars/core/nbBarStrs.h"
#include "lib/bars/core/nbBarUtils.h"
#include "lib/bars/items/nbBarItemLinks.h"
#include "lib/bars/items/nbBarItems.h"
#include "lib/bars/manager/nbBarManager.h"
#include "lib/bars/painters/nbBarPainters.h"
#include "lib/bars/windows/nbBarControls.h"
#include "lib/foundation/nbCore.h"
#include "lib/foundation/vlGraphics.h"
#include "lib/foundation/vlImages.h"
#include "lib/foundation/vlStyles.h"
#include "platform/classes/ModuleInit.h"
#include "platform/rtl/Finally.h"
#include "platform/vcl/ActnList.h"
#include "platform/vcl/Menus.h"
#include "platform/vcl/Graphics.h"
#include "platform/win/Windows.h"

CL_IMPLEMENT_CLASS(TnbBarItemControlViewInfo)
CL_IMPLEMENT_CLASS(TnbCachedImageOptions)
CL_IMPLEMENT_CLASS(TnbBarItemControl)
CL_IMPLEMENT_CLASS(TnbBarItemControlDrawParams)
CL_IMPLEMENT_CLASS(TnbBarButtonLikeControlDrawParams)
CL_IMPLEMENT_CLASS(TnbBarApplicationMenuButtonControlDrawParams)
CL_IMPLEMENT_CLASS(TnbBarInPlaceSubItemControlDrawParams)
CL_IMPLEMENT_CLASS(TnbBarEditLikeControlDrawParams)
CL_IMPLEMENT_CLASS(TnbBarColorComboControlDrawParams)
CL_IMPLEMENT_CLASS(TnbBarSpinEditDrawParams)
CL_IMPLEMENT_CLASS(TnbBarStaticLikeControlDrawParams)
CL_IMPLEMENT_CLASS(TnbBarSeparatorControlDrawParams)
CL_IMPLEMENT_CLASS(TnbBarProgressControlDrawParams)

namespace {

// The highest-numbered (smallest) real level of ALevels; AFallback when
// the set holds none.
TnbBarItemViewLevel SmallestLevel(TnbBarItemViewLevels ALevels, TnbBarItemViewLevel AFallback) {
  // Scanning downward from nbLastRealViewLevel makes the first hit the highest-numbered level;
  // levels outside the real range are never checked.
  for (Integer l = nbLastRealViewLevel; l >= nbFirstRealViewLevel; --l)
    if (ALevels.Contains(TnbBarItemViewLevel(l))) return TnbBarItemViewLevel(l);
  return AFallback;
}

// Half-open test: a point on the right or bottom edge misses, so X == R.Right is outside, and an
// empty rectangle contains no point.
Boolean InRect(const TRect& R, const TPoint& P) {
  return P.X >= R.Left && P.X < R.Right && P.Y >= R.Top && P.Y < R.Bottom;
}

// A function-local static, so the table exists from its first use. It is keyed by item class and
// holds one control class per item class.
std::map<TClass, TnbBarItemControlClass>& ControlClasses() {
  static std::map<TClass, TnbBarItemControlClass> table;
  return table;
}

}  // namespace

// --- View info ---------------------------------------------------------------------------

void TnbBarItemControlViewInfo::Create(TnbBarItemControl* AControl) {
  inherited::Create(nullptr);
  FControl = AControl;
  const TnbBarItemViewLevels possible = AControl->GetPossibleViewLevels();
  // A control that reports no possible levels cannot be laid out, so construction stops with an
  // exception naming its class.
  if (possible.Empty()) throw EnbException(AControl->ClassName() + u".GetPossibleViewLevels = []");
  TnbBarItemViewLevels allowed = possible;
  if (TnbBarItemLink* link = AControl->ItemLink()) {
    const TnbBarItemViewLevels common = possible * link->ViewLevels();
    // The link's levels narrow the set only when they overlap it: with possible {A,B} and link
    // {C}, allowed stays {A,B}.
    if (!common.Empty()) allowed = common;
  }
  FAllowedViewLevels = allowed;
  FMinPossibleViewLevel = SmallestLevel(possible, ivlSmallIconWithText);
  FViewLevelForButtonGroup = SmallestLevel(FAllowedViewLevels, ivlSmallIconWithText);
  // A button group never uses the large icon with text; in that case it takes the smallest
  // possible level instead.
  if (FViewLevelForButtonGroup == ivlLargeIconWithText) FViewLevelForButtonGroup = FMinPossibleViewLevel;
  FViewLevel = ivlDefault;
  // Every width starts unmeasured, so the first GetWidth for each level measures it.
  ResetCachedValues();
}

void TnbBarItemControlViewInfo::Destroy() {
  // The getters below check FControl, so after this they return their defaults instead of reaching
  // the control.
  FControl = nullptr;
  inherited::Destroy();
}

void TnbBarItemControlViewInfo::ResetCachedValues() {
  // Only the flags are cleared; stale widths stay in place but are ignored until GetWidth measures
  // them again.
  for (TLevelInfo& info : FViewLevelInfos) info.IsValid = false;
}

TnbBarItemAlign TnbBarItemControlViewInfo::GetAlignment() {
  TnbBarItem* item = FControl ? FControl->Item() : nullptr;
  return item ? item->Align() : iaLeft;
}

Boolean TnbBarItemControlViewInfo::GetDistributed() {
  TnbBarItemLink* link = FControl ? FControl->ItemLink() : nullptr;
  return link && link->Distributed();
}

Integer TnbBarItemControlViewInfo::GetPosition() {
  TnbBarItemLink* link = FControl ? FControl->ItemLink() : nullptr;
  // Without a control or link the item is placed as ipContinuesRow.
  return link ? Integer(link->Position()) : Integer(ipContinuesRow);
}

Integer TnbBarItemControlViewInfo::GetPositionInButtonGroup() {
  TnbBarItemLink* link = FControl ? FControl->ItemLink() : nullptr;
  // A control that cannot be in a button group reports bgpNone even when its link names a group
  // position.
  return link && FControl->CanBeInButtonGroup() ? Integer(link->ButtonGroup()) : Integer(bgpNone);
}

Boolean TnbBarItemControlViewInfo::GetBeginGroup() {
  TnbBarItemLink* link = FControl ? FControl->ItemLink() : nullptr;
  return link && link->BeginGroup();
}

void TnbBarItemControlViewInfo::SetDistributed(Boolean AValue) {
  // Without a link the value is dropped and nothing is stored.
  if (TnbBarItemLink* link = FControl ? FControl->ItemLink() : nullptr) link->SetDistributed(AValue);
}

Integer TnbBarItemControlViewInfo::GetWidth(TnbBarItemViewLevel AViewLevel) {
  // Levels past the last real level, or outside the allowed set, throw instead of measuring.
  if (AViewLevel > nbLastRealViewLevel || !FAllowedViewLevels.Contains(AViewLevel))
    throw EnbException(u"Testing! The level is not allowed");
  TLevelInfo& info = FViewLevelInfos[AViewLevel];
  // To measure, the view level is switched to AViewLevel, the control's own GetWidth is read, and
  // the previous level is put back; the result is cached until ResetCachedValues.
  if (!info.IsValid) {
    const TnbBarItemViewLevel previous = GetViewLevel();
    SetViewLevel(AViewLevel);
    // The previous level comes back when this scope ends, even if the control's GetWidth throws.
    Finally restore([&] { SetViewLevel(previous); });
    info.Width = FControl->GetWidth();
    info.IsValid = true;
    // Counts real measurements only; cached reads leave it unchanged.
    ++FMeasuredWidthCount;
  }
  return info.Width;
}

// --- Creation and destruction ------------------------------------------------------------

void TnbBarItemControl::Create(TnbBarItemLink* AItemLink) {
  inherited::Create();
  // A control built from a link lives on that link's bar window.
  Init(AItemLink, AItemLink ? AItemLink->BarControl() : nullptr);
}

void TnbBarItemControl::CreateEx(TCustomnbBarControl* AParent) {
  inherited::Create();
  // A control built this way has no link, so Item, ItemBounds and the link-based view info values
  // fall back to their defaults.
  Init(nullptr, AParent);
}

void TnbBarItemControl::Init(TnbBarItemLink* AItemLink, TCustomnbBarControl* AParent) {
  // The link and parent are set first, because the view info's Create reads ItemLink and
  // GetPossibleViewLevels from this control.
  FItemLink = AItemLink;
  FParent = AParent;
  FDrawParams = CreateDrawParams();
  FCachedImageOptions = New<TnbCachedImageOptions>();
  FViewInfo = CreateFrom(GetViewInfoClass(), &TnbBarItemControlViewInfo::Create, this);
  CalcFontDependentValues();
  // -1 means no part is hot.
  FHotPartIndex = -1;
  CalcDrawParams(true);
  // The parent picks the level for this control; without a parent the default level is used.
  FViewInfo->SetViewLevel(FParent ? FParent->GetItemViewLevel(this) : ivlDefault);
}

void TnbBarItemControl::Destroy() {
  // A running fade of the control ends before anything goes.
  nbItemControlFadingDestroyed(this);
  // Selected: the bar window's selected link is this control's (the link
  // may have let go of the control already).
  const Boolean selected = FParent && FParent->SelectedLink() &&
                           (FParent->SelectedLink() == FItemLink || FParent->GetSelectedControl() == this);
  if (FItemLink) FItemLink->ControlDestroyed(this);
  if (selected) {
    TnbBarManager* manager = BarManager();
    const Boolean managerGoing = manager && manager->IsDestroying();
    // While the manager is being destroyed or customizing, the bar window's selection is left
    // alone.
    if (!managerGoing && !(manager && manager->IsCustomizing())) {
      // The link no longer answers this control: the selection is dropped
      // directly when the link is not shown, else through the bar window.
      if (!FItemLink || FItemLink->VisibleIndex() < 0)
        FParent->SetSelectedLink(nullptr);
      else {
        // A shown, active control is inactivated before the selection is cleared.
        if (FIsActive) Inactivate(false);
        FParent->SetSelectedLink(nullptr);
      }
    }
  }
  // The own brush belongs to this control; the parent's brush is never freed here.
  nbFreeGdiObject(FBkBrush);
  // Object links to this control are cleared before its parts are freed.
  vlClearObjectLinks(this);
  FreeAndNil(FViewInfo);
  FreeAndNil(FCachedImageOptions);
  FreeAndNil(FDrawParams);
  FreeAndNil(FBarCanvas);
  FParent = nullptr;
  FItemLink = nullptr;
  inherited::Destroy();
}

TnbBarItemControlDrawParams* TnbBarItemControl::CreateDrawParams() {
  return New<TnbBarItemControlDrawParams>(this);
}

TnbBarItemControlViewInfoClass TnbBarItemControl::GetViewInfoClass() { return ClassOf<TnbBarItemControlViewInfo>(); }

// --- Properties ----------------------------------------------------------------------------

TnbBarManager* TnbBarItemControl::BarManager() const {
  // The link's manager comes first; the parent's is used only for a control without a link.
  if (FItemLink) return FItemLink->BarManager();
  return FParent ? FParent->BarManager() : nullptr;
}

TnbBarItem* TnbBarItemControl::Item() const { return FItemLink ? FItemLink->Item() : nullptr; }

TRect TnbBarItemControl::ItemBounds() const { return FItemLink ? FItemLink->ItemRect() : TRect(); }

TnbBarPainter* TnbBarItemControl::GetPainter() { return FParent ? FParent->GetPainter() : nullptr; }

TClass TnbBarItemControl::PainterClass() {
  TnbBarPainter* painter = Painter();
  return painter ? painter->ClassType() : nullptr;
}

Boolean TnbBarItemControl::GetEnabled() {
  TnbBarItem* item = Item();
  // A control without an item counts as disabled.
  return item && item->Enabled();
}

Boolean TnbBarItemControl::IsSelected() {
  // A disabled control that was selected by mouse reads as not selected; one selected by keyboard
  // still reads as selected.
  return FParent && FParent->GetSelectedControl() == this && !(FSelectedByMouse && !Enabled());
}

TvlStyle* TnbBarItemControl::ItemStyle() const {
  TnbBarItem* item = Item();
  return item ? item->Style() : nullptr;
}

win::HBRUSH TnbBarItemControl::GetBkBrush() const {
  // An own brush overrides the parent's.
  if (FBkBrush) return FBkBrush;
  return FParent ? FParent->BkBrush() : nullptr;
}

void TnbBarItemControl::SetOwnBkBrush(win::HBRUSH Value) {
  // Setting the current handle again is a no-op, so the brush is not freed while it is still in
  // use.
  if (FBkBrush == Value) return;
  nbFreeGdiObject(FBkBrush);
  FBkBrush = Value;
}

TnbBarSubMenuControl* TnbBarItemControl::GetSubMenuParent() const {
  return dynamic_cast<TnbBarSubMenuControl*>(FParent);
}

TRect TnbBarItemControl::Part(Integer AIndex) const {
  // An index outside the parts gives an empty rectangle.
  return AIndex >= 0 && AIndex < PartCount() ? FParts[size_t(AIndex)] : TRect{};
}

void TnbBarItemControl::GetItemStyleColors(TColor& ATextColor, TColor& ABkColor) {
  ATextColor = clDefault;
  ABkColor = clDefault;
  TnbBarItem* item = Item();
  // With no item or no style data, both colors stay clDefault.
  if (!item || !item->StylesData()) return;
  const TColor text = item->StylesData()->GetTextColor(0);
  const TColor bk = item->StylesData()->GetColor(0);
  // clNone from the style means unset, so the clDefault already written stays.
  if (text != clNone) ATextColor = text;
  if (bk != clNone) ABkColor = bk;
}

TvlCanvas* TnbBarItemControl::GetCanvas() {
  // During Paint the painting canvas takes precedence.
  if (FActiveCanvas) return FActiveCanvas;
  // A bar window without its window has no device to measure on.
  if (!FParent || !FParent->HandleAllocated()) return nullptr;
  // The wrapper is created once and pointed at the parent's current canvas on each call.
  if (!FBarCanvas)
    FBarCanvas = New<TvlCanvas>(FParent->Canvas());
  else
    FBarCanvas->SetCanvas(FParent->Canvas());
  return FBarCanvas;
}

Boolean TnbBarItemControl::IsVertical() { return FParent && FParent->IsVertical(); }

TnbBarPaintType TnbBarItemControl::GetPaintType() { return FParent ? FParent->GetPaintType() : ptHorz; }

Boolean TnbBarItemControl::IsCustomizable() {
  TnbBarItem* item = Item();
  if (!item) return false;
  // An item counts as customizable when it belongs to this control's manager or was introduced by
  // an ancestor component (csAncestor).
  return item->BarManager() == BarManager() || item->ComponentState().Contains(csAncestor);
}

Boolean TnbBarItemControl::IsCustomizingForeignItem() {
  TnbBarManager* manager = BarManager();
  return manager && manager->IsCustomizing() && !IsCustomizable();
}

Boolean TnbBarItemControl::WantsDoubleClick() {
  TnbBarManager* manager = BarManager();
  // Double clicks are wanted at design time, or when the control owns a sub-menu.
  return (manager && manager->Designing()) || OwnsSubMenu();
}

Boolean TnbBarItemControl::IsChildWindow(win::HWND AWnd) {
  if (!FParent || !FParent->HandleAllocated() || !AWnd) return false;
  const win::HWND own = FParent->Handle();
  // True for the bar window itself or any of its descendant windows.
  return AWnd == own || win::IsChild(own, AWnd);
}

Boolean TnbBarItemControl::NeedsOwnerRect() { return FParent && FParent->ChildrenHaveShadows(); }

Boolean TnbBarItemControl::ShowsHintOnBar() {
  String hint;
  GetHint(hint);
  // Only a TnbBarControl parent shows the hint on the bar, and an empty hint never counts.
  return !hint.empty() && Is<TnbBarControl>(FParent);
}

Boolean TnbBarItemControl::ParentShowsAsPopup() { return FParent && FParent->ShowsAsPopup(); }

Boolean TnbBarItemControl::ParentHoldsControl() {
  // True while the link still points to this control and still sits on this parent; Press checks
  // it to see whether the control survived Pressed.
  return FItemLink && FParent && FItemLink->Control() == this && FItemLink->BarControl() == FParent;
}

// --- Fading ----------------------------------------------------------------------------------

Boolean TnbBarItemControl::CanFade() { return false; }

void TnbBarItemControl::FadingRepaint() { Repaint(); }

void TnbBarItemControl::GetFadingImages(TBitmap*& AFadeOutImage, TBitmap*& AFadeInImage) {
  // The base control supplies no fading images.
  AFadeOutImage = nullptr;
  AFadeInImage = nullptr;
}

Boolean TnbBarItemControl::IsFadingAvailable() {
  TnbBarPainter* painter = Painter();
  return painter && painter->IsFadingSupported();
}

// --- Notifications -----------------------------------------------------------------------

void TnbBarItemControl::Repaint() {
  // Without a window handle nothing is drawn, so the repaint is skipped.
  if (FParent && FParent->HandleAllocated()) FParent->RepaintItem(this);
}

void TnbBarItemControl::RepaintBar() {
  if (FParent) FParent->RepaintBar();
}

void TnbBarItemControl::BeginGroupChanged() { RepaintBar(); }

void TnbBarItemControl::CaptionChanged() {
  // The bar is laid out for the new caption: the drawing parameters the
  // measuring reads take it first.
  CalcDrawParams(true);
  // A client-aligned item that the bar extends only repaints itself; any other caption change
  // makes the whole bar repaint.
  if (GetAlign() == iaClient && FParent && FParent->GetBehaviorOptions().Contains(bboExtendItemWhenAlignedToClient))
    Repaint();
  else
    RepaintBar();
}

void TnbBarItemControl::EnabledChanged() {
  // A control that becomes disabled while selected gives up the bar window's selection.
  if (!Enabled() && FParent && FParent->GetSelectedControl() == this) FParent->SetSelectedLink(nullptr);
  Repaint();
}

void TnbBarItemControl::GlyphChanged() {
  TnbBarItemViewLevels possible = GetPossibleViewLevels();
  TnbBarItemViewLevels allowed = possible;
  // The allowed set is rebuilt the same way the view info's Create builds it.
  if (FItemLink && !(possible * FItemLink->ViewLevels()).Empty()) allowed = possible * FItemLink->ViewLevels();
  const Boolean hadIcon = FDrawParams && FDrawParams->ViewStructure.Contains(cpIcon);
  // hadIcon comes from the draw parameters from before the change. For example, a glyph added to a
  // text-only item brings in cpIcon and makes the whole bar repaint, while a swapped glyph only
  // repaints the item.
  if (allowed != FViewInfo->GetAllowedViewLevels() || hadIcon != GetViewStructure().Contains(cpIcon))
    RepaintBar();
  else
    Repaint();
}

void TnbBarItemControl::LargeGlyphChanged() {
  // In the small view size the large glyph is not shown, so nothing is redrawn.
  if (GetViewSize() == cvsSmall) return;
  if (GetPaintType() == ptMenu)
    Repaint();
  else
    RepaintBar();
}

void TnbBarItemControl::ItemLookChanged() {
  // A look change recomputes the draw parameters and parts without a new layout.
  CalcDrawParams(false);
  CalcParts();
  Repaint();
}

void TnbBarItemControl::PressedChanged() {
  // Only a release is repainted here.
  if (!FPressed) Repaint();
}

void TnbBarItemControl::VisibilityChanged() { RepaintBar(); }

void TnbBarItemControl::WidthChanged() {
  // Width changes trigger a bar repaint only on a TnbBarControl.
  if (Is<TnbBarControl>(FParent)) RepaintBar();
}

void nbNotifyItemControl(TnbBarItemControl* AControl, TnbBarItemLinkNotification ANotification) {
  // The layout is marked changed for every notification, even when there is no control.
  nbBarLayoutChanged();
  if (!AControl) return;
  switch (ANotification) {
    case lnCaption: AControl->CaptionChanged(); break;
    case lnEnabled:
      AControl->ResetCaches(false);
      AControl->EnabledChanged();
      break;
    case lnGlyph:
      // Glyph changes reset caches with true; enabled and hot-glyph changes pass false.
      AControl->ResetCaches(true);
      AControl->GlyphChanged();
      break;
    case lnLargeGlyph:
      AControl->ResetCaches(true);
      AControl->LargeGlyphChanged();
      break;
    case lnHotGlyph:
      AControl->ResetCaches(false);
      AControl->HotGlyphChanged();
      break;
    case lnWidth: AControl->WidthChanged(); break;
    case lnRepaint:
    case lnSelection:
    case lnShortCut: AControl->Repaint(); break;
    case lnRefresh: AControl->RepaintBar(); break;
    case lnStyleValues: AControl->CalcFontDependentValues(); break;
    case lnBeginGroup: AControl->BeginGroupChanged(); break;
    case lnPaintStyle: AControl->PaintStyleChanged(); break;
    case lnVisibility: AControl->VisibilityChanged(); break;
    // Recreation needs nothing from the control here.
    case lnRecreate: break;
  }
}

// --- Parts, hot part ---------------------------------------------------------------------

void TnbBarItemControl::CalcParts() { FParts.assign(size_t(std::max(GetPartCount(), 0)), ItemBounds()); }

// Returns -1 outside the item bounds, otherwise the first part containing the point, otherwise
// 100. With the parts as CalcParts sets them, all equal the item bounds, so part 0 wins.
Integer TnbBarItemControl::GetPartAt(const TPoint& APoint) const {
  if (!InRect(ItemBounds(), APoint)) return -1;
  for (size_t i = 0; i < FParts.size(); ++i)
    if (InRect(FParts[i], APoint)) return Integer(i);
  return 100;
}

void TnbBarItemControl::UpdateHotPart(const TPoint& APoint) {
  // A disabled control loses its hot part without a repaint.
  if (!Enabled()) {
    FHotPartIndex = -1;
    return;
  }
  const Integer n = GetPartAt(APoint);
  // A repaint happens only when the hot part changes.
  if (n == FHotPartIndex) return;
  FHotPartIndex = n;
  Repaint();
}

Boolean TnbBarItemControl::IsMousePressedInside() {
  if (!Enabled() || !FParent || !FParent->HandleAllocated()) return false;
  TRect r;
  FParent->GetItemRect(this, r);
  win::POINT p{};
  win::GetCursorPos(&p);
  // The cursor is converted to the bar window's client coordinates, the same space as the item
  // rectangle.
  const TPoint client = FParent->ScreenToClient(TPoint{p.x, p.y});
  return InRect(r, client) && nbIsLeftMouseButtonDown();
}

// --- Selection and click -----------------------------------------------------------------

void TnbBarItemControl::Press(Boolean AByMouse) {
  if (!Enabled()) return;
  TCustomnbBarControl* parent = FParent;
  // The bar window is held and the control is watched through a weak link, because Pressed may
  // free either of them.
  TDispatchHold hold(parent);
  TvlObjectLinkScope self(this);
  Pressed(AByMouse);
  // Click runs only if the control is still alive, its bar window is not being destroyed, and the
  // link still holds the control there.
  if (self.Alive() && parent && !parent->ComponentState().Contains(csDestroying) && ParentHoldsControl())
    Click(AByMouse);
}

void TnbBarItemControl::PressAgain(Boolean, Boolean&) {
  if (!FParent) return;
  // Pressing again clears the bar window's down state and selects this control; both parameters
  // are ignored.
  FParent->SetIsDowned(false);
  FParent->SetSelectedControl(this);
}

void TnbBarItemControl::SetPressed(Boolean AValue) {
  if (FPressed == AValue) return;
  FPressed = AValue;
  PressedChanged();
}

void TnbBarItemControl::Click(Boolean AByMouse) {
  (void)AByMouse;
  // The handler may free this control (closing the menus frees drop-down
  // windows), its bar window, the manager or the form: the bar window is
  // held until the click is done (a freed form or manager goes then), and
  // the control is reached only through its weak link afterwards.
  TCustomnbBarControl* parent = FParent;
  TDispatchHold hold(parent);
  TvlObjectLinkScope self(this);
  TnbBarItemLink* link = FItemLink;
  TnbBarItem* item = Item();
  // Menu buttons in a sub-menu play a sound before anything else happens.
  if (item && Is<TnbBarButton>(item) && Is<TnbBarSubMenuControl>(parent)) nbPlayMenuSound(1);
  TnbBarItemLink* realLink = link ? link->RealItemLink() : nullptr;
  const Boolean fires = FiresItemClick();
  const Boolean closes = ClosesMenusOnClick();
  const TnbBarButton* button = dynamic_cast<TnbBarButton*>(item);
  // The control stays pressed while the click runs unless the button does not unclick after doing,
  // or the click closes a popup it sits in. For example, a button in a popup that closes on click
  // is never shown pressed.
  const Boolean keepsPressed = (!button || button->UnclickAfterDoing()) && (!closes || !ParentShowsAsPopup());
  if (keepsPressed) SetPressed(true);
  Finally unpress([&] {
    // The release is skipped when the click handler has freed the control.
    if (keepsPressed && self.Alive()) SetPressed(false);
  });
  // The links' click order: the recent lists (a failure there is ignored),
  // closing the menus of the chain, then the item's click with its
  // ClickItemLink set.
  if (item)
    nbClickItemLink(item, link, realLink, closes, fires);
  else if (closes && parent)
    parent->HideAll();
}

// --- Hints -------------------------------------------------------------------------------

void TnbBarItemControl::GetHint(String& AHint) {
  TnbBarItem* item = Item();
  AHint = item ? item->Hint() : String();
}

void TnbBarItemControl::GetHintTexts(String& AHint, String& AShortCut) {
  String hint;
  GetHint(hint);
  const size_t bar = hint.find(u'|');
  // Only the text before the first '|' is shown: a hint of "Save|Writes the file" gives "Save".
  AHint = bar == String::npos ? hint : hint.substr(0, bar);
  const Word shortCut = GetShortCut();
  // A shortcut is shown as a suffix such as " (Ctrl+S)"; zero means no shortcut and gives an empty
  // string.
  AShortCut = shortCut ? u" (" + ShortCutToText(shortCut) + u")" : String();
}

Boolean TnbBarItemControl::GetHintText(Boolean& AVetoed, String& AHint, String& AShortCut) {
  AVetoed = false;
  AHint.clear();
  AShortCut.clear();
  // No hint is shown without a window, while the bar cannot show hints, or when the cursor is
  // outside the item.
  if (!FParent || !FParent->HandleAllocated() || !FParent->CanShowHints()) return false;
  win::POINT p{};
  win::GetCursorPos(&p);
  if (!InRect(ItemBounds(), FParent->ScreenToClient(TPoint{p.x, p.y}))) return false;
  GetHintTexts(AHint, AShortCut);
  TnbBarItem* item = Item();
  if (TCustomAction* action = item ? dynamic_cast<TCustomAction*>(item->Action()) : nullptr) {
    // An action whose DoHint returns false vetoes the hint, and AVetoed tells the caller so.
    if (!action->DoHint(AHint)) {
      AVetoed = true;
      return false;
    }
  }
  return true;
}

TPoint TnbBarItemControl::CalcHintPosition() {
  TPoint result;
  win::POINT p{};
  win::GetCursorPos(&p);
  // Without a painter the hint sits at the cursor.
  result = TPoint{p.x, p.y};
  if (TnbBarPainter* painter = Painter()) {
    TRect r = ItemBounds();
    if (FParent && FParent->HandleAllocated()) {
      // The painter gets the item rectangle in screen coordinates; without a window handle it
      // stays in client coordinates.
      const TPoint topLeft = FParent->ClientToScreen(r.TopLeft());
      r = TRect{topLeft.X, topLeft.Y, topLeft.X + r.Width(), topLeft.Y + r.Height()};
    }
    painter->CalculateHintPosition(FParent, r, TPoint{p.x, p.y}, 0, result);
  }
  return result;
}

// --- Painting ----------------------------------------------------------------------------

void TnbBarItemControl::Paint(TvlCanvas* ACanvas, const TRect& ARect, TnbBarPaintType APaintType) {
  // A null canvas or an empty rectangle paints nothing.
  if (!ACanvas || ARect.Right <= ARect.Left || ARect.Bottom <= ARect.Top) return;
  ACanvas->SaveState();
  Finally restoreState([&] { ACanvas->RestoreState(); });
  if (TvlCanvas* own = GetCanvas(); own && own != ACanvas && own->Canvas() != ACanvas->Canvas())
    ACanvas->Font()->Assign(own->Font());
  // While this is set, GetCanvas returns the painting canvas, so measuring inside DoPaint uses it.
  FActiveCanvas = ACanvas;
  // The Finally guards undo in reverse order: the font first, then the active canvas is cleared
  // and the draw parameters are recomputed on the bar canvas, and the canvas state last.
  Finally done([&] {
    FActiveCanvas = nullptr;
    CalcDrawParams(false);
  });
  TnbBarSavedFont saved;
  SelectFont(nullptr, ItemStyle(), saved);
  Finally restoreFont([&] { RestoreFont(saved); });
  // The draw parameters are recalculated after the item style's font is selected, so text is
  // measured with that font.
  CalcDrawParams(true);
  DoPaint(ARect, APaintType);
}

// --- The item-to-control table -------------------------------------------------------------

void nbRegisterItemControlClass(TClass AItemClass, TnbBarItemControlClass AControlClass) {
  // A null item class is ignored; registering a class again replaces its control class.
  if (AItemClass) ControlClasses()[AItemClass] = AControlClass;
}

void nbUnregisterItemControlClass(TClass AItemClass) { ControlClasses().erase(AItemClass); }

TnbBarItemControlClass nbGetItemControlClass(TClass AItemClass) {
  const auto& table = ControlClasses();
  const auto it = table.find(AItemClass);
  // Not found gives an empty class, which callers treat as no control.
  return it == table.end() ? TnbBarItemControlClass() : it->second;
}

namespace {

TnbBarItemControl* HookCreateControl(TnbBarItemLink* ALink) {
  TnbBarItem* item = ALink ? ALink->Item() : nullptr;
  if (!item) return nullptr;
  TCustomnbBarControl* bar = ALink->BarControl();
  // The item's own control class for the bar's orientation comes first; the registered table is
  // the fallback.
  TnbBarItemControlClass cls = ClassAs<TnbBarItemControl>(item->GetControlClass(bar && bar->IsVertical()));
  if (!cls) cls = nbGetItemControlClass(item->ClassType());
  if (!cls) return nullptr;
  return CreateFrom(cls, &TnbBarItemControl::Create, ALink);
}

void HookFreeControl(TnbBarItemControl* AControl) { Free(AControl); }

// Every menu of the chain that shows the link closes.
void HookCloseMenus(TnbBarItemLink* ALink) {
  if (TCustomnbBarControl* bar = ALink ? ALink->BarControl() : nullptr) bar->HideAll();
}

// The link's control exists and is active (an item's current link).
Boolean HookIsActive(TnbBarItemLink* ALink) { return ALink && ALink->Control() && ALink->Control()->IsActive(); }

void Startup() {
  // Link hooks are installed only where none is set, and control hooks are always overwritten.
  if (!nbBarItemLinkHooks().CloseMenus) nbBarItemLinkHooks().CloseMenus = &HookCloseMenus;
  if (!nbBarItemLinkHooks().IsActive) nbBarItemLinkHooks().IsActive = &HookIsActive;
  TnbBarItemControlHooks& hooks = nbBarItemControlHooks();
  hooks.Create = &HookCreateControl;
  hooks.Free = &HookFreeControl;
  hooks.Notify = &nbNotifyItemControl;
  // Until the sub-item's own control comes, it shows through the base
  // control (measured, selected and clicked, drawn by no kind); the other
  // kinds register their controls in their own units.
  nbRegisterItemControlClass(TnbBarSubItem::StaticClass(), ClassOf<TnbBarItemControl>());
}

void Shutdown() {
  // A link hook is cleared only if it is still this unit's own; the control hooks and the class
  // table are reset unconditionally.
  if (nbBarItemLinkHooks().CloseMenus == &HookCloseMenus) nbBarItemLinkHooks().CloseMenus = nullptr;
  if (nbBarItemLinkHooks().IsActive == &HookIsActive) nbBarItemLinkHooks().IsActive = nullptr;
  nbBarItemControlHooks() = TnbBarItemControlHooks{};
  ControlClasses().clear();
}

}  // namespace

// Startup and Shutdown run as this unit's initialization and finalization steps.
CL_UNIT_STEPS(nbBarItemControls, &Startup, &Shutdown);

// --- Draw parameters -----------------------------------------------------------------------

void TnbBarItemControlDrawParams::Create(TnbBarItemControl* ABarItemControl) {
  inherited::Create();
  FBarItemControl = ABarItemControl;
}

void TnbBarItemControlDrawParams::SetViewSize(TnbBarItemControlViewSize Value) {
  if (FViewSize == Value) return;
  FViewSize = Value;
  // A new view size invalidates the control's caches, but only when the size actually changes.
  if (FBarItemControl) FBarItemControl->ResetCaches(false);
}

TnbBarCustomEditControl* TnbBarEditLikeControlDrawParams::BarEditControl() const {
  // Gives null when the control is not an edit control.
  return dynamic_cast<TnbBarCustomEditControl*>(BarItemControl());
}
