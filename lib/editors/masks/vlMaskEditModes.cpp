/*
 * Implements the edit modes that a masked editor routes keys, mouse clicks and pastes through.
 * There is a base mode, a standard-mask mode that overwrites fixed slots, a regular-expression
 * mode, and an extended regular-expression mode that also inserts the characters the expression
 * completes on its own. A mode reaches the editor only through FEdit; created without an editor,
 * it reads its options from the properties given to Create and serves only for formatting. The
 * regular-expression modes split the text at the caret into FHead, which has been fed to FRegExpr,
 * and FTail; Align rebuilds that split whenever FMouseAction is set or the split no longer matches
 * the text and caret, so the key handlers call it first. A Press method returns true when the
 * edit's own handling of the key should still run, and false when the mode did the work itself.
 */
#include "lib/editors/masks/vlMaskEditModes.h"

#include <algorithm>

#include "lib/editors/framework/vlEditConsts.h"
#include "lib/editors/masks/vlRegExpr.h"
#include "lib/editors/masks/vlStandardMask.h"
#include "lib/foundation/nbCore.h"
#include "platform/classes/Streams.h"
#include "platform/win/Windows.h"

CL_IMPLEMENT_CLASS(TvlMaskEditCustomMode)
CL_IMPLEMENT_CLASS(TvlMaskEditStandardMode)
CL_IMPLEMENT_CLASS(TvlMaskEditRegExprMode)
CL_IMPLEMENT_CLASS(TvlMaskEditRegExprExMode)

Boolean vlIsBlankMask(const String& AMask) {
  // An empty mask counts as blank, because all_of over no characters is true; so does a mask made
  // only of NUL, tab, line feed, form feed, carriage return or space.
  return std::all_of(AMask.begin(), AMask.end(), [](Char c) {
    return c == 0 || c == u'\t' || c == u'\n' || c == u'\f' || c == u'\r' || c == u' ';
  });
}

// --- The base ----------------------------------------------------------------------------------

void TvlMaskEditCustomMode::Create(IvlMaskEditModeEditor* AEdit, IvlMaskEditModeProperties* AProperties) {
  FEdit = AEdit;
  // With an editor, GetProperties asks the editor on each call, so FProperties is kept only for a
  // mode made without one.
  if (!AEdit) FProperties = AProperties;
  FCharCase = ecNormal;
  FEchoMode = eemNormal;
}

void TvlMaskEditCustomMode::Compile(const String& AMask) { FEditMask = AMask; }

String TvlMaskEditCustomMode::GetFormattedText(const String& AText, Boolean) { return AText; }

String TvlMaskEditCustomMode::GetUpdatedText(const String& AText, Boolean) { return AText; }

IvlMaskEditModeProperties* TvlMaskEditCustomMode::GetProperties() const {
  // The editor's current properties win over the ones passed to Create, so a change of properties
  // is seen without a new mode.
  return FEdit ? FEdit->GetModeProperties() : FProperties;
}

Boolean TvlMaskEditCustomMode::HasEdit() const { return FEdit && FEdit->HasInnerEdit(); }

// Beeps only when the properties ask for it: through the editor when there is one, else with the
// system beep.
void TvlMaskEditCustomMode::BeepOnError() const {
  IvlMaskEditModeProperties* properties = GetProperties();
  if (!properties || !properties->GetBeepOnError()) return;
  if (FEdit)
    FEdit->Beep();
  else
    win::MessageBeep(0);
}

// A text the user changed since entering is reformatted as it stands; otherwise the display text
// is rebuilt from the edit value, formatted for the editor's focus state.
void TvlMaskEditCustomMode::SynchronizeEditValue() {
  if (!HasEdit()) return;
  String text;
  if (FEdit->ModifiedAfterEnter())
    text = GetFormattedText(FEdit->GetDisplayText(), true);
  else
    text = GetProperties()->PrepareDisplayText(FEdit->GetEditValueText(), FEdit->IsFocused());
  FEdit->SetDisplayText(text);
}

// --- The standard mode -------------------------------------------------------------------------

namespace {
Boolean IsLiteralItem(TvlStandardMaskCustomItem* AItem) {
  return AItem->InheritsFrom(TvlStandardMaskLiteralItem::StaticClass());
}
}  // namespace

void TvlMaskEditStandardMode::Create(IvlMaskEditModeEditor* AEdit, IvlMaskEditModeProperties* AProperties) {
  inherited::Create(AEdit, AProperties);
  FMask = New<TvlStandardMask>();
}

void TvlMaskEditStandardMode::Destroy() {
  FreeAndNil(FMask);
  inherited::Destroy();
}

// A blank mask is stored but never compiled into FMask.
void TvlMaskEditStandardMode::Compile(const String& AMask) {
  inherited::Compile(AMask);
  if (vlIsBlankMask(AMask)) return;
  FMask->Compile(AMask);
  if (!FEdit) FNeedUpdateEditValue = true;
}

String TvlMaskEditStandardMode::GetEmptyString() { return FMask->EmptyString(); }

Char TvlMaskEditStandardMode::GetBlank() { return FMask->Blank(); }

String TvlMaskEditStandardMode::GetFormattedText(const String& AText, Boolean AMatchForBlanksAndLiterals) {
  String text = AText;
  FMask->Format(text, true, AMatchForBlanksAndLiterals);
  return text;
}

String TvlMaskEditStandardMode::GetUpdatedText(const String& AText, Boolean AMatchForBlanksAndLiterals) {
  // An empty compiled mask gives the text back unchanged. Unlike GetFormattedText, the second
  // Format flag here is true only for ecNormal, and Format2 runs as a second pass.
  if (FMask->Count() == 0) return AText;
  String text = AText;
  FMask->Format(text, FCharCase == ecNormal, AMatchForBlanksAndLiterals);
  FMask->Format2(text);
  return text;
}

