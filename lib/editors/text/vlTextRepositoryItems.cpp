/*
 * Binds four editor kinds to repository items and registers them as defaults. Each item class
 * reports which properties class its item makes and exposes that object through a typed Properties
 * accessor, published for streaming. The unit's start-up step registers the four classes and then
 * creates one item for each default slot: the data registry's default item, the memo field types,
 * the currency and FMTBcd value types, and the currency fields. The shutdown step takes those
 * registrations back when the last paired start-up ends.
 */
#include "lib/editors/text/vlTextRepositoryItems.h"

#include "lib/data/vlValueTypes.h"
#include "lib/editors/framework/vlDBEditRegisteredRepositoryItems.h"
#include "lib/editors/text/vlCurrencyEdit.h"
#include "lib/editors/text/vlHyperLinkEdit.h"
#include "lib/editors/text/vlMemo.h"
#include "lib/editors/text/vlTextEditProperties.h"
#include "platform/classes/ClassRegistry.h"
#include "platform/classes/ModuleInit.h"
#include "platform/classes/TypInfoBuild.h"

// Publishes Properties with the typed getter and setter, so streaming reads and writes the item's
// properties object through them.
CL_IMPLEMENT_CLASS_PUBLISHED(TvlEditRepositoryTextItem, P) {
  P.Property(u"Properties", &TvlEditRepositoryTextItem::Properties,
             &TvlEditRepositoryTextItem::SetProperties);
}

// The class the base item instantiates for its properties object; a text item therefore always
// holds text-editor properties.
TvlCustomEditPropertiesClass TvlEditRepositoryTextItem::GetEditPropertiesClass() const {
  return ClassOf<TvlTextEditProperties>();
}

// Narrows the base item's properties object to the type this item creates.
TvlTextEditProperties* TvlEditRepositoryTextItem::Properties() const {
  return As<TvlTextEditProperties>(TvlEditRepositoryItem::Properties());
}

// Delegates to the base setter; the typed parameter only limits which properties objects can be
// assigned from code.
void TvlEditRepositoryTextItem::SetProperties(TvlTextEditProperties* Value) {
  TvlEditRepositoryItem::SetProperties(Value);
}

CL_IMPLEMENT_CLASS_PUBLISHED(TvlEditRepositoryMemoItem, P) {
  P.Property(u"Properties", &TvlEditRepositoryMemoItem::Properties,
             &TvlEditRepositoryMemoItem::SetProperties);
}

TvlCustomEditPropertiesClass TvlEditRepositoryMemoItem::GetEditPropertiesClass() const {
  return ClassOf<TvlMemoProperties>();
}

TvlMemoProperties* TvlEditRepositoryMemoItem::Properties() const {
  return As<TvlMemoProperties>(TvlEditRepositoryItem::Properties());
}

void TvlEditRepositoryMemoItem::SetProperties(TvlMemoProperties* Value) {
  TvlEditRepositoryItem::SetProperties(Value);
}

CL_IMPLEMENT_CLASS_PUBLISHED(TvlEditRepositoryHyperLinkItem, P) {
  P.Property(u"Properties", &TvlEditRepositoryHyperLinkItem::Properties,
             &TvlEditRepositoryHyperLinkItem::SetProperties);
}

TvlCustomEditPropertiesClass TvlEditRepositoryHyperLinkItem::GetEditPropertiesClass() const {
  return ClassOf<TvlHyperLinkEditProperties>();
}

TvlHyperLinkEditProperties* TvlEditRepositoryHyperLinkItem::Properties() const {
  return As<TvlHyperLinkEditProperties>(TvlEditRepositoryItem::Properties());
}

void TvlEditRepositoryHyperLinkItem::SetProperties(TvlHyperLinkEditProperties* Value) {
  TvlEditRepositoryItem::SetProperties(Value);
}

