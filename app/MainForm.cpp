#include "app/MainForm.h"

#include "app/CardLoad.h"
#include "app/CardReader.h"
#include "app/ComPortForm.h"
#include "app/LoadLog.h"
#include "app/ReaderPort.h"
#include "app/Settings.h"
#include "lib/bars/items/nbBarItems.h"
#include "lib/bars/manager/nbBarManager.h"
#include "lib/bars/manager/nbBars.h"
#include "lib/bars/statusbar/nbStatusBar.h"
#include "lib/editors/buttons/vlButtons.h"
#include "lib/editors/buttons/vlCheckBox.h"
#include "lib/editors/buttons/vlLabel.h"
#include "lib/editors/text/vlTextEdit.h"
#include "platform/classes/TypInfoBuild.h"
#include "platform/db/ADODB.h"
#include "platform/db/LogDatabase.h"
#include "platform/rtl/CodePages.h"
#include "platform/rtl/Conversions.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/FileUtils.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/Finally.h"
#include "platform/rtl/Locale.h"
#include "platform/rtl/Strings.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/win/Windows.h"
#include "serial/ComPort.h"

// Keeps the forms of resources/app linked (made by the build).
void AppResourcesLink();

Byte ComPortNumber = 1;
TCardRecord DefaultCard;

void ReaderIdle(Boolean&) { Application->ProcessMessages(); }

namespace {

const String WorkflowMessages[] = {
    u"Yükleme cihazı bulunamadı. Seri Portun doğru seçildiğinden ve cihazın hazır takılı ve çalışır halde "
    u"olduğundan emin olun (1)",
    u"Yükleme cihazı üzerinde kart yok. Kartı cihazın yükleme alanına yerleştirin (2)",
    u"Okuma işlemi başarısız. Seri Portun doğru seçildiğinden ve cihazın hazır takılı ve çalışır halde "
    u"olduğundan emin olun (3)",
    u"Yükleme işlemi başarılı (4)",
    u"Yükleme işlemi başarısız. Seri Portun doğru seçildiğinden ve cihazın hazır takılı ve çalışır halde "
    u"olduğundan emin olun (5)",
    u"Yükleme cihazı resetlenemiyor. Seri Portun doğru seçildiğinden ve cihazın hazır takılı ve çalışır halde "
    u"olduğundan emin olun (6)",
    u"Yükleme cihazı üzerinde ki kartın Seri Numarası okunamadı (7)",
};

Integer RealMessageBox(const String& Text, Integer Flags) { return Application->MessageBox(Text, String(), Flags); }
TMainForm::TMessageBoxProc MessageBoxProc = &RealMessageBox;

// A typed tariff: "," is taken for "."; anything that is not a decimal
// number gives the default.
Double DecimalOf(const String& Text, Double Default) {
  String s = Text;
  for (Char& c : s)
    if (c == u',') c = u'.';
  double v;
  return TryStrToFloat(s, v, PointSettings()) ? v : Default;
}

String TariffText(Double Value) { return FloatToStr(Value, PointSettings()); }

}  // namespace

// The grid's fields and set-up, in the log grid's own unit (MainFormGrid.cpp).
void PublishMainFormGrid(TPublisher<TMainForm>& P);
void SetUpLogGrid(TMainForm* Form);

