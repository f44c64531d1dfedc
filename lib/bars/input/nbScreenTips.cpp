/*
 * Screen tips with header, description and footer bands, each band holding text, an optional glyph
 * and an alignment. A tip owns its three bands, and a repository holds a collection of tips, three
 * band fonts and a shared standard footer band. TnbBarScreenTipViewInfo lays a tip out for
 * display. Calculate asks the tip for each band, keeps the visible ones, measures each with
 * GetHeight and places it below the previous one with the band info's Calculate. Paint then draws
 * the background and the kept bands, so Calculate must run before Paint.
 */
#include "lib/bars/input/nbScreenTips.h"

#include <algorithm>
#include <cmath>

#include "lib/bars/core/nbBarUtils.h"
#include "lib/bars/painters/nbBarPainters.h"
#include "lib/foundation/vlGraphics.h"
#include "platform/classes/TypInfoBuild.h"
#include "platform/rtl/Conversions.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/Graphics.h"
#include "platform/win/Windows.h"

CL_IMPLEMENT_CLASS_PUBLISHED(TnbBarCustomScreenTipBand, P) {
  using T = TnbBarCustomScreenTipBand;
  P.Property(u"Glyph", &T::Glyph, &T::SetGlyph).NoDefault();
  P.Property(u"Text", &T::Text, &T::SetText).NoDefault();
  // The stbtaRight default matches the value CreateEx sets, so a band left at its default is not
  // streamed.
  P.Property(u"TextAlign", &T::TextAlign, &T::SetTextAlign).Default(stbtaRight);
}
CL_IMPLEMENT_CLASS(TnbBarScreenTipBand)
CL_IMPLEMENT_CLASS(TnbBarScreenTipFooterBand)
CL_IMPLEMENT_CLASS_PUBLISHED(TnbBarScreenTip, P) {
  using T = TnbBarScreenTip;
  P.Property(u"Header", &T::Header, &T::SetHeader).NoDefault();
  P.Property(u"Description", &T::Description, &T::SetDescription).NoDefault();
  P.Property(u"Footer", &T::Footer, &T::SetFooter).NoDefault();
  P.Property(u"UseHintAsHeader", &T::UseHintAsHeader, &T::SetUseHintAsHeader).Default(false);
  P.Property(u"UseStandardFooter", &T::UseStandardFooter, &T::SetUseStandardFooter).Default(false);
  // Width 0 means no fixed width: GetWidth then picks one from the description's glyph.
  P.Property(u"Width", &T::Width, &T::SetWidth).Default(0);
}
CL_IMPLEMENT_CLASS(TnbBarScreenTipCollection)
CL_IMPLEMENT_CLASS_PUBLISHED(TnbBarScreenTipRepository, P) {
  using T = TnbBarScreenTipRepository;
  P.Property(u"AssignedFonts", &T::AssignedFonts, &T::SetAssignedFonts).Default(0);
  P.Property(u"Items", &T::Items, &T::SetItems).NoDefault();
  // A font is streamed only when its band type is in AssignedFonts, which FontChanged fills; an
  // unassigned font is rebuilt by GetFont from the screen's hint font.
  P.Property(u"DescriptionFont", &T::DescriptionFont, &T::SetDescriptionFont)
      .Stored([](const T* r) { return r->AssignedFonts().Contains(stbDescription); });
  P.Property(u"FooterFont", &T::FooterFont, &T::SetFooterFont)
      .Stored([](const T* r) { return r->AssignedFonts().Contains(stbFooter); });
  P.Property(u"HeaderFont", &T::HeaderFont, &T::SetHeaderFont)
      .Stored([](const T* r) { return r->AssignedFonts().Contains(stbHeader); });
  P.Property(u"StandardFooter", &T::StandardFooter, &T::SetStandardFooter).NoDefault();
  P.Property(u"ShowDescription", &T::ShowDescription, &T::SetShowDescription).Default(true);
}
CL_IMPLEMENT_CLASS(TnbBarScreenTipBandViewInfo)
CL_IMPLEMENT_CLASS(TnbBarScreenTipViewInfo)

