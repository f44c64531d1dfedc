/*
 * Shared platform and text helpers for the rest of the library. The unit's start-up fills the
 * Windows version flags once through nbInitOSFlags. A single lazily created repository keeps the
 * products' named resource strings; products register and unregister by name through paired
 * start-up counters, and Translate hands every string to the repository's handler. The repository
 * also keeps a listener list that it notifies on request. The remaining functions convert between
 * code pages, hex text, variants and streams, read a stream's signature and counted strings, and
 * bind a DLL's exports by name.
 */
#include "lib/foundation/nbCore.h"

#include <cstring>

#include "platform/classes/Lists.h"
#include "platform/classes/ModuleInit.h"
#include "platform/classes/StringLists.h"
#include "platform/classes/TypInfoBuild.h"
#include "platform/rtl/CodePages.h"
#include "platform/rtl/Variants.h"
#include "platform/win/Gdi.h"
#include "platform/win/Modules.h"
#include "platform/win/Windows.h"

CL_IMPLEMENT_CLASS(TnbProductResourceStrings)
CL_IMPLEMENT_CLASS(TnbResourceStringsRepository)
CL_IMPLEMENT_CLASS(TnbStream)

Boolean nbOSWin9xFamily = false;
// All version flags stay false until nbInitOSFlags runs; if GetVersionExW fails at start-up they
// keep that value.
Boolean nbOSWindows95 = false;
Boolean nbOSWindows98 = false;
Boolean nbOSWindowsME = false;
Boolean nbOSNTFamily = false;
Boolean nbOSWindows2000 = false;
Boolean nbOSWindows2000OrLater = false;
Boolean nbOSWindowsXP = false;
Boolean nbOSWindowsXPOrLater = false;
Boolean nbOSWindows2000OrXP = false;
Boolean nbOSWindowsVista = false;
Boolean nbOSWindowsVistaOrLater = false;
Boolean nbOSWindows7 = false;
Boolean nbOSWow64 = false;

namespace {

// Six-byte markers with no terminator; nbReadStreamSignature compares against these bytes.
constexpr char kUnicodeSignature[6] = {'N', 'B', 'U', 'F', 'M', 'T'};
constexpr char kAnsiSignature[6] = {'N', 'B', 'A', 'F', 'M', 'T'};
// Compared with the platform id that GetVersionExW reports.
constexpr Cardinal kPlatformWin9x = 1;
constexpr Cardinal kPlatformNT = 2;

// Created on first use by nbResourceStringsRepository and freed by this unit's shutdown step.
TnbResourceStringsRepository* gRepository = nullptr;

// The product's identifiers: sorted, duplicates ignored, compared without
// regard to ASCII case (identifiers are ASCII, and the locale's case rules
// would part "i" and "I" under Turkish).
class TnbResStringNameList : public TStringList {
  CL_CLASS(TnbResStringNameList, TStringList)
 protected:
  Integer CompareStrings(const String& S1, const String& S2) override { return CompareText(S1, S2); }
};

// Returns the value 0 to 15 of a hex digit in either case, or -1 for any other character, which
// nbHexToString turns into an error.
Integer HexDigit(Char C) {
  if (C >= u'0' && C <= u'9') return C - u'0';
  if (C >= u'A' && C <= u'F') return C - u'A' + 10;
  if (C >= u'a' && C <= u'f') return C - u'a' + 10;
  return -1;
}

void Startup() {
  win::OSVERSIONINFOW info{};
  info.dwOSVersionInfoSize = sizeof(info);
  if (win::GetVersionExW(&info))
    // A native 64-bit process never runs under WOW64.
    nbInitOSFlags(info.dwPlatformId, info.dwMajorVersion, info.dwMinorVersion, false);
}

// After this, a later nbResourceStringsRepository call would create a new, empty repository.
void Shutdown() { FreeAndNil(gRepository); }

}  // namespace

CL_IMPLEMENT_CLASS(TnbResStringNameList)
CL_UNIT_STEPS(nbCore, &Startup, &Shutdown);

