/*
 * Maps the serial port API onto Linux terminal devices. A port name such as COM3 is looked up in a
 * port table, which is read from a ports file or built by scanning /sys/class/tty. CreateFileW
 * opens that device raw, non-blocking and locked for exclusive use. Each open port is a TCommPort
 * kernel object whose worker thread polls the device and a wake eventfd, pumps received bytes into
 * an input queue, and serves queued reads, writes and a single event wait under one mutex,
 * finishing each through its OVERLAPPED status and event. Handles opened without
 * FILE_FLAG_OVERLAPPED run the same start through RunBlocking and block in GetOverlappedResult,
 * and the table is also served as registry values under HARDWARE\DEVICEMAP\SERIALCOMM.
 */
#include "platform/win/Comm.h"

#include <dirent.h>
#include <fcntl.h>
#include <linux/serial.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <deque>
#include <fstream>
#include <list>
#include <memory>
#include <mutex>
#include <thread>

#include "platform/classes/ModuleInit.h"
#include "platform/classes/WinRegistry.h"
#include "platform/rtl/CodePages.h"
#include "platform/win/CommSpeed.h"

namespace win {

namespace {

using Clock = std::chrono::steady_clock;

// Default size of the input queue when SetupComm gives none, and the base for the initial XonLim
// and XoffLim.
constexpr DWORD kDefaultQueue = 4096;
// Upper bound SetupComm clamps requested queue sizes to, 16 MiB.
constexpr DWORD kMaxQueue = 16u << 20;
constexpr int kTickMs = 10;  // how often modem lines, error counters and the output queue are read
// The events only the periodic tick detects, by reading modem lines and error counters; a wait on
// any of them keeps the worker ticking.
constexpr DWORD kLineEvents = EV_CTS | EV_DSR | EV_RLSD | EV_RING | EV_ERR | EV_BREAK;
// Every event SetMask accepts; other bits of a requested mask are dropped.
constexpr DWORD kAllEvents = EV_RXCHAR | EV_RXFLAG | EV_TXEMPTY | EV_CTS | EV_DSR | EV_RLSD | EV_BREAK |
                             EV_ERR | EV_RING | EV_RX80FULL;

// Sets the thread's last error and answers FALSE, so a failing path reads as a single return
// Fail(...).
BOOL Fail(DWORD Error) {
  SetLastError(Error);
  return 0;
}

// Strips leading and trailing bytes up to and including the space, so tabs, carriage returns and
// other control bytes go too; an all-blank string yields an empty one.
std::string TrimAscii(const std::string& S) {
  size_t a = 0, b = S.size();
  while (a < b && static_cast<unsigned char>(S[a]) <= ' ') ++a;
  while (b > a && static_cast<unsigned char>(S[b - 1]) <= ' ') --b;
  return S.substr(a, b - a);
}

// Uppercases ASCII letters only; other bytes, including UTF-8 sequences, pass through unchanged.
std::string UpperAscii(std::string S) {
  for (char& c : S)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return S;
}

// "COM" followed by 1 to 3 decimal digits (any case), after an optional "\\.\".
std::string NormalizePortName(const String& Name) {
  // Answers the uppercase ASCII name, or an empty string when the input is not a port name; for
  // example \\.\com12 yields COM12, while COM, COM1234 and COMX yield nothing.
  String n = Name;
  if (n.size() >= 4 && n.compare(0, 4, u"\\\\.\\") == 0) n.erase(0, 4);
  // Four to six characters: COM plus one to three digits.
  if (n.size() < 4 || n.size() > 6) return {};
  std::string a;
  for (Char c : n) {
    // A character outside ASCII cannot be part of a port name, and rejecting it here keeps the
    // narrowing cast below exact.
    if (c > 0x7F) return {};
    a.push_back(static_cast<char>(c));
  }
  a = UpperAscii(a);
  if (a.compare(0, 3, "COM") != 0) return {};
  for (size_t i = 3; i < a.size(); ++i)
    if (a[i] < '0' || a[i] > '9') return {};
  // "COM03" is not "COM3": the platform takes port names as they stand.
  if (a[3] == '0') return {};
  return a;
}

// A tty found by the device scan; Kind is the index of its name prefix in ParseTtyName's list and
// orders the scanned table before Number does.
struct TDevice {
  int Kind;
  unsigned Number;
  std::string Name;
};

// Splits a name like ttyUSB2 into prefix index 1 and number 2. The prefix must be followed by at
// least one character, all of them digits, and the n > 100000 check stops the number before it can
// overflow; names such as ttyS or ttyUSB0x answer false.
bool ParseTtyName(const std::string& Name, int& Kind, unsigned& Number) {
  static const char* const kinds[] = {"ttyS", "ttyUSB", "ttyACM", "ttyAMA"};
  for (int k = 0; k < 4; ++k) {
    const std::string p = kinds[k];
    if (Name.size() > p.size() && Name.compare(0, p.size(), p) == 0) {
      unsigned n = 0;
      for (size_t i = p.size(); i < Name.size(); ++i) {
        if (Name[i] < '0' || Name[i] > '9' || n > 100000) return false;
        n = n * 10 + static_cast<unsigned>(Name[i] - '0');
      }
      Kind = k;
      Number = n;
      return true;
    }
  }
  return false;
}

bool PathExists(const std::string& P) {
  struct stat st {};
  return ::stat(P.c_str(), &st) == 0;
}

// Reads lines of the form COM3 = /dev/ttyUSB0. Blank lines, lines starting with ; or #, section
// headers, lines without = and lines with an empty side are skipped. Names are uppercased but not
// otherwise checked, so an entry matches only when written as NormalizePortName produces it; a
// missing file yields an empty table.
std::vector<TSerialPortEntry> ReadPortsFile(const std::string& File) {
  std::vector<TSerialPortEntry> table;
  std::ifstream in(File);
  std::string line;
  while (std::getline(in, line)) {
    line = TrimAscii(line);
    if (line.empty() || line[0] == ';' || line[0] == '#' || line[0] == '[') continue;
    const size_t eq = line.find('=');
    if (eq == std::string::npos) continue;
    const std::string name = UpperAscii(TrimAscii(line.substr(0, eq)));
    const std::string path = TrimAscii(line.substr(eq + 1));
    if (name.empty() || path.empty()) continue;
    table.push_back({UTF8ToUTF16(name), path});
  }
  return table;
}

// --- The port object --------------------------------------------------------------

enum class TOpKind { Read, Write, Wait };

// One pending read, write or event wait. Done counts the bytes moved so far and is what the
// caller's OVERLAPPED reports; Mask is the caller's event mask for a wait. The return flags,
// Deadline and Interval come from the COMMTIMEOUTS at the time the operation started, and LastByte
// is when a read last received data.
struct TOp {
  TOpKind Kind{};
  OVERLAPPED* Ov{};
  HANDLE Event{};
  BYTE* ReadBuf{};
  const BYTE* WriteBuf{};
  DWORD Size{};
  DWORD Done{};
  DWORD* Mask{};
  bool ReturnAtOnce{};
  bool ReturnAfterFirst{};
  bool HasDeadline{};
  Clock::time_point Deadline{};
  DWORD Interval{};
  Clock::time_point LastByte{};
};

// A serial port as a kernel object. Callers start operations on their own thread through the Start
// methods, and the worker thread in Run finishes whatever cannot finish at once. The state
// declared from FLock on, apart from the atomic FPending, is used only with FLock held.
class TCommPort : public TKernelObject {
 public:
  TCommPort(int Fd, bool Overlapped, bool Pty, std::string Device);
  ~TCommPort() override;

  // The handle is signaled while no operation is pending, so waiting on the port handle itself
  // returns once every started operation has completed.
  bool IsSignaled() const override { return FPending.load() == 0; }
  void Closed() override;

  bool Overlapped() const { return FOverlapped; }

  BOOL StartRead(BYTE* Buf, DWORD Size, LPDWORD Read, OVERLAPPED* Ov);
  BOOL StartWrite(const BYTE* Buf, DWORD Size, LPDWORD Written, OVERLAPPED* Ov);
  BOOL StartWait(LPDWORD Mask, OVERLAPPED* Ov);
  BOOL Cancel();
  BOOL Setup(DWORD In, DWORD Out);
  BOOL GetState(DCB& D);
  BOOL SetState(const DCB& D);
  BOOL GetTimeouts(COMMTIMEOUTS& T);
  BOOL SetTimeouts(const COMMTIMEOUTS& T);
  BOOL ClearError(LPDWORD Errors, LPCOMSTAT Stat);
  BOOL ModemStatus(DWORD& Stat);
  BOOL Escape(DWORD Func);
  BOOL Purge(DWORD Flags);
  BOOL TransmitChar(char C);
  BOOL SetMask(DWORD Mask);
  BOOL GetMask(DWORD& Mask);

