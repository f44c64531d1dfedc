// The tab control: state, TabIndex with its events, the painter of the
// style, rotation, options, the client rectangle in form files and the
// window behaviour.
#include "lib/pagecontrol/vlPC.h"

#include "lib/foundation/nbCore.h"
#include "lib/pagecontrol/vlPCConsts.h"
#include "lib/pagecontrol/vlPCGoDialog.h"
#include "lib/pagecontrol/vlPCImageList.h"
#include "lib/pagecontrol/vlPCPainter.h"
#include "platform/classes/Filer.h"
#include "platform/classes/ModuleInit.h"
#include "platform/classes/WeakRef.h"
#include "platform/rtl/Finally.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/Numbers.h"
#include "platform/vcl/ControlsPublish.h"
#include "platform/vcl/ImgList.h"

namespace {

// The tab control module's shut-down frees a registry still alive.
void Shutdown() {
  // Unregisters painter classes from the last to the first. PaintersFactory is asked again after
  // each removal, and the loop ends when it returns null or has no classes left.
  TvlPCPaintersFactory* factory = PaintersFactory();
  while (factory && factory->GetPainterClassCount() > 0) {
    UnregisterPCPainterClass(factory->GetPainterClass(factory->GetPainterClassCount() - 1));
    factory = PaintersFactory();
  }
}

// DefaultStyleID and ApplyStyle fetch the factory through here, so with no painter class
// registered they throw instead of going on.
TvlPCPaintersFactory* CheckedFactory() {
  TvlPCPaintersFactory* factory = PaintersFactory();
  if (!factory)
    throw EnbException(u"TvlPCPaintersFactory.GetDefaultStyleID: " +
                       vlGetResourceStringText(svlPCNoRegisteredStyles));
  return factory;
}

// These options need a new layout when they change. SetOptions only invalidates for
// pcoUsePageColorForTab and does nothing for the rest.
const TvlPCOptions kLayoutOptions{pcoAlwaysShowGoDialogButton, pcoCloseButton, pcoFixedTabWidthWhenRotated,
                                  pcoGoDialog, pcoGradient, pcoGradientClientArea, pcoNoArrows, pcoTopToBottomText};

}  // namespace

CL_UNIT_STEPS(vlPC, nullptr, &Shutdown);

// --- Module functions ------------------------------------------------------------------------

Boolean vlPCIsVerticalText(TvlCustomTabControl* ATabControl) {
  const Boolean sides = ATabControl->TabPosition() == tpLeft || ATabControl->TabPosition() == tpRight;
  // Tabs on the sides have vertical text unless rotated, and tabs on top or bottom have it only
  // when rotated. So tpLeft unrotated gives true, tpTop rotated gives true, and tpLeft rotated
  // gives false.
  return sides != ATabControl->Rotate();
}

TvlRotationAngle vlPCGetTextRotationAngle(TvlCustomTabControl* ATabControl) {
  if (!vlPCIsVerticalText(ATabControl)) return ra0;
  // Horizontal text is not rotated; vertical text turns by minus 90 with pcoTopToBottomText and by
  // plus 90 otherwise.
  return ATabControl->Options().Contains(pcoTopToBottomText) ? raMinus90 : raPlus90;
}

void vlPCApplyRectCorrection(TRect& R, const TvlPCRectCorrection& ACorrection) {
  // Each side moves by its own delta, so a positive dLeft narrows the rectangle and a positive
  // dRight widens it.
  R.Left += ACorrection.dLeft;
  R.Top += ACorrection.dTop;
  R.Right += ACorrection.dRight;
  R.Bottom += ACorrection.dBottom;
}

TRect vlPCNormalizeRect(const TRect& R) {
  TRect result = R;
  // An inverted rectangle collapses to zero size at its left or top edge, so {10, 10, 5, 20}
  // becomes {10, 10, 10, 20}.
  if (result.Right < result.Left) result.Right = result.Left;
  if (result.Bottom < result.Top) result.Bottom = result.Top;
  return result;
}

// --- TvlCustomTabControl: life ---------------------------------------------------------------

CL_IMPLEMENT_CLASS(TvlCustomTabControl)

