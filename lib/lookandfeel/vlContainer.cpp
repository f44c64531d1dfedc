/*
 * Implements a bordered container control that hosts an inner window control and draws its frame,
 * background and optional shadow. Mouse, focus, style, size and colour events lead to
 * ShortRefreshContainer or RefreshContainer. These run DoRefreshContainer under a lock count: it
 * computes the view info (state, active style, border, rectangles, colours), then sizes the inner
 * control, copies colour and font to it, sets the window region and invalidates. Paint draws from
 * the view info, and recomputes it first when a refresh could not run earlier. The container
 * forwards keys, focus, cursor, drag settings and scroll-bar state to the inner control, using
 * FInternalSetting to tell its own colour and font changes from outside ones.
 */
#include "lib/lookandfeel/vlContainer.h"

#include <algorithm>

#include "lib/foundation/nbUxTheme.h"
#include "lib/foundation/vlGeometry.h"
#include "lib/lookandfeel/nbOffice11.h"
#include "lib/lookandfeel/nbThemeManager.h"
#include "lib/lookandfeel/vlDWMApi.h"
#include "lib/lookandfeel/vlWindowUtils.h"
#include "platform/classes/TypInfoBuild.h"
#include "platform/classes/WeakRef.h"
#include "platform/rtl/Finally.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/Graphics.h"
#include "platform/win/Gdi.h"
#include "platform/win/Modules.h"
#include "platform/win/Windows.h"

using namespace win;

// Themed painting needs both the native-style request and a theme available for the object type.
Boolean vlUseThemedPainting(Boolean ANativeStyle, TnbThemedObjectType AThemedObjectType) {
  return ANativeStyle && nbIsThemeAvailable(AThemedObjectType);
}

// --- View info ----------------------------------------------------------------------------------

CL_IMPLEMENT_CLASS(TvlContainerViewInfo)

void TvlContainerViewInfo::Create() {
  inherited::Create();
  ContainerState = TvlContainerState{csNormal};
}

// Only the client rectangle is copied; the state, border and colours are left as they were.
void TvlContainerViewInfo::Assign(TObject* Source) {
  if (TvlContainerViewInfo* v = dynamic_cast<TvlContainerViewInfo*>(Source)) ClientRect = v->ClientRect;
}

TvlRegion* TvlContainerViewInfo::GetUpdateRegion() { return New<TvlRegion>(); }

// All three rectangles move together so they stay consistent after offsetting.
void TvlContainerViewInfo::Offset(Integer DX, Integer DY) {
  BorderRect = vlOffsetRect(BorderRect, DX, DY);
  Bounds = vlOffsetRect(Bounds, DX, DY);
  ClientRect = vlOffsetRect(ClientRect, DX, DY);
}

// A skin painter, or a single or thick style, gets a plain frame BorderWidth wide. Flat and 3D
// draw an edge and then an inner one-pixel frame (button face, or dark shadow and light). Any
// other style draws nothing.
void TvlContainerViewInfo::DrawBorder(TvlCanvas* ACanvas, const TRect& R) {
  if (Painter || BorderStyle == cbsSingle || BorderStyle == cbsThick) {
    ACanvas->FrameRect(R, BorderColor, BorderWidth);
    return;
  }
  switch (BorderStyle) {
    case cbsFlat:
      ACanvas->DrawEdge(R, true, true, Edges);
      ACanvas->FrameRect(vlInflateRectBy(R, -1, -1), clBtnFace);
      break;
    case cbs3D:
      ACanvas->DrawEdge(R, true, true, Edges);
      ACanvas->DrawComplexFrame(vlInflateRectBy(R, -1, -1), cl3DDkShadow, cl3DLight, Edges);
      break;
    default:
      break;
  }
}

// Native painting fills only Bounds. With a border, the theme's content rectangle is filled with
// the background and the remaining ring gets a border colour. That colour comes from the list-box
// theme when desktop composition is on, and from the combo-box theme otherwise.
void TvlContainerViewInfo::DoPaint(TvlCanvas* ACanvas) {
  if (NativeStyle) {
    if (BorderStyle == cbsNone) {
      ACanvas->FillRect(Bounds, FBackgroundColor);
      return;
    }
    HTHEME theme = nbGetThemeHandle(ThemedObjectType);
    RECT content = Bounds;
    ::GetThemeBackgroundContentRect(theme, ACanvas->Handle(), 1, NativeState, &Bounds, &content);
    ACanvas->FillRect(content, FBackgroundColor);
    COLORREF border = 0;
    const Boolean glass = nbIsCompositionEnabled();
    ::GetThemeColor(nbGetThemeHandle(glass ? totListBox : totComboBox), glass ? LBCP_BORDER_NOSCROLL : CP_DROPDOWNBUTTON,
                    CBXS_NORMAL, TMT_BORDERCOLOR, &border);
    vlFillRectExcept(ACanvas, Bounds, content, TColor(border));
    return;
  }
  // For non-native painting, the frame rectangle is BorderRect grown by BorderWidth. The right and
  // bottom sides grow before the shadow only where that edge exists. Example: BorderRect
  // {2,2,98,48} with width 1 and no right edge gives a shadow against x 98, and a frame from
  // {1,1,99,49}.
  TRect r = BorderRect;
  r.Left -= BorderWidth;
  r.Top -= BorderWidth;
  if (Edges.Contains(bRight)) r.Right += BorderWidth;
  if (Edges.Contains(bBottom)) r.Bottom += BorderWidth;
  if (Shadow) vlDrawShadow(ACanvas, r);
  if (!Edges.Contains(bRight)) r.Right += BorderWidth;
  if (!Edges.Contains(bBottom)) r.Bottom += BorderWidth;
  DrawBorder(ACanvas, r);
  // The client area is filled after the frame, inside it.
  ACanvas->FillRect(BorderRect, FBackgroundColor);
}

// Two 3-pixel strips offset by 3 form a drop shadow. For R {0,0,100,50} they are {3,50,100,53} and
// {100,3,103,53}. Both are then cut from the clip, so later painting cannot cover them.
void vlDrawShadow(TvlCanvas* ACanvas, const TRect& R) {
  const TRect bottom{R.Left + 3, R.Bottom, R.Right, R.Bottom + 3};
  const TRect right{R.Right, R.Top + 3, R.Right + 3, R.Bottom + 3};
  ACanvas->FillRect(bottom, clBtnShadow);
  ACanvas->FillRect(right, clBtnShadow);
  ACanvas->ExcludeClipRect(bottom);
  ACanvas->ExcludeClipRect(right);
}

// Returns nil when there is no shadow or the border is themed. Otherwise it returns the union of
// the bounds with a copy moved 3 pixels and trimmed by the extent, minus AExcludeRect when that is
// not empty. The caller receives the region.
HRGN vlCreateShadowRegion(HWND, const TRect& AShadowBounds, const TRect& AShadowBoundsExtent, const TRect& AExcludeRect,
                          Boolean AShadow, Boolean AThemedBorder) {
  if (!AShadow || AThemedBorder) return nullptr;
  HRGN region = CreateRectRgnIndirect(&AShadowBounds);
  TRect moved = vlOffsetRect(AShadowBounds, 3, 3);
  moved.Left += AShadowBoundsExtent.Left;
  moved.Top += AShadowBoundsExtent.Top;
  moved.Right -= AShadowBoundsExtent.Right;
  moved.Bottom -= AShadowBoundsExtent.Bottom;
  HRGN shadow = CreateRectRgnIndirect(&moved);
  CombineRgn(region, region, shadow, RGN_OR);
  DeleteObject(shadow);
  if (!vlIsRectEmpty(AExcludeRect)) {
    HRGN cut = CreateRectRgnIndirect(&AExcludeRect);
    CombineRgn(region, region, cut, RGN_DIFF);
    DeleteObject(cut);
  }
  return region;
}

