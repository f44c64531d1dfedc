// Stored grid view layouts: any bytes, read as a layout stream (first byte
// even) or as an INI file (odd), either restore into a view or raise a clear
// error (a stream-reading error, a refused version, a value of the wrong
// kind, a child name that is no valid name); the view is never left locked
// or restoring, and a refused layout, whatever the error, leaves the view's
// layout as it was. Bit 2 of the first byte restores into a card view
// instead: its row layers stay whole (no empty layer, the counts add up to
// the rows), its card width within its limit. Bit 4 restores into a banded
// table view with nested and fixed bands: after any restore its band tree
// has no cycle, and every column sits in one row of one band or in none.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "fuzz/FuzzSetUp.h"
#include "lib/data/vlDataController.h"
#include "lib/foundation/nbCore.h"
#include "lib/grid/banded/vlGridBandedTableView.h"
#include "lib/grid/card/vlGridCardView.h"
#include "lib/grid/core/vlGrid.h"
#include "lib/grid/core/vlGridCustomView.h"
#include "lib/grid/core/vlGridLevel.h"
#include "platform/backend/Headless.h"
#include "platform/classes/IniFiles.h"
#include "platform/classes/ModuleInit.h"
#include "platform/classes/Streams.h"
#include "platform/classes/TypInfoBuild.h"
#include "platform/rtl/Exceptions.h"

namespace {

// The one INI file of the in-memory store.
RawByteString gFile;

bool ReadMemory(const String&, RawByteString& Bytes, bool& Missing) {
  Missing = false;
  Bytes = gFile;
  return true;
}
bool WriteMemory(const String&, const RawByteString& Bytes) {
  gFile = Bytes;
  return true;
}
const TIniFileStore kMemoryStore{&ReadMemory, &WriteMemory};

class TFuzzItem : public TComponent {
  CL_CLASS(TFuzzItem, TComponent)
 public:
  Integer Width() const { return FWidth; }
  void SetWidth(Integer Value) { FWidth = Value; }

 private:
  Integer FWidth{};
};

class TFuzzView : public TvlCustomGridView {
  CL_CLASS(TFuzzView, TvlCustomGridView)
 public:
  void Destroy() override {
    for (TFuzzItem* Item : Items) Free(Item);
    Items.clear();
    inherited::Destroy();
  }
  void GetStoredChildren(TStringList* AChildren) override {
    for (TFuzzItem* Item : Items) AChildren->AddObject(Item->Name(), Item);
  }
  std::string Layout() {
    std::string S;
    for (TFuzzItem* Item : Items) {
      const String N = Item->Name();
      S += std::string(N.begin(), N.end()) + "=" + std::to_string(Item->Width()) + ";";
    }
    return S;
  }
  std::vector<TFuzzItem*> Items;

 protected:
  TObject* CreateStoredObject(const String&, const String& AClassName) override {
    if (AClassName != u"TFuzzItem" || Items.size() > 64) return nullptr;
    Items.push_back(New<TFuzzItem>(static_cast<TComponent*>(nullptr)));
    return Items.back();
  }
  void DeleteStoredObject(const String& AObjectName, TObject* AObject) override {
    for (size_t I = 0; I < Items.size(); ++I)
      if (Items[I] == AObject) Items.erase(Items.begin() + I);
    inherited::DeleteStoredObject(AObjectName, AObject);
  }
  TvlCustomGridControllerClass GetControllerClass() override { return ClassOf<TvlCustomGridController>(); }
  TClass GetDataControllerClass() override { return TvlCustomDataController::StaticClass(); }
  TvlCustomGridPainterClass GetPainterClass() override { return ClassOf<TvlCustomGridPainter>(); }
  TvlCustomGridViewDataClass GetViewDataClass() override { return ClassOf<TvlCustomGridViewData>(); }
  TvlCustomGridViewInfoClass GetViewInfoClass() override { return ClassOf<TvlCustomGridViewInfo>(); }
};

}  // namespace

CL_IMPLEMENT_CLASS_PUBLISHED(TFuzzItem, P) { P.Property(u"Width", &TFuzzItem::Width, &TFuzzItem::SetWidth); }
CL_IMPLEMENT_CLASS(TFuzzView)

// One grid for the whole run, set up before the first input; each input
// restores into a view of its own, freed afterwards.
namespace {
TvlGrid* grid = nullptr;
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  SetUpWindowsForFuzzing();
  TComponent* Owner = New<TComponent>(static_cast<TComponent*>(nullptr));
  Owner->SetName(u"MainForm");
  grid = New<TvlGrid>(Owner);
  return 0;
}

