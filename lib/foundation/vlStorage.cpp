/*
 * Saves an object's properties and child objects to an INI file, the registry or a stream, and
 * restores them from the same medium. TvlStorage walks the object: it lists the properties from a
 * provider interface or from published RTTI, reads each one as a Variant, and passes it to a
 * writer together with the object's slash-separated path and class name. Each child gets its own
 * child storage whose prefix is the parent's path. A writer is driven as StartWrite, then nested
 * BeginWriteObject/WriteProperty/EndWriteObject calls per object, then FinishWrite. A reader gets
 * StartRead, then ReadProperties/ReadProperty/ReadChildren per path, then FinishRead. Each medium
 * maps the value kinds to its own form: quoted and escaped text with point-form numbers in INI,
 * typed values in the registry, and a tagged record tree in a stream.
 */
#include "lib/foundation/vlStorage.h"

#include <cmath>
#include <limits>
#include <memory>
#include <utility>
#include <vector>

#include "lib/foundation/nbCore.h"
#include "platform/classes/Filer.h"
#include "platform/classes/IniFiles.h"
#include "platform/classes/Registry.h"
#include "platform/classes/Streams.h"
#include "platform/classes/StringLists.h"
#include "platform/classes/TypInfo.h"
#include "platform/classes/TypInfoBuild.h"
#include "platform/classes/WinRegistry.h"
#include "platform/rtl/Conversions.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/FileUtils.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/Finally.h"
#include "platform/rtl/Locale.h"
#include "platform/rtl/Strings.h"

CL_IMPLEMENT_CLASS(TvlCustomReader)
CL_IMPLEMENT_CLASS(TvlCustomWriter)
CL_IMPLEMENT_CLASS(TvlIniFileReader)
CL_IMPLEMENT_CLASS(TvlIniFileWriter)
CL_IMPLEMENT_CLASS(TvlRegistryReader)
CL_IMPLEMENT_CLASS(TvlRegistryWriter)
CL_IMPLEMENT_CLASS(TvlStreamReader)
CL_IMPLEMENT_CLASS(TvlStreamWriter)
CL_IMPLEMENT_CLASS(TvlStorage)

// One object of the stream form: kept in memory by the stream writer and reader.
struct TvlStreamObject {
  // The last part of the object's path; FindObject and BeginWriteObject match it case-sensitively.
  String Name;
  // The class name that ReadChildren reports for this object, which RestoreObject passes to a
  // provider that creates children.
  String ClassName;
  // Kept in the order written. ReadProperty returns the first entry with a given name.
  std::vector<std::pair<String, Variant>> Properties;
  // Owned here, so deleting the root frees the whole tree.
  std::vector<std::unique_ptr<TvlStreamObject>> Children;
};

