// The cell adornment members: each Remove takes only its own kind away, the Add/Create/Get
// members store what they name, and the TCellGraphic setters set the kind and their fields.
#include <functional>
#include <string>
#include <vector>

#include "GridTestSupport.h"
#include "grid/RavIze.h"

namespace {

// All table entries put their graphic into this one cell. In the 5 by 5 grid of the test its right
// neighbour, column 3, exists and stays without a graphic, which the loop relies on.
constexpr int kCol = 2, kRow = 2;

// One row of the kind table. add works on the fixed cell, while remove takes coordinates so that
// the same call can also be tried on the neighbour; kind is what GetCellType must report after
// add.
struct TKindCase {
  const char* name;
  std::function<void()> add;
  std::function<bool(int, int)> remove;
  TCellType kind;
};

}  // namespace

// A Remove answers false and leaves any other kind alone; on its own kind it frees the graphic
// and answers true, and a second Remove answers false.
TEST_F(GridTest, EachRemoveTakesOnlyItsOwnKind) {
  grid->SetColCount(5);
  grid->SetRowCount(5);
  // The grid gets only a pointer to this local list, so the test takes it back with
  // SetGridImages(nullptr) before the list goes out of scope.
  TImageList images(form);
  images.SetWidth(12);
  images.SetHeight(10);
  grid->SetGridImages(&images);
  TObject object;
  TDavEvadurAvuz* g = grid;
  // The lambdas capture by reference, so g and object have to stay alive as long as the table is
  // used. A new row is checked against all others without further code: the 14 kinds here give 13
  // foreign removals each.
  const std::vector<TKindCase> cases = {
      {"data image", [&] { g->AddDataImage(kCol, kRow, 1, haLeft, vaTop); },
       [&](int c, int r) { return g->RemoveDataImage(c, r); }, ctDataImage},
      {"gauge", [&] { g->AddDizProgress(kCol, kRow, 0, 10); }, [&](int c, int r) { return g->RemoveDizProgress(c, r); },
       ctXPProgress},
      {"file picture", [&] { g->CreateFilePicture(kCol, kRow, false, noStretch, 0, haLeft, vaTop); },
       [&](int c, int r) { return g->RemoveFilePicture(c, r); }, ctFilePicture},
      {"icon", [&] { g->CreateIcon(kCol, kRow, haLeft, vaTop); }, [&](int c, int r) { return g->RemoveIcon(c, r); },
       ctIcon},
      {"image index", [&] { g->AddImageIdx(kCol, kRow, 0, haLeft, vaTop); },
       [&](int c, int r) { return g->RemoveImageIdx(c, r); }, ctImageList},
      {"interfaced", [&] { g->AddInterfacedCell(kCol, kRow, &object); },
       [&](int c, int r) { return g->RemoveInterfacedCell(c, r); }, ctInterface},
      {"multi image", [&] { g->AddMultiImage(kCol, kRow, 0, haLeft, vaTop); },
       [&](int c, int r) { return g->RemoveMultiImage(c, r); }, ctImages},
      {"progress", [&] { g->AddProgress(kCol, kRow, clRed, clBlue); },
       [&](int c, int r) { return g->RemoveProgress(c, r); }, ctProgress},
      {"pie", [&] { g->AddProgressPie(kCol, kRow, clRed, 30); },
       [&](int c, int r) { return g->RemoveProgressPie(c, r); }, ctProgressPie},
      {"radio group", [&] { g->CreateRadio(kCol, kRow, 0, 0)->Add("a"); },
       [&](int c, int r) { return g->RemoveRadio(c, r); }, ctRadio},
      {"range", [&] { g->AddRangeIndicator(kCol, kRow, 50, clRed, clLime, true); },
       [&](int c, int r) { return g->RemoveRangeIndicator(c, r); }, ctRangeIndicator},
      {"rating", [&] { g->AddRating(kCol, kRow, 5, clRed, clGray); },
       [&](int c, int r) { return g->RemoveRating(c, r); }, ctRating},
      {"shape", [&] { g->AddShape(kCol, kRow, csCircle, clRed, clBlue, haLeft, vaTop); },
       [&](int c, int r) { return g->RemoveShape(c, r); }, ctShape},
      {"bitmap", [&] { g->CreateBitmap(kCol, kRow, false, haLeft, vaTop); },
       [&](int c, int r) { return g->RemoveBitmap(c, r); }, ctBitmap},
  };
  for (const TKindCase& own : cases) {
    SCOPED_TRACE(own.name);
    // Written afresh in each round, before the graphic is added, so that the text check after the
    // removal means something.
    grid->SetCellEx(kCol, kRow, "t");
    own.add();
    // Without the right kind in place, the refusals below would prove nothing, so the test stops
    // here.
    ASSERT_EQ(grid->GetCellType(kCol, kRow), own.kind);
    for (const TKindCase& other : cases) {
      // Both loops refer to elements of the same vector, so comparing addresses is enough to
      // recognise the entry itself.
      if (&other == &own) continue;
      EXPECT_FALSE(other.remove(kCol, kRow)) << other.name;
      // Checked after each foreign call, because a Remove could answer false and still have
      // changed the cell.
      EXPECT_EQ(grid->GetCellType(kCol, kRow), own.kind) << other.name;
    }
    EXPECT_FALSE(own.remove(kCol + 1, kRow)) << "a cell without a graphic";
    EXPECT_TRUE(own.remove(kCol, kRow));
    // No graphic object is left behind, so the next kind starts from a cell that holds text alone.
    EXPECT_EQ(grid->GetCellGraphic(kCol, kRow), nullptr);
    EXPECT_EQ(grid->GetCellEx(kCol, kRow), "t") << "the text stays";
    EXPECT_FALSE(own.remove(kCol, kRow));
  }
  grid->SetGridImages(nullptr);
}

