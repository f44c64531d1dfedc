/*
 * Implements the text and container panel styles and registers the four panel styles at unit
 * start-up. The text style draws an optional image from the bar's Images and then the panel text,
 * letting the painter adjust colour and rectangle and OnGetText replace both. The container style
 * owns a TnbStatusBarContainerControl, linked both ways through FContainer and the control's
 * FPanelStyle. DrawContent moves that control over the panel and can stretch its children to fill
 * it. Every step that can run user handlers checks afterwards whether the bar, panel, style or
 * control has gone away.
 */
#include "lib/bars/statusbar/nbStatusBarPanelStyles.h"

#include <algorithm>

#include "lib/bars/core/nbBarUtils.h"
#include "lib/bars/statusbar/nbStatusBarKeyboardState.h"
#include "lib/bars/statusbar/nbStatusBarPainters.h"
#include "lib/foundation/vlClasses.h"
#include "platform/classes/ClassRegistry.h"
#include "platform/classes/ModuleInit.h"
#include "platform/classes/TypInfoBuild.h"
#include "platform/rtl/Conversions.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Numbers.h"
#include "platform/rtl/ResStrings.h"
#include "platform/rtl/Strings.h"
#include "platform/vcl/ImgList.h"

// The bitmaps of the lamps, embedded in the bar library.
void nbBarsResourcesLink();

namespace {

const Char TextPanelText[] = u"Text Panel";
const Char ContainerPanelText[] = u"Container Panel";
const Char KeyboardStatePanelText[] = u"Keyboard State Panel";
const Char StateIndicatorPanelText[] = u"State Indicator Panel";
// Each style's caption in the panel-style registry comes from one of these records through
// LoadResString at start-up.
const TResStringRec nbSStatusBarTextPanel = ResStringOfText(TextPanelText);
const TResStringRec nbSStatusBarContainerPanel = ResStringOfText(ContainerPanelText);
const TResStringRec nbSStatusBarKeyboardStatePanel = ResStringOfText(KeyboardStatePanelText);
const TResStringRec nbSStatusBarStateIndicatorPanel = ResStringOfText(StateIndicatorPanelText);

// Panels of form data may lie far beyond the bar: moving their edges stays
// within Integer.
Integer MovedEdge(Integer AEdge, Integer ADelta) {
  // The sum is taken in 64 bits and then clamped: AEdge = MaxInt - 1 with ADelta = 5 gives MaxInt
  // instead of wrapping to a negative value.
  const long long moved = static_cast<long long>(AEdge) + ADelta;
  return static_cast<Integer>(std::clamp<long long>(moved, MinInt, MaxInt));
}

// A null bar counts as not busy. AWithDestroying also treats a bar being destroyed as busy:
// SetContainer passes true so it frees nothing while the bar dies, and Create passes false.
Boolean IsBarBusy(TnbCustomStatusBar* ABar, Boolean AWithDestroying) {
  if (!ABar) return false;
  const TComponentState state = ABar->ComponentState();
  return state.Contains(csLoading) || state.Contains(csReading) || state.Contains(csUpdating) ||
         (AWithDestroying && state.Contains(csDestroying));
}

// The first name "<bar>Container<N>" the owner accepts, N counting up from
// the panel's ID past every name already taken.
void nbNameContainerControl(TnbStatusBarContainerControl* AControl, TnbCustomStatusBar* ABar,
                            TnbStatusBarPanel* APanel) {
  // SetName raises EComponentError for a name that is taken, and the loop then tries the next
  // number. For panel ID 3 on StatusBar1 it tries StatusBar1Container3, then StatusBar1Container4,
  // and so on. If no number below MaxInt is accepted, the control keeps the name it had.
  for (Integer n = APanel->ID(); n < MaxInt; ++n) {
    try {
      AControl->SetName(ABar->Name() + u"Container" + IntToStr(n));
      return;
    } catch (const EComponentError&) {
      // taken: the next number
    }
  }
}

}  // namespace

