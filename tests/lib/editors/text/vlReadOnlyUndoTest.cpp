// Undo in an editor made read-only while it has the focus: Ctrl+Z,
// Alt+Backspace and WM_UNDO leave the text alone in the text editor, the
// memo, the mask editor and the combo box (the shown text used to empty while
// the edit value kept the old one); without read-only, undo still works.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "lib/editors/dropdowns/vlCalcEdit.h"
#include "lib/editors/dropdowns/vlComboBox.h"
#include "lib/editors/dropdowns/vlMRUEdit.h"
#include "lib/editors/masks/vlButtonEdit.h"
#include "lib/editors/masks/vlMaskEdit.h"
#include "lib/editors/masks/vlSpinEdit.h"
#include "lib/editors/text/vlCurrencyEdit.h"
#include "lib/editors/text/vlHyperLinkEdit.h"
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
  const char16_t* Typed = u"abc";
  const char16_t* More = u"d";
};

template <typename T>
TvlCustomEdit* MakeEditor(TWinControl* AForm) {
  auto* e = New<T>(static_cast<TComponent*>(AForm));
  e->SetParent(AForm);
  return e;
}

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
      {"button editor", MakeEditor<TvlButtonEdit>},
      {"MRU editor", MakeEditor<TvlMRUEdit>},
      {"hyperlink editor", MakeEditor<TvlHyperLinkEdit>},
      {"spin editor", MakeEditor<TvlSpinEdit>, u"12", u"5"},
      {"currency editor", MakeEditor<TvlCurrencyEdit>, u"12", u"5"},
      {"calculator editor", MakeEditor<TvlCalcEdit>, u"12", u"5"},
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
      // The numeric editors start at 0: the typing replaces it.
      Key('A', VK_CONTROL);
      const String typed = kind.Typed;
      Display.TypeText(typed);
      Pump();
      ASSERT_EQ(e->Text(), typed);
      ASSERT_TRUE(e->ValidateEdit(false));
      const String shown = e->Text();
      const String value = VarToStr(e->EditValue());
      ASSERT_FALSE(value.empty());

      e->ActiveProperties()->SetReadOnly(true);
      Pump();
      undo.Do(e);
      EXPECT_EQ(e->Text(), shown) << "the shown text stays";
      EXPECT_EQ(VarToStr(e->EditValue()), value);
      e->ValidateEdit(false);
      EXPECT_EQ(VarToStr(e->EditValue()), value) << "the shown text and the value agree";

      // Writable again: undo takes the typing back.
      e->ActiveProperties()->SetReadOnly(false);
      Pump();
      Display.TypeText(kind.More);
      Pump();
      // The MRU editor's list, now holding the value, opens on typing; an
      // open popup voids the Alt keys, so it is closed first.
      if (auto* dd = dynamic_cast<TvlCustomDropDownEdit*>(e); dd && dd->DroppedDown()) {
        Key(VK_ESCAPE);
        ASSERT_FALSE(dd->DroppedDown());
        ASSERT_EQ(e->Text(), shown + kind.More);
      }
      undo.Do(e);
      EXPECT_NE(e->Text(), shown + kind.More);
      Free(e);
      Pump();
    }
}
