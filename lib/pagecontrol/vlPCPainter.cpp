#include "lib/pagecontrol/vlPCPainter.h"

#include <algorithm>

#include "lib/foundation/nbCore.h"
#include "lib/pagecontrol/vlPCConsts.h"
#include "platform/rtl/Strings.h"
#include "platform/vcl/Graphics.h"

namespace {

TvlPCPaintersFactory* gFactory = nullptr;

}  // namespace

// --- TvlPCCustomPainter -------------------------------------------------------------------------

CL_IMPLEMENT_CLASS(TvlPCCustomPainter)

void TvlPCCustomPainter::Create(TvlCustomTabControl* AParent) {
  inherited::Create();
  FParentControl = AParent;
}

Integer TvlPCCustomPainter::CalculateTabNormalWidth(TvlTab* ATab) { AbstractError(); }
Integer TvlPCCustomPainter::CalculateTabNormalHeight() { AbstractError(); }
Integer TvlPCCustomPainter::GetMinTabNormalWidth(Integer ATabVisibleIndex) { AbstractError(); }

void TvlPCCustomPainter::GetTabRectCorrection(Integer ATabVisibleIndex, TvlPCRectCorrection& ACorrection) {
  ACorrection = TvlPCRectCorrection{};
}

TColor TvlPCCustomPainter::GetClientColor() { return GetDefaultClientColor(); }

TColor TvlPCCustomPainter::GetDefaultClientColor() { return FParentControl->Color(); }

void TvlPCCustomPainter::GetClientRectOffsets(TRect& R) {
  GetTabsRectOffsets(R);
  if (!IsFrameDrawn()) return;
  const Integer frame = GetFrameWidth();
  R.Left += frame;
  R.Top += frame;
  R.Right += frame;
  R.Bottom += frame;
}

void TvlPCCustomPainter::GetTabsRectOffsets(TRect& R) {
  R = TRect{};
  TvlCustomTabControl* c = FParentControl;
  if (c->HideTabs() || c->RowCount() == 0) return;
  const TRect topOrLeft = c->ExtendedTopOrLeftTabsRect();
  const TRect bottomOrRight = c->ExtendedBottomOrRightTabsRect();
  const Boolean bothSides = (c->TabPosition() == tpTop || c->TabPosition() == tpLeft)
                                ? c->TopOrLeftPartRowCount() != c->RowCount()
                                : c->TopOrLeftPartRowCount() != 0;
  const Boolean noRowWidth = c->TabsPosition().NormalRowWidth < 1;
  switch (c->TabPosition()) {
    case tpTop:
      R.Top = topOrLeft.Bottom;
      if (bothSides) R.Bottom = c->Height() - bottomOrRight.Top;
      break;
    case tpBottom:
      R.Top = noRowWidth ? topOrLeft.Top : c->Height() - bottomOrRight.Top;
      if (c->TopOrLeftPartRowCount() != 0) R.Bottom = topOrLeft.Bottom;
      break;
    case tpLeft:
      R.Top = topOrLeft.Right;
      if (bothSides) R.Bottom = c->Width() - bottomOrRight.Left;
      break;
    case tpRight:
      R.Top = noRowWidth ? topOrLeft.Left : c->Width() - bottomOrRight.Left;
      if (c->TopOrLeftPartRowCount() != 0) R.Bottom = topOrLeft.Right;
      break;
  }
}

Boolean TvlPCCustomPainter::IsFrameDrawn() { return FParentControl->ShowFrame(); }

namespace {

// Offsets given for tabs on top, turned to the tab position.
TRect DeflateByOffsets(const TRect& ABounds, const TRect& O, TvlTabPosition APosition) {
  TRect d;
  switch (APosition) {
    case tpTop: d = O; break;
    case tpBottom: d = TRect{O.Right, O.Bottom, O.Left, O.Top}; break;
    case tpLeft: d = TRect{O.Top, O.Right, O.Bottom, O.Left}; break;
    case tpRight: d = TRect{O.Bottom, O.Left, O.Top, O.Right}; break;
  }
  return vlPCNormalizeRect(
      TRect{ABounds.Left + d.Left, ABounds.Top + d.Top, ABounds.Right - d.Right, ABounds.Bottom - d.Bottom});
}

}  // namespace

TRect TvlPCCustomPainter::GetClientRect() {
  TRect offsets;
  GetClientRectOffsets(offsets);
  return DeflateByOffsets(TRect{0, 0, FParentControl->Width(), FParentControl->Height()}, offsets,
                          FParentControl->TabPosition());
}

TRect TvlPCCustomPainter::GetPageFrameRect() {
  TRect offsets;
  GetTabsRectOffsets(offsets);
  return DeflateByOffsets(TRect{0, 0, FParentControl->Width(), FParentControl->Height()}, offsets,
                          FParentControl->TabPosition());
}

