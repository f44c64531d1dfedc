// The button, large-button and application-menu-button controls, and their
// places in the item-to-control table.
#include <algorithm>

#include "lib/bars/controls/nbBarButtonControls.h"
#include "lib/bars/core/nbBarUtils.h"
#include "lib/bars/items/nbBarItemLinks.h"
#include "lib/bars/items/nbBarItems.h"
#include "lib/bars/items/nbBarPopupMenus.h"
#include "lib/bars/manager/nbBarManager.h"
#include "lib/bars/painters/nbBarPainters.h"
#include "lib/bars/windows/nbBarControls.h"
#include "lib/foundation/vlClasses.h"
#include "platform/classes/ModuleInit.h"
#include "platform/vcl/Graphics.h"
#include "platform/vcl/ImgList.h"
#include "platform/vcl/Menus.h"
#include "platform/win/Windows.h"

CL_IMPLEMENT_CLASS(TnbBarButtonControl)
CL_IMPLEMENT_CLASS(TnbBarLargeButtonControl)
CL_IMPLEMENT_CLASS(TnbBarApplicationMenuButtonControl)

namespace {

// A null pointer gives false without being dereferenced, and an existing but empty bitmap counts
// as no bitmap either.
Boolean ButtonKindHasBitmap(TBitmap* ABitmap) { return ABitmap && !ABitmap->Empty(); }

// An index counts only inside 0..Count-1 of a non-null list: with 3 images, index 3 fails, and -1
// (no image) never matches.
Boolean ButtonKindHasImageIn(TCustomImageList* AImages, Integer AIndex) {
  return AImages && AIndex >= 0 && AIndex < AImages->Count();
}

// The button face is white: flat looks then show selected text inverted.
Boolean ButtonKindBtnFaceWhite() { return (win::GetSysColor(win::COLOR_BTNFACE) & 0xFFFFFF) == 0xFFFFFF; }

// Starts from an empty structure and includes each listed part in turn, so StructureOf({cpIcon,
// cpText}) holds exactly those two parts.
TnbBarItemControlViewStructure StructureOf(std::initializer_list<TnbBarItemControlPart> AParts) {
  TnbBarItemControlViewStructure result;
  for (TnbBarItemControlPart part : AParts) result.Include(part);
  return result;
}

}  // namespace

// --- Button ----------------------------------------------------------------------------------

TnbBarButton* TnbBarButtonControl::ButtonItem() const { return dynamic_cast<TnbBarButton*>(Item()); }

// Walks from the button to its drop-down menu, then the menu's links, then their bar control, and
// stops at the first missing step. The result is non-null only while that bar control exists and
// is a submenu control.
TnbBarSubMenuControl* TnbBarButtonControl::SubMenuControl() {
  TnbBarButton* button = ButtonItem();
  TnbBarPopupMenu* menu = button ? button->DropDownMenu() : nullptr;
  TnbBarItemLinks* links = menu ? menu->ItemLinks() : nullptr;
  return links ? dynamic_cast<TnbBarSubMenuControl*>(links->BarControl()) : nullptr;
}

// The owned submenu is the one this button's drop-down opens, or null when SubMenuControl finds
// none.
TCustomnbBarControl* TnbBarButtonControl::GetOwnedSubMenu() { return SubMenuControl(); }

// The split arrow part exists only when the item's internal states hold bstDropDown; a control
// whose item is not a button never has one.
Boolean TnbBarButtonControl::HasDropDownPart() {
  TnbBarButton* button = ButtonItem();
  return button && button->InternalStates().Contains(bstDropDown);
}

// The flag alone could stay set after the submenu window is gone; requiring the submenu control as
// well keeps such a state from counting as dropped down.
Boolean TnbBarButtonControl::IsDroppedDown() { return FDroppedDown && SubMenuControl() != nullptr; }

// Only a quick-control bar captures the mouse on press, and only while no drop-down of this button
// is open.
Boolean TnbBarButtonControl::CapturesMouseOnPress() {
  return !FDroppedDown && FParent && FParent->Kind() == bkBarQuickControl;
}

// Outside menus a click always closes the menus. Inside a menu it closes them unless the button
// item asks to keep its submenu open; with no button item it closes them.
Boolean TnbBarButtonControl::ClosesMenusOnClick() {
  if (GetPaintType() != ptMenu) return true;
  TnbBarButton* button = ButtonItem();
  return !button || button->CloseSubMenuOnClick();
}