TEST_F(GridTest, FilePictureMembersStoreTheirPayload) {
  grid->SetColCount(5);
  grid->SetRowCount(5);
  // This picture lives on the stack, so the grid must not free it; CellCreated, checked below, is
  // the flag that records this.
  TFilePicture mine;
  grid->AddFilePicture(1, 1, &mine, true, Shrink, 3, haCenter, vaBottom);
  TCellGraphic* gr = grid->GetCellGraphic(1, 1);
  ASSERT_NE(gr, nullptr);
  EXPECT_EQ(gr->CellType, ctFilePicture);
  EXPECT_TRUE(gr->CellTransparent);
  // The general fields are reused by each kind: for a file picture CellAngle carries the stretch
  // mode, while for a pie it carries the value.
  EXPECT_EQ(gr->CellAngle, Shrink);
  EXPECT_EQ(gr->CellIndex, 3);
  EXPECT_EQ(gr->CellHAlign, haCenter);
  EXPECT_EQ(gr->CellVAlign, vaBottom);
  EXPECT_FALSE(gr->CellCreated) << "the caller keeps owning an added picture";
  EXPECT_EQ(grid->GetFilePicture(1, 1), &mine);
  TFilePicture* made = grid->CreateFilePicture(2, 1, false, noStretch, 0, haLeft, vaTop);
  ASSERT_NE(made, nullptr);
  EXPECT_TRUE(grid->GetCellGraphic(2, 1)->CellCreated);
  EXPECT_EQ(grid->GetFilePicture(2, 1), made);
  EXPECT_EQ(grid->GetFilePicture(3, 1), nullptr);
  grid->AddProgress(3, 1, clRed, clBlue);
  EXPECT_EQ(grid->GetFilePicture(3, 1), nullptr) << "another kind has no file picture";
  // Removal also works on a picture the cell does not own, and it takes the pointer to mine out of
  // the grid while mine still exists.
  EXPECT_TRUE(grid->RemoveFilePicture(1, 1));
  EXPECT_EQ(grid->GetFilePicture(1, 1), nullptr);
}

TEST_F(GridTest, FormattedProgressStoresItsColoursFormatAndRange) {
  grid->SetColCount(5);
  grid->SetRowCount(5);
  grid->AutoNumAlign = true;
  grid->AddProgressFormatted(1, 1, clRed, clWhite, clBlue, clBlack, "%d%%", 10, 90);
  TCellGraphic* gr = grid->GetCellGraphic(1, 1);
  ASSERT_NE(gr, nullptr);
  EXPECT_EQ(gr->CellType, ctProgress);
  // The four colours are spread over unlike fields: the first and third go to CellRef and
  // CellRef2, the second and fourth are stored as plain integers in CellIndex and CellAngle.
  EXPECT_EQ(gr->CellRef.Color, clRed);
  EXPECT_EQ(gr->CellRef2.Color, clBlue);
  EXPECT_EQ(gr->CellIndex, static_cast<int>(clWhite));
  EXPECT_EQ(gr->CellAngle, static_cast<int>(clBlack));
  EXPECT_TRUE(gr->CellBoolean);
  EXPECT_EQ(gr->CellText, "%d%%");
  EXPECT_EQ(gr->CellErrFrom, 10);
  // For a progress cell this field holds the upper end of the range, not a length: 10 to 90 is
  // stored as 90, not 80.
  EXPECT_EQ(gr->CellErrLen, 90);
  // The graphic itself stays at haLeft, so the right alignment expected below does not come from
  // this field but from the grid's answer in Alignments.
  EXPECT_EQ(gr->CellHAlign, haLeft);
  EXPECT_EQ(gr->CellVAlign, vaTop);
  EXPECT_EQ(grid->Alignments(1, 1), taRightJustify) << "AutoNumAlign right-aligns a progress cell";
}

