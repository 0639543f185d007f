// Per-cell members no other test reached: attribute reads and writes, times and floats,
// mark-up control values, the insert query, the text writes among all rows, the combo
// editor's item list and the cell access through the sort cross-reference.
#include <string>
#include <vector>

#include "GridTestSupport.h"
#include "platform/rtl/DateUtils.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/win/WinUser.h"

namespace {

class CellMembersTest : public GridTest {
protected:
  CellMembersTest() {
    grid->SetColCount(4);
    grid->SetRowCount(6);
    FillCoordinates();
  }
};

TEST_F(CellMembersTest, AttributeReadsWithAndWithoutProperties) {
  EXPECT_EQ(grid->ColorsTo(1, 1), clNone);
  EXPECT_EQ(grid->FontNames(1, 1), "");
  EXPECT_FALSE(grid->HasCellProperties(1, 1)) << "reading these creates nothing";
  grid->SetColorsTo(1, 1, clYellow);
  grid->SetFontNames(2, 1, "Courier New");
  grid->SetWordWraps(3, 1, true);
  EXPECT_EQ(grid->ColorsTo(1, 1), clYellow);
  EXPECT_EQ(grid->FontNames(2, 1), "Courier New");
  EXPECT_TRUE(grid->WordWraps(3, 1));
  grid->SetWordWraps(3, 1, false);
  EXPECT_FALSE(grid->WordWraps(3, 1));
  EXPECT_EQ(grid->GetCellEx(2, 1), "2:1") << "attributes leave the text";
  TCellProperties* props = grid->GetCellProperties(1, 2);
  props->SetVAlignment(vtaBottom);
  EXPECT_EQ(grid->GetCellProperties(1, 2)->VAlignment, vtaBottom);
}

TEST_F(CellMembersTest, TimesFloatsAndLines) {
  const TDateTime t = EncodeTime(13, 45, 30, 0);
  grid->SetTimes(1, 1, t);
  EXPECT_EQ(grid->GetCellEx(1, 1), TimeToStr(t));
  EXPECT_NEAR(grid->Times(1, 1), t, 1e-9);
  // SetAllFloats addresses the row among all rows, hidden ones included.
  grid->HideRow(2);
  grid->SetAllFloats(1, 2, 2.5);
  EXPECT_DOUBLE_EQ(grid->GetAllFloats(1, 2), 2.5);
  EXPECT_EQ(grid->GetCellEx(1, 2), "1:3") << "display row 2 is stored row 3";
  grid->UnHideRow(2);
  EXPECT_DOUBLE_EQ(grid->GetFloats(1, 2), 2.5);
  // Lines of a cell count only with Multilinecells.
  grid->SetCellEx(2, 1, "a\r\nb\r\nc");
  EXPECT_EQ(grid->GetLinesInCell(2, 1), 1);
  grid->Multilinecells = true;
  EXPECT_EQ(grid->GetLinesInCell(2, 1), 3);
  EXPECT_EQ(grid->GetLinesInCell(3, 1), 1);
}

TEST_F(CellMembersTest, ControlValuesInsideTheCellText) {
  grid->SetCellEx(1, 1, "Имя: <CONTROL TYPE=\"EDIT\" ID=\"name\" VALUE=\"Иван\" WIDTH=\"60\">");
  EXPECT_EQ(grid->GetCtrlVal(1, 1, "name"), "Иван");
  EXPECT_EQ(grid->GetCtrlVal(1, 1, "other"), "");
  grid->SetCtrlVal(1, 1, "name", "Пётр");
  EXPECT_EQ(grid->GetCtrlVal(1, 1, "name"), "Пётр");
  EXPECT_EQ(grid->GetCellEx(1, 1).rfind("Имя: ", 0), 0u);
  grid->SetCtrlVal(2, 1, "name", "x");
  EXPECT_EQ(grid->GetCellEx(2, 1), "2:1") << "a plain cell stays as it was";
  EXPECT_EQ(grid->GetCtrlVal(2, 1, "name"), "");
}

TEST_F(CellMembersTest, QueryInsertRowAsksTheHandler) {
  bool can = true;
  grid->QueryInsertRow(3, can);
  EXPECT_TRUE(can) << "without a handler the answer stays";
  int asked = -1;
  grid->OnCanInsertRow = [&](TObject* Sender, int ARow, bool& CanInsert) {
    EXPECT_EQ(Sender, grid);
    asked = ARow;
    CanInsert = false;
  };
  grid->QueryInsertRow(3, can);
  EXPECT_EQ(asked, 3);
  EXPECT_FALSE(can);
}

TEST_F(CellMembersTest, WritesAmongAllRows) {
  grid->HideRow(1);
  grid->SetGridCellsEx(2, 1, "hidden");
  grid->SetWideCellsEx(3, 1, u"скрытая");
  grid->UnHideRow(1);
  EXPECT_EQ(grid->GetCellEx(2, 1), "hidden");
  EXPECT_EQ(grid->GetWideCellsEx(3, 1), u"скрытая");
  EXPECT_EQ(grid->GetCellEx(2, 2), "2:2");
}

TEST_F(CellMembersTest, ComboItemList) {
  TObject object;
  grid->AddComboString("один");
  grid->AddComboStringObject("два", &object);
  grid->AddComboString("три");
  EXPECT_EQ(grid->GetComboCount(), 3);
  TStrings* items = grid->Combo()->Items();
  EXPECT_EQ(items->Objects(1), &object);
  EXPECT_TRUE(grid->SetComboSelectionString("три"));
  EXPECT_EQ(grid->ComboSelection(), 2);
  EXPECT_FALSE(grid->SetComboSelectionString("четыре"));
  EXPECT_EQ(grid->ComboSelection(), 2) << "an unknown text changes nothing";
  EXPECT_TRUE(grid->RemoveComboString("один"));
  EXPECT_FALSE(grid->RemoveComboString("один"));
  EXPECT_EQ(grid->GetComboCount(), 2);
  EXPECT_EQ(items->Strings(0), "два");
  grid->ClearComboString();
  EXPECT_EQ(grid->GetComboCount(), 0);
}

// After a sort the cross-reference says where each row came from; the unsorted access
// reads and writes a cell by its row before the sort.
TEST_F(CellMembersTest, CellsByTheirRowBeforeTheSort) {
  const std::vector<std::string> keys = {"h", "d", "b", "e", "a", "c"};
  for (int r = 0; r < 6; ++r) grid->SetCellEx(1, r, keys[size_t(r)]);
  grid->SortSettings()->Column = 1;
  grid->QSort();
  ASSERT_EQ(grid->GetCellEx(1, 1), "a");
  // Row 1 before the sort (key "d", "2:1") is now row 4.
  EXPECT_EQ(grid->GetUnSortedCell(2, 1), "2:1");
  grid->SetUnSortedCell(3, 1, "was row 1");
  EXPECT_EQ(grid->GetCellEx(3, 4), "was row 1");
  // SortedRowIndex reads the cross-reference the other way: row 1 now came from row 4.
  EXPECT_EQ(grid->SortedRowIndex(1), 4);
  EXPECT_EQ(grid->GetCellEx(1, 4), "d");
  EXPECT_EQ(grid->SortedRowIndex(40), 40) << "beyond the list the row itself";
}

// The font of a cell: the cell's own name and colour over the grid font; a fixed cell takes
// the fixed font.
TEST_F(CellMembersTest, FontPropertiesOfNormalAndFixedCells) {
  grid->Font()->SetName("Tahoma");
  grid->FixedFont()->SetName("Arial");
  grid->SetFontNames(2, 2, "Courier New");
  grid->SetFontColors(2, 2, clRed);
  grid->SetFontNames(2, 0, "Courier New");
  TFont font;
  TBrush brush;
  TGridDrawState state;
  grid->GetFontProperties(2, 2, 2, state, &font, &brush, false);
  EXPECT_EQ(font.GetName(), "Courier New");
  EXPECT_EQ(font.GetColor(), clRed);
  grid->GetFontProperties(3, 3, 2, state, &font, &brush, false);
  EXPECT_EQ(font.GetName(), "Tahoma");
  grid->GetFontProperties(3, 3, 0, state, &font, &brush, false);
  EXPECT_EQ(font.GetName(), "Arial") << "a fixed row takes the fixed font";
  // The cell colour hook, run last, gives a fixed cell its own font back.
  grid->GetFontProperties(2, 2, 0, state, &font, &brush, false);
  EXPECT_EQ(font.GetName(), "Courier New");
}

// The look a new properties object starts from: a cell made fixed by OnIsFixedCell has no
// brush colour of its own.
TEST_F(CellMembersTest, DefaultPropsOfAFixedCellHaveNoBrushColour) {
  grid->OnIsFixedCell = [](TObject*, int ARow, int ACol, bool& IsFixed) { IsFixed = ACol == 1 && ARow == 1; };
  TFont font;
  TBrush brush;
  TColor to = clRed, mirror = clRed, mirrorTo = clRed;
  TAlignment ha = taCenter;
  TVAlignment va = vtaBottom;
  bool ww = true;
  TCellGradientDirection gd = GradientVertical;
  grid->GetDefaultProps(1, 1, &font, &brush, to, mirror, mirrorTo, ha, va, ww, gd);
  EXPECT_EQ(brush.GetColor(), clNone);
  EXPECT_EQ(to, clNone);
  grid->SetColor(clYellow);
  grid->GetDefaultProps(1, 2, &font, &brush, to, mirror, mirrorTo, ha, va, ww, gd);
  EXPECT_EQ(brush.GetColor(), clYellow);
  EXPECT_EQ(ha, taLeftJustify);
  grid->OnIsFixedCell = nullptr;
}

// An edit link reads the text of the grid's current cell, its column mapped to the stored one.
TEST_F(CellMembersTest, EditLinkReadsTheCurrentCell) {
  TEditLink link(form);
  EXPECT_EQ(link.GetCellValue(), "") << "without a grid";
  link.SetGrid(grid);
  grid->HideColumn(1);
  grid->SetRow(3);
  grid->SetCol(1);  // display column 1 is stored column 2
  EXPECT_EQ(link.GetCellValue(), "2:3");
  link.SetGrid(nullptr);
}

// RepaintRect invalidates the screen area of a range of cells, from the first cell's corner to
// the last's; a negative coordinate invalidates nothing.
TEST_F(CellMembersTest, RepaintRectInvalidatesTheCellsArea) {
  grid->SetBounds(0, 0, 400, 200);
  grid->Repaint();
  ValidateRect(grid->Handle(), nullptr);
  RECT u{};
  ASSERT_FALSE(GetUpdateRect(grid->Handle(), &u, FALSE));
  grid->RepaintRect(TRect{1, 1, 2, 3});
  ASSERT_TRUE(GetUpdateRect(grid->Handle(), &u, FALSE));
  const TRect a = grid->CellRect(1, 1), b = grid->CellRect(2, 3);
  EXPECT_EQ(u.left, a.Left);
  EXPECT_EQ(u.top, a.Top);
  EXPECT_EQ(u.right, b.Right);
  EXPECT_EQ(u.bottom, b.Bottom);
  ValidateRect(grid->Handle(), nullptr);
  grid->RepaintRect(TRect{-1, 1, 2, 3});
  EXPECT_FALSE(GetUpdateRect(grid->Handle(), &u, FALSE));
}

}  // namespace
