// VezIdid, the adornment families beyond the Add operations: the graphic object's own
// setters, the one way a cell gets, loses and measures its graphic, the shared row check
// box, and the Create, Get, Set and Remove members of every kind.
#include <algorithm>
#include <cmath>

#include "foundation/DizUtil.h"
#include "grid/VezIdid.h"
#include "platform/rtl/SysUtils.h"

static const TEnumInfo* CellTypeNames = RegisterEnum(
    "TCellType",
    {"ctBitmap", "ctIcon", "ctNone", "ctImageList", "ctCheckBox", "ctDataCheckBox", "ctRotated", "ctDataImage",
     "ctNode", "ctRadio", "ctEmpty", "ctImages", "ctPicture", "ctFilePicture", "ctValue", "ctProgress", "ctComment",
     "ctButton", "ctBitButton", "ctVirtCheckBox", "ctRowCheckBox", "ctProgressPie", "ctSummary",
     "ctRangeIndicator", "ctXPProgress", "ctInterface", "ctScrollbar", "ctRadioButton", "ctBalloon", "ctShape",
     "ctRating"});
static const TEnumInfo* CellHAlignNames =
    RegisterEnum("TCellHAlign", {"haLeft", "haRight", "haCenter", "haBeforeText", "haAfterText", "haFull"});
static const TEnumInfo* CellVAlignNames =
    RegisterEnum("TCellVAlign", {"vaTop", "vaBottom", "vaCenter", "vaUnderText", "vaAboveText", "vaFull"});

// Publishes the plain fields only. The payloads CellRef and CellRef2, CellStrings and CellVariant
// are left out, so colours kept in a payload, such as those of a progress bar, are not published
// either.
void TCellGraphic::Publish(TClassBuilder<TCellGraphic>& P) {
  using S = TCellGraphic;
  // Each property names the field itself for reading and for writing, so no setter runs: a
  // CellAngle written this way is not brought into range as SetAngle would do.
  P.Enum("CellType", CellTypeNames, &S::CellType, &S::CellType)
      .Enum("CellVAlign", CellVAlignNames, &S::CellVAlign, &S::CellVAlign)
      .Enum("CellHAlign", CellHAlignNames, &S::CellHAlign, &S::CellHAlign)
      .Int("CellIndex", &S::CellIndex, &S::CellIndex)
      .Bool("CellTransparent", &S::CellTransparent, &S::CellTransparent)
      .Bool("CellCreated", &S::CellCreated, &S::CellCreated)
      .Bool("CellBoolean", &S::CellBoolean, &S::CellBoolean)
      .Int("CellAngle", &S::CellAngle, &S::CellAngle)
      .Float("CellValue", &S::CellValue, &S::CellValue)
      .Int("CellErrFrom", &S::CellErrFrom, &S::CellErrFrom)
      .Int("CellErrLen", &S::CellErrLen, &S::CellErrLen)
      .Str("CellText", &S::CellText, &S::CellText);
}

// ---------------------------------------------------------------------------------------
// The graphic object.
void TCellGraphic::Assign(TPersistent* Source) {
  // A source of another class, or a null one, is passed on to the base class.
  auto* s = dynamic_cast<TCellGraphic*>(Source);
  if (!s) {
    TPersistent::Assign(Source);
    return;
  }
  // Copies the plain fields. CellRef, CellRef2, CellStrings and CellVariant are not copied, so the
  // two graphics do not come to share a payload.
  CellType = s->CellType;
  CellVAlign = s->CellVAlign;
  CellHAlign = s->CellHAlign;
  CellIndex = s->CellIndex;
  CellTransparent = s->CellTransparent;
  CellValue = s->CellValue;
  CellAngle = s->CellAngle;
  CellBoolean = s->CellBoolean;
  CellErrFrom = s->CellErrFrom;
  CellErrLen = s->CellErrLen;
  CellText = s->CellText;
  CellCreated = s->CellCreated;
}

// Like the other setters that take a payload, this frees nothing and does not touch CellCreated.
// Use it on a graphic that owns no payload, or call FreePayload first, as SetRotated does. A
// caller that hands over ownership sets CellCreated afterwards, as CreateBitmap does.
void TCellGraphic::SetBitmap(TBitmap* ABitmap, bool Transparent, TCellHAlign HAlign, TCellVAlign VAlign) {
  CellType = ctBitmap;
  CellRef.Object = ABitmap;
  CellTransparent = Transparent;
  CellHAlign = HAlign;
  CellVAlign = VAlign;
}

void TCellGraphic::SetIcon(TIcon* AIcon, TCellHAlign HAlign, TCellVAlign VAlign) {
  CellType = ctIcon;
  // CellRef2 is the slot that FreePayload and the size methods read for icons.
  CellRef2.Object = AIcon;
  CellHAlign = HAlign;
  CellVAlign = VAlign;
}

void TCellGraphic::SetPicture(TPicture* APicture, bool Transparent, TStretchMode StretchMode, int Padding,
                              TCellHAlign HAlign, TCellVAlign VAlign) {
  CellType = ctPicture;
  CellRef.Object = APicture;
  CellTransparent = Transparent;
  // GetPictureSize takes the stretch mode from CellAngle and the padding from CellIndex.
  CellAngle = StretchMode;
  CellIndex = Padding;
  CellHAlign = HAlign;
  CellVAlign = VAlign;
}

void TCellGraphic::SetFilePicture(TFilePicture* APicture, bool Transparent, TStretchMode StretchMode, int Padding,
                                  TCellHAlign HAlign, TCellVAlign VAlign) {
  CellType = ctFilePicture;
  CellRef.Object = APicture;
  CellTransparent = Transparent;
  CellAngle = StretchMode;
  CellIndex = Padding;
  CellHAlign = HAlign;
  CellVAlign = VAlign;
}

void TCellGraphic::SetCheckBox(bool Value, bool Data, bool Flat, TCellHAlign HAlign, TCellVAlign VAlign) {
  // The choice decides where the state lives: SetCheckBoxStateInt keeps that of ctCheckBox in
  // CellBoolean, but that of ctDataCheckBox in the cell's text.
  CellType = Data ? ctDataCheckBox : ctCheckBox;
  CellBoolean = Value;
  CellTransparent = Flat;
  CellHAlign = HAlign;
  CellVAlign = VAlign;
}

void TCellGraphic::SetRadioButton(bool Value, bool Flat, TCellHAlign HAlign, TCellVAlign VAlign) {
  CellType = ctRadioButton;
  CellBoolean = Value;
  CellTransparent = Flat;
  CellHAlign = HAlign;
  CellVAlign = VAlign;
}

