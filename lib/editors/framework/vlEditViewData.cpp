// The layout calculator of an editor: states, borders, colours, the button
// layout and measuring.
#include <algorithm>
#include <climits>

#include "lib/editors/framework/vlEdit.h"
#include "lib/editors/framework/vlEditUtils.h"
#include "lib/editors/framework/vlEditViewInfo.h"
#include "lib/foundation/nbUxTheme.h"
#include "lib/foundation/vlGeometry.h"
#include "lib/foundation/vlGraphics.h"
#include "lib/lookandfeel/vlLookAndFeels.h"
#include "platform/vcl/Controls.h"
#include "platform/vcl/Graphics.h"
#include "platform/win/Windows.h"

using namespace win;

namespace {

// The content offsets of a stand-alone editor and of an in-place one (left, top, right, bottom).
constexpr TRect kStandaloneContentOffsets{1, 1, 1, 3};
// Both sets give SizeCorrection.cx = 3 - 1 - 1 = 1 in InitEditContentParams. Only the bottom
// offset differs, so a stand-alone editor's vertical content correction is 4 against an in-place
// editor's 2.
constexpr TRect kInplaceContentOffsets{1, 1, 1, 1};
// The border of a transparent or native editor, on every side.
constexpr Integer kNativeBorderWidth = 2;
// The shadow below and right of the border.
constexpr Integer kShadowWidth = 3;
// A measuring pass lays out on this width and height.
constexpr Integer kUnboundedExtent = INT_MAX;

// Border pixels per side. ebsSingle and any style not listed count as 1. Calculate also uses this
// to compare border widths between passes.
Integer EditBorderWidth(TvlEditBorderStyle AStyle) {
  switch (AStyle) {
    case ebsNone: return 0;
    case ebsThick:
    case ebsFlat:
    case ebs3D: return 2;
    default: return 1;
  }
}

// Lf standard maps to a 3D frame and flat maps to flat. Every other kind maps to single.
TvlEditPopupBorderStyle PopupBorderOfKind(TvlLookAndFeelKind AKind) {
  switch (AKind) {
    case lfFlat: return epbsFlat;
    case lfStandard: return epbsFrame3D;
    default: return epbsSingle;
  }
}

// No border or a flat border gives a flat popup border; any other border gives single.
TvlEditPopupBorderStyle PopupBorderOfBorderStyle(TvlEditBorderStyle AStyle) {
  return (AStyle == ebsNone || AStyle == ebsFlat) ? epbsFlat : epbsSingle;
}

// btsDefault, bts3D and any style not listed map to the standard kind.
TvlLookAndFeelKind KindOfButtonStyle(TvlEditButtonStyle AStyle) {
  switch (AStyle) {
    case btsFlat:
    case btsSimple:
    case btsHotFlat: return lfFlat;
    case btsUltraFlat: return lfUltraFlat;
    case btsOffice11: return lfOffice11;
    default: return lfStandard;
  }
}

// Only the mouse buttons and the double click count for the button states.
TShiftState MouseShift(TShiftState Shift) {
  Shift.Exclude(ssShift);
  Shift.Exclude(ssAlt);
  Shift.Exclude(ssCtrl);
  return Shift;
}

// True for a left button alone, with or without the double-click flag. Any other mouse button held
// makes it false.
Boolean IsLeftOnly(TShiftState Shift) {
  return Shift == TShiftState{ssLeft} || Shift == TShiftState{ssLeft, ssDouble};
}

}  // namespace

TvlLookAndFeelKind vlGetEditButtonsLookAndFeelKind(TvlCustomEdit* AEdit) {
  // An in-place editor takes its style's kind. A stand-alone one reads the first calculated
  // button's style, so the view info must already be calculated. With no buttons the result is
  // lfStandard.
  if (AEdit->IsInplace()) return AEdit->Style()->LookAndFeel()->Kind();
  TvlCustomEditViewInfo* vi = AEdit->ViewInfo();
  if (vi->ButtonCount() == 0) return lfStandard;
  return KindOfButtonStyle(vi->ButtonsInfo[0]->Data.Style);
}

CL_IMPLEMENT_CLASS(TvlCustomEditViewData)

void TvlCustomEditViewData::Create(TvlCustomEditProperties* AProperties, TvlCustomEditStyle* AStyle,
                                   Boolean AIsInplace) {
  // The fields must be set before InitDefaults and InitializeFromProperties, which read
  // FProperties and FStyle.
  FProperties = AProperties;
  FStyle = AStyle;
  FIsInplace = AIsInplace;
  // -1 marks a side with no button placed yet. CalculateButtonBounds fills these indexes.
  FLeftSideLeftmostButtonIndex = FLeftSideRightmostButtonIndex = -1;
  FRightSideLeftmostButtonIndex = FRightSideRightmostButtonIndex = -1;
  InitDefaults();
  SelTextColor = clDefault;
  SelBackgroundColor = clDefault;
  InitializeFromProperties();
}

void TvlCustomEditViewData::InitDefaults() {
  ContentOffset = TRect{};
  Enabled = true;
}

void TvlCustomEditViewData::InitializeFromProperties() {
  ButtonVisibleCount = FProperties->Buttons()->VisibleCount();
  IsValueSource = FProperties->GetEditValueSource(false) == 0;
  TvlEditAlignment* alignment = FProperties->Alignment();
  HorzAlignment = alignment->Horz();
  VertAlignment = alignment->Vert();
  // NativeStyle must be set before InitEditContentParams, which reads it for SizeCorrection.cy.
  NativeStyle = IsNativeStyle(FStyle->LookAndFeel());
  InitEditContentParams(EditContentParams);
}

// Native style needs both the look and feel's switch and an available edit theme.
Boolean TvlCustomEditViewData::IsNativeStyle(TvlLookAndFeel* ALookAndFeel) const {
  return ALookAndFeel->NativeStyle() && nbIsThemeAvailable(totEdit);
}

TRect TvlCustomEditViewData::DefaultContentOffsets() {
  return FIsInplace ? kInplaceContentOffsets : kStandaloneContentOffsets;
}

