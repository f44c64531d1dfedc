/*
 * Puts the data navigator's buttons to work: a host implementing IvlNavigatorOwner owns a button
 * set of vlNavigatorButtonCount buttons and a view info that lays the visible ones out in a row,
 * paints them through the look-and-feel painter, tracks the hot, pressed and focused button,
 * repeats Prior and Next while the left mouse button is held, and shows hints after a pause. A
 * click runs from TvlNavigatorButton::DoClick through OnClick or OnButtonClick to DoButtonClick,
 * which in TvlNavigatorControlButtons can confirm a delete, calls the IvlNavigator's
 * ExecuteNavigatorAction and then refreshes the button states. Button and set changes reach the
 * host as RelayoutNavigator and NotifyNavigatorChange calls, and the notifier fans a state refresh
 * out to every registered host. The default glyph strip is loaded once on first use and freed at
 * unit shutdown.
 */
#include "lib/editors/buttons/vlNavigator.h"

#include <algorithm>
#include <optional>

#include "lib/editors/framework/vlEditConsts.h"
#include "lib/foundation/nbCore.h"
#include "lib/foundation/vlGeometry.h"
#include "lib/foundation/vlGraphics.h"
#include "lib/foundation/vlGraphicsUtils.h"
#include "lib/lookandfeel/vlControlServices.h"
#include "lib/lookandfeel/vlCustomPopup.h"
#include "lib/lookandfeel/vlLookAndFeels.h"
#include "lib/lookandfeel/vlWinXPLookAndFeelPainter.h"
#include "platform/classes/ModuleInit.h"
#include "platform/classes/Resources.h"
#include "platform/rtl/Finally.h"
#include "platform/vcl/Dialogs.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/ImgList.h"
#include "platform/win/Windows.h"

using namespace win;

CL_IMPLEMENT_CLASS(TvlNavigatorButton)
CL_IMPLEMENT_CLASS(TvlCustomNavigatorButtons)
CL_IMPLEMENT_CLASS(TvlNavigatorControlButtons)
CL_IMPLEMENT_CLASS(TvlNavigatorButtonViewInfo)
CL_IMPLEMENT_CLASS(TvlNavigatorViewInfo)
CL_IMPLEMENT_CLASS(TvlNavigatorControlNotifier)

// Keeps the embedded glyph strip linked.
void vlEditorsResourcesLink();

namespace {

// Shared by every navigator; created on first use by vlNavigatorDefaultImages and freed by
// Shutdown.
TImageList* DefaultImages = nullptr;

// Timer intervals: the first repeat of a held button waits 400, later repeats come every 100, and
// a hint appears after 500.
constexpr Integer kFirstRepeatDelay = 400, kRepeatInterval = 100, kHintPause = 500;

// Read by a button's default index in GetButtonHint, so the entries must stay in the order of the
// NBDI_ button indices.
const TResStringRec* const HintStrings[vlNavigatorButtonCount] = {
    &vlNavigatorHint_First,  &vlNavigatorHint_PriorPage, &vlNavigatorHint_Prior,        &vlNavigatorHint_Next,
    &vlNavigatorHint_NextPage, &vlNavigatorHint_Last,    &vlNavigatorHint_Insert,       &vlNavigatorHint_Append,
    &vlNavigatorHint_Delete, &vlNavigatorHint_Edit,      &vlNavigatorHint_Post,         &vlNavigatorHint_Cancel,
    &vlNavigatorHint_Refresh, &vlNavigatorHint_SaveBookmark, &vlNavigatorHint_GotoBookmark, &vlNavigatorHint_Filter};

// Resets the pointer to null as well, so a later call to vlNavigatorDefaultImages would load the
// strip again.
void Shutdown() { FreeAndNil(DefaultImages); }

}  // namespace

// Registers Shutdown as the unit's finalisation step, with no initialisation step.
CL_UNIT_STEPS(vlNavigator, nullptr, &Shutdown);

// Builds the shared list only once; the bitmap is freed on every path by the Finally, and on a
// load or add failure the list is freed and DefaultImages stays null, so the next call tries
// again.
TImageList* vlNavigatorDefaultImages() {
  if (!DefaultImages) {
    vlEditorsResourcesLink();
    TImageList* images = NewBy<TImageList>(&TImageList::CreateSize, 12, 11);
    TBitmap* strip = New<TBitmap>();
    Finally freeStrip([&] { Free(strip); });
    try {
      strip->LoadFromResourceName(::HInstance, u"VLNAVIGATORBUTTONS");
      // Pixels of the mask colour become transparent, and the strip is cut into images of the
      // list's 12 by 11 size.
      images->AddMasked(strip, clOlive);
    } catch (...) {
      Free(images);
      throw;
    }
    // Published only after loading succeeded, so no caller ever sees a half-filled list.
    DefaultImages = images;
  }
  return DefaultImages;
}

// --- Button ------------------------------------------------------------------------------------------

void TvlNavigatorButton::Create(TvlCustomNavigatorButtons* AButtons, Boolean ADefaultVisible) {
  // A button starts visible as its default says; FDefaultVisible keeps that default apart from
  // later changes.
  FButtons = AButtons;
  FDefaultVisible = ADefaultVisible;
  FVisible = ADefaultVisible;
}

