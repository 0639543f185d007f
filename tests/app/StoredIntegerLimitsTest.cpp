// Every control class of the library read from a stored form with each of its published
// integers (its bounds aside), and those of the objects it holds, at the lowest and at the
// highest integer, then shown, made
// small and large and repainted, or given the keys, wheel turns and clicks a user gives it.
// A value a component refuses may fail the reading with the reader's message; a crash, a
// sanitizer report (an overflow in a layout, paint or step sum), a hang or an error after the
// reading is a fault.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <exception>
#include <functional>
#include <string>
#include <vector>

#include "LibrarySweep.h"
#include "app/LibraryClasses.h"
#include "platform/backend/Headless.h"
#include "platform/backend/Robot.h"
#include "platform/rtl/Exceptions.h"
#include "platform/vcl/Filer.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/Graphics.h"
#include "platform/vcl/TypInfo.h"

namespace {

// The integers swept: every writable one but the bounds; for input, also not the colours
// and cursors (integers written by name), Tag and HelpContext, which no key or click reads.
bool IsSweptInteger(const TPropInfo* p, bool ForInput) {
  if (p->ReadOnly || (p->Kind != tkInteger && p->Kind != tkInt64) || !p->SetOrd) return false;
  for (const char* bound : {"Left", "Top", "Width", "Height", "ClientWidth", "ClientHeight"})
    if (p->Name == bound) return false;
  return !ForInput || (!p->Consts && p->Name != "Tag" && p->Name != "HelpContext");
}

// An integer swept: what names it in a message, and its stored lines for a value.
struct TSweptInteger {
  std::string Name;
  std::function<std::string(long long)> Lines;
};

// The integers swept on Control: its own; those of the objects it holds as values (its font,
// constraints, appearances), one level down; and those of an item of each collection it
// holds, the item stored ahead of a plain one. For input, the fonts' and constraints' are
// left out: no key or click reads them other than a paint does.
std::vector<TSweptInteger> SweptIntegers(TComponent* Control, bool ForInput) {
  std::vector<TSweptInteger> swept;
  for (const TPropInfo* p : GetPropList(Control->ClassType())) {
    const std::string name = p->Name;
    if (IsSweptInteger(p, ForInput))
      swept.push_back({name, [name](long long v) { return "    " + name + " = " + std::to_string(v) + "\n"; }});
    if (p->Kind != tkClass || p->IsReference || !p->GetObj) continue;
    TObject* held = p->GetObj(Control);
    if (!held || dynamic_cast<TComponent*>(held)) continue;
    if (ForInput && (dynamic_cast<TFont*>(held) || dynamic_cast<TSizeConstraints*>(held))) continue;
    if (auto* items = dynamic_cast<TCollection*>(held)) {
      for (const TPropInfo* q : GetPropList(items->ItemClass().Class))
        if (IsSweptInteger(q, ForInput)) {
          const std::string item = q->Name;
          swept.push_back({name + "[0]." + item, [name, item](long long v) {
                             return "    " + name + " = <\n      item\n        " + item + " = " + std::to_string(v) +
                                    "\n      end\n      item\n      end>\n";
                           }});
        }
      continue;
    }
    for (const TPropInfo* q : GetPropList(held->ClassType()))
      if (IsSweptInteger(q, ForInput)) {
        const std::string path = name + "." + q->Name;
        swept.push_back({path, [path](long long v) { return "    " + path + " = " + std::to_string(v) + "\n"; }});
      }
  }
  return swept;
}

// Calls Use on a shown form holding one control of each class that sits on a plain form,
// read with one of its integers at one of the limits, for every such integer and limit; the
// number of forms used.
int ForEachControlAtTheLimits(THeadlessScope& Scope, bool ForInput, const std::function<void(TForm*, TControl*)>& Use) {
  auto formText = [](TClass cls, const std::string& value) {
    return "object F: TForm\n  Left = 10\n  Top = 10\n  ClientWidth = 500\n  ClientHeight = 400\n  object X: " +
           std::string(cls->Name) + "\n    Left = 8\n    Top = 8\n    Width = 200\n    Height = 100\n" + value +
           "  end\nend\n";
  };
  int used = 0;
  for (TClass cls : LibraryControlClasses()) {
    // Classes that sit only on their own containers (pages, the quick-access bar) are left out.
    std::vector<TSweptInteger> swept;
    try {
      TForm plain(nullptr);
      ReadComponentFromText(formText(cls, ""), &plain);
      swept = SweptIntegers(plain.FindComponent("X"), ForInput);
    } catch (const std::exception&) {
      continue;
    }
    for (const TSweptInteger& integer : swept) {
      for (long long value : {(long long)INT_MIN, (long long)INT_MAX}) {
        const std::string what = std::string(cls->Name) + "." + integer.Name + " = " + std::to_string(value);
        SCOPED_TRACE(what);
        auto* form = new TForm(nullptr);
        bool read = false;
        try {
          ReadComponentFromText(formText(cls, integer.Lines(value)), form);
          read = true;
        } catch (const std::exception& e) {
          // Refused by the component: the reader says which value of which component.
          EXPECT_NE(std::string(e.what()).find("Error reading X."), std::string::npos) << e.what();
        }
        if (read) {
          try {
            ++used;
            form->Show();
            Application->ProcessMessages();
            Scope.Backend().Pump();
            Use(form, static_cast<TControl*>(form->FindComponent("X")));
            Application->ProcessMessages();
            Scope.Backend().Pump();
          } catch (const std::exception& e) {
            ADD_FAILURE() << what << " raised once read: " << e.what();
          }
        }
        delete form;
        Application->ProcessMessages();
        Scope.Backend().Pump();
      }
    }
  }
  return used;
}

// An error an event handler lets escape is shown by the application in a message box; here
// it fails the sweep instead.
class TEscapedErrors {
public:
  TEscapedErrors() {
    Application->OnException = [](TObject*, const Exception& E) { ADD_FAILURE() << "escaped: " << E.Message(); };
  }
  ~TEscapedErrors() { Application->OnException = nullptr; }
};

TEST(StoredIntegerLimitsPaint, EveryControlShowsResizesAndPaintsWithEveryIntegerAtTheLimits) {
  THeadlessScope scope;
  RegisterLibraryClasses();
  TEscapedErrors errors;
  const int used = ForEachControlAtTheLimits(scope, false, [&](TForm* form, TControl*) {
    for (int size : {40, 1200}) {
      form->SetBounds(10, 10, size, size * 3 / 4);
      Application->ProcessMessages();
      scope.Backend().Pump();
    }
  });
  EXPECT_GT(used, 1000);
}

TEST(StoredIntegerLimitsInput, EveryControlTakesKeysWheelAndClicksWithEveryIntegerAtTheLimits) {
  THeadlessScope scope;
  RegisterLibraryClasses();
  TEscapedErrors errors;
  const int used = ForEachControlAtTheLimits(scope, true, [&](TForm* form, TControl* c) {
    TRobot robot;
    const HWND h = form->Handle();
    const int w = std::min(c->Width(), 200), ht = std::min(c->Height(), 100);
    const int cx = c->Left() + w / 2, cy = c->Top() + ht / 2;
    robot.Click(h, cx, cy);
    for (int vk : {VK_UP, VK_DOWN, VK_PRIOR, VK_NEXT, VK_HOME, VK_END, VK_RIGHT, VK_LEFT, VK_UP, VK_NEXT, VK_END,
                   VK_DOWN, VK_ADD, VK_SUBTRACT})
      robot.PressKey(vk);
    robot.Type("9");
    robot.PressKey(VK_RETURN);
    robot.Wheel(h, cx, cy, 3);
    robot.Wheel(h, cx, cy, -6);
    // The button parts at the right end: drop-down and spin buttons.
    robot.Click(h, c->Left() + w - 3, c->Top() + 3);
    robot.Click(h, c->Left() + w - 3, c->Top() + ht - 3);
    robot.PressKey(VK_ESCAPE);
    robot.DoubleClick(h, cx, cy);
    robot.PressKey(VK_ESCAPE);
  });
  EXPECT_GT(used, 500);
}

}  // namespace
