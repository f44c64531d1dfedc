// The language dispatcher and test mode.
#include "localization/qlDispatcher.h"

#include <memory>

#include "localization/MemIni.h"
#include "localization/qlBinFiles.h"
#include "localization/qlTextFiles.h"
#include "platform/classes/StringLists.h"
#include "platform/classes/Streams.h"
#include "platform/classes/WeakRef.h"
#include "platform/classes/TypInfoBuild.h"
#include "platform/rtl/Conversions.h"
#include "platform/rtl/FileUtils.h"
#include "platform/rtl/Finally.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/Strings.h"
#include "platform/vcl/Graphics.h"
#include "platform/win/Gdi.h"

// The defaults registered here are the values TTestModeInfo::Create sets, so each property reads
// as its default on a fresh object.
CL_IMPLEMENT_CLASS_PUBLISHED(TTestModeInfo, P) {
  using T = TTestModeInfo;
  P.Property(u"Active", &T::Active, &T::SetActive).Default(false);
  P.Property(u"Kind", &T::Kind, &T::SetKind).Default(tmkExpandWidth);
  P.Property(u"ExpandWidthPercent", &T::ExpandWidthPercent, &T::SetExpandWidthPercent).Default(100);
  P.Property(u"ExpandCharsPercent", &T::ExpandCharsPercent, &T::SetExpandCharsPercent).Default(100);
  P.Property(u"PaddingChar", &T::PaddingChar, &T::SetPaddingChar).Default(u'*');
}

// ActiveLanguage, NumOfLanguages and DefaultLanguage default to 1, the same values
// TqlLangDispatcher::Create gives them.
CL_IMPLEMENT_CLASS_PUBLISHED(TqlLangDispatcher, P) {
  using D = TqlLangDispatcher;
  P.Property(u"ActiveLanguage", &D::ActiveLanguage, &D::SetActiveLanguage).Default(1);
  P.Property(u"NumOfLanguages", &D::NumOfLanguages, &D::SetNumOfLanguages).Default(1);
  P.Property(u"LangNames", &D::LangNames, &D::SetLangNames);
  P.Property(u"Language", &D::Language, &D::SetLanguage);
  P.Property(u"FileName", &D::FileName, &D::SetFileName);
  P.Property(u"OnLinkToDispatcher", &D::OnLinkToDispatcher, &D::SetOnLinkToDispatcher);
  P.Property(u"TestModeInfo", &D::TestModeInfo, &D::SetTestModeInfo);
  P.Property(u"UseDefaultLanguage", &D::UseDefaultLanguage, &D::SetUseDefaultLanguage).Default(false);
  P.Property(u"DefaultLanguage", &D::DefaultLanguage, &D::SetDefaultLanguage).Default(1);
  P.Property(u"OnLanguageChanging", &D::OnLanguageChanging, &D::SetOnLanguageChanging);
  P.Property(u"OnLanguageChanged", &D::OnLanguageChanged, &D::SetOnLanguageChanged);
}

// --- Test-mode settings -----------------------------------------------------------------------

void TTestModeInfo::Create() {
  inherited::Create();
  // These values must stay equal to the Default values registered for the published properties
  // above.
  FKind = tmkExpandWidth;
  FExpandWidthPercent = 100;
  FExpandCharsPercent = 100;
  FPaddingChar = u'*';
}

void TTestModeInfo::AssignTo(TPersistent* Dest) {
  // The fields are copied directly, not through the setters, so assigning fires none of their side
  // effects; a destination of another class is left to the inherited AssignTo.
  auto* dest = dynamic_cast<TTestModeInfo*>(Dest);
  if (!dest) {
    inherited::AssignTo(Dest);
    return;
  }
  dest->FActive = FActive;
  dest->FKind = FKind;
  dest->FExpandWidthPercent = FExpandWidthPercent;
  dest->FExpandCharsPercent = FExpandCharsPercent;
  dest->FPaddingChar = FPaddingChar;
}

// --- The dispatcher ------------------------------------------------------------------------------

