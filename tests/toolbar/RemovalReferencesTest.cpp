// A stored form of tool bars referring to one another and to menus, actions, image lists and
// stylers of the same form, freed in pieces in every order: whatever goes first, each
// component that referred to it forgets it before it is freed, and the rest of the form still
// paints, takes clicks and is freed whole without touching freed memory.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "platform/backend/Headless.h"
#include "platform/backend/Robot.h"
#include "platform/vcl/ActnList.h"
#include "platform/vcl/Filer.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/Graphics.h"
#include "platform/vcl/Menus.h"
#include "toolbar/DizDockPanel.h"
#include "toolbar/VivIzizEzuBar.h"
#include "toolbar/VivIzizEzuStylers.h"

namespace {

using namespace VivIzizEzu;

const char* kForm =
    "object F: TForm\n"
    "  ClientWidth = 600\n"
    "  ClientHeight = 300\n"
    "  object Dock: TDizDockPanel\n"
    "    Left = 0\n"
    "    Top = 0\n"
    "    Width = 600\n"
    "    Height = 2\n"
    "    Align = daTop\n"
    "    ToolBarStyler = Styler\n"
    "    object Bar: TVivIzizEzu\n"
    "      Left = 3\n"
    "      Top = 1\n"
    "      OptionMenu = Menu\n"
    "      PopupMenu = Menu\n"
    "      object Btn: TVivIzizEzuButton\n"
    "        Action = Act\n"
    "        DropDownMenu = Menu\n"
    "        PopupMenu = Menu\n"
    "        ShowCaption = True\n"
    "      end\n"
    "      object Other: TVivIzizEzuButton\n"
    "        Caption = 'o'\n"
    "        ShowCaption = True\n"
    "      end\n"
    "    end\n"
    "  end\n"
    "  object Plain: TVivIzizEzu\n"
    "    Left = 10\n"
    "    Top = 200\n"
    "    ToolBarStyler = Styler\n"
    "    PopupMenu = Menu\n"
    "    object Lone: TVivIzizEzuButton\n"
    "      Caption = 'l'\n"
    "      DropDownMenu = Menu\n"
    "    end\n"
    "  end\n"
    "  object Styler: TVivIzizEzuOfficeStyler\n"
    "  end\n"
    "  object Menu: TPopupMenu\n"
    "    object Item: TMenuItem\n"
    "      Caption = 'i'\n"
    "    end\n"
    "  end\n"
    "  object Actions: TActionList\n"
    "    object Act: TAction\n"
    "      Caption = 'a'\n"
    "    end\n"
    "  end\n"
    "end\n";

class RemovalReferencesTest : public ::testing::Test {
protected:
  RemovalReferencesTest() { Application->Restart(); }
  ~RemovalReferencesTest() override { Application->Restart(); }
  THeadlessScope scope;
};

// Every component still owned by the form (or by one it owns), by address.
void CollectAlive(TComponent* C, std::set<const TComponent*>& Alive) {
  Alive.insert(C);
  for (TComponent* c : C->ComponentList()) CollectAlive(c, Alive);
}

template <class T>
T* Find(TForm* F, const char* Name) {
  return dynamic_cast<T*>(F->FindComponent(Name));
}

// What the form's survivors refer to is null or alive.
void ExpectNoStaleReference(TForm* F, const std::string& Case) {
  std::set<const TComponent*> alive;
  CollectAlive(F, alive);
  auto check = [&](const TComponent* Ref, const char* What) {
    EXPECT_TRUE(!Ref || alive.count(Ref)) << Case << ": " << What << " refers to a freed component";
  };
  if (auto* dock = Find<TDizDockPanel>(F, "Dock")) {
    check(dock->ToolBarStyler(), "Dock.ToolBarStyler");
    check(dock->PopupMenu(), "Dock.PopupMenu");
    for (int i = 0; i < dock->GetVivIzizEzuCount(); ++i) check(dock->GetVivIzizEzus(i), "Dock's tool bar");
  }
  for (const char* name : {"Bar", "Plain"})
    if (auto* bar = Find<TVivIzizEzu>(F, name)) {
      check(bar->ToolBarStyler(), "ToolBarStyler");
      check(bar->StylerInForce(), "StylerInForce");
      check(bar->OptionMenu(), "OptionMenu");
      check(bar->PopupMenu(), "PopupMenu");
      check(bar->Images(), "Images");
      for (int i = 0; i < bar->GetToolBarControlCount(); ++i) check(bar->GetToolBarControls(i), "bar's control");
    }
  for (const char* name : {"Btn", "Other", "Lone"})
    if (auto* btn = Find<TVivIzizEzuButton>(F, name)) {
      check(btn->DropDownMenu(), "DropDownMenu");
      check(btn->PopupMenu(), "Button.PopupMenu");
      check(btn->Action(), "Action");
    }
}

// The user goes on with what is left: the form repaints, a click on each remaining button.
void UseForm(TForm* F) {
  F->Invalidate();
  for (TComponent* c : F->ComponentList())
    if (auto* w = dynamic_cast<TWinControl*>(c); w && w->HandleAllocated()) w->Invalidate();
  Application->ProcessMessages();
  TRobot robot;
  for (const char* name : {"Other", "Lone"})
    if (auto* b = Find<TControl>(F, name); b && b->Parent() && b->Parent()->HandleAllocated())
      robot.Click(b->Parent()->Handle(), b->Left() + 3, b->Top() + 3);
  Application->ProcessMessages();
}

TEST_F(RemovalReferencesTest, WhateverGoesFirstNoSurvivorRefersToIt) {
  struct Case {
    const char* First;    // the component freed first; "" frees the form alone
    bool RemovedFirst;    // taken from its owner before it is freed
    std::function<void(TForm*)> Expect;
  };
  const Case cases[] = {
      {"", false, nullptr},
      {"Btn", false, [](TForm* f) { EXPECT_EQ(Find<TVivIzizEzu>(f, "Bar")->GetToolBarControlCount(), 1); }},
      {"Bar", false, [](TForm* f) { EXPECT_EQ(Find<TDizDockPanel>(f, "Dock")->GetVivIzizEzuCount(), 0); }},
      {"Dock", false, nullptr},
      {"Plain", false, nullptr},
      {"Menu", false,
       [](TForm* f) {
         EXPECT_EQ(Find<TVivIzizEzuButton>(f, "Btn")->DropDownMenu(), nullptr);
         EXPECT_EQ(Find<TVivIzizEzuButton>(f, "Lone")->DropDownMenu(), nullptr);
         EXPECT_EQ(Find<TVivIzizEzu>(f, "Bar")->OptionMenu(), nullptr);
         EXPECT_EQ(Find<TVivIzizEzu>(f, "Plain")->PopupMenu(), nullptr);
       }},
      {"Menu", true, nullptr},
      {"Item", false, nullptr},
      {"Styler", false,
       [](TForm* f) {
         EXPECT_EQ(Find<TDizDockPanel>(f, "Dock")->ToolBarStyler(), nullptr);
         EXPECT_EQ(Find<TVivIzizEzu>(f, "Plain")->ToolBarStyler(), nullptr);
       }},
      {"Styler", true, nullptr},
      {"Act", false, [](TForm* f) { EXPECT_EQ(Find<TVivIzizEzuButton>(f, "Btn")->Action(), nullptr); }},
      {"Actions", false, nullptr},  // the action belongs to the form: it stays
      {"Actions", true, nullptr},
      {"Images", false, [](TForm* f) { EXPECT_EQ(Find<TVivIzizEzu>(f, "Bar")->Images(), nullptr); }},
      {"Images", true, nullptr},
  };
  for (const Case& c : cases) {
    const std::string label = std::string(c.First[0] ? c.First : "the form") + (c.RemovedFirst ? " removed, then" : "");
    auto* form = new TForm(nullptr);
    ReadComponentFromText(kForm, form);
    // An image list on the form, shared by both bars.
    auto* images = new TImageList(form);
    images->SetName("Images");
    Find<TVivIzizEzu>(form, "Bar")->SetImages(images);
    Find<TVivIzizEzu>(form, "Plain")->SetImages(images);
    form->Show();
    Application->ProcessMessages();
    ExpectNoStaleReference(form, label + " (as read)");
    if (c.First[0]) {
      TComponent* first = form->FindComponent(c.First);
      ASSERT_NE(first, nullptr) << label;
      if (c.RemovedFirst) first->Owner()->RemoveComponent(first);
      delete first;
      ExpectNoStaleReference(form, label);
      if (c.Expect) c.Expect(form);
      UseForm(form);
    }
    delete form;
  }
}

}  // namespace