namespace {

// The card view's layout as text: card width, layers and each row's expansion.
std::string CardLayout(TvlGridCardView* AView) {
  std::string S = std::to_string(AView->OptionsView()->CardWidth()) + ":";
  for (Integer C : AView->RowLayoutController()->LayoutObject()->LayerRowCounts()) S += std::to_string(C) + ",";
  for (Integer I = 0; I < AView->RowCount(); ++I) {
    const String N = AView->Rows(I)->Name();
    S += std::string(N.begin(), N.end()) + (AView->Rows(I)->Expanded() ? "+" : "-");
  }
  return S;
}

void CheckCardView(TvlGridCardView* AView) {
  if (AView->OptionsView()->CardWidth() < TvlGridCardViewOptionsView::MinCardWidth) std::abort();
  Integer Sum = 0;
  for (Integer C : AView->RowLayoutController()->LayoutObject()->LayerRowCounts()) {
    if (C <= 0) std::abort();
    Sum += C;
  }
  if (Sum != AView->RowCount()) std::abort();
  for (Integer I = 0; I < AView->RowCount(); ++I)
    if (AView->Rows(I)->Index() != I) std::abort();
}

int RestoreCardView(const uint8_t* Data, size_t Size) {
  auto* View = static_cast<TvlGridCardView*>(grid->CreateView(ClassOf<TvlGridCardView>()));
  View->SetName(u"cvGrid");
  View->SetRowLayout((Data[0] & 8) ? rlVertical : rlHorizontal);
  const char16_t* Names[] = {u"Row1", u"Row2", u"Row3", u"Row4"};
  for (const char16_t* Name : Names) {
    TvlGridCardViewRow* Row = View->CreateRow();
    Row->SetName(Name);
  }
  View->Rows(1)->SetKind(rkCategory);
  View->Rows(1)->SetExpanded(true);
  View->Rows(3)->Position()->SetBeginsLayer(!View->Rows(3)->Position()->BeginsLayer());
  const std::string Before = CardLayout(View);
  const bool AsIni = (Data[0] & 1) != 0;
  TMemoryStream* In = New<TMemoryStream>();
  if (Size > 1) In->WriteBuffer(Data + 1, static_cast<Integer>(Size - 1));
  In->SetPosition(0);
  gFile.assign(reinterpret_cast<const char*>(Data + 1), Size - 1);
  bool Refused = false;
  try {
    if (AsIni)
      View->RestoreFromIniFile(u"fuzz.ini", true, (Data[0] & 2) != 0);
    else
      View->RestoreFromStream(In, true, (Data[0] & 2) != 0);
  } catch (const EnbException&) {
    Refused = true;
  } catch (const EFilerError&) {
    Refused = true;
  } catch (const EComponentError&) {
    Refused = true;
  } catch (const EVariantError&) {
    Refused = true;
  } catch (const EConvertError&) {
    Refused = true;
  } catch (const EPropertyError&) {
    Refused = true;
  }
  if (View->IsRestoring() || View->IsUpdateLocked()) std::abort();
  CheckCardView(View);
  if (Refused && CardLayout(View) != Before) std::abort();
  for (Integer I = View->RowCount() - 1; I >= 0; --I) Free(View->Rows(I));
  Free(View);
  Free(In);
  return 0;
}

}  // namespace

