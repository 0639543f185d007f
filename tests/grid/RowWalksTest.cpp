// Rows that go and come back in many at once (contracting, expanding, grouping, hiding and
// showing) keep everything they hold: random sequences of those operations on small grids,
// with row heights, cell colours and objects on some rows. After every step each shown
// cell's properties name the cell they belong to; at the end, once everything is shown and
// ungrouped, every row holds its own height, colour and object again, in the first order.
#include <map>
#include <random>
#include <sstream>
#include <string>

#include "GridTestSupport.h"

namespace {

class RowWalksTest : public GridTest {
protected:
  std::mt19937 rng;
  std::ostringstream log;
  int Pick(int Lo, int Hi) { return std::uniform_int_distribution<int>(Lo, Hi)(rng); }

  struct TRowLook {
    int Height = 0;
    TColor Colour = clNone;
    TObject* Object = nullptr;
  };
  std::map<std::string, TRowLook> looks;  // by the row's serial (last column)
  std::vector<std::unique_ptr<TObject>> objects;
  int serialCol = 0;
  // Heights in runs of rows of one height (as rows mostly are) instead of a few rows of
  // their own height here and there.
  bool runsOfHeights = false;

  void Load(int Cols, int Rows) {
    looks.clear();
    objects.clear();
    grid->SetColCount(Cols);
    grid->SetRowCount(Rows + 1);
    grid->SetFixedRows(1);
    grid->SetFixedCols(0);
    serialCol = Cols - 1;
    int runLeft = 0, runHeight = 0;
    for (int r = 1; r <= Rows; ++r) {
      const std::string serial = "s" + std::to_string(r);
      grid->SetCellEx(serialCol, r, serial);
      for (int c = 1; c < serialCol; ++c) grid->SetCellEx(c, r, "v" + std::to_string(Pick(0, 3)));
      TRowLook look;
      look.Height = grid->RowHeights(r);
      if (runsOfHeights) {
        if (runLeft-- == 0) {
          runLeft = Pick(4, 30);
          runHeight = Pick(0, 1) == 0 ? look.Height : 18 + Pick(1, 20);
        }
        look.Height = runHeight;
        grid->SetRowHeights(r, look.Height);
      } else if (Pick(0, 2) == 0) {
        look.Height = 18 + Pick(1, 20);
        grid->SetRowHeights(r, look.Height);
      }
      if (Pick(0, 2) == 0) {
        look.Colour = TColor(0x100 * Pick(1, 200));
        grid->SetColors(serialCol, r, look.Colour);
      }
      if (Pick(0, 3) == 0) {
        objects.push_back(std::make_unique<TObject>());
        look.Object = objects.back().get();
        grid->SetObjectEx(serialCol, r, look.Object);
      }
      looks[serial] = look;
    }
  }

  // Every shown cell with properties: the properties name that cell.
  bool OwnersRight(const std::string& When) {
    const int cols = grid->TotalColCount();
    for (int r = 0; r < grid->RowCount(); ++r)
      for (int c = 0; c < cols; ++c)
        if (grid->HasCellProperties(c, r)) {
          TCellProperties* p = grid->GetCellProperties(c, r);
          if (p->OwnerRow != r || p->OwnerCol != c) {
            ADD_FAILURE() << When << ": cell (" << c << "," << r << ") properties name (" << p->OwnerCol << ","
                          << p->OwnerRow << ")\n"
                          << log.str();
            return false;
          }
        }
    return true;
  }

  int NodeRow() {
    std::vector<int> nodes;
    for (int r = 0; r < grid->RowCount(); ++r)
      if (grid->IsNode(r)) nodes.push_back(r);
    return nodes.empty() ? -1 : nodes[size_t(Pick(0, int(nodes.size()) - 1))];
  }

