// The painter unit: its classes, identity and default colours, the
// protected helpers shared by the composite operations, the named painters
// registry and the shared painter resources. The defaults of the drawing
// groups are in vlPainterButtons.cpp, vlPainterGridParts.cpp and
// vlPainterControls.cpp; the standard, flat and ultra-flat painters in
// vlStandardPainters.cpp and vlUltraFlatPainter.cpp.
#include "lib/lookandfeel/vlLookAndFeelPainters.h"

#include <algorithm>

#include "lib/foundation/nbCore.h"
#include "lib/lookandfeel/vlLookAndFeels.h"
#include "lib/lookandfeel/vlPainterHelpers.h"
#include "platform/classes/ModuleInit.h"
#include "platform/classes/Resources.h"
#include "platform/rtl/Finally.h"
#include "platform/rtl/Locale.h"
#include "platform/rtl/Strings.h"
#include "platform/vcl/Graphics.h"
#include "platform/vcl/ImgList.h"
#include "platform/win/Gdi.h"
#include "platform/win/Windows.h"

// Defined by the embedded resources of this library (the indicator images);
// referring to it keeps them linked into every program that uses painters.
void vlLookAndFeelResourcesLink();

using namespace vl_painters;

// Each of the six painter and registry classes gets its class implementation here; the registry
// and info classes are used by the functions below.
CL_IMPLEMENT_CLASS(TvlCustomLookAndFeelPainter)
CL_IMPLEMENT_CLASS(TvlStandardLookAndFeelPainter)
CL_IMPLEMENT_CLASS(TvlFlatLookAndFeelPainter)
CL_IMPLEMENT_CLASS(TvlUltraFlatLookAndFeelPainter)
CL_IMPLEMENT_CLASS(TvlExtendedStylePainterInfo)
CL_IMPLEMENT_CLASS(TvlExtendedStylePainters)

namespace {

// The one registry of named painters. It is created by vlLookAndFeelPaintersInitialize and freed
// by vlLookAndFeelPaintersFinalize, so vlGetStylePainterRegistry returns null before the first and
// after the second.
TvlExtendedStylePainters* Registry = nullptr;
// Stays null until CreateIndicatorImages loads the first resource bitmap, because the list's image
// size is taken from that bitmap.
TImageList* IndicatorImages = nullptr;
// Two 8x8 checker patterns. Index 0 alternates button face and highlight; index 1 alternates black
// and the dark 3D shadow.
TBitmap* ScrollBarBitmaps[2] = {};
// Stays zero-sized if the system check box bitmap cannot be loaded or queried.
TSize CheckGlyphSize{};

// Images are added to IndicatorImages in this order, so an image's position here is its index in
// the list when every bitmap has the first one's size.
const char16_t* const IndicatorResourceNames[] = {u"VL_ARROWBITMAP",      u"VL_EDITBITMAP",
                                                  u"VL_INSERTBITMAP",     u"VL_MULTIDOTBITMAP",
                                                  u"VL_MULTIARROWBITMAP", u"VL_FILTERBITMAP"};

// Reuses one bitmap for every resource. The Finally frees it even if a load throws, so nothing
// leaks when a resource is missing.
void CreateIndicatorImages() {
  TBitmap* bitmap = New<TBitmap>();
  Finally freeBitmap([&] { Free(bitmap); });
  for (const char16_t* name : IndicatorResourceNames) {
    bitmap->LoadFromResourceName(::HInstance, name);
    // The list is built on the first pass so that its width and height come from the first
    // resource. Every later bitmap is assumed to have the same size.
    if (!IndicatorImages) IndicatorImages = NewBy<TImageList>(&TImageList::CreateSize, bitmap->Width(), bitmap->Height());
    // Pure white is the mask colour, so white pixels of each indicator become transparent when
    // drawn.
    IndicatorImages->AddMasked(bitmap, static_cast<TColor>(win::RGB(255, 255, 255)));
  }
}

// The code treats the system bitmap as a grid of 4 columns by 3 rows of equal glyphs. One glyph is
// one cell; for example, a 52x39 bitmap gives a 13x13 glyph.
void ComputeCheckGlyphSize() {
  win::HBITMAP bitmap = win::LoadBitmapW(nullptr, win::MAKEINTRESOURCEW(win::OBM_CHECKBOXES));
  win::BITMAP info{};
  // GetObjectW returns zero on failure. In that case the size is left as it was, which is zero at
  // start-up.
  if (bitmap && win::GetObjectW(bitmap, sizeof(info), &info)) {
    CheckGlyphSize.cx = info.bmWidth / 4;
    CheckGlyphSize.cy = info.bmHeight / 3;
  }
  // The handle from LoadBitmapW is released whether or not the query succeeded, so the GDI object
  // is not leaked.
  if (bitmap) win::DeleteObject(bitmap);
}

}  // namespace