namespace {

// This is a linear search of the dispatcher's current links, so ForEachLinked costs quadratic time
// in the number of linked components.
Boolean IsLinked(const TqlLangDispatcher* D, const TqlCustomLang* C) {
  for (Integer i = 0; i < D->QlLangsCount(); ++i)
    if (D->QlLangs(i) == C) return true;
  return false;
}

// Each component linked now, in order, passed over once it is no longer
// linked: an event of an earlier one may close a form, which frees (and
// unlinks) its component.
template <class F>
void ForEachLinked(const TqlLangDispatcher* D, F Each) {
  // Copying the links first keeps the loop valid when an event erases from FQLComponents through
  // UnlinkComponent.
  std::vector<TqlCustomLang*> links;
  for (Integer i = 0; i < D->QlLangsCount(); ++i) links.push_back(D->QlLangs(i));
  for (TqlCustomLang* c : links)
    if (IsLinked(D, c)) Each(c);
}

}  // namespace

void TqlLangDispatcher::Create(TComponent* AOwner) {
  inherited::Create(AOwner);
  FActiveLanguage = 1;
  FNumOfLanguages = 1;
  // A new dispatcher has one language named "Language N1", the same pattern SetNumOfLanguages uses
  // for names it adds.
  FLangNames = New<TStringList>();
  FLangNames->Add(u"Language N1");
  FTestModeInfo = New<TTestModeInfo>();
  FDefaultLanguage = 1;
}

void TqlLangDispatcher::Destroy() {
  // Each pass removes the last component, either by its own unlink inside SetLangDispatcher or by
  // the pop below, so the loop ends even when components unlink in a different way.
  while (!FQLComponents.empty()) {
    TqlCustomLang* lang = FQLComponents.back();
    lang->SetLangDispatcher(nullptr);
    // A component that did not unlink itself is dropped here.
    if (!FQLComponents.empty() && FQLComponents.back() == lang) FQLComponents.pop_back();
  }
  FreeAndNil(FLangNames);
  // FQLBManager is only created when LinkComponent meets a binary file, so it may still be null
  // here.
  FreeAndNil(FQLBManager);
  FreeAndNil(FTestModeInfo);
  inherited::Destroy();
}

void TqlLangDispatcher::Notification(TComponent* AComponent, TOperation Operation) {
  inherited::Notification(AComponent, Operation);
  // Dropping a removed component here keeps FQLComponents from holding a pointer to a freed
  // object.
  if (Operation == opRemove)
    if (auto* lang = dynamic_cast<TqlCustomLang*>(AComponent)) UnlinkComponent(lang);
}

void TqlLangDispatcher::Loaded() {
  inherited::Loaded();
  // The names streamed in during loading are applied now: ApplyLangNames sets the language name
  // from ActiveLanguage, passes the names to each component and matches NumOfLanguages to them.
  // SetLangNames would return early here, because Value is FLangNames itself.
  ApplyLangNames(FLangNames);
}

void TqlLangDispatcher::LinkComponent(TqlCustomLang* ALang) {
  // Linking the same component twice changes nothing, so FQLComponents holds each component at
  // most once.
  for (TqlCustomLang* c : FQLComponents)
    if (c == ALang) return;
  FQLComponents.push_back(ALang);
  ALang->SetNumOfLanguages(FNumOfLanguages);
  ALang->LangNames()->Assign(FLangNames);
  // The field is set directly: SetLanguage would check the name against the component's names and
  // switch languages.
  ALang->FLanguage = FLanguage;
  // The component's OnChangeLanguage may free its owner, and it with it.
  TWeakReference alive(ALang);
  if (ComponentState().Contains(csDesigning)) {
    ALang->SetActiveLanguage(FActiveLanguage);
  } else {
    if (Assigned(FOnLinkToDispatcher)) FOnLinkToDispatcher(this, ALang);
    if (!alive) return;
    String file = FFileName;
    if (!file.empty() && !FileExists(file)) file = ExpandFileName(file);
    if (!file.empty() && FileExists(file)) {
      // The field is set before loading so the loaders keep this number when the file has that
      // many languages. For example, with active 3 and a file of 2 names, the component falls back
      // to 1, and TakeLanguagesOf then moves the dispatcher to 1.
      ALang->FActiveLanguage = FActiveLanguage;
      if (ALang->IsBinaryTranslationFileName(file)) {
        if (!FQLBManager) FQLBManager = New<TQLBFileManager>();
        ALang->LoadAllFromBinaryFile(file);
      } else {
        ALang->LoadAllFromFile(file, true);
      }
      if (!alive) return;
      TakeLanguagesOf(ALang);
    } else {
      // With no file, the component only switches through its setter, which fires its own language
      // events.
      ALang->SetActiveLanguage(FActiveLanguage);
    }
  }
  if (alive) ALang->UpdateCharsets();
}

