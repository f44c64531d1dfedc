// The label's and the separator's controls: what they show where, the
// separator's height first in a menu and further down, and that neither is
// selected nor clicked outside customizing.
#include <gtest/gtest.h>

#include "lib/bars/controls/nbBarStaticControls.h"
#include "lib/bars/painters/nbBarPainters.h"
#include "platform/vcl/Forms.h"
#include "tests/lib/bars/controls/ItemControlsFixture.h"

using namespace controlstest;

namespace {

class TStaticRecorder : public TObject {
  CL_CLASS(TStaticRecorder, TObject)
 public:
  void Clicked(TObject*) { Log().push_back("click"); }
};

}  // namespace

CL_IMPLEMENT_CLASS(TStaticRecorder)

namespace {

class StaticControlsTest : public ItemControlsFixture {
 protected:
  void SetUp() override {
    ItemControlsFixture::SetUp();
    Host = New<TnbBarPopupMenu>(static_cast<TComponent*>(Form));
    MenuWindow = New<TTestMenuWindow>(static_cast<TComponent*>(Manager));
    MenuWindow->ShowLinks(Host);
  }
  void TearDown() override {
    Free(MenuWindow);
    ItemControlsFixture::TearDown();
  }
  TnbBarItemLink* AddToMenu(TnbBarItem* AItem) {
    TnbBarItemLink* link = Host->ItemLinks()->Add(AItem);
    link->CreateControl();
    return link;
  }
  template <class T>
  T* NewItem(const String& ACaption) {
    T* item = New<T>(static_cast<TComponent*>(Form));
    item->SetCaption(ACaption);
    return item;
  }

