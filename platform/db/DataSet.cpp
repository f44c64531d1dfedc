// TDataSet: the state machine, the record window, navigation and editing.
#include <algorithm>

#include "platform/classes/StringLists.h"
#include "platform/db/DB.h"
#include "platform/rtl/Finally.h"
#include "platform/rtl/Strings.h"

using namespace dbconsts;

namespace {

// Splits a ";"-separated field list, trimming blanks; empty names are skipped.
std::vector<String> SplitFieldNames(const String& Names) {
  // Field names come out in order, and duplicates are kept. pos is 1-based, and each
  // ExtractFieldName call moves it past the next ';'. The loop ends once pos passes the last
  // character. For "A;;B" (size 4), the calls give "A" (pos 3), "" (pos 4, skipped) and "B" (pos
  // 5).
  std::vector<String> out;
  Integer pos = 1;
  while (pos <= static_cast<Integer>(Names.size())) {
    String name = ExtractFieldName(Names, pos);
    if (!name.empty()) out.push_back(name);
  }
  return out;
}

}  // namespace

// APos is 1-based on entry and on return. When a ';' is found, APos lands just after it; otherwise
// it becomes size+1, which ends a caller's loop. For "A; B" from APos 1: end=1, APos=3, result
// "A". Next: start=2, no ';', end=4, APos=5, substr " B" trimmed to "B". A start past the end
// yields an empty name.
String ExtractFieldName(const String& AFields, Integer& APos) {
  size_t start = APos > 0 ? static_cast<size_t>(APos - 1) : 0;
  size_t end = std::min(AFields.find(u';', start), AFields.size());
  APos = static_cast<Integer>(end < AFields.size() ? end + 2 : end + 1);
  return Trim(AFields.substr(std::min(start, AFields.size()), end - std::min(start, end)));
}

// dsSetKey counts here, so UpdateRecord, ClearFields and SetBufferCount treat key entry as
// editing. Edit, Post and Cancel test only dsEdit and dsInsert.
bool IsEditMode(TDataSetState State) { return State == dsEdit || State == dsInsert || State == dsSetKey; }

// A new data set has no cursor position (FCurrentRecord -1) and is both at BOF and at EOF.
// SetBufferCount(1) builds the window of one record plus its spare fetch buffer, so ActiveBuffer
// is non-null from here on.
void TDataSet::Create(TComponent* AOwner) {
  inherited::Create(AOwner);
  FFieldDefs = New<TFieldDefs>(static_cast<TPersistent*>(this));
  FFields = New<TFields>(this);
  FAggFields = New<TFields>(this);
  FAutoCalcFields = true;
  FCurrentRecord = -1;
  FBOF = true;
  FEOF = true;
  SetBufferCount(1);
}

// A data set freed while a record is being edited tells its links first,
// while it is still whole, as a close does: a view then posts the typed
// value. A failed post cannot stop the freeing; the application's handler
// is told which value was lost (nothing is thrown out of the destruction).
void TDataSet::BeforeDestruction() {
  // FEndingEdit is set while Post or Cancel runs. Info 1 is the same closing notice
  // SetActive(false) sends, so views can post what they hold.
  if ((FState == dsEdit || FState == dsInsert) && !FEndingEdit && !FDataSources.empty()) {
    try {
      DataEvent(deCheckBrowseMode, 1);
    } catch (const Exception& E) {
      ReportDroppedEdit(E.Message());
    } catch (...) {
      // The rethrow inside the lambda runs within this catch block. It hands the non-Exception
      // error to HandleExceptionsOf instead of letting it leave the destructor path.
      HandleExceptionsOf(this, [] { throw; });
    }
  }
  inherited::BeforeDestruction();
}

void TDataSet::ReportDroppedEdit(const String& AReason) {
  // The error is raised inside HandleExceptionsOf so that it reaches the application's handler,
  // carrying the message of the failed post.
  HandleExceptionsOf(this, [&] { DatabaseErrorFmt(SEditDropped, {AReason}, this); });
}

// Closing errors are swallowed so that destruction always goes on. The data-source loop ends only
// when each SetDataSet(nullptr) takes its source out of FDataSources. Every step tolerates FFields
// being null.
void TDataSet::Destroy() {
  if (FFields) {
    try {
      if (Active()) SetActive(false);
    } catch (...) {
    }
  }
  while (!FDataSources.empty()) FDataSources.back()->SetDataSet(nullptr);
  if (FFields) DestroyFields();
  FreeAndNil(FFields);
  FreeAndNil(FAggFields);
  FreeAndNil(FFieldDefs);
  FBuffers.clear();
  inherited::Destroy();
}

void TDataSet::Fire(const TDataSetNotifyEvent& E) {
  if (Assigned(E)) E(this);
}

// --- Opening and closing --------------------------------------------------------

void TDataSet::SetActive(Boolean Value) {
  // While streaming, only the wanted value is kept; Loaded opens the data set once all properties
  // are read.
  if (ComponentState().Contains(csReading)) {
    FStreamedActive = Value;
    return;
  }
  if (Active() == Value) return;
  if (Value) {
    Fire(FBeforeOpen);
    // If opening fails, the cursor is closed again with its own errors suppressed, so the caller
    // sees the original exception.
    try {
      OpenCursor(false);
    } catch (...) {
      try {
        CloseCursor();
      } catch (...) {
      }
      throw;
    }
    SetState(dsBrowse);
    Fire(FAfterOpen);
    // AfterScroll fires only when the opened data set has a record to stand on.
    if (!IsEmpty()) DoAfterScroll();
  } else {
    // Closing from the events of a post or cancel would end the record under
    // them (the typed value gone, nothing posted): refused.
    if (FEndingEdit && !ComponentState().Contains(csDestroying)) DatabaseError(SDataSetEndingEdit, this);
    // An edit whose post the store refused was reported then: the close
    // cancels it rather than post it again and fail the same way. A value
    // typed since into a control and not yet written is written first; it is
    // a new edit, which the close posts as any other.
    if (FPostRefused && (FState == dsEdit || FState == dsInsert) && !ComponentState().Contains(csDestroying)) {
      // Writing a typed value raises deFieldChange for a data field, which clears FPostRefused
      // (see DataEvent). The test below therefore cancels only when nothing new was written since
      // the refused post.
      UpdateRecord();
      if (FPostRefused && (FState == dsEdit || FState == dsInsert)) Cancel();
    }
    // The links hear of the close while an edit is still pending (Info 1:
    // the data set is closing), so that a view showing the edit can post it;
    // an error raised there leaves the data set open and editing.
    if (!ComponentState().Contains(csDestroying) && (FState == dsEdit || FState == dsInsert))
      DataEvent(deCheckBrowseMode, 1);
    if (!ComponentState().Contains(csDestroying)) Fire(FBeforeClose);
    // The state goes inactive before the cursor closes, so links hear deUpdateState while the data
    // is still there. Before/AfterClose are skipped during destruction.
    SetState(dsInactive);
    CloseCursor();
    if (!ComponentState().Contains(csDestroying)) Fire(FAfterClose);
  }
}

