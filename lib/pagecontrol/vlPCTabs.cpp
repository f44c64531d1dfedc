// The tab model of the tab control: tabs, the tab list and the visible-tab list.
#include <algorithm>

#include "lib/foundation/nbCore.h"
#include "lib/pagecontrol/vlPC.h"
#include "lib/pagecontrol/vlPCConsts.h"
#include "lib/pagecontrol/vlPCPainter.h"
#include "platform/classes/TypInfoBuild.h"
#include "platform/rtl/Finally.h"
#include "platform/rtl/Format.h"
#include "platform/vcl/Graphics.h"

namespace {

// Inverted rectangles count as empty too, not only those with zero width or zero height.
Boolean IsEmptyRect(const TRect& R) { return R.Right <= R.Left || R.Bottom <= R.Top; }

// Returns an all-zero rectangle when the two don't overlap, so callers need only IsEmptyRect.
// Example: {0,0,10,10} and {5,5,20,20} give {5,5,10,10}; with {12,0,20,10} Left 12 passes Right
// 10, so the result is empty.
TRect Intersection(const TRect& A, const TRect& B) {
  TRect r{std::max(A.Left, B.Left), std::max(A.Top, B.Top), std::min(A.Right, B.Right), std::min(A.Bottom, B.Bottom)};
  return IsEmptyRect(r) ? TRect{} : r;
}

}  // namespace

// --- TvlTab ------------------------------------------------------------------------------------

CL_IMPLEMENT_CLASS_PUBLISHED(TvlTab, P) {
  P.Property(u"Caption", &TvlTab::Caption, &TvlTab::SetCaption);
  P.Property(u"Color", &TvlTab::Color, &TvlTab::SetColor).Type(TypeInfoTColor()).Default(Integer(clDefault));
  P.Property(u"Enabled", &TvlTab::Enabled, &TvlTab::SetEnabled).Default(true);
  P.Property(u"Highlighted", &TvlTab::Highlighted, &TvlTab::SetHighlighted).Default(false);
  // Published through StoredImageIndex, the tab's own value, rather than ImageIndex(), which asks
  // the control; written only when IsImageIndexStored agrees.
  P.Property(u"ImageIndex", &TvlTab::StoredImageIndex, &TvlTab::SetImageIndex)
      .Stored(&TvlTab::IsImageIndexStored)
      .NoDefault();
  P.Property(u"Selected", &TvlTab::Selected, &TvlTab::SetSelected).Default(false);
  P.Property(u"Visible", &TvlTab::Visible, &TvlTab::SetVisible).Default(true);
}

// The image index starts equal to the tab's position, so tab n shows image n until it is set. The
// tab does not add itself to the list; Insert does that.
void TvlTab::Create(TvlTabs* ATabs, Integer AIndex) {
  inherited::Create();
  FTabs = ATabs;
  FIndex = AIndex;
  FImageIndex = AIndex;
  FColor = clDefault;
  FEnabled = true;
  FVisible = true;
}

// A tab freed directly removes itself from the list. FNotification makes Delete skip the index
// check and the second Free. When Delete or Clear frees the tab, FUpdating is already set, so this
// nested Delete returns at once.
void TvlTab::Destroy() {
  Boolean wasTracking = false;
  if (FTabs) {
    // Read before removal, since the tab's visible index is gone once it leaves the list.
    wasTracking = Tracking();
    FTabs->FNotification = true;
    Finally restore([&] { FTabs->FNotification = false; });
    FTabs->Delete(FIndex);
  }
  FreeAndNil(FPaintBitmap);
  FreeAndNil(FVerticalTextBitmap);
  if (wasTracking) FTabs->FParent->FTracking = -1;
  inherited::Destroy();
}

TvlCustomTabControl* TvlTab::ParentControl() const { return FTabs->Parent(); }

