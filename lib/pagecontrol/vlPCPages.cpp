// The page control and its tab sheets: pages and tabs kept in step, the
// active page with its events and the form's focus, page order and the
// sheet's background painted through the control.
#include <algorithm>

#include "lib/pagecontrol/vlPC.h"
#include "lib/pagecontrol/vlPCConsts.h"
#include "lib/pagecontrol/vlPCPainter.h"
#include "platform/classes/WeakRef.h"
#include "platform/rtl/Finally.h"
#include "platform/rtl/Format.h"
#include "platform/vcl/ControlsPublish.h"
#include "platform/vcl/Forms.h"

// --- TvlPageControl: life ------------------------------------------------------------------------

void TvlPageControl::Create(TComponent* AOwner) { inherited::Create(AOwner); }

// Each sheet is cut loose from the control and its tab before the inherited destruction runs, so a
// sheet freed afterwards as a child finds FPageControl null and skips RemovePage.
void TvlPageControl::Destroy() {
  // From here on IsDestroying() holds, so SetActivePage, ChangeActivePage and RemovePage's choice
  // of a next page return early during the teardown.
  Destroying();
  // The sheets leave while the control still stands.
  for (Integer i = PageCount() - 1; i >= 0; --i) {
    TvlTabSheet* page = FPages[size_t(i)];
    page->FPageControl = nullptr;
    page->FTab = nullptr;
  }
  FPages.clear();
  FActivePage = nullptr;
  inherited::Destroy();
}

// --- Pages and tabs ------------------------------------------------------------------------------

Integer TvlPageControl::IndexOfPage(TvlTabSheet* APage) {
  // A linear search; a sheet of another control, or one not yet inserted, gives -1.
  const auto it = std::find(FPages.begin(), FPages.end(), APage);
  return it == FPages.end() ? -1 : Integer(it - FPages.begin());
}

// Counts only tabs that are shown, so it can be less than PageCount when some sheets have
// TabVisible off.
Integer TvlPageControl::TabCount() { return Tabs()->VisibleTabsCount(); }

void TvlPageControl::InsertPage(TvlTabSheet* APage) {
  if (!HandleAllocated() && Parent()) HandleNeeded();
  // While set, ImagesChanged leaves the tabs alone; the new tab gets its image from UpdateTab
  // below.
  FPageInserting = true;
  Finally done([&] { FPageInserting = false; });
  // The page is appended before its tab is added, so the new tab is the last one and page index
  // and tab index stay equal, which UpdateActivePage and GetPage rely on.
  FPages.push_back(APage);
  APage->FPageControl = this;
  APage->TCustomControl::SetParent(this);
  Tabs()->Add(APage->Caption());
  APage->FTab = Tabs()->Tabs(Tabs()->Count() - 1);
  UpdateTab(APage);
  // Only the first shown page added to a control without an active page becomes active; while
  // loading, the streamed ActivePage decides instead.
  if (!IsLoading() && !FActivePage && APage->TabVisible()) SetActivePage(APage);
}

void TvlPageControl::RemovePage(TvlTabSheet* APage) {
  const Integer index = IndexOfPage(APage);
  if (index == -1) return;
  // The next page is chosen before the removal: forward without wrapping, then backward, skipping
  // hidden or disabled tabs except at design time; with pages A B C, removing B picks C and
  // removing C picks B.
  TvlTabSheet* next = nullptr;
  if (!IsDestroying()) {
    const Boolean check = !IsDesigning();
    next = FindNextPageEx(APage, true, false, check);
    if (!next) next = FindNextPageEx(APage, false, false, check);
    if (next == APage) next = nullptr;
  }
  // Page and tab are erased at the same index, keeping both lists aligned.
  FPages.erase(FPages.begin() + index);
  Tabs()->Delete(index);
  APage->FTab = nullptr;
  // The cached indexes are cleared; SyncTabIndex sets the tab index again from the active page.
  FTabIndex = -1;
  FMainTabVisibleIndex = -1;
  // The sheet leaves the control first: a handler below may free the
  // control, and with it its children, or give the sheet to another control.
  APage->TCustomControl::SetParent(nullptr);
  APage->FPageControl = nullptr;
  if (FActivePage == APage) {
    // The page is going: the switch happens whatever OnPageChanging answers.
    TDispatchHold hold(this);
    if (!IsDestroying()) ChangeActivePage(next, true);
    // A control being destroyed switches to nothing, but names no sheet
    // that is gone either.
    if (FActivePage == APage) FActivePage = nullptr;
    // A control being destroyed needs no tab index, so the method ends here.
    if (IsDestroying()) return;
  }
  if (!IsDestroying()) SyncTabIndex();
}