namespace {

// A unique_ptr whose deleter is TObjectFree, for platform objects made with New, so temporary
// lists are freed on every exit path.
template <class T>
using Owned = std::unique_ptr<T, TObjectFree>;

// MainSection/VersionIdent hold the INI format version. The writer stores 1, and a file without it
// reads as 0, whose quoted texts are not unescaped.
const Char* const MainSection = u"Main";
const Char* const VersionIdent = u"Version";
// The registry subkey under each object key that holds the class-name value. ReadChildren skips it
// so it is not taken for a child.
const Char* const ClassNameKey = u"[ClassName]";
const Char* const ClassNameValue = u"ClassName";

// The value kinds the media store; anything else is skipped whole.
enum class TValueKind { None, Boolean, Byte, Integer, Currency, Date, Double, Single, AnsiText, WideText };

// All three writers switch on this result, so any new kind must be handled in each of them and in
// the stream tags.
TValueKind KindOf(const Variant& AValue) {
  switch (AValue.VType()) {
    case varBoolean: return TValueKind::Boolean;
    case varByte: return TValueKind::Byte;
    case varShortInt:
    case varSmallint:
    case varInteger:
    case varWord:
    case varLongWord:
    case varInt64: return TValueKind::Integer;
    case varUInt64: {
      // beyond Int64 there is no stored form (and the value does not convert to one)
      const String text = AValue.AsString();
      // A decimal text is compared as a string, which matches numeric order only when the lengths
      // are equal. "9223372036854775807" (19 digits) equals Int64's maximum and gives Integer.
      // "9223372036854775808" sorts after it and gives None, as does any text of 20 digits.
      return text.size() < 19 || (text.size() == 19 && text <= u"9223372036854775807") ? TValueKind::Integer
                                                                                       : TValueKind::None;
    }
    case varCurrency: return TValueKind::Currency;
    case varDate: return TValueKind::Date;
    case varDouble: return TValueKind::Double;
    case varSingle: return TValueKind::Single;
    case varString: return TValueKind::AnsiText;
    case varOleStr:
    case varUString: return TValueKind::WideText;
    default: return TValueKind::None;
  }
}

// An integer value as the variant that holds it exactly (Integer when it fits).
Variant IntegerVariant(Int64 AValue) {
  // Readers pass integers through here: 42 becomes an Integer variant, while 5000000000 is above
  // INT32_MAX and stays Int64.
  if (AValue >= INT32_MIN && AValue <= INT32_MAX) return Variant(static_cast<Integer>(AValue));
  return Variant(AValue);
}

// The fixed form of numbers in the media's texts, whatever the locale: a
// point for the decimal separator (and no thousands).
TFormatSettings PointSettings() {
  // Starts from the locale's settings so its other fields are kept, and fixes only the separators
  // that numbers use.
  TFormatSettings fs = FormatSettings();
  fs.DecimalSeparator = u'.';
  fs.ThousandSeparator = u',';
  return fs;
}

// A float text in the fixed form ("1.5", "1E20", "1E-5"), or, for files
// written by earlier writers in the locale's form, with the locale's decimal
// separator ("1,5" under Turkish settings); ASettings receives the form read.
bool FloatText(const String& AText, double& AValue, TFormatSettings& ASettings) {
  // The point form is tried only when the text has '.', 'e' or 'E', so a plain integer text such
  // as "12" is never taken as a float here.
  ASettings = PointSettings();
  if (AText.find_first_of(u".eE") != String::npos && TryStrToFloat(AText, AValue, ASettings)) return true;
  // The locale fallback applies only when the locale's separator is not a point and appears in the
  // text. "1,5" parses under a comma locale; under a point locale it fails and returns false.
  ASettings = FormatSettings();
  return ASettings.DecimalSeparator != u'.' && AText.find(ASettings.DecimalSeparator) != String::npos &&
         TryStrToFloat(AText, AValue, ASettings);
}

// A double in the fixed form that reads back as the same double: the
// platform's float text when it does ("1.5", not "1.5000000000000000"),
// else 17 digits (the largest doubles would overflow, others would change).
String ExactFloatText(double AValue) {
  // For example, 0.1 gives "0.1", which reads back equal and is kept. A value whose short text
  // reads back differently is written with 17 significant digits instead.
  const String text = FloatToStr(AValue, PointSettings());
  double back;
  // Non-finite values keep the platform's text, which SpecialFloatText recognises when the value
  // is read back.
  if (!std::isfinite(AValue) || (TryStrToFloat(text, back, PointSettings()) && back == AValue)) return text;
  return FloatToStrF(AValue, TFloatFormat::ffGeneral, 17, 0, PointSettings());
}

// The texts the platform writes for the doubles that are not numbers.
bool SpecialFloatText(const String& AText, double& AValue) {
  // Only these exact uppercase texts match; any other spelling is left to the float and date
  // parsing.
  if (AText == u"NAN") AValue = std::numeric_limits<double>::quiet_NaN();
  else if (AText == u"INF") AValue = std::numeric_limits<double>::infinity();
  else if (AText == u"-INF") AValue = -std::numeric_limits<double>::infinity();
  else return false;
  return true;
}

// Whether a double holds the currency exactly (it does up to about 9 * 10^11;
// near the ends of the range it does not, nor does it fit the range).
Boolean DoubleHoldsCurrency(Currency AValue, double ADouble) {
  // The strict bounds keep the Currency conversion inside the currency's range; inside them, the
  // comparison checks that the double converts back to the same currency.
  return ADouble > -922337203685477.0 && ADouble < 922337203685477.0 && Currency(ADouble) == AValue;
}


// The text of a registry or INI value that is not quoted: a float with a
// point (a currency when only a currency holds it exactly), a date-time of
// the locale, or the text itself.
Variant UnquotedText(const String& AText) {
  // The order of checks matters: special floats, then floats, then date-times, then plain text.
  // Integers are tested before this by the INI reader, or arrive already typed from the registry.
  // Booleans arrive as the text "True" or "False" and stay text.
  double d;
  if (SpecialFloatText(AText, d)) return Variant(d);
  TFormatSettings settings;
  if (FloatText(AText, d, settings)) {
    Currency c;
    // Returns a currency only when no double holds it exactly. The registry writer stores such a
    // currency as decimal text, and this branch turns that text back into a currency rather than a
    // rounded double.
    if (TextToFloat(AText, c, settings) && !DoubleHoldsCurrency(c, d)) return Variant(c);
    return Variant(d);
  }
  TDateTime dt;
  // Any text that the locale parses as a date-time comes back as a date variant.
  if (TryStrToDateTime(AText, dt)) return VarFromDateTime(dt);
  return Variant(AText);
}

Boolean IsQuoted(const String& AText) {
  // At least two characters are needed, so a lone '"' is not taken for an empty quoted text. Both
  // text writers add the quotes, which keep leading spaces and keep text such as "12" from reading
  // back as a number.
  return AText.size() >= 2 && AText.front() == u'"' && AText.back() == u'"';
}

// "\" → "\\", CR LF → "\n", TAB → "\t", a lone CR → "\r", a lone LF → "\l".
String EscapeIniText(const String& AText) {
  // For example, a\b followed by CR LF and c becomes "a\\b\nc" inside quotes. The two extra
  // reserved characters are for the quotes.
  String result;
  result.reserve(AText.size() + 2);
  for (size_t i = 0; i < AText.size(); ++i) {
    const Char c = AText[i];
    if (c == u'\\') {
      result += u"\\\\";
    } else if (c == u'\r' && i + 1 < AText.size() && AText[i + 1] == u'\n') {
      result += u"\\n";
      ++i;
    } else if (c == u'\r') {
      result += u"\\r";
    } else if (c == u'\n') {
      result += u"\\l";
    } else if (c == u'\t') {
      result += u"\\t";
    } else {
      result += c;
    }
  }
  return u"\"" + result + u"\"";
}

// Inverse of EscapeIniText. The caller has already removed the quotes.
String UnescapeIniText(const String& AText) {
  String result;
  result.reserve(AText.size());
  for (size_t i = 0; i < AText.size(); ++i) {
    // A backslash that ends the text is copied as it is.
    if (AText[i] != u'\\' || i + 1 >= AText.size()) {
      result += AText[i];
      continue;
    }
    switch (AText[++i]) {
      case u'n': result += u"\r\n"; break;
      case u't': result += u'\t'; break;
      case u'r': result += u'\r'; break;
      case u'l': result += u'\n'; break;
      // A doubled backslash reaches this branch and yields one backslash, which is how
      // EscapeIniText's "\\" reads back.
      default: result += u'\\'; break;  // the escaped character itself is dropped
    }
  }
  return result;
}

// For example, path "Form/Panel" and class "TPanel" give the section "Form/Panel: TPanel".
// SplitSections splits it at the colon and trims the class name.
String IniSection(const String& APath, const String& AClassName) { return APath + u": " + AClassName; }

// "A/B/C" gives {"A","B","C"}, an empty path gives {""}, and "A/" gives {"A",""}. There is always
// at least one part, so parts.back() is valid.
std::vector<String> SplitPath(const String& APath) {
  std::vector<String> parts;
  size_t start = 0;
  for (;;) {
    size_t slash = APath.find(u'/', start);
    parts.push_back(APath.substr(start, slash == String::npos ? String::npos : slash - start));
    if (slash == String::npos) break;
    start = slash + 1;
  }
  return parts;
}

// The registry key of an object: the storage key and the path's parts.
String RegistryKeyOf(const String& AStorageName, const String& APath) {
  // For example, storage "\Root" and path "Form/Panel" give "\Root\Form\Panel".
  String key = AStorageName;
  for (const String& part : SplitPath(APath)) key += u"\\" + part;
  return key;
}

String RegistryRoot(const String& AStorageName) {
  // A leading backslash makes the key absolute from the registry's root key; an empty name becomes
  // "\".
  if (AStorageName.empty() || AStorageName[0] != u'\\') return u"\\" + AStorageName;
  return AStorageName;
}

// Reading the stream form is bounded: no record nests deeper than this.
constexpr Integer MaxStreamDepth = 256;

Integer ReadCount(TReader* AReader, TStream* AStream) {
  // A count is rejected when it is negative or larger than the bytes left. For example, at
  // position 90 of a 100-byte stream, a count of 11 raises.
  const Int64 count = AReader->ReadInt64();
  // every entry takes at least one byte
  if (count < 0 || count > AStream->Size() - AStream->Position()) throw EReadError(u"Stream read error");
  return static_cast<Integer>(count);
}

// Reads one record in the order WriteStreamObject writes it: name, class name, property count,
// each property as a name plus an integer tag plus a value, then the child count and the children,
// read recursively one level deeper.
std::unique_ptr<TvlStreamObject> ReadStreamObject(TReader* AReader, TStream* AStream, Integer ADepth) {
  if (ADepth > MaxStreamDepth) throw EReadError(u"Stream read error");
  auto object = std::make_unique<TvlStreamObject>();
  object->Name = AReader->ReadString();
  object->ClassName = AReader->ReadString();
  for (Integer i = ReadCount(AReader, AStream); i > 0; --i) {
    String name = AReader->ReadString();
    Variant value;
    switch (AReader->ReadInteger()) {
      case 1: value = Variant(AReader->ReadBoolean()); break;
      // A byte is written as a char and narrowed back to Byte here.
      case 2: value = Variant(static_cast<Byte>(AReader->ReadChar())); break;
      case 3: value = Variant(AReader->ReadCurrency()); break;
      case 4: value = VarFromDateTime(AReader->ReadDate()); break;
      case 5: value = Variant(AReader->ReadFloat()); break;
      // Stored as 64 bits and narrowed to Integer when it fits, as the INI reader does.
      case 6: value = IntegerVariant(AReader->ReadInt64()); break;
      case 7: value = Variant(AReader->ReadSingle()); break;
      case 8: value = Variant(AReader->ReadString()); break;
      // The wide text is forced back to varOleStr, so storing it again uses tag 9 again.
      case 9: value = VarAsType(Variant(AReader->ReadWideString()), varOleStr); break;
      // An unknown tag means the size of the value is unknown, so nothing after it can be read.
      default: throw EReadError(u"Stream read error");
    }
    object->Properties.emplace_back(std::move(name), std::move(value));
  }
  for (Integer i = ReadCount(AReader, AStream); i > 0; --i)
    object->Children.push_back(ReadStreamObject(AReader, AStream, ADepth + 1));
  return object;
}

// The write order and tags must stay the same as in ReadStreamObject; a change to one needs the
// same change in the other.
void WriteStreamObject(TWriter* AWriter, const TvlStreamObject& AObject) {
  AWriter->WriteString(AObject.Name);
  AWriter->WriteString(AObject.ClassName);
  // The count matches the records written, because WriteProperty keeps only values whose kind is
  // not None.
  AWriter->WriteInteger(static_cast<Int64>(AObject.Properties.size()));
  for (const auto& [name, value] : AObject.Properties) {
    AWriter->WriteString(name);
    switch (KindOf(value)) {
      case TValueKind::Boolean:
        AWriter->WriteInteger(1);
        AWriter->WriteBoolean(value.AsBoolean());
        break;
      case TValueKind::Byte:
        AWriter->WriteInteger(2);
        AWriter->WriteChar(static_cast<Char>(value.AsInteger()));
        break;
      case TValueKind::Currency:
        AWriter->WriteInteger(3);
        AWriter->WriteCurrency(value.AsCurrency());
        break;
      case TValueKind::Date:
        AWriter->WriteInteger(4);
        AWriter->WriteDate(value.AsDateTime());
        break;
      case TValueKind::Double:
        AWriter->WriteInteger(5);
        AWriter->WriteFloat(value.AsDouble());
        break;
      case TValueKind::Integer:
        AWriter->WriteInteger(6);
        AWriter->WriteInteger(value.AsInt64());
        break;
      case TValueKind::Single:
        AWriter->WriteInteger(7);
        // A single is narrowed back to Single, so it reads back with tag 7 as a Single.
        AWriter->WriteSingle(static_cast<Single>(value.AsDouble()));
        break;
      case TValueKind::AnsiText:
        AWriter->WriteInteger(8);
        AWriter->WriteString(value.AsString());
        break;
      case TValueKind::WideText:
        AWriter->WriteInteger(9);
        AWriter->WriteWideString(value.AsString());
        break;
      case TValueKind::None:
        break;  // never kept (WriteProperty skips such values)
    }
  }
  AWriter->WriteInteger(static_cast<Int64>(AObject.Children.size()));
  for (const auto& child : AObject.Children) WriteStreamObject(AWriter, *child);
}

}  // namespace

