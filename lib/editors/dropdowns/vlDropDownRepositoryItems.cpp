/*
 * Defines four repository item classes, one each for the combo box, the popup edit, the calculator
 * editor and the MRU editor. Each item names its properties class through GetEditPropertiesClass.
 * It reads its properties object back from the base item, cast to that class, and leaves writing
 * to the base item. Startup registers the four classes once, and a counter makes any later
 * start-up call a no-op.
 */
#include "lib/editors/dropdowns/vlDropDownRepositoryItems.h"

#include "lib/editors/dropdowns/vlCalcEdit.h"
#include "lib/editors/dropdowns/vlComboBox.h"
#include "lib/editors/dropdowns/vlMRUEdit.h"
#include "lib/editors/dropdowns/vlPopupEdit.h"
#include "platform/classes/ClassRegistry.h"
#include "platform/classes/ModuleInit.h"
#include "platform/classes/TypInfoBuild.h"

// Publishes Properties with the typed getter and setter, so streaming sees the combo box's own
// properties class rather than the base type.
CL_IMPLEMENT_CLASS_PUBLISHED(TvlEditRepositoryComboBoxItem, P) {
  P.Property(u"Properties", &TvlEditRepositoryComboBoxItem::Properties,
             &TvlEditRepositoryComboBoxItem::SetProperties);
}

// The base item creates its properties object from the class returned here, which is what lets the
// typed getter below cast it.
TvlCustomEditPropertiesClass TvlEditRepositoryComboBoxItem::GetEditPropertiesClass() const {
  return ClassOf<TvlComboBoxProperties>();
}

// As<> narrows the base item's object to the combo box type. The object was created from
// GetEditPropertiesClass, so the types match.
TvlComboBoxProperties* TvlEditRepositoryComboBoxItem::Properties() const {
  return As<TvlComboBoxProperties>(TvlEditRepositoryItem::Properties());
}

void TvlEditRepositoryComboBoxItem::SetProperties(TvlComboBoxProperties* Value) {
  TvlEditRepositoryItem::SetProperties(Value);
}

CL_IMPLEMENT_CLASS_PUBLISHED(TvlEditRepositoryPopupItem, P) {
  P.Property(u"Properties", &TvlEditRepositoryPopupItem::Properties,
             &TvlEditRepositoryPopupItem::SetProperties);
}

TvlCustomEditPropertiesClass TvlEditRepositoryPopupItem::GetEditPropertiesClass() const {
  return ClassOf<TvlPopupEditProperties>();
}

TvlPopupEditProperties* TvlEditRepositoryPopupItem::Properties() const {
  return As<TvlPopupEditProperties>(TvlEditRepositoryItem::Properties());
}

void TvlEditRepositoryPopupItem::SetProperties(TvlPopupEditProperties* Value) {
  TvlEditRepositoryItem::SetProperties(Value);
}

CL_IMPLEMENT_CLASS_PUBLISHED(TvlEditRepositoryCalcItem, P) {
  P.Property(u"Properties", &TvlEditRepositoryCalcItem::Properties,
             &TvlEditRepositoryCalcItem::SetProperties);
}

TvlCustomEditPropertiesClass TvlEditRepositoryCalcItem::GetEditPropertiesClass() const {
  return ClassOf<TvlCalcEditProperties>();
}

TvlCalcEditProperties* TvlEditRepositoryCalcItem::Properties() const {
  return As<TvlCalcEditProperties>(TvlEditRepositoryItem::Properties());
}

void TvlEditRepositoryCalcItem::SetProperties(TvlCalcEditProperties* Value) {
  TvlEditRepositoryItem::SetProperties(Value);
}

CL_IMPLEMENT_CLASS_PUBLISHED(TvlEditRepositoryMRUItem, P) {
  P.Property(u"Properties", &TvlEditRepositoryMRUItem::Properties, &TvlEditRepositoryMRUItem::SetProperties);
}

TvlCustomEditPropertiesClass TvlEditRepositoryMRUItem::GetEditPropertiesClass() const {
  return ClassOf<TvlMRUEditProperties>();
}

TvlMRUEditProperties* TvlEditRepositoryMRUItem::Properties() const {
  return As<TvlMRUEditProperties>(TvlEditRepositoryItem::Properties());
}

void TvlEditRepositoryMRUItem::SetProperties(TvlMRUEditProperties* Value) {
  TvlEditRepositoryItem::SetProperties(Value);
}

namespace {

Integer gStartupCount = 0;

// None of these is a default editor.
void Startup() {
  // The counter lets start-up run any number of times while the classes are registered only on the
  // first call. Nothing here ever decrements it, because no shutdown step is given.
  if (gStartupCount++ > 0) return;
  RegisterClasses({ClassOf<TvlEditRepositoryComboBoxItem>(), ClassOf<TvlEditRepositoryPopupItem>(),
                   ClassOf<TvlEditRepositoryCalcItem>(), ClassOf<TvlEditRepositoryMRUItem>()});
}

}  // namespace

CL_UNIT_STEPS(vlDropDownRepositoryItems, &Startup, nullptr);
