// Button groups: items and their change reports, the properties (columns and
// rows), the layout of the buttons, the needed size, and the button controls.
#include "lib/editors/buttons/vlButtonGroup.h"

#include "lib/editors/framework/vlEditUtils.h"
#include "lib/foundation/vlGeometry.h"
#include "lib/foundation/vlGraphicsUtils.h"
#include "lib/foundation/vlTextLayout.h"
#include "lib/lookandfeel/nbThemeManager.h"
#include "platform/classes/WeakRef.h"
#include "platform/rtl/Finally.h"
#include "platform/vcl/Forms.h"
#include "platform/win/Windows.h"

using namespace win;

// --- Items ------------------------------------------------------------------------------------------

CL_IMPLEMENT_CLASS(TvlButtonGroupItem)

void TvlButtonGroupItem::Create(TCollection* Collection) {
  // The item is built inside BeginUpdate/EndUpdate on its collection, so the inherited add and the
  // add report below fall in one update; Finally ends the update even if construction throws.
  if (Collection) Collection->BeginUpdate();
  Finally end([&] {
    if (Collection) Collection->EndUpdate();
  });
  inherited::Create(Collection);
  // Set after the inherited creation, so every new item starts enabled.
  FEnabled = true;
  // Only a button group's collection gets the add report; -1 is passed because InternalNotify
  // reads the index from the item itself.
  if (TvlButtonGroupItems* items = dynamic_cast<TvlButtonGroupItems*>(Collection))
    items->InternalNotify(this, -1, copAdd);
}

void TvlButtonGroupItem::Destroy() {
  TvlButtonGroupItems* items = dynamic_cast<TvlButtonGroupItems*>(Collection());
  // The index is read before the inherited destruction removes the item. While the whole
  // collection tears down its items it stays -1, and InternalNotify returns early in that case
  // anyway.
  const Integer index = items && !items->IsDestroyingItems() ? Index() : -1;
  if (items) items->BeginUpdate();
  // The deletion is reported before the update ends: the end of the update
  // resynchronizes the buttons by count, which would free the last button
  // instead of the one at this item's index.
  Finally end([&] {
    if (items) items->EndUpdate();
  });
  inherited::Destroy();
  // Reported with a null item so InternalNotify takes the saved index; UpdateButtonCount then
  // frees the button at exactly that index.
  if (items) items->InternalNotify(nullptr, index, copDelete);
}

void TvlButtonGroupItem::Assign(TPersistent* Source) {
  // Enabled is copied through SetEnabled, which reports only when the value differs; the inherited
  // Assign then copies the rest.
  if (TvlButtonGroupItem* src = dynamic_cast<TvlButtonGroupItem*>(Source)) SetEnabled(src->Enabled());
  inherited::Assign(Source);
}

void TvlButtonGroupItem::SetEnabled(Boolean Value) {
  // An equal value returns here, so it causes no change report.
  if (FEnabled == Value) return;
  FEnabled = Value;
  // Reported as copChanged, for which UpdateButtonCount returns without creating or freeing any
  // button control.
  if (TvlButtonGroupItems* items = dynamic_cast<TvlButtonGroupItems*>(Collection()))
    items->InternalNotify(this, -1, copChanged);
}

CL_IMPLEMENT_CLASS(TvlButtonGroupItems)

TvlCustomButtonGroupProperties* TvlButtonGroupItems::GroupProperties() {
  // CreateItems passes the properties object as owner; for any other owner the cast gives null,
  // and InternalNotify and Update then do nothing or only part of their work.
  return dynamic_cast<TvlCustomButtonGroupProperties*>(GetOwner());
}

void TvlButtonGroupItems::InternalNotify(TvlButtonGroupItem* AItem, Integer AIndex,
                                         TvlCollectionOperation AOperation) {
  // Nothing is recorded when there are no properties, when their change reports are locked, or
  // while the collection destroys its items.
  TvlCustomButtonGroupProperties* props = GroupProperties();
  if (!props || props->ChangedLocked() || IsDestroyingItems()) return;
  // A live item reports its current index; a deleted item passes nullptr plus the index saved
  // before its removal.
  FChangedItemIndex = AItem ? AItem->Index() : AIndex;
  FChangedItemOperation = AOperation;
  // FItemChanged is true only while props->Changed() runs, and Finally lowers it even if Changed
  // throws. Code reached from there, such as UpdateButtonCount, uses it to tell a single add or
  // delete from a full resync.
  FItemChanged = true;
  Finally clear([&] { FItemChanged = false; });
  props->Changed();
}

// Unlike InternalNotify, this path leaves FItemChanged false, so the group resyncs its buttons by
// count. When changes are locked the inherited update is skipped, but props->Changed() still runs
// whenever properties exist.
void TvlButtonGroupItems::Update(TCollectionItem* Item) {
  if (IsDestroyingItems()) return;
  TvlCustomButtonGroupProperties* props = GroupProperties();
  if (props && !props->ChangedLocked()) {
    // A null Item stands for a change of the whole collection; the previous index and operation
    // are then left as they were.
    if (Item) {
      FChangedItemIndex = Item->Index();
      FChangedItemOperation = copChanged;
    }
    inherited::Update(Item);
  }
  if (props) props->Changed();
}

