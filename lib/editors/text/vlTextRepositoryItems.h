// Repository items of the text editor, the memo, the hyperlink editor and the currency editor. Each owns one properties object
// of its editor kind, shared by the editors and grid columns that point at
// it; the area's start-up registers the classes for streaming and the
// default editors among them.
#pragma once

#include "lib/editors/framework/vlEditRepository.h"

class TvlCurrencyEditProperties;
class TvlTextEditProperties;
class TvlMemoProperties;
class TvlHyperLinkEditProperties;

class TvlEditRepositoryTextItem : public TvlEditRepositoryItem {
  CL_CLASS(TvlEditRepositoryTextItem, TvlEditRepositoryItem)
 public:
  TvlCustomEditPropertiesClass GetEditPropertiesClass() const override;
  // The item's own object; writing copies the settings of Value into it.
  TvlTextEditProperties* Properties() const;
  void SetProperties(TvlTextEditProperties* Value);
};

class TvlEditRepositoryMemoItem : public TvlEditRepositoryItem {
  CL_CLASS(TvlEditRepositoryMemoItem, TvlEditRepositoryItem)
 public:
  TvlCustomEditPropertiesClass GetEditPropertiesClass() const override;
  // The item's own object; writing copies the settings of Value into it.
  TvlMemoProperties* Properties() const;
  void SetProperties(TvlMemoProperties* Value);
};

class TvlEditRepositoryHyperLinkItem : public TvlEditRepositoryItem {
  CL_CLASS(TvlEditRepositoryHyperLinkItem, TvlEditRepositoryItem)
 public:
  TvlCustomEditPropertiesClass GetEditPropertiesClass() const override;
  // The item's own object; writing copies the settings of Value into it.
  TvlHyperLinkEditProperties* Properties() const;
  void SetProperties(TvlHyperLinkEditProperties* Value);
};

class TvlEditRepositoryCurrencyItem : public TvlEditRepositoryItem {
  CL_CLASS(TvlEditRepositoryCurrencyItem, TvlEditRepositoryItem)
 public:
  TvlCustomEditPropertiesClass GetEditPropertiesClass() const override;
  // The item's own object; writing copies the settings of Value into it.
  TvlCurrencyEditProperties* Properties() const;
  void SetProperties(TvlCurrencyEditProperties* Value);
};
