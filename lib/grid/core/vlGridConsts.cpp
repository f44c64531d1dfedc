// The grid's texts and their registration.
#include "lib/grid/core/vlGridConsts.h"

#include "lib/foundation/nbCore.h"
#include "platform/classes/ModuleInit.h"

const TResStringRec svlGridRecursiveLevels = ResStringOfText(u"You cannot create recursive levels");
const TResStringRec svlGridDeletingConfirmationCaption = ResStringOfText(u"Confirm");
const TResStringRec svlGridDeletingFocusedConfirmationText = ResStringOfText(u"Delete record?");
const TResStringRec svlGridDeletingSelectedConfirmationText =
    ResStringOfText(u"Delete all selected records?");
const TResStringRec svlGridNoDataInfoText = ResStringOfText(u"<No data to display>");
const TResStringRec svlGridFilterRowInfoText = ResStringOfText(u"Click here to define a filter");
const TResStringRec svlGridNewItemRowInfoText = ResStringOfText(u"Click here to add a new row");
const TResStringRec svlGridFilterIsEmpty = ResStringOfText(u"<Filter is Empty>");
const TResStringRec svlGridCustomizationFormCaption = ResStringOfText(u"Customization");
const TResStringRec svlGridCustomizationFormColumnsPageCaption = ResStringOfText(u"Columns");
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
const TResStringRec svlGridConverterIntermediaryMissing =
    ResStringOfText(u"Missing an intermediary component!\r\nPlease add a %s component to the form.");
const TResStringRec svlGridConverterNotExistGrid = ResStringOfText(u"vlGrid does not exist");
const TResStringRec svlGridConverterNotExistComponent = ResStringOfText(u"Component does not exist");
const TResStringRec svlImportErrorCaption = ResStringOfText(u"Import error");
const TResStringRec svlNotExistGridView = ResStringOfText(u"Grid view does not exist");
const TResStringRec svlNotExistGridLevel = ResStringOfText(u"Active grid level does not exist");
const TResStringRec svlCantCreateExportOutputFile = ResStringOfText(u"Can't create the export output file");
const TResStringRec vlSEditRepositoryExtLookupComboBoxItem = ResStringOfText(
    u"ExtLookupComboBox|Represents an ultra-advanced lookup using the NimboGrid as its drop down control");
const TResStringRec svlGridYesterday = ResStringOfText(u"Yesterday");
const TResStringRec svlGridToday = ResStringOfText(u"Today");
const TResStringRec svlGridTomorrow = ResStringOfText(u"Tomorrow");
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
const TResStringRec svlGridMonthFormat = ResStringOfText(u"mmmm yyyy");
const TResStringRec svlGridYearFormat = ResStringOfText(u"yyyy");
const TResStringRec svlGridChartCategoriesDisplayText = ResStringOfText(u"Data");
const TResStringRec svlGridChartValueHintFormat = ResStringOfText(u"%s for %s is %s");
const TResStringRec svlGridChartPercentValueTickMarkLabelFormat = ResStringOfText(u"0%");
const TResStringRec svlGridChartToolBoxDataLevels = ResStringOfText(u"Data Levels:");
const TResStringRec svlGridChartToolBoxDataLevelSelectValue = ResStringOfText(u"select value");
const TResStringRec svlGridChartToolBoxCustomizeButtonCaption = ResStringOfText(u"Customize Chart");
const TResStringRec svlGridChartNoneDiagramDisplayText = ResStringOfText(u"No diagram");
const TResStringRec svlGridChartColumnDiagramDisplayText = ResStringOfText(u"Column diagram");
const TResStringRec svlGridChartBarDiagramDisplayText = ResStringOfText(u"Bar diagram");
const TResStringRec svlGridChartLineDiagramDisplayText = ResStringOfText(u"Line diagram");
const TResStringRec svlGridChartAreaDiagramDisplayText = ResStringOfText(u"Area diagram");
const TResStringRec svlGridChartPieDiagramDisplayText = ResStringOfText(u"Pie diagram");
const TResStringRec svlGridChartCustomizationFormSeriesPageCaption = ResStringOfText(u"Series");
const TResStringRec svlGridChartCustomizationFormSortBySeries = ResStringOfText(u"Sort by:");
const TResStringRec svlGridChartCustomizationFormNoSortedSeries = ResStringOfText(u"<none series>");
const TResStringRec svlGridChartCustomizationFormDataGroupsPageCaption = ResStringOfText(u"Data Groups");
const TResStringRec svlGridChartCustomizationFormOptionsPageCaption = ResStringOfText(u"Options");
const TResStringRec svlGridChartLegend = ResStringOfText(u"Legend");
const TResStringRec svlGridChartLegendKeyBorder = ResStringOfText(u"Key Border");
const TResStringRec svlGridChartPosition = ResStringOfText(u"Position");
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

