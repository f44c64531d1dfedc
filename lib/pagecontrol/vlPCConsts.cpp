#include "lib/pagecontrol/vlPCConsts.h"

#include "lib/foundation/nbCore.h"
#include "platform/classes/ModuleInit.h"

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
Integer gStartCount = 0;

void AddResourceStrings(TnbProductResourceStrings* AProduct) {
  AProduct->Add(u"svlPCImageListIndexError", &svlPCImageListIndexError);
  AProduct->Add(u"svlPCNoBaseImages", &svlPCNoBaseImages);
  AProduct->Add(u"svlPCNoRegisteredStyles", &svlPCNoRegisteredStyles);
  AProduct->Add(u"svlPCPageIndexError", &svlPCPageIndexError);
  AProduct->Add(u"svlPCPainterClassError", &svlPCPainterClassError);
  AProduct->Add(u"svlPCStandardStyleError", &svlPCStandardStyleError);
  AProduct->Add(u"svlPCStyleNameError", &svlPCStyleNameError);
  AProduct->Add(u"svlPCTabCountEqualsZero", &svlPCTabCountEqualsZero);
  AProduct->Add(u"svlPCTabIndexError", &svlPCTabIndexError);
  AProduct->Add(u"svlPCTabVisibleIndexOutsOfBounds", &svlPCTabVisibleIndexOutsOfBounds);
  AProduct->Add(u"svlPCVisibleTabListEmpty", &svlPCVisibleTabListEmpty);
  AProduct->Add(u"svlPCAllowRotateError", &svlPCAllowRotateError);
}

void Startup() {
  if (++gStartCount != 1) return;
  nbResourceStringsRepository()->RegisterProduct(kProductName, &AddResourceStrings);
}

void Shutdown() {
  if (gStartCount == 0 || --gStartCount != 0) return;
  nbResourceStringsRepository()->UnRegisterProduct(kProductName);
}

}  // namespace

CL_UNIT_STEPS(vlPCConsts, &Startup, &Shutdown);
