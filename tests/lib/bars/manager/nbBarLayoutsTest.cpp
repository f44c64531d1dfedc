// Bar layouts of the main window's manager written to and read from INI
// files, the registry and streams: the sections and keys as stored, round
// trips, other managers' sections kept, damaged and hand-edited layouts
// refused whole or bar by bar, the saved state and resetting from it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>

#include "lib/bars/docks/nbDockControls.h"
#include "lib/bars/items/nbBarItemLinks.h"
#include "lib/bars/manager/nbBarManager.h"
#include "lib/bars/manager/nbBars.h"
#include "lib/foundation/nbCore.h"
#include "platform/rtl/Conversions.h"
#include "lib/foundation/vlClasses.h"
#include "platform/classes/IniFiles.h"
#include "platform/classes/Registry.h"
#include "platform/classes/StringLists.h"
#include "platform/classes/WinRegistry.h"
#include "platform/rtl/CodePages.h"
#include "platform/rtl/Exceptions.h"
#include "tests/lib/bars/windows/SubMenuFixture.h"
#include "tests/support/TestSupport.h"

namespace {

// Each byte becomes one code unit, which keeps the text only for ASCII bytes.
String ToStr(const std::string& A) { return String(A.begin(), A.end()); }

// Binary mode, so the byte-order mark and the CRLF line ends arrive unchanged.
std::string ReadBytes(const std::string& APath) {
  std::ifstream in(APath, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

void WriteBytes(const std::string& APath, const std::string& ABytes) {
  std::ofstream out(APath, std::ios::binary);
  out << ABytes;
}

// Counts the calls of OnBarBeforeReset.
class TLayoutResetCount : public TObject {
  CL_CLASS(TLayoutResetCount, TObject)
 public:
  int Count = 0;
  void Reset(TnbBarManager*, TnbBar*) { ++Count; }
};

class TLayoutHandlerLog : public TObject {
  CL_CLASS(TLayoutHandlerLog, TObject)
 public:
  std::vector<String> Bases;
  // Each read or write adds one entry, "base|delimiter|storing kind".
  void Seen(TObject*, const void* AArgs) {
    const auto* data = static_cast<const TnbBarIniFileEventData*>(AArgs);
    Bases.push_back(data->BaseSection + u"|" + data->Delimiter + u"|" + IntToStr(Integer(data->StoringKind)));
  }
};

}  // namespace

CL_IMPLEMENT_CLASS(TLayoutResetCount)
CL_IMPLEMENT_CLASS(TLayoutHandlerLog)

namespace {

class BarLayoutTest : public submenutest::SubMenuFixture {
 protected:
  void SetUp() override {
    SubMenuFixture::SetUp();
    Dir = testing_support::MakeTempDir("barlayout");
    // CL_REGISTRY_DIR points at the test's temp directory for the registry calls; TearDown removes
    // it again.
    setenv("CL_REGISTRY_DIR", Dir.c_str(), 1);
    ShowMainWindow();
    // A second bar, floating, with the first button.
    Tools = Manager->Bars()->Add();
    Tools->SetCaption(u"Araçlar");
    Tools->ItemLinks()->Add(Item(u"nbBarButton1"));
    Tools->ItemLinks()->Add(Item(u"nbBarButton2"))->SetBeginGroup(true);
    Tools->SetFloatLeft(300);
    Tools->SetFloatTop(200);
    Tools->SetFloatClientWidth(120);
    Tools->SetFloatClientHeight(22);
    // dsNone makes Tools float at the float position and size set above.
    Tools->SetDockingStyle(dsNone);
    Tools->SetVisible(true);
    Pump();
  }
  void TearDown() override {
    SubMenuFixture::TearDown();
    unsetenv("CL_REGISTRY_DIR");
  }

  // The manager's layout as INI lines (the comparison of two states).
  static String Snapshot(TnbBarManager* AManager) {
    // A fresh TMemIniFile holds the layout in memory; its lines as one text let two states be
    // compared without touching a file.
    TMemIniFile* ini = New<TMemIniFile>(String());
    TStringList* lines = New<TStringList>();
    AManager->WriteLayout(ini, AManager->GetBaseName(), skIni);
    ini->GetStrings(lines);
    String text = lines->Text();
    Free(lines);
    Free(ini);
    return text;
  }

  // Changes every stored value of the layout.
  void Disturb() {
    Manager->SetShowHint(false);
    Manager->SetMenuAnimations(maSlide);
    Tools->SetVisible(false);
    Tools->SetFloatLeft(10);
    Tools->ItemLinks()->Items(0)->SetBeginGroup(true);
    // Freeing the link removes it from Tools, leaving one link.
    Free(Tools->ItemLinks()->Items(1));
    MenuBar->SetRow(2);
  }

  std::string Path(const char* AName) const { return Dir + "/" + AName; }

  std::string Dir;
  TnbBar* Tools{};
};

TEST_F(BarLayoutTest, AnIniFileHoldsTheSectionsAndKeysInWritingOrder) {
  const std::string file = Path("layout.ini");
  Manager->SaveToIniFile(ToStr(file));
  const std::string bytes = ReadBytes(file);
  ASSERT_GE(bytes.size(), 3u);
  EXPECT_EQ(bytes.substr(0, 3), "\xEF\xBB\xBF") << "UTF-8 with its byte-order mark";
  const std::string text = bytes.substr(3);
  // BarCount=2 counts the menu bar and Tools; each key ends in CRLF, in the order the manager
  // writes them.
  const std::string main =
      "[MainForm.Manager.Main]\r\nVersion=48\r\nMenusShowRecentItemsFirst=1\r\nShowFullMenusAfterDelay=1\r\n"
      "LargeIcons=0\r\nMenuAnimations=0\r\nShowHint=1\r\nShowShortCutInHint=0\r\nBarCount=2\r\n";
  EXPECT_NE(text.find(main), std::string::npos) << text;
  EXPECT_NE(text.find("[MainForm.Manager.Items]\r\nItemCount=4\r\nnbBarSubItem1=1\r\n"), std::string::npos);
  // The caption is given as its UTF-8 bytes; the float sizes are those Tools holds when written,
  // not the values set in SetUp.
  const std::string bar1 =
      "[MainForm.Manager.Bar1]\r\nCaption=Ara\xC3\xA7lar\r\nDockedDockingStyle=2\r\nDockedLeft=0\r\n"
      "DockedTop=0\r\nDockingStyle=0\r\nFloatClientHeight=" +
      std::to_string(Tools->FloatClientHeight()) + "\r\nFloatClientWidth=" + std::to_string(Tools->FloatClientWidth()) +
      "\r\nFloatLeft=300\r\nFloatTop=200\r\nOneOnRow=0\r\nRow=0\r\nVisible=1\r\n";
  EXPECT_NE(text.find(bar1), std::string::npos) << text;
  // The sections in writing order: main, items, bars with their links, sub-items.
  const char* order[] = {"[MainForm.Manager.Main]", "[MainForm.Manager.Items]", "[MainForm.Manager.Bar0]",
                         "[MainForm.Manager.Bar0.ItemLink0]", "[MainForm.Manager.Bar0.ItemLink1]",
                         "[MainForm.Manager.Bar1]", "[MainForm.Manager.Bar1.ItemLink1]",
                         "[MainForm.Manager.SubItem_nbBarSubItem1]"};
  size_t at = 0;
  for (const char* section : order) {
    SCOPED_TRACE(section);
    const size_t found = text.find(section);
    ASSERT_NE(found, std::string::npos);
    // Each section must come after the one before it.
    EXPECT_GE(found, at);
    at = found;
  }
}

TEST_F(BarLayoutTest, EveryCarrierGivesBackTheLayoutItStored) {
  struct Case {
    const char* Name;
    std::function<void(TnbBarManager*)> Save, Load;
  };
  TMemoryStream* stream = New<TMemoryStream>();
  Finally freeStream([&] { Free(stream); });
  const String file = ToStr(Path("roundtrip.ini"));
  const Case cases[] = {
      {"INI file", [&](TnbBarManager* m) { m->SaveToIniFile(file); }, [&](TnbBarManager* m) { m->LoadFromIniFile(file); }},
      {"registry", [](TnbBarManager* m) { m->SaveToRegistry(u"Software\\Kontor\\Bars"); },
       [](TnbBarManager* m) { m->LoadFromRegistry(u"\\Software\\Kontor\\Bars\\"); }},
      {"stream",
       [&](TnbBarManager* m) {
         // The stream is emptied before saving, so no bytes of an earlier save are left after the
         // new layout.
         stream->SetSize(0);
         m->SaveToStream(stream);
       },
       [&](TnbBarManager* m) {
         stream->SetPosition(0);
         m->LoadFromStream(stream);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    // Each round starts from the same values, whatever the previous round left.
    Manager->SetShowHint(true);
    Tools->SetVisible(true);
    const String before = Snapshot(Manager);
    c.Save(Manager);
    Disturb();
    // This checks that Disturb really changed the layout, so a load that does nothing cannot pass.
    ASSERT_NE(Snapshot(Manager), before);
    c.Load(Manager);
    Pump();
    EXPECT_EQ(Snapshot(Manager), before);
    EXPECT_TRUE(Tools->Visible());
    EXPECT_EQ(Tools->ItemLinks()->Count(), 2);
    EXPECT_EQ(MenuBar->Row(), 0);
  }
}

TEST_F(BarLayoutTest, WritingTwiceKeepsOneCopyAndOtherManagersSections) {
  const std::string file = Path("shared.ini");
  // Another form's section, a stale bar of this manager, and a manager whose name only starts the
  // same.
  WriteBytes(file,
             "[Other.Manager.Main]\r\nBarCount=0\r\n[MainForm.Manager.Bar7]\r\nCaption=Stale\r\n"
             "[MainForm.ManagerX.Main]\r\nBarCount=1\r\n");
  Manager->SaveToIniFile(ToStr(file));
  Manager->SaveToIniFile(ToStr(file));
  const std::string text = ReadBytes(file);
  auto count = [&](const std::string& AWhat) {
    size_t n = 0;
    for (size_t at = text.find(AWhat); at != std::string::npos; at = text.find(AWhat, at + 1)) ++n;
    return n;
  };
  EXPECT_EQ(count("[MainForm.Manager.Main]"), 1u);
  EXPECT_EQ(count("[Other.Manager.Main]"), 1u);
  EXPECT_EQ(count("[MainForm.Manager.Bar7]"), 0u) << "this manager's sections are erased first";
  // The prefix is the base with its dot: another manager's name that starts the same stays.
  EXPECT_EQ(count("[MainForm.ManagerX.Main]"), 1u);
}

TEST_F(BarLayoutTest, TheStandardStyleOmitsTheRecentItemKeysAndReadingKeepsTheirValues) {
  // The standard style leaves the two recent-item keys out of the written layout.
  Manager->SetStyle(bmsStandard);
  TMemIniFile* ini = New<TMemIniFile>(String());
  Finally freeIni([&] { Free(ini); });
  Manager->WriteLayout(ini, Manager->GetBaseName(), skIni);
  EXPECT_FALSE(ini->ValueExists(u"MainForm.Manager.Main", u"MenusShowRecentItemsFirst"));
  EXPECT_FALSE(ini->ValueExists(u"MainForm.Manager.Main", u"ShowFullMenusAfterDelay"));
  Manager->SetStyle(bmsEnhanced);
  Manager->SetMenusShowRecentItemsFirst(false);
  // The keys are absent, so reading keeps the current false.
  Manager->ReadLayout(ini, Manager->GetBaseName(), skIni);
  EXPECT_FALSE(Manager->MenusShowRecentItemsFirst());
  // Without Version the layout reads the same.
  ini->DeleteKey(u"MainForm.Manager.Main", u"Version");
  const String before = Snapshot(Manager);
  Manager->ReadLayout(ini, Manager->GetBaseName(), skIni);
  EXPECT_EQ(Snapshot(Manager), before);
}

TEST_F(BarLayoutTest, MoreStoredBarsAreAddedAndFewerLeaveTheRest) {
  TMemIniFile* ini = New<TMemIniFile>(String());
  Finally freeIni([&] { Free(ini); });
  Manager->WriteLayout(ini, Manager->GetBaseName(), skIni);
  // Three stored bars: the third is new.
  ini->WriteInteger(u"MainForm.Manager.Main", u"BarCount", 3);
  ini->WriteString(u"MainForm.Manager.Bar2", u"Caption", u"Yeni");
  ini->WriteInteger(u"MainForm.Manager.Bar2", u"DockingStyle", 4);
  ini->WriteBool(u"MainForm.Manager.Bar2", u"Visible", true);
  Manager->ReadLayout(ini, Manager->GetBaseName(), skIni);
  ASSERT_EQ(Manager->Bars()->Count(), 3);
  EXPECT_EQ(Manager->Bars()->Bars(2)->Caption(), u"Yeni");
  // DockingStyle 4 reads as dsBottom.
  EXPECT_EQ(Manager->Bars()->Bars(2)->DockingStyle(), dsBottom);
  EXPECT_TRUE(Manager->Bars()->Bars(2)->Visible());
  // One stored bar: the others keep their state.
  ini->WriteInteger(u"MainForm.Manager.Main", u"BarCount", 1);
  Tools->SetFloatLeft(77);
  Manager->ReadLayout(ini, Manager->GetBaseName(), skIni);
  EXPECT_EQ(Manager->Bars()->Count(), 3);
  EXPECT_EQ(Tools->FloatLeft(), 77);
}

TEST_F(BarLayoutTest, ItemsAddedAfterTheLayoutWasStoredKeepTheirPlaces) {
  TMemIniFile* ini = New<TMemIniFile>(String());
  Finally freeIni([&] { Free(ini); });
  Manager->WriteLayout(ini, Manager->GetBaseName(), skIni);
  // The user moved the second button first; the stored layout says so.
  Tools->ItemLinks()->Move(1, 0);
  Manager->WriteLayout(ini, Manager->GetBaseName(), skIni);
  Tools->ItemLinks()->Move(1, 0);
  // A newer program has a third button after the first, and a fourth first.
  TnbBarItem* added = Manager->AddButton();
  added->SetName(u"AddedButton");
  added->SetCaption(u"Eklenen");
  // AddedButton is inserted after nbBarButton1; FirstButton then goes in front of all.
  Tools->ItemLinks()->Insert(1)->SetItem(added);
  TnbBarItem* first = Manager->AddButton();
  first->SetName(u"FirstButton");
  first->SetCaption(u"Birinci");
  Tools->ItemLinks()->Insert(0)->SetItem(first);
  Manager->ReadLayout(ini, Manager->GetBaseName(), skIni);
  std::vector<String> names;
  for (Integer i = 0; i < Tools->ItemLinks()->Count(); ++i) names.push_back(Tools->ItemLinks()->Items(i)->Item()->Name());
  // FirstButton stays first, the stored order puts nbBarButton2 before nbBarButton1, and
  // AddedButton keeps its place after nbBarButton1.
  EXPECT_EQ(names, (std::vector<String>{u"FirstButton", u"nbBarButton2", u"nbBarButton1", u"AddedButton"}));
  EXPECT_EQ(Manager->NewItems(), nullptr) << "the list lives while the layout is read";
  // Without an item list in the layout the links are the stored ones only.
  ini->EraseSection(u"MainForm.Manager.Items");
  Manager->ReadLayout(ini, Manager->GetBaseName(), skIni);
  EXPECT_EQ(Tools->ItemLinks()->Count(), 2);
}

TEST_F(BarLayoutTest, DamagedCountsRefuseTheWholeLayoutAndChangeNothing) {
  struct Case {
    const char* Name;
    std::function<void(TMemIniFile*)> Damage;
  };
  const Case cases[] = {
      {"BarCount of a billion", [](TMemIniFile* I) { I->WriteInteger(u"MainForm.Manager.Main", u"BarCount", 1000000000); }},
      {"BarCount 10001", [](TMemIniFile* I) { I->WriteInteger(u"MainForm.Manager.Main", u"BarCount", 10001); }},
      {"BarCount negative", [](TMemIniFile* I) { I->WriteInteger(u"MainForm.Manager.Main", u"BarCount", -3); }},
      {"BarCount past the sections", [](TMemIniFile* I) { I->WriteInteger(u"MainForm.Manager.Main", u"BarCount", 5); }},
      {"a lost bar section", [](TMemIniFile* I) { I->EraseSection(u"MainForm.Manager.Bar0"); }},
      {"ItemLinkCount of a billion",
       [](TMemIniFile* I) { I->WriteInteger(u"MainForm.Manager.Bar1", u"ItemLinkCount", 1000000000); }},
      {"ItemLinkCount past the sections",
       [](TMemIniFile* I) { I->WriteInteger(u"MainForm.Manager.Bar1", u"ItemLinkCount", 3); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    TMemIniFile* ini = New<TMemIniFile>(String());
    Finally freeIni([&] { Free(ini); });
    Manager->WriteLayout(ini, Manager->GetBaseName(), skIni);
    // ShowHint and FloatLeft are changed in the stored copy, so a read that is only partly applied
    // would show in the snapshot or in ShowHint.
    ini->WriteBool(u"MainForm.Manager.Main", u"ShowHint", false);
    ini->WriteInteger(u"MainForm.Manager.Bar1", u"FloatLeft", 5);
    c.Damage(ini);
    const String before = Snapshot(Manager);
    // Each damaged count makes the read raise before anything is applied.
    EXPECT_THROW(Manager->ReadLayout(ini, Manager->GetBaseName(), skIni), EnbException);
    EXPECT_EQ(Snapshot(Manager), before);
    EXPECT_TRUE(Manager->ShowHint());
  }
}

TEST_F(BarLayoutTest, ABarThatCannotTakeItsSectionKeepsItsStateWhileTheOthersLoad) {
  TnbDockControl* dock = New<TnbDockControl>(static_cast<TComponent*>(MainForm));
  dock->SetBounds(0, 250, 400, 30);
  dock->SetParent(MainForm);
  dock->SetName(u"OwnDock");
  dock->SetBarManager(Manager);
  struct Case {
    const char* Name;
    const char16_t* Key;
    const char16_t* Value;
  };
  const Case cases[] = {
      {"a dock control path naming a button", u"DockControl", u"nbBarButton1"},
      {"a docked dock control path naming the manager", u"DockedDockControl", u"MainForm.Manager"},
      {"a caption another bar has", u"Caption", u"Main Menu"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    TMemIniFile* ini = New<TMemIniFile>(String());
    Finally freeIni([&] { Free(ini); });
    Manager->WriteLayout(ini, Manager->GetBaseName(), skIni);
    // Bar0 gets a valid change while Bar1 gets a FloatLeft change beside one bad key, so the read
    // applies Bar0 and leaves Bar1 whole.
    ini->WriteInteger(u"MainForm.Manager.Bar0", u"Row", 1);
    ini->WriteInteger(u"MainForm.Manager.Bar1", u"FloatLeft", 5);
    ini->WriteString(u"MainForm.Manager.Bar1", c.Key, c.Value);
    try {
      Manager->ReadLayout(ini, Manager->GetBaseName(), skIni);
      ADD_FAILURE() << "no error";
    } catch (const EnbException& e) {
      // The error names the refused bar by its index.
      EXPECT_NE(e.Message().find(u"bar 1"), String::npos) << UTF16ToUTF8(e.Message());
    }
    EXPECT_EQ(MenuBar->Row(), 1) << "the other bar loaded";
    EXPECT_EQ(Tools->FloatLeft(), 300);
    EXPECT_EQ(Tools->Caption(), u"Araçlar");
    EXPECT_TRUE(Tools->Visible());
    EXPECT_EQ(Tools->ItemLinks()->Count(), 2);
    // Row goes back to 0 so the next case can see its own change.
    MenuBar->SetRow(0);
  }
}

TEST_F(BarLayoutTest, DockControlPathsReachOnlyTheManagersOwnDocks) {
  TnbDockControl* dock = New<TnbDockControl>(static_cast<TComponent*>(MainForm));
  dock->SetBounds(0, 250, 400, 30);
  dock->SetParent(MainForm);
  dock->SetName(u"OwnDock");
  dock->SetBarManager(Manager);
  TForm* other = NewBy<TForm>(&TForm::CreateNew, static_cast<TComponent*>(nullptr), 0);
  Finally freeOther([&] { Free(other); });
  other->SetName(u"OtherForm");
  TnbDockControl* foreign = New<TnbDockControl>(static_cast<TComponent*>(other));
  foreign->SetName(u"ForeignDock");
  EXPECT_EQ(Manager->FindDockControlByPath(u"OwnDock"), dock);
  EXPECT_EQ(Manager->FindDockControlByPath(u"MainForm.OwnDock"), dock);
  EXPECT_EQ(Manager->FindDockControlByPath(u"OtherForm.ForeignDock"), nullptr);
  EXPECT_EQ(Manager->FindDockControlByPath(u"Missing"), nullptr);
  // A path ending in a dot or with an extra part finds nothing; a path that names a component that
  // is no dock raises instead.
  EXPECT_EQ(Manager->FindDockControlByPath(u"MainForm."), nullptr);
  EXPECT_EQ(Manager->FindDockControlByPath(u"MainForm.OwnDock.X"), nullptr);
  EXPECT_THROW(Manager->FindDockControlByPath(u"MainForm.nbBarButton1"), EnbException);
  // A bar on the stand-alone dock stores its path and reads it back.
  Tools->SetDockControl(dock);
  TMemIniFile* ini = New<TMemIniFile>(String());
  Finally freeIni([&] { Free(ini); });
  Manager->WriteLayout(ini, Manager->GetBaseName(), skIni);
  EXPECT_EQ(ini->ReadString(u"MainForm.Manager.Bar1", u"DockControl", String()), u"OwnDock");
  // Docking at the bottom takes Tools off the own dock, so the read has to restore it.
  Tools->SetDockingStyle(dsBottom);
  ASSERT_EQ(Tools->DockControl(), nullptr);
  Manager->ReadLayout(ini, Manager->GetBaseName(), skIni);
  EXPECT_EQ(Tools->DockControl(), dock);
}

TEST_F(BarLayoutTest, HandEditedValuesReadAsTheCurrentOnes) {
  struct Case {
    const char* Name;
    const char16_t* Section;
    const char16_t* Key;
    const char16_t* Value;
  };
  const Case cases[] = {
      {"an unknown docking style", u"Bar1", u"DockingStyle", u"9"},
      {"a docking style in words", u"Bar1", u"DockingStyle", u"dsTop"},
      {"a negative width", u"Bar1", u"FloatClientWidth", u"-40"},
      {"a row past the last", u"Bar0", u"Row", u"2000000000"},
      {"a negative row", u"Bar0", u"Row", u"-1"},
      {"a docked style out of range", u"Bar1", u"DockedDockingStyle", u"-7"},
      {"an animation out of range", u"Main", u"MenuAnimations", u"5"},
      {"a Boolean that is text", u"Main", u"ShowHint", u"yes"},
      {"a user define of any length", u"Bar1.ItemLink0", u"UserDefine", u"FFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFF"},
      {"a user define that is no hexadecimal", u"Bar1.ItemLink0", u"UserDefine", u"zz"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    TMemIniFile* ini = New<TMemIniFile>(String());
    Finally freeIni([&] { Free(ini); });
    Manager->WriteLayout(ini, Manager->GetBaseName(), skIni);
    const String before = Snapshot(Manager);
    // Each hand-edited value is one the read refuses, so reading leaves the layout as it was.
    ini->WriteString(String(u"MainForm.Manager.") + c.Section, c.Key, c.Value);
    Manager->ReadLayout(ini, Manager->GetBaseName(), skIni);
    EXPECT_EQ(Snapshot(Manager), before);
  }
}

TEST_F(BarLayoutTest, ARegistryValueOfTheWrongTypeReadsAsTheCurrentValue) {
  Manager->SaveToRegistry(u"Software\\Kontor\\Typed");
  {
    TRegistry* reg = New<TRegistry>();
    Finally freeReg([&] { Free(reg); });
    ASSERT_TRUE(reg->OpenKey(u"\\Software\\Kontor\\Typed\\Bar1", false));
    const Byte bytes[] = {1, 2, 3};
    // FloatLeft becomes binary data and Row becomes a string, neither of the type the reader
    // takes.
    reg->WriteBinaryData(u"FloatLeft", bytes, 3);
    reg->WriteString(u"Row", u"not a number");
    EXPECT_EQ(reg->GetDataType(u"FloatClientWidth"), rdInteger);
    EXPECT_EQ(reg->ReadString(u"Visible"), u"1") << "a Boolean is a string value";
  }
  // FloatLeft is set after the save; the binary value must not overwrite it.
  Tools->SetFloatLeft(42);
  Manager->LoadFromRegistry(u"Software\\Kontor\\Typed");
  EXPECT_EQ(Tools->FloatLeft(), 42);
  // An empty path stores and reads nothing; a path never written reads nothing.
  Manager->SaveToRegistry(String());
  Manager->LoadFromRegistry(u"Software\\Kontor\\Never");
  TRegistry* reg = New<TRegistry>();
  Finally freeReg([&] { Free(reg); });
  EXPECT_FALSE(reg->KeyExists(u"\\Software\\Kontor\\Never"));
}

TEST_F(BarLayoutTest, RegistryCountsNoKeyBacksRefuseTheLayout) {
  struct Case {
    const char* Name;
    const char16_t* Key;
    const char16_t* Value;
    Integer Count;
  };
  const Case cases[] = {
      {"BarCount past the bar keys", u"\\Software\\Kontor\\Counts", u"BarCount", 3},
      {"ItemLinkCount past the link keys", u"\\Software\\Kontor\\Counts\\Bar1", u"ItemLinkCount", 4},
      {"BarCount of a billion", u"\\Software\\Kontor\\Counts", u"BarCount", 1000000000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    Manager->SaveToRegistry(u"Software\\Kontor\\Counts");
    {
      TRegistry* reg = New<TRegistry>();
      Finally freeReg([&] { Free(reg); });
      ASSERT_TRUE(reg->OpenKey(c.Key, false));
      // The count is raised past the keys that exist; the load must raise and change nothing.
      reg->WriteInteger(c.Value, c.Count);
    }
    const String before = Snapshot(Manager);
    EXPECT_THROW(Manager->LoadFromRegistry(u"Software\\Kontor\\Counts"), EnbException);
    EXPECT_EQ(Snapshot(Manager), before);
  }
}

TEST_F(BarLayoutTest, AStreamWithoutByteOrderMarkIsReadInTheProgramsCodePage) {
  // A caption byte above 127 with no byte-order mark; the expected caption is that byte decoded in
  // the ANSI code page.
  const RawByteString caption = "Kay\xFDt";
  const std::string text = "[MainForm.Manager.Main]\r\nBarCount=2\r\n[MainForm.Manager.Bar0]\r\nCaption=Main Menu\r\n"
                           "DockingStyle=2\r\nVisible=1\r\n[MainForm.Manager.Bar1]\r\nCaption=" +
                           std::string(caption) + "\r\nVisible=1\r\n";
  TMemoryStream* stream = New<TMemoryStream>();
  Finally freeStream([&] { Free(stream); });
  stream->WriteBuffer(text.data(), Integer(text.size()));
  stream->SetPosition(0);
  Manager->LoadFromStream(stream);
  EXPECT_EQ(Tools->Caption(), DecodeTextAs(caption, TTextEncoding::Ansi));
  // Cut short anywhere: an error or a layout, never a crash.
  for (size_t cut = 0; cut < text.size(); cut += 7) {
    stream->SetSize(0);
    stream->WriteBuffer(text.data(), Integer(cut));
    stream->SetPosition(0);
    try {
      Manager->LoadFromStream(stream);
    } catch (const EnbException&) {
    }
  }
}

TEST_F(BarLayoutTest, ResettingABarReadsItsSavedSection) {
  // The saved state is the form's layout: the menu bar and its two entries.
  ASSERT_NE(Manager->SavedState(), nullptr);
  EXPECT_EQ(Manager->SavedState()->ReadInteger(u"MainForm.Manager.Main", u"BarCount", -1), 1);
  Free(MenuBar->ItemLinks()->Items(1));
  MenuBar->SetRow(1);
  // Without UseFullReset, Reset restores only the links: two links again, but Row stays 1.
  Manager->SetUseFullReset(false);
  MenuBar->Reset();
  EXPECT_EQ(MenuBar->ItemLinks()->Count(), 2);
  EXPECT_EQ(MenuBar->Row(), 1) << "without UseFullReset only the links";
  Manager->SetUseFullReset(true);
  MenuBar->Reset();
  EXPECT_EQ(MenuBar->Row(), 0);
  // A bar made at run time is not in the saved state: nothing, no event.
  TLayoutResetCount* resets = New<TLayoutResetCount>();
  Finally freeResets([&] { Free(resets); });
  Manager->OnBarBeforeReset = TnbBarEvent(resets, &TLayoutResetCount::Reset);
  Tools->ItemLinks()->Items(0)->SetBeginGroup(true);
  // Tools is not in the saved state, so its BeginGroup change survives and the event does not
  // fire; the menu bar's reset fires it once.
  Tools->Reset();
  EXPECT_TRUE(Tools->ItemLinks()->Items(0)->OwnBeginGroup());
  EXPECT_EQ(resets->Count, 0);
  MenuBar->Reset();
  EXPECT_EQ(resets->Count, 1);
  // The event is cleared before resets is freed at scope exit.
  Manager->OnBarBeforeReset = TnbBarEvent();
}

TEST_F(BarLayoutTest, TheHandlersSeeEveryReadAndWrite) {
  TLayoutHandlerLog* seen = New<TLayoutHandlerLog>();
  Finally freeSeen([&] { Free(seen); });
  Manager->WriteIniFileHandlers()->Add(TvlEventHandler(seen, &TLayoutHandlerLog::Seen));
  Manager->ReadIniFileHandlers()->Add(TvlEventHandler(seen, &TLayoutHandlerLog::Seen));
  Manager->SaveToRegistry(u"Software\\Kontor\\Handlers");
  Manager->LoadFromRegistry(u"Software\\Kontor\\Handlers");
  const String file = ToStr(Path("handlers.ini"));
  Manager->SaveToIniFile(file);
  Manager->LoadFromIniFile(file);
  Manager->WriteIniFileHandlers()->Remove(TvlEventHandler(seen, &TLayoutHandlerLog::Seen));
  Manager->ReadIniFileHandlers()->Remove(TvlEventHandler(seen, &TLayoutHandlerLog::Seen));
  // Registry calls log an empty base, a backslash delimiter and kind 1; INI files log
  // "MainForm.Manager.", a dot and kind 0; there is one entry for each write and each read, in
  // call order.
  EXPECT_EQ(seen->Bases, (std::vector<String>{u"|\\|1", u"|\\|1", u"MainForm.Manager.|.|0", u"MainForm.Manager.|.|0"}));
}

}  // namespace
