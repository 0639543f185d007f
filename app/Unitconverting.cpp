/*
 * Runs the main window around one shared record list, which is loaded when the window is shown,
 * edited through a strip of edits and saved when the window closes. The editing handlers change
 * the list and then call ActionRefreshExecute, which rebuilds both grids, so record i stands in
 * row i + 1. Selecting a row in Grid remembers it in FSelectedRow and copies its record into the
 * strip; the editing handlers then work on that row. A recalculation goes through an adapter that
 * reads the percents from Grid1 and fills the result edits only after success.
 */
#include "app/Unitconverting.h"

#include <utility>

#include "app/GasBaseFile.h"
#include "app/Recalculation.h"
#include "app/Unitabout.h"
#include "editors/DizSpin.h"
#include "foundation/DizAppStyler.h"
#include "grid/VezIdid.h"
#include "label/VxBehaviorLabel.h"
#include "menus/DovAvarOrodez.h"
#include "office/DizOfficeButtons.h"
#include "office/DizOfficeImage.h"
#include "office/DizOfficeStatusBar.h"
#include "office/DizOfficeStatusBarStylers.h"
#include "office/RavUvure.h"
#include "office/ZorOzirazIrezi.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/FormatSettings.h"
#include "platform/rtl/MessageService.h"
#include "platform/rtl/SysUtils.h"

TForm1* Form1 = nullptr;

// The list is built on the first call, so it doesn't depend on the initialisation order of other
// globals. Callers share one object: an insert or a load may move its elements, so no reference to
// a record may be kept across them.
TRecordList& GasRecords() {
  static TRecordList records;
  return records;
}

namespace {

// A grid's update bracket over a refill: no cell is repainted on its own while the texts
// change, and the grid repaints once when the bracket ends, also when the fill fails.
class TGridUpdate {
public:
  explicit TGridUpdate(TDavEvadurAvuz& Grid) : FGrid(Grid) { FGrid.BeginUpdate(); }
  ~TGridUpdate() { FGrid.EndUpdate(); }
  // A copy would call EndUpdate a second time for a single BeginUpdate.
  TGridUpdate(const TGridUpdate&) = delete;
  TGridUpdate& operator=(const TGridUpdate&) = delete;

private:
  TDavEvadurAvuz& FGrid;
};

// A number typed by the user: either "," or "." marks the decimals, whatever the
// locale's separator is; surrounding blanks are ignored.
bool ReadUserNumber(const std::string& text, long double& value) {
  std::string s = Trim(text);
  // Both marks are turned into the locale's separator before parsing: with "," as separator,
  // "12.5" becomes "12,5".
  const char separator = FormatSettings().DecimalSeparator;
  for (char& c : s) {
    if (c == ',' || c == '.') c = separator;
  }
  Extended v = 0;
  // On failure the caller's value is left untouched.
  if (!TryStrToFloat(s, v)) return false;
  value = v;
  return true;
}

// The window as the recalculation sees it. The shares are read from the mixture grid (an
// empty share counts as 0, a share that is no number names its gas); the results are held
// back and written only once A, B and N are all computed.
class TMainWindowRecalculation : public IRecalculationView {
public:
  explicit TMainWindowRecalculation(TForm1& form) : FForm(form) {}

  // Row 0 is the header, so gas 0 is read from row 1. The number is parsed with either decimal
  // mark and formatted again by FloatToStr, because the recalculation converts the returned text
  // with StrToFloat, which expects the locale's separator.
  std::string PercentText(int index) override {
    const std::string text = FForm.Grid1->GetCellEx(2, index + 1);
    if (Trim(text).empty()) return "0";
    long double value = 0;
    if (!ReadUserNumber(text, value)) {
      const auto& records = GasRecords();
      const std::string name = index >= 0 && index < static_cast<int>(records.size())
                                   ? Trim(records[static_cast<size_t>(index)].GetName())
                                   : std::string();
      // The recalculation reads every share in its first pass, so this is thrown before any result
      // is computed.
      throw EConvertError("Процент газа \"" + name + "\" (строка " + std::to_string(index + 1) +
                          ") не является числом: '" + text + "'");
    }
    return FloatToStr(value);
  }