// While the parent is customizing, hover selection is ignored and only FPressed makes the control
// draw selected.
Boolean TnbBarButtonControl::GetDrawSelected() {
  return (IsSelected() && !(FParent && FParent->IsCustomizing())) || FPressed;
}

void TnbBarButtonControl::PressAgain(Boolean ASameControl, Boolean& AHandled) {
  auto* toolbar = dynamic_cast<TnbBarControl*>(FParent);
  // All four conditions must hold; any other second press falls through to the inherited handling.
  if (ASameControl && toolbar && toolbar->IsDowned() && IsDroppedDown() && FHotPartIndex == nbButtonPart) {
    // The main part of a dropped-down button pressed again: the menu closes
    // and the toolbar keeps the keyboard with this button.
    TvlObjectLinkScope self(this);
    // Each call below may free this control or the toolbar, so both are checked alive before the
    // next call.
    if (toolbar->GetBehaviorOptions().Contains(bboSubMenuCaptureMouse)) toolbar->BarLostFocus();
    if (!self.Alive() || !nbIsBarControlAlive(toolbar)) return;
    toolbar->BarGetFocus();
    if (self.Alive() && nbIsBarControlAlive(toolbar)) toolbar->SetSelectedControl(this);
    return;
  }
  inherited::PressAgain(ASameControl, AHandled);
}

// On a toolbar that is not in its downed state a press does nothing. A mouse press held inside the
// arrow part of a split button opens the drop-down; any other press only repaints, on toolbars and
// for split buttons.
void TnbBarButtonControl::Pressed(Boolean AByMouse) {
  const Boolean toolbar = dynamic_cast<TnbBarControl*>(FParent) != nullptr;
  if (toolbar && !FParent->IsDowned()) return;
  if (HasDropDownPart() && IsMousePressedInside() && FHotPartIndex == nbArrowPart)
    OpenDropDown(AByMouse);
  else if (toolbar || HasDropDownPart())
    Repaint();
}

void TnbBarButtonControl::Click(Boolean AByMouse) {
  // The arrow part of a split button opens; only the main part clicks.
  if (AByMouse && FHotPartIndex != nbButtonPart) return;
  TvlObjectLinkScope self(this);
  TnbBarButton* button = ButtonItem();
  // A check-style button toggles Down, but only while enabled; a disabled one keeps its state and
  // still reaches the inherited click.
  if (button && Enabled() && button->InternalStates().Contains(bstChecked)) button->SetDown(!button->Down());
  if (!self.Alive()) return;
  // Toggling Down and inactivating can both free this control, so liveness is checked after each
  // before the inherited click runs.
  Inactivate(true);
  if (!self.Alive()) return;
  inherited::Click(AByMouse);
}

void TnbBarButtonControl::OpenDropDown(Boolean AByMouse) {
  TvlObjectLinkScope self(this);
  // Activation follows the inherited open and is skipped when the open freed this control.
  inherited::OpenDropDown(AByMouse);
  if (self.Alive()) Activate(true, AByMouse);
}

void TnbBarButtonControl::CloseUp(Boolean AHideSubMenu) {
  // Hiding the menu must not come back here through its closing.
  if (AHideSubMenu)
    if (TnbBarSubMenuControl* menu = SubMenuControl(); menu && menu->DropDownButton() == this)
      menu->SetDropDownButton(nullptr);
  // Cleared before the inherited close-up so that IsDroppedDown already reads false while it runs.
  FDroppedDown = false;
  inherited::CloseUp(AHideSubMenu);
}

