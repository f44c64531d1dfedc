#include "app/LoadLog.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <sstream>

#include "platform/db/ADODB.h"
#include "platform/rtl/CodePages.h"
#include "platform/rtl/Conversions.h"
#include "platform/rtl/Finally.h"

void SetLoadParameters(TParameters* Params, const TCardRecord& Rec, const TCardSerial& Serial) {
  auto set = [&](Integer Index, const Variant& V) { Params->Items(Index)->SetValue(V); };
  set(0, Variant(Rec.Kontor));
  set(1, Variant(UIntToStr(Rec.SeriNo)));
  set(2, Variant(AnsiToString(Rec.FaturaNo.ToAnsi())));
  set(3, Variant(Rec.T1));
  set(4, Variant(Rec.T2));
  set(5, Variant(Rec.T3));
  set(6, Variant(Rec.T4));
  set(7, Variant(Rec.T0));
  set(8, Variant(Rec.TarifeYapisi));
  set(9, Variant(Rec.CokluTarife));
  set(10, Variant(Rec.DusukAlarm));
  set(11, Variant(AnsiToString(Rec.TahsilatYeri.ToAnsi())));
  set(12, VarFromDateTime(Rec.YuklemeTS));
  set(13, Variant(IntToHex(Serial.Value, 10)));
  set(14, Variant(0));
}

// --- The journal ---------------------------------------------------------------------
//
// A text file: the line "card loads not yet logged 1", then one line per
// load: credit, meter serial, invoice bytes (hex), the five tariffs (the
// bits of each double, hex), tariff structure, multi-tariff (0/1), alarm,
// collection point bytes (hex), time of loading (bits, hex), card serial
// (value and the 5 bytes, hex), the log's mark, then the CRC-32 of what
// precedes it on the line (hex). A load journaled before its card was
// written (intended) has "? " before its credit, inside the CRC. Written
// whole to a new file, synced and renamed over the old one, so that it is
// always one whole journal. The uncertain file holds intended loads in the
// same form, added at its end.

