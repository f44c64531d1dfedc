// The group box: its panel style, the control (caption font and text,
// client area, non-client caption, accelerators) and the unit's start-up.
#include "lib/editors/buttons/vlGroupBox.h"

#include "lib/foundation/vlControlBasics.h"
#include "lib/foundation/vlGeometry.h"
#include "lib/lookandfeel/nbThemeManager.h"
#include "platform/classes/ClassRegistry.h"
#include "platform/classes/ModuleInit.h"
#include "platform/classes/TypInfoBuild.h"
#include "platform/classes/WeakRef.h"
#include "platform/rtl/Finally.h"
#include "platform/rtl/Strings.h"
#include "platform/vcl/ControlsPublish.h"
#include "platform/vcl/Forms.h"
#include "platform/win/GdiText.h"
#include "platform/win/Windows.h"

using namespace win;

namespace {

constexpr Integer kDefaultWidth = 185, kDefaultHeight = 105;
constexpr Integer kMinCaptionIndent = 2;
// Values are GDI escapements in tenths of a degree: 900 turns text 90 degrees so it reads bottom
// to top, for left captions, and 2700 turns it 270 degrees so it reads top to bottom, for right
// captions.
constexpr Integer kEscapementBottomToTop = 900, kEscapementTopToBottom = 2700;

// This stays zero until Startup registers the message. PostNonClientUpdate and WndProc both test
// it for non-zero, so nothing is posted or matched before registration.
UINT GUpdateNonClientAreaMessage = 0;
// Only the first Startup call registers the window message, while RegisterClasses runs on every
// call. Shutdown never decrements the count.
Integer GStartupCount = 0;

void Startup() {
  if (GStartupCount++ == 0)
    GUpdateNonClientAreaMessage = RegisterWindowMessage(u"WM_NBUPDATENONCLIENTAREA");
  RegisterClasses({ClassOf<TvlGroupBox>()});
}

void Shutdown() {}

}  // namespace

CL_UNIT_STEPS(vlGroupBox, &Startup, &Shutdown);

UINT vlGroupBoxUpdateNonClientAreaMessage() { return GUpdateNonClientAreaMessage; }

// Each family of three alignments maps to the side it names. Any other value, such as
// alCenterCenter, yields vlgpCenter, which the shadow and non-client switches below leave
// unadjusted.
TvlGroupBoxCaptionPosition vlGetCaptionPosition(TvlCaptionAlignment AAlignment) {
  switch (AAlignment) {
    case alTopLeft:
    case alTopCenter:
    case alTopRight: return vlgpTop;
    case alBottomLeft:
    case alBottomCenter:
    case alBottomRight: return vlgpBottom;
    case alLeftTop:
    case alLeftCenter:
    case alLeftBottom: return vlgpLeft;
    case alRightTop:
    case alRightCenter:
    case alRightBottom: return vlgpRight;
    default: return vlgpCenter;
  }
}

// --- Panel style ------------------------------------------------------------------------------------

CL_IMPLEMENT_CLASS_PUBLISHED(TvlPanelStyle, P) {
  // CaptionIndent and OfficeBackgroundKind declare the same defaults that Create assigns, so a
  // fresh style matches its published defaults.
  P.Property(u"Active", &TvlPanelStyle::Active, &TvlPanelStyle::SetActive).Default(false);
  P.Property(u"BorderWidth", &TvlPanelStyle::BorderWidth, &TvlPanelStyle::SetBorderWidth).Default(0);
  P.Property(u"CaptionIndent", &TvlPanelStyle::CaptionIndent, &TvlPanelStyle::SetCaptionIndent)
      .Default(kMinCaptionIndent);
  P.Property(u"OfficeBackgroundKind", &TvlPanelStyle::OfficeBackgroundKind, &TvlPanelStyle::SetOfficeBackgroundKind)
      .Default(pobkOffice11Color);
  P.Property(u"WordWrap", &TvlPanelStyle::WordWrap, &TvlPanelStyle::SetWordWrap).Default(false);
}

// FEdit is the owning group box, and every setter calls its LayoutChanged. The owner frees this
// style in its own Destroy.
void TvlPanelStyle::Create(TvlCustomGroupBox* AOwner) {
  inherited::Create();
  FEdit = AOwner;
  FCaptionIndent = kMinCaptionIndent;
  FOfficeBackgroundKind = pobkOffice11Color;
}

