// The radio button, the radio group's buttons, items and properties, the
// group itself and the unit's start-up.
#include "lib/editors/buttons/vlRadioGroup.h"

#include "lib/editors/framework/vlEditConsts.h"
#include "lib/editors/framework/vlEditUtils.h"
#include "lib/foundation/vlGeometry.h"
#include "lib/foundation/vlGraphicsUtils.h"
#include "lib/foundation/vlTextLayout.h"
#include "lib/foundation/vlVariants.h"
#include "lib/lookandfeel/nbThemeManager.h"
#include "lib/lookandfeel/vlControlServices.h"
#include "lib/lookandfeel/vlRadioButtonImageList.h"
#include "lib/lookandfeel/vlWinXPLookAndFeelPainter.h"
#include "lib/lookandfeel/vlWindowUtils.h"
#include "platform/classes/ClassRegistry.h"
#include "platform/classes/ModuleInit.h"
#include "platform/classes/TypInfoBuild.h"
#include "platform/classes/WeakRef.h"
#include "platform/rtl/Finally.h"
#include "platform/vcl/ActnList.h"
#include "platform/vcl/ControlsPublish.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/Menus.h"
#include "platform/win/UxTheme.h"
#include "platform/win/Windows.h"

using namespace win;

namespace {

// Size in pixels given to a new group by Initialize; SetBounds keeps the current Left and Top, so
// only width and height change.
constexpr Integer kDefaultWidth = 185, kDefaultHeight = 105;

// Runs at unit start-up through CL_UNIT_STEPS. It registers the group's properties class in the
// edit properties registry under its repository caption, pairs that class with
// TvlFilterRadioGroupHelper so filter controls can edit its values, and registers the three
// classes so they can be created by name when streaming.
void Startup() {
  vlGetEditPropertiesRegistry()->Register(ClassOf<TvlRadioGroupProperties>(),
                                          vlGetResourceStringText(svlSEditRepositoryRadioGroupItem));
  vlFilterEditsController()->Register(ClassOf<TvlRadioGroupProperties>(), ClassOf<TvlFilterRadioGroupHelper>());
  RegisterClasses({ClassOf<TvlRadioGroup>(), ClassOf<TvlRadioGroupProperties>(), ClassOf<TvlRadioButton>()});
}

// Reverses Startup's two registrations; the RegisterClasses call has no counterpart here. The
// properties registry is checked for null before use, while the filter controller is called
// unchecked.
void Shutdown() {
  vlFilterEditsController()->Unregister(ClassOf<TvlRadioGroupProperties>(), ClassOf<TvlFilterRadioGroupHelper>());
  if (TvlRegisteredClasses* registry = vlGetEditPropertiesRegistry())
    registry->Unregister(ClassOf<TvlRadioGroupProperties>());
}

// Maps the radio button's state onto the painter's button state. Any state not listed, rbsNormal
// included, draws as vlbsNormal.
TvlButtonState ButtonStateOf(TvlRadioButtonState AState) {
  switch (AState) {
    case rbsDisabled: return vlbsDisabled;
    case rbsHot: return vlbsHot;
    case rbsPressed: return vlbsPressed;
    default: return vlbsNormal;
  }
}

// The caption offsets of a radio button (left, top, right, bottom, inward).
TRect RadioButtonTextOffsets(Boolean AInGroup, Boolean AInplaceGroup, Boolean ANative, Boolean AWordWrap,
                             TAlignment AAlignment) {
  // The rectangle's four sides are inward offsets that AdjustTextRect removes from the caption
  // area with vlDeflateRectByBorders. An inplace group uses one fixed pair whatever the alignment
  // or wrapping. Elsewhere the top of -1 lifts the caption one pixel, and the side facing the
  // glyph gets the gap.
  if (AInplaceGroup) return ANative ? TRect{3, 0, 0, 0} : TRect{5, 0, 1, 0};
  (void)AInGroup;
  // "left" means the caption sits left of the glyph; DrawItem then puts the glyph at the right
  // edge and DrawCaption ends the text at FButtonRect.Left.
  const Boolean left = AAlignment == taLeftJustify;
  if (ANative) {
    // Word wrap widens the gap on the glyph side, to 3 pixels instead of 1 when native and to 6
    // instead of 1 otherwise, so wrapped lines keep clear of the glyph.
    if (left) return AWordWrap ? TRect{0, -1, 3, 0} : TRect{0, -1, 1, 0};
    return TRect{3, -1, 0, 0};
  }
  // Non-native, caption right of the glyph, no wrap: {5,-1,0,0}. With a glyph ending at x=14, the
  // caption rectangle starts at x=19 and reaches one pixel above the client top.
  if (left) return AWordWrap ? TRect{2, -1, 6, 0} : TRect{2, -1, 1, 0};
  return AWordWrap ? TRect{5, -1, 2, 0} : TRect{5, -1, 0, 0};
}

}  // namespace

// Hooks Startup and Shutdown into the module's initialisation and finalisation for this unit.
CL_UNIT_STEPS(vlRadioGroup, &Startup, &Shutdown);

// --- The radio button ---------------------------------------------------------------------------------

CL_IMPLEMENT_CLASS_PUBLISHED(TvlRadioButton, P) {
  P.Property(u"LookAndFeel", &TvlRadioButton::LookAndFeel, &TvlRadioButton::SetLookAndFeel);
  P.Property(u"PopupMenu", &TvlRadioButton::PopupMenu, &TvlRadioButton::SetPopupMenu);
  PublishControlProperties(P, {u"ParentBackground"});
  P.Property(u"Transparent", &TvlRadioButton::Transparent, &TvlRadioButton::SetTransparent).Default(false);
}

// csDoubleClicks lets double clicks reach the control. FCanvas wraps a TControlCanvas bound to
// this control, and CNDrawItem hands that canvas the system's DC for each paint. Look-and-feel
// changes repaint the whole control. vlGetRadioButtonImages is called only for its side effect;
// its result is discarded.
void TvlRadioButton::Create(TComponent* AOwner) {
  inherited::Create(AOwner);
  TControlStyle style = ControlStyle();
  style.Include(csDoubleClicks);
  SetControlStyle(style);
  FControlCanvas = New<TControlCanvas>();
  FControlCanvas->SetControl(this);
  FCanvas = New<TvlCanvas>(static_cast<TCanvas*>(FControlCanvas));
  FLookAndFeel = New<TvlLookAndFeel>(static_cast<TPersistent*>(this));
  FLookAndFeel->SetOnChanged(TvlLookAndFeelChangedEvent(this, &TvlRadioButton::LookAndFeelChanged));
  FState = rbsNormal;
  SetParentBackground(true);
  vlGetRadioButtonImages();
}

// Mouse tracking is stopped before anything is freed. FCanvas wraps FControlCanvas, so it is freed
// first.
void TvlRadioButton::Destroy() {
  vlStopMouseTracking(this);
  FreeAndNil(FLookAndFeel);
  FreeAndNil(FCanvas);
  FreeAndNil(FControlCanvas);
  inherited::Destroy();
}

void TvlRadioButton::CreateParams(TCreateParams& Params) {
  inherited::CreateParams(Params);
  // Clears the low four style bits, which hold the Win32 button type, and sets BS_OWNERDRAW.
  // Windows then sends WM_DRAWITEM, which reaches the control as CN_DRAWITEM, so every paint goes
  // through DrawItem.
  Params.Style = (Params.Style & ~DWORD(0x0F)) | BS_OWNERDRAW;
}

// Syncs the hot or pressed state with where the cursor already is once the window exists, so a
// handle made under the cursor starts out hot without waiting for a mouse move.
void TvlRadioButton::CreateHandle() {
  inherited::CreateHandle();
  TPoint p{};
  GetCursorPos(&p);
  UpdateState(KeyboardStateToShiftState(), ScreenToClient(p));
}

// At design time the button never reports focus, so the designer shows neither a focus rectangle
// nor a focused glyph.
Boolean TvlRadioButton::Focused() { return !ComponentState().Contains(csDesigning) && inherited::Focused(); }

// Invalidates without erasing. Dispatch also swallows WM_ERASEBKGND, so DrawItem alone paints the
// background.
void TvlRadioButton::Invalidate() {
  if (HandleAllocated()) InvalidateRect(WindowHandle(), nullptr, false);
}

