// The text editor used as an operator and a failing world would use it: undo
// after a paste, Backspace at the start, a selection dragged with the mouse,
// the character case and numbers under the Turkish and English locales, the
// editor read-only, disabled or freed from its own handlers while typing, a
// very long text, lookup items with duplicates and empty items.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "lib/editors/dates/vlDateUtils.h"
#include "lib/editors/text/vlTextEdit.h"
#include "platform/classes/StringLists.h"
#include "platform/rtl/Conversions.h"
#include "platform/rtl/Finally.h"
#include "platform/rtl/Locale.h"
#include "platform/vcl/Forms.h"
#include "platform/win/Windows.h"
#include "tests/lib/lookandfeel/ControlFixture.h"

using namespace win;

namespace {

// Replaces the clipboard contents with AText as CF_UNICODETEXT. It allocates a movable block of
// size()+1 characters and copies the text plus a terminating zero into it, then hands the block to
// the clipboard. If the clipboard cannot be opened, ASSERT_TRUE fails the test and returns from
// this void helper before anything is written.
void PutClipboard(const String& AText) {
  ASSERT_TRUE(OpenClipboard(nullptr));
  EmptyClipboard();
  HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE, (AText.size() + 1) * sizeof(Char));
  auto* p = static_cast<Char*>(GlobalLock(h));
  std::copy(AText.begin(), AText.end(), p);
  p[AText.size()] = 0;
  GlobalUnlock(h);
  SetClipboardData(CF_UNICODETEXT, h);
  CloseClipboard();
}

// Properties of an editor that edits numbers, as the spin and currency editors do.
class TNumberProperties : public TvlTextEditProperties {
  CL_CLASS(TNumberProperties, TvlTextEditProperties)
 public:
  // Declaring that these properties edit numbers makes a plain text editor format its value like a
  // numeric editor, with a display format when unfocused and a plain number while editing.
  Boolean EditsNumbers() override { return true; }
};
CL_IMPLEMENT_CLASS(TNumberProperties)

class TNumberEdit : public TvlTextEdit {
  CL_CLASS(TNumberEdit, TvlTextEdit)
 public:
  // The editor builds its properties object from this class, so TNumberEdit gets the numeric
  // behaviour above without any other change.
  TvlCustomEditPropertiesClass GetPropertiesClass() const override { return ClassOf<TNumberProperties>(); }
};
CL_IMPLEMENT_CLASS(TNumberEdit)

// Records the editor's events; frees or disables it from one of them on request.
struct TEditRecorder : public TObject {
  CL_CLASS(TEditRecorder, TObject)
 public:
  // Event names, in the order the editor raised them.
  std::vector<std::string> Events;
  // The editor to act on. It is cleared before acting, so the action happens at most once per
  // arming.
  TvlTextEdit* Target{};
  // The event name ("change", "value" or "validate") that triggers the action.
  std::string On;
  // True disables the editor instead of freeing it.
  Boolean Disable{};
  // Every event is recorded first. Only a matching name with Target still set goes on to disable
  // or free the editor.
  void Note(const std::string& AWhat) {
    Events.push_back(AWhat);
    if (!Target || AWhat != On) return;
    // Target is copied and cleared before SetEnabledProp or Free runs, so an event raised during
    // that call finds no target and cannot act on the same editor a second time.
    TvlTextEdit* e = Target;
    Target = nullptr;
    if (Disable)
      e->SetEnabledProp(false);
    else
      Free(e);
  }
  void Changed(TObject*) { Note("change"); }
  void ValueChanged(TObject*) { Note("value"); }
  // The value, error text and error flag are left untouched, so validation never rejects anything;
  // the handler only records that it ran.
  void Validate(TObject*, Variant&, String&, Boolean&) { Note("validate"); }
};
CL_IMPLEMENT_CLASS(TEditRecorder)

