// The lookup grid bound to a data set.
#include "lib/editors/dropdowns/vlLookupDBGrid.h"

#include <algorithm>

#include "lib/editors/framework/vlDBEditRegisteredRepositoryItems.h"
#include "lib/foundation/vlGraphics.h"
#include "platform/classes/StringLists.h"
#include "platform/classes/TypInfoBuild.h"
#include "platform/db/DB.h"
#include "platform/rtl/Finally.h"
#include "platform/rtl/Strings.h"

// --- Columns --------------------------------------------------------------------------------------------

CL_IMPLEMENT_CLASS(TvlLookupDBGridDefaultValuesProvider)

Boolean TvlLookupDBGridDefaultValuesProvider::IsDisplayFormatDefined(Boolean) {
  // The display format counts as defined only when the provider's owner is a lookup grid column
  // that stores its text; any other owner, or none, gives false.
  auto* Column = dynamic_cast<TvlLookupGridColumn*>(Owner());
  return Column && Column->IsTextStored();
}

CL_IMPLEMENT_CLASS_PUBLISHED(TvlLookupDBGridColumn, P) {
  using T = TvlLookupDBGridColumn;
  P.Property(u"FieldName", &T::FieldName, &T::SetFieldName);
}

TvlCustomLookupDBGrid* TvlLookupDBGridColumn::DBGrid() const { return static_cast<TvlCustomLookupDBGrid*>(Grid()); }

void TvlLookupDBGridColumn::Assign(TPersistent* Source) {
  // The field name is copied only from another DB grid column, before the inherited Assign copies
  // the rest.
  if (auto* S = dynamic_cast<TvlLookupDBGridColumn*>(Source)) SetFieldName(S->FieldName());
  inherited::Assign(Source);
}

String TvlLookupDBGridColumn::FieldName() {
  TvlCustomLookupDBGrid* G = DBGrid();
  // The name lives in the grid data controller's item at the column's Index, not in the column, so
  // a column without a grid, or whose index is past the controller's item count, has an empty
  // name.
  if (!G || Index() >= G->DataController()->GetItemCount()) return String();
  return G->DataController()->GetItemFieldName(Index());
}

void TvlLookupDBGridColumn::SetFieldName(const String& Value) {
  TvlCustomLookupDBGrid* G = DBGrid();
  // Renaming such a column is silently ignored; otherwise the controller item is renamed and
  // Changed(false) notifies.
  if (!G || Index() >= G->DataController()->GetItemCount()) return;
  G->DataController()->ChangeFieldName(Index(), Value);
  Changed(false);
}

TField* TvlLookupDBGridColumn::Field() {
  TvlCustomLookupDBGrid* G = DBGrid();
  if (!G || Index() >= G->DataController()->GetItemCount()) return nullptr;
  return G->DataController()->GetItemDBField(Index());
}

String TvlLookupDBGridColumn::DefaultCaption() {
  TField* F = Field();
  return F ? F->DisplayName() : FieldName();
}

TvlEditRepositoryItem* TvlLookupDBGridColumn::DefaultRepositoryItem() {
  return vlGetDBRepositoryItems()->GetItemByField(Field());
}

Integer TvlLookupDBGridColumn::DefaultWidth() {
  TField* F = Field();
  TvlCustomLookupDBGrid* G = DBGrid();
  // Without a field or a grid the width is 64, or MinWidth when that is larger.
  if (!F || !G) return std::max(64, MinWidth());
  TvlCanvas* C = G->Painter()->Canvas();
  TvlLookupGridViewInfo* VI = G->ViewInfo();
  C->SetFont(VI->GetContentFont());
  // The field's DisplayWidth in zero-widths plus 4: a "0" of 7 pixels and DisplayWidth 10 give 74.
  Integer W = C->TextWidth(u"0") * F->DisplayWidth() + 4;
  // A shown header can only widen the column to fit its caption.
  if (G->Options()->ShowHeader())
    W = std::max(W, G->LFPainterClass()->HeaderWidth(C, vlBordersAll, Caption(), VI->GetHeaderFont()));
  return std::max(W, MinWidth());
}