  // The text is parsed here rather than taken from GetFloatValue, so an entry that is no number
  // stops the recalculation with its own message. A blank edit counts as 0.
  double DensityOfMix() override {
    const std::string text = FForm.SpinDensityOfMix->Text();
    if (Trim(text).empty()) return 0;
    long double value = 0;
    if (!ReadUserNumber(text, value)) {
      throw EConvertError("Плотность газовой смеси не является числом: '" + text + "'");
    }
    return static_cast<double>(value);
  }

  bool VolumePercent() override { return FForm.DizOfficeCheckBox1->GetChecked(); }
  double OldA() override { return FForm.SpinOldA->GetFloatValue(); }
  double OldB() override { return FForm.SpinOldB->GetFloatValue(); }
  double OldN() override { return FForm.SpinOldN->GetFloatValue(); }
  // These setters only store. The recalculation passes on the new A before it computes B, so
  // writing straight to the edits would leave a new A beside an old B when B faults.
  void SetNewA(double value) override { FNewA = value; }
  void SetNewB(double value) override { FNewB = value; }
  void SetNewN(double value) override { FNewN = value; }

  // Call this only after RecalculateCoefficients has returned true; before that the held values
  // are still zero or incomplete.
  void WriteResults() {
    FForm.SpinNewA->SetFloatValue(FNewA);
    FForm.SpinNewB->SetFloatValue(FNewB);
    FForm.SpinNewN->SetFloatValue(FNewN);
  }

private:
  TForm1& FForm;
  double FNewA = 0, FNewB = 0, FNewN = 0;
};

}  // namespace

