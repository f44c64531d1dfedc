/*
 * Lays out, paints and routes input for a detail site: the area under a grid level that shows the
 * active child view and, optionally, a strip of tabs naming the level's visible children. The site
 * view info measures itself around the active view, adds the frame and the tabs, and places both
 * in Calculate. Its tabs view info, left or top according to DetailTabsPosition, owns a tab
 * control whose tab objects are the child levels. Tab changes, accelerators and hit tests flow
 * from that control back to the site view info, whose descendants supply the container, the active
 * level and the view.
 */
#include "lib/grid/core/vlGridDetailsSite.h"

#include <algorithm>
#include <climits>

#include "lib/foundation/vlGeometry.h"
#include "lib/foundation/vlGraphics.h"
#include "lib/grid/core/vlGrid.h"
#include "lib/grid/core/vlGridCustomView.h"
#include "lib/grid/core/vlGridLevel.h"
#include "lib/lookandfeel/vlLookAndFeelPainters.h"
#include "lib/lookandfeel/vlLookAndFeels.h"
#include "platform/rtl/Finally.h"
#include "platform/rtl/Strings.h"

namespace {

// Reaches the protected mouse handlers of the control the tabs forward to.
struct TForwardAccess : TControl {
  // Taking the address through the derived struct gives a pointer to TControl's protected handler,
  // which can then be called on any control; virtual dispatch still reaches the target's override.
  static void Down(TControl* C, TMouseButton B, TShiftState S, Integer X, Integer Y) {
    (C->*(&TForwardAccess::MouseDown))(B, S, X, Y);
  }
  static void Move(TControl* C, TShiftState S, Integer X, Integer Y) {
    (C->*(&TForwardAccess::MouseMove))(S, X, Y);
  }
  static void Up(TControl* C, TMouseButton B, TShiftState S, Integer X, Integer Y) {
    (C->*(&TForwardAccess::MouseUp))(B, S, X, Y);
  }
  static void Dbl(TControl* C) { (C->*(&TForwardAccess::DblClick))(); }
  static Boolean Wheel(TControl* C, TShiftState S, Integer D, TPoint P) {
    return (C->*(&TForwardAccess::DoMouseWheel))(S, D, P);
  }
};

}  // namespace

// Accelerator marks are stripped, then each hotkey character left in the text is doubled so that
// the tab shows it as itself instead of underlining the next letter.
String vlGridLiteralLevelCaption(const String& ACaption) {
  const String Plain = RemoveAccelChars(ACaption);
  String Result;
  for (Char C : Plain) {
    Result += C;
    if (C == cHotkey) Result += C;
  }
  return Result;
}

CL_IMPLEMENT_CLASS(TvlGridDetailsSiteTabHitTest)
CL_IMPLEMENT_CLASS(TvlCustomGridDetailsSiteViewInfoCachedInfo)
CL_IMPLEMENT_CLASS(TvlGridLevelTabControl)
CL_IMPLEMENT_CLASS(TvlGridDetailsSitePainter)
CL_IMPLEMENT_CLASS(TvlGridDetailsSiteTabsPainter)
CL_IMPLEMENT_CLASS(TvlCustomGridDetailsSiteTabsViewInfo)
CL_IMPLEMENT_CLASS(TvlGridDetailsSiteLeftTabsViewInfo)
CL_IMPLEMENT_CLASS(TvlGridDetailsSiteTopTabsViewInfo)
CL_IMPLEMENT_CLASS(TvlCustomGridDetailsSiteViewInfo)

// --- The level tab control -------------------------------------------------------------------------

void TvlGridLevelTabControl::Create(TvlCustomGridDetailsSiteViewInfo* ASiteViewInfo) {
  // The control has no owner and never takes the focus. FUnderlineHotKeys starts true, so a later
  // SetUnderlineHotKeys recaptions the tabs only when the site turns accelerators off.
  inherited::Create(static_cast<TComponent*>(nullptr));
  SetFocusable(false);
  SetIsTabsContainer(true);
  TvlPCOptions O = Options();
  O.Include(pcoFixedTabWidthWhenRotated);
  SetOptions(O);
  SetParentBackground(false);
  FSiteViewInfo = ASiteViewInfo;
  FUnderlineHotKeys = true;
}

// The component base drops the free notifications of both sides; a tab may
// still name a level freed meanwhile, so the tabs are not read here.
void TvlGridLevelTabControl::Destroy() { inherited::Destroy(); }

// The level is the tab's object. Its free notification makes Notification delete the tab when the
// level is freed.
void TvlGridLevelTabControl::AddLevel(TvlGridLevel* ALevel) {
  String Text;
  GetLevelDisplayText(ALevel, Text);
  const Integer Index = Tabs()->AddObject(Text, ALevel);
  Tabs()->Tabs(Index)->SetImageIndex(ALevel->ImageIndex());
  ALevel->FreeNotification(this);
}

void TvlGridLevelTabControl::GetLevelDisplayText(TvlGridLevel* ALevel, String& AText) {
  AText = FUnderlineHotKeys ? ALevel->Caption() : vlGridLiteralLevelCaption(ALevel->Caption());
}

