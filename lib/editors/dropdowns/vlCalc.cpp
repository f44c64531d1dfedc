/*
 * Implements a calculator control that keeps its number as display text and reads it back through
 * locale-aware float conversion. Mouse, key and clipboard input all end in ButtonClick, which
 * brackets DoButtonClick with display-change locking; DoButtonClick runs a state machine over
 * FStatus (csFirst, csValid, csError), the pending FOperator with its FOperand, and FMemory.
 * Layout derives every button rectangle from one button height, either fitted to the client size
 * or taken from the font, and also resets the calculation. Dispatch records the paint update box
 * so Paint redraws only the buttons crossing it. FDownButton follows a mouse press and
 * FPressedButton a key press, each released on its own path.
 */
#include "lib/editors/dropdowns/vlCalc.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <locale>
#include <sstream>

#include "lib/editors/framework/vlEditConsts.h"
#include "lib/foundation/nbCore.h"
#include "lib/foundation/vlGeometry.h"
#include "lib/foundation/vlGraphics.h"
#include "platform/classes/TypInfoBuild.h"
#include "platform/classes/WeakRef.h"
#include "platform/rtl/Conversions.h"
#include "platform/rtl/Finally.h"
#include "platform/rtl/Locale.h"
#include "platform/rtl/Numbers.h"
#include "platform/rtl/Strings.h"
#include "platform/vcl/Graphics.h"
#include "platform/win/Windows.h"

using namespace win;

namespace {

// The layout of the default size: a button height of 22 scales everything.
constexpr Integer kBaseButtonHeight = 22;
constexpr Integer kBaseButtonWidth = 28;
constexpr Integer kBaseGap = 3;
constexpr Integer kBaseFontSize = 8;
// The starting client size; CalcSizes also uses its ratio to cap the height available to the
// buttons.
constexpr Integer kDefaultWidth = 198, kDefaultHeight = 131;
// Bold captions from this font size up.
constexpr Integer kBoldAboveFontSize = 9;
// The focus rectangle sits this far inside the "=" button.
constexpr Integer kFocusRectInset = 3;

// Indexed by TvlCalcButtonKind, so the order must follow the enum; Layout replaces the caption of
// cbDecimal with the locale's decimal separator.
const char16_t* const kCaptions[27] = {u"Back", u"CE", u"C",  u"MC", u"MR", u"MS",   u"M+",  u"0",   u"1",
                                       u"2",    u"3",  u"4",  u"5",  u"6",  u"7",    u"8",   u"9",   u"+/-",
                                       u",",    u"/",  u"*",  u"-",  u"+",  u"sqrt", u"%",   u"1/x", u"="};

// Rows 1 to 4: the memory column, then pad columns 0 to 4.
const TvlCalcButtonKind kGrid[4][6] = {
    {cbMC, cbNum7, cbNum8, cbNum9, cbDiv, cbSqrt},
    {cbMR, cbNum4, cbNum5, cbNum6, cbMul, cbPercent},
    {cbMS, cbNum1, cbNum2, cbNum3, cbSub, cbRev},
    {cbMP, cbNum0, cbSign, cbDecimal, cbAdd, cbEqual},
};

// Only the four operators that take a second operand; cbPercent and cbEqual share their branch in
// DoButtonClick but are not counted here.
Boolean IsArithmetic(TvlCalcButtonKind K) { return K == cbDiv || K == cbMul || K == cbSub || K == cbAdd; }

// Relies on cbNum0 .. cbNum9 being consecutive, as do GetButtonKindChar and the digit branch of
// DoButtonClick.
Boolean IsDigit(TvlCalcButtonKind K) { return K >= cbNum0 && K <= cbNum9; }

// Removes non-overlapping matches left to right: RemoveAll("1 234 567", " ") gives "1234567". An
// empty What returns S as is, which also keeps the loop from never advancing.
String RemoveAll(const String& S, const String& What) {
  if (What.empty()) return S;
  String out;
  for (size_t i = 0; i < S.size();) {
    if (S.compare(i, What.size(), What) == 0) {
      i += What.size();
    } else {
      out += S[i];
      ++i;
    }
  }
  return out;
}

}  // namespace

// --- Number conversions ---------------------------------------------------------------------------

