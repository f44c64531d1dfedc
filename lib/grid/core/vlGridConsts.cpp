// The grid's texts and their registration.
#include "lib/grid/core/vlGridConsts.h"

#include "lib/foundation/nbCore.h"
#include "platform/classes/ModuleInit.h"

// Each record wraps its literal through ResStringOfText, and the same record is listed again in
// kResourceStrings below. A text added here without an entry in that table is left out of the
// registration that Startup performs.
const TResStringRec svlGridRecursiveLevels = ResStringOfText(u"You cannot create recursive levels");
const TResStringRec svlGridDeletingConfirmationCaption = ResStringOfText(u"Confirm");
const TResStringRec svlGridDeletingFocusedConfirmationText = ResStringOfText(u"Delete record?");
// One record whose initializer wraps onto the next line.
const TResStringRec svlGridDeletingSelectedConfirmationText =
    ResStringOfText(u"Delete all selected records?");
// Angle brackets are part of the shown text, as in the empty-filter text below.
const TResStringRec svlGridNoDataInfoText = ResStringOfText(u"<No data to display>");
const TResStringRec svlGridFilterRowInfoText = ResStringOfText(u"Click here to define a filter");
const TResStringRec svlGridNewItemRowInfoText = ResStringOfText(u"Click here to add a new row");
const TResStringRec svlGridFilterIsEmpty = ResStringOfText(u"<Filter is Empty>");
const TResStringRec svlGridCustomizationFormCaption = ResStringOfText(u"Customization");
const TResStringRec svlGridCustomizationFormColumnsPageCaption = ResStringOfText(u"Columns");
// A long caption wrapped over two source lines; it is still one literal.
const TResStringRec svlGridGroupByBoxCaption =
    ResStringOfText(u"Drag a column header here to group by that column");
const TResStringRec svlGridFilterApplyButtonCaption = ResStringOfText(u"Apply Filter");
const TResStringRec svlGridFilterCustomizeButtonCaption = ResStringOfText(u"Customize...");
const TResStringRec svlGridColumnsQuickCustomizationHint =
    ResStringOfText(u"Click here to show/hide/move columns");
const TResStringRec svlGridCustomizationFormBandsPageCaption = ResStringOfText(u"Bands");
const TResStringRec svlGridBandsQuickCustomizationHint =
    ResStringOfText(u"Click here to show/hide/move bands");
const TResStringRec svlGridCustomizationFormRowsPageCaption = ResStringOfText(u"Rows");
// The %s takes one string argument when formatted, and the \r\n splits the message over two lines.
// Callers must pass exactly one argument for the single %s.
const TResStringRec svlGridConverterIntermediaryMissing =
    ResStringOfText(u"Missing an intermediary component!\r\nPlease add a %s component to the form.");
// The converter texts, like the import and export texts after them, are plain messages with no
// format arguments.
const TResStringRec svlGridConverterNotExistGrid = ResStringOfText(u"vlGrid does not exist");
const TResStringRec svlGridConverterNotExistComponent = ResStringOfText(u"Component does not exist");
const TResStringRec svlImportErrorCaption = ResStringOfText(u"Import error");
const TResStringRec svlNotExistGridView = ResStringOfText(u"Grid view does not exist");
const TResStringRec svlNotExistGridLevel = ResStringOfText(u"Active grid level does not exist");
const TResStringRec svlCantCreateExportOutputFile = ResStringOfText(u"Can't create the export output file");
// Unlike its neighbours, this record's name lacks the "s" before "vl", and its text holds two
// parts split by '|'. Any code that reads it depends on that separator, so a translation must keep
// exactly one bar.
const TResStringRec vlSEditRepositoryExtLookupComboBoxItem = ResStringOfText(
    u"ExtLookupComboBox|Represents an ultra-advanced lookup using the NimboGrid as its drop down control");
