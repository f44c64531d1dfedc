// A form on the headless screen with a grid showing a table view of card
// loads (Seri No, Şehir, Tarih, Kredi) and a grid popup menu bound to it; the
// right click, the menu key and the menus' items as text, for the grid
// menus' tests.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "lib/grid/menus/vlGridPopupMenu.h"
#include "lib/grid/menus/vlGridStdPopupMenu.h"
#include "lib/grid/table/vlGridTableColumn.h"
#include "lib/grid/table/vlGridTableView.h"
#include "lib/grid/table/vlGridTableViewController.h"
#include "lib/grid/table/vlGridTableViewData.h"
#include "lib/grid/table/vlGridTableViewHitTests.h"
#include "lib/grid/core/vlGrid.h"
#include "lib/grid/core/vlGridDataController.h"
#include "lib/grid/core/vlGridItemDataBinding.h"
#include "lib/grid/core/vlGridLevel.h"
#include "platform/rtl/CodePages.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/Variants.h"
#include "platform/vcl/Menus.h"
#include "tests/lib/lookandfeel/ControlFixture.h"

namespace gridmenustest {

// Runs a procedure when a menu is about to show (inside its Popup, before
// its loop starts): the test looks at the items and queues the keys that
// choose one.
class TMenuScript : public TObject {
  CL_CLASS(TMenuScript, TObject)
 public:
  std::function<void(TPopupMenu*)> OnShow;
  int Shown = 0;
  void Popup(TObject* Sender) {
    ++Shown;
    if (OnShow) OnShow(static_cast<TPopupMenu*>(Sender));
  }
};

class GridMenusFixture : public controltest::ControlFixture {
 protected:
  void SetUp() override {
    ControlFixture::SetUp();
    Grid = Add<TvlGrid>(0, 0, 380, 260);
    View = static_cast<TvlGridTableView*>(Grid->CreateView(ClassOf<TvlGridTableView>()));
    Grid->Levels()->Add()->SetGridView(View);
    SeriNo = AddColumn(u"Seri No", ClassOf<TvlIntegerValueType>());
    Sehir = AddColumn(u"Şehir", ClassOf<TvlStringValueType>());
    Tarih = AddColumn(u"Tarih", ClassOf<TvlDateTimeValueType>());
    Kredi = AddColumn(u"Kredi", ClassOf<TvlCurrencyValueType>());
    const struct {
      int SeriNo;
      const char16_t* Sehir;
      int Day;
      double Kredi;
    } Rows[] = {{1234, u"İzmir", 3, 50}, {99, u"Isparta", 1, 20}, {1234, u"Ankara", 2, 70},
                {7, u"Bursa", 5, 20},    {99, u"Çorum", 4, 10}};
    for (const auto& R : Rows) {
      const Integer Rec = DC()->AppendRecord();
      DC()->SetValue(Rec, 0, R.SeriNo);
      DC()->SetValue(Rec, 1, Variant(String(R.Sehir)));
      DC()->SetValue(Rec, 2, Variant(EncodeDate(2026, 12, Word(R.Day))));
      DC()->SetValue(Rec, 3, Variant(R.Kredi));
    }
    Menu = New<TvlGridPopupMenu>(static_cast<TComponent*>(Form));
    Menu->SetGrid(Grid);
    Script = New<TMenuScript>();
    for (TvlPopupMenuClass C : {TvlPopupMenuClass(ClassOf<TvlGridStdHeaderMenu>()),
                                TvlPopupMenuClass(ClassOf<TvlGridStdFooterMenu>()),
                                TvlPopupMenuClass(ClassOf<TvlGridStdGroupRowMenu>())})
      static_cast<TPopupMenu*>(Menu->GetBuiltInPopupMenuByClass(C))
          ->SetOnPopup(TNotifyEvent(Script, &TMenuScript::Popup));
    Grid->SetFocusedView(View);
    Pump();
    View->Site()->SetFocus();
    Pump();
  }
  void TearDown() override {
    FreeAndNil(Form);
    Free(Script);
    ControlFixture::TearDown();
  }

  TvlGridColumn* AddColumn(const String& ACaption, TvlValueTypeClass AType) {
    TvlGridColumn* C = View->CreateColumn();
    C->SetCaption(ACaption);
    C->DataBinding()->SetValueTypeClass(AType);
    C->SetWidth(90);
    return C;
  }
  TvlCustomDataController* DC() const { return View->DataController(); }
  TvlCustomGridViewInfo* ViewInfo() const { return static_cast<TvlCustomGridView*>(View)->ViewInfo(); }
  TPopupMenu* BuiltIn(TvlPopupMenuClass AClass) const {
    return static_cast<TPopupMenu*>(Menu->GetBuiltInPopupMenuByClass(AClass));
  }

