// The properties object of an editor kind and what it owns: the buttons
// collection, the alignment, the assigned-value flags and the default-values
// provider; the registry of properties classes and the editors' exceptions.
//
// A properties object holds every setting that does not depend on one value
// or one window and is the factory of its editor kind: class-level members
// name the editor, view data, view info, style and buttons classes, so a grid
// holding only properties can paint a cell or create an in-place editor.
// Every setter calls Changed; BeginUpdate/EndUpdate collect one notification
// per batch, which goes to the owner's single hook OnPropertiesChanged.
#pragma once

#include "lib/foundation/nbCore.h"
#include "lib/foundation/vlClasses.h"
#include "platform/classes/Classes.h"
#include "platform/rtl/Variants.h"
#include "platform/vcl/Graphics.h"

class TBitmap;
class TvlCanvas;
class TvlControl;
class TvlCustomEdit;
class TvlCustomEditProperties;
class TvlCustomEditStyle;
class TvlCustomEditViewData;
class TvlCustomEditViewInfo;
class TvlContainerStyle;

// --- Shared types --------------------------------------------------------------------------------

CL_ENUM(TvlEditButtonsViewStyle, Byte, bvsNormal, bvsButtonsOnly, bvsButtonsAutoWidth)
CL_ENUM(TvlEditCloseUpReason, Byte, crUnknown, crTab, crClose, crCancel, crEnter)
CL_ENUM(TvlEditVertAlignment, Byte, taTopJustify, taBottomJustify, taVCenter)
CL_ENUM(TvlBlobKind, Byte, bkNone, bkBlob, bkGraphic, bkMemo, bkOle)
CL_ENUM(TvlEditSupportedOperation, Byte, esoAlwaysHotTrack, esoAutoHeight, esoEditing, esoFiltering,
        esoHorzAlignment, esoHotTrack, esoIncSearch, esoShowingCaption, esoSorting, esoSortingByDisplayText,
        esoTransparency)
using TvlEditSupportedOperations = TSet<TvlEditSupportedOperation, 2>;
CL_ENUM(TvlEditSpecialFeature, Byte, esfMinSize, esfBlobEditValue, esfNoContentPart)
using TvlEditSpecialFeatures = TSet<TvlEditSpecialFeature, 1>;
CL_ENUM(TvlEditButtonKind, Byte, bkEllipsis, bkDown, bkGlyph, bkText)
CL_ENUM(TvlEditButtonState, Byte, ebsDisabled, ebsNormal, ebsPressed, ebsSelected)
CL_ENUM(TvlEditButtonStyle, Byte, btsDefault, bts3D, btsFlat, btsSimple, btsHotFlat, btsUltraFlat, btsOffice11)
CL_ENUM(TvlEditBorderStyle, Byte, ebsNone, ebsSingle, ebsThick, ebsFlat, ebs3D, ebsUltraFlat, ebsOffice11)
CL_ENUM(TvlEditButtonTransparency, Byte, ebtNone, ebtInactive, ebtAlways, ebtHideInactive, ebtHideUnselected)
CL_ENUM(TvlEditPopupBorderStyle, Byte, epbsDefault, epbsSingle, epbsFrame3D, epbsFlat)
// The range dirLeft..dirDown of TvlDirection.
using TvlEditGradientDirection = TvlDirection;
// Members are listed in declaration order, so the underlying values count from 0 in that order.
CL_ENUM(TvlEditPaintOption, Byte, epoAllowZeroHeight, epoAutoHeight, epoHasExternalBorder, epoShowEndEllipsis,
        epoShowFocusRectWhenInplace)
using TvlEditPaintOptions = TSet<TvlEditPaintOption, 1>;
CL_ENUM(TvlEditContentOption, Byte, ecoShowFocusRectWhenInplace, ecoOffsetButtonContent)
using TvlEditContentOptions = TSet<TvlEditContentOption, 1>;
CL_ENUM(TvlEditBackgroundPaintingStyle, Byte, bpsSolid, bpsComboEdit, bpsComboListEdit)

// The two option bits of FormatOptionFlags.
constexpr Integer vlEditFormatsDisplayValue = 1;       // formats the value for display with a display format
constexpr Integer vlEditFormatsIgnoringCurrency = 2;   // asks the provider with AIsCurrencyValueAccepted False