// Only flat, ultra-flat and Office 11 have their own kind. lfsStandard and every other style fall
// through to lfStandard.
TvlLookAndFeelKind vlStyleToLookAndFeelKind(TvlLookAndFeelStyle AStyle) {
  switch (AStyle) {
    case lfsFlat: return lfFlat;
    case lfsUltraFlat: return lfUltraFlat;
    case lfsOffice11: return lfOffice11;
    default: return lfStandard;
  }
}

// --- Shared resources ----------------------------------------------------------------------

TImageList* vlIndicatorImages() { return IndicatorImages; }

// Only indices 0 and 1 are valid; any other index gives null. The result is also null before
// vlUpdateScrollBarBitmaps has run or after finalization.
TBitmap* vlScrollBarPatternBitmap(Integer AIndex) {
  return AIndex >= 0 && AIndex < 2 ? ScrollBarBitmaps[AIndex] : nullptr;
}

// Bitmaps are allocated only when missing, then both are repainted. A second call therefore
// redraws the same objects with the current system colours, and pointers handed out earlier stay
// valid.
void vlUpdateScrollBarBitmaps() {
  for (TBitmap*& bitmap : ScrollBarBitmaps)
    if (!bitmap) {
      bitmap = New<TBitmap>();
      bitmap->SetSize(8, 8);
    }
  for (Integer y = 0; y < 8; ++y)
    for (Integer x = 0; x < 8; ++x) {
      // Pixels with equal x and y parity form one colour of the checkerboard. For example, (0,0)
      // and (1,1) get the first colour, while (1,0) and (0,1) get the second.
      const Boolean same = (x % 2) == (y % 2);
      ScrollBarBitmaps[0]->Canvas()->SetPixels(x, y, same ? clBtnFace : clBtnHighlight);
      ScrollBarBitmaps[1]->Canvas()->SetPixels(x, y, same ? clBlack : cl3DDkShadow);
    }
}

// Returns the size computed at start-up, or zero width and height if the system bitmap could not
// be read.
TSize vlCheckButtonGlyphSize() { return CheckGlyphSize; }

// --- Registry -------------------------------------------------------------------------------

void TvlExtendedStylePainterInfo::Destroy() {
  // The info owns its Data object and frees it here. Data passed to a successful Register is
  // therefore released when its entry is destroyed.
  FreeAndNil(Data);
  inherited::Destroy();
}

void TvlExtendedStylePainters::Create() { inherited::Create(true); }

// Drops the references held on listeners before the list itself is torn down.
void TvlExtendedStylePainters::Destroy() {
  FListeners.clear();
  inherited::Destroy();
}

// The cast is unchecked; it relies on every item having been added by Register as a
// TvlExtendedStylePainterInfo.
TvlExtendedStylePainterInfo* TvlExtendedStylePainters::Items(Integer AIndex) const {
  return static_cast<TvlExtendedStylePainterInfo*>(Get(AIndex));
}

// A linear, case-insensitive search that returns -1 when absent. Names differing only in case
// count as the same name here and in Register.
Integer TvlExtendedStylePainters::IndexOfName(const String& AName) const {
  for (Integer i = 0; i < Count(); ++i)
    if (SameText(Items(i)->Name, AName)) return i;
  return -1;
}

// Walks backwards over the listeners and re-checks the size on each step, because a listener may
// remove itself or others during PainterChanged. For example, with three listeners, if the one at
// index 2 removes listener 0 and itself, the size drops to 1. Index 1 is then skipped and index 0
// is still called. The local TInterfacePtr keeps the current listener referenced for the duration
// of its call.
void TvlExtendedStylePainters::NotifyListeners(TvlCustomLookAndFeelPainterClass APainter) {
  for (Integer i = static_cast<Integer>(FListeners.size()) - 1; i >= 0; --i) {
    if (i >= static_cast<Integer>(FListeners.size())) continue;
    TInterfacePtr<IvlLookAndFeelPainterListener> listener = FListeners[size_t(i)];
    listener->PainterChanged(APainter);
  }
}

