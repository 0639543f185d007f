// Access databases that are damaged, large or queried wrongly: the grid reads them through
// mdbtools, which can crash on a damaged file; the program must survive with an error and the
// grid as it was.
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "OfficeLoadTestSupport.h"

namespace {
class OfficeMDBTest : public OfficeLoadTest {
protected:
  OfficeMDBTest() : OfficeLoadTest("lorm-mdb-") {}

  // The sample database (table "Items": Name, Qty) as the file Name; Args go to the script
  // as its rows ("name=qty" each).
  std::string Fixture(const std::string& Name, const std::string& Args = "") {
    const std::string path = Temp(Name);
    const std::string script = std::string(LORM_SOURCE_DIR) + "/scripts/make_jet4_fixture.py";
    EXPECT_EQ(std::system(("/usr/bin/python3 '" + script + "' '" + path + "' " + Args + " >/dev/null 2>&1").c_str()), 0);
    return path;
  }
  // A copy of the sample database with some bytes changed (file offset, new value).
  std::string Damaged(const std::string& Name, const std::vector<std::pair<std::size_t, std::uint8_t>>& Bytes) {
    const std::string path = Fixture(Name);
    std::fstream f(path, std::ios::in | std::ios::out | std::ios::binary);
    for (const auto& [offset, value] : Bytes) {
      f.seekp(static_cast<std::streamoff>(offset));
      f.put(static_cast<char>(value));
    }
    return path;
  }

  void ExpectSampleLoaded() {
    EXPECT_EQ(grid->ColCount(), 3);
    EXPECT_EQ(grid->GetCellEx(1, 1), "Name");
    EXPECT_EQ(grid->GetCellEx(2, 1), "Qty");
    EXPECT_EQ(grid->GetCellEx(1, 2), "Манометр");
    EXPECT_EQ(grid->GetCellEx(2, 3), "12");
    EXPECT_EQ(grid->GetCellEx(2, 4), "-7");
    EXPECT_EQ(grid->GetCellEx(1, 5), "gauge");
    EXPECT_EQ(grid->RowCount(), 6);
  }
};

// Bytes changed in the sample database on which the library crashed while reading the
// catalog (the first three) or the table's rows after the catalog (the last two).
struct TDamage {
  const char* Label;
  std::vector<std::pair<std::size_t, std::uint8_t>> Bytes;
};
const TDamage kDamages[] = {
    {"catalog-one-byte", {{0x2037, 51}}},
    {"catalog-other-value", {{0x2037, 127}}},
    {"catalog-two-bytes", {{0x2003, 1}, {0x2037, 127}}},
    {"rows-one-byte", {{0x5037, 128}}},
    {"rows-four-bytes", {{0x5006, 128}, {0x502c, 128}, {0x5037, 128}, {0x503f, 255}}},
};

TEST_F(OfficeMDBTest, DamagedDatabaseRaisesAndLeavesTheGridAsItWas) {
  PrepareGrid();
  for (const TDamage& d : kDamages) {
    SCOPED_TRACE(d.Label);
    const std::string db = Damaged(std::string(d.Label) + ".mdb", d.Bytes);
    const std::string before = Snapshot();
    EXPECT_EQ(Raised<EVezIdidError>([&] { grid->LoadFromMDBTable(db, "Items"); }), "Cannot open database " + db);
    EXPECT_EQ(Snapshot(), before);
    EXPECT_EQ(Raised<EVezIdidError>([&] { grid->LoadFromMDBSQL(db, "SELECT Name FROM Items WHERE Qty > 1"); }),
              "Cannot open database " + db);
    EXPECT_EQ(Snapshot(), before);
  }
  // The program goes on, and a sound database loads into the same grid.
  grid->LoadFromMDBTable(Fixture("good.mdb"), "Items");
  ExpectSampleLoaded();
}

TEST_F(OfficeMDBTest, QueryErrorsCarryTheEnginesTextAndChangeNothing) {
  const std::string db = Fixture("good.mdb");
  PrepareGrid();
  const std::string before = Snapshot();
  const std::pair<std::function<void()>, std::string> cases[] = {
      {[&] { grid->LoadFromMDBSQL(db, "SELEC nonsense"); }, "Got no result for 'SELEC nonsense' command"},
      {[&] { grid->LoadFromMDBSQL(db, "SELECT Nope FROM Items"); }, "Got no result for 'SELECT Nope FROM Items' command"},
      {[&] { grid->LoadFromMDBTable(db, "Items WHERE 1=0"); },
       "Got no result for 'SELECT * FROM [Items WHERE 1=0]' command"},
      {[&] { grid->LoadFromMDBTable(db, "Nothing"); }, "Got no result for 'SELECT * FROM [Nothing]' command"},
  };
  for (const auto& [load, message] : cases) {
    EXPECT_EQ(Raised<EVezIdidError>(load), message);
    EXPECT_EQ(Snapshot(), before);
  }
  grid->LoadFromMDBTable(db, "Items");
  ExpectSampleLoaded();
}

TEST_F(OfficeMDBTest, TableOfManyPagesLoadsWhole) {
  // About 90 KB of text in all: more than a pipe holds at once.
  std::string args;
  const std::string tail(100, 'x');
  for (int i = 0; i < 700; ++i) {
    char name[32];
    std::snprintf(name, sizeof name, "Счётчик-%04d-", i);
    args += "'" + std::string(name) + tail + "=" + std::to_string(i * 3 - 50) + "' ";
  }
  const std::string db = Fixture("big.mdb", args);
  grid->SetColCount(2);
  grid->SetRowCount(2);
  grid->SetFixedCols(0);
  grid->SetFixedRows(1);
  grid->LoadFromMDBTable(db, "Items");
  ASSERT_EQ(grid->RowCount(), 701);
  EXPECT_EQ(grid->ColCount(), 2);
  EXPECT_EQ(grid->GetCellEx(0, 0), "Name");
  EXPECT_EQ(grid->GetCellEx(0, 1), "Счётчик-0000-" + tail);
  EXPECT_EQ(grid->GetCellEx(1, 1), "-50");
  EXPECT_EQ(grid->GetCellEx(0, 350), "Счётчик-0349-" + tail);
  EXPECT_EQ(grid->GetCellEx(0, 700), "Счётчик-0699-" + tail);
  EXPECT_EQ(grid->GetCellEx(1, 700), "2047");
}

TEST_F(OfficeMDBTest, LoadsLeaveNoProcessOrDescriptorBehind) {
  const std::string good = Fixture("good.mdb");
  const std::string damaged = Damaged("damaged.mdb", {{0x2037, 51}});
  PrepareGrid();
  grid->LoadFromMDBTable(good, "Items");  // opens what the first load opens once for the process
  const int descriptors = OpenDescriptors();
  for (int i = 0; i < 3; ++i) {
    grid->LoadFromMDBTable(good, "Items");
    EXPECT_THROW(grid->LoadFromMDBTable(damaged, "Items"), EVezIdidError);
    EXPECT_THROW(grid->LoadFromMDBSQL(good, "SELEC nonsense"), EVezIdidError);
    EXPECT_THROW(grid->LoadFromMDBTable(Temp("missing.mdb"), "Items"), EVezIdidError);
  }
  EXPECT_EQ(OpenDescriptors(), descriptors);
  // Every child that a load started has been waited for: none is left, running or ended.
  int status = 0;
  errno = 0;
  EXPECT_EQ(::waitpid(-1, &status, WNOHANG), -1);
  EXPECT_EQ(errno, ECHILD);
}
}  // namespace