// The editor's content layout, taken from a view data.
struct TvlEditContentParams {
  // Every member is value-initialized to empty rectangles, an empty option set and a zero size, so
  // a default-constructed instance means no border, no offsets and no correction.
  TRect ExternalBorderBounds{};
  TRect Offsets{};
  TvlEditContentOptions Options{};
  TSize SizeCorrection{};
};

// The limits of a measuring call; the neutral value is Height -1,
// MaxLineCount 0, Width -1.
struct TvlEditSizeProperties {
  // Because the member initializers already give Height -1, MaxLineCount 0 and Width -1, a plain
  // TvlEditSizeProperties{} is the neutral argument without further setup.
  Integer Height{-1};
  Integer MaxLineCount{};
  Integer Width{-1};
};

// A default-constructed position has a null Item and RecordIndex 0.
struct TvlInplaceEditPosition {
  TObject* Item{};
  Integer RecordIndex{};
};
// MultiRowParent starts false and Position starts at its own defaults, so an empty initializer
// describes a single-row parent with no item.
struct TvlInplaceEditParams {
  Boolean MultiRowParent{};
  TvlInplaceEditPosition Position{};
};

using TvlEditButtonClickEvent = TDelegate<void(TObject* Sender, Integer AButtonIndex)>;
using TvlEditClosePopupEvent = TDelegate<void(TvlControl* Sender, TvlEditCloseUpReason AReason)>;
using TvlEditValidateEvent =
    TDelegate<void(TObject* Sender, Variant& DisplayValue, String& ErrorText, Boolean& Error)>;

// --- Exceptions ------------------------------------------------------------------------------------

RTL_EXCEPTION_CLASS(EvlEditError, EnbException);
// Deriving from EvlEditError means a handler that catches EvlEditError also receives validation
// failures; catch EvlEditValidationError first when they need separate treatment.
RTL_EXCEPTION_CLASS(EvlEditValidationError, EvlEditError);

// --- Buttons -------------------------------------------------------------------------------------

class TvlEditButtons;

// One button inside an editor's frame. Every setter stores a new value only
// when it differs and then notifies the collection.
class TvlEditButton : public TCollectionItem {
  // Registers the class with the framework's class machinery so it can be named as
  // TvlEditButtonClass and created through the collection.
  CL_CLASS(TvlEditButton, TCollectionItem)
 public:
  void Create(TCollection* Collection) override;
  void Destroy() override;
  void Assign(TPersistent* Source) override;

  const String& Caption() const { return FCaption; }
  void SetCaption(const String& Value);
  TAlignment ContentAlignment() const { return FContentAlignment; }
  void SetContentAlignment(TAlignment Value);
  Boolean Default() const { return FDefault; }
  void SetDefault(Boolean Value);
  Boolean Enabled() const { return FEnabled; }
  void SetEnabled(Boolean Value);
  // Made on first read.
  TBitmap* Glyph();
  // nil frees the bitmap; otherwise it is copied.
  void SetGlyph(TBitmap* Value);
  // The bitmap when one exists, without making it.
  TBitmap* GlyphOrNil() const { return FGlyph; }
  const String& Hint() const { return FHint; }
  void SetHint(const String& Value);
  TvlEditButtonKind Kind() const { return FKind; }
  void SetKind(TvlEditButtonKind Value);
  Boolean LeftAlignment() const { return FLeftAlignment; }
  void SetLeftAlignment(Boolean Value);
  Boolean Stretchable() const { return FStretchable; }
  void SetStretchable(Boolean Value);
  Integer Tag() const { return FTag; }
  void SetTag(Integer Value);
  TColor TextColor() const { return FTextColor; }
  void SetTextColor(TColor Value);
  Boolean Visible() const { return FVisible; }
  void SetVisible(Boolean Value);
  // There is no public setter, so only the class itself and its friend TvlEditButtons can write
  // FVisibleCaption.
  const String& VisibleCaption() const { return FVisibleCaption; }
  Integer Width() const { return FWidth; }
  // A negative width is ignored; 0 means automatic.
  void SetWidth(Integer Value);

  // The collection that holds this button, as TvlEditButtons rather than as the plain TCollection.
  TvlEditButtons* Buttons() const;
  // Reports the tag as worth storing only when it differs from its zero initial value; a tag of 5
  // returns true and a tag of 0 returns false.
  Boolean IsTagStored() { return FTag != 0; }

