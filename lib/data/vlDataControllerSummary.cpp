// The controller's summaries: summary items, their collections (footer and
// group), summary groups and their links, and the summary that computes them.
#include "lib/data/vlDataController.h"

#include <cmath>
#include <cstring>

#include "lib/data/vlDataUtils.h"
#include "lib/foundation/vlVariants.h"
#include "platform/classes/TypInfoBuild.h"
#include "platform/rtl/Conversions.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/Finally.h"
#include "platform/rtl/Locale.h"

// Registers the published properties for streaming; Kind is declared with skNone as its default
// value.
CL_IMPLEMENT_CLASS_PUBLISHED(TvlCustomDataSummaryItem, P) {
  P.Property(u"Format", &TvlCustomDataSummaryItem::Format, &TvlCustomDataSummaryItem::SetFormat);
  P.Property(u"Kind", &TvlCustomDataSummaryItem::Kind, &TvlCustomDataSummaryItem::SetKind).Default(skNone);
}
CL_IMPLEMENT_CLASS_PUBLISHED(TvlDataSummaryItem, P) {
  // Position is stored only when PositionNeedsStoring says so, which for a plain summary item
  // collection means when it differs from spGroup.
  P.Property(u"Position", &TvlDataSummaryItem::Position, &TvlDataSummaryItem::SetPosition)
      .Stored(&TvlDataSummaryItem::PositionNeedsStoring);
  P.Property(u"Tag", &TvlDataSummaryItem::Tag, &TvlDataSummaryItem::SetTag).Default(0);
  P.Property(u"OnGetText", &TvlDataSummaryItem::OnGetText, &TvlDataSummaryItem::SetOnGetText);
}
CL_IMPLEMENT_CLASS_PUBLISHED(TvlDataSummaryItems, P) {
  P.Property(u"OnSummary", &TvlDataSummaryItems::OnSummary, &TvlDataSummaryItems::SetOnSummary);
}
CL_IMPLEMENT_CLASS(TvlDataFooterSummaryItems)
CL_IMPLEMENT_CLASS_PUBLISHED(TvlDataGroupSummaryItems, P) {
  // Each of the three group texts has its own stored predicate, so only texts that the predicates
  // select are written out.
  P.Property(u"BeginText", &TvlDataGroupSummaryItems::BeginText, &TvlDataGroupSummaryItems::SetBeginText)
      .Stored(&TvlDataGroupSummaryItems::IsBeginTextStored);
  P.Property(u"EndText", &TvlDataGroupSummaryItems::EndText, &TvlDataGroupSummaryItems::SetEndText)
      .Stored(&TvlDataGroupSummaryItems::IsEndTextStored);
  P.Property(u"Separator", &TvlDataGroupSummaryItems::Separator, &TvlDataGroupSummaryItems::SetSeparator)
      .Stored(&TvlDataGroupSummaryItems::IsSeparatorStored);
}
CL_IMPLEMENT_CLASS(TvlDataSummaryGroupItemLink)
CL_IMPLEMENT_CLASS(TvlDataSummaryGroupItemLinks)
CL_IMPLEMENT_CLASS_PUBLISHED(TvlDataSummaryGroup, P) {
  P.Property(u"Links", &TvlDataSummaryGroup::Links, &TvlDataSummaryGroup::SetLinks);
  P.Property(u"SummaryItems", &TvlDataSummaryGroup::SummaryItems, &TvlDataSummaryGroup::SetSummaryItems);
}
CL_IMPLEMENT_CLASS(TvlDataSummaryGroups)
CL_IMPLEMENT_CLASS_PUBLISHED(TvlDataSummary, P) {
  P.Property(u"DefaultGroupSummaryItems", &TvlDataSummary::DefaultGroupSummaryItems,
             &TvlDataSummary::SetDefaultGroupSummaryItems);
  P.Property(u"FooterSummaryItems", &TvlDataSummary::FooterSummaryItems, &TvlDataSummary::SetFooterSummaryItems);
  P.Property(u"SummaryGroups", &TvlDataSummary::SummaryGroups, &TvlDataSummary::SetSummaryGroups);
  // The declared default matches what TvlDataSummary::Create puts in FOptions, so a summary whose
  // options were never changed leaves them out of the stream.
  P.Property(u"Options", &TvlDataSummary::Options, &TvlDataSummary::SetOptions)
      .Default(TvlSummaryOptions{soNullIgnore});
  P.Property(u"OnAfterSummary", &TvlDataSummary::OnAfterSummary, &TvlDataSummary::SetOnAfterSummary);
}

// --- Summary items -------------------------------------------------------------------

namespace {

// The first summary item or link of a collection for which APred holds; -1.
template <class TPred>
Integer FindSummaryItem(const TCollection* AItems, TPred APred) {
  for (Integer I = 0; I < AItems->Count(); ++I)
    if (APred(static_cast<TvlCustomDataSummaryItem*>(AItems->Items(I)))) return I;
  return -1;
}

}  // namespace

// When both items belong to the same controller, or either has none, the source's item link is
// reused as it is. Otherwise it is mapped by field index: a source field at index 3 picks item 3
// of this controller, and the link becomes null if this controller has fewer than 4 items.
void TvlCustomDataSummaryItem::CopySettings(TvlCustomDataSummaryItem* ASource) {
  // The source's item maps to the item at the same place in this controller.
  TObject* Link = nullptr;
  TvlCustomDataController* Mine = OwningDataController();
  TvlCustomDataController* Theirs = ASource->OwningDataController();
  if (Mine == Theirs || !Mine || !Theirs) {
    Link = ASource->ItemLink();
  } else if (TvlCustomDataField* F = ASource->Field(); F && !F->IsInternal()) {
    Integer I = F->Index();
    if (I >= 0 && I < Mine->GetItemCount()) Link = Mine->GetItem(I);
  }
  // The link is set before Format and Kind, so the kind is applied to an item that already has its
  // new field.
  SetItemLink(Link);
  SetFormat(ASource->Format());
  SetKind(ASource->Kind());
}

// Returns null when the item is not in a TvlDataSummaryItems collection. SetItemLink then does
// nothing, so such an item cannot get a link.
TvlCustomDataController* TvlCustomDataSummaryItem::OwningDataController() {
  auto* Items = dynamic_cast<TvlDataSummaryItems*>(Collection());
  return Items ? Items->DataController() : nullptr;
}

// An explicit Format always wins. Otherwise the collection builds a default from the value type,
// the kind and the footer flag. The value itself is not used here.
String TvlCustomDataSummaryItem::ChooseValueFormat(TvlSummaryValueType AValueType, const Variant&, Boolean AIsFooter) {
  if (!FFormat.empty()) return FFormat;
  auto* Items = dynamic_cast<TvlDataSummaryItems*>(Collection());
  return Items ? Items->DefaultFormat(AValueType, FKind, AIsFooter) : String();
}

Boolean TvlCustomDataSummaryItem::IsCurrency(Integer AVarType) { return vlIsCurrencyVarType(AVarType); }