// Always consumes ARegion. SetWindowRgn takes it only when it differs from the window's current
// region; otherwise it is deleted. A nil ARegion clears the region only if the window has one.
void vlSetRegionToWindow(HWND AWnd, HRGN ARegion) {
  HRGN current = CreateRectRgn(0, 0, 0, 0);
  const Boolean hasRegion = GetWindowRgn(AWnd, current) != ERROR;
  const Boolean differs = ARegion ? !hasRegion || !EqualRgn(current, ARegion) : hasRegion;
  DeleteObject(current);
  if (differs)
    SetWindowRgn(AWnd, ARegion, TRUE);  // the window owns the region now
  else if (ARegion)
    DeleteObject(ARegion);
}

// --- Free routines -------------------------------------------------------------------------------

TvlContainer* vlGetContainerOfControl(TControl* AControl) {
  if (TvlContainer* c = dynamic_cast<TvlContainer*>(AControl)) return c;
  // An inner control resolves to the container that owns it; other controls give nil.
  if (IvlContainerInnerControl* i = dynamic_cast<IvlContainerInnerControl*>(AControl)) return i->GetOwnerContainer();
  return nullptr;
}

TvlMouseButton vlConvertMouseButton(TMouseButton AButton) {
  switch (AButton) {
    case mbLeft: return vlmbLeft;
    case mbRight: return vlmbRight;
    case mbMiddle: return vlmbMiddle;
    default: return vlmbNone;
  }
}

// The container's own scroll bars are used only when user32 exports GetScrollBarInfo.
Boolean vlUseOwnScrollBars() {
  HMODULE user32 = FindLoadedModule(u"user32");
  return user32 && GetProcAddress(user32, "GetScrollBarInfo") != nullptr;
}

// The grip square lies where the vertical bar's column meets the horizontal bar's row. It is empty
// unless both bars are visible and there is an inner control. The result is shifted from the
// container's client coordinates by the inner window's origin, so it is relative to the inner
// window.
TRect vlGetContainerSizeGripRect(TvlContainer* AContainer) {
  TvlScrollBar* h = AContainer->HScrollBar();
  TvlScrollBar* v = AContainer->VScrollBar();
  TWinControl* inner = AContainer->InnerControl();
  if (!h || !v || !inner || !h->Visible() || !v->Visible()) return TRect{};
  TRect r{v->Left(), h->Top(), v->Left() + v->Width(), h->Top() + h->Height()};
  // From the container's client coordinates to the inner control's window.
  RECT window{};
  GetWindowRect(inner->Handle(), &window);
  const TPoint origin = AContainer->ScreenToClient(TPoint{window.left, window.top});
  return vlOffsetRect(r, -origin.X, -origin.Y);
}

TRect vlGetSizeGripRectOfInner(TWinControl* AInnerControl) {
  IvlContainerInnerControl* i = dynamic_cast<IvlContainerInnerControl*>(AInnerControl);
  TvlContainer* c = i ? i->GetOwnerContainer() : nullptr;
  return c ? vlGetContainerSizeGripRect(c) : TRect{};
}

// Paints through the inner control's window DC, so R is in inner-window coordinates (as
// vlGetContainerSizeGripRect gives them). Nothing is painted before the inner handle exists.
void vlFillSizeGripArea(TvlContainer* AContainer, const TRect& R) {
  TWinControl* inner = AContainer->InnerControl();
  if (!inner || !inner->HandleAllocated()) return;
  HDC dc = GetWindowDC(inner->Handle());
  HBRUSH brush = CreateSolidBrush(ColorToRGB(AContainer->CurrentPainter()->DefaultSizeGripAreaColor()));
  FillRect(dc, &R, brush);
  DeleteObject(brush);
  ReleaseDC(inner->Handle(), dc);
}

// --- TvlContainer: life ---------------------------------------------------------------------------

CL_IMPLEMENT_CLASS_PUBLISHED(TvlContainer, P) {
  P.Property(u"FakeStyleController", &TvlContainer::FakeStyleController, &TvlContainer::SetFakeStyleController);
}

// FIsCreating stays true for the whole body, and the Finally resets it even if a step raises.
// Until then StyleChanged and CanRefreshContainer do nothing. The styles and their change handler
// are set up before the view info.
void TvlContainer::Create(TComponent* AOwner) {
  inherited::Create(AOwner);
  FIsCreating = true;
  Finally created([&] { FIsCreating = false; });
  FSizeGripData.Visible = false;
  FStyles = CreateFrom(GetStylesClass(), static_cast<TPersistent*>(this), GetStyleClass());
  FStyles->SetOnChanged(TNotifyEvent(this, &TvlContainer::StyleChanged));
  FActiveStyleData = TvlContainerActiveStyleData{TvlContainerState{csNormal}, Style()};
  FViewInfo = CreateFrom(GetViewInfoClass());
  LookAndFeel()->SetMasterLookAndFeel(Style()->LookAndFeel());
  TControlStyle style = ControlStyle();
  style.Include(csCaptureMouse);
  style.Include(csSetCaption);
  SetControlStyle(style);
  SetTabStop(true);
  // The parent's colour is used only by default, outside in-place use, and when the style has no
  // colour of its own.
  SetParentColor(DefaultParentColor() && !IsInplace() && !Style()->IsValueAssigned(TvlContainerStyle::svColor));
  if (!ParentColor()) {
    // The flag makes ColorChanged refresh instead of writing clWindow back into the style as an
    // assigned colour.
    FInternalSetting = true;
    SetColor(clWindow);
    FInternalSetting = false;
  }
  ClearSavedChildControlRegions();
}

// Tracking stops first. The styles' change handler is removed before they are freed, so freeing
// them cannot call StyleChanged after the view info is gone.
void TvlContainer::Destroy() {
  vlStopMouseTracking(this);
  FreeAndNil(FViewInfo);
  if (FStyles) FStyles->SetOnChanged(TNotifyEvent());
  FreeAndNil(FStyles);
  inherited::Destroy();
}

// Style changes are ignored while loading, so the first full refresh from the style happens here.
void TvlContainer::Loaded() {
  inherited::Loaded();
  UpdateInnerControlBounds();
  StyleChanged(Style());
}

// Free notification lets Notification clear the pointer when the inner control is freed elsewhere.
void TvlContainer::SetInnerControl(TWinControl* Value) {
  if (FInnerControl == Value) return;
  if (FInnerControl) FInnerControl->RemoveFreeNotification(this);
  FInnerControl = Value;
  if (FInnerControl) FInnerControl->FreeNotification(this);
}

void TvlContainer::Notification(TComponent* AComponent, TOperation Operation) {
  inherited::Notification(AComponent, Operation);
  if (Operation == opRemove && AComponent == FInnerControl) FInnerControl = nullptr;
}

// --- Refresh pipeline --------------------------------------------------------------------------

Boolean TvlContainer::CanRefreshContainer() {
  // A refresh runs only outside another refresh, after Create, before destruction, and while a
  // handle exists and is not being destroyed.
  return FRefreshLockCount == 0 && !FIsCreating && !IsDestroying() &&
         !ControlState().Contains(csDestroyingHandle) && HandleAllocated();
}

