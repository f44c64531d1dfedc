/*
 * Registers the button edit and its properties with the editor repository and the class registry.
 * It also defines the properties that give a new editor a single default ellipsis button. The
 * published list repeats the mask edit's properties and adds the buttons, their view style, the
 * click key and the button-click event. When an editor is read from a stream, ReadState first
 * empties the buttons of both its stored and active properties, so only the streamed buttons
 * remain. Startup registers once however often it runs, and no shutdown step undoes it.
 */
#include "lib/editors/masks/vlButtonEdit.h"

#include "lib/editors/framework/vlEditConsts.h"
#include "lib/editors/framework/vlEditStyles.h"
#include "platform/classes/ClassRegistry.h"
#include "platform/classes/ModuleInit.h"
#include "platform/classes/TypInfoBuild.h"

// --- Properties -----------------------------------------------------------------------------------------

CL_IMPLEMENT_CLASS(TvlCustomButtonEditProperties)

void TvlCustomButtonEditProperties::Create(TPersistent* AOwner) {
  // The inherited Create runs first, so the Buttons collection exists before the ellipsis button
  // is added to it.
  inherited::Create(AOwner);
  TvlEditButton* button = Buttons()->Add();
  button->SetKind(bkEllipsis);
  button->SetDefault(true);
}

// These properties, used without an editor of their own, name TvlButtonEdit as the editor class to
// create for them.
TvlCustomEditClass TvlCustomButtonEditProperties::GetContainerClass() const { return ClassOf<TvlButtonEdit>(); }

// MaskKind stays listed before EditMask, as in the mask edit's list, so a stream sets the kind
// before the mask.
CL_IMPLEMENT_CLASS_PUBLISHED(TvlButtonEditProperties, P) {
  using T = TvlButtonEditProperties;
  P.Property(u"Alignment", &T::Alignment, &T::SetAlignment).Stored(&T::IsAlignmentStored);
  P.Property(u"AlwaysShowBlanksAndLiterals", &T::AlwaysShowBlanksAndLiterals, &T::SetAlwaysShowBlanksAndLiterals)
      .Default(false);
  P.Property(u"AssignedValues", &T::AssignedValues, &T::SetAssignedValues);
  P.Property(u"AutoSelect", &T::AutoSelect, &T::SetAutoSelect).Default(true);
  P.Property(u"BeepOnError", &T::BeepOnError, &T::SetBeepOnError).Default(false);
  P.Property(u"Buttons", &T::Buttons, &T::SetButtons);
  P.Property(u"ButtonsViewStyle", &T::ButtonsViewStyle, &T::SetButtonsViewStyle).Default(bvsNormal);
  P.Property(u"CaseInsensitive", &T::CaseInsensitive, &T::SetCaseInsensitive).Default(true);
  P.Property(u"CharCase", &T::CharCase, &T::SetCharCase).Default(ecNormal);
  P.Property(u"ClearKey", &T::ClearKey, &T::SetClearKey).Default(Word(0));
  P.Property(u"ClickKey", &T::ClickKey, &T::SetClickKey).Default(vlEditDefaultClickKey);
  P.Property(u"EchoMode", &T::EchoMode, &T::SetEchoMode).Default(eemNormal);
  P.Property(u"HideSelection", &T::HideSelection, &T::SetHideSelection).Default(true);
  P.Property(u"IgnoreMaskBlank", &T::IgnoreMaskBlank, &T::SetIgnoreMaskBlank).Default(false);
  P.Property(u"ImeMode", &T::ImeMode, &T::SetImeMode).Default(imDontCare);
  P.Property(u"ImeName", &T::ImeName, &T::SetImeName);
  P.Property(u"IncrementalSearch", &T::IncrementalSearch, &T::SetIncrementalSearch).Default(true);
  P.Property(u"LookupItems", &T::LookupItems, &T::SetLookupItems);
  P.Property(u"LookupItemsSorted", &T::LookupItemsSorted, &T::SetLookupItemsSorted).Default(false);
  P.Property(u"MaskKind", &T::MaskKind, &T::SetMaskKind).Default(emkStandard);
  // EditMask is read through OwnEditMask rather than EditMask. EditMask would return the
  // provider's default mask in place of a blank standard mask.
  P.Property(u"EditMask", &T::OwnEditMask, &T::SetEditMask).Stored(&T::IsEditMaskStored);
  P.Property(u"MaxLength", &T::MaxLength, &T::SetMaxLength).Stored(&T::IsMaxLengthStored);
  P.Property(u"MaxValue", &T::MaxValue, &T::SetMaxValue).Stored(&T::IsMaxValueStored);
  P.Property(u"MinValue", &T::MinValue, &T::SetMinValue).Stored(&T::IsMinValueStored);
  P.Property(u"OEMConvert", &T::OEMConvert, &T::SetOEMConvert).Default(false);
  P.Property(u"PasswordChar", &T::PasswordChar, &T::SetPasswordChar).Default(Char(0));
  P.Property(u"ReadOnly", &T::ReadOnly, &T::SetReadOnly).Stored(&T::IsReadOnlyStored);
  P.Property(u"UseLeftAlignmentOnEditing", &T::UseLeftAlignmentOnEditing, &T::SetUseLeftAlignmentOnEditing)
      .Stored(&T::IsUseLeftAlignmentOnEditingStored);
  P.Property(u"ValidateOnEnter", &T::ValidateOnEnter, &T::SetValidateOnEnter).Default(true);
  P.Property(u"OnButtonClick", &T::OnButtonClick, &T::SetOnButtonClick);
  P.Property(u"OnChange", &T::OnChange, &T::SetOnChange);
  P.Property(u"OnEditValueChanged", &T::OnEditValueChanged, &T::SetOnEditValueChanged);
  P.Property(u"OnNewLookupDisplayText", &T::OnNewLookupDisplayText, &T::SetOnNewLookupDisplayText);
  P.Property(u"OnValidate", &T::OnValidate, &T::SetOnValidate);
}