void TnbBarButtonControl::DropDown(Boolean AByMouse) {
  TnbBarButton* button = ButtonItem();
  // Nothing happens when already dropped down, disabled, without a button item, with the drop-down
  // disabled, without a menu or without a parent. The flag is set before the repaint so the button
  // paints in its dropped-down state.
  if (FDroppedDown || !Enabled() || !button || !button->DropDownEnabled() || !button->DropDownMenu() || !FParent)
    return;
  FDroppedDown = true;
  Repaint();
  TRect r{};
  FParent->GetItemRect(this, r);
  const Boolean inMenu = GetPaintType() == ptMenu;
  // Menus and vertical bars open the drop-down at the item's top-right corner, other bars at its
  // bottom-left: item rect (10,0,40,22) on a horizontal toolbar gives (10,22).
  TPoint p = inMenu || FParent->IsRealVertical() ? TPoint{r.Right, r.Top} : TPoint{r.Left, r.Bottom};
  // In a menu the drop-down's first entry stands level with this one.
  if (auto* menu = dynamic_cast<TnbBarSubMenuControl*>(FParent); menu && inMenu) {
    TRect border{}, content{};
    menu->GetBorderOffsets(true, border);
    menu->GetContentOffsets(content);
    // With a top border of 3 and a top content offset of 2, the point moves up by 5 pixels.
    p.Y -= border.Top + content.Top;
  }
  // Without a parent window handle the point stays in client coordinates.
  if (FParent->HandleAllocated()) p = FParent->ClientToScreen(p);
  // The menu's OnPopup may free this control, its bar window or the form.
  TvlObjectLinkScope self(this);
  // The flag is read before the call and cleared after it, so a requested show animation applies
  // to one drop-down only.
  const Boolean animation = FShowAnimation;
  button->DropDownFor(this, FParent, p, TSize{r.Width(), r.Height()}, animation, AByMouse);
  if (!self.Alive()) return;
  FShowAnimation = false;
  TnbBarPainter* painter = Painter();
  // A second repaint after opening happens only when the painter asks for it.
  if (painter && painter->IsDropDownRepaintNeeded()) Repaint();
}

// Either the mouse is held inside the main part while drawn selected on an active parent, or
// FPressed is set; a checked button never gets the pressed look from FPressed, since it shows its
// Down state instead.
Boolean TnbBarButtonControl::IsPressedLook() {
  TnbBarButton* button = ButtonItem();
  const Boolean checked = button && button->InternalStates().Contains(bstChecked);
  return (GetDrawSelected() && FParent && FParent->IsActive() && IsMousePressedInside() &&
          FHotPartIndex == nbButtonPart) ||
         (FPressed && !checked);
}

// Only painters with flat item text select text. An inverted-text painter selects it when pressed,
// or when down and selected. Otherwise any of pressed, down or selected qualifies if the button
// face is white and no drop-down is open, or if the painter has a custom selected text color:
// hovering with a white face gives true.
Boolean TnbBarButtonControl::IsTextSelected() {
  TnbBarPainter* painter = Painter();
  if (!painter || !painter->IsFlatItemText()) return false;
  TnbBarButton* button = ButtonItem();
  const Boolean down = button && button->Down();
  const Boolean pressed = IsPressedLook();
  const Boolean selected = GetDrawSelected();
  if ((pressed || (down && selected)) && painter->IsItemTextSelectedInverted()) return true;
  return (pressed || down || selected) &&
         ((ButtonKindBtnFaceWhite() && !FDroppedDown) || painter->IsCustomSelectedTextColorExists(this));
}

// Selected text makes the text non-flat unless the inherited check still asks for flat text.
Boolean TnbBarButtonControl::IsFlatText() { return !IsTextSelected() || inherited::IsFlatText(); }

// Without a link the style is psStandard. Outside menus a standard style is passed through
// AdjustPaintStyle, which a button with no image turns into psCaption.
TnbBarPaintStyle TnbBarButtonControl::GetPaintStyle() {
  TnbBarItemLink* link = ItemLink();
  TnbBarPaintStyle style = link ? link->PaintStyle() : psStandard;
  if (GetPaintType() != ptMenu && style == psStandard) AdjustPaintStyle(style);
  return style;
}

void TnbBarButtonControl::AdjustPaintStyle(TnbBarPaintStyle& APaintStyle) {
  if (!HasImage(GetViewSize())) APaintStyle = psCaption;
}

TnbBarItemControlViewStructure TnbBarButtonControl::GetViewStructure() {
  // The small-icon view level shows only the icon, whatever the paint style says.
  if (ViewInfo() && ViewInfo()->GetViewLevel() == ivlSmallIcon) return StructureOf({cpIcon});
  return inherited::GetViewStructure();
}