TEST_F(GridTest, AdornmentQueriesAndSetters) {
  grid->SetColCount(6);
  grid->SetRowCount(6);
  TImageList images(form);
  images.SetWidth(12);
  images.SetHeight(10);
  grid->SetGridImages(&images);
  TObject object;
  // Interfaced cells.
  grid->AddInterfacedCell(1, 1, &object);
  EXPECT_EQ(grid->GetInterfacedCell(1, 1), &object);
  EXPECT_EQ(grid->GetInterfacedCell(2, 1), nullptr);
  // Data images and data check boxes answer for the base cell of a merged area.
  grid->AddDataImage(1, 2, 0, haLeft, vaTop);
  // The area starts at (1, 2) and is two columns by two rows, so it covers (2, 3), which is asked
  // for below. The image was added to the base cell before the merge.
  grid->MergeCells(1, 2, 2, 2);
  EXPECT_TRUE(grid->HasDataImage(1, 2));
  EXPECT_TRUE(grid->HasDataImage(2, 3)) << "a covered cell answers for its base cell";
  EXPECT_FALSE(grid->HasDataImage(1, 1));
  // Both boxes get the same third argument; only the fourth differs, and it decides whether the
  // box counts as a data check box.
  grid->AddCheckBox(4, 1, true, true);
  grid->AddCheckBox(4, 2, true, false);
  EXPECT_TRUE(grid->HasDataCheckBox(4, 1));
  EXPECT_FALSE(grid->HasDataCheckBox(4, 2)) << "a plain check box holds no data";
  EXPECT_FALSE(grid->HasDataCheckBox(4, 3));
  // Nothing was added to cell (0, 4): the answer follows from this setting alone, which is
  // switched off again so that it cannot affect the later checks.
  grid->MouseActions()->SetHotmailRowSelect(true);
  EXPECT_TRUE(grid->HasDataCheckBox(0, 4)) << "the row check box of column 0";
  grid->MouseActions()->SetHotmailRowSelect(false);
  // Sort keys of image cells.
  grid->AddImageIdx(5, 1, 3, haLeft, vaTop);
  EXPECT_EQ(grid->GetCellImageIdx(5, 1), 3);
  TBitmap* b1 = grid->CreateBitmap(5, 2, false, haLeft, vaTop);
  grid->CreateBitmap(5, 3, false, haLeft, vaTop);
  grid->AddBitmap(5, 4, b1, false, haLeft, vaTop);
  // The key follows the bitmap object, not the cell: rows 2 and 4 share b1, while row 3 has its
  // own bitmap, created with the same arguments, and must differ.
  EXPECT_EQ(grid->GetCellImageIdx(5, 2), grid->GetCellImageIdx(5, 4)) << "the same bitmap, the same key";
  EXPECT_NE(grid->GetCellImageIdx(5, 2), grid->GetCellImageIdx(5, 3));
  // -1 is the answer for a cell without an image. If both b1 cells gave -1, the equality above
  // would hold for the wrong reason.
  EXPECT_NE(grid->GetCellImageIdx(5, 2), -1);
  EXPECT_EQ(grid->GetCellImageIdx(5, 5), -1);
  EXPECT_EQ(grid->GetCellImageIdx(1, 1), -1) << "an interfaced cell has no image";
  // The pie's value changes only on a pie.
  grid->AddProgressPie(3, 4, clRed, 10);
  grid->SetProgressPie(3, 4, 75);
  EXPECT_EQ(grid->GetCellGraphic(3, 4)->CellAngle, 75);
  grid->AddProgress(3, 5, clRed, clBlue);
  // On a progress bar the call must do nothing, since a formatted bar keeps a colour in CellAngle
  // and a pie value would overwrite it.
  grid->SetProgressPie(3, 5, 75);
  EXPECT_EQ(grid->GetCellGraphic(3, 5)->CellAngle, 0);
  grid->SetGridImages(nullptr);
}

