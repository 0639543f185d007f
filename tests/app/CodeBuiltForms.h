#pragma once
// Forms built in code, through the stored-form writer and reader: a case builds components
// on a form the way a program does (owner the form, parents set, pages, panels and items
// added through the components' own members); the form is written, read into a fresh form
// of its class and written again. Both writings must be the same text, the binary form
// must read to it as well, the fresh form must hold the same components with the same
// owners and parents, and the case's own checks (references, lists) must hold on it.
//
// Each case runs with a form that has no owner and with one owned by another component
// (as the application owns the program's forms): references are named from the form in
// both.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "platform/rtl/Streams.h"
#include "platform/vcl/Controls.h"
#include "platform/vcl/Filer.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/TypInfo.h"

struct TCodeBuiltFormCase {
  const char* Name;
  std::function<void(TForm& Form)> Build;
  std::function<void(TForm& Copy)> Check;
  TClass FormClass = nullptr;  // TForm when none
};

// A component of a case: owned by Owner, named, and placed on Parent when it is a control.
template <class T>
T* CodeBuiltMake(TComponent& Owner, const char* Name, TWinControl* Parent) {
  auto* c = new T(&Owner);
  c->SetName(Name);
  if constexpr (std::is_base_of_v<TControl, T>) c->SetParent(Parent);
  return c;
}

// The component named Name on the form read back, of class T (a failure when there is none).
template <class T>
T* CodeBuiltFind(TForm& Form, const char* Name) {
  auto* c = dynamic_cast<T*>(Form.FindComponent(Name));
  EXPECT_NE(c, nullptr) << Name;
  return c;
}

// The components the root owns and the named ones their components own, at any depth, as
// "owner path/name:class in parent", sorted: owners and parents that differ after reading
// show as different lines. Unnamed components a component makes for itself (buttons of
// its own, which come and go with its layout) are not stored and left out. Pages and
// panels a pager or group makes (owned by it, in the list it writes as its children) are
// listed as the reader owns them: by the pager's owner.
inline bool CodeBuiltStoredChild(TComponent* Owner, TComponent* C, TComponent* Root) {
  bool stored = false;
  Owner->GetChildren([&](TComponent* Child) { stored = stored || Child == C; }, Root);
  return stored;
}

inline void CodeBuiltOutline(TComponent* Root, TComponent* Owner, const std::string& Path, const std::string& OwnerPath,
                             std::vector<std::string>& Out) {
  for (TComponent* c : Owner->ComponentList()) {
    const bool asOwners = !Path.empty() && CodeBuiltStoredChild(Owner, c, Root);
    if (c->Name().empty() && !Path.empty() && !asOwners) continue;
    const std::string name = c->Name().empty() ? std::string("?") : std::string(c->Name());
    const std::string at = asOwners ? OwnerPath : Path;
    std::string line = at + "/" + name + ":" + c->ClassName();
    if (auto* control = dynamic_cast<TControl*>(c); control && control->Parent()) {
      TWinControl* p = control->Parent();
      line += " in " + (p->Name().empty() ? std::string(p->ClassName()) : std::string(p->Name()));
    }
    Out.push_back(line);
    CodeBuiltOutline(Root, c, at + "/" + name, at, Out);
  }
}

inline std::vector<std::string> CodeBuiltOutline(TComponent* Root) {
  std::vector<std::string> out;
  CodeBuiltOutline(Root, Root, "", "", out);
  std::sort(out.begin(), out.end());
  return out;
}

// The lines where two stored forms differ (the same leading and trailing lines cut off),
// empty when they are the same.
inline std::string CodeBuiltTextDifference(const std::string& Want, const std::string& Got) {
  auto lines = [](const std::string& Text) {
    std::vector<std::string> out;
    size_t start = 0;
    for (size_t end; (end = Text.find('\n', start)) != std::string::npos; start = end + 1)
      out.push_back(Text.substr(start, end - start));
    if (start < Text.size()) out.push_back(Text.substr(start));
    return out;
  };
  const std::vector<std::string> a = lines(Want), b = lines(Got);
  if (a == b) return {};
  size_t head = 0, tail = 0;
  while (head < a.size() && head < b.size() && a[head] == b[head]) ++head;
  while (tail < a.size() - head && tail < b.size() - head && a[a.size() - 1 - tail] == b[b.size() - 1 - tail]) ++tail;
  std::string out = "from line " + std::to_string(head + 1) + ", written first:\n";
  for (size_t i = head; i < a.size() - tail; ++i) out += "  " + a[i] + "\n";
  out += "written after reading:\n";
  for (size_t i = head; i < b.size() - tail; ++i) out += "  " + b[i] + "\n";
  return out;
}

inline void RunCodeBuiltFormCase(const TCodeBuiltFormCase& Case) {
  SCOPED_TRACE(Case.Name);
  const TClass cls = Case.FormClass ? Case.FormClass : TForm::StaticClass();
  for (bool owned : {false, true}) {
    SCOPED_TRACE(owned ? "form with an owner" : "form without an owner");
    // Each form has an owner of its own: the copies bear the same name.
    TComponent application(nullptr), textApplication(nullptr), binaryApplication(nullptr);
    auto make = [&](TComponent& Owner) {
      return std::unique_ptr<TForm>(static_cast<TForm*>(CreateComponentOfClass(cls, owned ? &Owner : nullptr)));
    };
    std::unique_ptr<TForm> form = make(application);
    form->SetName("F");
    Case.Build(*form);
    const std::string text = WriteComponentToText(form.get());

    std::unique_ptr<TForm> copy = make(textApplication);
    try {
      ReadComponentFromText(text, copy.get());
    } catch (const Exception& e) {
      ADD_FAILURE() << "reading the written form failed: " << e.Message() << "\n" << text;
      continue;
    }
    EXPECT_EQ(CodeBuiltTextDifference(text, WriteComponentToText(copy.get())), "");
    const std::vector<std::string> built = CodeBuiltOutline(form.get()), read = CodeBuiltOutline(copy.get());
    std::vector<std::string> lost, gained;
    std::set_difference(built.begin(), built.end(), read.begin(), read.end(), std::back_inserter(lost));
    std::set_difference(read.begin(), read.end(), built.begin(), built.end(), std::back_inserter(gained));
    EXPECT_EQ(lost, std::vector<std::string>()) << "components built but not read back";
    EXPECT_EQ(gained, std::vector<std::string>()) << "components read back but not built";
    if (Case.Check) Case.Check(*copy);

    std::unique_ptr<TForm> binaryCopy = make(binaryApplication);
    TMemoryStream stream;
    WriteComponent(stream, form.get());
    stream.SetPosition(0);
    try {
      ReadComponent(stream, binaryCopy.get());
    } catch (const Exception& e) {
      ADD_FAILURE() << "reading the binary form failed: " << e.Message();
      continue;
    }
    EXPECT_EQ(CodeBuiltTextDifference(text, WriteComponentToText(binaryCopy.get())), "") << "binary form";
  }
}