// Writes the mask's empty string as the edit value once after a flagged compile, and only when an
// editor is present.
void TvlMaskEditStandardMode::UpdateEditValue() {
  if (!FNeedUpdateEditValue) return;
  if (FEdit) FEdit->SetEditValueText(FMask->EmptyString());
  FNeedUpdateEditValue = false;
}

// The text itself is ignored: the call only widens a bare caret to the one-character selection the
// standard mode uses.
void TvlMaskEditStandardMode::SetText(const String&) { LMouseDown(); }

void TvlMaskEditStandardMode::SynchronizeEditValue() {
  inherited::SynchronizeEditValue();
  LMouseDown();
}

Boolean TvlMaskEditStandardMode::IsFullValidText(const String& AText) {
  String text = AText;
  if (FMask->IsFullValid(text)) return true;
  IvlMaskEditModeProperties* properties = GetProperties();
  // With IgnoreMaskBlank, the all-blank text is also accepted; it is the empty string formatted by
  // the mask, with its blanks and literals.
  return properties && properties->GetIgnoreMaskBlank() && AText == GetFormattedText(String(), true);
}

// Counts the literals the mask starts with. With a mask whose first item is a literal "(", the
// caret at 0 or 1 counts as the beginning, provided the selection is shorter than two characters
// or the caret stands at its start.
Boolean TvlMaskEditStandardMode::IsCursorBegin() {
  Integer literals = 0;
  while (literals < FMask->Count() && IsLiteralItem(FMask->Items(literals))) ++literals;
  return FEdit->GetSelStart() <= literals && (FEdit->GetSelLength() < 2 || FEdit->CaretAtSelStart());
}

Boolean TvlMaskEditStandardMode::IsCursorEnd() { return FEdit->GetSelStart() == TextLength(); }

// A position outside the mask is never a literal.
Boolean TvlMaskEditStandardMode::IsLiteral(Integer APos) const {
  return APos >= 0 && APos < FMask->Count() && IsLiteralItem(FMask->Items(APos));
}

// The standard mode shows the caret as a one-character selection over the slot it will overwrite;
// only at the end of the text is the selection empty.
void TvlMaskEditStandardMode::SetCursor(Integer APos) {
  FEdit->SetSelStart(APos);
  FEdit->SetSelLength(APos < TextLength() ? 1 : 0);
}

void TvlMaskEditStandardMode::LMouseDown() {
  // A click leaves a bare caret, which is widened to one character, but only when the window
  // exists and a mask applies.
  if (FEdit && FEdit->HandleAllocated() && FEdit->IsMasked() && FEdit->GetSelLength() == 0) FEdit->SetSelLength(1);
}

Boolean TvlMaskEditStandardMode::PressHome() {
  // With Shift the edit extends the selection itself.
  if (FEdit->GetShiftOn()) return true;
  SetCursor(0);
  // A leading literal is no slot, so Home moves on to the first editable position.
  if (IsLiteral(0)) PressRight();
  return false;
}

Boolean TvlMaskEditStandardMode::PressEnd() {
  if (FEdit->GetShiftOn()) return true;
  FEdit->SetSelStart(TextLength());
  FEdit->SetSelLength(0);
  return false;
}

Boolean TvlMaskEditStandardMode::PressLeft() {
  const Integer start = FEdit->GetSelStart(), length = FEdit->GetSelLength();
  if (FEdit->GetShiftOn()) {
    // Turns the one-character caret selection into a bare caret after it, then sends two Left keys
    // to the edit.
    if (length == 1) {
      FEdit->SetSelStart(start + 1);
      FEdit->SetSelLength(0);
      FEdit->SendKey(win::VK_LEFT);
      FEdit->SendKey(win::VK_LEFT);
    }
    return true;
  }
  if (length >= 2) {
    // Collapse to the start, past the literals the selection begins with.
    Integer pos = start;
    while (pos < start + length && IsLiteral(pos)) ++pos;
    // A selection made only of literals falls back to its start, or to its end when that end
    // reaches the end of the text. Example: in "(12)-34", a selection from 3 of length 2 covers
    // ")-"; pos reaches 5, which is below 7, so the caret goes to 3.
    if (pos == start + length) pos = start + length >= TextLength() ? start + length : start;
    SetCursor(pos);
    return false;
  }
  Integer pos = start - 1;
  while (pos >= 0 && IsLiteral(pos)) --pos;
  // When no slot is left of the caret, it stays where it is; PressBackSpace relies on this to
  // detect that there is nothing to delete.
  if (pos >= 0) SetCursor(pos);
  return false;
}

Boolean TvlMaskEditStandardMode::PressRight() {
  const Integer start = FEdit->GetSelStart(), length = FEdit->GetSelLength();
  if (FEdit->GetShiftOn()) {
    if (length == 1 && !FEdit->CaretAtSelStart()) FEdit->SetSelLength(0);
    return true;
  }
  if (length < 2) {
    // The next position that is not a literal; the end of the text is one.
    Integer pos = start + 1;
    while (pos < TextLength() && IsLiteral(pos)) ++pos;
    // At the end of the text, start + 1 passes TextLength, so Right does nothing. Example: with
    // mask "99-99", moving right from position 1 skips the "-" at 2 and lands on 3.
    if (pos <= TextLength()) SetCursor(pos);
    return false;
  }
  const Integer end = start + length;
  if (end >= TextLength()) {
    SetCursor(TextLength());
    return false;
  }
  // Without reaching the end, the caret lands on the last non-literal inside the selection; when
  // the selection holds only literals, it lands on the last of them.
  Integer pos = end - 1;
  while (pos > start && IsLiteral(pos)) --pos;
  if (IsLiteral(pos)) pos = end - 1;  // literals only: onto the last one
  SetCursor(pos);
  return false;
}