void TvlCustomTabControl::Create(TComponent* AOwner) {
  inherited::Create(AOwner);
  SetControlStyle(TControlStyle{csAcceptsControls, csCaptureMouse, csClickEvents, csOpaque, csDoubleClicks,
                                csParentBackground});
  // For these visible and absolute indexes, -1 means no tab.
  FFirstVisibleTab = -1;
  FLastVisibleTab = -1;
  FFocusable = true;
  FHotTrackTabVisibleIndex = -1;
  FMainTabVisibleIndex = -1;
  FOptions = vlPCDefaultOptions;
  FTabCaptionAlignment = taCenter;
  FTabIndex = -1;
  FTabPosition = tpTop;
  FTracking = -1;
  FPressedTabVisibleIndex = -1;
  FMouseDownTabVisibleIndex = -1;
  FNavigatorPosition = npRightTop;
  FVisibleTabList = New<TvlVisibleTabList>(this);
  FTabs = New<TvlTabs>(this);
  FImages = New<TvlPCImageList>(this);
  FImages->SetOnChange(TNotifyEvent(this, &TvlCustomTabControl::ImagesChanged));
  FTabSlants = New<TvlTabSlants>(static_cast<TPersistent*>(this));
  FTabSlants->SetOnChange(TNotifyEvent(this, &TvlCustomTabControl::TabSlantsChanged));
  // Any layout request from this resize returns at once, since there is no painter until SetStyle
  // below.
  SetBounds(Left(), Top(), 289, 193);
  SetTabStop(true);
  SetParentColor(true);
  // Style 0 picks the style that matches the look and feel, and throws if no painter class is
  // registered.
  SetStyle(0);
}

void TvlCustomTabControl::Destroy() {
  Destroying();
  StopTimer();
  // A go dialog of design time has no owner.
  if (FGoDialog && !FGoDialog->Owner()) FreeAndNil(FGoDialog);
  Free(FTabs);
  // FTabs is cleared, so RequestLayout, which checks it, returns during the rest of the teardown.
  FTabs = nullptr;
  FreeAndNil(FImages);
  FreeAndNil(FTabSlants);
  // The painter goes back to the factory that made it; if the factory is already gone, the painter
  // is freed directly.
  if (PaintersFactory())
    PaintersFactory()->FreePainterInstance(FPainter);
  else
    FreeAndNil(FPainter);
  FreeAndNil(FVisibleTabList);
  inherited::Destroy();
}

// --- Layout ------------------------------------------------------------------------------------

void TvlCustomTabControl::RequestLayout() {
  // No layout happens while loading or destroying, during a layout pass, or before a painter and
  // tabs exist. FUpdating keeps the steps below from starting another pass, and Finally clears it
  // even on an exception.
  if (IsLoading() || IsDestroying() || FUpdating || !FPainter || !FTabs) return;
  FUpdating = true;
  Finally done([&] { FUpdating = false; });
  // A main tab out of range is left out of the pass.
  if (FMainTabVisibleIndex >= FVisibleTabList->Count()) FMainTabVisibleIndex = -1;
  // The main tab index is saved here and put back after the layout steps, so UpdateMainTab starts
  // from the value it had before the pass.
  const Integer mainIndex = FMainTabVisibleIndex;
  FPainter->PrepareLayout();
  // A nonzero limit on rotated tab width never stays below the painter's minimal tab width.
  if (FMaxRotatedTabWidth > 0) FMaxRotatedTabWidth = std::max(FMaxRotatedTabWidth, FPainter->GetMinTabNormalWidth(-1));
  FTabs->ResetTabVerticalTextBitmaps();
  CalculateTabs();
  FTabs->RefreshTabImages();
  TCustomImageList* images = Images();
  // Native painting draws images unrotated; otherwise images turn with the text.
  if (images && images->Count() > 0)
    FImages->SetImageRotationAngle(FPainter->IsNativePainting() ? ra0 : vlPCGetTextRotationAngle(this));
  Realign();
  Invalidate();
  FMainTabVisibleIndex = mainIndex;
  FTabs->UpdateMainTab();
  CalculateHotTrackStates();
}

// --- Active tab ----------------------------------------------------------------------------------

void TvlCustomTabControl::SetTabIndex(Integer Value) {
  // While loading, the value is only stored; Loaded applies it once the tabs exist.
  if (IsLoading()) {
    FTabIndex = Value;
    return;
  }
  // Out-of-range values are ignored, and -1 leaves no tab active.
  if (Value < -1 || Value >= FTabs->Count()) return;
  // When the active tab must stay visible, choosing a hidden one means no active tab.
  if (IsActiveTabKeptVisible() && Value != -1 && !FTabs->Tabs(Value)->Visible()) Value = -1;
  if (Value == FTabIndex) return;
  TvlTab* const target = Value == -1 ? nullptr : FTabs->Tabs(Value);
  // Handlers run from here on may free the control, so IsDestroying is checked right after
  // OnChanging.
  TDispatchHold hold(this);
  if (!CanChange(Value) || IsDestroying()) return;
  // OnChanging may have inserted, removed or moved tabs, or changed
  // TabIndex: the change follows its tab; a tab gone, or already taken,
  // ends it.
  if (target) {
    Value = -1;
    for (Integer i = 0; i < FTabs->Count(); ++i)
      if (FTabs->Tabs(i) == target) Value = i;
    if (Value == -1) return;
  }
  if (Value == FTabIndex) return;
  if (IsActiveTabKeptVisible() && Value != -1 && !FTabs->Tabs(Value)->Visible()) return;
  // The old tab is deselected under TabIndex -1 before the new index is set, so UpdateMainTab runs
  // once for no active tab and once for the new one.
  FTabIndex = -1;
  FTabs->UpdateMainTab();
  for (Integer i = 0; i < FTabs->Count(); ++i) FTabs->Tabs(i)->SetSelected(false);
  FTabs->SetTrackingTab(-1);
  FTabIndex = Value;
  FTabs->UpdateMainTab();
  // A single row scrolls the main tab into view and lays out again; multiple rows are rearranged
  // by PlaceRows without a full layout.
  if (!FMultiLine) {
    if (FMainTabVisibleIndex != -1) MakeTabVisible(FMainTabVisibleIndex);
    RequestLayout();
  } else {
    PlaceRows();
    Realign();
    Invalidate();
  }
  UpdateNavigatorButtonStates();
  CalculateHotTrackStates();
  // OnChange comes last, once layout, navigator buttons and hot tracking match the new tab.
  Change();
}

