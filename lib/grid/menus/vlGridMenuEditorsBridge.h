// What the built-in grid menus ask of a column's editor properties, answered
// in a unit of its own (vlGridMenuEditors.cpp): the editors' headers and the
// grid's cannot meet in one file.
#pragma once

#include "platform/classes/Classes.h"

class TvlCustomEditProperties;

// The properties are lookup properties.
Boolean vlGridMenuIsLookupProperties(TvlCustomEditProperties* AProperties);
// The properties support a horizontal alignment.
Boolean vlGridMenuSupportsHorzAlignment(TvlCustomEditProperties* AProperties);
// The properties' horizontal alignment.
TAlignment vlGridMenuHorzAlignment(TvlCustomEditProperties* AProperties);
void vlGridMenuSetHorzAlignment(TvlCustomEditProperties* AProperties, TAlignment AValue);
