// The filter builder's layout, painting and hit tests: every row is one
// line of clickable text parts; values are painted by editor view infos of
// the item's editor kind; everything is drawn off-screen and copied once.
#include <algorithm>

#include "lib/editors/framework/vlEdit.h"
#include "lib/data/vlFilterConsts.h"
#include "lib/editors/framework/vlEditStyles.h"
#include "lib/editors/filter/vlFilterControl.h"
#include "lib/editors/framework/vlFilterControlConsts.h"
#include "lib/editors/text/vlTextEditProperties.h"
#include "lib/foundation/nbCore.h"
#include "lib/foundation/vlGeometry.h"
#include "lib/foundation/vlGraphics.h"
#include "lib/lookandfeel/vlLookAndFeels.h"
#include "platform/classes/ModuleInit.h"
#include "platform/rtl/Finally.h"
#include "platform/vcl/Graphics.h"
#include "platform/win/Windows.h"

namespace {

// Filled by Localize, shared by every builder.
String gOperatorCaptions[fcoInFuture + 1];
// Both tables are indexed by their enums and stay empty until vlFilterControlLocalizeCaptions
// fills them; Shutdown empties them again.
String gBoolOperatorCaptions[fboNotOr + 1];

// The dotted-line brush: an 8 x 8 checkerboard, black where column and row
// have the same parity.
win::HBRUSH gDottedBrush = nullptr;
// Kept beside the brush it was made from so that Shutdown can delete both.
win::HBITMAP gDottedBitmap = nullptr;

void Startup() {
  // Repeated calls do nothing while the brush exists.
  if (gDottedBrush) return;
  // Monochrome rows are word-aligned: 16 bits per row, 8 used.
  win::WORD Bits[8];
  for (Integer Row = 0; Row < 8; ++Row) Bits[Row] = Row % 2 == 0 ? 0x55 : 0xAA;
  // A monochrome bitmap, one plane and one bit per pixel, turned into the pattern brush that
  // DrawLevelLines fills with.
  gDottedBitmap = win::CreateBitmap(8, 8, 1, 1, Bits);
  gDottedBrush = win::CreatePatternBrush(gDottedBitmap);
}

void Shutdown() {
  // Both handles are nulled after deletion, so a later Startup builds them again; the cleared
  // captions make operator captions fall back to resource text and bool captions become empty.
  if (gDottedBrush) win::DeleteObject(gDottedBrush);
  if (gDottedBitmap) win::DeleteObject(gDottedBitmap);
  gDottedBrush = nullptr;
  gDottedBitmap = nullptr;
  for (String& S : gOperatorCaptions) S.clear();
  for (String& S : gBoolOperatorCaptions) S.clear();
}

Boolean InRect(const TRect& R, const TPoint& P) {
  // The right and bottom edges are excluded: for R{0,0,10,10}, X=9 hits and X=10 misses, so two
  // touching rects never both hit.
  return P.X >= R.Left && P.X < R.Right && P.Y >= R.Top && P.Y < R.Bottom;
}

// A zero or negative width or height counts as empty.
Boolean IsEmptyRect(const TRect& R) { return R.Right <= R.Left || R.Bottom <= R.Top; }

// A rectangle of the size given, its left at ALeft, centred vertically in the row.
TRect Centred(Integer ALeft, Integer AWidth, Integer AHeight, const TRect& ARow, Integer ARowHeight) {
  // With row top 100, row height 24 and height 20, Top is 100 + 2 = 102 and the rect spans 102 to
  // 122; with an odd difference, integer division puts the spare pixel below.
  const Integer Top = ARow.Top + (ARowHeight - AHeight) / 2;
  return TRect{ALeft, Top, ALeft + AWidth, Top + AHeight};
}

Boolean IsBetween(TvlFilterControlOperator O) { return O == fcoBetween || O == fcoNotBetween; }
Boolean IsInList(TvlFilterControlOperator O) { return O == fcoInList || O == fcoNotInList; }

TSize TextSize(TvlCanvas* ACanvas, TFont* AFont, const String& AText) {
  // TextExtent measures with the canvas's current font, so the font is set first and stays set
  // afterwards.
  ACanvas->SetFont(AFont);
  return ACanvas->TextExtent(AText);
}

}  // namespace

// Ties Startup and Shutdown to this unit's init steps, so the dotted brush exists for painting.
CL_UNIT_STEPS(vlFilterControl, &Startup, &Shutdown);

