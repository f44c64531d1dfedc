/*
 * Holds the settings objects that editors read: the button collection and its items, a two-part
 * alignment, a set of "assigned" flags and the base properties class. An unassigned max, min or
 * read-only value, and an unassigned horizontal alignment, fall back to a default values provider.
 * Each setter that changes something calls Changed; BeginUpdate and EndUpdate batch those calls
 * into one OnPropertiesChanged notice. Every properties object adds itself to a process-wide list
 * when that list exists, which is why vlEditPropertiesStartup must run first: a provider being
 * freed walks the list and detaches itself. Measuring builds a temporary view data object for each
 * call and frees it afterwards.
 */
#include "lib/editors/framework/vlEditProperties.h"

#include <algorithm>
#include <optional>
#include <vector>

#include "lib/editors/framework/vlEdit.h"
#include "lib/editors/framework/vlEditConsts.h"
#include "lib/editors/framework/vlEditStyles.h"
#include "lib/editors/framework/vlEditViewInfo.h"
#include "lib/foundation/vlControlBasics.h"
#include "lib/foundation/vlVariants.h"
#include "platform/classes/TypInfoBuild.h"
#include "platform/rtl/Finally.h"
#include "platform/vcl/Graphics.h"

namespace {

// The live properties objects (made at the editors' start-up).
std::vector<TvlCustomEditProperties*>* gPropertiesList = nullptr;
// Created on first use by vlGetEditPropertiesRegistry and freed by vlEditPropertiesShutdown.
TvlRegisteredClasses* gRegistry = nullptr;

// The first component up the owner chain of a persistent object.
TComponent* OwningComponent(TPersistent* APersistent) {
  // The walk stops after 64 steps, so a chain deeper than that yields nullptr, just like a chain
  // with no component in it.
  for (Integer depth = 0; APersistent && depth < 64; ++depth) {
    if (TComponent* c = dynamic_cast<TComponent*>(APersistent)) return c;
    APersistent = vlGetPersistentOwner(APersistent);
  }
  return nullptr;
}

}  // namespace

// The editors' unit makes and frees the process-wide lists (vlEdit.cpp).
void vlEditPropertiesStartup() {
  // Repeated calls keep the existing list. A properties object created before this call is never
  // listed, so ClearUsers cannot reach it.
  if (!gPropertiesList) gPropertiesList = new std::vector<TvlCustomEditProperties*>();
}

void vlEditPropertiesShutdown() {
  // Properties objects that outlive shutdown find the list null and skip unregistering in Destroy.
  FreeAndNil(gRegistry);
  delete gPropertiesList;
  gPropertiesList = nullptr;
}

TvlRegisteredClasses* vlGetEditPropertiesRegistry() {
  if (!gRegistry) {
    // Kept sorted so entries stay ordered as classes are registered.
    gRegistry = New<TvlRegisteredClasses>(false);
    gRegistry->SetSorted(true);
  }
  return gRegistry;
}

Boolean vlGetEditGlobalOption() { return false; }

// --- TvlEditButton ---------------------------------------------------------------------------------------

CL_IMPLEMENT_CLASS_PUBLISHED(TvlEditButton, P) {
  // Each Default matches the value Create sets, so an untouched button writes none of these
  // properties.
  P.Property(u"Caption", &TvlEditButton::Caption, &TvlEditButton::SetCaption);
  P.Property(u"ContentAlignment", &TvlEditButton::ContentAlignment, &TvlEditButton::SetContentAlignment)
      .Default(taCenter);
  P.Property(u"Default", &TvlEditButton::Default, &TvlEditButton::SetDefault).Default(false);
  P.Property(u"Enabled", &TvlEditButton::Enabled, &TvlEditButton::SetEnabled).Default(true);
  // GlyphOrNil is read instead of Glyph, because Glyph would create an empty bitmap just to answer
  // the question.
  P.Property(u"Glyph", &TvlEditButton::Glyph, &TvlEditButton::SetGlyph)
      .Stored([](TvlEditButton* B) { return B->GlyphOrNil() && !B->GlyphOrNil()->Empty(); });
  P.Property(u"Hint", &TvlEditButton::Hint, &TvlEditButton::SetHint);
  P.Property(u"Kind", &TvlEditButton::Kind, &TvlEditButton::SetKind).Default(bkDown);
  P.Property(u"LeftAlignment", &TvlEditButton::LeftAlignment, &TvlEditButton::SetLeftAlignment).Default(false);
  P.Property(u"Stretchable", &TvlEditButton::Stretchable, &TvlEditButton::SetStretchable).Default(true);
  P.Property(u"Tag", &TvlEditButton::Tag, &TvlEditButton::SetTag).Stored(&TvlEditButton::IsTagStored);
  P.Property(u"Visible", &TvlEditButton::Visible, &TvlEditButton::SetVisible).Default(true);
  P.Property(u"Width", &TvlEditButton::Width, &TvlEditButton::SetWidth).Default(0);
}