void TDataSet::Loaded() {
  inherited::Loaded();
  // Uses the value SetActive stored during csReading.
  if (FStreamedActive) SetActive(true);
}

// With InfoQuery true, only InternalOpen runs: field definitions are filled, but no fields are
// bound and no records are fetched.
void TDataSet::OpenCursor(Boolean InfoQuery) {
  // The descendant opens its cursor and fills the field definitions.
  InternalOpen();
  if (InfoQuery) return;
  // With no persistent fields, default fields are built from the definitions; CloseCursor destroys
  // them again because FDefaultFields stays true.
  FDefaultFields = FFields->Count() == 0;
  if (FDefaultFields) CreateFields();
  BindFields(true);
  FBOF = true;
  FEOF = false;
  ClearBuffers();
  // Binding may have changed the number of slots: rebuild the window.
  for (auto& b : FBuffers) b->Clear(static_cast<size_t>(FSlotCount));
  UpdateBufferCount();
  // SetBufferCount fetches only when records are already loaded, so right after ClearBuffers the
  // first window is filled here.
  if (FRecordCount == 0) GetNextRecords();
  FBOF = true;
  // An empty result leaves both BOF and EOF true, matching the closed state.
  FEOF = FRecordCount == 0;
}

// Buffers and the old-value copy are dropped before InternalClose, and fields are unbound
// afterwards so that their slots read as -1.
void TDataSet::CloseCursor() {
  ClearBuffers();
  FOldBuffer.reset();
  InternalClose();
  BindFields(false);
  if (FDefaultFields) DestroyFields();
  FDefaultFields = false;
}

void TDataSet::CheckActive() const {
  if (FState == dsInactive) DatabaseError(SDataSetClosed, const_cast<TDataSet*>(this));
}

void TDataSet::CheckInactive() const {
  if (FState != dsInactive) DatabaseError(SDataSetOpen, const_cast<TDataSet*>(this));
}

void TDataSet::CheckBiDirectional() const {
  if (FUniDirectional) DatabaseError(SDataSetUnidirectional, const_cast<TDataSet*>(this));
}

void TDataSet::CheckCanModify() {
  if (!CanModify()) DatabaseError(SDataSetReadOnly, this);
}

// Only a real change does anything. It resets FModified and FPostRefused, so each new edit starts
// unmodified and the refusal of an earlier post is forgotten.
void TDataSet::SetState(TDataSetState Value) {
  if (FState == Value) return;
  FState = Value;
  FModified = false;
  FPostRefused = false;
  DataEvent(deUpdateState, 0);
}

// Temp states switch only which buffer StateRecBuf returns. They send no notice and leave
// FModified alone, unlike SetState.
void TDataSet::SetTempState(TDataSetState Value, TRecordBuffer* Buffer) {
  FState = Value;
  FTempBuffer = Buffer;
}

void TDataSet::RestoreState(TDataSetState Value, TRecordBuffer* Buffer) {
  FState = Value;
  FTempBuffer = Buffer;
}

// --- Abstract cursor ------------------------------------------------------------

TGetResult TDataSet::GetRecord(TRecordBuffer*, TGetMode, Boolean) { AbstractError(); }
// Descendants must override the cursor primitives that call AbstractError. The hooks with empty
// bodies are optional.
void TDataSet::InternalOpen() { AbstractError(); }
void TDataSet::InternalClose() {}
void TDataSet::InternalInitFieldDefs() {}
Boolean TDataSet::IsCursorOpen() const { return false; }
void TDataSet::InternalFirst() { AbstractError(); }
void TDataSet::InternalLast() { AbstractError(); }
void TDataSet::InternalSetToRecord(TRecordBuffer*) {}
void TDataSet::InternalGotoBookmark(const TBookmark&) { AbstractError(); }
// Each descendant post that calls the base version gets the required-field check.
void TDataSet::InternalPost() { CheckRequiredFields(); }
void TDataSet::InternalDelete() { AbstractError(); }
void TDataSet::InternalHandleException() {}
// The base comparison reports every pair of bookmarks as equal.
Integer TDataSet::CompareBookmarks(const TBookmark&, const TBookmark&) { return 0; }
void TDataSet::DataConvertError(TField* Field) {
  DatabaseErrorFmt(SFieldValueError, {Field->DisplayName()}, this);
}

void TDataSet::InternalInitRecord(TRecordBuffer* Buffer) { Buffer->Clear(static_cast<size_t>(FSlotCount)); }

// A fresh record has cleared slots, no bookmark and flag bfInserted. Insert and Append then set
// the flag for where the record sits.
void TDataSet::InitRecord(TRecordBuffer* Buffer) {
  InternalInitRecord(Buffer);
  ClearCalcFields(Buffer);
  Buffer->Flag = bfInserted;
  Buffer->Bookmark.clear();
}

// Fields are checked in field order; the first missing value gets focus and raises. AutoInc,
// read-only and non-data fields are never required here.
void TDataSet::CheckRequiredFields() {
  for (Integer i = 0; i < FFields->Count(); ++i) {
    TField* f = FFields->Fields(i);
    if (f->Required() && !f->ReadOnly() && f->FieldKind() == fkData && f->IsNull() &&
        f->DataType() != ftAutoInc) {
      f->FocusControl();
      DatabaseErrorFmt(SFieldRequired, {f->DisplayName()}, this);
    }
  }
}

// --- Field definitions and fields --------------------------------------------------

void TDataSet::InitFieldDefs() { InternalInitFieldDefs(); }

