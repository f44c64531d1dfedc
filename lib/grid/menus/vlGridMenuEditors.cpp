// The built-in grid menus' questions about editor properties.
#include "lib/editors/dropdowns/vlLookupEdit.h"
#include "lib/editors/framework/vlEditProperties.h"
#include "lib/grid/menus/vlGridMenuEditorsBridge.h"

// True only when the properties are lookup edit properties or descend from them.
Boolean vlGridMenuIsLookupProperties(TvlCustomEditProperties* AProperties) {
  return Is<TvlCustomLookupEditProperties>(AProperties);
}

Boolean vlGridMenuSupportsHorzAlignment(TvlCustomEditProperties* AProperties) {
  // A null properties object counts as not supporting horizontal alignment.
  return AProperties && AProperties->GetSupportedOperations().Contains(esoHorzAlignment);
}

TAlignment vlGridMenuHorzAlignment(TvlCustomEditProperties* AProperties) {
  // A null properties object reads as left-justified, so callers get a value without a null check.
  return AProperties ? AProperties->Alignment()->Horz() : taLeftJustify;
}

void vlGridMenuSetHorzAlignment(TvlCustomEditProperties* AProperties, TAlignment AValue) {
  // A null properties object is ignored.
  if (AProperties) AProperties->Alignment()->SetHorz(AValue);
}
