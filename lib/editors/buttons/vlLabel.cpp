// The label's properties, its line options, the editor and the module's start-up.
#include "lib/editors/buttons/vlLabel.h"

#include "lib/editors/framework/vlExtEditConsts.h"
#include "platform/classes/ClassRegistry.h"
#include "platform/classes/ModuleInit.h"
#include "platform/classes/TypInfoBuild.h"
#include "platform/classes/WeakRef.h"
#include "platform/rtl/Finally.h"
#include "platform/rtl/Strings.h"
#include "platform/vcl/ControlsPublish.h"
#include "platform/vcl/Forms.h"
#include "lib/lookandfeel/vlWindowUtils.h"
#include "platform/win/Windows.h"

using namespace win;

namespace {

// Implements a label editor whose edit value and Caption are kept in step. The line options and
// the glyph report each real change to the properties through SubObjectChanged, which calls
// Changed. The editor routes CM_TEXTCHANGED and CM_DIALOGCHAR through Dispatch, uses FLockCaption
// to stop the caption and the edit value from rewriting each other, and refreshes its view info
// after each change. Startup registers the properties class under a resource-string name along
// with the three classes, and Shutdown unregisters only the properties class. New editors start at
// 121 by 21.
constexpr Integer kDefaultWidth = 121, kDefaultHeight = 21;

void Startup() {
  // Adds the properties class to the edit-properties registry, named by the repository label item
  // resource string.
  vlGetEditPropertiesRegistry()->Register(ClassOf<TvlLabelProperties>(),
                                          vlGetResourceStringText(svlSEditRepositoryLabelItem));
  RegisterClasses({ClassOf<TvlLabel>(), ClassOf<TvlLabelProperties>(), ClassOf<TvlLabelEditStyle>()});
}

void Shutdown() {
  // A null registry is skipped, so Shutdown then does nothing.
  if (TvlRegisteredClasses* registry = vlGetEditPropertiesRegistry())
    registry->Unregister(ClassOf<TvlLabelProperties>());
}

}  // namespace

// Hooks Startup and Shutdown into this unit's steps.
CL_UNIT_STEPS(vlLabel, &Startup, &Shutdown);

// --- Line options ---------------------------------------------------------------------------------------

CL_IMPLEMENT_CLASS_PUBLISHED(TvlLabelLineOptions, P) {
  // These defaults match what Create sets (centred, default colours, hidden), so options left at
  // these values are not written when streamed.
  P.Property(u"Alignment", &TvlLabelLineOptions::Alignment, &TvlLabelLineOptions::SetAlignment).Default(vlllaCenter);
  P.Property(u"InnerColor", &TvlLabelLineOptions::InnerColor, &TvlLabelLineOptions::SetInnerColor)
      .Type(TypeInfoTColor())
      .Default(clDefault);
  P.Property(u"OuterColor", &TvlLabelLineOptions::OuterColor, &TvlLabelLineOptions::SetOuterColor)
      .Type(TypeInfoTColor())
      .Default(clDefault);
  P.Property(u"Visible", &TvlLabelLineOptions::Visible, &TvlLabelLineOptions::SetVisible).Default(false);
}

// FVisible keeps its false initializer, which matches its published default.
void TvlLabelLineOptions::Create() {
  FAlignment = vlllaCenter;
  FInnerColor = clDefault;
  FOuterColor = clDefault;
}

// Copies all four fields directly, bypassing the setters, then raises one change notification even
// if nothing differed. Any other source falls back to the inherited Assign.
void TvlLabelLineOptions::Assign(TPersistent* Source) {
  if (TvlLabelLineOptions* src = dynamic_cast<TvlLabelLineOptions*>(Source)) {
    FAlignment = src->FAlignment;
    FInnerColor = src->FInnerColor;
    FOuterColor = src->FOuterColor;
    FVisible = src->FVisible;
    DoChanged();
    return;
  }
  inherited::Assign(Source);
}

// Each setter ignores an unchanged value, so OnChanged fires only on a real change.
void TvlLabelLineOptions::SetAlignment(TvlLabelLineAlignment Value) {
  if (FAlignment == Value) return;
  FAlignment = Value;
  DoChanged();
}

void TvlLabelLineOptions::SetInnerColor(TColor Value) {
  if (FInnerColor == Value) return;
  FInnerColor = Value;
  DoChanged();
}

void TvlLabelLineOptions::SetOuterColor(TColor Value) {
  if (FOuterColor == Value) return;
  FOuterColor = Value;
  DoChanged();
}

