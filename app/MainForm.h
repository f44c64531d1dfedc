// The program's main window: the input panel of a card record, the two
// workflows that load and read a card through the card loader device, and
// the grid of the loads logged. Read from the form resource "TMainForm"
// (resources/app/MainForm.dfm).
//
// A workflow ends, whatever happens (a device unplugged, a database error),
// with its button enabled, the default cursor and the port closed; an error
// is shown once. While one runs, the other button and the port dialog do
// nothing: the window still repaints and the grid scrolls.
#pragma once

#include <memory>

#include "app/CardRecord.h"
#include "platform/vcl/Forms.h"

class TPanel;
class TvlTextEdit;
class TvlLabel;
class TvlCheckBox;
class TvlButton;
class TvlGrid;
class TvlGridLevel;
class TvlGridDBTableView;
class TComPort;
class TADOConnection;
class TADODataSet;
class TADOStoredProc;
class TnbStatusBar;
class TnbBarManager;
class TnbBar;
class TnbBarSubItem;
class TnbBarButton;
class TDataSource;
class TComPortReader;
class TLoadLog;

// The serial port number and the default card of the settings file; only
// the port number changes while the program runs (the port dialog).
extern Byte ComPortNumber;
extern TCardRecord DefaultCard;

// The reader protocol's idle callback: handles every waiting window message.
void ReaderIdle(Boolean& Abort);

class TMainForm : public TForm {
  CL_CLASS(TMainForm, TForm)
 public:
  // Read from the form resource.
  // The menu bar: "&Sistem Ayarları" > "Seri Port Seç.." (nbBarButton2, the
  // port dialog) and "&Yardım" > "Program Hakkında.." (nbBarButton1, no
  // action).
  TnbBarManager* Manager{};
  TnbBar* ManagerBar1{};
  TnbBarSubItem *nbBarSubItem1{}, *nbBarSubItem2{};
  TnbBarButton *nbBarButton1{}, *nbBarButton2{};
  TPanel* Panel1{};
  TvlTextEdit *e1{}, *e2{}, *e3{}, *e4{}, *e5{}, *e6{}, *e7{}, *e8{}, *e9{}, *e10{}, *e11{}, *e12{};
  TvlLabel *vlLabel1{}, *vlLabel2{}, *vlLabel3{}, *vlLabel4{}, *vlLabel5{}, *vlLabel6{}, *vlLabel7{}, *vlLabel8{},
      *vlLabel9{}, *vlLabel10{}, *vlLabel11{}, *vlLabel12{};
  TvlCheckBox* cb1{};
  TvlButton* vlButton1{};  // "&YÜKLE"
  TvlButton* vlButton2{};  // "&OKU"
  TvlGrid* Grid{};
  TvlGridDBTableView* twGrid{};
  TvlGridLevel* lvGrid{};
  TnbStatusBar* nbStatusBar1{};  // no panels; nothing writes to it
  TComPort* Com{};
  TADOConnection* aConn{};
  TADODataSet* aSet{};
  TDataSource* aSource{};
  TADOStoredProc* sqlEkle{};

  void Create(TComponent* AOwner) override;
  void Destroy() override;

  // Where the settings and the log live: beside the program file. Set
  // before the window is shown to use others.
  String SettingsFile;
  String LogFile;

  void FormShow(TObject* Sender);
  void FormClose(TObject* Sender, TCloseAction& Action);
  void vlButton1Click(TObject* Sender);  // load
  void vlButton2Click(TObject* Sender);  // read
  // The port dialog on the port number (the menu command of the bar manager).
  void nbBarButton2Click(TObject* Sender);

  // Appends a load to the log and shows it in the grid: the record as read
  // back from the card and the card's serial.
  void AddLogRecord(const TCardRecord& Rec, const TCardSerial& Serial);

  void LoadSettings();
  void SaveSettings();

  // Whether a workflow runs.
  Boolean Busy() const { return FBusy; }

  // Every message box of the window goes through here; a test may put its
  // own in place (nil restores the real one).
  using TMessageBoxProc = Integer (*)(const String& Text, Integer Flags);
  static void SetMessageBoxProc(TMessageBoxProc Proc);

 private:
  class TWorkflow;
  // Connects to the log and opens the grid's data set; the connection is
  // closed again when that fails.
  void OpenLog();
  void CheckLogFile();
  void ShowMessageNumber(Byte Number);
  void ShowError(const Exception& E);
  String OperatorText(const Exception& E) const;
  String NotLoggedText() const;
  void FillPanel(const TCardRecord& Rec);
  TCardRecord RecordFromPanel() const;

  std::unique_ptr<TComPortReader> FReader;
  std::unique_ptr<TLoadLog> FLog;
  Boolean FBusy = false;
};
