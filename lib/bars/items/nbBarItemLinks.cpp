/*
 * Implements the links that place a bar item on a bar or in a menu. Each TnbBarItemLink sits in a
 * TnbBarItemLinks collection, points to one item, and holds per-link caption, glyph, paint style
 * and width overrides flagged in FUserDefine, falling back to the item's values otherwise. A
 * link's on-screen control is made and freed through the nbBarItemControlHooks table, and only
 * while the link has an item and its collection has a live bar window. Links also keep a place in
 * the collection's recent list, moved by use, visibility and MostRecentlyUsed, along with a use
 * count. Layouts are saved to INI or registry sections; loaded visibility and recent data go into
 * FLoaded fields rather than being applied at once. TnbBarItemOptions holds menu options that
 * follow the collection's defaults until they are set.
 */
#include "lib/bars/items/nbBarItemLinks.h"
#include "lib/bars/items/nbBarEditItems.h"
#include "lib/bars/items/nbBarItemLinksInternal.h"

#include <algorithm>
#include <climits>

#include "lib/bars/core/nbBarStrs.h"
#include "lib/bars/windows/nbBarControls.h"
#include "lib/bars/items/nbBarPopupMenus.h"
#include "lib/bars/manager/nbBarManager.h"
#include "lib/bars/manager/nbBars.h"
#include "lib/foundation/nbCore.h"
#include "lib/foundation/vlClasses.h"
#include "platform/classes/Filer.h"
#include "platform/classes/IniFiles.h"
#include "platform/classes/ModuleInit.h"
#include "platform/classes/Streams.h"
#include "platform/classes/TypInfoBuild.h"
#include "platform/rtl/Conversions.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Finally.h"
#include "platform/rtl/Format.h"
#include "platform/vcl/Graphics.h"
#include "platform/win/Windows.h"


using nblinks_detail::EraseFrom;
using nblinks_detail::IndexIn;
using nblinks_detail::IsSeparatorLink;

CL_IMPLEMENT_CLASS_PUBLISHED(TnbBarItemLink, P) {
  using T = TnbBarItemLink;
  P.Property(u"BeginGroup", &T::BeginGroup, &T::SetBeginGroup).Default(false);
  P.Property(u"ButtonGroup", &T::ButtonGroup, &T::SetButtonGroup).Default(bgpNone);
  // These Defaults agree with Create: Distributed, MostRecentlyUsed and Visible start true and
  // ViewLevels starts at AllViewLevels. Visible has NoDefault, so it is written whatever its
  // value.
  P.Property(u"Distributed", &T::Distributed, &T::SetDistributed).Default(true);
  P.Property(u"MostRecentlyUsed", &T::MostRecentlyUsed, &T::SetMostRecentlyUsed).Default(true);
  P.Property(u"Position", &T::Position, &T::SetPosition).Default(ipBeginsNewRow);
  P.Property(u"UserCaption", &T::UserCaption, &T::SetUserCaption);
  P.Property(u"UserDefine", &T::UserDefine, &T::SetUserDefine).Default(0);
  P.Property(u"UserGlyph", &T::UserGlyph, &T::SetUserGlyph);
  P.Property(u"UserPaintStyle", &T::UserPaintStyle, &T::SetUserPaintStyle).Default(psStandard);
  P.Property(u"UserWidth", &T::UserWidth, &T::SetUserWidth).Default(0);
  P.Property(u"ViewLevels", &T::ViewLevels, &T::SetViewLevels).Default(15);
  P.Property(u"Visible", &T::Visible, &T::SetVisible).NoDefault();
}

CL_IMPLEMENT_CLASS_PUBLISHED(TnbBarItemOptions, P) {
  using T = TnbBarItemOptions;
  // AssignedValues itself is never written; each option decides through its own Stored function.
  P.Property(u"AssignedValues", &T::AssignedValues, &T::SetAssignedValues).Stored(false);
  P.Property(u"ShowDescriptions", &T::ShowDescriptions, &T::SetShowDescriptions)
      .NoDefault()
      .Stored(&T::IsShowDescriptionsStored);
  P.Property(u"ShowShortCuts", &T::ShowShortCuts, &T::SetShowShortCuts).NoDefault().Stored(&T::IsShowShortCutsStored);
  P.Property(u"Size", &T::Size, &T::SetSize).NoDefault().Stored(&T::IsSizeStored);
}

CL_IMPLEMENT_CLASS(TnbBarItemLinks)
CL_IMPLEMENT_CLASS(TnbBarControlItemLinks)
CL_IMPLEMENT_CLASS(TnbBarSubMenuControlItemLinks)

namespace {

// Mask of the bits a link's ViewLevels may hold; values that are set or loaded are ANDed with it.
constexpr Byte AllViewLevels = 15;
// UserWidth read from a layout section that lacks it.
constexpr Integer ReadUserWidthDefault = 100;

}  // namespace

