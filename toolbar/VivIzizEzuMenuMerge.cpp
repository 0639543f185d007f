// The MDI side of a menu-bar tool bar: child entries that the application lists, shown in
// the form's window menu while that menu drops from the bar, and a child form's main menu
// merged into the bar's buttons (by group index) and taken out again.
#include <algorithm>

#include "platform/rtl/SysUtils.h"
#include "platform/vcl/Forms.h"
#include "platform/win/Messages.h"
#include "platform/win/WinUser.h"
#include "toolbar/VivIzizEzuBar.h"

namespace VivIzizEzu {
namespace {

bool Contains(TMenuItem* Item, TMenuItem* Target) {
  if (Item == Target) return true;
  for (int i = 0; i < Item->Count(); ++i)
    if (Contains(Item->Items(i), Target)) return true;
  return false;
}

}  // namespace

// ---- MDI child entries -------------------------------------------------------------------
void TDizCustomToolBar::AddMDIChildMenu(TCustomForm* Form, const std::string& Caption) {
  TCustomForm* parent = GetMyParentForm();
  if (!Form || !FMenu || !parent || !parent->WindowMenu()) return;
  FMDIChildEntries.emplace_back(Caption.empty() ? Form->Caption() : Caption, Form);
  // An entry whose form is freed goes with it (never a dangling form to focus).
  Form->FreeNotification(this);
}

void TDizCustomToolBar::RemoveMDIChildMenu(TCustomForm* Form, const std::string& Caption) {
  if (!Form) return;
  const std::string text = AnsiLowerCase(Caption.empty() ? Form->Caption() : Caption);
  for (auto it = FMDIChildEntries.begin(); it != FMDIChildEntries.end(); ++it)
    if (it->second == Form && AnsiLowerCase(it->first) == text) {
      FMDIChildEntries.erase(it);
      return;
    }
}

void TDizCustomToolBar::RemoveAllMDIChildMenu() { FMDIChildEntries.clear(); }

// While Item's children drop from the bar: one radio item per entry appended to the
// window menu when Item is the window menu or holds it.
void TDizCustomToolBar::AddWindowMenuEntries(TMenuItem* Item) {
  TCustomForm* parent = GetMyParentForm();
  TMenuItem* window = parent ? parent->WindowMenu() : nullptr;
  if (!window || !Item || !Contains(Item, window)) return;
  TCustomForm* active = parent->ActiveMDIChild();
  for (size_t i = 0; i < FMDIChildEntries.size(); ++i) {
    auto* m = new TMenuItem(this);
    m->SetCaption(FMDIChildEntries[i].first);
    m->SetTag(intptr_t(i));
    m->OnClick = [this](TObject* S) { OnMDIChildMenuClick(S); };
    m->SetRadioItem(true);
    m->SetChecked(FMDIChildEntries[i].second && FMDIChildEntries[i].second == active);
    window->Add(m);
    FTempWindowMenuItems.push_back(m);
  }
}

void TDizCustomToolBar::FreeWindowMenuEntries() {
  std::vector<TMenuItem*> items;
  items.swap(FTempWindowMenuItems);
  for (TMenuItem* m : items) delete m;
}

void TDizCustomToolBar::OnMDIChildMenuClick(TObject* Sender) {
  auto* m = dynamic_cast<TMenuItem*>(Sender);
  if (!m || m->Tag() < 0 || m->Tag() >= intptr_t(FMDIChildEntries.size()) || !GetMyParentForm()) return;
  TCustomForm* f = FMDIChildEntries[size_t(m->Tag())].second;
  if (!f || !f->CanFocus()) return;
  // A child of the frame's client window is brought forward as the focus comes to it.
  if (TCustomForm* frame = GetMyParentForm(); frame && f->FormStyle() == fsMDIChild && frame->ClientHandle())
    SendMessage(frame->ClientHandle(), WM_MDIACTIVATE, WPARAM(f->Handle()), 0);
  f->SetFocus();
}

// ---- merging a child's menu --------------------------------------------------------------
void TDizCustomToolBar::MergeMenu(TMenu* Value) {
  if (Value && FMenu) {
    if (Value == FMergedMenu || FMergedMenu == FMenu) return;
    DeleteMergedMenuItems();
    FMergedMenu = Value;
    AddMergedMenuItems();
    Value->FreeNotification(this);
    return;
  }
  DeleteMergedMenuItems();
  FMergedMenu = nullptr;
}

void TDizCustomToolBar::UnmergeMenu(TMenu* Value) {
  if (Value && Value == FMergedMenu) MergeMenu(nullptr);
}

void TDizCustomToolBar::AddMergedMenuItems() {
  if (!FMergedMenu) return;
  std::vector<TVivIzizEzuMenuButton*> used;
  TMenuItem* items = FMergedMenu->Items();
  for (int i = 0; i < items->Count(); ++i) {
    TMenuItem* item = items->Items(i);
    TVivIzizEzuMenuButton* taker = nullptr;
    if (item->GroupIndex() != 0)
      for (int j = 0; j < GetToolBarControlCount() && !taker; ++j) {
        auto* b = dynamic_cast<TVivIzizEzuMenuButton*>(GetToolBarControls(j));
        if (b && b->MadeForMenu && b->MenuItem() && b->MenuItem()->GroupIndex() == item->GroupIndex() &&
            std::find(used.begin(), used.end(), b) == used.end())
          taker = b;
      }
    if (taker) {
      used.push_back(taker);
      taker->SetMenuItem(item);
      taker->MergedTag = 1;
      continue;
    }
    auto* b = new TVivIzizEzuMenuButton(this);
    try {
      b->SetGrouped(true);
      b->SetParent(this);
      b->SetShowCaption(true);
      b->SetMenuItem(item);
      b->MergedTag = 1;
      b->SetAutoSize(true);
    } catch (...) {
      delete b;
      throw;
    }
  }
}

void TDizCustomToolBar::DeleteMergedMenuItems() {
  for (int i = GetToolBarControlCount() - 1; i >= 0; --i)
    if (auto* b = dynamic_cast<TVivIzizEzuMenuButton*>(GetToolBarControls(i)); b && b->MergedTag == 1) delete b;
  UpdateMenu();
}

void TDizCustomToolBar::ForgetMenuBarComponent(TComponent* AComponent, bool Destroying) {
  std::erase_if(FMDIChildEntries, [&](const auto& e) { return e.second == AComponent; });
  std::erase_if(FTempWindowMenuItems, [&](TMenuItem* m) { return static_cast<TComponent*>(m) == AComponent; });
  if (AComponent != FMergedMenu || !FMergedMenu) return;
  FMergedMenu = nullptr;
  if (!Destroying) DeleteMergedMenuItems();
}

}  // namespace VivIzizEzu