// --- Properties -----------------------------------------------------------------------------------

CL_IMPLEMENT_CLASS(TvlCustomButtonGroupProperties)

void TvlCustomButtonGroupProperties::Create(TPersistent* AOwner) {
  inherited::Create(AOwner);
  FColumns = 1;
  // CreateItems is virtual, so a descendant can supply its own collection class here.
  FItems = CreateItems();
}

void TvlCustomButtonGroupProperties::Destroy() {
  // The items are freed first, and FreeAndNil leaves FItems null before the inherited destruction
  // runs.
  FreeAndNil(FItems);
  inherited::Destroy();
}

TvlButtonGroupItems* TvlCustomButtonGroupProperties::CreateItems() {
  return New<TvlButtonGroupItems>(static_cast<TPersistent*>(this),
                                  TCollectionItemClass(ClassOf<TvlButtonGroupItem>()));
}

void TvlCustomButtonGroupProperties::Assign(TPersistent* Source) {
  // Only another button group's properties are copied field by field, all under one
  // BeginUpdate/EndUpdate pair that Finally closes; any other source goes straight to the
  // inherited Assign.
  if (TvlCustomButtonGroupProperties* src = dynamic_cast<TvlCustomButtonGroupProperties*>(Source)) {
    BeginUpdate();
    Finally end([&] { EndUpdate(); });
    inherited::Assign(Source);
    SetColumns(src->Columns());
    FItems->Assign(src->Items());
    SetWordWrap(src->WordWrap());
    return;
  }
  inherited::Assign(Source);
}

TvlCustomEditViewDataClass TvlCustomButtonGroupProperties::EditViewDataClass() const {
  return ClassOf<TvlButtonGroupViewData>();
}
TvlCustomEditClass TvlCustomButtonGroupProperties::GetContainerClass() const {
  return ClassOf<TvlCustomButtonGroup>();
}
TvlCustomEditViewInfoClass TvlCustomButtonGroupProperties::GetViewInfoClass() const {
  return ClassOf<TvlButtonGroupViewInfo>();
}

TvlCustomEditProperties* TvlCustomButtonGroupProperties::CreatePreviewProperties() {
  TvlCustomButtonGroupProperties* r = static_cast<TvlCustomButtonGroupProperties*>(inherited::CreatePreviewProperties());
  // The preview has three items, A, B and C, in three columns: n = 3 and C = 3 give one row of
  // three buttons.
  for (const char16_t* caption : {u"A", u"B", u"C"}) static_cast<TvlCaptionItem*>(r->Items()->Add())->SetCaption(caption);
  r->SetColumns(3);
  return r;
}

TvlEditSpecialFeatures TvlCustomButtonGroupProperties::GetSpecialFeatures() {
  TvlEditSpecialFeatures r = inherited::GetSpecialFeatures();
  r.Include(esfMinSize);
  return r;
}

TvlEditSupportedOperations TvlCustomButtonGroupProperties::GetSupportedOperations() {
  TvlEditSupportedOperations r{esoAlwaysHotTrack, esoAutoHeight, esoEditing,     esoFiltering,
                               esoShowingCaption, esoSorting,    esoTransparency};
  // esoHotTrack is offered only when there is at least one item; every other operation in the list
  // is always offered.
  if (FItems->Count() > 0) r.Include(esoHotTrack);
  return r;
}

void TvlCustomButtonGroupProperties::SetColumns(Integer Value) {
  // Values below 1 become 1 (0 or -5 give 1), so GetColumnCount never divides by zero.
  Value = std::max(1, Value);
  if (FColumns == Value) return;
  FColumns = Value;
  Changed();
}

void TvlCustomButtonGroupProperties::SetWordWrap(Boolean Value) {
  if (FWordWrap == Value) return;
  FWordWrap = Value;
  Changed();
}

// Example: 5 items with Columns 4 give c = 4 and rows = ceil(5/4) = 2. The result is ceil(5/2) =
// 3, not 4, because a fourth column would stay empty. With no items the result is 0.
Integer TvlCustomButtonGroupProperties::GetColumnCount() {
  const Integer n = FItems->Count();
  if (n == 0) return 0;
  // The column count is capped at the item count: 2 items with Columns 5 give c = 2.
  const Integer c = std::min(FColumns, n);
  const Integer rows = (n + c - 1) / c;
  return (n + rows - 1) / rows;
}

Integer TvlCustomButtonGroupProperties::GetRowCount() {
  const Integer n = FItems->Count();
  // The max with 1 keeps the divisor positive when there are no items, giving 0 rows; the callers
  // clamp that to 1. With 5 items in 3 columns this gives (5+2)/3 = 2 rows.
  const Integer c = std::max(1, GetColumnCount());
  return (n + c - 1) / c;
}