Boolean TvlMaskEditStandardMode::PressDelete() {
  const Integer start = FEdit->GetSelStart(), length = FEdit->GetSelLength();
  // Never shortens the text: each non-literal slot in the selection becomes its blank, and
  // literals stay. A slot whose blank is NUL keeps its character, and so does any position past
  // the mask.
  if (length == 0) return false;
  String text = Text();
  for (Integer i = start; i < start + length && i < Integer(text.size()); ++i)
    if (!IsLiteral(i) && i < FMask->Count())
      if (const Char blank = GetBlankAt(i)) text[size_t(i)] = blank;
  FEdit->SetDisplayText(text);
  FEdit->SetSelStart(start);
  FEdit->SetSelLength(length);
  return false;
}

Boolean TvlMaskEditStandardMode::PressBackSpace() {
  // A selection of at most one character is the caret itself, so Backspace first steps to the slot
  // on its left and blanks that slot.
  if (FEdit->GetSelLength() <= 1) {
    const Integer before = FEdit->GetSelStart();
    PressLeft();
    if (FEdit->GetSelStart() == before) return false;  // no slot to the left
    FEdit->SetSelLength(1);
  }
  return PressDelete();
}

Boolean TvlMaskEditStandardMode::PressSymbol(Char& ASymbol) {
  const Integer length = TextLength();
  Integer pos = FEdit->GetSelStart();
  // An empty text, or a caret at the end, takes nothing, because the standard mode only
  // overwrites.
  if (length == 0 || pos >= length) return false;
  // A typed character moves the caret on, even when Shift gave its case.
  FEdit->SetShiftOn(false);
  // On a literal the caret moves right and the symbol is tried again. Example: with mask "99-99",
  // typing at 2 places the character at 3. The recursion stops when PressRight cannot move.
  if (IsLiteral(pos)) {
    if (FEdit->GetSelLength() > 1) {
      PressDelete();
      SetCursor(pos);  // the symbol goes to the first slot of the selection
    }
    PressRight();
    if (FEdit->GetSelStart() != pos) PressSymbol(ASymbol);
    return false;
  }
  if (pos >= FMask->Count()) return false;
  Char symbol = ASymbol;
  // The mask item may refuse the character or change it. The CanTypeChar hook may then refuse or
  // change it as well, and a NUL from the hook means a refusal with a beep.
  if (!FMask->Items(pos)->Check(symbol)) return false;
  if (!FEdit->CanTypeChar(pos, symbol)) return false;
  if (symbol == 0) {
    BeepOnError();
    return false;
  }
  // The accepted form is handed back to the caller.
  ASymbol = symbol;
  // A wider selection is blanked first, then the symbol overwrites its first slot in place, so the
  // text length stays the same.
  if (FEdit->GetSelLength() > 1) PressDelete();
  String text = Text();
  text[size_t(pos)] = symbol;
  FEdit->SetDisplayText(text);
  SetCursor(pos);
  PressRight();
  return false;
}

void TvlMaskEditStandardMode::PrePasteFromClipboard() {
  FSelStart = FEdit->GetSelStart();
  // Selects as many characters as FClipboardTextLength, so the paste overwrites slots instead of
  // inserting.
  FEdit->SetSelLength(FClipboardTextLength);
}

void TvlMaskEditStandardMode::AfterPasteFromClipboard() {
  // Puts the caret after the pasted characters, kept within the text. Example: a start of 2, 3
  // pasted characters and a text of length 4 give min(5, 3) = 3. A literal there is skipped.
  Integer pos = std::max(0, std::min(FSelStart + FClipboardTextLength, TextLength() - 1));
  SetCursor(pos);
  if (IsLiteral(pos)) PressRight();
}

// --- The regular-expression mode ---------------------------------------------------------------

void TvlMaskEditRegExprMode::Create(IvlMaskEditModeEditor* AEdit, IvlMaskEditModeProperties* AProperties) {
  inherited::Create(AEdit, AProperties);
  FRegExpr = New<TvlRegExpr>();
  // Case insensitivity is read only when the mode is created.
  if (IvlMaskEditModeProperties* properties = GetProperties())
    FRegExpr->SetCaseInsensitive(properties->GetCaseInsensitive());
}

void TvlMaskEditRegExprMode::Destroy() {
  FreeAndNil(FRegExpr);
  inherited::Destroy();
}

void TvlMaskEditRegExprMode::Compile(const String& AMask) {
  inherited::Compile(AMask);
  if (vlIsBlankMask(AMask)) return;
  try {
    // A blank mask leaves FRegExpr uncompiled, and most handlers then return true and let the edit
    // act as it would unmasked.
    FRegExpr->Compile(AMask);
  } catch (const EvlRegExprError& e) {
    String message = vlGetResourceStringText(svlMaskEditRegExprError);
    // Each compile error is added to the message on its own line.
    for (Integer i = 0; i < e.Errors()->Count(); ++i) message += u"\r\n" + e.Errors()->Items(i)->FullMessage();
    throw EvlMaskEditError(message);
  }
}

String TvlMaskEditRegExprMode::GetFormattedText(const String& AText, Boolean) {
  if (!FRegExpr->IsCompiled()) return String();
  FRegExpr->Reset();
  String result;
  for (Char c : AText) {
    Char token = c;
    // Characters the expression refuses are dropped, and accepted ones are kept in the form the
    // automaton returns.
    if (FRegExpr->Next(token)) result += token;
  }
  // The automaton now stands after AText, not at the editor's caret: the
  // next key rebuilds Head and Tail.
  FMouseAction = true;
  return result;
}

