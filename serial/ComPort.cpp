/*
 * Drives a Windows serial port as a component. TCustomComPort opens the device, sends it the
 * settings held in four option groups (parity, flow control, timeouts and buffer sizes), and reads
 * and writes through overlapped records. Each group points back at its port, so a changed setting
 * reaches an open port at once, unless BeginUpdate holds it back until EndUpdate. When events are
 * wanted, a TComThread waits on the port and passes each batch of events to the port's Notify
 * methods, which run on the main thread, through a hidden window, on the event thread itself, or
 * not at all. Links registered with the port get the same signals and buffers as the port's own
 * handlers. Settings can be stored to and loaded from an INI file or the registry, with enums
 * written as text.
 */
#include "serial/ComPort.h"

#include <algorithm>

#include "platform/classes/ClassRegistry.h"
#include "platform/classes/IniFiles.h"
#include "platform/classes/ModuleInit.h"
#include "platform/classes/Registry.h"
#include "platform/classes/StringLists.h"
#include "platform/classes/TypInfoBuild.h"
#include "platform/classes/WinRegistry.h"
#include "platform/rtl/CodePages.h"
#include "platform/rtl/Conversions.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/Finally.h"
#include "platform/rtl/Strings.h"
#include "platform/win/Windows.h"
#include "serial/ComSetup.h"

using namespace win;

// --- EComPort ---------------------------------------------------------------------------

String ComErrorText(Integer Code) {
  // Each text sits at its error code minus one, so code 1 gives the first text and code 23 the
  // last.
  static const char16_t* const texts[] = {
      u"Unable to open com port",
      u"WriteFile function failed",
      u"ReadFile function failed",
      u"Invalid Async parameter",
      u"PurgeComm function failed",
      u"Unable to get async status",
      u"SetCommState function failed",
      u"SetCommTimeouts failed",
      u"SetupComm function failed",
      u"ClearCommError function failed",
      u"GetCommModemStatus function failed",
      u"EscapeCommFunction function failed",
      u"TransmitCommChar function failed",
      u"Cannot set property while connected",
      u"EnumPorts function failed",
      u"Failed to store settings",
      u"Failed to load settings",
      u"Link (un)registration failed",
      u"Cannot change led state if ComPort is selected",
      u"Cannot wait for event if event thread is created",
      u"WaitForEvent method failed",
      u"A component is linked to OnRxBuf event",
      u"Registry error",
  };
  // Any code outside 1..23, including 0 and negative codes, gets a numbered fallback, e.g. 30
  // gives "Unknown Error #30".
  if (Code >= 1 && Code <= 23) return texts[Code - 1];
  return u"Unknown Error #" + IntToStr(Code);
}

// The message joins the code's text and the port name, so code 1 on COM3 reads "COM Port Error:
// Unable to open com port on COM3"; RaiseWin passes GetLastError as AWinCode.
EComPort::EComPort(Integer ACode, Integer AWinCode, const String& PortName)
    : Exception(u"COM Port Error: " + ComErrorText(ACode) + u" on " + PortName), FWinCode(AWinCode), FCode(ACode) {}

// Used for errors with no system cause, such as a refused property change, a missing async record
// or a failed load. The message has no port name, and FWinCode is -1 to show that no system code
// exists.
EComPort EComPort::CreateNoWinCode(Integer ACode) {
  EComPort e;
  e.SetMessage(u"COM Port Error: " + ComErrorText(ACode));
  e.FCode = ACode;
  e.FWinCode = -1;
  return e;
}

// --- Event masks ------------------------------------------------------------------------

namespace {

// ComEventsToMask, MaskToComEvents and SendEventMessages index this by TComEvent value, so its
// order has to follow TComEvent from evRxChar to evRx80Full.
const DWORD kEventMasks[] = {EV_RXCHAR, EV_TXEMPTY, EV_RXFLAG, EV_RING, EV_BREAK,
                             EV_CTS,    EV_DSR,     EV_ERR,    EV_RLSD, EV_RX80FULL};

// Every event from evRxChar to evRx80Full. It is the default for Events, both in the published
// property and in TCustomComPort::Create.
const TComEvents kAllEvents{evRxChar, evTxEmpty, evRxFlag, evRing, evBreak,
                            evCTS,    evDSR,     evError,  evRLSD, evRx80Full};

// Indexed by TBaudRate. Slot 0 belongs to brCustom, whose rate comes from FCustomBaudRate instead.
// The order matches kBaudTexts, so index 7 is 9600 in both tables.
const DWORD kBaudRates[] = {0, 110, 300, 600, 1200, 2400, 4800, 9600, 14400, 19200, 38400,
                            56000, 57600, 115200, 128000, 256000};

}  // namespace

// Sets the bit of each event in the set, so {evRxChar, evCTS} gives EV_RXCHAR | EV_CTS. An empty
// set gives 0.
DWORD ComEventsToMask(const TComEvents& Events) {
  DWORD mask = 0;
  for (int e = evRxChar; e <= evRx80Full; ++e)
    if (Events.Contains(TComEvent(e))) mask |= kEventMasks[e];
  return mask;
}

// Reverses ComEventsToMask; bits outside the ten known masks are dropped.
TComEvents MaskToComEvents(DWORD Mask) {
  TComEvents events;
  for (int e = evRxChar; e <= evRx80Full; ++e)
    if (Mask & kEventMasks[e]) events.Include(TComEvent(e));
  return events;
}

// --- Asynchronous records ---------------------------------------------------------------

void AllocAsyncRecord(PAsync& AsyncPtr) {
  // The caller's pointer owns the record, which must be released with FreeAsyncRecord so that the
  // event is closed too.
  AsyncPtr = new TComPortAsync;
  // The event is manual-reset and starts unsignaled. The read and write calls that use the record
  // reset it when they start, and the system sets it on completion, which WaitForAsync waits for.
  AsyncPtr->Overlapped.hEvent = CreateEventW(nullptr, 1, 0, nullptr);
}

// Does nothing for a null pointer and leaves the pointer null, so a second call frees nothing
// twice.
void FreeAsyncRecord(PAsync& AsyncPtr) {
  if (!AsyncPtr) return;
  CloseHandle(AsyncPtr->Overlapped.hEvent);
  delete AsyncPtr;
  AsyncPtr = nullptr;
}

// Copies the caller's bytes into the record, so an overlapped write keeps its data after the
// caller's buffer is gone. A negative Size counts as 0. A null Buffer leaves Size zero bytes,
// which ReadStr uses as a read target.
void SetAsyncBuffer(PAsync AsyncPtr, TOperationKind Kind, const void* Buffer, Integer Size) {
  AsyncPtr->Kind = Kind;
  const size_t n = Size > 0 ? static_cast<size_t>(Size) : 0;
  AsyncPtr->Data.assign(n, 0);
  if (Buffer && n) std::copy_n(static_cast<const Byte*>(Buffer), n, AsyncPtr->Data.begin());
  AsyncPtr->Size = static_cast<Integer>(n);
}

// --- Option groups ----------------------------------------------------------------------

CL_IMPLEMENT_CLASS_PUBLISHED(TComParity, P) {
  // Each Default here equals the value TComParity::Create leaves in the field.
  P.Property(u"Bits", &TComParity::Bits, &TComParity::SetBits).Default(prNone);
  P.Property(u"Check", &TComParity::Check, &TComParity::SetCheck).Default(false);
  P.Property(u"Replace", &TComParity::Replace, &TComParity::SetReplace).Default(false);
  P.Property(u"ReplaceChar", &TComParity::ReplaceChar, &TComParity::SetReplaceChar).Default(AnsiChar(0));
}

// The defaults match TComFlowControl::Create, including XonChar 17 and XoffChar 19.
CL_IMPLEMENT_CLASS_PUBLISHED(TComFlowControl, P) {
  using F = TComFlowControl;
  P.Property(u"OutCTSFlow", &F::OutCTSFlow, &F::SetOutCTSFlow).Default(false);
  P.Property(u"OutDSRFlow", &F::OutDSRFlow, &F::SetOutDSRFlow).Default(false);
  P.Property(u"ControlDTR", &F::ControlDTR, &F::SetControlDTR).Default(dtrDisable);
  P.Property(u"ControlRTS", &F::ControlRTS, &F::SetControlRTS).Default(rtsDisable);
  P.Property(u"XonXoffOut", &F::XonXoffOut, &F::SetXonXoffOut).Default(false);
  P.Property(u"XonXoffIn", &F::XonXoffIn, &F::SetXonXoffIn).Default(false);
  P.Property(u"DSRSensitivity", &F::DSRSensitivity, &F::SetDSRSensitivity).Default(false);
  P.Property(u"TxContinueOnXoff", &F::TxContinueOnXoff, &F::SetTxContinueOnXoff).Default(false);
  P.Property(u"XonChar", &F::XonChar, &F::SetXonChar).Default(AnsiChar(17));
  P.Property(u"XoffChar", &F::XoffChar, &F::SetXoffChar).Default(AnsiChar(19));
  // Derived from the fields above, which are stored instead.
  P.Property(u"FlowControl", &F::FlowControl, &F::SetFlowControl).Stored(false);
}

// The defaults match TComTimeouts::Create: ReadInterval -1, and write totals of 100 per byte plus
// 1000.
CL_IMPLEMENT_CLASS_PUBLISHED(TComTimeouts, P) {
  using T = TComTimeouts;
  P.Property(u"ReadInterval", &T::ReadInterval, &T::SetReadInterval).Default(-1);
  P.Property(u"ReadTotalMultiplier", &T::ReadTotalMultiplier, &T::SetReadTotalMultiplier).Default(0);
  P.Property(u"ReadTotalConstant", &T::ReadTotalConstant, &T::SetReadTotalConstant).Default(0);
  P.Property(u"WriteTotalMultiplier", &T::WriteTotalMultiplier, &T::SetWriteTotalMultiplier).Default(100);
  P.Property(u"WriteTotalConstant", &T::WriteTotalConstant, &T::SetWriteTotalConstant).Default(1000);
}

// Both sizes default to 1024, as TComBuffer::Create sets them.
CL_IMPLEMENT_CLASS_PUBLISHED(TComBuffer, P) {
  P.Property(u"InputSize", &TComBuffer::InputSize, &TComBuffer::SetInputSize).Default(1024);
  P.Property(u"OutputSize", &TComBuffer::OutputSize, &TComBuffer::SetOutputSize).Default(1024);
}

// These three get no property list here; TComPort's list below publishes its properties through
// TCustomComPort's accessors.
CL_IMPLEMENT_CLASS(TComLink)
CL_IMPLEMENT_CLASS(TComThread)
CL_IMPLEMENT_CLASS(TCustomComPort)