// A name already present, compared case-insensitively, is rejected with false. In that case AData
// is not stored, so the caller still has to dispose of it. Otherwise the new entry is appended,
// the whole list is re-sorted by name, and listeners are told of the new painter class.
Boolean TvlExtendedStylePainters::Register(const String& AName, TvlCustomLookAndFeelPainterClass APainter,
                                           TObject* AData) {
  if (IndexOfName(AName) >= 0) return false;
  auto* info = New<TvlExtendedStylePainterInfo>();
  info->Name = AName;
  info->Painter = APainter;
  info->Data = AData;
  Add(info);
  // The items are copied out, sorted and written back with Put, so after each Register the list
  // order is the sorted name order.
  std::vector<TvlExtendedStylePainterInfo*> items;
  for (Integer i = 0; i < Count(); ++i) items.push_back(Items(i));
  // AnsiCompareStr is a case-sensitive, locale-aware comparison, unlike the case-insensitive
  // lookup. stable_sort keeps entries that compare equal in their existing order.
  std::stable_sort(items.begin(), items.end(), [](TvlExtendedStylePainterInfo* A, TvlExtendedStylePainterInfo* B) {
    return AnsiCompareStr(A->Name, B->Name) < 0;
  });
  for (Integer i = 0; i < Count(); ++i) Put(i, items[size_t(i)]);
  NotifyListeners(APainter);
  return true;
}

// Returns false for an unknown name. The entry leaves the list before listeners are notified, so a
// listener that queries the registry no longer finds it.
Boolean TvlExtendedStylePainters::Unregister(const String& AName) {
  const Integer index = IndexOfName(AName);
  if (index < 0) return false;
  TvlExtendedStylePainterInfo* info = Items(index);
  Delete(index);
  // The info, and with it Data, is freed at scope exit, after NotifyListeners has read
  // info->Painter. It is freed even if a listener throws.
  Finally freeInfo([&] { Free(info); });
  NotifyListeners(info->Painter);
  return true;
}

// On a miss, APainter is set to null as well as the result being false, so the out parameter is
// never left stale.
Boolean TvlExtendedStylePainters::GetPainterByName(const String& AName,
                                                   TvlCustomLookAndFeelPainterClass& APainter) const {
  const Integer index = IndexOfName(AName);
  APainter = index >= 0 ? Items(index)->Painter : nullptr;
  return index >= 0;
}

// Returns the first entry in sorted name order that uses this class. A class registered under
// several names yields the alphabetically earliest one; on a miss AName is left empty.
Boolean TvlExtendedStylePainters::GetNameByPainter(TvlCustomLookAndFeelPainterClass APainter, String& AName) const {
  AName.clear();
  for (Integer i = 0; i < Count(); ++i)
    if (Items(i)->Painter == APainter) {
      AName = Items(i)->Name;
      return true;
    }
  return false;
}

// AData receives the registered object without transferring ownership; the registry still frees it
// on Unregister. On a miss it is null.
Boolean TvlExtendedStylePainters::GetPainterData(TvlCustomLookAndFeelPainterClass APainter, TObject*& AData) const {
  AData = nullptr;
  for (Integer i = 0; i < Count(); ++i)
    if (Items(i)->Painter == APainter) {
      AData = Items(i)->Data;
      return true;
    }
  return false;
}

// Null and already-registered listeners are ignored, so each listener hears of a change at most
// once.
void TvlExtendedStylePainters::AddListener(IvlLookAndFeelPainterListener* AListener) {
  if (!AListener) return;
  for (const auto& l : FListeners)
    if (l == AListener) return;
  FListeners.emplace_back(AListener);
}

// Removes only the first match, which is the only one given AddListener's duplicate check. An
// unknown listener is a no-op.
void TvlExtendedStylePainters::RemoveListener(IvlLookAndFeelPainterListener* AListener) {
  for (auto it = FListeners.begin(); it != FListeners.end(); ++it)
    if (*it == AListener) {
      FListeners.erase(it);
      return;
    }
}

// Null outside the window between vlLookAndFeelPaintersInitialize and
// vlLookAndFeelPaintersFinalize.
TvlExtendedStylePainters* vlGetStylePainterRegistry() { return Registry; }

// --- Identity and default colours ---------------------------------------------------------