String vlFilterControlOperatorCaption(TvlFilterControlOperator AOperator) {
  // Before the first window localizes the table the resource text itself serves.
  return AOperator == fcoNone || !gOperatorCaptions[AOperator].empty() ? gOperatorCaptions[AOperator]
                                                                       : vlGetFilterControlOperatorText(AOperator);
}

String vlFilterControlBoolOperatorCaption(TvlFilterBoolOperatorKind AOperator) {
  // Kinds past fboNotOr give an empty string instead of reading past the table.
  return AOperator <= fboNotOr ? gBoolOperatorCaptions[AOperator] : String();
}

void vlFilterControlLocalizeCaptions() {
  // Running it again overwrites every entry with the current resource text.
  for (Integer O = fcoNone; O <= fcoInFuture; ++O)
    gOperatorCaptions[O] = vlGetFilterControlOperatorText(TvlFilterControlOperator(O));
  gBoolOperatorCaptions[fboAnd] = vlGetResourceStringText(vlSFilterBoolOperatorAnd);
  gBoolOperatorCaptions[fboOr] = vlGetResourceStringText(vlSFilterBoolOperatorOr);
  gBoolOperatorCaptions[fboNotAnd] = vlGetResourceStringText(vlSFilterBoolOperatorNotAnd);
  gBoolOperatorCaptions[fboNotOr] = vlGetResourceStringText(vlSFilterBoolOperatorNotOr);
}

// --- Rows ------------------------------------------------------------------------------------------

Integer TvlCustomRowViewInfo::GetRowWidth() { return FButtonRect.Width() + FIndent + 5; }

void TvlCustomRowViewInfo::Calc(const TRect& ARowRect) {
  // Level counts ancestors, so the root is 0. With row height 24 at level 2, the indent is 48 and
  // the button's left edge is 52 from the row's left.
  TvlFilterControlViewInfo* VI = FControl->ViewInfo();
  TvlCanvas* C = VI->Canvas();
  const Integer H = VI->RowHeight();
  FRowRect = ARowRect;
  FLevel = 0;
  for (TvlGroupViewInfo* P = FParent; P; P = P->Parent()) ++FLevel;
  // A child row's "..." button is three "0" widths wide; the root's caption gets two extra "0"
  // widths of padding.
  FButtonText = FParent ? String(u"...") : vlGetResourceStringText(vlSFilterRootButtonCaption);
  FIndent = H * FLevel;
  C->SetFont(FControl->Font());
  const Integer W = FParent ? C->TextWidth(u"0") * Integer(FButtonText.size()) : C->TextWidth(FButtonText + u"00");
  FButtonRect = Centred(FRowRect.Left + FIndent + 4, W, H - 4, FRowRect, H);
  const TvlFilterControlHitTestInfo& Focused = FControl->FocusedInfo();
  const TvlFilterControlHitTestInfo& Hot = FControl->HotTrack();
  // Disabled wins over focused, focused over hot, and hot applies only when hot tracking is
  // allowed.
  if (!VI->Enabled())
    FButtonState = vlbsDisabled;
  else if (Focused.Row == this && Focused.HitTest == fhtButton)
    FButtonState = vlbsDefault;
  else if (FControl->HotTrackAllowed() && Hot.Row == this && Hot.HitTest == fhtButton)
    FButtonState = vlbsHot;
  else
    FButtonState = vlbsNormal;
}

void TvlCustomRowViewInfo::GetHitTestInfo(const TPoint& P, TvlFilterControlHitTestInfo& HitInfo) {
  // Row is always set, but HitTest only on the button, so derived rows test their own parts only
  // while HitTest is still fhtNone.
  HitInfo.Row = this;
  if (InRect(FButtonRect, P)) HitInfo.HitTest = fhtButton;
}

Integer TvlGroupViewInfo::GetRowWidth() {
  // The 16 covers the two 8-pixel gaps, button to operator and operator to caption.
  return inherited::GetRowWidth() + FBoolOperatorRect.Width() + FCaptionRect.Width() + 16;
}