// The platform's general format (fixed notation while the decimal exponent
// lies in -3 .. Precision, else "d.dddE[-]n"), from the digits of the
// long double rounded to Precision significant digits.
String vlCalcFloatToText(Extended AValue, Integer APrecision) {
  // NaN is the only value unequal to itself; the other non-finite values are the signed
  // infinities.
  if (!std::isfinite(AValue)) return AValue != AValue ? u"NAN" : (AValue < 0 ? u"-INF" : u"INF");
  // Keeps the significant-digit count in 1 .. 18.
  APrecision = std::clamp<Integer>(APrecision, 1, 18);
  char buf[64];
  // Scientific form yields the rounded digits and the decimal exponent in one step; the sign is
  // added back later. 1234.5 with precision 3 prints "1.23e+03".
  std::snprintf(buf, sizeof buf, "%.*Le", int(APrecision - 1), std::fabs(AValue));
  std::string digits;
  const char* p = buf;
  for (; *p && *p != 'e'; ++p)
    if (*p >= '0' && *p <= '9') digits += *p;
  // The exponent of the d.ddd form: 3 in the example above.
  const int exp10 = *p == 'e' ? std::atoi(p + 1) : 0;
  while (!digits.empty() && digits.back() == '0') digits.pop_back();
  // Digits become empty only when the value is zero, so 0 and -0 both give "0".
  if (digits.empty()) return u"0";
  // A zero DecimalSeparator falls back to '.'.
  const Char sep = FormatSettings().DecimalSeparator ? FormatSettings().DecimalSeparator : u'.';
  const Integer count = Integer(digits.size());
  // Moves to the 0.ddd form: 1.23e+03 is 0.123 × 10^4, so exponent is 4.
  const Integer exponent = exp10 + 1;  // value = 0.digits * 10^exponent
  String s;
  if (AValue < 0) s += u'-';
  // Scientific when the integer part needs more than Precision digits or the value is below
  // 0.0001: 0.00001234 has exp10 -5, exponent -4 and gives "1.234E-5", while 0.0001234 (exponent
  // -3) stays fixed.
  if (exponent > APrecision || exponent < -3) {
    s += Char(digits[0]);
    if (count > 1) {
      s += sep;
      for (Integer i = 1; i < count; ++i) s += Char(digits[size_t(i)]);
    }
    s += u'E';
    if (exp10 < 0) s += u'-';
    s += UTF8ToUTF16(std::to_string(std::abs(exp10)));
    return s;
  }
  // Below 1: "0", the separator, -exponent zeros, then the digits; 0.05 has exponent -1 and gives
  // "0.05".
  if (exponent <= 0) {
    s += u'0';
    s += sep;
    s.append(size_t(-exponent), u'0');
    for (char c : digits) s += Char(c);
    return s;
  }
  // The integer part takes the first exponent digits, padded with zeros: 1200 has digits "12" and
  // exponent 4, giving "1200".
  for (Integer i = 0; i < exponent; ++i) s += i < count ? Char(digits[size_t(i)]) : u'0';
  if (count > exponent) {
    s += sep;
    for (Integer i = exponent; i < count; ++i) s += Char(digits[size_t(i)]);
  }
  return s;
}

namespace {

// [sign] digits [separator digits] [E [sign] digits], with a digit before
// or after the separator: the float syntax of the platform's conversion,
// checked here so that values beyond the double range still read.
Boolean IsFloatText(const String& S, Char Sep) {
  size_t i = 0;
  auto digits = [&] {
    const size_t from = i;
    while (i < S.size() && S[i] >= u'0' && S[i] <= u'9') ++i;
    return i - from;
  };
  if (i < S.size() && (S[i] == u'-' || S[i] == u'+')) ++i;
  size_t mantissa = digits();
  if (i < S.size() && S[i] == Sep) {
    ++i;
    mantissa += digits();
  }
  // A lone sign or separator is rejected; "5." and ".5" pass since one side has digits.
  if (mantissa == 0) return false;
  if (i < S.size() && (S[i] == u'E' || S[i] == u'e')) {
    ++i;
    if (i < S.size() && (S[i] == u'-' || S[i] == u'+')) ++i;
    // An E needs at least one digit after its optional sign: "1E" and "1E-" fail.
    if (digits() == 0) return false;
  }
  // Anything left over (a space, a letter, a second separator) makes the text no number; callers
  // trim first.
  return i == S.size();
}

}  // namespace

namespace {

// Lets callers tell a text that is no number (Value reads it as 0) from a well-formed one beyond
// the extended range (an error in DoButtonClick).
enum class TTextNumber { Number, NoNumber, BeyondRange };

TTextNumber ReadFloatText(const String& AText, Extended& AValue) {
  const TFormatSettings& fs = FormatSettings();
  String s = Trim(AText);
  // A thousand separator that is also the decimal separator is the decimal one.
  if (fs.ThousandSeparator && fs.ThousandSeparator != fs.DecimalSeparator)
    s = RemoveAll(s, String(1, fs.ThousandSeparator));
  // The check must come first because the stream read below would stop at the first bad character
  // and accept a prefix such as the 12 of "12abc".
  if (!IsFloatText(s, fs.DecimalSeparator)) return TTextNumber::NoNumber;
  std::string ascii;
  // Narrowing with char(c) keeps each character, since IsFloatText admitted only ASCII digits,
  // signs, E and the separator, which becomes '.'.
  for (Char c : s) ascii += c == fs.DecimalSeparator ? '.' : char(c);
  std::istringstream in(ascii);
  // The classic locale makes the stream read '.' as the decimal point whatever the global C++
  // locale is.
  in.imbue(std::locale::classic());
  Extended v = 0;
  in >> v;
  // The syntax is checked above: a failed read is an overflow.
  if (in.fail() || !std::isfinite(v)) return TTextNumber::BeyondRange;
  // AValue is written only for a readable number; on the other outcomes the caller's value stays.
  AValue = v;
  return TTextNumber::Number;
}

}  // namespace

// False both for no number and for an overflow; AValue is then unchanged.
Boolean vlCalcTextToFloat(const String& AText, Extended& AValue) {
  return ReadFloatText(AText, AValue) == TTextNumber::Number;
}

