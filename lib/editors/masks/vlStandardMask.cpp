/*
 * Compiles a mask pattern into a vector of item objects and then uses them to make empty texts,
 * fit typed text to the mask, turn it into an edit value and check it. Each item is either a
 * literal or a slot. A slot is any item derived from TvlStandardMaskManyItem, and every other item
 * is cast to a literal item. The mask owns its items: Clear frees them, and both Compile and
 * Destroy call it. Check may rewrite the case of the character it is given, so the validity tests
 * also change their argument.
 */
#include "lib/editors/masks/vlStandardMask.h"

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Locale.h"
#include "platform/rtl/Strings.h"

CL_IMPLEMENT_CLASS(TvlStandardMaskCustomItem)
CL_IMPLEMENT_CLASS(TvlStandardMaskLiteralItem)
CL_IMPLEMENT_CLASS(TvlStandardMaskManyItem)
CL_IMPLEMENT_CLASS(TvlStandardMaskAlphaItem)
CL_IMPLEMENT_CLASS(TvlStandardMaskAlphaNumericItem)
CL_IMPLEMENT_CLASS(TvlStandardMaskASCIIItem)
CL_IMPLEMENT_CLASS(TvlStandardMaskNumericItem)
CL_IMPLEMENT_CLASS(TvlStandardMaskNumericSymbolItem)
CL_IMPLEMENT_CLASS(TvlStandardMask)

namespace {

Boolean IsDigit(Char C) { return C >= u'0' && C <= u'9'; }
Boolean IsAsciiLetter(Char C) { return (C >= u'A' && C <= u'Z') || (C >= u'a' && C <= u'z'); }

// Anything that is not a slot is read as a literal item by the static casts below.
Boolean IsSlot(const TvlStandardMaskCustomItem* AItem) {
  return AItem->InheritsFrom(TvlStandardMaskManyItem::StaticClass());
}

}  // namespace

// --- Items -------------------------------------------------------------------------------------

Boolean TvlStandardMaskCustomItem::Check(Char&) { AbstractError(); }

void TvlStandardMaskLiteralItem::Create(Char ALiteral) { FLiteral = ALiteral; }

Boolean TvlStandardMaskLiteralItem::Check(Char& ASymbol) { return ASymbol == FLiteral; }

void TvlStandardMaskManyItem::Create(TvlCaseControl ACaseControl, Boolean AOptional) {
  FCaseControl = ACaseControl;
  FOptional = AOptional;
}

void TvlStandardMaskManyItem::ApplyCase(Char& ASymbol) const {
  if (FCaseControl == ccUpperCase)
    ASymbol = AnsiUpperChar(ASymbol);
  else if (FCaseControl == ccLowerCase)
    ASymbol = AnsiLowerChar(ASymbol);
}

// The letter slots take ASCII letters only, so an ASCII letter gets its
// ASCII case: under the Turkish locale "i" would become "İ" and no longer
// fit the slot it was typed into.
void TvlStandardMaskManyItem::ApplyAsciiCase(Char& ASymbol) const {
  if (!IsAsciiLetter(ASymbol)) return ApplyCase(ASymbol);
  // IsAsciiLetter has already passed, so ">= 'a'" means lower case, and the two ASCII cases lie 32
  // apart ('a' - 32 is 'A').
  if (FCaseControl == ccUpperCase && ASymbol >= u'a') ASymbol = Char(ASymbol - 32);
  if (FCaseControl == ccLowerCase && ASymbol <= u'Z') ASymbol = Char(ASymbol + 32);
}

Boolean TvlStandardMaskAlphaItem::Check(Char& ASymbol) {
  ApplyAsciiCase(ASymbol);
  return IsAsciiLetter(ASymbol);
}

Boolean TvlStandardMaskAlphaNumericItem::Check(Char& ASymbol) {
  ApplyAsciiCase(ASymbol);
  return IsAsciiLetter(ASymbol) || IsDigit(ASymbol);
}

// Accepts every character; only its case is rewritten.
Boolean TvlStandardMaskASCIIItem::Check(Char& ASymbol) {
  ApplyCase(ASymbol);
  return true;
}

