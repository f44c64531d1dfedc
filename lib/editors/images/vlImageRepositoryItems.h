// Repository items of the image editor, the BLOB editor and the image combo
// box. Each owns one properties object of its editor kind; the area's
// start-up registers the classes for streaming and the default editors: the
// image editor for graphic fields, the BLOB editor for the binary, OLE and
// formatted-memo fields.
#pragma once

#include "lib/editors/framework/vlEditRepository.h"

class TvlImageProperties;
class TvlBlobEditProperties;
class TvlImageComboBoxProperties;

class TvlEditRepositoryImageItem : public TvlEditRepositoryItem {
  CL_CLASS(TvlEditRepositoryImageItem, TvlEditRepositoryItem)
 public:
  TvlCustomEditPropertiesClass GetEditPropertiesClass() const override;
  // The item's own object; writing copies the settings of Value into it.
  TvlImageProperties* Properties() const;
  void SetProperties(TvlImageProperties* Value);
};

class TvlEditRepositoryBlobItem : public TvlEditRepositoryItem {
  CL_CLASS(TvlEditRepositoryBlobItem, TvlEditRepositoryItem)
 public:
  TvlCustomEditPropertiesClass GetEditPropertiesClass() const override;
  TvlBlobEditProperties* Properties() const;
  void SetProperties(TvlBlobEditProperties* Value);
};

class TvlEditRepositoryImageComboBoxItem : public TvlEditRepositoryItem {
  CL_CLASS(TvlEditRepositoryImageComboBoxItem, TvlEditRepositoryItem)
 public:
  TvlCustomEditPropertiesClass GetEditPropertiesClass() const override;
  TvlImageComboBoxProperties* Properties() const;
  void SetProperties(TvlImageComboBoxProperties* Value);
};
