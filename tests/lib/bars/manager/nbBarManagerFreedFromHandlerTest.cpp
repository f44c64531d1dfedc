// The manager's events and its items' clicks, each with a handler that
// frees the manager or its whole form: the firing code touches nothing
// freed afterwards (the sanitizer build reports it), the handler ran once,
// and what it freed is gone once the firing call returned.
//
// Adding an event: a row with the event's name, the hook that assigns the
// freeing handler, and the call that fires it.
#include <gtest/gtest.h>

#include <functional>

#include "lib/bars/docks/nbDockControls.h"
#include "lib/bars/items/nbBarItemLinks.h"
#include "lib/bars/manager/nbBarManager.h"
#include "lib/bars/manager/nbBars.h"
#include "lib/foundation/vlClasses.h"
#include "platform/classes/IniFiles.h"
#include "platform/classes/Streams.h"
#include "platform/classes/WeakRef.h"
#include "platform/win/UxTheme.h"
#include "tests/lib/bars/manager/ManagerFixture.h"

namespace {

// A single handler object serves every row: each method, whatever event signature it matches, ends
// in Drop.
class TManagerFreer : public TObject {
  CL_CLASS(TManagerFreer, TObject)
 public:
  TComponent* Victim{};
  int Runs = 0;
  // Victim is cleared before it is freed, so a second call cannot pass the same object to Free
  // twice. Runs still counts that call, and the test expects exactly one.
  void Drop() {
    ++Runs;
    TComponent* v = Victim;
    Victim = nullptr;
    Free(v);
  }
  void Notify(TObject*) { Drop(); }
  void Bar(TnbBarManager*, TnbBar*) { Drop(); }
  void Links(TnbBarManager*, TnbBarItemLinks*) { Drop(); }
  void Click(TnbBarManager*, TnbBarItem*) { Drop(); }
  void Docking(TnbBar*, TnbBarDockingStyle, TnbDockControl*, Boolean&) { Drop(); }
  void Handler(TObject*, const void*) { Drop(); }
};

}  // namespace

CL_IMPLEMENT_CLASS(TManagerFreer)