// A hidden tab takes no part in the layout, so only the text is stored.
void TvlTab::SetCaption(const String& Value) {
  if (FCaption == Value) return;
  if (!FVisible) {
    FCaption = Value;
    return;
  }
  TvlCustomTabControl* control = ParentControl();
  const Boolean wasRealVisible = RealVisible();
  const Integer oldWidth = FTabPosition.TabNormalWidth;
  const Integer oldRowHeight = control->FRowHeight;
  FCaption = Value;
  // The painter recomputes the width. When rows are rotated, the row height depends on the
  // captions too, so a change in either extent needs a new layout; otherwise a tab that was on
  // screen is only repainted.
  FTabPosition.TabNormalWidth = control->FPainter->CalculateTabNormalWidth(this);
  if (control->FRotate) control->CalculateRowHeight();
  if (FTabPosition.TabNormalWidth != oldWidth || (control->FRotate && control->FRowHeight != oldRowHeight))
    TabChanged(tcrLayout);
  else if (wasRealVisible)
    TabChanged(tcrCaption);
}

void TvlTab::SetColor(TColor Value) {
  if (FColor == Value) return;
  FColor = Value;
  if (RealVisible()) TabChanged(tcrColor);
}

// Repaints when the tab is on screen before or after the change.
void TvlTab::SetEnabled(Boolean Value) {
  if (FEnabled == Value) return;
  const Boolean wasRealVisible = RealVisible();
  FEnabled = Value;
  if (wasRealVisible || RealVisible()) TabChanged(tcrEnabled);
}

void TvlTab::SetHighlighted(Boolean Value) {
  if (FHighlighted == Value) return;
  const Boolean wasRealVisible = RealVisible();
  FHighlighted = Value;
  if (wasRealVisible || RealVisible()) TabChanged(tcrHighlighted);
}

// Asks the control, which may give another value than the stored FImageIndex.
Integer TvlTab::ImageIndex() { return ParentControl()->GetImageIndex(FIndex); }

void TvlTab::SetImageIndex(Integer Value) {
  // Every negative value becomes -1, so setting -5 when the index is already -1 does nothing.
  if (Value < 0) Value = -1;
  if (FImageIndex == Value) return;
  FImageIndex = Value;
  if (!ParentControl()->IsLoading() && RealVisible()) TabChanged(tcrLayout);
}

// While loading, the flag is stored as is. With multi-selection, selecting a tab while another is
// selected turns on the control's multi-select. Without it, only the active tab (FIndex ==
// FTabIndex) can be selected; deselecting is always allowed.
void TvlTab::SetSelected(Boolean Value) {
  if (FSelected == Value) return;
  TvlCustomTabControl* control = ParentControl();
  if (control->IsLoading()) {
    FSelected = Value;
    return;
  }
  if (control->FPainter->IsMultiSelectionAccepted()) {
    if (Value) {
      for (TvlTab* tab : FTabs->FTabsItemA)
        if (tab != this && tab->FSelected) {
          control->SetMultiSelect(true);
          break;
        }
    }
  } else if (Value && FIndex != control->FTabIndex) {
    return;
  }
  const Boolean wasRealVisible = RealVisible();
  FSelected = Value;
  if (wasRealVisible || RealVisible()) TabChanged(tcrSelected);
}

void TvlTab::SetVisible(Boolean Value) {
  if (FVisible == Value) return;
  TvlCustomTabControl* control = ParentControl();
  if (Value) {
    // Inserted into the visible list before the layout request, so the layout sees the tab.
    control->FVisibleTabList->ShowTab(FIndex);
    FVisible = true;
    TabChanged(tcrLayout);
    return;
  }
  // Both values are taken before HideTab, because the tab's visible index no longer exists
  // afterwards.
  const Boolean selectNext = control->IsActiveTabKeptVisible() && control->FTabIndex == FIndex;
  const Boolean wasRealVisible = RealVisible();
  control->FVisibleTabList->HideTab(FIndex);
  FVisible = false;
  // In multi-line mode, hiding even an off-screen tab can change the rows.
  if (wasRealVisible || control->FMultiLine)
    TabChanged(tcrLayout);
  else if (!FTabs->IsChangeIgnored())
    control->RequestLayout();
  if (!selectNext) return;
  // The tab now at the hidden tab's visible position (the last one when it
  // was last) becomes active: the main tab the layout computes, found here
  // directly, since no layout runs while an update is open.
  const Integer visibleCount = FTabs->VisibleTabsCount();
  // No visible tab is left, so TabIndex stays as it is.
  if (visibleCount == 0) return;
  Integer position;
  // For the now hidden index, FindVisibleTab gives the position of the next visible tab. Example:
  // visible {0,2,5}, hide 2, list {0,5}, position 1, so tab 5 becomes active. Hide 5 instead: list
  // {0,2}, position 2, clamped to 1, so tab 2.
  control->FVisibleTabList->FindVisibleTab(FIndex, position);
  control->SetTabIndex(control->FVisibleTabList->GetTab(std::min(position, visibleCount - 1))->Index());
}

