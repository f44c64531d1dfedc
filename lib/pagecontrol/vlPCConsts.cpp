/*
 * Defines the page control's error texts as resource-string records and registers them with a
 * resource-string repository. CL_UNIT_STEPS binds Startup and Shutdown to the unit's start and
 * shutdown steps. Startup passes the counter, the product name and AddResourceStrings, the
 * callback that adds the whole entry table, to the repository. Shutdown passes the same counter
 * and name, so both steps must keep using the same two values.
 */
#include "lib/pagecontrol/vlPCConsts.h"

#include "lib/foundation/nbCore.h"
#include "platform/classes/ModuleInit.h"

// Several texts take printf-style arguments, %d for an index or bound and %s for a style name, so
// callers must pass matching arguments in that order.
const TResStringRec svlPCImageListIndexError = ResStringOfText(u"Index (%d) must be between 0 and %d");
const TResStringRec svlPCNoBaseImages = ResStringOfText(u"BaseImages is not assigned");
const TResStringRec svlPCNoRegisteredStyles = ResStringOfText(u"There are no styles registered");
const TResStringRec svlPCPageIndexError =
    ResStringOfText(u"%d is an invalid PageIndex value.  PageIndex must be between 0 and %d");
const TResStringRec svlPCPainterClassError = ResStringOfText(u"PCPainterClass is nil");
const TResStringRec svlPCStandardStyleError = ResStringOfText(u"%s is an unsupported standard style");
const TResStringRec svlPCStyleNameError = ResStringOfText(u"%s is an unregistered style name");
const TResStringRec svlPCTabCountEqualsZero = ResStringOfText(u"Tabs.Count = 0");
const TResStringRec svlPCTabIndexError = ResStringOfText(u"Tab's index (%d) out of bounds");
const TResStringRec svlPCTabVisibleIndexOutsOfBounds = ResStringOfText(u"TabVisibleIndex (%d) must be between 0 and %d");
const TResStringRec svlPCVisibleTabListEmpty = ResStringOfText(u"There are no visible tabs");
const TResStringRec svlPCAllowRotateError = ResStringOfText(u"%s style does not support rotation of tabs");

namespace {

const char16_t kProductName[] = u"NimboPageControl";
// Shared by Startup and Shutdown, which both hand it to the repository along with the same product
// name.
Integer gStartCount = 0;

// In registration order.
const TnbResourceStringEntry kResourceStrings[] = {
    NB_RESOURCE_STRING(svlPCImageListIndexError),
    NB_RESOURCE_STRING(svlPCNoBaseImages),
    NB_RESOURCE_STRING(svlPCNoRegisteredStyles),
    NB_RESOURCE_STRING(svlPCPageIndexError),
    NB_RESOURCE_STRING(svlPCPainterClassError),
    NB_RESOURCE_STRING(svlPCStandardStyleError),
    NB_RESOURCE_STRING(svlPCStyleNameError),
    NB_RESOURCE_STRING(svlPCTabCountEqualsZero),
    NB_RESOURCE_STRING(svlPCTabIndexError),
    NB_RESOURCE_STRING(svlPCTabVisibleIndexOutsOfBounds),
    NB_RESOURCE_STRING(svlPCVisibleTabListEmpty),
    NB_RESOURCE_STRING(svlPCAllowRotateError),
};

// Callback handed to the startup call; it adds every entry of kResourceStrings to the product it
// receives.
void AddResourceStrings(TnbProductResourceStrings* AProduct) {
  nbAddResourceStrings(AProduct, kResourceStrings);
}

void Startup() { nbStartupProductResourceStrings(gStartCount, kProductName, &AddResourceStrings); }

void Shutdown() { nbShutdownProductResourceStrings(gStartCount, kProductName); }

}  // namespace

// Binds Startup and Shutdown to this unit, so the texts are added by its start step and released
// by its shutdown step.
CL_UNIT_STEPS(vlPCConsts, &Startup, &Shutdown);
