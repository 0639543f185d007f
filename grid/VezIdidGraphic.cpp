// VezIdid, cell graphics: the size and placement of a cell's adornment and its drawing,
// with the check box, radio button and sort mark painters the text layer and printing share.
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "foundation/DizUtil.h"
#include "grid/VezIdidPaintInternal.h"
#include "platform/gdi/Edges.h"
#include "platform/gdi/UxTheme.h"
#include "platform/rtl/SysUtils.h"

namespace {
bool IsCheckKind(TCellType T) {
  return T == ctCheckBox || T == ctDataCheckBox || T == ctVirtCheckBox || T == ctRowCheckBox;
}

// The number a cell text holds; 0 for an empty or non-numeric text.
double CellNumber(const std::string& S) {
  // A leading number is enough: "45%" gives 45 because strtod stops at the first character it
  // cannot use. Infinity and NaN count as 0, so callers receive a finite value.
  std::string t = Trim(S);
  if (t.empty()) return 0;
  char* end = nullptr;
  double v = std::strtod(t.c_str(), &end);
  if (end == t.c_str() || !std::isfinite(v)) return 0;
  return v;
}

// Rounds toward zero, so 2.9 gives 2 and -2.9 gives -2. The clamp comes before the cast because
// converting a double outside the int range is undefined; 5e9 gives 2147483647.
int Truncated(double V) {
  if (!std::isfinite(V)) return 0;
  return static_cast<int>(std::clamp(std::trunc(V), -2147483648.0, 2147483647.0));
}


// Moves R's Left and Top to the origin of rotated text (the grid's rule, shared with
// printing).
void PlaceRotatedText(TRect& R, TAlignment HA, TVAlignment VA, int Angle, int wc, int hs, int ws, int hc) {
  TDavEvadurAvuz::PlaceRotatedText(R, HA, VA, Angle, wc, hs, ws, hc);
}

// The start point of text S drawn at Angle degrees in R (shrunk by 2) by the alignments.
TPoint CalcTextPos(TCanvas* Canvas, TRect R, int Angle, const std::string& S, TAlignment HA, TVAlignment VA) {
  // The four sizes are the projections of the text's width and height onto the axes. At 90 degrees
  // a text of 60 x 12 gives wc = 0, hs = 12, ws = 60 and hc = 0, so it takes 12 across and 60
  // down.
  TSize sz = Canvas->TextExtent(S);
  R = TRect{R.Left + 2, R.Top + 2, R.Right - 2, R.Bottom - 2};
  const double a = Angle * M_PI / 180.0;
  const int wc = std::abs(Truncated(std::cos(a) * sz.cx)), hs = std::abs(Truncated(std::sin(a) * sz.cy));
  const int ws = std::abs(Truncated(std::sin(a) * sz.cx)), hc = std::abs(Truncated(std::cos(a) * sz.cy));
  PlaceRotatedText(R, HA, VA, Angle, wc, hs, ws, hc);
  return TPoint{R.Left, R.Top};
}

// One themed part into R; false when no theme data could be opened.
bool DrawThemed(HWND Window, TCanvas* Canvas, const char* ClassName, int Part, int State, const TRect& R) {
  // True means that the theme was opened, which callers use to decide on a fallback. The result of
  // the drawing itself is not looked at. The theme handle is closed again on each call.
  HTHEME theme = OpenThemeData(Window, ClassName);
  if (!theme) return false;
  RECT rc{R.Left, R.Top, R.Right, R.Bottom};
  DrawThemeBackground(theme, Canvas->GetHandle(), Part, State, &rc, nullptr);
  CloseThemeData(theme);
  return true;
}

void FrameControl(TCanvas* Canvas, TRect R, UINT Type, UINT State) {
  RECT rc{R.Left, R.Top, R.Right, R.Bottom};
  DrawFrameControl(Canvas->GetHandle(), &rc, Type, State);
}
}  // namespace

// ---------------------------------------------------------------------------------------
// Size and alignment.
TCellGraphic* TDavEvadurAvuz::GetGraphicDetails(int ACol, int ARow, int& Width, int& Height, bool& BesideText,
                                                TCellHAlign& HAlign, TCellVAlign& VAlign) {
  // The outputs get their defaults before the graphic is looked up, so a cell without one returns
  // null together with size 0, BesideText true and left/top alignment.
  Width = Height = 0;
  BesideText = true;
  HAlign = haLeft;
  VAlign = vaTop;
  TCellGraphic* g = GetCellGraphic(ACol, ARow);
  if (!g) return nullptr;
  HAlign = g->CellHAlign;
  VAlign = g->CellVAlign;
  GraphicSize(g, ACol, ARow, Width, Height, BesideText);
  return g;
}

// Size 0 is the answer for a kind that is placed by the whole cell, and also when the object or
// image list that would give the size is absent. BesideText starts as true and is cleared for the
// kinds that do not share the cell with its text.
void TDavEvadurAvuz::GraphicSize(TCellGraphic* g, int ACol, int ARow, int& Width, int& Height, bool& BesideText) {
  Width = Height = 0;
  BesideText = true;
  const int check = FControlLook->CheckBoxSize();
  auto size = [&](int W, int H) {
    Width = W;
    Height = H;
  };
  switch (g->CellType) {
    case ctBitmap:
      if (auto* b = dynamic_cast<TBitmap*>(g->CellRef.Object)) size(b->GetWidth(), b->GetHeight());
      break;
    case ctIcon:
      if (auto* i = dynamic_cast<TIcon*>(g->CellRef2.Object)) size(i->GetWidth(), i->GetHeight());
      break;
    case ctImageList:
    case ctDataImage:
      if (FGridImages) size(FGridImages->GetWidth(), FGridImages->GetHeight());
      BesideText = g->CellType == ctImageList;
      break;
    case ctCheckBox: size(check, check); break;
    case ctDataCheckBox:
    case ctVirtCheckBox:
    case ctRowCheckBox:
      size(check, check);
      BesideText = false;
      break;
    case ctRotated:
    case ctRadio:
    case ctProgress:
    case ctRangeIndicator:
    case ctXPProgress: BesideText = false; break;
    case ctImages:
      if (auto* l = dynamic_cast<TIntList*>(g->CellRef.Object); l && FGridImages) {
        // The images run in one line, across when CellBoolean is set and down otherwise. Three
        // images of 16 x 16 give 48 x 16 or 16 x 48. DrawPictureGraphic steps in the same
        // direction.
        const int n = l->Count(), w = FGridImages->GetWidth(), h = FGridImages->GetHeight();
        if (g->CellBoolean)
          size(n * w, h);
        else
          size(w, n * h);
      }
      break;
    case ctPicture:
    case ctFilePicture: {
      // ColWidths goes by displayed column while ACol is a real one, so it is mapped back first. A
      // column or row that is out of range counts as 0. The cell size goes into GetPictureSize,
      // and what w and h hold afterwards is the size of the graphic.
      const int dc = RemapColInv(ACol);
      int w = dc >= 0 && dc < ColCount() ? ColWidths(dc) : 0;
      int h = ARow >= 0 && ARow < RowCount() ? RowHeights(ARow) : 0;
      g->GetPictureSize(w, h, !GetCellEx(ACol, ARow).empty());
      size(w, h);
      break;
    }
    case ctButton:
    // Both sizes are packed into one integer, width in the low 16 bits and height in the high 16.
    // A CellIndex of 0x00140050 is a button 80 wide and 20 high.
    case ctBitButton: size(g->CellIndex & 0xFFFF, (g->CellIndex >> 16) & 0xFFFF); break;
    case ctProgressPie: size(20, 20); break;
    case ctInterface:
      if (auto* i = dynamic_cast<ICellGraphic*>(g->CellRef.Object)) size(i->CellWidth(), i->CellHeight());
      break;
    case ctRadioButton: size(FControlLook->RadioSize() + 4, FControlLook->RadioSize() + 4); break;
    case ctShape: {
      // A shape is a square fitted to the row's height: a row of 22 with a vertical offset of 2
      // gives 18 x 18.
      const int s = (ARow >= 0 && ARow < RowCount() ? RowHeights(ARow) : 0) - 2 * XYOffset.Y;
      size(s, s);
      break;
    }
    case ctRating:
      // CellAngle holds the number of stars here. Each takes a step of 18 pixels for a 16 pixel
      // star, so 5 stars need 90. The step must stay equal to the one in DrawGraphicLayer.
      size(g->CellAngle * 18, 16);
      BesideText = false;
      break;
    default: break;
  }
}

