// The styles holder of an item: the style of each slot with a snapshot of
// the values the item's controls last read from it.
#include "lib/bars/items/nbBarItems.h"
#include "lib/foundation/vlStyles.h"
#include "platform/vcl/Graphics.h"

// Keeps, for a fixed number of style slots, each slot's style together with a snapshot of the
// color, font and text color last read from it, and reports through OnChange how much the item's
// look changed. One listener object is registered on each distinct style in the slots and forwards
// StyleChanged and StyleRemoved back to the holder. Every change re-reads the affected slot in
// CompareSlot, compares it with the snapshot and stores the new snapshot. A font difference raises
// sckStructure and a color difference raises sckDrawing. BeginChange and EndChange batch these
// events so that only the strongest one is reported, once.
CL_IMPLEMENT_CLASS(TnbBarItemStylesData)

struct TnbBarItemStylesData::TSnapshot {
  // The slot's style. The remaining fields are values read from it at the last comparison and stay
  // at their defaults while no style is set.
  TvlStyle* Style{};
  // A value missing from this set counts as absent, whatever its field holds.
  TvlStyleValues Assigned{};
  TColor Color{};
  Integer FontHeight{};
  Integer FontOrientation{};
  TFontPitch FontPitch{};
  TFontStyles FontStyle{};
  TFontCharset FontCharset{};
  String FontName;
  TColor TextColor{};
};

// Hears the styles of the holder; the holder owns it.
class TnbBarItemStyleListener : public TvlIUnknownObject, public IvlStyleChangeListener {
  CL_CLASS(TnbBarItemStyleListener, TvlIUnknownObject)
 public:
  TnbBarItemStylesData* Holder{};
  HRESULT QueryInterface(const TGUID& IID, void** Obj) override { return TvlIUnknownObject::QueryInterface(IID, Obj); }
  // Reference counting does nothing here: the holder frees the listener itself with FreeAndNil in
  // Destroy.
  Integer _AddRef() override { return -1; }
  Integer _Release() override { return -1; }
  // Holder is set in Create right after construction, and both callbacks use it unchecked.
  void StyleChanged(TvlCustomStyle* Sender) override { Holder->StyleChanged(Sender); }
  void StyleRemoved(TvlCustomStyle* Sender) override { Holder->StyleRemoved(Sender); }
};

CL_IMPLEMENT_CLASS(TnbBarItemStyleListener)

void TnbBarItemStylesData::Create(TPersistent* AOwner, Integer AStyleCount) {
  inherited::Create(AOwner);
  FChangeKind = sckNone;
  // A negative count becomes 0, and the array always gets at least one element. For example,
  // AStyleCount -3 gives FStyleCount 0 and one zeroed snapshot, so FStylesData is never null after
  // Create.
  FStyleCount = AStyleCount < 0 ? 0 : AStyleCount;
  FStylesData = new TSnapshot[size_t(FStyleCount > 0 ? FStyleCount : 1)]();
  FListener = New<TnbBarItemStyleListener>();
  FListener->Holder = this;
}

void TnbBarItemStylesData::Destroy() {
  // Set first so that DoChange reports nothing while the slots are torn down.
  FIsDestroying = true;
  if (FStylesData && FListener)
    for (Integer i = 0; i < FStyleCount; ++i) {
      TvlStyle* style = FStylesData[i].Style;
      // The slot is cleared before UsesStyle is asked, so the listener leaves a style only at its
      // last slot. With one style in slots 0 and 2, it is kept at i=0 and removed at i=2.
      FStylesData[i].Style = nullptr;
      if (style && !UsesStyle(style, -1)) style->RemoveListener(FListener);
    }
  delete[] FStylesData;
  FStylesData = nullptr;
  FreeAndNil(FListener);
  inherited::Destroy();
}

TvlStyle* TnbBarItemStylesData::Styles(Integer AIndex) const {
  // An out-of-range index gives nullptr instead of reading outside the array.
  return AIndex >= 0 && AIndex < FStyleCount ? FStylesData[AIndex].Style : nullptr;
}

// An AExceptIndex of -1 matches no slot, so every slot is searched.
Boolean TnbBarItemStylesData::UsesStyle(TvlCustomStyle* AStyle, Integer AExceptIndex) const {
  for (Integer i = 0; i < FStyleCount; ++i)
    if (i != AExceptIndex && FStylesData[i].Style == AStyle) return true;
  return false;
}

void TnbBarItemStylesData::SetStyles(Integer AIndex, TvlStyle* Value) {
  if (AIndex < 0 || AIndex >= FStyleCount || FStylesData[AIndex].Style == Value) return;
  TvlStyle* old = FStylesData[AIndex].Style;
  FStylesData[AIndex].Style = Value;
  // The slot already holds Value at this point, so old is checked against all slots. Value is
  // registered only when no other slot held it, which keeps one registration per distinct style.
  if (old && !UsesStyle(old, -1)) old->RemoveListener(FListener);
  if (Value && !UsesStyle(Value, AIndex)) Value->AddListener(FListener);
  // Comparing at once makes a style switch raise its change event immediately.
  CompareSlot(AIndex);
}