void TDataSet::SetFieldDefs(TFieldDefs* Value) { FFieldDefs->Assign(Value); }

// Definitions without a field class get no field. Each created field is owned by the data set.
void TDataSet::CreateFields() {
  TComponent* owner = this;
  for (Integer i = 0; i < FFieldDefs->Count(); ++i) {
    TFieldDef* def = FFieldDefs->Items(i);
    if (def->FieldClass()) def->CreateField(owner, this);
  }
}

void TDataSet::DestroyFields() { FFields->Clear(); }

// Binding is two passes. First, each data field's FieldNo becomes its definition index + 1,
// raising if the definition is gone. Then data fields take slot FieldNo-1 and every other field
// gets a slot after the definitions. For 3 defs and fields [B(def 1), Calc, A(def 0), Lookup]:
// B=1, Calc=3, A=0, Lookup=4, FSlotCount=5, FCalcFieldCount=2 (lookups count too), and slot 2
// stays unused.
void TDataSet::BindFields(Boolean Binding) {
  Integer slot = 0;
  FCalcFieldCount = 0;
  for (Integer i = 0; i < FFields->Count(); ++i) {
    TField* f = FFields->Fields(i);
    if (!Binding) {
      // Unbinding gives every field slot -1 and resets data fields' FieldNo to 0.
      f->Bind(-1);
      if (f->FieldKind() == fkData) f->SetFieldNoInternal(0);
      continue;
    }
    if (f->FieldKind() == fkData) {
      Integer def = FFieldDefs->IndexOf(f->FieldName());
      if (def < 0) DatabaseErrorFmt(SFieldNotFound, {f->DisplayName()}, this);
      f->SetFieldNoInternal(def + 1);
    } else {
      f->SetFieldNoInternal(-1);
    }
  }
  if (!Binding) {
    FSlotCount = 0;
    return;
  }
  // Data fields take the slot of their definition, so that descendants fill
  // records in definition order; the others follow.
  slot = FFieldDefs->Count();
  for (Integer i = 0; i < FFields->Count(); ++i) {
    TField* f = FFields->Fields(i);
    if (f->FieldKind() == fkData)
      f->Bind(f->FieldNo() - 1);
    else {
      f->Bind(slot++);
      ++FCalcFieldCount;
    }
  }
  FSlotCount = slot;
}

TField* TDataSet::FindField(const String& FieldName) const { return FFields->FindField(FieldName); }

// Raises instead of returning null for an unknown name.
TField* TDataSet::FieldByName(const String& FieldName) const {
  TField* f = FindField(FieldName);
  if (!f) DatabaseErrorFmt(SFieldNotFound, {FieldName}, const_cast<TDataSet*>(this));
  return f;
}

// The first unknown name raises, so no partial list is returned.
std::vector<TField*> TDataSet::GetFieldList(const String& FieldNames) const {
  std::vector<TField*> out;
  for (const String& n : SplitFieldNames(FieldNames)) out.push_back(FieldByName(n));
  return out;
}

void TDataSet::GetFieldList(TList* List, const String& FieldNames) const {
  for (TField* f : GetFieldList(FieldNames)) List->Add(f);
}

// One field gives its plain value. Several give a variant array indexed from 0 in the order the
// names were listed.
Variant TDataSet::FieldValues(const String& FieldName) const {
  std::vector<TField*> fields = GetFieldList(FieldName);
  if (fields.size() == 1) return fields[0]->AsVariant();
  Variant a = VarArrayCreate({0, static_cast<Integer>(fields.size()) - 1}, varVariant);
  for (size_t i = 0; i < fields.size(); ++i) a.SetElement(static_cast<Integer>(i), fields[i]->AsVariant());
  return a;
}

void TDataSet::SetFieldValues(const String& FieldName, const Variant& Value) {
  std::vector<TField*> fields = GetFieldList(FieldName);
  // A single field given an array is set from the array's first element via KeyValue.
  if (fields.size() == 1 && !VarIsArray(Value)) {
    fields[0]->SetAsVariant(Value);
    return;
  }
  for (size_t i = 0; i < fields.size(); ++i) fields[i]->SetAsVariant(KeyValue(Value, i, fields.size()));
}

TStream* TDataSet::CreateBlobStream(TField* Field, TBlobStreamMode Mode) {
  TBlobField* blob = As<TBlobField>(Field);
  return NewBy<TBlobStream>(&TBlobStream::Create, blob, Mode);
}

Boolean TDataSet::IsLinkedTo(TDataSource* ADataSource) const {
  const TDataSet* ds = this;
  // Walks the master chain: this data set's source, that source's data set's source, and so on. It
  // answers true when ADataSource appears. The 1000-step guard ends the walk on a cycle.
  for (int guard = 0; ds && guard < 1000; ++guard) {
    TDataSource* src = ds->GetDataSource();
    if (!src) return false;
    if (src == ADataSource) return true;
    ds = src->DataSet();
  }
  return false;
}

void TDataSet::GetChildren(TGetChildProc Proc, TComponent* Root) {
  for (Integer i = 0; i < FFields->Count(); ++i) {
    TField* f = FFields->Fields(i);
    // Only fields owned by Root are reported, so fields owned by the data set itself are not
    // streamed with the form.
    if (f->Owner() == Root) Proc(f);
  }
}

void TDataSet::SetChildOrder(TComponent* Child, Integer Order) {
  if (Is<TField>(Child) && FFields->IndexOf(static_cast<TField*>(Child)) >= 0)
    static_cast<TField*>(Child)->SetIndex(Order);
}

// --- The record window ---------------------------------------------------------

TRecordBuffer* TDataSet::ActiveBuffer() const {
  if (FBuffers.empty()) return nullptr;
  return FBuffers[static_cast<size_t>(FActiveRecord)].get();
}

// This decides which buffer field reads and writes use in each state. Browse on an empty window
// gives null, calc/filter states use the temp buffer, and old values fall back to the active
// record when no copy exists.
TRecordBuffer* TDataSet::StateRecBuf() const {
  switch (FState) {
    case dsBrowse:
      return IsEmpty() ? nullptr : ActiveBuffer();
    case dsEdit:
    case dsInsert:
    case dsSetKey:
      return ActiveBuffer();
    case dsCalcFields:
    case dsFilter:
    case dsInternalCalc:
    case dsNewValue:
      return FTempBuffer;
    case dsOldValue:
      return FOldBuffer ? FOldBuffer.get() : ActiveBuffer();
    default:
      return nullptr;
  }
}

