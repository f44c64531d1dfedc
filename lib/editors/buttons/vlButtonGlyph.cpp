// The button's picture source, the shared glyph lists and the glyph object
// that lays out and draws a button's picture and caption.
#include <algorithm>
#include <memory>

#include "lib/editors/buttons/vlButtons.h"
#include "lib/foundation/vlGraphicsUtils.h"
#include "lib/foundation/vlImages.h"
#include "platform/classes/Lists.h"
#include "platform/rtl/Finally.h"
#include "platform/win/Windows.h"

using namespace win;

namespace {

template <class T>
using Owned = std::unique_ptr<T, TObjectFree>;

// The pictures a bitmap strip holds: width div height when the width is a
// multiple of the height and that gives fewer than five, else one.
TNumGlyphs NumGlyphsOfBitmap(TBitmap* ABitmap) {
  // A bitmap that is not assigned counts as one picture. For example, a 64x16 strip gives 4 and an
  // 80x16 strip gives 1, because 5 is not fewer than five. A 50x16 strip also gives 1, because 50
  // is not a multiple of 16.
  if (!vlIsGlyphAssigned(ABitmap)) return 1;
  const Integer w = ABitmap->Width(), h = ABitmap->Height();
  if (h <= 0 || w % h != 0) return 1;
  return w / h < 5 ? w / h : 1;
}

// This is the one process-wide glyph cache pointer. It is nil until NeedGlyphCache creates it, and
// TvlButtonGlyph::Destroy sets it back to nil once the cache holds no lists.
TvlGlyphCache*& GlyphCacheInstance() {
  static TvlGlyphCache* cache = nullptr;
  return cache;
}

// Creates the cache on demand. TvlButtonGlyph::Create calls this so the cache exists while glyphs
// are alive, and PrepareGlyph calls it again before taking a list.
TvlGlyphCache* NeedGlyphCache() {
  TvlGlyphCache*& cache = GlyphCacheInstance();
  if (!cache) cache = New<TvlGlyphCache>();
  return cache;
}

}  // namespace

// Unlike NeedGlyphCache, this never creates the cache, so it returns nil when no glyph object
// keeps one.
TvlGlyphCache* vlGlyphCache() { return GlyphCacheInstance(); }

// --- TvlImageInfo -------------------------------------------------------------------------

namespace vlButtons {

CL_IMPLEMENT_CLASS(TvlImageInfo)

void TvlImageInfo::Create() {
  inherited::Create();
  FGlyph = New<TBitmap>();
  // An index of -1 means that no picture of the image list is chosen.
  FImageIndex = -1;
}

void TvlImageInfo::Destroy() {
  FreeAndNil(FGlyph);
  inherited::Destroy();
}

Boolean TvlImageInfo::IsImageAssigned() {
  // An image is assigned when the own bitmap is non-empty or the index is valid in the list.
  return vlIsGlyphAssigned(FGlyph) || vlIsImageIndexValid(FImages, FImageIndex);
}

TSize TvlImageInfo::GetImageSize() {
  if (!IsImageAssigned()) return TSize{0, 0};
  // The bitmap is checked before the list, the same rule DoChange follows. The size returned is
  // the whole strip, not one cell.
  if (vlIsGlyphAssigned(FGlyph)) return TSize{FGlyph->Width(), FGlyph->Height()};
  return TSize{FImages->Width(), FImages->Height()};
}

// FGlyph itself is never replaced, so the OnChange handler stored on it stays in place.
void TvlImageInfo::SetGlyph(TBitmap* Value) { FGlyph->Assign(Value); }

void TvlImageInfo::SetImages(TCustomImageList* Value) {
  if (FImages == Value) return;
  FImages = Value;
  // The change is announced only when an index is chosen, since with -1 the list shows nothing
  // either way.
  if (FImageIndex != -1) DoChange();
}

void TvlImageInfo::SetImageIndex(Integer Value) {
  if (FImageIndex == Value) return;
  FImageIndex = Value;
  // The change is announced only when a list is set, since an index means nothing without one.
  if (FImages) DoChange();
}

// The change handler lives on the glyph bitmap itself, so bitmap edits and list or index changes
// reach the same handler.
const TNotifyEvent& TvlImageInfo::OnChange() const { return FGlyph->OnChange(); }
void TvlImageInfo::SetOnChange(const TNotifyEvent& Value) { FGlyph->SetOnChange(Value); }

// A new list or index matters only while the bitmap, which wins, is empty.
void TvlImageInfo::DoChange() {
  if (FGlyph->Empty() && Assigned(OnChange())) OnChange()(FGlyph);
}

}  // namespace vlButtons

