// One grid row on paper: cell backgrounds, texts, check boxes and borders of one page
// part, in tenths of a millimetre with y upwards.
#include <cmath>
#include <functional>
#include <optional>

#include "foundation/Deahtml.h"
#include "foundation/DizUtil.h"
#include "grid/VezIdid.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/Drawing.h"
#include "platform/gdi/GdiObjects.h"
#include "platform/gdi/Edges.h"
#include "platform/gdi/FontMap.h"
#include "platform/gdi/Text.h"

namespace {
int PrintRoundEven(double v) { return int(std::nearbyint(v)); }
}  // namespace

int PrintLineHeight(TCanvas* C);  // VezIdidPrint.cpp

// A horizontal or vertical line of the canvas pen from (X0, Y0) to (X1, Y1). Solid lines
// are filled as bars at least one device pixel thick: cheap on a page of millions of
// pixels and never lost at a coarse resolution.
void PrintRuleLine(TCanvas* C, int X0, int Y0, int X1, int Y1) {
  TPen* pen = C->Pen();
  if (pen->GetStyle() != psSolid || (X0 != X1 && Y0 != Y1)) {
    C->MoveTo(X0, Y0);
    C->LineTo(X1, Y1);
    return;
  }
  HDC dc = C->GetHandle();
  int dpi = std::max(1, GetDeviceCaps(dc, LOGPIXELSX));
  int onePixel = GetMapMode(dc) == MM_LOMETRIC ? (254 + dpi - 1) / dpi : 1;
  int w = std::max(pen->GetWidth(), onePixel);
  RECT r = X0 == X1 ? RECT{X0, std::max(Y0, Y1), X0 + w, std::min(Y0, Y1)}
                    : RECT{std::min(X0, X1), Y0, std::max(X0, X1), Y0 - w};
  // The device context's own brush in the pen's colour: no brush made and freed per line.
  const COLORREF old = SetDCBrushColor(dc, ColorToRGB(pen->GetColor()));
  FillRect(dc, &r, static_cast<HBRUSH>(GetStockObject(DC_BRUSH)));
  SetDCBrushColor(dc, old);
}

int TDavEvadurAvuz::PrintRow(int Y, int FirstCol, int LastCol, int Row) {
  PrintFitScale = FPP.FitScale;
  const int rowH = PrintRowHeight(Row);
  const int returned = rowH + 2 * FPP.Gap + FPrintSettings->RowSpacing;
  if (!PrintPageDrawn() || FirstCol > LastCol) {
    PrintFitScale = 1.0;
    return returned;
  }
  for (int c = FirstCol; c <= LastCol; ++c) {
    if (!IsPrintColIncluded(c)) continue;
    int real = RemapCol(c);
    TPoint ext = CellExt(real, Row);
    int W = 0;
    for (int k = 0; k <= ext.X; ++k)
      if (size_t(c + k) < FPrintColWidths.size()) W += FPrintColWidths[size_t(c + k)] + FPP.Spacing;
    int K;
    if (FPrintSettings->NoAutoSizeRow && ext.Y > 0) {
      K = 0;
      for (int r = Row; r <= Row + ext.Y && r < RowCount(); ++r) {
        int t = int(std::trunc((RowHeights(r) - 4) * FPP.PixelFactor));
        K += t + t / 8 + 2 * FPP.Gap + FPrintSettings->RowSpacing;
      }
    } else {
      K = FPrintSettings->NoAutoSizeRow ? returned : (std::max(0, ext.Y) + 1) * returned;
    }
    TRect R{FPrintColOffsets[size_t(c)], Y, FPrintColOffsets[size_t(c)] + W, Y - K};
    if (IsBaseCell(real, Row)) PrintCellContent(real, Row, c, R, W, K, returned);
    PrintCellBorders(real, Row, c, FirstCol, LastCol, W, K, Y, returned);
  }
  PrintFitScale = 1.0;
  return returned;
}

