// TDavEvadurAvuz, design time: the quick-configuration box that a designed grid shows in
// its bottom-right corner (allow editing, choose the look, close the box).
#include "grid/VezIdid.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/Menus.h"

namespace {
constexpr int kDesignerWidth = 150;
constexpr int kDesignerHeight = 58;

// Right and bottom edges are excluded, so the two text rows of the box, which meet at 38 pixels
// below its top, never both claim the same point.
bool Inside(const TRect& R, int X, int Y) { return X >= R.Left && X < R.Right && Y >= R.Top && Y < R.Bottom; }

// Painting and hit testing both take the glyph's place from here, so the clickable area matches
// the picture. With Box.Right at 400 and a glyph 12 wide it spans 385 to 397.
TRect CloseGlyphRect(const TRect& Box, const TBitmap& Glyph) {
  const int w = Glyph.GetWidth(), h = Glyph.GetHeight();
  return TRect{Box.Right - w - 3, Box.Top + 3, Box.Right - 3, Box.Top + 3 + h};
}
}  // namespace

// The box is computed afresh from the client area, so it follows a resize. A client area of 400 by
// 300 gives {250, 242, 400, 300}.
TRect TDavEvadurAvuz::DesignerRect() {
  const TRect c = ClientRect();
  return TRect{c.Right - kDesignerWidth, c.Bottom - kDesignerHeight, c.Right, c.Bottom};
}

void TDavEvadurAvuz::PaintDesigner() {
  if (!Designing() || !ShowDesignHelper) return;
  TCanvas* C = Canvas();
  const TRect r = DesignerRect();
  C->Brush()->SetStyle(bsSolid);
  C->Brush()->SetColor(clInfoBk);
  C->Pen()->SetColor(clGray);
  C->Pen()->SetWidth(1);
  C->Rectangle(r);
  C->Font()->SetName("Tahoma");
  C->Font()->SetSize(8);
  C->Font()->SetColor(clNavy);
  C->Font()->SetStyle(TFontStyles{});
  // With a clear brush the texts do not paint a background over the box. The solid style is put
  // back at the end for later painting.
  C->Brush()->SetStyle(bsClear);
  C->TextOut(r.Left + 4, r.Top + 3, "Quick config [v" + GetVersion() + "]");
  TBitmap close;
  close.LoadFromResourceName(nullptr, "DEACLOSE");
  close.SetTransparent(true);
  const TRect g = CloseGlyphRect(r, close);
  C->Draw(g.Left, g.Top, &close);
  DrawCheck(TRect{r.Left + 4, r.Top + 21, r.Left + 19, r.Top + 36}, Options().Contains(goEditing), true, csWinXP);
  auto line = [&](int Choice, int X, int Y, const std::string& Text) {
    // The entry under the mouse is underlined; DesignWndProc keeps FDesignChoice up to date and
    // invalidates the box when it changes.
    C->Font()->SetStyle(FDesignChoice == Choice ? TFontStyles{fsUnderline} : TFontStyles{});
    C->TextOut(X, Y, Text);
  };
  line(1, r.Left + 22, r.Top + 22, "Allow edit");
  line(2, r.Left + 4, r.Top + 40, "Set look: " + GetLookAsFriendlyString(Look()));
  C->Font()->SetStyle(TFontStyles{});
  C->Brush()->SetStyle(bsSolid);
}

// Returns 1 for the edit row, 2 for the look row, 3 for the close glyph and -1 elsewhere.
// HandleDesignChoice takes the same numbers.
int TDavEvadurAvuz::MouseOverDesignChoice(int X, int Y) {
  if (!Designing() || !ShowDesignHelper) return -1;
  const TRect r = DesignerRect();
  if (!Inside(r, X, Y)) return -1;
  TBitmap close;
  close.LoadFromResourceName(nullptr, "DEACLOSE");
  // The glyph is tested first, so it wins over the edit row should a tall glyph reach down into
  // it.
  if (Inside(CloseGlyphRect(r, close), X, Y)) return 3;
  if (Inside(TRect{r.Left + 4, r.Top + 20, r.Right - 4, r.Top + 38}, X, Y)) return 1;
  if (Inside(TRect{r.Left + 4, r.Top + 38, r.Right - 4, r.Top + 56}, X, Y)) return 2;
  return -1;
}

void TDavEvadurAvuz::DesignerChanged() {
  // The designer repaints when its form changes size: nudge it there and back.
  if (TCustomForm* form = GetParentForm(this)) {
    const int w = form->Width();
    form->SetWidth(w - 1);
    form->SetWidth(w);
  }
  Invalidate();
}

void TDavEvadurAvuz::HandleDesignChoice(int Choice) {
  switch (Choice) {
    case 1: {
      TGridOptions o = Options();
      if (o.Contains(goEditing)) o.Exclude(goEditing);
      else o.Include(goEditing);
      SetOptions(o);
      break;
    }
    case 2: {
      // A menu of the looks (glCustom is no choice), the current one checked.
      if (!FDesignLookMenu) FDesignLookMenu = new TPopupMenu(this);
      // The menu is created once, with the grid as its owner, and refilled at each opening so that
      // the check mark follows the current look.
      TMenuItem* items = FDesignLookMenu->Items();
      items->Clear();
      for (int l = glStandard; l <= glOffice2007; ++l) {
        auto* item = new TMenuItem(FDesignLookMenu);
        item->SetCaption(GetLookAsFriendlyString(TGridLook(l)));
        item->SetChecked(l == Look());
        // The loop value l is captured by copy, because the click comes after the loop has ended.
        item->OnClick = [this, l](TObject*) {
          SetLook(TGridLook(l));
          DesignerChanged();
        };
        items->Add(item);
      }
      POINT p{};
      GetCursorPos(&p);
      FDesignLookMenu->Popup(p.x, p.y);
      // Nothing has changed yet at this point; the clicked item calls DesignerChanged itself.
      return;
    }
    // Clearing the flag also stops painting, hit testing and message handling, which all test it
    // first.
    case 3: ShowDesignHelper = false; break;
    default: return;
  }
  DesignerChanged();
}

bool TDavEvadurAvuz::DesignWndProc(TMessage& Message) {
  if (!Designing() || !ShowDesignHelper) return false;
  switch (Message.Msg) {
    case CM_DESIGNHITTEST: {
      const int choice = MouseOverDesignChoice(Message.XPos(), Message.YPos());
      // The box is repainted just when the choice changes, not on every mouse move.
      if (choice != FDesignChoice) {
        FDesignChoice = choice;
        RECT r = ToRECT(DesignerRect());
        if (HandleAllocated()) ::InvalidateRect(Handle(), &r, FALSE);
      }
      // A result of 1 tells the form designer to pass the mouse message on to the grid, which is
      // how the click below arrives. Elsewhere 0 leaves the designer its usual selecting and
      // dragging.
      Message.Result = choice >= 1 && choice <= 3 ? 1 : 0;
      return true;
    }
    case WM_LBUTTONDOWN: {
      const int choice = MouseOverDesignChoice(Message.XPos(), Message.YPos());
      // A press outside the entries is reported as not handled.
      if (choice < 1) return false;
      HandleDesignChoice(choice);
      Message.Result = 0;
      return true;
    }
    default: return false;
  }
}