// ---------------------------------------------------------------------------------------
// Check boxes.
void TDavEvadurAvuz::DrawCheck(const TRect& Where, bool Checked, bool Enabled, TGridControlStyle Style) {
  TCanvas* C = Canvas();
  // Right to left the square stands mirrored, drawn the right way round.
  TRect ARect = Where;
  TTextMirror mirror(this, ARect, false);
  mirror.Begin();
  // Either of these two settings makes a disabled box look enabled; this affects its appearance
  // and nothing else.
  if (FControlLook->NoDisabledCheckRadioLook() || FControlLook->CheckAlwaysActive) Enabled = true;
  // Themed drawing falls back to the classic look in two places: here when the platform flags rule
  // it out, and below when no theme data can be opened. Both come before the switch, which has no
  // themed case.
  if (Style == csTheme && !(FIsComCtl6 && FIsWinXP)) Style = csClassic;
  const int cs = FControlLook->CheckBoxSize();
  if (Style == csTheme) {
    const int state = Checked ? (Enabled ? CBS_CHECKEDNORMAL : CBS_CHECKEDDISABLED)
                              : (Enabled ? CBS_UNCHECKEDNORMAL : CBS_UNCHECKEDDISABLED);
    if (DrawThemed(Handle(), C, "button", BP_CHECKBOX, state,
                   TRect{ARect.Left, ARect.Top, ARect.Left + cs, ARect.Top + cs}))
      return;
    Style = csClassic;  // no visual style in force
  }
  switch (Style) {
    case csClassic:
    case csFlat: {
      // The classic box is centred: a box of 15 in a square of 21 starts 3 pixels in. The themed
      // box above sits at the top left corner instead.
      const int x = ARect.Left + (ARect.Width() - cs) / 2, y = ARect.Top + (ARect.Height() - cs) / 2;
      UINT state = DFCS_BUTTONCHECK;
      if (Style == csFlat) state |= DFCS_FLAT;
      if (Checked) state |= DFCS_CHECKED;
      if (!Enabled) state |= DFCS_INACTIVE;
      FrameControl(C, TRect{x, y, x + cs, y + cs}, DFC_BUTTON, state);
      break;
    }
    case csWinXP:
    case csZAD: {
      static const char* const kNames[2][4] = {{"DEACHK05", "DEACHK07", "DEACHK06", "DEACHK08"},
                                               {"DEACHK01", "DEACHK03", "DEACHK02", "DEACHK04"}};
      // The index puts the checked pair first and the disabled one second within each pair.
      // Checked and disabled gives 1, which in the csZAD row is DEACHK03. The order of the names
      // in the table has to match this.
      const int i = (Checked ? 0 : 2) + (Enabled ? 0 : 1);
      DrawBitmapResourceTransp(C, clNone, ARect, kNames[Style == csZAD][i]);
      break;
    }
    case csBorland: {
      const TRect r = ARect;
      C->Brush()->SetStyle(bsSolid);
      C->Brush()->SetColor(Enabled ? clBtnFace : clBtnShadow);
      C->Pen()->SetStyle(psSolid);
      C->Pen()->SetWidth(1);
      C->Pen()->SetColor(clBtnFace);
      C->Rectangle(r);
      // Light lines on the left and top and dark ones on the right and bottom give the square its
      // raised edge.
      C->Pen()->SetColor(clBtnHighlight);
      C->MoveTo(r.Left, r.Bottom - 1);
      C->LineTo(r.Left, r.Top);
      C->LineTo(r.Right - 1, r.Top);
      C->Pen()->SetColor(clBtnShadow);
      C->MoveTo(r.Right - 1, r.Top);
      C->LineTo(r.Right - 1, r.Bottom - 1);
      C->LineTo(r.Left, r.Bottom - 1);
      if (Checked) {
        // A tick two pixels thick from the left third down to the bottom and up to the right.
        C->Pen()->SetColor(Enabled ? FControlLook->Color() : clGray);
        // In a 16 x 16 square at the origin the tick runs from (4, 7) to (7, 11) and up to (12,
        // 4). The last LineTo aims one step further because GDI leaves out a line's end point.
        const int w = r.Width(), h = r.Height();
        const int x0 = r.Left + w / 4, y0 = r.Top + h / 2 - 1;
        const int x1 = r.Left + w / 2 - 1, y1 = r.Bottom - h / 4 - 1;
        const int x2 = r.Right - w / 4, y2 = r.Top + h / 4;
        for (int d = 0; d < 2; ++d) {
          C->MoveTo(x0, y0 + d);
          C->LineTo(x1, y1 + d);
          C->LineTo(x2 + 1, y2 + d - 1);
        }
      }
      break;
    }
    case csGlyph: {
      // A glyph that is absent or empty draws nothing, with no fallback to another style.
      TBitmap* b = Checked ? FControlLook->CheckedGlyph() : FControlLook->UnCheckedGlyph();
      if (b && !b->GetEmpty()) DrawBitmapTransp(C, b, clNone, ARect);
      break;
    }
    default: break;
  }
}