// Hidden tabs get -1; visible ones are found by binary search in the visible list.
Integer TvlTab::VisibleIndex() {
  return FVisible ? ParentControl()->FVisibleTabList->TabVisibleIndexOf(FIndex) : -1;
}

Boolean TvlTab::RealEnabled() { return ParentControl()->Enabled() && FEnabled; }

// With rotation, the extent along the row is the control's row height, the same for every tab.
// Vertical text swaps which axis carries it.
TRect TvlTab::NormalRect() {
  TvlCustomTabControl* control = ParentControl();
  TRect r;
  r.Left = FTabPosition.TabNormalPosition.X;
  r.Top = FTabPosition.TabNormalPosition.Y;
  const Integer along = control->FRotate ? control->FRowHeight : FTabPosition.TabNormalWidth;
  if (vlPCIsVerticalText(control)) {
    r.Right = r.Left + FTabs->FTabNormalHeight;
    r.Bottom = r.Top + along;
  } else {
    r.Right = r.Left + along;
    r.Bottom = r.Top + FTabs->FTabNormalHeight;
  }
  return r;
}

TRect TvlTab::FullRect() {
  TRect r = NormalRect();
  // The painter's correction is also kept in FTabPosition.TabRectCorrection.
  ParentControl()->FPainter->GetTabRectCorrection(VisibleIndex(), FTabPosition.TabRectCorrection);
  vlPCApplyRectCorrection(r, FTabPosition.TabRectCorrection);
  return r;
}

TRect TvlTab::VisibleRect() {
  if (!FVisible) return TRect{};
  TvlCustomTabControl* control = ParentControl();
  const Integer visibleIndex = VisibleIndex();
  // In single-line mode, tabs outside the scrolled range FFirstVisibleTab..FLastVisibleTab get an
  // empty rectangle.
  if (!control->FMultiLine &&
      (visibleIndex < control->FFirstVisibleTab || visibleIndex > control->FLastVisibleTab))
    return TRect{};
  // Rows below FTopOrLeftPartRowCount are clipped to the top/left tab area, the others to the
  // bottom/right area.
  const TRect& area = FVisibleRow < control->FTopOrLeftPartRowCount ? control->FExtendedTopOrLeftTabsRect
                                                                     : control->FExtendedBottomOrRightTabsRect;
  return Intersection(FullRect(), area);
}

Boolean TvlTab::RealVisible() { return !IsEmptyRect(VisibleRect()); }

// A hidden tab's -1 is never compared, so it never matches even when the control's index is also
// -1. The same check guards Pressed, Tracking and IsMainTab.
Boolean TvlTab::HotTrack() {
  const Integer v = VisibleIndex();
  return v != -1 && v == ParentControl()->FHotTrackTabVisibleIndex;
}

Boolean TvlTab::Pressed() {
  const Integer v = VisibleIndex();
  return v != -1 && v == ParentControl()->FPressedTabVisibleIndex;
}

Boolean TvlTab::Tracking() {
  const Integer v = VisibleIndex();
  return v != -1 && v == ParentControl()->FTracking;
}

Boolean TvlTab::IsMainTab() {
  const Integer v = VisibleIndex();
  return v != -1 && v == ParentControl()->FMainTabVisibleIndex;
}

TvlTabPosition TvlTab::PaintingPosition() {
  TvlCustomTabControl* control = ParentControl();
  const Boolean horizontalRows = control->FTabPosition == tpTop || control->FTabPosition == tpBottom;
  // The tab's row part picks the side; whether rows are horizontal picks between top/bottom and
  // left/right.
  if (FVisibleRow < control->FTopOrLeftPartRowCount) return horizontalRows ? tpTop : tpLeft;
  return horizontalRows ? tpBottom : tpRight;
}