// Values are copied through the setters, so the owner is re-laid out as needed. Active is copied
// first, which lets the later setters see the new Active state and relayout when it is on. A
// source of any other class goes to the inherited Assign.
void TvlPanelStyle::Assign(TPersistent* Source) {
  if (TvlPanelStyle* src = dynamic_cast<TvlPanelStyle*>(Source)) {
    SetActive(src->Active());
    SetBorderWidth(src->BorderWidth());
    SetCaptionIndent(src->CaptionIndent());
    SetOfficeBackgroundKind(src->OfficeBackgroundKind());
    SetWordWrap(src->WordWrap());
    return;
  }
  inherited::Assign(Source);
}

// Toggling Active always relayouts. The other setters relayout only while FActive is set.
void TvlPanelStyle::SetActive(Boolean Value) {
  if (FActive == Value) return;
  FActive = Value;
  FEdit->LayoutChanged();
}

void TvlPanelStyle::SetBorderWidth(Integer Value) {
  if (FBorderWidth == Value) return;
  FBorderWidth = Value;
  if (FActive) FEdit->LayoutChanged();
}

void TvlPanelStyle::SetCaptionIndent(Integer Value) {
  // The indent is clamped from below before the equality test, so SetCaptionIndent(0) stores 2,
  // and a second call with 0 returns early.
  Value = std::max(kMinCaptionIndent, Value);
  if (FCaptionIndent == Value) return;
  FCaptionIndent = Value;
  if (FActive) FEdit->LayoutChanged();
}

void TvlPanelStyle::SetOfficeBackgroundKind(TvlPanelOffice11BackgroundKind Value) {
  if (FOfficeBackgroundKind == Value) return;
  FOfficeBackgroundKind = Value;
  // The background kind only triggers a relayout when the panel is active and the owner's look and
  // feel kind is lfOffice11.
  if (FActive && FEdit->Style()->LookAndFeel()->Kind() == lfOffice11) FEdit->LayoutChanged();
}

void TvlPanelStyle::SetWordWrap(Boolean Value) {
  if (FWordWrap == Value) return;
  FWordWrap = Value;
  if (FActive) FEdit->LayoutChanged();
}

// --- The control ------------------------------------------------------------------------------------

CL_IMPLEMENT_CLASS(TvlCustomGroupBox)

CL_IMPLEMENT_CLASS_PUBLISHED(TvlGroupBox, P) {
  PublishControlProperties(P, {u"Align"});
  P.Property(u"Alignment", &TvlGroupBox::Alignment, &TvlGroupBox::SetAlignment).Default(alTopLeft);
  PublishControlProperties(P, {u"Anchors", u"BiDiMode", u"Caption"});
  // CaptionBkColor is published but marked not stored, so it is never written when the form is
  // streamed.
  P.Property(u"CaptionBkColor", &TvlGroupBox::CaptionBkColor, &TvlGroupBox::SetCaptionBkColor).Stored(false);
  PublishControlProperties(P, {u"Constraints", u"Ctl3D", u"DockSite", u"DragCursor", u"DragKind", u"DragMode",
                               u"Enabled"});
  P.Property(u"LookAndFeel", &TvlGroupBox::StyleLookAndFeel, &TvlGroupBox::SetStyleLookAndFeel);
  P.Property(u"PanelStyle", &TvlGroupBox::PanelStyle, &TvlGroupBox::SetPanelStyle);
  PublishControlProperties(P, {u"ParentBackground", u"ParentBiDiMode", u"ParentColor", u"ParentCtl3D",
                               u"ParentFont", u"ParentShowHint", u"PopupMenu"});
  P.Property(u"RedrawOnResize", &TvlGroupBox::RedrawOnResize, &TvlGroupBox::SetRedrawOnResize).Default(true);
  PublishControlProperties(P, {u"ShowHint"});
  P.Property(u"Style", &TvlGroupBox::Style, &TvlGroupBox::SetStyle);
  P.Property(u"StyleDisabled", &TvlGroupBox::StyleDisabled, &TvlGroupBox::SetStyleDisabled);
  P.Property(u"StyleFocused", &TvlGroupBox::StyleFocused, &TvlGroupBox::SetStyleFocused);
  P.Property(u"StyleHot", &TvlGroupBox::StyleHot, &TvlGroupBox::SetStyleHot);
  PublishControlProperties(P, {u"TabOrder", u"TabStop"});
  P.Property(u"Transparent", &TvlGroupBox::Transparent, &TvlGroupBox::SetTransparent).Default(false);
  PublishControlProperties(P, {u"Visible", u"OnClick", u"OnContextPopup"});
  P.Property(u"OnCustomDraw", &TvlGroupBox::OnCustomDraw, &TvlGroupBox::SetOnCustomDraw);
  P.Property(u"OnCustomDrawCaption", &TvlGroupBox::OnCustomDrawCaption, &TvlGroupBox::SetOnCustomDrawCaption);
  P.Property(u"OnCustomDrawContentBackground", &TvlGroupBox::OnCustomDrawContentBackground,
             &TvlGroupBox::SetOnCustomDrawContentBackground);
  PublishControlProperties(P, {u"OnDblClick", u"OnDockDrop", u"OnDockOver", u"OnDragDrop", u"OnDragOver",
                               u"OnEndDock", u"OnEndDrag", u"OnEnter", u"OnExit", u"OnGetSiteInfo"});
  P.Property(u"OnMeasureCaptionHeight", &TvlGroupBox::OnMeasureCaptionHeight,
             &TvlGroupBox::SetOnMeasureCaptionHeight);
  PublishControlProperties(P, {u"OnMouseDown", u"OnMouseMove", u"OnMouseUp", u"OnStartDock", u"OnStartDrag",
                               u"OnUnDock"});
}

