// Printing and print preview of the grid: page layout in tenths of a millimetre (y
// upwards, everything printed at negative y), headers, footers and page frames, the
// print and preview entry points and the measuring of cells on paper.
#include <cmath>
#include <limits>
#include <optional>

#include "foundation/Deahtml.h"
#include "foundation/DizUtil.h"
#include "grid/VezIdid.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/Blit.h"
#include "platform/gdi/FontMap.h"
#include "platform/gdi/Text.h"
#include "platform/rtl/DateUtils.h"
#include "platform/rtl/SysUtils.h"
#include "platform/vcl/Printers.h"

namespace {

// States handed to ExportNotification while a print runs.
enum { kPrintStart = 0, kPrintNewRow = 1, kPrintDone = 2, kPrintSelRow = 3 };

int RoundEven(double v) { return int(std::nearbyint(v)); }

bool IsTop(TPrintPosition p) { return p == ppTopLeft || p == ppTopRight || p == ppTopCenter; }
bool IsBottom(TPrintPosition p) { return p == ppBottomLeft || p == ppBottomRight || p == ppBottomCenter; }

// Keeps a canvas's mapping mode and puts it back however the caller leaves.
struct MapModeKeeper {
  HDC dc;
  int mode;
  explicit MapModeKeeper(TCanvas* C) : dc(C->GetHandle()), mode(GetMapMode(dc)) {}
  ~MapModeKeeper() { SetMapMode(dc, mode); }
};

// The column widths a counting pass measured, before fitting, and the heights of the rows
// of the range it counted, for the drawing pass of the same print to take instead of
// measuring every cell again. One print runs at a time on the UI thread; a print started
// meanwhile (from a handler) drops them, and its grid's own drawing pass measures again.
struct TCountedWidths {
  const TDavEvadurAvuz* Grid = nullptr;  // the grid whose print kept them; null: none kept
  TGridRect Range{};
  bool SelectedOnly = false;
  bool Taken = false;      // the drawing pass took the widths: it may take the heights
  double FitScale = 1.0;   // the scale the heights were measured at
  std::vector<int> Widths;
  std::vector<int> Heights;  // by row from Range.Top; -1: not counted
  // Set by a counting pass that keeps its measures: the column measuring takes each row's
  // height from the cells it measures (Measured, by row from Range.Top), so that the
  // counting pass does not measure every cell again for its row's height.
  bool WantHeights = false;
  std::vector<int> Measured;
  // Set by the counting pass of a print whose drawing pass follows from the first page with
  // what it measures: the texts of the first rows are laid out as they are measured.
  bool LayOutFirst = false;
  int* Height(int Row) {
    if (Row < Range.Top || Row > Range.Bottom || size_t(Row - Range.Top) >= Heights.size()) return nullptr;
    return &Heights[size_t(Row - Range.Top)];
  }
};

TCountedWidths& CountedWidths() {
  static TCountedWidths widths;
  return widths;
}

// Drops the widths a counting pass kept however the print ends: only its own drawing pass
// takes them.
struct ForgetCountedWidths {
  ForgetCountedWidths() { CountedWidths().Grid = nullptr; }
  ~ForgetCountedWidths() { CountedWidths().Grid = nullptr; }
  ForgetCountedWidths(const ForgetCountedWidths&) = delete;
  ForgetCountedWidths& operator=(const ForgetCountedWidths&) = delete;
};

// The height of a line of text in a font on a print canvas, as a cell measured it: every
// printed cell asks for it, in one of a few fonts (the fixed cells' and the others'). The
// last few fonts are kept, and forgotten when a pass begins.
struct TPrintLineHeight {
  HDC Dc = nullptr;
  int MapMode = 0;
  std::string Name;
  int Height = 0, PixelsPerInch = 0, Orientation = 0;
  TFontStyles Style;
  TFontCharset Charset{};
  TFontPitch Pitch{};
  int Value = -1;  // -1: none measured
};

struct TPrintLineHeights {
  TPrintLineHeight Fonts[4];
  int Next = 0;  // the entry the next font measured takes
  void Forget() {
    for (TPrintLineHeight& h : Fonts) h.Value = -1;
  }
};

TPrintLineHeights& LineHeights() {
  static TPrintLineHeights heights;
  return heights;
}

}  // namespace

void PrintRuleLine(TCanvas* C, int X0, int Y0, int X1, int Y1);  // VezIdidPrintRow.cpp

// The height of "gh" in the canvas font, measured again only for another font, device
// context or mapping mode than the last.
int PrintLineHeight(TCanvas* C) {
  TPrintLineHeights& kept = LineHeights();
  const TFont* f = C->Font();
  HDC dc = C->GetHandle();
  const int mode = GetMapMode(dc);
  for (const TPrintLineHeight& h : kept.Fonts)
    if (h.Value >= 0 && h.Dc == dc && h.MapMode == mode && h.Height == f->GetHeight() &&
        h.PixelsPerInch == f->PixelsPerInch && h.Orientation == f->GetOrientation() && h.Style == f->GetStyle() &&
        h.Charset == f->GetCharset() && h.Pitch == f->GetPitch() && h.Name == f->GetName())
      return h.Value;
  const int value = C->TextHeight("gh");
  kept.Fonts[kept.Next] = TPrintLineHeight{dc,
                                           mode,
                                           f->GetName(),
                                           f->GetHeight(),
                                           f->PixelsPerInch,
                                           f->GetOrientation(),
                                           f->GetStyle(),
                                           f->GetCharset(),
                                           f->GetPitch(),
                                           value};
  kept.Next = (kept.Next + 1) % 4;
  return value;
}

// ---------------------------------------------------------------------------------------
// Measuring.

int TDavEvadurAvuz::MapFontHeight(int Size) const {
  return -int(std::trunc(double(Size * 254) / 72.0 * PrintFitScale));
}

int TDavEvadurAvuz::MapFontSize(int Height) { return int(std::trunc(double(Height * 72) / 254.0)); }