namespace {

// The screen's hint font in the screen-tip colour, bold for titles.
void AssignDefaultFont(TFont* AFont, TnbBarScreenTipBandType AType) {
  // With no Screen the font keeps its face and size, and only its colour and boldness are set.
  if (Screen) AFont->Assign(Screen->HintFont());
  AFont->SetColor(nbScreenTipTextColor);
  TFontStyles style = AFont->Style();
  // Header and footer are bold and the description is regular, whatever style the hint font had.
  if (AType != stbDescription)
    style.Include(fsBold);
  else
    style.Exclude(fsBold);
  AFont->SetStyle(style);
}

// Every layout size below passes through here, so the numbers in these comments are the sizes
// before scaling.
Integer Scaled(Integer AValue) { return nbScaleByScreenDpi(AValue); }

}  // namespace

// --- Bands -------------------------------------------------------------------------------------

void TnbBarCustomScreenTipBand::CreateEx(TnbBarScreenTipBandType ABandType) {
  FBandType = ABandType;
  // Glyph edits, including SetGlyph's Assign, reach GlyphChanged and so the same OnChange listener
  // as text changes.
  FGlyph = nbCreateNotifyingBitmap(TNotifyEvent(this, &TnbBarCustomScreenTipBand::GlyphChanged));
  FGlyph->SetTransparent(true);
  FTextAlign = stbtaRight;
}

void TnbBarCustomScreenTipBand::Destroy() {
  FreeAndNil(FGlyph);
  inherited::Destroy();
}

void TnbBarCustomScreenTipBand::Assign(TPersistent* Source) {
  // The band type is not copied, so a band keeps its role. Any other source goes to the inherited
  // Assign.
  auto* source = dynamic_cast<TnbBarCustomScreenTipBand*>(Source);
  if (!source) {
    inherited::Assign(Source);
    return;
  }
  FGlyph->Assign(source->FGlyph);
  FText = source->FText;
  FTextAlign = source->FTextAlign;
  Changed();
}

// Copies into the band's own bitmap; the band keeps owning FGlyph and the caller keeps Value.
void TnbBarCustomScreenTipBand::SetGlyph(TBitmap* Value) { FGlyph->Assign(Value); }

void TnbBarCustomScreenTipBand::SetText(const String& Value) {
  // Setting the same text again raises no OnChange.
  if (FText == Value) return;
  FText = Value;
  Changed();
}

void TnbBarCustomScreenTipBand::SetTextAlign(TnbBarScreenTipBandTextAlign Value) {
  if (FTextAlign == Value) return;
  FTextAlign = Value;
  Changed();
}

Boolean TnbBarCustomScreenTipBand::HasGlyph() const {
  // A bitmap with zero width or height counts as no glyph.
  return FGlyph && FGlyph->Width() > 0 && FGlyph->Height() > 0;
}

void TnbBarCustomScreenTipBand::GlyphChanged(TObject*) { Changed(); }

void TnbBarCustomScreenTipBand::Changed() {
  if (OnChange.Assigned()) OnChange(this);
}

void TnbBarScreenTipBand::CreateFor(TnbBarScreenTip* AScreenTip, TnbBarScreenTipBandType ABandType) {
  CreateEx(ABandType);
  FScreenTip = AScreenTip;
}

TFont* TnbBarScreenTipBand::GetFont() {
  // The font comes through the tip's repository. It is nil when the tip is not in a repository's
  // collection, and painting then keeps the canvas font.
  TnbBarScreenTipRepository* repository = FScreenTip ? FScreenTip->Repository() : nullptr;
  return repository ? repository->GetFont(BandType()) : nullptr;
}

void TnbBarScreenTipFooterBand::CreateFor(TnbBarScreenTipRepository* ARepository) {
  CreateEx(stbFooter);
  FRepository = ARepository;
}

// The standard footer belongs to the repository itself, so it asks it directly instead of going
// through a tip.
TFont* TnbBarScreenTipFooterBand::GetFont() { return FRepository ? FRepository->GetFont(stbFooter) : nullptr; }

// --- Screen tips -------------------------------------------------------------------------------

void TnbBarScreenTip::Create(TComponent* AOwner) {
  inherited::Create(AOwner);
  // FBands is indexed by band type, and each tip creates its own three bands here.
  for (auto type : {stbHeader, stbDescription, stbFooter})
    FBands[type] = NewBy<TnbBarScreenTipBand>(&TnbBarScreenTipBand::CreateFor, this, type);
}

void TnbBarScreenTip::Destroy() {
  for (auto& band : FBands) FreeAndNil(band);
  inherited::Destroy();
}