CL_IMPLEMENT_CLASS(TvlLookupDBGridColumns)

TvlLookupDBGridColumn* TvlLookupDBGridColumns::ColumnByFieldName(const String& AFieldName) {
  // A linear scan; AnsiCompareText makes the match case-insensitive, and the first match wins.
  for (Integer I = 0; I < Count(); ++I)
    if (AnsiCompareText(Items(I)->FieldName(), AFieldName) == 0) return Items(I);
  return nullptr;
}

// --- Data controller and options ---------------------------------------------------------------------

CL_IMPLEMENT_CLASS_PUBLISHED(TvlLookupGridDBDataController, P) {
  using T = TvlLookupGridDBDataController;
  P.Property(u"OnCompare", &T::OnCompare, &T::SetOnCompare);
}

void TvlLookupGridDBDataController::Create(TComponent* AOwner) {
  inherited::Create(AOwner);
  // The controller starts with sync mode and sync insert off; the published SyncMode option
  // defaults to false to match this state.
  DataModeController()->SetSyncMode(false);
  DataModeController()->SetSyncInsert(false);
}

TvlCustomLookupDBGrid* TvlLookupGridDBDataController::Grid() const {
  return dynamic_cast<TvlCustomLookupDBGrid*>(Owner());
}

TObject* TvlLookupGridDBDataController::GetItem(Integer AIndex) {
  TvlCustomLookupDBGrid* G = Grid();
  // Columns stand for the controller's items only while both counts match and the index is in
  // range; otherwise the inherited item is returned.
  if (G && G->Columns() && G->Columns()->Count() == GetItemCount() && AIndex >= 0 && AIndex < G->Columns()->Count())
    return G->Columns()->Items(AIndex);
  return inherited::GetItem(AIndex);
}

void TvlLookupGridDBDataController::SequencedScrolled() {
  // Scrolling is not mirrored onto the scroll bars while the grid is being destroyed.
  if (TvlCustomLookupDBGrid* G = Grid(); G && !G->IsDestroying()) G->UpdateScrollBars();
}

CL_IMPLEMENT_CLASS_PUBLISHED(TvlLookupDBGridOptions, P) {
  using T = TvlLookupDBGridOptions;
  P.Property(u"SyncMode", &T::SyncMode, &T::SetSyncMode).Default(false);
}

Boolean TvlLookupDBGridOptions::SyncMode() const {
  auto* G = static_cast<TvlCustomLookupDBGrid*>(Grid());
  // Reads false when there is no grid or controller.
  return G && G->DataController() && G->DataController()->DataModeController()->SyncMode();
}

void TvlLookupDBGridOptions::SetSyncMode(Boolean Value) {
  auto* G = static_cast<TvlCustomLookupDBGrid*>(Grid());
  // Nothing happens without a grid or controller, or when the value is unchanged, so Changed fires
  // only on a real change.
  if (!G || !G->DataController() || SyncMode() == Value) return;
  G->DataController()->DataModeController()->SetSyncMode(Value);
  Changed();
}

void TvlLookupDBGridOptions::Assign(TPersistent* Source) {
  if (auto* S = dynamic_cast<TvlLookupDBGridOptions*>(Source)) {
    // The grid's updates are held for the whole copy, and Finally ends them even if the inherited
    // Assign raises; SyncMode is copied after the inherited options.
    if (Grid()) Grid()->BeginUpdate();
    Finally End([&] {
      if (Grid()) Grid()->EndUpdate();
    });
    inherited::Assign(Source);
    SetSyncMode(S->SyncMode());
    return;
  }
  inherited::Assign(Source);
}

// --- The grid -------------------------------------------------------------------------------------------