// The collection update brackets the item's insertion, so the change notice reaches the collection
// only at EndUpdate, after the defaults below are set. The Finally ends the update even if
// creation throws.
void TvlEditButton::Create(TCollection* Collection) {
  if (Collection) Collection->BeginUpdate();
  Finally done([&] {
    if (Collection) Collection->EndUpdate();
  });
  inherited::Create(Collection);
  FContentAlignment = taCenter;
  FEnabled = true;
  FKind = bkDown;
  FStretchable = true;
  FTextColor = clBtnText;
  FVisible = true;
}

void TvlEditButton::Destroy() {
  FreeAndNil(FGlyph);
  inherited::Destroy();
}

TvlEditButtons* TvlEditButton::Buttons() const { return static_cast<TvlEditButtons*>(Collection()); }

void TvlEditButton::Assign(TPersistent* Source) {
  TvlEditButton* src = dynamic_cast<TvlEditButton*>(Source);
  if (!src) {
    inherited::Assign(Source);
    return;
  }
  // All the setter calls below count as one collection update. Each setter skips equal values, so
  // only real differences are reported.
  if (Collection()) Collection()->BeginUpdate();
  Finally done([&] {
    if (Collection()) Collection()->EndUpdate();
  });
  SetCaption(src->Caption());
  // Takes the source's stripped caption as it is, including when SetCaption returned early because
  // both captions were equal.
  FVisibleCaption = src->VisibleCaption();
  SetContentAlignment(src->ContentAlignment());
  SetDefault(src->Default());
  SetEnabled(src->Enabled());
  // A null source glyph frees this button's bitmap. A non-null one is copied into a bitmap created
  // on demand.
  SetGlyph(src->GlyphOrNil());
  SetKind(src->Kind());
  SetLeftAlignment(src->LeftAlignment());
  SetStretchable(src->Stretchable());
  SetTag(src->Tag());
  SetTextColor(src->TextColor());
  SetVisible(src->Visible());
  SetWidth(src->Width());
  SetHint(src->Hint());
}

void TvlEditButton::SetCaption(const String& Value) {
  if (FCaption == Value) return;
  FCaption = Value;
  // The visible caption is derived once, here, from the new caption.
  FVisibleCaption = vlStripAccelChars(Value);
  Changed(false);
}

void TvlEditButton::SetContentAlignment(TAlignment Value) {
  if (FContentAlignment == Value) return;
  FContentAlignment = Value;
  Changed(false);
}

void TvlEditButton::SetDefault(Boolean Value) {
  if (FDefault == Value) return;
  // Only one button can be the default. The other items' fields are cleared directly, without
  // their own notices, and Changed(true) then reports the whole collection. SetDefault(false)
  // clears only this button.
  if (Value && Collection())
    for (Integer i = 0; i < Collection()->Count(); ++i)
      static_cast<TvlEditButton*>(Collection()->Items(i))->FDefault = false;
  FDefault = Value;
  Changed(true);
}

void TvlEditButton::SetEnabled(Boolean Value) {
  if (FEnabled == Value) return;
  FEnabled = Value;
  Changed(false);
}

// Created lazily. The bitmap's OnChange is routed to GlyphChanged, so drawing into the glyph or
// assigning to it also raises Changed(false).
TBitmap* TvlEditButton::Glyph() {
  if (!FGlyph) {
    FGlyph = New<TBitmap>();
    FGlyph->SetOnChange(TNotifyEvent(this, &TvlEditButton::GlyphChanged));
  }
  return FGlyph;
}

void TvlEditButton::SetGlyph(TBitmap* Value) {
  // Clearing a button that has no glyph sends no notice.
  if (!Value) {
    if (!FGlyph) return;
    FreeAndNil(FGlyph);
    Changed(false);
    return;
  }
  // No explicit Changed here: Assign fires the bitmap's OnChange, which goes through GlyphChanged.
  Glyph()->Assign(Value);
}

void TvlEditButton::GlyphChanged(TObject*) { Changed(false); }

void TvlEditButton::SetHint(const String& Value) {
  if (FHint == Value) return;
  FHint = Value;
  Changed(false);
}

void TvlEditButton::SetKind(TvlEditButtonKind Value) {
  if (FKind == Value) return;
  FKind = Value;
  Changed(false);
}

void TvlEditButton::SetLeftAlignment(Boolean Value) {
  if (FLeftAlignment == Value) return;
  FLeftAlignment = Value;
  Changed(false);
}

void TvlEditButton::SetStretchable(Boolean Value) {
  if (FStretchable == Value) return;
  FStretchable = Value;
  Changed(false);
}

void TvlEditButton::SetTag(Integer Value) {
  if (FTag == Value) return;
  FTag = Value;
  Changed(false);
}

void TvlEditButton::SetTextColor(TColor Value) {
  if (FTextColor == Value) return;
  FTextColor = Value;
  Changed(false);
}