// --- TnbBarItemLink -----------------------------------------------------------------

void TnbBarItemLink::Create(TCollection* ACollection) {
  inherited::Create(ACollection);
  FButtonGroup = bgpNone;
  FDistributed = true;
  FLoadedRecentIndex = -1;
  FLoadedVisible = true;
  FMostRecentlyUsed = true;
  FPosition = ipBeginsNewRow;
  // A new link starts with the manager's use count for recently used links.
  if (TnbBarManager* m = BarManager()) FUseCount = m->MostRecentlyUsedUseCount();
  FUserGlyph = New<TBitmap>();
  FUserGlyph->SetOnChange(TNotifyEvent(this, &TnbBarItemLink::UserGlyphChanged));
  FViewLevels = TnbBarItemViewLevels::FromInt(AllViewLevels);
  FVisible = true;
  if (TnbBarItemLinks* links = Links()) {
    // Each new link joins the end of its collection's recent list.
    links->FRecentItems.push_back(this);
    TnbBarManager* m = links->FBarManager;
    // OnItemLinkAdd is not raised while the manager loads.
    if (m && !m->IsLoading() && m->OnItemLinkAdd.Assigned()) {
      TDispatchHold hold(m);
      m->OnItemLinkAdd(m, this);
    }
  }
}

void TnbBarItemLink::Destroy() {
  TnbBarItemLinks* links = Links();
  // The handler may free the owner, the item, the manager or the form: they
  // go once this link is gone.
  std::optional<nblinks_detail::TLinkHandlerHolds> holds;
  if (TnbBarManager* m = links ? links->FBarManager : nullptr;
      m && !m->IsDestroying() && m->OnItemLinkDelete.Assigned()) {
    // The holds are taken only when the handler will run.
    holds.emplace(links, FItem);
    m->OnItemLinkDelete(m, this);
  }
  DestroyControl();
  // A selection kept while customizing must not outlive the link.
  if (TCustomnbBarControl* bar = BarControl(); bar && bar->SelectedLink() == this) bar->SetSelectedLink(nullptr);
  // FItem is nulled before RemoveLink, so anything RemoveLink calls on this link finds no item.
  if (FItem) {
    TnbBarItem* item = FItem;
    FItem = nullptr;
    item->RemoveLink(this);
  }
  FreeAndNil(FUserGlyph);
  // The link leaves the recent list last, after its control and item are gone.
  if (links) links->RemoveFromRecent(this);
  inherited::Destroy();
}

TnbBarItemLinks* TnbBarItemLink::Links() const { return static_cast<TnbBarItemLinks*>(Collection()); }

// --- The control ---

TnbBarItemControlHooks& nbBarItemControlHooks() {
  // One hook table shared by all links. Empty entries mean no controls are created, freed or
  // notified.
  static TnbBarItemControlHooks hooks;
  return hooks;
}

void TnbBarItemLink::CreateControl() {
  TCustomnbBarControl* bar = BarControl();
  // No control is made twice, nor for a link with no item, nor on a window that is absent or being
  // destroyed.
  if (FControl || !FItem || !bar || bar->State().Contains(bsDestroying) || bar->State().Contains(bsDestroyed)) return;
  if (const auto create = nbBarItemControlHooks().Create) FControl = create(this);
}

void TnbBarItemLink::DestroyControl() {
  if (!FControl) return;
  TnbBarItemControl* control = FControl;
  // FControl is nulled before the free hook runs, so any re-entry sees no control.
  FControl = nullptr;
  if (const auto free = nbBarItemControlHooks().Free) free(control);
}

void TnbBarItemLink::RecreateControl() {
  // While the manager's updates are locked, the current control is kept as it is.
  if (TnbBarManager* m = BarManager(); m && m->IsUpdateLocked()) return;
  DestroyControl();
  CreateControl();
}

TnbBarManager* TnbBarItemLink::BarManager() const {
  TnbBarItemLinks* links = Links();
  return links ? links->FBarManager : nullptr;
}

TCustomnbBarControl* TnbBarItemLink::BarControl() const {
  TnbBarItemLinks* links = Links();
  return links ? links->FBarControl : nullptr;
}

void TnbBarItemLink::SetIndex(Integer Value) {
  // Cached lists are invalidated before the move, so no stale positions are used.
  if (TnbBarItemLinks* links = Links()) links->InvalidateLists();
  inherited::SetIndex(Value);
}

void TnbBarItemLink::Changed(Boolean ANeedsLayout) {
  (void)ANeedsLayout;
  // ANeedsLayout is ignored; the inherited Changed always gets false.
  inherited::Changed(false);
}

// --- Effective values ---

String TnbBarItemLink::Caption() const {
  // The effective caption is the override when it is flagged or the link has no item. For example,
  // with no udCaption and item caption "Open", the result is "Open".
  if (FUserDefine.Contains(udCaption) || !FItem) return FUserCaption;
  return FItem->Caption();
}