 private:
  void Run();
  void Wake();
  void Pump();
  void Tick();
  void Service(Clock::time_point Now);
  bool ServeRead(TOp& Op, Clock::time_point Now);
  bool ServeWrite(TOp& Op, Clock::time_point Now);
  void Record(DWORD Events);
  void Complete(std::unique_ptr<TOp>& Op, DWORD Status);
  void AbortKind(TOpKind Kind);
  void ReadLines(bool Report);
  void ReadCounters(bool Report);
  bool NeedTick() const;
  BOOL Begin(OVERLAPPED* Ov);
  DWORD KernelInQueue() const;
  DWORD KernelOutQueue() const;

  const int FFd;
  const bool FOverlapped;
  const bool FPty;
  const std::string FDevice;
  // Written to by Wake to interrupt the worker's poll; it is -1 if the eventfd could not be
  // created, and then Wake does nothing.
  int FWakeFd = -1;
  // Whether modem line bits and interrupt counters can be read; both are false on a
  // pseudo-terminal, and the tick and the modem status skip what is unavailable.
  bool FHasLines = false;
  bool FHasCounters = false;

  std::mutex FLock;
  std::thread FWorker;
  // FStop ends the worker loop; FClosing makes later transfers and state calls fail with
  // ERROR_INVALID_HANDLE; FHungUp is set once the device returned end of file, an error or a
  // hang-up, and from then on it is neither read nor written.
  bool FStop = false;
  bool FClosing = false;
  bool FHungUp = false;
  // Operations started and not yet completed; it is incremented before an operation can complete
  // and decremented by Complete.
  std::atomic<int> FPending{0};

  // Bytes already read from the device but not yet handed to a read; Pump keeps it at most FInSize
  // long.
  std::deque<BYTE> FInput;
  DWORD FInSize = kDefaultQueue;
  DWORD FOutSize = kDefaultQueue;
  DCB FDcb{};
  COMMTIMEOUTS FTimeouts{};
  DWORD FMask = 0;
  // FEvents collects watched events not yet reported to a wait; FErrors collects CE_ flags until
  // ClearCommError answers and clears them.
  DWORD FEvents = 0;
  DWORD FErrors = 0;
  // Set once bytes are written, so that EV_TXEMPTY is recorded a single time, when no write is
  // queued and the kernel's output queue has drained.
  bool FTxTracking = false;
  // The last modem line bits and interrupt counters seen; changes are found by comparing new
  // readings against them.
  int FLines = 0;
  serial_icounter_struct FCounters{};