// The button set is the persistence owner, so a button is stored nested under its set.
TPersistent* TvlNavigatorButton::GetOwner() { return FButtons; }

// Null when the button has no set or the set has no navigator; the setters below check for it
// before notifying.
IvlNavigatorOwner* TvlNavigatorButton::Navigator() { return FButtons ? FButtons->Navigator() : nullptr; }

// Copies through the setters, so a relayout and change notices fire as for a direct change.
void TvlNavigatorButton::Assign(TPersistent* Source) {
  if (auto* b = Is<TvlNavigatorButton>(Source) ? static_cast<TvlNavigatorButton*>(Source) : nullptr) {
    SetEnabled(b->Enabled());
    SetHint(b->Hint());
    SetImageIndex(b->ImageIndex());
    SetVisible(b->Visible());
    // Assigned after SetVisible, which always marks the flag true, so the source's real flag wins.
    FIsVisibleAssigned = b->IsVisibleAssigned();
    FOnClick = b->OnClick();
    return;
  }
  inherited::Assign(Source);
}

// Both the user's Enabled and the set's verdict for this default index must hold; for example
// Prior is off at the first record even when Enabled is true.
Boolean TvlNavigatorButton::GetInternalEnabled() {
  return FEnabled && FButtons->GetButtonEnabled(FDefaultIndex);
}

// A disabled button ignores the click.
void TvlNavigatorButton::Click() {
  if (GetInternalEnabled()) DoClick();
}

// An assigned OnClick replaces all default handling: neither OnButtonClick nor DoButtonClick runs
// then.
void TvlNavigatorButton::DoClick() {
  if (Assigned(FOnClick)) {
    FOnClick(this);
    return;
  }
  // The handler or the action may free the host, and these buttons with it:
  // the host's component is held meanwhile, and a freed host acts no more.
  IvlNavigatorOwner* owner = FButtons->Navigator();
  TComponent* host = owner ? owner->GetOwnerComponent() : nullptr;
  std::optional<TDispatchHold> hold;
  if (host) hold.emplace(host);
  Boolean done = false;
  // The handler can set done to True to suppress the default action.
  if (Assigned(FButtons->OnButtonClick())) FButtons->OnButtonClick()(FButtons, FDefaultIndex, done);
  // The default action is also skipped when the host began destroying during the handler.
  if (!done && !(host && host->ComponentState().Contains(csDestroying))) FButtons->DoButtonClick(FDefaultIndex);
}

// A user image needs both an image list on the set and a non-negative index; otherwise the default
// strip shows the glyph at DefaultIndex.
Boolean TvlNavigatorButton::IsUserImage() { return FButtons->Images() && FImageIndex >= 0; }

TCustomImageList* TvlNavigatorButton::GetImages() {
  return IsUserImage() ? FButtons->Images() : static_cast<TCustomImageList*>(vlNavigatorDefaultImages());
}

Integer TvlNavigatorButton::GetImageIndexShown() { return IsUserImage() ? FImageIndex : FDefaultIndex; }

// For default glyphs a skin painter's glyph size wins; otherwise the size comes from the image
// list, 12 by 11 for the default strip.
TSize TvlNavigatorButton::GetImageSize() {
  if (!IsUserImage() && Navigator()) {
    TvlLookAndFeel* lf = Navigator()->GetHostLookAndFeel();
    if (lf && lf->SkinPainter()) return lf->SkinPainter()->NavigatorGlyphSize();
  }
  TCustomImageList* images = GetImages();
  return TSize{images->Width(), images->Height()};
}

// An empty hint falls back to the resource hint for the default index.
String TvlNavigatorButton::GetShownHint() { return FHint.empty() ? FButtons->GetButtonHint(FDefaultIndex) : FHint; }

// Only a visible button needs a relayout, but the host is told of the layout change either way.
void TvlNavigatorButton::SetEnabled(Boolean Value) {
  if (FEnabled == Value) return;
  FEnabled = Value;
  if (Navigator()) {
    if (FVisible) Navigator()->RelayoutNavigator();
    Navigator()->NotifyNavigatorChange(nckLayout);
  }
}

void TvlNavigatorButton::SetImageIndex(Integer Value) {
  if (FImageIndex == Value) return;
  FImageIndex = Value;
  if (Navigator()) {
    if (FVisible) Navigator()->RelayoutNavigator();
    Navigator()->NotifyNavigatorChange(nckLayout);
  }
}

// The flag is marked even when the value does not change; nckSize is sent because the count of
// visible buttons sets the navigator's width.
void TvlNavigatorButton::SetVisible(Boolean Value) {
  FIsVisibleAssigned = true;
  if (FVisible == Value) return;
  FVisible = Value;
  if (Navigator()) {
    Navigator()->RelayoutNavigator();
    Navigator()->NotifyNavigatorChange(nckSize);
  }
}

// A hint changes no layout, so only a property change is reported.
void TvlNavigatorButton::SetHint(const String& Value) {
  if (FHint == Value) return;
  FHint = Value;
  if (Navigator()) Navigator()->NotifyNavigatorChange(nckProperty);
}