TvlLookAndFeelStyle TvlCustomLookAndFeelPainter::LookAndFeelStyle() const { return lfsStandard; }
// The base painter reports that no repaint is needed on resize.
Boolean TvlCustomLookAndFeelPainter::NeedRedrawOnResize() const { return false; }

// On Windows Vista or later a fixed blue is used; earlier systems use the system highlight-text
// colour.
TColor TvlCustomLookAndFeelPainter::DefaultHeaderHighlightTextColor() const {
  return nbOSWindowsVistaOrLater ? static_cast<TColor>(win::RGB(0, 102, 204)) : clHighlightText;
}

TColor TvlCustomLookAndFeelPainter::DefaultContentColor() const { return clWindow; }
// Both the even and odd row colours follow DefaultContentColor, so overriding that one method
// changes both.
TColor TvlCustomLookAndFeelPainter::DefaultContentEvenColor() const { return DefaultContentColor(); }
TColor TvlCustomLookAndFeelPainter::DefaultContentOddColor() const { return DefaultContentColor(); }
TColor TvlCustomLookAndFeelPainter::DefaultContentTextColor() const { return clWindowText; }
// The Boolean forms only map to a state kind. Subclasses override the Ex variants to supply
// colours for every state.
TColor TvlCustomLookAndFeelPainter::DefaultEditorBackgroundColor(Boolean AIsDisabled) const {
  return DefaultEditorBackgroundColorEx(AIsDisabled ? esckDisabled : esckNormal);
}
// clDefault here means "no painter-specific colour". Callers such as
// DefaultDateNavigatorContentColor then substitute their own fallback.
TColor TvlCustomLookAndFeelPainter::DefaultEditorBackgroundColorEx(TvlEditStateColorKind AKind) const {
  return clDefault;
}
TColor TvlCustomLookAndFeelPainter::DefaultEditorTextColor(Boolean AIsDisabled) const {
  return DefaultEditorTextColorEx(AIsDisabled ? esckDisabled : esckNormal);
}
TColor TvlCustomLookAndFeelPainter::DefaultEditorTextColorEx(TvlEditStateColorKind AKind) const { return clDefault; }
TColor TvlCustomLookAndFeelPainter::DefaultFilterBoxColor() const { return clBtnShadow; }
TColor TvlCustomLookAndFeelPainter::DefaultFilterBoxTextColor() const { return clBtnHighlight; }
TColor TvlCustomLookAndFeelPainter::DefaultFixedSeparatorColor() const { return clBtnText; }
TColor TvlCustomLookAndFeelPainter::DefaultFooterColor() const { return clBtnFace; }
TColor TvlCustomLookAndFeelPainter::DefaultFooterTextColor() const { return clBtnText; }
TColor TvlCustomLookAndFeelPainter::DefaultGridDetailsSiteColor() const { return clBtnFace; }
TColor TvlCustomLookAndFeelPainter::DefaultGridLineColor() const { return clBtnShadow; }
TColor TvlCustomLookAndFeelPainter::DefaultGroupByBoxColor() const { return clBtnShadow; }
TColor TvlCustomLookAndFeelPainter::DefaultGroupByBoxTextColor() const { return clBtnFace; }
TColor TvlCustomLookAndFeelPainter::DefaultGroupColor() const { return clBtnFace; }
TColor TvlCustomLookAndFeelPainter::DefaultGroupTextColor() const { return clBtnText; }
TColor TvlCustomLookAndFeelPainter::DefaultHeaderBackgroundColor() const { return clBtnShadow; }
TColor TvlCustomLookAndFeelPainter::DefaultHeaderBackgroundTextColor() const { return clBtnFace; }
TColor TvlCustomLookAndFeelPainter::DefaultHeaderColor() const { return clBtnFace; }
TColor TvlCustomLookAndFeelPainter::DefaultHeaderTextColor() const { return clBtnText; }
TColor TvlCustomLookAndFeelPainter::DefaultHyperlinkTextColor() const { return Rgb(0, 0, 255); }
TColor TvlCustomLookAndFeelPainter::DefaultInactiveColor() const { return clBtnFace; }
TColor TvlCustomLookAndFeelPainter::DefaultInactiveTextColor() const { return clBtnText; }
TColor TvlCustomLookAndFeelPainter::DefaultPreviewTextColor() const { return Rgb(0, 0, 255); }
// Record separators follow the grid line colour, so overriding DefaultGridLineColor changes both.
TColor TvlCustomLookAndFeelPainter::DefaultRecordSeparatorColor() const { return DefaultGridLineColor(); }
TColor TvlCustomLookAndFeelPainter::DefaultSizeGripAreaColor() const { return clBtnFace; }
// Band lines chain to DefaultVGridLineColor, and the category and header colours below chain to
// the general header colours.
TColor TvlCustomLookAndFeelPainter::DefaultVGridBandLineColor() const { return DefaultVGridLineColor(); }
TColor TvlCustomLookAndFeelPainter::DefaultVGridCategoryColor() const { return DefaultHeaderColor(); }
TColor TvlCustomLookAndFeelPainter::DefaultVGridCategoryTextColor() const { return clDefault; }
TColor TvlCustomLookAndFeelPainter::DefaultVGridHeaderColor() const { return DefaultHeaderColor(); }
TColor TvlCustomLookAndFeelPainter::DefaultVGridHeaderTextColor() const { return DefaultHeaderTextColor(); }
TColor TvlCustomLookAndFeelPainter::DefaultVGridLineColor() const { return Rgb(0, 0, 0); }
// With the base editor colour of clDefault this yields DefaultContentColor, which is clWindow. A
// painter that returns a real editor background gets that colour instead.
TColor TvlCustomLookAndFeelPainter::DefaultDateNavigatorContentColor() const {
  const TColor color = DefaultEditorBackgroundColor(false);
  return color == clDefault ? DefaultContentColor() : color;
}
TColor TvlCustomLookAndFeelPainter::DefaultDateNavigatorHeaderColor() const { return clBtnFace; }
TColor TvlCustomLookAndFeelPainter::DefaultDateNavigatorHeaderTextColor(Boolean AIsHighlight) const {
  return AIsHighlight ? DefaultHeaderHighlightTextColor() : DefaultHeaderTextColor();
}
TColor TvlCustomLookAndFeelPainter::DefaultDateNavigatorHolydayTextColor() const { return Rgb(255, 0, 0); }
TColor TvlCustomLookAndFeelPainter::DefaultDateNavigatorInactiveTextColor() const { return clGrayText; }
TColor TvlCustomLookAndFeelPainter::DefaultDateNavigatorSelectionColor() const { return clHighlight; }
TColor TvlCustomLookAndFeelPainter::DefaultDateNavigatorSelectionTextColor() const { return clHighlightText; }
TColor TvlCustomLookAndFeelPainter::DefaultDateNavigatorSeparator1Color() const { return clBtnShadow; }
TColor TvlCustomLookAndFeelPainter::DefaultDateNavigatorSeparator2Color() const { return clWindow; }
TColor TvlCustomLookAndFeelPainter::DefaultDateNavigatorTextColor() const { return clWindowText; }
TColor TvlCustomLookAndFeelPainter::DefaultDateNavigatorTodayFrameColor() const { return Rgb(128, 0, 0); }
TColor TvlCustomLookAndFeelPainter::DefaultDateNavigatorTodayTextColor() const { return Rgb(0, 0, 128); }
TColor TvlCustomLookAndFeelPainter::DefaultSchedulerBackgroundColor() const { return clWindow; }
TColor TvlCustomLookAndFeelPainter::DefaultSchedulerTextColor() const { return clWindowText; }
TColor TvlCustomLookAndFeelPainter::DefaultSchedulerBorderColor() const { return Rgb(161, 157, 157); }
TColor TvlCustomLookAndFeelPainter::DefaultSchedulerControlColor() const { return clBtnFace; }
TColor TvlCustomLookAndFeelPainter::DefaultSchedulerNavigatorColor() const { return clBtnFace; }
TColor TvlCustomLookAndFeelPainter::DefaultSchedulerTimeRulerColor() const { return DefaultHeaderColor(); }
TColor TvlCustomLookAndFeelPainter::DefaultSchedulerTimeRulerTextColor() const { return DefaultHeaderTextColor(); }
TColor TvlCustomLookAndFeelPainter::DefaultSchedulerViewContentColor() const { return Rgb(255, 255, 213); }
TColor TvlCustomLookAndFeelPainter::DefaultSchedulerViewSelectedTextColor() const {
  return DefaultSelectionTextColor();
}
TColor TvlCustomLookAndFeelPainter::DefaultSchedulerViewTextColor() const { return clWindowText; }
TColor TvlCustomLookAndFeelPainter::DefaultSelectionColor() const { return clHighlight; }
TColor TvlCustomLookAndFeelPainter::DefaultSelectionTextColor() const { return clHighlightText; }
TColor TvlCustomLookAndFeelPainter::DefaultSeparatorColor() const { return clBtnFace; }
TColor TvlCustomLookAndFeelPainter::DefaultTabColor() const { return clBtnFace; }
TColor TvlCustomLookAndFeelPainter::DefaultTabTextColor() const { return clBtnText; }
TColor TvlCustomLookAndFeelPainter::DefaultTabsBackgroundColor() const { return clBtnFace; }
TColor TvlCustomLookAndFeelPainter::DefaultTimeGridMajorScaleColor() const { return Rgb(255, 255, 255); }
TColor TvlCustomLookAndFeelPainter::DefaultTimeGridMajorScaleTextColor() const { return Rgb(0, 0, 0); }
TColor TvlCustomLookAndFeelPainter::DefaultTimeGridMinorScaleColor() const { return clBtnFace; }
TColor TvlCustomLookAndFeelPainter::DefaultTimeGridMinorScaleTextColor() const { return clBtnText; }
TColor TvlCustomLookAndFeelPainter::DefaultTimeGridSelectionBarColor() const { return Rgb(255, 255, 255); }
TColor TvlCustomLookAndFeelPainter::DefaultChartDiagramValueBorderColor() const { return Rgb(0, 0, 0); }
TColor TvlCustomLookAndFeelPainter::DefaultChartDiagramValueCaptionTextColor() const { return Rgb(0, 0, 0); }
TColor TvlCustomLookAndFeelPainter::DefaultChartHistogramAxisColor() const { return Rgb(0, 0, 0); }
TColor TvlCustomLookAndFeelPainter::DefaultChartHistogramGridLineColor() const { return Rgb(207, 207, 207); }
TColor TvlCustomLookAndFeelPainter::DefaultChartHistogramPlotColor() const { return Rgb(255, 255, 255); }
TColor TvlCustomLookAndFeelPainter::DefaultChartPieDiagramSeriesSiteBorderColor() const { return clBtnShadow; }
TColor TvlCustomLookAndFeelPainter::DefaultChartPieDiagramSeriesSiteCaptionColor() const {
  return Rgb(166, 202, 240);
}
TColor TvlCustomLookAndFeelPainter::DefaultChartPieDiagramSeriesSiteCaptionTextColor() const {
  return Rgb(0, 0, 128);
}
TColor TvlCustomLookAndFeelPainter::DefaultChartToolBoxDataLevelInfoBorderColor() const { return clBtnShadow; }
TColor TvlCustomLookAndFeelPainter::DefaultChartToolBoxItemSeparatorColor() const { return clBtnShadow; }