// Derives every flag from the platform id and version numbers. For example, platform 2 with
// version 5.1 sets NTFamily, 2000OrLater, XP, XPOrLater and 2000OrXP; version 6.1 sets Vista,
// VistaOrLater and Windows7 together, because Vista only tests the major version.
void nbInitOSFlags(Cardinal APlatformId, Cardinal AMajor, Cardinal AMinor, Boolean AWow64) {
  nbOSWin9xFamily = APlatformId == kPlatformWin9x;
  nbOSWindows95 = nbOSWin9xFamily && AMinor == 0;
  nbOSWindows98 = nbOSWin9xFamily && AMinor == 10;
  nbOSWindowsME = nbOSWin9xFamily && AMinor == 90;
  nbOSNTFamily = APlatformId == kPlatformNT;
  nbOSWindows2000 = nbOSNTFamily && AMajor == 5 && AMinor == 0;
  nbOSWindows2000OrLater = nbOSNTFamily && AMajor >= 5;
  nbOSWindowsXP = nbOSNTFamily && AMajor == 5 && AMinor > 0;
  // True for 5.1 and later: 2000OrLater with 5.0 itself excluded.
  nbOSWindowsXPOrLater = nbOSWindows2000OrLater && !nbOSWindows2000;
  nbOSWindows2000OrXP = nbOSWindows2000 || nbOSWindowsXP;
  nbOSWindowsVista = nbOSNTFamily && AMajor == 6;
  nbOSWindowsVistaOrLater = nbOSNTFamily && AMajor >= 6;
  nbOSWindows7 = nbOSNTFamily && AMajor == 6 && AMinor == 1;
  nbOSWow64 = AWow64;
}

// --- TnbProductResourceStrings ---------------------------------------------------------

void TnbProductResourceStrings::Create(const String& AName, TnbAddResourceStringsProcedure AInitializeProc) {
  // The list must exist before the initialize procedure runs, because that procedure adds the
  // product's strings through Add.
  FName = AName;
  FInitializeProc = AInitializeProc;
  auto* list = New<TnbResStringNameList>();
  // Sorted mode with dupIgnore makes a second Add of a name already present a no-op, so the first
  // record registered under a name is kept.
  list->SetSorted(true);
  list->SetDuplicates(dupIgnore);
  FResStringNames = list;
  if (FInitializeProc) FInitializeProc(this);
}

void TnbProductResourceStrings::Destroy() {
  FInitializeProc = nullptr;
  FreeAndNil(FResStringNames);
  inherited::Destroy();
}

void TnbProductResourceStrings::Add(const String& AResStringName, PResStringRec AResStringAddr) {
  // The record's address travels in the list's object slot and ResStrings casts it back.
  FResStringNames->AddObject(AResStringName,
                             reinterpret_cast<TObject*>(const_cast<TResStringRec*>(AResStringAddr)));
}

void TnbProductResourceStrings::Clear() { FResStringNames->Clear(); }

// Binary search on the sorted list; the index is a sorted position, not the order of Add calls,
// and -1 means the name is absent.
Integer TnbProductResourceStrings::GetIndexByName(const String& AName) const {
  Integer index;
  return FResStringNames->Find(AName, index) ? index : -1;
}

Integer TnbProductResourceStrings::ResStringsCount() const { return FResStringNames->Count(); }

String TnbProductResourceStrings::Names(Integer AIndex) const { return FResStringNames->Strings(AIndex); }

PResStringRec TnbProductResourceStrings::ResStrings(Integer AIndex) const {
  return reinterpret_cast<PResStringRec>(FResStringNames->Objects(AIndex));
}

String TnbProductResourceStrings::Values(Integer AIndex) const {
  return vlGetResourceStringText(ResStrings(AIndex));
}

void TnbProductResourceStrings::Translate() {
  // FRepository is set by RegisterProduct; a product created any other way translates nothing.
  if (!FRepository) return;
  const TnbLocalizationTranslateResStringEvent& handler = FRepository->OnTranslateResString();
  // Each string is passed by name and record address, so the handler can change the record in
  // place.
  for (Integer i = 0; i < ResStringsCount(); ++i)
    if (handler) handler(Names(i), const_cast<TResStringRec*>(ResStrings(i)));
}

// --- TnbResourceStringsRepository ----------------------------------------------------------

void TnbResourceStringsRepository::Create() { FProducts = New<TObjectList>(true); }

// The listeners are not owned; clearing the list frees none of them.
void TnbResourceStringsRepository::Destroy() {
  FListeners.clear();
  FreeAndNil(FProducts);
  inherited::Destroy();
}