void TvlLabelLineOptions::SetVisible(Boolean Value) {
  if (FVisible == Value) return;
  FVisible = Value;
  DoChanged();
}

// --- Properties ---------------------------------------------------------------------------------------------

CL_IMPLEMENT_CLASS(TvlCustomLabelProperties)

CL_IMPLEMENT_CLASS_PUBLISHED(TvlLabelProperties, P) {
  // Alignment has no published default; IsAlignmentStored decides whether it is written.
  P.Property(u"Alignment", &TvlLabelProperties::Alignment, &TvlLabelProperties::SetAlignment)
      .Stored(&TvlLabelProperties::IsAlignmentStored);
  // These defaults mirror Create in TvlCustomLabelProperties: normal effect and style,
  // right-bottom orientation, PenWidth 1, clGrayText shadow and ShowAccelChar on. Angle, Depth and
  // WordWrap rely on their zero initializers.
  P.Property(u"Angle", &TvlLabelProperties::Angle, &TvlLabelProperties::SetAngle).Default(0);
  P.Property(u"Depth", &TvlLabelProperties::Depth, &TvlLabelProperties::SetDepth).Default(Word(0));
  // Glyph and LineOptions are object properties; reading Glyph creates the bitmap if it does not
  // exist yet.
  P.Property(u"Glyph", &TvlLabelProperties::Glyph, &TvlLabelProperties::SetGlyph);
  P.Property(u"LabelEffect", &TvlLabelProperties::LabelEffect, &TvlLabelProperties::SetLabelEffect)
      .Default(vlleNormal);
  P.Property(u"LabelStyle", &TvlLabelProperties::LabelStyle, &TvlLabelProperties::SetLabelStyle)
      .Default(vllsNormal);
  P.Property(u"LineOptions", &TvlLabelProperties::LineOptions, &TvlLabelProperties::SetLineOptions);
  P.Property(u"Orientation", &TvlLabelProperties::Orientation, &TvlLabelProperties::SetOrientation)
      .Default(vloRightBottom);
  P.Property(u"PenWidth", &TvlLabelProperties::PenWidth, &TvlLabelProperties::SetPenWidth).Default(1);
  P.Property(u"ShadowedColor", &TvlLabelProperties::ShadowedColor, &TvlLabelProperties::SetShadowedColor)
      .Type(TypeInfoTColor())
      .Default(clGrayText);
  P.Property(u"ShowAccelChar", &TvlLabelProperties::ShowAccelChar, &TvlLabelProperties::SetShowAccelChar)
      .Default(true);
  // ShowEndEllipsis and Transparent are never written to form files.
  P.Property(u"ShowEndEllipsis", &TvlLabelProperties::ShowEndEllipsis, &TvlLabelProperties::SetShowEndEllipsis)
      .Stored(false);
  P.Property(u"Transparent", &TvlLabelProperties::Transparent, &TvlLabelProperties::SetTransparent).Stored(false);
  P.Property(u"WordWrap", &TvlLabelProperties::WordWrap, &TvlLabelProperties::SetWordWrap).Default(false);
}

// Line options are created here and report through SubObjectChanged, so a change inside them
// raises Changed on these properties. The glyph is not created here and stays null until Glyph is
// called.
void TvlCustomLabelProperties::Create(TPersistent* AOwner) {
  inherited::Create(AOwner);
  FLineOptions = New<TvlLabelLineOptions>();
  FLineOptions->SetOnChanged(TNotifyEvent(this, &TvlCustomLabelProperties::SubObjectChanged));
  FLabelEffect = vlleNormal;
  FLabelStyle = vllsNormal;
  FOrientation = vloRightBottom;
  FPenWidth = 1;
  FShadowedColor = clGrayText;
  FShowAccelChar = true;
}

// FreeAndNil leaves both pointers null; FGlyph is already null if no glyph was ever read or set.
void TvlCustomLabelProperties::Destroy() {
  FreeAndNil(FGlyph);
  FreeAndNil(FLineOptions);
  inherited::Destroy();
}

