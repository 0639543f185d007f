// The open and save dialogs' window: folder path field and "up" button, the list of
// sub-folders and matching files, the name field, the filter combo, OK and Cancel.
#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <system_error>

#include "platform/gdi/Drawing.h"
#include "platform/gdi/Edges.h"
#include "platform/gdi/GdiObjects.h"
#include "platform/gdi/UxTheme.h"
#include "platform/rtl/CodePage.h"
#include "platform/vcl/Dialogs.h"

namespace fs = std::filesystem;

namespace {

constexpr int kPlacesWidth = 100;  // the bar of places along the left side
// This comes to 480 + 100 + 6 = 586 pixels: the working area, the bar of places and the gap
// between them.
constexpr int kClientWidth = 480 + kPlacesWidth + 6;
constexpr int kClientHeight = 310;
constexpr int kPad = 8;
constexpr int kFieldLeft = 92;
constexpr int kFileButtonWidth = 80;
constexpr int kFileButtonHeight = 23;
constexpr int kHeaderHeight = 18;
constexpr int kSizeColumn = 80;
constexpr int kDateColumn = 110;

std::string TrimSpaces(const std::string& s) {
  size_t b = s.find_first_not_of(" \t");
  if (b == std::string::npos) return std::string();
  size_t e = s.find_last_not_of(" \t");
  return s.substr(b, e - b + 1);
}

std::string Lower(const std::string& s) {
  // Only the ASCII letters A to Z change. The bytes of multi-byte UTF-8 characters pass through
  // untouched, so the string stays valid, but Cyrillic capitals keep their own case when names are
  // compared.
  std::string r = s;
  for (char& c : r)
    if (c >= 'A' && c <= 'Z') c = char(c + 32);
  return r;
}

std::string Normal(const fs::path& p) {
  std::error_code ec;
  // The path is resolved as text: "/a/b/../c" becomes "/a/c" without following links. With the
  // error code a failure gives an empty result instead of an exception.
  std::string s = fs::absolute(p, ec).lexically_normal().string();
  // A trailing slash has to go because parent_path() of "/a/b/" is "/a/b", so climbing one level
  // would seem to stand still. The length test keeps the root "/" whole.
  if (s.size() > 1 && s.back() == '/') s.pop_back();
  return s;
}

// Small pictures drawn with GDI shapes: a folder, a page, and the folder with an up arrow.
struct TPenBrush {
  HDC DC;
  HGDIOBJ OldPen, OldBrush;
  // Makes a pen and a brush, selects both and remembers what they replaced. Objects of this type
  // may overlap in one function: they are destroyed in reverse order, so each puts back the pair
  // that was selected before it.
  TPenBrush(HDC dc, COLORREF pen, COLORREF brush)
      : DC(dc), OldPen(SelectObject(dc, CreatePen(PS_SOLID, 1, pen))), OldBrush(SelectObject(dc, CreateSolidBrush(brush))) {}
  ~TPenBrush() {
    // Selecting the old pen back returns the one made by the constructor, which can be deleted
    // only now that the device context no longer uses it. The brush goes the same way.
    DeleteObject(SelectObject(DC, OldPen));
    DeleteObject(SelectObject(DC, OldBrush));
  }
};

void DrawFolder(HDC dc, int x, int y, bool enabled = true) {
  COLORREF outline = enabled ? RGB(128, 96, 0) : RGB(128, 128, 128);
  COLORREF face = enabled ? RGB(255, 224, 112) : RGB(212, 208, 200);
  TPenBrush pb(dc, outline, face);
  POINT tab[4] = {{x + 1, y + 4}, {x + 2, y + 2}, {x + 6, y + 2}, {x + 7, y + 4}};
  Polygon(dc, tab, 4);
  Rectangle(dc, x + 1, y + 4, x + 15, y + 14);
  TPenBrush light(dc, enabled ? RGB(255, 248, 200) : RGB(240, 240, 240), face);
  MoveToEx(dc, x + 2, y + 5, nullptr);
  // LineTo leaves out its end point, so the highlight covers x + 2 to x + 13 and stays inside the
  // outline, whose right edge is at x + 14.
  LineTo(dc, x + 14, y + 5);
}

void DrawPage(HDC dc, int x, int y) {
  TPenBrush pb(dc, RGB(96, 96, 96), RGB(255, 255, 255));
  POINT page[5] = {{x + 3, y + 1}, {x + 10, y + 1}, {x + 13, y + 4}, {x + 13, y + 15}, {x + 3, y + 15}};
  Polygon(dc, page, 5);
  MoveToEx(dc, x + 10, y + 1, nullptr);
  LineTo(dc, x + 10, y + 4);
  LineTo(dc, x + 14, y + 4);
  TPenBrush lines(dc, RGB(160, 176, 208), RGB(255, 255, 255));
  // Three lines of "text" are drawn, at y + 7, y + 9 and y + 11.
  for (int ly = y + 7; ly <= y + 12; ly += 2) {
    MoveToEx(dc, x + 5, ly, nullptr);
    LineTo(dc, x + 12, ly);
  }
}

void DrawUpFolder(HDC dc, const TRect& r, bool enabled) {
  // Centres the 16 x 16 folder, then moves it one pixel left and one down to make room for the
  // arrow, whose tip is two pixels above the folder's top. In a 25 x 23 button x is 3, y is 4 and
  // the tip is at 2.
  int x = r.Left + (r.Width() - 16) / 2 - 1, y = r.Top + (r.Height() - 16) / 2 + 1;
  DrawFolder(dc, x, y, enabled);
  COLORREF arrow = enabled ? RGB(0, 0, 0) : RGB(128, 128, 128);
  TPenBrush pb(dc, arrow, arrow);
  POINT head[3] = {{x + 11, y - 2}, {x + 15, y + 2}, {x + 7, y + 2}};
  Polygon(dc, head, 3);
  Rectangle(dc, x + 10, y + 2, x + 13, y + 9);
}

// 32 x 32 pictures of the places, drawn on a magenta background that the button leaves
// out (its bottom-left pixel).
void DrawDesktopPlace(HDC dc) {
  {
    TPenBrush body(dc, RGB(64, 64, 64), RGB(192, 192, 192));
    Rectangle(dc, 3, 4, 29, 23);
    Rectangle(dc, 11, 25, 21, 28);
  }
  TPenBrush screen(dc, RGB(0, 48, 128), RGB(58, 110, 165));
  Rectangle(dc, 6, 7, 26, 20);
  TPenBrush hill(dc, RGB(64, 140, 64), RGB(96, 176, 72));
  POINT land[4] = {{7, 19}, {14, 13}, {19, 16}, {25, 19}};
  Polygon(dc, land, 4);
  TPenBrush stand(dc, RGB(64, 64, 64), RGB(128, 128, 128));
  // The stand is drawn last: it fills the two rows between the screen's case and the base (23 and
  // 24) and covers the base's top edge at 25.
  Rectangle(dc, 14, 23, 18, 26);
}

void DrawHomePlace(HDC dc) {
  {
    TPenBrush walls(dc, RGB(128, 96, 48), RGB(255, 240, 200));
    Rectangle(dc, 7, 14, 26, 29);
  }
  {
    // Drawn after the walls, because the roof's lower edge at 15 has to cover the top of the walls
    // at 14.
    TPenBrush roof(dc, RGB(128, 32, 16), RGB(208, 64, 32));
    POINT r[3] = {{3, 15}, {16, 3}, {29, 15}};
    Polygon(dc, r, 3);
  }
  {
    TPenBrush door(dc, RGB(96, 64, 16), RGB(160, 112, 48));
    Rectangle(dc, 10, 19, 16, 29);
  }
  TPenBrush window(dc, RGB(0, 48, 128), RGB(160, 200, 240));
  Rectangle(dc, 18, 18, 24, 24);
}

void DrawComputerPlace(HDC dc) {
  {
    TPenBrush box(dc, RGB(64, 64, 64), RGB(212, 208, 200));
    POINT top[4] = {{4, 12}, {9, 7}, {29, 7}, {24, 12}};
    Polygon(dc, top, 4);
    POINT side[4] = {{24, 12}, {29, 7}, {29, 19}, {24, 24}};
    Polygon(dc, side, 4);
    // The front shares its corners (4, 12) and (24, 12) with the top and side faces, so drawing it
    // after them leaves one clean edge where they meet.
    Rectangle(dc, 4, 12, 25, 25);
  }
  TPenBrush light(dc, RGB(0, 96, 0), RGB(64, 224, 64));
  Rectangle(dc, 19, 19, 22, 22);
  TPenBrush slot(dc, RGB(64, 64, 64), RGB(64, 64, 64));
  MoveToEx(dc, 7, 16, nullptr);
  LineTo(dc, 18, 16);
}

bool IsFolder(const std::string& path) {
  std::error_code ec;
  // With the error code a missing or unreadable path simply counts as "not a folder" instead of
  // throwing.
  return !path.empty() && fs::is_directory(path, ec);
}

}  // namespace