Integer TvlTab::PaintingPositionIndex() {
  // The row comes from the painting position and the column from the text rotation: raPlus90 takes
  // column 1, raMinus90 column 2, any other angle column 0.
  static const Integer kIndexes[4][3] = {{1, 2, 3}, {10, 11, 12}, {6, 4, 5}, {9, 7, 8}};
  const TvlRotationAngle angle = vlPCGetTextRotationAngle(ParentControl());
  const Integer column = angle == raPlus90 ? 1 : angle == raMinus90 ? 2 : 0;
  return kIndexes[PaintingPosition()][column];
}

// Created once, on first need, as a 32-bit bitmap with size 0 × 0.
void TvlTab::InitializePaintBitmap() {
  if (FPaintBitmap) return;
  FPaintBitmap = New<TBitmap>();
  FPaintBitmap->SetPixelFormat(pf32bit);
  FPaintBitmap->SetSize(0, 0);
}

void TvlTab::ResetPaintBitmap() { FreeAndNil(FPaintBitmap); }

void TvlTab::ResetVerticalTextBitmap() { FreeAndNil(FVerticalTextBitmap); }

Integer TvlTab::GetRowExtent() {
  // With rotation, the tab's extent along the row is the shared tab height, not its own width.
  return ParentControl()->FRotate ? FTabs->FTabNormalHeight : FTabPosition.TabNormalWidth;
}

// A hidden tab passes -1, which TvlTabs treats as a change needing a full layout.
void TvlTab::TabChanged(TvlPCTabChangeReason AReason) { FTabs->TabChanged(VisibleIndex(), AReason); }

void TvlTab::RefreshImage() {
  // Only tabs that have an image and are on screen are repainted.
  if (FImageIndex != -1 && RealVisible()) TabChanged(tcrCaption);
}

void TvlTab::AssignTo(TPersistent* Dest) {
  // Caption, enabled, highlighted and object are copied into the fields without notifications.
  // Image index, visibility and selection go through the setters so the destination's lists and
  // painting follow; selection comes last, so SetSelected sees the final visibility.
  TvlTab* dest = dynamic_cast<TvlTab*>(Dest);
  if (!dest) {
    inherited::AssignTo(Dest);
    return;
  }
  dest->FCaption = FCaption;
  dest->FEnabled = FEnabled;
  dest->FHighlighted = FHighlighted;
  dest->SetImageIndex(ImageIndex());
  dest->FObject = FObject;
  dest->SetVisible(FVisible);
  dest->SetSelected(FSelected);
}

// --- TvlTabs -----------------------------------------------------------------------------------

CL_IMPLEMENT_CLASS(TvlTabs)

void TvlTabs::Create(TvlCustomTabControl* AParent) {
  inherited::Create();
  FParent = AParent;
}

void TvlTabs::Destroy() {
  // Clear frees every tab.
  Clear();
  inherited::Destroy();
}

void TvlTabs::IndexError(const char16_t* AOperation, Integer AIndex) {
  // Always throws, so callers go on as if the index were valid.
  throw EnbException(u"TvlTabs." + String(AOperation) + u": " +
                     Format(vlGetResourceStringText(svlPCTabIndexError), {AIndex}));
}

Boolean TvlTabs::IsChangeIgnored() {
  // Changes are ignored inside an update, while loading and while destroying.
  return UpdateCount() > 0 || FParent->IsLoading() || FParent->IsDestroying();
}

String TvlTabs::Get(Integer Index) {
  if (Index < 0 || Index >= GetCount()) IndexError(u"Get", Index);
  return FTabsItemA[size_t(Index)]->FCaption;
}

Integer TvlTabs::GetCount() { return Integer(FTabsItemA.size()); }

TvlTab* TvlTabs::GetTab(Integer Index) {
  if (Index < 0 || Index >= GetCount()) IndexError(u"GetTab", Index);
  return FTabsItemA[size_t(Index)];
}

TvlTab* TvlTabs::GetVisibleTab(Integer AVisibleIndex) {
  const Integer count = VisibleTabsCount();
  if (AVisibleIndex < 0 || AVisibleIndex >= count)
    throw EnbException(u"TvlTabs.GetVisibleTab: " +
                       Format(vlGetResourceStringText(svlPCTabVisibleIndexOutsOfBounds), {AVisibleIndex, count - 1}));
  // Maps the visible index to the tab's index in FTabsItemA through the sorted visible list.
  return FTabsItemA[size_t(FParent->FVisibleTabList->TabIndexA[size_t(AVisibleIndex)])];
}