// --- TnbStatusBarTextPanelStyle -------------------------------------------------------------

CL_IMPLEMENT_CLASS_PUBLISHED(TnbStatusBarTextPanelStyle, P) {
  using T = TnbStatusBarTextPanelStyle;
  // Values equal to these defaults are not written to form data; Color and Font are written only
  // when their Stored methods allow it.
  P.Property(u"Alignment", &T::Alignment, &T::SetAlignment).Default(taLeftJustify);
  P.Property(u"AutoHint", &T::AutoHint, &T::SetAutoHint).Default(false);
  P.Property(u"Color", &T::Color, &T::SetColor).Type(TypeInfoTColor()).Stored(&T::IsColorStored);
  P.Property(u"ImageIndex", &T::ImageIndex, &T::SetImageIndex).Default(-1);
  P.Property(u"EllipsisType", &T::EllipsisType, &T::SetEllipsisType).Default(nbetNone);
  P.Property(u"Font", &T::Font, &T::SetFont).Stored(&T::IsFontStored);
  P.Property(u"ParentFont", &T::ParentFont, &T::SetParentFont).Default(true);
  P.Property(u"OnGetText", &T::OnGetText, &T::SetOnGetText);
}

void TnbStatusBarTextPanelStyle::Create(TnbStatusBarPanel* AOwner) {
  inherited::Create(AOwner);
  // -1 means no image; DrawContent draws an image only for an index inside the list.
  FImageIndex = -1;
}

void TnbStatusBarTextPanelStyle::DoAssign(TnbStatusBarPanelStyle* ASource) {
  inherited::DoAssign(ASource);
  // Only a text-style source copies the text fields. Copying AutoHint through its setter also
  // clears it on the bar's other text panels.
  if (auto* source = dynamic_cast<TnbStatusBarTextPanelStyle*>(ASource)) {
    SetAutoHint(source->AutoHint());
    SetImageIndex(source->ImageIndex());
    SetEllipsisType(source->EllipsisType());
  }
}

void TnbStatusBarTextPanelStyle::RestoreDefaults() {
  // ImageIndex and EllipsisType are written directly, so they raise no Changed; the inherited
  // reset runs last.
  SetAutoHint(false);
  FImageIndex = -1;
  FEllipsisType = nbetNone;
  inherited::RestoreDefaults();
}

void TnbStatusBarTextPanelStyle::DrawContent(TvlCanvas* ACanvas, const TRect& R, TnbStatusBarPainterClass APainter) {
  // Nothing more is drawn without a bar or a painter.
  inherited::DrawContent(ACanvas, R, APainter);
  TnbCustomStatusBar* bar = StatusBarControl();
  if (!bar || !APainter) return;
  TRect r = R;
  TCustomImageList* images = bar->Images();
  // The image is centred vertically, 1 pixel in from the left, and is skipped when the rect has no
  // width. The text area still moves right by the image width plus 2: a 16-pixel list moves Left
  // by 18.
  if (images && FImageIndex >= 0 && FImageIndex < images->Count()) {
    if (r.Left < r.Right)
      ACanvas->DrawImage(images, r.Left + 1, (r.Top + r.Bottom) / 2 - images->Height() / 2, FImageIndex,
                         bar->Enabled());
    r.Left = MovedEdge(r.Left, MovedEdge(images->Width(), 2));
  }
  ACanvas->Brush()->SetStyle(bsClear);
  TColor color = Font()->Color();
  // The painter adjusts the colour first (the skin painter swaps clWindowText for the skin's
  // colour), then the style's own default adjustment runs.
  APainter->AdjustTextColor(bar, color, true);
  AdjustDefaultTextColor(color, true);
  ACanvas->Font()->Assign(Font());
  ACanvas->Font()->SetColor(color);
  // A 2-pixel margin on each side comes before the painter narrows the rect further.
  r.Left = MovedEdge(r.Left, 2);
  r.Right = MovedEdge(r.Right, -2);
  TnbStatusBarPanel* panel = Owner();
  String text = panel->Text();
  r = APainter->ValidatePanelTextRect(bar, panel, r);
  Integer flags = vlSingleLine | vlAlignVCenter;
  switch (Alignment()) {
    case taRightJustify:
      flags |= vlAlignRight;
      break;
    case taCenter:
      flags |= vlAlignHCenter;
      break;
    default:
      flags |= vlAlignLeft;
  }
  // Truncate cuts at the end; SmartPath shortens in the middle of a path.
  if (FEllipsisType == nbetTruncate) flags |= vlShowEndEllipsis;
  if (FEllipsisType == nbetSmartPath) flags |= vlShowPathEllipsis;
  // The handler gets the final rect and text and may change both before drawing.
  if (Assigned(FOnGetText)) {
    // The handler may free the panel, its style or the bar (held by its
    // paint): then only the canvas, which the bar keeps, is touched.
    const Integer id = panel->ID();
    FOnGetText(this, r, text);
    // The ID is read before the call so the panel can be looked up again. Another item under that
    // ID, or another style on the panel, means this style no longer draws it.
    if (nbFreedInDispatch(bar) || bar->Panels()->FindItemID(id) != panel || panel->PanelStyle() != this) {
      // The brush style is set back to solid on both exits.
      ACanvas->Brush()->SetStyle(bsSolid);
      return;
    }
  }
  ACanvas->DrawTexT(text, r, flags, bar->Enabled());
  ACanvas->Brush()->SetStyle(bsSolid);
}