// Null gives an empty text and skNone gives the plain variant text. Any other kind picks a value
// type: currency variant types first, then dates, then everything else as float.
String TvlCustomDataSummaryItem::FormatValue(const Variant& AValue, Boolean AIsFooter) {
  if (VarIsNull(AValue)) return u"";
  if (FKind == skNone) return VarToStr(AValue);
  TvlSummaryValueType ValueType =
      IsCurrency(VarType(AValue)) ? svtCurrency : (vlVarIsDateTime(AValue) ? svtDate : svtFloat);
  String Fmt = ChooseValueFormat(ValueType, AValue, AIsFooter);
  // For dates the chosen format is only a prefix, such as "MIN=" from DefaultFormat. A whole day
  // such as 2.0 shows the short date, 0.25 shows only the time, and 2.5 shows both.
  if (ValueType == svtDate && FKind != skCount) {
    // The system's short date and time formats.
    TDateTime D = VarToDateTime(AValue);
    const TFormatSettings& FS = FormatSettings();
    String Text;
    if (std::trunc(D) == D)
      Text = FormatDateTime(FS.ShortDateFormat, D);
    else if (std::trunc(D) == 0)
      Text = FormatDateTime(FS.ShortTimeFormat, D);
    else
      Text = FormatDateTime(FS.ShortDateFormat + u" " + FS.ShortTimeFormat, D);
    return Fmt + Text;
  }
  // A footer count that is not calculated stays Empty: the number 0.
  if (VarIsEmpty(AValue)) return FormatFloat(Fmt, 0);
  // Money from its exact decimal value (half away from zero), not its double.
  if (VarType(AValue) == varCurrency) return FormatCurr(Fmt, AValue.AsCurrency());
  return FormatFloat(Fmt, AValue.AsDouble());
}

// Sources of any other class go to the inherited Assign. The collection update bracket makes the
// several setter notifications in CopySettings end as one. Finally ends the update even when
// copying throws.
void TvlCustomDataSummaryItem::Assign(TPersistent* Source) {
  auto* S = dynamic_cast<TvlCustomDataSummaryItem*>(Source);
  if (!S) return inherited::Assign(Source);
  TCollection* C = Collection();
  if (C) C->BeginUpdate();
  Finally End([&] {
    if (C) C->EndUpdate();
  });
  CopySettings(S);
}

// The link is the controller item behind the linked field; an item without a field has no link.
TObject* TvlCustomDataSummaryItem::ItemLink() const { return FField ? FField->Item() : nullptr; }

// Without a controller the call is ignored. A null Value clears the field, and any other value is
// resolved through the controller's field list.
void TvlCustomDataSummaryItem::SetItemLink(TObject* Value) {
  TvlCustomDataController* DC = OwningDataController();
  if (!DC || Value == ItemLink()) return;
  SetDataFieldLink(Value ? DC->Fields()->FieldByItem(Value) : nullptr);
}

// DataFieldChanging runs before FField changes and gets the new field, so an override can still
// see the old link; group links use it to unlink other links that hold the same field.
void TvlCustomDataSummaryItem::SetDataFieldLink(TvlCustomDataField* AField) {
  if (AField == FField) return;
  TCollection* C = Collection();
  if (C) C->BeginUpdate();
  {
    Finally End([&] {
      if (C) C->EndUpdate();
    });
    DataFieldChanging(AField);
    FField = AField;
    Changed(true);  // the update's end reports it
  }
}

// Equal values are skipped. Changed(true) reports the whole collection, which through Update with
// no item recalculates the summary, because a new kind changes the values.
void TvlCustomDataSummaryItem::SetKind(TvlSummaryKind Value) {
  if (FKind == Value) return;
  FKind = Value;
  Changed(true);
}

// Not guarded against an equal value, so every call notifies. Changed(false) reports this item
// alone, which Update turns into a redraw only, because the format changes only the text.
void TvlCustomDataSummaryItem::SetFormat(const String& Value) {
  FFormat = Value;
  Changed(false);
}

// Position, Sorted and OnGetText are copied only from a TvlDataSummaryItem source. Tag is copied
// in Assign, so CopySettings on its own leaves Tag as it is.
void TvlDataSummaryItem::CopySettings(TvlCustomDataSummaryItem* ASource) {
  inherited::CopySettings(ASource);
  if (auto* S = dynamic_cast<TvlDataSummaryItem*>(ASource)) {
    SetPosition(S->Position());
    SetSorted(S->Sorted());
    SetOnGetText(S->OnGetText());
  }
}

void TvlDataSummaryItem::Assign(TPersistent* Source) {
  inherited::Assign(Source);
  if (auto* S = dynamic_cast<TvlDataSummaryItem*>(Source)) FTag = S->Tag();
}

// Clears Sorted while the item is still in its collection, because SetSorted works through the
// collection and tells the controller that summary sorting changed.
void TvlDataSummaryItem::Destroy() {
  if (Collection()) SetSorted(false);
  inherited::Destroy();
}

TvlDataSummaryItems* TvlDataSummaryItem::SummaryItems() const {
  return static_cast<TvlDataSummaryItems*>(Collection());
}

// Inside a collection the collection decides, and TvlDataSummaryItems returns the stored
// FPosition. Outside one, the field is read directly.
TvlSummaryPosition TvlDataSummaryItem::Position() {
  return SummaryItems() ? SummaryItems()->PositionOfItem(this) : FPosition;
}

// Compares with Position(), the value the collection reports, and not with the raw field.
void TvlDataSummaryItem::SetPosition(TvlSummaryPosition Value) {
  if (Position() == Value) return;
  FPosition = Value;
  Changed(false);
}

Boolean TvlDataSummaryItem::PositionNeedsStoring() {
  return SummaryItems() ? SummaryItems()->PositionNeedsStoring(this) : FPosition != spGroup;
}

// Ignored when the value is unchanged, when there is no controller, or when the controller forces
// sorting by a data item index. PrepareSortedChange runs before FSorted changes; in group
// collections it clears the previously sorted item. The sorting change is not sent while the
// controller's owner is being destroyed.
void TvlDataSummaryItem::SetSorted(Boolean Value) {
  TvlCustomDataController* DC = DataController();
  if (FSorted == Value || !DC || DC->SortingBySummaryDataItemIndex() != -1) return;
  TvlDataSummaryItems* Items = SummaryItems();
  Items->BeginUpdate();
  {
    Finally End([&] { Items->EndUpdate(); });
    Items->PrepareSortedChange(this, Value);
    FSorted = Value;
    if (!DC->IsOwnerDestroying()) {
      DC->FSortingBySummaryChanged = true;
      DC->Change({dccSorting});
    }
    Changed(true);  // the update's end reports it
  }
}

// An item with neither a field nor skCount contributes nothing: AccumulateValue skips it and its
// value stays Empty.
Boolean TvlDataSummaryItem::IsCalculated() {
  // A count without a field counts the records, in a footer too.
  return DataField() != nullptr || Kind() == skCount;
}

// The handler receives the raw value and the footer flag, and may replace the built-in text.
String TvlDataSummaryItem::FormatValue(const Variant& AValue, Boolean AIsFooter) {
  String Result = inherited::FormatValue(AValue, AIsFooter);
  if (Assigned(FOnGetText)) FOnGetText(this, AValue, AIsFooter, Result);
  return Result;
}

// --- Summary item collections ----------------------------------------------------------

void TvlDataSummaryItems::Create(TvlDataSummary* ASummary, TvlDataSummaryItemClass AItemClass) {
  // FSummary gives the collection its owner, its controller and the target of its change reports.
  inherited::Create(AItemClass);
  FSummary = ASummary;
}

// The owning summary is the collection's persistence owner.
TPersistent* TvlDataSummaryItems::GetOwner() { return FSummary; }

TvlCustomDataController* TvlDataSummaryItems::DataController() const {
  return FSummary ? FSummary->DataController() : nullptr;
}

// Item is null when the whole collection changed.
void TvlDataSummaryItems::Update(TCollectionItem* Item) {
  // One item's change redraws, the collection's recalculates.
  if (FSummary) FSummary->Changed(Item != nullptr);
}

// The inherited Assign copies the items; the OnSummary handler is copied afterwards and only from
// another TvlDataSummaryItems.
void TvlDataSummaryItems::Assign(TPersistent* Source) {
  inherited::Assign(Source);
  if (auto* S = dynamic_cast<TvlDataSummaryItems*>(Source)) AssignEvents(S);
}