void TCellGraphic::SetButton(int Width, int Height, const std::string& Caption, TCellHAlign HAlign,
                             TCellVAlign VAlign) {
  CellType = ctButton;
  // Shifting as unsigned keeps a height of 32768 or more from overflowing a signed int. Readers
  // mask again after shifting down, so a height of 40000 comes back as 40000 although the stored
  // int is negative.
  CellIndex = static_cast<int>((static_cast<unsigned>(Width) & 0xFFFFu) | ((static_cast<unsigned>(Height) & 0xFFFFu) << 16));
  // CellBoolean is the pressed state that PushButton changes; a new button starts up.
  CellBoolean = false;
  CellText = Caption;
  CellHAlign = HAlign;
  CellVAlign = VAlign;
}

void TCellGraphic::SetBitButton(int Width, int Height, const std::string& Caption, TBitmap* Glyph,
                                TCellHAlign HAlign, TCellVAlign VAlign) {
  SetButton(Width, Height, Caption, HAlign, VAlign);
  // Has to follow SetButton, which sets the kind to ctButton. Otherwise FreePayload would not know
  // about the glyph.
  CellType = ctBitButton;
  CellRef.Object = Glyph;
}

void TCellGraphic::SetImageIdx(int Index, TCellHAlign HAlign, TCellVAlign VAlign) {
  CellType = ctImageList;
  CellIndex = Index;
  CellHAlign = HAlign;
  CellVAlign = VAlign;
}

void TCellGraphic::SetDataImage(int Index, TCellHAlign HAlign, TCellVAlign VAlign) {
  CellType = ctDataImage;
  CellIndex = Index;
  CellHAlign = HAlign;
  CellVAlign = VAlign;
}

void TCellGraphic::SetMultiImage(int ACol, int ARow, int Dir, TCellHAlign HAlign, TCellVAlign VAlign,
                                 std::function<void(TObject*, int, int)> OnChange) {
  CellType = ctImages;
  // Direction 0 means side by side, as in AddMultiImage. CreateRadio sets the same flag the other
  // way round.
  CellBoolean = Dir == 0;
  auto* list = new TIntList(ACol, ARow);
  list->OnChange = std::move(OnChange);
  CellRef.Object = list;
  // The list is made here and belongs to the graphic. FreePayload deletes it by kind alone.
  CellCreated = true;
  CellHAlign = HAlign;
  CellVAlign = VAlign;
}

void TCellGraphic::SetInterfacedCell(TObject* Object) {
  CellType = ctInterface;
  // The object stays the caller's and must outlive the graphic.
  CellRef.Object = Object;
}

// Cuts the angle to 16 bits, then brings it into 0 to 360 by whole turns: -90 becomes 270 and 450
// becomes 90. 360 itself stays 360, as the second loop stops there. Callers should pass values
// that fit in 16 bits.
void TCellGraphic::SetAngle(int Angle) {
  CellType = ctRotated;
  int a = static_cast<int16_t>(Angle);
  while (a < 0) a += 360;
  while (a > 360) a -= 360;
  CellAngle = a;
}

// ---------------------------------------------------------------------------------------
// Getting, making and losing a cell's graphic.
TCellGraphic* TDavEvadurAvuz::GetCellGraphic(int ACol, int ARow) {
  // With row selection by check box, column 0 shows one shared object that is refilled for the row
  // asked for. Its fields hold only until the next such call, and it must not be deleted or used
  // to store data for a cell. This test stands before the range check, so it also answers for rows
  // past RowCount.
  if (ACol == 0 && ARow >= 0 && FMouseActions->HotmailRowSelect()) {
    FRowCheckBox->CellType = ctRowCheckBox;
    FRowCheckBox->CellTransparent = FControlLook->ControlStyle() == csFlat;
    // The row count is tested first, so GetRowSelect is not asked about a row beyond it.
    FRowCheckBox->CellBoolean = ARow < GetAllRowCount() && GetRowSelect(ARow);
    return FRowCheckBox.get();
  }
  // ACol is a store column, hence the limit TotalColCount and not ColCount, while ARow is a
  // display row. Outside the grid the answer is null, where CreateCellGraphic throws.
  if (ACol < 0 || ARow < 0 || ACol >= TotalColCount() || ARow >= RowCount()) return nullptr;
  if (!CellPropertiesCreated()) return nullptr;  // graphics live in cell properties
  return ObjectAs<TCellGraphic>(BaseGraphicObject(ACol, ARow));
}

TCellGraphic* TDavEvadurAvuz::CreateCellGraphic(int ACol, int ARow) {
  // ARow is a display row: a store row past RowCount is outside the grid, and a graphic
  // made there would never be freed.
  if (ACol < 0 || ARow < 0 || ACol >= TotalColCount() || ARow >= RowCount()) throw Exception("Invalid cell");
  // Reads the slot of the cell itself. GetCellGraphic would return the shared row check box for
  // column 0 and hide what is stored there.
  TObject* old = GetGraphicObjectEx(ACol, ARow);
  // Another kind of object in the slot is not ours to free; a cell has one adornment.
  if (old && !dynamic_cast<TCellGraphic*>(old)) throw Exception("Invalid cell");
  // Made before the old graphic is removed, so a failed allocation leaves the cell as it was. The
  // unique_ptr holds it until the slot has taken the pointer; if storing throws, the new object is
  // freed.
  auto fresh = std::make_unique<TCellGraphic>();
  if (old) {
    // The slot is emptied before the delete, so the cell does not point at a freed object in
    // between.
    SetGraphicObjectEx(ACol, ARow, nullptr);
    // FRowCheckBox owns the shared box, so deleting it here would free it twice.
    if (old != FRowCheckBox.get()) delete old;
  }
  SetGraphicObjectEx(ACol, ARow, fresh.get());
  TCellGraphic* g = fresh.release();
  // With hidden columns the store column can differ from the displayed one: store column 5 may be
  // shown as column 4. Then the displayed cell is repainted, provided it lies within the grid.
  if (NumHiddenColumns() > 0) {
    const int dc = RemapColInv(ACol);
    if (dc != ACol && dc >= 0 && dc < ColCount() && ARow < RowCount()) RepaintCell(dc, ARow);
  }
  return g;
}

// G is written only on success; when CreateCellGraphic throws, the caller's pointer keeps its
// value.
void TDavEvadurAvuz::NewGraphic(int ACol, int ARow, TCellGraphic*& G) { G = CreateCellGraphic(ACol, ARow); }