void TDavEvadurAvuz::PlaceRotatedText(TRect& R, TAlignment HAlign, TVAlignment VAlign, int Angle, int wc, int hs,
                                      int ws, int hc) {
  int q = Angle <= 90 ? 1 : Angle <= 180 ? 2 : Angle <= 270 ? 3 : 4;
  int L = R.Left, T = R.Top, Rt = R.Right, B = R.Bottom;
  switch (HAlign) {
    case taLeftJustify:
      if (q == 2) L = L + wc; else if (q == 3) L = L + hs + wc; else if (q == 4) L = L + hs;
      break;
    case taRightJustify:
      L = q == 1 ? Rt - wc - hs : q == 2 ? Rt - hs : q == 3 ? Rt : Rt - wc;
      break;
    case taCenter:
      L = q == 1 ? L + (Rt - L - hs - wc) / 2
        : q == 2 ? Rt - (Rt - L + hs - wc) / 2
        : q == 3 ? Rt - (Rt - L - hs - wc) / 2
                 : L + (Rt - L + hs - wc) / 2;
      break;
  }
  switch (VAlign) {
    case vtaTop:
      T = q == 1 ? T + ws : q == 2 ? T + ws + hc : q == 3 ? T + hc : T;
      break;
    case vtaCenter: {
      int h = (T - B + hc + ws) / 2;
      T = q == 1 ? T - h + ws : q == 2 ? T - h + ws + hc : q == 3 ? T - h + hc : T - h;
      break;
    }
    case vtaBottom:
      T = q == 1 ? B - hc : q == 2 ? B : q == 3 ? B - ws : B - hc - ws;
      break;
  }
  R.Left = L;
  R.Top = T;
}

int TDavEvadurAvuz::PrinterRotationAngle() {
  std::string device, driver, port;
  Printer()->GetPrinter(device, driver, port);
  int r = DeviceCapabilitiesA(device.c_str(), port.c_str(), DC_ORIENTATION, nullptr, nullptr);
  return r == 90 || r == 270 ? r : 0;
}

void TDavEvadurAvuz::StretchBitmapToCanvas(TCanvas* Canvas, const TRect& R, TBitmap* Bitmap) {
  StretchGraphicToCanvas(Canvas, R, Bitmap, SRCCOPY);
}

void TDavEvadurAvuz::StretchGraphicToCanvas(TCanvas* Canvas, const TRect& R, TBitmap* Bitmap, DWORD RasterOp) {
  if (!Bitmap || Bitmap->GetWidth() <= 0 || Bitmap->GetHeight() <= 0) return;
  StretchBlt(Canvas->GetHandle(), R.Left, R.Top, R.Right - R.Left, R.Bottom - R.Top, Bitmap->Canvas()->GetHandle(),
             0, 0, Bitmap->GetWidth(), Bitmap->GetHeight(), RasterOp);
}

TPoint TDavEvadurAvuz::PrintCellSize(int Col, int Row, bool Width) {
  TCanvas* C = FPP.Canvas;
  std::string text = HasDataCell(Col, Row) ? std::string() : GetFormattedCell(Col, Row);
  TTextType tt = TextType(text, EnableHTML);
  if (tt == ttFormula) CalcCell(Col, Row, text);
  if (tt == ttHTML) {
    // Measured by the mark-up engine in device pixels, within the column when sizes are fixed.
    const int limit = FPrintSettings->NoAutoSize ? ColWidths(Col) + 12 : 65535;
    HDC dc = C->GetHandle();
    POINT box[2] = {{0, 0}, {limit, 65535}};
    DPtoLP(dc, box, 2);
    const TPoint ext = PrintHTML(text, TRect{box[0].x, box[0].y, box[1].x, box[1].y}, true);
    POINT e[2] = {{0, 0}, {ext.X, ext.Y}};
    DPtoLP(dc, e, 2);
    TPoint result{std::abs(e[1].x - e[0].x), std::abs(e[1].y - e[0].y)};
    if (OnCustomCellSize) OnCustomCellSize(this, C, Col, Row, result, true);
    return result;
  }
  TFont saved;
  saved.Assign(C->Font());
  TFont font1;
  font1.Assign(C->Font());
  font1.SetSize(FPrintSettings->Font()->GetSize());
  TBrush brush;
  TGridDrawState state;
  TColor ct = clNone, mc = clNone, mct = clNone;
  TAlignment ha = taLeftJustify;
  TVAlignment va = VAlignment;
  bool ww = false;
  TCellGradientDirection gd = GradientVertical;
  GetVisualProperties(Col, Row, state, true, false, false, &brush, ct, mc, mct, &font1, ha, va, ww, gd);
  C->Font()->Assign(&font1);
  C->Font()->SetHeight(MapFontHeight(font1.GetSize()));
  int angle = 0;
  bool rotated = IsRotated(Col, Row, angle);
  if (rotated) C->Font()->SetOrientation(-angle * 10);
  TPoint g{0, 0};
  if (FPrintSettings->PrintGraphics) {
    TPoint gs = GetCellGraphicSize(Col, Row);
    g = TPoint{RoundEven(gs.X * FPP.PixelFactor), RoundEven(gs.Y * FPP.PixelFactor)};
  }
  if (text.empty()) text = "gh";
  TPoint result{0, 0};
  int widest = 0;
  if (ww && FPrintSettings->NoAutoSize && !rotated) {
    int right = IsXMergedCell(Col, Row) ? 65535 : FPrintColWidths[size_t(std::max(0, DisplColIndex(Col)))];
    RECT r{0, 0, right, 50};
    int h = DrawTextUtf8(C->GetHandle(), text, &r, DrawTextBiDiModeFlags(DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX));
    result = TPoint{r.right, std::abs(h)};
    widest = result.X;
  } else {
    // The height is the font's line height times the lines; the lines' widths are read
    // only when the width is wanted (a rotated cell and a size hook need them too).
    const bool measure = Width || rotated || OnCustomCellSize;
    std::string rest = text;
    int lines = 0;
    while (!rest.empty() || lines == 0) {
      std::string line = GetNextLine(rest, Multilinecells);
      if (measure) {
        if (URLShow() && !URLFull) StripURLProtocol(line);
        widest = std::max(widest, C->TextWidth(line) + g.X);
      }
      ++lines;
      if (!Multilinecells) break;
    }
    result = TPoint{widest, PrintLineHeight(C) * lines};
  }
  if (rotated) {
    double a = angle * M_PI / 180.0;
    int x = std::abs(RoundEven(std::cos(a) * result.X)) + std::abs(RoundEven(std::sin(a) * result.Y));
    int y = std::abs(RoundEven(std::sin(a) * widest)) + std::abs(RoundEven(std::cos(a) * result.Y));
    result = TPoint{x, y};
  }
  result.Y = std::max(result.Y, g.Y);
  result.X = std::max(result.X, g.X);
  C->Font()->Assign(&saved);
  if (OnCustomCellSize) OnCustomCellSize(this, C, Col, Row, result, true);
  return result;
}

// ---------------------------------------------------------------------------------------
// Layout.

void TDavEvadurAvuz::EnsurePrintColumns(int Count) {
  // The tables grow with the range printed: any column count prints.
  if (Count > int(FPrintColWidths.size())) {
    FPrintColWidths.resize(size_t(Count), 0);
    FPrintColOffsets.resize(size_t(Count), 0);
  }
}