CL_IMPLEMENT_CLASS_PUBLISHED(TMainForm, P) {
  P.Field(u"Manager", &TMainForm::Manager);
  P.Field(u"ManagerBar1", &TMainForm::ManagerBar1);
  P.Field(u"nbBarSubItem1", &TMainForm::nbBarSubItem1);
  P.Field(u"nbBarSubItem2", &TMainForm::nbBarSubItem2);
  P.Field(u"nbBarButton1", &TMainForm::nbBarButton1);
  P.Field(u"nbBarButton2", &TMainForm::nbBarButton2);
  P.Field(u"Panel1", &TMainForm::Panel1);
  P.Field(u"e1", &TMainForm::e1);
  P.Field(u"e2", &TMainForm::e2);
  P.Field(u"e3", &TMainForm::e3);
  P.Field(u"e4", &TMainForm::e4);
  P.Field(u"e5", &TMainForm::e5);
  P.Field(u"e6", &TMainForm::e6);
  P.Field(u"e7", &TMainForm::e7);
  P.Field(u"e8", &TMainForm::e8);
  P.Field(u"e9", &TMainForm::e9);
  P.Field(u"e10", &TMainForm::e10);
  P.Field(u"e11", &TMainForm::e11);
  P.Field(u"e12", &TMainForm::e12);
  P.Field(u"vlLabel1", &TMainForm::vlLabel1);
  P.Field(u"vlLabel2", &TMainForm::vlLabel2);
  P.Field(u"vlLabel3", &TMainForm::vlLabel3);
  P.Field(u"vlLabel4", &TMainForm::vlLabel4);
  P.Field(u"vlLabel5", &TMainForm::vlLabel5);
  P.Field(u"vlLabel6", &TMainForm::vlLabel6);
  P.Field(u"vlLabel7", &TMainForm::vlLabel7);
  P.Field(u"vlLabel8", &TMainForm::vlLabel8);
  P.Field(u"vlLabel9", &TMainForm::vlLabel9);
  P.Field(u"vlLabel10", &TMainForm::vlLabel10);
  P.Field(u"vlLabel11", &TMainForm::vlLabel11);
  P.Field(u"vlLabel12", &TMainForm::vlLabel12);
  P.Field(u"cb1", &TMainForm::cb1);
  P.Field(u"vlButton1", &TMainForm::vlButton1);
  P.Field(u"vlButton2", &TMainForm::vlButton2);
  PublishMainFormGrid(P);
  P.Field(u"nbStatusBar1", &TMainForm::nbStatusBar1);
  P.Field(u"Com", &TMainForm::Com);
  P.Field(u"aConn", &TMainForm::aConn);
  P.Field(u"aSet", &TMainForm::aSet);
  P.Field(u"aSource", &TMainForm::aSource);
  P.Field(u"sqlEkle", &TMainForm::sqlEkle);
  P.Method(u"FormShow", &TMainForm::FormShow);
  P.Method(u"FormClose", &TMainForm::FormClose);
  P.Method(u"vlButton1Click", &TMainForm::vlButton1Click);
  P.Method(u"vlButton2Click", &TMainForm::vlButton2Click);
  P.Method(u"nbBarButton2Click", &TMainForm::nbBarButton2Click);
}

// One run of a workflow: the button disabled and the hourglass while it
// runs; ending it (at the latest when it goes out of scope, an exception
// included) gives the default cursor, closes the port and enables the
// button. The form is held, so a handler that frees it meanwhile (a message
// box's, a pumped message's) leaves it alive, detached, until the end.
class TMainForm::TWorkflow {
 public:
  TWorkflow(TMainForm* Form, TvlButton* Button) : FForm(Form), FButton(Button), FHold(Form) {
    Form->FBusy = true;
    // The reader drives this window's port, whichever window set it last
    // (a window freed clears it).
    SetReaderPort(Form->FReader.get());
    Button->SetEnabledProp(false);
    Screen->SetCursor(crHourGlass);
  }
  ~TWorkflow() {
    End();
    FForm->FBusy = false;
  }
  TWorkflow(const TWorkflow&) = delete;
  TWorkflow& operator=(const TWorkflow&) = delete;

  void RestoreCursor() { Screen->SetCursor(crDefault); }
  void End() {
    RestoreCursor();
    try {
      if (FForm->Com->Connected()) FForm->Com->Close();
    } catch (const std::exception&) {
      // A port whose device is gone still closes its handle.
    }
    if (!Gone()) FButton->SetEnabledProp(true);
  }
  // Whether the window was freed while the workflow ran.
  Boolean Gone() const { return FForm->ComponentState().Contains(csDestroying); }

 private:
  TMainForm* FForm;
  TvlButton* FButton;
  TDispatchHold FHold;
};

void TMainForm::Create(TComponent* AOwner) {
  AppResourcesLink();
  SettingsFile = SettingsFileName();
  LogFile = LogDatabaseFileName(ParamStr(0));
  inherited::Create(AOwner);
  DeclareLogProcedure(sqlEkle);
  // A log held by another program is reported after a short wait, not
  // after the window froze for half a minute.
  aConn->SetCommandTimeout(3);
  SetUpLogGrid(this);
  FReader = std::make_unique<TComPortReader>(Com);
  FLog = std::make_unique<TLoadLog>(aConn, sqlEkle, aSet);
}

void TMainForm::Destroy() {
  FLog.reset();
  if (FReader) {
    SetReaderPort(nullptr);
    FReader.reset();
  }
  inherited::Destroy();
}

void TMainForm::SetMessageBoxProc(TMessageBoxProc Proc) { MessageBoxProc = Proc ? Proc : &RealMessageBox; }

void TMainForm::ShowMessageNumber(Byte Number) { MessageBoxProc(WorkflowMessages[Number - 1], win::MB_OK); }

namespace {

Boolean Contains(const String& Text, const char16_t* Part) { return Text.find(Part) != String::npos; }

}  // namespace

