// Screen tips: boxes of up to three bands (header, description, footer),
// each a text and an optional glyph, held by a repository component whose
// fonts they use, and the view infos that lay them out for the shared hint
// window, scaled to the screen's pixels per inch (a tip of Width 0 is 210
// pixels wide at 96 pixels per inch, 318 with a description glyph).
#pragma once

#include "lib/bars/input/nbBarHints.h"
#include "lib/foundation/vlClasses.h"
#include "platform/classes/Delegates.h"

class TBitmap;
class TFont;
class TnbBarScreenTip;
class TnbBarScreenTipRepository;

CL_ENUM(TnbBarScreenTipBandType, Byte, stbHeader, stbDescription, stbFooter)
CL_ENUM(TnbBarScreenTipBandTextAlign, Byte, stbtaLeft, stbtaRight)
using TnbBarScreenTipBandTypes = TSet<TnbBarScreenTipBandType, 1>;
CL_SET_TYPEINFO(TnbBarScreenTipBandTypes)

// The text colour of every screen-tip font, RGB(76, 76, 76).
constexpr Integer nbScreenTipTextColor = 0x4C4C4C;

// A band: its text, glyph (transparent) and the side of the glyph the text
// takes (stbtaRight: after the glyph). A change fires OnChange.
class TnbBarCustomScreenTipBand : public TPersistent {
  CL_CLASS(TnbBarCustomScreenTipBand, TPersistent)
 public:
  virtual void CreateEx(TnbBarScreenTipBandType ABandType);
  void Destroy() override;
  void Assign(TPersistent* Source) override;

  TnbBarScreenTipBandType BandType() const { return FBandType; }
  TBitmap* Glyph() const { return FGlyph; }
  void SetGlyph(TBitmap* Value);
  const String& Text() const { return FText; }
  void SetText(const String& Value);
  TnbBarScreenTipBandTextAlign TextAlign() const { return FTextAlign; }
  void SetTextAlign(TnbBarScreenTipBandTextAlign Value);
  Boolean HasGlyph() const;
  // The repository's font of the band's type (nil without a repository).
  virtual TFont* GetFont() { return nullptr; }

  TNotifyEvent OnChange;

 protected:
  virtual void Changed();

 private:
  void GlyphChanged(TObject* Sender);

  TnbBarScreenTipBandType FBandType{};
  TBitmap* FGlyph{};
  String FText;
  TnbBarScreenTipBandTextAlign FTextAlign{stbtaRight};
};

class TnbBarScreenTipBand : public TnbBarCustomScreenTipBand {
  CL_CLASS(TnbBarScreenTipBand, TnbBarCustomScreenTipBand)
 public:
  virtual void CreateFor(TnbBarScreenTip* AScreenTip, TnbBarScreenTipBandType ABandType);
  TFont* GetFont() override;
  TnbBarScreenTip* ScreenTip() const { return FScreenTip; }

 private:
  TnbBarScreenTip* FScreenTip{};
};

class TnbBarScreenTipFooterBand : public TnbBarCustomScreenTipBand {
  CL_CLASS(TnbBarScreenTipFooterBand, TnbBarCustomScreenTipBand)
 public:
  virtual void CreateFor(TnbBarScreenTipRepository* ARepository);
  TFont* GetFont() override;

 private:
  TnbBarScreenTipRepository* FRepository{};
};

class TnbBarScreenTip : public TvlComponentCollectionItem {
  CL_CLASS(TnbBarScreenTip, TvlComponentCollectionItem)
 public:
  void Create(TComponent* AOwner) override;
  void Destroy() override;
  void Assign(TPersistent* Source) override;

  TnbBarScreenTipBand* Header() const { return FBands[stbHeader]; }
  void SetHeader(TnbBarScreenTipBand* Value) { FBands[stbHeader]->Assign(Value); }
  TnbBarScreenTipBand* Description() const { return FBands[stbDescription]; }
  void SetDescription(TnbBarScreenTipBand* Value) { FBands[stbDescription]->Assign(Value); }
  TnbBarScreenTipBand* Footer() const { return FBands[stbFooter]; }
  void SetFooter(TnbBarScreenTipBand* Value) { FBands[stbFooter]->Assign(Value); }
  Boolean UseHintAsHeader() const { return FUseHintAsHeader; }
  void SetUseHintAsHeader(Boolean Value) { FUseHintAsHeader = Value; }
  Boolean UseStandardFooter() const { return FUseStandardFooter; }
  void SetUseStandardFooter(Boolean Value) { FUseStandardFooter = Value; }
  Integer Width() const { return FWidth; }
  void SetWidth(Integer Value) { FWidth = Value; }
  // The header follows the name while it equals the old name.
  void SetName(const String& Value) override;

  TnbBarScreenTipRepository* Repository() const;
  // The width of the layout: Width, or 318 with a description glyph and 210
  // without, both scaled to the screen.
  Integer GetWidth();
  // The band shown for a type: the repository's standard footer instead of
  // the own footer with UseStandardFooter.
  TnbBarCustomScreenTipBand* GetBand(TnbBarScreenTipBandType AType);

 protected:
  TvlComponentCollection* GetCollectionFromParent(TComponent* AParent) override;
  String GetDisplayName() override;

 private:
  TnbBarScreenTipBand* FBands[3]{};
  Boolean FUseHintAsHeader{};
  Boolean FUseStandardFooter{};
  Integer FWidth{};
};