void TvlDataSummaryItems::AssignEvents(TvlDataSummaryItems* ASource) { FOnSummary = ASource->OnSummary(); }

// The default reports the item's stored position unchanged.
TvlSummaryPosition TvlDataSummaryItems::PositionOfItem(TvlDataSummaryItem* AItem) { return AItem->FPosition; }

// spGroup counts as the default position and is not stored.
Boolean TvlDataSummaryItems::PositionNeedsStoring(TvlDataSummaryItem* AItem) { return AItem->FPosition != spGroup; }

// An item with an empty format, no sorting and skNone carries no setting, so SetDataItemSetting
// frees it.
Boolean TvlDataSummaryItems::AreSettingsEmpty(const String& AFormat, Boolean ASorted, TvlSummaryKind AKind) {
  return AFormat.empty() && !ASorted && AKind == skNone;
}

// The four setters run inside one update, so the new item reports one change at EndUpdate. The
// link is set first because SetKind and SetFormat notify through an item that should already have
// its field.
TvlDataSummaryItem* TvlDataSummaryItems::Add(TObject* AItemLink, TvlSummaryPosition APosition, TvlSummaryKind AKind,
                                             const String& AFormat) {
  BeginUpdate();
  Finally End([&] { EndUpdate(); });
  TvlDataSummaryItem* Item = Add();
  Item->SetItemLink(AItemLink);
  Item->SetPosition(APosition);
  Item->SetKind(AKind);
  Item->SetFormat(AFormat);
  return Item;
}

// Walks backwards, so freeing an item never shifts the indices that are still to be visited.
void TvlDataSummaryItems::DeleteItems(TObject* AItemLink, TvlSummaryPosition APosition) {
  BeginUpdate();
  Finally End([&] { EndUpdate(); });
  for (Integer I = Count() - 1; I >= 0; --I)
    if (Items(I)->ItemLink() == AItemLink && Items(I)->Position() == APosition) Free(Items(I));
}

// Returns the first item with the tag, or null; tags are not required to be unique.
TvlDataSummaryItem* TvlDataSummaryItems::FindByTag(Integer ATag) const {
  for (Integer I = 0; I < Count(); ++I)
    if (Items(I)->Tag() == ATag) return Items(I);
  return nullptr;
}

Integer TvlDataSummaryItems::IndexOf(const TvlDataSummaryItem* AItem) const {
  for (Integer I = 0; I < Count(); ++I)
    if (Items(I) == AItem) return I;
  return -1;
}

// A null link matches the first item that has no field.
Integer TvlDataSummaryItems::IndexOfItemLink(TObject* AItemLink) const {
  return FindSummaryItem(this, [&](TvlCustomDataSummaryItem* I) { return I->ItemLink() == AItemLink; });
}

TvlDataSummaryItem* TvlDataSummaryItems::ItemOfItemLink(TObject* AItemLink) const {
  Integer I = IndexOfItemLink(AItemLink);
  return I < 0 ? nullptr : Items(I);
}

Integer TvlDataSummaryItems::IndexByField(TvlCustomDataField* AField) const {
  return FindSummaryItem(this, [&](TvlCustomDataSummaryItem* I) { return I->Field() == AField; });
}

TvlDataSummaryItem* TvlDataSummaryItems::ItemByField(TvlCustomDataField* AField) const {
  Integer I = IndexByField(AField);
  return I < 0 ? nullptr : Items(I);
}

// The data item index is resolved to a field first. The result is the first item with that field
// and position, and with that kind as well when ACheckKind is set.
TvlDataSummaryItem* TvlDataSummaryItems::GetDataItem(Integer AItemIndex, TvlSummaryPosition APosition,
                                                     Boolean ACheckKind, TvlSummaryKind AKind) {
  TvlCustomDataField* F = DataController()->GetItemField(AItemIndex);  // "ItemIndex out of range"
  for (Integer I = 0; I < Count(); ++I) {
    TvlDataSummaryItem* Item = Items(I);
    if (Item->Field() == F && Item->Position() == APosition && (!ACheckKind || Item->Kind() == AKind)) return Item;
  }
  return nullptr;
}

String TvlDataSummaryItems::DataItemFormat(Integer AItemIndex, TvlSummaryPosition APosition) {
  TvlDataSummaryItem* Item = GetDataItem(AItemIndex, APosition);
  return Item ? Item->Format() : String();
}

TvlSummaryKind TvlDataSummaryItems::DataItemKind(Integer AItemIndex, TvlSummaryPosition APosition) {
  TvlDataSummaryItem* Item = GetDataItem(AItemIndex, APosition);
  return Item ? Item->Kind() : skNone;
}

Boolean TvlDataSummaryItems::DataItemSorted(Integer AItemIndex, TvlSummaryPosition APosition) {
  TvlDataSummaryItem* Item = GetDataItem(AItemIndex, APosition);
  return Item && Item->Sorted();
}

// An existing item takes the new value and is freed if it is left with no setting. A missing item
// is created only when the new value is not the empty one. For example, a skSum kind with no item
// adds an item with skNone and an empty format, then sets skSum; setting skNone later, with no
// format or sorting, frees it.
template <class TSet>
void TvlDataSummaryItems::SetDataItemSetting(Integer AItemIndex, TvlSummaryPosition APosition, Boolean AEmpty,
                                             TSet ASet) {
  TvlDataSummaryItem* Item = GetDataItem(AItemIndex, APosition);
  if (Item) {
    ASet(Item);
    if (AreSettingsEmpty(Item->Format(), Item->Sorted(), Item->Kind())) Free(Item);
  } else if (!AEmpty) {
    ASet(Add(DataController()->GetItem(AItemIndex), APosition, skNone, u""));
  }
}

void TvlDataSummaryItems::SetDataItemFormat(Integer AItemIndex, TvlSummaryPosition APosition, const String& Value) {
  SetDataItemSetting(AItemIndex, APosition, Value.empty(), [&](TvlDataSummaryItem* I) { I->SetFormat(Value); });
}

void TvlDataSummaryItems::SetDataItemKind(Integer AItemIndex, TvlSummaryPosition APosition, TvlSummaryKind Value) {
  SetDataItemSetting(AItemIndex, APosition, Value == skNone, [&](TvlDataSummaryItem* I) { I->SetKind(Value); });
}

void TvlDataSummaryItems::SetDataItemSorted(Integer AItemIndex, TvlSummaryPosition APosition, Boolean Value) {
  SetDataItemSetting(AItemIndex, APosition, !Value, [&](TvlDataSummaryItem* I) { I->SetSorted(Value); });
}

// Reports through the first item, so Update receives an item and only redraws; with no items there
// is nothing to redraw.
void TvlDataSummaryItems::NotifyRedraw() {
  if (Count() > 0) Update(Items(0));
}

// The kind indexes kNames. A group skMax float gives "MAX=0.00;MAX=-0.00". A footer sum drops the
// name and gives "0.00;-0.00". Counts give "0" in footers and "COUNT=0" in groups. Dates get only
// the name, which FormatValue uses as a prefix.
String TvlDataSummaryItems::DefaultFormat(TvlSummaryValueType AValueType, TvlSummaryKind AKind, Boolean AIsFooter) {
  static const char16_t* const kNames[] = {u"", u"SUM=", u"MIN=", u"MAX=", u"COUNT=", u"AVG="};
  if (AKind == skNone) return u"";
  if (AKind == skCount) return AIsFooter ? u"0" : u"COUNT=0";
  String Name = (AKind == skSum && AIsFooter) ? String() : String(kNames[AKind]);
  if (AValueType == svtDate) return Name;
  if (AValueType == svtCurrency) {
    String C = vlGetCurrencyDisplayFormat();
    return Name + C + u";" + Name + u"-" + C;
  }
  return Name + u"0.00;" + Name + u"-0.00";
}

