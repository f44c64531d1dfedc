// The DB lookup edit, the lookup combo box, its repository item, filter
// helper and registration.
#include "lib/editors/dropdowns/vlLookupComboBox.h"

#include <algorithm>
#include <vector>

#include "lib/data/vlDB.h"
#include "lib/data/vlDBData.h"
#include "lib/data/vlDataStorage.h"
#include "lib/editors/dropdowns/vlLookupDBGrid.h"
#include "lib/editors/framework/vlDBEditDefaultValuesProvider.h"
#include "lib/editors/framework/vlDBEditRegisteredRepositoryItems.h"
#include "lib/editors/framework/vlEditConsts.h"
#include "lib/editors/framework/vlEditProperties.h"
#include "lib/editors/text/vlFilterEdit.h"
#include "lib/foundation/vlClasses.h"
#include "lib/lookandfeel/vlLookAndFeels.h"
#include "platform/classes/ClassRegistry.h"
#include "platform/classes/ModuleInit.h"
#include "platform/classes/TypInfoBuild.h"
#include "platform/vcl/ControlsPublish.h"
#include "platform/db/DB.h"
#include "platform/rtl/Finally.h"
#include "platform/rtl/Strings.h"
#include "platform/rtl/Variants.h"

namespace {

// Counts the names in a ';'-separated list. ExtractFieldName advances pos past each name and its
// separator, so "ID;Code" counts 2 and an empty string counts 0.
Integer FieldNameCount(const String& ANames) {
  Integer count = 0;
  Integer pos = 1;
  while (pos <= Integer(ANames.size())) {
    ExtractFieldName(ANames, pos);
    ++count;
  }
  return count;
}

}  // namespace

// --- The data-set layer: properties --------------------------------------------------------------------------

CL_IMPLEMENT_CLASS(TvlCustomDBLookupEditProperties)

void TvlCustomDBLookupEditProperties::Destroy() {
  // Unbinding the lookup field first lets SetLookupField compare the controller's source with
  // FLookupSource while the cached data source still exists; it is freed only afterwards.
  SetLookupField(nullptr);
  Free(FLookupSourceFreeNotificator);
  FLookupSourceFreeNotificator = nullptr;
  FreeAndNil(FLookupList);
  FreeAndNil(FCachedLookupSource);
  inherited::Destroy();
}

TvlCustomEditClass TvlCustomDBLookupEditProperties::GetContainerClass() const {
  return ClassOf<TvlCustomDBLookupEdit>();
}

TvlCustomTextEditLookupDataClass TvlCustomDBLookupEditProperties::LookupDataClass() const {
  return ClassOf<TvlCustomDBLookupEditLookupData>();
}

// A source of another class is left to the base Assign alone. For a matching source the update
// bracket collects the change notifications, and Finally ends it even when a setter throws.
void TvlCustomDBLookupEditProperties::Assign(TPersistent* Source) {
  auto* s = dynamic_cast<TvlCustomDBLookupEditProperties*>(Source);
  if (!s) {
    inherited::Assign(Source);
    return;
  }
  BeginUpdate();
  Finally end([&] { EndUpdate(); });
  inherited::Assign(Source);
  SetCaseSensitiveSearch(s->CaseSensitiveSearch());
  // When the key fields come from a lookup field, SetKeyFieldNames would raise through
  // CheckDefinedByLookup, so they are not copied.
  if (!IsDefinedByLookup()) SetKeyFieldNames(s->KeyFieldNames());
}

TvlCustomDataController* TvlCustomDBLookupEditProperties::GetListDataController() { return DataController(); }

Integer TvlCustomDBLookupEditProperties::GetEditValueSource(Boolean AEditFocused) {
  // A lookup field edits by key while focused and shows text otherwise; every other case is left
  // to the base rule.
  if (IsLookupField()) return AEditFocused ? evsKey : evsText;
  return inherited::GetEditValueSource(AEditFocused);
}

void TvlCustomDBLookupEditProperties::PrepareDisplayValue(const Variant& AEditValue, Variant& DisplayValue,
                                                          Boolean AEditFocused) {
  // When the single key field is itself a string list field and the style is not lsEditList, the
  // unfocused text is just the edit value as a string, with no record search.
  if (IsKeyFieldListField() && DropDownListStyle() != lsEditList && !AEditFocused)
    DisplayValue = Variant(VarToStr(AEditValue));
  else
    inherited::PrepareDisplayValue(AEditValue, DisplayValue, AEditFocused);
}

// True only for exactly one key name (a ';' means several), a field found in the list data set,
// that field being the list field, and either the lsEditList style or a string type. "ID;Name"
// gives false at once.
Boolean TvlCustomDBLookupEditProperties::IsKeyFieldListField() {
  const String names = KeyFieldNames();
  if (names.empty() || names.find(u';') != String::npos) return false;
  TvlDBDataController* dc = DataController();
  if (!dc || !dc->DataSet()) return false;
  TField* field = dc->DataSet()->FindField(names);
  return field && field == ListField() && (DropDownListStyle() == lsEditList || field->DataType() == ftString ||
                                           field->DataType() == ftWideString);
}

Boolean TvlCustomDBLookupEditProperties::IsEditValueDisplayText() {
  return DropDownListStyle() == lsEditList && IsKeyFieldListField();
}

