// The button edit: the default ellipsis button of one made in code, exactly
// the stored buttons of one read from a form, a click reaching
// OnButtonClick, and the style values it publishes.
#include <gtest/gtest.h>

#include "lib/editors/masks/vlButtonEdit.h"
#include "platform/rtl/Finally.h"
#include "tests/lib/editors/FormFromText.h"
#include "tests/lib/lookandfeel/ControlFixture.h"

namespace {

class ButtonEditTest : public controltest::ControlFixture {};

TEST_F(ButtonEditTest, MadeInCodeItHasOneDefaultEllipsis) {
  TvlButtonEdit* edit = Add<TvlButtonEdit>(10, 10, 150, 21);
  TvlEditButtons* buttons = edit->Properties()->Buttons();
  ASSERT_EQ(buttons->Count(), 1);
  EXPECT_EQ(buttons->Items(0)->Kind(), bkEllipsis);
  EXPECT_TRUE(buttons->Items(0)->Default());
}

TEST_F(ButtonEditTest, ReadFromAFormItHasTheStoredButtonsOnly) {
  const struct {
    const char* Name;
    const char* Buttons;  // the Properties.Buttons lines of the form
    int Count;
  } cases[] = {
      {"two buttons",
       "    Properties.Buttons = <\n"
       "      item\n"
       "        Kind = bkGlyph\n"
       "      end\n"
       "      item\n"
       "        Caption = 'Sil'\n"
       "        Kind = bkText\n"
       "      end>\n",
       2},
      {"an empty list", "    Properties.Buttons = <>\n", 0},
      {"no buttons stored", "", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    TForm* form = NewFormFromText(std::string("object Form1: TForm\n"
                                              "  object Edit1: TvlButtonEdit\n") +
                                  c.Buttons +
                                  "    Text = 'abc'\n"
                                  "  end\n"
                                  "end\n");
    // The guard frees the form even when an ASSERT below leaves the loop body early, so a failing
    // case does not leak the form into the next one.
    Finally freeForm([&] { Free(form); });
    auto* edit = dynamic_cast<TvlButtonEdit*>(form->FindComponent(u"Edit1"));
    ASSERT_NE(edit, nullptr);
    TvlEditButtons* buttons = edit->Properties()->Buttons();
    ASSERT_EQ(buttons->Count(), c.Count);
    // Only the two-button case has items whose kind and caption can be checked; for the other
    // cases a count of 0 is the whole check.
    if (c.Count == 2) {
      EXPECT_EQ(buttons->Items(0)->Kind(), bkGlyph);
      EXPECT_EQ(buttons->Items(1)->Kind(), bkText);
      EXPECT_EQ(buttons->Items(1)->Caption(), u"Sil");
    }
    // Text is stored after the button lines, so checking it in every case shows that reading went
    // on past the button list, including the empty one.
    EXPECT_EQ(edit->Text(), u"abc");
  }
}

struct TClicks : TObject {
  // Index starts at -1, so reading 0 afterwards proves the handler ran and got the first button's
  // index.
  int Index = -1;
  int Count = 0;
  void Click(TObject*, Integer AButtonIndex) {
    Index = AButtonIndex;
    ++Count;
  }
};

TEST_F(ButtonEditTest, AClickReachesTheApplication) {
  TvlButtonEdit* edit = Add<TvlButtonEdit>(10, 10, 150, 21);
  TClicks clicks;
  edit->Properties()->SetOnButtonClick(TvlEditButtonClickEvent(&clicks, &TClicks::Click));
  Pump();
  // With a width of 150 and a height of 21 this clicks at (144, 10), just inside the right edge,
  // where the single default button is expected to lie.
  ClickAt(edit, edit->Width() - 6, edit->Height() / 2);
  EXPECT_EQ(clicks.Count, 1);
  EXPECT_EQ(clicks.Index, 0);
  // Ctrl+Enter clicks the default button.
  edit->SetFocus();
  Pump();
  // Control is held down across the Return press; the count going from 1 to 2 means the key path
  // raised exactly one more call.
  Display.KeyDown(win::VK_CONTROL);
  Display.KeyPress(win::VK_RETURN);
  Display.KeyUp(win::VK_CONTROL);
  Pump();
  EXPECT_EQ(clicks.Count, 2);
}

TEST_F(ButtonEditTest, PublishesThreeOfTheEditorStyleValues) {
  TvlButtonEdit* edit = Add<TvlButtonEdit>(10, 10, 150, 21);
  // The second argument is false for every name checked here.
  for (const char16_t* name : {u"ButtonStyle", u"ButtonTransparency", u"GradientButtons"})
    EXPECT_TRUE(edit->IsStylePropertyPublished(name, false)) << UTF16ToUTF8(name);
  for (const char16_t* name : {u"PopupBorderStyle", u"Gradient", u"GradientDirection"})
    EXPECT_FALSE(edit->IsStylePropertyPublished(name, false)) << UTF16ToUTF8(name);
}

}  // namespace

namespace {

// std::exchange clears Edit before freeing it, so the editor is freed at most once, and a null
// Edit afterwards tells the test that the handler did the freeing.
struct TButtonEditFreer : TObject {
  TvlButtonEdit* Edit{};
  int Calls = 0;
  void Click(TObject*, Integer) {
    ++Calls;
    if (TvlButtonEdit* e = std::exchange(Edit, nullptr)) Free(e);
  }
};

// OnButtonClick may free the editor, from the mouse and from Ctrl+Enter.
TEST_F(ButtonEditTest, FreedFromItsButtonClick) {
  // Both paths run in one test, each with a fresh editor and a fresh freer.
  for (bool byKey : {false, true}) {
    SCOPED_TRACE(byKey ? "Ctrl+Enter" : "click");
    TvlButtonEdit* edit = Add<TvlButtonEdit>(10, 10, 150, 21);
    TButtonEditFreer freer;
    freer.Edit = edit;
    edit->Properties()->SetOnButtonClick(TvlEditButtonClickEvent(&freer, &TButtonEditFreer::Click));
    edit->SetFocus();
    Pump();
    if (byKey) {
      Display.KeyDown(win::VK_CONTROL);
      Display.KeyPress(win::VK_RETURN);
      Display.KeyUp(win::VK_CONTROL);
    } else {
      ClickAt(edit, edit->Width() - 6, edit->Height() / 2);
    }
    Pump();
    // Exactly one call is expected: once the handler has freed the editor, nothing may call it
    // again.
    EXPECT_EQ(freer.Calls, 1);
    // This frees the editor only when the handler never ran, so a failure does not leave a live
    // editor for the next iteration.
    if (freer.Edit) Free(freer.Edit);
  }
}

}  // namespace