CL_IMPLEMENT_CLASS_PUBLISHED(TComPort, P) {
  using C = TCustomComPort;
  // Connected is published as well, so a form can load with the port marked open; Loaded then
  // opens it once loading ends.
  P.Property(u"Connected", &C::Connected, &C::SetConnected).Default(false);
  P.Property(u"BaudRate", &C::BaudRate, &C::SetBaudRate).Default(br9600);
  P.Property(u"Port", &C::Port, &C::SetPort);
  P.Property(u"Parity", &C::Parity, &C::SetParity);
  P.Property(u"StopBits", &C::StopBits, &C::SetStopBits).Default(sbOneStopBit);
  P.Property(u"DataBits", &C::DataBits, &C::SetDataBits).Default(dbEight);
  P.Property(u"DiscardNull", &C::DiscardNull, &C::SetDiscardNull).Default(false);
  P.Property(u"EventChar", &C::EventChar, &C::SetEventChar).Default(AnsiChar(0));
  P.Property(u"Events", &C::Events, &C::SetEvents).Default(kAllEvents);
  P.Property(u"Buffer", &C::Buffer, &C::SetBuffer);
  P.Property(u"FlowControl", &C::FlowControl, &C::SetFlowControl);
  P.Property(u"Timeouts", &C::Timeouts, &C::SetTimeouts);
  P.Property(u"SyncMethod", &C::SyncMethod, &C::SetSyncMethod).Default(smThreadSync);
  P.Property(u"OnAfterOpen", &C::OnAfterOpen, &C::SetOnAfterOpen);
  P.Property(u"OnAfterClose", &C::OnAfterClose, &C::SetOnAfterClose);
  P.Property(u"OnBeforeOpen", &C::OnBeforeOpen, &C::SetOnBeforeOpen);
  P.Property(u"OnBeforeClose", &C::OnBeforeClose, &C::SetOnBeforeClose);
  P.Property(u"OnRxChar", &C::OnRxChar, &C::SetOnRxChar);
  P.Property(u"OnRxBuf", &C::OnRxBuf, &C::SetOnRxBuf);
  P.Property(u"OnTxEmpty", &C::OnTxEmpty, &C::SetOnTxEmpty);
  P.Property(u"OnBreak", &C::OnBreak, &C::SetOnBreak);
  P.Property(u"OnRing", &C::OnRing, &C::SetOnRing);
  P.Property(u"OnCTSChange", &C::OnCTSChange, &C::SetOnCTSChange);
  P.Property(u"OnDSRChange", &C::OnDSRChange, &C::SetOnDSRChange);
  P.Property(u"OnRLSDChange", &C::OnRLSDChange, &C::SetOnRLSDChange);
  P.Property(u"OnError", &C::OnError, &C::SetOnError);
  P.Property(u"OnRxFlag", &C::OnRxFlag, &C::SetOnRxFlag);
  P.Property(u"OnRx80Full", &C::OnRx80Full, &C::SetOnRx80Full);
}

namespace {

// Makes TComPort known by its class at startup and removes it at shutdown, through the unit steps
// below.
void ComPortStartup() { RegisterClass(TComPort::StaticClass()); }
void ComPortShutdown() { UnRegisterClass(TComPort::StaticClass()); }

}  // namespace

CL_UNIT_STEPS(ComPort, &ComPortStartup, &ComPortShutdown);

void TComParity::Create() {
  inherited::Create();
  FBits = prNone;
}

// A group with no port only stores its values. With a port, ApplyLineSettings still does nothing
// unless CanApply allows it.
void TComParity::Changed() {
  if (FComPort) FComPort->ApplyLineSettings();
}

// Copies the fields without calling Changed; SetParity on the port applies the result once
// afterwards. Any other source type goes to the inherited Assign.
void TComParity::Assign(TPersistent* Source) {
  if (auto* s = dynamic_cast<TComParity*>(Source)) {
    FBits = s->FBits;
    FCheck = s->FCheck;
    FReplace = s->FReplace;
    FReplaceChar = s->FReplaceChar;
    return;
  }
  inherited::Assign(Source);
}

// Setter for the option groups: an equal value is ignored, so Changed, and with it a write to the
// device, happens only on a real change.
#define CL_GROUP_SETTER(Class, Name, Type, Field) \
  void Class::Set##Name(Type Value) {             \
    if (Value != Field) {                         \
      Field = Value;                              \
      Changed();                                  \
    }                                             \
  }

CL_GROUP_SETTER(TComParity, Bits, TParityBits, FBits)
CL_GROUP_SETTER(TComParity, Check, Boolean, FCheck)
CL_GROUP_SETTER(TComParity, Replace, Boolean, FReplace)
CL_GROUP_SETTER(TComParity, ReplaceChar, AnsiChar, FReplaceChar)

void TComFlowControl::Create() {
  inherited::Create();
  FControlDTR = dtrDisable;
  FControlRTS = rtsDisable;
  FXonChar = 17;
  FXoffChar = 19;
}

// Flow control is part of the line state (the DCB), so any change here rewrites the whole line
// state, baud rate and parity included.
void TComFlowControl::Changed() {
  if (FComPort) FComPort->ApplyLineSettings();
}

void TComFlowControl::Assign(TPersistent* Source) {
  if (auto* s = dynamic_cast<TComFlowControl*>(Source)) {
    FOutCTSFlow = s->FOutCTSFlow;
    FOutDSRFlow = s->FOutDSRFlow;
    FControlDTR = s->FControlDTR;
    FControlRTS = s->FControlRTS;
    FXonXoffOut = s->FXonXoffOut;
    FXonXoffIn = s->FXonXoffIn;
    FDSRSensitivity = s->FDSRSensitivity;
    FTxContinueOnXoff = s->FTxContinueOnXoff;
    FXonChar = s->FXonChar;
    FXoffChar = s->FXoffChar;
    return;
  }
  inherited::Assign(Source);
}

CL_GROUP_SETTER(TComFlowControl, OutCTSFlow, Boolean, FOutCTSFlow)
CL_GROUP_SETTER(TComFlowControl, OutDSRFlow, Boolean, FOutDSRFlow)
CL_GROUP_SETTER(TComFlowControl, ControlDTR, TDTRFlowControl, FControlDTR)
CL_GROUP_SETTER(TComFlowControl, ControlRTS, TRTSFlowControl, FControlRTS)
CL_GROUP_SETTER(TComFlowControl, XonXoffOut, Boolean, FXonXoffOut)
CL_GROUP_SETTER(TComFlowControl, XonXoffIn, Boolean, FXonXoffIn)
CL_GROUP_SETTER(TComFlowControl, DSRSensitivity, Boolean, FDSRSensitivity)
CL_GROUP_SETTER(TComFlowControl, TxContinueOnXoff, Boolean, FTxContinueOnXoff)
CL_GROUP_SETTER(TComFlowControl, XonChar, AnsiChar, FXonChar)
CL_GROUP_SETTER(TComFlowControl, XoffChar, AnsiChar, FXoffChar)

TFlowControl TComFlowControl::FlowControl() const {
  // Derived from four fields. RTS handshake with CTS output flow and no XON/XOFF is hardware. RTS
  // disabled, no CTS flow and XON/XOFF both ways is software. All four off is none. Any other mix,
  // e.g. XonXoffIn alone, is custom. The DTR and DSR fields are not checked.
  if (FControlRTS == rtsHandshake && FOutCTSFlow && !FXonXoffIn && !FXonXoffOut) return fcHardware;
  if (FControlRTS == rtsDisable && !FOutCTSFlow && FXonXoffIn && FXonXoffOut) return fcSoftware;
  if (FControlRTS == rtsDisable && !FOutCTSFlow && !FXonXoffIn && !FXonXoffOut) return fcNone;
  return fcCustom;
}

// Preset values rewrite the four fields that FlowControl reads, so FlowControl then returns the
// value just set; fcCustom leaves them as they are. Changed runs in every case, fcCustom and
// unchanged values included, because the fields are written directly and not through their
// setters.
void TComFlowControl::SetFlowControl(TFlowControl Value) {
  if (Value != fcCustom) {
    FControlRTS = rtsDisable;
    FOutCTSFlow = false;
    FXonXoffIn = false;
    FXonXoffOut = false;
    if (Value == fcHardware) {
      FControlRTS = rtsHandshake;
      FOutCTSFlow = true;
    } else if (Value == fcSoftware) {
      FXonXoffIn = true;
      FXonXoffOut = true;
    }
  }
  Changed();
}

void TComTimeouts::Create() {
  inherited::Create();
  // ApplyTimeoutSettings casts this -1 to DWORD, which gives MAXDWORD.
  FReadInterval = -1;
  FWriteTotalM = 100;
  FWriteTotalC = 1000;
}

// Only the timeouts are sent again, not the line state.
void TComTimeouts::Changed() {
  if (FComPort) FComPort->ApplyTimeoutSettings();
}

void TComTimeouts::Assign(TPersistent* Source) {
  if (auto* s = dynamic_cast<TComTimeouts*>(Source)) {
    FReadInterval = s->FReadInterval;
    FReadTotalM = s->FReadTotalM;
    FReadTotalC = s->FReadTotalC;
    FWriteTotalM = s->FWriteTotalM;
    FWriteTotalC = s->FWriteTotalC;
    return;
  }
  inherited::Assign(Source);
}

CL_GROUP_SETTER(TComTimeouts, ReadInterval, Integer, FReadInterval)
CL_GROUP_SETTER(TComTimeouts, ReadTotalMultiplier, Integer, FReadTotalM)
CL_GROUP_SETTER(TComTimeouts, ReadTotalConstant, Integer, FReadTotalC)
CL_GROUP_SETTER(TComTimeouts, WriteTotalMultiplier, Integer, FWriteTotalM)
CL_GROUP_SETTER(TComTimeouts, WriteTotalConstant, Integer, FWriteTotalC)

void TComBuffer::Create() {
  inherited::Create();
  FInputSize = 1024;
  FOutputSize = 1024;
}

void TComBuffer::Changed() {
  if (FComPort) FComPort->ApplyBufferSizes();
}

void TComBuffer::Assign(TPersistent* Source) {
  if (auto* s = dynamic_cast<TComBuffer*>(Source)) {
    FInputSize = s->FInputSize;
    FOutputSize = s->FOutputSize;
    return;
  }
  inherited::Assign(Source);
}

// Odd values are rounded down to even: 1025 stores 1024, and -3 stores -4 because -3 % 2 is -1.
// The early return compares the raw Value, so setting 1025 over a stored 1024 still calls Changed.
void TComBuffer::SetInputSize(Integer Value) {
  if (Value == FInputSize) return;
  FInputSize = Value;
  if (FInputSize % 2 != 0) FInputSize = FInputSize - 1;  // even sizes only
  Changed();
}

// Rounds to even as SetInputSize does, e.g. 513 stores 512.
void TComBuffer::SetOutputSize(Integer Value) {
  if (Value == FOutputSize) return;
  FOutputSize = Value;
  if (FOutputSize % 2 != 0) FOutputSize = FOutputSize - 1;
  Changed();
}

// --- The event thread -------------------------------------------------------------------