namespace {

// The cell's background, outlined in its own colour: a solid one covers the pixels a fill
// of the rectangle covers, and is filled so, with the device context's brush in its colour.
void FillPrintCellBackground(TCanvas* C, const TRect& R) {
  if (C->Brush()->GetStyle() == bsSolid && C->Pen()->GetMode() == pmCopy) {
    HDC dc = C->GetHandle();
    const RECT box{R.Left, R.Top, R.Right, R.Bottom};
    const COLORREF old = SetDCBrushColor(dc, ColorToRGB(C->Brush()->GetColor()));
    FillRect(dc, &box, static_cast<HBRUSH>(GetStockObject(DC_BRUSH)));
    SetDCBrushColor(dc, old);
  } else if (C->Brush()->GetStyle() != bsClear) {
    TColor penColor = C->Pen()->GetColor();
    int penWidth = C->Pen()->GetWidth();
    TPenStyle penStyle = C->Pen()->GetStyle();
    C->Pen()->SetColor(C->Brush()->GetColor());
    C->Pen()->SetWidth(1);
    C->Pen()->SetStyle(psSolid);
    C->Rectangle(R.Left, R.Top, R.Right, R.Bottom);
    C->Pen()->SetColor(penColor);
    C->Pen()->SetWidth(penWidth);
    C->Pen()->SetStyle(penStyle);
  }
}

// Where a graphic gw wide and gh high goes in the cell R (W by K) by its alignments; one
// placed before or after the text, or above or under it, takes its part of R from the text.
TRect PlaceGraphicInCell(const TCellGraphic& g, TRect& R, int W, int K, int gw, int gh, double PixelFactor) {
  TRect GR{};
  switch (g.CellHAlign) {
    case haLeft:
    case haBeforeText: GR.Left = R.Left + PrintRoundEven(PixelFactor); GR.Right = GR.Left + gw; R.Left = GR.Right; break;
    case haRight:
    case haAfterText: GR.Right = R.Right; GR.Left = GR.Right - gw; R.Right = GR.Left; break;
    case haCenter: GR.Left = R.Left + (W - gw) / 2; GR.Right = GR.Left + gw; break;
    case haFull: GR.Left = R.Left; GR.Right = R.Right; break;
  }
  switch (g.CellVAlign) {
    case vaTop: GR.Top = R.Top; GR.Bottom = GR.Top - gh; break;
    case vaBottom: GR.Top = R.Bottom + gh; GR.Bottom = R.Bottom; break;
    case vaCenter: GR.Top = R.Top - (K - gh) / 2; GR.Bottom = GR.Top - gh; break;
    case vaUnderText: GR.Top = R.Bottom + gh; GR.Bottom = R.Bottom; R.Bottom = GR.Top; break;
    case vaAboveText: GR.Top = R.Top; GR.Bottom = GR.Top - gh; R.Top = GR.Bottom; break;
    case vaFull: GR.Top = R.Top; GR.Bottom = R.Bottom; break;
  }
  return GR;
}

// Where a line drawn level starts between Left and Right: 4 in from the side it is aligned
// to, or centred.
int LevelLineX(TCanvas* C, const std::string& Line, TAlignment a, int Left, int Right) {
  // A left-aligned line needs no width to be placed.
  const int w = a == taLeftJustify ? 0 : C->TextWidth(Line);
  return a == taRightJustify ? Right - 4 - w : a == taCenter ? Left + (Right - Left - w) / 2 : Left + 4;
}

}  // namespace

// What printing one cell works with: its place, its text and how that text is laid out.
struct TDavEvadurAvuz::TPrintedCell {
  TCanvas* C;  // the canvas printed on
  int Real, Row, DisplCol, W, K, Returned;
  TRect R;     // the cell; once its graphic is placed, the part left for the text
  TRect Clip;  // where the text may show
  std::string Text;
  TTextType Type = ttText;
  TAlignment Align = taLeftJustify;
  TVAlignment VAlign = vtaTop;
  bool WordWrap = false;
  int LineH = 0;
  int Angle = 0;
  bool Rotated = false;
  // The parts of a rotated text's extent at its angle: cos and sin of its widest line (Wc,
  // Ws) and of its line height (Hc, Hs).
  int Wc = 0, Hs = 0, Ws = 0, Hc = 0;
  TCellGraphic* Graphic = nullptr;
  bool WithGraphic = false;
  TRect GR{};  // the graphic's place
  TPrintedCell(TCanvas* c, int real, int row, int displCol, const TRect& r, int w, int k, int returned)
      : C(c), Real(real), Row(row), DisplCol(displCol), W(w), K(k), Returned(returned), R(r) {}
};

