// A view's layout stored to an INI file, a registry key and a stream and
// restored into a fresh view; names and prefixes; the application's own
// values through the events; stores of another version or damaged refused
// with the view unchanged.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "lib/foundation/nbCore.h"
#include "lib/grid/core/vlGrid.h"
#include "lib/grid/core/vlGridCustomView.h"
#include "lib/grid/core/vlGridLevel.h"
#include "platform/classes/IniFiles.h"
#include "platform/classes/TypInfoBuild.h"
#include "platform/vcl/Forms.h"
#include "tests/lib/grid/GridTestView.h"
#include "tests/support/TestSupport.h"

namespace {

template <class T>
using Owned = std::unique_ptr<T, TObjectFree>;

String U(const std::string& S) { return String(S.begin(), S.end()); }

// A stored child: its published Width is its layout.
class TLayoutItem : public TComponent {
  CL_CLASS(TLayoutItem, TComponent)
 public:
  Integer Width() const { return FWidth; }
  void SetWidth(Integer Value) { FWidth = Value; }

 private:
  Integer FWidth{};
};
CL_IMPLEMENT_CLASS_PUBLISHED(TLayoutItem, P) {
  P.Property(u"Width", &TLayoutItem::Width, &TLayoutItem::SetWidth);
}

// A view kind with stored children and a stored value of its own through
// the application's events; it records the restore steps.
class TLayoutView : public gridtest::TTestView {
  CL_CLASS(TLayoutView, gridtest::TTestView)
 public:
  void Destroy() override {
    for (TLayoutItem* Item : Items) Free(Item);
    Items.clear();
    inherited::Destroy();
  }
  TLayoutItem* AddItem(const String& AName, Integer AWidth) {
    TLayoutItem* Item = New<TLayoutItem>(static_cast<TComponent*>(nullptr));
    Item->SetName(AName);
    Item->SetWidth(AWidth);
    Items.push_back(Item);
    return Item;
  }
  TLayoutItem* Find(const String& AName) {
    for (TLayoutItem* Item : Items)
      if (Item->Name() == AName) return Item;
    return nullptr;
  }
  // The layout as text: the items with their widths, then Extra.
  std::string Layout() {
    std::string S;
    for (TLayoutItem* Item : Items) {
      const String N = Item->Name();
      S += std::string(N.begin(), N.end()) + "=" + std::to_string(Item->Width()) + ";";
    }
    return S + "extra=" + std::to_string(Extra);
  }
  void GetStoredChildren(TStringList* AChildren) override {
    for (TLayoutItem* Item : Items) AChildren->AddObject(Item->Name(), Item);
  }

  std::vector<TLayoutItem*> Items;
  Integer Extra{};
  std::vector<std::string> Steps;