void TComThread::Create(TCustomComPort* AComPort) {
  // Created suspended, so the fields below are set before Execute can run; AfterConstruction
  // starts it.
  inherited::Create(true);
  // Manual reset, so once Destroy sets it the stop stays visible to every later wait in Execute.
  FStopEvent = CreateEventW(nullptr, 1, 0, nullptr);
  FComPort = AComPort;
  SetPriority(FComPort->EventThreadPriority());
  // Needs an open handle: Open creates the thread only after OpenPortHandle and ApplyAllSettings
  // have succeeded.
  SetCommMask(FComPort->Handle(), ComEventsToMask(FComPort->Events()));
}

// Resumed once constructed: the inherited AfterConstruction would start the
// thread a second time if Create had resumed it already.
void TComThread::AfterConstruction() {
  inherited::AfterConstruction();
  Resume();
}

void TComThread::Destroy() {
  // The stop is signalled before the inherited destruction, so the wait in Execute returns and its
  // loop ends. The event is closed only afterwards, because Execute waits on it.
  SignalStop();
  inherited::Destroy();
  if (FStopEvent) CloseHandle(FStopEvent);
  FStopEvent = nullptr;
}

void TComThread::SignalStop() {
  if (FStopEvent) SetEvent(FStopEvent);
  // Sleep(0) gives up the rest of the time slice, so the event thread can be scheduled and see the
  // stop.
  Sleep(0);
}

void TComThread::Execute() {
  // Read once. Close frees this thread before it closes the handle, so the handle stays valid for
  // the whole loop.
  const HANDLE port = FComPort->Handle();
  OVERLAPPED ov{};
  // Manual reset and created signaled.
  ov.hEvent = CreateEventW(nullptr, 1, 1, nullptr);
  DWORD mask = 0;
  // Also when a handler's exception ends the loop: the wait still pending
  // refers to ov and mask, which live on this thread's stack.
  Finally cleanup([&] {
    SetCommMask(port, 0);
    PurgeComm(port, PURGE_TXCLEAR | PURGE_RXCLEAR);
    CancelIo(port);
    CloseHandle(ov.hEvent);
  });
  const HANDLE handles[2] = {FStopEvent, ov.hEvent};
  for (;;) {
    // Starts one overlapped wait per pass. mask is filled in when the wait completes, so it is
    // read only after GetOverlappedResult succeeds.
    WaitCommEvent(port, &mask, &ov);
    // With bWaitAll 0 the lowest signalled index wins, so a set stop event is seen before a comm
    // event that fired at the same time.
    const DWORD signaled = WaitForMultipleObjects(2, handles, 0, INFINITE);
    // A stop, a failed wait or any other result ends the loop and runs the cleanup above.
    if (signaled != WAIT_OBJECT_0 + 1) break;
    DWORD n = 0;
    // Checks without blocking (last argument 0). A failed result skips dispatch, and the loop
    // starts the next wait.
    if (GetOverlappedResult(port, &ov, &n, 0)) {
      FEvents = MaskToComEvents(mask);
      DispatchEvents();
    }
  }
}

void TComThread::DispatchEvents() {
  // smThreadSync runs the handlers on the main thread while this thread waits for them.
  // smWindowSync sends one message per event to the hidden window. smNone runs them here on the
  // event thread. smDisableEvents drops the batch.
  switch (FComPort->SyncMethod()) {
    case smThreadSync:
      Synchronize(TThreadProcedure([this] { CallPortHandlers(); }));
      break;
    case smWindowSync:
      SendEventMessages();
      break;
    case smNone:
      CallPortHandlers();
      break;
    case smDisableEvents:
      break;
  }
}

// One WM_USER + 1 per event, in the order of CallPortHandlers.
void TComThread::SendEventMessages() {
  // A batch holding evRxChar and evError sends EV_ERR first and then EV_RXCHAR, as
  // CallPortHandlers would call them.
  static const TComEvent order[] = {evError, evRxChar, evTxEmpty, evBreak, evRing,
                                    evCTS,   evDSR,    evRxFlag,  evRLSD,  evRx80Full};
  // Only Open with smWindowSync sets FWindow, and that is the only sync method that reaches this
  // function.
  const HWND window = FComPort->FWindow;
  for (TComEvent e : order)
    if (FEvents.Contains(e)) SendMessageW(window, WM_USER + 1, kEventMasks[e], 0);
}

void TComThread::CallPortHandlers() {
  TCustomComPort* p = FComPort;
  // A batch that arrives after Close has begun is dropped.
  if (!p->Connected()) return;
  // Errors are handled first. NotifyRxChar calls InputCount, and its ClearCommError clears the
  // error state that NotifyError reads through LastErrors.
  if (FEvents.Contains(evError)) p->NotifyError();
  if (FEvents.Contains(evRxChar)) p->NotifyRxChar();
  if (FEvents.Contains(evTxEmpty)) p->NotifyTxEmpty();
  if (FEvents.Contains(evBreak)) p->NotifyBreak();
  if (FEvents.Contains(evRing)) p->NotifyRing();
  if (FEvents.Contains(evCTS)) p->NotifyCTSChange();
  if (FEvents.Contains(evDSR)) p->NotifyDSRChange();
  if (FEvents.Contains(evRxFlag)) p->NotifyRxFlag();
  if (FEvents.Contains(evRLSD)) p->NotifyRLSDChange();
  if (FEvents.Contains(evRx80Full)) p->NotifyRx80Full();
}

// --- The port: configuration and lifecycle ----------------------------------------------

void TCustomComPort::Create(TComponent* AOwner) {
  // The defaults match the published ones.
  inherited::Create(AOwner);
  FBaudRate = br9600;
  FCustomBaudRate = 9600;
  FPort = u"COM1";
  FStopBits = sbOneStopBit;
  FDataBits = dbEight;
  FEvents = kAllEvents;
  // The handle starts invalid, so ClosePortHandle skips CloseHandle until Open has succeeded.
  FHandle = INVALID_HANDLE_VALUE;
  FStoredProps = TStoredProps{spBasic};
  FTriggersOnRxChar = true;
  FEventThreadPriority = tpNormal;
  FSyncMethod = smThreadSync;
  // Overlapped by default; SetOverlapped can change this only while the port is closed.
  FOverlapped = true;
  // Each group gets this port, so its Changed reaches this port's Apply methods. The port owns all
  // four groups and frees them in Destroy.
  FParity = New<TComParity>();
  FParity->SetComPort(this);
  FFlowControl = New<TComFlowControl>();
  FFlowControl->SetComPort(this);
  FTimeouts = New<TComTimeouts>();
  FTimeouts->SetComPort(this);
  FBuffer = New<TComBuffer>();
  FBuffer->SetComPort(this);
}

void TCustomComPort::Destroy() {
  // Close stops the window, the event thread and the handle while the option groups and links that
  // they and the handlers read still exist.
  Close();
  // The async records are freed after Close has purged pending I/O on the port.
  FreeAsyncRecord(FReadAsync);
  FreeAsyncRecord(FWriteAsync);
  FreeAndNil(FBuffer);
  FreeAndNil(FFlowControl);
  FreeAndNil(FTimeouts);
  FreeAndNil(FParity);
  // Links are only forgotten here, not freed.
  FLinks.clear();
  inherited::Destroy();
}

// Settings reach the device only on an open port, outside BeginUpdate/EndUpdate, and neither in
// design nor while loading. Otherwise they stay in the fields until Open or EndUpdate applies them
// all.
Boolean TCustomComPort::CanApply() const {
  return FConnected && FUpdateCount == 0 && !ComponentState().Contains(csDesigning) &&
         !ComponentState().Contains(csLoading);
}

// GetLastError is read here, straight after the failed call, and the exception carries it with the
// port name.
void TCustomComPort::RaiseWin(Integer Code) { throw EComPort(Code, static_cast<Integer>(GetLastError()), FPort); }

// Calls nest: two BeginUpdate calls need two EndUpdate calls.
void TCustomComPort::BeginUpdate() { ++FUpdateCount; }

void TCustomComPort::EndUpdate() {
  // An extra EndUpdate is ignored. Only the call that brings the count to 0 applies settings, and
  // it applies all three groups, whichever of them changed.
  if (FUpdateCount == 0) return;
  if (--FUpdateCount == 0) ApplyAllSettings();
}

void TCustomComPort::OpenPortHandle() {
  // Overlapped I/O has to be chosen when the handle is opened, which is why SetOverlapped is
  // ignored while connected.
  const DWORD flags = FOverlapped ? FILE_FLAG_OVERLAPPED : 0;
  // Port "COM1" becomes the device path \\.\COM1. Share mode 0 opens the port exclusively, and
  // OPEN_EXISTING fails if the device is not there.
  FHandle = CreateFileW((u"\\\\.\\" + FPort).c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                        flags, nullptr);
  if (FHandle == INVALID_HANDLE_VALUE) RaiseWin(CError_OpenFailed);
}

void TCustomComPort::ClosePortHandle() {
  if (FHandle != INVALID_HANDLE_VALUE) CloseHandle(FHandle);
  FHandle = INVALID_HANDLE_VALUE;
}

void TCustomComPort::Open() {
  // Does nothing when the port is already open or in design. DoBeforeOpen runs before the device
  // is touched.
  if (FConnected || ComponentState().Contains(csDesigning)) return;
  DoBeforeOpen();
  OpenPortHandle();
  // Set before applying, because CanApply refuses while FConnected is false. If applying fails,
  // both the handle and the flag are rolled back and the exception propagates.
  FConnected = true;
  try {
    ApplyAllSettings();
  } catch (...) {
    ClosePortHandle();
    FConnected = false;
    throw;
  }
  // With no events wanted there is no window and no thread. Without overlapped I/O there is no
  // thread either, so events then come only through WaitForEvent.
  if (!FEvents.Empty()) {
    // The window is made before the thread, which may send to it as soon as it runs.
    if (FSyncMethod == smWindowSync) FWindow = AllocateHWnd(TWndMethod(this, &TCustomComPort::PortWindowProc));
    if (FOverlapped) {
      FEventThread = NewBy<TComThread>(&TComThread::Create, this);
      FThreadCreated = true;
    }
  }
  // Links hear of the connection before the port's own OnAfterOpen. ReportSignals then reads the
  // modem lines and reports CTS, DSR and RLSD.
  NotifyLinksSignal(leConn, true);
  DoAfterOpen();
  ReportSignals(true);
}

void TCustomComPort::Close() {
  if (!FConnected || ComponentState().Contains(csDesigning)) return;
  // Signals are reported off and OnBeforeClose runs while the handle is still open; pending reads
  // and writes are then purged.
  ReportSignals(false);
  DoBeforeClose();
  AbortAllAsync();
  // The hidden window goes first: a message the event thread is sending to
  // it then gives up instead of waiting for this thread, which is busy
  // closing. It is freed even without an event thread (a port opened
  // without overlapped I/O), so it never outlives the connection.
  if (FWindow) {
    DeallocateHWnd(FWindow);
    FWindow = nullptr;
  }
  // FreeAndNil runs TComThread::Destroy, which signals the stop. The handle is closed only
  // afterwards, because the thread still uses it.
  if (FThreadCreated) {
    FreeAndNil(FEventThread);
    FThreadCreated = false;
  }
  ClosePortHandle();
  FConnected = false;
  // Links hear of the disconnect after the handle is closed.
  NotifyLinksSignal(leConn, false);
  DoAfterClose();
}