// Builds the list anew on each call from what exists at that moment. Without a usable HOME only
// the root entry is returned, so the list is never empty.
std::vector<TFileDialogForm::TPlace> TFileDialogForm::Places() {
  std::vector<TPlace> places;
  const char* home = std::getenv("HOME");
  std::string h = home ? Normal(home) : std::string();
  if (IsFolder(h)) {
    for (const char* desk : {"Desktop", "Рабочий стол"}) {
      std::string d = (fs::path(h) / desk).string();
      if (IsFolder(d)) {
        places.push_back({"Рабочий стол", d});
        // Stops at the first desktop folder found, so a home with both spellings still gets a
        // single entry.
        break;
      }
    }
    places.push_back({"Домашняя папка", h});
  }
  places.push_back({"Компьютер", "/"});
  return places;
}

std::string TFileDialogForm::SizeText(const TEntry& Entry) {
  if (Entry.Folder) return std::string();
  // Rounds up to whole kilobytes: 0 bytes give 0, 1 byte gives 1, 1024 give 1 and 1025 give 2.
  std::uintmax_t kb = (Entry.Size + 1023) / 1024;
  std::string digits = std::to_string(kb), out;
  for (size_t i = 0; i < digits.size(); ++i) {
    // A space goes in wherever the number of digits still to come is a multiple of three. For
    // "1234567" that is before index 1 (six left) and index 4 (three left), giving "1 234 567".
    if (i > 0 && (digits.size() - i) % 3 == 0) out += ' ';
    out += digits[i];
  }
  return out + " КБ";
}

std::string TFileDialogForm::ModifiedText(const TEntry& Entry) {
  // A negative time stands for "not known" and leaves the column blank, as does a time that
  // localtime_r cannot convert.
  if (Entry.Modified < 0) return std::string();
  std::time_t t = std::time_t(Entry.Modified);
  std::tm tm{};
  if (!localtime_r(&t, &tm)) return std::string();
  char buf[32];
  std::strftime(buf, sizeof buf, "%d.%m.%Y %H:%M", &tm);
  return buf;
}

