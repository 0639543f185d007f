// Message boxes (the service's fallback window, MessageBox, MessageDlg, ShowMessage), the
// file dialog handler and recorder, filters and masks, and the open and save dialogs'
// component side. The file dialog window is in DialogsFile.cpp.
#include "platform/vcl/Dialogs.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <system_error>

#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/Drawing.h"
#include "platform/gdi/GdiObjects.h"
#include "platform/gdi/Text.h"
#include "platform/rtl/CodePage.h"
#include "platform/vcl/PortalFileChooser.h"
#include "platform/vcl/TypInfo.h"

namespace fs = std::filesystem;

namespace {

// Button captions of the system's message boxes and of the framework's message dialog.
constexpr const char* kOK = "ОК";
constexpr const char* kCancel = "Отмена";
constexpr const char* kAbort = "&Прервать";
constexpr const char* kRetry = "По&вторить";
constexpr const char* kIgnore = "Пр&опустить";
constexpr const char* kYes = "&Да";
constexpr const char* kNo = "&Нет";
constexpr const char* kTryAgain = "По&вторить";
constexpr const char* kContinue = "Пр&одолжить";
constexpr const char* kHelp = "&Справка";
constexpr const char* kAll = "Вс&е";
constexpr const char* kNoToAll = "Нет для в&сех";
constexpr const char* kYesToAll = "Да для &всех";

// The handler lives in a function-local static, so it is built on first use, whatever the order of
// static initialization. The reference lets SetFileDialogHandler swap the value in place; while it
// is empty, Execute goes on to the desktop chooser.
TFileDialogHandler& FileHandler() {
  static TFileDialogHandler handler;
  return handler;
}

// Client-area metrics of the message box (pixels at 96 DPI).
constexpr int kMargin = 11;
// The icon drawings use literal coordinates laid out for 32 pixels. Changing this constant moves
// the layout but does not scale the pictures.
constexpr int kIconSize = 32;
constexpr int kIconGap = 14;
constexpr int kButtonWidth = 75;
constexpr int kButtonHeight = 23;
constexpr int kButtonGap = 6;
constexpr int kMaxTextWidth = 420;

}  // namespace

// ---------------------------------------------------------------------------------------
// Buttons.
std::vector<TMessageBoxButton> MessageBoxButtonsOfType(int Flags) {
  std::vector<TMessageBoxButton> b;
  // The mask drops the icon, default and help bits. An unknown type falls to the single OK, so the
  // list is never empty when it is indexed below.
  switch (Flags & MB_TYPEMASK) {
    case MB_OKCANCEL: b = {{IDOK, kOK}, {IDCANCEL, kCancel}}; break;
    case MB_ABORTRETRYIGNORE: b = {{IDABORT, kAbort}, {IDRETRY, kRetry}, {IDIGNORE, kIgnore}}; break;
    case MB_YESNOCANCEL: b = {{IDYES, kYes}, {IDNO, kNo}, {IDCANCEL, kCancel}}; break;
    case MB_YESNO: b = {{IDYES, kYes}, {IDNO, kNo}}; break;
    case MB_RETRYCANCEL: b = {{IDRETRY, kRetry}, {IDCANCEL, kCancel}}; break;
    case MB_CANCELTRYCONTINUE: b = {{IDCANCEL, kCancel}, {IDTRYAGAIN, kTryAgain}, {IDCONTINUE, kContinue}}; break;
    default: b = {{IDOK, kOK}}; break;
  }
  // Escape answers Cancel; a box with only OK closes with OK.
  bool hasCancel = false;
  for (auto& x : b)
    if (x.Result == IDCANCEL) x.Cancel = hasCancel = true;
  // Yes/No and Abort/Retry/Ignore end up with no Cancel button at all, and TMessageForm then shows
  // no close box for them.
  if (!hasCancel && b.size() == 1) b[0].Cancel = true;
  // The default bits hold a zero-based index in the second byte: MB_YESNO with MB_DEFBUTTON2
  // (0x100) gives 1, the No button. An index past the end falls back to the first button.
  size_t def = size_t((Flags & MB_DEFMASK) >> 8);
  b[def < b.size() ? def : 0].Default = true;
  // Added after the default is picked, so Help does not shift or take it. Its result 0 is mrNone,
  // which DoClose and Run do not count as an answer.
  if (Flags & MB_HELP) b.push_back({0, kHelp});
  return b;
}

// Turns a set of buttons into an ordered list with the default and cancel marks filled in. The
// results are mr values, and the captions are shared with the system-style boxes.
std::vector<TMessageBoxButton> MessageDlgButtons(TMsgDlgButtons Buttons, std::optional<TMsgDlgBtn> DefaultButton) {
  // The order of the rows is the left-to-right order of the buttons, because the last loop walks
  // this table. It also decides which button the fallback search for a default finds first.
  static const struct {
    TMsgDlgBtn Btn;
    int Result;
    const char* Caption;
  } kButtons[] = {
      {mbYes, mrYes, kYes},         {mbNo, mrNo, kNo},           {mbOK, mrOk, kOK},
      {mbCancel, mrCancel, kCancel}, {mbAbort, mrAbort, kAbort}, {mbRetry, mrRetry, kRetry},
      {mbIgnore, mrIgnore, kIgnore}, {mbAll, mrAll, kAll},       {mbNoToAll, mrNoToAll, kNoToAll},
      {mbYesToAll, mrYesToAll, kYesToAll}, {mbHelp, mrNone, kHelp},
  };
  // A box without buttons could never be closed: it gets OK.
  if ((Buttons - mbHelp).Empty()) Buttons += mbOK;
  // A requested default counts only if it is in the set; otherwise OK, Yes and Retry are tried,
  // then the first row present. So {Abort, Retry, Ignore} defaults to Retry and {Abort, Ignore} to
  // Abort.
  TMsgDlgBtn def = mbHelp;
  if (DefaultButton && Buttons.Contains(*DefaultButton)) def = *DefaultButton;
  else if (Buttons.Contains(mbOK)) def = mbOK;
  else if (Buttons.Contains(mbYes)) def = mbYes;
  else if (Buttons.Contains(mbRetry)) def = mbRetry;
  else
    for (const auto& k : kButtons)
      if (Buttons.Contains(k.Btn) && k.Btn != mbHelp) {
        def = k.Btn;
        break;
      }
  // The chosen button need not be in the set: for {Abort, Retry, Ignore} this gives mbOK, no entry
  // matches it, and the box gets no Cancel button and no close box.
  TMsgDlgBtn cancel = Buttons.Contains(mbCancel) ? mbCancel : Buttons.Contains(mbNo) ? mbNo : mbOK;
  std::vector<TMessageBoxButton> b;
  for (const auto& k : kButtons)
    if (Buttons.Contains(k.Btn)) b.push_back({k.Result, k.Caption, k.Btn == def, k.Btn == cancel});
  return b;
}