// A single key field gives Null. Several give a variant array of Nulls with one slot per name, so
// "A;B;C" gives elements 0 to 2. An empty name list also gives Null.
Variant TvlCustomDBLookupEditProperties::GetNullEditValue() {
  const String names = KeyFieldNames();
  if (names.find(u';') == String::npos) return Null();
  const Integer count = FieldNameCount(names);
  Variant v = VarArrayCreate({0, count - 1}, varVariant);
  for (Integer i = 0; i < count; ++i) v.SetElement(i, Null());
  return v;
}

// In grid mode the records are not all loaded, so incremental filtering is turned off whatever the
// base setting says.
Boolean TvlCustomDBLookupEditProperties::GetIncrementalFiltering() { return !GridMode() && inherited::GetIncrementalFiltering(); }

TField* TvlCustomDBLookupEditProperties::GetDataField() {
  auto* provider = dynamic_cast<TvlCustomDBEditDefaultValuesProvider*>(IDefaultValuesProvider());
  return provider ? provider->Field() : nullptr;
}

// The data field counts only if it is a lookup field that is not being destroyed. During its
// destruction nullptr is returned, so no binding is rebuilt on a dying field.
TField* TvlCustomDBLookupEditProperties::GetLookupField() {
  TField* field = GetDataField();
  return field && field->Lookup() && !field->ComponentState().Contains(csDestroying) ? field : nullptr;
}

String TvlCustomDBLookupEditProperties::KeyFieldNames() {
  TvlDBDataController* dc = DataController();
  return dc ? dc->KeyFieldNames() : String();
}

void TvlCustomDBLookupEditProperties::SetKeyFieldNames(const String& Value) {
  // Raises while the key fields are defined by a lookup field, unless SetLookupField itself is
  // doing the writing (FSyncLookup).
  CheckDefinedByLookup();
  if (TvlDBDataController* dc = DataController()) dc->SetKeyFieldNames(Value);
}

String TvlCustomDBLookupEditProperties::ListFieldNames() {
  String r;
  for (Integer i = 0; i < GetListColumnCount(); ++i) {
    if (i > 0) r += u";";
    r += GetListColumnFieldName(i);
  }
  return r;
}

// Rebuilds the columns from the names. The lookup result column is added back if the new list
// lacks it, and the display index is kept in range. Changed fires only when the resulting names
// differ from the old ones.
void TvlCustomDBLookupEditProperties::SetListFieldNames(const String& Value) {
  const String old = ListFieldNames();
  BeginListColumnsUpdate();
  {
    Finally end([&] { EndListColumnsUpdate(); });
    CreateListColumns(Value);
    AddLookupResultColumn();
    ClampDisplayColumnIndex();
  }
  // The update bracket has closed at this point, so the comparison sees the grid's final columns.
  if (ListFieldNames() != old) Changed();
}

Integer TvlCustomDBLookupEditProperties::ListFieldIndex() {
  // With a lookup field, the list index follows the column of its result field, whatever display
  // index is stored.
  if (TField* field = GetLookupField()) return GetListColumnIndexByFieldName(field->LookupResultField());
  return GetDisplayColumnIndex();
}

void TvlCustomDBLookupEditProperties::SetListFieldIndex(Integer Value) {
  CheckDefinedByLookup();
  SetDisplayColumnIndex(Value);
}

TField* TvlCustomDBLookupEditProperties::ListField() {
  // -1 means no list column, and the list field is then nullptr.
  const Integer index = GetListIndex();
  return index == -1 ? nullptr : GetListColumnField(index);
}

void TvlCustomDBLookupEditProperties::SetCaseSensitiveSearch(Boolean Value) {
  if (FCaseSensitiveSearch == Value) return;
  FCaseSensitiveSearch = Value;
  Changed();
}

// The lookup cache exists only in grid mode. It is created when grid mode is switched on and freed
// when it is switched off.
void TvlCustomDBLookupEditProperties::SetGridMode(Boolean Value) {
  if (GridMode() == Value) return;
  if (Value)
    FLookupList = New<TvlLookupList>();
  else
    FreeAndNil(FLookupList);
  Changed();
}

void TvlCustomDBLookupEditProperties::CheckDefinedByLookup() {
  if (IsDefinedByLookup() && !FSyncLookup) DatabaseError(dbconsts::SPropDefByLookup);
}

// Nestable. Only the 0 to 1 step locks the controller's grid-mode notifications, so nested lookups
// cost one controller call.
void TvlCustomDBLookupEditProperties::LockGridModeNotify() {
  if (++FLockGridModeCount == 1)
    if (TvlDBDataController* dc = DataController()) dc->LockGridModeNotify();
}

void TvlCustomDBLookupEditProperties::UnlockGridModeNotify() {
  // An unlock at zero is ignored. UnlockDataChanged relies on this, because it unlocks even when
  // LockDataChanged did not lock outside grid mode.
  if (FLockGridModeCount == 0) return;
  if (--FLockGridModeCount == 0)
    if (TvlDBDataController* dc = DataController()) dc->UnlockGridModeNotify();
}

void TvlCustomDBLookupEditProperties::LockDataChanged() {
  inherited::LockDataChanged();
  if (GridMode()) LockGridModeNotify();
}