void TnbBarScreenTip::Assign(TPersistent* Source) {
  auto* source = dynamic_cast<TnbBarScreenTip*>(Source);
  if (!source) {
    inherited::Assign(Source);
    return;
  }
  for (auto type : {stbHeader, stbDescription, stbFooter}) FBands[type]->Assign(source->FBands[type]);
  FUseHintAsHeader = source->FUseHintAsHeader;
  FUseStandardFooter = source->FUseStandardFooter;
  FWidth = source->FWidth;
}

void TnbBarScreenTip::SetName(const String& Value) {
  const String old = Name();
  inherited::SetName(Value);
  // During loading, of the tip or of its owner, the streamed header text is left alone.
  if (ComponentState().Contains(csLoading)) return;
  if (TComponent* owner = Owner(); owner && owner->ComponentState().Contains(csLoading)) return;
  // The header follows the name only while they match: a tip named "A" with header "A" renamed to
  // "B" gets header "B", while a header "Open" stays.
  if (FBands[stbHeader] && FBands[stbHeader]->Text() == old) FBands[stbHeader]->SetText(Value);
}

TnbBarScreenTipRepository* TnbBarScreenTip::Repository() const {
  // Nil when the tip sits in no TnbBarScreenTipCollection or that collection has no repository.
  auto* items = dynamic_cast<TnbBarScreenTipCollection*>(Collection());
  return items ? items->Repository() : nullptr;
}

Integer TnbBarScreenTip::GetWidth() {
  if (FWidth != 0) return FWidth;
  // An explicit width wins. Otherwise the tip is 318 wide when the description has a glyph and 210
  // otherwise, before scaling.
  return Scaled(FBands[stbDescription]->HasGlyph() ? 318 : 210);
}

TnbBarCustomScreenTipBand* TnbBarScreenTip::GetBand(TnbBarScreenTipBandType AType) {
  // The standard footer replaces the tip's own footer only when UseStandardFooter is set and a
  // repository is found.
  if (AType == stbFooter && FUseStandardFooter)
    if (TnbBarScreenTipRepository* repository = Repository()) return repository->StandardFooter();
  return FBands[AType];
}

TvlComponentCollection* TnbBarScreenTip::GetCollectionFromParent(TComponent* AParent) {
  auto* repository = dynamic_cast<TnbBarScreenTipRepository*>(AParent);
  return repository ? repository->Items() : nullptr;
}

// Gives, for example, "Tip1 - 'Open'" for a tip named Tip1 whose header reads Open.
String TnbBarScreenTip::GetDisplayName() { return Name() + u" - '" + FBands[stbHeader]->Text() + u"'"; }

void TnbBarScreenTipCollection::Create(TComponent* AParentComponent, TvlComponentCollectionItemClass AItemClass) {
  inherited::Create(AParentComponent, AItemClass);
  // Nil when the parent is not a repository; AssignItemName then passes a nil owner and
  // repository.
  FRepository = dynamic_cast<TnbBarScreenTipRepository*>(AParentComponent);
}

void TnbBarScreenTipCollection::AssignItemName(TvlComponentCollectionItem* AItem) {
  String name;
  TComponent* owner = FRepository ? FRepository->Owner() : nullptr;
  vlMakeUniqueComponentName(owner, FRepository, AItem, name, String(), u"TnbBar");
  AItem->SetName(name);
}

// --- Repository --------------------------------------------------------------------------------

void TnbBarScreenTipRepository::Create(TComponent* AOwner) {
  inherited::Create(AOwner);
  // The default is set before OnChange is hooked, so setting it up does not mark the font as
  // assigned.
  for (auto type : {stbHeader, stbDescription, stbFooter}) {
    FFonts[type] = New<TFont>();
    AssignDefaultFont(FFonts[type], type);
    FFonts[type]->SetOnChange(TNotifyEvent(this, &TnbBarScreenTipRepository::FontChanged));
  }
  // Items are TnbBarScreenTip objects whose parent component is this repository.
  FItems = NewBy<TnbBarScreenTipCollection>(&TnbBarScreenTipCollection::Create, static_cast<TComponent*>(this),
                                            TvlComponentCollectionItemClass(ClassOf<TnbBarScreenTip>()));
  FShowDescription = true;
  // FSystemFont is a scratch font that GetFont refills for unassigned band types.
  FStandardFooter = NewBy<TnbBarScreenTipFooterBand>(&TnbBarScreenTipFooterBand::CreateFor, this);
  FSystemFont = New<TFont>();
}

