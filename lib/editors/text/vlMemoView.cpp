// The memo's layout: several lines, wrapped at the editor's width unless a
// horizontal scroll bar is shown, measured and drawn by the text layout engine.
#include "lib/editors/text/vlMemo.h"

#include <algorithm>

#include "lib/editors/framework/vlEditStyles.h"
#include "lib/foundation/vlGraphics.h"
#include "lib/foundation/vlTextLayout.h"
#include "platform/win/Windows.h"

using namespace win;

CL_IMPLEMENT_CLASS(TvlCustomMemoViewData)
CL_IMPLEMENT_CLASS(TvlCustomMemoViewInfo)

TRect TvlCustomMemoViewData::GetDrawTextOffset() { return IsInplace() ? TRect{1, 1, 1, 1} : TRect{1, 1, 1, 3}; }

TSize TvlCustomMemoViewData::GetEditContentSizeCorrection() {
  const TRect r = GetDrawTextOffset();
  // The offsets are summed per axis: in place (2, 2), otherwise (2, 4).
  return TSize{r.Left + r.Right, r.Top + r.Bottom};
}

Integer TvlCustomMemoViewData::GetMaxLineCount() {
  const Integer n = MemoProperties()->VisibleLineCount();
  // A positive VisibleLineCount caps the line count; zero or less falls back to the inherited
  // limit.
  return n > 0 ? n : inherited::GetMaxLineCount();
}

Cardinal TvlCustomMemoViewData::GetDrawTextFlags() {
  TvlCustomMemoProperties* p = MemoProperties();
  Cardinal r = VLTO_EDITCONTROL | VLTO_EXPANDTABS | VLTO_PREVENT_LEFT_EXCEED;
  const TScrollStyle bars = p->ScrollBars();
  // Lines break at words or characters only with WordWrap on and no horizontal bar; with a
  // horizontal bar, lines run past the width.
  if (p->WordWrap() && bars != ssHorizontal && bars != ssBoth) r |= VLTO_WORDBREAK | VLTO_CHARBREAK;
  switch (p->Alignment()) {
    case taRightJustify: r |= VLTO_RIGHT; break;
    case taCenter: r |= VLTO_CENTER_HORIZONTALLY; break;
    default: break;
  }
  return r;
}

TSize TvlCustomMemoViewData::ContentSizeOfValue(TvlCanvas* ACanvas, const Variant& AEditValue,
                                                const TvlEditSizeProperties& AEditSizeProperties) {
  TSize size{};
  // VisibleLineCount is passed as the line count the measured size is based on.
  vlCalculateEditTextSize(ACanvas, this, EditValueToDisplayText(AEditValue), size, true,
                          MemoProperties()->VisibleLineCount(), AEditSizeProperties, GetDrawTextFlags());
  return size;
}

void TvlCustomMemoViewData::GetEditConstantPartSize(TvlCanvas* ACanvas,
                                                    const TvlEditSizeProperties& AEditSizeProperties, TSize& ASize,
                                                    TSize& AMinContentSize, TvlCustomEditViewInfo* AViewInfo) {
  inherited::GetEditConstantPartSize(ACanvas, AEditSizeProperties, ASize, AMinContentSize, AViewInfo);
  TvlCustomMemoProperties* p = MemoProperties();
  const TScrollStyle bars = p->ScrollBars();
  // Outside a grid cell, a horizontal bar adds the system's scroll-bar height to the fixed part.
  if (!IsInplace() && (bars == ssHorizontal || bars == ssBoth)) ASize.cy += GetSystemMetrics(SM_CYHSCROLL);
  if (p->VisibleLineCount() > 0) {
    ACanvas->SetFont(Style()->GetVisibleFont());
    // Example: three visible lines, a 16-pixel line height, not in place. 4 + 3 × 16 = 52, which
    // becomes the minimum content height unless it is already larger.
    const Integer h = GetEditContentSizeCorrection().cy + p->VisibleLineCount() * ACanvas->TextHeight(u"Zg");
    AMinContentSize.cy = std::max(AMinContentSize.cy, h);
  }
}