TObject* TvlTabs::GetObject(Integer Index) { return GetTab(Index)->FObject; }

void TvlTabs::Put(Integer Index, const String& S) { GetTab(Index)->SetCaption(S); }

void TvlTabs::PutObject(Integer Index, TObject* AObject) { GetTab(Index)->FObject = AObject; }

Integer TvlTabs::VisibleTabsCount() { return FParent->FVisibleTabList->Count(); }

void TvlTabs::Insert(Integer Index, const String& S) {
  // Index == Count appends.
  if (Index < 0 || Index > GetCount()) IndexError(u"Insert", Index);
  TvlTab* tab = New<TvlTab>(this, Index);
  FTabsItemA.insert(FTabsItemA.begin() + Index, tab);
  // Every tab behind the new one moves up by one position.
  ReindexTabs(Index + 1, GetCount() - 1);
  tab->FCaption = S;
  // The first tab added to an empty control becomes active, unless the control is loading.
  if (!FParent->IsLoading() && FParent->FTabIndex == -1 && GetCount() == 1) FParent->FTabIndex = 0;
  TabChanged(-1, tcrLayout);
}

void TvlTabs::Delete(Integer Index) {
  // Guards against re-entry from the freed tab's Destroy, which calls Delete again.
  if (FUpdating) return;
  FUpdating = true;
  {
    Finally done([&] { FUpdating = false; });
    // When the tab is destroying itself, it must neither be freed again nor index-checked; it is
    // only removed from the list.
    if (!FNotification) {
      if (Index < 0 || Index >= GetCount()) IndexError(u"Delete", Index);
      Free(FTabsItemA[size_t(Index)]);
    }
    FTabsItemA.erase(FTabsItemA.begin() + Index);
    ReindexTabs(Index, GetCount() - 1);
    // TabIndex stays a valid index at once: the painters read it before the
    // next layout would clamp it.
    if (!FParent->IsLoading() && FParent->FTabIndex >= GetCount()) FParent->FTabIndex = GetCount() - 1;
  }
  TabChanged(-1, tcrLayout);
}

void TvlTabs::Move(Integer CurIndex, Integer NewIndex) {
  if (CurIndex == NewIndex) return;
  if (CurIndex < 0 || CurIndex >= GetCount()) IndexError(u"Move", CurIndex);
  if (NewIndex < 0 || NewIndex >= GetCount()) IndexError(u"Move", NewIndex);
  TvlTab* tab = FTabsItemA[size_t(CurIndex)];
  FTabsItemA.erase(FTabsItemA.begin() + CurIndex);
  FTabsItemA.insert(FTabsItemA.begin() + NewIndex, tab);
  // Only the span between the two positions changes order. Example: moving 4 to 1 shifts tabs 1..3
  // up, so 1..4 are renumbered.
  ReindexTabs(std::min(CurIndex, NewIndex), std::max(CurIndex, NewIndex));
  TabChanged(-1, tcrLayout);
}

void TvlTabs::Clear() {
  if (FTabsItemA.empty()) return;
  // Set so each tab's Destroy-time Delete returns at once and the vector is not changed during the
  // loop.
  FUpdating = true;
  {
    Finally done([&] { FUpdating = false; });
    for (Integer i = GetCount() - 1; i >= 0; --i) Free(FTabsItemA[size_t(i)]);
    FTabsItemA.clear();
    if (!FParent->IsLoading()) FParent->FTabIndex = -1;
  }
  TabChanged(-1, tcrLayout);
}

void TvlTabs::SetUpdateState(Boolean Updating) {
  // Ending an update triggers one layout for every change it held back.
  if (!Updating) TabChanged(-1, tcrLayout);
}

void TvlTabs::ResetTabVerticalTextBitmaps() {
  for (TvlTab* tab : FTabsItemA) tab->ResetVerticalTextBitmap();
}