 protected:
  TObject* CreateStoredObject(const String& AObjectName, const String& AClassName) override {
    if (AClassName != u"TLayoutItem") return nullptr;
    TLayoutItem* Item = New<TLayoutItem>(static_cast<TComponent*>(nullptr));
    Items.push_back(Item);
    return Item;
  }
  void DeleteStoredObject(const String& AObjectName, TObject* AObject) override {
    Items.erase(std::find(Items.begin(), Items.end(), static_cast<TLayoutItem*>(AObject)));
    inherited::DeleteStoredObject(AObjectName, AObject);
  }
  void BeforeRestoring() override { Steps.push_back(IsUpdateLocked() ? "before(locked)" : "before"); }
  void AfterRestoring() override { Steps.push_back(IsRestoring() ? "after?" : "after"); }
};
CL_IMPLEMENT_CLASS(TLayoutView)

// The application's handlers: "Extra" stored beside "Version".
struct THandlers : TObject {
  std::vector<std::string> Inited;
  // When set, the "Version" written is this one (a store of another version).
  Integer StoredVersion{};
  void GetProperties(TvlCustomGridView*, TStrings* AProperties) { AProperties->Add(u"Extra"); }
  void GetValue(TvlCustomGridView* Sender, const String& AName, Variant& AValue) {
    if (AName == u"Extra") AValue = Variant(static_cast<TLayoutView*>(Sender)->Extra);
    if (AName == u"Version" && StoredVersion != 0) AValue = Variant(StoredVersion);
  }
  void SetValue(TvlCustomGridView* Sender, const String& AName, const Variant& AValue) {
    if (AName == u"Extra") static_cast<TLayoutView*>(Sender)->Extra = AValue.AsInteger();
  }
  void InitObject(TvlCustomGridView*, TObject* AObject) {
    const String N = static_cast<TComponent*>(AObject)->Name();
    Inited.push_back(std::string(N.begin(), N.end()));
  }
};

enum class Medium { Ini, Registry, Stream };
const Medium AllMedia[] = {Medium::Ini, Medium::Registry, Medium::Stream};
const char* MediumName(Medium M) {
  return M == Medium::Ini ? "ini" : M == Medium::Registry ? "registry" : "stream";
}

class StoringTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Dir = testing_support::MakeTempDir("gridstoring");
    ::setenv("CL_REGISTRY_DIR", (Dir + "/reg").c_str(), 1);
    Stream.reset(New<TMemoryStream>());
  }
  void TearDown() override {
    for (TForm* F : Forms) Free(F);
    ::unsetenv("CL_REGISTRY_DIR");
  }
  // A form (named) with a grid showing a new layout view named AViewName.
  TLayoutView* NewView(const String& AFormName, const String& AViewName) {
    TForm* Form = NewBy<TForm>(&TForm::CreateNew, static_cast<TComponent*>(nullptr), 0);
    Form->SetName(AFormName);
    Forms.push_back(Form);
    TvlGrid* Grid = New<TvlGrid>(static_cast<TComponent*>(Form));
    Grid->SetParent(Form);
    auto* V = static_cast<TLayoutView*>(Grid->CreateView(ClassOf<TLayoutView>()));
    V->SetName(AViewName);
    Grid->Levels()->Add()->SetGridView(V);
    V->SetOnGetStoredProperties(TvlGridGetStoredPropertiesEvent(&Handlers, &THandlers::GetProperties));
    V->SetOnGetStoredPropertyValue(TvlGridGetStoredPropertyValueEvent(&Handlers, &THandlers::GetValue));
    V->SetOnSetStoredPropertyValue(TvlGridSetStoredPropertyValueEvent(&Handlers, &THandlers::SetValue));
    V->SetOnInitStoredObject(TvlGridInitStoredObjectEvent(&Handlers, &THandlers::InitObject));
    return V;
  }
  std::string IniPath() const { return Dir + "/layout.ini"; }
  void Store(Medium M, TvlCustomGridView* V, const String& AName = String()) {
    switch (M) {
      case Medium::Ini:
        V->StoreToIniFile(U(IniPath()), true, vlGridDefaultStorageOptions, AName);
        break;
      case Medium::Registry:
        V->StoreToRegistry(u"Software\\Layouts", true, vlGridDefaultStorageOptions, AName);
        break;
      case Medium::Stream:
        Stream->SetSize(0);
        V->StoreToStream(Stream.get(), vlGridDefaultStorageOptions, AName);
        break;
    }
  }
  void Restore(Medium M, TvlCustomGridView* V, Boolean ACreating, Boolean ADeleting,
               const String& AName = String()) {
    switch (M) {
      case Medium::Ini:
        V->RestoreFromIniFile(U(IniPath()), ACreating, ADeleting, vlGridDefaultStorageOptions, AName);
        break;
      case Medium::Registry:
        V->RestoreFromRegistry(u"Software\\Layouts", ACreating, ADeleting, vlGridDefaultStorageOptions,
                               AName);
        break;
      case Medium::Stream:
        Stream->SetPosition(0);
        V->RestoreFromStream(Stream.get(), ACreating, ADeleting, vlGridDefaultStorageOptions, AName);
        break;
    }
  }

  std::string Dir;
  Owned<TMemoryStream> Stream;
  std::vector<TForm*> Forms;
  THandlers Handlers;
};