void TvlGroupViewInfo::Calc(const TRect& ARowRect) {
  inherited::Calc(ARowRect);
  TvlFilterControlViewInfo* VI = FControl->ViewInfo();
  const Integer H = VI->RowHeight();
  FBoolOperatorText = vlFilterControlBoolOperatorCaption(FBoolOperator);
  TSize S = TextSize(VI->Canvas(), FControl->FontBoolOperator(), FBoolOperatorText);
  // Text rects are 2 pixels larger than the text, matching the +1 offsets DrawRow draws at.
  FBoolOperatorRect = Centred(FButtonRect.Right + 8, S.cx + 2, S.cy + 2, FRowRect, H);
  S = TextSize(VI->Canvas(), FControl->Font(), FCaption);
  FCaptionRect = Centred(FBoolOperatorRect.Right + 8, S.cx + 2, S.cy + 2, FRowRect, H);
}

void TvlGroupViewInfo::GetHitTestInfo(const TPoint& P, TvlFilterControlHitTestInfo& HitInfo) {
  inherited::GetHitTestInfo(P, HitInfo);
  // The button wins where the rects overlap.
  if (HitInfo.HitTest == fhtNone && InRect(FBoolOperatorRect, P)) HitInfo.HitTest = fhtBoolOperator;
}

Integer TvlConditionViewInfo::GetRowWidth() {
  // The 16 covers the gaps after the button and after the item; the gap before the values is
  // inside GetValuesWidth.
  return inherited::GetRowWidth() + FItemRect.Width() + FOperatorRect.Width() + GetValuesWidth() + 16;
}

Integer TvlConditionViewInfo::GetValuesWidth() {
  // Measured from the operator's right edge, so it includes the 8-pixel gap, separators and
  // brackets; it reaches the add button for list operators and the last value otherwise.
  if (!ShowsValues() || FValues->Count() == 0) return 0;
  if (IsInList(FOperator)) return FValues->AddButtonRect().Right - FOperatorRect.Right;
  return FValues->Values(FValues->Count() - 1)->ValueRect().Right - FOperatorRect.Right;
}

void TvlConditionViewInfo::Calc(const TRect& ARowRect) {
  // Item, then operator, then values, in that order, because Values->Calc starts from
  // OperatorRect.
  inherited::Calc(ARowRect);
  TvlFilterControlViewInfo* VI = FControl->ViewInfo();
  const Integer H = VI->RowHeight();
  TSize S = TextSize(VI->Canvas(), FControl->FontItem(), FItemText);
  FItemRect = Centred(FButtonRect.Right + 8, S.cx + 2, S.cy + 2, FRowRect, H);
  FOperatorText = vlFilterControlOperatorCaption(FOperator);
  S = TextSize(VI->Canvas(), FControl->FontCondition(), FOperatorText);
  FOperatorRect = Centred(FItemRect.Right + 8, S.cx + 2, S.cy + 2, FRowRect, H);
  FValues->Calc();
}

void TvlConditionViewInfo::GetHitTestInfo(const TPoint& P, TvlFilterControlHitTestInfo& HitInfo) {
  // Precedence: button, item, operator, then values.
  inherited::GetHitTestInfo(P, HitInfo);
  if (HitInfo.HitTest != fhtNone) return;
  if (InRect(FItemRect, P))
    HitInfo.HitTest = fhtItem;
  else if (InRect(FOperatorRect, P))
    HitInfo.HitTest = fhtOperator;
  else
    FValues->GetHitTestInfo(P, HitInfo);
}

void TvlValuesViewInfo::GetHitTestInfo(const TPoint& P, TvlFilterControlHitTestInfo& HitInfo) {
  // The add button is tested before values; ValueIndex is the first value whose rect holds the
  // point.
  if (InRect(FAddButtonRect, P)) {
    HitInfo.HitTest = fhtAddValue;
    return;
  }
  for (Integer I = 0; I < Count(); ++I)
    if (InRect(FList[size_t(I)]->FValueRect, P)) {
      HitInfo.HitTest = fhtValue;
      HitInfo.ValueIndex = I;
      return;
    }
}