void TvlCustomDBLookupEditProperties::UnlockDataChanged() {
  UnlockGridModeNotify();
  inherited::UnlockDataChanged();
}

void TvlCustomDBLookupEditProperties::GridDataChanged(TObject* Sender) {
  // Not while a text is being looked up on the data set: the cache is being filled.
  if (FLookupList && FLockGridModeCount == 0) FLookupList->Clear();
  inherited::GridDataChanged(Sender);
}

// Only reached in grid mode, where FLookupList exists. A cache hit returns at once. A miss locates
// the key on the data set and reads the list field's text.
String TvlCustomDBLookupEditProperties::GetLookupText(const Variant& AKey) {
  Integer index = 0;
  if (FLookupList->Find(AKey, index)) return FLookupList->DisplayText(index);
  String text;
  TvlDBDataController* dc = DataController();
  // Raising the grid-mode lock count keeps GridDataChanged from clearing the cache while Locate
  // moves the cursor.
  LockDataChanged();
  LockGridModeNotify();
  {
    Finally unlock([&] {
      UnlockGridModeNotify();
      UnlockDataChanged();
    });
    TDataSet* set = dc->DataSet();
    TField* field = ListField();
    // Key type mismatches and database errors are swallowed, and a failed search leaves the text
    // empty.
    try {
      if (set && set->Active() && field && vlKeyValuesUsable(set, KeyFieldNames(), AKey) &&
          set->Locate(KeyFieldNames(), AKey, TLocateOptions{}))
        text = field->AsString();
    } catch (const EVariantError&) {
    } catch (const EDatabaseError&) {
    }
  }
  // The lookup may have changed the list; search the position again.
  FLookupList->Find(AKey, index);
  // The empty text of a failed search is cached too, so that key is not searched again until the
  // cache is cleared.
  FLookupList->Insert(index, AKey, text);
  return text;
}

// Without a list column or a controller the text stays empty. Grid mode goes through the cached
// data-set lookup; otherwise the loaded records are searched by key.
void TvlCustomDBLookupEditProperties::GetDisplayText(const Variant& AKey, String& AText) {
  AText.clear();
  TvlDBDataController* dc = DataController();
  if (GetListIndex() == -1 || !dc) return;
  if (GridMode()) {
    AText = GetLookupText(AKey);
    return;
  }
  Integer record = -1;
  try {
    // A key of the wrong variant type counts as not found, not as an error.
    record = dc->FindRecordIndexByKey(AKey);
  } catch (const EVariantError&) {
    record = -1;
  }
  if (record != -1) AText = dc->GetDisplayText(record, GetListIndex());
}

// Outside grid mode the base class searches the loaded records. In grid mode the search is a
// data-set Locate on the column's field, and the result is the record the controller then focuses.
Integer TvlCustomDBLookupEditProperties::FindByText(Integer AItemIndex, const String& AText,
                                                    Boolean APartialCompare) {
  if (!GridMode()) return inherited::FindByText(AItemIndex, AText, APartialCompare);
  TvlDBDataController* dc = DataController();
  if (!dc || AItemIndex == -1) return -1;
  Integer result = -1;
  LockDataChanged();
  LockGridModeNotify();
  // Finally undoes both locks on every exit, including the early return for an inactive data set.
  Finally unlock([&] {
    UnlockGridModeNotify();
    UnlockDataChanged();
  });
  try {
    TDataSet* set = dc->DataSet();
    if (!set || !set->Active()) return -1;
    TField* field = GetListColumnField(AItemIndex);
    Variant value(AText);
    // An empty text on a non-string field is searched as Null, so it matches a blank value instead
    // of failing to convert.
    if (AText.empty() && field && field->DataType() != ftString && field->DataType() != ftWideString) value = Null();
    TLocateOptions options;
    if (!FCaseSensitiveSearch) options += loCaseInsensitive;
    if (APartialCompare) options += loPartialKey;
    if (set->Locate(GetListColumnFieldName(AItemIndex), value, options)) result = dc->FocusedRecordIndex();
  } catch (const EVariantError&) {
    result = -1;
  } catch (const EDatabaseError&) {
    result = -1;
  }
  return result;
}

void TvlCustomDBLookupEditProperties::FirePropertiesChanged() {
  // Steps below can call Changed again and re-enter here. The flag runs the sync once, while the
  // inherited notification still fires each time.
  if (!FInChangeHandling) {
    FInChangeHandling = true;
    Finally clear([&] { FInChangeHandling = false; });
    // The order matters. The cache is dropped first, then grid mode is pushed to the controller,
    // then the lookup field may rebind the source. The circular check only then sees the final
    // source.
    if (FLookupList) FLookupList->Clear();
    if (TvlDBDataController* dc = DataController()) dc->DataModeController()->SetGridMode(GridMode());
    UpdateLookupField();
    if (TvlDBDataController* dc = DataController()) CheckCircularLink(dc->DataSource());
    if (IsLookupField()) AddLookupResultColumn();
  }
  inherited::FirePropertiesChanged();
}

void TvlCustomDBLookupEditProperties::AddLookupResultColumn() {
  // Adds the lookup's result field as a list column only when no column shows it yet.
  if (TField* field = GetLookupField())
    if (GetListColumnIndexByFieldName(field->LookupResultField()) == -1) AddListColumn(field->LookupResultField());
}