TEST_F(StoringTest, ALayoutComesBackInAFreshViewThroughEveryMedium) {
  for (Medium M : AllMedia) {
    SCOPED_TRACE(MediumName(M));
    TLayoutView* Source = NewView(u"MainForm", u"twGrid");
    Source->AddItem(u"Column1", 80);
    Source->AddItem(u"Column2", 120);
    Source->Extra = 7;
    Store(M, Source);
    EXPECT_EQ((TvlGridStorageOptions{gsoUseFilter, gsoUseSummary}), Source->StorageOptions());

    // A fresh view of the same names: children created, the value restored.
    Forms.back()->SetName(u"Old");
    TLayoutView* Fresh = NewView(u"MainForm", u"twGrid");
    Handlers.Inited.clear();
    Restore(M, Fresh, true, false);
    EXPECT_EQ(Source->Layout(), Fresh->Layout());
    EXPECT_EQ(1, Fresh->StoredVersion());
    EXPECT_EQ((std::vector<std::string>{"Column1", "Column2"}), Handlers.Inited);
    EXPECT_EQ((std::vector<std::string>{"before(locked)", "after"}), Fresh->Steps);
    EXPECT_FALSE(Fresh->IsRestoring());
    EXPECT_FALSE(Fresh->IsUpdateLocked());

    // Without deleting, an item the store does not mention stays; with it, it goes.
    Fresh->AddItem(u"Column3", 5);
    Restore(M, Fresh, false, false);
    EXPECT_NE(nullptr, Fresh->Find(u"Column3"));
    Restore(M, Fresh, false, true);
    EXPECT_EQ(nullptr, Fresh->Find(u"Column3"));
    EXPECT_EQ(Source->Layout(), Fresh->Layout());
    for (TForm* F : Forms) Free(F);
    Forms.clear();
  }
}

TEST_F(StoringTest, TheStoreNamesTheViewAfterItsFormOrTheGivenName) {
  TLayoutView* V = NewView(u"MainForm", u"twGrid");
  V->Extra = 3;
  Store(Medium::Ini, V);
  {
    Owned<TMemIniFile> Ini(New<TMemIniFile>(U(IniPath())));
    EXPECT_EQ(u"1", Ini->ReadString(u"MainForm.twGrid: TLayoutView", u"Version", u""));
    EXPECT_EQ(u"3", Ini->ReadString(u"MainForm.twGrid: TLayoutView", u"Extra", u""));
  }
  // With a save name the view is stored under it alone and can be restored
  // into a view of another form; without it, the owner-prefixed name is looked for.
  V->Extra = 9;
  Store(Medium::Stream, V, u"Shared");
  EXPECT_EQ(u"Shared", V->StoringName());
  EXPECT_EQ(u"Shared", V->GetStoredObjectName());
  TLayoutView* Elsewhere = NewView(u"OtherForm", u"tvOther");
  Restore(Medium::Stream, Elsewhere, false, false, u"Shared");
  EXPECT_EQ(9, Elsewhere->Extra);
  TLayoutView* Unnamed = NewView(u"ThirdForm", u"tvThird");
  Restore(Medium::Stream, Unnamed, false, false);  // "ThirdForm.tvThird" is not in the store
  EXPECT_EQ(0, Unnamed->Extra);
  EXPECT_EQ(u"tvThird", Unnamed->GetStoredObjectName());
}