// The relative-period texts run from single days through day counts, weeks, months and years to
// the open-ended Past and Future. The table below registers them in that same order.
const TResStringRec svlGridYesterday = ResStringOfText(u"Yesterday");
const TResStringRec svlGridToday = ResStringOfText(u"Today");
const TResStringRec svlGridTomorrow = ResStringOfText(u"Tomorrow");
// The day counts are part of the text itself: no number is formatted into these records.
const TResStringRec svlGridLast30Days = ResStringOfText(u"Last 30 days");
const TResStringRec svlGridLast14Days = ResStringOfText(u"Last 14 days");
const TResStringRec svlGridLast7Days = ResStringOfText(u"Last 7 days");
const TResStringRec svlGridNext7Days = ResStringOfText(u"Next 7 days");
const TResStringRec svlGridNext14Days = ResStringOfText(u"Next 14 days");
const TResStringRec svlGridNext30Days = ResStringOfText(u"Next 30 days");
const TResStringRec svlGridLastTwoWeeks = ResStringOfText(u"Last two weeks");
const TResStringRec svlGridLastWeek = ResStringOfText(u"Last week");
const TResStringRec svlGridThisWeek = ResStringOfText(u"This week");
const TResStringRec svlGridNextWeek = ResStringOfText(u"Next week");
const TResStringRec svlGridNextTwoWeeks = ResStringOfText(u"Next two weeks");
const TResStringRec svlGridLastMonth = ResStringOfText(u"Last month");
const TResStringRec svlGridThisMonth = ResStringOfText(u"This month");
const TResStringRec svlGridNextMonth = ResStringOfText(u"Next month");
const TResStringRec svlGridLastYear = ResStringOfText(u"Last year");
const TResStringRec svlGridThisYear = ResStringOfText(u"This year");
const TResStringRec svlGridNextYear = ResStringOfText(u"Next year");
const TResStringRec svlGridPast = ResStringOfText(u"Past");
const TResStringRec svlGridFuture = ResStringOfText(u"Future");
// These two records are date format patterns rather than display text. "mmmm yyyy" yields the full
// month name and a four-digit year, and "yyyy" yields the year alone, so translations must stay
// valid patterns.
const TResStringRec svlGridMonthFormat = ResStringOfText(u"mmmm yyyy");
const TResStringRec svlGridYearFormat = ResStringOfText(u"yyyy");
const TResStringRec svlGridChartCategoriesDisplayText = ResStringOfText(u"Data");
// Takes three string arguments, filled in the order the %s slots appear. A translation may reword
// the sentence but must keep three slots.
const TResStringRec svlGridChartValueHintFormat = ResStringOfText(u"%s for %s is %s");
// A format pattern for percent tick-mark labels, not a label shown as is.
const TResStringRec svlGridChartPercentValueTickMarkLabelFormat = ResStringOfText(u"0%");
const TResStringRec svlGridChartToolBoxDataLevels = ResStringOfText(u"Data Levels:");
const TResStringRec svlGridChartToolBoxDataLevelSelectValue = ResStringOfText(u"select value");
const TResStringRec svlGridChartToolBoxCustomizeButtonCaption = ResStringOfText(u"Customize Chart");
// One display text per diagram kind, from none through pie, each registered in this order below.
const TResStringRec svlGridChartNoneDiagramDisplayText = ResStringOfText(u"No diagram");
const TResStringRec svlGridChartColumnDiagramDisplayText = ResStringOfText(u"Column diagram");
const TResStringRec svlGridChartBarDiagramDisplayText = ResStringOfText(u"Bar diagram");
const TResStringRec svlGridChartLineDiagramDisplayText = ResStringOfText(u"Line diagram");
const TResStringRec svlGridChartAreaDiagramDisplayText = ResStringOfText(u"Area diagram");
const TResStringRec svlGridChartPieDiagramDisplayText = ResStringOfText(u"Pie diagram");
const TResStringRec svlGridChartCustomizationFormSeriesPageCaption = ResStringOfText(u"Series");
const TResStringRec svlGridChartCustomizationFormSortBySeries = ResStringOfText(u"Sort by:");
// The angle brackets mark the no-sorting entry, matching the style of the other bracketed texts.
const TResStringRec svlGridChartCustomizationFormNoSortedSeries = ResStringOfText(u"<none series>");
const TResStringRec svlGridChartCustomizationFormDataGroupsPageCaption = ResStringOfText(u"Data Groups");
const TResStringRec svlGridChartCustomizationFormOptionsPageCaption = ResStringOfText(u"Options");
const TResStringRec svlGridChartLegend = ResStringOfText(u"Legend");
const TResStringRec svlGridChartLegendKeyBorder = ResStringOfText(u"Key Border");
const TResStringRec svlGridChartPosition = ResStringOfText(u"Position");
// Position, Alignment and Orientation each get their own "Default" record even though the texts
// match. This lets each one be replaced separately through the registration.
const TResStringRec svlGridChartPositionDefault = ResStringOfText(u"Default");
const TResStringRec svlGridChartPositionNone = ResStringOfText(u"None");
const TResStringRec svlGridChartPositionLeft = ResStringOfText(u"Left");
const TResStringRec svlGridChartPositionTop = ResStringOfText(u"Top");
const TResStringRec svlGridChartPositionRight = ResStringOfText(u"Right");
const TResStringRec svlGridChartPositionBottom = ResStringOfText(u"Bottom");
const TResStringRec svlGridChartAlignment = ResStringOfText(u"Alignment");
const TResStringRec svlGridChartAlignmentDefault = ResStringOfText(u"Default");
const TResStringRec svlGridChartAlignmentStart = ResStringOfText(u"Start");
const TResStringRec svlGridChartAlignmentCenter = ResStringOfText(u"Center");
const TResStringRec svlGridChartAlignmentEnd = ResStringOfText(u"End");
const TResStringRec svlGridChartOrientation = ResStringOfText(u"Orientation");
const TResStringRec svlGridChartOrientationDefault = ResStringOfText(u"Default");
const TResStringRec svlGridChartOrientationHorizontal = ResStringOfText(u"Horizontal");
const TResStringRec svlGridChartOrientationVertical = ResStringOfText(u"Vertical");
const TResStringRec svlGridChartBorder = ResStringOfText(u"Border");
const TResStringRec svlGridChartTitle = ResStringOfText(u"Title");
const TResStringRec svlGridChartToolBox = ResStringOfText(u"ToolBox");
const TResStringRec svlGridChartDiagramSelector = ResStringOfText(u"Diagram Selector");
const TResStringRec svlGridChartOther = ResStringOfText(u"Other");
const TResStringRec svlGridChartValueHints = ResStringOfText(u"Value Hints");

