/*
 * Lays out, hit-tests and paints a record view's filter box strip and its buttons.
 * TvlGridFilterViewInfo creates a TvlGridFilterButtonsViewInfo, which creates the four buttons in
 * a fixed order; the strip's Calculate places the strip first and then the buttons inside its
 * bounds, and the strip's text area shrinks by the widths of the left and right button groups. Hit
 * tests try the buttons before the strip's text. Button visibility and clicks read and change the
 * view's filter criteria directly, and the painter draws the panel, the text, then each visible
 * button.
 */
#include "lib/grid/filtering/vlGridFilterBox.h"

#include <algorithm>
#include <cmath>

#include "lib/data/vlDataController.h"
#include "lib/data/vlFilter.h"
#include "lib/foundation/nbCore.h"
#include "lib/foundation/vlGraphics.h"
#include "lib/foundation/vlGeometry.h"
#include "lib/grid/core/vlGridConsts.h"
#include "lib/grid/records/vlGridRecordView.h"
#include "lib/grid/filtering/vlGridFilterPopup.h"
#include "lib/grid/records/vlGridRecordViewController.h"
#include "lib/grid/filtering/vlGridRecordViewFiltering.h"
#include "lib/grid/records/vlGridRecordViewHitTests.h"
#include "lib/grid/records/vlGridRecordViewStyles.h"
#include "lib/lookandfeel/vlLookAndFeelPainters.h"

CL_IMPLEMENT_CLASS(TvlCustomGridFilterButtonViewInfo)
CL_IMPLEMENT_CLASS(TvlGridFilterCloseButtonViewInfo)
CL_IMPLEMENT_CLASS(TvlGridFilterActivateButtonViewInfo)
CL_IMPLEMENT_CLASS(TvlGridFilterCustomizeButtonViewInfo)
CL_IMPLEMENT_CLASS(TvlGridFilterDropDownButtonViewInfo)
CL_IMPLEMENT_CLASS(TvlGridFilterButtonsViewInfo)
CL_IMPLEMENT_CLASS(TvlGridFilterViewInfo)
CL_IMPLEMENT_CLASS(TvlGridFilterPainter)
CL_IMPLEMENT_CLASS(TvlCustomGridFilterButtonPainter)
CL_IMPLEMENT_CLASS(TvlGridFilterCloseButtonPainter)
CL_IMPLEMENT_CLASS(TvlGridFilterActivateButtonPainter)
CL_IMPLEMENT_CLASS(TvlGridFilterDropDownButtonPainter)
CL_IMPLEMENT_CLASS(TvlGridFilterCustomizeButtonPainter)

namespace {

// The gap between neighbouring buttons and between the button groups and the strip's edges;
// Height, PartWidth and Calculate all add it.
constexpr Integer kButtonSpace = 4;
// The drop-down arrow stands this far after the end of the filter text.
constexpr Integer kDropDownTextOffset = 9;

// The filter criteria of the view's data controller, which the buttons and the strip share.
TvlDataFilterCriteria* ViewFilter(TvlCustomGridTableView* AView) { return AView->DataController()->Filter(); }

}  // namespace

// --- Buttons ------------------------------------------------------------------------------------

void TvlCustomGridFilterButtonViewInfo::Create(TvlGridFilterButtonsViewInfo* AContainer) {
  // FilterViewInfo() goes through the container, so AContainer must already know its filter view
  // info; TvlGridFilterButtonsViewInfo::Create sets it before CreateItems.
  FContainer = AContainer;
  inherited::Create(AContainer->FilterViewInfo()->GridViewInfo());
}

TvlCustomGridTableView* TvlCustomGridFilterButtonViewInfo::GridView() const {
  return static_cast<TvlCustomGridTableView*>(inherited::GridView());
}

TvlGridFilterViewInfo* TvlCustomGridFilterButtonViewInfo::FilterViewInfo() const {
  return FContainer->FilterViewInfo();
}

