// The completion of the list drop-downs on the display (SDL back end), for the end-to-end
// test that types over their selected text as a user does:
//
//   e2e_completion --log FILE --report FILE --quit FILE
//
// The stored form of the drop-downs (forms/FamilyDropDowns.dfm) is shown as the program reads
// its stored forms, grown by a string grid under its controls: column 1 edits with the
// multi-column list, column 2 with the detail list (both listing Methane, Ethane, Пропан),
// column 3 is plain; row 1 holds "Methane" in columns 1 and 2, row 2 is empty. Once it has
// painted, the log gets "at multi X Y" and "at detail X Y" (a point of the text of the form's
// multi-column and detail drop-downs, on the screen), "at cell C R X Y" for the grid's cells
// of rows 1 and 2, then "ready". Each time FILE --report appears (and is removed) the log
// gets, for the drop-down that has the focus, "edit NAME HEXTEXT SELSTART SELLENGTH" (caret
// positions in UTF-16 units) and, on the screen, "typed X Y W H" (the text before the
// selection) and "selected X Y W H" (the selection), "highlight RRGGBB" (the selection
// colour), "cell C R HEX" for the grid's cells of rows 1 and 2, then "reported". The program
// closes when FILE --quit appears.
#include <cstdio>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>

#include "E2eHarness.h"

#include "app/LibraryClasses.h"
#include "editors/DizDetailDropDown.h"
#include "editors/DizMultiColumnDropDown.h"
#include "grid/VezIdid.h"
#include "platform/rtl/CodePage.h"
#include "platform/vcl/Filer.h"
#include "platform/vcl/Forms.h"

using namespace DizDropDown;

namespace {
std::string Hex(const std::string& S) {
  std::string out;
  char b[3];
  for (unsigned char c : S) {
    std::snprintf(b, sizeof b, "%02x", c);
    out += b;
  }
  return out.empty() ? "-" : out;
}

std::string Rgb(TColor C) {
  const TColor rgb = ColorToRGB(C);
  char hex[8];
  std::snprintf(hex, sizeof hex, "%02X%02X%02X", rgb & 0xFF, (rgb >> 8) & 0xFF, (rgb >> 16) & 0xFF);
  return hex;
}

// The focused drop-down's text and selection, and where the typed part and the selection
// show on the screen (from the edit's own character positions and its font).
void LogEdit(std::ostream& Log, TDizCustomDropDown* D, const std::string& Name) {
  const std::u16string text = Utf8ToUtf16(D->Text());  // these lists have no prefix
  const int start = D->SelStart(), length = D->SelLength();
  Log << "edit " << Name << " " << Hex(D->Text()) << " " << start << " " << length << "\n";
  TBitmap probe(8, 8);
  probe.Canvas()->Font()->Assign(D->Font());
  const int height = probe.Canvas()->TextHeight("Mg");
  const LRESULT first = SendMessage(D->Handle(), EM_POSFROMCHAR, 0, 0);
  const LRESULT at = SendMessage(D->Handle(), EM_POSFROMCHAR, WPARAM(start), 0);
  if (first == -1 || at == -1) return;
  const TPoint left = D->ClientToScreen(TPoint{SHORT(LOWORD(first)), SHORT(HIWORD(first))});
  const TPoint caret = D->ClientToScreen(TPoint{SHORT(LOWORD(at)), SHORT(HIWORD(at))});
  const int width = probe.Canvas()->TextWidth(Utf16ToUtf8(text.substr(size_t(start), size_t(length))));
  Log << "typed " << left.X << " " << left.Y << " " << caret.X - left.X << " " << height << "\n";
  Log << "selected " << caret.X << " " << caret.Y << " " << width << " " << height << "\n";
}
}  // namespace

int main(int argc, char** argv) {
  TE2eArgs args;
  if (!ReadE2eArgs(argc, argv, "e2e_completion --log FILE --report FILE --quit FILE", args)) return 2;
  return RunE2eForm(args, [](std::ostream&) {
    RegisterLibraryClasses();
    const auto text = FindStoredForm("TFamilyDropDownsForm");
    if (!text) throw std::runtime_error("no stored form TFamilyDropDownsForm");
    TE2eLoop f;
    f.Owned = std::make_unique<TForm>(nullptr);
    TForm* form = f.Form = f.Owned.get();
    ReadComponentFromText(*text, form);
    auto* multi = dynamic_cast<TDizMultiColumnDropDown*>(form->FindComponent("MultiColumn"));
    auto* detail = dynamic_cast<TDizDetailDropDown*>(form->FindComponent("Detail"));
    if (!multi || !detail) throw std::runtime_error("the stored form has no MultiColumn or Detail");
    const int formHeight = form->ClientHeight();
    form->SetBounds(20, 20, form->Width(), form->Height() + 120);
    form->SetCaption("Completion");
    auto* grid = new TDavEvadurAvuz(form);
    grid->SetParent(form);
    grid->SetBounds(8, formHeight + 8, 400, 100);
    grid->SetColCount(4);
    grid->SetRowCount(3);
    grid->SetDefaultColWidth(90);
    grid->SetOptions(grid->Options() + goEditing);
    grid->OnGetEditorType = [](TObject*, int c, int, TEditorType& e) {
      if (c == 1) e = edGridDropDown;
      else if (c == 2) e = edDetailDropDown;
    };
    TGridGridDropDown* list = grid->GridDropDown();
    list->Columns()->Add()->Header = "Gas";
    list->BeginUpdate();
    for (const char* g : {"Methane", "Ethane", "Пропан"}) list->Items()->Add()->Text()->Add(g);
    list->EndUpdate();
    for (const char* g : {"Methane", "Ethane", "Пропан"}) grid->DetailPickerDropDown()->Items()->Add()->SetCaption(g);
    grid->SetCells(1, 1, "Methane");
    grid->SetCells(2, 1, "Methane");
    Application->SetMainForm(form);
    form->Show();
    f.ReadyPass = 40;
    f.Ready = [multi, detail, grid](std::ostream& log) {
      for (auto [d, name] : {std::pair{static_cast<TDizCustomDropDown*>(multi), "multi"},
                             std::pair{static_cast<TDizCustomDropDown*>(detail), "detail"}}) {
        const TPoint p = d->ClientToScreen(TPoint{12, d->Height() / 2});
        log << "at " << name << " " << p.X << " " << p.Y << "\n";
      }
      for (int r = 1; r <= 2; ++r)
        for (int c = 1; c <= 3; ++c) {
          const TRect cell = grid->CellRect(c, r);
          const TPoint p = grid->ClientToScreen(TPoint{(cell.Left + cell.Right) / 2, (cell.Top + cell.Bottom) / 2});
          log << "at cell " << c << " " << r << " " << p.X << " " << p.Y << "\n";
        }
      log << "ready\n";
    };
    f.Report = [multi, detail, list, grid](std::ostream& log) {
      const std::pair<TDizCustomDropDown*, const char*> edits[] = {
          {multi, "MultiColumn"}, {detail, "Detail"}, {list, "GridMultiColumn"},
          {grid->DetailPickerDropDown(), "GridDetail"}};
      for (const auto& [edit, name] : edits)
        if (edit->HandleAllocated() && edit->Visible() && edit->Focused()) LogEdit(log, edit, name);
      log << "highlight " << Rgb(clHighlight) << "\n";
      for (int r = 1; r <= 2; ++r)
        for (int c = 1; c <= 2; ++c) log << "cell " << c << " " << r << " " << Hex(grid->Cells(c, r)) << "\n";
    };
    return f;
  });
}
