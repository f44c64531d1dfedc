// The bar painter classes, as far as the manager needs them: one class per
// manager style, created by the manager as the one painter instance that
// every bar window of the manager draws with. The drawing operations come
// with the bar windows; here a painter only keeps the data it was created
// with (the skin painter class of the manager's look and feel, which only
// the skin painter uses).
#pragma once

#include "platform/classes/ObjectModel.h"

class TvlCustomLookAndFeelPainter;
using TvlCustomLookAndFeelPainterClass = TClassOf<TvlCustomLookAndFeelPainter>;

class TnbBarPainter : public TObject {
  CL_CLASS(TnbBarPainter, TObject)
 public:
  // AData: the look and feel's skin painter class (nil when none).
  virtual void Create(TvlCustomLookAndFeelPainterClass AData);

  TvlCustomLookAndFeelPainterClass Data() const { return FData; }

 private:
  TvlCustomLookAndFeelPainterClass FData;
};

using TnbBarPainterClass = TClassOf<TnbBarPainter>;

class TnbBarStandardPainter : public TnbBarPainter {
  CL_CLASS(TnbBarStandardPainter, TnbBarPainter)
};

class TnbBarEnhancedPainter : public TnbBarStandardPainter {
  CL_CLASS(TnbBarEnhancedPainter, TnbBarStandardPainter)
};

class TnbBarFlatPainter : public TnbBarEnhancedPainter {
  CL_CLASS(TnbBarFlatPainter, TnbBarEnhancedPainter)
};

class TnbBarXPPainter : public TnbBarFlatPainter {
  CL_CLASS(TnbBarXPPainter, TnbBarFlatPainter)
};

class TnbBarOffice11Painter : public TnbBarFlatPainter {
  CL_CLASS(TnbBarOffice11Painter, TnbBarFlatPainter)
};

// The painter class of the look-and-feel style (the skin style): the
// standard painter until the skin painter's module stores its own class here
// at start-up (and puts the standard one back at shut-down).
TnbBarPainterClass& nbBarSkinPainterClass();