void TvlValuesViewInfo::Calc() {
  TvlCustomFilterControl* Control = FCondition->Control();
  TvlFilterControlViewInfo* VI = Control->ViewInfo();
  TvlCanvas* C = VI->Canvas();
  const Integer H = VI->RowHeight();
  const TvlFilterControlOperator Op = FCondition->Operator();
  // The add button rect is cleared each time, so it exists only for list operators with values.
  FAddButtonRect = TRect{};
  // When values are hidden, every value rect is cleared, so hit tests miss them.
  if (!FCondition->ShowsValues()) {
    for (TvlValueInfo* V : FList) V->FValueRect = TRect{};
    return;
  }
  const TRect& RowRect = FCondition->RowRect();
  Integer X = FCondition->OperatorRect().Right + 8;
  FSeparator.clear();
  if (IsBetween(Op)) FSeparator = vlGetResourceStringText(vlSFilterAndCaption);
  // List values start after the width of "(" and are joined by ", "; Between values are joined by
  // the resource's "and" text.
  if (IsInList(Op)) {
    X += TextSize(C, Control->FontValue(), u"(").cx;
    FSeparator = u", ";
  }
  const Integer SeparatorWidth = FSeparator.empty() ? 0 : TextSize(C, Control->FontValue(), FSeparator).cx;
  TvlCustomEditStyle* Style = Control->ValueEditorStyle();
  const TvlFilterControlHitTestInfo& Hot = Control->HotTrack();
  const TvlFilterControlHitTestInfo& Focused = Control->FocusedInfo();
  // Focus in the inline value editor counts as focus here.
  const Boolean HasFocus = Control->Focused() || (Control->ValueEditor() && Control->ValueEditor()->Focused());
  for (Integer I = 0; I < Count(); ++I) {
    TvlValueInfo* V = FList[size_t(I)];
    const Boolean IsNull = VarIsNull(V->FValue);
    // A Null value is measured and shown as the null string with the default properties; other
    // values use the condition's properties, and show the display text when the helper asks for
    // it.
    TvlCustomEditProperties* P = IsNull ? Control->DefaultValueProperties() : FCondition->EditorProperties();
    Variant Shown;
    if (IsNull)
      Shown = Variant(Control->NullString());
    else if (FCondition->EditorHelper()->UseDisplayValue())
      Shown = Variant(V->FValueText);
    else
      Shown = V->FValue;
    const Boolean Highlighted =
        Control->HotTrackAllowed() &&
        ((Hot.Row == FCondition && Hot.HitTest == fhtValue && Hot.ValueIndex == I && Control->State() == fcsNormal) ||
         (HasFocus && Focused.Row == FCondition && Focused.HitTest == fhtValue && Focused.ValueIndex == I));
    Style->Font()->SetColor(VI->Enabled() ? Control->FontValue()->Color() : clBtnShadow);
    Style->SetButtonTransparency(Highlighted ? ebtNone : ebtHideInactive);
    Style->SetColor(Highlighted ? clWindow : VI->Painter()->ContentColor());
    // The default values provider is detached while measuring; Finally restores it and ends the
    // update, even when an exception is thrown.
    P->BeginUpdate();
    IvlEditDefaultValuesProvider* Provider = P->IDefaultValuesProvider();
    P->SetIDefaultValuesProvider(nullptr);
    Finally Restore([&] {
      P->SetIDefaultValuesProvider(Provider);
      P->EndUpdate(false);
    });
    // Each Calc replaces the value's view info with one of the current properties' class.
    FreeAndNil(V->FValueViewInfo);
    V->FValueViewInfo = CreateFrom(P->GetViewInfoClass(), &TvlCustomEditViewInfo::Create);
    TvlCustomEditViewData* Data = P->CreateViewData(Style, true);
    Finally FreeData([&] { Free(Data); });
    Data->Enabled = VI->Enabled();
    TvlEditSizeProperties SizeProperties;
    SizeProperties.MaxLineCount = 1;
    TSize Size = Data->GetEditSize(C, Shown, SizeProperties);
    // A highlighted value is at least MinValueWidth wide.
    if (Highlighted) Size.cx = std::max(Size.cx, VI->MinValueWidth());
    V->FValueRect = Centred(X, Size.cx, Size.cy, RowRect, H);
    TvlCustomFilterEditHelperClass Helper = vlFilterEditsController()->FindHelper(P->ClassType());
    // Buttons show only when a helper is registered for the properties' class and reports buttons.
    if (!Helper || !Helper->EditPropertiesHasButtons()) Data->ButtonVisibleCount = 0;
    Data->EditValueToDrawValue(C, Shown, V->FValueViewInfo);
    // The point (-1,-1) and vlmbNone calculate the value as if no mouse were over it.
    Data->CalculateEx(C, V->FValueRect, TPoint{-1, -1}, vlmbNone, TShiftState{}, V->FValueViewInfo, false);
    // With a Between value 50 wide and a separator 20 wide, X moves 50 + 20 + 8 = 78; operators
    // with a single value move only 4 past it.
    X += Size.cx + (IsBetween(Op) || IsInList(Op) ? SeparatorWidth + 8 : 4);
  }
  if (IsInList(Op) && Count() > 0) {
    C->SetFont(Control->FontValue());
    // The add button sits after the width of ")0" past the last value and is "000" wide.
    const Integer Left = FList.back()->FValueRect.Right + C->TextWidth(u")0");
    FAddButtonRect = Centred(Left, C->TextWidth(u"000"), H - 4, RowRect, H);
    if (!VI->Enabled())
      FAddButtonState = vlbsDisabled;
    else if (Focused.Row == FCondition && Focused.HitTest == fhtAddValue)
      FAddButtonState = vlbsDefault;
    else if (Control->HotTrackAllowed() && Hot.Row == FCondition && Hot.HitTest == fhtAddValue)
      FAddButtonState = vlbsHot;
    else
      FAddButtonState = vlbsNormal;
  }
}