// --- Base reader and writer ---------------------------------------------------------------------

void TvlCustomReader::Create(const String& AStorageName) { Create(AStorageName, nullptr); }

// The stream may be null; readers that use a file or the registry work only from the storage name.
void TvlCustomReader::Create(const String& AStorageName, TStream* AStream) {
  inherited::Create();
  FStorageName = AStorageName;
  AssignStream(AStream);
}

// The base reader yields an empty Variant, which WritePropertyValue ignores, so the property keeps
// its value.
Variant TvlCustomReader::ReadProperty(const String&, const String&, const String&) { return Variant(); }

void TvlCustomWriter::Create(const String& AStorageName, Boolean AReCreate) {
  Create(AStorageName, AReCreate, nullptr);
}

void TvlCustomWriter::Create(const String& AStorageName, Boolean AReCreate, TStream* AStream) {
  inherited::Create();
  FStorageName = AStorageName;
  // The INI and registry writers act on the AReCreate argument of their own Create.
  FReCreate = AReCreate;
  SetStorageStream(AStream);
}

void TvlCustomWriter::SetStorageStream(TStream* Value) {
  // The stream is assigned again only when it changes.
  if (FStorageStream != Value) AssignStream(Value);
}

// --- INI file ----------------------------------------------------------------------------------

void TvlIniFileReader::Create(const String& AStorageName, TStream* AStream) {
  inherited::Create(AStorageName, AStream);
  // TMemIniFile reads the named file into memory; every later read uses that copy.
  FIniFile = New<TMemIniFile>(AStorageName);
}

void TvlIniFileReader::Destroy() {
  FreeAndNil(FIniFile);
  inherited::Destroy();
}

// Only an existing file counts as readable. Without one, RestoreWithExistingReader returns and
// leaves the object as it was.
Boolean TvlIniFileReader::IsReadable() { return FileExists(StorageName()); }

// Files without a Main section read as version 0.
void TvlIniFileReader::StartRead() { FStorageVersion = FIniFile->ReadInteger(MainSection, VersionIdent, 0); }

void TvlIniFileReader::ReadProperties(const String& AObjectFullName, const String& AClassName,
                                      TStrings* AProperties) {
  FIniFile->ReadSection(IniSection(AObjectFullName, AClassName), AProperties);
}

Variant TvlIniFileReader::ReadProperty(const String& AObjectFullName, const String& AClassName,
                                       const String& AName) {
  // A missing key gives an empty text. The checks run in order: a quoted text is returned as text,
  // an integer text as Integer or Int64, and anything else goes to UnquotedText. For example, 42
  // gives Integer 42, while "42" in quotes gives the text 42.
  const String text = FIniFile->ReadString(IniSection(AObjectFullName, AClassName), AName, String());
  if (IsQuoted(text)) {
    String inner = text.substr(1, text.size() - 2);
    // Only version-1 files are unescaped; the texts of older files are taken literally.
    return Variant(StorageVersion() == 1 ? UnescapeIniText(inner) : inner);
  }
  Int64 i;
  if (TryStrToInt64(text, i)) return IntegerVariant(i);
  return UnquotedText(text);
}

void TvlIniFileReader::SplitSections() {
  // Set first so that the parsing runs once per reader; later ReadChildren calls use FSections.
  FSectionsSplit = true;
  Owned<TStringList> sections(New<TStringList>());
  FIniFile->ReadSections(sections.get());
  for (Integer i = 0; i < sections->Count(); ++i) {
    const String section = sections->Strings(i);
    const size_t colon = section.find(u':');
    // Sections without a colon, such as Main, are not objects.
    if (colon == String::npos) continue;  // "Main"
    const String path = section.substr(0, colon);
    const size_t slash = path.rfind(u'/');
    TSectionName s;
    // For example, "Form/Panel/Edit: TEdit" gives Parent "Form/Panel/", Name "Edit" and ClassName
    // "TEdit". "Form: TForm" gives an empty Parent and the Name "Form".
    s.Parent = slash == String::npos ? String() : path.substr(0, slash + 1);
    s.Name = slash == String::npos ? path : path.substr(slash + 1);
    s.ClassName = Trim(section.substr(colon + 1));
    s.Section = section;
    FSections.push_back(s);
  }
}

void TvlIniFileReader::ReadChildren(const String& AObjectFullName, const String&, TStrings* AChildrenClassNames,
                                    TStrings* AChildrenNames) {
  if (!FSectionsSplit) SplitSections();
  // Parent holds the whole path up to the last slash, so only direct children match; the
  // comparison ignores case.
  const String parent = AObjectFullName + u"/";
  for (const TSectionName& s : FSections)
    if (SameText(s.Parent, parent)) {
      AChildrenClassNames->Add(s.ClassName);
      AChildrenNames->Add(s.Name);
    }
}

void TvlIniFileWriter::Create(const String& AStorageName, Boolean AReCreate, TStream* AStream) {
  inherited::Create(AStorageName, AReCreate, AStream);
  // The existing file is loaded first. With AReCreate, the memory copy is cleared, so once
  // UpdateFile saves, the file holds only this write's sections.
  FIniFile = New<TMemIniFile>(AStorageName);
  if (AReCreate) FIniFile->Clear();
}

