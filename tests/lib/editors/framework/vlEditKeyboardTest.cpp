// The editor's keyboard handling, validation and posting, and in-place
// activation, driven with real keys and clicks on the headless screen.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "lib/editors/framework/vlEdit.h"
#include "lib/editors/framework/vlEditRepository.h"
#include "platform/rtl/Finally.h"
#include "platform/rtl/Variants.h"
#include "platform/vcl/ActnList.h"
#include "tests/lib/lookandfeel/ControlFixture.h"

using namespace win;

namespace {

// Each UTF-16 unit is cast to a char, so only ASCII texts compare meaningfully; the tests use this
// to match std::string literals and to build event strings.
std::string Narrow(const String& S) { return std::string(S.begin(), S.end()); }

// Properties of a value editor that validates and reverts on Escape.
class TTypingProperties : public TvlCustomEditProperties {
  CL_CLASS(TTypingProperties, TvlCustomEditProperties)
 public:
  // These overrides turn on value comparison, validation and reset for the base editor.
  // GetContainerClass maps these properties to TTypingEdit, which is how the in-place list can
  // hand back a TTypingEdit from properties alone.
  Boolean CanCompareEditValue() override { return true; }
  Boolean ValidationSupported() override { return true; }
  Boolean IsResetEditClass() override { return true; }
  TvlCustomEditClass GetContainerClass() const override;
};
CL_IMPLEMENT_CLASS(TTypingProperties)

// A binding to data of its own, as a data-aware binding is: editing starts
// the data's edit mode, and posting stores the value and ends it.
class TRecordingBinding : public TvlEditDataBinding {
  CL_CLASS(TRecordingBinding, TvlEditDataBinding)
 public:
  // Edit mode is flagged before the base call. GetModified and CanPostEditorValue read this flag,
  // so a post is possible only after editing has started.
  Boolean SetEditMode() override {
    Editing = true;
    return inherited::SetEditMode();
  }
  Boolean GetModified() override { return Editing || inherited::GetModified(); }
  Boolean CanPostEditorValue() override { return Editing; }
  // Each post appends the narrowed value and ends edit mode, so tests count posts through Stored;
  // a later post needs SetEditMode to run again first.
  void SetStoredValue(const Variant& Value) override {
    Stored.push_back(Narrow(VarToStr(Value)));
    Editing = false;
  }
  // Both action hooks count into Actions and claim the action, so a test can see that the editor
  // forwarded an action it did not handle itself.
  Boolean ExecuteAction(TBasicAction*) override {
    ++Actions;
    return true;
  }
  Boolean UpdateAction(TBasicAction*) override {
    ++Actions;
    return true;
  }
  Boolean Editing{};
  Integer Actions{};
  std::vector<std::string> Stored;
};
CL_IMPLEMENT_CLASS(TRecordingBinding)

class TTypingEditData : public TvlCustomEditData {
  CL_CLASS(TTypingEditData, TvlCustomEditData)
};
CL_IMPLEMENT_CLASS(TTypingEditData)

// An editor without an inner control that keeps its text itself: typed
// characters are appended, a left press puts the caret at X / 10.
class TTypingEdit : public TvlCustomEdit {
  CL_CLASS(TTypingEdit, TvlCustomEdit)
 public:
  TvlCustomEditPropertiesClass GetPropertiesClass() const override { return ClassOf<TTypingProperties>(); }
  String Text;
  // -1 means no mouse press has placed the caret yet.
  Integer Caret{-1};
  // A refused validation is expected to call SelectAll, and tests compare this count before and
  // after leaving; ClearedCount counts ApplyClearedEditData calls.
  Integer SelectAllCount{};
  Integer ClearedCount{};
  void SelectAll() override { ++SelectAllCount; }
  // The clipboard operations run, each with the keyboard-action flag it ran under.
  std::vector<std::string> Clipboard;
  // A "+" suffix marks that KeyboardAction() was true when the operation ran.
  void CopyToClipboard() override { Clipboard.push_back(KeyboardAction() ? "copy+" : "copy"); }
  void CutToClipboard() override { Clipboard.push_back(KeyboardAction() ? "cut+" : "cut"); }
  void PasteFromClipboard() override { Clipboard.push_back(KeyboardAction() ? "paste+" : "paste"); }
  // The static_cast holds because DataBindingClass returns TRecordingBinding, and TFailingEdit's
  // binding derives from it.
  TRecordingBinding* Binding() const { return static_cast<TRecordingBinding*>(DataBinding()); }

