// The image combo box: finding items by value and text, the display of a
// value no item has, the closed editor's image and text rectangles, new
// items' image indexes, the list's item heights measured once per change,
// choosing with the keys, the filter helper, and the reference picture of
// the closed editors and the open list.
#include <gtest/gtest.h>

#include "lib/editors/images/vlImageComboBox.h"
#include "lib/editors/text/vlFilterEdit.h"
#include "platform/rtl/Finally.h"
#include "platform/vcl/ImgList.h"
#include "tests/lib/editors/ScreenSheet.h"
#include "tests/lib/lookandfeel/ControlFixture.h"

using namespace win;

namespace {

// AColors.size() images of ASize x ASize, each a filled square with a black frame.
TImageList* MakeImages(Integer ASize, std::initializer_list<TColor> AColors) {
  TImageList* list = New<TImageList>(static_cast<TComponent*>(nullptr));
  list->SetWidth(ASize);
  list->SetHeight(ASize);
  for (TColor c : AColors) {
    TBitmap* b = New<TBitmap>();
    b->SetPixelFormat(pf24bit);
    b->SetSize(ASize, ASize);
    b->Canvas()->Brush()->SetColor(clFuchsia);
    b->Canvas()->FillRect(TRect{0, 0, ASize, ASize});
    b->Canvas()->Brush()->SetColor(c);
    b->Canvas()->Pen()->SetColor(clBlack);
    b->Canvas()->Rectangle(TRect{1, 1, ASize - 1, ASize - 1});
    list->AddMasked(b, clFuchsia);
    Free(b);
  }
  return list;
}

void AddItem(TvlCustomImageComboBoxProperties* P, const String& ADescription, const Variant& AValue,
             Integer AImage) {
  TvlImageComboBoxItem* item = P->Items()->Add();
  item->SetDescription(ADescription);
  item->SetValue(AValue);
  item->SetImageIndex(AImage);
}

class ImageComboBoxTest : public controltest::ControlFixture {
 protected:
  void SetUp() override {
    ControlFixture::SetUp();
    Images = MakeImages(16, {clRed, clLime, clBlue});
  }
  void TearDown() override {
    ControlFixture::TearDown();
    Free(Images);
  }
  TvlImageComboBox* AddCombo(Integer ALeft, Integer ATop, Integer AWidth = 150) {
    TvlImageComboBox* c = Add<TvlImageComboBox>(ALeft, ATop, AWidth, 21);
    TvlImageComboBoxProperties* p = c->Properties();
    p->SetImages(Images);
    AddItem(p, u"Tek zamanlı", Variant(1), 0);
    AddItem(p, u"Çok zamanlı", Variant(2), 1);
    AddItem(p, u"Gece", Variant(3), 2);
    c->PopupWindow()->SetModalMode(false);
    Pump();
    return c;
  }
  void Key(UINT AKey, UINT AModifier = 0) {
    if (AModifier) Display.KeyDown(AModifier);
    Display.KeyPress(AKey);
    if (AModifier) Display.KeyUp(AModifier);
    Pump();
  }
  TImageList* Images{};
};

TEST_F(ImageComboBoxTest, ItemsByValueAndByText) {
  TvlImageComboBox* c = AddCombo(10, 10);
  TvlImageComboBoxProperties* p = c->Properties();
  AddItem(p, u"Twice", Variant(2), 0);
  EXPECT_EQ(p->FindItemByValue(Variant(2))->Description(), u"Çok zamanlı");
  EXPECT_EQ(p->FindItemByValue(Variant(9)), nullptr);
  EXPECT_EQ(p->FindItemByText(u"GECE")->Value().AsInteger(), 3);
  p->SetShowDescriptions(false);
  EXPECT_EQ(p->FindItemByText(u"Gece"), nullptr);
  p->SetShowDescriptions(true);
  // A value no item has: the default description and image.
  p->SetDefaultDescription(u"(yok)");
  p->SetDefaultImageIndex(2);
  String text;
  Integer image = -1;
  p->GetImageComboBoxDisplayValue(Variant(42), text, image);
  EXPECT_EQ(text, u"(yok)");
  EXPECT_EQ(image, 2);
  p->SetShowDescriptions(false);
  p->GetImageComboBoxDisplayValue(Variant(1), text, image);
  EXPECT_EQ(text, u"");
  EXPECT_EQ(image, 0);
  // The display text keeps the description.
  EXPECT_EQ(p->GetDisplayText(Variant(1)), u"Tek zamanlı");
  EXPECT_TRUE(p->CompareDisplayValues(Variant(2), Variant(2)));
  EXPECT_FALSE(p->CompareDisplayValues(Variant(1), Variant(2)));
}

TEST_F(ImageComboBoxTest, NewItemsTakeTheirImageWhileThereAreEnough) {
  TvlImageComboBoxProperties* p = New<TvlImageComboBoxProperties>(static_cast<TPersistent*>(nullptr));
  Finally freeProps([&] { Free(p); });
  p->SetImages(Images);
  for (Integer i = 0; i < 4; ++i) p->Items()->Add();
  EXPECT_EQ(p->Items()->Items(0)->ImageIndex(), 0);
  EXPECT_EQ(p->Items()->Items(2)->ImageIndex(), 2);
  EXPECT_EQ(p->Items()->Items(3)->ImageIndex(), -1);
  EXPECT_TRUE(VarIsNull(p->Items()->Items(3)->Value()));
}

TEST_F(ImageComboBoxTest, ClosedEditorLayout) {
  struct Case {
    const char* name;
    Boolean images, descriptions;
    TvlImageAlign align;
    Integer width;
    // expected, relative to the client rectangle: image left (-1: none), text left and right
    Integer imageLeft;
    Boolean textEmpty;
  };
  const Case cases[] = {
      {"image left, text after it", true, true, iaLeft, 150, 2, false},
      {"image right", true, true, iaRight, 150, -2, false},
      {"no descriptions: the image centred", true, false, iaLeft, 150, 0, true},
      {"no images: text only", false, true, iaLeft, 150, -1, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TvlImageComboBox* combo = AddCombo(10, 10, c.width);
    TvlImageComboBoxProperties* p = combo->Properties();
    if (!c.images) p->SetImages(nullptr);
    p->SetShowDescriptions(c.descriptions);
    p->SetImageAlign(c.align);
    combo->SetEditValue(Variant(2));
    Pump();
    auto* vi = static_cast<TvlImageComboBoxViewInfo*>(combo->ViewInfo());
    EXPECT_EQ(vi->ImageIndex, 1);
    EXPECT_EQ(vi->Text.empty(), c.textEmpty);
    if (c.imageLeft == -1) {
      EXPECT_EQ(vi->Images, nullptr);
    } else {
      EXPECT_EQ(vi->ImageRect.Width(), 16);
      EXPECT_EQ(vi->ImageRect.Height(), 16);
      if (c.align == iaLeft && c.descriptions) EXPECT_LT(vi->ImageRect.Right + 3, vi->TextRect.Left);
      if (c.align == iaRight) EXPECT_LE(vi->TextRect.Right, vi->ImageRect.Left - 4);
      if (!c.descriptions) {
        const Integer centre = (vi->ImageRect.Left + vi->ImageRect.Right) / 2;
        const Integer middle = (combo->ViewInfo()->BorderRect.Left + combo->ViewInfo()->BorderRect.Right) / 2;
        EXPECT_NEAR(centre, middle, 12);
      }
    }
    Free(combo);
    Pump();
  }
}

TEST_F(ImageComboBoxTest, KeysChooseItemsAndValues) {
  TvlImageComboBox* c = AddCombo(10, 10);
  c->SetFocus();
  Pump();
  EXPECT_TRUE(VarIsNull(c->EditValue()));
  Key(VK_DOWN);
  Key(VK_DOWN);
  EXPECT_EQ(c->EditValue().AsInteger(), 2);
  EXPECT_EQ(c->ItemIndex(), 1);
  EXPECT_EQ(c->Text(), u"Çok zamanlı");
  c->SetItemIndex(2);
  EXPECT_EQ(c->EditValue().AsInteger(), 3);
  c->SetEditValue(Variant(77));
  EXPECT_EQ(c->ItemIndex(), -1);
}

// OnClick fires when a key moves to another item, not for a key that keeps
// it; turning descriptions off empties the inner text.
TEST_F(ImageComboBoxTest, ClicksOnAChangedItemAndTextWithoutDescriptions) {
  TvlImageComboBox* c = AddCombo(10, 10);
  struct TCounter : TObject {
    int N = 0;
    void Click(TObject*) { ++N; }
  } clicks;
  c->SetOnClick(TNotifyEvent(&clicks, &TCounter::Click));
  c->SetFocus();
  Pump();
  Key(VK_DOWN);
  EXPECT_EQ(clicks.N, 1);
  Key(VK_DOWN);
  EXPECT_EQ(clicks.N, 2);
  Key(VK_DOWN);
  Key(VK_DOWN);
  EXPECT_EQ(c->ItemIndex(), 2);
  EXPECT_EQ(clicks.N, 3);
  c->Properties()->SetShowDescriptions(false);
  Pump();
  EXPECT_EQ(c->Text(), u"");
}

// The inner text follows the item a key or the program chooses: its
// description, or nothing while descriptions are off.
TEST_F(ImageComboBoxTest, TheInnerTextFollowsTheChosenItem) {
  for (const Boolean descriptions : {true, false}) {
    SCOPED_TRACE(descriptions ? "descriptions" : "images only");
    TvlImageComboBox* c = AddCombo(10, 10);
    Finally free([&] { Free(c); });
    c->Properties()->SetShowDescriptions(descriptions);
    c->SetFocus();
    Pump();
    Key(VK_DOWN);
    EXPECT_EQ(c->ItemIndex(), 0);
    EXPECT_EQ(c->Text(), descriptions ? u"Tek zamanlı" : u"");
    Key(VK_DOWN);
    EXPECT_EQ(c->EditValue().AsInteger(), 2);
    EXPECT_EQ(c->Text(), descriptions ? u"Çok zamanlı" : u"");
    struct TCounter : TObject {
      int N = 0;
      void Click(TObject*) { ++N; }
    } clicks;
    c->SetOnClick(TNotifyEvent(&clicks, &TCounter::Click));
    c->SetEditValue(Variant(3));
    Pump();
    EXPECT_EQ(clicks.N, 0) << "a value set by the program clicks nothing";
    c->SetOnClick(TNotifyEvent());
    EXPECT_EQ(c->Text(), descriptions ? u"Gece" : u"");
    Key(VK_UP);
    EXPECT_EQ(c->EditValue().AsInteger(), 2);
    EXPECT_EQ(c->Text(), descriptions ? u"Çok zamanlı" : u"");
  }
}

// The list measures its items once per change, not on every paint.
TEST_F(ImageComboBoxTest, ItemHeightsAreMeasuredOncePerChange) {
  TvlImageComboBox* c = AddCombo(10, 10);
  c->Properties()->SetLargeImages(nullptr);
  c->SetDroppedDown(true);
  Pump();
  ASSERT_TRUE(c->DroppedDown());
  TvlImageComboBoxListBox* list = c->ImageList();
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(list->GetItemHeight(0), std::max(list->MeasureItemHeight(0) , 18));
  const Integer measured = list->MeasureCount();
  for (int i = 0; i < 5; ++i) {
    list->Invalidate();
    list->Update();
    Pump();
  }
  EXPECT_EQ(list->MeasureCount(), measured);
  // A change of the items measures again.
  c->Properties()->Items()->Items(0)->SetDescription(u"Tek");
  list->GetItemHeight(0);
  EXPECT_GT(list->MeasureCount(), measured);
  Key(VK_ESCAPE);
}

TEST_F(ImageComboBoxTest, FilterHelper) {
  const TvlFilterControlOperators plain =
      ClassOf<TvlFilterImageComboBoxHelper>()->GetSupportedFilterOperators(nullptr, nullptr, false);
  EXPECT_EQ(plain, (TvlFilterControlOperators{fcoEqual, fcoNotEqual, fcoBlanks, fcoNonBlanks}));
  const TvlFilterControlOperators extended =
      ClassOf<TvlFilterImageComboBoxHelper>()->GetSupportedFilterOperators(nullptr, nullptr, true);
  EXPECT_TRUE(extended.Contains(fcoInList));
  EXPECT_TRUE(extended.Contains(fcoNotInList));
  EXPECT_EQ(vlFilterEditsController()->FindHelper(ClassOf<TvlImageComboBoxProperties>()),
            ClassOf<TvlFilterImageComboBoxHelper>());
}

// Row 1: closed editors (image left, image right, image only, no image for
// a value no item has); row 2: the open list with large images.
TEST_F(ImageComboBoxTest, ReferencePicture) {
  editors_test::TScreenSheet sheet(320, 110, 1, 2);
  TvlImageComboBox* left = AddCombo(10, 10);
  left->SetEditValue(Variant(1));
  TvlImageComboBox* right = AddCombo(10, 36);
  right->Properties()->SetImageAlign(iaRight);
  right->SetEditValue(Variant(2));
  TvlImageComboBox* only = AddCombo(170, 10, 60);
  only->Properties()->SetShowDescriptions(false);
  only->SetEditValue(Variant(3));
  TvlImageComboBox* none = AddCombo(170, 36);
  none->Properties()->SetDefaultDescription(u"(seçilmedi)");
  none->SetEditValue(Variant(9));
  Pump();
  sheet.PutArea(Display, Form->ClientToScreen(TPoint{4, 4}), 0, 0);
  Free(left);
  Free(right);
  Free(only);
  Free(none);
  Pump();
  TImageList* large = MakeImages(24, {clRed, clLime, clBlue});
  Finally freeLarge([&] { Free(large); });
  TvlImageComboBox* c = AddCombo(10, 10);
  c->Properties()->SetLargeImages(large);
  c->SetEditValue(Variant(2));
  Display.MouseMove(1270, 10);
  c->SetDroppedDown(true);
  Pump();
  sheet.PutArea(Display, c->ClientToScreen(TPoint{-4, -4}), 0, 1);
  Key(VK_ESCAPE);
  sheet.Expect("image-combo");
}

// The open list driven by the mouse and the keys: the button opens it, a
// click on an item chooses it and closes the list, keys move and Enter
// chooses, Escape keeps the value; each item shows its large image; a
// second opening measures nothing again; disabling the editor closes it.
TEST_F(ImageComboBoxTest, TheListDrivenByTheUser) {
  TImageList* large = MakeImages(24, {clRed, clLime, clBlue});
  Finally freeLarge([&] { Free(large); });
  TvlImageComboBox* c = AddCombo(10, 10);
  c->Properties()->SetLargeImages(large);
  struct TCounter : TObject {
    int Changes = 0;
    void Changed(TObject*) { ++Changes; }
  } counter;
  c->Properties()->SetOnChange(TNotifyEvent(&counter, &TCounter::Changed));
  c->SetFocus();
  Pump();
  Display.MouseMove(1270, 10);
  auto openByButton = [&] {
    ClickAt(c, c->Width() - 8, c->Height() / 2);
    Pump();
    ASSERT_TRUE(c->DroppedDown());
    ASSERT_NE(c->ImageList(), nullptr);
  };
  openByButton();
  TvlImageComboBoxListBox* list = c->ImageList();
  const Integer measured = list->MeasureCount();
  // Each item: 24-pixel image + 2 high, its image 1 pixel in from the left.
  const TColor colours[] = {clRed, clLime, clBlue};
  Display.Compose();
  for (Integer i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    const TRect r = list->ItemRect(i);
    EXPECT_EQ(r.Height(), 26);
    const TPoint inImage = list->ClientToScreen(TPoint{r.Left + 1 + 12, r.Top + 13});
    EXPECT_EQ(TColor(Display.Pixel(inImage.X, inImage.Y)), ColorToRGB(colours[i]));
  }
  // A click on the third item.
  const TRect third = list->ItemRect(2);
  ClickAt(list, third.Left + 60, third.Top + third.Height() / 2);
  EXPECT_FALSE(c->DroppedDown());
  EXPECT_EQ(c->EditValue().AsInteger(), 3);
  EXPECT_EQ(c->Text(), u"Gece");
  EXPECT_EQ(counter.Changes, 1);
  // Opened again: nothing changed, no item is measured again (the list's
  // default height is).
  openByButton();
  ASSERT_EQ(c->ImageList(), list);
  EXPECT_LE(list->MeasureCount(), measured + 1);
  EXPECT_EQ(c->ImageList()->ItemIndex(), 2);
  Key(VK_UP);
  Key(VK_UP);
  Key(VK_RETURN);
  EXPECT_FALSE(c->DroppedDown());
  EXPECT_EQ(c->EditValue().AsInteger(), 1);
  // Escape keeps the value.
  openByButton();
  Key(VK_DOWN);
  Key(VK_ESCAPE);
  EXPECT_FALSE(c->DroppedDown());
  EXPECT_EQ(c->EditValue().AsInteger(), 1);
  // Disabled while open: the list closes and the value stays.
  openByButton();
  c->SetEnabledProp(false);
  Pump();
  EXPECT_FALSE(c->DroppedDown());
  EXPECT_EQ(c->EditValue().AsInteger(), 1);
  c->SetEnabledProp(true);
  Pump();
  openByButton();
  Key(VK_ESCAPE);
}

// Word-wrapped descriptions: each item is as high as its wrapped text in
// the list's width, the list scrolls when they outgrow the rows.
TEST_F(ImageComboBoxTest, MultiLineItemsInTheOpenList) {
  TvlImageComboBox* c = AddCombo(10, 10, 120);
  c->Properties()->SetMultiLineText(true);
  c->Properties()->Items()->Items(1)->SetDescription(u"Çok zamanlı tarife, gündüz puant ve gece saatleri ayrı");
  c->SetFocus();
  Pump();
  c->SetDroppedDown(true);
  Pump();
  ASSERT_TRUE(c->DroppedDown());
  TvlImageComboBoxListBox* list = c->ImageList();
  const Integer one = list->ItemRect(0).Height();
  const Integer wrapped = list->ItemRect(1).Height();
  EXPECT_GE(one, 18);
  EXPECT_GT(wrapped, 2 * one - 4) << "the long description wraps onto several lines";
  EXPECT_EQ(list->ItemRect(2).Height(), one);
  EXPECT_EQ(c->PopupWindow()->Width(), c->Width()) << "the descriptions impose no width";
  Key(VK_DOWN);
  Key(VK_DOWN);
  Key(VK_RETURN);
  EXPECT_EQ(c->EditValue().AsInteger(), 2);
}

}  // namespace