  void RandomStep(bool& Grouped) {
    const int total = grid->TotalRowCount();
    // A grouped grid's rows come and go through its nodes only (hiding rows of a grouped
    // grid, or adding nodes across its groups, and ungrouping it is a walk of its own).
    int kind = Pick(0, 11);
    if (Grouped && (kind == 0 || (kind >= 5 && kind <= 9))) kind = Pick(1, 4);
    switch (kind) {
      case 0: {
        if (grid->RowCount() < 2) break;
        const int r = grid->RemapRowInv(Pick(1, grid->RowCount() - 1)), span = Pick(0, 6);
        log << "AddNode(" << r << ", " << span << ")\n";
        grid->AddNode(r, span);
        break;
      }
      case 1:
        log << "ContractAll()\n";
        grid->ContractAll();
        break;
      case 2:
        log << "ExpandAll()\n";
        grid->ExpandAll();
        break;
      case 3:
      case 4: {
        const int d = NodeRow();
        if (d < 0) break;
        const bool state = !grid->GetNodeState(d);
        log << "SetNodeState(" << d << ", " << state << ")\n";
        grid->SetNodeState(d, state);
        break;
      }
      case 5: {
        const int from = Pick(1, std::max(1, total - 1)), to = from + Pick(0, 4);
        log << "HideRows(" << from << ", " << to << ")\n";
        grid->HideRows(from, to);
        break;
      }
      case 6: {
        const int from = Pick(1, std::max(1, total - 1)), to = from + Pick(0, 6);
        log << "UnHideRows(" << from << ", " << to << ")\n";
        grid->UnHideRows(from, to);
        break;
      }
      case 7: {
        TIntList list(0, 0);
        for (int r = 1; r < grid->RowCount(); ++r)
          if (Pick(0, 3) == 0) list.Add(r);
        log << "HideRowList(" << list.Count() << " rows)\n";
        grid->HideRowList(&list);
        break;
      }
      case 8:
        log << "UnHideRowList()\n";
        grid->UnHideRowList();
        if (grid->HideLevel > 0) --grid->HideLevel;
        break;
      case 9:
        log << "UnHideRowsAll()\n";
        grid->UnHideRowsAll();
        break;
      case 10:
        if (Grouped || grid->NumHiddenRows() > 0 || grid->NodeCount > 0 || serialCol < 2) break;
        log << "Group(1)\n";
        grid->Group(1);
        Grouped = grid->GroupColumn() != -1;
        break;
      case 11:
        if (!Grouped) break;
        log << "UnGroup()\n";
        grid->UnGroup();
        Grouped = false;
        break;
    }
  }

  void Run(unsigned Seed, int Steps, int MinRows = 3, int MaxRows = 30) {
    rng.seed(Seed);
    log.str("");
    delete grid;
    grid = new TDavEvadurAvuz(form);
    grid->SetParent(form);
    grid->Grouping()->Summary = Pick(0, 1) == 1;
    const int cols = Pick(2, 5), rows = Pick(MinRows, MaxRows);
    log << "seed " << Seed << ": " << cols << " x " << rows << "\n";
    Load(cols, rows);
    bool grouped = false;
    for (int k = 0; k < Steps; ++k) {
      RandomStep(grouped);
      if (!OwnersRight("after a step")) return;
    }
    log << "end\n";
    grid->UnHideRowsAll();
    grid->ExpandAll();
    grid->UnGroup();
    grid->UnHideRowsAll();
    grid->RemoveAllNodes();
    if (!OwnersRight("at the end")) return;
    ASSERT_EQ(grid->NumHiddenRows(), 0) << log.str();
    ASSERT_EQ(grid->RowCount(), rows + 1) << log.str();
    // Grouping sorts the rows on the group column; without it they keep their order.
    int expected = 1;
    for (int r = 1; r < grid->RowCount(); ++r) {
      const std::string serial = grid->GetGridCell(serialCol, r);
      auto it = looks.find(serial);
      ASSERT_NE(it, looks.end()) << "row " << r << " holds " << serial << "\n" << log.str();
      if (log.str().find("Group(1)") == std::string::npos) {
        EXPECT_EQ(serial, "s" + std::to_string(expected++)) << log.str();
      }
      EXPECT_EQ(grid->RowHeights(r), it->second.Height) << serial << "\n" << log.str();
      if (it->second.Colour != clNone) {
        EXPECT_EQ(grid->Colors(serialCol, r), it->second.Colour) << serial << "\n" << log.str();
      }
      EXPECT_EQ(grid->GetObjectEx(serialCol, r), it->second.Object) << serial << "\n" << log.str();
    }
  }
};

TEST_F(RowWalksTest, RowsKeepTheirHeightsColoursAndObjectsThroughRandomWalks) {
  for (unsigned seed = 1; seed <= 150; ++seed) {
    try {
      Run(seed, 40);
    } catch (const std::exception& e) {
      ADD_FAILURE() << e.what() << "\n" << log.str();
    }
    if (HasFailure()) break;
  }
}

// Rows shown in many at once whose heights come in long runs (a node's or a filter's rows
// of one height, then another run of another) get each its own run's height back.
TEST_F(RowWalksTest, RunsOfRowHeightsComeBackThroughRandomWalks) {
  runsOfHeights = true;
  for (unsigned seed = 1; seed <= 100; ++seed) {
    try {
      Run(seed, 30, 40, 120);
    } catch (const std::exception& e) {
      ADD_FAILURE() << e.what() << "\n" << log.str();
    }
    if (HasFailure()) break;
  }
}

}  // namespace