CL_IMPLEMENT_CLASS_PUBLISHED(TvlEditRepositoryCurrencyItem, P) {
  P.Property(u"Properties", &TvlEditRepositoryCurrencyItem::Properties,
             &TvlEditRepositoryCurrencyItem::SetProperties);
}

TvlCustomEditPropertiesClass TvlEditRepositoryCurrencyItem::GetEditPropertiesClass() const {
  return ClassOf<TvlCurrencyEditProperties>();
}

TvlCurrencyEditProperties* TvlEditRepositoryCurrencyItem::Properties() const {
  return As<TvlCurrencyEditProperties>(TvlEditRepositoryItem::Properties());
}

void TvlEditRepositoryCurrencyItem::SetProperties(TvlCurrencyEditProperties* Value) {
  TvlEditRepositoryItem::SetProperties(Value);
}

namespace {

// Pairs start-up and shutdown calls: only the first Startup registers and only the matching last
// Shutdown unregisters.
Integer gStartupCount = 0;

// The memo edits the memo types; the text editor is the default of the value types; the currency
// editor edits currency and FMTBcd values and the currency fields.
const TFieldType kMemoFieldTypes[] = {ftMemo, ftOraClob, ftWideMemo};

void Startup() {
  // A repeated start-up returns here, so no second set of items is created.
  if (gStartupCount++ > 0) return;
  RegisterClasses({ClassOf<TvlEditRepositoryTextItem>(), ClassOf<TvlEditRepositoryMemoItem>(),
                   ClassOf<TvlEditRepositoryHyperLinkItem>(), ClassOf<TvlEditRepositoryCurrencyItem>()});
  TvlEditRepository* repository = vlGetDefaultEditRepository();
  // Creates a fresh item for each registration, so each slot gets its own properties object rather
  // than sharing one.
  vlGetDataRepositoryItems()->RegisterDefaultItem(
      -1, repository->CreateItem(ClassOf<TvlEditRepositoryTextItem>()));
  // One separate memo item is registered for each memo field type.
  for (TFieldType t : kMemoFieldTypes)
    vlGetDBRepositoryItems()->RegisterItem(t, -1,
                                           repository->CreateItem(ClassOf<TvlEditRepositoryMemoItem>()));
  // The currency value type and the FMTBcd value type each get their own currency item.
  for (TClass t : {TClass(ClassOf<TvlCurrencyValueType>()), TClass(ClassOf<TvlFMTBcdValueType>())})
    vlGetDataRepositoryItems()->RegisterItem(t, -1,
                                             repository->CreateItem(ClassOf<TvlEditRepositoryCurrencyItem>()));
  vlGetDBRepositoryItems()->RegisterCurrencyItem(-1,
                                                 repository->CreateItem(ClassOf<TvlEditRepositoryCurrencyItem>()));
}

void Shutdown() {
  // An unpaired shutdown at count zero does nothing; otherwise only the call that brings the count
  // to zero goes on.
  if (gStartupCount == 0 || --gStartupCount > 0) return;
  // A registry is only touched when its exists check reports true, so shutdown does not call into
  // a registry that is absent.
  if (vlDataRepositoryItemsExist()) {
    vlGetDataRepositoryItems()->UnregisterDefaultItem(-1);
    for (TClass t : {TClass(ClassOf<TvlCurrencyValueType>()), TClass(ClassOf<TvlFMTBcdValueType>())})
      vlGetDataRepositoryItems()->UnregisterItem(t, -1);
  }
  if (vlDBRepositoryItemsExist()) {
    // Mirrors the start-up registrations for the memo field types and the currency fields.
    for (TFieldType t : kMemoFieldTypes) vlGetDBRepositoryItems()->UnregisterItem(t, -1);
    vlGetDBRepositoryItems()->UnregisterCurrencyItem(-1);
  }
}

}  // namespace

CL_UNIT_STEPS(vlTextRepositoryItems, &Startup, &Shutdown);