// The operator reads what happened and what to do first; the error's own
// text follows as the detail. A workflow adds its own lines for the
// operator after an empty line (an uncertain load).
String TMainForm::OperatorText(const Exception& E) const {
  String detail = E.Message();
  String added;
  if (const size_t line = detail.find(u"\n\n"); line != String::npos) {
    added = Trim(detail.substr(line + 2));
    detail.resize(line);
  }
  if (!detail.empty() && detail.back() > u'.') detail += u'.';
  String what;
  if (dynamic_cast<const EComPort*>(&E)) {
    what = Format(u"The card loader device does not answer on COM%d: check its cable and that this is the port "
                  u"it is on, then try again.",
                  {Integer(ComPortNumber)});
  } else if (dynamic_cast<const EDatabaseError*>(&E)) {
    if (Contains(detail, u"database is locked") || Contains(detail, u"database table is locked") ||
        Contains(detail, u"busy"))
      what = u"The log '" + LogFile + u"' is in use by another program: close it and load again.";
    else if (Contains(detail, u"Unrecognized database format") || Contains(detail, u"malformed") ||
             Contains(detail, u"is damaged") || Contains(detail, u"not a database"))
      what = u"The log file '" + LogFile + u"' is damaged: no card is loaded until it is mended or replaced. "
             u"Loads written to cards and not yet logged are kept in '" + LogFile + u".unlogged'.";
    else if (Contains(detail, u"Could not find file"))
      what = u"The log file '" + LogFile + u"' is missing: no card is loaded until it is there. Put the log "
             u"file (or a copy of it) back in its place and load again; cards can still be read.";
  }
  if (what.empty()) return added.empty() ? detail : detail + u"\n\n" + added;
  return what + (added.empty() ? String() : u"\n\n" + added) + u"\n\nDetail: " + detail;
}

void TMainForm::ShowError(const Exception& E) { MessageBoxProc(OperatorText(E), win::MB_OK | win::MB_ICONSTOP); }

// --- Settings -------------------------------------------------------------------------

void TMainForm::LoadSettings() {
  ::LoadSettings(SettingsFile, ComPortNumber, DefaultCard);
  FillPanel(DefaultCard);
  e12->SetTextProp(String());
}

void TMainForm::SaveSettings() { ::SaveSettings(SettingsFile, ComPortNumber, DefaultCard); }

void TMainForm::FillPanel(const TCardRecord& Rec) {
  e1->SetTextProp(IntToStr(Rec.Kontor));
  e2->SetTextProp(UIntToStr(Rec.SeriNo));
  e3->SetTextProp(AnsiToString(Rec.FaturaNo.ToAnsi()));
  e4->SetTextProp(TariffText(Rec.T1));
  e5->SetTextProp(TariffText(Rec.T2));
  e6->SetTextProp(TariffText(Rec.T3));
  e7->SetTextProp(TariffText(Rec.T4));
  e8->SetTextProp(TariffText(Rec.T0));
  e9->SetTextProp(IntToStr(Rec.TarifeYapisi));
  e10->SetTextProp(IntToStr(Rec.DusukAlarm));
  e11->SetTextProp(AnsiToString(Rec.TahsilatYeri.ToAnsi()));
  cb1->SetChecked(Rec.CokluTarife);
}

TCardRecord TMainForm::RecordFromPanel() const {
  TCardRecord r{};
  r.Kontor = static_cast<Word>(ProgramIntDef(e1->Text(), 250));
  r.SeriNo = static_cast<Cardinal>(ProgramIntDef(e2->Text(), 12345678) % 100000000);
  r.FaturaNo = StringToAnsi(Copy(e3->Text(), 1, 6));
  r.T1 = DecimalOf(e4->Text(), 655.35);
  r.T2 = DecimalOf(e5->Text(), 655.35);
  r.T3 = DecimalOf(e6->Text(), 655.35);
  r.T4 = DecimalOf(e7->Text(), 655.35);
  r.T0 = DecimalOf(e8->Text(), 655.35);
  r.TarifeYapisi = static_cast<Byte>(ProgramIntDef(e9->Text(), 1) % 128);
  r.CokluTarife = cb1->Checked();
  r.DusukAlarm = static_cast<Byte>(ProgramIntDef(e10->Text(), 10) % 256);
  r.TahsilatYeri = StringToAnsi(Copy(e11->Text(), 1, 4));
  return r;
}

// --- Window events ---------------------------------------------------------------------

void TMainForm::FormShow(TObject*) {
  FormatSettings().DecimalSeparator = u'.';
  LoadSettings();
  SetReaderPort(FReader.get());
  SetReaderIdleCallback(&ReaderIdle);
  aConn->SetConnectionString(LogConnectionString(LogFile));
  // Loads an earlier run wrote to cards without logging them (it died, or
  // the log refused them) come back from the journal beside the log.
  FLog->SetJournalFile(LogFile + u".unlogged");
  try {
    FLog->ReadJournal();
  } catch (const Exception& E) {
    ShowError(E);
  }
  try {
    OpenLog();
  } catch (const Exception& E) {
    // Cards are still read; a load tries the log again first and is refused
    // before anything is written to the card.
    ShowError(E);
    return;
  }
  if (FLog->PendingCount() > 0 && !FLog->RetryPending()) ShowError(Exception(NotLoggedText()));
}