void TvlTabs::TabChanged(Integer ATabVisibleIndex, TvlPCTabChangeReason AReason) {
  // The visible list is rebuilt even when changes are ignored, so visible-index lookups stay right
  // during updates and loading.
  if (ATabVisibleIndex == -1 && AReason == tcrLayout) FParent->FVisibleTabList->Update();
  if (IsChangeIgnored()) return;
  // -1 or a layout reason needs a full layout; any other reason repaints just that tab.
  if (ATabVisibleIndex == -1 || AReason == tcrLayout)
    FParent->RequestLayout();
  else
    FParent->FPainter->RepaintTab(ATabVisibleIndex, AReason);
}

void TvlTabs::SetHotTrackTab(Integer ATabVisibleIndex) {
  const Integer old = FParent->FHotTrackTabVisibleIndex;
  if (ATabVisibleIndex == old) return;
  FParent->FHotTrackTabVisibleIndex = ATabVisibleIndex;
  // Both the tab that lost hot tracking and the one that gained it are repainted.
  if (old != -1) TabChanged(old, tcrHotTrack);
  if (ATabVisibleIndex != -1) TabChanged(ATabVisibleIndex, tcrHotTrack);
}

void TvlTabs::SetTrackingTab(Integer ATabVisibleIndex) {
  const Integer count = VisibleTabsCount();
  Integer old = FParent->FTracking;
  // Out-of-range values, old or new, count as -1.
  if (old < 0 || old >= count) old = -1;
  const Integer value = ATabVisibleIndex < 0 || ATabVisibleIndex >= count ? -1 : ATabVisibleIndex;
  // Stored even when unchanged, so an out-of-range value is replaced by -1.
  FParent->FTracking = value;
  if (old == value) return;
  if (old != -1) TabChanged(old, tcrTracking);
  if (value != -1) TabChanged(value, tcrTracking);
  // In single-line mode, the tracked tab is scrolled into view, and the hot states are recomputed
  // for the new layout.
  if (value != -1 && !FParent->FMultiLine) {
    FParent->MakeTabVisible(value);
    FParent->RequestLayout();
    FParent->CalculateHotTrackStates();
  }
}

void TvlTabs::UpdateMainTab() {
  const Integer count = VisibleTabsCount();
  Integer old = FParent->FMainTabVisibleIndex;
  if (old < 0 || old >= count) old = -1;
  Integer value = -1;
  // An active tab that is hidden gives the position of the next visible tab, clamped to the last
  // one. Example: visible {0,2} and TabIndex 5 give position 2, then 1. With no visible tabs,
  // min(0,-1) gives -1.
  if (FParent->FTabIndex != -1 && !FParent->FVisibleTabList->FindVisibleTab(FParent->FTabIndex, value))
    value = std::min(value, count - 1);
  FParent->FMainTabVisibleIndex = value;
  if (old == value) return;
  if (old != -1) TabChanged(old, tcrMainTab);
  if (value != -1) TabChanged(value, tcrMainTab);
  // The navigator buttons depend on the main tab, so they are refreshed only when it changes.
  FParent->UpdateNavigatorButtonStates();
}

void TvlTabs::ReindexTabs(Integer AFirstIndex, Integer ALastIndex) {
  // The range is inclusive; when the first index is greater than the last, nothing is done.
  for (Integer i = AFirstIndex; i <= ALastIndex; ++i) FTabsItemA[size_t(i)]->FIndex = i;
}

void TvlTabs::RefreshTabImages() {
  for (TvlTab* tab : FTabsItemA) tab->RefreshImage();
}

// --- TvlVisibleTabList -----------------------------------------------------------------------

CL_IMPLEMENT_CLASS(TvlVisibleTabList)

void TvlVisibleTabList::Create(TvlCustomTabControl* AParent) {
  inherited::Create();
  FParent = AParent;
}

TvlTab* TvlVisibleTabList::GetTab(Integer ATabVisibleIndex) {
  if (TabIndexA.empty())
    throw EnbException(u"TvlVisibleTabList.GetTab: " + vlGetResourceStringText(svlPCVisibleTabListEmpty));
  if (ATabVisibleIndex < 0 || ATabVisibleIndex >= Count())
    throw EnbException(u"TvlVisibleTabList.GetTab: " +
                       Format(vlGetResourceStringText(svlPCTabVisibleIndexOutsOfBounds),
                              {ATabVisibleIndex, Count() - 1}));
  return FParent->Tabs()->Tabs(TabIndexA[size_t(ATabVisibleIndex)]);
}