// Matching items are unlinked but kept, so their format, kind and position stay. Returns whether
// any item matched.
Boolean TvlDataSummaryItems::RemoveField(TvlCustomDataField* AField) {
  Boolean Any = false;
  for (Integer I = 0; I < Count(); ++I)
    if (Items(I)->Field() == AField) {
      Items(I)->SetDataFieldLink(nullptr);
      Any = true;
    }
  return Any;
}

// The group texts start as "(", ")" and ",", which GetGroupText puts around and between item
// texts.
void TvlDataGroupSummaryItems::Create(TvlDataSummary* ASummary, TvlDataSummaryItemClass AItemClass) {
  inherited::Create(ASummary, AItemClass);
  FBeginText = u"(";
  FEndText = u")";
  FSeparator = u",";
}

// Falls back to the summary for the default group items, which have no owning group.
TPersistent* TvlDataGroupSummaryItems::GetOwner() { return FOwner ? FOwner : inherited::GetOwner(); }

// Runs in one update so the copied items and the three texts report together; each text setter
// only redraws.
void TvlDataGroupSummaryItems::Assign(TPersistent* Source) {
  if (auto* S = dynamic_cast<TvlDataGroupSummaryItems*>(Source)) {
    BeginUpdate();
    Finally End([&] { EndUpdate(); });
    inherited::Assign(Source);
    SetBeginText(S->BeginText());
    SetEndText(S->EndText());
    SetSeparator(S->Separator());
    return;
  }
  inherited::Assign(Source);
}

// Keeps at most one sorted item per group collection: turning one on clears the current one.
// Turning one off changes nothing else.
void TvlDataGroupSummaryItems::PrepareSortedChange(TvlDataSummaryItem* AItem, Boolean AValue) {
  if (!AValue) return;
  if (TvlDataSummaryItem* Current = SortedSummaryItem(); Current && Current != AItem) Current->SetSorted(false);
}

// A data item index forced by the controller wins, and the match is by that item's field, whatever
// the Sorted flags say. Otherwise the first item flagged Sorted is returned.
TvlDataSummaryItem* TvlDataGroupSummaryItems::SortedSummaryItem() {
  TvlCustomDataController* DC = DataController();
  Integer Forced = DC ? DC->SortingBySummaryDataItemIndex() : -1;
  if (Forced != -1) return ItemByField(DC->GetItemField(Forced));
  for (Integer I = 0; I < Count(); ++I)
    if (Items(I)->Sorted()) return Items(I);
  return nullptr;
}

// The texts affect only display, so changes redraw without recalculating.
void TvlDataGroupSummaryItems::SetBeginText(const String& Value) {
  if (FBeginText == Value) return;
  FBeginText = Value;
  NotifyRedraw();
}

void TvlDataGroupSummaryItems::SetEndText(const String& Value) {
  if (FEndText == Value) return;
  FEndText = Value;
  NotifyRedraw();
}

void TvlDataGroupSummaryItems::SetSeparator(const String& Value) {
  if (FSeparator == Value) return;
  FSeparator = Value;
  NotifyRedraw();
}

// Only spGroup items appear, but each one reads the value at its own collection index, so the
// values array follows the collection and not the displayed items. A missing value becomes Null
// and then an empty text. Two texts "SUM=3.00" and "" give "(SUM=3.00, )".
String TvlDataGroupSummaryItems::GetGroupText(const Variant& ASummaryValues) {
  String Result;
  Boolean First = true;
  for (Integer I = 0; I < Count(); ++I) {
    TvlDataSummaryItem* Item = Items(I);
    if (Item->Position() != spGroup) continue;
    Variant V = VarIsArray(ASummaryValues) && I <= VarArrayHighBound(ASummaryValues, 1) ? ASummaryValues[I] : Null();
    // Every text is joined, an empty one too, so the result does not depend
    // on where an empty text stands.
    if (!First) Result += FSeparator + u" ";
    First = false;
    Result += Item->FormatValue(V, false);
  }
  // With no group items the result stays empty and gets no begin or end text.
  if (!Result.empty()) Result = FBeginText + Result + FEndText;
  return Result;
}

// --- Summary groups ----------------------------------------------------------------

TvlDataSummaryGroup* TvlDataSummaryGroupItemLink::SummaryGroup() const {
  // Returns null when the link is not in a links collection.
  auto* Links = static_cast<TvlDataSummaryGroupItemLinks*>(Collection());
  return Links ? Links->SummaryGroup() : nullptr;
}

// Walks from the link through its links collection, group, group list and summary to the
// controller. Any missing step gives null, and SetItemLink then ignores the call.
TvlCustomDataController* TvlDataSummaryGroupItemLink::OwningDataController() {
  TvlDataSummaryGroup* G = SummaryGroup();
  TvlDataSummaryGroups* Groups = G ? G->SummaryGroups() : nullptr;
  return Groups && Groups->Summary() ? Groups->Summary()->DataController() : nullptr;
}

// Across all groups of the summary, a field stays linked from only one link, so FindByField and
// GetGroupSummaryItemsByLevel find a single group for it. Linking a field unlinks every other link
// to it. The nested unlink passes null and returns at once.
void TvlDataSummaryGroupItemLink::DataFieldChanging(TvlCustomDataField* AField) {
  TvlDataSummaryGroup* Mine = SummaryGroup();
  if (!AField || !Mine || !Mine->SummaryGroups()) return;
  TvlDataSummaryGroups* Groups = Mine->SummaryGroups();
  for (Integer G = 0; G < Groups->Count(); ++G)
    if (TvlDataSummaryGroupItemLinks* Links = Groups->Items(G)->ExistingLinks())
      for (Integer I = 0; I < Links->Count(); ++I)
        if (Links->Items(I) != this && Links->Items(I)->Field() == AField) Links->Items(I)->SetDataFieldLink(nullptr);
}

void TvlDataSummaryGroupItemLinks::Create(TvlDataSummaryGroup* ASummaryGroup,
                                          TvlDataSummaryGroupItemLinkClass AItemClass) {
  inherited::Create(AItemClass);
  FSummaryGroup = ASummaryGroup;
}

TPersistent* TvlDataSummaryGroupItemLinks::GetOwner() { return FSummaryGroup; }

// Any link change recalculates, because it can move a grouping level to other summary items.
void TvlDataSummaryGroupItemLinks::Update(TCollectionItem*) {
  TvlDataSummaryGroups* Groups = FSummaryGroup ? FSummaryGroup->SummaryGroups() : nullptr;
  if (Groups && Groups->Summary()) Groups->Summary()->Changed(false);
}

// A null link matches the first link that has no field.
Integer TvlDataSummaryGroupItemLinks::IndexOfItemLink(TObject* AItemLink) const {
  return FindSummaryItem(this, [&](TvlCustomDataSummaryItem* I) { return I->ItemLink() == AItemLink; });
}

TvlDataSummaryGroupItemLink* TvlDataSummaryGroupItemLinks::ItemOfItemLink(TObject* AItemLink) const {
  Integer I = IndexOfItemLink(AItemLink);
  return I < 0 ? nullptr : Items(I);
}

Integer TvlDataSummaryGroupItemLinks::IndexByField(TvlCustomDataField* AField) const {
  return FindSummaryItem(this, [&](TvlCustomDataSummaryItem* I) { return I->Field() == AField; });
}

TvlDataSummaryGroupItemLink* TvlDataSummaryGroupItemLinks::ItemByField(TvlCustomDataField* AField) const {
  Integer I = IndexByField(AField);
  return I < 0 ? nullptr : Items(I);
}

