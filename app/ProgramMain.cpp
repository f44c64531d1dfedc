#include "app/ProgramMain.h"

#include "app/MainForm.h"
#include "platform/classes/ModuleInit.h"

int ProgramMain() {
  TModulesScope modules;
  Application->Initialize();
  Application->SetMainFormOnTaskBar(true);
  Application->SetTitle(u"ZEVRA Ön Ödemeli Sayaç Kart Yükleme");
  TMainForm* mainForm = nullptr;
  Application->CreateForm(mainForm);
  Application->Run();
  return 0;
}