namespace {

const char* const kJournalHeader = "card loads not yet logged 1";

uint32_t Crc32(const std::string& S) {
  uint32_t c = 0xFFFFFFFFu;
  for (unsigned char b : S) {
    c ^= b;
    for (int k = 0; k < 8; ++k) c = (c >> 1) ^ (0xEDB88320u & (0u - (c & 1u)));
  }
  return ~c;
}

std::string Hex(const std::string& Bytes) {
  static const char* const digits = "0123456789ABCDEF";
  std::string out = Bytes.empty() ? "-" : "";
  for (unsigned char b : Bytes) {
    out += digits[b >> 4];
    out += digits[b & 15];
  }
  return out;
}

bool FromHex(const std::string& Text, std::string& Bytes) {
  Bytes.clear();
  if (Text == "-") return true;
  if (Text.empty() || Text.size() % 2) return false;
  for (size_t i = 0; i < Text.size(); i += 2) {
    unsigned v = 0;
    for (size_t k = i; k < i + 2; ++k) {
      const char c = Text[k];
      v = v * 16 + (c >= '0' && c <= '9' ? c - '0' : c >= 'A' && c <= 'F' ? c - 'A' + 10 : 99);
      if (v > 255) return false;
    }
    Bytes += static_cast<char>(v);
  }
  return true;
}

std::string Bits(double D) {
  uint64_t u;
  std::memcpy(&u, &D, sizeof u);
  char buf[20];
  std::snprintf(buf, sizeof buf, "%016llX", static_cast<unsigned long long>(u));
  return buf;
}

bool FromBits(const std::string& Text, double& D) {
  std::string bytes;
  if (Text.size() != 16 || !FromHex(Text, bytes)) return false;
  uint64_t u = 0;
  for (unsigned char b : bytes) u = u << 8 | b;
  std::memcpy(&D, &u, sizeof D);
  return true;
}

// A decimal number of at most 19 digits within Low..High.
bool FromDecimal(const std::string& Text, Int64 Low, Int64 High, Int64& V) {
  if (Text.empty() || Text.size() > 19 || !std::all_of(Text.begin(), Text.end(), [](char c) { return c >= '0' && c <= '9'; }))
    return false;
  V = 0;
  for (char c : Text) V = V * 10 + (c - '0');
  return V >= Low && V <= High;
}

std::string JournalLine(const TJournalLoad& L) {
  const TCardRecord& r = L.Rec;
  std::ostringstream o;
  if (L.Intended) o << "? ";
  o << r.Kontor << ' ' << r.SeriNo << ' ' << Hex(r.FaturaNo.ToAnsi());
  for (double t : {r.T1, r.T2, r.T3, r.T4, r.T0}) o << ' ' << Bits(t);
  o << ' ' << int(r.TarifeYapisi) << ' ' << (r.CokluTarife ? 1 : 0) << ' ' << int(r.DusukAlarm) << ' '
    << Hex(r.TahsilatYeri.ToAnsi()) << ' ' << Bits(r.YuklemeTS) << ' ' << Int64(L.Serial.Value) << ' '
    << Hex(std::string(reinterpret_cast<const char*>(L.Serial.Bytes), sizeof L.Serial.Bytes)) << ' ' << L.Mark;
  std::string line = o.str();
  char crc[12];
  std::snprintf(crc, sizeof crc, " %08X", Crc32(line));
  return line + crc;
}

bool ParseJournalLine(const std::string& Line, TJournalLoad& L) {
  const size_t last = Line.rfind(' ');
  if (last == std::string::npos) return false;
  char crc[12];
  std::snprintf(crc, sizeof crc, "%08X", Crc32(Line.substr(0, last)));
  if (Line.substr(last + 1) != crc) return false;
  const bool intended = Line.compare(0, 2, "? ") == 0;
  std::vector<std::string> f;
  std::istringstream in(Line.substr(intended ? 2 : 0, last - (intended ? 2 : 0)));
  for (std::string w; in >> w;) f.push_back(w);
  if (f.size() != 16) return false;
  L = TJournalLoad{};
  L.Intended = intended;
  TCardRecord& r = L.Rec;
  Int64 v;
  std::string bytes;
  if (!FromDecimal(f[0], 0, 65535, v)) return false;
  r.Kontor = static_cast<Word>(v);
  if (!FromDecimal(f[1], 0, 4294967295LL, v)) return false;
  r.SeriNo = static_cast<Cardinal>(v);
  if (!FromHex(f[2], bytes) || bytes.size() > 6) return false;
  r.FaturaNo = bytes;
  double* tariffs[] = {&r.T1, &r.T2, &r.T3, &r.T4, &r.T0};
  for (int i = 0; i < 5; ++i)
    if (!FromBits(f[3 + i], *tariffs[i])) return false;
  if (!FromDecimal(f[8], 0, 255, v)) return false;
  r.TarifeYapisi = static_cast<Byte>(v);
  if (!FromDecimal(f[9], 0, 1, v)) return false;
  r.CokluTarife = v != 0;
  if (!FromDecimal(f[10], 0, 255, v)) return false;
  r.DusukAlarm = static_cast<Byte>(v);
  if (!FromHex(f[11], bytes) || bytes.size() > 4) return false;
  r.TahsilatYeri = bytes;
  if (!FromBits(f[12], r.YuklemeTS)) return false;
  if (!FromDecimal(f[13], 0, 0xFFFFFFFFFFLL, v)) return false;
  L.Serial.Value = v;  // packed: not bound to a reference
  if (!FromHex(f[14], bytes) || bytes.size() != sizeof L.Serial.Bytes) return false;
  std::memcpy(L.Serial.Bytes, bytes.data(), bytes.size());
  return FromDecimal(f[15], 0, INT64_MAX, L.Mark);
}

// Syncs the folder of Path, so that a rename or removal in it lasts.
bool SyncFolderOf(const std::string& Path) {
  const size_t slash = Path.rfind('/');
  const std::string dir = slash == std::string::npos ? "." : slash == 0 ? "/" : Path.substr(0, slash);
  const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return false;
  const bool ok = ::fsync(fd) == 0;
  ::close(fd);
  return ok;
}

// Writes Text whole to Fd, syncs it and closes Fd; false with errno set
// (EIO for a short write) when any step fails.
bool WriteSyncClose(int Fd, const std::string& Text) {
  errno = 0;
  size_t done = 0;
  while (done < Text.size()) {
    const ssize_t w = ::write(Fd, Text.data() + done, Text.size() - done);
    if (w < 0 && errno == EINTR) continue;
    if (w <= 0) break;
    done += static_cast<size_t>(w);
  }
  bool ok = done == Text.size() && ::fsync(Fd) == 0;
  int err = ok ? 0 : errno;
  if (::close(Fd) != 0 && ok) {
    ok = false;
    err = errno;
  }
  if (!ok) errno = err ? err : EIO;
  return ok;
}

}  // namespace