class TnbBarScreenTipCollection : public TvlComponentCollection {
  CL_CLASS(TnbBarScreenTipCollection, TvlComponentCollection)
 public:
  void Create(TComponent* AParentComponent, TvlComponentCollectionItemClass AItemClass) override;
  TnbBarScreenTip* Add() { return static_cast<TnbBarScreenTip*>(inherited::Add()); }
  TnbBarScreenTip* Items(Integer AIndex) const { return static_cast<TnbBarScreenTip*>(inherited::Items(AIndex)); }
  TnbBarScreenTipRepository* Repository() const { return FRepository; }

 protected:
  void AssignItemName(TvlComponentCollectionItem* AItem) override;

 private:
  TnbBarScreenTipRepository* FRepository{};
};

class TnbBarScreenTipRepository : public TComponent {
  CL_CLASS(TnbBarScreenTipRepository, TComponent)
 public:
  void Create(TComponent* AOwner) override;
  void Destroy() override;
  void Assign(TPersistent* Source) override;

  TnbBarScreenTipBandTypes AssignedFonts() const { return FAssignedFonts; }
  void SetAssignedFonts(TnbBarScreenTipBandTypes Value) { FAssignedFonts = Value; }
  TFont* HeaderFont() const { return FFonts[stbHeader]; }
  void SetHeaderFont(TFont* Value);
  TFont* DescriptionFont() const { return FFonts[stbDescription]; }
  void SetDescriptionFont(TFont* Value);
  TFont* FooterFont() const { return FFonts[stbFooter]; }
  void SetFooterFont(TFont* Value);
  TnbBarScreenTipCollection* Items() const { return FItems; }
  void SetItems(TnbBarScreenTipCollection* Value) { FItems->Assign(Value); }
  Boolean ShowDescription() const { return FShowDescription; }
  void SetShowDescription(Boolean Value) { FShowDescription = Value; }
  TnbBarScreenTipFooterBand* StandardFooter() const { return FStandardFooter; }
  void SetStandardFooter(TnbBarScreenTipFooterBand* Value) { FStandardFooter->Assign(Value); }

  // The own font of the type when assigned, else the screen's hint font in
  // the screen-tip colour (bold for the header and footer).
  TFont* GetFont(TnbBarScreenTipBandType AType);

  void GetChildren(TGetChildProc Proc, TComponent* Root) override;

 private:
  void FontChanged(TObject* Sender);
  Boolean IsFontStored(TnbBarScreenTipBandType AType) const { return FAssignedFonts.Contains(AType); }

  TnbBarScreenTipBandTypes FAssignedFonts;
  TFont* FFonts[3]{};
  TnbBarScreenTipCollection* FItems{};
  Boolean FShowDescription{true};
  TnbBarScreenTipFooterBand* FStandardFooter{};
  TFont* FSystemFont{};
};

// --- Layout ------------------------------------------------------------------------------------

class TnbBarScreenTipBandViewInfo : public TObject {
  CL_CLASS(TnbBarScreenTipBandViewInfo, TObject)
 public:
  virtual void CreateEx(TnbBarCustomScreenTipBand* ABand, const String& AHintText, const String& AShortCut);
  // 0 without text and glyph; else the taller of glyph and text plus the
  // space above and below.
  Integer GetHeight(TvlCanvas* ACanvas, Integer AWidth, TnbBarPainter* APainter);
  void Calculate(Integer AWidth, Integer& ATop, Integer AHeight, TnbBarPainter* APainter);
  void Paint(TvlCanvas* ACanvas, TnbBarPainter* APainter);
  Boolean IsVisible() const;

  TnbBarCustomScreenTipBand* Band() const { return FBand; }
  String Text() const;
  const TRect& BandBounds() const { return FBandBounds; }
  const TRect& GlyphBounds() const { return FGlyphBounds; }
  const TRect& TextBounds() const { return FTextBounds; }
  const TSize& GlyphSize() const { return FGlyphSize; }
  const TSize& TextSize() const { return FTextSize; }
  // The side margin, glyph column and space above and below, scaled.
  Integer Margin() const;
  Integer GlyphColumn() const;
  Integer Space(TnbBarPainter* APainter) const;

 private:
  TnbBarCustomScreenTipBand* FBand{};
  TRect FBandBounds{}, FGlyphBounds{}, FTextBounds{};
  TSize FGlyphSize{}, FTextSize{};
  String FHintText, FShortCut;
  Integer FTop{}, FWidth{};
};

class TnbBarScreenTipViewInfo : public TnbBarCustomHintViewInfo {
  CL_CLASS(TnbBarScreenTipViewInfo, TnbBarCustomHintViewInfo)
 public:
  virtual void CreateEx(TnbBarManager* ABarManager, TnbBarPainter* APainter, TnbBarScreenTip* AScreenTip,
                        const String& AHintText, const String& AShortCut);
  void Destroy() override;
  void Calculate(TvlCanvas* ACanvas) override;
  Boolean IsScreenTip() override { return true; }
  void Paint(TvlCanvas* ACanvas) override;

  TnbBarScreenTip* ScreenTip() const { return FScreenTip; }
  Integer BandViewInfosCount() const { return Integer(FBandViewInfos.size()); }
  TnbBarScreenTipBandViewInfo* BandViewInfos(Integer AIndex) const { return FBandViewInfos[size_t(AIndex)]; }

 protected:
  virtual TnbBarScreenTipBandViewInfo* CreateBandViewInfo(TnbBarCustomScreenTipBand* ABand);

 private:
  void FreeBandViewInfos();

  TnbBarPainter* FPainter{};
  TnbBarScreenTip* FScreenTip{};
  String FHintText, FShortCut;
  std::vector<TnbBarScreenTipBandViewInfo*> FBandViewInfos;
  Integer FWidth{};
};