Boolean TvlCustomTabControl::CanChange(Integer ANewTabIndex) {
  Boolean allowChange = true;
  // The handler may veto by clearing allowChange. While events are locked, which includes loading,
  // every change is allowed without asking.
  if (!AreChangeEventsLocked() && FOnChanging) FOnChanging(this, allowChange);
  return allowChange;
}

void TvlCustomTabControl::Change() {
  if (!AreChangeEventsLocked() && FOnChange) FOnChange(this);
}

void TvlCustomTabControl::LockChangeEvents(Boolean ALock) {
  // Nested locks count up, and an unlock with no lock held is ignored, so the count never goes
  // negative.
  if (ALock)
    ++FChangeEventLockCount;
  else if (FChangeEventLockCount > 0)
    --FChangeEventLockCount;
}

Boolean TvlCustomTabControl::AreChangeEventsLocked() { return FChangeEventLockCount > 0 || IsLoading(); }

void TvlCustomTabControl::Loaded() {
  inherited::Loaded();
  FTabs->TabChanged(-1, tcrLayout);
  if (FTabIndex == -1) return;
  // After the tabs are laid out, the TabIndex read from the form is applied through SetTabIndex.
  // Clearing FTabIndex first keeps the equal-value check from skipping it, and the lock hides the
  // change from OnChanging and OnChange.
  const Integer tabIndex = FTabIndex;
  FTabIndex = -1;
  LockChangeEvents(true);
  Finally unlock([&] { LockChangeEvents(false); });
  SetTabIndex(tabIndex);
}

Boolean TvlCustomTabControl::CanSelectTab(Integer ATabIndex) {
  // The index is not range-checked here, so callers must pass a valid one.
  TvlTab* tab = FTabs->Tabs(ATabIndex);
  return tab->Visible() && tab->RealEnabled();
}

Boolean TvlCustomTabControl::CanClose() {
  Boolean canClose = true;
  // OnCanClose may forbid closing by clearing canClose; without a handler, closing is allowed.
  if (FOnCanClose) FOnCanClose(this, canClose);
  return canClose;
}

void TvlCustomTabControl::DoClose() {
  // OnCanClose may have left no active tab.
  if (FTabIndex == -1) return;
  TDispatchHold hold(this);
  // Deleting the active tab may run handlers that free the control, so OnChange fires only if the
  // control is not being destroyed.
  FTabs->Delete(FTabIndex);
  if (!IsDestroying()) Change();
}

// --- Style and painter ---------------------------------------------------------------------------

TvlPCStyleID TvlCustomTabControl::DefaultStyleID() {
  TvlPCPaintersFactory* factory = CheckedFactory();
  // A style registered for the current look and feel wins. If there is none (-1), the factory's
  // default for that look and feel is used.
  TvlPCStyleID id = factory->GetStyleID(LookAndFeel());
  if (id == -1) id = factory->GetDefaultStyleID(LookAndFeel());
  return id;
}

void TvlCustomTabControl::SetStyle(TvlPCStyleID Value) {
  // 0 means follow the look and feel. FStyle is 0 both before and after ApplyStyle, so
  // LookAndFeelChanged keeps applying the matching style.
  if (Value == 0) {
    FStyle = 0;
    ApplyStyle(DefaultStyleID());
    FStyle = 0;
    return;
  }
  if (Value == FStyle) return;
  TvlPCPaintersFactory* factory = PaintersFactory();
  // An ID with no registered painter class is ignored, and the current style is kept.
  if (!factory || !factory->GetPainterClassByID(Value)) return;
  FStyle = Value;
  ApplyStyle(Value);
}

void TvlCustomTabControl::ApplyStyle(TvlPCStyleID AStyleID) {
  TvlPCPaintersFactory* factory = CheckedFactory();
  TvlPCPainterClass painterClass = factory->GetPainterClassByID(AStyleID);
  if (!painterClass) return;
  // The painter of exactly this class stays; a style whose class derives
  // from another's still gets its own painter.
  if (FPainter && FPainter->ClassType() == painterClass) return;
  // The new instance is obtained before the old one is handed back.
  TvlPCCustomPainter* painter = factory->GetPainterInstance(painterClass, this);
  factory->FreePainterInstance(FPainter);
  FPainter = painter;
  // A painter that cannot rotate turns Rotate off.
  if (!painterClass->AllowRotate()) FRotate = false;
  SetDoubleBuffered(FPainter->NeedDoubleBuffering());
  FTabs->ResetTabVerticalTextBitmaps();
  RequestLayout();
  InvalidateWithChildren();
}