// The cursor position is used only when it is over the container or one of its child windows.
// Otherwise (-1,-1) lies outside the visible bounds, so hot tracking is off.
void TvlContainer::ShortRefreshContainer(Boolean AIsMouseEvent) {
  TPoint p{-1, -1};
  if (HandleAllocated()) {
    TPoint cursor{};
    GetCursorPos(&cursor);
    const HWND under = WindowFromPoint(cursor);
    if (under && vlIsSelfOrChildWindow(WindowHandle(), under)) p = ScreenToClient(cursor);
  }
  RefreshContainer(p, vlmbNone, vlGetShiftStateNow(), AIsMouseEvent);
}

// FHasChanges is raised first. If the refresh cannot run, or something asks for another refresh
// during it, the view info is marked not calculated and Paint recomputes it. The lock count stops
// nested refreshes from SetBounds or resizing inside DoRefreshContainer.
void TvlContainer::RefreshContainer(const TPoint& P, TvlMouseButton Button, TShiftState Shift, Boolean AIsMouseEvent) {
  FHasChanges = true;
  Boolean ran = false;
  if (CanRefreshContainer()) {
    ++FRefreshLockCount;
    Finally unlock([&] { --FRefreshLockCount; });
    FHasChanges = false;
    ran = DoRefreshContainer(P, Button, Shift, AIsMouseEvent);
  }
  // State transitions run only for mouse events and never nested. The dispatch hold covers a click
  // handler that frees the container.
  if (AIsMouseEvent && CanRefreshContainer() && !FInStateTransitions) {
    // A transition clicks (a button's click handler may free the container).
    TDispatchHold hold(this);
    FInStateTransitions = true;
    Finally done([&] {
      if (!IsDestroying()) FInStateTransitions = false;
    });
    ProcessStateTransitions();
    // Leaves at once, without touching any member, once destruction has begun.
    if (IsDestroying()) return;
  }
  FIsViewInfoCalculated = ran && !FHasChanges;
}

// The view info comes first because the bounds, colours and region all read it. With an inner
// control only the area outside BorderRect is invalidated, because the inner window paints itself.
Boolean TvlContainer::DoRefreshContainer(const TPoint& P, TvlMouseButton, TShiftState Shift, Boolean) {
  ComputeViewInfo(P, Shift.Empty() && GetActiveStyle()->HotTrack());
  UpdateInnerControlBounds();
  SyncInnerControlStyle();
  UpdateWindowRegion();
  const TRect local{0, 0, Width(), Height()};
  if (FInnerControl)
    vlInvalidateRectExcept(WindowHandle(), local, FViewInfo->BorderRect, false);
  else
    win::InvalidateRect(WindowHandle(), &local, FALSE);
  if (FViewInfo->ContainerState.Contains(csHotTrack)) vlStartMouseTracking(this, FViewInfo->Bounds, this);
  return true;
}

// The state and border pass can run twice. The hot-track test uses GetVisibleBounds, which depends
// on the border width just chosen. If the width shrank compared to the previous state, the state
// is recomputed with the new width.
void TvlContainer::ComputeViewInfo(const TPoint& P, Boolean AHotTrack) {
  TvlContainerViewInfo* vi = FViewInfo;
  vi->NativeStyle = UsesNativeStyle();
  vi->Painter = Style()->LookAndFeel()->SkinPainter();
  const Integer oldWidth = vlGetBorderStyleWidth(vi->BorderStyle);
  auto stateAndBorder = [&] {
    if (!Enabled())
      vi->ContainerState = TvlContainerState{csDisabled};
    else if (IsDesignTime())
      vi->ContainerState = TvlContainerState{csNormal};
    else {
      vi->ContainerState = TvlContainerState{Focused() ? csActive : csNormal};
      if (AHotTrack && vlPointInRect(GetVisibleBounds(), P)) vi->ContainerState.Include(csHotTrack);
    }
    TvlContainerStyle* active = GetActiveStyle();
    if (!active->HotTrack())
      vi->HotState = chsNoHotTrack;
    else if (vi->ContainerState.Contains(csActive) || vi->ContainerState.Contains(csHotTrack))
      vi->HotState = chsSelected;
    else
      vi->HotState = chsNormal;
    // Native painting takes the base style's border. Ultra-flat and Office 2003 borders are laid
    // out as single; GetBorderColor still tells them apart.
    TvlContainerBorderStyle border = vi->NativeStyle ? Style()->BorderStyle() : active->BorderStyle();
    if (border == cbsUltraFlat || border == cbsOffice11) border = cbsSingle;
    vi->BorderStyle = border;
  };
  stateAndBorder();
  if (!vi->NativeStyle && vlGetBorderStyleWidth(vi->BorderStyle) < oldWidth) stateAndBorder();
  if (vi->NativeStyle) {
    vi->ThemedObjectType = GetThemedObjectType();
    vi->NativePart = GetThemePartId();
    vi->NativeState = GetThemeStateId();
  }
  vi->Bounds = TRect{0, 0, Width(), Height()};
  TRect sizes;
  GetBorderSizes(sizes);
  // BorderRect is Bounds inset by the border sizes, shadow included.
  vi->BorderRect = vlInflateRectSides(vi->Bounds, -sizes.Left, -sizes.Top, -sizes.Right, -sizes.Bottom);
  vi->ClientRect = vi->BorderRect;
  vi->BorderWidth = vlGetPaintedBorderWidth(vi->BorderStyle, vi->Painter);
  vi->Edges = GetActiveStyle()->Edges();
  vi->Shadow = IsShadowVisible();
  vi->BorderColor = GetBorderColor();
  vi->SetBackgroundColor(ReadBackgroundColor());
}

// The priority is disabled, then focused, then hot (only if the base style hot-tracks), then the
// base style.
TvlContainerStyle* TvlContainer::GetStyleForState(const TvlContainerState& AState) {
  if (AState.Contains(csDisabled)) return StyleDisabled();
  if (AState.Contains(csActive)) return StyleFocused();
  if (Style()->HotTrack() && AState.Contains(csHotTrack)) return StyleHot();
  return Style();
}

// The active style is cached and looked up again only when the view info's state changes.
TvlContainerStyle* TvlContainer::GetActiveStyle() {
  if (FActiveStyleData.ContainerState != FViewInfo->ContainerState || !FActiveStyleData.ActiveStyle) {
    FActiveStyleData.ContainerState = FViewInfo->ContainerState;
    FActiveStyleData.ActiveStyle = GetStyleForState(FViewInfo->ContainerState);
  }
  return FActiveStyleData.ActiveStyle;
}

Boolean TvlContainer::UsesNativeStyle() {
  return vlUseThemedPainting(Style()->LookAndFeel()->NativeStyle(), GetThemedObjectType());
}

// The shadow is never drawn with native painting.
Boolean TvlContainer::IsShadowVisible() { return GetActiveStyle()->Shadow() && !UsesNativeStyle(); }

