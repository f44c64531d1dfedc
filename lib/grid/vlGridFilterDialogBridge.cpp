/*
 * Forwards grid requests to the filter control dialog and the filter dialog, passing the caller's
 * arguments through and returning each dialog function's result unchanged.
 */
#include "lib/grid/vlGridFilterDialogBridge.h"

#include "lib/editors/filter/vlFilterControlDialog.h"
#include "lib/editors/filter/vlFilterDialog.h"

Boolean vlGridFilterNeedsFilterControlDialog(TvlFilterCriteria* ACriteria) {
  return vlFilterNeedsFilterControlDialog(ACriteria);
}

Boolean vlGridShowFilterControlDialog(TComponent* ALinkComponent, TvlLookAndFeel* ALookAndFeel, TFont* AFont,
                                      const TNotifyEvent& AOnShowDialog) {
  // The control dialog gets the default color, an empty string and an unset second event; the
  // other arguments come from the caller.
  return vlShowFilterControlDialog(ALinkComponent, ALookAndFeel, clDefault, AFont, String(), AOnShowDialog,
                                   TNotifyEvent());
}

Boolean vlGridShowFilterDialog(TvlFilterCriteria* ACriteria, TObject* AItemLink,
                               TvlCustomEditProperties* AEditProperties, TFont* AFont, TvlLookAndFeel* ALookAndFeel,
                               TvlValueTypeClass AValueTypeClass, const String& AItemCaption) {
  return vlShowFilterDialog(ACriteria, AItemLink, AEditProperties, AFont, ALookAndFeel, AValueTypeClass,
                            AItemCaption);
}