 protected:
  TvlEditDataBindingClass DataBindingClass() const override { return ClassOf<TRecordingBinding>(); }
  TvlCustomEditDataClass EditDataClass() const override { return ClassOf<TTypingEditData>(); }
  void ApplyClearedEditData(TvlCustomEditData*) override { ++ClearedCount; }
  // Display text and edit value meet only through these overrides. The display text is Text, and
  // showing or synchronising a value overwrites it. A validated display value becomes the edit
  // value through InternalSetEditValue, with false as its second argument.
  String CurrentDisplayText() override { return Text; }
  void ShowDisplayValue(const Variant& AValue) override { Text = VarToStr(AValue); }
  void SynchronizeDisplayValue() override { Text = VarToStr(EditValue()); }
  void StoreValidatedDisplayValue(const Variant& AValue) override { InternalSetEditValue(AValue, false); }
  // Only characters at or above space count as modifying, so Escape (27), Tab (9) and Backspace
  // (8) never change the value.
  Boolean KeyPressModifiesValue(Char Key) override { return Key >= u' '; }
  // The base handler runs first and may swallow the key. Control characters, a zeroed key
  // included, are then dropped. A printable key is appended to Text and marks the editor as
  // modified since entering.
  void KeyPress(Char& Key) override {
    inherited::KeyPress(Key);
    if (Key < u' ') return;
    Text += Key;
    SetModifiedAfterEnter(true);
  }
  void MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override {
    inherited::MouseDown(Button, Shift, X, Y);
    // Integer division turns the client X into a caret index; X = 35 gives 3, which the in-place
    // mouse test relies on.
    if (Button == mbLeft) Caret = X / 10;
  }
};
CL_IMPLEMENT_CLASS(TTypingEdit)

TvlCustomEditClass TTypingProperties::GetContainerClass() const { return ClassOf<TTypingEdit>(); }

// Records the events of the editors and the application's exceptions.
struct TRecorder : public TObject {
  CL_CLASS(TRecorder, TObject)
 public:
  std::vector<std::string> Events;
  // Texts the validation refuses; a refusal sets ErrorText unless Keep.
  String Refused = u"x";
  String ErrorText;
  Boolean KeepErrorText{true};
  String Correction;
  Integer Validations{};
  // Every call is counted. A display text is refused when it contains Refused, whose default is
  // "x"; Pos returns 0 when there is no match, so "1x" is refused and "12" accepted. On refusal,
  // ErrorText replaces the handler's text only when KeepErrorText is false. A non-empty Correction
  // replaces the display value.
  void Validate(TObject*, Variant& DisplayValue, String& AErrorText, Boolean& Error) {
    ++Validations;
    if (Pos(Refused, VarToStr(DisplayValue)) == 0) return;
    Error = true;
    if (!KeepErrorText) AErrorText = ErrorText;
    if (!Correction.empty()) DisplayValue = Variant(Correction);
  }
  // Exceptions arrive through the application's OnException as "ClassName: Message", so an empty
  // Events list after an action means nothing was reported this way.
  void Failed(TObject*, const Exception& E) { Events.push_back(Narrow(E.ClassName()) + ": " + Narrow(E.Message())); }
  // Characters are recorded by code, so Escape appears as "char 27" and Tab as "char 9".
  void KeyPressed(TObject*, Char& Key) { Events.push_back("char " + std::to_string(Integer(Key))); }
  void ButtonClicked(TObject*, Integer AIndex) { Events.push_back("click " + std::to_string(AIndex)); }
  void Changed(TObject*) { Events.push_back("change"); }
  // The key code is recorded first; setting ConsumeAfterKeyDown zeroes the key, which should stop
  // Tab navigation.
  void AfterKeyDown(TObject*, Word& Key, TShiftState) {
    Events.push_back("after " + std::to_string(Key));
    if (ConsumeAfterKeyDown) Key = 0;
  }
  Boolean ConsumeAfterKeyDown{};
  // Sender is cast to TvlCustomEdit, and its edit value is read at the moment of posting.
  void Posted(TObject* Sender) {
    Events.push_back("post " + Narrow(VarToStr(static_cast<TvlCustomEdit*>(Sender)->EditValue())));
  }
};
CL_IMPLEMENT_CLASS(TRecorder)

class EditKeyboardTest : public controltest::ControlFixture {
 protected:
  // The recorder exists before it is installed as the exception handler. Clearing the display's
  // sounds lets beep counts start at zero.
  void SetUp() override {
    ControlFixture::SetUp();
    Recorder = New<TRecorder>();
    Application->SetOnException(TExceptionEvent(Recorder, &TRecorder::Failed));
    Display.Sounds().clear();
  }
  // The exception handler is reset before the base teardown, and the recorder is freed only after
  // it, so the application never holds a handler bound to a freed recorder.
  void TearDown() override {
    Application->SetOnException(TExceptionEvent());
    ControlFixture::TearDown();
    Free(Recorder);
  }
  // Creates an editor owned by the form in a fixed 120×21 box at left 10 and top ATop, with the
  // recorder's validation and key-press handlers. The value is set only for a non-empty AValue, so
  // the default leaves the edit value untouched. Pump lets the creation messages settle.
  template <class T = TTypingEdit>
  T* AddEdit(Integer ATop, const String& AValue = String()) {
    T* e = New<T>(static_cast<TComponent*>(Form));
    e->SetAutoSize(false);
    e->SetBounds(10, ATop, 120, 21);
    e->SetParent(Form);
    e->Properties()->SetOnValidate(TvlEditValidateEvent(Recorder, &TRecorder::Validate));
    e->SetOnKeyPress(TKeyPressEvent(Recorder, &TRecorder::KeyPressed));
    if (!AValue.empty()) e->SetEditValue(Variant(AValue));
    Pump();
    return e;
  }
  // A click that never pairs with the one before into a double click.
  void SingleClickAt(TControl* C, int X, int Y) {
    // The wait is the system double-click interval plus 10 ms.
    Wait(GetDoubleClickTime() + 10);
    ClickAt(C, X, Y);
  }
  // The key stroke goes through the headless display, and the pump lets the resulting messages be
  // handled before the test checks anything.
  void Press(UINT AKey) {
    Display.KeyPress(AKey);
    Pump();
  }
  TRecorder* Recorder{};
};

TEST_F(EditKeyboardTest, EscapeRevertsToTheValueOnEnteringAndSwallowsItsCharacter) {
  TTypingEdit* e = AddEdit(10, u"abc");
  ClickAt(e, 5, 5);
  ASSERT_TRUE(e->Focused());
  Display.TypeText(u"xy");
  Pump();
  EXPECT_EQ(Narrow(e->Text), "abcxy");
  EXPECT_TRUE(e->ModifiedAfterEnter());
  // The typed characters were recorded as "char" events, so clearing here leaves only what the
  // Escape produces.
  Recorder->Events.clear();
  // The first Escape restores "abc", the value held on entering, and clears the modified flag. Its
  // character never reaches OnKeyPress, so Events stays empty.
  Press(VK_ESCAPE);
  EXPECT_EQ(Narrow(e->Text), "abc");
  EXPECT_EQ(Narrow(VarToStr(e->EditValue())), "abc");
  EXPECT_FALSE(e->ModifiedAfterEnter());
  // gtest evaluates the streamed message only on failure, so front() is never called on an empty
  // list.
  EXPECT_TRUE(Recorder->Events.empty()) << Recorder->Events.front();
  // A second Escape reverts nothing: its character goes on.
  Press(VK_ESCAPE);
  EXPECT_EQ(Narrow(e->Text), "abc");
  // 27 is the Escape character; with nothing to revert, it reaches the key-press handler.
  EXPECT_EQ(Recorder->Events, std::vector<std::string>{"char 27"});
}

TEST_F(EditKeyboardTest, CtrlEnterClicksTheDefaultButtonWithoutTypingACharacter) {
  TTypingEdit* e = AddEdit(10, u"abc");
  // One button is added and marked default, so Ctrl+Enter clicks it and the click is recorded with
  // index 0.
  e->Properties()->Buttons()->Add()->SetDefault(true);
  e->Properties()->SetOnButtonClick(TvlEditButtonClickEvent(Recorder, &TRecorder::ButtonClicked));
  ClickAt(e, 5, 5);
  Recorder->Events.clear();
  // Control is held only around the Return press, so that key alone arrives with ctrl in the shift
  // state.
  Display.KeyDown(VK_CONTROL);
  Display.KeyPress(VK_RETURN);
  Display.KeyUp(VK_CONTROL);
  Pump();
  EXPECT_EQ(Recorder->Events, std::vector<std::string>{"click 0"});
  // The unchanged text and the cleared modified flag show that the Return produced no typed
  // character.
  EXPECT_EQ(Narrow(e->Text), "abc");
  EXPECT_FALSE(e->ModifiedAfterEnter());
}

TEST_F(EditKeyboardTest, EnterWithValidateOnEnterValidatesAndPostsWithoutLeaving) {
  TTypingEdit* e = AddEdit(10);
  e->Properties()->SetValidateOnEnter(true);
  SingleClickAt(e, 5, 5);
  Display.TypeText(u"12");
  Pump();
  // With validate-on-enter, Return validates "12", stores it through the binding and keeps the
  // focus; Validations becomes 1.
  Press(VK_RETURN);
  EXPECT_TRUE(e->Focused());
  EXPECT_EQ(Narrow(VarToStr(e->EditValue())), "12");
  EXPECT_EQ(e->Binding()->Stored, std::vector<std::string>{"12"});
  EXPECT_EQ(Recorder->Validations, 1);
  // Leaving now validates nothing again.
  TTypingEdit* other = AddEdit(40);
  SingleClickAt(other, 5, 5);
  EXPECT_EQ(Recorder->Validations, 1);
}

TEST_F(EditKeyboardTest, LeavingWithoutTypingDoesNotValidateAndLeavingAfterTypingPosts) {
  TTypingEdit* e = AddEdit(10, u"x");  // a refused text, but not typed by the user
  TTypingEdit* other = AddEdit(40);
  SingleClickAt(e, 5, 5);
  // The focus leaves without any typing, so the refused text "x" is never validated and the count
  // stays 0.
  SingleClickAt(other, 5, 5);
  EXPECT_TRUE(other->Focused());
  EXPECT_EQ(Recorder->Validations, 0);
  SingleClickAt(e, 5, 5);
  Press(VK_ESCAPE);  // nothing typed yet: nothing to revert
  // Text is emptied directly so the typed "ok" is the whole display text. It contains no "x", so
  // validation accepts it.
  e->Text = u"";
  Display.TypeText(u"ok");
  Pump();
  Recorder->Events.clear();
  // Leaving after typing validates once, posts "ok", clears the modified flag and reports nothing.
  SingleClickAt(other, 5, 5);
  EXPECT_TRUE(other->Focused());
  EXPECT_EQ(Recorder->Validations, 1);
  EXPECT_EQ(e->Binding()->Stored, std::vector<std::string>{"ok"});
  EXPECT_FALSE(e->ModifiedAfterEnter());
  EXPECT_TRUE(Recorder->Events.empty()) << Recorder->Events.front();
}

TEST_F(EditKeyboardTest, ARefusedValueKeepsTheFocusSelectsAllAndRaisesItsText) {
  // "standard text" leaves the handler's error text untouched and gets the default message. A
  // non-empty handler text replaces it. An empty handler text turns the refusal into a silent
  // abort with no report.
  struct Case {
    const char* Name;
    Boolean Keep;
    const char16_t* Text;
    const char* Expected;  // the exception reported, "" for the silent Abort
  } cases[] = {
      {"standard text", true, u"", "EvlEditValidationError: Invalid input value. Use escape key to abandon changes"},
      {"handler's text", false, u"Too big", "EvlEditValidationError: Too big"},
      {"empty text aborts", false, u"", ""},
  };
  // Each case builds fresh editors and frees them at the end, so no focus or validated state
  // carries over to the next case.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    Recorder->KeepErrorText = c.Keep;
    Recorder->ErrorText = c.Text;
    TTypingEdit* e = AddEdit(10);
    e->Properties()->SetBeepOnError(true);
    TTypingEdit* other = AddEdit(40);
    SingleClickAt(e, 5, 5);
    // "1x" contains the refused "x".
    Display.TypeText(u"1x");
    Pump();
    Recorder->Events.clear();
    // Typing has already happened, so the one sound counted after this clear is the refusal's
    // beep, which SetBeepOnError(true) enables.
    Display.Sounds().clear();
    // The count before leaving; the refusal must raise it by selecting the whole text.
    const Integer selected = e->SelectAllCount;
    SingleClickAt(other, 5, 5);
    EXPECT_TRUE(e->Focused());
    EXPECT_GT(e->SelectAllCount, selected);
    EXPECT_EQ(Display.Sounds().size(), 1u);
    std::vector<std::string> expected;
    // The expected list holds the message only when it is non-empty, which matches the
    // silent-abort case.
    if (*c.Expected) expected.push_back(c.Expected);
    EXPECT_EQ(Recorder->Events, expected);
    EXPECT_TRUE(e->Binding()->Stored.empty());
    // Escape gives up the change; then the focus may leave.
    Press(VK_ESCAPE);
    SingleClickAt(other, 5, 5);
    EXPECT_TRUE(other->Focused());
    Free(e);
    Free(other);
  }
}

