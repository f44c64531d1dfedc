// The automaton of the mask language: states, state lists, building the
// connections from the parse tree, incremental matching with history and
// completion, and the compilation driver of TvlRegExpr.
#include <algorithm>

#include "lib/editors/framework/vlEditConsts.h"
#include "lib/editors/masks/vlRegExpr.h"
#include "platform/rtl/Finally.h"
#include "lib/foundation/nbCore.h"
#include "platform/classes/Streams.h"
#include "platform/rtl/CodePages.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Locale.h"

// Matches mask input one character at a time with a nondeterministic automaton built from the
// parsed mask. TvlRegExprAutomat::Create wires the parse tree's entry and exit states through
// Connect and ConnectBlock. A TvlRegExprStates list then holds the live states, Next derives the
// following list from a token, and each accepted list is pushed onto a history so Prev can step
// back. Update and ReUpdate add or remove characters that the mask fixes, reporting them through
// the owner's symbol callbacks. TvlRegExpr reads the mask text, lexes and parses it, and must be
// compiled before any matching call, which otherwise raises.
CL_IMPLEMENT_CLASS(TvlRegExprState)
CL_IMPLEMENT_CLASS(TvlRegExprSimpleState)
CL_IMPLEMENT_CLASS(TvlRegExprBlockState)
CL_IMPLEMENT_CLASS(TvlRegExprStates)
CL_IMPLEMENT_CLASS(TvlRegExprAutomat)
CL_IMPLEMENT_CLASS(TvlRegExpr)

// --- States ------------------------------------------------------------------------------------

void TvlRegExprState::Check(Char&, Boolean, TvlRegExprStates*) {}

// The copy starts with no successors; FStates is not carried over.
TvlRegExprState* TvlRegExprState::Clone() { return New<TvlRegExprState>(); }

// Reached without a token, a plain state puts itself into the result; block states override this
// to expand into their successors instead.
void TvlRegExprState::GetSelf(TvlRegExprStates* AResult) { AResult->Add(this); }

// Offers the token to every successor: a simple successor joins AResult when its item accepts the
// token, a block successor passes the token on to its own successors.
void TvlRegExprState::Next(Char& AToken, Boolean ACaseInsensitive, TvlRegExprStates* AResult) {
  for (TvlRegExprState* state : FStates) state->Check(AToken, ACaseInsensitive, AResult);
}

// Collects every state reachable in one step whatever the token, with block states replaced by
// what they lead to; Update and ReUpdate use this to see whether the next character is fixed.
void TvlRegExprState::GetAllNextStates(TvlRegExprStates* AResult) {
  for (TvlRegExprState* state : FStates) state->GetSelf(AResult);
}

// The state owns AValue and frees it in Destroy; a null value, as the automaton's start state has,
// matches no token.
void TvlRegExprSimpleState::Create(TvlRegExprItem* AValue) { FValue = AValue; }

void TvlRegExprSimpleState::Destroy() {
  FreeAndNil(FValue);
  inherited::Destroy();
}

void TvlRegExprSimpleState::Check(Char& AToken, Boolean ACaseInsensitive, TvlRegExprStates* AResult) {
  // Adding through AResult->Add keeps the state in the list once even when several predecessors
  // accept the token.
  if (FValue && FValue->Check(AToken, ACaseInsensitive)) AResult->Add(this);
}

TvlRegExprState* TvlRegExprSimpleState::Clone() {
  // The item is cloned so the copy owns its own; finality is carried over, successors are not.
  auto* result = New<TvlRegExprSimpleState>(FValue ? FValue->Clone() : nullptr);
  result->SetIsFinal(FIsFinal);
  return result;
}

void TvlRegExprSimpleState::GetSelf(TvlRegExprStates* AResult) { AResult->Add(this); }

// A block state is passed once per walk: a second visit could only add
// states that the first already added (or, under case folding, give the
// token back in another case; see docs/editors.md).
void TvlRegExprBlockState::Check(Char& AToken, Boolean ACaseInsensitive, TvlRegExprStates* AResult) {
  // Marking before recursing also ends the walk when block states lead back into each other, since
  // the second visit finds the mark already set.
  if (FMark == AResult->Mark()) return;
  FMark = AResult->Mark();
  Next(AToken, ACaseInsensitive, AResult);
}