// The store holds the view with another version, without a version, or is
// not a store at all: the restore raises a clear error and the view keeps
// its layout.
TEST_F(StoringTest, AStoreOfAnotherVersionOrDamagedIsRefusedWithTheViewUnchanged) {
  TLayoutView* Source = NewView(u"MainForm", u"twGrid");
  Source->AddItem(u"Column1", 80);
  Source->Extra = 7;
  Store(Medium::Ini, Source);
  std::string Text;
  {
    std::ifstream In(IniPath(), std::ios::binary);
    Text.assign(std::istreambuf_iterator<char>(In), {});
  }
  auto WriteIni = [&](std::string AText) {
    std::ofstream Out(IniPath(), std::ios::binary | std::ios::trunc);
    Out << AText;
  };
  // Replaces in the view's section (the file's own "Main" section has a version too).
  auto Replaced = [&](const std::string& AFrom, const std::string& ATo) {
    std::string S = Text;
    const size_t At = S.find(AFrom, S.find("[MainForm.twGrid: TLayoutView]"));
    EXPECT_NE(std::string::npos, At);
    if (At != std::string::npos) S.replace(At, AFrom.size(), ATo);
    return S;
  };
  struct Case {
    const char* Name;
    std::string Ini;
    const char* Message;
  } const Cases[] = {
      {"another version", Replaced("Version=1", "Version=2"), "has version 2; version 1 is expected"},
      {"no version", Replaced("Version=1", "Versio=1"), "is damaged"},
      {"a version that is no number", Replaced("Version=1", "Version=one"), "is damaged"},
  };
  TLayoutView* Target = NewView(u"MainForm", u"twGrid");
  Target->AddItem(u"Column1", 10);
  Target->Extra = 1;
  const std::string Before = Target->Layout();
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    WriteIni(C.Ini);
    try {
      Restore(Medium::Ini, Target, true, true);
      ADD_FAILURE() << "restored";
    } catch (const EnbException& E) {
      const String M = E.Message();
      EXPECT_NE(std::string::npos, std::string(M.begin(), M.end()).find(C.Message));
    }
    EXPECT_EQ(Before, Target->Layout());
    EXPECT_FALSE(Target->IsRestoring());
    EXPECT_FALSE(Target->IsUpdateLocked());
  }

  // A stored child whose name is no component name: an error, no nameless
  // child left behind, and the view's own value put back too.
  WriteIni(Replaced("[MainForm.twGrid/Column1: TLayoutItem]", "[MainForm.twGrid/1 bad: TLayoutItem]"));
  EXPECT_THROW(Restore(Medium::Ini, Target, true, false), EComponentError);
  EXPECT_EQ(Before, Target->Layout());
  EXPECT_FALSE(Target->IsRestoring());
  EXPECT_FALSE(Target->IsUpdateLocked());

  // A stream that is no store: the stream error, the view unchanged.
  const char Garbage[] = "TPF0\x7f\x01garbage";
  Stream->SetSize(0);
  Stream->WriteBuffer(Garbage, sizeof(Garbage) - 1);
  Stream->SetPosition(0);
  EXPECT_THROW(Target->RestoreFromStream(Stream.get(), true, true), Exception);
  EXPECT_EQ(Before, Target->Layout());
  EXPECT_FALSE(Target->IsRestoring());
  EXPECT_FALSE(Target->IsUpdateLocked());
}

// Every medium refuses a store of another version, and a stream store cut
// short anywhere is refused whole: the view keeps its layout each time.
TEST_F(StoringTest, EveryMediumRefusesAnotherVersionAndACutStreamLeavesTheViewUnchanged) {
  for (Medium M : AllMedia) {
    SCOPED_TRACE(MediumName(M));
    TLayoutView* Source = NewView(u"MainForm", u"twGrid");
    Source->AddItem(u"Column1", 80);
    Source->Extra = 7;
    Handlers.StoredVersion = 2;
    Store(M, Source);
    Handlers.StoredVersion = 0;
    Forms.back()->SetName(u"Old");
    TLayoutView* Target = NewView(u"MainForm", u"twGrid");
    Target->AddItem(u"Column2", 10);
    Target->Extra = 1;
    const std::string Before = Target->Layout();
    try {
      Restore(M, Target, true, true);
      ADD_FAILURE() << "restored";
    } catch (const EnbException& E) {
      const String Msg = E.Message();
      EXPECT_NE(std::string::npos, std::string(Msg.begin(), Msg.end()).find("has version 2"));
    }
    EXPECT_EQ(Before, Target->Layout());
    EXPECT_FALSE(Target->IsRestoring());
    EXPECT_FALSE(Target->IsUpdateLocked());
    for (TForm* F : Forms) Free(F);
    Forms.clear();
  }

  TLayoutView* Source = NewView(u"MainForm", u"twGrid");
  Source->AddItem(u"Column1", 80);
  Source->AddItem(u"Column2", 120);
  Source->Extra = 7;
  Store(Medium::Stream, Source);
  std::vector<char> Whole(size_t(Stream->Size()));
  Stream->SetPosition(0);
  Stream->ReadBuffer(Whole.data(), Integer(Whole.size()));
  Forms.back()->SetName(u"Old");
  TLayoutView* Target = NewView(u"MainForm", u"twGrid");
  Target->AddItem(u"Column1", 10);
  Target->Extra = 1;
  const std::string Before = Target->Layout();
  for (size_t Length = 0; Length < Whole.size(); ++Length) {
    SCOPED_TRACE(Length);
    Stream->SetSize(0);
    if (Length) Stream->WriteBuffer(Whole.data(), Integer(Length));
    Stream->SetPosition(0);
    // An empty stream holds no layout: nothing is restored, as from a missing file.
    if (Length)
      EXPECT_THROW(Target->RestoreFromStream(Stream.get(), true, true), Exception);
    else
      Target->RestoreFromStream(Stream.get(), true, true);
    EXPECT_EQ(Before, Target->Layout());
    EXPECT_FALSE(Target->IsRestoring());
    EXPECT_FALSE(Target->IsUpdateLocked());
  }
}