// Item class comes from the controller when the group's collection leads to one, and is the base
// class otherwise. FOwner lets the items name this group as their owner.
void TvlDataSummaryGroup::Create(TCollection* Collection) {
  // The items exist before the group joins its collection (which recalculates).
  auto* Groups = dynamic_cast<TvlDataSummaryGroups*>(Collection);
  TvlDataSummary* Summary = Groups ? Groups->Summary() : nullptr;
  TvlDataSummaryItemClass ItemClass =
      Summary && Summary->DataController() ? Summary->GetItemClass() : ClassOf<TvlDataSummaryItem>();
  FSummaryItems = New<TvlDataGroupSummaryItems>(Summary, ItemClass);
  FSummaryItems->FOwner = this;
  inherited::Create(Collection);
}

// The links are freed before the summary items.
void TvlDataSummaryGroup::Destroy() {
  // Out of the list first, so that no calculation meets a half-freed group.
  SetCollection(nullptr);
  Free(FItemLinks);
  FItemLinks = nullptr;
  Free(FSummaryItems);
  FSummaryItems = nullptr;
  inherited::Destroy();
}

TvlDataSummaryGroups* TvlDataSummaryGroup::SummaryGroups() const {
  return static_cast<TvlDataSummaryGroups*>(Collection());
}

// The links collection is created on first use, and its item class is chosen at that moment;
// before the group has a collection with a summary and controller, the base link class is used.
TvlDataSummaryGroupItemLinks* TvlDataSummaryGroup::Links() {
  if (!FItemLinks) {
    TvlDataSummary* Summary = SummaryGroups() ? SummaryGroups()->Summary() : nullptr;
    TvlDataSummaryGroupItemLinkClass LinkClass =
        Summary && Summary->DataController() ? Summary->GetItemLinkClass() : ClassOf<TvlDataSummaryGroupItemLink>();
    FItemLinks = New<TvlDataSummaryGroupItemLinks>(this, LinkClass);
  }
  return FItemLinks;
}

// Runs inside the summary's update, so links and items together cause one recalculation at
// EndUpdate. Reading S->Links() creates the source's links collection if it had none.
void TvlDataSummaryGroup::Assign(TPersistent* Source) {
  auto* S = dynamic_cast<TvlDataSummaryGroup*>(Source);
  if (!S) return inherited::Assign(Source);
  TvlDataSummary* Summary = SummaryGroups() ? SummaryGroups()->Summary() : nullptr;
  if (Summary) Summary->BeginUpdate();
  Finally End([&] {
    if (Summary) Summary->EndUpdate();
  });
  SetLinks(S->Links());
  SetSummaryItems(S->SummaryItems());
}

void TvlDataSummaryGroups::Create(TvlDataSummary* ASummary) {
  inherited::Create(ClassOf<TvlDataSummaryGroup>());
  FSummary = ASummary;
}

TPersistent* TvlDataSummaryGroups::GetOwner() { return FSummary; }

// Adding, removing or changing a group recalculates the whole summary.
void TvlDataSummaryGroups::Update(TCollectionItem*) {
  if (FSummary) FSummary->Changed(false);
}

// Returns the first group whose links hold the link; groups with no links collection are skipped.
TvlDataSummaryGroup* TvlDataSummaryGroups::FindByItemLink(TObject* AItemLink) const {
  for (Integer I = 0; I < Count(); ++I)
    if (TvlDataSummaryGroupItemLinks* Links = Items(I)->ExistingLinks(); Links && Links->IndexOfItemLink(AItemLink) >= 0)
      return Items(I);
  return nullptr;
}

TvlDataSummaryGroup* TvlDataSummaryGroups::FindByField(TvlCustomDataField* AField) const {
  // A null field would match any unlinked link, so it finds no group.
  if (!AField) return nullptr;
  for (Integer I = 0; I < Count(); ++I)
    if (TvlDataSummaryGroupItemLinks* Links = Items(I)->ExistingLinks(); Links && Links->IndexByField(AField) >= 0)
      return Items(I);
  return nullptr;
}

// --- Summary ---------------------------------------------------------------------------

void TvlDataSummary::Create(TvlCustomDataController* ADataController) {
  // The controller is set first because GetItemClass asks it for the summary item class.
  FDataController = ADataController;
  TvlDataSummaryItemClass ItemClass = GetItemClass();
  FDefaultGroupSummaryItems = New<TvlDataGroupSummaryItems>(this, ItemClass);
  FFooterSummaryItems = New<TvlDataFooterSummaryItems>(this, ItemClass);
  FSummaryGroups = New<TvlDataSummaryGroups>(this);
  // Null values are left out of sums, averages and counts of a field unless
  // the option is cleared.
  FOptions = TvlSummaryOptions{soNullIgnore};
}

// Holds the running state for one items collection, indexed like its items: Values and Counts for
// the variant path, Floats for the float fast path, where a non-null Def marks an item that uses
// it. PreparedItems names the collection whose columns are loaded.
struct TvlDataSummary::TAccumulators {
  struct TFloat {
    TvlValueDef* Def{};
    Double Acc{};
    Byte State{};  // 0 nothing yet, 1 the integer 0 (a first Null), 2 Acc
  };
  TvlDataSummaryValues Values;
  TvlDataSummaryCountValues Counts;
  std::vector<TFloat> Floats;
  // Per float item: the values and null flags of every record, read once in
  // storage order (the records are then visited in display order).
  std::vector<std::vector<Double>> Columns;
  std::vector<std::vector<Byte>> Nulls;
  TvlDataSummaryItems* PreparedItems{};
};

void TvlDataSummary::Destroy() {
  // FDestroying makes Changed a no-op while the collections are freed.
  FDestroying = true;
  Free(FDefaultGroupSummaryItems);
  Free(FFooterSummaryItems);
  Free(FSummaryGroups);
  // Last: freeing the items above may calculate once more.
  delete FGroupAccumulators;
  FGroupAccumulators = nullptr;
  inherited::Destroy();
}

// All parts are copied inside one update, so EndUpdate recalculates once.
void TvlDataSummary::Assign(TPersistent* Source) {
  auto* S = dynamic_cast<TvlDataSummary*>(Source);
  if (!S) return inherited::Assign(Source);
  BeginUpdate();
  Finally End([&] { EndUpdate(); });
  FDefaultGroupSummaryItems->Assign(S->DefaultGroupSummaryItems());
  FFooterSummaryItems->Assign(S->FooterSummaryItems());
  FSummaryGroups->Assign(S->SummaryGroups());
  SetOptions(S->Options());
  AssignEvents(S);
}

// Copies only the OnAfterSummary handler.
void TvlDataSummary::AssignEvents(TvlDataSummary* ASource) { FOnAfterSummary = ASource->FOnAfterSummary; }

// Closes a BeginUpdate without calling Changed, for the case where nothing changed. The
// controller's update is still ended.
void TvlDataSummary::CancelUpdate() {
  --FLockCount;
  FDataController->EndUpdate();
}

// The controller's update begins first and, in EndUpdate, ends last.
void TvlDataSummary::BeginUpdate() {
  FDataController->BeginUpdate();
  ++FLockCount;
}

// Changed runs while the controller is still in its update and is a no-op while an outer summary
// update holds the lock. Finally ends the controller's update even if Changed throws.
void TvlDataSummary::EndUpdate() {
  --FLockCount;
  Finally End([&] { FDataController->EndUpdate(); });
  Changed(false);
}

// Also suppressed while OnAfterSummary runs, so the handler's own changes start no new calculation
// from inside it. Without controller info nothing is reported.
void TvlDataSummary::Changed(Boolean ARedrawOnly) {
  if (FInAfterSummary || FLockCount > 0 || FDestroying || !FDataController->DataControllerInfo()) return;
  FDataController->SummaryChanged(ARedrawOnly);
}