TBitmap* TnbBarItemLink::Glyph() const {
  if (FUserDefine.Contains(udGlyph) || !FItem) return FUserGlyph;
  return FItem->Glyph();
}

TnbBarPaintStyle TnbBarItemLink::PaintStyle() const {
  if (FUserDefine.Contains(udPaintStyle) || !FItem) return FUserPaintStyle;
  return FItem->PaintStyle();
}

Integer TnbBarItemLink::Width() const {
  // A width override wins. Otherwise only edit items give a width, and every other kind gives 0.
  if (FUserDefine.Contains(udWidth)) return FUserWidth;
  // The edit kinds have a width; the other kinds have none.
  if (auto* edit = dynamic_cast<TnbCustomBarEdit*>(FItem)) return edit->Width();
  return 0;
}

void TnbBarItemLink::SetUserCaption(const String& Value) {
  // The comparison is with the effective caption, so setting the item's own caption on an
  // unflagged link changes nothing and leaves udCaption clear.
  if (Value == Caption()) return;
  FUserCaption = Value;
  FUserDefine.Include(udCaption);
  // The control first: Changed's handler may free this link.
  NotifyControl(lnCaption);
  Changed(false);
}

void TnbBarItemLink::NotifyControl(TnbBarItemLinkNotification ANotification) {
  if (FControl)
    if (const auto notify = nbBarItemControlHooks().Notify) notify(FControl, ANotification);
}

namespace {
// The same picture: both empty, or of one size with the same pixels.
Boolean SameGlyph(TBitmap* A, TBitmap* B) {
  const Boolean emptyA = !A || A->Empty(), emptyB = !B || B->Empty();
  if (emptyA || emptyB) return emptyA == emptyB;
  if (A == B) return true;
  if (A->Width() != B->Width() || A->Height() != B->Height()) return false;
  // The comparison goes pixel by pixel through both canvases. For example, two 16x16 glyphs take
  // up to 256 comparisons.
  for (Integer y = 0; y < A->Height(); ++y)
    for (Integer x = 0; x < A->Width(); ++x)
      if (A->Canvas()->Pixels(x, y) != B->Canvas()->Pixels(x, y)) return false;
  return true;
}
}  // namespace

void TnbBarItemLink::SetUserGlyph(TBitmap* Value) {
  // A picture equal to the effective glyph is ignored and does not set the udGlyph flag.
  if (SameGlyph(Value, Glyph())) return;
  // Marked first: the picture's change tells the control.
  FUserDefine.Include(udGlyph);
  FUserGlyph->Assign(Value);
}

void TnbBarItemLink::SetUserPaintStyle(TnbBarPaintStyle Value) {
  if (Value == PaintStyle()) return;
  FUserPaintStyle = Value;
  FUserDefine.Include(udPaintStyle);
  NotifyControl(lnPaintStyle);
  Changed(false);
}

void TnbBarItemLink::SetUserWidth(Integer Value) {
  if (Value == Width()) return;
  FUserWidth = Value;
  FUserDefine.Include(udWidth);
  NotifyControl(lnWidth);
  Changed(true);
}

void TnbBarItemLink::SetUserDefine(TnbBarUserDefines Value) {
  if (Value == FUserDefine) return;
  // A removed flag clears its value.
  if (!Value.Contains(udCaption)) FUserCaption.clear();
  // The glyph is emptied only if it was overridden. FUserDefine takes Value first, so the emptied
  // bitmap's change does not pass UserGlyphChanged's flag test.
  if (!Value.Contains(udGlyph) && FUserGlyph && FUserDefine.Contains(udGlyph)) {
    FUserDefine = Value;
    TBitmap* empty = New<TBitmap>();
    Finally freeEmpty([&] { Free(empty); });
    FUserGlyph->Assign(empty);
  }
  if (!Value.Contains(udPaintStyle)) FUserPaintStyle = psStandard;
  if (!Value.Contains(udWidth)) FUserWidth = 0;
  const TnbBarUserDefines before = FUserDefine;
  FUserDefine = Value;
  // The control shows the item's values where the link's own went (or the
  // link's where they came); then Changed, whose handler may free the link.
  const auto toggled = [&](TnbBarUserDefine AFlag) { return before.Contains(AFlag) != Value.Contains(AFlag); };
  if (toggled(udCaption)) NotifyControl(lnCaption);
  if (toggled(udGlyph)) NotifyControl(lnGlyph);
  if (toggled(udPaintStyle)) NotifyControl(lnPaintStyle);
  if (toggled(udWidth)) NotifyControl(lnWidth);
  Changed(false);
}

// The user glyph's picture changed (assigned or drawn on): the control's
// cached rendering and widths go, as for the item's glyph.
void TnbBarItemLink::UserGlyphChanged(TObject*) {
  if (FUserDefine.Contains(udGlyph)) NotifyControl(lnGlyph);
}