void TvlCustomTabControl::SetStandardStyle(TvlPCStandardStyle AStandardStyle) {
  // These names serve only the error message and are indexed by the standard style value.
  static const char16_t* const kNames[] = {u"tsTabs", u"tsButtons", u"tsFlatButtons"};
  TvlPCPaintersFactory* factory = PaintersFactory();
  TvlPCPainterClass painterClass = factory ? factory->GetPainterClass(AStandardStyle) : TvlPCPainterClass();
  if (!painterClass)
    throw EnbException(u"TvlCustomTabControl.SetStandardStyle: " +
                       Format(vlGetResourceStringText(svlPCStandardStyleError), {String(kNames[AStandardStyle])}));
  SetStyle(painterClass->GetStyleID());
}

void TvlCustomTabControl::SetStyleByStyleName(const String& AStyleName) {
  // The name Default selects style 0, which follows the look and feel.
  if (AStyleName == u"Default") {
    SetStyle(0);
    return;
  }
  TvlPCPaintersFactory* factory = PaintersFactory();
  TvlPCPainterClass painterClass = factory ? factory->GetPainterClass(AStyleName) : TvlPCPainterClass();
  if (!painterClass)
    throw EnbException(u"TvlCustomTabControl.SetStyleByName: " +
                       Format(vlGetResourceStringText(svlPCStyleNameError), {AStyleName}));
  SetStyle(painterClass->GetStyleID());
}

void TvlCustomTabControl::LookAndFeelChanged(TvlLookAndFeel* Sender, TvlLookAndFeelValues AChangedValues) {
  inherited::LookAndFeelChanged(Sender, AChangedValues);
  if (!FPainter || IsDestroying()) return;
  // Only style 0 follows look and feel changes; a chosen style keeps its painter but is laid out
  // again.
  if (FStyle == 0) ApplyStyle(DefaultStyleID());
  RequestLayout();
  // A change of native style also repaints the child controls.
  if (AChangedValues.Contains(lfvNativeStyle)) InvalidateWithChildren();
}

void TvlCustomTabControl::SetRotate(Boolean Value) {
  // The rotate check comes before the equality test, so setting true again under a painter that
  // cannot rotate still throws. Setting false never throws.
  if (Value && !FPainter->AllowRotate())
    throw EnbException(Format(vlGetResourceStringText(svlPCAllowRotateError), {FPainter->GetStyleName()}));
  if (FRotate == Value) return;
  FRotate = Value;
  RequestLayout();
}

// --- Properties ----------------------------------------------------------------------------------

TRect TvlCustomTabControl::DisplayRect() { return FPainter ? FPainter->GetClientRect() : ClientRect(); }

Integer TvlCustomTabControl::GetImageIndex(Integer ATabIndex) {
  // The stored index is offered to OnGetImageIndex, which may replace it. Negatives then become
  // -1, as does any index when there are no images, they have no size, or it is past the last
  // image: with five images a result of 7 gives -1.
  Integer result = FTabs->Tabs(ATabIndex)->StoredImageIndex();
  TDispatchHold hold(this);  // the handler may free the control: its images are read after
  if (FOnGetImageIndex) FOnGetImageIndex(this, ATabIndex, result);
  if (result < 0) result = -1;
  TCustomImageList* images = Images();
  if (!images || images->Width() <= 0 || images->Height() <= 0 || result >= images->Count()) result = -1;
  return result;
}

void TvlCustomTabControl::PrepareTabCanvasFont(TvlTab* ATab, TCanvas* ACanvas) {
  ACanvas->Font()->Assign(Font());
  ACanvas->Font()->SetColor(FPainter->GetTabTextColor(ATab->VisibleIndex()));
  // OnDrawTabEx gets the font after the control font and the painter colour are applied, and may
  // change it further.
  if (FOnDrawTabEx) FOnDrawTabEx(this, ATab, ACanvas->Font());
}

void TvlCustomTabControl::SetFocusable(Boolean Value) { FFocusable = Value; }

void TvlCustomTabControl::SetHideTabs(Boolean Value) {
  if (FHideTabs == Value) return;
  FHideTabs = Value;
  Invalidate();
  Realign();
}

void TvlCustomTabControl::SetHotTrack(Boolean Value) {
  if (FHotTrack == Value) return;
  FHotTrack = Value;
  CalculateHotTrackStates();
}

void TvlCustomTabControl::SetImageBorder(Integer Value) {
  // Negative borders are ignored, and a layout is needed only when tabs are visible.
  if (Value < 0 || FImageBorder == Value) return;
  FImageBorder = Value;
  if (FVisibleTabList->Count() > 0) RequestLayout();
}

