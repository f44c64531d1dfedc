/*
 * Exercises TvlCustomEditProperties through gtest fixtures in which each test gets a fresh
 * properties object whose change notification feeds a TChangeCounter, so assertions count the
 * notifications a run of setters, update blocks or assignments produces. Further tests check that
 * unassigned values fall back to a TTestProvider's answers, how buttons notify and pick their
 * default, the class registry from vlGetEditPropertiesRegistry, and display-value validation run
 * through a TValidatingEdit whose properties class opts into validation. Objects a test creates
 * are released by Finally guards, so a failed ASSERT that returns early still frees them.
 */
#include <gtest/gtest.h>

#include "lib/editors/framework/vlEdit.h"
#include "lib/editors/framework/vlEditProperties.h"
#include "platform/rtl/Finally.h"

namespace {

// Counts the notifications of a properties object.
struct TChangeCounter : public TObject {
  CL_CLASS(TChangeCounter, TObject)
 public:
  // Number of Changed calls so far; tests compare it before and after a step.
  Integer Count{};
  // Has the TNotifyEvent signature, so it can be bound as the properties-changed handler.
  void Changed(TObject*) { ++Count; }
  // Does nothing; it exists only so a TvlEditValidateEvent can be bound in the Assign test.
  void Validate(TObject*, Variant&, String&, Boolean&) {}
};
CL_IMPLEMENT_CLASS(TChangeCounter)

// A provider with answers of its own.
class TTestProvider : public TvlCustomEditDefaultValuesProvider {
  CL_CLASS(TTestProvider, TvlCustomEditDefaultValuesProvider)
 public:
  // Alignment and ReadOnlyDefault are public so tests can change them after attaching and show
  // that properties re-ask the provider on each read.
  TAlignment Alignment{taRightJustify};
  Boolean ReadOnlyDefault{true};
  TAlignment DefaultAlignment() override { return Alignment; }
  Boolean DefaultReadOnly() override { return ReadOnlyDefault; }
  // The bounds 99 and -5 differ from the zero the properties report with no provider, so a read
  // that comes from the provider is recognisable.
  Double DefaultMaxValue() override { return 99; }
  Double DefaultMinValue() override { return -5; }
};
CL_IMPLEMENT_CLASS(TTestProvider)

class EditPropertiesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Props = New<TvlCustomEditProperties>(static_cast<TPersistent*>(nullptr));
    Counter = New<TChangeCounter>();
    // Hooked before any test step, so Count starts at zero for every test.
    Props->SetOnPropertiesChanged(TNotifyEvent(Counter, &TChangeCounter::Changed));
  }
  void TearDown() override {
    // Props is freed before Counter, which its change handler points at.
    Free(Props);
    Free(Counter);
  }
  // Ten changes of different settings.
  void TenChanges() {
    // Called inside BeginUpdate/EndUpdate, these ten setters show that many changes still yield
    // one notification when the block closes.
    Props->SetAutoSelect(false);
    Props->SetBeepOnError(true);
    Props->SetClearKey(27);
    Props->SetClickKey(13);
    Props->SetImmediatePost(true);
    Props->SetReadOnly(true);
    Props->SetMaxValue(10);
    Props->SetMinValue(1);
    Props->SetUseMouseWheel(false);
    Props->SetValidateOnEnter(true);
  }
  TvlCustomEditProperties* Props{};
  TChangeCounter* Counter{};
};

// Values of a properties object with no provider and nothing assigned.
TEST_F(EditPropertiesTest, StartsWithTheDefaults) {
  EXPECT_TRUE(Props->AutoSelect());
  EXPECT_FALSE(Props->BeepOnError());
  EXPECT_EQ(Props->ClickKey(), 0x400D);
  EXPECT_EQ(Props->ButtonsViewStyle(), bvsNormal);
  EXPECT_TRUE(Props->UseMouseWheel());
  EXPECT_TRUE(Props->UseLeftAlignmentOnEditing());
  // A new object has no buttons.
  EXPECT_EQ(Props->Buttons()->Count(), 0);
  // No provider, nothing assigned.
  EXPECT_FALSE(Props->ReadOnly());
  // Both bounds read as zero while neither is assigned nor supplied by a provider.
  EXPECT_EQ(Props->MaxValue(), 0);
  EXPECT_EQ(Props->MinValue(), 0);
  EXPECT_EQ(Props->Alignment()->Horz(), taLeftJustify);
  EXPECT_EQ(Props->Alignment()->Vert(), taTopJustify);
}

