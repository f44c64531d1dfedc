/*
 * Shows a filter control inside a modal form that has file open and save, OK, Cancel and Apply.
 * vlExecuteFilterControlDialog builds the form, creates the filter control from the given class
 * and hands it to the form, which frees it in Destroy. It then styles the buttons and panels,
 * calls Setup and runs ShowModal, returning True only on mrOk, which acOkExecute sets after
 * applying the filter. The form's place and size live in a shared static that FormClose writes and
 * Setup reads, so each new dialog opens where the last one closed. Handlers that call out to the
 * filter control or to a file dialog check Gone before touching the form again.
 */
#include "lib/editors/filter/vlFilterControlDialog.h"

#include "lib/editors/buttons/vlButtons.h"
#include "lib/editors/framework/vlFilterControlConsts.h"
#include "lib/lookandfeel/vlCustomPopup.h"
#include "lib/lookandfeel/vlLookAndFeels.h"
#include "lib/lookandfeel/vlWindowUtils.h"
#include "platform/classes/TypInfoBuild.h"
#include "platform/rtl/Finally.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/FileUtils.h"
#include "platform/vcl/Dialogs.h"
#include "platform/vcl/ExtCtrls.h"

// Registers the published fields and handlers under the names the form resource uses, so reading
// the resource binds its components and events to these members by name; a renamed member must
// keep its string here.
CL_IMPLEMENT_CLASS_PUBLISHED(TfmFilterControlDialog, P) {
  P.Field(u"pnlBottom", &TfmFilterControlDialog::pnlBottom);
  P.Field(u"btOpen", &TfmFilterControlDialog::btOpen);
  P.Field(u"btSave", &TfmFilterControlDialog::btSave);
  P.Field(u"pnlBottomRight", &TfmFilterControlDialog::pnlBottomRight);
  P.Field(u"btOk", &TfmFilterControlDialog::btOk);
  P.Field(u"btCancel", &TfmFilterControlDialog::btCancel);
  P.Field(u"btApply", &TfmFilterControlDialog::btApply);
  P.Field(u"OpenDialog", &TfmFilterControlDialog::OpenDialog);
  P.Field(u"SaveDialog", &TfmFilterControlDialog::SaveDialog);
  P.Method(u"acOkExecute", &TfmFilterControlDialog::acOkExecute);
  P.Method(u"acApplyExecute", &TfmFilterControlDialog::acApplyExecute);
  P.Method(u"acOpenExecute", &TfmFilterControlDialog::acOpenExecute);
  P.Method(u"acSaveExecute", &TfmFilterControlDialog::acSaveExecute);
  P.Method(u"FormClose", &TfmFilterControlDialog::FormClose);
  P.Method(u"FormKeyDown", &TfmFilterControlDialog::FormKeyDown);
  P.Method(u"FormKeyPress", &TfmFilterControlDialog::FormKeyPress);
}

// A function-local static: one set of bounds is shared by every dialog and is created on first
// use, with all fields at -1 until FormClose fills them.
TvlFilterControlDialogBounds& vlFilterControlDialogBounds() {
  static TvlFilterControlDialogBounds bounds;
  return bounds;
}

// Keeps the editors' resources (the dialogs' forms among them) linked.
void vlEditorsResourcesLink();

// The resources are linked before inherited Create reads the form resource.
void TfmFilterControlDialog::Create(TComponent* AOwner) {
  vlEditorsResourcesLink();
  inherited::Create(AOwner);
}

// True once destruction has begun; checked after each call that can run other handlers, so the
// form is not touched while it is being freed.
Boolean TfmFilterControlDialog::Gone() const { return ComponentState().Contains(csDestroying); }

void TfmFilterControlDialog::Destroy() {
  // The filter control is the caller's, but goes with the dialog.
  FreeAndNil(FFilterControl);
  inherited::Destroy();
}

void TfmFilterControlDialog::CreateParams(TCreateParams& Params) {
  inherited::CreateParams(Params);
  Params.Style |= win::WS_POPUP;
}

// With "C:\f\a.flt" the caption ends in " - [a.flt]", because ExtractFileName drops the folder,
// while the save dialog keeps the full path.
void TfmFilterControlDialog::SetFileName(const String& AFileName) {
  SaveDialog->SetFileName(AFileName);
  SetCaption(Format(u"%s - [%s]", {vlGetResourceStringText(vlSFilterControlDialogCaption), ExtractFileName(AFileName)}));
}

