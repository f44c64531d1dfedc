/*
 * Defines three repository item classes and ties them into unit start-up. Each item publishes a
 * Properties property typed as its editor's properties class. Start-up registers the classes and
 * maps the graphic field type and each binary field type to a new image or BLOB item in the DB
 * repository; shutdown removes those mappings.
 */
#include "lib/editors/images/vlImageRepositoryItems.h"

#include "lib/editors/framework/vlDBEditRegisteredRepositoryItems.h"
#include "lib/editors/images/vlBlobEdit.h"
#include "lib/editors/images/vlImage.h"
#include "lib/editors/images/vlImageComboBox.h"
#include "platform/classes/ClassRegistry.h"
#include "platform/classes/ModuleInit.h"
#include "platform/classes/TypInfoBuild.h"

// Properties casts the base object with As to the editor's class; SetProperties passes Value to
// the base setter.
#define CL_REPOSITORY_ITEM(ITEM, PROPS)                                                               \
  CL_IMPLEMENT_CLASS_PUBLISHED(ITEM, P) { P.Property(u"Properties", &ITEM::Properties, &ITEM::SetProperties); } \
  TvlCustomEditPropertiesClass ITEM::GetEditPropertiesClass() const { return ClassOf<PROPS>(); }     \
  PROPS* ITEM::Properties() const { return As<PROPS>(TvlEditRepositoryItem::Properties()); }          \
  void ITEM::SetProperties(PROPS* Value) { TvlEditRepositoryItem::SetProperties(Value); }

CL_REPOSITORY_ITEM(TvlEditRepositoryImageItem, TvlImageProperties)
CL_REPOSITORY_ITEM(TvlEditRepositoryBlobItem, TvlBlobEditProperties)
CL_REPOSITORY_ITEM(TvlEditRepositoryImageComboBoxItem, TvlImageComboBoxProperties)

#undef CL_REPOSITORY_ITEM

namespace {

// Nesting count: only the first Startup registers and only its matching last Shutdown unregisters.
// For example, after two starts, the first Shutdown takes the count from 2 to 1 and returns.
Integer gStartupCount = 0;

const TFieldType kBlobFieldTypes[] = {ftBytes, ftVarBytes, ftBlob, ftFmtMemo, ftParadoxOle, ftDBaseOle, ftTypedBinary};

void Startup() {
  if (gStartupCount++ > 0) return;
  RegisterClasses({ClassOf<TvlEditRepositoryImageItem>(), ClassOf<TvlEditRepositoryBlobItem>(),
                   ClassOf<TvlEditRepositoryImageComboBoxItem>()});
  TvlEditRepository* repository = vlGetDefaultEditRepository();
  vlGetDBRepositoryItems()->RegisterItem(ftGraphic, -1, repository->CreateItem(ClassOf<TvlEditRepositoryImageItem>()));
  // Each BLOB field type gets its own newly created item.
  for (TFieldType t : kBlobFieldTypes)
    vlGetDBRepositoryItems()->RegisterItem(t, -1, repository->CreateItem(ClassOf<TvlEditRepositoryBlobItem>()));
}

void Shutdown() {
  // Testing for zero first keeps an unmatched Shutdown from driving the count below zero.
  if (gStartupCount == 0 || --gStartupCount > 0) return;
  // The mappings are left alone when the DB repository items no longer exist.
  if (vlDBRepositoryItemsExist()) {
    vlGetDBRepositoryItems()->UnregisterItem(ftGraphic, -1);
    for (TFieldType t : kBlobFieldTypes) vlGetDBRepositoryItems()->UnregisterItem(t, -1);
  }
}

}  // namespace

CL_UNIT_STEPS(vlImageRepositoryItems, &Startup, &Shutdown);