bool TDavEvadurAvuz::PrintPageDrawn() const {
  return (FPP.Method == prPreview || FPP.Method == prPrint) && PrintFromPage <= FPP.Page + 1 &&
         FPP.Page + 1 <= PrintToPage;
}

bool TDavEvadurAvuz::IsPrintRowIncluded(int Row) {
  if (!FPP.SelectedOnly) return true;
  if (Row < GetFixedRowsEx() && FPrintSettings->PrintSelectedFixed) return true;
  if (FMouseActions->DisjunctRowSelect())
    return GetRowSelect(FMouseActions->RowSelectPersistent ? RemapRowInv(Row) : Row);
  TGridRect s = GetSelectionEx();
  return Row >= s.Top && Row <= s.Bottom;
}

bool TDavEvadurAvuz::IsPrintColIncluded(int Col) {
  if (!FPP.SelectedOnly) return true;
  if (Col < GetFixedColsEx() && FPrintSettings->PrintSelectedFixed) return true;
  if (FMouseActions->DisjunctColSelect()) return GetColSelect(Col);
  TGridRect s = GetSelectionEx();
  return Col >= s.Left && Col <= s.Right;
}

void TDavEvadurAvuz::CalcPrintColWidths() {
  TGridRect r = PrintRange;
  TCountedWidths& counted = CountedWidths();
  counted.Measured.clear();
  for (int c = r.Left; c <= r.Right; ++c) FPrintColWidths[size_t(c)] = 0;
  if (FPrintSettings->NoAutoSize) {
    for (int c = r.Left; c <= r.Right; ++c)
      if (IsPrintColIncluded(c)) FPrintColWidths[size_t(c)] = RoundEven(ColWidths(c) * FPP.PixelFactor);
    return;
  }
  const int fixedRows = GetFixedRowsEx();
  const bool repeat = FPrintSettings->RepeatFixedRows;
  // The rows' heights as PrintRowHeight finds them, at the scale measured here (1): every
  // column of the range measured, no fixed sizes, no handler sizing a cell or a row.
  const bool heights = counted.WantHeights && !FPP.SelectedOnly && !FPrintSettings->UseFixedWidth &&
                       !FPrintSettings->NoAutoSizeRow && !FPrintSettings->UseFixedHeight && PrintFitScale == 1.0 &&
                       !OnCustomCellSize && !OnPrintSetRowHeight;
  if (heights) counted.Measured.assign(size_t(r.Bottom - r.Top + 1), -1);
  // Every printed cell is measured once here, and its text stays out of the screen's cache;
  // but where the drawing pass follows from the first page, the texts of the first rows are
  // laid out in the cache as they are measured, and that pass draws them from there instead
  // of shaping them again. They take well under the cache's room, so that the other texts
  // the first pages draw (headers, footers) push out older texts, not these.
  int layOutRows = 0;
  if (counted.LayOutFirst) {
    int cols = 0;
    for (int c = r.Left; c <= r.Right; ++c) cols += IsPrintColIncluded(c) ? 1 : 0;
    layOutRows = int(kFontMapTextCacheLimit * 3 / 4) / std::max(1, cols);
  }
  std::optional<FontMapDrawScope> layingOut;
  std::optional<FontMapMeasureScope> measuring;
  if (layOutRows > 0) layingOut.emplace();
  else measuring.emplace();
  int j = 0, rows = 0;
  while (true) {
    if (j > r.Bottom && !(repeat && j <= fixedRows)) break;
    if (j > r.Bottom && j >= fixedRows) break;
    if (j < r.Top && !(repeat && j < fixedRows)) {
      j = r.Top;
      continue;
    }
    if (layingOut && rows++ == layOutRows) {
      layingOut.reset();
      measuring.emplace();
    }
    int mx = 0, last = 0;
    for (int c = r.Left; c <= r.Right; ++c) {
      if (!IsPrintColIncluded(c)) continue;
      const int real = RemapCol(c);
      TPoint size{0, 0};
      if (!FPrintSettings->UseFixedWidth) size = PrintCellSize(real, j);
      int w = FPrintSettings->UseFixedWidth ? FPrintSettings->FixedWidth : size.X;
      if (w > FPrintColWidths[size_t(c)] && !IsXMergedCell(real, j)) FPrintColWidths[size_t(c)] = w;
      last = size.Y;
      if (heights && !IsYMergedCell(real, j) && size.Y > mx) mx = size.Y;
    }
    if (heights && j >= r.Top && j <= r.Bottom && j < RowCount()) {
      if (mx == 0) mx = last;
      counted.Measured[size_t(j - r.Top)] = mx + mx / 8;
    }
    ++j;
  }
}

int TDavEvadurAvuz::PrintRowHeight(int Row) {
  if (Row == FPP.CachedRow) return FPP.CachedHeight;
  // The height the counting pass of this print measured, or the place to keep it.
  TCountedWidths& counted = CountedWidths();
  int* kept = counted.Grid == this ? counted.Height(Row) : nullptr;
  const bool drawing = FPP.Method == prPrint || FPP.Method == prPreview;
  if (kept && (drawing ? counted.Taken : true) && *kept >= 0) {
    FPP.CachedRow = Row;
    FPP.CachedHeight = *kept;
    return *kept;
  }
  if (FPrintSettings->NoAutoSizeRow) {
    if (Row < 0 || Row >= RowCount()) return 0;
    return RoundEven(RowHeights(Row) * FPP.PixelFactor) - 4;
  }
  int value = 0;
  if (FPrintSettings->UseFixedHeight) {
    value = FPrintSettings->FixedHeight;
  } else if (Row >= 0 && Row < RowCount()) {
    double saved = PrintFitScale;
    PrintFitScale = FPP.FitScale;
    int mx = 0, last = 0;
    for (int c = PrintRange.Left; c <= PrintRange.Right; ++c) {
      int rc = RemapCol(c);
      int h = PrintCellSize(rc, Row, false).Y;
      last = h;
      if (!IsYMergedCell(rc, Row) && h > mx) mx = h;
    }
    PrintFitScale = saved;
    if (mx == 0) mx = last;
    value = mx + mx / 8;
    if (OnPrintSetRowHeight) OnPrintSetRowHeight(this, Row, value);
  }
  FPP.CachedRow = Row;
  FPP.CachedHeight = value;
  if (kept && !drawing) *kept = value;
  return value;
}

