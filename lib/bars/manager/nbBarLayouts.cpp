// Bar layouts: the manager's options, its item list, every bar's place and
// visibility and every link's user settings written as INI sections to an
// INI file, the registry or a stream, and read back; the saved state (the
// layout the form gave), resetting a bar and the usage data from it.
//
// A layout is written under a base: the manager's name after its owners'
// ("MainForm.Manager.") in INI text, the key of the registry path itself in
// the registry (its sections are keys below it: "Bar0", "Bar0\ItemLink0").
//
// Reading trusts nothing: the stored counts are checked against the
// sections present before anything changes (a layout that fails is refused
// whole); each bar checks its own section before it takes it, and a bar
// that cannot take it keeps its state while the others load, the first such
// error raised once at the end; values out of range read as the current
// ones.
#include <algorithm>
#include <set>

#include "lib/bars/core/nbBarStrs.h"
#include "lib/bars/core/nbBarUtils.h"
#include "lib/bars/docks/nbDockControls.h"
#include "lib/bars/items/nbBarItemLinks.h"
#include "lib/bars/manager/nbBarManager.h"
#include "lib/bars/manager/nbBarMerging.h"
#include "lib/bars/manager/nbBars.h"
#include "lib/foundation/nbCore.h"
#include "lib/foundation/vlClasses.h"
#include "platform/classes/IniFiles.h"
#include "platform/classes/Registry.h"
#include "platform/classes/StringLists.h"
#include "platform/classes/Streams.h"
#include "platform/classes/WeakRef.h"
#include "platform/rtl/Conversions.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Finally.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/Strings.h"
#include "platform/vcl/Forms.h"

namespace {

// Written as "Version" into the main section by WriteLayout; ReadLayoutChecked does not read it
// back.
constexpr Integer LayoutVersion = 48;
// No layout holds more bars or links in one place than this.
constexpr Integer MaxStoredCount = 10000;

// Bars are numbered from 0: with the base "MainForm.Manager." bar 2 is "MainForm.Manager.Bar2".
// The registry writes with an empty base, so there the section is just "Bar2", a subkey of the
// opened key.
String LayoutBarSection(const String& ABase, Integer AIndex) { return ABase + u"Bar" + IntToStr(AIndex); }

// INI text keeps the main values in a section of their own, "<base>Main". In the registry they go
// into the section named by the base itself, which holds the bar keys as subkeys.
String LayoutMainSection(const String& ABase, TnbBarStoringKind AKind) { return AKind == skIni ? ABase + u"Main" : ABase; }

// A missing trailing or leading "\" added; empty stays empty.
String LayoutNormalizeRegistryPath(const String& APath) {
  // For example "A\B" becomes "\A\B\". A single "\" both starts and ends with a backslash and
  // stays as it is.
  if (APath.empty()) return String();
  String result = APath;
  if (result.front() != u'\\') result.insert(result.begin(), u'\\');
  if (result.back() != u'\\') result.push_back(u'\\');
  return result;
}

// Integers, Booleans and enumerations of a layout: a value of the wrong
// type (a registry value that is neither a number nor text) reads as the
// default, as a value that is not a number does.
Integer LayoutReadInt(TCustomIniFile* AIni, const String& ASection, const String& AKey, Integer ADefault) {
  // Only registry exceptions become the default. Any other exception from the reader passes up to
  // the caller.
  try {
    return AIni->ReadInteger(ASection, AKey, ADefault);
  } catch (const ERegistryException&) {
    return ADefault;
  }
}
Boolean LayoutReadBool(TCustomIniFile* AIni, const String& ASection, const String& AKey, Boolean ADefault) {
  // The default goes in as 1 or 0, so a missing key gives it back unchanged. Any non-zero stored
  // value reads as true.
  return LayoutReadInt(AIni, ASection, AKey, ADefault ? 1 : 0) != 0;
}
String LayoutReadStr(TCustomIniFile* AIni, const String& ASection, const String& AKey, const String& ADefault) {
  try {
    return AIni->ReadString(ASection, AKey, ADefault);
  } catch (const ERegistryException&) {
    return ADefault;
  }
}
Integer LayoutReadRange(TCustomIniFile* AIni, const String& ASection, const String& AKey, Integer ADefault, Integer AMin,
                  Integer AMax) {
  // The bounds are inclusive. A value outside them gives ADefault rather than a clamped value:
  // with AMin 0 and AMax 3, a stored 7 reads as ADefault.
  const Integer value = LayoutReadInt(AIni, ASection, AKey, ADefault);
  return value < AMin || value > AMax ? ADefault : value;
}

// The indexes N below ACount for which a section named APrefix + N exists
// (INI text lists its sections), or, in the registry, a subkey named
// APrefix + N of the key ARegistryKey.
std::set<Integer> LayoutPresentSections(TCustomIniFile* AIni, TnbBarStoringKind AKind, const String& ARegistryKey,
                                        const String& APrefix, Integer ACount) {
  std::set<Integer> result;
  TStringList* names = New<TStringList>();
  Finally freeNames([&] { Free(names); });
  // INI text lists every section of the file, and the prefix filter below keeps only those of this
  // base. The registry branch lists only the direct subkeys of ARegistryKey, opened read-only. A
  // key that cannot be opened gives an empty set.
  if (AKind == skIni) {
    AIni->ReadSections(names);
  } else {
    TRegistry* registry = New<TRegistry>(Cardinal(win::KEY_READ));
    Finally freeRegistry([&] { Free(registry); });
    if (registry->OpenKeyReadOnly(ARegistryKey)) registry->GetKeyNames(names);
  }
  for (Integer i = 0; i < names->Count(); ++i) {
    const String& name = names->Strings(i);
    // A name no longer than the prefix carries no number and is skipped.
    if (name.size() <= APrefix.size() || !StartsText(APrefix, name)) continue;
    // Copy counts from 1, so prefix size + 1 is the first character after the prefix.
    const String digits = Copy(name, Integer(APrefix.size()) + 1);
    // Nine digits at most keeps StrToInt below 1000000000, inside Integer. A sign, a space or any
    // other non-digit makes the name skipped.
    if (digits.size() > 9 || std::any_of(digits.begin(), digits.end(), [](char16_t c) { return c < u'0' || c > u'9'; }))
      continue;
    const Integer n = StrToInt(digits);
    // The round trip rejects leading zeros: "Bar07" gives 7, but IntToStr(7) is "7", so it is not
    // counted. Only numbers below ACount are kept, and the set counts a number found twice once.
    if (n < ACount && IntToStr(n) == digits) result.insert(n);
  }
  return result;
}

// Every refusal of a stored layout goes through here, so callers get one exception class with this
// fixed lead text.
[[noreturn]] void LayoutRaiseLayoutError(const String& AText) { throw EnbException(u"The stored bar layout cannot be read: " + AText); }

}  // namespace

