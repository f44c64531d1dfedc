/*
 * Defines the texts shown by the filter builder control and its dialogs as resource strings, and
 * registers them as one product's string table when the unit starts. Each string is a constant
 * built from its literal. kResourceStrings lists the same constants, and AddResourceStrings hands
 * that table over during Startup. Startup and Shutdown share gStartCount and the product name.
 * CL_UNIT_STEPS runs them when the unit is initialised and finalised.
 */
#include "lib/editors/framework/vlFilterControlConsts.h"

#include "lib/foundation/nbCore.h"
#include "platform/classes/ModuleInit.h"

const TResStringRec vlSFilterBoolOperatorAnd = ResStringOfText(u"AND");
const TResStringRec vlSFilterBoolOperatorOr = ResStringOfText(u"OR");
const TResStringRec vlSFilterBoolOperatorNotAnd = ResStringOfText(u"NOT AND");
const TResStringRec vlSFilterBoolOperatorNotOr = ResStringOfText(u"NOT OR");
const TResStringRec vlSFilterRootButtonCaption = ResStringOfText(u"Filter");
// An ampersand marks the next letter as the menu accelerator (Alt+C here), so a translation should
// keep exactly one single ampersand.
const TResStringRec vlSFilterAddCondition = ResStringOfText(u"Add &Condition");
const TResStringRec vlSFilterAddGroup = ResStringOfText(u"Add &Group");
const TResStringRec vlSFilterRemoveRow = ResStringOfText(u"&Remove Row");
const TResStringRec vlSFilterClearAll = ResStringOfText(u"Clear &All");
const TResStringRec vlSFilterFooterAddCondition = ResStringOfText(u"press the button to add a new condition");
const TResStringRec vlSFilterGroupCaption = ResStringOfText(u"applies to the following conditions");
const TResStringRec vlSFilterRootGroupCaption = ResStringOfText(u"<root>");
const TResStringRec vlSFilterControlNullString = ResStringOfText(u"<empty>");
const TResStringRec vlSFilterErrorBuilding = ResStringOfText(u"Can't build filter from source");
// The %d is a format placeholder for the row number, so a translation must keep exactly one
// integer placeholder.
const TResStringRec vlSFilterRowIncomplete = ResStringOfText(u"Row %d is incomplete: choose its item and its operator");
const TResStringRec vlSFilterDialogCaption = ResStringOfText(u"Custom Filter");
const TResStringRec vlSFilterDialogInvalidValue = ResStringOfText(u"Invalid value");
const TResStringRec vlSFilterDialogUse = ResStringOfText(u"Use");
const TResStringRec vlSFilterDialogSingleCharacter = ResStringOfText(u"to represent any single character");
const TResStringRec vlSFilterDialogCharactersSeries = ResStringOfText(u"to represent any series of characters");
// Kept as its own entry, separate from vlSFilterBoolOperatorAnd, so the dialog's wording can
// differ from the builder's in a translation.
const TResStringRec vlSFilterDialogOperationAnd = ResStringOfText(u"AND");
const TResStringRec vlSFilterDialogOperationOr = ResStringOfText(u"OR");
const TResStringRec vlSFilterDialogRows = ResStringOfText(u"Show rows where:");
const TResStringRec vlSFilterControlDialogCaption = ResStringOfText(u"Filter builder");
const TResStringRec vlSFilterControlDialogNewFile = ResStringOfText(u"untitled.flt");
const TResStringRec vlSFilterControlDialogOpenDialogCaption = ResStringOfText(u"Open an existing filter");
const TResStringRec vlSFilterControlDialogSaveDialogCaption = ResStringOfText(u"Save the active filter to file");
const TResStringRec vlSFilterControlDialogActionSaveCaption = ResStringOfText(u"&Save As...");
// The part before the bar is the short hint and the part after it is the long hint, following the
// VCL hint convention.
const TResStringRec vlSFilterControlDialogActionSaveHint = ResStringOfText(u"Save As|Saves the active filter with a new name");
const TResStringRec vlSFilterControlDialogActionOpenCaption = ResStringOfText(u"&Open...");
const TResStringRec vlSFilterControlDialogActionOpenHint = ResStringOfText(u"Open|Opens an existing filter");
const TResStringRec vlSFilterControlDialogActionApplyCaption = ResStringOfText(u"&Apply");
const TResStringRec vlSFilterControlDialogActionOkCaption = ResStringOfText(u"OK");
const TResStringRec vlSFilterControlDialogActionCancelCaption = ResStringOfText(u"Cancel");
// Given without a dot; it matches the extension in vlSFilterControlDialogNewFile and the mask in
// vlSFilterControlDialogFileFilter.
const TResStringRec vlSFilterControlDialogFileExt = ResStringOfText(u"flt");
// Uses the dialog filter format: a description, a bar, then a wildcard mask. Further description
// and mask pairs would follow after more bars.
const TResStringRec vlSFilterControlDialogFileFilter = ResStringOfText(u"Filters (*.flt)|*.flt");