TnbBarItemControlViewStructure TnbBarButtonControl::GetDefaultViewStructure() {
  const Boolean menu = GetPaintType() == ptMenu;
  // Caption gives text only. Caption-in-menu gives text in menus and the icon elsewhere.
  // Caption-and-glyph gives both. Any other style gives both in menus, else the icon when there is
  // an image at the current size and text when there is not.
  switch (GetPaintStyle()) {
    case psCaption: return StructureOf({cpText});
    case psCaptionInMenu: return menu ? StructureOf({cpText}) : StructureOf({cpIcon});
    case psCaptionGlyph: return StructureOf({cpIcon, cpText});
    default:
      if (menu) return StructureOf({cpIcon, cpText});
      return HasImage(GetViewSize()) ? StructureOf({cpIcon}) : StructureOf({cpText});
  }
}

void TnbBarButtonControl::CalcDrawParams(Boolean AFull) {
  inherited::CalcDrawParams(AFull);
  TnbBarButtonLikeControlDrawParams* params = ButtonDrawParams();
  // A partial recalculation leaves every button-specific field as it was last set.
  if (!params || !AFull) return;
  TnbBarButton* button = ButtonItem();
  const Word shortCut = GetShortCut();
  // A zero shortcut gives empty text rather than a name.
  params->ShortCut = shortCut ? ShortCutToText(shortCut) : String();
  params->IsPressed = IsPressedLook();
  params->Downed = button && button->Down();
  // The downed drawing follows the pressed look, not the item's Down state, which is kept
  // separately in Downed.
  params->DrawDowned = params->IsPressed;
  params->DroppedDown = FDroppedDown;
  TnbBarPainter* painter = Painter();
  // The flat dropped-down look needs both a flat-text painter and a submenu that really exists.
  params->DroppedDownFlat = painter && painter->IsFlatItemText() && IsDroppedDown();
  params->SplitDropDown = true;
  params->DropDownEnabled = button && button->DropDownEnabled();
  params->GrayScale = IsGrayScale();
  params->IsLowered = button && button->Lowered();
}

void TnbBarButtonControl::CalcParts() {
  inherited::CalcParts();
  TnbBarPainter* painter = Painter();
  // The painter is asked to lay out the parts only when there are parts, so it never receives an
  // empty array.
  if (painter && ButtonDrawParams() && !FParts.empty())
    painter->CalculateButtonParts(*ButtonDrawParams(), FParts.data(), PartCount(), ItemBounds());
}

Integer TnbBarButtonControl::GetDefaultHeight() {
  Integer result = inherited::GetDefaultHeight();
  TnbBarButton* button = ButtonItem();
  TnbBarPainter* painter = Painter();
  // The lowered border is added on both sides: a border size of 2 adds 4 pixels.
  if (button && button->Lowered() && painter) result += 2 * painter->LoweredBorderSize(this);
  return result;
}

Integer TnbBarButtonControl::GetDefaultWidth() {
  Integer result = inherited::GetDefaultWidth();
  TnbBarPainter* painter = Painter();
  TnbBarButtonLikeControlDrawParams* params = ButtonDrawParams();
  if (!painter || !params) return result;
  // The arrow's room follows the button's style now, not the last paint's.
  params->PaintType = GetPaintType();
  // Split drop-down is always true here, matching CalcDrawParams, so the painter reserves room for
  // a separate arrow part when the button has one.
  params->IsDropDown = HasDropDownPart();
  params->SplitDropDown = true;
  painter->AddDropDownArrowSpace(*params, result);
  TnbBarButton* button = ButtonItem();
  if (button && button->Lowered()) result += 2 * painter->LoweredBorderSize(this);
  return result;
}

Integer TnbBarButtonControl::GetSmallHeight() {
  Integer result = inherited::GetSmallHeight();
  const TnbBarItemControlDrawParams* params = DrawParams();
  // With text in the view, the small height is raised to at least the painter's default button
  // height.
  if (params && params->ViewStructure.Contains(cpText)) result = std::max(result, params->DefaultButtonSize.cy);
  return result;
}

// --- Large button ----------------------------------------------------------------------------

TnbBarLargeButton* TnbBarLargeButtonControl::LargeItem() const { return dynamic_cast<TnbBarLargeButton*>(Item()); }

void TnbBarLargeButtonControl::LargeGlyphChanged() {
  // Only a control shown at large size reacts.
  if (GetViewSize() != cvsLarge) return;
  TnbBarLargeButton* item = LargeItem();
  // With a fixed nonzero width and height, or inside a menu, the control's size does not follow
  // the glyph, so only the control repaints; otherwise the whole bar repaints so that it can lay
  // out the new size.
  if ((item && item->Width() != 0 && item->Height() != 0) || GetPaintType() == ptMenu)
    Repaint();
  else
    RepaintBar();
}