// TabIndexA is kept in ascending order. On a miss the out-parameter is where the index would be
// inserted, which ShowTab and UpdateMainTab rely on.
Boolean TvlVisibleTabList::FindVisibleTab(Integer ATabIndex, Integer& ATabVisibleIndex) {
  ATabVisibleIndex = 0;
  if (TabIndexA.empty()) return false;
  const Integer last = Count() - 1;
  if (ATabIndex == TabIndexA.front()) return true;
  if (ATabIndex < TabIndexA.front()) return false;
  if (ATabIndex == TabIndexA.back()) {
    ATabVisibleIndex = last;
    return true;
  }
  if (ATabIndex > TabIndexA.back()) {
    ATabVisibleIndex = Count();
    return false;
  }
  // Invariant: TabIndexA[low] < ATabIndex < TabIndexA[high]. Example: {1,4,7,9}, find 5. Middle 1
  // holds 4, so low=1; middle 2 holds 7, so high=2; the miss reports position 2.
  Integer low = 0, high = last;
  while (high - low > 1) {
    const Integer middle = (low + high) / 2;
    const Integer value = TabIndexA[size_t(middle)];
    if (value == ATabIndex) {
      ATabVisibleIndex = middle;
      return true;
    }
    if (ATabIndex < value)
      high = middle;
    else
      low = middle;
  }
  ATabVisibleIndex = high;
  return false;
}

void TvlVisibleTabList::ShowTab(Integer ATabIndex) {
  Integer position;
  // A tab already in the list is left as is, so the list never holds duplicates.
  if (!FindVisibleTab(ATabIndex, position)) TabIndexA.insert(TabIndexA.begin() + position, ATabIndex);
}

void TvlVisibleTabList::HideTab(Integer ATabIndex) {
  Integer position;
  // An index not in the list is ignored.
  if (FindVisibleTab(ATabIndex, position)) TabIndexA.erase(TabIndexA.begin() + position);
}

void TvlVisibleTabList::Update() {
  TabIndexA.clear();
  TvlTabs* tabs = FParent->Tabs();
  // Walking the tabs in order keeps the list sorted, as FindVisibleTab requires.
  for (Integer i = 0; i < tabs->Count(); ++i)
    if (tabs->Tabs(i)->Visible()) TabIndexA.push_back(i);
}

Integer TvlVisibleTabList::TabVisibleIndexOf(Integer ATabIndex) {
  Integer position;
  return FindVisibleTab(ATabIndex, position) ? position : -1;
}

// --- TvlTabSlants ----------------------------------------------------------------------------

CL_IMPLEMENT_CLASS_PUBLISHED(TvlTabSlants, P) {
  P.Property(u"Kind", &TvlTabSlants::Kind, &TvlTabSlants::SetKind).Default(skSlant);
  // The default is stored as the integer form of the set {spLeft}.
  P.Property(u"Positions", &TvlTabSlants::Positions, &TvlTabSlants::SetPositions)
      .Default(TvlTabSlantPositions{spLeft}.ToInt());
}

void TvlTabSlants::Create(TPersistent* AOwner) {
  inherited::Create();
  FOwner = AOwner;
  FKind = skSlant;
  FPositions = TvlTabSlantPositions{spLeft};
}

void TvlTabSlants::Assign(TPersistent* Source) {
  if (TvlTabSlants* source = dynamic_cast<TvlTabSlants*>(Source)) {
    FKind = source->FKind;
    FPositions = source->FPositions;
    // One Changed notification covers both fields.
    Changed();
    return;
  }
  inherited::Assign(Source);
}

void TvlTabSlants::SetKind(TvlTabSlantKind Value) {
  if (FKind == Value) return;
  FKind = Value;
  Changed();
}

void TvlTabSlants::SetPositions(TvlTabSlantPositions Value) {
  if (FPositions == Value) return;
  FPositions = Value;
  Changed();
}

void TvlTabSlants::Changed() {
  // The handler is optional; with none set, changes go unreported.
  if (FOnChange) FOnChange(this);
}
