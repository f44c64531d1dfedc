// Item control measurement: view size and structure per level, the image
// choice, the glyph cache, the style font around measurements and paints,
// the draw parameters and the sizes on toolbars and in menus.
#include <algorithm>

#include "lib/bars/controls/nbBarItemControls.h"
#include "lib/bars/core/nbBarUtils.h"
#include "lib/bars/items/nbBarItemLinks.h"
#include "lib/bars/items/nbBarItems.h"
#include "lib/bars/manager/nbBarManager.h"
#include "lib/bars/manager/nbBarOptions.h"
#include "lib/bars/painters/nbBarPainters.h"
#include "lib/bars/windows/nbBarControls.h"
#include "lib/foundation/vlGraphics.h"
#include "lib/foundation/vlImages.h"
#include "lib/foundation/vlStyles.h"
#include "platform/rtl/Finally.h"
#include "platform/vcl/Graphics.h"
#include "platform/vcl/ImgList.h"
#include "platform/vcl/Menus.h"
#include "platform/win/Gdi.h"

namespace {

Boolean StyleHasFont(TvlStyle* AStyle) { return AStyle && AStyle->AssignedValues().Contains(svFont); }

Boolean HasBitmap(TBitmap* ABitmap) { return ABitmap && !ABitmap->Empty(); }

// The item's image-availability test: the list is assigned and the index
// lies inside it.
Boolean HasImageIn(TCustomImageList* AImages, Integer AIndex) {
  return AImages && AIndex >= 0 && AIndex < AImages->Count();
}

// The width of AText laid out in at most two rows: the narrowest split at a
// space, or the whole text on one row.
Integer TwoRowsWidth(TnbBarItemControl* AControl, const String& AText) {
  Integer best = AControl->TextWidth(AText);
  // Each space gives one split, and the result is the smallest of the whole-text width and every
  // split's wider half. For "Open recent file" that is min(W("Open recent file"), max(W("Open"),
  // W("recent file")), max(W("Open recent"), W("file"))). Without a space the loop never runs and
  // the whole width is returned. Each search starts after the last space, so two spaces in a row
  // give a split with one empty half.
  for (size_t i = AText.find(u' '); i != String::npos; i = AText.find(u' ', i + 1))
    best = std::min(best, std::max(AControl->TextWidth(AText.substr(0, i)), AControl->TextWidth(AText.substr(i + 1))));
  return best;
}

// Brackets a measurement with the item's style font.
class TStyleFontScope {
 public:
  // The constructor selects the font and the destructor restores it, so the canvas font comes back
  // after early returns and exceptions in the measuring callers. Copying is deleted so FSaved is
  // restored only once.
  TStyleFontScope(TnbBarItemControl* AControl, TvlStyle* AStyle) : FControl(AControl) {
    FControl->SelectFont(nullptr, AStyle, FSaved);
  }
  ~TStyleFontScope() { FControl->RestoreFont(FSaved); }
  TStyleFontScope(const TStyleFontScope&) = delete;
  TStyleFontScope& operator=(const TStyleFontScope&) = delete;

 private:
  TnbBarItemControl* FControl;
  TnbBarSavedFont FSaved;
};

}  // namespace

// --- View size and structure ---------------------------------------------------------------

TnbBarItemControlViewSize TnbBarItemControl::GetViewSize() {
  // Without a view info the level counts as ivlDefault. ivlControlOnly and ivlDefault both take
  // GetDefaultViewSize.
  switch (FViewInfo ? FViewInfo->GetViewLevel() : ivlDefault) {
    case ivlLargeIconWithText: return cvsLarge;
    case ivlSmallIconWithText:
    case ivlSmallIcon: return cvsSmall;
    default: return GetDefaultViewSize();
  }
}