// Must run after SetFilterControl, because the control is parented and aligned here only if it is
// already set. Both file dialogs get the same initial folder, extension and filter.
void TfmFilterControlDialog::Setup(const String& AInitialDir) {
  SetFileName(vlGetResourceStringText(vlSFilterControlDialogNewFile));
  const String ext = vlGetResourceStringText(vlSFilterControlDialogFileExt);
  const String filter = vlGetResourceStringText(vlSFilterControlDialogFileFilter);
  OpenDialog->SetInitialDir(AInitialDir);
  OpenDialog->SetTitle(vlGetResourceStringText(vlSFilterControlDialogOpenDialogCaption));
  OpenDialog->SetDefaultExt(ext);
  OpenDialog->SetFilter(filter);
  SaveDialog->SetInitialDir(AInitialDir);
  SaveDialog->SetTitle(vlGetResourceStringText(vlSFilterControlDialogSaveDialogCaption));
  SaveDialog->SetDefaultExt(ext);
  SaveDialog->SetFilter(filter);
  btSave->SetCaption(vlGetResourceStringText(vlSFilterControlDialogActionSaveCaption));
  btSave->SetHint(vlGetResourceStringText(vlSFilterControlDialogActionSaveHint));
  btOpen->SetCaption(vlGetResourceStringText(vlSFilterControlDialogActionOpenCaption));
  btOpen->SetHint(vlGetResourceStringText(vlSFilterControlDialogActionOpenHint));
  btApply->SetCaption(vlGetResourceStringText(vlSFilterControlDialogActionApplyCaption));
  btOk->SetCaption(vlGetResourceStringText(vlSFilterControlDialogActionOkCaption));
  btCancel->SetCaption(vlGetResourceStringText(vlSFilterControlDialogActionCancelCaption));
  if (FFilterControl) {
    FFilterControl->SetParent(this);
    FFilterControl->SetAlign(alClient);
  }
  const TvlFilterControlDialogBounds& bounds = vlFilterControlDialogBounds();
  // On the first run Left and Top are both -1, so the form is centred; -1 in either one alone also
  // centres it.
  if (bounds.Left == -1 || bounds.Top == -1) {
    SetPosition(poScreenCenter);
  } else {
    SetPosition(poDesigned);
    SetLeft(bounds.Left);
    SetTop(bounds.Top);
  }
  // The size is applied only when both values are positive, so unset bounds keep the size from the
  // form resource.
  if (bounds.Width > 0 && bounds.Height > 0) {
    SetWidth(bounds.Width);
    SetHeight(bounds.Height);
  }
}

void TfmFilterControlDialog::acOkExecute(TObject*) {
  // ApplyFilter can run the caller's OnApplyFilter handler, so Gone is checked before the modal
  // result is set; mrOk ends ShowModal and makes vlExecuteFilterControlDialog return True.
  TDispatchHold hold(this);
  FFilterControl->ApplyFilter();
  if (!Gone()) SetModalResult(mrOk);
}

// Apply leaves the modal result unset, so the dialog stays open.
void TfmFilterControlDialog::acApplyExecute(TObject*) { FFilterControl->ApplyFilter(); }

void TfmFilterControlDialog::ShowFileError(const String& AMessage) {
  MessageDlg(AMessage, mtError, TMsgDlgButtons{mbOK}, 0);
}

// Opens or saves the filter file chosen in ADialog. A file that cannot be
// read or a place that cannot be written is named with what is wrong, the
// filter stays as it was and the dialog stays open.
void TfmFilterControlDialog::RunFileDialog(TOpenDialog* ADialog, Boolean ASave) {
  TDispatchHold hold(this);
  // Open starts with an empty file name; Save keeps the name that SetFileName last gave it, so the
  // current file is offered.
  if (!ASave) ADialog->SetFileName(String());
  // A cancelled file dialog, or a form freed while it ran, ends the call with nothing loaded or
  // saved.
  if (!ADialog->Execute() || Gone()) return;
  const String name = ADialog->FileName();
  try {
    if (ASave)
      FFilterControl->SaveToFile(name);
    else
      FFilterControl->LoadFromFile(name);
  } catch (const EAbort&) {
    // EAbort passes through unreported; any other Exception is shown, and the caption and file
    // name keep their old values.
    throw;
  } catch (const Exception& E) {
    if (!Gone()) ShowFileError(E.Message());
    return;
  }
  // The caption and the save name change only after a successful load or save.
  if (!Gone()) SetFileName(name);
}

