/*
 * Drives a TPrinter through whole print jobs and judges them by what ends up on disk. The fixture
 * gives each test an emptied folder and a printer whose FileName points into it; a test then draws
 * on the printer's canvas between BeginDoc and EndDoc or Abort. Finished documents are read back
 * with outside PDF tools for pages, text, images and rendered pixels. Two tests redirect
 * CUPS_SERVER, which is state of the whole process, and have to put it back before they end.
 */
#include "platform/vcl/Printers.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/gdi/DeviceContext.h"
#include "platform/rtl/Classes.h"
#include "platform/vcl/Graphics.h"
#include "tests/support/FileSizeLimit.h"
#include "tests/support/PdfTools.h"
#include "tests/support/TempFolder.h"

namespace fs = std::filesystem;

namespace {

struct PrinterFixture : ::testing::Test {
  // The process id keeps two runs of this binary apart, but the tests inside one process share
  // this path, so SetUp has to empty it each time.
  fs::path dir = TestTempFolderUnlessKept("LORM_KEEP_PRINTS") / ("lorm-printers-" + std::to_string(::getpid()));
  TPrinter printer;
  void SetUp() override {
    fs::remove_all(dir);
    fs::create_directories(dir);
    printer.FileName = (dir / "out.pdf").string();
  }
  // With LORM_KEEP_PRINTS set the folder survives for inspection, though the next test in the same
  // process clears it again in SetUp.
  void TearDown() override { if (!std::getenv("LORM_KEEP_PRINTS")) fs::remove_all(dir); }
};

TEST_F(PrinterFixture, PagesAreWrittenWithTheirTextAndSize) {
  EXPECT_EQ(printer.Printers()->Get(0), "PDF file");
  // 210 mm / 25.4 * 150 = 1240.2 and 297 mm / 25.4 * 150 = 1753.9, rounded to whole pixels.
  EXPECT_EQ(printer.PageWidth(), 1240);  // A4 at 150 dpi
  EXPECT_EQ(printer.PageHeight(), 1754);
  EXPECT_EQ(GetDeviceCaps(printer.Handle(), LOGPIXELSX), 150);
  printer.Title = "Расчёт";
  printer.BeginDoc();
  TCanvas* c = printer.Canvas();
  // Units are now tenths of a millimetre with y growing upwards, so going down the page takes
  // negative y: (200, -200) lies 20 mm from the left and top edges, and the font height of 40 is 4
  // mm.
  SetMapMode(c->GetHandle(), MM_LOMETRIC);
  c->Font()->SetHeight(-40);
  c->TextOut(200, -200, "Коэффициент K1");
  c->TextOut(200, -300, "Plain K2");
  c->Rectangle(100, -100, 1000, -400);
  printer.NewPage();
  c->TextOut(200, -200, "Second page");
  printer.EndDoc();
  EXPECT_FALSE(printer.Printing());
  ASSERT_TRUE(fs::exists(printer.FileName));
  EXPECT_FALSE(fs::exists(printer.FileName + ".part"));
  EXPECT_EQ(pdftools::Pages(printer.FileName), 2);
  EXPECT_NE(pdftools::Text(printer.FileName, 1).find("Коэффициент K1"), std::string::npos);
  EXPECT_NE(pdftools::Text(printer.FileName, 2).find("Second page"), std::string::npos);
  // The title is not drawn on a page; it is looked for in the document's properties.
  EXPECT_NE(pdftools::Run("pdfinfo '" + printer.FileName + "'").find("Расчёт"), std::string::npos);
}

// Fills and lines reach the document as vector paths, a picture as an image of its own
// size, the text as text; the page rendered at the printer's resolution shows each where
// it was drawn.
TEST_F(PrinterFixture, FillsAndLinesAreVectorsAndPicturesImagesOfTheirOwn) {
  printer.BeginDoc();
  TCanvas* c = printer.Canvas();
  c->Brush()->SetColor(clYellow);
  c->FillRect(TRect{100, 100, 500, 300});
  c->Pen()->SetColor(clBlack);
  c->Pen()->SetWidth(3);
  c->MoveTo(100, 400);
  c->LineTo(900, 400);
  c->Brush()->SetColor(clRed);
  c->Rectangle(600, 100, 800, 300);
  TBitmap picture;
  picture.SetSize(8, 8);
  picture.Canvas()->Brush()->SetColor(clBlue);
  picture.Canvas()->FillRect(TRect{0, 0, 8, 8});
  c->StretchDraw(TRect{100, 500, 140, 540}, &picture);
  c->Brush()->SetStyle(bsClear);
  c->Font()->SetHeight(-40);
  c->TextOut(100, 600, "Коэффициент K1");
  printer.NewPage();
  c->Brush()->SetStyle(bsSolid);
  c->Brush()->SetColor(clLime);
  c->FillRect(TRect{100, 100, 200, 200});
  printer.EndDoc();
  // The 8x8 bitmap is stretched to 140 - 100 = 40 by 540 - 500 = 40 pixels. A single entry means
  // that the fills, lines and text added no image.
  EXPECT_EQ(pdftools::Images(printer.FileName), std::vector<std::string>{"1:40x40"});
  EXPECT_NE(pdftools::Text(printer.FileName, 1).find("Коэффициент K1"), std::string::npos);
  // Rendering at 150 dpi, the printer's own resolution, makes one image pixel equal one drawing
  // unit, so the checks below can use the drawing coordinates as they are.
  pdftools::Run("pdftoppm -r 150 -f 1 -l 2 '" + printer.FileName + "' '" + (dir / "page").string() + "'");
  // Reads one pixel from a binary PPM: a text header, then rows of three bytes per pixel from the
  // top. In a page 1240 wide, (300, 200) starts 200 * 1240 * 3 + 300 * 3 = 744900 bytes into the
  // pixel data. A file that cannot be read yields black.
  auto pixel = [&](int Page, int X, int Y) {
    std::ifstream in((dir / ("page-" + std::to_string(Page) + ".ppm")).string(), std::ios::binary);
    std::string magic;
    int w = 0, h = 0, max = 0;
    in >> magic >> w >> h >> max;
    // Exactly one whitespace byte separates the header from the pixels; left unread, it would
    // shift every colour channel by one.
    in.get();
    in.seekg(std::streamoff(Y) * w * 3 + std::streamoff(X) * 3, std::ios::cur);
    unsigned char rgb[3] = {0, 0, 0};
    in.read(reinterpret_cast<char*>(rgb), 3);
    return TColor(RGB(rgb[0], rgb[1], rgb[2]));
  };
  EXPECT_EQ(pixel(1, 300, 200), clYellow);
  EXPECT_EQ(pixel(1, 700, 200), clRed);
  EXPECT_EQ(pixel(1, 600, 200), clBlack);  // the rectangle's outline
  EXPECT_EQ(pixel(1, 500, 400), clBlack);  // the line
  // The pen is 3 wide around y = 400, so ten pixels below it the paper must be blank.
  EXPECT_EQ(pixel(1, 500, 410), clWhite);
  EXPECT_EQ(pixel(1, 120, 520), clBlue);
  EXPECT_EQ(pixel(1, 300, 700), clWhite);
  EXPECT_EQ(pixel(2, 150, 150), clLime);
  EXPECT_EQ(pixel(2, 300, 200), clWhite) << "the first page's fill on the second";
}

TEST_F(PrinterFixture, LandscapeSwapsThePageAndAbortWritesNothing) {
  printer.SetOrientation(poLandscape);
  EXPECT_EQ(printer.PageWidth(), 1754);
  printer.BeginDoc();
  // The orientation is fixed while a document is open; the refused change leaves the job usable,
  // as the drawing that follows shows.
  EXPECT_THROW(printer.SetOrientation(poPortrait), EPrinter);
  printer.Canvas()->TextOut(10, 10, "x");
  printer.Abort();
  EXPECT_TRUE(printer.Aborted());
  EXPECT_FALSE(fs::exists(printer.FileName));
  EXPECT_FALSE(fs::exists(printer.FileName + ".part"));
}

TEST_F(PrinterFixture, FaultsAreClearErrors) {
  EXPECT_THROW(printer.EndDoc(), EPrinter);
  EXPECT_THROW(printer.NewPage(), EPrinter);
  printer.FileName.clear();
  EXPECT_THROW(printer.BeginDoc(), EPrinter);
  printer.FileName = "/nonexistent-dir/x.pdf";
  EXPECT_THROW(printer.BeginDoc(), EPrinter);
  // A BeginDoc that threw must not leave the printer in the printing state.
  EXPECT_FALSE(printer.Printing());
  EXPECT_THROW(printer.SetPrinterIndex(5), EPrinter);
  EXPECT_EQ(DeviceCapabilitiesA("PDF file", "", DC_ORIENTATION, nullptr, nullptr), 90);
}

TEST_F(PrinterFixture, MissingCupsServerListsOnlyThePdfPrinter) {
  const char* old = std::getenv("CUPS_SERVER");
  // Copied, because setenv may invalidate the pointer that getenv returned.
  std::string saved = old ? old : "";
  setenv("CUPS_SERVER", (dir / "no-cupsd.sock").c_str(), 1);
  auto t0 = std::chrono::steady_clock::now();
  printer.Refresh();
  auto took = std::chrono::steady_clock::now() - t0;
  if (old) setenv("CUPS_SERVER", saved.c_str(), 1); else unsetenv("CUPS_SERVER");
  EXPECT_EQ(printer.Printers()->Count(), 1);
  EXPECT_FALSE(printer.CupsError().empty());
  // The upper bound catches a Refresh that waits on a server that does not answer.
  EXPECT_LT(took, std::chrono::seconds(2));
}

// A private CUPS scheduler with one queue writing to a file, reached through CUPS_SERVER.
TEST_F(PrinterFixture, PrivateCupsQueueIsListedAndTakesTheDocument) {
  if (::geteuid() != 0 || !fs::exists("/usr/sbin/cupsd") || !fs::exists("/usr/sbin/lpadmin"))
    GTEST_SKIP() << "needs root, cupsd and lpadmin";
  fs::path c = dir / "cups";
  for (const char* d : {"spool", "cache", "state", "log", "out"}) fs::create_directories(c / d);
  fs::permissions(c / "out", fs::perms::all);
  std::string sock = (c / "cups.sock").string();
  std::ofstream(c / "cupsd.conf") << "Listen " << sock << "\nLogLevel warn\nWebInterface No\nBrowsing Off\n"
                                  << "<Location />\nOrder allow,deny\nAllow all\n</Location>\n";
  // cupsd accepts a queue with a file: address only with FileDevice on. The other entries keep its
  // working files inside the test folder.
  std::ofstream(c / "cups-files.conf") << "FileDevice Yes\nRequestRoot " << (c / "spool").string() << "\nCacheDir "
                                       << (c / "cache").string() << "\nStateDir " << (c / "state").string()
                                       << "\nErrorLog " << (c / "log/error_log").string() << "\nServerRoot "
                                       << c.string() << "\n";
  pid_t pid = fork();
  if (pid == 0) {
    // With -f cupsd stays in the foreground, so pid remains the scheduler's own and can be
    // signalled at the end.
    execl("/usr/sbin/cupsd", "cupsd", "-f", "-c", (c / "cupsd.conf").c_str(), "-s", (c / "cups-files.conf").c_str(),
          static_cast<char*>(nullptr));
    // _exit skips the exit handlers and buffered output that the child copied from the test
    // process.
    _exit(127);
  }
  // Waits at most 50 * 50 ms = 2.5 s for the socket to appear.
  for (int i = 0; i < 50 && !fs::exists(sock); ++i) usleep(50000);
  const char* old = std::getenv("CUPS_SERVER");
  std::string saved = old ? old : "";
  setenv("CUPS_SERVER", sock.c_str(), 1);
  std::string added = pdftools::Run("lpadmin -p lorm-test -v file://" + (c / "out/job.pdf").string() + " -E 2>&1");
  printer.Refresh();
  int index = printer.Printers()->IndexOf("lorm-test");
  // Index 0 is the PDF printer, so a queue has to come after it. An ASSERT here would return early
  // and skip restoring the variable and stopping cupsd.
  EXPECT_GT(index, 0) << printer.CupsError() << added << printer.Printers()->GetText();
  if (index > 0) {
    printer.SetPrinterIndex(index);
    printer.Title = "Задание";
    printer.BeginDoc();
    printer.Canvas()->TextOut(50, 50, "Через CUPS");
    EXPECT_NO_THROW(printer.EndDoc());
    EXPECT_NE(pdftools::Run("lpstat -W all -o lorm-test 2>&1").find("lorm-test-"), std::string::npos);
  }
  if (old) setenv("CUPS_SERVER", saved.c_str(), 1); else unsetenv("CUPS_SERVER");
  kill(pid, SIGTERM);
  // The scheduler must be gone before TearDown deletes the folder it works in.
  waitpid(pid, nullptr, 0);
}

// Printing to a file that fails part-way (a file-size limit) raises and keeps the old
// file byte for byte, without a temporary left beside it; a link keeps its target.
TEST_F(PrinterFixture, PrintingThatFailsKeepsTheOldFile) {
  const std::string old = "the old printed document\n";
  std::ofstream(printer.FileName, std::ios::binary) << old;
  printer.BeginDoc();
  printer.Canvas()->Font()->SetHeight(-40);
  for (int i = 0; i < 40; ++i) printer.Canvas()->TextOut(50, 40 * i, "A line of the report " + std::to_string(i));
  {
    // The limit covers only EndDoc and is lifted at the end of the block, before the second print.
    TFileSizeLimit limit(512);
    try {
      printer.EndDoc();
      ADD_FAILURE() << "no error";
    } catch (const EPrinter& e) {
      EXPECT_EQ(e.Message(), "Cannot write the printed document: " + printer.FileName);
    }
  }
  EXPECT_EQ(FileBytes(printer.FileName), old);
  // Comparing the whole listing catches a leftover under whatever name.
  EXPECT_EQ(FolderEntries(dir.string()), std::vector<std::string>{"out.pdf"});
  fs::rename(printer.FileName, dir / "real.pdf");
  fs::create_symlink(dir / "real.pdf", printer.FileName);
  printer.BeginDoc();
  printer.Canvas()->TextOut(50, 50, "Printed");
  printer.EndDoc();
  // Simply renaming a finished temporary over FileName would have replaced the link with a regular
  // file.
  EXPECT_TRUE(fs::is_symlink(printer.FileName));
  EXPECT_EQ(pdftools::Pages((dir / "real.pdf").string()), 1);
}

}  // namespace