// --- Painter -------------------------------------------------------------------------------------

CL_IMPLEMENT_CLASS(TvlFilterControlPainter)

void TvlFilterControlPainter::Create(TvlCustomFilterControl* AControl) { FControl = AControl; }

TColor TvlFilterControlPainter::ContentColor() {
  // The skin's content colour is used unless it is clDefault, and the control's colour otherwise.
  TvlCustomLookAndFeelPainterClass Skin = FControl->LookAndFeel()->SkinPainter();
  if (Skin) {
    const TColor C = Skin->DefaultContentColor();
    if (C != clDefault) return C;
  }
  return FControl->Color();
}

void TvlFilterControlPainter::DrawRow(TvlCustomRowViewInfo* ARow) {
  TvlFilterControlViewInfo* VI = FControl->ViewInfo();
  TvlCanvas* C = VI->Canvas();
  TvlCustomLookAndFeelPainterClass LF = FControl->LookAndFeel()->Painter();
  // The texts are drawn with a clear brush; the next row (and the
  // add-condition button) gets the brush style back, or a button border
  // filled with the brush would not show.
  const TBrushStyle SavedStyle = C->Brush()->Style();
  Finally RestoreStyle([&] { C->Brush()->SetStyle(SavedStyle); });
  // Each row fills its own background, so it can be redrawn alone.
  C->FillRect(ARow->RowRect(), ContentColor());
  C->SetFont(FControl->Font());
  LF->DrawButton(C, ARow->ButtonRect(), ARow->ButtonText(), ARow->ButtonState());
  C->Brush()->SetStyle(bsClear);
  // A row that is not a group is taken as a condition.
  if (auto* G = dynamic_cast<TvlGroupViewInfo*>(ARow)) {
    C->SetFont(FControl->Font());
    VI->DrawTextAt(G->Caption(), G->CaptionRect().Left, G->CaptionRect().Top + 1);
    C->SetFont(FControl->FontBoolOperator());
    VI->DrawTextAt(G->BoolOperatorText(), G->BoolOperatorRect().Left + 1, G->BoolOperatorRect().Top + 1);
  } else {
    auto* Cond = static_cast<TvlConditionViewInfo*>(ARow);
    C->SetFont(FControl->FontItem());
    VI->DrawTextAt(Cond->ItemText(), Cond->ItemRect().Left + 1, Cond->ItemRect().Top + 1);
    C->SetFont(FControl->FontCondition());
    VI->DrawTextAt(Cond->OperatorText(), Cond->OperatorRect().Left + 1, Cond->OperatorRect().Top + 1);
    TvlValuesViewInfo* Values = Cond->Values();
    if (Cond->ShowsValues() && Values->Count() > 0) {
      const TvlFilterControlOperator Op = Cond->Operator();
      for (Integer I = 0; I < Values->Count(); ++I) {
        TvlValueInfo* V = Values->Values(I);
        if (V->ValueViewInfo()) V->ValueViewInfo()->PaintEx(C);
        // The brush is set back to clear after each value paints, before its separator text.
        C->Brush()->SetStyle(bsClear);
        const Boolean Last = I == Values->Count() - 1;
        // The last value gets no separator; Between separators sit 4 pixels right of the value,
        // list separators 2 pixels right.
        if (IsBetween(Op) && !Last) {
          C->SetFont(FControl->FontCondition());
          VI->DrawTextAt(Values->Separator(), V->ValueRect().Right + 4, V->ValueRect().Top + 1);
        } else if (IsInList(Op) && !Last) {
          C->SetFont(FControl->FontValue());
          VI->DrawTextAt(Values->Separator(), V->ValueRect().Right + 2, V->ValueRect().Top + 1);
        }
      }
      if (IsInList(Op)) {
        C->SetFont(FControl->FontValue());
        VI->DrawTextAt(u"(", Cond->OperatorRect().Right + 4, Cond->OperatorRect().Top);
        TvlValueInfo* LastValue = Values->Values(Values->Count() - 1);
        VI->DrawTextAt(u")", LastValue->ValueRect().Right + 3, LastValue->ValueRect().Top + 1);
        C->Brush()->SetStyle(SavedStyle);
        LF->DrawButton(C, Values->AddButtonRect(), u"+", Values->AddButtonState());
      }
    }
  }
  // The root, at level 0, gets no level lines.
  if (FControl->ShowLevelLines() && ARow->Level() > 0) DrawLevelLines(ARow);
}