// SetButtonText takes a display column: with column 1 hidden, display column 2 is stored
// column 3.
TEST_F(GridTest, SetButtonTextMapsTheDisplayColumn) {
  grid->SetColCount(6);
  grid->SetRowCount(4);
  // Added while no column is hidden, so display column 3 and stored column 3 are still the same.
  grid->AddButton(3, 1, 40, 16, "Old", haLeft, vaTop);
  grid->HideColumn(1);
  grid->SetButtonText(2, 1, "Новый");
  EXPECT_EQ(grid->GetButtonText(2, 1), "Новый");
  // GetCellGraphic takes the stored column. Reading back through GetButtonText alone would also
  // succeed if setter and getter both skipped the mapping.
  EXPECT_EQ(grid->GetCellGraphic(3, 1)->CellText, "Новый");
  grid->SetButtonText(3, 1, "x");  // display column 3: stored column 4, no graphic
  EXPECT_EQ(grid->GetCellGraphic(4, 1), nullptr);
}

TEST_F(GridTest, RemoveRadioButtonColumnLeavesOtherKinds) {
  grid->SetColCount(4);
  grid->SetRowCount(5);
  grid->AddRadioButtonColumn(2);
  // Replaces the radio button in row 2, so the column now mixes two kinds; after the removal rows
  // 1, 3 and 4 must be empty and row 2 keeps its check box.
  grid->AddCheckBox(2, 2, true, false);
  grid->RemoveRadioButtonColumn(2);
  for (int r = 1; r < 5; ++r) EXPECT_EQ(grid->GetCellType(2, r), r == 2 ? ctCheckBox : ctEmpty) << r;
}

// The graphic's setters set the kind and the fields they name.
TEST(CellGraphicSetters, SetKindAndFields) {
  TCellGraphic g;
  g.SetCheckBox(true, true, true, haRight, vaCenter);
  EXPECT_EQ(g.CellType, ctDataCheckBox);
  EXPECT_TRUE(g.CellBoolean);
  EXPECT_TRUE(g.CellTransparent);
  EXPECT_EQ(g.CellHAlign, haRight);
  EXPECT_EQ(g.CellVAlign, vaCenter);
  // The same graphic is used again on purpose: a setter has to write false values too, or the
  // flags of the previous kind would remain.
  g.SetCheckBox(false, false, false, haLeft, vaTop);
  EXPECT_EQ(g.CellType, ctCheckBox);
  EXPECT_FALSE(g.CellBoolean);
  EXPECT_FALSE(g.CellTransparent);
  g.SetRadioButton(true, true, haCenter, vaBottom);
  EXPECT_EQ(g.CellType, ctRadioButton);
  EXPECT_TRUE(g.CellBoolean);
  EXPECT_TRUE(g.CellTransparent);
  EXPECT_EQ(g.CellHAlign, haCenter);
  EXPECT_EQ(g.CellVAlign, vaBottom);
  g.SetDataImage(7, haRight, vaTop);
  EXPECT_EQ(g.CellType, ctDataImage);
  EXPECT_EQ(g.CellIndex, 7);
  EXPECT_EQ(g.CellHAlign, haRight);
  TObject object;
  g.SetInterfacedCell(&object);
  EXPECT_EQ(g.CellType, ctInterface);
  EXPECT_EQ(g.CellRef.Object, &object);
  int changes = 0;
  // The setter makes its own TIntList and puts it where the interfaced object's pointer was;
  // CellCreated marks the list as belonging to the graphic.
  g.SetMultiImage(3, 4, 0, haLeft, vaCenter, [&](TObject*, int, int) { ++changes; });
  EXPECT_EQ(g.CellType, ctImages);
  EXPECT_TRUE(g.CellBoolean) << "direction 0 puts the images side by side";
  EXPECT_TRUE(g.CellCreated);
  auto* list = dynamic_cast<TIntList*>(g.CellRef.Object);
  ASSERT_NE(list, nullptr);
  // Changing the list directly has to reach the callback given to SetMultiImage. The check asks
  // for at least one call and leaves the exact number open.
  list->Add(5);
  EXPECT_GT(changes, 0);
  TCellGraphic h;
  // A null callback is accepted here, and direction 1 gives the opposite flag to direction 0
  // above.
  h.SetMultiImage(0, 0, 1, haLeft, vaTop, nullptr);
  EXPECT_FALSE(h.CellBoolean);
}
