// The check box: its properties, the editor control, its action link, the
// caption items, and the module's start-up.
#include "lib/editors/buttons/vlCheckBox.h"

#include "lib/editors/buttons/vlCheckBoxFilter.h"
#include "lib/editors/framework/vlEditConsts.h"
#include "lib/foundation/vlGeometry.h"
#include "lib/foundation/vlVariants.h"
#include "platform/classes/ClassRegistry.h"
#include "platform/classes/Filer.h"
#include "platform/classes/ModuleInit.h"
#include "platform/classes/TypInfoBuild.h"
#include "platform/classes/WeakRef.h"
#include "platform/rtl/Finally.h"
#include "platform/rtl/Strings.h"
#include "platform/vcl/ActnList.h"
#include "platform/vcl/ControlsPublish.h"
#include "platform/vcl/Forms.h"
#include "platform/win/Windows.h"

using namespace win;

// The check-mark mask of vlCheckGlyph.cpp.
void vlCreateCheckMarkMask();
void vlFreeCheckMarkMask();

namespace {

// Shared by the properties' constructor and the published Default, so a GlyphCount equal to this
// value is not written to the stream; the two uses must stay equal.
constexpr Integer kDefaultGlyphCount = 6;
// Applied once in TvlCustomCheckBox::Initialize as the starting width of a new check box.
constexpr Integer kDefaultWidth = 121;

// Registers the properties class with the edit-properties registry under a resource-string
// caption, pairs it with the filter helper, creates the check-mark mask and registers the three
// classes so streams can find them by name.
void Startup() {
  vlGetEditPropertiesRegistry()->Register(ClassOf<TvlCheckBoxProperties>(),
                                          vlGetResourceStringText(svlSEditRepositoryCheckBoxItem));
  vlFilterEditsController()->Register(ClassOf<TvlCheckBoxProperties>(), ClassOf<TvlFilterCheckBoxHelper>());
  vlCreateCheckMarkMask();
  RegisterClasses({ClassOf<TvlCheckBox>(), ClassOf<TvlCheckBoxProperties>(), ClassOf<TvlCheckBoxStyle>()});
}

// Undoes Startup's registrations and frees the mask. Only the edit-properties registry is checked
// for nil first, so shutdown still goes on if that registry is already gone.
void Shutdown() {
  vlFilterEditsController()->Unregister(ClassOf<TvlCheckBoxProperties>(), ClassOf<TvlFilterCheckBoxHelper>());
  vlFreeCheckMarkMask();
  if (TvlRegisteredClasses* registry = vlGetEditPropertiesRegistry())
    registry->Unregister(ClassOf<TvlCheckBoxProperties>());
}

}  // namespace

// Binds Startup and Shutdown to this module's start-up and shut-down steps.
CL_UNIT_STEPS(vlCheckBox, &Startup, &Shutdown);

// --- Caption items ------------------------------------------------------------------------------------------

CL_IMPLEMENT_CLASS_PUBLISHED(TvlCaptionItem, P) {
  P.Property(u"Caption", &TvlCaptionItem::Caption, &TvlCaptionItem::SetCaption);
  // Tag is written to the stream only when IsTagStored returns true.
  P.Property(u"Tag", &TvlCaptionItem::Tag, &TvlCaptionItem::SetTag).Stored(&TvlCaptionItem::IsTagStored);
}

// Copies the caption through SetCaption so a sorted owning collection re-sorts. Tag is copied into
// the field directly and raises no change of its own. A source that is not a caption item goes to
// the inherited Assign.
void TvlCaptionItem::Assign(TPersistent* Source) {
  if (TvlCaptionItem* src = dynamic_cast<TvlCaptionItem*>(Source)) {
    SetCaption(src->Caption());
    FTag = src->Tag();
    return;
  }
  inherited::Assign(Source);
}

// An unchanged caption returns early, with no re-sort and no notification. When the owner is a
// sorted TvlOwnedInterfacedCollection, Sort replaces the Changed(false) call. With no owner, or an
// unsorted one, only Changed(false) runs.
void TvlCaptionItem::SetCaption(const String& Value) {
  if (FCaption == Value) return;
  FCaption = Value;
  TvlOwnedInterfacedCollection* owner = dynamic_cast<TvlOwnedInterfacedCollection*>(Collection());
  if (owner && owner->Sorted())
    owner->Sort();
  else
    Changed(false);
}

CL_IMPLEMENT_CLASS(TvlCaptionItems)

Integer TvlCaptionItems::CompareItemsByIndex(TCollectionItem* Item1, TCollectionItem* Item2) {
  // Orders items by caption, case-insensitively, through AnsiCompareText: negative, zero or
  // positive. The items' indexes play no part.
  return AnsiCompareText(static_cast<TvlCaptionItem*>(Item1)->Caption(),
                         static_cast<TvlCaptionItem*>(Item2)->Caption());
}

// --- Properties ---------------------------------------------------------------------------------------------

CL_IMPLEMENT_CLASS(TvlCustomCheckBoxProperties)
CL_IMPLEMENT_CLASS(TvlCheckBoxStyle)