void TnbResourceStringsRepository::AddListener(InbLocalizerListener* AListener) {
  // Null is ignored and a listener already in the list is not added twice.
  if (!AListener) return;
  for (InbLocalizerListener* l : FListeners)
    if (l == AListener) return;
  FListeners.push_back(AListener);
}

void TnbResourceStringsRepository::RemoveListener(InbLocalizerListener* AListener) {
  // Removes the first match only; removing an absent listener does nothing.
  for (auto it = FListeners.begin(); it != FListeners.end(); ++it)
    if (*it == AListener) {
      FListeners.erase(it);
      return;
    }
}

void TnbResourceStringsRepository::NotifyListeners() {
  // A listener's call may remove (and free) other listeners: call only those
  // still registered.
  const std::vector<InbLocalizerListener*> listeners = FListeners;
  // Walks the snapshot, so a listener added during a callback is not called in this pass.
  for (InbLocalizerListener* l : listeners) {
    bool present = false;
    // Linear search of the live list; a listener removed by an earlier callback is skipped.
    for (InbLocalizerListener* cur : FListeners) present = present || cur == l;
    if (present) l->TranslationChanged();
  }
}

Integer TnbResourceStringsRepository::ProductsCount() const { return FProducts->Count(); }

TnbProductResourceStrings* TnbResourceStringsRepository::Products(Integer AIndex) const {
  // FProducts owns its products, so Delete in UnRegisterProduct also frees the product.
  return static_cast<TnbProductResourceStrings*>(FProducts->Items(AIndex));
}

// Exact, case-sensitive comparison; returns the first product with that name in registration
// order.
Integer TnbResourceStringsRepository::GetProductIndexByName(const String& AName) const {
  for (Integer i = 0; i < ProductsCount(); ++i)
    if (Products(i)->Name() == AName) return i;
  return -1;
}

// Searches the products in registration order and loads the text of the first record registered
// under that name; an unknown name gives an empty string.
String TnbResourceStringsRepository::GetOriginalValue(const String& AName) const {
  for (Integer i = 0; i < ProductsCount(); ++i) {
    Integer index = Products(i)->GetIndexByName(AName);
    if (index >= 0) return LoadResStringDirect(Products(i)->ResStrings(index));
  }
  return String();
}

void TnbResourceStringsRepository::RegisterProduct(const String& AProductName,
                                                   TnbAddResourceStringsProcedure AAddStringsProc) {
  // Registering the same product name twice creates two products, and UnRegisterProduct then
  // removes only the earlier one.
  auto* product = New<TnbProductResourceStrings>(AProductName, AAddStringsProc);
  product->FRepository = this;
  FProducts->Add(product);
}

void TnbResourceStringsRepository::UnRegisterProduct(const String& AProductName) {
  Integer i = GetProductIndexByName(AProductName);
  if (i >= 0) FProducts->Delete(i);
}

void TnbResourceStringsRepository::Translate() {
  // With no handler set this does nothing, which also spares every product its loop.
  if (!FOnTranslateResString) return;
  for (Integer i = 0; i < ProductsCount(); ++i) Products(i)->Translate();
}

TnbResourceStringsRepository* nbResourceStringsRepository() {
  if (!gRepository) gRepository = New<TnbResourceStringsRepository>();
  return gRepository;
}

String vlGetResourceStringText(PResStringRec AResString) { return LoadResString(AResString); }

// --- Text conversions ---------------------------------------------------------------------------

String nbAnsiToWide(const AnsiChar* S, Cardinal CodePage, Integer Length) {
  // A negative Length means S is null-terminated and measured with strlen; a null or empty input
  // gives an empty string.
  if (!S) return String();
  size_t len = Length < 0 ? std::strlen(S) : static_cast<size_t>(Length);
  if (len == 0) return String();
  AnsiString bytes(S, len);
  if (CodePage == CP_UTF8) return UTF8ToUTF16(bytes);
  // Two passes: the first call returns the needed character count, the second fills a buffer of
  // that size; a failed count gives an empty string.
  Integer n = MultiByteToWideChar(CodePage, 0, bytes.data(), static_cast<Integer>(len), nullptr, 0);
  if (n <= 0) return String();
  String result(static_cast<size_t>(n), u'\0');
  n = MultiByteToWideChar(CodePage, MB_PRECOMPOSED, bytes.data(), static_cast<Integer>(len), result.data(),
                          n);
  result.resize(n > 0 ? static_cast<size_t>(n) : 0);
  return result;
}