// --- TvlGlyphList ---------------------------------------------------------------------------

CL_IMPLEMENT_CLASS(TvlGlyphList)

void TvlGlyphList::Initialize() {
  inherited::Initialize();
  // The FUsed bits mark which positions of the image list currently hold a live picture.
  FUsed = New<TBits>();
}

void TvlGlyphList::Destroy() {
  FreeAndNil(FUsed);
  inherited::Destroy();
}

Integer TvlGlyphList::AllocateIndex(TBitmap* AImage) {
  // OpenBit gives the first cleared bit. When that bit is not below Count, no freed position
  // exists, so AImage is appended and FUsed grows to cover it. For example, with bits 1,0,1
  // position 1 is reused; with bits 1,1,1 a new image goes to position 3 and FUsed grows to 4.
  Integer index = FUsed->OpenBit();
  if (index >= Count()) {
    index = inherited::Add(AImage, nullptr);
    FUsed->SetSize(index + 1);
  }
  FUsed->SetBits(index, true);
  return index;
}

Integer TvlGlyphList::Add(TBitmap* AImage, TBitmap* AMask) {
  const Integer index = AllocateIndex(AImage);
  // Replace runs on every add because a reused position still holds an old picture, and an
  // appended one was added without its mask.
  Replace(index, AImage, AMask);
  ++FCount;
  return index;
}

Integer TvlGlyphList::AddMasked(TBitmap* AImage, TColor AMaskColor) {
  const Integer index = AllocateIndex(AImage);
  ReplaceMasked(index, AImage, AMaskColor);
  ++FCount;
  return index;
}

// The image stays; its slot is taken by the next picture.
void TvlGlyphList::Delete(Integer AIndex) {
  // Out-of-range or already-free positions are ignored, so deleting the same index twice leaves
  // FCount unchanged.
  if (AIndex < 0 || AIndex >= FUsed->Size() || !FUsed->Bits(AIndex)) return;
  FUsed->SetBits(AIndex, false);
  --FCount;
}

// --- TvlGlyphCache ---------------------------------------------------------------------------

CL_IMPLEMENT_CLASS(TvlGlyphCache)

void TvlGlyphCache::Create() {
  inherited::Create();
  FGlyphLists = New<TList>();
}

void TvlGlyphCache::Destroy() {
  if (FGlyphLists)
    for (Integer i = FGlyphLists->Count() - 1; i >= 0; --i) Free(static_cast<TvlGlyphList*>(FGlyphLists->Items(i)));
  FreeAndNil(FGlyphLists);
  inherited::Destroy();
}

TvlGlyphList* TvlGlyphCache::GetList(Integer AWidth, Integer AHeight) {
  // Lists are matched by exact width and height, so every button with pictures of that size shares
  // one list. A new list is made only when no list has that size.
  for (Integer i = FGlyphLists->Count() - 1; i >= 0; --i) {
    auto* list = static_cast<TvlGlyphList*>(FGlyphLists->Items(i));
    if (list->Width() == AWidth && list->Height() == AHeight) return list;
  }
  TvlGlyphList* list = NewBy<TvlGlyphList>(&TvlGlyphList::CreateSize, AWidth, AHeight);
  FGlyphLists->Add(list);
  return list;
}

void TvlGlyphCache::ReturnList(TvlGlyphList* AList) {
  // A list is freed only when no picture in it is in use, so other buttons' pictures in the same
  // list survive.
  if (!AList || AList->UsedCount() != 0) return;
  FGlyphLists->Remove(AList);
  Free(AList);
}