// --- View info ------------------------------------------------------------------------------------

CL_IMPLEMENT_CLASS(TvlButtonGroupViewInfo)

void TvlButtonGroupViewInfo::DrawButton(TvlCanvas* ACanvas, Integer AIndex) {
  // AIndex must lie within ButtonsInfo; the entries are treated as group-box button view infos.
  TvlGroupBoxButtonViewInfo* b = static_cast<TvlGroupBoxButtonViewInfo*>(ButtonsInfo[size_t(AIndex)]);
  const TRect glyph = b->GetGlyphRect(GetGlyphSize(), Alignment, IsDBEditPaintCopyDrawing);
  if (!IsDBEditPaintCopyDrawing) {
    // A transparent or empty glyph gets the background over the whole button. Otherwise the glyph
    // rectangle is clipped out first so the background never paints under an opaque glyph, and
    // Finally restores the clip region. A paint copy draws no background at all.
    if (IsButtonGlyphTransparent(b) || vlIsRectEmpty(glyph))
      DrawEditBackground(ACanvas, b->Bounds, TRect{}, false);
    else {
      ACanvas->SaveClipRegion();
      Finally restore([&] { ACanvas->RestoreClipRegion(); });
      ACanvas->ExcludeClipRect(glyph);
      DrawEditBackground(ACanvas, b->Bounds, TRect{}, false);
    }
  }
  DrawButtonGlyph(ACanvas, b, glyph);
  DrawButtonCaption(ACanvas, b, glyph);
}

void TvlButtonGroupViewInfo::DrawButtonCaption(TvlCanvas*, TvlGroupBoxButtonViewInfo*, const TRect&) {
  // The base throws; a concrete view info must override DrawButtonCaption, DrawButtonGlyph and
  // IsButtonGlyphTransparent before DrawButton can run.
  AbstractError();
}
void TvlButtonGroupViewInfo::DrawButtonGlyph(TvlCanvas*, TvlGroupBoxButtonViewInfo*, const TRect&) {
  AbstractError();
}
Boolean TvlButtonGroupViewInfo::IsButtonGlyphTransparent(TvlGroupBoxButtonViewInfo*) {
  AbstractError();
  return false;
}

// --- View data ------------------------------------------------------------------------------------

CL_IMPLEMENT_CLASS(TvlButtonGroupViewData)

Boolean TvlButtonGroupViewData::IsButtonNativeStyle(TvlLookAndFeel* ALookAndFeel) const {
  // True only when the look and feel asks for native style and a button theme is available.
  return ALookAndFeel->NativeStyle() && nbIsThemeAvailable(totButton);
}

// Abstract in the base; CalculateButtonPositions calls it without a canvas,
// GetEditConstantPartSize with one.
void TvlButtonGroupViewData::GetButtonMetrics(TvlCanvas*, TvlButtonMetrics&) { AbstractError(); }

void TvlButtonGroupViewData::CalculateButtonNativeInfo(TvlCustomEditViewInfo*, TvlGroupBoxButtonViewInfo*) {
  AbstractError();
}

Cardinal TvlButtonGroupViewData::GetDrawTextFlags() {
  // Word wrap applies only when painting with auto height; otherwise captions stay on a single
  // line. Both flag sets keep left, vertically centred alignment and prefix processing.
  if (GetPaintOptions().Contains(epoAutoHeight) && GroupProperties()->WordWrap())
    return Cardinal(vlAlignLeft | vlAlignVCenter | vlDontClip | vlShowPrefix | vlWordBreak);
  return Cardinal(vlAlignLeft | vlAlignVCenter | vlSingleLine | vlShowPrefix);
}

void TvlButtonGroupViewData::Calculate(TvlCanvas* ACanvas, const TRect& ABounds, const TPoint& P,
                                       TvlMouseButton Button, TShiftState Shift, TvlCustomEditViewInfo* AViewInfo,
                                       Boolean AIsMouseEvent) {
  inherited::Calculate(ACanvas, ABounds, P, Button, Shift, AViewInfo, AIsMouseEvent);
  TvlButtonGroupViewInfo* vi = static_cast<TvlButtonGroupViewInfo*>(AViewInfo);
  // Stored on the view info after the inherited calculation, for a descendant's DrawButtonCaption
  // to use.
  vi->DrawTextFlags = GetDrawTextFlags();
  vi->CaptionExtent = GetCaptionRectExtent();
}