TCustomImageList* TvlCustomTabControl::Images() { return FImages ? FImages->BaseImages() : nullptr; }

void TvlCustomTabControl::SetImages(TCustomImageList* Value) { FImages->SetBaseImages(Value); }

Integer TvlCustomTabControl::MaxRotatedTabWidth() {
  // A nonzero limit is raised to the painter's minimal tab width whenever it is read; 0 is
  // returned as it is.
  if (FMaxRotatedTabWidth > 0 && FPainter)
    FMaxRotatedTabWidth = std::max(FMaxRotatedTabWidth, FPainter->GetMinTabNormalWidth(-1));
  return FMaxRotatedTabWidth;
}

void TvlCustomTabControl::SetMaxRotatedTabWidth(Integer Value) {
  if (Value < 0) Value = 0;
  // Negatives become 0, and a positive value below the painter's minimal width is raised to it, so
  // a painter must exist. Layout is redone only while rotated tabs are showing.
  if (Value > 0) Value = std::max(Value, FPainter->GetMinTabNormalWidth(-1));
  if (FMaxRotatedTabWidth == Value) return;
  FMaxRotatedTabWidth = Value;
  if (FRotate && FVisibleTabList->Count() > 0) RequestLayout();
}

void TvlCustomTabControl::SetMultiLine(Boolean Value) {
  if (FMultiLine == Value) return;
  FMultiLine = Value;
  RequestLayout();
}

void TvlCustomTabControl::SetNavigatorPosition(TvlPCNavigatorPosition Value) {
  if (FNavigatorPosition == Value) return;
  FNavigatorPosition = Value;
  RequestLayout();
}

void TvlCustomTabControl::SetOptions(TvlPCOptions Value) {
  if (FOptions == Value) return;
  // The changed options are the symmetric difference, so going from {A, B} to {B, C} gives {A, C}.
  const TvlPCOptions changed = (FOptions - Value) + (Value - FOptions);
  FOptions = Value;
  if (!(changed * kLayoutOptions).Empty())
    RequestLayout();
  else if (changed.Contains(pcoUsePageColorForTab))
    Invalidate();
}

void TvlCustomTabControl::SetOwnerDraw(Boolean Value) {
  if (FOwnerDraw == Value) return;
  FOwnerDraw = Value;
  Invalidate();
}

void TvlCustomTabControl::SetRaggedRight(Boolean Value) {
  if (FRaggedRight == Value) return;
  FRaggedRight = Value;
  // RaggedRight only affects multiple rows.
  if (FMultiLine) RequestLayout();
}

void TvlCustomTabControl::SetScrollOpposite(Boolean Value) {
  if (FScrollOpposite == Value) return;
  FScrollOpposite = Value;
  // ScrollOpposite only matters with multiple rows. Without a main tab, only the children are
  // realigned.
  if (!FMultiLine) return;
  if (FMainTabVisibleIndex != -1) {
    PlaceRows();
    Realign();
    Invalidate();
  } else {
    Realign();
  }
}

void TvlCustomTabControl::SetShowFrame(Boolean Value) {
  if (FShowFrame == Value) return;
  FShowFrame = Value;
  RequestLayout();
}

void TvlCustomTabControl::SetTabHeight(SmallInt Value) {
  if (FTabSizeY == Value) return;
  FTabSizeY = Value;
  RequestLayout();
}

void TvlCustomTabControl::SetTabWidth(SmallInt Value) {
  if (FTabSizeX == Value) return;
  FTabSizeX = Value;
  RequestLayout();
}

void TvlCustomTabControl::SetTabPosition(TvlTabPosition Value) {
  if (FTabPosition == Value) return;
  FTabPosition = Value;
  RequestLayout();
}

void TvlCustomTabControl::SetIsTabsContainer(Boolean Value) {
  if (FIsTabsContainer == Value) return;
  FIsTabsContainer = Value;
  RequestLayout();
}

void TvlCustomTabControl::SetTabCaptionAlignment(TAlignment Value) {
  if (FTabCaptionAlignment == Value) return;
  FTabCaptionAlignment = Value;
  RequestLayout();
}

void TvlCustomTabControl::SetTabs(TvlTabs* Value) { FTabs->Assign(Value); }

void TvlCustomTabControl::SetTabSlants(TvlTabSlants* Value) { FTabSlants->Assign(Value); }

void TvlCustomTabControl::ImagesChanged(TObject* Sender) { RequestLayout(); }

void TvlCustomTabControl::TabSlantsChanged(TObject* Sender) { RequestLayout(); }

// --- The client rectangle in form files ------------------------------------------------------

TRect TvlCustomTabControl::ClientRectForStream() {
  // While loading, the rectangle read from the form is used once ClientRectTop has been read, and
  // the whole control otherwise. After loading it is the painter's display rectangle with inverted
  // sides collapsed.
  if (IsLoading()) return FIsClientRectLoaded ? FClientRect : TRect{0, 0, Width(), Height()};
  return vlPCNormalizeRect(DisplayRect());
}

