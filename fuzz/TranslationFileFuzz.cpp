// Text translation files: any bytes either load into a localization
// component without a fault, or are refused with ELanguageError and leave
// the component exactly as it was (lists, languages, options, extended
// translations); a merge of refused bytes changes nothing either. What was
// loaded is stable: once a file has been through one save and load, saving,
// loading and saving again gives the same text (a save may refuse what it
// cannot store, with ELanguageError; what was saved always loads).
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>

#include "localization/qlComp.h"
#include "platform/classes/StringLists.h"
#include "platform/classes/Streams.h"
#include "platform/rtl/CodePages.h"
#include "platform/rtl/Finally.h"

// Bytes read where they are: the input and the saved texts are read
// without a copy (each copy is an allocation the sanitizer fills).
class TFuzzReadStream : public TCustomMemoryStream {
  CL_CLASS(TFuzzReadStream, TCustomMemoryStream)
 public:
  void Create(const void* Data, size_t Size) {
    inherited::Create();
    SetPointer(const_cast<void*>(Data), NativeInt(Size));
  }
};
CL_IMPLEMENT_CLASS(TFuzzReadStream)

// A save into a string of the saved size (a memory stream takes 8 KB at a
// time, a fresh block for every save under the sanitizer's quarantine).
class TFuzzWriteStream : public TStream {
  CL_CLASS(TFuzzWriteStream, TStream)
 public:
  std::string Bytes;
  Integer Read(void* Buffer, Integer Count) override {
    const Integer n = Integer(std::min<Int64>(Count, Int64(Bytes.size()) - FPos));
    if (n <= 0) return 0;
    std::memcpy(Buffer, Bytes.data() + FPos, size_t(n));
    FPos += n;
    return n;
  }
  Integer Write(const void* Buffer, Integer Count) override {
    if (Count <= 0) return 0;
    if (FPos + Count > Int64(Bytes.size())) Bytes.resize(size_t(FPos + Count));
    std::memcpy(Bytes.data() + FPos, Buffer, size_t(Count));
    FPos += Count;
    return Count;
  }
  Int64 Seek(Int64 Offset, TSeekOrigin Origin) override {
    const Int64 base = Origin == soBeginning ? 0 : Origin == soCurrent ? FPos : Int64(Bytes.size());
    FPos = std::max<Int64>(0, base + Offset);
    return FPos;
  }
  void SetSize(Int64 NewSize) override {
    Bytes.resize(size_t(std::max<Int64>(0, NewSize)));
    FPos = std::min<Int64>(FPos, NewSize);
  }

 protected:
  Int64 GetSize() override { return Int64(Bytes.size()); }

 private:
  Int64 FPos = 0;
};
CL_IMPLEMENT_CLASS(TFuzzWriteStream)