void TCustomComPort::ShowSetupDialog() { RunComSetupForm(this); }

// Buffer sizes go first, then the line state, whose XonLim and XoffLim are derived from the input
// size, then the timeouts. Each step returns at once when CanApply is false.
void TCustomComPort::ApplyAllSettings() {
  ApplyBufferSizes();
  ApplyLineSettings();
  ApplyTimeoutSettings();
}

void TCustomComPort::ApplyBufferSizes() {
  if (!CanApply()) return;
  // The sizes come from TComBuffer, whose setters keep them even.
  if (!SetupComm(FHandle, static_cast<DWORD>(FBuffer->InputSize()), static_cast<DWORD>(FBuffer->OutputSize())))
    RaiseWin(CError_SetupComFailed);
}

void TCustomComPort::ApplyTimeoutSettings() {
  if (!CanApply()) return;
  COMMTIMEOUTS t;
  // The default -1 casts to MAXDWORD; with both read totals at 0, a read then returns at once with
  // whatever has arrived. A write may take multiplier × bytes + constant milliseconds: 10 bytes
  // with the defaults give 100 × 10 + 1000 = 2000.
  t.ReadIntervalTimeout = static_cast<DWORD>(FTimeouts->ReadInterval());
  t.ReadTotalTimeoutMultiplier = static_cast<DWORD>(FTimeouts->ReadTotalMultiplier());
  t.ReadTotalTimeoutConstant = static_cast<DWORD>(FTimeouts->ReadTotalConstant());
  t.WriteTotalTimeoutMultiplier = static_cast<DWORD>(FTimeouts->WriteTotalMultiplier());
  t.WriteTotalTimeoutConstant = static_cast<DWORD>(FTimeouts->WriteTotalConstant());
  if (!SetCommTimeouts(FHandle, &t)) RaiseWin(CError_TimeoutsFailed);
}

void TCustomComPort::ApplyLineSettings() {
  if (!CanApply()) return;
  // Zero-initialized, so every flag not set below stays off.
  DCB d{};
  d.DCBlength = sizeof(DCB);
  // brCustom uses FCustomBaudRate; any other value reads the table, e.g. br9600 gives 9600.
  d.BaudRate = FBaudRate == brCustom ? static_cast<DWORD>(FCustomBaudRate) : kBaudRates[FBaudRate];
  d.fBinary = 1;
  d.fNull = FDiscardNull;
  d.fOutxCtsFlow = FFlowControl->OutCTSFlow();
  d.fOutxDsrFlow = FFlowControl->OutDSRFlow();
  d.fDtrControl = FFlowControl->ControlDTR();
  d.fRtsControl = FFlowControl->ControlRTS();
  d.fOutX = FFlowControl->XonXoffOut();
  d.fInX = FFlowControl->XonXoffIn();
  d.fDsrSensitivity = FFlowControl->DSRSensitivity();
  d.fTXContinueOnXoff = FFlowControl->TxContinueOnXoff();
  d.fParity = FParity->Check();
  // The replacement character is used only when parity checking is on; Replace alone has no
  // effect.
  if (FParity->Check() && FParity->Replace()) {
    d.fErrorChar = 1;
    d.ErrorChar = FParity->ReplaceChar();
  }
  // Both limits are a quarter of the input size, so 1024 gives 256.
  d.XonLim = static_cast<WORD>(FBuffer->InputSize() / 4);
  d.XoffLim = d.XonLim;
  // TDataBits counts from five bits, so adding 5 gives the byte size. The fourth value, 3, gives
  // 8, matching "8" in kDataTexts.
  d.ByteSize = static_cast<BYTE>(FDataBits + 5);
  // The parity and stop-bit enums are passed to the DCB unchanged, so their values have to equal
  // the codes Windows expects.
  d.Parity = static_cast<BYTE>(FParity->Bits());
  d.StopBits = static_cast<BYTE>(FStopBits);
  d.XonChar = FFlowControl->XonChar();
  d.XoffChar = FFlowControl->XoffChar();
  d.EvtChar = FEventChar;
  if (!SetCommState(FHandle, &d)) RaiseWin(CError_SetStateFailed);
}

void TCustomComPort::Loaded() {
  inherited::Loaded();
  // During loading SetConnected only recorded the request. The flag is cleared so that Open does
  // not return early as if the port were already open.
  if (FConnected && !ComponentState().Contains(csDesigning)) {
    FConnected = false;
    // To the application's handler, not out: a form with a port that
    // cannot open still loads, and the port stays closed.
    HandleExceptionsOf(this, [&] { Open(); });
  }
}

void TCustomComPort::SetConnected(Boolean Value) {
  // While designing or loading only the flag is kept; Loaded opens the port later.
  if (ComponentState().Contains(csDesigning) || ComponentState().Contains(csLoading)) {
    FConnected = Value;
    return;
  }
  if (Value)
    Open();
  else
    Close();
}

// Setter for the port's line values: an equal value is ignored, and a new one is stored and sent
// at once when CanApply allows.
#define CL_PORT_LINE_SETTER(Name, Type, Field) \
  void TCustomComPort::Set##Name(Type Value) { \
    if (Value == Field) return;                \
    Field = Value;                             \
    ApplyLineSettings();                       \
  }

CL_PORT_LINE_SETTER(BaudRate, TBaudRate, FBaudRate)
CL_PORT_LINE_SETTER(CustomBaudRate, Integer, FCustomBaudRate)
CL_PORT_LINE_SETTER(DataBits, TDataBits, FDataBits)
CL_PORT_LINE_SETTER(StopBits, TStopBits, FStopBits)
CL_PORT_LINE_SETTER(DiscardNull, Boolean, FDiscardNull)
CL_PORT_LINE_SETTER(EventChar, AnsiChar, FEventChar)

void TCustomComPort::SetPort(const String& Value) {
  // Changing the port of an open port closes and reopens it, which runs the open and close
  // handlers again. On a closed port only the name changes.
  if (Value == FPort) return;
  FPort = Value;
  if (FConnected && !ComponentState().Contains(csDesigning) && !ComponentState().Contains(csLoading)) {
    Close();
    Open();
  }
}

void TCustomComPort::SetParity(TComParity* Value) {
  // Assign copies without running the group's Changed, so the device gets a single update.
  FParity->Assign(Value);
  ApplyLineSettings();
}

void TCustomComPort::SetFlowControl(TComFlowControl* Value) {
  FFlowControl->Assign(Value);
  ApplyLineSettings();
}

void TCustomComPort::SetTimeouts(TComTimeouts* Value) {
  FTimeouts->Assign(Value);
  ApplyTimeoutSettings();
}

void TCustomComPort::SetBuffer(TComBuffer* Value) {
  FBuffer->Assign(Value);
  ApplyBufferSizes();
}

void TCustomComPort::SetSyncMethod(TSyncMethod Value) {
  // The sync method decides at Open whether a window is made, so it cannot change while connected.
  if (Value == FSyncMethod) return;
  if (FConnected && !ComponentState().Contains(csDesigning) && !ComponentState().Contains(csLoading))
    throw EComPort::CreateNoWinCode(CError_ConnChangeProp);
  FSyncMethod = Value;
}

void TCustomComPort::SetEventThreadPriority(TThreadPriority Value) {
  // Read only when Open creates the event thread.
  if (Value == FEventThreadPriority) return;
  if (FConnected && !ComponentState().Contains(csDesigning) && !ComponentState().Contains(csLoading))
    throw EComPort::CreateNoWinCode(CError_ConnChangeProp);
  FEventThreadPriority = Value;
}

// A link with OnRxBuf forces buffer mode, in which NotifyRxChar reads the bytes itself.
Boolean TCustomComPort::TriggersOnRxChar() const { return FHasLink ? false : FTriggersOnRxChar; }

void TCustomComPort::SetTriggersOnRxChar(Boolean Value) {
  // The mode cannot be changed while a link with OnRxBuf is registered.
  if (FHasLink) throw EComPort::CreateNoWinCode(CError_HasLink);
  FTriggersOnRxChar = Value;
}

void TCustomComPort::SetOverlapped(Boolean Value) {
  // Ignored while connected, because the handle's mode was fixed when it was opened.
  if (!FConnected) FOverlapped = Value;
}

// --- I/O --------------------------------------------------------------------------------

Integer TCustomComPort::Write(const void* Buffer, Integer Count) {
  // An overlapped write is waited for, so Write blocks just as a synchronous write does. The
  // record is made on first use and kept until Destroy.
  if (FOverlapped) {
    if (!FWriteAsync) AllocAsyncRecord(FWriteAsync);
    WriteAsync(Buffer, Count, FWriteAsync);
    return WaitForAsync(FWriteAsync);
  }
  // The synchronous path returns Count on success. A failure is counted in FSyncWriteErrors and
  // returns 0 instead of raising.
  if (!FConnected) return 0;
  DWORD n = 0;
  if (!WriteFile(FHandle, Buffer, static_cast<DWORD>(Count), &n, nullptr)) {
    ++FSyncWriteErrors;
    return 0;
  }
  return Count;
}

Integer TCustomComPort::WriteStr(const AnsiString& Str) {
  if (FOverlapped) {
    if (!FWriteAsync) AllocAsyncRecord(FWriteAsync);
    // WriteStrAsync returns 0 both for an empty string and for a write still pending. Only the
    // empty string skips the wait, because no operation was started on the record.
    if (WriteStrAsync(Str, FWriteAsync) == 0 && Str.empty()) return 0;
    return WaitForAsync(FWriteAsync);
  }
  if (!FConnected) return 0;
  DWORD n = 0;
  if (!WriteFile(FHandle, Str.data(), static_cast<DWORD>(Str.size()), &n, nullptr)) {
    ++FSyncWriteErrors;
    return 0;
  }
  return static_cast<Integer>(Str.size());
}

Integer TCustomComPort::WriteAsync(const void* Buffer, Integer Count, PAsync& AsyncPtr) {
  if (!AsyncPtr) throw EComPort::CreateNoWinCode(CError_InvalidAsync);
  // The bytes are copied into the record, so the caller's buffer is not needed after this call.
  SetAsyncBuffer(AsyncPtr, okWrite, Buffer, Count);
  AsyncPtr->NotStarted = false;
  DWORD n = 0;
  const BOOL ok = WriteFile(FHandle, AsyncPtr->Data.data(), static_cast<DWORD>(AsyncPtr->Size), &n,
                            &AsyncPtr->Overlapped);
  // ERROR_IO_PENDING means the write has started and will complete later; only other errors raise.
  if (!ok && GetLastError() != ERROR_IO_PENDING) RaiseWin(CError_WriteFailed);
  // Links see transmission begin here; NotifyTxEmpty reports it off.
  NotifyLinksSignal(leTx, true);
  // The bytes written so far, usually 0 while the write is pending; WaitForAsync gives the final
  // count.
  return static_cast<Integer>(n);
}