void TDavEvadurAvuz::PrintCellContent(int Real, int Row, int DisplCol, TRect R, int W, int K, int Returned) {
  TCanvas* C = FPP.Canvas;
  TBrush brush2;
  brush2.Assign(C->Brush());
  TFont font2;
  font2.Assign(C->Font());
  TPrintedCell P(C, Real, Row, DisplCol, R, W, K, Returned);
  SetPrintCellLook(P);
  P.Text = HasDataCell(Real, Row) ? std::string() : GetFormattedCell(Real, Row);
  P.Type = TextType(P.Text, EnableHTML);
  if (P.Type == ttFormula) CalcCell(Real, Row, P.Text);
  FillPrintCellBackground(C, P.R);
  P.Align = GetCellAlignment(Real, Row);
  P.LineH = PrintLineHeight(C) + FPrintSettings->RowSpacing;
  P.LineH += int(unsigned(P.LineH) / 8);
  P.Rotated = IsRotated(Real, Row, P.Angle);
  // A plain text of one or more lines is measured here and then drawn: laid out once, for
  // both (a word-wrapped one is measured in pieces, and mark-up by its engine).
  std::optional<FontMapDrawScope> layOut;
  if (P.Type != ttHTML && P.Type != ttRTF && !(P.WordWrap && FPrintSettings->NoAutoSize && !P.Rotated))
    layOut.emplace();
  SetPrintCellRotation(P);
  PlacePrintCellGraphic(P);
  C->Brush()->SetStyle(bsClear);
  P.Clip = P.R;
  if (FPP.Width < P.R.Right) P.R.Right = FPrintColOffsets[size_t(FPP.Last) + 1];
  PrintCellText(P);
  C->Brush()->SetStyle(bsSolid);
  layOut.reset();
  if (P.WithGraphic) DrawPrintCellGraphic(P);
  C->Font()->Assign(&font2);
  C->Brush()->Assign(&brush2);
  if (OnCustomCellDraw) CustomPrintCellDraw(P);
}

// The cell's brush and font on the canvas, the font at its height on paper; the cell's
// vertical alignment and word wrapping come with them.
void TDavEvadurAvuz::SetPrintCellLook(TPrintedCell& P) {
  TCanvas* C = P.C;
  TBrush brush1;
  brush1.Assign(C->Brush());
  TFont font1;
  font1.Assign(C->Font());
  font1.SetSize(FPrintSettings->Font()->GetSize());
  TGridDrawState state;
  TColor ct = clNone, mc = clNone, mct = clNone;
  TAlignment ha = taLeftJustify;
  P.VAlign = VAlignment;
  P.WordWrap = false;
  TCellGradientDirection gd = GradientVertical;
  GetVisualProperties(P.Real, P.Row, state, true, false, false, &brush1, ct, mc, mct, &font1, ha, P.VAlign,
                      P.WordWrap, gd);
  C->Brush()->Assign(&brush1);
  C->Font()->Assign(&font1);
  C->Font()->SetHeight(MapFontHeight(font1.GetSize()));
}