void TFileListHeader::Paint() {
  TCanvas* canvas = Canvas();
  HDC dc = canvas->GetHandle();
  // The handle is null when no theme is available; each heading is then drawn as a classic raised
  // edge.
  HTHEME theme = OpenThemeData(nullptr, "header");
  int x = 0, w = Width(), h = Height();
  canvas->Font()->SetColor(clBtnText);
  for (size_t i = 0; i < Columns.size(); ++i) {
    const TColumn& c = Columns[i];
    // The last column takes all the width that is left, whatever its own Width says, and earlier
    // ones are cut off at the control's right edge.
    int right = i + 1 == Columns.size() ? w : std::min(w, x + c.Width);
    RECT r{x, 0, right, h};
    if (theme) {
      DrawThemeBackground(theme, dc, HP_HEADERITEM, HIS_NORMAL, &r, nullptr);
    } else {
      canvas->Brush()->SetColor(clBtnFace);
      canvas->FillRect(TRect{r.left, r.top, r.right, r.bottom});
      RECT e = r;
      DrawEdge(dc, &e, EDGE_RAISED, BF_RECT | BF_SOFT);
    }
    // With a clear brush the caption does not paint a background over the heading just drawn. It
    // is set back to solid below because the next column's FillRect and later users of the canvas
    // need a solid brush.
    canvas->Brush()->SetStyle(bsClear);
    TRect text{r.left + 6, r.top, r.right - 6, r.bottom - 1};
    std::string caption = c.Caption;
    canvas->TextRect(text, caption,
                     TTextFormat{tfSingleLine, tfVerticalCenter, tfEndEllipsis, c.Right ? tfRight : tfLeft});
    canvas->Brush()->SetStyle(bsSolid);
    x = right;
  }
  if (theme) CloseThemeData(theme);
}

// ---------------------------------------------------------------------------------------
void TPictureButton::PaintButton(HDC DC) {
  // The ordinary button is painted first so that the picture lies on top of it. Without a
  // DrawPicture function it stays a plain button.
  TButton::PaintButton(DC);
  if (!DrawPicture) return;
  TRect r = ClientRect();
  // While the button is held down the picture moves one pixel right and down, following the
  // pressed look.
  if (FPressed) {
    r.Left += 1;
    r.Top += 1;
    r.Right += 1;
    r.Bottom += 1;
  }
  DrawPicture(DC, r, Enabled());
}