Integer TCustomComPort::WriteStrAsync(const AnsiString& Str, PAsync& AsyncPtr) {
  if (Str.empty()) return 0;
  return WriteAsync(Str.data(), static_cast<Integer>(Str.size()), AsyncPtr);
}

Integer TCustomComPort::ReadAsync(void* Buffer, Integer Count, PAsync& AsyncPtr) {
  if (!AsyncPtr) throw EComPort::CreateNoWinCode(CError_InvalidAsync);
  AsyncPtr->Kind = okRead;
  AsyncPtr->NotStarted = false;
  // The read goes straight into the caller's buffer, which must stay valid until WaitForAsync
  // returns. Its first byte is zeroed before the read starts.
  if (Count > 0) static_cast<Byte*>(Buffer)[0] = 0;
  DWORD n = 0;
  // A negative Count asks for 0 bytes.
  const BOOL ok = ReadFile(FHandle, Buffer, static_cast<DWORD>(Count > 0 ? Count : 0), &n, &AsyncPtr->Overlapped);
  if (!ok && GetLastError() != ERROR_IO_PENDING) {
    const DWORD err = GetLastError();
    // With exceptions enabled the failure raises. Otherwise it is counted with its error code, and
    // the record is marked done below.
    if (FReadAsyncExceptionsEnabled) RaiseWin(CError_ReadFailed);
    ++FReadAsyncErrorCount;
    FReadAsyncLastError = err;
    // The read never started: its record counts as done with no bytes, so
    // that a wait for it (Read, ReadStr) does not last for ever.
    AsyncPtr->NotStarted = true;
    __atomic_store_n(&AsyncPtr->Overlapped.Internal, static_cast<ULONG_PTR>(ERROR_SUCCESS), __ATOMIC_RELEASE);
    AsyncPtr->Overlapped.InternalHigh = 0;
    SetEvent(AsyncPtr->Overlapped.hEvent);
    return 0;
  }
  return static_cast<Integer>(n);
}

Integer TCustomComPort::ReadStrAsync(AnsiString& Str, Integer Count, PAsync& AsyncPtr) {
  // Str is sized to Count and read into directly, so it must not be changed or resized before the
  // wait ends. A Count of 0 or less leaves Str empty and starts nothing.
  Str.assign(Count > 0 ? static_cast<size_t>(Count) : 0, '\0');
  if (Count <= 0) return 0;
  return ReadAsync(Str.data(), Count, AsyncPtr);
}

Integer TCustomComPort::Read(void* Buffer, Integer Count) {
  // Blocks until the read completes. With the default timeouts that happens at once, with whatever
  // had arrived.
  if (!FReadAsync) AllocAsyncRecord(FReadAsync);
  ReadAsync(Buffer, Count, FReadAsync);
  return WaitForAsync(FReadAsync);
}

Integer TCustomComPort::ReadStr(AnsiString& Str, Integer Count) {
  if (!FReadAsync) AllocAsyncRecord(FReadAsync);
  // Reads into the record's own buffer and asks for at least 1 byte, so Count 0 still reads 1. Str
  // gets just the n bytes read, or is cleared.
  SetAsyncBuffer(FReadAsync, okRead, nullptr, Count < 1 ? 1 : Count);
  ReadAsync(FReadAsync->Data.data(), FReadAsync->Size, FReadAsync);
  const Integer n = WaitForAsync(FReadAsync);
  if (n > 0)
    Str.assign(reinterpret_cast<const char*>(FReadAsync->Data.data()), static_cast<size_t>(n));
  else
    Str.clear();
  return n;
}

Integer TCustomComPort::WaitForAsync(PAsync& AsyncPtr) {
  if (!AsyncPtr) throw EComPort::CreateNoWinCode(CError_InvalidAsync);
  if (AsyncPtr->NotStarted) return 0;  // nothing moved, nothing to tell the links
  // Waits without a time limit; the port's timeouts bound how long the operation itself takes.
  WaitForSingleObject(AsyncPtr->Overlapped.hEvent, INFINITE);
  DWORD n = 0;
  // The event is already set, so a non-blocking result is enough. A failure raises with the code
  // that matches the record's kind.
  if (!GetOverlappedResult(FHandle, &AsyncPtr->Overlapped, &n, 0))
    RaiseWin(AsyncPtr->Kind == okWrite ? CError_WriteFailed : CError_ReadFailed);
  if (!FInputCountNotSupported) {
    // Only a write's bytes go to the links' transmit handlers; a read that
    // leaves bytes queued tells them nothing (reception is still active).
    if (AsyncPtr->Kind == okRead) {
      // Reception is reported off only once the input queue is empty.
      if (InputCount() == 0) NotifyLinksSignal(leRx, false);
    } else if (!AsyncPtr->Data.empty()) {
      // Links get the n bytes actually written, from the record's copy.
      NotifyLinksTxBuf(AsyncPtr->Data.data(), static_cast<Integer>(n));
    }
  }
  return static_cast<Integer>(n);
}

// Polls without waiting: success gives true, pending or incomplete gives false, and any other
// error raises.
Boolean TCustomComPort::IsAsyncCompleted(PAsync AsyncPtr) {
  if (!AsyncPtr) throw EComPort::CreateNoWinCode(CError_InvalidAsync);
  DWORD n = 0;
  if (GetOverlappedResult(FHandle, &AsyncPtr->Overlapped, &n, 0)) return true;
  const DWORD err = GetLastError();
  if (err == ERROR_IO_PENDING || err == ERROR_IO_INCOMPLETE) return false;
  RaiseWin(CError_AsyncCheck);
}

void TCustomComPort::AbortAllAsync() {
  if (!FOverlapped) return;
  // Aborts pending overlapped reads and writes; a non-overlapped port is left alone.
  if (!PurgeComm(FHandle, PURGE_TXABORT | PURGE_RXABORT)) RaiseWin(CError_PurgeFailed);
}

// Gives 0 when input counts are marked as unsupported. ClearCommError also clears the port's error
// state, so this call uses up errors that LastErrors would otherwise report.
Integer TCustomComPort::InputCount() {
  if (FInputCountNotSupported) return 0;
  DWORD errors = 0;
  COMSTAT st{};
  if (!ClearCommError(FHandle, &errors, &st)) RaiseWin(CError_ClearComFailed);
  return static_cast<Integer>(st.cbInQue);
}

Integer TCustomComPort::OutputCount() {
  DWORD errors = 0;
  COMSTAT st{};
  if (!ClearCommError(FHandle, &errors, &st)) RaiseWin(CError_ClearComFailed);
  // Bytes still queued for sending.
  return static_cast<Integer>(st.cbOutQue);
}

void TCustomComPort::ClearBuffer(Boolean Input, Boolean Output) {
  // Only queued data is dropped; pending operations are aborted by AbortAllAsync.
  DWORD flags = 0;
  if (Input) flags |= PURGE_RXCLEAR;
  if (Output) flags |= PURGE_TXCLEAR;
  if (!PurgeComm(FHandle, flags)) RaiseWin(CError_PurgeFailed);
}

TComStateFlags TCustomComPort::StateFlags() {
  DWORD errors = 0;
  COMSTAT st{};
  if (!ClearCommError(FHandle, &errors, &st)) RaiseWin(CError_ClearComFailed);
  // Each COMSTAT bit maps onto one TComStateFlags flag.
  TComStateFlags flags;
  if (st.fCtsHold) flags.Include(fCtsHold);
  if (st.fDsrHold) flags.Include(fDsrHold);
  if (st.fRlsdHold) flags.Include(fRlsdHold);
  if (st.fXoffHold) flags.Include(fXoffHold);
  if (st.fXoffSent) flags.Include(fXOffSent);
  if (st.fEof) flags.Include(fEof);
  if (st.fTxim) flags.Include(fTxim);
  return flags;
}

TComErrors TCustomComPort::LastErrors() {
  DWORD errors = 0;
  COMSTAT st{};
  if (!ClearCommError(FHandle, &errors, &st)) RaiseWin(CError_ClearComFailed);
  TComErrors result;
  if (errors & CE_FRAME) result.Include(ceFrame);
  // Parity errors are reported only when the port checks parity. The call clears the errors it
  // reads, so a second call returns an empty set until new errors occur.
  if ((errors & CE_RXPARITY) && FParity->Check()) result.Include(ceRxParity);
  if (errors & CE_OVERRUN) result.Include(ceOverrun);
  if (errors & CE_RXOVER) result.Include(ceRxOver);
  if (errors & CE_TXFULL) result.Include(ceTxFull);
  if (errors & CE_BREAK) result.Include(ceBreak);
  if (errors & CE_IOE) result.Include(ceIO);
  if (errors & CE_MODE) result.Include(ceMode);
  return result;
}

TComSignals TCustomComPort::Signals() {
  TComSignals result;
  // A non-overlapped port reports no signals, so its CTS, DSR and RLSD handlers receive false.
  if (!FOverlapped) return result;
  DWORD status = 0;
  if (!GetCommModemStatus(FHandle, &status)) RaiseWin(CError_ModemStatFailed);
  if (status & MS_CTS_ON) result.Include(csCTS);
  if (status & MS_DSR_ON) result.Include(csDSR);
  if (status & MS_RING_ON) result.Include(csRing);
  if (status & MS_RLSD_ON) result.Include(csRLSD);
  return result;
}

void TCustomComPort::SetDTR(Boolean OnOff) {
  // Drives the line directly through EscapeCommFunction and raises on failure; the same holds for
  // RTS, break and XON/XOFF below.
  if (!EscapeCommFunction(FHandle, OnOff ? SETDTR : CLRDTR)) RaiseWin(CError_EscapeComFailed);
}

void TCustomComPort::SetRTS(Boolean OnOff) {
  if (!EscapeCommFunction(FHandle, OnOff ? SETRTS : CLRRTS)) RaiseWin(CError_EscapeComFailed);
}

void TCustomComPort::SetBreak(Boolean OnOff) {
  if (!EscapeCommFunction(FHandle, OnOff ? SETBREAK : CLRBREAK)) RaiseWin(CError_EscapeComFailed);
}

void TCustomComPort::SetXonXoff(Boolean OnOff) {
  // On sends SETXON and off sends SETXOFF.
  if (!EscapeCommFunction(FHandle, OnOff ? SETXON : SETXOFF)) RaiseWin(CError_EscapeComFailed);
}

void TCustomComPort::TransmitChar(AnsiChar Ch) {
  if (!TransmitCommChar(FHandle, Ch)) RaiseWin(CError_TransmitFailed);
}