Boolean TvlGlyphCache::Empty() const { return FGlyphLists->Count() == 0; }
Integer TvlGlyphCache::ListCount() const { return FGlyphLists->Count(); }

// --- TvlButtonGlyph -------------------------------------------------------------------------

CL_IMPLEMENT_CLASS(TvlButtonGlyph)

void TvlButtonGlyph::Create(TvlCustomButton* AButton) {
  inherited::Create();
  FButton = AButton;
  FImageInfo = New<vlButtons::TvlImageInfo>();
  // Routing the bitmap's change event to GlyphChanged drops this button's rendered pictures
  // whenever the glyph, list or index changes.
  FImageInfo->SetOnChange(TNotifyEvent(this, &TvlButtonGlyph::GlyphChanged));
  // An index of -1 in a slot means that slot has not yet been rendered into the shared list.
  std::fill(std::begin(FIndexs), std::end(FIndexs), -1);
  FNumGlyphs = 1;
  NeedGlyphCache();
}

void TvlButtonGlyph::Destroy() {
  FreeAndNil(FImageInfo);
  Invalidate();
  TvlGlyphCache*& cache = GlyphCacheInstance();
  // The last glyph frees the cache once it holds no lists. A later Create makes a new one.
  if (cache && cache->Empty()) FreeAndNil(cache);
  inherited::Destroy();
}

void TvlButtonGlyph::Invalidate() {
  // Each rendered slot is freed in the shared list. The list is then offered back to the cache,
  // which frees it only if no position in it is still used.
  for (Integer& index : FIndexs) {
    if (index != -1 && FGlyphList) FGlyphList->Delete(index);
    index = -1;
  }
  if (FGlyphList && GlyphCacheInstance()) GlyphCacheInstance()->ReturnList(FGlyphList);
  FGlyphList = nullptr;
}

void TvlButtonGlyph::DoChange() {
  if (Assigned(FOnChange)) FOnChange(this);
}

void TvlButtonGlyph::GlyphChanged(TObject*) {
  Invalidate();
  DoChange();
}

TBitmap* TvlButtonGlyph::Glyph() const { return FImageInfo->Glyph(); }

void TvlButtonGlyph::SetGlyph(TBitmap* Value) {
  // Invalidate runs before the new bitmap arrives, so no slot keeps a picture of the old one.
  // SetNumGlyphs may invalidate again, and it fires DoChange only if the count changed.
  Invalidate();
  FImageInfo->SetGlyph(Value);
  SetNumGlyphs(NumGlyphsOfBitmap(Value));
}

void TvlButtonGlyph::SetNumGlyphs(TNumGlyphs Value) {
  // Counts are kept to 1..4. An equal value neither drops the rendered pictures nor notifies.
  Value = std::clamp(Value, 1, 4);
  if (Value == FNumGlyphs) return;
  Invalidate();
  FNumGlyphs = Value;
  DoChange();
}

TCustomImageList* TvlButtonGlyph::ImageList() const { return FImageInfo->Images(); }
void TvlButtonGlyph::SetImageList(TCustomImageList* Value) { FImageInfo->SetImages(Value); }
Integer TvlButtonGlyph::ImageIndex() const { return FImageInfo->ImageIndex(); }
void TvlButtonGlyph::SetImageIndex(Integer Value) { FImageInfo->SetImageIndex(Value); }
TColor TvlButtonGlyph::TransparentColor() const { return FImageInfo->Glyph()->TransparentColor(); }
void TvlButtonGlyph::SetTransparentColor(TColor Value) { FImageInfo->Glyph()->SetTransparentColor(Value); }

Boolean TvlButtonGlyph::IsGlyphVisible() {
  // The paint style must allow the glyph, and some image must be assigned.
  return (FButton->PaintStyle() == bpsDefault || FButton->PaintStyle() == bpsGlyph) &&
         FImageInfo->IsImageAssigned();
}