void TvlFilterControlPainter::DrawLevelLines(TvlCustomRowViewInfo* ARow) {
  TvlCanvas* C = FControl->ViewInfo()->Canvas();
  // Half this row's button width and half the row height. With row top 100, half height 12, parent
  // button left 40 and W 10, X is 50: a line from 100 to 112, another from 112 to 125 unless this
  // is the last child, and a horizontal line at 112 up to 3 pixels before this row's button.
  const Integer W = ARow->ButtonRect().Width() / 2;
  const Integer H = FControl->ViewInfo()->RowHeight() / 2;
  const Integer T = ARow->RowRect().Top;
  std::vector<TRect> Lines;
  const Integer X = ARow->Parent()->ButtonRect().Left + W;
  Lines.push_back(Bounds(X, T, 1, H));
  if (!ARow->IsLast()) Lines.push_back(Bounds(X, T + H, 1, H + 1));
  Lines.push_back(TRect{X, T + H, ARow->ButtonRect().Left - 3, T + H + 1});
  // Ancestors that are not last children carry their own branch down through this row at their
  // parent's column.
  for (TvlCustomRowViewInfo* A = ARow->Parent(); A && A->Parent(); A = A->Parent())
    if (!A->IsLast()) Lines.push_back(Bounds(A->Parent()->ButtonRect().Left + W, T, 1, ARow->RowRect().Height()));
  // The brush's black pixels take the text colour, its white ones the background colour.
  win::HDC DC = C->Handle();
  const win::COLORREF OldBack = win::SetBkColor(DC, win::COLORREF(ColorToRGB(cl3DDkShadow)));
  // The old colours are restored after filling, so later text is drawn with them.
  const win::COLORREF OldText = win::SetTextColor(DC, win::COLORREF(ColorToRGB(ContentColor())));
  for (const TRect& R : Lines) {
    win::RECT WR{R.Left, R.Top, R.Right, R.Bottom};
    // Rects with no area are skipped, such as a horizontal line whose end is not right of X.
    if (WR.right > WR.left && WR.bottom > WR.top) win::FillRect(DC, &WR, gDottedBrush);
  }
  win::SetBkColor(DC, OldBack);
  win::SetTextColor(DC, OldText);
}

// --- View info ---------------------------------------------------------------------------------------

CL_IMPLEMENT_CLASS(TvlFilterControlViewInfo)

void TvlFilterControlViewInfo::Create(TvlCustomFilterControl* AControl) {
  FControl = AControl;
  // The painter comes from the virtual GetPainterClass; the bitmap canvas that all drawing goes to
  // wraps the 32-bit bitmap.
  FPainter = CreateFrom(GetPainterClass(), &TvlFilterControlPainter::Create, AControl);
  FBitmap = New<TBitmap>();
  FBitmap->SetPixelFormat(pf32bit);
  FBitmapCanvas = New<TvlCanvas>(FBitmap->Canvas());
}

void TvlFilterControlViewInfo::Destroy() {
  // The canvas wrapper is freed before the bitmap it wraps.
  FreeAndNil(FBitmapCanvas);
  FreeAndNil(FBitmap);
  FreeAndNil(FPainter);
  inherited::Destroy();
}

TvlFilterControlPainterClass TvlFilterControlViewInfo::GetPainterClass() {
  return ClassOf<TvlFilterControlPainter>();
}