void TCustomComPort::WaitForEvent(TComEvents& Events, HANDLE StopEvent, Integer Timeout) {
  // Refused while the event thread exists, because that thread owns the port's event mask and
  // wait.
  if (FThreadCreated) throw EComPort::CreateNoWinCode(CError_ThreadCreated);
  OVERLAPPED ov{};
  ov.hEvent = CreateEventW(nullptr, 1, 0, nullptr);
  Finally closeEvent([&] { CloseHandle(ov.hEvent); });
  // Replaces the port's mask for this wait; the mask is 0 again afterwards.
  if (!SetCommMask(FHandle, ComEventsToMask(Events))) RaiseWin(CError_WaitFailed);
  DWORD mask = 0;
  const BOOL ok = WaitCommEvent(FHandle, &mask, &ov);
  if (!ok && GetLastError() != ERROR_IO_PENDING) RaiseWin(CError_WaitFailed);
  // A wait that completed at once (always so on a port opened without
  // overlapped I/O, where the call returns only with an event) needs no wait.
  bool fired = ok;
  if (!fired) {
    HANDLE handles[2] = {ov.hEvent, StopEvent};
    // Timeout is cast to DWORD, so -1 becomes INFINITE. With no StopEvent only the port is waited
    // on. Only the port's event at index 0 counts as fired; a stop or a timeout gives an empty
    // set.
    const DWORD r = WaitForMultipleObjects(StopEvent ? 2 : 1, handles, 0, static_cast<DWORD>(Timeout));
    if (r == WAIT_FAILED) RaiseWin(CError_WaitFailed);
    fired = r == WAIT_OBJECT_0;
  }
  // Ending the mask ends a wait still pending, so the record is free again.
  SetCommMask(FHandle, 0);
  DWORD n = 0;
  // Waits (last argument 1) for the operation to finish or be cancelled, so ov and mask are no
  // longer in use when the function returns.
  GetOverlappedResult(FHandle, &ov, &n, 1);
  Events = fired ? MaskToComEvents(mask) : TComEvents{};
}

// --- Links and notifications ------------------------------------------------------------

void TCustomComPort::UpdateRxBufLinks() {
  // FHasLink is true when some registered link has OnRxBuf assigned. It is recomputed on each
  // register and unregister.
  FHasLink = std::any_of(FLinks.begin(), FLinks.end(), [](TComLink* l) { return Assigned(l->OnRxBuf()); });
}

void TCustomComPort::RegisterLink(TComLink* AComLink) {
  // Registering the same link twice raises, as does unregistering a link that is not registered.
  if (std::find(FLinks.begin(), FLinks.end(), AComLink) != FLinks.end())
    throw EComPort::CreateNoWinCode(CError_RegFailed);
  FLinks.push_back(AComLink);
  UpdateRxBufLinks();
}

void TCustomComPort::UnRegisterLink(TComLink* AComLink) {
  auto it = std::find(FLinks.begin(), FLinks.end(), AComLink);
  if (it == FLinks.end()) throw EComPort::CreateNoWinCode(CError_RegFailed);
  FLinks.erase(it);
  UpdateRxBufLinks();
}

void TCustomComPort::NotifyLinksSignal(TComLinkEvent Kind, Boolean OnOff) {
  // Loops over a copy, so a handler that registers or unregisters links does not disturb the loop;
  // a link removed during the loop still gets this call.
  const std::vector<TComLink*> links = FLinks;
  for (TComLink* l : links) {
    const TComSignalEvent* e = nullptr;
    switch (Kind) {
      case leConn: e = &l->OnConn(); break;
      case leCTS: e = &l->OnCTSChange(); break;
      case leDSR: e = &l->OnDSRChange(); break;
      case leRLSD: e = &l->OnRLSDChange(); break;
      case leRx: e = &l->OnRx(); break;
      case leTx: e = &l->OnTx(); break;
      // Kinds with no signal handler are ignored.
      default: break;
    }
    if (e && Assigned(*e)) (*e)(this, OnOff);
  }
}

void TCustomComPort::NotifyLinksEvent(TComLinkEvent Kind) {
  // Copies the list as NotifyLinksSignal does; kinds with no plain notify handler are ignored.
  const std::vector<TComLink*> links = FLinks;
  for (TComLink* l : links) {
    const TNotifyEvent* e = nullptr;
    switch (Kind) {
      case leRing: e = &l->OnRing(); break;
      case leTxEmpty: e = &l->OnTxEmpty(); break;
      case leRxFlag: e = &l->OnRxFlag(); break;
      default: break;
    }
    if (e && Assigned(*e)) (*e)(this);
  }
}

void TCustomComPort::NotifyLinksTxBuf(const void* Buffer, Integer Count) {
  // Only links are told here, not the port's own handlers.
  const std::vector<TComLink*> links = FLinks;
  for (TComLink* l : links)
    if (Assigned(l->OnTxBuf())) l->OnTxBuf()(this, Buffer, Count);
}

void TCustomComPort::ReportSignals(Boolean OnOff) {
  // On open, each signal's real state is read from the modem status and reported.
  if (OnOff) {
    NotifyCTSChange();
    NotifyDSRChange();
    NotifyRLSDChange();
    return;
  }
  // On close, all three signals are reported off without reading the device, to the links first
  // and then to the port's handlers.
  NotifyLinksSignal(leCTS, false);
  NotifyLinksSignal(leDSR, false);
  NotifyLinksSignal(leRLSD, false);
  DoCTSChange(false);
  DoDSRChange(false);
  DoRLSDChange(false);
}

void TCustomComPort::NotifyCTSChange() {
  // The state is read once and used for both: links hear first, then the port's own handler.
  const Boolean on = Signals().Contains(csCTS);
  NotifyLinksSignal(leCTS, on);
  DoCTSChange(on);
}

void TCustomComPort::NotifyDSRChange() {
  const Boolean on = Signals().Contains(csDSR);
  NotifyLinksSignal(leDSR, on);
  DoDSRChange(on);
}

void TCustomComPort::NotifyRLSDChange() {
  const Boolean on = Signals().Contains(csRLSD);
  NotifyLinksSignal(leRLSD, on);
  DoRLSDChange(on);
}

void TCustomComPort::NotifyError() {
  const TComErrors errors = LastErrors();
  // OnError fires only when some error is present; parity errors count only when checking is on.
  if (!errors.Empty()) DoError(errors);
}

void TCustomComPort::NotifyRing() {
  NotifyLinksEvent(leRing);
  DoRing();
}

void TCustomComPort::NotifyRxFlag() {
  NotifyLinksEvent(leRxFlag);
  DoRxFlag();
}

void TCustomComPort::NotifyTxEmpty() {
  // Transmission is reported ended before the TxEmpty notifications run.
  NotifyLinksSignal(leTx, false);
  NotifyLinksEvent(leTxEmpty);
  DoTxEmpty();
}

void TCustomComPort::NotifyBreak() { DoBreak(); }
void TCustomComPort::NotifyRx80Full() { DoRx80Full(); }

// Example: 5 bytes are queued and one link has OnRxBuf. There is one Read of 5, DoRxBuf gets those
// 5, the link's OnRxBuf gets the same buffer, and OnRxChar is not called because count is then 0.
void TCustomComPort::NotifyRxChar() {
  if (FInputCountNotSupported) return;
  Integer count = InputCount();
  if (count > 0) NotifyLinksSignal(leRx, true);
  // Buffer mode is on when a link has OnRxBuf or FTriggersOnRxChar is false. The bytes are read
  // once and shared with every handler.
  if (!TriggersOnRxChar() && count > 0) {
    std::vector<Byte> buf;
    bool read = false;
    const std::vector<TComLink*> links = FLinks;
    for (TComLink* l : links) {
      if (!Assigned(l->OnRxBuf())) continue;
      if (!read) {
        buf.assign(static_cast<size_t>(count), 0);
        count = Read(buf.data(), count);
        // Read may return fewer bytes than were counted, so the buffer is trimmed to what arrived.
        buf.resize(static_cast<size_t>(std::max(count, 0)));
        read = true;
        DoRxBuf(buf.data(), static_cast<Integer>(buf.size()));
      }
      l->OnRxBuf()(this, buf.data(), static_cast<Integer>(buf.size()));
    }
    // When no link reads, the port's own OnRxBuf still gets the bytes if FTriggersOnRxChar is off.
    if (!read && !FTriggersOnRxChar) {
      buf.assign(static_cast<size_t>(count), 0);
      count = Read(buf.data(), count);
      buf.resize(static_cast<size_t>(std::max(count, 0)));
      DoRxBuf(buf.data(), static_cast<Integer>(buf.size()));
    }
    // Bytes handed out as buffers are not also reported to OnRxChar.
    count = 0;
  }
  // In count mode the bytes stay queued for the application to read.
  if (count > 0) DoRxChar(count);
}

void TCustomComPort::PortWindowProc(TMessage& Msg) {
  if (Msg.Msg != WM_USER + 1) {
    // Other messages get default handling.
    Msg.Result = DefWindowProcW(FWindow, Msg.Msg, Msg.WParam, Msg.LParam);
    return;
  }
  if (InSendMessage()) ReplyMessage(0);  // the event thread goes on at once
  // Messages that arrive after Close has begun are dropped.
  if (!FConnected) return;
  // To the application's handler, not back to the event thread's SendMessage.
  HandleExceptionsOf(this, [&] {
    // WParam carries the EV_ mask that SendEventMessages sent.
    switch (Msg.WParam) {
      case EV_RXCHAR: NotifyRxChar(); break;
      case EV_RXFLAG: NotifyRxFlag(); break;
      case EV_TXEMPTY: NotifyTxEmpty(); break;
      case EV_CTS: NotifyCTSChange(); break;
      case EV_DSR: NotifyDSRChange(); break;
      case EV_RLSD: NotifyRLSDChange(); break;
      case EV_BREAK: NotifyBreak(); break;
      case EV_ERR: NotifyError(); break;
      case EV_RING: NotifyRing(); break;
      case EV_RX80FULL: NotifyRx80Full(); break;
      default: break;
    }
  });
}

// Each Do method calls its handler only when one is assigned, with this port as the sender.
void TCustomComPort::DoAfterClose() {
  if (Assigned(FOnAfterClose)) FOnAfterClose(this);
}
void TCustomComPort::DoAfterOpen() {
  if (Assigned(FOnAfterOpen)) FOnAfterOpen(this);
}
void TCustomComPort::DoBeforeClose() {
  if (Assigned(FOnBeforeClose)) FOnBeforeClose(this);
}
void TCustomComPort::DoBeforeOpen() {
  if (Assigned(FOnBeforeOpen)) FOnBeforeOpen(this);
}
void TCustomComPort::DoRxChar(Integer Count) {
  if (Assigned(FOnRxChar)) FOnRxChar(this, Count);
}
void TCustomComPort::DoRxBuf(const void* Buffer, Integer Count) {
  if (Assigned(FOnRxBuf)) FOnRxBuf(this, Buffer, Count);
}
void TCustomComPort::DoTxEmpty() {
  if (Assigned(FOnTxEmpty)) FOnTxEmpty(this);
}
void TCustomComPort::DoBreak() {
  if (Assigned(FOnBreak)) FOnBreak(this);
}
void TCustomComPort::DoRing() {
  if (Assigned(FOnRing)) FOnRing(this);
}
void TCustomComPort::DoRxFlag() {
  if (Assigned(FOnRxFlag)) FOnRxFlag(this);
}
void TCustomComPort::DoCTSChange(Boolean OnOff) {
  if (Assigned(FOnCTSChange)) FOnCTSChange(this, OnOff);
}
void TCustomComPort::DoDSRChange(Boolean OnOff) {
  if (Assigned(FOnDSRChange)) FOnDSRChange(this, OnOff);
}
void TCustomComPort::DoError(TComErrors Errors) {
  if (Assigned(FOnError)) FOnError(this, Errors);
}
void TCustomComPort::DoRLSDChange(Boolean OnOff) {
  if (Assigned(FOnRLSDChange)) FOnRLSDChange(this, OnOff);
}
void TCustomComPort::DoRx80Full() {
  if (Assigned(FOnRx80Full)) FOnRx80Full(this);
}