void TvlPageControl::MovePage(TvlTabSheet* APage, Integer ANewIndex) {
  const Integer index = IndexOfPage(APage);
  // Out-of-range targets throw EListError, naming the highest valid index.
  if (ANewIndex < 0 || ANewIndex >= PageCount())
    throw EListError(Format(vlGetResourceStringText(svlPCPageIndexError), {ANewIndex, PageCount() - 1}));
  if (index == ANewIndex) return;
  // After the erase the vector is one shorter, so inserting at ANewIndex leaves the page at
  // exactly that index: moving A from 0 to 2 in A B C D gives B C A D.
  FPages.erase(FPages.begin() + index);
  FPages.insert(FPages.begin() + ANewIndex, APage);
  Tabs()->Move(index, ANewIndex);
  APage->FTab = Tabs()->Tabs(ANewIndex);
  UpdateTab(APage);
  // The active page's tab may have moved, so the tab index is set again from it.
  SyncTabIndex();
}

void TvlPageControl::UpdateTab(TvlTabSheet* APage) {
  // Skipped while loading; Loaded calls it for every page once streaming ends.
  if (IsLoading() || !APage->FTab) return;
  TDispatchHold hold(this);
  TvlTab* tab = APage->FTab;
  tab->SetCaption(APage->Caption());
  tab->SetEnabled(APage->Enabled());
  tab->SetImageIndex(APage->ImageIndex());
  tab->SetHighlighted(APage->Highlighted());
  // Hiding the active tab may switch pages, and a handler may free the control.
  tab->SetVisible(APage->TabVisible());
  // Only the active page needs its tab index kept in step.
  if (IsDestroying() || APage != FActivePage) return;
  // With no visible tab left no page is active: the page cannot be reached
  // again by its tab.
  if (!APage->TabVisible() && TabCount() == 0) {
    ChangeActivePage(nullptr, true);
    if (IsDestroying()) return;
  }
  SyncTabIndex();
}

void TvlPageControl::SyncTabIndex() {
  // The tab index is -1 when no page is active or the active page's tab is hidden.
  Integer index = -1;
  if (FActivePage && FActivePage->FTab && FActivePage->TabVisible()) index = FActivePage->FTab->Index();
  const Boolean wasSetting = FActivePageSetting;
  // While FActivePageSetting is set, SetActivePage returns at once, so the tab control's own
  // change reaching UpdateActivePage does not switch pages again; locked change events keep
  // OnPageChanging from being asked; the earlier flag is restored, so nested calls keep the outer
  // state.
  FActivePageSetting = true;
  LockChangeEvents(true);
  Finally done([&] {
    LockChangeEvents(false);
    FActivePageSetting = wasSetting;
  });
  SetTabIndex(index);
}

void TvlPageControl::GetChildren(TGetChildProc Proc, TComponent* Root) {
  // The pages in page order.
  for (TvlTabSheet* page : FPages) Proc(page);
}

void TvlPageControl::SetChildOrder(TComponent* Child, Integer Order) {
  // A new child order from the designer or the stream becomes the sheet's page index.
  if (TvlTabSheet* page = dynamic_cast<TvlTabSheet*>(Child)) page->SetPageIndex(Order);
}