Boolean TvlMaskEditRegExprMode::IsFullValidText(const String& AText) {
  // The empty text is always valid. Checking uses a second automaton compiled from the same
  // stream, so FRegExpr's position at the caret is not disturbed.
  if (AText.empty()) return true;
  if (!FRegExpr->Stream()) return false;
  TvlRegExpr* expr = New<TvlRegExpr>();
  Boolean result = true;
  try {
    expr->SetCaseInsensitive(FRegExpr->CaseInsensitive());
    expr->Compile(FRegExpr->Stream());
    for (Char c : AText) {
      Char token = c;
      if (!expr->Next(token)) {
        result = false;
        break;
      }
    }
    IvlMaskEditModeProperties* properties = GetProperties();
    // With IgnoreMaskBlank, an accepted prefix is enough; otherwise the automaton must also end in
    // a final state. A failed compile gives false, and expr is freed on both paths.
    if (result && !(properties && properties->GetIgnoreMaskBlank())) result = expr->IsFinal();
  } catch (const EvlRegExprError&) {
    result = false;
  }
  Free(expr);
  return result;
}

Boolean TvlMaskEditRegExprMode::IsCursorBegin() { return FEdit->GetSelStart() == 0; }

Boolean TvlMaskEditRegExprMode::IsCursorEnd() { return FEdit->GetSelStart() == TextLength(); }

// A click may move the caret anywhere, so the next key must rebuild FHead and FTail.
void TvlMaskEditRegExprMode::LMouseDown() { FMouseAction = true; }

void TvlMaskEditRegExprMode::SetText(const String& AText) {
  if (!FRegExpr->IsCompiled()) return;
  FRegExpr->Reset();
  // With no pending paste, the whole text becomes the tail and the next key locates the caret.
  if (FClipboardTextLength == 0 || AText.empty() || !FEdit) {
    FHead.clear();
    FTail = AText;
    // The cursor may stand anywhere: the next key rebuilds Head.
    FMouseAction = true;
    return;
  }
  // With a paste pending, FHead runs to the caret plus the pasted length. Example: "abcdefg" with
  // SelStart 2 and 3 pasted characters gives FHead "abcde" and FTail "fg". The pending length is
  // used up by this.
  const size_t n = std::min(AText.size(), size_t(std::max(0, FEdit->GetSelStart() + FClipboardTextLength)));
  FHead = AText.substr(0, n);
  for (Char c : FHead) Feed(c);
  FTail = AText.substr(n);
  FClipboardTextLength = 0;
}

void TvlMaskEditRegExprMode::SynchronizeEditValue() {
  inherited::SynchronizeEditValue();
  if (!HasEdit() || !FRegExpr->IsCompiled()) return;
  // After the base class rewrites the text, the caret goes to the end and the automaton takes the
  // whole text as FHead, so no realignment is pending.
  FEdit->SetSelStart(TextLength());
  FEdit->SetSelLength(0);
  FHead = Text();
  FTail.clear();
  FRegExpr->Reset();
  FRegExpr->NextEx(FHead);
  FMouseAction = false;
}

Integer TvlMaskEditRegExprMode::Cursor() {
  // The caret is the selection end that holds it. Example: a selection from 2 of length 3, with
  // the caret at its end, gives 5.
  return FEdit->CaretAtSelStart() ? FEdit->GetSelStart() : FEdit->GetSelStart() + FEdit->GetSelLength();
}

void TvlMaskEditRegExprMode::Feed(Char AChar) {
  Char token = AChar;
  FRegExpr->Next(token);
}

void TvlMaskEditRegExprMode::Align() {
  const String text = Text();
  const Integer cursor = Cursor();
  // Head always ends at the caret; anything else means the text or the
  // caret changed behind the mode's back.
  const Boolean stale = (FHead.empty() && FTail.empty() && !text.empty()) || FMouseAction ||
                        Integer(FHead.size()) != cursor || FHead + FTail != text;
  if (!stale) return;
  FMouseAction = false;
  FRegExpr->Reset();
  // Rebuilding resets the automaton and feeds it everything before the caret. Example: for "ab12"
  // with the caret at 2 after a click, FHead is "ab" and FTail is "12".
  FHead = text.substr(0, size_t(std::min<Integer>(cursor, Integer(text.size()))));
  FTail = text.substr(FHead.size());
  for (Char c : FHead) Feed(c);
}

Boolean TvlMaskEditRegExprMode::TailFits() {
  // Feeds the tail after FHead, then steps back exactly as many characters as were accepted, so
  // the automaton ends where it started, at the caret.
  Integer fed = 0;
  Boolean fits = true;
  for (Char c : FTail) {
    Char token = c;
    if (!FRegExpr->Next(token)) {
      fits = false;
      break;
    }
    ++fed;
  }
  while (fed-- > 0) FRegExpr->Prev();
  return fits;
}

void TvlMaskEditRegExprMode::CutTail(Integer APos) {
  // Truncates the text at APos and puts a bare caret there. FHead is left as it is, so callers
  // pass a position no shorter than it.
  FEdit->SetDisplayText(Text().substr(0, size_t(APos)));
  FEdit->SetSelStart(APos);
  FEdit->SetSelLength(0);
  FTail.clear();
}

void TvlMaskEditRegExprMode::CutSelection() {
  const Integer start = FEdit->GetSelStart(), length = FEdit->GetSelLength();
  FSelect.clear();
  if (length <= 0) return;
  // Align leaves FHead ending at the caret, which is one end of the selection. A selection after
  // the caret comes from FTail; one before it comes from FHead, and the automaton steps back over
  // it. FBeginCursor records which case applied.
  if (start == Integer(FHead.size())) {
    FSelect = FTail.substr(0, size_t(length));
    FTail.erase(0, size_t(length));
    FBeginCursor = true;
  } else if (start + length == Integer(FHead.size())) {
    FSelect = FHead.substr(size_t(start));
    FHead.resize(size_t(start));
    for (Integer i = 0; i < length; ++i) FRegExpr->Prev();
    FBeginCursor = false;
  }
}

