/*
 * Implements a toolbar's model objects: caption buttons, the view info a bar window keeps, TnbBar
 * itself, and TnbBars, the manager's collection of bars together with its four built-in dock
 * controls. While the manager loads, a bar's setters only record the loaded values;
 * ApplyLoadedValues applies them afterwards. From then on the setters act at once, creating or
 * freeing the TnbBarControl window through ShowControl and HideControl and placing it on a dock
 * row or floating. Many setters fire manager events whose handlers may free the bar, its manager
 * or the form, so a TDispatchHold keeps them alive and FreedInHandler tells the setter to stop.
 */
#include "lib/bars/manager/nbBars.h"

#include <optional>

#include "lib/bars/core/nbBarStrs.h"
#include "lib/bars/items/nbBarItemLinks.h"
#include "lib/bars/windows/nbBarControls.h"
#include "lib/bars/manager/nbBarManager.h"
#include "lib/bars/manager/nbBarMerging.h"
#include "lib/bars/painters/nbBarPainters.h"
#include "lib/foundation/nbCore.h"
#include "lib/lookandfeel/vlWindowUtils.h"
#include "platform/classes/Lists.h"
#include "platform/classes/WeakRef.h"
#include "platform/classes/TypInfoBuild.h"
#include "platform/rtl/Conversions.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/Finally.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/Graphics.h"

CL_IMPLEMENT_CLASS_PUBLISHED(TnbBarCaptionButton, P) {
  using T = TnbBarCaptionButton;
  P.Property(u"Enabled", &T::Enabled, &T::SetEnabled).Default(true);
  P.Property(u"Hint", &T::Hint, &T::SetHint);
  P.Property(u"KeyTip", &T::KeyTip, &T::SetKeyTip);
  P.Property(u"OnClick", &T::OnClick);
}
CL_IMPLEMENT_CLASS(TnbBarCaptionButtons)
CL_IMPLEMENT_CLASS(TCustomnbBarControlViewInfo)

CL_IMPLEMENT_CLASS_PUBLISHED(TnbBar, P) {
  using T = TnbBar;
  P.Property(u"AllowClose", &T::AllowClose, &T::SetAllowClose).Default(true);
  P.Property(u"AllowCustomizing", &T::AllowCustomizing, &T::SetAllowCustomizing).Default(true);
  P.Property(u"AllowQuickCustomizing", &T::AllowQuickCustomizing, &T::SetAllowQuickCustomizing).Default(true);
  P.Property(u"AllowReset", &T::AllowReset, &T::SetAllowReset).Default(true);
  P.Property(u"BorderStyle", &T::BorderStyle, &T::SetBorderStyle).Default(bbsSingle);
  P.Property(u"Caption", &T::Caption, &T::SetCaption).NoDefault();
  P.Property(u"CaptionButtons", &T::CaptionButtons, &T::SetCaptionButtons);
  P.Property(u"Color", &T::Color, &T::SetColor).Default(clDefault);
  P.Property(u"DockControl", &T::DockControl, &T::SetDockControl);
  P.Property(u"DockedDockControl", &T::DockedDockControl, &T::SetDockedDockControl);
  P.Property(u"DockedDockingStyle", &T::DockedDockingStyle, &T::SetDockedDockingStyle)
      .NoDefault()
      .Stored(&T::IsDockedDockingStyleStored);
  P.Property(u"DockedLeft", &T::DockedLeft, &T::SetDockedLeft).NoDefault();
  P.Property(u"DockedTop", &T::DockedTop, &T::SetDockedTop).NoDefault();
  P.Property(u"DockingStyle", &T::DockingStyle, &T::SetDockingStyle).NoDefault().Stored(&T::IsDockingStyleStored);
  P.Property(u"FloatLeft", &T::FloatLeft, &T::SetFloatLeft).NoDefault();
  P.Property(u"FloatTop", &T::FloatTop, &T::SetFloatTop).NoDefault();
  P.Property(u"FloatClientWidth", &T::FloatClientWidth, &T::SetFloatClientWidth).NoDefault();
  P.Property(u"FloatClientHeight", &T::FloatClientHeight, &T::SetFloatClientHeight).NoDefault();
  P.Property(u"Font", &T::Font, &T::SetFont).Stored(&T::IsFontStored);
  P.Property(u"Glyph", &T::Glyph, &T::SetGlyph);
  P.Property(u"Hidden", &T::Hidden, &T::SetHidden).Default(false);
  P.Property(u"IsMainMenu", &T::IsMainMenu, &T::SetIsMainMenu).Default(false);
  P.Property(u"ItemLinks", &T::ItemLinks, &T::SetItemLinks);
  P.Property(u"KeyTip", &T::KeyTip, &T::SetKeyTip);
  P.Property(u"MultiLine", &T::MultiLine, &T::SetMultiLine).Default(false);
  P.Property(u"NotDocking", &T::NotDocking, &T::SetNotDocking).Default(0);
  P.Property(u"OldName", &T::OldName, &T::SetOldName);
  P.Property(u"OneOnRow", &T::OneOnRow, &T::SetOneOnRow).NoDefault();
  P.Property(u"RotateWhenVertical", &T::RotateWhenVertical, &T::SetRotateWhenVertical).Default(true);
  P.Property(u"Row", &T::Row, &T::SetRow).NoDefault();
  P.Property(u"ShowMark", &T::ShowMark, &T::SetShowMark).Default(true);
  P.Property(u"SizeGrip", &T::SizeGrip, &T::SetSizeGrip).Default(true);
  P.Property(u"UseOwnFont", &T::UseOwnFont, &T::SetUseOwnFont).NoDefault();
  P.Property(u"UseRecentItems", &T::UseRecentItems, &T::SetUseRecentItems).Default(true);
  P.Property(u"UseRestSpace", &T::UseRestSpace, &T::SetUseRestSpace).Default(false);
  P.Property(u"Visible", &T::Visible, &T::SetVisible).NoDefault();
  P.Property(u"WholeRow", &T::WholeRow, &T::SetWholeRow).NoDefault();
  P.Property(u"BackgroundBitmap", &T::BackgroundBitmap, &T::SetBackgroundBitmap);
  P.Property(u"AlphaBlendValue", &T::AlphaBlendValue, &T::SetAlphaBlendValue).Default(255);
}

CL_IMPLEMENT_CLASS(TnbBars)