CL_IMPLEMENT_CLASS_PUBLISHED(TvlCheckBoxProperties, P) {
  // The published name Alignment reads and writes HorzAlignment. It is stored only when
  // IsHorzAlignmentStored agrees.
  P.Property(u"Alignment", &TvlCheckBoxProperties::HorzAlignment, &TvlCheckBoxProperties::SetHorzAlignment)
      .Stored(&TvlCheckBoxProperties::IsHorzAlignmentStored);
  P.Property(u"AllowGrayed", &TvlCheckBoxProperties::AllowGrayed, &TvlCheckBoxProperties::SetAllowGrayed)
      .Default(false);
  P.Property(u"AssignedValues", &TvlCheckBoxProperties::AssignedValues, &TvlCheckBoxProperties::SetAssignedValues);
  // Never written under this name. Old streams that hold a Caption are read through
  // DefineProperties and ReadCaption instead.
  P.Property(u"Caption", &TvlCheckBoxProperties::Caption, &TvlCheckBoxProperties::SetCaption).Stored(false);
  P.Property(u"ClearKey", &TvlCheckBoxProperties::ClearKey, &TvlCheckBoxProperties::SetClearKey).Default(Word(0));
  P.Property(u"DisplayChecked", &TvlCheckBoxProperties::DisplayChecked, &TvlCheckBoxProperties::SetDisplayChecked)
      .Stored(&TvlCheckBoxProperties::IsDisplayCheckedStored);
  P.Property(u"DisplayGrayed", &TvlCheckBoxProperties::DisplayGrayed, &TvlCheckBoxProperties::SetDisplayGrayed)
      .Stored(&TvlCheckBoxProperties::IsDisplayGrayedStored);
  P.Property(u"DisplayUnchecked", &TvlCheckBoxProperties::DisplayUnchecked,
             &TvlCheckBoxProperties::SetDisplayUnchecked)
      .Stored(&TvlCheckBoxProperties::IsDisplayUncheckedStored);
  P.Property(u"FullFocusRect", &TvlCheckBoxProperties::FullFocusRect, &TvlCheckBoxProperties::SetFullFocusRect)
      .Default(false);
  P.Property(u"Glyph", &TvlCheckBoxProperties::Glyph, &TvlCheckBoxProperties::SetGlyph);
  P.Property(u"GlyphCount", &TvlCheckBoxProperties::GlyphCount, &TvlCheckBoxProperties::SetGlyphCount)
      .Default(kDefaultGlyphCount);
  P.Property(u"ImmediatePost", &TvlCheckBoxProperties::ImmediatePost, &TvlCheckBoxProperties::SetImmediatePost)
      .Default(false);
  P.Property(u"MultiLine", &TvlCheckBoxProperties::MultiLine, &TvlCheckBoxProperties::SetMultiLine).Default(false);
  // Matches the nssGrayedChecked set in Create, so the default is never streamed.
  P.Property(u"NullStyle", &TvlCheckBoxProperties::NullStyle, &TvlCheckBoxProperties::SetNullStyle)
      .Default(nssGrayedChecked);
  P.Property(u"ReadOnly", &TvlCheckBoxProperties::ReadOnly, &TvlCheckBoxProperties::SetReadOnly)
      .Stored(&TvlCheckBoxProperties::IsReadOnlyStored);
  P.Property(u"UseAlignmentWhenInplace", &TvlCheckBoxProperties::UseAlignmentWhenInplace,
             &TvlCheckBoxProperties::SetUseAlignmentWhenInplace)
      .Default(false);
  // The three value properties are stored only when they differ from Create's defaults: true, Null
  // and false, as checked by the Is…Stored functions.
  P.Property(u"ValueChecked", &TvlCheckBoxProperties::ValueChecked, &TvlCheckBoxProperties::SetValueChecked)
      .Stored(&TvlCheckBoxProperties::IsValueCheckedStored);
  P.Property(u"ValueGrayed", &TvlCheckBoxProperties::ValueGrayed, &TvlCheckBoxProperties::SetValueGrayed)
      .Stored(&TvlCheckBoxProperties::IsValueGrayedStored);
  P.Property(u"ValueUnchecked", &TvlCheckBoxProperties::ValueUnchecked, &TvlCheckBoxProperties::SetValueUnchecked)
      .Stored(&TvlCheckBoxProperties::IsValueUncheckedStored);
  P.Property(u"OnChange", &TvlCheckBoxProperties::OnChange, &TvlCheckBoxProperties::SetOnChange);
  P.Property(u"OnEditValueChanged", &TvlCheckBoxProperties::OnEditValueChanged,
             &TvlCheckBoxProperties::SetOnEditValueChanged);
  P.Property(u"OnValidate", &TvlCheckBoxProperties::OnValidate, &TvlCheckBoxProperties::SetOnValidate);
}

// Sets the defaults that the Default clauses and the Is…Stored functions compare against. The
// three default values are pairwise distinct, and only the grayed one is Null, which matches
// AcceptsValue allowing Null only for grayed.
void TvlCustomCheckBoxProperties::Create(TPersistent* AOwner) {
  inherited::Create(AOwner);
  FDisplayChecked = vlGetResourceStringText(vlSEditCheckBoxChecked);
  FDisplayGrayed = vlGetResourceStringText(vlSEditCheckBoxGrayed);
  FDisplayUnchecked = vlGetResourceStringText(vlSEditCheckBoxUnchecked);
  FGlyphCount = kDefaultGlyphCount;
  FNullStyle = nssGrayedChecked;
  FValueChecked = Variant(true);
  FValueGrayed = Null();
  FValueUnchecked = Variant(false);
}

