// Every item kind's events, each with a handler that frees the item, its
// manager or its whole form: the firing code touches nothing freed
// afterwards (the sanitizer build reports it), the handler ran once, and
// what it freed is gone once the firing call returned.
//
// Adding an event: a row with its name, the hook that assigns the freeing
// handler, and the call that fires it.
#include <gtest/gtest.h>

#include <functional>

#include "lib/bars/items/nbBarItems.h"
#include "lib/bars/items/nbBarPopupMenus.h"
#include "lib/bars/manager/nbBarManager.h"
#include "platform/classes/WeakRef.h"
#include "tests/lib/bars/items/ItemsFixture.h"

namespace {

class TItemFreer : public TObject {
  CL_CLASS(TItemFreer, TObject)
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
  void ClickItem(TnbBarManager*, TnbBarItem*) { Drop(); }
  void PaintBar(TObject*, TCanvas*, const TRect&) { Drop(); }
};

}  // namespace

CL_IMPLEMENT_CLASS(TItemFreer)

namespace {

using itemstest::AsLink;
using itemstest::ItemsFixture;

enum class TVictim { Item, Manager, Form };

struct TRow {
  const char* Event;
  TnbBarItemClass Kind;
  std::function<void(TnbBarManager* M, TnbBarItem* Item, TItemFreer* F)> Hook;
  std::function<void(TnbBarItem* Item, TnbBarItemLink* Link)> Fire;
};

std::vector<TRow> Rows() {
  using M = TnbBarManager*;
  using I = TnbBarItem*;
  using F = TItemFreer*;
  std::vector<TRow> rows;
  const TnbBarItemClass kinds[] = {ClassOf<TnbBarButton>(),    ClassOf<TnbBarLargeButton>(),
                                   ClassOf<TnbBarLabel>(),     ClassOf<TnbBarSeparator>(),
                                   ClassOf<TnbBarSubItem>(),   ClassOf<TnbBarApplicationMenuButtonItem>(),
                                   ClassOf<TnbBarItem>()};
  for (TnbBarItemClass kind : kinds) {
    rows.push_back({"OnClickItem through a link", kind,
                    [](M m, I, F f) { m->OnClickItem = TnbBarClickItemEvent(f, &TItemFreer::ClickItem); },
                    [](I i, TnbBarItemLink* l) { nbClickItemLink(i, l, l, true, true); }});
    rows.push_back({"OnClick through a link", kind,
                    [](M, I i, F f) { i->OnClick = TNotifyEvent(f, &TItemFreer::Notify); },
                    [](I i, TnbBarItemLink* l) { nbClickItemLink(i, l, l, true, true); }});
    rows.push_back({"OnClick by DirectClick", kind,
                    [](M, I i, F f) { i->OnClick = TNotifyEvent(f, &TItemFreer::Notify); },
                    [](I i, TnbBarItemLink*) { i->DirectClick(); }});
    rows.push_back({"OnClick by a shortcut", kind,
                    [](M, I i, F f) {
                      i->OnClick = TNotifyEvent(f, &TItemFreer::Notify);
                      i->SetShortCut(0x4053);
                    },
                    [](I i, TnbBarItemLink*) {
                      if (!i->HandleShortCut(0x4053)) i->DirectClick();  // sub-items take no shortcut
                    }});
  }
  const auto sub = [](I i) { return static_cast<TCustomnbBarSubItem*>(i); };
  rows.push_back({"OnPopup", ClassOf<TnbBarSubItem>(),
                  [sub](M, I i, F f) { sub(i)->OnPopup = TNotifyEvent(f, &TItemFreer::Notify); },
                  [sub](I i, TnbBarItemLink*) { sub(i)->DoPopup(); }});
  rows.push_back({"OnCloseUp", ClassOf<TnbBarSubItem>(),
                  [sub](M, I i, F f) { sub(i)->OnCloseUp = TNotifyEvent(f, &TItemFreer::Notify); },
                  [sub](I i, TnbBarItemLink*) { sub(i)->DoCloseUp(); }});
  rows.push_back({"OnDetaching", ClassOf<TnbBarSubItem>(),
                  [sub](M, I i, F f) { sub(i)->OnDetaching = TNotifyEvent(f, &TItemFreer::Notify); },
                  [sub](I i, TnbBarItemLink*) { sub(i)->DoDetaching(); }});
  rows.push_back({"OnPaintBar", ClassOf<TnbBarSubItem>(),
                  [sub](M, I i, F f) { sub(i)->OnPaintBar = TnbBarPaintSubMenuBarEvent(f, &TItemFreer::PaintBar); },
                  [sub](I i, TnbBarItemLink*) { sub(i)->DoPaintBar(nullptr, TRect{0, 0, 10, 10}); }});
  return rows;
}

class BarItemsFreedFromHandler : public ItemsFixture, public testing::WithParamInterface<std::tuple<TRow, TVictim>> {};

TEST_P(BarItemsFreedFromHandler, FreesTheItemItsManagerOrItsForm) {
  const TRow& row = std::get<0>(GetParam());
  const TVictim victim = std::get<1>(GetParam());
  TForm* form = NewBy<TForm>(&TForm::CreateNew, static_cast<TComponent*>(nullptr), 0);
  form->SetBounds(0, 0, 200, 150);
  form->Show();
  TnbBarManager* m = New<TnbBarManager>(static_cast<TComponent*>(form));
  TnbBarItem* item = CreateFrom(row.Kind, &TnbBarItem::Create, static_cast<TComponent*>(form));
  item->SetCategory(0);
  auto* link = Link(item, "l");
  Pump();
  TWeakRef<TForm> weakForm(form);
  TWeakRef<TnbBarManager> weakManager(m);
  TWeakRef<TnbBarItem> weakItem(item);
  TItemFreer* freer = New<TItemFreer>();
  Finally freeFreer([&] { Free(freer); });
  freer->Victim = victim == TVictim::Form ? static_cast<TComponent*>(form)
                  : victim == TVictim::Manager ? static_cast<TComponent*>(m)
                                               : item;
  row.Hook(m, item, freer);
  row.Fire(item, AsLink(link));
  Pump();
  EXPECT_EQ(freer->Runs, 1);
  EXPECT_EQ(weakItem.Get(), nullptr);
  if (victim != TVictim::Item) EXPECT_EQ(weakManager.Get(), nullptr);
  if (victim == TVictim::Form)
    EXPECT_EQ(weakForm.Get(), nullptr);
  else
    Free(form);
}

std::string RowName(const testing::TestParamInfo<std::tuple<TRow, TVictim>>& Info) {
  const TRow& row = std::get<0>(Info.param);
  static const char* const victims[] = {"_item", "_manager", "_form"};
  std::string name = std::string(row.Event) + "_" + itemstest::Narrow(row.Kind->ClassName()) +
                     victims[int(std::get<1>(Info.param))];
  for (char& ch : name)
    if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
  return name + "_" + std::to_string(Info.index);
}

INSTANTIATE_TEST_SUITE_P(Events, BarItemsFreedFromHandler,
                         testing::Combine(testing::ValuesIn(Rows()),
                                          testing::Values(TVictim::Item, TVictim::Manager, TVictim::Form)),
                         RowName);

}  // namespace