Variant TDataSet::GetOldFieldValue(const TField* Field) const {
  // In dsEdit, old values come from the copy Edit took. An inserted record has no old values, and
  // an offset outside the buffer reads as Null.
  TRecordBuffer* b = FOldBuffer && FState == dsEdit ? FOldBuffer.get() : GetActiveRecBuf();
  if (FState == dsInsert) return Null();
  if (!b || Field->Offset() < 0 || static_cast<size_t>(Field->Offset()) >= b->Values.size()) return Null();
  return b->Slot(static_cast<size_t>(Field->Offset()));
}

// After ClearBuffers both counters are 0, so a closed or exhausted window counts as empty.
Boolean TDataSet::IsEmpty() const { return FActiveRecord >= FRecordCount; }

Boolean TDataSet::BookmarkAvailable() const {
  // Only records fetched from the store (bfCurrent) have bookmarks, in browse or edit. Inserted
  // and appended records never do.
  return FState == dsBrowse && !IsEmpty() ? ActiveBuffer()->Flag == bfCurrent
                                          : (FState == dsEdit && ActiveBuffer()->Flag == bfCurrent);
}

// The window is as large as the largest BufferCount of any link on any attached source, and at
// least 1.
void TDataSet::UpdateBufferCount() {
  if (ComponentState().Contains(csDestroying)) return;
  Integer count = 1;
  for (TDataSource* src : FDataSources)
    for (TDataLink* link : src->FDataLinks)
      if (link->BufferCount() > count) count = link->BufferCount();
  SetBufferCount(count);
}

void TDataSet::SetBufferCount(Integer Value) {
  if (Value < 1) Value = 1;
  // FBuffers always holds FBufferCount+1 buffers; the extra one is the spare that fetches go into.
  if (FBufferCount == Value && static_cast<Integer>(FBuffers.size()) == Value + 1) return;
  // Moves each active link's first visible record by Delta, never below 0, so its view keeps
  // showing the same rows after the window shifts.
  auto adjustFirst = [this](Integer Delta) {
    if (Delta == 0) return;
    for (TDataSource* src : FDataSources)
      for (TDataLink* link : src->FDataLinks)
        if (link->Active()) {
          link->FFirstRecord += Delta;
          if (link->FFirstRecord < 0) link->FFirstRecord = 0;
        }
  };
  // Shrinking: keep the active record inside the window.
  if (Value < FBufferCount && FRecordCount > 0) {
    // Example: count 10, records 10, active 7, new size 3. drop=5, so records 5..9 rotate to 0..4,
    // the active record becomes 2, links move back 5, and the count is then capped at 3.
    Integer drop = FActiveRecord - (Value - 1);
    if (drop > 0) {
      std::rotate(FBuffers.begin(), FBuffers.begin() + drop, FBuffers.begin() + FRecordCount);
      FRecordCount -= drop;
      FActiveRecord -= drop;
      adjustFirst(-drop);
    }
    if (FRecordCount > Value) FRecordCount = Value;
    CursorPosChanged();
  }
  // One extra buffer at the end takes records being fetched.
  std::vector<std::unique_ptr<TRecordBuffer>> buffers;
  buffers.reserve(static_cast<size_t>(Value) + 1);
  // Existing buffers are kept only for loaded records; every other position, including the spare,
  // gets a fresh buffer sized to FSlotCount.
  for (Integer i = 0; i <= Value; ++i) {
    if (i < static_cast<Integer>(FBuffers.size()) && i < FRecordCount)
      buffers.push_back(std::move(FBuffers[static_cast<size_t>(i)]));
    else {
      auto b = std::make_unique<TRecordBuffer>();
      b->Clear(static_cast<size_t>(FSlotCount));
      buffers.push_back(std::move(b));
    }
  }
  FBuffers = std::move(buffers);
  FBufferCount = Value;
  // A grown window is filled forward, then backward. Records fetched backward go in front, so
  // links move their first record by that many. During an edit nothing is fetched.
  if (IsCursorOpen() && FRecordCount > 0 && FRecordCount < FBufferCount) {
    if (IsEditMode(FState)) return;  // the edit buffer stays where it is
    GetNextRecords();
    Integer prior = 0;
    if (FRecordCount < FBufferCount && !FUniDirectional) prior = GetPriorRecords();
    adjustFirst(prior);
  }
}

// Positions the store's cursor on the record in buffer Index, according to its flag. A BOF or EOF
// placeholder moves the cursor to the first or last record. FCurrentRecord -1 forces this
// repositioning.
void TDataSet::SetCurrentRecord(Integer Index) {
  if (FCurrentRecord != Index) {
    TRecordBuffer* b = Buffer(Index);
    switch (b->Flag) {
      case bfCurrent:
      case bfInserted:
        InternalSetToRecord(b);
        break;
      case bfBOF:
        InternalFirst();
        break;
      case bfEOF:
        InternalLast();
        break;
    }
    FCurrentRecord = Index;
  }
}

void TDataSet::UpdateCursorPos() {
  if (FRecordCount > 0) SetCurrentRecord(FActiveRecord);
}

// Empties the window logically; the buffers themselves are kept for reuse.
void TDataSet::ClearBuffers() {
  FRecordCount = 0;
  FActiveRecord = 0;
  FCurrentRecord = -1;
  FBOF = true;
  FEOF = true;
}

void TDataSet::ActivateBuffers() {
  FRecordCount = 1;
  FActiveRecord = 0;
  FCurrentRecord = 0;
  FBOF = false;
  FEOF = false;
}

// Moves one buffer pointer from CurIndex to NewIndex, shifting those in between. On [a,b,c,d],
// MoveBuffer(0,3) gives [b,c,d,a] and MoveBuffer(3,0) gives [d,a,b,c].
void TDataSet::MoveBuffer(Integer CurIndex, Integer NewIndex) {
  if (CurIndex == NewIndex) return;
  auto b = FBuffers.begin();
  if (CurIndex < NewIndex)
    std::rotate(b + CurIndex, b + CurIndex + 1, b + NewIndex + 1);
  else
    std::rotate(b + NewIndex, b + CurIndex, b + CurIndex + 1);
}

