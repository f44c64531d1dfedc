// The platform edit window inside every text editor. It has no border and
// margins 0 and 1, forwards keys, mouse and drag events to its editor (mouse
// points moved into the editor's space), keeps a second alignment that turns
// left while an in-place editor with UseLeftAlignmentOnEditing is focused,
// emulates the double click after a press that switched that alignment,
// remembers the selection around a DBCS input-method character, and asks
// the editor before a message changes the text. The editor reads and writes
// its settings through the adapter's IvlInnerTextEdit.
#pragma once

#include "lib/editors/framework/vlEdit.h"
#include "lib/editors/text/vlTextEditProperties.h"
#include "platform/vcl/StdCtrls.h"

class TvlTimer;
class TvlCustomTextEdit;
class TvlCustomInnerTextEdit;

// How a text editor drives its inner edit.
class IvlInnerTextEdit : public virtual IvlCustomInnerEdit {
  CL_INTERFACE(IvlInnerTextEdit, "{C4E1B7A2-58D3-4F6E-9A20-7B3D5E1F8C92}")
 public:
  virtual void ClearSelection() = 0;
  virtual void CopyToClipboard() = 0;
  virtual TAlignment GetAlignment() = 0;
  virtual Boolean GetAutoSelect() = 0;
  virtual TEditCharCase GetCharCase() = 0;
  virtual TvlEditEchoMode GetEchoMode() = 0;
  virtual Integer GetFirstVisibleCharIndex() = 0;
  virtual Boolean GetHideSelection() = 0;
  virtual Char GetImeLastChar() = 0;
  virtual TImeMode GetImeMode() = 0;
  virtual TImeName GetImeName() = 0;
  virtual Boolean GetInternalUpdating() = 0;
  virtual Integer GetMaxLength() = 0;
  virtual Boolean GetMultiLine() = 0;
  virtual Boolean GetOEMConvert() = 0;
  virtual TNotifyEvent GetOnSelChange() = 0;
  virtual Char GetPasswordChar() = 0;
  virtual Integer GetSelLength() = 0;
  virtual Integer GetSelStart() = 0;
  virtual String GetSelText() = 0;
  virtual void SelectAll() = 0;
  virtual void SetAlignment(TAlignment Value) = 0;
  virtual void SetAutoSelect(Boolean Value) = 0;
  virtual void SetCharCase(TEditCharCase Value) = 0;
  virtual void SetEchoMode(TvlEditEchoMode Value) = 0;
  virtual void SetHideSelection(Boolean Value) = 0;
  virtual void SetInternalUpdating(Boolean Value) = 0;
  virtual void SetImeMode(TImeMode Value) = 0;
  virtual void SetImeName(const TImeName& Value) = 0;
  virtual void SetMaxLength(Integer Value) = 0;
  virtual void SetOEMConvert(Boolean Value) = 0;
  virtual void SetOnSelChange(const TNotifyEvent& Value) = 0;
  virtual void SetPasswordChar(Char Value) = 0;
  virtual void SetSelLength(Integer Value) = 0;
  virtual void SetSelStart(Integer Value) = 0;
  virtual void SetSelText(const String& Value) = 0;
  virtual String GetTextHint() = 0;
  virtual void SetTextHint(const String& Value) = 0;
};

// What an inner edit window keeps for its editor and its adapter, alike in
// the text editor's edit and the memo's.
struct TvlInnerEditState {
  // The window's last key was taken by the editor (or the program), not typed.
  Boolean InternalUpdating{};
  Integer LockBoundsCount{};
  TImeMode ImeMode{};
  TImeName ImeName;
  TNotifyEvent OnSelChange;
};

// Whether an inner edit window holds its dispatch (TDispatchHold) while its
// editor handles a key: the text edit's window does; the memo's does not.
enum class TvlInnerKeyHold : Byte { None, Hold };

// What became of a key event that the editor saw first.
enum class TvlInnerKeyOutcome : Byte {
  WindowGone,  // the editor's handler freed the window: nothing more is touched
  Taken,       // the editor zeroed the key: the window marked it as not typed
  PassOn,      // the window handles the key itself
};

// An inner edit window's text and selection before a key: whether the key
// changed either tells a typed key from an unused one.
struct TvlInnerEditSnapshot {
  String Text;
  Integer SelStart{};
  Integer SelLength{};
};