// FGlyph may never have been created, because GetGlyph creates it lazily. FreeAndNil handles both
// cases.
void TvlCustomCheckBoxProperties::Destroy() {
  FreeAndNil(FGlyph);
  inherited::Destroy();
}

void TvlCustomCheckBoxProperties::Assign(TPersistent* Source) {
  if (TvlCustomCheckBoxProperties* src = dynamic_cast<TvlCustomCheckBoxProperties*>(Source)) {
    // The Finally guard makes EndUpdate run even when a setter or the inherited Assign throws. The
    // many setter calls below all run inside one update.
    BeginUpdate();
    Finally done([&] { EndUpdate(); });
    inherited::Assign(Source);
    SetAllowGrayed(src->AllowGrayed());
    SetCaption(src->Caption());
    SetDisplayChecked(src->DisplayChecked());
    SetDisplayGrayed(src->DisplayGrayed());
    SetDisplayUnchecked(src->DisplayUnchecked());
    SetFullFocusRect(src->FullFocusRect());
    // GlyphOrNil yields nil when the source has no glyph, so SetGlyph frees ours instead of
    // creating an empty bitmap through GetGlyph.
    SetGlyph(src->GlyphOrNil());
    SetGlyphCount(src->GlyphCount());
    SetMultiLine(src->MultiLine());
    SetNullStyle(src->NullStyle());
    SetUseAlignmentWhenInplace(src->UseAlignmentWhenInplace());
    const Variant& c = src->ValueChecked();
    const Variant& g = src->ValueGrayed();
    const Variant& u = src->ValueUnchecked();
    // Pairwise different as the state mapping compares them.
    if (!vlEditValuesEqual(c, g) && !vlEditValuesEqual(c, u) && !vlEditValuesEqual(g, u) && !VarIsNull(c) &&
        !VarIsNull(u)) {
      // The fields are written directly, not through the setters, because AcceptsValue checks each
      // new value against the other current values. For example, with current values
      // true/Null/false and source values false/Null/true, SetValueChecked(false) would be
      // rejected because false is the current unchecked value.
      FValueChecked = c;
      FValueGrayed = g;
      FValueUnchecked = u;
      Changed();
    }
    return;
  }
  inherited::Assign(Source);
}

TvlCustomEditViewDataClass TvlCustomCheckBoxProperties::EditViewDataClass() const {
  return ClassOf<TvlCustomCheckBoxViewData>();
}
TvlCustomEditClass TvlCustomCheckBoxProperties::GetContainerClass() const { return ClassOf<TvlCheckBox>(); }
TvlCustomEditStyleClass TvlCustomCheckBoxProperties::GetStyleClass() const { return ClassOf<TvlCheckBoxStyle>(); }
TvlCustomEditViewInfoClass TvlCustomCheckBoxProperties::GetViewInfoClass() const {
  return ClassOf<TvlCustomCheckBoxViewInfo>();
}

// Maps an edit value to a state by way of PrepareDisplayValue, which encodes the state as an
// integer Variant.
TvlCheckBoxState TvlCustomCheckBoxProperties::GetState(const Variant& AEditValue) {
  Variant display;
  PrepareDisplayValue(AEditValue, display, false);
  return TvlCheckBoxState(display.AsInteger());
}

// Every state other than checked and unchecked returns the grayed value.
Variant TvlCustomCheckBoxProperties::GetValueOfState(TvlCheckBoxState AState) {
  switch (AState) {
    case cbsChecked: return FValueChecked;
    case cbsUnchecked: return FValueUnchecked;
    default: return FValueGrayed;
  }
}

// Checked is tested before unchecked. Any value that matches neither reads as grayed, even when it
// is not equal to FValueGrayed. For example, with the defaults true/Null/false, an edit value of 5
// reads as grayed.
void TvlCustomCheckBoxProperties::PrepareDisplayValue(const Variant& AEditValue, Variant& DisplayValue, Boolean) {
  if (vlEditValuesEqual(AEditValue, FValueChecked))
    DisplayValue = Variant(Integer(cbsChecked));
  else if (vlEditValuesEqual(AEditValue, FValueUnchecked))
    DisplayValue = Variant(Integer(cbsUnchecked));
  else
    DisplayValue = Variant(Integer(cbsGrayed));
}

// The text depends only on the state, so two different unmatched values show the same grayed text.
String TvlCustomCheckBoxProperties::GetDisplayText(const Variant& AEditValue, Boolean, Boolean) {
  switch (GetState(AEditValue)) {
    case cbsChecked: return FDisplayChecked;
    case cbsUnchecked: return FDisplayUnchecked;
    default: return FDisplayGrayed;
  }
}

// Compares by state, not by value. Two unmatched values therefore compare as equal because both
// read as grayed.
Boolean TvlCustomCheckBoxProperties::CompareDisplayValues(const Variant& AEditValue1, const Variant& AEditValue2) {
  return GetState(AEditValue1) == GetState(AEditValue2);
}

TvlEditSpecialFeatures TvlCustomCheckBoxProperties::GetSpecialFeatures() {
  TvlEditSpecialFeatures r = inherited::GetSpecialFeatures();
  r.Include(esfNoContentPart);
  return r;
}