class TextEditOperatorTest : public controltest::ControlFixture {
 protected:
  void SetUp() override {
    ControlFixture::SetUp();
    // The recorder exists before any NewEdit call, since every editor's handlers point at it.
    Recorder = New<TEditRecorder>();
  }
  void TearDown() override {
    ControlFixture::TearDown();
    Free(Recorder);
    // Every test ends in the Turkish locale. ALocaleChangeReformatsAShownNumber sets no locale of
    // its own and expects Turkish separators.
    UseLocale(TSystemLocale::Turkish);
  }
  static void UseLocale(TSystemLocale ALocale) {
    // The format controller is told after the locale switch. Without that, already created editors
    // would keep formatting with the old separators.
    SetSystemLocale(ALocale);
    vlFormatController()->RegionalSettingsChanged();
  }
  template <class T = TvlTextEdit>
  T* NewEdit(Integer ATop = 10) {
    // Each editor is 150 by 21 pixels at x 10. ATop lets a second editor sit below the first.
    T* e = Add<T>(10, ATop, 150, 21);
    // All three handlers feed the one shared Recorder, so Events holds every editor's
    // notifications in order.
    e->Properties()->SetOnChange(TNotifyEvent(Recorder, &TEditRecorder::Changed));
    e->Properties()->SetOnEditValueChanged(TNotifyEvent(Recorder, &TEditRecorder::ValueChanged));
    e->Properties()->SetOnValidate(TvlEditValidateEvent(Recorder, &TEditRecorder::Validate));
    Pump();
    return e;
  }
  // Focus arrives through a real mouse click inside the editor, as a user would give it.
  void Focus(TvlTextEdit* AEdit) { ClickAt(AEdit, 100, 10); }
  void Chord(UINT AModifier, UINT AKey) {
    Display.KeyDown(AModifier);
    Display.KeyPress(AKey);
    Display.KeyUp(AModifier);
    Pump();
  }
  void Press(UINT AKey) {
    Display.KeyPress(AKey);
    Pump();
  }
  void Type(const String& AText) {
    Display.TypeText(AText);
    Pump();
  }
  // The screen point of a character's left edge in the inner edit.
  TPoint CharPoint(TvlTextEdit* AEdit, Integer AIndex) {
    TWinControl* inner = AEdit->InnerControl();
    const LRESULT r = SendMessageW(inner->WindowHandle(), EM_POSFROMCHAR, WPARAM(AIndex), 0);
    return inner->ClientToScreen(TPoint{SmallInt(LOWORD(r)), SmallInt(HIWORD(r)) + 3});
  }
  TEditRecorder* Recorder{};
};

// --- Undo, Backspace, the mouse --------------------------------------------------------------------------------

TEST_F(TextEditOperatorTest, UndoAfterAPasteBringsTheTextBack) {
  // The pasted text is cut to MaxLength. For instance, "12345" with the caret at 2 and "6789"
  // pasted becomes "12678". Ctrl+Z must then restore the typed text in one step, whether or not a
  // limit applies, and whether or not it is reached.
  struct Case {
    Integer MaxLength;
    const char16_t *Typed, *Clip, *Pasted;
    Integer Caret;
  } cases[] = {
      {5, u"12345", u"6789", u"12678", 2},
      {0, u"abc", u"XY", u"aXYbc", 1},
      {8, u"abc", u"XY", u"aXYbc", 1},
  };
  for (const Case& c : cases) {
    // The element's index in cases labels any failure.
    SCOPED_TRACE(std::to_string(&c - cases));
    TvlTextEdit* e = NewEdit();
    e->Properties()->SetMaxLength(c.MaxLength);
    Focus(e);
    Type(c.Typed);
    e->SetSelection(c.Caret, 0);
    PutClipboard(c.Clip);
    Chord(VK_CONTROL, 'V');
    EXPECT_EQ(e->Text(), String(c.Pasted));
    Chord(VK_CONTROL, 'Z');
    EXPECT_EQ(e->Text(), String(c.Typed));
    Free(e);
  }
}

