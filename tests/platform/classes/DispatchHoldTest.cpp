// A component freed while a dispatch holds it: detached at once (the free
// notifications go out, weak references turn nil, the owner lets go),
// destroyed when the outermost hold ends, freed only once; without a hold
// Free destroys at once.
#include <gtest/gtest.h>

#include <string>

#include "platform/classes/Classes.h"
#include "platform/classes/WeakRef.h"

namespace {

std::string* Log = nullptr;

// Writes its destruction to the log.
class TLogged : public TComponent {
  CL_CLASS(TLogged, TComponent)
 public:
  void Destroy() override {
    if (Log) *Log += "destroy " + std::to_string(Tag()) + ";";
    inherited::Destroy();
  }
};
CL_IMPLEMENT_CLASS(TLogged)

// Writes the free notifications it receives to the log.
class TListener : public TComponent {
  CL_CLASS(TListener, TComponent)
 protected:
  void Notification(TComponent* AComponent, TOperation Operation) override {
    inherited::Notification(AComponent, Operation);
    if (Operation == opRemove && Log) *Log += "removed " + std::to_string(AComponent->Tag()) + ";";
  }
};
CL_IMPLEMENT_CLASS(TListener)

class DispatchHold : public ::testing::Test {
 protected:
  void SetUp() override { Log = &FLog; }
  void TearDown() override { Log = nullptr; }
  std::string FLog;
};

TEST_F(DispatchHold, FreeDuringANestedDispatchDetachesNowAndDestroysAtTheOutermostEnd) {
  TComponent* owner = New<TComponent>(nullptr);
  TListener* listener = New<TListener>(nullptr);
  TLogged* target = New<TLogged>(owner);
  target->SetTag(1);
  TLogged* owned = New<TLogged>(target);  // goes with the target
  owned->SetTag(2);
  target->FreeNotification(listener);
  TWeakRef<TLogged> weak(target);
  {
    TDispatchHold outer(target);
    {
      TDispatchHold inner(target);
      Free(target);
      EXPECT_EQ(FLog, "removed 1;");
      EXPECT_FALSE(weak);
      EXPECT_EQ(owner->ComponentCount(), 0);
      EXPECT_TRUE(target->ComponentState().Contains(csDestroying));
      EXPECT_TRUE(target->FreePending());
      Free(target);  // a second Free meanwhile does nothing
      target->SetTag(1);  // still alive: the caller's code after the handler runs on
    }
    EXPECT_EQ(FLog, "removed 1;");
  }
  EXPECT_EQ(FLog, "removed 1;destroy 1;destroy 2;");
  Free(owner);
  Free(listener);
}

TEST_F(DispatchHold, WithoutAHoldOrAfterItFreeDestroysAtOnce) {
  TLogged* target = New<TLogged>(nullptr);
  { TDispatchHold hold(target); }
  Free(target);
  EXPECT_EQ(FLog, "destroy 0;");
}

// An owner (or parent) freed while a component it encloses is in a
// dispatch: the held component's code reads its owner when its handler
// returns, so the owner is detached at once and destroyed, with what it
// owns, when that hold ends. The hold that ends first among nested ones
// does not free it; a second Free does nothing.
TEST_F(DispatchHold, AnOwnerFreedDuringItsComponentsDispatchWaitsForThatHold) {
  TComponent* root = New<TComponent>(nullptr);
  TListener* listener = New<TListener>(nullptr);
  TLogged* owner = New<TLogged>(root);
  owner->SetTag(1);
  TLogged* owned = New<TLogged>(owner);
  owned->SetTag(2);
  TLogged* other = New<TLogged>(nullptr);  // held inside, encloses nothing
  other->SetTag(3);
  owner->FreeNotification(listener);
  TWeakRef<TLogged> weak(owner);
  {
    TDispatchHold outer(owned);
    {
      TDispatchHold inner(owned);
      TDispatchHold unrelated(other);
      Free(owner);
      EXPECT_EQ(FLog, "removed 1;");
      EXPECT_FALSE(weak);
      EXPECT_EQ(root->ComponentCount(), 0);
      EXPECT_TRUE(owned->ComponentState().Contains(csDestroying));
      EXPECT_EQ(owned->Owner(), owner);
      Free(owner);
    }
    EXPECT_EQ(FLog, "removed 1;");
    EXPECT_TRUE(owner->FreePending());
  }
  EXPECT_EQ(FLog, "removed 1;destroy 1;destroy 2;");
  Free(other);
  Free(root);
  Free(listener);
}

// A component freed with nothing it encloses held goes at once, even while
// other components are held.
TEST_F(DispatchHold, AFreeOutsideTheHeldComponentsIsImmediate) {
  TLogged* held = New<TLogged>(nullptr);
  held->SetTag(1);
  TLogged* owner = New<TLogged>(nullptr);
  owner->SetTag(2);
  New<TLogged>(owner)->SetTag(3);
  {
    TDispatchHold hold(held);
    Free(owner);
    EXPECT_EQ(FLog, "destroy 2;destroy 3;");
  }
  Free(held);
  EXPECT_EQ(FLog, "destroy 2;destroy 3;destroy 1;");
}

// A hold with its contents also holds what the component encloses: a
// component it owns, freed meanwhile, is detached at once and destroyed when
// the hold ends; a plain hold leaves it to go at once.
TEST_F(DispatchHold, AHoldWithContentsKeepsAnEnclosedComponentFreedMeanwhile) {
  TLogged* held = New<TLogged>(nullptr);
  held->SetTag(1);
  TLogged* inner = New<TLogged>(held);
  inner->SetTag(2);
  TWeakRef<TLogged> weak(inner);
  {
    TDispatchHold hold(held, TDispatchHold::Contents);
    Free(inner);
    EXPECT_EQ(FLog, "");
    EXPECT_FALSE(weak);
    EXPECT_EQ(held->ComponentCount(), 0);
    EXPECT_TRUE(inner->FreePending());
  }
  EXPECT_EQ(FLog, "destroy 2;");
  TLogged* plain = New<TLogged>(held);
  plain->SetTag(3);
  {
    TDispatchHold hold(held);
    Free(plain);
    EXPECT_EQ(FLog, "destroy 2;destroy 3;");
  }
  Free(held);
  EXPECT_EQ(FLog, "destroy 2;destroy 3;destroy 1;");
}

// A component that lies within another by its parent alone (as a view
// within its control): its destruction reads the parent within a dispatch
// on it (as a view telling its control it leaves).
class TParented : public TLogged {
  CL_CLASS(TParented, TLogged)
 public:
  TComponent* Parent{};
  TComponent* GetParentComponent() override { return Parent; }
  void Destroy() override {
    if (Parent) {
      TDispatchHold hold(Parent);
      if (Log) *Log += "parent " + std::to_string(Parent->Tag()) + ";";
    }
    inherited::Destroy();
  }
};
CL_IMPLEMENT_CLASS(TParented)

// The held component and one it encloses, both freed within a hold with
// contents on it: the enclosed one goes first, while its parent still
// lives; one that encloses the held one still goes after it.
TEST_F(DispatchHold, AHoldWithContentsDestroysWhatItEnclosesBeforeTheHeldOne) {
  TLogged* outer = New<TLogged>(nullptr);
  outer->SetTag(3);
  TLogged* held = New<TLogged>(outer);
  held->SetTag(1);
  TParented* inner = New<TParented>(nullptr);
  inner->SetTag(2);
  inner->Parent = held;
  {
    TDispatchHold hold(held, TDispatchHold::Contents);
    Free(inner);
    Free(outer);
    Free(held);
    EXPECT_EQ(FLog, "");
  }
  EXPECT_EQ(FLog, "parent 1;destroy 2;destroy 1;destroy 3;");
}

}  // namespace