void TvlMaskEditRegExprMode::RestoreSelection() {
  // Undoes CutSelection: the characters go back to the side they came from, and the automaton is
  // fed again when they return to FHead.
  if (FBeginCursor) {
    FTail = FSelect + FTail;
  } else {
    FHead += FSelect;
    for (Char c : FSelect) Feed(c);
  }
  FSelect.clear();
}

Boolean TvlMaskEditRegExprMode::PressSymbol(Char& ASymbol) {
  if (!FRegExpr->IsCompiled()) return true;
  Align();
  const Integer selStart = FEdit->GetSelStart(), selLength = FEdit->GetSelLength();
  const Boolean hadSelection = selLength > 0;
  if (hadSelection) CutSelection();
  Boolean result = false;
  Char symbol = ASymbol;
  // The accepted symbol joins FHead. If the old tail still fits after it, true lets the edit
  // insert it, replacing any selection.
  if (FRegExpr->Next(symbol)) {
    ASymbol = symbol;
    FHead += symbol;
    if (TailFits()) {
      result = true;
    } else if (hadSelection) {
      // Keep what stands before the caret (a selection taken from before
      // it included), then let the edit replace the selection.
      const Integer keep = FBeginCursor ? selStart : selStart + selLength;
      // The rest does not fit: the text is cut, the selection is restored when it lay before the
      // caret, and Delete plus the symbol are sent to the edit.
      CutTail(keep);
      if (!FBeginCursor) {
        FEdit->SetSelStart(selStart);
        FEdit->SetSelLength(selLength);
      }
      FEdit->SendKey(win::VK_DELETE);
      FEdit->SendChar(symbol);
    } else {
      // Without a selection, everything from the caret on is cut, and the edit then inserts the
      // symbol at the new end.
      CutTail(Integer(FHead.size()) - 1);
      result = true;
    }
  } else if (hadSelection) {
    // A refused symbol puts the cut selection back into FHead or FTail, so they match the
    // unchanged text.
    RestoreSelection();
  }
  if (!result) BeepOnError();
  FSelect.clear();
  return result;
}

// Backspace or Delete (AKey) over a selection: the edit removes it when the
// rest still fits; else the rest goes too.
Boolean TvlMaskEditRegExprMode::RemoveSelection(Word AKey) {
  // When the rest still fits, true lets the edit remove the selection. Otherwise the mode sends
  // the key itself, cuts everything after the caret and returns false so the key is not applied
  // twice.
  CutSelection();
  if (TailFits()) return true;
  FEdit->SendKey(AKey);
  CutTail(Integer(FHead.size()));
  BeepOnError();
  return false;
}

Boolean TvlMaskEditRegExprMode::PressBackSpace() {
  if (!FRegExpr->IsCompiled()) return true;
  Align();
  if (FEdit->GetSelLength() > 0) return RemoveSelection(win::VK_BACK);
  if (FHead.empty()) return true;
  // Steps the automaton back one character, to match what the edit's Backspace will remove.
  // Example: with FHead "ab" and FTail "cd", if "cd" does not fit after "a", the text is cut to
  // "ab" and the edit's Backspace leaves "a".
  FRegExpr->Prev();
  FHead.pop_back();
  // The edit's own Backspace removes the character before the caret.
  if (!TailFits()) CutTail(Integer(FHead.size()) + 1);
  return true;
}

Boolean TvlMaskEditRegExprMode::PressDelete() {
  if (!FRegExpr->IsCompiled()) return true;
  Align();
  if (FEdit->GetSelLength() > 0) return RemoveSelection(win::VK_DELETE);
  if (FTail.empty()) return true;
  // The automaton is not moved, because FTail lies beyond the caret.
  FTail.erase(0, 1);
  if (!TailFits()) {
    // Keep the character the edit's own Delete removes.
    CutTail(Integer(FHead.size()) + 1);
    // CutTail left the caret after the kept character, so it is put back in front of it for the
    // edit's Delete to remove.
    FEdit->SetSelStart(Integer(FHead.size()));
  }
  return true;
}

Boolean TvlMaskEditRegExprMode::PressHome() {
  if (!FRegExpr->IsCompiled()) return true;
  Align();
  // Everything moves to the tail and the automaton restarts, to match the edit's own caret move to
  // 0.
  FTail = FHead + FTail;
  FHead.clear();
  FRegExpr->Reset();
  return true;
}

Boolean TvlMaskEditRegExprMode::PressEnd() {
  if (!FRegExpr->IsCompiled()) return true;
  Align();
  // Feeds the whole tail, so that FHead becomes the full text, to match the edit's own caret move
  // to the end.
  for (Char c : FTail) Feed(c);
  FHead += FTail;
  FTail.clear();
  return true;
}

// Also moves the caret, since PressEnd only updates the split.
void TvlMaskEditRegExprMode::GotoEnd() {
  if (!FRegExpr->IsCompiled() || !HasEdit()) return;
  PressEnd();
  FEdit->SetSelStart(TextLength());
  FEdit->SetSelLength(0);
}

Boolean TvlMaskEditRegExprMode::PressLeft() {
  if (!FRegExpr->IsCompiled()) return true;
  Align();
  if (FHead.empty()) return true;
  const Integer start = FEdit->GetSelStart(), length = FEdit->GetSelLength();
  const Boolean shift = FEdit->GetShiftOn();
  Integer move = 1;
  // Mirrors where the edit puts the caret. With an unshifted selection whose end is the caret, the
  // caret jumps to the selection start, so FHead loses the selection's length; with the caret at
  // the start it stays put; otherwise it moves one character.
  if (length > 0 && !shift && start + length == Integer(FHead.size()))
    move = length;
  else if (length > 0 && !shift && start == Integer(FHead.size()))
    move = 0;
  for (Integer i = 0; i < move && !FHead.empty(); ++i) {
    FRegExpr->Prev();
    FTail.insert(FTail.begin(), FHead.back());
    FHead.pop_back();
  }
  return true;
}