void TvlRadioButton::SetPopupMenu(TComponent* Value) {
  // Only a TPopupMenu or a component implementing IvlExternalPopupMenu is accepted; anything else
  // is stored as null. The free notification moves from the old menu to the new one, so
  // Notification can clear the pointer when that menu is destroyed.
  if (Value && !Is<TPopupMenu>(Value) && !dynamic_cast<IvlExternalPopupMenu*>(Value)) Value = nullptr;
  if (FPopupMenu == Value) return;
  if (FPopupMenu) FPopupMenu->RemoveFreeNotification(this);
  FPopupMenu = Value;
  if (FPopupMenu) FPopupMenu->FreeNotification(this);
}

void TvlRadioButton::SetTransparent(Boolean Value) {
  if (FTransparent == Value) return;
  FTransparent = Value;
  Invalidate();
}

void TvlRadioButton::Notification(TComponent* AComponent, TOperation Operation) {
  inherited::Notification(AComponent, Operation);
  if (Operation == opRemove && AComponent == FPopupMenu) FPopupMenu = nullptr;
}

void TvlRadioButton::LookAndFeelChanged(TvlLookAndFeel*, TvlLookAndFeelValues) { Invalidate(); }

// Themed, ParentBackground on and not inplace; DrawItem then copies the parent's background under
// the button instead of filling it.
Boolean TvlRadioButton::IsNativeBackground() { return IsNativeStyle() && ParentBackground() && !IsInplace(); }

Boolean TvlRadioButton::IsNativeStyle() { return FLookAndFeel->NativeStyle() && nbIsThemeAvailable(totButton); }

Boolean TvlRadioButton::IsTransparentBackground() { return IsTransparent(); }

TvlCustomLookAndFeelPainterClass TvlRadioButton::Painter() { return FLookAndFeel->GetAvailablePainter(totButton); }

// Background colour handed to the painter for the glyph: the control's Color when opaque. When
// transparent it is clNone under a skin and clDefault otherwise.
TColor TvlRadioButton::GlyphBackgroundColor() {
  if (!IsTransparentBackground()) return Color();
  return FLookAndFeel->SkinPainter() ? clNone : clDefault;
}

void TvlRadioButton::AdjustTextRect(TRect& ARect, Boolean ANativeStyle) {
  TvlCustomRadioGroup* group = Group();
  const TRect offsets = RadioButtonTextOffsets(group != nullptr, group && group->IsInplace(), ANativeStyle,
                                               WordWrap(), Alignment());
  ARect = vlDeflateRectByBorders(ARect, offsets);
}

void TvlRadioButton::DrawBackground() {
  // A transparent background was already laid down by vlDrawTransparentBackground in DrawItem, so
  // a fill here would cover it.
  if (IsTransparentBackground()) return;
  // The last caption left the brush clear, and a clear brush fills nothing:
  // the old caption would stay under the new one.
  FCanvas->Brush()->SetStyle(bsSolid);
  FCanvas->FillRect(ClientRect(), Color());
}

// The font and its colour depend on context. In a group the colour comes from the skin painter's
// group box text colour, else from the XP painter's when the group uses native style. Otherwise it
// is the group font's own, since clDefault leaves it unchanged.
void TvlRadioButton::DrawCaption(TvlCanvas* ACanvas, Boolean ANativeStyle) {
  TvlCustomRadioGroup* group = Group();
  TvlCustomLookAndFeelPainterClass painter = Painter();
  if (group) {
    // The group's font unrotated: a vertical group caption does not turn the items' captions.
    ACanvas->Font()->Assign(group->GetVisibleFont());
    TColor c = clDefault;
    if (TvlCustomLookAndFeelPainterClass skin = group->Style()->LookAndFeel()->SkinPainter())
      c = skin->GroupBoxTextColor(Enabled(), vlGetCaptionPosition(group->Alignment()));
    else if (group->UsesNativeStyle())
      c = ClassOf<TvlWinXPLookAndFeelPainter>()->GroupBoxTextColor(Enabled(), vlGetCaptionPosition(group->Alignment()));
    if (c != clDefault) ACanvas->Font()->SetColor(c);
  } else {
    ACanvas->Font()->Assign(Font());
    const TColor c = painter->DefaultEditorTextColor(!Enabled());
    // Stand-alone: the painter's editor colour replaces only the default clWindowText, so a custom
    // font colour survives while enabled. Example: a disabled button with a red font gets
    // clBtnShadow, not red.
    if (Font()->Color() == clWindowText && c != clDefault)
      ACanvas->Font()->SetColor(c);
    else
      ACanvas->Font()->SetColor(Enabled() ? Font()->Color() : clBtnShadow);
  }
  // The caption area is the client area on the caption's side of the glyph. FButtonRect was set by
  // DrawItem just before this call, so DrawCaption must not run before the glyph is placed.
  TRect r = ClientRect();
  if (Alignment() == taRightJustify)
    r.Left = FButtonRect.Right;
  else
    r.Right = FButtonRect.Left;
  AdjustTextRect(r, ANativeStyle);
  const Integer flags = WordWrap() ? (vlAlignLeft | vlAlignVCenter | vlDontClip | vlShowPrefix | vlWordBreak)
                                   : (vlAlignLeft | vlAlignVCenter | vlSingleLine | vlShowPrefix);
  ACanvas->Brush()->SetStyle(bsClear);
  // Embossed disabled text only for a non-native, stand-alone, disabled button whose painter
  // offers no disabled text colour. DrawTexT receives the negation as its last argument.
  const Boolean embossed = !Enabled() && !ANativeStyle && !group && painter->DefaultEditorTextColor(true) == clDefault;
  ACanvas->DrawTexT(Caption(), r, flags, !embossed);
  // No focus rectangle unless the button is focused and has a caption to frame.
  if (!Focused() || Caption().empty()) return;
  TRect focus = r;
  // TextExtent shrinks focus to the text's real bounds inside r under the same flags. It is then
  // grown one pixel on three sides and two at the bottom.
  ACanvas->TextExtent(Caption(), focus, flags);
  focus = vlInflateRectSides(focus, 1, 1, 1, 2);
  // Inplace: kept between 1 and Height-1 vertically and within Width. Otherwise it is clipped to
  // the client area and, with the caption on the left, kept off the glyph.
  if (group && group->IsInplace()) {
    focus.Top = std::max(focus.Top, 1);
    focus.Bottom = std::min(focus.Bottom, Height() - 1);
    focus.Right = std::min(focus.Right, Width());
  } else {
    TRect client = ClientRect();
    IntersectRect(&focus, &focus, &client);
    if (Alignment() == taLeftJustify) focus.Right = std::min(focus.Right, FButtonRect.Left);
  }
  // The caption left the brush clear; the focus rectangle gets a solid brush and the control's own
  // colours instead of the group's text colour.
  ACanvas->Brush()->SetStyle(bsSolid);
  ACanvas->Brush()->SetColor(Color());
  ACanvas->Font()->SetColor(Font()->Color());
  ACanvas->DrawFocusRect(focus);
}

// AFocusOnly comes from ODA_FOCUS in CNDrawItem and skips every background step. The glyph
// rectangle is worked out on each paint and kept in FButtonRect, which UpdateState, BM_SETCHECK
// and DrawCaption read. Steps run in order: backdrop, glyph, glyph clipped out, non-native fill,
// caption.
void TvlRadioButton::DrawItem(Boolean AFocusOnly) {
  const Boolean native = IsNativeStyle();
  if (!AFocusOnly) {
    if (IsTransparentBackground())
      vlDrawTransparentBackground(this, FCanvas, ClientRect(), true);
    else if (IsNativeBackground())
      vlDrawParentBackground(this, FCanvas, ClientRect());
    // Native style fills before the glyph is drawn. Non-native fills only after the glyph is
    // clipped out, so that fill cannot cover it.
    if (native) DrawBackground();
  }
  TvlCustomLookAndFeelPainterClass painter = Painter();
  const TSize glyph = painter->RadioButtonSize();
  // The glyph is centred vertically: Height 17 with a 13-pixel glyph gives top 2.
  const Integer top = (Height() - glyph.cy) / 2;
  Integer left;
  // Caption on the right puts the glyph at x 0, or 1 for a non-native stand-alone button.
  // Otherwise the glyph hugs the right edge: Width 100 with a 13-pixel glyph gives left 87.
  if (Alignment() == taRightJustify)
    left = (!native && !IsInplace()) ? 1 : 0;
  else
    left = Width() - glyph.cx;
  FButtonRect = vlRectFromBounds(left, top, glyph.cx, glyph.cy);
  // The Finally restores the clip region even if painting throws, so ExcludeClipRect never
  // outlasts this paint.
  FCanvas->SaveClipRegion();
  Finally restore([&] { FCanvas->RestoreClipRegion(); });
  painter->DrawRadioButton(FCanvas, FButtonRect.Left, FButtonRect.Top, ButtonStateOf(FState), Checked(), Focused(),
                           GlyphBackgroundColor(), ComponentState().Contains(csDesigning));
  FCanvas->ExcludeClipRect(FButtonRect);
  if (!AFocusOnly && !native) DrawBackground();
  DrawCaption(FCanvas, native);
}

