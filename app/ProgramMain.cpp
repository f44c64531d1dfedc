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
  // The windows go while the units they stand on are still there (the
  // application object, which owns them, is freed by a unit's shut-down).
  while (Application->ComponentCount() > 0) Free(Application->Components(0));
  return 0;
}