void TvlNavigatorButton::SetOnClick(const TNotifyEvent& Value) {
  FOnClick = Value;
  if (Navigator()) Navigator()->NotifyNavigatorChange(nckProperty);
}

// --- Button sets -----------------------------------------------------------------------------------------

void TvlCustomNavigatorButtons::Create(IvlNavigatorOwner* ANavigator) {
  FNavigator = ANavigator;
  FImageChangeLink = New<TChangeLink>();
  // The change link is set up before the buttons exist, and ConfirmDelete defaults to true.
  FImageChangeLink->SetOnChange(TNotifyEvent(this, &TvlCustomNavigatorButtons::ImageListChange));
  CreateButtons();
  FConfirmDelete = true;
}

void TvlCustomNavigatorButtons::Destroy() {
  // Unregisters from the image list before freeing the link it holds.
  if (FImages) FImages->UnRegisterChanges(FImageChangeLink);
  FreeAndNil(FImageChangeLink);
  DestroyButtons();
  inherited::Destroy();
}

TPersistent* TvlCustomNavigatorButtons::GetOwner() {
  return FNavigator ? FNavigator->GetOwnerComponent() : nullptr;
}

void TvlCustomNavigatorButtons::CreateButtons() {
  for (Integer i = 0; i < vlNavigatorButtonCount; ++i) {
    // Every button but Append starts visible, and each default index equals its position in
    // FButtons.
    FButtons[i] = New<TvlNavigatorButton>(this, i != NBDI_APPEND);
    FButtons[i]->SetDefaultIndex(i);
  }
}

void TvlCustomNavigatorButtons::DestroyButtons() {
  for (TvlNavigatorButton*& b : FButtons) FreeAndNil(b);
}

void TvlCustomNavigatorButtons::Assign(TPersistent* Source) {
  if (auto* s = Is<TvlCustomNavigatorButtons>(Source) ? static_cast<TvlCustomNavigatorButtons*>(Source) : nullptr) {
    for (Integer i = 0; i < vlNavigatorButtonCount; ++i) FButtons[i]->Assign(s->Buttons(i));
    SetConfirmDelete(s->ConfirmDelete());
    SetImages(s->Images());
    SetOnButtonClick(s->OnButtonClick());
    return;
  }
  inherited::Assign(Source);
}

// The base verdict ignores the index: a button is enabled only when a host control exists and is
// enabled.
Boolean TvlCustomNavigatorButtons::GetButtonEnabled(Integer) {
  TWinControl* host = FNavigator ? FNavigator->GetHostControl() : nullptr;
  return host && host->Enabled();
}

String TvlCustomNavigatorButtons::GetButtonHint(Integer AButtonIndex) {
  // An out-of-range index gives an empty hint rather than reading past HintStrings.
  if (AButtonIndex < 0 || AButtonIndex >= vlNavigatorButtonCount) return String();
  return vlGetResourceStringText(HintStrings[AButtonIndex]);
}

// No bounds check: Index must lie in 0..vlNavigatorButtonCount-1.
void TvlCustomNavigatorButtons::ClickButton(Integer Index) { FButtons[Index]->Click(); }

TCustomImageList* TvlCustomNavigatorButtons::DefaultImages() { return vlNavigatorDefaultImages(); }

void TvlCustomNavigatorButtons::SetConfirmDelete(Boolean Value) {
  if (FConfirmDelete == Value) return;
  FConfirmDelete = Value;
  if (FNavigator) FNavigator->NotifyNavigatorChange(nckProperty);
}

void TvlCustomNavigatorButtons::SetImages(TCustomImageList* Value) {
  // Goes through vlAssignImageList with the host component; the layout notice below is sent even
  // when the list did not change.
  vlAssignImageList(Value, FImages, FImageChangeLink, FNavigator ? FNavigator->GetOwnerComponent() : nullptr);
  if (FNavigator) FNavigator->NotifyNavigatorChange(nckLayout);
}

void TvlCustomNavigatorButtons::SetOnButtonClick(const TvlNavigatorButtonClickEvent& Value) {
  FOnButtonClick = Value;
  if (FNavigator) FNavigator->NotifyNavigatorChange(nckProperty);
}

// A changed image list can change glyph sizes, so the buttons are laid out again.
void TvlCustomNavigatorButtons::ImageListChange(TObject*) {
  if (FNavigator) FNavigator->RelayoutNavigator();
}