namespace {

using managertest::ManagerFixture;

// Taken before firing: once Fire returns, Manager and Item may point at freed objects, and the
// test reads them only through weak references.
struct TScene {
  TForm* Form;
  TnbBarManager* Manager;
  TnbBarItem* Item;
  TnbBar* Bar;
};

// Hook assigns the freer's method to one event on the live objects; Fire triggers that event
// through the manager's own code path.
struct TRow {
  const char* Event;
  std::function<void(TnbBarManager* M, TnbBarItem* Item, TManagerFreer* F)> Hook;
  std::function<void(const TScene& S)> Fire;
};

std::vector<TRow> Rows() {
  using M = TnbBarManager*;
  using I = TnbBarItem*;
  using F = TManagerFreer*;
  // Most rows call the manager's Do method for the event directly. The later rows reach the same
  // events indirectly, through large icons, a theme change, a merge, a layout read or stream
  // saving and loading.
  return {
      {"OnClickItem (an item clicked)", [](M m, I, F f) { m->OnClickItem = TnbBarClickItemEvent(f, &TManagerFreer::Click); },
       [](const TScene& s) { s.Item->Click(); }},
      {"item OnClick (its own handler)", [](M, I i, F f) { i->OnClick = TNotifyEvent(f, &TManagerFreer::Notify); },
       [](const TScene& s) { s.Item->Click(); }},
      {"OnCloseButtonClick", [](M m, I, F f) { m->OnCloseButtonClick = TNotifyEvent(f, &TManagerFreer::Notify); },
       [](const TScene& s) { s.Manager->DoCloseButtonClick(); }},
      {"OnHelpButtonClick", [](M m, I, F f) { m->OnHelpButtonClick = TNotifyEvent(f, &TManagerFreer::Notify); },
       [](const TScene& s) { s.Manager->DoHelpButtonClick(); }},
      {"OnBarAfterReset", [](M m, I, F f) { m->OnBarAfterReset = TnbBarEvent(f, &TManagerFreer::Bar); },
       [](const TScene& s) { s.Manager->DoBarAfterReset(s.Bar); }},
      {"OnBarBeforeReset", [](M m, I, F f) { m->OnBarBeforeReset = TnbBarEvent(f, &TManagerFreer::Bar); },
       [](const TScene& s) { s.Manager->DoBarBeforeReset(s.Bar); }},
      {"OnBarClose", [](M m, I, F f) { m->OnBarClose = TnbBarEvent(f, &TManagerFreer::Bar); },
       [](const TScene& s) { s.Manager->DoBarClose(s.Bar); }},
      {"OnBarDockingStyleChange",
       [](M m, I, F f) { m->OnBarDockingStyleChange = TnbBarEvent(f, &TManagerFreer::Bar); },
       [](const TScene& s) { s.Manager->DoBarDockingStyleChange(s.Bar); }},
      {"OnShowCustomizingPopup",
       [](M m, I, F f) { m->OnShowCustomizingPopup = TnbBarShowPopupEvent(f, &TManagerFreer::Links); },
       [](const TScene& s) { s.Manager->DoShowCustomizingPopup(nullptr); }},
      {"OnShowToolbarsPopup",
       [](M m, I, F f) { m->OnShowToolbarsPopup = TnbBarShowPopupEvent(f, &TManagerFreer::Links); },
       [](const TScene& s) { s.Manager->DoShowToolbarsPopup(nullptr); }},
      {"OnBarAdd", [](M m, I, F f) { m->OnBarAdd = TnbBarEvent(f, &TManagerFreer::Bar); },
       [](const TScene& s) { s.Manager->Bars()->Add(); }},
      {"OnBarVisibleChange", [](M m, I, F f) { m->OnBarVisibleChange = TnbBarEvent(f, &TManagerFreer::Bar); },
       [](const TScene& s) { s.Bar->SetVisible(true); }},
      {"OnBarDelete", [](M m, I, F f) { m->OnBarDelete = TnbBarEvent(f, &TManagerFreer::Bar); },
       [](const TScene& s) { Free(s.Bar); }},
      {"OnDocking", [](M m, I, F f) { m->OnDocking = TnbBarCanDockingEvent(f, &TManagerFreer::Docking); },
       [](const TScene& s) { s.Manager->DoDocking(s.Bar, dsTop, s.Manager->BuiltInDockControl(dsTop)); }},
      // Large icons lay the bars out: the dock grows.
      {"dock OnResize (large icons)",
       [](M m, I i, F f) {
         // Bar 0 is the bar the test added. It gets the item, docks on top and is shown, and the
         // message pump lets the dock settle before the resize handler is attached. That way the
         // setup's own resizing does not count as a run; only the growth from large icons does.
         TnbBar* bar = m->Bars()->Bars(0);
         bar->ItemLinks()->Add(i);
         bar->SetDockingStyle(dsTop);
         bar->SetVisible(true);
         Application->ProcessMessages();
         m->BuiltInDockControl(dsTop)->SetOnResize(TNotifyEvent(f, &TManagerFreer::Notify));
       },
       [](const TScene& s) { s.Manager->SetLargeIcons(true); }},
      // A theme change shows every floating bar anew (hidden, shown again):
      // the handler runs while the manager takes the new look.
      {"OnBarVisibleChange (a theme change)",
       [](M m, I i, F f) {
         // The bar floats (dsNone) and is shown before the handler is assigned, so only the theme
         // change's hide-and-show can run it.
         TnbBar* bar = m->Bars()->Bars(0);
         bar->ItemLinks()->Add(i);
         bar->SetDockingStyle(dsNone);
         bar->SetVisible(true);
         Application->ProcessMessages();
         m->OnBarVisibleChange = TnbBarEvent(f, &TManagerFreer::Bar);
       },
       [](const TScene&) {
         // Turns themes back on at scope exit, even when the firing throws, so later tests are not
         // left with themes off.
         Finally themesOn([] { win::SetThemesActive(true); });
         win::SetThemesActive(false);
       }},
      // Merging hides the merged bar.
      {"OnBarVisibleChange (a bar merged)",
       [](M m, I i, F f) {
         TnbBar* bar = m->Bars()->Bars(0);
         bar->ItemLinks()->Add(i);
         bar->SetDockingStyle(dsTop);
         bar->SetVisible(true);
         // The new bar becomes index 1, and Fire merges bar 0 into it.
         m->Bars()->Add()->SetCaption(u"Into");
         m->OnBarVisibleChange = TnbBarEvent(f, &TManagerFreer::Bar);
       },
       [](const TScene& s) { s.Manager->Bars()->Bars(1)->Merge(s.Bar); }},
      // A stored layout hides the bar it shows now.
      {"OnBarVisibleChange (a layout read)",
       [](M m, I, F f) {
         // The handler is assigned after the bar is shown, so showing it here is not counted.
         m->Bars()->Bars(0)->SetDockingStyle(dsTop);
         m->Bars()->Bars(0)->SetVisible(true);
         m->OnBarVisibleChange = TnbBarEvent(f, &TManagerFreer::Bar);
       },
       [](const TScene& s) {
         TMemIniFile* ini = New<TMemIniFile>(String());
         Finally freeIni([&] { Free(ini); });
         // Writes the layout with the bar visible, flips that bar's Visible entry to false, and
         // reads the layout back, so the read must hide the bar and fire the event.
         s.Manager->WriteLayout(ini, u"L.", skIni);
         ini->WriteBool(u"L.Bar0", u"Visible", false);
         s.Manager->ReadLayout(ini, u"L.", skIni);
       }},
      {"a layout write handler", [](M m, I, F f) { m->WriteIniFileHandlers()->Add(TvlEventHandler(f, &TManagerFreer::Handler)); },
       [](const TScene& s) {
         TMemoryStream* stream = New<TMemoryStream>();
         Finally freeStream([&] { Free(stream); });
         // Saving runs the write handlers, which free the victim in the middle of the save.
         s.Manager->SaveToStream(stream);
       }},
      {"a layout read handler", [](M m, I, F f) { m->ReadIniFileHandlers()->Add(TvlEventHandler(f, &TManagerFreer::Handler)); },
       [](const TScene& s) {
         TMemoryStream* stream = New<TMemoryStream>();
         Finally freeStream([&] { Free(stream); });
         // Only read handlers are hooked in this row, so this save fires nothing. The rewind lets
         // the load read back what was just written, and the load runs the handler.
         s.Manager->SaveToStream(stream);
         stream->SetPosition(0);
         s.Manager->LoadFromStream(stream);
       }},
  };
}

// Each parameter pairs a row with whether the form (true) or the manager (false) is freed.
class BarManagerFreedFromHandler : public ManagerFixture, public testing::WithParamInterface<std::tuple<TRow, bool>> {};

TEST_P(BarManagerFreedFromHandler, FreesTheManagerOrItsForm) {
  const TRow& row = std::get<0>(GetParam());
  const bool freeForm = std::get<1>(GetParam());
  // An unowned, sized and shown form gives docking and layout a real window to work in.
  TForm* form = NewBy<TForm>(&TForm::CreateNew, static_cast<TComponent*>(nullptr), 0);
  form->SetBounds(0, 0, 200, 150);
  form->Show();
  // The manager and the item are both owned by the form, so freeing the form frees them too. In
  // manager mode the item must still be gone afterwards, as weakItem checks.
  TnbBarManager* m = New<TnbBarManager>(static_cast<TComponent*>(form));
  TnbBarItem* item = New<TnbBarButton>(static_cast<TComponent*>(form));
  item->SetCategory(0);
  auto* bar = static_cast<TnbBar*>(m->Bars()->Add());
  Pump();
  // Weak references read null once their target is freed, so the checks below never touch a freed
  // pointer.
  TWeakRef<TForm> weakForm(form);
  TWeakRef<TnbBarManager> weakManager(m);
  TWeakRef<TnbBarItem> weakItem(item);
  // The freer is owned by neither the form nor the manager, so Finally frees it on every exit.
  TManagerFreer* freer = New<TManagerFreer>();
  Finally freeFreer([&] { Free(freer); });
  freer->Victim = freeForm ? static_cast<TComponent*>(form) : m;
  row.Hook(m, item, freer);
  // Counted after Hook, so the expected drop of exactly one can only be the manager freed from the
  // handler.
  const Integer managers = nbBarManagerCount();
  row.Fire(TScene{form, m, item, bar});
  // Processes messages queued by the firing or by the free, so work that reaches a freed object
  // still runs under the sanitizer.
  Pump();
  EXPECT_EQ(freer->Runs, 1);
  EXPECT_EQ(weakManager.Get(), nullptr);
  EXPECT_EQ(weakItem.Get(), nullptr);
  EXPECT_EQ(nbBarManagerCount(), managers - 1);
  // In form mode the form must already be gone. In manager mode it survives the handler and is
  // freed here.
  if (freeForm)
    EXPECT_EQ(weakForm.Get(), nullptr);
  else
    Free(form);
}

// gtest names allow only letters, digits and underscores, so text such as "(large icons)" becomes
// underscores; for example, OnBarClose with the form freed becomes OnBarClose_form_ followed by
// the index, and the index keeps every name unique.
std::string RowName(const testing::TestParamInfo<std::tuple<TRow, bool>>& Info) {
  std::string name = std::string(std::get<0>(Info.param).Event) + (std::get<1>(Info.param) ? "_form" : "_manager");
  for (char& ch : name)
    if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
  return name + "_" + std::to_string(Info.index);
}

// Combine crosses every row with false and true, so each event runs once freeing the manager and
// once freeing the whole form.
INSTANTIATE_TEST_SUITE_P(Events, BarManagerFreedFromHandler, testing::Combine(testing::ValuesIn(Rows()), testing::Bool()),
                         RowName);

}  // namespace