TvlEditSupportedOperations TvlCustomCheckBoxProperties::GetSupportedOperations() {
  return TvlEditSupportedOperations{esoAlwaysHotTrack, esoEditing,  esoFiltering,  esoHotTrack,
                                    esoShowingCaption, esoSorting, esoTransparency};
}

// Uses strict equality, unlike the state mapping. A value that merely reads as grayed, such as 5
// with the defaults, is not valid.
Boolean TvlCustomCheckBoxProperties::IsEditValueValid(Variant& EditValue, Boolean AEditFocused) {
  return inherited::IsEditValueValid(EditValue, AEditFocused) &&
         (vlVarEqualsStrict(EditValue, FValueChecked) || vlVarEqualsStrict(EditValue, FValueGrayed) ||
          vlVarEqualsStrict(EditValue, FValueUnchecked));
}

// Creates the bitmap on first access, so reading the Glyph property always leaves one allocated.
// The OnChange hook makes edits to the bitmap notify this object's listeners.
TBitmap* TvlCustomCheckBoxProperties::GetGlyph() {
  if (!FGlyph) {
    FGlyph = New<TBitmap>();
    FGlyph->SetOnChange(TNotifyEvent(this, &TvlCustomCheckBoxProperties::GlyphChanged));
  }
  return FGlyph;
}

// Nil frees the glyph and notifies. Any other bitmap is copied into our own, and notification
// relies on the OnChange hook set in GetGlyph.
void TvlCustomCheckBoxProperties::SetGlyph(TBitmap* Value) {
  if (!Value) {
    FreeAndNil(FGlyph);
    Changed();
    return;
  }
  GetGlyph()->Assign(Value);
}

void TvlCustomCheckBoxProperties::GlyphChanged(TObject*) { Changed(); }

Boolean TvlCustomCheckBoxProperties::IsOwnerLoading() {
  TComponent* owner = dynamic_cast<TComponent*>(Owner());
  return owner && owner->ComponentState().Contains(csLoading);
}

// While the owner is loading, every value is accepted, because the three values stream in one at a
// time and may briefly collide. Otherwise, a value strictly equal to any current value is
// rejected, including the one being replaced, so setting the same value again is a silent no-op.
// AReplaced is compared by address, so it must be the field itself.
Boolean TvlCustomCheckBoxProperties::AcceptsValue(const Variant& Value, const Variant& AReplaced,
                                                  Boolean AAllowNull) {
  if (IsOwnerLoading()) return true;
  if (VarIsNull(Value) && !AAllowNull) return false;
  for (const Variant* v : {&FValueChecked, &FValueGrayed, &FValueUnchecked}) {
    if (vlVarEqualsStrict(Value, *v)) return false;
    // The state mapping would read the value as another state's ("False"
    // beside False, 0.0 beside 0): that state could never be shown.
    if (v != &AReplaced && vlEditValuesEqual(Value, *v)) return false;
  }
  return true;
}

void TvlCustomCheckBoxProperties::SetValueChecked(const Variant& Value) {
  // The field itself is passed as AReplaced, so the address test in AcceptsValue skips the loose
  // comparison against the value being replaced.
  if (!AcceptsValue(Value, FValueChecked, false)) return;
  FValueChecked = Value;
  Changed();
}

void TvlCustomCheckBoxProperties::SetValueGrayed(const Variant& Value) {
  // Only the grayed value may be Null, which keeps Null from reading as checked or unchecked.
  if (!AcceptsValue(Value, FValueGrayed, true)) return;
  FValueGrayed = Value;
  Changed();
}

void TvlCustomCheckBoxProperties::SetValueUnchecked(const Variant& Value) {
  if (!AcceptsValue(Value, FValueUnchecked, false)) return;
  FValueUnchecked = Value;
  Changed();
}

void TvlCustomCheckBoxProperties::SetAllowGrayed(Boolean Value) {
  if (FAllowGrayed == Value) return;
  FAllowGrayed = Value;
  Changed();
}

void TvlCustomCheckBoxProperties::SetCaption(const String& Value) {
  if (FCaption == Value) return;
  FCaption = Value;
  Changed();
}

void TvlCustomCheckBoxProperties::SetDisplayChecked(const String& Value) {
  if (FDisplayChecked == Value) return;
  FDisplayChecked = Value;
  Changed();
}

void TvlCustomCheckBoxProperties::SetDisplayGrayed(const String& Value) {
  if (FDisplayGrayed == Value) return;
  FDisplayGrayed = Value;
  Changed();
}

void TvlCustomCheckBoxProperties::SetDisplayUnchecked(const String& Value) {
  if (FDisplayUnchecked == Value) return;
  FDisplayUnchecked = Value;
  Changed();
}

void TvlCustomCheckBoxProperties::SetFullFocusRect(Boolean Value) {
  if (FFullFocusRect == Value) return;
  FFullFocusRect = Value;
  Changed();
}

// A notification is sent only when a glyph is allocated. Without one, the count is stored but not
// announced.
void TvlCustomCheckBoxProperties::SetGlyphCount(Integer Value) {
  if (FGlyphCount == Value) return;
  FGlyphCount = Value;
  if (FGlyph) Changed();
}