// ---------------------------------------------------------------------------------------
// Radio buttons.
void TDavEvadurAvuz::DrawRadio(TCanvas* Canvas, const TRect& ARect, int ACol, int ARow, bool Selected, bool Disabled,
                               TStrings* Captions, bool Horizontal, int Index, int Count, TGridControlStyle Style,
                               double Scale, bool Upward) {
  // Draws a group of Count buttons, or a single one. Index is zero-based, while the loop counts
  // from 1. With Index -1 and captions given, the button whose caption equals the cell's text is
  // checked, and equal captions are then all checked.
  if (Count <= 0 || !Canvas) return;
  const TBrushStyle savedBrush = Canvas->Brush()->GetStyle();
  Canvas->Brush()->SetStyle(bsClear);
  if (FControlLook->NoDisabledCheckRadioLook() || FControlLook->RadioAlwaysActive) Disabled = false;
  if (Style == csTheme && !FIsWinXP) Style = csClassic;
  // The theme is opened once for the whole group and closed after the loop, so the loop must not
  // be left by a return.
  HTHEME theme = nullptr;
  if (Style == csTheme) {
    theme = OpenThemeData(Handle(), "button");
    if (!theme) Style = csClassic;
  }
  if (Selected && FShowSelection && FSelectionTextColor != clNone) Canvas->Font()->SetColor(FSelectionTextColor);
  // Upward reverses the step between vertical items. With a line height of 16 the classic buttons
  // stand at Top + 2, Top - 14, Top - 30 and so on. Horizontal groups take no notice of it.
  const int d = Upward ? -1 : 1;
  const int rs = FControlLook->RadioSize();
  const int th = Canvas->TextHeight("gh");
  const int rw = ARect.Width(), rh = ARect.Height();
  const bool classic = Style == csClassic || Style == csFlat;
  const bool flat = FControlLook->ControlStyle() == csFlat;
  // The cell's text is fetched once, and just when it will be compared with the captions.
  const std::string cellText = Captions && Index == -1 ? GetCellEx(ACol, ARow) : std::string();
  // The running sum of the caption widths drawn so far. With 16 pixel buttons and captions of 30
  // and 40, three horizontal items start at Left + 2, Left + 48 and Left + 104.
  int q = 0;
  for (int i = 1; i <= Count; ++i) {
    const bool hasCaption = Captions && i - 1 < Captions->Count();
    const std::string caption = hasCaption ? Captions->Strings(i - 1) : std::string();
    // Without captions a group has no text to match: only the index checks an item.
    const bool checked = i == Index + 1 || (Index == -1 && Captions && hasCaption && caption == cellText);
    int x, y;
    TPoint at;
    if (classic) {
      // Scale applies to the button's size and to the distance of its caption. The flat look asks
      // for two pixels more than the plain one before scaling.
      const int s = static_cast<int>(std::nearbyint(Scale * (flat ? rs + 2 : rs)));
      const int srs = static_cast<int>(std::nearbyint(Scale * rs));
      if (Horizontal) {
        x = ARect.Left + 2 + (i - 1) * rs + q;
        y = ARect.Top + (rh - rs) / 2;
        at = TPoint{x + srs, y - 2};
      } else {
        y = ARect.Top + (i - 1) * th * d + 2;
        // A button without a caption is centred across the cell; with one it keeps to the left so
        // that the captions line up.
        x = hasCaption ? ARect.Left + 2 : ARect.Left + (rw - srs) / 2;
        at = TPoint{ARect.Left + 2 + static_cast<int>(std::nearbyint(Scale * (rs + 4))), y - 2};
      }
      UINT state = DFCS_BUTTONRADIO;
      if (flat) state |= DFCS_FLAT;
      if (Disabled) state |= DFCS_INACTIVE;
      if (checked) state |= DFCS_CHECKED;
      FrameControl(Canvas, TRect{x, y, x + s, y + s}, DFC_BUTTON, state);
    } else {
      // Lines are at least 16 pixels apart, the height of these buttons, so a small font does not
      // make them overlap.
      const int h = std::max(16, th);
      if (Horizontal) {
        x = ARect.Left + 2 + (i - 1) * 16 + q;
        y = ARect.Top + (rh - 16) / 2;
      } else {
        x = hasCaption ? ARect.Left + 2 : ARect.Left + (rw - 16) / 2;
        y = ARect.Top + (i - 1) * h * d + 2;
      }
      if (Style == csBorland || Style == csTheme)
        at = Horizontal ? TPoint{x + 16, y - 2} : TPoint{ARect.Left + 20, y - 2};
      else
        at = Horizontal ? TPoint{x + 16, y + 1} : TPoint{ARect.Left + 18, y + 1};
      if (Style == csBorland) {
        Canvas->Pen()->SetStyle(psSolid);
        Canvas->Pen()->SetWidth(1);
        Canvas->Brush()->SetStyle(bsSolid);
        Canvas->Brush()->SetColor(clBtnFace);
        Canvas->Pen()->SetColor(clBtnFace);
        // A diamond with its corners at the middles of a 12 pixel square. The two edge colours
        // change places when the item is checked, which makes it look pressed in, and a smaller
        // diamond in the control colour marks the centre.
        Canvas->Polygon({{x + 2, y + 8}, {x + 8, y + 2}, {x + 14, y + 8}, {x + 8, y + 14}});
        Canvas->Pen()->SetColor(checked ? clGray : clWhite);
        Canvas->MoveTo(x + 8, y + 14);
        Canvas->LineTo(x + 2, y + 8);
        Canvas->LineTo(x + 8, y + 2);
        Canvas->Pen()->SetColor(checked ? clWhite : clGray);
        Canvas->LineTo(x + 14, y + 8);
        Canvas->LineTo(x + 8, y + 14);
        if (checked) {
          Canvas->Brush()->SetColor(FControlLook->Color());
          Canvas->Pen()->SetColor(FControlLook->Color());
          Canvas->Polygon({{x + 6, y + 8}, {x + 8, y + 6}, {x + 10, y + 8}, {x + 8, y + 10}});
        }
        // The fill needed a solid brush; captions are drawn with a clear one so that the cell's
        // background shows through.
        Canvas->Brush()->SetStyle(bsClear);
      } else if (Style == csTheme) {
        const int state = checked ? (Disabled ? RBS_CHECKEDDISABLED : RBS_CHECKEDNORMAL)
                                  : (Disabled ? RBS_UNCHECKEDDISABLED : RBS_UNCHECKEDNORMAL);
        RECT rc{x, y, x + 16, y + 16};
        DrawThemeBackground(theme, Canvas->GetHandle(), BP_RADIOBUTTON, state, &rc, nullptr);
      } else if (Style == csGlyph) {
        TBitmap* b = checked ? FControlLook->RadioOnGlyph() : FControlLook->RadioOffGlyph();
        if (b && !b->GetEmpty()) DrawBitmapTransp(Canvas, b, clNone, TRect{x, y, x + 16, y + 16});
      } else {
        static const char* const kNames[2][4] = {{"DEARAD05", "DEARAD07", "DEARAD06", "DEARAD08"},
                                                 {"DEARAD01", "DEARAD03", "DEARAD02", "DEARAD04"}};
        // Same order as the check box names: checked before unchecked, and enabled before disabled
        // within each pair. Unchecked and disabled gives 3.
        const int k = (checked ? 0 : 2) + (Disabled ? 1 : 0);
        DrawBitmapResourceTransp(Canvas, clNone, TRect{x, y, x + 16, y + 16}, kNames[Style == csZAD][k]);
      }
    }
    if (hasCaption) {
      Canvas->Brush()->SetStyle(bsClear);
      Canvas->TextOut(at.X, at.Y, caption);
      if (Horizontal) q += Canvas->TextWidth(caption);
    }
  }
  if (theme) CloseThemeData(theme);
  Canvas->Brush()->SetStyle(savedBrush);
}