TEST_F(TextEditOperatorTest, BackspaceAtTheStartChangesNothing) {
  TvlTextEdit* e = NewEdit();
  // A lookup item is present so that Backspace also goes through the incremental search path.
  e->Properties()->LookupItems()->Add(u"Beta");
  Focus(e);
  Press(VK_BACK);
  EXPECT_EQ(e->Text(), u"");
  Type(u"ab");
  Press(VK_HOME);
  // Only events from the final Backspace count. Backspace at position 0 must raise none, not even
  // a change notice.
  Recorder->Events.clear();
  Press(VK_BACK);
  EXPECT_EQ(e->Text(), u"ab");
  EXPECT_EQ(e->SelStart(), 0);
  EXPECT_TRUE(Recorder->Events.empty());
}

TEST_F(TextEditOperatorTest, AMouseDragSelectsTheText) {
  TvlTextEdit* e = NewEdit();
  Focus(e);
  Type(u"Kontör yükle");
  // Char 1 to char 6 spans "ontör". One pixel right of each left edge lands inside the character.
  const TPoint from = CharPoint(e, 1), to = CharPoint(e, 6);
  Display.MouseDown(from.X + 1, from.Y);
  Pump();
  Display.MouseMove(to.X + 1, to.Y);
  Pump();
  Display.MouseUp(to.X + 1, to.Y);
  Pump();
  EXPECT_EQ(e->SelStart(), 1);
  EXPECT_EQ(e->SelText(), u"ontör");
  Chord(VK_CONTROL, 'C');
  // "Kontör yükle" has 12 characters, so position 12 pastes the copied part at the end.
  e->SetSelection(12, 0);
  Chord(VK_CONTROL, 'V');
  EXPECT_EQ(e->Text(), u"Kontör yükleontör");
}

// --- Locales -----------------------------------------------------------------------------------------------

TEST_F(TextEditOperatorTest, CharCaseFollowsTheLocale) {
  struct Case {
    TSystemLocale Locale;
    TEditCharCase CharCase;
    const char16_t *Typed, *Shown;
  } cases[] = {
      {TSystemLocale::Turkish, ecUpperCase, u"iıa", u"İIA"},
      {TSystemLocale::EnglishUS, ecUpperCase, u"iıa", u"IIA"},
      {TSystemLocale::Turkish, ecLowerCase, u"IİA", u"ıia"},
      {TSystemLocale::EnglishUS, ecLowerCase, u"IA", u"ia"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(&c - cases));
    UseLocale(c.Locale);
    TvlTextEdit* e = NewEdit();
    e->Properties()->SetCharCase(c.CharCase);
    Focus(e);
    Type(c.Typed);
    EXPECT_EQ(e->Text(), String(c.Shown));
    // A paste and a value set from code take the same case.
    e->SetSelection(0, 0);
    PutClipboard(c.Typed);
    Chord(VK_CONTROL, 'V');
    EXPECT_EQ(e->Text(), String(c.Shown) + c.Shown);
    // A value set from code replaces the whole text and takes the same case as typing does.
    e->SetTextProp(c.Typed);
    EXPECT_EQ(e->Text(), String(c.Shown));
    Free(e);
  }
}

TEST_F(TextEditOperatorTest, ANumberFollowsTheLocaleFocusedOrNot) {
  struct Case {
    TSystemLocale Locale;
    const char16_t *Unfocused, *Focused;
  } cases[] = {
      {TSystemLocale::Turkish, u"1.234,50", u"1234,5"},
      {TSystemLocale::EnglishUS, u"1,234.50", u"1234.5"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(&c - cases));
    UseLocale(c.Locale);
    TNumberEdit* e = NewEdit<TNumberEdit>();
    // A second editor 30 pixels below gives the focus somewhere to go at the end.
    TvlTextEdit* other = NewEdit(40);
    e->Properties()->SetDisplayFormat(u"#,##0.00");
    e->SetEditValue(Variant(1234.5));
    EXPECT_EQ(e->Text(), String(c.Unfocused));
    Focus(e);
    EXPECT_EQ(e->Text(), String(c.Focused));
    // A value set while the editor has the focus must be shown in the editing form, not the
    // display format.
    e->SetEditValue(Variant(1234.5));
    EXPECT_EQ(e->Text(), String(c.Focused)) << "set while focused";
    Focus(other);
    EXPECT_EQ(e->Text(), String(c.Unfocused));
    Free(e);
    Free(other);
  }
}