 private:
  // Has the TNotifyEvent signature, so it can be hooked to the glyph bitmap's change notification.
  void GlyphChanged(TObject* Sender);

  // All fields are brace-initialized to empty, zero, false or null. Any other starting value, such
  // as an enabled or visible button, has to be set by code that runs after construction.
  String FCaption;
  TAlignment FContentAlignment{};
  Boolean FDefault{};
  Boolean FEnabled{};
  // Stays null until Glyph makes the bitmap or SetGlyph copies one in. GlyphOrNil exposes this
  // null state directly.
  TBitmap* FGlyph{};
  String FHint;
  TvlEditButtonKind FKind{};
  Boolean FLeftAlignment{};
  Boolean FStretchable{};
  Integer FTag{};
  TColor FTextColor{};
  Boolean FVisible{};
  String FVisibleCaption;
  Integer FWidth{};

  // Lets the collection read and write private fields such as FVisibleCaption without going
  // through the notifying setters.
  friend class TvlEditButtons;
};
using TvlEditButtonClass = TClassOf<TvlEditButton>;

class TvlEditButtons : public TCollection {
  CL_CLASS(TvlEditButtons, TCollection)
 public:
  // AButtonClass is typed TClassOf<TvlEditButton>, so any class it names is TvlEditButton or a
  // descendant. This is what makes the casts in Add and Items hold.
  virtual void Create(TPersistent* AOwner, TvlEditButtonClass AButtonClass);
  // The class of the buttons a collection of this class holds.
  virtual TvlEditButtonClass GetButtonClass() const { return ClassOf<TvlEditButton>(); }
  // The static_cast relies on the collection creating items of the button class given to Create; a
  // plain TCollection item class would break it.
  TvlEditButton* Add() { return static_cast<TvlEditButton*>(TCollection::Add()); }
  // Index checking is left to TCollection::Items; this only narrows the item type.
  TvlEditButton* Items(Integer Index) const { return static_cast<TvlEditButton*>(TCollection::Items(Index)); }
  // Counts buttons whose Visible flag is set, so it can be lower than the collection's item count.
  Integer VisibleCount() const;
  // Hands back FOwner, which lets the framework find the object that owns the collection.
  TPersistent* GetOwner() override { return FOwner; }
  const TNotifyEvent& OnChange() const { return FOnChange; }
  void SetOnChange(const TNotifyEvent& Value) { FOnChange = Value; }

 protected:
  // Called by TCollection when an item changes; a null Item conventionally means the whole
  // collection changed.
  void Update(TCollectionItem* Item) override;

 private:
  TPersistent* FOwner{};
  // A single callback slot; SetOnChange replaces any earlier handler rather than adding to it.
  TNotifyEvent FOnChange;
};
using TvlEditButtonsClass = TClassOf<TvlEditButtons>;

// --- Alignment -----------------------------------------------------------------------------------

class TvlEditAlignment : public TPersistent {
  CL_CLASS(TvlEditAlignment, TPersistent)
 public:
  virtual void Create(TPersistent* AOwner);
  void Assign(TPersistent* Source) override;
  // Lets the framework find the owning object; FOwner stays null when none was given.
  TPersistent* GetOwner() override { return FOwner; }
  // Forgets the assigned horizontal alignment.
  void Reset();

  TAlignment Horz() const { return FHorz; }
  void SetHorz(TAlignment Value);
  TvlEditVertAlignment Vert() const { return FVert; }
  void SetVert(TvlEditVertAlignment Value);
  // True only after the horizontal value has been set through SetHorz; SetHorzQuietly leaves it
  // unchanged.
  Boolean IsHorzAssigned() const { return FIsHorzAssigned; }
  // The horizontal value without marking it assigned (the effective value of a copy).
  void SetHorzQuietly(TAlignment Value) { FHorz = Value; }
  const TNotifyEvent& OnChanged() const { return FOnChanged; }
  void SetOnChanged(const TNotifyEvent& Value) { FOnChanged = Value; }
  // Storage follows the assigned flag, not the value: a copied taRightJustify set quietly is not
  // stored, while an explicitly set taLeftJustify is.
  Boolean IsHorzStored() { return FIsHorzAssigned; }
  // taTopJustify is the first enumerator and the zero value of FVert, so only taBottomJustify and
  // taVCenter count as stored.
  Boolean IsVertStored() { return FVert != taTopJustify; }