AnsiString nbWideToAnsi(const Char* S, Cardinal CodePage, Integer Length) {
  if (!S) return AnsiString();
  size_t len = 0;
  // A negative Length means the text runs to the first null character.
  if (Length < 0)
    while (S[len]) ++len;
  else
    len = static_cast<size_t>(Length);
  if (len == 0) return AnsiString();
  if (CodePage == CP_UTF8) return UTF16ToUTF8(String(S, len));
  // Same two-pass sizing as nbAnsiToWide; a conversion that reports zero or fewer bytes gives an
  // empty string.
  Integer n = WideCharToMultiByte(CodePage, 0, S, static_cast<Integer>(len), nullptr, 0, nullptr, nullptr);
  if (n <= 0) return AnsiString();
  AnsiString result(static_cast<size_t>(n), '\0');
  n = WideCharToMultiByte(CodePage, 0, S, static_cast<Integer>(len), result.data(), n, nullptr, nullptr);
  result.resize(n > 0 ? static_cast<size_t>(n) : 0);
  return result;
}

String nbAnsiToUnicodeString(const AnsiString& S, Cardinal CodePage) {
  return nbAnsiToWide(S.data(), CodePage, static_cast<Integer>(S.size()));
}

AnsiString nbUnicodeToAnsiString(const String& S, Cardinal CodePage) {
  return nbWideToAnsi(S.data(), CodePage, static_cast<Integer>(S.size()));
}

String nbShortStringToUnicode(const TShortString<255>& S) { return UTF8ToUTF16(S.ToAnsi()); }

TShortString<255> nbUnicodeToShortString(const String& S) {
  UTF8String bytes = UTF16ToUTF8(S);
  // The limit is counted in UTF-8 bytes, not characters.
  if (bytes.size() > 255) {
    size_t cut = 255;
    // Never end inside a multi-byte sequence.
    while (cut > 0 && (static_cast<Byte>(bytes[cut]) & 0xC0) == 0x80) --cut;
    bytes.resize(cut);
  }
  return TShortString<255>(bytes);
}

// Upper-case hex, two characters per byte, high nibble first: the bytes 0x3C 0x0A give "3C0A". A
// null buffer or non-positive size gives an empty string.
String nbBufferToHex(const void* Buffer, Integer Size) {
  static const char16_t kDigits[] = u"0123456789ABCDEF";
  String result;
  if (!Buffer || Size <= 0) return result;
  const Byte* p = static_cast<const Byte*>(Buffer);
  result.resize(static_cast<size_t>(Size) * 2);
  for (Integer i = 0; i < Size; ++i) {
    result[2 * static_cast<size_t>(i)] = kDigits[p[i] >> 4];
    result[2 * static_cast<size_t>(i) + 1] = kDigits[p[i] & 0x0F];
  }
  return result;
}

String nbStringToHex(const AnsiString& S) { return nbBufferToHex(S.data(), static_cast<Integer>(S.size())); }

AnsiString nbHexToString(const String& S) {
  // An odd trailing character is ignored: "4A1" gives one byte, 0x4A.
  AnsiString result(S.size() / 2, '\0');
  for (size_t i = 0; i < result.size(); ++i) {
    Integer hi = HexDigit(S[2 * i]);
    Integer lo = HexDigit(S[2 * i + 1]);
    // Throws on the first pair that is not two hex digits and names that pair in the message.
    if (hi < 0 || lo < 0)
      throw EConvertError(u"'" + S.substr(2 * i, 2) + u"' is not a valid hexadecimal value");
    result[i] = static_cast<AnsiChar>((hi << 4) | lo);
  }
  return result;
}

AnsiString nbReadStreamToAnsiString(TMemoryStream* AStream) {
  Int64 size = AStream->Size();
  // An empty stream gives an empty string without reading.
  if (size <= 0) return AnsiString();
  AnsiString result(static_cast<size_t>(size), '\0');
  AStream->Read(result.data(), static_cast<Integer>(size));
  return result;
}

Integer nbWriteAnsiStringToStream(TMemoryStream* AStream, const AnsiString& S) {
  // An empty string writes nothing and reports zero bytes.
  if (S.empty()) return 0;
  return AStream->Write(S.data(), static_cast<Integer>(S.size()));
}

// --- Variant conversions -------------------------------------------------------------------------