TnbBarItemViewLevels TnbBarLargeButtonControl::GetPossibleViewLevels() {
  TnbBarItemViewLevels result = inherited::GetPossibleViewLevels();
  // Adds the large-icon-with-text level to whatever the inherited control allows.
  result.Include(ivlLargeIconWithText);
  return result;
}

TnbBarItemControlViewStructure TnbBarLargeButtonControl::GetDefaultViewStructure() {
  if (GetPaintType() == ptMenu) return inherited::GetDefaultViewStructure();
  TnbBarLargeButton* item = LargeItem();
  // Outside menus the large button shows its icon, plus the caption only when the item asks for
  // it.
  return item && item->ShowCaption() ? StructureOf({cpIcon, cpText}) : StructureOf({cpIcon});
}

TnbBarItemControlViewSize TnbBarLargeButtonControl::GetDefaultViewSize() {
  return GetPaintType() == ptMenu ? inherited::GetDefaultViewSize() : cvsLarge;
}

Boolean TnbBarLargeButtonControl::IsGrayScale() {
  TnbBarLargeButton* item = LargeItem();
  // Only an enabled control that is not drawn selected is grayed, and only when the item asks for
  // automatic gray scale; hovering shows the colors.
  return !GetDrawSelected() && Enabled() && item && item->AutoGrayScale();
}

Boolean TnbBarLargeButtonControl::GetImageParams(TnbBarItemControlViewSize AViewSize, Boolean AHot,
                                                 Integer& AImageIndex, TCustomImageList*& AImages, TBitmap*& AGlyph) {
  const TnbBarItemControlDrawParams* params = DrawParams();
  // For any view size but large, the inherited lookup decides.
  if (!params || params->ViewSize() != cvsLarge)
    return inherited::GetImageParams(AViewSize, AHot, AImageIndex, AImages, AGlyph);
  // The outputs are cleared first so that a source found by a lambda is the only one set.
  AImageIndex = -1;
  AImages = nullptr;
  AGlyph = nullptr;
  TnbBarLargeButton* item = LargeItem();
  TnbBarManager* manager = BarManager();
  // Each lambda tries a bitmap glyph first, then an index inside an image list, and reports
  // whether it found one.
  const auto hot = [&] {
    if (item && ButtonKindHasBitmap(item->HotGlyph())) {
      AGlyph = item->HotGlyph();
      return true;
    }
    if (item && manager && ButtonKindHasImageIn(manager->HotImages(), item->HotImageIndex())) {
      AImages = manager->HotImages();
      AImageIndex = item->HotImageIndex();
      return true;
    }
    return false;
  };
  const auto large = [&] {
    if (ButtonKindHasBitmap(GetLargeGlyph())) {
      AGlyph = GetLargeGlyph();
      return true;
    }
    if (item && manager && ButtonKindHasImageIn(manager->LargeImages(), item->LargeImageIndex())) {
      AImages = GetLargeImages();
      AImageIndex = GetLargeImageIndex();
      return true;
    }
    return false;
  };
  // A hot request tries the hot images before the large ones, any other request the reverse.
  // Example: not hot, no large glyph, large index 2 in a list of 5 takes the large image list and
  // index.
  if (AHot ? hot() || large() : large() || hot()) return true;
  // With nothing found, the large list, else the hot list, is still reported, with index -1 and no
  // glyph, and the result is false.
  AImages = GetLargeImages() ? GetLargeImages() : GetHotImages();
  AImageIndex = -1;
  AGlyph = nullptr;
  return false;
}

Integer TnbBarLargeButtonControl::GetToolbarHeight() {
  TnbBarLargeButton* item = LargeItem();
  // A nonzero item height overrides the computed one; zero means automatic.
  return item && item->Height() != 0 ? item->Height() : inherited::GetToolbarHeight();
}

Integer TnbBarLargeButtonControl::GetToolbarWidth() {
  TnbBarLargeButton* item = LargeItem();
  // A nonzero item width overrides the computed one; zero means automatic.
  return item && item->Width() != 0 ? item->Width() : inherited::GetToolbarWidth();
}

