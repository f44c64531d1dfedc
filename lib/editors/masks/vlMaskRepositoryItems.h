// Repository items of the mask, spin and time editors. Each owns one properties object
// of its editor kind, shared by the editors and grid columns that point at
// it; the area's start-up registers the classes for streaming and the
// default editors among them.
#pragma once

#include "lib/editors/framework/vlEditRepository.h"

class TvlMaskEditProperties;
class TvlSpinEditProperties;
class TvlTimeEditProperties;
class TvlButtonEditProperties;

class TvlEditRepositoryMaskItem : public TvlEditRepositoryItem {
  CL_CLASS(TvlEditRepositoryMaskItem, TvlEditRepositoryItem)
 public:
  TvlCustomEditPropertiesClass GetEditPropertiesClass() const override;
  // The item's own object; writing copies the settings of Value into it.
  TvlMaskEditProperties* Properties() const;
  void SetProperties(TvlMaskEditProperties* Value);
};

class TvlEditRepositorySpinItem : public TvlEditRepositoryItem {
  CL_CLASS(TvlEditRepositorySpinItem, TvlEditRepositoryItem)
 public:
  TvlCustomEditPropertiesClass GetEditPropertiesClass() const override;
  // The item's own object; writing copies the settings of Value into it.
  TvlSpinEditProperties* Properties() const;
  void SetProperties(TvlSpinEditProperties* Value);
};

class TvlEditRepositoryTimeItem : public TvlEditRepositoryItem {
  CL_CLASS(TvlEditRepositoryTimeItem, TvlEditRepositoryItem)
 public:
  TvlCustomEditPropertiesClass GetEditPropertiesClass() const override;
  // The item's own object; writing copies the settings of Value into it.
  TvlTimeEditProperties* Properties() const;
  void SetProperties(TvlTimeEditProperties* Value);
};

class TvlEditRepositoryButtonItem : public TvlEditRepositoryItem {
  CL_CLASS(TvlEditRepositoryButtonItem, TvlEditRepositoryItem)
 public:
  TvlCustomEditPropertiesClass GetEditPropertiesClass() const override;
  // The item's own object; writing copies the settings of Value into it.
  TvlButtonEditProperties* Properties() const;
  void SetProperties(TvlButtonEditProperties* Value);
};