// A rotated text's font turned to its angle, and the parts of its extent that place it; its
// line height becomes the height of a turned line.
void TDavEvadurAvuz::SetPrintCellRotation(TPrintedCell& P) {
  TCanvas* C = P.C;
  // The widest line places a rotated text; a text drawn level is placed line by line.
  int widest = 0;
  if (P.Rotated) {
    std::string rest = P.Type == ttHTML ? HTMLStrip(P.Text) : P.Text;
    do {
      std::string l = GetNextLine(rest, Multilinecells);
      widest = std::max(widest, C->TextWidth(l));
    } while (Multilinecells && !rest.empty());
  }
  int s = (FPP.Method == prPrint && PrintRotationByDevice && PrinterRotationAngle() != 270) ? 10 : -10;
  if (P.Rotated) C->Font()->SetOrientation(P.Angle * s);
  double ar = P.Angle * M_PI / 180.0;
  P.Wc = std::abs(int(std::trunc(std::cos(ar) * widest)));
  P.Hs = std::abs(int(std::trunc(std::sin(ar) * P.LineH)));
  P.Ws = std::abs(int(std::trunc(std::sin(ar) * widest)));
  P.Hc = std::abs(int(std::trunc(std::cos(ar) * P.LineH)));
  if (P.Rotated) P.LineH = P.Ws + P.Hc;
}

// The cell's graphic, where graphics are printed: its place at its size on paper, taken
// from the text's part of the cell. A check box beside no text takes the cell's alignment;
// a radio group's options stand for its text.
void TDavEvadurAvuz::PlacePrintCellGraphic(TPrintedCell& P) {
  TCellGraphic* g = GetCellGraphic(P.Real, P.Row);
  P.Graphic = g;
  P.WithGraphic = g && FPrintSettings->PrintGraphics;
  if (!P.WithGraphic) return;
  int sw = P.W, sh = P.K;
  GetPrintGraphicSize(P.Real, P.Row, sw, sh, FPP.PixelFactor);
  int gw = PrintRoundEven(sw * FPP.PixelFactor), gh = PrintRoundEven(sh * FPP.PixelFactor);
  if (g->CellType == ctRadio) P.Text.clear();
  P.GR = PlaceGraphicInCell(*g, P.R, P.W, P.K, gw, gh, FPP.PixelFactor);
  bool check = g->CellType == ctCheckBox || g->CellType == ctDataCheckBox || g->CellType == ctVirtCheckBox ||
               g->CellType == ctRowCheckBox || g->CellType == ctRadioButton;
  if (check && P.Text.empty()) {
    if (P.Align == taRightJustify) {
      P.GR.Right = P.R.Right;
      P.GR.Left = P.GR.Right - gw;
      P.R.Right = P.GR.Left;
    } else if (P.Align == taCenter) {
      P.GR.Left = FPrintColOffsets[size_t(P.DisplCol)] + (P.W - gw) / 2;
      P.GR.Right = P.GR.Left + gw;
    }
  }
}

// The cell's text: rich text and mark-up by their engines, a word-wrapped text broken by
// the system's text drawing, any other text line by line.
void TDavEvadurAvuz::PrintCellText(TPrintedCell& P) {
  TCanvas* C = P.C;
  if (P.Type == ttRTF) {
    RTFPaint(P.Real, P.Row, P.R, C);
    return;
  }
  if (P.Type == ttHTML) {
    PrintHTML(P.Text, P.R, false);
    P.Text.clear();
  }
  if (P.Type == ttUnicode) P.Text = GetCellEx(P.Real, P.Row).substr(0);  // stored as UTF-8
  int lines = LinesInText(P.Text, Multilinecells);
  if (P.Type == ttHTML) {
    // drawn above by the mark-up engine
  } else if (P.WordWrap && FPrintSettings->NoAutoSize && !P.Rotated) {
    RECT dr{P.R.Left + 4, P.R.Top, P.R.Right - 4, P.R.Bottom};
    UINT f = DT_WORDBREAK | DT_EDITCONTROL | DT_EXPANDTABS | DT_NOPREFIX;
    if (P.Align == taRightJustify) f |= DT_RIGHT;
    else if (P.Align == taCenter) f |= DT_CENTER;
    DrawTextUtf8(C->GetHandle(), P.Text, &dr, DrawTextBiDiModeFlags(f));
  } else if (lines <= 1) {
    PrintCellLine(P);
  } else {
    PrintCellLines(P, lines);
  }
}

