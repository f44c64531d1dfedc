// The state-indicator style (declared in nbStatusBarPanelStyles.h): a row of
// 17 x 8 lamp bitmaps, Spacing pixels before the first and after each.
#include <algorithm>

#include "lib/bars/statusbar/nbStatusBarPainters.h"
#include "lib/bars/statusbar/nbStatusBarPanelStyles.h"
#include "platform/classes/Resources.h"
#include "platform/classes/TypInfoBuild.h"
#include "platform/rtl/Finally.h"
#include "platform/rtl/Numbers.h"
#include "platform/vcl/Graphics.h"

namespace {

// Indexed by the ordinal of the indicator type. LoadBitmap uses the first entry for an ordinal
// past the end, and a resource that is not found leaves the bitmap empty.
const Char* const LampBitmapNames[] = {u"NBSTATUSBAR_GRAY",  u"NBSTATUSBAR_YELLOW", u"NBSTATUSBAR_BLUE",
                                       u"NBSTATUSBAR_GREEN", u"NBSTATUSBAR_RED",    u"NBSTATUSBAR_TEAL",
                                       u"NBSTATUSBAR_PURPLE"};

// Spacing comes from form data: the sums stay within Integer.
Integer AddLampWidths(Integer A, Integer B) {
  // Widening to long long keeps the sum exact, and the clamp then saturates it. For example,
  // MaxInt + 4 gives MaxInt instead of wrapping to a negative coordinate.
  const long long sum = static_cast<long long>(A) + B;
  return static_cast<Integer>(std::clamp<long long>(sum, MinInt, MaxInt));
}

// Drawing and the minimum width both count an item only when this holds. Hidden items and types
// whose resource was not found take no space.
Boolean IsLampShown(TnbStatusBarStateIndicatorItem* AItem) {
  return AItem->Visible() && AItem->IndicatorBitmap() && !AItem->IndicatorBitmap()->Empty();
}

}  // namespace

// --- TnbStatusBarStateIndicatorItem ---------------------------------------------------------

CL_IMPLEMENT_CLASS_PUBLISHED(TnbStatusBarStateIndicatorItem, P) {
  using T = TnbStatusBarStateIndicatorItem;
  // These defaults equal the values Create sets.
  P.Property(u"IndicatorType", &T::IndicatorType, &T::SetIndicatorType).Default(sitOff);
  P.Property(u"Visible", &T::Visible, &T::SetVisible).Default(true);
}

void TnbStatusBarStateIndicatorItem::Create(TCollection* Collection) {
  inherited::Create(Collection);
  // The item owns the bitmap and frees it in Destroy; it is made before LoadBitmap so the load
  // always has a target.
  FIndicatorBitmap = New<TBitmap>();
  FIndicatorType = sitOff;
  FVisible = true;
  // The sitOff lamp is loaded directly, because SetIndicatorType returns early for an unchanged
  // value and would never load it.
  LoadBitmap();
}

void TnbStatusBarStateIndicatorItem::Destroy() {
  FreeAndNil(FIndicatorBitmap);
  inherited::Destroy();
}

void TnbStatusBarStateIndicatorItem::Assign(TPersistent* Source) {
  // Copying goes through the setters, so the lamp reloads and Changed fires; the bitmap follows
  // from the type and is not copied itself.
  if (auto* source = dynamic_cast<TnbStatusBarStateIndicatorItem*>(Source)) {
    SetIndicatorType(source->IndicatorType());
    SetVisible(source->Visible());
  } else {
    inherited::Assign(Source);
  }
}

void TnbStatusBarStateIndicatorItem::LoadBitmap() {
  const size_t type = size_t(FIndicatorType);
  const Char* name = type < std::size(LampBitmapNames) ? LampBitmapNames[type] : LampBitmapNames[0];
  // The resource is looked up first; when it is missing, assigning nullptr empties the bitmap
  // instead of keeping the previous type's lamp.
  if (FindResourceW(HInstance, name, RT_BITMAP))
    FIndicatorBitmap->LoadFromResourceName(HInstance, name);
  else
    FIndicatorBitmap->Assign(nullptr);
}

void TnbStatusBarStateIndicatorItem::SetIndicatorType(TnbStatusBarStateIndicatorType Value) {
  // The early return keeps repeated assignments from reloading the resource and notifying the
  // collection.
  if (FIndicatorType == Value) return;
  FIndicatorType = Value;
  LoadBitmap();
  Changed(false);
}

void TnbStatusBarStateIndicatorItem::SetVisible(Boolean Value) {
  if (FVisible == Value) return;
  FVisible = Value;
  Changed(false);
}

// --- TnbStatusBarStateIndicators ------------------------------------------------------------

CL_IMPLEMENT_CLASS(TnbStatusBarStateIndicators)

void TnbStatusBarStateIndicators::Create() { inherited::Create(ClassOf<TnbStatusBarStateIndicatorItem>()); }

TnbStatusBarStateIndicatorItem* TnbStatusBarStateIndicators::Add() {
  return static_cast<TnbStatusBarStateIndicatorItem*>(inherited::Add());
}

TnbStatusBarStateIndicatorItem* TnbStatusBarStateIndicators::Insert(Integer Index) {
  // BeginUpdate batches the Add and the move into one update, and Finally ends it even if SetIndex
  // throws.
  BeginUpdate();
  Finally end([&] { EndUpdate(); });
  TnbStatusBarStateIndicatorItem* result = Add();
  // After Add, Count is at least 1. For example, Insert(10) on 3 items clamps to index 3 (last),
  // and a negative index puts the item first.
  result->SetIndex(std::clamp(Index, 0, Count() - 1));
  return result;
}