// Each concrete button overrides this, so Alignment() on the base class aborts.
TvlGridFilterButtonAlignment TvlCustomGridFilterButtonViewInfo::GetAlignment() { AbstractError(); }

TvlCanvas* TvlCustomGridFilterButtonViewInfo::GetCanvas() { return vlGetScreenCanvas(); }

TvlDataFilterCriteria* TvlCustomGridFilterButtonViewInfo::Filter() const { return ViewFilter(GridView()); }

Integer TvlGridFilterCloseButtonViewInfo::CalculateHeight() { return LookAndFeelPainter()->FilterCloseButtonSize().Y; }
Integer TvlGridFilterCloseButtonViewInfo::CalculateWidth() { return LookAndFeelPainter()->FilterCloseButtonSize().X; }
// Close and activate show only while the filter holds criteria, so a click on close hides both at
// the next layout.
Boolean TvlGridFilterCloseButtonViewInfo::GetVisible() { return !Filter()->IsEmpty(); }
TClass TvlGridFilterCloseButtonViewInfo::GetHitTestClass() { return ClassOf<TvlGridFilterCloseButtonHitTest>(); }
TvlCustomGridCellPainterClass TvlGridFilterCloseButtonViewInfo::GetPainterClass() {
  return ClassOf<TvlGridFilterCloseButtonPainter>();
}
void TvlGridFilterCloseButtonViewInfo::Click() { Filter()->Clear(); }

Integer TvlGridFilterActivateButtonViewInfo::CalculateHeight() {
  return LookAndFeelPainter()->FilterActivateButtonSize().Y;
}
Integer TvlGridFilterActivateButtonViewInfo::CalculateWidth() {
  return LookAndFeelPainter()->FilterActivateButtonSize().X;
}
Boolean TvlGridFilterActivateButtonViewInfo::GetVisible() { return !Filter()->IsEmpty(); }
Boolean TvlGridFilterActivateButtonViewInfo::Checked() { return Filter()->Active(); }
TClass TvlGridFilterActivateButtonViewInfo::GetHitTestClass() {
  return ClassOf<TvlGridFilterActivateButtonHitTest>();
}
TvlCustomGridCellPainterClass TvlGridFilterActivateButtonViewInfo::GetPainterClass() {
  return ClassOf<TvlGridFilterActivateButtonPainter>();
}
// Switches the filter on or off and keeps its criteria.
void TvlGridFilterActivateButtonViewInfo::Click() { Filter()->SetActive(!Filter()->Active()); }

Integer TvlGridFilterCustomizeButtonViewInfo::CalculateHeight() {
  TvlCustomLookAndFeelPainterClass P = LookAndFeelPainter();
  // Border on both sides, the text with its offset, and the button's text offset on both sides:
  // border 2, text 13 and offset 3 give 4 + 13 + 6 = 23.
  return 2 * P->ButtonBorderSize() + TextHeightWithOffset() + 2 * P->ButtonTextOffset();
}
Integer TvlGridFilterCustomizeButtonViewInfo::CalculateWidth() {
  TvlCustomLookAndFeelPainterClass P = LookAndFeelPainter();
  return 2 * P->ButtonBorderSize() + TextWidthWithOffset() + 2 * P->ButtonTextOffset();
}
// Shown only while the filter box's CustomizeDialog option is set.
Boolean TvlGridFilterCustomizeButtonViewInfo::GetVisible() { return GridView()->FilterBox()->CustomizeDialog(); }
String TvlGridFilterCustomizeButtonViewInfo::GetText() {
  return vlGetResourceStringText(svlGridFilterCustomizeButtonCaption);
}
void TvlGridFilterCustomizeButtonViewInfo::GetViewParams(TvlViewParams& AParams) {
  FilterViewInfo()->GetViewParams(AParams);
}
TClass TvlGridFilterCustomizeButtonViewInfo::GetHitTestClass() {
  return ClassOf<TvlGridFilterCustomizeButtonHitTest>();
}
TvlCustomGridCellPainterClass TvlGridFilterCustomizeButtonViewInfo::GetPainterClass() {
  return ClassOf<TvlGridFilterCustomizeButtonPainter>();
}
void TvlGridFilterCustomizeButtonViewInfo::Click() { GridView()->Filtering()->RunCustomizeDialog(nullptr); }