void TvlCustomDBLookupEditProperties::UpdateLookupField() {
  TField* field = GetLookupField();
  // Rebinding only on a real change matters, because SetLookupField resets the key fields, the
  // columns and the display index.
  if (field != FLookupField) SetLookupField(field);
}

void TvlCustomDBLookupEditProperties::LookupFieldFreed(TComponent* Sender) {
  // FLookupField is cleared first, so SetLookupField does not call RemoveSender on the field that
  // is being freed.
  if (Sender == FLookupField) {
    FLookupField = nullptr;
    SetLookupField(nullptr);
  }
}

void TvlCustomDBLookupEditProperties::SetLookupField(TField* Value) {
  // Any earlier watch is dropped, because each binding gets a new notificator for its own field.
  if (FLookupSourceFreeNotificator && FLookupField) FLookupSourceFreeNotificator->RemoveSender(FLookupField);
  Free(FLookupSourceFreeNotificator);
  FLookupSourceFreeNotificator = nullptr;
  FLookupField = Value;
  TvlDBDataController* dc = DataController();
  if (!Value) {
    // The controller's source is cleared only when it is the lookup source, so a list source set
    // by hand stays.
    if (dc && FLookupSource && dc->DataSource() == FLookupSource) dc->SetDataSource(nullptr);
    FLookupSource = nullptr;
    return;
  }
  // One TDataSource is created lazily and reused for every binding; Destroy frees it.
  if (!FCachedLookupSource) FCachedLookupSource = New<TDataSource>(static_cast<TComponent*>(nullptr));
  FLookupSource = FCachedLookupSource;
  FLookupSourceFreeNotificator = New<TvlFreeNotificator>(static_cast<TComponent*>(nullptr));
  FLookupSourceFreeNotificator->SetOnFreeNotification(
      TvlFreeNotificationEvent(this, &TvlCustomDBLookupEditProperties::LookupFieldFreed));
  FLookupSourceFreeNotificator->AddSender(Value);
  FLookupSource->SetDataSet(Value->LookupDataSet());
  // Lets SetKeyFieldNames and SetListFieldIndex pass CheckDefinedByLookup for the rest of this
  // call. Finally resets it even if one of them throws.
  FSyncLookup = true;
  Finally sync([&] { FSyncLookup = false; });
  if (dc) dc->SetDataSource(FLookupSource);
  // The key fields first: the list columns' change loads the records, keyed.
  SetKeyFieldNames(Value->LookupKeyFields());
  // The list is replaced by the result field only when no column shows that field yet, and the
  // display index then goes to the first column.
  if (GetListColumnIndexByFieldName(Value->LookupResultField()) == -1) SetListFieldNames(Value->LookupResultField());
  SetListFieldIndex(0);
}

// Raises when the list source's data set is the edited field's data set or any master above it.
// For example, a field of Orders whose master is Customers cannot take a list source on Customers.
void TvlCustomDBLookupEditProperties::CheckCircularLink(TDataSource* ASource) {
  TField* field = GetDataField();
  if (!field || !ASource || !ASource->DataSet()) return;
  TDataSet* target = ASource->DataSet();
  // The walk over the masters stops at a data set seen before: a cyclic
  // master chain must not loop forever.
  std::vector<TDataSet*> seen;
  for (TDataSet* set = field->DataSet(); set; ) {
    if (set == target) DatabaseError(dbconsts::SCircularDataLink);
    if (std::find(seen.begin(), seen.end(), set) != seen.end()) break;
    seen.push_back(set);
    TDataSource* master = set->DataSource();
    set = master ? master->DataSet() : nullptr;
  }
}

// --- The data-set layer: lookup data and editor ------------------------------------------------------------------

CL_IMPLEMENT_CLASS(TvlCustomDBLookupEditLookupData)

void TvlCustomDBLookupEditLookupData::SetCurrentKeyByRecord(Integer ARecordIndex) {
  TvlDBDataController* dc = DBProperties()->DataController();
  Variant key = Null();
  // With no controller or record -1 the key becomes Null.
  if (dc && ARecordIndex != -1) key = dc->GetRecordId(ARecordIndex);
  StoreCurrentKey(key, ARecordIndex);
}

// Moves the list to the current key with data-changed notifications locked. A key the data set
// cannot take leaves the position unchanged instead of raising.
void TvlCustomDBLookupEditLookupData::SyncListByKey() {
  TvlCustomDBLookupEditProperties* p = DBProperties();
  TvlDBDataController* dc = p->DataController();
  if (!dc) return;
  p->LockDataChanged();
  Finally unlock([&] { p->UnlockDataChanged(); });
  try {
    dc->LocateByKey(GetCurrentKey());
  } catch (const EVariantError&) {
  } catch (const EDatabaseError&) {
  }
}

void TvlCustomDBLookupEditLookupData::CloseUp() {
  inherited::CloseUp();
  TvlDBDataController* dc = DBProperties()->DataController();
  // In sync mode the current key is taken back from the edit value once the popup closes.
  if (dc && dc->DataModeController()->SyncMode()) SetCurrentKey(Edit()->EditValue());
}

CL_IMPLEMENT_CLASS(TvlCustomDBLookupEdit)