void TvlCustomGroupBox::Create(TComponent* AOwner) {
  inherited::Create(AOwner);
  // This matches the published default of true for RedrawOnResize.
  FRedrawOnResize = true;
}

void TvlCustomGroupBox::Initialize() {
  inherited::Initialize();
  TControlStyle style = ControlStyle();
  style.Include(csAcceptsControls);
  style.Include(csCaptureMouse);
  style.Include(csClickEvents);
  SetControlStyle(style);
  // The size is set to the default 185 by 105 while the current Left and Top are kept.
  SetBounds(Left(), Top(), kDefaultWidth, kDefaultHeight);
  // The font must exist before UpdateCaptionFont runs, because that method returns early when
  // FCaptionFont is null.
  FCaptionFont = New<TFont>();
  UpdateCaptionFont();
  SetTabStop(false);
  FPanelStyle = CreatePanelStyle();
}

void TvlCustomGroupBox::Destroy() {
  FreeAndNil(FCaptionFont);
  FreeAndNil(FPanelStyle);
  inherited::Destroy();
}

TvlPanelStyle* TvlCustomGroupBox::CreatePanelStyle() { return New<TvlPanelStyle>(this); }

void TvlCustomGroupBox::SetAlignment(TvlCaptionAlignment Value) {
  if (FAlignment == Value) return;
  FAlignment = Value;
  LayoutChanged();
}

void TvlCustomGroupBox::SetPanelStyle(TvlPanelStyle* Value) {
  // The style's values are copied into the box's own instance. The caller keeps ownership of
  // Value.
  FPanelStyle->Assign(Value);
  LayoutChanged();
}

Boolean TvlCustomGroupBox::IsVerticalCaption() const {
  // A panel never has a vertical caption. Otherwise only left or right caption positions count as
  // vertical.
  if (IsPanel()) return false;
  const TvlGroupBoxCaptionPosition pos = vlGetCaptionPosition(FAlignment);
  return pos == vlgpLeft || pos == vlgpRight;
}

Boolean TvlCustomGroupBox::HasNonClientArea() {
  // Messages arrive before the styles exist (early in construction).
  return FStyles && !IsPanel() && CanUseNonClientArea() && Style()->LookAndFeel()->SkinPainter() && !Text().empty() &&
         FAlignment != alCenterCenter;
}