TEST_F(EditKeyboardTest, AHandlersCorrectionIsShownAndAcceptedOnTheNextExit) {
  // The first exit refuses "x", shows "good" in its place and keeps the focus. The second exit
  // validates "good" and accepts it, so the handler runs twice in total.
  Recorder->Correction = u"good";
  TTypingEdit* e = AddEdit(10);
  TTypingEdit* other = AddEdit(40);
  SingleClickAt(e, 5, 5);
  Display.TypeText(u"x");
  Pump();
  SingleClickAt(other, 5, 5);
  EXPECT_TRUE(e->Focused());
  EXPECT_EQ(Narrow(e->Text), "good");
  SingleClickAt(other, 5, 5);
  EXPECT_TRUE(other->Focused());
  EXPECT_EQ(Narrow(VarToStr(e->EditValue())), "good");
  EXPECT_EQ(Recorder->Validations, 2);
}

TEST_F(EditKeyboardTest, ARefusedTextOfAnEditorThatCannotTakeTheFocusIsNeverTakenAsAccepted) {
  TTypingEdit* e = AddEdit(10, u"old");
  SingleClickAt(e, 5, 5);
  Display.TypeText(u"x");
  Pump();
  // Disabling after typing leaves a modified, unvalidated text in an editor that can no longer
  // take the focus.
  e->SetEnabledProp(false);
  Pump();
  const Integer before = Recorder->Validations;
  // Each call with true raises and leaves the editor unvalidated. A repeated call validates again
  // instead of treating the earlier refusal as acceptance.
  for (int i = 0; i < 2; ++i) {
    SCOPED_TRACE(i);
    EXPECT_THROW(e->ValidateEdit(true), EvlEditValidationError);
    EXPECT_FALSE(e->IsEditValidated());
  }
  // With false, the refusal comes back as the return value instead of an exception. Three calls
  // make three validations, and "old" stays the edit value.
  EXPECT_FALSE(e->ValidateEdit(false));
  EXPECT_EQ(Narrow(VarToStr(e->EditValue())), "old");
  EXPECT_EQ(Recorder->Validations, before + 3);
}