void TDavEvadurAvuz::PrintHeaderFooterHeights() {
  TPrintSettings* ps = FPrintSettings.get();
  TPrintPosition pos[4] = {ps->Time, ps->Date, ps->PageNr, ps->Title};
  bool top = false, bottom = false;
  for (TPrintPosition p : pos) {
    top = top || IsTop(p);
    bottom = bottom || IsBottom(p);
  }
  int lines = ps->TitleLines()->Count();
  if (top) {
    FPP.H = FPP.Gap + FPP.HeaderLine + ps->HeaderSize;
    if (lines > 0 && IsTop(ps->Title)) FPP.H += (lines - 1) * FPP.HeaderLine;
  } else {
    FPP.H = ps->HeaderSize;
  }
  if (bottom) {
    FPP.F = 2 * (FPP.Gap + FPP.FooterLine) + ps->FooterSize;
    if (lines > 0 && IsBottom(ps->Title)) FPP.F += (lines - 1) * FPP.FooterLine;
  } else {
    FPP.F = FPP.Gap + FPP.FooterLine + ps->FooterSize;
  }
}

// Opens the next page; FPP.Page is still the page just finished.
void TDavEvadurAvuz::StartNextPage() {
  int next = FPP.Page + 2;
  if (next < PrintFromPage || next > PrintToPage) return;
  if (FPP.Method == prPrint && FPP.Page + 1 >= PrintFromPage && FPP.Canvas == Printer()->Canvas() &&
      Printer()->Printing())
    Printer()->NewPage();
  SetMapMode(FPP.Canvas->GetHandle(), MM_LOMETRIC);
  if ((FPP.Method == prPreview || FPP.Method == prPrint) && OnPrintPage)
    OnPrintPage(this, FPP.Canvas, next, FPP.Width, FPP.Height);
}

// ---------------------------------------------------------------------------------------
// Layout pass: page and line measures, column widths and fitting, then the column bands,
// each printed page after page.

namespace {

bool IsCountingPass(TDavEvadurAvuz::TPrintMethod Method) {
  return Method == TDavEvadurAvuz::prCalcPrint || Method == TDavEvadurAvuz::prCalcPreview;
}

// The pen of the page frames.
void SetPageFramePen(TCanvas* C, const TPrintSettings* ps) {
  C->Pen()->SetColor(clBlack);
  C->Pen()->SetStyle(ps->BorderStyle);
  C->Pen()->SetWidth(ps->Borders == pbDouble ? 10 : 2);
}

// The heights a counting pass keeps are counted at its scale, and the drawing pass takes
// them only at the same scale. Those the column measuring found are at scale 1.
void MatchCountedHeightsScale(TCountedWidths& counted, const TDavEvadurAvuz* grid, bool counting, double fitScale) {
  if (counting && counted.Grid == grid) {
    counted.FitScale = fitScale;
    if (fitScale != 1.0) std::fill(counted.Heights.begin(), counted.Heights.end(), -1);
  }
  if (counted.Taken && counted.FitScale != fitScale) counted.Grid = nullptr;
}

}  // namespace

// The walk of one layout pass over its column bands: what the rows of every band need, and
// the place on the page that the rows have reached.
struct TDavEvadurAvuz::TPrintBands {
  TCanvas* Canvas;
  bool Drawing;  // a preview or a print, not a counting pass
  int FixedRows, FixedCols;
  int ExportKind;    // the state ExportNotification is given for each row
  int Y;             // the top of the next row on the page
  int LastBreakRow;  // the row the latest page break came before; -1: none yet
};

int TDavEvadurAvuz::BuildPages(TCanvas* Canvas, TPrintMethod PrintMethod, int MaxPages, bool SelectedOnly) {
  TPrintSettings* ps = FPrintSettings.get();
  FPP = TPrintPass{};
  LineHeights().Forget();
  FPP.Canvas = Canvas;
  FPP.Method = PrintMethod;
  FPP.MaxPages = MaxPages;
  FPP.SelectedOnly = SelectedOnly;
  TGridRect& r = PrintRange;
  if (r.Left < 0 || r.Top < 0 || r.Right < r.Left || r.Bottom < r.Top) return 0;
  EnsurePrintColumns(r.Right + 2);
  HDC dc = Canvas->GetHandle();
  // The target's resolution against the grid's, read in device units.
  SetMapMode(dc, MM_TEXT);
  int targetDpi = GetDeviceCaps(dc, LOGPIXELSX);
  int gridDpi = GetDeviceCaps(this->Canvas()->GetHandle(), LOGPIXELSX);
  FPP.ResolutionRatio = gridDpi > 0 && targetDpi > 0 ? double(targetDpi) / gridDpi : 1.0;
  SetMapMode(dc, MM_LOMETRIC);
  PrintFitScale = 1.0;
  TFont savedFont;
  savedFont.Assign(Canvas->Font());
  SetPageFramePen(Canvas, ps);
  MeasurePrintLineHeights(Canvas);
  MeasurePrintPageExtent(dc, PrintMethod);
  FPP.PixelFactor = gridDpi > 0 ? 254.0 / gridDpi : 254.0 / 96;
  FPP.Spacing = ps->UseFixedWidth ? 0 : ps->ColumnSpacing + 20;
  FPP.FitScale = 1.0;
  SetPrintColWidths(PrintMethod, SelectedOnly);
  FitPrintColWidthsToPage();
  MatchCountedHeightsScale(CountedWidths(), this, IsCountingPass(PrintMethod), FPP.FitScale);
  if (OnPrintSetColumnWidth)
    for (int c = r.Left; c <= r.Right; ++c) OnPrintSetColumnWidth(this, c, FPrintColWidths[size_t(c)]);
  PrintColumnBands(Canvas, PrintMethod == prPreview || PrintMethod == prPrint);
  Canvas->Font()->Assign(&savedFont);
  PrintFitScale = 1.0;
  return FPP.Page + 1;
}

// The heights of a header line and a footer line in their fonts, and the gap (an eighth of
// a line of the print font); the canvas is left in the print font.
void TDavEvadurAvuz::MeasurePrintLineHeights(TCanvas* C) {
  TPrintSettings* ps = FPrintSettings.get();
  C->Font()->Assign(ps->HeaderFont());
  C->Font()->SetHeight(MapFontHeight(ps->HeaderFont()->GetSize()));
  FPP.HeaderLine = C->TextHeight("gh");
  C->Font()->Assign(ps->FooterFont());
  C->Font()->SetHeight(MapFontHeight(ps->FooterFont()->GetSize()));
  FPP.FooterLine = C->TextHeight("gh");
  C->Font()->Assign(ps->Font());
  FPP.FontSize = ps->Font()->GetSize();
  C->Font()->SetHeight(MapFontHeight(FPP.FontSize));
  FPP.Gap = int(uint16_t(C->TextHeight("gh") / 8));
}

