// The process-wide registry of the view kinds, each with a description and
// an optional hint ("Table|..."), so that tools can list the kinds a level
// can show. The view kinds register themselves at start-up; the registry is
// made (sorted, and registering its classes for streaming) by the view
// unit's start-up step.
#pragma once

#include "lib/foundation/vlClasses.h"

// Sorted by description without regard to case, except that every
// description beginning with "DB" comes after all the others.
class TvlGridRegisteredViews : public TvlRegisteredClasses {
  CL_CLASS(TvlGridRegisteredViews, TvlRegisteredClasses)
 public:
  Integer CompareItems(Integer AIndex1, Integer AIndex2) override;
};

// Nil before the view unit's start-up and after its shut-down.
TvlGridRegisteredViews* vlGridRegisteredViews();
void vlSetGridRegisteredViews(TvlGridRegisteredViews* Value);