// The arrow takes the close button's size.
Integer TvlGridFilterDropDownButtonViewInfo::CalculateHeight() {
  return LookAndFeelPainter()->FilterCloseButtonSize().Y;
}
Integer TvlGridFilterDropDownButtonViewInfo::CalculateWidth() {
  return LookAndFeelPainter()->FilterCloseButtonSize().X;
}
// Visible exactly when the strip hot-tracks, that is, when the view's remembered-filters list is
// available.
Boolean TvlGridFilterDropDownButtonViewInfo::GetVisible() { return FilterViewInfo()->GetHotTrack(); }
TClass TvlGridFilterDropDownButtonViewInfo::GetHitTestClass() {
  return ClassOf<TvlGridFilterDropDownButtonHitTest>();
}
TvlCustomGridCellPainterClass TvlGridFilterDropDownButtonViewInfo::GetPainterClass() {
  return ClassOf<TvlGridFilterDropDownButtonPainter>();
}

TvlCustomGridPopup* TvlGridFilterDropDownButtonViewInfo::GetPopup() {
  TvlCustomGridTableController* C = GridView()->Controller();
  // Only returns a popup the controller already has, so asking for it never builds one.
  return C && C->HasFilterMRUItemsPopup() ? C->FilterMRUItemsPopup() : nullptr;
}

void TvlGridFilterDropDownButtonViewInfo::ShowPopup() {
  // The getter is called for its effect of making the popup, so that the inherited ShowPopup finds
  // it through GetPopup.
  if (TvlCustomGridTableController* C = GridView()->Controller()) C->FilterMRUItemsPopup();
  inherited::ShowPopup();
}

TRect TvlGridFilterDropDownButtonViewInfo::GetPopupOwnerBounds() {
  TRect R = Bounds;
  // The list's texts line up with the filter text.
  R.Left = FilterViewInfo()->TextAreaBounds().Left;
  // Moving left by the popup's text indent makes its item texts start under the filter text: a
  // text area left of 40 and an indent of 6 give 34.
  if (auto* Popup = static_cast<TvlGridFilterMRUItemsPopup*>(GetPopup())) R.Left -= Popup->TextIndent();
  return R;
}

void TvlGridFilterDropDownButtonViewInfo::StateChanged(TvlGridCellState APrevState) {
  inherited::StateChanged(APrevState);
  // When a press on the arrow ends, the strip leaves its pressed state too, except while the strip
  // is being destroyed; this undoes the press that StateChanged of the strip passes on to the
  // arrow.
  if (APrevState == gcsPressed && State() != gcsPressed && !FilterViewInfo()->IsDestroying())
    FilterViewInfo()->SetState(gcsNone);
}

// --- The buttons' container ---------------------------------------------------------------------

void TvlGridFilterButtonsViewInfo::Create(TvlGridFilterViewInfo* AFilterViewInfo) {
  // Set before CreateItems, because each button's Create reaches the grid view info through this
  // pointer.
  FFilterViewInfo = AFilterViewInfo;
  CreateItems();
}

void TvlGridFilterButtonsViewInfo::Destroy() {
  DestroyItems();
  inherited::Destroy();
}

TvlCustomGridFilterButtonViewInfo* TvlGridFilterButtonsViewInfo::AddItem(
    TvlCustomGridFilterButtonViewInfoClass AItemClass) {
  // The cast picks the Create overload that takes the container over the inherited one.
  auto* Result = CreateFrom(AItemClass,
                            static_cast<void (TvlCustomGridFilterButtonViewInfo::*)(TvlGridFilterButtonsViewInfo*)>(
                                &TvlCustomGridFilterButtonViewInfo::Create),
                            this);
  FItems.push_back(Result);
  return Result;
}