// Returns whether the cell showed a graphic, not whether one was deleted: for the shared row check
// box the answer is true although the object lives on.
bool TDavEvadurAvuz::FreeCellGraphic(int ACol, int ARow) {
  if (!GetCellGraphic(ACol, ARow)) return false;
  if (ACol < 0 || ARow < 0 || ACol >= TotalColCount() || ARow >= RowCount()) return true;  // the shared box
  // The slot is looked up at the base cell, so a call for another cell of the same group clears
  // the graphic they have in common.
  TPoint b = BaseCell(ACol, ARow);
  auto* own = dynamic_cast<TCellGraphic*>(GetGraphicObjectEx(b.X, b.Y));
  if (!own) return true;
  SetGraphicObjectEx(b.X, b.Y, nullptr);
  // The shared box belongs to FRowCheckBox. Virtual and row check boxes are only detached from the
  // cell here, not deleted.
  if (own != FRowCheckBox.get() && own->CellType != ctVirtCheckBox && own->CellType != ctRowCheckBox) delete own;
  return true;
}

// The common path of the Remove members: a cell of another kind is left as it is and the result is
// false, so callers need not test the kind first.
bool TDavEvadurAvuz::RemoveCellGraphic(int ACol, int ARow, TCellType Type) {
  if (GetCellType(ACol, ARow) != Type) return false;
  return FreeCellGraphic(ACol, ARow);
}

// Gives the room a graphic claims in its cell, {0, 0} without one. When the cell has text, a
// bitmap or list image counts in width only if it stands before or after the text, and in height
// only if it stands under or above it. A 16 by 16 bitmap before text at the top gives {16, 0};
// without text it gives {16, 16}.
TPoint TDavEvadurAvuz::GetCellGraphicSize(int ACol, int ARow) {
  TPoint r{0, 0};
  TCellGraphic* g = GetCellGraphic(ACol, ARow);
  if (!g) return r;
  const bool text = !GetCellEx(ACol, ARow).empty();
  const bool beside = g->CellHAlign == haBeforeText || g->CellHAlign == haAfterText;
  const bool stacked = g->CellVAlign == vaUnderText || g->CellVAlign == vaAboveText;
  switch (g->CellType) {
    case ctBitmap:
      if (auto* b = dynamic_cast<TBitmap*>(g->CellRef.Object)) {
        if (beside || !text) r.X = b->GetWidth();
        if (stacked || !text) r.Y = b->GetHeight();
      }
      break;
    case ctIcon:
      if (auto* i = dynamic_cast<TIcon*>(g->CellRef2.Object)) {
        if (beside || !text) r.X = i->GetWidth();
        // Unlike the height of a bitmap, that of an icon counts even when text stands in the cell.
        r.Y = i->GetHeight();
      }
      break;
    case ctImageList:
    case ctDataImage:
      if (FGridImages) {
        if (beside || !text) r.X = FGridImages->GetWidth();
        if (stacked || !text) r.Y = FGridImages->GetHeight();
      }
      break;
    case ctCheckBox:
    case ctDataCheckBox:
    case ctVirtCheckBox:
    case ctRowCheckBox: r = {FControlLook->CheckBoxSize(), FControlLook->CheckBoxSize()}; break;
    case ctRadioButton: r = {FControlLook->RadioSize(), FControlLook->RadioSize()}; break;
    case ctRadio: {
      TCanvas* c = Canvas();
      // Texts are measured on the grid's canvas, so its font has to be the grid's before
      // TextHeight and TextWidth are called.
      c->Font()->Assign(Font());
      const int th = c->TextHeight("gh");
      TStrings* opts = g->CellStrings;
      const int n = opts ? opts->Count() : 0;
      // In a row the option widths add up and the height is one line. In a column the widest
      // option counts, with at least 12 pixels of width and at least 16 of height per option:
      // three options at a text height of 13 give 48. A missing or empty list gives no height in a
      // column and no width in a row.
      if (g->CellBoolean) {
        r.Y = th;
        for (int i = 0; i < n; ++i) r.X += c->TextWidth(opts->Strings(i)) + 12;
      } else {
        r.X = 12;
        for (int i = 0; i < n; ++i) r.X = std::max(r.X, c->TextWidth(opts->Strings(i)) + 12);
        r.Y = std::max(16, th) * n;
      }
      break;
    }
    case ctImages:
      if (auto* l = dynamic_cast<TIntList*>(g->CellRef.Object); l && FGridImages) {
        const int n = l->Count(), w = FGridImages->GetWidth(), h = FGridImages->GetHeight();
        // Three images of 16 by 16 give {48, 16} side by side and {16, 48} stacked. An empty list
        // gives zero along its direction.
        r = g->CellBoolean ? TPoint{n * w, h} : TPoint{w, n * h};
      }
      break;
    case ctPicture:
    case ctFilePicture: {
      // GetPictureSize needs the cell's size as input and overwrites it with the picture's. If the
      // payload is missing, the cell's size remains as the result.
      TPoint cs = CellSize(ACol, ARow);
      g->GetPictureSize(cs.X, cs.Y, text);
      r = cs;
      break;
    }
    case ctButton:
    case ctBitButton:
      r = {g->CellIndex & 0xFFFF, (g->CellIndex >> 16) & 0xFFFF};
      if (text) {
        // Beside text a button claims no height, and under, above or centred on it no width, so it
        // enlarges the cell only in the direction in which it adds to the text.
        if (!stacked) r.Y = 0;
        if (stacked || g->CellHAlign == haCenter) r.X = 0;
      } else if (g->CellHAlign == haFull) {
        Canvas()->Font()->Assign(Font());
        r.X = Canvas()->TextWidth(g->CellText) + 4;
      }
      break;
    case ctProgressPie: r = {20, 20}; break;
    case ctInterface:
      if (auto* i = dynamic_cast<ICellGraphic*>(g->CellRef.Object)) r = {i->CellWidth(), i->CellHeight()};
      break;
    default: break;
  }
  // Exempts such a button from the full-width rule below, which would replace the caption's width
  // with the cell's.
  const bool captionButton = (g->CellType == ctButton || g->CellType == ctBitButton) && !text && !g->CellText.empty();
  if (g->CellVAlign == vaFull || (g->CellHAlign == haFull && !captionButton)) {
    // CellRect takes a display column, so the store column is mapped first. Full alignment then
    // overrides what the kind gave.
    TRect cr = CellRect(RemapColInv(ACol), ARow);
    if (g->CellVAlign == vaFull) r.Y = cr.Height();
    if (g->CellHAlign == haFull) r.X = cr.Width();
  }
  return r;
}