void TvlEditButton::SetVisible(Boolean Value) {
  if (FVisible == Value) return;
  FVisible = Value;
  // Reported for the whole collection, since showing or hiding one button changes VisibleCount and
  // where the other buttons go.
  Changed(true);
}

void TvlEditButton::SetWidth(Integer Value) {
  // Negative widths are ignored with no notice. Zero is the stored default.
  if (Value < 0 || FWidth == Value) return;
  FWidth = Value;
  Changed(false);
}

// --- TvlEditButtons --------------------------------------------------------------------------------------

CL_IMPLEMENT_CLASS(TvlEditButtons)

void TvlEditButtons::Create(TPersistent* AOwner, TvlEditButtonClass AButtonClass) {
  // The item class passed in decides what class of button Add creates. FOwner is set after the
  // inherited Create.
  inherited::Create(AButtonClass);
  FOwner = AOwner;
}

Integer TvlEditButtons::VisibleCount() const {
  Integer n = 0;
  for (Integer i = 0; i < Count(); ++i)
    if (Items(i)->Visible()) ++n;
  return n;
}

// A change to any item, or to the collection itself, raises the single OnChange. The properties
// object hooks it in its Create.
void TvlEditButtons::Update(TCollectionItem*) { vlCallNotifyEvent(FOnChange, this); }

// --- TvlEditAlignment --------------------------------------------------------------------------------------

CL_IMPLEMENT_CLASS_PUBLISHED(TvlEditAlignment, P) {
  P.Property(u"Horz", &TvlEditAlignment::Horz, &TvlEditAlignment::SetHorz).Stored(&TvlEditAlignment::IsHorzStored);
  P.Property(u"Vert", &TvlEditAlignment::Vert, &TvlEditAlignment::SetVert).Stored(&TvlEditAlignment::IsVertStored);
}

void TvlEditAlignment::Create(TPersistent* AOwner) {
  FOwner = AOwner;
  // Horz starts unassigned even though FHorz holds a value. The properties object then shows the
  // provider's default until SetHorz is called.
  FHorz = taLeftJustify;
  FVert = taTopJustify;
}

void TvlEditAlignment::Assign(TPersistent* Source) {
  // Copied for every cell a grid lays out: the class chain, not a dynamic cast.
  TvlEditAlignment* src = Is<TvlEditAlignment>(Source) ? static_cast<TvlEditAlignment*>(Source) : nullptr;
  if (!src) {
    inherited::Assign(Source);
    return;
  }
  FVert = src->FVert;
  FHorz = src->FHorz;
  // Copying the flag keeps an unassigned source unassigned, so the receiver keeps following the
  // default horizontal alignment.
  FIsHorzAssigned = src->FIsHorzAssigned;
  // Fires even when nothing differs.
  DoChanged();
}

void TvlEditAlignment::Reset() {
  // Only the flag is cleared. FHorz keeps its old value, but readers that check IsHorzAssigned
  // fall back to the default.
  FIsHorzAssigned = false;
  DoChanged();
}

void TvlEditAlignment::SetHorz(TAlignment Value) {
  // On an unassigned alignment, setting the value it already holds still marks it assigned and
  // notifies. For example, SetHorz(taLeftJustify) after Create sets the flag and fires DoChanged.
  if (FIsHorzAssigned && FHorz == Value) return;
  FHorz = Value;
  FIsHorzAssigned = true;
  DoChanged();
}

void TvlEditAlignment::SetVert(TvlEditVertAlignment Value) {
  if (FVert == Value) return;
  FVert = Value;
  DoChanged();
}

// --- TvlCustomEditDefaultValuesProvider ---------------------------------------------------------------------

CL_IMPLEMENT_CLASS(TvlCustomEditDefaultValuesProvider)

void TvlCustomEditDefaultValuesProvider::Destroy() {
  // Detaching comes before the inherited Destroy, so no listed properties object is left holding
  // this provider.
  ClearUsers();
  inherited::Destroy();
}

TAlignment TvlCustomEditDefaultValuesProvider::DefaultAlignment() { return taLeftJustify; }

void TvlCustomEditDefaultValuesProvider::ClearUsers() {
  if (!gPropertiesList) return;
  // A copy: dropping a provider may make an owner free properties.
  std::vector<TvlCustomEditProperties*> users = *gPropertiesList;
  for (TvlCustomEditProperties* p : users) {
    if (!gPropertiesList || std::find(gPropertiesList->begin(), gPropertiesList->end(), p) == gPropertiesList->end())
      continue;
    IvlEditDefaultValuesProvider* provider = p->IDefaultValuesProvider();
    // Matched by instance identity, so only the properties that point at this provider are
    // detached.
    if (provider && provider->GetInstance() == this) p->DropDefaultValuesProvider();
  }
}

// --- TvlCustomEditPropertiesValues -------------------------------------------------------------------------