// --- Names and paths --------------------------------------------------------------------

String TnbBarManager::GetBaseName() {
  // For a manager "Manager" on form "MainForm" this gives "MainForm.Manager.". The walk stops at
  // the first form or at the first owner without a name, so an unnamed owner leaves just
  // "Manager.".
  String result = Name() + u".";
  for (TComponent* owner = TComponent::Owner(); owner && !owner->Name().empty(); owner = owner->Owner()) {
    result = owner->Name() + u"." + result;
    if (Is<TCustomForm>(owner)) break;
  }
  return result;
}

String TnbBarManager::GetDockControlPath(TnbDockControl* ADockControl) {
  if (!ADockControl) return String();
  String result = ADockControl->Name();
  // A dock with the same owner as the manager is stored by its bare name. FindDockControlByPath
  // looks such a name up in that owner.
  if (ADockControl->Owner() == TComponent::Owner()) return result;
  // A dock owned elsewhere, such as in a frame, gets its owners' names in front, up to the form:
  // "MainForm.Frame1.Dock1".
  for (TComponent* owner = ADockControl->Owner(); owner && !owner->Name().empty(); owner = owner->Owner()) {
    result = owner->Name() + u"." + result;
    if (Is<TCustomForm>(owner)) break;
  }
  return result;
}

TnbDockControl* TnbBarManager::FindDockControlByPath(const String& APath) {
  if (APath.empty()) return nullptr;
  TComponent* found = nullptr;
  const size_t dot = APath.find(u'.');
  if (dot == String::npos) {
    // A bare name is looked up in the manager's owner, which also covers the case where no form is
    // found.
    found = TComponent::Owner() ? TComponent::Owner()->FindComponent(APath) : nullptr;
  } else {
    // Only below this manager's own form: a stored path never reaches a
    // component of another form, whatever it names.
    TComponent* form = ParentForm();
    if (!form || !SameText(form->Name(), APath.substr(0, dot))) return nullptr;
    found = form;
    size_t start = dot + 1;
    // Each step looks one name up in the component found by the step before. An empty step
    // ("A..B", or a trailing dot) ends the walk with nothing found.
    while (found && start <= APath.size()) {
      const size_t next = APath.find(u'.', start);
      const String name = APath.substr(start, next == String::npos ? String::npos : next - start);
      found = name.empty() ? nullptr : found->FindComponent(name);
      if (next == String::npos) break;
      start = next + 1;
    }
  }
  // A path that resolves to nothing gives nullptr, so a stored dock that has since been removed
  // just reads as no dock. A component that is not a dock raises, and a dock of another manager
  // gives nullptr.
  if (!found) return nullptr;
  auto* dock = dynamic_cast<TnbDockControl*>(found);
  if (!dock) throw EnbException(u"'" + APath + u"' is not a dock control");
  return dock->BarManager() == this ? dock : nullptr;
}