  TnbBarPopupMenu* Host{};
  TTestMenuWindow* MenuWindow{};
};

// What each kind shows: a label its caption when ShowCaption is on and its
// image when it has one; a separator its caption only in a drop-down menu.
TEST_F(StaticControlsTest, ViewStructure) {
  TImageList* images = NewImages(Form, 16, 16, 1);
  Manager->SetImages(images);
  struct Row {
    const char* Name;
    Boolean Separator;
    Boolean ShowCaption;
    Integer ImageIndex;
    TnbBarPaintType PaintType;
    Boolean Icon, Text;
  };
  const Row rows[] = {
      {"label with caption", false, true, -1, ptMenu, false, true},
      {"label with caption and image", false, true, 0, ptMenu, true, true},
      {"label without caption and image", false, false, -1, ptMenu, false, false},
      {"label with image only", false, false, 0, ptMenu, true, false},
      {"separator in a menu", true, true, -1, ptMenu, false, true},
      {"separator without caption in a menu", true, false, -1, ptMenu, false, false},
      {"separator on a toolbar", true, true, 0, ptHorz, false, false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.Name);
    MenuWindow->PaintTypeOverride = row.PaintType;
    TnbBarItem* item = row.Separator ? static_cast<TnbBarItem*>(NewItem<TnbBarSeparator>(u"Ayarlar"))
                                     : static_cast<TnbBarItem*>(NewItem<TnbBarLabel>(u"Ayarlar"));
    item->SetShowCaption(row.ShowCaption);
    item->SetImageIndex(row.ImageIndex);
    TnbBarItemLink* link = AddToMenu(item);
    const TnbBarItemControlViewStructure structure = link->Control()->GetViewStructure();
    EXPECT_EQ(structure.Contains(cpIcon), row.Icon);
    EXPECT_EQ(structure.Contains(cpText), row.Text);
    Free(item);
  }
  MenuWindow->PaintTypeOverride = ptMenu;
  Manager->SetImages(nullptr);
  Free(images);
}

// A captioned separator is a menu item high plus two separator lines, one
// line less when it is the first entry; without caption it is a group
// divider high. On a toolbar it is as wide as a group divider.
TEST_F(StaticControlsTest, SeparatorSizes) {
  TnbBarPainter* painter = MenuWindow->GetPainter();
  TnbBarSeparator* first = NewItem<TnbBarSeparator>(u"Kart");
  TnbBarButton* button = NewItem<TnbBarButton>(u"Yükle");
  TnbBarSeparator* later = NewItem<TnbBarSeparator>(u"Kart");
  TnbBarSeparator* plain = NewItem<TnbBarSeparator>(u"");
  plain->SetShowCaption(false);
  TnbBarItemLink* firstLink = AddToMenu(first);
  AddToMenu(button);
  TnbBarItemLink* laterLink = AddToMenu(later);
  TnbBarItemLink* plainLink = AddToMenu(plain);
  TnbBarItemControl* firstControl = firstLink->Control();
  TnbBarItemControl* laterControl = laterLink->Control();
  const Integer line = painter->SubMenuGetSeparatorSize();
  ASSERT_GT(line, 0);
  const Integer hFirst = firstControl->GetHeight(), hLater = laterControl->GetHeight();
  EXPECT_TRUE(static_cast<TnbBarSeparatorControl*>(firstControl)->SeparatorDrawParams()->IsTop);
  EXPECT_FALSE(static_cast<TnbBarSeparatorControl*>(laterControl)->SeparatorDrawParams()->IsTop);
  EXPECT_EQ(hLater - hFirst, line);
  EXPECT_EQ(plainLink->Control()->GetHeight(), painter->SubMenuControlBeginGroupSize());
  EXPECT_EQ(firstControl->GetIconAreaWidth(), 0);
  EXPECT_EQ(firstControl->GetItemSize(), misNormal);
  MenuWindow->PaintTypeOverride = ptHorz;
  laterControl->ResetCaches(true);
  EXPECT_EQ(laterControl->GetToolbarWidth(), painter->SubMenuControlBeginGroupSize());
  EXPECT_EQ(laterControl->GetToolbarHeight(), laterControl->GetTextSize());
  MenuWindow->PaintTypeOverride = ptMenu;
}

// A separator's caption is measured bold: wider than the same text plain.
TEST_F(StaticControlsTest, SeparatorCaptionIsBold) {
  TnbBarSeparator* separator = NewItem<TnbBarSeparator>(u"Sayaç Kartları");
  TnbBarLabel* label = NewItem<TnbBarLabel>(u"Sayaç Kartları");
  TnbBarItemControl* s = AddToMenu(separator)->Control();
  TnbBarItemControl* l = AddToMenu(label)->Control();
  EXPECT_GT(s->GetCaptionWidth(), l->GetCaptionWidth());
  // The canvas is plain again afterwards.
  EXPECT_FALSE(MenuWindow->Canvas()->Font()->Style().Contains(fsBold));
}

// Outside customizing a label or separator is neither selectable nor
// clicked; while customizing a label can be selected.
TEST_F(StaticControlsTest, NeitherSelectedNorClicked) {
  TStaticRecorder* recorder = New<TStaticRecorder>();
  for (Boolean separator : {false, true}) {
    SCOPED_TRACE(separator ? "separator" : "label");
    TnbBarItem* item = separator ? static_cast<TnbBarItem*>(NewItem<TnbBarSeparator>(u"Bilgi"))
                                 : static_cast<TnbBarItem*>(NewItem<TnbBarLabel>(u"Bilgi"));
    item->OnClick = TNotifyEvent(recorder, &TStaticRecorder::Clicked);
    TnbBarItemControl* control = AddToMenu(item)->Control();
    Log().clear();
    EXPECT_FALSE(control->IsSelectable());
    EXPECT_FALSE(control->AcceptsMouseClick());
    EXPECT_FALSE(control->FiresItemClick());
    control->Press(true);
    control->Click(true);
    EXPECT_TRUE(Log().empty());
    Manager->SetDesigning(true, false);
    EXPECT_TRUE(control->IsSelectable());
    EXPECT_TRUE(control->AcceptsMouseClick());
    Manager->SetDesigning(false, false);
    Free(item);
  }
  Free(recorder);
}

}  // namespace
