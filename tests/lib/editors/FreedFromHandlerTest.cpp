// Every control of the library and the platform, freed from each of its own
// handlers by the input that reaches the handler: nothing touches the freed
// control afterwards (the sanitizer build reports it), no exception reaches
// the application, the form goes on working and the focus lands where the
// user clicked or tabbed.
//
// Adding a control: write a maker (a function that puts the control on the
// form between Before and After and answers it) and add a line to Rows():
// the control's name, the maker and the groups of its handlers, each a Hook
// that assigns the freeing handler with the input (TInput) that reaches it.
// Handlers every control has come from freedtest::Mouse() / Focusable(); the
// harness (the fixture, the inputs, those handlers) is FreedFromHandler.h,
// shared with the grid's table (tests/lib/grid/vlGridFreedFromHandlerTest.cpp).
#include <gtest/gtest.h>

#include <vector>

#include "lib/editors/buttons/vlButtons.h"
#include "lib/editors/buttons/vlDateEdit.h"
#include "lib/editors/dropdowns/vlCalcEdit.h"
#include "lib/editors/images/vlBlobEdit.h"
#include "lib/editors/images/vlImage.h"
#include "lib/editors/images/vlImageComboBox.h"
#include "lib/editors/masks/vlButtonEdit.h"
#include "lib/editors/text/vlCurrencyEdit.h"
#include "lib/pagecontrol/vlPC.h"
#include "lib/editors/buttons/vlCheckBox.h"
#include "lib/editors/buttons/vlCheckListBox.h"
#include "lib/editors/dropdowns/vlComboBox.h"
#include "lib/editors/dropdowns/vlLookupComboBox.h"
#include "lib/editors/dropdowns/vlLookupDBGrid.h"
#include "lib/editors/dropdowns/vlLookupGrid.h"
#include "lib/data/vlValueTypes.h"
#include "lib/editors/filter/vlFilterControl.h"
#include "lib/editors/filter/vlFilterControlDialog.h"
#include "lib/editors/filter/vlFilterDialog.h"
#include "tests/lib/editors/FilterSource.h"
#include "lib/editors/buttons/vlGroupBox.h"
#include "lib/editors/text/vlHyperLinkEdit.h"
#include "lib/editors/buttons/vlLabel.h"
#include "lib/editors/buttons/vlListBox.h"
#include "lib/editors/dropdowns/vlMRUEdit.h"
#include "lib/editors/masks/vlMaskEdit.h"
#include "lib/editors/text/vlMemo.h"
#include "lib/editors/dropdowns/vlPopupEdit.h"
#include "lib/editors/buttons/vlRadioGroup.h"
#include "lib/editors/masks/vlSpinEdit.h"
#include "lib/editors/text/vlTextEdit.h"
#include "lib/editors/masks/vlTimeEdit.h"
#include "platform/db/MemData.h"
#include "platform/rtl/Conversions.h"
#include "platform/vcl/Clipbrd.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/StdCtrls.h"
#include "tests/lib/editors/FreedFromHandler.h"
#include "tests/lib/editors/GridHost.h"
#include "tests/lib/editors/NavigatorHost.h"
#include "tests/lib/pagecontrol/StandardTestPainter.h"

namespace freedtest {
CL_IMPLEMENT_CLASS(TFreer)
}  // namespace freedtest