void TnbBarScreenTipRepository::Destroy() {
  FreeAndNil(FItems);
  FreeAndNil(FStandardFooter);
  for (auto& font : FFonts) FreeAndNil(font);
  FreeAndNil(FSystemFont);
  inherited::Destroy();
}

void TnbBarScreenTipRepository::Assign(TPersistent* Source) {
  auto* source = dynamic_cast<TnbBarScreenTipRepository*>(Source);
  if (!source) {
    inherited::Assign(Source);
    return;
  }
  FItems->Assign(source->FItems);
  FStandardFooter->Assign(source->FStandardFooter);
  // Each font Assign fires FontChanged and marks its type as assigned. The next line then
  // overwrites that set with the source's, so the copy ends with the source's set.
  for (auto type : {stbDescription, stbFooter, stbHeader}) FFonts[type]->Assign(source->FFonts[type]);
  FAssignedFonts = source->FAssignedFonts;
  FShowDescription = source->FShowDescription;
}

void TnbBarScreenTipRepository::SetHeaderFont(TFont* Value) { FFonts[stbHeader]->Assign(Value); }
void TnbBarScreenTipRepository::SetDescriptionFont(TFont* Value) { FFonts[stbDescription]->Assign(Value); }
void TnbBarScreenTipRepository::SetFooterFont(TFont* Value) { FFonts[stbFooter]->Assign(Value); }

void TnbBarScreenTipRepository::FontChanged(TObject* Sender) {
  // While loading, the streamed AssignedFonts decides which fonts are assigned; afterwards any
  // change to a font marks its type.
  if (ComponentState().Contains(csLoading)) return;
  for (auto type : {stbHeader, stbDescription, stbFooter})
    if (FFonts[type] == Sender) FAssignedFonts.Include(type);
}

TFont* TnbBarScreenTipRepository::GetFont(TnbBarScreenTipBandType AType) {
  if (FAssignedFonts.Contains(AType)) return FFonts[AType];
  // One scratch font serves every unassigned type and is refilled on each call. A returned font is
  // valid only until the next such call, so callers copy it at once, as GetHeight and Paint do.
  AssignDefaultFont(FSystemFont, AType);
  return FSystemFont;
}

void TnbBarScreenTipRepository::GetChildren(TGetChildProc Proc, TComponent* Root) {
  // Only tips owned by Root are passed on as streamed children.
  for (Integer i = 0; i < FItems->Count(); ++i)
    if (FItems->Items(i)->Owner() == Root) Proc(FItems->Items(i));
}

// --- Band layout -------------------------------------------------------------------------------

void TnbBarScreenTipBandViewInfo::CreateEx(TnbBarCustomScreenTipBand* ABand, const String& AHintText,
                                           const String& AShortCut) {
  FBand = ABand;
  FHintText = AHintText;
  FShortCut = AShortCut;
}

String TnbBarScreenTipBandViewInfo::Text() const {
  if (FBand->BandType() != stbHeader) return FBand->Text();
  // Only the header uses hint and shortcut. A nonempty hint replaces the band text, and the
  // shortcut is appended with no separator, so any separator must be in AShortCut.
  return (FHintText.empty() ? FBand->Text() : FHintText) + FShortCut;
}

Boolean TnbBarScreenTipBandViewInfo::IsVisible() const {
  // A header that has only a hint is visible; a shortcut alone does not make it visible.
  return !FBand->Text().empty() || FBand->HasGlyph() || (FBand->BandType() == stbHeader && !FHintText.empty());
}

// The description gets a 14 margin and the other bands 6.
Integer TnbBarScreenTipBandViewInfo::Margin() const { return Scaled(FBand->BandType() == stbDescription ? 14 : 6); }

Integer TnbBarScreenTipBandViewInfo::GlyphColumn() const {
  // The glyph column is 108 - 14 = 94 wide for the description and 16 for the other bands.
  return FBand->BandType() == stbDescription ? Scaled(108) - Scaled(14) : Scaled(16);
}

Integer TnbBarScreenTipBandViewInfo::Space(TnbBarPainter* APainter) const {
  Integer space = Scaled(6);
  // The footer's space grows by the painter's line size, so its text clears the separator Paint
  // draws at the band's top.
  if (FBand->BandType() == stbFooter && APainter) space += APainter->ScreenTipGetFooterLineSize();
  return space;
}