CL_IMPLEMENT_CLASS(TvlCustomLookupDBGrid)
CL_IMPLEMENT_CLASS_PUBLISHED(TvlLookupDBGrid, P) {
  using T = TvlLookupDBGrid;
  P.Property(u"DataSource", &T::DataSource, &T::SetDataSource);
  P.Property(u"KeyFieldNames", &T::KeyFieldNames, &T::SetKeyFieldNames);
}

void TvlCustomLookupDBGrid::CreateAllColumns() {
  BeginUpdate();
  Finally End([&] { EndUpdate(); });
  // Old columns are cleared even when there is no data set, which leaves the grid with none.
  Columns()->Clear();
  TDataSet* DS = DataController()->DataSet();
  if (!DS) return;
  TStringList* Names = New<TStringList>();
  Finally FreeNames([&] { Free(Names); });
  // One column per field name of the data set, in the order the data set lists them.
  DS->GetFieldNames(Names);
  CreateColumnsForNames(Names);
}

void TvlCustomLookupDBGrid::CreateColumnsByFieldNames(const String& AFieldNames) {
  BeginUpdate();
  Finally End([&] { EndUpdate(); });
  Columns()->Clear();
  TStringList* Names = New<TStringList>();
  Finally FreeNames([&] { Free(Names); });
  Integer Pos = 1;
  while (Pos <= Integer(AFieldNames.size())) Names->Add(ExtractFieldName(AFieldNames, Pos));
  CreateColumnsForNames(Names);
}

void TvlCustomLookupDBGrid::CreateColumnsForNames(TStrings* AFieldNames) {
  for (Integer I = 0; I < AFieldNames->Count(); ++I) Columns()->Add()->SetFieldName(AFieldNames->Strings(I));
}

void TvlCustomLookupDBGrid::DataChanged() {
  // Each column's DB provider is pointed at the column's current field before the inherited
  // handling, so editor settings follow a changed field.
  for (Integer I = 0; I < Columns()->Count(); ++I)
    if (auto* P = dynamic_cast<TvlCustomDBEditDefaultValuesProvider*>(Columns()->Items(I)->DefaultValuesProvider()))
      P->SetField(Columns()->Items(I)->Field());
  inherited::DataChanged();
}

Boolean TvlCustomLookupDBGrid::IsSequencedGridMode() {
  TDataSet* DS = DataController()->DataSet();
  return IsGridMode() && DS && DS->Active() && DS->IsSequenced();
}

void TvlCustomLookupDBGrid::InitScrollBarsParameters() {
  if (!IsSequencedGridMode()) {
    inherited::InitScrollBarsParameters();
    return;
  }
  TDataSet* DS = DataController()->DataSet();
  // The range is chosen so the thumb's last position is the last record: with 100 records and 10
  // visible rows, max is 108, page 10, so the top position reaches 108 - 10 + 1 = 99, the 0-based
  // index of record 100.
  SetScrollBarInfo(sbVertical, 0, DS->RecordCount() + VisibleRowCount() - 2, 1, VisibleRowCount(), DS->RecNo() - 1,
                   true, true);
}

void TvlCustomLookupDBGrid::Scroll(TScrollBarKind AScrollBarKind, TScrollCode AScrollCode, Integer& AScrollPos) {
  if (AScrollBarKind != sbVertical || !IsSequencedGridMode()) {
    inherited::Scroll(AScrollBarKind, AScrollCode, AScrollPos);
    return;
  }
  switch (AScrollCode) {
    case scLineUp: FocusNextRow(false); break;
    case scLineDown: FocusNextRow(true); break;
    case scPageUp: FocusPage(false); break;
    case scPageDown: FocusPage(true); break;
    // The 0-based thumb position becomes a 1-based record number.
    case scPosition: DataController()->SetRecNo(AScrollPos + 1); break;
    default: break;
  }
  // A focus change may destroy the grid; otherwise the position is written back from where the
  // data set actually landed.
  if (IsDestroying()) return;
  AScrollPos = DataController()->RecNo() - 1;
}