void TvlPageControl::ShowControl(TControl* AControl) {
  // Showing a sheet of this control, such as for a control on it, makes it the active page first.
  if (TvlTabSheet* page = dynamic_cast<TvlTabSheet*>(AControl); page && page->FPageControl == this)
    SetActivePage(page);
  inherited::ShowControl(AControl);
}

TObject* TvlPageControl::GetActivePage() { return FActivePage; }

TObject* TvlPageControl::GetPage(Integer ATabIndex) {
  // Out-of-range indexes give null rather than throwing.
  return ATabIndex >= 0 && ATabIndex < PageCount() ? FPages[size_t(ATabIndex)] : nullptr;
}

void TvlPageControl::GoDialogItemClick(Integer ATabIndex) { inherited::GoDialogItemClick(ATabIndex); }

void TvlPageControl::ImagesChanged(TObject* Sender) {
  // Skipped during insertion, where UpdateTab sets the new tab's image, and during destruction.
  if (!FPageInserting && !IsDestroying())
    for (TvlTabSheet* page : FPages)
      if (page->FTab) page->FTab->SetImageIndex(page->ImageIndex());
  inherited::ImagesChanged(Sender);
}

void TvlPageControl::Loaded() {
  inherited::Loaded();
  TDispatchHold hold(this);
  // The loop stops as soon as a handler starts destroying the control.
  for (size_t i = 0; !IsDestroying() && i < FPages.size(); ++i) UpdateTab(FPages[i]);
  if (IsDestroying()) return;
  // Outside the designer a disabled page loaded as active is dropped, leaving no page active.
  if (!IsDesigning() && FActivePage && !FActivePage->Enabled()) SetActivePage(nullptr);
}

void TvlPageControl::RequestLayout() {
  inherited::RequestLayout();
  // The active sheet's background is painted through the control, so a new layout repaints it too.
  if (FActivePage && !IsDestroying()) FActivePage->Invalidate();
}

void TvlPageControl::UpdateActivePage() {
  // The tab index serves as a page index, which holds because pages and tabs are kept in the same
  // order.
  if (TabIndex() == -1)
    SetActivePage(nullptr);
  else
    SetActivePage(FPages[size_t(TabIndex())]);
}

// --- The active page -----------------------------------------------------------------------------

void TvlPageControl::SetActivePage(TvlTabSheet* Value) {
  // Calls made from SyncTabIndex, or after destruction has begun, are ignored, as are sheets that
  // belong to another control.
  if (FActivePageSetting || IsDestroying()) return;
  if (Value && Value->FPageControl != this) return;
  TDispatchHold hold(this);
  ChangeActivePage(Value);
  // A refused change, or a handler that switched elsewhere, leaves the tab index as it is.
  if (IsDestroying() || FActivePage != Value) return;
  SyncTabIndex();
}

Integer TvlPageControl::ActivePageIndex() { return FActivePage ? FActivePage->PageIndex() : -1; }

void TvlPageControl::SetActivePageIndex(Integer Value) {
  // An index out of range deactivates every page.
  SetActivePage(Value >= 0 && Value < PageCount() ? FPages[size_t(Value)] : nullptr);
}

Boolean TvlPageControl::CanChangePage(TvlTabSheet* APage) {
  Boolean allowChange = true;
  // OnPageChanging is not raised while change events are locked, as in SyncTabIndex and Change;
  // the answer defaults to true.
  if (!AreChangeEventsLocked() && FOnPageChanging) FOnPageChanging(this, APage, allowChange);
  return allowChange;
}