namespace {
// The default AlphaBlendValue, which matches the published default of 255.
constexpr Byte OpaqueAlpha = 255;
// HoldsAllSides tests every style value from dsNone up to, but not including, this count.
constexpr Integer AllSidesCount = 5;
}  // namespace

// --- TnbBarCaptionButton ----------------------------------------------------------

void TnbBarCaptionButton::Create(TCollection* ACollection) {
  inherited::Create(ACollection);
  FEnabled = true;
  FGlyph = New<TBitmap>();
  // Glyph edits report Changed(false) to the collection, which reaches the bar through
  // CaptionButtonsChange.
  FGlyph->SetOnChange(TNotifyEvent(this, &TnbBarCaptionButton::GlyphChanged));
}

void TnbBarCaptionButton::Destroy() {
  FreeAndNil(FGlyph);
  inherited::Destroy();
}

// Copies the click handler and rectangle as well. A source of any other type goes to the inherited
// Assign.
void TnbBarCaptionButton::Assign(TPersistent* Source) {
  auto* source = dynamic_cast<TnbBarCaptionButton*>(Source);
  if (!source) {
    inherited::Assign(Source);
    return;
  }
  SetEnabled(source->FEnabled);
  SetGlyph(source->FGlyph);
  FHint = source->FHint;
  FKeyTip = source->FKeyTip;
  FRect = source->FRect;
  OnClick = source->OnClick;
}

TnbBarCaptionButtons* TnbBarCaptionButton::Buttons() const {
  return static_cast<TnbBarCaptionButtons*>(Collection());
}

void TnbBarCaptionButton::Click() {
  if (!OnClick.Assigned()) return;
  // The handler may hide or free the bar, or free the form: the hold keeps
  // the bar (and so its buttons) alive until it returns.
  TnbBar* bar = Buttons() ? Buttons()->Bar() : nullptr;
  if (!bar) {
    OnClick(this);
    return;
  }
  TDispatchHold hold(bar);
  OnClick(this);
}

// The hint shows only while the button is hot; in any other state the text is empty.
String TnbBarCaptionButton::GetHintText() const { return FState == nbCaptionButtonHot ? FHint : String(); }

// Enabling resets the state to normal and disabling sets it to disabled. Hit tests check Enabled,
// not the state.
void TnbBarCaptionButton::SetEnabled(Boolean Value) {
  if (FEnabled == Value) return;
  FEnabled = Value;
  SetState(Value ? nbCaptionButtonNormal : nbCaptionButtonDisabled);
}

void TnbBarCaptionButton::SetGlyph(TBitmap* Value) { FGlyph->Assign(Value); }

// Changed(false) reports only this item, and only when the state really changes.
void TnbBarCaptionButton::SetState(Integer Value) {
  if (FState == Value) return;
  FState = Value;
  Changed(false);
}

void TnbBarCaptionButton::GlyphChanged(TObject*) { Changed(false); }

// --- TnbBarCaptionButtons ---------------------------------------------------------

void TnbBarCaptionButtons::Create(TnbBar* ABar) {
  inherited::Create(ABar, ClassOf<TnbBarCaptionButton>());
  FBar = ABar;
}

// The update bracket makes the change notice fire once, after the item exists, and EndUpdate runs
// even if Add throws.
TnbBarCaptionButton* TnbBarCaptionButtons::Add() {
  BeginUpdate();
  Finally endUpdate([&] { EndUpdate(); });
  return static_cast<TnbBarCaptionButton*>(inherited::Add());
}

TnbBarCaptionButton* TnbBarCaptionButtons::Items(Integer AIndex) const {
  return static_cast<TnbBarCaptionButton*>(inherited::Items(AIndex));
}

// Returns the union of the button rectangles that have area. For example, {0,0,16,16} and
// {18,0,34,16} give {0,0,34,16}. With no such button the result stays empty.
TRect TnbBarCaptionButtons::Rect() const {
  TRect result{};
  for (Integer i = 0; i < Count(); ++i) {
    const TRect& r = Items(i)->Rect();
    if (r.Right <= r.Left || r.Bottom <= r.Top) continue;
    if (result.Right <= result.Left || result.Bottom <= result.Top)
      result = r;
    else
      result = TRect{std::min(result.Left, r.Left), std::min(result.Top, r.Top), std::max(result.Right, r.Right),
                     std::max(result.Bottom, r.Bottom)};
  }
  return result;
}

// Right and Bottom are exclusive, so a point on those edges misses. Disabled buttons never match,
// the first match wins, and -1 means none.
Integer TnbBarCaptionButtons::IndexOfButtonAt(const TPoint& APoint) const {
  for (Integer i = 0; i < Count(); ++i) {
    const TnbBarCaptionButton* b = Items(i);
    const TRect& r = b->Rect();
    if (b->Enabled() && APoint.X >= r.Left && APoint.X < r.Right && APoint.Y >= r.Top && APoint.Y < r.Bottom)
      return i;
  }
  return -1;
}

// The keyboard-selected index counts as hovering. Pressed applies to both the hovered and the
// selected button. Disabled buttons keep their state.
void TnbBarCaptionButtons::UpdateButtonStates(const TPoint& AMousePos, Boolean AMousePressed,
                                              Integer AKeyboardSelected) {
  for (Integer i = 0; i < Count(); ++i) {
    TnbBarCaptionButton* b = Items(i);
    if (!b->Enabled()) continue;
    const TRect& r = b->Rect();
    const Boolean over =
        AMousePos.X >= r.Left && AMousePos.X < r.Right && AMousePos.Y >= r.Top && AMousePos.Y < r.Bottom;
    if (!over && i != AKeyboardSelected)
      b->SetState(nbCaptionButtonNormal);
    else
      b->SetState(AMousePressed ? nbCaptionButtonPressed : nbCaptionButtonHot);
  }
}

// --- TCustomnbBarControlViewInfo --------------------------------------------------

void TCustomnbBarControlViewInfo::Create(TnbBarControl* ABarControl) { FBarControl = ABarControl; }

// Only the lists are emptied; the item controls are not freed here.
void TCustomnbBarControlViewInfo::Clear() {
  FItemControlViewInfos.clear();
  FSeparatorsData.clear();
}

void TCustomnbBarControlViewInfo::AddItemControlViewInfo(TnbBarItemControl* AItemControl) {
  FItemControlViewInfos.push_back(AItemControl);
}

