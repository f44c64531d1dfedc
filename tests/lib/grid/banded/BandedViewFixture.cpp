/*
 * Turns a banded view's band tree into text and checks it for consistency, for the banded view
 * tests. Shape writes each root band with its children or rows in brackets, and VisibleOrder lists
 * the visible columns' captions. BrokenInvariant checks parent and child links, column placement
 * and visibility, then asks StaleDerivedList to compare every cached list with a fresh walk, and
 * returns the first problem as a sentence or an empty string. The fixture makes a named form,
 * grid, banded view and level and finds bands and columns by caption.
 */
#include "tests/lib/grid/banded/BandedViewFixture.h"

#include <algorithm>
#include <functional>
#include <vector>
#include <sstream>
#include <tuple>

namespace gridbandedtest {

namespace {

// Narrows each UTF-16 unit to a char, which leaves ASCII captions as they are.
std::string Narrow(const String& S) { return std::string(S.begin(), S.end()); }

// Writes one band: ~ before a hidden band, < or > after a left or right fixed one, children in [ ]
// split by commas, or for a bottom band its rows in { } split by | with columns split by commas
// and ~ before hidden ones; a band A with rows B,C and D gives A{B,C|D}.
void ShapeOf(TvlGridBand* B, std::string& Out) {
  if (!B->Visible()) Out += "~";
  Out += Narrow(B->Caption());
  if (B->FixedKind() == fkLeft) Out += "<";
  if (B->FixedKind() == fkRight) Out += ">";
  if (!B->IsBottom()) {
    Out += "[";
    for (Integer I = 0; I < B->ChildBandCount(); ++I) {
      if (I) Out += ",";
      ShapeOf(B->ChildBands(I), Out);
    }
    Out += "]";
    return;
  }
  // A bottom band without rows adds nothing after its caption.
  if (B->Rows()->Count() == 0) return;
  Out += "{";
  for (Integer R = 0; R < B->Rows()->Count(); ++R) {
    if (R) Out += "|";
    TvlGridBandRow* Row = B->Rows()->Items(R);
    for (Integer C = 0; C < Row->Count(); ++C) {
      if (C) Out += ",";
      if (!Row->Items(C)->Visible()) Out += "~";
      Out += Narrow(Row->Items(C)->Caption());
    }
  }
  Out += "}";
}

// The derived lists of the bands, the rows and the view against a fresh
// walk of the tree; the name of the first stale one, empty when none.
std::string StaleDerivedList(TvlGridBandedTableView* AView) {
  // Every expected list is rebuilt from the band collection's own order and then compared with
  // what the bands and rows report.
  TvlGridBands* Bands = AView->Bands();
  std::vector<TvlGridBand*> Roots, Bottoms, Visible, VisibleRoots, VisibleBottoms;
  for (Integer I = 0; I < Bands->Count(); ++I) {
    TvlGridBand* B = Bands->Items(I);
    // Roots and bottoms are taken in collection order, hidden bands included.
    if (B->IsRoot()) Roots.push_back(B);
    if (B->IsBottom()) Bottoms.push_back(B);
    std::vector<TvlGridBand*> VisibleChildren;
    for (Integer C = 0; C < B->ChildBandCount(); ++C)
      if (B->ChildBands(C)->Visible()) VisibleChildren.push_back(B->ChildBands(C));
    // Visible children are compared band by band, first by count, then position by position.
    if (VisibleChildren.size() != size_t(B->VisibleChildBandCount())) return "the visible children of a band";
    for (size_t C = 0; C < VisibleChildren.size(); ++C)
      if (VisibleChildren[C] != B->VisibleChildBands(Integer(C))) return "the visible children of a band";
  }
  // The expected visible list holds only actually visible bands, grouped left fixed, then unfixed,
  // then right fixed, keeping collection order within each kind.
  for (TvlGridBandFixedKind Kind : {fkLeft, fkNone, fkRight})
    for (Integer I = 0; I < Bands->Count(); ++I)
      if (Bands->Items(I)->ActuallyVisible() && Bands->Items(I)->FixedKind() == Kind)
        Visible.push_back(Bands->Items(I));
  for (TvlGridBand* B : Visible)
    if (B->IsRoot()) VisibleRoots.push_back(B);
  // Visible bottoms come from a depth-first walk of the visible roots through their visible
  // children, in that order.
  std::function<void(TvlGridBand*)> Walk = [&](TvlGridBand* B) {
    if (B->IsVisibleBottom()) {
      VisibleBottoms.push_back(B);
      return;
    }
    for (Integer C = 0; C < B->VisibleChildBandCount(); ++C) Walk(B->VisibleChildBands(C));
  };
  for (TvlGridBand* B : VisibleRoots) Walk(B);
  // A wanted list differs from the cached one when the sizes differ or any element at the same
  // index differs.
  auto Differs = [](const std::vector<TvlGridBand*>& AWant, Integer ACount, auto AAt) {
    if (AWant.size() != size_t(ACount)) return true;
    for (size_t I = 0; I < AWant.size(); ++I)
      if (AWant[I] != AAt(Integer(I))) return true;
    return false;
  };
  if (Differs(Roots, Bands->RootItemCount(), [&](Integer I) { return Bands->RootItems(I); }))
    return "the root bands list";
  if (Differs(Bottoms, Bands->BottomItemCount(), [&](Integer I) { return Bands->BottomItems(I); }))
    return "the bottom bands list";
  if (Differs(Visible, Bands->VisibleCount(), [&](Integer I) { return Bands->VisibleItems(I); }))
    return "the visible bands list";
  // Each visible band's VisibleIndex must equal its place in the rebuilt visible list.
  for (size_t I = 0; I < Visible.size(); ++I)
    if (Visible[I]->VisibleIndex() != Integer(I)) return "a band's visible index";
  if (Differs(VisibleRoots, Bands->VisibleRootItemCount(), [&](Integer I) { return Bands->VisibleRootItems(I); }))
    return "the visible root bands list";
  if (Differs(VisibleBottoms, Bands->VisibleBottomItemCount(), [&](Integer I) { return Bands->VisibleBottomItems(I); }))
    return "the visible bottom bands list";
  // Counted over the visible list only; a left fixed child adds to Left, but only roots add to
  // RootLeft.
  Integer Left = 0, Right = 0, RootLeft = 0, RootRight = 0;
  for (TvlGridBand* B : Visible) {
    Left += B->FixedKind() == fkLeft;
    Right += B->FixedKind() == fkRight;
    RootLeft += B->IsRoot() && B->FixedKind() == fkLeft;
    RootRight += B->IsRoot() && B->FixedKind() == fkRight;
  }
  if (Left != Bands->VisibleLeftFixedCount() || Right != Bands->VisibleRightFixedCount() ||
      RootLeft != Bands->VisibleRootLeftFixedCount() || RootRight != Bands->VisibleRootRightFixedCount())
    return "the fixed counts";
  // Rows: visible columns, visible column indexes, visible rows.
  for (Integer I = 0; I < Bands->Count(); ++I) {
    TvlGridBandRows* Rows = Bands->Items(I)->Rows();
    std::vector<TvlGridBandRow*> VisibleRows;
    for (Integer R = 0; R < Rows->Count(); ++R) {
      TvlGridBandRow* Row = Rows->Items(R);
      Integer Shown = 0;
      for (Integer C = 0; C < Row->Count(); ++C) {
        TvlGridBandedColumn* Column = Row->Items(C);
        // Actually visible columns get indexes from 0 in row order and hidden ones -1: for shown,
        // hidden, shown the wanted indexes are 0, -1 and 1.
        const Integer Want = Column->ActuallyVisible() ? Shown++ : -1;
        if (Column->Position()->VisibleColIndex() != Want) return "a column's visible index in its row";
        if (Want >= 0 && (Want >= Row->VisibleCount() || Row->VisibleItems(Want) != Column))
          return "the visible columns of a row";
      }
      if (Shown != Row->VisibleCount()) return "the visible columns of a row";
      // A row counts as visible when it shows at least one column or holds none at all.
      if (Shown > 0 || Row->Count() == 0) VisibleRows.push_back(Row);
    }
    if (VisibleRows.size() != size_t(Rows->VisibleCount())) return "the visible rows of a band";
    for (size_t R = 0; R < VisibleRows.size(); ++R)
      if (VisibleRows[R] != Rows->VisibleItems(Integer(R))) return "the visible rows of a band";
  }
  // The view's visible columns: every actually visible column once, its index its place.
  Integer Shown = 0;
  for (Integer I = 0; I < AView->ColumnCount(); ++I) {
    TvlGridBandedColumn* Column = AView->Columns(I);
    if (!Column->ActuallyVisible()) {
      // A hidden column must report -1 as its visible index.
      if (Column->VisibleIndex() != -1) return "a hidden column's visible index";
      continue;
    }
    ++Shown;
    const Integer At = Column->VisibleIndex();
    // Each shown column must sit in the view's visible list at its own index; together with the
    // count check after the loop, the list then holds exactly the shown columns.
    if (At < 0 || At >= AView->VisibleColumnCount() || AView->VisibleColumns(At) != Column)
      return "the view's visible columns";
  }
  if (Shown != AView->VisibleColumnCount()) return "the view's visible columns";
  // An empty string means no stale list was found.
  return "";
}

}  // namespace

// Root bands are written in collection order and joined by spaces; a view with no bands gives an
// empty string.
std::string Shape(TvlGridBandedTableView* AView) {
  std::string Out;
  TvlGridBands* Bands = AView->Bands();
  for (Integer I = 0; I < Bands->Count(); ++I) {
    TvlGridBand* B = Bands->Items(I);
    if (!B->IsRoot()) continue;
    if (!Out.empty()) Out += " ";
    ShapeOf(B, Out);
  }
  return Out;
}

// Captions of the visible columns in visible order, joined by single spaces.
std::string VisibleOrder(TvlGridBandedTableView* AView) {
  std::string Out;
  for (Integer I = 0; I < AView->VisibleColumnCount(); ++I) {
    if (I) Out += " ";
    Out += Narrow(AView->VisibleColumns(I)->Caption());
  }
  return Out;
}

// Runs the checks in order and stops at the first broken one, returning it as a sentence; an empty
// string means every check passed.
std::string BrokenInvariant(TvlGridBandedTableView* AView) {
  std::ostringstream Err;
  TvlGridBands* Bands = AView->Bands();
  const Integer N = Bands->Count();
  for (Integer I = 0; I < N; ++I) {
    TvlGridBand* B = Bands->Items(I);
    Integer Depth = 0;
    // A chain without a cycle has at most N-1 parents, so climbing more than N steps means a
    // cycle.
    for (TvlGridBand* P = B->ParentBand(); P; P = P->ParentBand())
      if (++Depth > N) return "a cycle through band " + std::to_string(I);
    if (TvlGridBand* P = B->ParentBand()) {
      Integer Found = 0;
      for (Integer C = 0; C < P->ChildBandCount(); ++C) Found += P->ChildBands(C) == B;
      // A child must appear exactly once among its parent's children and share its parent's fixed
      // kind.
      if (Found != 1) return "band " + std::to_string(I) + " not once among its parent's children";
      if (P->FixedKind() != B->FixedKind()) return "band " + std::to_string(I) + " of another kind than its parent";
    }
    for (Integer C = 0; C < B->ChildBandCount(); ++C)
      if (B->ChildBands(C)->ParentBand() != B) return "a child of band " + std::to_string(I) + " names another parent";
    // A band with children may hold no columns, and no band may keep an empty row.
    if (!B->IsBottom() && B->ColumnCount() > 0) return "band " + std::to_string(I) + " has children and columns";
    for (Integer R = 0; R < B->Rows()->Count(); ++R)
      if (B->Rows()->Items(R)->Count() == 0) return "an empty row in band " + std::to_string(I);
  }
  // Derived lists.
  Integer Bottoms = 0, Roots = 0;
  for (Integer I = 0; I < N; ++I) {
    Bottoms += Bands->Items(I)->IsBottom();
    Roots += Bands->Items(I)->IsRoot();
  }
  // Only the counts are checked here; the list contents are checked by StaleDerivedList below.
  if (Bottoms != Bands->BottomItemCount()) return "the bottom list is stale";
  if (Roots != Bands->RootItemCount()) return "the root list is stale";
  Integer Previous = 0;
  for (Integer I = 0; I < Bands->VisibleCount(); ++I) {
    TvlGridBand* B = Bands->VisibleItems(I);
    if (!B->ActuallyVisible()) return "a hidden band in the visible list";
    // Left maps to 0, none to 1 and right to 2; the visible list may never step back, so left
    // fixed bands come first and right fixed ones last.
    const Integer Kind = B->FixedKind() == fkLeft ? 0 : B->FixedKind() == fkNone ? 1 : 2;
    if (Kind < Previous) return "the visible bands are not ordered by kind";
    Previous = Kind;
  }
  // Columns: each in one band and one row of it.
  for (Integer I = 0; I < AView->ColumnCount(); ++I) {
    TvlGridBandedColumn* Column = AView->Columns(I);
    TvlGridBandedColumnPosition* Pos = Column->Position();
    const std::string Name = Narrow(Column->Caption());
    Integer InBands = 0, InRows = 0;
    for (Integer B = 0; B < N; ++B) {
      TvlGridBand* Band = Bands->Items(B);
      // Counts every band column list and every row that holds the column; each such row must be
      // the band and row the column's position names.
      for (Integer C = 0; C < Band->ColumnCount(); ++C) InBands += Band->Columns(C) == Column;
      for (Integer R = 0; R < Band->Rows()->Count(); ++R) {
        const Integer At = Band->Rows()->Items(R)->IndexOf(Column);
        if (At < 0) continue;
        ++InRows;
        if (Band != Pos->Band() || Band->Rows()->Items(R) != Pos->Row())
          return "column " + Name + " sits in a row its position does not name";
      }
    }
    // A placed column must be in exactly one band list and one row; a column without a band must
    // be in none.
    if (Pos->Band() && (InBands != 1 || InRows != 1))
      return "column " + Name + " is in " + std::to_string(InBands) + " bands and " + std::to_string(InRows) + " rows";
    if (!Pos->Band() && (InBands != 0 || InRows != 0)) return "column " + Name + " without band sits in one";
    // A column is actually visible only when it is visible, has a band, and that band is actually
    // visible.
    if (Column->ActuallyVisible() != (Column->Visible() && Pos->Band() && Pos->Band()->ActuallyVisible()))
      return "column " + Name + " has a wrong actual visibility";
  }
  // Every derived list as a fresh walk of the tree gives it.
  if (std::string Stale = StaleDerivedList(AView); !Stale.empty()) return Stale;
  // Visible columns: by kind, band, row, column.
  for (Integer I = 1; I < AView->VisibleColumnCount(); ++I) {
    TvlGridBandedColumnPosition* A = AView->VisibleColumns(I - 1)->Position();
    TvlGridBandedColumnPosition* B = AView->VisibleColumns(I)->Position();
    // Orders by kind, then visible band, row and column index; the key must strictly increase, so
    // two columns with equal keys fail too.
    auto Key = [](TvlGridBandedColumnPosition* P) {
      return std::make_tuple(P->Band()->FixedKind() == fkLeft ? 0 : P->Band()->FixedKind() == fkNone ? 1 : 2,
                             P->VisibleBandIndex(), P->VisibleRowIndex(), P->VisibleColIndex());
    };
    if (!(Key(A) < Key(B))) return "the visible columns are out of order at " + std::to_string(I);
  }
  // An empty result here means every check passed.
  return Err.str();
}

// Builds a bare form with CreateNew and names every object, so AddColumn can derive column names
// from the view's name.
void BandedViewTest::SetUp() {
  Form = NewBy<TForm>(&TForm::CreateNew, static_cast<TComponent*>(nullptr), 0);
  Form->SetName(u"Form1");
  Grid = New<TvlGrid>(static_cast<TComponent*>(Form));
  Grid->SetName(u"Grid1");
  Grid->SetParent(Form);
  Grid->SetBounds(0, 0, 400, 300);
  View = static_cast<TvlGridBandedTableView*>(Grid->CreateView(ClassOf<TvlGridBandedTableView>()));
  View->SetName(u"Grid1BandedTableView1");
  Level = Grid->Levels()->Add();
  Level->SetName(u"Grid1Level1");
  Level->SetGridView(View);
}

// Freeing the form also frees the grid it owns.
void BandedViewTest::TearDown() { FreeAndNil(Form); }

// Appends a band; with a parent it is made that parent's child through the parent's index.
TvlGridBand* BandedViewTest::AddBand(const String& ACaption, TvlGridBand* AParent) {
  TvlGridBand* B = View->Bands()->Add();
  B->SetCaption(ACaption);
  if (AParent) B->Position()->SetBandIndex(AParent->Index());
  return B;
}

TvlGridBandedColumn* BandedViewTest::AddColumn(const String& ACaption, TvlGridBand* ABand) {
  TvlGridBandedColumn* C = View->CreateColumn();
  // A column captioned A in this fixture's view is named Grid1BandedTableView1ColA.
  C->SetName(View->Name() + u"Col" + ACaption);
  C->SetCaption(ACaption);
  // With no band given, the column is left without a band position.
  if (ABand) C->Position()->SetBandIndex(ABand->Index());
  return C;
}

// Returns the first band with the caption, or null when none matches; of duplicate captions only
// the first is found.
TvlGridBand* BandedViewTest::Band(const String& ACaption) {
  for (Integer I = 0; I < View->Bands()->Count(); ++I)
    if (View->Bands()->Items(I)->Caption() == ACaption) return View->Bands()->Items(I);
  return nullptr;
}

// Returns the first column with the caption, or null when none matches.
TvlGridBandedColumn* BandedViewTest::Column(const String& ACaption) {
  for (Integer I = 0; I < View->ColumnCount(); ++I)
    if (View->Columns(I)->Caption() == ACaption) return View->Columns(I);
  return nullptr;
}

}  // namespace gridbandedtest