// An unchanged value returns early. Otherwise every tab whose object is a level is recaptioned.
void TvlGridLevelTabControl::SetUnderlineHotKeys(Boolean Value) {
  if (FUnderlineHotKeys == Value) return;
  FUnderlineHotKeys = Value;
  for (Integer I = 0; I < Tabs()->Count(); ++I)
    if (auto* L = dynamic_cast<TvlGridLevel*>(Tabs()->Objects(I))) {
      String Text;
      GetLevelDisplayText(L, Text);
      Tabs()->Tabs(I)->SetCaption(Text);
    }
}

TvlGridDetailsSiteTabHitTestClass TvlGridLevelTabControl::GetHitTestClass() {
  return ClassOf<TvlGridDetailsSiteTabHitTest>();
}

TvlGridLevel* TvlGridLevelTabControl::Levels(Integer AIndex) {
  return dynamic_cast<TvlGridLevel*>(Tabs()->Objects(AIndex));
}

Integer TvlGridLevelTabControl::IndexOfLevel(TvlGridLevel* ALevel) {
  for (Integer I = 0; I < Tabs()->Count(); ++I)
    if (Tabs()->Objects(I) == ALevel) return I;
  return -1;
}

// A tab index of -1 means no tab is active, which gives nullptr.
TvlGridLevel* TvlGridLevelTabControl::ActiveLevel() { return TabIndex() == -1 ? nullptr : Levels(TabIndex()); }

void TvlGridLevelTabControl::SetActiveLevel(TvlGridLevel* Value) {
  const Integer Index = IndexOfLevel(Value);
  // A level that has no tab selects the first tab when there is one. For example, an unknown level
  // among three tabs activates tab 0; with no tabs the index is -1.
  SetTabIndex(Index == -1 && Tabs()->Count() > 0 ? 0 : Index);
}

TvlCustomGridHitTest* TvlGridLevelTabControl::GetHitTest(const TPoint& P) {
  // P is in the tab control's coordinates. The index counts visible tabs only, so the level is
  // read from VisibleTabList, not Tabs.
  const Integer VisibleIndex = IndexOfTabAt(P.X, P.Y);
  if (VisibleIndex == -1) return nullptr;
  auto* Result = static_cast<TvlGridDetailsSiteTabHitTest*>(GetHitTestClass()->Instance(P));
  // The view info and owner are cleared before the site fills in its own through InitTabHitTest.
  Result->SetViewInfo(nullptr);
  Result->Level = dynamic_cast<TvlGridLevel*>(VisibleTabList()->GetTab(VisibleIndex)->Object());
  Result->Owner = nullptr;
  if (FSiteViewInfo) FSiteViewInfo->InitTabHitTest(Result);
  return Result;
}

// The control never takes the focus itself, so the base's accelerator test
// (which asks CanFocus) is replaced by the container's.
Boolean TvlGridLevelTabControl::HandleDialogChar(Integer Key) {
  // The level change recreates the site and frees this control.
  TDispatchHold hold(this);
  // Without a container that can take the focus, no accelerator is handled.
  TvlControl* Container = FSiteViewInfo ? FSiteViewInfo->GetContainer() : nullptr;
  if (!Container || !Container->CanFocus()) return false;
  // The first tab whose caption carries the key and that can be selected wins; the remaining tabs
  // are not tested.
  for (Integer I = 0; I < Tabs()->Count(); ++I) {
    if (!IsAccel(Word(Key), Tabs()->Tabs(I)->Caption()) || !CanSelectTab(I)) continue;
    TvlCustomGridView* View = FSiteViewInfo->ActiveGridView();
    // The focus is in the view's own window (the grid itself never has it).
    FocusActiveViewOnChange = View && View->Focused() && View->Site() && View->Site()->Focused();
    // Reset even if SetTabIndex throws, so only the change it triggers sees the flag.
    Finally done([&] { FocusActiveViewOnChange = false; });
    SetTabIndex(I);
    return true;
  }
  return false;
}

void TvlGridLevelTabControl::Change() {
  TDispatchHold hold(this);
  inherited::Change();
  // Checked after the base, since that handler may begin destroying this control. FSiteViewInfo is
  // null once the owning tabs view info has detached it.
  if (IsDestroying() || !FSiteViewInfo) return;
  FSiteViewInfo->ChangeActiveTab(ActiveLevel(), FocusActiveViewOnChange);
}

void TvlGridLevelTabControl::PrepareTabCanvasFont(TvlTab* ATab, TCanvas* ACanvas) {
  inherited::PrepareTabCanvasFont(ATab, ACanvas);
  auto* L = dynamic_cast<TvlGridLevel*>(ATab->Object());
  // Level styles apply only without a skin painter. A null style font keeps the base font, but the
  // text colour is always set.
  if (!L || !FSiteViewInfo || LookAndFeel()->SkinPainter()) return;
  TvlViewParams Params;
  FSiteViewInfo->GetTabParams(L, Params);
  if (Params.Font) ACanvas->Font()->Assign(Params.Font);
  ACanvas->Font()->SetColor(Params.TextColor);
}