TvlRegExprState* TvlRegExprBlockState::Clone() { return New<TvlRegExprBlockState>(); }

void TvlRegExprBlockState::GetSelf(TvlRegExprStates* AResult) {
  // Same once-per-list guard as Check, so GetAllNextStates over a cycle of block states ends.
  if (FMark == AResult->Mark()) return;
  FMark = AResult->Mark();
  GetAllNextStates(AResult);
}

// Each list gets a fresh mark, so a mark left on a state by an earlier list never matches a new
// one.
UInt64 TvlRegExprStates::NewMark() {
  // The main thread only; 64 bits never wrap.
  static UInt64 counter = 0;
  return ++counter;
}

void TvlRegExprStates::Create() { FMark = NewMark(); }

void TvlRegExprStates::Add(TvlRegExprState* AState) {
  // Simple states carry the mark of the list they are in; a state is added
  // once. Block states are marked by the walk instead.
  if (AState->InheritsFrom(TvlRegExprBlockState::StaticClass())) {
    FStates.push_back(AState);
    return;
  }
  // Example: two predecessors both offering simple state S into list L add it once; the second Add
  // finds S's mark equal to L's.
  if (AState->FMark == FMark) return;
  AState->FMark = FMark;
  FStates.push_back(AState);
}

void TvlRegExprStates::Clear() {
  FStates.clear();
  // A fresh mark is needed: states still stamped with the old mark would be refused by Add, so
  // Reset could not put the start state back into the cleared list.
  FMark = NewMark();
}

void TvlRegExprStates::Next(Char& AToken, Boolean ACaseInsensitive, TvlRegExprStates* AResult) {
  // Steps every state of the list; AResult's mark deduplicates what different states reach.
  for (TvlRegExprState* state : FStates) state->Next(AToken, ACaseInsensitive, AResult);
}

void TvlRegExprStates::GetAllNextStates(TvlRegExprStates* AResult) {
  for (TvlRegExprState* state : FStates) state->GetAllNextStates(AResult);
}

Boolean TvlRegExprStates::IsFinal() const {
  // Only simple states carry finality; block states never make a list final.
  for (TvlRegExprState* state : FStates) {
    auto* simple = dynamic_cast<TvlRegExprSimpleState*>(state);
    if (simple && simple->IsFinal()) return true;
  }
  return false;
}

// True when every state is simple and stands for one and the same literal character (a symbol or
// the locale's date or time separator); that character goes to ASymbol. An empty list, a null item
// such as the start state's, or any other item kind gives False and leaves ASymbol unchanged.
// Example: states for '/' and for the date separator agree only where the locale's separator is
// '/'.
Boolean TvlRegExprStates::Equ(Char& ASymbol) const {
  if (FStates.empty()) return false;
  Char symbol = 0;
  for (size_t i = 0; i < FStates.size(); ++i) {
    auto* simple = dynamic_cast<TvlRegExprSimpleState*>(FStates[i]);
    if (!simple || !simple->Value()) return false;
    TvlRegExprItem* item = simple->Value();
    Char c = 0;
    if (auto* s = dynamic_cast<TvlRegExprSymbol*>(item))
      c = s->Value();
    else if (dynamic_cast<TvlRegExprDateSeparator*>(item))
      c = FormatSettings().DateSeparator;
    else if (dynamic_cast<TvlRegExprTimeSeparator*>(item))
      c = FormatSettings().TimeSeparator;
    else
      return false;
    if (i > 0 && c != symbol) return false;
    symbol = c;
  }
  ASymbol = symbol;
  return true;
}

// --- The automaton -----------------------------------------------------------------------------