// The strings are the names the stored form uses for components and event handlers. Renaming a
// member in C++ is harmless as long as its string stays; changing a string breaks the link to the
// form.
void TForm1::Publish(TClassBuilder<TForm1>& P) {
  P.Field("ZorOzirazIrezi1", &TForm1::ZorOzirazIrezi1)
      .Field("DizOfficePage1", &TForm1::DizOfficePage1)
      .Field("DizOfficePage2", &TForm1::DizOfficePage2)
      .Field("DovAvarOrodez1", &TForm1::DovAvarOrodez1)
      .Field("DizOfficeStatusBar1", &TForm1::DizOfficeStatusBar1)
      .Field("RavUvure1", &TForm1::RavUvure1)
      .Field("RavUvure2", &TForm1::RavUvure2)
      .Field("RavUvure3", &TForm1::RavUvure3)
      .Field("DizOfficeImage1", &TForm1::DizOfficeImage1)
      .Field("DizOfficeImage2", &TForm1::DizOfficeImage2)
      .Field("DizOfficeImage3", &TForm1::DizOfficeImage3)
      .Field("DizOfficeImage4", &TForm1::DizOfficeImage4)
      .Field("DizOfficeImage5", &TForm1::DizOfficeImage5)
      .Field("DizOfficeImage6", &TForm1::DizOfficeImage6)
      .Field("SpinOldA", &TForm1::SpinOldA)
      .Field("SpinOldB", &TForm1::SpinOldB)
      .Field("SpinOldN", &TForm1::SpinOldN)
      .Field("SpinNewA", &TForm1::SpinNewA)
      .Field("SpinNewB", &TForm1::SpinNewB)
      .Field("SpinNewN", &TForm1::SpinNewN)
      .Field("SpinDensityOfMix", &TForm1::SpinDensityOfMix)
      .Field("Grid1", &TForm1::Grid1)
      .Field("Grid", &TForm1::Grid)
      .Field("VxBehaviorLabel1", &TForm1::VxBehaviorLabel1)
      .Field("VxBehaviorLabel2", &TForm1::VxBehaviorLabel2)
      .Field("VxBehaviorLabel3", &TForm1::VxBehaviorLabel3)
      .Field("VxBehaviorLabel4", &TForm1::VxBehaviorLabel4)
      .Field("VxBehaviorLabel5", &TForm1::VxBehaviorLabel5)
      .Field("DizOfficeCheckBox1", &TForm1::DizOfficeCheckBox1)
      .Field("Shape1", &TForm1::Shape1)
      .Field("Shape2", &TForm1::Shape2)
      .Field("Shape3", &TForm1::Shape3)
      .Field("Edit1", &TForm1::Edit1)
      .Field("Edit2", &TForm1::Edit2)
      .Field("Spin1", &TForm1::Spin1)
      .Field("Spin2", &TForm1::Spin2)
      .Field("Spin3", &TForm1::Spin3)
      .Field("Spin4", &TForm1::Spin4)
      .Field("File1", &TForm1::File1)
      .Field("New1", &TForm1::New1)
      .Field("N1", &TForm1::N1)
      .Field("N2", &TForm1::N2)
      .Field("N7", &TForm1::N7)
      .Field("N11", &TForm1::N11)
      .Field("N12", &TForm1::N12)
      .Field("N13", &TForm1::N13)
      .Field("N14", &TForm1::N14)
      .Field("N15", &TForm1::N15)
      .Field("N16", &TForm1::N16)
      .Field("N17", &TForm1::N17)
      .Field("N3", &TForm1::N3)
      .Field("N4", &TForm1::N4)
      .Field("N5", &TForm1::N5)
      .Field("N6", &TForm1::N6)
      .Field("N8", &TForm1::N8)
      .Field("N10", &TForm1::N10)
      .Field("N18", &TForm1::N18)
      .Field("N19", &TForm1::N19)
      .Field("N20", &TForm1::N20)
      .Field("N21", &TForm1::N21)
      .Field("N22", &TForm1::N22)
      .Field("N23", &TForm1::N23)
      .Field("DizOfficeStatusBarOfficeStyler1", &TForm1::DizOfficeStatusBarOfficeStyler1)
      .Field("DizFormStyler1", &TForm1::DizFormStyler1)
      .Field("DizFormStyler2", &TForm1::DizFormStyler2)
      .Field("ActionList", &TForm1::ActionList)
      .Field("ActionNew", &TForm1::ActionNew)
      .Field("ActionConfig", &TForm1::ActionConfig)
      .Field("ActionDelete", &TForm1::ActionDelete)
      .Field("ActionMoveForward", &TForm1::ActionMoveForward)
      .Field("ActionBackward", &TForm1::ActionBackward)
      .Field("ActionRefresh", &TForm1::ActionRefresh)
      .Field("ActionLoad", &TForm1::ActionLoad)
      .Field("ActionSave", &TForm1::ActionSave)
      .Field("ActionConverting", &TForm1::ActionConverting)
      .Field("TimerMoveRepairPanel", &TForm1::TimerMoveRepairPanel)
      .Field("OpenDialog1", &TForm1::OpenDialog1)
      .Field("SaveDialog1", &TForm1::SaveDialog1)
      .Handler("FormShow", &TForm1::FormShow)
      .Handler("FormClose", &TForm1::FormClose)
      .Handler("ActionRefreshExecute", &TForm1::ActionRefreshExecute)
      .Handler("ActionNewExecute", &TForm1::ActionNewExecute)
      .Handler("ActionConfigExecute", &TForm1::ActionConfigExecute)
      .Handler("ActionDeleteExecute", &TForm1::ActionDeleteExecute)
      .Handler("ActionMoveForwardExecute", &TForm1::ActionMoveForwardExecute)
      .Handler("ActionBackwardExecute", &TForm1::ActionBackwardExecute)
      .Handler("ActionLoadExecute", &TForm1::ActionLoadExecute)
      .Handler("ActionSaveExecute", &TForm1::ActionSaveExecute)
      .Handler("ActionConvertingExecute", &TForm1::ActionConvertingExecute)
      .Handler("GridSelectCell", &TForm1::GridSelectCell)
      .Handler("Grid1KeyPress", &TForm1::Grid1KeyPress)
      .Handler("DizOfficeCheckBox1Click", &TForm1::DizOfficeCheckBox1Click)
      .Handler("N10Click", &TForm1::N10Click)
      .Handler("N7Click", &TForm1::N7Click);
  PublishMenus(P);
}

TForm1::TForm1(TComponent* AOwner) : TForm(AOwner) {
  // This has to come first: the check box used at the end of the constructor is one of the
  // components the stored form supplies.
  ReadStoredForm();
  FSelectedCol = 1;
  // Row 1 is the first record's row, yet the list may still be empty, so handlers check or clamp
  // the row before they index with it.
  FSelectedRow = 1;
  // Called directly so that the caption agrees with the check state the form was stored with.
  DizOfficeCheckBox1Click(DizOfficeCheckBox1);
}