// --- TvlCustomCalculator --------------------------------------------------------------------------

CL_IMPLEMENT_CLASS_PUBLISHED(TvlCustomCalculator, P) {
  // Published with default true to match SetTabStop(true) in Create.
  P.Property(u"TabStop", &TWinControl::TabStop, &TWinControl::SetTabStop).Default(true);
}

void TvlCustomCalculator::Create(TComponent* AOwner) {
  inherited::Create(AOwner);
  FAutoFontSize = true;
  FBeepOnError = true;
  FBorderStyle = bsNone;
  FFocusRectVisible = true;
  FCalcFontSize = kBaseFontSize;
  FCalcBtnWidth = kBaseButtonWidth;
  FCalcBtnHeight = kBaseButtonHeight;
  FCalcLargeBtnWidth = 47;
  FCalcXOfs = kBaseGap;
  FCalcYOfs = kBaseGap;
  FCalcWidth = kDefaultWidth;
  FCalcHeight = kDefaultHeight;
  FOperator = cbEqual;
  FPrecision = 15;
  FStatus = csFirst;
  FActiveButton = cbNone;
  FDownButton = cbNone;
  FPressedButton = cbNone;
  // Tags each button record with the kind of its index.
  for (Integer k = 0; k < 28; ++k) FButtons[k].Kind = TvlCalcButtonKind(k);
  // Layout at the end of Create recomputes all sizes from these bounds and resets operator, status
  // and memory.
  SetBounds(Left(), Top(), kDefaultWidth, kDefaultHeight);
  TControlStyle style = ControlStyle();
  style.Include(csCaptureMouse);
  style.Include(csOpaque);
  SetControlStyle(style);
  SetColor(clBtnFace);
  SetParentColor(false);
  SetTabStop(true);
  TvlKeys keys = Keys();
  keys.Include(kAll);
  keys.Include(kArrows);
  keys.Include(kChars);
  keys.Include(kTab);
  SetKeys(keys);
  Layout();
}

TvlCustomLookAndFeelPainterClass TvlCustomCalculator::GetCalcPainter() {
  return ClassOf<TvlStandardLookAndFeelPainter>();
}

void TvlCustomCalculator::HidePopup(TObject* Sender, TvlEditCloseUpReason AReason) {
  if (Assigned(FOnHidePopup)) FOnHidePopup(this, AReason);
}

String TvlCustomCalculator::DisplayText() {
  String s;
  GetDisplayText(s);
  return s;
}

// --- Value ----------------------------------------------------------------------------------------

// A display text that is no number counts as 0 (a lone "-" typed into the
// display used to raise from every button).
Extended TvlCustomCalculator::Value() {
  // In the error state the display holds the error text, so the value is 0.
  if (FStatus == csError) return 0;
  String s = Trim(DisplayText());
  // An empty display reads as 0.
  if (s.empty()) s = u"0";
  Extended v = 0;
  return vlCalcTextToFloat(s, v) ? v : 0;
}

void TvlCustomCalculator::SetValue(Extended AValue) {
  // Precision below 2 is raised to 2, the same floor as the typed-digit limit in DoButtonClick.
  const String s = vlCalcFloatToText(AValue, std::max<Integer>(2, FPrecision));
  // Unchanged text triggers neither SetDisplayText nor OnDisplayChange.
  if (s == DisplayText()) return;
  SetDisplayText(s);
  if (Assigned(FOnDisplayChange)) FOnDisplayChange(this);
}

// --- Key maps -------------------------------------------------------------------------------------

TvlCalcButtonKind TvlCustomCalculator::GetButtonKindAt(Integer X, Integer Y) const {
  // Linear hit test with rectangles half-open at right and bottom; the gaps between buttons give
  // cbNone.
  for (Integer k = cbBack; k < cbNone; ++k) {
    const TRect& r = FButtons[k].BtnRect;
    if (X >= r.Left && X < r.Right && Y >= r.Top && Y < r.Bottom) return TvlCalcButtonKind(k);
  }
  return cbNone;
}

TvlCalcButtonKind TvlCustomCalculator::GetButtonKindChar(Char Ch) {
  // '7' gives cbNum0 + 7.
  if (Ch >= u'0' && Ch <= u'9') return TvlCalcButtonKind(cbNum0 + (Ch - u'0'));
  switch (Ch) {
    // Character 8 is backspace.
    case 8: return cbBack;
    // Both '.' and ',' give the decimal key whatever the locale separator.
    case u'.':
    case u',': return cbDecimal;
    case u'/': return cbDiv;
    case u'*': return cbMul;
    case u'-': return cbSub;
    case u'+': return cbAdd;
    case u'@': return cbSqrt;
    case u'%': return cbPercent;
    case u'=': return cbEqual;
    default: return cbNone;
  }
}

// Ctrl+C gives no button here so that KeyPress receives character 3 and copies; plain C clears. R
// alone is 1/x and Ctrl+R memory recall.
TvlCalcButtonKind TvlCustomCalculator::GetButtonKindKey(Word Key, TShiftState Shift) {
  const Boolean ctrl = Shift.Contains(ssCtrl);
  switch (Key) {
    case VK_RETURN: return cbEqual;
    case VK_ESCAPE: return cbClear;
    case VK_DELETE: return cbCancel;
    case 'C': return ctrl ? cbNone : cbClear;
    case 'L': return ctrl ? cbMC : cbNone;
    case 'R': return ctrl ? cbMR : cbRev;
    case 'M': return ctrl ? cbMS : cbNone;
    case 'P': return ctrl ? cbMP : cbNone;
    case VK_F9: return cbSign;
    default: return cbNone;
  }
}