void TvlGridFilterButtonsViewInfo::CreateItems() {
  AddItem(ClassOf<TvlGridFilterCloseButtonViewInfo>());
  AddItem(ClassOf<TvlGridFilterActivateButtonViewInfo>());
  AddItem(ClassOf<TvlGridFilterCustomizeButtonViewInfo>());
  // Kept apart for the arrow's extra placement in Calculate and for the strip's StateChanged.
  FDropDownButtonViewInfo =
      static_cast<TvlGridFilterDropDownButtonViewInfo*>(AddItem(ClassOf<TvlGridFilterDropDownButtonViewInfo>()));
}

void TvlGridFilterButtonsViewInfo::DestroyItems() {
  // The container owns its buttons; the drop-down pointer is cleared with them.
  for (TvlCustomGridFilterButtonViewInfo* Item : FItems) Free(Item);
  FItems.clear();
  FDropDownButtonViewInfo = nullptr;
}

Integer TvlGridFilterButtonsViewInfo::Height() {
  Integer Result = 0;
  for (TvlCustomGridFilterButtonViewInfo* Item : FItems)
    if (Item->Visible()) Result = std::max(Result, Item->CalculateHeight());
  // Hidden buttons are ignored: visible heights of 16 and 20 give 20 + 8 = 28.
  return Result == 0 ? 0 : Result + 2 * kButtonSpace;
}

Integer TvlGridFilterButtonsViewInfo::PartWidth(TvlGridFilterButtonAlignment AAlignment) {
  Integer Result = 0;
  for (TvlCustomGridFilterButtonViewInfo* Item : FItems)
    if (Item->Visible() && Item->Alignment() == AAlignment) Result += Item->CalculateWidth() + kButtonSpace;
  return Result == 0 ? 0 : Result + kButtonSpace;
}

void TvlGridFilterButtonsViewInfo::Calculate(const TRect& ABounds) {
  // Left buttons fill from the left edge rightwards and right buttons from the right edge
  // leftwards, so of the right group the customize button sits outermost and the arrow inside it.
  Integer Left = ABounds.Left + kButtonSpace, Right = ABounds.Right - kButtonSpace;
  for (TvlCustomGridFilterButtonViewInfo* Item : FItems) {
    if (!Item->Visible()) {
      // Hidden buttons get empty bounds, so nothing of an earlier layout stays behind.
      Item->Calculate(0, 0, 0, 0);
      continue;
    }
    const Integer W = Item->CalculateWidth(), H = Item->CalculateHeight();
    // Centred vertically with rounding: top 100, bottom 131 and height 16 give lround(107.5) =
    // 108.
    const Integer Top = Integer(std::lround((ABounds.Top + ABounds.Bottom - H) / 2.0));
    if (Item->Alignment() == fbaLeft) {
      Item->Calculate(Left, Top, W, H);
      Left += W + kButtonSpace;
    } else {
      Item->Calculate(Right - W, Top, W, H);
      Right -= W + kButtonSpace;
    }
  }
  // The arrow follows the end of the filter text.
  TvlGridFilterDropDownButtonViewInfo* DropDown = FDropDownButtonViewInfo;
  if (DropDown && DropDown->Visible()) {
    // The arrow moves left to sit just after the text's end but never right of its slot: slot left
    // 300 and text right 200 give 209. TextBounds is current because the strip calculates itself
    // before its buttons.
    const Integer L = std::min(DropDown->Bounds.Left, FFilterViewInfo->TextBounds().Right + kDropDownTextOffset);
    DropDown->Calculate(L, DropDown->Bounds.Top, DropDown->Bounds.Width(), DropDown->Bounds.Height());
  }
}

TvlCustomGridHitTest* TvlGridFilterButtonsViewInfo::GetHitTest(const TPoint& P) {
  for (TvlCustomGridFilterButtonViewInfo* Item : FItems)
    if (TvlCustomGridHitTest* Result = Item->GetHitTest(P)) return Result;
  return nullptr;
}