// The copy runs between BeginUpdate and EndUpdate, so the setters' Changed calls happen inside one
// update. The Finally makes EndUpdate run even if a step throws.
void TvlCustomLabelProperties::Assign(TPersistent* Source) {
  if (TvlCustomLabelProperties* src = dynamic_cast<TvlCustomLabelProperties*>(Source)) {
    BeginUpdate();
    Finally done([&] { EndUpdate(); });
    inherited::Assign(Source);
    SetAngle(src->Angle());
    SetDepth(src->Depth());
    // GlyphOrNil avoids creating the source's bitmap just to read it; a null source glyph frees
    // this one through SetGlyph.
    SetGlyph(src->GlyphOrNil());
    SetLabelEffect(src->LabelEffect());
    SetLabelStyle(src->LabelStyle());
    // Line options are copied with Assign, which calls DoChanged once and so reaches
    // SubObjectChanged.
    FLineOptions->Assign(src->LineOptions());
    SetOrientation(src->Orientation());
    SetPenWidth(src->PenWidth());
    SetShadowedColor(src->ShadowedColor());
    SetShowAccelChar(src->ShowAccelChar());
    // This setter does not call Changed, so a difference in ShowEndEllipsis alone raises no
    // notification.
    SetShowEndEllipsis(src->ShowEndEllipsis());
    SetWordWrap(src->WordWrap());
    return;
  }
  inherited::Assign(Source);
}

// These four methods name the classes the edit framework builds for a label: the view data,
// container editor, style and view info.
TvlCustomEditViewDataClass TvlCustomLabelProperties::EditViewDataClass() const {
  return ClassOf<TvlCustomLabelViewData>();
}
TvlCustomEditClass TvlCustomLabelProperties::GetContainerClass() const { return ClassOf<TvlLabel>(); }
TvlCustomEditStyleClass TvlCustomLabelProperties::GetStyleClass() const { return ClassOf<TvlLabelEditStyle>(); }
TvlCustomEditViewInfoClass TvlCustomLabelProperties::GetViewInfoClass() const {
  return ClassOf<TvlCustomLabelViewInfo>();
}

// Both display paths ignore their flags and show the edit value as VarToStr converts it.
String TvlCustomLabelProperties::GetDisplayText(const Variant& AEditValue, Boolean, Boolean) {
  return VarToStr(AEditValue);
}

void TvlCustomLabelProperties::PrepareDisplayValue(const Variant& AEditValue, Variant& DisplayValue, Boolean) {
  DisplayValue = Variant(VarToStr(AEditValue));
}

// Returns a fixed set: auto height, filtering, caption showing, sorting and transparency.
TvlEditSupportedOperations TvlCustomLabelProperties::GetSupportedOperations() {
  return TvlEditSupportedOperations{esoAutoHeight, esoFiltering, esoShowingCaption, esoSorting, esoTransparency};
}

// With the normal effect the result is (0,0) whatever Depth is. Left and right grow only the
// width, top and bottom only the height, and the diagonals both. For example, Depth 5 gives (5,5)
// with vloLeftTop and (0,5) with vloTop.
TSize TvlCustomLabelProperties::GetDepthDeltaSize() {
  if (FLabelEffect == vlleNormal) return TSize{};
  switch (FOrientation) {
    case vloLeft: case vloRight: return TSize{FDepth, 0};
    case vloTop: case vloBottom: return TSize{0, FDepth};
    default: return TSize{FDepth, FDepth};
  }
}

// Creates the bitmap on first call and hooks its OnChange to SubObjectChanged, so later changes to
// it raise Changed. Creating it raises no notification itself.
TBitmap* TvlCustomLabelProperties::Glyph() {
  if (!FGlyph) {
    FGlyph = New<TBitmap>();
    FGlyph->SetOnChange(TNotifyEvent(this, &TvlCustomLabelProperties::SubObjectChanged));
  }
  return FGlyph;
}

// A null Value frees the glyph and raises Changed only if a glyph existed. A non-null one is
// copied into this bitmap, which Glyph creates with its OnChange hook if needed.
void TvlCustomLabelProperties::SetGlyph(TBitmap* Value) {
  if (!Value) {
    if (!FGlyph) return;
    FreeAndNil(FGlyph);
    Changed();
    return;
  }
  Glyph()->Assign(Value);
}

// Generates a setter that ignores an unchanged value and otherwise stores it and calls Changed.
#define VL_LABEL_SETTER(Name, Type, Field) \
  void TvlCustomLabelProperties::Set##Name(Type Value) { \
    if (Field == Value) return;                          \
    Field = Value;                                       \
    Changed();                                           \
  }
