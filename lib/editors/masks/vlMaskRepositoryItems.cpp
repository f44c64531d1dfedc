/*
 * Ties four repository item classes to the mask, spin, time and button editor properties classes,
 * and registers two of them as default database editors. Each class names its properties class,
 * publishes a typed "Properties" property, and forwards reads and writes to the base item's
 * properties object, casting it on read. The unit's start-up registers all four classes. It then
 * asks the default repository to create a mask item and a time item and registers both with the
 * database item registry. Shutdown unregisters those two.
 */
#include "lib/editors/masks/vlMaskRepositoryItems.h"

#include "lib/editors/framework/vlDBEditRegisteredRepositoryItems.h"
#include "lib/editors/masks/vlButtonEdit.h"
#include "lib/editors/masks/vlMaskEdit.h"
#include "lib/editors/masks/vlSpinEdit.h"
#include "lib/editors/masks/vlTimeEdit.h"
#include "platform/classes/ClassRegistry.h"
#include "platform/classes/ModuleInit.h"
#include "platform/classes/TypInfoBuild.h"

// Publishes "Properties" with the typed getter and setter, so streaming reads and writes the
// item's settings through them.
CL_IMPLEMENT_CLASS_PUBLISHED(TvlEditRepositoryMaskItem, P) {
  P.Property(u"Properties", &TvlEditRepositoryMaskItem::Properties,
             &TvlEditRepositoryMaskItem::SetProperties);
}

TvlCustomEditPropertiesClass TvlEditRepositoryMaskItem::GetEditPropertiesClass() const {
  return ClassOf<TvlMaskEditProperties>();
}

// Casts the object held by the base item to the class named by GetEditPropertiesClass.
TvlMaskEditProperties* TvlEditRepositoryMaskItem::Properties() const {
  return As<TvlMaskEditProperties>(TvlEditRepositoryItem::Properties());
}

void TvlEditRepositoryMaskItem::SetProperties(TvlMaskEditProperties* Value) {
  TvlEditRepositoryItem::SetProperties(Value);
}

CL_IMPLEMENT_CLASS_PUBLISHED(TvlEditRepositorySpinItem, P) {
  P.Property(u"Properties", &TvlEditRepositorySpinItem::Properties,
             &TvlEditRepositorySpinItem::SetProperties);
}

TvlCustomEditPropertiesClass TvlEditRepositorySpinItem::GetEditPropertiesClass() const {
  return ClassOf<TvlSpinEditProperties>();
}

TvlSpinEditProperties* TvlEditRepositorySpinItem::Properties() const {
  return As<TvlSpinEditProperties>(TvlEditRepositoryItem::Properties());
}

void TvlEditRepositorySpinItem::SetProperties(TvlSpinEditProperties* Value) {
  TvlEditRepositoryItem::SetProperties(Value);
}

CL_IMPLEMENT_CLASS_PUBLISHED(TvlEditRepositoryTimeItem, P) {
  P.Property(u"Properties", &TvlEditRepositoryTimeItem::Properties,
             &TvlEditRepositoryTimeItem::SetProperties);
}

TvlCustomEditPropertiesClass TvlEditRepositoryTimeItem::GetEditPropertiesClass() const {
  return ClassOf<TvlTimeEditProperties>();
}

TvlTimeEditProperties* TvlEditRepositoryTimeItem::Properties() const {
  return As<TvlTimeEditProperties>(TvlEditRepositoryItem::Properties());
}

void TvlEditRepositoryTimeItem::SetProperties(TvlTimeEditProperties* Value) {
  TvlEditRepositoryItem::SetProperties(Value);
}

CL_IMPLEMENT_CLASS_PUBLISHED(TvlEditRepositoryButtonItem, P) {
  P.Property(u"Properties", &TvlEditRepositoryButtonItem::Properties,
             &TvlEditRepositoryButtonItem::SetProperties);
}

TvlCustomEditPropertiesClass TvlEditRepositoryButtonItem::GetEditPropertiesClass() const {
  return ClassOf<TvlButtonEditProperties>();
}

TvlButtonEditProperties* TvlEditRepositoryButtonItem::Properties() const {
  return As<TvlButtonEditProperties>(TvlEditRepositoryItem::Properties());
}

void TvlEditRepositoryButtonItem::SetProperties(TvlButtonEditProperties* Value) {
  TvlEditRepositoryItem::SetProperties(Value);
}

namespace {

// Counts nested Startup calls. Only the first one registers anything, and only the Shutdown that
// brings the count back to zero unregisters.
Integer gStartupCount = 0;

// The mask editor is the default of the field types; the time editor edits time fields.
void Startup() {
  if (gStartupCount++ > 0) return;
  // All four classes are registered, but only the mask and time items become database editor items
  // below; the spin and button items are not.
  RegisterClasses({ClassOf<TvlEditRepositoryMaskItem>(), ClassOf<TvlEditRepositorySpinItem>(),
                   ClassOf<TvlEditRepositoryTimeItem>(), ClassOf<TvlEditRepositoryButtonItem>()});
  TvlEditRepository* repository = vlGetDefaultEditRepository();
  TvlEditDBRegisteredRepositoryItems* items = vlGetDBRepositoryItems();
  items->RegisterDefaultItem(-1, repository->CreateItem(ClassOf<TvlEditRepositoryMaskItem>()));
  items->RegisterItem(ftTime, -1, repository->CreateItem(ClassOf<TvlEditRepositoryTimeItem>()));
}

void Shutdown() {
  // A Shutdown with no matching Startup finds the count at zero and does nothing, so the count
  // never goes below zero.
  if (gStartupCount == 0 || --gStartupCount > 0) return;
  // The database item registry may already be gone at this point; in that case there is nothing to
  // unregister.
  if (!vlDBRepositoryItemsExist()) return;
  vlGetDBRepositoryItems()->UnregisterDefaultItem(-1);
  vlGetDBRepositoryItems()->UnregisterItem(ftTime, -1);
}

}  // namespace

CL_UNIT_STEPS(vlMaskRepositoryItems, &Startup, &Shutdown);
