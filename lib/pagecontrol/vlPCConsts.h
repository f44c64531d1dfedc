// The page control's texts, registered with the resource-string repository
// as the product "NimboPageControl"; the classes load them when they raise,
// so a replaced text takes effect at the next error.
#pragma once

#include "platform/rtl/ResStrings.h"

extern const TResStringRec svlPCImageListIndexError;          // "Index (%d) must be between 0 and %d"
extern const TResStringRec svlPCNoBaseImages;                 // "BaseImages is not assigned"
extern const TResStringRec svlPCNoRegisteredStyles;           // "There are no styles registered"
extern const TResStringRec svlPCPageIndexError;               // "%d is an invalid PageIndex value.  PageIndex must be between 0 and %d"
extern const TResStringRec svlPCPainterClassError;            // "PCPainterClass is nil"
extern const TResStringRec svlPCStandardStyleError;           // "%s is an unsupported standard style"
extern const TResStringRec svlPCStyleNameError;               // "%s is an unregistered style name"
extern const TResStringRec svlPCTabCountEqualsZero;           // "Tabs.Count = 0"
extern const TResStringRec svlPCTabIndexError;                // "Tab's index (%d) out of bounds"
extern const TResStringRec svlPCTabVisibleIndexOutsOfBounds;  // "TabVisibleIndex (%d) must be between 0 and %d"
extern const TResStringRec svlPCVisibleTabListEmpty;          // "There are no visible tabs"
extern const TResStringRec svlPCAllowRotateError;             // "%s style does not support rotation of tabs"