TEST_F(EditPropertiesTest, OneNotificationPerBatchAndNoneAfterEndUpdateFalse) {
  Props->BeginUpdate();
  TenChanges();
  // While the block is open no change notifies.
  EXPECT_EQ(Counter->Count, 0);
  Props->EndUpdate();
  EXPECT_EQ(Counter->Count, 1);

  Props->BeginUpdate();
  Props->SetAutoSelect(true);
  Props->SetBeepOnError(false);
  // EndUpdate(false) closes the block without notifying, so these two changes stay silent.
  Props->EndUpdate(false);
  EXPECT_EQ(Counter->Count, 1);

  // Nested blocks notify once, when the outermost closes.
  Props->BeginUpdate();
  Props->BeginUpdate();
  Props->SetTransparent(true);
  // The inner EndUpdate only drops the nesting level; Count stays at 1 until the outer one closes.
  Props->EndUpdate();
  EXPECT_EQ(Counter->Count, 1);
  Props->EndUpdate();
  EXPECT_EQ(Counter->Count, 2);
}

TEST_F(EditPropertiesTest, EndUpdateWithoutBeginDoesNothing) {
  // Unbalanced EndUpdate calls leave the update count at zero rather than below it, so the next
  // setter notifies at once.
  Props->EndUpdate();
  Props->EndUpdate();
  EXPECT_EQ(Props->UpdateCount(), 0);
  Props->SetAutoSelect(false);
  EXPECT_EQ(Counter->Count, 1);
}

TEST_F(EditPropertiesTest, LockUpdateSendsNothingAndUnlockingSendsNothingEither) {
  // LockUpdate(true) suppresses the notification, and unlike EndUpdate, LockUpdate(false) sends no
  // catch-up one; the following change notifies normally.
  Props->LockUpdate(true);
  Props->SetAutoSelect(false);
  Props->LockUpdate(false);
  EXPECT_EQ(Counter->Count, 0);
  Props->SetAutoSelect(true);
  EXPECT_EQ(Counter->Count, 1);
}

TEST_F(EditPropertiesTest, AZeroBoundIsAssignedOnceAndNotifiesOnce) {
  // Setting 0 matches the unassigned reading yet still notifies, because it marks MaxValue as
  // assigned; repeating it changes nothing and stays silent.
  Props->SetMaxValue(0);
  EXPECT_TRUE(Props->AssignedValues()->MaxValue());
  EXPECT_EQ(Counter->Count, 1);
  Props->SetMaxValue(0);
  EXPECT_EQ(Counter->Count, 1);
  // Sets both bounds with a single notification (Count 1 to 2); the identical second call adds
  // none.
  Props->SetMinMaxValues(5, 1);
  EXPECT_EQ(Counter->Count, 2);
  Props->SetMinMaxValues(5, 1);
  EXPECT_EQ(Counter->Count, 2);
}

TEST_F(EditPropertiesTest, UnassignedValuesComeFromTheProvider) {
  TTestProvider* provider = New<TTestProvider>(static_cast<TPersistent*>(nullptr));
  Finally freed([&] { Free(provider); });
  // From here on, every value not assigned on Props is answered by the provider.
  Props->SetIDefaultValuesProvider(provider);
  EXPECT_TRUE(Props->ReadOnly());
  EXPECT_EQ(Props->MaxValue(), 99);
  EXPECT_EQ(Props->MinValue(), -5);
  EXPECT_EQ(Props->Alignment()->Horz(), taRightJustify);

  // What the user sets wins; RestoreDefaults follows the provider again.
  Props->SetReadOnly(false);
  EXPECT_FALSE(Props->ReadOnly());
  // A Horz assigned by the user survives the provider changing its answer to taLeftJustify.
  Props->Alignment()->SetHorz(taCenter);
  provider->Alignment = taLeftJustify;
  EXPECT_EQ(Props->Alignment()->Horz(), taCenter);
  // RestoreDefaults drops the assignments, so ReadOnly (true) and Horz (now taLeftJustify) both
  // come from the provider again.
  Props->RestoreDefaults();
  EXPECT_EQ(Props->Alignment()->Horz(), taLeftJustify);
  EXPECT_TRUE(Props->ReadOnly());
  // Clearing a flag reverts the value to the provider's.
  Props->SetMaxValue(3);
  // Clearing the flag directly, leaving the stored 3 in place, makes the read fall back to the
  // provider's 99.
  Props->AssignedValues()->SetMaxValue(false);
  EXPECT_EQ(Props->MaxValue(), 99);
}

TEST_F(EditPropertiesTest, ModifyingThroughTheProvider) {
  TTestProvider* provider = New<TTestProvider>(static_cast<TPersistent*>(nullptr));
  Finally freed([&] { Free(provider); });
  Props->SetIDefaultValuesProvider(provider);
  // CanModifyByProvider follows the effective ReadOnly: the provider's answer while unassigned,
  // the assigned value otherwise.
  EXPECT_FALSE(Props->CanModifyByProvider());  // the provider says read-only
  // Takes effect on the next query without re-attaching the provider.
  provider->ReadOnlyDefault = false;
  EXPECT_TRUE(Props->CanModifyByProvider());
  Props->SetReadOnly(true);
  EXPECT_FALSE(Props->CanModifyByProvider());
  Props->SetReadOnly(false);
  EXPECT_TRUE(Props->CanModifyByProvider());
}