Boolean TvlCustomDBLookupEdit::IsCharAcceptable(Char AChar) {
  // The list field's own character check decides, for example whether a letter is allowed in a
  // numeric field. Without a list field the base rule applies.
  if (TField* field = ActiveProperties()->ListField()) return field->IsValidChar(AChar);
  return inherited::IsCharAcceptable(AChar);
}

// --- The lookup combo box ----------------------------------------------------------------------------------------

CL_IMPLEMENT_CLASS_PUBLISHED(TvlLookupComboBoxProperties, P) {
  using T = TvlLookupComboBoxProperties;
  P.Property(u"Alignment", &T::Alignment, &T::SetAlignment).Stored(&T::IsAlignmentStored);
  P.Property(u"AssignedValues", &T::AssignedValues, &T::SetAssignedValues);
  P.Property(u"AutoSelect", &T::AutoSelect, &T::SetAutoSelect).Default(true);
  // The glyph is stored only when it holds an image.
  P.Property(u"ButtonGlyph", &T::ButtonGlyph, &T::SetButtonGlyph).Stored([](T* AProperties) {
    TBitmap* glyph = AProperties->ButtonGlyph();
    return glyph && !glyph->Empty();
  });
  P.Property(u"CaseSensitiveSearch", &T::CaseSensitiveSearch, &T::SetCaseSensitiveSearch).Default(false);
  P.Property(u"CharCase", &T::CharCase, &T::SetCharCase).Default(ecNormal);
  P.Property(u"ClearKey", &T::ClearKey, &T::SetClearKey).Default(Word(0));
  P.Property(u"DropDownAutoSize", &T::DropDownAutoSize, &T::SetDropDownAutoSize).Default(false);
  P.Property(u"DropDownHeight", &T::DropDownHeight, &T::SetDropDownHeight).Default(0);
  P.Property(u"DropDownListStyle", &T::DropDownListStyle, &T::SetDropDownListStyle).Default(Integer(lsEditFixedList));
  P.Property(u"DropDownRows", &T::DropDownRows, &T::SetDropDownRows).Default(8);
  P.Property(u"DropDownSizeable", &T::DropDownSizeable, &T::SetDropDownSizeable).Default(false);
  P.Property(u"DropDownWidth", &T::DropDownWidth, &T::SetDropDownWidth).Default(0);
  P.Property(u"GridMode", &T::GridMode, &T::SetGridMode).Default(false);
  P.Property(u"HideSelection", &T::HideSelection, &T::SetHideSelection).Default(true);
  P.Property(u"ImeMode", &T::ImeMode, &T::SetImeMode).Default(imDontCare);
  P.Property(u"ImeName", &T::ImeName, &T::SetImeName);
  P.Property(u"ImmediateDropDown", &T::ImmediateDropDown, &T::SetImmediateDropDown).Default(true);
  P.Property(u"ImmediatePost", &T::ImmediatePost, &T::SetImmediatePost).Default(false);
  P.Property(u"IncrementalFiltering", &T::IncrementalFiltering, &T::SetIncrementalFiltering).Default(true);
  P.Property(u"KeyFieldNames", &T::KeyFieldNames, &T::SetKeyFieldNames);
  P.Property(u"ListColumns", &T::ListColumns, &T::SetListColumns);
  P.Property(u"ListFieldIndex", &T::ListFieldIndex, &T::SetListFieldIndex).Default(0);
  // Not stored, because the names are rebuilt from ListColumns, which is stored.
  P.Property(u"ListFieldNames", &T::ListFieldNames, &T::SetListFieldNames).Stored(false);
  P.Property(u"ListOptions", &T::ListOptions, &T::SetListOptions);
  P.Property(u"ListSource", &T::ListSource, &T::SetListSource);
  P.Property(u"MaxLength", &T::MaxLength, &T::SetMaxLength).Stored(&T::IsMaxLengthStored);
  P.Property(u"OEMConvert", &T::OEMConvert, &T::SetOEMConvert).Default(false);
  P.Property(u"PopupAlignment", &T::PopupAlignment, &T::SetPopupAlignment).Default(taLeftJustify);
  P.Property(u"PostPopupValueOnTab", &T::PostPopupValueOnTab, &T::SetPostPopupValueOnTab).Default(false);
  P.Property(u"ReadOnly", &T::ReadOnly, &T::SetReadOnly).Stored(&T::IsReadOnlyStored);
  P.Property(u"Revertable", &T::Revertable, &T::SetRevertable).Default(false);
  P.Property(u"UseLeftAlignmentOnEditing", &T::UseLeftAlignmentOnEditing, &T::SetUseLeftAlignmentOnEditing)
      .Stored(&T::IsUseLeftAlignmentOnEditingStored);
  P.Property(u"ValidateOnEnter", &T::ValidateOnEnter, &T::SetValidateOnEnter).Default(true);
  P.Property(u"OnChange", &T::OnChange, &T::SetOnChange);
  P.Property(u"OnCloseUp", &T::OnCloseUp, &T::SetOnCloseUp);
  P.Property(u"OnEditValueChanged", &T::OnEditValueChanged, &T::SetOnEditValueChanged);
  P.Property(u"OnInitPopup", &T::OnInitPopup, &T::SetOnInitPopup);
  P.Property(u"OnNewLookupDisplayText", &T::OnNewLookupDisplayText, &T::SetOnNewLookupDisplayText);
  P.Property(u"OnPopup", &T::OnPopup, &T::SetOnPopup);
  P.Property(u"OnSortingChanged", &T::OnSortingChanged, &T::SetOnSortingChanged);
  P.Property(u"OnValidate", &T::OnValidate, &T::SetOnValidate);
}

