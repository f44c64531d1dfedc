/*
 * Keeps a most-recently-used text list for a combo-box editor: each confirmed text goes to the
 * head of the properties' LookupItems, and the tail is cut to MaxItemCount. The editor catches the
 * points where a value is confirmed (Enter, a pick from the list, a new display value) and sends
 * each text through its AddItem. AddItem raises OnNewLookupDisplayText for a text not yet listed
 * and then calls the properties' InsertItem. Application handlers run partway through these steps
 * and may free the editor, so after each handler call the code checks a link scope or IsDestroying
 * before it touches any state. The properties also keep the button glyph on whichever of the two
 * buttons is the main one, and a counted startup and shutdown pair registers the classes.
 */
#include "lib/editors/dropdowns/vlMRUEdit.h"

#include "lib/editors/framework/vlEditConsts.h"
#include "lib/editors/text/vlFilterEdit.h"
#include "lib/foundation/vlClasses.h"
#include "platform/classes/ClassRegistry.h"
#include "platform/classes/ModuleInit.h"
#include "platform/classes/StringLists.h"
#include "platform/classes/TypInfoBuild.h"
#include "platform/rtl/Finally.h"
#include "platform/rtl/Variants.h"
#include "platform/win/Windows.h"

using namespace win;

namespace {

// Indexes into Buttons(): 0 is the drop-down button and 1 is the ellipsis button that Create
// appends. PropertiesChanged, SetShowEllipsis and ButtonClick all depend on this order.
constexpr Integer kDropDownButton = 0;
constexpr Integer kEllipsisButton = 1;

}  // namespace

// --- Properties -----------------------------------------------------------------------------------------

CL_IMPLEMENT_CLASS(TvlCustomMRUEditProperties)

void TvlCustomMRUEditProperties::Create(TPersistent* AOwner) {
  inherited::Create(AOwner);
  // 0 means the list has no length limit.
  FMaxItemCount = 0;
  FShowEllipsis = true;
  TvlEditButton* ellipsis = Buttons()->Add();
  // The glyph goes with the ellipsis button, which is the default one.
  SetGlyphButtonIndex(kEllipsisButton);
  ellipsis->SetKind(bkEllipsis);
  ellipsis->SetDefault(true);
  SetDropDownListStyle(lsEditList);
  SetValidateOnEnter(true);
  SetMRUMode(true);
}

// The trimming and the new-text event watch for handlers that free the editor.
void TvlCustomMRUEditProperties::Destroy() {
  vlClearObjectLinks(this);
  inherited::Destroy();
}

TvlCustomEditClass TvlCustomMRUEditProperties::GetContainerClass() const { return ClassOf<TvlMRUEdit>(); }

// A source that is not MRU properties gets only the inherited copy.
void TvlCustomMRUEditProperties::Assign(TPersistent* Source) {
  auto* s = dynamic_cast<TvlCustomMRUEditProperties*>(Source);
  if (!s) {
    inherited::Assign(Source);
    return;
  }
  BeginUpdate();
  // EndUpdate runs even if a setter throws, so the properties never stay in update mode.
  Finally end([&] { EndUpdate(); });
  inherited::Assign(Source);
  // This goes through the setter, so the list is trimmed to the source's limit. The setter trims
  // only when the limit actually differs from the current one.
  SetMaxItemCount(s->FMaxItemCount);
  SetShowEllipsis(s->FShowEllipsis);
  FOnButtonClick = s->FOnButtonClick;
  FOnDeleteLookupItem = s->FOnDeleteLookupItem;
}

void TvlCustomMRUEditProperties::Update(TvlCustomEditProperties* AProperties) {
  // The other object's list is replaced with this one's. Properties of any other kind are left
  // untouched.
  if (auto* other = dynamic_cast<TvlCustomMRUEditProperties*>(AProperties)) other->SetLookupItems(LookupItems());
}

void TvlCustomMRUEditProperties::RaiseNewItem(const String& AText) {
  // Does nothing when no handler is assigned.
  if (Assigned(OnNewLookupDisplayText())) OnNewLookupDisplayText()(this, AText);
}

// While the list is longer than MaxItemCount (0: no limit), its last entry
// is announced and dropped. A handler may change the limit or the list, or
// free the editor (and these properties with it): the trimming stops there.
void TvlCustomMRUEditProperties::TrimItems() {
  TvlObjectLinkScope alive(this);
  // The limit and the count are read again on every pass, so a handler's change to either takes
  // effect. Example: with a limit of 3 and five entries, the handler is told of index 4, which is
  // dropped, then of index 3, and the loop stops at three entries.
  while (FMaxItemCount > 0 && LookupItems()->Count() > FMaxItemCount) {
    const Integer last = LookupItems()->Count() - 1;
    if (Assigned(FOnDeleteLookupItem)) FOnDeleteLookupItem(this, last);
    if (!alive.Alive()) return;
    // The handler may already have shortened the list, so the entry is deleted only if that index
    // still exists.
    if (last < LookupItems()->Count()) LookupItems()->Delete(last);
  }
}

