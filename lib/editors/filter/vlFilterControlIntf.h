// What a component whose filter the filter builder edits offers (kept apart
// from the builder's own header so that a component can offer it without
// taking in the editors).
#pragma once

#include "lib/data/vlValueTypes.h"
#include "platform/classes/Interfaces.h"

class TvlFilterCriteria;
class TvlCustomEditProperties;

// Indexes run from 0 to ItemCount() - 1.
class IvlFilterControl : public virtual IInterface {
  CL_INTERFACE(IvlFilterControl, "{B9890E09-5400-428D-8F72-1FF8FD15937C}")
 public:
  virtual void ItemCaption(Integer AIndex, String& ACaption) = 0;
  virtual Integer ItemCount() = 0;
  virtual TvlFilterCriteria* FilterCriteria() = 0;  // may be nil
  virtual TObject* ItemLink(Integer AIndex) = 0;
  virtual Integer ItemLinkID(Integer AIndex) = 0;
  virtual void ItemLinkName(Integer AIndex, String& AName) = 0;
  virtual void ItemFieldName(Integer AIndex, String& AName) = 0;
  virtual TvlCustomEditProperties* ItemProperties(Integer AIndex) = 0;  // may be nil
  virtual TvlValueTypeClass ItemValueType(Integer AIndex) = 0;
};