Boolean TvlButtonGlyph::IsCaptionVisible(const String& ACaption) {
  return (FButton->PaintStyle() == bpsDefault || FButton->PaintStyle() == bpsCaption) && !ACaption.empty();
}

TSize TvlButtonGlyph::GlyphSize() {
  if (!FImageInfo->IsImageAssigned()) return TSize{0, 0};
  TSize size = FImageInfo->GetImageSize();
  // This is the width of one cell of the strip. For example, a 64x16 strip with 4 pictures gives
  // 16x16. The width is also divided for a list image.
  size.cx /= FNumGlyphs;
  return size;
}

Integer TvlButtonGlyph::SlotOfState(TvlButtonState AState) const {
  // Slot 0 is normal and slot 1 is disabled. The pressed state uses slot 2 only when the strip has
  // at least three pictures, else slot 0. States not listed use slot 0.
  switch (AState) {
    case vlbsDisabled: return 1;
    case vlbsPressed: return FNumGlyphs < 3 ? 0 : 2;
    default: return 0;
  }
}

Integer TvlButtonGlyph::PrepareGlyph(Integer ASlot) {
  // Each slot is rendered once and its list index is remembered until Invalidate. The result is -1
  // when no image is assigned.
  if (FIndexs[ASlot] != -1) return FIndexs[ASlot];
  if (!FImageInfo->IsImageAssigned()) return -1;
  const TSize size = GlyphSize();
  const Integer w = size.cx, h = size.cy;
  Owned<TvlBitmap32> image(vlNewBitmap32(w, h, true));
  Owned<TBitmap> mask(New<TBitmap>());
  mask->SetMonochrome(true);
  mask->SetSize(w, h);
  const TRect r = Rect(0, 0, w, h);
  if (vlIsGlyphAssigned(FImageInfo->Glyph())) {
    TBitmap* glyph = FImageInfo->Glyph();
    // A one-picture strip has no disabled cell, so the disabled form is drawn from the whole
    // bitmap.
    if (ASlot == 1 && FNumGlyphs == 1) {
      vlDrawImageEx(image->Canvas()->Handle(), r, r, glyph, nullptr, -1, idmDisabled, false, nullptr,
                    glyph->TransparentColor());
    } else {
      // A slot beyond the strip falls back to the first cell. For example, with 2 pictures slot 2
      // copies cell 0, while slot 1 copies from x = w.
      const Integer cell = ASlot < FNumGlyphs ? ASlot : 0;
      BitBlt(image->Canvas()->Handle(), 0, 0, w, h, glyph->Canvas()->Handle(), cell * w, 0, SRCCOPY);
      image->SetTransparentColor(glyph->TransparentColor());
    }
    vlExtractAlphaMask(image.get(), mask.get());
    glyph->Dormant();
  } else {
    auto* images = FImageInfo->Images();
    // For a list image, only the disabled slot is drawn and has its mask extracted. Other slots
    // take the image and mask straight from the list.
    if (ASlot == 1) {
      vlDrawImageEx(image->Canvas()->Handle(), r, r, nullptr, images, FImageInfo->ImageIndex(), idmDisabled);
      vlExtractAlphaMask(image.get(), mask.get());
    } else {
      TvlImageList::GetImageInfo(images->Handle(), FImageInfo->ImageIndex(), mask.get(), image.get());
    }
  }
  // The list is picked on the first render, by cell size. All slots of a button have the same
  // size, so they share it.
  if (!FGlyphList) FGlyphList = NeedGlyphCache()->GetList(w, h);
  FIndexs[ASlot] = FGlyphList->Add(image.get(), mask.get());
  return FIndexs[ASlot];
}

TRect TvlButtonGlyph::GetCaptionMargins(TButtonLayout) {
  // The caption gets a 1-pixel left and 2-pixel right margin only when no glyph is shown.
  return IsGlyphVisible() ? TRect{0, 0, 0, 0} : TRect{1, 0, 2, 0};
}