TEST_F(TextEditOperatorTest, ALocaleChangeReformatsAShownNumber) {
  TNumberEdit* e = NewEdit<TNumberEdit>();
  e->Properties()->SetDisplayFormat(u"#,##0.00");
  e->SetEditValue(Variant(1234.5));
  // This is the Turkish form that TearDown restores after every test. Only the locale switch
  // happens between the two expectations.
  EXPECT_EQ(e->Text(), u"1.234,50");
  UseLocale(TSystemLocale::EnglishUS);
  EXPECT_EQ(e->Text(), u"1,234.50");
}

TEST_F(TextEditOperatorTest, IncrementalSearchWithTheDottedAndDotlessI) {
  struct Case {
    TSystemLocale Locale;
    const char16_t *Typed, *Shown;
  } cases[] = {
      {TSystemLocale::Turkish, u"i", u"istanbul"},
      {TSystemLocale::Turkish, u"ı", u"ızmir"},
      {TSystemLocale::Turkish, u"İ", u"İstanbul"},
      {TSystemLocale::EnglishUS, u"i", u"izmir"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(&c - cases));
    UseLocale(c.Locale);
    TvlTextEdit* e = NewEdit();
    e->Properties()->LookupItems()->Add(u"Izmir");
    e->Properties()->LookupItems()->Add(u"İstanbul");
    Focus(e);
    Type(c.Typed);
    EXPECT_EQ(e->Text(), String(c.Shown));
    EXPECT_EQ(e->SelStart(), 1);
    Free(e);
  }
}

// --- Read-only, disabled, freed ------------------------------------------------------------------------------

// The framework drops an unposted change when the editor turns read-only;
// the text shows the value again at once instead of keeping the typed text
// until a later refresh wipes it.
TEST_F(TextEditOperatorTest, ReadOnlyToggledWhileFocused) {
  TvlTextEdit* e = NewEdit();
  // The value "12" is set from code before focusing, so "ab" is an unposted change on top of it.
  e->SetTextProp(u"12");
  Focus(e);
  e->SetSelection(2, 0);
  Type(u"ab");
  EXPECT_EQ(e->Text(), u"12ab");
  // Locked while focused: what was typed stays, as the edit value.
  e->Properties()->SetReadOnly(true);
  EXPECT_EQ(e->Text(), u"12ab");
  EXPECT_EQ(VarToStr(e->EditValue()), u"12ab");
  // Each of these tries to change the text while it is read-only: typing, Backspace, Delete, a
  // paste, and cut after select-all. The text must come through all of them unchanged.
  Type(u"c");
  Press(VK_BACK);
  Press(VK_DELETE);
  PutClipboard(u"xyz");
  Chord(VK_CONTROL, 'V');
  e->SelectAll();
  Chord(VK_CONTROL, 'X');
  EXPECT_EQ(e->Text(), u"12ab");
  // Unlocking must not bring back an older value.
  e->Properties()->SetReadOnly(false);
  EXPECT_EQ(e->Text(), u"12ab");
  e->SetSelection(2, 0);
  Type(u"c");
  EXPECT_EQ(e->Text(), u"12cab");
  // A value typed, validated with Enter and then made read-only stays.
  e->Properties()->SetValidateOnEnter(true);
  Press(VK_RETURN);
  e->Properties()->SetReadOnly(true);
  // A read-only round trip after Enter leaves both the text and the edit value at the validated
  // "12cab".
  e->Properties()->SetReadOnly(false);
  EXPECT_EQ(e->Text(), u"12cab");
  EXPECT_EQ(VarToStr(e->EditValue()), u"12cab");
}