// Width and Height are input and output. Only the picture kinds read the incoming values, as the
// room to fit into; for the others they are simply replaced, with 0 by 0 if there is no graphic.
// The rules differ from GetCellGraphicSize: a bitmap counts with both sides even next to text, and
// full alignment plays no part.
void TDavEvadurAvuz::GetPrintGraphicSize(int ACol, int ARow, int& Width, int& Height, double Scale) {
  int w = 0, h = 0;
  TCellGraphic* g = GetCellGraphic(ACol, ARow);
  if (g) {
    const bool text = !GetCellEx(ACol, ARow).empty();
    const bool beside = g->CellHAlign == haBeforeText || g->CellHAlign == haAfterText;
    switch (g->CellType) {
      case ctBitmap:
        if (auto* b = dynamic_cast<TBitmap*>(g->CellRef.Object)) w = b->GetWidth(), h = b->GetHeight();
        break;
      case ctIcon:
        if (auto* i = dynamic_cast<TIcon*>(g->CellRef2.Object)) w = i->GetWidth(), h = i->GetHeight();
        break;
      case ctImageList:
        if (FGridImages) {
          // Only the width depends on the text here. A ctDataImage below counts with both sides in
          // every case.
          if (beside || !text) w = FGridImages->GetWidth();
          h = FGridImages->GetHeight();
        }
        break;
      case ctDataImage:
        if (FGridImages) w = FGridImages->GetWidth(), h = FGridImages->GetHeight();
        break;
      // Nodes get a size for print, while GetCellGraphicSize reports none for them.
      case ctNode: w = h = 20; break;
      case ctCheckBox:
      case ctDataCheckBox:
      case ctVirtCheckBox:
      case ctRowCheckBox: w = h = FControlLook->CheckBoxSize(); break;
      case ctRadioButton: w = h = FControlLook->RadioSize(); break;
      case ctRadio: {
        TCanvas* c = Canvas();
        c->Font()->Assign(Font());
        const int th = c->TextHeight("gh");
        TStrings* opts = g->CellStrings;
        const int n = opts ? opts->Count() : 0;
        if (g->CellBoolean) {
          h = th;
          for (int i = 0; i < n; ++i) w += c->TextWidth(opts->Strings(i)) + 12;
        } else {
          w = 12;
          for (int i = 0; i < n; ++i) w = std::max(w, c->TextWidth(opts->Strings(i)) + 12);
          // No minimum height per option here: three options at a text height of 13 give 39,
          // against 48 in GetCellGraphicSize.
          h = th * n;
        }
        break;
      }
      case ctImages:
        if (auto* l = dynamic_cast<TIntList*>(g->CellRef.Object); l && FGridImages) {
          const int n = l->Count(), iw = FGridImages->GetWidth(), ih = FGridImages->GetHeight();
          if (g->CellBoolean) w = n * iw, h = ih;
          else w = iw, h = n * ih;
        }
        break;
      case ctPicture:
      case ctFilePicture:
        w = Width;
        h = Height;
        g->GetPictureSize(w, h, text);
        // Scale 0 means no scaling and avoids the division. Halves round to even by default, so 50
        // pixels at scale 4 are 12.5 and become 12.
        if (Scale != 0) {
          w = static_cast<int>(std::nearbyint(w / Scale));
          h = static_cast<int>(std::nearbyint(h / Scale));
        }
        break;
      case ctProgress:
      case ctXPProgress: {
        // A progress bar takes the whole cell. A column or row that is not displayed gives 0
        // instead of an invalid index into the widths or heights.
        const int dc = RemapColInv(ACol);
        w = dc >= 0 && dc < ColCount() ? ColWidths(dc) : 0;
        h = ARow >= 0 && ARow < RowCount() ? RowHeights(ARow) : 0;
        break;
      }
      case ctButton:
      case ctBitButton: w = g->CellIndex & 0xFFFF, h = (g->CellIndex >> 16) & 0xFFFF; break;
      case ctProgressPie: w = h = 20; break;
      // A shape is square and follows the row: a row height of 22 with a vertical offset of 2
      // gives 22 - 2 * 2 = 18.
      case ctShape: w = h = (ARow >= 0 && ARow < RowCount() ? RowHeights(ARow) : 0) - 2 * XYOffset.Y; break;
      case ctInterface:
        if (auto* i = dynamic_cast<ICellGraphic*>(g->CellRef.Object)) w = i->CellWidth(), h = i->CellHeight();
        break;
      default: break;
    }
  }
  Width = w;
  Height = h;
}

// The meaning of the result depends on the kind: an index for ctImageList, the object's address
// for a bitmap or an icon, and -1 for the rest. Callers must know the kind before they use it, and
// must not narrow the value to int, which could cut an address.
intptr_t TDavEvadurAvuz::GetCellImageIdx(int ACol, int ARow) {
  TCellGraphic* g = GetCellGraphic(ACol, ARow);
  if (!g) return -1;
  switch (g->CellType) {
    case ctImageList: return g->CellIndex;
    case ctBitmap: return reinterpret_cast<intptr_t>(g->CellRef.Object);
    case ctIcon: return reinterpret_cast<intptr_t>(g->CellRef2.Object);
    default: return -1;
  }
}

// Works in a fixed order: the base class's text, then the hyperlink, then the group count, so the
// count is appended after the link and does not become part of it.
std::string TDavEvadurAvuz::GetDisplText(int ACol, int ARow, const std::string& Value) {
  std::string s = TBaseGrid::GetDisplText(ACol, ARow, Value);
  if (FURLShowInText) {
    static const char* const kPrefixes[] = {"HTTP://", "WWW.", "MAILTO:", "HTTPS://", "NNTP://", "FTP://"};
    for (const char* p : kPrefixes) {
      std::string linked;
      // The first prefix that yields a link ends the search, so the text is not run through a
      // second replacement that would work on its own markup.
      if (MakeHTMLHyperlink(s, p, linked)) {
        s = linked;
        break;
      }
    }
  }
  if (FGrouping->ShowGroupCount && ACol == 1 && IsNode(ARow)) {
    // The text appears in column 1, but the node graphic with the numbers is in column 0.
    TCellGraphic* g = GetCellGraphic(0, ARow);
    // The count is the distance between the two stored numbers less one: CellIndex 7 and
    // CellErrFrom 4 give 7 - 5 = 2, shown as " (2)" when no format is set. A node row without a
    // graphic counts 0.
    const int n = g ? g->CellIndex - (g->CellErrFrom + 1) : 0;
    s += FGrouping->GroupCountFormat.empty() ? " (" + std::to_string(n) + ")"
                                            : Format(FGrouping->GroupCountFormat, n);
  }
  return s;
}