// The names and count of a component that has just loaded a file (fields
// set directly, without the setters). A language shown beyond the file's
// names becomes the component's (the loaders bring it to the first), and the
// language name follows the names.
void TqlLangDispatcher::TakeLanguagesOf(TqlCustomLang* ALang) {
  FLangNames->Assign(ALang->LangNames());
  FNumOfLanguages = ALang->NumOfLanguages();
  // For example, with FActiveLanguage 4 and a file of 3 languages, the dispatcher takes the
  // component's active language (1 after loading) and names itself after the first name.
  if (FActiveLanguage > FNumOfLanguages) FActiveLanguage = ALang->ActiveLanguage();
  if (FActiveLanguage >= 1 && FActiveLanguage <= FLangNames->Count()) FLanguage = FLangNames->Strings(FActiveLanguage - 1);
}

void TqlLangDispatcher::UnlinkComponent(TqlCustomLang* ALang) {
  // Only the first match is erased, which is enough because LinkComponent never adds a duplicate;
  // an unknown component is ignored.
  for (auto it = FQLComponents.begin(); it != FQLComponents.end(); ++it)
    if (*it == ALang) {
      FQLComponents.erase(it);
      return;
    }
}

void TqlLangDispatcher::SetActiveLanguage(Integer Value) {
  // Order of steps: check the range against every component (skipped while loading), ask the
  // dispatcher's OnLanguageChanging, then each component's, commit, switch the components, then
  // update the name and fire OnLanguageChanged. For example, Value 3 with a component of 2
  // languages throws "[1..2]" before any event runs.
  if (Value == FActiveLanguage) return;
  // Every component must accept the number before anything changes.
  if (!ComponentState().Contains(csLoading))
    for (TqlCustomLang* c : FQLComponents)
      if (Value < 1 || Value > c->NumOfLanguages()) {
        // The message names the owner's class when the component has an owner.
        if (c->Owner())
          throw ELanguageError(Format(u"%s: %d - is not a valid property value!\rValue must be within [1..%d]!",
                                      {c->Owner()->ClassName(), Value, c->NumOfLanguages()}));
        throw ELanguageError(Format(u"%d - is not a valid property value!\rValue must be within [1..%d]!",
                                    {Value, c->NumOfLanguages()}));
      }
  if (Assigned(FOnLanguageChanging)) {
    Boolean allow = true;
    FOnLanguageChanging(this, Value, allow);
    if (!allow) return;
  }
  // One flag serves all components: after the first veto, no later handler is asked.
  Boolean allow = true;
  ForEachLinked(this, [&](TqlCustomLang* c) {
    if (allow && Assigned(c->OnLanguageChanging())) c->OnLanguageChanging()(c, Value, allow);
  });
  if (!allow) return;
  // The value is committed before the components switch, so the dispatcher already reports Value
  // while they do.
  FActiveLanguage = Value;
  ForEachLinked(this, [&](TqlCustomLang* c) {
    const Boolean saved = c->FDontFireChanging;
    // FDontFireChanging stops the component from running its OnLanguageChanging again, since it
    // was asked above.
    c->FDontFireChanging = true;
    // The component's OnChangeLanguage may free its owner, and it with it.
    TWeakReference alive(c);
    // The saved flag is put back even when SetActiveLanguage throws, but only if the component
    // still exists.
    Finally restore([&] {
      if (alive) c->FDontFireChanging = saved;
    });
    c->SetActiveLanguage(Value);
  });
  // The name changes only when LangNames has an entry for Value; while loading, Loaded sets it
  // later through ApplyLangNames.
  if (!ComponentState().Contains(csLoading) && FLangNames->Count() >= Value) FLanguage = FLangNames->Strings(Value - 1);
  if (Assigned(FOnLanguageChanged)) FOnLanguageChanged(this);
}

void TqlLangDispatcher::SetNumOfLanguages(Integer Value) {
  if (Value < 1)
    throw ELanguageError(IntToStr(Value) + u" - is not a valid property value !\rValue must be more than ZERO !");
  FNumOfLanguages = Value;
  while (FLangNames->Count() < Value) FLangNames->Add(u"Language N" + IntToStr(FLangNames->Count() + 1));
  while (FLangNames->Count() > Value) FLangNames->Delete(FLangNames->Count() - 1);
  ForEachLinked(this, [&](TqlCustomLang* c) { c->SetNumOfLanguages(Value); });
}

