/*
 * Drives the card loader device over one shared port. Each command is framed between FrameStart
 * and FrameEnd and sent after both port buffers are cleared. Its answer is polled until a complete
 * frame appears, the deadline passes or the idle callback sets the abort flag; TransactionBytes
 * wraps this in up to three attempts and a pause, and the public commands parse the unframed
 * reply. State is file-wide: the port and callback set beforehand, the timings, the abort flag,
 * and the Writing/WriteSent pair that CardWriteSent reports. With no port set, every command fails
 * without sending.
 */
#include "app/CardReader.h"

#include "app/ReaderPort.h"
#include "platform/rtl/CodePages.h"
#include "platform/rtl/Conversions.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/Finally.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/Strings.h"

namespace {

const String ProbeCommand = u"p";
const String CardPresentCommand = u"k";
const String CardSerialCommand = u"s";
const String ReadCardCommand = u"r";
// WriteCard closes this prefix with ")" after the card bytes.
const String WriteCardCommand = u"y(";

// A device answer is a few dozen bytes; bytes beyond this many in one attempt
// are a device gone wrong and are read and dropped, so a babbling device
// cannot make the buffer grow for the whole time-out.
constexpr size_t kMaxReplyBytes = 64 * 1024;

TReaderPort* ReaderPort = nullptr;
// Set by the idle callback to stop polling; each TransactionBytes clears it first, so an abort
// ends only the transaction under way.
Boolean ReaderAbort = false;
TReaderIdleProc ReaderIdleCallback = nullptr;
TReaderTimings Timings;
// The write command is under way (WriteCard), and whether its bytes began
// to go out.
Boolean Writing = false;
Boolean WriteSent = false;

// A command as bytes: the card text's check byte is sent as it is.
void SendCommand(const AnsiString& Bytes) {
  if (!ReaderPort) return;
  ReaderPort->ClearBuffer(true, true);
  // Marked before WriteStr, so an exception raised while sending still counts as sent.
  if (Writing) WriteSent = true;
  ReaderPort->WriteStr(FrameStart + Bytes + FrameEnd);
}

Boolean ReceiveBytes(AnsiString& Reply, Cardinal Timeout, TReaderIdleProc Callback);
Boolean TransactionBytes(const AnsiString& Command, AnsiString& Reply, Cardinal Timeout,
                         TReaderIdleProc Callback);
Boolean ReadCardBytes(TCardRecord& Rec, const AnsiString* Compare);

void CallIdle() {
  if (ReaderIdleCallback) ReaderIdleCallback(ReaderAbort);
}

}  // namespace

const TReaderTimings& ReaderTimings() { return Timings; }
void SetReaderTimings(const TReaderTimings& Value) { Timings = Value; }

void SetReaderPort(TReaderPort* Port) { ReaderPort = Port; }
void SetReaderIdleCallback(TReaderIdleProc Callback) { ReaderIdleCallback = Callback; }

Cardinal TickDeadline(Cardinal Ms) { return GetTickCount() + Ms; }

// past is now minus the deadline, modulo 2^32; only 1 to 2^31-1 counts as passed, so the deadline
// tick itself is not yet past. Example: deadline 0xFFFFFFF0, now 0x00000010 gives past 0x20,
// passed.
Boolean DeadlinePassed(Cardinal Deadline) {
  const Cardinal past = GetTickCount() - Deadline;  // wraps
  return past != 0 && past < 0x80000000u;
}

Boolean FindReplyFrame(const String& Text, Integer& P, Integer& Q) {
  P = 0;
  Q = 0;
  // A complete frame needs at least one byte between its two frame bytes.
  if (Length(Text) < 3) return false;
  P = Pos(static_cast<Char>(FrameStart), Text);
  Q = Pos(static_cast<Char>(FrameEnd), Text);
  // Both positions are the first occurrences, so a stray FrameEnd before FrameStart fails the
  // check even when a whole frame follows it.
  return P != 0 && Q != 0 && Q > P + 1;
}