// The stored flag applies only where a group can visibly begin. It is false on the first visible
// link and right after a visible separator link.
Boolean TnbBarItemLink::BeginGroup() const {
  TnbBarItemLinks* links = Links();
  if (!links) return FBeginGroup;
  const Integer visibleIndex = links->VisibleIndexOf(this);
  if (FBeginGroup) {
    if (visibleIndex < 0) return true;  // a hidden link remembers its flag
    if (visibleIndex == 0) return false;
    return !IsSeparatorLink(links->VisibleItems(visibleIndex - 1));
  }
  if (visibleIndex <= 0) return false;
  // A group flag of a link between the previous visible one and this one.
  const TnbBarItemLink* previous = links->VisibleItems(visibleIndex - 1);
  // A hidden link's flag carries over to the next visible link. For example, with A visible, B
  // hidden with BeginGroup, and C visible, C begins a group.
  for (Integer i = Index() - 1; i >= 0; --i) {
    const TnbBarItemLink* link = links->Items(i);
    if (link == previous) break;
    if (link->FBeginGroup) return true;
  }
  return false;
}

void TnbBarItemLink::SetBeginGroup(Boolean Value) {
  if (FBeginGroup == Value) return;
  FBeginGroup = Value;
  NotifyControl(lnBeginGroup);
  Changed(false);
}

void TnbBarItemLink::SetButtonGroup(TnbBarButtonGroupPosition Value) {
  if (FButtonGroup == Value) return;
  FButtonGroup = Value;
  Changed(true);
}

void TnbBarItemLink::SetDistributed(Boolean Value) {
  // Every call marks the link as primary for distribution, even when the value does not change.
  if (TnbBarItemLinks* links = Links())
    if (IndexIn(links->FPrimaryForDistributionItems, this) < 0) links->FPrimaryForDistributionItems.push_back(this);
  if (FDistributed == Value) return;
  FDistributed = Value;
  Changed(true);
}

Boolean TnbBarItemLink::IsPrimaryForDistribution() const {
  TnbBarItemLinks* links = Links();
  return links && IndexIn(links->FPrimaryForDistributionItems, this) >= 0;
}

void TnbBarItemLink::SetDistributedSilently(Boolean Value) {
  // The silent form clears the primary mark and does not call Changed.
  if (TnbBarItemLinks* links = Links()) EraseFrom(links->FPrimaryForDistributionItems, this);
  FDistributed = Value;
}

TPoint TnbBarItemLink::ScreenToLinkPoint(const TPoint& AScreenPoint) const {
  TCustomnbBarControl* control = BarControl();
  if (!control) return AScreenPoint;
  const TPoint p = control->ScreenToClient(AScreenPoint);
  // A screen point becomes an offset from the item's top-left corner. For example, client point
  // (50,10) with the item at (40,2) gives (10,8).
  return TPoint{p.X - FItemRect.Left, p.Y - FItemRect.Top};
}

void TnbBarItemLink::SetPosition(TnbBarItemPosition Value) {
  if (FPosition == Value) return;
  FPosition = Value;
  Changed(true);
}

void TnbBarItemLink::SetViewLevels(TnbBarItemViewLevels Value) {
  // ivlDefault is the bar window's choice, never one of a link's levels.
  Value = TnbBarItemViewLevels::FromInt(Byte(Value.ToInt()) & AllViewLevels);
  if (FViewLevels == Value) return;
  FViewLevels = Value;
  Changed(true);
}

void TnbBarItemLink::SetMostRecentlyUsed(Boolean Value) {
  if (FMostRecentlyUsed == Value) return;
  FMostRecentlyUsed = Value;
  // The flag takes effect at once: the use count is reset and the link moves to the top or bottom
  // of the recent list.
  ApplyMostRecentlyUsed();
  Changed(false);
}

// --- The item ---

void TnbBarItemLink::SetItem(TnbBarItem* Value) {
  if (FItem == Value) return;
  TnbBarItemLinks* links = Links();
  // OnItemLinkChange (and OnItemLinkDelete for nil) may free the owner, the
  // item, the manager or the form: they go when this setter is done.
  nblinks_detail::TLinkHandlerHolds holds(links, Value);
  if (links) links->BeginUpdate();
  {
    Finally endUpdate([&] {
      if (links) links->EndUpdate();
    });
    // The control is freed first, because it was built for the old item.
    DestroyControl();
    if (FItem) {
      TnbBarItem* old = FItem;
      FItem = nullptr;
      old->RemoveLink(this);
    }
    // A link counted in the lists already (also one added empty) is placed
    // anew by a full rebuild.
    if (links && Index() < links->FBuiltCount) links->InvalidateLists();
    // A null item frees the link itself. The Finally still ends the update on the collection,
    // which was captured before this point.
    if (!Value) {
      Free(this);
      return;
    }
    String text;
    // A refused item throws after the old item has already been released, leaving the link with no
    // item.
    if (links && !links->CanContainItem(Value, text)) throw EnbException(text);
    FItem = Value;
    Value->AddLink(this);
    if (links) {
      links->RebuildListsAfterChange();
      TnbBarManager* m = links->FBarManager;
      // While loading, the recent list is not changed here.
      if (!(m && m->IsLoading())) ApplyMostRecentlyUsed();
      // OnItemLinkChange fires only when this setter's BeginUpdate is the outermost one and the
      // manager is not loading.
      if (links->UpdateCount() == 1 && m && !m->IsLoading() && m->OnItemLinkChange.Assigned()) {
        TDispatchHold hold(m);
        m->OnItemLinkChange(m, this);
      }
    }
  }
}