// The state comes from enablement, design mode, mouse capture and the point, checked in that
// order. While captured, dragging outside gives rbsHot. Without capture, a held key or mouse
// button in AShift keeps the button rbsNormal even over it. Only the glyph plus one pixel is
// repainted on a change.
void TvlRadioButton::UpdateState(TShiftState AShift, const TPoint& APoint) {
  TvlRadioButtonState state;
  const TRect client = ClientRect();
  if (!Enabled())
    state = rbsDisabled;
  else if (ComponentState().Contains(csDesigning))
    state = rbsNormal;
  else if (HandleAllocated() && GetCapture() == WindowHandle())
    state = vlPointInRect(client, APoint) ? rbsPressed : rbsHot;
  else
    state = (vlPointInRect(client, APoint) && AShift.Empty()) ? rbsHot : rbsNormal;
  if (state == FState) return;
  FState = state;
  if (HandleAllocated()) {
    const RECT r = vlInflateRectBy(FButtonRect, 1, 1);
    InvalidateRect(WindowHandle(), &r, false);
  }
}

// Enabling can switch between rbsDisabled and hot or normal with no mouse move, so the cursor is
// read afresh. Without a handle the point (-1,-1) lies outside the client area and yields
// rbsNormal.
void TvlRadioButton::EnabledChanged() {
  TPoint p{};
  GetCursorPos(&p);
  UpdateState(KeyboardStateToShiftState(), HandleAllocated() ? ScreenToClient(p) : TPoint{-1, -1});
  Invalidate();
}

// Tracking is restarted on enter and on every move and stopped on leave, and the state follows the
// cursor each time.
void TvlRadioButton::MouseEnter(TControl*) {
  TPoint p{};
  GetCursorPos(&p);
  UpdateState(KeyboardStateToShiftState(), ScreenToClient(p));
  if (HandleAllocated()) vlStartMouseTracking(this, ClientRect(), this);
}

void TvlRadioButton::MouseLeave(TControl*) {
  vlStopMouseTracking(this);
  UpdateState(TShiftState{}, TPoint{-1, -1});
}

// The csDestroying checks guard against inherited handlers, which run user events, having started
// destroying the control.
void TvlRadioButton::MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  inherited::MouseDown(Button, Shift, X, Y);
  if (!ComponentState().Contains(csDestroying)) UpdateState(Shift, TPoint{X, Y});
}

void TvlRadioButton::MouseMove(TShiftState Shift, Integer X, Integer Y) {
  inherited::MouseMove(Shift, X, Y);
  if (ComponentState().Contains(csDestroying)) return;
  UpdateState(Shift, TPoint{X, Y});
  if (HandleAllocated()) vlStartMouseTracking(this, ClientRect(), this);
}

void TvlRadioButton::MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  inherited::MouseUp(Button, Shift, X, Y);
  if (!ComponentState().Contains(csDestroying)) UpdateState(Shift, TPoint{X, Y});
}

// Entering focus checks an unchecked button. ClicksDisabled is held across SetChecked so the check
// itself fires no click; then exactly one Click follows unless destroying or loading. The Finally
// re-enables clicks only if the control still lives.
void TvlRadioButton::DoEnter() {
  inherited::DoEnter();
  if (ComponentState().Contains(csDestroying) || Checked() || ClicksDisabled()) return;
  SetClicksDisabled(true);
  {
    Finally enable([&] {
      if (!ComponentState().Contains(csDestroying)) SetClicksDisabled(false);
    });
    SetChecked(true);
  }
  if (!ComponentState().Contains(csDestroying) && !ComponentState().Contains(csLoading)) Click();
}

void TvlRadioButton::DoShowPopupMenu(TComponent* APopupMenu, Integer X, Integer Y) {
  vlShowPopupMenu(this, APopupMenu, X, Y);
}

// Runs only if inherited handling and OnContextPopup left it unhandled. The control's own
// FPopupMenu is then shown at the screen position of MousePos.
void TvlRadioButton::DoContextPopup(TPoint MousePos, Boolean& Handled) {
  inherited::DoContextPopup(MousePos, Handled);
  if (Handled || !FPopupMenu) return;
  const TPoint p = ClientToScreen(MousePos);
  Handled = vlShowPopupMenu(this, FPopupMenu, p.X, p.Y);
}

// A message already handled or arriving at design time goes to the inherited handler. An lParam of
// (-1,-1) is the keyboard form of WM_CONTEXTMENU, so the menu opens at the client origin. A click
// position outside the client area is also left to the inherited handler.
void TvlRadioButton::WMContextMenu(TMessage& Message) {
  if (Message.Result != 0 || ComponentState().Contains(csDesigning)) {
    inherited::Dispatch(Message);
    return;
  }
  // The SmallInt casts keep coordinates on monitors left of or above the primary negative: LOWORD
  // 0xFFF6 becomes -10.
  const Integer x = Integer(SmallInt(LOWORD(Message.LParam))), y = Integer(SmallInt(HIWORD(Message.LParam)));
  TPoint p;
  if (x == -1 && y == -1)
    p = TPoint{0, 0};
  else {
    p = ScreenToClient(TPoint{x, y});
    if (!vlPointInRect(ClientRect(), p)) {
      inherited::Dispatch(Message);
      return;
    }
  }
  Boolean handled = false;
  DoContextPopup(p, handled);
  if (handled) Message.Result = 1;
}

// A key matching the popup menu's shortcut is marked handled, so no inherited key processing sees
// it.
void TvlRadioButton::CNKeyDown(TMessage& Message) {
  TWMKey key(Message);
  if (FPopupMenu && vlIsPopupMenuShortCut(FPopupMenu, key)) {
    Message.Result = 1;
    return;
  }
  inherited::Dispatch(Message);
}

// Result 1 tells Windows the item was drawn. The canvas borrows the DC from DRAWITEMSTRUCT for
// this paint only; the Finally detaches it again, since the DC is the system's.
void TvlRadioButton::CNDrawItem(TMessage& Message) {
  auto* dis = reinterpret_cast<DRAWITEMSTRUCT*>(Message.LParam);
  Message.Result = 1;
  if (!dis || !FCanvas) return;
  FControlCanvas->SetHandle(dis->hDC);
  Finally release([&] { FControlCanvas->SetHandle(nullptr); });
  DrawItem(dis->itemAction == ODA_FOCUS);
}

// The owner-draw measure answer is simply the control's current size.
void TvlRadioButton::CNMeasureItem(TMessage& Message) {
  if (auto* mis = reinterpret_cast<MEASUREITEMSTRUCT*>(Message.LParam)) {
    mis->itemWidth = UINT(Width());
    mis->itemHeight = UINT(Height());
  }
}

