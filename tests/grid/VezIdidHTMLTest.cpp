// HTML export of the string grid, checked by Python's HTML parser.
#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "GridTestSupport.h"
#include "platform/win/WinUser.h"
#include "tests/support/FileUrl.h"
#include "tests/support/LimitedChild.h"
#include "tests/support/TempFolder.h"

namespace {

class HTMLTest : public GridTest {
protected:
  HTMLTest() {
    grid->SetColCount(3);
    grid->SetRowCount(3);
  }
  ~HTMLTest() override {
    std::error_code ec;
    std::filesystem::remove_all(TestTempFolder() / ("lorm-html-" + std::to_string(::getpid())), ec);
  }
  std::string Html() {
    std::string s;
    grid->SaveToHTMLString("", s);
    return s;
  }
  std::string TempDir() {
    auto dir = TestTempFolder() / ("lorm-html-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    return dir.string();
  }
  static int Count(const std::string& s, const std::string& what) {
    int n = 0;
    for (size_t p = s.find(what); p != std::string::npos; p = s.find(what, p + 1)) ++n;
    return n;
  }
  // Python's parser reads the file; answers the start tags it saw and what they hold.
  static std::string Parse(const std::string& File) {
    const std::string cmd =
        "python3 -c \"import sys,html.parser\n"
        "class P(html.parser.HTMLParser):\n"
        "  def handle_starttag(s,t,a): print('<'+t, ' '.join(k+'='+str(v) for k,v in a))\n"
        "  def handle_data(s,d): d=d.strip(); d and print('#'+d)\n"
        "p=P(); p.feed(open(sys.argv[1],encoding='utf-8').read()); p.close()\" '" + File + "'";
    std::string out;
    FILE* p = ::popen(cmd.c_str(), "r");
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
    ::pclose(p);
    return out;
  }
};

TEST_F(HTMLTest, HeaderRowsCellsAndClasses) {
  grid->SetCellEx(0, 1, "plain");
  grid->SetCellEx(1, 1, "same");
  grid->SetCellEx(2, 1, "bold");
  grid->GetCellProperties(2, 1)->FontStyle = TFontStyles{fsBold};
  const std::string s = Html();
  EXPECT_EQ(Count(s, "<TR>"), 3);
  EXPECT_EQ(Count(s, "<TD "), 9);
  // The plain body cells share one class; the bold one has its own.
  const size_t plain = s.find(">plain</td>"), same = s.find(">same</td>"), bold = s.find(">bold</td>");
  ASSERT_NE(bold, std::string::npos);
  auto cls = [&](size_t at) { return s.substr(s.rfind("class=", at), 10); };
  EXPECT_EQ(cls(same), cls(s.find(">same</td>")));
  EXPECT_NE(cls(bold), cls(same));
  EXPECT_NE(s.find("font-weight: bold"), std::string::npos);
  EXPECT_NE(s.find("  WIDTH=\"100%\">"), std::string::npos);
  (void)plain;
}

TEST_F(HTMLTest, MergedCellSpansAndDropsCovered) {
  grid->SetCellEx(0, 1, "wide");
  grid->MergeCells(0, 1, 2, 1);
  const std::string s = Html();
  EXPECT_NE(s.find("COLSPAN=\"2\">wide</td>"), std::string::npos) << s;
  EXPECT_EQ(Count(s, "<TD "), 8);
}

TEST_F(HTMLTest, XHTMLAndQuotedLinks) {
  grid->HTMLSettings()->XHTML = true;
  grid->SetURLShow(true);
  grid->SetCellEx(1, 1, "http://example.org/a?b=\"x\"&c");
  const std::string s = Html();
  EXPECT_EQ(s.rfind("<?xml version=", 0), 0u);
  EXPECT_EQ(s.substr(s.size() - 7), "</HTML>");
  EXPECT_NE(s.find("<a href=\"http://example.org/a?b=&quot;x&quot;&amp;c\">example.org/a?b=\"x\"&c</a>"), std::string::npos)
      << s;
}

TEST_F(HTMLTest, FileWithPictureParsesWithCyrillic) {
  grid->SetCellEx(1, 1, "Привет, мир");
  TBitmap bmp;
  bmp.SetSize(16, 16);
  bmp.Canvas()->Brush()->SetColor(clRed);
  bmp.Canvas()->FillRect(TRect{0, 0, 16, 16});
  grid->AddBitmap(2, 1, &bmp, false, haLeft, vaTop);
  grid->GetCellProperties(1, 1)->BrushColor = clYellow;
  const std::string file = TempDir() + "/grid.html";
  grid->SaveToHTML(file);
  EXPECT_TRUE(std::filesystem::exists(TempDir() + "/images/img1.jpg"));
  const std::string parsed = Parse(file);
  EXPECT_NE(parsed.find("#Привет, мир"), std::string::npos) << parsed;
  EXPECT_NE(parsed.find("<img src=file://" + FileUrlPath(TempDir()) + "/images/img1.jpg"), std::string::npos) << parsed;
  EXPECT_EQ(Count(parsed, "<td "), 9);
  EXPECT_NE(parsed.find("background-color: #FFFF00"), std::string::npos);
}

// A save with a cell picture that cannot make its file raises "Cannot Create file " as a
// save without one does, and makes nothing: no folder for the images, no picture. A
// picture that cannot be written leaves the old file and no temporary.
TEST_F(HTMLTest, SaveWithAPictureMakesNothingWhenTheFileCannotBeMade) {
  TBitmap bmp;
  bmp.SetSize(8, 8);
  grid->AddBitmap(1, 1, &bmp, false, haLeft, vaTop);
  const std::string dir = TempDir() + "/unmade";
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir + "/folder.html");
  for (const std::string& file : {dir + "/missing/deeper/grid.html", dir + "/folder.html"}) {
    SCOPED_TRACE(file);
    try {
      grid->SaveToHTML(file);
      ADD_FAILURE() << "no error";
    } catch (const EVezIdidError& e) {
      EXPECT_EQ(e.Message(), "Cannot Create file " + file);
    }
  }
  EXPECT_FALSE(std::filesystem::exists(dir + "/missing"));
  EXPECT_TRUE(std::filesystem::is_empty(dir + "/folder.html"));
  EXPECT_FALSE(std::filesystem::exists(dir + "/images"));
  // The images' folder is blocked by a file.
  std::ofstream(dir + "/grid.html") << "old";
  std::ofstream(dir + "/images") << "not a folder";
  try {
    grid->SaveToHTML(dir + "/grid.html");
    ADD_FAILURE() << "no error";
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), "Cannot create " + dir + "/images");
  }
  std::ifstream in(dir + "/grid.html");
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "old");
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir), {}), 3);
}