// The path of a key between an inner edit window and its editor, common to
// the text edit's window and the memo's. Where the two differ (the dispatch
// hold, Tab, Return and Escape, the keys that reach OnAfterKeyDown, how texts
// are compared) each window says so in its own KeyDown, KeyUp, KeyPress and
// WM_KEYDOWN handler, around these steps.
class TvlInnerEditKeys {
 public:
  // The editor handles the key event first: the window's mark of a key
  // taken by the editor is cleared, then set when the editor zeroed the key.
  static TvlInnerKeyOutcome KeyDown(TCustomEdit* AWindow, TvlInnerEditState& AState, TvlCustomTextEdit* AEditor,
                                    TvlInnerKeyHold AHold, Word& Key, TShiftState Shift);
  static TvlInnerKeyOutcome KeyUp(TCustomEdit* AWindow, TvlInnerEditState& AState, TvlCustomTextEdit* AEditor,
                                  TvlInnerKeyHold AHold, Word& Key, TShiftState Shift);
  static TvlInnerKeyOutcome KeyPress(TCustomEdit* AWindow, TvlInnerEditState& AState, TvlCustomTextEdit* AEditor,
                                     TvlInnerKeyHold AHold, Char& Key);

  static TvlInnerEditSnapshot Snapshot(TCustomEdit* AWindow);
  // Whether the window's text or selection differs from ABefore; the text
  // edit's window compares texts without regard to case (AIgnoreCase).
  static Boolean Changed(TCustomEdit* AWindow, const TvlInnerEditSnapshot& ABefore, Boolean AIgnoreCase);
  // After the window handled WM_KEYDOWN: a key that the editor did not take
  // and that changed neither text nor selection goes to the editor's
  // OnAfterKeyDown, whose handler may change it (a grid moves on from an
  // editor that cannot move its caret further). False when that handler
  // freed the window or the editor.
  static Boolean AfterKeyDown(TCustomEdit* AWindow, const TvlInnerEditState& AState, TvlCustomTextEdit* AEditor,
                              const TvlInnerEditSnapshot& ABefore, Boolean AIgnoreCase, TWMKey& Key,
                              TShiftState Shift);
};

// The adapter through which an editor reads and writes its inner edit window
// (the platform's edit, or its memo) and the state the window keeps. The
// text edit's and the memo's adapters answer alike but where they override.
class TvlCustomInnerEditHelper : public TvlInterfacedPersistent,
                                 public IvlContainerInnerControl,
                                 public virtual IvlInnerTextEdit {
  CL_CLASS(TvlCustomInnerEditHelper, TvlInterfacedPersistent)
 public:
  using TvlInterfacedPersistent::Create;
  void Create(TCustomEdit* AEdit, TvlInnerEditState* AState);

  // IvlContainerInnerControl
  TWinControl* GetInnerControl() override;
  TvlContainer* GetOwnerContainer() override;
  // IvlCustomInnerEdit
  TWinControl* GetControl() override;
  // The editor that owns the window (the kinds answer theirs; nil here).
  TvlCustomEdit* GetControlContainer() override { return nullptr; }
  void CallDefWndProc(TMessage& Message) override;
  Boolean CanProcessClipboardMessages() override { return false; }
  Variant GetEditValue() override;
  TNotifyEvent GetOnChange() override;
  Boolean GetReadOnly() override;
  void LockBounds(Boolean ALock) override;
  void SafelySetFocus() override;
  void SetEditValue(const Variant& Value) override;
  void SetParent(TWinControl* Value) override;
  void SetOnChange(const TNotifyEvent& Value) override;
  void SetReadOnly(Boolean Value) override;
  // IvlInnerTextEdit
  void ClearSelection() override;
  void CopyToClipboard() override;
  TAlignment GetAlignment() override;
  Boolean GetAutoSelect() override;
  TEditCharCase GetCharCase() override;
  TvlEditEchoMode GetEchoMode() override { return eemNormal; }
  Integer GetFirstVisibleCharIndex() override;
  Boolean GetHideSelection() override;
  Char GetImeLastChar() override { return 0; }
  TImeMode GetImeMode() override;
  TImeName GetImeName() override;
  Boolean GetInternalUpdating() override;
  Integer GetMaxLength() override;
  Boolean GetMultiLine() override { return false; }
  Boolean GetOEMConvert() override;
  TNotifyEvent GetOnSelChange() override;
  Char GetPasswordChar() override { return 0; }
  Integer GetSelLength() override;
  Integer GetSelStart() override;
  String GetSelText() override;
  void SelectAll() override;
  void SetAlignment(TAlignment Value) override;
  void SetAutoSelect(Boolean Value) override;
  void SetCharCase(TEditCharCase Value) override;
  void SetEchoMode(TvlEditEchoMode Value) override {}
  void SetHideSelection(Boolean Value) override;
  void SetInternalUpdating(Boolean Value) override;
  void SetImeMode(TImeMode Value) override;
  void SetImeName(const TImeName& Value) override;
  void SetMaxLength(Integer Value) override;
  void SetOEMConvert(Boolean Value) override;
  void SetOnSelChange(const TNotifyEvent& Value) override;
  void SetPasswordChar(Char Value) override {}
  void SetSelLength(Integer Value) override;
  void SetSelStart(Integer Value) override;
  void SetSelText(const String& Value) override;
  String GetTextHint() override;
  void SetTextHint(const String& Value) override;

 protected:
  TCustomEdit* Window() const { return FWindow; }
  TvlInnerEditState* State() const { return FState; }

 private:
  TCustomEdit* FWindow{};
  TvlInnerEditState* FState{};
};

