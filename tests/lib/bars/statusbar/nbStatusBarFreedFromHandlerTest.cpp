// The status bar's events and its panel styles' events, each with a handler
// that frees the bar, its whole form, the panel or a container panel's
// control: the firing code touches nothing freed afterwards (the sanitizer
// build reports it), the handler ran once, and what it freed is gone once
// the firing call returned.
//
// Adding an event: a row with the event's name, the style of the bar's
// first panel, the hook that assigns the freeing handler, and what fires it.
#include <gtest/gtest.h>

#include <functional>

#include "lib/bars/statusbar/nbStatusBar.h"
#include "lib/bars/statusbar/nbStatusBarPanelStyles.h"
#include "platform/rtl/Finally.h"
#include "lib/foundation/vlClasses.h"
#include "platform/classes/TypInfoBuild.h"
#include "platform/classes/WeakRef.h"
#include "platform/vcl/StdActns.h"
#include "tests/lib/bars/statusbar/StatusBarFixture.h"

namespace {

class TStatusBarFreer : public TObject {
  CL_CLASS(TStatusBarFreer, TObject)
 public:
  TObject* Victim{};
  int Runs = 0;
  void Drop() {
    ++Runs;
    TObject* v = Victim;
    Victim = nullptr;
    Free(v);
  }
  void Notify(TObject*) { Drop(); }
  void Mouse(TObject*, TMouseButton, TShiftState, Integer, Integer) { Drop(); }
  void DrawPanel(TnbStatusBarPanel*, TvlCanvas*, const TRect&, Boolean&) { Drop(); }
  void GetText(TObject*, const TRect&, String&) { Drop(); }
};

}  // namespace

CL_IMPLEMENT_CLASS(TStatusBarFreer)