void TvlCustomEditViewData::InitEditContentParams(TvlEditContentParams& AParams) {
  AParams.ExternalBorderBounds = TRect{};
  AParams.Offsets = DefaultContentOffsets();
  AParams.SizeCorrection.cx = 3 - AParams.Offsets.Left - AParams.Offsets.Right;
  // The vertical correction is 1 only for a native in-place editor with buttons, and 0 otherwise.
  AParams.SizeCorrection.cy = NativeStyle ? vlNativeInplaceButtonHeightFix(FProperties, FIsInplace) : 0;
  AParams.Options = TvlEditContentOptions{ecoOffsetButtonContent};
}

TvlEditPaintOptions TvlCustomEditViewData::GetPaintOptions() {
  TvlEditPaintOptions r = PaintOptions;
  // Options derived from the content params are added to the stored ones; they are never removed.
  if (!vlIsRectEmpty(EditContentParams.ExternalBorderBounds)) r.Include(epoHasExternalBorder);
  if (EditContentParams.Options.Contains(ecoShowFocusRectWhenInplace)) r.Include(epoShowFocusRectWhenInplace);
  return r;
}

// With an editor, its own focus decides. Without one, the Focused field does.
Boolean TvlCustomEditViewData::DisplayFocused() { return FEdit ? FEdit->InternalFocused() : Focused; }

Integer TvlCustomEditViewData::CaptureButtonVisibleIndex() {
  return FEdit ? FEdit->CaptureButtonVisibleIndex() : -1;
}

// --- States ------------------------------------------------------------------------------------------------

TvlContainerState TvlCustomEditViewData::CalculateContainerState(const TRect& ABounds, const TPoint& P,
                                                                 TvlMouseButton, TShiftState Shift) {
  // Disabled overrides everything. At design time the state is always plain normal, never active
  // or hot.
  if (!Enabled) return TvlContainerState{csDisabled};
  if (IsDesigning) return TvlContainerState{csNormal};
  // csActive comes from the Focused field, not from DisplayFocused.
  TvlContainerState r{Focused ? csActive : csNormal};
  // The hot area is the editor's visible bounds. With no editor it is ABounds inside
  // ContentOffset.
  const TRect visible = FEdit ? FEdit->VisibleBounds() : vlDeflateRectByBorders(ABounds, ContentOffset);
  const Boolean captured = FEdit && FEdit->HandleAllocated() && GetCapture() == FEdit->WindowHandle();
  // Shift holds only mouse flags here, so the editor turns hot only when no mouse button is held,
  // or while the editor's window has the mouse capture.
  if (vlPointInRect(visible, P) && (Shift.Empty() || captured)) r.Include(csHotTrack);
  return r;
}

Integer TvlCustomEditViewData::CalculateNativeState() {
  if (!Enabled) return ETS_DISABLED;
  // Read-only takes precedence over focus and hot tracking. On Vista or later, focus maps to the
  // selected state instead of the focused one.
  if (FProperties->ReadOnly()) return ETS_READONLY;
  if (ContainerState.Contains(csActive)) return nbOSWindowsVistaOrLater ? ETS_SELECTED : ETS_FOCUSED;
  if (ContainerState.Contains(csHotTrack)) return ETS_HOT;
  return ETS_NORMAL;
}

// --- Borders -----------------------------------------------------------------------------------------------

TvlEditBorderStyle TvlCustomEditViewData::CorrectBorderStyle(TvlEditBorderStyle AStyle) {
  // Ultra-flat and Office 2003 borders are measured as single ones. Their colour is chosen
  // separately in GetBorderColor.
  return (AStyle == ebsUltraFlat || AStyle == ebsOffice11) ? ebsSingle : AStyle;
}

TvlEditBorderStyle TvlCustomEditViewData::GetBorderStyle() {
  if (FIsInplace) return ebsNone;
  return CorrectBorderStyle(FStyle->EditBorderStyle());
}

Boolean TvlCustomEditViewData::HasShadow() { return FStyle->Shadow() && !NativeStyle; }

TColor TvlCustomEditViewData::GetBorderColor() {
  // The border counts as active when focused, or when hot with hot tracking on. A skin painter
  // then decides the colour alone.
  const Boolean active =
      ContainerState.Contains(csActive) || (ContainerState.Contains(csHotTrack) && FStyle->HotTrack());
  if (TvlCustomLookAndFeelPainterClass painter = FStyle->LookAndFeel()->SkinPainter())
    return painter->GetContainerBorderColor(active);
  const TvlEditBorderStyle border = FStyle->EditBorderStyle();
  // Only ultra-flat and Office 2003 borders change colour. They use the flat highlight when active
  // or when enabled at design time, and button shadow otherwise.
  if (border != ebsUltraFlat && border != ebsOffice11) return FStyle->BorderColor();
  if (active || (IsDesigning && Enabled)) return vlGetFlatEditBorderColor(border == ebsOffice11);
  return clBtnShadow;
}

TRect TvlCustomEditViewData::GetBorderExtentByEdges(Integer ABorderWidth) {
  const TvlBorders e = FStyle->Edges();
  // Only the edges named in the style get the width; the others get 0.
  return TRect{e.Contains(bLeft) ? ABorderWidth : 0, e.Contains(bTop) ? ABorderWidth : 0,
               e.Contains(bRight) ? ABorderWidth : 0, e.Contains(bBottom) ? ABorderWidth : 0};
}

TRect TvlCustomEditViewData::GetBorderExtentByPainter() {
  const Boolean transparent = FStyle->TransparentBorder();
  if (!FStyle->HasBorder() && !transparent) return TRect{};
  // A transparent border is measured as a thick one.
  const TvlContainerBorderStyle style = transparent ? cbsThick : TvlContainerBorderStyle(GetBorderStyle());
  return GetBorderExtentByEdges(vlGetPaintedBorderWidth(style, FStyle->LookAndFeel()->SkinPainter()));
}

