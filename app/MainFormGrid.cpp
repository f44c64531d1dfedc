// The main window's log grid: its published fields, and what of it the form
// resource cannot hold (the data mode and the navigator's buttons have no
// stored properties).
#include "app/MainForm.h"
#include "lib/editors/buttons/vlNavigator.h"
#include "lib/grid/table/vlGridDBTableView.h"
#include "lib/grid/core/vlGrid.h"
#include "lib/grid/core/vlGridLevel.h"
#include "platform/classes/TypInfoBuild.h"

void PublishMainFormGrid(TPublisher<TMainForm>& P) {
  P.Field(u"Grid", &TMainForm::Grid);
  P.Field(u"twGrid", &TMainForm::twGrid);
  P.Field(u"lvGrid", &TMainForm::lvGrid);
}

// A new row reaches the grid by the smart refresh. The log is only browsed:
// the navigator moves, keeps a bookmark and filters; it neither inserts,
// edits, deletes nor refreshes.
void SetUpLogGrid(TMainForm* Form) {
  Form->twGrid->DataController()->DataModeController()->SetSmartRefresh(true);
  TvlCustomNavigatorButtons* buttons = Form->twGrid->NavigatorButtons();
  for (Integer i = 0; i < buttons->ButtonCount(); ++i) {
    const bool shown = i <= NBDI_LAST || i == NBDI_SAVEBOOKMARK || i == NBDI_GOTOBOOKMARK || i == NBDI_FILTER;
    buttons->Buttons(i)->SetVisible(shown);
  }
}