CL_IMPLEMENT_CLASS_PUBLISHED(TvlCustomEditPropertiesValues, P) {
  P.Property(u"ReadOnly", &TvlCustomEditPropertiesValues::ReadOnly, &TvlCustomEditPropertiesValues::SetReadOnly)
      .Default(false);
}

void TvlCustomEditPropertiesValues::Create(TPersistent* AOwner) {
  // An owner that is not a properties object leaves FOwner null. Flag changes then notify no one,
  // and the update calls do nothing.
  FOwner = dynamic_cast<TvlCustomEditProperties*>(AOwner);
}

TPersistent* TvlCustomEditPropertiesValues::GetOwner() { return FOwner; }

void TvlCustomEditPropertiesValues::BeginUpdate() {
  if (FOwner) FOwner->BeginUpdate();
}

void TvlCustomEditPropertiesValues::EndUpdate() {
  // EndUpdate(true) turns any flag changes made during the update into one owner notice.
  if (FOwner) FOwner->EndUpdate(true);
}

void TvlCustomEditPropertiesValues::Assign(TPersistent* Source) {
  TvlCustomEditPropertiesValues* src = dynamic_cast<TvlCustomEditPropertiesValues*>(Source);
  if (!src) {
    inherited::Assign(Source);
    return;
  }
  BeginUpdate();
  Finally done([&] { EndUpdate(); });
  // Goes through the setters, so the owner records a change only when a flag really differs.
  SetMaxValue(src->FMaxValue);
  SetMinValue(src->FMinValue);
  SetReadOnly(src->FReadOnly);
}

void TvlCustomEditPropertiesValues::RestoreDefaults() {
  BeginUpdate();
  Finally done([&] { EndUpdate(); });
  // With all three flags cleared, the owner's MaxValue, MinValue and ReadOnly come from the
  // provider again.
  SetMaxValue(false);
  SetMinValue(false);
  SetReadOnly(false);
}

void TvlCustomEditPropertiesValues::SetFlag(Boolean& AFlag, Boolean Value) {
  if (AFlag == Value) return;
  AFlag = Value;
  if (FOwner) FOwner->Changed();
}

void TvlCustomEditPropertiesValues::SetMaxValue(Boolean Value) { SetFlag(FMaxValue, Value); }
void TvlCustomEditPropertiesValues::SetMinValue(Boolean Value) { SetFlag(FMinValue, Value); }
void TvlCustomEditPropertiesValues::SetReadOnly(Boolean Value) { SetFlag(FReadOnly, Value); }

// A zero bound is the value's own default and would not be written: the
// flag is, when the owner publishes the bound.
Boolean TvlCustomEditPropertiesValues::IsMaxValueStored() {
  // For example, with MinValue assigned as 0 and a provider whose default minimum is -100: if the
  // flag were not written, a reload would read -100 through the fallback.
  return FMaxValue && FOwner && FOwner->MaxValue() == 0 && GetPropInfo(FOwner, u"MaxValue");
}

Boolean TvlCustomEditPropertiesValues::IsMinValueStored() {
  return FMinValue && FOwner && FOwner->MinValue() == 0 && GetPropInfo(FOwner, u"MinValue");
}

// --- TvlCustomEditProperties -------------------------------------------------------------------------------

CL_IMPLEMENT_CLASS(TvlCustomEditProperties)

void TvlCustomEditProperties::Create(TPersistent* AOwner) {
  inherited::Create(AOwner);
  // Read once, here, and used by SetIDefaultValuesProvider to decide whether to notify.
  FOwnedByEdit = Is<TvlCustomEdit>(AOwner);
  // Registration is what ClearUsers relies on to find this object when a provider is freed.
  if (gPropertiesList) gPropertiesList->push_back(this);
  FFreeNotificator = New<TvlFreeNotificator>(static_cast<TComponent*>(nullptr));
  FFreeNotificator->SetOnFreeNotification(TvlFreeNotificationEvent(this, &TvlCustomEditProperties::FreeNotification));
  FAlignment = New<TvlEditAlignment>(static_cast<TPersistent*>(this));
  // Changes made through the public alignment object are copied into FInnerAlignment by
  // HandleAlignmentChange, which then calls Changed.
  FAlignment->SetOnChanged(TNotifyEvent(this, &TvlCustomEditProperties::HandleAlignmentChange));
  FAssignedValues = CreateFrom(AssignedFlagsClass(), static_cast<TPersistent*>(this));
  FAutoSelect = true;
  // Both the collection class and its item class come from GetButtonsClass, so a descendant can
  // swap both.
  FButtons = CreateFrom(GetButtonsClass(), static_cast<TPersistent*>(this), GetButtonsClass()->GetButtonClass());
  FButtons->SetOnChange(TNotifyEvent(this, &TvlCustomEditProperties::HandleButtonsChange));
  FButtonsViewStyle = bvsNormal;
  FClickKey = vlEditDefaultClickKey;
  FUseLeftAlignmentOnEditing = InitialUseLeftAlignmentOnEditing();
  FUseMouseWheel = true;
  // FInnerAlignment holds the stored state. FAlignment is the view that Alignment() refreshes from
  // it.
  FInnerAlignment = New<TvlEditAlignment>(static_cast<TPersistent*>(this));
  FUpdateCount = 0;
}