// A transparent border or native painting takes 2 pixels a side. Otherwise each present edge takes
// the style's width, and no border means 0. The shadow adds 3 right and bottom. Example: width 1
// with only left and top edges gives {1,1,0,0}, or {1,1,3,3} with a shadow.
void TvlContainer::GetBorderSizes(TRect& R) {
  TvlContainerStyle* active = GetActiveStyle();
  Integer w;
  if (active->TransparentBorder())
    R = TRect{2, 2, 2, 2};
  else if (!active->HasBorder() || (FViewInfo->NativeStyle && Style()->BorderStyle() == cbsNone))
    R = TRect{};
  else if (FViewInfo->NativeStyle)
    R = TRect{2, 2, 2, 2};
  else {
    w = vlGetBorderStyleWidth(FViewInfo->BorderStyle);
    const TvlBorders e = active->Edges();
    R = TRect{e.Contains(bLeft) ? w : 0, e.Contains(bTop) ? w : 0, e.Contains(bRight) ? w : 0,
              e.Contains(bBottom) ? w : 0};
  }
  if (IsShadowVisible()) {
    R.Right += 3;
    R.Bottom += 3;
  }
}

// This is the area tested for hot tracking. In-place containers use the whole control. Otherwise
// the shadow is removed and, for transparent borders, the rectangle is adjusted by the border
// width. A height that turns negative collapses to an empty band at 0.
TRect TvlContainer::GetVisibleBounds() {
  TRect r{0, 0, Width(), Height()};
  if (!IsInplace()) {
    if (IsShadowVisible()) {
      r.Right -= 3;
      r.Bottom -= 3;
    }
    if (Style()->HasBorder()) {
      if (FViewInfo->NativeStyle) {
        if (Style()->TransparentBorder() && Style()->BorderStyle() == cbsNone) r = vlInflateRectBy(r, -2, -2);
      } else if (Style()->TransparentBorder()) {
        const Integer w = vlGetBorderStyleWidth(FViewInfo->BorderStyle);
        r = vlInflateRectBy(r, w - 2, w - 2);
        vlDeflateRectByMissingEdges(r, w, FViewInfo->Edges);
      }
    } else if (Style()->TransparentBorder()) {
      r = vlInflateRectBy(r, -2, -2);
    }
  }
  if (r.Bottom < r.Top) r = TRect{r.Left, 0, r.Right, 0};
  return r;
}

// --- Colours --------------------------------------------------------------------------------------

TvlEditStateColorKind TvlContainer::GetEditStateColorKind() {
  if (!Enabled()) return esckDisabled;
  return Focused() ? esckNormal : esckInactive;
}

// The painter supplies colours only for values that neither the base nor the active style assigns,
// and the background only without ParentColor. Without a painter both stay clDefault.
void TvlContainer::GetPainterColors(TColor& ABackground, TColor& AText) {
  ABackground = AText = clDefault;
  TvlCustomLookAndFeelPainterClass painter = FViewInfo->Painter;
  if (!painter) return;
  TvlContainerStyle* active = GetActiveStyle();
  if (!Style()->IsValueAssigned(TvlContainerStyle::svTextColor) && !active->IsValueAssigned(TvlContainerStyle::svTextColor))
    AText = painter->DefaultEditorTextColorEx(GetEditStateColorKind());
  if (!ParentColor() && !Style()->IsValueAssigned(TvlContainerStyle::svColor) && !active->IsValueAssigned(TvlContainerStyle::svColor))
    ABackground = painter->DefaultEditorBackgroundColorEx(GetEditStateColorKind());
}

// Checks the painter default first, then (disabled, native, no assigned colour) the theme's fill
// colour when the call succeeds, then the active style's colour.
TColor TvlContainer::ReadBackgroundColor() {
  TColor background, text;
  GetPainterColors(background, text);
  if (background != clDefault) return background;
  TvlContainerStyle* active = GetActiveStyle();
  if (!Enabled() && FViewInfo->NativeStyle && !active->IsValueAssigned(TvlContainerStyle::svColor)) {
    COLORREF fill = 0;
    if (::GetThemeColor(nbGetThemeHandle(FViewInfo->ThemedObjectType), FViewInfo->NativePart,
                                FViewInfo->NativeState, TMT_FILLCOLOR, &fill) >= 0)
      return TColor(fill);
  }
  return active->Color();
}

// A border counts as highlighted when focused, hot-tracked with a hot-tracking style, or enabled
// at design time. A painter decides the colour on its own. Ultra-flat and Office 2003 use the
// button shadow normally and clHighlight or the Office 2003 highlight border colour when
// highlighted.
TColor TvlContainer::GetBorderColor() {
  TvlContainerStyle* active = GetActiveStyle();
  const TvlContainerState& state = FViewInfo->ContainerState;
  const Boolean highlighted = state.Contains(csActive) || (state.Contains(csHotTrack) && active->HotTrack()) ||
                              (IsDesignTime() && Enabled());
  if (FViewInfo->Painter) return FViewInfo->Painter->GetContainerBorderColor(highlighted);
  const TvlContainerBorderStyle border = active->BorderStyle();
  if (border == cbsUltraFlat || border == cbsOffice11) {
    if (!highlighted) return clBtnShadow;
    return border == cbsOffice11 ? nbOffice11HighlightBorderColor : TColor(clHighlight);
  }
  return active->BorderColor();
}

// The painter's text colour, when it gives one, is set on the font object that the active style
// returns.
TFont* TvlContainer::GetVisibleFont() {
  TFont* font = GetActiveStyle()->GetVisibleFont();
  TColor background, text;
  GetPainterColors(background, text);
  if (text != clDefault) font->SetColor(text);
  return font;
}

void TvlContainer::SyncInnerControlStyle() {
  if (!FInnerControl) return;
  FInnerControl->SetColor(FViewInfo->BackgroundColor());
  FInnerControl->SetFont(GetVisibleFont());
}

// --- Window region and shadow -----------------------------------------------------------------------

void TvlContainer::GetShadowRect(TRect& R) {
  TRect sizes;
  GetBorderSizes(sizes);
  R = vlInflateRectSides(FViewInfo->Bounds, -sizes.Left, -sizes.Top, -sizes.Right, -sizes.Bottom);
  const Integer w = FViewInfo->BorderWidth;
  R = vlInflateRectBy(R, w, w);
  vlDeflateRectByMissingEdges(R, w, GetActiveStyle()->Edges());
}

// Native painting with a border needs no region of its own; every other case clips the window to
// the frame.
Boolean TvlContainer::NeedsShadowRegion() { return !(FViewInfo->NativeStyle && FViewInfo->BorderStyle != cbsNone); }

// The result joins the shadow region with the frame rectangle. It can be nil, and
// vlSetRegionToWindow then removes any window region.
HRGN TvlContainer::CreateWindowRegion() {
  TRect shadow, offsets;
  GetShadowRect(shadow);
  GetShadowRectOffsets(offsets);
  HRGN region = vlCreateShadowRegion(WindowHandle(), shadow, offsets, TRect{}, FViewInfo->Shadow,
                                     FViewInfo->NativeStyle && FViewInfo->BorderStyle != cbsNone);
  if (NeedsShadowRegion()) {
    HRGN rect = CreateRectRgnIndirect(&shadow);
    if (region) {
      CombineRgn(region, region, rect, RGN_OR);
      DeleteObject(rect);
    } else {
      region = rect;
    }
  }
  return region;
}

void TvlContainer::UpdateWindowRegion() {
  if (HandleAllocated()) vlSetRegionToWindow(WindowHandle(), CreateWindowRegion());
}