void TqlLangDispatcher::SetLangNames(TStringList* Value) {
  if (Value == FLangNames) return;
  ApplyLangNames(Value);
}

void TqlLangDispatcher::ApplyLangNames(TStringList* Value) {
  if (Value != FLangNames) FLangNames->Assign(Value);
  // For example, 3 names with ActiveLanguage 2 make FLanguage the second name.
  if (FActiveLanguage >= 1 && FActiveLanguage <= FLangNames->Count()) FLanguage = FLangNames->Strings(FActiveLanguage - 1);
  ForEachLinked(this, [&](TqlCustomLang* c) {
    c->LangNames()->Assign(FLangNames);
    c->SetLanguage(FLanguage);
  });
  // An empty name list gives a count of 1, which refills it with "Language N1", so the list never
  // stays empty.
  SetNumOfLanguages(FLangNames->Count() > 0 ? FLangNames->Count() : 1);
}

void TqlLangDispatcher::SetLanguage(const String& Value) {
  if (Value == FLanguage) return;
  // Names match without regard to case, e.g. "german" finds "German" at index 1 and selects
  // language 2. With no names at all, any value is only stored.
  Integer index = -1;
  for (Integer i = 0; i < FLangNames->Count() && index < 0; ++i)
    if (AnsiSameText(FLangNames->Strings(i), Value)) index = i;
  if (FLangNames->Count() > 0 && index < 0)
    throw ELanguageError(u"Language name shall be included in LangNames property!");
  FLanguage = Value;
  if (!ComponentState().Contains(csLoading) && FLangNames->Count() > 0) SetActiveLanguage(index + 1);
}

void TqlLangDispatcher::SetDefaultLanguage(Integer Value) {
  // Out-of-range or unchanged values are ignored silently, while SetNumOfLanguages throws on a bad
  // value.
  if (Value < 1 || Value > FNumOfLanguages || Value == FDefaultLanguage) return;
  FDefaultLanguage = Value;
  ForEachLinked(this, [&](TqlCustomLang* c) { c->SetDefaultLanguage(Value); });
}

void TqlLangDispatcher::SetUseDefaultLanguage(Boolean Value) {
  if (Value == FUseDefaultLanguage) return;
  FUseDefaultLanguage = Value;
  ForEachLinked(this, [&](TqlCustomLang* c) { c->SetUseDefaultLanguage(Value); });
}

void TqlLangDispatcher::LoadAllFromFile(const String& AFileName) {
  // The extension is compared in upper case, so ".qlb" also counts as binary.
  if (UpperCase(ExtractFileExt(AFileName)) == u".QLB") {
    // The whole file is read once first: a damaged entry changes no component.
    {
      std::unique_ptr<TQLBFileManager, TObjectFree> check(New<TQLBFileManager>());
      check->ReadAllFromFile(AFileName);
    }
    ForEachLinked(this, [&](TqlCustomLang* c) { c->LoadAllFromBinaryFile(AFileName); });
  } else {
    // A missing file fails here, before any component changes.
    std::unique_ptr<TStream, TObjectFree> stream(New<TFileStream>(AFileName, Word(fmOpenRead | fmShareDenyNone)));
    // When an outer load has already set SharedIniFile, the components read that file, and it is
    // not freed here.
    const Boolean own = !SharedIniFile;
    if (own) {
      // A file that is not a translation file, or is cut short, is refused
      // here, before any component changes.
      SharedIniFile = ReadTranslationFile(stream.get(), AFileName);
    }
    {
      Finally freeShared([own] {
        if (own) FreeAndNil(SharedIniFile);
      });
      // A null stream with DontChangeLang true: each component reads SharedIniFile and does not
      // yet apply a language.
      ForEachLinked(this, [&](TqlCustomLang* c) { c->LoadAllFromStream(nullptr, true, true); });
    }
    // The language is applied only after the shared file is freed, so a change handler that loads
    // another file parses that file rather than reusing this one.
    ForEachLinked(this, [&](TqlCustomLang* c) {
      c->ExcludeProperties();
      c->ChangeLanguage();
    });
  }
  if (!FQLComponents.empty()) {
    TqlCustomLang* first = FQLComponents.front();
    // A file without the language shown brought the components to its
    // first; the dispatcher follows them (its language name is not among
    // the file's names, which the components would refuse).
    if (FActiveLanguage > first->NumOfLanguages()) FActiveLanguage = first->ActiveLanguage();
    SetLangNames(first->LangNames());
    SetNumOfLanguages(first->NumOfLanguages());
  }
  // Every component gets Loaded only after the dispatcher has adopted the file's languages.
  ForEachLinked(this, [&](TqlCustomLang* c) { c->Loaded(); });
}

