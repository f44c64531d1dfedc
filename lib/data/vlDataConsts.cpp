/*
 * Defines the data controller's error message strings and registers them as one product's resource
 * string table when the unit starts, unregistering them at shutdown. The table lists the strings
 * in registration order. Startup and Shutdown share a start counter and the product name through
 * the resource-string helpers.
 */
#include "lib/data/vlDataConsts.h"

#include "lib/foundation/nbCore.h"
#include "platform/classes/ModuleInit.h"

const TResStringRec vlSDataItemExistError = ResStringOfText(u"Item already exists");
const TResStringRec vlSDataRecordIndexError = ResStringOfText(u"RecordIndex out of range");
const TResStringRec vlSDataItemIndexError = ResStringOfText(u"ItemIndex out of range");
const TResStringRec vlSDataProviderModeError =
    ResStringOfText(u"This operation is not supported in provider mode");
const TResStringRec vlSDataInvalidStreamFormat = ResStringOfText(u"Invalid stream format");
const TResStringRec vlSDataRowIndexError = ResStringOfText(u"RowIndex out of range");
const TResStringRec vlSDataCustomDataSourceInvalidCompare =
    ResStringOfText(u"GetInfoForCompare not implemented");
const TResStringRec vlSDBDetailFilterControllerNotFound =
    ResStringOfText(u"DetailFilterController not found");
const TResStringRec vlSDBNotInGridMode = ResStringOfText(u"DataController not in GridMode");
const TResStringRec vlSDBKeyFieldNotFound = ResStringOfText(u"Key Field not found");

namespace {

const char16_t kProductName[] = u"NimboDataController";
Integer gStartCount = 0;

// In registration order.
const TnbResourceStringEntry kResourceStrings[] = {
    NB_RESOURCE_STRING(vlSDataReadError),
    NB_RESOURCE_STRING(vlSDataWriteError),
    NB_RESOURCE_STRING(vlSDataItemExistError),
    NB_RESOURCE_STRING(vlSDataRecordIndexError),
    NB_RESOURCE_STRING(vlSDataItemIndexError),
    NB_RESOURCE_STRING(vlSDataProviderModeError),
    NB_RESOURCE_STRING(vlSDataInvalidStreamFormat),
    NB_RESOURCE_STRING(vlSDataRowIndexError),
    NB_RESOURCE_STRING(vlSDataCustomDataSourceInvalidCompare),
    NB_RESOURCE_STRING(vlSDBDetailFilterControllerNotFound),
    NB_RESOURCE_STRING(vlSDBNotInGridMode),
    NB_RESOURCE_STRING(vlSDBKeyFieldNotFound),
};

// This is the callback Startup passes on; it adds the whole table in one call.
void AddResourceStrings(TnbProductResourceStrings* AProduct) { nbAddResourceStrings(AProduct, kResourceStrings); }

void Startup() { nbStartupProductResourceStrings(gStartCount, kProductName, &AddResourceStrings); }

void Shutdown() { nbShutdownProductResourceStrings(gStartCount, kProductName); }

}  // namespace

CL_UNIT_STEPS(vlDataConsts, &Startup, &Shutdown);