// --- Settings storage and the port list -------------------------------------------------

namespace {

// Indexed by TBaudRate with "Custom" at 0, in the same order as kBaudRates.
const char16_t* const kBaudTexts[] = {u"Custom", u"110",   u"300",   u"600",    u"1200",   u"2400",
                                      u"4800",   u"9600",  u"14400", u"19200",  u"38400",  u"56000",
                                      u"57600",  u"115200", u"128000", u"256000"};
const char16_t* const kStopTexts[] = {u"1", u"1.5", u"2"};
const char16_t* const kDataTexts[] = {u"5", u"6", u"7", u"8"};
const char16_t* const kParityTexts[] = {u"None", u"Odd", u"Even", u"Mark", u"Space"};
// One text per TFlowControl value. This is only the summary; the separate fields are stored when
// spFlowControl is set.
const char16_t* const kFlowTexts[] = {u"Hardware", u"Software", u"None", u"Custom"};
const char16_t* const kDTRTexts[] = {u"Disable", u"Enable", u"Handshake"};
const char16_t* const kRTSTexts[] = {u"Disable", u"Enable", u"Handshake", u"Toggle"};

template <size_t N>
int FromTable(const char16_t* const (&Table)[N], const String& Text, int Fallback) {
  for (size_t i = 0; i < N; ++i)
    if (CompareText(Text, Table[i]) == 0) return static_cast<int>(i);
  return Fallback;
}

// Both media, one list of keys: Put writes a key, Get reads one (with the
// current value as text for INI defaults).
class TStore {
 public:
  virtual ~TStore() = default;
  // Put writes one key and Get reads one; Current is the value to keep when the key is missing,
  // used by the INI store only.
  virtual void PutString(const String& Key, const String& Value) = 0;
  virtual void PutInteger(const String& Key, Integer Value) = 0;
  virtual String GetString(const String& Key, const String& Current) = 0;
  virtual Integer GetInteger(const String& Key, Integer Current) = 0;
};

class TIniStore : public TStore {
 public:
  // Keys go into the section the caller names, which is the component's name.
  TIniStore(TCustomIniFile* Ini, const String& Section) : FIni(Ini), FSection(Section) {}
  void PutString(const String& Key, const String& Value) override { FIni->WriteString(FSection, Key, Value); }
  void PutInteger(const String& Key, Integer Value) override { FIni->WriteInteger(FSection, Key, Value); }
  String GetString(const String& Key, const String& Current) override {
    return FIni->ReadString(FSection, Key, Current);
  }
  Integer GetInteger(const String& Key, Integer Current) override {
    return FIni->ReadInteger(FSection, Key, Current);
  }

 private:
  TCustomIniFile* FIni;
  String FSection;
};

class TRegStore : public TStore {
 public:
  // Values go to the key the registry object has open, set by OpenRegistryPath.
  explicit TRegStore(TRegistry* Reg) : FReg(Reg) {}
  void PutString(const String& Key, const String& Value) override { FReg->WriteString(Key, Value); }
  void PutInteger(const String& Key, Integer Value) override { FReg->WriteInteger(Key, Value); }
  // Current is not used, so a missing registry value does not fall back to the port's current
  // value.
  String GetString(const String& Key, const String&) override {
    RequireKey(Key);
    return FReg->ReadString(Key);
  }
  Integer GetInteger(const String& Key, Integer) override { return FReg->ReadInteger(Key); }

 private:
  // Without an open key (a path without "\") the first value fails; a
  // missing text value would otherwise read as empty.
  void RequireKey(const String& Key) {
    if (!FReg->CurrentKey()) throw ERegistryException(u"Failed to get data for '" + Key + u"'");
  }
  TRegistry* FReg;
};

void WriteSettings(TCustomComPort* P, TStore& S) {
  // Each StoredProps flag selects one group of keys; groups not selected are neither written nor
  // read.
  const TStoredProps props = P->StoredProps();
  if (props.Contains(spBasic)) {
    S.PutString(u"Port", P->Port());
    S.PutString(u"BaudRate", BaudRateText(P->BaudRate()));
    // CustomBaudRate is written only for brCustom, because ReadSettings reads it only in that
    // case.
    if (P->BaudRate() == brCustom) S.PutInteger(u"CustomBaudRate", P->CustomBaudRate());
    S.PutString(u"StopBits", StopBitsText(P->StopBits()));
    S.PutString(u"DataBits", DataBitsText(P->DataBits()));
    S.PutString(u"Parity", ParityText(P->Parity()->Bits()));
    // The flow summary is written as text derived from the fields; with spFlowControl the fields
    // themselves follow.
    S.PutString(u"FlowControl", FlowControlText(P->FlowControl()->FlowControl()));
  }
  if (props.Contains(spOthers)) {
    // Characters are written through CharText, so 0 becomes "#0".
    S.PutString(u"EventChar", CharText(P->EventChar()));
    S.PutString(u"DiscardNull", BoolText(P->DiscardNull()));
  }
  if (props.Contains(spParity)) {
    S.PutString(u"Parity.Check", BoolText(P->Parity()->Check()));
    S.PutString(u"Parity.Replace", BoolText(P->Parity()->Replace()));
    S.PutString(u"Parity.ReplaceChar", CharText(P->Parity()->ReplaceChar()));
  }
  if (props.Contains(spBuffer)) {
    // Integers are stored as integers and texts as text; ReadSettings must use the same kind for
    // each key.
    S.PutInteger(u"Buffer.OutputSize", P->Buffer()->OutputSize());
    S.PutInteger(u"Buffer.InputSize", P->Buffer()->InputSize());
  }
  if (props.Contains(spTimeouts)) {
    TComTimeouts* t = P->Timeouts();
    S.PutInteger(u"Timeouts.ReadInterval", t->ReadInterval());
    S.PutInteger(u"Timeouts.ReadTotalConstant", t->ReadTotalConstant());
    S.PutInteger(u"Timeouts.ReadTotalMultiplier", t->ReadTotalMultiplier());
    S.PutInteger(u"Timeouts.WriteTotalConstant", t->WriteTotalConstant());
    S.PutInteger(u"Timeouts.WriteTotalMultiplier", t->WriteTotalMultiplier());
  }
  if (props.Contains(spFlowControl)) {
    TComFlowControl* f = P->FlowControl();
    S.PutString(u"FlowControl.ControlRTS", RTSControlText(f->ControlRTS()));
    S.PutString(u"FlowControl.ControlDTR", DTRControlText(f->ControlDTR()));
    S.PutString(u"FlowControl.DSRSensitivity", BoolText(f->DSRSensitivity()));
    S.PutString(u"FlowControl.OutCTSFlow", BoolText(f->OutCTSFlow()));
    S.PutString(u"FlowControl.OutDSRFlow", BoolText(f->OutDSRFlow()));
    S.PutString(u"FlowControl.TxContinueOnXoff", BoolText(f->TxContinueOnXoff()));
    S.PutString(u"FlowControl.XonXoffIn", BoolText(f->XonXoffIn()));
    S.PutString(u"FlowControl.XonXoffOut", BoolText(f->XonXoffOut()));
    S.PutString(u"FlowControl.XoffChar", CharText(f->XoffChar()));
    S.PutString(u"FlowControl.XonChar", CharText(f->XonChar()));
  }
}

// Each value read goes to the same setter a user would call, with the current value as the INI
// default, so a missing key leaves the setting unchanged.
void ReadSettings(TCustomComPort* P, TStore& S) {
  const TStoredProps props = P->StoredProps();
  if (props.Contains(spBasic)) {
    // Runs first; on an open port a new name closes and reopens the port.
    P->SetPort(S.GetString(u"Port", P->Port()));
    // The rate is read before the custom rate, which is read only when the rate just read is
    // brCustom.
    P->SetBaudRate(BaudRateFromText(S.GetString(u"BaudRate", BaudRateText(P->BaudRate()))));
    if (P->BaudRate() == brCustom) P->SetCustomBaudRate(S.GetInteger(u"CustomBaudRate", P->CustomBaudRate()));
    P->SetStopBits(StopBitsFromText(S.GetString(u"StopBits", StopBitsText(P->StopBits()))));
    P->SetDataBits(DataBitsFromText(S.GetString(u"DataBits", DataBitsText(P->DataBits()))));
    P->Parity()->SetBits(ParityFromText(S.GetString(u"Parity", ParityText(P->Parity()->Bits()))));
    // The summary is applied before the individual fields, which override it when spFlowControl is
    // stored. "Custom" leaves the fields as they were.
    P->FlowControl()->SetFlowControl(
        FlowControlFromText(S.GetString(u"FlowControl", FlowControlText(P->FlowControl()->FlowControl()))));
  }
  if (props.Contains(spOthers)) {
    P->SetEventChar(CharFromText(S.GetString(u"EventChar", CharText(P->EventChar()))));
    P->SetDiscardNull(BoolFromText(S.GetString(u"DiscardNull", BoolText(P->DiscardNull()))));
  }
  if (props.Contains(spParity)) {
    TComParity* p = P->Parity();
    p->SetCheck(BoolFromText(S.GetString(u"Parity.Check", BoolText(p->Check()))));
    p->SetReplace(BoolFromText(S.GetString(u"Parity.Replace", BoolText(p->Replace()))));
    p->SetReplaceChar(CharFromText(S.GetString(u"Parity.ReplaceChar", CharText(p->ReplaceChar()))));
  }
  if (props.Contains(spBuffer)) {
    TComBuffer* b = P->Buffer();
    // Output before input, in the order written; each setter rounds odd sizes down.
    b->SetOutputSize(S.GetInteger(u"Buffer.OutputSize", b->OutputSize()));
    b->SetInputSize(S.GetInteger(u"Buffer.InputSize", b->InputSize()));
  }
  if (props.Contains(spTimeouts)) {
    TComTimeouts* t = P->Timeouts();
    t->SetReadInterval(S.GetInteger(u"Timeouts.ReadInterval", t->ReadInterval()));
    t->SetReadTotalConstant(S.GetInteger(u"Timeouts.ReadTotalConstant", t->ReadTotalConstant()));
    t->SetReadTotalMultiplier(S.GetInteger(u"Timeouts.ReadTotalMultiplier", t->ReadTotalMultiplier()));
    t->SetWriteTotalConstant(S.GetInteger(u"Timeouts.WriteTotalConstant", t->WriteTotalConstant()));
    t->SetWriteTotalMultiplier(S.GetInteger(u"Timeouts.WriteTotalMultiplier", t->WriteTotalMultiplier()));
  }
  if (props.Contains(spFlowControl)) {
    TComFlowControl* f = P->FlowControl();
    f->SetControlRTS(RTSControlFromText(S.GetString(u"FlowControl.ControlRTS", RTSControlText(f->ControlRTS()))));
    f->SetControlDTR(DTRControlFromText(S.GetString(u"FlowControl.ControlDTR", DTRControlText(f->ControlDTR()))));
    f->SetDSRSensitivity(BoolFromText(S.GetString(u"FlowControl.DSRSensitivity", BoolText(f->DSRSensitivity()))));
    f->SetOutCTSFlow(BoolFromText(S.GetString(u"FlowControl.OutCTSFlow", BoolText(f->OutCTSFlow()))));
    f->SetOutDSRFlow(BoolFromText(S.GetString(u"FlowControl.OutDSRFlow", BoolText(f->OutDSRFlow()))));
    f->SetTxContinueOnXoff(
        BoolFromText(S.GetString(u"FlowControl.TxContinueOnXoff", BoolText(f->TxContinueOnXoff()))));
    f->SetXonXoffIn(BoolFromText(S.GetString(u"FlowControl.XonXoffIn", BoolText(f->XonXoffIn()))));
    f->SetXonXoffOut(BoolFromText(S.GetString(u"FlowControl.XonXoffOut", BoolText(f->XonXoffOut()))));
    f->SetXoffChar(CharFromText(S.GetString(u"FlowControl.XoffChar", CharText(f->XoffChar()))));
    f->SetXonChar(CharFromText(S.GetString(u"FlowControl.XonChar", CharText(f->XonChar()))));
  }
}

// Root word, path and the component's name: the key the settings live in.
void OpenRegistryPath(TRegistry* Reg, const String& Path, const String& Name) {
  // Pos is 1-based, and 0 means no backslash. For "HKEY_LOCAL_MACHINE\Software\App" with name
  // "ComPort1", slash is 19, the root is the first 18 characters, and the key opened is
  // "Software\App\ComPort1".
  const Integer slash = Pos(u'\\', Path);
  if (slash == 0) return;  // no key: the first value fails
  const String root = Copy(Path, 1, slash - 1);
  // Any root other than HKEY_LOCAL_MACHINE, in any letter case, uses HKEY_CURRENT_USER.
  if (CompareText(root, u"HKEY_LOCAL_MACHINE") == 0)
    Reg->SetRootKey(HKEY_LOCAL_MACHINE);
  else
    Reg->SetRootKey(HKEY_CURRENT_USER);
  String key = Copy(Path, slash + 1);
  // A trailing backslash is added only when missing, so "Software\App" and "Software\App\" open
  // the same key.
  if (key.empty() || key.back() != u'\\') key += u'\\';
  // true creates the key when it does not exist, which a first StoreSettings needs.
  Reg->OpenKey(key + Name, true);
}

}  // namespace