void TvlGridLevelTabControl::AfterPaintTab(TCanvas* ACanvas, TvlTab* ATab, const TRect& AImageRect,
                                           const TRect& ATextRect) {
  inherited::AfterPaintTab(ACanvas, ATab, AImageRect, ATextRect);
  TvlCustomGridDesignController* Designer = FSiteViewInfo ? FSiteViewInfo->GetDesignController() : nullptr;
  auto* L = dynamic_cast<TvlGridLevel*>(ATab->Object());
  // At design time the tab of each selected level gets a black 2-pixel frame around its text.
  if (!Designer || !L || !Designer->IsObjectSelected(L)) return;
  TRect R = ATextRect;
  R = vlInflateRectBy(R, 2, 2);
  // The frame is grown one more pixel along the text direction. Vertical text grows it by 2
  // horizontally and 3 vertically.
  if (vlPCIsVerticalText(this))
    R = vlInflateRectBy(R, 0, 1);
  else
    R = vlInflateRectBy(R, 1, 0);
  TvlCanvas* C = New<TvlCanvas>(ACanvas);
  Finally done([&] { Free(C); });
  C->FrameRect(R, clBlack, 2);
}

TControl* TvlGridLevelTabControl::ForwardTarget() { return Parent(); }

void TvlGridLevelTabControl::MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  TDispatchHold hold(this);
  TvlCustomGridDesignController* Designer = FSiteViewInfo ? FSiteViewInfo->GetDesignController() : nullptr;
  TvlControl* Container = FSiteViewInfo ? FSiteViewInfo->GetContainer() : nullptr;
  // At design time a single left click on a tab selects its level; Shift adds to the current
  // selection.
  if (Designer && Container && Container->ComponentState().Contains(csDesigning) && Button == mbLeft &&
      !Shift.Contains(ssDouble)) {
    const Integer VisibleIndex = IndexOfTabAt(X, Y);
    if (VisibleIndex != -1)
      if (auto* L = dynamic_cast<TvlGridLevel*>(VisibleTabList()->GetTab(VisibleIndex)->Object()))
        Designer->SelectObject(L, !Shift.Contains(ssShift));
  }
  inherited::MouseDown(Button, Shift, X, Y);
  // Stops when the base handler has begun destroying this control, so nothing is forwarded from
  // it; the next three handlers do the same.
  if (IsDestroying()) return;
  // Coordinates move into the parent's space by adding this control's position. For example, X =
  // 10 with Left = 50 reaches the parent as 60.
  if (TControl* P = ForwardTarget()) TForwardAccess::Down(P, Button, Shift, X + Left(), Y + Top());
}

void TvlGridLevelTabControl::MouseMove(TShiftState Shift, Integer X, Integer Y) {
  TDispatchHold hold(this);
  inherited::MouseMove(Shift, X, Y);
  if (IsDestroying()) return;
  if (TControl* P = ForwardTarget()) TForwardAccess::Move(P, Shift, X + Left(), Y + Top());
}

void TvlGridLevelTabControl::MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  TDispatchHold hold(this);
  inherited::MouseUp(Button, Shift, X, Y);
  if (IsDestroying()) return;
  if (TControl* P = ForwardTarget()) TForwardAccess::Up(P, Button, Shift, X + Left(), Y + Top());
}

void TvlGridLevelTabControl::DblClick() {
  TDispatchHold hold(this);
  inherited::DblClick();
  if (IsDestroying()) return;
  if (TControl* P = ForwardTarget()) TForwardAccess::Dbl(P);
}

Boolean TvlGridLevelTabControl::DoMouseWheel(TShiftState Shift, Integer WheelDelta, TPoint MousePos) {
  // Only a wheel turn the tab control leaves unhandled goes to the parent, with MousePos
  // unchanged.
  if (inherited::DoMouseWheel(Shift, WheelDelta, MousePos)) return true;
  TControl* P = ForwardTarget();
  return P && TForwardAccess::Wheel(P, Shift, WheelDelta, MousePos);
}

void TvlGridLevelTabControl::Dispatch(TMessage& Message) {
  // Accelerators come through the site, never from the dialog itself.
  if (Message.Msg == CM_DIALOGCHAR) return;
  // Drag messages are answered by the parent, and its result is copied back.
  if (Message.Msg == CM_DRAG && Parent()) {
    Message.Result = Parent()->Perform(CM_DRAG, Message.WParam, Message.LParam);
    return;
  }
  inherited::Dispatch(Message);
}

void TvlGridLevelTabControl::Notification(TComponent* AComponent, TOperation Operation) {
  inherited::Notification(AComponent, Operation);
  if (Operation != opRemove) return;
  // The cast is only used to compare pointers; a freed level loses its tab.
  const Integer Index = IndexOfLevel(static_cast<TvlGridLevel*>(static_cast<TObject*>(AComponent)));
  if (Index != -1) Tabs()->Delete(Index);
}

// --- Painters ------------------------------------------------------------------------------------