TnbBarItemControlViewSize TnbBarItemControl::GetDefaultViewSize() {
  // A large menu item size gives cvsLarge whatever the icon setting. Otherwise the size is medium
  // only when large icons are enabled.
  if (GetItemSize() == misLarge) return cvsLarge;
  return LargeIconsEnabled() ? cvsMedium : cvsSmall;
}

TnbBarItemControlViewStructure TnbBarItemControl::GetViewStructure() {
  TnbBarItemControlViewStructure result;
  // At a real level, the icon is part of the structure only when an image exists for that level's
  // view size. ivlControlOnly has neither text nor icon. Only ivlDefault asks
  // GetDefaultViewStructure, which is empty in this base class.
  switch (FViewInfo ? FViewInfo->GetViewLevel() : ivlDefault) {
    case ivlLargeIconWithText:
    case ivlSmallIconWithText:
      result.Include(cpText);
      if (HasImage(GetViewSize())) result.Include(cpIcon);
      return result;
    case ivlSmallIcon:
      if (HasImage(GetViewSize())) result.Include(cpIcon);
      return result;
    case ivlControlOnly: return result;
    default: return GetDefaultViewStructure();
  }
}

TnbBarItemViewLevels TnbBarItemControl::GetPossibleViewLevels() {
  // Small icon with text is always possible. Icon-only is offered only when a small image exists,
  // so an imageless control can never shrink to a bare icon.
  TnbBarItemViewLevels result;
  result.Include(ivlSmallIconWithText);
  if (HasImage(cvsSmall)) result.Include(ivlSmallIcon);
  return result;
}

TnbBarMenuItemSize TnbBarItemControl::GetItemSize() {
  TnbBarItemLinks* links = FItemLink ? FItemLink->Owner() : nullptr;
  // Without a link, owner links or item options, the size is misNormal.
  return links && links->ItemOptions() ? links->ItemOptions()->Size() : misNormal;
}

Boolean TnbBarItemControl::ShowsShortCuts() {
  TnbBarItemLinks* links = FItemLink ? FItemLink->Owner() : nullptr;
  return links && links->ItemOptions() && links->ItemOptions()->ShowShortCuts();
}

Boolean TnbBarItemControl::ShowsDescriptions() {
  TnbBarItemLinks* links = FItemLink ? FItemLink->Owner() : nullptr;
  // Descriptions count only for large menu items, even when the options ask for them.
  return links && links->ItemOptions() && links->ItemOptions()->ShowDescriptions() && GetItemSize() == misLarge;
}

Boolean TnbBarItemControl::LargeIconsEnabled() {
  TnbBarManager* manager = BarManager();
  TnbBarPainter* painter = Painter();
  // The manager's switch and the painter's ability are both required; a missing manager or painter
  // gives false.
  return manager && manager->LargeIcons() && painter && painter->CanUseLargeIcons();
}

// --- Images ----------------------------------------------------------------------------------

Integer TnbBarItemControl::GetImageIndex() {
  TnbBarItem* item = Item();
  return item ? item->ImageIndex() : -1;
}

Integer TnbBarItemControl::GetLargeImageIndex() {
  TnbBarItem* item = Item();
  return item ? item->LargeImageIndex() : -1;
}

TBitmap* TnbBarItemControl::GetGlyph() { return FItemLink ? FItemLink->Glyph() : nullptr; }

TBitmap* TnbBarItemControl::GetLargeGlyph() {
  TnbBarItem* item = Item();
  return item ? item->LargeGlyph() : nullptr;
}

TCustomImageList* TnbBarItemControl::GetNormalImages() {
  TnbBarManager* manager = BarManager();
  if (!manager) return nullptr;
  // A disabled control takes the manager's disabled list when one is assigned, else the normal
  // list. HasEnabledLookImage relies on this choice.
  if (!Enabled() && manager->DisabledImages()) return manager->DisabledImages();
  return manager->Images();
}