// --- Visibility ---

void TnbBarItemLink::SetVisible(Boolean Value) {
  TnbBarItemLinks* links = Links();
  TnbBarManager* m = BarManager();
  // While loading or assigning, the value goes to FLoadedVisible and FVisible stays unchanged.
  if ((m && m->IsLoading()) || (links && links->FAssigning)) {
    FLoadedVisible = Value;
    return;
  }
  if (FVisible == Value) return;
  FVisible = Value;
  // At design time the lists and controls are not rebuilt here.
  if (!(links && links->IsDesigning())) UpdateVisibility();
  Changed(false);
}

// A link shows only if it has an item, the item is actually visible, and the link's own flag is
// on.
Boolean TnbBarItemLink::IsShown() const { return FItem && FItem->ActuallyVisible() && FVisible; }

void TnbBarItemLink::UpdateVisibility() {
  TnbBarItemLinks* links = Links();
  if (!links) return;
  links->RebuildLists();
  // A link shown on a bar window gets its control, one hidden loses it (an
  // open menu of that control closes with it); the window is told either
  // way, so that it lays its items out again.
  const auto notify = nbBarItemControlHooks().Notify;
  if (IsShown()) {
    // A shown link goes to the top of the recent list and a hidden one goes to the bottom.
    MoveInRecentList(0);
    if (!links->FBarControl) return;
    CreateControl();
    if (FControl && notify) notify(FControl, lnVisibility);
  } else {
    MoveInRecentList(links->RecentCount() - 1);
    if (!FControl) return;
    // The notify can close a menu and free this link, so the control is freed only if the link
    // survives.
    TvlObjectLinkScope self(this);
    if (notify) notify(FControl, lnVisibility);
    if (self.Alive()) DestroyControl();
  }
}

// --- Recent list ---

void TnbBarItemLink::MoveInRecentList(Integer AIndex) {
  TnbBarItemLinks* links = Links();
  if (!links) {
    // With no collection, the index is remembered in FPrevRecentIndex.
    FPrevRecentIndex = AIndex;
    return;
  }
  auto& recent = links->FRecentItems;
  if (recent.empty()) return;
  // The index is clamped. For example, with 5 recent links 9 becomes 4 and -1 becomes 0.
  AIndex = std::clamp(AIndex, 0, Integer(recent.size()) - 1);
  // The front is checked first, so a link already on top returns without a search.
  const Integer current = recent.front() == this ? 0 : IndexIn(recent, this);
  if (current < 0 || current == AIndex) return;
  recent.erase(recent.begin() + current);
  recent.insert(recent.begin() + AIndex, this);
  // The lists follow the recent order only while a personalized menu shows
  // part of them; otherwise they stay as they are.
  links->RebuildListsAfterChange();
}

void TnbBarItemLink::CountUse(Boolean IncCount) {
  TnbBarItemLinks* links = Links();
  // Use is counted only where the collection can use recent items.
  if (!links || !links->CanUseRecentItems()) return;
  MoveInRecentList(0);
  if (IncCount) ++FUseCount;
}

void TnbBarItemLink::BringToTopInRecentList(Boolean IncCount) {
  if (!IsShown()) return;
  TnbBarItemLinks* links = Links();
  CountUse(IncCount);
  // The link through which the owning sub-item is shown counts too.
  if (auto* sub = dynamic_cast<TCustomnbBarSubItem*>(links ? links->FLinksOwner : nullptr))
    if (TnbBarItemLink* owner = sub->CurItemLink())
      if (owner != this) owner->RealItemLink()->BringToTopInRecentList(IncCount);
}

void TnbBarItemLink::SendToBottomInRecentList() {
  if (TnbBarItemLinks* links = Links()) MoveInRecentList(links->RecentCount() - 1);
}

void TnbBarItemLink::ApplyMostRecentlyUsed() {
  TnbBarManager* m = BarManager();
  if (FMostRecentlyUsed) {
    // Marking the link recently used restores the manager's use count and puts it on top. Clearing
    // the mark zeroes the count and sends it to the bottom.
    FUseCount = m ? m->MostRecentlyUsedUseCount() : 0;
    MoveInRecentList(0);
  } else {
    FUseCount = 0;
    SendToBottomInRecentList();
  }
}