void TfmFilterControlDialog::acOpenExecute(TObject*) { RunFileDialog(OpenDialog, false); }

void TfmFilterControlDialog::acSaveExecute(TObject*) { RunFileDialog(SaveDialog, true); }

void TfmFilterControlDialog::FormClose(TObject*, TCloseAction&) {
  // Runs on every close (OK, Cancel or Escape), so the next Setup reopens the dialog at the last
  // place and size.
  TvlFilterControlDialogBounds& bounds = vlFilterControlDialogBounds();
  bounds.Left = Left();
  bounds.Top = Top();
  bounds.Width = Width();
  bounds.Height = Height();
}

// The focused control or one around it (an editor around its inner edit)
// has a popup open: Escape is the popup's.
void TfmFilterControlDialog::FormKeyDown(TObject*, Word&, TShiftState) {
  // Reset on each key-down, so FormKeyPress for the same key sees the popup state at that moment;
  // the walk goes from the focused window up through its parents and stops at the form.
  FHasOpenedPopupWindow = false;
  for (TWinControl* c = FindControl(win::GetFocus()); c && c != this; c = c->Parent())
    if (vlControlHasPopupWindow(c)) {
      FHasOpenedPopupWindow = true;
      return;
    }
}

void TfmFilterControlDialog::FormKeyPress(TObject*, Char& Key) {
  if (Key == Char(win::VK_ESCAPE) && !FHasOpenedPopupWindow) {
    // Clearing Key swallows Escape before Close runs; while a popup is open, Escape is left to the
    // popup.
    Key = 0;
    Close();
  }
}

// --- Running the dialog ------------------------------------------------------------------------------------------

Boolean vlExecuteFilterControlDialog(TvlCustomFilterControlClass AFilterControlClass, TComponent* ALinkComponent,
                                     TvlLookAndFeel* ALookAndFeel, TColor AColor, TFont* AFont,
                                     const String& AInitialDir, const TNotifyEvent& AOnShowDialog,
                                     const TNotifyEvent& AOnApplyFilter) {
  TfmFilterControlDialog* dialog = New<TfmFilterControlDialog>(static_cast<TComponent*>(Application));
  // The dialog is freed on every exit, exceptions included, even though Application is its owner.
  Finally freeDialog([&] { Free(dialog); });
  TvlCustomFilterControl* control =
      CreateFrom(AFilterControlClass, &TvlCustomFilterControl::Create, static_cast<TComponent*>(nullptr));
  dialog->SetFilterControl(control);
  if (ALookAndFeel) {
    for (TvlButton* b : {dialog->btOpen, dialog->btSave, dialog->btOk, dialog->btCancel, dialog->btApply})
      b->LookAndFeel()->SetMasterLookAndFeel(ALookAndFeel);
    control->LookAndFeel()->SetMasterLookAndFeel(ALookAndFeel);
  }
  if (AFont) vlSetFormFontAndScale(dialog, AFont);
  // Only a control that implements IvlLinkableFilterControl is linked to ALinkComponent.
  if (auto* link = dynamic_cast<IvlLinkableFilterControl*>(control)) link->LinkTo(ALinkComponent);
  // clDefault leaves the control's own colour in place.
  if (AColor != clDefault) control->SetColor(AColor);
  const TColor panelColor = ALookAndFeel && ALookAndFeel->SkinPainter()
                                ? ALookAndFeel->SkinPainter()->DefaultGroupColor()
                                : control->Color();
  dialog->pnlBottom->SetColor(panelColor);
  dialog->pnlBottomRight->SetColor(panelColor);
  control->SetOnApplyFilter(AOnApplyFilter);
  // Setup follows SetFilterControl so that it can parent the control.
  dialog->Setup(AInitialDir);
  dialog->SetOnShow(AOnShowDialog);
  return dialog->ShowModal() == mrOk;
}

Boolean vlShowFilterControlDialog(TComponent* ALinkComponent, TvlLookAndFeel* ALookAndFeel, TColor AColor,
                                  TFont* AFont, const String& AInitialDir, const TNotifyEvent& AOnShowDialog,
                                  const TNotifyEvent& AOnApplyFilter) {
  // Uses the standard TvlFilterControl class.
  return vlExecuteFilterControlDialog(ClassOf<TvlFilterControl>(), ALinkComponent, ALookAndFeel, AColor, AFont,
                                      AInitialDir, AOnShowDialog, AOnApplyFilter);
}