void TvlGridDetailsSitePainter::Create(TvlCanvas* ACanvas, TvlCustomGridDetailsSiteViewInfo* AViewInfo) {
  inherited::Create();
  FCanvas = ACanvas;
  FViewInfo = AViewInfo;
}

void TvlGridDetailsSitePainter::Paint() {
  // The frame is drawn first, then the tabs, then the client background.
  DrawFrame();
  DrawTabs();
  DrawBackground();
}

void TvlGridDetailsSitePainter::DrawFrame() {
  const Integer W = FViewInfo->FrameWidth();
  // A frame width of 0 draws nothing.
  if (W != 0) FCanvas->FrameRect(FViewInfo->FrameBounds(), FViewInfo->FrameColor(), W);
}

void TvlGridDetailsSitePainter::DrawTabs() {
  TvlCustomGridDetailsSiteTabsViewInfo* Tabs = FViewInfo->TabsViewInfo();
  // A site without a tabs view info has no tabs to draw. Otherwise a painter is made for this
  // paint and freed even if painting throws.
  if (!Tabs) return;
  TvlGridDetailsSiteTabsPainter* P = CreateFrom(Tabs->GetPainterClass(), &TvlGridDetailsSiteTabsPainter::Create,
                                                FCanvas, Tabs);
  Finally done([&] { Free(P); });
  P->Paint();
}

void TvlGridDetailsSitePainter::DrawBackground() { FCanvas->FillRect(FViewInfo->ClientBounds(), FViewInfo->BkColor()); }

void TvlGridDetailsSiteTabsPainter::Create(TvlCanvas* ACanvas, TvlCustomGridDetailsSiteTabsViewInfo* AViewInfo) {
  inherited::Create();
  FCanvas = ACanvas;
  FViewInfo = AViewInfo;
}

void TvlGridDetailsSiteTabsPainter::Paint() {
  FCanvas->SaveClipRegion();
  Finally done([&] { FCanvas->RestoreClipRegion(); });
  // Clipped to the tab strip and restored afterwards. The tab control paints itself through
  // Update, and only once its window handle exists.
  FCanvas->IntersectClipRect(FViewInfo->Bounds);
  if (TvlGridLevelTabControl* T = FViewInfo->TabControl(); T && T->HandleAllocated()) T->Update();
}

// --- Tabs view infos -----------------------------------------------------------------------------

void TvlCustomGridDetailsSiteTabsViewInfo::Create(TvlCustomGridDetailsSiteViewInfo* ASiteViewInfo) {
  inherited::Create();
  FSiteViewInfo = ASiteViewInfo;
  // The class comes from GetTabControlClass, so a descendant can supply its own tab control.
  FTabControl = CreateFrom(GetTabControlClass(),
                           static_cast<void (TvlGridLevelTabControl::*)(TvlCustomGridDetailsSiteViewInfo*)>(
                               &TvlGridLevelTabControl::Create),
                           ASiteViewInfo);
  InitTabControl();
}

void TvlCustomGridDetailsSiteTabsViewInfo::Destroy() {
  if (FTabControl) {
    // The site pointer is cleared first, so events raised during teardown no longer reach the
    // site; the control is unparented before it is freed.
    FTabControl->ClearSiteViewInfo();
    FTabControl->SetParent(nullptr);
    FreeAndNil(FTabControl);
  }
  inherited::Destroy();
}

TvlGridLevelTabControlClass TvlCustomGridDetailsSiteTabsViewInfo::GetTabControlClass() {
  return ClassOf<TvlGridLevelTabControl>();
}

TvlGridDetailsSiteTabsPainterClass TvlCustomGridDetailsSiteTabsViewInfo::GetPainterClass() {
  return ClassOf<TvlGridDetailsSiteTabsPainter>();
}

TvlGridLevel* TvlCustomGridDetailsSiteTabsViewInfo::ActiveLevel() { return FSiteViewInfo->ActiveLevel(); }

void TvlCustomGridDetailsSiteTabsViewInfo::InitTabControl() {
  // Change events are locked while the tabs are built and the active level set, so ChangeActiveTab
  // is not called during setup; Finally unlocks them.
  FTabControl->LockChangeEvents(true);
  Finally done([&] { FTabControl->LockChangeEvents(false); });
  InitUnderlineHotKeys();
  InitTabs();
  InitOrientation();
  InitStyle();
  InitTabColors();
}

void TvlCustomGridDetailsSiteTabsViewInfo::InitUnderlineHotKeys() {
  FTabControl->SetUnderlineHotKeys(FSiteViewInfo->SupportsTabAccelerators());
}

void TvlCustomGridDetailsSiteTabsViewInfo::InitTabs() {
  TvlGridLevel* Level = FSiteViewInfo->Level();
  TvlGridLevel* Active = ActiveLevel();
  FTabControl->Tabs()->BeginUpdate();
  Finally done([&] { FTabControl->Tabs()->EndUpdate(); });
  for (Integer I = 0; I < Level->VisibleCount(); ++I) {
    TvlGridLevel* Child = Level->VisibleItems(I);
    // A visible child gets a tab when IsTabVisible allows it; the active level always gets one.
    if (Child == Active || FSiteViewInfo->IsTabVisible(Child)) FTabControl->AddLevel(Child);
  }
  FTabControl->SetActiveLevel(Active);
}