void TvlButtonGlyph::CalcLayout(TvlCanvas* ACanvas, const TRect& AClient, Integer AOffset, const String& ACaption,
                                TButtonLayout ALayout, Integer AMargin, Integer ASpacing, Integer ABiDiFlags,
                                Boolean AWordWrap, TPoint& AGlyphPos, TRect& ATextBounds) {
  // With right-to-left text, left and right layouts swap, so the glyph keeps its leading side.
  if (ABiDiFlags & DT_RIGHT) {
    if (ALayout == blGlyphLeft)
      ALayout = blGlyphRight;
    else if (ALayout == blGlyphRight)
      ALayout = blGlyphLeft;
  }
  const Boolean horizontal = ALayout == blGlyphLeft || ALayout == blGlyphRight;
  const TSize glyph = IsGlyphVisible() ? GlyphSize() : TSize{0, 0};
  TSize caption{0, 0};
  ATextBounds = TRect{};
  if (IsCaptionVisible(ACaption)) {
    // DT_CALCRECT measures the caption in a zero-height rectangle as wide as the client, less
    // glyph and spacing when they sit side by side. DrawTextW sets the height it needs.
    ATextBounds = Rect(0, 0, AClient.Width(), 0);
    if (horizontal) ATextBounds.Right -= glyph.cx + ASpacing;
    const TRect margins = GetCaptionMargins(ALayout);
    ATextBounds.Left += margins.Left;
    ATextBounds.Top += margins.Top;
    ATextBounds.Right -= margins.Right;
    ATextBounds.Bottom -= margins.Bottom;
    UINT flags = UINT(ABiDiFlags) | DT_CALCRECT;
    if (AWordWrap) flags |= DT_WORDBREAK;
    DrawTextW(ACanvas->Handle(), ACaption.c_str(), Integer(ACaption.size()), &ATextBounds, flags);
    caption = TSize{ATextBounds.Width() + margins.Left + margins.Right,
                    ATextBounds.Height() + margins.Top + margins.Bottom};
  }
  const TSize client{AClient.Width(), AClient.Height()};
  TPoint textPos{};
  if (horizontal) {
    AGlyphPos.Y = (client.cy - glyph.cy) / 2;
    // The extra -1 raises the caption by half a pixel. For example, client 23 and caption 13 give
    // 4, where a 16-pixel glyph gives 3.
    textPos.Y = (client.cy - caption.cy - 1) / 2;
  } else {
    AGlyphPos.X = (client.cx - glyph.cx) / 2;
    textPos.X = (client.cx - caption.cx) / 2;
  }
  // Spacing is kept only when both a glyph and a caption are present.
  if (caption.cx == 0 || glyph.cx == 0) ASpacing = 0;
  const Integer clientExtent = horizontal ? client.cx : client.cy;
  const Integer glyphExtent = horizontal ? glyph.cx : glyph.cy;
  const Integer captionExtent = horizontal ? caption.cx : caption.cy;
  // A value of -1 means automatic. With both automatic, the free space is split into three equal
  // gaps: client 100, glyph 16 and caption 44 give margin = spacing = 13. An automatic margin
  // alone centres the group, and an automatic spacing takes half of what is left.
  if (AMargin == -1) {
    if (ASpacing == -1) {
      AMargin = (clientExtent - (glyphExtent + captionExtent)) / 3;
      ASpacing = AMargin;
    } else {
      AMargin = (clientExtent - (glyphExtent + ASpacing + captionExtent)) / 2;
    }
  } else if (ASpacing == -1) {
    ASpacing = (clientExtent - AMargin - glyphExtent - captionExtent) / 2;
  }
  switch (ALayout) {
    case blGlyphLeft:
      AGlyphPos.X = AMargin;
      textPos.X = AMargin + glyph.cx + ASpacing;
      break;
    case blGlyphRight:
      AGlyphPos.X = client.cx - AMargin - glyph.cx;
      textPos.X = AGlyphPos.X - ASpacing - caption.cx;
      break;
    case blGlyphTop:
      AGlyphPos.Y = AMargin;
      textPos.Y = AMargin + glyph.cy + ASpacing;
      break;
    case blGlyphBottom:
      AGlyphPos.Y = client.cy - AMargin - glyph.cy;
      textPos.Y = AGlyphPos.Y - ASpacing - caption.cy;
      break;
  }
  // Positions so far are relative to the client. They become absolute here and are shifted by
  // AOffset on both axes.
  AGlyphPos.X += AClient.Left + AOffset;
  AGlyphPos.Y += AClient.Top + AOffset;
  // The text bounds are rebuilt from the laid-out position and the measured caption size, then
  // moved the same way as the glyph.
  ATextBounds = Rect(textPos.X, textPos.Y, textPos.X + caption.cx, textPos.Y + caption.cy);
  ATextBounds = Rect(ATextBounds.Left + AClient.Left + AOffset, ATextBounds.Top + AClient.Top + AOffset,
                     ATextBounds.Right + AClient.Left + AOffset, ATextBounds.Bottom + AClient.Top + AOffset);
}