std::string JournalText(const std::vector<TJournalLoad>& Loads) {
  std::string text = std::string(kJournalHeader) + "\n";
  for (const TJournalLoad& l : Loads) text += JournalLine(l) + "\n";
  return text;
}

Boolean ParseJournal(const std::string& Text, std::vector<TJournalLoad>& Loads) {
  Loads.clear();
  std::istringstream in(Text);
  std::string line;
  if (!std::getline(in, line) || line != kJournalHeader) return false;
  if (Text.empty() || Text.back() != '\n') return false;
  while (std::getline(in, line)) {
    TJournalLoad l;
    if (!ParseJournalLine(line, l)) {
      Loads.clear();
      return false;
    }
    Loads.push_back(l);
  }
  return true;
}

TLoadLog::TLoadLog(TADOConnection* Connection, TADOStoredProc* Ekle, TDataSet* View)
    : FConnection(Connection), FEkle(Ekle), FView(View) {}

TLoadLog::~TLoadLog() {
  if (FReserved) {
    try {
      Release();
    } catch (...) {
    }
  }
}

void TLoadLog::Reserve() {
  if (FReserved) return;
  if (FConnection->Mode() == cmRead)
    DatabaseError(u"The log '" + FConnection->DatabaseFileName() + u"' is open for reading only",
                  FConnection);
  // Loads kept from a failed append go first; while they cannot be logged
  // no further card is written.
  if (!RetryPending()) DatabaseError(u"Earlier loads are not logged yet: " + FLastError, FConnection);
  FConnection->BeginWriteTrans();
  Finally undo([&] {
    if (!FReserved) FConnection->RollbackTrans();
  });
  FEkle->SetPrepared(true);
  if (FEkle->Parameters()->Count() != 15)
    DatabaseError(u"Procedure '" + FEkle->ProcedureName() + u"' does not take the 15 values of a load",
                  FEkle);
  if (!FJournalFile.empty()) {
    const std::string path = UTF16ToUTF8(FJournalFile);
    const size_t slash = path.rfind('/');
    const std::string dir = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
    if (::access(dir.c_str(), W_OK) != 0)
      DatabaseError(u"The journal of loads not yet logged cannot be written in '" + UTF8ToUTF16(dir) + u"': " +
                        UTF8ToUTF16(std::strerror(errno)),
                    FConnection);
  }
  FMark = HighestIndex();
  FReserved = true;
}

void TLoadLog::Release() {
  if (!FReserved) return;
  FReserved = false;
  FConnection->RollbackTrans();
}

void TLoadLog::Execute(const TLoad& Load) {
  SetLoadParameters(FEkle->Parameters(), Load.Rec, Load.Serial);
  FEkle->SetPrepared(true);
  FEkle->ExecProc();
}

