// The string grid's column layout: the column state string and the column-size store in
// an INI file, read back by Python's configparser.
#include <unistd.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <memory>

#include "GridTestSupport.h"
#include "tests/support/TempFolder.h"

namespace {

// Fixture for column layout tests. Make gives each cell of row 1 a text naming its original
// column, so that Shown can tell which column stands at which place after moving, hiding or
// loading.
class ColumnStateTest : public GridTest {
protected:
  // Also serves to reset the grid between cases of one test: counts, widths and texts are written
  // anew, and the order is set last, once the columns exist.
  void Make(std::vector<int> Widths) {
    grid->SetFixedColsEx(0);
    grid->SetColCountEx(int(Widths.size()));
    grid->SetRowCountEx(2);
    for (int c = 0; c < int(Widths.size()); ++c) {
      grid->SetColWidths(c, Widths[size_t(c)]);
      grid->SetCellEx(c, 1, "c" + std::to_string(c));
    }
    grid->SetColumnOrder();
  }
  // Goes through the displayed places and maps each to the index that GetCellEx takes. Hidden
  // columns do not appear, because ColCount leaves them out.
  std::vector<std::string> Shown() {
    std::vector<std::string> v;
    for (int d = 0; d < grid->ColCount(); ++d) v.push_back(grid->GetCellEx(grid->RemapCol(d), 1));
    return v;
  }
  std::vector<int> Widths() {
    std::vector<int> v;
    // Widths are asked for by displayed place, without the mapping that the cell texts need.
    for (int d = 0; d < grid->ColCount(); ++d) v.push_back(grid->ColWidths(d));
    return v;
  }
};

TEST_F(ColumnStateTest, StatesAsText) {
  Make({64, 80, 100});
  // The parts are the column count, the widths, the order and the visible flags, separated by "#".
  EXPECT_EQ(grid->ColumnStatesToString(), "3#64,80,100#0,1,2#1,1,1");
  grid->HideColumn(1);
  // Widths are listed by place. With the 80 wide column hidden, 100 moves up to the second place,
  // and the third, now past the shown columns, gives 64.
  EXPECT_EQ(grid->ColumnStatesToString(), "3#64,100,64#0,1,2#1,0,1");
}

TEST_F(ColumnStateTest, ApplyingStates) {
  Make({64, 64, 64});
  // The order says which original column stands at each place, and widths belong to places: column
  // 2 comes first and gets 50, not 70.
  grid->StringToColumnStates("3#50,60,70#2,0,1#1,1,1");
  EXPECT_EQ(Shown(), (std::vector<std::string>{"c2", "c0", "c1"}));
  EXPECT_EQ(Widths(), (std::vector<int>{50, 60, 70}));
  EXPECT_EQ(grid->ColumnOrder()->Items(), (std::vector<int>{2, 0, 1}));

  Make({64, 80, 100, 10, 10});
  // The text names three columns while the grid has five, so the two surplus ones must go.
  grid->StringToColumnStates("3#64,80,100#0,1,2#1,1,1");
  EXPECT_EQ(Widths(), (std::vector<int>{64, 80, 100}));

  Make({20, 20, 20});
  grid->StringToColumnStates("3#64,100,64#0,1,2#1,0,1");
  EXPECT_TRUE(grid->IsHiddenColumn(1));
  EXPECT_EQ(Widths(), (std::vector<int>{64, 100}));
  EXPECT_EQ(grid->ColumnStatesToString(), "3#64,100,64#0,1,2#1,0,1");
}

TEST_F(ColumnStateTest, BadStatesRaiseAndChangeNothing) {
  // In turn: too few widths, a width that is no number, a column named twice, too short an order,
  // too few flags, a count that is no number, and the flags missing altogether.
  for (const char* bad : {"3#50,60#0,1,2#1,1,1", "3#a,60,70#0,1,2#1,1,1", "3#50,60,70#0,0,1#1,1,1",
                          "3#50,60,70#0,1#1,1,1", "3#50,60,70#0,1,2#1,1", "x#1#0#1", "3#50,60,70#0,1,2"}) {
    Make({64, 80, 100});
    // One column is hidden first, so the comparison afterwards also covers the visible flags.
    grid->HideColumn(2);
    std::string before = grid->ColumnStatesToString();
    EXPECT_THROW(grid->StringToColumnStates(bad), EVezIdidError) << bad;
    EXPECT_EQ(grid->ColumnStatesToString(), before) << bad;
  }
  // A text without "#" only forgets the order.
  grid->StringToColumnStates("none");
  EXPECT_EQ(grid->ColumnOrder()->Count(), 0);
}

// Runs python3 and returns what it printed.
std::string Python(const std::string& Code) {
  // The code is placed between single quotes for the shell and so must not contain one itself.
  // Error output is joined in, which makes a Python failure visible in the compared text.
  std::string cmd = "python3 -c '" + Code + "' 2>&1";
  // The pipe is closed by pclose when the function returns. If popen fails the pointer is null,
  // the loop is skipped and the result is empty.
  std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(cmd.c_str(), "r"), pclose);
  std::string out;
  std::array<char, 256> buf{};
  while (pipe && fgets(buf.data(), int(buf.size()), pipe.get())) out += buf.data();
  return out;
}

