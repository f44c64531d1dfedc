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
// With a journal file, a load survives a crash at any moment: it is written
// to the journal as intended and synced before the card is written
// (Intend), confirmed there (the record read back; its folder not synced:
// the log's commit follows at once; synced when the log does not take it)
// once the card holds it, before the log is asked to take it, and leaves
// the journal when the log has it (the file is removed when it holds none). A card the
// device refused to write drops its intended load (Drop). A journal left by
// an earlier run is read by ReadJournal: its confirmed loads are retried,
// and a load the log turns out to hold already (the program died after the
// log took it) is not logged twice; an intended load the log holds was
// written (the system's crash lost its confirmation's rename) and goes; any other
// intended load (the program died around the card's write, or the write
// raised: Abandon) may or may not be on its card, so it is never logged by
// itself: it is moved to the uncertain file ("<journal>.uncertain") and named
// to the operator, who checks the card.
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
  // Journaled before its card was written: whether the card holds it is
  // not known.
  Boolean Intended{};
};

// The moments of a load at which the journal on disk changes, for tests
// that stop the program there.
enum class TLoadStep {
  Intended,   // the intended load synced; the card not written yet
  Written,    // the card written; the journal still says intended
  Confirmed,  // the load confirmed in the journal; the log not asked yet
  Logged,     // the log committed it; the journal still holds it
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
  // Before the card is written: the load as intended goes to the journal,
  // synced; EDatabaseError (write no card) when the journal cannot take it.
  // Nothing without a journal file.
  void Intend(const TCardRecord& Rec, const TCardSerial& Serial);
  Boolean Intending() const { return FIntent; }
  // The device refused the write: the intended load leaves the journal.
  void Drop();
  // The write's outcome is unknown (it raised): the intended load moves to
  // the uncertain file; answers the operator's text ("" when none).
  String Abandon();
  // Stops the program in tests: called at each step of a load.
  void SetStepHook(void (*Hook)(TLoadStep)) { FStepHook = Hook; }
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
  // Intended loads are moved to the uncertain file and EDatabaseError
  // names them and it (the confirmed ones are taken in first).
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
  // Writes the kept loads to the journal, synced, and syncs its folder
  // unless not SyncFolder (removes it when none is kept); false, with
  // FJournalError, when that failed.
  Boolean SaveJournal(Boolean SyncFolder = true);
  // Adds Loads to the uncertain file, synced; false when that failed.
  Boolean KeepUncertain(const std::vector<TLoad>& Loads);
  String UncertainText(const std::vector<TLoad>& Loads) const;
  void Step(TLoadStep S) {
    if (FStepHook) FStepHook(S);
  }

  TADOConnection* FConnection;
  TADOStoredProc* FEkle;
  TDataSet* FView;
  Boolean FReserved = false;
  std::deque<TLoad> FPending;
  String FLastError;
  String FJournalFile;
  String FJournalError;
  Int64 FMark{};
  // The row the view stands on after its next reopen: the load logged last
  // (0: the view keeps its place).
  Int64 FShown{};
  std::vector<Int64> FClaimed;  // rows of the log that kept loads turned out to be
  // The load intended for the card being written (FIntent), and intended
  // loads that could not be moved to the uncertain file: both stay in the
  // journal.
  Boolean FIntent = false;
  TLoad FIntended;
  std::vector<TLoad> FUnsure;
  void (*FStepHook)(TLoadStep) = nullptr;
};

// The journal's text for kept loads, and the loads back from it; false when
// the text is not a whole journal (checked line by line).
std::string JournalText(const std::vector<TJournalLoad>& Loads);
Boolean ParseJournal(const std::string& Text, std::vector<TJournalLoad>& Loads);