namespace {

Boolean ReceiveBytes(AnsiString& Reply, Cardinal Timeout, TReaderIdleProc Callback) {
  if (!ReaderPort) return false;
  AnsiString bytes;
  Integer p = 0, q = 0;
  Boolean found = false;
  const Cardinal deadline = TickDeadline(Timeout);
  for (;;) {
    // Yields the time slice on every pass instead of blocking.
    Sleep(0);
    if (Callback) Callback(ReaderAbort);
    const Integer n = ReaderPort->InputCount();
    if (n > 0) {
      AnsiString piece;
      ReaderPort->ReadStr(piece, n);
      // Once the cap is reached, further pieces are read and dropped and the frame is no longer
      // searched, so only the deadline or an abort ends the loop.
      if (bytes.size() < kMaxReplyBytes) {
        bytes += piece.substr(0, kMaxReplyBytes - bytes.size());
        // The frame bytes are the same in every code page, so the positions
        // found in the text are those of the bytes.
        found = FindReplyFrame(AnsiToString(bytes), p, q);
      }
    }
    if (found || DeadlinePassed(deadline) || ReaderAbort) break;
  }
  if (!found) return false;
  // p is 1-based, so as a 0-based index it is the byte after FrameStart, and q - p - 1 stops
  // before FrameEnd. Example: FrameStart, "o", "k", FrameEnd gives p 1, q 4 and the reply "ok".
  Reply = bytes.substr(static_cast<size_t>(p), static_cast<size_t>(q - p - 1));
  return true;
}

Boolean TransactionBytes(const AnsiString& Command, AnsiString& Reply, Cardinal Timeout,
                         TReaderIdleProc Callback) {
  // Cleared first: ReceiveBytes sets the reply only on success, so a failure leaves it empty.
  Reply.clear();
  if (!ReaderPort) return false;
  ReaderAbort = false;
  Boolean ok = false;
  for (int attempt = 0; attempt < 3; ++attempt) {
    SendCommand(Command);
    ok = ReceiveBytes(Reply, Timeout, Callback);
    // Each attempt resends the whole command; an abort stops the retries.
    if (ok || ReaderAbort) break;
  }
  // The pause follows success and failure alike.
  Sleep(Timings.AfterTransaction);
  return ok;
}

// Reads the card; with Compare, success also needs the reply's bytes before
// the time of loading to equal Compare's.
Boolean ReadCardBytes(TCardRecord& Rec, const AnsiString* Compare) {
  Rec = TCardRecord{};
  AnsiString reply;
  if (!TransactionBytes(StringToAnsi(ReadCardCommand), reply, Timings.ReadCard, ReaderIdleCallback))
    return false;
  // Only a reply of exactly the card text's 56 bytes is decoded.
  if (reply.size() != static_cast<size_t>(CardTextLength)) return false;
  CardBytesToRecord(reply, Rec);
  if (!Compare) return true;
  // The last 10 bytes are left out of both sides. The compared lengths are 46 and Compare's size
  // minus 10, so a Compare that is not 56 bytes long never matches, and one shorter than 10 fails
  // outright.
  const size_t stamp = 10;  // the time of loading, not compared
  return Compare->size() >= stamp &&
         reply.compare(0, reply.size() - stamp, *Compare, 0, Compare->size() - stamp) == 0;
}

}  // namespace

Boolean ReceiveReply(String& Reply, Cardinal Timeout, TReaderIdleProc Callback) {
  AnsiString bytes;
  if (!ReceiveBytes(bytes, Timeout, Callback)) return false;
  Reply = AnsiToString(bytes);
  return true;
}

Boolean ReaderTransaction(const String& Command, String& Reply, Cardinal Timeout, TReaderIdleProc Callback) {
  AnsiString bytes;
  const Boolean ok = TransactionBytes(StringToAnsi(Command), bytes, Timeout, Callback);
  // Set even on failure, then from the empty bytes.
  Reply = AnsiToString(bytes);
  return ok;
}