// The MB_ type with the same buttons, or MB_USERBUTTONS.
static int TypeOfDlgButtons(TMsgDlgButtons Buttons) {
  // Help is left out of the comparison because RunMessageDlg passes it as the separate MB_HELP
  // flag.
  TMsgDlgButtons b = Buttons - mbHelp;
  if (b == TMsgDlgButtons{mbOK}) return MB_OK;
  if (b == TMsgDlgButtons{mbOK, mbCancel}) return MB_OKCANCEL;
  if (b == TMsgDlgButtons{mbAbort, mbRetry, mbIgnore}) return MB_ABORTRETRYIGNORE;
  if (b == TMsgDlgButtons{mbYes, mbNo, mbCancel}) return MB_YESNOCANCEL;
  if (b == TMsgDlgButtons{mbYes, mbNo}) return MB_YESNO;
  if (b == TMsgDlgButtons{mbRetry, mbCancel}) return MB_RETRYCANCEL;
  return MB_USERBUTTONS;
}

// ---------------------------------------------------------------------------------------
// Icons, drawn with plain GDI shapes.
namespace {

// Selects a new pen and brush for the length of a scope and puts the previous ones back at its
// end. Instances on one DC must end in reverse order of creation, which nested or consecutive
// locals do by themselves.
struct TSelectedObjects {
  HDC DC;
  HGDIOBJ Pen, Brush;
  TSelectedObjects(HDC dc, COLORREF pen, COLORREF brush, bool noPen = false)
      : DC(dc),
        Pen(SelectObject(dc, noPen ? GetStockObject(NULL_PEN) : CreatePen(PS_SOLID, 1, pen))),
        Brush(SelectObject(dc, CreateSolidBrush(brush))) {}
  ~TSelectedObjects() {
    // Selecting the saved objects returns the ones made by the constructor. They have to be out of
    // the DC before they are deleted; for the stock NULL_PEN the deletion has no effect.
    HGDIOBJ pen = SelectObject(DC, Pen);
    HGDIOBJ brush = SelectObject(DC, Brush);
    DeleteObject(pen);
    DeleteObject(brush);
  }
};

// A bar of the given half-width between two points (for the cross of the stop icon).
void Bar(HDC dc, double x1, double y1, double x2, double y2, double half) {
  // The corners lie half a width to each side along the unit normal (-dy, dx) / len, so the two
  // end points must differ. For (10,10)-(21,21) with half 2.2 the normal offset is about (-1.56,
  // 1.56), and the first corner rounds to (8, 12).
  double dx = x2 - x1, dy = y2 - y1, len = std::sqrt(dx * dx + dy * dy);
  double nx = -dy / len * half, ny = dx / len * half;
  POINT p[4] = {{LONG(std::lround(x1 + nx)), LONG(std::lround(y1 + ny))},
                {LONG(std::lround(x2 + nx)), LONG(std::lround(y2 + ny))},
                {LONG(std::lround(x2 - nx)), LONG(std::lround(y2 - ny))},
                {LONG(std::lround(x1 - nx)), LONG(std::lround(y1 - ny))}};
  // Filled and outlined with whatever is selected in the DC; the stop icon selects a white brush
  // and no pen first.
  Polygon(dc, p, 4);
}

void DrawGlyph(HDC dc, const RECT& r, const char* text, COLORREF color) {
  // A negative height asks for 24 pixels of character height, not of the whole line cell.
  HFONT font = CreateFont(-24, 0, 0, 0, FW_BOLD, 0, 0, 0, 0, 0, 0, 0, 0, "Times New Roman");
  HGDIOBJ old = SelectObject(dc, font);
  COLORREF oldColor = SetTextColor(dc, color);
  int oldMode = SetBkMode(dc, TRANSPARENT);
  RECT box = r;
  // DT_VCENTER takes effect only together with DT_SINGLELINE.
  DrawTextUtf8(dc, text, &box, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
  SetBkMode(dc, oldMode);
  SetTextColor(dc, oldColor);
  SelectObject(dc, old);
  DeleteObject(font);
}

// Paints from back to front: shadow, outlined ellipse, outlined tail, then a borderless white
// ellipse that joins the tail to the body. Another order would leave the line between the two
// visible.
void DrawBalloon(HDC dc, int x, int y) {
  {  // the shadow
    TSelectedObjects o(dc, 0, RGB(160, 160, 160), true);
    Ellipse(dc, x + 3, y + 3, x + 32, y + 29);
  }
  // Still alive when the last ellipse is drawn. Locals are destroyed in reverse, so the inner
  // object restores this pen and brush, and this one then restores the caller's.
  TSelectedObjects outline(dc, RGB(64, 64, 64), RGB(255, 255, 255));
  Ellipse(dc, x + 1, y + 1, x + 31, y + 27);
  POINT tail[3] = {{x + 8, y + 20}, {x + 5, y + 31}, {x + 16, y + 24}};
  Polygon(dc, tail, 3);
  // The tail's edge inside the balloon is painted over.
  TSelectedObjects inside(dc, 0, RGB(255, 255, 255), true);
  Ellipse(dc, x + 2, y + 2, x + 31, y + 27);
}

}  // namespace

// Only the icon bits of the flags matter, and a value without one of the four icons draws nothing.
// X and Y are the top left corner; the shadows reach a little past 32 pixels.
void DrawMessageIcon(HDC DC, int X, int Y, int IconFlags) {
  switch (IconFlags & MB_ICONMASK) {
    case MB_ICONSTOP: {
      {
        // The inner blocks end each pen and brush pair before the next is selected. The shadow
        // comes first so that the disc covers most of it.
        TSelectedObjects o(DC, 0, RGB(160, 160, 160), true);
        Ellipse(DC, X + 3, Y + 3, X + 33, Y + 33);
      }
      {
        TSelectedObjects o(DC, RGB(128, 0, 0), RGB(224, 32, 32));
        Ellipse(DC, X + 1, Y + 1, X + 31, Y + 31);
      }
      TSelectedObjects o(DC, 0, RGB(255, 255, 255), true);
      // The two bars cross at (15.5, 15.5), close to the centre (16, 16) of the disc.
      Bar(DC, X + 10, Y + 10, X + 21, Y + 21, 2.2);
      Bar(DC, X + 21, Y + 10, X + 10, Y + 21, 2.2);
      break;
    }
    case MB_ICONQUESTION:
      DrawBalloon(DC, X, Y);
      DrawGlyph(DC, RECT{X + 1, Y + 1, X + 31, Y + 27}, "?", RGB(0, 0, 224));
      break;
    case MB_ICONWARNING: {
      POINT tri[3] = {{X + 16, Y + 1}, {X + 31, Y + 29}, {X + 1, Y + 29}};
      {
        TSelectedObjects o(DC, 0, RGB(160, 160, 160), true);
        POINT shadow[3] = {{X + 18, Y + 4}, {X + 32, Y + 31}, {X + 4, Y + 31}};
        Polygon(DC, shadow, 3);
      }
      {
        TSelectedObjects o(DC, RGB(0, 0, 0), RGB(255, 221, 0));
        Polygon(DC, tri, 3);
      }
      TSelectedObjects o(DC, 0, RGB(0, 0, 0), true);
      // The stroke of the exclamation mark narrows from 5 pixels at the top to 1 at the bottom;
      // the rectangle under it is the dot.
      POINT bar[4] = {{X + 14, Y + 9}, {X + 19, Y + 9}, {X + 17, Y + 21}, {X + 16, Y + 21}};
      Polygon(DC, bar, 4);
      Rectangle(DC, X + 14, Y + 23, X + 19, Y + 28);
      break;
    }
    case MB_ICONINFORMATION:
      DrawBalloon(DC, X, Y);
      DrawGlyph(DC, RECT{X + 1, Y + 1, X + 31, Y + 27}, "i", RGB(0, 0, 224));
      break;
    default: break;
  }
}

// The two extra pixels hold the shadow: that of the stop icon extends to X + 33, and a 32-pixel
// box would cut it.
TMessageIcon::TMessageIcon(TComponent* AOwner) : TGraphicControl(AOwner) { SetBounds(0, 0, kIconSize + 2, kIconSize + 2); }

void TMessageIcon::Paint() { DrawMessageIcon(Canvas()->GetHandle(), 0, 0, IconFlags); }

// ---------------------------------------------------------------------------------------
// The message box window.
TMessageForm::TMessageForm(TComponent* AOwner, const std::string& Text, const std::string& Caption, int Flags,
                           const std::vector<TMessageBoxButton>& Wanted)
    : TForm(AOwner), FButtons(Wanted) {
  // At least one button is required: the constructor and Run both call front() on the lists.
  if (FButtons.empty()) FButtons = MessageBoxButtonsOfType(MB_OK);
  SetBorderStyle(bsDialog);
  SetPosition(poMainFormCenter);
  SetCaption(Caption);
  // Key preview brings characters to the form's KeyPress before the focused button, which the
  // letter shortcuts depend on.
  SetKeyPreview(true);
  // DoClose and Run use the result remembered here for every way of closing that is not a button
  // press.
  for (const auto& b : FButtons)
    if (b.Cancel) {
      FHasCancel = true;
      FCancelResult = b.Result;
    }
  // Without a Cancel button the box has no close box: it is answered by a button.
  SetBorderIcons(FHasCancel ? TBorderIcons{biSystemMenu} : TBorderIcons{});

  // Measure the text and the buttons with the form's font.
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ oldFont = SelectObject(dc, Font()->GetHandle());
  RECT tr{0, 0, kMaxTextWidth, 0};
  // Empty text is measured as a space, so the message area still gets the height of one line.
  std::string shown = Text.empty() ? std::string(" ") : Text;
  // With DT_CALCRECT and word breaking the width is a limit: longer lines wrap, the rectangle
  // grows downwards and a short text narrows it. DT_NOPREFIX matches the label, which shows
  // ampersands as they are.
  DrawTextUtf8(dc, shown, &tr, DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX | DT_EXPANDTABS);
  int textW = tr.right - tr.left, textH = tr.bottom - tr.top;
  // All buttons share the width of the widest one. A caption of 50 pixels needs 70 and stays at
  // 75, while one of 80 widens the whole row to 100.
  int buttonW = kButtonWidth;
  for (const auto& b : FButtons) {
    RECT br{0, 0, 0, 0};
    // Prefix handling stays on here, so the ampersand that marks the shortcut letter adds no
    // width.
    DrawTextUtf8(dc, b.Caption, &br, DT_CALCRECT | DT_SINGLELINE);
    buttonW = std::max<int>(buttonW, br.right - br.left + 20);
  }
  // The title needs its width in the caption font, the caption's left margin (4) and the
  // text's shadow (1), and right of it the close button's place with its gaps.
  NONCLIENTMETRICS ncm;
  SystemParametersInfo(SPI_GETNONCLIENTMETRICS, sizeof ncm, &ncm, 0);
  HFONT captionFont = CreateFontIndirect(&ncm.lfCaptionFont);
  SelectObject(dc, captionFont);
  RECT cr{0, 0, 0, 0};
  DrawTextUtf8(dc, Caption, &cr, DT_CALCRECT | DT_SINGLELINE | DT_NOPREFIX);
  int captionW = cr.right - cr.left + 4 + 1 + ncm.iCaptionWidth + 2;
  // The caption font must leave the DC before it is deleted. The form's own font was only borrowed
  // through its handle and is not deleted here.
  SelectObject(dc, oldFont);
  DeleteObject(captionFont);
  DeleteDC(dc);

  int iconFlags = Flags & MB_ICONMASK;
  int textLeft = kMargin + 3;
  int textTop = kMargin;
  int contentBottom = 0;
  if (iconFlags == MB_ICONSTOP || iconFlags == MB_ICONQUESTION || iconFlags == MB_ICONWARNING ||
      iconFlags == MB_ICONINFORMATION) {
    // The form is the owner of the icon, the label and the buttons and frees them, so the pointers
    // kept in the members need no delete.
    Icon = new TMessageIcon(this);
    Icon->SetName("Image");
    Icon->IconFlags = iconFlags;
    Icon->SetBounds(kMargin, kMargin, kIconSize + 2, kIconSize + 2);
    Icon->SetParent(this);
    textLeft = kMargin + kIconSize + kIconGap;
    // Text lower than the icon is centred against it: a height of 13 starts at 11 + (32 - 13) / 2
    // = 20. Taller text starts at the top margin.
    if (textH < kIconSize) textTop = kMargin + (kIconSize - textH) / 2;
    contentBottom = kMargin + kIconSize;
  }
  // The buttons go below whichever ends lower, icon or text. With an icon and one 13-pixel line
  // that is max(43, 33) = 43, which puts the buttons at 59.
  contentBottom = std::max(contentBottom, textTop + textH);

  Message = new TLabel(this);
  Message->SetName("Message");
  Message->SetShowAccelChar(false);
  Message->SetWordWrap(true);
  // With automatic sizing off the label keeps the measured bounds when its caption is set.
  Message->SetAutoSize(false);
  Message->SetBounds(textLeft, textTop, textW + 1, textH);
  Message->SetCaption(Text);
  Message->SetParent(this);

  int n = int(FButtons.size());
  int rowW = n * buttonW + (n - 1) * kButtonGap;
  // The widest of the text with its margins, the button row, the title and a minimum of 120 wins.
  // Two buttons of 75 make a row of 156 and need 178; a lone OK needs 97, so the minimum applies
  // if text and title are short.
  int clientW = std::max({textLeft + textW + kMargin + 3, rowW + 2 * kMargin, captionW, 120});
  int buttonsTop = contentBottom + 16;
  SetClientSize(clientW, buttonsTop + kButtonHeight + kMargin);

  int x = (clientW - rowW) / 2;
  TButton* def = nullptr;
  for (int i = 0; i < n; ++i) {
    const auto& wanted = FButtons[size_t(i)];
    auto* b = new TButton(this);
    b->SetName("Button" + std::to_string(i + 1));
    b->SetCaption(wanted.Caption);
    // The modal result is how a press ends ShowModal and tells Run which button it was.
    b->SetModalResult(wanted.Result);
    b->SetCancel(wanted.Cancel);
    b->SetBounds(x, buttonsTop, buttonW, kButtonHeight);
    b->SetTabOrder(i);
    b->SetParent(this);
    if (wanted.Default) {
      b->SetDefault(true);
      def = b;
    }
    Buttons.push_back(b);
    x += buttonW + kButtonGap;
  }
  // Only remembered here; the focus is set in DoShow, when the form is coming up. Without a
  // default button the first one is taken.
  FFirstFocus = def ? def : Buttons.front();
}

void TMessageForm::DoShow() {
  // The base runs first, so the focus chosen below replaces whatever the base set.
  TForm::DoShow();
  // The default button has the focus when the box comes up.
  if (FFirstFocus && FFirstFocus->CanFocus()) SetActiveControl(FFirstFocus);
}

// Compares the whole caption, including the ampersand before the shortcut letter. The first match
// is returned, or null if there is none.
TButton* TMessageForm::FindButton(const std::string& Caption) const {
  for (TButton* b : Buttons)
    if (b->Caption() == Caption) return b;
  return nullptr;
}

void TMessageForm::KeyPress(char32_t& Key) {
  // A letter pressed without Alt presses the button it underlines, as in the system's
  // boxes (the buttons take no characters).
  if (Key > 32 && Perform(CM_DIALOGCHAR, WPARAM(Key), 0) != 0) {
    // Clearing the key marks the character as used, so the focused control does not get it as
    // well.
    Key = 0;
    return;
  }
  TForm::KeyPress(Key);
}

// Makes sure that the box ends with the result of one of its buttons. Entries with mrNone, such as
// Help, are skipped, or an unset modal result would pass for an answer.
void TMessageForm::DoClose(TCloseAction& Action) {
  bool byButton = false;
  for (const auto& b : FButtons)
    if (b.Result != mrNone && b.Result == ModalResult()) byButton = true;
  if (!byButton) {
    // The close box, Alt+F4: the Cancel button's answer, or stay open without one.
    if (FHasCancel) SetModalResult(FCancelResult);
    else Action = caNone;
  }
  TForm::DoClose(Action);
}

// Returns a result that belongs to this box even when the modal loop ended in another way: the
// Cancel answer first, then the default button, then the first one. A Yes/No box ended by
// termination therefore gives its default button's result.
int TMessageForm::Run() {
  int result = ShowModal();
  for (const auto& b : FButtons)
    if (b.Result != mrNone && b.Result == result) return result;
  // Ended without a button (the application terminates).
  if (FHasCancel) return FCancelResult;
  for (const auto& b : FButtons)
    if (b.Default) return b.Result;
  return FButtons.front().Result;
}

int ShowMessageWindow(const std::string& Text, const std::string& Caption, int Flags) {
  // A list supplied by the message box service takes precedence over the buttons encoded in Flags;
  // Flags still selects the icon.
  std::vector<TMessageBoxButton> buttons = MessageBoxButtons();
  if (buttons.empty()) buttons = MessageBoxButtonsOfType(Flags);
  // The form has no owner, so the unique_ptr destroys it, together with its controls, after Run
  // has returned or thrown.
  auto form = std::make_unique<TMessageForm>(nullptr, Text, Caption, Flags, buttons);
  return form->Run();
}

int MessageBox(HWND hWnd, const std::string& Text, const std::string& Caption, UINT Type) {
  (void)hWnd;  // the box is modal to the whole application
  return ShowMessageBox(Text, Caption, int(Type));
}

// The title for boxes that bring none of their own: the application's title, else the program's
// file name without folder and extension, so "/opt/billing.bin" gives "billing". Without an
// Application object it is empty.
static std::string ApplicationTitle() {
  if (!Application) return std::string();
  if (!Application->Title().empty()) return Application->Title();
  return fs::path(Application->ExeName()).stem().string();
}

static int RunMessageDlg(const std::string& Msg, TMsgDlgType DlgType, TMsgDlgButtons Buttons,
                         std::optional<TMsgDlgBtn> DefaultButton) {
  // Both tables are indexed by DlgType and must keep the order of that enumeration. The last entry
  // has no caption and no icon, so its box carries the application title.
  static const char* const kCaptions[] = {"Предупреждение", "Ошибка", "Информация", "Подтверждение", nullptr};
  static const int kIcons[] = {MB_ICONWARNING, MB_ICONERROR, MB_ICONINFORMATION, MB_ICONQUESTION, 0};
  std::vector<TMessageBoxButton> buttons = MessageDlgButtons(Buttons, DefaultButton);
  // The flags describe the box in MB_ terms next to the exact button list, which is passed
  // separately and also covers sets that have no MB_ type.
  int flags = kIcons[DlgType] | TypeOfDlgButtons(Buttons);
  if (Buttons.Contains(mbHelp)) flags |= MB_HELP;
  // Writes the position of the default button into the default bits, the reverse of the decoding
  // in MessageBoxButtonsOfType: Cancel as third button gives 0x200. Those bits have four standard
  // values, hence the limit; the list itself marks a default at any position.
  for (size_t i = 0; i < buttons.size() && i < 4; ++i)
    if (buttons[i].Default) flags |= int(i) << 8;
  std::string caption = kCaptions[DlgType] ? kCaptions[DlgType] : ApplicationTitle();
  return ShowMessageBoxButtons(Msg, caption, flags, buttons);
}

int MessageDlg(const std::string& Msg, TMsgDlgType DlgType, TMsgDlgButtons Buttons, int HelpCtx) {
  (void)HelpCtx;
  return RunMessageDlg(Msg, DlgType, Buttons, std::nullopt);
}

int MessageDlg(const std::string& Msg, TMsgDlgType DlgType, TMsgDlgButtons Buttons, int HelpCtx,
               TMsgDlgBtn DefaultButton) {
  (void)HelpCtx;
  return RunMessageDlg(Msg, DlgType, Buttons, DefaultButton);
}

void ShowMessage(const std::string& Msg) { ShowMessageBox(Msg, ApplicationTitle(), MB_OK); }

// ---------------------------------------------------------------------------------------
// File dialog handler and recorder.
TFileDialogHandler SetFileDialogHandler(TFileDialogHandler Handler) {
  // The old handler is moved out and handed back so that the caller can restore it later. Passing
  // an empty handler removes the current one.
  TFileDialogHandler previous = std::move(FileHandler());
  FileHandler() = std::move(Handler);
  return previous;
}

TFileDialogRecorder::TFileDialogRecorder() {
  // The lambda keeps a pointer to this recorder, so the recorder must stay at its address while
  // installed. Recorders that overlap have to be destroyed in reverse order, since each one puts
  // back the handler it found.
  FPrevious = SetFileDialogHandler([this](const TFileDialogRequest& Request, TFileDialogAnswer& Answer) {
    // Recorded before any answer is looked up, so cancelled dialogs are listed too. A dialog that
    // refuses an answer asks again and is recorded once more.
    FShown.push_back(Request);
    // Running out of answers counts as cancelling, so a dialog that refuses its last answer ends
    // instead of asking on.
    if (FAnswers.empty()) return false;
    std::optional<TFileDialogAnswer> a = std::move(FAnswers.front());
    FAnswers.pop_front();
    // An empty entry comes from AnswerCancel and cancels just this one question.
    if (!a) return false;
    Answer = std::move(*a);
    return true;
  });
}

TFileDialogRecorder::~TFileDialogRecorder() { SetFileDialogHandler(std::move(FPrevious)); }

// Answers are queued and used in the order they were added, one for each question. A FilterIndex
// outside the dialog's filter leaves its current index unchanged.
void TFileDialogRecorder::Answer(const std::string& FileName, int FilterIndex) {
  FAnswers.push_back(TFileDialogAnswer{{FileName}, FilterIndex});
}

void TFileDialogRecorder::AnswerFiles(const std::vector<std::string>& Files, int FilterIndex) {
  FAnswers.push_back(TFileDialogAnswer{Files, FilterIndex});
}

void TFileDialogRecorder::AnswerCancel() { FAnswers.push_back(std::nullopt); }

// ---------------------------------------------------------------------------------------
// Filters and masks.
static std::string Trim(const std::string& s) {
  // Only spaces and tabs count as blank. A string of nothing else gives an empty result, which
  // ParseFilter and AcceptNames use to drop an entry.
  size_t b = s.find_first_not_of(" \t");
  if (b == std::string::npos) return std::string();
  size_t e = s.find_last_not_of(" \t");
  return s.substr(b, e - b + 1);
}

// Splits at each bar and pairs the parts: "Text|*.txt|All|*.*" gives two items. An empty filter
// gives one empty part and so no item.
std::vector<TFilterItem> ParseFilter(const std::string& Filter) {
  std::vector<std::string> parts;
  size_t start = 0;
  for (;;) {
    size_t bar = Filter.find('|', start);
    parts.push_back(Filter.substr(start, bar == std::string::npos ? std::string::npos : bar - start));
    if (bar == std::string::npos) break;
    start = bar + 1;
  }
  // Pairs with a blank mask are dropped as well, and filter indexes count what remains: in
  // "A||B|*.b" the entry B has index 1.
  std::vector<TFilterItem> items;
  // A description without a mask (a filter with an odd number of parts) is left out.
  for (size_t i = 0; i + 1 < parts.size(); i += 2)
    if (!Trim(parts[i + 1]).empty()) items.push_back({parts[i], Trim(parts[i + 1])});
  return items;
}

namespace {
// Ignores case for the basic Latin and Russian letters alone; other characters must match exactly.
// Ё needs its own line because it lies outside the А..Я block and its small form is not 32 further
// on.
char32_t Fold(char32_t c) {
  if (c >= 'A' && c <= 'Z') return c + 32;
  if (c >= 0x410 && c <= 0x42F) return c + 32;  // А..Я
  if (c == 0x401) return 0x451;                 // Ё
  return c;
}

// Matches the whole name, not a part of it. For "*.txt" and "a.b.txt" the first dot fits but the
// "b" after it does not, so the star takes in more characters until ".txt" lines up with the end.
bool Wild(const std::u32string& p, size_t pi, const std::u32string& s, size_t si) {
  // Iterative match with backtracking to the last '*'.
  size_t starP = std::u32string::npos, starS = 0;
  while (si < s.size()) {
    if (pi < p.size() && (p[pi] == U'?' || Fold(p[pi]) == Fold(s[si]))) {
      ++pi;
      ++si;
    } else if (pi < p.size() && p[pi] == U'*') {
      starP = pi++;
      starS = si;
    } else if (starP != std::u32string::npos) {
      // On a mismatch the last star swallows one character more and matching resumes after it.
      // starS grows on each retry, so the loop ends.
      pi = starP + 1;
      si = ++starS;
    } else {
      return false;
    }
  }
  while (pi < p.size() && p[pi] == U'*') ++pi;
  // Leftover pattern means no match: "ab?" does not accept "ab", while trailing stars were skipped
  // above because they may stand for nothing.
  return pi == p.size();
}

// Decodes to code points so that a question mark stands for one character; a Cyrillic letter takes
// two bytes in UTF-8.
std::u32string ToU32(const std::string& s) {
  std::u32string out;
  size_t pos = 0;
  while (pos < s.size()) out.push_back(Utf8Next(s, pos));
  return out;
}
}  // namespace

// The mask may list several patterns separated by semicolons, and one match is enough. Blank
// patterns are skipped, so an empty mask matches nothing.
bool MatchesMask(const std::string& FileName, const std::string& Mask) {
  std::u32string name = ToU32(FileName);
  size_t start = 0;
  for (;;) {
    size_t semi = Mask.find(';', start);
    std::string pattern = Trim(Mask.substr(start, semi == std::string::npos ? std::string::npos : semi - start));
    if (!pattern.empty()) {
      // Tested separately because "*.*" has to accept names without a dot as well, such as
      // "README", which Wild would refuse.
      if (pattern == "*" || pattern == "*.*") return true;
      std::u32string p = ToU32(pattern);
      // "name." stands for a name without an extension.
      if (p.size() > 1 && p.back() == U'.' && p[p.size() - 2] != U'.') {
        // The dot is removed for matching and the name must contain none: "read*." accepts
        // "README" but not "readme.txt".
        p.pop_back();
        if (name.find(U'.') == std::u32string::npos && Wild(p, 0, name, 0)) return true;
      } else if (Wild(p, 0, name, 0)) {
        return true;
      }
    }
    if (semi == std::string::npos) break;
    start = semi + 1;
  }
  return false;
}

// ---------------------------------------------------------------------------------------
// Components.
static const TEnumInfo* OpenOptionNames() {
  static const TEnumInfo* info = RegisterEnum(
      "TOpenOption",
      {"ofReadOnly", "ofOverwritePrompt", "ofHideReadOnly", "ofNoChangeDir", "ofShowHelp", "ofNoValidate",
       "ofAllowMultiSelect", "ofExtensionDifferent", "ofPathMustExist", "ofFileMustExist", "ofCreatePrompt",
       "ofShareAware", "ofNoReadOnlyReturn", "ofNoTestFileCreate", "ofNoNetworkButton", "ofNoLongNames",
       "ofOldStyleDialog", "ofNoDereferenceLinks", "ofEnableIncludeNotify", "ofEnableSizing", "ofDontAddToRecent",
       "ofForceShowHidden"});
  return info;
}

void TCommonDialog::Publish(TClassBuilder<TCommonDialog>& P) {
  P.Bool("Ctl3D", &TCommonDialog::Ctl3D, &TCommonDialog::SetCtl3D, true)
      .Int("HelpContext", &TCommonDialog::HelpContext, &TCommonDialog::SetHelpContext, 0)
      .Event("OnClose", &TCommonDialog::OnClose)
      .Event("OnShow", &TCommonDialog::OnShow);
}

TCommonDialog::TCommonDialog(TComponent* AOwner) : TComponent(AOwner) {}

void TCommonDialog::DoShow() {
  if (OnShow) OnShow(this);
}

void TCommonDialog::DoClose() {
  if (OnClose) OnClose(this);
}

void TOpenDialog::Publish(TClassBuilder<TOpenDialog>& P) {
  P.Str("DefaultExt", &TOpenDialog::DefaultExt, &TOpenDialog::SetDefaultExt)
      .Str("FileName", &TOpenDialog::FileName, &TOpenDialog::SetFileName)
      .Str("Filter", &TOpenDialog::Filter, &TOpenDialog::SetFilter)
      .Int("FilterIndex", &TOpenDialog::FilterIndex, &TOpenDialog::SetFilterIndex, 1)
      .Str("InitialDir", &TOpenDialog::InitialDir, &TOpenDialog::SetInitialDir)
      .Set("Options", OpenOptionNames(), &TOpenDialog::Options, &TOpenDialog::SetOptions,
           TOpenOptions{ofHideReadOnly, ofEnableSizing})
      .Str("Title", &TOpenDialog::Title, &TOpenDialog::SetTitle)
      .Event("OnCanClose", &TOpenDialog::OnCanClose)
      .Event("OnFolderChange", &TOpenDialog::OnFolderChange)
      .Event("OnSelectionChange", &TOpenDialog::OnSelectionChange)
      .Event("OnTypeChange", &TOpenDialog::OnTypeChange);
}

void TSaveDialog::Publish(TClassBuilder<TSaveDialog>& P) { (void)P; }

TOpenDialog::TOpenDialog(TComponent* AOwner) : TCommonDialog(AOwner), FFiles(std::make_unique<TStringList>()) {}

TOpenDialog::~TOpenDialog() = default;

// Strips a single dot; AcceptNames puts one back when it appends the extension.
void TOpenDialog::SetDefaultExt(const std::string& Value) {
  // Stored without the leading dot (".cnv" and "cnv" mean the same).
  FDefaultExt = (!Value.empty() && Value[0] == '.') ? Value.substr(1) : Value;
}

std::string TOpenDialog::DefaultTitle() const { return IsSaveDialog() ? "Сохранить как" : "Открыть"; }

// Takes a snapshot of the settings for whichever chooser will run and changes nothing in the
// dialog itself.
TFileDialogRequest TOpenDialog::MakeRequest() const {
  TFileDialogRequest r;
  r.Save = IsSaveDialog();
  r.Title = FTitle.empty() ? DefaultTitle() : FTitle;
  r.Filter = FFilter;
  int count = int(ParseFilter(FFilter).size());
  // An index outside the usable filter items becomes 1, also when there are no items at all.
  r.FilterIndex = (FFilterIndex >= 1 && FFilterIndex <= count) ? FFilterIndex : 1;
  r.DefaultExt = FDefaultExt;
  r.Options = FOptions;
  // The starting folder: InitialDir, else the folder of FileName, else where the last run
  // ended, else the current one. The name field gets FileName's name part.
  std::error_code ec;
  // The file system calls below take an error code, so an unreadable or missing folder counts as
  // not usable instead of throwing.
  fs::path name(FFileName);
  std::string folder;
  if (!FInitialDir.empty() && fs::is_directory(FInitialDir, ec)) folder = FInitialDir;
  else if (name.has_parent_path() && fs::is_directory(name.parent_path(), ec)) folder = name.parent_path().string();
  else if (!FLastFolder.empty() && fs::is_directory(FLastFolder, ec)) folder = FLastFolder;
  else folder = fs::current_path(ec).string();
  r.InitialDir = fs::absolute(folder, ec).lexically_normal().string();
  // Normalizing keeps a trailing slash, so "/home/u/" becomes "/home/u" here; the size check
  // leaves the root "/" alone.
  if (r.InitialDir.size() > 1 && r.InitialDir.back() == '/') r.InitialDir.pop_back();
  // The folder is cut off only if it exists. Otherwise the name field gets the full FileName, so
  // the missing path stays visible to the user.
  r.FileName = name.has_parent_path() && fs::is_directory(name.parent_path(), ec) ? name.filename().string() : FFileName;
  return r;
}

// Checks the typed names and stores them as the result. It is all or nothing: the first name that
// fails returns false with the dialog's fields untouched, and AcceptAnswers then asks its source
// again.
bool TOpenDialog::AcceptNames(const std::vector<std::string>& Typed, const std::string& Folder, int ChosenFilter,
                              bool OverwriteAsked) {
  std::string title = FTitle.empty() ? DefaultTitle() : FTitle;
  std::vector<std::string> names;
  for (const std::string& t : Typed) {
    std::string s = Trim(t);
    if (!s.empty()) names.push_back(s);
  }
  if (names.empty()) return false;
  // Without multiple selection the first name counts and the rest are ignored.
  if (!FOptions.Contains(ofAllowMultiSelect)) names.resize(1);
  std::vector<std::string> full;
  for (const std::string& n : names) {
    fs::path p(n);
    if (p.is_relative()) p = fs::path(Folder) / p;
    // Resolves "." and ".." in the text alone: "../b/x.txt" typed in "/a/c" becomes "/a/b/x.txt".
    p = p.lexically_normal();
    // The default extension goes on a name without one (the name is otherwise kept as typed).
    bool extended = !FDefaultExt.empty() && !p.filename().has_extension();
    if (extended) p += "." + FDefaultExt;
    std::error_code ec;
    std::string s = p.string();
    // The checks run on the path with its extension added, since that is the path the caller will
    // get.
    if (fs::is_directory(p, ec)) {
      ShowMessageBox(s + "\nЭто папка, а не файл.", title, MB_OK | MB_ICONWARNING);
      return false;
    }
    bool exists = fs::exists(p, ec);
    fs::path parent = p.parent_path();
    // Saving needs an existing folder whatever the options say; opening checks it only if one of
    // the two options asks for that.
    if ((FOptions.Contains(ofPathMustExist) || FOptions.Contains(ofFileMustExist) || IsSaveDialog()) &&
        !parent.empty() && !fs::is_directory(parent, ec)) {
      ShowMessageBox(s + "\nПуть не существует.\nПроверьте правильность указанного пути.", title,
                     MB_OK | MB_ICONWARNING);
      return false;
    }
    // ofFileMustExist refuses before ofCreatePrompt can ask. With neither option a missing file is
    // accepted for opening.
    if (!IsSaveDialog() && !exists) {
      if (FOptions.Contains(ofFileMustExist)) {
        ShowMessageBox(s + "\nФайл не найден.\nПроверьте правильность указанного имени файла.", title,
                       MB_OK | MB_ICONWARNING);
        return false;
      }
      if (FOptions.Contains(ofCreatePrompt) &&
          ShowMessageBox(s + "\nЭтот файл не существует.\nСоздать его?", title, MB_YESNO | MB_ICONQUESTION) != IDYES)
        return false;
    }
    // When the chooser has already asked about overwriting, the question is skipped, unless the
    // added extension turned the name into a different file that the chooser never asked about.
    if (IsSaveDialog() && exists && FOptions.Contains(ofOverwritePrompt) && (!OverwriteAsked || extended) &&
        ShowMessageBox(s + " уже существует.\nВы хотите заменить его?", title, MB_YESNO | MB_ICONWARNING) != IDYES)
      return false;
    full.push_back(s);
  }
  // OnCanClose sees the new names; when it refuses, the old ones come back.
  std::string oldName = FFileName;
  // The list is saved as one text so that it can be put back whole if OnCanClose refuses.
  std::string oldFiles = FFiles->GetText();
  int oldFilter = FFilterIndex;
  FFileName = full.front();
  FFiles->Clear();
  for (const std::string& s : full) FFiles->Add(s);
  // Zero means that the answer named no usable filter, and the current index stays.
  if (ChosenFilter > 0) FFilterIndex = ChosenFilter;
  bool canClose = true;
  if (OnCanClose) OnCanClose(this, canClose);
  if (!canClose) {
    FFileName = oldName;
    FFiles->SetText(oldFiles);
    FFilterIndex = oldFilter;
    return false;
  }
  // Set only after acceptance, so a refused name does not change where the next run starts.
  FLastFolder = fs::path(full.front()).parent_path().string();
  return true;
}

bool TOpenDialog::AcceptAnswers(const TFileDialogRequest& Request,
                                const std::function<bool(TFileDialogAnswer&)>& Source, bool OverwriteAsked) {
  // A source that keeps answering refused names is taken as cancelling.
  for (int attempt = 0; attempt < 100; ++attempt) {
    // A fresh answer for each attempt, so names from a refused one cannot carry over.
    TFileDialogAnswer answer;
    if (!Source(answer)) return false;
    int count = int(ParseFilter(FFilter).size());
    // Unlike in MakeRequest, an index out of range becomes 0 here, which tells AcceptNames to keep
    // the present one.
    int chosen = (answer.FilterIndex >= 1 && answer.FilterIndex <= count) ? answer.FilterIndex : 0;
    if (AcceptNames(answer.Files, Request.InitialDir, chosen, OverwriteAsked)) return true;
  }
  return false;
}

// The return value says whether the desktop offered a chooser at all; whether names were accepted
// goes into Chosen. Execute opens the layer's own window only on false.
bool TOpenDialog::ExecuteDesktopChooser(const TFileDialogRequest& Request, bool& Chosen) {
  bool first = true, offered = false;
  bool chosen = AcceptAnswers(
      Request,
      [&](TFileDialogAnswer& answer) {
        TPortalOutcome outcome = AskDesktopFileChooser(Request, answer);
        // Only the first call decides this. If the chooser becomes unavailable after a refused
        // name, the dialog counts as cancelled and no second kind of window opens.
        if (first) offered = outcome != TPortalOutcome::Unavailable;
        first = false;
        return outcome == TPortalOutcome::Chosen;
      },
      true);
  // Without a chooser the caller's variable is left as it was.
  if (offered) Chosen = chosen;
  return offered;
}

// Returns true only when a choice was accepted; for the handler and the desktop chooser that means
// AcceptNames has stored the names.
bool TOpenDialog::Execute() {
  TFileDialogRequest request = MakeRequest();
  DoShow();
  bool ok = false;
  try {
    // A test's handler answers first; then the desktop's own chooser; the layer's window
    // stands in when the desktop has none.
    if (FileHandler()) ok = AcceptAnswers(request, [&](TFileDialogAnswer& a) { return FileHandler()(request, a); }, false);
    else if (!ExecuteDesktopChooser(request, ok)) ok = ExecuteWindow(request);
  } catch (...) {
    // OnClose must follow OnShow even when a handler or chooser throws; the exception then goes on
    // to the caller.
    DoClose();
    throw;
  }
  DoClose();
  return ok;
}

// The constant exists for the side effect of its initializer, which runs during static
// initialization and makes ShowMessageWindow the message box service's fallback.
static const bool kDialogsRegistered = [] {
  SetMessageBoxFallback(ShowMessageWindow);
  return true;
}();