Boolean TLoadLog::Append(const TCardRecord& Rec, const TCardSerial& Serial) {
  Step(TLoadStep::Written);
  // The card holds the load: it is confirmed in the journal in the same
  // write that drops the intended one.
  FIntent = false;
  FPending.push_back({Rec, Serial, FReserved ? FMark : 0});
  if (!FReserved) {
    try {
      FPending.back().Mark = HighestIndex();
    } catch (const Exception&) {
      // Unknown: the load is looked for in the whole log before a retry.
    }
  }
  // In the journal before the log is asked, its text synced but not its
  // folder: a crash of the program from here on loses nothing, and where the
  // system's crash loses the rename, the synced intended load is found in
  // the log if the log took it (ReadJournal) or else named as uncertain. (A
  // text left unsynced could come back empty under the journal's name, the
  // intended load gone.) The folder is synced below when the log does not
  // take the load now.
  SaveJournal(false);
  Step(TLoadStep::Confirmed);
  if (FReserved) {
    // Inside the reservation: the write lock is held, so only the disk or
    // the file can fail it.
    FReserved = false;
    try {
      Execute(FPending.back());
      FShown = HighestIndex();  // the write lock is held: the row just added
      FConnection->CommitTrans();
      Step(TLoadStep::Logged);
      FPending.pop_back();
      FLastError.clear();
    } catch (const Exception& E) {
      FLastError = E.Message();
      FShown = 0;
      if (FConnection->InTransaction()) FConnection->RollbackTrans();
    }
  }
  const Boolean logged = AppendPending();
  if (!logged) SaveJournal();
  ReopenView();
  return logged;
}

// Each kept load is looked for in the log first: the program may have died
// after the log took it and before the journal let it go.
Boolean TLoadLog::AppendPending() {
  const size_t kept = FPending.size();
  while (!FPending.empty()) {
    try {
      if (const Int64 row = LoggedRow(FPending.front())) {
        FClaimed.push_back(row);
      } else {
        Execute(FPending.front());
        FClaimed.push_back(HighestIndex());
      }
    } catch (const Exception& E) {
      FLastError = E.Message();
      if (FPending.size() != kept) SaveJournal();
      return false;
    }
    FPending.pop_front();
    FLastError.clear();
  }
  if (!FClaimed.empty()) FShown = FClaimed.back();
  FClaimed.clear();
  if (!SaveJournal()) {
    // Every load is logged; a journal that could not be removed would only
    // be found logged at the next start.
  }
  return true;
}

Int64 TLoadLog::HighestIndex() {
  auto* q = New<TADODataSet>(static_cast<TComponent*>(nullptr));
  Finally freeQuery([&] { Free(q); });
  q->SetConnection(FConnection);
  q->SetCommandText(u"SELECT coalesce(max(\"Index\"), 0) FROM log");
  q->Open();
  return q->Fields()->Fields(0)->AsLargeInt();
}

Int64 TLoadLog::LoggedRow(const TLoad& Load) {
  // An intended load is the record as typed: the card's invoice ends in its
  // check character (made here as the card's bytes make it; the clock only
  // sets their time) and its time is the minute of the write, which the
  // intended load does not know.
  TCardRecord rec = Load.Rec;
  if (Load.Intended && !CardBytesToRecord(CardRecordToBytes(Load.Rec), rec)) return 0;
  auto* q = New<TADODataSet>(static_cast<TComponent*>(nullptr));
  Finally freeQuery([&] { Free(q); });
  q->SetConnection(FConnection);
  q->SetCommandText(
      String(u"SELECT \"Index\" FROM log WHERE \"Index\" > :Mark AND KartSeriNo = :Serial AND Kontor = :Kontor AND "
             u"SeriNo = :SeriNo AND FaturaNo = :FaturaNo") +
      (Load.Intended ? u"" : u" AND YuklemeTS = :YuklemeTS") + u" ORDER BY \"Index\"");
  q->Parameters()->ParamByName(u"Mark")->SetValue(Variant(Load.Mark));
  q->Parameters()->ParamByName(u"Serial")->SetValue(Variant(IntToHex(Load.Serial.Value, 10)));
  q->Parameters()->ParamByName(u"Kontor")->SetValue(Variant(Integer(rec.Kontor)));
  q->Parameters()->ParamByName(u"SeriNo")->SetValue(Variant(UIntToStr(rec.SeriNo)));
  q->Parameters()->ParamByName(u"FaturaNo")->SetValue(Variant(AnsiToString(rec.FaturaNo.ToAnsi())));
  if (!Load.Intended) q->Parameters()->ParamByName(u"YuklemeTS")->SetValue(VarFromDateTime(rec.YuklemeTS));
  q->Open();
  for (; !q->Eof(); q->Next()) {
    const Int64 row = q->Fields()->Fields(0)->AsLargeInt();
    if (std::find(FClaimed.begin(), FClaimed.end(), row) == FClaimed.end()) return row;
  }
  return 0;
}

