// Editor settings taken from a data-set field: the default-values provider
// of the data-set bound grid items and lookup columns. It answers from the
// field's metadata while the field's data set is open, and the edit-mode
// question from the data source; both are watched, never owned.
#pragma once

#include "lib/editors/framework/vlEditProperties.h"

class TComponent;
class TDataSource;
class TField;
class TvlFreeNotificator;

class TvlCustomDBEditDefaultValuesProvider : public TvlCustomEditDefaultValuesProvider {
  CL_CLASS(TvlCustomDBEditDefaultValuesProvider, TvlCustomEditDefaultValuesProvider)
 public:
  void Create(TPersistent* AOwner) override;
  void Destroy() override;

  Boolean CanSetEditMode() override;
  TAlignment DefaultAlignment() override;
  TvlBlobKind DefaultBlobKind() override;
  Boolean DefaultCanModify() override;
  String DefaultDisplayFormat() override;
  String DefaultEditFormat() override;
  String DefaultEditMask() override;
  Boolean DefaultIsFloatValue() override;
  Integer DefaultMaxLength() override;
  Double DefaultMaxValue() override;
  Double DefaultMinValue() override;
  Integer DefaultPrecision() override;
  Boolean DefaultReadOnly() override;
  Boolean DefaultRequired() override;
  Boolean IsBlob() override;
  Boolean IsCurrency() override;
  // A field is set, it has a data set, and that data set is not inactive.
  Boolean IsDataAvailable() override;
  Boolean IsDataStorage() override { return true; }
  Boolean IsDisplayFormatDefined(Boolean AIsCurrencyValueAccepted) override;
  Boolean IsOnGetTextAssigned() override;
  Boolean IsOnSetTextAssigned() override;
  Boolean IsValidChar(Char AChar) override;

  TDataSource* DataSource() const { return FDataSource; }
  void SetDataSource(TDataSource* Value);
  TField* Field() const { return FField; }
  void SetField(TField* Value);

 private:
  void FreeNotification(TComponent* Sender);
  // Stops watching AOld, starts watching ANew (either may be nil).
  void Watch(TComponent* AOld, TComponent* ANew);

  TDataSource* FDataSource{};
  TField* FField{};
  TvlFreeNotificator* FFreeNotifier{};
};
