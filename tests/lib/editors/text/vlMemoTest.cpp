// The memo driven with real keys, mouse and clipboard on the headless screen:
// line breaks kept on paste, Return and Tab stand-alone and in a grid cell,
// MaxLength on SelText, automatic height from VisibleLineCount, the library's
// scroll bars, the display text of a cell, the registration and the pictures.
#include <gtest/gtest.h>

#include "lib/data/vlValueTypes.h"
#include "lib/editors/framework/vlEditConsts.h"
#include "lib/editors/text/vlMemo.h"
#include "lib/lookandfeel/vlScrollBar.h"
#include "platform/classes/StringLists.h"
#include "platform/rtl/Conversions.h"
#include "platform/classes/Filer.h"
#include "platform/rtl/Finally.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/win/Windows.h"
#include "tests/lib/editors/FormFromText.h"
#include "tests/lib/foundation/ReferencePicture.h"
#include "tests/lib/lookandfeel/ControlFixture.h"

using namespace win;

namespace {

// Keeps only the low byte of each UTF-16 unit, so non-ASCII text prints garbled. It is used only
// to label failures; the comparisons themselves are on String.
std::string Narrow(const String& S) { return std::string(S.begin(), S.end()); }

// Puts AText on the clipboard as CF_UNICODETEXT. A movable global block of size+1 units receives
// the text and a closing zero. After SetClipboardData the system owns the block, so it is not
// freed here. The ASSERT leaves the function early if the clipboard cannot be opened.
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

// Copies the lines into a vector so a whole list can be compared in one expectation.
std::vector<String> LinesOf(TStrings* ALines) {
  std::vector<String> r;
  for (Integer i = 0; i < ALines->Count(); ++i) r.push_back(ALines->Strings(i));
  return r;
}

// Records the Key of each OnAfterKeyDown call, in order.
struct TKeyRecorder : public TObject {
  CL_CLASS(TKeyRecorder, TObject)
 public:
  std::vector<Word> AfterKeys;
  void AfterKeyDown(TObject*, Word& Key, TShiftState) { AfterKeys.push_back(Key); }
};
CL_IMPLEMENT_CLASS(TKeyRecorder)

class MemoTest : public controltest::ControlFixture {
 protected:
  // Each call also adds a fresh TEdit below the memo as a focus target and overwrites Other. Tests
  // that build a memo per case therefore free Other per case too.
  TvlMemo* NewMemo(Integer AHeight = 89) {
    TvlMemo* m = Add<TvlMemo>(10, 10, 185, AHeight);
    Other = Add<TEdit>(10, 250, 100, 21);
    Pump();
    return m;
  }
  // Focus arrives through a real click at (150,70) inside the memo, as it would for a user, not
  // through SetFocus.
  void Focus(TvlMemo* AMemo) {
    ClickAt(AMemo, 150, 70);
    Pump();
  }
  // The held keys go down in the given order around one press of AKey, then come up in the same
  // order. The pump lets the memo finish handling them.
  void Keys(std::initializer_list<Word> AHeld, Word AKey) {
    for (Word k : AHeld) Display.KeyDown(k);
    Display.KeyPress(AKey);
    for (Word k : AHeld) Display.KeyUp(k);
    Pump();
  }
  TEdit* Other{};
};

// --- Line breaks ---------------------------------------------------------------------------------------------

TEST(MemoLineBreaksTest, EveryKindOfBreakBecomesOneCrLf) {
  struct {
    const char16_t* In;
    const char16_t* Out;
  } cases[] = {
      {u"", u""},
      {u"a\r\nb", u"a\r\nb"},
      {u"a\nb", u"a\r\nb"},
      {u"a\rb", u"a\r\nb"},
      {u"a\n\rb", u"a\r\nb"},
      // Two pairs of LF CR at the end are two breaks, not four.
      {u"a\n\r\n\r", u"a\r\n\r\n"},
      {u"\n\n", u"\r\n\r\n"},
      {u"\r\r", u"\r\n\r\n"},
      {u"\r\n\n\r", u"\r\n\r\n"},
      {u"\r\n\r\n", u"\r\n\r\n"},
      {u"x\n\r\ny", u"x\r\n\r\ny"},
  };
  // Each CR LF, LF CR, lone CR and lone LF becomes one CR LF, read left to right. For example,
  // "\r\n\n\r" is CR LF followed by LF CR, so it gives two breaks, not three.
  for (const auto& c : cases) EXPECT_EQ(vlNormalizeMemoLineBreaks(c.In), String(c.Out)) << Narrow(String(c.In));
}

TEST_F(MemoTest, PastingKeepsTheLinesWhateverTheirBreaks) {
  TvlMemo* m = NewMemo();
  Focus(m);
  // After "four", the sequence LF CR LF CR is two breaks, so an empty line comes between "four"
  // and "five", giving six lines.
  PutClipboardText(u"one\ntwo\r\nthree\rfour\n\r\n\rfive");
  Keys({VK_CONTROL}, 'V');
  EXPECT_EQ(LinesOf(m->Lines()), (std::vector<String>{u"one", u"two", u"three", u"four", u"", u"five"}));
  EXPECT_EQ(VarToStr(m->EditValue()), u"one\r\ntwo\r\nthree\r\nfour\r\n\r\nfive");
  // A paste counts as the user's change.
  EXPECT_TRUE(m->ModifiedAfterEnter());
  // Shift+Insert pastes the same way, at the caret.
  PutClipboardText(u"\n\rsix");
  Display.KeyDown(VK_SHIFT);
  Display.KeyPress(VK_INSERT);
  Display.KeyUp(VK_SHIFT);
  Pump();
  // The caret stands after "five". The single LF CR break before "six" adds exactly one line, the
  // seventh.
  EXPECT_EQ(m->Lines()->Count(), 7);
  EXPECT_EQ(m->Lines()->Strings(6), u"six");
}

TEST_F(MemoTest, ReplacingTheSelectionFromOutsideKeepsTheBreaksAndTheValue) {
  TvlMemo* m = NewMemo();
  m->SetEditValue(Variant(u"start"));
  // The caret goes right after "start", with nothing selected.
  m->SetSelection(5, 0);
  // The message itself, as a caller of the window would send it.
  const String text = u"\n\rend\n\r\n\r";
  // wParam 1 makes the replacement undoable. Its text "\n\rend\n\r\n\r" holds three breaks, each
  // becoming one CR LF in both the window text and the value.
  SendMessageW(m->InnerMemo()->WindowHandle(), EM_REPLACESEL, 1, reinterpret_cast<LPARAM>(text.c_str()));
  EXPECT_EQ(m->InnerMemo()->Text(), u"start\r\nend\r\n\r\n");
  EXPECT_EQ(VarToStr(m->EditValue()), u"start\r\nend\r\n\r\n");
  // SelText of an unfocused memo: the value follows, the editor is not modified.
  m->SetSelection(0, 5);
  // The selection covers "start", so "a\rb" replaces it and its lone CR becomes CR LF, while the
  // rest stays.
  m->SetSelText(u"a\rb");
  EXPECT_EQ(VarToStr(m->EditValue()), u"a\r\nb\r\nend\r\n\r\n");
  // The change came from code into an unfocused memo, so it does not mark the editor modified.
  EXPECT_FALSE(m->EditModified());
}

// --- MaxLength and SelText -------------------------------------------------------------------------------------

TEST_F(MemoTest, MaxLengthCutsTheTextGivenToSelTextOfAFocusedMemo) {
  // With MaxLength 10 the room is 10 minus the length outside the selection, in UTF-16 units.
  // Eight units leave 2, so "abcd" gives "ab", and "\r\nx" gives exactly its break. Nine units
  // leave 1, too few for a 2-unit surrogate pair, so nothing is inserted.
  struct {
    const char* Name;
    const char16_t* Text;
    Integer SelStart, SelLength;
    const char16_t* Insert;
    const char16_t* Result;
  } cases[] = {
      {"caret at the end", u"12345678", 8, 0, u"abcd", u"12345678ab"},
      {"no room left", u"1234567890", 10, 0, u"abcd", u"1234567890"},
      {"a break is not split", u"12345678", 8, 0, u"\r\nx", u"12345678\r\n"},
      {"a surrogate pair is not split", u"123456789", 9, 0, u"\U0001F600", u"123456789"},
      {"room before the caret", u"12345678", 2, 0, u"ab", u"12ab345678"},
      // A value longer than MaxLength (from a data field): a selection that
      // starts past the limit has no room, so it is not even deleted.
      {"selection past the limit", u"123456789012", 10, 2, u"ab", u"123456789012"},
  };
  TvlMemo* m = NewMemo();
  // One focused memo serves every row, because the cut applies to SelText of a focused memo.
  m->Properties()->SetMaxLength(10);
  Focus(m);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    m->SetEditValue(Variant(String(c.Text)));
    m->SetSelection(c.SelStart, c.SelLength);
    m->SetSelText(c.Insert);
    EXPECT_EQ(m->InnerMemo()->Text(), String(c.Result));
  }
}