// ---------------------------------------------------------------------------------------
// Sort marks.
void TDavEvadurAvuz::DrawSortIndicator(TCanvas* Canvas, int ACol, int X, int Y) {
  // There are two kinds of mark. With IndexShow the column is looked up in the list of sort
  // columns and its mark carries a number; otherwise the single sort direction decides. X and Y
  // are a point inside the mark, not its corner.
  if (!Canvas) return;
  TSortSettings* ss = FSortSettings.get();
  TPen* pen = Canvas->Pen();
  pen->SetStyle(psSolid);
  pen->SetWidth(1);
  // A column that is not in the list gets no mark. The first match decides, and its position plus
  // one is the number shown, so the third sort column gets "3".
  if (ss->IndexShow) {
    int pos = -1;
    for (int i = 0; i < FSortIndexes->Count(); ++i)
      if (FSortIndexes->GetSortColumns(i) == ACol) {
        pos = i;
        break;
      }
    if (pos < 0) return;
    const bool descending = !FSortIndexes->GetSortDirections(pos);
    Canvas->Brush()->SetStyle(bsSolid);
    Canvas->Brush()->SetColor(ss->IndexColor);
    pen->SetColor(clBlack);
    TBitmap* glyph = descending ? ss->IndexUpGlyph() : ss->IndexDownGlyph();
    if (glyph && !glyph->GetEmpty())
      DrawBitmapTransp(Canvas, glyph, clNone, TRect{X - 7, Y - 7, X + 9, Y + 9});
    else if (descending)
      Canvas->Polygon({{X - 7, Y - 5}, {X + 7, Y - 5}, {X, Y + 8}});
    else
      Canvas->Polygon({{X - 6, Y + 8}, {X + 6, Y + 8}, {X, Y - 4}});
    // The number is written in a small black font on the caller's canvas, so the whole font is
    // kept here and assigned back before the return.
    TFont saved;
    saved.Assign(Canvas->Font());
    Canvas->Font()->SetName(Font()->GetName());
    Canvas->Font()->SetStyle(TFontStyles{});
    Canvas->Font()->SetSize(6);
    Canvas->Font()->SetColor(clBlack);
    Canvas->Brush()->SetStyle(bsClear);
    Canvas->TextOut(X - 2, descending ? Y - 4 : Y - 2, IntToStr(pos + 1));
    Canvas->Brush()->SetStyle(bsSolid);
    Canvas->Font()->Assign(&saved);
    return;
  }
  const bool descending = ss->Direction == sdDescending;
  TBitmap* glyph = descending ? ss->DownGlyph() : ss->UpGlyph();
  // The glyphs are used when both are set and not empty. With just one of them the triangle is
  // drawn for both directions, so the two marks always match in style.
  if (ss->DownGlyph() && !ss->DownGlyph()->GetEmpty() && ss->UpGlyph() && !ss->UpGlyph()->GetEmpty()) {
    DrawBitmapTransp(Canvas, glyph, clNone, TRect{X - 4, Y - 4, X + 12, Y + 12});
    return;
  }
  // The outline is split between a grey and a white pen, which makes the small triangle look
  // raised. It points down for descending and up for ascending.
  if (descending) {
    pen->SetColor(clGray);
    Canvas->MoveTo(X, Y + 4);
    Canvas->LineTo(X - 4, Y - 4);
    Canvas->LineTo(X + 4, Y - 4);
    pen->SetColor(clWhite);
    Canvas->LineTo(X, Y + 4);
  } else {
    pen->SetColor(clGray);
    Canvas->MoveTo(X - 4, Y + 4);
    Canvas->LineTo(X, Y - 4);
    pen->SetColor(clWhite);
    Canvas->LineTo(X + 4, Y + 4);
    Canvas->LineTo(X - 4, Y + 4);
  }
}