TEST_F(EditPropertiesTest, FreeingAProviderLeavesItsUsersWithout) {
  TvlCustomEditProperties* other = New<TvlCustomEditProperties>(static_cast<TPersistent*>(nullptr));
  Finally freeOther([&] { Free(other); });
  TTestProvider* provider = New<TTestProvider>(static_cast<TPersistent*>(nullptr));
  // One provider shared by two properties objects; freeing it clears both references, and reads
  // fall back to the properties' own values.
  Props->SetIDefaultValuesProvider(provider);
  other->SetIDefaultValuesProvider(provider);
  Free(provider);
  EXPECT_EQ(Props->IDefaultValuesProvider(), nullptr);
  EXPECT_EQ(other->IDefaultValuesProvider(), nullptr);
  EXPECT_FALSE(Props->ReadOnly());
}

TEST_F(EditPropertiesTest, HotTrackIsSupportedExactlyWithAButton) {
  EXPECT_FALSE(Props->GetSupportedOperations().Contains(esoHotTrack));
  TvlEditButton* b = Props->Buttons()->Add();
  // A hidden button still counts: hot tracking is reported whenever the button list is not empty.
  b->SetVisible(false);
  EXPECT_TRUE(Props->GetSupportedOperations().Contains(esoHotTrack));
}

TEST_F(EditPropertiesTest, AssignCopiesTheEventsButNotTheChangeHook) {
  TvlCustomEditProperties* source = New<TvlCustomEditProperties>(static_cast<TPersistent*>(nullptr));
  Finally freeSource([&] { Free(source); });
  TChangeCounter* other = New<TChangeCounter>();
  Finally freeOther([&] { Free(other); });
  source->SetOnValidate(TvlEditValidateEvent(other, &TChangeCounter::Validate));
  source->SetOnChange(TNotifyEvent(other, &TChangeCounter::Changed));
  source->SetOnPropertiesChanged(TNotifyEvent(other, &TChangeCounter::Changed));
  source->SetReadOnly(true);
  source->Buttons()->Add()->SetKind(bkEllipsis);
  // Assign copies OnValidate, OnChange, values with their assigned flags, and buttons, but Props
  // keeps its own OnPropertiesChanged, so Counter stays hooked.
  Props->Assign(source);
  EXPECT_TRUE(Assigned(Props->OnValidate()));
  EXPECT_TRUE(Props->OnChange() == source->OnChange());
  EXPECT_FALSE(Props->OnPropertiesChanged() == source->OnPropertiesChanged());
  EXPECT_TRUE(Props->ReadOnly());
  EXPECT_TRUE(Props->AssignedValues()->ReadOnly());
  // MaxValue was never assigned in source, so its flag stays clear after the copy.
  EXPECT_FALSE(Props->AssignedValues()->MaxValue());
  ASSERT_EQ(Props->Buttons()->Count(), 1);
  EXPECT_EQ(Props->Buttons()->Items(0)->Kind(), bkEllipsis);
  EXPECT_EQ(Counter->Count, 1);  // one batch
}

// --- Buttons ---------------------------------------------------------------------------------------------

TEST_F(EditPropertiesTest, ButtonSettersNotifyOnlyOnChange) {
  TvlEditButton* b = Props->Buttons()->Add();
  // Snapshot taken after Add, so only the setters below are counted.
  const Integer start = Counter->Count;
  b->SetKind(bkDown);  // the default
  b->SetWidth(-1);     // ignored
  EXPECT_EQ(Counter->Count, start);
  // The rejected -1 leaves the width at 0.
  EXPECT_EQ(b->Width(), 0);
  b->SetWidth(30);
  EXPECT_EQ(b->Width(), 30);
  // A single & is dropped from the visible caption and && becomes one &; Count rises by two, for
  // the width and the caption.
  b->SetCaption(u"&Aç && b");
  EXPECT_EQ(b->VisibleCaption(), u"Aç & b");
  EXPECT_EQ(Counter->Count, start + 2);
}

TEST_F(EditPropertiesTest, OnlyTheLastButtonSetDefaultIsDefault) {
  TvlEditButton* a = Props->Buttons()->Add();
  TvlEditButton* b = Props->Buttons()->Add();
  // Setting Default on b clears it on a.
  a->SetDefault(true);
  b->SetDefault(true);
  EXPECT_FALSE(a->Default());
  EXPECT_TRUE(b->Default());
}

// --- Registry ----------------------------------------------------------------------------------------------

class TTestRegistryProperties : public TvlCustomEditProperties {
  // Used only as a key in the process-wide registry.
  CL_CLASS(TTestRegistryProperties, TvlCustomEditProperties)
};
CL_IMPLEMENT_CLASS(TTestRegistryProperties)