Integer TnbBarScreenTipBandViewInfo::GetHeight(TvlCanvas* ACanvas, Integer AWidth, TnbBarPainter* APainter) {
  const String text = Text();
  if (text.empty() && !FBand->HasGlyph()) return 0;
  const Integer m = Margin(), g = GlyphColumn();
  FGlyphSize = TSize{};
  if (FBand->HasGlyph()) {
    const Integer w = FBand->Glyph()->Width(), h = FBand->Glyph()->Height();
    // A glyph wider than the column shrinks in proportion, so 188x50 in a 94 column becomes 94x25.
    // A narrower glyph keeps its size and is never enlarged.
    FGlyphSize = w <= g ? TSize{w, h} : TSize{g, Integer(std::lround(Double(g) * h / w))};
  }
  FTextSize = TSize{};
  if (!text.empty()) {
    if (TFont* font = FBand->GetFont()) ACanvas->Font()->Assign(font);
    // The text gets the width minus both margins, and minus the glyph column and one more margin
    // when there is a glyph. With a 318 tip and a description glyph that is 318 - 28 - 108 = 182,
    // clamped at 0.
    const Integer width = AWidth - 2 * m - (FBand->HasGlyph() ? g + m : 0);
    win::RECT r{0, 0, std::max(width, 0), 0};
    // Only the description wraps. The other bands are measured as one line, and DT_CALCRECT widens
    // the rectangle to fit that line.
    const win::UINT flags = FBand->BandType() == stbDescription
                                ? win::DT_CALCRECT | win::DT_WORDBREAK | win::DT_EDITCONTROL | win::DT_NOPREFIX
                                : win::DT_CALCRECT | win::DT_NOPREFIX;
    win::DrawTextW(ACanvas->Handle(), text.c_str(), Integer(text.size()), &r, flags);
    FTextSize = TSize{r.right - r.left, r.bottom - r.top};
  }
  // The band is as tall as its taller part plus space above and below: text 30, glyph 25 and space
  // 6 give 42.
  return std::max(FGlyphSize.cy, FTextSize.cy) + 2 * Space(APainter);
}

// ATop is both input and output: it advances by AHeight so the next band starts below this one.
void TnbBarScreenTipBandViewInfo::Calculate(Integer AWidth, Integer& ATop, Integer AHeight, TnbBarPainter* APainter) {
  FTop = ATop;
  FWidth = AWidth;
  const Integer m = Margin(), g = GlyphColumn(), p = Space(APainter);
  const Boolean glyph = FBand->HasGlyph();
  FBandBounds = TRect{0, ATop, AWidth, ATop + AHeight};
  const Integer textTop = ATop + p;
  // For stbtaRight the glyph sits in the left column and the text fills the rest. Otherwise the
  // text starts at the left margin with its measured width and the glyph takes the right column.
  if (FBand->TextAlign() == stbtaRight) {
    const Integer left = glyph ? m + g + m : m;
    FTextBounds = TRect{left, textTop, AWidth - m, textTop + FTextSize.cy};
  } else {
    FTextBounds = TRect{m, textTop, m + FTextSize.cx, textTop + FTextSize.cy};
  }
  FGlyphBounds = TRect{};
  if (glyph) {
    const Integer top =
        FBand->BandType() == stbDescription ? ATop + p : ATop + (AHeight - FGlyphSize.cy) / 2;
    const Integer column = FBand->TextAlign() == stbtaRight ? m : AWidth - m - g;
    // The glyph is centred within its column when it is narrower than the column.
    const Integer left = column + (g - FGlyphSize.cx) / 2;
    FGlyphBounds = TRect{left, top, left + FGlyphSize.cx, top + FGlyphSize.cy};
  }
  ATop += AHeight;
}

void TnbBarScreenTipBandViewInfo::Paint(TvlCanvas* ACanvas, TnbBarPainter* APainter) {
  if (TFont* font = FBand->GetFont()) ACanvas->Font()->Assign(font);
  if (APainter) {
    const TColor color = FBand->BandType() == stbDescription ? APainter->ScreenTipGetDescriptionTextColor()
                                                             : APainter->ScreenTipGetTitleTextColor();
    // The painter's colour overrides the font colour unless it is clNone or clDefault.
    if (color != clNone && color != clDefault) ACanvas->Font()->SetColor(color);
  }
  if (FBand->BandType() == stbFooter && APainter)
    APainter->ScreenTipDrawFooterLine(
        ACanvas, TRect{5, FTop, FWidth - 5, FTop + APainter->ScreenTipGetFooterLineSize()});
  const String text = Text();
  if (!text.empty()) {
    win::RECT r = FTextBounds;
    // DrawTextW writes to the device context directly, so the background mode and the text colour
    // are set there from the canvas font.
    win::SetBkMode(ACanvas->Handle(), win::TRANSPARENT);
    win::SetTextColor(ACanvas->Handle(), ColorToRGB(ACanvas->Font()->Color()));
    win::DrawTextW(ACanvas->Handle(), text.c_str(), Integer(text.size()), &r,
                   win::DT_WORDBREAK | win::DT_EDITCONTROL | win::DT_NOPREFIX);
  }
  // StretchDraw fits the glyph into FGlyphBounds, which applies the shrunk size worked out in
  // GetHeight.
  if (FBand->HasGlyph()) ACanvas->Canvas()->StretchDraw(FGlyphBounds, FBand->Glyph());
}