namespace {

// The entries of AAlt's items from AFrom up to and including the first that
// cannot be left out.
void AddEntries(TvlRegExprState* ATo, const TvlRegExprParserAlt* AAlt, Integer AFrom) {
  // Example: items [a?, b, c] from 0 add the entries of a and b; b is required, so c cannot be
  // reached directly.
  for (Integer j = AFrom; j < AAlt->Count(); ++j) {
    ATo->Add(AAlt->Items(j)->Entry());
    if (!AAlt->Items(j)->CanMissing()) break;
  }
}

// Declared ahead because ConnectBlock and Connect call each other for nested blocks.
void Connect(const TvlRegExprParserAlt* AAlt);

// Wires a block between its start and finish states: the start leads into each alternative's first
// required item and the optional ones before it, and each alternative's trailing items, back to
// its last required one, lead to the finish.
void ConnectBlock(TvlRegExprParserBlockItem* ABlock) {
  TvlRegExprParserAlts* alts = ABlock->Alts();
  Boolean passes = false;
  for (Integer a = 0; a < alts->Count(); ++a) {
    AddEntries(ABlock->StartState(), alts->Items(a), 0);
    if (alts->Items(a)->CanMissing()) passes = true;
  }
  // When an alternative may match nothing the whole block can be skipped, so the start leads
  // straight to the finish.
  if (passes) ABlock->StartState()->Add(ABlock->FinishState());
  for (Integer a = 0; a < alts->Count(); ++a) {
    const TvlRegExprParserAlt* alt = alts->Items(a);
    Connect(alt);
    for (Integer k = alt->Count() - 1; k >= 0; --k) {
      alt->Items(k)->Exit()->Add(ABlock->FinishState());
      if (!alt->Items(k)->CanMissing()) break;
    }
  }
}

// Wires one alternative: each item's exit leads to the items that may come next, a repeatable
// item's exit also leads back to its own entry, and block items are wired inside recursively.
void Connect(const TvlRegExprParserAlt* AAlt) {
  for (Integer i = 0; i < AAlt->Count(); ++i) {
    TvlRegExprParserItem* item = AAlt->Items(i);
    AddEntries(item->Exit(), AAlt, i + 1);
    if (item->CanRepeat()) item->Exit()->Add(item->Entry());
    if (auto* block = dynamic_cast<TvlRegExprParserBlockItem*>(item)) ConnectBlock(block);
  }
}

}  // namespace

void TvlRegExprAutomat::Create(TvlRegExprParserAlts* AExpr, TvlRegExpr* AOwner) {
  FExpr = AExpr;
  FOwner = AOwner;
  FStartState = New<TvlRegExprSimpleState>(nullptr);
  for (Integer a = 0; a < FExpr->Count(); ++a) {
    const TvlRegExprParserAlt* alt = FExpr->Items(a);
    Connect(alt);
    alt->SetFinal();
    AddEntries(FStartState, alt, 0);
    // FStateCount sums the items' state counts and later bounds the Update loop.
    for (Integer i = 0; i < alt->Count(); ++i) FStateCount += alt->Items(i)->StateCount();
    // An alternative that may match nothing makes the empty input complete, so the start state
    // itself is final.
    if (alt->CanMissing()) FStartState->SetIsFinal(true);
  }
  FCurrentStates = New<TvlRegExprStates>();
  // Matching begins from the start state alone; IsStart tests for exactly this list.
  FCurrentStates->Add(FStartState);
}

void TvlRegExprAutomat::Destroy() {
  // Reset frees the history lists, which only the automaton owns; the current list and the
  // expression tree follow.
  Reset();
  FreeAndNil(FCurrentStates);
  FreeAndNil(FExpr);
  FreeAndNil(FStartState);
  inherited::Destroy();
}

void TvlRegExprAutomat::Push(TvlRegExprStates* ANewCurrent) {
  // The old current list moves into the history, which owns it until Prev or Reset frees it.
  FHistory.push_back(FCurrentStates);
  FCurrentStates = ANewCurrent;
}

// On a rejected token the new list is dropped and the current states stay as they were, so the
// caller can simply refuse the character.
Boolean TvlRegExprAutomat::Next(Char& AToken, Boolean ACaseInsensitive) {
  auto* next = New<TvlRegExprStates>();
  FCurrentStates->Next(AToken, ACaseInsensitive, next);
  if (next->Count() == 0) {
    Free(next);
    return false;
  }
  Push(next);
  return true;
}

Boolean TvlRegExprAutomat::Prev() {
  // At the start there is nothing to go back to: False, with nothing changed.
  if (FHistory.empty()) return false;
  Free(FCurrentStates);
  FCurrentStates = FHistory.back();
  FHistory.pop_back();
  return true;
}