Boolean TLoadLog::SaveJournal(Boolean SyncFolder) {
  if (FJournalFile.empty()) return true;
  const std::string path = UTF16ToUTF8(FJournalFile);
  auto fail = [&](const char* What) {
    FJournalError = u"The journal of loads not yet logged, '" + FJournalFile + u"', cannot be " +
                    UTF8ToUTF16(What) + u": " + UTF8ToUTF16(std::strerror(errno));
    return false;
  };
  std::vector<TJournalLoad> loads(FPending.begin(), FPending.end());
  loads.insert(loads.end(), FUnsure.begin(), FUnsure.end());
  if (FIntent) loads.push_back(FIntended);
  if (loads.empty()) {
    // Not synced: a removal that a crash undoes leaves confirmed loads the
    // log is found to hold (not logged twice) or an intended one that is
    // named as uncertain, both safe.
    if (::unlink(path.c_str()) != 0 && errno != ENOENT) return fail("removed");
    FJournalError.clear();
    return true;
  }
  const std::string text = JournalText(loads);
  const std::string temp = path + ".new";
  const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return fail("written");
  if (!WriteSyncClose(fd, text) || ::rename(temp.c_str(), path.c_str()) != 0 ||
      (SyncFolder && !SyncFolderOf(path))) {
    const int err = errno;
    ::unlink(temp.c_str());
    errno = err;
    return fail("written");
  }
  FJournalError.clear();
  return true;
}

void TLoadLog::ReadJournal() {
  // Loads kept already are what the journal holds (the window shown again).
  if (FJournalFile.empty() || !FPending.empty()) return;
  const std::string path = UTF16ToUTF8(FJournalFile);
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    if (errno == ENOENT) return;
    DatabaseError(u"The journal of loads not yet logged, '" + FJournalFile + u"', cannot be read: " +
                      UTF8ToUTF16(std::strerror(errno)),
                  FConnection);
  }
  std::string text;
  char buf[4096];
  ssize_t n;
  bool readOk = true;
  while ((n = ::read(fd, buf, sizeof buf)) != 0) {
    if (n < 0) {
      if (errno == EINTR) continue;
      readOk = false;
      break;
    }
    text.append(buf, static_cast<size_t>(n));
    if (text.size() > (64u << 20)) {
      readOk = false;
      break;
    }
  }
  ::close(fd);
  std::vector<TJournalLoad> loads;
  if (readOk && ParseJournal(text, loads)) {
    std::vector<TLoad> unsure;
    Boolean found = false;
    for (const TJournalLoad& l : loads) {
      if (!l.Intended) {
        FPending.push_back(l);
        continue;
      }
      // Only a card written and read back is logged: an intended load the
      // log holds was on its card (its confirmation was lost with the
      // system, not synced).
      Int64 row = 0;
      try {
        row = LoggedRow(l);
      } catch (const Exception&) {
      }
      if (row) {
        FClaimed.push_back(row);
        found = true;
      } else {
        unsure.push_back(l);
      }
    }
    if (FPending.empty()) FClaimed.clear();
    if (unsure.empty()) {
      if (found) SaveJournal();
      return;
    }
    // Intended loads stay in the journal until the uncertain file has them.
    if (!KeepUncertain(unsure)) {
      FUnsure = unsure;
      DatabaseError(UncertainText(unsure) + u" They stay in '" + FJournalFile + u"'; " + FJournalError, FConnection);
    }
    SaveJournal();
    DatabaseError(UncertainText(unsure), FConnection);
  }
  // Kept whole under a name of its own, so that a later journal cannot
  // overwrite it; its loads are to be logged by hand.
  std::string aside = path + ".damaged";
  for (int i = 1; ::access(aside.c_str(), F_OK) == 0; ++i) aside = path + ".damaged-" + std::to_string(i);
  const bool moved = ::rename(path.c_str(), aside.c_str()) == 0 && SyncFolderOf(aside);
  DatabaseError(u"The journal of loads not yet logged, '" + FJournalFile + u"', is damaged; " +
                    (moved ? u"it is kept as '" + UTF8ToUTF16(aside) + u"'" : String(u"it is left where it is")) +
                    u". The loads in it are not logged: log them by hand.",
                FConnection);
}