// ---------------------------------------------------------------------------------------
// The graphic layer of a cell.
void TDavEvadurAvuz::DrawGraphicLayer(TCanvas* Canvas, int ACol, int ARow, TRect R, TGridDrawState AState,
                                      TCellGraphic* G, TVAlignment VA, TAlignment HA, int TextWidth) {
  // Measures the graphic, places it, works out whether the cell is editable and selected, and then
  // draws by kind. Kinds with a size of their own use GR; those that fill the cell use R.
  if (!G || !Canvas) return;
  // ACol is the displayed column and rcol the real one. Cell data is read by rcol, while tests
  // against the fixed columns need ACol. If the mapping gives a negative column, ACol itself is
  // used.
  const int rcol = RemapCol(ACol) < 0 ? ACol : RemapCol(ACol);
  // PlaceGraphic insets R in place, so the original is kept for what must touch the cell's true
  // edges: the comment corner and the button's offset.
  const TRect cell = R;  // the rectangle as received
  const TCellType kind = G->CellType;
  int W = 0, H = 0;
  bool beside = true;
  GraphicSize(G, rcol, ARow, W, H, beside);
  // Level 2 gives a width of 2 * 12 + 4 = 28. This applies to the real column 0.
  if (kind == ctNode && rcol == 0) {
    W = RowNodeLevel(ARow) * 12 + 4;
  }

  TRect GR = PlaceGraphic(G, R, W, H, VA, HA, TextWidth);

  bool editable = true;
  // The flag marks the question as coming from drawing while GetCellReadOnly runs. It has to be
  // lowered on the exception path too, or later questions would be taken for this one.
  FControlLookQuery = true;
  try {
    GetCellReadOnly(rcol, ARow, editable);
  } catch (...) {
    FControlLookQuery = false;
    throw;
  }
  FControlLookQuery = false;
  const TGridControlStyle style = FControlLook->ControlStyle();
  // With disjunct row selection the row's own selection flag decides, and just for scrolled
  // columns in a grid with goRowSelect. Otherwise the draw state decides. ShowSelection switches
  // off both.
  const bool selected =
      FShowSelection &&
      ((AState.Contains(gdSelected) && !FMouseActions->DisjunctRowSelect()) ||
       (FMouseActions->DisjunctRowSelect() && Options().Contains(goRowSelect) && ACol >= FixedCols() &&
        GetRowSelect(ARow)));
  // The cell's text is read as a number for the kinds that need one; the others get 0 without the
  // text being fetched.
  const double value = kind == ctProgress || kind == ctRangeIndicator || kind == ctXPProgress || kind == ctRating ||
                               kind == ctDataImage
                           ? CellNumber(GetCellEx(rcol, ARow))
                           : 0;

  // Pictures right to left stand in the mirrored place, the right way round.
  const bool picture = kind == ctBitmap || kind == ctIcon || kind == ctImageList || kind == ctDataImage ||
                       kind == ctImages || kind == ctPicture || kind == ctFilePicture;
  TTextMirror pictureMirror(this, GR, false);
  if (picture) pictureMirror.Begin();
  switch (kind) {
    case ctBitmap:
    case ctIcon:
    case ctImageList:
    case ctDataImage:
    case ctImages:
    case ctPicture:
    case ctFilePicture: DrawPictureGraphic(Canvas, G, GR, value, selected); break;
    case ctCheckBox:
    case ctRowCheckBox: DrawCheck(GR, G->CellBoolean, editable, style); break;
    case ctDataCheckBox:
    case ctVirtCheckBox:
      // The state of these boxes lives in the cell's text, which is compared with the text that
      // stands for checked. The two kinds above keep it in the graphic's CellBoolean.
      DrawCheck(GR, GetCellEx(rcol, ARow) == GetCheckTrue(rcol, ARow), editable, style);
      break;
    // A group of one without captions: index 0 checks it, and -1 leaves it unchecked because there
    // is no caption to compare.
    case ctRadioButton: {
      const int rs = FControlLook->RadioSize();
      GR.Left += XYOffset.X;
      GR.Right = GR.Left + rs;
      GR.Bottom = GR.Top + rs;
      DrawRadio(Canvas, GR, rcol, ARow, false, !editable, nullptr, false, G->CellBoolean ? 0 : -1, 1, style, 1.0,
                false);
      break;
    }
    case ctRadio: {
      // The graphic's own list comes first, then the referenced object if it is a string list.
      // With neither, the count is 0 and DrawRadio returns at once.
      TStrings* options = G->CellStrings ? G->CellStrings : dynamic_cast<TStrings*>(G->CellRef.Object);
      const int count = options ? options->Count() : 0;
      DrawRadio(Canvas, R, rcol, ARow, AState.Contains(gdSelected), !editable, options, G->CellBoolean, G->CellIndex,
                count, style, 1.0, false);
      break;
    }
    case ctRotated: DrawRotatedGraphic(Canvas, G, R, rcol, ARow, VA, HA); break;
    case ctNode: DrawNodeButton(Canvas, ACol, ARow, R, G, selected); break;
    case ctProgress: DrawProgressGraphic(Canvas, G, R, value, style); break;
    case ctProgressPie:
      DrawProgressPie(Canvas, TRect{GR.Left, GR.Top, GR.Left + 20, GR.Top + 20}, G->CellRef.Color, G->CellAngle,
                      false);
      break;
    case ctRangeIndicator: {
      const TRect b{R.Left + FControlLook->ProgressMarginX(), R.Top + FControlLook->ProgressMarginY(),
                    R.Right - FControlLook->ProgressMarginX(), R.Bottom - FControlLook->ProgressMarginY()};
      DrawRangeIndicator(Canvas, b, Truncated(value), G->CellIndex, G->CellBoolean, G->CellRef.Color,
                         G->CellRef2.Color);
      break;
    }
    case ctXPProgress: DrawXPProgressGraphic(Canvas, G, R, value); break;
    case ctComment: {
      // The look's comment colour is also the switch: clNone there hides the marks of all cells,
      // even those with a colour of their own. CellAngle carries the cell's own colour for this
      // kind.
      if (FControlLook->CommentColor() == clNone) break;
      const TColor c = TColor(G->CellAngle) != clNone ? TColor(G->CellAngle) : FControlLook->CommentColor();
      Canvas->Brush()->SetStyle(bsSolid);
      Canvas->Brush()->SetColor(c);
      Canvas->Pen()->SetStyle(psSolid);
      Canvas->Pen()->SetWidth(1);
      Canvas->Pen()->SetColor(c);
      Canvas->Polygon({{cell.Right - 7, cell.Top}, {cell.Right - 2, cell.Top}, {cell.Right - 2, cell.Top + 5}});
      // The brush gets the grid's colour back, since the mark's colour would otherwise stay on the
      // shared canvas.
      Canvas->Brush()->SetColor(Color());
      break;
    }
    case ctButton:
    case ctBitButton: DrawCellButton(Canvas, cell, GR, G, editable); break;
    case ctInterface:
      if (auto* i = dynamic_cast<ICellGraphic*>(G->CellRef.Object)) {
        TRect r{R.Left - 1, R.Top - 1, R.Right, R.Bottom};
        i->Draw(Canvas, r, rcol, ARow, AState.Contains(gdSelected), this);
      }
      break;
    case ctShape:
      DrawShape(Canvas, GR.Left, GR.Top, GR.Width() - 1, GR.Height() - 1, static_cast<TCellShape>(G->CellAngle & 0xFF),
                TColor(G->CellIndex), G->CellRef.Color);
      break;
    case ctRating: {
      // The value is cut to half stars: 3.7 becomes 3.5. Stars 1 to 3 are full, star 4 is drawn
      // empty with a half star over it because 3 < 3.5, and star 5 stays empty.
      const double halves = Truncated(value * 2) / 2.0;
      const TColor full = TColor(G->CellIndex), empty = G->CellRef.Color;
      for (int n = 1; n <= G->CellAngle; ++n) {
        const int x = GR.Left + (n - 1) * 18;
        if (n <= halves) {
          DrawShape(Canvas, x, GR.Top, 16, 16, csStar, full, full);
        } else {
          DrawShape(Canvas, x, GR.Top, 16, 16, csStar, empty, empty);
          if (n - 1 < halves) DrawShape(Canvas, x, GR.Top, 16, 16, csHalfStar, full, full);
        }
      }
      break;
    }
    default: break;
  }
}