// A text of one line: level, or turned and placed by its extent in the cell (a cell merged
// downwards gives it the height of the rows it spans).
void TDavEvadurAvuz::PrintCellLine(const TPrintedCell& P) {
  TCanvas* C = P.C;
  std::string rest = P.Text;
  std::string line = GetNextLine(rest, Multilinecells);
  if (URLShow() && !URLFull) StripURLProtocol(line);
  TRect d{P.R.Left, P.R.Top, P.R.Right, P.R.Top - P.Returned - FPrintSettings->RowSpacing};
  if (P.Rotated) {
    TPoint span = CellSpan(P.Real, P.Row);
    if (IsYMergedCell(P.Real, P.Row)) d.Bottom -= span.Y * (FPrintSettings->RowSpacing + P.Returned);
    PlaceRotatedText(d, P.Align, P.VAlign, P.Angle, P.Wc, P.Hs, -P.Ws, -P.Hc);
    C->TextRect(P.Clip, d.Left, d.Top, line);
  } else {
    const int x = LevelLineX(C, line, P.Align, d.Left, d.Right);
    C->TextRect(P.Clip, x, d.Top, line);
  }
}

// A text of Lines lines, one under the other, the block placed by the cell's vertical
// alignment (a merged cell's from its top).
void TDavEvadurAvuz::PrintCellLines(const TPrintedCell& P, int Lines) {
  TCanvas* C = P.C;
  int textH = P.LineH - FPrintSettings->RowSpacing;
  int v = P.VAlign == vtaCenter   ? (P.Returned - textH * Lines) / 2
          : P.VAlign == vtaBottom ? P.Returned - textH * Lines
                                  : 0;
  if (IsMergedCell(P.Real, P.Row)) v = 0;
  std::string rest = P.Text;
  TRect tr = P.R;
  for (int i = 0; i < Lines; ++i) {
    std::string line = GetNextLine(rest, Multilinecells);
    if (URLShow() && !URLFull) StripURLProtocol(line);
    const int x = LevelLineX(C, line, P.Align, tr.Left, tr.Right);
    C->TextRect(P.Clip, x, tr.Top - v, line);
    if (v > 0) {
      tr.Top -= v;
      v = 0;
    }
    tr.Top -= textH;
  }
}

// The cell's graphic in its place: a check box or radio button as a frame control, a node
// as its box with a minus or plus, any other graphic by PrintCellGraphic.
void TDavEvadurAvuz::DrawPrintCellGraphic(const TPrintedCell& P) {
  TCanvas* C = P.C;
  TCellGraphic* g = P.Graphic;
  const TRect& GR = P.GR;
  switch (g->CellType) {
    case ctCheckBox:
    case ctDataCheckBox:
    case ctVirtCheckBox:
    case ctRowCheckBox:
    case ctRadioButton: {
      int bh = PrintRoundEven(GetCellGraphicSize(P.Real, P.Row).Y * FPP.PixelFactor);
      RECT box{GR.Left, GR.Top, GR.Left + bh, GR.Top - bh};
      bool checked = false;
      GetCheckBoxState(P.Real, P.Row, checked);
      UINT st = g->CellType == ctRadioButton ? DFCS_BUTTONRADIO : DFCS_BUTTONCHECK;
      if (FControlLook->ControlStyle() == csFlat) st |= DFCS_FLAT;
      if (checked) st |= DFCS_CHECKED;
      DrawFrameControl(C->GetHandle(), &box, DFC_BUTTON, st);
      break;
    }
    case ctNode: {
      C->Pen()->SetColor(FCellNode->NodeColor);
      int x0 = GR.Left + (GR.Right - GR.Left - 20) / 2, y0 = GR.Top - (GR.Top - GR.Bottom - 20) / 2;
      C->Brush()->SetStyle(bsClear);
      C->Rectangle(x0, y0, x0 + 20, y0 - 20);
      int my = GR.Top - (GR.Top - GR.Bottom) / 2;
      C->MoveTo(x0, my);
      C->LineTo(x0 + 18, my);
      if (g->CellBoolean) {
        int mx = GR.Left + (GR.Right - GR.Left) / 2;
        C->MoveTo(mx, y0);
        C->LineTo(mx, y0 - 18);
      }
      C->Brush()->SetStyle(bsSolid);
      break;
    }
    default: PrintCellGraphic(P.Real, P.Row, g, GR, P.R); break;
  }
}