Boolean TDataSet::GetNextRecord() {
  TGetMode mode = gmNext;
  if (FRecordCount > 0) {
    // The fetch continues from the last loaded record, so the cursor is placed there first. While
    // inserting over a fetched record, the current record is read again instead of the next.
    SetCurrentRecord(FRecordCount - 1);
    if (FState == dsInsert && FCurrentRecord == FActiveRecord && ActiveBuffer()->Flag == bfCurrent)
      mode = gmCurrent;
  }
  // The record is fetched into the spare buffer past the loaded ones.
  Boolean ok = GetRecord(Buffer(FRecordCount), mode, true) == grOK;
  if (ok) {
    if (FRecordCount == 0)
      ActivateBuffers();
    else if (FRecordCount < FBufferCount)
      ++FRecordCount;
    else
      MoveBuffer(0, FRecordCount);
    FCurrentRecord = FRecordCount - 1;
  } else {
    CursorPosChanged();
  }
  return ok;
}

Boolean TDataSet::GetPriorRecord() {
  CheckBiDirectional();
  if (FRecordCount > 0) SetCurrentRecord(0);
  // The spare is filled, then rotated to the front. When the window was full, the last record
  // falls into the spare slot and FActiveRecord is left unchanged, so callers such as MoveBy reset
  // it.
  Boolean ok = GetRecord(Buffer(FRecordCount), gmPrior, true) == grOK;
  if (ok) {
    if (FRecordCount == 0)
      ActivateBuffers();
    else {
      MoveBuffer(FRecordCount, 0);
      if (FRecordCount < FBufferCount) {
        ++FRecordCount;
        ++FActiveRecord;
      }
    }
    FCurrentRecord = 0;
  } else {
    CursorPosChanged();
  }
  return ok;
}

Integer TDataSet::GetNextRecords() {
  Integer n = 0;
  while (FRecordCount < FBufferCount && GetNextRecord()) ++n;
  return n;
}

Integer TDataSet::GetPriorRecords() {
  Integer n = 0;
  while (FRecordCount < FBufferCount && GetPriorRecord()) ++n;
  return n;
}

// Rebuilds the window around the store's current record, fetched into the spare buffer. rmExact
// requires that record to exist, raising SRecordNotFound otherwise. Without rmExact, the current,
// next and prior records are tried in turn, and finding none empties the window.
void TDataSet::Resync(TResyncMode Mode) {
  TRecordBuffer* scratch = Buffer(FRecordCount);
  if (Mode.Contains(rmExact)) {
    CursorPosChanged();
    if (GetRecord(scratch, gmCurrent, true) != grOK) DatabaseError(SRecordNotFound, this);
  } else if (GetRecord(scratch, gmCurrent, false) != grOK && GetRecord(scratch, gmNext, false) != grOK &&
             GetRecord(scratch, gmPrior, false) != grOK) {
    ClearBuffers();
    DataEvent(deDataSetChange, 0);
    return;
  }
  // rmCenter puts the record mid-window (10 buffers give 4 records before it). Otherwise it keeps
  // its previous window position.
  Integer count = Mode.Contains(rmCenter) ? (FBufferCount - 1) / 2 : FActiveRecord;
  MoveBuffer(FRecordCount, 0);
  ActivateBuffers();
  // Links hear deDataSetChange even if a fetch below throws.
  Finally changed([&] { DataEvent(deDataSetChange, 0); });
  if (!FUniDirectional)
    while (count > 0 && GetPriorRecord()) --count;
  GetNextRecords();
  if (!FUniDirectional) GetPriorRecords();
}

// --- Navigation ---------------------------------------------------------------

void TDataSet::First() {
  // Any pending edit is posted or cancelled before the window is rebuilt from the top.
  CheckBrowseMode();
  DoBeforeScroll();
  ClearBuffers();
  {
    // BOF is set and links told even when fetching fails, since ClearBuffers already emptied the
    // window.
    Finally atFirst([&] {
      FBOF = true;
      DataEvent(deDataSetChange, 0);
    });
    InternalFirst();
    GetNextRecord();
    GetNextRecords();
  }
  DoAfterScroll();
}

void TDataSet::Last() {
  // Last reads backward from the end, so a unidirectional cursor is refused.
  CheckBiDirectional();
  CheckBrowseMode();
  DoBeforeScroll();
  ClearBuffers();
  {
    Finally atLast([&] {
      FEOF = true;
      DataEvent(deDataSetChange, 0);
    });
    InternalLast();
    GetPriorRecord();
    GetPriorRecords();
  }
  DoAfterScroll();
}

void TDataSet::Next() { MoveBy(1); }

void TDataSet::Prior() { MoveBy(-1); }

// Returns the distance actually moved, negative when going back. DoBeforeScroll runs on every
// call, but the move and DoAfterScroll happen only when not already at the end in that direction.
Integer TDataSet::MoveBy(Integer Distance) {
  CheckBrowseMode();
  Integer result = 0;
  DoBeforeScroll();
  if ((Distance > 0 && !FEOF) || (Distance < 0 && !FBOF)) {
    FBOF = false;
    FEOF = false;
    Integer scrollCount = 0;
    {
      Finally scrolled([&] { DataEvent(deDataSetScroll, scrollCount); });
      while (Distance > 0) {
        if (FActiveRecord < FRecordCount - 1)
          ++FActiveRecord;
        else {
          // A fetch into a full window drops its first record, so the scroll count tells links how
          // far it shifted. Example: 3 full slots, active last, MoveBy(2) gives scrollCount -2 and
          // returns 2.
          Integer shift = FRecordCount < FBufferCount ? 0 : 1;
          if (GetNextRecord()) {
            scrollCount -= shift;
            FActiveRecord = FRecordCount - 1;
          } else {
            FEOF = true;
            break;
          }
        }
        --Distance;
        ++result;
      }
      while (Distance < 0) {
        if (FActiveRecord > 0)
          --FActiveRecord;
        else {
          Integer shift = FRecordCount < FBufferCount ? 0 : 1;
          if (GetPriorRecord()) {
            scrollCount += shift;
            FActiveRecord = 0;
          } else {
            FBOF = true;
            break;
          }
        }
        ++Distance;
        --result;
      }
    }
    DoAfterScroll();
  }
  return result;
}