void TvlIniFileWriter::Destroy() {
  FreeAndNil(FIniFile);
  inherited::Destroy();
}

// Version 1 tells the reader to unescape quoted texts.
void TvlIniFileWriter::StartWrite() { FIniFile->WriteInteger(MainSection, VersionIdent, 1); }

// Writes the memory copy to disk. StoreWithExistingWriter calls this only after StoreObject has
// finished.
void TvlIniFileWriter::FinishWrite() { FIniFile->UpdateFile(); }

void TvlIniFileWriter::BeginWriteObject(const String& AObjectFullName, const String& AClassName) {
  // An empty key makes the section exist even for an object without properties, so ReadChildren
  // finds it. RestoreObject skips the empty name this adds to ReadSection's list.
  FIniFile->WriteString(IniSection(AObjectFullName, AClassName), String(), String());
}

void TvlIniFileWriter::WriteProperty(const String& AObjectFullName, const String& AClassName, const Variant& AValue,
                                     const String& AName) {
  const String section = IniSection(AObjectFullName, AClassName);
  switch (KindOf(AValue)) {
    case TValueKind::Byte:
    case TValueKind::Integer:
      // the exact decimal: a 64-bit value reads back as it was
      FIniFile->WriteString(section, AName, IntToStr(AValue.AsInt64()));
      break;
    // numbers in the fixed form: a file written under one locale reads under any other
    // (a single reads back from the platform's float text; a double may need more digits)
    case TValueKind::Single:
      // A single is written in the point form, so a comma locale cannot make it unreadable.
      FIniFile->WriteString(section, AName, FloatToStr(AValue.AsDouble(), PointSettings()));
      break;
    case TValueKind::Double:
      FIniFile->WriteString(section, AName, ExactFloatText(AValue.AsDouble()));
      break;
    // the exact value: the float text of a double would round the largest currencies
    case TValueKind::Currency:
      FIniFile->WriteString(section, AName, CurrToStr(AValue.AsCurrency(), PointSettings()));
      break;
    // This reads back as a date only when UnquotedText's locale date-time parse accepts the
    // written text.
    case TValueKind::Date: FIniFile->WriteDateTime(section, AName, AValue.AsDateTime()); break;
    case TValueKind::AnsiText:
    // Texts are quoted and escaped so that line breaks stay on one INI line and the texts are not
    // taken for numbers.
    case TValueKind::WideText: FIniFile->WriteString(section, AName, EscapeIniText(AValue.AsString())); break;
    case TValueKind::Boolean:
    case TValueKind::None: break;  // Booleans reach the writers as text; other kinds have no form
  }
}

// --- Registry ------------------------------------------------------------------------------------

void TvlRegistryReader::Create(const String& AStorageName, TStream* AStream) {
  // The root is made absolute before the base stores it as the storage name.
  inherited::Create(RegistryRoot(AStorageName), AStream);
  // Opened with read access only. OpenObjectKey opens each object key by its full path, so the
  // result of this first open is not needed.
  FRegistry = New<TRegistry>(win::KEY_READ);
  FRegistry->OpenKeyReadOnly(StorageName());
}

void TvlRegistryReader::Destroy() {
  FreeAndNil(FRegistry);
  inherited::Destroy();
}

// The last opened object key is cached, because ReadProperties, each ReadProperty and ReadChildren
// all ask for the same path.
Boolean TvlRegistryReader::OpenObjectKey(const String& AObjectFullName) {
  const String key = RegistryKeyOf(StorageName(), AObjectFullName);
  // CurrentKey must also be set, so a cached name without an open key is opened again.
  if (FObjectKey == key && FRegistry->CurrentKey()) return true;
  // Cleared before opening, so a failed open does not leave the cache naming a key that is not
  // current.
  FObjectKey.clear();
  if (!FRegistry->OpenKeyReadOnly(key)) return false;
  FObjectKey = key;
  return true;
}

void TvlRegistryReader::ReadProperties(const String& AObjectFullName, const String&, TStrings* AProperties) {
  if (OpenObjectKey(AObjectFullName)) FRegistry->GetValueNames(AProperties);
}

Variant TvlRegistryReader::ReadProperty(const String& AObjectFullName, const String&, const String& AName) {
  if (!OpenObjectKey(AObjectFullName) || !FRegistry->ValueExists(AName)) return Variant();
  switch (FRegistry->GetDataType(AName)) {
    case rdString:
    case rdExpandString: {
      const String text = FRegistry->ReadString(AName);
      // The registry writer does not escape, so only the quotes are removed.
      if (IsQuoted(text)) return Variant(text.substr(1, text.size() - 2));
      return UnquotedText(text);
    }
    // Written by the writer for integers within 32 bits and for Booleans as 0 or 1; both come back
    // as Integer.
    case rdInteger: return Variant(FRegistry->ReadInteger(AName));
    case rdBinary:
      // Only an 8-byte binary value is taken as a double; any other size yields an empty value,
      // and the property is left as it was.
      if (FRegistry->GetDataSize(AName) != 8) return Variant();
      return Variant(FRegistry->ReadFloat(AName));
    // Any other type is queried raw, and a value is returned only for a REG_QWORD of exactly eight
    // bytes.
    default: {
      // a 64-bit integer (REG_QWORD): written for values beyond 32 bits
      win::DWORD type = 0, size = sizeof(Int64);
      Int64 value = 0;
      if (win::RegQueryValueExW(FRegistry->CurrentKey(), AName.c_str(), nullptr, &type,
                                reinterpret_cast<win::LPBYTE>(&value), &size) == 0 &&
          type == win::REG_QWORD && size == sizeof(Int64))
        return Variant(value);
      return Variant();
    }
  }
}

void TvlRegistryReader::ReadChildren(const String& AObjectFullName, const String&, TStrings* AChildrenClassNames,
                                     TStrings* AChildrenNames) {
  if (!OpenObjectKey(AObjectFullName)) return;
  Owned<TStringList> keys(New<TStringList>());
  FRegistry->GetKeyNames(keys.get());
  // Only the first subkey with that name is skipped; any others are listed as children.
  Boolean skipped = false;
  for (Integer i = 0; i < keys->Count(); ++i) {
    const String name = keys->Strings(i);
    if (!skipped && SameText(name, ClassNameKey)) {
      skipped = true;
      continue;
    }
    String className;
    // The child's class name is read from its ClassNameKey subkey; when that subkey or value is
    // missing, the class name is empty.
    const String classKey = FObjectKey + u"\\" + name + u"\\" + ClassNameKey;
    if (FRegistry->OpenKeyReadOnly(classKey) && FRegistry->ValueExists(ClassNameValue) &&
        FRegistry->GetDataType(ClassNameValue) == rdString)
      className = FRegistry->ReadString(ClassNameValue);
    // Opening classKey moved the current key, so the object key is reopened before the next child.
    // This keeps the FObjectKey cache valid.
    FRegistry->OpenKeyReadOnly(FObjectKey);
    AChildrenClassNames->Add(className);
    AChildrenNames->Add(name);
  }
}

void TvlRegistryWriter::Create(const String& AStorageName, Boolean AReCreate, TStream* AStream) {
  inherited::Create(RegistryRoot(AStorageName), AReCreate, AStream);
  FRegistry = New<TRegistry>();
  // With AReCreate, the whole storage key tree is deleted first. An empty name, which maps to the
  // bare root "\", is never deleted.
  if (AReCreate && !AStorageName.empty()) FRegistry->DeleteKey(StorageName());
}