// The page's width and (negative) height: the printer's clip box, the page rectangle of a
// counting pass, or the preview's rectangle, which is turned into logical units for good.
void TDavEvadurAvuz::MeasurePrintPageExtent(HDC Dc, TPrintMethod Method) {
  if (Method == prPrint) {
    RECT cb{};
    GetClipBox(Dc, &cb);
    FPP.Width = cb.right - cb.left;
    FPP.Height = std::min(cb.top, cb.bottom);
  } else if (Method == prCalcPrint) {
    FPP.Width = PrintPageRect.Right - PrintPageRect.Left;
    FPP.Height = -PrintPageRect.Bottom - PrintPageRect.Top;
  } else {
    POINT pts[2] = {{PrintPageRect.Left, PrintPageRect.Top}, {PrintPageRect.Right, PrintPageRect.Bottom}};
    DPtoLP(Dc, pts, 2);
    PrintPageRect = TRect{pts[0].x, pts[0].y, pts[1].x, pts[1].y};
    FPP.Width = PrintPageRect.Right - PrintPageRect.Left;
    FPP.Height = PrintPageRect.Bottom - PrintPageRect.Top;
  }
}

// The column widths: those the counting pass of this print measured, or measured now. A
// counting pass keeps what it measured for the drawing pass that follows.
void TDavEvadurAvuz::SetPrintColWidths(TPrintMethod Method, bool SelectedOnly) {
  TGridRect& r = PrintRange;
  TCountedWidths& counted = CountedWidths();
  const bool counting = IsCountingPass(Method);
  counted.Taken = !counting && counted.Grid == this && counted.SelectedOnly == SelectedOnly && counted.Range == r;
  if (counted.Taken)
    std::copy(counted.Widths.begin(), counted.Widths.end(), FPrintColWidths.begin() + r.Left);
  // Kept only where no handler of the print can change the grid after the measuring: then
  // the drawing pass would measure the same widths and heights again.
  const bool keep = counting && !OnPrintStart && !OnPrintNewPage && !OnPrintSetRowHeight && !OnCustomCellSize &&
                    !OnFitToPage && !OnPrintSetColumnWidth && !OnPrintPage && !OnPrintPageDone && !OnPrintCancel &&
                    !OnCustomCellDraw;
  counted.WantHeights = keep;
  counted.LayOutFirst = keep && Method == prCalcPrint;
  if (!counted.Taken) CalcPrintColWidths();
  counted.WantHeights = false;
  counted.LayOutFirst = false;
  if (!counted.Taken) counted.Grid = nullptr;
  if (keep) {
    counted.Grid = this;
    counted.Range = r;
    counted.SelectedOnly = SelectedOnly;
    counted.Widths.assign(FPrintColWidths.begin() + r.Left, FPrintColWidths.begin() + r.Right + 1);
    // The heights the column measuring found, taken by this pass and kept for the next.
    if (counted.Measured.size() == size_t(r.Bottom - r.Top + 1))
      counted.Heights.swap(counted.Measured);
    else
      counted.Heights.assign(size_t(r.Bottom - r.Top + 1), -1);
    counted.Measured.clear();
  }
}

// Scales the columns to the page's width as far as the settings let it (a handler may turn
// down a custom scale); the scale becomes the pass's fit scale.
void TDavEvadurAvuz::FitPrintColWidthsToPage() {
  TPrintSettings* ps = FPrintSettings.get();
  TGridRect& r = PrintRange;
  if (ps->FitToPage == fpNever) return;
  long long N = (long long)(r.Right - r.Left + 1) * FPP.Spacing, T = 0;
  for (int c = r.Left; c <= r.Right; ++c)
    if (IsPrintColIncluded(c)) T += FPrintColWidths[size_t(c)] + FPP.Spacing;
  double f = 1.0;
  if (T != N) f = double(FPP.Width - ps->RightSize - ps->LeftSize - N) / double(T - N);
  if (ps->FitToPage == fpShrink && f > 1) f = 1;
  if (ps->FitToPage == fpGrow && f < 1) f = 1;
  if (ps->FitToPage == fpCustom && f != 1) {
    bool allow = true;
    if (OnFitToPage) OnFitToPage(this, f, allow);
    if (!allow) f = 1;
  }
  // A factor that is not positive would turn every column inside out.
  if (!(f > 0)) f = 1;
  FPP.FitScale = f;
  if (f != 1)
    for (int c = r.Left; c <= r.Right; ++c)
      FPrintColWidths[size_t(c)] = int(std::trunc(FPrintColWidths[size_t(c)] * f));
}

// The columns of the range in bands as wide as the page, left to right; the rows of every
// band are printed page after page. A cancelled print stops after the page it was
// cancelled on.
void TDavEvadurAvuz::PrintColumnBands(TCanvas* Canvas, bool Drawing) {
  TGridRect& r = PrintRange;
  const int fixedRows = GetFixedRowsEx(), fixedCols = GetFixedColsEx();
  const int exportKind = (fixedRows < r.Top || r.Bottom < GetRowCountEx() - FixedFooters() - 1) ? kPrintSelRow
                                                                                             : kPrintNewRow;
  TPrintBands B{Canvas, Drawing, fixedRows, fixedCols, exportKind, 0, -1};
  FPP.Page = 0;
  FPP.Band = 0;
  FPP.First = FPP.Last = r.Left;
  bool cancelled = false;
  while (FPP.Last <= r.Right && !cancelled) {
    ++FPP.Band;
    FPP.PageInBand = 0;
    PlacePrintBand(B.FixedCols);
    PrintHeaderFooterHeights();
    // The pages of later bands were begun by StartNextPage: one event per page.
    if (Drawing && OnPrintPage && FPP.Band == 1 && PrintPageDrawn())
      OnPrintPage(this, Canvas, FPP.Page + 1, FPP.Width, FPP.Height);
    cancelled = PrintBandRows(B);
    FPP.First = FPP.Last = FPP.Last + 1;
    if (FPP.First <= r.Right && !cancelled) {
      StartNextPage();
      ++FPP.Page;
    }
  }
}