// The loads written to cards that the log still refuses, for the operator.
String TMainForm::NotLoggedText() const {
  return u"These cards were loaded, but their loads could not be logged (card serial: credit): " +
         FLog->PendingText() + u". " + FLog->LastError() + u" They are kept in '" + FLog->JournalFile() +
         u"' and logged at the next start." + (FLog->JournalError().empty() ? String() : u" " + FLog->JournalError());
}

void TMainForm::OpenLog() {
  try {
    CheckLogFile();
    aConn->Open();
    aSet->Open();
  } catch (const Exception& E) {
    if (aConn->Connected()) aConn->Close();
    DatabaseError(u"The log database '" + LogFile + u"' cannot be opened: " + E.Message(), aConn);
  }
}

// A connection for writing switches the file's journal mode at once, which
// writes its header: a damaged log is found first, by a connection that
// only reads (the b-tree pages and their cells checked, without the
// indexes' contents).
void TMainForm::CheckLogFile() {
  TADOConnection* check = New<TADOConnection>(static_cast<TComponent*>(nullptr));
  Finally freeCheck([&] { Free(check); });
  check->SetLoginPrompt(false);
  check->SetMode(cmRead);
  check->SetConnectionString(aConn->ConnectionString());
  check->Open();
  TADODataSet* result = New<TADODataSet>(check);
  result->SetConnection(check);
  result->SetCommandText(u"PRAGMA quick_check(1)");
  result->Open();
  String answer = result->Fields()->Fields(0)->AsString();
  for (Char& c : answer)
    if (c == u'\n' || c == u'\r') c = u' ';
  if (answer != u"ok") DatabaseError(u"the file is damaged: " + answer, aConn);
}

// Loads written to their cards but not logged yet are tried once more; those
// the log still refuses are named (they stay in the journal). Settings
// that cannot be written are reported; the window still closes, or the
// program could not be quit while the file stays unwritable.
void TMainForm::FormClose(TObject*, TCloseAction&) {
  if (FLog->PendingCount() > 0 && !FLog->RetryPending()) ShowError(Exception(NotLoggedText()));
  try {
    SaveSettings();
  } catch (const Exception& E) {
    ShowError(E);
  }
}

// --- Workflows ---------------------------------------------------------------------------

void TMainForm::vlButton1Click(TObject*) {
  if (FBusy) return;
  TWorkflow run(this, vlButton1);
  try {
    if (!aSet->Active()) OpenLog();
    TCardRecord rec = RecordFromPanel();
    const Byte outcome = LoadCard(FReader.get(), ComPortNumber, rec, *FLog);
    if (outcome != 4 && outcome != 5) run.End();
    ShowMessageNumber(outcome);
    if (outcome == 4 && FLog->PendingCount() > 0 && !run.Gone())
      ShowError(Exception(u"The card was loaded, but the load is not logged yet: " + FLog->LastError() +
                               (FLog->JournalError().empty()
                                    ? u" It is kept in '" + FLog->JournalFile() + u"' and logged later."
                                    : u" " + FLog->JournalError())));
  } catch (const Exception& E) {
    run.End();
    ShowError(E);
  }
}

void TMainForm::vlButton2Click(TObject*) {
  if (FBusy) return;
  TWorkflow run(this, vlButton2);
  try {
    for (TvlTextEdit* e : {e1, e2, e3, e4, e5, e6, e7, e8, e9, e10, e11, e12}) e->SetTextProp(String());
    Byte failure = 0;
    if (!ResetReader(ComPortNumber))
      failure = 6;
    else if (!ReaderPresent())
      failure = 1;
    else if (CardPresent() != 1)
      failure = 2;
    if (failure) {
      run.End();
      ShowMessageNumber(failure);
      return;
    }
    TCardRecord rec;
    const Boolean read = ReadCard(rec);
    run.RestoreCursor();
    if (read) {
      if (run.Gone()) return;
      FillPanel(rec);
      e3->SetTextProp(Trim(Copy(AnsiToString(rec.FaturaNo.ToAnsi()), 1, 5)));
      e11->SetTextProp(Trim(AnsiToString(rec.TahsilatYeri.ToAnsi())));
      e12->SetTextProp(DateTimeToStr(rec.YuklemeTS));
    } else {
      ShowMessageNumber(3);
    }
  } catch (const Exception& E) {
    run.End();
    ShowError(E);
  }
}

void TMainForm::nbBarButton2Click(TObject*) {
  if (FBusy) return;
  ShowComPortDialog(ComPortNumber);
}

void TMainForm::AddLogRecord(const TCardRecord& Rec, const TCardSerial& Serial) {
  if (!FLog->Append(Rec, Serial))
    DatabaseError(u"The load is not logged yet: " + FLog->LastError(), aConn);
}
