// Undo in an editor made read-only while it has the focus: Ctrl+Z,
// Alt+Backspace and WM_UNDO leave the text alone in the text editor, the
// memo, the mask editor and the combo box (the shown text used to empty while
// the edit value kept the old one); without read-only, undo still works.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "lib/editors/dropdowns/vlComboBox.h"
#include "lib/editors/masks/vlMaskEdit.h"
#include "lib/editors/text/vlMemo.h"
#include "lib/editors/text/vlTextEdit.h"
#include "platform/rtl/CodePages.h"
#include "platform/rtl/Variants.h"
#include "tests/lib/lookandfeel/ControlFixture.h"

using namespace win;

namespace {

class ReadOnlyUndo : public controltest::ControlFixture {
 protected:
  void Key(UINT AKey, UINT AModifier = 0) {
    if (AModifier) Display.KeyDown(AModifier);
    Display.KeyPress(AKey);
    if (AModifier) Display.KeyUp(AModifier);
    Pump();
  }
};

struct TEditorKind {
  const char* Name;
  std::function<TvlCustomEdit*(TWinControl*)> Make;
};

}  // namespace

TEST_F(ReadOnlyUndo, UndoLeavesAReadOnlyEditorAlone) {
  const TEditorKind kinds[] = {
      {"text editor", [](TWinControl* AForm) -> TvlCustomEdit* {
         auto* e = New<TvlTextEdit>(static_cast<TComponent*>(AForm));
         e->SetParent(AForm);
         return e;
       }},
      {"memo", [](TWinControl* AForm) -> TvlCustomEdit* {
         auto* e = New<TvlMemo>(static_cast<TComponent*>(AForm));
         e->SetParent(AForm);
         return e;
       }},
      {"mask editor", [](TWinControl* AForm) -> TvlCustomEdit* {
         auto* e = New<TvlMaskEdit>(static_cast<TComponent*>(AForm));
         e->SetParent(AForm);
         return e;
       }},
      {"combo box", [](TWinControl* AForm) -> TvlCustomEdit* {
         auto* e = New<TvlComboBox>(static_cast<TComponent*>(AForm));
         e->SetParent(AForm);
         return e;
       }},
  };
  struct TUndo {
    const char* Name;
    std::function<void(TvlCustomEdit*)> Do;
  };
  const TUndo undos[] = {
      {"Ctrl+Z", [this](TvlCustomEdit*) { Key('Z', VK_CONTROL); }},
      {"Alt+Backspace", [this](TvlCustomEdit*) { Key(VK_BACK, VK_MENU); }},
      {"WM_UNDO", [this](TvlCustomEdit* e) {
         SendMessageW(e->InnerEdit()->GetControl()->Handle(), WM_UNDO, 0, 0);
         Pump();
       }},
  };
  for (const TEditorKind& kind : kinds)
    for (const TUndo& undo : undos) {
      SCOPED_TRACE(std::string(kind.Name) + ", " + undo.Name);
      TvlCustomEdit* e = kind.Make(Form);
      e->SetBounds(10, 10, 150, 40);
      e->SetFocus();
      Pump();
      ASSERT_TRUE(e->Focused());
      Display.TypeText(u"abc");
      Pump();
      ASSERT_EQ(e->Text(), u"abc");
      ASSERT_TRUE(e->ValidateEdit(false));
      ASSERT_EQ(VarToStr(e->EditValue()), u"abc");

      e->ActiveProperties()->SetReadOnly(true);
      Pump();
      undo.Do(e);
      EXPECT_EQ(e->Text(), u"abc");
      EXPECT_EQ(VarToStr(e->EditValue()), u"abc");
      EXPECT_EQ(e->Text(), VarToStr(e->EditValue())) << "the shown text and the value agree";

      // Writable again: undo takes the typing back.
      e->ActiveProperties()->SetReadOnly(false);
      Pump();
      Display.TypeText(u"d");
      Pump();
      undo.Do(e);
      EXPECT_NE(e->Text(), u"abcd");
      Free(e);
      Pump();
    }
}
