// A form with a grid showing one card view over a data controller of its
// own, with helpers to make rows and read the view's row layers.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "lib/grid/card/vlGridCardView.h"
#include "lib/grid/core/vlGrid.h"
#include "lib/grid/core/vlGridLevel.h"
#include "platform/vcl/Forms.h"

namespace gridcardtest {

class CardViewTest : public ::testing::Test {
 public:
  void SetUp() override {
    Form = NewBy<TForm>(&TForm::CreateNew, static_cast<TComponent*>(nullptr), 0);
    Form->SetName(u"Form1");
    Grid = New<TvlGrid>(static_cast<TComponent*>(Form));
    Grid->SetName(u"Grid1");
    Grid->SetParent(Form);
    Grid->SetBounds(0, 0, 600, 400);
    View = static_cast<TvlGridCardView*>(Grid->CreateView(ClassOf<TvlGridCardView>()));
    View->SetName(u"Grid1CardView1");
    Level = Grid->Levels()->Add();
    Level->SetName(u"Grid1Level1");
    Level->SetGridView(View);
  }
  void TearDown() override { FreeAndNil(Form); }

  // ACount rows named a, b, c, ... (caption and name).
  std::vector<TvlGridCardViewRow*> AddRows(Integer ACount) {
    std::vector<TvlGridCardViewRow*> Result;
    for (Integer I = 0; I < ACount; ++I) {
      TvlGridCardViewRow* Row = View->CreateRow();
      const String Name(1, Char(u'a' + View->RowCount() - 1));
      Row->SetName(u"Row" + Name);
      Row->SetCaption(Name);
      Result.push_back(Row);
    }
    return Result;
  }

  // The view's layers as text: "[a b] [c]".
  std::string Layers() {
    TvlGridCardViewRowLayoutObject* L = View->RowLayoutController()->LayoutObject();
    std::string S;
    for (Integer Layer = 0; Layer < L->LayerCount(); ++Layer) {
      if (!S.empty()) S += ' ';
      S += '[';
      for (Integer I = 0; I < L->LayerRowCount(Layer); ++I) {
        if (I) S += ' ';
        S += UTF16ToUTF8(L->LayerRow(Layer, I)->Caption());
      }
      S += ']';
    }
    return S;
  }

  TvlGridCardViewRow* Row(char AName) {
    for (Integer I = 0; I < View->RowCount(); ++I)
      if (View->Rows(I)->Caption() == String(1, Char(AName))) return View->Rows(I);
    return nullptr;
  }

  TForm* Form{};
  TvlGrid* Grid{};
  TvlGridLevel* Level{};
  TvlGridCardView* View{};
};

}  // namespace gridcardtest