// The text editor's adapter: the alignment kept by the window (left while an
// in-place editor with UseLeftAlignmentOnEditing is focused), the echo mode
// and password character, the selection kept around a DBCS character.
class TvlCustomInnerTextEditHelper : public TvlCustomInnerEditHelper {
  CL_CLASS(TvlCustomInnerTextEditHelper, TvlCustomInnerEditHelper)
 public:
  using TvlCustomInnerEditHelper::Create;
  virtual void Create(TvlCustomInnerTextEdit* AEdit);

  TvlCustomEdit* GetControlContainer() override;
  void SetEditValue(const Variant& Value) override;
  TAlignment GetAlignment() override;
  void SetAlignment(TAlignment Value) override;
  TvlEditEchoMode GetEchoMode() override;
  void SetEchoMode(TvlEditEchoMode Value) override;
  Char GetImeLastChar() override;
  Char GetPasswordChar() override;
  void SetPasswordChar(Char Value) override;
  Integer GetSelLength() override;
  Integer GetSelStart() override;
  void SetSelLength(Integer Value) override;
  void SetSelStart(Integer Value) override;

  TvlCustomInnerTextEdit* Edit() const { return FEdit; }
  // The selection kept while a DBCS input-method character arrives.
  void SaveSelection();
  void RestoreSelection();

 private:
  Boolean FAlignmentLock{};
  TvlCustomInnerTextEdit* FEdit{};
  Integer FSelLength{};
  Integer FSelStart{};
};

class TvlCustomInnerTextEdit : public TCustomEdit, public IvlInnerEditHelperProvider {
  CL_CLASS(TvlCustomInnerTextEdit, TCustomEdit)
 public:
  void Create(TComponent* AOwner) override;
  void Destroy() override;
  void WndProc(TMessage& Message) override;
  void SetBounds(Integer ALeft, Integer ATop, Integer AWidth, Integer AHeight) override;
  void DefaultHandler(TMessage& Message) override;
  void Dispatch(TMessage& Message) override;
  Boolean CanFocus() override;
  virtual void UpdateEditingAlignment();
  virtual void ApplyMargins();

  // IvlInnerEditHelperProvider
  IvlCustomInnerEdit* GetHelper() override;
  TvlCustomInnerTextEditHelper* Helper() const { return FHelper; }
  // The text editor that owns this edit (nil while it has none).
  TvlCustomTextEdit* Container() const;

  TvlEditEchoMode EchoMode() const { return FEchoMode; }
  TAlignment WindowAlignment() const { return FAlignment; }
  Boolean InternalUpdating() const { return FState.InternalUpdating; }
  void SetInternalUpdating(Boolean Value) { FState.InternalUpdating = Value; }
  const TNotifyEvent& OnSelChange() const { return FState.OnSelChange; }
  void SetOnSelChange(const TNotifyEvent& Value) { FState.OnSelChange = Value; }
  Boolean DblClickTimerRunning() const;

 protected:
  void CreateHandle() override;
  void CreateParams(TCreateParams& Params) override;
  void CreateWindowHandle(const TCreateParams& Params) override;
  void CreateWnd() override;
  void Change() override;
  void Click() override;
  void DblClick() override;
  Boolean DoMouseWheel(TShiftState Shift, Integer WheelDelta, TPoint MousePos) override { return false; }
  void KeyDown(Word& Key, TShiftState Shift) override;
  void KeyPress(Char& Key) override;
  void KeyUp(Word& Key, TShiftState Shift) override;
  void MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;
  void MouseMove(TShiftState Shift, Integer X, Integer Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;
  void DragOver(TObject* Source, Integer X, Integer Y, TDragState State, Boolean& Accept) override;
  void DragDrop(TObject* Source, Integer X, Integer Y) override;

 private:
  Boolean LeftAlignmentRuleApplies();
  void DblClickTimerTick(TObject* Sender);
  void WMKeyDown(TMessage& Message);
  void WMChar(TMessage& Message);
  void WMLButtonDown(TMessage& Message);
  void WMSetFocus(TMessage& Message);
  void WMKillFocus(TMessage& Message);
  Boolean Destroying() const { return ComponentState().Contains(csDestroying); }

  TAlignment FAlignment{};
  TvlEditEchoMode FEchoMode{};
  Boolean FDblClickLock{};
  TvlTimer* FDblClickTimer{};
  TvlCustomInnerTextEditHelper* FHelper{};
  Integer FImeCharCount{};
  Char FImeLastChar{};
  Boolean FIsCreating{};
  Char FPasswordChar{};
  TvlInnerEditState FState;

  friend class TvlCustomInnerTextEditHelper;
};