// Removes the first entry for the control; a control that is not listed is ignored.
void TCustomnbBarControlViewInfo::RemoveItemControlViewInfo(TnbBarItemControl* AItemControl) {
  const Integer i = GetItemControlIndex(AItemControl);
  if (i >= 0) FItemControlViewInfos.erase(FItemControlViewInfos.begin() + i);
}

void TCustomnbBarControlViewInfo::AddSeparatorInfo(const TRect& ABounds, TnbBarItemSeparatorKind AKind,
                                                   TnbBarItemControl* AAssociatedItemControl) {
  FSeparatorsData.push_back(TnbBarItemSeparatorData{ABounds, AKind, AAssociatedItemControl});
}

Integer TCustomnbBarControlViewInfo::GetItemControlIndex(TnbBarItemControl* AItemControl) const {
  for (size_t i = 0; i < FItemControlViewInfos.size(); ++i)
    if (FItemControlViewInfos[i] == AItemControl) return static_cast<Integer>(i);
  return -1;
}

// Reports the first separator tied to the control, or -1 and false.
Boolean TCustomnbBarControlViewInfo::IsAssociatedWithSeparator(TnbBarItemControl* AItemControl,
                                                               Integer& ASeparatorIndex) const {
  for (size_t i = 0; i < FSeparatorsData.size(); ++i)
    if (FSeparatorsData[i].AssociatedItemControl == AItemControl) {
      ASeparatorIndex = static_cast<Integer>(i);
      return true;
    }
  ASeparatorIndex = -1;
  return false;
}

TnbBarItemControl* TCustomnbBarControlViewInfo::ItemControlViewInfos(Integer AIndex) const {
  if (AIndex < 0 || AIndex >= ItemControlCount()) TList::Error(u"List index out of bounds (%d)", AIndex);
  return FItemControlViewInfos[static_cast<size_t>(AIndex)];
}

const TnbBarItemSeparatorData& TCustomnbBarControlViewInfo::SeparatorInfos(Integer AIndex) const {
  if (AIndex < 0 || AIndex >= SeparatorCount()) TList::Error(u"List index out of bounds (%d)", AIndex);
  return FSeparatorsData[static_cast<size_t>(AIndex)];
}

// --- TnbBar: life -------------------------------------------------------------------

void TnbBar::Create(TComponent* AOwner) {
  // The values set here equal the published defaults, so a bar left untouched stores none of them.
  inherited::Create(AOwner);
  FAlphaBlendValue = OpaqueAlpha;
  FBackgroundBitmap = New<TBitmap>();
  FBackgroundBitmap->SetOnChange(TNotifyEvent(this, &TnbBar::BackgroundChanged));
  FAllowClose = true;
  FAllowCustomizing = true;
  FAllowQuickCustomizing = true;
  FAllowReset = true;
  FBorderStyle = bbsSingle;
  FColor = clDefault;
  FDockedDockingStyle = dsTop;
  FEditFont = New<TFont>();
  FFont = New<TFont>();
  // Font edits from outside go through FontChanged and turn on UseOwnFont.
  FFont->SetOnChange(TNotifyEvent(this, &TnbBar::FontChanged));
  FGlyph = New<TBitmap>();
  FRotateWhenVertical = true;
  FShowMark = true;
  FSizeGrip = true;
  FUseRecentItems = true;
  FCaptionButtons = New<TnbBarCaptionButtons>(this);
  FCaptionButtons->SetOnChange(TvlCollectionNotifyEvent(this, &TnbBar::CaptionButtonsChange));
  FMergeData = New<TnbBarMergeData>();
  // The links exist before the bar joins a manager, so that a form's
  // "ItemLinks" always has a collection to read into.
  FItemLinks = New<TnbBarControlItemLinks>(static_cast<TnbBarManager*>(nullptr), static_cast<TComponent*>(this));
}

void TnbBar::Destroy() {
  // From here FreeLater returns true, so a Free asked by the handlers below does nothing more.
  FDestroyingNow = true;
  // A handler may free the manager (or the form): the hold keeps it until
  // this bar has left its collection, so the manager never frees it twice.
  TnbBarManager* m = BarManager();
  std::optional<TDispatchHold> hold;
  if (m) hold.emplace(m);
  // OnDestroy runs before anything is freed, so the handler sees the whole bar.
  if (OnDestroy.Assigned()) OnDestroy(this);
  // OnBarDelete is skipped when the manager itself is being destroyed.
  if (m && !m->IsDestroying() && m->OnBarDelete.Assigned()) m->OnBarDelete(m, this);
  FreeAndNil(FCaptionButtons);
  // Out of the bar it is merged into (its visibility is no longer of use),
  // and its own merged bars get theirs back.
  if (FMergeData) {
    if (TnbBar* into = FMergeData->MergedWith) into->UnmergeBar(this, false);
    if (FMergeData->MergedBarCount() > 0) UnmergeBar(nullptr, true);
    FreeAndNil(FMergeData);
  }
  // Removed from the restoring list so the manager never restores a freed bar.
  if (m) m->RemoveFromRestoringList(this);
  // Hidden as by Visible (OnBarVisibleChange unless the manager goes);
  // while the manager loads, the setter only records the value.
  SetVisible(false);
  // SetVisible leaves the window alone while the manager loads or when FVisible was already false,
  // so the window is hidden here directly.
  if (FControl) {
    FVisible = false;
    HideControl();
  }
  // Leaves its dock row, so no row keeps a pointer to this bar.
  if (FDockRow && FDockRow->DockControl()) FDockRow->DockControl()->RemoveBarFromRow(this);
  FDockRow = nullptr;
  // The links are freed after the window, because HideControl first unbinds them from it.
  FreeAndNil(FItemLinks);
  FreeAndNil(FGlyph);
  FreeAndNil(FEditFont);
  FreeAndNil(FFont);
  FreeAndNil(FBackgroundBitmap);
  inherited::Destroy();
}

// Found through the collection; nil for a bar that is in none.
TnbBarManager* TnbBar::BarManager() const {
  auto* bars = static_cast<TnbBars*>(Collection());
  return bars ? bars->BarManager() : nullptr;
}

TnbBars* TnbBar::Bars() const { return static_cast<TnbBars*>(Collection()); }

// Lets a form being read find the bar collection from the parent component. Any parent other than
// a manager gives nil.
TvlComponentCollection* TnbBar::GetCollectionFromParent(TComponent* AParent) {
  auto* manager = dynamic_cast<TnbBarManager*>(AParent);
  return manager ? manager->Bars() : nullptr;
}