void TvlCustomGroupBox::UpdateCaptionFont() {
  if (!FCaptionFont) return;
  // The caption font starts as a copy of the visible font. Horizontal captions stop here and use
  // it unrotated.
  FCaptionFont->Assign(GetVisibleFont());
  if (!IsVerticalCaption()) return;
  TEXTMETRICW metrics{};
  {
    // A screen DC is used to read the font's metrics. The old object is reselected, and the DC is
    // released by the Finally guard.
    HDC dc = GetDC(nullptr);
    Finally release([&] { ReleaseDC(nullptr, dc); });
    HGDIOBJ old = SelectObject(dc, FCaptionFont->Handle());
    GetTextMetrics(dc, &metrics);
    SelectObject(dc, old);
  }
  // A raster font cannot be rotated.
  if (!(metrics.tmPitchAndFamily & TMPF_TRUETYPE)) FCaptionFont->SetName(u"Arial");
  // A left caption gets 900 and a right caption gets 2700.
  const Integer escapement =
      vlGetCaptionPosition(FAlignment) == vlgpLeft ? kEscapementBottomToTop : kEscapementTopToBottom;
  LOGFONTW lf{};
  GetObject(FCaptionFont->Handle(), sizeof(lf), &lf);
  // If the escapement already matches, the method returns without creating another font handle.
  if (lf.lfEscapement == escapement) return;
  lf.lfEscapement = escapement;
  lf.lfOrientation = escapement;
  // OUT_TT_ONLY_PRECIS tells the GDI font mapper to choose only TrueType fonts.
  lf.lfOutPrecision = OUT_TT_ONLY_PRECIS;
  FCaptionFont->SetHandle(CreateFontIndirect(&lf));
}

void TvlCustomGroupBox::UpdateVisibleCaption() {
  // Vertical captions are stored with accelerator characters stripped. A non-client update is
  // posted only when the resulting string actually changes.
  const String caption = IsVerticalCaption() ? vlStripAccelChars(Text(), true) : Text();
  if (caption == FVisibleCaption) return;
  FVisibleCaption = caption;
  PostNonClientUpdate();
}

void TvlCustomGroupBox::PostNonClientUpdate() {
  // The update is posted rather than run directly, and it is skipped if no handle exists yet.
  // CreateHandle posts it again once a handle exists, and WndProc turns the message into
  // UpdateNonClientArea.
  if (HandleAllocated() && CanUseNonClientArea() && GUpdateNonClientAreaMessage)
    PostMessage(WindowHandle(), GUpdateNonClientAreaMessage, 0, 0);
}

void TvlCustomGroupBox::LayoutChanged() {
  // The font is refreshed before the visible caption, because the caption depends on
  // IsVerticalCaption. After the container refresh, a non-client update is posted even if
  // UpdateVisibleCaption already posted one, and Realign recomputes children within the new client
  // rectangle.
  UpdateCaptionFont();
  UpdateVisibleCaption();
  ShortRefreshContainer(false);
  PostNonClientUpdate();
  Realign();
}

Boolean TvlCustomGroupBox::DoCustomDrawCaption(TvlCanvas* ACanvas, const TRect& ABounds,
                                               TvlCustomLookAndFeelPainterClass APainter) {
  // The handler sets done to true to replace the default caption drawing. With no handler
  // assigned, the result is false.
  Boolean done = false;
  if (Assigned(FOnCustomDrawCaption)) FOnCustomDrawCaption(this, ACanvas->Canvas(), ABounds, APainter, done);
  return done;
}

Boolean TvlCustomGroupBox::DoCustomDrawContentBackground(TvlCanvas* ACanvas, const TRect& ABounds,
                                                         TvlCustomLookAndFeelPainterClass APainter) {
  Boolean done = false;
  if (Assigned(FOnCustomDrawContentBackground))
    FOnCustomDrawContentBackground(this, ACanvas->Canvas(), ABounds, APainter, done);
  return done;
}

void TvlCustomGroupBox::AdjustClientRect(TRect& Rect) {
  // During destruction, Rect is left exactly as the caller passed it.
  if (IsDestroying()) return;
  // Temporary view data sized to the whole control supplies the client extent. The Finally guard
  // frees it on every exit.
  TvlCustomEditViewData* data = MakeViewData();
  Finally freeData([&] { Free(data); });
  data->Bounds = TRect{0, 0, Width(), Height()};
  const TRect extent = data->GetClientExtent(Canvas(), ViewInfo());
  Rect = vlDeflateRectByBorders(TRect{0, 0, Width(), Height()}, extent);
  // For a panel, the client rectangle also shrinks by BorderWidth on each side, so a BorderWidth
  // of 3 takes 3 pixels off the left, top, right and bottom.
  if (IsPanel()) Rect = vlInflateRectBy(Rect, -FPanelStyle->BorderWidth(), -FPanelStyle->BorderWidth());
}

