// Values typed into the filter builder: after a first byte that picks a
// value type and an operator, each line of the input is a value. Validated
// against them it either passes or raises
// the builder's "Invalid value" error, nothing else; as the values of an
// in-list condition, written to the criteria and read back into the builder,
// every value keeps its own text.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "fuzz/FuzzSetUp.h"
#include "lib/data/vlValueTypes.h"
#include "lib/editors/filter/vlFilterControl.h"
#include "lib/editors/text/vlFilterEdit.h"
#include "lib/foundation/vlVariants.h"
#include "platform/backend/Headless.h"
#include "platform/classes/ModuleInit.h"
#include "platform/rtl/CodePages.h"
#include "platform/rtl/Strings.h"

// One string item "a" and the builder's own criteria.
class TFuzzValueSource : public TComponent, public IvlFilterControl {
  CL_CLASS(TFuzzValueSource, TComponent)
 public:
  TObject* Link{};
  TvlFilterCriteria* Criteria{};
  void Create(TComponent* AOwner) override {
    inherited::Create(AOwner);
    Link = New<TObject>();
  }
  void ItemCaption(Integer, String& ACaption) override { ACaption = u"a"; }
  Integer ItemCount() override { return 1; }
  TvlFilterCriteria* FilterCriteria() override { return Criteria; }
  TObject* ItemLink(Integer) override { return Link; }
  Integer ItemLinkID(Integer) override { return 0; }
  void ItemLinkName(Integer, String& AName) override { AName = u"a"; }
  void ItemFieldName(Integer, String& AName) override { AName = u"a"; }
  TvlCustomEditProperties* ItemProperties(Integer) override { return nullptr; }
  TvlValueTypeClass ItemValueType(Integer) override { return ClassOf<TvlStringValueType>(); }
};
CL_IMPLEMENT_CLASS(TFuzzValueSource)

// Set up once for the whole run: the module scope, the screen and the
// builder linked to its source.
namespace {
TFuzzValueSource* source = nullptr;
TvlFilterControl* builder = nullptr;
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  SetUpWindowsForFuzzing();
  source = New<TFuzzValueSource>(static_cast<TComponent*>(nullptr));
  builder = New<TvlFilterControl>(static_cast<TComponent*>(nullptr));
  source->Criteria = builder->Criteria();
  builder->LinkTo(source);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  if (Size > 4096) return 0;
  if (Size < 1) return 0;
  // Byte 0 picks the value type and the operator (one pair per input keeps
  // each run quick; the fuzzer varies the byte), the rest are the lines.
  const uint8_t pick = Data[0];
  ++Data;
  --Size;
  std::vector<String> typed;
  const String text = UTF8ToUTF16(std::string(reinterpret_cast<const char*>(Data), Size));
  for (size_t start = 0; typed.size() < 8;) {
    const size_t end = text.find(u'\n', start);
    typed.push_back(text.substr(start, end == String::npos ? String::npos : end - start));
    if (end == String::npos) break;
    start = end + 1;
  }

  const TvlValueTypeClass types[] = {ClassOf<TvlStringValueType>(), ClassOf<TvlIntegerValueType>(),
                                     ClassOf<TvlFloatValueType>(),  ClassOf<TvlCurrencyValueType>(),
                                     ClassOf<TvlDateTimeValueType>(), ClassOf<TvlBooleanValueType>(),
                                     ClassOf<TvlLargeIntValueType>(), ClassOf<TvlWordValueType>(),
                                     ClassOf<TvlSmallintValueType>(), ClassOf<TvlFMTBcdValueType>()};
  const TvlFilterControlOperator operators[] = {fcoEqual, fcoLess, fcoBetween, fcoInList, fcoLike};
  const TvlValueTypeClass type = types[pick % 10];
  const TvlFilterControlOperator op = operators[(pick / 10) % 5];
  for (const String& t : typed) {
    Variant v(t);
    try {
      vlValidateFilterValue(nullptr, v, op, ClassOf<TvlFilterTextEditHelper>(), type);
    } catch (const EvlFilterControlError&) {
    }
  }

  // An in-list of the typed texts, its display text joined as the builder
  // writes it, read back into the builder's rows.
  Variant values = vlMakeVariantSingle(Variant(typed[0]));
  String shown = typed[0];
  for (size_t i = 1; i < typed.size(); ++i) {
    vlAppendVariant(values, Variant(typed[i]));
    shown += u";" + typed[i];
  }
  source->Criteria = builder->Criteria();
  builder->Criteria()->Clear();
  builder->Criteria()->AddItem(nullptr, source->Link, foInList, values, shown);
  builder->RebuildRows();
  for (Integer r = 0; r < builder->RowCount(); ++r) {
    auto* cond = dynamic_cast<TvlConditionViewInfo*>(builder->Rows(r));
    if (!cond) continue;
    if (cond->Values()->Count() != Integer(typed.size())) __builtin_trap();
    for (Integer i = 0; i < cond->Values()->Count(); ++i) {
      const String& got = cond->Values()->Values(i)->ValueText();
      if (got != typed[size_t(i)] && got != Trim(typed[size_t(i)])) __builtin_trap();
    }
  }
  return 0;
}
