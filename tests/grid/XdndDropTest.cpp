// Drops from other programs through the back end's bridge (the part of the XDND target that
// does not need a display): the offered types reach the grid as text, files and links;
// malformed or refused data does nothing.
#include <cctype>
#include <cstdio>
#include <fstream>
#include <functional>
#include <map>

#include "GridTestSupport.h"
#include "grid/VezIdidDragDrop.h"
#include "platform/rtl/MessageService.h"
#include "tests/support/TempFolder.h"

namespace xdndbridge {
bool ParseUriList(const std::string& list, std::vector<std::string>& names);
void Enter(const std::vector<std::string>& types);
unsigned Over(int x, int y, unsigned okEffects);
void Leave();
unsigned Drop(int x, int y, unsigned okEffects,
              const std::function<bool(const std::string& type, std::string& bytes)>& fetch);
}  // namespace xdndbridge

namespace {

TEST(XdndUriList, LocalFilesDecodedAndMalformedListsRefused) {
  struct Case { std::string list; bool ok; std::vector<std::string> names; } cases[] = {
      {"file:///tmp/a%20b.csv\r\n", true, {"/tmp/a b.csv"}},
      {"# comment\r\nhttp://x/y\r\nfile://localhost/%D0%BC.csv\r\n", true, {"/м.csv"}},
      {"file:///bad%zz\r\n", false, {}},
      {"file:///cut%2\r\n", false, {}},
      {"file:///a%00b\r\n", false, {}},
      {"file://otherhost/x\r\n", false, {}},
  };
  for (auto& c : cases) {
    std::vector<std::string> names;
    EXPECT_EQ(xdndbridge::ParseUriList(c.list, names), c.ok) << c.list;
    if (c.ok) {
      EXPECT_EQ(names, c.names);
    }
  }
  std::string many;
  for (int i = 0; i <= 10000; ++i) many += "file:///f\r\n";
  std::vector<std::string> names;
  EXPECT_FALSE(xdndbridge::ParseUriList(many, names));
}

class XdndDropTest : public GridTest {
protected:
  XdndDropTest() {
    grid->SetBounds(10, 10, 420, 300);
    grid->SetColCount(4);
    grid->SetRowCount(6);
    grid->HandleNeeded();
    grid->Navigation()->AllowClipboardAlways = true;
    grid->DragDropSettings()->SetOleDropTarget(true);
  }
  // Enter, one position over cell (c, r), the drop; the blocks answer the fetches.
  unsigned DropOn(int c, int r, const std::vector<std::string>& types, std::map<std::string, std::string> blocks) {
    const TRect cr = grid->CellRect(c, r);
    const TPoint p = grid->ClientToScreen(TPoint{cr.Left + 5, cr.Top + 5});
    xdndbridge::Enter(types);
    const unsigned offered = xdndbridge::Over(p.X, p.Y, DROPEFFECT_COPY);
    if (!offered) {
      xdndbridge::Leave();
      return 0;
    }
    return xdndbridge::Drop(p.X, p.Y, offered, [&](const std::string& t, std::string& b) {
      auto it = blocks.find(t);
      if (it == blocks.end()) return false;
      b = it->second;
      return true;
    });
  }
};

TEST_F(XdndDropTest, Utf8TextDropsIntoTwoCells) {
  EXPECT_EQ(DropOn(1, 2, {"text/plain;charset=utf-8", "UTF8_STRING"}, {{"text/plain;charset=utf-8", "Метан\t1,5"}}),
            unsigned(DROPEFFECT_COPY));
  EXPECT_EQ(grid->Cells(1, 2), "Метан");
  EXPECT_EQ(grid->Cells(2, 2), "1,5");
}

TEST_F(XdndDropTest, ACsvFileLoadsItsCells) {
  const std::string name = TestTempDir() + "газы.csv";
  std::ofstream(name) << "\"Имя\",\"a,b\"\r\n\"Метан \"\"x\"\"\",1\r\n";
  std::string uri = "file://";
  for (unsigned char ch : name) {
    char buf[4];
    std::snprintf(buf, sizeof buf, "%%%02X", ch);
    uri += (std::isalnum(ch) || ch == '/' || ch == '.' || ch == '_') ? std::string(1, char(ch)) : std::string(buf);
  }
  EXPECT_EQ(DropOn(1, 1, {"text/uri-list"}, {{"text/uri-list", uri + "\r\n"}}), unsigned(DROPEFFECT_COPY));
  EXPECT_EQ(grid->Cells(0, 0), "Имя");
  EXPECT_EQ(grid->Cells(1, 0), "a,b");
  EXPECT_EQ(grid->Cells(0, 1), "Метан \"x\"");
  std::remove(name.c_str());
}

// A file the grid cannot load reaches the user as the grid's own error, once the exchange
// with the other program is over (that program hears that nothing was dropped).
TEST_F(XdndDropTest, AFileTheGridCannotLoadReportsTheGridsError) {
  std::vector<std::string> boxes;
  struct Restore {
    TMessageBoxHandler Previous;
    ~Restore() { SetMessageBoxHandler(std::move(Previous)); }
  } restore{SetMessageBoxHandler([&](const std::string& text, const std::string&, int) {
    boxes.push_back(text);
    return IDOK;
  })};
  struct Case { std::string name; const char* bytes; } cases[] = {
      {"нет-такого.csv", nullptr},              // gone before the drop
      {"пустой.csv", ""},                       // "File is empty"
      {"книга.xls", "not a workbook at all"},  // not a workbook
  };
  for (const Case& c : cases) {
    const std::string name = TestTempDir() + c.name;
    std::remove(name.c_str());
    if (c.bytes) std::ofstream(name) << c.bytes;
    // What the grid raises when asked to load the file itself.
    std::string expected;
    try {
      if (c.name.ends_with(".csv")) grid->LoadFromCSV(name, -1);
      else grid->LoadFromXLS(name);
    } catch (const std::exception& e) {
      expected = e.what();
    }
    ASSERT_FALSE(expected.empty()) << c.name;
    grid->SetCellEx(1, 1, "kept");
    boxes.clear();
    std::string uri = "file://";
    for (unsigned char ch : name) {
      char buf[4];
      std::snprintf(buf, sizeof buf, "%%%02X", ch);
      uri += (std::isalnum(ch) || ch == '/' || ch == '.' || ch == '_') ? std::string(1, char(ch)) : std::string(buf);
    }
    EXPECT_EQ(DropOn(1, 1, {"text/uri-list"}, {{"text/uri-list", uri + "\r\n"}}), 0u) << c.name;
    EXPECT_TRUE(boxes.empty()) << "reported while the other program still waits: " << c.name;
    Application->ProcessMessages();
    ASSERT_EQ(boxes.size(), 1u) << c.name;
    EXPECT_EQ(boxes[0].rfind(expected, 0), 0u) << boxes[0] << " / " << expected;
    EXPECT_EQ(grid->Cells(1, 1), "kept") << c.name;
    Application->ProcessMessages();
    EXPECT_EQ(boxes.size(), 1u) << "reported once: " << c.name;
    std::remove(name.c_str());
  }
}

// A drop handler that raises: the other program hears that nothing was dropped, the handler's
// error reaches the user once through the application's report, the cell keeps its text and the
// drop indicator shown while the drag moved over the grid is gone.
TEST_F(XdndDropTest, AHandlerThatRaisesIsReportedAndLeavesNoIndicator) {
  TMessageBoxRecorder boxes;
  std::u16string moz = u"https://example.org/\nExample";
  struct Case { const char* type; std::string bytes; const char* error; } cases[] = {
      {"text/plain;charset=utf-8", "Метан\t1,5", "Текст не принят"},
      {"text/x-moz-url", std::string(reinterpret_cast<const char*>(moz.data()), moz.size() * 2), "Ссылка не принята"},
      {"text/uri-list", "file:///tmp/gases.csv\r\n", "Файл не принят"},
  };
  const TRect cr = grid->CellRect(1, 2);
  const TPoint p = grid->ClientToScreen(TPoint{cr.Left + 5, cr.Top + 5});
  for (const Case& c : cases) {
    // Only the handler of the case's kind raises; the others refuse (a link also comes as text).
    const auto raise = [&](const char* kind, bool& Allow) {
      if (std::string(kind) == c.error) throw EVezIdidError(c.error);
      Allow = false;
    };
    grid->OnOleDrop = [&](TObject*, int, int, const std::string&, bool& a) { raise("Текст не принят", a); };
    grid->OnOleDropURL = [&](TObject*, int, int, const std::string&, bool& a) { raise("Ссылка не принята", a); };
    grid->OnOleDropFile = [&](TObject*, int, int, const std::string&, bool& a) { raise("Файл не принят", a); };
    grid->SetCellEx(1, 2, "kept");
    boxes.Clear();
    xdndbridge::Enter({c.type});
    xdndbridge::Over(p.X, p.Y, DROPEFFECT_COPY);
    ASSERT_NE(xdndbridge::Over(p.X, p.Y, DROPEFFECT_COPY), 0u) << c.type;
    ASSERT_TRUE(grid->ArrowWindow(arrLeft) && grid->ArrowWindow(arrLeft)->Visible()) << c.type;
    EXPECT_EQ(xdndbridge::Drop(p.X, p.Y, DROPEFFECT_COPY, [&](const std::string& t, std::string& b) {
                if (t != c.type) return false;
                b = c.bytes;
                return true;
              }),
              0u)
        << c.type;
    EXPECT_FALSE(grid->ArrowWindow(arrLeft)->Visible()) << c.type;
    EXPECT_TRUE(boxes.Shown().empty()) << "reported while the other program still waits: " << c.type;
    Application->ProcessMessages();
    ASSERT_EQ(boxes.Shown().size(), 1u) << c.type;
    EXPECT_EQ(boxes.Shown()[0].Text.rfind(c.error, 0), 0u) << boxes.Shown()[0].Text;
    EXPECT_EQ(grid->Cells(1, 2), "kept") << c.type;
  }
}

TEST_F(XdndDropTest, ALinkGoesInAsLinkAndText) {
  std::vector<std::string> urls;
  grid->OnOleDropURL = [&](TObject*, int, int, const std::string& u, bool&) { urls.push_back(u); };
  std::u16string moz = u"https://example.org/\nExample";
  std::string bytes(reinterpret_cast<const char*>(moz.data()), moz.size() * 2);
  DropOn(1, 3, {"text/x-moz-url"}, {{"text/x-moz-url", bytes}});
  EXPECT_EQ(urls, std::vector<std::string>{"https://example.org/"});
  EXPECT_EQ(grid->Cells(1, 3), "https://example.org/");
}

TEST_F(XdndDropTest, AMalformedUriListOrARefusedBlockChangesNothing) {
  DropOn(1, 1, {"text/uri-list"}, {{"text/uri-list", "file:///x%zz\r\n"}});
  DropOn(1, 1, {"text/plain;charset=utf-8"}, {});  // the other program gave nothing (too big)
  for (int r = 0; r < grid->RowCount(); ++r)
    for (int c = 0; c < grid->ColCount(); ++c) EXPECT_EQ(grid->Cells(c, r), "") << c << " " << r;
}

}  // namespace
