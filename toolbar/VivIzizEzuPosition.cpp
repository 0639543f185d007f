// VivIzizEzuPosition: a tool bar's own stored position: whether it floated, where and in
// how many rows, and which of its named controls were visible.
#include <memory>

#include "platform/rtl/IniFiles.h"
#include "toolbar/VivIzizEzuBar.h"
#include "toolbar/VivIzizEzuFloating.h"

namespace VivIzizEzu {

namespace {
// Any location other than plIniFile leads to the registry. Both stores share the TCustomIniFile
// interface, so saving and loading need no further distinction, and the caller owns the result.
std::unique_ptr<TCustomIniFile> OpenStore(const TPersistence* P) {
  if (P->Location() == plIniFile) return std::make_unique<TIniFile>(P->Key());
  return std::make_unique<TRegistryIniFile>(P->Key());
}

// Compares without regard to case for ASCII letters alone: 'a' (97) becomes 'A' (65), other bytes
// must match exactly. Two empty names count as equal.
bool SameName(const std::string& A, const std::string& B) {
  if (A.size() != B.size()) return false;
  for (size_t i = 0; i < A.size(); ++i) {
    char a = A[i], b = B[i];
    if (a >= 'a' && a <= 'z') a = char(a - 32);
    if (b >= 'a' && b <= 'z') b = char(b - 32);
    if (a != b) return false;
  }
  return true;
}
}  // namespace

// The floating window's corner counts only while that window exists; otherwise the bar's own Left
// and Top are returned.
TPoint TDizCustomToolBar::GetPosition() const {
  if (FState == tsFloating && FFloatingWindow) return TPoint{FFloatingWindow->Left(), FFloatingWindow->Top()};
  return TPoint{Left(), Top()};
}

void TDizCustomToolBar::SavePosition() {
  if (!FPersistence->Active() || IsDesigning()) return;
  std::unique_ptr<TCustomIniFile> ini = OpenStore(FPersistence.get());
  const std::string& sec = FPersistence->Section();
  const std::string bar = Name();
  // Only a floating bar writes its full record. Docking leaves the stored coordinates and row
  // count alone and changes just the state.
  if (FState == tsFloating) {
    const TPoint p = GetPosition();
    ini->WriteString(sec, bar + ".Name", bar);
    ini->WriteInteger(sec, bar + ".State", int(FState));
    ini->WriteInteger(sec, bar + ".FloatingRows", FFloatingRows);
    ini->WriteInteger(sec, bar + ".Left", p.X);
    ini->WriteInteger(sec, bar + ".Top", p.Y);
    ini->WriteInteger(sec, bar + ".Width", Width());
    ini->WriteInteger(sec, bar + ".Height", Height());
    ini->WriteInteger(sec, bar + ".Visible", Visible() ? 1 : 0);
  } else {
    // A docked bar updates the state only if a record of its own says 1, the number LoadPosition
    // takes for floating. Both sides thus need tsFloating to have the ordinal 1.
    const std::string stored = ini->ReadString(sec, bar + ".Name", "");
    if (SameName(stored, bar) && ini->ReadInteger(sec, bar + ".State", 0) == 1)
      ini->WriteInteger(sec, bar + ".State", int(FState));
  }
  for (int i = 0; i < FSequence->Count(); ++i) {
    // The list holds untyped pointers, so its entries must be controls. Unnamed ones are skipped
    // because they have no key.
    auto* c = static_cast<TControl*>(FSequence->Get(i));
    if (!c->Name().empty()) ini->WriteInteger(sec, bar + "." + c->Name(), c->Visible() ? 1 : 0);
  }
  ini->UpdateFile();
}

void TDizCustomToolBar::LoadPosition() {
  if (!FPersistence->Active() || IsDesigning()) return;
  std::unique_ptr<TCustomIniFile> ini = OpenStore(FPersistence.get());
  const std::string& sec = FPersistence->Section();
  const std::string bar = Name();
  const std::string stored = ini->ReadString(sec, bar + ".Name", "");
  const int state = ini->ReadInteger(sec, bar + ".State", 0);
  // The test for an empty name is needed because SameName would match a missing record with an
  // unnamed bar.
  if (!stored.empty() && SameName(stored, bar) && state == 1) {
    const int rows = ini->ReadInteger(sec, bar + ".FloatingRows", FFloatingRows);
    const int left = ini->ReadInteger(sec, bar + ".Left", Left());
    const int top = ini->ReadInteger(sec, bar + ".Top", Top());
    // SetFloating keeps the window inside the work area.
    SetFloating(left, top, true);
    // Rows are only ever raised: with 3 stored and 1 current it becomes 3, with 1 stored and 2
    // current it stays 2.
    if (rows > FFloatingRows) SetFloatingRows(rows);
    const bool visible = ini->ReadInteger(sec, bar + ".Visible", Visible() ? 1 : 0) != 0;
    if (visible != Visible()) SetVisible(visible);
  }
  bool changed = false;
  for (int i = 0; i < FSequence->Count(); ++i) {
    auto* c = static_cast<TControl*>(FSequence->Get(i));
    if (c->Name().empty()) continue;
    // The current state is the fallback, so a control without an entry keeps its visibility.
    const bool v = ini->ReadInteger(sec, bar + "." + c->Name(), c->Visible() ? 1 : 0) != 0;
    if (v != c->Visible()) {
      c->SetVisible(v);
      changed = true;
    }
  }
  // The controls are laid out once, after the loop, and not for each change.
  if (changed) SetControlsPosition(true);
  // Also set when nothing was stored, but not when the method left early for an inactive store or
  // at design time.
  FPositionLoaded = true;
}

}  // namespace VivIzizEzu