// --- Keys ----------------------------------------------------------------------------------------------------

TEST_F(MemoTest, ReturnAndTabFollowWantReturnsAndWantTabs) {
  // Ctrl+Return puts in a break even without WantReturns. A plain Return without it puts in
  // nothing but keeps the focus. A Tab without WantTabs moves the focus on to Other.
  struct {
    const char* Name;
    Boolean WantReturns, WantTabs;
    std::initializer_list<Word> Held;
    Word Key;
    const char16_t* Text;
    Boolean KeepsFocus;
  } cases[] = {
      {"Return with WantReturns", true, false, {}, VK_RETURN, u"ab\r\n", true},
      {"Return without WantReturns", false, false, {}, VK_RETURN, u"ab", true},
      {"Ctrl+Return without WantReturns", false, false, {VK_CONTROL}, VK_RETURN, u"ab\r\n", true},
      {"Tab with WantTabs", true, true, {}, VK_TAB, u"ab\t", true},
      {"Tab without WantTabs moves on", true, false, {}, VK_TAB, u"ab", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    TvlMemo* m = NewMemo();
    // Every row makes a new memo and a new Other, so both are freed at the end of the row.
    Finally freeMemo([&] {
      Free(m);
      Free(Other);
    });
    m->Properties()->SetWantReturns(c.WantReturns);
    m->Properties()->SetWantTabs(c.WantTabs);
    Focus(m);
    Display.TypeText(u"ab");
    Pump();
    Keys(c.Held, c.Key);
    EXPECT_EQ(m->InnerMemo()->Text(), String(c.Text));
    EXPECT_EQ(m->Focused(), c.KeepsFocus);
  }
}

TEST_F(MemoTest, CtrlASelectsAllAndKeysThatMoveNothingTellTheEditor) {
  TvlMemo* m = NewMemo();
  TKeyRecorder* rec = New<TKeyRecorder>();
  Finally freeRec([&] { Free(rec); });
  m->SetOnAfterKeyDown(TKeyEvent(rec, &TKeyRecorder::AfterKeyDown));
  m->SetEditValue(Variant(u"first\r\nsecond"));
  Focus(m);
  Keys({VK_CONTROL}, 'A');
  EXPECT_EQ(m->SelStart(), 0);
  // 13 units: 5 for "first", 2 for the break, 6 for "second".
  EXPECT_EQ(m->SelLength(), 13);
  m->SetSelection(0, 0);
  rec->AfterKeys.clear();
  Keys({}, VK_UP);  // the first line: Up moves nothing, and says nothing
  Keys({}, VK_LEFT);  // the very start: Left moves nothing
  // With the caret at 0, only the Left press reached OnAfterKeyDown; the Up press before it did
  // not.
  EXPECT_EQ(rec->AfterKeys, (std::vector<Word>{VK_LEFT}));
  Keys({}, VK_RIGHT);
  // The Right press moved the caret and added no call.
  EXPECT_EQ(rec->AfterKeys.size(), 1u);
}

// A stand-in for a grid: one memo in place, Return in the editor's OnKeyDown leaves the cell.
class TMemoGrid : public TCustomControl {
  CL_CLASS(TMemoGrid, TCustomControl)
 public:
  TvlInplaceEditList* List{};
  TvlMemoProperties* Properties{};
  TvlCustomEditData* Data{};
  TvlMemo* Edit{};
  Integer Leaves{};
  // The in-place memo comes from List for Properties. It is given a parent, bounds and the value
  // "cell", and its OnKeyDown is hooked before Activate, so every key pressed after it gains focus
  // goes through EditKeyDown.
  void StartEdit() {
    Edit = static_cast<TvlMemo*>(List->GetEdit(Properties));
    Edit->SetParent(this);
    Edit->SetBounds(10, 10, 150, 60);
    Edit->SetEditValue(Variant(u"cell"));
    Edit->SetOnKeyDown(TKeyEvent(this, &TMemoGrid::EditKeyDown));
    Edit->Activate(Data);
  }
  // Counts each Return that reaches the handler and sets Key to 0 so the memo does nothing more
  // with it. The rows expect the count to stay 0 when the memo wants returns or when Control is
  // held.
  void EditKeyDown(TObject*, Word& Key, TShiftState) {
    if (Key != VK_RETURN) return;
    ++Leaves;
    Key = 0;
  }
};
CL_IMPLEMENT_CLASS(TMemoGrid)

TEST_F(MemoTest, InAGridCellReturnAndTabEnterTheTextOnlyWhenTheMemoWantsThem) {
  struct {
    const char* Name;
    Boolean WantReturns, WantTabs;
    std::initializer_list<Word> Held;
    Word Key;
    const char16_t* Text;
    Integer Leaves;
  } cases[] = {
      {"Return with WantReturns", true, false, {}, VK_RETURN, u"cell\r\n", 0},
      {"Return without WantReturns leaves", false, false, {}, VK_RETURN, u"cell", 1},
      {"Ctrl+Return without WantReturns", false, false, {VK_CONTROL}, VK_RETURN, u"cell\r\n", 0},
      {"Tab with WantTabs", true, true, {}, VK_TAB, u"cell\t", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    TMemoGrid* grid = Add<TMemoGrid>(10, 10, 300, 150);
    TvlInplaceEditList* list = New<TvlInplaceEditList>(static_cast<TComponent*>(grid));
    TvlMemoProperties* props = New<TvlMemoProperties>(static_cast<TPersistent*>(nullptr));
    Finally freeAll([&] {
      Free(grid->Data);
      Free(list);
      Free(props);
      Free(grid);
    });
    props->SetWantReturns(c.WantReturns);
    props->SetWantTabs(c.WantTabs);
    grid->List = list;
    grid->Properties = props;
    grid->StartEdit();
    Pump();
    ASSERT_TRUE(grid->Edit->Focused());
    // The caret goes after "cell", its 4 units, so entered text is appended at the end.
    grid->Edit->SetSelection(4, 0);
    Keys(c.Held, c.Key);
    EXPECT_EQ(grid->Edit->InnerMemo()->Text(), String(c.Text));
    EXPECT_EQ(grid->Leaves, c.Leaves);
  }
}

TEST_F(MemoTest, AnActivatingReturnIsNotTypedIntoTheCell) {
  TMemoGrid* grid = Add<TMemoGrid>(10, 10, 300, 150);
  TvlInplaceEditList* list = New<TvlInplaceEditList>(static_cast<TComponent*>(grid));
  TvlMemoProperties* props = New<TvlMemoProperties>(static_cast<TPersistent*>(nullptr));
  Finally freeAll([&] {
    Free(grid->Data);
    Free(list);
    Free(props);
  });
  grid->List = list;
  grid->Properties = props;
  TvlMemo* m = static_cast<TvlMemo*>(list->GetEdit(props));
  m->SetParent(grid);
  m->SetBounds(10, 10, 150, 60);
  m->SetEditValue(Variant(u"x"));
  // A Return that activates the cell only activates it, so the text stays "x".
  m->ActivateByKey(Char(VK_RETURN), grid->Data);
  Pump();
  EXPECT_EQ(m->InnerMemo()->Text(), u"x");
  // Any other key is typed once, at the start (a memo does not select all).
  m->ActivateByKey(u'y', grid->Data);
  Pump();
  EXPECT_EQ(m->InnerMemo()->Text(), u"yx");
}

// Frees the edit from inside its own event handler. Edit is cleared before Free, so the test can
// see that the handler ran.
struct TMemoFreer : public TObject {
  CL_CLASS(TMemoFreer, TObject)
 public:
  TvlCustomEdit* Edit{};
  void Change(TObject*) {
    TvlCustomEdit* e = Edit;
    Edit = nullptr;
    Free(e);
  }
  // Lets a key that changes nothing free the memo through the same path as Change.
  void AfterKeyDown(TObject* Sender, Word&, TShiftState) { Change(Sender); }
};
CL_IMPLEMENT_CLASS(TMemoFreer)

// The memo freed by its own handler while a key, a paste, a cut or a Return
// in place is handled: nothing may touch it afterwards.
TEST_F(MemoTest, AMemoFreedFromItsHandlerWhileAKeyOrAPasteIsHandled) {
  struct {
    const char* Name;
    std::initializer_list<Word> Held;
    Word Key;
    Boolean ByAfterKeyDown;
  } cases[] = {
      {"typing", {}, 'K', false},
      {"Return", {}, VK_RETURN, false},
      {"Ctrl+V", {VK_CONTROL}, 'V', false},
      {"Ctrl+X", {VK_CONTROL}, 'X', false},
      {"Ctrl+A", {VK_CONTROL}, 'A', true},
      {"Left at the start", {}, VK_LEFT, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    TvlMemo* m = NewMemo();
    Finally freeOther([&] { Free(Other); });
    m->SetEditValue(Variant(u"a\r\nb"));
    Focus(m);
    // Ctrl+X gets one selected character so that the cut changes the text. The other keys start
    // with the caret at 0.
    m->SetSelection(0, c.Key == 'X' ? 1 : 0);
    PutClipboardText(u"p\nq");
    TMemoFreer* freer = New<TMemoFreer>();
    Finally freeFreer([&] { Free(freer); });
    freer->Edit = m;
    // Keys that change the text (typing, Return, paste, cut) reach the freer through OnChange.
    // Ctrl+A and Left at the start change nothing, so they reach it through OnAfterKeyDown.
    if (c.ByAfterKeyDown)
      m->SetOnAfterKeyDown(TKeyEvent(freer, &TMemoFreer::AfterKeyDown));
    else
      m->Properties()->SetOnChange(TNotifyEvent(freer, &TMemoFreer::Change));
    Keys(c.Held, c.Key);
    EXPECT_EQ(freer->Edit, nullptr);
    // If the handler never ran, the memo is still alive and is freed here so the next row starts
    // clean.
    if (freer->Edit) Free(m);
  }
}

// Counts OnChange calls and disables the edit on each one.
struct TMemoDisabler : public TObject {
  CL_CLASS(TMemoDisabler, TObject)
 public:
  TvlCustomEdit* Edit{};
  Integer Calls = 0;
  void Change(TObject*) {
    ++Calls;
    Edit->SetEnabledProp(false);
  }
};
CL_IMPLEMENT_CLASS(TMemoDisabler)

// A paste of many lines into a memo its own OnChange disables: the text is
// in whole and the value holds it.
TEST_F(MemoTest, AMemoDisabledFromItsHandlerDuringAPasteKeepsThePastedLines) {
  TvlMemo* m = NewMemo();
  Focus(m);
  String text;
  // Even lines end in a lone CR and odd lines in a lone LF. A line's text always separates two
  // breaks, so there are exactly 200 breaks and 200 lines. The final LF adds no empty line.
  for (int i = 0; i < 200; ++i) text += u"line" + IntToStr(i) + (i % 2 ? u"\n" : u"\r");
  PutClipboardText(text);
  TMemoDisabler* disabler = New<TMemoDisabler>();
  Finally freeDisabler([&] { Free(disabler); });
  disabler->Edit = m;
  m->Properties()->SetOnChange(TNotifyEvent(disabler, &TMemoDisabler::Change));
  Keys({VK_CONTROL}, 'V');
  // The handler may run more than once during one paste, so only a lower bound is checked.
  EXPECT_GE(disabler->Calls, 1);
  EXPECT_FALSE(m->Enabled());
  EXPECT_EQ(m->Lines()->Count(), 200);
  EXPECT_EQ(m->Lines()->Strings(199), u"line199");
  EXPECT_EQ(VarToStr(m->EditValue()), vlNormalizeMemoLineBreaks(text));
}

// A large paste with every kind of break loses nothing.
TEST_F(MemoTest, ALargePasteWithMixedBreaksKeepsEveryLine) {
  TvlMemo* m = NewMemo();
  Focus(m);
  // The four kinds of break take turns. Each line is "row N " plus four non-ASCII characters, and
  // lines are added until the text reaches 100000 units. Since text always lies between two
  // breaks, each one counts as a single CR LF in the expected text.
  const char16_t* breaks[] = {u"\r\n", u"\n", u"\r", u"\n\r"};
  String text, expected;
  Integer lines = 0;
  while (text.size() < 100000) {
    const String line = u"row " + IntToStr(lines) + u" \u0130\u0131\u015F\u011F";
    text += line + breaks[lines % 4];
    expected += line + u"\r\n";
    ++lines;
  }
  PutClipboardText(text);
  Keys({VK_CONTROL}, 'V');
  EXPECT_EQ(m->Lines()->Count(), lines);
  EXPECT_EQ(m->InnerMemo()->Text(), expected);
  EXPECT_EQ(VarToStr(m->EditValue()), expected);
}

// Values from a data field that are not plain text.
TEST_F(MemoTest, NullNumberAndALoneCarriageReturnAsTheValue) {
  struct {
    const char* Name;
    Variant Value;
    Integer Lines;
    String Shown;
  } cases[] = {
      {"Null", Null(), 0, u""},
      {"a number", Variant(Integer(42)), 1, u"42"},
      {"a lone CR", Variant(String(u"a\rb")), 2, u"a"},
      {"a lone LF", Variant(String(u"a\nb")), 2, u"a"},
  };
  TvlMemo* m = NewMemo();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    // Each row starts from the non-empty value "old", so setting the case's value is a real
    // change.
    m->SetEditValue(Variant(u"old"));
    m->SetEditValue(c.Value);
    EXPECT_EQ(m->Lines()->Count(), c.Lines);
    EXPECT_EQ(m->Properties()->GetDisplayText(m->EditValue(), false), c.Shown);
    // Showing the value does not rewrite it: the field gets back what it gave.
    EXPECT_EQ(VarToStr(m->EditValue()), VarToStr(c.Value));
    EXPECT_FALSE(m->EditModified());
  }
}

// --- Size and scroll bars ---------------------------------------------------------------------------------------

TEST_F(MemoTest, VisibleLineCountSizesAStandAloneMemo) {
  // The height starts at 200, so shrinking to the line count is plain to see.
  TvlMemo* m = NewMemo(200);
  TvlScreenCanvas* canvas = vlGetScreenCanvas();
  canvas->SetFont(m->Style()->GetVisibleFont());
  // A line's height is the text height of "Zg" in the memo's visible font.
  const Integer line = canvas->TextHeight(u"Zg");
  canvas->Dormant();
  // Without a line count the memo keeps its height, AutoSize or not.
  m->SetAutoSize(true);
  Pump();
  EXPECT_EQ(m->Height(), 200);
  m->SetAutoSize(false);
  m->Properties()->SetVisibleLineCount(3);
  Pump();
  const Integer three = m->Height();
  m->Properties()->SetVisibleLineCount(1);
  Pump();
  // Going from three lines to one removes exactly two line heights.
  EXPECT_EQ(three - m->Height(), 2 * line);
  // Three lines plus the text offsets (4) plus the border.
  EXPECT_GE(three, 3 * line + 4);
  // Less than 8 pixels is allowed for the border, without fixing its width.
  EXPECT_LT(three, 3 * line + 4 + 8);
  // Even with nothing to show the text area holds the three lines and the offsets (1 above, 3 below).
  m->Properties()->SetVisibleLineCount(3);
  Pump();
  EXPECT_EQ(m->ViewInfo()->ClientRect.Height(), 3 * line + 4);
  // A view that measures no text at all (buttons only) still holds the three lines.
  m->Properties()->SetButtonsViewStyle(bvsButtonsOnly);
  Pump();
  EXPECT_EQ(m->ViewInfo()->ClientRect.Height(), 3 * line + 4);
  m->Properties()->SetButtonsViewStyle(bvsNormal);
  {
    const Integer before = m->Height();
    m->Properties()->SetScrollBars(ssHorizontal);
    Pump();
    // A horizontal bar adds its height, so the three lines stay in view above it.
    EXPECT_EQ(m->Height(), before + GetSystemMetrics(SM_CYHSCROLL));
    EXPECT_EQ(m->InnerMemo()->ClientHeight(), 3 * line);
  }
  m->Properties()->SetVisibleLineCount(-2);
  // A negative line count is stored as 0.
  EXPECT_EQ(m->Properties()->VisibleLineCount(), 0);
}

TEST_F(MemoTest, TheLibraryDrawsTheScrollBarAndItScrollsTheText) {
  TvlMemo* m = NewMemo();
  String text;
  for (int i = 0; i < 30; ++i) text += u"line " + IntToStr(i) + u"\r\n";
  m->SetEditValue(Variant(text));
  Pump();
  // VScrollBar may be null before any bars are asked for, so the check accepts null as well as a
  // hidden bar.
  EXPECT_TRUE(!m->VScrollBar() || !m->VScrollBar()->Visible());
  m->Properties()->SetScrollBars(ssVertical);
  Pump();
  ASSERT_TRUE(m->VScrollBar());
  ASSERT_TRUE(m->VScrollBar()->Visible());
  EXPECT_FALSE(m->HScrollBar()->Visible());
  // A click on the bar's lower arrow scrolls the memo by a line.
  TvlScrollBar* bar = m->VScrollBar();
  const HWND inner = m->InnerMemo()->WindowHandle();
  EXPECT_EQ(SendMessageW(inner, EM_GETFIRSTVISIBLELINE, 0, 0), 0);
  // The click falls 3 pixels above the bottom of the bar, on its lower arrow.
  ClickAt(bar, bar->Width() / 2, bar->Height() - 3);
  Pump();
  EXPECT_EQ(SendMessageW(inner, EM_GETFIRSTVISIBLELINE, 0, 0), 1);
  // Dragging the thumb down scrolls further, and the bar follows the memo.
  const TPoint thumb = bar->ClientToScreen(TPoint{bar->Width() / 2, bar->Width() + 3});
  Display.MouseDown(thumb.X, thumb.Y);
  Pump();
  Display.MouseMove(thumb.X, thumb.Y + 25);
  Pump();
  Display.MouseUp(thumb.X, thumb.Y + 25);
  Pump();
  const LRESULT first = SendMessageW(inner, EM_GETFIRSTVISIBLELINE, 0, 0);
  EXPECT_GT(first, 1);
  // The bar's position equals the memo's first visible line, so the bar follows the text.
  EXPECT_EQ(bar->Position(), Integer(first));
  m->Properties()->SetScrollBars(ssNone);
  Pump();
  EXPECT_TRUE(!m->VScrollBar() || !m->VScrollBar()->Visible());
  // The text and its place survive the windows made again.
  EXPECT_EQ(VarToStr(m->EditValue()), text);
}

// Changing the bars while the user is typing makes the windows again: what
// was typed stays, still to be posted.
TEST_F(MemoTest, ChangingTheScrollBarsWhileTypingKeepsTheTypedText) {
  TvlMemo* m = NewMemo();
  m->SetEditValue(Variant(u"old"));
  Focus(m);
  // Ctrl+A selects "old", so the typing replaces it. Return then adds a break before the last
  // characters.
  Keys({VK_CONTROL}, 'A');
  Display.TypeText(u"new");
  Keys({}, VK_RETURN);
  Display.TypeText(u"\u0130z");
  Pump();
  m->Properties()->SetScrollBars(ssBoth);
  Pump();
  const String typed = u"new\r\n\u0130z";
  EXPECT_EQ(m->InnerMemo()->Text(), typed);
  // EditingValue still holds the typed text after the windows are made again, and EditModified
  // stays set, so the change has not been posted yet.
  EXPECT_EQ(VarToStr(m->EditingValue()), typed);
  EXPECT_TRUE(m->EditModified());
  EXPECT_TRUE(m->Focused());
}

// --- Lines, caret, clipboard, forms ---------------------------------------------------------------------------

TEST_F(MemoTest, LinesAndCaretPosSpeakInLinesAndColumns) {
  TvlMemo* m = NewMemo();
  TStringList* lines = New<TStringList>();
  Finally freeLines([&] { Free(lines); });
  lines->Add(u"alpha");
  lines->Add(u"beta");
  m->SetLines(lines);
  // SetLines ends every line with CR LF, the last one too. Lines()->SetText below keeps its text
  // without a closing break.
  EXPECT_EQ(VarToStr(m->EditValue()), u"alpha\r\nbeta\r\n");
  m->SetCaretPos(TPoint{2, 1});
  EXPECT_EQ(m->SelStart(), 9);
  EXPECT_EQ(m->CaretPos().X, 2);
  EXPECT_EQ(m->CaretPos().Y, 1);
  // Writing the lines from outside makes the value; writing the value shows the lines.
  m->Lines()->SetText(u"x\r\ny");
  EXPECT_EQ(VarToStr(m->EditValue()), u"x\r\ny");
  m->SetEditValue(Variant(u"1\r\n2\r\n3"));
  EXPECT_EQ(m->Lines()->Count(), 3);
  // Adding, changing and deleting single lines keeps the value in step.
  m->Lines()->Add(u"4");
  EXPECT_EQ(VarToStr(m->EditValue()), u"1\r\n2\r\n3\r\n4");
  m->Lines()->SetStrings(1, u"two");
  EXPECT_EQ(VarToStr(m->EditValue()), u"1\r\ntwo\r\n3\r\n4");
  m->Lines()->Delete(0);
  EXPECT_EQ(VarToStr(m->EditValue()), u"two\r\n3\r\n4");
  m->Lines()->Delete(2);
  EXPECT_EQ(VarToStr(m->EditValue()), u"two\r\n3");
  // None of these changes to the lines from code marks the editor modified.
  EXPECT_FALSE(m->EditModified());
}

TEST_F(MemoTest, CutDeleteAndPasteTakeTheSelectionUnlessReadOnly) {
  // Selection (5,3) is "two" in "one\r\ntwo": 3 units of "one" plus 2 of the break. A cut puts
  // "two" on the clipboard, Delete leaves the "-" placed there before, and read-only rows keep the
  // text.
  struct {
    const char* Name;
    Boolean ReadOnly;
    std::initializer_list<Word> Held;
    Word Key;
    const char16_t* Text;
    const char16_t* Clipboard;
  } cases[] = {
      {"Ctrl+X", false, {VK_CONTROL}, 'X', u"one\r\n", u"two"},
      {"Delete", false, {}, VK_DELETE, u"one\r\n", u"-"},
      {"Ctrl+X read-only", true, {VK_CONTROL}, 'X', u"one\r\ntwo", nullptr},
      {"Delete read-only", true, {}, VK_DELETE, u"one\r\ntwo", nullptr},
      {"Ctrl+V", false, {VK_CONTROL}, 'V', u"one\r\n-", u"-"},
      {"Ctrl+V read-only", true, {VK_CONTROL}, 'V', u"one\r\ntwo", u"-"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    TvlMemo* m = NewMemo();
    Finally freeMemo([&] {
      Free(m);
      Free(Other);
    });
    // "-" goes on the clipboard before every row, so a cut is told apart from a clipboard left
    // unchanged.
    PutClipboardText(u"-");
    m->Properties()->SetReadOnly(c.ReadOnly);
    m->SetEditValue(Variant(u"one\r\ntwo"));
    Focus(m);
    m->SetSelection(5, 3);
    Keys(c.Held, c.Key);
    EXPECT_EQ(m->InnerMemo()->Text(), String(c.Text));
    EXPECT_EQ(VarToStr(m->EditingValue()), String(c.Text));
    if (!c.Clipboard) continue;
    ASSERT_TRUE(OpenClipboard(nullptr));
    HANDLE h = GetClipboardData(CF_UNICODETEXT);
    // The clipboard's Unicode text is read back, or an empty String if it has none.
    const String clip = h ? String(static_cast<const Char*>(GlobalLock(h))) : String();
    if (h) GlobalUnlock(h);
    CloseClipboard();
    EXPECT_EQ(clip, String(c.Clipboard));
  }
}

TEST_F(MemoTest, LinesStoredWithAFormBecomeTheValue) {
  const char* text =
      "object Form1: TForm\n  Left = 0\n  Top = 0\n  Width = 300\n  Height = 200\n"
      "  object Notes: TvlMemo\n    Left = 8\n    Top = 8\n"
      "    Lines.Strings = (\n      'Kart 12'\n      'Kont\xc3\xb6r 150')\n"
      "    Properties.ScrollBars = ssVertical\n    Properties.WantTabs = True\n"
      "    Height = 89\n    Width = 185\n  end\nend\n";
  // Lines read with the form become the value with a CR LF after each line, and ScrollBars and
  // WantTabs are read along with them.
  TForm* form = NewFormFromText(RawByteString(text));
  Finally freeForm([&] { Free(form); });
  auto* m = dynamic_cast<TvlMemo*>(form->FindComponent(u"Notes"));
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(m->Properties()->ScrollBars(), ssVertical);
  EXPECT_TRUE(m->Properties()->WantTabs());
  EXPECT_EQ(LinesOf(m->Lines()), (std::vector<String>{u"Kart 12", u"Kontör 150"}));
  EXPECT_EQ(VarToStr(m->EditValue()), u"Kart 12\r\nKontör 150\r\n");
}

// Counts every ExecuteAction and UpdateAction call. Each returns true because the count is
// positive after its increment.
class TActionBinding : public TvlEditDataBinding {
  CL_CLASS(TActionBinding, TvlEditDataBinding)
 public:
  Boolean ExecuteAction(TBasicAction*) override { return ++Actions > 0; }
  Boolean UpdateAction(TBasicAction*) override { return ++Actions > 0; }
  Integer Actions{};
};
CL_IMPLEMENT_CLASS(TActionBinding)

class TActionMemo : public TvlMemo {
  CL_CLASS(TActionMemo, TvlMemo)
 public:
  TActionBinding* Binding() const { return static_cast<TActionBinding*>(DataBinding()); }

 protected:
  // The memo builds a TActionBinding as its data binding, which is why Binding() may cast to it.
  TvlEditDataBindingClass DataBindingClass() const override { return ClassOf<TActionBinding>(); }
};
CL_IMPLEMENT_CLASS(TActionMemo)

TEST_F(MemoTest, ActionsTheInnerMemoDoesNotHandleGoToTheEditor) {
  TActionMemo* m = Add<TActionMemo>(10, 10, 185, 89);
  TBasicAction* action = New<TBasicAction>(static_cast<TComponent*>(nullptr));
  Finally freeAction([&] { Free(action); });
  // The inner memo does not handle this bare action, so both calls go to the binding, which counts
  // 2 and returns true.
  EXPECT_TRUE(m->InnerMemo()->ExecuteAction(action));
  EXPECT_TRUE(m->InnerMemo()->UpdateAction(action));
  EXPECT_EQ(m->Binding()->Actions, 2);
}

// --- Display text, registration -------------------------------------------------------------------------------

TEST(MemoPropertiesTest, ACellShowsTheFirstLineUpTo250Characters) {
  TvlMemoProperties* p = New<TvlMemoProperties>(static_cast<TPersistent*>(nullptr));
  Finally freeProps([&] { Free(p); });
  const String long300(300, u'x');
  struct {
    const char* Name;
    String Value;
    Boolean Full;
    String Shown;
  } cases[] = {
      {"two lines", u"first\r\nsecond", false, u"first"},
      {"a lone LF", u"a\nb", false, u"a"},
      {"an empty first line", u"\r\nb", false, u""},
      {"the full text", u"first\r\nsecond", true, u"first\r\nsecond"},
      {"300 characters", long300, false, String(250, u'x')},
      {"300 characters in full", long300, true, long300},
      // A character outside the basic plane straddling the cut is left out whole.
      {"a surrogate pair at the cut", String(249, u'x') + u"\U0001F600yy", false, String(249, u'x')},
      {"a surrogate pair before the cut", String(248, u'x') + u"\U0001F600yy", false,
       String(248, u'x') + u"\U0001F600"},
  };
  // Without Full, only the first line shows, cut at 250 units without splitting a surrogate pair.
  // 249 units plus a 2-unit pair would need 251, so the pair is dropped. 248 plus the pair fits in
  // 250 exactly.
  for (const auto& c : cases) EXPECT_EQ(p->GetDisplayText(Variant(c.Value), c.Full), c.Shown) << c.Name;
  // A memo does not select everything on entry, so a key that activates it is typed before the old
  // text, as "yx" showed above.
  EXPECT_FALSE(p->AutoSelect());
  EXPECT_TRUE(p->WantReturns());
  EXPECT_TRUE(p->WordWrap());
  EXPECT_TRUE(p->KeepsTabKey() == p->WantTabs());
}

class TBlobProvider : public TvlCustomEditDefaultValuesProvider {
  CL_CLASS(TBlobProvider, TvlCustomEditDefaultValuesProvider)
 public:
  Boolean IsBlob() override { return true; }
};
CL_IMPLEMENT_CLASS(TBlobProvider)

TEST(MemoPropertiesTest, ABlobFieldExchangesItsValueAnyOtherItsText) {
  TvlMemoProperties* p = New<TvlMemoProperties>(static_cast<TPersistent*>(nullptr));
  Finally freeProps([&] { Free(p); });
  // Without a provider the source is 1. Once the provider reports a blob field it becomes 0.
  EXPECT_EQ(p->GetEditValueSource(false), 1);
  TBlobProvider* blob = New<TBlobProvider>(static_cast<TPersistent*>(nullptr));
  Finally freeProvider([&] { Free(blob); });
  p->SetIDefaultValuesProvider(blob);
  EXPECT_EQ(p->GetEditValueSource(false), 0);
}

TEST(MemoPropertiesTest, RegisteredWithItsFilterHelperOfTextOperators) {
  TvlRegisteredClasses* registry = vlGetEditPropertiesRegistry();
  EXPECT_EQ(registry->GetDescriptionByClass(ClassOf<TvlMemoProperties>()), u"Memo");
  EXPECT_EQ(registry->GetHintByClass(ClassOf<TvlMemoProperties>()),
            u"Represents an edit control that allows editing memo data");
  ASSERT_EQ(vlFilterEditsController()->FindHelper(ClassOf<TvlMemoProperties>()), ClassOf<TvlFilterMemoHelper>());
  // Even for the integer value type, the memo's helper offers only like, not like, blanks and
  // non-blanks.
  const TvlFilterControlOperators ops = ClassOf<TvlFilterMemoHelper>()->GetSupportedFilterOperators(
      nullptr, ClassOf<TvlIntegerValueType>(), true);
  TvlFilterControlOperators expected;
  for (TvlFilterControlOperator o : {fcoLike, fcoNotLike, fcoBlanks, fcoNonBlanks}) expected.Include(o);
  EXPECT_TRUE(ops == expected);
}

}  // namespace