 private:
  // Fires FOnChanged with the alignment object itself as Sender, so one handler can tell which
  // alignment changed.
  void DoChanged() { vlCallNotifyEvent(FOnChanged, this); }

  TPersistent* FOwner{};
  TAlignment FHorz{};
  TvlEditVertAlignment FVert{};
  // Separates an explicitly set horizontal alignment from the provider-derived default that FHorz
  // may hold.
  Boolean FIsHorzAssigned{};
  TNotifyEvent FOnChanged;
};

// --- Default values ---------------------------------------------------------------------------------

// Where a properties object takes the values it leaves unassigned: the data
// source of a bound editor.
class IvlEditDefaultValuesProvider : public virtual IInterface {
  CL_INTERFACE(IvlEditDefaultValuesProvider, "{4E8A6F21-37B0-4C5D-9E12-6A3B7C8D9F01}")
 public:
  virtual Boolean CanSetEditMode() = 0;
  virtual void ClearUsers() = 0;
  virtual TAlignment DefaultAlignment() = 0;
  virtual TvlBlobKind DefaultBlobKind() = 0;
  virtual Boolean DefaultCanModify() = 0;
  virtual String DefaultDisplayFormat() = 0;
  virtual String DefaultEditFormat() = 0;
  virtual String DefaultEditMask() = 0;
  virtual Boolean DefaultIsFloatValue() = 0;
  virtual Integer DefaultMaxLength() = 0;
  virtual Double DefaultMaxValue() = 0;
  virtual Double DefaultMinValue() = 0;
  virtual Integer DefaultPrecision() = 0;
  virtual Boolean DefaultReadOnly() = 0;
  virtual Boolean DefaultRequired() = 0;
  // Returns the object that implements the interface, which lets callers compare or cast providers
  // as objects.
  virtual TObject* GetInstance() = 0;
  virtual Boolean IsDataStorage() = 0;
  virtual Boolean IsBlob() = 0;
  virtual Boolean IsCurrency() = 0;
  virtual Boolean IsDataAvailable() = 0;
  // The Boolean lets callers choose whether currency formats count; FormatOptionFlags bit
  // vlEditFormatsIgnoringCurrency selects the False form.
  virtual Boolean IsDisplayFormatDefined(Boolean AIsCurrencyValueAccepted) = 0;
  virtual Boolean IsOnGetTextAssigned() = 0;
  virtual Boolean IsOnSetTextAssigned() = 0;
  virtual Boolean IsValidChar(Char AChar) = 0;
};

// The answers for an editor not bound to data.
class TvlCustomEditDefaultValuesProvider : public TvlInterfacedPersistent, public IvlEditDefaultValuesProvider {
  // Implements the interface on an interfaced persistent, so properties objects can hold it
  // through TInterfacePtr reference counting.
  CL_CLASS(TvlCustomEditDefaultValuesProvider, TvlInterfacedPersistent)
 public:
  // Detaches itself from every properties object first.
  void Destroy() override;
  Boolean CanSetEditMode() override { return true; }
  void ClearUsers() override;
  TAlignment DefaultAlignment() override;
  // An unbound editor treats blob data as memo text.
  TvlBlobKind DefaultBlobKind() override { return bkMemo; }
  // Together with CanSetEditMode and DefaultReadOnly, this leaves an unbound editor free to edit.
  Boolean DefaultCanModify() override { return true; }
  String DefaultDisplayFormat() override { return String(); }
  String DefaultEditFormat() override { return String(); }
  String DefaultEditMask() override { return String(); }
  Boolean DefaultIsFloatValue() override { return false; }
  Integer DefaultMaxLength() override { return 0; }
  // Both limits are 0, so an unbound editor's unassigned bounds are equal.
  Double DefaultMaxValue() override { return 0; }
  Double DefaultMinValue() override { return 0; }
  Integer DefaultPrecision() override { return 15; }
  Boolean DefaultReadOnly() override { return false; }
  Boolean DefaultRequired() override { return false; }
  // Returns this, matching GetInstance's contract for a provider that is itself the object.
  TObject* GetInstance() override { return this; }
  Boolean IsDataStorage() override { return false; }
  Boolean IsBlob() override { return false; }
  Boolean IsCurrency() override { return false; }
  // An unbound editor always has data available.
  Boolean IsDataAvailable() override { return true; }
  Boolean IsDisplayFormatDefined(Boolean) override { return false; }
  Boolean IsOnGetTextAssigned() override { return false; }
  Boolean IsOnSetTextAssigned() override { return false; }
  // Every character passes, so no key is filtered at the provider level.
  Boolean IsValidChar(Char) override { return true; }
};
using TvlCustomEditDefaultValuesProviderClass = TClassOf<TvlCustomEditDefaultValuesProvider>;