// Used when painting into a copy: the canvas is clipped to the shadow shape so the corners outside
// the shadow stay unpainted.
void TvlContainer::ClipToShadowRegion(TvlCanvas* ACanvas) {
  TRect shadow, offsets;
  GetShadowRect(shadow);
  GetShadowRectOffsets(offsets);
  HRGN region = vlCreateShadowRegion(WindowHandle(), shadow, offsets, TRect{}, FViewInfo->Shadow, !NeedsShadowRegion());
  if (!region) return;
  ExtSelectClipRgn(ACanvas->Handle(), region, RGN_AND);
  DeleteObject(region);
}

// --- Painting ---------------------------------------------------------------------------------------

void TvlContainer::Paint() {
  // Painting is skipped only when Bounds is clipped away and the view info is valid. A stale view
  // info is refreshed first, so painting never draws outdated rectangles.
  if (!Canvas()->RectVisible(FViewInfo->Bounds) && FIsViewInfoCalculated) return;
  if (ControlState().Contains(csPaintCopy)) ClipToShadowRegion(Canvas());
  if (!FIsViewInfoCalculated) ShortRefreshContainer(false);
  FViewInfo->Paint(Canvas());
}

// Updating or invalidating the container also covers the inner window, which paints separately.
void TvlContainer::Update() {
  inherited::Update();
  if (FInnerControl) FInnerControl->Update();
}

void TvlContainer::Invalidate() {
  inherited::Invalidate();
  if (FInnerControl) FInnerControl->Invalidate();
}

// --- Inner control ------------------------------------------------------------------------------------

void TvlContainer::UpdateInnerControlBounds() {
  if (!FInnerControl) return;
  const TRect r = FViewInfo->ClientRect;
  if (vlRectsEqual(FInnerControl->BoundsRect(), r)) return;
  ++FRefreshLockCount;
  Finally unlock([&] { --FRefreshLockCount; });
  FInnerControl->SetBounds(r.Left, r.Top, r.Width(), r.Height());
}

void TvlContainer::AdjustClientRect(TRect& Rect) {
  if (!IsDestroying()) Rect = FViewInfo->ClientRect;
}

// Computes the part of the control inside AClientRect, in the control's own coordinates. IsEmpty
// stays true when the control lies wholly inside, meaning no region is needed. Example: bounds
// {0,0,100,50} in client {2,2,98,48} gives {2,2,98,48}.
void TvlContainer::CalcInnerControlRegion(const TRect& AClientRect, TControl* AControl,
                                          TvlContainerInnerControlBounds& ABounds) {
  ABounds.IsEmpty = true;
  ABounds.Rect = TRect{};
  if (!AControl) return;
  const TRect b = AControl->BoundsRect();
  TRect r{0, 0, b.Width(), b.Height()};
  if (b.Left < AClientRect.Left) r.Left = AClientRect.Left - b.Left, ABounds.IsEmpty = false;
  if (b.Top < AClientRect.Top) r.Top = AClientRect.Top - b.Top, ABounds.IsEmpty = false;
  if (b.Right > AClientRect.Right) r.Right -= b.Right - AClientRect.Right, ABounds.IsEmpty = false;
  if (b.Bottom > AClientRect.Bottom) r.Bottom -= b.Bottom - AClientRect.Bottom, ABounds.IsEmpty = false;
  ABounds.Rect = r;
}

// A child-control container aligns normally. Otherwise a child window is clipped to the client
// area through its window region, and the region is handed to the window. For the inner control
// the last result is cached and unchanged results are skipped.
void TvlContainer::AlignControls(TControl* AControl, TRect& Rect) {
  if (IsChildControlContainer()) {
    inherited::AlignControls(AControl, Rect);
    return;
  }
  if (FLockAlignControlsCount > 0 || IsInternalControl(AControl)) return;
  if (!AControl) {
    inherited::AlignControls(AControl, Rect);
    return;
  }
  TWinControl* child = dynamic_cast<TWinControl*>(AControl);
  if (!child || !child->HandleAllocated() || FIsCreating) return;
  TvlContainerInnerControlBounds b;
  CalcInnerControlRegion(Rect, child, b);
  const Boolean same = child == FInnerControl &&
                       ((b.IsEmpty && FInnerControlBounds.IsEmpty) ||
                        (!b.IsEmpty && !FInnerControlBounds.IsEmpty && vlRectsEqual(b.Rect, FInnerControlBounds.Rect)));
  if (same) return;
  SetWindowRgn(child->Handle(), b.IsEmpty ? nullptr : CreateRectRgnIndirect(&b.Rect), TRUE);
  if (child == FInnerControl) FInnerControlBounds = b;
}

void TvlContainer::CallInnerControlWndProc(TMessage& Message) {
  if (FSaveInnerControlWndProc) FSaveInnerControlWndProc(Message);
}

Boolean TvlContainer::InnerControlDefaultHandler(TMessage& Message) {
  if (!FInnerControl || IsDestroying()) return false;
  return HandleInnerControlMessage(Message);
}

// A key that is a shortcut of the container's popup menu is marked handled (Result 1), except at
// design time.
Boolean TvlContainer::InnerControlMenuHandler(TMessage& Message) {
  if (Message.Msg != CN_KEYDOWN && Message.Msg != CN_SYSKEYDOWN) return false;
  TWMKey key(Message);
  if (IsDesignTime() || !PopupMenu() || !vlIsPopupMenuShortCut(PopupMenu(), key)) return false;
  Message.Result = 1;
  return true;
}

// A property is unpublished when its style value is in the container's unpublished set, or when it
// is an extended property that the style does not publish.
Boolean TvlContainer::IsStylePropertyPublished(const String& APropertyName, Boolean AExtendedStyle) {
  if (AExtendedStyle && !Style()->IsExtendedStylePropertyPublished(APropertyName)) return false;
  TvlContainerStyleValue value;
  if (Style()->GetStyleValue(APropertyName, value) && GetUnpublishedStyleValues().Contains(Byte(value))) return false;
  return true;
}

// Unlocking never lowers the counter below zero, so extra unlocks are ignored.
void TvlContainer::LockAlignControls(Boolean ALock) {
  if (ALock)
    ++FLockAlignControlsCount;
  else if (FLockAlignControlsCount > 0)
    --FLockAlignControlsCount;
}

void TvlContainer::LockPopupMenu(Boolean ALock) {
  if (ALock)
    ++FPopupMenuLockCount;
  else if (FPopupMenuLockCount > 0)
    --FPopupMenuLockCount;
}

// --- Focus -------------------------------------------------------------------------------------------

Boolean TvlContainer::Focused() {
  if (IsDesignTime() || ControlState().Contains(csDestroyingHandle)) return false;
  const HWND focus = GetFocus();
  if (!focus) return false;
  return (HandleAllocated() && focus == WindowHandle()) ||
         (FInnerControl && FInnerControl->HandleAllocated() && focus == FInnerControl->WindowHandle());
}

// When the container's window takes the focus and the inner control can take it too, the focus
// moves on. The form is told so that its ActiveControl is the inner control.
void TvlContainer::SetFocus() {
  if (IsDesignTime() || IsContainerFocused()) return;
  TDispatchHold hold(this);  // OnEnter may free the container
  inherited::SetFocus();
  // An inner control that cannot take the focus yet (disabled, hidden) gets
  // it later (WM_WINDOWPOSCHANGING); the form would raise.
  if (HandleAllocated() && GetFocus() == WindowHandle() && FInnerControl && FInnerControl->HandleAllocated() &&
      FInnerControl->CanFocus()) {
    FocusInnerControl();
    if (TCustomForm* form = GetParentForm(this)) form->FocusControl(FInnerControl);
  }
}