// --- Clipboard ------------------------------------------------------------------------------------

void TvlCustomCalculator::CopyToClipboard() {
  const String text = DisplayText();
  if (!OpenClipboard(HandleAllocated() ? WindowHandle() : nullptr)) return;
  // Closes the clipboard on every return after it opened, including the failed allocation below,
  // which leaves the clipboard emptied.
  Finally close([] { CloseClipboard(); });
  EmptyClipboard();
  // Room for the text plus the terminating zero that CF_UNICODETEXT needs.
  HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE, (text.size() + 1) * sizeof(Char));
  if (!h) return;
  auto* p = static_cast<Char*>(GlobalLock(h));
  std::copy(text.begin(), text.end(), p);
  p[text.size()] = 0;
  GlobalUnlock(h);
  // Once set, the memory block belongs to the clipboard and is not freed here.
  SetClipboardData(CF_UNICODETEXT, h);
}

void TvlCustomCalculator::PasteFromClipboard() {
  // With no Unicode text on the clipboard the display is left untouched.
  if (!IsClipboardFormatAvailable(CF_UNICODETEXT)) return;
  String text;
  if (!OpenClipboard(HandleAllocated() ? WindowHandle() : nullptr)) return;
  {
    Finally close([] { CloseClipboard(); });
    HANDLE h = GetClipboardData(CF_UNICODETEXT);
    if (!h) return;
    if (auto* p = static_cast<const Char*>(GlobalLock(h))) {
      // The scan for the terminator stops at the block size.
      const size_t max = GlobalSize(h) / sizeof(Char);
      size_t n = 0;
      while (n < max && p[n]) ++n;
      text.assign(p, n);
      GlobalUnlock(h);
    }
  }
  Extended v = 0;
  // The currency symbol is stripped here and thousand separators in ReadFloatText, so with '$',
  // ',' and '.' the text "$1,234.50" reads as 1234.5. Any text that is no number, or is beyond
  // range, puts 0 in the display.
  if (vlCalcTextToFloat(Trim(RemoveAll(text, FormatSettings().CurrencyString)), v) && std::isfinite(v)) {
    SetValue(v);
    // The pasted number counts as a typed entry: the next operator applies the pending one to it.
    FStatus = csValid;
  } else {
    SetValue(0);
  }
}

// --- State machine --------------------------------------------------------------------------------

void TvlCustomCalculator::Beep() {
  if (FBeepOnError) MessageBeep(MB_OK);
}

void TvlCustomCalculator::Error() {
  // Only cbCancel and cbClear leave this state; ButtonClick turns every other button into a repeat
  // of the error.
  FStatus = csError;
  SetDisplayText(vlGetResourceStringText(svlSCalcError));
  Beep();
}

void TvlCustomCalculator::StartEntry() {
  // Only the first key of an entry clears the display to "0"; in csValid it does nothing, so
  // digits append.
  if (FStatus != csFirst) return;
  FStatus = csValid;
  SetDisplayText(u"0");
}

void TvlCustomCalculator::RefreshMemoryKeys() {
  // Memory clear and recall gray out while the memory is zero; MouseDown ignores grayed buttons
  // but keys still reach them.
  FButtons[cbMC].Grayed = FMemory == 0;
  FButtons[cbMR].Grayed = FMemory == 0;
  InvalidateButton(cbMC);
  InvalidateButton(cbMR);
}

void TvlCustomCalculator::ButtonClick(TvlCalcButtonKind ButtonKind) {
  TDispatchHold hold(this);
  // The handler runs first and may destroy the control, hence the check right after.
  if (Assigned(FOnButtonClick)) FOnButtonClick(this, ButtonKind);
  if (IsDestroying()) return;
  if (FStatus == csError && ButtonKind != cbCancel && ButtonKind != cbClear) {
    Error();
    return;
  }
  const String before = DisplayText();
  // The unlock reports whether the text differs from before the click, so a click that leaves the
  // display unchanged passes that as false.
  LockDisplayChanges(true, true);
  Finally unlock([&] {
    if (!IsDestroying()) LockDisplayChanges(false, DisplayText() != before);
  });
  DoButtonClick(ButtonKind);
}