// --- A modal form ----------------------------------------------------------------------------------------

// Runs a script once the modal loop of a form has started.
struct TModalScript : public TObject {
  CL_CLASS(TModalScript, TObject)
 public:
  TForm* Form{};
  TWndMethod Saved;
  std::function<void()> Script;
  // WM_APP + 1 runs the script and is not passed on. Every other message goes to Saved, which must
  // be set before this method is installed.
  void WndProc(TMessage& Message) {
    if (Message.Msg == WM_APP + 1) {
      Script();
      return;
    }
    Saved(Message);
  }
};
CL_IMPLEMENT_CLASS(TModalScript)

TEST_F(EditKeyboardTest, AModalFormsOkValidatesWithoutRaisingAndCancelDoesNot) {
  for (Integer result : {mrOk, mrCancel}) {
    SCOPED_TRACE(result);
    Recorder->Validations = 0;
    Recorder->Events.clear();
    // The dialog has no owner, so the Finally guard frees it even when an assertion returns early.
    TForm* dialog = NewBy<TForm>(&TForm::CreateNew, static_cast<TComponent*>(nullptr), 0);
    Finally freeDialog([&] { Free(dialog); });
    dialog->SetPosition(poDesigned);
    dialog->SetBounds(150, 150, 200, 100);
    TTypingEdit* e = New<TTypingEdit>(static_cast<TComponent*>(dialog));
    e->SetAutoSize(false);
    e->SetBounds(10, 10, 120, 21);
    e->SetParent(dialog);
    e->Properties()->SetOnValidate(TvlEditValidateEvent(Recorder, &TRecorder::Validate));
    dialog->SetActiveControl(e);
    TModalScript* script = New<TModalScript>();
    Finally freeScript([&] { Free(script); });
    // The original window procedure is saved before the script's is installed, and it is restored
    // at the end of each iteration.
    script->Saved = dialog->WindowProc();
    dialog->SetWindowProc(TWndMethod(script, &TModalScript::WndProc));
    // The script runs inside ShowModal's loop. It types "x", processes messages so the key reaches
    // the editor, then sets the modal result that ends the loop.
    script->Script = [&] {
      Display.TypeText(u"x");
      Application->ProcessMessages();
      dialog->SetModalResult(result);
    };
    dialog->HandleNeeded();
    // HandleNeeded creates the window so Handle() is valid. The message is posted rather than
    // sent, so it is handled only once ShowModal's loop pumps messages.
    PostMessageW(dialog->Handle(), WM_APP + 1, 0, 0);
    EXPECT_EQ(dialog->ShowModal(), result);
    EXPECT_EQ(Narrow(e->Text), "x");
    // Only mrOk validates the refused "x", and even then no exception is reported; mrCancel
    // validates nothing.
    EXPECT_EQ(Recorder->Validations, result == mrOk ? 1 : 0);
    EXPECT_TRUE(Recorder->Events.empty()) << Recorder->Events.front();
    dialog->SetWindowProc(script->Saved);
  }
}

// --- In place --------------------------------------------------------------------------------------------

// A stand-in for a grid: starts editing on a typed character or a click.
class THost : public TCustomControl {
  CL_CLASS(THost, TCustomControl)
 public:
  TvlInplaceEditList* List{};
  TvlCustomEditProperties* Properties{};
  TvlCustomEditData* Data{};
  TTypingEdit* Edit{};
  Integer ContextMenus{};
  // Every WM_CONTEXTMENU that reaches the host is counted before normal handling, so a test can
  // see whether an editor passed one on.
  void Dispatch(TMessage& Message) override {
    if (Message.Msg == WM_CONTEXTMENU) ++ContextMenus;
    inherited::Dispatch(Message);
  }

 protected:
  // Takes the list's editor for Properties, places it inside the host at (20, 10) with size
  // 100×20, and clears its value to Null before activation.
  TTypingEdit* StartEdit() {
    Edit = static_cast<TTypingEdit*>(List->GetEdit(Properties));
    Edit->SetParent(this);
    Edit->SetBounds(20, 10, 100, 20);
    Edit->SetEditValue(Null());
    return Edit;
  }
  // A key starts editing only if it survives the base handler and no editor is visible. It goes to
  // ActivateByKey along with Data, which activation fills in. Zeroing the key afterwards stops the
  // host from handling it further.
  void KeyPress(Char& Key) override {
    inherited::KeyPress(Key);
    if (Key == 0 || (Edit && Edit->Visible())) return;
    StartEdit()->ActivateByKey(Key, Data);
    Key = 0;
  }
  // Every mouse press starts editing and passes the press, in the host's client coordinates, to
  // ActivateByMouse.
  void MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override {
    inherited::MouseDown(Button, Shift, X, Y);
    StartEdit()->ActivateByMouse(Shift, X, Y, Data);
  }
};
CL_IMPLEMENT_CLASS(THost)

class InplaceEditTest : public EditKeyboardTest {
 protected:
  // The host takes the tab stop so it can hold the focus for typed keys. The properties have no
  // owner, so TearDown frees them along with the list and any data created by activation.
  void SetUp() override {
    EditKeyboardTest::SetUp();
    Host = Add<THost>(10, 10, 300, 100);
    Host->SetTabStop(true);
    List = New<TvlInplaceEditList>(static_cast<TComponent*>(Host));
    Props = New<TTypingProperties>(static_cast<TPersistent*>(nullptr));
    Props->SetOnValidate(TvlEditValidateEvent(Recorder, &TRecorder::Validate));
    Host->List = List;
    Host->Properties = Props;
    Pump();
  }
  void TearDown() override {
    Free(Host->Data);
    Free(List);
    Free(Props);
    EditKeyboardTest::TearDown();
  }
  THost* Host{};
  TvlInplaceEditList* List{};
  TTypingProperties* Props{};
};