void TvlCustomGridDetailsSiteTabsViewInfo::InitOrientation() {
  FTabControl->SetRotate(GetRotate());
  FTabControl->SetTabPosition(GetTabPosition());
}

void TvlCustomGridDetailsSiteTabsViewInfo::InitStyle() {
  const TColor C = GetBkColor();
  // clDefault keeps the control's own colour. The grid's level-tab settings are copied only when
  // the level has a grid.
  if (C != clDefault) FTabControl->SetColor(C);
  TvlGridLevel* Level = FSiteViewInfo->Level();
  if (TvlCustomGrid* Grid = Level->Control()) {
    TvlGridLevelTabs* T = Grid->LevelTabs();
    FTabControl->SetImageBorder(T->ImageBorder());
    FTabControl->SetImages(T->Images());
    FTabControl->SetTabCaptionAlignment(T->CaptionAlignment());
    FTabControl->SetStyle(T->Style());
    FTabControl->TabSlants()->Assign(T->Slants());
    FTabControl->LookAndFeel()->SetMasterLookAndFeel(Grid->LookAndFeel());
  }
}

void TvlCustomGridDetailsSiteTabsViewInfo::InitTabColors() {
  TvlViewParams Default;
  FSiteViewInfo->GetTabDefaultParams(Default);
  for (Integer I = 0; I < FTabControl->LevelCount(); ++I) {
    TvlGridLevel* L = FTabControl->Levels(I);
    if (!L) continue;
    TvlViewParams Params;
    FSiteViewInfo->GetTabParams(L, Params);
    // A tab's colour is set only where its style differs from the default tab colour.
    if (Params.Color != Default.Color) FTabControl->Tabs()->Tabs(I)->SetColor(Params.Color);
  }
}

TColor TvlCustomGridDetailsSiteTabsViewInfo::GetBkColor() {
  TvlViewParams Params;
  FSiteViewInfo->Level()->Styles()->GetViewParams(lsTabsBackground, nullptr, nullptr, Params);
  return Params.Color;
}

Integer TvlCustomGridDetailsSiteTabsViewInfo::GetFirstVisibleTabIndex() { return FTabControl->FirstVisibleTab(); }

void TvlCustomGridDetailsSiteTabsViewInfo::DoSetFirstVisibleTabIndex(Integer Value) {
  FTabControl->SetFirstVisibleTab(Value);
}

Integer TvlCustomGridDetailsSiteTabsViewInfo::Height() {
  // 0 means not yet computed, so a computed 0 is recomputed on every call; Width works the same
  // way.
  if (FHeight == 0) FHeight = CalculateHeight();
  return FHeight;
}

Integer TvlCustomGridDetailsSiteTabsViewInfo::Width() {
  if (FWidth == 0) FWidth = CalculateWidth();
  return FWidth;
}

// The base has no tab strip: zero size, top position and no change to bounds.
Integer TvlCustomGridDetailsSiteTabsViewInfo::CalculateHeight() { return 0; }
Integer TvlCustomGridDetailsSiteTabsViewInfo::CalculateWidth() { return 0; }
void TvlCustomGridDetailsSiteTabsViewInfo::AdjustBounds() {}
void TvlCustomGridDetailsSiteTabsViewInfo::GetClientBounds(TRect&) {}
Boolean TvlCustomGridDetailsSiteTabsViewInfo::IsVertical() { return false; }
TvlTabPosition TvlCustomGridDetailsSiteTabsViewInfo::GetTabPosition() { return tpTop; }

// Hotkey underlining is refreshed before each recalculation because SupportsTabAccelerators may
// have changed.
void TvlCustomGridDetailsSiteTabsViewInfo::BeforeRecalculation() { InitUnderlineHotKeys(); }

// Bounds is clamped to the strip's size, then the control is placed and parented in the site's
// container.
void TvlCustomGridDetailsSiteTabsViewInfo::Calculate(const TRect& ABounds) {
  Bounds = ABounds;
  AdjustBounds();
  FTabControl->SetBoundsRect(GetTabControlBounds());
  FTabControl->SetParent(FSiteViewInfo->GetContainer());
}

Boolean TvlCustomGridDetailsSiteTabsViewInfo::ProcessDialogChar(Word ACharCode) {
  return FTabControl->HandleDialogChar(ACharCode);
}

TvlCustomGridHitTest* TvlCustomGridDetailsSiteTabsViewInfo::GetHitTest(const TPoint& P) {
  if (!vlPointInRect(Bounds, P)) return nullptr;
  // P is in site coordinates; outside Bounds there is no hit, and inside it P is moved into the
  // tab control's space.
  return FTabControl->GetHitTest(TPoint{P.X - FTabControl->Left(), P.Y - FTabControl->Top()});
}