// The handler's own drawing of the printed cell, in device pixels with the font at the
// print font's size.
void TDavEvadurAvuz::CustomPrintCellDraw(const TPrintedCell& P) {
  TCanvas* C = P.C;
  HDC dc = C->GetHandle();
  POINT pts[2] = {{P.R.Left, P.R.Top}, {P.R.Right, P.R.Top - P.Returned}};
  LPtoDP(dc, pts, 2);
  int mode = SetMapMode(dc, MM_TEXT);
  int size = C->Font()->GetSize();
  C->Font()->SetSize(FPrintSettings->Font()->GetSize());
  OnCustomCellDraw(this, C, P.Real, P.Row, TGridDrawState{}, TRect{pts[0].x, pts[0].y, pts[1].x, pts[1].y}, true);
  SetMapMode(dc, mode);
  C->Font()->SetSize(size);
}

void TDavEvadurAvuz::PrintCellBorders(int Real, int Row, int DisplCol, int FirstCol, int LastCol, int W, int K, int Y,
                                      int Returned) {
  TCanvas* C = FPP.Canvas;
  TPen saved;
  saved.Assign(C->Pen());
  TPrintBorders b = FPrintSettings->Borders;
  TCellBorders set;
  if (b == pbSingle || b == pbDouble) set = TCellBorders{cbTop, cbLeft, cbRight, cbBottom};
  else if (b == pbHorizontal || b == pbAroundHorizontal) set = TCellBorders{cbTop, cbBottom};
  else if (b == pbVertical || b == pbAroundVertical) set = TCellBorders{cbLeft, cbRight};
  C->Pen()->SetWidth(1);
  C->Pen()->SetStyle(psSolid);
  C->Pen()->SetColor(FPrintSettings->BorderColor);
  GetCellPrintBorder(Real, Row, C->Pen(), set);
  TPoint ext = CellExt(Real, Row);
  if (ext.X > 0) set = set - TCellBorders{cbLeft, cbRight};
  if (ext.Y > 0) set = set - TCellBorders{cbTop, cbBottom};
  if (IsBaseCell(Real, Row) && (b == pbSingle || b == pbDouble)) set = set + TCellBorders{cbTop, cbLeft};
  if (IsYMergedCell(Real, Row) && ext.Y == 0) set = set - TCellBorders{cbTop};
  if (IsXMergedCell(Real, Row) && ext.X == 0) set = set - TCellBorders{cbLeft};
  int pw = C->Pen()->GetWidth();
  if (FPP.Method == prPrint) pw = PrintRoundEven(pw * FPP.PixelFactor);
  C->Pen()->SetWidth(pw);
  int L = FPrintColOffsets[size_t(DisplCol)], R = L + W, T = Y, B = Y - K;
  if (B < FPP.Height + FPrintSettings->FooterSize) {
    B = Y - Returned;
    set = set - TCellBorders{cbBottom};
  }
  if (FPP.Width < R) R = FPrintColOffsets[size_t(LastCol) + 1];
  if (set.Contains(cbLeft)) {
    int x = DisplCol != FirstCol ? L - pw : L;
    PrintRuleLine(C, x, T, x, B);
  }
  if (set.Contains(cbRight)) {
    int x = DisplCol == GetColCountEx() - 1 ? R : R - pw;
    PrintRuleLine(C, x, T, x, B);
  }
  if (set.Contains(cbTop)) {
    PrintRuleLine(C, L, T, R, T);
  }
  if (set.Contains(cbBottom)) {
    PrintRuleLine(C, L, B, R, B);
  }
  C->Pen()->Assign(&saved);
}