void TnbBar::SetParentComponent(TComponent* AParent) {
  inherited::SetParentComponent(AParent);
  TnbBarManager* m = BarManager();
  if (!m) return;
  // The links are made, or moved to this manager. Unless the bar keeps its own font it takes the
  // manager's, and FInternalFontChange keeps FontChanged from turning on UseOwnFont.
  if (!FItemLinks) {
    FItemLinks = New<TnbBarControlItemLinks>(m, static_cast<TComponent*>(this));
    FItemLinks->SetUseRecentItems(FUseRecentItems);
  } else
    FItemLinks->SetBarManager(m);
  {
    FInternalFontChange = true;
    Finally restore([&] { FInternalFontChange = false; });
    if (!FUseOwnFont && m->Font()) FFont->Assign(m->Font());
  }
  // Only bars added at run time are marked changed and announced. Loaded bars are handled when the
  // manager finishes loading.
  if (!ManagerLoading()) {
    MarkChanged();
    // The collection's Add fires it once the bar is named.
    if (!(m->Bars() && m->Bars()->FAddingBar)) DoBarAdd();
  }
}

// Returns false only when the handler freed this bar; callers must not touch it then.
Boolean TnbBar::DoBarAdd() {
  TnbBarManager* m = BarManager();
  if (!m || ManagerLoading() || !m->OnBarAdd.Assigned()) return true;
  // The handler may free this bar, the manager or the form.
  TDispatchHold hold(this);
  m->OnBarAdd(m, this);
  return !FreedInHandler();
}

void TnbBar::SetName(const String& NewName) {
  // While the name is locked, a new name goes to OldName and the component keeps its name.
  if (FIsNameLocked)
    FOldName = NewName;
  else
    inherited::SetName(NewName);
}

Boolean TnbBar::ManagerLoading() const {
  TnbBarManager* m = BarManager();
  // Bars are read while their manager loads; the manager's Loaded runs
  // before theirs and applies what they recorded.
  return m && m->IsLoading();
}

Boolean TnbBar::ManagerDestroying() const {
  TnbBarManager* m = BarManager();
  return m && m->IsDestroying();
}

void TnbBar::MarkChanged() {
  FChanged = true;
  nbBarLayoutChanged();
}

Boolean TnbBar::LockUpdate() const {
  TnbBarManager* m = BarManager();
  return m && m->IsUpdateLocked();
}

// SetLockUpdate(false) ends a manager update only if one is open, and it passes true to EndUpdate.
void TnbBar::SetLockUpdate(Boolean Value) {
  TnbBarManager* m = BarManager();
  if (!m) return;
  if (Value)
    m->BeginUpdate();
  else if (m->IsUpdateLocked())
    m->EndUpdate(true);
}

void TnbBar::Assign(TPersistent* Source) {
  auto* source = dynamic_cast<TnbBar*>(Source);
  if (!source) {
    inherited::Assign(Source);
    return;
  }
  SetAllowClose(source->FAllowClose);
  SetAllowCustomizing(source->FAllowCustomizing);
  SetAllowQuickCustomizing(source->FAllowQuickCustomizing);
  SetAllowReset(source->FAllowReset);
  SetBorderStyle(source->FBorderStyle);
  // A caption another bar has stays the old one here.
  if (TnbBarManager* m = BarManager(); !m || !m->BarByCaption(source->FCaption)) SetCaption(source->FCaption);
  SetCaptionButtons(source->FCaptionButtons);
  SetDockedDockControl(source->FDockedDockControl);
  SetDockedDockingStyle(source->FDockedDockingStyle);
  SetDockedLeft(source->FDockedLeft);
  SetDockedTop(source->FDockedTop);
  SetFloatLeft(source->FFloatLeft);
  SetFloatTop(source->FFloatTop);
  SetFloatClientWidth(source->FFloatClientWidth);
  SetFloatClientHeight(source->FFloatClientHeight);
  SetHidden(source->FHidden);
  // The setters that hide and show the bar fire OnBarVisibleChange, whose
  // handler may free the bar, its manager or the form.
  TDispatchHold hold(this);
  SetIsMainMenu(source->FIsMainMenu);
  if (FreedInHandler()) return;
  SetNotDocking(source->FNotDocking);
  SetOldName(source->FOldName);
  SetOneOnRow(source->FOneOnRow);
  SetRotateWhenVertical(source->FRotateWhenVertical);
  SetRow(source->FRow);
  SetShowMark(source->FShowMark);
  SetSizeGrip(source->FSizeGrip);
  SetWholeRow(source->FWholeRow);
  if (FreedInHandler()) return;
  // The docking change comes after the position and row settings it may use.
  ChangeDockingStyle(source->FDockingStyle, source->FDockControl);
  if (FreedInHandler()) return;
  SetItemLinks(source->FItemLinks);
  SetUseRecentItems(source->UseRecentItems());
  SetUseRestSpace(source->FUseRestSpace);
  SetColor(source->FColor);
  SetFont(source->FFont);
  // SetFont fires FontChanged, which turns on UseOwnFont, so the source's UseOwnFont has to be
  // applied after it.
  SetUseOwnFont(source->FUseOwnFont);
  // Visibility comes last, so any window is shown with every setting already in place.
  SetVisible(source->FVisible);
}

// --- TnbBar: queries ------------------------------------------------------------------

TnbDockControl* TnbBar::RealDockControl() const {
  // The bar's own dock wins. Otherwise it uses the built-in dock for its side, and nil when
  // floating.
  if (FDockControl) return FDockControl;
  if (FDockingStyle == dsNone) return nullptr;
  TnbBars* bars = Bars();
  return bars ? bars->DockControls(FDockingStyle) : nullptr;
}

// The main menu bar can never be closed.
Boolean TnbBar::CanClose() { return FAllowClose && !FIsMainMenu && (!FControl || FControl->CanClose()); }

namespace {
Boolean HoldsAllSides(TnbBarDockingStyles AStyles) {
  for (Integer side = dsNone; side < AllSidesCount; ++side)
    if (!AStyles.Contains(static_cast<TnbBarDockingStyle>(side))) return false;
  return true;
}
}  // namespace

Boolean TnbBar::CanDock() const {
  // Docking is impossible when the bar, or its manager, forbids every style.
  if (HoldsAllSides(FNotDocking)) return false;
  TnbBarManager* m = BarManager();
  return !m || !HoldsAllSides(m->NotDocking());
}

Boolean TnbBar::IsVertical() const { return (FDockingStyle == dsLeft || FDockingStyle == dsRight) && FRotateWhenVertical; }

