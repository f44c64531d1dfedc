// The filter builder dialog: the filter builder in a resizable window with
// Open, Save As, OK, Cancel and Apply; filters are kept in filter files
// ("*.flt"). The window's place and size are remembered for the next time.
#pragma once

#include "lib/editors/filter/vlFilterControl.h"
#include "platform/vcl/Forms.h"

class TFont;
class TOpenDialog;
class TPanel;
class TSaveDialog;
class TvlButton;
class TvlLookAndFeel;

using TvlCustomFilterControlClass = TClassOf<TvlCustomFilterControl>;

// The dialog's last place and size (all -1 before it first closes).
struct TvlFilterControlDialogBounds {
  Integer Left{-1}, Top{-1}, Width{-1}, Height{-1};
};
TvlFilterControlDialogBounds& vlFilterControlDialogBounds();

class TfmFilterControlDialog : public TForm {
  CL_CLASS(TfmFilterControlDialog, TForm)
 public:
  // Read from the form resource "TfmFilterControlDialog".
  void Create(TComponent* AOwner) override;
  void Destroy() override;

  // The file name becomes "untitled.flt"; the file dialogs start in AInitialDir.
  void Setup(const String& AInitialDir);
  // Sets the caption and the save dialog's file name to the file's name.
  void SetFileName(const String& AFileName);

  void acOkExecute(TObject* Sender);
  void acApplyExecute(TObject* Sender);
  void acOpenExecute(TObject* Sender);
  void acSaveExecute(TObject* Sender);
  void RunFileDialog(TOpenDialog* ADialog, Boolean ASave);

  TvlCustomFilterControl* FilterControl() const { return FFilterControl; }
  void SetFilterControl(TvlCustomFilterControl* Value) { FFilterControl = Value; }

  // Published controls.
  TPanel* pnlBottom{};
  TvlButton* btOpen{};
  TvlButton* btSave{};
  TPanel* pnlBottomRight{};
  TvlButton* btOk{};
  TvlButton* btCancel{};
  TvlButton* btApply{};
  TOpenDialog* OpenDialog{};
  TSaveDialog* SaveDialog{};

  // Handlers of the form resource.
  void FormClose(TObject* Sender, TCloseAction& Action);
  void FormKeyDown(TObject* Sender, Word& Key, TShiftState Shift);
  void FormKeyPress(TObject* Sender, Char& Key);

 protected:
  void CreateParams(TCreateParams& Params) override;
  // Shows what went wrong with a filter file; the dialog stays open.
  virtual void ShowFileError(const String& AMessage);

 private:
  // Freed by a handler meanwhile.
  Boolean Gone() const;
  Boolean FHasOpenedPopupWindow{};
  TvlCustomFilterControl* FFilterControl{};
};

// Runs the dialog over the filter of ALinkComponent (a component that offers
// IvlFilterControl); True when it closed with OK. ALookAndFeel and AFont may be nil.
Boolean vlExecuteFilterControlDialog(TvlCustomFilterControlClass AFilterControlClass, TComponent* ALinkComponent,
                                     TvlLookAndFeel* ALookAndFeel, TColor AColor, TFont* AFont,
                                     const String& AInitialDir, const TNotifyEvent& AOnShowDialog,
                                     const TNotifyEvent& AOnApplyFilter);
// The same with the standard filter builder.
Boolean vlShowFilterControlDialog(TComponent* ALinkComponent, TvlLookAndFeel* ALookAndFeel, TColor AColor,
                                  TFont* AFont, const String& AInitialDir, const TNotifyEvent& AOnShowDialog,
                                  const TNotifyEvent& AOnApplyFilter);