void TvlCustomCalculator::DoButtonClick(TvlCalcButtonKind K) {
  // The most characters an entry may reach, before its minus sign is allowed for.
  const Integer places = std::max<Integer>(2, FPrecision);
  // A result that leaves the extended range is an error too.
  auto result = [&](Extended V) {
    // An infinite or NaN result becomes the error state instead of being shown.
    if (std::isfinite(V))
      SetValue(V);
    else
      Error();
  };
  // A display number beyond the extended range (digits typed after an
  // exponent) is an error to every button that reads it, not a 0.
  if (K == cbMS || K == cbMP || K == cbSign || K == cbSqrt || K == cbRev || IsArithmetic(K) || K == cbPercent ||
      K == cbEqual) {
    Extended v = 0;
    // A well-formed display that overflows, such as "1E99999", is an error to every button that
    // reads the value.
    if (FStatus != csError && ReadFloatText(DisplayText(), v) == TTextNumber::BeyondRange) {
      Error();
      return;
    }
  }
  switch (K) {
    case cbBack: {
      StartEntry();
      String s = DisplayText();
      // One character, or a minus and one digit, becomes "0", so Back never leaves an empty
      // display or a lone "-": "-5" gives "0", "12" gives "1".
      if (s.size() == 1 || (s.size() == 2 && s[0] == u'-'))
        s = u"0";
      else if (!s.empty())
        s.pop_back();
      SetDisplayText(s);
      break;
    }
    case cbCancel:
    case cbClear:
      // Both clear the entry and the pending operator; memory stays.
      FStatus = csFirst;
      SetValue(0);
      FOperator = cbEqual;
      break;
    case cbMC:
      FMemory = 0;
      RefreshMemoryKeys();
      break;
    case cbMR:
      // csFirst lets StartEntry switch to csValid, so the recalled number acts as a typed operand
      // for the next operator.
      FStatus = csFirst;
      StartEntry();
      SetValue(FMemory);
      break;
    case cbMS:
    case cbMP: {
      // The next digit starts a new entry.
      FStatus = csFirst;
      // A sum beyond the extended range is an error; the memory stays.
      const Extended m = K == cbMS ? Value() : FMemory + Value();
      if (!std::isfinite(m)) {
        Error();
        break;
      }
      FMemory = m;
      RefreshMemoryKeys();
      break;
    }
    case cbSign: result(-Value()); break;
    case cbDecimal: {
      StartEntry();
      const Char sep = FormatSettings().DecimalSeparator;
      const String s = DisplayText();
      // The separator is added once: "12" becomes "12." and a second press does nothing.
      if (s.find(sep) == String::npos) SetDisplayText(s + sep);
      break;
    }
    case cbSqrt:
    case cbRev: {
      // With an operation pending the result becomes its second operand (9 + 16 sqrt = gives 13);
      // otherwise the next digit starts afresh.
      FStatus = IsArithmetic(FOperator) ? csValid : csFirst;
      const Extended v = Value();
      // A negative square root or 1/0 is an error.
      if (K == cbSqrt ? v < 0 : v == 0)
        Error();
      else
        result(K == cbSqrt ? std::sqrt(v) : 1 / v);
      break;
    }
    case cbDiv:
    case cbMul:
    case cbSub:
    case cbAdd:
    case cbPercent:
    case cbEqual:
      // Only a new entry runs the pending operation; two operators in a row just replace it, so 5
      // + * 3 = gives 15.
      if (FStatus == csValid) {
        FStatus = csFirst;
        Extended r = Value();
        // After * or / the percent is r/100; after + or - it is that share of the operand: 200 +
        // 10 % gives 200 + 20 = 220.
        if (K == cbPercent) {
          if (FOperator == cbDiv || FOperator == cbMul)
            r = r / 100;
          else if (FOperator == cbSub || FOperator == cbAdd)
            r = FOperand * r / 100;
        }
        switch (FOperator) {
          case cbDiv:
            if (r == 0) {
              Error();
              return;
            }
            result(FOperand / r);
            break;
          case cbMul: result(FOperand * r); break;
          case cbSub: result(FOperand - r); break;
          case cbAdd: result(FOperand + r); break;
          default: break;
        }
        // An error stops before operator and operand are replaced.
        if (FStatus == csError) return;
      }
      // After = the operator is cbEqual, which the switch above ignores, so a second = computes
      // nothing.
      FOperator = K;
      FOperand = Value();
      if ((K == cbPercent || K == cbEqual) && Assigned(FOnResult)) FOnResult(this);
      break;
    case cbNone: break;
    default:
      if (IsDigit(K)) {
        StartEntry();
        String s = DisplayText();
        // A leading "0" is dropped, so 5 typed after it gives "5", not "05".
        if (s == u"0") s.clear();
        const size_t minus = s.find(u'-');
        // The minus sign and what precedes it do not count; the separator does. With precision 15,
        // "-" plus 15 characters is the most.
        const Integer limit = places + (minus == String::npos ? 0 : Integer(minus) + 1);
        if (Integer(s.size()) < limit)
          SetDisplayText(s + Char(u'0' + (K - cbNum0)));
        else
          Beep();
      }
      break;
  }
}

// --- Layout ---------------------------------------------------------------------------------------