TRect TvlCustomEditViewData::GetBorderExtent() {
  // The checks run in this order: in-place editors use ContentOffset, then a skin painter, then a
  // transparent border (2 per side). No border, or a native editor whose base style has no border,
  // gives 0. A native editor otherwise gets 2 per side, and anything else gets the border width on
  // the styled edges.
  if (FIsInplace) return ContentOffset;
  TRect r;
  if (FStyle->LookAndFeel()->SkinPainter())
    r = GetBorderExtentByPainter();
  else if (FStyle->TransparentBorder())
    r = TRect{kNativeBorderWidth, kNativeBorderWidth, kNativeBorderWidth, kNativeBorderWidth};
  else if (!FStyle->HasBorder() || (NativeStyle && FStyle->BaseStyle()->BorderStyle() == cbsNone))
    r = TRect{};
  else if (NativeStyle)
    r = TRect{kNativeBorderWidth, kNativeBorderWidth, kNativeBorderWidth, kNativeBorderWidth};
  else
    r = GetBorderExtentByEdges(EditBorderWidth(GetBorderStyle()));
  // The shadow widens only the right and bottom. A single border on all edges plus a shadow gives
  // 1,1,4,4.
  if (HasShadow()) {
    r.Right += kShadowWidth;
    r.Bottom += kShadowWidth;
  }
  return r;
}

TRect TvlCustomEditViewData::GetButtonsExtent(TvlCanvas*) {
  if (FIsInplace) return ContentOffset;
  // Without themes the buttons sit just inside the border. Native buttons sit inside the themed
  // edit's content margins, or 2 per side with no border.
  if (!NativeStyle) return GetBorderExtent();
  if (!FStyle->TransparentBorder() && FStyle->BaseStyle()->BorderStyle() == cbsNone) return TRect{};
  if (FStyle->HasBorder()) return vlGetThemeContentMargins(totEdit, EP_EDITTEXT, ETS_NORMAL);
  return TRect{kNativeBorderWidth, kNativeBorderWidth, kNativeBorderWidth, kNativeBorderWidth};
}

TRect TvlCustomEditViewData::GetClientExtent(TvlCanvas* ACanvas, TvlCustomEditViewInfo* AViewInfo) {
  TRect r = GetBorderExtent();
  // When the buttons view style is not normal and there are buttons, the left and right extents
  // come from the buttons extent instead of the border.
  if (FProperties->ButtonsViewStyle() != bvsNormal && AViewInfo->ButtonCount() > 0) {
    const TRect b = GetButtonsExtent(ACanvas);
    r.Left = b.Left;
    r.Right = b.Right;
  }
  if (HScrollBar) r.Bottom += HScrollBar->Height();
  if (VScrollBar) r.Right += VScrollBar->Width();
  // Each visible button pushes its side's extent to at least its far edge. With Bounds.Right 100
  // and a right button starting at 80, r.Right becomes at least 20.
  for (TvlEditButtonViewInfo* b : AViewInfo->ButtonsInfo) {
    if (vlIsRectEmpty(b->VisibleBounds)) continue;
    if (b->Data.LeftAlignment)
      r.Left = std::max(r.Left, b->VisibleBounds.Right - Bounds.Left);
    else
      r.Right = std::max(r.Right, Bounds.Right - b->VisibleBounds.Left);
  }
  return r;
}

TvlEditButtonStyle TvlCustomEditViewData::GetButtonsStyle() {
  // The style's own button style wins. In-place editors, and borderless editors without hot
  // tracking, follow the look-and-feel kind. Everything else follows the border, so ebsSingle
  // gives btsHotFlat.
  const TvlEditButtonStyle own = FStyle->ButtonStyle();
  if (own != btsDefault) return own;
  const TvlEditBorderStyle border = FStyle->EditBorderStyle();
  if (FIsInplace || (border == ebsNone && !FStyle->HotTrack())) {
    switch (FStyle->LookAndFeel()->Kind()) {
      case lfFlat: return btsFlat;
      case lfStandard: return bts3D;
      case lfOffice11: return btsOffice11;
      default: return btsUltraFlat;
    }
  }
  switch (border) {
    case ebsNone: return btsSimple;
    case ebsSingle: return btsHotFlat;
    case ebsThick:
    case ebs3D: return bts3D;
    case ebsFlat: return btsFlat;
    case ebsUltraFlat: return btsUltraFlat;
    default: return btsOffice11;
  }
}

// --- Calculating ----------------------------------------------------------------------------------------------

void TvlCustomEditViewData::CalculateEx(TvlCanvas* ACanvas, const TRect& ABounds, const TPoint& P,
                                        TvlMouseButton Button, TShiftState Shift, TvlCustomEditViewInfo* AViewInfo,
                                        Boolean AIsMouseEvent) {
  AViewInfo->Left = ABounds.Left;
  AViewInfo->Top = ABounds.Top;
  // P is shifted by the same top-left offset before the local calculation. Left and Top keep the
  // original position on the view info.
  const TRect bounds = vlOffsetRect(ABounds, ABounds.Left, ABounds.Top, false);
  const TPoint p{P.X - ABounds.Left, P.Y - ABounds.Top};
  Calculate(ACanvas, bounds, p, Button, Shift, AViewInfo, AIsMouseEvent);
}