// --- The filter box -----------------------------------------------------------------------------

void TvlGridFilterViewInfo::Create(TvlCustomGridViewInfo* AGridViewInfo) {
  inherited::Create(AGridViewInfo);
  // The buttons' class comes from an overridable method.
  FButtonsViewInfo = CreateFrom(GetButtonsViewInfoClass(), &TvlGridFilterButtonsViewInfo::Create, this);
}

void TvlGridFilterViewInfo::Destroy() {
  FreeAndNil(FButtonsViewInfo);
  inherited::Destroy();
}

TvlGridFilterButtonsViewInfoClass TvlGridFilterViewInfo::GetButtonsViewInfoClass() {
  return ClassOf<TvlGridFilterButtonsViewInfo>();
}

Boolean TvlGridFilterViewInfo::GetVisible() {
  switch (GridView()->FilterBox()->Visible()) {
    case fvAlways: return true;
    // fvNonEmpty shows the strip only while the filter holds criteria; any other setting hides it.
    case fvNonEmpty: return !ViewFilter(GridView())->IsEmpty();
    default: return false;
  }
}

TvlGridPartAlignment TvlGridFilterViewInfo::GetAlignment() {
  return GridView()->FilterBox()->Position() == fpTop ? gpaTop : gpaBottom;
}

Integer TvlGridFilterViewInfo::CalculateHeight() {
  // The view params come first so the text height is measured with the filter box's font.
  CalculateViewParams();
  // Text height plus 6, or the buttons' height when that is larger.
  return std::max(TextHeightWithOffset() + 6, FButtonsViewInfo->Height());
}

TvlCanvas* TvlGridFilterViewInfo::GetCanvas() { return vlGetScreenCanvas(); }

Integer TvlGridFilterViewInfo::CalculateWidth() { return GridViewInfo()->ClientBounds().Width(); }

void TvlGridFilterViewInfo::CalculateVisible() {
  BeforeRecalculation();
  inherited::CalculateVisible();
}

void TvlGridFilterViewInfo::Calculate(Integer ALeftBound, Integer ATopBound, Integer AWidth, Integer AHeight) {
  inherited::Calculate(ALeftBound, ATopBound, AWidth, AHeight);
  // The buttons follow the strip so that Bounds and TextBounds are already set.
  FButtonsViewInfo->Calculate(GetButtonsAreaBounds());
}

void TvlGridFilterViewInfo::GetViewParams(TvlViewParams& AParams) {
  GridView()->Styles()->GetViewParams(vsFilterBox, nullptr, nullptr, AParams);
}

String TvlGridFilterViewInfo::GetText() {
  const String Caption = ViewFilter(GridView())->FilterCaption();
  return Caption.empty() ? vlGetResourceStringText(svlGridFilterIsEmpty) : Caption;
}

TRect TvlGridFilterViewInfo::GetTextAreaBounds() {
  TRect R = inherited::GetTextAreaBounds();
  // Each side also keeps 3 pixels: a left part of 44 moves Left by 47.
  R.Left += FButtonsViewInfo->WidthLeftPart() + 3;
  R.Right -= FButtonsViewInfo->WidthRightPart() + 3;
  // Clamped so the area never gets a negative width when the buttons take all the room.
  R.Right = std::max(R.Left, R.Right);
  return R;
}

Boolean TvlGridFilterViewInfo::GetHotTrack() { return GridView()->Filtering()->IsMRUItemsListAvailable(); }

TClass TvlGridFilterViewInfo::GetHitTestClass() { return ClassOf<TvlGridFilterHitTest>(); }

TvlCustomGridCellPainterClass TvlGridFilterViewInfo::GetPainterClass() { return ClassOf<TvlGridFilterPainter>(); }

// Only the text reacts as the strip itself; empty strip space has no hit.
Boolean TvlGridFilterViewInfo::HasHitTestPoint(const TPoint& P) { return vlPointInRect(TextBounds(), P); }