  // Reads and writes are served strictly in order, front first; there is at most one event wait at
  // a time.
  std::list<std::unique_ptr<TOp>> FReads;
  std::list<std::unique_ptr<TOp>> FWrites;
  std::unique_ptr<TOp> FWait;
};

// Takes ownership of Fd. The line and counter baselines are read here, so the first tick reports
// only changes that happen later.
TCommPort::TCommPort(int Fd, bool Overlapped, bool Pty, std::string Device)
    : FFd(Fd), FOverlapped(Overlapped), FPty(Pty), FDevice(std::move(Device)) {
  FWakeFd = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
  int lines = 0;
  FHasLines = !FPty && ::ioctl(FFd, TIOCMGET, &lines) == 0;
  FLines = lines;
  FHasCounters = !FPty && ::ioctl(FFd, TIOCGICOUNT, &FCounters) == 0;

  // The device control block of the line as it was found (made raw by the caller).
  termios t{};
  ::tcgetattr(FFd, &t);
  FDcb.DCBlength = sizeof(DCB);
  // The DCB is rebuilt from the current terminal settings: speed, data bits, parity and stop bits.
  // The flow-control flags stay zero until SetCommState sets them.
  FDcb.BaudRate = comm_detail::GetSpeed(FFd);
  FDcb.fBinary = 1;
  switch (t.c_cflag & CSIZE) {
    case CS5:
      FDcb.ByteSize = 5;
      break;
    case CS6:
      FDcb.ByteSize = 6;
      break;
    case CS7:
      FDcb.ByteSize = 7;
      break;
    default:
      FDcb.ByteSize = 8;
      break;
  }
  if (t.c_cflag & PARENB) {
    // CMSPAR turns odd and even into mark and space: with CMSPAR, PARODD selects mark parity.
    if (t.c_cflag & CMSPAR)
      FDcb.Parity = (t.c_cflag & PARODD) ? MARKPARITY : SPACEPARITY;
    else
      FDcb.Parity = (t.c_cflag & PARODD) ? ODDPARITY : EVENPARITY;
  }
  // CSTOPB means 1.5 stop bits with 5 data bits, otherwise two.
  FDcb.StopBits = (t.c_cflag & CSTOPB) ? (FDcb.ByteSize == 5 ? ONE5STOPBITS : TWOSTOPBITS) : ONESTOPBIT;
  FDcb.XonChar = 17;
  FDcb.XoffChar = 19;
  // Both limits start at a quarter of the default queue: 4096 / 4 = 1024.
  FDcb.XonLim = FDcb.XoffLim = static_cast<WORD>(kDefaultQueue / 4);
  // Started last, once every field the worker reads has its value.
  FWorker = std::thread([this] { Run(); });
}

// If Closed has not already stopped the worker, it is stopped and joined here, before the
// descriptors it polls are closed.
TCommPort::~TCommPort() {
  if (FWorker.joinable()) {
    {
      std::lock_guard<std::mutex> g(FLock);
      FStop = true;
    }
    Wake();
    FWorker.join();
  }
  if (FWakeFd >= 0) ::close(FWakeFd);
  // Drops the exclusive terminal mode and the lock CreateFileW took, then closes the device.
  if (FFd >= 0) {
    ::ioctl(FFd, TIOCNXCL);
    ::flock(FFd, LOCK_UN);
    ::close(FFd);
  }
}

// Runs when the handle is closed. Every pending read, write and wait ends with
// ERROR_OPERATION_ABORTED; the worker is then woken and joined outside the lock, since it needs
// the lock to see FStop.
void TCommPort::Closed() {
  {
    std::lock_guard<std::mutex> g(FLock);
    FClosing = true;
    FStop = true;
    for (auto& op : FReads) Complete(op, ERROR_OPERATION_ABORTED);
    for (auto& op : FWrites) Complete(op, ERROR_OPERATION_ABORTED);
    FReads.clear();
    FWrites.clear();
    if (FWait) Complete(FWait, ERROR_OPERATION_ABORTED);
  }
  Wake();
  if (FWorker.joinable()) FWorker.join();
}

// Adds one to the eventfd counter so a poll in Run returns; Run drains the counter again.
void TCommPort::Wake() {
  if (FWakeFd < 0) return;
  const uint64_t one = 1;
  [[maybe_unused]] ssize_t n = ::write(FWakeFd, &one, sizeof one);
}

// Bytes the kernel has received that Pump has not taken yet; a failing ioctl counts as zero.
DWORD TCommPort::KernelInQueue() const {
  int n = 0;
  return ::ioctl(FFd, FIONREAD, &n) == 0 && n > 0 ? static_cast<DWORD>(n) : 0;
}

DWORD TCommPort::KernelOutQueue() const {
  int n = 0;
  return ::ioctl(FFd, TIOCOUTQ, &n) == 0 && n > 0 ? static_cast<DWORD>(n) : 0;
}

// With the lock held: marks what happened, for the events watched.
void TCommPort::Record(DWORD Events) { FEvents |= Events & FMask; }

// With the lock held: moves received bytes from the device into the queue.
void TCommPort::Pump() {
  // Reads until the queue is full or the device has nothing more. Only as much as fits is read, so
  // further bytes stay in the kernel, and the worker stops polling for input until reads make
  // room.
  if (FHungUp) return;
  BYTE buf[4096];
  bool got = false;
  while (FInput.size() < FInSize) {
    const size_t room = std::min<size_t>(sizeof buf, FInSize - FInput.size());
    const ssize_t n = ::read(FFd, buf, room);
    if (n > 0) {
      for (ssize_t i = 0; i < n; ++i) {
        // With fNull, NUL bytes are dropped before they are queued or counted as received.
        if (FDcb.fNull && buf[i] == 0) continue;
        // The event character records EV_RXFLAG and is still queued like any other byte.
        if (static_cast<char>(buf[i]) == FDcb.EvtChar) Record(EV_RXFLAG);
        FInput.push_back(buf[i]);
        got = true;
      }
      continue;
    }
    // An interrupted read is retried; EAGAIN means the kernel has nothing more for now.
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) break;
    FHungUp = true;  // end of file or EIO: the device is gone
    break;
  }
  if (got) {
    Record(EV_RXCHAR);
    // EV_RX80FULL fires at 80 percent of the queue, computed in integers: 4096 / 10 * 8 = 3272
    // bytes.
    if (FInput.size() >= static_cast<size_t>(FInSize) / 10 * 8) Record(EV_RX80FULL);
  }
}

// With Report false only the baseline is refreshed, as SetMask does so that changes from before
// the mask are not reported.
void TCommPort::ReadLines(bool Report) {
  if (!FHasLines) return;
  int lines = 0;
  if (::ioctl(FFd, TIOCMGET, &lines) != 0) return;
  // Bits that differ from the last reading; each changed line records its event, so CTS dropping
  // records EV_CTS.
  const int changed = lines ^ FLines;
  FLines = lines;
  if (!Report) return;
  if (changed & TIOCM_CTS) Record(EV_CTS);
  if (changed & TIOCM_DSR) Record(EV_DSR);
  if (changed & TIOCM_CD) Record(EV_RLSD);
  // Ring is reported only when the indicator comes on, not when it goes off.
  if ((changed & TIOCM_RI) && (lines & TIOCM_RI)) Record(EV_RING);
}

// Compares the kernel's interrupt counters with the last snapshot: a grown frame, parity, overrun,
// buffer overrun or break count sets the matching CE_ flag and records EV_ERR or EV_BREAK.
void TCommPort::ReadCounters(bool Report) {
  if (!FHasCounters) return;
  serial_icounter_struct c{};
  if (::ioctl(FFd, TIOCGICOUNT, &c) != 0) return;
  const serial_icounter_struct o = FCounters;
  FCounters = c;
  if (!Report) return;
  DWORD errors = 0;
  if (c.frame != o.frame) errors |= CE_FRAME;
  if (c.parity != o.parity) errors |= CE_RXPARITY;
  if (c.overrun != o.overrun) errors |= CE_OVERRUN;
  if (c.buf_overrun != o.buf_overrun) errors |= CE_RXOVER;
  if (c.brk != o.brk) errors |= CE_BREAK;
  FErrors |= errors;
  if (errors & (CE_FRAME | CE_RXPARITY | CE_OVERRUN)) Record(EV_ERR);
  if (errors & CE_BREAK) Record(EV_BREAK);
  // The counters also catch line changes shorter than a tick.
  if (c.cts != o.cts) Record(EV_CTS);
  if (c.dsr != o.dsr) Record(EV_DSR);
  if (c.dcd != o.dcd) Record(EV_RLSD);
  if (c.rng != o.rng) Record(EV_RING);
  // With fAbortOnError a new error ends every queued read and write, and Begin refuses new
  // transfers until ClearCommError clears FErrors.
  if (errors && FDcb.fAbortOnError) {
    AbortKind(TOpKind::Read);
    AbortKind(TOpKind::Write);
  }
}

// With the lock held: the periodic reads of lines, counters and the output queue.
void TCommPort::Tick() {
  if (FHungUp) return;
  ReadCounters(true);
  ReadLines(true);
  // EV_TXEMPTY needs both the queued writes done and the kernel's output queue empty; the tick
  // keeps checking until it drains.
  if (FTxTracking && FWrites.empty() && KernelOutQueue() == 0) {
    FTxTracking = false;
    Record(EV_TXEMPTY);
  }
}

// The worker wakes every kTickMs only while something depends on it: an owed transmit-empty
// report, or a wait for line events on a device whose lines or counters can be read. Otherwise its
// poll may sleep with no timeout.
bool TCommPort::NeedTick() const {
  if (FHungUp) return false;
  if (FTxTracking) return true;
  return FWait && (FMask & kLineEvents) && (FHasLines || FHasCounters);
}

// With the lock held: finishes an operation. The caller's OVERLAPPED is not
// touched after its event is set.
void TCommPort::Complete(std::unique_ptr<TOp>& Op, DWORD Status) {
  if (!Op) return;
  TOp& op = *Op;
  // The event handle is copied first, since Op is freed before the event is set.
  const HANDLE ev = op.Event;
  // A failed or aborted wait reports no events.
  if (op.Kind == TOpKind::Wait && op.Mask && Status != ERROR_SUCCESS) *op.Mask = 0;
  if (op.Ov) {
    // A wait reports zero bytes. InternalHigh is written before Internal, so a reader that sees
    // the final status through the release store also sees the count.
    op.Ov->InternalHigh = op.Kind == TOpKind::Wait ? 0 : op.Done;
    __atomic_store_n(&op.Ov->Internal, static_cast<ULONG_PTR>(Status), __ATOMIC_RELEASE);
  }
  Op.reset();
  // Decremented before the event is set and the state change announced, so a waiter woken by
  // either sees the handle signaled when nothing else is pending.
  FPending.fetch_sub(1);
  if (ev) SetEvent(ev);
  TKernelObject::StateChanged();
}

// Ends every queued operation of one kind with ERROR_OPERATION_ABORTED; the event wait is left
// alone.
void TCommPort::AbortKind(TOpKind Kind) {
  auto& list = Kind == TOpKind::Read ? FReads : FWrites;
  for (auto& op : list) Complete(op, ERROR_OPERATION_ABORTED);
  list.clear();
}

// Moves queued bytes into the read and answers whether it is finished. A 100-byte read with 30
// bytes queued takes all 30, giving Done = 30, and stays pending unless a return flag, its
// deadline or its interval ends it.
bool TCommPort::ServeRead(TOp& Op, Clock::time_point Now) {
  const size_t n = std::min<size_t>(Op.Size - Op.Done, FInput.size());
  if (n > 0) {
    std::copy_n(FInput.begin(), n, Op.ReadBuf + Op.Done);
    FInput.erase(FInput.begin(), FInput.begin() + static_cast<std::ptrdiff_t>(n));
    Op.Done += static_cast<DWORD>(n);
    Op.LastByte = Now;
  }
  // ReturnAtOnce finishes even with nothing read; ReturnAfterFirst finishes as soon as anything
  // has arrived.
  if (Op.Done == Op.Size || Op.ReturnAtOnce) return true;
  if (Op.ReturnAfterFirst && Op.Done > 0) return true;
  if (Op.HasDeadline && Now >= Op.Deadline) return true;
  // The interval timeout starts only after the first byte and counts from the most recent one.
  if (Op.Interval && Op.Done > 0 && Now - Op.LastByte >= std::chrono::milliseconds(Op.Interval)) return true;
  return false;
}

// Writes as much as the device takes without blocking. It answers true when every byte is written
// or the deadline has passed; in both cases the write completes successfully with the Done count
// so far.
bool TCommPort::ServeWrite(TOp& Op, Clock::time_point Now) {
  while (Op.Done < Op.Size && !FHungUp) {
    const ssize_t n = ::write(FFd, Op.WriteBuf + Op.Done, Op.Size - Op.Done);
    if (n > 0) {
      Op.Done += static_cast<DWORD>(n);
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) break;
    // Any other write result marks the device as gone and ends the loop.
    FHungUp = true;
  }
  if (Op.Done == Op.Size) return true;
  return Op.HasDeadline && Now >= Op.Deadline;
}

// With the lock held: moves every pending operation on as far as it goes.
void TCommPort::Service(Clock::time_point Now) {
  // Reads go first, in order, and a read that cannot finish holds back those behind it. Once the
  // device is gone and the queue is empty, each remaining read ends: successfully if it received
  // anything, otherwise with ERROR_GEN_FAILURE.
  while (!FReads.empty()) {
    auto& op = FReads.front();
    if (ServeRead(*op, Now)) {
      Complete(op, ERROR_SUCCESS);
      FReads.pop_front();
    } else if (FHungUp && FInput.empty()) {
      Complete(op, op->Done ? ERROR_SUCCESS : ERROR_GEN_FAILURE);
      FReads.pop_front();
    } else {
      break;
    }
  }
  // After a hang-up every queued write fails, even one already partly written.
  while (!FWrites.empty()) {
    auto& op = FWrites.front();
    if (FHungUp) {
      Complete(op, ERROR_GEN_FAILURE);
      FWrites.pop_front();
    } else if (ServeWrite(*op, Now)) {
      Complete(op, ERROR_SUCCESS);
      FWrites.pop_front();
      // A finished write starts the watch for the empty output queue.
      FTxTracking = true;
    } else {
      break;
    }
  }
  if (FTxTracking && FWrites.empty() && KernelOutQueue() == 0) {
    FTxTracking = false;
    Record(EV_TXEMPTY);
  }
  // The wait is served last, so events recorded by this pass's pump, tick and transfers end it at
  // once; the reported events are cleared, so the next wait needs new ones.
  if (FWait) {
    if (FEvents & FMask) {
      *FWait->Mask = FEvents & FMask;
      FEvents &= ~FMask;
      Complete(FWait, ERROR_SUCCESS);
    } else if (FHungUp) {
      Complete(FWait, ERROR_GEN_FAILURE);
    }
  }
}

// The worker loop. With the lock held it pumps input, ticks if needed and serves the queues, then
// works out how long it may sleep and polls the device and the wake eventfd with the lock
// released. The Start methods, Setup, SetMask and TransmitChar call Wake so their changes are seen
// before that timeout.
void TCommPort::Run() {
  std::unique_lock<std::mutex> g(FLock);
  while (!FStop) {
    // One time for the whole pass, so every deadline below is measured from the same instant.
    const auto now = Clock::now();
    Pump();
    if (NeedTick()) Tick();
    Service(now);

    // -1 lets poll wait indefinitely; until lowers it to the earliest deadline.
    int timeout = -1;
    auto until = [&](Clock::time_point t) {
      // Rounded up and kept within 0 to 60000 ms; a deadline 12.3 ms ahead gives 13, a past one
      // gives 0.
      const auto ms = std::chrono::ceil<std::chrono::milliseconds>(t - now).count();
      const int v = ms < 0 ? 0 : ms > 60000 ? 60000 : static_cast<int>(ms);
      if (timeout < 0 || v < timeout) timeout = v;
    };
    // Only the front read and the front write set the timeout, since Service stops at the front of
    // each queue.
    if (!FReads.empty()) {
      const TOp& r = *FReads.front();
      if (r.HasDeadline) until(r.Deadline);
      if (r.Interval && r.Done > 0) until(r.LastByte + std::chrono::milliseconds(r.Interval));
    }
    if (!FWrites.empty() && FWrites.front()->HasDeadline) until(FWrites.front()->Deadline);
    if (NeedTick()) until(now + std::chrono::milliseconds(kTickMs));

    pollfd fds[2] = {};
    // poll ignores a negative descriptor, so a gone device is no longer watched.
    fds[0].fd = FHungUp ? -1 : FFd;
    // Input is polled for only while the queue has room, leaving further bytes in the kernel;
    // output only while a write waits.
    if (FInput.size() < FInSize) fds[0].events |= POLLIN;
    if (!FWrites.empty()) fds[0].events |= POLLOUT;
    fds[1].fd = FWakeFd;
    fds[1].events = POLLIN;

    // The lock is released for the poll, so callers can start and cancel operations meanwhile.
    g.unlock();
    const int r = ::poll(fds, 2, timeout);
    g.lock();
    // Drains the eventfd counter so the next poll can block again.
    if (r > 0 && (fds[1].revents & POLLIN)) {
      uint64_t v;
      [[maybe_unused]] ssize_t n = ::read(FWakeFd, &v, sizeof v);
    }
    // A hang-up without POLLIN means nothing is left. With POLLIN, the remaining bytes are pumped
    // first, and the device counts as gone only once the kernel's queue is empty.
    if (r > 0 && (fds[0].revents & (POLLHUP | POLLERR | POLLNVAL)) && !(fds[0].revents & POLLIN)) {
      // A hang-up with nothing left to read: stop watching the device.
      Pump();
      FHungUp = true;
    } else if (r > 0 && (fds[0].revents & POLLHUP)) {
      Pump();
      if (KernelInQueue() == 0) FHungUp = true;
    }
  }
}

// With the lock held: the checks every transfer starts with.
BOOL TCommPort::Begin(OVERLAPPED* Ov) {
  // The caller's OVERLAPPED is set to pending with zero bytes before any check, and it reads as
  // pending until Complete stores the result.
  if (Ov) {
    if (Ov->hEvent) ResetEvent(Ov->hEvent);
    Ov->InternalHigh = 0;
    __atomic_store_n(&Ov->Internal, STATUS_PENDING, __ATOMIC_RELEASE);
  }
  if (FClosing) return Fail(ERROR_INVALID_HANDLE);
  // With fAbortOnError, errors not yet cleared by ClearCommError refuse every new transfer.
  if (FDcb.fAbortOnError && FErrors) return Fail(ERROR_OPERATION_ABORTED);
  return 1;
}

// Starts a read. It completes at once if no read is queued before it and the queued bytes or the
// timeouts already finish it; otherwise it is queued for the worker and answers FALSE with
// ERROR_IO_PENDING.
BOOL TCommPort::StartRead(BYTE* Buf, DWORD Size, LPDWORD Read, OVERLAPPED* Ov) {
  std::unique_lock<std::mutex> g(FLock);
  if (Read) *Read = 0;
  if (!Begin(Ov)) return 0;
  if (!Buf && Size) return Fail(ERROR_INVALID_PARAMETER);
  auto op = std::make_unique<TOp>();
  op->Kind = TOpKind::Read;
  op->Ov = Ov;
  op->Event = Ov ? Ov->hEvent : nullptr;
  op->ReadBuf = Buf;
  op->Size = Size;
  const auto now = Clock::now();
  // The COMMTIMEOUTS cases: a MAXDWORD interval with zero totals returns what is queued at once; a
  // MAXDWORD interval and multiplier return after the first byte or after the constant; otherwise
  // total = multiplier * Size + constant, where zero means no deadline, plus an optional interval.
  const COMMTIMEOUTS& t = FTimeouts;
  if (t.ReadIntervalTimeout == MAXDWORD && t.ReadTotalTimeoutMultiplier == 0 &&
      t.ReadTotalTimeoutConstant == 0) {
    op->ReturnAtOnce = true;
  } else if (t.ReadIntervalTimeout == MAXDWORD && t.ReadTotalTimeoutMultiplier == MAXDWORD) {
    op->ReturnAfterFirst = true;
    op->HasDeadline = true;
    op->Deadline = now + std::chrono::milliseconds(t.ReadTotalTimeoutConstant);
  } else {
    // Computed in 64 bits so it cannot overflow: multiplier 10, Size 100 and constant 50 give a
    // deadline 1050 ms away.
    const uint64_t total = uint64_t(t.ReadTotalTimeoutMultiplier) * Size + t.ReadTotalTimeoutConstant;
    if (total) {
      op->HasDeadline = true;
      op->Deadline = now + std::chrono::milliseconds(total);
    }
    if (t.ReadIntervalTimeout != MAXDWORD) op->Interval = t.ReadIntervalTimeout;
  }
  // Counted before any completion, since Complete decrements it.
  FPending.fetch_add(1);
  Pump();
  // An earlier queued read must get these bytes first, so a new read is served at once only when
  // no read is queued.
  if (FReads.empty()) {
    if (ServeRead(*op, now) || (FHungUp && FInput.empty())) {
      const DWORD done = op->Done;
      // Nothing was read and nothing more will come, so the read fails.
      const DWORD status = op->Done == 0 && FHungUp && FInput.empty() ? ERROR_GEN_FAILURE : ERROR_SUCCESS;
      Complete(op, status);
      if (status != ERROR_SUCCESS) return Fail(status);
      if (Read) *Read = done;
      return 1;
    }
  }
  // The lock is released before Wake, so the worker can take it as soon as it wakes.
  FReads.push_back(std::move(op));
  g.unlock();
  Wake();
  return Fail(ERROR_IO_PENDING);
}

// Starts a write. It fails at once on a gone device, completes directly when no write is queued
// before it and the device takes every byte or the deadline has passed, and is queued for the
// worker otherwise. Only the pointer Buf is kept, so the caller's buffer must stay valid until the
// write completes.
BOOL TCommPort::StartWrite(const BYTE* Buf, DWORD Size, LPDWORD Written, OVERLAPPED* Ov) {
  std::unique_lock<std::mutex> g(FLock);
  if (Written) *Written = 0;
  if (!Begin(Ov)) return 0;
  if (!Buf && Size) return Fail(ERROR_INVALID_PARAMETER);
  auto op = std::make_unique<TOp>();
  op->Kind = TOpKind::Write;
  op->Ov = Ov;
  op->Event = Ov ? Ov->hEvent : nullptr;
  op->WriteBuf = Buf;
  op->Size = Size;
  const auto now = Clock::now();
  // The same 64-bit total as for a read: multiplier * Size + constant milliseconds, where zero
  // means no deadline.
  const uint64_t total =
      uint64_t(FTimeouts.WriteTotalTimeoutMultiplier) * Size + FTimeouts.WriteTotalTimeoutConstant;
  if (total) {
    op->HasDeadline = true;
    op->Deadline = now + std::chrono::milliseconds(total);
  }
  FPending.fetch_add(1);
  if (FHungUp) {
    Complete(op, ERROR_GEN_FAILURE);
    return Fail(ERROR_GEN_FAILURE);
  }
  if (FWrites.empty() && ServeWrite(*op, now)) {
    const DWORD done = op->Done;
    // A write cut short by a hang-up fails instead of reporting its partial count.
    const DWORD status = FHungUp && done < Size ? ERROR_GEN_FAILURE : ERROR_SUCCESS;
    Complete(op, status);
    if (status != ERROR_SUCCESS) return Fail(status);
    FTxTracking = true;
    if (Written) *Written = done;
    g.unlock();
    Wake();  // the worker reports the empty output queue
    return 1;
  }
  FWrites.push_back(std::move(op));
  g.unlock();
  Wake();
  return Fail(ERROR_IO_PENDING);
}

// Starts a wait for the watched events. Only one wait can be pending, and nothing can be waited
// for while the mask is zero.
BOOL TCommPort::StartWait(LPDWORD Mask, OVERLAPPED* Ov) {
  std::unique_lock<std::mutex> g(FLock);
  if (Ov) {
    if (Ov->hEvent) ResetEvent(Ov->hEvent);
    Ov->InternalHigh = 0;
    __atomic_store_n(&Ov->Internal, STATUS_PENDING, __ATOMIC_RELEASE);
  }
  if (FClosing) return Fail(ERROR_INVALID_HANDLE);
  if (!Mask || FMask == 0 || FWait) return Fail(ERROR_INVALID_PARAMETER);
  *Mask = 0;
  if (FHungUp) return Fail(ERROR_GEN_FAILURE);
  Pump();
  // Lines and counters are read now, so changes since the last tick are recorded before deciding
  // whether the wait ends at once.
  if (NeedTick() || (FMask & kLineEvents)) Tick();
  auto op = std::make_unique<TOp>();
  op->Kind = TOpKind::Wait;
  op->Ov = Ov;
  op->Event = Ov ? Ov->hEvent : nullptr;
  op->Mask = Mask;
  FPending.fetch_add(1);
  // An event already recorded ends the wait at once and is cleared.
  if (FEvents & FMask) {
    *Mask = FEvents & FMask;
    FEvents &= ~FMask;
    Complete(op, ERROR_SUCCESS);
    return 1;
  }
  FWait = std::move(op);
  g.unlock();
  Wake();
  return Fail(ERROR_IO_PENDING);
}

// Ends every pending read, write and wait with ERROR_OPERATION_ABORTED; it also works after Closed
// and always answers TRUE.
BOOL TCommPort::Cancel() {
  std::lock_guard<std::mutex> g(FLock);
  AbortKind(TOpKind::Read);
  AbortKind(TOpKind::Write);
  if (FWait) Complete(FWait, ERROR_OPERATION_ABORTED);
  return 1;
}

BOOL TCommPort::Setup(DWORD In, DWORD Out) {
  std::lock_guard<std::mutex> g(FLock);
  if (FClosing) return Fail(ERROR_INVALID_HANDLE);
  // Zero means the default; other sizes are clamped, so 8 becomes 16 and 100000000 becomes 16 MiB.
  // The worker's next pass uses the new input size.
  FInSize = std::clamp<DWORD>(In ? In : kDefaultQueue, 16, kMaxQueue);
  FOutSize = std::clamp<DWORD>(Out ? Out : kDefaultQueue, 16, kMaxQueue);
  Wake();
  return 1;
}

BOOL TCommPort::GetState(DCB& D) {
  std::lock_guard<std::mutex> g(FLock);
  if (FClosing) return Fail(ERROR_INVALID_HANDLE);
  D = FDcb;
  return 1;
}

// Maps a baud rate to its termios constant; B0 means the rate has none and is set through
// SetOtherSpeed instead.
speed_t StandardSpeed(DWORD Baud) {
  switch (Baud) {
    case 50:
      return B50;
    case 75:
      return B75;
    case 110:
      return B110;
    case 134:
      return B134;
    case 150:
      return B150;
    case 200:
      return B200;
    case 300:
      return B300;
    case 600:
      return B600;
    case 1200:
      return B1200;
    case 1800:
      return B1800;
    case 2400:
      return B2400;
    case 4800:
      return B4800;
    case 9600:
      return B9600;
    case 19200:
      return B19200;
    case 38400:
      return B38400;
    case 57600:
      return B57600;
    case 115200:
      return B115200;
    case 230400:
      return B230400;
    case 460800:
      return B460800;
    case 500000:
      return B500000;
    case 576000:
      return B576000;
    case 921600:
      return B921600;
    case 1000000:
      return B1000000;
    default:
      return B0;
  }
}

// Validates the DCB before taking the lock, then builds raw terminal settings from it, applies
// them and the DTR and RTS lines, and stores the DCB once the settings were applied.
BOOL TCommPort::SetState(const DCB& D) {
  if (D.BaudRate == 0 || D.ByteSize < 5 || D.ByteSize > 8 || D.Parity > SPACEPARITY ||
      D.StopBits > TWOSTOPBITS)
    return Fail(ERROR_INVALID_PARAMETER);
  if ((D.StopBits == ONE5STOPBITS) != (D.ByteSize == 5 && D.StopBits != ONESTOPBIT))
    return Fail(ERROR_INVALID_PARAMETER);  // 1.5 needs 5 data bits, 5 data bits refuse 2
  // DSR output flow, DTR handshaking, DSR sensitivity and RTS toggling are refused, as are DTR
  // values beyond the handshake setting.
  if (D.fOutxDsrFlow || D.fDtrControl == DTR_CONTROL_HANDSHAKE || D.fDsrSensitivity ||
      D.fRtsControl == RTS_CONTROL_TOGGLE || D.fDtrControl > DTR_CONTROL_HANDSHAKE)
    return Fail(ERROR_INVALID_PARAMETER);
  // Software flow control needs distinct XON and XOFF characters.
  if ((D.fOutX || D.fInX) && D.XonChar == D.XoffChar) return Fail(ERROR_INVALID_PARAMETER);

  std::lock_guard<std::mutex> g(FLock);
  if (FClosing) return Fail(ERROR_INVALID_HANDLE);
  termios old{};
  // The current settings are kept so they can be restored if applying the new ones fails.
  if (::tcgetattr(FFd, &old) != 0) return Fail(ERROR_GEN_FAILURE);
  termios t = old;
  // Input, output and local flags start from zero, so only the requested flow control and parity
  // checking are set.
  t.c_iflag = 0;
  if (D.fOutX) t.c_iflag |= IXON;
  if (D.fInX) t.c_iflag |= IXOFF;
  if (D.fParity) t.c_iflag |= INPCK;
  t.c_oflag = 0;
  t.c_lflag = 0;
  // HUPCL is kept from the current settings; CLOCAL makes the line ignore the modem's carrier
  // detect.
  t.c_cflag = (old.c_cflag & HUPCL) | CREAD | CLOCAL;
  static const tcflag_t sizes[] = {CS5, CS6, CS7, CS8};
  // ByteSize was checked to lie between 5 and 8, so the index is 0 to 3.
  t.c_cflag |= sizes[D.ByteSize - 5];
  switch (D.Parity) {
    case ODDPARITY:
      t.c_cflag |= PARENB | PARODD;
      break;
    case EVENPARITY:
      t.c_cflag |= PARENB;
      break;
    case MARKPARITY:
      t.c_cflag |= PARENB | PARODD | CMSPAR;
      break;
    case SPACEPARITY:
      t.c_cflag |= PARENB | CMSPAR;
      break;
    default:
      break;
  }
  if (D.StopBits != ONESTOPBIT) t.c_cflag |= CSTOPB;
  // CTS output flow and RTS handshaking both map to the single CRTSCTS flag.
  if (D.fOutxCtsFlow || D.fRtsControl == RTS_CONTROL_HANDSHAKE) t.c_cflag |= CRTSCTS;
  // A pseudo-terminal carries whole bytes and has no framing: it keeps 8 data
  // bits without parity whatever is asked (and would report the rest as
  // refused), so the framing is kept in the DCB only.
  if (FPty) t.c_cflag = (t.c_cflag & ~tcflag_t(CSIZE | PARENB | PARODD | CMSPAR | CSTOPB)) | CS8;
  // VMIN 1 and VTIME 0, as CreateFileW set them.
  t.c_cc[VMIN] = 1;
  t.c_cc[VTIME] = 0;
  t.c_cc[VSTART] = static_cast<cc_t>(D.XonChar);
  t.c_cc[VSTOP] = static_cast<cc_t>(D.XoffChar);
  // A rate without a constant leaves the old speed in t; it is set after tcsetattr through
  // SetOtherSpeed, and the old settings are restored if that fails.
  const speed_t std = StandardSpeed(D.BaudRate);
  if (std != B0) {
    ::cfsetispeed(&t, std);
    ::cfsetospeed(&t, std);
  }
  // EINVAL from the driver becomes ERROR_INVALID_PARAMETER, any other failure ERROR_GEN_FAILURE.
  if (::tcsetattr(FFd, TCSANOW, &t) != 0) {
    const int e = errno;
    ::tcsetattr(FFd, TCSANOW, &old);
    return Fail(e == EINVAL ? ERROR_INVALID_PARAMETER : ERROR_GEN_FAILURE);
  }
  if (std == B0 && !comm_detail::SetOtherSpeed(FFd, D.BaudRate)) {
    ::tcsetattr(FFd, TCSANOW, &old);
    return Fail(ERROR_INVALID_PARAMETER);
  }
  // DTR and RTS are driven only for the ENABLE and DISABLE settings; RTS handshaking is left to
  // CRTSCTS.
  if (FHasLines) {
    int dtr = TIOCM_DTR, rts = TIOCM_RTS;
    if (D.fDtrControl == DTR_CONTROL_ENABLE) ::ioctl(FFd, TIOCMBIS, &dtr);
    if (D.fDtrControl == DTR_CONTROL_DISABLE) ::ioctl(FFd, TIOCMBIC, &dtr);
    if (D.fRtsControl == RTS_CONTROL_ENABLE) ::ioctl(FFd, TIOCMBIS, &rts);
    if (D.fRtsControl == RTS_CONTROL_DISABLE) ::ioctl(FFd, TIOCMBIC, &rts);
  }
  // The DCB is kept as given, including framing a pseudo-terminal does not apply, so GetCommState
  // answers it back unchanged.
  FDcb = D;
  return 1;
}

BOOL TCommPort::GetTimeouts(COMMTIMEOUTS& T) {
  std::lock_guard<std::mutex> g(FLock);
  if (FClosing) return Fail(ERROR_INVALID_HANDLE);
  T = FTimeouts;
  return 1;
}

BOOL TCommPort::SetTimeouts(const COMMTIMEOUTS& T) {
  // All three read values set to MAXDWORD is refused.
  if (T.ReadIntervalTimeout == MAXDWORD && T.ReadTotalTimeoutMultiplier == MAXDWORD &&
      T.ReadTotalTimeoutConstant == MAXDWORD)
    return Fail(ERROR_INVALID_PARAMETER);
  std::lock_guard<std::mutex> g(FLock);
  if (FClosing) return Fail(ERROR_INVALID_HANDLE);
  FTimeouts = T;
  return 1;
}

// Answers the errors collected since the last call and clears them, so a port stopped by
// fAbortOnError can work again. The queue sizes add bytes still in the kernel to those in the
// program's queues: 10 bytes in FInput and 5 unread in the kernel give cbInQue 15.
BOOL TCommPort::ClearError(LPDWORD Errors, LPCOMSTAT Stat) {
  std::lock_guard<std::mutex> g(FLock);
  if (FClosing) return Fail(ERROR_INVALID_HANDLE);
  Pump();
  if (!FHungUp) ReadCounters(true);
  // A gone device still answers while received bytes remain to be read.
  if (FHungUp && FInput.empty()) return Fail(ERROR_GEN_FAILURE);
  if (Errors) *Errors = FErrors;
  FErrors = 0;
  if (Stat) {
    *Stat = COMSTAT{};
    Stat->cbInQue = static_cast<DWORD>(FInput.size()) + (FHungUp ? 0 : KernelInQueue());
    DWORD out = 0;
    // The output count includes the unwritten rest of every queued write.
    for (const auto& op : FWrites) out += op->Size - op->Done;
    Stat->cbOutQue = out + (FHungUp ? 0 : KernelOutQueue());
  }
  return 1;
}

BOOL TCommPort::ModemStatus(DWORD& Stat) {
  std::lock_guard<std::mutex> g(FLock);
  if (FClosing) return Fail(ERROR_INVALID_HANDLE);
  Stat = 0;
  // Without readable lines, as on a pseudo-terminal, it succeeds with no bits set.
  if (!FHasLines) return 1;
  int lines = 0;
  if (::ioctl(FFd, TIOCMGET, &lines) != 0) return Fail(ERROR_GEN_FAILURE);
  if (lines & TIOCM_CTS) Stat |= MS_CTS_ON;
  if (lines & TIOCM_DSR) Stat |= MS_DSR_ON;
  if (lines & TIOCM_RI) Stat |= MS_RING_ON;
  if (lines & TIOCM_CD) Stat |= MS_RLSD_ON;
  return 1;
}

BOOL TCommPort::Escape(DWORD Func) {
  std::lock_guard<std::mutex> g(FLock);
  if (FClosing) return Fail(ERROR_INVALID_HANDLE);
  int bits = 0;
  unsigned long req = 0;
  switch (Func) {
    case SETDTR:
      req = TIOCMBIS;
      bits = TIOCM_DTR;
      break;
    case CLRDTR:
      req = TIOCMBIC;
      bits = TIOCM_DTR;
      break;
    case SETRTS:
      req = TIOCMBIS;
      bits = TIOCM_RTS;
      break;
    case CLRRTS:
      req = TIOCMBIC;
      bits = TIOCM_RTS;
      break;
    case SETBREAK:
    case CLRBREAK:
      // A pseudo-terminal cannot send a break, so the request succeeds without effect.
      if (FPty) return 1;
      if (::ioctl(FFd, Func == SETBREAK ? TIOCSBRK : TIOCCBRK) != 0) return Fail(ERROR_GEN_FAILURE);
      return 1;
    // SETXON and SETXOFF resume and suspend the port's output through tcflow.
    case SETXON:
    case SETXOFF:
      if (::tcflow(FFd, Func == SETXON ? TCOON : TCOOFF) != 0) return Fail(ERROR_GEN_FAILURE);
      return 1;
    default:
      return Fail(ERROR_INVALID_PARAMETER);
  }
  if (!FHasLines) return 1;  // no modem lines (a pseudo-terminal): nothing to set
  if (::ioctl(FFd, req, &bits) != 0) return Fail(ERROR_GEN_FAILURE);
  return 1;
}

// Aborting ends queued operations with ERROR_OPERATION_ABORTED; clearing discards buffered data,
// which for receive means both the program's queue and the kernel's.
BOOL TCommPort::Purge(DWORD Flags) {
  if (Flags & ~(PURGE_TXABORT | PURGE_RXABORT | PURGE_TXCLEAR | PURGE_RXCLEAR))
    return Fail(ERROR_INVALID_PARAMETER);
  std::lock_guard<std::mutex> g(FLock);
  if (FClosing) return Fail(ERROR_INVALID_HANDLE);
  if (Flags & PURGE_TXABORT) AbortKind(TOpKind::Write);
  if (Flags & PURGE_RXABORT) AbortKind(TOpKind::Read);
  if ((Flags & PURGE_TXCLEAR) && !FHungUp) ::tcflush(FFd, TCOFLUSH);
  if (Flags & PURGE_RXCLEAR) {
    FInput.clear();
    if (!FHungUp) ::tcflush(FFd, TCIFLUSH);
  }
  return 1;
}

// Writes one byte directly, ahead of any queued write. It retries up to 100 times with a poll of
// at most 10 ms between tries while the device is full or interrupted, so it gives up after about
// a second.
BOOL TCommPort::TransmitChar(char C) {
  std::lock_guard<std::mutex> g(FLock);
  if (FClosing) return Fail(ERROR_INVALID_HANDLE);
  if (FHungUp) return Fail(ERROR_GEN_FAILURE);
  for (int tries = 0; tries < 100; ++tries) {
    const ssize_t n = ::write(FFd, &C, 1);
    if (n == 1) {
      FTxTracking = true;
      Wake();
      return 1;
    }
    if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR) break;
    pollfd p{FFd, POLLOUT, 0};
    ::poll(&p, 1, 10);
  }
  return Fail(ERROR_GEN_FAILURE);
}