void TvlRegistryWriter::Destroy() {
  FreeAndNil(FRegistry);
  inherited::Destroy();
}

void TvlRegistryWriter::BeginWriteObject(const String& AObjectFullName, const String& AClassName) {
  // The storage key is created if needed and opened once per writer, before the first object.
  if (!FRootOpened) {
    if (!FRegistry->KeyExists(StorageName()) && !FRegistry->CreateKey(StorageName()))
      throw ERegistryException(Format(u"Can't create the registry key: \\%s", {StorageName()}));
    if (!FRegistry->OpenKey(StorageName(), false))
      throw ERegistryException(Format(u"Can't open the registry key: \\%s", {StorageName()}));
    FRootOpened = true;
  }
  const String key = RegistryKeyOf(StorageName(), AObjectFullName);
  // Opens the object key, creating it, and then its ClassNameKey subkey, where the class name is
  // written. The object key is then reopened so that the following WriteProperty calls store their
  // values on it.
  Boolean ok = FRegistry->OpenKey(key, true) && FRegistry->OpenKey(key + u"\\" + ClassNameKey, true);
  if (ok) {
    FRegistry->WriteString(ClassNameValue, AClassName);
    ok = FRegistry->OpenKey(key, false);
  }
  // Any failed open raises with the object's path.
  if (!ok) throw ERegistryException(Format(u"Error store %s object", {AObjectFullName}));
}

void TvlRegistryWriter::EndWriteObject(const String& AObjectFullName, const String&) {
  const size_t slash = AObjectFullName.rfind(u'/');
  const String parent = slash == String::npos ? String() : AObjectFullName.substr(0, slash);
  // Makes the parent's key current again, or the storage key for a top-level object; the result of
  // the open is not checked.
  FRegistry->OpenKey(parent.empty() ? StorageName() : RegistryKeyOf(StorageName(), parent), false);
}

void TvlRegistryWriter::WriteProperty(const String&, const String&, const Variant& AValue, const String& AName) {
  switch (KindOf(AValue)) {
    // A Boolean is stored as a DWORD of 0 or 1 and reads back as an Integer.
    case TValueKind::Boolean: FRegistry->WriteInteger(AName, AValue.AsBoolean() ? 1 : 0); break;
    case TValueKind::Byte:
    case TValueKind::Integer: {
      const Int64 value = AValue.AsInt64();
      // For example, -1 fits and is stored as a DWORD, while 3000000000 does not and is stored as
      // a REG_QWORD.
      if (value >= INT32_MIN && value <= INT32_MAX) {
        FRegistry->WriteInteger(AName, static_cast<Integer>(value));
      } else {
        // beyond 32 bits: a REG_QWORD, so that the value reads back as it was
        if (win::RegSetValueExW(FRegistry->CurrentKey(), AName.c_str(), 0, win::REG_QWORD,
                                reinterpret_cast<const win::BYTE*>(&value), sizeof(value)) != 0)
          throw ERegistryException(Format(u"Failed to set data for '%s'", {AName}));
      }
      break;
    }
    // A currency as its 8-byte double, which the reader reads back (its own
    // 8 bytes would read as a meaningless double); one that no double holds
    // exactly as its decimal text, which the reader reads back as a currency.
    case TValueKind::Currency: {
      const Currency value = AValue.AsCurrency();
      // For example, 1.5 is held exactly by a double and is stored as its 8-byte binary. A value
      // near the range's ends is stored as text, and the reader's UnquotedText turns it back into
      // a currency because no double holds it.
      if (DoubleHoldsCurrency(value, value.ToDouble()))
        FRegistry->WriteFloat(AName, value.ToDouble());
      else
        FRegistry->WriteString(AName, CurrToStr(value, PointSettings()));
      break;
    }
    case TValueKind::Single:
    // A single is widened and reads back as a double.
    case TValueKind::Double: FRegistry->WriteFloat(AName, AValue.AsDouble()); break;
    case TValueKind::Date: FRegistry->WriteDateTime(AName, AValue.AsDateTime()); break;
    case TValueKind::AnsiText:
    // Quoted without escaping; the reader removes only the quotes.
    case TValueKind::WideText: FRegistry->WriteString(AName, u"\"" + AValue.AsString() + u"\""); break;
    case TValueKind::None: break;
  }
}

// --- Stream ----------------------------------------------------------------------------------------

Boolean TvlStreamReader::IsReadable() { return StorageStream() && StorageStream()->Size() > 0; }

void TvlStreamReader::AssignStream(TStream* AStream) { inherited::AssignStream(AStream); }

void TvlStreamReader::Destroy() {
  // FRoot is owned by this raw pointer and deleted here.
  delete FRoot;
  FRoot = nullptr;
  inherited::Destroy();
}

void TvlStreamReader::StartRead() {
  // A tree from an earlier read and the FindObject cache are dropped before the new parse.
  delete FRoot;
  FRoot = nullptr;
  FLastObject = nullptr;
  FLastPath.clear();
  TStream* stream = StorageStream();
  // With nothing left to read, FRoot stays null and every lookup finds nothing.
  if (!stream || stream->Position() >= stream->Size()) return;
  // The reader is freed by the Finally guard, also when parsing raises.
  TReader* reader = New<TReader>(stream, 4096);
  Finally freeReader([&] { Free(reader); });
  try {
    // Ownership passes to FRoot only after a complete parse; on a raise, the unique_ptr frees the
    // partial tree.
    FRoot = ReadStreamObject(reader, stream, 0).release();
  } catch (const EReadError&) {
    throw;
  } catch (const Exception&) {
    // other data (a float no number can hold, ...): the stream-reading error
    throw EReadError(u"Stream read error");
  }
}

TvlStreamObject* TvlStreamReader::FindObject(const String& AObjectFullName) {
  if (!FRoot) return nullptr;
  // The last path is cached, including paths that found nothing.
  if (FLastObject && FLastPath == AObjectFullName) return FLastObject;
  const std::vector<String> parts = SplitPath(AObjectFullName);
  TvlStreamObject* object = FRoot;
  // The first part names the root, so the walk starts at index 1 and follows children by exact
  // name. For example, "Form/Panel" looks for the child "Panel" under the root.
  for (size_t i = 1; i < parts.size() && object; ++i) {
    TvlStreamObject* found = nullptr;
    for (const auto& child : object->Children)
      if (child->Name == parts[i]) {
        found = child.get();
        break;
      }
    object = found;
  }
  // For a one-part path, this is the check that the root has that name.
  if (object && object->Name != parts.back()) object = nullptr;
  FLastPath = AObjectFullName;
  FLastObject = object;
  return object;
}

void TvlStreamReader::ReadProperties(const String& AObjectFullName, const String&, TStrings* AProperties) {
  if (TvlStreamObject* object = FindObject(AObjectFullName))
    for (const auto& property : object->Properties) AProperties->Add(property.first);
}

Variant TvlStreamReader::ReadProperty(const String& AObjectFullName, const String&, const String& AName) {
  if (TvlStreamObject* object = FindObject(AObjectFullName))
    for (const auto& property : object->Properties)
      if (property.first == AName) return property.second;
  return Variant();
}

void TvlStreamReader::ReadChildren(const String& AObjectFullName, const String&, TStrings* AChildrenClassNames,
                                   TStrings* AChildrenNames) {
  if (TvlStreamObject* object = FindObject(AObjectFullName))
    for (const auto& child : object->Children) {
      AChildrenClassNames->Add(child->ClassName);
      AChildrenNames->Add(child->Name);
    }
}