Boolean TvlStandardMaskNumericItem::Check(Char& ASymbol) {
  ApplyCase(ASymbol);
  return IsDigit(ASymbol);
}

Boolean TvlStandardMaskNumericSymbolItem::Check(Char& ASymbol) {
  ApplyCase(ASymbol);
  return IsDigit(ASymbol) || ASymbol == u'+' || ASymbol == u'-';
}

// --- The mask ----------------------------------------------------------------------------------

void TvlStandardMask::Create() {
  // The same defaults that Compile restores before reading a new mask.
  FBlank = u'_';
  FSaveLiteralCharacters = true;
  FLeading = false;
}

void TvlStandardMask::Destroy() {
  Clear();
  inherited::Destroy();
}

void TvlStandardMask::Clear() {
  for (TvlStandardMaskCustomItem* item : FItems) Free(item);
  FItems.clear();
}

void TvlStandardMask::Compile(const String& AMask) {
  // The fields are reset so that a recompiled mask keeps nothing from the previous one's "!" or
  // ";S;B" section.
  Clear();
  FBlank = u'_';
  FSaveLiteralCharacters = true;
  FLeading = false;
  FMask = AMask;

  String body = AMask;
  if (!body.empty() && body[0] == u'!') {
    FLeading = true;
    body.erase(0, 1);
  }
  // The ";S;B" or ";S" section, only at the very end.
  const size_t n = body.size();
  auto isSave = [](Char C) { return C == u'0' || C == u'1'; };
  // The four-character form is tried first. For example, "00/00;0;*" leaves the body "00/00" with
  // literals dropped and blank '*', while "000;1" leaves "000" with literals kept. An end of any
  // other shape stays in the body as literals.
  if (n >= 4 && body[n - 4] == u';' && isSave(body[n - 3]) && body[n - 2] == u';') {
    FSaveLiteralCharacters = body[n - 3] == u'1';
    FBlank = body[n - 1];
    body.resize(n - 4);
  } else if (n >= 2 && body[n - 2] == u';' && isSave(body[n - 1])) {
    FSaveLiteralCharacters = body[n - 1] == u'1';
    body.resize(n - 2);
  }

  TvlCaseControl caseControl = ccUserCase;
  auto addLiteral = [this](Char C) { FItems.push_back(New<TvlStandardMaskLiteralItem>(C)); };
  // The null pointer argument only selects the item type T; each slot takes the case control in
  // force when it is read.
  auto addSlot = [this, &caseControl]<class T>(T*, Boolean AOptional) {
    FItems.push_back(New<T>(caseControl, AOptional));
  };
  const TFormatSettings& fs = FormatSettings();
  for (size_t i = 0; i < body.size(); ++i) {
    const Char c = body[i];
    switch (c) {
      case u'0': addSlot((TvlStandardMaskNumericItem*)nullptr, false); break;
      case u'9': addSlot((TvlStandardMaskNumericItem*)nullptr, true); break;
      case u'#': addSlot((TvlStandardMaskNumericSymbolItem*)nullptr, true); break;
      case u'L': addSlot((TvlStandardMaskAlphaItem*)nullptr, false); break;
      case u'l': addSlot((TvlStandardMaskAlphaItem*)nullptr, true); break;
      case u'A': addSlot((TvlStandardMaskAlphaNumericItem*)nullptr, false); break;
      case u'a': addSlot((TvlStandardMaskAlphaNumericItem*)nullptr, true); break;
      case u'C': addSlot((TvlStandardMaskASCIIItem*)nullptr, false); break;
      case u'c': addSlot((TvlStandardMaskASCIIItem*)nullptr, true); break;
      // A case switch lasts for all following slots until the next ">", "<" or "<>".
      case u'>': caseControl = ccUpperCase; break;
      case u'<':
        if (i + 1 < body.size() && body[i + 1] == u'>') {
          caseControl = ccUserCase;
          ++i;
        } else {
          caseControl = ccLowerCase;
        }
        break;
      case u'\\':
        // A trailing backslash adds nothing.
        if (i + 1 < body.size()) addLiteral(body[++i]);
        break;
      case u'/': addLiteral(fs.DateSeparator); break;
      case u':': addLiteral(fs.TimeSeparator); break;
      default: addLiteral(c); break;
    }
  }
}