// Which of MaxValue, MinValue and ReadOnly are set on the owner.
class TvlCustomEditPropertiesValues : public TPersistent {
  // Each flag marks one owner value as set explicitly rather than taken from the default-values
  // provider.
  CL_CLASS(TvlCustomEditPropertiesValues, TPersistent)
 public:
  virtual void Create(TPersistent* AOwner);
  void Assign(TPersistent* Source) override;
  TPersistent* GetOwner() override;
  // Restores the flags to their defaults. Because it is virtual, subclasses returned by
  // AssignedFlagsClass can reset their extra flags too.
  virtual void RestoreDefaults();
  // BeginUpdate and EndUpdate must be called in pairs so that flag changes made between them are
  // reported as one batch.
  void BeginUpdate();
  void EndUpdate();

  Boolean MaxValue() const { return FMaxValue; }
  void SetMaxValue(Boolean Value);
  Boolean MinValue() const { return FMinValue; }
  void SetMinValue(Boolean Value);
  Boolean ReadOnly() const { return FReadOnly; }
  void SetReadOnly(Boolean Value);
  // The owner typed as a properties object, read straight from FOwner, while Create accepts any
  // TPersistent.
  TvlCustomEditProperties* Properties() const { return FOwner; }
  Boolean IsMaxValueStored();
  Boolean IsMinValueStored();

 private:
  // Takes a reference to one of the three flag fields, so all setters share one compare, store and
  // notify path.
  void SetFlag(Boolean& AFlag, Boolean Value);

  TvlCustomEditProperties* FOwner{};
  Boolean FMaxValue{};
  Boolean FMinValue{};
  Boolean FReadOnly{};

  // Lets the properties object reach FOwner and the flags directly.
  friend class TvlCustomEditProperties;
};
using TvlCustomEditPropertiesValuesClass = TClassOf<TvlCustomEditPropertiesValues>;

// --- Properties ------------------------------------------------------------------------------------

using TvlCustomEditPropertiesClass = TClassOf<TvlCustomEditProperties>;
using TvlCustomEditClass = TClassOf<TvlCustomEdit>;
using TvlCustomEditStyleClass = TClassOf<TvlCustomEditStyle>;
using TvlCustomEditViewDataClass = TClassOf<TvlCustomEditViewData>;
using TvlCustomEditViewInfoClass = TClassOf<TvlCustomEditViewInfo>;

class TvlCustomEditProperties : public TvlInterfacedPersistent {
  CL_CLASS(TvlCustomEditProperties, TvlInterfacedPersistent)
 public:
  void Assign(TPersistent* Source) override;
  void Create(TPersistent* AOwner) override;
  void Destroy() override;

  // Class level (const, no fields).
  virtual Boolean InitialUseLeftAlignmentOnEditing() const { return true; }
  // Descendants return a subclass to track more assigned flags; FAssignedValues is created from
  // this class, so it must be a TvlCustomEditPropertiesValues descendant.
  virtual TvlCustomEditPropertiesValuesClass AssignedFlagsClass() const {
    return ClassOf<TvlCustomEditPropertiesValues>();
  }
  // Returns a combination of vlEditFormatsDisplayValue and vlEditFormatsIgnoringCurrency. The base
  // class returns 0, meaning neither; a descendant returning 3 asks for both.
  virtual Integer FormatOptionFlags() const { return 0; }
  virtual TvlCustomEditViewDataClass EditViewDataClass() const;
  // When a descendant returns true, value changes are reported apart from the general change
  // notification.
  virtual Boolean ValueChangeReportedSeparately() const { return false; }
  virtual Boolean DisplayDependsOnFocus() const { return true; }
  // The collection class used to create FButtons; a descendant may return a subclass with its own
  // button class.
  virtual TvlEditButtonsClass GetButtonsClass() const { return ClassOf<TvlEditButtons>(); }
  virtual TvlCustomEditClass GetContainerClass() const;
  virtual TvlCustomEditStyleClass GetStyleClass() const;
  virtual TvlCustomEditViewInfoClass GetViewInfoClass() const;