// --- A bar's section ----------------------------------------------------------------------

void TnbBar::WriteToIni(TCustomIniFile* AIniFile, const String& ASection, TnbBarStoringKind AKind) {
  TnbBarManager* m = BarManager();
  AIniFile->WriteString(ASection, u"Caption", FCaption);
  // An unnamed dock could not be found again, so no key is written. Reading then sees an empty
  // path, which resolves to nullptr.
  if (m && FDockControl && !FDockControl->Name().empty())
    AIniFile->WriteString(ASection, u"DockControl", m->GetDockControlPath(FDockControl));
  if (m && FDockedDockControl && !FDockedDockControl->Name().empty())
    AIniFile->WriteString(ASection, u"DockedDockControl", m->GetDockControlPath(FDockedDockControl));
  AIniFile->WriteInteger(ASection, u"DockedDockingStyle", Integer(DockedDockingStyle()));
  AIniFile->WriteInteger(ASection, u"DockedLeft", FDockedLeft);
  AIniFile->WriteInteger(ASection, u"DockedTop", FDockedTop);
  AIniFile->WriteInteger(ASection, u"DockingStyle", Integer(FDockingStyle));
  AIniFile->WriteInteger(ASection, u"FloatClientHeight", FFloatClientHeight);
  AIniFile->WriteInteger(ASection, u"FloatClientWidth", FFloatClientWidth);
  AIniFile->WriteInteger(ASection, u"FloatLeft", FFloatLeft);
  AIniFile->WriteInteger(ASection, u"FloatTop", FFloatTop);
  AIniFile->WriteBool(ASection, u"OneOnRow", FOneOnRow);
  AIniFile->WriteInteger(ASection, u"Row", FRow);
  // A bar hidden only while it is in the manager's restoring list is stored as visible. A bar
  // merged into another stores the visibility it had before merging, and this overrides both.
  Boolean visible = FVisible || (m && m->IsInRestoringList(this));
  if (FMergeData && FMergeData->MergedWith) visible = FMergeData->VisibleBeforeMerging;
  AIniFile->WriteBool(ASection, u"Visible", visible);
  FItemLinks->SaveToIni(AIniFile, ASection, AKind);
}