namespace {

using namespace freedtest;

// The editors' and tab controls' handlers of their own signatures.
class TEditorFreer : public TFreer {
  CL_CLASS(TEditorFreer, TFreer)
 public:
  // Each handler ignores its arguments and calls Drop(), the harness's freeing step; only its
  // signature differs, matching the event type that a hook below builds from it, so one freer
  // serves every event of the editors and the tab controls.
  void ClickCheck(TObject*, Integer, TvlCheckBoxState, TvlCheckBoxState) { Drop(); }
  // The out values (the value, the error text, the flags) are left as the control passed them in,
  // so whatever the control does after the handler returns, it does with its own defaults.
  void GetValue(TObject*, const String&, Variant&, String&, Boolean&) { Drop(); }
  void TabImage(TObject*, Integer, Integer&) { Drop(); }
  void ButtonClick(TObject*, Integer) { Drop(); }
  // As in GetValue, the value, the error text and the flag reach the control unchanged: a
  // validation freed from here neither accepts nor rejects by the handler's word.
  void Validate(TObject*, Variant&, String&, Boolean&) { Drop(); }
  // DrawTab leaves its Boolean as it came in, so the control's own drawing of that tab is neither
  // asked for nor skipped by the handler.
  void DrawTab(TvlCustomTabControl*, TvlTab*, Boolean&) { Drop(); }
  void DrawTabEx(TvlCustomTabControl*, TvlTab*, TFont*) { Drop(); }
  void PageChanging(TObject*, TvlTabSheet*, Boolean&) { Drop(); }
  // The lookup grid's close-up event carries a Boolean, so LookupGridCloseUp needs this method and
  // not TFreer::Notify.
  void CloseUp(TObject*, Boolean) { Drop(); }
  void AssignPicture(TObject*, TPicture* const) { Drop(); }
  void GraphicClass(TObject*, Boolean, TGraphicClass&) { Drop(); }
};
// TEditorFreer's class implementation sits in the anonymous namespace, next to its declaration.
CL_IMPLEMENT_CLASS(TEditorFreer)
TEditorFreer* Ed(TFreer* F) { return static_cast<TEditorFreer*>(F); }

// The parameterised fixture of the table below: TEST_P runs one row per instance through
// TFixture's Run.
class FreedFromHandler : public TFixture {
 protected:
  // Every hook that calls Ed(F) static_casts the freer to TEditorFreer, so the fixture must make
  // freers of this class; a freer of any other class would make those casts wrong.
  TFreer* NewFreer() override { return New<TEditorFreer>(); }
};

// --- The controls ----------------------------------------------------------------------------------

TControl* MakeLabel(TFixture& F) {
  auto* c = F.Put<TvlLabel>();
  c->SetCaption(u"Close");
  return c;
}
TControl* MakePlatformLabel(TFixture& F) {
  // The platform's label, next to the library's label, so the table checks both with the same
  // mouse handlers.
  auto* c = F.Put<TLabel>();
  // With AutoSize off the label keeps the bounds Put gave it and does not shrink to fit "Close",
  // so the point the harness clicks stays on the label.
  c->SetAutoSize(false);
  c->SetCaption(u"Close");
  return c;
}
TControl* MakeGroupBox(TFixture& F) { return F.Put<TvlGroupBox>(); }
TControl* MakePlatformPanel(TFixture& F) { return F.Put<TPanel>(); }
TControl* MakePlatformGroupBox(TFixture& F) { return F.Put<TGroupBox>(); }
// Makers of a single line pass Put the control's class and, where the control needs it, a number;
// all the placing and answering is Put's.
TControl* MakeButton(TFixture& F) { return F.Put<TvlButton>(25); }
TControl* MakePlatformButton(TFixture& F) { return F.Put<TButton>(25); }
TControl* MakeCheckBox(TFixture& F) { return F.Put<TvlCheckBox>(21); }
TControl* MakePlatformCheckBox(TFixture& F) { return F.Put<TCheckBox>(21); }
TControl* MakeRadioGroup(TFixture& F) {
  auto* c = F.Put<TvlRadioGroup>(80);
  c->Properties()->Items()->Add()->SetCaption(u"One");
  c->Properties()->Items()->Add()->SetCaption(u"Two");
  // With no item checked, a Tab into the group would find no checked button to focus, and the
  // focus checks would have nothing definite to expect.
  c->SetItemIndex(0);  // the focus goes to the checked button
  return c;
}
// The second radio button, not checked yet.
TPoint SecondRadioButton(TControl* C) {
  // The button's bounds are in the radio group's own coordinates, so the answered point is too: a
  // button at Left 4, Top 40, Bottom 60 gives the point (12, 50), inside the button and off its
  // caption's far end.
  const TRect b = static_cast<TvlRadioGroup*>(C)->Buttons(1)->BoundsRect();
  return TPoint{b.Left + 8, (b.Top + b.Bottom) / 2};
}
TControl* MakeListBox(TFixture& F) {
  auto* c = F.Put<TvlListBox>(100);
  // Three rows, so that a click on the first item and a Down key both have another row to move to.
  for (const char16_t* s : {u"One", u"Two", u"Three"}) c->Items()->Add(s);
  return c;
}
TControl* MakePlatformListBox(TFixture& F) {
  auto* c = F.Put<TListBox>(100);
  for (const char16_t* s : {u"One", u"Two", u"Three"}) c->Items()->Add(s);
  return c;
}
TControl* MakeCheckListBox(TFixture& F) {
  auto* c = F.Put<TvlCheckListBox>(100);
  // The check list box's items are made by Add and given their text, rather than added as strings,
  // unlike the list boxes above.
  for (const char16_t* s : {u"One", u"Two"}) c->Items()->Add()->SetText(s);
  // The first item is made current so that Space checks it; CheckOfSecondItem then clicks the
  // other item's box, which is not current.
  c->SetItemIndex(0);  // Space checks the current item
  return c;
}
TControl* MakeTextEdit(TFixture& F) { return F.Put<TvlTextEdit>(21); }
TControl* MakeLookupTextEdit(TFixture& F) {
  auto* c = F.Put<TvlTextEdit>(21);
  // One lookup item is enough for a typed key to meet the editor's lookup; the row for this editor
  // tests only OnChange by a key.
  c->Properties()->LookupItems()->Add(u"Apple");
  return c;
}
TControl* MakePlatformEdit(TFixture& F) { return F.Put<TEdit>(21); }
TControl* MakeMaskEdit(TFixture& F) { return F.Put<TvlMaskEdit>(21); }
TControl* MakeCombo(TFixture& F) {
  auto* c = F.Put<TvlComboBox>(21);
  for (const char16_t* s : {u"Apple", u"Banana"}) c->Properties()->Items()->Add(s);
  return c;
}
// A combo that drops down as soon as a character is typed.
TControl* MakeImmediateCombo(TFixture& F) {
  // MakeCombo answers the TvlComboBox it put on the form, so the cast back is exact.
  auto* c = static_cast<TvlComboBox*>(MakeCombo(F));
  // With ImmediateDropDown the first typed character opens the list, so the row's OnKeyPress
  // handler frees the combo while the drop-down is starting.
  c->Properties()->SetImmediateDropDown(true);
  return c;
}
// A text editor whose own key steps, which run after OnKeyPress and OnKeyUp,
// report when they reach an editor those handlers freed.
class TKeyStepsEdit : public TvlTextEdit {
  CL_CLASS(TKeyStepsEdit, TvlTextEdit)
 protected:
  void DoEditKeyPress(Char& Key) override {
    // ADD_FAILURE records the failure without returning, so the inherited step still runs, and the
    // sanitizer build can report any access it makes to the freed editor as well.
    if (IsDestroying()) ADD_FAILURE() << "the key press went on in a freed editor";
    inherited::DoEditKeyPress(Key);
  }
  // The same check for the key-up step, which runs after OnKeyUp just as DoEditKeyPress runs after
  // OnKeyPress.
  void DoEditKeyUp(Word& Key, TShiftState Shift) override {
    if (IsDestroying()) ADD_FAILURE() << "the key up went on in a freed editor";
    inherited::DoEditKeyUp(Key, Shift);
  }
};
CL_IMPLEMENT_CLASS(TKeyStepsEdit)
TControl* MakeKeyStepsEdit(TFixture& F) { return F.Put<TKeyStepsEdit>(21); }
// A lookup combo over a two-row list data set, typed freely (lsEditList),
// so that a key that completes no row still changes the text.
TControl* MakeLookupCombo(TFixture& F) {
  // The data set and its source are owned by the form, not by the combo, so they outlive a combo
  // freed in the middle of the test and go with the form.
  auto* ds = New<TMemDataSet>(static_cast<TComponent*>(F.Form));
  ds->FieldDefs()->Add(u"Id", ftInteger);
  ds->FieldDefs()->Add(u"Name", ftString, 20);
  // The data set is opened before rows are appended, since AppendRecord needs an open data set.
  ds->Open();
  // Two rows, Id 1 "Apple" and Id 2 "Banana"; the list field shows the names and the key field
  // holds the ids.
  ds->AppendRecord({Variant(1), Variant(u"Apple")});
  ds->AppendRecord({Variant(2), Variant(u"Banana")});
  auto* source = New<TDataSource>(static_cast<TComponent*>(F.Form));
  source->SetDataSet(ds);
  auto* c = F.Put<TvlLookupComboBox>(21);
  c->Properties()->SetListSource(source);
  c->Properties()->SetKeyFieldNames(u"Id");
  c->Properties()->SetListFieldNames(u"Name");
  // Under lsEditList a typed "X" matches neither "Apple" nor "Banana" and still stays as the text,
  // which is what TypedCombo's Ctrl+Z row needs.
  c->Properties()->SetDropDownListStyle(lsEditList);
  return c;
}
TControl* MakePlatformCombo(TFixture& F) {
  auto* c = F.Put<TComboBox>(21);
  for (const char16_t* s : {u"Apple", u"Banana"}) c->Items()->Add(s);
  return c;
}
TControl* MakePopupEdit(TFixture& F) {
  auto* c = F.Put<TvlPopupEdit>(21);
  // The popup's content is a plain panel owned by the form, with 100 by 60 bounds.
  auto* panel = New<TPanel>(static_cast<TComponent*>(F.Form));
  panel->SetBounds(0, 0, 100, 60);
  c->Properties()->SetPopupControl(panel);
  return c;
}
TControl* MakeSpin(TFixture& F) { return F.Put<TvlSpinEdit>(21); }
TControl* MakeTime(TFixture& F) { return F.Put<TvlTimeEdit>(21); }
TControl* MakeCalc(TFixture& F) { return F.Put<TvlCalcEdit>(21); }
TControl* MakeMRU(TFixture& F) {
  auto* c = F.Put<TvlMRUEdit>(21);
  for (const char16_t* s : {u"Apple", u"Banana"}) c->Properties()->LookupItems()->Add(s);
  return c;
}
TControl* MakeHyperLink(TFixture& F) { return F.Put<TvlHyperLinkEdit>(21); }
// The memo and the image get the larger number from Put than the one-line editors, as the list
// boxes and the radio group do.
TControl* MakeMemo(TFixture& F) { return F.Put<TvlMemo>(80); }
TControl* MakePlatformMemo(TFixture& F) { return F.Put<TMemo>(80); }
TControl* MakeImage(TFixture& F) { return F.Put<TvlImage>(80); }
// A picture larger than the editor at its own size: it scrolls with its bars.
TControl* MakeScrolledImage(TFixture& F) {
  auto* c = F.Put<TvlImage>(80);
  // With Center and Proportional off the 400 by 300 bitmap is drawn at its own size, larger than
  // the editor, so the image shows its scroll bars.
  c->Properties()->SetCenter(false);
  c->Properties()->SetProportional(false);
  TBitmap* b = New<TBitmap>();
  b->SetSize(400, 300);
  c->Picture()->SetGraphic(b);
  // The local bitmap is freed right after it is handed to the picture; nothing else here keeps it.
  Free(b);
  return c;
}
// The right arrow of the image's horizontal bar.
TPoint ImageRightArrow(TControl* C) {
  TvlScrollBar* bar = static_cast<TvlImage*>(C)->HScrollBar();
  // Three pixels in from the bar's right end, at its middle height: a bar at Left 0, Width 120,
  // Top 60, Height 17 gives (117, 68), on the right arrow.
  return TPoint{bar->Left() + bar->Width() - 3, bar->Top() + bar->Height() / 2};
}
TControl* MakeBlobMemo(TFixture& F) {
  auto* c = F.Put<TvlBlobEdit>(21);
  // One kind of BLOB editor shows its value in a memo, the other in a picture;
  // ChangeInThePopupAndPressF4 tells them apart by the popup's storage.
  c->Properties()->SetBlobEditKind(bekMemo);
  return c;
}
TControl* MakeBlobPicture(TFixture& F) {
  auto* c = F.Put<TvlBlobEdit>(21);
  c->Properties()->SetBlobEditKind(bekPict);
  return c;
}
TControl* MakeImageCombo(TFixture& F) {
  auto* c = F.Put<TvlImageComboBox>(21);
  for (const char16_t* s : {u"Apple", u"Banana"}) {
    TvlImageComboBoxItem* item = c->Properties()->Items()->Add();
    item->SetDescription(s);
    // Each item's value is its own description, so choosing "Banana" makes the value "Banana".
    item->SetValue(Variant(String(s)));
  }
  return c;
}
TControl* MakeFilterControl(TFixture& F) { return F.Put<TvlFilterControl>(120); }
// The filter builder dialog as a window within the form, its builder linked
// to a filter source with one condition.
TControl* MakeFilterControlDialog(TFixture& F) {
  auto* source = New<filtertest::TFilterSource>(static_cast<TComponent*>(F.Form));
  // One condition on the source's item 1, equal to 1 and shown as "1", so the builder has a filter
  // for Apply or OK to hand on.
  source->DC->Filter()->AddItem(nullptr, source->DC->GetItemField(1), foEqual, 1, u"1");
  auto* d = New<TfmFilterControlDialog>(static_cast<TComponent*>(F.Form));
  // The builder is made with no owner and handed to the dialog through SetFilterControl before
  // Setup runs.
  auto* builder = New<TvlFilterControl>(static_cast<TComponent*>(nullptr));
  d->SetFilterControl(builder);
  d->Setup(String());
  // No border and the form as parent make the dialog a child window inside the form, so clicks on
  // it go through the form like those on any other control.
  d->SetBorderStyle(bsNone);
  d->SetParent(F.Form);
  d->SetBounds(10, 40, 300, 200);
  // The builder is linked to the source only after the dialog's Setup, placing and bounds.
  builder->LinkTo(source);
  d->SetVisible(true);
  return d;
}
TfmFilterControlDialog* BuilderDialog(TControl* C) { return static_cast<TfmFilterControlDialog*>(C); }
const THook OnApplyFilter = [](TControl* C, TFreer* F) {
  // The hook sets the builder's own OnApplyFilter; the dialog's Apply, OK and Apply button each
  // reach it by a different path.
  BuilderDialog(C)->FilterControl()->SetOnApplyFilter(TNotifyEvent(F, &TFreer::Notify));
};
// The action's handler is called straight, with the dialog as sender, rather than through a click.
void ApplyFromDialog(TControl* C) { BuilderDialog(C)->acApplyExecute(C); }
void OkFromDialog(TControl* C) { BuilderDialog(C)->acOkExecute(C); }
// Click runs the button's own click path, which then reaches the same apply handler.
void ClickApply(TControl* C) { BuilderDialog(C)->btApply->Click(); }
// Where a click on one of a dialog's controls goes, in the dialog's client points.
TPoint CentreIn(TControl* ADialog, TControl* AChild) {
  // The child's centre in its own client points goes to the screen and back into the dialog's
  // client points: a child 80 by 24 wide answers its (40, 12), moved by where the child sits in
  // the dialog.
  return static_cast<TWinControl*>(ADialog)->ScreenToClient(
      AChild->ClientToScreen(TPoint{AChild->Width() / 2, AChild->Height() / 2}));
}
TPoint BuilderApplyButton(TControl* C) { return CentreIn(C, BuilderDialog(C)->btApply); }
TPoint BuilderOkButton(TControl* C) { return CentreIn(C, BuilderDialog(C)->btOk); }
// The builder dialog wider than the form: the form grows to show its buttons.
TControl* MakeWideFilterControlDialog(TFixture& F) {
  // The form gets 640 by 320 bounds before the dialog is made, so the dialog is placed into the
  // larger form and its Apply and OK buttons lie inside the form for a click.
  F.Form->SetBounds(100, 100, 640, 320);
  return MakeFilterControlDialog(F);
}
// The custom filter dialog as a window within the form, for the Amount
// column of a filter source.
TControl* MakeFilterDialog(TFixture& F) {
  auto* source = New<filtertest::TFilterSource>(static_cast<TComponent*>(F.Form));
  // The dialog is built for the source's item 1: its filter criteria, the value type class of item
  // 1, the caption "Amount", the column's properties and the column itself; the font and look and
  // feel are passed as null.
  auto* d = New<TvlFilterDialog>(static_cast<TvlFilterCriteria*>(source->DC->Filter()), static_cast<TFont*>(nullptr),
                                 static_cast<TvlLookAndFeel*>(nullptr), source->DC->GetItemValueTypeClass(1),
                                 String(u"Amount"), static_cast<TvlCustomEditProperties*>(source->Properties[1]),
                                 static_cast<TObject*>(source->Columns[1]));
  F.Form->SetBounds(100, 100, 460, 320);
  // poDesigned keeps the dialog where SetBounds puts it, rather than letting a position rule move
  // it.
  d->SetPosition(poDesigned);
  d->SetBorderStyle(bsNone);
  d->SetParent(F.Form);
  // The form was set to 460 by 320 just before, so the 414 by 206 dialog at (10, 40) fits within
  // it.
  d->SetBounds(10, 40, 414, 206);
  d->SetVisible(true);
  return d;
}
TvlFilterDialog* CustomDialog(TControl* C) { return static_cast<TvlFilterDialog*>(C); }
TPoint CustomOrButton(TControl* C) { return CentreIn(C, CustomDialog(C)->rbOr); }
TPoint CustomOkButton(TControl* C) { return CentreIn(C, CustomDialog(C)->btnOK); }
TPoint CustomCancelButton(TControl* C) { return CentreIn(C, CustomDialog(C)->btnCancel); }
const THook CustomOrClick = [](TControl* C, TFreer* F) {
  // Each of the three hooks sets OnClick on one of the dialog's own controls, so the click the row
  // sends to that control's centre reaches it.
  CustomDialog(C)->rbOr->SetOnClick(TNotifyEvent(F, &TFreer::Notify));
};
const THook CustomOkClick = [](TControl* C, TFreer* F) {
  CustomDialog(C)->btnOK->SetOnClick(TNotifyEvent(F, &TFreer::Notify));
};
const THook CustomCancelClick = [](TControl* C, TFreer* F) {
  CustomDialog(C)->btnCancel->SetOnClick(TNotifyEvent(F, &TFreer::Notify));
};
// The dialog's own operator handlers run after a user's handler of the
// value editor, with the dialog gone.
const THook CustomValueChange = [](TControl* C, TFreer* F) {
  // The handler goes on the active properties of the dialog's first value editor, so it runs
  // inside that editor's change.
  CustomDialog(C)->Edit1()->ActiveProperties()->SetOnChange(TNotifyEvent(F, &TFreer::Notify));
};
// The value 5 is set from the program, not typed: the change reaches the value editor's OnChange
// without any key message.
void TypeIntoFirstValue(TControl* C) { CustomDialog(C)->Edit1()->SetEditValue(5); }
// A lookup grid of two columns and five rows, focusable (not a popup).
TControl* MakeLookupGrid(TFixture& F) {
  auto* c = F.Put<TvlLookupGrid>(100);
  // Two columns, each given the string value type, so that both can hold text values.
  for (Integer i = 0; i < 2; ++i) {
    c->Columns()->Add();
    c->DataController()->ChangeValueTypeClass(i, ClassOf<TvlStringValueType>());
  }
  // Five records, with column 0 holding "Row 0" to "Row 4" and column 1 left empty.
  c->DataController()->SetRecordCount(5);
  for (Integer r = 0; r < 5; ++r) c->DataController()->SetValue(r, 0, Variant(String(u"Row ") + IntToStr(r)));
  // Row 0 is focused at first, so a click on row 1 or a Down key moves the focus and raises
  // OnFocusedRowChanged.
  c->SetFocusedRowIndex(0);
  return c;
}
TvlCustomLookupGrid* Grid(TControl* C) { return static_cast<TvlCustomLookupGrid*>(C); }
// A cell of the second row, below the header.
TPoint LookupGridCell(TControl* C) {
  // The row at index 1 of the view is the grid's second row; x is 20 pixels in from the grid's
  // left edge, inside the first column.
  const TRect r = Grid(C)->ViewInfo()->Rows()->Items(1)->Bounds;
  return TPoint{20, (r.Top + r.Bottom) / 2};
}
// The grid's data controller is the grid's own part: a program that changes
// it from outside a message holds the grid, as for any call that reaches
// the grid's handlers (the controller is freed with the grid).
void ChangeLookupGridData(TControl* C) {
  // The hold lives until the function returns, so it spans the SetValue call and every handler it
  // reaches.
  TDispatchHold hold(C);
  // Row 0's column 1 was empty, so writing "changed" there is a real change of data and raises
  // OnDataChanged.
  Grid(C)->DataController()->SetValue(0, 1, Variant(u"changed"));
}
// DoClick runs the grid's own click step straight, without a mouse message.
void LookupGridClick(TControl* C) { Grid(C)->DoClick(); }
// The user opens the lookup combo and clicks the list's second row: the
// row is chosen (OnChange) and the list closes (OnCloseUp) inside the
// grid's own mouse message.
void ClickLookupComboListRow(TControl* C) {
  auto* c = static_cast<TvlLookupComboBox*>(C);
  // The combo takes the focus before it drops down, as it would when the user clicks it.
  c->SetFocus();
  c->SetDroppedDown(true);
  // Processing messages here lets the dropped-down list show and lay out its rows before their
  // bounds are read.
  Application->ProcessMessages();
  TvlCustomLookupDBGrid* g = c->Properties()->Grid();
  const TRect r = g->ViewInfo()->Rows()->Items(1)->Bounds;
  // The point is packed into the mouse messages' LPARAM: x 20 and y the middle of the list's
  // second row, in the list grid's client points.
  const LPARAM at = MAKELPARAM(20, (r.Top + r.Bottom) / 2);
  // The hold is on the list grid, which receives the messages, for the whole down and up.
  TDispatchHold hold(g);
  g->Perform(WM_LBUTTONDOWN, MK_LBUTTON, at);
  // The button-up is sent only when the down left the list grid without csDestroying in its
  // component state.
  if (!g->ComponentState().Contains(csDestroying)) g->Perform(WM_LBUTTONUP, 0, at);
}
THook OnCloseUpOnly = [](TControl* C, TFreer* F) {
  // Unlike OnCloseUp below, this hook does not open the drop-down, since ClickLookupComboListRow
  // opens it itself.
  static_cast<TvlCustomDropDownEditProperties*>(static_cast<TvlCustomEdit*>(C)->Properties())
      ->SetOnCloseUp(TNotifyEvent(F, &TFreer::Notify));
};
TControl* MakeNavigator(TFixture& F) {
  auto* ds = New<TMemDataSet>(static_cast<TComponent*>(F.Form));
  ds->FieldDefs()->Add(u"Index", ftInteger);
  ds->Open();
  // Three records with Index 1 to 3; First makes the first one current, so Next has a record to
  // move to.
  for (Integer i = 1; i <= 3; ++i) ds->AppendRecord({Variant(i)});
  ds->First();
  auto* data = New<TTestNavData>(static_cast<TComponent*>(F.Form));
  data->DS = ds;
  auto* host = F.Put<TTestNavHost>(30);
  // The host's button set asks TTestNavData for its control, and that object holds the data set
  // the buttons move through.
  host->ButtonSet->SetOnGetControl(TvlNavigatorControlButtonsGetControl(data, &TTestNavData::Self_));
  host->LayOut(22);
  return host;
}
// A tab control of three tabs with the tab control tests' painter (its
// style is registered while the control lives).
class TTableTabControl : public TvlTabControl {
  CL_CLASS(TTableTabControl, TvlTabControl)
 public:
  // The painter's class is unregistered after the inherited Destroy, so the control's own teardown
  // still finds its style registered; each control made by MakeTabControl pairs one registration
  // with one unregistration.
  void Destroy() override {
    inherited::Destroy();
    UnregisterPCPainterClass(ClassOf<pagecontrol_test::TStandardTestPainter>());
  }
};
CL_IMPLEMENT_CLASS(TTableTabControl)
TControl* MakeTabControl(TFixture& F) {
  // The painter's class is registered before the control is put on the form, so the new control
  // finds its style when it is made.
  RegisterPCPainterClass(ClassOf<pagecontrol_test::TStandardTestPainter>());
  auto* c = F.Put<TTableTabControl>(80);
  for (const char16_t* s : {u"One", u"Two", u"Three"}) c->Tabs()->Add(s);
  return c;
}
TvlTabControl* Tabs(TControl* C) { return static_cast<TvlTabControl*>(C); }
// A page control of three pages, painted like the tab control above. The
// program's change of page tells OnPageChanging, not the tabs' OnChanging:
// that one comes from a click on a tab.
class TTablePageControl : public TvlPageControl {
  CL_CLASS(TTablePageControl, TvlPageControl)
 public:
  void Destroy() override {
    inherited::Destroy();
    UnregisterPCPainterClass(ClassOf<pagecontrol_test::TStandardTestPainter>());
  }
};
CL_IMPLEMENT_CLASS(TTablePageControl)
TControl* MakePageControl(TFixture& F) {
  RegisterPCPainterClass(ClassOf<pagecontrol_test::TStandardTestPainter>());
  auto* c = F.Put<TTablePageControl>(80);
  for (const char16_t* s : {u"One", u"Two", u"Three"}) {
    // The sheets are owned by the form and joined to the control by SetPageControl, in the order
    // of their captions.
    auto* page = New<TvlTabSheet>(static_cast<TComponent*>(F.Form));
    page->SetCaption(s);
    page->SetPageControl(c);
  }
  // Page 0 is active, so page 1 is the one a click, Ctrl+Tab or SelectSecondPage moves to, and
  // page 0 the one hidden.
  c->SetActivePageIndex(0);
  return c;
}
TvlPageControl* Pages(TControl* C) { return static_cast<TvlPageControl*>(C); }
// The second tab, not selected yet (the tab and the page control alike).
TPoint SecondTab(TControl* C) {
  // The middle of the second tab's visible rectangle; both the tab control and the page control
  // are cast to their common base, so one function serves both rows.
  const TRect r = static_cast<TvlCustomTabControl*>(C)->Tabs()->Tabs(1)->VisibleRect();
  return TPoint{(r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2};
}
// The typed key "1" is no date: the editor reads it as today (DateOnError),
// so that typing and leaving changes the value.
TControl* MakeDateEdit(TFixture& F) {
  auto* c = F.Put<TvlDateEdit>(21);
  // With DateOnError set to today, the typed "1" that is no date still turns into a value, so
  // typing and leaving changes the editor.
  c->Properties()->SetDateOnError(deToday);
  return c;
}
TControl* MakeCurrencyEdit(TFixture& F) { return F.Put<TvlCurrencyEdit>(21); }
TControl* MakeButtonEdit(TFixture& F) { return F.Put<TvlButtonEdit>(21); }
// The button edit's (only) button, at its right end.
TPoint EditButton(TControl* C) { return TPoint{C->Width() - 8, C->Height() / 2}; }
TPoint NavigatorNextButton(TControl* C) { return static_cast<TTestNavHost*>(C)->ButtonCentre(NBDI_NEXT); }
// A fixed point in the list's client area, used as the click on a row of the list boxes.
TPoint FirstItem(TControl*) { return TPoint{30, 8}; }
// The check box of the second item (the first is the current one).
TPoint CheckOfSecondItem(TControl* C) {
  // The check box of the item is near the left edge of the item's rectangle; nine pixels in, at
  // middle height.
  const TRect r = static_cast<TvlCheckListBox*>(C)->ItemRect(1);
  return TPoint{r.Left + 9, (r.Top + r.Bottom) / 2};
}

THook LookupGridCloseUp = [](TControl* C, TFreer* F) {
  // The grid's close-up event type carries a Boolean, so the hook builds it from
  // TEditorFreer::CloseUp through Ed.
  Grid(C)->SetOnCloseUp(TvlLookupGridCloseUpEvent(Ed(F), &TEditorFreer::CloseUp));
};
THook LookupGridFocusedRowChanged = [](TControl* C, TFreer* F) {
  Grid(C)->SetOnFocusedRowChanged(TNotifyEvent(F, &TFreer::Notify));
};
THook LookupGridDataChanged = [](TControl* C, TFreer* F) {
  Grid(C)->SetOnDataChanged(TNotifyEvent(F, &TFreer::Notify));
};
// This is the grid's own OnClick, which the row reaches through DoClick, not the harness's mouse
// OnClick.
THook LookupGridOwnClick = [](TControl* C, TFreer* F) { Grid(C)->SetOnClick(TNotifyEvent(F, &TFreer::Notify)); };

THook OnChange = [](TControl* C, TFreer* F) {
  // OnChange and OnEditValueChanged are set on the editor's properties, so the one hook serves
  // every library editor that a row gives it.
  static_cast<TvlCustomEdit*>(C)->Properties()->SetOnChange(TNotifyEvent(F, &TFreer::Notify));
};
THook OnEditValueChanged = [](TControl* C, TFreer* F) {
  static_cast<TvlCustomEdit*>(C)->Properties()->SetOnEditValueChanged(TNotifyEvent(F, &TFreer::Notify));
};
THook OnPopup = [](TControl* C, TFreer* F) {
  static_cast<TvlCustomDropDownEditProperties*>(static_cast<TvlCustomEdit*>(C)->Properties())
      ->SetOnPopup(TNotifyEvent(F, &TFreer::Notify));
};
THook OnCloseUp = [](TControl* C, TFreer* F) {
  // Opened by Alt+Down, closed by a second Alt+Down from the handler's input.
  static_cast<TvlCustomDropDownEditProperties*>(static_cast<TvlCustomEdit*>(C)->Properties())
      ->SetOnCloseUp(TNotifyEvent(F, &TFreer::Notify));
  // The hook opens the drop-down after setting the handler, so the row's input only has to close
  // it: the harness's second Alt+Down, or CloseByProgram in the rows of calls from the program.
  static_cast<TvlCustomDropDownEdit*>(C)->SetDroppedDown(true);
};
THook OnClickCheck = [](TControl* C, TFreer* F) {
  static_cast<TvlCheckListBox*>(C)->SetOnClickCheck(TvlClickCheckEvent(Ed(F), &TEditorFreer::ClickCheck));
};
THook OnGetValue = [](TControl* C, TFreer* F) {
  // The spin's OnGetValue is read when its bound changes while typed text is still unread; see
  // ChangeMaxValue.
  static_cast<TvlSpinEdit*>(C)->Properties()->SetOnGetValue(TvlSpinEditGetValueEvent(Ed(F), &TEditorFreer::GetValue));
};
THook NavigatorNext = [](TControl* C, TFreer* F) {
  // Only the navigator's Next button gets the handler, and NavigatorNextButton is the point the
  // row clicks.
  static_cast<TTestNavHost*>(C)->ButtonSet->Next()->SetOnClick(TNotifyEvent(F, &TFreer::Notify));
};
// OnCanClose and OnChanging take TFreer's Query, the harness's handler for events that ask whether
// to go on.
THook TabCanClose = [](TControl* C, TFreer* F) { Tabs(C)->SetOnCanClose(TvlPCCanCloseEvent(F, &TFreer::Query)); };
THook TabChange = [](TControl* C, TFreer* F) { Tabs(C)->SetOnChange(TNotifyEvent(F, &TFreer::Notify)); };
THook TabChanging = [](TControl* C, TFreer* F) { Tabs(C)->SetOnChanging(TvlTabChangingEvent(F, &TFreer::Query)); };
THook TabGetImageIndex = [](TControl* C, TFreer* F) {
  Tabs(C)->SetOnGetImageIndex(TvlGetTabImageEvent(Ed(F), &TEditorFreer::TabImage));
};
THook OnValidate = [](TControl* C, TFreer* F) {
  static_cast<TvlCustomEdit*>(C)->Properties()->SetOnValidate(TvlEditValidateEvent(Ed(F), &TEditorFreer::Validate));
};
THook OnButtonClick = [](TControl* C, TFreer* F) {
  static_cast<TvlCustomEdit*>(C)->Properties()->SetOnButtonClick(TvlEditButtonClickEvent(Ed(F), &TEditorFreer::ButtonClick));
};
THook OnInitPopup = [](TControl* C, TFreer* F) {
  static_cast<TvlCustomDropDownEditProperties*>(static_cast<TvlCustomEdit*>(C)->Properties())
      ->SetOnInitPopup(TNotifyEvent(F, &TFreer::Notify));
};
THook OnAssignPicture = [](TControl* C, TFreer* F) {
  static_cast<TvlImage*>(C)->Properties()->SetOnAssignPicture(TvlImageAssignPictureEvent(Ed(F), &TEditorFreer::AssignPicture));
};
THook OnGetGraphicClass = [](TControl* C, TFreer* F) {
  static_cast<TvlImage*>(C)->SetOnGetGraphicClass(TvlImageEditGraphicClassEvent(Ed(F), &TEditorFreer::GraphicClass));
};
THook BlobOnAssignPicture = [](TControl* C, TFreer* F) {
  static_cast<TvlBlobEdit*>(C)->Properties()->SetOnAssignPicture(
      TvlImageAssignPictureEvent(Ed(F), &TEditorFreer::AssignPicture));
};
THook BlobOnGetGraphicClass = [](TControl* C, TFreer* F) {
  static_cast<TvlBlobEdit*>(C)->SetOnGetGraphicClass(TvlImageEditGraphicClassEvent(Ed(F), &TEditorFreer::GraphicClass));
};
THook OnCustomClick = [](TControl* C, TFreer* F) {
  static_cast<TvlImage*>(C)->Properties()->SetOnCustomClick(TNotifyEvent(F, &TFreer::Notify));
};
THook TabDraw = [](TControl* C, TFreer* F) {
  auto* t = static_cast<TvlCustomTabControl*>(C);
  // OwnerDraw is set first, so that painting calls OnDrawTab; the DrawEx hook below does not set
  // it.
  t->SetOwnerDraw(true);
  t->SetOnDrawTab(TvlDrawTabEvent(Ed(F), &TEditorFreer::DrawTab));
};
THook TabDrawEx = [](TControl* C, TFreer* F) {
  static_cast<TvlCustomTabControl*>(C)->SetOnDrawTabEx(TvlDrawTabExEvent(Ed(F), &TEditorFreer::DrawTabEx));
};
THook PageChanging = [](TControl* C, TFreer* F) {
  Pages(C)->SetOnPageChanging(TvlPageChangingEvent(Ed(F), &TEditorFreer::PageChanging));
};
THook PageChange = [](TControl* C, TFreer* F) { Pages(C)->SetOnChange(TNotifyEvent(F, &TFreer::Notify)); };
THook PageTabChanging = [](TControl* C, TFreer* F) {
  Pages(C)->SetOnChanging(TvlTabChangingEvent(F, &TFreer::Query));
};
// A sheet's OnShow and OnHide run inside the sheet's change of visibility.
THook SheetHide = [](TControl* C, TFreer* F) { Pages(C)->Pages(0)->SetOnHide(TNotifyEvent(F, &TFreer::Notify)); };
THook SheetShow = [](TControl* C, TFreer* F) { Pages(C)->Pages(1)->SetOnShow(TNotifyEvent(F, &TFreer::Notify)); };
THook PlatformEditChange = [](TControl* C, TFreer* F) {
  // The platform's edit has OnChange on the control itself, not on a properties object as the
  // library's editors have.
  static_cast<TCustomEdit*>(C)->SetOnChange(TNotifyEvent(F, &TFreer::Notify));
};

// The combo boxes' OnClick tells a change of the current item, never a
// plain click.
// A grid showing one view: its site window takes the input and raises the
// view's events.
TControl* MakeGrid(TFixture& F) {
  // The form is both the grid's owner and parent, and the rectangle places it below the point
  // where other makers put their controls.
  return gridhost::NewGridWithView(F.Form, F.Form, TRect{10, 40, 210, 160});
}
std::vector<THandler> GridSite() {
  using gridhost::SetSiteEvent;
  using E = gridhost::TSiteEvent;
  // Each entry sets one of the grid site's events to the freer's handler of matching type, with
  // the input that raises it: a click for the mouse buttons, a double click, the mouse moving in
  // or out, or a key.
  return {{"OnMouseDown", [](TControl* C, TFreer* F) { SetSiteEvent(C, E::MouseDown, TMouseEvent(F, &TFreer::Mouse)); },
           TInput::Click},
          {"OnMouseUp", [](TControl* C, TFreer* F) { SetSiteEvent(C, E::MouseUp, TMouseEvent(F, &TFreer::Mouse)); },
           TInput::Click},
          {"OnDblClick", [](TControl* C, TFreer* F) { SetSiteEvent(C, E::DblClick, TNotifyEvent(F, &TFreer::Notify)); },
           TInput::DblClick},
          {"OnMouseEnter",
           [](TControl* C, TFreer* F) { SetSiteEvent(C, E::MouseEnter, TNotifyEvent(F, &TFreer::Notify)); },
           TInput::MouseIn},
          {"OnMouseLeave",
           [](TControl* C, TFreer* F) { SetSiteEvent(C, E::MouseLeave, TNotifyEvent(F, &TFreer::Notify)); },
           TInput::MouseOut},
          {"OnKeyDown", [](TControl* C, TFreer* F) { SetSiteEvent(C, E::KeyDown, TKeyEvent(F, &TFreer::Key)); },
           TInput::Key},
          {"OnKeyPress",
           [](TControl* C, TFreer* F) { gridhost::SetSiteKeyPress(C, TKeyPressEvent(F, &TFreer::KeyPress)); },
           TInput::Key},
          {"OnKeyUp", [](TControl* C, TFreer* F) { SetSiteEvent(C, E::KeyUp, TKeyEvent(F, &TFreer::Key)); },
           TInput::Key}};
}

std::vector<THandler> ComboMouse(bool DoubleClicks = true) {
  // The harness's mouse handlers, then changed for combos: entry 0 is replaced and, without double
  // clicks, entry 1 is dropped.
  std::vector<THandler> handlers = freedtest::Mouse(DoubleClicks);
  // A combo's OnClick is reached by the Down key, which changes the current item, not by a click.
  handlers[0] = {"OnClick", OnClick, TInput::Down};
  // For the platform combo, which passes false, the list loses its entry at index 1, one entry
  // fewer than freedtest::Mouse(false) gives.
  if (!DoubleClicks) handlers.erase(handlers.begin() + 1);
  return handlers;
}
std::vector<THandler> Typed() {
  // Three ways to change typed text: a key raises OnChange, typing then Tab raises
  // OnEditValueChanged when the focus leaves, and Ctrl+Z takes the typed key back and raises
  // OnChange again.
  return {{"OnChange", OnChange, TInput::Key},
          {"OnEditValueChanged", OnEditValueChanged, TInput::TypeTabOut},
          {"OnChange", OnChange, TInput::Undo}};
}
// A typed key that completes no item, so that Ctrl+Z has a change to take back.
std::vector<THandler> TypedCombo() {
  std::vector<THandler> handlers = Typed();
  // Entry 2 is the Ctrl+Z entry: "X" completes neither "Apple" nor "Banana", so the text stays
  // changed and Ctrl+Z has a change to undo.
  handlers[2].Key = 'X';
  return handlers;
}
std::vector<THandler> DropDown() {
  // Both entries are reached by Alt+Down: the first opens the list and raises OnPopup; OnCloseUp's
  // hook has already opened it, so the second's Alt+Down closes it.
  return {{"OnPopup", OnPopup, TInput::AltDown}, {"OnCloseUp", OnCloseUp, TInput::AltDown}};
}

// The program changes a bound while typed words wait to be read: the
// bound's check reads them through OnGetValue, and the handler frees the
// editor inside its own properties' change notice.
void ChangeMaxValue(TControl* C) { static_cast<TvlSpinEdit*>(C)->Properties()->SetMaxValue(5); }
// A bitmap pasted into the image editor from the program; its custom menu command.
void PasteBitmap(TControl* C) {
  TBitmap* b = New<TBitmap>();
  b->SetSize(4, 4);
  // The clipboard gets a 4 by 4 bitmap, and the local one is freed before the command that reads
  // the clipboard runs.
  Clipboard()->Assign(b);
  Free(b);
  static_cast<TvlImage*>(C)->RunCommand(2);
}
void RunCustomCommand(TControl* C) { static_cast<TvlImage*>(C)->RunCommand(6); }
// The BLOB editor's popup opened by the program, changed by the user (a
// typed character in the memo, a pasted bitmap in the picture) and closed
// with F4, which saves (AlwaysSaveData).
void ChangeInThePopupAndPressF4(TControl* C) {
  auto* e = static_cast<TvlBlobEdit*>(C);
  // Without modal mode the drop-down returns at once, so the test can type into the popup and
  // press F4 itself.
  e->PopupWindow()->SetModalMode(false);
  e->SetDroppedDown(true);
  // Processing messages lets the popup show and its storage take input before anything is typed or
  // pasted.
  Application->ProcessMessages();
  // The picture editor's storage is an image and gets the pasted bitmap; any other storage, the
  // memo, gets a typed "k".
  if (auto* image = dynamic_cast<TvlImage*>(e->Storage())) {
    TBitmap* b = New<TBitmap>();
    b->SetSize(4, 4);
    Clipboard()->Assign(b);
    Free(b);
    image->RunCommand(2);
  } else {
    InjectChar(u'k');
  }
  Application->ProcessMessages();
  // F4 goes as a key down then a key up, the pair a real key press gives.
  InjectKey(VK_F4, true);
  InjectKey(VK_F4, false);
}
// The picture popup opened by the program: the class its value is read with is asked for.
void OpenPicturePopup(TControl* C) {
  auto* e = static_cast<TvlBlobEdit*>(C);
  // A two-byte value is set first, so the popup has a picture value to read and asks for the class
  // to read it with.
  e->SetEditValue(Variant(AnsiString("BM")));
  e->PopupWindow()->SetModalMode(false);
  e->SetDroppedDown(true);
}
// ValidateEdit on the image reaches its OnAssignPicture handler.
void ValidateImage(TControl* C) { static_cast<TvlImage*>(C)->ValidateEdit(false); }
// The tab control's own events, reached by the program.
void SelectSecondTab(TControl* C) { Tabs(C)->SetTabIndex(1); }
// DoClose asks OnCanClose and then raises OnChange, per the row "OnChange of a close".
void CloseTab(TControl* C) { Tabs(C)->DoClose(); }
void AskToClose(TControl* C) { Tabs(C)->CanClose(); }
// Reading the first tab's image index asks OnGetImageIndex.
void ReadTabImage(TControl* C) { Tabs(C)->Tabs()->Tabs(0)->ImageIndex(); }
// Painting reaches the drawing events.
void Repaint(TControl* C) { C->Invalidate(); }
void SelectSecondPage(TControl* C) { Pages(C)->SetActivePageIndex(1); }
// What a program does to an editor from outside any message (a timer, a
// menu command, another control's handler): each step runs the editor's own
// handlers, which may free it.
TvlCustomEdit* Editor(TControl* C) { return static_cast<TvlCustomEdit*>(C); }
// The text is set through the control's text property, which also serves the combo, MRU, spin,
// masked and hyperlink editors.
void SetTextByProgram(TControl* C) { C->SetTextProp(u"12"); }
void SetValueByProgram(TControl* C) { Editor(C)->SetEditValue(Variant(String(u"12"))); }
void CheckByProgram(TControl* C) { static_cast<TvlCheckBox*>(C)->SetChecked(true); }
void ToggleByProgram(TControl* C) { static_cast<TvlCheckBox*>(C)->Toggle(); }
void SecondRadioByProgram(TControl* C) { static_cast<TvlRadioGroup*>(C)->SetItemIndex(1); }
// The combo's item index goes through its text-edit base class.
void SecondItemByProgram(TControl* C) { static_cast<TvlCustomTextEdit*>(C)->SetItemIndex(1); }
void SpinValueByProgram(TControl* C) { static_cast<TvlSpinEdit*>(C)->SetValue(Variant(7)); }
void CalcValueByProgram(TControl* C) { static_cast<TvlCalcEdit*>(C)->SetValue(7); }
void TimeByProgram(TControl* C) { static_cast<TvlTimeEdit*>(C)->SetTime(0.5); }
void MemoLineByProgram(TControl* C) { static_cast<TvlMemo*>(C)->Lines()->Add(u"line"); }
void ClickByProgram(TControl* C) { static_cast<TvlButton*>(C)->Click(); }
// Opening and closing from the program run OnPopup and OnCloseUp outside any message, where the
// Alt+Down rows run them inside a key message.
void OpenByProgram(TControl* C) { static_cast<TvlCustomDropDownEdit*>(C)->SetDroppedDown(true); }
void CloseByProgram(TControl* C) { static_cast<TvlCustomDropDownEdit*>(C)->SetDroppedDown(false); }
std::vector<THandler> ByProgram(TAct AChange) {
  // Both handlers are reached by the same program call: OnChange when the value changes, and
  // OnEditValueChanged after it.
  return {{"OnChange", OnChange, TInput::Code, AChange}, {"OnEditValueChanged", OnEditValueChanged, TInput::Code, AChange}};
}

// The control in a panel of the form (owned by the form, as a designed form
// has it), and the handler frees the panel, with the control in it: the
// canonical "close" of a group of controls.
template <TMaker Make>
TControl* InPanel(TFixture& F) {
  // The panel is put on the form first, and the control is made by its own maker on the form too,
  // then moved into the panel.
  auto* panel = F.Put<TPanel>(100);
  TControl* c = Make(F);
  c->SetParent(panel);
  // At (5, 5) inside the panel, with the size the maker gave it.
  c->SetBounds(5, 5, c->Width(), c->Height());
  return c;
}
std::vector<THandler> FreeingThePanel(std::vector<THandler> AHandlers) {
  for (THandler& h : AHandlers) {
    // The old hook is copied into the new one's capture; assigning h.Hook afterwards would
    // otherwise make the wrapper call itself.
    const THook hook = h.Hook;
    h.Hook = [hook](TControl* C, TFreer* F) {
      hook(C, F);
      // The hook runs as usual and then, if the harness aims the freer at the control, aims it at
      // the control's parent, the panel made by InPanel, so the freeing takes the control with it.
      if (F->Victim == C) F->Victim = C->Parent();
    };
  }
  return AHandlers;
}

std::vector<TRow> Rows() {
  // Each row gives a name, a maker and groups of handlers, and where its inputs need it a function
  // answering the point to click and a typed key; spin, time, calculator, date and currency type
  // "1".
  const std::vector<TControlRows> controls = {
      {"label", MakeLabel, {freedtest::Mouse()}},
      {"platform label", MakePlatformLabel, {freedtest::Mouse()}},
      {"group box", MakeGroupBox, {freedtest::Mouse()}},
      {"platform panel", MakePlatformPanel, {freedtest::Mouse()}},
      {"platform group box", MakePlatformGroupBox, {freedtest::Mouse()}},
      {"button", MakeButton, {freedtest::Mouse(false), Focusable(), {{"OnClick", OnClick, TInput::Space}}}},
      {"platform button", MakePlatformButton, {freedtest::Mouse(false), Focusable(), {{"OnClick", OnClick, TInput::Space}}}},
      {"check box",
       MakeCheckBox,
       {freedtest::Mouse(false),
        Focusable(),
        {{"OnChange", OnChange, TInput::Space}, {"OnEditValueChanged", OnEditValueChanged, TInput::Click}}}},
      {"platform check box", MakePlatformCheckBox, {freedtest::Mouse(false), Focusable(), {{"OnClick", OnClick, TInput::Space}}}},
      {"radio group",
       MakeRadioGroup,
       {freedtest::Mouse(false),
        Focusable(),
        {{"OnChange", OnChange, TInput::Click}, {"OnEditValueChanged", OnEditValueChanged, TInput::Down}}},
       SecondRadioButton},
      {"list box", MakeListBox, {freedtest::Mouse(), Focusable(), {{"OnClick", OnClick, TInput::Down}}}, FirstItem},
      {"platform list box", MakePlatformListBox, {freedtest::Mouse(), Focusable(), {{"OnClick", OnClick, TInput::Down}}}, FirstItem},
      {"check list box",
       MakeCheckListBox,
       {freedtest::Mouse(), Focusable(), {{"OnClickCheck", OnClickCheck, TInput::Click}, {"OnClickCheck", OnClickCheck, TInput::Space}}},
       CheckOfSecondItem},
      {"text editor", MakeTextEdit, {freedtest::Mouse(), Focusable(), Typed()}},
      {"text editor with lookup", MakeLookupTextEdit, {{{"OnChange", OnChange, TInput::Key}}}},
      {"platform edit", MakePlatformEdit, {freedtest::Mouse(), Focusable(), {{"OnChange", PlatformEditChange, TInput::Key}}}},
      {"masked editor", MakeMaskEdit, {freedtest::Mouse(), Focusable(), Typed()}},
      {"combo", MakeCombo, {ComboMouse(), Focusable(), TypedCombo(), DropDown()}},
      {"combo dropping down on a key", MakeImmediateCombo, {{{"OnKeyPress", OnKeyPress, TInput::Key}}}},
      {"text editor's own key steps",
       MakeKeyStepsEdit,
       {{{"OnKeyPress", OnKeyPress, TInput::Key}, {"OnKeyUp", OnKeyUp, TInput::Key}}}},
      {"lookup combo",
       MakeLookupCombo,
       {ComboMouse(), Focusable(), TypedCombo(), DropDown(),
        {{"OnChange", OnChange, TInput::Code, ClickLookupComboListRow},
         {"OnCloseUp", OnCloseUpOnly, TInput::Code, ClickLookupComboListRow}}}},
      {"platform combo", MakePlatformCombo, {ComboMouse(false), Focusable()}},
      {"popup edit", MakePopupEdit, {freedtest::Mouse(), Focusable(), DropDown()}},
      {"spin",
       MakeSpin,
       {freedtest::Mouse(),
        Focusable(),
        Typed(),
        {{"OnChange", OnChange, TInput::Down}, {"OnGetValue", OnGetValue, TInput::Program, ChangeMaxValue, 'Q'}}},
       nullptr,
       '1'},
      {"time", MakeTime, {freedtest::Mouse(), Focusable(), {{"OnChange", OnChange, TInput::Key}}}, nullptr, '1'},
      {"calculator", MakeCalc, {freedtest::Mouse(), Focusable(), Typed(), DropDown()}, nullptr, '1'},
      {"MRU", MakeMRU, {ComboMouse(), Focusable(), TypedCombo()}},
      {"hyperlink", MakeHyperLink, {freedtest::Mouse(), Focusable(), Typed()}},
      {"memo", MakeMemo, {freedtest::Mouse(), Focusable(), Typed()}},
      {"platform memo", MakePlatformMemo, {freedtest::Mouse(), Focusable()}},
      {"navigator", MakeNavigator, {{{"Next's OnClick", NavigatorNext, TInput::Click}}}, NavigatorNextButton},
      {"filter builder", MakeFilterControl, {freedtest::Mouse(), Focusable()}},
      {"filter builder dialog",
       MakeFilterControlDialog,
       {{{"the apply handler from Apply", OnApplyFilter, TInput::Code, ApplyFromDialog},
         {"the apply handler from OK", OnApplyFilter, TInput::Code, OkFromDialog},
         {"the apply handler from the Apply button", OnApplyFilter, TInput::Code, ClickApply}}}},
      {"filter builder dialog's Apply", MakeWideFilterControlDialog,
       {{{"the apply handler", OnApplyFilter, TInput::Click}}}, BuilderApplyButton},
      {"filter builder dialog's OK", MakeWideFilterControlDialog,
       {{{"the apply handler", OnApplyFilter, TInput::Click}}}, BuilderOkButton},
      {"custom filter dialog's OR", MakeFilterDialog, {{{"OnClick", CustomOrClick, TInput::Click}}}, CustomOrButton},
      {"custom filter dialog's OK", MakeFilterDialog, {{{"OnClick", CustomOkClick, TInput::Click}}}, CustomOkButton},
      {"custom filter dialog's Cancel", MakeFilterDialog, {{{"OnClick", CustomCancelClick, TInput::Click}}},
       CustomCancelButton},
      {"custom filter dialog's value",
       MakeFilterDialog,
       {{{"the value editor's OnChange", CustomValueChange, TInput::Code, TypeIntoFirstValue}}}},
      {"lookup grid",
       MakeLookupGrid,
       {freedtest::Mouse(),
        Focusable(),
        {{"OnCloseUp", LookupGridCloseUp, TInput::Click},
         {"OnCloseUp", LookupGridCloseUp, TInput::Key, nullptr, VK_RETURN},
         {"OnFocusedRowChanged", LookupGridFocusedRowChanged, TInput::Down},
         {"OnFocusedRowChanged", LookupGridFocusedRowChanged, TInput::Click},
         {"OnDataChanged", LookupGridDataChanged, TInput::Code, ChangeLookupGridData},
         {"own OnClick", LookupGridOwnClick, TInput::Code, LookupGridClick}}},
       LookupGridCell},
      {"tab control",
       MakeTabControl,
       {freedtest::Mouse(),
        FocusableByKeys(),
        {{"OnChanging", TabChanging, TInput::Code, SelectSecondTab},
         {"OnChange", TabChange, TInput::Code, SelectSecondTab},
         {"OnChange of a close", TabChange, TInput::Code, CloseTab},
         {"OnCanClose", TabCanClose, TInput::Code, AskToClose},
         {"OnGetImageIndex", TabGetImageIndex, TInput::Code, ReadTabImage},
         {"OnDrawTab", TabDraw, TInput::Code, Repaint},
         {"OnDrawTabEx", TabDrawEx, TInput::Code, Repaint}}}},
      {"tab control's tab",
       MakeTabControl,
       {{{"OnChanging", TabChanging, TInput::Click}, {"OnChange", TabChange, TInput::Click}}},
       SecondTab},
      {"page control",
       MakePageControl,
       {{{"OnPageChanging", PageChanging, TInput::Code, SelectSecondPage},
         {"OnChange", PageChange, TInput::Code, SelectSecondPage},
         {"first sheet's OnHide", SheetHide, TInput::Code, SelectSecondPage},
         {"second sheet's OnShow", SheetShow, TInput::Code, SelectSecondPage},
         {"OnDrawTab", TabDraw, TInput::Code, Repaint},
         {"OnDrawTabEx", TabDrawEx, TInput::Code, Repaint}}}},
      {"page control's tab",
       MakePageControl,
       {{{"OnPageChanging", PageChanging, TInput::Click},
         {"OnChanging", PageTabChanging, TInput::Click},
         {"OnChange", PageChange, TInput::Click},
         {"first sheet's OnHide", SheetHide, TInput::Click},
         {"second sheet's OnShow", SheetShow, TInput::Click}}},
       SecondTab},
      {"page control's keys",
       MakePageControl,
       {{{"OnPageChanging", PageChanging, TInput::CtrlTab},
         {"OnChange", PageChange, TInput::CtrlTab},
         {"first sheet's OnHide", SheetHide, TInput::CtrlTab},
         {"second sheet's OnShow", SheetShow, TInput::CtrlTab}}}},
      {"date",
       MakeDateEdit,
       {freedtest::Mouse(), Focusable(), Typed(), {{"OnValidate", OnValidate, TInput::TypeTabOut}}, DropDown(),
        {{"OnInitPopup", OnInitPopup, TInput::AltDown}}},
       nullptr,
       '1'},
      {"currency",
       MakeCurrencyEdit,
       {freedtest::Mouse(), Focusable(), Typed(), {{"OnValidate", OnValidate, TInput::TypeTabOut}}},
       nullptr,
       '1'},
      {"button edit", MakeButtonEdit, {freedtest::Mouse(), Focusable(), Typed(), {{"OnValidate", OnValidate, TInput::TypeTabOut}}}},
      {"image",
       MakeImage,
       {freedtest::Mouse(),
        Focusable(),
        {{"OnChange", OnChange, TInput::Code, PasteBitmap},
         {"OnEditValueChanged", OnEditValueChanged, TInput::Code, PasteBitmap},
         {"OnCustomClick", OnCustomClick, TInput::Code, RunCustomCommand},
         {"OnAssignPicture", OnAssignPicture, TInput::Code, ValidateImage}}}},
      {"scrolled image", MakeScrolledImage, {freedtest::Mouse(), Focusable()}},
      {"scrolled image's scroll bar",
       MakeScrolledImage,
       {{{"OnMouseEnter", OnMouseEnter, TInput::MouseIn}, {"OnMouseLeave", OnMouseLeave, TInput::MouseOut}}},
       ImageRightArrow},
      {"image's graphic class", MakeImage, {{{"OnGetGraphicClass", OnGetGraphicClass, TInput::Code, SetValueByProgram}}}},
      {"image's graphic class for pasting",
       MakeImage,
       {{{"OnGetGraphicClass", OnGetGraphicClass, TInput::Code, PasteBitmap}}}},
      {"BLOB editor",
       MakeBlobMemo,
       {freedtest::Mouse(), Focusable(), DropDown(),
        {{"OnChange", OnChange, TInput::Code, ChangeInThePopupAndPressF4},
         {"OnEditValueChanged", OnEditValueChanged, TInput::Code, ChangeInThePopupAndPressF4}}}},
      {"BLOB picture editor",
       MakeBlobPicture,
       {DropDown(),
        {{"OnAssignPicture", BlobOnAssignPicture, TInput::Code, ChangeInThePopupAndPressF4},
         {"OnChange", OnChange, TInput::Code, ChangeInThePopupAndPressF4},
         {"OnGetGraphicClass", BlobOnGetGraphicClass, TInput::Code, OpenPicturePopup}}}},
      {"image combo",
       MakeImageCombo,
       {ComboMouse(), Focusable(), DropDown(),
        {{"OnChange", OnChange, TInput::Down}, {"OnEditValueChanged", OnEditValueChanged, TInput::Down}}}},
      {"button edit's button",
       MakeButtonEdit,
       {{{"OnButtonClick", OnButtonClick, TInput::Click}, {"OnButtonClick", OnButtonClick, TInput::CtrlEnter}}},
       EditButton},
      {"grid site", MakeGrid, {GridSite()}},
      // The handlers free the panel the control stands in.
      {"text editor in a freed panel", InPanel<MakeTextEdit>,
       {FreeingThePanel(freedtest::Mouse()), FreeingThePanel(Focusable()), FreeingThePanel(Typed())}},
      {"check box in a freed panel", InPanel<MakeCheckBox>,
       {FreeingThePanel(freedtest::Mouse(false)), FreeingThePanel(Focusable()),
        FreeingThePanel({{"OnChange", OnChange, TInput::Space}, {"OnEditValueChanged", OnEditValueChanged, TInput::Click}})}},
      {"button in a freed panel", InPanel<MakeButton>,
       {FreeingThePanel(freedtest::Mouse(false)), FreeingThePanel(Focusable()), FreeingThePanel({{"OnClick", OnClick, TInput::Space}})}},
      {"combo in a freed panel", InPanel<MakeCombo>,
       {FreeingThePanel(ComboMouse()), FreeingThePanel(Focusable()), FreeingThePanel(TypedCombo()), FreeingThePanel(DropDown())}},
      {"spin in a freed panel", InPanel<MakeSpin>, {FreeingThePanel(Focusable()), FreeingThePanel(Typed())}, nullptr, '1'},
      {"memo in a freed panel", InPanel<MakeMemo>, {FreeingThePanel(Focusable()), FreeingThePanel(Typed())}},
      {"date in a freed panel", InPanel<MakeDateEdit>, {FreeingThePanel(Focusable()), FreeingThePanel(Typed()), FreeingThePanel(DropDown())}, nullptr, '1'},
      {"radio group in a freed panel", InPanel<MakeRadioGroup>,
       {FreeingThePanel(Focusable()), FreeingThePanel({{"OnChange", OnChange, TInput::Click}, {"OnEditValueChanged", OnEditValueChanged, TInput::Down}})},
       SecondRadioButton},
      // The program's calls, from outside any message.
      {"text editor given a text by program", MakeTextEdit, {ByProgram(SetTextByProgram)}},
      {"text editor given a value by program", MakeTextEdit, {ByProgram(SetValueByProgram)}},
      {"check box checked by program", MakeCheckBox, {ByProgram(CheckByProgram), {{"OnClick", OnClick, TInput::Code, CheckByProgram}}}},
      {"check box toggled by program", MakeCheckBox, {ByProgram(ToggleByProgram)}},
      {"radio group by program", MakeRadioGroup, {ByProgram(SecondRadioByProgram), {{"OnClick", OnClick, TInput::Code, SecondRadioByProgram}}}},
      {"combo by program",
       MakeCombo,
       {ByProgram(SecondItemByProgram),
        {{"OnPopup", OnPopup, TInput::Code, OpenByProgram}, {"OnCloseUp", OnCloseUp, TInput::Code, CloseByProgram}}}},
      {"combo given a text by program", MakeCombo, {ByProgram(SetTextByProgram)}},
      {"MRU by program", MakeMRU, {ByProgram(SetTextByProgram)}},
      {"popup edit by program",
       MakePopupEdit,
       {{{"OnPopup", OnPopup, TInput::Code, OpenByProgram}, {"OnCloseUp", OnCloseUp, TInput::Code, CloseByProgram}}}},
      {"spin by program", MakeSpin, {ByProgram(SpinValueByProgram)}},
      {"spin given a text by program", MakeSpin, {ByProgram(SetTextByProgram)}},
      {"time by program", MakeTime, {ByProgram(TimeByProgram)}},
      {"calculator by program",
       MakeCalc,
       {ByProgram(CalcValueByProgram),
        {{"OnPopup", OnPopup, TInput::Code, OpenByProgram}, {"OnCloseUp", OnCloseUp, TInput::Code, CloseByProgram}}}},
      {"masked editor by program", MakeMaskEdit, {ByProgram(SetTextByProgram)}},
      {"hyperlink by program", MakeHyperLink, {ByProgram(SetTextByProgram)}},
      {"memo by program", MakeMemo, {{{"OnEditValueChanged", OnEditValueChanged, TInput::Code, SetTextByProgram}}}},
      {"memo given a line by program", MakeMemo, {ByProgram(MemoLineByProgram)}},
      {"date by program", MakeDateEdit, {{{"OnPopup", OnPopup, TInput::Code, OpenByProgram}, {"OnCloseUp", OnCloseUp, TInput::Code, CloseByProgram}}}},
      {"button by program", MakeButton, {{{"OnClick", OnClick, TInput::Code, ClickByProgram}}}},
  };
  // ExpandRows turns each control's groups into rows of the table, one for each handler.
  return ExpandRows(controls);
}

// --- The table ---------------------------------------------------------------------------------------

TEST_P(FreedFromHandler, FreesItself) { Run(GetParam()); }

// RowName gives each instance its name, so a failure reports the control and the handler it
// concerns.
INSTANTIATE_TEST_SUITE_P(EveryControl, FreedFromHandler, testing::ValuesIn(Rows()), RowName);

}  // namespace