// WM_ERASEBKGND is answered as done, so no erase happens before DrawItem. A transparent button
// repaints after moving because the backdrop under it changed. A check change repaints only the
// glyph.
void TvlRadioButton::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
    case WM_ERASEBKGND: Message.Result = 1; break;
    case WM_WINDOWPOSCHANGED:
      inherited::Dispatch(Message);
      if (IsTransparentBackground()) Invalidate();
      break;
    case BM_SETCHECK:
      inherited::Dispatch(Message);
      if (HandleAllocated()) {
        const RECT r = FButtonRect;
        InvalidateRect(WindowHandle(), &r, false);
      }
      break;
    case CM_ENABLEDCHANGED:
      inherited::Dispatch(Message);
      EnabledChanged();
      break;
    case CM_MOUSEENTER:
      inherited::Dispatch(Message);
      MouseEnter(reinterpret_cast<TControl*>(Message.LParam));
      break;
    case CM_MOUSELEAVE:
      inherited::Dispatch(Message);
      MouseLeave(reinterpret_cast<TControl*>(Message.LParam));
      break;
    case CM_SYSCOLORCHANGE:
      inherited::Dispatch(Message);
      Invalidate();
      break;
    case CN_DRAWITEM: CNDrawItem(Message); break;
    case CN_MEASUREITEM: CNMeasureItem(Message); break;
    case WM_CONTEXTMENU: WMContextMenu(Message); break;
    case CN_KEYDOWN:
    case CN_SYSKEYDOWN: CNKeyDown(Message); break;
    default: inherited::Dispatch(Message);
  }
}

// --- A group's button ---------------------------------------------------------------------------------

CL_IMPLEMENT_CLASS(TvlCustomRadioGroupButton)

void TvlCustomRadioGroupButton::Create(TComponent* AOwner) {
  // When owned by a group, the button joins the group's list and takes the group style's
  // look-and-feel as master. Any other owner leaves it stand-alone.
  inherited::Create(AOwner);
  if (TvlCustomRadioGroup* group = dynamic_cast<TvlCustomRadioGroup*>(AOwner)) {
    group->AddButton(this);
    LookAndFeel()->SetMasterLookAndFeel(group->Style()->LookAndFeel());
  }
}

void TvlCustomRadioGroupButton::Destroy() {
  // Leaves the group's list before destruction, so the group does not keep a pointer to a freed
  // button.
  if (TvlCustomRadioGroup* group = Group()) group->RemoveButton(this);
  inherited::Destroy();
}

// The group is the owner, not the parent; a button whose owner is not a group counts as
// stand-alone throughout.
TvlCustomRadioGroup* TvlCustomRadioGroupButton::Group() { return dynamic_cast<TvlCustomRadioGroup*>(Owner()); }

TvlContainer* TvlCustomRadioGroupButton::GetOwnerContainer() { return Group(); }

Boolean TvlCustomRadioGroupButton::CanFocus() {
  TvlCustomRadioGroup* group = Group();
  return group ? group->CanFocus() : inherited::CanFocus();
}

// Actions the button does not handle itself go to the group's data binding, for both executing and
// updating.
Boolean TvlCustomRadioGroupButton::ExecuteAction(TBasicAction* Action) {
  if (inherited::ExecuteAction(Action)) return true;
  TvlCustomRadioGroup* group = Group();
  return group && group->DataBinding()->ExecuteAction(Action);
}

Boolean TvlCustomRadioGroupButton::UpdateAction(TBasicAction* Action) {
  if (inherited::UpdateAction(Action)) return true;
  TvlCustomRadioGroup* group = Group();
  return group && group->DataBinding()->UpdateAction(Action);
}

Boolean TvlCustomRadioGroupButton::IsInplace() {
  TvlCustomRadioGroup* group = Group();
  return group && group->IsInplace();
}
// In a group, a native background is drawn only when the group is always transparent, not by the
// stand-alone rule.
Boolean TvlCustomRadioGroupButton::IsNativeBackground() {
  TvlCustomRadioGroup* group = Group();
  return group && group->AlwaysTransparent();
}
Boolean TvlCustomRadioGroupButton::IsNativeStyle() {
  TvlCustomRadioGroup* group = Group();
  return group ? group->IsButtonNativeStyle() : inherited::IsNativeStyle();
}
Boolean TvlCustomRadioGroupButton::IsTransparent() {
  TvlCustomRadioGroup* group = Group();
  return group ? group->TransparentNow() : inherited::IsTransparent();
}
Boolean TvlCustomRadioGroupButton::IsTransparentBackground() {
  TvlCustomRadioGroup* group = Group();
  // A custom background drawn by the group's view info counts as transparent. DrawItem then takes
  // the transparent path and the virtual DrawBackground paints the group's background.
  return inherited::IsTransparentBackground() || (group && group->ViewInfo()->DrawsCustomBackground());
}

void TvlCustomRadioGroupButton::DrawBackground() {
  TvlCustomRadioGroup* group = Group();
  // The window origin is moved by the button's position so its slice of the group background lines
  // up. A button at (8,20) shifts the origin by 8 and 20, and the Finally puts it back.
  if (group && group->ViewInfo()->DrawsCustomBackground()) {
    const TPoint origin = FCanvas->WindowOrg();
    FCanvas->SetWindowOrg(TPoint{origin.X + Left(), origin.Y + Top()});
    Finally restore([&] { FCanvas->SetWindowOrg(origin); });
    group->ViewInfo()->DrawEditBackground(FCanvas, BoundsRect(), TRect{}, false);
    return;
  }
  inherited::DrawBackground();
}

void TvlCustomRadioGroupButton::DrawItem(Boolean AFocusOnly) {
  TvlCustomRadioGroup* group = Group();
  if (group && group->Style()->LookAndFeel()->SkinPainter()) {
    // Skinned: what lies under the button first (the group paints a copy meanwhile).
    group->FSkinsPaintCopy = true;
    {
      Finally reset([&] { group->FSkinsPaintCopy = false; });
      vlDrawTransparentBackground(this, FCanvas, ClientRect(), true);
    }
    // Passing true skips the base background steps, which would paint over the copy just taken.
    inherited::DrawItem(true);
    return;
  }
  inherited::DrawItem(AFocusOnly);
}

// FInternalSettingChecked makes SetChecked skip ButtonChecked, so checks the group makes while
// synchronising do not report back to it.
void TvlCustomRadioGroupButton::InternalSetChecked(Boolean Value) {
  // The check's handlers may free the button; the reset below reads it.
  TDispatchHold hold(this);
  FInternalSettingChecked = true;
  Finally reset([&] { FInternalSettingChecked = false; });
  SetChecked(Value);
}

// Clicks are disabled while the base class changes the check, then restored to what they were. The
// group is told only of a user-side change from unchecked to checked.
void TvlCustomRadioGroupButton::SetChecked(Boolean Value) {
  TDispatchHold hold(this);
  const Boolean wasChecked = Checked();
  const Boolean disabled = ClicksDisabled();
  SetClicksDisabled(true);
  {
    Finally restore([&] {
      if (!ComponentState().Contains(csDestroying)) SetClicksDisabled(disabled);
    });
    inherited::SetChecked(Value);
  }
  // A click on the checked button changes nothing and reports nothing.
  if (ComponentState().Contains(csDestroying) || !Value || wasChecked || FInternalSettingChecked) return;
  if (TvlCustomRadioGroup* group = Group()) group->ButtonChecked(this);
}

// The group's menu handler sees messages first. A left press in automatic drag mode starts the
// group's drag and never reaches the button. FFocusingByMouse is held during a plain left press,
// so DoEnter does not check the button through the focus change.
void TvlCustomRadioGroupButton::WndProc(TMessage& Message) {
  TvlCustomRadioGroup* group = Group();
  if (group) {
    if (group->InnerControlMenuHandler(Message)) return;
    if ((Message.Msg == WM_LBUTTONDOWN || Message.Msg == WM_LBUTTONDBLCLK) && group->DragMode() == dmAutomatic &&
        !group->Dragging()) {
      group->BeginAutoDrag();
      return;
    }
    if (Message.Msg == WM_LBUTTONDOWN) {
      FFocusingByMouse = true;
      Finally reset([&] {
        if (!ComponentState().Contains(csDestroying)) FFocusingByMouse = false;
      });
      inherited::WndProc(Message);
      return;
    }
  }
  inherited::WndProc(Message);
}

void TvlCustomRadioGroupButton::WMGetDlgCode(TMessage& Message) {
  inherited::Dispatch(Message);
  TvlCustomRadioGroup* group = Group();
  if (!group) return;
  // GetKeyState is negative while Ctrl is down. So in place mode the button keeps Tab for itself,
  // and Ctrl+Tab goes on to the form.
  if (group->InPlaceMode() && GetKeyState(VK_CONTROL) >= 0) Message.Result |= DLGC_WANTTAB;
  // The arrow keys move between the items by columns and rows (the group's
  // key handling); left to the form, they would walk the tab order out of the group.
  Message.Result |= DLGC_WANTARROWS;
}