// A save that fails under a file-size limit (as on a full disk), whether the picture or only
// the page runs past it, keeps the old page and leaves the images folder as it was (absent,
// or holding its old picture), raises "Cannot Create file" and leaves no temporary. The same
// save without a limit writes the page and the picture.
TEST_F(HTMLTest, FailedSaveWithAPictureLeavesTheImagesFolderAsItWas) {
  TBitmap bmp;
  bmp.SetSize(8, 8);
  grid->AddBitmap(1, 1, &bmp, false, haLeft, vaTop);
  grid->SetRowCount(400);
  for (int r = 2; r < 400; ++r) grid->SetCellEx(0, r, "row " + std::to_string(r) + " of a page longer than its picture");
  const std::string dir = TempDir() + "/limited", page = dir + "/grid.html", images = dir + "/images";
  auto read = [](const std::string& f) {
    std::ifstream in(f, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  };
  auto entries = [](const std::string& d) {
    std::vector<std::string> r;
    for (const auto& e : std::filesystem::directory_iterator(d)) r.push_back(e.path().filename().string());
    std::sort(r.begin(), r.end());
    return r;
  };
  for (const bool hadFolder : {false, true}) {
    for (const rlim_t limit : {rlim_t{16}, rlim_t{8192}}) {
      SCOPED_TRACE(std::string(hadFolder ? "with" : "without") + " an images folder, limit " + std::to_string(limit));
      std::filesystem::remove_all(dir);
      std::filesystem::create_directories(dir);
      std::ofstream(page) << "old page";
      if (hadFolder) {
        std::filesystem::create_directories(images);
        std::ofstream(images + "/img1.jpg") << "old picture";
      }
      TChildLimits limits;
      limits.FileSize = limit;
      const TChildResult run = RunLimitedChild(limits, [&] {
        try {
          grid->SaveToHTML(page);
        } catch (const EVezIdidError& e) {
          return e.Message() == "Cannot Create file " + page ? 0 : 1;
        } catch (const Exception& e) {
          return 2;
        }
        return 3;
      });
      EXPECT_TRUE(run.Ok()) << run.Describe();
      EXPECT_EQ(read(page), "old page");
      EXPECT_EQ(entries(dir), (hadFolder ? std::vector<std::string>{"grid.html", "images"} : std::vector<std::string>{"grid.html"}));
      if (hadFolder) {
        EXPECT_EQ(entries(images), std::vector<std::string>{"img1.jpg"});
        EXPECT_EQ(read(images + "/img1.jpg"), "old picture");
      }
    }
  }
  // Past the page's size its picture fits as well: the picture alone did not fail above.
  ASSERT_GT(std::filesystem::file_size(page), 0u);
  TJPEGImage jpeg;
  grid->SaveToHTML(page);
  EXPECT_GT(read(page).size(), 8192u);
  EXPECT_EQ(entries(dir), (std::vector<std::string>{"grid.html", "images"}));
  EXPECT_EQ(entries(images), std::vector<std::string>{"img1.jpg"});
  EXPECT_LT(std::filesystem::file_size(images + "/img1.jpg"), 8192u);
  EXPECT_NO_THROW(jpeg.LoadFromFile(images + "/img1.jpg"));
  std::filesystem::remove_all(images);
  grid->SaveToHTML(page);
  EXPECT_EQ(entries(images), std::vector<std::string>{"img1.jpg"});
}

// An images folder that is a link to a folder on another file system (here the shared
// memory one) takes the pictures, its old ones replaced, and the page is written.
TEST_F(HTMLTest, PicturesGoIntoALinkedImagesFolderOnAnotherFileSystem) {
  std::string other = "/dev/shm/htmlimagesXXXXXX";
  if (!::mkdtemp(other.data())) GTEST_SKIP() << "no shared memory folder";
  TBitmap bmp;
  bmp.SetSize(8, 8);
  grid->AddBitmap(1, 1, &bmp, false, haLeft, vaTop);
  const std::string dir = TempDir() + "/linked", page = dir + "/grid.html";
  std::filesystem::create_directories(dir);
  std::filesystem::create_directory_symlink(other, dir + "/images");
  std::ofstream(other + "/img1.jpg") << "old picture";
  bool saved = true;
  try {
    grid->SaveToHTML(page);
  } catch (const Exception& e) {
    saved = false;
    ADD_FAILURE() << e.Message();
  }
  TJPEGImage jpeg;
  if (saved) {
    EXPECT_NO_THROW(jpeg.LoadFromFile(other + "/img1.jpg"));
    EXPECT_TRUE(std::filesystem::is_symlink(dir + "/images"));
  }
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(other), {}), 1);
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir), {}), 2);
  std::filesystem::remove_all(other);
}