// ---------------------------------------------------------------------------------------
namespace {

// The anchors of the parts that follow the window's width along its top or its bottom,
// and of those that stay in its bottom-right corner.
constexpr TAnchors kAlongTop{akLeft, akTop, akRight};
constexpr TAnchors kAlongBottom{akLeft, akRight, akBottom};
constexpr TAnchors kBottomRight{akRight, akBottom};

// Where the file dialog's parts go: the client size (taller with the read-only box), the
// rows of the name and type fields at the bottom, and the columns of the list and fields.
struct TFileDialogLayout {
  bool ReadOnlyBox = false;
  int W = 0, H = 0;
  int RowName = 0, RowType = 0;
  int Left = 0;       // the list and the fields' labels
  int FieldLeft = 0;  // the fields
  int FieldW = 0;     // the name field and the filter combo
};

// All positions come from here, so the Add... functions agree with each other. Without the
// read-only box H is 310, with it 332; RowName is 248 and RowType 278 in both cases, so the extra
// 22 pixels lie below the fields. Left is 114, FieldLeft 198 and FieldW 292: the fields end at
// 490, and the buttons start 8 pixels further on, at 498.
TFileDialogLayout FileDialogLayout(const TFileDialogRequest& Request) {
  TFileDialogLayout l;
  l.ReadOnlyBox = !Request.Options.Contains(ofHideReadOnly);
  l.W = kClientWidth;
  l.H = kClientHeight + (l.ReadOnlyBox ? 22 : 0);
  l.RowName = l.H - (l.ReadOnlyBox ? 84 : 62);
  l.RowType = l.RowName + 30;
  l.Left = kPad + kPlacesWidth + 6;
  l.FieldLeft = l.Left + (kFieldLeft - kPad);
  l.FieldW = l.W - l.FieldLeft - 2 * kPad - kFileButtonWidth;
  return l;
}

// The form's frame: sizeable only with ofEnableSizing, centred on the main form.
void SetUpFrame(TFileDialogForm* form, const TFileDialogRequest& Request, const TFileDialogLayout& l) {
  bool sizing = Request.Options.Contains(ofEnableSizing);
  form->SetBorderStyle(sizing ? bsSizeable : bsDialog);
  form->SetBorderIcons(TBorderIcons{biSystemMenu});
  form->SetPosition(poMainFormCenter);
  form->SetCaption(Request.Title);
  // The parts are placed against l.W and l.H, so the form needs this client size before they are
  // added and their anchors start to follow its edges.
  form->SetClientSize(l.W, l.H);
}

TLabel* AddLabel(TFileDialogForm* form, const char* name, const std::string& caption, int x, int y, TAnchors anchors) {
  // The form is the label's owner and frees it; SetParent below is what makes it appear in the
  // window. The other controls here are made the same way.
  auto* l = new TLabel(form);
  l->SetName(name);
  l->SetCaption(caption);
  l->SetLeft(x);
  l->SetTop(y);
  l->SetAnchors(anchors);
  l->SetParent(form);
  return l;
}

// A place's 32 x 32 picture on the magenta that the button leaves out.
std::unique_ptr<TBitmap> PlaceGlyph(const TFileDialogForm::TPlace& place) {
  auto glyph = std::make_unique<TBitmap>();
  glyph->SetSize(32, 32);
  TCanvas* gc = glyph->Canvas();
  gc->Brush()->SetColor(RGB(255, 0, 255));
  // The background must be filled before the picture. None of the pictures reaches the bottom-left
  // pixel, so it stays magenta and marks the colour to leave out.
  gc->FillRect(TRect{0, 0, 32, 32});
  HDC dc = gc->GetHandle();
  // The kind of place is told from its data: the root folder first, then the desktop by its
  // caption, and anything else is the home folder. The caption compared here must stay equal to
  // the one Places() gives.
  if (place.Folder == "/") DrawComputerPlace(dc);
  else if (place.Caption == "Рабочий стол") DrawDesktopPlace(dc);
  else DrawHomePlace(dc);
  return glyph;
}

TSpeedButton* AddPlaceButton(TFileDialogForm* form, const TFileDialogForm::TPlace& place, int top) {
  auto* b = new TSpeedButton(form);
  b->SetCaption(place.Caption);
  b->SetFlat(true);
  b->SetLayout(blGlyphTop);
  b->SetBounds(2, top, kPlacesWidth - 4, 58);
  std::unique_ptr<TBitmap> glyph = PlaceGlyph(place);
  b->SetGlyph(glyph.get());
  // The handler keeps its own copy of the folder, because the place belongs to the temporary
  // vector from Places(), which is gone once the buttons are made.
  std::string folder = place.Folder;
  b->OnClick = [form, folder](TObject*) { form->ChangeFolder(folder); };
  b->SetParent(form->PlacesBar);
  return b;
}

// The places: flat buttons with a picture above the name on a darker bar (the text keeps
// the usual colour: a hot flat button is drawn light); a click opens the place.
void AddPlacesBar(TFileDialogForm* form, const TFileDialogLayout& l) {
  form->PlacesBar = new TPanel(form);
  TPanel* bar = form->PlacesBar;
  bar->SetName("PlacesBar");
  bar->SetCaption("");
  bar->SetBevelOuter(bvLowered);
  bar->SetColor(clBtnShadow);
  // The panel must paint its own colour; with the parent's background showing through, clBtnShadow
  // would not be seen.
  bar->SetParentBackground(false);
  bar->SetBounds(kPad, 40, kPlacesWidth, l.H - 40 - kPad);
  bar->SetAnchors(TAnchors{akLeft, akTop, akBottom});
  bar->SetParent(form);
  int placeTop = 2;
  for (const TFileDialogForm::TPlace& place : TFileDialogForm::Places()) {
    form->PlaceButtons.push_back(AddPlaceButton(form, place, placeTop));
    // Buttons are 58 pixels high and start every 60, so they stand at 2, 62 and 122 with a gap of
    // two.
    placeTop += 60;
  }
}

// The folder's path field along the top, with its label.
void AddPathField(TFileDialogForm* form, const TFileDialogLayout& l) {
  form->FolderLabel = AddLabel(form, "FolderLabel", "&Папка:", kPad, 13, TAnchors{akLeft, akTop});
  form->PathEdit = new TEdit(form);
  TEdit* edit = form->PathEdit;
  edit->SetName("PathEdit");
  // The field runs from 62 to 548, which leaves five pixels before the "up" button at 553.
  edit->SetBounds(kFieldLeft - 30, 10, l.W - (kFieldLeft - 30) - kPad - 30, 21);
  edit->SetAnchors(kAlongTop);
  edit->SetTabOrder(0);
  edit->SetParent(form);
  form->FolderLabel->SetFocusControl(edit);
}

// The "up one level" button at the path field's right end.
void AddUpButton(TFileDialogForm* form, const TFileDialogLayout& l) {
  form->UpButton = new TPictureButton(form);
  TPictureButton* up = form->UpButton;
  up->SetName("UpButton");
  up->SetCaption("");
  up->SetBounds(l.W - kPad - 25, 9, 25, 23);
  up->SetAnchors(TAnchors{akTop, akRight});
  up->SetTabOrder(1);
  up->SetHint("На один уровень вверх");
  up->DrawPicture = DrawUpFolder;
  up->OnClick = [form](TObject*) {
    fs::path parent = fs::path(form->Folder()).parent_path();
    // The parent of "/" is "/" itself, so comparing the two keeps the button from reloading the
    // root.
    if (!parent.empty() && parent.string() != form->Folder()) form->ChangeFolder(parent.string());
  };
  up->SetParent(form);
}

// The column headings over the list.
void AddListHeader(TFileDialogForm* form, const TFileDialogLayout& l) {
  form->ListHeader = new TFileListHeader(form);
  TFileListHeader* header = form->ListHeader;
  header->SetName("ListHeader");
  header->SetBounds(l.Left, 40, l.W - l.Left - kPad, kHeaderHeight);
  header->SetAnchors(kAlongTop);
  // At the starting size the name column gets 464 - 80 - 110 = 274 pixels, what the two fixed
  // columns leave of the header.
  header->Columns = {{"Имя", l.W - l.Left - kPad - kSizeColumn - kDateColumn, false},
                     {"Размер", kSizeColumn, true},
                     {"Изменён", kDateColumn, false}};
  header->SetParent(form);
}

// What the list does when it draws an entry, is clicked and gets keys: the form's own
// handlers.
struct TFileListEvents {
  TDrawItemEvent OnDrawItem;
  TNotifyEvent OnClick;
  TNotifyEvent OnDblClick;
  TKeyEvent OnKeyDown;
};

// The owner-drawn list of folders and files under its headings, taking the window's
// middle.
void AddFileList(TFileDialogForm* form, const TFileDialogLayout& l, bool multiSelect, TFileListEvents events) {
  form->FileList = new TListBox(form);
  TListBox* list = form->FileList;
  list->SetName("FileList");
  list->SetStyle(lbOwnerDrawFixed);
  // Rows of 18 pixels leave one pixel above and below the 16-pixel pictures that DrawEntry paints.
  list->SetItemHeight(18);
  AddListHeader(form, l);
  // The list starts at 58, right under the headings, and ends ten pixels above the name row: 248 -
  // 40 - 18 - 10 = 180 pixels, the height of ten rows.
  list->SetBounds(l.Left, 40 + kHeaderHeight, l.W - l.Left - kPad, l.RowName - 40 - kHeaderHeight - 10);
  list->SetAnchors(TAnchors{akLeft, akTop, akRight, akBottom});
  list->SetMultiSelect(multiSelect);
  list->SetTabOrder(2);
  list->OnDrawItem = std::move(events.OnDrawItem);
  list->OnClick = std::move(events.OnClick);
  list->OnDblClick = std::move(events.OnDblClick);
  list->OnKeyDown = std::move(events.OnKeyDown);
  list->SetParent(form);
}

// The name field with its label, and the OK button ("Open" or "Save") beside it.
void AddNameRow(TFileDialogForm* form, const TFileDialogLayout& l, const TFileDialogRequest& Request) {
  form->NameLabel = AddLabel(form, "NameLabel", "&Имя файла:", l.Left, l.RowName + 3, TAnchors{akLeft, akBottom});
  form->NameEdit = new TEdit(form);
  TEdit* edit = form->NameEdit;
  edit->SetName("NameEdit");
  edit->SetBounds(l.FieldLeft, l.RowName, l.FieldW, 21);
  edit->SetAnchors(kAlongBottom);
  edit->SetTabOrder(3);
  edit->SetText(Request.FileName);
  edit->SetParent(form);
  form->NameLabel->SetFocusControl(edit);

  form->OkButton = new TButton(form);
  TButton* ok = form->OkButton;
  ok->SetName("OkButton");
  ok->SetCaption(Request.Save ? "&Сохранить" : "&Открыть");
  ok->SetBounds(l.W - kPad - kFileButtonWidth, l.RowName - 1, kFileButtonWidth, kFileButtonHeight);
  ok->SetAnchors(kBottomRight);
  // Enter presses this button from other fields as well, which is why Confirm() looks at the
  // active control before deciding what to do.
  ok->SetDefault(true);
  ok->SetTabOrder(5);
  // No modal result is set on the button itself: Confirm() may only change the folder or the mask,
  // and the window must then stay open.
  ok->OnClick = [form](TObject*) { form->Confirm(); };
  ok->SetParent(form);
}

// The filter combo with its label (the requested filter chosen; disabled when there is no
// filter), and the Cancel button beside it.
void AddTypeRow(TFileDialogForm* form, const TFileDialogLayout& l, const std::vector<TFilterItem>& filters,
                int filterIndex, TNotifyEvent onSelect) {
  form->TypeLabel = AddLabel(form, "TypeLabel", "&Тип файлов:", l.Left, l.RowType + 3, TAnchors{akLeft, akBottom});
  form->FilterCombo = new TComboBox(form);
  TComboBox* combo = form->FilterCombo;
  combo->SetName("FilterCombo");
  combo->SetStyle(csDropDownList);
  combo->SetBounds(l.FieldLeft, l.RowType, l.FieldW, 21);
  combo->SetAnchors(kAlongBottom);
  combo->SetTabOrder(4);
  combo->SetParent(form);
  for (const TFilterItem& f : filters) combo->Items()->Add(f.Description);
  // The filter index counts from 1 and the combo's items from 0. Out-of-range requests are pulled
  // in: with three filters 0 selects the first item and 9 the last.
  if (!filters.empty()) combo->SetItemIndex(std::clamp(filterIndex, 1, int(filters.size())) - 1);
  else combo->SetEnabled(false);
  // The handler is attached after the first choice is made, so that choice cannot start
  // FilterChange() while the form has no folder yet.
  combo->OnSelect = std::move(onSelect);
  form->TypeLabel->SetFocusControl(combo);

  form->CancelButton = new TButton(form);
  TButton* cancel = form->CancelButton;
  cancel->SetName("CancelButton");
  cancel->SetCaption("Отмена");
  cancel->SetBounds(l.W - kPad - kFileButtonWidth, l.RowType - 1, kFileButtonWidth, kFileButtonHeight);
  cancel->SetAnchors(kBottomRight);
  cancel->SetCancel(true);
  // The modal result closes the window by itself, so Cancel needs no click handler.
  cancel->SetModalResult(mrCancel);
  cancel->SetTabOrder(6);
  cancel->SetParent(form);
}

// The "read only" check box under the filter combo, when the options show it.
void AddReadOnlyCheck(TFileDialogForm* form, const TFileDialogLayout& l, const TFileDialogRequest& Request) {
  form->ReadOnlyCheck = new TCheckBox(form);
  TCheckBox* check = form->ReadOnlyCheck;
  check->SetName("ReadOnlyCheck");
  check->SetCaption("Только &чтение");
  check->SetBounds(l.FieldLeft, l.RowType + 28, 200, 17);
  check->SetAnchors(TAnchors{akLeft, akBottom});
  check->SetCheckedValue(Request.Options.Contains(ofReadOnly));
  check->SetTabOrder(7);
  check->SetParent(form);
}

// The requested folder (the current one when none is given); one that cannot be read falls
// back to its nearest readable parent, and at last to the root.
std::string ReadableStartFolder(const std::string& InitialDir) {
  fs::path start = InitialDir.empty() ? fs::path(".") : fs::path(InitialDir);
  std::error_code ec;
  std::string folder = Normal(start);
  for (;;) {
    // Opening the folder is the test: it fails for a missing path, for a file and for a folder
    // without read permission alike.
    fs::directory_iterator probe(folder, ec);
    if (!ec) break;
    std::string parent = fs::path(folder).parent_path().string();
    // Each round shortens the path, so the loop ends. The root is its own parent, and an empty
    // path has none; both end at "/". If "/data/x" does not exist, for example, the result is
    // "/data" when that can be read.
    if (parent.empty() || parent == folder) {
      folder.assign(1, '/');
      break;
    }
    folder = parent;
  }
  return folder;
}

}  // namespace

