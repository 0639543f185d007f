// ContractAll and ExpandAll against the same work done one node at a time: two grids with
// the same rows take the same random sequence of node, hide and show steps; where one
// contracts or expands every node at once, the other contracts each outer node on its own
// (top down, after expanding them all) or expands each contracted node it meets top down.
// After every step both show the same rows with the same texts, heights, node states,
// spans and node levels, and keep the same hidden rows with the same heights. The cases
// cover nested nodes, rows hidden inside nodes, rows of their own heights and grids
// sorted before their nodes are made (rows whose store order is not their display order).
#include <algorithm>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "GridTestSupport.h"

namespace {

struct TNodeWalkCase {
  const char* Name;
  int MinRows, MaxRows;
  int MaxSpan;      // nested nodes come from spans over other nodes
  bool HideRows;    // rows hidden and shown on their own between the node steps
  bool Sorted;      // the rows sorted on a column before any node is made
  // Nodes of span 0 (up to the next node). Not with rows shown by hand inside them: a
  // contracted node of span 0 whose first row is shown again keeps its other rows hidden
  // when expanded alone, where ExpandAll shows them.
  bool SpanZero;
  unsigned Seeds;
};

const TNodeWalkCase kNodeWalkCases[] = {
    {"nested nodes", 5, 40, 12, false, false, false, 40},
    {"rows hidden inside nodes", 5, 40, 8, true, false, false, 40},
    {"sorted rows", 5, 40, 8, true, true, false, 30},
    {"nodes of span 0", 5, 30, 6, false, false, true, 30},
};

class NodeWalksAgainstOneByOne : public GridTest {
protected:
  std::mt19937 rng;
  std::ostringstream log;
  TDavEvadurAvuz* b = nullptr;  // the grid that works one node at a time
  int Pick(int Lo, int Hi) { return std::uniform_int_distribution<int>(Lo, Hi)(rng); }

  static int Level(TDavEvadurAvuz* G, int R) {
    return G->HasCellProperties(0, R) ? G->GetCellProperties(0, R)->NodeLevel : 0;
  }

  // What a user sees and what comes back later, row by row.
  static std::string Snapshot(TDavEvadurAvuz* G) {
    std::ostringstream s;
    s << "rows " << G->RowCount() << ", hidden " << G->NumHiddenRows() << "\n";
    for (int r = 0; r < G->RowCount(); ++r) {
      s << r << ":";
      for (int c = 0; c < G->ColCount(); ++c) s << " [" << G->GetGridCell(c, r) << "]";
      s << " h" << G->RowHeights(r) << " L" << Level(G, r);
      if (G->IsNode(r)) s << " node span " << G->GetNodeSpan(r) << (G->GetNodeState(r) ? " contracted" : " expanded");
      s << "\n";
    }
    // The hidden rows by real row (the store keeps rows hidden by a list in the order of
    // their hides, which the rows shown later do not depend on).
    std::vector<std::pair<int, int>> hidden;
    for (int k = 0; k < G->NumHiddenRows(); ++k) {
      auto* item = static_cast<TGridItem*>(G->HiddenRowStore()->Items(k));
      hidden.push_back({item->Idx, item->Height()});
    }
    std::sort(hidden.begin(), hidden.end());
    for (auto [idx, height] : hidden) s << "hidden " << idx << " h" << height << "\n";
    return s.str();
  }

  void Load(TDavEvadurAvuz* G, int Cols, int Rows, unsigned Seed, bool Sorted) {
    std::mt19937 fill(Seed);
    auto pick = [&fill](int Lo, int Hi) { return std::uniform_int_distribution<int>(Lo, Hi)(fill); };
    G->SetColCount(Cols);
    G->SetRowCount(Rows + 1);
    G->SetFixedRows(1);
    G->SetFixedCols(0);
    for (int r = 1; r <= Rows; ++r) {
      G->SetCellEx(Cols - 1, r, "s" + std::to_string(r));
      G->SetCellEx(1, r, "v" + std::to_string(pick(0, 9)));
      if (pick(0, 2) == 0) G->SetRowHeights(r, 18 + pick(1, 20));
    }
    if (Sorted) G->SortByColumn(1);
  }