// For example, Bounds.Left 0 and Right 300 with a strip width of 80 give Right 80. The width is
// where the tab control's display area begins.
void TvlGridDetailsSiteLeftTabsViewInfo::AdjustBounds() { Bounds.Right = std::min(Bounds.Left + Width(), Bounds.Right); }
Integer TvlGridDetailsSiteLeftTabsViewInfo::CalculateHeight() { return TabControl()->GetOptimalSize(); }
Integer TvlGridDetailsSiteLeftTabsViewInfo::CalculateWidth() { return TabControl()->DisplayRect().Left; }
// The site is made at least as tall as the tab strip.
void TvlGridDetailsSiteLeftTabsViewInfo::AdjustSiteHeight(Integer& AHeight) { AHeight = std::max(AHeight, Height()); }
// The client area starts to the right of the strip.
void TvlGridDetailsSiteLeftTabsViewInfo::GetClientBounds(TRect& ABounds) { ABounds.Left += Width(); }

// The top strip is clamped by its height, taken from where the display area begins; the site is
// widened to at least the strip's width.
void TvlGridDetailsSiteTopTabsViewInfo::AdjustBounds() { Bounds.Bottom = std::min(Bounds.Top + Height(), Bounds.Bottom); }
Integer TvlGridDetailsSiteTopTabsViewInfo::CalculateHeight() { return TabControl()->DisplayRect().Top; }
Integer TvlGridDetailsSiteTopTabsViewInfo::CalculateWidth() { return TabControl()->GetOptimalSize(); }
void TvlGridDetailsSiteTopTabsViewInfo::AdjustSiteWidth(Integer& AWidth) { AWidth = std::max(AWidth, Width()); }
// The client area starts below the strip.
void TvlGridDetailsSiteTopTabsViewInfo::GetClientBounds(TRect& ABounds) { ABounds.Top += Height(); }

// --- The site view info ----------------------------------------------------------------------------

void TvlCustomGridDetailsSiteViewInfo::Create(TvlGridLevel* ALevel) {
  // The site view info has no owner, and its tabs view info is built at once, at the position the
  // level's options give.
  inherited::Create(static_cast<TComponent*>(nullptr));
  FLevel = ALevel;
  CreateTabsViewInfo();
}

void TvlCustomGridDetailsSiteViewInfo::CreateTabsViewInfo() {
  if (TvlCustomGridDetailsSiteTabsViewInfoClass C = GetTabsViewInfoClass())
    FTabsViewInfo = CreateFrom(C, &TvlCustomGridDetailsSiteTabsViewInfo::Create, this);
}

void TvlCustomGridDetailsSiteViewInfo::Destroy() {
  // The active view is told it is hidden while it is still referenced, before the tabs and the
  // link are dropped.
  VisibilityChanged(false);
  FreeAndNil(FTabsViewInfo);
  if (FActiveGridView) FActiveGridView->RemoveFreeNotification(this);
  FActiveGridView = nullptr;
  inherited::Destroy();
}

void TvlCustomGridDetailsSiteViewInfo::Notification(TComponent* AComponent, TOperation Operation) {
  inherited::Notification(AComponent, Operation);
  // Only the pointer is cleared; FActiveGridViewFound stays set, so the view is not looked up
  // again.
  if (Operation == opRemove && AComponent == FActiveGridView) FActiveGridView = nullptr;
}

TvlCustomGridDetailsSiteTabsViewInfoClass TvlCustomGridDetailsSiteViewInfo::GetTabsViewInfoClass() {
  switch (FLevel->Options()->DetailTabsPosition()) {
    case dtpLeft: return ClassOf<TvlGridDetailsSiteLeftTabsViewInfo>();
    case dtpTop: return ClassOf<TvlGridDetailsSiteTopTabsViewInfo>();
    // Any other position gives no tabs view info, and so no tab strip.
    default: return nullptr;
  }
}

TvlGridDetailsSitePainterClass TvlCustomGridDetailsSiteViewInfo::GetPainterClass() {
  return ClassOf<TvlGridDetailsSitePainter>();
}

TvlCustomGridDetailsSiteViewInfoCachedInfoClass TvlCustomGridDetailsSiteViewInfo::GetCachedInfoClass() {
  return ClassOf<TvlCustomGridDetailsSiteViewInfoCachedInfo>();
}

TColor TvlCustomGridDetailsSiteViewInfo::GetBkColor() {
  TvlCustomGrid* Grid = FLevel->Control();
  // Without a grid the system button-face colour is used.
  return Grid ? Grid->LookAndFeelPainter()->DefaultGridDetailsSiteColor() : clBtnFace;
}

TColor TvlCustomGridDetailsSiteViewInfo::GetFrameColor() { return FLevel->Options()->GetDetailFrameColor(); }
Integer TvlCustomGridDetailsSiteViewInfo::GetFrameWidth() { return FLevel->Options()->DetailFrameWidth(); }
Integer TvlCustomGridDetailsSiteViewInfo::GetMaxNormalHeight() { return INT_MAX; }

