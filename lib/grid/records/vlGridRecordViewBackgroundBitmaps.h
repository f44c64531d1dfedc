// The record views' background bitmaps: the content and the filter box
// beside the view's background.
#pragma once

#include "lib/grid/core/vlGridCustomView.h"

class TvlCustomGridTableBackgroundBitmaps : public TvlCustomGridBackgroundBitmaps {
  CL_CLASS(TvlCustomGridTableBackgroundBitmaps, TvlCustomGridBackgroundBitmaps)
 public:
  enum : Integer { bbContent = 1, bbFilterBox = 2 };
  void Assign(TPersistent* Source) override;
  Integer GetBitmapStyleIndex(Integer Index) override;

  TBitmap* Content() { return GetBitmapByIndex(bbContent); }
  void SetContent(TBitmap* Value) { SetBitmapByIndex(bbContent, Value); }
  TBitmap* FilterBox() { return GetBitmapByIndex(bbFilterBox); }
  void SetFilterBox(TBitmap* Value) { SetBitmapByIndex(bbFilterBox, Value); }
};
