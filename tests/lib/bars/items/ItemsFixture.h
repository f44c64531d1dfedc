// The item tests' fixture: a manager on the fixture's form, a recorder of
// events, and fake links installed through the items' link hooks (the
// hooks in force before are put back after each test).
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "lib/bars/items/nbBarItems.h"
#include "lib/bars/items/nbBarPopupMenus.h"
#include "tests/lib/bars/manager/ManagerFixture.h"

namespace itemstest {

// Stands for a link: the hooks get it as a TnbBarItemLink pointer.
struct TFakeLink {
  TnbBarItem* Item{};
  std::string Name;
  Boolean OnToolbar{};
  Boolean Active{};
  Boolean VisibleForUser{};
};

inline TnbBarItemLink* AsLink(TFakeLink* ALink) { return reinterpret_cast<TnbBarItemLink*>(ALink); }
inline TFakeLink* AsFake(TnbBarItemLink* ALink) { return reinterpret_cast<TFakeLink*>(ALink); }

inline std::string Narrow(const String& S) { return std::string(S.begin(), S.end()); }

// What the hooks and handlers saw, in order.
inline std::vector<std::string>& Log() {
  static std::vector<std::string> log;
  return log;
}

class ItemsFixture : public managertest::ManagerFixture {
 protected:
  void SetUp() override {
    ManagerFixture::SetUp();
    FSavedHooks = nbBarItemLinkHooks();
    Log().clear();
    TnbBarItemLinkHooks& hooks = nbBarItemLinkHooks();
    hooks = TnbBarItemLinkHooks{};
    hooks.FreeLink = [](TnbBarItemLink* ALink) {
      TFakeLink* fake = AsFake(ALink);
      Log().push_back("free " + fake->Name);
      fake->Item->RemoveLink(ALink);
    };
    hooks.Notify = [](TnbBarItemLink* ALink, TnbBarItemLinkNotification ANotification) {
      Log().push_back(AsFake(ALink)->Name + " " + Narrow(GetEnumName(TypeInfo<TnbBarItemLinkNotification>(),
                                                                         Integer(ANotification))));
    };
    hooks.ShownOnToolbar = [](TnbBarItemLink* ALink) { return AsFake(ALink)->OnToolbar; };
    hooks.IsActive = [](TnbBarItemLink* ALink) { return AsFake(ALink)->Active; };
    hooks.IsVisibleForUser = [](TnbBarItemLink* ALink) { return AsFake(ALink)->VisibleForUser; };
    hooks.CountUse = [](TnbBarItemLink* ALink) { Log().push_back("count " + AsFake(ALink)->Name); };
    hooks.CloseMenus = [](TnbBarItemLink*) { Log().push_back("close menus"); };
    Manager = NewManager();
  }
  void TearDown() override {
    FreeAndNil(Manager);
    // What was made with the fake hooks goes while they are in force.
    for (Integer i = Form->ComponentCount() - 1; i >= 0; --i)
      if (i < Form->ComponentCount() && dynamic_cast<TnbBarComponent*>(Form->Components(i)))
        Free(Form->Components(i));
    nbBarItemLinkHooks() = FSavedHooks;
    ManagerFixture::TearDown();
  }

  template <class T>
  T* NewItem() {
    T* item = New<T>(static_cast<TComponent*>(Form));
    item->SetCategory(0);
    return item;
  }
  // A fake link of AItem, kept by the fixture.
  TFakeLink* Link(TnbBarItem* AItem, const std::string& AName) {
    FLinks.push_back(std::make_unique<TFakeLink>());
    TFakeLink* link = FLinks.back().get();
    link->Item = AItem;
    link->Name = AName;
    AItem->AddLink(AsLink(link));
    return link;
  }

  TnbBarManager* Manager{};

 private:
  TnbBarItemLinkHooks FSavedHooks;
  std::vector<std::unique_ptr<TFakeLink>> FLinks;
};

}  // namespace itemstest
