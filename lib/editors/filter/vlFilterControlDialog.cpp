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
}

TvlFilterControlDialogBounds& vlFilterControlDialogBounds() {
  static TvlFilterControlDialogBounds bounds;
  return bounds;
}

namespace {

TvlButton* MakeButton(TComponent* AOwner, TWinControl* AParent, const String& AName, Integer ALeft,
                      TTabOrder ATabOrder, const TNotifyEvent& AOnClick) {
  TvlButton* b = New<TvlButton>(AOwner);
  b->SetName(AName);
  b->SetBounds(ALeft, 8, 100, 23);
  b->SetParent(AParent);
  b->SetTabOrder(ATabOrder);
  b->SetOnClick(AOnClick);
  return b;
}

TPanel* MakePanel(TComponent* AOwner, TWinControl* AParent, const String& AName, TAlign AAlign, Integer ASize) {
  TPanel* p = New<TPanel>(AOwner);
  p->SetName(AName);
  p->SetParent(AParent);
  p->SetAlign(AAlign);
  if (AAlign == alBottom)
    p->SetHeight(ASize);
  else
    p->SetWidth(ASize);
  p->SetBevelOuter(bvNone);
  p->SetCaption(String());
  return p;
}

}  // namespace

void TfmFilterControlDialog::Create(TComponent* AOwner) {
  CreateNew(AOwner);
  SetBorderIcons(TBorderIcons{biSystemMenu});
  SetClientWidth(552);
  SetClientHeight(316);
  Constraints()->SetMinWidth(560);
  Constraints()->SetMinHeight(165);
  SetKeyPreview(true);
  SetPosition(poDesigned);
  pnlBottom = MakePanel(this, this, u"pnlBottom", alBottom, 38);
  btOpen = MakeButton(this, pnlBottom, u"btOpen", 8, 0, TNotifyEvent(this, &TfmFilterControlDialog::acOpenExecute));
  btSave = MakeButton(this, pnlBottom, u"btSave", 116, 1, TNotifyEvent(this, &TfmFilterControlDialog::acSaveExecute));
  pnlBottomRight = MakePanel(this, pnlBottom, u"pnlBottomRight", alRight, 318);
  btOk = MakeButton(this, pnlBottomRight, u"btOk", 2, 0, TNotifyEvent(this, &TfmFilterControlDialog::acOkExecute));
  btCancel = MakeButton(this, pnlBottomRight, u"btCancel", 110, 1, TNotifyEvent());
  btApply =
      MakeButton(this, pnlBottomRight, u"btApply", 218, 2, TNotifyEvent(this, &TfmFilterControlDialog::acApplyExecute));
  btCancel->SetModalResult(mrCancel);
  btCancel->SetCancel(true);
  OpenDialog = New<TOpenDialog>(static_cast<TComponent*>(this));
  OpenDialog->SetName(u"OpenDialog");
  SaveDialog = New<TSaveDialog>(static_cast<TComponent*>(this));
  SaveDialog->SetName(u"SaveDialog");
  SaveDialog->SetOptions(TOpenOptions{ofOverwritePrompt, ofHideReadOnly, ofEnableSizing});
  SetOnClose(TCloseEvent(this, &TfmFilterControlDialog::FormClose));
  SetOnKeyDown(TKeyEvent(this, &TfmFilterControlDialog::FormKeyDown));
  SetOnKeyPress(TKeyPressEvent(this, &TfmFilterControlDialog::FormKeyPress));
}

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

void TfmFilterControlDialog::SetFileName(const String& AFileName) {
  SaveDialog->SetFileName(AFileName);
  SetCaption(Format(u"%s - [%s]", {vlGetResourceStringText(vlSFilterControlDialogCaption), ExtractFileName(AFileName)}));
}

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
  if (bounds.Left == -1 || bounds.Top == -1) {
    SetPosition(poScreenCenter);
  } else {
    SetPosition(poDesigned);
    SetLeft(bounds.Left);
    SetTop(bounds.Top);
  }
  if (bounds.Width > 0 && bounds.Height > 0) {
    SetWidth(bounds.Width);
    SetHeight(bounds.Height);
  }
}