namespace {
// Switches a printer canvas to device pixels for the engines that draw in pixels, and back.
struct TDevicePixels {
  HDC Dc;
  int Mode;
  explicit TDevicePixels(HDC dc) : Dc(dc), Mode(SetMapMode(dc, MM_TEXT)) {}
  ~TDevicePixels() { SetMapMode(Dc, Mode); }
  TDevicePixels(const TDevicePixels&) = delete;
  TDevicePixels& operator=(const TDevicePixels&) = delete;
};

TRect ToDevice(HDC Dc, const TRect& R) {
  POINT pts[2] = {{R.Left, R.Top}, {R.Right, R.Bottom}};
  LPtoDP(Dc, pts, 2);
  return TRect{std::min(pts[0].x, pts[1].x), std::min(pts[0].y, pts[1].y), std::max(pts[0].x, pts[1].x),
               std::max(pts[0].y, pts[1].y)};
}
}  // namespace

TPoint TDavEvadurAvuz::PrintHTML(const std::string& Text, const TRect& R, bool MeasureOnly, int FontSize) {
  TCanvas* C = FPP.Canvas;
  HDC dc = C->GetHandle();
  const TRect d = ToDevice(dc, R);
  const int size = C->Font()->GetSize();
  TDevicePixels pixels(dc);
  C->Font()->SetSize(FontSize >= 0 ? FontSize
                                   : static_cast<int>(std::trunc(FPrintSettings->Font()->GetSize() * FPP.FitScale)));
  const TBrushStyle brush = C->Brush()->GetStyle();
  C->Brush()->SetStyle(bsClear);
  std::string anchor, plain, focused, title, ctlID, ctlValue, ctlType;
  int ex = 0, ey = 0, links = 0, hit = 0;
  TRect hot, ctl;
  HTMLDrawEx(C, Text, d, FGridImages, 0, 0, -1, -1, 1, false, MeasureOnly, true, false, false, false, true, false,
             FPP.ResolutionRatio, FURLColor, clNone, clNone, TColor(0x808080), anchor, plain, focused, title, ex, ey,
             links, hit, hot, ctl, ctlID, ctlValue, ctlType, nullptr,
             dynamic_cast<TPictureContainer*>(FPictureContainer), HandleAllocated() ? Handle() : nullptr);
  C->Brush()->SetStyle(brush);
  C->Font()->SetSize(size);
  return TPoint{ex, ey};
}