// Exactly one character per item, so each position in the text matches the item with the same
// index, which Format relies on.
String TvlStandardMask::FullEmptyString() const {
  String result;
  result.reserve(FItems.size());
  for (TvlStandardMaskCustomItem* item : FItems)
    result += IsSlot(item) ? FBlank : static_cast<TvlStandardMaskLiteralItem*>(item)->Literal();
  return result;
}

// Slots give a space here, not FBlank.
String TvlStandardMask::EmptyString() const {
  String result;
  for (TvlStandardMaskCustomItem* item : FItems) {
    if (IsSlot(item))
      result += u' ';
    else if (FSaveLiteralCharacters)
      result += static_cast<TvlStandardMaskLiteralItem*>(item)->Literal();
  }
  return result;
}

// Each character of AText tries the items from the current one onward in Step's direction. The
// first item that accepts it takes it, and the next character starts after that item; a blank
// character uses up the next slot. Skipped items keep their FullEmptyString character, and a
// character that no item takes is dropped. With mask "00-00" and text "1234", '3' fails at '-' and
// goes to the next slot, giving "12-34". With "!" the same mask and text "12" give "__-12".
void TvlStandardMask::Format(String& AText, Boolean AChangeCharCase, Boolean AMatchForBlanksAndLiterals) const {
  String result = FullEmptyString();
  const Integer count = Count();
  const Integer length = Integer(AText.size());
  const Integer step = Step();
  Integer item = FLeading ? count - 1 : 0;
  for (Integer k = 0; k < length; ++k) {
    const Char c = AText[size_t(FLeading ? length - 1 - k : k)];
    for (Integer i = item; i >= 0 && i < count; i += step) {
      TvlStandardMaskCustomItem* it = FItems[size_t(i)];
      const Boolean slot = IsSlot(it);
      // When literals are neither saved nor matched, the text holds no literal characters, so
      // literals are passed over.
      if (!(FSaveLiteralCharacters || AMatchForBlanksAndLiterals || slot)) continue;
      Char symbol = c;
      if (it->Check(symbol)) {
        result[size_t(i)] = AChangeCharCase ? symbol : c;
        item = i + step;
        break;
      }
      if (IsBlank(c) && slot) {
        item = i + step;
        break;
      }
    }
  }
  AText = result;
}

// Pairs positions only up to the shorter length. For example, mask "00-00;0" turns "1_-34" into "1
// 34".
void TvlStandardMask::Format2(String& AText) const {
  String result;
  const size_t n = std::min(AText.size(), FItems.size());
  for (size_t i = 0; i < n; ++i) {
    if (!IsSlot(FItems[i])) {
      if (FSaveLiteralCharacters) result += AText[i];
    } else {
      result += AText[i] == FBlank ? Char(u' ') : AText[i];
    }
  }
  AText = result;
}

Boolean TvlStandardMask::IsFullValid(String& AText) const {
  // A blank is allowed only in an optional slot; a required slot must hold an accepted character.
  if (AText.size() != FItems.size()) return false;
  for (size_t i = 0; i < FItems.size(); ++i) {
    TvlStandardMaskCustomItem* item = FItems[i];
    if (item->Check(AText[i])) continue;
    if (IsBlank(AText[i]) && IsSlot(item) && static_cast<TvlStandardMaskManyItem*>(item)->Optional()) continue;
    return false;
  }
  return true;
}

Boolean TvlStandardMask::IsValid(String& AText) const {
  // A text shorter than the mask passes if each of its positions is acceptable, or is blank in any
  // slot.
  if (AText.size() > FItems.size()) return false;
  for (size_t i = 0; i < AText.size(); ++i) {
    TvlStandardMaskCustomItem* item = FItems[i];
    if (item->Check(AText[i])) continue;
    if (IsBlank(AText[i]) && IsSlot(item)) continue;
    return false;
  }
  return true;
}