TCustomImageList* TnbBarItemControl::GetLargeImages() {
  TnbBarManager* manager = BarManager();
  if (!manager) return nullptr;
  if (!Enabled() && manager->DisabledLargeImages()) return manager->DisabledLargeImages();
  return manager->LargeImages();
}

TCustomImageList* TnbBarItemControl::GetHotImages() {
  TnbBarManager* manager = BarManager();
  return manager ? manager->HotImages() : nullptr;
}

TCustomImageList* TnbBarItemControl::GetImages(TnbBarItemControlViewSize AViewSize) {
  // The large list is returned only when the large list really holds the chosen index. Otherwise
  // the normal list is used, even at cvsLarge.
  return IsLargeImageAvailable(AViewSize) ? GetLargeImages() : GetNormalImages();
}

Boolean TnbBarItemControl::UseLargeImages(TnbBarItemControlViewSize AViewSize) {
  // cvsLarge always wants large images. Other sizes want them only outside menus, with large icons
  // enabled and the manager's UseLargeImagesForLargeIcons set.
  if (AViewSize == cvsLarge) return true;
  TnbBarManager* manager = BarManager();
  return GetPaintType() != ptMenu && LargeIconsEnabled() && manager && manager->UseLargeImagesForLargeIcons();
}

Boolean TnbBarItemControl::IsLargeImageAvailable(TnbBarItemControlViewSize AViewSize) {
  return UseLargeImages(AViewSize) && HasImageIn(GetLargeImages(), GetImageIndexFor(AViewSize));
}

Boolean TnbBarItemControl::UseLargeGlyph(TnbBarItemControlViewSize AViewSize) {
  return HasBitmap(GetLargeGlyph()) && UseLargeImages(AViewSize);
}

Integer TnbBarItemControl::GetImageIndexFor(TnbBarItemControlViewSize AViewSize) {
  // The large index wins only when large images are wanted, a large list is assigned and
  // LargeImageIndex is not -1. Example: ImageIndex 3 and LargeImageIndex -1 at cvsLarge give 3,
  // which IsLargeImageAvailable then checks against the large list.
  if (UseLargeImages(AViewSize) && GetLargeImages() && GetLargeImageIndex() != -1) return GetLargeImageIndex();
  return GetImageIndex();
}

Boolean TnbBarItemControl::GetImageParams(TnbBarItemControlViewSize AViewSize, Boolean AHot, Integer& AImageIndex,
                                          TCustomImageList*& AImages, TBitmap*& AGlyph) {
  (void)AHot;
  // AHot plays no part in the choice. The glyph is chosen in this order: the large glyph, then
  // none when the large list has the image (so the list is drawn), then the link's glyph.
  AImages = GetImages(AViewSize);
  AImageIndex = GetImageIndexFor(AViewSize);
  if (UseLargeGlyph(AViewSize))
    AGlyph = GetLargeGlyph();
  else if (IsLargeImageAvailable(AViewSize))
    AGlyph = nullptr;
  else
    AGlyph = GetGlyph();
  if (!HasBitmap(AGlyph)) AGlyph = nullptr;
  if (AGlyph || HasImageIn(AImages, AImageIndex)) return true;
  // With neither a glyph nor a valid list image, the bar window's default item glyph is the last
  // resort. AImages and AImageIndex stay filled even when the result is false.
  AGlyph = FParent ? FParent->GetDefaultItemGlyph() : nullptr;
  if (!HasBitmap(AGlyph)) AGlyph = nullptr;
  return AGlyph != nullptr;
}

Boolean TnbBarItemControl::HasImage(TnbBarItemControlViewSize AViewSize) {
  Integer index = -1;
  TCustomImageList* images = nullptr;
  TBitmap* glyph = nullptr;
  // Counts the bar window's default glyph as an image too, so GetViewStructure can include cpIcon
  // for an item with no image of its own.
  return GetImageParams(AViewSize, false, index, images, glyph);
}