Boolean TvlNavigatorControlButtons::GetButtonEnabled(Integer AButtonIndex) {
  IvlNavigator* control = GetControl();
  // Without a control, or with the host disabled, every button is off.
  if (!control || !inherited::GetButtonEnabled(AButtonIndex)) return false;
  // Only Filter stays usable while the data is inactive.
  if (!control->IsDataActive() && AButtonIndex != NBDI_FILTER) return false;
  switch (AButtonIndex) {
    case NBDI_FIRST:
    case NBDI_PRIORPAGE:
    // At the first record, First, PriorPage and Prior are off while the forward buttons stay on,
    // and the reverse holds at the last.
    case NBDI_PRIOR: return !control->IsAtFirstRecord();
    case NBDI_NEXT:
    case NBDI_NEXTPAGE:
    case NBDI_LAST: return !control->IsAtLastRecord();
    case NBDI_INSERT: return control->IsInsertAllowed();
    case NBDI_APPEND: return control->IsAppendAllowed();
    case NBDI_DELETE: return control->IsDeleteAllowed();
    // Edit is off while already editing; Post and Cancel are on only while editing.
    case NBDI_EDIT: return control->IsEditAllowed() && !control->IsInEditState();
    case NBDI_POST:
    case NBDI_CANCEL: return control->IsInEditState();
    case NBDI_GOTOBOOKMARK: return control->HasSavedBookmark();
    // Refresh, SaveBookmark and Filter fall here and stay enabled.
    default: return true;
  }
}

void TvlNavigatorControlButtons::DoButtonClick(Integer AButtonIndex) {
  // A refused action may have changed the data's state before raising (an
  // insert whose follow-up fails stays inserting): the buttons follow either way.
  Finally refresh([&] {
    if (Navigator()) Navigator()->RefreshButtonStates();
  });
  IvlNavigator* control = GetControl();
  if (!control) return;
  // With ConfirmDelete, only OK runs the delete; a cancelled dialog does nothing, though the
  // buttons still refresh through the Finally.
  if (AButtonIndex == NBDI_DELETE && ConfirmDelete()) {
    if (MessageDlg(vlGetResourceStringText(vlNavigator_DeleteRecordQuestion), mtConfirmation,
                   TMsgDlgButtons{mbOK, mbCancel}, 0) == mrOk)
      control->ExecuteNavigatorAction(AButtonIndex);
  } else {
    control->ExecuteNavigatorAction(AButtonIndex);
  }
}

void TvlNavigatorControlButtons::ReleaseBookmark() {
  IvlNavigator* control = GetControl();
  // Drops the bookmark only when one is saved.
  if (control && control->HasSavedBookmark()) control->DropSavedBookmark();
}

// --- Control notifier -------------------------------------------------------------------------------------

void TvlNavigatorControlNotifier::AddNavigator(IvlNavigatorOwner* ANavigator) {
  // A host already in the list is not added twice.
  if (std::find(FList.begin(), FList.end(), ANavigator) == FList.end()) FList.push_back(ANavigator);
}

void TvlNavigatorControlNotifier::RemoveNavigator(IvlNavigatorOwner* ANavigator) {
  // Removes every entry for the host, or nothing when it is absent.
  FList.erase(std::remove(FList.begin(), FList.end(), ANavigator), FList.end());
}

void TvlNavigatorControlNotifier::RefreshNavigatorButtons() {
  // A host may leave the list while it refreshes: walk a copy.
  const std::vector<IvlNavigatorOwner*> hosts = FList;
  for (IvlNavigatorOwner* host : hosts) host->RefreshButtonStates();
}

// --- View info: life and layout ------------------------------------------------------------------------------

void TvlNavigatorViewInfo::Create(IvlNavigatorOwner* ANavigator, Boolean AIsInplace) {
  FNavigator = ANavigator;
  FIsInplace = AIsInplace;
  // The canvas wraps no canvas until Paint binds the host's paint canvas; both timers have no
  // owner, start disabled and are freed in Destroy.
  FCanvas = New<TvlCanvas>(static_cast<TCanvas*>(nullptr));
  FButtonPressTimer = New<TvlTimer>(static_cast<TComponent*>(nullptr));
  FButtonPressTimer->SetEnabled(false);
  FButtonPressTimer->SetOnTimer(TNotifyEvent(this, &TvlNavigatorViewInfo::ButtonPressTimerHandler));
  FHintTimer = New<TvlTimer>(static_cast<TComponent*>(nullptr));
  FHintTimer->SetEnabled(false);
  FHintTimer->SetInterval(kHintPause);
  FHintTimer->SetOnTimer(TNotifyEvent(this, &TvlNavigatorViewInfo::HintTimerHandler));
}

void TvlNavigatorViewInfo::Destroy() {
  // A button action running from the repeat timer learns that it is gone.
  vlClearObjectLinks(this);
  FreeAndNil(FCanvas);
  FreeAndNil(FButtonPressTimer);
  FreeAndNil(FHintTimer);
  // Runs after the timers are freed, so a hint timer can no longer bring the window back.
  ReleaseHintWindow();
  Clear();
  inherited::Destroy();
}

// The hot and pressed pointers are dropped before the view infos they point to are freed, so none
// are left dangling.
void TvlNavigatorViewInfo::Clear() {
  FIsDirty = true;
  FHotTrackButtonViewInfo = nullptr;
  FPressedButtonViewInfo = nullptr;
  for (TvlNavigatorButtonViewInfo* v : FButtons) Free(v);
  FButtons.clear();
}

TvlCustomLookAndFeelPainterClass TvlNavigatorViewInfo::Painter() {
  TvlLookAndFeel* lf = FNavigator->GetHostLookAndFeel();
  // Without a look-and-feel, the base painter class is used.
  return lf ? lf->GetAvailablePainter(totButton) : TvlCustomLookAndFeelPainterClass(ClassOf<TvlCustomLookAndFeelPainter>());
}