void TnbBarItemLink::CopyRecentState(TnbBarItemLink* ASourceLink) {
  if (!ASourceLink) return;
  FUseCount = ASourceLink->FUseCount;
  // The link takes the source's place in the source's recent list. A source not found there gives
  // -1, which the clamp turns into the top.
  if (TnbBarItemLinks* source = ASourceLink->Links()) MoveInRecentList(IndexIn(source->FRecentItems, ASourceLink));
}

// --- Positions in the lists ---

Integer TnbBarItemLink::AvailableIndex() const { return Links() ? Links()->AvailableIndexOf(this) : -1; }
Integer TnbBarItemLink::CanVisibleIndex() const { return Links() ? Links()->CanVisibleIndexOf(this) : -1; }
Integer TnbBarItemLink::VisibleIndex() const { return Links() ? Links()->VisibleIndexOf(this) : -1; }

// --- Accelerators ---

Boolean TnbBarItemLink::MatchesAccelerator(Word AKey, TShiftState AShift) const {
  // Accelerators never match with Ctrl held.
  if (AShift.Contains(ssCtrl)) return false;
  String caption = Caption();
  const Integer position = nbProcessAccelChar(caption, false);
  // The position is 1-based, and 0 or less means the caption has no accelerator.
  if (position <= 0) return false;
  const char16_t ch = caption[size_t(position - 1)];
  // A digit needs its exact key code and no shift keys. Any other character is compared through
  // the low byte of VkKeyScanW, the virtual-key code, so "E&xit" matches 'X' whatever the shift
  // state.
  if (ch >= u'0' && ch <= u'9') return Word(ch) == AKey && AShift.Empty();
  return Word(win::VkKeyScanW(ch) & 0xFF) == AKey;
}

// --- Customization ---

void TnbBarItemLink::ApplyCustomizationAction(TnbBarCustomizationAction AAction) {
  switch (AAction) {
    // A reset drops every override through SetUserDefine, which also clears the stored values.
    case caReset: SetUserDefine({}); break;
    default: break;
  }
}

// --- Form data: "ItemName" ---

void TnbBarItemLink::DefineProperties(TFiler* Filer) {
  inherited::DefineProperties(Filer);
  Boolean hasData = FItem != nullptr;
  if (auto* ancestor = dynamic_cast<TnbBarItemLink*>(Filer->Ancestor()))
    hasData = (ancestor->FItem ? ancestor->FItem->Name() : String()) != (FItem ? FItem->Name() : String());
  Filer->DefineProperty(u"ItemName", TReaderProc(this, &TnbBarItemLink::ReadItemName),
                        TWriterProc(this, &TnbBarItemLink::WriteItemName), hasData);
}

// The name is kept in FLoadedItemName rather than being resolved to an item here.
void TnbBarItemLink::ReadItemName(TReader* Reader) { FLoadedItemName = Reader->ReadString(); }

void TnbBarItemLink::WriteItemName(TWriter* Writer) { Writer->WriteString(FItem ? FItem->Name() : String()); }

// --- Layout storing ---

void TnbBarItemLink::SaveToIni(TCustomIniFile* AIniFile, const String& ASection, TnbBarStoringKind AKind,
                               Boolean AWithMostRecentlyUsed) {
  TnbBarItemLinks* links = Links();
  AIniFile->WriteString(ASection, u"ItemName", FItem ? FItem->Name() : String());
  AIniFile->WriteBool(ASection, u"BeginGroup", FBeginGroup);
  {
    TMemoryStream* stream = New<TMemoryStream>();
    Finally freeStream([&] { Free(stream); });
    // UserDefine is saved as a one-byte binary value; ReadByteValue reads it back.
    const Byte value = Byte(FUserDefine.ToInt());
    stream->WriteBuffer(&value, 1);
    stream->SetPosition(0);
    AIniFile->WriteBinaryStream(ASection, u"UserDefine", stream);
  }
  if (FUserDefine.Contains(udCaption)) AIniFile->WriteString(ASection, u"UserCaption", FUserCaption);
  if (FUserDefine.Contains(udPaintStyle)) AIniFile->WriteInteger(ASection, u"UserPaintStyle", Integer(FUserPaintStyle));
  if (FUserDefine.Contains(udWidth)) AIniFile->WriteInteger(ASection, u"UserWidth", FUserWidth);
  // The user glyph is saved only for skReg storing.
  if (FUserDefine.Contains(udGlyph) && AKind == skReg) {
    TMemoryStream* stream = New<TMemoryStream>();
    Finally freeStream([&] { Free(stream); });
    FUserGlyph->SaveToStream(stream);
    stream->SetPosition(0);
    AIniFile->WriteBinaryStream(ASection, u"UserGlyph", stream);
  }
  // ButtonGroup, Position, ViewLevels and Visible are saved only for links owned by a bar.
  if (links && Is<TnbBar>(links->FLinksOwner)) {
    AIniFile->WriteInteger(ASection, u"ButtonGroup", Integer(FButtonGroup));
    AIniFile->WriteInteger(ASection, u"Position", Integer(FPosition));
    TMemoryStream* stream = New<TMemoryStream>();
    Finally freeStream([&] { Free(stream); });
    const Byte value = Byte(FViewLevels.ToInt());
    stream->WriteBuffer(&value, 1);
    stream->SetPosition(0);
    AIniFile->WriteBinaryStream(ASection, u"ViewLevels", stream);
    AIniFile->WriteBool(ASection, u"Visible", FVisible);
  }
  TnbBarManager* m = BarManager();
  // Use count and recent index are saved only when the manager shows recent items and this
  // collection uses them.
  if (links && m && m->CanShowRecentItems() && links->UseRecentItems()) {
    AIniFile->WriteInteger(ASection, u"UseCount", FUseCount);
    AIniFile->WriteInteger(ASection, u"RecentIndex", IndexIn(links->FRecentItems, this));
  }
  if (AWithMostRecentlyUsed) AIniFile->WriteBool(ASection, u"MostRecentlyUsed", FMostRecentlyUsed);
}