// ---- the database file ------------------------------------------------------------------
bool TForm1::LoadGasBase(const std::string& FileName) {
  // The leading :: reaches the free function, which the member of the same name hides. The refresh
  // also runs after a read error part-way, so the grids show the records that did arrive; for an
  // empty file it doesn't run.
  return ::LoadGasBase(FileName, GasRecords(), [this] { ActionRefreshExecute(this); });
}

bool TForm1::SaveGasBase(const std::string& FileName) { return ::SaveGasBase(FileName, GasRecords()); }

void TForm1::FormShow(TObject*) { LoadGasBase(DefaultGasBaseFile); }

void TForm1::FormClose(TObject*, TCloseAction&) { SaveGasBase(DefaultGasBaseFile); }

void TForm1::ActionLoadExecute(TObject*) {
  // Loading adds to the list: the chosen file's records go in front of those already held. Closing
  // the window then writes the combined list to the default file, whichever file was opened here.
  if (OpenDialog1->Execute()) LoadGasBase(OpenDialog1->FileName());
}

void TForm1::ActionSaveExecute(TObject*) {
  if (SaveDialog1->Execute()) SaveGasBase(SaveDialog1->FileName());
}

// ---- the grids ------------------------------------------------------------------------------
void TForm1::ActionRefreshExecute(TObject*) {
  // Both brackets are locals declared before the first change, so they cover the whole refill and
  // end when the handler is left, by an exception too.
  const TGridUpdate gridUpdate(*Grid), mixtureUpdate(*Grid1);
  Grid->SetRowCountEx(1);
  Grid1->SetRowCountEx(1);
  const TRecordList& records = GasRecords();
  // A row per record below the header, made at once (growing the grids row by row costs a
  // resize of each grid per record).
  const int rows = 1 + static_cast<int>(records.size());
  const std::string zero = "0";
  Grid->SetRowCountEx(rows);
  Grid1->SetRowCountEx(rows);
  // One buffer serves all the numbers. The view ThreeDecimalsText returns points into it and holds
  // only until the next call, so each is handed to its cell at once.
  TThreeDecimalsBuffer number;
  for (size_t i = 0; i < records.size(); ++i) {
    const TMyRecord& r = records[i];
    const int row = static_cast<int>(i) + 1;
    const std::string name = r.GetName();
    const std::string formula = r.GetFormula();
    Grid->SetCellEx(0, row, name);
    Grid->SetCellEx(1, row, formula);
    Grid->SetCellExText(2, row, ThreeDecimalsText(r.Density(), number));
    Grid->SetCellExText(3, row, ThreeDecimalsText(r.HeatCapacity(), number));
    Grid->SetCellExText(4, row, ThreeDecimalsText(r.Conductivity(), number));
    Grid->SetCellExText(5, row, ThreeDecimalsText(r.Viscosity(), number));
    Grid1->SetCellEx(0, row, name);
    Grid1->SetCellEx(1, row, formula);
    // The percents live only in this column, not in the records, so each refresh sets them back to
    // 0; adding, changing, moving, deleting or loading records therefore clears the mixture typed
    // so far.
    Grid1->SetCellEx(2, row, zero);
  }
}

// Grid rows count from 1 below the header: with 3 records, rows 1 to 3 pass while 0 and 4 fail. A
// row that passes may be used as index Row - 1 without a further check.
bool TForm1::NamesRecord(int Row) const {
  return Row >= 1 && Row <= static_cast<int>(GasRecords().size());
}

void TForm1::GridSelectCell(TObject*, int ACol, int ARow, bool&) {
  // Rows without a record (the header, the empty row shown before the first refresh, rows
  // the grid's own navigation adds) select nothing.
  if (!NamesRecord(ARow)) return;
  // The selection changes only past the check above, so choosing a row without a record leaves the
  // earlier selection and the strip's contents as they were.
  FSelectedCol = ACol;
  FSelectedRow = ARow;
  LoadEditorStrip(GasRecords()[static_cast<size_t>(ARow - 1)]);
}