void TvlCustomEditProperties::Destroy() {
  vlDisconnectPropertiesFromInplaceEditLists(this);
  FIDefaultValuesProvider = nullptr;
  // The handler is detached before freeing, so removing the buttons cannot call
  // HandleButtonsChange on properties that are half destroyed.
  if (FButtons) FButtons->SetOnChange(TNotifyEvent());
  FreeAndNil(FButtons);
  FreeAndNil(FInnerAlignment);
  FreeAndNil(FAssignedValues);
  FreeAndNil(FAlignment);
  FreeAndNil(FFreeNotificator);
  // Unregistering comes after the owned objects are freed, and only an entry that is found is
  // erased.
  if (gPropertiesList) {
    auto it = std::find(gPropertiesList->begin(), gPropertiesList->end(), this);
    if (it != gPropertiesList->end()) gPropertiesList->erase(it);
  }
  inherited::Destroy();
}

TvlCustomEditViewDataClass TvlCustomEditProperties::EditViewDataClass() const {
  return ClassOf<TvlCustomEditViewData>();
}
TvlCustomEditClass TvlCustomEditProperties::GetContainerClass() const { return ClassOf<TvlCustomEdit>(); }
TvlCustomEditStyleClass TvlCustomEditProperties::GetStyleClass() const { return ClassOf<TvlEditStyle>(); }
TvlCustomEditViewInfoClass TvlCustomEditProperties::GetViewInfoClass() const {
  return ClassOf<TvlCustomEditViewInfo>();
}

void TvlCustomEditProperties::Assign(TPersistent* Source) {
  TvlCustomEditProperties* src = dynamic_cast<TvlCustomEditProperties*>(Source);
  if (!src) {
    inherited::Assign(Source);
    return;
  }
  BeginUpdate();
  // The many setter calls below produce at most one notice, at the outermost EndUpdate.
  Finally done([&] { EndUpdate(true); });
  SetAutoSelect(src->AutoSelect());
  FButtons->Assign(src->Buttons());
  SetButtonsViewStyle(src->ButtonsViewStyle());
  FBeepOnError = src->FBeepOnError;
  FClearKey = src->FClearKey;
  FClickKey = src->FClickKey;
  FUseLeftAlignmentOnEditing = src->FUseLeftAlignmentOnEditing;
  // The provider pointer itself is shared with the source; no new provider is made.
  FIDefaultValuesProvider = src->IDefaultValuesProvider();
  SetAlignment(src->Alignment());
  // Each flag is cleared first and set again only when the source's is set. A value the source
  // left to its provider is therefore also left to this object's provider.
  FAssignedValues->SetMaxValue(false);
  if (src->AssignedValues()->MaxValue()) SetMaxValue(src->MaxValue());
  FAssignedValues->SetMinValue(false);
  if (src->AssignedValues()->MinValue()) SetMinValue(src->MinValue());
  FAssignedValues->SetReadOnly(false);
  if (src->AssignedValues()->ReadOnly()) SetReadOnly(src->ReadOnly());
  FImmediatePost = src->FImmediatePost;
  SetTransparent(src->Transparent());
  FUseMouseWheel = src->FUseMouseWheel;
  FValidateOnEnter = src->FValidateOnEnter;
  // Handlers are copied as they are, so both objects call the same methods.
  FOnButtonClick = src->FOnButtonClick;
  FOnChange = src->FOnChange;
  FOnEditValueChanged = src->FOnEditValueChanged;
  FOnValidate = src->FOnValidate;
}

// --- Notification --------------------------------------------------------------------------------------------

void TvlCustomEditProperties::Changed() {
  TComponent* owner = dynamic_cast<TComponent*>(Owner());
  // While changes are locked, or while the owning component is being destroyed, the change is only
  // recorded. A later outermost EndUpdate(true) fires it.
  if (ChangedLocked() || (owner && owner->ComponentState().Contains(csDestroying))) {
    FChangedOccurred = true;
    return;
  }
  FirePropertiesChanged();
}

void TvlCustomEditProperties::FirePropertiesChanged() {
  if (!Assigned(FOnPropertiesChanged)) return;
  // A handler the notice reaches (OnGetValue reading typed text) may free
  // the editor, and these properties with it: the editor stays until the
  // notice returns.
  auto fire = [&] {
    // The count covers the handler call and is decremented by the Finally even if the handler
    // throws.
    ++FIsChangingCount;
    Finally done([&] { --FIsChangingCount; });
    FOnPropertiesChanged(this);
  };
  if (auto* owner = dynamic_cast<TComponent*>(Owner())) {
    TDispatchHold hold(owner);
    fire();
  } else {
    // An owner that is not a component gets no hold.
    fire();
  }
}