// The next band: the columns from FPP.Last on that fit across the page beside the fixed
// columns it repeats become FPP.First..FPP.Last, and are placed.
void TDavEvadurAvuz::PlacePrintBand(int FixedCols) {
  TPrintSettings* ps = FPrintSettings.get();
  TGridRect& r = PrintRange;
  int start = FPP.Last;
  FPP.RepeatFixedCols = FixedCols >= 1 && ps->RepeatFixedCols && !(FPP.Band == 1 && r.Left <= FixedCols);
  int fixedW = 0;
  if (FPP.RepeatFixedCols)
    for (int c = 0; c < FixedCols; ++c) fixedW += FPrintColWidths[size_t(c)] + FPP.Spacing;
  int x = fixedW;
  const int limit = FPP.Width - ps->RightSize;
  while (x <= limit && FPP.Last <= r.Right) {
    x += FPrintColWidths[size_t(FPP.Last)] + FPP.Spacing;
    if (x <= limit) ++FPP.Last;
  }
  // The column that did not fit opens the next band.
  if (x > limit && FPP.Last > start) --FPP.Last;
  // A single column wider than the page is a band of its own, cut at the margin.
  if (FPP.Last < start) FPP.Last = start;
  if (FPP.Last > r.Right) FPP.Last = r.Right;
  if (FPP.Last < r.Right) FPP.MoreBands = true;
  // Used width of this band.
  x = fixedW;
  for (int c = start; c <= FPP.Last; ++c) x += FPrintColWidths[size_t(c)] + FPP.Spacing;
  FPP.First = start;
  SetPrintBandOffsets(FixedCols, fixedW, x);
}

// The left edges of the band's columns (and of the fixed columns it repeats) from the left
// margin, or centred on the page, after the repeated fixed columns' width FixedW; Used is
// the band's whole width.
void TDavEvadurAvuz::SetPrintBandOffsets(int FixedCols, int FixedW, int Used) {
  TPrintSettings* ps = FPrintSettings.get();
  int left0 = ps->Centered ? 0 : ps->LeftSize;
  FPrintColOffsets[size_t(FPP.First)] = left0;
  FPrintColOffsets[0] = left0;
  for (int c = FPP.First; c <= FPP.Last; ++c)
    FPrintColOffsets[size_t(c) + 1] =
        FPrintColOffsets[size_t(c)] + (IsPrintColIncluded(c) ? FPrintColWidths[size_t(c)] + FPP.Spacing : 0);
  if (FPP.RepeatFixedCols)
    for (int c = 1; c <= FixedCols; ++c)
      if (c < FPP.First || c == FixedCols)
        FPrintColOffsets[size_t(c)] = FPrintColOffsets[size_t(c) - 1] + FPrintColWidths[size_t(c) - 1] + FPP.Spacing;
  if (ps->Centered && Used < FPP.Width) {
    int shift = (FPP.Width - Used) / 2;
    for (int c = FPP.First; c <= FPP.Last + 1; ++c) FPrintColOffsets[size_t(c)] += shift;
    if (FPP.RepeatFixedCols)
      for (int c = 0; c <= FixedCols && c < FPP.First; ++c) FPrintColOffsets[size_t(c)] += shift;
  }
  for (int c = FPP.First; c <= FPP.Last + 1; ++c) FPrintColOffsets[size_t(c)] += FixedW;
}

// The rows of the range in the current band, page after page: each page under its header
// and the fixed rows it repeats, broken where the next row does not fit or a handler asks;
// the band's last page is framed. True: the print was cancelled.
bool TDavEvadurAvuz::PrintBandRows(TPrintBands& B) {
  TPrintSettings* ps = FPrintSettings.get();
  TGridRect& r = PrintRange;
  // A row in the repeated fixed columns and in the band, side by side.
  auto printParts = [&](int Row) {
    int h = 0;
    if (FPP.RepeatFixedCols) h = PrintRow(B.Y, 0, B.FixedCols - 1, Row);
    h = PrintRow(B.Y, FPP.First, FPP.Last, Row);
    B.Y -= h;
  };
  int rowsOnPage = 0;
  int row = r.Top;
  bool cancelled = false;
  while (row <= r.Bottom && !cancelled) {
    ExportNotification(B.ExportKind, row);
    if (rowsOnPage == 0) {
      B.Y = -FPP.H;
      PrintHeaderFooter();
      B.Y -= ps->TitleSpacing;
    }
    if (rowsOnPage == 0 && row > 0 && (FPP.Page > 0 || B.FixedRows <= r.Top) && ps->RepeatFixedRows &&
        B.FixedRows > 0) {
      for (int fr = 0; fr < B.FixedRows; ++fr) printParts(fr);
      ++rowsOnPage;
    }
    if (IsPrintRowIncluded(row)) printParts(row);
    ++row;
    ++rowsOnPage;
    bool newPage = false;
    if (OnPrintNewPage) OnPrintNewPage(this, row, newPage);
    int next = row <= r.Bottom ? PrintRowHeight(row) : 0;
    bool full = B.Y - next < FPP.Height + FPP.F;
    if (B.Drawing && (full || row > r.Bottom || newPage)) {
      // Every page of the pass is reported, drawn or not, as the cancel question is.
      if (OnPrintPageDone) OnPrintPageDone(this, B.Canvas, row, B.Y, FPP.Page + 1, FPP.Width, FPP.Height);
      if (OnPrintCancel) OnPrintCancel(this, FPP.Page + 1, cancelled);
    }
    if (((full && row <= r.Bottom) || newPage) && !cancelled && row <= r.Bottom) {
      PrintPageFrame(FPP.First, FPP.Last, B.Y);
      rowsOnPage = 0;
      B.LastBreakRow = row;
      StartNextPage();
      // Without a page count the rows stop after the last page wanted.
      if (SkipPageCount && PrintToPage <= FPP.Page + 1) row = r.Bottom + 1;
      ++FPP.Page;
      ++FPP.PageInBand;
      PrintHeaderFooterHeights();
    }
  }
  if (B.LastBreakRow == -1 || row != B.LastBreakRow) PrintPageFrame(FPP.First, FPP.Last, B.Y);
  return cancelled;
}

// ---------------------------------------------------------------------------------------
// Headers, footers and frames.

std::string TDavEvadurAvuz::JoinWithSpace(const std::string& First, const std::string& Second) {
  if (!First.empty() && !Second.empty()) return First + " " + Second;
  return First.empty() ? Second : First;
}

std::string TDavEvadurAvuz::PageNumberText() const {
  TPrintSettings* ps = FPrintSettings.get();
  if (FPP.MoreBands) return std::to_string(FPP.PageInBand + 1) + "-" + std::to_string(FPP.Band);
  // An unknown total (printing without a page count) is never shown.
  if (!ps->PageNumSep.empty() && FPP.MaxPages > 1 && FPP.MaxPages != std::numeric_limits<int>::max())
    return std::to_string(FPP.Page + 1 + ps->PageNumberOffset) + ps->PageNumSep +
           std::to_string(FPP.MaxPages + ps->MaxPagesOffset);
  return std::to_string(FPP.Page + 1 + ps->PageNumberOffset);
}