void TnbBar::ReadFromIni(TCustomIniFile* AIniFile, const String& ASection, TnbBarStoringKind AKind, Boolean AFull) {
  TnbBarManager* m = BarManager();
  if (!m) return;
  // A partial read, which Reset requests when UseFullReset is off, takes only the links. Caption,
  // dock, position and visibility stay as they are.
  if (!AFull) {
    FItemLinks->LoadFromIni(AIniFile, ASection, AKind);
    return;
  }
  // Everything is read and checked before the bar changes.
  const String caption = LayoutReadStr(AIniFile, ASection, u"Caption", FCaption);
  // A caption held by another bar raises before any change, so this bar keeps its whole state.
  // ReadLayoutChecked records the message as this bar's error.
  if (caption != FCaption)
    if (TnbBar* other = m->BarByCaption(caption); other && other != this)
      throw EnbException(Format(vlGetResourceStringText(nbSBAR_TOOLBAREXISTS), {caption}));
  // The dock paths are resolved here, before any change, so a path naming a non-dock also raises
  // while the bar is still untouched.
  TnbDockControl* docked = m->FindDockControlByPath(LayoutReadStr(AIniFile, ASection, u"DockedDockControl", String()));
  TnbDockControl* dock = m->FindDockControlByPath(LayoutReadStr(AIniFile, ASection, u"DockControl", String()));
  const auto dockedStyle =
      TnbBarDockingStyle(LayoutReadRange(AIniFile, ASection, u"DockedDockingStyle", FDockedDockingStyle, dsNone, dsBottom));
  const Integer dockedLeft = LayoutReadRange(AIniFile, ASection, u"DockedLeft", FDockedLeft, 0, MaxInt);
  const Integer dockedTop = LayoutReadRange(AIniFile, ASection, u"DockedTop", FDockedTop, 0, MaxInt);
  const Boolean oneOnRow = LayoutReadBool(AIniFile, ASection, u"OneOnRow", FOneOnRow);
  // The float positions are read without a range check, negative values included. The sizes,
  // offsets and the row must lie in their ranges.
  const Integer floatLeft = LayoutReadInt(AIniFile, ASection, u"FloatLeft", FFloatLeft);
  const Integer floatTop = LayoutReadInt(AIniFile, ASection, u"FloatTop", FFloatTop);
  const Integer floatWidth = LayoutReadRange(AIniFile, ASection, u"FloatClientWidth", FFloatClientWidth, 0, MaxInt);
  const Integer floatHeight = LayoutReadRange(AIniFile, ASection, u"FloatClientHeight", FFloatClientHeight, 0, MaxInt);
  const auto dockingStyle =
      TnbBarDockingStyle(LayoutReadRange(AIniFile, ASection, u"DockingStyle", FDockingStyle, dsNone, dsBottom));
  const Integer row = LayoutReadRange(AIniFile, ASection, u"Row", FRow, 0, MaxBarRow);
  // The default is false: a section without "Visible" leaves the bar hidden.
  const Boolean visible = LayoutReadBool(AIniFile, ASection, u"Visible", false);

  // A handler (OnBarVisibleChange, the links' events) may free the bar, the
  // manager or the form: the reading stops.
  TDispatchHold hold(this);
  // A merged bar is unmerged before it changes. Each FreedInHandler check after a call that may
  // run handlers ends the reading if the bar has been freed.
  if (FMergeData->MergedWith) {
    FMergeData->MergedWith->UnmergeBar(this, false);
    if (FreedInHandler()) return;
  }
  SetCaption(caption);
  FItemLinks->LoadFromIni(AIniFile, ASection, AKind);
  if (FreedInHandler()) return;
  // The bar is hidden while its dock, row and position change, and takes the stored visibility
  // only at the end.
  SetVisible(false);
  if (FreedInHandler()) return;
  // The bar leaves its current row first, and FDockRow is cleared, so no row still points at it
  // when the dock changes.
  if (FDockRow && FDockRow->DockControl()) FDockRow->DockControl()->RemoveBarFromRow(this);
  FDockRow = nullptr;
  SetDockedDockControl(docked);
  SetDockedDockingStyle(dockedStyle);
  SetDockedLeft(dockedLeft);
  SetDockedTop(dockedTop);
  SetOneOnRow(oneOnRow);
  SetFloatLeft(floatLeft);
  SetFloatTop(floatTop);
  SetFloatClientWidth(floatWidth);
  SetFloatClientHeight(floatHeight);
  // When neither the stored nor the current dock exists there is nothing to set, and
  // SetDockControl is not called.
  if (dock || FDockControl) SetDockControl(dock);
  if (FreedInHandler()) return;
  SetDockingStyle(dockingStyle);
  if (FreedInHandler()) return;
  SetRow(row);
  SetVisible(visible);
}

void TnbBar::ReadUsageDataFromIni(TCustomIniFile* AIniFile, const String& ASection) {
  // Only the links' most-recently-used data is read. Position and caption are left alone, which
  // lets ResetUsageData use it for every bar.
  FItemLinks->LoadMostRecentlyUsedFromIni(AIniFile, ASection);
}

namespace {
// The index of the bar with ACaption in the saved state, -1 when none.
Integer LayoutSavedBarIndex(TnbBarManager* AManager, const String& ACaption) {
  // Without a saved state (none is made in design mode) no bar has a saved index, so Reset and
  // ResetUsageData leave every bar as it is.
  TMemIniFile* saved = AManager->SavedState();
  if (!saved) return -1;
  const String base = AManager->GetBaseName();
  // The count is capped, so a damaged saved state cannot make this loop run long.
  const Integer count = std::min(saved->ReadInteger(base + u"Main", u"BarCount", 0), MaxStoredCount);
  // Bars are matched by caption, not by position: a bar's saved number may differ from its index
  // now. ValueExists keeps a section that has no caption from matching an empty one.
  for (Integer n = 0; n < count; ++n)
    if (saved->ValueExists(LayoutBarSection(base, n), u"Caption") &&
        saved->ReadString(LayoutBarSection(base, n), u"Caption", String()) == ACaption)
      return n;
  return -1;
}
}  // namespace

void TnbBar::Reset() {
  TnbBarManager* m = BarManager();
  if (!m) return;
  const Integer index = LayoutSavedBarIndex(m, FCaption);
  // A bar that has no saved section with its caption, such as one added or renamed later, is not
  // reset at all, and neither reset event runs.
  if (index < 0) return;
  TDispatchHold hold(this);
  m->DoBarBeforeReset(this);
  if (FreedInHandler()) return;
  TMemIniFile* saved = m->SavedState();
  const String base = m->GetBaseName();
  const String section = LayoutBarSection(base, index);
  {
    m->BeginUpdate();
    // If the bar was freed by a handler, the closing EndUpdate is skipped as well.
    Finally endUpdate([&] {
      if (!FreedInHandler()) m->EndUpdate(true);
    });
    // The saved state is always INI text.
    ReadFromIni(saved, section, skIni, m->UseFullReset());
    if (FreedInHandler()) return;
    ReadUsageDataFromIni(saved, section);
    // After the bar's own section and usage data, the items of its links go back to the saved
    // state.
    FItemLinks->ResetItemsToSavedState(saved, base);
  }
  if (FreedInHandler()) return;
  m->DoBarAfterReset(this);
}