Boolean TvlMaskEditRegExprMode::PressRight() {
  if (!FRegExpr->IsCompiled()) return true;
  Align();
  if (FTail.empty()) return true;
  const Integer start = FEdit->GetSelStart(), length = FEdit->GetSelLength();
  const Boolean shift = FEdit->GetShiftOn();
  Integer move = 1;
  // The same rule, mirrored: an unshifted selection from the caret moves FHead to its end, and one
  // that ends at the caret leaves FHead unchanged.
  if (length > 0 && !shift && start == Integer(FHead.size()))
    move = length;
  else if (length > 0 && !shift && start + length == Integer(FHead.size()))
    move = 0;
  for (Integer i = 0; i < move && !FTail.empty(); ++i) {
    Feed(FTail.front());
    FHead += FTail.front();
    FTail.erase(0, 1);
  }
  return true;
}

// --- The extended mode -------------------------------------------------------------------------

void TvlMaskEditRegExprExMode::Create(IvlMaskEditModeEditor* AEdit, IvlMaskEditModeProperties* AProperties) {
  // The automaton reports completed characters into FUpdate and taken-back characters into
  // FDeleteNumber; the handlers clear these before each step and read them after.
  inherited::Create(AEdit, AProperties);
  FRegExpr->SetOnSymbolUpdate(TvlSymbolUpdateEvent(this, &TvlMaskEditRegExprExMode::SymbolUpdate));
  FRegExpr->SetOnSymbolDelete(TvlSymbolDeleteEvent(this, &TvlMaskEditRegExprExMode::SymbolDelete));
}

void TvlMaskEditRegExprExMode::SymbolUpdate(Char ASymbol) { FUpdate += ASymbol; }

void TvlMaskEditRegExprExMode::SymbolDelete() { ++FDeleteNumber; }

void TvlMaskEditRegExprExMode::Compile(const String& AMask) {
  // Updates are off during compile. Clearing FUpdate and then turning them on leaves in FUpdate
  // what the expression fixes at its start, and UpdateEditValue writes that as the edit value.
  FRegExpr->SetUpdateOn(false);
  inherited::Compile(AMask);
  if (!FRegExpr->IsCompiled()) return;
  FUpdate.clear();
  FRegExpr->SetUpdateOn(true);
  if (!FEdit) FNeedUpdateEditValue = true;
}

void TvlMaskEditRegExprExMode::UpdateEditValue() {
  if (!FNeedUpdateEditValue) return;
  if (FEdit) FEdit->SetEditValueText(FUpdate);
  FNeedUpdateEditValue = false;
}

String TvlMaskEditRegExprExMode::FixedStart() {
  if (!FRegExpr->Stream()) return String();
  // A fresh automaton compiled with updates on collects, through the local collector, what the
  // expression fixes at its start. expr is freed before returning, so the event never outlives the
  // collector. A failed compile gives an empty text.
  TvlRegExpr* expr = New<TvlRegExpr>();
  String result;
  struct Collector {
    String* Text;
    void Update(Char C) { *Text += C; }
  } collector{&result};
  try {
    expr->SetCaseInsensitive(FRegExpr->CaseInsensitive());
    expr->SetOnSymbolUpdate(TvlSymbolUpdateEvent(&collector, &Collector::Update));
    expr->SetUpdateOn(true);
    expr->Compile(FRegExpr->Stream());
  } catch (const EvlRegExprError&) {
    result.clear();
  }
  Free(expr);
  return result;
}

String TvlMaskEditRegExprExMode::GetEmptyString() { return FixedStart(); }

String TvlMaskEditRegExprExMode::GetFormattedText(const String& AText, Boolean) {
  if (!FRegExpr->IsCompiled()) return String();
  // Formats with updates off, then turns them on so that the characters completed after the text
  // are appended.
  FRegExpr->SetUpdateOn(false);
  String result = inherited::GetFormattedText(AText, true);
  FUpdate.clear();
  FRegExpr->SetUpdateOn(true);  // completes what is now fixed
  result += FUpdate;
  FMouseAction = true;
  return result;
}

Boolean TvlMaskEditRegExprExMode::IsFullValidText(const String& AText) {
  // The fixed start alone counts as a full value, just as the empty text does in the base mode.
  if (AText == FixedStart()) return true;
  return inherited::IsFullValidText(AText);
}

void TvlMaskEditRegExprExMode::SetText(const String& AText) {
  if (!FRegExpr->IsCompiled()) return;
  // Feeds the whole text with updates off, then appends what it completes. All of it goes to
  // FHead, and any pending paste length is dropped.
  FRegExpr->SetUpdateOn(false);
  FRegExpr->Reset();
  FRegExpr->NextEx(AText);
  FUpdate.clear();
  FRegExpr->SetUpdateOn(true);
  FHead = AText + FUpdate;
  FTail.clear();
  FClipboardTextLength = 0;
  if (HasEdit()) {
    // With an editor, the caret may stand anywhere, so Align is forced to rebuild the split.
    FMouseAction = true;
    Align();
  }
}

// A step right feeds the first character of Tail and moves it, with the
// characters completed after it, to Head.
void TvlMaskEditRegExprExMode::StepRight() {
  FUpdate.clear();
  Feed(FTail.front());
  // n is one plus the completed run, but never more than the tail. Example: with FTail "5-6", if
  // feeding '5' completes '-', FHead gains "5-" and FTail keeps "6".
  const size_t n = std::min(FTail.size(), 1 + FUpdate.size());
  FHead += FTail.substr(0, n);
  FTail.erase(0, n);
}