TEST_F(InplaceEditTest, GetEditReusesAnEditorPerPropertiesAndFreesOrReusesOnRequest) {
  TTypingProperties* second = New<TTypingProperties>(static_cast<TPersistent*>(nullptr));
  Finally freeSecond([&] { Free(second); });
  Props->SetReadOnly(true);
  TvlCustomEdit* first = List->GetEdit(Props);
  EXPECT_TRUE(first->IsInplace());
  EXPECT_FALSE(first->Visible());
  EXPECT_EQ(first->Owner(), Host);
  EXPECT_TRUE(first->Properties()->ReadOnly());
  // The properties are assigned on every call.
  Props->SetReadOnly(false);
  // Until GetEdit runs again, the editor keeps the read-only value; the same editor then comes
  // back with false.
  EXPECT_TRUE(first->Properties()->ReadOnly());
  EXPECT_EQ(List->GetEdit(Props), first);
  EXPECT_FALSE(first->Properties()->ReadOnly());
  TvlCustomEdit* other = List->GetEdit(second);
  EXPECT_NE(other, first);
  // Different properties of the same class get a second editor, so the list holds two items.
  EXPECT_EQ(List->Count(), 2);
  // A disconnected editor serves the next properties of its class.
  List->DisconnectProperties(Props);
  TTypingProperties* third = New<TTypingProperties>(static_cast<TPersistent*>(nullptr));
  EXPECT_EQ(List->GetEdit(third), first);
  // Properties that go leave their editor free for reuse.
  Free(third);
  EXPECT_EQ(List->FindEdit(ClassOf<TTypingProperties>()), first);
  EXPECT_EQ(List->GetEdit(Props), first);
  // Removing by nullptr, or by properties the list never saw, removes nothing; the count stays 2.
  List->RemoveItem(static_cast<TvlCustomEditProperties*>(nullptr));
  TTypingProperties* unknown = New<TTypingProperties>(static_cast<TPersistent*>(nullptr));
  List->RemoveItem(unknown);
  Free(unknown);
  EXPECT_EQ(List->Count(), 2);
  // Removing by Props drops the first editor. Once second is disconnected, removing by class drops
  // the remaining one.
  List->RemoveItem(Props);
  EXPECT_EQ(List->Count(), 1);
  EXPECT_EQ(List->FindEdit(static_cast<TvlCustomEditProperties*>(second)), other);
  List->DisconnectProperties(second);
  List->RemoveItem(ClassOf<TTypingProperties>());
  EXPECT_EQ(List->Count(), 0);
}

TEST_F(InplaceEditTest, ActivateByKeyTypesTheKeyOnceIntoAFreshEditor) {
  Host->SetFocus();
  Pump();
  // The host has the focus and no visible editor, so "5" starts editing. The editor appears, takes
  // the focus and shows "5" exactly once, and activation fills in Data.
  Display.TypeText(u"5");
  Pump();
  ASSERT_TRUE(Host->Edit);
  EXPECT_TRUE(Host->Edit->Visible());
  EXPECT_TRUE(Host->Edit->Focused());
  EXPECT_EQ(Narrow(Host->Edit->Text), "5");
  ASSERT_TRUE(Host->Data);
  // Later keys go straight to the focused editor and are appended.
  Display.TypeText(u"6");
  Pump();
  EXPECT_EQ(Narrow(Host->Edit->Text), "56");
}

TEST_F(InplaceEditTest, ActivateByMousePutsTheCaretWhereTheClickFellAndLeavesNoCapture) {
  ClickAt(Host, 55, 15);  // the editor's client point (35, 5)
  ASSERT_TRUE(Host->Edit);
  EXPECT_TRUE(Host->Edit->Focused());
  // 35 / 10 = 3.
  EXPECT_EQ(Host->Edit->Caret, 3);
  // Passing the press from the host to the editor leaves no mouse capture behind.
  EXPECT_EQ(GetCapture(), nullptr);
}

TEST_F(InplaceEditTest, ActivatingWithClearedEditDataResetsItOnce) {
  TvlCustomEdit* e = List->GetEdit(Props);
  e->SetParent(Host);
  TvlCustomEditData* data = nullptr;
  // Activating with null data fills in a new data object that the editor then holds.
  e->Activate(data);
  ASSERT_TRUE(data);
  Host->Data = data;
  data->Clear();  // the editor holds it: applied at once
  EXPECT_EQ(static_cast<TTypingEdit*>(e)->ClearedCount, 1);
  // The editor applied the clear to its own data at once, so the cleared flag is already reset.
  EXPECT_FALSE(data->Cleared());
  TvlCustomEditData* otherData = nullptr;
  // The editor now holds otherData, so a clear of data waits for a later activation.
  e->Activate(otherData);
  Finally freeOther([&] { Free(otherData); });
  data->Clear();  // not held now: applied on the next activation
  EXPECT_TRUE(data->Cleared());
  // Activating with the cleared data applies the clear (count 2) and resets the flag.
  e->Activate(data);
  EXPECT_EQ(static_cast<TTypingEdit*>(e)->ClearedCount, 2);
  EXPECT_FALSE(data->Cleared());
}

TEST_F(InplaceEditTest, DeactivateRaisesARefusalAndPostsThroughTheOwner) {
  Host->SetFocus();
  Pump();
  Display.TypeText(u"x");
  Pump();
  TTypingEdit* e = Host->Edit;
  ASSERT_TRUE(e);
  e->SetOnPostEditValue(TNotifyEvent(Recorder, &TRecorder::Posted));
  // The typed "x" is refused, so Deactivate raises and the editor keeps the focus.
  EXPECT_THROW(e->Deactivate(), EvlEditValidationError);
  EXPECT_TRUE(e->Focused());
  // Backspace changes nothing, because KeyPress drops control characters; Text is then set to "7"
  // directly.
  Press(VK_BACK);
  e->Text = u"7";
  // Deactivate validates "7", makes it the edit value and returns true.
  EXPECT_TRUE(e->Deactivate());
  EXPECT_EQ(Narrow(VarToStr(e->EditValue())), "7");
  // Marking the editor modified again lets PostEditValue post. This fires OnPostEditValue with "7"
  // and clears EditModified.
  e->SetModifiedAfterEnter(true);
  e->PostEditValue();
  EXPECT_EQ(Recorder->Events.back(), "post 7");
  EXPECT_FALSE(e->EditModified());
}