void TnbStatusBarTextPanelStyle::SetAutoHint(Boolean Value) {
  if (FAutoHint == Value) return;
  // Every text style on the bar, this one included, is cleared before this one takes the value. No
  // Changed is raised.
  if (TnbCustomStatusBar* bar = StatusBarControl())
    for (Integer i = 0; i < bar->Panels()->Count(); ++i)
      if (auto* style = dynamic_cast<TnbStatusBarTextPanelStyle*>(bar->Panels()->Items(i)->PanelStyle()))
        style->FAutoHint = false;
  FAutoHint = Value;
}

void TnbStatusBarTextPanelStyle::SetEllipsisType(TnbStatusBarEllipsisType Value) {
  if (FEllipsisType == Value) return;
  // Changed is raised only for a real change, so the bar repaints only then.
  FEllipsisType = Value;
  Changed();
}

void TnbStatusBarTextPanelStyle::SetImageIndex(Integer Value) {
  if (FImageIndex == Value) return;
  FImageIndex = Value;
  Changed();
}

// --- TnbStatusBarContainerControl -----------------------------------------------------------

CL_IMPLEMENT_CLASS(TnbStatusBarContainerControl)

void TnbStatusBarContainerControl::Create(TComponent* AOwner) {
  inherited::Create(AOwner);
  TControlStyle style = ControlStyle();
  // csAcceptsControls lets other controls be placed into the container.
  style.Include(csAcceptsControls);
  style.Include(csNoDesignVisible);
  SetControlStyle(style);
  SetParentDoubleBuffered(false);
}

void TnbStatusBarContainerControl::Destroy() {
  // The panel loses its style with its control.
  if (TnbStatusBarContainerPanelStyle* style = FPanelStyle) {
    // Both links are cut before the panel's style is replaced. The style's Destroy then calls
    // SetContainer(nullptr), finds no container and does not free this control a second time.
    FPanelStyle = nullptr;
    style->FContainer = nullptr;
    if (TnbStatusBarPanel* panel = style->Owner()) panel->SetPanelStyleClass(TnbStatusBarPanelStyleClass());
  }
  inherited::Destroy();
}