void TvlCustomEditViewData::Calculate(TvlCanvas* ACanvas, const TRect& ABounds, const TPoint& P,
                                      TvlMouseButton Button, TShiftState Shift, TvlCustomEditViewInfo* AViewInfo,
                                      Boolean AIsMouseEvent) {
  // Keyboard modifiers are dropped before any state test, so Ctrl or Alt does not block hot
  // tracking or button presses.
  Shift = MouseShift(Shift);
  Bounds = ABounds;
  // This is the border width from the view info's previous calculation. It is compared after the
  // first pass below.
  const Integer oldBorderWidth = EditBorderWidth(AViewInfo->BorderStyle);
  TvlEditBorderStyle border = ebsNone;
  auto statePass = [&] {
    ContainerState = CalculateContainerState(ABounds, P, Button, Shift);
    AViewInfo->ContainerState = ContainerState;
    Selected = ContainerState.Contains(csActive) || ContainerState.Contains(csHotTrack);
    if (IsDesigning || FIsInplace || !FStyle->HotTrack())
      AViewInfo->HotState = chsNoHotTrack;
    else
      AViewInfo->HotState = Selected ? chsSelected : chsNormal;
    // FStyle is switched to the editor's style for the new state. Everything after this, including
    // the border, reads that state style.
    if (FEdit) FStyle = static_cast<TvlCustomEditStyle*>(FEdit->GetStyleForState(ContainerState));
    border = (FIsInplace || !NativeStyle) ? GetBorderStyle()
                                          : TvlEditBorderStyle(FStyle->BaseStyle()->BorderStyle());
  };
  statePass();
  // A stand-alone, non-native editor whose border has just become thinner than in the previous
  // calculation evaluates its state once more, under the style chosen by the first pass.
  if (!FIsInplace && !NativeStyle && EditBorderWidth(border) < oldBorderWidth) statePass();
  AViewInfo->BorderStyle = border;
  AViewInfo->TvlContainerViewInfo::BorderStyle = TvlContainerBorderStyle(border);
  AViewInfo->EditProperties = FProperties;

  // In-place editors use the buttons-only layout for any non-normal view style, except on the
  // unbounded measuring pass. Stand-alone editors use it only for bvsButtonsOnly.
  ButtonsOnlyStyle = FIsInplace ? (FProperties->ButtonsViewStyle() != bvsNormal && ABounds.Right != kUnboundedExtent)
                                : FProperties->ButtonsViewStyle() == bvsButtonsOnly;

  AViewInfo->Painter = FStyle->LookAndFeel()->SkinPainter();
  AViewInfo->Bounds = ABounds;
  AViewInfo->Enabled = Enabled;
  AViewInfo->Focused = Focused;
  AViewInfo->HasBackground = FEdit && FEdit->ErasesBackground();
  AViewInfo->HasInnerEdit = InnerEdit && InnerEdit->GetControl()->Visible();
  AViewInfo->IsDBEditPaintCopyDrawing = FEdit && FEdit->PaintsStoredValue();
  AViewInfo->IsContainerInnerControl = FEdit && dynamic_cast<IvlContainerInnerControl*>(FEdit);
  AViewInfo->IsDesigning = IsDesigning;
  AViewInfo->IsInplace = FIsInplace;
  AViewInfo->IsSelected = IsSelected;
  AViewInfo->PaintOptions = GetPaintOptions();
  AViewInfo->Edges = FStyle->Edges();
  // A direct-access style uses its stored font. Otherwise the visible font, resolved through the
  // style chain, is used.
  AViewInfo->Font = FStyle->DirectAccessMode() ? FStyle->Font() : FStyle->GetVisibleFont();
  AViewInfo->Shadow = !FIsInplace && HasShadow();
  AViewInfo->WindowHandle = WindowHandle;
  AViewInfo->Edit = FEdit;

  // Borders and colours.
  AViewInfo->NativeStyle = NativeStyle;
  AViewInfo->NativeState = NativeStyle ? CalculateNativeState() : 0;
  AViewInfo->ThemedObjectType = totEdit;
  AViewInfo->BorderExtent = GetBorderExtent();
  AViewInfo->BorderRect = vlDeflateRectByBorders(ABounds, AViewInfo->BorderExtent);
  AViewInfo->BorderWidth = vlGetPaintedBorderWidth(TvlContainerBorderStyle(border), AViewInfo->Painter);
  AViewInfo->ShadowRect = AViewInfo->BorderRect;
  AViewInfo->HasContentOffsets = !vlIsRectZero(ContentOffset);
  // In-place editors leave BorderColor as it already was.
  if (!FIsInplace) AViewInfo->BorderColor = GetBorderColor();
  TColor background = clDefault, text = clDefault;
  // Painter colours come first. The text colour falls back to the style's. The background uses the
  // style's colour when the editor follows its parent colour. Otherwise it falls back, when the
  // painter gives none, to the theme fill colour for a disabled native editor without its own
  // Color, and to the style colour in every other case.
  AViewInfo->GetEditPainterColors(background, text);
  if (text == clDefault) text = FStyle->TextColor();
  if (FEdit && FEdit->DefaultParentColor())
    background = FStyle->Color();
  else if (background == clDefault) {
    if (NativeStyle && !Enabled && !FStyle->IsValueAssigned(TvlContainerStyle::svColor)) {
      COLORREF fill = 0;
      ::GetThemeColor(nbGetThemeHandle(totEdit), nbOSWindowsVistaOrLater ? EP_BACKGROUND : EP_EDITTEXT,
                      CalculateNativeState(), TMT_FILLCOLOR, &fill);
      background = TColor(fill);
    } else
      background = FStyle->Color();
  }
  AViewInfo->SetBackgroundColor(background);
  AViewInfo->TextColor = text;

  // The background colour must already be set, because each button copies it. Buttons are laid out
  // before ClientRect, because GetClientExtent reads their VisibleBounds.
  CalculateButtonsViewInfo(ACanvas, ABounds, P, Button, Shift, AViewInfo, AIsMouseEvent);
  AViewInfo->ClientRect = vlDeflateRectByBorders(ABounds, GetClientExtent(ACanvas, AViewInfo));
  AViewInfo->InnerEditRect = InnerEdit ? InnerEdit->GetControl()->BoundsRect() : AViewInfo->ClientRect;

  // A default popup border is resolved only for an editor. In-place editors use the look-and-feel
  // kind. Bordered or buttonless editors use the border style. A borderless editor with buttons
  // uses the first button's kind.
  TvlEditPopupBorderStyle popup = FStyle->PopupBorderStyle();
  if (popup == epbsDefault && FEdit) {
    if (FIsInplace)
      popup = PopupBorderOfKind(FStyle->LookAndFeel()->Kind());
    else if (border != ebsNone || AViewInfo->ButtonCount() == 0)
      popup = PopupBorderOfBorderStyle(border);
    else
      popup = PopupBorderOfKind(KindOfButtonStyle(AViewInfo->ButtonsInfo[0]->Data.Style));
  }
  AViewInfo->PopupBorderStyle = popup;
  AViewInfo->Calculated = true;
}