void TvlRegExprAutomat::Reset() {
  for (TvlRegExprStates* states : FHistory) Free(states);
  FHistory.clear();
  if (FCurrentStates) {
    FCurrentStates->Clear();
    FCurrentStates->Add(FStartState);
  }
}

Boolean TvlRegExprAutomat::IsFinal() const { return FCurrentStates->IsFinal(); }

Boolean TvlRegExprAutomat::IsStart() const {
  // Checking the first state is enough: no state has the start state among its successors, so only
  // the list set up by Create or Reset holds it.
  return FCurrentStates->Count() > 0 && FCurrentStates->State(0) == FStartState;
}

// Fills in the characters the mask fixes: while the input is not complete and every state
// reachable next stands for the same literal, that literal is reported through DoSymbolUpdate and
// the automaton moves on as if it had been typed. Example: where only '-' can follow, '-' is
// inserted and the loop looks again after it.
void TvlRegExprAutomat::Update() {
  // A completed run never passes a state twice on its way (a repeat always
  // offers the way out too), so the automaton's size bounds it; the bound
  // only guards the loop.
  for (Integer done = 0; done <= FStateCount && !FCurrentStates->IsFinal(); ++done) {
    auto* next = New<TvlRegExprStates>();
    FCurrentStates->GetAllNextStates(next);
    Char symbol = 0;
    if (!next->Equ(symbol)) {
      Free(next);
      return;
    }
    FOwner->DoSymbolUpdate(symbol);
    Push(next);
  }
}

// Undoes what Update inserted, from the end: while the current list is a fixed literal whose
// predecessor is not final and leads only to a fixed literal, DoSymbolDelete is reported and the
// predecessor becomes current. It stops at the first step whose predecessor offered a choice or
// was complete.
void TvlRegExprAutomat::ReUpdate() {
  Char symbol = 0;
  while (FCurrentStates->Equ(symbol)) {
    if (FHistory.empty()) return;
    TvlRegExprStates* previous = FHistory.back();
    auto* next = New<TvlRegExprStates>();
    previous->GetAllNextStates(next);
    Char nextSymbol = 0;
    const Boolean fixed = next->Equ(nextSymbol);
    Free(next);
    // Update never inserts after a final list, so a literal following one was typed and stays.
    if (!fixed || previous->IsFinal()) return;
    FOwner->DoSymbolDelete();
    FHistory.pop_back();
    Free(FCurrentStates);
    FCurrentStates = previous;
  }
}

void TvlRegExprAutomat::Print(String& AText) const { FExpr->Print(AText); }

// --- TvlRegExpr --------------------------------------------------------------------------------

void TvlRegExpr::Create() {
  // Lexeme and error lists live as long as the object; Clear only empties them.
  FLexems = New<TvlLexems>();
  FErrors = New<TvlRegExprErrors>();
  FLine = 1;
  FChar = 0;
}

void TvlRegExpr::Destroy() {
  Clear();
  FreeAndNil(FLexems);
  FreeAndNil(FErrors);
  inherited::Destroy();
}

// Returns to the uncompiled state, so every matching call raises until the next Compile succeeds.
void TvlRegExpr::Clear() {
  FreeAndNil(FStream);
  FSource.clear();
  if (FErrors) FErrors->Clear();
  if (FLexems) FLexems->Clear();
  FreeAndNil(FAutomat);
  FLine = 1;
  FChar = 0;
  FIndex = 0;
  FCompiled = false;
}

void TvlRegExpr::Error(Integer ALine, Integer AChar, const String& AMessage) {
  FErrors->Add(New<TvlRegExprError>(ALine, AChar, AMessage));
}

void TvlRegExpr::RaiseErrors() { throw EvlRegExprError(FErrors); }