// --- The editor -----------------------------------------------------------------------------------------

CL_IMPLEMENT_CLASS(TvlCustomButtonEdit)

TvlContainerStyleValues TvlCustomButtonEdit::GetUnpublishedStyleValues() {
  // The three button style values are taken out of the inherited unpublished set, so for this
  // editor they count as published.
  TvlContainerStyleValues r = inherited::GetUnpublishedStyleValues();
  r.Exclude(Byte(svButtonStyle));
  r.Exclude(Byte(svButtonTransparency));
  r.Exclude(Byte(svGradientButtons));
  return r;
}

CL_IMPLEMENT_CLASS_PUBLISHED(TvlButtonEdit, P) {
  using T = TvlButtonEdit;
  P.Property(u"AutoSize", &T::AutoSize, &T::SetAutoSize).Default(true);
  P.Property(u"BeepOnEnter", &T::BeepOnEnter, &T::SetBeepOnEnter).Default(true);
  P.Property(u"Properties", &T::Properties, &T::SetProperties);
  P.Property(u"Style", &T::Style, &T::SetStyle);
  P.Property(u"StyleDisabled", &T::StyleDisabled, &T::SetStyleDisabled);
  P.Property(u"StyleFocused", &T::StyleFocused, &T::SetStyleFocused);
  P.Property(u"StyleHot", &T::StyleHot, &T::SetStyleHot);
  P.Property(u"Text", &T::Text, &T::SetTextProp);
}

void TvlButtonEdit::ReadState(TReader* Reader) {
  // The flag makes this clearing happen once per editor, so a later ReadState keeps the buttons
  // already read. Both the stored and the active properties are cleared, since the editor reads
  // its buttons through either.
  if (!FAreButtonsLoaded) {
    Properties()->Buttons()->Clear();
    ActiveProperties()->Buttons()->Clear();
    FAreButtonsLoaded = true;
  }
  inherited::ReadState(Reader);
}

// --- The unit -------------------------------------------------------------------------------------------

namespace {

Integer gStartupCount = 0;

// The button edit has no filter helper.
void Startup() {
  // The counter lets repeated startups share one registration; only the first call registers.
  if (gStartupCount++ > 0) return;
  vlGetEditPropertiesRegistry()->Register(ClassOf<TvlButtonEditProperties>(),
                                          vlGetResourceStringText(svlSEditRepositoryButtonItem));
  RegisterClasses({ClassOf<TvlButtonEdit>(), ClassOf<TvlButtonEditProperties>()});
}

}  // namespace

// Startup is this unit's start step and there is no shutdown step, so the registrations stay for
// the life of the program.
CL_UNIT_STEPS(vlButtonEdit, &Startup, nullptr);