void TvlButtonGlyph::PaintGlyphImage(TvlCanvas* ACanvas, const TPoint& AGlyphPos, TvlButtonState AState) {
  if (!IsGlyphVisible()) return;
  const Integer index = PrepareGlyph(SlotOfState(AState));
  // PrepareGlyph can give -1 when nothing is assigned, and then nothing is drawn.
  if (index >= 0) FGlyphList->Draw(ACanvas->Canvas(), AGlyphPos.X, AGlyphPos.Y, index);
}

void TvlButtonGlyph::PaintCaption(TvlCanvas* ACanvas, const String& ACaption, const TRect& ATextBounds,
                                  TvlButtonState AState, Integer ABiDiFlags, Boolean, Boolean AWordWrap,
                                  Boolean AIsSkinPainter) {
  if (!IsCaptionVisible(ACaption)) return;
  TBrush* brush = ACanvas->Brush();
  const TBrushStyle style = brush->Style();
  brush->SetStyle(bsClear);
  // The brush style is cleared so the text has no background. It is restored on every exit.
  Finally restore([&] { brush->SetStyle(style); });
  UINT flags = UINT(ABiDiFlags) | DT_CENTER | DT_VCENTER;
  if (AWordWrap) flags |= DT_WORDBREAK;
  HDC dc = ACanvas->Handle();
  TRect r = ATextBounds;
  // Unless a skin painter draws it, a disabled caption is drawn twice: first in the highlight
  // colour shifted one pixel down and right, then in the font's own colour on top.
  if (AState == vlbsDisabled && !AIsSkinPainter) {
    const TColor color = ACanvas->Font()->Color();
    ACanvas->Font()->SetColor(clBtnHighlight);
    TRect shifted = Rect(r.Left + 1, r.Top + 1, r.Right + 1, r.Bottom + 1);
    DrawTextW(ACanvas->Handle(), ACaption.c_str(), Integer(ACaption.size()), &shifted, flags);
    ACanvas->Font()->SetColor(color);
    // The handle is fetched again after the font colour changes, so the final draw uses the
    // canvas's current handle.
    dc = ACanvas->Handle();
  }
  DrawTextW(dc, ACaption.c_str(), Integer(ACaption.size()), &r, flags);
}

void TvlButtonGlyph::Draw(TvlCanvas* ACanvas, const TRect& AClient, Integer AOffset, const String& ACaption,
                          TButtonLayout ALayout, Integer AMargin, Integer ASpacing, TvlButtonState AState,
                          Integer ABiDiFlags, Boolean AIsWinXPPainter, Boolean AWordWrap, Boolean AIsSkinPainter) {
  TPoint glyphPos{};
  TRect textBounds{};
  CalcLayout(ACanvas, AClient, AOffset, ACaption, ALayout, AMargin, ASpacing, ABiDiFlags, AWordWrap, glyphPos,
             textBounds);
  PaintGlyphImage(ACanvas, glyphPos, AState);
  PaintCaption(ACanvas, ACaption, textBounds, AState, ABiDiFlags, AIsWinXPPainter, AWordWrap, AIsSkinPainter);
}
