// The bar manager tests' fixture: the headless screen with one form, a
// manager made on it, and forms read from and written to the text form
// format.
#pragma once

#include <gtest/gtest.h>

#include "lib/bars/manager/nbBarManager.h"
#include "lib/bars/manager/nbBars.h"
#include "platform/classes/Filer.h"
#include "platform/classes/FormText.h"
#include "platform/classes/Lists.h"
#include "platform/classes/Streams.h"
#include "platform/rtl/Finally.h"
#include "tests/lib/lookandfeel/ControlFixture.h"

namespace managertest {

class ManagerFixture : public controltest::ControlFixture {
 protected:
  // A manager owned by the fixture's form.
  TnbBarManager* NewManager() { return New<TnbBarManager>(static_cast<TComponent*>(Form)); }

  // A new form read from the text form format; the caller frees it. A form
  // that fails to read raises, and nothing of it stays.
  static TForm* ReadForm(const RawByteString& AText) {
    const RawByteString binary = ObjectTextToBinary(AText);
    TMemoryStream* in = New<TMemoryStream>();
    Finally freeIn([&] { Free(in); });
    in->WriteBuffer(binary.data(), Integer(binary.size()));
    in->SetPosition(0);
    TForm* form = NewBy<TForm>(&TForm::CreateNew, static_cast<TComponent*>(nullptr), 0);
    try {
      ReadComponentFromStream(in, form);
    } catch (...) {
      Free(form);
      throw;
    }
    return form;
  }

  // The text form of a component.
  static RawByteString WriteText(TComponent* AComponent) {
    TMemoryStream* out = New<TMemoryStream>();
    Finally freeOut([&] { Free(out); });
    WriteComponentToStream(out, AComponent);
    return ObjectBinaryToText(RawByteString(static_cast<const char*>(out->Memory()), size_t(out->Size())));
  }

  static TnbBarManager* ManagerOf(TComponent* AForm) {
    for (Integer i = 0; i < AForm->ComponentCount(); ++i)
      if (auto* m = dynamic_cast<TnbBarManager*>(AForm->Components(i))) return m;
    return nullptr;
  }

  // The category index of every item of the manager, in the list's order.
  static std::vector<Integer> CategoriesOfItems(TnbBarManager* AManager) {
    std::vector<Integer> result;
    for (Integer i = 0; i < AManager->ItemCount(); ++i) result.push_back(AManager->Items(i)->Category());
    return result;
  }
  static std::vector<String> CategoryNames(TnbBarManager* AManager) {
    std::vector<String> result;
    for (Integer i = 0; i < AManager->Categories()->Count(); ++i)
      result.push_back(AManager->Categories()->Strings(i));
    return result;
  }
};

}  // namespace managertest