// Only clicks are handled here. FIsClickLocked blocks re-entry while one is in progress. A click
// passes to the base handler only with no group, an already checked button, or a modifiable group
// whose DoEditing agrees; otherwise it is swallowed and the check stays. Exceptions go to
// Application->HandleException instead of leaving the message handler.
void TvlCustomRadioGroupButton::CNCommand(TMessage& Message) {
  const Word code = TWMCommand(Message).NotifyCode();
  if (code != BN_CLICKED && code != BN_DOUBLECLICKED) {
    inherited::Dispatch(Message);
    return;
  }
  if (FIsClickLocked) return;
  FIsClickLocked = true;
  Finally unlock([&] {
    if (!ComponentState().Contains(csDestroying)) FIsClickLocked = false;
  });
  try {
    TvlCustomRadioGroup* group = Group();
    if (!group || Checked() || (group->ValueCanBeModified() && group->DoEditing())) {
      if (!ComponentState().Contains(csDestroying)) inherited::Dispatch(Message);
    }
  } catch (...) {
    Application->HandleException(this);
  }
}

void TvlCustomRadioGroupButton::WMFocusChanged(TMessage& Message) {
  inherited::Dispatch(Message);
  if (ComponentState().Contains(csDestroying) || ComponentState().Contains(csDestroying)) return;
  TvlCustomRadioGroup* group = Group();
  if (!group || group->ComponentState().Contains(csDestroying)) return;
  // WParam is the window gaining or losing focus. Focus moving between a button and the group's
  // own window is not reported; any other change calls ButtonFocusChanged.
  const HWND other = HWND(Message.WParam);
  if (!group->HandleAllocated() || other != group->WindowHandle()) group->ButtonFocusChanged();
}

void TvlCustomRadioGroupButton::KeyPress(Char& Key) {
  TvlCustomRadioGroup* group = Group();
  // Backspace and space are dropped when the group's value cannot be modified, so the keyboard
  // cannot check a button there.
  if ((Key == u'\b' || Key == u' ') && group && !group->ValueCanBeModified()) Key = 0;
  inherited::KeyPress(Key);
}

// Calls TWinControl::DoEnter directly, skipping TvlRadioButton::DoEnter. The group then checks the
// button only if it is unchecked, the group is not inplace, focus did not come by mouse, and
// DoEditing allows it.
void TvlCustomRadioGroupButton::DoEnter() {
  TvlCustomRadioGroup* group = Group();
  if (!group) {
    inherited::DoEnter();
    return;
  }
  group->ShortRefreshContainer(false);
  // The stand-alone radio button's own check on entering is not used: the group decides.
  TWinControl::DoEnter();
  if (ComponentState().Contains(csDestroying) || Checked() || group->IsInplace() || FFocusingByMouse) return;
  if (group->DoEditing() && !ComponentState().Contains(csDestroying)) SetChecked(true);
}

void TvlCustomRadioGroupButton::DoExit() {
  inherited::DoExit();
  if (ComponentState().Contains(csDestroying)) return;
  if (TvlCustomRadioGroup* group = Group()) group->ShortRefreshContainer(false);
}

void TvlCustomRadioGroupButton::Click() {
  // The hold keeps the button alive through user click handlers, and the group's Click follows
  // unless the group is loading.
  TDispatchHold hold(this);
  inherited::Click();
  if (ComponentState().Contains(csDestroying)) return;
  TvlCustomRadioGroup* group = Group();
  if (group && !group->IsLoadingState()) group->Click();
}

void TvlCustomRadioGroupButton::DefaultHandler(TMessage& Message) {
  TvlCustomRadioGroup* group = Group();
  if (group && group->InnerControlDefaultHandler(Message)) return;
  inherited::DefaultHandler(Message);
}

void TvlCustomRadioGroupButton::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
    case WM_GETDLGCODE: WMGetDlgCode(Message); break;
    case CN_COMMAND: CNCommand(Message); break;
    case WM_SETFOCUS:
    case WM_KILLFOCUS: WMFocusChanged(Message); break;
    default: inherited::Dispatch(Message);
  }
}

// --- Items and properties ---------------------------------------------------------------------------

CL_IMPLEMENT_CLASS_PUBLISHED(TvlRadioGroupItem, P) {
  // Value is written when storing only if IsValueStored says so.
  P.Property(u"Value", &TvlRadioGroupItem::Value, &TvlRadioGroupItem::SetValue)
      .Stored(&TvlRadioGroupItem::IsValueStored);
}

void TvlRadioGroupItem::Create(TCollection* Collection) {
  // A Null value makes the item stand for its caption in GetRadioGroupItemIndex and
  // PrepareEditValue.
  FValue = Null();
  inherited::Create(Collection);
}

void TvlRadioGroupItem::Assign(TPersistent* Source) {
  if (TvlRadioGroupItem* src = dynamic_cast<TvlRadioGroupItem*>(Source)) SetValue(src->Value());
  inherited::Assign(Source);
}

void TvlRadioGroupItem::SetValue(const Variant& Value) {
  // A strictly equal value changes nothing. A change notifies the owning collection with index -1
  // and copChanged.
  if (vlVarEqualsStrict(FValue, Value)) return;
  FValue = Value;
  if (TvlButtonGroupItems* items = dynamic_cast<TvlButtonGroupItems*>(Collection()))
    items->InternalNotify(this, -1, copChanged);
}

CL_IMPLEMENT_CLASS(TvlRadioGroupItems)

CL_IMPLEMENT_CLASS(TvlCustomRadioGroupProperties)

CL_IMPLEMENT_CLASS_PUBLISHED(TvlRadioGroupProperties, P) {
  P.Property(u"AssignedValues", &TvlRadioGroupProperties::AssignedValues,
             &TvlRadioGroupProperties::SetAssignedValues);
  P.Property(u"ClearKey", &TvlRadioGroupProperties::ClearKey, &TvlRadioGroupProperties::SetClearKey)
      .Default(Word(0));
  P.Property(u"Columns", &TvlRadioGroupProperties::Columns, &TvlRadioGroupProperties::SetColumns).Default(1);
  P.Property(u"DefaultCaption", &TvlRadioGroupProperties::DefaultCaption, &TvlRadioGroupProperties::SetDefaultCaption)
      .Stored(&TvlRadioGroupProperties::IsDefaultCaptionStored);
  P.Property(u"DefaultValue", &TvlRadioGroupProperties::DefaultValue, &TvlRadioGroupProperties::SetDefaultValue)
      .Stored(&TvlRadioGroupProperties::IsDefaultValueStored);
  P.Property(u"ImmediatePost", &TvlRadioGroupProperties::ImmediatePost, &TvlRadioGroupProperties::SetImmediatePost)
      .Default(false);
  P.Property(u"Items", &TvlRadioGroupProperties::Items, &TvlRadioGroupProperties::SetItems);
  P.Property(u"ReadOnly", &TvlRadioGroupProperties::ReadOnly, &TvlRadioGroupProperties::SetReadOnly)
      .Stored(&TvlRadioGroupProperties::IsReadOnlyStored);
  P.Property(u"WordWrap", &TvlRadioGroupProperties::WordWrap, &TvlRadioGroupProperties::SetWordWrap).Default(false);
  P.Property(u"OnChange", &TvlRadioGroupProperties::OnChange, &TvlRadioGroupProperties::SetOnChange);
  P.Property(u"OnEditValueChanged", &TvlRadioGroupProperties::OnEditValueChanged,
             &TvlRadioGroupProperties::SetOnEditValueChanged);
}

void TvlCustomRadioGroupProperties::Create(TPersistent* AOwner) {
  inherited::Create(AOwner);
  FDefaultCaption = vlGetResourceStringText(vlSRadioGroupDefaultCaption);
  FDefaultValue = Null();
}

