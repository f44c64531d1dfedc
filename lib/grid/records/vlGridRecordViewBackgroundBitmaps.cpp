/*
 * Keeps the background bitmaps of a grid view by index, each made on first use. An empty own
 * bitmap falls back to the bitmap of the view's style that the index maps to. The table kind adds
 * content and filter-box mappings to the base's single one. Any change to an own bitmap reports a
 * layout change.
 */
#include "lib/grid/records/vlGridRecordViewBackgroundBitmaps.h"

#include "platform/classes/TypInfoBuild.h"
#include "platform/vcl/Graphics.h"

CL_IMPLEMENT_CLASS_PUBLISHED(TvlCustomGridBackgroundBitmaps, P) {
  using B = TvlCustomGridBackgroundBitmaps;
  P.Property(u"Background", &B::Background, &B::SetBackground);
}
CL_IMPLEMENT_CLASS_PUBLISHED(TvlCustomGridTableBackgroundBitmaps, P) {
  using B = TvlCustomGridTableBackgroundBitmaps;
  P.Property(u"Content", &B::Content, &B::SetContent);
  P.Property(u"FilterBox", &B::FilterBox, &B::SetFilterBox);
}

namespace {

// The table view styles' indexes of the content and the filter box.
constexpr Integer kContentStyleIndex = 1;
constexpr Integer kFilterBoxStyleIndex = 4;

}  // namespace

// --- TvlCustomGridBackgroundBitmaps -------------------------------------------------------------

void TvlCustomGridBackgroundBitmaps::Destroy() {
  for (TBitmap* B : FItems) Free(B);
  FItems.clear();
  inherited::Destroy();
}

void TvlCustomGridBackgroundBitmaps::Assign(TPersistent* Source) {
  if (auto* S = dynamic_cast<TvlCustomGridBackgroundBitmaps*>(Source)) SetBackground(S->Background());
  inherited::Assign(Source);
}

// Only index 0 has a style; -1 means no style bitmap.
Integer TvlCustomGridBackgroundBitmaps::GetBitmapStyleIndex(Integer Index) { return Index == 0 ? 0 : -1; }

TBitmap* TvlCustomGridBackgroundBitmaps::GetStyleBitmap(Integer Index) {
  const Integer StyleIndex = GetBitmapStyleIndex(Index);
  // Nil when the index has no style, or the view or its styles are absent.
  if (StyleIndex == -1 || !GridView() || !GridView()->Styles()) return nullptr;
  return GridView()->Styles()->GetBitmap(StyleIndex);
}

TBitmap* TvlCustomGridBackgroundBitmaps::GetBitmap(Integer Index) {
  TBitmap* Own = GetBitmapByIndex(Index);
  // GetBitmapByIndex never gives nil, so Own is always usable.
  return Own->Empty() ? GetStyleBitmap(Index) : Own;
}

TBitmap* TvlCustomGridBackgroundBitmaps::GetBitmapByIndex(Integer Index) {
  // Grows with nil slots, filled below only when asked: with two slots, Index 3 resizes to four
  // and fills only slot 3.
  if (Integer(FItems.size()) <= Index) FItems.resize(size_t(Index) + 1);
  TBitmap*& Slot = FItems[size_t(Index)];
  if (!Slot) {
    Slot = New<TBitmap>();
    // Edits to this bitmap reach BitmapChanged.
    Slot->SetOnChange(TNotifyEvent(this, &TvlCustomGridBackgroundBitmaps::BitmapChanged));
  }
  return Slot;
}

void TvlCustomGridBackgroundBitmaps::SetBitmapByIndex(Integer Index, TBitmap* Value) {
  // The slot keeps its own bitmap and handler; only the picture is copied.
  GetBitmapByIndex(Index)->Assign(Value);
}

void TvlCustomGridBackgroundBitmaps::BitmapChanged(TObject*) { Changed(vcLayout); }

// --- TvlCustomGridTableBackgroundBitmaps --------------------------------------------------------

void TvlCustomGridTableBackgroundBitmaps::Assign(TPersistent* Source) {
  if (auto* S = dynamic_cast<TvlCustomGridTableBackgroundBitmaps*>(Source)) {
    SetContent(S->Content());
    SetFilterBox(S->FilterBox());
  }
  inherited::Assign(Source);
}

Integer TvlCustomGridTableBackgroundBitmaps::GetBitmapStyleIndex(Integer Index) {
  switch (Index) {
    case bbContent:
      return kContentStyleIndex;
    case bbFilterBox:
      return kFilterBoxStyleIndex;
    default:
      // Index 0 still maps to style 0.
      return inherited::GetBitmapStyleIndex(Index);
  }
}