// --- Protected helpers -----------------------------------------------------------------------

void TvlCustomLookAndFeelPainter::DrawBackground(TvlCanvas* ACanvas, const TRect& R, TBitmap* ABackgroundBitmap,
                                                 TColor ABackgroundColor, Boolean ATransparent) const {
  // An opaque request fills with the colour. A transparent request tiles the bitmap only if one is
  // given and non-empty; otherwise it leaves the canvas untouched.
  if (!ATransparent)
    Fill(ACanvas, R, ABackgroundColor);
  else if (ABackgroundBitmap && !ABackgroundBitmap->Empty())
    ACanvas->FillRect(R, ABackgroundBitmap);
}

// The triangle's width is half the rectangle's width, forced odd so the apex falls on a whole
// pixel. For example, a width of 16 gives w=7 and h=4, with x four pixels in from the left; the
// points are (x,y), (x+6,y) and (x+3,y+3). A width of 1 or less gives w=-1 and nothing is drawn.
void TvlCustomLookAndFeelPainter::DrawDropDownTriangle(TvlCanvas* ACanvas, const TRect& R, TColor AColor) const {
  Integer w = (R.Right - R.Left) / 2;
  if (w % 2 == 0) --w;
  if (w <= 0) return;
  const Integer h = w / 2 + 1;
  const Integer x = (R.Left + R.Right - w) / 2;
  const Integer y = (R.Top + R.Bottom - h) / 2;
  // Brush and pen are set together so the outline and the fill have the same colour.
  ACanvas->Brush()->SetColor(AColor);
  ACanvas->Pen()->SetColor(AColor);
  ACanvas->Polygon({TPoint{x, y}, TPoint{x + w - 1, y}, TPoint{x + w / 2, y + h - 1}});
}

