// A form with a grid showing one table view whose reported change kinds are
// kept in order, for the table view's tests.
#pragma once

#include <gtest/gtest.h>

#include <vector>

#include "lib/grid/table/vlGridTableView.h"
#include "lib/grid/core/vlGrid.h"
#include "lib/grid/core/vlGridLevel.h"
#include "platform/vcl/Forms.h"

// At global scope: form files write the class name, which must be an identifier.
class TKindsTableView : public TvlGridTableView {
  CL_CLASS(TKindsTableView, TvlGridTableView)
 public:
  std::vector<TvlGridViewChangeKind> Kinds;

 protected:
  void DoChanged(TvlGridViewChangeKind AChangeKind) override {
    Kinds.push_back(AChangeKind);
    inherited::DoChanged(AChangeKind);
  }
};

namespace gridtabletest {

using TKindsTableView = ::TKindsTableView;

class TableViewTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Form = NewBy<TForm>(&TForm::CreateNew, static_cast<TComponent*>(nullptr), 0);
    Form->SetName(u"Form1");
    Grid = New<TvlGrid>(static_cast<TComponent*>(Form));
    Grid->SetName(u"Grid1");
    Grid->SetParent(Form);
    Grid->SetBounds(0, 0, 400, 300);
    View = static_cast<TKindsTableView*>(Grid->CreateView(ClassOf<TKindsTableView>()));
    View->SetName(u"Grid1TableView1");
    Level = Grid->Levels()->Add();
    Level->SetName(u"Grid1Level1");
    Level->SetGridView(View);
  }
  void TearDown() override { FreeAndNil(Form); }

  // The change kinds reported by AChange alone.
  template <class F>
  std::vector<TvlGridViewChangeKind> KindsOf(F AChange) {
    View->Kinds.clear();
    AChange();
    return View->Kinds;
  }

  TForm* Form{};
  TvlGrid* Grid{};
  TvlGridLevel* Level{};
  TKindsTableView* View{};
};

}  // namespace gridtabletest