// Sets the watched events and forgets what was recorded so far.
BOOL TCommPort::SetMask(DWORD Mask) {
  std::lock_guard<std::mutex> g(FLock);
  if (FClosing) return Fail(ERROR_INVALID_HANDLE);
  FMask = Mask & kAllEvents;
  FEvents = 0;
  // The baselines are refreshed without reporting, so only changes after this call count.
  ReadLines(false);
  ReadCounters(false);
  // A pending wait ends with no event, as on the platform.
  if (FWait) {
    *FWait->Mask = 0;
    Complete(FWait, ERROR_SUCCESS);
  }
  Wake();
  return 1;
}

BOOL TCommPort::GetMask(DWORD& Mask) {
  std::lock_guard<std::mutex> g(FLock);
  if (FClosing) return Fail(ERROR_INVALID_HANDLE);
  Mask = FMask;
  return 1;
}

// A counted reference to the port object of a handle.
class TPortRef {
 public:
  // Holds a reference only when the handle is a port; any other object is released at once and the
  // reference then tests false.
  explicit TPortRef(HANDLE h) {
    TKernelObject* obj = ReferenceHandle(h);
    FPort = dynamic_cast<TCommPort*>(obj);
    if (!FPort && obj) obj->Release();
  }
  ~TPortRef() {
    if (FPort) FPort->Release();
  }
  TPortRef(const TPortRef&) = delete;
  TPortRef& operator=(const TPortRef&) = delete;
  TCommPort* operator->() const { return FPort; }
  explicit operator bool() const { return FPort != nullptr; }

