// The view's layout storing: the store and restore entry points, the view as
// a stored object ("Version" and the application's own values) and as a
// container of stored children.
#include <memory>

#include "lib/foundation/nbCore.h"
#include "lib/grid/core/vlGridCustomView.h"
#include "platform/classes/Streams.h"
#include "platform/rtl/Finally.h"
#include "platform/rtl/Format.h"

namespace {

template <class T>
using Owned = std::unique_ptr<T, TObjectFree>;

const String kVersionName = u"Version";
// The layout version this system writes and reads.
constexpr Integer kStoredLayoutVersion = 1;

// A storage that, before anything of the view is restored, checks that the
// store holds the view's layout in the version this system reads: a layout of
// another version, or one without a readable version, is refused whole.
class TvlGridViewStorage : public TvlStorage {
  CL_CLASS(TvlGridViewStorage, TvlStorage)
 public:
  void RestoreObject(TvlCustomReader* AReader, const String& AObjectName) override {
    if (AObjectName.empty()) CheckStoredVersion(AReader);
    inherited::RestoreObject(AReader, AObjectName);
  }

 private:
  void CheckStoredVersion(TvlCustomReader* AReader);
};

CL_IMPLEMENT_CLASS(TvlGridViewStorage)

void TvlGridViewStorage::CheckStoredVersion(TvlCustomReader* AReader) {
  auto* View = static_cast<TvlCustomGridView*>(StoredObject());
  String Name = View->GetStoredObjectName();
  if (!NamePrefix().empty()) Name = NamePrefix() + u"." + Name;
  const String Path = ObjectNamePrefix() + Name;
  const String ClassName = View->ClassName();
  Owned<TStringList> Properties(New<TStringList>());
  Owned<TStringList> ChildClasses(New<TStringList>()), ChildNames(New<TStringList>());
  AReader->ReadProperties(Path, ClassName, Properties.get());
  AReader->ReadChildren(Path, ClassName, ChildClasses.get(), ChildNames.get());
  // A store that does not hold the view restores nothing.
  if (Properties->Count() == 0 && ChildNames->Count() == 0) return;
  const Variant Value = AReader->ReadProperty(Path, ClassName, kVersionName);
  Integer Version = 0;
  Boolean Valid = false;
  if (!VarIsEmpty(Value) && !VarIsNull(Value)) {
    try {
      Version = Value.AsInteger();
      Valid = true;
    } catch (const Exception&) {
    }
  }
  if (!Valid)
    throw EnbException(Format(u"The stored layout of %s is damaged: it has no valid version", {Name}));
  if (Version != kStoredLayoutVersion)
    throw EnbException(Format(u"The stored layout of %s has version %d; version %d is expected",
                              {Name, Version, kStoredLayoutVersion}));
}

}  // namespace

// --- Storing -------------------------------------------------------------------------------------

namespace {

// The storage of a store or restore call, set up as the calls share it.
TvlStorage* NewViewStorage(TvlCustomGridView* AView, const String& AStorageName, TStream* AStream,
                           TvlGridStorageOptions AOptions, const String& AViewName) {
  AView->SetStoringName(AViewName);
  TvlStorage* Storage = New<TvlGridViewStorage>(AStorageName, AStream);
  if (AViewName.empty() && AView->Owner()) Storage->SetNamePrefix(AView->Owner()->Name());
  AView->SetStorageOptions(AOptions);
  return Storage;
}

}  // namespace

void TvlCustomGridView::StoreToIniFile(const String& AStorageName, Boolean AReCreate,
                                       TvlGridStorageOptions AOptions, const String& ASaveViewName) {
  Owned<TvlStorage> Storage(NewViewStorage(this, AStorageName, nullptr, AOptions, ASaveViewName));
  Storage->SetReCreate(AReCreate);
  Storage->StoreToIni(this);
}

void TvlCustomGridView::StoreToRegistry(const String& AStorageName, Boolean AReCreate,
                                        TvlGridStorageOptions AOptions, const String& ASaveViewName) {
  Owned<TvlStorage> Storage(NewViewStorage(this, AStorageName, nullptr, AOptions, ASaveViewName));
  Storage->SetReCreate(AReCreate);
  Storage->StoreToRegistry(this);
}

void TvlCustomGridView::StoreToStream(TStream* AStream, TvlGridStorageOptions AOptions,
                                      const String& ASaveViewName) {
  Owned<TvlStorage> Storage(NewViewStorage(this, String(), AStream, AOptions, ASaveViewName));
  Storage->StoreToStream(this);
}

void TvlCustomGridView::StoreToStorage(const String& AStorageName, TvlCustomWriterClass AWriterClass,
                                       Boolean AReCreate, TvlGridStorageOptions AOptions,
                                       const String& ASaveViewName) {
  Owned<TvlStorage> Storage(NewViewStorage(this, AStorageName, nullptr, AOptions, ASaveViewName));
  Storage->SetReCreate(AReCreate);
  Storage->StoreTo(this, AWriterClass);
}

// --- Restoring -----------------------------------------------------------------------------------

