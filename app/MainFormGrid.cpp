// The main window's log grid: its published fields.
#include "app/MainForm.h"
#include "lib/grid/vlGrid.h"
#include "lib/grid/vlGridLevel.h"
#include "platform/classes/TypInfoBuild.h"

void PublishMainFormGrid(TPublisher<TMainForm>& P) {
  P.Field(u"Grid", &TMainForm::Grid);
  P.Field(u"lvGrid", &TMainForm::lvGrid);
}