void TvlButtonGroupViewData::CalculateButtonsViewInfo(TvlCanvas* ACanvas, const TRect& ABounds, const TPoint& P,
                                                      TvlMouseButton Button, TShiftState Shift,
                                                      TvlCustomEditViewInfo* AViewInfo, Boolean AIsMouseEvent) {
  TvlButtonGroupItems* items = GroupProperties()->Items();
  // The view info list always gets one entry per item; with no items it is emptied and nothing
  // more is computed.
  AViewInfo->SetButtonCount(items->Count());
  if (items->Count() == 0) return;
  // Captions, grid cells and style come first, then bounds, because the state test below needs
  // each button's Bounds.
  InitializeButtonsViewInfo(AViewInfo);
  CalculateButtonPositions(ACanvas, AViewInfo);
  const Boolean native = IsButtonNativeStyle(FStyle->LookAndFeel());
  const TvlEditButtonTransparency transparency = FStyle->ButtonTransparency();
  const Boolean designing = IsDesigning;
  // captured holds when the edit's window currently has the mouse capture.
  const Boolean captured = Edit() && Edit()->HandleAllocated() && GetCapture() == Edit()->WindowHandle();
  // These are reset first, so a point outside every button leaves -1 and no real press.
  AViewInfo->PressedButton = -1;
  AViewInfo->SelectedButton = -1;
  AViewInfo->IsButtonReallyPressed = false;
  for (Integer i = 0; i < AViewInfo->ButtonCount(); ++i) {
    TvlGroupBoxButtonViewInfo* b = static_cast<TvlGroupBoxButtonViewInfo*>(AViewInfo->ButtonsInfo[size_t(i)]);
    b->Index = i;
    b->Data.NativeStyle = native;
    // ebtAlways makes every button transparent; ebtInactive does so only while the editor is not
    // selected.
    b->Data.Transparent = transparency == ebtAlways || (transparency == ebtInactive && !IsSelected);
    b->Data.BackgroundColor = AViewInfo->BackgroundColor();
    TvlEditButtonState state = ebsNormal;
    // Precedence: a disabled editor disables every button. In design mode, or with P outside the
    // button, the state stays normal. Inside, a held left button means pressed only with capture
    // or without an edit control; otherwise hover, meaning selected, needs an empty Shift or
    // capture.
    if (!Enabled)
      state = ebsDisabled;
    else if (!designing && vlPointInRect(b->Bounds, P)) {
      if (Shift.Contains(ssLeft) && (captured || !Edit())) {
        state = ebsPressed;
        AViewInfo->PressedButton = i;
        AViewInfo->IsButtonReallyPressed = true;
      } else if (Shift.Empty() || captured) {
        state = ebsSelected;
        AViewInfo->SelectedButton = i;
      }
    }
    b->Data.State = state;
    // Runs for every button after its state is set, so the native part and state can follow it.
    CalculateButtonNativeInfo(AViewInfo, b);
  }
  (void)ABounds;
  (void)Button;
  (void)AIsMouseEvent;
}

void TvlButtonGroupViewData::InitializeButtonsViewInfo(TvlCustomEditViewInfo* AViewInfo) {
  TvlCustomButtonGroupProperties* props = GroupProperties();
  const Integer rows = std::max(1, props->GetRowCount());
  TvlEditButtonStyle style;
  // The style is chosen once for all buttons. In-place it follows the look-and-feel kind.
  // Standalone, ultra-flat and Office11 borders map directly, a none or 3D border gives 3D
  // buttons, and any other border gives flat ones.
  if (IsInplace()) {
    switch (FStyle->LookAndFeel()->Kind()) {
      case lfFlat: style = btsFlat; break;
      case lfStandard: style = bts3D; break;
      case lfOffice11: style = btsOffice11; break;
      default: style = btsUltraFlat; break;
    }
  } else if (FStyle->EditBorderStyle() == ebsUltraFlat)
    style = btsUltraFlat;
  else if (FStyle->EditBorderStyle() == ebsOffice11)
    style = btsOffice11;
  else
    style = (AViewInfo->BorderStyle == ebsNone || AViewInfo->BorderStyle == ebs3D) ? bts3D : btsFlat;
  for (Integer i = 0; i < AViewInfo->ButtonCount(); ++i) {
    TvlGroupBoxButtonViewInfo* b = static_cast<TvlGroupBoxButtonViewInfo*>(AViewInfo->ButtonsInfo[size_t(i)]);
    b->HasBackground = AViewInfo->HasBackground;
    b->Caption = props->Items()->Items(i)->Caption();
    // Placement is column by column: with 5 items and 2 rows, item 3 goes to column 1, row 1 and
    // item 4 to column 2, row 0.
    b->Column = i / rows;
    b->Row = i % rows;
    b->Data.Style = style;
  }
}

