/*
 * Gives each bar colour a fixed slot in the Office 11 palette, read through
 * nbOffice11PaletteColor. State-dependent colours use three consecutive slots, picked by the mark
 * state. Brushes live in a fixed table, one per use. Each is created on first request and
 * recreated whenever its slot resolves to a different RGB, so callers get a handle they must not
 * delete. nbReleaseBarOffice11Brushes deletes all of them, and later getter calls create fresh
 * ones.
 */
#include "lib/bars/painters/nbBarPainterOffice2003Colors.h"

#include "lib/lookandfeel/nbOffice11.h"
#include "platform/vcl/Graphics.h"
#include "platform/win/Gdi.h"

namespace {

// Palette entries of the bar colours.
namespace o11e {
enum : Integer {
  DockColor1 = 0,
  DockColor2 = 1,
  BarFaceColor1 = 2,
  BarFaceColor2 = 3,
  // Each of the per-state groups — this one, MarkFaceColors2, MarkCornerColors and MarkEdgeColors
  // — spans three slots, offset by SchStateIndex.
  MarkFaceColors1 = 4,  // three, by mark state
  MarkFaceColors2 = 7,
  BarEdgeColor = 10,
  BarEdgeCornerColor = 11,
  MarkCornerColors = 12,
  MarkEdgeColors = 15,
  GripDotDark = 18,
  GripDotLight = 19,
  SeparatorDark = 20,
  SeparatorLight = 21,
  MarkSign = 22,
  MarkSignLight = 23,
  FloatingBorder = 24,
  FloatingInnerBorder = 25,
  FloatingCaption = 26,
  CaptionBackground = 27,
  CaptionText = 28,
  CaptionSignHot = 29,
  CaptionSignPressed = 30,
  MenuFace = 31,
  OwnerLinkColor1 = 32,
  OwnerLinkColor2 = 33,
  MenuBandColor1 = 34,
  MenuBandColor2 = 35,
  MenuBandNonRecent1 = 36,
  MenuBandNonRecent2 = 37,
  Border = 38,
  Hot = 40,
  Frame = 41,
  HotColor1 = 42,
  HotColor2 = 43,
  PressedHotColor1 = 44,
  PressedHotColor2 = 45,
  Owner = 46,
  Pressed = 47,
  PressedHot = 48,
  DetachCaption = 49,
  DateHeader = 54,
  InPlaceSubItem = 55,
  SelectedText = 56,
};
}  // namespace o11e

TColor SchEntry(Integer AIndex) { return nbOffice11PaletteColor(AIndex); }

// None and every other state give 0, selected gives 1, pressed gives 2. Example: the mark corner
// colour for msPressed reads slot 12 + 2 = 14.
Integer SchStateIndex(TnbBarMarkState AState) { return AState == msSelected ? 1 : AState == msPressed ? 2 : 0; }

// One kept brush per use; made anew when its colour changed.
enum TSchBrushSlot : Integer {
  kbMenuFace,
  kbBorder,
  kbHot,
  kbFrame,
  kbPressedHot,
  kbPressed,
  kbOwner,
  kbDetachCaption,
  kbInPlaceSubItem,
  kbSeparatorDark,
  kbSeparatorLight,
  kbGripDotDark,
  kbGripDotLight,
  // Its value is the number of slots and sizes SchKept.
  kbCount
};

struct TSchKeptBrush {
  win::HBRUSH Brush{};
  // The RGB the brush was made from, compared with the freshly resolved colour on each request.
  Integer Color{};
};

// Zero-initialised static storage, so every slot starts with no brush and Color 0.
TSchKeptBrush SchKept[kbCount];

win::HBRUSH SchBrushOf(TSchBrushSlot ASlot, Integer AEntry) {
  TSchKeptBrush& k = SchKept[ASlot];
  // ColorToRGB resolves system colour values as well, so the comparison is on the actual RGB.
  const Integer color = ColorToRGB(SchEntry(AEntry));
  if (k.Brush && k.Color == color) return k.Brush;
  // The old brush is deleted before replacing it, so each slot holds at most one brush.
  if (k.Brush) win::DeleteObject(k.Brush);
  k.Brush = win::CreateSolidBrush(win::COLORREF(color));
  k.Color = color;
  return k.Brush;
}

}  // namespace