 private:
  TCommPort* FPort = nullptr;
};

// Runs an overlapped start on a port opened without FILE_FLAG_OVERLAPPED and
// waits for it, as a blocking call.
template <typename Start>
BOOL RunBlocking(HANDLE h, LPDWORD Transferred, Start&& Begin) {
  // A manual-reset event, initially not set, which Complete sets.
  HANDLE ev = CreateEventW(nullptr, 1, 0, nullptr);
  OVERLAPPED ov{};
  ov.hEvent = ev;
  DWORD n = 0;
  BOOL ok = Begin(&ov, &n);
  // Waits until the operation completes; GetOverlappedResult reads the result from ov.
  if (!ok && GetLastError() == ERROR_IO_PENDING) ok = GetOverlappedResult(h, &ov, &n, 1);
  // The error is captured before CloseHandle can change it, and restored afterwards.
  const DWORD err = GetLastError();
  CloseHandle(ev);
  SetLastError(ok ? ERROR_SUCCESS : err);
  if (Transferred) *Transferred = n;
  return ok;
}

// Each port becomes a REG_SZ value named after its device path, whose data is the port name in
// UTF-16, low byte first, with a terminating NUL.
std::vector<TRegistryProviderValue> SerialCommValues() {
  std::vector<TRegistryProviderValue> values;
  for (const TSerialPortEntry& e : SerialPortTable()) {
    TRegistryProviderValue v;
    v.Name = UTF8ToUTF16(e.Device);
    v.Type = REG_SZ;
    for (Char c : e.Name) {
      v.Data.push_back(static_cast<BYTE>(c & 0xFF));
      v.Data.push_back(static_cast<BYTE>(c >> 8));
    }
    v.Data.push_back(0);
    v.Data.push_back(0);
    values.push_back(std::move(v));
  }
  return values;
}