// Steps 1 to 4 of the graphic layer: the cell rectangle R inset (for the kinds that do not
// fill the cell), and the graphic's W x H rectangle in it by its own alignment, the text's
// alignment and the text's width.
TRect TDavEvadurAvuz::PlaceGraphic(TCellGraphic* G, TRect& R, int W, int H, TVAlignment VA, TAlignment HA,
                                   int TextWidth) {
  const TCellType kind = G->CellType;
  TCellHAlign cha = G->CellHAlign;
  TCellVAlign cva = G->CellVAlign;
  // 1. The inset, except for the kinds that fill the cell themselves.
  if (kind != ctNode && kind != ctProgress && kind != ctRangeIndicator && kind != ctXPProgress) {
    // R is a reference, so the caller goes on with the inset rectangle. An offset of 2 takes 1
    // pixel from each side.
    R = TRect{R.Left + XYOffset.X - 1, R.Top + XYOffset.Y - 1, R.Right - (XYOffset.X - 1),
              R.Bottom - (XYOffset.Y - 1)};
  }
  // The text's width includes a gap of 2 pixels, but just when there is text, so a graphic alone
  // in its cell is not shifted.
  int TW = TextWidth > 0 ? TextWidth + 2 : 0;
  const int rw = R.Width(), rh = R.Height();

  // 2. Horizontal placement.
  TRect GR = R;
  auto startAt = [&](int Left) {
    GR.Left = Left;
    GR.Right = Left + W;
  };
  auto clampLeft = [&] {
    if (GR.Left < R.Left) GR.Left = R.Left + 1;  // the right edge stays
  };
  switch (cha) {
    case haLeft: startAt(R.Left + 1); break;
    case haRight: startAt(R.Right - 1 - W); break;
    // Centred when it fits: 16 wide in 100 starts at 42. A graphic as wide as the cell or wider
    // starts at the left edge, so it is its right side that gets cut.
    case haCenter: startAt(W < rw ? R.Left + (rw - W) / 2 : R.Left + 1); break;
    // Graphic and text are placed as one block. For centred text with rw = 100, TW = 42 and W =
    // 16, the free space of 42 is halved: a graphic before the text starts at 21, and one after it
    // at 42 + 21 = 63.
    case haBeforeText:
      if (HA == taRightJustify)
        startAt(R.Right - TW - W);
      else if (HA == taCenter)
        startAt(R.Left + (rw - TW - W) / 2);
      else
        startAt(R.Left + 1);
      clampLeft();
      break;
    case haAfterText:
      if (HA == taRightJustify)
        startAt(R.Right - 1 - W);
      else if (HA == taCenter)
        startAt(R.Left + TW + (rw - TW - W) / 2);
      else
        startAt(R.Left + TW);
      clampLeft();
      break;
    // The rectangle keeps the full width of R, and vaFull below does the same for the height.
    case haFull: break;
  }

  // 3. Vertical placement; check boxes and radio buttons follow a cell's own text alignment.
  const bool control = IsCheckKind(kind) || kind == ctRadioButton;
  // A text alignment that differs from the grid's default counts as the cell's own and overrides
  // the graphic's. If they are equal, the graphic's own vertical alignment stands.
  if (control && VA != VAlignment) cva = VA == vtaCenter ? vaCenter : VA == vtaBottom ? vaBottom : vaTop;
  switch (cva) {
    case vaTop:
    case vaAboveText: GR.Top = R.Top + 1; break;
    case vaBottom: GR.Top = R.Bottom - 1 - H; break;
    case vaCenter: GR.Top = H < rh ? R.Top + (rh - H) / 2 : R.Top + 1; break;
    case vaUnderText: GR.Top = R.Bottom - H; break;
    case vaFull: break;
  }
  if (cva != vaFull) GR.Bottom = GR.Top + H;

  // 4. Check boxes and radio buttons by the text alignment: beside their text, left of it.
  if (control) {
    // This replaces the horizontal place found in step 2. Just these two kinds leave room for a
    // text. With R from 0 to 100, TW = 42 and W = 15, right alignment gives 42 to 57; centred with
    // text it starts at 42 - 15 = 27.
    const bool ownText = kind == ctCheckBox || kind == ctRadioButton;
    if (HA == taRightJustify) {
      GR.Right = (ownText ? R.Right - TW : R.Right) - 1;
      GR.Left = GR.Right - W;
    } else if (HA == taCenter) {
      if (ownText && TW > 0)
        startAt(R.Left + std::max(0, rw - W) / 2 - W);
      else
        startAt(R.Left + std::max(0, rw - W) / 2);
    } else {
      startAt(R.Left + 1);
    }
    if (GR.Left < R.Left) startAt(R.Left + 1);  // the box keeps its size
  }
  return GR;
}

// The picture kinds of the graphic layer: bitmap, icon, image list index, data image,
// image list run, picture and file picture, at GR.
void TDavEvadurAvuz::DrawPictureGraphic(TCanvas* Canvas, TCellGraphic* G, const TRect& GR, double value,
                                        bool selected) {
  // An object of the wrong class, an empty bitmap or an image index outside the list draws
  // nothing. The position comes finished from PlaceGraphic, already mirrored where needed.
  switch (G->CellType) {
    case ctBitmap: {
      auto* b = dynamic_cast<TBitmap*>(G->CellRef.Object);
      if (!b || b->GetEmpty()) break;
      if (G->CellTransparent) {
        // The bitmap's background colour becomes the cell's (or the selection's) colour.
        TBitmap tmp;
        // The work is done on a temporary bitmap so that the stored one is not changed. The pixel
        // at the top left corner says which colour counts as background.
        tmp.SetSize(b->GetWidth(), b->GetHeight());
        tmp.Canvas()->Brush()->SetColor(selected ? FSelectionColor : Canvas->Brush()->GetColor());
        const TRect full{0, 0, b->GetWidth(), b->GetHeight()};
        tmp.Canvas()->FillRect(full);
        tmp.Canvas()->BrushCopy(full, b, full, b->Canvas()->GetPixel(0, 0));
        Canvas->Draw(GR.Left, GR.Top, &tmp);
      } else {
        Canvas->Draw(GR.Left, GR.Top, b);
      }
      break;
    }
    case ctIcon:
      if (auto* i = dynamic_cast<TIcon*>(G->CellRef2.Object)) Canvas->Draw(GR.Left, GR.Top, i);
      break;
    case ctImageList:
      if (FGridImages && G->CellIndex >= 0 && G->CellIndex < FGridImages->Count())
        FGridImages->Draw(Canvas, GR.Left, GR.Top, G->CellIndex, true);
      break;
    case ctDataImage: {
      // The cell's number is an offset from a base index: the text "3" with a CellIndex of 10
      // shows image 13. A text without a number shows the base image.
      const int idx = Truncated(value) + G->CellIndex;
      if (FGridImages && idx >= 0 && idx < FGridImages->Count()) FGridImages->Draw(Canvas, GR.Left, GR.Top, idx, true);
      break;
    }
    case ctImages: {
      auto* l = dynamic_cast<TIntList*>(G->CellRef.Object);
      if (!FGridImages || !l) break;
      int x = GR.Left, y = GR.Top;
      // The position moves on even when an index is out of range, so a bad entry leaves a gap and
      // the images after it keep their places.
      for (int k = 0; k < l->Count(); ++k) {
        const int idx = l->GetInteger(k);
        if (idx >= 0 && idx < FGridImages->Count()) FGridImages->Draw(Canvas, x, y, idx, true);
        if (G->CellBoolean)
          x += FGridImages->GetWidth();
        else
          y += FGridImages->GetHeight();
      }
      break;
    }
    case ctPicture: {
      auto* p = dynamic_cast<TPicture*>(G->CellRef.Object);
      if (!p || !p->GetGraphic()) break;
      if (G->CellAngle != noStretch)
        Canvas->StretchDraw(GR, p->GetGraphic());
      else
        Canvas->Draw(GR.Left, GR.Top, p->GetGraphic());
      break;
    }
    case ctFilePicture:
      if (auto* p = dynamic_cast<TFilePicture*>(G->CellRef.Object)) p->DrawPicture(Canvas, GR);
      break;
    default: break;
  }
}

// A rotated text, with the sort indicator when its cell is the sort column's header.
void TDavEvadurAvuz::DrawRotatedGraphic(TCanvas* Canvas, TCellGraphic* G, const TRect& R, int rcol, int ARow,
                                        TVAlignment VA, TAlignment HA) {
  // The unmirrored rectangle is kept for the sort mark, which is drawn after the mirroring has
  // ended.
  const TRect GR = R;
  const std::string text = GetFormattedCell(rcol, ARow);
  // Right to left the text stands in the mirrored cell with its alignment mirrored,
  // drawn the right way round as the cell's other texts are.
  TRect TR = R;
  TTextMirror mirror(this, TR, false);
  mirror.Begin();
  const TPoint at = CalcTextPos(Canvas, TR, G->CellAngle, text, mirror.Alignment(HA), VA);
  TFont* f = Canvas->Font();
  const int savedOrientation = f->GetOrientation();
  // Font orientation is counted in tenths of a degree, so 90 becomes 900. The old value has to
  // come back afterwards, as the canvas font is shared with the drawing that follows.
  f->SetOrientation(G->CellAngle * 10);
  const TBrushStyle savedBrush = Canvas->Brush()->GetStyle();
  Canvas->Brush()->SetStyle(bsClear);
  // The clip is the same 2 pixel inset in which CalcTextPos placed the text.
  const TRect clip{TR.Left + 2, TR.Top + 2, TR.Right - 2, TR.Bottom - 2};
  Canvas->TextRect(clip, at.X, at.Y, text);
  Canvas->Brush()->SetStyle(savedBrush);
  f->SetOrientation(savedOrientation);
  mirror.End();
  if (FSortSettings->Show && FSortSettings->Column == rcol && ARow == FSortSettings->Row())
    DrawSortIndicator(Canvas, rcol, GR.Right - 10, GR.Top + 8);
}