void TvlCustomTabControl::DefineProperties(TFiler* Filer) {
  inherited::DefineProperties(Filer);
  const TRect r = ClientRectForStream();
  Boolean bottom, left, right, top;
  // Against an ancestor, only the sides that differ are written.
  if (auto* ancestor = dynamic_cast<TvlCustomTabControl*>(Filer->Ancestor())) {
    const TRect a = ancestor->ClientRectForStream();
    bottom = r.Bottom != a.Bottom;
    left = r.Left != a.Left;
    right = r.Right != a.Right;
    top = r.Top != a.Top;
  } else {
    // Without an ancestor, Right and Top are always written, and Bottom and Left only when
    // nonzero.
    bottom = r.Bottom != 0;
    left = r.Left != 0;
    right = true;
    top = true;
  }
  Filer->DefineProperty(u"ClientRectBottom", TReaderProc(this, &TvlCustomTabControl::ReadClientRectBottom),
                        TWriterProc(this, &TvlCustomTabControl::WriteClientRectBottom), bottom);
  Filer->DefineProperty(u"ClientRectLeft", TReaderProc(this, &TvlCustomTabControl::ReadClientRectLeft),
                        TWriterProc(this, &TvlCustomTabControl::WriteClientRectLeft), left);
  Filer->DefineProperty(u"ClientRectRight", TReaderProc(this, &TvlCustomTabControl::ReadClientRectRight),
                        TWriterProc(this, &TvlCustomTabControl::WriteClientRectRight), right);
  Filer->DefineProperty(u"ClientRectTop", TReaderProc(this, &TvlCustomTabControl::ReadClientRectTop),
                        TWriterProc(this, &TvlCustomTabControl::WriteClientRectTop), top);
}

void TvlCustomTabControl::ReadClientRectBottom(TReader* Reader) { FClientRect.Bottom = Reader->ReadInteger(); }
void TvlCustomTabControl::ReadClientRectLeft(TReader* Reader) { FClientRect.Left = Reader->ReadInteger(); }
void TvlCustomTabControl::ReadClientRectRight(TReader* Reader) { FClientRect.Right = Reader->ReadInteger(); }
void TvlCustomTabControl::ReadClientRectTop(TReader* Reader) {
  // Top is defined, and so written, last of the four, so the loaded flag is set after any other
  // side written before it has been read.
  FClientRect.Top = Reader->ReadInteger();
  FIsClientRectLoaded = true;
}
void TvlCustomTabControl::WriteClientRectBottom(TWriter* Writer) {
  Writer->WriteInteger(ClientRectForStream().Bottom);
}
void TvlCustomTabControl::WriteClientRectLeft(TWriter* Writer) { Writer->WriteInteger(ClientRectForStream().Left); }
void TvlCustomTabControl::WriteClientRectRight(TWriter* Writer) {
  Writer->WriteInteger(ClientRectForStream().Right);
}
void TvlCustomTabControl::WriteClientRectTop(TWriter* Writer) { Writer->WriteInteger(ClientRectForStream().Top); }

// Children are aligned within the stored rectangle, so while loading they use the rectangle from
// the form before the painter has laid out the tabs.
void TvlCustomTabControl::AdjustClientRect(TRect& Rect) { Rect = ClientRectForStream(); }

void TvlCustomTabControl::ChangeScale(Integer M, Integer D) {
  // The stored rectangle is scaled with the control so it still fits after a change of scale: M 3
  // and D 2 turn a Left of 10 into 15.
  FClientRect.Left = MulDiv(FClientRect.Left, M, D);
  FClientRect.Top = MulDiv(FClientRect.Top, M, D);
  FClientRect.Right = MulDiv(FClientRect.Right, M, D);
  FClientRect.Bottom = MulDiv(FClientRect.Bottom, M, D);
  inherited::ChangeScale(M, D);
}

// --- Window and focus --------------------------------------------------------------------------

void TvlCustomTabControl::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
    case win::WM_ERASEBKGND:
      WMEraseBkgnd(Message);
      break;
    case win::WM_GETDLGCODE:
      WMGetDlgCode(Message);
      break;
    case CM_ENABLEDCHANGED:
      CMEnabledChanged(Message);
      break;
    case CM_PARENTCOLORCHANGED:
      CMParentColorChanged(Message);
      break;
    case CM_DIALOGCHAR:
      CMDialogChar(Message);
      break;
    case CM_DIALOGKEY:
      CMDialogKey(Message);
      break;
    case CM_DESIGNHITTEST:
      CMDesignHitTest(Message);
      break;
    default:
      inherited::Dispatch(Message);
  }
}