// The value indexes its table directly, so it must lie inside the enum's range.
String BaudRateText(TBaudRate Value) { return kBaudTexts[Value]; }
String StopBitsText(TStopBits Value) { return kStopTexts[Value]; }
String DataBitsText(TDataBits Value) { return kDataTexts[Value]; }
String ParityText(TParityBits Value) { return kParityTexts[Value]; }
String FlowControlText(TFlowControl Value) { return kFlowTexts[Value]; }
String DTRControlText(TDTRFlowControl Value) { return kDTRTexts[Value]; }
String RTSControlText(TRTSFlowControl Value) { return kRTSTexts[Value]; }
TBaudRate BaudRateFromText(const String& Text) { return TBaudRate(FromTable(kBaudTexts, Text, br9600)); }
TStopBits StopBitsFromText(const String& Text) { return TStopBits(FromTable(kStopTexts, Text, sbOneStopBit)); }
TDataBits DataBitsFromText(const String& Text) { return TDataBits(FromTable(kDataTexts, Text, dbEight)); }
TParityBits ParityFromText(const String& Text) { return TParityBits(FromTable(kParityTexts, Text, prNone)); }
TFlowControl FlowControlFromText(const String& Text) { return TFlowControl(FromTable(kFlowTexts, Text, fcCustom)); }
TDTRFlowControl DTRControlFromText(const String& Text) {
  return TDTRFlowControl(FromTable(kDTRTexts, Text, dtrDisable));
}
TRTSFlowControl RTSControlFromText(const String& Text) {
  return TRTSFlowControl(FromTable(kRTSTexts, Text, rtsDisable));
}

// Writes "Yes" or "No". BoolFromText takes "yes" in any case as true and everything else, "true"
// included, as false.
String BoolText(Boolean Value) { return Value ? u"Yes" : u"No"; }
Boolean BoolFromText(const String& Text) { return CompareText(Text, u"YES") == 0; }

String CharText(AnsiChar Value) {
  const Byte b = static_cast<Byte>(Value);
  // Printable bytes 33 to 127 are written as themselves and all others as "#" and the code: 'A'
  // gives "A", a space gives "#32" and 17 gives "#17".
  if (b >= 33 && b <= 127) return String(1, static_cast<Char>(b));
  return u"#" + IntToStr(Integer(b));
}

AnsiChar CharFromText(const String& Text) {
  // An empty text gives 0.
  if (Text.empty()) return 0;
  if (Text[0] == u'#' && Text.size() > 1) {
    // A number that is no character code (below 0 or above 255) reads as
    // #0, as a text that is no number does, not as its lowest byte.
    const Integer code = StrToIntDef(Copy(Text, 2), 0);
    return code >= 0 && code <= 255 ? static_cast<AnsiChar>(code) : AnsiChar(0);
  }
  // Otherwise the first character is converted to ANSI; "#" on its own takes this path and gives
  // '#'.
  return StringToAnsi(Text.substr(0, 1)).c_str()[0];
}

void TCustomComPort::WriteSettingsToRegistry(TRegistry* Reg) {
  // Writes into the key already open on Reg; the caller chooses the root and path.
  TRegStore s(Reg);
  WriteSettings(this, s);
}

void TCustomComPort::WriteSettingsToIni(TCustomIniFile* Ini) {
  // The INI section is the component's name.
  TIniStore s(Ini, Name());
  WriteSettings(this, s);
}

void TCustomComPort::ReadSettingsFromRegistry(TRegistry* Reg) {
  TRegStore s(Reg);
  ReadSettings(this, s);
}

void TCustomComPort::ReadSettingsFromIni(TCustomIniFile* Ini) {
  TIniStore s(Ini, Name());
  ReadSettings(this, s);
}

// Any failure, in opening the medium or in writing, becomes a StoreFailed EComPort; the medium is
// freed either way.
void TCustomComPort::StoreSettings(TStoreType StoreType, const String& StoreTo) {
  TObject* medium = nullptr;
  Finally freeMedium([&] { Free(medium); });
  try {
    if (StoreType == stIniFile) {
      auto* ini = New<TIniFile>(StoreTo);
      medium = ini;
      WriteSettingsToIni(ini);
    } else {
      auto* reg = New<TRegistry>();
      medium = reg;
      // Opens the path's key with the component's name appended before writing.
      OpenRegistryPath(reg, StoreTo, Name());
      WriteSettingsToRegistry(reg);
    }
  } catch (...) {
    throw EComPort::CreateNoWinCode(CError_StoreFailed);
  }
}

void TCustomComPort::LoadSettings(TStoreType StoreType, const String& LoadFrom) {
  // The values read are applied to an open port once, by EndUpdate; a
  // failure in reading or in applying them is the load's failure.
  BeginUpdate();
  TObject* medium = nullptr;
  bool failed = false;
  try {
    if (StoreType == stIniFile) {
      auto* ini = New<TIniFile>(LoadFrom);
      medium = ini;
      ReadSettingsFromIni(ini);
    } else {
      auto* reg = New<TRegistry>();
      medium = reg;
      OpenRegistryPath(reg, LoadFrom, Name());
      ReadSettingsFromRegistry(reg);
    }
  } catch (...) {
    failed = true;
  }
  // Freed before EndUpdate, so the file or key is released even when applying fails.
  Free(medium);
  try {
    EndUpdate();
  } catch (...) {
    failed = true;
  }
  // Either failure gives LoadFailed, but only after EndUpdate has run, so the update count is back
  // where it was.
  if (failed) throw EComPort::CreateNoWinCode(CError_LoadFailed);
}

void GetSerialPortNames(TStrings* Strings) {
  HKEY key{};
  // Each serial port the system lists is a value under this key, with the port name as its data.
  LSTATUS r = RegOpenKeyExW(HKEY_LOCAL_MACHINE, u"HARDWARE\\DEVICEMAP\\SERIALCOMM", 0, KEY_READ, &key);
  // The failure carries the registry status as its system code and "registry read" in place of a
  // port name.
  if (r != ERROR_SUCCESS) throw EComPort(CError_RegError, r, u"registry read");
  std::vector<String> names;
  for (DWORD i = 0;; ++i) {
    // A value name or data too large for these 256-element buffers makes RegEnumValueW return an
    // error, which raises below.
    WCHAR name[256];
    BYTE data[256];
    DWORD nameLen = 256, dataLen = sizeof data, type = 0;
    r = RegEnumValueW(key, i, name, &nameLen, nullptr, &type, data, &dataLen);
    if (r == ERROR_NO_MORE_ITEMS) break;
    if (r != ERROR_SUCCESS) {
      // The key is closed before raising, and on success after the loop.
      RegCloseKey(key);
      throw EComPort(CError_RegError, r, u"registry read");
    }
    String value;
    // The data is read as UTF-16 little-endian, two bytes per character, up to the first zero or
    // the end. Bytes 'C',0,'O',0,'M',0,'3',0,0,0 give "COM3", and an odd last byte is ignored.
    for (DWORD k = 0; k + 1 < dataLen; k += 2) {
      const Char c = static_cast<Char>(data[k] | (data[k + 1] << 8));
      if (c == 0) break;
      value.push_back(c);
    }
    names.push_back(value);
  }
  RegCloseKey(key);
  TStringList* list = New<TStringList>();
  Finally freeList([&] { Free(list); });
  for (const String& n : names) list->Add(n);
  // Sorted case-insensitively as plain text, so "COM10" comes before "COM2".
  list->CustomSort([](TStringList* L, Integer A, Integer B) { return CompareText(L->Strings(A), L->Strings(B)); });
  // Strings gets the list's contents, and the temporary list is freed afterwards.
  Strings->Assign(list);
}