TRect TvlCustomGridDetailsSiteViewInfo::GetClientBounds() {
  // The tab strip is cut off first, then the frame width on every side. For example, Bounds
  // (0,0,300,200) with a 24-pixel top strip and a frame of 1 gives (1,25,299,199).
  TRect R = Bounds;
  if (FTabsViewInfo) FTabsViewInfo->GetClientBounds(R);
  const Integer W = FrameWidth();
  R = vlInflateRectBy(R, -W, -W);
  return R;
}

TRect TvlCustomGridDetailsSiteViewInfo::FrameBounds() {
  // The frame encloses the client area only, never the tabs.
  TRect R = ClientBounds();
  const Integer W = FrameWidth();
  R = vlInflateRectBy(R, W, W);
  return R;
}

// The non-client size does not depend on where Bounds lies.
TPoint TvlCustomGridDetailsSiteViewInfo::GetFreeSize() {
  // For example, a maximum of 400 by 300 with an 80-pixel left strip and a frame of 1 leaves 318
  // by 298.
  const TRect C = ClientBounds();
  const Integer NonClientW = Bounds.Width() - C.Width();
  const Integer NonClientH = Bounds.Height() - C.Height();
  return TPoint{GetMaxWidth() - NonClientW, GetMaxHeight() - NonClientH};
}

Integer TvlCustomGridDetailsSiteViewInfo::CalculateHeight() {
  const TRect C = ClientBounds();
  const Integer NonClient = Bounds.Height() - C.Height();
  Integer Result = 0;
  if (TvlCustomGridView* View = ActiveGridView()) {
    // The view reports both its height in the free space and whether it fits entirely. Without a
    // view the site is always fully visible.
    FFullyVisible = false;
    View->ViewInfo()->GetHeight(GetFreeSize(), Result, FFullyVisible);
  } else {
    FFullyVisible = true;
    Result = GetEmptyClientHeight();
  }
  Result += NonClient;
  if (FTabsViewInfo) FTabsViewInfo->AdjustSiteHeight(Result);
  // FNormalHeight is the unclamped height, limited only by GetMaxNormalHeight. For example, a
  // result of 152 with a maximum of 120 that does not fit gives 120 and a normal height of 152.
  FNormalHeight = std::min(Result, GetMaxNormalHeight());
  if (FFullyVisible)
    Result = std::max(std::min(Result, GetMaxHeight()), 0);
  else
    Result = GetMaxHeight();
  // The normal height is never below the height actually used.
  if (FNormalHeight < Result) FNormalHeight = Result;
  return Result;
}

Integer TvlCustomGridDetailsSiteViewInfo::CalculateWidth() {
  const TRect C = ClientBounds();
  const Integer NonClient = Bounds.Width() - C.Width();
  Integer Result = 0;
  if (TvlCustomGridView* View = ActiveGridView())
    View->ViewInfo()->GetWidth(GetFreeSize(), Result);
  else
    Result = GetEmptyClientWidth();
  Result += NonClient;
  if (FTabsViewInfo) FTabsViewInfo->AdjustSiteWidth(Result);
  // The width is clamped to lie between GetMinWidth and GetMaxWidth.
  return std::min(std::max(Result, GetMinWidth()), GetMaxWidth());
}

void TvlCustomGridDetailsSiteViewInfo::Calculate(Integer ALeftBound, Integer ATopBound) {
  // The sizes are measured on an empty rectangle at the place: the tabs and
  // the frame give the non-client part.
  Bounds = TRect{ALeftBound, ATopBound, ALeftBound, ATopBound};
  const Integer W = Width();
  const Integer H = Height();
  // Only now are the final bounds known, so the tabs and the view are placed after both sizes are
  // measured.
  Bounds = TRect{ALeftBound, ATopBound, ALeftBound + W, ATopBound + H};
  if (FTabsViewInfo) FTabsViewInfo->Calculate(Bounds);
  // The view is laid out in the client area, except while its view info is already calculating, so
  // a layout in progress is not restarted from inside itself.
  if (TvlCustomGridView* View = ActiveGridView())
    if (!View->ViewInfo()->IsCalculating()) View->ViewInfo()->MainCalculate(ClientBounds());
}

void TvlCustomGridDetailsSiteViewInfo::BeforeRecalculation() {
  if (FTabsViewInfo) FTabsViewInfo->BeforeRecalculation();
}

TvlCustomGridHitTest* TvlCustomGridDetailsSiteViewInfo::GetHitTest(const TPoint& P) {
  // The tabs are tested first; otherwise P is moved into the active view's site window and asked
  // there.
  if (FTabsViewInfo)
    if (TvlCustomGridHitTest* Result = FTabsViewInfo->GetHitTest(P)) return Result;
  TvlCustomGridView* View = ActiveGridView();
  if (!View || !View->Site()) return nullptr;
  const TRect SiteBounds = View->Site()->BoundsRect();
  return View->ViewInfo()->GetHitTest(TPoint{P.X - SiteBounds.Left, P.Y - SiteBounds.Top});
}

Boolean TvlCustomGridDetailsSiteViewInfo::IsTabVisible(TvlGridLevel* ALevel) {
  // A tab shows when empty details keep their tabs, or when the detail has data.
  return FLevel->Options()->TabsForEmptyDetails() || DetailHasData(ALevel);
}

