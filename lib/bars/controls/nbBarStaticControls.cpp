// The label's and the separator's controls, and their places in the
// item-to-control table.
#include "lib/bars/controls/nbBarStaticControls.h"

#include "lib/bars/items/nbBarItemLinks.h"
#include "lib/bars/items/nbBarItems.h"
#include "lib/bars/manager/nbBarManager.h"
#include "lib/bars/painters/nbBarPainters.h"
#include "lib/bars/windows/nbBarControls.h"
#include "lib/foundation/vlGraphics.h"
#include "platform/classes/ModuleInit.h"
#include "platform/vcl/Graphics.h"

// Supplies the controls that draw label and separator items and adds them to the item-to-control
// table when the unit starts, removing them when it stops. The label control hands its static draw
// params and rectangle to the painter, which draws the glyph and caption. The separator control
// builds on it: CalcDrawParams records IsTop, and GetMenuItemHeight later reads it together with
// the view structure. Its sizes come from the painter or the parent bar window, and each falls
// back to 0 or an empty rectangle when those are absent.
CL_IMPLEMENT_CLASS(TnbBarCustomStaticControl)
CL_IMPLEMENT_CLASS(TnbBarSeparatorControl)

// --- Label ---------------------------------------------------------------------------------

TnbBarItemControlDrawParams* TnbBarCustomStaticControl::CreateDrawParams() {
  // StaticDrawParams casts DrawParams back to this type without a check, so it relies on the
  // params being created here.
  return New<TnbBarStaticLikeControlDrawParams>(this);
}

TnbBarStaticLikeControlDrawParams* TnbBarCustomStaticControl::StaticDrawParams() const {
  return static_cast<TnbBarStaticLikeControlDrawParams*>(DrawParams());
}

Boolean TnbBarCustomStaticControl::IsSelectable() {
  TnbBarManager* manager = BarManager();
  // Without a manager the control is never selectable, even while the inherited test passes.
  return inherited::IsSelectable() && manager && manager->IsCustomizing();
}

// A label whose caption is hidden and that has no image at the current view size gets an empty
// structure.
TnbBarItemControlViewStructure TnbBarCustomStaticControl::GetDefaultViewStructure() {
  TnbBarItemControlViewStructure result;
  TnbBarItem* item = Item();
  if (item && item->ShowCaption()) result.Include(cpText);
  if (HasImage(GetViewSize())) result.Include(cpIcon);
  return result;
}

void TnbBarCustomStaticControl::DoPaint(const TRect& ARect, TnbBarPaintType) {
  // Nothing is drawn when there is no painter.
  if (TnbBarPainter* painter = Painter()) painter->DrawStaticGlyphAndCaption(*StaticDrawParams(), ARect);
}

// --- Separator -------------------------------------------------------------------------------

TnbBarItemControlDrawParams* TnbBarSeparatorControl::CreateDrawParams() {
  return New<TnbBarSeparatorControlDrawParams>(this);
}

TnbBarSeparatorControlDrawParams* TnbBarSeparatorControl::SeparatorDrawParams() const {
  return static_cast<TnbBarSeparatorControlDrawParams*>(DrawParams());
}

TnbBarItemControlViewStructure TnbBarSeparatorControl::GetDefaultViewStructure() {
  TnbBarItemControlViewStructure result;
  TnbBarItem* item = Item();
  // Outside drop-down menus the separator never gets a text part, even with its caption on, so it
  // is only a line there.
  if (GetPaintType() == ptMenu && item && item->ShowCaption()) result.Include(cpText);
  return result;
}

// Always the normal size, whatever the item asks for.
TnbBarMenuItemSize TnbBarSeparatorControl::GetItemSize() { return misNormal; }

void TnbBarSeparatorControl::CalcDrawParams(Boolean AFull) {
  inherited::CalcDrawParams(AFull);
  // Only the entry at visible index 0 is top; for example, a separator heading a menu then adds
  // one line, not two, in GetMenuItemHeight.
  if (TnbBarSeparatorControlDrawParams* params = SeparatorDrawParams())
    params->IsTop = ItemLink() && ItemLink()->VisibleIndex() == 0;
}

void TnbBarSeparatorControl::DoPaint(const TRect& ARect, TnbBarPaintType) {
  if (TnbBarPainter* painter = Painter()) painter->DrawSeparatorControl(*SeparatorDrawParams(), ARect);
}

// The font handle and style are ignored, and Changed stays false, so nothing is recorded;
// RestoreFont then resets the style to none instead of restoring a saved one.
void TnbBarSeparatorControl::SelectFont(win::HFONT, TvlStyle*, TnbBarSavedFont& ASaved) {
  ASaved.Changed = false;
  if (TvlCanvas* canvas = GetCanvas()) canvas->Font()->SetStyle(TFontStyles{fsBold});
}

void TnbBarSeparatorControl::RestoreFont(TnbBarSavedFont&) {
  if (TvlCanvas* canvas = GetCanvas()) canvas->Font()->SetStyle(TFontStyles{});
}

TRect TnbBarSeparatorControl::GetIndents(Integer AArea) {
  TnbBarPainter* painter = Painter();
  // Without a painter or draw params the indents are an empty rectangle.
  return painter && SeparatorDrawParams()
             ? painter->SeparatorControlGetIndents(*SeparatorDrawParams(), TnbBarItemControlPart(AArea))
             : TRect{};
}

Integer TnbBarSeparatorControl::GroupDividerSize() {
  // A toolbar parent supplies its own begin-group size; any other parent uses the painter's
  // submenu size, or 0 without a painter.
  if (auto* toolbar = dynamic_cast<TnbBarControl*>(FParent)) return toolbar->GetBeginGroupSize();
  TnbBarPainter* painter = Painter();
  return painter ? painter->SubMenuControlBeginGroupSize() : 0;
}

Integer TnbBarSeparatorControl::GetMenuItemHeight() {
  const TnbBarSeparatorControlDrawParams* params = SeparatorDrawParams();
  // Without a text part the separator is only as tall as the group divider.
  if (!params || !params->ViewStructure.Contains(cpText)) return GroupDividerSize();
  TnbBarPainter* painter = Painter();
  const Integer line = painter ? painter->SubMenuGetSeparatorSize() : 0;
  // For example, with a line size of 2 and an inherited height of 18, a top separator is 2 + 18 =
  // 20, and any other is 2 * 2 + 18 = 22.
  return line * (params->IsTop ? 1 : 2) + inherited::GetMenuItemHeight();
}

Integer TnbBarSeparatorControl::GetMinWidth() {
  TnbBarPainter* painter = Painter();
  // Minimum width is the painter's tail area plus the parent's icon area, each 0 when its source
  // is missing.
  const Integer tail = painter && SeparatorDrawParams() ? painter->GetTailAreaSize(*SeparatorDrawParams()) : 0;
  return tail + (FParent ? FParent->IconAreaSize() : 0);
}

// --- The item-to-control table -------------------------------------------------------------

namespace {

// Maps the label and separator item classes to these controls.
void StartupStaticControls() {
  nbRegisterItemControlClass(TnbBarLabel::StaticClass(), ClassOf<TnbBarCustomStaticControl>());
  nbRegisterItemControlClass(TnbBarSeparator::StaticClass(), ClassOf<TnbBarSeparatorControl>());
}

void ShutdownStaticControls() {
  nbUnregisterItemControlClass(TnbBarLabel::StaticClass());
  nbUnregisterItemControlClass(TnbBarSeparator::StaticClass());
}

}  // namespace

CL_UNIT_STEPS(nbBarStaticControls, &StartupStaticControls, &ShutdownStaticControls);
