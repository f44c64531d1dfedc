// The date editor keeping the time of its value (SaveTime) across typed
// dates on both sides of the calendar's day zero (30 December 1899): from
// day zero on the kept time is added, before it subtracted, so that the
// value's time of day stays the same.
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
    Double Expected;
  } cases[] = {
      {u"31.12.1899", 1 + kTime},
      {u"30.12.1899", kTime},  // day zero: the time is added
      {u"29.12.1899", -1 - kTime},
      {u"01.01.1800", -36522 - kTime},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(UTF16ToUTF8(c.Typed));
    Edit->Properties()->SetInputKind(ikStandard);
    Edit->Properties()->SetSaveTime(true);
    Edit->SetDate(EncodeDateTime(2011, 3, 12, 14, 30, 0, 0));
    Pump();
    Retype(c.Typed);
    ASSERT_TRUE(Edit->ValidateEdit(false));
    EXPECT_NEAR(c.Expected, Edit->Date(), 1e-9);
  }
}