void TvlContainer::FocusInnerControl() {
  if (FInnerControl && FInnerControl->CanFocus()) FInnerControl->SetFocus();
}

// A click does not move focus to the container while the inner control has it or is being pressed.
Boolean TvlContainer::CanFocusOnClick() {
  return inherited::CanFocusOnClick() && !(FInnerControl && FInnerControl->Focused()) && !FInnerControlMouseDown;
}

Boolean TvlContainer::MayFocus() { return !(FInnerControl && FInnerControl->HandleAllocated() && FInnerControl->Focused()); }

// Tab moves to the next or, with Shift, the previous control, and the key is consumed. If the
// focus comes back to the container's own window, the inner control takes it.
void TvlContainer::KeyDown(Word& Key, TShiftState Shift) {
  inherited::KeyDown(Key, Shift);
  if (Key != VK_TAB || Shift.Contains(ssAlt) || Shift.Contains(ssCtrl) || !Focused() || !HandlesTabKey()) return;
  Key = 0;
  TCustomForm* form = GetParentForm(this);
  if (!form) return;
  form->SelectNext(form->ActiveControl(), !Shift.Contains(ssShift), true);
  if (HandleAllocated() && GetFocus() == WindowHandle()) FocusInnerControl();
}

// While the inner control is the form's active control, it takes the container's place in the tab
// order list and its own separate entry is removed.
void TvlContainer::GetTabOrderList(std::vector<TWinControl*>& List) {
  inherited::GetTabOrderList(List);
  if (IsChildControlContainer() || !FInnerControl) return;
  TCustomForm* form = GetParentForm(this);
  if (!form || form->ActiveControl() != FInnerControl) return;
  // The focused inner control stands in the container's place.
  auto inner = std::find(List.begin(), List.end(), FInnerControl);
  if (inner != List.end()) List.erase(inner);
  auto self = std::find(List.begin(), List.end(), static_cast<TWinControl*>(this));
  if (self != List.end()) *self = FInnerControl;
}

void TvlContainer::FocusChanged() {
  inherited::FocusChanged();
  ShortRefreshContainer(false);
}

void TvlContainer::TranslationChanged() {
  inherited::TranslationChanged();
  ShortRefreshContainer(false);
}

// --- Dragging ----------------------------------------------------------------------------------------------

namespace {

// Reaches TControl's protected drag members of another control.
struct TControlDragAccess : TControl {
  using TControl::DragCanceled;
  using TControl::GetDragImages;
};

}  // namespace

void TvlContainer::SetDragKind(TDragKind Value) {
  inherited::SetDragKind(Value);
  if (FInnerControl) FInnerControl->SetDragKind(Value);
}

void TvlContainer::SetDragMode(TDragMode Value) {
  inherited::SetDragMode(Value);
  if (FInnerControl) FInnerControl->SetDragModeProp(Value);
}

void TvlContainer::DragCanceled() {
  inherited::DragCanceled();
  // The member pointer taken through the access struct has TControl as its class, so it can be
  // called on the inner control.
  if (FInnerControl) (FInnerControl->*(&TControlDragAccess::DragCanceled))();
}

TDragImageList* TvlContainer::GetDragImages() {
  if (FInnerControl) return (FInnerControl->*(&TControlDragAccess::GetDragImages))();
  return inherited::GetDragImages();
}

// --- Mouse and hot tracking ----------------------------------------------------------------------------

void TvlContainer::MouseTrackingLeave() {
  // Runs when mouse tracking sees the cursor leave. The nil control makes it act like an ordinary
  // leave.
  MouseLeave(static_cast<TControl*>(nullptr));
  vlStopMouseTracking(this);
}

// The inherited handlers run the OnMouseEnter, OnMouseLeave and OnMouseMove
// events, which may free the container.
void TvlContainer::MouseEnter(TControl* AControl) {
  // Each inherited handler may free the container, so nothing runs after it once destruction has
  // begun.
  inherited::MouseEnter(AControl);
  if (IsDestroying()) return;
  ShortRefreshContainer(true);
  vlStartMouseTracking(this, FViewInfo->Bounds, this);
}

void TvlContainer::MouseLeave(TControl* AControl) {
  inherited::MouseLeave(AControl);
  if (IsDestroying()) return;
  ShortRefreshContainer(true);
  vlStopMouseTracking(this);
}

void TvlContainer::MouseMove(TShiftState Shift, Integer X, Integer Y) {
  inherited::MouseMove(Shift, X, Y);
  if (IsDestroying()) return;
  RefreshContainer(TPoint{X, Y}, vlmbNone, Shift, true);
  vlStartMouseTracking(this, FViewInfo->Bounds, this);
}

void TvlContainer::MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  inherited::MouseDown(Button, Shift, X, Y);
  // A press refreshes only while the mouse is tracked.
  if (!IsDestroying() && IsMouseTracked()) RefreshContainer(TPoint{X, Y}, vlConvertMouseButton(Button), Shift, true);
}

void TvlContainer::MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  inherited::MouseUp(Button, Shift, X, Y);
  if (!IsDestroying()) RefreshContainer(TPoint{X, Y}, vlConvertMouseButton(Button), Shift, true);
}

// The menu is suppressed while locked. A keyboard request, seen as (-1,-1), is always passed on; a
// mouse position is passed on only if CanShowPopupMenu allows it.
void TvlContainer::DoContextPopup(TPoint MousePos, Boolean& Handled) {
  if (FPopupMenuLockCount > 0 || !((MousePos.X == -1 && MousePos.Y == -1) || CanShowPopupMenu(MousePos))) {
    Handled = true;
    return;
  }
  inherited::DoContextPopup(MousePos, Handled);
}

// --- Style, colour and font -----------------------------------------------------------------------------

void TvlContainer::StyleChanged(TObject*) {
  // Skipped during Create and loading; Loaded calls this once loading ends.
  if (FIsCreating || IsLoading()) return;
  ShortRefreshContainer(false);
  // The colour and font set here come from the style, so the flag keeps ColorChanged and
  // CM_FONTCHANGED from writing them back as assigned values.
  FInternalSetting = true;
  Finally done([&] { FInternalSetting = false; });
  if (!ParentColor() || Style()->IsValueAssigned(TvlContainerStyle::svColor)) SetColor(Style()->GetControlColor());
  if (Style()->Font()) SetFont(Style()->Font());
  if (Style()->IsValueAssigned(TvlContainerStyle::svFont)) SetParentFont(false);
}

void TvlContainer::ColorChanged() {
  // A colour set by the container itself only refreshes. A colour set from outside becomes the
  // style's colour.
  if (FInternalSetting) {
    ShortRefreshContainer(false);
    return;
  }
  Style()->SetColor(Color());
}

void TvlContainer::CursorChanged() {
  inherited::CursorChanged();
  if (FInnerControl) FInnerControl->SetCursor(Cursor());
}

// Child scroll bars follow the container's enabled state.
void TvlContainer::EnabledChanged() {
  for (Integer i = 0; i < ControlCount(); ++i)
    if (TvlScrollBar* bar = dynamic_cast<TvlScrollBar*>(Controls(i))) bar->SetEnabledProp(Enabled());
  ShortRefreshContainer(false);
}

void TvlContainer::Resize() {
  inherited::Resize();
  ShortRefreshContainer(false);
}