// A writer needs only an assigned stream; FinishWrite writes from the stream's current position.
Boolean TvlStreamWriter::IsWritable() { return StorageStream() != nullptr; }

void TvlStreamWriter::AssignStream(TStream* AStream) { inherited::AssignStream(AStream); }

void TvlStreamWriter::Destroy() {
  delete FRoot;
  FRoot = nullptr;
  inherited::Destroy();
}

void TvlStreamWriter::BeginWriteObject(const String& AObjectFullName, const String& AClassName) {
  // The new object's name is the last part of its path. For example, "Form/Panel/Edit" gives the
  // name Edit.
  const std::vector<String> parts = SplitPath(AObjectFullName);
  auto object = std::make_unique<TvlStreamObject>();
  object->Name = parts.back();
  object->ClassName = AClassName;
  FCurrent = object.get();
  // The first object begun becomes the root when its path has one part.
  if (!FRoot) {
    if (parts.size() == 1) FRoot = object.release();
    return;
  }
  TvlStreamObject* parent = FRoot;
  // Walks from the root through the middle parts by exact name. StoreObject begins a parent before
  // its children, so by this point the parent is already in the tree.
  for (size_t i = 1; i + 1 < parts.size() && parent; ++i) {
    TvlStreamObject* found = nullptr;
    for (const auto& child : parent->Children)
      if (child->Name == parts[i]) {
        found = child.get();
        break;
      }
    parent = found;
  }
  // A further one-part path has no parent in the tree.
  if (parent && parts.size() > 1)
    parent->Children.push_back(std::move(object));
  else
    FCurrent = nullptr;  // no place in the tree: its properties go nowhere
}

void TvlStreamWriter::WriteProperty(const String&, const String&, const Variant& AValue, const String& AName) {
  // A kind the stream form has no tag for is skipped whole: a name without
  // a value would leave the stream unreadable.
  if (FCurrent && KindOf(AValue) != TValueKind::None) FCurrent->Properties.emplace_back(AName, AValue);
}

void TvlStreamWriter::StartWrite() {
  // A tree left from a write that never finished is dropped.
  delete FRoot;
  FRoot = nullptr;
  FCurrent = nullptr;
}

void TvlStreamWriter::FinishWrite() {
  // Ownership is taken so the tree is freed even if writing raises. FRoot is cleared, so a second
  // FinishWrite writes nothing.
  std::unique_ptr<TvlStreamObject> root(FRoot);
  FRoot = nullptr;
  FCurrent = nullptr;
  // Nothing is written when no object was begun or no stream is assigned.
  if (!root || !StorageStream()) return;
  TWriter* writer = New<TWriter>(StorageStream(), 4096);
  Finally freeWriter([&] { Free(writer); });
  WriteStreamObject(writer, *root);
}

// --- TvlStorage ---------------------------------------------------------------------------------------

void TvlStorage::Create(const String& AStorageName, TStream* AStream) {
  inherited::Create();
  FStorageName = AStorageName;
  FStream = AStream;
  // By default every store clears the INI file or deletes the registry key first.
  FReCreate = true;
}

void TvlStorage::Create(const String& AStorageName) { Create(AStorageName, nullptr); }

void TvlStorage::Create(TStream* AStream) { Create(String(), AStream); }

// The event, when assigned, takes precedence over the field; the same holds for
// GetUseInterfaceOnly.
TvlStorageModes TvlStorage::GetModes() { return Assigned(FOnGetStorageModes) ? FOnGetStorageModes(this) : FModes; }

Boolean TvlStorage::GetUseInterfaceOnly() {
  return Assigned(FOnGetUseInterfaceOnly) ? FOnGetUseInterfaceOnly(this) : FUseInterfaceOnly;
}

// The name is chosen in this order: the given name, the provider's name, the component's Name, or
// "Object". It is then prefixed with FNamePrefix and a dot; for example, prefix "Cfg" and name
// "Grid" give "Cfg.Grid".
String TvlStorage::GetObjectName(const String& AObjectName) {
  String name = AObjectName;
  if (name.empty()) {
    IvlStoredPropertiesProvider* provider = nullptr;
    if (Supports(FStoredObject, provider))
      name = provider->GetStoredObjectName();
    else if (TComponent* component = dynamic_cast<TComponent*>(FStoredObject))
      name = component->Name();
    else
      name = u"Object";
  }
  if (!FNamePrefix.empty()) name = FNamePrefix + u"." + name;
  return name;
}

// The provider's list is used when it returns true. Otherwise the list is cleared and every RTTI
// property except method (event) properties is used.
void TvlStorage::ListStoredProperties(TStrings* AProperties) {
  IvlStoredPropertiesProvider* provider = nullptr;
  if (Supports(FStoredObject, provider) && provider->GetStoredProperties(AProperties)) return;
  AProperties->Clear();
  for (const TPropInfo* info : GetPropList(FStoredObject))
    if (info->PropType->Kind != tkMethod) AProperties->Add(info->Name);
}

// Provider children are always added. The remaining children are added only with
// smSavePublishedClassProperties: collection items named by their index ("0", "1", ...) when there
// is no provider, then published object properties with a getter and a non-null value that
// FOnTestClassProperty accepts.
void TvlStorage::ListStoredChildren(TStringList* AChildren) {
  IvlStoredChildrenProvider* children = nullptr;
  const Boolean hasProvider = Supports(FStoredObject, children);
  if (hasProvider) children->GetStoredChildren(AChildren);
  if (!GetModes().Contains(smSavePublishedClassProperties)) return;
  if (TCollection* collection = dynamic_cast<TCollection*>(FStoredObject); collection && !hasProvider)
    for (Integer i = 0; i < collection->Count(); ++i) AChildren->AddObject(IntToStr(i), collection->Items(i));
  for (const TPropInfo* info : GetPropList(FStoredObject)) {
    if (info->PropType->Kind != tkClass || !info->Getter) continue;
    TObject* object = GetObjectProp(FStoredObject, info);
    if (!object) continue;
    if (Assigned(FOnTestClassProperty) && !FOnTestClassProperty(this, info->Name, object)) continue;
    AChildren->AddObject(info->Name, object);
  }
}