namespace {

// A one-byte set stored as a stream value; in an INI file a value of one
// character is its decimal number. Answers whether a value was there.
Boolean ReadByteValue(TCustomIniFile* AIniFile, const String& ASection, const String& AName, TnbBarStoringKind AKind,
                      Byte& AValue) {
  if (!AIniFile->ValueExists(ASection, AName)) return false;
  // In an INI file a single digit is read as its number. For example, "5" gives 5, and a single
  // non-digit reads as missing.
  if (AKind == skIni) {
    const String text = AIniFile->ReadString(ASection, AName, String());
    if (text.size() == 1) {
      if (text[0] < u'0' || text[0] > u'9') return false;
      AValue = Byte(text[0] - u'0');
      return true;
    }
  }
  TMemoryStream* stream = New<TMemoryStream>();
  Finally freeStream([&] { Free(stream); });
  // The value is one byte: a longer (or empty) one is not this version's
  // and reads as missing.
  if (AIniFile->ReadBinaryStream(ASection, AName, stream) != 1) return false;
  stream->SetPosition(0);
  stream->ReadBuffer(&AValue, 1);
  return true;
}

}  // namespace

Boolean TnbBarItemLink::LoadFromIni(TCustomIniFile* AIniFile, const String& ASection, TnbBarStoringKind AKind) {
  TnbBarManager* m = BarManager();
  const String name = AIniFile->ReadString(ASection, u"ItemName", String());
  // An empty name, no manager, or an unknown item name answers false and leaves the link
  // untouched.
  TnbBarItem* item = name.empty() || !m ? nullptr : m->GetItemByName(name);
  if (!item) return false;
  // SetItem throws when the collection cannot hold the item.
  SetItem(item);
  FBeginGroup = AIniFile->ReadBool(ASection, u"BeginGroup", false);
  Byte value = 0;
  TnbBarUserDefines defines{};
  if (ReadByteValue(AIniFile, ASection, u"UserDefine", AKind, value))
    defines = TnbBarUserDefines::FromInt(value & 0x0F);
  FUserDefine = defines;
  if (defines.Contains(udCaption)) FUserCaption = AIniFile->ReadString(ASection, u"UserCaption", String());
  if (defines.Contains(udPaintStyle)) {
    const Integer style = AIniFile->ReadInteger(ASection, u"UserPaintStyle", 0);
    // An out-of-range style falls back to psStandard. For example, 9 gives psStandard.
    FUserPaintStyle = style >= 0 && style <= Integer(psCaptionGlyph) ? TnbBarPaintStyle(style) : psStandard;
  }
  if (defines.Contains(udWidth)) FUserWidth = AIniFile->ReadInteger(ASection, u"UserWidth", ReadUserWidthDefault);
  if (defines.Contains(udGlyph) && AKind == skReg) {
    TMemoryStream* stream = New<TMemoryStream>();
    Finally freeStream([&] { Free(stream); });
    if (AIniFile->ReadBinaryStream(ASection, u"UserGlyph", stream) > 0) {
      stream->SetPosition(0);
      try {
        FUserGlyph->LoadFromStream(stream);
      } catch (const Exception&) {
        // A glyph that fails to load drops the glyph override instead of failing the whole load.
        FUserDefine.Exclude(udGlyph);
      }
    }
  }
  TnbBarItemLinks* links = Links();
  if (links && Is<TnbBar>(links->FLinksOwner)) {
    const Integer group = AIniFile->ReadInteger(ASection, u"ButtonGroup", 0);
    // An out-of-range group or position falls back to bgpNone or ipBeginsNewRow.
    FButtonGroup = group >= 0 && group <= Integer(bgpMember) ? TnbBarButtonGroupPosition(group) : bgpNone;
    const Integer position = AIniFile->ReadInteger(ASection, u"Position", 0);
    FPosition = position >= 0 && position <= Integer(ipContinuesRow) ? TnbBarItemPosition(position) : ipBeginsNewRow;
    if (ReadByteValue(AIniFile, ASection, u"ViewLevels", AKind, value))
      FViewLevels = TnbBarItemViewLevels::FromInt(value & AllViewLevels);
    // Visibility is kept in FLoadedVisible and not applied here.
    FLoadedVisible = AIniFile->ReadBool(ASection, u"Visible", true);
  }
  if (links && m && m->CanShowRecentItems() && links->UseRecentItems()) {
    // A negative saved use count is read as 0.
    FLoadedUseCount = std::max(AIniFile->ReadInteger(ASection, u"UseCount", 0), 0);
    FLoadedRecentIndex = AIniFile->ReadInteger(ASection, u"RecentIndex", -1);
  }
  return true;
}