void TvlPageControl::ChangeActivePage(TvlTabSheet* APage, Boolean AForced) {
  if (FActivePage == APage) return;
  // OnPageChanging and the sheets' OnHide and OnShow may free the control,
  // also when the page is changed from outside a message: the sheets'
  // SetVisible goes on after those handlers.
  TDispatchHold hold(this);
  TvlTabSheet* const going = FActivePage;
  // The old page is remembered so that a handler's own switch can be detected.
  const Boolean allowed = CanChangePage(APage);
  if (IsDestroying()) return;
  if (!AForced && !allowed) return;
  // The handler may have switched pages itself, or freed the target.
  if (AForced && FActivePage != going) return;
  // A target freed or taken away by the handler ends a change asked for;
  // a page that is going still goes.
  if (APage && IndexOfPage(APage) == -1) {
    if (!AForced) return;
    APage = nullptr;
  }
  TCustomForm* form = GetParentForm(this);
  // When focus lies inside the old page it is moved to the page itself first, so the focused
  // control is not hidden while focused; EInvalidOperation from a window that cannot take focus is
  // swallowed.
  if (form && FActivePage && form->ActiveControl() && FActivePage->ContainsControl(form->ActiveControl())) {
    try {
      form->SetActiveControl(FActivePage);
    } catch (const EInvalidOperation&) {
    }
    // If focus could not be taken away, an unforced change is cancelled and the tab index is set
    // back to the old page.
    if (form->ActiveControl() != FActivePage && !AForced) {
      SyncTabIndex();
      return;
    }
  }
  TWinControl* target = nullptr;
  // Focus follows to the new page, or to the control when the new page is disabled, only when the
  // old page held it and the control can be focused.
  if (APage && form && form->ActiveControl() == FActivePage && FActivePage) {
    if (Visible() && Enabled() && Parent() && Parent()->CanFocus())
      target = APage->Enabled() ? static_cast<TWinControl*>(APage) : this;
  }
  TvlTabSheet* old = FActivePage;
  // The weak reference shows whether the coming page was freed by the old page's OnHide.
  TWeakRef<TvlTabSheet> coming(APage);
  // OnHide and OnShow may free the control or their own sheet, whose
  // SetVisible goes on after them.
  if (old && !old->ComponentState().Contains(csDestroying)) {
    TDispatchHold oldHold(old);
    old->SetVisible(false);
  }
  if (IsDestroying()) return;
  // A sheet freed from its OnHide has left, and its removal chose the page.
  if (FActivePage != old) return;
  // The old page's OnHide freed the coming page or took it away: the switch
  // ends and the old page stays active, shown again.
  if (APage && (!coming || IndexOfPage(APage) == -1)) {
    if (old) {
      TDispatchHold oldHold(old);
      old->SetVisible(true);
      if (IsDestroying()) return;
    }
    if (FActivePage == old) SyncTabIndex();
    return;
  }
  // The new page is made active before it is shown, so its OnShow sees it as the active page.
  FActivePage = APage;
  if (APage) {
    TWeakRef<TvlTabSheet> page(APage);
    // All sheets are aligned to the client area, so the new one is brought above the others.
    APage->BringToFront();
    {
      TDispatchHold pageHold(APage);
      APage->SetVisible(true);
    }
    if (IsDestroying()) return;
    // A page freed by its own OnShow is cleared so the steps below do not touch it.
    if (page) APage->Invalidate();
    else APage = nullptr;
  }
  // Focus is set only if the target is still the control or the page that is now active.
  if (target && form && (target == this || target == FActivePage)) {
    try {
      form->SetActiveControl(target);
    } catch (const EInvalidOperation&) {
    }
  }
  TWeakRef<TvlTabSheet> shown(APage);
  // Raises the change through the tab control's base method, not this class's Change, which would
  // run UpdateActivePage again.
  PageChange();
  if (IsDestroying()) return;
  // OnChange may have freed the new page.
  if (shown && form && form->ActiveControl() == APage) APage->SelectFirst();
}

void TvlPageControl::PageChange() { TvlCustomTabControl::Change(); }