void TvlCustomRadioGroupProperties::Assign(TPersistent* Source) {
  if (TvlCustomRadioGroupProperties* src = dynamic_cast<TvlCustomRadioGroupProperties*>(Source)) {
    // The three settings plus the inherited ones are wrapped in one update, and EndUpdate runs
    // even if an assignment throws.
    BeginUpdate();
    Finally end([&] { EndUpdate(); });
    inherited::Assign(Source);
    SetDefaultCaption(src->DefaultCaption());
    SetDefaultValue(src->DefaultValue());
    SetWordWrap(src->WordWrap());
    return;
  }
  inherited::Assign(Source);
}

TvlButtonGroupItems* TvlCustomRadioGroupProperties::CreateItems() {
  return New<TvlRadioGroupItems>(static_cast<TPersistent*>(this), TCollectionItemClass(ClassOf<TvlRadioGroupItem>()));
}

TvlCustomEditViewDataClass TvlCustomRadioGroupProperties::EditViewDataClass() const {
  return ClassOf<TvlCustomRadioGroupViewData>();
}
TvlCustomEditClass TvlCustomRadioGroupProperties::GetContainerClass() const { return ClassOf<TvlRadioGroup>(); }
TvlCustomEditViewInfoClass TvlCustomRadioGroupProperties::GetViewInfoClass() const {
  return ClassOf<TvlCustomRadioGroupViewInfo>();
}

Integer TvlCustomRadioGroupProperties::GetColumnCount() {
  // Columns clamped to the item count but never below 1: Columns 3 with 2 items gives 2, and 0
  // items gives 1.
  return std::max(1, std::min(Columns(), Items()->Count()));
}

Integer TvlCustomRadioGroupProperties::GetRadioGroupItemIndex(const Variant& AEditValue) {
  TvlRadioGroupItems* items = Items();
  // First match wins. Example: items ("Yes", Null) and ("No", 0). Edit value "Yes" gives 0, 0
  // gives 1, and Null or Empty gives -1, since a Null-valued item never matches those.
  for (Integer i = 0; i < items->Count(); ++i) {
    TvlRadioGroupItem* item = items->Items(i);
    if (VarIsNull(item->Value())) {
      if (!VarIsNull(AEditValue) && !VarIsEmpty(AEditValue) &&
          vlStringsEqual(item->Caption(), VarToStr(AEditValue), true))
        return i;
    } else if (vlEditValuesEqual(item->Value(), AEditValue))
      return i;
  }
  return -1;
}

Boolean TvlCustomRadioGroupProperties::CompareDisplayValues(const Variant& AEditValue1, const Variant& AEditValue2) {
  // Two values match when they pick the same item, so any two unmatched values compare equal (both
  // -1).
  return GetRadioGroupItemIndex(AEditValue1) == GetRadioGroupItemIndex(AEditValue2);
}

String TvlCustomRadioGroupProperties::GetDisplayText(const Variant& AEditValue, Boolean, Boolean) {
  const Integer index = GetRadioGroupItemIndex(AEditValue);
  // A value that picks no item shows DefaultCaption.
  return index < 0 ? FDefaultCaption : Items()->Items(index)->Caption();
}

TvlEditSupportedOperations TvlCustomRadioGroupProperties::GetSupportedOperations() {
  TvlEditSupportedOperations r = inherited::GetSupportedOperations();
  r.Include(esoHorzAlignment);
  r.Include(esoSortingByDisplayText);
  return r;
}

void TvlCustomRadioGroupProperties::PrepareDisplayValue(const Variant& AEditValue, Variant& DisplayValue, Boolean) {
  // The display value is the item index, -1 when nothing matches.
  DisplayValue = Variant(GetRadioGroupItemIndex(AEditValue));
}

void TvlCustomRadioGroupProperties::SetDefaultCaption(const String& Value) {
  if (FDefaultCaption == Value) return;
  FDefaultCaption = Value;
  Changed();
}

Boolean TvlCustomRadioGroupProperties::IsDefaultCaptionStored() {
  // Stored only when it differs from the resource caption that Create assigns.
  return FDefaultCaption != vlGetResourceStringText(vlSRadioGroupDefaultCaption);
}

void TvlCustomRadioGroupProperties::SetDefaultValue(const Variant& Value) {
  if (vlVarEqualsStrict(FDefaultValue, Value)) return;
  FDefaultValue = Value;
  Changed();
}

// --- The group ----------------------------------------------------------------------------------------

CL_IMPLEMENT_CLASS(TvlCustomRadioGroup)

CL_IMPLEMENT_CLASS_PUBLISHED(TvlRadioGroup, P) {
  PublishControlProperties(P, {u"Align"});
  P.Property(u"Alignment", &TvlRadioGroup::Alignment, &TvlRadioGroup::SetAlignment).Default(alTopLeft);
  PublishControlProperties(P, {u"Anchors", u"BiDiMode", u"Caption", u"Constraints", u"Ctl3D", u"DragCursor",
                               u"DragKind", u"DragMode", u"Enabled"});
  P.Property(u"ItemIndex", &TvlRadioGroup::ItemIndex, &TvlRadioGroup::SetItemIndex)
      .Default(-1)
      .Stored(&TvlRadioGroup::IsItemIndexStored);
  PublishControlProperties(P, {u"ParentBackground", u"ParentBiDiMode", u"ParentColor", u"ParentCtl3D",
                               u"ParentFont", u"ParentShowHint", u"PopupMenu"});
  P.Property(u"Properties", &TvlRadioGroup::Properties, &TvlRadioGroup::SetProperties);
  PublishControlProperties(P, {u"ShowHint"});
  P.Property(u"Style", &TvlRadioGroup::Style, &TvlRadioGroup::SetStyle);
  P.Property(u"StyleDisabled", &TvlRadioGroup::StyleDisabled, &TvlRadioGroup::SetStyleDisabled);
  P.Property(u"StyleFocused", &TvlRadioGroup::StyleFocused, &TvlRadioGroup::SetStyleFocused);
  P.Property(u"StyleHot", &TvlRadioGroup::StyleHot, &TvlRadioGroup::SetStyleHot);
  PublishControlProperties(P, {u"TabOrder", u"TabStop"});
  P.Property(u"Transparent", &TvlRadioGroup::Transparent, &TvlRadioGroup::SetTransparent).Default(false);
  PublishControlProperties(P, {u"Visible", u"OnClick", u"OnContextPopup", u"OnDragDrop", u"OnDragOver"});
  P.Property(u"OnEditing", &TvlRadioGroup::OnEditing, &TvlRadioGroup::SetOnEditing);
  PublishControlProperties(P, {u"OnEndDock", u"OnEndDrag", u"OnEnter", u"OnExit", u"OnStartDock", u"OnStartDrag"});
}

void TvlCustomRadioGroup::Initialize() {
  inherited::Initialize();
  const Boolean parentBackground = ControlStyle().Contains(csParentBackground);
  // The control style is replaced outright; only csParentBackground carries over from the
  // inherited style.
  TControlStyle style{csCaptureMouse, csClickEvents, csSetCaption, csDoubleClicks, csReplicatable};
  if (parentBackground) style.Include(csParentBackground);
  SetControlStyle(style);
  FLoadedItemIndex = -1;
  SetBounds(Left(), Top(), kDefaultWidth, kDefaultHeight);
}

Boolean TvlCustomRadioGroup::IsLoadingState() {
  const TComponentState s = ComponentState();
  // csUpdating counts as loading too, so Updated must apply the deferred index just as Loaded
  // does.
  return s.Contains(csLoading) || s.Contains(csReading) || s.Contains(csUpdating);
}

Integer TvlCustomRadioGroup::ItemIndex() {
  // While loading or designing, the index comes from FLoadedItemIndex. Otherwise it is the first
  // checked button, or -1.
  if (IsLoadingState() || ComponentState().Contains(csDesigning)) return FLoadedItemIndex;
  for (Integer i = 0; i < ButtonCount(); ++i)
    if (Buttons(i)->Checked()) return i;
  return -1;
}

void TvlCustomRadioGroup::SetItemIndex(Integer Value) {
  if (!IsLoadingState()) {
    // Clamped to -1..ButtonCount-1: 7 with 3 buttons gives 2, and -5 gives -1. The index is then
    // turned into an edit value by PrepareEditValue.
    Value = std::max(-1, std::min(Value, ButtonCount() - 1));
    Variant value;
    PrepareEditValue(Variant(Value), value, InternalFocused());
    // The change's handlers may free the group.
    TDispatchHold hold(this);
    SetEditValueByIndex(value, false);
    if (IsDestroying()) return;
  }
  // While loading or designing the index is only kept; ApplyLoadedItemIndex applies it later.
  if (IsLoadingState() || ComponentState().Contains(csDesigning)) FLoadedItemIndex = Value;
}