void TvlCustomGridDetailsSiteViewInfo::VisibilityChanged(Boolean AVisible) {
  if (IsActiveGridViewAlive()) FActiveGridView->ViewInfo()->DoVisibilityChanged(AVisible);
}

Boolean TvlCustomGridDetailsSiteViewInfo::IsActiveGridViewAlive() {
  return FActiveGridView && !FActiveGridView->IsDestroying();
}

TvlCustomGridView* TvlCustomGridDetailsSiteViewInfo::GetActiveGridView() {
  // The search runs once; the found view is watched so Notification can drop it. A view that is
  // being destroyed is reported as nullptr.
  if (!FActiveGridViewFound) {
    FActiveGridViewFound = true;
    FActiveGridView = FindActiveGridView();
    if (FActiveGridView) FActiveGridView->FreeNotification(this);
  }
  return IsActiveGridViewAlive() ? FActiveGridView : nullptr;
}

void TvlCustomGridDetailsSiteViewInfo::GetTabDefaultParams(TvlViewParams& AParams) {
  FLevel->Styles()->GetDefaultViewParams(lsTab, nullptr, AParams);
}

// The tab level's own Tab style, with the style its parent's OnGetTabStyle
// or the level's OnGetOwnTabStyle names on top.
void TvlCustomGridDetailsSiteViewInfo::GetTabParams(TvlGridLevel* ALevel, TvlViewParams& AParams) {
  TvlStyle* Extra = nullptr;
  // The parent level's OnGetTabStyle is asked first; the tab level's OnGetOwnTabStyle only when
  // that gave no style.
  if (const auto& E = FLevel->Styles()->OnGetTabStyle()) E(FLevel, ALevel, Extra);
  if (!Extra)
    if (const auto& E = ALevel->Styles()->OnGetOwnTabStyle()) E(ALevel, MasterRecord(), Extra);
  ALevel->Styles()->GetViewParams(lsTab, MasterRecord(), Extra, AParams);
}

TvlCustomGridDetailsSiteViewInfoCachedInfo* TvlCustomGridDetailsSiteViewInfo::GetCachedInfo() {
  auto* Result = CreateFrom(GetCachedInfoClass());
  // Only the first visible tab is kept, -1 when there are no tabs; the caller owns the result.
  Result->FirstVisibleTabIndex = FTabsViewInfo ? FTabsViewInfo->FirstVisibleTabIndex() : -1;
  return Result;
}

void TvlCustomGridDetailsSiteViewInfo::SetCachedInfo(TvlCustomGridDetailsSiteViewInfoCachedInfo*& AInfo) {
  // The info is applied and then freed, and the caller's pointer is set to null; an index of -1 is
  // not applied.
  if (!AInfo) return;
  if (FTabsViewInfo && AInfo->FirstVisibleTabIndex >= 0)
    FTabsViewInfo->SetFirstVisibleTabIndex(AInfo->FirstVisibleTabIndex);
  FreeAndNil(AInfo);
}

void TvlCustomGridDetailsSiteViewInfo::Paint(TvlCanvas* ACanvas) {
  TvlGridDetailsSitePainter* P =
      CreateFrom(GetPainterClass(), &TvlGridDetailsSitePainter::Create, ACanvas, this);
  Finally done([&] { Free(P); });
  P->Paint();
}

Boolean TvlCustomGridDetailsSiteViewInfo::ProcessDialogChar(Word ACharCode) {
  return FTabsViewInfo && FTabsViewInfo->ProcessDialogChar(ACharCode);
}

// The abstract operations: a descendant answers them.
void TvlCustomGridDetailsSiteViewInfo::ChangeActiveTab(TvlGridLevel*, Boolean) {}
// With no data reported, a tab shows only when TabsForEmptyDetails is set.
Boolean TvlCustomGridDetailsSiteViewInfo::DetailHasData(TvlGridLevel*) { return false; }
TvlControl* TvlCustomGridDetailsSiteViewInfo::GetContainer() { return nullptr; }
TvlCustomGridDesignController* TvlCustomGridDetailsSiteViewInfo::GetDesignController() { return nullptr; }
TvlCanvas* TvlCustomGridDetailsSiteViewInfo::GetCanvas() { return nullptr; }
void TvlCustomGridDetailsSiteViewInfo::InitTabHitTest(TvlGridDetailsSiteTabHitTest*) {}
TvlCustomGridRecord* TvlCustomGridDetailsSiteViewInfo::GetMasterRecord() { return nullptr; }
// With both maxima 0, CalculateHeight and CalculateWidth clamp the site to 0 unless GetMinWidth is
// larger.
Integer TvlCustomGridDetailsSiteViewInfo::GetMaxHeight() { return 0; }
Integer TvlCustomGridDetailsSiteViewInfo::GetMaxWidth() { return 0; }
TvlCustomGridView* TvlCustomGridDetailsSiteViewInfo::FindActiveGridView() { return nullptr; }
TvlGridLevel* TvlCustomGridDetailsSiteViewInfo::GetActiveLevel() { return nullptr; }