TColor TvlPCCustomPainter::GetTabTextColor(Integer ATabVisibleIndex) {
  TvlTab* tab = FParentControl->VisibleTabList()->GetTab(ATabVisibleIndex);
  if (tab->Highlighted()) return GetHighlightedTextColor(ATabVisibleIndex, clHighlightText);
  if (tab->HotTrack()) return GetHotTrackTextColor();
  return clBtnText;
}

TColor TvlPCCustomPainter::GetHighlightedTextColor(Integer ATabVisibleIndex, TColor AFallback) {
  // The themed text colour of native painting comes with the native styles.
  return AFallback;
}

TColor TvlPCCustomPainter::GetHotTrackTextColor() { return clHotLight; }

void TvlPCCustomPainter::DrawClientArea() {
  TvlCanvas* canvas = FParentControl->Canvas();
  canvas->Brush()->SetStyle(bsSolid);
  canvas->FillRect(GetClientRect(), GetClientColor());
}

void TvlPCCustomPainter::InvalidateTab(Integer ATabVisibleIndex) {
  FParentControl->InvalidateRect(FParentControl->VisibleTabList()->GetTab(ATabVisibleIndex)->VisibleRect(), false);
}

// --- TvlPCPaintersFactory ------------------------------------------------------------------------

CL_IMPLEMENT_CLASS(TvlPCPaintersFactory)

void TvlPCPaintersFactory::Destroy() {
  if (gFactory == this) gFactory = nullptr;
  inherited::Destroy();
}

void TvlPCPaintersFactory::RegisterPCPainterClass(TvlPCPainterClass APainterClass) {
  if (std::find(FPainterClassList.begin(), FPainterClassList.end(), APainterClass) != FPainterClassList.end())
    return;
  FPainterClassList.push_back(APainterClass);
}

void TvlPCPaintersFactory::UnregisterPCPainterClass(TvlPCPainterClass APainterClass) {
  std::erase(FPainterClassList, APainterClass);
}

TvlPCPainterClass TvlPCPaintersFactory::GetPainterClass(TvlPCStandardStyle AStandardStyle) {
  for (const TvlPCPainterClass& c : FPainterClassList)
    if (c->IsStandardStyle() && c->GetStandardStyle() == AStandardStyle) return c;
  return TvlPCPainterClass();
}

TvlPCPainterClass TvlPCPaintersFactory::GetPainterClassByID(TvlPCStyleID AStyleID) {
  for (const TvlPCPainterClass& c : FPainterClassList)
    if (c->GetStyleID() == AStyleID) return c;
  return TvlPCPainterClass();
}

TvlPCPainterClass TvlPCPaintersFactory::GetPainterClass(const String& AStyleName) {
  const String name = AnsiUpperCase(AStyleName);
  for (const TvlPCPainterClass& c : FPainterClassList)
    if (AnsiUpperCase(c->GetStyleName()) == name) return c;
  return TvlPCPainterClass();
}

TvlPCStyleID TvlPCPaintersFactory::GetStyleID(TvlLookAndFeel* ALookAndFeel) {
  for (auto it = FPainterClassList.rbegin(); it != FPainterClassList.rend(); ++it)
    if ((*it)->HasLookAndFeel(ALookAndFeel)) return (*it)->GetStyleID();
  return -1;
}

TvlPCStyleID TvlPCPaintersFactory::GetDefaultStyleID(TvlLookAndFeel* ALookAndFeel) {
  if (FPainterClassList.empty())
    throw EnbException(u"TvlPCPaintersFactory.GetDefaultStyleID: " +
                       vlGetResourceStringText(svlPCNoRegisteredStyles));
  for (auto it = FPainterClassList.rbegin(); it != FPainterClassList.rend(); ++it)
    if ((*it)->IsDefault(ALookAndFeel)) return (*it)->GetStyleID();
  return FPainterClassList.front()->GetStyleID();
}

TvlPCCustomPainter* TvlPCPaintersFactory::GetPainterInstance(TvlPCPainterClass APainterClass,
                                                             TvlCustomTabControl* AParent) {
  if (!APainterClass)
    throw EnbException(u"TvlPCPaintersFactory.GetPainterInstance: " +
                       vlGetResourceStringText(svlPCPainterClassError));
  return CreateFrom(APainterClass, AParent);
}

void TvlPCPaintersFactory::FreePainterInstance(TvlPCCustomPainter*& APainter) { FreeAndNil(APainter); }

void RegisterPCPainterClass(TvlPCPainterClass APainterClass) {
  if (!gFactory) gFactory = New<TvlPCPaintersFactory>();
  gFactory->RegisterPCPainterClass(APainterClass);
}

void UnregisterPCPainterClass(TvlPCPainterClass APainterClass) {
  if (!gFactory) return;
  gFactory->UnregisterPCPainterClass(APainterClass);
  if (gFactory->GetPainterClassCount() == 0) Free(gFactory);
}

TvlPCPaintersFactory* PaintersFactory() { return gFactory; }