TFileDialogForm::TFileDialogForm(TOpenDialog* Dialog, const TFileDialogRequest& Request)
    : TForm(nullptr), FDialog(Dialog), FRequest(Request), FFilters(ParseFilter(Request.Filter)) {
  const TFileDialogLayout layout = FileDialogLayout(Request);
  SetUpFrame(this, Request, layout);
  AddPlacesBar(this, layout);
  AddPathField(this, layout);
  AddUpButton(this, layout);
  AddFileList(this, layout, Request.Options.Contains(ofAllowMultiSelect),
              TFileListEvents{[this](TWinControl* c, int i, TRect r, TOwnerDrawState s) { DrawEntry(c, i, r, s); },
                              [this](TObject* s) { ListClick(s); }, [this](TObject* s) { ListDblClick(s); },
                              [this](TObject* s, WORD& k, TShiftState sh) { ListKeyDown(s, k, sh); }});
  AddNameRow(this, layout, Request);
  AddTypeRow(this, layout, FFilters, Request.FilterIndex, [this](TObject* s) { FilterChange(s); });
  if (layout.ReadOnlyBox) AddReadOnlyCheck(this, layout, Request);
  // The folder is set directly, not through ChangeFolder(), so OnFolderChange does not fire for
  // the starting folder. FillList() has to come last: it uses the list, the filter combo and the
  // "up" button as well as FFolder.
  FFolder = ReadableStartFolder(Request.InitialDir);
  ShowPath();
  FillList();
}

