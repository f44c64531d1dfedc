/*
 * Implements three repository items: check box, radio group and date. Each names the properties
 * class that belongs to it and exposes the base item's properties object through a typed
 * Properties getter and setter, which is published for streaming. A reference-counted unit
 * start-up registers the three classes for streaming. It then creates default items in the default
 * edit repository: check-box items for the Boolean value type and the ftBoolean field type, and
 * date items for each date-time value type and date field type. The matching final shutdown
 * unregisters those same keys. The radio group item is registered as a class only and gets no
 * default key.
 */
#include "lib/editors/buttons/vlButtonRepositoryItems.h"

#include "lib/data/vlValueTypes.h"
#include "lib/editors/buttons/vlCheckBox.h"
#include "lib/editors/buttons/vlDateEdit.h"
#include "lib/editors/buttons/vlRadioGroup.h"
#include "lib/editors/framework/vlDBEditRegisteredRepositoryItems.h"
#include "platform/classes/ClassRegistry.h"
#include "platform/classes/ModuleInit.h"
#include "platform/classes/TypInfoBuild.h"

CL_IMPLEMENT_CLASS_PUBLISHED(TvlEditRepositoryCheckBoxItem, P) {
  P.Property(u"Properties", &TvlEditRepositoryCheckBoxItem::Properties,
             &TvlEditRepositoryCheckBoxItem::SetProperties);
}

// Names the properties class of this item kind; Properties below casts the base object back to
// this class.
TvlCustomEditPropertiesClass TvlEditRepositoryCheckBoxItem::GetEditPropertiesClass() const {
  return ClassOf<TvlCheckBoxProperties>();
}

TvlCheckBoxProperties* TvlEditRepositoryCheckBoxItem::Properties() const {
  // The base item holds the object untyped; As gives it back as the check-box class named by
  // GetEditPropertiesClass.
  return As<TvlCheckBoxProperties>(TvlEditRepositoryItem::Properties());
}

void TvlEditRepositoryCheckBoxItem::SetProperties(TvlCheckBoxProperties* Value) {
  TvlEditRepositoryItem::SetProperties(Value);
}

CL_IMPLEMENT_CLASS_PUBLISHED(TvlEditRepositoryRadioGroupItem, P) {
  P.Property(u"Properties", &TvlEditRepositoryRadioGroupItem::Properties,
             &TvlEditRepositoryRadioGroupItem::SetProperties);
}

TvlCustomEditPropertiesClass TvlEditRepositoryRadioGroupItem::GetEditPropertiesClass() const {
  return ClassOf<TvlRadioGroupProperties>();
}

TvlRadioGroupProperties* TvlEditRepositoryRadioGroupItem::Properties() const {
  return As<TvlRadioGroupProperties>(TvlEditRepositoryItem::Properties());
}

void TvlEditRepositoryRadioGroupItem::SetProperties(TvlRadioGroupProperties* Value) {
  TvlEditRepositoryItem::SetProperties(Value);
}

CL_IMPLEMENT_CLASS_PUBLISHED(TvlEditRepositoryDateItem, P) {
  P.Property(u"Properties", &TvlEditRepositoryDateItem::Properties,
             &TvlEditRepositoryDateItem::SetProperties);
}

TvlCustomEditPropertiesClass TvlEditRepositoryDateItem::GetEditPropertiesClass() const {
  return ClassOf<TvlDateEditProperties>();
}

TvlDateEditProperties* TvlEditRepositoryDateItem::Properties() const {
  return As<TvlDateEditProperties>(TvlEditRepositoryItem::Properties());
}

void TvlEditRepositoryDateItem::SetProperties(TvlDateEditProperties* Value) {
  TvlEditRepositoryItem::SetProperties(Value);
}

namespace {

// Counts Startup calls so that nested start-ups register only once and only the last matching
// Shutdown unregisters.
Integer gStartupCount = 0;

// The check box edits Boolean values and Boolean fields (an item for each); the date editor the
// date-time values and fields.
const TFieldType kDateFieldTypes[] = {ftDate, ftDateTime, ftTimeStamp};
void Startup() {
  if (gStartupCount++ > 0) return;
  RegisterClasses({ClassOf<TvlEditRepositoryCheckBoxItem>(), ClassOf<TvlEditRepositoryRadioGroupItem>(),
                   ClassOf<TvlEditRepositoryDateItem>()});
  TvlEditRepository* repository = vlGetDefaultEditRepository();
  // Each RegisterItem call gets its own item from CreateItem, so the data registry and the DB
  // registry never share an item object.
  vlGetDataRepositoryItems()->RegisterItem(ClassOf<TvlBooleanValueType>(), -1,
                                           repository->CreateItem(ClassOf<TvlEditRepositoryCheckBoxItem>()));
  vlGetDBRepositoryItems()->RegisterItem(ftBoolean, -1,
                                         repository->CreateItem(ClassOf<TvlEditRepositoryCheckBoxItem>()));
  for (TClass t : {TClass(ClassOf<TvlDateTimeValueType>()), TClass(ClassOf<TvlSQLTimeStampValueType>())})
    vlGetDataRepositoryItems()->RegisterItem(t, -1, repository->CreateItem(ClassOf<TvlEditRepositoryDateItem>()));
  for (TFieldType t : kDateFieldTypes)
    vlGetDBRepositoryItems()->RegisterItem(t, -1, repository->CreateItem(ClassOf<TvlEditRepositoryDateItem>()));
}

void Shutdown() {
  // The zero check makes an unmatched Shutdown do nothing and keeps the count from going below
  // zero.
  if (gStartupCount == 0 || --gStartupCount > 0) return;
  // At shutdown a registry may already be gone; each one is checked and skipped rather than
  // fetched.
  if (vlDataRepositoryItemsExist()) {
    vlGetDataRepositoryItems()->UnregisterItem(ClassOf<TvlBooleanValueType>(), -1);
    for (TClass t : {TClass(ClassOf<TvlDateTimeValueType>()), TClass(ClassOf<TvlSQLTimeStampValueType>())})
      vlGetDataRepositoryItems()->UnregisterItem(t, -1);
  }
  if (vlDBRepositoryItemsExist()) {
    vlGetDBRepositoryItems()->UnregisterItem(ftBoolean, -1);
    for (TFieldType t : kDateFieldTypes) vlGetDBRepositoryItems()->UnregisterItem(t, -1);
  }
}

}  // namespace

CL_UNIT_STEPS(vlButtonRepositoryItems, &Startup, &Shutdown);