Variant TvlStorage::ReadPropertyValue(const String& AName) {
  // The result starts as Null, and StoreObject does not write Null, so a property that yields
  // nothing is not stored.
  Variant result = Null();
  IvlStoredPropertiesProvider* provider = nullptr;
  Supports(FStoredObject, provider);
  auto fromProvider = [&] {
    if (provider) result = provider->GetStoredPropertyValue(AName);
  };
  // In interface-only mode, RTTI is not consulted at all and every value comes from the provider.
  const TPropInfo* info = GetUseInterfaceOnly() ? nullptr : GetPropInfo(FStoredObject, AName);
  if (GetUseInterfaceOnly() || !info || !info->Getter) {
    fromProvider();
  } else {
    switch (info->PropType->Kind) {
      case tkInteger:
      case tkChar:
      // Char properties are stored by their ordinal value.
      case tkWChar: result = Variant(static_cast<Integer>(GetOrdProp(FStoredObject, info))); break;
      // An enumeration is stored by its name, which SetEnumProp reads back.
      case tkEnumeration: result = Variant(GetEnumProp(FStoredObject, info)); break;
      case tkFloat:
        // A currency property keeps its exact value, and any other float is stored as a double.
        result = IsCurrencyProp(info) ? Variant(GetCurrencyProp(FStoredObject, info))
                                      : Variant(GetFloatProp(FStoredObject, info));
        break;
      case tkString:
      case tkLString:
      case tkUString: result = Variant(GetStrProp(FStoredObject, info)); break;
      case tkSet: result = Variant(GetSetProp(FStoredObject, info, true)); break;
      case tkClass:
        // When stored by name, an object that is null or not a component leaves the result Null,
        // so the property is not stored.
        if (FSaveComponentPropertiesByName) {
          if (TComponent* component = dynamic_cast<TComponent*>(GetObjectProp(FStoredObject, info)))
            result = Variant(component->Name());
        } else {
          fromProvider();
        }
        break;
      case tkWString: result = VarAsType(Variant(GetWideStrProp(FStoredObject, info)), varOleStr); break;
      case tkVariant: result = GetVariantProp(FStoredObject, info); break;
      case tkInt64: result = Variant(GetInt64Prop(FStoredObject, info)); break;
      default: fromProvider(); break;
    }
  }
  // Every Boolean leaves here as the text "True" or "False", so the writers receive text rather
  // than a Boolean from this path.
  if (result.VType() == varBoolean) result = Variant(String(result.AsBoolean() ? u"True" : u"False"));
  return result;
}

void TvlStorage::WritePropertyValue(const String& AName, const Variant& AValue, Boolean AApply) {
  // An empty or Null value never changes a property.
  if (VarIsNull(AValue) || VarIsEmpty(AValue)) return;
  IvlStoredPropertiesProvider* provider = nullptr;
  Supports(FStoredObject, provider);
  auto toProvider = [&] {
    // The provider is called only on the applying pass.
    if (provider && AApply) provider->SetStoredPropertyValue(AName, AValue);
  };
  const TPropInfo* info = GetUseInterfaceOnly() ? nullptr : GetPropInfo(FStoredObject, AName);
  if (GetUseInterfaceOnly() || !info || !info->Setter) {
    // a class property is set through its object even without a setter
    if (!info || info->PropType->Kind != tkClass || GetUseInterfaceOnly()) {
      toProvider();
      return;
    }
  }
  // Each value is converted first; without AApply nothing more happens, so a
  // value that does not convert raises before anything is set.
  switch (info->PropType->Kind) {
    case tkInteger:
    case tkChar:
    case tkWChar: {
      const Integer value = AValue.AsInteger();
      if (AApply) SetOrdProp(FStoredObject, info, value);
      break;
    }
    case tkEnumeration: {
      const String value = AValue.AsString();
      // an unknown name raises there before anything is set
      if (AApply || GetEnumValue(info->PropType, value) < 0) SetEnumProp(FStoredObject, info, value);
      break;
    }
    case tkFloat:
      if (IsCurrencyProp(info)) {
        const Currency value = AValue.AsCurrency();  // exact, also at the ends of the range
        if (AApply) SetCurrencyProp(FStoredObject, info, value);
      } else {
        const double value = AValue.AsDouble();
        if (AApply) SetFloatProp(FStoredObject, info, value);
      }
      break;
    case tkString:
    case tkLString:
    case tkUString: {
      const String value = AValue.AsString();
      if (AApply) SetStrProp(FStoredObject, info, value);
      break;
    }
    case tkSet: {
      const String value = AValue.AsString();
      if (AApply)
        SetSetProp(FStoredObject, info, value);
      else
        static_cast<void>(StringToSet(info, value));  // an unknown name raises
      break;
    }
    case tkClass:
      // A class property is neither checked nor set on the check pass.
      if (!AApply) break;
      // By-name restoring applies only to text values for properties whose class descends from
      // TComponent. The component is looked up through FOnGetComponentByName, and a null result
      // leaves the property unchanged.
      if (FSaveComponentPropertiesByName && VarIsStr(AValue) && info->PropType->ClassType &&
          info->PropType->ClassType->InheritsFrom(TComponent::StaticClass())) {
        if (!Assigned(FOnGetComponentByName) || !info->Setter) break;
        if (TComponent* component = FOnGetComponentByName(this, AValue.AsString()))
          SetObjectProp(FStoredObject, info, component);
      } else {
        // Any other class property value goes to the provider.
        toProvider();
      }
      break;
    case tkWString: {
      const String value = AValue.AsString();
      if (AApply) SetWideStrProp(FStoredObject, info, value);
      break;
    }
    case tkVariant:
      if (AApply) SetVariantProp(FStoredObject, info, AValue);
      break;
    case tkInt64: {
      const Int64 value = AValue.AsInt64();
      if (AApply) SetInt64Prop(FStoredObject, info, value);
      break;
    }
    default: toProvider(); break;
  }
}

// The child storage's prefix is the parent's path plus "/". The events, FModes and the by-name
// flag are copied, but FNamePrefix is not, so only the top-level name carries the dotted prefix.
// The child has no storage name and never creates a reader or writer itself.
TvlStorage* TvlStorage::NewChildStorage(TObject* AChild, const String& AObjectPath) {
  TvlStorage* storage = New<TvlStorage>(String());
  storage->FObjectNamePrefix = AObjectPath + u"/";
  storage->FStoredObject = AChild;
  storage->FOnTestClassProperty = FOnTestClassProperty;
  storage->FOnGetComponentByName = FOnGetComponentByName;
  storage->FModes = FModes;
  storage->FSaveComponentPropertiesByName = FSaveComponentPropertiesByName;
  return storage;
}

void TvlStorage::StoreObject(TvlCustomWriter* AWriter, const String& AObjectName) {
  // For example, a top-level "Form" with a child property "Font" gives the child path "Form/Font".
  const String path = FObjectNamePrefix + GetObjectName(AObjectName);
  const String className = FStoredObject->ClassName();
  AWriter->BeginWriteObject(path, className);
  Owned<TStringList> properties(New<TStringList>());
  ListStoredProperties(properties.get());
  for (Integer i = 0; i < properties->Count(); ++i) {
    const String name = properties->Strings(i);
    const Variant value = ReadPropertyValue(name);
    // Empty and Null values are skipped, so the writer receives only values it can store.
    if (!VarIsEmpty(value) && !VarIsNull(value)) AWriter->WriteProperty(path, className, value, name);
  }
  Owned<TStringList> children(New<TStringList>());
  ListStoredChildren(children.get());
  for (Integer i = 0; i < children->Count(); ++i) {
    // Each child storage is freed once that child's subtree has been written.
    Owned<TvlStorage> child(NewChildStorage(children->Objects(i), path));
    child->StoreObject(AWriter, children->Strings(i));
  }
  AWriter->EndWriteObject(path, className);
}

