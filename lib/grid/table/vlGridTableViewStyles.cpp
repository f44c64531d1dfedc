#include "lib/grid/table/vlGridTableViewStyles.h"

#include "platform/classes/TypInfoBuild.h"
#include "platform/vcl/Graphics.h"

CL_IMPLEMENT_CLASS_PUBLISHED(TvlGridTableBackgroundBitmaps, P) {
  using B = TvlGridTableBackgroundBitmaps;
  P.Property(u"Footer", &B::Footer, &B::SetFooter);
  P.Property(u"Header", &B::Header, &B::SetHeader);
  P.Property(u"Group", &B::Group, &B::SetGroup);
  P.Property(u"GroupByBox", &B::GroupByBox, &B::SetGroupByBox);
  P.Property(u"Indicator", &B::Indicator, &B::SetIndicator);
  P.Property(u"Preview", &B::Preview, &B::SetPreview);
}

// --- Background bitmaps ---------------------------------------------------------------------

void TvlGridTableBackgroundBitmaps::Assign(TPersistent* Source) {
  if (auto* S = dynamic_cast<TvlGridTableBackgroundBitmaps*>(Source))
    for (Integer I = bbFooter; I <= bbPreview; ++I) SetBitmapByIndex(I, S->GetBitmapByIndex(I));
  inherited::Assign(Source);
}

Integer TvlGridTableBackgroundBitmaps::GetBitmapStyleIndex(Integer Index) {
  switch (Index) {
    case bbFooter: return vsFooter;
    case bbHeader: return vsHeader;
    case bbGroup: return vsGroup;
    case bbGroupByBox: return vsGroupByBox;
    case bbIndicator: return vsIndicator;
    case bbPreview: return vsPreview;
    default: return inherited::GetBitmapStyleIndex(Index);
  }
}