Boolean TnbBarItemControl::HasImageStructure(TnbBarItemControlViewSize AViewSize,
                                             TnbBarItemControlViewStructure AStructure) {
  return HasImage(AViewSize) && AStructure.Contains(cpIcon);
}

Boolean TnbBarItemControl::HasEnabledLookImage() {
  if (Enabled()) return true;
  // Uses the draw parameters' view size when they exist, so the answer matches what is being
  // painted.
  const TnbBarItemControlViewSize size = FDrawParams ? FDrawParams->ViewSize() : GetViewSize();
  Integer index = -1;
  TCustomImageList* images = nullptr;
  TBitmap* glyph = nullptr;
  GetImageParams(size, false, index, images, glyph);
  // A glyph has no disabled variant, so a disabled control drawing a glyph never has the enabled
  // look.
  if (glyph) return false;
  TnbBarManager* manager = BarManager();
  if (!manager) return false;
  // Checks the disabled list of the same size that GetImages would pick: large when the large
  // image is available, else normal.
  return (IsLargeImageAvailable(size) ? manager->DisabledLargeImages() : manager->DisabledImages()) != nullptr;
}

// --- Glyph cache -------------------------------------------------------------------------

void TnbCachedImageOptions::Create() {
  inherited::Create();
  FGlyph = New<TvlAlphaBitmap>();
}

void TnbCachedImageOptions::Destroy() {
  FreeAndNil(FGlyph);
  inherited::Destroy();
}

Boolean TnbCachedImageOptions::IsCached(TvlImageDrawMode ADrawMode, TBitmap* AGlyph, TCustomImageList* AImages) const {
  // The key is only the draw mode and the source. With a glyph, the cached glyph is compared;
  // without one, the image list is. The image index and the rectangle size are not compared.
  if (!FCached || ADrawMode != FCachedDrawMode) return false;
  const Boolean sameSource = AGlyph ? AGlyph == FCachedGlyph : AImages == FCachedImages;
  return sameSource && FGlyph && !FGlyph->Empty();
}

void TnbCachedImageOptions::Cache(const TRect& ARect, TBitmap* AGlyph, TCustomImageList* AImages, Integer AImageIndex,
                                  TvlImageDrawMode ADrawMode, Boolean ASmoothImage, TColor ATransparentColor,
                                  Boolean AUseGlyphTransparency) {
  // Negative extents clamp to zero. A zero-sized rectangle draws nothing but still records the key
  // and counts a render.
  const Integer width = std::max(ARect.Right - ARect.Left, 0);
  const Integer height = std::max(ARect.Bottom - ARect.Top, 0);
  FGlyph->RefreshImage(width, height);
  const TRect r{0, 0, width, height};
  if (width > 0 && height > 0)
    vlDrawImageEx(FGlyph->Canvas()->Handle(), r, r, AGlyph, AImages, AImageIndex, ADrawMode, ASmoothImage, nullptr,
                  ATransparentColor, AUseGlyphTransparency);
  FCachedDrawMode = ADrawMode;
  FCachedImages = AImages;
  FCachedGlyph = AGlyph;
  FCached = true;
  ++FRenderCount;
}

void nbDrawItemGlyph(TnbBarItemControl* AControl, win::HDC DC, const TRect& AGlyphRect, TBitmap* AGlyph,
                     TCustomImageList* AImages, Integer AImageIndex, TvlImageDrawMode ADrawMode) {
  // Forwards with no transparent colour (clNone) and AGlyphRect as both the source and destination
  // rectangle.
  nbDrawItemGlyphInMode(AControl, DC, nullptr, AGlyphRect, AGlyphRect, AGlyph, AImages, AImageIndex, clNone, ADrawMode,
                        false, true);
}

void TnbBarItemControl::ResetCaches(Boolean AResetViewInfo) {
  // Clearing the flag is enough: the bitmap stays allocated, but IsCached fails until Cache runs
  // again.
  if (FCachedImageOptions) FCachedImageOptions->SetCached(false);
  if (AResetViewInfo && FViewInfo) FViewInfo->ResetCachedValues();
}