  // When false, ValidateDisplayValue-driven validation is treated as unsupported for this editor
  // kind.
  virtual Boolean ValidationSupported() { return false; }
  virtual void DropDefaultValuesProvider();
  virtual Boolean KeepsTabKey() { return false; }
  // Base editors report that edit values cannot be compared directly; CompareDisplayValues is the
  // fallback path.
  virtual Boolean CanCompareEditValue() { return false; }
  // A hook for syncing from another properties object; the base class does nothing with
  // AProperties.
  virtual void Update(TvlCustomEditProperties* AProperties) {}
  virtual Boolean CompareDisplayValues(const Variant& AEditValue1, const Variant& AEditValue2);
  // A new, ownerless properties object of the same class (the caller frees it).
  virtual TvlCustomEditProperties* CreatePreviewProperties();
  // A new view data (the caller frees it).
  virtual TvlCustomEditViewData* CreateViewData(TvlCustomEditStyle* AStyle, Boolean AIsInplace,
                                                Boolean APreviewMode = false);
  virtual void DataChanged() {}
  // The base class produces no text for any value; descendants supply the conversion and may
  // honour AFullText and AIsInplace.
  virtual String GetDisplayText(const Variant& AEditValue, Boolean AFullText = false, Boolean AIsInplace = true) {
    return String();
  }
  // An empty set by default, so callers see no special features.
  virtual TvlEditSpecialFeatures GetSpecialFeatures() { return TvlEditSpecialFeatures{}; }
  virtual TvlEditSupportedOperations GetSupportedOperations();
  virtual Boolean IsActivationKey(Char AKey) { return false; }
  // The base accepts every value and leaves EditValue untouched; descendants may normalise it
  // through the reference.
  virtual Boolean IsEditValueValid(Variant& EditValue, Boolean AEditFocused) { return true; }
  virtual Boolean IsResetEditClass() { return false; }
  virtual void PrepareDisplayValue(const Variant& AEditValue, Variant& DisplayValue, Boolean AEditFocused);
  virtual void RestoreDefaults();
  virtual void ValidateDisplayValue(Variant& ADisplayValue, String& AErrorText, Boolean& AError,
                                    TvlCustomEdit* AEdit);
  // The base reports source 0 whether or not the editor is focused.
  virtual Integer GetEditValueSource(Boolean AEditFocused) { return 0; }

  // Batches and notification.
  void BeginUpdate();
  // Pass false to close a batch without firing the collected notification.
  void EndUpdate(Boolean AInvokeChanged = true);
  void Changed();
  // Locked while LockUpdate(true) is in effect or inside any BeginUpdate batch. After two nested
  // BeginUpdate calls the count is 2, and the object stays locked until both EndUpdate calls.
  Boolean ChangedLocked() const { return FChangedLocked || FUpdateCount > 0; }
  // A plain flag, not a counter: a single LockUpdate(false) unlocks however many times true was
  // set.
  void LockUpdate(Boolean ALock) { FChangedLocked = ALock; }
  Integer UpdateCount() const { return FUpdateCount; }
  // True while FIsChangingCount is above zero, so nested change notifications can detect that they
  // are re-entrant.
  Boolean IsChanging() const { return FIsChangingCount > 0; }

  // Measuring through a temporary view data.
  void GetEditConstantPartSize(TvlCanvas* ACanvas, TvlCustomEditStyle* AEditStyle, Boolean AIsInplace,
                               const TvlEditSizeProperties& AEditSizeProperties, TSize& MinContentSize,
                               TSize& AConstantPartSize);
  // Measures the editor's content for AEditValue within the limits in AEditSizeProperties.
  TSize GetEditContentSize(TvlCanvas* ACanvas, TvlCustomEditStyle* AEditStyle, Boolean AIsInplace,
                           const Variant& AEditValue, const TvlEditSizeProperties& AEditSizeProperties);
  // Measures the editor's size for AEditValue within the given limits.
  TSize GetEditSize(TvlCanvas* ACanvas, TvlCustomEditStyle* AEditStyle, Boolean AIsInplace,
                    const Variant& AEditValue, const TvlEditSizeProperties& AEditSizeProperties);
  Boolean IsValueEditorWithValueFormatting();
  // Sets both limits in one call; note that the maximum comes first.
  void SetMinMaxValues(Double AMax, Double AMin);
  // Asks the default-values provider whether the value may be modified.
  Boolean CanModifyByProvider();
  Boolean UsesProviderDisplayFormat(Boolean AEditFocused);
  String StandardErrorText();
  // The horizontal alignment to use when none has been assigned.
  TAlignment DefaultHorzAlignment();