void TFileDialogForm::ShowPath() {
  // The end of a long path (the folder's own name) is the part to see.
  PathEdit->SetText(FFolder);
  // The caret position counts UTF-16 units, not the bytes of the stored UTF-8: "/Имя" is 7 bytes
  // but 4 units.
  PathEdit->SetSelStart(int(Utf8ToUtf16(FFolder).size()));
}

void TFileDialogForm::DoShow() {
  TForm::DoShow();
  if (NameEdit->CanFocus()) SetActiveControl(NameEdit);
  // With the suggested name selected, the first typed character replaces it.
  NameEdit->SelectAll();
}

// Returns the filter's number counted from 1, or 0 when there are no filters. A combo with nothing
// selected counts as the first filter.
int TFileDialogForm::ChosenFilter() const {
  if (FFilters.empty()) return 0;
  int i = const_cast<TComboBox*>(FilterCombo)->ItemIndex();
  return i < 0 ? 1 : i + 1;
}

std::string TFileDialogForm::CurrentMask() const {
  // A mask typed into the name field overrides the chosen filter until FilterChange() clears it,
  // so it also stays in force when the folder changes.
  if (!FTypedMask.empty()) return FTypedMask;
  int i = ChosenFilter();
  return i > 0 ? FFilters[size_t(i - 1)].Mask : std::string("*");
}

bool TFileDialogForm::ChangeFolder(const std::string& Folder) {
  // A relative path is taken from the folder on show, not from the process's current folder.
  std::string target = Normal(fs::path(Folder).is_relative() ? fs::path(FFolder) / Folder : fs::path(Folder));
  std::error_code ec;
  // The target is opened before anything changes, so on failure the old folder, its path text and
  // its list all stay as they were.
  fs::directory_iterator probe(target, ec);
  if (ec) {
    ShowMessageBox(target + "\nНет доступа к папке.", FRequest.Title, MB_OK | MB_ICONWARNING);
    return false;
  }
  FFolder = target;
  ShowPath();
  FillList();
  // Called last, so a handler already sees the new folder and its filled list.
  if (FDialog->OnFolderChange) FDialog->OnFolderChange(FDialog);
  return true;
}