void TvlCustomCalculator::CalcSizes(Integer& H, Integer& W, Integer& XO, Integer& LW, Integer& FontSize) {
  // Gaps scale at 3 per 22 of height, rounded by MulDiv.
  auto gap = [](Integer h) { return MulDiv(h, kBaseGap, kBaseButtonHeight); };
  if (FAutoFontSize) {
    // The height is capped by the width scaled to the default ratio, so a wide control does not
    // get tall buttons.
    const Integer available = std::min(ClientHeight(), MulDiv(ClientWidth(), kDefaultHeight, kDefaultWidth));
    auto distance = [&](Integer h) { return std::abs(5 * h + 6 * gap(h) - available); };
    // H only grows from 22 while 5H + 6 gaps gets closer to the available height: at 200 pixels,
    // 34 gives 170 + 30 = 200 and is kept. A smaller client keeps 22.
    H = kBaseButtonHeight;
    while (distance(H + 1) < distance(H)) ++H;
  } else {
    TBitmap* measure = New<TBitmap>();
    Finally freeMeasure([&] { Free(measure); });
    measure->Canvas()->Font()->Assign(Font());
    // Without auto size the button height is twice the font's digit height.
    H = 2 * measure->Canvas()->TextHeight(u"0");
  }
  W = MulDiv(H, kBaseButtonWidth, kBaseButtonHeight);
  XO = gap(H);
  // The three top-row buttons are 1.7 times as wide.
  LW = MulDiv(W, 17, 10);
  FontSize = MulDiv(H, kBaseFontSize, kBaseButtonHeight);
}

void TvlCustomCalculator::Layout() {
  // Blocks re-entry: SetClientSize at the end changes the bounds, and BoundsChanged calls Layout.
  if (FInLayout) return;
  FInLayout = true;
  Finally done([&] { FInLayout = false; });
  Integer H, W, XO, LW, fontSize;
  CalcSizes(H, W, XO, LW, fontSize);
  FCalcBtnHeight = H;
  FCalcBtnWidth = W;
  FCalcXOfs = XO;
  FCalcYOfs = XO;
  FCalcLargeBtnWidth = LW;
  FCalcFontSize = fontSize;
  FCalcHeight = 5 * H + 6 * XO;
  // Six columns, one gap on each side, a gap between each pair of columns, and 4 more pixels
  // between the memory column and the pad.
  FCalcWidth = 6 * W + 8 * XO + 4;

  for (Integer k = cbBack; k < cbNone; ++k) {
    TvlButtonInfo& b = FButtons[k];
    // The decimal key shows the locale's separator.
    b.Text = k == cbDecimal ? String(1, FormatSettings().DecimalSeparator) : String(kCaptions[k]);
    b.Down = false;
    b.Grayed = false;
  }
  const Integer YO = XO;
  auto rowTop = [&](Integer r) { return YO + r * (H + YO); };
  auto rowBottom = [&](Integer r) { return (r + 1) * (H + YO); };
  // Pad columns start after the memory column, two gaps and 4 pixels.
  auto padLeft = [&](Integer c) { return XO + (W + 2 * XO + 4) + c * (XO + W); };
  Integer right = padLeft(4) + W;
  // The top row is right-aligned to the pad's right edge and placed right to left: C, CE, Back.
  for (TvlCalcButtonKind k : {cbClear, cbCancel, cbBack}) {
    FButtons[k].BtnRect = TRect{right - LW, rowTop(0), right, rowBottom(0)};
    right -= LW + YO;
  }
  for (Integer r = 1; r <= 4; ++r) {
    const TvlCalcButtonKind* row = kGrid[r - 1];
    FButtons[row[0]].BtnRect = TRect{XO, rowTop(r), XO + W, rowBottom(r)};
    for (Integer c = 0; c < 5; ++c)
      FButtons[row[c + 1]].BtnRect = TRect{padLeft(c), rowTop(r), padLeft(c) + W, rowBottom(r)};
  }

  // Every layout, a resize included, drops the pending operation and the memory.
  FOperator = cbEqual;
  FStatus = csFirst;
  FMemory = 0;
  RefreshMemoryKeys();
  SetClientSize(TPoint{FCalcWidth, FCalcHeight});
  Invalidate();
}

void TvlCustomCalculator::BoundsChanged() {
  inherited::BoundsChanged();
  Layout();
}

void TvlCustomCalculator::SetAutoFontSize(Boolean Value) {
  if (FAutoFontSize == Value) return;
  FAutoFontSize = Value;
  Layout();
}

void TvlCustomCalculator::SetBorderStyle(TBorderStyle Value) {
  if (FBorderStyle == Value) return;
  FBorderStyle = Value;
  // The border is a window style, so the window is recreated for CreateParams to apply it.
  RecreateWnd();
}

void TvlCustomCalculator::SetFocusRectVisible(Boolean Value) {
  if (FFocusRectVisible == Value) return;
  FFocusRectVisible = Value;
  InvalidateButton(cbEqual);
}

// --- Window ---------------------------------------------------------------------------------------

void TvlCustomCalculator::CreateParams(TCreateParams& Params) {
  inherited::CreateParams(Params);
  Params.Style |= WS_CLIPCHILDREN | WS_TABSTOP;
  // Without double-click messages a quick second click arrives as a normal button-down and presses
  // the button again.
  Params.WindowClass.style &= ~CS_DBLCLKS;
  // A popup, or any style other than bsSingle, gets no border.
  if (FIsPopupControl || FBorderStyle != bsSingle) return;
  if (Ctl3D())
    Params.ExStyle |= WS_EX_CLIENTEDGE;
  else
    Params.Style |= WS_BORDER;
}

void TvlCustomCalculator::InvalidateButton(TvlCalcButtonKind Kind) {
  if (Kind != cbNone && HandleAllocated()) InvalidateRect(FButtons[Kind].BtnRect, false);
}