TColor nbOffice11DockColor1() { return SchEntry(o11e::DockColor1); }
TColor nbOffice11DockColor2() { return SchEntry(o11e::DockColor2); }
TColor nbOffice11BarFaceColor1() { return SchEntry(o11e::BarFaceColor1); }
TColor nbOffice11BarFaceColor2() { return SchEntry(o11e::BarFaceColor2); }
// The state index picks within the group. Example: msSelected reads slot 4 + 1 = 5.
TColor nbOffice11MarkFaceColors1(TnbBarMarkState AState) { return SchEntry(o11e::MarkFaceColors1 + SchStateIndex(AState)); }
TColor nbOffice11MarkFaceColors2(TnbBarMarkState AState) { return SchEntry(o11e::MarkFaceColors2 + SchStateIndex(AState)); }
TColor nbOffice11MarkCornerColors(TnbBarMarkState AState) { return SchEntry(o11e::MarkCornerColors + SchStateIndex(AState)); }
TColor nbOffice11MarkEdgeColors(TnbBarMarkState AState) { return SchEntry(o11e::MarkEdgeColors + SchStateIndex(AState)); }
TColor nbOffice11BarEdgeColor() { return SchEntry(o11e::BarEdgeColor); }
TColor nbOffice11BarEdgeCornerColor() { return SchEntry(o11e::BarEdgeCornerColor); }
TColor nbOffice11GripDotDarkColor() { return SchEntry(o11e::GripDotDark); }
TColor nbOffice11GripDotLightColor() { return SchEntry(o11e::GripDotLight); }
TColor nbOffice11MarkSignColor() { return SchEntry(o11e::MarkSign); }
TColor nbOffice11MarkSignLightColor() { return SchEntry(o11e::MarkSignLight); }
TColor nbOffice11FloatingBorderColor() { return SchEntry(o11e::FloatingBorder); }
TColor nbOffice11FloatingInnerBorderColor() { return SchEntry(o11e::FloatingInnerBorder); }
TColor nbOffice11FloatingCaptionColor() { return SchEntry(o11e::FloatingCaption); }
TColor nbOffice11CaptionBackgroundColor() { return SchEntry(o11e::CaptionBackground); }
TColor nbOffice11CaptionTextColor() { return SchEntry(o11e::CaptionText); }
TColor nbOffice11CaptionSignHotColor() { return SchEntry(o11e::CaptionSignHot); }
TColor nbOffice11CaptionSignPressedColor() { return SchEntry(o11e::CaptionSignPressed); }
TColor nbOffice11OwnerLinkColor1() { return SchEntry(o11e::OwnerLinkColor1); }
TColor nbOffice11OwnerLinkColor2() { return SchEntry(o11e::OwnerLinkColor2); }
TColor nbOffice11MenuBandColor1() { return SchEntry(o11e::MenuBandColor1); }
TColor nbOffice11MenuBandColor2() { return SchEntry(o11e::MenuBandColor2); }
TColor nbOffice11MenuBandNonRecentColor1() { return SchEntry(o11e::MenuBandNonRecent1); }
TColor nbOffice11MenuBandNonRecentColor2() { return SchEntry(o11e::MenuBandNonRecent2); }
TColor nbOffice11HotColor1() { return SchEntry(o11e::HotColor1); }
TColor nbOffice11HotColor2() { return SchEntry(o11e::HotColor2); }
TColor nbOffice11PressedHotColor1() { return SchEntry(o11e::PressedHotColor1); }
TColor nbOffice11PressedHotColor2() { return SchEntry(o11e::PressedHotColor2); }
TColor nbOffice11PressedColor() { return SchEntry(o11e::Pressed); }
TColor nbOffice11OwnerColor() { return SchEntry(o11e::Owner); }
TColor nbOffice11SelectedTextColor() { return SchEntry(o11e::SelectedText); }
TColor nbOffice11DateHeaderColor() { return SchEntry(o11e::DateHeader); }

// The table owns these brushes. A handle obtained earlier may already be deleted once the same
// getter is called after a palette change.
win::HBRUSH nbOffice11MenuFaceBrush() { return SchBrushOf(kbMenuFace, o11e::MenuFace); }
win::HBRUSH nbOffice11BorderBrush() { return SchBrushOf(kbBorder, o11e::Border); }
win::HBRUSH nbOffice11HotBrush() { return SchBrushOf(kbHot, o11e::Hot); }
win::HBRUSH nbOffice11FrameBrush() { return SchBrushOf(kbFrame, o11e::Frame); }
win::HBRUSH nbOffice11PressedHotBrush() { return SchBrushOf(kbPressedHot, o11e::PressedHot); }
win::HBRUSH nbOffice11PressedBrush() { return SchBrushOf(kbPressed, o11e::Pressed); }
win::HBRUSH nbOffice11OwnerBrush() { return SchBrushOf(kbOwner, o11e::Owner); }
win::HBRUSH nbOffice11DetachCaptionBrush() { return SchBrushOf(kbDetachCaption, o11e::DetachCaption); }
win::HBRUSH nbOffice11InPlaceSubItemBrush() { return SchBrushOf(kbInPlaceSubItem, o11e::InPlaceSubItem); }
win::HBRUSH nbOffice11SeparatorDarkBrush() { return SchBrushOf(kbSeparatorDark, o11e::SeparatorDark); }
win::HBRUSH nbOffice11SeparatorLightBrush() { return SchBrushOf(kbSeparatorLight, o11e::SeparatorLight); }
win::HBRUSH nbOffice11GripDotDarkBrush() { return SchBrushOf(kbGripDotDark, o11e::GripDotDark); }
win::HBRUSH nbOffice11GripDotLightBrush() { return SchBrushOf(kbGripDotLight, o11e::GripDotLight); }

TBitmap* nbOffice11ExpandGlyph() { return nbOffice11SubMenuExpandBitmap(); }

void nbReleaseBarOffice11Brushes() {
  // Resets each slot to no brush and Color 0, so the next getter call makes a new one.
  for (TSchKeptBrush& k : SchKept) {
    if (k.Brush) win::DeleteObject(k.Brush);
    k = TSchKeptBrush{};
  }
}