void TvlContainer::CreateParams(TCreateParams& Params) {
  inherited::CreateParams(Params);
  // Resizing does not invalidate the whole window; DoRefreshContainer invalidates what is needed.
  Params.WindowClass.style &= ~(CS_HREDRAW | CS_VREDRAW);
}

void TvlContainer::CreateWindowHandle(const TCreateParams& Params) {
  const String caption = Params.Caption ? String(Params.Caption) : String();
  // A caption of 65536 characters or more is created empty and then set through DefWindowProcW
  // with WM_SETTEXT once the handle exists.
  if (caption.size() < 65536) {
    inherited::CreateWindowHandle(Params);
    return;
  }
  // A caption that long is set after the window is made.
  TCreateParams params = Params;
  params.Caption = u"";
  inherited::CreateWindowHandle(params);
  if (HandleAllocated()) DefWindowProcW(WindowHandle(), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(caption.c_str()));
}

void TvlContainer::ChangeScale(Integer M, Integer D) {
  const TScalingFlags flags = ScalingFlags();
  {
    // A font of its own is scaled by the inherited step without going into
    // the style (scaled below); one through ParentFont never goes there.
    const Boolean saved = FInternalSetting;
    FInternalSetting = !ParentFont();
    Finally restore([&] { FInternalSetting = saved; });
    inherited::ChangeScale(M, D);
  }
  // Nothing more happens when the scale is 1:1, when the style has no font of its own, or while
  // loading without font scaling.
  if (M == D || !Style()->IsValueAssigned(TvlContainerStyle::svFont) || (IsLoading() && !flags.Contains(sfFont))) return;
  if (Style()->OwnAssigned(TvlContainerStyle::svFont)) {
    TFont* font = Style()->Font();
    // The style's own font is scaled here. For example, size 8 with M 144 and D 96 becomes 12.
    font->SetSize(MulDiv(font->Size(), M, D));
  } else if (IsLoading()) {
    // A font taken from a style controller is scaled by that controller, and only while loading.
    if (TvlStyleController* c = Style()->ActiveStyleController()) c->ScaleFont(M, D);
  }
}

void TvlContainer::CreateHandle() {
  inherited::CreateHandle();
  // The inner handle is made with the container's handle, so the refresh below can position and
  // style it.
  if (FInnerControl && vlCanAllocateHandle(FInnerControl)) FInnerControl->HandleNeeded();
  ShortRefreshContainer(false);
}

// --- Scroll-bar emulation ----------------------------------------------------------------------------------

void TvlContainer::UpdateScrollBars() {
  inherited::UpdateScrollBars();
  SetScrollBarsParameters(false);
}

void TvlContainer::UpdateScrollBarsParameters() {
  // Posted instead of handled at once, so the bars are measured after the inner control has
  // finished its current message.
  if (HandleAllocated() && FInnerControl && !IsDestroying())
    PostMessageW(WindowHandle(), VLM_SCROLLBARSUPDATE, 0, 0);
}

// A bar is visible unless the system reports it invisible or off-screen.
Boolean TvlContainer::IsScrollBarVisible(const SCROLLBARINFO& AInfo) {
  return (AInfo.rgstate[0] & (STATE_SYSTEM_INVISIBLE | STATE_SYSTEM_OFFSCREEN)) == 0;
}

Boolean TvlContainer::GetScrollBarEnabled(TvlScrollBar* AScrollBar, const SCROLLBARINFO& AInfo) {
  return AScrollBar->Parent() && AScrollBar->Parent()->Enabled() && (AInfo.rgstate[0] & STATE_SYSTEM_UNAVAILABLE) == 0;
}

Boolean TvlContainer::GetInnerScrollBarInfo(SCROLLBARINFO& AInfo, TScrollBarKind AKind) {
  if (IsDestroying() || !Parent() || !HandleAllocated() || !FInnerControl || !FInnerControl->HandleAllocated())
    return false;
  return vlQueryScrollBarInfo(FInnerControl->WindowHandle(), AKind == sbHorizontal ? OBJID_HSCROLL : OBJID_VSCROLL,
                              AInfo);
}

// Converts the system bar's screen rectangle to client coordinates. If it starts above or left of
// the container, or is larger than the container, it becomes empty.
void TvlContainer::GetScrollBarBounds(const TRect& AScreenRect, TRect& ABounds) {
  const TPoint p = ScreenToClient(TPoint{AScreenRect.Left, AScreenRect.Top});
  ABounds = TRect{p.X, p.Y, p.X + AScreenRect.Width(), p.Y + AScreenRect.Height()};
  if (p.X < 0 || p.Y < 0 || AScreenRect.Width() > Width() || AScreenRect.Height() > Height()) ABounds = TRect{};
}

void TvlContainer::SetScrollBarVisible(TvlScrollBar* AScrollBar, Boolean AVisible) {
  AScrollBar->SetVisible(AVisible);
  if (AVisible) {
    AScrollBar->SetCtl3D(false);
    AScrollBar->BringToFront();
  }
}

// A visible system bar gives its bounds and enabled state to the container's bar; an empty result
// hides it. If no bar is visible or no information is available, the container's bar is hidden.
void TvlContainer::PositionScrollBar(TvlScrollBar* AScrollBar) {
  SCROLLBARINFO info{};
  if (GetInnerScrollBarInfo(info, AScrollBar->Kind()) && IsScrollBarVisible(info)) {
    AScrollBar->SetEnabledProp(GetScrollBarEnabled(AScrollBar, info));
    TRect b;
    GetScrollBarBounds(info.rcScrollBar, b);
    AScrollBar->SetBounds(b.Left, b.Top, b.Width(), b.Height());
    SetScrollBarVisible(AScrollBar, b.Width() > 0 && b.Height() > 0);
  } else {
    SetScrollBarVisible(AScrollBar, false);
  }
}

void TvlContainer::SetScrollBarsParameters(Boolean AIsScrolling) {
  // Both bars must exist, because HScrollBar and VScrollBar are used together below.
  if (!FInnerControl || !HasScrollBars() || IsDestroying() || !HScrollBar() || !vlUseOwnScrollBars()) return;
  FScrollBarsCalculating = true;
  Finally done([&] { FScrollBarsCalculating = false; });
  TvlScrollBar* bars[2] = {HScrollBar(), VScrollBar()};
  for (TvlScrollBar* bar : bars) {
    if (!AIsScrolling) PositionScrollBar(bar);
    if (!bar->Visible() || !FInnerControl->HandleAllocated()) continue;
    SCROLLINFO si{};
    si.cbSize = sizeof(si);
    si.fMask = SIF_RANGE | SIF_PAGE | SIF_POS | SIF_TRACKPOS;
    GetScrollInfo(FInnerControl->WindowHandle(), bar->Kind() == sbHorizontal ? SB_HORZ : SB_VERT, &si);
    // The page is capped at nMax; for example, nPage 120 with nMax 99 gives 99. Parameters are
    // applied only when nMax is at least nMin and the page.
    const Integer page = std::min(Integer(si.nPage), si.nMax);
    if (si.nMax >= si.nMin && si.nMax >= page) bar->SetScrollParams(si.nMin, si.nMax, si.nPos, page);
  }
  // The grip shows only when both bars are visible and the inner control is an inner-control
  // implementation. When it appears or moves, the inner window gets WM_NCPAINT with the grip's
  // region.
  TvlContainerSizeGripData grip;
  grip.Visible = HScrollBar()->Visible() && VScrollBar()->Visible() && FInnerControl->HandleAllocated() &&
                 dynamic_cast<IvlContainerInnerControl*>(FInnerControl) != nullptr;
  if (grip.Visible) grip.Bounds = vlGetContainerSizeGripRect(this);
  if (grip.Visible && (!FSizeGripData.Visible || !vlRectsEqual(grip.Bounds, FSizeGripData.Bounds))) {
    HRGN rgn = CreateRectRgnIndirect(&grip.Bounds);
    SendMessageW(FInnerControl->WindowHandle(), WM_NCPAINT, reinterpret_cast<WPARAM>(rgn), 0);
    DeleteObject(rgn);
  }
  FSizeGripData = grip;
}