// --- Buttons -----------------------------------------------------------------------------------------------------

void TvlCustomEditViewData::CalculateButtonsViewInfo(TvlCanvas* ACanvas, const TRect& ABounds, const TPoint& P,
                                                     TvlMouseButton Button, TShiftState Shift,
                                                     TvlCustomEditViewInfo* AViewInfo, Boolean AIsMouseEvent) {
  // All buttons are hidden when ebtHideInactive is set without focus, or when ebtHideUnselected is
  // set while neither focused nor hot.
  const Boolean active = ContainerState.Contains(csActive);
  const Boolean hot = ContainerState.Contains(csHotTrack);
  const TvlEditButtonTransparency transparency = FStyle->ButtonTransparency();
  // The previously pressed button carries over only through mouse events. Any other recalculation
  // starts with no pressed button.
  const Integer prevPressed = AIsMouseEvent ? AViewInfo->PressedButton : -1;
  AViewInfo->IsButtonReallyPressed = false;
  AViewInfo->PressedButton = -1;
  AViewInfo->SelectedButton = -1;
  FLeftSideLeftmostButtonIndex = FLeftSideRightmostButtonIndex = -1;
  FRightSideLeftmostButtonIndex = FRightSideRightmostButtonIndex = -1;
  AViewInfo->HasTextButtons = false;
  if (ButtonVisibleCount == 0 || (!active && transparency == ebtHideInactive) ||
      (!active && !hot && transparency == ebtHideUnselected)) {
    AViewInfo->SetButtonCount(0);
    return;
  }
  AViewInfo->SetButtonCount(ButtonVisibleCount);

  TvlEditButtons* buttons = FProperties->Buttons();
  TRect rect = vlDeflateRectByBorders(ABounds, GetButtonsExtent(ACanvas));
  // On Vista or later, a stand-alone native editor whose single visible button is the first item
  // and a drop-down lays that button over the full bounds.
  if (!FIsInplace && NativeStyle && nbOSWindowsVistaOrLater && buttons->Count() > 0 &&
      ButtonVisibleCount == 1 && buttons->Items(0)->Kind() == bkDown)
    rect = ABounds;
  const Integer prevWidth = rect.Width();
  const TvlEditButtonStyle style = GetButtonsStyle();
  // Buttons are placed from the last to the first. vi counts down, so view info i matches the i-th
  // visible button, and each placement eats into rect from its side.
  Integer vi = ButtonVisibleCount - 1;
  for (Integer i = buttons->Count() - 1; i >= 0; --i) {
    TvlEditButton* b = buttons->Items(i);
    if (!b->Visible()) continue;
    // The font is prepared once, before the first text button, because text button widths measure
    // the caption.
    if (b->Kind() == bkText && !AViewInfo->HasTextButtons) {
      ACanvas->SetFont(FStyle->GetVisibleFont());
      AViewInfo->PrepareCanvasFont(ACanvas);
      AViewInfo->HasTextButtons = true;
    }
    TvlEditButtonViewInfo* info = AViewInfo->ButtonsInfo[size_t(vi)];
    info->Index = i;
    info->Data.Style = style;
    CalculateButtonViewInfo(ACanvas, AViewInfo, rect, vi);
    --vi;
  }
  // rect now holds the width left for content, which the buttons-only layout hands out to the
  // buttons.
  CheckButtonsOnly(AViewInfo, prevWidth, std::max(0, rect.Width()));
  CalculateButtonStates(P, Button, Shift, AViewInfo, prevPressed);
  for (Integer i = 0; i < AViewInfo->ButtonCount(); ++i) {
    TvlEditButtonViewInfo* info = AViewInfo->ButtonsInfo[size_t(i)];
    // OnGetButtonState may change a button's state before its native part and state are derived
    // from it.
    if (Assigned(AViewInfo->OnGetButtonState)) AViewInfo->OnGetButtonState(AViewInfo, i, info->Data.State);
    CalculateNativeButtonPart(info);
  }
  // Edge marks, in placing order (from the last visible button to the first).
  Boolean anyLeft = false, anyRight = false;
  for (TvlEditButtonViewInfo* b : AViewInfo->ButtonsInfo) (b->Data.LeftAlignment ? anyLeft : anyRight) = true;
  TvlEditButtonViewInfo* firstLeft = nullptr;
  TvlEditButtonViewInfo* lastLeft = nullptr;
  TvlEditButtonViewInfo* firstRight = nullptr;
  TvlEditButtonViewInfo* lastRight = nullptr;
  // Placing order is from the highest index down. The first left button found sits at the left
  // edge, and the last left one is innermost. On the right side the first found sits at the right
  // edge.
  for (Integer i = AViewInfo->ButtonCount() - 1; i >= 0; --i) {
    TvlEditButtonViewInfo* b = AViewInfo->ButtonsInfo[size_t(i)];
    if (b->Data.LeftAlignment) {
      if (!firstLeft) firstLeft = b;
      lastLeft = b;
    } else {
      if (!firstRight) firstRight = b;
      lastRight = b;
    }
  }
  if (firstLeft) firstLeft->Data.Leftmost = true;
  // In a buttons-only layout with buttons on both sides, the inner edges meet each other, so they
  // are not marked.
  if (lastLeft && !(ButtonsOnlyStyle && anyRight)) lastLeft->Data.Rightmost = true;
  if (lastRight && !(ButtonsOnlyStyle && anyLeft)) lastRight->Data.Leftmost = true;
  if (firstRight) firstRight->Data.Rightmost = true;
  // The buttons-only layout is then treated as right-aligned throughout.
  if (ButtonsOnlyStyle)
    for (TvlEditButtonViewInfo* b : AViewInfo->ButtonsInfo) b->Data.LeftAlignment = false;
}