void TForm1::Grid1KeyPress(TObject*, char32_t& Key) {
  // 8 is backspace. Both decimal marks pass because ReadUserNumber accepts either. This filters
  // single characters, not whole numbers: "1,,2" can still be typed and is refused later, in
  // PercentText.
  const bool passes = Key == 8 || Key == U',' || Key == U'.' || (Key >= U'0' && Key <= U'9');
  if (!passes) Key = 0;
}

void TForm1::DizOfficeCheckBox1Click(TObject*) {
  // The same check state is what VolumePercent reports to the recalculation, so the caption names
  // the mode that will be used.
  DizOfficeCheckBox1->SetCaption(DizOfficeCheckBox1->GetChecked() ? MainWindowMessages::VolumePercent
                                                                   : MainWindowMessages::WeightPercent);
}

// ---- the editor strip -------------------------------------------------------------------
TDizSpinEdit* TForm1::StripSpin(int Index) const {
  // The order 0 to 3 is density, heat capacity, conductivity, viscosity; the array in
  // LoadEditorStrip and the calls in RecordFromStrip rely on it. Any other index ends at Spin4.
  switch (Index) {
    case 0: return Spin1;
    case 1: return Spin2;
    case 2: return Spin3;
    default: return Spin4;
  }
}

// Shows a record in the strip and remembers, for each number, the text shown together with the
// exact stored value. StripValue compares against that text later to tell an untouched number from
// an edited one.
void TForm1::LoadEditorStrip(const TMyRecord& Record) {
  Edit1->SetText(Record.GetName());
  Edit2->SetText(Record.GetFormula());
  const float values[4] = {Record.Density(), Record.HeatCapacity(), Record.Conductivity(),
                           Record.Viscosity()};
  for (int k = 0; k < 4; ++k) {
    TDizSpinEdit* spin = StripSpin(k);
    spin->SetFloatValue(TruncateTo3Decimals(values[k]));
    FShown[k].Valid = true;
    // Read back from the edit after the value is set, because the comparison must use the edit's
    // own formatting. A stored 1.05 is shown cut to 1.049; without this memory, applying an
    // unchanged strip would replace 1.05 by 1.049.
    FShown[k].Text = spin->Text();
    FShown[k].Stored = values[k];
  }
}

float TForm1::StripValue(int Index, bool RoundFirst) {
  TDizSpinEdit* spin = StripSpin(Index);
  // The text still shows the selected record's value, cut to three decimals for display:
  // that record's stored value is meant, not the cut one.
  if (FShown[Index].Valid && spin->Text() == FShown[Index].Text) return FShown[Index].Stored;
  double value = spin->GetFloatValue();
  // Rounding to float first can change the last kept digit. A value of 1.05 becomes 1.0499999523,
  // whose thousandths are cut to 1049, giving 1.049; without the rounding 1000 times the value is
  // 1050 and 1.05 stays.
  if (RoundFirst) value = static_cast<float>(value);
  return static_cast<float>(TruncateTo3Decimals(value));
}

// Builds a record from the strip without touching the list. Numbers left as they were shown come
// through as the exact stored floats, so an unedited strip reproduces the selected record's
// values. The flag reaches the density alone; the other three are cut without rounding first.
TMyRecord TForm1::RecordFromStrip(bool RoundDensityFirst) {
  TMyRecord record;
  record.SetFields(Edit1->Text(), Edit2->Text(), StripValue(0, RoundDensityFirst), StripValue(1, false),
                   StripValue(2, false), StripValue(3, false));
  return record;
}

// ---- record editing ---------------------------------------------------------------------------
void TForm1::ActionNewExecute(TObject*) {
  TRecordList& records = GasRecords();
  const TMyRecord record = RecordFromStrip(true);
  // Before the selected record; a selection past the list appends.
  int index = FSelectedRow - 1;
  // The insert needs an index from 0 to size. Row 3 gives index 2, so the new record becomes the
  // third and the old third moves down; row 5 with 2 records gives 4, which is lowered to 2 and
  // appends.
  if (index < 0) index = 0;
  if (index > static_cast<int>(records.size())) index = static_cast<int>(records.size());
  records.insert(records.begin() + index, record);
  ActionRefreshExecute(this);
}