Boolean TvlPageControl::CanChange(Integer ANewTabIndex) {
  TDispatchHold hold(this);
  if (!inherited::CanChange(ANewTabIndex) || IsDestroying()) return false;
  // Indexes without a page are allowed; for a page, OnPageChanging is asked here, before the tab
  // index moves.
  if (ANewTabIndex < 0 || ANewTabIndex >= PageCount()) return true;
  return CanChangePage(FPages[size_t(ANewTabIndex)]);
}

void TvlPageControl::Change() {
  TDispatchHold hold(this);
  {
    // Change events stay locked while the active page follows the new tab index, so
    // OnPageChanging, already asked by CanChange, is not asked again.
    LockChangeEvents(true);
    Finally unlock([&] {
      if (!IsDestroying()) LockChangeEvents(false);
    });
    UpdateActivePage();
  }
  if (!IsDestroying()) inherited::Change();
}

void TvlPageControl::DoClose() {
  // Freeing the sheet runs its Destroy, whose RemovePage picks the next page.
  if (FActivePage) Free(FActivePage);
}

// --- Finding pages -------------------------------------------------------------------------------

TvlTabSheet* TvlPageControl::FindNextPageEx(TvlTabSheet* ACurrentPage, Boolean AGoForward, Boolean ACircular,
                                            Boolean ACheckTabAccessibility) {
  const Integer count = PageCount();
  if (count == 0) return nullptr;
  // A current page not found starts the search at the first page (forward) or the last page
  // (backward) and examines all pages; a found page is itself never returned, only the count - 1
  // others.
  Integer index = IndexOfPage(ACurrentPage);
  Integer examined;
  if (index == -1) {
    index = AGoForward ? 0 : count - 1;
    examined = count;
  } else {
    examined = count - 1;
    index += AGoForward ? 1 : -1;
  }
  for (Integer n = 0; n < examined; ++n) {
    // Running off an end returns null unless ACircular, which wraps: with 4 pages, forward from
    // index 3 checks 0, 1 and 2.
    if (index < 0 || index >= count) {
      if (!ACircular) return nullptr;
      index = index < 0 ? count - 1 : 0;
    }
    TvlTabSheet* page = FPages[size_t(index)];
    // With ACheckTabAccessibility a page counts only if its tab is shown and it is enabled.
    if (!ACheckTabAccessibility || (page->TabVisible() && page->Enabled())) return page;
    index += AGoForward ? 1 : -1;
  }
  return nullptr;
}

TvlTabSheet* TvlPageControl::FindNextPage(TvlTabSheet* ACurrentPage, Boolean AGoForward,
                                          Boolean ACheckTabAccessibility) {
  return FindNextPageEx(ACurrentPage, AGoForward, true, ACheckTabAccessibility);
}

void TvlPageControl::SelectNextPage(Boolean GoForward, Boolean CheckTabVisible) {
  TvlTabSheet* page = FindNextPage(FActivePage, GoForward, CheckTabVisible);
  // Nothing happens if no other page qualifies.
  if (page && page != FActivePage) SetActivePage(page);
}

void TvlPageControl::PaintSheetBackground(TvlTabSheet* APage, win::HDC DC) {
  if (!Painter()) return;
  // Native painting draws the sheet's background by itself.
  if (Painter()->IsNativePainting()) {
    Painter()->DrawNativeTabSheetBackground(DC, APage);
    return;
  }
  win::POINT old{};
  // The origin moves by the sheet's position, so the control's page background lines up with it: a
  // sheet at (4, 24) paints the control's point (4, 24) at its own (0, 0); the old origin comes
  // back even if painting throws.
  win::OffsetWindowOrgEx(DC, APage->Left(), APage->Top(), &old);
  Finally restore([&] { win::SetWindowOrgEx(DC, old.x, old.y, nullptr); });
  PaintPageBackground(DC);
}