TvlCustomGridHitTest* TvlGridFilterViewInfo::GetHitTest(const TPoint& P) {
  // Buttons are tested first, so a button lying over the strip takes the hit.
  if (!Visible()) return nullptr;
  if (TvlCustomGridHitTest* Result = FButtonsViewInfo->GetHitTest(P)) return Result;
  return inherited::GetHitTest(P);
}

void TvlGridFilterViewInfo::StateChanged(TvlGridCellState APrevState) {
  inherited::StateChanged(APrevState);
  if (IsDestroying()) return;
  // Only the text repaints: the buttons repaint themselves.
  GridView()->ViewChanged(TextBounds());
  // Pressing the strip presses the arrow as well; the arrow's StateChanged resets the strip when
  // that press ends.
  if (State() == gcsPressed) FButtonsViewInfo->DropDownButtonViewInfo()->SetState(gcsPressed);
}

// --- Painters -----------------------------------------------------------------------------------

void TvlGridFilterPainter::DrawBackground(const TRect& R) {
  TvlGridFilterViewInfo* VI = FilterViewInfo();
  VI->LookAndFeelPainter()->DrawFilterPanel(Canvas(), R, VI->Transparent(), VI->Params.Color,
                                            VI->BackgroundBitmap());
}

void TvlGridFilterPainter::DrawContent() {
  inherited::DrawContent();
  TvlGridFilterButtonsViewInfo* Buttons = FilterViewInfo()->ButtonsViewInfo();
  for (Integer I = 0; I < Buttons->Count(); ++I)
    if (Buttons->Items(I)->Visible()) Buttons->Items(I)->Paint(Canvas());
}

void TvlGridFilterPainter::BeginDrawText() {
  const TvlGridCellState S = FilterViewInfo()->State();
  FTextWasUnderlined = false;
  // The text is underlined only while the strip is selected or pressed.
  if (S != gcsSelected && S != gcsPressed) return;
  TFontStyles Style = Canvas()->Font()->Style();
  // A font already underlined is left as it is, and the flag stays false so EndDrawText does not
  // take the underline away.
  if (Style.Contains(fsUnderline)) return;
  Style.Include(fsUnderline);
  Canvas()->Font()->SetStyle(Style);
  FTextWasUnderlined = true;
}

void TvlGridFilterPainter::EndDrawText() {
  // Undoes only an underline that BeginDrawText added.
  if (!FTextWasUnderlined) return;
  TFontStyles Style = Canvas()->Font()->Style();
  Style.Exclude(fsUnderline);
  Canvas()->Font()->SetStyle(Style);
}

TvlCustomLookAndFeelPainterClass TvlCustomGridFilterButtonPainter::LookAndFeelPainter() const {
  return static_cast<TvlCustomGridViewCellViewInfo*>(ViewInfo())->LookAndFeelPainter();
}

void TvlGridFilterCloseButtonPainter::DrawButton() {
  LookAndFeelPainter()->DrawFilterCloseButton(Canvas(), ViewInfo()->Bounds, ViewInfo()->ButtonState());
}

void TvlGridFilterActivateButtonPainter::DrawButton() {
  auto* VI = static_cast<TvlGridFilterActivateButtonViewInfo*>(ViewInfo());
  LookAndFeelPainter()->DrawFilterActivateButton(Canvas(), VI->Bounds, VI->ButtonState(), VI->Checked());
}

void TvlGridFilterDropDownButtonPainter::DrawButton() {
  LookAndFeelPainter()->DrawFilterDropDownButton(Canvas(), ViewInfo()->Bounds, ViewInfo()->ButtonState(), false);
}

void TvlGridFilterCustomizeButtonPainter::DrawButton() {
  TvlCustomGridCellViewInfo* VI = ViewInfo();
  // The button takes the filter box's font when its params carry one, before the text is drawn.
  if (VI->Params.Font) Canvas()->Font()->Assign(VI->Params.Font);
  LookAndFeelPainter()->DrawButton(Canvas(), VI->Bounds, VI->Text(), VI->ButtonState());
}