void TvlFilterControlViewInfo::Calc() {
  // The bitmap is kept at least 1 x 1 even when the control has no size.
  FBitmap->SetSize(std::max(FControl->Width(), 1), std::max(FControl->Height(), 1));
  FEnabled = FControl->HasItems() && FControl->Enabled();
  TvlCanvas* C = FBitmapCanvas;
  FRowHeight = C->FontHeight(FControl->Font());
  C->SetFont(FControl->Font());
  FMinValueWidth = 12 * C->TextWidth(u"0");
  for (Integer I = 0; I < 3; ++I) FRowHeight = std::max(FRowHeight, C->FontHeight(FControl->PartFont(I)));
  TvlEditSizeProperties SizeProperties;
  SizeProperties.MaxLineCount = 1;
  SizeProperties.Width = 10;
  TvlCustomEditStyle* Style = FControl->ValueEditorStyle();
  const Integer ValueHeight =
      FControl->DefaultValueProperties()->GetEditSize(C, Style, true, Variant(u"Yy"), SizeProperties).cy;
  // The row height is the tallest of the main font, the three part fonts and a one-line "Yy" edit,
  // times 3/2: a tallest of 16 gives 24.
  FRowHeight = MulDiv(std::max(FRowHeight, ValueHeight), 3, 2);
  const TRect Client = FControl->ClientBounds();
  TRect R{Client.Left - FControl->LeftOffset(), Client.Top, Client.Right, Client.Top + FRowHeight};
  // Rows above the scroll position get rects above the client area: with top row 3, height 24 and
  // client top 0, the first row starts at -72.
  R.Top -= FControl->TopVisibleRow() * FRowHeight;
  R.Bottom -= FControl->TopVisibleRow() * FRowHeight;
  FMaxRowWidth = 0;
  TvlCustomRowViewInfo* Last = nullptr;
  for (Integer I = 0; I < FControl->RowCount(); ++I) {
    Last = FControl->Rows(I);
    Last->Calc(R);
    FMaxRowWidth = std::max(FMaxRowWidth, Last->GetRowWidth());
    R.Top += FRowHeight;
    R.Bottom += FRowHeight;
  }
  // The add-condition button goes in the row after the last row, at that row's indent, or at
  // indent 0 when there are no rows.
  const Integer Indent = Last ? Last->Indent() : 0;
  C->SetFont(FControl->Font());
  const Integer W = C->TextWidth(FAddConditionCaption + u"00");
  FAddConditionRect = Centred(R.Left + Indent + 4, W, FRowHeight - 4, R, FRowHeight);
  // The button's width counts toward the widest row.
  FMaxRowWidth = std::max(FMaxRowWidth, W + Indent + 4);
  UpdateAddConditionState();
  CalcFocusRect();
}

void TvlFilterControlViewInfo::UpdateAddConditionState() {
  if (!FEnabled)
    FButtonState = vlbsDisabled;
  else if (FControl->FocusedInfo().HitTest == fhtAddCondition)
    FButtonState = vlbsDefault;
  else if (FControl->HotTrackAllowed() && FControl->HotTrack().HitTest == fhtAddCondition)
    FButtonState = vlbsHot;
  else
    FButtonState = vlbsNormal;
}

void TvlFilterControlViewInfo::CalcFocusRect() {
  // With no items, the focus rect is the client area inset by 2 pixels.
  if (!FControl->HasItems()) {
    FFocusRect = vlInflateRectBy(FControl->ClientBounds(), -2, -2);
    return;
  }
  const TvlFilterControlHitTestInfo& F = FControl->FocusedInfo();
  TRect R{};
  auto* Cond = dynamic_cast<TvlConditionViewInfo*>(F.Row);
  switch (F.HitTest) {
    case fhtBoolOperator:
      if (auto* G = dynamic_cast<TvlGroupViewInfo*>(F.Row)) R = G->BoolOperatorRect();
      break;
    case fhtItem:
      if (Cond) R = Cond->ItemRect();
      break;
    case fhtOperator:
      if (Cond) R = Cond->OperatorRect();
      break;
    case fhtValue:
      // The value index is range-checked; focus on a button or add button leaves R empty, so no
      // focus rect is drawn.
      if (Cond && F.ValueIndex >= 0 && F.ValueIndex < Cond->Values()->Count())
        R = Cond->Values()->Values(F.ValueIndex)->ValueRect();
      break;
    default:
      break;
  }
  FFocusRect = IsEmptyRect(R) ? TRect{} : vlInflateRectBy(R, 1, 1);
}