Boolean TvlCustomGroupBox::IsShadowVisible() {
  if (!inherited::IsShadowVisible()) return false;
  const TvlGroupBoxCaptionPosition pos = vlGetCaptionPosition(FAlignment);
  // A group box only shows a shadow with a top or left caption. Panels are not restricted this
  // way, but native and skinned painting suppress the shadow in all cases.
  if (!IsPanel() && pos != vlgpTop && pos != vlgpLeft) return false;
  return !UsesNativeStyle() && !Style()->LookAndFeel()->SkinPainter();
}

void TvlCustomGroupBox::GetShadowRect(TRect& R) {
  if (IsPanel())
    R = ViewInfo()->PanelRect();
  else
    inherited::GetShadowRect(R);
  // The shadow is stretched to the control's edge on the caption side, so it also runs beside the
  // caption.
  switch (vlGetCaptionPosition(FAlignment)) {
    case vlgpTop: R.Top = 0; break;
    case vlgpBottom: R.Bottom = Height(); break;
    case vlgpLeft: R.Left = 0; break;
    case vlgpRight: R.Right = Width(); break;
    default: break;
  }
}

void TvlCustomGroupBox::GetShadowRectOffsets(TRect& R) {
  inherited::GetShadowRectOffsets(R);
  TRect shadow;
  GetShadowRect(shadow);
  const TRect frame = ViewInfo()->FrameRect();
  switch (vlGetCaptionPosition(FAlignment)) {
    // The offset is the gap from the shadow's edge to the frame's edge. For example, frame.Top of
    // 8 with shadow.Top of 0 gives R.Top of 8.
    case vlgpTop: R.Top = frame.Top - shadow.Top; break;
    case vlgpLeft: R.Left = frame.Left - shadow.Left; break;
    default: break;
  }
}

Boolean TvlCustomGroupBox::AlwaysTransparent() {
  // Asked by the window's last messages too, after the styles are gone.
  return FStyles && UsesNativeStyle() && ParentBackground() && !IsInplace() && !Transparent();
}

Boolean TvlCustomGroupBox::NeedsFullRepaint() {
  // A full repaint on resize needs RedrawOnResize together with native or skinned painting.
  return FStyles && FRedrawOnResize && (UsesNativeStyle() || Style()->LookAndFeel()->SkinPainter());
}

void TvlCustomGroupBox::CreateHandle() {
  inherited::CreateHandle();
  // A new handle has no computed caption band yet, so an update is queued for it.
  PostNonClientUpdate();
}

void TvlCustomGroupBox::Paint() {
  Boolean done = false;
  // If the OnCustomDraw handler sets done, the inherited painting is skipped entirely.
  if (Assigned(FOnCustomDraw)) FOnCustomDraw(this, done);
  if (!done) inherited::Paint();
}

void TvlCustomGroupBox::LookAndFeelChanged(TvlLookAndFeel* Sender, TvlLookAndFeelValues AChangedValues) {
  inherited::LookAndFeelChanged(Sender, AChangedValues);
  PostNonClientUpdate();
  Invalidate();
}

void TvlCustomGroupBox::StyleChanged(TObject* Sender) {
  UpdateCaptionFont();
  inherited::StyleChanged(Sender);
}

TvlContainerStyle* TvlCustomGroupBox::GetStyleForState(const TvlContainerState& AState) {
  // Only the disabled state selects its own style here. Every other state falls back to Style.
  return AState.Contains(csDisabled) ? StyleDisabled() : Style();
}

TvlContainerStyleValues TvlCustomGroupBox::GetUnpublishedStyleValues() {
  TvlContainerStyleValues r = inherited::GetUnpublishedStyleValues();
  // svHotTrack is added to the unpublished style values, on top of whatever the inherited method
  // returns.
  r.Include(Byte(TvlContainerStyle::svHotTrack));
  return r;
}

void TvlCustomGroupBox::FontChanged() {
  inherited::FontChanged();
  // A font change can alter the caption's size, so the children are realigned.
  Realign();
}

void TvlCustomGroupBox::TextChanged() {
  inherited::TextChanged();
  UpdateVisibleCaption();
  ShortRefreshContainer(false);
}