namespace {

template <class F>
void RestoreView(TvlCustomGridView* AView, TvlStorage* AStorage, Boolean AChildrenCreating,
                 Boolean AChildrenDeleting, F ARestore) {
  TvlStorageModes Modes{};
  if (AChildrenCreating) Modes.Include(smChildrenCreating);
  if (AChildrenDeleting) Modes.Include(smChildrenDeleting);
  AStorage->SetModes(Modes);
  AView->BeginUpdate();
  Finally unlock([&] { AView->EndUpdate(); });
  AView->SetIsRestoring(true);
  Finally restored([&] { AView->SetIsRestoring(false); });
  // A store refused part-way (a value of the wrong kind in a later child)
  // must not leave the view half restored: its layout is taken first and put
  // back when the restore raises.
  Owned<TMemoryStream> Before(New<TMemoryStream>());
  {
    Owned<TvlStorage> Snapshot(New<TvlStorage>(String(), Before.get()));
    Snapshot->StoreToStream(AView);
  }
  // The put-back runs only when the restore raised; an error of its own is
  // dropped then, so the first error is the one reported.
  Boolean done = false;
  Finally putBack([&] {
    if (done) return;
    Before->SetPosition(0);
    Owned<TvlStorage> Back(New<TvlStorage>(String(), Before.get()));
    Back->SetModes(TvlStorageModes{smChildrenCreating, smChildrenDeleting});
    Back->RestoreFromStream(AView);
  });
  ARestore();
  done = true;
}

}  // namespace

void TvlCustomGridView::RestoreFromIniFile(const String& AStorageName, Boolean AChildrenCreating,
                                           Boolean AChildrenDeleting, TvlGridStorageOptions AOptions,
                                           const String& ARestoreViewName) {
  Owned<TvlStorage> Storage(NewViewStorage(this, AStorageName, nullptr, AOptions, ARestoreViewName));
  RestoreView(this, Storage.get(), AChildrenCreating, AChildrenDeleting,
              [&] { Storage->RestoreFromIni(this); });
}

void TvlCustomGridView::RestoreFromRegistry(const String& AStorageName, Boolean AChildrenCreating,
                                            Boolean AChildrenDeleting, TvlGridStorageOptions AOptions,
                                            const String& ARestoreViewName) {
  Owned<TvlStorage> Storage(NewViewStorage(this, AStorageName, nullptr, AOptions, ARestoreViewName));
  RestoreView(this, Storage.get(), AChildrenCreating, AChildrenDeleting,
              [&] { Storage->RestoreFromRegistry(this); });
}

void TvlCustomGridView::RestoreFromStream(TStream* AStream, Boolean AChildrenCreating,
                                          Boolean AChildrenDeleting, TvlGridStorageOptions AOptions,
                                          const String& ARestoreViewName) {
  Owned<TvlStorage> Storage(NewViewStorage(this, String(), AStream, AOptions, ARestoreViewName));
  RestoreView(this, Storage.get(), AChildrenCreating, AChildrenDeleting,
              [&] { Storage->RestoreFromStream(this); });
}

void TvlCustomGridView::RestoreFromStorage(const String& AStorageName, TvlCustomReaderClass AReaderClass,
                                           Boolean AChildrenCreating, Boolean AChildrenDeleting,
                                           TvlGridStorageOptions AOptions, const String& ARestoreViewName) {
  Owned<TvlStorage> Storage(NewViewStorage(this, AStorageName, nullptr, AOptions, ARestoreViewName));
  RestoreView(this, Storage.get(), AChildrenCreating, AChildrenDeleting,
              [&] { Storage->RestoreFrom(this, AReaderClass); });
}

void TvlCustomGridView::SetIsRestoring(Boolean Value) {
  if (FIsRestoring == Value) return;
  FIsRestoring = Value;
  if (Value)
    BeforeRestoring();
  else
    AfterRestoring();
}

// --- The view as a stored object ---------------------------------------------------------------

String TvlCustomGridView::GetStoredObjectName() { return !FStoringName.empty() ? FStoringName : Name(); }

Boolean TvlCustomGridView::GetStoredProperties(TStrings* AProperties) {
  AProperties->Add(kVersionName);
  if (Assigned(FOnGetStoredProperties)) FOnGetStoredProperties(this, AProperties);
  return true;
}

Variant TvlCustomGridView::GetStoredPropertyValue(const String& AName) {
  Variant Result;
  if (AName == kVersionName) Result = Variant(kStoredLayoutVersion);
  if (Assigned(FOnGetStoredPropertyValue)) FOnGetStoredPropertyValue(this, AName, Result);
  return Result;
}

void TvlCustomGridView::SetStoredPropertyValue(const String& AName, const Variant& AValue) {
  if (AName == kVersionName) FStoredVersion = AValue.AsInteger();
  if (Assigned(FOnSetStoredPropertyValue)) FOnSetStoredPropertyValue(this, AName, AValue);
}

TObject* TvlCustomGridView::CreateStoredChild(const String& AObjectName, const String& AClassName) {
  TObject* Result = CreateStoredObject(AObjectName, AClassName);
  if (FStoringName.empty())
    if (auto* Component = dynamic_cast<TComponent*>(Result)) {
      // A stored name that is no valid component name (or taken) leaves no
      // nameless child behind.
      try {
        Component->SetName(AObjectName);
      } catch (const Exception&) {
        DeleteStoredObject(AObjectName, Result);
        throw;
      }
    }
  DoInitStoredObject(Result);
  return Result;
}

void TvlCustomGridView::DeleteStoredChild(const String& AObjectName, TObject* AObject) {
  DeleteStoredObject(AObjectName, AObject);
}

void TvlCustomGridView::DeleteStoredObject(const String&, TObject* AObject) { Free(AObject); }

void TvlCustomGridView::DoInitStoredObject(TObject* AObject) {
  if (AObject && Assigned(FOnInitStoredObject)) FOnInitStoredObject(this, AObject);
}