Boolean TvlNavigatorViewInfo::HostWindowExists() {
  TWinControl* host = FNavigator->GetHostControl();
  return host && host->HandleAllocated();
}

// Rebuilds FButtons to hold one view info per visible button, then sizes them; hot and pressed are
// remembered by button rather than by view info and pointed at the new entries afterwards.
void TvlNavigatorViewInfo::CheckSize(Integer& AWidth, Integer& AHeight, Boolean ACheckMinHeight) {
  TRect area;
  FNavigator->GetNavigatorArea(area);
  FIsDirty = true;
  TvlNavigatorButton* hot = FHotTrackButtonViewInfo ? FHotTrackButtonViewInfo->Button : nullptr;
  TvlNavigatorButton* pressed = FPressedButtonViewInfo ? FPressedButtonViewInfo->Button : nullptr;
  FHotTrackButtonViewInfo = nullptr;
  FPressedButtonViewInfo = nullptr;
  TvlCustomNavigatorButtons* set = FNavigator->GetButtonSet();
  size_t visible = 0;
  for (Integer i = 0; i < set->ButtonCount(); ++i)
    if (set->Buttons(i)->Visible()) ++visible;
  while (FButtons.size() > visible) {
    Free(FButtons.back());
    FButtons.pop_back();
  }
  while (FButtons.size() < visible) FButtons.push_back(New<TvlNavigatorButtonViewInfo>());

  // Borders of the middle button in a group of three.
  const TRect borders = Painter()->ButtonGroupBorderSizes(3, 1);
  std::vector<Integer> widths;
  Integer sum = 0, height = 0;
  size_t n = 0;
  for (Integer i = 0; i < set->ButtonCount(); ++i) {
    TvlNavigatorButton* button = set->Buttons(i);
    if (!button->Visible()) continue;
    TvlNavigatorButtonViewInfo* v = FButtons[n++];
    v->Button = button;
    if (button == hot) FHotTrackButtonViewInfo = v;
    if (button == pressed) FPressedButtonViewInfo = v;
    const TSize image = button->GetImageSize();
    // Each button is its glyph width plus left and right borders plus one; its height counts the
    // glyph only when ACheckMinHeight is set.
    const Integer w = image.cx + borders.Left + borders.Right + 1;
    Integer h = borders.Top + borders.Bottom + 1;
    if (ACheckMinHeight) h += image.cy;
    widths.push_back(w);
    sum += w;
    height = std::max(height, h);
  }
  AHeight = std::max(AHeight, height);
  Integer extra = 0;
  // A narrow width grows to the sum; a wider one is split evenly and the remainder dropped, for
  // example 10 buttons summing 200 in a width of 247 give extra 4, AWidth 240 and 24-pixel
  // buttons.
  if (AWidth < sum) {
    AWidth = sum;
  } else {
    extra = visible ? (AWidth - sum) / Integer(visible) : 0;
    AWidth = extra * Integer(visible) + sum;
  }
  Integer x = area.Left;
  for (size_t k = 0; k < FButtons.size(); ++k) {
    const Integer w = widths[k] + extra;
    // Buttons sit side by side from the area's left edge, each spanning the full height AHeight.
    FButtons[k]->Bounds = TRect{x, area.Top, x + w, area.Top + AHeight};
    x += w;
  }
}

// Lays out within the current area and caches each button's enabled state and shown hint, which
// GetButtonState and painting read instead of asking again.
void TvlNavigatorViewInfo::Calculate() {
  TRect area;
  FNavigator->GetNavigatorArea(area);
  Integer w = area.Width(), h = area.Height();
  CheckSize(w, h, false);
  for (TvlNavigatorButtonViewInfo* v : FButtons) {
    v->Enabled = v->Button->GetInternalEnabled();
    v->Hint = v->Button->GetShownHint();
  }
  FIsDirty = false;
}

// When the area already has the computed size, only a repaint is needed; otherwise the host is
// asked to resize through nckSize.
void TvlNavigatorViewInfo::Relayout() {
  TRect area;
  FNavigator->GetNavigatorArea(area);
  MakeIsDirty();
  Integer w = area.Width(), h = area.Height();
  CheckSize(w, h, false);
  if (w == area.Width() && h == area.Height()) {
    if (HostWindowExists()) FNavigator->GetHostControl()->Invalidate();
  } else {
    FNavigator->NotifyNavigatorChange(nckSize);
  }
}

TvlNavigatorButtonViewInfo* TvlNavigatorViewInfo::GetButtonViewInfoAt(const TPoint& pt) {
  for (TvlNavigatorButtonViewInfo* v : FButtons)
    if (PtInRect(&v->Bounds, pt)) return v;
  return nullptr;
}

TvlNavigatorButton* TvlNavigatorViewInfo::GetButtonAt(const TPoint& pt) {
  TvlNavigatorButtonViewInfo* v = GetButtonViewInfoAt(pt);
  return v ? v->Button : nullptr;
}