void CommStartup() { RegisterSerialCommProvider(); }
void CommShutdown() { UnregisterSerialCommProvider(); }

}  // namespace

CL_UNIT_STEPS(Comm, &CommStartup, &CommShutdown);

// --- Port table -------------------------------------------------------------------

std::string SerialPortsFile() {
  // CL_PORTS_FILE comes first, then XDG_CONFIG_HOME, then HOME; empty variables are skipped, and
  // with none set there is no ports file.
  if (const char* f = std::getenv("CL_PORTS_FILE"); f && *f) return f;
  if (const char* x = std::getenv("XDG_CONFIG_HOME"); x && *x)
    return std::string(x) + "/cardloader/ports.ini";
  if (const char* h = std::getenv("HOME"); h && *h) return std::string(h) + "/.config/cardloader/ports.ini";
  return {};
}

// Lists the ttys under the given directory that look like real ports and numbers them COM1, COM2
// and so on, by name prefix and then number. For example ttyUSB0, ttyS0 and ttyS1 become COM1 =
// /dev/ttyS0, COM2 = /dev/ttyS1 and COM3 = /dev/ttyUSB0.
std::vector<TSerialPortEntry> ScanSerialDevices(const std::string& SysClassTty) {
  std::vector<TDevice> devices;
  if (DIR* d = ::opendir(SysClassTty.c_str())) {
    while (dirent* e = ::readdir(d)) {
      const std::string name = e->d_name;
      int kind = 0;
      unsigned number = 0;
      if (!ParseTtyName(name, kind, number)) continue;
      const std::string dir = SysClassTty + "/" + name;
      bool real;
      // For ttyS entries a readable type of 0 means no port; without a type file the device link
      // decides, as it does for the other prefixes.
      if (kind == 0) {
        std::ifstream type(dir + "/type");
        int t = 0;
        if (type >> t)
          real = t != 0;
        else
          real = PathExists(dir + "/device");
      } else {
        real = PathExists(dir + "/device");
      }
      if (real) devices.push_back({kind, number, name});
    }
    ::closedir(d);
  }
  std::sort(devices.begin(), devices.end(), [](const TDevice& a, const TDevice& b) {
    return a.Kind != b.Kind ? a.Kind < b.Kind : a.Number < b.Number;
  });
  std::vector<TSerialPortEntry> table;
  for (size_t i = 0; i < devices.size(); ++i)
    table.push_back({u"COM" + UTF8ToUTF16(std::to_string(i + 1)), "/dev/" + devices[i].Name});
  return table;
}