// --- Assign ---

void TnbBarItemLink::Assign(TPersistent* Source) {
  auto* source = dynamic_cast<TnbBarItemLink*>(Source);
  if (!source) {
    inherited::Assign(Source);
    return;
  }
  FData = source->FData;
  FUserCaption = source->FUserCaption;
  FUserGlyph->Assign(source->FUserGlyph);
  FUserPaintStyle = source->FUserPaintStyle;
  FUserWidth = source->FUserWidth;
  TnbBarItem* item = source->FItem;
  TnbBarManager* m = BarManager();
  TnbBarItemLinks* links = Links();
  const Boolean updating = (m && m->ComponentState().Contains(csUpdating)) ||
                           (links && links->FLinksOwner && links->FLinksOwner->ComponentState().Contains(csUpdating));
  // While the manager or the links' owner is updating, the source's item is replaced by the item
  // of the same name in this link's manager.
  if (item && updating && m) item = m->GetItemByName(item->Name());
  SetItem(item);
  FUserDefine = source->FUserDefine;
  // The copy takes the source's effective BeginGroup, which depends on its neighbours, not its raw
  // flag.
  FBeginGroup = source->BeginGroup();
  FButtonGroup = source->FButtonGroup;
  FDistributed = source->FDistributed;
  FPosition = source->FPosition;
  FViewLevels = source->FViewLevels;
  // SetVisible runs its usual rules: while loading or assigning, the value goes to FLoadedVisible.
  SetVisible(source->FVisible);
  FCreatedFromMergingWith = TnbBarItemLinks::MergingBar();
}

// --- TnbBarItemOptions ----------------------------------------------------------------

void TnbBarItemOptions::Create(TnbBarItemLinks* AItemLinks) {
  FItemLinks = AItemLinks;
  // Without links, ShowDescriptions starts false and ShowShortCuts starts true.
  FShowDescriptions = AItemLinks ? AItemLinks->GetDefaultOptionValue(ioShowDescriptions) : false;
  FShowShortCuts = AItemLinks ? AItemLinks->GetDefaultOptionValue(ioShowShortCuts) : true;
  FSize = misNormal;
}

void TnbBarItemOptions::Assign(TPersistent* Source) {
  auto* source = dynamic_cast<TnbBarItemOptions*>(Source);
  if (!source) {
    inherited::Assign(Source);
    return;
  }
  FAssignedValues = source->FAssignedValues;
  FShowDescriptions = source->FShowDescriptions;
  FShowShortCuts = source->FShowShortCuts;
  FSize = source->FSize;
}

Boolean TnbBarItemOptions::ShowDescriptions() const {
  // An option that was never set follows the links' default value.
  if (FAssignedValues.Contains(ioShowDescriptions) || !FItemLinks) return FShowDescriptions;
  return FItemLinks->GetDefaultOptionValue(ioShowDescriptions);
}

void TnbBarItemOptions::SetShowDescriptions(Boolean Value) {
  FShowDescriptions = Value;
  FAssignedValues.Include(ioShowDescriptions);
}

Boolean TnbBarItemOptions::ShowShortCuts() const {
  if (FAssignedValues.Contains(ioShowShortCuts) || !FItemLinks) return FShowShortCuts;
  return FItemLinks->GetDefaultOptionValue(ioShowShortCuts);
}

void TnbBarItemOptions::SetShowShortCuts(Boolean Value) {
  FShowShortCuts = Value;
  FAssignedValues.Include(ioShowShortCuts);
}

TnbBarMenuItemSize TnbBarItemOptions::Size() const {
  // An unassigned Size is always misNormal, whatever FSize holds.
  if (FAssignedValues.Contains(ioSize)) return FSize;
  return misNormal;
}

void TnbBarItemOptions::SetSize(TnbBarMenuItemSize Value) {
  FSize = Value;
  FAssignedValues.Include(ioSize);
}