// A progress bar: themed where the style asks for it, else drawn with its own colours.
void TDavEvadurAvuz::DrawProgressGraphic(TCanvas* Canvas, TCellGraphic* G, const TRect& R, double value,
                                         TGridControlStyle style) {
  // The clamped value serves the themed bar, whose width is computed here. The self-drawn bar
  // below is handed the value as it is.
  const double v = std::clamp(value, 0.0, 100.0);
  HTHEME theme = nullptr;
  if ((style == csWinXP || style == csTheme) && FIsWinXP && FControlLook->ProgressXP())
    theme = OpenThemeData(Handle(), "Progress");
  if (theme) {
    TRect b{R.Left + FControlLook->ProgressMarginX(), R.Top + FControlLook->ProgressMarginY(),
            R.Right - FControlLook->ProgressMarginX(), R.Bottom - FControlLook->ProgressMarginY()};
    RECT rc{b.Left, b.Top, b.Right, b.Bottom};
    DrawThemeBackground(theme, Canvas->GetHandle(), PP_BAR, 0, &rc, nullptr);
    b = TRect{b.Left + 2, b.Top + 2, b.Right - 2, b.Bottom - 2};
    // The filled part lies inside a 2 pixel frame: for an inner width of 96, a value of 50 gives
    // 48. A width of 0 is not drawn at all.
    RECT chunk{b.Left, b.Top, b.Left + static_cast<int>(std::nearbyint(b.Width() * v / 100.0)), b.Bottom};
    if (chunk.right > chunk.left) DrawThemeBackground(theme, Canvas->GetHandle(), PP_CHUNK, 1, &chunk, nullptr);
    CloseThemeData(theme);
    return;
  }
  const TRect b{R.Left + 2, R.Top + 2, R.Right - 2, R.Bottom - 2};
  const TColor bar = G->CellRef.Color, back = G->CellRef2.Color;
  // With CellBoolean set, the two text colours are taken from CellIndex and CellAngle. Otherwise
  // each is the inverse of the colour behind it, so a bar of 0x0000FF gets text of 0xFFFF00.
  const TColor barText = G->CellBoolean ? TColor(G->CellIndex) : TColor(ColorToRGB(bar) ^ 0xFFFFFF);
  const TColor backText = G->CellBoolean ? TColor(G->CellAngle) : TColor(ColorToRGB(back) ^ 0xFFFFFF);
  DrawProgressLin(Canvas, b, bar, barText, back, backText, value, FControlLook->ProgressMarginX(),
                  FControlLook->ProgressMarginY(), G->CellErrFrom, G->CellErrLen, G->CellText,
                  FControlLook->ProgressBorderColor, false);
}

// A gauge in the grid's progress appearance, over the range the graphic holds.
void TDavEvadurAvuz::DrawXPProgressGraphic(TCanvas* Canvas, TCellGraphic* G, const TRect& R, double value) {
  TGridProgressAppearance* pa = FProgressAppearance.get();
  const TRect b{R.Left + FControlLook->ProgressMarginX(), R.Top + FControlLook->ProgressMarginY(),
                R.Right - FControlLook->ProgressMarginX() - 1, R.Bottom - FControlLook->ProgressMarginY() - 1};
  TGaugeSettings s;
  s.Level0Color = pa->Level0Color();
  s.Level0ColorTo = pa->Level0ColorTo();
  s.Level1Color = pa->Level1Color();
  s.Level1ColorTo = pa->Level1ColorTo();
  s.Level2Color = pa->Level2Color();
  s.Level2ColorTo = pa->Level2ColorTo();
  s.Level3Color = pa->Level3Color();
  s.Level3ColorTo = pa->Level3ColorTo();
  s.Level1Perc = pa->Level1Perc();
  s.Level2Perc = pa->Level2Perc();
  s.ShowBorder = pa->ShowBorder();
  s.BorderColor = pa->BorderColor();
  s.Stacked = pa->Stacked();
  s.ShowPercentage = pa->ShowPercentage();
  s.CompletionSmooth = pa->CompletionSmooth();
  s.ShowGradient = pa->ShowGradient();
  s.Steps = pa->Steps();
  // Without a colour for the uncompleted part, the gauge takes the brush colour the cell was
  // painted with.
  s.BackgroundColor = pa->UnCompleteColor() != clNone ? pa->UnCompleteColor() : Canvas->Brush()->GetColor();
  // A copy of the grid's font in the complete colour: the grid's own font keeps its colour.
  TFont gaugeFont;
  gaugeFont.Assign(Font());
  gaugeFont.SetColor(pa->CompleteFontColor());
  // The settings hold a pointer to this local font, so it must live until DrawGauge has returned.
  s.Font = &gaugeFont;
  // An empty range (minimum = maximum) has nothing done.
  const int span = G->CellErrLen - G->CellErrFrom;
  const int pos = span != 0 ? Truncated(std::nearbyint(std::abs(Truncated(value) - G->CellErrFrom) /
                                                       static_cast<double>(span) * 100.0))
                            : 0;
  DrawGauge(Canvas, b, pos, s);
}