namespace {

// The band tree and the column places as text; the invariants as a flag.
std::string BandedLayout(TvlGridBandedTableView* AView, bool& ABroken) {
  std::string S;
  TvlGridBands* Bands = AView->Bands();
  const Integer N = Bands->Count();
  for (Integer I = 0; I < N; ++I) {
    TvlGridBand* B = Bands->Items(I);
    Integer Depth = 0;
    for (TvlGridBand* P = B->ParentBand(); P; P = P->ParentBand())
      if (++Depth > N) {
        ABroken = true;
        return S;
      }
    if (B->ParentBand() && B->ParentBand()->FixedKind() != B->FixedKind()) ABroken = true;
    if (!B->IsBottom() && B->ColumnCount() > 0) ABroken = true;
    for (Integer R = 0; R < B->Rows()->Count(); ++R)
      if (B->Rows()->Items(R)->Count() == 0) ABroken = true;
    S += std::to_string(B->Position()->BandIndex()) + ":" + std::to_string(B->Position()->ColIndex()) + ":" +
         std::to_string(B->Width()) + ":" + std::to_string(B->Visible()) + ";";
  }
  for (Integer I = 0; I < AView->ColumnCount(); ++I) {
    TvlGridBandedColumnPosition* P = AView->Columns(I)->Position();
    if (P->Band() && (!P->Row() || P->Row()->BandRows()->Band() != P->Band() || P->Row()->IndexOf(AView->Columns(I)) < 0))
      ABroken = true;
    S += std::to_string(P->BandIndex()) + "/" + std::to_string(P->RowIndex()) + "/" + std::to_string(P->ColIndex()) +
         ";";
  }
  return S;
}

// Nested and fixed bands with columns in several rows:
// Year[Q1{a,b|c},Q2{d}] Fix<{e} Right>{f}.
TvlGridBandedTableView* NewBandedView(TvlGrid* AGrid) {
  auto* View = static_cast<TvlGridBandedTableView*>(AGrid->CreateView(ClassOf<TvlGridBandedTableView>()));
  View->SetName(u"bvGrid");
  TvlGridBands* Bands = View->Bands();
  TvlGridBand* Year = Bands->Add();
  TvlGridBand* Q1 = Bands->Add();
  TvlGridBand* Q2 = Bands->Add();
  TvlGridBand* Fix = Bands->Add();
  TvlGridBand* Right = Bands->Add();
  Q1->Position()->SetBandIndex(Year->Index());
  Q2->Position()->SetBandIndex(Year->Index());
  Fix->SetFixedKind(fkLeft);
  Right->SetFixedKind(fkRight);
  const char16_t* Names[] = {u"ColumnA", u"ColumnB", u"ColumnC", u"ColumnD", u"ColumnE", u"ColumnF"};
  TvlGridBand* Places[] = {Q1, Q1, Q1, Q2, Fix, Right};
  for (int I = 0; I < 6; ++I) {
    TvlGridBandedColumn* C = View->CreateColumn();
    C->SetName(Names[I]);
    C->Position()->SetBandIndex(Places[I]->Index());
  }
  View->Columns(2)->Position()->SetRowIndex(1);
  return View;
}

// The restore of the input, refused or not: true when refused with a clear error.
template <class F>
bool Refuses(F ARestore) {
  try {
    ARestore();
  } catch (const EnbException&) {
    // a layout of another version, or without one: refused whole
    return true;
  } catch (const EFilerError&) {
    // not a layout stream at all: refused before anything is read
    return true;
  } catch (const EComponentError&) {
    // a stored child name that is no valid component name
    return true;
  } catch (const EVariantError&) {
    // a value of one kind read as another
    return true;
  } catch (const EConvertError&) {
    return true;
  } catch (const EPropertyError&) {
    return true;
  }
  return false;
}

int FuzzBanded(const uint8_t* Data, size_t Size) {
  TvlGridBandedTableView* View = NewBandedView(grid);
  bool Broken = false;
  const std::string Before = BandedLayout(View, Broken);
  if (Broken) std::abort();
  const bool AsIni = (Data[0] & 1) != 0;
  TMemoryStream* In = New<TMemoryStream>();
  if (Size > 1) In->WriteBuffer(Data + 1, static_cast<Integer>(Size - 1));
  In->SetPosition(0);
  gFile.assign(reinterpret_cast<const char*>(Data + 1), Size - 1);
  const bool Refused = Refuses([&] {
    if (AsIni)
      View->RestoreFromIniFile(u"fuzz.ini", true, (Data[0] & 2) != 0);
    else
      View->RestoreFromStream(In, true, (Data[0] & 2) != 0);
  });
  if (View->IsRestoring() || View->IsUpdateLocked()) std::abort();
  const std::string After = BandedLayout(View, Broken);
  if (Broken) std::abort();
  if (Refused && After != Before) std::abort();
  Free(View);
  Free(In);
  return 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  if (Size < 1 || Size > (1u << 20)) return 0;
  SetIniFileStore(&kMemoryStore);
  if (Data[0] & 16) return FuzzBanded(Data, Size);
  if (Data[0] & 4) return RestoreCardView(Data, Size);

  auto* View = static_cast<TFuzzView*>(grid->CreateView(ClassOf<TFuzzView>()));
  View->SetName(u"twGrid");
  TFuzzItem* Kept = New<TFuzzItem>(static_cast<TComponent*>(nullptr));
  Kept->SetName(u"Column1");
  Kept->SetWidth(50);
  View->Items.push_back(Kept);
  const std::string Before = View->Layout();
  const bool AsIni = (Data[0] & 1) != 0;
  TMemoryStream* In = New<TMemoryStream>();
  if (Size > 1) In->WriteBuffer(Data + 1, static_cast<Integer>(Size - 1));
  In->SetPosition(0);
  gFile.assign(reinterpret_cast<const char*>(Data + 1), Size - 1);
  bool Refused = false;
  try {
    if (AsIni)
      View->RestoreFromIniFile(u"fuzz.ini", true, (Data[0] & 2) != 0);
    else
      View->RestoreFromStream(In, true, (Data[0] & 2) != 0);
  } catch (const EnbException&) {
    // a layout of another version, or without one: refused whole
    Refused = true;
  } catch (const EFilerError&) {
    // not a layout stream at all: refused before anything is read
    Refused = true;
  } catch (const EComponentError&) {
    // a stored child name that is no valid component name
    Refused = true;
  } catch (const EVariantError&) {
    // a value of one kind read as another
    Refused = true;
  } catch (const EConvertError&) {
    Refused = true;
  } catch (const EPropertyError&) {
    Refused = true;
  }
  if (View->IsRestoring() || View->IsUpdateLocked()) std::abort();
  if (Refused && View->Layout() != Before) std::abort();
  Free(View);
  Free(In);
  return 0;
}