AnsiString nbVariantAsAnsiString(const Variant& V) {
  // Only a one-dimensional array of byte or shortint elements is accepted, and its elements are
  // copied raw. For example, bounds 1 to 4 give count 4 and a four-byte string.
  if (VarIsArray(V)) {
    if (VarArrayDimCount(V) != 1) throw EVariantInvalidArgError(u"Invalid argument");
    TVarType element = static_cast<TVarType>(VarType(V) & varTypeMask);
    if (element != varByte && element != varShortInt) throw EVariantInvalidArgError(u"Invalid argument");
    Integer low = VarArrayLowBound(V, 1);
    Integer high = VarArrayHighBound(V, 1);
    Int64 count = Int64(high) - Int64(low) + 1;
    if (count <= 0) return AnsiString();
    Variant copy = V;
    AnsiString result(static_cast<size_t>(count), '\0');
    void* data = VarArrayLock(copy);
    std::memcpy(result.data(), data, static_cast<size_t>(count));
    VarArrayUnlock(copy);
    return result;
  }
  // An ANSI string variant is returned as it is; any other value goes through its text form and
  // the ANSI code page.
  if (VarType(V) == varString) return V.AsAnsiString();
  return nbUnicodeToAnsiString(VarToStr(V), CP_ACP);
}

String nbVariantAsWideString(const Variant& V) {
  if (VarIsStr(V)) return V.AsString();
  // A byte array is read as text in the ANSI code page.
  return nbAnsiToUnicodeString(nbVariantAsAnsiString(V), CP_ACP);
}

String nbVariantAsString(const Variant& V) { return nbVariantAsWideString(V); }

Boolean nbIsBlobVariant(const Variant& V) {
  // Accepts a one-dimensional array of any element type, while nbVariantAsAnsiString throws for
  // element types other than byte and shortint.
  return VarIsStr(V) || (VarIsArray(V) && VarArrayDimCount(V) == 1);
}

// --- Character and memory helpers ---------------------------------------------------------------------

Boolean nbCharInSet(Char C, std::string_view Chars) {
  if (C > 0xFF) return false;
  for (char c : Chars)
    if (static_cast<Byte>(c) == C) return true;
  return false;
}

Word nbGetCharTypeFlags(Char C) {
  Word flags = 0;
  // Returns the CT_CTYPE1 classification bits, or 0 when the call fails.
  return GetStringTypeW(CT_CTYPE1, &C, 1, &flags) ? flags : 0;
}

win::RGBQUAD nbColorToRGBQuad(Integer AColor, Byte AReserved) {
  Cardinal rgb = static_cast<Cardinal>(AColor);
  // A negative colour names a system colour whose index is in the low byte; it is resolved before
  // the channels are split.
  if (AColor < 0) rgb = win::GetSysColor(static_cast<int>(rgb & 0xFF));
  win::RGBQUAD q{};
  // The colour is laid out as 0x00BBGGRR: 0x00FF8000 gives red 0x00, green 0x80 and blue 0xFF.
  q.rgbRed = static_cast<Byte>(rgb & 0xFF);
  q.rgbGreen = static_cast<Byte>((rgb >> 8) & 0xFF);
  q.rgbBlue = static_cast<Byte>((rgb >> 16) & 0xFF);
  q.rgbReserved = AReserved;
  return q;
}

void nbZeroMemory(void* ADest, Integer ACount) {
  // A null pointer or a non-positive count does nothing.
  if (ADest && ACount > 0) std::memset(ADest, 0, static_cast<size_t>(ACount));
}

void nbMoveMemory(void* ADest, const void* ASource, Integer ACount) {
  // memmove, so overlapping ranges are copied correctly.
  if (ADest && ASource && ACount > 0) std::memmove(ADest, ASource, static_cast<size_t>(ACount));
}

void nbSwapIntegers(Integer& A, Integer& B) {
  Integer t = A;
  A = B;
  B = t;
}

// --- Payload signature
// --------------------------------------------------------------------------------------

void nbWriteUnicodeSignature(TStream* AStream) { AStream->WriteBuffer(kUnicodeSignature, 6); }