// --- Themes --------------------------------------------------------------------------------------------------

Integer TvlContainer::GetThemePartId() { return nbOSWindowsVistaOrLater ? EP_BACKGROUND : EP_EDITTEXT; }

// The priority is disabled, read-only, focused, hot, then normal.
Integer TvlContainer::GetThemeStateId() {
  if (!Enabled()) return ETS_DISABLED;
  if (IsReadOnly()) return ETS_READONLY;
  if (Focused()) return ETS_FOCUSED;
  if (FViewInfo->ContainerState.Contains(csHotTrack)) return ETS_HOT;
  return ETS_NORMAL;
}

// --- Messages ------------------------------------------------------------------------------------------------

void TvlContainer::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
    case WM_KEYDOWN:
    case WM_KEYUP:
    case WM_CHAR:
    case CN_KEYDOWN:
    case CN_KEYUP:
    case CN_CHAR:
      // Keys go straight to the inner window while it has a handle, and its result is returned.
      if (FInnerControl && FInnerControl->HandleAllocated()) {
        Message.Result = FInnerControl->Perform(Message.Msg, Message.WParam, Message.LParam);
        return;
      }
      break;
    case WM_SETFOCUS:
      // Focus is ignored while hidden, and when it comes back from the inner window to avoid
      // bouncing it there again.
      if (!Visible()) return;
      if (FInnerControl && FInnerControl->HandleAllocated() &&
          reinterpret_cast<HWND>(Message.WParam) == FInnerControl->WindowHandle())
        return;
      inherited::Dispatch(Message);
      if (!IsDestroying() && HandleAllocated() && FInnerControl && FInnerControl->HandleAllocated() &&
          FInnerControl->CanFocus())
        FocusInnerControl();
      return;
    case WM_KILLFOCUS:
      // Losing focus to the inner window is not treated as losing focus.
      if (FInnerControl && FInnerControl->HandleAllocated() &&
          reinterpret_cast<HWND>(Message.WParam) == FInnerControl->WindowHandle())
        return;
      break;
    case WM_SETCURSOR:
      // Over the border area, outside ClientRect, the cursor is the arrow rather than the inner
      // control's cursor.
      if (FInnerControl && reinterpret_cast<HWND>(Message.WParam) == WindowHandle() &&
          LOWORD(Message.LParam) == HTCLIENT) {
        TPoint p{};
        GetCursorPos(&p);
        if (!vlPointInRect(FViewInfo->ClientRect, ScreenToClient(p))) {
          win::SetCursor(LoadCursorW(nullptr, IDC_ARROW));
          Message.Result = 1;
          return;
        }
      }
      break;
    case WM_NCCALCSIZE:
      // While a refresh holds the lock, the non-client size is answered with 0 without further
      // processing.
      if (FRefreshLockCount > 0) {
        Message.Result = 0;
        return;
      }
      break;
    case WM_NCPAINT:
      // The container draws its own frame, so system non-client painting is suppressed.
      Message.Result = 0;
      return;
    case CM_ENABLEDCHANGED:
      inherited::Dispatch(Message);
      EnabledChanged();
      return;
    case CM_CTL3DCHANGED:
    case CM_SYSCOLORCHANGE:
    case VLM_CONTAINERREFRESH:
      inherited::Dispatch(Message);
      ShortRefreshContainer(false);
      return;
    case VLM_SCROLLBARSUPDATE:
      SetScrollBarsParameters(false);
      return;
    case CM_FONTCHANGED:
      // A font set internally only refreshes the layout. A parent's font is copied into the style
      // while the base style's lock keeps it from being marked as assigned. Any other font becomes
      // the style's own.
      if (FInternalSetting) {
        inherited::Dispatch(Message);
        UpdateInnerControlBounds();
        SetScrollBarsParameters(false);
        ShortRefreshContainer(false);
      } else if (FParentFontChanging) {
        // The parent's font: shown, but never assigned in the style.
        TvlContainerStyle* base = Style()->BaseStyle();
        ++base->FFontAssignedValueLockCount;
        {
          Finally unlock([&] { --base->FFontAssignedValueLockCount; });
          Style()->SetFont(Font());
        }
        inherited::Dispatch(Message);
      } else {
        // A font set on the container is the style's own from now on.
        Style()->SetFont(Font());
        inherited::Dispatch(Message);
      }
      return;
    case CM_PARENTCOLORCHANGED: {
      // The style's colour stops counting as assigned when it was not assigned before, or when the
      // container now follows its parent. A differing colour then triggers StyleChanged.
      const Boolean wasAssigned = Style()->IsValueAssigned(TvlContainerStyle::svColor);
      inherited::Dispatch(Message);
      if (!wasAssigned || ParentColor()) {
        TvlContainerStyleValues v = Style()->AssignedValues();
        v.Exclude(Byte(TvlContainerStyle::svColor));
        Style()->SetAssignedValues(v);
      }
      if (Style()->Color() != Color()) StyleChanged(Style());
      if (IsTransparentBackground() && !ParentColor()) Invalidate();
      return;
    }
    case CM_PARENTFONTCHANGED: {
      // FParentFontChanging marks the nested CM_FONTCHANGED as coming from the parent. Afterwards
      // the font flag is cleared under the same rule as for colours.
      const Boolean wasAssigned = Style()->IsValueAssigned(TvlContainerStyle::svFont);
      {
        const Boolean saved = FParentFontChanging;
        FParentFontChanging = true;
        Finally restore([&] { FParentFontChanging = saved; });
        inherited::Dispatch(Message);
      }
      if (!wasAssigned || ParentFont()) {
        TvlContainerStyleValues v = Style()->AssignedValues();
        v.Exclude(Byte(TvlContainerStyle::svFont));
        Style()->SetAssignedValues(v);
      }
      return;
    }
    case WM_WINDOWPOSCHANGED:
      inherited::Dispatch(Message);
      if (IsTransparentBackground()) ShortRefreshContainer(false);
      return;
    case WM_WINDOWPOSCHANGING:
      // While destroying, position changes are answered with 0 without further processing.
      if (IsDestroying()) {
        Message.Result = 0;
        return;
      }
      inherited::Dispatch(Message);
      // The container's own window holds the focus (the inner control could
      // not take it before): the inner control takes it now when it can.
      if (HandleAllocated() && GetFocus() == WindowHandle() && !ControlState().Contains(csFocusing) &&
          FInnerControl && FInnerControl->CanFocus())
        if (TCustomForm* form = GetParentForm(this)) form->FocusControl(FInnerControl);
      return;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
      // With automatic dragging a press only starts the drag.
      if (DragMode() == dmAutomatic && !IsDesignTime()) {
        BeginAutoDrag();
        return;
      }
      break;
    default:
      break;
  }
  inherited::Dispatch(Message);
}