void TForm1::ActionConfigExecute(TObject*) {
  // With an empty list the initial row 1 names no record, and nothing is changed.
  if (!NamesRecord(FSelectedRow)) return;
  // Unlike adding a record, this passes false, so an edited density is cut to three decimals
  // without being rounded to float first.
  GasRecords()[static_cast<size_t>(FSelectedRow - 1)] = RecordFromStrip(false);
  ActionRefreshExecute(this);
}

void TForm1::ActionDeleteExecute(TObject*) {
  TRecordList& records = GasRecords();
  if (records.empty()) return;
  const int size = static_cast<int>(records.size());
  // The row can lie past the end, for instance when the last of 3 records was deleted and row 3 is
  // still remembered: it is lowered to 2 here. Erasing at or beyond the end would be undefined
  // behaviour, which the catch below could not intercept.
  if (FSelectedRow > size) FSelectedRow = size;
  if (FSelectedRow < 1) FSelectedRow = 1;
  try {
    records.erase(records.begin() + (FSelectedRow - 1));
  } catch (...) {
    ShowMessageBox(MainWindowMessages::DeleteError, MainWindowMessages::DeleteCaption, MB_OK | MB_ICONSTOP);
  }
  // The grids are rebuilt whether or not the erase succeeded, so they show what the list really
  // holds.
  ActionRefreshExecute(this);
}

// Swaps a record with a neighbour: Direction 1 takes the one before it, any other value the one
// after. Index counts records from 0 while FSelectedRow counts grid rows from 1. The grid texts
// are not updated here, so callers refresh afterwards.
void TForm1::MoveRecord(int Index, int Direction) {
  TRecordList& records = GasRecords();
  const int size = static_cast<int>(records.size());
  int newRow = 0;
  if (Direction == 1) {
    // The first record has nothing before it. Leaving here keeps both the order and the selection;
    // an empty list ends here too.
    if (Index <= 0 || Index >= size) return;
    std::swap(records[static_cast<size_t>(Index)], records[static_cast<size_t>(Index - 1)]);
    // The record is now at Index - 1, which is grid row Index: from row 3 (Index 2) it goes to row
    // 2.
    newRow = Index;
  } else {
    if (Index < 0 || Index >= size - 1) return;
    std::swap(records[static_cast<size_t>(Index)], records[static_cast<size_t>(Index + 1)]);
    // The record is now at Index + 1, which is grid row Index + 2: from row 3 (Index 2) it goes to
    // row 4.
    newRow = Index + 2;
  }
  // The selection follows the moved record, so repeating the action carries the same record
  // further.
  FSelectedRow = newRow;
  if (newRow < Grid->GetRowCountEx()) Grid->SetRowEx(newRow);
}

void TForm1::ActionMoveForwardExecute(TObject*) {
  if (!NamesRecord(FSelectedRow)) return;
  // Forward means towards the start of the list, which is also the start of the saved file.
  MoveRecord(FSelectedRow - 1, 1);
  ActionRefreshExecute(this);
  // The refresh cut the grid down to its header and built the rows again, so the cursor is placed
  // on the moved record once more.
  if (NamesRecord(FSelectedRow)) Grid->SetRowEx(FSelectedRow);
}

void TForm1::ActionBackwardExecute(TObject*) {
  if (!NamesRecord(FSelectedRow)) return;
  // Direction 0 moves the record one place towards the end of the list.
  MoveRecord(FSelectedRow - 1, 0);
  ActionRefreshExecute(this);
  if (NamesRecord(FSelectedRow)) Grid->SetRowEx(FSelectedRow);
}

// ---- recalculation, about box, exit -------------------------------------------------------------
void TForm1::ActionConvertingExecute(TObject*) {
  TMainWindowRecalculation view(*this);
  // A false result means no share was different from zero and the user has been warned; an
  // exception also skips WriteResults. In both cases the result edits keep what they showed
  // before.
  if (RecalculateCoefficients(GasRecords(), view)) view.WriteResults();
}

void TForm1::N10Click(TObject*) {
  // WinMain creates the main window before the about box, so the pointer is checked and the box is
  // made here if it is still null.
  if (!FormAbout) Application->CreateForm(FormAbout);
  FormAbout->ShowModal();
}

void TForm1::N7Click(TObject*) { Close(); }