namespace {

// Two optional values differ when only one side has it, or both have it
// and the values differ.
Boolean OptionalDiffers(Boolean AOld, Boolean ANew, Boolean ADiffer) {
  // Example: old had the value and new does not, so the result is true whatever ADiffer says.
  if (!AOld && !ANew) return false;
  if (AOld != ANew) return true;
  return ADiffer;
}

}  // namespace

void TnbBarItemStylesData::CompareSlot(Integer AIndex) {
  TSnapshot& old = FStylesData[AIndex];
  // Starts from defaults, so without a style or font the font fields compare as defaults.
  TSnapshot now;
  now.Style = old.Style;
  if (TvlStyle* style = old.Style) {
    now.Assigned = style->AssignedValues();
    now.Color = style->Color();
    now.TextColor = style->TextColor();
    if (TFont* font = style->Font()) {
      now.FontHeight = font->Height();
      now.FontOrientation = font->Orientation();
      now.FontPitch = font->Pitch();
      now.FontStyle = font->Style();
      now.FontCharset = font->Charset();
      now.FontName = font->Name();
    }
  }
  const auto has = [](const TSnapshot& S, TvlStyleValue V) { return S.Assigned.Contains(V); };
  const Boolean colorChanged = OptionalDiffers(has(old, svColor), has(now, svColor),
                                               ColorToRGB(old.Color) != ColorToRGB(now.Color));
  const Boolean fontChanged =
      OptionalDiffers(has(old, svFont), has(now, svFont),
                      old.FontHeight != now.FontHeight || old.FontOrientation != now.FontOrientation ||
                          old.FontPitch != now.FontPitch || old.FontStyle != now.FontStyle ||
                          old.FontCharset != now.FontCharset || old.FontName != now.FontName);
  const Boolean textColorChanged = OptionalDiffers(has(old, svTextColor), has(now, svTextColor),
                                                   ColorToRGB(old.TextColor) != ColorToRGB(now.TextColor));
  // The snapshot is stored before DoChange, so a comparison started from the handler starts from
  // the new values.
  old = now;
  // A font change outranks color changes: only sckStructure is raised.
  if (fontChanged)
    DoChange(sckStructure);
  else if (colorChanged || textColorChanged)
    DoChange(sckDrawing);
}

void TnbBarItemStylesData::DoChange(TnbBarItemStyleChangeKind AKind) {
  if (FIsDestroying) return;
  if (FChangeEventLockCount > 0) {
    // The strongest change is told once when the lock ends.
    if (FChangeKind == sckNone || AKind == sckStructure) FChangeKind = AKind;
    return;
  }
  if (OnChange.Assigned()) OnChange(this, AKind);
}

void TnbBarItemStylesData::EndChange() {
  // An EndChange without a matching BeginChange leaves the count at zero.
  if (FChangeEventLockCount > 0) --FChangeEventLockCount;
  if (FChangeEventLockCount == 0 && FChangeKind != sckNone) {
    const TnbBarItemStyleChangeKind kind = FChangeKind;
    // Reset before reporting, so the lock no longer holds this kind.
    FChangeKind = sckNone;
    DoChange(kind);
  }
}

void TnbBarItemStylesData::StyleChanged(TvlCustomStyle* Sender) {
  // Several slots sharing the style produce a single event.
  BeginChange();
  for (Integer i = 0; i < FStyleCount; ++i)
    if (FStylesData[i].Style == Sender) CompareSlot(i);
  EndChange();
}

void TnbBarItemStylesData::StyleRemoved(TvlCustomStyle* Sender) {
  BeginChange();
  for (Integer i = 0; i < FStyleCount; ++i)
    if (FStylesData[i].Style == Sender) {
      // Cleared before the comparison, so each value the style had assigned shows up as a change.
      FStylesData[i].Style = nullptr;
      CompareSlot(i);
    }
  // The listener leaves the removed style once, however many slots held it.
  Sender->RemoveListener(FListener);
  EndChange();
}

TBitmap* TnbBarItemStylesData::GetBitmap(Integer AIndex) const {
  TvlStyle* style = Styles(AIndex);
  // Gives a value only when the style assigned it; otherwise nullptr, or clNone for the colors
  // below.
  return style && style->AssignedValues().Contains(svBitmap) ? style->Bitmap() : nullptr;
}

TColor TnbBarItemStylesData::GetColor(Integer AIndex) const {
  TvlStyle* style = Styles(AIndex);
  return style && style->AssignedValues().Contains(svColor) ? style->Color() : clNone;
}

TFont* TnbBarItemStylesData::GetFont(Integer AIndex) const {
  TvlStyle* style = Styles(AIndex);
  return style && style->AssignedValues().Contains(svFont) ? style->Font() : nullptr;
}

TColor TnbBarItemStylesData::GetTextColor(Integer AIndex) const {
  TvlStyle* style = Styles(AIndex);
  return style && style->AssignedValues().Contains(svTextColor) ? style->TextColor() : clNone;
}