void TvlLookupComboBoxProperties::Create(TPersistent* AOwner) {
  inherited::Create(AOwner);
  // The grid comes from GetLookupGridClass, so a subclass can supply another grid class. Its
  // option changes are routed to OptionsChanged, and the listener added here is removed in
  // Destroy.
  FGrid = static_cast<TvlCustomLookupDBGrid*>(CreateFrom(GetLookupGridClass(), &TComponent::Create, static_cast<TComponent*>(nullptr)));
  FGrid->SetIsPopupControl(true);
  FGrid->Options()->SetOnChanged(TNotifyEvent(this, &TvlLookupComboBoxProperties::OptionsChanged));
  AddDataChangedListener();
}

void TvlLookupComboBoxProperties::Destroy() {
  if (FGrid) {
    RemoveDataChangedListener();
    // The options handler is detached before the grid is freed.
    FGrid->Options()->SetOnChanged(TNotifyEvent());
  }
  // The data-set layer unbinds the lookup field while the grid still answers.
  SetLookupField(nullptr);
  FreeAndNil(FGrid);
  inherited::Destroy();
}

TvlCustomEditClass TvlLookupComboBoxProperties::GetContainerClass() const { return ClassOf<TvlLookupComboBox>(); }

TvlCustomLookupDBGridClass TvlLookupComboBoxProperties::GetLookupGridClass() const {
  return ClassOf<TvlLookupDBGrid>();
}

void TvlLookupComboBoxProperties::Assign(TPersistent* Source) {
  auto* s = dynamic_cast<TvlLookupComboBoxProperties*>(Source);
  if (!s) {
    inherited::Assign(Source);
    return;
  }
  BeginUpdate();
  Finally end([&] { EndUpdate(); });
  // Grid mode and options go first. The list source and columns are copied before the inherited
  // Assign only when they are not defined by a lookup, since SetListSource would raise in that
  // case.
  SetGridMode(s->GridMode());
  SetListOptions(s->ListOptions());
  // Taken before the inherited Assign, which can change what IsDefinedByLookup returns.
  const Boolean byLookup = IsDefinedByLookup();
  if (!byLookup) {
    SetListSource(s->ListSource());
    SetListColumns(s->ListColumns());
  }
  SetOnSortingChanged(s->OnSortingChanged());
  inherited::Assign(Source);
  if (byLookup) SetListColumns(s->ListColumns());
}

// Null-safe, because the grid is absent before Create finishes and after Destroy frees it.
TvlDBDataController* TvlLookupComboBoxProperties::DataController() { return FGrid ? FGrid->DataController() : nullptr; }

Integer TvlLookupComboBoxProperties::GetListColumnCount() { return FGrid ? FGrid->Columns()->Count() : 0; }

TWinControl* TvlLookupComboBoxProperties::GetListControl() { return FGrid; }

Integer TvlLookupComboBoxProperties::GetListWidth() {
  Integer width = 0;
  // The popup width is the sum of the column widths, and 0 with no columns.
  for (Integer i = 0; i < GetListColumnCount(); ++i) width += FGrid->Columns()->Items(i)->Width();
  return width;
}

Integer TvlLookupComboBoxProperties::GetNearestListHeight(Integer AHeight) { return FGrid->GetNearestPopupHeight(AHeight); }

Integer TvlLookupComboBoxProperties::GetListHeight(Integer ARowCount) { return FGrid->GetPopupHeight(ARowCount); }

Boolean TvlLookupComboBoxProperties::IsMouseOverList(const TPoint& P) { return FGrid->IsMouseOverList(P); }

void TvlLookupComboBoxProperties::SetListEvents(const TvlLookupGridCloseUpEvent& AOnCloseUp,
                                                const TNotifyEvent& AOnFocusedRowChanged,
                                                const TNotifyEvent& AOnClick) {
  FGrid->SetOnCloseUp(AOnCloseUp);
  FGrid->SetOnFocusedRowChanged(AOnFocusedRowChanged);
  FGrid->SetOnClick(AOnClick);
}

void TvlLookupComboBoxProperties::SetListStyle(TvlLookAndFeel* ALookAndFeel, TColor AColor, TFont* AFont) {
  FGrid->LookAndFeel()->SetMasterLookAndFeel(ALookAndFeel);
  FGrid->SetColor(AColor);
  FGrid->SetFont(AFont);
}

void TvlLookupComboBoxProperties::LockListMouseMove() { FGrid->LockPopupMouseMove(); }

void TvlLookupComboBoxProperties::MakeFocusedRowVisible() { FGrid->MakeFocusedRowVisible(); }

void TvlLookupComboBoxProperties::ReleaseListMouseCapture() { FGrid->SetMouseCapture(false); }

void TvlLookupComboBoxProperties::BeginListColumnsUpdate() { FGrid->BeginUpdate(); }

void TvlLookupComboBoxProperties::EndListColumnsUpdate() { FGrid->EndUpdate(); }