void TvlCustomCheckBoxProperties::SetMultiLine(Boolean Value) {
  if (FMultiLine == Value) return;
  FMultiLine = Value;
  Changed();
}

void TvlCustomCheckBoxProperties::SetNullStyle(TvlCheckBoxNullValueShowingStyle Value) {
  if (FNullStyle == Value) return;
  FNullStyle = Value;
  Changed();
}

void TvlCustomCheckBoxProperties::SetUseAlignmentWhenInplace(Boolean Value) {
  if (FUseAlignmentWhenInplace == Value) return;
  FUseAlignmentWhenInplace = Value;
  Changed();
}

// Compares with the current resource text, so a caption equal to that text is not written.
Boolean TvlCustomCheckBoxProperties::IsDisplayCheckedStored() {
  return FDisplayChecked != vlGetResourceStringText(vlSEditCheckBoxChecked);
}
Boolean TvlCustomCheckBoxProperties::IsDisplayGrayedStored() {
  return FDisplayGrayed != vlGetResourceStringText(vlSEditCheckBoxGrayed);
}
Boolean TvlCustomCheckBoxProperties::IsDisplayUncheckedStored() {
  return FDisplayUnchecked != vlGetResourceStringText(vlSEditCheckBoxUnchecked);
}
// Strict comparison, so a value that only compares loosely equal to true, such as the string
// "True" if the edit comparison treats them alike, is still stored.
Boolean TvlCustomCheckBoxProperties::IsValueCheckedStored() { return !vlVarEqualsStrict(FValueChecked, Variant(true)); }
Boolean TvlCustomCheckBoxProperties::IsValueGrayedStored() { return !VarIsNull(FValueGrayed); }
Boolean TvlCustomCheckBoxProperties::IsValueUncheckedStored() {
  return !vlVarEqualsStrict(FValueUnchecked, Variant(false));
}

// Besides setting the caption, this raises FIsCaptionAssigned. The editor's PropertiesChanged
// consumes that flag and copies the caption into the control's text once.
void TvlCustomCheckBoxProperties::ReadCaption(TReader* Reader) {
  SetCaption(Reader->ReadString());
  FIsCaptionAssigned = true;
}

// The empty writer proc and the false HasData flag make this a read-only path: Caption is accepted
// from a stream but never written there.
void TvlCustomCheckBoxProperties::DefineProperties(TFiler* Filer) {
  inherited::DefineProperties(Filer);
  Filer->DefineProperty(u"Caption", TReaderProc(this, &TvlCustomCheckBoxProperties::ReadCaption), TWriterProc(),
                        false);
}

// --- The editor ---------------------------------------------------------------------------------------------

CL_IMPLEMENT_CLASS(TvlCustomCheckBox)

CL_IMPLEMENT_CLASS_PUBLISHED(TvlCheckBox, P) {
  PublishControlProperties(P, {u"Action", u"Align", u"Anchors"});
  P.Property(u"AutoSize", &TvlCheckBox::AutoSize, &TvlCheckBox::SetAutoSize).Default(true);
  PublishControlProperties(P, {u"Caption"});
  // Not streamed. The persisted state goes through the State property.
  P.Property(u"Checked", &TvlCheckBox::Checked, &TvlCheckBox::SetChecked).Stored(false);
  PublishControlProperties(P, {u"Constraints", u"DragCursor", u"DragKind", u"DragMode", u"Enabled",
                               u"ParentBackground", u"ParentColor", u"ParentFont", u"ParentShowHint",
                               u"PopupMenu"});
  P.Property(u"Properties", &TvlCheckBox::Properties, &TvlCheckBox::SetProperties);
  PublishControlProperties(P, {u"ShowHint"});
  // Stored only when IsStateStored finds no action, or an action whose Checked disagrees with the
  // box.
  P.Property(u"State", &TvlCheckBox::State, &TvlCheckBox::SetState)
      .Default(cbsUnchecked)
      .Stored(&TvlCheckBox::IsStateStored);
  P.Property(u"Style", &TvlCheckBox::Style, &TvlCheckBox::SetStyle);
  P.Property(u"StyleDisabled", &TvlCheckBox::StyleDisabled, &TvlCheckBox::SetStyleDisabled);
  P.Property(u"StyleFocused", &TvlCheckBox::StyleFocused, &TvlCheckBox::SetStyleFocused);
  P.Property(u"StyleHot", &TvlCheckBox::StyleHot, &TvlCheckBox::SetStyleHot);
  PublishControlProperties(P, {u"TabOrder", u"TabStop"});
  P.Property(u"Transparent", &TvlCheckBox::Transparent, &TvlCheckBox::SetTransparent).Default(false);
  PublishControlProperties(P, {u"Visible", u"OnClick", u"OnContextPopup", u"OnDragDrop", u"OnDragOver"});
  P.Property(u"OnEditing", &TvlCheckBox::OnEditing, &TvlCheckBox::SetOnEditing);
  PublishControlProperties(P, {u"OnEndDock", u"OnEndDrag", u"OnEnter", u"OnExit", u"OnKeyDown", u"OnKeyPress",
                               u"OnKeyUp", u"OnMouseDown", u"OnMouseEnter", u"OnMouseLeave", u"OnMouseMove",
                               u"OnMouseUp", u"OnStartDock", u"OnStartDrag"});
}