void TvlCustomEditViewData::CalculateButtonStates(const TPoint& P, TvlMouseButton Button, TShiftState Shift,
                                                  TvlCustomEditViewInfo* AViewInfo, Integer APrevPressed) {
  const Boolean leftHeld = Shift.Contains(ssLeft);
  const Boolean leftEvent = Button == vlmbLeft;
  for (Integer i = 0; i < AViewInfo->ButtonCount(); ++i) {
    TvlEditButtonViewInfo* info = AViewInfo->ButtonsInfo[size_t(i)];
    TvlEditButtonState& state = info->Data.State;
    const TvlEditButtonState old = state;
    // A button is disabled when the editor or the button itself is disabled; that skips every
    // mouse test.
    if (!Enabled || !FProperties->Buttons()->Items(info->Index)->Enabled()) {
      state = ebsDisabled;
      continue;
    }
    const Boolean pressedByData = ButtonIsPressed(AViewInfo, i);
    // Only a button that its data reports pressed, or that lies under P (never at design time),
    // can be selected or pressed. Every other button is normal.
    if (pressedByData || (!IsDesigning && vlPointInRect(info->VisibleBounds, P))) {
      // This catches a mouse move with the left button held over the button the editor has
      // captured, when that button is still normal.
      const Boolean captured = Button == vlmbNone && leftHeld && old == ebsNormal && CaptureButtonVisibleIndex() == i;
      const Boolean clicked = leftEvent && IsLeftOnly(Shift);
      const Boolean held = old == ebsPressed && leftHeld;
      if (pressedByData || clicked || held || captured) AViewInfo->IsButtonReallyPressed = true;
      // Hovering with no mouse button held selects. A left press sets Button = vlmbLeft and Shift
      // = {ssLeft}, which presses the button when ButtonMayBePressed allows it. Moving while the
      // button is held keeps it pressed through held; moving off it makes it normal.
      if (!pressedByData && Shift.Empty() && !captured) {
        state = ebsSelected;
        AViewInfo->SelectedButton = i;
      } else if (pressedByData || (captured && ButtonMayBePressed(AViewInfo, i)) ||
                 (IsLeftOnly(Shift) && ((leftEvent && ButtonMayBePressed(AViewInfo, i)) || APrevPressed == i)) ||
                 held) {
        state = ebsPressed;
        AViewInfo->PressedButton = i;
      } else
        state = ebsNormal;
    } else
      state = ebsNormal;
  }
}

void TvlCustomEditViewData::CalculateButtonViewInfo(TvlCanvas* ACanvas, TvlCustomEditViewInfo* AViewInfo,
                                                    TRect& AButtonsRect, Integer AIndex) {
  TvlEditButtonViewInfo* info = AViewInfo->ButtonsInfo[size_t(AIndex)];
  TvlEditButton* b = FProperties->Buttons()->Items(info->Index);
  TvlEditButtonViewInfoData& d = info->Data;
  // The combo-box look applies only when the single visible button is a drop-down.
  d.ComboBoxStyle = ButtonVisibleCount == 1 && b->Kind() == bkDown;
  d.Kind = b->Kind();
  if (d.Kind == bkText) {
    d.Caption = b->Caption();
    // A skin painter overrides the button's own text colour.
    d.TextColor = AViewInfo->Painter ? AViewInfo->Painter->EditButtonTextColor() : b->TextColor();
    d.VisibleCaption = b->VisibleCaption();
  }
  d.ContentAlignment = b->ContentAlignment();
  d.Default = b->Default();
  info->Glyph = b->GlyphOrNil();
  info->HasBackground = AViewInfo->HasBackground;
  d.Gradient = FStyle->GradientButtons();
  d.Hint = b->Hint();
  d.IsInplace = FIsInplace;
  d.LeftAlignment = b->LeftAlignment();
  d.Leftmost = d.Rightmost = false;
  d.NativeStyle = AViewInfo->NativeStyle;
  info->Stretchable = b->Stretchable();
  info->Width = b->Width();
  // A width of 0 asks the event for one. If it leaves 0, vlCalculateEditButtonWidth picks the
  // width from the glyph, the caption or the scroll-bar height.
  if (info->Width == 0) {
    Integer w = 0;
    if (Assigned(FOnGetDefaultButtonWidth)) FOnGetDefaultButtonWidth(this, info->Index, w);
    info->Width = w;
  }
  const TvlEditButtonTransparency transparency = FStyle->ButtonTransparency();
  // ebtInactive makes a button transparent only while the editor is neither focused nor hot, since
  // Selected is set in the state pass.
  d.Transparent = transparency == ebtAlways || (transparency == ebtInactive && !Selected);
  d.BackgroundColor = AViewInfo->BackgroundColor();
  CalculateButtonBounds(ACanvas, AViewInfo, AIndex, AButtonsRect);
}

void TvlCustomEditViewData::CalculateButtonBounds(TvlCanvas* ACanvas, TvlCustomEditViewInfo* AViewInfo,
                                                  Integer AIndex, TRect& AButtonsRect) {
  TvlEditButtonViewInfo* info = AViewInfo->ButtonsInfo[size_t(AIndex)];
  // Once the space is used up, later buttons get empty bounds.
  if (vlIsRectEmpty(AButtonsRect)) {
    info->Bounds = TRect{};
    info->VisibleBounds = TRect{};
    return;
  }
  const Integer w = vlCalculateEditButtonWidth(ACanvas, info);
  // Bounds keeps the full width, and VisibleBounds is clipped to the space left. With 30 left and
  // w = 17, the next space is 13. A second 17-wide button is visible for 13 pixels and leaves 0.
  const Integer v = std::min(w, AButtonsRect.Width());
  if (info->Data.LeftAlignment) {
    info->Bounds = TRect{AButtonsRect.Left, AButtonsRect.Top, AButtonsRect.Left + w, AButtonsRect.Bottom};
    info->VisibleBounds = TRect{AButtonsRect.Left, AButtonsRect.Top, AButtonsRect.Left + v, AButtonsRect.Bottom};
    AButtonsRect.Left += v;
    // The first button placed on a side is its outermost one.
    if (FLeftSideLeftmostButtonIndex < 0) FLeftSideLeftmostButtonIndex = AIndex;
    FLeftSideRightmostButtonIndex = AIndex;
  } else {
    info->Bounds = TRect{AButtonsRect.Right - w, AButtonsRect.Top, AButtonsRect.Right, AButtonsRect.Bottom};
    info->VisibleBounds = TRect{AButtonsRect.Right - v, AButtonsRect.Top, AButtonsRect.Right, AButtonsRect.Bottom};
    AButtonsRect.Right -= v;
    if (FRightSideRightmostButtonIndex < 0) FRightSideRightmostButtonIndex = AIndex;
    FRightSideLeftmostButtonIndex = AIndex;
  }
}