TnbStatusBarStateIndicatorItem* TnbStatusBarStateIndicators::Items(Integer Index) const {
  return static_cast<TnbStatusBarStateIndicatorItem*>(inherited::Items(Index));
}

// Every item change is forwarded as one event, whichever item changed; the panel style hooks it to
// call its own Changed.
void TnbStatusBarStateIndicators::Update(TCollectionItem*) {
  if (Assigned(FOnChange)) FOnChange(this);
}

// --- TnbStatusBarStateIndicatorPanelStyle ---------------------------------------------------

CL_IMPLEMENT_CLASS_PUBLISHED(TnbStatusBarStateIndicatorPanelStyle, P) {
  using T = TnbStatusBarStateIndicatorPanelStyle;
  P.Property(u"Color", &T::Color, &T::SetColor).Type(TypeInfoTColor()).Stored(&T::IsColorStored);
  P.Property(u"Indicators", &T::Indicators, &T::SetIndicators);
  P.Property(u"Spacing", &T::Spacing, &T::SetSpacing).Default(4);
}

void TnbStatusBarStateIndicatorPanelStyle::Create(TnbStatusBarPanel* AOwner) {
  inherited::Create(AOwner);
  // This value matches the property's Default(4) and what RestoreDefaults puts back.
  FSpacing = 4;
  FIndicators = New<TnbStatusBarStateIndicators>();
  // The style owns the collection, and each item change reaches IndicatorChangeHandler, which
  // calls Changed.
  FIndicators->SetOnChange(TNotifyEvent(this, &TnbStatusBarStateIndicatorPanelStyle::IndicatorChangeHandler));
}

void TnbStatusBarStateIndicatorPanelStyle::Destroy() {
  // Unhooking before the free keeps notifications raised during teardown from reaching this style.
  if (FIndicators) FIndicators->SetOnChange(TNotifyEvent());
  FreeAndNil(FIndicators);
  inherited::Destroy();
}

void TnbStatusBarStateIndicatorPanelStyle::DoAssign(TnbStatusBarPanelStyle* ASource) {
  inherited::DoAssign(ASource);
  if (auto* source = dynamic_cast<TnbStatusBarStateIndicatorPanelStyle*>(ASource)) {
    SetSpacing(source->Spacing());
    // SetIndicators copies the source's items into this style's own collection, so the two styles
    // never share one.
    SetIndicators(source->Indicators());
  }
}

void TnbStatusBarStateIndicatorPanelStyle::RestoreDefaults() {
  // Only Spacing is reset here; the indicator list is left as it is.
  FSpacing = 4;
  inherited::RestoreDefaults();
}

void TnbStatusBarStateIndicatorPanelStyle::DrawContent(TvlCanvas* ACanvas, const TRect& R,
                                                       TnbStatusBarPainterClass APainter) {
  inherited::DrawContent(ACanvas, R, APainter);
  // The first lamp starts Spacing pixels in, and each shown lamp advances x by its width plus
  // Spacing. For example, with R.Left 10, Spacing 4 and two 17-wide lamps, they are drawn at 14
  // and 35, and x ends at 56.
  Integer x = AddLampWidths(R.Left, FSpacing);
  for (Integer i = 0; i < FIndicators->Count(); ++i) {
    TnbStatusBarStateIndicatorItem* item = FIndicators->Items(i);
    if (!IsLampShown(item)) continue;
    // Lamps past the panel are clipped anyway (and a huge spacing would
    // run the coordinates out of range).
    if (x >= R.Right) break;
    TBitmap* bitmap = item->IndicatorBitmap();
    // For example, with R.Top 0, R.Bottom 20 and an 8-high bitmap, the lamp is drawn at y = 10 - 4
    // = 6.
    ACanvas->Draw(x, (R.Top + R.Bottom) / 2 - bitmap->Height() / 2, bitmap);
    x = AddLampWidths(x, AddLampWidths(bitmap->Width(), FSpacing));
  }
}

Integer TnbStatusBarStateIndicatorPanelStyle::GetMinWidth() {
  // An empty list reports 20. Otherwise the width is Spacing plus width + Spacing for each shown
  // lamp: Spacing 4 and three 17-wide lamps give 4 + 3 * 21 = 67. If every item is hidden, the
  // result is just Spacing.
  if (FIndicators->Count() == 0) return 20;
  Integer result = FSpacing;
  for (Integer i = 0; i < FIndicators->Count(); ++i) {
    TnbStatusBarStateIndicatorItem* item = FIndicators->Items(i);
    if (IsLampShown(item)) result = AddLampWidths(result, AddLampWidths(item->IndicatorBitmap()->Width(), FSpacing));
  }
  return result;
}

void TnbStatusBarStateIndicatorPanelStyle::SetIndicators(TnbStatusBarStateIndicators* Value) {
  // The style keeps its own collection and copies Value's items into it; Value stays the caller's.
  FIndicators->Assign(Value);
}

void TnbStatusBarStateIndicatorPanelStyle::SetSpacing(Integer Value) {
  if (FSpacing == Value) return;
  FSpacing = Value;
  Changed();
}

void TnbStatusBarStateIndicatorPanelStyle::IndicatorChangeHandler(TObject*) { Changed(); }