// Removing csDoubleClicks makes a quick second click arrive as an ordinary click, and so as
// another toggle. The edit value and view state are set directly, so no Click or change event
// fires at creation.
void TvlCustomCheckBox::Initialize() {
  inherited::Initialize();
  TControlStyle style = ControlStyle();
  style.Exclude(csDoubleClicks);
  SetControlStyle(style);
  SetWidth(kDefaultWidth);
  FEditValue = ActiveProperties()->ValueUnchecked();
  ViewInfo()->State = cbsUnchecked;
}

TvlCheckBoxState TvlCustomCheckBox::CurrentState() { return ActiveProperties()->GetState(FEditValue); }

TvlCheckBoxState TvlCustomCheckBox::State() { return CurrentState(); }

// During loading, the state is held for Loaded, because the three values may not have streamed in
// yet. Setting the current state again does nothing. Otherwise, the state's value becomes the edit
// value.
void TvlCustomCheckBox::SetState(TvlCheckBoxState Value) {
  if (IsLoading()) {
    FLoadingState = Value;
    FIsLoadingStateAssigned = true;
    return;
  }
  if (Value == CurrentState()) return;
  SetInternalEditValue(ActiveProperties()->GetValueOfState(Value));
}

// For example, if an action is checked and the box is checked, nothing is stored, because the
// action restores the state through ActionChange.
Boolean TvlCustomCheckBox::IsStateStored() {
  TCustomAction* action = dynamic_cast<TCustomAction*>(Action());
  return !action || action->Checked() != (CurrentState() == cbsChecked);
}

// Goes through SetState, so clearing while loading records a pending unchecked state.
void TvlCustomCheckBox::Clear() { SetState(cbsUnchecked); }

// An ordinal display value within cbsUnchecked..cbsGrayed becomes that state's value. Anything
// else, including non-ordinal values, yields an empty Variant, not Null.
void TvlCustomCheckBox::PrepareEditValue(const Variant& ADisplayValue, Variant& EditValue, Boolean) {
  if (VarIsOrdinal(ADisplayValue)) {
    const Int64 state = ADisplayValue.AsInt64();
    if (state >= cbsUnchecked && state <= cbsGrayed) {
      EditValue = ActiveProperties()->GetValueOfState(TvlCheckBoxState(state));
      return;
    }
  }
  EditValue = Variant();
}

// Cycles the state: unchecked becomes grayed when AllowGrayed is set, otherwise checked; checked
// becomes unchecked; grayed becomes checked. With AllowGrayed the order is therefore unchecked,
// grayed, checked, unchecked.
void TvlCustomCheckBox::Toggle() {
  TvlCustomCheckBoxProperties* props = ActiveProperties();
  TDispatchHold hold(this);
  LockChangeEvents(true);
  SetKeyboardAction(true);
  {
    // An OnClick handler may free the check box.
    Finally unlock([&] {
      // Skips the unlock when handlers have freed the control, since touching its state would then
      // be invalid.
      if (IsDestroying()) return;
      SetKeyboardAction(false);
      LockChangeEvents(false);
    });
    switch (CurrentState()) {
      case cbsUnchecked: SetState(props->AllowGrayed() ? cbsGrayed : cbsChecked); break;
      case cbsChecked: SetState(cbsUnchecked); break;
      default: SetState(cbsChecked); break;
    }
  }
  if (IsDestroying()) return;
  // After a toggle, the value is posted only when ImmediatePost is set, posting is allowed and
  // validation passes.
  if (ActiveProperties()->ImmediatePost() && CanPostEditValue() && ValidateEdit(false)) PostEditValue();
}

// The previous state comes from the view info, not from the old value, so Click and the change
// event fire only when the displayed state changes. IsDestroying is checked after each handler
// call because either one may free the control.
void TvlCustomCheckBox::InternalSetEditValue(const Variant& AValue, Boolean AValidate) {
  TDispatchHold hold(this);
  const TvlCheckBoxState previous = ViewInfo()->State;
  inherited::InternalSetEditValue(AValue, AValidate);
  if (IsDestroying()) return;
  const TvlCheckBoxState now = CurrentState();
  if (now != previous) {
    ViewInfo()->State = now;
    Click();
    if (IsDestroying()) return;
    RaiseChange();
    if (IsDestroying()) return;
  }
  ShortRefreshContainer(false);
}

// Brings the drawn state back in line with the current edit value. No events fire here.
void TvlCustomCheckBox::SynchronizeDisplayValue() { ViewInfo()->State = CurrentState(); }

// A change to the three values can make the unchanged FEditValue read as another state. That case
// repaints the mark and, unless change events are locked, fires Click and then the change event,
// just as a value change does.
void TvlCustomCheckBox::PropertiesChanged(TObject* Sender) {
  TvlCustomCheckBoxProperties* props = ActiveProperties();
  if (props->IsCaptionAssigned()) {
    props->ClearCaptionAssigned();
    SetText(props->Caption());
  }
  TDispatchHold hold(this);
  const TvlCheckBoxState now = CurrentState();
  if (ViewInfo()->State != now) {
    ViewInfo()->State = now;
    InvalidateCheckRect();
    if (!AreChangeEventsLocked()) {
      Click();
      if (IsDestroying()) return;
      RaiseChange();
      if (IsDestroying()) return;
    }
  }
  inherited::PropertiesChanged(Sender);
}