namespace {

// Names this string table in both the startup and the shutdown call, so both calls must use the
// same name.
const char16_t kProductName[] = u"NimboFilterControl";
// Handed to both the startup and the shutdown call, which keep it between them; it is zero before
// the first startup.
Integer gStartCount = 0;

// In registration order.
const TnbResourceStringEntry kResourceStrings[] = {
    NB_RESOURCE_STRING(vlSFilterBoolOperatorAnd),
    NB_RESOURCE_STRING(vlSFilterBoolOperatorOr),
    NB_RESOURCE_STRING(vlSFilterBoolOperatorNotAnd),
    NB_RESOURCE_STRING(vlSFilterBoolOperatorNotOr),
    NB_RESOURCE_STRING(vlSFilterRootButtonCaption),
    NB_RESOURCE_STRING(vlSFilterAddCondition),
    NB_RESOURCE_STRING(vlSFilterAddGroup),
    NB_RESOURCE_STRING(vlSFilterRemoveRow),
    NB_RESOURCE_STRING(vlSFilterClearAll),
    NB_RESOURCE_STRING(vlSFilterFooterAddCondition),
    NB_RESOURCE_STRING(vlSFilterGroupCaption),
    NB_RESOURCE_STRING(vlSFilterRootGroupCaption),
    NB_RESOURCE_STRING(vlSFilterControlNullString),
    NB_RESOURCE_STRING(vlSFilterErrorBuilding),
    NB_RESOURCE_STRING(vlSFilterRowIncomplete),
    NB_RESOURCE_STRING(vlSFilterDialogCaption),
    NB_RESOURCE_STRING(vlSFilterDialogInvalidValue),
    NB_RESOURCE_STRING(vlSFilterDialogUse),
    NB_RESOURCE_STRING(vlSFilterDialogSingleCharacter),
    NB_RESOURCE_STRING(vlSFilterDialogCharactersSeries),
    NB_RESOURCE_STRING(vlSFilterDialogOperationAnd),
    NB_RESOURCE_STRING(vlSFilterDialogOperationOr),
    NB_RESOURCE_STRING(vlSFilterDialogRows),
    NB_RESOURCE_STRING(vlSFilterControlDialogCaption),
    NB_RESOURCE_STRING(vlSFilterControlDialogNewFile),
    NB_RESOURCE_STRING(vlSFilterControlDialogOpenDialogCaption),
    NB_RESOURCE_STRING(vlSFilterControlDialogSaveDialogCaption),
    NB_RESOURCE_STRING(vlSFilterControlDialogActionSaveCaption),
    NB_RESOURCE_STRING(vlSFilterControlDialogActionSaveHint),
    NB_RESOURCE_STRING(vlSFilterControlDialogActionOpenCaption),
    NB_RESOURCE_STRING(vlSFilterControlDialogActionOpenHint),
    NB_RESOURCE_STRING(vlSFilterControlDialogActionApplyCaption),
    NB_RESOURCE_STRING(vlSFilterControlDialogActionOkCaption),
    NB_RESOURCE_STRING(vlSFilterControlDialogActionCancelCaption),
    NB_RESOURCE_STRING(vlSFilterControlDialogFileExt),
    NB_RESOURCE_STRING(vlSFilterControlDialogFileFilter),
};

// Callback given to the startup call; it adds the whole kResourceStrings table to the product
// passed in.
void AddResourceStrings(TnbProductResourceStrings* AProduct) {
  nbAddResourceStrings(AProduct, kResourceStrings);
}

// Hands the product name and AddResourceStrings to the library together with the shared counter;
// Shutdown below passes the same counter and name.
void Startup() { nbStartupProductResourceStrings(gStartCount, kProductName, &AddResourceStrings); }

void Shutdown() { nbShutdownProductResourceStrings(gStartCount, kProductName); }

}  // namespace

// Registers Startup and Shutdown to run when the unit is initialised and finalised.
CL_UNIT_STEPS(vlFilterControlConsts, &Startup, &Shutdown);