void TvlCustomEditProperties::BeginUpdate() {
  // The outermost BeginUpdate clears changes recorded earlier, so only changes made inside this
  // update can fire at its end.
  if (FUpdateCount == 0) FChangedOccurred = false;
  ++FUpdateCount;
}

void TvlCustomEditProperties::EndUpdate(Boolean AInvokeChanged) {
  // An EndUpdate without a matching BeginUpdate is ignored.
  if (FUpdateCount == 0) return;
  --FUpdateCount;
  // Only the outermost EndUpdate can notify. For example, Begin, SetAutoSelect, SetClearKey,
  // EndUpdate(true) makes two recorded changes and one Changed call. EndUpdate(false) leaves the
  // recorded change unfired.
  if (FUpdateCount == 0 && AInvokeChanged && FChangedOccurred) Changed();
}

void TvlCustomEditProperties::HandleAlignmentChange(TObject*) {
  // Keeps the stored alignment in step with edits made through the object that Alignment()
  // returned.
  FInnerAlignment->Assign(FAlignment);
  Changed();
}

void TvlCustomEditProperties::HandleButtonsChange(TObject*) { Changed(); }

void TvlCustomEditProperties::DropDefaultValuesProvider() { FIDefaultValuesProvider = nullptr; }

// --- Settings --------------------------------------------------------------------------------------------------

#define CL_EDIT_PROPERTY_SETTER(Name, Type, Field) \
  void TvlCustomEditProperties::Set##Name(Type Value) { \
    if (Field == Value) return;                         \
    Field = Value;                                      \
    Changed();                                          \
  }
// Each generated setter skips equal values, so it notifies only on a real change.
CL_EDIT_PROPERTY_SETTER(AutoSelect, Boolean, FAutoSelect)
CL_EDIT_PROPERTY_SETTER(BeepOnError, Boolean, FBeepOnError)
CL_EDIT_PROPERTY_SETTER(ButtonsViewStyle, TvlEditButtonsViewStyle, FButtonsViewStyle)
CL_EDIT_PROPERTY_SETTER(ClearKey, Word, FClearKey)
CL_EDIT_PROPERTY_SETTER(ClickKey, Word, FClickKey)
CL_EDIT_PROPERTY_SETTER(ImmediatePost, Boolean, FImmediatePost)
CL_EDIT_PROPERTY_SETTER(Transparent, Boolean, FTransparent)
CL_EDIT_PROPERTY_SETTER(UseLeftAlignmentOnEditing, Boolean, FUseLeftAlignmentOnEditing)
CL_EDIT_PROPERTY_SETTER(UseMouseWheel, Boolean, FUseMouseWheel)
CL_EDIT_PROPERTY_SETTER(ValidateOnEnter, Boolean, FValidateOnEnter)
#undef CL_EDIT_PROPERTY_SETTER

void TvlCustomEditProperties::SetIDefaultValuesProvider(IvlEditDefaultValuesProvider* Value) {
  FIDefaultValuesProvider = Value;
  // A grid sets this for every cell it shows or copies (columns share the
  // default repository item's properties): the owner's class, which cannot
  // change, was read at creation.
  if (FOwnedByEdit) Changed();
}

TAlignment TvlCustomEditProperties::DefaultHorzAlignment() {
  // A provider's default takes precedence here over the inner alignment's own Horz.
  if (IDefaultValuesProvider()) return IDefaultValuesProvider()->DefaultAlignment();
  return FInnerAlignment->Horz();
}

Boolean TvlCustomEditProperties::IsAlignmentStored() {
  // Stored when Horz was set explicitly or Vert differs from its top default.
  return FInnerAlignment->IsHorzAssigned() || FInnerAlignment->Vert() != taTopJustify;
}

TvlEditAlignment* TvlCustomEditProperties::Alignment() {
  // The handler is detached while refreshing, because Assign fires DoChanged, which would
  // otherwise copy back into FInnerAlignment and call Changed on every read.
  FAlignment->SetOnChanged(TNotifyEvent());
  FAlignment->Assign(FInnerAlignment);
  TComponent* owner = OwningComponent(this);
  const Boolean writing = owner && owner->ComponentState().Contains(csWriting);
  // While the owner is being written and the alignment is stored (for example Vert centred with
  // Horz unassigned), Horz stays the inner value rather than the provider's default.
  if (!(IsAlignmentStored() && writing) && !FInnerAlignment->IsHorzAssigned())
    FAlignment->SetHorzQuietly(DefaultHorzAlignment());
  FAlignment->SetOnChanged(TNotifyEvent(this, &TvlCustomEditProperties::HandleAlignmentChange));
  return FAlignment;
}

void TvlCustomEditProperties::SetAlignment(TvlEditAlignment* Value) {
  // TvlEditAlignment::Assign also copies the source's assigned flag.
  FInnerAlignment->Assign(Value);
  Changed();
}

