// The button edit: the masked editor with embedded buttons whose clicks the
// application handles (OnButtonClick). Made in code it has one ellipsis
// button, the default one; read from a form it has exactly the buttons the
// form stores.
#pragma once

#include "lib/editors/masks/vlMaskEdit.h"

class TvlCustomButtonEditProperties : public TvlCustomMaskEditProperties {
  CL_CLASS(TvlCustomButtonEditProperties, TvlCustomMaskEditProperties)
 public:
  void Create(TPersistent* AOwner) override;
  TvlCustomEditClass GetContainerClass() const override;
};

class TvlButtonEditProperties : public TvlCustomButtonEditProperties {
  CL_CLASS(TvlButtonEditProperties, TvlCustomButtonEditProperties)
};

class TvlCustomButtonEdit : public TvlCustomMaskEdit {
  CL_CLASS(TvlCustomButtonEdit, TvlCustomMaskEdit)
 public:
  TvlCustomEditPropertiesClass GetPropertiesClass() const override {
    return ClassOf<TvlCustomButtonEditProperties>();
  }
  TvlCustomButtonEditProperties* ActiveProperties() {
    return static_cast<TvlCustomButtonEditProperties*>(TvlCustomEdit::ActiveProperties());
  }
  TvlCustomButtonEditProperties* Properties() const {
    return static_cast<TvlCustomButtonEditProperties*>(TvlCustomEdit::Properties());
  }
  void SetProperties(TvlCustomButtonEditProperties* Value) { TvlCustomEdit::SetProperties(Value); }

 protected:
  // ButtonStyle, ButtonTransparency and GradientButtons are published.
  TvlContainerStyleValues GetUnpublishedStyleValues() override;
};

class TvlButtonEdit : public TvlCustomButtonEdit {
  CL_CLASS(TvlButtonEdit, TvlCustomButtonEdit)
 public:
  TvlCustomEditPropertiesClass GetPropertiesClass() const override { return ClassOf<TvlButtonEditProperties>(); }
  TvlButtonEditProperties* Properties() const {
    return static_cast<TvlButtonEditProperties*>(TvlCustomEdit::Properties());
  }
  void SetProperties(TvlButtonEditProperties* Value) { TvlCustomEdit::SetProperties(Value); }
  TvlButtonEditProperties* ActiveProperties() {
    return static_cast<TvlButtonEditProperties*>(TvlCustomEdit::ActiveProperties());
  }

 protected:
  // The first read drops the default button, so that the form's buttons are the only ones.
  void ReadState(TReader* Reader) override;

 private:
  Boolean FAreButtonsLoaded{};
};