void TvlLookupComboBoxProperties::AddListColumn(const String& AFieldName) {
  // Empty or duplicate names are ignored. A new column is moved to index 0, so it shows first.
  if (AFieldName.empty() || GetListColumnIndexByFieldName(AFieldName) != -1) return;
  TvlLookupDBGridColumn* column = FGrid->Columns()->Add();
  column->SetFieldName(AFieldName);
  column->SetIndex(0);
}

void TvlLookupComboBoxProperties::CreateListColumns(const String& AFieldNames) {
  FGrid->CreateColumnsByFieldNames(AFieldNames);
}

TField* TvlLookupComboBoxProperties::GetListColumnField(Integer AIndex) {
  // An index out of range gives nullptr, which ListField relies on for -1.
  return AIndex >= 0 && AIndex < GetListColumnCount() ? FGrid->Columns()->Items(AIndex)->Field() : nullptr;
}

String TvlLookupComboBoxProperties::GetListColumnFieldName(Integer AIndex) {
  return AIndex >= 0 && AIndex < GetListColumnCount() ? FGrid->Columns()->Items(AIndex)->FieldName() : String();
}

Integer TvlLookupComboBoxProperties::GetListColumnIndexByFieldName(const String& AFieldName) {
  TvlLookupDBGridColumn* column = FGrid ? FGrid->Columns()->ColumnByFieldName(AFieldName) : nullptr;
  return column ? column->Index() : -1;
}

TDataSource* TvlLookupComboBoxProperties::ListSource() {
  // Reads as nullptr while a lookup field defines the list.
  return IsDefinedByLookup() ? nullptr : FGrid->DataSource();
}

void TvlLookupComboBoxProperties::SetListSource(TDataSource* Value) {
  // Both checks may raise before the grid is touched, so a rejected source leaves the grid
  // unchanged.
  CheckDefinedByLookup();
  CheckCircularLink(Value);
  FGrid->SetDataSource(Value);
  Changed();
}

TvlLookupDBGridColumns* TvlLookupComboBoxProperties::ListColumns() const { return FGrid->Columns(); }

void TvlLookupComboBoxProperties::SetListColumns(TvlLookupDBGridColumns* Value) {
  // After the copy, the lookup result column is restored if needed and the display index is kept
  // in range.
  FGrid->Columns()->Assign(Value);
  AddLookupResultColumn();
  ClampDisplayColumnIndex();
}

TvlLookupDBGridOptions* TvlLookupComboBoxProperties::ListOptions() const { return FGrid->Options(); }

void TvlLookupComboBoxProperties::SetListOptions(TvlLookupDBGridOptions* Value) { FGrid->Options()->Assign(Value); }

// Sorting events live on the grid's data controller, so FGrid must exist here.
TNotifyEvent TvlLookupComboBoxProperties::OnSortingChanged() const { return FGrid->DataController()->OnSortingChanged(); }

void TvlLookupComboBoxProperties::SetOnSortingChanged(const TNotifyEvent& Value) {
  FGrid->DataController()->SetOnSortingChanged(Value);
}

CL_IMPLEMENT_CLASS(TvlCustomLookupComboBox)

CL_IMPLEMENT_CLASS_PUBLISHED(TvlLookupComboBox, P) {
  using T = TvlLookupComboBox;
  // The inherited control properties and this editor's own properties are published interleaved,
  // in name order.
  PublishControlProperties(P, {u"Anchors"});
  P.Property(u"AutoSize", &T::AutoSize, &T::SetAutoSize).Default(true);
  P.Property(u"BeepOnEnter", &T::BeepOnEnter, &T::SetBeepOnEnter).Default(true);
  PublishControlProperties(P, {u"Constraints", u"DragCursor", u"DragKind", u"DragMode"});
  P.Property(u"EditValue", &T::EditValue, &T::SetEditValue);
  PublishControlProperties(P, {u"Enabled", u"ParentColor", u"ParentFont", u"ParentShowHint", u"PopupMenu"});
  P.Property(u"Properties", &T::Properties, &T::SetProperties);
  PublishControlProperties(P, {u"ShowHint"});
  P.Property(u"Style", &T::Style, &T::SetStyle);
  P.Property(u"StyleDisabled", &T::StyleDisabled, &T::SetStyleDisabled);
  P.Property(u"StyleFocused", &T::StyleFocused, &T::SetStyleFocused);
  P.Property(u"StyleHot", &T::StyleHot, &T::SetStyleHot);
  PublishControlProperties(P, {u"TabOrder"});
  P.Property(u"TabStop", &TWinControl::TabStop, &TWinControl::SetTabStop).Default(true);
  PublishControlProperties(P, {u"Visible", u"OnClick", u"OnContextPopup", u"OnDblClick", u"OnDragDrop",
                               u"OnDragOver", u"OnEndDock", u"OnEndDrag", u"OnEnter", u"OnExit", u"OnKeyDown",
                               u"OnKeyPress", u"OnKeyUp", u"OnMouseDown", u"OnMouseEnter", u"OnMouseLeave",
                               u"OnMouseMove", u"OnMouseUp", u"OnStartDock", u"OnStartDrag"});
  P.Property(u"OnEditing", &T::OnEditing, &T::SetOnEditing);
}

// --- Repository item and filter helper -----------------------------------------------------------------------