// Repaints only the check mark's rectangle, without erasing the background. Nothing happens before
// a window handle exists.
void TvlCustomCheckBox::InvalidateCheckRect() {
  if (!HandleAllocated()) return;
  const RECT r = ViewInfo()->CheckBoxRect;
  ::win::InvalidateRect(WindowHandle(), &r, false);
}

// Clicks and change events are locked for the whole load, and FIsLoaded tells ActionChange that
// loading is still finishing. The Finally guard releases both locks even when the inherited Loaded
// throws.
void TvlCustomCheckBox::Loaded() {
  LockChangeEvents(true);
  LockClick(true);
  FIsLoaded = true;
  Finally unlock([&] {
    FIsLoaded = false;
    LockClick(false);
    LockChangeEvents(false);
  });
  inherited::Loaded();
  // When neither a streamed State nor a data-storage binding applies, the control still falls back
  // to the unchecked value.
  if (FIsLoadingStateAssigned || !DataBinding()->IDefaultValuesProvider()->IsDataStorage()) {
    // The value of the state, also when the value made at creation already
    // reads as that state under the streamed values (False under "E"/"H"
    // reads grayed, yet it is not the grayed value).
    const Variant value = ActiveProperties()->GetValueOfState(FIsLoadingStateAssigned ? FLoadingState : cbsUnchecked);
    // Strict comparison, so a value that only reads as the right state is still replaced.
    if (!vlVarEqualsStrict(FEditValue, value)) SetInternalEditValue(value);
  }
  // Clears the pending state so a later ActionChange no longer defers to it.
  FIsLoadingStateAssigned = false;
}

// True only with a binding whose default-values provider is a data storage. The same test decides
// in Loaded whether the unchecked fallback applies.
Boolean TvlCustomCheckBox::ClickWhileLoading() {
  return DataBinding() && DataBinding()->IDefaultValuesProvider()->IsDataStorage();
}

TvlEditStateColorKind TvlCustomCheckBox::GetEditStateColorKind() { return Enabled() ? esckNormal : esckDisabled; }

Boolean TvlCustomCheckBox::IsTransparentBackground() {
  // A native-styled, non-inplace control that takes its parent's background, and is not itself
  // Transparent, reports a transparent background so the parent shows through.
  if (FStyles && !IsInplace() && UsesNativeStyle() && ParentBackground() && !Transparent()) return true;
  return inherited::IsTransparentBackground();
}

void TvlCustomCheckBox::ClipToShadowRegion(TvlCanvas* ACanvas) {
  if (!IsInplace()) inherited::ClipToShadowRegion(ACanvas);
}

void TvlCustomCheckBox::GetShadowRect(TRect& R) {
  if (FStyles && !IsInplace() && UsesNativeStyle() && Style()->TransparentBorder()) {
    // For example, a 121 by 21 control gets a shadow rectangle of {2, 2, 119, 19}.
    R = vlInflateRectBy(TRect{0, 0, Width(), Height()}, -2, -2);
    return;
  }
  inherited::GetShadowRect(R);
}

void TvlCustomCheckBox::ColorChanged() {
  inherited::ColorChanged();
  // With a parent background, the parent's colour shows through, so a colour change needs a full
  // repaint.
  if (FStyles && UsesNativeStyle() && ParentBackground()) Invalidate();
}

// The last state is recorded before the inherited call, so the transition is judged on the states
// as they stood on entry.
void TvlCustomCheckBox::ProcessStateTransitions() {
  TvlCustomCheckBoxViewInfo* vi = ViewInfo();
  const TvlEditCheckState last = vi->CheckBoxLastState, now = vi->CheckBoxState;
  vi->CheckBoxLastState = now;
  TDispatchHold hold(this);
  inherited::ProcessStateTransitions();
  if (IsDestroying()) return;
  // Released over the control.
  if (last == ecsPressed && now == ecsHot) Toggle();
}

// --- Keyboard and messages ----------------------------------------------------------------------------------

void TvlCustomCheckBox::KeyDown(Word& Key, TShiftState Shift) {
  inherited::KeyDown(Key, Shift);
  // Space presses the mark only from the normal or hot state. The key is then zeroed so nothing
  // else acts on it.
  if (IsDestroying() || Key != VK_SPACE) return;
  const TvlEditCheckState state = ViewInfo()->CheckBoxState;
  if (state == ecsNormal || state == ecsHot) {
    // Setting FIsCheckPressed lets DoExit end the press if focus leaves before the key is
    // released.
    FIsCheckPressed = true;
    ViewInfo()->CheckBoxState = ecsPressed;
    ShortRefreshContainer(false);
    Key = 0;
  }
}

void TvlCustomCheckBox::KeyUp(Word& Key, TShiftState Shift) {
  inherited::KeyUp(Key, Shift);
  // Acts only when a press is under way, so a Space key-up without a matching key-down does
  // nothing.
  if (IsDestroying() || Key != VK_SPACE || ViewInfo()->CheckBoxState != ecsPressed) return;
  // Handled here: a handler of the toggle may free the check box.
  Key = 0;
  FIsCheckPressed = false;
  // Both states are reset before Toggle, so a later ProcessStateTransitions cannot see a
  // pressed-to-hot change and toggle a second time.
  ViewInfo()->CheckBoxState = ecsNormal;
  ViewInfo()->CheckBoxLastState = ecsNormal;
  InvalidateCheckRect();
  Toggle();
  if (IsDestroying()) return;
  ShortRefreshContainer(false);
}