// "=" shows the default state and the focus rectangle while focused.
void TvlCustomCalculator::FocusChanged() {
  InvalidateButton(cbEqual);
  inherited::FocusChanged();
}

void TvlCustomCalculator::FontChanged() {
  // While loading, font changes neither clear ParentFont nor relayout.
  if (!ComponentState().Contains(csLoading)) {
    SetParentFont(false);
    // With auto size the font does not set the button size.
    if (!FAutoFontSize) Layout();
  }
  inherited::FontChanged();
}

// A paint of the window draws only the buttons in its update box: a key
// press repaints one button, not all 27.
void TvlCustomCalculator::Dispatch(TMessage& Message) {
  // A paint carrying a DC in WParam is drawn in full.
  if (Message.Msg == WM_PAINT && Message.WParam == 0 && HandleAllocated()) {
    RECT r{};
    // Read before the inherited handler validates the region, since the update area is empty after
    // that; an empty area gives an empty box and no button is drawn.
    FPaintBox = GetUpdateRect(WindowHandle(), &r, false) ? TRect{r.left, r.top, r.right, r.bottom} : TRect{};
    FPaintBoxSet = true;
    // Paints from any other path see the flag cleared and draw everything.
    Finally clear([&] { FPaintBoxSet = false; });
    inherited::Dispatch(Message);
    return;
  }
  inherited::Dispatch(Message);
  if (IsDestroying()) return;
  switch (Message.Msg) {
    case CM_ENABLEDCHANGED: Invalidate(); break;
    // The key-up of a held key goes to the window that has the focus now.
    case WM_KILLFOCUS: ReleasePressed(); break;
    // Another window took the mouse: the held button is let go, unclicked.
    // (A release, LParam 0, comes before every mouse-up.)
    case WM_CAPTURECHANGED:
      // LParam names the window taking the capture; a release (0) or the control itself keeps
      // tracking.
      if (Message.LParam != 0 && (!HandleAllocated() || reinterpret_cast<HWND>(Message.LParam) != WindowHandle()))
        StopTracking();
      break;
    default: break;
  }
}

// --- Painting -------------------------------------------------------------------------------------

void TvlCustomCalculator::Paint() {
  TvlCustomLookAndFeelPainterClass painter = GetCalcPainter();
  TvlCanvas* canvas = Canvas();
  // A button is drawn when it is in the clip region and strictly overlaps the paint box.
  auto needed = [&](const TRect& R) {
    if (!canvas->RectVisible(R)) return false;
    return !FPaintBoxSet || (R.Left < FPaintBox.Right && FPaintBox.Left < R.Right && R.Top < FPaintBox.Bottom &&
                             FPaintBox.Top < R.Bottom);
  };
  TRect background = ClientBounds();
  // The background is filled only where the client area meets the paint box.
  if (FPaintBoxSet)
    background = TRect{std::max(background.Left, FPaintBox.Left), std::max(background.Top, FPaintBox.Top),
                       std::min(background.Right, FPaintBox.Right), std::min(background.Bottom, FPaintBox.Bottom)};
  canvas->Brush()->SetColor(Color());
  painter->DrawWindowContent(canvas, background);
  canvas->Font()->Assign(Font());
  if (FAutoFontSize) {
    canvas->Font()->SetSize(FCalcFontSize);
    TFontStyles style = canvas->Font()->Style();
    // Bold only from font size 10 up.
    if (FCalcFontSize > kBoldAboveFontSize) style.Include(fsBold);
    canvas->Font()->SetStyle(style);
  }
  const Boolean focused = Focused();
  for (Integer k = cbBack; k < cbNone; ++k) {
    const TvlButtonInfo& b = FButtons[k];
    if (!needed(b.BtnRect)) continue;
    TvlButtonState state;
    // Disabled wins over pressed, pressed over hot, hot over default.
    if (b.Grayed || !Enabled())
      state = vlbsDisabled;
    else if (b.Down)
      state = vlbsPressed;
    else if (k == FActiveButton && k != FDownButton)
      state = vlbsHot;
    else if (k == cbEqual && focused)
      state = vlbsDefault;
    else
      state = vlbsNormal;
    painter->DrawButton(canvas, b.BtnRect, String(), state, true, clDefault, clDefault, false, false);
    canvas->Brush()->SetStyle(bsClear);
    canvas->Font()->SetColor(painter->CalcEditButtonTextColor(TvlCalcButtonKind(k)));
    TRect r = b.BtnRect;
    // A pressed caption is shifted by the painter's offset.
    if (state == vlbsPressed) r = vlOffsetRect(r, painter->ButtonTextShift(), painter->ButtonTextShift());
    canvas->DrawTexT(b.Text, r, vlAlignHCenter | vlAlignVCenter | vlSingleLine | vlShowPrefix,
                     state != vlbsDisabled);
    canvas->Brush()->SetStyle(bsSolid);
  }
  if (FFocusRectVisible && focused) {
    canvas->DrawFocusRect(vlInflateRectBy(FButtons[cbEqual].BtnRect, -kFocusRectInset, -kFocusRectInset));
  }
  inherited::Paint();
}

// --- Mouse ----------------------------------------------------------------------------------------