void TvlCustomMRUEditProperties::InsertItem(const String& AText, Boolean ARaiseNewItem) {
  // Empty text is never recorded.
  if (AText.empty()) return;
  TStringList* items = LookupItems();
  const Integer index = items->IndexOf(AText);
  // The text is already at the top, so nothing changes and no trimming is needed.
  if (index == 0) return;
  if (index > 0) {
    // Moving the entry keeps the count the same, so no trimming follows. Example: [b, a, c] with
    // "a" becomes [a, b, c].
    items->Move(index, 0);
    return;
  }
  if (ARaiseNewItem) {
    TvlObjectLinkScope alive(this);
    RaiseNewItem(AText);
    if (!alive.Alive()) return;
  }
  // The list is asked for again because the handler ran in between. Example: with a limit of 3,
  // inserting "d" into [a, b, c] gives [d, a, b, c], and then c is dropped.
  LookupItems()->Insert(0, AText);
  TrimItems();
}

void TvlCustomMRUEditProperties::SetMaxItemCount(Integer Value) {
  // A negative limit is treated as 0, which means no limit. Lowering the limit trims at once;
  // raising it does not bring back entries already dropped.
  if (Value < 0) Value = 0;
  if (FMaxItemCount == Value) return;
  FMaxItemCount = Value;
  TrimItems();
}

void TvlCustomMRUEditProperties::SetShowEllipsis(Boolean Value) {
  if (FShowEllipsis == Value) return;
  BeginUpdate();
  Finally end([&] { EndUpdate(); });
  FShowEllipsis = Value;
  // ButtonGlyph() belongs to the button that currently holds the glyph. It is copied before
  // SetButtonGlyph(nullptr) clears it, and an empty glyph is not carried over.
  TBitmap* glyph = ButtonGlyph();
  // The glyph moves along: to the ellipsis button when it shows, else to the drop-down button.
  TBitmap* kept = nullptr;
  if (glyph && !glyph->Empty()) {
    kept = New<TBitmap>();
    kept->Assign(glyph);
  }
  // kept is freed on leaving this method, so SetButtonGlyph(kept) must copy the bitmap rather than
  // keep the pointer.
  Finally freeKept([&] { Free(kept); });
  SetButtonGlyph(nullptr);
  Buttons()->Items(kEllipsisButton)->SetVisible(Value);
  SetGlyphButtonIndex(Value ? kEllipsisButton : kDropDownButton);
  SetButtonGlyph(kept);
  // This runs inside the update, so one notification goes out at EndUpdate.
  Changed();
}