// A ports file that exists replaces the scan entirely, even if it lists no ports.
std::vector<TSerialPortEntry> SerialPortTable() {
  const std::string file = SerialPortsFile();
  if (!file.empty() && PathExists(file)) return ReadPortsFile(file);
  return ScanSerialDevices("/sys/class/tty");
}

// Answers the device path for a port name, or an empty string when the name is not a port name or
// no entry has it.
std::string SerialPortDevice(const String& PortName) {
  const std::string name = NormalizePortName(PortName);
  if (name.empty()) return {};
  const String wanted = UTF8ToUTF16(name);
  for (const TSerialPortEntry& e : SerialPortTable())
    if (e.Name == wanted) return e.Device;
  return {};
}

void RegisterSerialCommProvider() {
  SetRegistryProvider(HKEY_LOCAL_MACHINE, u"HARDWARE\\DEVICEMAP\\SERIALCOMM", &SerialCommValues);
}

void UnregisterSerialCommProvider() {
  SetRegistryProvider(HKEY_LOCAL_MACHINE, u"HARDWARE\\DEVICEMAP\\SERIALCOMM", nullptr);
}

// --- The API ----------------------------------------------------------------------

HANDLE CreateFileW(LPCWSTR lpFileName, DWORD dwDesiredAccess, DWORD, LPSECURITY_ATTRIBUTES,
                   DWORD dwCreationDisposition, DWORD dwFlagsAndAttributes, HANDLE) {
  // Only serial port names are opened; any other name reports ERROR_FILE_NOT_FOUND.
  if (!lpFileName) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return INVALID_HANDLE_VALUE;
  }
  const std::string device = SerialPortDevice(lpFileName);
  if (device.empty()) {
    SetLastError(ERROR_FILE_NOT_FOUND);
    return INVALID_HANDLE_VALUE;
  }
  // A port can only be opened, never created.
  if (dwCreationDisposition != OPEN_EXISTING) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return INVALID_HANDLE_VALUE;
  }
  // GENERIC_READ with GENERIC_WRITE gives O_RDWR, GENERIC_WRITE alone O_WRONLY, anything else
  // O_RDONLY.
  int mode = O_RDWR;
  if (!(dwDesiredAccess & GENERIC_WRITE)) mode = O_RDONLY;
  if (!(dwDesiredAccess & GENERIC_READ) && (dwDesiredAccess & GENERIC_WRITE)) mode = O_WRONLY;
  // Non-blocking, since the worker and the Start methods rely on EAGAIN; O_NOCTTY keeps the port
  // from becoming the controlling terminal.
  const int fd = ::open(device.c_str(), mode | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    const int e = errno;
    SetLastError(e == EACCES || e == EPERM || e == EBUSY                    ? ERROR_ACCESS_DENIED
                 : e == ENOENT || e == ENODEV || e == ENXIO || e == ENOTDIR ? ERROR_FILE_NOT_FOUND
                                                                            : ERROR_GEN_FAILURE);
    return INVALID_HANDLE_VALUE;
  }
  struct stat st {};
  // A path that is not a terminal is not taken as a serial port.
  if (!::isatty(fd) || ::fstat(fd, &st) != 0) {
    ::close(fd);
    SetLastError(ERROR_FILE_NOT_FOUND);
    return INVALID_HANDLE_VALUE;
  }
  // The exclusive non-blocking lock makes a second open of the same device through this code fail
  // with ERROR_ACCESS_DENIED; TIOCEXCL then refuses other opens of the terminal.
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    ::close(fd);
    SetLastError(ERROR_ACCESS_DENIED);
    return INVALID_HANDLE_VALUE;
  }
  ::ioctl(fd, TIOCEXCL);
  // A serial port is raw: no echo, no line editing, no character translation.
  termios t{};
  if (::tcgetattr(fd, &t) == 0) {
    ::cfmakeraw(&t);
    // CREAD enables the receiver, and CLOCAL ignores the modem control lines.
    t.c_cflag |= CREAD | CLOCAL;
    t.c_cc[VMIN] = 1;
    t.c_cc[VTIME] = 0;
    ::tcsetattr(fd, TCSANOW, &t);
  }
  const unsigned maj = major(st.st_rdev);
  // Devices with these major numbers are treated as pseudo-terminals, which have no modem lines,
  // counters or framing here.
  const bool pty = (maj >= 136 && maj <= 143) || maj == 3;
  // The kernel object takes ownership of fd; the registered handle is what callers use from now
  // on.
  auto* port = new TCommPort(fd, (dwFlagsAndAttributes & FILE_FLAG_OVERLAPPED) != 0, pty, device);
  HANDLE h = RegisterHandle(port);
  SetLastError(ERROR_SUCCESS);
  return h;
}