Boolean TnbBar::IsStatusBarLike() const {
  return FBorderStyle == bbsNone && FDockingStyle == dsBottom && FWholeRow;
}

// No grip is shown on a maximized form. Without a window the answer is true. With one, each level
// must touch its parent's bottom: a control at Top 380 and Height 20 in a client height of 400
// passes. The walk stops at the form.
Boolean TnbBar::IsSizeGripShown() {
  if (!IsStatusBarLike() || !FSizeGrip) return false;
  TnbBarManager* m = BarManager();
  TCustomForm* form = m ? m->ParentForm() : nullptr;
  if (form && form->WindowState() == wsMaximized) return false;
  if (!FControl) return true;
  // The window lies on the bottom edge of each parent up to the form.
  TControl* c = FControl;
  while (c->Parent() && !dynamic_cast<TCustomForm*>(c)) {
    if (c->Top() + c->Height() != c->Parent()->ClientHeight()) return false;
    c = c->Parent();
  }
  return true;
}

TnbBarPainter* TnbBar::ContentPainter() {
  // The real dock control's painter, the manager's when floating.
  if (TnbDockControl* dock = RealDockControl()) return dock->GetPainter();
  TnbBarManager* m = BarManager();
  return m ? m->DefaultPainter() : nullptr;
}

// For example, content offsets of Left 2 and Right 3 give 5. Without a painter the result is 0.
Integer TnbBar::GetContentOffsetsWidth() {
  TnbBarPainter* painter = ContentPainter();
  if (!painter) return 0;
  const TRect r = painter->GetToolbarContentOffsets(this, FDockingStyle, IsSizeGripShown());
  return r.Left + r.Right;
}

Integer TnbBar::GetContentOffsetsHeight() {
  TnbBarPainter* painter = ContentPainter();
  if (!painter) return 0;
  const TRect r = painter->GetToolbarContentOffsets(this, FDockingStyle, IsSizeGripShown());
  return r.Top + r.Bottom;
}

// The offset along the dock: Top for a vertical bar, Left otherwise.
Integer TnbBar::DockedPosition() const { return IsVertical() ? FDockedTop : FDockedLeft; }

Boolean TnbBar::IsFloatingWithWindow() const { return FDockingStyle == dsNone && FControl; }

// --- TnbBar: the window ---------------------------------------------------------------

TnbBarControlClassRef TnbBar::GetBarControlClass() { return ClassOf<TnbBarControl>(); }

// The links and the window are bound both ways. HideControl undoes the binding before it frees the
// window.
TnbBarControl* TnbBar::CreateBarControl() {
  TnbBarControl* control = CreateFrom(GetBarControlClass(), &TnbBarControl::CreateEx, BarManager(), this);
  control->UpdateFont();
  if (FItemLinks) {
    control->SetItemLinks(FItemLinks);
    FItemLinks->SetBarControl(control);
  }
  return control;
}

// Copied into the existing links; if there are none, the value is ignored.
void TnbBar::SetItemLinks(TnbBarItemLinks* Value) {
  if (FItemLinks) FItemLinks->Assign(Value);
}

// The links hold the live value once they exist, and the field only before that.
Boolean TnbBar::UseRecentItems() const { return FItemLinks ? FItemLinks->UseRecentItems() : FUseRecentItems; }

void TnbBar::CaptionButtonsChanged(TCollectionItem*) {
  if (FControl) FControl->CaptionButtonsChanged();
}

void TnbBar::CaptionButtonsChange(TObject*, TCollectionItem* AItem) { CaptionButtonsChanged(AItem); }

void TnbBar::RepaintControl() {
  if (FControl) FControl->RepaintBar();
}

// Needs FControl. A docked window is moved under the internal lock, which is released even on an
// exception, and is then inserted at the docked point converted to screen coordinates. A floating
// window is sized by CalcSize(dsNone) at the float position.
void TnbBar::PlaceControl() {
  TnbDockControl* dock = RealDockControl();
  if (dock && FDockingStyle != dsNone) {
    FControl->LockInternal();
    {
      Finally unlock([&] { FControl->UnlockInternal(); });
      FControl->MoveToDockControl(dock, FDockingStyle);
    }
    dock->AddBarControl(FControl, dock->ClientToScreen(TPoint{FDockedLeft, FDockedTop}));
  } else {
    FControl->MoveToDockControl(nullptr, dsNone);
    const TPoint size = FControl->CalcSize(dsNone);
    FControl->SetBounds(FFloatLeft, FFloatTop, size.X, size.Y);
  }
}

void TnbBar::ShowControl() {
  TnbBarManager* m = BarManager();
  if (!m) return;
  m->RemoveFromRestoringList(this);
  FControl = CreateBarControl();
  PlaceControl();
  // A docked window is always shown. A floating one is shown when the owner is visible, the form
  // is not minimized and floating bars are not hidden when inactive, or else while customizing or
  // while the form is active.
  Boolean show = FDockingStyle != dsNone;
  if (!show) {
    TWinControl* owner = m->Owner();
    TCustomForm* form = m->ParentForm();
    show = (owner && owner->Visible() && !(form && form->WindowState() == wsMinimized) &&
            !m->HideFloatingBarsWhenInactive()) ||
           m->IsCustomizing() || (form && vlIsFormActive(form));
  }
  if (show) FControl->ShowWithoutActivation();
}

// FControl is cleared before the window is freed, so re-entrant calls see no window. The dock is
// told to update only when the manager is not being destroyed.
void TnbBar::HideControl() {
  TnbBarControl* control = FControl;
  if (!control) return;
  if (TnbDockControl* dock = control->DockControl()) dock->RemoveBarControl(control, !ManagerDestroying());
  FControl = nullptr;
  if (FItemLinks && FItemLinks->BarControl() == control) FItemLinks->SetBarControl(nullptr);
  // The links' controls go with the window; a deferred freeing of the
  // window then reaches neither this bar nor its links.
  control->DestroyControls();
  control->DetachBar();
  Free(control);
}