VL_LABEL_SETTER(Angle, Integer, FAngle)
VL_LABEL_SETTER(Depth, Word, FDepth)
VL_LABEL_SETTER(LabelEffect, TvlLabelEffect, FLabelEffect)
VL_LABEL_SETTER(LabelStyle, TvlLabelStyle, FLabelStyle)
VL_LABEL_SETTER(Orientation, TvlLabelOrientation, FOrientation)
VL_LABEL_SETTER(PenWidth, Integer, FPenWidth)
VL_LABEL_SETTER(ShadowedColor, TColor, FShadowedColor)
VL_LABEL_SETTER(ShowAccelChar, Boolean, FShowAccelChar)
VL_LABEL_SETTER(WordWrap, Boolean, FWordWrap)
#undef VL_LABEL_SETTER

// --- Style ----------------------------------------------------------------------------------------------

CL_IMPLEMENT_CLASS(TvlLabelEditStyle)

TvlContainerBorderStyle TvlLabelEditStyle::GetDefaultBorderStyle() {
  // Only the base style, the one whose BaseStyle is itself, defaults to no border; other styles
  // take the inherited default.
  return BaseStyle() == this ? cbsNone : inherited::GetDefaultBorderStyle();
}

// --- The editor -------------------------------------------------------------------------------------------

CL_IMPLEMENT_CLASS(TvlCustomLabel)

CL_IMPLEMENT_CLASS_PUBLISHED(TvlLabel, P) {
  PublishControlProperties(P, {u"Align", u"Anchors"});
  P.Property(u"AutoSize", &TvlLabel::AutoSize, &TvlLabel::SetAutoSize).Default(true);
  PublishControlProperties(P, {u"Caption", u"Constraints", u"DragCursor", u"DragKind", u"DragMode", u"Enabled"});
  // Published through GetFocusControl because the name FocusControl is overloaded by the using
  // declaration in the class.
  P.Property(u"FocusControl", &TvlLabel::GetFocusControl, &TvlLabel::SetFocusControl);
  PublishControlProperties(P, {u"ParentColor", u"ParentFont", u"ParentShowHint", u"PopupMenu"});
  P.Property(u"Properties", &TvlLabel::Properties, &TvlLabel::SetProperties);
  PublishControlProperties(P, {u"ShowHint"});
  P.Property(u"Style", &TvlLabel::Style, &TvlLabel::SetStyle);
  P.Property(u"StyleDisabled", &TvlLabel::StyleDisabled, &TvlLabel::SetStyleDisabled);
  P.Property(u"StyleFocused", &TvlLabel::StyleFocused, &TvlLabel::SetStyleFocused);
  P.Property(u"StyleHot", &TvlLabel::StyleHot, &TvlLabel::SetStyleHot);
  // Read from older form files, never written.
  P.Property(u"TabOrder", &TvlLabel::TabOrder, &TvlLabel::SetTabOrder).Stored(false);
  P.Property(u"Transparent", &TvlLabel::Transparent, &TvlLabel::SetTransparent).Default(false);
  PublishControlProperties(P, {u"Visible", u"OnClick", u"OnContextPopup", u"OnDblClick", u"OnDragDrop",
                               u"OnDragOver", u"OnEndDock", u"OnEndDrag", u"OnEnter", u"OnExit", u"OnKeyDown",
                               u"OnKeyPress", u"OnKeyUp", u"OnMouseDown", u"OnMouseEnter", u"OnMouseLeave",
                               u"OnMouseMove", u"OnMouseUp", u"OnStartDock", u"OnStartDrag"});
}

// Drops csCaptureMouse so a press on the label does not capture the mouse, then applies the 121 by
// 21 default size while keeping the position.
void TvlCustomLabel::Initialize() {
  inherited::Initialize();
  TControlStyle style = ControlStyle();
  style.Exclude(csCaptureMouse);
  SetControlStyle(style);
  SetBounds(Left(), Top(), kDefaultWidth, kDefaultHeight);
}

void TvlCustomLabel::Destroy() {
  // Clearing FocusControl first removes the free notification registered on the target.
  SetFocusControl(nullptr);
  inherited::Destroy();
}

void TvlCustomLabel::Loaded() {
  // After streaming, creates the window handle if there is none and vlCanAllocateHandle allows it,
  // before the inherited Loaded runs.
  if (!HandleAllocated() && vlCanAllocateHandle(this)) HandleNeeded();
  inherited::Loaded();
}

// Rejects itself as target and ignores a repeat. Moves the free notification from the old target
// to the new one, so Notification can clear the pointer when the target is destroyed.
void TvlCustomLabel::SetFocusControl(TWinControl* Value) {
  if (Value == this || FFocusControl == Value) return;
  if (FFocusControl) FFocusControl->RemoveFreeNotification(this);
  FFocusControl = Value;
  if (FFocusControl) FFocusControl->FreeNotification(this);
}

