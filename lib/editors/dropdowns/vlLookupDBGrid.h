// The lookup grid bound to a data set: its data controller is a data-set
// controller, its columns name the data set's fields (caption, width and
// editor follow the field), and in grid mode over a sequenced data set its
// scroll bar follows the data set's record number.
#pragma once

#include "lib/data/vlDBData.h"
#include "lib/editors/dropdowns/vlLookupGrid.h"
#include "lib/editors/framework/vlDBEditDefaultValuesProvider.h"

class TField;
class TStrings;
class TvlCustomLookupDBGrid;

// A column's editor settings from its field.
class TvlLookupDBGridDefaultValuesProvider : public TvlCustomDBEditDefaultValuesProvider {
  CL_CLASS(TvlLookupDBGridDefaultValuesProvider, TvlCustomDBEditDefaultValuesProvider)
 public:
  Boolean IsDisplayFormatDefined(Boolean AIsCurrencyValueAccepted) override;
};

class TvlLookupDBGridColumn : public TvlLookupGridColumn {
  CL_CLASS(TvlLookupDBGridColumn, TvlLookupGridColumn)
 public:
  void Assign(TPersistent* Source) override;
  TvlCustomEditDefaultValuesProviderClass GetDefaultValuesProviderClass() const override {
    return ClassOf<TvlLookupDBGridDefaultValuesProvider>();
  }
  // The field's display name, else the field name.
  String DefaultCaption() override;
  // The field-type registry's item for the field.
  TvlEditRepositoryItem* DefaultRepositoryItem() override;
  // The width of DisplayWidth zeros (and the header caption), 64 without a field.
  Integer DefaultWidth() override;

  String FieldName();
  void SetFieldName(const String& Value);
  TField* Field();
  TvlCustomLookupDBGrid* DBGrid() const;
};

class TvlLookupDBGridColumns : public TvlLookupGridColumns {
  CL_CLASS(TvlLookupDBGridColumns, TvlLookupGridColumns)
 public:
  TvlLookupDBGridColumn* Add() { return static_cast<TvlLookupDBGridColumn*>(TCollection::Add()); }
  TvlLookupDBGridColumn* Items(Integer Index) const {
    return static_cast<TvlLookupDBGridColumn*>(TCollection::Items(Index));
  }
  // The first column whose field name equals AFieldName, ignoring case; nil.
  TvlLookupDBGridColumn* ColumnByFieldName(const String& AFieldName);
};

class TvlLookupGridDBDataController : public TvlDBDataController {
  CL_CLASS(TvlLookupGridDBDataController, TvlDBDataController)
 public:
  void Create(TComponent* AOwner) override;
  TObject* GetItem(Integer AIndex) override;
  void SequencedScrolled() override;
  TvlCustomLookupDBGrid* Grid() const;
};

class TvlLookupDBGridOptions : public TvlLookupGridOptions {
  CL_CLASS(TvlLookupDBGridOptions, TvlLookupGridOptions)
 public:
  void Assign(TPersistent* Source) override;
  Boolean SyncMode() const;
  void SetSyncMode(Boolean Value);
};

class TvlCustomLookupDBGrid : public TvlCustomLookupGrid {
  CL_CLASS(TvlCustomLookupDBGrid, TvlCustomLookupGrid)
 public:
  void CreateAllColumns();
  void CreateColumnsByFieldNames(const String& AFieldNames);

  TvlLookupDBGridColumns* Columns() const { return static_cast<TvlLookupDBGridColumns*>(TvlCustomLookupGrid::Columns()); }
  TvlLookupGridDBDataController* DataController() const {
    return static_cast<TvlLookupGridDBDataController*>(TvlCustomLookupGrid::DataController());
  }
  TvlLookupDBGridOptions* Options() const {
    return static_cast<TvlLookupDBGridOptions*>(TvlCustomLookupGrid::Options());
  }
  TDataSource* DataSource() const { return DataController()->DataSource(); }
  void SetDataSource(TDataSource* Value) { DataController()->SetDataSource(Value); }
  String KeyFieldNames() const { return DataController()->KeyFieldNames(); }
  void SetKeyFieldNames(const String& Value) { DataController()->SetKeyFieldNames(Value); }

  TvlLookupGridColumnClass GetColumnClass() const override { return ClassOf<TvlLookupDBGridColumn>(); }
  TvlLookupGridColumnsClass GetColumnsClass() const override { return ClassOf<TvlLookupDBGridColumns>(); }
  TClassOf<TvlCustomDataController> GetDataControllerClass() const override {
    return ClassOf<TvlLookupGridDBDataController>();
  }
  TvlLookupGridOptionsClass GetOptionsClass() const override { return ClassOf<TvlLookupDBGridOptions>(); }
  // Each column's default values provider follows the column's field first.
  void DataChanged() override;
  // Grid mode over a sequenced data set: the bar runs over the data set's records.
  Boolean IsSequencedGridMode();

 protected:
  virtual void CreateColumnsForNames(TStrings* AFieldNames);
  void InitScrollBarsParameters() override;
  void Scroll(TScrollBarKind AScrollBarKind, TScrollCode AScrollCode, Integer& AScrollPos) override;
};

class TvlLookupDBGrid : public TvlCustomLookupDBGrid {
  CL_CLASS(TvlLookupDBGrid, TvlCustomLookupDBGrid)
};