namespace {

using TStreamPtr = std::unique_ptr<TStream, TObjectFree>;
using TRootPtr = std::unique_ptr<TComponent, TObjectFree>;

std::string SaveAll(TqlLang* Lang) {
  std::unique_ptr<TFuzzWriteStream, TObjectFree> s(New<TFuzzWriteStream>());
  Lang->SaveAllToStream(s.get(), u"~!@#");
  return std::move(s->Bytes);
}

TStreamPtr StreamOf(const void* Data, size_t Size) { return TStreamPtr(New<TFuzzReadStream>(Data, Size)); }

// A component of three languages, the second shown, with lines, options and
// an extended translation of its own.
TqlLang* Filled(TComponent* Root) {
  TqlLang* lang = New<TqlLang>(Root);
  // The lines are joined once: every component has the default delimiter
  // (one with another would trap below, not be checked with wrong lines).
  static const Char d = lang->D();
  static const String caption = String(u"TComponent") + d + u"Başlık" + d + u"Title" + d + u"Titel" + d;
  static const String text = String(u"Soru") + d + u"Müşteri" + d + u"Customer" + d + u"Kunde" + d;
  static const String values = String(u"a") + d + u"b" + d + u"c" + d;
  if (lang->D() != d) __builtin_trap();
  for (const char16_t* name : {u"Türkçe", u"English", u"Deutsch"}) lang->LangNames()->Add(name);
  lang->SetNumOfLanguages(3);
  lang->Captions()->Add(caption);
  lang->Strings()->Add(text);
  lang->FixedLanguages()->Add(u"English");
  TqlExtendedItem* item = lang->ExtendedTranslations()->Add();
  item->SetIdentifier(u"X.Caption");
  item->SetValues(values);
  lang->SetStoreAsUTF8(true);
  lang->SetActiveLanguage(2);
  return lang;
}

// Every line of every list, the languages, the options and the extended
// translations, in one string (built line by line, without each list's
// text) held in AState (its room is kept from one call to the next).
void StateOf(TqlLang* Lang, String& AState) {
  String& s = AState;
  s.clear();
  auto add = [&s](TStrings* List) {
    // A string list's lines are read where they stand (no copy a line).
    TStringList* lines = Is<TStringList>(List) ? static_cast<TStringList*>(List) : nullptr;
    for (Integer i = 0; i < List->Count(); ++i) {
      if (lines)
        s += lines->StringRef(i);
      else
        s += List->Strings(i);
      s += u"\r\n";
    }
    s += u'\n';
  };
  for (Integer k = 0; k < StringsTypeCount; ++k)
    if (TStrings* list = Lang->GetPropListByType(TStringsType(k))) add(list);
  add(Lang->LangNames());
  add(Lang->FixedLanguages());
  s += Lang->Language();
  s += u'\n';
  s += Char(u'0' + Lang->NumOfLanguages() % 10);
  s += Char(u'0' + Lang->ActiveLanguage() % 10);
  s += Lang->StoreAsUTF8() ? u'u' : u'a';
  for (Integer i = 0; i < Lang->ExtendedTranslations()->Count(); ++i) {
    TqlExtendedItem* item = Lang->ExtendedTranslations()->Items(i);
    s += item->StoredIdentifier();
    s += item->Values();
  }
}

// Whether the component is as it was (StateOf).
Boolean Unchanged(TqlLang* Lang, const String& ABefore) {
  static String now;
  StateOf(Lang, now);
  return now == ABefore;
}

// A fresh component on a root of its own loads the bytes and saves them.
std::string Reload(const std::string& Bytes) {
  TRootPtr root(New<TComponent>(static_cast<TComponent*>(nullptr)));
  TqlLang* lang = New<TqlLang>(root.get());
  TStreamPtr s = StreamOf(Bytes.data(), Bytes.size());
  lang->LoadAllFromStream(s.get(), true, false);
  return SaveAll(lang);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  // A filled component that refused the last input is exactly as filled
  // (checked below): it serves the next input instead of a new one.
  static TRootPtr root;
  static TqlLang* lang = nullptr;
  if (!lang) {
    root.reset(New<TComponent>(static_cast<TComponent*>(nullptr)));
    lang = Filled(root.get());
  }
  // Every filled component starts alike: its state is taken from the first.
  static const String before = [] {
    String s;
    StateOf(lang, s);
    return s;
  }();
  TStreamPtr s = StreamOf(Data, Size);
  try {
    lang->LoadAllFromStream(s.get(), true, false);
  } catch (const ELanguageError&) {
    if (!Unchanged(lang, before)) __builtin_trap();
    // The mergers swallow the refusal and keep everything.
    lang->MergeAllFromStream(s.get());
    if (!Unchanged(lang, before)) __builtin_trap();
    return 0;
  }
  // The component holds the file now: the next input gets a new one.
  Finally renew([] {
    lang = nullptr;
    root.reset();
  });
  std::string first;
  try {
    first = SaveAll(lang);
  } catch (const ELanguageError&) {
    // A value read with the file's own delimiter text holds the default
    // one: the save refuses it (it would come back as other columns).
    return 0;
  }
  // What was saved loads (a refusal escapes and fails the target), and once
  // through a save and a load the text is stable. A fresh component reads
  // the same bytes the same way, so when the first save already comes back
  // unchanged, reading it again would repeat that load exactly.
  const std::string second = Reload(first);
  if (second != first) {
    const std::string third = Reload(second);
    if (second != third) __builtin_trap();
  }

  // A merge of readable bytes into a component with lines of its own.
  TRootPtr other(New<TComponent>(static_cast<TComponent*>(nullptr)));
  TqlLang* merged = Filled(other.get());
  TStreamPtr again = StreamOf(Data, Size);
  merged->MergeAllFromStream(again.get());
  return 0;
}