void TvlCustomEditViewData::CheckButtonsOnly(TvlCustomEditViewInfo* AViewInfo, Integer APrevButtonsWidth,
                                             Integer AButtonsWidth) {
  // Nothing stretches outside the buttons-only layout, or when no width is left.
  if (!ButtonsOnlyStyle || AButtonsWidth <= 0) return;
  const Integer count = AViewInfo->ButtonCount();
  std::vector<Boolean> candidate(size_t(count), false);
  Integer total = 0;
  Boolean any = false;
  for (Integer i = 0; i < count; ++i) {
    TvlEditButtonViewInfo* b = AViewInfo->ButtonsInfo[size_t(i)];
    if (b->Stretchable && !IgnoreButtonWhileStretching(i)) {
      candidate[size_t(i)] = true;
      total += b->Bounds.Width();
      any = true;
    }
  }
  // When no button is stretchable, every button shares the width, in proportion to its width.
  // total is then the width the buttons used.
  if (!any) {
    std::fill(candidate.begin(), candidate.end(), true);
    total = APrevButtonsWidth - AButtonsWidth;
  }
  if (total <= 0) return;
  // From the last button to the first; the first candidate in order, handled last, gets the rest.
  Integer rest = AButtonsWidth;
  // A candidate always exists here, because total > 0 requires at least one.
  Integer firstInOrder = 0;
  while (!candidate[size_t(firstInOrder)]) ++firstInOrder;
  for (Integer i = count - 1; i >= 0; --i) {
    if (!candidate[size_t(i)]) continue;
    TvlEditButtonViewInfo* b = AViewInfo->ButtonsInfo[size_t(i)];
    // Each candidate gets width * left / total, and the first candidate in order takes what
    // remains, so rounding is absorbed. With 100 left and candidates 20 and 30 wide, button 1 gets
    // 60 and button 0 gets 40.
    const Integer extra = (i == firstInOrder) ? rest : b->Bounds.Width() * AButtonsWidth / total;
    rest -= extra;
    // Buttons beyond the grown one, on the same side, are pushed outward by the same amount so
    // nothing overlaps.
    if (b->Data.LeftAlignment) {
      const Integer oldRight = b->Bounds.Right;
      b->Bounds.Right += extra;
      b->VisibleBounds.Right += extra;
      for (TvlEditButtonViewInfo* o : AViewInfo->ButtonsInfo)
        if (o != b && o->Data.LeftAlignment && o->Bounds.Left >= oldRight) {
          o->Bounds = vlOffsetRect(o->Bounds, extra, 0);
          o->VisibleBounds = vlOffsetRect(o->VisibleBounds, extra, 0);
        }
    } else {
      const Integer oldLeft = b->Bounds.Left;
      b->Bounds.Left -= extra;
      b->VisibleBounds.Left -= extra;
      for (TvlEditButtonViewInfo* o : AViewInfo->ButtonsInfo)
        if (o != b && !o->Data.LeftAlignment && o->Bounds.Right <= oldLeft) {
          o->Bounds = vlOffsetRect(o->Bounds, -extra, 0);
          o->VisibleBounds = vlOffsetRect(o->VisibleBounds, -extra, 0);
        }
    }
  }
}

void TvlCustomEditViewData::CalculateNativeButtonPart(TvlEditButtonViewInfo* AButtonViewInfo) {
  TvlEditButtonViewInfoData& d = AButtonViewInfo->Data;
  // The values are reset first, so a non-native button, or one without a theme, keeps no stale
  // native part.
  d.NativePart = 0;
  d.NativeState = 0;
  d.BackgroundPartiallyTransparent = false;
  if (!d.NativeStyle) return;
  const TnbThemedObjectType type = d.ComboBoxStyle ? totComboBox : totButton;
  HTHEME theme = nbGetThemeHandle(type);
  if (!theme) return;
  d.NativePart = d.ComboBoxStyle ? CP_DROPDOWNBUTTON : BP_PUSHBUTTON;
  // Stand-alone drop-downs on Vista or later use the side-specific combo part.
  if (!FIsInplace && d.ComboBoxStyle && nbOSWindowsVistaOrLater)
    d.NativePart = d.LeftAlignment ? CP_DROPDOWNBUTTONLEFT : CP_DROPDOWNBUTTONRIGHT;
  // Partial transparency is tested with the normal state, whatever the button's current state.
  d.BackgroundPartiallyTransparent = ::IsThemeBackgroundPartiallyTransparent(theme, d.NativePart, PBS_NORMAL);
  switch (d.State) {
    case ebsDisabled: d.NativeState = PBS_DISABLED; break;
    case ebsPressed: d.NativeState = PBS_PRESSED; break;
    case ebsSelected: d.NativeState = PBS_HOT; break;
    default: d.NativeState = PBS_NORMAL; break;
  }
}

// --- Measuring ----------------------------------------------------------------------------------------------------