void TDavEvadurAvuz::PrintHeaderFooter() {
  if (!PrintPageDrawn()) return;
  TPrintSettings* ps = FPrintSettings.get();
  TCanvas* C = FPP.Canvas;
  PrintFitScale = FPP.FitScale;
  std::string slots[7];
  auto add = [&](TPrintPosition p, const std::string& s) {
    if (p == ppNone) return;
    std::string& slot = slots[p];
    if (p == ppTopLeft || p == ppBottomLeft) slot = s + " " + slot;
    else slot = slot + " " + s;
  };
  TDateTime now = Now();
  add(ps->Time, FormatDateTime("hh:nn", now));
  add(ps->Date, FormatDateTime(ps->DateFormat, now));
  if (ps->PageNr != ppNone) {
    std::string s = PageNumberText();
    if (ps->PageNr == ppTopLeft || ps->PageNr == ppBottomLeft)
      slots[ps->PageNr] = ps->PagePrefix + " " + s + " " + ps->PageSuffix + " " + slots[ps->PageNr];
    else
      slots[ps->PageNr] = slots[ps->PageNr] + " " + ps->PagePrefix + " " + s + " " + ps->PageSuffix;
  }
  TStrings* tl = ps->TitleLines();
  // A title in mark-up is drawn whole by the mark-up engine, across the page.
  std::string markupTitle;
  if (!ps->TitleText.empty()) {
    add(ps->Title, ps->TitleText);
  } else if (ps->Title != ppNone && tl->Count() > 0 && TextType(StringListToText(tl), EnableHTML) == ttHTML) {
    markupTitle = StringListToText(tl);
  } else if (ps->Title != ppNone && tl->Count() > 0) {
    std::string l = tl->Get(0);
    std::string& slot = slots[ps->Title];
    slot = (ps->Title == ppTopLeft || ps->Title == ppBottomLeft) ? JoinWithSpace(l, slot) : JoinWithSpace(slot, l);
  }
  TFont savedFont;
  savedFont.Assign(C->Font());
  TBrushStyle savedBrush = C->Brush()->GetStyle();
  C->Brush()->SetStyle(bsClear);
  auto place = [&](int pos, int y) {
    const std::string& s = slots[pos];
    if (s.empty()) return;
    int w = C->TextWidth(s);
    int x = (pos == ppTopLeft || pos == ppBottomLeft) ? ps->LeftSize
          : (pos == ppTopRight || pos == ppBottomRight) ? FPP.Width - w - 20 - ps->RightSize
                                                        : (FPP.Width - w) / 2;
    C->TextOut(x, y, s);
  };
  auto extraLines = [&](int baseY, int pos) {
    if (tl->Count() <= 1) return;
    int off = 0;
    for (int i = 1; i < tl->Count(); ++i) {
      off += C->TextHeight("gh");
      std::string s = tl->Get(i);
      int w = C->TextWidth(s);
      int x = (pos == ppTopLeft || pos == ppBottomLeft) ? ps->LeftSize
            : (pos == ppTopRight || pos == ppBottomRight) ? FPP.Width - w - 20 - ps->RightSize
                                                          : (FPP.Width - w) / 2;
      C->TextOut(x, baseY - off, s);
    }
  };
  C->Font()->Assign(ps->HeaderFont());
  C->Font()->SetHeight(MapFontHeight(ps->HeaderFont()->GetSize()));
  for (int p : {ppTopLeft, ppTopRight, ppTopCenter}) place(p, -ps->HeaderSize);
  if (IsTop(ps->Title) && markupTitle.empty()) extraLines(-ps->HeaderSize, ps->Title);
  if (IsTop(ps->Title) && !markupTitle.empty()) {
    // Measured first for its height, then drawn under the header line.
    const TRect area{ps->LeftSize, -ps->HeaderSize, FPP.Width, FPP.Height};
    const TPoint ext = PrintHTML(markupTitle, area, true, ps->HeaderFont()->GetSize());
    POINT pts[2] = {{0, 0}, {0, ext.Y}};
    DPtoLP(C->GetHandle(), pts, 2);
    const int h = std::abs(pts[1].y - pts[0].y);
    PrintHTML(markupTitle, TRect{ps->LeftSize, -ps->HeaderSize, FPP.Width, -ps->HeaderSize - h}, false,
              ps->HeaderFont()->GetSize());
  }
  C->Font()->Assign(ps->FooterFont());
  C->Font()->SetHeight(MapFontHeight(ps->FooterFont()->GetSize()));
  int fy = FPP.Height + FPP.FooterLine + FPP.Gap + ps->FooterSize;
  for (int p : {ppBottomLeft, ppBottomRight, ppBottomCenter}) place(p, fy);
  if (IsBottom(ps->Title) && markupTitle.empty()) extraLines(fy, ps->Title);
  if (IsBottom(ps->Title) && !markupTitle.empty())
    PrintHTML(markupTitle, TRect{ps->LeftSize, FPP.Height + ps->FooterSize, FPP.Width, FPP.Height}, false,
              ps->FooterFont()->GetSize());
  C->Font()->Assign(&savedFont);
  C->Brush()->SetStyle(savedBrush);
}

void TDavEvadurAvuz::PrintPageFrame(int FirstCol, int LastCol, int Y) {
  if (!PrintPageDrawn()) return;
  TPrintSettings* ps = FPrintSettings.get();
  TCanvas* C = FPP.Canvas;
  SetPageFramePen(C, ps);
  int top = -FPP.H - ps->TitleSpacing, bottom = Y + FPP.Gap / 2;
  int left = FPP.RepeatFixedCols ? FPrintColOffsets[0] : FPrintColOffsets[size_t(FirstCol)];
  int right = FPrintColOffsets[size_t(LastCol) + 1];
  TPrintBorders b = ps->Borders;
  if (b == pbAround || b == pbAroundVertical || b == pbAroundHorizontal) {
    PrintRuleLine(C, left, top, right, top);
    PrintRuleLine(C, right, top, right, bottom);
    PrintRuleLine(C, left, bottom, right, bottom);
    PrintRuleLine(C, left, top, left, bottom);
  }
  if (b == pbDouble || b == pbHorizontal || b == pbAroundHorizontal) {
    PrintRuleLine(C, left, bottom, right, bottom);
  }
  if ((b == pbDouble || b == pbVertical || b == pbAroundVertical) && FPP.RepeatFixedCols)
    for (int i = 0; i < GetFixedColsEx(); ++i) {
      PrintRuleLine(C, FPrintColOffsets[size_t(i)], top, FPrintColOffsets[size_t(i)], bottom);
    }
}