void TnbBar::ResetWithConfirmation() {
  const String text = Format(vlGetResourceStringText(nbSBAR_WANTTORESETTOOLBAR), {FCaption});
  // Only OK resets; Cancel or closing the box leaves the bar as it is.
  if (nbMessageBox(text, win::MB_OKCANCEL | win::MB_ICONWARNING) == win::IDOK) Reset();
}

// --- The manager's layout ----------------------------------------------------------------

void TnbBarManager::CallIniFileHandlers(TvlEventHandlerCollection* AHandlers, TCustomIniFile* AIniFile,
                                        const String& ABase, TnbBarStoringKind AKind) {
  // With no handlers registered, no event data is built.
  if (!AHandlers || AHandlers->Count() == 0) return;
  TnbBarIniFileEventData data;
  data.IniFile = AIniFile;
  data.StoringKind = AKind;
  data.BaseSection = ABase;
  // The delimiter lets handlers name their own sections in the same way as the layout does for
  // this storing kind.
  data.Delimiter = nbGetSectionDelimiter(AKind);
  TDispatchHold hold(this);
  AHandlers->CallEvents(this, &data);
}

void TnbBarManager::WriteLayout(TCustomIniFile* AIniFile, const String& ABaseSection, TnbBarStoringKind AKind) {
  // This manager's sections go first (exact prefix), others stay.
  if (AKind == skIni) {
    TStringList* sections = New<TStringList>();
    Finally freeSections([&] { Free(sections); });
    AIniFile->ReadSections(sections);
    for (Integer i = 0; i < sections->Count(); ++i)
      if (StartsStr(ABaseSection, sections->Strings(i))) AIniFile->EraseSection(sections->Strings(i));
  } else {
    AIniFile->EraseSection(ABaseSection);
  }
  const String main = LayoutMainSection(ABaseSection, AKind);
  AIniFile->WriteInteger(main, u"Version", LayoutVersion);
  // The recent-items options are written only when CanShowRecentItems is true; ReadLayoutChecked
  // reads them under the same condition.
  if (CanShowRecentItems()) {
    AIniFile->WriteBool(main, u"MenusShowRecentItemsFirst", FMenusShowRecentItemsFirst);
    AIniFile->WriteBool(main, u"ShowFullMenusAfterDelay", FShowFullMenusAfterDelay);
  }
  AIniFile->WriteBool(main, u"LargeIcons", LargeIcons());
  AIniFile->WriteInteger(main, u"MenuAnimations", Integer(FMenuAnimations));
  AIniFile->WriteBool(main, u"ShowHint", FShowHint);
  AIniFile->WriteBool(main, u"ShowShortCutInHint", FShowShortCutInHint);
  // Only bars not created by merging are counted, which matches the numbering below. With bars A,
  // M (merged) and B, the count is 2 and B is written as "Bar1".
  Integer stored = 0;
  for (Integer i = 0; i < FBars->Count(); ++i)
    if (!FBars->Bars(i)->MergeData()->CreatedByMerging) ++stored;
  AIniFile->WriteInteger(main, u"BarCount", stored);
  const String items = ABaseSection + u"Items";
  // Each named item is written as true. On reading, a named item that is not marked true is taken
  // as new. Unnamed items are counted but not listed.
  AIniFile->WriteInteger(items, u"ItemCount", ItemCount());
  for (Integer i = 0; i < ItemCount(); ++i)
    if (!Items(i)->Name().empty()) AIniFile->WriteBool(items, Items(i)->Name(), true);
  // The stored bars are numbered without gaps: a bar made by merging
  // between them leaves no hole that a reader would take for a lost bar.
  Integer n = 0;
  for (Integer i = 0; i < FBars->Count(); ++i)
    if (TnbBar* bar = FBars->Bars(i); !bar->MergeData()->CreatedByMerging)
      bar->WriteToIni(AIniFile, LayoutBarSection(ABaseSection, n++), AKind);
  // The items' links follow the bars. Handlers run last, after every section of this layout has
  // been written.
  for (Integer i = 0; i < ItemCount(); ++i) Items(i)->SaveLinksToIni(AIniFile, ABaseSection, AKind);
  CallIniFileHandlers(FWriteIniFileHandlers, AIniFile, ABaseSection, AKind);
}

void TnbBarManager::ReadLayout(TCustomIniFile* AIniFile, const String& ABaseSection, TnbBarStoringKind AKind) {
  ReadLayoutChecked(AIniFile, ABaseSection, AKind);
}