void TvlButtonGroupViewData::CalculateButtonPositions(TvlCanvas* ACanvas, TvlCustomEditViewInfo* AViewInfo) {
  TvlCustomButtonGroupProperties* props = GroupProperties();
  const Integer columns = std::max(1, props->GetColumnCount());
  const Integer rows = std::max(1, props->GetRowCount());
  const TRect e = GetClientExtent(ACanvas, AViewInfo);
  TvlButtonMetrics m{};
  // Without a canvas only the three metrics used below are needed: the left offset, the width
  // correction and the column gap.
  GetButtonMetrics(nullptr, m);
  const TRect& b = AViewInfo->Bounds;
  // Example: bounds width 200, correction 0, client extents 2 on each side, 3 columns and gap 4
  // give (200 - 4 - 8) / 3 = 62 per column.
  const Integer columnWidth =
      (b.Width() + m.ColumnWidthCorrection - e.Left - e.Right - (columns - 1) * m.ColumnGap) / columns;
  const Integer available = b.Height() - e.Top - e.Bottom;
  const Integer rowHeight = available / rows;
  // The remainder of the integer division is split to centre the grid: a height of 50 in 3 rows
  // gives rowHeight 16, remainder 2, so the first row starts 1 pixel down.
  const Integer firstRow = b.Top + e.Top + (available % rows) / 2;
  for (Integer i = 0; i < AViewInfo->ButtonCount(); ++i) {
    TvlGroupBoxButtonViewInfo* button = static_cast<TvlGroupBoxButtonViewInfo*>(AViewInfo->ButtonsInfo[size_t(i)]);
    const Integer left = b.Left + e.Left + (columnWidth + m.ColumnGap) * button->Column + m.ColumnLeftOffset;
    const Integer top = firstRow + rowHeight * button->Row;
    button->Bounds = vlRectFromBounds(left, top, columnWidth, rowHeight);
    // The visible bounds equal the full cell; SetButtonsPosition later moves each control to
    // Bounds.
    button->VisibleBounds = button->Bounds;
  }
}

// There are two modes. With no width given, the widest caption sets the column width. With a width
// given, that width sets the text width, and under word wrap the tallest wrapped caption sets the
// row height. AMinContentSize is always zero.
void TvlButtonGroupViewData::GetEditConstantPartSize(TvlCanvas* ACanvas,
                                                     const TvlEditSizeProperties& AEditSizeProperties, TSize& ASize,
                                                     TSize& AMinContentSize, TvlCustomEditViewInfo* AViewInfo) {
  TvlCustomButtonGroupProperties* props = GroupProperties();
  ACanvas->Font()->Assign(FStyle->GetVisibleFont());
  const TSize correction = GetEditContentSizeCorrection();
  TvlButtonMetrics m{};
  GetButtonMetrics(ACanvas, m);
  // One text line's height in the visible font, plus the content size correction.
  const Integer textHeight = ACanvas->TextExtent(u"Zg").cy + correction.cy;
  AMinContentSize = TSize{};
  const Integer n = props->Items()->Count();
  if (n == 0) {
    // With no items the size is one text line tall, with the given width or 0.
    ASize = TSize{AEditSizeProperties.Width < 0 ? 0 : AEditSizeProperties.Width, textHeight};
    return;
  }
  const Integer columns = std::max(1, props->GetColumnCount());
  const Integer rows = std::max(1, props->GetRowCount());
  if (AEditSizeProperties.Width < 0) {
    Integer widest = 0;
    for (Integer i = 0; i < n; ++i)
      widest = std::max(widest, ACanvas->TextExtent(props->Items()->Items(i)->Caption()).cx);
    // Example: widest caption 40, gap 3, glyph 13, 2 columns, column gap 4 and extra 6 give
    // (40+3+13)*2 + 4 + 6 = 122.
    ASize.cx = (widest + m.AutoWidthGlyphToTextGap + m.GlyphWidth) * columns + (columns - 1) * m.ColumnGap +
               m.AutoWidthExtraWidth;
    // Each auto-width row is as tall as the glyph or a text line, whichever is taller; no wrapping
    // is measured.
    ASize.cy = rows * std::max(m.GlyphHeight, textHeight);
    return;
  }
  ASize.cx = AEditSizeProperties.Width;
  // The max with 1 keeps the wrap width positive even when a column is narrower than the glyph
  // plus its indent.
  const Integer textWidth =
      std::max(1, (AEditSizeProperties.Width + m.FixedWidthWidthCorrection - ContentOffset.Left -
                   ContentOffset.Right - (columns - 1) * m.ColumnGap) / columns -
                      m.GlyphWidth - m.FixedWidthTextIndent);
  // Switches on auto height, so GetDrawTextFlags returns the word-break flags when WordWrap is
  // set.
  PaintOptions.Include(epoAutoHeight);
  Integer rowHeight = textHeight;
  if (props->WordWrap()) {
    // Measured top-aligned in a rectangle textWidth wide and 30000 high, so the text can grow down
    // freely. Empty captions are skipped and keep the one-line height.
    const Integer flags = Integer((GetDrawTextFlags() & ~Cardinal(vlAlignVCenter)) | Cardinal(vlAlignTop));
    for (Integer i = 0; i < n; ++i) {
      const String& caption = props->Items()->Items(i)->Caption();
      if (caption.empty()) continue;
      TRect r{0, 0, textWidth, 30000};
      ACanvas->TextExtent(caption, r, flags);
      rowHeight = std::max(rowHeight, r.Height() + correction.cy);
    }
  }
  // Every row takes the height of the tallest caption.
  ASize.cy = rowHeight * rows;
  // Only a standalone control adds the client extents; in-place the height is the rows alone.
  if (!IsInplace()) {
    const TRect e = GetClientExtent(ACanvas, AViewInfo ? AViewInfo : nullptr);
    ASize.cy += e.Top + e.Bottom;
  }
}

