// The text editor driven with real keys, mouse and clipboard on the headless
// screen, its properties, its lookup items and the filter edit helpers.
#include <gtest/gtest.h>

#include "lib/data/vlValueTypes.h"
#include "lib/editors/framework/vlEditConsts.h"
#include "lib/editors/text/vlFilterEdit.h"
#include "lib/editors/text/vlMemo.h"
#include "lib/editors/text/vlTextEdit.h"
#include "platform/classes/StringLists.h"
#include "tests/lib/editors/FormFromText.h"
#include "platform/classes/FormText.h"
#include "platform/classes/Filer.h"
#include "platform/classes/Resources.h"
#include "platform/classes/Streams.h"
#include "platform/vcl/Forms.h"
#include "platform/rtl/Finally.h"
#include "platform/rtl/Locale.h"
#include "platform/rtl/Conversions.h"
#include "platform/win/Windows.h"
#include "tests/lib/lookandfeel/ControlFixture.h"

using namespace win;

namespace {

// This writes AText, with its terminating zero, to the clipboard as CF_UNICODETEXT. A failed
// OpenClipboard stops the test through ASSERT_TRUE before anything is written.
void PutClipboardText(const String& AText) {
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

class TextEditTest : public controltest::ControlFixture {
 protected:
  // The editor carries no event handlers, unlike the operator fixture's editors.
  TvlTextEdit* NewEdit(Integer ATop = 10) {
    TvlTextEdit* e = Add<TvlTextEdit>(10, ATop, 150, 21);
    Pump();
    return e;
  }
  void Focus(TvlTextEdit* AEdit) {
    // Clicks at (100, 10) inside the editor, then pumps so the focus change is handled before the
    // test goes on.
    ClickAt(AEdit, 100, 10);
    Pump();
  }
};

// --- Typing, Text and clearing ------------------------------------------------------------------------------

TEST_F(TextEditTest, TypedTextIsReadThroughTextAndClearedByWritingEmpty) {
  TvlTextEdit* e = NewEdit();
  e->Properties()->Alignment()->SetHorz(taCenter);
  // With MaxLength 8, typing "12345" and then "6789" keeps only "678" of the second run.
  e->Properties()->SetMaxLength(8);
  Focus(e);
  Display.TypeText(u"12345");
  Pump();
  EXPECT_EQ(e->Text(), u"12345");
  EXPECT_TRUE(e->ModifiedAfterEnter());
  // The window's own limit stops typing at MaxLength.
  Display.TypeText(u"6789");
  Pump();
  EXPECT_EQ(e->Text(), u"12345678");
  e->SetTextProp(u"");
  Pump();
  EXPECT_EQ(e->Text(), u"");
  // Clearing through Text also empties the edit value, not only the shown text.
  EXPECT_TRUE(VarToStr(e->EditValue()).empty());
}

TEST_F(TextEditTest, WritingTextSetsTheEditValue) {
  TvlTextEdit* e = NewEdit();
  e->SetTextProp(u"Kontör");
  EXPECT_EQ(VarToStr(e->EditValue()), u"Kontör");
  e->SetEditValue(Variant(u"abc"));
  EXPECT_EQ(e->Text(), u"abc");
}

TEST_F(TextEditTest, GetTextWithAOneCharacterBufferCopiesNothing) {
  TvlTextEdit* e = NewEdit();
  e->SetTextProp(u"abc");
  // The buffer is prefilled with 'x' so any write shows. A size of 1 leaves room only for the
  // terminator, and a size of 3 copies "ab" plus the terminator.
  Char buffer[4] = {u'x', u'x', u'x', u'x'};
  EXPECT_EQ(SendMessageW(e->WindowHandle(), WM_GETTEXT, 1, reinterpret_cast<LPARAM>(buffer)), 0);
  EXPECT_EQ(buffer[0], 0);
  // With a size of 0 nothing may be written, and the call returns 0.
  EXPECT_EQ(SendMessageW(e->WindowHandle(), WM_GETTEXT, 0, reinterpret_cast<LPARAM>(buffer)), 0);
  EXPECT_EQ(SendMessageW(e->WindowHandle(), WM_GETTEXT, 3, reinterpret_cast<LPARAM>(buffer)), 2);
  EXPECT_EQ(String(buffer), u"ab");
  EXPECT_EQ(SendMessageW(e->WindowHandle(), WM_GETTEXTLENGTH, 0, 0), 3);
}

TEST_F(TextEditTest, PasteBeyondMaxLengthKeepsThePreparedText) {
  TvlTextEdit* e = NewEdit();
  e->Properties()->SetMaxLength(5);
  Focus(e);
  Display.TypeText(u"12345");
  Pump();
  e->SetSelection(2, 0);
  PutClipboardText(u"6789");
  Display.KeyDown(VK_CONTROL);
  Display.KeyPress('V');
  Display.KeyUp(VK_CONTROL);
  Pump();
  // The paste is cut to MaxLength 5: "12" plus "678", with the old tail dropped. The caret lands
  // after the inserted part, at 5.
  EXPECT_EQ(e->Text(), u"12678");
  EXPECT_EQ(e->SelStart(), 5);
  EXPECT_EQ(e->CursorPos(), 5);
}

TEST_F(TextEditTest, PrepareInsertionCases) {
  TvlTextEdit* e = NewEdit();
  e->Properties()->SetMaxLength(5);
  Focus(e);
  // Each case gives the text, the selection and the insertion. It expects acceptance, the
  // resulting text and the caret. For instance, "12345" with "23" selected and "x" inserted gives
  // "1x45" with the caret at 2.
  struct TCase {
    const char16_t* Text;
    Integer SelStart, SelLength;
    const char16_t* Insert;
    Boolean Accepted;
    const char16_t* NewText;
    Integer Caret;
  } cases[] = {
      {u"", 0, 0, u"123456789", true, u"12345", 5},
      {u"12345", 2, 0, u"6789", true, u"12678", 5},
      {u"12345", 1, 2, u"x", true, u"1x45", 2},
      {u"1234", 4, 0, u"ab", true, u"1234a", 5},
  };
  for (const TCase& c : cases) {
    e->SetTextProp(c.Text);
    e->SetSelection(c.SelStart, c.SelLength);
    // The call is wrapped in the keyboard-action flag so PrepareInsertion treats the insertion as
    // typed, not pasted. The flag is cleared again right after.
    e->SetKeyboardAction(true);
    String text;
    Integer caret = -1;
    const Boolean accepted = e->PrepareInsertion(c.Insert, text, caret);
    e->SetKeyboardAction(false);
    EXPECT_EQ(accepted, c.Accepted) << std::string(c.Text, c.Text + 0);
    EXPECT_EQ(text, String(c.NewText));
    EXPECT_EQ(caret, c.Caret);
  }
  // MaxLength lowered below the text before the selection: every keyboard insertion is refused.
  e->Properties()->SetMaxLength(8);
  // MaxLength 8 lets the 7 characters in. Lowering it to 3 afterwards leaves 5 characters before
  // the caret, already over the limit.
  e->SetTextProp(u"1234567");
  e->Properties()->SetMaxLength(3);
  e->SetSelection(5, 0);
  e->SetKeyboardAction(true);
  String text;
  Integer caret = 0;
  EXPECT_FALSE(e->PrepareInsertion(u"x", text, caret));
  e->SetKeyboardAction(false);
}

TEST_F(TextEditTest, PasswordEchoShowsStarsAndTheTextStays) {
  TvlTextEdit* e = NewEdit();
  e->Properties()->SetEchoMode(eemPassword);
  Focus(e);
  Display.TypeText(u"gizli");
  Pump();
  EXPECT_EQ(e->Text(), u"gizli");
  // Text keeps the real characters. The display text shows one echo character per character, and
  // the inner window carries ES_PASSWORD with a non-zero password character.
  EXPECT_EQ(e->Properties()->GetDisplayText(Variant(u"gizli")), u"*****");
  HWND inner = e->InnerControl()->WindowHandle();
  EXPECT_TRUE(GetWindowLongPtrW(inner, GWL_STYLE) & ES_PASSWORD);
  EXPECT_NE(SendMessageW(inner, EM_GETPASSWORDCHAR, 0, 0), 0);
  e->Properties()->SetPasswordChar(u'#');
  EXPECT_EQ(e->Properties()->GetDisplayText(Variant(u"ab")), u"##");
}

TEST_F(TextEditTest, UpperCaseFollowsTheTurkishRules) {
  TvlTextEdit* e = NewEdit();
  e->Properties()->SetCharCase(ecUpperCase);
  Focus(e);
  Display.TypeText(u"iı");
  Pump();
  EXPECT_EQ(e->Text(), u"İI");
  e->SetTextProp(u"şişe");
  // A value set from code gets the same upper-casing as typed text.
  EXPECT_EQ(e->Text(), u"ŞİŞE");
}

// --- Properties ----------------------------------------------------------------------------------------------

TEST(TextEditPropertiesTest, MaxLengthAndBounds) {
  TvlTextEditProperties* p = New<TvlTextEditProperties>(static_cast<TPersistent*>(nullptr));
  // Finally frees the ownerless properties when the scope ends, even after a failed expectation.
  Finally freed([&] { Free(p); });
  EXPECT_EQ(p->MaxLength(), 0);
  // A negative MaxLength is stored as 0, yet it still counts as an assigned value.
  p->SetMaxLength(-5);
  EXPECT_EQ(p->MaxLength(), 0);
  EXPECT_TRUE(p->AssignedValues()->MaxLength());
  p->SetMinValue(10);
  // Bound 0 is the minimum and bound 1 the maximum. A minimum above the maximum turns the range
  // check off.
  EXPECT_TRUE(p->HasBound(0));
  EXPECT_FALSE(p->HasBound(1));
  p->SetMaxValue(5);
  EXPECT_FALSE(p->HasRangeCheck());
  p->SetMaxValue(20);
  EXPECT_TRUE(p->HasBound(0) && p->HasBound(1));
}

// Properties of a numeric editor, as the spin and currency editors are.
class TNumericProperties : public TvlTextEditProperties {
  CL_CLASS(TNumericProperties, TvlTextEditProperties)
 public:
  Boolean EditsNumbers() override { return true; }
  // The test sets Grouping to choose whether digits are grouped while editing.
  Boolean GroupsDigitsWhileEditing(Boolean) override { return Grouping; }
  Boolean Grouping{};
};
CL_IMPLEMENT_CLASS(TNumericProperties)

TEST(TextEditPropertiesTest, AMinimumAboveTheMaximumIsRefusedWithAnError) {
  TNumericProperties* p = New<TNumericProperties>(static_cast<TPersistent*>(nullptr));
  Finally freed([&] { Free(p); });
  p->SetMinValue(10);
  p->SetMaxValue(5);
  Variant v(u"7");
  String error;
  Boolean failed = false;
  // With a minimum of 10 above a maximum of 5, validation throws EvlEditError instead of just
  // marking the value failed. With the range 10 to 20, the value 30 sets failed and the bounds
  // message.
  EXPECT_THROW(p->ValidateDisplayValue(v, error, failed, nullptr), EvlEditError);
  p->SetMaxValue(20);
  v = Variant(30.0);
  p->ValidateDisplayValue(v, error, failed, nullptr);
  EXPECT_TRUE(failed);
  EXPECT_EQ(error, u"Value out of bounds");
}

TEST(TextEditPropertiesTest, NumbersAndThousandSeparators) {
  TFormatSettings& fs = FormatSettings();
  const Char sep = fs.ThousandSeparator, dec = fs.DecimalSeparator;
  // The global separators are restored on exit, so later tests see the settings they started with.
  Finally restore([&] {
    fs.ThousandSeparator = sep;
    fs.DecimalSeparator = dec;
  });
  fs.ThousandSeparator = u',';
  fs.DecimalSeparator = u'.';
  // Only the integer part is grouped. The sign, the decimal part, an exponent and surrounding
  // spaces are kept as they are, and three digits get no separator.
  EXPECT_EQ(vlInsertThousandSeparators(u"1234567"), u"1,234,567");
  EXPECT_EQ(vlInsertThousandSeparators(u"-1234.5"), u"-1,234.5");
  EXPECT_EQ(vlInsertThousandSeparators(u"123"), u"123");
  EXPECT_EQ(vlInsertThousandSeparators(u" 1234E5 "), u" 1,234E5 ");
  TNumericProperties* p = New<TNumericProperties>(static_cast<TPersistent*>(nullptr));
  Finally freed([&] { Free(p); });
  Variant d;
  // Without Grouping the value is shown plain. With Grouping on, the same call inserts the
  // thousand separator.
  p->PrepareDisplayValue(Variant(1234.5), d, true);
  EXPECT_EQ(VarToStr(d), u"1234.5");
  p->Grouping = true;
  p->PrepareDisplayValue(Variant(1234.5), d, true);
  EXPECT_EQ(VarToStr(d), u"1,234.5");
  // A date-time value cannot be shown as a number by these properties and raises EConvertError.
  EXPECT_THROW(p->PrepareDisplayValue(VarFromDateTime(1.0) , d, true), EConvertError);
}

// A properties class with the editing style of a fixed list.
class TFixedListProperties : public TvlTextEditProperties {
  CL_CLASS(TFixedListProperties, TvlTextEditProperties)
 public:
  TvlEditEditingStyle GetTextEditingStyle() override { return Style; }
  // Style starts as a fixed list. The test later switches it to esEdit to compare.
  TvlEditEditingStyle Style{esFixedList};
};
CL_IMPLEMENT_CLASS(TFixedListProperties)

TEST(TextEditPropertiesTest, LookupStylesCheckTheText) {
  TFixedListProperties* p = New<TFixedListProperties>(static_cast<TPersistent*>(nullptr));
  Finally freed([&] { Free(p); });
  p->LookupItems()->Add(u"Apple");
  p->LookupItems()->Add(u"Banana");
  p->SetCharCase(ecUpperCase);
  Variant v(u"banana");
  // A fixed list accepts "banana" because it matches "Banana" ignoring case, and rewrites it in
  // the CharCase, here "BANANA". It rejects "Cherry", which esEdit then accepts.
  EXPECT_TRUE(p->IsDisplayValueValid(v, true));
  EXPECT_EQ(VarToStr(v), u"BANANA");
  v = Variant(u"Cherry");
  EXPECT_FALSE(p->IsDisplayValueValid(v, true));
  p->Style = esEdit;
  EXPECT_TRUE(p->IsDisplayValueValid(v, true));
}

// --- Acceptable characters --------------------------------------------------------------------------------------

class TValidCharsEdit : public TvlTextEdit {
  CL_CLASS(TValidCharsEdit, TvlTextEdit)
 public:
  // Exposes the protected IsCharAcceptable to the test.
  Boolean Accepts(Char C) { return IsCharAcceptable(C); }
};
CL_IMPLEMENT_CLASS(TValidCharsEdit)

// A provider that accepts no character by itself, so ValidChars decides.
class TStrictProvider : public TvlCustomEditDefaultValuesProvider {
  CL_CLASS(TStrictProvider, TvlCustomEditDefaultValuesProvider)
 public:
  // Refusing every character leaves ValidChars as the only way a character can be accepted.
  Boolean IsValidChar(Char) override { return false; }
};
CL_IMPLEMENT_CLASS(TStrictProvider)

TEST_F(TextEditTest, ACharacterIsAcceptableByItsWholeCode) {
  TValidCharsEdit* e = Add<TValidCharsEdit>(10, 10, 100, 21);
  TStrictProvider* provider = New<TStrictProvider>(static_cast<TPersistent*>(nullptr));
  // The editor gets back its data binding's provider before this provider is freed, so it is never
  // left pointing at a freed object.
  Finally freed([&] {
    e->Properties()->SetIDefaultValuesProvider(e->DataBinding()->IDefaultValuesProvider());
    Free(provider);
  });
  e->Properties()->SetIDefaultValuesProvider(provider);
  TvlTextEditChars chars;
  chars.Include(Byte('_'));
  e->Properties()->SetValidChars(chars);
  // '_' is accepted only through ValidChars, since the provider refuses everything.
  EXPECT_TRUE(e->Accepts(u'_'));
  // U+015F has the low byte of '_'.
  EXPECT_FALSE(e->Accepts(u'ş'));
}

// Counts the notifications a properties object sends.
struct TPropertiesNotices : public TObject {
  CL_CLASS(TPropertiesNotices, TObject)
 public:
  Integer Count{};
  // Counts each OnPropertiesChanged notice.
  void Changed(TObject*) { ++Count; }
};
CL_IMPLEMENT_CLASS(TPropertiesNotices)

// An editor's properties tell it of a new provider (its shown text follows
// the data's defaults); properties owned by anything else stay quiet, as a
// grid sets a column's provider for every cell it shows.
TEST_F(TextEditTest, ANewProviderIsAnnouncedOnlyToAnEditor) {
  TvlTextEdit* plain = NewEdit();
  TValidCharsEdit* derived = Add<TValidCharsEdit>(10, 40, 150, 21);
  TComponent* component = New<TComponent>(static_cast<TComponent*>(nullptr));
  TvlTextEditProperties* ofComponent = New<TvlTextEditProperties>(static_cast<TPersistent*>(component));
  TvlTextEditProperties* ofNothing = New<TvlTextEditProperties>(static_cast<TPersistent*>(nullptr));
  TStrictProvider* provider = New<TStrictProvider>(static_cast<TPersistent*>(nullptr));
  TPropertiesNotices* notices = New<TPropertiesNotices>();
  Finally freed([&] {
    Free(ofNothing);
    Free(ofComponent);
    Free(component);
    Free(provider);
    Free(notices);
  });
  struct Case {
    const char* Name;
    TvlCustomEditProperties* Properties;
    // Expected notices: one for each editor's properties, the plain and the derived one. None for
    // properties owned by a plain component or by nothing.
    Integer Notices;
  } cases[] = {
      {"a text edit's", plain->Properties(), 1},
      {"a derived edit's", derived->Properties(), 1},
      {"a component's", ofComponent, 0},
      {"ownerless", ofNothing, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    TvlCustomEditProperties* p = c.Properties;
    // The provider and the change hook are saved and put back after each case, so the editors and
    // objects end as they started.
    IvlEditDefaultValuesProvider* own = p->IDefaultValuesProvider();
    const TNotifyEvent hook = p->OnPropertiesChanged();
    p->SetOnPropertiesChanged(TNotifyEvent(notices, &TPropertiesNotices::Changed));
    // The count is reset after installing the hook, so only the provider change is counted.
    notices->Count = 0;
    p->SetIDefaultValuesProvider(provider);
    EXPECT_EQ(notices->Count, c.Notices);
    EXPECT_EQ(p->IDefaultValuesProvider(), provider);
    p->SetIDefaultValuesProvider(own);
    p->SetOnPropertiesChanged(hook);
  }
}

// --- Incremental search -----------------------------------------------------------------------------------------

TEST_F(TextEditTest, IncrementalSearchCompletesFromTheItems) {
  TvlTextEdit* e = NewEdit();
  e->Properties()->LookupItems()->Add(u"Alpha");
  e->Properties()->LookupItems()->Add(u"Beta");
  e->Properties()->LookupItems()->Add(u"Bravo");
  Focus(e);
  Display.TypeText(u"b");
  Pump();
  // "b" completes to the first matching item. The typed letter keeps its case and the rest, "eta",
  // is selected from 1 for 3 characters.
  EXPECT_EQ(e->Text(), u"beta");
  EXPECT_EQ(e->SelStart(), 1);
  EXPECT_EQ(e->SelLength(), 3);
  Display.TypeText(u"r");
  Pump();
  EXPECT_EQ(e->Text(), u"bravo");
  EXPECT_EQ(e->SelText(), u"avo");
  // Backspace removes the selected completion together with the "r". Searching again from "b"
  // brings back "beta" with "eta" selected.
  Display.KeyPress(VK_BACK);
  Pump();
  EXPECT_EQ(e->Text(), u"beta");
  EXPECT_EQ(e->SelText(), u"eta");
}

TEST_F(TextEditTest, GoStepsThroughTheItems) {
  TvlTextEdit* e = NewEdit();
  for (Integer i = 0; i < 12; ++i) e->Properties()->LookupItems()->Add(u"item" + IntToStr(i));
  TvlCustomTextEditLookupData* data = e->LookupData();
  ASSERT_TRUE(data);
  // A key of -1 starts with no item chosen.
  data->SetCurrentKey(Variant(-1));
  data->Go(egdPageDown, false);
  EXPECT_EQ(data->CurrentKey(), 7);
  data->Go(egdEnd, false);
  // Next without wrap stays on the last item, 11. Next with wrap goes to 0, and Prev with wrap
  // goes back to 11.
  data->Go(egdNext, false);
  EXPECT_EQ(data->CurrentKey(), 11);
  data->Go(egdNext, true);
  EXPECT_EQ(data->CurrentKey(), 0);
  data->Go(egdPrev, true);
  EXPECT_EQ(data->CurrentKey(), 11);
  EXPECT_EQ(e->Text(), u"item11");
  // No wrap-around for a search from the last item.
  String s = u"item", tail;
  EXPECT_FALSE(data->Locate(s, tail, true));
}

// --- Filter helpers -----------------------------------------------------------------------------------------------

TEST(FilterEditTest, HelpersOperatorsAndValues) {
  EXPECT_EQ(vlFilterEditsController()->FindHelper(ClassOf<TvlTextEditProperties>()),
            ClassOf<TvlFilterTextEditHelper>());
  // The derived fixed-list properties get the same helper class as plain text properties.
  EXPECT_EQ(vlFilterEditsController()->FindHelper(ClassOf<TFixedListProperties>()),
            ClassOf<TvlFilterTextEditHelper>());
  TvlCustomFilterEditHelperClass helper = ClassOf<TvlFilterTextEditHelper>();
  const TvlFilterControlOperators ints =
      helper->GetSupportedFilterOperators(nullptr, ClassOf<TvlIntegerValueType>(), false);
  EXPECT_FALSE(ints.Contains(fcoLike));
  EXPECT_TRUE(ints.Contains(fcoEqual));
  EXPECT_TRUE(helper->GetSupportedFilterOperators(nullptr, ClassOf<TvlStringValueType>(), false).Contains(fcoLike));
  EXPECT_EQ(vlGetFilterControlOperatorText(vlFilterOperatorToControlOperator(foEqual, true)), u"is blank");
  EXPECT_EQ(vlFilterOperatorToControlOperator(foBetween, false), fcoBetween);
  EXPECT_EQ(vlFilterOperatorToControlOperator(foInFuture, false), fcoInFuture);
  EXPECT_EQ(vlFilterControlOperatorToKind(fcoNonBlanks), foNotEqual);
  EXPECT_EQ(vlFilterControlOperatorToKind(fcoNextYear), foNextYear);
  EXPECT_EQ(vlGetFilterControlOperatorText(fcoLessEqual), u"is less than or equal to");
  Variant v(u"");
  // An empty string for an integer field becomes Null, while a string field keeps it as a string.
  // "abc" is refused for Equal on an integer field, but Like lets it through.
  vlValidateFilterValue(nullptr, v, fcoEqual, helper, ClassOf<TvlIntegerValueType>());
  EXPECT_TRUE(VarIsNull(v));
  v = Variant(u"");
  vlValidateFilterValue(nullptr, v, fcoEqual, helper, ClassOf<TvlStringValueType>());
  EXPECT_TRUE(VarIsStr(v));
  v = Variant(u"abc");
  EXPECT_THROW(vlValidateFilterValue(nullptr, v, fcoEqual, helper, ClassOf<TvlIntegerValueType>()),
               EvlFilterControlError);
  v = Variant(u"abc");
  EXPECT_NO_THROW(vlValidateFilterValue(nullptr, v, fcoLike, helper, ClassOf<TvlIntegerValueType>()));
}

}  // namespace

namespace {

// The program's twelve input fields: centred, bold, BeepOnError, a MaxLength
// of 3 to 8, one read-only; read from a form file, typed into with real
// keys, read through Text and cleared by writing "".
TEST_F(TextEditTest, TwelveFieldsFromAFormFile) {
  std::string text = "object Form1: TForm\n  Left = 0\n  Top = 0\n  Width = 400\n  Height = 420\n";
  // Each field is 30 pixels below the last. MaxLength cycles from 3 to 8 as 3 + i % 6, and field
  // 11 is read-only.
  for (int i = 0; i < 12; ++i) {
    text += "  object Field" + std::to_string(i) + ": TvlTextEdit\n    Left = 8\n    Top = " +
            std::to_string(8 + i * 30) + "\n    Width = 121\n    Height = 21\n" +
            "    Properties.Alignment.Horz = taCenter\n    Properties.BeepOnError = True\n" +
            "    Properties.MaxLength = " + std::to_string(3 + i % 6) + "\n" +
            (i == 11 ? "    Properties.ReadOnly = True\n" : "") + "    Style.Font.Style = [fsBold]\n  end\n";
  }
  text += "end\n";
  TForm* form = NewFormFromText(RawByteString(text.c_str()));
  Finally freeForm([&] { Free(form); });
  // poDesigned keeps the form at the bounds set next, so the click coordinates land on the fields.
  form->SetPosition(poDesigned);
  form->SetBounds(100, 100, 400, 420);
  form->Show();
  Pump();
  for (int i = 0; i < 12; ++i) {
    auto* e = dynamic_cast<TvlTextEdit*>(form->FindComponent(u"Field" + IntToStr(i)));
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->Properties()->Alignment()->Horz(), taCenter);
    EXPECT_EQ(e->Properties()->MaxLength(), 3 + i % 6);
    EXPECT_TRUE(e->Style()->Font()->Style().Contains(fsBold));
    ClickAt(e, 60, 10);
    Display.TypeText(u"123456789");
    Pump();
    // Each field keeps the first MaxLength characters of "123456789". For instance, i = 7 gives 3
    // + 1 = 4 and "1234", while the read-only field 11 stays empty.
    const String typed = i == 11 ? String() : String(u"123456789").substr(0, size_t(3 + i % 6));
    EXPECT_EQ(e->Text(), typed) << i;
    e->SetTextProp(u"");
    EXPECT_EQ(e->Text(), u"") << i;
  }
}

}  // namespace

// --- Lookup navigation in place, edit mode, the inner edit's clip and CM_ENTER ------------------------------------

namespace {

// The combo box's permission: the navigation keys step through the items.
class TNavigatingEdit : public TvlTextEdit {
  CL_CLASS(TNavigatingEdit, TvlTextEdit)
 public:
  // Returning true lets the arrow keys step through the lookup items.
  Boolean AllowsLookupNavigation(Boolean) override { return true; }
};
CL_IMPLEMENT_CLASS(TNavigatingEdit)

class TEditProbe : public TObject {
  CL_CLASS(TEditProbe, TObject)
 public:
  // Records the text at the moment of each post, so the test sees which item was posted.
  void Posted(TObject* Sender) { Posts.push_back(static_cast<TvlTextEdit*>(Sender)->Text()); }
  void Editing(TObject* Sender, Boolean&) {
    ++EditingCalls;
    // Records whether the editor reports it is setting edit mode while OnEditing runs.
    SettingSeen = static_cast<TvlCustomEdit*>(Sender)->IsEditModeSetting();
  }
  std::vector<String> Posts;
  Integer EditingCalls{};
  Boolean SettingSeen{};
};
CL_IMPLEMENT_CLASS(TEditProbe)

template <class T>
T* NewInplace(TComponent* AOwner) {
  // Builds T through CreateFrom with TvlCustomEdit's (TComponent*, Boolean) constructor, passing
  // true. The tests below use this for their in-place editors.
  return static_cast<T*>(CreateFrom(ClassOf<T>(), static_cast<void (TvlCustomEdit::*)(TComponent*, Boolean)>(
                                                      &TvlCustomEdit::Create),
                                    AOwner, true));
}

TEST_F(TextEditTest, LookupNavigationInPlacePostsAtOnceWithImmediatePost) {
  TEditProbe* probe = New<TEditProbe>();
  Finally freeProbe([&] { Free(probe); });
  for (Boolean immediate : {false, true}) {
    probe->Posts.clear();
    TNavigatingEdit* e = NewInplace<TNavigatingEdit>(Form);
    e->SetParent(Form);
    e->SetBounds(10, 10, 150, 21);
    e->Properties()->LookupItems()->Add(u"Alpha");
    e->Properties()->LookupItems()->Add(u"Beta");
    e->Properties()->SetImmediatePost(immediate);
    e->SetOnPostEditValue(TNotifyEvent(probe, &TEditProbe::Posted));
    // Activate takes the data pointer by reference. The test frees whatever it holds after freeing
    // the editor.
    TvlCustomEditData* data = nullptr;
    e->Activate(data);
    Pump();
    ASSERT_TRUE(e->Focused());
    Display.KeyPress(VK_DOWN);
    Pump();
    EXPECT_EQ(e->Text(), u"Alpha");
    Display.KeyPress(VK_DOWN);
    Pump();
    EXPECT_EQ(e->Text(), u"Beta");
    // With ImmediatePost, each arrow step posts its item at once and leaves the editor unmodified.
    // Without it, nothing is posted and the editor stays modified.
    const std::vector<String> expected = immediate ? std::vector<String>{u"Alpha", u"Beta"} : std::vector<String>{};
    EXPECT_EQ(probe->Posts, expected) << immediate;
    EXPECT_EQ(e->EditModified(), !immediate);
    Free(e);
    Free(data);
  }
}

TEST_F(TextEditTest, OnEditingRunsWhileTheEditorSetsEditMode) {
  TEditProbe* probe = New<TEditProbe>();
  Finally freeProbe([&] { Free(probe); });
  TvlTextEdit* e = NewEdit();
  e->SetOnEditing(TvlEditEditingEvent(probe, &TEditProbe::Editing));
  Focus(e);
  Display.TypeText(u"a");
  Pump();
  EXPECT_EQ(e->Text(), u"a");
  EXPECT_GE(probe->EditingCalls, 1);
  EXPECT_TRUE(probe->SettingSeen);
  // The setting flag is on only during the handler and is off again once typing is done.
  EXPECT_FALSE(e->IsEditModeSetting());
}

// A filter row's editor comes from the owner's in-place list, which keeps
// and frees it.
TEST_F(TextEditTest, AFilterEditorComesFromTheInplaceList) {
  // The list is owned by the form, and the filter editor it hands out is owned by the form too.
  TvlInplaceEditList* list = New<TvlInplaceEditList>(static_cast<TComponent*>(Form));
  Finally freeList([&] { Free(list); });
  TvlTextEditProperties* column = New<TvlTextEditProperties>(static_cast<TPersistent*>(nullptr));
  Finally freeColumn([&] { Free(column); });
  column->SetMaxLength(7);
  TvlCustomFilterEditHelperClass helper = ClassOf<TvlFilterTextEditHelper>();
  TvlCustomEdit* edit = helper->GetFilterEdit(column, list);
  ASSERT_NE(edit, nullptr);
  EXPECT_EQ(list->Count(), 1);
  EXPECT_TRUE(edit->IsInplace());
  EXPECT_EQ(edit->Owner(), Form);
  // The filter editor copies the column's MaxLength of 7 and turns ValidateOnEnter on.
  EXPECT_EQ(static_cast<TvlTextEdit*>(edit)->Properties()->MaxLength(), 7);
  EXPECT_TRUE(static_cast<TvlTextEdit*>(edit)->Properties()->ValidateOnEnter());
  // A second request returns the same editor and adds nothing to the list.
  EXPECT_EQ(helper->GetFilterEdit(column, list), edit);
  EXPECT_EQ(list->Count(), 1);
}

// An in-place editor started by a typed key takes that key as an edit: a
// value of that one character is kept when editing ends, like a longer one.
TEST_F(TextEditTest, AKeyThatStartsAnInplaceEditorIsAnEdit) {
  Focus(NewEdit(60));  // the form is active: the in-place editor takes the focus at once
  for (const String& typed : {String(u"7"), String(u"78")}) {
    SCOPED_TRACE(typed.size());
    TvlCustomEditData* data = nullptr;
    TvlTextEdit* e = NewInplace<TvlTextEdit>(Form);
    // Both objects are freed even when an ASSERT leaves the loop body early.
    Finally freeBoth([&] {
      Free(e);
      Free(data);
    });
    e->SetParent(Form);
    e->SetBounds(10, 10, 150, 21);
    // The starting value "5" must be replaced by the key that starts editing.
    e->SetEditValue(Variant(u"5"));
    Pump();
    e->ActivateByKey(typed[0], data);
    Pump();
    ASSERT_TRUE(e->Focused());
    EXPECT_EQ(e->Text(), typed.substr(0, 1));
    if (typed.size() > 1) {
      Display.TypeText(typed.substr(1));
      Pump();
    }
    EXPECT_TRUE(e->ModifiedAfterEnter());
    // Deactivate keeps the typed text as the edit value: "7" for one key, "78" for two.
    ASSERT_TRUE(e->Deactivate());
    EXPECT_EQ(VarToStr(e->EditValue()), typed);
  }
}

// In place, the inner edit is clipped one pixel inside the cell at top and
// bottom, so it never paints over the grid lines.
TEST_F(TextEditTest, TheInnerEditOfAnInplaceEditorIsClippedInsideTheCell) {
  TvlTextEdit* e = NewInplace<TvlTextEdit>(Form);
  e->SetParent(Form);
  const Integer h = e->InnerTextHeight();
  // The editor is given the inner text height, so the inner edit fills it from top to bottom.
  e->SetBounds(10, 10, 150, h);
  TvlCustomEditData* data = nullptr;
  e->Activate(data);
  Pump();
  TWinControl* inner = e->InnerEdit()->GetControl();
  ASSERT_EQ(inner->Height(), h);
  inner->SetVisible(false);
  inner->SetVisible(true);  // the container lays its inner control out again
  Pump();
  HRGN rgn = CreateRectRgn(0, 0, 0, 0);
  // The clip must be a single rectangle.
  ASSERT_EQ(GetWindowRgn(inner->WindowHandle(), rgn), SIMPLEREGION);
  RECT box{};
  GetRgnBox(rgn, &box);
  DeleteObject(rgn);
  const TRect client = e->ViewInfo()->ClientRect;
  // The region starts one pixel below the client top and ends one pixel above its bottom, both
  // relative to the inner edit's top and held inside 0 to h. For instance, a client of 0 to h with
  // the inner edit at 0 gives 1 to h - 1.
  EXPECT_EQ(box.top, std::max(0, client.Top + 1 - inner->Top()));
  EXPECT_EQ(box.bottom, std::min(h, client.Bottom - 1 - inner->Top()));
  Free(e);
  Free(data);
}

// Entering an editor whose data can change makes its inner edit writable
// (it may have been left read-only, as a data-aware binding does while its
// data is unavailable); a read-only editor stays read-only.
TEST_F(TextEditTest, EnteringMakesTheInnerEditWritableUnlessReadOnly) {
  TvlTextEdit* e = NewEdit();
  TvlTextEdit* readOnly = NewEdit(40);
  readOnly->Properties()->SetReadOnly(true);
  for (TvlTextEdit* edit : {e, readOnly}) {
    // The inner edit is forced read-only before entering, as a binding without data would leave
    // it.
    edit->InnerEdit()->SetReadOnly(true);
    Focus(edit);
    Display.TypeText(u"ab");
    Pump();
    // Only the editor without ReadOnly takes the typing and comes out writable.
    EXPECT_EQ(edit->Text(), edit == e ? u"ab" : u"");
    EXPECT_EQ(edit->InnerEdit()->GetReadOnly(), edit == readOnly);
  }
}

// Switched to read-only while it has the focus, an editor keeps what was
// typed: the text becomes the edit value before the field locks, whether
// Enter was pressed first or not (an unbound editor has nowhere to post it).
TEST_F(TextEditTest, TypedTextStaysWhenTheFieldLocksWhileFocused) {
  // This gives three runs: the text editor with and without Enter, and the memo without.
  for (const Boolean memo : {false, true})
    for (const Boolean enter : {false, true}) {
      if (memo && enter) continue;  // Enter is a line break there
      SCOPED_TRACE(std::string(memo ? "memo" : "text editor") + (enter ? ", Enter first" : ""));
      TvlCustomTextEdit* e = memo ? static_cast<TvlCustomTextEdit*>(Add<TvlMemo>(10, 10, 150, 60))
                                  : static_cast<TvlCustomTextEdit*>(Add<TvlTextEdit>(10, 10, 150, 21));
      Pump();
      e->SetFocus();
      Pump();
      Display.TypeText(u"abc");
      Pump();
      if (enter) {
        Display.KeyPress(win::VK_RETURN);
        Pump();
      }
      e->ActiveProperties()->SetReadOnly(true);
      Pump();
      EXPECT_EQ(e->Text(), u"abc");
      EXPECT_EQ(VarToStr(e->EditValue()), u"abc");
      // The inner window itself must be locked, not just the properties.
      EXPECT_TRUE(e->InnerEdit()->GetReadOnly());
      Free(e);
      Pump();
    }
}

}  // namespace