// --- Fonts -----------------------------------------------------------------------------------

void TnbBarItemControl::SelectFont(win::HFONT AFontHandle, TvlStyle* AStyle, TnbBarSavedFont& ASaved) {
  // Changed tells RestoreFont whether there is anything to undo. It stays false when neither a
  // style font nor a handle is given, or when there is no canvas.
  ASaved.Changed = StyleHasFont(AStyle) || AFontHandle != nullptr;
  if (!ASaved.Changed) return;
  TvlCanvas* canvas = GetCanvas();
  if (!canvas) {
    ASaved.Changed = false;
    return;
  }
  TFont* font = canvas->Font();
  // The current canvas font is saved before its handle is replaced, so RestoreFont can rebuild it.
  win::GetObjectW(font->Handle(), sizeof(ASaved.LogFont), &ASaved.LogFont);
  win::LOGFONTW lf = ASaved.LogFont;
  if (AFontHandle) win::GetObjectW(AFontHandle, sizeof(lf), &lf);
  if (StyleHasFont(AStyle)) {
    win::LOGFONTW styleFont{};
    win::GetObjectW(AStyle->Font()->Handle(), sizeof(styleFont), &styleFont);
    // The style font replaces the face and size but takes the current escapement, orientation and
    // output precision, so text on a rotated canvas stays rotated.
    styleFont.lfEscapement = lf.lfEscapement;
    styleFont.lfOrientation = lf.lfEscapement;
    styleFont.lfOutPrecision = lf.lfOutPrecision;
    lf = styleFont;
  }
  font->SetHandle(win::CreateFontIndirectW(&lf));
}

void TnbBarItemControl::RestoreFont(TnbBarSavedFont& ASaved) {
  if (!ASaved.Changed) return;
  // Cleared first, so a second RestoreFont with the same record does nothing.
  ASaved.Changed = false;
  if (TvlCanvas* canvas = GetCanvas()) canvas->Font()->SetHandle(win::CreateFontIndirectW(&ASaved.LogFont));
}

void TnbBarItemControl::CalcFontDependentValues() {
  // The style values are computed with the style font selected, so GetDefaultTextSize measures
  // with the item's own font.
  TStyleFontScope font(this, ItemStyle());
  CalcStyleValues();
}

void TnbBarItemControl::CalcStyleValues() {
  // The old brush is freed first. No new brush is made when the item has no style data or the
  // style colour is clNone, so HasOwnBkBrush then gives false.
  nbFreeGdiObject(FBkBrush);
  TnbBarItem* item = Item();
  if (item && item->StylesData()) {
    const TColor color = item->StylesData()->GetColor(0);
    if (color != clNone) FBkBrush = win::CreateSolidBrush(ColorToRGB(color));
  }
  TnbBarPainter* painter = Painter();
  TvlCanvas* canvas = GetCanvas();
  // FTextSize is read by GetTextSize only when the item's style sets a font.
  FTextSize = painter && canvas ? painter->GetDefaultTextSize(canvas) : 0;
}

// --- Draw parameters -------------------------------------------------------------------------

void TnbBarItemControl::GetCaption(String& ACaption) { ACaption = FItemLink ? FItemLink->Caption() : String(); }

Word TnbBarItemControl::GetShortCut() {
  TnbBarItem* item = Item();
  return item ? item->ShortCut() : 0;
}

Integer TnbBarItemControl::GetTextAreaOffset() {
  TnbBarPainter* painter = Painter();
  return painter ? painter->TextAreaOffset(this) : 0;
}

TRect TnbBarItemControl::GetIndents(Integer AArea) {
  TnbBarPainter* painter = Painter();
  return painter && FDrawParams ? painter->ItemControlGetIndents(*FDrawParams, TnbBarItemControlPart(AArea)) : TRect{};
}