// --- The group ------------------------------------------------------------------------------------

CL_IMPLEMENT_CLASS(TvlCustomButtonGroup)

void TvlCustomButtonGroup::Initialize() {
  inherited::Initialize();
  SetAutoSize(false);
  SetTabStop(true);
}

void TvlCustomButtonGroup::Destroy() {
  // Freeing the buttons to a count of 0 comes before the inherited destruction; each freed button
  // leaves FButtons through RemoveButton, and clear drops whatever is left.
  UpdateButtonCount(0);
  FButtons.clear();
  inherited::Destroy();
}

void TvlCustomButtonGroup::RemoveButton(TWinControl* AButton) {
  // Only the first matching entry is removed, and later buttons shift down, so after a delete the
  // indices still line up with the items; an unknown pointer is ignored.
  for (auto it = FButtons.begin(); it != FButtons.end(); ++it)
    if (*it == AButton) {
      FButtons.erase(it);
      return;
    }
}

Integer TvlCustomButtonGroup::IndexOfButton(TObject* AButton) const {
  for (size_t i = 0; i < FButtons.size(); ++i)
    if (FButtons[i] == AButton) return Integer(i);
  return -1;
}

Integer TvlCustomButtonGroup::FocusedButtonIndex() {
  // The first focused button in list order wins.
  for (size_t i = 0; i < FButtons.size(); ++i)
    if (FButtons[i]->Focused()) return Integer(i);
  return -1;
}

Boolean TvlCustomButtonGroup::IsButtonNativeStyle() {
  // Asks the view data class rather than an instance, since the answer needs only the look and
  // feel.
  TvlButtonGroupViewDataClass cls = ClassAs<TvlButtonGroupViewData>(Properties()->EditViewDataClass());
  return cls->IsButtonNativeStyle(Style()->LookAndFeel());
}

Boolean TvlCustomButtonGroup::Focused() {
  // True when the group's own window has focus or, once creation has finished, any button has it.
  if (inherited::Focused()) return true;
  if (FIsCreating) return false;
  return FocusedButtonIndex() >= 0;
}

void TvlCustomButtonGroup::GetTabOrderList(std::vector<TWinControl*>& List) {
  // Only a visible in-place group with a parent takes that parent out of the list, and only at its
  // first occurrence.
  if (IsInplace() && Visible() && Parent())
    for (auto it = List.begin(); it != List.end(); ++it)
      if (*it == Parent()) {
        List.erase(it);
        break;
      }
  (void)List;
}

void TvlCustomButtonGroup::ReadState(TReader* Reader) {
  inherited::ReadState(Reader);
  // The buttons are brought in line with the items before the display value is synchronized;
  // CreateHandle keeps the same order.
  UpdateButtons();
  SynchronizeDisplayValue();
}

void TvlCustomButtonGroup::CreateHandle() {
  inherited::CreateHandle();
  UpdateButtons();
  SynchronizeDisplayValue();
}

void TvlCustomButtonGroup::StyleChanged(TObject* Sender) {
  inherited::StyleChanged(Sender);
  // Style changes that arrive during creation do not rebuild the buttons.
  if (!FIsCreating) UpdateButtons();
}

Boolean TvlCustomButtonGroup::DoRefreshContainer(const TPoint& P, TvlMouseButton Button, TShiftState Shift,
                                                 Boolean AIsMouseEvent) {
  const Boolean r = inherited::DoRefreshContainer(P, Button, Shift, AIsMouseEvent);
  // After every refresh the button controls are moved to the freshly computed view info bounds.
  SetButtonsPosition();
  return r;
}

void TvlCustomButtonGroup::PropertiesChanged(TObject* Sender) {
  // While the group is being read the rebuild waits for ReadState.
  if (!ComponentState().Contains(csReading)) UpdateButtons();
  inherited::PropertiesChanged(Sender);
}

void TvlCustomButtonGroup::CursorChanged() {
  inherited::CursorChanged();
  UpdateButtons();
}

void TvlCustomButtonGroup::EnabledChanged() {
  inherited::EnabledChanged();
  UpdateButtons();
}

Boolean TvlCustomButtonGroup::OwnsChildWindow(HDC ADC) {
  // ADC counts as owned when GetButtonDC returns it for any button index.
  for (Integer i = 0; i < ButtonCount(); ++i)
    if (GetButtonDC(i) == ADC) return true;
  return false;
}