void TnbStatusBarContainerControl::Paint() {
  inherited::Paint();
  TnbCustomStatusBar* bar = FPanelStyle ? FPanelStyle->StatusBarControl() : nullptr;
  // Without a bar or a painter the control only fills itself with clBtnFace.
  if (bar && bar->Painter())
    bar->Painter()->DrawContainerControl(FPanelStyle);
  else
    Canvas()->FillRect(GetClientBounds(), clBtnFace);
  // At design time a hatched clBtnShadow rectangle marks the container's area.
  if (IsDesigning()) {
    Canvas()->Pen()->SetColor(clBtnShadow);
    Canvas()->Brush()->SetColor(clBtnShadow);
    Canvas()->Brush()->SetStyle(bsBDiagonal);
    const TRect r = GetClientBounds();
    Canvas()->Canvas()->Rectangle(r.Left, r.Top, r.Right, r.Bottom);
    Canvas()->Brush()->SetStyle(bsSolid);
  }
}

// --- TnbStatusBarContainerPanelStyle --------------------------------------------------------

CL_IMPLEMENT_CLASS_PUBLISHED(TnbStatusBarContainerPanelStyle, P) {
  using T = TnbStatusBarContainerPanelStyle;
  P.Property(u"AlignControl", &T::AlignControl, &T::SetAlignControl).Default(true);
  P.Property(u"Container", &T::Container, &T::SetContainer);
}

void TnbStatusBarContainerPanelStyle::Create(TnbStatusBarPanel* AOwner) {
  inherited::Create(AOwner);
  FAlignControl = true;
  TnbCustomStatusBar* bar = StatusBarControl();
  // No control is made while the bar is loading, reading or updating; the style then starts
  // without a container.
  if (!bar || IsBarBusy(bar, false)) return;
  // The control is owned by the bar's owner but parented to the bar. Both links are set before
  // SetParent.
  TnbStatusBarContainerControl* control = New<TnbStatusBarContainerControl>(bar->Owner());
  FContainer = control;
  control->FPanelStyle = this;
  control->SetParent(bar);
  // Names are generated only at design time.
  if (bar->ComponentState().Contains(csDesigning)) nbNameContainerControl(control, bar, AOwner);
}

void TnbStatusBarContainerPanelStyle::Destroy() {
  // Passing nil frees the container unless the bar is busy or being destroyed.
  SetContainer(nullptr);
  inherited::Destroy();
}

Boolean TnbStatusBarContainerPanelStyle::CanDelete() {
  // A container inherited from an ancestor form (csAncestor) keeps the style from being deleted.
  return !(FContainer && FContainer->ComponentState().Contains(csAncestor));
}

void TnbStatusBarContainerPanelStyle::DoAssign(TnbStatusBarPanelStyle* ASource) {
  inherited::DoAssign(ASource);
  auto* source = dynamic_cast<TnbStatusBarContainerPanelStyle*>(ASource);
  if (!source) return;
  SetAlignControl(source->AlignControl());
  if (source->Container()) {
    TnbCustomStatusBar* bar = StatusBarControl();
    // The source's container is matched by name among this bar's containers. When none is found
    // the result is nil, which frees the current container.
    SetContainer(bar ? bar->FindContainerControl(source->Container()->Name()) : nullptr);
  }
}

void TnbStatusBarContainerPanelStyle::RestoreDefaults() {
  FAlignControl = true;
  inherited::RestoreDefaults();
}

void TnbStatusBarContainerPanelStyle::VisibleChanged() {
  // The container's visibility follows the panel's.
  if (FContainer && Owner()) FContainer->SetVisible(Owner()->Visible());
}

