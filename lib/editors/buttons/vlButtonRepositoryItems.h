// Repository items of the check box and the radio group. Each owns one properties object
// of its editor kind, shared by the editors and grid columns that point at
// it; the area's start-up registers the classes for streaming and the
// default editors among them.
#pragma once

#include "lib/editors/framework/vlEditRepository.h"

class TvlCheckBoxProperties;
class TvlRadioGroupProperties;
class TvlDateEditProperties;

class TvlEditRepositoryCheckBoxItem : public TvlEditRepositoryItem {
  CL_CLASS(TvlEditRepositoryCheckBoxItem, TvlEditRepositoryItem)
 public:
  TvlCustomEditPropertiesClass GetEditPropertiesClass() const override;
  // The item's own object; writing copies the settings of Value into it.
  TvlCheckBoxProperties* Properties() const;
  void SetProperties(TvlCheckBoxProperties* Value);
};

class TvlEditRepositoryRadioGroupItem : public TvlEditRepositoryItem {
  CL_CLASS(TvlEditRepositoryRadioGroupItem, TvlEditRepositoryItem)
 public:
  TvlCustomEditPropertiesClass GetEditPropertiesClass() const override;
  // The item's own object; writing copies the settings of Value into it.
  TvlRadioGroupProperties* Properties() const;
  void SetProperties(TvlRadioGroupProperties* Value);
};

class TvlEditRepositoryDateItem : public TvlEditRepositoryItem {
  CL_CLASS(TvlEditRepositoryDateItem, TvlEditRepositoryItem)
 public:
  TvlCustomEditPropertiesClass GetEditPropertiesClass() const override;
  // The item's own object; writing copies the settings of Value into it.
  TvlDateEditProperties* Properties() const;
  void SetProperties(TvlDateEditProperties* Value);
};