// ---------------------------------------------------------------------------------------
// Create, Get and Remove of the kinds with payloads.
namespace {
// Checks the graphic, its kind and the class of the payload, and returns null if one of them does
// not fit. It reads CellRef only, so it cannot serve icons, which sit in CellRef2.
template <class T>
T* PayloadOf(TCellGraphic* G, TCellType Kind) {
  return G && G->CellType == Kind ? dynamic_cast<T*>(G->CellRef.Object) : nullptr;
}
}  // namespace

TBitmap* TDavEvadurAvuz::CreateBitmap(int ACol, int ARow, bool Transparent, TCellHAlign HAlign, TCellVAlign VAlign) {
  // Called before the bitmap is allocated: if the cell is invalid it throws and nothing leaks. The
  // other Create members keep the same order.
  TCellGraphic* g = CreateCellGraphic(ACol, ARow);
  auto* b = new TBitmap();
  g->SetBitmap(b, Transparent, HAlign, VAlign);
  // Hands the bitmap to the graphic. The caller fills it through the returned pointer but must not
  // delete it, and the pointer ends with the graphic.
  g->CellCreated = true;
  return b;
}

// Returns the bitmap whether the graphic owns it or the caller does, and null for other kinds.
TBitmap* TDavEvadurAvuz::GetBitmap(int ACol, int ARow) { return PayloadOf<TBitmap>(GetCellGraphic(ACol, ARow), ctBitmap); }
bool TDavEvadurAvuz::RemoveBitmap(int ACol, int ARow) { return RemoveCellGraphic(ACol, ARow, ctBitmap); }

TPicture* TDavEvadurAvuz::CreatePicture(int ACol, int ARow, bool Transparent, TStretchMode StretchMode, int Padding,
                                        TCellHAlign HAlign, TCellVAlign VAlign) {
  TCellGraphic* g = CreateCellGraphic(ACol, ARow);
  auto* p = new TPicture();
  g->SetPicture(p, Transparent, StretchMode, Padding, HAlign, VAlign);
  // Makes the graphic the owner, so FreePayload deletes the picture with it.
  g->CellCreated = true;
  return p;
}

TPicture* TDavEvadurAvuz::GetPicture(int ACol, int ARow) {
  return PayloadOf<TPicture>(GetCellGraphic(ACol, ARow), ctPicture);
}
bool TDavEvadurAvuz::RemovePicture(int ACol, int ARow) { return RemoveCellGraphic(ACol, ARow, ctPicture); }

TFilePicture* TDavEvadurAvuz::CreateFilePicture(int ACol, int ARow, bool Transparent, TStretchMode StretchMode,
                                                int Padding, TCellHAlign HAlign, TCellVAlign VAlign) {
  TCellGraphic* g = CreateCellGraphic(ACol, ARow);
  auto* p = new TFilePicture();
  g->SetFilePicture(p, Transparent, StretchMode, Padding, HAlign, VAlign);
  // As in CreatePicture, the graphic owns the object from here on.
  g->CellCreated = true;
  return p;
}

TFilePicture* TDavEvadurAvuz::GetFilePicture(int ACol, int ARow) {
  return PayloadOf<TFilePicture>(GetCellGraphic(ACol, ARow), ctFilePicture);
}
bool TDavEvadurAvuz::RemoveFilePicture(int ACol, int ARow) { return RemoveCellGraphic(ACol, ARow, ctFilePicture); }

TIcon* TDavEvadurAvuz::CreateIcon(int ACol, int ARow, TCellHAlign HAlign, TCellVAlign VAlign) {
  TCellGraphic* g = CreateCellGraphic(ACol, ARow);
  auto* i = new TIcon();
  g->SetIcon(i, HAlign, VAlign);
  // FreePayload reads this flag for CellRef2 as well, so the icon is deleted with the graphic.
  g->CellCreated = true;
  return i;
}

bool TDavEvadurAvuz::RemoveIcon(int ACol, int ARow) { return RemoveCellGraphic(ACol, ARow, ctIcon); }

// Index is written only when the result is true; otherwise the caller's value stays.
bool TDavEvadurAvuz::GetImageIdx(int ACol, int ARow, int& Index) {
  if (!FGridImages) return false;
  TCellGraphic* g = GetCellGraphic(ACol, ARow);
  if (!g || g->CellType != ctImageList) return false;
  Index = g->CellIndex;
  return true;
}

// Changes an existing list image only; AddImageIdx makes one. Nothing is repainted here, unlike in
// SetProgressPie.
void TDavEvadurAvuz::SetImageIdx(int ACol, int ARow, int Index) {
  if (!FGridImages) return;
  TCellGraphic* g = GetCellGraphic(ACol, ARow);
  if (g && g->CellType == ctImageList) g->CellIndex = Index;
}

bool TDavEvadurAvuz::RemoveImageIdx(int ACol, int ARow) { return RemoveCellGraphic(ACol, ARow, ctImageList); }
bool TDavEvadurAvuz::HasDataImage(int ACol, int ARow) { return GetCellType(ACol, ARow) == ctDataImage; }
bool TDavEvadurAvuz::RemoveDataImage(int ACol, int ARow) { return RemoveCellGraphic(ACol, ARow, ctDataImage); }
bool TDavEvadurAvuz::RemoveMultiImage(int ACol, int ARow) { return RemoveCellGraphic(ACol, ARow, ctImages); }

TObject* TDavEvadurAvuz::GetInterfacedCell(int ACol, int ARow) {
  TCellGraphic* g = GetCellGraphic(ACol, ARow);
  // Returned without a cast, since AddInterfacedCell accepts objects of every class.
  return g && g->CellType == ctInterface ? g->CellRef.Object : nullptr;
}

bool TDavEvadurAvuz::RemoveInterfacedCell(int ACol, int ARow) { return RemoveCellGraphic(ACol, ARow, ctInterface); }
bool TDavEvadurAvuz::RemoveProgress(int ACol, int ARow) { return RemoveCellGraphic(ACol, ARow, ctProgress); }
bool TDavEvadurAvuz::RemoveDizProgress(int ACol, int ARow) { return RemoveCellGraphic(ACol, ARow, ctXPProgress); }

void TDavEvadurAvuz::SetProgressPie(int ACol, int ARow, int Value) {
  TCellGraphic* g = GetCellGraphic(ACol, ARow);
  if (!g || g->CellType != ctProgressPie) return;
  // CellAngle is where AddProgressPie put the value. The repaint needs the display column.
  g->CellAngle = Value;
  RepaintCell(RemapColInv(ACol), ARow);
}