// --- Tab, ClearKey, the clipboard -------------------------------------------------------------------------

// An editor that reads the Tab key itself (as one with an inner edit does);
// its properties say whether it keeps Tab (a memo that wants tabs).
class TTabProperties : public TTypingProperties {
  CL_CLASS(TTabProperties, TTypingProperties)
 public:
  Boolean KeepsTabKey() override { return Keeps; }
  TvlCustomEditClass GetContainerClass() const override;
  Boolean Keeps{};
};
CL_IMPLEMENT_CLASS(TTabProperties)

class TTabEdit : public TTypingEdit {
  CL_CLASS(TTabEdit, TTypingEdit)
 public:
  TvlCustomEditPropertiesClass GetPropertiesClass() const override { return ClassOf<TTabProperties>(); }
  TTabProperties* TabProperties() { return static_cast<TTabProperties*>(Properties()); }
  // DLGC_WANTTAB is added after the base handling, so Tab reaches the editor's own key handling
  // instead of the form's dialog navigation.
  void Dispatch(TMessage& Message) override {
    inherited::Dispatch(Message);
    if (Message.Msg == WM_GETDLGCODE) Message.Result |= DLGC_WANTTAB;
  }
};
CL_IMPLEMENT_CLASS(TTabEdit)

TvlCustomEditClass TTabProperties::GetContainerClass() const { return ClassOf<TTabEdit>(); }

