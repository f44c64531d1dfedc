// The log of card loads as the card road uses it: a card is written only
// when its load can be logged, and a load whose append fails after the card
// was written is kept and retried, never dropped.
//
// Before the card is written, Reserve checks that the log is connected, its
// file in place and writable and the procedure "Ekle" prepared with its 15
// parameters, and takes the log's write lock. Append then logs the load
// read back from the card and ends the reservation; Release ends it when
// no card was written.
//
// With a journal file, a load whose card was written survives a crash: it
// is written to the journal and synced before the log is asked to take it,
// and leaves the journal when the log has it (the file is removed when it
// holds none). A journal left by an earlier run is read by ReadJournal and
// retried; a load the log turns out to hold already (the program died after
// the log took it) is not logged twice.
#pragma once

#include <deque>
#include <string>
#include <vector>

#include "app/CardRecord.h"
#include "platform/rtl/Types.h"

class TADOConnection;
class TADOStoredProc;
class TDataSet;

// Sets the 15 parameters of "Ekle" by position from a load: the record as
// read back from the card and the card's serial.
class TParameters;
void SetLoadParameters(TParameters* Params, const TCardRecord& Rec, const TCardSerial& Serial);

// A load kept until the log has it.
struct TJournalLoad {
  TCardRecord Rec;
  TCardSerial Serial;
  // The log's highest "Index" before the load was appended: a row of the
  // load after it means the log took it already.
  Int64 Mark{};
};

class TLoadLog {
 public:
  // View, when given, is closed and opened again after each append (the
  // log's grid), its controls told once.
  TLoadLog(TADOConnection* Connection, TADOStoredProc* Ekle, TDataSet* View = nullptr);
  ~TLoadLog();
  TLoadLog(const TLoadLog&) = delete;
  TLoadLog& operator=(const TLoadLog&) = delete;

  // Raises EDatabaseError naming the cause when the load could not be
  // logged; nothing is reserved then.
  void Reserve();
  void Release();
  Boolean Reserved() const { return FReserved; }

  // Logs a load whose card was written. True when it is in the log; false
  // when the append failed: the load is then kept (PendingCount) and
  // appended first by the next Append or RetryPending.
  Boolean Append(const TCardRecord& Rec, const TCardSerial& Serial);
  // Appends the kept loads in order; true when none is left.
  Boolean RetryPending();
  Integer PendingCount() const { return static_cast<Integer>(FPending.size()); }
  // The kept loads for the operator, in order: each card's serial and the
  // credit written to it ("0A1B2C3D4E: 100; ...").
  String PendingText() const;
  // Why the last append failed ("" after a success).
  const String& LastError() const { return FLastError; }

  // The journal of loads written to cards and not yet logged ("" for none).
  void SetJournalFile(const String& FileName) { FJournalFile = FileName; }
  const String& JournalFile() const { return FJournalFile; }
  // Takes in the loads a journal left by an earlier run holds (kept, for
  // RetryPending); nothing while loads are kept already. A damaged journal is moved aside whole, never
  // overwritten, and EDatabaseError names it; its loads are not taken in.
  void ReadJournal();
  // Why the journal could not be written last ("" when it was).
  const String& JournalError() const { return FJournalError; }

 private:
  using TLoad = TJournalLoad;
  void Execute(const TLoad& Load);
  Boolean AppendPending();
  void ReopenView();
  Int64 HighestIndex();
  // The row of the log after Load.Mark holding Load that no other kept
  // load claimed; 0 when there is none.
  Int64 LoggedRow(const TLoad& Load);
  // Writes the kept loads to the journal and syncs it (removes it when none
  // is kept); false, with FJournalError, when that failed.
  Boolean SaveJournal();

  TADOConnection* FConnection;
  TADOStoredProc* FEkle;
  TDataSet* FView;
  Boolean FReserved = false;
  std::deque<TLoad> FPending;
  String FLastError;
  String FJournalFile;
  String FJournalError;
  Int64 FMark{};
  std::vector<Int64> FClaimed;  // rows of the log that kept loads turned out to be
};

// The journal's text for kept loads, and the loads back from it; false when
// the text is not a whole journal (checked line by line).
std::string JournalText(const std::vector<TJournalLoad>& Loads);
Boolean ParseJournal(const std::string& Text, std::vector<TJournalLoad>& Loads);