TvlNavigatorButtonViewInfo* TvlNavigatorViewInfo::GetButtonViewInfoByButton(TvlNavigatorButton* AButton) {
  for (TvlNavigatorButtonViewInfo* v : FButtons)
    if (v->Button == AButton) return v;
  return nullptr;
}

// Only the buttons whose enabled state changed are repainted.
void TvlNavigatorViewInfo::UpdateButtonsEnabled() {
  for (TvlNavigatorButtonViewInfo* v : FButtons) {
    const Boolean enabled = v->Button->GetInternalEnabled();
    if (v->Enabled == enabled) continue;
    v->Enabled = enabled;
    InvalidateButton(v);
  }
}

// --- Painting ------------------------------------------------------------------------------------------------

TvlButtonState TvlNavigatorViewInfo::GetButtonState(TvlNavigatorButtonViewInfo* AViewInfo) {
  // Disabled wins; pressed shows only while the pointer is still over the pressed button, so
  // dragging off shows it hot-free and normal.
  if (!AViewInfo->Enabled) return vlbsDisabled;
  if (AViewInfo == FHotTrackButtonViewInfo) return AViewInfo == FPressedButtonViewInfo ? vlbsPressed : vlbsHot;
  return vlbsNormal;
}

TRect TvlNavigatorViewInfo::GlyphRect(TvlNavigatorButtonViewInfo* AViewInfo, Integer APosition,
                                      TvlButtonState AState) {
  TvlCustomLookAndFeelPainterClass painter = Painter();
  const Integer count = ButtonCount();
  const TRect r = painter->AdjustGroupButtonDisplayRect(AViewInfo->Bounds, count, APosition);
  const TRect content = vlDeflateRectBy(r, painter->ButtonGroupBorderSizes(count, APosition));
  const TSize size = AViewInfo->Button->GetImageSize();
  TRect g;
  // The glyph is centred in the content area: a 24-pixel-wide content with a 12-pixel glyph starts
  // 6 in.
  g.Left = content.Left + (content.Width() - size.cx) / 2;
  g.Top = content.Top + (content.Height() - size.cy) / 2;
  g.Right = g.Left + size.cx;
  g.Bottom = g.Top + size.cy;
  // A pressed glyph shifts one pixel right and down.
  if (AState == vlbsPressed) OffsetRect(&g, 1, 1);
  return g;
}

void TvlNavigatorViewInfo::DrawButton(TvlNavigatorButtonViewInfo* AViewInfo, Integer APosition) {
  // Buttons outside the clip are skipped at once.
  if (!FCanvas->RectVisible(AViewInfo->Bounds)) return;
  TvlCustomLookAndFeelPainterClass painter = Painter();
  const Integer count = ButtonCount();
  const TvlButtonState state = GetButtonState(AViewInfo);
  const TRect r = painter->AdjustGroupButtonDisplayRect(AViewInfo->Bounds, count, APosition);
  if (r.Width() <= 0 || r.Height() <= 0) return;
  TRect glyph = GlyphRect(AViewInfo, APosition, state);
  // The button is composed in an off-screen 32-bit bitmap of the display rect and copied to the
  // canvas in one BitBlt.
  TBitmap* bitmap = New<TBitmap>();
  Finally freeBitmap([&] { Free(bitmap); });
  bitmap->SetPixelFormat(pf32bit);
  bitmap->SetWidth(r.Width());
  bitmap->SetHeight(r.Height());
  TvlCanvas* bitmapCanvas = New<TvlCanvas>(bitmap->Canvas());
  Finally freeCanvas([&] { Free(bitmapCanvas); });
  const TRect local{0, 0, r.Width(), r.Height()};
  TWinControl* host = FNavigator->GetHostControl();
  // What lies under the host there, r's top-left at the bitmap's origin.
  if (host) vlDrawTransparentBackground(host, bitmapCanvas, r);
  painter->DrawButtonInGroup(bitmapCanvas, local, state, count, APosition, clWindow);
  TvlNavigatorButton* button = AViewInfo->Button;
  TRect localGlyph = glyph;
  // The glyph rect is moved into the bitmap's coordinates before drawing.
  OffsetRect(&localGlyph, -r.Left, -r.Top);
  painter->DrawNavigatorGlyph(bitmapCanvas, button->GetImages(), button->GetImageIndexShown(), button->DefaultIndex(),
                              localGlyph, state != vlbsDisabled, button->IsUserImage());
  BitBlt(FCanvas->Canvas()->Handle(), r.Left, r.Top, r.Width(), r.Height(), bitmap->Canvas()->Handle(), 0, 0,
         SRCCOPY);
  // The focus rect goes on the real canvas after the copy, one pixel outside the glyph, only with
  // a tab stop and a focused host.
  if (FNavigator->HasTabStop() && button == FocusedButton() && FNavigator->IsHostFocused()) {
    TRect focus = glyph;
    InflateRect(&focus, 1, 1);
    FCanvas->DrawFocusRect(focus);
  }
  // With the XP painter the button is clipped out, so the group border drawn later in Paint cannot
  // cover it.
  if (painter->InheritsFrom(TvlCustomLookAndFeelPainterClass(ClassOf<TvlWinXPLookAndFeelPainter>())))
    FCanvas->ExcludeClipRect(AViewInfo->Bounds);
}