const char16_t kProductName[] = u"NimboGrid";
Integer gStartCount = 0;

// In registration order.
void AddResourceStrings(TnbProductResourceStrings* AProduct) {
  AProduct->Add(u"svlGridRecursiveLevels", &svlGridRecursiveLevels);
  AProduct->Add(u"svlGridDeletingConfirmationCaption", &svlGridDeletingConfirmationCaption);
  AProduct->Add(u"svlGridDeletingFocusedConfirmationText", &svlGridDeletingFocusedConfirmationText);
  AProduct->Add(u"svlGridDeletingSelectedConfirmationText", &svlGridDeletingSelectedConfirmationText);
  AProduct->Add(u"svlGridNoDataInfoText", &svlGridNoDataInfoText);
  AProduct->Add(u"svlGridFilterRowInfoText", &svlGridFilterRowInfoText);
  AProduct->Add(u"svlGridNewItemRowInfoText", &svlGridNewItemRowInfoText);
  AProduct->Add(u"svlGridFilterIsEmpty", &svlGridFilterIsEmpty);
  AProduct->Add(u"svlGridCustomizationFormCaption", &svlGridCustomizationFormCaption);
  AProduct->Add(u"svlGridCustomizationFormColumnsPageCaption", &svlGridCustomizationFormColumnsPageCaption);
  AProduct->Add(u"svlGridGroupByBoxCaption", &svlGridGroupByBoxCaption);
  AProduct->Add(u"svlGridFilterApplyButtonCaption", &svlGridFilterApplyButtonCaption);
  AProduct->Add(u"svlGridFilterCustomizeButtonCaption", &svlGridFilterCustomizeButtonCaption);
  AProduct->Add(u"svlGridColumnsQuickCustomizationHint", &svlGridColumnsQuickCustomizationHint);
  AProduct->Add(u"svlGridCustomizationFormBandsPageCaption", &svlGridCustomizationFormBandsPageCaption);
  AProduct->Add(u"svlGridBandsQuickCustomizationHint", &svlGridBandsQuickCustomizationHint);
  AProduct->Add(u"svlGridCustomizationFormRowsPageCaption", &svlGridCustomizationFormRowsPageCaption);
  AProduct->Add(u"svlGridConverterIntermediaryMissing", &svlGridConverterIntermediaryMissing);
  AProduct->Add(u"svlGridConverterNotExistGrid", &svlGridConverterNotExistGrid);
  AProduct->Add(u"svlGridConverterNotExistComponent", &svlGridConverterNotExistComponent);
  AProduct->Add(u"svlImportErrorCaption", &svlImportErrorCaption);
  AProduct->Add(u"svlNotExistGridView", &svlNotExistGridView);
  AProduct->Add(u"svlNotExistGridLevel", &svlNotExistGridLevel);
  AProduct->Add(u"svlCantCreateExportOutputFile", &svlCantCreateExportOutputFile);
  AProduct->Add(u"vlSEditRepositoryExtLookupComboBoxItem", &vlSEditRepositoryExtLookupComboBoxItem);
  AProduct->Add(u"svlGridYesterday", &svlGridYesterday);
  AProduct->Add(u"svlGridToday", &svlGridToday);
  AProduct->Add(u"svlGridTomorrow", &svlGridTomorrow);
  AProduct->Add(u"svlGridLast30Days", &svlGridLast30Days);
  AProduct->Add(u"svlGridLast14Days", &svlGridLast14Days);
  AProduct->Add(u"svlGridLast7Days", &svlGridLast7Days);
  AProduct->Add(u"svlGridNext7Days", &svlGridNext7Days);
  AProduct->Add(u"svlGridNext14Days", &svlGridNext14Days);
  AProduct->Add(u"svlGridNext30Days", &svlGridNext30Days);
  AProduct->Add(u"svlGridLastTwoWeeks", &svlGridLastTwoWeeks);
  AProduct->Add(u"svlGridLastWeek", &svlGridLastWeek);
  AProduct->Add(u"svlGridThisWeek", &svlGridThisWeek);
  AProduct->Add(u"svlGridNextWeek", &svlGridNextWeek);
  AProduct->Add(u"svlGridNextTwoWeeks", &svlGridNextTwoWeeks);
  AProduct->Add(u"svlGridLastMonth", &svlGridLastMonth);
  AProduct->Add(u"svlGridThisMonth", &svlGridThisMonth);
  AProduct->Add(u"svlGridNextMonth", &svlGridNextMonth);
  AProduct->Add(u"svlGridLastYear", &svlGridLastYear);
  AProduct->Add(u"svlGridThisYear", &svlGridThisYear);
  AProduct->Add(u"svlGridNextYear", &svlGridNextYear);
  AProduct->Add(u"svlGridPast", &svlGridPast);
  AProduct->Add(u"svlGridFuture", &svlGridFuture);
  AProduct->Add(u"svlGridMonthFormat", &svlGridMonthFormat);
  AProduct->Add(u"svlGridYearFormat", &svlGridYearFormat);
  AProduct->Add(u"svlGridChartCategoriesDisplayText", &svlGridChartCategoriesDisplayText);
  AProduct->Add(u"svlGridChartValueHintFormat", &svlGridChartValueHintFormat);
  AProduct->Add(u"svlGridChartPercentValueTickMarkLabelFormat", &svlGridChartPercentValueTickMarkLabelFormat);
  AProduct->Add(u"svlGridChartToolBoxDataLevels", &svlGridChartToolBoxDataLevels);
  AProduct->Add(u"svlGridChartToolBoxDataLevelSelectValue", &svlGridChartToolBoxDataLevelSelectValue);
  AProduct->Add(u"svlGridChartToolBoxCustomizeButtonCaption", &svlGridChartToolBoxCustomizeButtonCaption);
  AProduct->Add(u"svlGridChartNoneDiagramDisplayText", &svlGridChartNoneDiagramDisplayText);
  AProduct->Add(u"svlGridChartColumnDiagramDisplayText", &svlGridChartColumnDiagramDisplayText);
  AProduct->Add(u"svlGridChartBarDiagramDisplayText", &svlGridChartBarDiagramDisplayText);
  AProduct->Add(u"svlGridChartLineDiagramDisplayText", &svlGridChartLineDiagramDisplayText);
  AProduct->Add(u"svlGridChartAreaDiagramDisplayText", &svlGridChartAreaDiagramDisplayText);
  AProduct->Add(u"svlGridChartPieDiagramDisplayText", &svlGridChartPieDiagramDisplayText);
  AProduct->Add(u"svlGridChartCustomizationFormSeriesPageCaption",
                &svlGridChartCustomizationFormSeriesPageCaption);
  AProduct->Add(u"svlGridChartCustomizationFormSortBySeries", &svlGridChartCustomizationFormSortBySeries);
  AProduct->Add(u"svlGridChartCustomizationFormNoSortedSeries", &svlGridChartCustomizationFormNoSortedSeries);
  AProduct->Add(u"svlGridChartCustomizationFormDataGroupsPageCaption",
                &svlGridChartCustomizationFormDataGroupsPageCaption);
  AProduct->Add(u"svlGridChartCustomizationFormOptionsPageCaption",
                &svlGridChartCustomizationFormOptionsPageCaption);
  AProduct->Add(u"svlGridChartLegend", &svlGridChartLegend);
  AProduct->Add(u"svlGridChartLegendKeyBorder", &svlGridChartLegendKeyBorder);
  AProduct->Add(u"svlGridChartPosition", &svlGridChartPosition);
  AProduct->Add(u"svlGridChartPositionDefault", &svlGridChartPositionDefault);
  AProduct->Add(u"svlGridChartPositionNone", &svlGridChartPositionNone);
  AProduct->Add(u"svlGridChartPositionLeft", &svlGridChartPositionLeft);
  AProduct->Add(u"svlGridChartPositionTop", &svlGridChartPositionTop);
  AProduct->Add(u"svlGridChartPositionRight", &svlGridChartPositionRight);
  AProduct->Add(u"svlGridChartPositionBottom", &svlGridChartPositionBottom);
  AProduct->Add(u"svlGridChartAlignment", &svlGridChartAlignment);
  AProduct->Add(u"svlGridChartAlignmentDefault", &svlGridChartAlignmentDefault);
  AProduct->Add(u"svlGridChartAlignmentStart", &svlGridChartAlignmentStart);
  AProduct->Add(u"svlGridChartAlignmentCenter", &svlGridChartAlignmentCenter);
  AProduct->Add(u"svlGridChartAlignmentEnd", &svlGridChartAlignmentEnd);
  AProduct->Add(u"svlGridChartOrientation", &svlGridChartOrientation);
  AProduct->Add(u"svlGridChartOrientationDefault", &svlGridChartOrientationDefault);
  AProduct->Add(u"svlGridChartOrientationHorizontal", &svlGridChartOrientationHorizontal);
  AProduct->Add(u"svlGridChartOrientationVertical", &svlGridChartOrientationVertical);
  AProduct->Add(u"svlGridChartBorder", &svlGridChartBorder);
  AProduct->Add(u"svlGridChartTitle", &svlGridChartTitle);
  AProduct->Add(u"svlGridChartToolBox", &svlGridChartToolBox);
  AProduct->Add(u"svlGridChartDiagramSelector", &svlGridChartDiagramSelector);
  AProduct->Add(u"svlGridChartOther", &svlGridChartOther);
  AProduct->Add(u"svlGridChartValueHints", &svlGridChartValueHints);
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

CL_UNIT_STEPS(vlGridConsts, &Startup, &Shutdown);