  // Properties.
  TvlEditAlignment* Alignment();
  void SetAlignment(TvlEditAlignment* Value);
  TvlCustomEditPropertiesValues* AssignedValues() const { return FAssignedValues; }
  // Copies through Assign, so the owned flags object stays in place and its pointer remains valid.
  void SetAssignedValues(TvlCustomEditPropertiesValues* Value) { FAssignedValues->Assign(Value); }
  Boolean AutoSelect() const { return FAutoSelect; }
  void SetAutoSelect(Boolean Value);
  Boolean BeepOnError() const { return FBeepOnError; }
  void SetBeepOnError(Boolean Value);
  TvlEditButtons* Buttons() const { return FButtons; }
  // Copies the buttons into the owned collection; FButtons itself is never replaced.
  void SetButtons(TvlEditButtons* Value) { FButtons->Assign(Value); }
  TvlEditButtonsViewStyle ButtonsViewStyle() const { return FButtonsViewStyle; }
  void SetButtonsViewStyle(TvlEditButtonsViewStyle Value);
  Word ClearKey() const { return FClearKey; }
  void SetClearKey(Word Value);
  Word ClickKey() const { return FClickKey; }
  void SetClickKey(Word Value);
  // Returns the raw interface without taking a reference, so the pointer is valid only while
  // FIDefaultValuesProvider still holds the provider.
  IvlEditDefaultValuesProvider* IDefaultValuesProvider() const { return FIDefaultValuesProvider.get(); }
  void SetIDefaultValuesProvider(IvlEditDefaultValuesProvider* Value);
  Boolean ImmediatePost() const { return FImmediatePost; }
  void SetImmediatePost(Boolean Value);
  // Returns the field as it is, while Alignment is non-const and goes through its own accessor.
  TvlEditAlignment* InnerAlignment() const { return FInnerAlignment; }
  // Non-const: the result may come from the provider when the assigned flag is not set.
  Double MaxValue();
  void SetMaxValue(Double Value);
  Double MinValue();
  void SetMinValue(Double Value);
  Boolean ReadOnly();
  void SetReadOnly(Boolean Value);
  Boolean Transparent() const { return FTransparent; }
  void SetTransparent(Boolean Value);
  Boolean UseLeftAlignmentOnEditing() const { return FUseLeftAlignmentOnEditing; }
  void SetUseLeftAlignmentOnEditing(Boolean Value);
  Boolean UseMouseWheel() const { return FUseMouseWheel; }
  void SetUseMouseWheel(Boolean Value);
  Boolean ValidateOnEnter() const { return FValidateOnEnter; }
  void SetValidateOnEnter(Boolean Value);
  // Simply forwards to the inherited Owner().
  TPersistent* PropertiesOwner() const { return Owner(); }

  const TvlEditButtonClickEvent& OnButtonClick() const { return FOnButtonClick; }
  void SetOnButtonClick(const TvlEditButtonClickEvent& Value) { FOnButtonClick = Value; }
  const TNotifyEvent& OnChange() const { return FOnChange; }
  void SetOnChange(const TNotifyEvent& Value) { FOnChange = Value; }
  const TvlEditClosePopupEvent& OnClosePopup() const { return FOnClosePopup; }
  void SetOnClosePopup(const TvlEditClosePopupEvent& Value) { FOnClosePopup = Value; }
  const TNotifyEvent& OnEditValueChanged() const { return FOnEditValueChanged; }
  void SetOnEditValueChanged(const TNotifyEvent& Value) { FOnEditValueChanged = Value; }
  const TvlEditValidateEvent& OnValidate() const { return FOnValidate; }
  void SetOnValidate(const TvlEditValidateEvent& Value) { FOnValidate = Value; }
  // The single hook that receives the notification collected by Changed and batches.
  const TNotifyEvent& OnPropertiesChanged() const { return FOnPropertiesChanged; }
  void SetOnPropertiesChanged(const TNotifyEvent& Value) { FOnPropertiesChanged = Value; }

