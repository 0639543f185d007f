// Printing and print preview of the grid: layout values, page numbers, page choice and
// the printed document read back with poppler's tools.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>

#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/FontMap.h"
#include "platform/image/PngCodec.h"
#include "platform/rtl/SysLocale.h"
#include "platform/vcl/Printers.h"
#include "grid/VezIdidPreview.h"
#include "tests/grid/GridTestSupport.h"
#include "tests/support/PdfTools.h"
#include "tests/support/TempFolder.h"

namespace fs = std::filesystem;

namespace {

class PrintTest : public GridTest {
protected:
  PrintTest() {
    dir = TestTempFolderUnlessKept("LORM_KEEP_PRINTS") / ("lorm-gridprint-" + std::to_string(::getpid()) + "-" +
                                                          ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir);
    fs::create_directories(dir);
    printer = SetPrinter(new TPrinter());
    printer->FileName = Pdf();
  }
  ~PrintTest() override {
    if (!std::getenv("LORM_KEEP_PRINTS")) fs::remove_all(dir);
    SetPrinter(nullptr);
  }
  std::string Pdf() const { return (dir / "grid.pdf").string(); }
  // A grid of Rows x Cols with "r<row>c<col>" texts and a Cyrillic heading.
  void Fill(int Cols, int Rows) {
    grid->SetColCount(Cols);
    grid->SetRowCount(Rows);
    for (int r = 0; r < Rows; ++r)
      for (int c = 0; c < Cols; ++c) grid->SetCellEx(c, r, "r" + std::to_string(r) + "c" + std::to_string(c));
  }
  // Previews page Page onto a white bitmap of the page's on-screen size.
  std::unique_ptr<TBitmap> Preview(int Page, int W = 400, int H = 566) {
    auto bmp = std::make_unique<TBitmap>();
    bmp->SetSize(W, H);
    bmp->Canvas()->Brush()->SetColor(clWhite);
    bmp->Canvas()->FillRect(TRect{0, 0, W, H});
    grid->SetPreviewPage(Page);
    grid->PrintPreview(bmp->Canvas(), TRect{0, 0, W, H});
    return bmp;
  }
  // Page `Page` of the printed document rendered at 60 dpi (empty when it cannot be read).
  TRawImage PrintedPage(int Page, const std::string& Name) {
    pdftools::ToPng(Pdf(), (dir / Name).string(), 60);
    std::ifstream in((dir / (Name + "-" + std::to_string(Page) + ".png")).string(), std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (bytes.empty()) return TRawImage{};
    return DecodePng(TBytesView(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()));
  }
  void SavePng(TBitmap* B, const std::string& Name) {
    if (!std::getenv("LORM_KEEP_PRINTS")) return;
    TByteBuffer png = EncodePng(B->ToRawImage());
    std::ofstream((dir / Name).string(), std::ios::binary)
        .write(reinterpret_cast<const char*>(png.data()), std::streamsize(png.size()));
  }
  fs::path dir;
  TPrinter* printer = nullptr;
};

TEST_F(PrintTest, FontMappingFollowsTheFitScale) {
  EXPECT_EQ(grid->MapFontHeight(10), -35);
  grid->PrintFitScale = 0.5;
  EXPECT_EQ(grid->MapFontHeight(10), -17);
  grid->PrintFitScale = 1.0;
  EXPECT_EQ(TDavEvadurAvuz::MapFontSize(35), 9);
}

TEST_F(PrintTest, RotatedTextPlacement) {
  struct Case { TAlignment h; TVAlignment v; int angle, wc, hs, ws, hc; TPoint want; };
  const Case cases[] = {
      {taLeftJustify, vtaTop, 0, 50, 0, 0, 10, {10, 20}},
      {taRightJustify, vtaTop, 0, 50, 0, 0, 10, {60, 20}},
      {taLeftJustify, vtaBottom, 0, 50, 0, 0, 10, {10, 70}},
      {taCenter, vtaTop, 90, 0, 10, 50, 0, {55, 70}},
  };
  for (const Case& c : cases) {
    TRect r{10, 20, 110, 80};
    TDavEvadurAvuz::PlaceRotatedText(r, c.h, c.v, c.angle, c.wc, c.hs, c.ws, c.hc);
    EXPECT_EQ((TPoint{r.Left, r.Top}), c.want) << c.angle << " " << int(c.h) << " " << int(c.v);
  }
}

TEST_F(PrintTest, PrintedCellsHeadersAndCyrillicReachThePdf) {
  Fill(4, 6);
  grid->SetCellEx(1, 1, "Коэффициент");
  grid->PrintSettings()->TitleText = "Отчёт";
  grid->PrintSettings()->Title = ppTopCenter;
  grid->PrintSettings()->PageNr = ppBottomCenter;
  grid->PrintSettings()->JobName = "Калибровка";
  grid->Print();
  ASSERT_TRUE(fs::exists(Pdf()));
  EXPECT_EQ(pdftools::Pages(Pdf()), 1);
  std::string text = pdftools::Text(Pdf());
  for (const char* want : {"r0c0", "r5c3", "Коэффициент", "Отчёт"}) EXPECT_NE(text.find(want), std::string::npos) << want;
  // One page: the number stands alone.
  EXPECT_NE(text.find(" 1\n"), std::string::npos) << text;
  if (std::getenv("LORM_KEEP_PRINTS")) pdftools::ToPng(Pdf(), (dir / "page").string(), 60);
}

// Cell backgrounds and rules reach the document as vector paths, never as an image of the
// page: the only image is the cell's picture, at its own size; the texts stay text.
TEST_F(PrintTest, BackgroundsAndRulesPrintAsVectorsPicturesAsTheirOwnImages) {
  Fill(5, 80);
  grid->SetColors(3, 2, clYellow);
  TImageList images(form);
  images.SetWidth(10);
  images.SetHeight(10);
  TBitmap b;
  b.SetSize(10, 10);
  b.Canvas()->Brush()->SetColor(clRed);
  b.Canvas()->FillRect(TRect{0, 0, 10, 10});
  images.Add(&b, nullptr);
  grid->SetGridImages(&images);
  grid->SetCellEx(2, 1, "");
  grid->AddImageIdx(2, 1, 0, haLeft, vaTop);
  grid->PrintSettings()->PrintGraphics = true;
  grid->Print();
  ASSERT_EQ(pdftools::Pages(Pdf()), 2);
  const std::vector<std::string> pictures = pdftools::Images(Pdf());
  ASSERT_EQ(pictures.size(), 1u);
  int w = 0, h = 0;
  ASSERT_EQ(std::sscanf(pictures[0].c_str(), "1:%dx%d", &w, &h), 2) << pictures[0];
  EXPECT_LT(w, 40);
  EXPECT_LT(h, 40);
  const std::string text = pdftools::Text(Pdf());
  for (const char* want : {"r0c0", "r2c3", "r79c4"}) EXPECT_NE(text.find(want), std::string::npos) << want;
  // The page at 60 dpi: the yellow cell, the red picture and dark rules.
  const TRawImage sheet = PrintedPage(1, "vectors");
  int yellow = 0, red = 0, dark = 0;
  for (std::uint32_t px : sheet.Pixels) {
    const int r = ArgbRed(px), g = ArgbGreen(px), bl = ArgbBlue(px);
    yellow += r > 240 && g > 240 && bl < 30;
    red += r > 200 && g < 60 && bl < 60;
    dark += r < 60 && g < 60 && bl < 60;
  }
  EXPECT_GT(yellow, 20);
  EXPECT_GT(red, 4);
  EXPECT_GT(dark, 1000);
}

TEST_F(PrintTest, PageNumbersWithSeparatorAndTotal) {
  Fill(3, 150);
  grid->PrintSettings()->PageNr = ppBottomCenter;
  grid->PrintSettings()->PageNumSep = "/";
  grid->Print();
  int pages = pdftools::Pages(Pdf());
  ASSERT_GE(pages, 2);
  for (int p = 1; p <= pages; ++p) {
    std::string want = std::to_string(p) + "/" + std::to_string(pages);
    EXPECT_NE(pdftools::Text(Pdf(), p).find(want), std::string::npos) << want;
  }
  EXPECT_EQ(grid->PrintPageCount, pages);
}

TEST_F(PrintTest, PrintStartChoosesThePages) {
  Fill(3, 150);
  int counted = 0;
  grid->OnPrintStart = [&](TObject*, int N, int& From, int& To) {
    counted = N;
    From = 2;
    To = 3;
  };
  grid->Print();
  ASSERT_GE(counted, 3);
  EXPECT_EQ(pdftools::Pages(Pdf()), 2);
  // The first sheet carries page 2: its first rows follow those of page 1.
  EXPECT_EQ(pdftools::Text(Pdf(), 1).find("r0c0"), std::string::npos);
  // A handler that cancels prints nothing.
  fs::remove(Pdf());
  grid->OnPrintStart = [](TObject*, int, int& From, int& To) { From = 3; To = 2; };
  grid->Print();
  EXPECT_FALSE(fs::exists(Pdf()));
}

TEST_F(PrintTest, NewPageEventForcesBreaksAndPageEventsComeOncePerPage) {
  Fill(2, 4);
  grid->OnPrintNewPage = [](TObject*, int, bool& NewPage) { NewPage = true; };
  int pageEvents = 0, doneEvents = 0;
  grid->OnPrintPage = [&](TObject*, TCanvas*, int, int, int) { ++pageEvents; };
  grid->OnPrintPageDone = [&](TObject*, TCanvas*, int, int, int, int, int) { ++doneEvents; };
  grid->Print();
  EXPECT_EQ(pdftools::Pages(Pdf()), 4);
  EXPECT_EQ(pageEvents, 4);
  EXPECT_EQ(doneEvents, 4);
}

TEST_F(PrintTest, AllRowsOnOnePageGiveOnePagePerBand) {
  Fill(30, 3);
  for (int c = 0; c < 30; ++c) grid->SetCellEx(c, 0, "a long heading of column " + std::to_string(c));
  grid->PrintSettings()->PageNr = ppBottomRight;
  int done = 0;
  grid->OnPrintPageDone = [&](TObject*, TCanvas*, int, int, int, int, int) { ++done; };
  grid->Print();
  int pages = pdftools::Pages(Pdf());
  ASSERT_GE(pages, 2);
  EXPECT_EQ(done, pages);
  // Several bands number pages within their band.
  EXPECT_NE(pdftools::Text(Pdf(), 2).find("1-2"), std::string::npos);
}

TEST_F(PrintTest, TwoBandsOfTwoPagesAreNumberedByBand) {
  Fill(8, 80);
  for (int c = 0; c < 8; ++c) grid->SetCellEx(c, 0, "a long heading of column " + std::to_string(c));
  grid->PrintSettings()->PageNr = ppBottomRight;
  grid->Print();
  int pages = pdftools::Pages(Pdf());
  ASSERT_GE(pages, 4);
  EXPECT_NE(pdftools::Text(Pdf(), 1).find("1-1"), std::string::npos);
  EXPECT_NE(pdftools::Text(Pdf(), 2).find("2-1"), std::string::npos);
}

TEST_F(PrintTest, FitModesAndFixedRowHeights) {
  Fill(3, 3);
  std::vector<int> widths;
  grid->OnPrintSetColumnWidth = [&](TObject*, int, int& W) { widths.push_back(W); };
  auto run = [&](TFitToPage mode) {
    widths.clear();
    grid->PrintSettings()->FitToPage = mode;
    grid->PrintDraw(Preview(1)->Canvas(), TRect{0, 0, 400, 566});
    return widths;
  };
  auto natural = run(fpNever);
  auto shrink = run(fpShrink);
  auto grow = run(fpGrow);
  EXPECT_EQ(shrink, natural);  // a narrow grid is not enlarged
  ASSERT_EQ(grow.size(), natural.size());
  EXPECT_GT(grow[0], natural[0]);
  bool asked = false;
  grid->OnFitToPage = [&](TObject*, double&, bool& Allow) { asked = true; Allow = false; };
  EXPECT_EQ(run(fpCustom), natural);
  EXPECT_TRUE(asked);
  // Margins wider than the page give a negative factor: it is not applied.
  grid->PrintSettings()->LeftSize = 5000;
  EXPECT_EQ(run(fpAlways), natural);
  grid->PrintSettings()->LeftSize = 0;
  // Row heights from the screen: no event.
  grid->PrintSettings()->FitToPage = fpNever;
  grid->PrintSettings()->NoAutoSizeRow = true;
  grid->SetRowHeights(1, 40);
  bool rowEvent = false;
  grid->OnPrintSetRowHeight = [&](TObject*, int, int&) { rowEvent = true; };
  Preview(1);
  EXPECT_EQ(grid->PrintRowHeight(1), int(std::nearbyint(40 * 254.0 / 96)) - 4);
  EXPECT_FALSE(rowEvent);
}

TEST_F(PrintTest, PreviewTwiceDrawsTheSamePage) {
  Fill(4, 150);
  grid->PrintSettings()->PageNr = ppBottomCenter;
  grid->PrintSettings()->Borders = pbAround;
  grid->SetCellEx(0, 2, "Многострочный");
  grid->MergeCells(1, 3, 2, 1);
  auto a = Preview(2);
  auto b = Preview(2);
  TRawImage ra = a->ToRawImage(), rb = b->ToRawImage();
  EXPECT_EQ(ra.Pixels, rb.Pixels);
  SavePng(a.get(), "preview-2.png");
  auto c = Preview(1);
  EXPECT_NE(c->ToRawImage().Pixels, ra.Pixels);
  SavePng(c.get(), "preview-1.png");
}

TEST_F(PrintTest, RowOutsideTheChosenPagesDrawsNothingButKeepsItsHeight) {
  Fill(3, 4);
  auto bmp = Preview(1);
  TRawImage before = bmp->ToRawImage();
  grid->SetPreviewPage(5);
  int h = grid->PrintRow(-300, 0, 2, 1);
  EXPECT_GT(h, 0);
  EXPECT_EQ(bmp->ToRawImage().Pixels, before.Pixels);
}

TEST_F(PrintTest, WideRangesBeyondFiveHundredColumnsPrint) {
  grid->SetColCount(600);
  grid->SetRowCount(2);
  grid->SetCellEx(599, 1, "last");
  for (int c = 0; c < 600; ++c) grid->SetColWidths(c, 8);
  grid->PrintSettings()->NoAutoSize = true;
  Preview(1);
  EXPECT_GE(grid->GetPrintColWidth(511), 0);
  EXPECT_THROW(grid->GetPrintColWidth(599), EVezIdidError);  // answered for columns 0 to 511
  EXPECT_GT(grid->PrintPageCount, 1);
}

TEST_F(PrintTest, PreviewFormStepsThroughThePages) {
  Fill(4, 150);
  grid->PrintSettings()->PageNr = ppBottomCenter;
  auto* pv = new TVezIdidPreviewForm(form, grid, 400, 566);
  pv->Show();
  pv->Update();
  EXPECT_EQ(pv->Page(), 1);
  ASSERT_GT(grid->PrintPageCount, 2);
  pv->NextButton()->Click();
  pv->Update();
  EXPECT_EQ(pv->Page(), 2);
  pv->PrevButton()->Click();
  pv->PrevButton()->Click();
  EXPECT_EQ(pv->Page(), 1);
  pv->SetPage(1000);
  EXPECT_EQ(pv->Page(), grid->PrintPageCount);
  pv->SetPage(2);
  pv->Update();
  if (std::getenv("LORM_KEEP_PRINTS")) SaveWindowPng(pv->Handle(), (dir / "preview-form.png").string());
  // The form shows what the grid's preview draws for that page.
  auto page = Preview(2);
  TRawImage want = page->ToRawImage();
  EXPECT_NE(want.Pixels, Preview(1)->ToRawImage().Pixels);
}

TEST_F(PrintTest, WithoutPageCountTheTotalIsNeverPrinted) {
  Fill(3, 150);
  grid->SkipPageCount = true;
  grid->PrintSettings()->PageNr = ppBottomCenter;
  int announced = 0;
  grid->OnPrintStart = [&](TObject*, int N, int& From, int& To) {
    announced = N;
    From = 1;
    To = 2;
  };
  grid->Print();
  EXPECT_EQ(announced, 2147483647);
  EXPECT_EQ(pdftools::Pages(Pdf()), 2);
  std::string text = pdftools::Text(Pdf());
  EXPECT_EQ(text.find("2147483647"), std::string::npos);
  EXPECT_NE(pdftools::Text(Pdf(), 2).find(" 2\n"), std::string::npos);
}

int CountColour(TBitmap* B, bool (*Match)(int r, int g, int b)) {
  TRawImage raw = B->ToRawImage();
  int n = 0;
  for (std::uint32_t p : raw.Pixels)
    if (Match(ArgbRed(p), ArgbGreen(p), ArgbBlue(p))) ++n;
  return n;
}

TEST_F(PrintTest, MarkupImagesPicturesAndBarsReachThePaper) {
  Fill(5, 3);
  TImageList images(form);
  images.SetWidth(10);
  images.SetHeight(10);
  for (TColor c : {clRed, clLime}) {
    TBitmap b;
    b.SetSize(10, 10);
    b.Canvas()->Brush()->SetColor(c);
    b.Canvas()->FillRect(TRect{0, 0, 10, 10});
    images.Add(&b, nullptr);
  }
  grid->SetGridImages(&images);
  grid->SetCellEx(1, 1, "<b>Метан</b> и <i>этан</i>");
  grid->SetCellEx(2, 1, "");
  grid->AddImageIdx(2, 1, 0, haLeft, vaTop);
  grid->SetCellEx(3, 1, "");
  grid->AddMultiImage(3, 1, 1, haLeft, vaTop);
  grid->GetCellImages(3, 1)->Add(1);
  grid->GetCellImages(3, 1)->Add(1);
  TPicture pic;
  TBitmap blue;
  blue.SetSize(12, 12);
  blue.Canvas()->Brush()->SetColor(clBlue);
  blue.Canvas()->FillRect(TRect{0, 0, 12, 12});
  pic.SetGraphic(&blue);
  grid->SetCellEx(4, 1, "");
  grid->AddPicture(4, 1, &pic, false, noStretch, 0, haLeft, vaTop);
  grid->SetCellEx(1, 2, "50");
  grid->AddProgress(1, 2, clFuchsia, clWhite);
  grid->PrintSettings()->PrintGraphics = true;

  auto page = Preview(1);
  SavePng(page.get(), "markup-graphics.png");
  EXPECT_GT(CountColour(page.get(), [](int r, int g, int b) { return r > 200 && g < 60 && b < 60; }), 20) << "image list";
  EXPECT_GT(CountColour(page.get(), [](int r, int g, int b) { return r < 60 && g > 200 && b < 60; }), 40) << "images";
  EXPECT_GT(CountColour(page.get(), [](int r, int g, int b) { return r < 60 && g < 60 && b > 200; }), 8) << "picture";
  EXPECT_GT(CountColour(page.get(), [](int r, int g, int b) { return r > 200 && g < 60 && b > 200; }), 20) << "progress";

  grid->PrintSettings()->TitleLines()->Add("<b>Отчёт</b> о газах");
  grid->PrintSettings()->Title = ppTopCenter;
  grid->Print();
  const std::string text = pdftools::Text(Pdf());
  // The mark-up engine prints the words, never the tags: in cells and in the title.
  EXPECT_NE(text.find("Отчёт о газах"), std::string::npos) << text;
  EXPECT_NE(text.find("Метан"), std::string::npos) << text;
  EXPECT_NE(text.find("этан"), std::string::npos) << text;
  EXPECT_EQ(text.find("<b>"), std::string::npos) << text;
  if (std::getenv("LORM_KEEP_PRINTS")) pdftools::ToPng(Pdf(), (dir / "markup").string(), 60);
}

// The box of a page preview's dark (text) pixels: left, top, right, bottom (inclusive);
// Left -1 for none.
TRect DarkBox(TBitmap* B) {
  const TRawImage raw = B->ToRawImage();
  TRect box{-1, -1, -1, -1};
  for (int y = 0; y < raw.Height; ++y)
    for (int x = 0; x < raw.Width; ++x) {
      const std::uint32_t p = raw.Pixels[std::size_t(y) * std::size_t(raw.Width) + std::size_t(x)];
      if (ArgbRed(p) >= 0x80 || ArgbGreen(p) >= 0x80 || ArgbBlue(p) >= 0x80) continue;
      if (box.Left < 0) box = TRect{x, y, x, y};
      box = TRect{std::min(box.Left, x), std::min(box.Top, y), std::max(box.Right, x), std::max(box.Bottom, y)};
    }
  return box;
}

// Word-wrapped cells of fixed size print their alignment mirrored on a right-to-left
// grid (left-aligned text at the cell's right edge, right-aligned at its left), on the
// same lines as left to right.
TEST_F(PrintTest, WrappedCellsPrintMirroredAlignmentRightToLeft) {
  const TSysLocale saved = SysLocale;
  grid->SetColCount(2);
  grid->SetRowCount(2);
  grid->SetFixedCols(0);
  grid->SetFixedRows(0);
  grid->SetColWidths(0, 300);
  grid->SetColWidths(1, 20);
  grid->SetWordWrapEx(true);
  grid->PrintSettings()->NoAutoSize = true;
  grid->PrintSettings()->Borders = pbNoborder;
  grid->SetCellEx(0, 0, "MM");
  struct Case {
    TAlignment Align;
    bool Rtl;
  };
  std::vector<TRect> ink;
  for (const Case& c : {Case{taLeftJustify, false}, Case{taLeftJustify, true}, Case{taRightJustify, false},
                        Case{taRightJustify, true}}) {
    SysLocale.MiddleEast = c.Rtl;
    grid->SetBiDiMode(c.Rtl ? bdRightToLeft : bdLeftToRight);
    grid->SetAlignments(0, 0, c.Align);
    auto page = Preview(1);
    ink.push_back(DarkBox(page.get()));
    ASSERT_NE(ink.back().Left, -1);
  }
  SysLocale = saved;
  // Left-aligned right to left stands where right-aligned stands left to right, and back.
  EXPECT_GT(ink[1].Left, ink[0].Right);
  EXPECT_EQ(ink[1], ink[2]);
  EXPECT_LT(ink[3].Right, ink[2].Left);
  EXPECT_EQ(ink[3], ink[0]);
}

// The page events of a pass of three column bands of two pages each: a page is begun once
// (also where a band starts) and every page of the pass is done, drawn or not.
TEST_F(PrintTest, PageEventsOfThreeBandsComeOncePerPageInOrder) {
  Fill(3, 6);
  grid->PrintSettings()->NoAutoSize = true;
  for (int c = 0; c < 3; ++c) grid->SetColWidths(c, 600);  // one column per band
  std::vector<std::string> events;
  grid->OnPrintNewPage = [](TObject*, int ARow, bool& NewPage) { NewPage = ARow == 3; };
  grid->OnPrintPage = [&](TObject*, TCanvas*, int Page, int, int) { events.push_back("page " + std::to_string(Page)); };
  grid->OnPrintPageDone = [&](TObject*, TCanvas*, int LastRow, int, int Page, int, int) {
    events.push_back("done " + std::to_string(Page) + " row " + std::to_string(LastRow));
  };
  const std::vector<std::string> want{"page 1", "done 1 row 3", "page 2", "done 2 row 6",
                                      "page 3", "done 3 row 3", "page 4", "done 4 row 6",
                                      "page 5", "done 5 row 3", "page 6", "done 6 row 6"};
  grid->Print();
  EXPECT_EQ(pdftools::Pages(Pdf()), 6);
  EXPECT_EQ(events, want);
  // Previewing one page still reports every page done, and begins only that page.
  events.clear();
  Preview(3);
  const std::vector<std::string> preview{"done 1 row 3", "done 2 row 6", "page 3", "done 3 row 3",
                                         "done 4 row 6", "done 5 row 3", "done 6 row 6"};
  EXPECT_EQ(events, preview);
}

// All rows on one page in three bands: one page begun and done per band, also in a
// preview of the first page only.
TEST_F(PrintTest, ThreeBandsOnOnePageEachGiveThreeDoneEvents) {
  Fill(3, 3);
  grid->PrintSettings()->NoAutoSize = true;
  for (int c = 0; c < 3; ++c) grid->SetColWidths(c, 600);
  std::vector<int> done, begun;
  grid->OnPrintPage = [&](TObject*, TCanvas*, int Page, int, int) { begun.push_back(Page); };
  grid->OnPrintPageDone = [&](TObject*, TCanvas*, int, int, int Page, int, int) { done.push_back(Page); };
  Preview(1);
  EXPECT_EQ(done, (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(begun, (std::vector<int>{1}));
}

// A progress bar on paper shows its own cell when a hidden column stands before it.
TEST_F(PrintTest, ProgressCellBehindAHiddenColumnPrintsItsOwnValue) {
  Fill(4, 3);
  grid->SetCellEx(1, 1, "0");
  grid->SetCellEx(2, 1, "100");
  grid->AddProgress(2, 1, clFuchsia, clWhite);
  grid->SetCellEx(3, 1, "Метан");
  grid->PrintSettings()->PrintGraphics = true;
  grid->HideColumn(1);
  auto page = Preview(1);
  SavePng(page.get(), "progress-hidden.png");
  // A full bar: fuchsia where a 0 % bar would show only its white background.
  EXPECT_GT(CountColour(page.get(), [](int r, int g, int b) { return r > 200 && g < 60 && b > 200; }), 60);
  grid->Print();
  const std::string text = pdftools::Text(Pdf());
  EXPECT_NE(text.find("100%"), std::string::npos) << text;
  EXPECT_NE(text.find("Метан"), std::string::npos) << text;
  // The sheet as a picture: the full bar is there too.
  const TRawImage sheet = PrintedPage(1, "progress");
  ASSERT_FALSE(sheet.Pixels.empty());
  int fuchsia = 0;
  for (std::uint32_t px : sheet.Pixels)
    if (ArgbRed(px) > 200 && ArgbGreen(px) < 60 && ArgbBlue(px) > 200) ++fuchsia;
  EXPECT_GT(fuchsia, 30);
}

// Print measures every cell once, without keeping its text among the screen's cached texts;
// the first print (its texts measured afresh) and a second one (the texts cached by the
// first one's drawing) give the same column widths, row heights, pages and text, with
// multi-line, Cyrillic, link and rotated cells among them.
// A print measures every cell once, in its counting pass, and the drawing pass takes the
// counted column widths. The cells of the first pages are laid out as they are measured and
// drawn from those layouts: a short document shapes each cell once; in a long one, the cells
// past a bound well within the text cache are shaped again to be drawn (the whole
// document's layouts are not kept).
TEST_F(PrintTest, APrintShapesTheCellsOfItsFirstPagesOnceAndTheRestTwice) {
  const int cols = 3;
  grid->SetColCount(cols);
  auto fill = [&](int Rows, int From) {
    grid->SetRowCount(Rows);
    for (int r = 0; r < Rows; ++r)
      for (int c = 0; c < cols; ++c) grid->SetCellEx(c, r, "Счётчик " + std::to_string(From + r * cols + c));
  };
  // A first print does the process's one-time work (fonts, the texts of the page frame).
  fill(60, 600000);
  grid->Print();
  struct Case {
    int rows;
    std::size_t atLeast, atMost;  // texts shaped, besides a few of the headers and footers
  };
  const std::size_t shortCells = 240 * cols, longCells = 2400 * cols;
  for (const Case& k : {Case{240, shortCells, shortCells + 40}, Case{2400, longCells + 1, 2 * longCells - 1}}) {
    SCOPED_TRACE(k.rows);
    fill(k.rows, 700000 + k.rows);
    const std::size_t before = FontMapShapedTexts();
    grid->Print();
    const std::size_t shaped = FontMapShapedTexts() - before;
    ASSERT_GT(pdftools::Pages(Pdf()), 2);
    const std::string text = pdftools::Text(Pdf());
    for (int cell : {0, k.rows * cols / 2, k.rows * cols - 1})
      EXPECT_NE(text.find("Счётчик " + std::to_string(700000 + k.rows + cell)), std::string::npos) << cell;
    EXPECT_GE(shaped, k.atLeast);
    EXPECT_LE(shaped, k.atMost);
  }
}

// A row is as tall as the largest font in it, whichever fonts the cells before it were
// measured in: a grid whose rows each hold one cell in a large font prints on as many pages
// as one in that font throughout, and on more than one in the small font only.
TEST_F(PrintTest, EachPrintedRowIsAsTallAsTheLargestFontInIt) {
  Fill(4, 120);
  auto pagesWith = [&](const std::function<int(int, int)>& Size) {
    for (int r = 0; r < 120; ++r)
      for (int c = 0; c < 4; ++c) grid->SetFontSizes(c, r, Size(c, r));
    grid->Print();
    return pdftools::Pages(Pdf());
  };
  const int small = pagesWith([](int, int) { return 8; });
  const int large = pagesWith([](int, int) { return 20; });
  const int mixed = pagesWith([](int c, int r) { return c == 1 + r % 3 ? 20 : 8; });
  EXPECT_GT(large, small);
  EXPECT_EQ(mixed, large);
}

// The drawing pass takes the row heights the counting pass measured too, and the counting
// pass finds each row's height while it measures the columns: a printed cell's properties
// are asked for once to count the pages (its column's width and its row's height together)
// and once to draw it.
TEST_F(PrintTest, ThePagesAreDrawnWithTheCountedRowHeights) {
  Fill(4, 150);
  grid->Multilinecells = true;
  grid->SetCellEx(2, 7, "две\r\nстроки");
  // A cell over two rows (its lines count for neither row) and a cell turned on its side.
  grid->SetCellEx(1, 20, "три\r\nстроки\r\nподряд");
  grid->MergeCells(1, 20, 1, 2);
  grid->AddRotated(3, 30, 90, "повёрнутый текст");
  int asked = 0;
  grid->OnGetCellGradient = [&](TObject*, int, int, TColor&, TColor&, TColor&, TColor&, TCellGradientDirection&) {
    ++asked;
  };
  grid->Print();
  const int cells = 4 * 150;
  EXPECT_GE(asked, 2 * cells - 1);  // the merged cell's second part is not drawn
  EXPECT_LE(asked, 2 * cells + 40);
  const auto counted = pdftools::Text(Pdf());
  const int pages = pdftools::Pages(Pdf());
  // The same document as measured in each pass: a draw handler makes the drawing pass
  // measure for itself.
  grid->OnCustomCellDraw = [](TObject*, TCanvas*, int, int, TGridDrawState, const TRect&, bool) {};
  grid->Print();
  EXPECT_EQ(pdftools::Pages(Pdf()), pages);
  EXPECT_EQ(pdftools::Text(Pdf()), counted);
}

// A start handler may change the grid after the pages were counted: the drawing pass then
// measures the columns again, and a text made longer there prints whole.
TEST_F(PrintTest, ATextChangedByTheStartHandlerGetsItsColumnMeasuredAgain) {
  Fill(3, 40);
  const std::string longer = "значительно более длинный текст ячейки";
  grid->OnPrintStart = [&](TObject*, int, int&, int&) { grid->SetCellEx(1, 5, longer); };
  grid->Print();
  EXPECT_NE(pdftools::Text(Pdf()).find(longer), std::string::npos) << pdftools::Text(Pdf());
  // Printed again without the handler, the counted widths serve and still fit the text.
  grid->OnPrintStart = nullptr;
  grid->Print();
  EXPECT_NE(pdftools::Text(Pdf()).find(longer), std::string::npos);
}

TEST_F(PrintTest, PrintMeasuresCellsTheSameWhetherTheirTextsAreCachedOrNot) {
  grid->SetColCount(5);
  grid->SetRowCount(90);
  grid->Multilinecells = true;
  for (int r = 0; r < 90; ++r) {
    grid->SetCellEx(0, r, "r" + std::to_string(r) + std::string(std::size_t(r % 9), 'W'));
    grid->SetCellEx(1, r, r % 3 ? "Коэффициент " + std::to_string(r) : "две\r\nстроки " + std::to_string(r));
    grid->SetCellEx(2, r, "http://example.org/" + std::to_string(r * 7));
    grid->SetCellEx(3, r, std::to_string(r * 12345));
    grid->SetCellEx(4, r, r % 5 ? "" : "угол " + std::to_string(r));
  }
  grid->AddRotated(4, 10, 90, "повёрнутый текст");
  std::vector<int> widths, heights;
  grid->OnPrintSetColumnWidth = [&](TObject*, int, int& W) { widths.push_back(W); };
  grid->OnPrintSetRowHeight = [&](TObject*, int, int& H) { heights.push_back(H); };
  auto print = [&] {
    widths.clear();
    heights.clear();
    grid->Print();
    return std::make_tuple(widths, heights, pdftools::Pages(Pdf()), pdftools::Text(Pdf()));
  };
  const auto first = print();
  const auto second = print();
  EXPECT_EQ(std::get<0>(first), std::get<0>(second));
  EXPECT_EQ(std::get<1>(first), std::get<1>(second));
  EXPECT_EQ(std::get<2>(first), std::get<2>(second));
  EXPECT_EQ(std::get<3>(first), std::get<3>(second));
  // The two-line cells make their rows taller than the one-line rows.
  const std::vector<int>& h = std::get<1>(first);
  ASSERT_GT(h.size(), 4u);
  EXPECT_GT(h[3], h[1]);
  EXPECT_EQ(h[1], h[2]);
  EXPECT_NE(std::get<3>(first).find("Коэффициент 88"), std::string::npos);
  EXPECT_GT(std::get<2>(first), 1);
}
}  // namespace