Double TvlCustomEditProperties::MaxValue() {
  // Resolution order: the object's own assigned value, then the provider's default, then 0.
  // MinValue and ReadOnly follow the same order.
  if (FAssignedValues->MaxValue()) return FMaxValue;
  if (IDefaultValuesProvider()) return IDefaultValuesProvider()->DefaultMaxValue();
  return 0;
}

Double TvlCustomEditProperties::MinValue() {
  if (FAssignedValues->MinValue()) return FMinValue;
  if (IDefaultValuesProvider()) return IDefaultValuesProvider()->DefaultMinValue();
  return 0;
}

Boolean TvlCustomEditProperties::ReadOnly() {
  if (FAssignedValues->ReadOnly()) return FReadOnly;
  if (IDefaultValuesProvider()) return IDefaultValuesProvider()->DefaultReadOnly();
  return false;
}

void TvlCustomEditProperties::SetMaxValue(Double Value) {
  // The assigned flag is set directly, not through SetFlag, so a single Changed call results.
  // Setting the current value on an unassigned bound still marks it assigned.
  if (FAssignedValues->MaxValue() && FMaxValue == Value) return;
  FMaxValue = Value;
  FAssignedValues->FMaxValue = true;
  Changed();
}

void TvlCustomEditProperties::SetMinValue(Double Value) {
  if (FAssignedValues->MinValue() && FMinValue == Value) return;
  FMinValue = Value;
  FAssignedValues->FMinValue = true;
  Changed();
}

void TvlCustomEditProperties::SetReadOnly(Boolean Value) {
  if (FAssignedValues->ReadOnly() && FReadOnly == Value) return;
  FReadOnly = Value;
  FAssignedValues->FReadOnly = true;
  Changed();
}

void TvlCustomEditProperties::SetMinMaxValues(Double AMax, Double AMin) {
  // Both bounds are set under one notice. The call returns early only when both are already
  // assigned with these exact values.
  if (FAssignedValues->MaxValue() && FAssignedValues->MinValue() && FMaxValue == AMax && FMinValue == AMin) return;
  FMaxValue = AMax;
  FMinValue = AMin;
  FAssignedValues->FMaxValue = true;
  FAssignedValues->FMinValue = true;
  Changed();
}

Boolean TvlCustomEditProperties::CanModifyByProvider() {
  // An explicit "not read-only" makes the editor modifiable regardless of the provider. Otherwise
  // a provider must allow both modifying and entering edit mode.
  if (FAssignedValues->ReadOnly() && !FReadOnly) return true;
  if (!ReadOnly() && IDefaultValuesProvider())
    return IDefaultValuesProvider()->DefaultCanModify() && IDefaultValuesProvider()->CanSetEditMode();
  return !ReadOnly();
}

String TvlCustomEditProperties::StandardErrorText() { return vlGetResourceStringText(vlSEditValidateErrorText); }

Boolean TvlCustomEditProperties::UsesProviderDisplayFormat(Boolean AEditFocused) {
  // The provider's format is used only for an unfocused editor, with display formatting enabled
  // and a provider present.
  if (AEditFocused || !(FormatOptionFlags() & vlEditFormatsDisplayValue) || !IDefaultValuesProvider()) return false;
  return IDefaultValuesProvider()->IsDisplayFormatDefined(!(FormatOptionFlags() & vlEditFormatsIgnoringCurrency));
}

Boolean TvlCustomEditProperties::IsValueEditorWithValueFormatting() {
  return (FormatOptionFlags() & vlEditFormatsDisplayValue) && GetEditValueSource(true) == 0 &&
         GetEditValueSource(false) == 1 && IDefaultValuesProvider() &&
         IDefaultValuesProvider()->IsDisplayFormatDefined(!(FormatOptionFlags() & vlEditFormatsIgnoringCurrency));
}

TvlEditSupportedOperations TvlCustomEditProperties::GetSupportedOperations() {
  // Hot tracking is offered only when there is at least one button.
  return FButtons->Count() > 0 ? TvlEditSupportedOperations{esoHotTrack} : TvlEditSupportedOperations{};
}

void TvlCustomEditProperties::PrepareDisplayValue(const Variant& AEditValue, Variant& DisplayValue, Boolean) {
  // The base copies the value unchanged. The trailing flag is ignored here.
  DisplayValue = AEditValue;
}

// Values are compared as they would be shown, so two edit values with the same display count as
// equal.
Boolean TvlCustomEditProperties::CompareDisplayValues(const Variant& AEditValue1, const Variant& AEditValue2) {
  Variant d1, d2;
  PrepareDisplayValue(AEditValue1, d1, false);
  PrepareDisplayValue(AEditValue2, d2, false);
  return vlEditValuesEqual(d1, d2);
}

