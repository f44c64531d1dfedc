// The horizontal alignment an editor view info draws its text with, for the
// grid tests, which cannot include the editors' headers beside vlStyles.
#pragma once

#include "platform/classes/Classes.h"

class TvlCustomEditViewInfo;

namespace gridtabletest {

// taLeftJustify, taRightJustify or taCenter; false when AViewInfo draws no text.
Boolean EditTextAlignment(TvlCustomEditViewInfo* AViewInfo, TAlignment& AAlignment);

}  // namespace gridtabletest