  // A site point whose hit test answers AMatch; fails the test without one.
  TPoint FindPoint(const std::function<bool(TvlCustomGridHitTest*)>& AMatch) {
    View->Site()->Update();
    for (int y = 1; y < View->Site()->ClientHeight(); y += 2)
      for (int x = 2; x < View->Site()->ClientWidth(); x += 4)
        if (AMatch(ViewInfo()->GetHitTest(x, y))) return TPoint{x, y};
    ADD_FAILURE() << "no such place in the view";
    return TPoint{-1, -1};
  }
  TPoint HeaderPoint(TvlGridColumn* AColumn) {
    return FindPoint([&](TvlCustomGridHitTest* H) {
      auto* C = dynamic_cast<TvlGridColumnHeaderHitTest*>(H);
      return C && C->Column() == AColumn;
    });
  }
  TPoint FooterPoint(TvlGridColumn* AColumn, Boolean AGroupFooter = false) {
    return FindPoint([&](TvlCustomGridHitTest* H) {
      auto* C = dynamic_cast<TvlGridFooterCellHitTest*>(H);
      return C && C->Column() == AColumn && Is<TvlGridGroupFooterCellHitTest>(H) == AGroupFooter;
    });
  }
  // A right click at a site point; the menu shown runs Script.OnShow.
  void RightClick(const TPoint& ASitePoint) {
    const TPoint P = View->Site()->ClientToScreen(ASitePoint);
    Display.Click(P.X, P.Y, win::VK_RBUTTON);
    Pump();
  }
  // The menu key over the focused view.
  void MenuKey() {
    Display.KeyPress(win::VK_APPS);
    Pump();
  }

  // Runs ARequest; when a menu shows, keeps its items as text and closes it.
  std::vector<std::string> ItemsShownBy(const std::function<void()>& ARequest) {
    std::vector<std::string> Items;
    Script->OnShow = [&](TPopupMenu* M) {
      Items = Describe(M->Items(), "");
      Display.KeyPress(win::VK_ESCAPE);
    };
    ARequest();
    Script->OnShow = nullptr;
    return Items;
  }
  // Runs ARequest and chooses the item captioned ACaption by the keys (in a
  // sub-menu: "Alignment/Align Left").
  void Choose(const std::function<void()>& ARequest, const std::string& ACaption) {
    Script->OnShow = [&](TPopupMenu* M) {
      TMenuItem* Parent = M->Items();
      std::string Path = ACaption;
      // A sub-menu opened by the keys starts on its first item.
      int FirstSteps = 0;
      for (;;) {
        const size_t Slash = Path.find('/');
        const std::string Name = Path.substr(0, Slash);
        int Steps = 0;
        TMenuItem* Found = nullptr;
        for (Integer I = 0; I < Parent->Count() && !Found; ++I) {
          TMenuItem* It = Parent->Items(I);
          if (!It->Visible() || It->IsLine()) continue;
          ++Steps;
          if (UTF16ToUTF8(It->Caption()) == Name) Found = It;
        }
        ASSERT_NE(nullptr, Found) << Name;
        for (int K = FirstSteps; K < Steps; ++K) Display.KeyPress(win::VK_DOWN);
        FirstSteps = 1;
        if (Slash == std::string::npos) {
          Display.KeyPress(win::VK_RETURN);
          return;
        }
        Display.KeyPress(win::VK_RIGHT);
        Parent = Found;
        Path = Path.substr(Slash + 1);
      }
    };
    ARequest();
    Pump();
    Script->OnShow = nullptr;
  }

  // "Caption" with " hidden", " disabled", " checked" as they apply; "-" for
  // separators; sub-items indented.
  static std::vector<std::string> Describe(TMenuItem* AParent, const std::string& AIndent) {
    std::vector<std::string> Result;
    for (Integer I = 0; I < AParent->Count(); ++I) {
      TMenuItem* It = AParent->Items(I);
      std::string S = AIndent + (It->IsLine() ? std::string("-") : UTF16ToUTF8(It->Caption()));
      if (!It->Visible()) S += " hidden";
      if (!It->IsLine() && !It->Enabled()) S += " disabled";
      if (It->Checked()) S += " checked";
      Result.push_back(S);
      for (const std::string& Sub : Describe(It, AIndent + "  ")) Result.push_back(Sub);
    }
    return Result;
  }

  // The view's rows' Şehir texts from the top.
  std::vector<std::string> Cities() {
    std::vector<std::string> Result;
    TvlGridViewData* Data = View->ViewData();
    for (Integer I = 0; I < Data->RowCount(); ++I) {
      TvlCustomGridRow* R = Data->Rows(I);
      if (R->IsData()) Result.push_back(UTF16ToUTF8(R->GetDisplayText(Sehir->Index())));
    }
    return Result;
  }

  TvlGrid* Grid{};
  TvlGridTableView* View{};
  TvlGridColumn *SeriNo{}, *Sehir{}, *Tarih{}, *Kredi{};
  TvlGridPopupMenu* Menu{};
  TMenuScript* Script{};
};

}  // namespace gridmenustest