void TvlCustomRadioGroup::PrepareEditValue(const Variant& ADisplayValue, Variant& EditValue, Boolean) {
  // A non-ordinal or out-of-range index yields DefaultValue. An item with a Null value yields its
  // caption.
  const Integer index = VarIsOrdinal(ADisplayValue) ? Integer(ADisplayValue.AsInt64()) : -1;
  TvlCustomRadioGroupProperties* props = ActiveProperties();
  if (index < 0 || index >= props->Items()->Count()) {
    EditValue = props->DefaultValue();
    return;
  }
  TvlRadioGroupItem* item = props->Items()->Items(index);
  EditValue = VarIsNull(item->Value()) ? Variant(item->Caption()) : item->Value();
}

void TvlCustomRadioGroup::InternalSetEditValue(const Variant& AValue, Boolean AValidate) {
  (void)AValidate;
  // Goes through the same unforced path as SetItemIndex.
  SetEditValueByIndex(AValue, false);
}

void TvlCustomRadioGroup::SetEditValueByIndex(const Variant& AValue, Boolean AForced) {
  TDispatchHold hold(this);
  // Change events stay locked until the end. Each of the steps below can free the group, hence the
  // IsDestroying checks after them.
  LockChangeEvents(true);
  {
    Finally unlock([&] {
      if (!IsDestroying()) LockChangeEvents(false);
    });
    TvlCustomEdit::InternalSetEditValue(AValue, false);
    if (IsDestroying()) return;
    const Integer index = ActiveProperties()->GetRadioGroupItemIndex(FEditValue);
    Integer checked = -1;
    // All buttons are scanned, so the last checked button counts.
    for (Integer i = 0; i < ButtonCount(); ++i)
      if (Buttons(i)->Checked()) checked = i;
    // Synchronising, Click and RaiseChange run only when the item really changes, or when forced
    // from ButtonChecked.
    if (AForced || index != checked) {
      SynchronizeButtons(index, AForced);
      if (IsDestroying()) return;
      Click();
      if (IsDestroying()) return;
      RaiseChange();
      if (IsDestroying()) return;
    }
    // The modified flag survives only for a keyboard action, which ButtonChecked marks while the
    // group is focused.
    if (!KeyboardAction()) SetEditModified(false);
  }
  if (!IsDestroying()) ShortRefreshContainer(false);
}

void TvlCustomRadioGroup::SynchronizeButtons(Integer AIndex, Boolean AForced) {
  auto moveFocus = [&](Integer AButton) {
    if (AButton < 0 || AButton >= ButtonCount()) return;
    if (Focused() && !(HandleAllocated() && GetFocus() == WindowHandle())) return;
    if (Focused() && Buttons(AButton)->CanFocus()) Buttons(AButton)->SetFocus();
  };
  // Forced calls come from ButtonChecked, where the button already checked itself; only the focus
  // follows it.
  if (AForced) {
    if (Focused() && HandleAllocated() && GetFocus() != WindowHandle()) {
      // The focus is on a button already; it follows the checked one.
      moveFocus(AIndex);
    }
    return;
  }
  // -1 unchecks every button. An index at or past ButtonCount changes no button. Focus follows
  // only when it is inside the group but not on the group's own window.
  if (AIndex < 0) {
    for (Integer i = 0; i < ButtonCount(); ++i)
      if (Buttons(i)->Checked()) Buttons(i)->InternalSetChecked(false);
  } else if (AIndex < ButtonCount()) {
    Buttons(AIndex)->InternalSetChecked(true);
    if (Focused() && HandleAllocated() && GetFocus() != WindowHandle() && Buttons(AIndex)->CanFocus())
      Buttons(AIndex)->SetFocus();
  }
  // Keeps the deferred index in step while loading or designing.
  if (IsLoadingState() || ComponentState().Contains(csDesigning)) FLoadedItemIndex = AIndex;
}

void TvlCustomRadioGroup::ButtonChecked(TvlCustomRadioGroupButton* AButton) {
  TDispatchHold hold(this);
  const Integer index = [&] {
    for (Integer i = 0; i < ButtonCount(); ++i)
      if (Buttons(i) == AButton) return i;
    return -1;
  }();
  LockChangeEvents(true);
  const Boolean keyboard = KeyboardAction();
  // KeyboardAction is set to the group's focus for this update, so SetEditValueByIndex keeps the
  // modified flag when the user checks a focused group. The old flag is restored afterwards.
  SetKeyboardAction(Focused());
  {
    Finally unlock([&] {
      if (IsDestroying()) return;
      SetKeyboardAction(keyboard);
      LockChangeEvents(false);
    });
    if (!IsLoadingState() && index >= 0) {
      Variant value;
      PrepareEditValue(Variant(index), value, InternalFocused());
      SetEditValueByIndex(value, true);
    }
  }
  if (IsDestroying()) return;
  // With ImmediatePost, a focused group posts at once once the check validates.
  if (Focused() && ActiveProperties()->ImmediatePost() && CanPostEditValue() && ValidateEdit(false)) PostEditValue();
}

void TvlCustomRadioGroup::ApplyLoadedItemIndex() {
  TDispatchHold hold(this);
  // Click and change events stay locked while the deferred state is applied.
  LockChangeEvents(true);
  LockClick(true);
  Finally unlock([&] {
    if (IsDestroying()) return;
    LockClick(false);
    LockChangeEvents(false);
  });
  IvlEditDefaultValuesProvider* provider = DataBinding()->IDefaultValuesProvider();
  // Without a data-storage provider the value starts at DefaultValue; the stored index then wins,
  // and the buttons refresh.
  if (!provider || !provider->IsDataStorage()) SetInternalEditValue(ActiveProperties()->DefaultValue());
  if (IsDestroying()) return;
  SetItemIndex(FLoadedItemIndex);
  if (!IsDestroying()) UpdateButtons();
}

void TvlCustomRadioGroup::Loaded() {
  inherited::Loaded();
  ApplyLoadedItemIndex();
}

void TvlCustomRadioGroup::Updated() {
  inherited::Updated();
  ApplyLoadedItemIndex();
}

void TvlCustomRadioGroup::UpdateButtons() {
  // The index is read before the inherited rebuild and put back if the rebuild changed it.
  const Integer index = ItemIndex();
  inherited::UpdateButtons();
  if (IsLoadingState()) return;
  if (ItemIndex() != index) SetItemIndex(index);
  TvlRadioGroupItems* items = ActiveProperties()->Items();
  // Captions and wrapping are copied item by item, up to the shorter of the button and item lists.
  for (Integer i = 0; i < ButtonCount() && i < items->Count(); ++i) {
    TvlCustomRadioGroupButton* b = Buttons(i);
    b->SetCaption(items->Items(i)->Caption());
    b->SetWordWrap(ActiveProperties()->WordWrap());
    b->Invalidate();
  }
}

void TvlCustomRadioGroup::GetTabOrderList(std::vector<TWinControl*>& List) {
  inherited::GetTabOrderList(List);
  // The group leaves the tab order. Its enabled buttons join only when it is a tab stop or focused
  // and an item is checked.
  for (auto it = List.begin(); it != List.end(); ++it)
    if (*it == this) {
      List.erase(it);
      break;
    }
  if ((TabStop() || Focused()) && ItemIndex() != -1)
    for (Integer i = 0; i < ButtonCount(); ++i)
      if (Buttons(i)->Enabled()) List.push_back(Buttons(i));
}

void TvlCustomRadioGroup::SetFocus() {
  // Focus goes to the checked button when it can take it, else to the group's own window.
  const Integer index = ItemIndex();
  if (index >= 0 && index < ButtonCount() && Buttons(index)->CanFocus())
    Buttons(index)->SetFocus();
  else
    inherited::SetFocus();
}