namespace {

struct TScene {
  TnbStatusBar* Bar;
  TnbStatusBarPanel* Panel;
  backend::THeadlessBackend& Display;
};

struct TRow {
  const char* Event;
  // The style of the bar's first panel, the one clicked.
  const char16_t* Style;
  std::function<void(TnbStatusBar* B, TnbStatusBarPanel* P, TStatusBarFreer* F)> Hook;
  std::function<void(TScene& S)> Fire;
};

enum TVictim { vBar, vForm, vPanel, vContainer };
const char* const VictimNames[] = {"bar", "form", "panel", "container"};

const char16_t* const TextStyle = u"TnbStatusBarTextPanelStyle";
const char16_t* const ContainerStyle = u"TnbStatusBarContainerPanelStyle";

TnbStatusBarContainerControl* FirstContainer(TnbStatusBar* B) {
  for (Integer i = 0; i < B->Panels()->Count(); ++i)
    if (auto* s = dynamic_cast<TnbStatusBarContainerPanelStyle*>(B->Panels()->Items(i)->PanelStyle()))
      if (s->Container()) return s->Container();
  return nullptr;
}

void ClickPanel(TScene& S) {
  const TPoint p = S.Bar->ClientToScreen(TPoint{20, 10});
  S.Display.Click(p.X, p.Y);
  Application->ProcessMessages();
}

void DoubleClickPanel(TScene& S) {
  const TPoint p = S.Bar->ClientToScreen(TPoint{20, 10});
  S.Display.DoubleClick(p.X, p.Y);
  Application->ProcessMessages();
}

std::vector<TRow> Rows() {
  using B = TnbStatusBar*;
  using P = TnbStatusBarPanel*;
  using F = TStatusBarFreer*;
  return {
      {"panel OnClick", TextStyle, [](B, P p, F f) { p->SetOnClick(TNotifyEvent(f, &TStatusBarFreer::Notify)); }, ClickPanel},
      {"panel OnDblClick", TextStyle, [](B, P p, F f) { p->SetOnDblClick(TNotifyEvent(f, &TStatusBarFreer::Notify)); },
       DoubleClickPanel},
      {"panel OnDrawPanel", TextStyle,
       [](B, P p, F f) { p->SetOnDrawPanel(TnbStatusBarDrawPanelEvent(f, &TStatusBarFreer::DrawPanel)); },
       [](TScene& s) {
         s.Bar->Invalidate();
         Application->ProcessMessages();
       }},
      {"OnHint", TextStyle,
       [](B b, P, F f) { b->SetOnHint(TNotifyEvent(f, &TStatusBarFreer::Notify)); },
       [](TScene& s) {
         THintAction* action = New<THintAction>(static_cast<TComponent*>(nullptr));
         action->SetHint(u"Seri Port Seç..");
         s.Bar->ExecuteAction(action);
         Free(action);
       }},
      {"bar OnMouseDown", TextStyle, [](B b, P, F f) { b->SetOnMouseDown(TMouseEvent(f, &TStatusBarFreer::Mouse)); },
       DoubleClickPanel},
      {"bar OnMouseUp", TextStyle, [](B b, P, F f) { b->SetOnMouseUp(TMouseEvent(f, &TStatusBarFreer::Mouse)); }, ClickPanel},
      {"bar OnClick", TextStyle, [](B b, P, F f) { b->SetOnClick(TNotifyEvent(f, &TStatusBarFreer::Notify)); }, ClickPanel},
      {"bar OnResize", TextStyle, [](B b, P, F f) { b->SetOnResize(TNotifyEvent(f, &TStatusBarFreer::Notify)); },
       [](TScene& s) {
         TCustomForm* form = GetParentForm(s.Bar);
         form->SetBounds(form->Left(), form->Top(), form->Width() + 40, form->Height() + 30);
       }},
      {"OnHint from the application's hint", TextStyle,
       [](B b, P, F f) { b->SetOnHint(TNotifyEvent(f, &TStatusBarFreer::Notify)); },
       [](TScene& s) {
         GetParentForm(s.Bar)->SetActiveControl(nullptr);
         Application->SetHint(u"Program Hakkında..");
         Application->SetHint(u"");
       }},
      {"text OnGetText", TextStyle,
       [](B, P p, F f) {
         static_cast<TnbStatusBarTextPanelStyle*>(p->PanelStyle())
             ->SetOnGetText(TnbStatusBarTextEvent(f, &TStatusBarFreer::GetText));
       },
       [](TScene& s) {
         s.Bar->Invalidate();
         Application->ProcessMessages();
       }},
      {"keyboard-state panel OnClick", u"TnbStatusBarKeyboardStatePanelStyle",
       [](B, P p, F f) { p->SetOnClick(TNotifyEvent(f, &TStatusBarFreer::Notify)); }, ClickPanel},
      {"state-indicator panel OnDblClick", u"TnbStatusBarStateIndicatorPanelStyle",
       [](B, P p, F f) { p->SetOnDblClick(TNotifyEvent(f, &TStatusBarFreer::Notify)); }, DoubleClickPanel},
      {"container control OnClick", ContainerStyle,
       [](B b, P, F f) { FirstContainer(b)->SetOnClick(TNotifyEvent(f, &TStatusBarFreer::Notify)); }, ClickPanel},
      {"container control OnDblClick", ContainerStyle,
       [](B b, P, F f) { FirstContainer(b)->SetOnDblClick(TNotifyEvent(f, &TStatusBarFreer::Notify)); },
       DoubleClickPanel},
      // The panel's paint stretches the hosted control over the container.
      {"hosted control OnResize", ContainerStyle,
       [](B b, P, F f) {
         TnbStatusBarContainerControl* container = FirstContainer(b);
         auto* hosted = New<TnbStatusBarContainerControl>(container->Owner());
         hosted->SetParent(container);
         hosted->SetOnResize(TNotifyEvent(f, &TStatusBarFreer::Notify));
       },
       [](TScene& s) {
         s.Bar->Invalidate();
         Application->ProcessMessages();
       }},
  };
}

class StatusBarFreedFromHandler : public statusbartest::StatusBarFixture,
                                  public testing::WithParamInterface<std::tuple<TRow, TVictim>> {};

// The bar: the row's panel first, a text panel showing the hints, and a
// container panel (whose control is the container victim of the rows whose
// first panel has none).
TEST_P(StatusBarFreedFromHandler, FreesTheBarItsFormAPanelOrAContainer) {
  const TRow& row = std::get<0>(GetParam());
  const TVictim victim = std::get<1>(GetParam());
  TForm* form = NewBy<TForm>(&TForm::CreateNew, static_cast<TComponent*>(nullptr), 0);
  form->SetBounds(0, 0, 300, 150);
  form->Show();
  TnbStatusBar* bar = New<TnbStatusBar>(static_cast<TComponent*>(form));
  bar->SetParent(form);
  TnbStatusBarPanel* panel = bar->Panels()->Add();
  panel->SetPanelStyleClassName(row.Style);
  panel->SetWidth(80);
  TnbStatusBarPanel* hints = bar->Panels()->Add();
  static_cast<TnbStatusBarTextPanelStyle*>(hints->PanelStyle())->SetAutoHint(true);
  bar->Panels()->Add()->SetPanelStyleClassName(ContainerStyle);
  Pump();
  TWeakRef<TForm> weakForm(form);
  TWeakRef<TnbStatusBar> weakBar(bar);
  TWeakRef<TnbStatusBarContainerControl> weakContainer(FirstContainer(bar));
  ASSERT_NE(weakContainer.Get(), nullptr);
  const Integer panelId = panel->ID();
  TStatusBarFreer* freer = New<TStatusBarFreer>();
  Finally freeFreer([&] { Free(freer); });
  switch (victim) {
    case vBar: freer->Victim = bar; break;
    case vForm: freer->Victim = form; break;
    case vPanel: freer->Victim = panel; break;
    case vContainer: freer->Victim = FirstContainer(bar); break;
  }
  row.Hook(bar, panel, freer);
  TScene scene{bar, panel, Display};
  row.Fire(scene);
  Pump();
  // A bar or form freed fires nothing more; a freed panel or container
  // leaves the event's source, which may fire again (a repaint, the second
  // press of a double click) and then frees nothing.
  if (victim == vBar || victim == vForm)
    EXPECT_EQ(freer->Runs, 1);
  else
    EXPECT_GE(freer->Runs, 1);
  switch (victim) {
    case vBar: EXPECT_EQ(weakBar.Get(), nullptr); break;
    case vForm: EXPECT_EQ(weakForm.Get(), nullptr); break;
    case vPanel: EXPECT_EQ(bar->Panels()->FindItemID(panelId), nullptr); break;
    case vContainer: EXPECT_EQ(weakContainer.Get(), nullptr); break;
  }
  if (weakBar.Get()) {
    // What stays still paints.
    bar->Invalidate();
    Pump();
  }
  Free(weakForm.Get());
}

std::string RowName(const testing::TestParamInfo<std::tuple<TRow, TVictim>>& Info) {
  std::string name = std::string(std::get<0>(Info.param).Event) + "_" + VictimNames[std::get<1>(Info.param)];
  for (char& ch : name)
    if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
  return name + "_" + std::to_string(Info.index);
}

INSTANTIATE_TEST_SUITE_P(Events, StatusBarFreedFromHandler,
                         testing::Combine(testing::ValuesIn(Rows()), testing::Values(vBar, vForm, vPanel, vContainer)),
                         RowName);

}  // namespace
