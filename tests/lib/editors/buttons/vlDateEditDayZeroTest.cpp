// The date editor keeping the time of its value (SaveTime) across dates on
// both sides of the calendar's day zero (30 December 1899), typed or set by
// the program: from day zero on the kept time is added, before it
// subtracted, so that the value's time of day stays the same. Day zero's
// time added or subtracted shows the same text, but only the added one is
// the number the value is stored and compared as.
#include <gtest/gtest.h>

#include "lib/editors/buttons/vlDateEdit.h"
#include "platform/rtl/CodePages.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/Locale.h"
#include "platform/rtl/Variants.h"
#include "tests/lib/lookandfeel/ControlFixture.h"

using namespace win;

namespace {

class DateEditDayZeroTest : public controltest::ControlFixture {
 protected:
  void SetUp() override {
    ControlFixture::SetUp();
    SetSystemLocale(TSystemLocale::Turkish);
    vlFormatController()->RegionalSettingsChanged();
    Edit = Add<TvlDateEdit>(10, 10, 150, 21);
    Edit->SetFocus();
    Pump();
  }
  void Retype(const String& AText) {
    Edit->SelectAll();
    Display.KeyPress(VK_DELETE);
    Display.TypeText(AText);
    Pump();
  }
  TvlDateEdit* Edit{};
};

}  // namespace

TEST_F(DateEditDayZeroTest, TheKeptTimeFollowsTheSignOfTheDay) {
  const Double kTime = 14.5 / 24;  // 14:30
  const struct {
    const char16_t* Typed;
    Double Day;
    Double Expected;
  } cases[] = {
      {u"31.12.1899", 1, 1 + kTime},
      {u"30.12.1899", 0, kTime},  // day zero: the time is added
      {u"29.12.1899", -1, -1 - kTime},
      {u"01.01.1800", -36522, -36522 - kTime},
  };
  for (const auto& c : cases) {
    for (const bool typed : {true, false}) {
      SCOPED_TRACE(testing::Message() << UTF16ToUTF8(c.Typed) << (typed ? " typed" : " set"));
      Edit->Properties()->SetInputKind(ikStandard);
      Edit->Properties()->SetSaveTime(true);
      Edit->SetDate(EncodeDateTime(2011, 3, 12, 14, 30, 0, 0));
      Pump();
      if (typed) {
        Retype(c.Typed);
        ASSERT_TRUE(Edit->ValidateEdit(false));
      } else {
        Edit->SetDate(c.Day);
      }
      EXPECT_NEAR(c.Expected, Edit->Date(), 1e-9);
    }
  }
}