TvlCustomEditProperties* TvlCustomEditProperties::CreatePreviewProperties() {
  // A fresh object of the same class with no owner. It registers itself and has FOwnedByEdit
  // false.
  return CreateFrom(TvlCustomEditPropertiesClass(ClassType()), static_cast<TPersistent*>(nullptr));
}

TvlCustomEditViewData* TvlCustomEditProperties::CreateViewData(TvlCustomEditStyle* AStyle, Boolean AIsInplace,
                                                               Boolean APreviewMode) {
  TvlCustomEditViewData* data = CreateFrom(EditViewDataClass(), this, AStyle, AIsInplace);
  // Set after construction; the measuring calls below pass false.
  data->PreviewMode = APreviewMode;
  return data;
}

void TvlCustomEditProperties::RestoreDefaults() {
  FInnerAlignment->Reset();
  BeginUpdate();
  Finally done([&] { EndUpdate(true); });
  // All three flags are cleared inside one update, which gives at most one notice.
  FAssignedValues->RestoreDefaults();
}

void TvlCustomEditProperties::RunValidateEvent(Variant& ADisplayValue, String& AErrorText, Boolean& AError,
                                               TvlCustomEdit* AEdit) {
  // The active properties run as a second handler only when they are a different object from this
  // one.
  TvlCustomEditProperties* item = AEdit ? AEdit->ActiveProperties() : nullptr;
  if (item == this) item = nullptr;
  // Without an editor this object is the own side, and the sender becomes this object.
  TvlCustomEditProperties* own = AEdit ? AEdit->InternalProperties() : this;
  const Boolean handlers = Assigned(own->OnValidate()) || (item && Assigned(item->OnValidate()));
  if (!handlers) return;
  // Kept so a handler that reports an error can be told apart from one that also corrected the
  // value.
  const Variant before = ADisplayValue;
  TObject* sender = AEdit ? static_cast<TObject*>(AEdit) : static_cast<TObject*>(this);
  // A handler may free the editor: it stays alive (held) but the validation stops.
  std::optional<TDispatchHold> hold;
  // Only an editor is held. Each handler is followed by a check, so validation stops once the
  // editor is destroying.
  if (AEdit) hold.emplace(AEdit);
  if (Assigned(own->OnValidate())) own->OnValidate()(sender, ADisplayValue, AErrorText, AError);
  if (AEdit && AEdit->IsDestroying()) return;
  if (item && Assigned(item->OnValidate())) item->OnValidate()(sender, ADisplayValue, AErrorText, AError);
  if (AEdit && AEdit->IsDestroying()) return;
  // A handler that reported an error without correcting the value gets the editor's current text back.
  if (AError && AEdit && VarToStr(ADisplayValue) == VarToStr(before)) ADisplayValue = AEdit->DataBinding()->GetDisplayValue();
}

void TvlCustomEditProperties::ValidateDisplayValue(Variant& ADisplayValue, String& AErrorText, Boolean& AError,
                                                   TvlCustomEdit* AEdit) {
  if (!ValidationSupported()) return;
  // The standard text is filled in only when the caller passes none. Handlers can still replace
  // it.
  if (AErrorText.empty()) AErrorText = StandardErrorText();
  RunValidateEvent(ADisplayValue, AErrorText, AError, AEdit);
}

// --- Measuring ---------------------------------------------------------------------------------------------------

void TvlCustomEditProperties::GetEditConstantPartSize(TvlCanvas* ACanvas, TvlCustomEditStyle* AEditStyle,
                                                      Boolean AIsInplace,
                                                      const TvlEditSizeProperties& AEditSizeProperties,
                                                      TSize& MinContentSize, TSize& AConstantPartSize) {
  // Each measurement builds its own view data and frees it even if measuring throws. The same
  // holds for the two methods below.
  TvlCustomEditViewData* data = CreateViewData(AEditStyle, AIsInplace, false);
  Finally freed([&] { Free(data); });
  data->GetEditConstantPartSize(ACanvas, AEditSizeProperties, AConstantPartSize, MinContentSize);
}

TSize TvlCustomEditProperties::GetEditContentSize(TvlCanvas* ACanvas, TvlCustomEditStyle* AEditStyle,
                                                  Boolean AIsInplace, const Variant& AEditValue,
                                                  const TvlEditSizeProperties& AEditSizeProperties) {
  TvlCustomEditViewData* data = CreateViewData(AEditStyle, AIsInplace, false);
  Finally freed([&] { Free(data); });
  return data->GetEditContentSize(ACanvas, AEditValue, AEditSizeProperties);
}

TSize TvlCustomEditProperties::GetEditSize(TvlCanvas* ACanvas, TvlCustomEditStyle* AEditStyle, Boolean AIsInplace,
                                           const Variant& AEditValue,
                                           const TvlEditSizeProperties& AEditSizeProperties) {
  TvlCustomEditViewData* data = CreateViewData(AEditStyle, AIsInplace, false);
  Finally freed([&] { Free(data); });
  return data->GetEditSize(ACanvas, AEditValue, AEditSizeProperties);
}
