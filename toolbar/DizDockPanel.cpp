// The dock panel: docking and undocking tool bars, the styler link, alignment, loading,
// painting and persistence of the docked layout.
#include "toolbar/DizDockPanel.h"

#include "platform/vcl/Forms.h"

#include <algorithm>
#include <functional>

#include "menus/RadUdire.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/rtl/Exceptions.h"
#include "toolbar/VivIzizEzuDraw.h"
#include "toolbar/VivIzizEzuStylers.h"

namespace VivIzizEzu {

// ---- construction -----------------------------------------------------------------------
TDizDockPanel::TDizDockPanel(TComponent* AOwner) : TCustomControl(AOwner) {
  FInternalStyler = new TCustomVivIzizEzuStyler(this);
  FInternalStyler->SetName("InternalStyler");
  FInternalStyler->SetSubComponent(true);
  FStylerInForce = FInternalStyler;
  FInternalStyler->AddControl(this);
  FRows = std::make_unique<TRowCollection>(this);
  FToolBars = std::make_unique<TDbgList>();
  FHidden = std::make_unique<TDbgList>();
  FImage = std::make_unique<TBitmap>();
  FPersistence = std::make_unique<TPersistence>(this);
  FPersistence->OnChange = [this](TObject* Sender) { OnPersistenceChange(Sender); };
  TControlStyle s = ControlStyle();
  s.Include(csAcceptsControls);
  s.Exclude(csOpaque);
  s.Exclude(csClickEvents);
  s.Exclude(csCaptureMouse);
  SetControlStyle(s);
  TCustomControl::SetAlign(alTop);
  SetDoubleBuffered(true);
  SetColor(FStylerInForce->DockColor()->Color());
}

TDizDockPanel::~TDizDockPanel() {
  if (FPersistence->Enabled() && !IsDesigning()) {
    try {
      SaveToolBarsPosition();
    } catch (const Exception&) {
      // A store that cannot be written must not stop the panel from going.
    }
  }
  if (FToolBarStyler && FToolBarStyler != FInternalStyler) FToolBarStyler->RemoveControl(this);
  FToolBarStyler = nullptr;
  FStylerInForce = nullptr;
  FRows->Clear();
  FToolBars->Clear();
  FHidden->Clear();
}

// ---- parent, loading, notifications -----------------------------------------------------
void TDizDockPanel::SetParent(TWinControl* AParent) {
  if (dynamic_cast<TDizDockPanel*>(AParent) || dynamic_cast<TDizCustomToolBar*>(AParent))
    throw Exception("Invalid Parent");
  TCustomControl::SetParent(AParent);
}

void TDizDockPanel::Loaded() {
  FInLoaded = true;
  TCustomControl::Loaded();
  // The rows are built anew from the designed places.
  FRows->Clear();
  const bool horz = IsHorizontal(FAlign);
  // Sorted by the designed position across and then along the rows; equal keys keep the
  // load order.
  struct TPlaced {
    TDizCustomToolBar* Bar;
    int Left, Top;
  };
  std::vector<TPlaced> sorted;
  for (int i = 0; i < FToolBars->Count(); ++i) {
    auto* bar = GetVivIzizEzus(i);
    sorted.push_back({bar, bar->Left(), bar->Top()});
  }
  std::stable_sort(sorted.begin(), sorted.end(), [horz](const TPlaced& a, const TPlaced& b) {
    return horz ? (a.Top < b.Top || (a.Top == b.Top && a.Left < b.Left))
                : (a.Left < b.Left || (a.Left == b.Left && a.Top < b.Top));
  });
  {
    // Each tool bar placed changes only the last rows: the rows before them are not
    // arranged again for every tool bar.
    struct TBatch {
      TRowCollection* Rows;
      ~TBatch() { Rows->EndBatch(); }
    } batch{FRows.get()};
    FRows->BeginBatch();
    for (const TPlaced& p : sorted) {
      if (!p.Bar->Visible() && !IsDesigning()) {
        if (FHidden->IndexOf(p.Bar) < 0) FHidden->Add(p.Bar);
        continue;
      }
      FRows->Add()->AddToolBar(p.Bar);
      // The stored place again, through the row rules: tool bars designed side by side
      // come back into one row.
      p.Bar->SetBounds(p.Left, p.Top, p.Bar->Width(), p.Bar->Height());
    }
  }
  if (FPersistence->Enabled() && !IsDesigning()) {
    try {
      LoadToolBarsPosition();
    } catch (const Exception&) {
      // An unreadable store leaves the designed layout.
    }
  }
  FPropertiesLoaded = true;
  FInLoaded = false;
  FRows->SetRowsPosition();
}

void TDizDockPanel::Notification(TComponent* AComponent, TOperation Operation) {
  TCustomControl::Notification(AComponent, Operation);
  if (Operation != opRemove || !AComponent) return;
  if (ComponentState().Contains(csDestroying)) {
    // Going too: only forget what goes first.
    if (AComponent == FToolBarStyler) {
      FToolBarStyler = nullptr;
      FStylerInForce = FInternalStyler;
    }
    if (auto* bar = dynamic_cast<TDizCustomToolBar*>(AComponent)) {
      // From the end, and from the bar's own row when it names one that holds it: the
      // bars go last first, and a walk of every row per bar would make freeing many of
      // them take time growing with the square of their count.
      FToolBars->RemoveFromEnd(bar);
      FHidden->RemoveFromEnd(bar);
      // A bar is held by one row at most.
      int row = bar->Row();
      if (row < 0 || row >= FRows->Count() || FRows->GetItem(row)->IndexOf(bar) < 0)
        row = FRows->IsToolBarAlreadyAdded(bar);
      if (row >= 0) {
        auto& list = FRows->GetItem(row)->FToolBars;
        list.erase(std::remove(list.begin(), list.end(), bar), list.end());
      }
    }
    return;
  }
  if (AComponent == FToolBarStyler) SetToolBarStyler(nullptr);
  if (auto* bar = dynamic_cast<TDizCustomToolBar*>(AComponent))
    if (FToolBars->IndexOf(bar) >= 0 || FRows->IsToolBarAlreadyAdded(bar) >= 0) RemoveToolBar(bar);
}

void TDizDockPanel::WndProc(TMessage& Message) {
  switch (Message.Msg) {
    case WM_SIZE:
      // The rows follow the panel's size; the framework's own handling does not run. The
      // message comes while the window is being sized: the size it reports is taken first,
      // so the rows are laid out over the panel's new width and height, not the old ones.
      UpdateBounds();
      FRows->SetRowsPosition();
      return;
    case CM_CONTROLCHANGE:
      TCustomControl::WndProc(Message);
      // A tool bar that leaves without telling (freed by another owner) leaves the rows.
      if (!Message.LParam && !ComponentState().Contains(csDestroying))
        if (auto* bar = dynamic_cast<TDizCustomToolBar*>(reinterpret_cast<TControl*>(Message.WParam)))
          if (FToolBars->IndexOf(bar) >= 0 || FRows->IsToolBarAlreadyAdded(bar) >= 0) RemoveToolBar(bar);
      return;
    case WM_PAINT:
      if (!Message.WParam && DoubleBuffered()) {
        // Paint draws through the panel's own image of the area being painted: the
        // framework's buffer of the whole client area, as tall as all the rows, is not made.
        SetDoubleBuffered(false);
        try {
          TCustomControl::WndProc(Message);
        } catch (...) {
          SetDoubleBuffered(true);
          throw;
        }
        SetDoubleBuffered(true);
        return;
      }
      break;
    case WM_SYSCOMMAND:
      // Alt, F10 or Alt and a letter, handed down by the form: a menu bar among the docked
      // tool bars may take it.
      if ((Message.WParam & 0xFFF0) == SC_KEYMENU) {
        Broadcast(Message);
        return;
      }
      break;
    default: break;
  }
  TCustomControl::WndProc(Message);
}

// ---- docking ----------------------------------------------------------------------------
int TDizDockPanel::AddToolBar(TDizCustomToolBar* ToolBar) {
  if (!ToolBar) return -1;
  int result;
  if (FRows->RowsMayChange()) {
    ToolBar->SetPosition(FAlign);
    if (FToolBars->IndexOf(ToolBar) < 0) FToolBars->Add(ToolBar);
    if (IsLoading()) {
      CopyPersistence(ToolBar);
      return 0;
    }
    result = FRows->Add()->AddToolBar(ToolBar);
  } else {
    const int row = IsAllowedInAnyRow(ToolBar);
    if (row < 0) return -1;
    ToolBar->SetPosition(FAlign);
    if (FToolBars->IndexOf(ToolBar) < 0) FToolBars->Add(ToolBar);
    result = FRows->GetItem(row)->AddToolBar(ToolBar);
  }
  CopyPersistence(ToolBar);
  return result;
}

void TDizDockPanel::CopyPersistence(TDizCustomToolBar* ToolBar) {
  TPersistence* p = ToolBar->Persistence();
  p->SetEnabled(FPersistence->Enabled());
  p->SetKey(FPersistence->Key());
  p->SetLocation(FPersistence->Location());
}

int TDizDockPanel::IsAllowedInAnyRow(TDizCustomToolBar* ToolBar) const {
  const int n = FRows->Count();
  if (FAlign == daLeft || FAlign == daTop) {
    for (int i = n - 1; i >= 0; --i)
      if (FRows->GetItem(i)->IsAllowed(ToolBar)) return i;
  } else {
    for (int i = 0; i < n; ++i)
      if (FRows->GetItem(i)->IsAllowed(ToolBar)) return i;
  }
  return -1;
}

void TDizDockPanel::RemoveToolBar(TDizCustomToolBar* ToolBar) {
  if (!ToolBar) return;
  if (!IsLoading() && !ComponentState().Contains(csDestroying)) {
    int row = ToolBar->Row();
    if (row < 0 || row >= FRows->Count() || FRows->GetItem(row)->IndexOf(ToolBar) < 0)
      row = FRows->IsToolBarAlreadyAdded(ToolBar);
    if (row >= 0) FRows->GetItem(row)->RemoveToolBar(ToolBar, true);
  }
  // No row keeps a tool bar that has left the panel.
  for (int row; (row = FRows->IsToolBarAlreadyAdded(ToolBar)) >= 0;) {
    FRows->RowChanged(row);
    auto& list = FRows->GetItem(row)->FToolBars;
    list.erase(std::remove(list.begin(), list.end(), ToolBar), list.end());
  }
  ToolBar->SetRow(-1);
  FToolBars->Remove(ToolBar);
  FHidden->Remove(ToolBar);
}

void TDizDockPanel::SetToolBarBounds(TDizCustomToolBar* ToolBar, int& ALeft, int& ATop, int& AWidth,
                                     int& AHeight) {
  if (!ToolBar) return;
  // The tool bar takes the bounds that come back: its row (before and after) is changed.
  FRows->RowChanged(ToolBar->Row());
  if (IsLoading() || !ToolBar->Visible()) return;
  // Requests far outside any screen are brought into range first, so the row arithmetic
  // cannot overflow.
  constexpr int kFar = 1 << 24;
  ALeft = std::clamp(ALeft, -kFar, kFar);
  ATop = std::clamp(ATop, -kFar, kFar);
  AWidth = std::clamp(AWidth, 0, kFar);
  AHeight = std::clamp(AHeight, 0, kFar);
  if (IsHorizontal(FAlign)) {
    FRows->SetToolBarTopAndHeight(ToolBar, ATop, AHeight);
    const int row = ToolBar->Row();
    if (row >= 0 && row < FRows->Count() && FRows->GetItem(row)->IndexOf(ToolBar) >= 0)
      FRows->GetItem(row)->SetToolBarLeftAndWidth(ToolBar, ALeft, AWidth);
  } else {
    FRows->SetToolBarLeftAndWidth(ToolBar, ALeft, AWidth);
    const int row = ToolBar->Row();
    if (row >= 0 && row < FRows->Count() && FRows->GetItem(row)->IndexOf(ToolBar) >= 0)
      FRows->GetItem(row)->SetToolBarTopAndHeight(ToolBar, ATop, AHeight);
  }
  FRows->RowChanged(ToolBar->Row());
}

void TDizDockPanel::UpdateToolBarVisibility(TDizCustomToolBar* ToolBar) {
  if (!ToolBar) return;
  if (ToolBar->Visible()) FHidden->Remove(ToolBar);
  else if (FHidden->IndexOf(ToolBar) < 0) FHidden->Add(ToolBar);
  FRows->UpdateToolBarVisibility(ToolBar);
}

void TDizDockPanel::SetToolBarFullSize(TDizCustomToolBar* ToolBar, bool) { FRows->SetToolBarFullSize(ToolBar); }

void TDizDockPanel::ArrangeToolBars() { FRows->ReArrangeAllToolBars(); }

void TDizDockPanel::ArrangeToolBarRow(TDizCustomToolBar* ToolBar) {
  const int row = ToolBar ? ToolBar->Row() : -1;
  if (row >= 0 && row < FRows->Count() && FRows->GetItem(row)->IndexOf(ToolBar) >= 0)
    FRows->GetItem(row)->ArrangeToolBars();
}

// ---- alignment and size -----------------------------------------------------------------
void TDizDockPanel::SetDockAlign(TDockAlign Value) {
  if (FAlign == Value) return;
  FAlign = Value;
  static const TAlign kAlign[] = {alLeft, alTop, alRight, alBottom};
  TCustomControl::SetAlign(kAlign[Value]);
  for (int i = 0; i < FToolBars->Count(); ++i) GetVivIzizEzus(i)->SetPosition(Value);
  if (!IsLoading()) FRows->SetRowsPosition();
}

void TDizDockPanel::SetMinimumSize(int Value) {
  if (Value == FMinimumSize || Value <= 0) return;
  FMinimumSize = Value;
  if (!IsDesigning() && !IsLoading()) FRows->SetParentSize();
}

void TDizDockPanel::SetUseRunTimeHeight(bool Value) {
  if (FUseRunTimeHeight == Value) return;
  FUseRunTimeHeight = Value;
  if (!IsLoading()) FRows->SetRowsPosition();
}

// ---- styler -----------------------------------------------------------------------------
TCustomVivIzizEzuStyler* TDizDockPanel::DockStylerInForce() const {
  if (ComponentState().Contains(csDestroying)) return nullptr;
  return FStylerInForce;
}

void TDizDockPanel::SetToolBarStyler(TCustomVivIzizEzuStyler* Styler) {
  if (Styler && Styler == FToolBarStyler) return;
  if (FToolBarStyler && FToolBarStyler != FInternalStyler) FToolBarStyler->RemoveControl(this);
  FToolBarStyler = Styler;
  if (Styler) {
    FStylerInForce = Styler;
    Styler->AddControl(this);
  } else {
    FStylerInForce = FInternalStyler;
  }
  if (!ComponentState().Contains(csDestroying) && !IsLoading())
    for (int i = 0; i < FToolBars->Count(); ++i) {
      TDizCustomToolBar* bar = GetVivIzizEzus(i);
      bar->SetParentStyler(bar->ParentStyler());
    }
  SetPopupMenuEx(GetPopupMenuEx());
  if (FStylerInForce) SetColor(FStylerInForce->DockColor()->Color());
  Invalidate();
}

void TDizDockPanel::UpdateMe(int Kind) {
  if (!FStylerInForce) return;
  SetColor(FStylerInForce->DockColor()->Color());
  if (Kind == ckMenuStyler) SetPopupMenuEx(GetPopupMenuEx());
  Invalidate();
}

void TDizDockPanel::SetPopupMenuEx(TComponent* Menu) {
  SetPopupMenu(Menu);
  if (auto* menu = dynamic_cast<TRerAvideReva*>(Menu))
    if (FStylerInForce) menu->SetMenuStyler(FStylerInForce->CurrentMenuStyler());
}

// ---- painting ---------------------------------------------------------------------------
// The dock background of Area of the client onto C, whose pixel (0, 0) is Area's top left.
// Gradients and the styler's picture are placed over the whole client area, as tall as all
// the rows; only what meets Area is drawn.
void TDizDockPanel::DrawDock(TCanvas* C, const TRect& Area) const {
  TCustomVivIzizEzuStyler* s = FStylerInForce;
  if (!s) return;
  HDC dc = C->GetHandle();
  POINT old{};
  SetViewportOrgEx(dc, -Area.Left, -Area.Top, &old);
  const TRect r{0, 0, Width(), Height()};
  TGradientBackground* dock = s->DockColor();
  if (dock->ColorTo() == clNone) {
    C->Pen()->SetColor(dock->Color());
    C->Brush()->SetColor(dock->Color());
    C->Brush()->SetStyle(bsSolid);
    C->Rectangle(r);
  } else {
    DrawGradient(C, dock->Color(), dock->ColorTo(), dock->Direction() == gdHorizontal, r, dock->Steps(), &Area);
  }
  DrawStylerBackGround(C, s, Width(), Height(), &Area);
  SetViewportOrgEx(dc, old.x, old.y, nullptr);
}

void TDizDockPanel::Paint() {
  TCustomControl::Paint();
  // What the paint can show: the part of the client area inside the clip (the update
  // region within the visible part), drawn through an image of that size, which is kept
  // while the size holds.
  const TRect clip = Canvas()->ClipRect();
  const TRect area{std::max(clip.Left, 0), std::max(clip.Top, 0), std::min(clip.Right, Width()),
                   std::min(clip.Bottom, Height())};
  if (area.Left >= area.Right || area.Top >= area.Bottom) return;
  if (FImage->GetWidth() != area.Width() || FImage->GetHeight() != area.Height())
    FImage = std::make_unique<TBitmap>(area.Width(), area.Height());
  DrawDock(FImage->Canvas(), area);
  Canvas()->Draw(area.Left, area.Top, FImage.get());
}

bool TDizDockPanel::DockPixel(int X, int Y, bool, TColor& Color) const {
  if (X < 0 || Y < 0 || X >= Width() || Y >= Height() || !FStylerInForce) return false;
  // The pixel the panel paints there, drawn alone: right whether or not the panel has
  // painted that part, and since its last change.
  if (!FPixel) FPixel = std::make_unique<TBitmap>(1, 1);
  DrawDock(FPixel->Canvas(), TRect{X, Y, X + 1, Y + 1});
  Color = FPixel->Canvas()->GetPixel(0, 0);
  return true;
}

// ---- persistence ------------------------------------------------------------------------
std::unique_ptr<TCustomIniFile> TDizDockPanel::OpenStore() const {
  if (FPersistence->Location() == plIniFile) return std::make_unique<TIniFile>(FPersistence->Key());
  return std::make_unique<TRegistryIniFile>(FPersistence->Key());
}

void TDizDockPanel::OnPersistenceChange(TObject*) {
  for (int r = 0; r < FRows->Count(); ++r)
    for (int i = 0; i < FRows->GetItem(r)->ToolBarCount(); ++i) CopyPersistence(FRows->GetItem(r)->ToolBars(i));
}

void TDizDockPanel::SaveToolBarsPosition() {
  if (!FPersistence->Active() || IsDesigning()) return;
  std::unique_ptr<TCustomIniFile> ini = OpenStore();
  const std::string& sec = FPersistence->Section();
  std::vector<TDizCustomToolBar*> bars;
  for (int r = 0; r < FRows->Count(); ++r)
    for (int i = 0; i < FRows->GetItem(r)->ToolBarCount(); ++i) bars.push_back(FRows->GetItem(r)->ToolBars(i));
  for (int i = 0; i < FHidden->Count(); ++i) bars.push_back(static_cast<TDizCustomToolBar*>(FHidden->Get(i)));
  ini->WriteInteger(sec, "ToolBarCount", static_cast<int>(bars.size()));
  ini->WriteInteger(sec, "RowCount", FRows->Count());
  for (size_t i = 0; i < bars.size(); ++i) {
    TDizCustomToolBar* b = bars[i];
    const std::string& n = b->Name();
    ini->WriteString(sec, "Name" + std::to_string(i + 1), n);
    ini->WriteInteger(sec, n + ".Row", b->Row());
    ini->WriteInteger(sec, n + ".Left", b->Left());
    ini->WriteInteger(sec, n + ".Top", b->Top());
    ini->WriteInteger(sec, n + ".Width", b->Width());
    ini->WriteInteger(sec, n + ".Height", b->Height());
    ini->WriteInteger(sec, n + ".Visible", b->Visible() ? 1 : 0);
  }
  ini->UpdateFile();
}

void TDizDockPanel::LoadToolBarsPosition() {
  if (!FPersistence->Active() || IsDesigning()) return;
  std::unique_ptr<TCustomIniFile> ini = OpenStore();
  const std::string& sec = FPersistence->Section();
  // Each tool bar in the rows loads its own position first; one that floats leaves.
  {
    std::vector<TDizCustomToolBar*> inRows;
    for (int r = 0; r < FRows->Count(); ++r)
      for (int i = 0; i < FRows->GetItem(r)->ToolBarCount(); ++i) inRows.push_back(FRows->GetItem(r)->ToolBars(i));
    for (TDizCustomToolBar* bar : inRows)
      if (!bar->PositionLoaded()) bar->LoadPosition();
  }
  // The tool bars standing in the rows, looked up by name without regard to case.
  std::vector<TDizCustomToolBar*> table;
  for (int r = 0; r < FRows->Count(); ++r)
    for (int i = 0; i < FRows->GetItem(r)->ToolBarCount(); ++i) table.push_back(FRows->GetItem(r)->ToolBars(i));
  // The other dock panels of the form, for tool bars that were moved to them.
  std::vector<TDizDockPanel*> others;
  {
    TWinControl* form = Parent();
    while (form && !dynamic_cast<TCustomForm*>(form)) form = form->Parent();
    std::function<void(TWinControl*)> visit = [&](TWinControl* w) {
      for (int i = 0; i < w->ControlCount(); ++i) {
        auto* c = dynamic_cast<TWinControl*>(w->Controls(i));
        if (!c || c == this) continue;
        if (auto* p = dynamic_cast<TDizDockPanel*>(c)) {
          if (std::find(others.begin(), others.end(), p) == others.end()) others.push_back(p);
          continue;
        }
        visit(c);
      }
    };
    if (form) visit(form);
  }
  TStringList keys;
  ini->ReadSection(sec, &keys);
  // Each tool bar takes several entries: a damaged count cannot make rows or loops without end.
  const int count = std::min(ini->ReadInteger(sec, "ToolBarCount", 0), keys.Count());
  if (count <= 0) return;
  // Rows may stand empty in the storage (they are deleted below), so the bound is the number of
  // entries of the section, not the number of tool bars.
  const int rows = std::clamp(ini->ReadInteger(sec, "RowCount", FRows->Count()), 0, keys.Count());
  FRows->Clear();
  for (TDizCustomToolBar* bar : table) bar->SetRow(-1);
  for (int r = 0; r < rows; ++r) FRows->Add();
  std::vector<TDizCustomToolBar*> homeless;
  for (int i = 1; i <= count; ++i) {
    const std::string n = ini->ReadString(sec, "Name" + std::to_string(i), Name());
    auto it = std::find_if(table.begin(), table.end(),
                           [&](TDizCustomToolBar* b) { return SameTextAscii(b->Name(), n); });
    TDizCustomToolBar* bar = nullptr;
    if (it != table.end()) {
      bar = *it;
      table.erase(it);
    } else {
      for (TDizDockPanel* other : others) {
        for (int k = 0; k < other->GetVivIzizEzuCount() && !bar; ++k)
          if (SameTextAscii(other->GetVivIzizEzus(k)->Name(), n)) bar = other->GetVivIzizEzus(k);
        if (bar) break;
      }
      if (!bar) continue;
      // Fetched from the other panel: it docks here, out of every row, and joins its
      // stored row below; it stays in this panel's list of tool bars.
      bar->SetParent(this);
      if (bar->Parent() != this) continue;
      RemoveToolBar(bar);
      if (FToolBars->IndexOf(bar) < 0) FToolBars->Add(bar);
    }
    const int row = ini->ReadInteger(sec, n + ".Row", bar->Row());
    const int left = ini->ReadInteger(sec, n + ".Left", bar->Left());
    const int top = ini->ReadInteger(sec, n + ".Top", bar->Top());
    const int width = ini->ReadInteger(sec, n + ".Width", bar->Width());
    const int height = ini->ReadInteger(sec, n + ".Height", bar->Height());
    const bool visible = ini->ReadInteger(sec, n + ".Visible", bar->Visible() ? 1 : 0) != 0;
    if (row >= 0 && row < FRows->Count()) {
      FRows->GetItem(row)->FToolBars.push_back(bar);
      bar->SetRow(row);
    } else {
      homeless.push_back(bar);  // a damaged row index: a row of its own below, never lost
    }
    const bool saved = bar->AllowBoundChange();
    bar->SetAllowBoundChange(true);
    if (width != bar->Width()) bar->SetWidth(width);
    if (left != bar->Left()) bar->SetLeft(left);
    if (top != bar->Top()) bar->SetTop(top);
    if (height != bar->Height()) bar->SetHeight(height);
    bar->SetAllowBoundChange(saved);
    if (visible != bar->Visible()) bar->SetVisible(visible);
  }
  for (int r = FRows->Count() - 1; r >= 0; --r)
    if (r < FRows->Count()) FRows->DeleteMeIfEmpty(FRows->GetItem(r));
  for (TDizCustomToolBar* bar : homeless)
    if (bar->Row() < 0) FRows->Add()->AddToolBar(bar);
  for (TDizCustomToolBar* bar : table) FRows->Add()->AddToolBar(bar);
  FRows->SetRowsPosition();
  for (int i = 0; i < FToolBars->Count(); ++i) {
    TDizCustomToolBar* bar = GetVivIzizEzus(i);
    if (!bar->Visible()) continue;
    bar->SetControlsPosition(true);
    bar->UpdateRULists();
  }
}

// ---- published properties ---------------------------------------------------------------
namespace {
const TEnumInfo* DockAlignNames() {
  static const TEnumInfo* info = RegisterEnum("TDockAlign", {"daLeft", "daTop", "daRight", "daBottom"});
  return info;
}
}  // namespace

void TDizDockPanel::Publish(TClassBuilder<TDizDockPanel>& P) {
  P.Redeclare("DoubleBuffered", true).Redeclare("ParentColor", false);
  using C = TDizDockPanel;
  P.Enum("Align", DockAlignNames(), &C::DockAlign, &C::SetDockAlign, daTop)
      .Int("MinimumSize", &C::MinimumSize, &C::SetMinimumSize, 3)
      .Bool("LockHeight", &C::LockHeight, &C::SetLockHeight, false)
      .Object("Persistence", &C::Persistence, &C::SetPersistence)
      .Component("PopupMenu", &C::GetPopupMenuEx, &C::SetPopupMenuEx)
      .Component("ToolBarStyler", &C::ToolBarStyler, &C::SetToolBarStyler)
      .Bool("UseRunTimeHeight", &C::UseRunTimeHeight, &C::SetUseRunTimeHeight, false)
      .Str("Version", &C::Version, &C::SetVersion)
      .Stored(false);
}

}  // namespace VivIzizEzu