void TvlCustomButtonGroup::SetButtonsPosition() {
  TvlCustomEditViewInfo* vi = ViewInfo();
  // Only indices present in both lists are moved, so neither list is indexed past its end during a
  // rebuild.
  const Integer n = std::min(ButtonCount(), vi->ButtonCount());
  for (Integer i = 0; i < n; ++i) FButtons[size_t(i)]->SetBoundsRect(vi->ButtonsInfo[size_t(i)]->Bounds);
}

HDC TvlCustomButtonGroup::GetButtonDC(Integer) {
  // Abstract; a concrete group supplies both GetButtonDC and CreateButton.
  AbstractError();
  return nullptr;
}

TWinControl* TvlCustomButtonGroup::CreateButton() {
  AbstractError();
  return nullptr;
}

// The button becomes a child of the group, and its drag, key, mouse and wheel events are routed to
// the group's handlers below.
void TvlCustomButtonGroup::InitializeButton(TWinControl* AButton) {
  AButton->SetParentShowHint(false);
  AButton->SetParent(this);
  AButton->SetOnDragDrop(TDragDropEvent(this, &TvlCustomButtonGroup::ButtonDragDrop));
  AButton->SetOnDragOver(TDragOverEvent(this, &TvlCustomButtonGroup::ButtonDragOver));
  AButton->SetOnKeyDown(TKeyEvent(this, &TvlCustomButtonGroup::ButtonKeyDown));
  AButton->SetOnKeyPress(TKeyPressEvent(this, &TvlCustomButtonGroup::ButtonKeyPress));
  AButton->SetOnKeyUp(TKeyEvent(this, &TvlCustomButtonGroup::ButtonKeyUp));
  AButton->SetOnMouseDown(TMouseEvent(this, &TvlCustomButtonGroup::ButtonMouseDown));
  AButton->SetOnMouseMove(TMouseMoveEvent(this, &TvlCustomButtonGroup::ButtonMouseMove));
  AButton->SetOnMouseUp(TMouseEvent(this, &TvlCustomButtonGroup::ButtonMouseUp));
  AButton->SetOnMouseWheel(TMouseWheelEvent(this, &TvlCustomButtonGroup::ButtonMouseWheel));
}

void TvlCustomButtonGroup::UpdateButtonCount(Integer ACount) {
  TvlButtonGroupItems* items = Properties() ? ActiveProperties()->Items() : nullptr;
  // During a single-item report ACount is ignored: an add creates and initializes one button, a
  // delete frees the button at the reported index, and copChanged does nothing.
  if (items && items->ItemChanged()) {
    switch (items->ChangedItemOperation()) {
      case copAdd: {
        TWinControl* b = CreateButton();
        InitializeButton(b);
        return;
      }
      case copDelete: {
        const Integer index = items->ChangedItemIndex();
        // An index outside the button list is ignored.
        if (index >= 0 && index < ButtonCount()) Free(FButtons[size_t(index)]);
        return;
      }
      default: return;
    }
  }
  if (ACount == ButtonCount()) return;
  // Otherwise buttons are freed from the end or created until their count equals ACount, with
  // alignment disabled meanwhile and re-enabled by Finally.
  DisableAlign();
  Finally enable([&] { EnableAlign(); });
  while (ButtonCount() > ACount) Free(FButtons.back());
  while (ButtonCount() < ACount) InitializeButton(CreateButton());
}

void TvlCustomButtonGroup::UpdateButtonsStyle() {
  // Every button takes the group's background colour.
  const TColor color = ReadBackgroundColor();
  for (TWinControl* b : FButtons) b->SetColor(color);
}

void TvlCustomButtonGroup::UpdateButtons() {
  TvlButtonGroupItems* items = ActiveProperties()->Items();
  // The count is fixed first, so the loop below finds one control per item.
  UpdateButtonCount(items->Count());
  ShortRefreshContainer(false);
  for (Integer i = 0; i < ButtonCount() && i < items->Count(); ++i)
    FButtons[size_t(i)]->SetEnabledProp(Enabled() && items->Items(i)->Enabled());
  UpdateButtonsStyle();
  // Every button also takes the group's cursor.
  for (TWinControl* b : FButtons) b->SetCursor(Cursor());
}