void TvlCustomEditViewData::CalculateButtonsMinSize(TvlCanvas* ACanvas, Boolean AIsInplace, TSize& AConstantSize,
                                                    TvlCustomEditViewInfo* AViewInfo, TSize& AMinContentSize,
                                                    const TvlEditSizeProperties&) {
  // The constant part is everything outside the client rect: borders, buttons and scroll bars.
  AConstantSize = TSize{AViewInfo->Bounds.Width() - AViewInfo->ClientRect.Width(),
                        AViewInfo->Bounds.Height() - AViewInfo->ClientRect.Height()};
  AMinContentSize = TSize{};
  // h is the tallest visible glyph. For in-place editors, text button caption heights count too.
  Integer h = 0;
  Boolean fontReady = false;
  TvlEditButtons* buttons = FProperties->Buttons();
  for (Integer i = 0; i < buttons->Count(); ++i) {
    TvlEditButton* b = buttons->Items(i);
    if (!b->Visible()) continue;
    if (b->Kind() == bkGlyph && vlIsGlyphValid(b->GlyphOrNil())) h = std::max(h, b->GlyphOrNil()->Height());
    if (AIsInplace && b->Kind() == bkText) {
      if (!fontReady) {
        ACanvas->SetFont(FStyle->GetVisibleFont());
        AViewInfo->PrepareCanvasFont(ACanvas);
        fontReady = true;
      }
      h = std::max(h, ACanvas->TextHeight(b->VisibleCaption()));
    }
  }
  if (h <= 0) return;
  // Without a skin painter the buttons extent is added, then the style's indent. A 16-pixel glyph
  // with a 1 + 1 extent, a bts3D indent of 4 and a constant height of 4 gives 22 - 4 = 18.
  if (!AViewInfo->Painter) {
    const TRect e = GetButtonsExtent(ACanvas);
    h += e.Top + e.Bottom;
  }
  h += vlGetButtonContentVerticalIndent(ACanvas, GetButtonsStyle(), NativeStyle);
  AMinContentSize.cy = std::max(0, h - AConstantSize.cy);
}

// A stand-alone non-native editor gives 1 + 1 + 1 = 3 by 1 + 3 + 0 = 4.
TSize TvlCustomEditViewData::GetEditContentSizeCorrection() {
  const TvlEditContentParams& p = EditContentParams;
  return TSize{p.Offsets.Left + p.Offsets.Right + p.SizeCorrection.cx,
               p.Offsets.Top + p.Offsets.Bottom + p.SizeCorrection.cy};
}

void TvlCustomEditViewData::GetEditConstantPartSize(TvlCanvas* ACanvas,
                                                    const TvlEditSizeProperties& AEditSizeProperties, TSize& ASize,
                                                    TSize& AMinContentSize, TvlCustomEditViewInfo* AViewInfo) {
  // A temporary view info is made when none is given. The guard holds a reference to temp, so it
  // frees whatever temp holds on every exit.
  TvlCustomEditViewInfo* temp = nullptr;
  if (!AViewInfo) {
    temp = CreateFrom(FProperties->GetViewInfoClass());
    AViewInfo = temp;
  }
  struct TFreeTemp {
    TvlCustomEditViewInfo*& P;
    ~TFreeTemp() { Free(P); }
  } freeTemp{temp};
  // Only the temporary view info is calculated, on unbounded bounds with the point outside. A
  // given view info is used as already calculated.
  if (temp)
    Calculate(ACanvas, TRect{0, 0, kUnboundedExtent, kUnboundedExtent}, TPoint{-1, -1}, vlmbNone, TShiftState{},
              AViewInfo, false);
  ASize = TSize{AViewInfo->Bounds.Width() - AViewInfo->ClientRect.Width(),
                AViewInfo->Bounds.Height() - AViewInfo->ClientRect.Height()};
  CalculateButtonsMinSize(ACanvas, FIsInplace, ASize, AViewInfo, AMinContentSize, AEditSizeProperties);
}

TSize TvlCustomEditViewData::GetEditContentSize(TvlCanvas* ACanvas, const Variant& AEditValue,
                                                const TvlEditSizeProperties& AEditSizeProperties) {
  if (FProperties->ButtonsViewStyle() != bvsNormal) {
    ACanvas->SetFont(FStyle->GetVisibleFont());
    // With a non-normal buttons view style the content has no width of its own. Its height is the
    // correction plus the height of a sample with an ascender and a descender.
    return TSize{0, GetEditContentSizeCorrection().cy + ACanvas->TextHeight(u"Zg")};
  }
  return ContentSizeOfValue(ACanvas, AEditValue, AEditSizeProperties);
}

TSize TvlCustomEditViewData::GetEditSize(TvlCanvas* ACanvas, const Variant& AEditValue,
                                         const TvlEditSizeProperties& AEditSizeProperties,
                                         TvlCustomEditViewInfo* AViewInfo) {
  TSize constant{}, minContent{};
  GetEditConstantPartSize(ACanvas, AEditSizeProperties, constant, minContent, AViewInfo);
  TvlEditSizeProperties props = AEditSizeProperties;
  Boolean fixedWidth = false;
  // A negative width means the width is free. If the caller's width is smaller than the constant
  // part, the content gets 0 and the result keeps the caller's width.
  if (props.Width >= 0) {
    props.Width -= constant.cx;
    if (props.Width < 0) {
      props.Width = 0;
      fixedWidth = true;
    }
  }
  TSize content = GetEditContentSize(ACanvas, AEditValue, props);
  content.cx = std::max(content.cx, minContent.cx);
  content.cy = std::max(content.cy, minContent.cy);
  TSize r{constant.cx + content.cx, constant.cy + content.cy};
  if (fixedWidth) r.cx = AEditSizeProperties.Width;
  // Only stand-alone editors are clamped. Maximums apply before minimums, so a minimum wins when
  // the two conflict.
  if (!FIsInplace) CheckSizeConstraints(r);
  return r;
}

void TvlCustomEditViewData::CheckSizeConstraints(TSize& AEditSize) {
  if (!FEdit) return;
  TSizeConstraints* c = FEdit->Constraints();
  if (c->MaxHeight() > 0 && AEditSize.cy > c->MaxHeight()) AEditSize.cy = c->MaxHeight();
  if (c->MinHeight() > 0 && AEditSize.cy < c->MinHeight()) AEditSize.cy = c->MinHeight();
  if (c->MaxWidth() > 0 && AEditSize.cx > c->MaxWidth()) AEditSize.cx = c->MaxWidth();
  if (c->MinWidth() > 0 && AEditSize.cx < c->MinWidth()) AEditSize.cx = c->MinWidth();
}

String TvlCustomEditViewData::EditValueToDisplayText(const Variant& AEditValue) {
  String text;
  DisplayTextOfValue(AEditValue, text);
  // The event sees the converted text and may replace it.
  if (Assigned(FOnGetDisplayText)) FOnGetDisplayText(this, text);
  return text;
}
