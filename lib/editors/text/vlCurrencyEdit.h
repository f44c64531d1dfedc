// The currency editor: a text editor for money and other decimal numbers.
// Only numeric input is typed, with at most DecimalPlaces decimals; the value
// is shown in the locale's currency format when not focused; an empty text
// is Null (shown as NullString) when Nullable.
//
// Where the locale's thousand and decimal separators are the same character
// (the program sets "." as the decimal separator, and "." is the Turkish
// thousand separator), that character is the decimal separator: "12.5" is
// twelve and a half, never 125.
#pragma once

#include "lib/editors/text/vlFilterEdit.h"
#include "lib/editors/text/vlTextEdit.h"

// Which of the currency editor's values are set on the owner: DecimalPlaces besides the text editor's.
class TvlCurrencyEditPropertiesValues : public TvlTextEditPropertiesValues {
  CL_CLASS(TvlCurrencyEditPropertiesValues, TvlTextEditPropertiesValues)
 public:
  void Assign(TPersistent* Source) override;
  void RestoreDefaults() override;
  Boolean DecimalPlaces() const { return FDecimalPlaces; }
  void SetDecimalPlaces(Boolean Value);

 private:
  Boolean FDecimalPlaces{};
};

class TvlCustomCurrencyEditProperties : public TvlCustomTextEditProperties {
  CL_CLASS(TvlCustomCurrencyEditProperties, TvlCustomTextEditProperties)
 public:
  void Create(TPersistent* AOwner) override;
  void Assign(TPersistent* Source) override;
  TvlCustomEditClass GetContainerClass() const override;
  TvlCustomEditPropertiesValuesClass AssignedFlagsClass() const override {
    return ClassOf<TvlCurrencyEditPropertiesValues>();
  }
  Boolean EditsNumbers() override { return true; }
  Boolean GroupsDigitsWhileEditing(Boolean ASynchronizing) override { return FUseThousandSeparator; }
  String GetBuiltInDisplayFormat() override;
  Integer GetEditValueSource(Boolean AEditFocused) override;
  Boolean IsDisplayValueValid(Variant& DisplayValue, Boolean AEditFocused) override;
  Boolean IsEditValueValid(Variant& EditValue, Boolean AEditFocused) override;
  void PrepareDisplayValue(const Variant& AEditValue, Variant& DisplayValue, Boolean AEditFocused) override;
  void ValidateDisplayValue(Variant& ADisplayValue, String& AErrorText, Boolean& AError,
                            TvlCustomEdit* AEdit) override;

  // A number of the text: thousand separators removed, then 0 or a magnitude
  // from 5E-324 to 1.7E308. An empty text reads as 0.
  static Boolean ReadNumber(const String& AText, Double& AValue);
  // The readable text as a currency, exactly (four decimals, ties to even);
  // false when it is unreadable or lies outside the currency range.
  static Boolean ReadCurrency(const String& AText, Currency& AValue);
  // At most DecimalPlaces characters after the decimal separator (up to an
  // exponent), and a readable number.
  Boolean PassesDecimalCheck(const String& AText);
  // The editor edits with a format: an edit format is in force or the field formats its own text.
  Boolean EditsWithFormat(TvlCustomEdit* AEdit);

  TvlCurrencyEditPropertiesValues* AssignedValues() const {
    return static_cast<TvlCurrencyEditPropertiesValues*>(TvlCustomEditProperties::AssignedValues());
  }
  void SetAssignedValues(TvlCurrencyEditPropertiesValues* Value) { AssignedValues()->Assign(Value); }
  Integer DecimalPlaces() const { return FDecimalPlaces; }
  void SetDecimalPlaces(Integer Value);
  Boolean IsDecimalPlacesStored() { return AssignedValues()->DecimalPlaces(); }
  Boolean Nullable() const { return FNullable; }
  void SetNullable(Boolean Value);
  const String& NullString() const { return FNullString; }
  void SetNullString(const String& Value);
  Boolean UseThousandSeparator() const { return FUseThousandSeparator; }
  void SetUseThousandSeparator(Boolean Value);

 private:
  Integer FDecimalPlaces{};
  Boolean FNullable{};
  String FNullString;
  Boolean FUseThousandSeparator{};
};

class TvlCurrencyEditProperties : public TvlCustomCurrencyEditProperties {
  CL_CLASS(TvlCurrencyEditProperties, TvlCustomCurrencyEditProperties)
};

class TvlCustomCurrencyEdit : public TvlCustomTextEdit {
  CL_CLASS(TvlCustomCurrencyEdit, TvlCustomTextEdit)
 public:
  TvlCustomEditPropertiesClass GetPropertiesClass() const override {
    return ClassOf<TvlCustomCurrencyEditProperties>();
  }
  void PasteFromClipboard() override;
  void PrepareEditValue(const Variant& ADisplayValue, Variant& EditValue, Boolean AEditFocused) override;

  // While typing, the number of the text (0 when none); otherwise the edit value's.
  Double Value();
  // Clamped to a counting bound, then stored as the edit value.
  void SetValue(Double AValue);

  TvlCustomCurrencyEditProperties* ActiveProperties() {
    return static_cast<TvlCustomCurrencyEditProperties*>(TvlCustomEdit::ActiveProperties());
  }
  TvlCustomCurrencyEditProperties* Properties() const {
    return static_cast<TvlCustomCurrencyEditProperties*>(TvlCustomEdit::Properties());
  }
  void SetProperties(TvlCustomCurrencyEditProperties* Value) { TvlCustomEdit::SetProperties(Value); }

 protected:
  void DoEditKeyPress(Char& Key) override;
  void PropertiesChanged(TObject* Sender) override;
  void RangeCheckHook() override;
};

class TvlCurrencyEdit : public TvlCustomCurrencyEdit {
  CL_CLASS(TvlCurrencyEdit, TvlCustomCurrencyEdit)
 public:
  TvlCustomEditPropertiesClass GetPropertiesClass() const override {
    return ClassOf<TvlCurrencyEditProperties>();
  }
  TvlCurrencyEditProperties* Properties() const {
    return static_cast<TvlCurrencyEditProperties*>(TvlCustomEdit::Properties());
  }
  void SetProperties(TvlCurrencyEditProperties* Value) { TvlCustomEdit::SetProperties(Value); }
  TvlCurrencyEditProperties* ActiveProperties() {
    return static_cast<TvlCurrencyEditProperties*>(TvlCustomEdit::ActiveProperties());
  }
};

class TvlFilterCurrencyEditHelper : public TvlFilterTextEditHelper {
  CL_CLASS(TvlFilterCurrencyEditHelper, TvlFilterTextEditHelper)
 public:
  TvlCustomEditClass GetFilterEditClass() const override;
  TvlFilterControlOperators GetSupportedFilterOperators(TvlCustomEditProperties* AProperties,
                                                        TvlValueTypeClass AValueTypeClass,
                                                        Boolean AExtendedSet) const override;
  void InitializeProperties(TvlCustomEditProperties* AProperties, TvlCustomEditProperties* AEditProperties,
                            Boolean AHasButtons) const override;
};