// A button in a cell: its offset in the cell is kept in CellValue for the mouse handling.
void TDavEvadurAvuz::DrawCellButton(TCanvas* Canvas, const TRect& Cell, TRect GR, TCellGraphic* G, bool Editable) {
  // Two offsets in one number: x plus 65536 times y, so 4 across and 3 down is stored as 196612.
  // It must be taken before GR is inset below, as it describes the button's outer corner.
  G->CellValue = (GR.Left - Cell.Left) + 65536.0 * (GR.Top - Cell.Top);
  const bool enabled = FControlLook->NoDisabledButtonLook() ? true : Editable;
  const bool pressed = G->CellBoolean;
  if (FIsWinXP) {
    if (IsThemeActive()) {
      const int state = !enabled ? PBS_DISABLED : pressed ? PBS_PRESSED : PBS_NORMAL;
      DrawThemed(Handle(), Canvas, "button", BP_PUSHBUTTON, state, GR);
    }
  } else {
    UINT state = DFCS_BUTTONPUSH;
    if (FControlLook->FlatButton()) state |= DFCS_FLAT;
    if (pressed) state |= DFCS_PUSHED;
    FrameControl(Canvas, GR, DFC_BUTTON, state);
  }
  // A pressed button's content begins one pixel further in from the left and top, which makes it
  // appear to sink.
  const int inset = pressed ? 3 : 2;
  GR = TRect{GR.Left + inset, GR.Top + inset, GR.Right - inset, GR.Bottom - inset};
  if (G->CellType == ctBitButton) {
    auto* b = dynamic_cast<TBitmap*>(G->CellRef.Object);
    if (b && !b->GetEmpty()) {
      DrawBitmapTransp(Canvas, b, clNone, TRect{GR.Left + 1, GR.Top + 1, GR.Left + 1 + b->GetWidth(),
                                                GR.Top + 1 + b->GetHeight()});
      // The caption's area starts to the right of the bitmap with a gap of 2: a bitmap 16 wide
      // moves it by 19. Without a bitmap the caption has the whole button.
      GR.Left += 1 + b->GetWidth() + 2;
    }
  }
  std::string caption = G->CellText;
  if (caption.empty()) return;
  TTextFormat fmt{tfCenter, tfVerticalCenter, tfEndEllipsis};
  // A carriage return in the caption allows several lines; without one the text stays on a single
  // line and ends in an ellipsis when it is too long.
  fmt += caption.find('\r') != std::string::npos ? tfWordBreak : tfSingleLine;
  TRect tr{GR.Left + 1, GR.Top, GR.Right + 1, GR.Bottom};
  const TBrushStyle savedBrush = Canvas->Brush()->GetStyle();
  const TColor savedColor = Canvas->Brush()->GetColor();
  Canvas->Brush()->SetColor(clBtnFace);
  Canvas->Brush()->SetStyle(bsClear);
  Canvas->TextRect(tr, caption, fmt);
  Canvas->Brush()->SetStyle(savedBrush);
  Canvas->Brush()->SetColor(savedColor);
}

// The node button of a ctNode cell with the short tree lines beside it.
void TDavEvadurAvuz::DrawNodeButton(TCanvas* Canvas, int ACol, int ARow, TRect R, TCellGraphic* G, bool Selected) {
  TCellNode* cn = FCellNode.get();
  const TRect cellRect = R;
  const int indent = cn->NodeIndent();
  const bool collapsed = G->CellBoolean;
  // The indent of a row: its node level (column 0's properties) times the node indent.
  auto indentOf = [&](int Row) {
    if (HasNodes()) return NodeIndent(Row);
    return Row >= 0 && Row < RowCount() ? RowNodeLevel(Row) * indent : 0;
  };
  // Positions come from the row's indent and not from the cell's left edge, which is overwritten
  // here. R.Left first serves the tree line and is set again for the button further down.
  R.Left = indentOf(ARow) - indent;
  if (cn->ShowTree() && ARow >= FixedRows()) {
    Canvas->Pen()->SetStyle(psSolid);
    Canvas->Pen()->SetWidth(1);
    Canvas->Pen()->SetColor(cn->TreeColor());
    const int x = R.Left + indent / 2 + 2;
    const int here = indentOf(ARow);
    // A row past the end counts as indent 0, so the last row gets no line downwards. A collapsed
    // node followed by a less indented row gets none either, since its branch ends there.
    const int next = ARow + 1 < RowCount() ? indentOf(ARow + 1) : 0;
    if (next > 0 && !(collapsed && next < here)) {
      Canvas->MoveTo(x, R.Top + R.Height() / 2);
      Canvas->LineTo(x, R.Bottom);
    }
    // The short line upwards joins this button to the row above when that row is at least as deep.
    if (ARow > 0 && indentOf(ARow - 1) >= here) {
      Canvas->MoveTo(x, R.Top);
      Canvas->LineTo(x, R.Top + 6);
    }
  }
  if (ACol < FixedCols() && !Flat && (FLook == glSoft || FLook == glZAD || FLook == glXP || FLook == glListView))
    ++R.Left;
  R.Left = indentOf(ARow) - indent / 2 - 4;
  // The colour handed to the glyph drawing as background: the brush colour first, then the fixed
  // or the grid colour if the brush has none, and the selection colour over both.
  TColor back = Canvas->Brush()->GetColor();
  if (back == clNone) back = FixedCols() == 0 ? Color() : FixedColor();
  if (Selected) back = FSelectionColor;
  const int mid = R.Top + R.Height() / 2;
  TBitmap* expand = cn->ExpandGlyph();
  TBitmap* contract = cn->ContractGlyph();
  switch (cn->NodeType()) {
    case cnLeaf:
      DrawBitmapResourceTransp(Canvas, back, TRect{R.Left, mid - 6, R.Left + 12, mid + 6},
                               collapsed ? "DEALEAFCLOSE" : "DEALEAFOPEN");
      return;
    case cnXP:
      DrawBitmapResourceTransp(Canvas, back, TRect{R.Left + 4, mid - 5, R.Left + 14, mid + 5},
                               collapsed ? "XPNODEC" : "XPNODEO");
      return;
    case cnGlyph:
      // Both glyphs must be present. If one is absent or empty the plain box below is drawn
      // instead, so a node always has a visible button.
      if (expand && contract && !expand->GetEmpty() && !contract->GetEmpty()) {
        TBitmap* b = collapsed ? contract : expand;
        const int y = mid - b->GetHeight() / 2;
        DrawBitmapTransp(Canvas, b, back, TRect{R.Left, y, R.Left + b->GetWidth(), y + b->GetHeight()});
        return;
      }
      break;
    // This type paints the whole cell as a raised panel and then goes on to the plain box, which
    // is drawn on top of it.
    case cn3D: {
      Canvas->Brush()->SetStyle(bsSolid);
      const TRect& c = cellRect;
      Canvas->Brush()->SetColor(cn->Color);
      Canvas->FillRect(c);
      Canvas->Pen()->SetColor(clWhite);
      Canvas->MoveTo(c.Left, c.Bottom - 1);
      Canvas->LineTo(c.Left, c.Top);
      Canvas->LineTo(c.Right - 1, c.Top);
      Canvas->Pen()->SetColor(clGray);
      Canvas->LineTo(c.Right - 1, c.Bottom - 1);
      Canvas->LineTo(c.Left, c.Bottom - 1);
      break;
    }
    default: break;
  }
  // The plain box: 8 x 8 from R.left + 4, vertically centred.
  const int x = R.Left + 4, y = mid - 4;
  Canvas->Brush()->SetStyle(bsSolid);
  Canvas->Brush()->SetColor(cn->Color);
  if (cn->NodeType() == cnFlat) {
    Canvas->Pen()->SetColor(cn->NodeColor);
    Canvas->Rectangle(x, y, x + 9, y + 9);
    // The minus covers x + 1 to x + 5, as the line's end point is not drawn. A collapsed node adds
    // the vertical stroke through x + 3, which turns it into a plus.
    Canvas->MoveTo(x + 1, y + 3);
    Canvas->LineTo(x + 6, y + 3);
    if (collapsed) {
      Canvas->MoveTo(x + 3, y + 1);
      Canvas->LineTo(x + 3, y + 6);
    }
  } else {
    Canvas->FillRect(TRect{x, y, x + 8, y + 8});
    RECT rc{x, y, x + 8, y + 8};
    // Here the edge alone tells the state: raised for a collapsed node and sunken for an open one.
    DrawEdge(Canvas->GetHandle(), &rc, collapsed ? BDR_RAISEDINNER : BDR_SUNKENOUTER, BF_RECT | BF_SOFT);
  }
}