void TvlCustomTabControl::WMEraseBkgnd(TMessage& Message) {
  // Only a message whose WParam equals its LParam is answered by painting the page background into
  // the DC in WParam; any other message gets the default handling.
  if (Message.WParam == WPARAM(Message.LParam)) {
    PaintPageBackground(win::HDC(Message.WParam));
    Message.Result = 1;
    return;
  }
  inherited::Dispatch(Message);
}

void TvlCustomTabControl::WMGetDlgCode(TMessage& Message) {
  inherited::Dispatch(Message);
  // Arrow keys are passed to the control rather than used for dialog navigation.
  Message.Result |= win::DLGC_WANTARROWS;
}

void TvlCustomTabControl::CMEnabledChanged(TMessage& Message) {
  inherited::Dispatch(Message);
  Invalidate();
}

void TvlCustomTabControl::CMParentColorChanged(TMessage& Message) {
  inherited::Dispatch(Message);
  Invalidate();
}

void TvlCustomTabControl::MouseLeave(TControl* AControl) {
  // Hot tracking is recomputed with no keys held once the mouse has left.
  UpdateHotTrack(TShiftState());
  inherited::MouseLeave(AControl);
}

void TvlCustomTabControl::PaintPageBackground(win::HDC DC) {
  if (!FPainter) return;
  TCanvas* canvas = Canvas()->Canvas();
  // The canvas is locked and pointed at the given DC only for the painter call. The handle is
  // restored before the unlock, because the Finally objects end in reverse order.
  canvas->Lock();
  Finally unlock([&] { canvas->Unlock(); });
  const win::HDC oldHandle = canvas->HandleAllocated() ? canvas->Handle() : nullptr;
  canvas->SetHandle(DC);
  Finally restore([&] { canvas->SetHandle(oldHandle); });
  FPainter->DrawTabSheetBackground();
}

Boolean TvlCustomTabControl::CanFocus() { return inherited::CanFocus() && FFocusable; }

void TvlCustomTabControl::GetTabOrderList(std::vector<TWinControl*>& List) {
  inherited::GetTabOrderList(List);
  // A control that is not focusable is also taken out of the tab order, so the Tab key skips it.
  if (!FFocusable) std::erase(List, static_cast<TWinControl*>(this));
}

Boolean TvlCustomTabControl::CanFocusOnClickAtPos(Integer X, Integer Y) {
  if (!inherited::CanFocusOnClickAtPos(X, Y) || FMainTabVisibleIndex == -1 ||
      FMainTabVisibleIndex >= FVisibleTabList->Count())
    return false;
  // A click focuses the control only inside the main tab, with the right and bottom edges
  // excluded.
  const TRect r = FVisibleTabList->GetTab(FMainTabVisibleIndex)->VisibleRect();
  return X >= r.Left && X < r.Right && Y >= r.Top && Y < r.Bottom;
}

void TvlCustomTabControl::FocusChanged() {
  inherited::FocusChanged();
  if (FMainTabVisibleIndex == -1 || FMainTabVisibleIndex >= FVisibleTabList->Count()) return;
  // The main tab is redrawn for its focus look only when it is actually shown.
  if (FVisibleTabList->GetTab(FMainTabVisibleIndex)->RealVisible())
    FTabs->TabChanged(FMainTabVisibleIndex, tcrFocus);
}

void TvlCustomTabControl::FontChanged() {
  inherited::FontChanged();
  RequestLayout();
}

void TvlCustomTabControl::Resize() {
  // Layout is rebuilt before the inherited Resize. A full repaint happens only with
  // pcoRedrawOnResize and a painter that needs it.
  RequestLayout();
  Realign();
  if (FPainter && FOptions.Contains(pcoRedrawOnResize) && FPainter->NeedRedrawOnResize()) Invalidate();
  inherited::Resize();
}

void TvlCustomTabControl::CreateParams(TCreateParams& Params) {
  inherited::CreateParams(Params);
  // Without these class styles, a resize does not invalidate the whole window; Resize decides
  // whether to repaint.
  Params.WindowClass.style &= ~(win::CS_HREDRAW | win::CS_VREDRAW);
}

void TvlCustomTabControl::CreateWnd() {
  inherited::CreateWnd();
  RequestLayout();
  Realign();
}

void TvlCustomTabControl::Paint() {
  if (IsDestroying() || !FPainter) return;
  // The clip region is saved around the painter call and restored unless the control is being
  // destroyed.
  Canvas()->SaveClipRegion();
  Finally restore([&] {
    if (!IsDestroying()) Canvas()->RestoreClipRegion();
  });
  FPainter->Paint();
}

// --- TvlTabControl -----------------------------------------------------------------------------