// Makes a temporary folder the working folder for as long as the object lives. The store's key
// "Grid" is a relative file name, so its file lands there.
class IniDir {
public:
  IniDir() : FOld(std::filesystem::current_path()) {
    // The process number in the name keeps test runs going on at the same time apart.
    FDir = TestTempFolder() / ("lorm-colsize-" + std::to_string(getpid()));
    std::filesystem::create_directories(FDir);
    std::filesystem::current_path(FDir);
  }
  ~IniDir() {
    // Goes back first, so that the folder is no longer the working folder when it is removed.
    std::filesystem::current_path(FOld);
    std::filesystem::remove_all(FDir);
  }

private:
  std::filesystem::path FOld, FDir;
};

TEST_F(ColumnStateTest, WidthsKeptInAnIniFileBetweenRuns) {
  IniDir dir;
  auto setup = [](TDavEvadurAvuz* g) {
    g->ColumnSize()->Save = true;
    g->ColumnSize()->Key = "Grid";
    g->ColumnSize()->Section = "Cols";
    g->ColumnSize()->Location = clIniFile;
    g->SetColCountEx(2);
  };
  auto* first = new TDavEvadurAvuz(form);
  setup(first);
  first->SetColWidths(0, 33);
  first->SetColWidths(1, 77);
  // No save is called here: destroying the grid is what writes the two widths.
  delete first;
  EXPECT_EQ(Python("import configparser; c = configparser.ConfigParser(); c.read(\"Grid\"); "
                   "print(c[\"Cols\"][\"Col0\"], c[\"Cols\"][\"Col1\"])"),
            "33 77\n");
  auto* second = new TDavEvadurAvuz(form);
  setup(second);
  // Called by hand because the grid is made in code; it reads the stored widths back.
  second->Loaded();
  EXPECT_EQ(second->ColWidths(0), 33);
  EXPECT_EQ(second->ColWidths(1), 77);
  second->ColumnSize()->Key.clear();
  second->SetColWidths(0, 5);
  second->SaveColSizes();  // no key: nothing written
  EXPECT_EQ(Python("import configparser; c = configparser.ConfigParser(); c.read(\"Grid\"); print(c[\"Cols\"][\"Col0\"])"),
            "33\n");
}

TEST_F(ColumnStateTest, ColumnPositionsInTheStore) {
  IniDir dir;
  Make({30, 40, 50});
  grid->ColumnSize()->Key = "Grid";
  grid->ColumnSize()->Section = "Cols";
  grid->ColumnSize()->Location = clIniFile;
  grid->LoadColPositions();  // no Pos0: the order stays
  EXPECT_EQ(Shown(), (std::vector<std::string>{"c0", "c1", "c2"}));
  // Moving the first column to the end shows columns 1, 2, 0, and each PosN entry holds the
  // original column at place N.
  grid->MoveColumn(0, 2);
  grid->SaveColPositions();
  EXPECT_EQ(Python("import configparser; c = configparser.ConfigParser(); c.read(\"Grid\"); "
                   "print(*[c[\"Cols\"][\"Pos%d\" % i] for i in range(3)])"),
            "1 2 0\n");
  // Puts the columns back in their first order, so that the order seen after loading must come
  // from the file.
  grid->MoveColumn(2, 0);
  grid->HideColumn(0);  // original column 0 stays hidden wherever it lands
  grid->LoadColPositions();
  EXPECT_EQ(Shown(), (std::vector<std::string>{"c1", "c2"}));
  grid->UnHideColumnsAll();
  EXPECT_EQ(Shown(), (std::vector<std::string>{"c1", "c2", "c0"}));
  // Positions that do not name every column raise and change nothing.
  Python("import configparser; c = configparser.ConfigParser(); c.optionxform = str; c.read(\"Grid\"); "
         "c[\"Cols\"][\"Pos1\"] = \"1\"; c.write(open(\"Grid\", \"w\"))");
  // The entries now read 1, 1, 0: column 1 is named twice and column 2 not at all.
  EXPECT_THROW(grid->LoadColPositions(), EVezIdidError);
  EXPECT_EQ(Shown(), (std::vector<std::string>{"c1", "c2", "c0"}));
}

}  // namespace