void TvlDataSummary::SetOptions(TvlSummaryOptions Value) {
  if (Value == FOptions) return;
  // Both selected-records options: the one just added wins (both added: the multiple one).
  if (Value.Contains(soSelectedRecords) && Value.Contains(soMultipleSelectedRecords)) {
    const Boolean AddedSingle = !FOptions.Contains(soSelectedRecords) && FOptions.Contains(soMultipleSelectedRecords);
    Value.Exclude(AddedSingle ? soMultipleSelectedRecords : soSelectedRecords);
  }
  FOptions = Value;
  Changed(false);
}

// With FSetCustomSummary set, the built-in footer and group calculations and the after-summary
// event are all skipped.
void TvlDataSummary::BeginCalculate() {
  if (!FSetCustomSummary) CalculateFooterSummary();
}

void TvlDataSummary::EndCalculate() {
  if (FSetCustomSummary) return;
  CalculateGroupSummary();
  DoAfterSummary();
}

// The footer first, then the group values, then the after-summary event.
void TvlDataSummary::Calculate() {
  BeginCalculate();
  EndCalculate();
}


// Maps a record list position to an internal record, or to -1 when the options leave it out.
// soMultipleSelectedRecords applies only while more than one record is selected. Without
// multiselect, only the focused record counts.
Integer TvlDataSummary::GetRecordIndex(Integer ARecordListIndex) {
  TvlCustomDataControllerInfo* Info = FDataController->DataControllerInfo();
  Integer R = Info->GetInternalRecordIndex(ARecordListIndex);
  Boolean BySelection = FOptions.Contains(soSelectedRecords) ||
                        (FOptions.Contains(soMultipleSelectedRecords) && FDataController->GetSelectedCount() > 1);
  if (!BySelection) return R;
  if (!FDataController->MultiSelect()) return R == FDataController->FocusedRecordIndex() ? R : -1;
  return Info->Selection()->IsRecordSelected(R) ? R : -1;
}

// Values, Counts and Floats are reset for every group. In provider mode, or with an OnSummary
// handler, no Def is set, so each item goes through AccumulateValue. Columns are loaded only when
// the collection differs from the prepared one; later groups at the same level only set Def again.
void TvlDataSummary::InitValues(TvlDataSummaryItems* AItems, TAccumulators& A) {
  const Integer N = AItems->Count();
  A.Values.assign(N, Variant());
  A.Counts.assign(N, 0);
  A.Floats.assign(N, {});
  // Provider mode and the summary event read every value through the controller.
  if (FDataController->IsProviderMode() || Assigned(AItems->OnSummary())) return;
  const Boolean Prepare = A.PreparedItems != AItems;
  if (Prepare) {
    A.PreparedItems = AItems;
    // Arrays of an earlier calculation are written over, not made again.
    A.Columns.resize(N);
    A.Nulls.resize(N);
  }
  TvlDataStorage* S = FDataController->DataStorage();
  const Integer Records = S->RecordCount();
  for (Integer I = 0; I < N; ++I) {
    TvlDataSummaryItem* Item = AItems->Items(I);
    TvlSummaryKind K = Item->Kind();
    TvlCustomDataField* Field = Item->DataField();
    // Only sum, min, max and average items on float fields use the fast path. Counts, other value
    // types and items without a field keep the variant path.
    if (!Field || !Field->ValueDef() || K == skNone || K == skCount ||
        Field->ValueTypeClass() != ClassOf<TvlFloatValueType>())
      continue;
    A.Floats[I].Def = Field->ValueDef();
    if (!Prepare) continue;
    A.Columns[I].resize(Records);
    A.Nulls[I].resize(Records);
    // With a stored offset the values come straight from the record buffers; a missing buffer or
    // an absent value is Null. memcpy reads the double whatever the buffer's alignment.
    if (const TvlStoredSlot Off = S->StoredSlot(A.Floats[I].Def); Off.Offset >= 0) {
      Byte* Nulls = A.Nulls[I].data();
      Double* Column = A.Columns[I].data();
      for (Integer R = 0; R < Records; ++R) {
        const Byte* B = S->StoredBuffer(R);
        Nulls[R] = !B || !Off.Present(B);
        if (!Nulls[R]) std::memcpy(&Column[R], B + Off.Offset, sizeof(Double));
      }
      continue;
    }
    for (Integer R = 0; R < Records; ++R) {
      const void* Slot;
      // Otherwise the storage returns the null flag and points Slot at the stored value.
      A.Nulls[I][R] = S->GetCompareInfo(R, A.Floats[I].Def, Slot);
      if (!A.Nulls[I][R]) std::memcpy(&A.Columns[I][R], Slot, sizeof(Double));
    }
  }
}

// The records of a range, item by item, when every item is a count without
// a field or a float column read into arrays (what the loop below does for
// them record by record); False, nothing done, for any other item or a
// record outside the arrays.
Boolean TvlDataSummary::AccumulatePlain(TvlDataSummaryItems* AItems, Integer AFirst, Integer ALast,
                                        TAccumulators& A) {
  // Checks every item before accumulating anything, so a false result leaves the accumulators
  // untouched. A count of a field has no Def, so it always makes this return false.
  const Integer N = AItems->Count();
  const Integer* Records = FDataController->DataControllerInfo()->RecordList().data();
  for (Integer I = 0; I < N; ++I) {
    TvlDataSummaryItem* Item = AItems->Items(I);
    if (!Item->IsCalculated() || Item->Kind() == skNone) continue;
    if (!Item->DataField()) continue;
    if (!A.Floats[I].Def) return false;
    const Integer Size = static_cast<Integer>(A.Nulls[I].size());
    for (Integer P = AFirst; P <= ALast; ++P)
      if (Records[P] < 0 || Records[P] >= Size) return false;
  }
  const Boolean NullIgnore = FOptions.Contains(soNullIgnore);
  for (Integer I = 0; I < N; ++I) {
    TvlDataSummaryItem* Item = AItems->Items(I);
    if (!Item->IsCalculated() || Item->Kind() == skNone) continue;
    if (!Item->DataField()) {
      // A count without a field adds the length of the range: positions 10 to 14 add 5.
      A.Counts[I] += ALast - AFirst + 1;
      continue;
    }
    const TvlSummaryKind K = Item->Kind();
    TAccumulators::TFloat& F = A.Floats[I];
    const Byte* Nulls = A.Nulls[I].data();
    const Double* Column = A.Columns[I].data();
    Integer Count = A.Counts[I];
    for (Integer P = AFirst; P <= ALast; ++P) {
      const Integer R = Records[P];
      const Boolean IsNull = Nulls[R];
      if (NullIgnore && IsNull) continue;
      const Double V = IsNull ? 0 : Column[R];
      // Sum of Null, 2 and 3 with nulls kept: Null sets State 1 and Acc 0, 2 replaces the 0, and 3
      // gives 5; the count is 3. For min and max a leading Null is counted but starts nothing.
      if (F.State == 0) {
        if (!(IsNull && (K == skMin || K == skMax))) {
          F.State = IsNull ? 1 : 2;
          F.Acc = V;
        }
      } else if (!IsNull) {
        if (K == skSum || K == skAverage)
          F.Acc = F.State == 1 ? V : F.Acc + V;
        else if ((K == skMin && V < F.Acc) || (K == skMax && V > F.Acc))
          F.Acc = V;
        F.State = 2;
      }
      // A kept Null is counted even when it changes no value, so it lowers an average.
      ++Count;
    }
    A.Counts[I] = Count;
  }
  return true;
}