void TvlCustomLookAndFeelPainter::DrawContent(TvlCanvas* ACanvas, const TRect& ABounds, const TRect& ATextAreaBounds,
                                              TvlButtonState AState, TAlignment AAlignmentHorz,
                                              TvlAlignmentVert AAlignmentVert, Boolean AMultiLine,
                                              Boolean AShowEndEllipsis, const String& AText, TFont* AFont,
                                              TColor ATextColor, TColor ABkColor,
                                              const TvlDrawBackgroundEvent& AOnDrawBackground,
                                              Boolean AIsFooter) const {
  // The callback gets the first chance to paint the background. Only when it is absent, or returns
  // false, is ABkColor filled in.
  if (!AOnDrawBackground || !AOnDrawBackground(ACanvas, ABounds)) Fill(ACanvas, ABounds, ABkColor);
  // With empty text only the background is painted, and the font and brush are left unchanged.
  if (AText.empty()) return;
  // A clear brush keeps DrawTexT from painting a box behind the text over the background. The
  // brush is set back to solid afterwards.
  ACanvas->Brush()->SetStyle(bsClear);
  if (AFont) ACanvas->SetFont(AFont);
  // clNone keeps the colour of the font just assigned, or of the canvas font when AFont is null.
  if (ATextColor != clNone) ACanvas->Font()->SetColor(ATextColor);
  ACanvas->DrawTexT(AText, ATextAreaBounds, AAlignmentHorz, AAlignmentVert, AMultiLine, AShowEndEllipsis);
  ACanvas->Brush()->SetStyle(bsSolid);
}