void TDataSet::Refresh() {
  CheckBrowseMode();
  Fire(FBeforeRefresh);
  UpdateCursorPos();
  // The cursor is put on the active record first, so Resync can find it again after the descendant
  // reloads.
  InternalRefresh();
  Resync(TResyncMode());
  Fire(FAfterRefresh);
}

// --- Bookmarks --------------------------------------------------------------------

TBookmark TDataSet::Bookmark() {
  if (!BookmarkAvailable()) return {};
  return ActiveBuffer()->Bookmark;
}

void TDataSet::GotoBookmark(const TBookmark& ABookmark) {
  // An empty bookmark is ignored. rmExact raises if the record is gone, and rmCenter centres it in
  // the window.
  if (ABookmark.empty()) return;
  CheckBrowseMode();
  DoBeforeScroll();
  InternalGotoBookmark(ABookmark);
  Resync(TResyncMode{rmExact, rmCenter});
  DoAfterScroll();
}

// --- Searching --------------------------------------------------------------------

Variant TDataSet::KeyValue(const Variant& KeyValues, size_t Index, size_t Count) {
  // A scalar matches a single key. Otherwise the array must have at least Count elements, and
  // Index counts from its low bound: bounds 1..3, Index 1 gives element 2. Int64 keeps hi-lo+1
  // from overflowing.
  if (Count == 1 && !VarIsArray(KeyValues)) return KeyValues;
  if (!VarIsArray(KeyValues)) {
    if (Count == 1) return KeyValues;
    throw EDatabaseError(u"Key values do not match the key fields");
  }
  Integer lo = VarArrayLowBound(KeyValues, 1);
  Integer hi = VarArrayHighBound(KeyValues, 1);
  if (static_cast<Int64>(hi) - lo + 1 < static_cast<Int64>(Count))
    throw EDatabaseError(u"Key values do not match the key fields");
  return KeyValues.GetElement(lo + static_cast<Integer>(Index));
}

Boolean TDataSet::LocateMatch(TField* Field, const Variant& FieldValue, const Variant& KeyValue,
                              TLocateOptions Options) {
  // A null or empty key matches only a null or empty field value.
  if (VarIsNull(KeyValue) || VarIsEmpty(KeyValue)) return VarIsNull(FieldValue) || VarIsEmpty(FieldValue);
  if (VarIsNull(FieldValue) || VarIsEmpty(FieldValue)) return false;
  TFieldType t = Field->DataType();
  bool textual = t == ftString || t == ftWideString || t == ftFixedChar || t == ftFixedWideChar ||
                 t == ftMemo || t == ftWideMemo || t == ftGuid;
  if (textual) {
    String fv = VarToStr(FieldValue);
    String kv = VarToStr(KeyValue);
    // A partial key compares only the field's first key-length characters: field "Smithson" and
    // key "Smith" match.
    if (Options.Contains(loPartialKey)) fv = fv.substr(0, std::min(fv.size(), kv.size()));
    if (Options.Contains(loCaseInsensitive)) return AnsiCompareText(fv, kv) == 0;
    return fv == kv;
  }
  try {
    // Other types compare after converting the key to the field's type; a failed conversion counts
    // as no match.
    return VarCompareValue(FieldValue, Field->ConvertValue(KeyValue)) == vrEqual;
  } catch (const Exception&) {
    return false;
  }
}

// The base class finds nothing; descendants supply searching.
Boolean TDataSet::Locate(const String&, const Variant&, TLocateOptions) { return false; }
Variant TDataSet::Lookup(const String&, const Variant&, const String&) { return Null(); }

// --- Editing ------------------------------------------------------------------------

void TDataSet::CheckOperation(void (TDataSet::*Operation)(), const TDataSetErrorEvent& ErrorEvent) {
  // On EDatabaseError, the handler chooses. daFail rethrows, and daAbort raises a silent EAbort.
  // daRetry repositions and runs the operation again, for as long as the handler keeps returning
  // it. Other exceptions pass straight through.
  for (;;) {
    try {
      UpdateCursorPos();
      (this->*Operation)();
      return;
    } catch (EDatabaseError& E) {
      TDataAction action = daFail;
      if (Assigned(ErrorEvent)) ErrorEvent(this, E, action);
      if (action == daFail) throw;
      if (action == daAbort) throw EAbort(u"");
      // daRetry: once more.
    }
  }
}

void TDataSet::Edit() {
  // Repeated Edit calls during an edit or insert do nothing, and an empty data set inserts
  // instead.
  if (FState == dsEdit || FState == dsInsert) return;
  if (FRecordCount == 0) {
    Insert();
    return;
  }
  CheckBrowseMode();
  CheckCanModify();
  Fire(FBeforeEdit);
  CheckOperation(&TDataSet::InternalEdit, FOnEditError);
  // The old values stay as they are now, whatever happens to the store.
  ActiveBuffer()->LoadAll();
  FOldBuffer = std::make_unique<TRecordBuffer>(*ActiveBuffer());
  // Calculated fields are refreshed for the edit buffer before links hear of the state change.
  GetCalcFields(ActiveBuffer());
  // SetState clears FModified, so the edit begins unmodified.
  SetState(dsEdit);
  DataEvent(deRecordChange, 0);
  Fire(FAfterEdit);
}

// Any pending edit is settled first, then the scroll starts, since inserting moves the active
// record.
void TDataSet::BeginInsertAppend() {
  CheckBrowseMode();
  CheckCanModify();
  Fire(FBeforeInsert);
  DoBeforeScroll();
}

void TDataSet::EndInsertAppend() {
  SetState(dsInsert);
  try {
    DoOnNewRecord();
  } catch (...) {
    UpdateCursorPos();
    FreeFieldBuffers();
    SetState(dsBrowse);
    Resync(TResyncMode());
    throw;
  }
  // Defaults assigned in OnNewRecord do not count as changes, so CheckBrowseMode cancels an
  // untouched new record instead of posting it.
  FModified = false;
  DataEvent(deDataSetChange, 0);
  Fire(FAfterInsert);
  DoAfterScroll();
}

void TDataSet::DoOnNewRecord() { Fire(FOnNewRecord); }