void TvlCustomRadioGroup::Activate(TvlCustomEditData*& AEditData) {
  TDispatchHold hold(this);
  inherited::Activate(AEditData);
  if (IsDestroying() || ButtonCount() == 0) return;
  // With nothing checked, max(0,-1) focuses the first button.
  const Integer index = std::max(0, ItemIndex());
  if (index < ButtonCount() && Buttons(index)->CanFocus()) Buttons(index)->SetFocus();
}

void TvlCustomRadioGroup::Clear() { SetItemIndex(-1); }

// False while a skinned button copies the background, so that copy does not show the value.
Boolean TvlCustomRadioGroup::PaintsStoredValue() { return !FSkinsPaintCopy && inherited::PaintsStoredValue(); }

Boolean TvlCustomRadioGroup::IsInternalControl(TControl* AControl) {
  if (inherited::IsInternalControl(AControl)) return true;
  if (!AControl) return false;
  for (TWinControl* b : FButtons)
    if (b == AControl) return true;
  return false;
}

void TvlCustomRadioGroup::ParentBackgroundChanged() {
  for (Integer i = 0; i < ButtonCount(); ++i) Buttons(i)->SetParentBackground(ParentBackground());
}

Boolean TvlCustomRadioGroup::IsContainerFocused() {
  // True only when the group itself holds focus and no button does.
  for (Integer i = 0; i < ButtonCount(); ++i)
    if (Buttons(i)->Focused()) return false;
  return TvlCustomButtonGroup::Focused();
}

void TvlCustomRadioGroup::SetDragMode(TDragMode Value) {
  inherited::SetDragMode(Value);
  for (Integer i = 0; i < ButtonCount(); ++i) Buttons(i)->SetDragMode(Value);
}

void TvlCustomRadioGroup::SetDragKind(TDragKind Value) {
  inherited::SetDragKind(Value);
  for (Integer i = 0; i < ButtonCount(); ++i) Buttons(i)->SetDragKind(Value);
}

void TvlCustomRadioGroup::CursorChanged() {
  inherited::CursorChanged();
  for (TWinControl* b : FButtons) b->SetCursor(Cursor());
}

void TvlCustomRadioGroup::Resize() {
  inherited::Resize();
  if (ComponentState().Contains(csDesigning) && AlwaysTransparent() && HandleAllocated())
    ::win::InvalidateRect(WindowHandle(), nullptr, true);
}

void TvlCustomRadioGroup::SetButtonsPosition() {
  inherited::SetButtonsPosition();
  TvlCustomEditViewInfo* vi = ViewInfo();
  // Column and row are copied from the view info's layout, matched by position in both lists.
  for (Integer i = 0; i < ButtonCount() && i < vi->ButtonCount(); ++i) {
    TvlGroupBoxButtonViewInfo* info = static_cast<TvlGroupBoxButtonViewInfo*>(vi->ButtonsInfo[size_t(i)]);
    Buttons(i)->FColumn = info->Column;
    Buttons(i)->FRow = info->Row;
  }
}

HDC TvlCustomRadioGroup::GetButtonDC(Integer AIndex) { return Buttons(AIndex)->LibraryCanvas()->Handle(); }

TWinControl* TvlCustomRadioGroup::CreateButton() {
  return New<TvlCustomRadioGroupButton>(static_cast<TComponent*>(this));
}

void TvlCustomRadioGroup::UpdateButtonsStyle() {
  inherited::UpdateButtonsStyle();
  TvlCustomEditViewInfo* vi = ViewInfo();
  if (vi->ButtonCount() == 0) return;
  TvlLookAndFeelKind kind;
  // The first button's style sets the look-and-feel kind of all buttons; with no view-info buttons
  // nothing changes.
  switch (vi->ButtonsInfo[0]->Data.Style) {
    case btsFlat: kind = lfFlat; break;
    case btsUltraFlat: kind = lfUltraFlat; break;
    case btsOffice11: kind = lfOffice11; break;
    default: kind = lfStandard; break;
  }
  for (Integer i = 0; i < ButtonCount(); ++i) {
    Buttons(i)->LookAndFeel()->SetKind(kind);
    Buttons(i)->SetTransparent(Transparent());
  }
}

void TvlCustomRadioGroup::CMDialogChar(TMessage& Message) {
  TWMKey key(Message);
  // The accelerator in the group's caption focuses a button that is a tab stop; Result 1 stops
  // further processing.
  if (IsAccel(key.CharCode(), Text()) && CanFocus()) {
    std::vector<TWinControl*> list;
    GetTabOrderList(list);
    for (TWinControl* c : list)
      // Only the checked button is a tab stop: the accelerator must not
      // focus (and so check) another item.
      if (c != this && c->Parent() == this && c->TabStop() && c->CanFocus()) {
        c->SetFocus();
        break;
      }
    Message.Result = 1;
    return;
  }
  TvlCustomGroupBox::Dispatch(Message);
}

void TvlCustomRadioGroup::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
    case CM_DIALOGCHAR: CMDialogChar(Message); break;
    case CM_CTL3DCHANGED:
      inherited::Dispatch(Message);
      // A Ctl3D change redraws the container.
      ShortRefreshContainer(false);
      break;
    default: inherited::Dispatch(Message);
  }
}

// --- The filter helper --------------------------------------------------------------------------------

CL_IMPLEMENT_CLASS(TvlFilterRadioGroupHelper)

void TvlFilterRadioGroupHelper::GetFilterValue(TvlCustomEdit* AEdit, TvlCustomEditProperties* AEditProperties,
                                               Variant& V, String& S) const {
  auto* props = static_cast<TvlCustomRadioGroupProperties*>(AEditProperties);
  // The filter editor is a text edit whose index lines up with the items, since
  // InitializeProperties fills it in item order. An out-of-range index gives the default value and
  // caption.
  auto* combo = dynamic_cast<TvlCustomTextEdit*>(AEdit);
  const Integer index = combo ? combo->ItemIndex() : -1;
  if (index < 0 || index >= props->Items()->Count()) {
    V = props->DefaultValue();
    S = props->DefaultCaption();
    return;
  }
  TvlRadioGroupItem* item = props->Items()->Items(index);
  // An item without a value stands for its caption, as in the group itself:
  // a Null here would filter for blanks instead of that item.
  V = VarIsNull(item->Value()) ? Variant(item->Caption()) : item->Value();
  S = item->Caption();
}

TvlFilterControlOperators TvlFilterRadioGroupHelper::GetSupportedFilterOperators(TvlCustomEditProperties*,
                                                                               TvlValueTypeClass,
                                                                               Boolean AExtendedSet) const {
  // Equality and blank tests always; list membership only in the extended set.
  TvlFilterControlOperators r{fcoEqual, fcoNotEqual, fcoBlanks, fcoNonBlanks};
  if (AExtendedSet) {
    r.Include(fcoInList);
    r.Include(fcoNotInList);
  }
  return r;
}

void TvlFilterRadioGroupHelper::InitializeProperties(TvlCustomEditProperties* AProperties,
                                                     TvlCustomEditProperties* AEditProperties, Boolean) const {
  auto* combo = dynamic_cast<TvlCustomComboBoxProperties*>(AProperties);
  auto* radio = dynamic_cast<TvlCustomRadioGroupProperties*>(AEditProperties);
  if (!combo || !radio) return;
  // One combo entry per item caption in item order, so combo index equals item index. The fixed
  // list allows no free text.
  TStrings* items = combo->Items();
  items->BeginUpdate();
  {
    Finally end([&] { items->EndUpdate(); });
    items->Clear();
    for (Integer i = 0; i < radio->Items()->Count(); ++i) items->Add(radio->Items()->Items(i)->Caption());
  }
  combo->SetDropDownListStyle(lsFixedList);
  combo->DropDefaultValuesProvider();
  ClearPropertiesEvents(combo);
}

void TvlFilterRadioGroupHelper::SetFilterValue(TvlCustomEdit* AEdit, TvlCustomEditProperties* AEditProperties,
                                               const Variant& AValue) const {
  auto* combo = dynamic_cast<TvlCustomTextEdit*>(AEdit);
  if (!combo) return;
  // The value maps back to its item's index, -1 when nothing matches.
  combo->SetItemIndex(static_cast<TvlCustomRadioGroupProperties*>(AEditProperties)->GetRadioGroupItemIndex(AValue));
}