TEST(vlEditPropertiesRegistry, RegistersOnceSortedAndFindsByClassName) {
  // The registry is shared by the process, so the test works relative to its current Count and
  // unregisters at the end to restore it.
  TvlRegisteredClasses* r = vlGetEditPropertiesRegistry();
  ASSERT_NE(r, nullptr);
  EXPECT_TRUE(r->Sorted());
  const Integer count = r->Count();
  r->Register(ClassOf<TTestRegistryProperties>(), u"ZTest|Represents a test editor");
  // Registering the same class a second time adds no entry.
  r->Register(ClassOf<TTestRegistryProperties>(), u"ZTest|Again");
  EXPECT_EQ(r->Count(), count + 1);
  EXPECT_EQ(r->FindByClassName(u"TTestRegistryProperties"), ClassOf<TTestRegistryProperties>());
  // The class-name lookup is case-sensitive.
  EXPECT_EQ(r->FindByClassName(u"ttestregistryproperties"), nullptr);
  r->Unregister(ClassOf<TTestRegistryProperties>());
  EXPECT_EQ(r->Count(), count);
}

TEST(vlEditPropertiesRegistry, GlobalOptionIsOff) { EXPECT_FALSE(vlGetEditGlobalOption()); }

}  // namespace

namespace {

// Properties of an editor kind that validates.
class TValidatingProperties : public TvlCustomEditProperties {
  CL_CLASS(TValidatingProperties, TvlCustomEditProperties)
 public:
  // Opts into validation, so ValidateDisplayValue runs the OnValidate handler.
  Boolean ValidationSupported() override { return true; }
};
CL_IMPLEMENT_CLASS(TValidatingProperties)

struct TValidator : public TObject {
  CL_CLASS(TValidator, TObject)
 public:
  Boolean Correct{};
  // Always reports an error and appends "!" to the error text; replaces the display value only
  // when Correct is set.
  void Validate(TObject*, Variant& ADisplayValue, String& AErrorText, Boolean& AError) {
    AError = true;
    if (Correct) ADisplayValue = Variant(u"düzeltildi");
    AErrorText = AErrorText + u"!";
  }
};
CL_IMPLEMENT_CLASS(TValidator)

class TValidatingEdit : public TvlCustomEdit {
  CL_CLASS(TValidatingEdit, TvlCustomEdit)
 public:
  // Makes the edit create TValidatingProperties as its properties object.
  TvlCustomEditPropertiesClass GetPropertiesClass() const override { return ClassOf<TValidatingProperties>(); }

 protected:
  // A fixed display text, so the test can see when validation restores it.
  String CurrentDisplayText() override { return u"shown"; }
};
CL_IMPLEMENT_CLASS(TValidatingEdit)

TEST(vlEditValidation, AnErrorWithoutACorrectionPutsBackTheShownText) {
  TValidatingEdit* edit = New<TValidatingEdit>(static_cast<TComponent*>(nullptr));
  TValidator* validator = New<TValidator>();
  Finally freed([&] {
    Free(edit);
    Free(validator);
  });
  edit->Properties()->SetOnValidate(TvlEditValidateEvent(validator, &TValidator::Validate));
  Variant value(u"yanlış");
  String error;
  Boolean failed = false;
  // The handler flags an error without correcting the value: the empty error text ends up as the
  // library's message ending in the handler's "!", and the value is replaced by the edit's display
  // text "shown".
  edit->Properties()->ValidateDisplayValue(value, error, failed, edit);
  EXPECT_TRUE(failed);
  EXPECT_EQ(error, u"Invalid input value. Use escape key to abandon changes!");
  EXPECT_EQ(VarToStr(value), u"shown");
  // A handler that corrected the value keeps its correction.
  validator->Correct = true;
  value = Variant(u"yanlış");
  error = u"Kendi hatam";
  failed = false;
  // A non-empty error text is kept, with only the handler's "!" added, and the corrected value is
  // not overwritten by "shown".
  edit->Properties()->ValidateDisplayValue(value, error, failed, edit);
  EXPECT_EQ(VarToStr(value), u"düzeltildi");
  EXPECT_EQ(error, u"Kendi hatam!");
  // Without validation support nothing runs.
  TvlCustomEditProperties* plain = New<TvlCustomEditProperties>(static_cast<TPersistent*>(nullptr));
  Finally freePlain([&] { Free(plain); });
  plain->SetOnValidate(TvlEditValidateEvent(validator, &TValidator::Validate));
  failed = false;
  // The base properties class does not support validation, so the handler never runs and failed
  // stays false, even with a null edit.
  plain->ValidateDisplayValue(value, error, failed, nullptr);
  EXPECT_FALSE(failed);
}

}  // namespace