void TnbBar::UpdateControlPosition() {
  // Nothing happens while the window stores its position or while bars are moving. Under the
  // manager's update lock the move is only flagged for later.
  if (!FControl || FControl->IsStoringPosition()) return;
  if (TnbBars* bars = Bars(); bars && bars->IsMoving()) return;
  if (LockUpdate()) {
    FNeedUpdateControlPosition = true;
    return;
  }
  FNeedUpdateControlPosition = false;
  if (FDockingStyle != dsNone) {
    // A docked window is taken out of its dock and placed again.
    if (TnbDockControl* dock = FControl->DockControl()) dock->RemoveBarControl(FControl, false);
    PlaceControl();
  } else {
    const TPoint size = FControl->CalcSize(dsNone);
    FControl->SetBounds(FFloatLeft, FFloatTop, size.X, size.Y);
  }
}

void TnbBar::FontChanged(TObject*) {
  // Only changes made from outside make the bar use its own font.
  if (!FInternalFontChange) FUseOwnFont = true;
  if (FControl) FControl->UpdateFont();
}

void TnbBar::BackgroundChanged(TObject*) {
  if (FControl) FControl->FrameChanged();
}

// --- TnbBar: properties ---------------------------------------------------------------

void TnbBar::SetAllowClose(Boolean Value) {
  if (FAllowClose == Value) return;
  FAllowClose = Value;
  // Only a floating window's caption depends on this.
  if (IsFloatingWithWindow()) FControl->CaptionChanged();
}

void TnbBar::SetAllowQuickCustomizing(Boolean Value) {
  if (FAllowQuickCustomizing == Value) return;
  FAllowQuickCustomizing = Value;
  if (IsFloatingWithWindow())
    FControl->CaptionChanged();
  else if (TnbBarManager* m = BarManager(); m && m->CanShowRecentItems())
    RepaintControl();
}

void TnbBar::SetAlphaBlendValue(Byte Value) {
  if (FAlphaBlendValue == Value) return;
  FAlphaBlendValue = Value;
  if (IsFloatingWithWindow()) FControl->FrameChanged();
}

void TnbBar::SetBackgroundBitmap(TBitmap* Value) { FBackgroundBitmap->Assign(Value); }

void TnbBar::SetBorderStyle(TnbBarBorderStyle Value) {
  if (FBorderStyle == Value) return;
  FBorderStyle = Value;
  if (FControl) FControl->FrameChanged();
}

// A caption that another bar of the manager already has is rejected. While loading it is raised as
// EReadError, so reading the form reports it.
void TnbBar::SetCaption(const String& Value) {
  if (FCaption == Value) return;
  if (TnbBarManager* m = BarManager()) {
    TnbBar* other = m->BarByCaption(Value);
    if (other && other != this) {
      const String text = Format(vlGetResourceStringText(nbSBAR_TOOLBAREXISTS), {Value});
      if (ManagerLoading()) throw EReadError(text);
      throw EnbException(text);
    }
  }
  FCaption = Value;
  if (IsFloatingWithWindow()) FControl->CaptionChanged();
  MarkChanged();
}

void TnbBar::SetCaptionButtons(TnbBarCaptionButtons* Value) { FCaptionButtons->Assign(Value); }

void TnbBar::SetColor(TColor Value) {
  if (FColor == Value) return;
  FColor = Value;
  if (FControl) FControl->FrameChanged();
}

void TnbBar::SetDockControl(TnbDockControl* Value) {
  TnbBarManager* m = BarManager();
  // A dock from another manager is ignored without error. While loading, the dock is only
  // recorded.
  if (Value && Value->BarManager() != m) return;
  if (ManagerLoading()) {
    FLoadedDockControl = Value;
    return;
  }
  if (FDockControl == Value) return;
  // The window is hidden only when it exists and the dock really changes.
  const Boolean hide = FControl && Value != FDockControl && (Value || FDockControl);
  const Boolean wasVisible = FVisible;
  // OnBarVisibleChange and OnBarDockingStyleChange may free the bar, its
  // manager or the form (or the new dock): the setter stops there.
  TDispatchHold hold(this);
  // The weak reference detects a new dock freed by the handlers.
  TWeakRef<TnbDockControl> dock(Value);
  if (hide) SetVisible(false);
  if (FreedInHandler() || (Value && !dock.Get())) return;
  FDockControl = Value;
  if (FItemLinks) FItemLinks->SetRecentItemCount(-1);
  // Trace: SetDockControl(dock) sets the flag and calls SetDockingStyle(side). That call sees it
  // is re-entered, so it neither hides nor clears the dock nor fires the event. Back here the flag
  // is reset, and the event fires once.
  if (!FChangingDockingStyle) {
    FChangingDockingStyle = true;
    Finally restore([&] { FChangingDockingStyle = false; });
    // The dock's side (a stand-alone dock's from its alignment).
    if (Value) SetDockingStyle(Value->DockingStyle());
  }
  if (FreedInHandler()) return;
  if (hide && wasVisible) SetVisible(true);
  if (FreedInHandler()) return;
  if (!FChangingDockingStyle && m) m->DoBarDockingStyleChange(this);
}

void TnbBar::SetDockedDockControl(TnbDockControl* Value) {
  if (Value && Value->BarManager() != BarManager()) return;
  if (FDockedDockControl == Value) return;
  FDockedDockControl = Value;
  MarkChanged();
}

TnbBarDockingStyle TnbBar::DockedDockingStyle() const {
  // The side of a dock control that is itself docked wins over the stored value.
  if (FDockedDockControl && FDockedDockControl->IsDocked()) return FDockedDockControl->DockingStyle();
  return FDockedDockingStyle;
}

void TnbBar::SetDockedLeft(Integer Value) {
  // Negative values become 0; for example, -5 gives 0.
  Value = std::max(Value, 0);
  if (FDockedLeft == Value) return;
  FDockedLeft = Value;
  if (FDockingStyle != dsNone) UpdateControlPosition();
  MarkChanged();
}

void TnbBar::SetDockedTop(Integer Value) {
  Value = std::max(Value, 0);
  if (FDockedTop == Value) return;
  FDockedTop = Value;
  if (FDockingStyle != dsNone) UpdateControlPosition();
  MarkChanged();
}