CL_IMPLEMENT_CLASS_PUBLISHED(TvlEditRepositoryLookupComboBoxItem, P) {
  P.Property(u"Properties", &TvlEditRepositoryLookupComboBoxItem::Properties,
             &TvlEditRepositoryLookupComboBoxItem::SetProperties);
}

TvlCustomEditPropertiesClass TvlEditRepositoryLookupComboBoxItem::GetEditPropertiesClass() const {
  return ClassOf<TvlLookupComboBoxProperties>();
}

TvlLookupComboBoxProperties* TvlEditRepositoryLookupComboBoxItem::Properties() const {
  return static_cast<TvlLookupComboBoxProperties*>(TvlEditRepositoryItem::Properties());
}

void TvlEditRepositoryLookupComboBoxItem::SetProperties(TvlLookupComboBoxProperties* Value) {
  TvlEditRepositoryItem::SetProperties(Value);
}

CL_IMPLEMENT_CLASS(TvlFilterLookupComboBoxHelper)

TvlCustomEditClass TvlFilterLookupComboBoxHelper::GetFilterEditClass() const { return ClassOf<TvlLookupComboBox>(); }

void TvlFilterLookupComboBoxHelper::GetFilterValue(TvlCustomEdit* AEdit, TvlCustomEditProperties*, Variant& V,
                                                   String& S) const {
  // The value is the edit value. The text comes from the lookup data when the edit has it,
  // otherwise from the value as a string.
  V = AEdit->EditValue();
  auto* edit = dynamic_cast<TvlCustomLookupEdit*>(AEdit);
  S = edit && edit->LookupData() ? edit->LookupData()->GetDisplayText(V) : VarToStr(V);
}

TvlFilterControlOperators TvlFilterLookupComboBoxHelper::GetSupportedFilterOperators(TvlCustomEditProperties*,
                                                                                     TvlValueTypeClass,
                                                                                     Boolean) const {
  // Only equality and blank tests are offered, whatever the value type.
  return TvlFilterControlOperators{fcoEqual, fcoNotEqual, fcoBlanks, fcoNonBlanks};
}

void TvlFilterLookupComboBoxHelper::InitializeProperties(TvlCustomEditProperties* AProperties,
                                                         TvlCustomEditProperties* AEditProperties,
                                                         Boolean AHasButtons) const {
  // The filter editor gets an auto-sized, sizeable, fixed-list popup with incremental filtering.
  inherited::InitializeProperties(AProperties, AEditProperties, AHasButtons);
  auto* p = dynamic_cast<TvlLookupComboBoxProperties*>(AProperties);
  if (!p) return;
  p->SetDropDownAutoSize(true);
  p->SetDropDownListStyle(lsFixedList);
  p->SetDropDownSizeable(true);
  p->SetIncrementalFiltering(true);
}

Boolean TvlFilterLookupComboBoxHelper::KeepsDefaultValuesProvider(TvlCustomEditProperties* AEditProperties) const {
  // The default values provider is kept only when the list is defined by a lookup field.
  auto* p = dynamic_cast<TvlCustomLookupEditProperties*>(AEditProperties);
  return p && p->IsDefinedByLookup();
}

// --- The unit ------------------------------------------------------------------------------------------------

namespace {

Integer gStartupCount = 0;

void Startup() {
  // Only the first start-up call registers anything, and Shutdown undoes the work only on its
  // matching last call.
  if (gStartupCount++ > 0) return;
  vlGetEditPropertiesRegistry()->Register(ClassOf<TvlLookupComboBoxProperties>(),
                                          vlGetResourceStringText(svlSEditRepositoryLookupComboBoxItem));
  vlFilterEditsController()->Register(ClassOf<TvlLookupComboBoxProperties>(),
                                      ClassOf<TvlFilterLookupComboBoxHelper>());
  RegisterClasses({ClassOf<TvlLookupComboBox>(), ClassOf<TvlLookupComboBoxProperties>(),
                   ClassOf<TvlEditRepositoryLookupComboBoxItem>()});
  // Lookup fields are edited by a lookup combo without header or grid lines.
  auto* item = static_cast<TvlEditRepositoryLookupComboBoxItem*>(
      vlGetDefaultEditRepository()->CreateItem(ClassOf<TvlEditRepositoryLookupComboBoxItem>()));
  item->Properties()->ListOptions()->SetGridLines(glNone);
  item->Properties()->ListOptions()->SetShowHeader(false);
  item->Properties()->SetDropDownListStyle(lsEditFixedList);
  // Registered under key -1, the same key Shutdown unregisters.
  vlGetDBRepositoryItems()->RegisterLookupItem(-1, item);
}

void Shutdown() {
  // An unmatched shutdown with the count at zero does nothing. The repository and registry are
  // checked before use, since they may already be gone at shutdown.
  if (gStartupCount == 0 || --gStartupCount > 0) return;
  if (vlDBRepositoryItemsExist()) vlGetDBRepositoryItems()->UnregisterLookupItem(-1);
  vlFilterEditsController()->Unregister(ClassOf<TvlLookupComboBoxProperties>(),
                                        ClassOf<TvlFilterLookupComboBoxHelper>());
  if (TvlRegisteredClasses* registry = vlGetEditPropertiesRegistry())
    registry->Unregister(ClassOf<TvlLookupComboBoxProperties>());
}

}  // namespace

CL_UNIT_STEPS(vlLookupComboBox, &Startup, &Shutdown);