CL_IMPLEMENT_CLASS_PUBLISHED(TvlTabControl, P) {
  // Published defaults match what Create sets: Focusable true, TabIndex -1, TabPosition tpTop,
  // NavigatorPosition npRightTop, and Style 0 for the look and feel's style.
  PublishControlProperties(P, {u"Align", u"Anchors", u"BiDiMode", u"Color", u"Constraints", u"DockSite",
                               u"DragCursor", u"DragKind", u"DragMode", u"Enabled"});
  P.Property(u"Focusable", &TvlTabControl::Focusable, &TvlTabControl::SetFocusable).Default(true);
  PublishControlProperties(P, {u"Font"});
  P.Property(u"HideTabs", &TvlTabControl::HideTabs, &TvlTabControl::SetHideTabs).Default(false);
  P.Property(u"HotTrack", &TvlTabControl::HotTrack, &TvlTabControl::SetHotTrack).Default(false);
  P.Property(u"ImageBorder", &TvlTabControl::ImageBorder, &TvlTabControl::SetImageBorder).Default(0);
  P.Property(u"Images", &TvlTabControl::Images, &TvlTabControl::SetImages);
  P.Property(u"LookAndFeel", &TvlTabControl::StyleLookAndFeel, &TvlTabControl::SetStyleLookAndFeel);
  P.Property(u"MaxRotatedTabWidth", &TvlTabControl::MaxRotatedTabWidth, &TvlTabControl::SetMaxRotatedTabWidth)
      .Default(0);
  P.Property(u"MultiLine", &TvlTabControl::MultiLine, &TvlTabControl::SetMultiLine).Default(false);
  P.Property(u"MultiSelect", &TvlTabControl::MultiSelect, &TvlTabControl::SetMultiSelect).Default(false);
  P.Property(u"NavigatorPosition", &TvlTabControl::NavigatorPosition, &TvlTabControl::SetNavigatorPosition)
      .Default(npRightTop);
  P.Property(u"Options", &TvlTabControl::Options, &TvlTabControl::SetOptions).Default(vlPCDefaultOptions.ToInt());
  P.Property(u"OwnerDraw", &TvlTabControl::OwnerDraw, &TvlTabControl::SetOwnerDraw).Default(false);
  PublishControlProperties(P, {u"ParentBackground", u"ParentBiDiMode", u"ParentColor", u"ParentFont",
                               u"ParentShowHint", u"PopupMenu"});
  P.Property(u"RaggedRight", &TvlTabControl::RaggedRight, &TvlTabControl::SetRaggedRight).Default(false);
  P.Property(u"Rotate", &TvlTabControl::Rotate, &TvlTabControl::SetRotate).Default(false);
  P.Property(u"ScrollOpposite", &TvlTabControl::ScrollOpposite, &TvlTabControl::SetScrollOpposite).Default(false);
  P.Property(u"ShowFrame", &TvlTabControl::ShowFrame, &TvlTabControl::SetShowFrame).Default(false);
  PublishControlProperties(P, {u"ShowHint"});
  P.Property(u"Style", &TvlTabControl::Style, &TvlTabControl::SetStyle).Default(0);
  P.Property(u"TabHeight", &TvlTabControl::TabHeight, &TvlTabControl::SetTabHeight).Default(0);
  P.Property(u"TabIndex", &TvlTabControl::TabIndex, &TvlTabControl::SetTabIndex).Default(-1);
  PublishControlProperties(P, {u"TabOrder"});
  P.Property(u"TabPosition", &TvlTabControl::TabPosition, &TvlTabControl::SetTabPosition).Default(tpTop);
  P.Property(u"Tabs", &TvlTabControl::Tabs, &TvlTabControl::SetTabs);
  P.Property(u"TabSlants", &TvlTabControl::TabSlants, &TvlTabControl::SetTabSlants);
  PublishControlProperties(P, {u"TabStop"});
  P.Property(u"TabWidth", &TvlTabControl::TabWidth, &TvlTabControl::SetTabWidth).Default(0);
  PublishControlProperties(P, {u"Visible"});
  P.Property(u"OnCanClose", &TvlTabControl::OnCanClose, &TvlTabControl::SetOnCanClose);
  P.Property(u"OnChange", &TvlTabControl::OnChange, &TvlTabControl::SetOnChange);
  P.Property(u"OnChanging", &TvlTabControl::OnChanging, &TvlTabControl::SetOnChanging);
  PublishControlProperties(P, {u"OnContextPopup", u"OnDockDrop", u"OnDockOver", u"OnDragDrop", u"OnDragOver"});
  P.Property(u"OnDrawTab", &TvlTabControl::OnDrawTab, &TvlTabControl::SetOnDrawTab);
  P.Property(u"OnDrawTabEx", &TvlTabControl::OnDrawTabEx, &TvlTabControl::SetOnDrawTabEx);
  PublishControlProperties(P, {u"OnEndDock", u"OnEndDrag", u"OnEnter", u"OnExit"});
  P.Property(u"OnGetImageIndex", &TvlTabControl::OnGetImageIndex, &TvlTabControl::SetOnGetImageIndex);
  PublishControlProperties(P, {u"OnGetSiteInfo", u"OnMouseDown", u"OnMouseMove", u"OnMouseUp", u"OnResize",
                               u"OnStartDock", u"OnStartDrag", u"OnUnDock"});
}