void TnbBar::SetDockingStyle(TnbBarDockingStyle Value) {
  if (ManagerLoading()) {
    FLoadedDockingStyle = Value;
    return;
  }
  if (FDockingStyle == Value) return;
  // When this call comes from SetDockControl, the window is not hidden, the dock is not cleared
  // and no event is fired here.
  const Boolean reentering = FChangingDockingStyle;
  const Boolean hide = FControl && !reentering && FControl->DockingStyle() != Value;
  // OnBarVisibleChange may free the bar, its manager or the form.
  TDispatchHold hold(this);
  if (hide) SetVisible(false);
  if (FreedInHandler()) return;
  FDockingStyle = Value;
  if (FItemLinks) FItemLinks->SetRecentItemCount(-1);
  if (!reentering) {
    FChangingDockingStyle = true;
    Finally restore([&] { FChangingDockingStyle = false; });
    // Clears the bar's own dock, so RealDockControl picks the built-in dock for the new side. The
    // flag keeps that call from re-entering this setter or firing the event.
    SetDockControl(nullptr);
  }
  if (FreedInHandler()) return;
  if (hide) SetVisible(true);
  if (FreedInHandler()) return;
  if (!reentering)
    if (TnbBarManager* m = BarManager()) m->DoBarDockingStyleChange(this);
}

void TnbBar::ChangeDockingStyle(TnbBarDockingStyle AStyle, TnbDockControl* ADockControl) {
  // A dock control that is itself docked is dropped, and only the style counts.
  if (ADockControl && ADockControl->IsDocked()) ADockControl = nullptr;
  // The same style, or a different dock, goes through SetDockControl; with the same style and no
  // dock, that clears the bar's own dock.
  if (AStyle == FDockingStyle || (ADockControl && ADockControl != FDockControl))
    SetDockControl(ADockControl);
  else
    SetDockingStyle(AStyle);
}

void TnbBar::SetFloatLeft(Integer Value) {
  if (FFloatLeft == Value) return;
  FFloatLeft = Value;
  if (FDockingStyle == dsNone) UpdateControlPosition();
  MarkChanged();
}

void TnbBar::SetFloatTop(Integer Value) {
  if (FFloatTop == Value) return;
  FFloatTop = Value;
  if (FDockingStyle == dsNone) UpdateControlPosition();
  MarkChanged();
}

void TnbBar::SetFloatClientWidth(Integer Value) {
  if (FFloatClientWidth == Value) return;
  FFloatClientWidth = Value;
  if (FDockingStyle == dsNone) UpdateControlPosition();
  MarkChanged();
}

void TnbBar::SetFloatClientHeight(Integer Value) {
  if (FFloatClientHeight == Value) return;
  FFloatClientHeight = Value;
  if (FDockingStyle == dsNone) UpdateControlPosition();
  MarkChanged();
}

void TnbBar::SetFont(TFont* Value) { FFont->Assign(Value); }

void TnbBar::SetGlyph(TBitmap* Value) { FGlyph->Assign(Value); }

void TnbBar::SetHidden(Boolean Value) {
  if (FHidden == Value) return;
  FHidden = Value;
  MarkChanged();
}

void TnbBar::SetIsMainMenu(Boolean Value) {
  if (FIsMainMenu == Value) return;
  TnbBarManager* m = BarManager();
  // The other bar's and this bar's OnBarVisibleChange may free either bar,
  // the manager or the form: the hold keeps this bar (and so what encloses
  // it) until the update is ended, and the setter stops.
  TDispatchHold hold(this);
  if (m) m->BeginUpdate();
  Finally endUpdate([&] {
    if (m) m->EndUpdate(true);
  });
  // Only one bar per manager is the main menu, so the current one gives up the role first. The
  // update lock batches the layout work.
  if (Value && m)
    if (TnbBar* current = m->MainMenuBar(); current && current != this) {
      current->SetIsMainMenu(false);
      if (FreedInHandler()) return;
    }
  // Set before the MultiLine change, because SetMultiLine refuses false while the bar is the main
  // menu.
  FIsMainMenu = Value;
  if (Value) {
    SetWholeRow(true);
    if (FreedInHandler()) return;
    SetMultiLine(true);
  } else {
    SetMultiLine(false);
    SetWholeRow(false);
    if (FreedInHandler()) return;
  }
  if (!ManagerLoading()) {
    if (IsFloatingWithWindow())
      FControl->CaptionChanged();
    else
      RepaintControl();
    MarkChanged();
  }
}

void TnbBar::SetMultiLine(Boolean Value) {
  if (FMultiLine == Value) return;
  // MultiLine cannot be turned off on the main menu.
  if (!Value && FIsMainMenu) return;
  FMultiLine = Value;
  if (FDockingStyle != dsNone) RepaintControl();
}

void TnbBar::SetNotDocking(TnbBarDockingStyles Value) {
  if (FNotDocking == Value) return;
  FNotDocking = Value;
  RepaintControl();
}

void TnbBar::SetOneOnRow(Boolean Value) {
  if (FOneOnRow == Value) return;
  FOneOnRow = Value;
}

void TnbBar::SetRotateWhenVertical(Boolean Value) {
  if (FRotateWhenVertical == Value) return;
  FRotateWhenVertical = Value;
  if (FControl) FControl->FrameChanged();
}

void TnbBar::SetRow(Integer Value) {
  // A row above MaxBarRow is an error only while loading. Negative rows become 0.
  if (Value > MaxBarRow && ManagerLoading()) throw EReadError(u"Invalid property value: Row " + IntToStr(Value));
  Value = std::max(Value, 0);
  // Nothing to do when the row is unchanged and the bar already sits in a row.
  if (Value == FRow && FDockRow) return;
  FRow = Value;
  TnbDockControl* dock = RealDockControl();
  if (!dock) return;
  TnbBarManager* m = BarManager();
  TnbDockRow* row;
  if (FRow >= dock->RowCount()) {
    if (m && !m->IsUpdateLocked() && !m->BarsLoading())
      // One row only: the bar lands in a new last row whatever was asked.
      row = dock->AddRow();
    else {
      while (dock->RowCount() <= FRow) dock->AddRow();
      row = dock->GetRow(FRow);
    }
  } else
    row = dock->GetRow(FRow);
  dock->MoveBarToRow(this, row);
  MarkChanged();
  dock->UpdateDock();
}

void TnbBar::SetShowMark(Boolean Value) {
  if (FShowMark == Value) return;
  FShowMark = Value;
  RepaintControl();
}

void TnbBar::SetSizeGrip(Boolean Value) {
  if (FSizeGrip == Value) return;
  FSizeGrip = Value;
  if (FControl && IsStatusBarLike()) FControl->FrameChanged();
}

void TnbBar::SetUseOwnFont(Boolean Value) {
  if (FUseOwnFont == Value) return;
  FUseOwnFont = Value;
  if (!Value) {
    if (TnbBarManager* m = BarManager(); m && m->Font()) {
      FInternalFontChange = true;
      Finally restore([&] { FInternalFontChange = false; });
      FFont->Assign(m->Font());
    }
  } else if (FControl)
    FControl->UpdateFont();
}