// These defaults match the values that Create sets, so untouched values are left out of the
// stream.
CL_IMPLEMENT_CLASS_PUBLISHED(TvlMRUEditProperties, P) {
  using T = TvlMRUEditProperties;
  P.Property(u"Alignment", &T::Alignment, &T::SetAlignment).Stored(&T::IsAlignmentStored);
  P.Property(u"AssignedValues", &T::AssignedValues, &T::SetAssignedValues);
  P.Property(u"AutoSelect", &T::AutoSelect, &T::SetAutoSelect).Default(true);
  P.Property(u"BeepOnError", &T::BeepOnError, &T::SetBeepOnError).Default(false);
  P.Property(u"CharCase", &T::CharCase, &T::SetCharCase).Default(ecNormal);
  P.Property(u"ClearKey", &T::ClearKey, &T::SetClearKey).Default(Word(0));
  P.Property(u"ClickKey", &T::ClickKey, &T::SetClickKey).Default(vlEditDefaultClickKey);
  P.Property(u"DropDownAutoWidth", &T::DropDownAutoWidth, &T::SetDropDownAutoWidth).Default(true);
  P.Property(u"DropDownListStyle", &T::DropDownListStyle, &T::SetDropDownListStyle).Default(lsEditList);
  P.Property(u"DropDownRows", &T::DropDownRows, &T::SetDropDownRows).Default(8);
  P.Property(u"DropDownSizeable", &T::DropDownSizeable, &T::SetDropDownSizeable).Default(false);
  P.Property(u"DropDownWidth", &T::DropDownWidth, &T::SetDropDownWidth).Default(0);
  P.Property(u"MaskKind", &T::MaskKind, &T::SetMaskKind).Default(emkStandard);
  P.Property(u"EditMask", &T::OwnEditMask, &T::SetEditMask).Stored(&T::IsEditMaskStored);
  P.Property(u"HideSelection", &T::HideSelection, &T::SetHideSelection).Default(true);
  P.Property(u"ImeMode", &T::ImeMode, &T::SetImeMode).Default(imDontCare);
  P.Property(u"ImeName", &T::ImeName, &T::SetImeName);
  P.Property(u"ImmediateDropDown", &T::ImmediateDropDown, &T::SetImmediateDropDown).Default(true);
  P.Property(u"ImmediatePost", &T::ImmediatePost, &T::SetImmediatePost).Default(false);
  P.Property(u"ImmediateUpdateText", &T::ImmediateUpdateText, &T::SetImmediateUpdateText).Default(false);
  P.Property(u"ItemHeight", &T::ItemHeight, &T::SetItemHeight).Default(0);
  P.Property(u"LookupItems", &T::LookupItems, &T::SetLookupItems);
  P.Property(u"MaxItemCount", &T::MaxItemCount, &T::SetMaxItemCount).Default(0);
  P.Property(u"MaxLength", &T::MaxLength, &T::SetMaxLength).Stored(&T::IsMaxLengthStored);
  P.Property(u"OEMConvert", &T::OEMConvert, &T::SetOEMConvert).Default(false);
  P.Property(u"PopupAlignment", &T::PopupAlignment, &T::SetPopupAlignment).Default(taLeftJustify);
  P.Property(u"PostPopupValueOnTab", &T::PostPopupValueOnTab, &T::SetPostPopupValueOnTab).Default(false);
  P.Property(u"ReadOnly", &T::ReadOnly, &T::SetReadOnly).Stored(&T::IsReadOnlyStored);
  P.Property(u"Revertable", &T::Revertable, &T::SetRevertable).Default(false);
  P.Property(u"ShowEllipsis", &T::ShowEllipsis, &T::SetShowEllipsis).Default(true);
  P.Property(u"UseLeftAlignmentOnEditing", &T::UseLeftAlignmentOnEditing, &T::SetUseLeftAlignmentOnEditing)
      .Stored(&T::IsUseLeftAlignmentOnEditingStored);
  P.Property(u"ValidateOnEnter", &T::ValidateOnEnter, &T::SetValidateOnEnter).Default(true);
  P.Property(u"OnButtonClick", &T::OnButtonClick, &T::SetOnButtonClick);
  P.Property(u"OnChange", &T::OnChange, &T::SetOnChange);
  P.Property(u"OnCloseUp", &T::OnCloseUp, &T::SetOnCloseUp);
  P.Property(u"OnDeleteLookupItem", &T::OnDeleteLookupItem, &T::SetOnDeleteLookupItem);
  P.Property(u"OnEditValueChanged", &T::OnEditValueChanged, &T::SetOnEditValueChanged);
  P.Property(u"OnInitPopup", &T::OnInitPopup, &T::SetOnInitPopup);
  P.Property(u"OnNewLookupDisplayText", &T::OnNewLookupDisplayText, &T::SetOnNewLookupDisplayText);
  P.Property(u"OnPopup", &T::OnPopup, &T::SetOnPopup);
  P.Property(u"OnValidate", &T::OnValidate, &T::SetOnValidate);
}

// --- The editor ------------------------------------------------------------------------------------------

CL_IMPLEMENT_CLASS(TvlCustomMRUEdit)

void TvlCustomMRUEdit::AddItem(const String& Value) {
  if (Value.empty()) return;
  // The hold spans the handler call; IsDestroying is checked afterwards, before the properties are
  // used.
  TDispatchHold hold(this);
  if (ActiveProperties()->LookupItems()->IndexOf(Value) < 0) RaiseNewLookupDisplayText(Value);
  // false is passed because the event was just raised here with the editor as Sender; passing true
  // would raise it a second time from the properties.
  if (!IsDestroying()) ActiveProperties()->InsertItem(Value, false);
}

void TvlCustomMRUEdit::DoEditKeyDown(Word& Key, TShiftState Shift) {
  // Enter confirms the text, unless it picks the highlighted entry of the
  // open list (which is added when it becomes the value).
  if (Key == VK_RETURN && !Shift.Contains(ssAlt) && !(HasPopupWindow() && SelectedItem() >= 0)) {
    AddItem(Text());
    // If a handler freed the editor, the inherited key handling is skipped.
    if (IsDestroying()) return;
  }
  inherited::DoEditKeyDown(Key, Shift);
}

// Text completed from the list while typing is only proposed: nothing is
// added until a value is finally chosen (Enter, a pick from the list).
void TvlCustomMRUEdit::ShowDisplayValue(const Variant& ADisplayValue) {
  TDispatchHold hold(this);
  // The text shown until now is recorded before the new value replaces it. Without an inner edit
  // there is no text to record.
  if (InnerEdit() && !LocatingTyped()) AddItem(CurrentDisplayText());
  if (!IsDestroying()) inherited::ShowDisplayValue(ADisplayValue);
}