void TvlDataSummary::AccumulateRecords(TvlDataSummaryItems* AItems, Integer AFirst, Integer ALast,
                                       TAccumulators& A) {
  const Integer N = AItems->Count();
  const Boolean NullIgnore = FOptions.Contains(soNullIgnore);
  // The fast path is used only when selection does not apply and there is no OnSummary handler.
  const Boolean BySelection = FollowsSelection();
  const TvlSummaryEvent& OnSummary = AItems->OnSummary();
  TvlCustomDataControllerInfo* Info = FDataController->DataControllerInfo();
  if (!BySelection && !Assigned(OnSummary) && AccumulatePlain(AItems, AFirst, ALast, A)) return;
  for (Integer P = AFirst; P <= ALast; ++P) {
    Integer R = BySelection ? GetRecordIndex(P) : Info->GetInternalRecordIndex(P);
    // -1 marks a record that the selection leaves out.
    if (R == -1) continue;
    for (Integer I = 0; I < N; ++I) {
      TvlDataSummaryItem* Item = AItems->Items(I);
      if (!Item->IsCalculated()) continue;
      const TvlSummaryKind K = Item->Kind();
      // Records outside the loaded columns fall back to AccumulateValue.
      if (TAccumulators::TFloat& F = A.Floats[I];
          !Assigned(OnSummary) && K != skNone && F.Def && R >= 0 && R < static_cast<Integer>(A.Nulls[I].size())) {
        // The float column read once: the same steps as AccumulateValue on plain doubles.
        const Boolean IsNull = A.Nulls[I][R];
        // An ignored Null returns before counting, so it is not part of an average's count.
        if (NullIgnore && IsNull) continue;
        const Double V = IsNull ? 0 : A.Columns[I][R];
        if (F.State == 0) {
          if (!(IsNull && (K == skMin || K == skMax))) {
            F.State = IsNull ? 1 : 2;
            F.Acc = V;
          }
        } else if (!IsNull) {
          if (K == skSum || K == skAverage)
            F.Acc = F.State == 1 ? V : F.Acc + V;
          else if ((K == skMin && V < F.Acc) || (K == skMax && V > F.Acc))
            F.Acc = V;
          F.State = 2;
        }
        ++A.Counts[I];
        continue;
      }
      AccumulateValue(Item, R, A.Counts[I], A.Values[I]);
    }
  }
}

void TvlDataSummary::AccumulateValue(TvlDataSummaryItem* AItem, Integer ARecordIndex, Integer& ACount,
                                     Variant& AValue) {
  // An item with neither a field nor skCount gets no handler call and no count.
  if (!AItem->IsCalculated()) return;
  TvlCustomDataField* Field = AItem->DataField();
  auto* Items = dynamic_cast<TvlDataSummaryItems*>(AItem->Collection());
  Variant V = Field ? FDataController->GetValue(ARecordIndex, Field) : Null();
  // The handler runs even for skNone items, before the kind is checked.
  if (Items && Assigned(Items->OnSummary())) {
    // The handler may supply the value, change the accumulators or take the
    // record over (Done).
    TvlSummaryEventArguments Arguments{ARecordIndex, AItem};
    TvlSummaryEventOutArguments Out;
    Out.Value = V;
    Out.SummaryValue = AValue;
    Out.CountValue = ACount;
    Items->OnSummary()(Items, Arguments, Out);
    AValue = Out.SummaryValue;
    ACount = Out.CountValue;
    // With Done, only the handler's accumulators are kept and this method adds no count.
    if (Out.Done) return;
    V = Out.Value;
  }
  const TvlSummaryKind K = AItem->Kind();
  if (K == skNone) return;
  // A count without a field counts the records.
  if (!Field) {
    ++ACount;
    return;
  }
  const Boolean IsNull = VarIsNull(V);
  if (FOptions.Contains(soNullIgnore) && IsNull) return;
  // The first value starts the accumulation. A count never stores one. A Null is not stored first
  // for min or max, and starts a sum or an average at the integer 0.
  if (VarIsEmpty(AValue)) {
    if (K != skCount && !(IsNull && (K == skMin || K == skMax))) AValue = (IsNull ? Variant(0) : V);
  } else if (!IsNull && !VarIsNull(AValue)) {
    if (K == skSum || K == skAverage)
      AValue = AValue + V;
    else if (K == skMin && vlCompareVariants(V, AValue) < 0)
      AValue = V;
    else if (K == skMax && vlCompareVariants(V, AValue) > 0)
      AValue = V;
  }
  ++ACount;
}

// With no items the result is Null and not an array. Float items turn their state into Empty, the
// integer 0 or the double. Items that are not calculated keep the Empty value they were given at
// the start.
Variant TvlDataSummary::FinishValues(TvlDataSummaryItems* AItems, TAccumulators& A) {
  const Integer N = AItems->Count();
  if (N == 0) return Null();
  Variant Result = VarArrayCreate({0, N - 1}, varVariant);
  for (Integer I = 0; I < N; ++I) {
    TvlDataSummaryItem* Item = AItems->Items(I);
    const TAccumulators::TFloat& F = A.Floats[I];
    // State 1 gives the integer 0, the same value that the variant path starts from.
    Variant V = F.Def ? (F.State == 0 ? Variant() : (F.State == 1 ? Variant(0) : Variant(F.Acc))) : A.Values[I];
    if (Item->IsCalculated()) {
      if (Item->Kind() == skCount) {
        V = A.Counts[I];
      } else if (VarIsEmpty(V)) {
        V = Null();
      } else if (Item->Kind() == skAverage && A.Counts[I] > 0 && !VarIsNull(V)) {
        Boolean IsDate = vlVarIsDateTime(V);
        // A currency average stays currency, rounded half away from zero as
        // the library rounds money; a decimal's by the decimal's division.
        if (VarType(V) == varCurrency)
          V = Variant(vlCurrencyQuotient(V.AsCurrency(), A.Counts[I]));
        else if (vlIsCurrencyVarType(VarType(V)))
          V = V / Variant(A.Counts[I]);
        else
          V = V.AsDouble() / A.Counts[I];
        if (IsDate) V = VarFromDateTime(V.AsDouble());
      }
    }
    VarArrayPut(Result, V, {I});
  }
  return Result;
}

void TvlDataSummary::CalculateFooterSummary() {
  // Fresh accumulators each time, so the columns are always read again. In grid mode nothing is
  // accumulated, and the values come out Empty or Null, and counts 0.
  TAccumulators A;
  InitValues(FFooterSummaryItems, A);
  if (!FDataController->IsGridMode())
    AccumulateRecords(FFooterSummaryItems, 0, FDataController->DataControllerInfo()->RecordListCount() - 1, A);
  FFooterSummaryValues = FinishValues(FFooterSummaryItems, A);
}

// Takes each level in turn and walks the whole group list in order. A group of that level finishes
// the previous one and starts afresh. Records come only from deepest-level groups, so a group
// collects every deepest group that follows it until the next group of its level. For A(0), a1(1),
// a2(1), B(0), b1(1), A gets a1 and a2 and B gets b1.
void TvlDataSummary::CalculateGroupSummary() {
  TvlDataGroups* Groups = FDataController->DataControllerInfo()->DataGroups();
  const Integer Deepest = Groups->LevelCount() - 1;
  if (!FGroupAccumulators) FGroupAccumulators = new TAccumulators;
  TAccumulators& A = *FGroupAccumulators;
  // The accumulators are kept between calculations, so their arrays are reused. Clearing
  // PreparedItems makes the first InitValues of this calculation read the columns again.
  A.PreparedItems = nullptr;  // the values are read again
  for (Integer L = 0; L <= Deepest; ++L) {
    // Levels that share the default group items keep the columns loaded by the level before.
    TvlDataSummaryItems* Items = GetGroupSummaryItemsByLevel(L);
    Integer Current = -1;
    for (Integer I = 0; I < Groups->Count(); ++I) {
      TvlDataGroupInfo* G = Groups->Items(I);
      if (G->Level == L) {
        if (Current >= 0) Groups->Items(Current)->SummaryValues = FinishValues(Items, A);
        InitValues(Items, A);
        Current = I;
      }
      if (G->Level == Deepest && Current >= 0)
        AccumulateRecords(Items, G->BeginRecordListIndex, G->EndRecordListIndex, A);
    }
    if (Current >= 0) Groups->Items(Current)->SummaryValues = FinishValues(Items, A);
  }
}