void TvlStorage::RestoreObject(TvlCustomReader* AReader, const String& AObjectName) {
  // Must build the same path as StoreObject did, because every reader looks objects up by path.
  const String path = FObjectNamePrefix + GetObjectName(AObjectName);
  const String className = FStoredObject->ClassName();
  Owned<TStringList> properties(New<TStringList>());
  AReader->ReadProperties(path, className, properties.get());
  // Every value is read and converted before any is set: a value that does
  // not convert leaves the object's properties as they were.
  // A stored name is an identifier: a name read in another case (a file
  // edited by hand) is taken in the object's own spelling, compared
  // invariantly, never by the locale's casing.
  Owned<TStringList> known(New<TStringList>());
  ListStoredProperties(known.get());
  std::vector<std::pair<String, Variant>> values;
  for (Integer i = 0; i < properties->Count(); ++i) {
    const String read = properties->Strings(i);
    // An empty name is the INI writer's section marker and is not a property.
    if (read.empty()) continue;
    String name = read;
    // A name not known to the object is kept as read, and WritePropertyValue then hands it to the
    // provider.
    for (Integer j = 0; j < known->Count(); ++j)
      if (SameText(known->Strings(j), read)) {
        name = known->Strings(j);
        break;
      }
    // Read with the name as stored, because the medium holds that spelling.
    values.emplace_back(name, AReader->ReadProperty(path, className, read));
  }
  // The check pass raises on the first value that does not convert, before anything is set; the
  // applying pass follows.
  for (const auto& [name, value] : values) WritePropertyValue(name, value, false);
  for (const auto& [name, value] : values) WritePropertyValue(name, value);

  Owned<TStringList> storedClasses(New<TStringList>()), storedNames(New<TStringList>());
  AReader->ReadChildren(path, className, storedClasses.get(), storedNames.get());
  Owned<TStringList> current(New<TStringList>());
  ListStoredChildren(current.get());
  // Children without a name get one from a temporary storage: the provider's name, the component's
  // Name, or "Object", with no dotted prefix.
  for (Integer i = 0; i < current->Count(); ++i)
    if (current->Strings(i).empty()) {
      Owned<TvlStorage> named(NewChildStorage(current->Objects(i), path));
      current->SetStrings(i, named->GetObjectName(String()));
    }

  IvlStoredChildrenProvider* provider = nullptr;
  Supports(FStoredObject, provider);
  TCollection* collection = dynamic_cast<TCollection*>(FStoredObject);
  const TvlStorageModes modes = GetModes();
  // Stored children are matched to current ones by name, ignoring case, and take the current
  // spelling. Each match is removed, so duplicates pair with different objects and the list ends
  // with the children that have no stored counterpart.
  for (Integer i = 0; i < storedNames->Count(); ++i) {
    String name = storedNames->Strings(i);
    TObject* child = nullptr;
    for (Integer j = 0; j < current->Count(); ++j)
      if (SameText(current->Strings(j), name)) {
        child = current->Objects(j);
        name = current->Strings(j);
        current->Delete(j);
        break;
      }
    if (!child && modes.Contains(smChildrenCreating)) {
      // With smChildrenCreating, a missing child is created by the provider from the stored class
      // name, or else added to the collection.
      if (provider) child = provider->CreateStoredChild(name, storedClasses->Strings(i));
      if (!child && collection) child = collection->Add();
    }
    if (!child) continue;  // neither found nor made: its subtree is skipped
    Owned<TvlStorage> storage(NewChildStorage(child, path));
    storage->RestoreObject(AReader, name);
  }
  // With smChildrenDeleting, the leftover children are handed to the provider, or, without one,
  // freed when they are collection items.
  if (modes.Contains(smChildrenDeleting))
    for (Integer j = current->Count() - 1; j >= 0; --j) {
      if (provider)
        provider->DeleteStoredChild(current->Strings(j), current->Objects(j));
      else if (collection && Is<TCollectionItem>(current->Objects(j)))
        Free(current->Objects(j));
    }
}

void TvlStorage::StoreTo(TObject* AObject, TvlCustomWriterClass AWriterClass) {
  using TCreate = void (TvlCustomWriter::*)(const String&, Boolean, TStream*);
  // Creates the chosen writer class through its three-argument Create, using the storage's name,
  // re-create flag and stream; the Finally guard frees it even when storing raises.
  TvlCustomWriter* writer = CreateFrom(AWriterClass, static_cast<TCreate>(&TvlCustomWriter::Create), FStorageName,
                                       FReCreate, FStream);
  Finally freeWriter([&] { Free(writer); });
  StoreWithExistingWriter(AObject, writer);
}

void TvlStorage::StoreWithExistingWriter(TObject* AObject, TvlCustomWriter* AWriter) {
  // With no writer, or one that cannot write, nothing happens and the object is not recorded.
  if (!AWriter || !AWriter->IsWritable()) return;
  FStoredObject = AObject;
  // StartWrite comes first: the INI writer stores the version, and the stream writer drops any old
  // tree.
  AWriter->StartWrite();
  // Finished only when everything was written: a writer that failed half way
  // leaves the file (stream) as it was rather than half written.
  StoreObject(AWriter, String());
  AWriter->FinishWrite();
}

void TvlStorage::RestoreFrom(TObject* AObject, TvlCustomReaderClass AReaderClass) {
  using TCreate = void (TvlCustomReader::*)(const String&, TStream*);
  TvlCustomReader* reader =
      CreateFrom(AReaderClass, static_cast<TCreate>(&TvlCustomReader::Create), FStorageName, FStream);
  Finally freeReader([&] { Free(reader); });
  RestoreWithExistingReader(AObject, reader);
}

void TvlStorage::RestoreWithExistingReader(TObject* AObject, TvlCustomReader* AReader) {
  // With no reader, or one with nothing to read, the object is left as it was.
  if (!AReader || !AReader->IsReadable()) return;
  FStoredObject = AObject;
  AReader->StartRead();
  // FinishRead runs even when RestoreObject raises.
  Finally finish([&] { AReader->FinishRead(); });
  RestoreObject(AReader, String());
}

// Each of these binds the two generic paths to one medium's reader or writer class.
void TvlStorage::RestoreFromIni(TObject* AObject) { RestoreFrom(AObject, ClassOf<TvlIniFileReader>()); }
void TvlStorage::RestoreFromRegistry(TObject* AObject) { RestoreFrom(AObject, ClassOf<TvlRegistryReader>()); }
void TvlStorage::RestoreFromStream(TObject* AObject) { RestoreFrom(AObject, ClassOf<TvlStreamReader>()); }
void TvlStorage::StoreToIni(TObject* AObject) { StoreTo(AObject, ClassOf<TvlIniFileWriter>()); }
void TvlStorage::StoreToRegistry(TObject* AObject) { StoreTo(AObject, ClassOf<TvlRegistryWriter>()); }
void TvlStorage::StoreToStream(TObject* AObject) { StoreTo(AObject, ClassOf<TvlStreamWriter>()); }

// --- Helpers ------------------------------------------------------------------------------------------

String vlStreamToHexText(TStream* AStream) {
  // Returns an empty text for a null or empty stream. Otherwise it reads the whole stream from its
  // start, which leaves the position at the end, and prefixes the hex text with "Hex:".
  if (!AStream || AStream->Size() == 0) return String();
  AnsiString bytes(static_cast<size_t>(AStream->Size()), '\0');
  AStream->SetPosition(0);
  AStream->ReadBuffer(bytes.data(), static_cast<Integer>(bytes.size()));
  return u"Hex:" + nbStringToHex(bytes);
}

void vlHexTextToStream(const String& AText, TStream* AStream) {
  // More than five characters means "Hex:" followed by at least two digits. The prefix itself is
  // skipped without being checked, and the bytes are written at the stream's current position.
  if (!AStream || AText.size() <= 5) return;
  const AnsiString bytes = nbHexToString(AText.substr(4));
  if (!bytes.empty()) AStream->WriteBuffer(bytes.data(), static_cast<Integer>(bytes.size()));
}

// The comparison ignores case, so "True" from ReadPropertyValue matches; any other text raises
// EPropertyConvertError.
Boolean vlTextToBoolean(const String& AText) {
  if (SameText(AText, u"TRUE")) return true;
  if (SameText(AText, u"FALSE")) return false;
  throw EPropertyConvertError(u"Invalid property value");
}