void TvlNavigatorViewInfo::Paint() {
  // The paint canvas is bound again on each paint.
  FCanvas->SetCanvas(FNavigator->GetPaintCanvas());
  if (FIsDirty) Calculate();
  for (size_t i = 0; i < FButtons.size(); ++i) DrawButton(FButtons[i], Integer(i));
  TRect area;
  FNavigator->GetNavigatorArea(area);
  TWinControl* host = FNavigator->GetHostControl();
  const Boolean hostEnabled = host && host->Enabled();
  const Boolean designing = host && host->ComponentState().Contains(csDesigning);
  // The border shows selected when FIsSelected is set, or for an enabled non-inplace navigator at
  // design time.
  Painter()->DrawButtonGroupBorder(FCanvas, area, FIsInplace && hostEnabled,
                                   FIsSelected || (!FIsInplace && designing && hostEnabled));
  // An inplace navigator clips its area out after painting.
  if (FIsInplace) FCanvas->ExcludeClipRect(area);
}

void TvlNavigatorViewInfo::InvalidateButton(TvlNavigatorButtonViewInfo* AViewInfo) {
  // Does nothing for a null view info or before the host has a window; the FALSE keeps the
  // background from being erased.
  if (!AViewInfo || !HostWindowExists()) return;
  InvalidateRect(FNavigator->GetHostControl()->Handle(), &AViewInfo->Bounds, FALSE);
}

void TvlNavigatorViewInfo::UpdateSelected() {
  // Selection shows only with hot-tracking painters.
  if (!Painter()->IsButtonHotTrack()) return;
  const Boolean selected = FHotTrackButtonViewInfo || FPressedButtonViewInfo || FNavigator->IsHostFocused();
  if (selected == FIsSelected || !HostWindowExists()) return;
  FIsSelected = selected;
  TRect area;
  FNavigator->GetNavigatorArea(area);
  HWND wnd = FNavigator->GetHostControl()->Handle();
  // Only the one-pixel frame ring, the area minus the area shrunk by one, is invalidated, since
  // only the border shows selection.
  HRGN outer = CreateRectRgnIndirect(&area);
  TRect inner = area;
  InflateRect(&inner, -1, -1);
  HRGN innerRgn = CreateRectRgnIndirect(&inner);
  CombineRgn(outer, outer, innerRgn, RGN_DIFF);
  InvalidateRgn(wnd, outer, FALSE);
  DeleteObject(innerRgn);
  DeleteObject(outer);
}

// --- Focus among the buttons -----------------------------------------------------------------------------------

TvlNavigatorButton* TvlNavigatorViewInfo::FocusedButton() {
  // A hidden focused button falls back to the first visible one, or to null when none is visible,
  // and the result is cached.
  if (FFocusedButton && FFocusedButton->Visible()) return FFocusedButton;
  TvlCustomNavigatorButtons* set = FNavigator->GetButtonSet();
  FFocusedButton = nullptr;
  for (Integer i = 0; i < set->ButtonCount(); ++i)
    if (set->Buttons(i)->Visible()) {
      FFocusedButton = set->Buttons(i);
      break;
    }
  return FFocusedButton;
}

void TvlNavigatorViewInfo::SetFocusedButton(TvlNavigatorButton* Value) {
  if (FFocusedButton == Value) return;
  // Both the old and the new focused button are repainted.
  InvalidateButton(GetButtonViewInfoByButton(FFocusedButton));
  FFocusedButton = Value;
  InvalidateButton(GetButtonViewInfoByButton(FFocusedButton));
}

void TvlNavigatorViewInfo::PressArrowKey(Boolean ALeftKey) {
  TvlCustomNavigatorButtons* set = FNavigator->GetButtonSet();
  TvlNavigatorButton* current = FocusedButton();
  if (!current) return;
  const Integer step = ALeftKey ? -1 : 1;
  // Walks by default index, skips hidden buttons and stops at either end without wrapping.
  for (Integer i = current->DefaultIndex() + step; i >= 0 && i < set->ButtonCount(); i += step)
    if (set->Buttons(i)->Visible()) {
      SetFocusedButton(set->Buttons(i));
      return;
    }
}

// Entering and leaving both repaint the focused button, whose focus rect depends on IsHostFocused,
// and update the border.
void TvlNavigatorViewInfo::DoEnter() {
  InvalidateButton(GetButtonViewInfoByButton(FocusedButton()));
  UpdateSelected();
}

void TvlNavigatorViewInfo::DoExit() {
  InvalidateButton(GetButtonViewInfoByButton(FocusedButton()));
  UpdateSelected();
}

// --- Mouse and auto-repeat -----------------------------------------------------------------------------------------

void TvlNavigatorViewInfo::MouseDown(Integer X, Integer Y) {
  // A press hides any hint; pressing a disabled button or empty space only updates the selection.
  FHintTimer->SetEnabled(false);
  ShowHint(false);
  TvlNavigatorButtonViewInfo* v = GetButtonViewInfoAt(TPoint{X, Y});
  if (v && GetButtonState(v) != vlbsDisabled) {
    // The first repeat waits the longer delay, and the timer handler then shortens it.
    FButtonPressTimer->SetInterval(kFirstRepeatDelay);
    FButtonPressTimer->SetEnabled(true);
    FPressedButtonViewInfo = v;
    SetFocusedButton(v->Button);
    InvalidateButton(v);
  }
  UpdateSelected();
}