void TnbBarManager::ReadLayoutChecked(TCustomIniFile* AIniFile, const String& ABaseSection, TnbBarStoringKind AKind) {
  const String main = LayoutMainSection(ABaseSection, AKind);
  // Registry sections are found by listing subkeys, which needs the full key path that
  // LoadFromRegistry keeps in FRegistryReadBase. INI text lists its sections and needs none.
  const String registryBase = AKind == skReg ? FRegistryReadBase : String();
  // The counts first: a count no section backs refuses the whole layout.
  const Integer barCount = LayoutReadInt(AIniFile, main, u"BarCount", 0);
  // The upper bound also limits the section scans and the bar creation below.
  if (barCount < 0 || barCount > MaxStoredCount)
    LayoutRaiseLayoutError(u"\"BarCount\" " + IntToStr(barCount) + u" is out of range");
  const Integer barSections =
      barCount == 0 ? 0
                    : Integer(LayoutPresentSections(AIniFile, AKind, registryBase, ABaseSection + u"Bar", barCount).size());
  if (barSections < barCount)
    LayoutRaiseLayoutError(u"\"BarCount\" " + IntToStr(barCount) + u" names more bars than the " + IntToStr(barSections) +
                     u" stored");
  for (Integer n = 0; n < barCount; ++n) {
    const String section = LayoutBarSection(ABaseSection, n);
    const Integer links = LayoutReadInt(AIniFile, section, u"ItemLinkCount", 0);
    if (links < 0 || links > MaxStoredCount)
      LayoutRaiseLayoutError(u"\"ItemLinkCount\" " + IntToStr(links) + u" of bar " + IntToStr(n) + u" is out of range");
    if (links == 0) continue;
    // Link sections are "<bar section>.ItemLink<n>" in INI text. In the registry they are subkeys
    // "ItemLink<n>" below the bar's key.
    const Integer present =
        Integer(LayoutPresentSections(AIniFile, AKind, registryBase + section,
                                      AKind == skIni ? section + u".ItemLink" : String(u"ItemLink"), links)
                    .size());
    if (present < links)
      LayoutRaiseLayoutError(u"\"ItemLinkCount\" " + IntToStr(links) + u" of bar " + IntToStr(n) +
                       u" names more links than the " + IntToStr(present) + u" stored");
  }

  // A handler may free this manager or the form: the reading stops.
  TDispatchHold hold(this);
  BeginUpdate();
  Finally endUpdate([&] {
    // The closing EndUpdate is skipped when the manager itself has been freed.
    if (!nbFreedInDispatch(this)) EndUpdate(true);
  });
  if (CanShowRecentItems()) {
    SetMenusShowRecentItemsFirst(LayoutReadBool(AIniFile, main, u"MenusShowRecentItemsFirst", FMenusShowRecentItemsFirst));
    SetShowFullMenusAfterDelay(LayoutReadBool(AIniFile, main, u"ShowFullMenusAfterDelay", FShowFullMenusAfterDelay));
  }
  SetLargeIcons(LayoutReadBool(AIniFile, main, u"LargeIcons", LargeIcons()));
  SetMenuAnimations(TnbBarMenuAnimations(LayoutReadRange(AIniFile, main, u"MenuAnimations", FMenuAnimations, maNone, maFade)));
  SetShowHint(LayoutReadBool(AIniFile, main, u"ShowHint", FShowHint));
  SetShowShortCutInHint(LayoutReadBool(AIniFile, main, u"ShowShortCutInHint", FShowShortCutInHint));
  // The option setters may run handlers, so the reading stops here if the manager has gone.
  if (nbFreedInDispatch(this)) return;

  const String items = ABaseSection + u"Items";
  // FNewItems lives only for this reading. The Finally frees it however the reading ends, unless
  // the manager itself is gone.
  Finally freeNewItems([&] {
    if (!nbFreedInDispatch(this)) FreeAndNil(FNewItems);
  });
  // When the layout has no item list, the default -1 is read, no list is built and FNewItems stays
  // nil.
  if (LayoutReadInt(AIniFile, items, u"ItemCount", -1) >= 0) {
    FreeAndNil(FNewItems);
    FNewItems = New<TStringList>();
    for (Integer i = 0; i < ItemCount(); ++i) {
      const String& name = Items(i)->Name();
      // An item counts as new when it has no name or when the layout does not mark its name true.
      if (name.empty() || !LayoutReadBool(AIniFile, items, name, false)) FNewItems->Add(name);
    }
  }

  String firstError;
  for (Integer n = 0; n < barCount; ++n) {
    // Bars missing for the stored count are created. If Add does not grow the list, the remaining
    // sections are left unread.
    if (n >= FBars->Count()) {
      FBars->Add();
      if (nbFreedInDispatch(this)) return;
      if (n >= FBars->Count()) break;
    }
    TnbBar* bar = FBars->Bars(n);
    // An error in one bar is caught so the other bars still load. Only the first message is kept,
    // with the bar's number in front.
    try {
      bar->ReadFromIni(AIniFile, LayoutBarSection(ABaseSection, n), AKind, true);
    } catch (const Exception& e) {
      if (firstError.empty()) firstError = u"bar " + IntToStr(n) + u": " + e.Message();
    }
    if (nbFreedInDispatch(this)) return;
  }
  // The items are held by weak references: loading one item's links may run handlers that free
  // other items, and a freed item is skipped.
  std::vector<TWeakRef<TnbBarItem>> itemRefs;
  for (Integer i = 0; i < ItemCount(); ++i) itemRefs.emplace_back(Items(i));
  for (auto& ref : itemRefs) {
    if (TnbBarItem* item = ref.Get()) item->LoadLinksFromIni(AIniFile, ABaseSection, AKind);
    if (nbFreedInDispatch(this)) return;
  }
  FreeAndNil(FNewItems);
  CallIniFileHandlers(FReadIniFileHandlers, AIniFile, ABaseSection, AKind);
  if (nbFreedInDispatch(this)) return;
  // The first bar error is raised only after everything else has loaded. For example, a caption
  // clash in bar 1 gives "bar 1: <message>" after the items and handlers have run.
  if (!firstError.empty()) LayoutRaiseLayoutError(firstError);
}