Boolean ResetReader(Byte Number) {
  if (!ReaderPort) return false;
  try {
    if (ReaderPort->Connected()) ReaderPort->Close();
    ReaderPort->SetPort(u"COM" + IntToStr(Integer(Number)));
    ReaderPort->Open();
    ReaderPort->SetRTS(true);
    ReaderPort->SetDTR(true);
    // The reset pulse: RTS and DTR high for ResetHigh ms, then low for ResetLow ms. An abort set
    // by the callback here is cleared by the next transaction and does not stop the reset.
    Sleep(Timings.ResetHigh);
    CallIdle();
    ReaderPort->SetRTS(false);
    ReaderPort->SetDTR(false);
    Sleep(Timings.ResetLow);
    CallIdle();
    return true;
  } catch (...) {
    try {
      if (ReaderPort->Connected()) ReaderPort->Close();
    } catch (...) {
    }
    return false;
  }
}

Boolean ReaderPresent() {
  String reply;
  return ReaderTransaction(ProbeCommand, reply, Timings.Probe, ReaderIdleCallback) && reply == u"P";
}

Byte CardPresent() {
  String reply;
  // 0 covers both no answer and an answer other than "1" or "0".
  if (!ReaderTransaction(CardPresentCommand, reply, Timings.CardPresent, ReaderIdleCallback)) return 0;
  if (reply == u"1") return 1;
  if (reply == u"0") return 2;
  return 0;
}

Boolean ReadCardSerial(TCardSerial& Serial) {
  String reply;
  if (!ReaderTransaction(CardSerialCommand, reply, Timings.CardSerial, ReaderIdleCallback)) return false;
  if (Length(reply) != 10) return false;
  for (Integer i = 0; i < 5; ++i)
    Serial.Bytes[i] = static_cast<Byte>(StrToIntDef(u"$" + Copy(reply, 2 * i + 1, 2), 0));
  // The whole 10 digits as one hexadecimal number, or 0 if any character is not hexadecimal.
  Serial.Value = StrToInt64Def(u"$" + reply, 0);
  return true;
}

ECardError::ECardError(const String& Msg) : Exception(Msg) {}

void CheckCardWritable(const TCardRecord& Rec) {
  const Byte check = CardCheckValue(Rec);
  if (check == Byte(FrameStart) || check == Byte(FrameEnd))
    throw ECardError(Format(u"The card was not written. Change the invoice number or the credit and load again: "
                            u"with these the card's check byte is %d, a frame byte of the card loader device.",
                            {Integer(check)}));
}

Boolean CardWriteSent() { return WriteSent; }

Boolean WriteCard(TCardRecord& Rec) {
  // Cleared before the check, so a refused card leaves CardWriteSent false.
  WriteSent = false;
  CheckCardWritable(Rec);
  const AnsiString card = CardRecordToBytes(Rec);
  AnsiString reply;
  Boolean answered;
  {
    Writing = true;
    // Clears Writing even when the transaction raises, so later commands never mark WriteSent.
    Finally done([&] { Writing = false; });
    answered = TransactionBytes(StringToAnsi(WriteCardCommand) + card + ")", reply, Timings.WriteCard,
                                ReaderIdleCallback);
  }
  if (!answered) return false;
  // Any answer but exactly "ok" counts as a failed write.
  if (reply != "ok") return false;
  TCardRecord back;
  // The card is read back and must match the bytes sent except the time of loading; Rec then takes
  // the record read back, with its time.
  if (!ReadCardBytes(back, &card)) return false;
  Rec = back;
  return true;
}

Boolean ReadCardCompare(TCardRecord& Rec, const String& CompareText) {
  if (CompareText.empty()) return ReadCardBytes(Rec, nullptr);
  const AnsiString compare = StringToAnsi(CompareText);
  return ReadCardBytes(Rec, &compare);
}

Boolean ReadCard(TCardRecord& Rec) { return ReadCardCompare(Rec, String()); }
