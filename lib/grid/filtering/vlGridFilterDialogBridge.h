// The filter dialogs as plain routines: the editors' container style values
// clash with the style values of vlStyles in one unit, so the filtering unit
// reaches the dialogs through these (vlGridFilterDialogBridge.cpp).
#pragma once

#include "lib/data/vlValueTypes.h"
#include "platform/classes/Classes.h"

class TFont;
class TvlCustomEditProperties;
class TvlFilterCriteria;
class TvlLookAndFeel;

// Whether the criteria need the filter builder (the custom filter dialog cannot show them).
Boolean vlGridFilterNeedsFilterControlDialog(TvlFilterCriteria* ACriteria);
// Whether the custom filter dialog can show the conditions of AItemLink:
// each one's operator is among those the dialog offers for the item's
// editor and value type (a LIKE on a column whose editor offers no LIKE, or
// a relative date, would show as another operator and OK would change it).
Boolean vlGridFilterDialogCanShowItem(TvlFilterCriteria* ACriteria, TObject* AItemLink,
                                      TvlCustomEditProperties* AEditProperties, TvlValueTypeClass AValueTypeClass);
// The filter builder over ALinkComponent's filter, in the default colour and
// with no initial directory; True when applied.
Boolean vlGridShowFilterControlDialog(TComponent* ALinkComponent, TvlLookAndFeel* ALookAndFeel, TFont* AFont,
                                      const TNotifyEvent& AOnShowDialog);
// The custom filter dialog for one item; True when closed with OK.
Boolean vlGridShowFilterDialog(TvlFilterCriteria* ACriteria, TObject* AItemLink,
                               TvlCustomEditProperties* AEditProperties, TFont* AFont, TvlLookAndFeel* ALookAndFeel,
                               TvlValueTypeClass AValueTypeClass, const String& AItemCaption);