void TnbBarItemControl::CalcDrawParams(Boolean AFull) {
  // The light part after the AFull block always runs. Measurements call this with false, so the
  // view size, structure and button size match the current level.
  if (!FDrawParams) return;
  if (AFull) {
    String caption;
    GetCaption(caption);
    FDrawParams->Caption = caption;
    TnbBarItem* item = Item();
    FDrawParams->Description = item ? item->Description() : String();
    FDrawParams->ShortCut.clear();
    FDrawParams->PaintType = GetPaintType();
    FDrawParams->Enabled = GetEnabled();
    FDrawParams->CanSelect = IsSelectable();
    FDrawParams->DrawSelected = GetDrawSelected();
    FDrawParams->IsDropDown = HasDropDownPart();
    FDrawParams->HotPartIndex = FHotPartIndex;
    FDrawParams->IsCustomizing = FParent && FParent->IsCustomizing();
    // The selection counts as made by key when the control is drawn selected and was not selected
    // by the mouse.
    FDrawParams->SelectedByKey = FDrawParams->DrawSelected && !FSelectedByMouse;
  }
  FDrawParams->Canvas = GetCanvas();
  FDrawParams->SetViewSize(GetViewSize());
  FDrawParams->ViewStructure = GetViewStructure();
  TnbBarPainter* painter = Painter();
  TnbBarManager* manager = BarManager();
  const Integer glyphSize = manager && manager->ImageOptions() ? manager->ImageOptions()->GlyphSize() : 0;
  // Without a manager or image options the glyph size passed to the painter is 0.
  FDrawParams->DefaultButtonSize = painter ? painter->GetButtonSize(glyphSize, GetTextSize()) : TSize{};
}

// --- Sizes -----------------------------------------------------------------------------------

Integer TnbBarItemControl::GetTextSize() {
  if (StyleHasFont(ItemStyle())) return FTextSize;
  return FParent ? FParent->TextSize() : 0;
}

Integer TnbBarItemControl::TextHeight() {
  TvlCanvas* canvas = GetCanvas();
  if (!canvas) return 0;
  TStyleFontScope font(this, ItemStyle());
  return canvas->TextHeight(u"Qq");
}

Integer TnbBarItemControl::TextWidth(const String& AText) {
  TvlCanvas* canvas = GetCanvas();
  if (!canvas) return 0;
  TStyleFontScope font(this, ItemStyle());
  return canvas->TextWidth(AText);
}

void TnbBarItemControl::GetGlyphSize(TnbBarItemControlViewSize AViewSize, Boolean AHot, TSize& ASize) {
  Integer index = -1;
  TCustomImageList* images = nullptr;
  TBitmap* glyph = nullptr;
  // When GetImageParams succeeds without a glyph, the list check inside it passed, so images is
  // not null here.
  if (GetImageParams(AViewSize, AHot, index, images, glyph)) {
    if (glyph)
      ASize = TSize{glyph->Width(), glyph->Height()};
    else
      ASize = TSize{images->Width(), images->Height()};
  } else if (AViewSize == cvsLarge) {
    // Without any image, a large view still reserves 20×20. Other sizes reserve the manager's
    // glyph size, or 0 without image options.
    ASize = TSize{20, 20};
  } else {
    TnbBarManager* manager = BarManager();
    const Integer size = manager && manager->ImageOptions() ? manager->ImageOptions()->GlyphSize() : 0;
    ASize = TSize{size, size};
  }
}

Integer TnbBarItemControl::GetCaptionWidth() {
  TnbBarPainter* painter = Painter();
  if (!painter || !FDrawParams) return 0;
  // Canvas is refreshed under the style font so the painter measures the caption with the font
  // that will paint it.
  TStyleFontScope font(this, ItemStyle());
  FDrawParams->Canvas = GetCanvas();
  TRect r{};
  painter->CalculateButtonTextRect(*FDrawParams, r);
  return r.Right - r.Left;
}

