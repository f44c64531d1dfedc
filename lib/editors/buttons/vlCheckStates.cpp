// The states of a list of captioned items as one edit value, and back.
#include <climits>
#include <map>

#include "lib/editors/buttons/vlCheckBox.h"
#include "platform/rtl/Conversions.h"
#include "platform/rtl/Strings.h"

namespace {

// The only bits cvfInteger keeps.
constexpr Integer kIntegerFormatBits = 64;

// ASCII digits only; other digit characters are rejected.
Boolean IsDigit(Char C) { return C >= u'0' && C <= u'9'; }

// A decimal number starting at P (0-based), stopping before a digit that
// would overflow a 32-bit signed value. False when no digit starts it.
Boolean ReadNumber(const String& S, size_t& P, Integer& ANumber) {
  // Example: "123:x" read from P=0 gives 123 and leaves P at 3, on the colon. For "99999999999"
  // the reading stops after nine digits at 999999999 and still returns true, leaving P on a digit,
  // so a caller expecting a separator then fails.
  if (P >= S.size() || !IsDigit(S[P])) return false;
  Int64 n = 0;
  while (P < S.size() && IsDigit(S[P])) {
    const Int64 next = n * 10 + (S[P] - u'0');
    if (next > INT_MAX) break;
    n = next;
    ++P;
  }
  ANumber = Integer(n);
  return true;
}

// Each caption is written as its length, a colon and the text, so captions may hold ';', ':' or
// ','. Example: a grayed item "ab" gives "2:ab".
String CaptionsOfState(const TvlCheckStates& AStates, IvlCaptionItems* AItems, TvlCheckBoxState AState) {
  String r;
  for (size_t i = 0; i < AStates.size(); ++i) {
    if (AStates[i] != AState) continue;
    const String caption = AItems->GetCaption(Integer(i));
    r += IntToStr(Integer(caption.size())) + u":" + caption;
  }
  return r;
}

// Example: states [checked, unchecked, checked] asked for cbsChecked give "0,2".
String IndicesOfState(const TvlCheckStates& AStates, TvlCheckBoxState AState) {
  String r;
  for (size_t i = 0; i < AStates.size(); ++i) {
    if (AStates[i] != AState) continue;
    if (!r.empty()) r += u",";
    r += IntToStr(Integer(i));
  }
  return r;
}

Boolean AnyChecked(const TvlCheckStates& AStates) {
  for (TvlCheckBoxState s : AStates)
    if (s == cbsChecked) return true;
  return false;
}

// Reads "<grayed entries>;<checked entries>". Only the first ';' switches to checked; a second one
// fails in ReadNumber. Example: "1:a;2:bc" makes every item captioned "a" grayed and every item
// captioned "bc" checked. Where a caption repeats in S, the last entry wins.
Boolean CaptionsToStates(const String& S, IvlCaptionItems* AItems, TvlCheckStates& AStates) {
  std::map<String, TvlCheckBoxState> entries;
  TvlCheckBoxState part = cbsGrayed;
  size_t p = 0;
  while (p < S.size()) {
    if (S[p] == u';' && part == cbsGrayed) {
      part = cbsChecked;
      ++p;
      continue;
    }
    Integer length = 0;
    if (!ReadNumber(S, p, length)) return false;
    if (p >= S.size() || S[p] != u':') return false;
    ++p;
    // A length that runs past the end of S fails instead of cutting the caption short.
    if (size_t(length) > S.size() - p) return false;
    entries[S.substr(p, size_t(length))] = part;
    p += size_t(length);
  }
  for (size_t i = 0; i < AStates.size(); ++i) {
    auto e = entries.find(AItems->GetCaption(Integer(i)));
    if (e == entries.end()) continue;
    AStates[i] = e->second;
  }
  // Two items may share a caption: every entry must have found one.
  for (const auto& e : entries) {
    Boolean found = false;
    for (size_t i = 0; i < AStates.size() && !found; ++i) found = AItems->GetCaption(Integer(i)) == e.first;
    if (!found) return false;
  }
  return true;
}

// A comma-separated run of indices below the item count.
Boolean ReadIndices(const String& S, TvlCheckBoxState AState, TvlCheckStates& AStates) {
  size_t p = 0;
  while (true) {
    Integer index = 0;
    // An empty run or a trailing comma fails here, and so does an index at or above the item
    // count.
    if (!ReadNumber(S, p, index) || size_t(index) >= AStates.size()) return false;
    AStates[size_t(index)] = AState;
    if (p == S.size()) return true;
    if (S[p] != u',') return false;
    ++p;
  }
}

// Example: "1;0,2" makes item 1 grayed and items 0 and 2 checked. An empty grayed part (";3") is
// allowed, but "2;" fails because the part after the semicolon is empty.
Boolean IndicesToStates(const String& S, TvlCheckStates& AStates) {
  const size_t semicolon = S.find(u';');
  const String grayed = S.substr(0, semicolon);
  if (!grayed.empty() && !ReadIndices(grayed, cbsGrayed, AStates)) return false;
  if (semicolon == String::npos) return true;
  return ReadIndices(S.substr(semicolon + 1), cbsChecked, AStates);
}

// Null gives all unchecked. A string is trimmed and read as a 64-bit integer; numbers and dates go
// through AsInt64. Bit i checks item i, so -1 checks the first 64 items, and items beyond 64 keep
// the state the caller gave them.
Boolean IntegerToStates(const Variant& AValue, TvlCheckStates& AStates) {
  Int64 bits = 0;
  if (VarIsNull(AValue))
    bits = 0;
  else if (VarIsStr(AValue)) {
    if (!TryStrToInt64(Trim(VarToStr(AValue)), bits)) return false;
  } else if (VarIsNumeric(AValue) || VarType(AValue) == varDate) {
    try {
      bits = AValue.AsInt64();
    } catch (const Exception&) {
      return false;
    }
  } else
    return false;
  const size_t n = std::min<size_t>(AStates.size(), kIntegerFormatBits);
  for (size_t i = 0; i < n; ++i) AStates[i] = ((UInt64(bits) >> i) & 1) ? cbsChecked : cbsUnchecked;
  return true;
}

// A shorter string leaves the remaining items as they were, and characters past the item count are
// neither read nor checked. The digit is the state's integer value, the same mapping the
// cvfStatesString writer uses.
Boolean StatesStringToStates(const String& S, TvlCheckStates& AStates) {
  const size_t n = std::min(S.size(), AStates.size());
  for (size_t i = 0; i < n; ++i) {
    if (S[i] < u'0' || S[i] > u'2') return false;
    AStates[i] = TvlCheckBoxState(S[i] - u'0');
  }
  return true;
}

}  // namespace