TEST_F(EditKeyboardTest, TabMovesTheFocusInTabOrderUnlessTheEditorKeepsTab) {
  struct Case {
    const char* Name;
    Boolean Keeps, Shift, Consume;
    int Focused;  // 0 first, 1 middle, 2 last
  } cases[] = {
      {"Tab", false, false, false, 2},
      {"Shift+Tab", false, true, false, 0},
      {"a memo keeps Tab", true, false, false, 1},
      {"OnAfterKeyDown takes it", false, false, true, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    TTabEdit* edits[3];
    for (int i = 0; i < 3; ++i) {
      // Three editors sit 30 pixels apart with tab orders 0, 1 and 2; the middle one gets the
      // focus and the Tab.
      edits[i] = AddEdit<TTabEdit>(10 + 30 * i);
      edits[i]->SetTabOrder(i);
    }
    TTabEdit* e = edits[1];
    e->TabProperties()->Keeps = c.Keeps;
    e->SetOnAfterKeyDown(TKeyEvent(Recorder, &TRecorder::AfterKeyDown));
    Recorder->ConsumeAfterKeyDown = c.Consume;
    SingleClickAt(e, 5, 5);
    ASSERT_TRUE(e->Focused());
    Recorder->Events.clear();
    if (c.Shift) Display.KeyDown(VK_SHIFT);
    Display.KeyPress(VK_TAB);
    if (c.Shift) Display.KeyUp(VK_SHIFT);
    Pump();
    EXPECT_TRUE(edits[c.Focused]->Focused());
    const Boolean navigates = !c.Keeps;
    // "after 9" is recorded only when the editor does not keep Tab. Consuming it in OnAfterKeyDown
    // leaves the focus on the middle editor.
    EXPECT_EQ(std::count(Recorder->Events.begin(), Recorder->Events.end(), std::string("after 9")), navigates ? 1 : 0);
    if (c.Keeps)  // the memo gets its tab character
      EXPECT_EQ(std::count(Recorder->Events.begin(), Recorder->Events.end(), std::string("char 9")), 1);
    for (TTabEdit* x : edits) Free(x);
    // Reset so the next case does not consume the key.
    Recorder->ConsumeAfterKeyDown = false;
  }
}

TEST_F(EditKeyboardTest, TabWithARefusedValueKeepsTheFocus) {
  TTabEdit* e = AddEdit<TTabEdit>(10);
  TTabEdit* next = AddEdit<TTabEdit>(40);
  SingleClickAt(e, 5, 5);
  Display.TypeText(u"x");
  Pump();
  Recorder->Events.clear();
  // Tab triggers validation of the refused "x". The standard message is reported, the focus stays
  // and nothing is stored.
  Press(VK_TAB);
  EXPECT_TRUE(e->Focused());
  EXPECT_FALSE(next->Focused());
  EXPECT_EQ(Recorder->Events.front(),
            "EvlEditValidationError: Invalid input value. Use escape key to abandon changes");
  EXPECT_TRUE(e->Binding()->Stored.empty());
}

TEST_F(EditKeyboardTest, ClearKeyEmptiesTheValueAsAcceptedAndPostsWhenImmediate) {
  for (Boolean immediate : {false, true}) {
    SCOPED_TRACE(immediate);
    Recorder->Validations = 0;
    TTypingEdit* e = AddEdit(10, u"x12");  // a text the validation would refuse
    TTypingEdit* other = AddEdit(40);
    // Ctrl+Delete becomes the clear key.
    e->Properties()->SetClearKey(ShortCut(VK_DELETE, TShiftState{ssCtrl}));
    e->Properties()->SetImmediatePost(immediate);
    e->Properties()->SetOnChange(TNotifyEvent(Recorder, &TRecorder::Changed));
    SingleClickAt(e, 5, 5);
    Recorder->Events.clear();
    Display.KeyDown(VK_CONTROL);
    Display.KeyPress(VK_DELETE);
    Display.KeyUp(VK_CONTROL);
    Pump();
    // Clearing sets the edit value to Null and the text to empty, marks the value validated and
    // fires OnChange once, without calling the validation handler.
    EXPECT_TRUE(VarIsNull(e->EditValue()));
    EXPECT_EQ(Narrow(e->Text), "");
    EXPECT_TRUE(e->IsEditValidated());
    EXPECT_EQ(Recorder->Events, std::vector<std::string>{"change"});
    // With immediate post, the cleared value is stored at once as ""; otherwise nothing is stored
    // yet.
    EXPECT_EQ(e->Binding()->Stored.size(), immediate ? 1u : 0u);
    // Leaving does not validate the cleared value again; it posts what is still unposted.
    SingleClickAt(other, 5, 5);
    EXPECT_TRUE(other->Focused());
    EXPECT_EQ(Recorder->Validations, 0);
    EXPECT_EQ(e->Binding()->Stored, std::vector<std::string>{""});
    Free(e);
    Free(other);
  }
}

TEST_F(EditKeyboardTest, ClipboardMessagesCutCopyAndPasteAsTheReadOnlyStateAllows) {
  struct Case {
    const char* Name;
    Boolean ReadOnly;
    std::vector<std::string> Expected;  // after WM_CUT, WM_COPY, WM_PASTE
  } cases[] = {
      {"editable", false, {"cut+", "copy", "paste+"}},
      {"read-only", true, {"copy+", "copy"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    TTypingEdit* e = AddEdit(10, u"abc");
    e->Properties()->SetReadOnly(c.ReadOnly);
    // The messages are sent directly, not typed. In editable mode, cut and paste run with the
    // keyboard-action flag and copy runs without it. In read-only mode, WM_CUT runs a copy with
    // the flag and WM_PASTE runs nothing.
    for (UINT msg : {WM_CUT, WM_COPY, WM_PASTE}) SendMessageW(e->Handle(), msg, 0, 0);
    EXPECT_EQ(e->Clipboard, c.Expected);
    // The flag is off again after all three messages.
    EXPECT_FALSE(e->KeyboardAction());
    Free(e);
  }
}

// --- A failing world: the editor freed or disabled while it is busy ------------------------------------------

// Frees an editor (or the in-place list holding it) from a handler.
struct TEditFreer : public TObject {
  CL_CLASS(TEditFreer, TObject)
 public:
  TvlCustomEdit* Edit{};
  TvlInplaceEditList** List{};
  // With List set, the whole list is freed after both the caller's list pointer and Edit are
  // nulled; otherwise only Edit is freed. Nulling before Free lets a test see nullptr once the
  // freeing has run.
  void FreeIt() {
    if (List) {
      TvlInplaceEditList* list = *List;
      *List = nullptr;
      Edit = nullptr;
      Free(list);
      return;
    }
    TvlCustomEdit* e = Edit;
    Edit = nullptr;
    Free(e);
  }
  void OnExit(TObject*) { FreeIt(); }
  void OnValidate(TObject*, Variant&, String&, Boolean&) { FreeIt(); }
  // Disables the editor from inside its own validation and refuses the text.
  void DisableOnValidate(TObject*, Variant&, String&, Boolean& Error) {
    Edit->SetEnabledProp(false);
    Error = true;
  }
};
CL_IMPLEMENT_CLASS(TEditFreer)

TEST_F(EditKeyboardTest, AnEditorFreedFromItsOwnHandlersWhileTheFocusLeaves) {
  enum How { kClick, kTab, kEnter };
  struct Case {
    const char* Name;
    Boolean FromExit;
    How Leave;
  } cases[] = {
      {"OnExit, a click elsewhere", true, kClick},
      {"OnExit, Tab", true, kTab},
      {"OnValidate, a click elsewhere", false, kClick},
      {"OnValidate, Tab", false, kTab},
      {"OnValidate, Enter with ValidateOnEnter", false, kEnter},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    TTabEdit* e = AddEdit<TTabEdit>(10);
    TTabEdit* other = AddEdit<TTabEdit>(40);
    TEditFreer* freer = New<TEditFreer>();
    Finally freeFreer([&] { Free(freer); });
    freer->Edit = e;
    // Validate-on-enter is on in every case so the Enter case validates. The freeing handler is
    // installed only after typing, so typing runs with the recorder's handlers.
    e->Properties()->SetValidateOnEnter(true);
    SingleClickAt(e, 5, 5);
    Display.TypeText(u"1");
    Pump();
    if (c.FromExit)
      e->SetOnExit(TNotifyEvent(freer, &TEditFreer::OnExit));
    else
      e->Properties()->SetOnValidate(TvlEditValidateEvent(freer, &TEditFreer::OnValidate));
    Recorder->Events.clear();
    switch (c.Leave) {
      case kClick: SingleClickAt(other, 5, 5); break;
      case kTab: Press(VK_TAB); break;
      case kEnter: Press(VK_RETURN); break;
    }
    Pump();
    // Edit being null shows the handler ran and freed the editor; no exception may be reported
    // even though the editor is gone mid-exit.
    EXPECT_EQ(freer->Edit, nullptr);
    EXPECT_TRUE(Recorder->Events.empty()) << Recorder->Events.front();
    // Only other is freed here, because the handler has already freed e.
    Free(other);
  }
}

TEST_F(EditKeyboardTest, AnEditorDisabledByItsValidationHandlerRefusesTheTextAndLetsTheFocusGo) {
  TTypingEdit* e = AddEdit(10);
  TTypingEdit* other = AddEdit(40);
  TEditFreer* freer = New<TEditFreer>();
  Finally freeFreer([&] { Free(freer); });
  freer->Edit = e;
  SingleClickAt(e, 5, 5);
  Display.TypeText(u"1");
  Pump();
  e->Properties()->SetOnValidate(TvlEditValidateEvent(freer, &TEditFreer::DisableOnValidate));
  // Leaving calls the disabling handler, which refuses the text. The test expects the text to be
  // neither validated nor stored and the edit value to stay empty.
  SingleClickAt(other, 5, 5);
  EXPECT_FALSE(e->Enabled());
  EXPECT_FALSE(e->IsEditValidated());
  EXPECT_TRUE(e->Binding()->Stored.empty());
  EXPECT_EQ(Narrow(VarToStr(e->EditValue())), "");
}

// A binding whose store fails, as a data set that refuses a post does.
class TFailingBinding : public TRecordingBinding {
  CL_CLASS(TFailingBinding, TRecordingBinding)
 public:
  // Every store throws, so a post can never finish.
  void SetStoredValue(const Variant&) override { throw Exception(u"Store failed"); }
};
CL_IMPLEMENT_CLASS(TFailingBinding)

class TFailingEdit : public TTypingEdit {
  CL_CLASS(TFailingEdit, TTypingEdit)
 protected:
  TvlEditDataBindingClass DataBindingClass() const override { return ClassOf<TFailingBinding>(); }
};
CL_IMPLEMENT_CLASS(TFailingEdit)

TEST_F(EditKeyboardTest, AFailedPostKeepsTheFocusAndTheModifiedStateAndTriesAgain) {
  TFailingEdit* e = AddEdit<TFailingEdit>(10);
  TTypingEdit* other = AddEdit(40);
  SingleClickAt(e, 5, 5);
  Display.TypeText(u"12");
  Pump();
  Recorder->Events.clear();
  // "12" passes validation but the store throws. The exception is reported once, the focus stays,
  // posting ends and the modified flag remains, so the next exit tries again.
  SingleClickAt(other, 5, 5);
  EXPECT_TRUE(e->Focused());
  EXPECT_FALSE(e->IsPosting());
  EXPECT_TRUE(e->ModifiedAfterEnter());
  EXPECT_EQ(Recorder->Events, std::vector<std::string>{"Exception: Store failed"});
  // The next exit posts again and fails again the same way.
  Recorder->Events.clear();
  SingleClickAt(other, 5, 5);
  EXPECT_TRUE(e->Focused());
  EXPECT_EQ(Recorder->Events, std::vector<std::string>{"Exception: Store failed"});
}

TEST_F(InplaceEditTest, TheListFreedWhileItsEditorIsActive) {
  for (Boolean refused : {false, true}) {
    SCOPED_TRACE(refused);
    // The first iteration uses the fixture's list; the second creates a new one because the first
    // freed it.
    if (!List) {
      List = New<TvlInplaceEditList>(static_cast<TComponent*>(Host));
      Host->List = List;
    }
    Host->SetFocus();
    Pump();
    // "5" leaves an accepted text and "x" a refused one.
    Display.TypeText(refused ? u"x" : u"5");
    Pump();
    ASSERT_TRUE(Host->Edit);
    ASSERT_TRUE(Host->Edit->Focused());
    Recorder->Events.clear();
    // Freeing the list while its editor has the focus must report no exception in either case. The
    // host's pointers are cleared so it holds no pointer to the freed editor or list.
    Free(List);
    List = nullptr;
    Host->List = nullptr;
    Host->Edit = nullptr;
    Pump();
    EXPECT_TRUE(Recorder->Events.empty()) << Recorder->Events.front();
  }
}

TEST_F(InplaceEditTest, AnEditorFreedWithItsListFromItsValidationHandlerWhileDeactivating) {
  Host->SetFocus();
  Pump();
  Display.TypeText(u"5");
  Pump();
  ASSERT_TRUE(Host->Edit);
  TEditFreer* freer = New<TEditFreer>();
  Finally freeFreer([&] { Free(freer); });
  freer->Edit = Host->Edit;
  // The freer writes through the fixture's List field, so freeing also nulls it and TearDown
  // receives nullptr instead of a freed list.
  freer->List = &List;
  Host->Edit->Properties()->SetOnValidate(TvlEditValidateEvent(freer, &TEditFreer::OnValidate));
  // Deactivate returns false when its own validation handler frees the editor along with its list.
  EXPECT_FALSE(Host->Edit->Deactivate());
  EXPECT_EQ(List, nullptr);
  Host->List = nullptr;
  Host->Edit = nullptr;
}

TEST_F(InplaceEditTest, NilPropertiesFindAndRemoveNoFreeEditor) {
  // The editor is created and then disconnected, leaving one item whose properties are null.
  List->GetEdit(Props);
  List->DisconnectProperties(Props);
  ASSERT_EQ(List->Count(), 1);
  // A null lookup does not match that free item, and removing or disconnecting null leaves it in
  // place.
  EXPECT_EQ(List->FindEdit(static_cast<TvlCustomEditProperties*>(nullptr)), nullptr);
  List->RemoveItem(static_cast<TvlCustomEditProperties*>(nullptr));
  List->DisconnectProperties(nullptr);
  EXPECT_EQ(List->Count(), 1);
  EXPECT_EQ(List->Items(0).Properties, nullptr);
}

TEST_F(InplaceEditTest, AnActiveEditorTakesItsOwnersPlaceInTabOrderAndKeepsItsContextMenu) {
  // The stand-alone editor is owned by the form but parented on the host, next to where the
  // in-place editor appears.
  TTypingEdit* standalone = New<TTypingEdit>(static_cast<TComponent*>(Form));
  standalone->SetParent(Host);
  standalone->SetBounds(150, 10, 100, 20);
  Host->SetFocus();
  Pump();
  Display.TypeText(u"5");
  Pump();
  TTypingEdit* e = Host->Edit;
  ASSERT_TRUE(e && e->Visible());
  std::vector<TWinControl*> order;
  Form->GetTabOrderList(order);
  // While the in-place editor is visible, the host leaves the form's tab order and the editor
  // appears in it once.
  EXPECT_EQ(std::count(order.begin(), order.end(), static_cast<TWinControl*>(Host)), 0);
  EXPECT_EQ(std::count(order.begin(), order.end(), static_cast<TWinControl*>(e)), 1);
  // The owner is back in the tab order once the editor is hidden.
  e->SetVisible(false);
  order.clear();
  Form->GetTabOrderList(order);
  EXPECT_EQ(std::count(order.begin(), order.end(), static_cast<TWinControl*>(Host)), 1);
  e->SetVisible(true);
  // A context menu asked of the in-place editor does not reach the owner; of a stand-alone one it does.
  SendMessageW(e->Handle(), WM_CONTEXTMENU, WPARAM(e->Handle()), MAKELPARAM(30, 20));
  EXPECT_EQ(Host->ContextMenus, 0);
  SendMessageW(standalone->Handle(), WM_CONTEXTMENU, WPARAM(standalone->Handle()), MAKELPARAM(160, 20));
  EXPECT_GT(Host->ContextMenus, 0);
  Free(standalone);
}

TEST_F(EditKeyboardTest, ActionsTheEditorDoesNotHandleGoToItsDataBinding) {
  TTypingEdit* e = AddEdit(10);
  TBasicAction* action = New<TBasicAction>(static_cast<TComponent*>(nullptr));
  Finally freeAction([&] { Free(action); });
  // A bare TBasicAction is not handled by the editor, so both calls go on to the binding, which
  // counts 2 and claims them.
  EXPECT_TRUE(e->ExecuteAction(action));
  EXPECT_TRUE(e->UpdateAction(action));
  EXPECT_EQ(e->Binding()->Actions, 2);
}

}  // namespace
