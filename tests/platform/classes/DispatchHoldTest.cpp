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

// An owner freed while its owned component is in a dispatch: the owned one
// leaves it and waits for its dispatch; the owner goes at once.
TEST_F(DispatchHold, AnOwnerFreedDuringItsComponentsDispatchLeavesItToItsHold) {
  TLogged* owner = New<TLogged>(nullptr);
  owner->SetTag(1);
  TLogged* owned = New<TLogged>(owner);
  owned->SetTag(2);
  {
    TDispatchHold hold(owned);
    Free(owner);
    EXPECT_EQ(FLog, "destroy 1;");
    EXPECT_EQ(owned->Owner(), nullptr);
  }
  EXPECT_EQ(FLog, "destroy 1;destroy 2;");
}

}  // namespace
