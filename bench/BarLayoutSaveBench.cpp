// Saving the main form's bar layout into an INI file that other managers
// share: the file holds the sections of 500 other managers (main, items, a
// bar and two links each), and saving reads it, erases this manager's
// sections by their prefix over the whole file, writes the layout and
// writes the file again. Reported, in one run on the headless screen
// (thread CPU time, best of the iterations), milliseconds for one save:
// - the save (SaveToIniFile);
// - the floor: reading and writing the same file unchanged (the INI file
//   opened on it and written back), which any save into it must at least do;
// and their ratio (goal: within 1.5).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "lib/bars/items/nbBarItemLinks.h"
#include "lib/bars/items/nbBarItems.h"
#include "lib/bars/manager/nbBarManager.h"
#include "lib/bars/manager/nbBars.h"
#include "platform/backend/Headless.h"
#include "platform/classes/IniFiles.h"
#include "platform/classes/ModuleInit.h"
#include "platform/rtl/Conversions.h"
#include "platform/vcl/Forms.h"
#include "CpuClock.h"

namespace {

constexpr int kOtherManagers = 500;

// The main window's manager: the menu bar with its two entries and their
// buttons, as the program's form has them.
TForm* NewMainForm() {
  TForm* form = NewBy<TForm>(&TForm::CreateNew, static_cast<TComponent*>(nullptr), 0);
  form->SetName(u"MainForm");
  auto* manager = New<TnbBarManager>(static_cast<TComponent*>(form));
  manager->SetName(u"Manager");
  TnbBar* menu = manager->Bars()->Add();
  menu->SetCaption(u"Main Menu");
  menu->SetIsMainMenu(true);
  const char16_t* entries[][2] = {{u"&Sistem Ayarları", u"Seri Port Seç.."}, {u"&Yardım", u"Program Hakkında.."}};
  int n = 1;
  for (const auto& entry : entries) {
    TnbBarItem* sub = manager->AddSubItem();
    sub->SetName(u"nbBarSubItem" + IntToStr(n));
    sub->SetCaption(entry[0]);
    TnbBarItem* button = manager->AddButton();
    button->SetName(u"nbBarButton" + IntToStr(n));
    button->SetCaption(entry[1]);
    sub->GetItemLinks()->Add(button);
    menu->ItemLinks()->Add(sub);
    ++n;
  }
  menu->SetDockingStyle(dsTop);
  menu->SetVisible(true);
  return form;
}

// The sections of 500 other managers, as their saves leave them.
std::string OtherManagersText() {
  std::string text = "\xEF\xBB\xBF";
  for (int m = 0; m < kOtherManagers; ++m) {
    const std::string base = "Form" + std::to_string(m) + ".Manager.";
    text += "[" + base + "Main]\r\nVersion=48\r\nMenusShowRecentItemsFirst=1\r\nShowFullMenusAfterDelay=1\r\n"
            "LargeIcons=0\r\nMenuAnimations=0\r\nShowHint=1\r\nShowShortCutInHint=0\r\nBarCount=1\r\n";
    text += "[" + base + "Items]\r\nItemCount=2\r\nButton1=1\r\nButton2=1\r\n";
    text += "[" + base + "Bar0]\r\nCaption=Toolbar\r\nDockedDockingStyle=2\r\nDockedLeft=0\r\nDockedTop=0\r\n"
            "DockingStyle=2\r\nFloatClientHeight=0\r\nFloatClientWidth=0\r\nFloatLeft=0\r\nFloatTop=0\r\n"
            "OneOnRow=0\r\nRow=0\r\nVisible=1\r\nItemLinkCount=2\r\n";
    for (int l = 0; l < 2; ++l)
      text += "[" + base + "Bar0.ItemLink" + std::to_string(l) + "]\r\nItemName=Button" + std::to_string(l + 1) +
              "\r\nBeginGroup=0\r\nUserDefine=00\r\nButtonGroup=0\r\nPosition=0\r\nViewLevels=0F\r\nVisible=1\r\n";
  }
  return text;
}

void WriteFile(const std::string& APath, const std::string& ABytes) {
  FILE* f = std::fopen(APath.c_str(), "wb");
  std::fwrite(ABytes.data(), 1, ABytes.size(), f);
  std::fclose(f);
}

void BM_BarLayoutSaveIntoSharedIni(benchmark::State& state) {
  TModulesScope modules;
  backend::THeadlessBackend display(1280, 1024);
  char dirTemplate[] = "/tmp/barlayoutbenchXXXXXX";
  const std::string dir = mkdtemp(dirTemplate);
  const std::string path = dir + "/shared.ini";
  const String file(path.begin(), path.end());
  const std::string others = OtherManagersText();
  TForm* form = NewMainForm();
  TnbBarManager* manager = nullptr;
  for (Integer i = 0; i < form->ComponentCount(); ++i)
    if (auto* m = dynamic_cast<TnbBarManager*>(form->Components(i))) manager = m;
  WriteFile(path, others);
  manager->SaveToIniFile(file);  // the file now holds this manager's sections too
  double best[2] = {1e12, 1e12};
  bool complete = true;
  for (auto _ : state) {
    double t0 = ThreadCpuSeconds();
    {
      TMemIniFile* ini = New<TMemIniFile>(file);
      ini->SetEncoding(TTextEncoding::UTF8);
      ini->UpdateFile();
      Free(ini);
    }
    best[0] = std::min(best[0], (ThreadCpuSeconds() - t0) * 1e3);
    t0 = ThreadCpuSeconds();
    manager->SaveToIniFile(file);
    best[1] = std::min(best[1], (ThreadCpuSeconds() - t0) * 1e3);
    TMemIniFile* check = New<TMemIniFile>(file);
    complete = complete && check->ReadInteger(u"MainForm.Manager.Main", u"BarCount", 0) == 1 &&
               check->ReadInteger(u"Form499.Manager.Main", u"BarCount", 0) == 1;
    Free(check);
  }
  Free(form);
  std::remove(path.c_str());
  std::remove(dir.c_str());
  if (!complete) state.SkipWithError("the file lost sections");
  state.counters["floor_read_write_unchanged_ms"] = best[0];
  state.counters["save_layout_ms"] = best[1];
  state.counters["save_over_floor"] = best[1] / best[0];
}
BENCHMARK(BM_BarLayoutSaveIntoSharedIni)->Unit(benchmark::kMillisecond)->Iterations(20);

}  // namespace

BENCHMARK_MAIN();