// A step left takes back the last typed character and the characters
// completed after it.
void TvlMaskEditRegExprExMode::StepLeft() {
  // Prev reports each taken-back completed character through SymbolDelete, so n covers the typed
  // character and its run.
  FDeleteNumber = 0;
  FRegExpr->Prev();
  const size_t n = std::min(FHead.size(), size_t(1 + FDeleteNumber));
  FTail = FHead.substr(FHead.size() - n) + FTail;
  FHead.resize(FHead.size() - n);
  // At the automaton's start, nothing typed remains, so all of FHead moves to the tail.
  if (FRegExpr->IsStart()) {
    FTail = FHead + FTail;
    FHead.clear();
  }
}

void TvlMaskEditRegExprExMode::Align() {
  FUpdate.clear();
  FDeleteNumber = 0;
  const String text = Text();
  const Integer cursor = Cursor();
  const Boolean stale = (FHead.empty() && FTail.empty() && !text.empty()) || FMouseAction ||
                        Integer(FHead.size()) != cursor || FHead + FTail != text;
  if (!stale) return;
  FMouseAction = false;
  // From the start: the fixed start, then steps right up to the caret; the
  // caret never stays inside a completed run.
  FRegExpr->SetUpdateOn(false);
  FRegExpr->Reset();
  // Resetting with updates off and then turning them on leaves the fixed start in FUpdate.
  FRegExpr->SetUpdateOn(true);
  FHead.clear();
  FTail = text;
  const String fixed = FUpdate;
  FUpdate.clear();
  // FHead takes the fixed start only when the text begins with it; otherwise the automaton is
  // reset again and starts from nothing.
  if (!fixed.empty() && FTail.compare(0, fixed.size(), fixed) == 0) {
    FHead = fixed;
    FTail.erase(0, fixed.size());
  } else if (!fixed.empty()) {
    FRegExpr->SetUpdateOn(false);
    FRegExpr->Reset();
    FRegExpr->SetUpdateOn(true);
  }
  while (!FTail.empty() && Integer(FHead.size()) < cursor) StepRight();
  // The caret then moves to the end of FHead, and any selection keeps its end, with its length
  // floored at 0.
  if (Integer(FHead.size()) != cursor || FEdit->GetSelLength() > 0) {
    const Integer length = FEdit->GetSelLength();
    const Integer end = FEdit->GetSelStart() + length;
    FEdit->SetSelStart(Integer(FHead.size()));
    FEdit->SetSelLength(length > 0 ? std::max(0, end - Integer(FHead.size())) : 0);
  }
  FUpdate.clear();
  FDeleteNumber = 0;
}

void TvlMaskEditRegExprExMode::RefitTail() {
  // Updates are off for the trial feed, so it adds nothing to FUpdate; a tail that does not fit is
  // cut at the caret.
  FRegExpr->SetUpdateOn(false);
  const Boolean fits = TailFits();
  FRegExpr->SetUpdateOn(true);
  FUpdate.clear();
  if (!fits) CutTail(Integer(FHead.size()));
}

// Narrows a selection that reaches into the fixed start to begin after it,
// so that removing it keeps the fixed start.
void TvlMaskEditRegExprExMode::SelectPastFixedStart() {
  const String fixed = FixedStart();
  const Integer n = Integer(fixed.size()), start = FEdit->GetSelStart();
  const Integer end = start + FEdit->GetSelLength();
  // Acts only when the text begins with the fixed start and the selection starts inside it.
  // Example: with a fixed start of length 3, a selection from 1 of length 4 becomes one from 3 of
  // length 2.
  if (n == 0 || start >= n || Text().compare(0, fixed.size(), fixed) != 0) return;
  FEdit->SetSelStart(n);
  FEdit->SetSelLength(std::max(0, end - n));
}

Boolean TvlMaskEditRegExprExMode::PressSymbol(Char& ASymbol) {
  if (!FRegExpr->IsCompiled()) return true;
  // A selection is removed first; a refused symbol puts it back.
  const String before = Text();
  const Integer selStart = FEdit->GetSelStart(), selLength = FEdit->GetSelLength();
  // The selection is removed with the edit's own Delete, but never the fixed start; the text and
  // selection are kept so that a refusal can restore them.
  if (selLength > 0) {
    SelectPastFixedStart();
    if (FEdit->GetSelLength() > 0) FEdit->SendKey(win::VK_DELETE);
    FMouseAction = true;
  }
  Align();
  FUpdate.clear();
  Char symbol = ASymbol;
  if (!FRegExpr->Next(symbol)) {
    if (selLength > 0) {
      FEdit->SetDisplayText(before);
      FEdit->SetSelStart(selStart);
      FEdit->SetSelLength(selLength);
      FMouseAction = true;
    }
    BeepOnError();
    return false;
  }
  ASymbol = symbol;
  // typed holds the accepted symbol and the characters it completes; the mode sends them to the
  // edit itself and returns false.
  const String typed = symbol + FUpdate;
  FHead += typed;
  FRegExpr->SetUpdateOn(false);
  const Boolean fits = TailFits();
  // When the old tail no longer fits, the text is cut at the caret before the characters are sent.
  if (!fits) CutTail(Integer(FHead.size() - typed.size()));
  for (Char c : typed) FEdit->SendChar(c);
  if (fits && !FTail.empty()) {
    // The tail is fed again; what it now completes goes to the end.
    const String tail = FTail;
    // Updates are still off here, so feeding the tail adds nothing. Turning them on afterwards
    // reports what the tail now completes, and that is appended at the end with the caret left
    // after the typed run.
    for (Char c : tail) Feed(c);
    FUpdate.clear();
    FRegExpr->SetUpdateOn(true);
    if (!FUpdate.empty()) {
      const Integer caret = Integer(FHead.size());
      FEdit->SetDisplayText(Text() + FUpdate);
      FEdit->SetSelStart(caret);
      FEdit->SetSelLength(0);
    }
    FMouseAction = true;  // the automaton stands at the end: realign next time
  } else {
    FRegExpr->SetUpdateOn(true);
  }
  FUpdate.clear();
  return false;
}