// --- Screen-tip layout -------------------------------------------------------------------------

void TnbBarScreenTipViewInfo::CreateEx(TnbBarManager* ABarManager, TnbBarPainter* APainter,
                                       TnbBarScreenTip* AScreenTip, const String& AHintText,
                                       const String& AShortCut) {
  CreateFor(ABarManager);
  FPainter = APainter;
  FScreenTip = AScreenTip;
  FHintText = AHintText;
  FShortCut = AShortCut;
}

void TnbBarScreenTipViewInfo::Destroy() {
  FreeBandViewInfos();
  inherited::Destroy();
}

void TnbBarScreenTipViewInfo::FreeBandViewInfos() {
  for (TnbBarScreenTipBandViewInfo*& info : FBandViewInfos) FreeAndNil(info);
  FBandViewInfos.clear();
}

TnbBarScreenTipBandViewInfo* TnbBarScreenTipViewInfo::CreateBandViewInfo(TnbBarCustomScreenTipBand* ABand) {
  // Only the header info receives the hint and shortcut; the other bands get empty strings.
  const Boolean header = ABand->BandType() == stbHeader;
  return NewBy<TnbBarScreenTipBandViewInfo>(&TnbBarScreenTipBandViewInfo::CreateEx, ABand,
                                            header ? FHintText : String(), header ? FShortCut : String());
}

void TnbBarScreenTipViewInfo::Calculate(TvlCanvas* ACanvas) {
  // This must run before the band infos are made. Without UseHintAsHeader the header shows its
  // band text plus the shortcut, and the hint stays cleared for later calculations.
  if (!FScreenTip->UseHintAsHeader()) FHintText.clear();
  FWidth = FScreenTip->GetWidth();
  // Infos from an earlier calculation are freed, so Calculate can run again, for example after the
  // fonts change.
  FreeBandViewInfos();
  Integer top = 0;
  for (auto type : {stbHeader, stbDescription, stbFooter}) {
    TnbBarCustomScreenTipBand* band = FScreenTip->GetBand(type);
    if (!band) continue;
    TnbBarScreenTipBandViewInfo* info = CreateBandViewInfo(band);
    // Invisible bands are freed at once, so they take no height and are not painted.
    if (!info->IsVisible()) {
      Free(info);
      continue;
    }
    FBandViewInfos.push_back(info);
    const Integer height = info->GetHeight(ACanvas, FWidth, FPainter);
    // The header stays on one line: the tip widens for it (its glyph column
    // included).
    if (type == stbHeader) {
      Integer need = 2 * info->Margin();
      if (info->TextSize().cx > 0) need += info->TextSize().cx;
      if (band->HasGlyph()) need += info->GlyphColumn() + info->Margin();
      // For example, margins of 6, a 150 wide title and a 16 glyph column need 12 + 150 + 22 =
      // 184, so a 210 tip stays 210. The header comes first, so a wider tip also widens the
      // description and footer laid out after it.
      FWidth = std::max(FWidth, need);
    }
    info->Calculate(FWidth, top, height, FPainter);
  }
  // The height is the sum of the visible bands' heights, since top has passed below the last band.
  FBoundsRect = TRect{0, 0, FWidth, top};
}

void TnbBarScreenTipViewInfo::Paint(TvlCanvas* ACanvas) {
  // The background is drawn first, then the bands in header, description, footer order.
  if (FPainter) FPainter->ScreenTipDrawBackground(ACanvas, FBoundsRect);
  for (TnbBarScreenTipBandViewInfo* info : FBandViewInfos) info->Paint(ACanvas, FPainter);
}