void TvlDataSummary::DoAfterSummary() {
  // While the owner loads, the event is not fired and AfterSummaryFlag is set instead. For a
  // pattern controller, or while summary updates are locked, no event is fired and the flag is
  // cleared.
  if (!Assigned(FOnAfterSummary)) return;
  if (FDataController->IsOwnerLoading()) {
    FDataController->AfterSummaryFlag = true;
    return;
  }
  FDataController->AfterSummaryFlag = false;
  if (FDataController->IsPattern() || FDataController->IsSummaryUpdateLocked()) return;
  FInAfterSummary = true;
  // The flag is cleared even if the handler throws, so Changed works again afterwards.
  Finally Clear([&] { FInAfterSummary = false; });
  FOnAfterSummary(this);
}

Variant TvlDataSummary::FooterSummaryValues(Integer AIndex) const {
  // Null for an index outside the values array or when there are no values, for example with no
  // footer items.
  if (!IsValueIndexValid(FFooterSummaryValues, AIndex)) return Null();
  return FFooterSummaryValues[AIndex];
}

// Checks the array's own first dimension bounds, whatever its low bound is.
Boolean TvlDataSummary::IsValueIndexValid(const Variant& AValues, Integer AIndex) const {
  return VarIsArray(AValues) && AIndex >= VarArrayLowBound(AValues, 1) && AIndex <= VarArrayHighBound(AValues, 1);
}

TvlDataSummaryItemClass TvlDataSummary::GetItemClass() { return FDataController->GetSummaryItemClass(); }

TvlDataSummaryGroupItemLinkClass TvlDataSummary::GetItemLinkClass() {
  return FDataController->GetSummaryGroupItemLinkClass();
}

String TvlDataSummary::FooterSummaryTexts(Integer AIndex) const {
  // Indexes outside the footer items give an empty text. The value is formatted with the footer
  // flag, so a sum shows without its "SUM=" name.
  if (AIndex < 0 || AIndex >= FFooterSummaryItems->Count()) return u"";
  return FFooterSummaryItems->Items(AIndex)->FormatValue(FooterSummaryValues(AIndex), true);
}

// The level's grouping field picks the first summary group that links it; levels with no such
// group use the default group items. Out of range levels give null.
TvlDataGroupSummaryItems* TvlDataSummary::GetGroupSummaryItemsByLevel(Integer ALevel) const {
  TvlGroupingFieldList* Grouping = FDataController->DataControllerInfo()->GroupingFieldList();
  if (ALevel < 0 || ALevel >= Grouping->Count()) return nullptr;
  TvlDataSummaryGroup* G = FSummaryGroups->FindByField(Grouping->Items(ALevel).Field);
  return G ? G->SummaryItems() : FDefaultGroupSummaryItems;
}

// Both outputs are cleared first, so callers see null whenever the result is false. AValues points
// at the group's stored values. An Empty value, from a group that was never calculated, also gives
// false.
Boolean TvlDataSummary::GetGroupSummaryInfo(Integer ARowIndex, TvlDataSummaryItems*& AItems, Variant*& AValues) {
  TvlCustomDataControllerInfo* Info = FDataController->DataControllerInfo();
  AItems = nullptr;
  AValues = nullptr;
  if (!Info->IsGrouped()) return false;
  Integer G = Info->DataGroups()->GetIndexByRowIndex(ARowIndex);
  if (G < 0) return false;
  AItems = GetGroupSummaryItemsByLevel(Info->DataGroups()->Items(G)->Level);
  AValues = &Info->DataGroups()->Items(G)->SummaryValues;
  return AItems && !VarIsEmpty(*AValues);
}

// Joins the group-position item texts of the group that holds the row.
String TvlDataSummary::GroupSummaryText(Integer ARowIndex) {
  TvlDataSummaryItems* Items;
  Variant* Values;
  if (!GetGroupSummaryInfo(ARowIndex, Items, Values)) return u"";
  return Items->GetGroupText(*Values);
}

// Finds the group of the given level at the row. The value at AIndex goes to the item at AIndex; a
// missing one becomes Null, which shows empty unless OnGetText supplies a text.
String TvlDataSummary::GroupFooterSummaryTexts(Integer ARowIndex, Integer ALevel, Integer AIndex) {
  TvlCustomDataControllerInfo* Info = FDataController->DataControllerInfo();
  if (!Info->IsGrouped() || ARowIndex < 0 || ARowIndex >= Info->GetRowCount()) return u"";
  Integer G = Info->DataGroups()->GetIndexByRowIndexLevel(ARowIndex, ALevel);
  if (G < 0) return u"";
  TvlDataSummaryItems* Items = GetGroupSummaryItemsByLevel(Info->DataGroups()->Items(G)->Level);
  const Variant& Values = Info->DataGroups()->Items(G)->SummaryValues;
  if (!Items || VarIsEmpty(Values) || AIndex < 0 || AIndex >= Items->Count()) return u"";
  Variant V = IsValueIndexValid(Values, AIndex) ? Values[AIndex] : Null();
  return Items->Items(AIndex)->FormatValue(V, true);
}

// Maps a collection of this summary to the one with the same role in the pattern summary; summary
// groups match by index. Gives null if the pattern has fewer groups or AItems is none of this
// summary's collections.
TvlDataSummaryItems* TvlDataSummary::GetPatternSummaryItems(TvlDataSummary* APatternSummary,
                                                            TvlDataSummaryItems* AItems) {
  if (AItems == FFooterSummaryItems) return APatternSummary->FooterSummaryItems();
  if (AItems == FDefaultGroupSummaryItems) return APatternSummary->DefaultGroupSummaryItems();
  for (Integer I = 0; I < FSummaryGroups->Count(); ++I)
    if (FSummaryGroups->Items(I)->SummaryItems() == AItems)
      return I < APatternSummary->SummaryGroups()->Count() ? APatternSummary->SummaryGroups()->Items(I)->SummaryItems()
                                                           : nullptr;
  return nullptr;
}

void TvlDataSummary::RemoveItemByField(TvlCustomDataField* AField) {
  BeginUpdate();
  Boolean Any = false;
  // Any is captured by reference, so the finally block sees its last value: only a real removal
  // recalculates, and otherwise the update is cancelled.
  Finally End([&] {
    if (Any)
      EndUpdate();
    else
      CancelUpdate();
  });
  Any = FFooterSummaryItems->RemoveField(AField);
  // RemoveField comes before the ||, so it runs even when an earlier collection already matched.
  Any = FDefaultGroupSummaryItems->RemoveField(AField) || Any;
  for (Integer G = 0; G < FSummaryGroups->Count(); ++G) {
    TvlDataSummaryGroup* Group = FSummaryGroups->Items(G);
    Any = Group->SummaryItems()->RemoveField(AField) || Any;
    // Only existing links collections are searched, and matching links are unlinked but kept.
    if (TvlDataSummaryGroupItemLinks* Links = Group->ExistingLinks())
      for (Integer I = 0; I < Links->Count(); ++I)
        if (Links->Items(I)->Field() == AField) {
          Links->Items(I)->SetDataFieldLink(nullptr);
          Any = true;
        }
  }
}