void TvlCustomLabel::Notification(TComponent* AComponent, TOperation Operation) {
  inherited::Notification(AComponent, Operation);
  // Clearing the pointer on removal keeps CMDialogChar from reaching a freed control.
  if (Operation == opRemove && AComponent == FFocusControl) FFocusControl = nullptr;
}

void TvlCustomLabel::InternalSetEditValue(const Variant& AValue, Boolean AValidate) {
  TDispatchHold hold(this);
  inherited::InternalSetEditValue(AValue, AValidate);
  // Stops once destruction has begun, before touching the caption or view.
  if (IsDestroying()) return;
  // Writes the value into the caption unless CMTextChanged set FLockCaption; otherwise caption and
  // value would keep rewriting each other.
  if (!FLockCaption) SetText(VarToStr(FEditValue));
  ShowCaption();
}

// The display text is the caption, not a formatted edit value.
void TvlCustomLabel::SynchronizeDisplayValue() { ViewInfo()->Text = Caption(); }

// Takes the text from the caption and marks the off-screen bitmap dirty so it is redrawn. Then it
// updates the container and inner bounds and requests a repaint.
void TvlCustomLabel::ShowCaption() {
  ViewInfo()->Text = Caption();
  ViewInfo()->FIsDrawBitmapDirty = true;
  ShortRefreshContainer(false);
  UpdateInnerControlBounds();
  Invalidate();
}

// The inherited handler runs first; then the new caption is pushed into the edit value with
// FLockCaption set. The Finally clears the lock even if an exception is thrown.
void TvlCustomLabel::CMTextChanged(TMessage& Message) {
  inherited::Dispatch(Message);
  FLockCaption = true;
  Finally unlock([&] { FLockCaption = false; });
  SetInternalEditValue(Variant(Caption()));
  if (!IsDestroying()) ShowCaption();
}

// Moves focus and returns Result 1 only when a target exists, the label is enabled, ShowAccelChar
// is on, the key matches the caption's accelerator and the target can take focus. Otherwise Result
// 0 lets the key pass on.
void TvlCustomLabel::CMDialogChar(TMessage& Message) {
  TWMKey key(Message);
  if (FFocusControl && Enabled() && ActiveProperties()->ShowAccelChar() && IsAccel(key.CharCode(), Caption()) &&
      FFocusControl->CanFocus()) {
    FFocusControl->SetFocus();
    Message.Result = 1;
    return;
  }
  Message.Result = 0;
}

// Only these two messages are intercepted; every other message goes to the inherited Dispatch.
void TvlCustomLabel::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
    case CM_DIALOGCHAR: CMDialogChar(Message); break;
    case CM_TEXTCHANGED: CMTextChanged(Message); break;
    default: inherited::Dispatch(Message);
  }
}

void TvlCustomLabel::PropertiesChanged(TObject* Sender) {
  // A visible line and auto size exclude each other. Auto size is switched off through the
  // inherited writer so that this class's WriteAutoSize, which would hide the line, is bypassed.
  if (ActiveProperties()->LineOptions()->Visible() && AutoSize()) inherited::WriteAutoSize(false);
  ViewInfo()->FIsDrawBitmapDirty = true;
  inherited::PropertiesChanged(Sender);
}

void TvlCustomLabel::WriteAutoSize(Boolean Value) {
  // Switching auto size from off to on hides the line first.
  if (Value && !AutoSize()) ActiveProperties()->LineOptions()->SetVisible(false);
  inherited::WriteAutoSize(Value);
}

// Auto size stays within the width only when WordWrap is on.
Boolean TvlCustomLabel::AutoSizeWithinWidth() { return ActiveProperties()->WordWrap(); }

// The horizontal anchor is used unless the text is left-justified; the vertical one unless it is
// top-justified.
Boolean TvlCustomLabel::UsesAnchorX() { return ActiveProperties()->Alignment()->Horz() != taLeftJustify; }
Boolean TvlCustomLabel::UsesAnchorY() { return ActiveProperties()->Alignment()->Vert() != taTopJustify; }

// Only unrotated text has a baseline: angles 0, 360 and -360 give remainder 0, while 90 or 45 do
// not.
Boolean TvlCustomLabel::HasTextBaseLine() { return ActiveProperties()->Angle() % 360 == 0; }