bool TDavEvadurAvuz::RemoveProgressPie(int ACol, int ARow) { return RemoveCellGraphic(ACol, ARow, ctProgressPie); }
bool TDavEvadurAvuz::RemoveRangeIndicator(int ACol, int ARow) {
  return RemoveCellGraphic(ACol, ARow, ctRangeIndicator);
}

// ---------------------------------------------------------------------------------------
// Comments and markers.
bool TDavEvadurAvuz::IsComment(int ACol, int ARow, std::string& Comment) {
  TCellGraphic* g = GetCellGraphic(ACol, ARow);
  if (!g || g->CellType != ctComment) return false;
  // Written only for a comment, so on false the caller's string is unchanged.
  Comment = g->CellText;
  return true;
}

// Gives an empty string both for a cell without a comment and for an empty comment; IsComment
// tells the two apart.
std::string TDavEvadurAvuz::GetComment(int ACol, int ARow) {
  std::string c;
  IsComment(ACol, ARow, c);
  return c;
}

// Makes a comment only in a cell without a graphic. An existing comment gets the new text and
// keeps its colour, and a graphic of another kind stays, in which case the text is dropped.
void TDavEvadurAvuz::SetComment(int ACol, int ARow, const std::string& Comment) {
  TCellGraphic* g = GetCellGraphic(ACol, ARow);
  if (!g) AddComment(ACol, ARow, Comment);
  else if (g->CellType == ctComment) g->CellText = Comment;
}

bool TDavEvadurAvuz::RemoveComment(int ACol, int ARow) { return RemoveCellGraphic(ACol, ARow, ctComment); }

void TDavEvadurAvuz::RemoveAllComments() {
  for (int c = 0; c < ColCount(); ++c)
    for (int r = 0; r < RowCount(); ++r) RemoveComment(c, r);
}

void TDavEvadurAvuz::AddMarker(int ACol, int ARow, int ErrFrom, int ErrLen) {
  TCellGraphic* g = GetCellGraphic(ACol, ARow);
  // A marker is two numbers on whatever graphic the cell has, so existing adornments are kept. A
  // bare cell gets a ctEmpty graphic just to carry them, and CreateCellGraphic throws if that cell
  // is outside the grid.
  if (!g) {
    g = CreateCellGraphic(ACol, ARow);
    g->CellType = ctEmpty;
  }
  g->CellErrFrom = ErrFrom;
  g->CellErrLen = ErrLen;
  const int dc = RemapColInv(ACol);
  // A hidden column has no cell on the screen to invalidate, so the display column is checked
  // first.
  if (dc >= 0 && dc < ColCount() && ARow < RowCount()) InvalidateCell(dc, ARow);
}

void TDavEvadurAvuz::GetMarker(int ACol, int ARow, int& ErrFrom, int& ErrLen) {
  TCellGraphic* g = GetCellGraphic(ACol, ARow);
  ErrFrom = g ? g->CellErrFrom : 0;
  ErrLen = g ? g->CellErrLen : 0;
}

void TDavEvadurAvuz::RemoveMarker(int ACol, int ARow) {
  TCellGraphic* g = GetCellGraphic(ACol, ARow);
  if (!g) return;
  // A ctEmpty graphic exists only for its marker and goes with it. Other kinds stay and have the
  // two numbers reset.
  if (g->CellType == ctEmpty) {
    FreeCellGraphic(ACol, ARow);
    return;
  }
  if (g != FRowCheckBox.get()) g->CellErrFrom = g->CellErrLen = 0;
}

void TDavEvadurAvuz::RemoveAllMarkers() {
  for (int c = 0; c < ColCount(); ++c)
    for (int r = 0; r < RowCount(); ++r) RemoveMarker(c, r);
}

// ---------------------------------------------------------------------------------------
// Shapes, ratings and buttons.
void TDavEvadurAvuz::SetShapeColor(int ACol, int ARow, TColor Color) {
  TCellGraphic* g = GetCellGraphic(ACol, ARow);
  if (g && g->CellType == ctShape) g->CellIndex = static_cast<int>(Color);
}

// clNone stands for a cell without a shape, but a shape filled with clNone gives the same answer.
TColor TDavEvadurAvuz::GetShapeColor(int ACol, int ARow) {
  TCellGraphic* g = GetCellGraphic(ACol, ARow);
  return g && g->CellType == ctShape ? static_cast<TColor>(g->CellIndex) : clNone;
}

bool TDavEvadurAvuz::RemoveShape(int ACol, int ARow) { return RemoveCellGraphic(ACol, ARow, ctShape); }
bool TDavEvadurAvuz::HasRating(int ACol, int ARow) { return GetCellType(ACol, ARow) == ctRating; }
bool TDavEvadurAvuz::RemoveRating(int ACol, int ARow) { return RemoveCellGraphic(ACol, ARow, ctRating); }

// Asks the handler whether a rating may change and passes NewRate along, so the caller has to use
// the value as it stands after the call. Without a handler the change is allowed.
bool TDavEvadurAvuz::DoRatingChange(int ACol, int ARow, double& NewRate) {
  bool allow = true;
  if (OnRatingChange) OnRatingChange(this, ACol, ARow, NewRate, allow);
  return allow;
}

TBitmap* TDavEvadurAvuz::CreateBitButton(int ACol, int ARow, int Width, int Height, const std::string& Caption,
                                         TCellHAlign HAlign, TCellVAlign VAlign) {
  TCellGraphic* g = CreateCellGraphic(ACol, ARow);
  auto* glyph = new TBitmap();
  g->SetBitButton(Width, Height, Caption, glyph, HAlign, VAlign);
  // The empty glyph made here belongs to the graphic; the caller draws into it and does not delete
  // it.
  g->CellCreated = true;
  return glyph;
}

void TDavEvadurAvuz::SetButtonText(int ACol, int ARow, const std::string& Caption) {
  // ACol is a display column here, as in GetButtonText, PushButton and ButtonRect, so it is mapped
  // to the store column for the lookup and used as it is for the repaint. The Add, Create and
  // Remove members take a store column.
  TCellGraphic* g = GetCellGraphic(RemapCol(ACol), ARow);
  if (!g || g == FRowCheckBox.get()) return;
  g->CellText = Caption;
  RepaintCell(ACol, ARow);
}

std::string TDavEvadurAvuz::GetButtonText(int ACol, int ARow) {
  TCellGraphic* g = GetCellGraphic(RemapCol(ACol), ARow);
  return g ? g->CellText : std::string();
}

void TDavEvadurAvuz::PushButton(int ACol, int ARow, bool Down) {
  TCellGraphic* g = GetCellGraphic(RemapCol(ACol), ARow);
  // Nodes and the shared row check box are passed over, so their CellBoolean is not overwritten.
  if (!g || g->CellType == ctNode || g == FRowCheckBox.get()) return;
  g->CellBoolean = Down;
  RepaintCell(ACol, ARow);
}