void TDavEvadurAvuz::PrintCellGraphic(int Real, int Row, TCellGraphic* G, TRect GR,
                                      const TRect& TextRect) {
  TCanvas* C = FPP.Canvas;
  const double pf = FPP.PixelFactor;
  // A picture drawn on a bitmap of its size over the canvas brush, then stretched into Into.
  auto stretched = [&](int W, int H, const TRect& Into, const std::function<void(TCanvas*)>& Draw) {
    if (W <= 0 || H <= 0) return;
    TBitmap b;
    b.SetSize(W, H);
    b.Canvas()->Brush()->SetColor(C->Brush()->GetColor());
    b.Canvas()->FillRect(TRect{0, 0, W, H});
    Draw(b.Canvas());
    StretchBitmapToCanvas(C, Into, &b);
  };
  auto listImage = [&](int Index, const TRect& Into) {
    if (!FGridImages || Index < 0 || Index >= FGridImages->Count()) return;
    stretched(FGridImages->GetWidth(), FGridImages->GetHeight(), Into,
              [&](TCanvas* B) { FGridImages->Draw(B, 0, 0, Index); });
  };
  switch (G->CellType) {
    case ctBitmap: StretchBitmapToCanvas(C, GR, dynamic_cast<TBitmap*>(G->CellRef.Object)); break;
    case ctIcon:
      if (auto* i = dynamic_cast<TIcon*>(G->CellRef2.Object); i && !i->GetEmpty())
        stretched(i->GetWidth(), i->GetHeight(), GR, [&](TCanvas* B) { B->Draw(0, 0, i); });
      break;
    case ctImageList: listImage(G->CellIndex, GR); break;
    case ctDataImage: listImage(GetInts(Real, Row), GR); break;
    case ctImages:
      if (auto* l = dynamic_cast<TIntList*>(G->CellRef.Object); l && FGridImages) {
        const int iw = PrintRoundEven(FGridImages->GetWidth() * pf), ih = PrintRoundEven(FGridImages->GetHeight() * pf);
        for (int i = 0; i < l->Count(); ++i) {
          const TRect into = G->CellBoolean ? TRect{GR.Left + iw * i, GR.Top, GR.Left + iw * (i + 1), GR.Top - ih}
                                            : TRect{GR.Left, GR.Top - ih * i, GR.Left + iw, GR.Top - ih * (i + 1)};
          listImage(l->Items()[i], into);
        }
      }
      break;
    case ctPicture:
      if (auto* p = dynamic_cast<TPicture*>(G->CellRef.Object); p && p->GetGraphic() && !p->GetGraphic()->GetEmpty()) {
        TGraphic* gr = p->GetGraphic();
        stretched(gr->GetWidth(), gr->GetHeight(), GR, [&](TCanvas* B) { B->Draw(0, 0, gr); });
      }
      break;
    case ctInterface:
      if (auto* i = dynamic_cast<ICellGraphic*>(G->CellRef.Object))
        stretched(i->CellWidth(), i->CellHeight(), GR, [&](TCanvas* B) {
          TRect r{0, 0, i->CellWidth(), i->CellHeight()};
          i->Draw(B, r, Real, Row, false, this);
        });
      break;
    case ctFilePicture:
      if (auto* p = dynamic_cast<TFilePicture*>(G->CellRef.Object); p && p->Loaded())
        stretched(p->Width(), p->Height(), GR,
                  [&](TCanvas* B) { p->DrawPicture(B, TRect{0, 0, p->Width(), p->Height()}); });
      break;
    case ctRadio: {
      // Radio groups and bars are drawn by the screen routines, in device pixels.
      TStrings* options = G->CellStrings ? G->CellStrings : dynamic_cast<TStrings*>(G->CellRef.Object);
      const int count = options ? options->Count() : 0;
      HDC dc = C->GetHandle();
      const TRect d = ToDevice(dc, GR.Left == GR.Right ? TextRect : GR);
      const double scale = FPP.ResolutionRatio > 0 ? FPP.ResolutionRatio : 1.0;
      TDevicePixels pixels(dc);
      DrawRadio(C, d, Real, Row, false, false, options, G->CellBoolean, G->CellIndex, count, csClassic, scale, false);
      break;
    }
    case ctProgress: {
      TRect b = GR;
      b.Top -= PrintRoundEven(2 * pf);
      b.Bottom += PrintRoundEven(4 * pf);
      b.Right = TextRect.Right;
      HDC dc = C->GetHandle();
      const TRect d = ToDevice(dc, b);
      const TColor bar = G->CellRef.Color, back = G->CellRef2.Color;
      const TColor barText = G->CellBoolean ? TColor(G->CellIndex) : TColor(ColorToRGB(bar) ^ 0xFFFFFF);
      const TColor backText = G->CellBoolean ? TColor(G->CellAngle) : TColor(ColorToRGB(back) ^ 0xFFFFFF);
      {
        TDevicePixels pixels(dc);
        // The bar's percentage in the print font, sized for device pixels.
        const int size = C->Font()->GetSize();
        C->Font()->SetSize(static_cast<int>(std::trunc(FPrintSettings->Font()->GetSize() * FPP.FitScale)));
        DrawProgressLin(C, d, bar, barText, back, backText, GetInts(Real, Row), FControlLook->ProgressMarginX(),
                        FControlLook->ProgressMarginY(), G->CellErrFrom, G->CellErrLen, G->CellText,
                        FControlLook->ProgressBorderColor, false);
        C->Font()->SetSize(size);
      }
      C->Pen()->SetColor(clBlack);
      break;
    }
    case ctProgressPie: {
      HDC dc = C->GetHandle();
      const TRect d = ToDevice(dc, GR);
      TDevicePixels pixels(dc);
      DrawProgressPie(C, d, G->CellRef.Color, G->CellAngle, false);
      break;
    }
    default: break;
  }
}