void TvlCustomGroupBox::Resize() {
  inherited::Resize();
  // A caption drawn in the frame is not part of the client area, so the frame is invalidated
  // explicitly.
  if (HasNonClientArea() && HandleAllocated())
    RedrawWindow(WindowHandle(), nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE);
}

void TvlCustomGroupBox::WndProc(TMessage& Message) {
  // HasNonClientArea reads the text, itself a message: asked only for these two.
  if (Message.Msg == WM_NCCALCSIZE && HasNonClientArea()) {
    WMNCCalcSize(Message);
    return;
  }
  if (Message.Msg == WM_NCPAINT && HasNonClientArea()) {
    WMNCPaint(Message);
    return;
  }
  // The registered message is consumed here and never reaches the inherited WndProc.
  if (GUpdateNonClientAreaMessage && Message.Msg == GUpdateNonClientAreaMessage) {
    if (CanUseNonClientArea()) UpdateNonClientArea();
    return;
  }
  inherited::WndProc(Message);
}

void TvlCustomGroupBox::WMNCCalcSize(TMessage& Message) {
  const TRect band = ViewInfo()->NonClientBand;
  // The LParam rectangle proposed by Windows is shrunk by the caption band before the inherited
  // handler finishes the calculation.
  RECT* r = reinterpret_cast<RECT*>(Message.LParam);
  if (r) *r = vlDeflateRectByBorders(*r, band);
  inherited::WndProc(Message);
}

void TvlCustomGroupBox::WMNCPaint(TMessage& Message) {
  TvlGroupBoxViewInfo* vi = ViewInfo();
  const TRect band = vi->NonClientBand;
  HDC dc = GetWindowDC(WindowHandle());
  {
    Finally release([&] { ReleaseDC(WindowHandle(), dc); });
    TvlPaintCanvas* canvas = vlGetPaintCanvas();
    canvas->BeginPaint(dc);
    Finally endPaint([&] { canvas->EndPaint(); });
    // A window origin of minus the band's left and top maps client coordinates into window
    // coordinates, so CaptionRect can be used unchanged.
    canvas->SetWindowOrg(TPoint{-band.Left, -band.Top});
    TRect clip = vi->CaptionRect;
    switch (vlGetCaptionPosition(FAlignment)) {
      // Clipping keeps drawing inside the band on the caption side. For example, a top caption
      // with band.Top of 18 is clipped to its first 18 pixels.
      case vlgpTop: clip.Bottom = clip.Top + band.Top; break;
      case vlgpBottom: clip.Top = clip.Bottom - band.Bottom; break;
      case vlgpLeft: clip.Right = clip.Left + band.Left; break;
      case vlgpRight: clip.Left = clip.Right - band.Right; break;
      default: break;
    }
    canvas->IntersectClipRect(clip);
    vi->DrawCaption(canvas);
  }
  // The inherited handler then paints the rest of the frame.
  inherited::WndProc(Message);
}

void TvlCustomGroupBox::UpdateNonClientArea() {
  // SWP_FRAMECHANGED makes Windows send WM_NCCALCSIZE again without moving, resizing or reordering
  // the window.
  SetWindowPos(WindowHandle(), nullptr, 0, 0, 0, 0,
               SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
  RedrawWindow(WindowHandle(), nullptr, nullptr, RDW_FRAME | RDW_ALLCHILDREN | RDW_ERASE | RDW_INVALIDATE);
  // The client rectangle may have changed, so the children are realigned.
  Realign();
}

void TvlCustomGroupBox::Dispatch(TMessage& Message) {
  if (Message.Msg == CM_DIALOGCHAR) {
    CMDialogChar(Message);
    return;
  }
  inherited::Dispatch(Message);
}

void TvlCustomGroupBox::CMDialogChar(TMessage& Message) {
  TWMKey key(Message);
  // A caption accelerator moves focus to the first child control, but only if the box can take
  // focus.
  if (IsAccel(key.CharCode(), Text()) && CanFocus()) {
    FIsAccelCharHandling = true;
    {
      Finally reset([&] {
        // FIsAccelCharHandling stays true only while SelectFirst runs. It is not reset if
        // SelectFirst led to the box being destroyed.
        if (!IsDestroying()) FIsAccelCharHandling = false;
      });
      SelectFirst();
    }
    // A result of 1 marks the character as handled. Any other character goes to the inherited
    // Dispatch.
    Message.Result = 1;
    return;
  }
  inherited::Dispatch(Message);
}
