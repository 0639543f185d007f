// XML files of the grid as its writer writes them and as either of its two readers takes
// them, and HTML pages with pictures: what a save or a load leaves behind.
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

#include "GridTestSupport.h"
#include "grid/XMLCellReader.h"

namespace {

class GridXMLAndHTMLFilesTest : public GridTest {
protected:
  GridXMLAndHTMLFilesTest() {
    std::string pattern = (std::filesystem::temp_directory_path() / "lorm-xmlhtml-XXXXXX").string();
    if (::mkdtemp(pattern.data())) dir = pattern;
  }
  ~GridXMLAndHTMLFilesTest() override {
    std::error_code ec;
    if (!dir.empty()) std::filesystem::remove_all(dir, ec);
  }
  void SetUp() override { ASSERT_FALSE(dir.empty()) << "no temporary folder"; }
  std::string Path(const std::string& Name) const { return dir + "/" + Name; }
  static void Put(const std::string& File, const std::string& Bytes) { std::ofstream(File, std::ios::binary) << Bytes; }
  static std::string Read(const std::string& File) {
    std::ifstream in(File, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  // A second grid on the form, as a fresh one loads a file.
  TDavEvadurAvuz* Fresh(int FixedRows, bool ExchangeFixed) {
    auto* g = new TDavEvadurAvuz(form);
    g->SetParent(form);
    g->SetFixedCols(0);
    g->SetFixedRows(FixedRows);
    g->ExportFixedCells = ExchangeFixed;
    return g;
  }
  // The grid's cells, row by row, "|" between cells and "\n" after each row.
  static std::string Cells(TDavEvadurAvuz* G) {
    std::string s;
    for (int r = 0; r < G->RowCount(); ++r) {
      for (int c = 0; c < G->ColCount(); ++c) s += (c ? "|" : "") + G->GetCellEx(c, r);
      s += "\n";
    }
    return s;
  }
  // What LoadFromXML raises, or "" when the file loads.
  static std::string LoadError(TDavEvadurAvuz* G, const std::string& File, bool Nested = false) {
    try {
      G->LoadFromXML(File, Nested);
    } catch (const Exception& e) {
      return e.Message();
    }
    return "";
  }
  std::string dir;
};

// Every option of the writer, for one, two and three columns: the file as SaveToXML writes
// it (each tag on a line of its own) loads back into the cells it was written from, and with
// the header row exchanged the header names the fields (a one-field record is one cell named
// after the record). An empty cell is only ever last in its row, where leaving it out or not
// quoting it keeps the cells in their columns.
TEST_F(GridXMLAndHTMLFilesTest, EveryWriterOptionRoundTripsForOneTwoAndThreeColumns) {
  const char* const texts[3][3] = {{"a&b", "<x> \"q\"", "é ü"}, {"1", "2", ""}, {" lead", "tail ", "100$"}};
  enum TNames { nNone, nAll, nFirst };
  TDavEvadurAvuz* back = Fresh(0, false);
  TDavEvadurAvuz* named = Fresh(1, true);
  for (int cols = 1; cols <= 3; ++cols)
    for (const TNames names : {nNone, nAll, nFirst})
      for (const bool writeEmpty : {true, false})
        for (const bool quote : {true, false})
          for (const char* encoding : {"ISO-8859-1", "UTF-8"}) {
            SCOPED_TRACE(std::to_string(cols) + " columns, names " + std::to_string(names) + (writeEmpty ? ", empty cells" : "") +
                         (quote ? ", quoted" : "") + ", " + encoding);
            grid->SetFixedCols(0);
            grid->SetFixedRows(0);
            grid->SetColCount(cols);
            grid->SetRowCount(3);
            grid->ExportFixedCells = false;
            grid->QuoteEmptyCells = quote;
            grid->XMLEncoding = encoding;
            std::string expected, header;
            for (int r = 0; r < 3; ++r) {
              for (int c = 0; c < cols; ++c) {
                const std::string text = r == 1 && c == cols - 1 ? "" : texts[r][c];
                grid->SetCellEx(c, r, text);
                expected += (c ? "|" : "") + text;
              }
              expected += "\n";
            }
            TStringList fieldNames;
            if (names == nAll)
              for (int c = 0; c < cols; ++c) fieldNames.Add("field_" + std::to_string(c));
            if (names == nFirst) fieldNames.Add("first");
            for (int c = 0; c < cols; ++c)
              header += std::string(c ? "|" : "") +
                        (cols == 1 ? "rec" : c < fieldNames.Count() ? fieldNames.Strings(c) : "FIELD" + std::to_string(c));
            const std::string file = Path("round.xml");
            grid->SaveToXML(file, "list", "rec", names == nNone ? nullptr : &fieldNames, writeEmpty);
            ASSERT_NE(Read(file).find("<rec>\r\n<"), std::string::npos) << Read(file);

            for (TDavEvadurAvuz* g : {back, named}) {
              g->Clear();
              g->QuoteEmptyCells = quote;
              ASSERT_EQ(LoadError(g, file), "");
            }
            EXPECT_EQ(Cells(back), expected) << Read(file);
            EXPECT_EQ(Cells(named), header + "\n" + expected) << Read(file);
          }
}

// Files that are well formed but draw warnings or namespace errors from the parser load with
// the same cells whichever reader takes them: as they are (the streaming reader) and with an
// entity they declare for a cell's text (the tree reader). A broken file is refused by both
// with the same error.
TEST_F(GridXMLAndHTMLFilesTest, BothReadersTakeOrRefuseAFileAlike) {
  const struct {
    const char* Name;
    const char* Declaration;
    const char* Body;  // "{v}" is the text "v", plain or through the entity
    const char* Cells;  // the header row, then the record's row; or the error
  } cases[] = {
      {"XML 1.1", "<?xml version=\"1.1\"?>", "<l><r><a>{v}</a><b>2</b></r></l>", "a|b\nv|2\n"},
      {"relative namespace name", "", "<l xmlns:p=\"rel/ns\"><r><p:a>{v}</p:a><b>2</b></r></l>", "p:a|b\nv|2\n"},
      {"undeclared prefixes", "", "<l><r><p:a>{v}</p:a><b q:x=\"3\">2</b></r></l>", "p:a|q:x|b\nv|3|2\n"},
      {"one attribute twice through two prefixes", "",
       "<l xmlns:p=\"urn:x\" xmlns:q=\"urn:x\"><r p:k=\"1\" q:k=\"2\"><a>{v}</a><b>2</b></r></l>", "p:k|q:k|a|b\n1|2|v|2\n"},
      {"all four", "<?xml version=\"1.1\"?>",
       "<l xmlns:p=\"rel\" xmlns:q=\"rel\"><r p:k=\"1\" q:k=\"2\"><s:a>{v}</s:a><b>2</b></r></l>", "p:k|q:k|s:a|b\n1|2|v|2\n"},
      {"broken after a warning", "<?xml version=\"1.1\"?>", "<l xmlns:p=\"rel\"><r><a>{v}</a></b></r></l>",
       "XMLDOM Parsing error 76 on line 1"},
      {"cut off after a '<'", "", "<l><r><a>{v}</a><b>2</b></r>\n<", "XMLDOM Parsing error 68 on line 2"},
      {"cut off in a record", "", "<l><r><a>{v}</a>\n<b>2</b>\n", "XMLDOM Parsing error 77 on line 3"},
  };
  for (const auto& c : cases) {
    std::string outcome[2];
    for (const bool entity : {false, true}) {
      SCOPED_TRACE(std::string(c.Name) + (entity ? " with an entity" : ""));
      std::string body = c.Body;
      body.replace(body.find("{v}"), 3, entity ? "&e;" : "v");
      const std::string file = Path("alike.xml");
      Put(file, std::string(c.Declaration) + (entity ? "<!DOCTYPE l [<!ENTITY e \"v\">]>" : "") + body);
      TDavEvadurAvuz* g = Fresh(1, true);
      g->SetCellEx(0, 1, "as it was");
      const std::string error = LoadError(g, file);
      outcome[entity] = error.empty() ? Cells(g) : error;
      if (!error.empty()) {
        EXPECT_EQ(g->GetCellEx(0, 1), "as it was");
      }
      delete g;
    }
    EXPECT_EQ(outcome[0], c.Cells) << c.Name;
    EXPECT_EQ(outcome[1], c.Cells) << c.Name << " with an entity";
  }
}

// A load takes at most MaxXMLNames distinct names: a file within the bound loads, a file past
// it is refused by either reader with the parser's error, the grid as it was.
TEST_F(GridXMLAndHTMLFilesTest, DistinctNamesAreBounded) {
  // Each record holds one field of a name of its own: one cell named after the record.
  const auto file = [&](std::size_t Names, bool Entity) {
    std::string x = Entity ? "<!DOCTYPE l [<!ENTITY e \"first\">]>\n<l>\n<r><a>&e;</a></r>\n" : "<l>\n<r><a>first</a></r>\n";
    for (std::size_t i = 0; i < Names; ++i) x += "<r><n" + std::to_string(i) + ">" + std::to_string(i) + "</n" + std::to_string(i) + "></r>\n";
    Put(Path("names.xml"), x + "</l>\n");
    return Path("names.xml");
  };
  for (const bool entity : {false, true}) {
    SCOPED_TRACE(entity ? "tree reader" : "streaming reader");
    TDavEvadurAvuz* g = Fresh(0, false);
    ASSERT_EQ(LoadError(g, file(MaxXMLNames - 100, entity)), "");
    EXPECT_EQ(g->GetCellEx(0, 0), "first");
    EXPECT_EQ(g->GetCellEx(0, static_cast<int>(MaxXMLNames) - 100), std::to_string(MaxXMLNames - 101));
    g->SetCellEx(0, 0, "as it was");
    const std::string error = LoadError(g, file(MaxXMLNames, entity));
    EXPECT_EQ(error.rfind("XMLDOM Parsing error 2 on line ", 0), 0u) << error;
    EXPECT_EQ(g->GetCellEx(0, 0), "as it was");
    delete g;
  }
}

// A file of ever new names (elements, attributes, instruction targets, namespace prefixes;
// read by either reader) is refused in about the same time at 2 MB and at 8 MB: the load
// stops at the bound, where the parser's name dictionary would otherwise make the time grow
// with the square of the size (an 8 MB file of element names took half a minute).
TEST_F(GridXMLAndHTMLFilesTest, FilesOfNewNamesAreRefusedInTimeThatDoesNotGrowWithTheirSize) {
  const struct {
    const char* Name;
    const char* Head;
    std::function<std::string(std::size_t)> Item;
  } shapes[] = {
      {"elements", "<l>", [](std::size_t i) { return "<n" + std::to_string(i) + "/>"; }},
      {"elements, tree reader", "<!DOCTYPE l [<!ENTITY e \"x\">]><l><r><a>&e;</a></r>", [](std::size_t i) { return "<n" + std::to_string(i) + "/>"; }},
      {"attributes", "<l>", [](std::size_t i) { return "<r a" + std::to_string(i) + "=\"\"/>"; }},
      {"instructions", "<l>", [](std::size_t i) { return "<?p" + std::to_string(i) + "?>"; }},
      {"prefixes", "<l>", [](std::size_t i) { return "<r xmlns:p" + std::to_string(i) + "=\"u\"/>"; }},
  };
  for (const auto& shape : shapes) {
    SCOPED_TRACE(shape.Name);
    double seconds[2] = {};
    for (const int megabytes : {2, 8}) {
      std::string x = shape.Head;
      for (std::size_t i = 0; x.size() < (std::size_t(megabytes) << 20); ++i) x += shape.Item(i);
      Put(Path("new-names.xml"), x + "</l>");
      TDavEvadurAvuz* g = Fresh(0, false);
      const auto start = std::chrono::steady_clock::now();
      const std::string error = LoadError(g, Path("new-names.xml"));
      seconds[megabytes == 8] = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
      EXPECT_EQ(error.rfind("XMLDOM Parsing error 2 on line ", 0), 0u) << megabytes << " MB: " << error;
      delete g;
    }
    EXPECT_LT(seconds[1], 3 * seconds[0] + 0.5) << "2 MB: " << seconds[0] << " s, 8 MB: " << seconds[1] << " s";
  }
}

// A page with pictures whose place in the images folder is held by a folder: the save raises
// "Cannot Create file" and leaves the old page, the old pictures and the folder as they were,
// whichever picture cannot take its place. Once the place is free the save writes them all.
TEST_F(GridXMLAndHTMLFilesTest, HTMLSaveThatCannotPlaceAPictureKeepsThePageAndTheFolder) {
  grid->SetColCount(3);
  grid->SetRowCount(3);
  TBitmap bmp;
  bmp.SetSize(8, 8);
  grid->AddBitmap(1, 1, &bmp, false, haLeft, vaTop);
  grid->AddBitmap(2, 1, &bmp, false, haLeft, vaTop);
  const std::string page = Path("report.html"), images = Path("images");
  const auto entries = [](const std::string& Folder) {
    std::vector<std::string> r;
    for (const auto& e : std::filesystem::directory_iterator(Folder)) r.push_back(e.path().filename().string());
    std::sort(r.begin(), r.end());
    return r;
  };
  for (const int blocked : {1, 2}) {
    SCOPED_TRACE("img" + std::to_string(blocked) + ".jpg is a folder");
    std::filesystem::remove_all(images);
    std::filesystem::create_directories(images);
    Put(page, "old page");
    const std::string other = images + "/img" + std::to_string(3 - blocked) + ".jpg", folder = images + "/img" + std::to_string(blocked) + ".jpg";
    Put(other, "old picture");
    std::filesystem::create_directory(folder);
    Put(folder + "/inside", "kept");
    try {
      grid->SaveToHTML(page);
      ADD_FAILURE() << "no error";
    } catch (const EVezIdidError& e) {
      EXPECT_EQ(e.Message(), "Cannot Create file " + page);
    }
    EXPECT_EQ(Read(page), "old page");
    EXPECT_EQ(entries(dir), (std::vector<std::string>{"images", "report.html"}));
    EXPECT_EQ(entries(images), (std::vector<std::string>{"img1.jpg", "img2.jpg"}));
    EXPECT_EQ(Read(other), "old picture");
    EXPECT_EQ(entries(folder), std::vector<std::string>{"inside"});
    EXPECT_EQ(Read(folder + "/inside"), "kept");
  }
  std::filesystem::remove_all(images + "/img2.jpg");
  grid->SaveToHTML(page);
  EXPECT_NE(Read(page).find("images/img2.jpg"), std::string::npos);
  EXPECT_EQ(entries(images), (std::vector<std::string>{"img1.jpg", "img2.jpg"}));
  for (const char* name : {"/img1.jpg", "/img2.jpg"}) {
    TJPEGImage jpeg;
    EXPECT_NO_THROW(jpeg.LoadFromFile(images + name)) << name;
  }
}

}  // namespace