CL_IMPLEMENT_CLASS_PUBLISHED(TvlPageControl, P) {
  P.Property(u"ActivePage", &TvlPageControl::ActivePage, &TvlPageControl::SetActivePage);
  PublishControlProperties(P, {u"Align", u"Anchors", u"BiDiMode", u"Color", u"Constraints", u"DockSite",
                               u"DragCursor", u"DragKind", u"DragMode", u"Enabled"});
  P.Property(u"Focusable", &TvlPageControl::Focusable, &TvlPageControl::SetFocusable).Default(true);
  PublishControlProperties(P, {u"Font"});
  P.Property(u"HideTabs", &TvlPageControl::HideTabs, &TvlPageControl::SetHideTabs).Default(false);
  P.Property(u"HotTrack", &TvlPageControl::HotTrack, &TvlPageControl::SetHotTrack).Default(false);
  P.Property(u"ImageBorder", &TvlPageControl::ImageBorder, &TvlPageControl::SetImageBorder).Default(0);
  P.Property(u"Images", &TvlPageControl::Images, &TvlPageControl::SetImages);
  P.Property(u"LookAndFeel", &TvlPageControl::StyleLookAndFeel, &TvlPageControl::SetStyleLookAndFeel);
  P.Property(u"MaxRotatedTabWidth", &TvlPageControl::MaxRotatedTabWidth, &TvlPageControl::SetMaxRotatedTabWidth)
      .Default(0);
  P.Property(u"MultiLine", &TvlPageControl::MultiLine, &TvlPageControl::SetMultiLine).Default(false);
  P.Property(u"NavigatorPosition", &TvlPageControl::NavigatorPosition, &TvlPageControl::SetNavigatorPosition)
      .Default(npRightTop);
  P.Property(u"Options", &TvlPageControl::Options, &TvlPageControl::SetOptions).Default(vlPCDefaultOptions.ToInt());
  P.Property(u"OwnerDraw", &TvlPageControl::OwnerDraw, &TvlPageControl::SetOwnerDraw).Default(false);
  PublishControlProperties(P, {u"ParentBackground", u"ParentBiDiMode", u"ParentColor", u"ParentFont",
                               u"ParentShowHint", u"PopupMenu"});
  P.Property(u"RaggedRight", &TvlPageControl::RaggedRight, &TvlPageControl::SetRaggedRight).Default(false);
  P.Property(u"Rotate", &TvlPageControl::Rotate, &TvlPageControl::SetRotate).Default(false);
  P.Property(u"ScrollOpposite", &TvlPageControl::ScrollOpposite, &TvlPageControl::SetScrollOpposite).Default(false);
  P.Property(u"ShowFrame", &TvlPageControl::ShowFrame, &TvlPageControl::SetShowFrame).Default(false);
  PublishControlProperties(P, {u"ShowHint"});
  P.Property(u"Style", &TvlPageControl::Style, &TvlPageControl::SetStyle).Default(0);
  P.Property(u"TabHeight", &TvlPageControl::TabHeight, &TvlPageControl::SetTabHeight).Default(0);
  PublishControlProperties(P, {u"TabOrder"});
  P.Property(u"TabPosition", &TvlPageControl::TabPosition, &TvlPageControl::SetTabPosition).Default(tpTop);
  P.Property(u"TabSlants", &TvlPageControl::TabSlants, &TvlPageControl::SetTabSlants);
  PublishControlProperties(P, {u"TabStop"});
  P.Property(u"TabWidth", &TvlPageControl::TabWidth, &TvlPageControl::SetTabWidth).Default(0);
  PublishControlProperties(P, {u"Visible"});
  P.Property(u"OnCanClose", &TvlPageControl::OnCanClose, &TvlPageControl::SetOnCanClose);
  P.Property(u"OnChange", &TvlPageControl::OnChange, &TvlPageControl::SetOnChange);
  PublishControlProperties(P, {u"OnContextPopup", u"OnDockDrop", u"OnDockOver", u"OnDragDrop", u"OnDragOver"});
  P.Property(u"OnDrawTab", &TvlPageControl::OnDrawTab, &TvlPageControl::SetOnDrawTab);
  P.Property(u"OnDrawTabEx", &TvlPageControl::OnDrawTabEx, &TvlPageControl::SetOnDrawTabEx);
  PublishControlProperties(P, {u"OnEndDock", u"OnEndDrag", u"OnEnter", u"OnExit"});
  P.Property(u"OnGetImageIndex", &TvlPageControl::OnGetImageIndex, &TvlPageControl::SetOnGetImageIndex);
  PublishControlProperties(P, {u"OnGetSiteInfo", u"OnMouseDown", u"OnMouseMove", u"OnMouseUp"});
  P.Property(u"OnPageChanging", &TvlPageControl::OnPageChanging, &TvlPageControl::SetOnPageChanging);
  PublishControlProperties(P, {u"OnResize", u"OnStartDock", u"OnStartDrag", u"OnUnDock"});
}