  // ExpandAll one node at a time: each contracted node met top down, the rows it shows
  // met in their turn.
  static void ExpandOneByOne(TDavEvadurAvuz* G) {
    for (int d = G->FixedRows(); d < G->RowCount(); ++d)
      if (G->IsNode(d) && G->GetNodeState(d)) G->SetNodeState(d, false);
  }

  // ContractAll one node at a time: everything expanded, then each outer node contracted
  // top down (its inner nodes go with its rows).
  static void ContractOneByOne(TDavEvadurAvuz* G) {
    ExpandOneByOne(G);
    for (int d = G->FixedRows(); d < G->RowCount(); ++d)
      if (G->IsNode(d)) G->SetNodeState(d, true);
  }

  void Step(const TNodeWalkCase& Case) {
    switch (Pick(0, 7)) {
      case 0:
      case 1: {
        if (grid->RowCount() < 3) break;
        const int r = grid->RemapRowInv(Pick(1, grid->RowCount() - 2));
        const int span = Case.SpanZero && Pick(0, 2) == 0 ? 0 : Pick(1, Case.MaxSpan);
        log << "AddNode(" << r << ", " << span << ")\n";
        grid->AddNode(r, span);
        b->AddNode(r, span);
        break;
      }
      case 2:
        log << "ContractAll()\n";
        grid->ContractAll();
        ContractOneByOne(b);
        break;
      case 3:
        log << "ExpandAll()\n";
        grid->ExpandAll();
        ExpandOneByOne(b);
        break;
      case 4:
      case 5: {
        std::vector<int> nodes;
        for (int r = 1; r < grid->RowCount(); ++r)
          if (grid->IsNode(r)) nodes.push_back(r);
        if (nodes.empty()) break;
        const int d = nodes[size_t(Pick(0, int(nodes.size()) - 1))];
        const bool state = !grid->GetNodeState(d);
        log << "SetNodeState(" << d << ", " << state << ")\n";
        grid->SetNodeState(d, state);
        b->SetNodeState(d, state);
        break;
      }
      case 6:
      case 7: {
        if (!Case.HideRows) break;
        const int total = grid->TotalRowCount();
        const int from = Pick(1, std::max(1, total - 1)), to = from + Pick(0, 3);
        if (Pick(0, 1) == 0) {
          log << "HideRows(" << from << ", " << to << ")\n";
          grid->HideRows(from, to);
          b->HideRows(from, to);
        } else {
          log << "UnHideRows(" << from << ", " << to << ")\n";
          grid->UnHideRows(from, to);
          b->UnHideRows(from, to);
        }
        break;
      }
    }
  }

  void Run(const TNodeWalkCase& Case, unsigned Seed) {
    rng.seed(Seed);
    log.str("");
    delete grid;
    grid = new TDavEvadurAvuz(form);
    grid->SetParent(form);
    delete b;
    b = new TDavEvadurAvuz(form);
    b->SetParent(form);
    const int cols = Pick(2, 4), rows = Pick(Case.MinRows, Case.MaxRows);
    log << Case.Name << ", seed " << Seed << ": " << cols << " x " << rows << "\n";
    Load(grid, cols, rows, Seed, Case.Sorted);
    Load(b, cols, rows, Seed, Case.Sorted);
    for (int k = 0; k < 30; ++k) {
      Step(Case);
      const std::string at = Snapshot(grid), one = Snapshot(b);
      if (at != one) {
        ADD_FAILURE() << log.str() << "at once:\n" << at << "one by one:\n" << one;
        return;
      }
    }
  }
};

TEST_F(NodeWalksAgainstOneByOne, ContractAllAndExpandAllMatchTheNodesOneByOne) {
  for (const TNodeWalkCase& c : kNodeWalkCases)
    for (unsigned seed = 1; seed <= c.Seeds && !HasFailure(); ++seed) {
      try {
        Run(c, seed);
      } catch (const std::exception& e) {
        ADD_FAILURE() << e.what() << "\n" << log.str();
      }
    }
}

}  // namespace