Boolean TvlCustomCalculator::CanFocusOnClick() {
  // A popup never takes focus on click; a control on no form may even when it cannot focus.
  return !FIsPopupControl && !IsDesignTime() && (CanFocus() || !GetParentForm(this));
}

void TvlCustomCalculator::SetDownButton(TvlCalcButtonKind Kind, Boolean ADown) {
  if (Kind == cbNone || FButtons[Kind].Down == ADown) return;
  FButtons[Kind].Down = ADown;
  InvalidateButton(Kind);
}

void TvlCustomCalculator::SetActiveButton(TvlCalcButtonKind Kind) {
  if (Kind == FActiveButton) return;
  const TvlCalcButtonKind old = FActiveButton;
  FActiveButton = Kind;
  // Grayed buttons draw disabled whether hot or not, so they are not repainted.
  if (old != cbNone && !FButtons[old].Grayed) InvalidateButton(old);
  if (Kind != cbNone && !FButtons[Kind].Grayed) InvalidateButton(Kind);
}

void TvlCustomCalculator::StopTracking() {
  FTracking = false;
  SetMouseCapture(false);
  SetDownButton(FDownButton, false);
  FDownButton = cbNone;
}

// Disabling, a modal window or a menu cancel the mouse: no click follows.
void TvlCustomCalculator::CancelMouseOperations() {
  inherited::CancelMouseOperations();
  StopTracking();
}

void TvlCustomCalculator::MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  inherited::MouseDown(Button, Shift, X, Y);
  if (IsDestroying() || Button != mbLeft) return;
  const TvlCalcButtonKind kind = GetButtonKindAt(X, Y);
  // Grayed memory buttons ignore the mouse.
  if (kind == cbNone || FButtons[kind].Grayed) return;
  SetMouseCapture(true);
  FTracking = true;
  FDownButton = kind;
  SetDownButton(kind, true);
}

void TvlCustomCalculator::MouseMove(TShiftState Shift, Integer X, Integer Y) {
  inherited::MouseMove(Shift, X, Y);
  if (FTracking) {
    // Dragging off the held button lets it up and back on presses it again; MouseUp clicks only if
    // it is down.
    SetDownButton(FDownButton, GetButtonKindAt(X, Y) == FDownButton);
    return;
  }
  if (GetCalcPainter()->IsButtonHotTrack() && Enabled() && !Dragging()) SetActiveButton(GetButtonKindAt(X, Y));
}

void TvlCustomCalculator::MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  if (FTracking) {
    const TvlCalcButtonKind kind = FDownButton;
    const Boolean wasDown = FButtons[kind].Down;
    StopTracking();
    // A click needs the left button released over the held button.
    if (wasDown && Button == mbLeft) ButtonClick(kind);
    // The click may destroy the control, so the inherited handler is skipped then.
    if (IsDestroying()) return;
  }
  inherited::MouseUp(Button, Shift, X, Y);
}

void TvlCustomCalculator::MouseLeave(TControl* AControl) {
  SetActiveButton(cbNone);
  inherited::MouseLeave(AControl);
}

// --- Keyboard -------------------------------------------------------------------------------------

void TvlCustomCalculator::RestoreMemory(Extended AMemory) {
  // Also refreshes the graying of the memory keys.
  FMemory = AMemory;
  RefreshMemoryKeys();
}

void TvlCustomCalculator::ReleasePressed() {
  if (FPressedButton == cbNone) return;
  SetDownButton(FPressedButton, false);
  FPressedButton = cbNone;
}

void TvlCustomCalculator::PressKind(TvlCalcButtonKind Kind) {
  // An auto-repeat of the held key does nothing until ReleasePressed.
  if (Kind == cbNone || Kind == FPressedButton) return;
  ReleasePressed();
  FPressedButton = Kind;
  SetDownButton(Kind, true);
  // Paints the pressed look before the click runs.
  if (HandleAllocated()) Update();
  // Back is clicked by KeyPress instead, once per auto-repeated character, so holding it keeps
  // deleting while other keys click once.
  if (Kind != cbBack) ButtonClick(Kind);
}

void TvlCustomCalculator::KeyDown(Word& Key, TShiftState Shift) {
  TDispatchHold hold(this);
  inherited::KeyDown(Key, Shift);
  if (IsDestroying() || Key == 0) return;
  PressKind(GetButtonKindKey(Key, Shift));
}

void TvlCustomCalculator::KeyPress(Char& Key) {
  TDispatchHold hold(this);
  inherited::KeyPress(Key);
  if (IsDestroying() || Key == 0) return;
  // Ctrl+C and Ctrl+V arrive as characters 3 and 22.
  constexpr Char kCtrlC = 3, kCtrlV = 22;
  if (Key == kCtrlV)
    PasteFromClipboard();
  else if (Key == kCtrlC)
    CopyToClipboard();
  else
    PressKind(GetButtonKindChar(Key));
  // FPressedButton stays cbBack during auto-repeat, so each repeat clicks.
  if (!IsDestroying() && FPressedButton == cbBack) ButtonClick(cbBack);
}

void TvlCustomCalculator::KeyUp(Word& Key, TShiftState Shift) {
  // Any key-up lets go of the pressed button, not only the key that pressed it.
  ReleasePressed();
  inherited::KeyUp(Key, Shift);
}