// Half the bar window's font size, using integer division: size 9 gives 4.
Integer TnbBarItemControl::GetCaptionMargin() { return FParent ? FParent->Font()->Size() / 2 : 0; }

Integer TnbBarItemControl::GetIconAreaWidth() {
  // In a menu the icon column is the bar window's, whether or not this item has an image. On a
  // toolbar it is the default button's extent along the bar, and 0 without an icon.
  if (GetPaintType() == ptMenu) return FParent ? FParent->IconAreaSize() : 0;
  if (!FDrawParams || !FDrawParams->ViewStructure.Contains(cpIcon)) return 0;
  const TSize size = FDrawParams->DefaultButtonSize;
  return IsVertical() ? size.cy : size.cx;
}

Integer TnbBarItemControl::GetCaptionAreaWidth() {
  if (!FDrawParams || !FDrawParams->ViewStructure.Contains(cpText)) return 0;
  TnbBarPainter* painter = Painter();
  if (GetPaintType() == ptMenu) {
    Integer result = GetCaptionWidth();
    if (ShowsShortCuts() && GetShortCut() != 0)
      result += TextWidth(ShortCutToText(GetShortCut())) + (FParent ? FParent->TextSize() : 0) - 6;
    if (GetItemSize() == misLarge && ShowsDescriptions() && !FDrawParams->Description.empty())
      result = std::max(result, TwoRowsWidth(this, FDrawParams->Description));
    const TRect indents = GetIndents(cpText);
    result += indents.Left + indents.Right;
    if (painter) result += painter->GetTailAreaSize(*FDrawParams);
    return result;
  }
  // A caption without an icon gets a margin on both sides. Beside an icon it gets only the
  // painter's left arrow indent.
  if (!FDrawParams->ViewStructure.Contains(cpIcon)) return GetCaptionWidth() + 2 * GetCaptionMargin();
  return GetCaptionWidth() + (painter ? painter->GetControlArrowIndents().Left : 0);
}

Integer TnbBarItemControl::GetContentWidth() {
  return GetIconAreaWidth() + GetCaptionAreaWidth() + GetControlAreaWidth();
}

Integer TnbBarItemControl::GetLargeWidth() {
  TSize glyph{};
  GetGlyphSize(cvsLarge, false, glyph);
  const Integer w = IsVertical() ? glyph.cy : glyph.cx;
  // Example with a 32-wide large glyph and a caption of 50: glyph above or below gives max(32, 56)
  // + 10 = 66; glyph beside gives 32 + 50 + 16 = 98; no text gives 42.
  if (!FDrawParams || !FDrawParams->ViewStructure.Contains(cpText)) return w + 10;
  TnbBarItem* item = Item();
  const TnbBarGlyphLayout layout = item ? item->GlyphLayout() : glLeft;
  if (layout == glTop || layout == glBottom) return std::max(w, GetCaptionWidth() + 6) + 10;
  return w + GetCaptionWidth() + 16;
}

Integer TnbBarItemControl::GetLargeHeight() {
  TSize glyph{};
  GetGlyphSize(cvsLarge, false, glyph);
  const Integer h = IsVertical() ? glyph.cx : glyph.cy;
  if (!FDrawParams || !FDrawParams->ViewStructure.Contains(cpText)) return h + 6;
  TnbBarItem* item = Item();
  const TnbBarGlyphLayout layout = item ? item->GlyphLayout() : glLeft;
  // Example with a 32-high glyph and text height 16: glyph above or below gives 32 + 16 + 7 = 55;
  // glyph beside gives max(32, 16) + 6 = 38.
  if (layout == glTop || layout == glBottom) return h + TextHeight() + 7;
  return std::max(h, TextHeight()) + 6;
}