// Backspace or Delete (AKey) over a selection: the edit removes it, then the
// rest is re-fitted or cut.
Boolean TvlMaskEditRegExprExMode::RemoveSelectionEx(Word AKey) {
  SelectPastFixedStart();
  if (FEdit->GetSelLength() == 0) {  // only the fixed start was selected
    FMouseAction = true;
    BeepOnError();
    return false;
  }
  // The edit removes the narrowed selection. Align then rebuilds the split from scratch, and
  // RefitTail cuts whatever no longer fits after the caret.
  FEdit->SendKey(AKey);
  FMouseAction = true;
  Align();
  RefitTail();
  return false;
}

Boolean TvlMaskEditRegExprExMode::PressBackSpace() {
  if (!FRegExpr->IsCompiled()) return true;
  if (FEdit->GetSelLength() > 0) return RemoveSelectionEx(win::VK_BACK);
  Align();
  // Neither an empty FHead nor one holding only the fixed start has anything to take back.
  if (FHead.empty() || FHead == FixedStart()) {
    BeepOnError();
    return false;
  }
  FDeleteNumber = 0;
  FRegExpr->Prev();
  // Prev reports the completed characters it takes back, and one Backspace is sent per character.
  // Example: if '-' in "12-" was completed after '2', n is 2 and "2-" goes.
  const Integer n = std::min(Integer(FHead.size()), FDeleteNumber + 1);
  for (Integer i = 0; i < n; ++i) FEdit->SendKey(win::VK_BACK);
  FHead.resize(FHead.size() - size_t(n));
  RefitTail();
  return false;
}

Boolean TvlMaskEditRegExprExMode::PressDelete() {
  if (!FRegExpr->IsCompiled()) return true;
  if (FEdit->GetSelLength() > 0) return RemoveSelectionEx(win::VK_DELETE);
  // Delete in front of or inside the fixed start deletes nothing.
  const String fixed = FixedStart();
  // Only when the text actually begins with the fixed start does the caret inside it block Delete.
  if (!fixed.empty() && Cursor() < Integer(fixed.size()) && Text().compare(0, fixed.size(), fixed) == 0) {
    FMouseAction = true;
    BeepOnError();
    return false;
  }
  Align();
  if (FTail.empty()) return false;
  // The first character of Tail and the characters completed after it.
  FUpdate.clear();
  Char token = FTail.front();
  size_t n = 1;
  // Feeds the first tail character to learn how long a run it completes, then steps back, since
  // the automaton must stay at the caret. A refused character is deleted alone.
  if (FRegExpr->Next(token)) {
    n = std::min(FTail.size(), 1 + FUpdate.size());
    FDeleteNumber = 0;
    FRegExpr->Prev();
  }
  FTail.erase(0, n);
  for (size_t i = 0; i < n; ++i) FEdit->SendKey(win::VK_DELETE);
  RefitTail();
  return false;
}

Boolean TvlMaskEditRegExprExMode::PressLeft() {
  if (!FRegExpr->IsCompiled()) return true;
  Align();
  if (FEdit->GetShiftOn()) {
    // With Shift the edit extends the selection itself, and the next key realigns.
    FMouseAction = true;
    return true;
  }
  if (FEdit->GetSelLength() > 0) {
    // Collapsing keeps SelStart, so the caret goes to the selection start.
    FEdit->SetSelLength(0);
    FMouseAction = true;
    Align();
    return false;
  }
  // The caret never moves into the fixed start.
  if (FHead.empty() || FHead == FixedStart()) return false;
  StepLeft();
  FEdit->SetSelStart(Integer(FHead.size()));
  return false;
}

Boolean TvlMaskEditRegExprExMode::PressRight() {
  if (!FRegExpr->IsCompiled()) return true;
  Align();
  if (FEdit->GetShiftOn()) {
    FMouseAction = true;
    return true;
  }
  if (FEdit->GetSelLength() > 0) {
    // Collapses to the selection end, the mirror of PressLeft.
    FEdit->SetSelStart(FEdit->GetSelStart() + FEdit->GetSelLength());
    FEdit->SetSelLength(0);
    FMouseAction = true;
    Align();
    return false;
  }
  if (FTail.empty()) return false;
  StepRight();
  FEdit->SetSelStart(Integer(FHead.size()));
  return false;
}

Boolean TvlMaskEditRegExprExMode::PressHome() {
  if (!FRegExpr->IsCompiled()) return true;
  if (FEdit->GetShiftOn()) return true;
  // Align then moves the caret past the fixed start when the text begins with it, because FHead
  // holds it whole.
  FEdit->SetSelStart(0);
  FEdit->SetSelLength(0);
  FMouseAction = true;
  Align();
  return false;
}

Boolean TvlMaskEditRegExprExMode::PressEnd() {
  if (!FRegExpr->IsCompiled()) return true;
  if (FEdit->GetShiftOn()) return true;
  FEdit->SetSelStart(TextLength());
  FEdit->SetSelLength(0);
  FMouseAction = true;
  Align();
  return false;
}

void TvlMaskEditRegExprExMode::GotoEnd() {
  // PressEnd already moves the caret and realigns.
  if (HasEdit() && FRegExpr->IsCompiled()) PressEnd();
}

void TvlMaskEditRegExprExMode::PrePasteFromClipboard() {
  // Brings FHead and FTail in line with the caret before the edit pastes.
  if (FRegExpr->IsCompiled()) Align();
}