void TvlFilterControlViewInfo::GetHitTestInfo(TShiftState AShift, const TPoint& P,
                                              TvlFilterControlHitTestInfo& HitInfo) {
  HitInfo = TvlFilterControlHitTestInfo{};
  // Row defaults to the focused row or the root, so a click on no row still gives a row; HitTest
  // keeps its default.
  HitInfo.Mouse = P;
  HitInfo.Shift = AShift;
  HitInfo.Row = FControl->FocusedInfo().Row ? FControl->FocusedInfo().Row : FControl->Root();
  HitInfo.ValueIndex = -1;
  if (!InRect(FControl->ClientBounds(), P)) return;
  // The add-condition button is tested before the rows.
  if (InRect(FAddConditionRect, P)) {
    HitInfo.HitTest = fhtAddCondition;
    return;
  }
  // Scans from the top visible row, clamped to 0, and stops at the first row that holds the point.
  for (Integer I = std::max(FControl->TopVisibleRow(), 0); I < FControl->RowCount(); ++I) {
    TvlCustomRowViewInfo* Row = FControl->Rows(I);
    if (InRect(Row->RowRect(), P)) {
      Row->GetHitTestInfo(P, HitInfo);
      return;
    }
  }
}

void TvlFilterControlViewInfo::DrawTextAt(const String& AText, Integer X, Integer Y) {
  TvlCanvas* C = FBitmapCanvas;
  C->Brush()->SetStyle(bsClear);
  // Disabled text is drawn twice, highlight colour offset by one pixel and then shadow colour on
  // top; the font colour is put back afterwards.
  if (!FEnabled) {
    const TColor Saved = C->Font()->Color();
    C->Font()->SetColor(clBtnHighlight);
    C->Canvas()->TextOut(X + 1, Y + 1, AText);
    C->Font()->SetColor(clBtnShadow);
    C->Canvas()->TextOut(X, Y, AText);
    C->Font()->SetColor(Saved);
  } else {
    C->Canvas()->TextOut(X, Y, AText);
  }
}

void TvlFilterControlViewInfo::Paint() {
  TvlCanvas* C = FBitmapCanvas;
  const TRect Client = FControl->ClientBounds();
  C->FillRect(Client, FPainter->ContentColor());
  // Rows outside the clip are skipped, and the loop ends after the first row whose top lies below
  // the client area.
  for (Integer I = std::max(FControl->TopVisibleRow(), 0); I < FControl->RowCount(); ++I) {
    TvlCustomRowViewInfo* Row = FControl->Rows(I);
    if (C->RectVisible(Row->RowRect())) FPainter->DrawRow(Row);
    if (Row->RowRect().Top > Client.Bottom) break;
  }
  TvlCustomLookAndFeelPainterClass LF = FControl->LookAndFeel()->Painter();
  C->SetFont(FControl->Font());
  LF->DrawButton(C, FAddConditionRect, FAddConditionCaption, FButtonState);
  const Boolean HasFocus = FControl->Focused() || FControl->PartHasFocus();
  // The focus rect shows only while the control or one of its parts has focus.
  if (!IsEmptyRect(FFocusRect) && HasFocus) C->DrawFocusRect(FFocusRect);
  LF->DrawBorder(C, FControl->Bounds());
  // All drawing is done on the bitmap and copied to the control's canvas in one Draw.
  FControl->Canvas()->Canvas()->Draw(0, 0, FBitmap);
}

void TvlFilterControlViewInfo::InvalidateRow(TvlCustomRowViewInfo* ARow) {
  if (!ARow) return;
  // Only this row is recalculated, at its current rect; other rows keep their layout.
  ARow->Calc(ARow->RowRect());
  FControl->InvalidateRect(ARow->RowRect(), false);
}

void TvlFilterControlViewInfo::Update() {
  const TvlButtonState Old = FButtonState;
  UpdateAddConditionState();
  CalcFocusRect();
  // Only the add-condition button is repainted, and only when its state changed; the focus rect is
  // recalculated but not invalidated here.
  if (Old != FButtonState) FControl->InvalidateRect(FAddConditionRect, true);
}

TvlFilterControlViewInfoClass TvlCustomFilterControl::GetViewInfoClass() {
  // Derived controls override this to give their own view-info class.
  return ClassOf<TvlFilterControlViewInfo>();
}