void TvlCustomButtonGroup::DoEditKeyDown(Word& Key, TShiftState Shift) {
  const Integer b = FocusedButtonIndex();
  if (b < 0) return;
  TvlCustomEditViewInfo* vi = ViewInfo();
  if (b >= vi->ButtonCount()) return;
  const Integer n = ButtonCount();
  const Integer rows = std::max(1, ActiveProperties()->GetRowCount());
  TvlGroupBoxButtonViewInfo* info = static_cast<TvlGroupBoxButtonViewInfo*>(vi->ButtonsInfo[size_t(b)]);
  // inColumn is the number of items in b's column. With 5 items and 2 rows, b = 4 sits in column
  // 2, row 0, so inColumn = min(2, 5+0-4) = 1 and Down does nothing there.
  const Integer inColumn = std::min(rows, n + info->Row - b);
  Integer target = -1;
  switch (Key) {
    case VK_LEFT:
      if (info->Column > 0) target = b - rows;
      break;
    case VK_UP:
      if (info->Row > 0) target = b - 1;
      break;
    case VK_RIGHT:
      // Right moves one column on only when that cell holds an item; Left needs column > 0, so b -
      // rows is never negative.
      if (b + rows < n) target = b + rows;
      break;
    case VK_DOWN:
      if (info->Row < inColumn - 1) target = b + 1;
      break;
    default: break;
  }
  // A disabled item's button is never entered (entering checks it).
  if (target >= 0 && FButtons[size_t(target)]->Enabled()) {
    // Entering the button checks it: the group may be freed by its OnClick.
    FButtons[size_t(target)]->SetFocus();
    Key = 0;
    // SetFocus may have started the group's destruction; the method then returns without touching
    // its members.
    if (IsDestroying()) return;
  }
  // Any other key, or an arrow key zeroed above, still reaches the inherited handler.
  inherited::DoEditKeyDown(Key, Shift);
}

void TvlCustomButtonGroup::ActivateByMouse(TShiftState AShift, Integer AX, Integer AY, TvlCustomEditData*& AEditData) {
  TDispatchHold hold(this);
  Activate(AEditData);
  // Activation may destroy the group, so nothing further runs in that case.
  if (IsDestroying()) return;
  // With a parent, AX and AY are read in the parent's client coordinates and mapped into the
  // group's.
  const TPoint p = ScreenToClient(Parent() ? Parent()->ClientToScreen(TPoint{AX, AY}) : TPoint{AX, AY});
  const Integer index = GetButtonIndexAt(p);
  if (index < 0 || index >= ButtonCount()) return;
  TWinControl* button = FButtons[size_t(index)];
  const TRect& r = ViewInfo()->ButtonsInfo[size_t(index)]->Bounds;
  // The point is in button-local coordinates: a button 80 by 20 gets (40, 10).
  const TPoint centre{r.Width() / 2, r.Height() / 2};
  // A held left button sends a move and a press at the centre; otherwise a release is sent, so the
  // button under the point reacts as if clicked directly.
  if (AShift.Contains(ssLeft)) {
    vlSendMouseMessage(button, WM_MOUSEMOVE, AShift, centre);
    vlSendMouseMessage(button, WM_LBUTTONDOWN, AShift, centre);
  } else
    vlSendMouseMessage(button, WM_LBUTTONUP, AShift, centre);
}

// Button events, moved into the group's coordinates.

void TvlCustomButtonGroup::ButtonDragDrop(TObject* Sender, TObject* Source, Integer X, Integer Y) {
  TControl* b = static_cast<TControl*>(Sender);
  // Adding the button's Left and Top turns button-local coordinates into group coordinates: X = 5
  // on a button at Left 60 gives 65.
  DragDrop(Source, X + b->Left(), Y + b->Top());
}

void TvlCustomButtonGroup::ButtonDragOver(TObject* Sender, TObject* Source, Integer X, Integer Y, TDragState State,
                                          Boolean& Accept) {
  TControl* b = static_cast<TControl*>(Sender);
  DragOver(Source, X + b->Left(), Y + b->Top(), State, Accept);
}

// Keys from any button go through the group's own key handlers unchanged.
void TvlCustomButtonGroup::ButtonKeyDown(TObject*, Word& Key, TShiftState Shift) { KeyDown(Key, Shift); }
void TvlCustomButtonGroup::ButtonKeyPress(TObject*, Char& Key) { KeyPress(Key); }
void TvlCustomButtonGroup::ButtonKeyUp(TObject*, Word& Key, TShiftState Shift) { KeyUp(Key, Shift); }

void TvlCustomButtonGroup::ButtonMouseDown(TObject* Sender, TMouseButton Button, TShiftState Shift, Integer X,
                                           Integer Y) {
  TControl* b = static_cast<TControl*>(Sender);
  // The flag stays raised only while MouseDown runs, and Finally resets it even if that throws.
  SetInnerControlMouseDown(true);
  Finally reset([&] { SetInnerControlMouseDown(false); });
  MouseDown(Button, Shift, X + b->Left(), Y + b->Top());
}

void TvlCustomButtonGroup::ButtonMouseMove(TObject* Sender, TShiftState Shift, Integer X, Integer Y) {
  TControl* b = static_cast<TControl*>(Sender);
  MouseMove(Shift, X + b->Left(), Y + b->Top());
}

void TvlCustomButtonGroup::ButtonMouseUp(TObject* Sender, TMouseButton Button, TShiftState Shift, Integer X,
                                         Integer Y) {
  TControl* b = static_cast<TControl*>(Sender);
  MouseUp(Button, Shift, X + b->Left(), Y + b->Top());
}

void TvlCustomButtonGroup::ButtonMouseWheel(TObject*, TShiftState, Integer, TPoint, Boolean& Handled) {
  // Wheel events on a button are left unhandled.
  Handled = false;
}
