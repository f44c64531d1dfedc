// The status bar's events, each with a handler that frees the bar or its
// whole form: the firing code touches nothing freed afterwards (the
// sanitizer build reports it), the handler ran once, and what it freed is
// gone once the firing call returned.
//
// Adding an event: a row with the event's name, the hook that assigns the
// freeing handler, and what fires it.
#include <gtest/gtest.h>

#include <functional>

#include "lib/bars/statusbar/nbStatusBar.h"
#include "lib/bars/statusbar/nbStatusBarPanelStyles.h"
#include "lib/foundation/vlClasses.h"
#include "platform/classes/TypInfoBuild.h"
#include "platform/classes/WeakRef.h"
#include "platform/vcl/StdActns.h"
#include "tests/lib/bars/statusbar/StatusBarFixture.h"

namespace {

class TStatusBarFreer : public TObject {
  CL_CLASS(TStatusBarFreer, TObject)
 public:
  TComponent* Victim{};
  int Runs = 0;
  void Drop() {
    ++Runs;
    TComponent* v = Victim;
    Victim = nullptr;
    Free(v);
  }
  void Notify(TObject*) { Drop(); }
  void Mouse(TObject*, TMouseButton, TShiftState, Integer, Integer) { Drop(); }
  void DrawPanel(TnbStatusBarPanel*, TvlCanvas*, const TRect&, Boolean&) { Drop(); }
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
  std::function<void(TnbStatusBar* B, TnbStatusBarPanel* P, TStatusBarFreer* F)> Hook;
  std::function<void(TScene& S)> Fire;
};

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
      {"panel OnClick", [](B, P p, F f) { p->SetOnClick(TNotifyEvent(f, &TStatusBarFreer::Notify)); }, ClickPanel},
      {"panel OnDblClick", [](B, P p, F f) { p->SetOnDblClick(TNotifyEvent(f, &TStatusBarFreer::Notify)); },
       DoubleClickPanel},
      {"panel OnDrawPanel",
       [](B, P p, F f) { p->SetOnDrawPanel(TnbStatusBarDrawPanelEvent(f, &TStatusBarFreer::DrawPanel)); },
       [](TScene& s) {
         s.Bar->Invalidate();
         Application->ProcessMessages();
       }},
      {"OnHint",
       [](B b, P, F f) { b->SetOnHint(TNotifyEvent(f, &TStatusBarFreer::Notify)); },
       [](TScene& s) {
         THintAction* action = New<THintAction>(static_cast<TComponent*>(nullptr));
         action->SetHint(u"Seri Port Seç..");
         s.Bar->ExecuteAction(action);
         Free(action);
       }},
      {"bar OnMouseDown", [](B b, P, F f) { b->SetOnMouseDown(TMouseEvent(f, &TStatusBarFreer::Mouse)); },
       DoubleClickPanel},
      {"bar OnMouseUp", [](B b, P, F f) { b->SetOnMouseUp(TMouseEvent(f, &TStatusBarFreer::Mouse)); }, ClickPanel},
      {"bar OnClick", [](B b, P, F f) { b->SetOnClick(TNotifyEvent(f, &TStatusBarFreer::Notify)); }, ClickPanel},
      {"bar OnResize", [](B b, P, F f) { b->SetOnResize(TNotifyEvent(f, &TStatusBarFreer::Notify)); },
       [](TScene& s) {
         TCustomForm* form = GetParentForm(s.Bar);
         form->SetBounds(form->Left(), form->Top(), form->Width() + 40, form->Height() + 30);
       }},
  };
}

class StatusBarFreedFromHandler : public statusbartest::StatusBarFixture,
                                  public testing::WithParamInterface<std::tuple<TRow, bool>> {};

TEST_P(StatusBarFreedFromHandler, FreesTheBarOrItsForm) {
  const TRow& row = std::get<0>(GetParam());
  const bool freeForm = std::get<1>(GetParam());
  TForm* form = NewBy<TForm>(&TForm::CreateNew, static_cast<TComponent*>(nullptr), 0);
  form->SetBounds(0, 0, 300, 150);
  form->Show();
  TnbStatusBar* bar = New<TnbStatusBar>(static_cast<TComponent*>(form));
  bar->SetParent(form);
  TnbStatusBarPanel* panel = bar->Panels()->Add();
  bar->Panels()->Add();
  static_cast<TnbStatusBarTextPanelStyle*>(panel->PanelStyle())->SetAutoHint(true);
  Pump();
  TWeakRef<TForm> weakForm(form);
  TWeakRef<TnbStatusBar> weakBar(bar);
  TStatusBarFreer* freer = New<TStatusBarFreer>();
  Finally freeFreer([&] { Free(freer); });
  freer->Victim = freeForm ? static_cast<TComponent*>(form) : bar;
  row.Hook(bar, panel, freer);
  TScene scene{bar, panel, Display};
  row.Fire(scene);
  Pump();
  EXPECT_EQ(freer->Runs, 1);
  EXPECT_EQ(weakBar.Get(), nullptr);
  if (freeForm)
    EXPECT_EQ(weakForm.Get(), nullptr);
  else
    Free(form);
}

std::string RowName(const testing::TestParamInfo<std::tuple<TRow, bool>>& Info) {
  std::string name = std::string(std::get<0>(Info.param).Event) + (std::get<1>(Info.param) ? "_form" : "_bar");
  for (char& ch : name)
    if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
  return name + "_" + std::to_string(Info.index);
}

INSTANTIATE_TEST_SUITE_P(Events, StatusBarFreedFromHandler,
                         testing::Combine(testing::ValuesIn(Rows()), testing::Bool()), RowName);

}  // namespace
