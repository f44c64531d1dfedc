// The freed-from-handler table of the later editors' and the page control's
// inner parts, with the harness of FreedFromHandler.h: the date editor's
// calendar (a day click, Enter, Today, Clear), the lookup combo's open list
// and grid mode keys, the image editor's paste, load and clear, the page
// control's close button and go dialog, the tab sheet itself, and controls
// whose handler frees their page or their form.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "lib/editors/buttons/vlButtons.h"
#include "lib/editors/buttons/vlDateEdit.h"
#include "lib/editors/dropdowns/vlLookupComboBox.h"
#include "lib/editors/dropdowns/vlLookupDBGrid.h"
#include "lib/editors/images/vlImage.h"
#include "lib/editors/text/vlTextEdit.h"
#include "lib/pagecontrol/vlPC.h"
#include "platform/db/MemData.h"
#include "platform/rtl/Conversions.h"
#include "platform/rtl/DateTime.h"
#include "platform/vcl/Clipbrd.h"
#include "platform/vcl/StdCtrls.h"
#include "tests/lib/editors/FreedFromHandler.h"
#include "tests/lib/pagecontrol/StandardTestPainter.h"
#include "tests/support/TestSupport.h"

namespace {

using namespace freedtest;

class TLateFreer : public TFreer {
  CL_CLASS(TLateFreer, TFreer)
 public:
  void PageChanging(TObject*, TvlTabSheet*, Boolean&) { Drop(); }
};
CL_IMPLEMENT_CLASS(TLateFreer)
TLateFreer* Late(TFreer* F) { return static_cast<TLateFreer*>(F); }

class FreedFromHandlerLate : public TFixture {
 protected:
  TFreer* NewFreer() override { return New<TLateFreer>(); }
};

// Presses and releases the left button at a client point of C, as the user does.
void ClickOn(TControl* C, TPoint P) {
  const TPoint at = C->ClientToScreen(P);
  InjectMouseMove(POINT{at.X, at.Y});
  Application->ProcessMessages();
  InjectMouseButton(VK_LBUTTON, true, POINT{at.X, at.Y});
  InjectMouseButton(VK_LBUTTON, false, POINT{at.X, at.Y});
}
void PressKey(UINT AKey) {
  InjectKey(AKey, true);
  InjectKey(AKey, false);
}

// --- The date editor's calendar -----------------------------------------------------------------

TControl* MakeDateEdit(TFixture& F) { return F.Put<TvlDateEdit>(21); }
TControl* MakeDateEditWithDate(TFixture& F) {
  auto* c = F.Put<TvlDateEdit>(21);
  c->SetDate(EncodeDate(2011, 2, 15));
  return c;
}
TvlDateEdit* DateEdit(TControl* C) { return static_cast<TvlDateEdit*>(C); }
// The user opens the calendar (F4 in the focused editor).
TvlCustomCalendar* OpenCalendar(TControl* C) {
  DateEdit(C)->SetFocus();
  Application->ProcessMessages();
  PressKey(VK_F4);
  Application->ProcessMessages();
  return DateEdit(C)->Calendar();
}
// A click on a day of the calendar other than the selected one.
void ClickCalendarDay(TControl* C) {
  TvlCustomCalendar* cal = OpenCalendar(C);
  if (!cal) return;
  const TDateTime selected = std::floor(cal->SelectDate());
  for (Integer y = 0; y < cal->Height(); y += 2)
    for (Integer x = 0; x < cal->Width(); x += 2) {
      const TDateTime d = cal->GetDateFromPoint(TPoint{x, y});
      if (d != vlNullDate && d != selected && d >= cal->FirstDate() && d < cal->FirstDate() + 20) {
        ClickOn(cal, TPoint{x + cal->ColWidth() / 2, y + cal->RowHeight() / 2});
        return;
      }
    }
}
// Right, then Enter in the open calendar.
void CalendarEnter(TControl* C) {
  if (!OpenCalendar(C)) return;
  PressKey(VK_RIGHT);
  PressKey(VK_RETURN);
}
void CalendarToday(TControl* C) {
  TvlCustomCalendar* cal = OpenCalendar(C);
  if (!cal) return;
  TvlButton* b = cal->TodayButton();
  ClickOn(b, TPoint{b->Width() / 2, b->Height() / 2});
}
void CalendarClear(TControl* C) {
  TvlCustomCalendar* cal = OpenCalendar(C);
  if (!cal) return;
  TvlButton* b = cal->ClearButton();
  ClickOn(b, TPoint{b->Width() / 2, b->Height() / 2});
}
THook OnChange = [](TControl* C, TFreer* F) {
  static_cast<TvlCustomEdit*>(C)->Properties()->SetOnChange(TNotifyEvent(F, &TFreer::Notify));
};
THook OnEditValueChanged = [](TControl* C, TFreer* F) {
  static_cast<TvlCustomEdit*>(C)->Properties()->SetOnEditValueChanged(TNotifyEvent(F, &TFreer::Notify));
};
THook OnCloseUp = [](TControl* C, TFreer* F) {
  static_cast<TvlCustomDropDownEditProperties*>(static_cast<TvlCustomEdit*>(C)->Properties())
      ->SetOnCloseUp(TNotifyEvent(F, &TFreer::Notify));
};
std::vector<THandler> CalendarChoice(TAct AAct) {
  return {{"OnChange", OnChange, TInput::Code, AAct},
          {"OnEditValueChanged", OnEditValueChanged, TInput::Code, AAct},
          {"OnCloseUp", OnCloseUp, TInput::Code, AAct}};
}

// --- The lookup combo -----------------------------------------------------------------------------

// A lookup combo over a list of 30 rows, in grid mode or with the list loaded.
template <bool GridMode>
TControl* MakeLookupCombo(TFixture& F) {
  auto* ds = New<TMemDataSet>(static_cast<TComponent*>(F.Form));
  ds->FieldDefs()->Add(u"Id", ftInteger);
  ds->FieldDefs()->Add(u"Name", ftString, 20);
  ds->Open();
  for (Integer i = 1; i <= 30; ++i) ds->AppendRecord({Variant(i), Variant(u"Row " + IntToStr(i))});
  ds->First();
  auto* source = New<TDataSource>(static_cast<TComponent*>(F.Form));
  source->SetDataSet(ds);
  auto* c = F.Put<TvlLookupComboBox>(21);
  c->Properties()->SetListSource(source);
  c->Properties()->SetKeyFieldNames(u"Id");
  c->Properties()->SetListFieldNames(u"Name");
  c->Properties()->SetGridMode(GridMode);
  c->SetEditValue(Variant(3));
  return c;
}
// The user opens the list with Alt+Down, moves in it and takes a row with Enter.
template <UINT Move>
void ChooseInTheOpenList(TControl* C) {
  static_cast<TWinControl*>(C)->SetFocus();
  Application->ProcessMessages();
  InjectKey(VK_MENU, true);
  PressKey(VK_DOWN);
  InjectKey(VK_MENU, false);
  Application->ProcessMessages();
  PressKey(Move);
  Application->ProcessMessages();
  PressKey(VK_RETURN);
}
std::vector<THandler> ListChoice(TAct AAct) {
  return {{"OnChange", OnChange, TInput::Code, AAct},
          {"OnEditValueChanged", OnEditValueChanged, TInput::Code, AAct},
          {"OnCloseUp", OnCloseUp, TInput::Code, AAct}};
}

// --- The image editor -------------------------------------------------------------------------------

TControl* MakeImage(TFixture& F) { return F.Put<TvlImage>(80); }
TControl* MakeImageWithPicture(TFixture& F) {
  auto* c = F.Put<TvlImage>(80);
  TBitmap* b = New<TBitmap>();
  b->SetSize(6, 6);
  c->Picture()->SetGraphic(b);
  Free(b);
  return c;
}
TvlImage* Image(TControl* C) { return static_cast<TvlImage*>(C); }
// Ctrl+V in the focused editor with a bitmap on the clipboard.
void PasteByKeys(TControl* C) {
  TBitmap* b = New<TBitmap>();
  b->SetSize(4, 4);
  Clipboard()->Assign(b);
  Free(b);
  Image(C)->SetFocus();
  Application->ProcessMessages();
  InjectKey(VK_CONTROL, true);
  PressKey('V');
  InjectKey(VK_CONTROL, false);
}
// The menu's Delete, from the program.
void ClearPicture(TControl* C) { Image(C)->RunCommand(3); }
// A picture loaded from a file.
void LoadPicture(TControl* C) {
  const String file = UTF8ToUTF16(testing_support::MakeTempDir("freed-late-image") + "/picture.bmp");
  TBitmap* b = New<TBitmap>();
  b->SetSize(5, 5);
  b->SaveToFile(file);
  Free(b);
  Image(C)->LoadPictureFromFile(file);
}
std::vector<THandler> PictureChange(TAct AAct) {
  return {{"OnChange", OnChange, TInput::Code, AAct}, {"OnEditValueChanged", OnEditValueChanged, TInput::Code, AAct}};
}

// --- The page control ---------------------------------------------------------------------------------

// A page control of three pages with a close button, painted by the standard
// test style (registered while the control lives); the go dialog's choice
// is open to the table.
class TLatePageControl : public TvlPageControl {
  CL_CLASS(TLatePageControl, TvlPageControl)
 public:
  using TvlPageControl::GoDialogItemClick;
  void Destroy() override {
    inherited::Destroy();
    UnregisterPCPainterClass(ClassOf<pagecontrol_test::TStandardTestPainter>());
  }
};
CL_IMPLEMENT_CLASS(TLatePageControl)
TControl* MakePageControl(TFixture& F) {
  RegisterPCPainterClass(ClassOf<pagecontrol_test::TStandardTestPainter>());
  auto* c = F.Put<TLatePageControl>(120);
  c->SetOptions(c->Options() + TvlPCOptions{pcoCloseButton});
  for (const char16_t* s : {u"One", u"Two", u"Three"}) {
    auto* page = New<TvlTabSheet>(static_cast<TComponent*>(F.Form));
    page->SetCaption(s);
    page->SetPageControl(c);
  }
  c->SetActivePageIndex(0);
  return c;
}
TLatePageControl* Pages(TControl* C) { return static_cast<TLatePageControl*>(C); }
// The close button's click as the control handles it: asked, then closed.
void CloseActivePage(TControl* C) {
  TDispatchHold hold(C);
  if (Pages(C)->CanClose() && !C->ComponentState().Contains(csDestroying)) Pages(C)->DoClose();
}
// The go dialog's second item chosen.
void GoToSecondPage(TControl* C) {
  TDispatchHold hold(C);
  Pages(C)->GoDialogItemClick(1);
}
THook PageChanging = [](TControl* C, TFreer* F) {
  Pages(C)->SetOnPageChanging(TvlPageChangingEvent(Late(F), &TLateFreer::PageChanging));
};
THook PageChange = [](TControl* C, TFreer* F) { Pages(C)->SetOnChange(TNotifyEvent(F, &TFreer::Notify)); };
THook PageCanClose = [](TControl* C, TFreer* F) { Pages(C)->SetOnCanClose(TvlPCCanCloseEvent(F, &TFreer::Query)); };
THook FirstSheetHide = [](TControl* C, TFreer* F) { Pages(C)->Pages(0)->SetOnHide(TNotifyEvent(F, &TFreer::Notify)); };
THook SecondSheetShow = [](TControl* C, TFreer* F) { Pages(C)->Pages(1)->SetOnShow(TNotifyEvent(F, &TFreer::Notify)); };

// The active sheet of such a page control.
TControl* MakeTabSheet(TFixture& F) { return Pages(MakePageControl(F))->ActivePage(); }
// A control on the first page of such a page control.
template <TMaker Make>
TControl* OnPage(TFixture& F) {
  TvlTabSheet* page = Pages(MakePageControl(F))->Pages(0);
  TControl* c = Make(F);
  c->SetParent(page);
  c->SetBounds(5, 5, c->Width(), c->Height());
  return c;
}
// The handler frees the control's parent instead: its page, or the page control of a sheet.
std::vector<THandler> FreeingTheParent(std::vector<THandler> AHandlers) {
  for (THandler& h : AHandlers) {
    const THook hook = h.Hook;
    h.Hook = [hook](TControl* C, TFreer* F) {
      hook(C, F);
      if (F->Victim == C) F->Victim = C->Parent();
    };
  }
  return AHandlers;
}

// A control alone on a form of its own, which the handler frees.
template <TMaker Make>
TControl* OnOwnForm(TFixture& F) {
  TForm* form = NewBy<TForm>(&TForm::CreateNew, static_cast<TComponent*>(nullptr), 0);
  form->SetPosition(poDesigned);
  form->SetBorderStyle(bsNone);
  form->SetBounds(600, 100, 260, 160);
  form->Show();
  TControl* c = Make(F);
  c->SetParent(form);
  c->SetBounds(10, 10, c->Width(), c->Height());
  return c;
}
std::vector<THandler> FreeingTheForm(std::vector<THandler> AHandlers) {
  for (THandler& h : AHandlers) {
    const THook hook = h.Hook;
    h.Hook = [hook](TControl* C, TFreer* F) {
      hook(C, F);
      if (F->Victim == C) F->Victim = GetParentForm(C);
    };
  }
  return AHandlers;
}

TControl* MakeTextEdit(TFixture& F) { return F.Put<TvlTextEdit>(21); }
// A control on a page: Tab from Before stops at the page control first.
std::vector<THandler> FocusableOnAPage() {
  std::vector<THandler> handlers = Focusable();
  std::erase_if(handlers, [](const THandler& h) { return h.Input == TInput::TabIn; });
  return handlers;
}
std::vector<THandler> Typed() {
  return {{"OnChange", OnChange, TInput::Key}, {"OnEditValueChanged", OnEditValueChanged, TInput::TypeTabOut}};
}

std::vector<TRow> Rows() {
  const std::vector<TControlRows> controls = {
      {"date's calendar by a day click", MakeDateEdit, {CalendarChoice(ClickCalendarDay)}},
      {"date's calendar by Enter", MakeDateEdit, {CalendarChoice(CalendarEnter)}},
      {"date's calendar by Today", MakeDateEdit, {CalendarChoice(CalendarToday)}},
      {"date's calendar by Clear", MakeDateEditWithDate, {CalendarChoice(CalendarClear)}},
      {"lookup combo's list by Enter", MakeLookupCombo<false>, {ListChoice(ChooseInTheOpenList<VK_DOWN>)}},
      {"lookup combo in grid mode",
       MakeLookupCombo<true>,
       {{{"OnChange", OnChange, TInput::Down}, {"OnEditValueChanged", OnEditValueChanged, TInput::Down}},
        ListChoice(ChooseInTheOpenList<VK_NEXT>)}},
      {"image pasted by keys", MakeImage, {PictureChange(PasteByKeys)}},
      {"image cleared", MakeImageWithPicture, {PictureChange(ClearPicture)}},
      {"image loaded", MakeImage, {PictureChange(LoadPicture)}},
      {"page control's close button",
       MakePageControl,
       {{{"OnCanClose", PageCanClose, TInput::Code, CloseActivePage},
         {"OnPageChanging", PageChanging, TInput::Code, CloseActivePage},
         {"OnChange", PageChange, TInput::Code, CloseActivePage},
         {"second sheet's OnShow", SecondSheetShow, TInput::Code, CloseActivePage}}}},
      {"page control's go dialog",
       MakePageControl,
       {{{"OnPageChanging", PageChanging, TInput::Code, GoToSecondPage},
         {"OnChange", PageChange, TInput::Code, GoToSecondPage},
         {"first sheet's OnHide", FirstSheetHide, TInput::Code, GoToSecondPage},
         {"second sheet's OnShow", SecondSheetShow, TInput::Code, GoToSecondPage}}}},
      {"tab sheet", MakeTabSheet, {freedtest::Mouse()}},
      {"tab sheet freeing its page control", MakeTabSheet, {FreeingTheParent(freedtest::Mouse())}},
      {"text editor freeing its page", OnPage<MakeTextEdit>,
       {FreeingTheParent(freedtest::Mouse()), FreeingTheParent(FocusableOnAPage()), FreeingTheParent(Typed())}},
      {"date freeing its page", OnPage<MakeDateEdit>,
       {FreeingTheParent(FocusableOnAPage()), FreeingTheParent(CalendarChoice(CalendarEnter))}},
      {"text editor freeing its form", OnOwnForm<MakeTextEdit>,
       {FreeingTheForm(freedtest::Mouse()), FreeingTheForm({{"OnChange", OnChange, TInput::Key}})}},
      {"date freeing its form", OnOwnForm<MakeDateEdit>, {FreeingTheForm(CalendarChoice(CalendarEnter))}},
      {"page control's switch freeing its form",
       OnOwnForm<MakePageControl>,
       {FreeingTheForm({{"OnPageChanging", PageChanging, TInput::Code, GoToSecondPage},
                        {"OnChange", PageChange, TInput::Code, GoToSecondPage},
                        {"first sheet's OnHide", FirstSheetHide, TInput::Code, GoToSecondPage},
                        {"second sheet's OnShow", SecondSheetShow, TInput::Code, GoToSecondPage},
                        {"OnChange", PageChange, TInput::CtrlTab},
                        {"first sheet's OnHide", FirstSheetHide, TInput::CtrlTab},
                        {"second sheet's OnShow", SecondSheetShow, TInput::CtrlTab}})}},
      {"page control's close button freeing its form",
       OnOwnForm<MakePageControl>,
       {FreeingTheForm({{"OnCanClose", PageCanClose, TInput::Code, CloseActivePage},
                        {"OnChange", PageChange, TInput::Code, CloseActivePage},
                        {"second sheet's OnShow", SecondSheetShow, TInput::Code, CloseActivePage}})}},
      {"image pasted freeing its form", OnOwnForm<MakeImage>, {FreeingTheForm(PictureChange(PasteByKeys))}},
      {"lookup combo's list freeing its form", OnOwnForm<MakeLookupCombo<true>>,
       {FreeingTheForm(ListChoice(ChooseInTheOpenList<VK_NEXT>))}},
  };
  return ExpandRows(controls);
}

TEST_P(FreedFromHandlerLate, FreesItself) { Run(GetParam()); }

INSTANTIATE_TEST_SUITE_P(LaterParts, FreedFromHandlerLate, testing::ValuesIn(Rows()), RowName);

}  // namespace