Integer TnbBarItemControl::GetSmallHeight() {
  if (!FDrawParams) return 0;
  const TnbBarItemControlViewStructure structure = FDrawParams->ViewStructure;
  const Integer text = structure.Contains(cpText) ? GetTextSize() : 0;
  const TSize size = FDrawParams->DefaultButtonSize;
  // The icon's extent across the bar: cy on a horizontal bar, cx on a vertical one.
  const Integer icon = structure.Contains(cpIcon) ? (IsVertical() ? size.cx : size.cy) : 0;
  return std::max(text, icon);
}

Integer TnbBarItemControl::GetToolbarHeight() {
  return GetViewSize() == cvsLarge ? GetLargeHeight() : GetSmallHeight();
}

Integer TnbBarItemControl::GetToolbarWidth() {
  return GetViewSize() == cvsLarge ? GetLargeWidth() : GetContentWidth();
}

Integer TnbBarItemControl::GetMenuItemHeight() {
  Integer result = GetTextSize();
  // A zero text size from the control falls back to the bar window's text size.
  if (result == 0 && FParent) result = FParent->TextSize();
  if (FParent && FParent->Kind() == bkSubMenu && GetItemSize() == misLarge)
    result = ShowsDescriptions() ? result * 5 / 2 : result * 2;
  if (TnbBarPainter* painter = Painter()) painter->CorrectButtonControlDefaultHeight(result);
  return result;
}

Integer TnbBarItemControl::GetMenuItemWidth() {
  Integer result = GetContentWidth();
  if (TnbBarPainter* painter = Painter()) painter->CorrectButtonControlDefaultWidth(result);
  return result;
}

Integer TnbBarItemControl::GetDefaultHeight() {
  // Height tests the bar window's kind, while GetDefaultWidth tests the paint type. On a vertical
  // toolbar the two extents swap roles.
  if (FParent && FParent->Kind() == bkSubMenu) return GetMenuItemHeight();
  return IsVertical() ? GetToolbarWidth() : GetToolbarHeight();
}

Integer TnbBarItemControl::GetDefaultWidth() {
  if (GetPaintType() == ptMenu) return GetMenuItemWidth();
  return IsVertical() ? GetToolbarHeight() : GetToolbarWidth();
}

TnbBarItemAlign TnbBarItemControl::GetAlign() {
  TnbBarItem* item = Item();
  const TnbBarItemAlign align = item ? item->Align() : iaLeft;
  // A non-left alignment holds only when the bar window accepts it for this control; otherwise
  // iaLeft is used.
  if (align != iaLeft && !(FParent && FParent->CanAlignItem(this))) return iaLeft;
  return align;
}

Integer TnbBarItemControl::GetHeight() {
  // The style font and the light draw parameters are set up before measuring, because
  // GetDefaultHeight reads the view structure and button size from FDrawParams.
  TStyleFontScope font(this, ItemStyle());
  CalcDrawParams(false);
  Integer result = GetDefaultHeight();
  // A client-aligned control on a really vertical bar reports only its minimum extent along that
  // bar.
  if (GetAlign() == iaClient && FParent && FParent->IsRealVertical())
    result = FParent->IsVertical() ? GetMinWidth() : GetMinHeight();
  return result;
}

Integer TnbBarItemControl::GetWidth() {
  TStyleFontScope font(this, ItemStyle());
  CalcDrawParams(false);
  const Integer result = GetDefaultWidth();
  // A client-aligned control on a horizontal bar whose behaviour options include
  // bboExtendItemWhenAlignedToClient reports only its minimum width. Every other control reports
  // at least GetMinWidth, which is 1 by default.
  if (GetAlign() == iaClient && FParent && FParent->GetBehaviorOptions().Contains(bboExtendItemWhenAlignedToClient) &&
      !FParent->IsRealVertical())
    return GetMinWidth();
  return std::max(result, GetMinWidth());
}