void TLoadLog::Intend(const TCardRecord& Rec, const TCardSerial& Serial) {
  if (FJournalFile.empty()) return;
  FIntended = {Rec, Serial, FReserved ? FMark : 0, true};
  FIntent = true;
  if (!SaveJournal()) {
    FIntent = false;
    DatabaseError(FJournalError, FConnection);
  }
  Step(TLoadStep::Intended);
}

void TLoadLog::Drop() {
  if (!FIntent) return;
  FIntent = false;
  // Not removed: the next start names it as uncertain, which is safe.
  SaveJournal();
}

String TLoadLog::Abandon() {
  if (!FIntent) return String();
  FIntent = false;
  const std::vector<TLoad> unsure{FIntended};
  if (!KeepUncertain(unsure)) {
    FUnsure.push_back(FIntended);
    SaveJournal();
    return UncertainText(unsure) + u" It stays in '" + FJournalFile + u"'; " + FJournalError;
  }
  SaveJournal();
  return UncertainText(unsure);
}

String TLoadLog::UncertainText(const std::vector<TLoad>& Loads) const {
  String list;
  for (const TLoad& load : Loads) {
    if (!list.empty()) list += u"; ";
    list += IntToHex(load.Serial.Value, 10) + u": " + IntToStr(load.Rec.Kontor);
  }
  return u"These cards may or may not have been loaded; their loads are not logged (card serial: credit): " + list +
         u". Read each card: log a load that is on its card by hand. They are kept in '" + FJournalFile +
         u".uncertain'.";
}

Boolean TLoadLog::KeepUncertain(const std::vector<TLoad>& Loads) {
  const std::string path = UTF16ToUTF8(FJournalFile) + ".uncertain";
  auto fail = [&] {
    FJournalError = u"'" + FJournalFile + u".uncertain' cannot be written: " + UTF8ToUTF16(std::strerror(errno));
    return false;
  };
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
  if (fd < 0) return fail();
  struct stat st{};
  std::string text = ::fstat(fd, &st) == 0 && st.st_size == 0 ? JournalText(Loads) : std::string();
  if (text.empty())
    for (const TLoad& l : Loads) text += JournalLine(l) + "\n";
  if (!WriteSyncClose(fd, text) || !SyncFolderOf(path)) return fail();
  return true;
}

Boolean TLoadLog::RetryPending() {
  if (FPending.empty()) return true;
  const Boolean done = AppendPending();
  ReopenView();
  return done;
}

String TLoadLog::PendingText() const {
  String text;
  for (const TLoad& load : FPending) {
    if (!text.empty()) text += u"; ";
    text += IntToHex(load.Serial.Value, 10) + u": " + IntToStr(load.Rec.Kontor);
  }
  return text;
}

// The view is read again and stands on the load logged last, so that the
// grid focuses and shows it; with nothing new logged it keeps its place.
// Both are found by key without walking the rows.
void TLoadLog::ReopenView() {
  const Int64 shown = FShown;
  FShown = 0;
  if (!FView) return;
  FView->DisableControls();
  Finally enable([&] { FView->EnableControls(); });
  try {
    if (auto* q = dynamic_cast<TCustomADODataSet*>(FView)) {
      q->Reopen();
    } else {
      FView->Close();
      FView->Open();
    }
    if (shown > 0) FView->Locate(u"Index", Variant(shown), TLocateOptions());
  } catch (const Exception&) {
    // The grid shows the log again at the next append; the loads are in it.
  }
}