void TnbBar::SetUseRecentItems(Boolean Value) {
  if (UseRecentItems() == Value) return;
  FUseRecentItems = Value;
  if (FItemLinks) FItemLinks->SetUseRecentItems(Value);
  RepaintControl();
}

void TnbBar::SetUseRestSpace(Boolean Value) {
  if (FUseRestSpace == Value) return;
  FUseRestSpace = Value;
  RepaintControl();
}

void TnbBar::SetWholeRow(Boolean Value) {
  if (FWholeRow == Value) return;
  FWholeRow = Value;
  // A visible docked window is hidden and shown again, so its dock lays it out anew.
  if (FControl && FDockingStyle != dsNone && FVisible) {
    // OnBarVisibleChange may free the bar, its manager or the form.
    TDispatchHold hold(this);
    SetVisible(false);
    if (FreedInHandler()) return;
    SetVisible(true);
  }
}

void TnbBar::SetVisible(Boolean Value) {
  // A bar is never shown while its manager is being destroyed. While loading, a change of the
  // value clears FInternallyHidden and the value is only recorded.
  if (Value && ManagerDestroying()) return;
  if (ManagerLoading()) {
    if (FLoadedVisible != Value) FInternallyHidden = false;
    FLoadedVisible = Value;
    return;
  }
  // Hiding a bar that is already hidden still takes it off the restoring list.
  if (!Value && !FVisible)
    if (TnbBarManager* manager = BarManager()) manager->RemoveFromRestoringList(this);
  if (FVisible == Value) return;
  FInternallyHidden = false;
  // The window's position is stored into the bar before the window is freed.
  if (!Value && FControl) FControl->StoreBarPosition();
  FVisible = Value;
  if (Value)
    ShowControl();
  else
    HideControl();
  MarkChanged();
  TnbBarManager* m = BarManager();
  if (m && !m->IsDestroying() && m->OnBarVisibleChange.Assigned()) {
    TDispatchHold hold(m);
    m->OnBarVisibleChange(m, this);
  }
}

Boolean TnbBar::FreedInHandler() { return nbFreedInDispatch(this); }

// A Free asked by a handler while the bar is being destroyed (OnDestroy,
// OnBarDelete, OnBarVisibleChange) has nothing left to do.
bool TnbBar::FreeLater() { return FDestroyingNow || inherited::FreeLater(); }

void TnbBar::ApplyLoadedValues() {
  // Runs after the manager has loaded. A recorded dock wins over the recorded style, and
  // visibility comes last, so the window is made at its final place.
  FIsPredefined = true;
  TDispatchHold hold(this);
  if (FLoadedDockControl)
    SetDockControl(FLoadedDockControl);
  else
    SetDockingStyle(FLoadedDockingStyle);
  if (FreedInHandler()) return;
  SetVisible(FLoadedVisible);
}

// --- TnbBars ----------------------------------------------------------------

namespace {
// The size of the zone near a dock where a moved bar docks, in pixels.
constexpr Integer DefaultDockingZoneSize = 23;
}  // namespace

void TnbBars::Create(TnbBarManager* ABarManager) {
  inherited::Create(ABarManager, ClassOf<TnbBar>());
  FBarManager = ABarManager;
  FDockingZoneSize = DefaultDockingZoneSize;
  // One built-in dock for each side, made with no owner; Destroy frees the ones still alive.
  for (auto side : {dsLeft, dsTop, dsRight, dsBottom})
    FDockControls[side] = NewBy<TnbDockControl>(&TnbDockControl::CreateEx, static_cast<TComponent*>(nullptr), side,
                                                ABarManager);
}

void TnbBars::Destroy() {
  // The bars are freed first, so each leaves its dock row while the docks still exist.
  inherited::Destroy();
  // The built-in docks still alive (their parent frees them otherwise).
  for (auto side : {dsLeft, dsTop, dsRight, dsBottom}) {
    TnbDockControl* dock = FDockControls[side];
    FDockControls[side] = nullptr;
    Free(dock);
  }
}

// The new bar is named and placed first, then OnBarAdd fires; the handler
// may free the bar, the manager (and so this collection) or the form: the
// answer is nil then.
TnbBar* TnbBars::Add() { return Insert(-1); }

TnbBar* TnbBars::Insert(Integer AIndex) {
  TnbBar* bar;
  {
    // FAddingBar stops SetParentComponent from firing OnBarAdd during the inherited Add, so the
    // event fires once below, after the bar is named.
    FAddingBar = true;
    Finally done([&] { FAddingBar = false; });
    bar = static_cast<TnbBar*>(AIndex < 0 ? inherited::Add() : inherited::Insert(AIndex));
  }
  return bar->DoBarAdd() ? bar : nullptr;
}

TnbBar* TnbBars::Bars(Integer AIndex) const { return static_cast<TnbBar*>(Items(AIndex)); }

TnbDockControl* TnbBars::DockControls(TnbBarDockingStyle ASide) const {
  // Nil for dsNone or any value outside the four sides.
  return ASide >= dsLeft && ASide <= dsBottom ? FDockControls[ASide] : nullptr;
}

String TnbBars::GetUniqueToolbarName(const String& ABaseName) { return FBarManager->GetUniqueToolbarName(ABaseName); }

void TnbBars::AssignItemName(TvlComponentCollectionItem* AItem) {
  // Based on the manager's name followed by "Bar", and made unique by the manager.
  AItem->SetName(GetUniqueToolbarName(FBarManager->Name() + u"Bar"));
}

void TnbBars::RepaintBars() {
  for (Integer i = 0; i < Count(); ++i)
    if (TnbBarControl* c = Bars(i)->Control()) c->RepaintBar();
}

void TnbBars::DockControlDestroyed(TnbDockControl* AControl) {
  // Every pointer to the freed dock is cleared, in the built-in slots and in each bar's current,
  // docked and loaded dock fields.
  for (auto& dock : FDockControls)
    if (dock == AControl) dock = nullptr;
  for (Integer i = 0; i < Count(); ++i) {
    TnbBar* bar = Bars(i);
    if (bar->FDockControl == AControl) bar->FDockControl = nullptr;
    if (bar->FDockedDockControl == AControl) bar->FDockedDockControl = nullptr;
    if (bar->FLoadedDockControl == AControl) bar->FLoadedDockControl = nullptr;
  }
}