void TvlCustomCheckBox::KeyPress(Char& Key) {
  inherited::KeyPress(Key);
  // Only in-place editors toggle on the Space character. Other controls toggle through KeyDown and
  // KeyUp. The comparison relies on states from ecsPressed onward meaning the mark is held.
  if (IsDestroying() || Key != u' ' || !IsInplace() || ViewInfo()->CheckBoxState >= ecsPressed) return;
  Key = 0;
  Toggle();
}

void TvlCustomCheckBox::EndCheckPress() {
  // Ended without a toggle: a later mouse refresh over the mark must not
  // take the press for a release.
  FIsCheckPressed = false;
  ViewInfo()->CheckBoxState = ecsNormal;
  ViewInfo()->CheckBoxLastState = ecsNormal;
  InvalidateCheckRect();
}

// Focus lost in the middle of a Space press ends the press without a toggle.
void TvlCustomCheckBox::DoExit() {
  if (FIsCheckPressed) EndCheckPress();
  inherited::DoExit();
}

void TvlCustomCheckBox::EnabledChanged() {
  // Disabled while Space or the mouse holds the mark.
  if (!Enabled()) EndCheckPress();
  inherited::EnabledChanged();
}

// Clearing csClicked keeps the inherited handling from firing a second click after the toggle.
void TvlCustomCheckBox::WMLButtonUp(TMessage& Message) {
  // The press-and-release is the check box's own: the platform's click would repeat it.
  TControlState state = ControlState();
  state.Exclude(csClicked);
  SetControlState(state);
  inherited::Dispatch(Message);
}

void TvlCustomCheckBox::CMDialogChar(TMessage& Message) {
  TWMKey key(Message);
  // When the caption's accelerator matches, the toggle happens only if focus actually arrived and
  // the control still exists. A Result of 1 marks the message as handled.
  if (IsAccel(key.CharCode(), Caption()) && CanFocus()) {
    SetFocus();
    if (!IsDestroying() && Focused()) Toggle();
    Message.Result = 1;
    return;
  }
  inherited::Dispatch(Message);
}

void TvlCustomCheckBox::CMTextChanged(TMessage& Message) {
  inherited::Dispatch(Message);
  // The caption is copied into the view info before the layout refresh, so the new text is
  // measured and drawn.
  ViewInfo()->Text = Caption();
  ShortRefreshContainer(false);
  Invalidate();
}

void TvlCustomCheckBox::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
    case WM_LBUTTONUP: WMLButtonUp(Message); break;
    case CM_DIALOGCHAR: CMDialogChar(Message); break;
    case CM_TEXTCHANGED: CMTextChanged(Message); break;
    default: inherited::Dispatch(Message);
  }
}

// --- Actions ------------------------------------------------------------------------------------------------

TControlActionLinkClass TvlCustomCheckBox::GetActionLinkClass() { return ClassOf<TvlCheckBoxActionLink>(); }

void TvlCustomCheckBox::ActionChange(TObject* Sender, Boolean CheckDefaults) {
  inherited::ActionChange(Sender, CheckDefaults);
  TCustomAction* action = dynamic_cast<TCustomAction*>(Sender);
  if (!action) return;
  // When CheckDefaults is set, the action's Checked is adopted only while the box is still
  // unchecked. A State streamed in during loading wins over the action. Clicks and change events
  // are locked, so syncing from the action fires no handlers.
  if ((!CheckDefaults || CurrentState() == cbsUnchecked) &&
      (!(IsLoading() || FIsLoaded) || !FIsLoadingStateAssigned)) {
    LockClick(true);
    LockChangeEvents(true);
    Finally unlock([&] {
      LockChangeEvents(false);
      LockClick(false);
    });
    SetState(action->Checked() ? cbsChecked : cbsUnchecked);
  }
}

CL_IMPLEMENT_CLASS(TvlCheckBoxActionLink)

Boolean TvlCheckBoxActionLink::IsCheckedLinked() {
  TvlCustomCheckBox* box = dynamic_cast<TvlCustomCheckBox*>(FClient);
  TCustomAction* action = dynamic_cast<TCustomAction*>(Action());
  // A grayed box is never treated as linked, and neither is one whose checked state differs from
  // the action's Checked.
  return inherited::IsCheckedLinked() && box && action && box->CurrentState() != cbsGrayed &&
         (box->CurrentState() == cbsChecked) == action->Checked();
}

void TvlCheckBoxActionLink::SetChecked(Boolean Value) {
  TvlCustomCheckBox* box = dynamic_cast<TvlCustomCheckBox*>(FClient);
  // Applies only while the link holds, and sets the state with clicks and change events locked, so
  // the action's change fires no handlers on the box.
  if (!box || !IsCheckedLinked()) return;
  box->LockClick(true);
  box->LockChangeEvents(true);
  Finally unlock([&] {
    box->LockChangeEvents(false);
    box->LockClick(false);
  });
  box->SetState(Value ? cbsChecked : cbsUnchecked);
}