BOOL ReadFile(HANDLE hFile, void* lpBuffer, DWORD nNumberOfBytesToRead, LPDWORD lpNumberOfBytesRead,
              LPOVERLAPPED lpOverlapped) {
  TPortRef p(hFile);
  if (!p) return Fail(ERROR_INVALID_HANDLE);
  auto* buf = static_cast<BYTE*>(lpBuffer);
  // A port opened without FILE_FLAG_OVERLAPPED ignores lpOverlapped and blocks until the read
  // completes.
  if (!p->Overlapped())
    return RunBlocking(hFile, lpNumberOfBytesRead, [&](OVERLAPPED* ov, LPDWORD n) {
      return p->StartRead(buf, nNumberOfBytesToRead, n, ov);
    });
  // An overlapped port needs an OVERLAPPED; unless the read completes at once, its result then
  // comes from GetOverlappedResult.
  if (!lpOverlapped) return Fail(ERROR_INVALID_PARAMETER);
  return p->StartRead(buf, nNumberOfBytesToRead, lpNumberOfBytesRead, lpOverlapped);
}

BOOL WriteFile(HANDLE hFile, const void* lpBuffer, DWORD nNumberOfBytesToWrite,
               LPDWORD lpNumberOfBytesWritten, LPOVERLAPPED lpOverlapped) {
  TPortRef p(hFile);
  if (!p) return Fail(ERROR_INVALID_HANDLE);
  auto* buf = static_cast<const BYTE*>(lpBuffer);
  if (!p->Overlapped())
    return RunBlocking(hFile, lpNumberOfBytesWritten, [&](OVERLAPPED* ov, LPDWORD n) {
      return p->StartWrite(buf, nNumberOfBytesToWrite, n, ov);
    });
  if (!lpOverlapped) return Fail(ERROR_INVALID_PARAMETER);
  return p->StartWrite(buf, nNumberOfBytesToWrite, lpNumberOfBytesWritten, lpOverlapped);
}

BOOL GetOverlappedResult(HANDLE hFile, LPOVERLAPPED lpOverlapped, LPDWORD lpNumberOfBytesTransferred,
                         BOOL bWait) {
  if (!lpOverlapped) return Fail(ERROR_INVALID_PARAMETER);
  // The acquire load pairs with Complete's release store, so InternalHigh is valid once the status
  // is final.
  ULONG_PTR status = __atomic_load_n(&lpOverlapped->Internal, __ATOMIC_ACQUIRE);
  if (status == STATUS_PENDING) {
    if (!bWait) return Fail(ERROR_IO_INCOMPLETE);
    // Without an event the port handle is waited on, which is signaled only when no operation is
    // pending; the loop rechecks this operation's own status after each wake.
    HANDLE waitOn = lpOverlapped->hEvent ? lpOverlapped->hEvent : hFile;
    while ((status = __atomic_load_n(&lpOverlapped->Internal, __ATOMIC_ACQUIRE)) == STATUS_PENDING) {
      if (WaitForSingleObject(waitOn, INFINITE) == WAIT_FAILED) return 0;
    }
  }
  // The count is reported even on failure.
  if (lpNumberOfBytesTransferred)
    *lpNumberOfBytesTransferred = static_cast<DWORD>(lpOverlapped->InternalHigh);
  if (status != ERROR_SUCCESS) return Fail(static_cast<DWORD>(status));
  SetLastError(ERROR_SUCCESS);
  return 1;
}

// Ends every pending operation on the port, not only those of the calling thread.
BOOL CancelIo(HANDLE hFile) {
  TPortRef p(hFile);
  if (!p) return Fail(ERROR_INVALID_HANDLE);
  return p->Cancel();
}

BOOL SetupComm(HANDLE hFile, DWORD dwInQueue, DWORD dwOutQueue) {
  TPortRef p(hFile);
  if (!p) return Fail(ERROR_INVALID_HANDLE);
  return p->Setup(dwInQueue, dwOutQueue);
}

BOOL GetCommState(HANDLE hFile, LPDCB lpDCB) {
  TPortRef p(hFile);
  if (!p) return Fail(ERROR_INVALID_HANDLE);
  if (!lpDCB) return Fail(ERROR_INVALID_PARAMETER);
  return p->GetState(*lpDCB);
}

BOOL SetCommState(HANDLE hFile, LPDCB lpDCB) {
  TPortRef p(hFile);
  if (!p) return Fail(ERROR_INVALID_HANDLE);
  if (!lpDCB) return Fail(ERROR_INVALID_PARAMETER);
  return p->SetState(*lpDCB);
}

BOOL GetCommTimeouts(HANDLE hFile, LPCOMMTIMEOUTS lpCommTimeouts) {
  TPortRef p(hFile);
  if (!p) return Fail(ERROR_INVALID_HANDLE);
  if (!lpCommTimeouts) return Fail(ERROR_INVALID_PARAMETER);
  return p->GetTimeouts(*lpCommTimeouts);
}

BOOL SetCommTimeouts(HANDLE hFile, LPCOMMTIMEOUTS lpCommTimeouts) {
  TPortRef p(hFile);
  if (!p) return Fail(ERROR_INVALID_HANDLE);
  if (!lpCommTimeouts) return Fail(ERROR_INVALID_PARAMETER);
  return p->SetTimeouts(*lpCommTimeouts);
}

BOOL ClearCommError(HANDLE hFile, LPDWORD lpErrors, LPCOMSTAT lpStat) {
  TPortRef p(hFile);
  if (!p) return Fail(ERROR_INVALID_HANDLE);
  return p->ClearError(lpErrors, lpStat);
}

BOOL GetCommModemStatus(HANDLE hFile, LPDWORD lpModemStat) {
  TPortRef p(hFile);
  if (!p) return Fail(ERROR_INVALID_HANDLE);
  if (!lpModemStat) return Fail(ERROR_INVALID_PARAMETER);
  return p->ModemStatus(*lpModemStat);
}

BOOL EscapeCommFunction(HANDLE hFile, DWORD dwFunc) {
  TPortRef p(hFile);
  if (!p) return Fail(ERROR_INVALID_HANDLE);
  return p->Escape(dwFunc);
}

BOOL PurgeComm(HANDLE hFile, DWORD dwFlags) {
  TPortRef p(hFile);
  if (!p) return Fail(ERROR_INVALID_HANDLE);
  return p->Purge(dwFlags);
}

BOOL TransmitCommChar(HANDLE hFile, char cChar) {
  TPortRef p(hFile);
  if (!p) return Fail(ERROR_INVALID_HANDLE);
  return p->TransmitChar(cChar);
}

BOOL SetCommMask(HANDLE hFile, DWORD dwEvtMask) {
  TPortRef p(hFile);
  if (!p) return Fail(ERROR_INVALID_HANDLE);
  return p->SetMask(dwEvtMask);
}

BOOL GetCommMask(HANDLE hFile, LPDWORD lpEvtMask) {
  TPortRef p(hFile);
  if (!p) return Fail(ERROR_INVALID_HANDLE);
  if (!lpEvtMask) return Fail(ERROR_INVALID_PARAMETER);
  return p->GetMask(*lpEvtMask);
}

// On a non-overlapped port it blocks until a watched event, a hang-up, SetCommMask, CancelIo or
// closing ends the wait.
BOOL WaitCommEvent(HANDLE hFile, LPDWORD lpEvtMask, LPOVERLAPPED lpOverlapped) {
  TPortRef p(hFile);
  if (!p) return Fail(ERROR_INVALID_HANDLE);
  if (!p->Overlapped())
    return RunBlocking(hFile, nullptr, [&](OVERLAPPED* ov, LPDWORD) { return p->StartWait(lpEvtMask, ov); });
  if (!lpOverlapped) return Fail(ERROR_INVALID_PARAMETER);
  return p->StartWait(lpEvtMask, lpOverlapped);
}

}  // namespace win
