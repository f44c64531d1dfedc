// Column headers and the group-by box: the group-by box's height and
// staircase, drop zones, neighbours and shared borders, the areas of a
// header cell and its text area, header heights, best fit and the hit tests
// with their codes.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "lib/grid/table/vlGridTableColumnMoving.h"
#include "lib/grid/table/vlGridTableFooterViewInfo.h"
#include "lib/grid/table/vlGridTableHeaderViewInfo.h"
#include "lib/grid/table/vlGridTableViewHitTests.h"
#include "lib/grid/table/vlGridTableViewStyles.h"
#include "lib/lookandfeel/vlControlServices.h"
#include "platform/vcl/Graphics.h"
#include "tests/lib/foundation/ReferencePicture.h"
#include "tests/lib/grid/table/TableLayoutFixture.h"

namespace {

using namespace gridlayouttest;

// Fixture with two helpers over TableLayoutTest: ZoneAt reduces a container's zone object to its
// item index, and Group sets group indices from a list's order, shows the group-by box and lays
// the view out again.
class TableHeaderTest : public TableLayoutTest {
 protected:
  // The zone at P of a container (-1: none).
  static Integer ZoneAt(TvlGridColumnContainerViewInfo* AContainer, const TPoint& P) {
    TvlGridItemContainerZone* Zone = AContainer->GetZone(P);
    // The index is read before the zone is freed, so a miss and a hit both come back as a plain
    // number.
    const Integer Result = Zone ? Zone->ItemIndex : -1;
    Free(Zone);
    return Result;
  }
  void Group(std::vector<TvlGridColumn*> AColumns) {
    // Group indices follow the list's order: Group({Kredi, Sehir}) gives Kredi 0 and Sehir 1.
    for (size_t I = 0; I < AColumns.size(); ++I) AColumns[I]->SetGroupIndex(Integer(I));
    View->OptionsView()->SetGroupByBox(true);
    // Relayout runs after both options are set, so Box() and Header() reflect the new grouping.
    Relayout();
  }
};

TEST_F(TableHeaderTest, TheGroupByBoxStaircase) {
  View->OptionsView()->SetGroupByBox(true);
  Relayout();
  const Integer FontHeight = Info()->GetFontHeight(Box()->Params.Font);
  // With nothing grouped the box is the font height plus 4, plus 2, plus 16: a 13-pixel font gives
  // 35.
  EXPECT_EQ(FontHeight + 4 + 2 + 16, Box()->PartHeight()) << "no grouped column";
  EXPECT_EQ(u"Drag a column header here to group by that column", Box()->Text());
  TvlGridColumn* Order[] = {Kredi, Sehir, SeriNo};
  for (Integer N = 1; N <= 3; ++N) {
    // Pass N groups the first N columns of Order as 0..N-1 and ungroups the rest (-1): for N = 2,
    // Kredi 0, Sehir 1, SeriNo -1.
    for (Integer I = 0; I < 3; ++I) Order[I]->SetGroupIndex(I < N ? I : -1);
    Relayout();
    const Integer H = Box()->ItemHeight();
    // Each grouped header adds half an item height, with the odd pixel added once: H = 19 and N =
    // 3 give 9 * 4 + 1 + 16 = 53.
    EXPECT_EQ(H / 2 * (N + 1) + H % 2 + 16, Box()->PartHeight()) << N << " grouped";
    EXPECT_EQ(u"", Box()->Text());
  }
  // The staircase of the example: headers 19 pixels high make a box 53 high.
  // Some face gives them: the fixed test font does (the dialog faces' stand-in
  // goes from 18 to 20).
  foundation_test::TReferenceFont Font;
  Boolean Found = false;
  // Negative heights set the character height in pixels; the loop stops at the first height that
  // gives 19-pixel items, so the geometry below is traced with H = 19.
  for (Integer Pixels = 5; Pixels <= 40 && !Found; ++Pixels) {
    Grid->Font()->SetHeight(-Pixels);
    Relayout();
    Found = Box()->ItemHeight() == 19;
  }
  ASSERT_TRUE(Found) << "no font height gives 19-pixel headers";
  // The formula above with H = 19 and three grouped columns: 9 * 4 + 1 + 16.
  EXPECT_EQ(53, Box()->PartHeight());
  const TRect B = Box()->Bounds;
  // The first item starts 6 pixels inside the box; each next one starts 4 pixels right of the
  // previous item's right edge.
  Integer Left = B.Left + 6;
  for (Integer I = 0; I < 3; ++I) {
    SCOPED_TRACE(I);
    TvlGridColumnHeaderViewInfo* Item = Box()->Items(I);
    EXPECT_EQ(Order[I], Item->Column());
    // Each item steps down H / 2 = 9 pixels from an 8-pixel top margin: tops at 8, 17 and 26 below
    // the box's top.
    EXPECT_EQ(B.Top + 8 + 9 * I, Item->RealBounds().Top);
    EXPECT_EQ(19, Item->Height());
    EXPECT_EQ(Left, Item->RealBounds().Left);
    // As wide as its caption needs, with room kept for the filter button that shows when hot.
    EXPECT_EQ(Item->GetBestFitWidth() + Grid->LookAndFeel()->Painter()->FilterDropDownButtonSize().X, Item->Width());
    EXPECT_EQ(Order[I]->AlternateCaption(), Item->Text());
    Left = Item->RealBounds().Right + 4;
  }
  // The connectors from the first header to the second.
  TRect Vertical, Horizontal;
  // Connector 0 joins the first header to the second: a one-pixel vertical line dropping 4 pixels
  // below the item, 8 pixels in from its right, and a one-pixel horizontal line on the lowest of
  // those rows that runs 4 pixels past the item's right, exactly the gap to the next item.
  Box()->GetConnectorBounds(0, Vertical, Horizontal);
  const TRect R = Box()->Items(0)->RealBounds();
  EXPECT_EQ((TRect{R.Right - 8, R.Bottom, R.Right - 7, R.Bottom + 4}), Vertical);
  EXPECT_EQ((TRect{R.Right - 8, R.Bottom + 3, R.Right + 4, R.Bottom + 4}), Horizontal);
  EXPECT_EQ(Box()->Items(1)->RealBounds().Left, Horizontal.Right) << "the line reaches the next header";
}

TEST_F(TableHeaderTest, ZonesSplitAtTheMiddleOfEachItem) {
  Relayout();
  const TRect H0 = Header()->Items(0)->RealBounds(), H1 = Header()->Items(1)->RealBounds(),
              H2 = Header()->Items(2)->RealBounds();
  // Two pixels below the header's top, so every x lands inside a cell row.
  const Integer Y = H0.Top + 2;
  struct Case {
    const char* Name;
    TPoint P;
    Integer Zone;
  } Cases[] = {
      {"the left half of the first", {H0.Left + 2, Y}, 0},
      {"the right half of the first", {H0.Right - 2, Y}, 1},
      {"the left half of the second", {H1.Left + 10, Y}, 1},
      {"the right half of the last", {H2.Right - 2, Y}, 3},
      {"right of the last, inside the client area", {Info()->ClientBounds().Right - 2, Y}, 3},
      {"15 pixels above the header", {H1.Left + 2, H0.Top - 15}, 1},
      {"16 pixels above the header", {H1.Left + 2, H0.Top - 16}, -1},
      {"15 pixels below the header", {H2.Right - 2, H0.Bottom + 14}, 3},
      {"right of the client area", {Info()->ClientBounds().Right + 1, Y}, -1},
  };
  // The zone index is an insertion position: the left half of item i gives i and the right half
  // gives i + 1, so right of the last of three gives 3. Vertically, 15 pixels above or 14 below
  // still count, 16 above does not.
  for (const Case& T : Cases) EXPECT_EQ(T.Zone, ZoneAt(Header(), T.P)) << T.Name;

  Group({Kredi, Sehir});
  const TRect G0 = Box()->Items(0)->RealBounds(), G1 = Box()->Items(1)->RealBounds();
  EXPECT_EQ(0, ZoneAt(Box(), TPoint{G0.Left + 5, G0.Top + 2}));
  EXPECT_EQ(1, ZoneAt(Box(), TPoint{G1.Left + 2, G1.Top + 2}));
  // Right of the last grouped item, still inside the box, gives the position after both items.
  EXPECT_EQ(2, ZoneAt(Box(), TPoint{G1.Right + 20, Box()->Bounds.Top + 2}));
  View->OptionsView()->SetGroupByBox(false);
  Relayout();
  // Once hidden, the box yields no zone even at a point that was inside it.
  EXPECT_EQ(-1, ZoneAt(Box(), TPoint{G1.Right + 20, 2})) << "a hidden box has no zone";

  // A dragged column takes its destination from the zones.
  View->OptionsView()->SetGroupByBox(true);
  Relayout();
  // The moving object resolves both a container kind and a zone from each point; the test owns it
  // and frees it at the end.
  auto* Moving = New<TvlGridColumnHeaderMovingObject>(SeriNo, vlGridItemContainerHeader);
  Moving->SetDestinationAt(TPoint{Box()->Items(0)->RealBounds().Left + 2, Box()->Items(0)->RealBounds().Top + 2});
  EXPECT_EQ(vlGridItemContainerGroupByBox, Moving->DestItemContainerKind());
  EXPECT_EQ(0, Moving->DestZoneIndex());
  const TRect Last = Header()->Items(Header()->Count() - 1)->RealBounds();
  // The right half of the last header gives a zone equal to the header count, the append position.
  Moving->SetDestinationAt(TPoint{Last.Right - 2, Last.Top + 2});
  EXPECT_EQ(vlGridItemContainerHeader, Moving->DestItemContainerKind());
  EXPECT_EQ(Header()->Count(), Moving->DestZoneIndex());
  // A point low in the client area, over the rows, matches no container.
  Moving->SetDestinationAt(TPoint{Last.Right - 2, Info()->ClientBounds().Bottom - 2});
  EXPECT_EQ(vlGridItemContainerNone, Moving->DestItemContainerKind());
  Free(Moving);
}

TEST_F(TableHeaderTest, NeighboursAndSharedBorders) {
  struct Case {
    const char* Name;
    TvlLookAndFeelKind Kind;
    Integer Shared;  // the width a header reaches over its left neighbour's border
  } Cases[] = {{"standard: own borders", lfStandard, 0}, {"ultra flat: shared borders", lfUltraFlat, 1}};
  for (const Case& T : Cases) {
    SCOPED_TRACE(T.Name);
    Grid->LookAndFeel()->SetKind(T.Kind);
    Relayout();
    // The first header has only a right neighbour, the middle one both and the last only a left
    // neighbour.
    const TvlNeighbors Expected[] = {TvlNeighbors{nRight}, TvlNeighbors{nLeft, nRight}, TvlNeighbors{nLeft}};
    for (Integer I = 0; I < 3; ++I) {
      TvlGridColumnHeaderViewInfo* Item = Header()->Items(I);
      EXPECT_EQ(Expected[I], Item->Neighbors()) << I;
      EXPECT_EQ(vlBordersAll, Item->Borders()) << "every cell draws all four";
      // The first header never reaches left; the others reach by the look's shared width.
      EXPECT_EQ(I == 0 ? 0 : T.Shared, Item->AdditionalWidthAtLeft()) << I;
      // Bounds is RealBounds widened leftwards by that reach, so in ultra flat a header draws one
      // pixel into its neighbour while RealBounds still abut, as the last check shows.
      EXPECT_EQ(Item->RealBounds().Left - Item->AdditionalWidthAtLeft(), Item->Bounds.Left);
      EXPECT_EQ(100, Item->RealBounds().Width());
      EXPECT_EQ(100, Item->Width());
      if (I > 0) EXPECT_EQ(Header()->Items(I - 1)->RealBounds().Right, Item->RealBounds().Left);
    }
  }
  // A single visible column has no neighbour.
  Sehir->SetVisible(false);
  Kredi->SetVisible(false);
  Relayout();
  // With only one header left its neighbour set is empty.
  EXPECT_EQ(TvlNeighbors(), Header()->Items(0)->Neighbors());
}

TEST_F(TableHeaderTest, AreasTakeTheirRoomFromTheTextArea) {
  auto* Glyph = New<TBitmap>();
  // TObjectFree frees the glyph when the test ends; every case sets it again on Sehir.
  std::unique_ptr<TBitmap, TObjectFree> GlyphOwner(Glyph);
  Glyph->SetSize(12, 10);
  // The mark width is taken from the current painter, so the check holds in whatever look the
  // fixture uses.
  const Integer Mark = Grid->LookAndFeel()->Painter()->SortingMarkAreaSize().X;
  struct Case {
    const char* Name;
    Boolean Caption, Sorted;
    TAlignment GlyphHorz, CaptionHorz;
    TvlAlignmentVert GlyphVert, CaptionVert;
  } Cases[] = {
      {"a caption right of a left glyph", true, false, taLeftJustify, taLeftJustify, vaCenter, vaCenter},
      {"no caption beside a left glyph", false, false, taLeftJustify, taLeftJustify, vaCenter, vaCenter},
      {"a sorting mark on the right", true, true, taLeftJustify, taLeftJustify, vaCenter, vaCenter},
      {"a centred glyph and caption side by side", true, false, taCenter, taCenter, vaCenter, vaCenter},
      {"a glyph at the top over a caption at the bottom", true, false, taCenter, taCenter, vaTop, vaBottom},
  };
  for (const Case& T : Cases) {
    SCOPED_TRACE(T.Name);
    Sehir->Options()->SetShowCaption(T.Caption);
    Sehir->SetHeaderGlyph(Glyph);
    Sehir->SetHeaderGlyphAlignmentHorz(T.GlyphHorz);
    Sehir->SetHeaderGlyphAlignmentVert(T.GlyphVert);
    Sehir->SetHeaderAlignmentHorz(T.CaptionHorz);
    Sehir->SetHeaderAlignmentVert(T.CaptionVert);
    Sehir->SetSortOrder(T.Sorted ? soAscending : soNone);
    Relayout();
    TvlGridColumnHeaderViewInfo* H = Header()->Items(1);
    // Content shrunk by 2 pixels on each side is the room the glyph and the text area share.
    const TRect Content = vlInflateRectBy(H->ContentBounds(), -2, -2);
    const TRect Text = H->TextAreaBounds();
    TvlGridColumnHeaderAreaViewInfo* G = nullptr;
    for (Integer I = 0; I < H->AreaViewInfoCount(); ++I)
      if (dynamic_cast<TvlGridColumnHeaderGlyphViewInfo*>(H->AreaViewInfos(I))) G = H->AreaViewInfos(I);
    ASSERT_TRUE(G);
    EXPECT_EQ(12, G->Bounds.Width());
    EXPECT_EQ(10, G->Bounds.Height());
    if (T.GlyphHorz == taLeftJustify) {
      EXPECT_EQ(Content.Left, G->Bounds.Left);
      // The 2-pixel gap is kept only when there is a caption to separate from the glyph.
      EXPECT_EQ(G->Bounds.Right + (T.Caption ? 2 : 0), Text.Left) << "2 pixels between glyph and caption";
      // A sorting mark takes its width plus a 2-pixel gap off the text area's right.
      EXPECT_EQ(Content.Right - (T.Sorted ? Mark + 2 : 0), Text.Right);
    } else if (T.GlyphVert == vaCenter) {
      // The caption's room is its text width plus 4; glyph and caption are centred together.
      const Integer Caption = H->TextWidth() + 4;
      // With content 96 wide and a 30-pixel caption: (96 - 12 - 34) / 2 = 25 pixels in from the
      // left.
      EXPECT_EQ(Content.Left + (Content.Width() - 12 - Caption) / 2, G->Bounds.Left) << "centred as a group";
      EXPECT_EQ(G->Bounds.Right, Text.Left);
      EXPECT_EQ(Caption, Text.Width());
    } else {
      // Split vertically, the glyph is centred by itself and the text area keeps the whole content
      // rectangle.
      EXPECT_EQ(Content.Left + (Content.Width() - 12) / 2, G->Bounds.Left) << "centred alone";
      EXPECT_EQ(Content.Top, G->Bounds.Top);
      EXPECT_EQ(Content, Text);
    }
  }
}

TEST_F(TableHeaderTest, AFilterButtonShownWhenSelectedGivesItsRoomBack) {
  View->OptionsView()->SetShowColumnFilterButtons(sfbWhenSelected);
  Relayout();
  TvlGridColumnHeaderViewInfo* H = Header()->Items(0);
  // Area 0 is the sizing edge and area 1 the filter button.
  ASSERT_EQ(2, H->AreaViewInfoCount()) << "the sizing edge and the filter button";
  TvlGridColumnHeaderAreaViewInfo* Button = H->AreaViewInfos(1);
  const TRect Content = vlInflateRectBy(H->ContentBounds(), -2, -2);
  EXPECT_FALSE(Button->Visible());
  // A hidden button gives the text area the full content width.
  EXPECT_EQ(Content.Right, H->TextAreaBounds().Right);
  // The mouse over the header shows the button, which takes its room.
  MoveTo(View->Site(), H->RealBounds().Left + 10, Middle(H->RealBounds()).Y);
  // The header and its button are fetched again after the move rather than reused.
  H = Header()->Items(0);
  Button = H->AreaViewInfos(1);
  EXPECT_NE(gcsNone, H->State());
  EXPECT_TRUE(Button->Visible());
  // The shown button keeps a 2-pixel gap between itself and the text area.
  EXPECT_EQ(Button->Bounds.Left - 2, H->TextAreaBounds().Right);
  // 204 is the filter button's hit test code, as listed in HitTestCodes.
  EXPECT_EQ(204, CodeAt(Middle(Button->Bounds)));
  // Leaving it gives the room back.
  MoveTo(View->Site(), H->RealBounds().Left + 10, Info()->ClientBounds().Bottom - 5);
  Wait(300);
  H = Header()->Items(0);
  EXPECT_FALSE(H->AreaViewInfos(1)->Visible());
  EXPECT_EQ(Content.Right, H->TextAreaBounds().Right);
}

TEST_F(TableHeaderTest, HeaderHeights) {
  const Integer Single = Header()->ItemHeight();
  // For a 13-pixel font: 13 + 4 + 2 = 19.
  EXPECT_EQ(Info()->GetFontHeight(Header()->Items(0)->Params.Font) + 4 + 2, Single) << "a one-pixel border each side";
  EXPECT_FALSE(Header()->Items(0)->MultiLinePainting);

  View->OptionsView()->SetHeaderHeight(40);
  Relayout();
  EXPECT_EQ(40, Header()->ItemHeight());
  EXPECT_EQ(40, Header()->PartHeight());
  EXPECT_FALSE(Header()->Items(0)->MultiLine);
  // A fixed header height sets only MultiLinePainting; MultiLine stays false.
  EXPECT_TRUE(Header()->Items(0)->MultiLinePainting) << "a header of fixed height wraps its caption";

  View->OptionsView()->SetHeaderHeight(0);
  View->OptionsView()->SetHeaderAutoHeight(true);
  Sehir->SetCaption(u"Yükleme zamanı ve kartın seri numarası");
  Sehir->SetWidth(60);
  Relayout();
  // For Single = 19 the bound is 32, two 13-pixel text lines plus 6, so passing needs a wrapped
  // caption.
  EXPECT_GT(Header()->ItemHeight(), 2 * Single - 6) << "the wrapped caption takes several lines";
  EXPECT_TRUE(Header()->Items(1)->MultiLine);

  // The cell height for a text height is the item class's own, asked of the
  // class before any item exists: header cells add the painter's header
  // borders, footer cells its footer cell borders.
  for (TvlLookAndFeelKind Kind : {lfStandard, lfFlat, lfUltraFlat, lfOffice11}) {
    Grid->LookAndFeel()->SetKind(Kind);
    TvlCustomLookAndFeelPainterClass P = Grid->LookAndFeel()->Painter();
    SCOPED_TRACE(int(Kind));
    // The class method is called through StaticClass with no instance; with a header border of 1,
    // 13 + 4 + 2 = 19.
    EXPECT_EQ(13 + 4 + 2 * P->HeaderBorderSize(),
              TvlGridColumnHeaderViewInfoClass(TvlGridColumnHeaderViewInfo::StaticClass())
                  ->GetCellHeightForTextHeight(13, P));
    // The same call on the footer cell class uses the footer cell border size instead.
    EXPECT_EQ(13 + 4 + 2 * P->FooterCellBorderSize(),
              TvlGridColumnHeaderViewInfoClass(TvlGridFooterCellViewInfo::StaticClass())
                  ->GetCellHeightForTextHeight(13, P));
  }
}

TEST_F(TableHeaderTest, BestFitAndTheSizingEdge) {
  Relayout();
  TvlGridColumnHeaderViewInfo* H = Header()->Items(1);
  // One pixel of border each side plus the text width plus 4: a 40-pixel caption gives 46.
  EXPECT_EQ(1 + H->TextWidth() + 4 + 1, H->GetBestFitWidth());
  Sehir->SetSortOrder(soAscending);
  Relayout();
  H = Header()->Items(1);
  const Integer Mark = Grid->LookAndFeel()->Painter()->SortingMarkAreaSize().X;
  // A sorted column adds the mark and its 2-pixel gap: with a 40-pixel caption and an 8-pixel
  // mark, 56.
  EXPECT_EQ(1 + H->TextWidth() + 4 + 1 + 2 + Mark, H->GetBestFitWidth()) << "the mark and its gap";
  TvlGridColumnHeaderAreaViewInfo* Edge = H->AreaViewInfos(0);
  ASSERT_TRUE(dynamic_cast<TvlGridColumnHeaderHorzSizingEdgeViewInfo*>(Edge));
  // The edge is 8 pixels wide, centred on the header's right boundary.
  EXPECT_EQ((TRect{H->Bounds.Right - 4, H->Bounds.Top, H->Bounds.Right + 4, H->Bounds.Bottom}), Edge->Bounds)
      << "half inside, half over the next header";
  // No edge while the column cannot be sized.
  View->OptionsCustomize()->SetColumnHorzSizing(false);
  Relayout();
  // Area 0 is then some other area, so no sizing edge is made.
  EXPECT_FALSE(dynamic_cast<TvlGridColumnHeaderHorzSizingEdgeViewInfo*>(Header()->Items(1)->AreaViewInfos(0)));
}

TEST_F(TableHeaderTest, HitTestCodes) {
  struct Code {
    TClass Class;
    Integer Value;
  } Codes[] = {
      {TvlGridGroupByBoxHitTest::StaticClass(), 201},
      {TvlGridColumnHeaderHitTest::StaticClass(), 202},
      {TvlGridColumnHeaderHorzSizingEdgeHitTest::StaticClass(), 203},
      {TvlGridColumnHeaderFilterButtonHitTest::StaticClass(), 204},
      {TvlGridFooterHitTest::StaticClass(), 205},
      {TvlGridFooterCellHitTest::StaticClass(), 206},
      {TvlGridGroupFooterHitTest::StaticClass(), 207},
      {TvlGridGroupFooterCellHitTest::StaticClass(), 208},
      {TvlGridRowIndicatorHitTest::StaticClass(), 209},
      {TvlGridRowSizingEdgeHitTest::StaticClass(), 210},
      {TvlGridIndicatorHitTest::StaticClass(), 211},
      {TvlGridIndicatorHeaderHitTest::StaticClass(), 212},
      {TvlGridRowLevelIndentHitTest::StaticClass(), 213},
      {TvlGridHeaderHitTest::StaticClass(), 214},
      {TvlGridGroupSummaryHitTest::StaticClass(), 215},
      {TvlGridPreviewHitTest::StaticClass(), 231},
  };
  // Codes are read from the classes, without any hit test object: 201 to 215, then 231 for the
  // preview.
  for (const Code& C : Codes) EXPECT_EQ(C.Value, TvlCustomGridHitTestClass(C.Class)->HitTestCode());
  EXPECT_FALSE(ClassOf<TvlGridRowLevelIndentHitTest>()->CanClick());
  EXPECT_EQ(crvlHorzSize, ClassOf<TvlGridColumnHeaderHorzSizingEdgeHitTest>()->Cursor());
  EXPECT_EQ(crvlVertSize, ClassOf<TvlGridRowSizingEdgeHitTest>()->Cursor());

  // Where the parts answer.
  View->OptionsView()->SetFooter(true);
  View->OptionsView()->SetIndicator(true);
  View->OptionsView()->SetShowColumnFilterButtons(sfbAlways);
  // Kredi is grouped, so it appears in the box and the header's first item is some other column.
  Group({Kredi});
  // Both rectangles are read after Group's relayout, so the places below match the current view.
  const TRect H0 = Header()->Items(0)->RealBounds();
  const TRect G0 = Box()->Items(0)->RealBounds();
  struct Place {
    const char* Name;
    TPoint P;
    Integer Code;
    TvlGridColumn* Column;
    Integer Kind;
  } Places[] = {
      {"a header cell", {H0.Left + 5, Middle(H0).Y}, 202, View->VisibleColumns(0), vlGridContainerKindHeader},
      {"a header's right edge", {H0.Right - 2, Middle(H0).Y}, 203, View->VisibleColumns(0), vlGridContainerKindHeader},
      {"the next header's left, over the edge", {H0.Right + 3, Middle(H0).Y}, 203, View->VisibleColumns(0),
       vlGridContainerKindHeader},
      {"a filter button",
       Middle(Header()->Items(0)->AreaViewInfos(1)->Bounds), 204, View->VisibleColumns(0), vlGridContainerKindHeader},
      {"the group-by box", {Box()->Bounds.Right - 5, Box()->Bounds.Top + 2}, 201, nullptr, 0},
      {"a grouped column's header", {G0.Left + 5, Middle(G0).Y}, 202, Kredi, vlGridContainerKindGroupByBox},
      {"the footer's top edge", {Info()->ClientBounds().Left + 5, Info()->FooterViewInfo()->Bounds.Top}, 205, nullptr, 0},
      {"the indicator below the rows", {Info()->Bounds().Left + 2, Info()->FooterViewInfo()->Bounds.Top - 2}, 211, nullptr, 0},
  };
  for (const Place& T : Places) {
    SCOPED_TRACE(T.Name);
    // GetHitTest picks the part under the point; each place checks its code.
    TvlCustomGridHitTest* Hit = Info()->GetHitTest(T.P);
    EXPECT_EQ(T.Code, Hit->HitTestCode());
    // Column and container kind are checked only for column hit tests; the box, footer and
    // indicator places pass nullptr and 0, which are not compared.
    if (auto* Column = dynamic_cast<TvlCustomGridColumnHitTest*>(Hit)) {
      EXPECT_EQ(T.Column, Column->Column());
      EXPECT_EQ(T.Kind, Column->ColumnContainerKind);
    }
  }
  // Without visible columns an auto-width header is a strip of its own.
  View->OptionsView()->SetColumnAutoWidth(true);
  for (TvlGridColumn* C : {SeriNo, Sehir, Kredi}) C->SetVisible(false);
  Relayout();
  ASSERT_EQ(0, Header()->Count());
  // With no items, a point inside the header's strip still hits it, as the generic header code
  // 214.
  EXPECT_EQ(214, CodeAt(TPoint{Info()->ClientBounds().Left + 20, Header()->Bounds.Top + 2}));
}

}  // namespace