// --- Carriers ----------------------------------------------------------------------------

void TnbBarManager::SaveToIniFile(const String& AFileName) {
  // An empty file name with no stream set leaves nowhere to write, so nothing happens.
  if (AFileName.empty() && !FIniStream) return;
  // A write handler may free the manager or the form: nothing is written then.
  TDispatchHold hold(this);
  // The INI is read in from the file first. WriteLayout erases only this base's sections, so other
  // sections in the same file are written back unchanged.
  TMemIniFile* ini = New<TMemIniFile>(AFileName);
  Finally freeIni([&] { Free(ini); });
  WriteLayout(ini, GetBaseName(), skIni);
  // A write handler that freed the manager or the form ends this before anything is written.
  if (nbFreedInDispatch(this)) return;
  ini->SetEncoding(TTextEncoding::UTF8);
  // With a stream, the whole INI text goes into it as UTF-8, and no file is touched, since the
  // name is empty.
  if (FIniStream) {
    TStringList* lines = New<TStringList>();
    Finally freeLines([&] { Free(lines); });
    ini->GetStrings(lines);
    lines->SaveToStream(FIniStream, TTextEncoding::UTF8);
  } else {
    ini->UpdateFile();
  }
}

void TnbBarManager::LoadFromIniFile(const String& AFileName) {
  if (AFileName.empty() && !FIniStream) return;
  TDispatchHold hold(this);
  TMemIniFile* ini = New<TMemIniFile>(AFileName);
  Finally freeIni([&] { Free(ini); });
  // With a stream, its text replaces what the INI holds, and the layout is read from that text.
  if (FIniStream) {
    TStringList* lines = New<TStringList>();
    Finally freeLines([&] { Free(lines); });
    lines->LoadFromStream(FIniStream);
    ini->SetStrings(lines);
  }
  ReadLayout(ini, GetBaseName(), skIni);
}

void TnbBarManager::SaveToStream(TStream* AStream) {
  if (!AStream) return;
  TDispatchHold hold(this);
  // The stream is lent to SaveToIniFile for this call only. The Finally puts the previous one back
  // even if writing raises. The stream is not freed here.
  TStream* previous = FIniStream;
  FIniStream = AStream;
  Finally restore([&] { FIniStream = previous; });
  SaveToIniFile(String());
}

void TnbBarManager::LoadFromStream(TStream* AStream) {
  if (!AStream) return;
  TDispatchHold hold(this);
  // Same borrowing as SaveToStream: the previous stream comes back however the reading ends.
  TStream* previous = FIniStream;
  FIniStream = AStream;
  Finally restore([&] { FIniStream = previous; });
  LoadFromIniFile(String());
}

void TnbBarManager::SaveToRegistry(const String& ARegistryPath) {
  const String path = LayoutNormalizeRegistryPath(ARegistryPath);
  // An empty path normalizes to empty, and nothing is written.
  if (path.empty()) return;
  TDispatchHold hold(this);
  {
    // The key itself goes with everything below it.
    TRegistry* registry = New<TRegistry>();
    Finally freeRegistry([&] { Free(registry); });
    // Deleting the key first removes subkeys that the new layout no longer has, such as an old
    // "Bar5".
    if (registry->KeyExists(path)) registry->DeleteKey(path);
  }
  TRegistryIniFile* ini = New<TRegistryIniFile>(path);
  Finally freeIni([&] { Free(ini); });
  // The base is empty because the ini object is opened on the path itself.
  WriteLayout(ini, String(), skReg);
}