Boolean TnbBarLargeButtonControl::IsVertical() {
  TnbBarLargeButton* item = LargeItem();
  // Vertical only on a vertical parent, and only when the caption is shown.
  return FParent && FParent->IsVertical() && item && item->ShowCaption();
}

Integer TnbBarLargeButtonControl::GetArrowWidth() {
  if (GetPaintType() == ptMenu) return inherited::GetArrowWidth();
  TnbBarPainter* painter = Painter();
  // Outside menus the painter's large-button arrow width is used, and 0 without a painter.
  return painter ? painter->RealLargeButtonArrowWidth(BarManager()) : 0;
}

// A large button always paints in caption style, whatever style it is given.
void TnbBarLargeButtonControl::AdjustPaintStyle(TnbBarPaintStyle& APaintStyle) { APaintStyle = psCaption; }

// --- Application-menu button -------------------------------------------------------------------

TnbBarItemControlDrawParams* TnbBarApplicationMenuButtonControl::CreateDrawParams() {
  // Its own draw params type, which CalcDrawParams and DoPaint cast back to.
  return New<TnbBarApplicationMenuButtonControlDrawParams>(this);
}

void TnbBarApplicationMenuButtonControl::CaptionChanged() {
  // Caption, glyph, visibility and width changes each repaint the whole parent bar, not only this
  // control.
  if (FParent) FParent->Repaint();
}

void TnbBarApplicationMenuButtonControl::GlyphChanged() {
  if (FParent) FParent->Repaint();
}

void TnbBarApplicationMenuButtonControl::VisibilityChanged() {
  if (FParent) FParent->Repaint();
}

void TnbBarApplicationMenuButtonControl::WidthChanged() {
  if (FParent) FParent->Repaint();
}

TnbBarItemControlViewStructure TnbBarApplicationMenuButtonControl::GetDefaultViewStructure() {
  // The text is always shown; the icon is added only when there is an image at the current size.
  return HasImage(GetViewSize()) ? StructureOf({cpIcon, cpText}) : StructureOf({cpText});
}

void TnbBarApplicationMenuButtonControl::CalcDrawParams(Boolean AFull) {
  inherited::CalcDrawParams(AFull);
  auto* params = static_cast<TnbBarApplicationMenuButtonControlDrawParams*>(DrawParams());
  // Calls the base class's width on purpose, skipping this class's override, so ContentWidth
  // ignores a fixed item width.
  if (AFull && params) params->ContentWidth = TnbBarItemControl::GetToolbarWidth();
}

void TnbBarApplicationMenuButtonControl::DoPaint(const TRect& ARect, TnbBarPaintType) {
  TnbBarPainter* painter = Painter();
  if (!painter) return;
  TRect r = ARect;
  // The given paint type is ignored; the painter draws the whole button into a copy of the
  // rectangle.
  painter->ApplicationMenuDrawButton(*static_cast<TnbBarApplicationMenuButtonControlDrawParams*>(DrawParams()), r);
}

Integer TnbBarApplicationMenuButtonControl::GetToolbarWidth() {
  TnbBarItem* item = Item();
  // A nonzero item width is used as is; zero leaves the inherited width.
  return item && item->Width() != 0 ? item->Width() : inherited::GetToolbarWidth();
}

// --- The item-to-control table -------------------------------------------------------------

namespace {

void StartupButtonControls() {
  // Maps each of the three item classes to the control class created for it.
  nbRegisterItemControlClass(TnbBarButton::StaticClass(), ClassOf<TnbBarButtonControl>());
  nbRegisterItemControlClass(TnbBarLargeButton::StaticClass(), ClassOf<TnbBarLargeButtonControl>());
  nbRegisterItemControlClass(TnbBarApplicationMenuButtonItem::StaticClass(),
                             ClassOf<TnbBarApplicationMenuButtonControl>());
}

void ShutdownButtonControls() {
  // Removes the same three entries that the startup step added.
  nbUnregisterItemControlClass(TnbBarButton::StaticClass());
  nbUnregisterItemControlClass(TnbBarLargeButton::StaticClass());
  nbUnregisterItemControlClass(TnbBarApplicationMenuButtonItem::StaticClass());
}

}  // namespace

// Ties the startup and shutdown steps to this unit.
CL_UNIT_STEPS(nbBarButtonControls, &StartupButtonControls, &ShutdownButtonControls);