void TvlCustomMRUEdit::LookupItemSelected(TObject* Sender) {
  TDispatchHold hold(this);
  // The inherited handler runs first, so Text() already holds the picked entry.
  inherited::LookupItemSelected(Sender);
  // Nothing is added while the user scrolls through the list, while typed text is being completed,
  // or when DoEditing returns false.
  if (IsDestroying() || LookupItemsScrolling() || LocatingTyped() || !DoEditing()) return;
  AddItem(Text());
}

void TvlCustomMRUEdit::PropertiesChanged(TObject* Sender) {
  TvlCustomMRUEditProperties* p = ActiveProperties();
  // The main button is the ellipsis while it shows, otherwise the drop-down button. It takes the
  // glyph kind when it holds a non-empty glyph and its plain kind when it does not.
  const Integer index = p->ShowEllipsis() ? kEllipsisButton : kDropDownButton;
  // Guards against a button collection that does not reach that index.
  if (index < p->Buttons()->Count()) {
    TvlEditButton* b = p->Buttons()->Items(index);
    TBitmap* glyph = b->GlyphOrNil();
    const TvlEditButtonKind kind =
        glyph && !glyph->Empty() ? bkGlyph : (index == kEllipsisButton ? bkEllipsis : bkDown);
    // Set quietly: the change is the one being handled now.
    p->LockUpdate(true);
    // The lock is released even if SetKind throws.
    Finally unlock([&] { p->LockUpdate(false); });
    b->SetKind(kind);
  }
  inherited::PropertiesChanged(Sender);
}

void TvlCustomMRUEdit::ButtonClick(Integer AButtonIndex) {
  // Every other button returns here at once, without calling the inherited handler.
  if (AButtonIndex != kEllipsisButton) return;
  TDispatchHold hold(this);
  // The editor's own properties' handler runs first. When a repository item supplies the active
  // properties, that handler runs as well, unless the first handler freed the editor. Both
  // handlers get the editor as Sender.
  if (Assigned(Properties()->OnButtonClick())) Properties()->OnButtonClick()(this);
  if (!IsDestroying() && RepositoryItem() && Assigned(ActiveProperties()->OnButtonClick()))
    ActiveProperties()->OnButtonClick()(this);
}

CL_IMPLEMENT_CLASS_PUBLISHED(TvlMRUEdit, P) {
  using T = TvlMRUEdit;
  P.Property(u"AutoSize", &T::AutoSize, &T::SetAutoSize).Default(true);
  P.Property(u"BeepOnEnter", &T::BeepOnEnter, &T::SetBeepOnEnter).Default(true);
  P.Property(u"Properties", &T::Properties, &T::SetProperties);
  P.Property(u"Style", &T::Style, &T::SetStyle);
  P.Property(u"StyleDisabled", &T::StyleDisabled, &T::SetStyleDisabled);
  P.Property(u"StyleFocused", &T::StyleFocused, &T::SetStyleFocused);
  P.Property(u"StyleHot", &T::StyleHot, &T::SetStyleHot);
  P.Property(u"Text", &T::Text, &T::SetTextProp);
}

// --- The unit --------------------------------------------------------------------------------------------

namespace {

// Counts nested Startup calls: only the first one registers, and only the matching last Shutdown
// unregisters.
Integer gStartupCount = 0;

void Startup() {
  if (gStartupCount++ > 0) return;
  vlGetEditPropertiesRegistry()->Register(ClassOf<TvlMRUEditProperties>(),
                                          vlGetResourceStringText(svlSEditRepositoryMRUItem));
  // In filters an MRU value is edited as plain text.
  vlFilterEditsController()->Register(ClassOf<TvlMRUEditProperties>(), ClassOf<TvlFilterTextEditHelper>());
  // Registers the classes by name so that streaming can create them.
  RegisterClasses({ClassOf<TvlMRUEdit>(), ClassOf<TvlMRUEditProperties>()});
}

void Shutdown() {
  // A Shutdown call without a preceding Startup does nothing.
  if (gStartupCount == 0 || --gStartupCount > 0) return;
  vlFilterEditsController()->Unregister(ClassOf<TvlMRUEditProperties>(), ClassOf<TvlFilterTextEditHelper>());
  // The registry is checked for null before it is used at shutdown.
  if (TvlRegisteredClasses* registry = vlGetEditPropertiesRegistry())
    registry->Unregister(ClassOf<TvlMRUEditProperties>());
}

}  // namespace

// Ties Startup and Shutdown to the unit's initialization and finalization.
CL_UNIT_STEPS(vlMRUEdit, &Startup, &Shutdown);