TRect TDavEvadurAvuz::ButtonRect(int ACol, int ARow) {
  TCellGraphic* g = GetCellGraphic(RemapCol(ACol), ARow);
  if (!g) return TRect{0, 0, 0, 0};
  // Right to left the button was placed in the cell's left-to-right rectangle of the
  // mirrored canvas: the place is found there and mirrored back.
  const bool rtl = UseRightToLeftAlignment();
  TRect r = rtl ? MirrorRect(CellRect(ACol, ARow)) : CellRect(ACol, ARow);
  // CellValue packs the button's offset within the cell, with the horizontal part in the low 16
  // bits and the vertical part in units of 65536: 131077 is 2 * 65536 + 5, so 5 to the right and 2
  // down. It is a floating-point field, so it is rounded to an integer before being taken apart.
  const long long p = std::llround(g->CellValue);
  TRect b;
  b.Left = r.Left + static_cast<int>(p & 0xFFFF);
  b.Top = r.Top + static_cast<int>(p / 65536);
  b.Right = b.Left + (g->CellIndex & 0xFFFF);
  b.Bottom = b.Top + ((g->CellIndex >> 16) & 0xFFFF);
  // Full alignment replaces the stored offset and size on its axis with the cell's edges.
  if (g->CellVAlign == vaFull) b.Top = r.Top, b.Bottom = r.Bottom;
  if (g->CellHAlign == haFull) b.Left = r.Left, b.Right = r.Right;
  return rtl ? MirrorRect(b) : b;
}

bool TDavEvadurAvuz::RemoveButton(int ACol, int ARow) {
  // Both button kinds are tried. A cell has one graphic, so the call for the other kind does
  // nothing.
  bool a = RemoveCellGraphic(ACol, ARow, ctButton);
  bool b = RemoveCellGraphic(ACol, ARow, ctBitButton);
  return a || b;
}

// ---------------------------------------------------------------------------------------
// Check box and radio button columns.
void TDavEvadurAvuz::AddCheckBoxColumn(int ACol, bool State, bool Data) {
  // With CheckAllCheck the column starts at row 0, so the fixed rows get a box too.
  // RemoveCheckBoxColumn has to use the same first row, or those boxes would stay behind.
  const int first = MouseActions()->CheckAllCheck ? 0 : GetFixedRowsEx();
  for (int r = first; r < GetRowCountEx(); ++r) AddCheckBox(ACol, r, State, Data);
}

// Takes only boxes stored in the cell itself, plain or data; virtual and row check boxes are
// refused. The repaint follows the removal so that the cell is drawn without the box.
bool TDavEvadurAvuz::RemoveCheckBox(int ACol, int ARow) {
  const TCellType t = GetCellType(ACol, ARow);
  if (t != ctCheckBox && t != ctDataCheckBox) return false;
  FreeCellGraphic(ACol, ARow);
  RepaintCell(RemapColInv(ACol), ARow);
  return true;
}

void TDavEvadurAvuz::RemoveCheckBoxColumn(int ACol) {
  const int first = MouseActions()->CheckAllCheck ? 0 : GetFixedRowsEx();
  for (int r = first; r < GetRowCountEx(); ++r)
    if (HasCheckBox(ACol, r)) RemoveCheckBox(ACol, r);
}

// Names the kinds whose state is not kept in the graphic: SetCheckBoxStateInt reads it from the
// cell's text, or for ctRowCheckBox from the row's selection.
bool TDavEvadurAvuz::HasDataCheckBox(int ACol, int ARow) {
  const TCellType t = GetCellType(ACol, ARow);
  return t == ctDataCheckBox || t == ctVirtCheckBox || t == ctRowCheckBox;
}

// Returns true if the cell has a check box, even when the state was already right.
// DoCheckBoxChange runs only on a real change, so setting the same state twice reports once.
bool TDavEvadurAvuz::SetCheckBoxStateInt(int ACol, int ARow, bool State) {
  TCellGraphic* g = nullptr;
  int row = ARow;
  // With hidden rows the graphic is looked up by the real row index first; if nothing is found
  // there, the usual lookup by display row follows.
  if (NumHiddenRows() > 0) {
    row = RealRowIndex(ARow);
    g = dynamic_cast<TCellGraphic*>(GetCPGraphicObject(dynamic_cast<TCellProperties*>(GetAllGraphicsObject(ACol, row))));
  }
  if (!g) g = GetCellGraphic(ACol, ARow);
  if (!g) return false;
  switch (g->CellType) {
    case ctCheckBox:
      if (g->CellBoolean != State) {
        // Stored before DoCheckBoxChange, so code that runs from there already finds the new
        // state.
        g->CellBoolean = State;
        DoCheckBoxChange(ACol, ARow, State);
        RepaintCell(RemapColInv(ACol), ARow);
      }
      return true;
    case ctDataCheckBox:
    case ctVirtCheckBox: {
      // The old state has to be read before SetCellEx overwrites the text. Text that is not the
      // true value counts as unchecked.
      const bool was = GetCellEx(ACol, ARow) == GetCheckTrue(ACol, ARow);
      SetCellEx(ACol, ARow, State ? GetCheckTrue(ACol, ARow) : GetCheckFalse(ACol, ARow));
      if (was != State) DoCheckBoxChange(ACol, ARow, State);
      return true;
    }
    case ctRowCheckBox:
      if (ACol != 0) return false;
      // The state of a row check box is the selection of the row, so it is set there and not in
      // the shared graphic.
      if (State != GetRowSelect(ARow)) {
        SetRowSelect(ARow, State);
        DoCheckBoxChange(ACol, ARow, State);
      }
      return true;
    default: return false;
  }
}

void TDavEvadurAvuz::CheckAll(int ACol) {
  // Leaves out the fixed rows. Each box that changes is reported through DoCheckBoxChange, and
  // cells without a box are passed over.
  for (int r = GetFixedRowsEx(); r < GetRowCountEx(); ++r) SetCheckBoxStateInt(ACol, r, true);
  if (NumHiddenColumns() > 0) {
    const int dc = DisplColIndex(ACol);
    if (dc >= 0 && dc < ColCount()) RepaintCol(dc);
  }
}

void TDavEvadurAvuz::UnCheckAll(int ACol) {
  for (int r = GetFixedRowsEx(); r < GetRowCountEx(); ++r) SetCheckBoxStateInt(ACol, r, false);
}