void TfmFilterControlDialog::acOkExecute(TObject*) {
  TDispatchHold hold(this);
  FFilterControl->ApplyFilter();
  if (!Gone()) SetModalResult(mrOk);
}

void TfmFilterControlDialog::acApplyExecute(TObject*) { FFilterControl->ApplyFilter(); }

void TfmFilterControlDialog::ShowFileError(const String& AMessage) {
  MessageDlg(AMessage, mtError, TMsgDlgButtons{mbOK}, 0);
}

// Opens or saves the filter file chosen in ADialog. A file that cannot be
// read or a place that cannot be written is named with what is wrong, the
// filter stays as it was and the dialog stays open.
void TfmFilterControlDialog::RunFileDialog(TOpenDialog* ADialog, Boolean ASave) {
  TDispatchHold hold(this);
  if (!ASave) ADialog->SetFileName(String());
  if (!ADialog->Execute() || Gone()) return;
  const String name = ADialog->FileName();
  try {
    if (ASave)
      FFilterControl->SaveToFile(name);
    else
      FFilterControl->LoadFromFile(name);
  } catch (const EAbort&) {
    throw;
  } catch (const Exception& E) {
    if (!Gone()) ShowFileError(E.Message());
    return;
  }
  if (!Gone()) SetFileName(name);
}

void TfmFilterControlDialog::acOpenExecute(TObject*) { RunFileDialog(OpenDialog, false); }

void TfmFilterControlDialog::acSaveExecute(TObject*) { RunFileDialog(SaveDialog, true); }

void TfmFilterControlDialog::FormClose(TObject*, TCloseAction&) {
  TvlFilterControlDialogBounds& bounds = vlFilterControlDialogBounds();
  bounds.Left = Left();
  bounds.Top = Top();
  bounds.Width = Width();
  bounds.Height = Height();
}

// The focused control or one around it (an editor around its inner edit)
// has a popup open: Escape is the popup's.
void TfmFilterControlDialog::FormKeyDown(TObject*, Word&, TShiftState) {
  FHasOpenedPopupWindow = false;
  for (TWinControl* c = FindControl(win::GetFocus()); c && c != this; c = c->Parent())
    if (vlControlHasPopupWindow(c)) {
      FHasOpenedPopupWindow = true;
      return;
    }
}

void TfmFilterControlDialog::FormKeyPress(TObject*, Char& Key) {
  if (Key == Char(win::VK_ESCAPE) && !FHasOpenedPopupWindow) {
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
  if (auto* link = dynamic_cast<IvlLinkableFilterControl*>(control)) link->LinkTo(ALinkComponent);
  if (AColor != clDefault) control->SetColor(AColor);
  const TColor panelColor = ALookAndFeel && ALookAndFeel->SkinPainter()
                                ? ALookAndFeel->SkinPainter()->DefaultGroupColor()
                                : control->Color();
  dialog->pnlBottom->SetColor(panelColor);
  dialog->pnlBottomRight->SetColor(panelColor);
  control->SetOnApplyFilter(AOnApplyFilter);
  dialog->Setup(AInitialDir);
  dialog->SetOnShow(AOnShowDialog);
  return dialog->ShowModal() == mrOk;
}

Boolean vlShowFilterControlDialog(TComponent* ALinkComponent, TvlLookAndFeel* ALookAndFeel, TColor AColor,
                                  TFont* AFont, const String& AInitialDir, const TNotifyEvent& AOnShowDialog,
                                  const TNotifyEvent& AOnApplyFilter) {
  return vlExecuteFilterControlDialog(ClassOf<TvlFilterControl>(), ALinkComponent, ALookAndFeel, AColor, AFont,
                                      AInitialDir, AOnShowDialog, AOnApplyFilter);
}
