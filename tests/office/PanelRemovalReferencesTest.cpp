// A stored form of a panel group, its panels and a panel beside it, all referring to an image
// list, a picture container, a styler and a pop-up menu of the same form, freed in pieces in
// every order: panels and groups hear only the removals of what they are linked with, so
// whatever goes first, each component that referred to it forgets it before it is freed,
// and the rest of the form still paints, takes clicks and is freed whole without touching
// freed memory.
#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>

#include "foundation/PictureContainer.h"
#include "office/RavUvure.h"
#include "platform/backend/Headless.h"
#include "platform/backend/Robot.h"
#include "platform/vcl/Filer.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/Graphics.h"
#include "platform/vcl/Menus.h"
#include "platform/vcl/TypInfo.h"

namespace {

// A panel's references as the form stores them, at a given place.
std::string PanelText(const char* Name, int Left, int Top, const char* Indent) {
  const std::string in = Indent;
  return in + "object " + Name + ": TRavUvure\n" + in + "  Left = " + std::to_string(Left) + "\n" + in +
         "  Top = " + std::to_string(Top) + "\n" + in + "  Width = 200\n" + in + "  Height = 60\n" + in +
         "  PictureContainer = Pictures\n" + in + "  Styler = Styler\n" + in +
         "  PopupMenu = Menu\n" + in + "  Caption.Visible = True\n" + in + "  Text = 'body'\n" + in + "end\n";
}

std::string FormText() {
  return "object F: TForm\n  ClientWidth = 600\n  ClientHeight = 400\n"
         "  object Group: TRavUvureGroup\n    Left = 0\n    Top = 0\n    Width = 300\n    Height = 380\n"
         "    Styler = Styler\n    PopupMenu = Menu\n    Caption.Visible = True\n" +
         PanelText("P1", 8, 8, "    ") + PanelText("P2", 8, 80, "    ") + PanelText("P3", 8, 152, "    ") +
         "  end\n" + PanelText("Lone", 320, 8, "  ") +
         "  object Pictures: TPictureContainer\n  end\n"
         "  object Styler: TRavUvureStyler\n  end\n"
         "  object Menu: TPopupMenu\n    object Item: TMenuItem\n      Caption = 'i'\n    end\n  end\n"
         "end\n";
}

class PanelRemovalReferencesTest : public ::testing::Test {
protected:
  PanelRemovalReferencesTest() {
    Application->Restart();
    RegisterClasses({TPictureContainer::StaticClass(), TPopupMenu::StaticClass(),
                     TMenuItem::StaticClass()});
  }
  ~PanelRemovalReferencesTest() override { Application->Restart(); }
  THeadlessScope scope;
};

void CollectAlive(TComponent* C, std::set<const void*>& Alive) {
  Alive.insert(C);
  for (TComponent* c : C->ComponentList()) CollectAlive(c, Alive);
}

template <class T>
T* Find(TForm* F, const char* Name) {
  return dynamic_cast<T*>(F->FindComponent(Name));
}

const char* const kPanels[] = {"Group", "P1", "P2", "P3", "Lone"};

// What the form's survivors refer to is null or alive; the group lists only live panels.
void ExpectNoStaleReference(TForm* F, const std::string& Case) {
  std::set<const void*> alive;
  CollectAlive(F, alive);
  auto check = [&](const void* Ref, const std::string& What) {
    EXPECT_TRUE(!Ref || alive.count(Ref)) << Case << ": " << What << " refers to a freed component";
  };
  for (const char* name : kPanels)
    if (auto* p = Find<TCustomRavUvure>(F, name)) {
      check(p->Images(), std::string(name) + ".Images");
      check(p->PictureContainer(), std::string(name) + ".PictureContainer");
      check(p->Styler(), std::string(name) + ".Styler");
      check(p->PopupMenu(), std::string(name) + ".PopupMenu");
    }
  if (auto* group = Find<TRavUvureGroup>(F, "Group"))
    for (int i = 0; i < group->PanelCount(); ++i) check(group->Panels(i), "Group's panel");
}

// The user goes on with what is left: the form repaints, a click on each panel's caption
// strip and body.
void UseForm(TForm* F) {
  F->Invalidate();
  for (const char* name : kPanels)
    if (auto* p = Find<TCustomRavUvure>(F, name); p && p->HandleAllocated()) p->Invalidate();
  Application->ProcessMessages();
  TRobot robot;
  for (const char* name : kPanels)
    if (auto* p = Find<TCustomRavUvure>(F, name); p && p->HandleAllocated()) {
      robot.Click(p->Handle(), 20, 6);
      robot.Click(p->Handle(), 20, 40);
      Application->ProcessMessages();
    }
}

TEST_F(PanelRemovalReferencesTest, WhateverGoesFirstNoSurvivorRefersToIt) {
  struct Case {
    const char* First;  // the component freed first; "" frees the form alone
    bool RemovedFirst;  // taken from its owner before it is freed
    std::function<void(TForm*)> Expect;
  };
  auto panelsLeft = [](TForm* f) { return Find<TRavUvureGroup>(f, "Group")->PanelCount(); };
  auto forgot = [](const char* What) {
    return [What](TForm* f) {
      for (const char* name : kPanels) {
        auto* p = Find<TCustomRavUvure>(f, name);
        const std::string w = What;
        const void* ref = w == "Images" ? static_cast<const void*>(p->Images())
                          : w == "Pictures" ? static_cast<const void*>(p->PictureContainer())
                          : w == "Styler" ? static_cast<const void*>(p->Styler())
                                          : static_cast<const void*>(p->PopupMenu());
        EXPECT_EQ(ref, nullptr) << name << " still refers to " << What;
      }
    };
  };
  const Case cases[] = {
      {"", false, nullptr},
      {"P1", false,
       [&](TForm* f) {
         ASSERT_EQ(panelsLeft(f), 2);
         EXPECT_EQ(Find<TRavUvureGroup>(f, "Group")->Panels(0), Find<TCustomRavUvure>(f, "P2"));
       }},
      {"P2", false, [&](TForm* f) { EXPECT_EQ(panelsLeft(f), 2); }},
      {"P3", false, [&](TForm* f) { EXPECT_EQ(panelsLeft(f), 2); }},
      {"P3", true, [&](TForm* f) { EXPECT_EQ(panelsLeft(f), 2); }},
      {"Group", false, [](TForm* f) { EXPECT_EQ(f->FindComponent("P1"), nullptr); }},
      {"Lone", false, nullptr},
      {"Images", false, forgot("Images")},
      {"Images", true, forgot("Images")},
      {"Pictures", false, forgot("Pictures")},
      {"Pictures", true, forgot("Pictures")},
      {"Styler", false, forgot("Styler")},
      {"Styler", true, forgot("Styler")},
      {"Menu", false, forgot("Menu")},
      {"Menu", true, forgot("Menu")},
      {"Item", false, nullptr},
  };
  for (const Case& c : cases) {
    const std::string label = std::string(c.First[0] ? c.First : "the form") + (c.RemovedFirst ? " removed, then" : "");
    auto* form = new TForm(nullptr);
    ReadComponentFromText(FormText(), form);
    // An image list on the form, shared by every panel.
    auto* images = new TImageList(form);
    images->SetName("Images");
    for (const char* name : kPanels) Find<TCustomRavUvure>(form, name)->SetImages(images);
    form->Show();
    Application->ProcessMessages();
    ASSERT_EQ(panelsLeft(form), 3) << label;
    for (const char* name : kPanels) {
      auto* p = Find<TCustomRavUvure>(form, name);
      ASSERT_NE(p, nullptr) << label;
      ASSERT_NE(p->Styler(), nullptr) << label << " " << name;
      ASSERT_NE(p->PopupMenu(), nullptr) << label << " " << name;
    }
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