// --- TvlTabSheet ---------------------------------------------------------------------------------

void TvlTabSheet::Create(TComponent* AOwner) {
  inherited::Create(AOwner);
  // A sheet fills its control's client area, takes child controls and stays hidden until it
  // becomes the active page.
  SetAlign(alClient);
  TControlStyle style = ControlStyle();
  style.Include(csAcceptsControls);
  style.Include(csNoDesignVisible);
  SetControlStyle(style);
  SetVisible(false);
  SetTabStop(false);
}

void TvlTabSheet::Destroy() {
  // Leaving the control first lets RemovePage choose another active page while the sheet still
  // exists.
  if (FPageControl) FPageControl->RemovePage(this);
  inherited::Destroy();
}

void TvlTabSheet::SetParent(TWinControl* AParent) {
  if (AParent == Parent()) return;
  // Only a page control, or none, may be the parent; any other parent aborts silently.
  if (AParent && !dynamic_cast<TvlPageControl*>(AParent)) Abort();
  TvlPageControl* control = static_cast<TvlPageControl*>(AParent);
  if (control != FPageControl) {
    // A new control is reached through SetPageControl, whose RemovePage and InsertPage set the
    // parent with TCustomControl::SetParent, not through this method again.
    SetPageControl(control);
    return;
  }
  inherited::SetParent(AParent);
}

void TvlTabSheet::SetPageControl(TvlPageControl* Value) {
  if (FPageControl == Value) return;
  // The old control's OnPageChanging, OnChange and the sheets' OnShow and
  // OnHide may free this sheet or place it elsewhere.
  TDispatchHold hold(this);
  if (FPageControl) FPageControl->RemovePage(this);
  // Insertion happens only if the removal left the sheet without a control, since a handler may
  // have placed it elsewhere, and not while the sheet is being destroyed.
  if (Value && !FPageControl && !ComponentState().Contains(csDestroying)) Value->InsertPage(this);
}

void TvlTabSheet::SheetChanged() {
  // The tab takes the sheet's caption, state, image and visibility.
  if (FPageControl) FPageControl->UpdateTab(this);
}

void TvlTabSheet::SetHighlighted(Boolean Value) {
  if (FHighlighted == Value) return;
  FHighlighted = Value;
  SheetChanged();
}

void TvlTabSheet::SetImageIndex(Integer Value) {
  if (FImageIndex == Value) return;
  FImageIndex = Value;
  SheetChanged();
}

void TvlTabSheet::SetTabVisible(Boolean Value) {
  if (FTabVisible == Value) return;
  FTabVisible = Value;
  TDispatchHold hold(this);
  SheetChanged();
  // Hiding a tab, or a sheet being destroyed, needs nothing more than the tab update.
  if (ComponentState().Contains(csDestroying) || !Value || !FPageControl) return;
  // The only tab shown in a control without active page selects its page:
  // the first page added, or the first tab shown again after all were hidden.
  if (!FPageControl->ActivePage() && !FPageControl->IsLoading() && FPageControl->TabCount() == 1)
    FPageControl->SetActivePage(this);
}