void TFileDialogForm::FillList() {
  std::vector<TEntry> folders, files;
  std::string mask = CurrentMask();
  bool hidden = FRequest.Options.Contains(ofForceShowHidden);
  std::error_code ec;
  // With the error code a failure while reading ends the loop without an exception, and the
  // entries read so far are still shown.
  for (fs::directory_iterator it(FFolder, ec), end; !ec && it != end; it.increment(ec)) {
    std::string name = it->path().filename().string();
    // Names that begin with a dot are hidden entries and are left out unless ofForceShowHidden is
    // set.
    if (name.empty() || (name[0] == '.' && !hidden)) continue;
    std::error_code ec2;
    TEntry e;
    e.Name = name;
    // This follows symbolic links, so a link to a folder is listed and opened as a folder. The
    // mask on the next line applies to files only.
    e.Folder = it->is_directory(ec2);
    if (!e.Folder && !MatchesMask(name, mask)) continue;
    struct stat st{};
    // When stat fails, as for a link whose target is gone, the entry is still listed with its
    // initial size and time.
    if (::stat(it->path().c_str(), &st) == 0) {
      e.Size = std::uintmax_t(st.st_size);
      e.Modified = (long long)(st.st_mtime);
    }
    (e.Folder ? folders : files).push_back(std::move(e));
  }
  auto byName = [](const TEntry& a, const TEntry& b) {
    std::string la = Lower(a.Name), lb = Lower(b.Name);
    // Names that differ only in case are ordered by their exact bytes, so "A.txt" always comes
    // before "a.txt" and the order does not depend on how the directory was read.
    return la != lb ? la < lb : a.Name < b.Name;
  };
  std::sort(folders.begin(), folders.end(), byName);
  std::sort(files.begin(), files.end(), byName);
  // Folders come first, then files. Row i of the list must always be FEntries[i], since drawing,
  // clicking and opening all use the row number as an index; the list must therefore not sort its
  // items itself.
  FEntries = std::move(folders);
  FEntries.insert(FEntries.end(), files.begin(), files.end());
  TStrings* items = FileList->Items();
  items->BeginUpdate();
  items->Clear();
  for (const TEntry& e : FEntries) items->Add(e.Name);
  items->EndUpdate();
  fs::path parent = fs::path(FFolder).parent_path();
  // At the root there is nowhere to go up to, so the button is disabled; ListKeyDown() relies on
  // this too.
  UpButton->SetEnabled(!parent.empty() && parent.string() != FFolder);
}

std::vector<std::string> TFileDialogForm::TypedNames() const {
  std::string text = TrimSpaces(NameEdit->Text());
  std::vector<std::string> names;
  if (text.empty()) return names;
  // Text that does not begin with a quote is one name, spaces included, so "my file.txt" needs no
  // quotes when typed alone.
  if (text[0] != '"') {
    names.push_back(text);
    return names;
  }
  // Several names in double quotes ("a.cnv" "b.cnv"); text outside quotes is ignored.
  size_t pos = 0;
  while ((pos = text.find('"', pos)) != std::string::npos) {
    size_t end = text.find('"', pos + 1);
    // If the closing quote is missing, the rest of the text is the last name.
    if (end == std::string::npos) {
      std::string rest = TrimSpaces(text.substr(pos + 1));
      if (!rest.empty()) names.push_back(rest);
      break;
    }
    std::string n = TrimSpaces(text.substr(pos + 1, end - pos - 1));
    if (!n.empty()) names.push_back(n);
    pos = end + 1;
  }
  return names;
}

// What OK does depends on where the focus is. From the path field it only changes the folder, and
// from the list it opens a selected folder. Otherwise the name field decides: a mask refilters the
// list, a folder name opens that folder, and other names go to AcceptNames(), which decides
// whether the window closes.
void TFileDialogForm::Confirm() {
  TWinControl* active = ActiveControl();
  if (active == PathEdit) {
    std::string path = TrimSpaces(PathEdit->Text());
    std::error_code ec;
    fs::path p = fs::path(path).is_relative() ? fs::path(FFolder) / path : fs::path(path);
    if (!path.empty() && fs::is_directory(p, ec)) {
      // The focus moves on to the name field, so the next Enter confirms a name instead of opening
      // the same folder again.
      if (ChangeFolder(p.string())) NameEdit->SetFocus();
    } else {
      ShowMessageBox(path + "\nПуть не существует.\nПроверьте правильность указанного пути.", FRequest.Title,
                     MB_OK | MB_ICONWARNING);
      // Puts the path of the folder still on show back in place of the wrong one.
      ShowPath();
    }
    return;
  }
  int index = FileList->ItemIndex();
  bool folderSelected = index >= 0 && index < int(FEntries.size()) && FEntries[size_t(index)].Folder;
  // The focused folder wins over the name field, which may still hold an earlier file name because
  // ListClick() leaves it alone for folders.
  if (active == FileList && folderSelected) {
    OpenEntry(index);
    return;
  }
  std::vector<std::string> names = TypedNames();
  // Names picked from the list go back as the folder holds them: the field shows a name
  // that is not valid UTF-8 with replacement characters.
  if (!FPickedNames.empty() && NameEdit->Text() == FPickedText) names = FPickedNames;
  if (names.empty()) {
    if (folderSelected) OpenEntry(index);
    return;
  }
  if (names.size() == 1) {
    const std::string& n = names[0];
    fs::path p = fs::path(n).is_relative() ? fs::path(FFolder) / n : fs::path(n);
    std::error_code ec;
    if (n.find_first_of("*?") != std::string::npos) {
      // A mask typed into the name field shows the files matching it (in the folder given
      // with it, if any).
      if (p.has_parent_path() && p.parent_path().string() != FFolder && fs::is_directory(p.parent_path(), ec))
        ChangeFolder(p.parent_path().string());
      FTypedMask = p.filename().string();
      FillList();
      return;
    }
    if (fs::is_directory(p, ec)) {
      // The folder's name is cleared only if it could be opened; after a failure it stays for
      // correction.
      if (ChangeFolder(p.string())) NameEdit->SetText("");
      return;
    }
  }
  // When the names are refused the window stays open with everything as typed.
  if (FDialog->AcceptNames(names, FFolder, ChosenFilter())) {
    // The check box exists only if the layout has room for it, that is without ofHideReadOnly;
    // otherwise the dialog's options are left as they are.
    if (ReadOnlyCheck) {
      TOpenOptions o = FDialog->Options();
      if (ReadOnlyCheck->Checked()) o += ofReadOnly;
      else o -= ofReadOnly;
      FDialog->SetOptions(o);
    }
    SetModalResult(mrOk);
  }
}