void TnbStatusBarContainerPanelStyle::DrawContent(TvlCanvas* ACanvas, const TRect& R,
                                                  TnbStatusBarPainterClass APainter) {
  inherited::DrawContent(ACanvas, R, APainter);
  TnbCustomStatusBar* bar = StatusBarControl();
  if (!FContainer || !bar || !APainter) return;
  TRect r = R;
  // Unless the painter says otherwise, the panel rect leaves out the size-grip area.
  if (APainter->IsSizeGripAreaExcluded(bar)) AdjustRectForSizeGrip(r);
  // A resize handler of the container or of a control it holds may free the
  // bar, the panel, this style or the container: placing stops there (the
  // bar is held by its paint, this style is not).
  TnbStatusBarPanel* panel = Owner();
  // -1 is used when the style has no owner panel.
  const Integer id = panel ? panel->ID() : -1;
  const auto gone = [&] {
    return nbFreedInDispatch(bar) || bar->Panels()->FindItemID(id) != panel || panel->PanelStyle() != this ||
           !FContainer || FContainer->ComponentState().Contains(csDestroying);
  };
  // SetBounds can run resize handlers; the checks after it stop placing once anything has gone.
  FContainer->SetBounds(r.Left, r.Top, r.Right - r.Left, r.Bottom - r.Top);
  // Children are stretched only with AlignControl set and never at design time.
  if (gone() || !FAlignControl || bar->IsDesigning()) return;
  for (Integer i = 0; i < FContainer->ControlCount(); ++i) {
    // Each child fills the container from 0,0. ControlCount is read again on each pass because a
    // handler may change it.
    FContainer->Controls(i)->SetBounds(0, 0, FContainer->Width(), FContainer->Height());
    if (gone()) return;
  }
}

void TnbStatusBarContainerPanelStyle::SetContainer(TnbStatusBarContainerControl* Value) {
  if (FContainer == Value) return;
  TnbStatusBarContainerControl* old = FContainer;
  // The old control is unlinked first, so neither side points at the other any longer.
  if (old) old->FPanelStyle = nullptr;
  FContainer = nullptr;
  if (Value) {
    // A control moved from another panel leaves that panel's style, which
    // would otherwise free it or paint through it.
    if (TnbStatusBarContainerPanelStyle* previous = Value->FPanelStyle) previous->FContainer = nullptr;
    FContainer = Value;
    Value->FPanelStyle = this;
    // The control replaced paints as a plain control from now on.
    if (old) old->Invalidate();
  } else if (old && !IsBarBusy(StatusBarControl(), true)) {
    // The old control is freed only when this style held it and the bar is not busy.
    Free(old);
  }
  // A new container takes the panel's visibility; with no container the call does nothing.
  VisibleChanged();
}

// --- Registration -------------------------------------------------------------------------

namespace {

void Startup() {
  // The resources are linked before registration so the lamp bitmaps can be loaded.
  nbBarsResourcesLink();
  TvlRegisteredClasses* styles = nbGetRegisteredStatusBarPanelStyles();
  styles->Register(ClassOf<TnbStatusBarTextPanelStyle>(), LoadResString(nbSStatusBarTextPanel));
  styles->Register(ClassOf<TnbStatusBarContainerPanelStyle>(), LoadResString(nbSStatusBarContainerPanel));
  styles->Register(ClassOf<TnbStatusBarKeyboardStatePanelStyle>(), LoadResString(nbSStatusBarKeyboardStatePanel));
  styles->Register(ClassOf<TnbStatusBarStateIndicatorPanelStyle>(),
                   LoadResString(nbSStatusBarStateIndicatorPanel));
  // Registering the control class lets form data create containers by class name.
  RegisterClasses({ClassOf<TnbStatusBarContainerControl>()});
}

void Shutdown() {
  TvlRegisteredClasses* styles = nbGetRegisteredStatusBarPanelStyles();
  styles->Unregister(ClassOf<TnbStatusBarTextPanelStyle>());
  styles->Unregister(ClassOf<TnbStatusBarContainerPanelStyle>());
  styles->Unregister(ClassOf<TnbStatusBarKeyboardStatePanelStyle>());
  styles->Unregister(ClassOf<TnbStatusBarStateIndicatorPanelStyle>());
}

}  // namespace

// Ties Startup and Shutdown to this unit's start-up and shut-down.
CL_UNIT_STEPS(nbStatusBarPanelStyles, &Startup, &Shutdown);