void TnbBarManager::LoadFromRegistry(const String& ARegistryPath) {
  const String path = LayoutNormalizeRegistryPath(ARegistryPath);
  // An empty path gives nothing to read, and the layout stays as it is.
  if (path.empty()) return;
  TDispatchHold hold(this);
  {
    // Reading makes no key: a path never written has nothing to read.
    TRegistry* registry = New<TRegistry>(Cardinal(win::KEY_READ));
    Finally freeRegistry([&] { Free(registry); });
    // A missing key returns quietly, leaving the form's layout in place.
    if (!registry->KeyExists(path)) return;
  }
  TRegistryIniFile* ini = New<TRegistryIniFile>(path, Cardinal(win::KEY_READ));
  Finally freeIni([&] { Free(ini); });
  const String previous = FRegistryReadBase;
  // LayoutPresentSections needs the full path to list subkeys. The Finally restores the previous
  // value, so nested reads each see their own path.
  FRegistryReadBase = path;
  Finally restore([&] { FRegistryReadBase = previous; });
  ReadLayout(ini, String(), skReg);
}

// --- Usage data --------------------------------------------------------------------------

void TnbBarManager::ResetUsageData() {
  // Without a saved state (design mode) there is no usage data to go back to.
  if (!FSavedState) return;
  const String base = GetBaseName();
  TDispatchHold hold(this);
  BeginUpdate();
  Finally endUpdate([&] {
    if (!nbFreedInDispatch(this)) EndUpdate(true);
  });
  // Items are held by weak references because loading one item's data may free others; a freed
  // item is skipped.
  std::vector<TWeakRef<TnbBarItem>> items;
  for (Integer i = 0; i < ItemCount(); ++i) items.emplace_back(Items(i));
  for (auto& ref : items)
    if (TnbBarItem* item = ref.Get()) item->LoadMostRecentlyUsed(FSavedState, base);
  for (Integer i = 0; i < FBars->Count(); ++i) {
    TnbBar* bar = FBars->Bars(i);
    // Each bar finds its saved section by caption, so a bar with no match keeps its usage data.
    const Integer index = LayoutSavedBarIndex(this, bar->Caption());
    if (index >= 0) bar->ReadUsageDataFromIni(FSavedState, LayoutBarSection(base, index));
  }
}

void TnbBarManager::ResetUsageDataWithConfirmation() {
  // Only Yes resets; No is the default button.
  if (nbMessageBox(vlGetResourceStringText(nbSBAR_WANTTORESETUSAGEDATA),
                   win::MB_YESNO | win::MB_ICONWARNING | win::MB_DEFBUTTON2) == win::IDYES)
    ResetUsageData();
}

// --- Saved state and automatic storing ----------------------------------------------------

void TnbBarManager::CaptureSavedState() {
  if (!FSavedState) return;
  // bisStateSaving marks the write, and the Finally clears it even if writing raises.
  FInternalState.Include(bisStateSaving);
  Finally done([&] { FInternalState.Exclude(bisStateSaving); });
  // Clearing first leaves in the saved state only this layout, the one the form gave.
  FSavedState->Clear();
  WriteLayout(FSavedState, GetBaseName(), skIni);
}

void TnbBarManager::ReadStoredLayout() {
  // In design mode no stored layout is read, so the designer always shows the form's own layout.
  if (Designing()) return;
  // A damaged stored layout leaves the form's own layout: the program
  // starts with its bars as designed rather than not at all.
  try {
    // The registry is read first and the INI file after, so where both are stored the file's
    // values are the ones left.
    if (FStoreInRegistry) LoadFromRegistry(FRegistryPath);
  } catch (const Exception&) {
  }
  // A handler run by the registry read may have freed the manager, and then the file is not read.
  if (nbFreedInDispatch(this)) return;
  try {
    if (FStoreInIniFile) LoadFromIniFile(FIniFileName);
  } catch (const Exception&) {
  }
}

void TnbBarManager::WriteStoredLayout() {
  // FLayoutWritten is set before writing, so the layout is written at most once per manager, and a
  // write that failed is not tried again.
  if (Designing() || FLayoutWritten) return;
  FLayoutWritten = true;
  TDispatchHold hold(this);
  if (FStoreInRegistry) SaveToRegistry(FRegistryPath);
  // A handler run by the registry write may have freed the manager, and then the file is not
  // written.
  if (nbFreedInDispatch(this)) return;
  if (FStoreInIniFile) SaveToIniFile(FIniFileName);
}