void TDataSet::Insert() {
  BeginInsertAppend();
  TBookmark current = FRecordCount > 0 ? ActiveBuffer()->Bookmark : TBookmark();
  TBookmarkFlag currentFlag = FRecordCount > 0 ? ActiveBuffer()->Flag : bfBOF;
  // The spare buffer is rotated into the active position. On [a,b,c,s] with active 1, this gives
  // [a,s,b,c]; a full window thereby loses c.
  MoveBuffer(FRecordCount, FActiveRecord);
  TRecordBuffer* b = ActiveBuffer();
  InitRecord(b);
  if (FRecordCount == 0) {
    b->Flag = bfBOF;
  } else {
    // Inserted before the record that was current.
    b->Bookmark = current;
    // The bookmark of the record that was current tells the descendant where to insert. Inserting
    // on an EOF placeholder stays at EOF.
    b->Flag = currentFlag == bfEOF ? bfEOF : bfInserted;
  }
  if (FRecordCount < FBufferCount) ++FRecordCount;
  InternalInsert();
  EndInsertAppend();
}

void TDataSet::Append() {
  BeginInsertAppend();
  // Append rebuilds the window as a single bfEOF record in slot 0. The records before it are then
  // fetched backward, leaving the new record last and active.
  ClearBuffers();
  TRecordBuffer* b = Buffer(0);
  InitRecord(b);
  b->Flag = bfEOF;
  FRecordCount = 1;
  FBOF = false;
  GetPriorRecords();
  InternalLast();
  EndInsertAppend();
}

void TDataSet::FreeFieldBuffers() { FOldBuffer.reset(); }

void TDataSet::UpdateRecord() {
  // Asks each link to write its control's pending value into the record.
  if (!IsEditMode(FState)) DatabaseError(SNotEditing, this);
  DataEvent(deUpdateRecord, 0);
}

void TDataSet::Post() {
  UpdateRecord();
  // After UpdateRecord, only Edit and Insert go on; dsSetKey ends here.
  if (FState == dsEdit || FState == dsInsert) {
    const Boolean WasEndingEdit = FEndingEdit;
    // While FEndingEdit is set, closing from the post events is refused. Finally restores the flag
    // on error, and it is restored before Resync so that AfterPost runs without it.
    FEndingEdit = true;
    Finally Clear([&] { FEndingEdit = WasEndingEdit; });
    DataEvent(deCheckBrowseMode, 0);
    Fire(FBeforePost);
    try {
      CheckOperation(&TDataSet::InternalPost, FOnPostError);
    } catch (...) {
      // Marks the refusal for SetActive(false), which will then cancel this edit instead of
      // posting it again; the state stays dsEdit or dsInsert.
      FPostRefused = true;
      throw;
    }
    FreeFieldBuffers();
    SetState(dsBrowse);
    FEndingEdit = WasEndingEdit;
    Resync(TResyncMode());
    Fire(FAfterPost);
  }
}

void TDataSet::Cancel() {
  if (FState == dsEdit || FState == dsInsert) {
    const Boolean WasEndingEdit = FEndingEdit;
    FEndingEdit = true;
    Finally Clear([&] { FEndingEdit = WasEndingEdit; });
    DataEvent(deCheckBrowseMode, 0);
    Fire(FBeforeCancel);
    Boolean wasInsert = FState == dsInsert;
    // An edited record is repositioned before InternalCancel. An inserted one has no stored
    // record, so the cursor is only marked as moved afterwards.
    if (!wasInsert) UpdateCursorPos();
    InternalCancel();
    FreeFieldBuffers();
    SetState(dsBrowse);
    FEndingEdit = WasEndingEdit;
    if (wasInsert) CursorPosChanged();
    Resync(TResyncMode());
    Fire(FAfterCancel);
  }
}

void TDataSet::Delete() {
  CheckActive();
  // Deleting a record that was never stored just cancels it.
  if (FState == dsInsert || FState == dsSetKey) {
    Cancel();
    return;
  }
  if (FRecordCount == 0) DatabaseError(SDataSetEmpty, this);
  DataEvent(deCheckBrowseMode, 0);
  Fire(FBeforeDelete);
  DoBeforeScroll();
  CheckOperation(&TDataSet::InternalDelete, FOnDeleteError);
  FreeFieldBuffers();
  SetState(dsBrowse);
  Resync(TResyncMode());
  Fire(FAfterDelete);
  DoAfterScroll();
}

void TDataSet::CheckBrowseMode() {
  CheckActive();
  DataEvent(deCheckBrowseMode, 0);
  // A modified edit is posted and an untouched one cancelled, so navigation never leaves an edit
  // pending.
  switch (FState) {
    case dsEdit:
    case dsInsert:
      UpdateRecord();
      if (FModified)
        Post();
      else
        Cancel();
      break;
    case dsSetKey:
      Post();
      break;
    default:
      break;
  }
}

void TDataSet::ClearFields() {
  if (!IsEditMode(FState)) DatabaseError(SNotEditing, this);
  TRecordBuffer* b = ActiveBuffer();
  for (Integer i = 0; i < FFields->Count(); ++i) {
    TField* f = FFields->Fields(i);
    // Slots are nulled directly, without deFieldChange, so this does not set FModified.
    if (f->FieldKind() == fkData && f->Offset() >= 0) b->Values[static_cast<size_t>(f->Offset())] = Null();
  }
  GetCalcFields(b);
  DataEvent(deRecordChange, 0);
}

// --- Calculated and lookup fields ------------------------------------------------------

void TDataSet::ClearCalcFields(TRecordBuffer* Buffer) {
  for (Integer i = 0; i < FFields->Count(); ++i) {
    TField* f = FFields->Fields(i);
    // Only non-data slots inside the buffer are nulled, so a buffer sized before binding is not
    // overrun.
    if (!f->IsDataField() && f->Offset() >= 0 && static_cast<size_t>(f->Offset()) < Buffer->Values.size())
      Buffer->Values[static_cast<size_t>(f->Offset())] = Null();
  }
}

void TDataSet::CalcLookupValue(TField* Field) {
  // A lookup missing its data set, its keys or its result field is left Null from ClearCalcFields.
  TDataSet* lookup = Field->LookupDataSet();
  if (!lookup || !lookup->Active() || Field->KeyFields().empty() || Field->LookupKeyFields().empty() ||
      Field->LookupResultField().empty())
    return;
  // Key values are read through StateRecBuf, which during dsCalcFields is the same FTempBuffer
  // written below.
  Variant keys = FieldValues(Field->KeyFields());
  Variant v = lookup->Lookup(Field->LookupKeyFields(), keys, Field->LookupResultField());
  FTempBuffer->Values[static_cast<size_t>(Field->Offset())] = VarIsEmpty(v) ? Null() : v;
}