  // Stored rules of the published properties (descendants publish them).
  Boolean IsAlignmentStored();
  // Storage follows the assigned flags, so ReadOnly is stored only after it has been set
  // explicitly, whatever its current value.
  Boolean IsReadOnlyStored() { return FAssignedValues->ReadOnly(); }
  Boolean IsMaxValueStored() { return FAssignedValues->MaxValue(); }
  Boolean IsMinValueStored() { return FAssignedValues->MinValue(); }
  // In the base class the initial value is true, so the property is stored only when set to false.
  Boolean IsUseLeftAlignmentOnEditingStored() {
    return FUseLeftAlignmentOnEditing != InitialUseLeftAlignmentOnEditing();
  }

 protected:
  // Handles FInnerAlignment's OnChanged; virtual so descendants can react before or instead of the
  // default handling.
  virtual void HandleAlignmentChange(TObject* Sender);
  // Handles the buttons collection's OnChange.
  virtual void HandleButtonsChange(TObject* Sender);
  virtual void FirePropertiesChanged();
  // The base class ignores freed components; descendants that reference components override it.
  virtual void HandleFreeNotification(TComponent* AComponent) {}
  TvlFreeNotificator* FreeNotificator() const { return FFreeNotificator; }

 private:
  // Private entry that forwards to the virtual HandleFreeNotification, so descendants override the
  // handler rather than the hook.
  void FreeNotification(TComponent* Sender) { HandleFreeNotification(Sender); }
  // Invokes OnValidate with the display value, error text and error flag passed by reference, so
  // the handler can change any of them.
  void RunValidateEvent(Variant& ADisplayValue, String& AErrorText, Boolean& AError, TvlCustomEdit* AEdit);

  Boolean FAutoSelect{};
  Boolean FBeepOnError{};
  TvlEditButtons* FButtons{};
  TvlEditButtonsViewStyle FButtonsViewStyle{};
  // Records that Changed was called while notification was locked, so the end of a batch knows
  // whether to fire.
  Boolean FChangedOccurred{};
  Word FClearKey{};
  Word FClickKey{};
  TvlFreeNotificator* FFreeNotificator{};
  Boolean FImmediatePost{};
  TvlEditAlignment* FInnerAlignment{};
  // Depth of nested change processing, read by IsChanging.
  Integer FIsChangingCount{};
  Double FMaxValue{};
  Double FMinValue{};
  Boolean FReadOnly{};
  Boolean FTransparent{};
  // Depth of BeginUpdate nesting; ChangedLocked treats any value above zero as locked.
  Integer FUpdateCount{};
  Boolean FUseLeftAlignmentOnEditing{};
  Boolean FUseMouseWheel{};
  Boolean FValidateOnEnter{};
  TvlEditButtonClickEvent FOnButtonClick;
  TNotifyEvent FOnChange;
  TvlEditClosePopupEvent FOnClosePopup;
  TNotifyEvent FOnEditValueChanged;
  TvlEditValidateEvent FOnValidate;
  TNotifyEvent FOnPropertiesChanged;
  // Kept apart from FInnerAlignment; the Alignment accessor decides which one callers see.
  TvlEditAlignment* FAlignment{};
  TvlCustomEditPropertiesValues* FAssignedValues{};
  Boolean FChangedLocked{};
  Boolean FOwnedByEdit{};  // the owner, fixed at creation, is an editor
  // Holds a counted reference to the provider, so the provider outlives this object's use of it
  // until the reference is dropped or replaced.
  TInterfacePtr<IvlEditDefaultValuesProvider> FIDefaultValuesProvider;

  friend class TvlCustomEditPropertiesValues;
  // Gives the provider access to private members of properties objects so it can detach itself
  // from them.
  friend class TvlCustomEditDefaultValuesProvider;
};

// --- Process-wide -----------------------------------------------------------------------------------

// The registry of properties classes (sorted; made on first use, freed at
// the editors' shut-down).
TvlRegisteredClasses* vlGetEditPropertiesRegistry();
// Always False: nothing in the system turns it on.
Boolean vlGetEditGlobalOption();

// The default Ctrl+Enter of ClickKey.
constexpr Word vlEditDefaultClickKey = 0x400D;