// The top FooterSeparatorSize pixels receive the separator and the rest receives the border. For
// example, R from 0 to 20 with a size of 2 gives a separator from 0 to 2 and a border from 2 to
// 20.
void TvlCustomLookAndFeelPainter::DrawFooterPanelBorder(TvlCanvas* ACanvas, const TRect& R,
                                                        TvlBorders ABorders) const {
  TRect r = R;
  r.Bottom = r.Top + FooterSeparatorSize();
  DrawFooterSeparator(ACanvas, r);
  r = R;
  r.Top += FooterSeparatorSize();
  DrawFooterBorder(ACanvas, r);
}

// The border size is removed on each side. For example, bounds (0,0,100,20) with a border of 1
// give (1,1,99,19), and the text area below becomes (3,3,97,17).
TRect TvlCustomLookAndFeelPainter::FooterCellContentBounds(const TRect& ABounds) const {
  return Deflated(ABounds, FooterCellBorderSize());
}

TRect TvlCustomLookAndFeelPainter::FooterCellTextAreaBounds(const TRect& ABounds) const {
  return Deflated(FooterCellContentBounds(ABounds), 2);
}

// Centres a strip of ASize across one axis and leaves the other axis unchanged. For example, Left
// 0 and Right 11 with ASize 3 give Left 4 and Right 7.
TRect TvlCustomLookAndFeelPainter::CenteredStripRect(const TRect& R, Integer ASize, Boolean AHorizontal) const {
  TRect r = R;
  if (AHorizontal) {
    r.Left = (R.Left + R.Right - ASize) / 2;
    r.Right = r.Left + ASize;
  } else {
    r.Top = (R.Top + R.Bottom - ASize) / 2;
    r.Bottom = r.Top + ASize;
  }
  return r;
}

// --- Start-up and shut-down -------------------------------------------------------------------

void vlLookAndFeelPaintersInitialize() {
  // The registry is created first. The indicator images are loaded after the resource link call,
  // and the scroll bar patterns and glyph size are computed independently.
  vlLookAndFeelResourcesLink();
  Registry = New<TvlExtendedStylePainters>();
  CreateIndicatorImages();
  vlUpdateScrollBarBitmaps();
  ComputeCheckGlyphSize();
}

// FreeAndNil leaves every pointer null, so the getters return null afterwards. CheckGlyphSize
// keeps its last value.
void vlLookAndFeelPaintersFinalize() {
  FreeAndNil(ScrollBarBitmaps[0]);
  FreeAndNil(ScrollBarBitmaps[1]);
  FreeAndNil(IndicatorImages);
  FreeAndNil(Registry);
}

// Registers the two functions as this unit's start-up and shut-down steps.
CL_UNIT_STEPS(vlLookAndFeelPainters, &vlLookAndFeelPaintersInitialize, &vlLookAndFeelPaintersFinalize);