void TvlNavigatorViewInfo::MouseMove(Integer X, Integer Y) {
  TvlNavigatorButtonViewInfo* v = GetButtonViewInfoAt(TPoint{X, Y});
  // A change of hot button repaints only the enabled ones; a hint already showing moves to the new
  // button at once, or else the hint timer restarts.
  if (v != FHotTrackButtonViewInfo) {
    if (FHotTrackButtonViewInfo && FHotTrackButtonViewInfo->Enabled) InvalidateButton(FHotTrackButtonViewInfo);
    FHotTrackButtonViewInfo = v;
    if (v && v->Enabled) InvalidateButton(v);
    if (FHintWindowShowing)
      ShowHint(true);
    else
      FHintTimer->SetEnabled(true);
  }
  // Leaving all buttons hides the hint.
  if (!FHotTrackButtonViewInfo) ShowHint(false);
  UpdateSelected();
}

void TvlNavigatorViewInfo::MouseUp(Integer X, Integer Y) {
  FButtonPressTimer->SetEnabled(false);
  TvlNavigatorButtonViewInfo* pressed = FPressedButtonViewInfo;
  // Pressed is cleared before any click, so the click runs with no button pressed.
  FPressedButtonViewInfo = nullptr;
  InvalidateButton(pressed);
  FHintTimer->SetEnabled(true);
  UpdateSelected();
  const TPoint p{X, Y};
  // The drawn state may be stale (the data closed or the host was disabled
  // without a refresh): act only when the button is enabled now as well.
  if (pressed && PtInRect(&pressed->Bounds, p) && pressed->Enabled && pressed->Button->GetInternalEnabled())
    pressed->Button->DoClick();
}

// The timer calls MouseUp with (-1, -1) when it finds the left button released.
void TvlNavigatorViewInfo::ButtonPressTimerHandler(TObject*) {
  BYTE keys[256] = {};
  GetKeyboardState(keys);
  // Polls the button's physical state: the high bit marks it down.
  if (!(keys[VK_LBUTTON] & 0x80)) {
    FButtonPressTimer->SetEnabled(false);
    MouseUp(-1, -1);
    return;
  }
  // After the first 400, repeats come every 100; only Prior and Next repeat, and only while the
  // pointer stays over the pressed button.
  FButtonPressTimer->SetInterval(kRepeatInterval);
  TvlNavigatorButtonViewInfo* v = FHotTrackButtonViewInfo;
  if (v && v == FPressedButtonViewInfo && v->Enabled &&
      (v->Button->DefaultIndex() == NBDI_PRIOR || v->Button->DefaultIndex() == NBDI_NEXT) &&
      v->Button->GetInternalEnabled()) {
    // The action may free the host, and this view info with it, before it fails.
    TvlObjectLinkScope alive(this);
    try {
      v->Button->DoClick();
    } catch (...) {
      // The timer is stopped only if this view info still exists, and the error passes on.
      if (alive.Alive()) FButtonPressTimer->SetEnabled(false);
      throw;
    }
  }
}

// --- Hints -------------------------------------------------------------------------------------------------------

void TvlNavigatorViewInfo::ReleaseHintWindow() {
  if (FHintWindow) {
    // The window's handle is released before the object is freed.
    FHintWindow->ReleaseHandle();
    FreeAndNil(FHintWindow);
  }
}

void TvlNavigatorViewInfo::HintTimerHandler(TObject*) { ShowHint(true); }

void TvlNavigatorViewInfo::ShowHint(Boolean AShow) {
  // Always hides first and stops the timer, so ShowHint(false) just hides.
  ReleaseHintWindow();
  FHintTimer->SetEnabled(false);
  FHintWindowShowing = false;
  if (!AShow || !FHotTrackButtonViewInfo || !FNavigator->HintsEnabled()) return;
  String text = FHotTrackButtonViewInfo->Button->GetShownHint();
  const size_t bar = text.find(u'|');
  // Only the text before the first '|' is shown: "Next record|Moves on" shows "Next record".
  if (bar != String::npos) text.resize(bar);
  if (text.empty() || !vlCanControlHotTrack(FNavigator->GetHostControl())) return;
  // Created without an owner and freed by ReleaseHintWindow.
  FHintWindow = CreateFrom(Application->HintWindowClass(), static_cast<TComponent*>(nullptr));
  FHintWindow->SetColor(Application->HintColor());
  TRect r = FHintWindow->CalcHintRect(Screen->Width(), text, nullptr);
  TSize cursor{};
  vlGetCursorSize(cursor);
  const TPoint p = Mouse()->CursorPos();
  // Placed below the cursor by the cursor's height, its width bounded by the screen width.
  OffsetRect(&r, p.X, p.Y + cursor.cy);
  FHintWindow->SetParentWindow(Application->Handle());
  FHintWindow->ActivateHint(r, text);
  FHintWindowShowing = true;
}