// A stored child value of the wrong kind in an INI file: a clear error and
// the view keeps its layout.
TEST_F(StoringTest, AStoredValueOfTheWrongKindIsRefused) {
  TLayoutView* Source = NewView(u"MainForm", u"twGrid");
  Source->AddItem(u"Column1", 80);
  Source->AddItem(u"Column2", 120);
  Source->Extra = 7;
  Store(Medium::Ini, Source);
  std::string Text;
  {
    std::ifstream In(IniPath(), std::ios::binary);
    Text.assign(std::istreambuf_iterator<char>(In), {});
  }
  const size_t At = Text.find("Width=120");
  ASSERT_NE(std::string::npos, At);
  Text.replace(At, 9, "Width=wide");
  {
    std::ofstream Out(IniPath(), std::ios::binary | std::ios::trunc);
    Out << Text;
  }
  Forms.back()->SetName(u"Old");
  TLayoutView* Target = NewView(u"MainForm", u"twGrid");
  Target->AddItem(u"Column1", 10);
  Target->AddItem(u"Column2", 20);
  Target->Extra = 1;
  const std::string Before = Target->Layout();
  EXPECT_THROW(Restore(Medium::Ini, Target, true, true), Exception);
  EXPECT_EQ(Before, Target->Layout());
  EXPECT_FALSE(Target->IsRestoring());
  EXPECT_FALSE(Target->IsUpdateLocked());
}

TEST_F(StoringTest, TheViewAsAStoredObject) {
  TLayoutView* V = NewView(u"MainForm", u"twGrid");
  V->Extra = 4;
  Owned<TStringList> Names(New<TStringList>());
  EXPECT_TRUE(V->GetStoredProperties(Names.get()));
  ASSERT_EQ(2, Names->Count());
  EXPECT_EQ(u"Version", Names->Strings(0));
  EXPECT_EQ(u"Extra", Names->Strings(1));
  EXPECT_EQ(1, V->GetStoredPropertyValue(u"Version").AsInteger());
  EXPECT_EQ(4, V->GetStoredPropertyValue(u"Extra").AsInteger());
  // The base view creates no children and frees what it is told to delete.
  auto* Base = static_cast<gridtest::TTestView*>(
      static_cast<TvlGrid*>(V->Grid())->CreateView(ClassOf<gridtest::TTestView>()));
  EXPECT_EQ(nullptr, Base->CreateStoredChild(u"X", u"TLayoutItem"));
  Owned<TStringList> Children(New<TStringList>());
  Base->GetStoredChildren(Children.get());
  EXPECT_EQ(0, Children->Count());
  Base->DeleteStoredChild(
      u"Y", New<TLayoutItem>(static_cast<TComponent*>(nullptr)));  // the sanitizer sees a leak otherwise
}

}  // namespace
