// Repository items of the combo box, the popup edit, the calculator editor and the MRU editor. Each owns one
// properties object of its editor kind, shared by the editors and grid columns that point at it; the area's
// start-up registers the classes for streaming and the default editors among them.
#pragma once

#include "lib/editors/framework/vlEditRepository.h"

class TvlComboBoxProperties;
class TvlPopupEditProperties;
class TvlCalcEditProperties;
class TvlMRUEditProperties;

class TvlEditRepositoryComboBoxItem : public TvlEditRepositoryItem {
  CL_CLASS(TvlEditRepositoryComboBoxItem, TvlEditRepositoryItem)
 public:
  TvlCustomEditPropertiesClass GetEditPropertiesClass() const override;
  // The item's own object; writing copies the settings of Value into it.
  TvlComboBoxProperties* Properties() const;
  void SetProperties(TvlComboBoxProperties* Value);
};

class TvlEditRepositoryPopupItem : public TvlEditRepositoryItem {
  CL_CLASS(TvlEditRepositoryPopupItem, TvlEditRepositoryItem)
 public:
  TvlCustomEditPropertiesClass GetEditPropertiesClass() const override;
  // The item's own object; writing copies the settings of Value into it.
  TvlPopupEditProperties* Properties() const;
  void SetProperties(TvlPopupEditProperties* Value);
};

class TvlEditRepositoryCalcItem : public TvlEditRepositoryItem {
  CL_CLASS(TvlEditRepositoryCalcItem, TvlEditRepositoryItem)
 public:
  TvlCustomEditPropertiesClass GetEditPropertiesClass() const override;
  // The item's own object; writing copies the settings of Value into it.
  TvlCalcEditProperties* Properties() const;
  void SetProperties(TvlCalcEditProperties* Value);
};

class TvlEditRepositoryMRUItem : public TvlEditRepositoryItem {
  CL_CLASS(TvlEditRepositoryMRUItem, TvlEditRepositoryItem)
 public:
  TvlCustomEditPropertiesClass GetEditPropertiesClass() const override;
  // The item's own object; writing copies the settings of Value into it.
  TvlMRUEditProperties* Properties() const;
  void SetProperties(TvlMRUEditProperties* Value);
};