TEST_F(TextEditOperatorTest, FreedOrDisabledFromItsHandlersWhileTyping) {
  // There are six runs, each event name combined with freeing or disabling.
  for (const char* on : {"change", "value", "validate"}) {
    for (Boolean disable : {false, true}) {
      SCOPED_TRACE(std::string(on) + (disable ? " disabled" : " freed"));
      TvlTextEdit* e = NewEdit();
      e->Properties()->SetValidateOnEnter(true);
      Focus(e);
      // The recorder is armed after focusing, so the click's own events cannot trigger it.
      Recorder->Target = e;
      Recorder->On = on;
      Recorder->Disable = disable;
      // Typing, Enter with ValidateOnEnter, and more typing raise change, value and validate
      // events. Whichever On names acts somewhere in this sequence, and any typing after a free
      // must not touch the freed editor.
      Type(u"ab");
      Press(VK_RETURN);
      Type(u"cd");
      EXPECT_EQ(Recorder->Target, nullptr) << "the handler ran";
      // A freed editor is not touched again. A disabled one must ignore further typing and is
      // freed here.
      if (disable) {
        EXPECT_FALSE(e->Enabled());
        const String text = e->Text();
        Type(u"x");
        EXPECT_EQ(e->Text(), text);
        Free(e);
      }
      // The recorder is reset for the next run even if the handler never fired.
      Recorder->Target = nullptr;
      Recorder->Events.clear();
    }
  }
}

// --- Long texts and lookup items -------------------------------------------------------------------------------

TEST_F(TextEditOperatorTest, AHundredThousandCharacters) {
  TvlTextEdit* e = NewEdit();
  // The text is 100000 copies of one non-ASCII character. It checks that the length is kept both
  // in Text and in the window's own WM_GETTEXTLENGTH.
  const String big(100000, u'ş');
  e->SetTextProp(big);
  EXPECT_EQ(e->Text().size(), 100000u);
  EXPECT_EQ(SendMessageW(e->WindowHandle(), WM_GETTEXTLENGTH, 0, 0), 100000);
  Focus(e);
  e->SetSelection(100000, 0);
  Type(u"x");
  EXPECT_EQ(e->Text().size(), 100001u);
  EXPECT_EQ(e->CursorPos(), 100001);
  // The limit is lowered far below the current length. Replacing the whole selection with one
  // character is still accepted.
  e->Properties()->SetMaxLength(10);
  e->SelectAll();
  Type(u"y");
  EXPECT_EQ(e->Text(), u"y");
}

TEST_F(TextEditOperatorTest, LookupItemsWithDuplicatesAndEmptyItems) {
  TvlTextEdit* e = NewEdit();
  // The items by index are 0 "", 1 "Beta", 2 "Beta", 3 "", 4 "Bravo". Searches must pick the first
  // match, and stepping must visit the duplicate and the empty items one by one.
  for (const char16_t* s : {u"", u"Beta", u"Beta", u"", u"Bravo"}) e->Properties()->LookupItems()->Add(s);
  TvlCustomTextEditLookupData* data = e->LookupData();
  Focus(e);
  Type(u"b");
  EXPECT_EQ(e->Text(), u"beta");
  EXPECT_EQ(data->CurrentKey(), 1);
  Type(u"r");
  EXPECT_EQ(e->Text(), u"bravo");
  EXPECT_EQ(data->CurrentKey(), 4);
  // Stepping with Go and the second argument false goes 0, 1, 2, 3. Key 2 still shows "Beta", and
  // key 3 shows an empty text with ItemIndex 3.
  data->Go(egdBegin, false);
  EXPECT_EQ(e->Text(), u"");
  data->Go(egdNext, false);
  EXPECT_EQ(e->Text(), u"Beta");
  data->Go(egdNext, false);
  EXPECT_EQ(data->CurrentKey(), 2);
  EXPECT_EQ(e->Text(), u"Beta");
  data->Go(egdNext, false);
  EXPECT_EQ(e->Text(), u"");
  EXPECT_EQ(e->ItemIndex(), 3);
  e->SetItemIndex(4);
  EXPECT_EQ(e->Text(), u"Bravo");
  e->SetItemIndex(0);
  EXPECT_EQ(e->Text(), u"");
}

}  // namespace