void TvlRegExpr::Compile(TStream* AStream) {
  // A first compile has nothing to clear; each later one drops the previous source, errors and
  // automaton.
  if (FNotFirst) Clear();
  FNotFirst = true;
  if (!AStream) {
    Error(0, 0, vlGetResourceStringText(svlRegExprNotAssignedSourceStream));
    RaiseErrors();
  }
  // A private copy of the source is kept; Stream hands it out once compiled.
  FStream = New<TMemoryStream>();
  FStream->CopyFrom(AStream, 0);
  // The text: UTF-16 code units, little endian; an odd last byte is dropped.
  const Int64 size = FStream->Size();
  const auto* bytes = static_cast<const unsigned char*>(FStream->Memory());
  FSource.resize(size_t(size / 2));
  // Example: the bytes 0x41, 0x00 give the unit 0x0041.
  for (size_t i = 0; i < FSource.size(); ++i) FSource[i] = Char(bytes[2 * i] | (bytes[2 * i + 1] << 8));

  // A source made only of NUL and whitespace units, or of no units at all, is reported as empty
  // before lexing.
  if (std::all_of(FSource.begin(), FSource.end(), [](Char c) {
        return c == 0 || c == u'\t' || c == u'\n' || c == u'\f' || c == u'\r' || c == u' ';
      })) {
    Error(0, 0, vlGetResourceStringText(svlRegExprEmptySourceStream));
    RaiseErrors();
  }
  Lex();
  if (FErrors->Count() > 0) RaiseErrors();
  TvlRegExprParserAlts* expr = Parse();
  // A null tree means parsing failed; the errors collected so far are raised.
  if (!expr) RaiseErrors();
  // The automaton takes ownership of the tree and frees it in its Destroy.
  FAutomat = New<TvlRegExprAutomat>(expr, this);
  FCompiled = true;
  // With UpdateOn, literals that open the mask are filled in at once.
  if (FUpdateOn) FAutomat->Update();
}

void TvlRegExpr::Compile(const String& AText) {
  // The string's code units go into a temporary stream, rewound so the stream version reads from
  // the start; the Finally frees it even when Compile raises.
  TMemoryStream* stream = New<TMemoryStream>();
  Finally freeStream([&] { Free(stream); });
  stream->WriteBuffer(AText.data(), NativeInt(AText.size() * sizeof(Char)));
  stream->SetPosition(0);
  Compile(stream);
}

void TvlRegExpr::CheckCompiled() const {
  if (!FCompiled) throw EvlEditError(&svlRegExprNotCompiled);
}

Boolean TvlRegExpr::Next(Char& AToken) {
  CheckCompiled();
  const Boolean result = FAutomat->Next(AToken, FCaseInsensitive);
  // After an accepted token, UpdateOn fills in the literals that must follow, unless the input is
  // already complete.
  if (result && FUpdateOn && !FAutomat->IsFinal()) FAutomat->Update();
  return result;
}

// Filters a string: characters the automaton accepts are appended in their original form, rejected
// ones are skipped without changing the state, and unlike Next no literals are filled in between.
// Example: with a mask that accepts only digits, "1a2" gives "12".
String TvlRegExpr::NextEx(const String& AString) {
  CheckCompiled();
  String result;
  for (Char c : AString) {
    // A copy, since matching takes the token by reference and may change it.
    Char token = c;
    if (FAutomat->Next(token, FCaseInsensitive)) result += c;
  }
  return result;
}

Boolean TvlRegExpr::Prev() {
  CheckCompiled();
  // ReUpdate first removes the literals filled in after the last typed character, so Prev then
  // steps back over that character itself.
  if (FUpdateOn) FAutomat->ReUpdate();
  return FAutomat->Prev();
}

void TvlRegExpr::Reset() {
  CheckCompiled();
  FAutomat->Reset();
}

Boolean TvlRegExpr::IsFinal() const {
  CheckCompiled();
  return FAutomat->IsFinal();
}

Boolean TvlRegExpr::IsStart() const {
  CheckCompiled();
  return FAutomat->IsStart();
}

void TvlRegExpr::Print(String& AText) const {
  if (FAutomat) FAutomat->Print(AText);
}

void TvlRegExpr::SetUpdateOn(Boolean Value) {
  FUpdateOn = Value;
  // Turning updating on completes the current position at once.
  if (Value && FCompiled) FAutomat->Update();
}

// Null until a compile succeeds.
TStream* TvlRegExpr::Stream() const { return FCompiled ? FStream : nullptr; }

void TvlRegExpr::DoSymbolUpdate(Char ASymbol) {
  if (FOnSymbolUpdate) FOnSymbolUpdate(ASymbol);
}

void TvlRegExpr::DoSymbolDelete() {
  if (FOnSymbolDelete) FOnSymbolDelete();
}