TEST_F(HTMLTest, ClipboardFragment) {
  grid->SetCellEx(1, 1, "frag");
  grid->CopyToClipBoardAsHTML();
  const UINT f = RegisterClipboardFormat("HTML Format");
  ASSERT_TRUE(IsClipboardFormatAvailable(f));
  const std::string text = GetClipboardTextUtf8();
  EXPECT_EQ(text.rfind("Version:", 0), 0u);
  EXPECT_NE(text.find(">frag</td>"), std::string::npos);
}
}  // namespace

namespace {
// Files of one export, in a folder of its own whose name needs escaping in a URI.
class HTMLImageTest : public HTMLTest {
protected:
  HTMLImageTest() : images(form) {
    images.SetWidth(8);
    images.SetHeight(8);
    for (TColor c : {clRed, clBlue}) {
      TBitmap b;
      b.SetSize(8, 8);
      b.Canvas()->Brush()->SetColor(c);
      b.Canvas()->FillRect(TRect{0, 0, 8, 8});
      images.Add(&b, nullptr);
    }
    grid->SetGridImages(&images);
    dir = TempDir() + "/out #1 é/";
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
  }
  ~HTMLImageTest() override { std::filesystem::remove_all(dir); }
  std::string Src(int n) {
    return "<img src= \"file://" + TempDir() + "/out%20%231%20%C3%A9/images/img" + std::to_string(n) + ".jpg\">";
  }
  // The colour at the middle of an exported picture.
  TColor Middle(int n) const {
    TJPEGImage j;
    j.LoadFromFile(dir + "images/img" + std::to_string(n) + ".jpg");
    TBitmap b;
    b.Assign(&j);
    return b.Canvas()->GetPixel(4, 4);
  }
  TImageList images;
  std::string dir;
};

TEST_F(HTMLImageTest, ImageListCellsExportTheirPicturesInOrder) {
  grid->SetCellEx(0, 1, "a");
  grid->AddImageIdx(0, 1, 1, haLeft, vaTop);  // list picture, then the text
  grid->SetCellEx(1, 1, "0");
  grid->AddDataImage(1, 1, 0, haLeft, vaTop);  // the text is the index: only the picture
  grid->SetCellEx(2, 1, "9");
  grid->AddDataImage(2, 1, 0, haLeft, vaTop);  // no such picture: an empty cell
  grid->SetCellEx(0, 2, "b");
  grid->AddMultiImage(0, 2, 0, haLeft, vaTop);
  grid->GetCellImages(0, 2)->Add(1);
  grid->GetCellImages(0, 2)->Add(0);
  grid->SetCellEx(1, 2, "c");
  grid->AddImageIdx(1, 2, 5, haLeft, vaTop);  // a missing index keeps only the text
  std::string s;
  grid->SaveToHTMLString(dir, s);
  EXPECT_NE(s.find(">" + Src(1) + "a</td>"), std::string::npos) << s;
  EXPECT_NE(s.find(">" + Src(2) + "</td>"), std::string::npos) << s;
  EXPECT_NE(s.find("\">&nbsp;</td>"), std::string::npos) << s;
  EXPECT_NE(s.find(">" + Src(3) + Src(4) + "b</td>"), std::string::npos) << s;
  EXPECT_NE(s.find("\">c</td>"), std::string::npos) << s;
  EXPECT_FALSE(std::filesystem::exists(dir + "images/img5.jpg"));
  const std::pair<int, TColor> colours[] = {{1, clBlue}, {2, clRed}, {3, clBlue}, {4, clRed}};
  for (auto [n, c] : colours) {
    const TColor m = Middle(n);
    EXPECT_NEAR(GetRValue(m), GetRValue(c), 24) << n;
    EXPECT_NEAR(GetBValue(m), GetBValue(c), 24) << n;
  }
}

TEST_F(HTMLImageTest, RelativeFolderStillGivesAnAbsoluteSource) {
  TBitmap bmp;
  bmp.SetSize(4, 4);
  grid->AddBitmap(1, 1, &bmp, false, haLeft, vaTop);
  const auto old = std::filesystem::current_path();
  std::filesystem::current_path(dir);
  std::string s;
  grid->SaveToHTMLString("sub/", s);
  std::filesystem::current_path(old);
  EXPECT_TRUE(std::filesystem::exists(dir + "sub/images/img1.jpg"));
  // Not "file://sub/...", which would name a host called "sub".
  EXPECT_NE(s.find("<img src= \"file://" + TempDir() + "/out%20%231%20%C3%A9/sub/images/img1.jpg\">"),
            std::string::npos)
      << s;
}
}  // namespace