Boolean nbReadStreamSignature(TStream* AStream) {
  if (AStream->Size() - AStream->Position() < 7) return false;
  char buffer[6];
  AStream->ReadBuffer(buffer, 6);
  // On the Unicode marker the stream stays after the signature and the result is true.
  if (std::memcmp(buffer, kUnicodeSignature, 6) == 0) return true;
  // On the ANSI marker the stream also stays after the signature, but the result is false.
  if (std::memcmp(buffer, kAnsiSignature, 6) == 0) return false;
  // Any other six bytes are stepped back over, so the stream is left where it was.
  AStream->Seek(-6, soCurrent);
  return false;
}

String nbReadCountedString(TStream* AStream, Boolean AUnicode) {
  Byte countBytes[2];
  AStream->ReadBuffer(countBytes, 2);
  // The count is a little-endian 16-bit value: bytes 0x05 0x01 give 261.
  Integer count = countBytes[0] | (countBytes[1] << 8);
  if (count == 0) return String();
  // In Unicode mode the count is in characters, each stored as two little-endian bytes.
  if (AUnicode) {
    std::string bytes(static_cast<size_t>(count) * 2, '\0');
    AStream->ReadBuffer(bytes.data(), count * 2);
    String result(static_cast<size_t>(count), u'\0');
    for (Integer i = 0; i < count; ++i)
      result[static_cast<size_t>(i)] =
          static_cast<Char>(static_cast<Byte>(bytes[2 * i]) | (static_cast<Byte>(bytes[2 * i + 1]) << 8));
    return result;
  }
  // Otherwise the count is in bytes of UTF-8 text.
  UTF8String bytes(static_cast<size_t>(count), '\0');
  AStream->ReadBuffer(bytes.data(), count);
  return UTF8ToUTF16(bytes);
}

// --- TnbStream
// --------------------------------------------------------------------------------------------------

void TnbStream::Create(TStream* AStream) {
  // Consumes a recognised signature from the stream's current position; FIsUnicode then tells
  // callers which counted-string form follows.
  FIsUnicode = nbReadStreamSignature(AStream);
  FStream = AStream;
}

// Read, Write, Seek and size calls go straight to the wrapped stream.
Integer TnbStream::Read(void* Buffer, Integer Count) { return FStream->Read(Buffer, Count); }

Integer TnbStream::Write(const void* Buffer, Integer Count) { return FStream->Write(Buffer, Count); }

Int64 TnbStream::Seek(Int64 Offset, TSeekOrigin Origin) { return FStream->Seek(Offset, Origin); }

void TnbStream::SetSize(Int64 NewSize) { FStream->SetSize(NewSize); }

Int64 TnbStream::GetSize() { return FStream->Size(); }

Boolean TnbBoundLibrary::Load(const Char* ALibraryName, const char* const* ANames, Integer ACount) {
  // A second Load on a loaded library returns true without binding ANames again.
  if (Handle) return true;
  Handle = win::LoadLibraryW(ALibraryName);
  if (!Handle) return false;
  Procs.assign(size_t(ACount), nullptr);
  // Procs has one slot per name, in the order of ANames; an export that is not found stays null.
  for (Integer i = 0; i < ACount; ++i) Procs[size_t(i)] = win::GetProcAddress(Handle, ANames[i]);
  return true;
}

void TnbBoundLibrary::Unload() {
  // Resets the handle and the bound addresses, so a later Load binds afresh.
  if (Handle) win::FreeLibrary(Handle);
  Handle = nullptr;
  Procs.clear();
}

// --- A unit's product -------------------------------------------------------------------------

void nbAddResourceStrings(TnbProductResourceStrings* AProduct, const TnbResourceStringEntry* AEntries,
                          Integer ACount) {
  // Adds each entry by name; a name repeated in AEntries keeps its first record.
  for (Integer I = 0; I < ACount; ++I) AProduct->Add(AEntries[I].Name, AEntries[I].ResString);
}

void nbStartupProductResourceStrings(Integer& AStartCount, const char16_t* AProductName,
                                     TnbAddResourceStringsProcedure AAddStringsProc) {
  // Only the first start-up registers the product; later calls just count.
  if (++AStartCount != 1) return;
  nbResourceStringsRepository()->RegisterProduct(AProductName, AAddStringsProc);
}

void nbShutdownProductResourceStrings(Integer& AStartCount, const char16_t* AProductName) {
  // A shutdown at count zero does nothing; otherwise only the call that brings the count back to
  // zero unregisters.
  if (AStartCount == 0 || --AStartCount != 0) return;
  nbResourceStringsRepository()->UnRegisterProduct(AProductName);
}