void TFileDialogForm::OpenEntry(int Index) {
  if (Index < 0 || Index >= int(FEntries.size())) return;
  const TEntry& e = FEntries[size_t(Index)];
  if (e.Folder) {
    // The path is built into its own string because ChangeFolder() refills FEntries, after which e
    // no longer refers to a valid entry.
    std::string target = (fs::path(FFolder) / e.Name).string();
    ChangeFolder(target);
    return;
  }
  NameEdit->SetText(e.Name);
  // The name goes straight from the entry rather than from the field, so it reaches AcceptNames()
  // exactly as the folder holds it.
  if (FDialog->AcceptNames({e.Name}, FFolder, ChosenFilter())) SetModalResult(mrOk);
}

void TFileDialogForm::ListClick(TObject*) {
  // Chosen files go into the name field (several in quotes); folders leave it alone.
  std::vector<std::string> chosen;
  for (int i = 0; i < int(FEntries.size()); ++i)
    if (!FEntries[size_t(i)].Folder && FileList->Selected(i)) chosen.push_back(FEntries[size_t(i)].Name);
  if (chosen.size() == 1) NameEdit->SetText(chosen[0]);
  else if (chosen.size() > 1) {
    std::string text;
    // Two files become "a.cnv" "b.cnv", the form that TypedNames() takes apart again.
    for (const std::string& c : chosen) text += (text.empty() ? "\"" : " \"") + c + "\"";
    NameEdit->SetText(text);
  }
  if (!chosen.empty()) {
    FPickedNames = chosen;
    // The text is read back from the field, so Confirm() compares it with what the field really
    // holds. Once the user edits it the two differ, and the typed names count instead of the
    // picked ones.
    FPickedText = NameEdit->Text();
  }
  if (FDialog->OnSelectionChange) FDialog->OnSelectionChange(FDialog);
}

void TFileDialogForm::ListDblClick(TObject*) { OpenEntry(FileList->ItemIndex()); }

void TFileDialogForm::ListKeyDown(TObject*, WORD& Key, TShiftState Shift) {
  if (Key == VK_BACK && Shift.Empty()) {
    // Clearing the key marks it as handled, so the list does nothing more with Backspace. The step
    // up goes through the button, sharing its handler and its disabled state at the root.
    Key = 0;
    if (UpButton->Enabled()) UpButton->Click();
  }
}

void TFileDialogForm::FilterChange(TObject*) {
  // The typed mask must go first, or CurrentMask() would go on returning it and the newly chosen
  // filter would have no effect.
  FTypedMask.clear();
  FillList();
  if (FDialog->OnTypeChange) FDialog->OnTypeChange(FDialog);
}

void TFileDialogForm::DrawEntry(TWinControl*, int Index, TRect Rect, TOwnerDrawState State) {
  (void)State;
  if (Index < 0 || Index >= int(FEntries.size())) return;
  TCanvas* canvas = FileList->Canvas();
  canvas->FillRect(Rect);
  HDC dc = canvas->GetHandle();
  int y = Rect.Top + (Rect.Height() - 16) / 2;
  if (FEntries[size_t(Index)].Folder) DrawFolder(dc, Rect.Left + 2, y);
  else DrawPage(dc, Rect.Left + 2, y);
  canvas->Brush()->SetStyle(bsClear);
  // The columns line up with the headings (the list's frame is as wide as the header's
  // first text margin).
  const TEntry& e = FEntries[size_t(Index)];
  // The columns are measured from the row's right edge: in a row from 0 to 460 the size starts at
  // 272 and the date at 352. In a very narrow list the name still keeps its first 60 pixels.
  int sizeLeft = std::max(Rect.Left + 60, Rect.Right - kSizeColumn - kDateColumn + 2);
  int dateLeft = sizeLeft + kSizeColumn;
  std::string name = e.Name, size = SizeText(e), date = ModifiedText(e);
  TRect nameBox{Rect.Left + 22, Rect.Top, sizeLeft - 4, Rect.Bottom};
  // Without tfNoPrefix an "&" in a file name would be taken as a shortcut mark and not drawn.
  canvas->TextRect(nameBox, name, TTextFormat{tfSingleLine, tfVerticalCenter, tfEndEllipsis, tfNoPrefix});
  TRect sizeBox{sizeLeft, Rect.Top, dateLeft - 8, Rect.Bottom};
  canvas->TextRect(sizeBox, size, TTextFormat{tfSingleLine, tfVerticalCenter, tfRight, tfNoPrefix});
  TRect dateBox{dateLeft + 4, Rect.Top, Rect.Right, Rect.Bottom};
  canvas->TextRect(dateBox, date, TTextFormat{tfSingleLine, tfVerticalCenter, tfEndEllipsis, tfNoPrefix});
  canvas->Brush()->SetStyle(bsSolid);
}

// ---------------------------------------------------------------------------------------
bool TOpenDialog::ExecuteWindow(const TFileDialogRequest& Request) {
  auto form = std::make_unique<TFileDialogForm>(this, Request);
  // The form reaches mrOk only after AcceptNames() has taken the names, so true means the dialog
  // holds an accepted choice. The form is freed on return either way.
  return form->ShowModal() == mrOk;
}