namespace {

// The product name under which the table is registered. Startup and Shutdown both pass this same
// array, so the two calls name the same product.
const char16_t kProductName[] = u"NimboGrid";
// A counter passed to both the startup and the shutdown helper, which keep it between them. It is
// zero before any startup has run.
Integer gStartCount = 0;

// In registration order.
const TnbResourceStringEntry kResourceStrings[] = {
    NB_RESOURCE_STRING(svlGridRecursiveLevels),
    NB_RESOURCE_STRING(svlGridDeletingConfirmationCaption),
    NB_RESOURCE_STRING(svlGridDeletingFocusedConfirmationText),
    NB_RESOURCE_STRING(svlGridDeletingSelectedConfirmationText),
    NB_RESOURCE_STRING(svlGridNoDataInfoText),
    NB_RESOURCE_STRING(svlGridFilterRowInfoText),
    NB_RESOURCE_STRING(svlGridNewItemRowInfoText),
    NB_RESOURCE_STRING(svlGridFilterIsEmpty),
    NB_RESOURCE_STRING(svlGridCustomizationFormCaption),
    NB_RESOURCE_STRING(svlGridCustomizationFormColumnsPageCaption),
    NB_RESOURCE_STRING(svlGridGroupByBoxCaption),
    NB_RESOURCE_STRING(svlGridFilterApplyButtonCaption),
    NB_RESOURCE_STRING(svlGridFilterCustomizeButtonCaption),
    NB_RESOURCE_STRING(svlGridColumnsQuickCustomizationHint),
    NB_RESOURCE_STRING(svlGridCustomizationFormBandsPageCaption),
    NB_RESOURCE_STRING(svlGridBandsQuickCustomizationHint),
    NB_RESOURCE_STRING(svlGridCustomizationFormRowsPageCaption),
    NB_RESOURCE_STRING(svlGridConverterIntermediaryMissing),
    NB_RESOURCE_STRING(svlGridConverterNotExistGrid),
    NB_RESOURCE_STRING(svlGridConverterNotExistComponent),
    NB_RESOURCE_STRING(svlImportErrorCaption),
    NB_RESOURCE_STRING(svlNotExistGridView),
    NB_RESOURCE_STRING(svlNotExistGridLevel),
    NB_RESOURCE_STRING(svlCantCreateExportOutputFile),
    NB_RESOURCE_STRING(vlSEditRepositoryExtLookupComboBoxItem),
    NB_RESOURCE_STRING(svlGridYesterday),
    NB_RESOURCE_STRING(svlGridToday),
    NB_RESOURCE_STRING(svlGridTomorrow),
    NB_RESOURCE_STRING(svlGridLast30Days),
    NB_RESOURCE_STRING(svlGridLast14Days),
    NB_RESOURCE_STRING(svlGridLast7Days),
    NB_RESOURCE_STRING(svlGridNext7Days),
    NB_RESOURCE_STRING(svlGridNext14Days),
    NB_RESOURCE_STRING(svlGridNext30Days),
    NB_RESOURCE_STRING(svlGridLastTwoWeeks),
    NB_RESOURCE_STRING(svlGridLastWeek),
    NB_RESOURCE_STRING(svlGridThisWeek),
    NB_RESOURCE_STRING(svlGridNextWeek),
    NB_RESOURCE_STRING(svlGridNextTwoWeeks),
    NB_RESOURCE_STRING(svlGridLastMonth),
    NB_RESOURCE_STRING(svlGridThisMonth),
    NB_RESOURCE_STRING(svlGridNextMonth),
    NB_RESOURCE_STRING(svlGridLastYear),
    NB_RESOURCE_STRING(svlGridThisYear),
    NB_RESOURCE_STRING(svlGridNextYear),
    NB_RESOURCE_STRING(svlGridPast),
    NB_RESOURCE_STRING(svlGridFuture),
    NB_RESOURCE_STRING(svlGridMonthFormat),
    NB_RESOURCE_STRING(svlGridYearFormat),
    NB_RESOURCE_STRING(svlGridChartCategoriesDisplayText),
    NB_RESOURCE_STRING(svlGridChartValueHintFormat),
    NB_RESOURCE_STRING(svlGridChartPercentValueTickMarkLabelFormat),
    NB_RESOURCE_STRING(svlGridChartToolBoxDataLevels),
    NB_RESOURCE_STRING(svlGridChartToolBoxDataLevelSelectValue),
    NB_RESOURCE_STRING(svlGridChartToolBoxCustomizeButtonCaption),
    NB_RESOURCE_STRING(svlGridChartNoneDiagramDisplayText),
    NB_RESOURCE_STRING(svlGridChartColumnDiagramDisplayText),
    NB_RESOURCE_STRING(svlGridChartBarDiagramDisplayText),
    NB_RESOURCE_STRING(svlGridChartLineDiagramDisplayText),
    NB_RESOURCE_STRING(svlGridChartAreaDiagramDisplayText),
    NB_RESOURCE_STRING(svlGridChartPieDiagramDisplayText),
    NB_RESOURCE_STRING(svlGridChartCustomizationFormSeriesPageCaption),
    NB_RESOURCE_STRING(svlGridChartCustomizationFormSortBySeries),
    NB_RESOURCE_STRING(svlGridChartCustomizationFormNoSortedSeries),
    NB_RESOURCE_STRING(svlGridChartCustomizationFormDataGroupsPageCaption),
    NB_RESOURCE_STRING(svlGridChartCustomizationFormOptionsPageCaption),
    NB_RESOURCE_STRING(svlGridChartLegend),
    NB_RESOURCE_STRING(svlGridChartLegendKeyBorder),
    NB_RESOURCE_STRING(svlGridChartPosition),
    NB_RESOURCE_STRING(svlGridChartPositionDefault),
    NB_RESOURCE_STRING(svlGridChartPositionNone),
    NB_RESOURCE_STRING(svlGridChartPositionLeft),
    NB_RESOURCE_STRING(svlGridChartPositionTop),
    NB_RESOURCE_STRING(svlGridChartPositionRight),
    NB_RESOURCE_STRING(svlGridChartPositionBottom),
    NB_RESOURCE_STRING(svlGridChartAlignment),
    NB_RESOURCE_STRING(svlGridChartAlignmentDefault),
    NB_RESOURCE_STRING(svlGridChartAlignmentStart),
    NB_RESOURCE_STRING(svlGridChartAlignmentCenter),
    NB_RESOURCE_STRING(svlGridChartAlignmentEnd),
    NB_RESOURCE_STRING(svlGridChartOrientation),
    NB_RESOURCE_STRING(svlGridChartOrientationDefault),
    NB_RESOURCE_STRING(svlGridChartOrientationHorizontal),
    NB_RESOURCE_STRING(svlGridChartOrientationVertical),
    NB_RESOURCE_STRING(svlGridChartBorder),
    NB_RESOURCE_STRING(svlGridChartTitle),
    NB_RESOURCE_STRING(svlGridChartToolBox),
    NB_RESOURCE_STRING(svlGridChartDiagramSelector),
    NB_RESOURCE_STRING(svlGridChartOther),
    NB_RESOURCE_STRING(svlGridChartValueHints),
};

// The callback handed to the startup helper. It adds the whole table, in its listed order, to the
// product record it receives.
void AddResourceStrings(TnbProductResourceStrings* AProduct) {
  // nbAddResourceStrings takes the array itself, so its length comes from the table's declaration
  // and no separate count is kept.
  nbAddResourceStrings(AProduct, kResourceStrings);
}

// AddResourceStrings is passed as a callback rather than called here. The helper receives the
// counter by name together with the product name.
void Startup() { nbStartupProductResourceStrings(gStartCount, kProductName, &AddResourceStrings); }

// Mirrors Startup with the same counter and product name.
void Shutdown() { nbShutdownProductResourceStrings(gStartCount, kProductName); }

}  // namespace

// Registers Startup and Shutdown as this unit's initialization and finalization steps.
CL_UNIT_STEPS(vlGridConsts, &Startup, &Shutdown);