void TDataSet::CalculateFields(TRecordBuffer* Buffer) {
  for (Integer i = 0; i < FFields->Count(); ++i) {
    TField* f = FFields->Fields(i);
    // Lookups are computed before OnCalcFields, so the handler can read their values.
    if (f->FieldKind() == fkLookup) CalcLookupValue(f);
  }
  Fire(FOnCalcFields);
}

void TDataSet::GetCalcFields(TRecordBuffer* Buffer) {
  // FCalcFieldsActive stops re-entry when a handler changes fields. The Finally blocks run in
  // reverse: the flag clears first, then the state and temp buffer return.
  if (FCalcFieldCount == 0 || FCalcFieldsActive) return;
  const TDataSetState savedState = FState;
  TRecordBuffer* savedBuffer = FTempBuffer;
  Finally restore([&] { RestoreState(savedState, savedBuffer); });
  FCalcFieldsActive = true;
  Finally done([&] { FCalcFieldsActive = false; });
  SetTempState(dsCalcFields, Buffer);
  ClearCalcFields(Buffer);
  CalculateFields(Buffer);
}

void TDataSet::UpdateCalcFields() {
  // Key entry skips recalculation, and AutoCalcFields false leaves it to explicit calls.
  if (FState != dsSetKey && FAutoCalcFields && FCalcFieldCount > 0 && ActiveBuffer())
    GetCalcFields(ActiveBuffer());
}

// --- Filters -----------------------------------------------------------------------

void TDataSet::SetFilterText(const String& Value) { FFilterText = Value; }
// Each setter only stores the value; nothing refetches the window.
void TDataSet::SetFilteredValue(Boolean Value) { FFiltered = Value; }
void TDataSet::SetFilterOptionsValue(TFilterOptions Value) { FFilterOptions = Value; }
void TDataSet::SetOnFilterRecordValue(const TFilterRecordEvent& Value) { FOnFilterRecord = Value; }

// OnFilterRecord is asked first, and the filter expression only if it accepts. Fields read the
// candidate Buffer through the dsFilter temp state.
Boolean TDataSet::RecordFilter(TRecordBuffer* Buffer) {
  if (!FFiltered) return true;
  const TDataSetState savedState = FState;
  TRecordBuffer* savedBuffer = FTempBuffer;
  Finally restore([&] { RestoreState(savedState, savedBuffer); });
  SetTempState(dsFilter, Buffer);
  Boolean accept = true;
  if (Assigned(FOnFilterRecord)) FOnFilterRecord(this, accept);
  if (accept) accept = FilterExpressionAccepts();
  return accept;
}

// --- Notifications --------------------------------------------------------------

void TDataSet::DisableControls() {
  // Calls nest; only the first records the state and tells the sources their controls are
  // disabled.
  if (FDisableCount == 0) {
    FDisableState = FState;
    FEnableEvent = deDataSetChange;
    for (size_t i = 0; i < FDataSources.size(); ++i) FDataSources[i]->DataEvent(deDisabledStateChange, 1);
  }
  ++FDisableCount;
}

void TDataSet::EnableControls() {
  if (FDisableCount == 0) return;
  --FDisableCount;
  // Only the matching last call re-enables. It sends deUpdateState if the state changed while
  // disabled, then deDataSetChange, or deLayoutChange if one was held back, when the data set was
  // and is open.
  if (FDisableCount == 0) {
    for (size_t i = 0; i < FDataSources.size(); ++i) FDataSources[i]->DataEvent(deDisabledStateChange, 0);
    if (FDisableState != FState) DataEvent(deUpdateState, 0);
    if (FDisableState != dsInactive && FState != dsInactive) DataEvent(FEnableEvent, 0);
  }
}

void TDataSet::DataEvent(TDataEvent Event, NativeInt Info) {
  switch (Event) {
    case deFieldChange: {
      // For deFieldChange, Info carries the changed field. A data-field change marks the record
      // modified and clears a post refusal.
      TField* f = reinterpret_cast<TField*>(Info);
      if (f->IsDataField()) {
        SetModified(true);
        FPostRefused = false;
      }
      UpdateCalcFields();
      break;
    }
    case dePropertyChange:
      FFieldDefs->SetUpdated(false);
      break;
    default:
      break;
  }
  // The closing notice gets through disabled controls too: a close inside a
  // DisableControls bracket (a query reopened for new parameters) must not
  // drop a value a view holds typed.
  const Boolean closing = Event == deCheckBrowseMode && Info == 1;
  // dsBlockRead silences every notice. While disabled, a held-back layout change or close upgrades
  // the event EnableControls will send.
  Boolean notify = (FDisableCount == 0 || closing) && FState != dsBlockRead;
  if (notify) {
    // A source may leave the list while it is notified.
    std::vector<TDataSource*> sources = FDataSources;
    for (TDataSource* src : sources)
      if (std::find(FDataSources.begin(), FDataSources.end(), src) != FDataSources.end())
        src->DataEvent(Event, Info);
  } else if ((Event == deUpdateState && FState == dsInactive) || Event == deLayoutChange) {
    FEnableEvent = deLayoutChange;
  }
  // The field's own Change runs last, after links are notified, even when notices were suppressed.
  if (Event == deFieldChange) reinterpret_cast<TField*>(Info)->Change();
}

void TDataSet::AddDataSource(TDataSource* DataSource) {
  FDataSources.push_back(DataSource);
  DataSource->FDataSet = this;
  // The new source's links may want a larger window, so the buffer count is recomputed (which can
  // fetch) before the source reads its state.
  UpdateBufferCount();
  DataSource->UpdateState();
}

void TDataSet::RemoveDataSource(TDataSource* DataSource) {
  // The source is detached and removed before the window is recomputed, so its links no longer
  // count toward the buffer size.
  DataSource->FDataSet = nullptr;
  FDataSources.erase(std::remove(FDataSources.begin(), FDataSources.end(), DataSource), FDataSources.end());
  DataSource->UpdateState();
  UpdateBufferCount();
}