// Example for cvfInteger: states [checked, grayed, checked] give 5, because grayed counts as
// unchecked there. Any format not handled here, cvfCustom among them, gives an empty Variant.
Variant vlCheckStatesToEditValue(const TvlCheckStates& ACheckStates, IvlCaptionItems* AItems,
                                 TvlCheckStatesValueFormatEx AValueFormat) {
  switch (AValueFormat) {
    case cvfCaptions: {
      String r = CaptionsOfState(ACheckStates, AItems, cbsGrayed);
      // The ';' is written only when something is checked, so states with only grayed items
      // produce no trailing separator.
      if (AnyChecked(ACheckStates)) r += u";" + CaptionsOfState(ACheckStates, AItems, cbsChecked);
      return Variant(r);
    }
    case cvfIndices: {
      String r = IndicesOfState(ACheckStates, cbsGrayed);
      if (AnyChecked(ACheckStates)) r += u";" + IndicesOfState(ACheckStates, cbsChecked);
      return Variant(r);
    }
    case cvfInteger: {
      UInt64 bits = 0;
      const size_t n = std::min<size_t>(ACheckStates.size(), kIntegerFormatBits);
      for (size_t i = 0; i < n; ++i)
        if (ACheckStates[i] == cbsChecked) bits |= UInt64(1) << i;
      return Variant(Int64(bits));
    }
    case cvfStatesString: {
      String r(ACheckStates.size(), u'0');
      for (size_t i = 0; i < ACheckStates.size(); ++i) r[i] = Char(u'0' + Integer(ACheckStates[i]));
      return Variant(r);
    }
    default: return Variant();
  }
}

// The states are always resized to the item count and reset to unchecked first; without AItems the
// count is 0. For formats other than cvfInteger, a value that is neither Null nor a string fails,
// and so does cvfCustom.
Boolean vlEditValueToCheckStates(const Variant& AValue, IvlCaptionItems* AItems,
                                 TvlCheckStatesValueFormatEx AValueFormat, TvlCheckStates& ACheckStates) {
  const Integer count = AItems ? AItems->GetCount() : 0;
  ACheckStates.assign(size_t(count), cbsUnchecked);
  Boolean ok = false;
  if (AValueFormat == cvfInteger)
    ok = IntegerToStates(AValue, ACheckStates);
  else if (AValueFormat != cvfCustom && (VarIsNull(AValue) || VarIsStr(AValue))) {
    const String s = VarIsNull(AValue) ? String() : VarToStr(AValue);
    if (s.empty())
      ok = true;
    else if (AValueFormat == cvfCaptions)
      ok = CaptionsToStates(s, AItems, ACheckStates);
    else if (AValueFormat == cvfIndices)
      ok = IndicesToStates(s, ACheckStates);
    else
      ok = StatesStringToStates(s, ACheckStates);
  }
  // A failed read resets every item, so a partly parsed value never leaks into the result.
  if (!ok) ACheckStates.assign(size_t(count), cbsUnchecked);
  return ok;
}