// ---------------------------------------------------------------------------------------
// Entry points.

void TDavEvadurAvuz::Print() { PrivatePrintRect(TGridRect{0, 0, GetColCountEx() - 1, GetRowCountEx() - 1}, false); }
void TDavEvadurAvuz::PrintSelection() { PrivatePrintRect(GetSelectionEx(), false); }
void TDavEvadurAvuz::PrintRect(const TGridRect& GridRect) { PrivatePrintRect(GridRect, false); }
void TDavEvadurAvuz::PrintSelectedRows() {
  PrivatePrintRect(TGridRect{0, 0, GetColCountEx() - 1, GetRowCountEx() - 1}, true);
}
void TDavEvadurAvuz::PrintSelectedCols() {
  PrivatePrintRect(TGridRect{0, 0, GetColCountEx() - 1, GetRowCountEx() - 1}, true);
}

void TDavEvadurAvuz::PrivatePrintRect(const TGridRect& GridRect, bool SelectedOnly) {
  ForgetCountedWidths forget;
  TPrintSettings* ps = FPrintSettings.get();
  ExportNotification(kPrintStart, -1);
  PrintRange = GridRect;
  TPrinter* P = Printer();
  if (!ps->UseDefaultOrientation) P->SetOrientation(ps->Orientation);
  HDC pdc = P->Handle();
  PrintPageRect = TRect{0, 0, RoundEven(254.0 / GetDeviceCaps(pdc, LOGPIXELSX) * P->PageWidth()),
                        RoundEven(254.0 / GetDeviceCaps(pdc, LOGPIXELSY) * P->PageHeight())};
  P->Title = ps->JobName;
  P->BeginDoc();
  TCanvas* C = P->Canvas();
  int mode = GetMapMode(C->GetHandle());
  int pages = std::numeric_limits<int>::max();
  try {
    if (!SkipPageCount) {
      SetMapMode(C->GetHandle(), MM_LOMETRIC);
      pages = BuildPages(C, prCalcPrint, -1, SelectedOnly);
    }
  } catch (...) {
    SetMapMode(C->GetHandle(), mode);
    P->Abort();
    throw;
  }
  PrintFromPage = 1;
  PrintToPage = pages;
  PrintPageCount = pages;
  if (OnPrintStart) {
    P->Abort();
    OnPrintStart(this, pages, PrintFromPage, PrintToPage);
    if (PrintFromPage == 0 || PrintToPage == 0 || PrintToPage < PrintFromPage) return;
    P->BeginDoc();
    C = P->Canvas();
  }
  PrintPageCount = PrintToPage;
  try {
    BuildPages(C, prPrint, pages, SelectedOnly);
  } catch (...) {
    SetMapMode(C->GetHandle(), mode);
    P->EndDoc();
    throw;
  }
  SetMapMode(C->GetHandle(), mode);
  P->EndDoc();
  ExportNotification(kPrintDone, -1);
}

void TDavEvadurAvuz::PrintPreview(TCanvas* Canvas, const TRect& DisplayRect) {
  PrivatePrintPreviewRect(Canvas, DisplayRect, TGridRect{0, 0, GetColCountEx() - 1, GetRowCountEx() - 1}, false);
}
void TDavEvadurAvuz::PrintPreviewRect(TCanvas* Canvas, const TRect& DisplayRect, const TGridRect& GridRect) {
  PrivatePrintPreviewRect(Canvas, DisplayRect, GridRect, false);
}
void TDavEvadurAvuz::PrintPreviewSelection(TCanvas* Canvas, const TRect& DisplayRect) {
  PrivatePrintPreviewRect(Canvas, DisplayRect, GetSelectionEx(), false);
}
void TDavEvadurAvuz::PrintPreviewSelectedRows(TCanvas* Canvas, const TRect& DisplayRect) {
  PrivatePrintPreviewRect(Canvas, DisplayRect, TGridRect{0, 0, GetColCountEx() - 1, GetRowCountEx() - 1}, true);
}
void TDavEvadurAvuz::PrintPreviewSelectedCols(TCanvas* Canvas, const TRect& DisplayRect) {
  PrivatePrintPreviewRect(Canvas, DisplayRect, TGridRect{0, 0, GetColCountEx() - 1, GetRowCountEx() - 1}, true);
}

void TDavEvadurAvuz::SetPreviewPage(int Value) {
  PrintFromPage = Value;
  PrintToPage = Value;
}

void TDavEvadurAvuz::PrivatePrintPreviewRect(TCanvas* Canvas, const TRect& DisplayRect, const TGridRect& GridRect,
                                             bool SelectedOnly) {
  ForgetCountedWidths forget;
  ExportNotification(kPrintStart, -1);
  struct Done {
    TDavEvadurAvuz* g;
    ~Done() { g->ExportNotification(kPrintDone, -1); }
  } done{this};
  PrintRange = GridRect;
  MapModeKeeper keep(Canvas);
  SetMapMode(Canvas->GetHandle(), MM_LOMETRIC);
  PrintPageRect = DisplayRect;
  int pages = 1;
  // The page chosen for the preview survives the counting pass.
  int from0 = PrintFromPage, to0 = PrintToPage;
  if (!SkipPageCount) {
    pages = BuildPages(Canvas, prCalcPreview, -1, SelectedOnly);
    PrintPageCount = pages;
  }
  PrintFromPage = from0;
  PrintToPage = to0;
  int from = 1, to = pages;
  if (OnPrintStart) OnPrintStart(this, pages, from, to);
  if (from > 0 && to > 0 && to >= from) {
    PrintPageRect = DisplayRect;
    BuildPages(Canvas, prPreview, pages, SelectedOnly);
  }
}

void TDavEvadurAvuz::PrintDraw(TCanvas* Canvas, const TRect& R) {
  PrintDrawRect(Canvas, R, TGridRect{0, 0, GetColCountEx() - 1, GetRowCountEx() - 1});
}

void TDavEvadurAvuz::PrintDrawRect(TCanvas* Canvas, const TRect& R, const TGridRect& GridRect) {
  PrintRange = GridRect;
  PrintPageRect = R;
  PrintFromPage = PrintToPage = PrintPageCount = 1;
  ForgetCountedWidths forget;
  MapModeKeeper keep(Canvas);
  SetMapMode(Canvas->GetHandle(), MM_LOMETRIC);
  BuildPages(Canvas, prPrint, 1, false);
}
