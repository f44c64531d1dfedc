/*
 * Small geometry, text-flag, font and validation helpers for the extended editors. Each function
 * stands alone and keeps no state, apart from the font that vlSelectRotatedFont puts on the
 * caller's canvas.
 */
#include "lib/editors/framework/vlExtEditUtils.h"

#include <cmath>

#include "lib/foundation/vlGraphics.h"
#include "platform/rtl/Conversions.h"
#include "platform/rtl/Locale.h"
#include "platform/rtl/Strings.h"
#include "platform/vcl/Graphics.h"
#include "platform/win/Windows.h"

using namespace win;

namespace {
constexpr Double kMaxFloatTextValue = 1.7e308;
}  // namespace

// An inverted or empty rectangle, such as Left 10 and Right 4, gives 0 rather than -6.
Integer vlGetNonNegativeRectWidth(const TRect& R) { return R.Right > R.Left ? R.Right - R.Left : 0; }
Integer vlGetNonNegativeRectHeight(const TRect& R) { return R.Bottom > R.Top ? R.Bottom - R.Top : 0; }

Integer vlMakeTextFlags(Integer ABase, TAlignment AHorzAlignment, TvlEditVertAlignment AVertAlignment,
                        Boolean AShowPrefix, Boolean AWindowsFlags, Integer ATabWidth, Boolean AWordWrap,
                        Boolean AShowEndEllipsis) {
  Integer r = ABase;
  // DT_LEFT and DT_TOP are zero, so left and top alignment add nothing in this branch. The prefix
  // flag works the opposite way to the library branch: it is set when prefixes are hidden.
  if (AWindowsFlags) {
    if (AHorzAlignment == taRightJustify) r |= DT_RIGHT;
    if (AHorzAlignment == taCenter) r |= DT_CENTER;
    if (AVertAlignment == taBottomJustify) r |= DT_BOTTOM;
    if (AVertAlignment == taVCenter) r |= DT_VCENTER;
    if (!AShowPrefix) r |= DT_NOPREFIX;
    if (AWordWrap) r |= DT_WORDBREAK;
    if (AShowEndEllipsis) r |= DT_END_ELLIPSIS;
    // Only whether ATabWidth is positive matters; its value is not put into the flags.
    if (ATabWidth > 0) r |= DT_EXPANDTABS | DT_TABSTOP;
    return r;
  }
  r |= AHorzAlignment == taRightJustify ? vlAlignRight : AHorzAlignment == taCenter ? vlAlignHCenter : vlAlignLeft;
  r |= AVertAlignment == taBottomJustify ? vlAlignBottom : AVertAlignment == taVCenter ? vlAlignVCenter : vlAlignTop;
  if (AShowPrefix) r |= vlShowPrefix;
  if (AWordWrap) r |= vlWordBreak;
  if (AShowEndEllipsis) r |= vlShowEndEllipsis;
  if (ATabWidth > 0) r |= vlExpandTabs;
  return r;
}

Boolean vlIsVarEmptyOrNull(const Variant& AValue) { return VarIsNull(AValue) || VarIsEmpty(AValue); }

Boolean vlIsValidIntegerText(const String& AText) {
  const String s = Trim(AText);
  Integer value = 0;
  return !s.empty() && TryStrToInt(s, value);
}

Boolean vlIsValidFloatText(const String& AText) {
  const String s = Trim(AText);
  if (s.empty()) return false;
  const Char separator = FormatSettings().DecimalSeparator;
  Boolean separatorSeen = false, digitSeen = false;
  String normal;
  for (size_t i = 0; i < s.size(); ++i) {
    const Char c = s[i];
    if (c >= u'0' && c <= u'9') {
      digitSeen = true;
      normal += c;
    } else if (c == separator && !separatorSeen) {
      separatorSeen = true;
      normal += u'.';
    } else if (c == u'-' && i == 0)
      normal += c;
    else
      return false;
  }
  // Rejects texts such as "-" or "," that have no digit.
  if (!digitSeen) return false;
  const std::string ascii(normal.begin(), normal.end());
  const Double value = std::strtod(ascii.c_str(), nullptr);
  // A very long run of digits parses as infinity and is rejected, as is any finite value beyond
  // ±1.7e308.
  return std::isfinite(value) && std::fabs(value) <= kMaxFloatTextValue;
}

Boolean vlSelectRotatedFont(TCanvas* ACanvas, TFont* AFont, Integer AAngle) {
  // The font is assigned first so that GetTextMetricsW reports the metrics of the requested font.
  ACanvas->Font()->Assign(AFont);
  TEXTMETRICW tm{};
  GetTextMetricsW(ACanvas->Handle(), &tm);
  const Boolean trueType = (tm.tmPitchAndFamily & TMPF_TRUETYPE) != 0;
  // Angles that are multiples of 360, including negative ones, keep the font as assigned without
  // rotation.
  if (trueType && AAngle % 360 != 0) {
    LOGFONTW lf{};
    GetObjectW(ACanvas->Font()->Handle(), sizeof(lf), &lf);
    // The escapement is given in tenths of a degree. For example, -90 becomes (-90 + 360) % 360 =
    // 270, which gives 2700.
    lf.lfEscapement = ((AAngle % 360 + 360) % 360) * 10;
    lf.lfOrientation = lf.lfEscapement;
    ACanvas->Font()->SetHandle(CreateFontIndirectW(&lf));
  }
  return trueType;
}

Integer vlNormalizeTextAngle(Integer AAngle, Boolean AIsTrueType) {
  // Two modulo steps handle negative input; for example, -450 becomes -90 and then 270.
  return AIsTrueType ? ((AAngle % 360) + 360) % 360 : 0;
}