// A sheet without a control has page index -1.
Integer TvlTabSheet::PageIndex() { return FPageControl ? FPageControl->IndexOfPage(this) : -1; }

void TvlTabSheet::SetPageIndex(Integer Value) {
  if (FPageControl) FPageControl->MovePage(this, Value);
}

// The position among shown tabs: with A hidden and B shown, B's page index is 1 and its tab index
// 0.
Integer TvlTabSheet::TabIndex() { return FTab ? FTab->VisibleIndex() : -1; }

void TvlTabSheet::DoShowOrHide(Boolean AShowing) {
  const TNotifyEvent& event = AShowing ? FOnShow : FOnHide;
  if (!event) return;
  try {
    event(this);
  } catch (...) {
    // An exception from OnShow or OnHide goes to the application's handler rather than out through
    // the visibility change.
    Application->HandleException(this);
  }
}

void TvlTabSheet::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
    case win::WM_ERASEBKGND:
      // The sheet paints its whole background itself.
      Message.Result = 1;
      return;
    case CM_TEXTCHANGED:
    case CM_ENABLEDCHANGED:
      inherited::Dispatch(Message);
      SheetChanged();
      return;
    case CM_COLORCHANGED:
      inherited::Dispatch(Message);
      // The tab's layout is redone when the sheet's colour changes, and the sheet repaints.
      if (FTab) FTab->TabChanged(tcrLayout);
      Invalidate();
      return;
    case CM_SHOWINGCHANGED: {
      inherited::Dispatch(Message);
      // OnShow or OnHide follows the sheet's actual showing state, not only its Visible property.
      DoShowOrHide(Showing());
      return;
    }
    default:
      inherited::Dispatch(Message);
  }
}

void TvlTabSheet::CreateParams(TCreateParams& Params) {
  inherited::CreateParams(Params);
  // No full redraw on every resize; Paint covers the background through the control.
  Params.WindowClass.style &= ~(win::CS_HREDRAW | win::CS_VREDRAW);
}

void TvlTabSheet::Paint() {
  if (FPageControl)
    FPageControl->PaintSheetBackground(this, Canvas()->Handle());
  else
    inherited::Paint();
}

CL_IMPLEMENT_CLASS_PUBLISHED(TvlTabSheet, P) {
  PublishControlProperties(P, {u"BorderWidth", u"Caption", u"Color", u"Constraints", u"DragMode", u"Enabled",
                               u"Font", u"Height"});
  P.Property(u"Highlighted", &TvlTabSheet::Highlighted, &TvlTabSheet::SetHighlighted).Default(false);
  P.Property(u"ImageIndex", &TvlTabSheet::ImageIndex, &TvlTabSheet::SetImageIndex).Default(-1);
  PublishControlProperties(P, {u"Left"});
  // Not stored, since the streamed page order comes from GetChildren.
  P.Property(u"PageIndex", &TvlTabSheet::PageIndex, &TvlTabSheet::SetPageIndex).Stored(false);
  PublishControlProperties(P, {u"ParentColor", u"ParentFont", u"ParentShowHint", u"PopupMenu", u"ShowHint"});
  P.Property(u"TabVisible", &TvlTabSheet::TabVisible, &TvlTabSheet::SetTabVisible).Default(true);
  PublishControlProperties(P, {u"Top", u"Visible", u"Width", u"OnClick", u"OnContextPopup", u"OnDblClick",
                               u"OnDragDrop", u"OnDragOver", u"OnEndDrag", u"OnEnter", u"OnExit"});
  P.Property(u"OnHide", &TvlTabSheet::OnHide, &TvlTabSheet::SetOnHide);
  PublishControlProperties(P, {u"OnMouseDown", u"OnMouseMove", u"OnMouseUp", u"OnResize"});
  P.Property(u"OnShow", &TvlTabSheet::OnShow, &TvlTabSheet::SetOnShow);
  PublishControlProperties(P, {u"OnStartDrag"});
}
