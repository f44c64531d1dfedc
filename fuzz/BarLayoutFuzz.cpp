// A stored bar layout read into the main form's manager (a menu bar and a
// toolbar, with links to sub-items and buttons) from one of three carriers:
// an INI file (CL_FUZZ_LAYOUT_INI), the registry (CL_FUZZ_LAYOUT_REG: the
// input is INI text whose sections become keys and whose values become
// typed registry values: "#n" a number, "$hex" binary, else a string) or a
// stream (CL_FUZZ_LAYOUT_STREAM). Each input either loads or is refused with
// a clear error; the layout is then written back and the form freed. The
// INI files and the registry live in memory.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <string>

#include "fuzz/FuzzSetUp.h"
#include "lib/bars/items/nbBarItemLinks.h"
#include "lib/bars/manager/nbBarManager.h"
#include "lib/bars/manager/nbBars.h"
#include "lib/foundation/nbCore.h"
#include "platform/classes/IniFiles.h"
#include "platform/classes/Registry.h"
#include "platform/classes/StringLists.h"
#include "platform/classes/Streams.h"
#include "platform/classes/WinRegistry.h"
#include "platform/rtl/Conversions.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Finally.h"
#include "platform/vcl/Forms.h"

namespace {

// --- The in-memory stores ---

RawByteString gIniFile;
bool gIniExists = false;

bool ReadIni(const String&, RawByteString& Bytes, bool& Missing) {
  Missing = !gIniExists;
  Bytes = gIniExists ? gIniFile : RawByteString();
  return gIniExists;
}

bool WriteIni(const String&, const RawByteString& Bytes) {
  gIniFile = Bytes;
  gIniExists = true;
  return true;
}

const TIniFileStore kIniStore{&ReadIni, &WriteIni};

std::map<std::string, std::string> gRegistryFiles;

bool ReadRegistry(const std::string& AName, std::string& AText, bool& AMissing) {
  auto it = gRegistryFiles.find(AName.substr(AName.rfind('/') + 1));
  AMissing = it == gRegistryFiles.end();
  AText = AMissing ? std::string() : it->second;
  return !AMissing;
}

bool WriteRegistry(const std::string& AName, const std::string& AText) {
  gRegistryFiles[AName.substr(AName.rfind('/') + 1)] = AText;
  return true;
}

const win::TRegistryFileStore kRegistryStore{&ReadRegistry, &WriteRegistry};

const char16_t* const kRegistryPath = u"\\Software\\Kontor\\Bars\\";

// --- The form ---

TForm* NewMainForm() {
  TForm* form = NewBy<TForm>(&TForm::CreateNew, static_cast<TComponent*>(nullptr), 0);
  form->SetName(u"MainForm");
  auto* manager = New<TnbBarManager>(static_cast<TComponent*>(form));
  manager->SetName(u"Manager");
  TnbBarItem* file = manager->AddSubItem();
  file->SetName(u"FileItem");
  file->SetCaption(u"&Dosya");
  TnbBarItem* load = manager->AddButton();
  load->SetName(u"LoadButton");
  load->SetCaption(u"Kart Yükle");
  TnbBarItem* port = manager->AddButton();
  port->SetName(u"PortButton");
  port->SetCaption(u"Port");
  file->GetItemLinks()->Add(load);
  file->GetItemLinks()->Add(port)->SetBeginGroup(true);
  TnbBar* menu = manager->Bars()->Add();
  menu->SetCaption(u"Main Menu");
  menu->SetIsMainMenu(true);
  menu->ItemLinks()->Add(file);
  menu->SetDockingStyle(dsTop);
  menu->SetVisible(true);
  TnbBar* tools = manager->Bars()->Add();
  tools->SetCaption(u"Araçlar");
  tools->ItemLinks()->Add(load);
  tools->ItemLinks()->Add(port);
  tools->SetDockingStyle(dsTop);
  tools->SetRow(1);
  tools->SetVisible(true);
  return form;
}

TnbBarManager* ManagerOf(TForm* AForm) {
  for (Integer i = 0; i < AForm->ComponentCount(); ++i)
    if (auto* m = dynamic_cast<TnbBarManager*>(AForm->Components(i))) return m;
  return nullptr;
}

// The input as INI text put into the registry below the layout's key.
void FillRegistry(const RawByteString& AText) {
  TMemIniFile* ini = New<TMemIniFile>(String());
  TStringList* lines = New<TStringList>();
  TStringList* sections = New<TStringList>();
  TStringList* values = New<TStringList>();
  TRegistry* registry = New<TRegistry>();
  Finally release([&] {
    Free(registry);
    Free(values);
    Free(sections);
    Free(lines);
    Free(ini);
  });
  lines->SetText(DecodeTextAs(AText, TTextEncoding::UTF8));
  ini->SetStrings(lines);
  ini->ReadSections(sections);
  if (registry->KeyExists(kRegistryPath)) registry->DeleteKey(kRegistryPath);
  for (Integer s = 0; s < sections->Count() && s < 64; ++s) {
    const String section = sections->Strings(s);
    if (!registry->OpenKey(String(kRegistryPath) + section, true)) continue;
    ini->ReadSectionValues(section, values);
    for (Integer v = 0; v < values->Count() && v < 64; ++v) {
      const String name = values->Names(v);
      const String value = values->ValueFromIndex(v);
      if (!value.empty() && value[0] == u'#') {
        registry->WriteInteger(name, StrToIntDef(value.substr(1), 0));
      } else if (!value.empty() && value[0] == u'$') {
        std::string bytes;
        for (size_t i = 1; i + 1 < value.size() && bytes.size() < 64; i += 2)
          bytes.push_back(char(StrToIntDef(u"$" + value.substr(i, 2), 0)));
        registry->WriteBinaryData(name, bytes.data(), Integer(bytes.size()));
      } else {
        registry->WriteString(name, value);
      }
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  SetUpWindowsForFuzzing();
  SetIniFileStore(&kIniStore);
  win::SetRegistryFileStore(&kRegistryStore);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  if (Size > (1u << 16)) return 0;
  const RawByteString input(reinterpret_cast<const char*>(Data), Size);
  TForm* form = NewMainForm();
  TnbBarManager* manager = ManagerOf(form);
  TMemoryStream* stream = New<TMemoryStream>();
  try {
#if defined(CL_FUZZ_LAYOUT_INI)
    gIniFile = input;
    gIniExists = true;
    manager->LoadFromIniFile(u"layout.ini");
    manager->SaveToIniFile(u"layout.ini");
#elif defined(CL_FUZZ_LAYOUT_REG)
    try {
      FillRegistry(input);
    } catch (const Exception&) {
      // a key or value name the registry takes no
    }
    manager->LoadFromRegistry(kRegistryPath);
    manager->SaveToRegistry(kRegistryPath);
#else
    stream->WriteBuffer(input.data(), Integer(input.size()));
    stream->SetPosition(0);
    manager->LoadFromStream(stream);
    stream->SetSize(0);
    manager->SaveToStream(stream);
#endif
  } catch (const EnbException&) {
    // refused with a clear error
  }
  Free(stream);
  Free(form);
  if (nbBarManagerCount() != 0) std::abort();
  return 0;
}
