// The list that drops down from a bar combo: a borderless, owner-drawn
// list box shown as a top-level popup that never takes the focus, framed
// by the bar painter of its parent. A press that began on the combo goes on
// inside the list (the capture is handed over), a release picks the row.
#pragma once

#include "platform/vcl/StdCtrls.h"

class TnbBarCustomCombo;

class TnbBarDropDownListBox : public TCustomListBox {
  CL_CLASS(TnbBarDropDownListBox, TCustomListBox)
 public:
  // No border, owner-drawn with variable heights, invisible.
  void Create(TComponent* AOwner) override;
  void Dispatch(TMessage& Message) override;

  TnbBarCustomCombo* Combo() const { return FCombo; }
  void SetCombo(TnbBarCustomCombo* Value) { FCombo = Value; }
  // The press that opened the list has not reached the list yet.
  Boolean WaitForCapture{};

 protected:
  void CreateParams(TCreateParams& Params) override;
  void CreateWnd() override;
  void DestroyWnd() override;
  void WndProc(TMessage& Message) override;
  void Click() override;
  void KeyDown(Word& Key, TShiftState Shift) override;
  void MouseMove(TShiftState Shift, Integer X, Integer Y) override;

 private:
  void WMNCCalcSize(TMessage& Message);
  void WMNCPaint(TMessage& Message);
  void WMEraseBkgnd(TMessage& Message);
  void WMCaptureChanged(TMessage& Message);
  void WMLButtonUp(TMessage& Message);
  void WMSetFocus(TMessage& Message);

  TnbBarCustomCombo* FCombo{};
};