void TqlLangDispatcher::SaveAllToFile(const String& FileName, const String& Delimiter) {
  // Each component in link order writes its own keys into the same file.
  for (TqlCustomLang* c : FQLComponents) c->SaveAllToFile(FileName, Delimiter);
}

void TqlLangDispatcher::SaveAllToBinaryFile(const String& FileName) {
  for (TqlCustomLang* c : FQLComponents) c->SaveAllToBinaryFile(FileName);
}

void TqlLangDispatcher::LoadAllFromStream(TStream* AStream) {
  // The whole stream is read once first: a damaged entry changes no component.
  {
    // The check reads the stream to its end; each component then reads the same stream.
    std::unique_ptr<TQLBFileManager, TObjectFree> check(New<TQLBFileManager>());
    check->ReadAllFromStream(AStream);
  }
  ForEachLinked(this, [&](TqlCustomLang* c) { c->LoadAllFromBinaryStream(AStream); });
  if (!FQLComponents.empty()) TakeLanguagesOf(FQLComponents.front());
}

// --- Test mode ---------------------------------------------------------------------------------

namespace {

// Widths of texts in Tahoma 8 on the screen.
class TScreenMeasure {
 public:
  // The text is measured on the screen's device context with a fixed font, not on the control's
  // own canvas.
  TScreenMeasure() : FDC(win::GetDC(nullptr)), FCanvas(New<TCanvas>()) {
    FCanvas->SetHandle(FDC);
    FCanvas->Font()->SetName(u"Tahoma");
    FCanvas->Font()->SetSize(8);
  }
  ~TScreenMeasure() {
    // The handle is detached before the canvas is freed and the DC released, so freeing the canvas
    // does not touch a released DC.
    FCanvas->SetHandle(nullptr);
    Free(FCanvas);
    win::ReleaseDC(nullptr, FDC);
  }
  // The DC and canvas are released once, in the destructor, so copies are forbidden.
  TScreenMeasure(const TScreenMeasure&) = delete;
  TScreenMeasure& operator=(const TScreenMeasure&) = delete;

  Integer Width(const String& Text) { return FCanvas->TextWidth(Text); }

 private:
  win::HDC FDC;
  TCanvas* FCanvas;
};

String ExpandWidth(const String& Text, Char PaddingChar, Integer Percent) {
  // The result is upper-cased, but the target comes from the width of the original text. For
  // example, a width of 50 at 100 percent gives a target of 100.
  String result = AnsiUpperCase(Text);
  TScreenMeasure measure;
  const Int64 width = measure.Width(Text);
  // The product is taken in Int64 so that a large Percent times a wide text does not overflow
  // Integer.
  const Int64 target = width + Int64(Percent) * width / 100;
  if (measure.Width(result) >= target) return result;
  // Padding that adds no width would never reach the target.
  if (measure.Width(String(1, PaddingChar)) <= 0)
    throw ELanguageError(u"The padding character of test mode has no width!");
  Integer p = Length(result);
  // Padding characters are inserted from the end toward the start, two positions apart, and
  // restart near the end once the start is reached, until the width meets the target.
  while (measure.Width(result) < target) {
    Insert(String(1, PaddingChar), result, p);
    p -= 2;
    if (p <= 1) p = Length(result) - 1;
  }
  return result;
}

}  // namespace

String ApplyTestMode(TqlCustomLang* AComponent, const String& Text) {
  // Without a component or a dispatcher, the text comes back unchanged.
  TqlLangDispatcher* dispatcher = AComponent ? AComponent->LangDispatcher() : nullptr;
  if (!dispatcher) return Text;
  TTestModeInfo* info = dispatcher->TestModeInfo();
  switch (info->Kind()) {
    case tmkFlipCase: return InvertCase(Text);
    case tmkExpandChars: return ExpandChars(Text, info->PaddingChar(), info->ExpandCharsPercent());
    case tmkExpandWidth: return ExpandWidth(Text, info->PaddingChar(), info->ExpandWidthPercent());
  }
  // A kind other than these three leaves the text unchanged.
  return Text;
}