// X and Y are in the coordinates of CellRect. Without PreciseCheckBoxCheck a point counts as
// inside wherever it lies, as long as the cell has a check box or radio button.
bool TDavEvadurAvuz::IsInCheckBox(int ACol, int ARow, int X, int Y) {
  TCellGraphic* g = GetCellGraphic(ACol, ARow);
  if (!g) return false;
  switch (g->CellType) {
    case ctCheckBox: case ctDataCheckBox: case ctVirtCheckBox: case ctRowCheckBox: case ctRadioButton: break;
    default: return false;
  }
  if (!MouseActions()->PreciseCheckBoxCheck) return true;
  // Right to left the box stands mirrored: the point is mirrored into the cell's
  // left-to-right rectangle.
  const bool rtl = UseRightToLeftAlignment();
  if (rtl) X = MirrorX(X);
  const TRect r = rtl ? MirrorRect(CellRect(DisplColIndex(ACol), ARow)) : CellRect(DisplColIndex(ACol), ARow);
  const int s = FControlLook->CheckBoxSize();
  int top;
  switch (g->CellVAlign) {
    case vaBottom: top = r.Bottom - s - 2; break;
    // A cell from 20 to 44 with a box of 14 gives 20 + (24 - 14) / 2 = 25, so Y from 25 to 38
    // hits.
    case vaCenter: top = r.Top + (r.Height() - s) / 2; break;
    default: top = r.Top + 2; break;
  }
  int left;
  switch (GetCellAlignment(ACol, ARow)) {
    case taRightJustify: {
      left = r.Right - s - 2;
      const std::string t = GetCellEx(ACol, ARow);
      if (!t.empty()) {
        Canvas()->Font()->Assign(Font());
        // Right-aligned text stands at the edge and the box to its left. With the edge at 100, a
        // box of 14 and text 30 wide, the left side is 100 - 14 - 2 - 30 = 54.
        left -= Canvas()->TextWidth(t);
      }
      break;
    }
    case taCenter: left = r.Left + (r.Width() - s) / 2; break;
    default: left = r.Left + 2; break;
  }
  return X >= left && X < left + s && Y >= top && Y < top + s;
}

void TDavEvadurAvuz::AddRadioButtonColumn(int ACol) {
  // Starts below the fixed rows in every case, unlike AddCheckBoxColumn, and leaves all buttons
  // unchecked.
  for (int r = GetFixedRowsEx(); r < GetRowCountEx(); ++r) AddRadioButton(ACol, r, false);
}

bool TDavEvadurAvuz::RemoveRadioButton(int ACol, int ARow) {
  // The kind is tested first, so other graphics are neither freed nor repainted.
  if (GetCellType(ACol, ARow) != ctRadioButton) return false;
  FreeCellGraphic(ACol, ARow);
  RepaintCell(RemapColInv(ACol), ARow);
  return true;
}

void TDavEvadurAvuz::RemoveRadioButtonColumn(int ACol) {
  for (int r = GetFixedRowsEx(); r < GetRowCountEx(); ++r)
    if (HasRadioButton(ACol, r)) RemoveRadioButton(ACol, r);
}

// Returns the first checked row, or -1 if there is none. The row counts from the top of the grid:
// with one fixed row, the first radio button is row 1, not 0.
int TDavEvadurAvuz::GetRadioButtonColumnIndex(int ACol) {
  for (int r = GetFixedRowsEx(); r < GetRowCountEx(); ++r)
    if (IsRadioButtonChecked(ACol, r)) return r;
  return -1;
}

bool TDavEvadurAvuz::HasDataCell(int ACol, int ARow) {
  const TCellType t = GetCellType(ACol, ARow);
  // The kinds of HasDataCheckBox and, in addition, data images.
  return t == ctDataCheckBox || t == ctDataImage || t == ctVirtCheckBox || t == ctRowCheckBox;
}

// ---------------------------------------------------------------------------------------
// Radio groups and rotated text.
TStrings* TDavEvadurAvuz::CreateRadio(int ACol, int ARow, int Dir, int Index) {
  TCellGraphic* g = CreateCellGraphic(ACol, ARow);
  auto* list = new TStringList();
  g->CellType = ctRadio;
  // The list is stored twice: FreePayload deletes it through CellRef, while the size methods and
  // GetRadioStrings read it through CellStrings. Both must point to the same object.
  g->CellRef.Object = list;
  g->CellStrings = list;
  g->CellCreated = true;
  g->CellAngle = 0;
  // Set for a direction other than 0 and read by the size methods as options in a row.
  // SetMultiImage has it the other way round.
  g->CellBoolean = Dir != 0;
  g->CellIndex = Index;
  return list;
}

bool TDavEvadurAvuz::SetRadioIdx(int ACol, int ARow, int Index) {
  TCellGraphic* g = GetCellGraphic(ACol, ARow);
  if (!g || g == FRowCheckBox.get()) return false;
  g->CellIndex = Index;
  RepaintCell(RemapColInv(ACol), ARow);
  return g->CellType == ctRadio;
}

// The options may be edited through the result, but the list belongs to the graphic and is deleted
// with it.
TStrings* TDavEvadurAvuz::GetRadioStrings(int ACol, int ARow) {
  TCellGraphic* g = GetCellGraphic(ACol, ARow);
  return g && g->CellType == ctRadio ? g->CellStrings : nullptr;
}

bool TDavEvadurAvuz::RemoveRadio(int ACol, int ARow) { return RemoveCellGraphic(ACol, ARow, ctRadio); }

void TDavEvadurAvuz::SetRotated(int ACol, int ARow, int Angle) {
  TCellGraphic* g = GetCellGraphic(ACol, ARow);
  // The shared row check box cannot hold an angle for one cell, so the cell gets a graphic of its
  // own. Otherwise the existing graphic is reused and fields such as its alignment are kept.
  if (!g || g == FRowCheckBox.get()) g = CreateCellGraphic(ACol, ARow);
  // The payload of the old kind would no longer be freed once the kind changes.
  if (g->CellType != ctRotated) {
    g->FreePayload();
    // For a radio group this pointed to the list that FreePayload has just deleted, so it must not
    // be left standing.
    g->CellStrings = nullptr;
  }
  g->SetAngle(Angle);
}

// Angle is written only on true and lies between 0 and 360 when it was set through SetAngle.
bool TDavEvadurAvuz::IsRotated(int ACol, int ARow, int& Angle) {
  TCellGraphic* g = GetCellGraphic(ACol, ARow);
  if (!g || g->CellType != ctRotated) return false;
  Angle = g->CellAngle;
  return true;
}

bool TDavEvadurAvuz::RemoveRotated(int ACol, int ARow) { return RemoveCellGraphic(ACol, ARow, ctRotated); }
