// Every component of the library in stored forms: one explicit registration makes every
// class nameable in a freshly started process, and every published value of every
// component survives a text and a binary form.
//
// The fresh-process check runs this test binary again (filtered to one child test) with
// the form to read in a file: the child process starts with nothing registered (no
// registration runs from static initialisers), calls RegisterLibraryClasses as the program
// does, finds every class by name before any class is used in code, reads the form and
// writes back what it read.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "app/LibraryClasses.h"
#include "platform/backend/Headless.h"
#include "platform/rtl/Streams.h"
#include "platform/vcl/Filer.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/TypInfo.h"
#include "editors/DizColorSelector.h"
#include "grid/VezIdid.h"
#include "grid/ZevEditBtn.h"
#include "platform/gdi/Drawing.h"
#include "office/RavUvure.h"
#include "toolbar/VivIzizEzuForm.h"
#include "tests/support/TempFolder.h"

extern char** environ;

namespace {

// The form that holds the components; its handler is bound to events by method name.
class TLibraryProbeForm : public TForm {
  LORM_PUBLISHED(TLibraryProbeForm, TForm)
public:
  explicit TLibraryProbeForm(TComponent* AOwner) : TForm(AOwner) {}
  void ProbeNotify(TObject*) { ++Notified; }
  int Notified = 0;
};

}  // namespace

void TLibraryProbeForm::Publish(TClassBuilder<TLibraryProbeForm>& P) {
  P.Handler("ProbeNotify", &TLibraryProbeForm::ProbeNotify);
}

namespace {

// Every component class of the library a stored form may name, written out by hand from the
// classes the library documents (not from what happens to be registered): the fresh process
// must find each of them by name right after the library's registration.
const char* const kLibraryComponentClasses[] = {
    // spin edits, combos and drop-down editors
    "TDizSpinEdit", "TDizMaskSpinEdit", "TDizSpinButton", "TDizTimerSpeedButton", "TZevSpinEdit", "TDEAComboBox",
    "TDizColGrid", "TDizDropDown", "TDizMultiColumnDropDown", "TDizTrackBarDropDown", "TDizMemoDropDown",
    "TDizImagePickerDropDown", "TDizDetailDropDown", "TDizColorPickerDropDown", "TDizTimePickerDropDown",
    "TDizCalculatorDropdown", "TDizDateTimePicker", "TDizWatch", "TDizCustomItemSelector", "TDizHeader",
    "TDizFooter", "TDizButton", "TDropDownEditButton", "TDizDropDownSpeedButton", "TDizButtonPanel",
    // the colour picker's pop-up contents
    "TCustomColorSelector", "TDizColorCubePanel", "TDizColorSpectrumPanel",
    // grid family
    "TDavEvadurAvuz", "TBaseGrid", "TVezIdidButton", "TPopupButton", "TVezIdidUndoRedo", "TEditLink", "TZevEditBtn",
    "TZevUnitEditBtn", "TDizSpeedButton", "TZevUniEdit", "TZevUniMemo", "TZevEditButton", "TZevUniEditBtn",
    "TDEAUniComboBox",
    // menus and glow buttons
    "TDovAvarOrodez", "TDBDovAvarOrodez", "TRadUdirEtyler", "TZedIvadOfficeStyler", "TZedIvadFantasyStyler",
    "TRerAvideReva", "TVerOvizEzur", "TShortCutHintWindow", "TNotifierWindow",
    // tool bars and ribbon
    "TDizDockPanel", "TVivIzizEzu", "TVivIzizEzuButton", "TVivIzizEzuSeparator", "TVivIzizEzuMenuButton",
    "TDizGlowMenuButton", "TVivIzizEzuContainer", "TVivIzizEzuOfficeStyler", "TVivIzizEzuFantasyStyler",
    "TVivIzizEzuCustomizer", "TVivIzizEzuPager", "TDizPage", "TDBVivIzizEzuButton", "TDizQuickAccessToolBar",
    "TVivIzizEzuWindow", "TVivIzizEzuForm",
    // office controls
    "TDizOfficeCheckBox", "TDizOfficeRadioButton", "TDizGroupButton", "TGroupCheck", "TDizOfficeRadioGroup",
    "TDizOfficeCheckGroup", "TDizOfficeImage", "TDizOfficeStatusBar", "TDizOfficeStatusBarOfficeStyler",
    "TDizOfficeStatusBarFantasyStyler", "TRavUvure", "TRavUvureGroup", "TRavUvureStyler", "TDizOfficePage",
    "TZorOzirazIrezi", "TZorOzirazIreziOfficeStyler", "TZorOzirazIreziFantasyStyler", "TDizGroupBox",
    // foundation and label
    "TDizFormStyler", "TDizAppStyler", "TPictureContainer", "THTMLImage", "TVxBehaviorLabel",
    // the control-message layer's published twins: of its five base classes, then of the
    // seventeen standard controls it is placed over
    "TVxExPubControl", "TVxExPubGraphicControl", "TVxExPubWinControl", "TVxExPubCustomControl",
    "TVxExPubHintWindow", "TVxExPubCustomGroupBox", "TVxExPubCustomLabel", "TVxExPubLabel", "TVxExPubCustomEdit",
    "TVxExPubCustomMemo", "TVxExPubCustomCombo", "TVxExPubCustomComboBox", "TVxExPubButtonControl",
    "TVxExPubButton", "TVxExPubCustomCheckBox", "TVxExPubRadioButton", "TVxExPubCustomListBox",
    "TVxExPubScrollBar", "TVxExPubGroupBox", "TVxExPubCheckBox", "TVxExPubCustomStaticText",
    "TVxExPubStaticText",
};

bool IsFormClass(TClass c) { return ClassInheritsFrom(c, TCustomForm::StaticClass()); }

// The registered component classes a form can create.
std::vector<TClass> CreatableComponentClasses() {
  std::vector<TClass> out;
  for (TClass c : GetRegisteredClasses()) {
    if (!ClassInheritsFrom(c, TComponent::StaticClass())) continue;
    const TClassTypeInfo* info = GetTypeInfo(c);
    if (info && info->CreateComponent) out.push_back(c);
  }
  return out;
}

// ---------------------------------------------------------------------------------------
// Values that differ from a property's current one, chosen by the property's type.

// Every published bitmap gets a small picture, every published picture the same as a PNG;
// true when the property is one. The navigator button keeps its picture empty: loaded with
// one, it clears its glyphs to draw the picture instead (tested with the button).
bool GiveSmallPicture(TObject* Instance, const TPropInfo* Prop) {
  TObject* o = GetObjectProp(Instance, Prop);
  if (Instance->InheritsFrom("TDBVivIzizEzuButton") && Prop->Name == "Picture") return true;
  TRawImage image(3, 2);
  for (int i = 0; i < 6; ++i)
    image.Pixels[std::size_t(i)] = MakeArgb(i == 0 ? 128 : 255, std::uint8_t(40 * i), std::uint8_t(200 - 30 * i), 7);
  TPngImage png;
  png.SetRawImage(image);
  if (auto* bitmap = dynamic_cast<TBitmap*>(o)) bitmap->LoadFromRawImage(image);
  else if (auto* picture = dynamic_cast<TPicture*>(o)) picture->SetGraphic(&png);
  else return false;
  return true;
}
// A bitmap or a picture as its graphic's class, size and pixels.
std::string PictureText(TObject* o) {
  auto* picture = dynamic_cast<TPicture*>(o);
  TGraphic* g = picture ? picture->GetGraphic() : dynamic_cast<TGraphic*>(o);
  if (!g) return "none";
  const TRawImage image = g->ToRawImage();
  std::string s = std::string(g->ClassName()) + " " + std::to_string(image.Width) + "x" + std::to_string(image.Height);
  for (std::uint32_t pixel : image.Pixels) s += " " + std::to_string(pixel);
  return s;
}

bool IsSkippedObject(TObject* o) {
  // Collections and the other graphics have no fixed set of values to change; their items
  // round-trip in the tests of their own classes.
  return !o || o->InheritsFrom("TCollection") || o->InheritsFrom("TGraphic") || o->InheritsFrom("TPicture");
}

// The framework's own classes: their layout and look properties (bounds, alignment, fonts,
// borders) are the framework's and tested with it; of what they publish, only the values
// below change here, the rest of every published value is the library's.
bool IsFrameworkClass(TClass c) {
  static const std::set<std::string> names = {
      "TPersistent", "TComponent", "TControl", "TWinControl", "TCustomControl", "TGraphicControl",
      "TScrollingWinControl", "TCustomEdit", "TCustomMaskEdit", "TCustomMemo", "TCustomListBox",
      "TCustomComboBox", "TCustomGrid", "TCustomDrawGrid", "TDrawGrid", "TStringGrid", "TButtonControl",
      "TCustomButton", "TButton", "TCustomCheckBox", "TCheckBox", "TCustomGroupBox", "TCustomPanel", "TPanel",
      "TSpeedButton", "TCustomLabel", "TCustomForm", "TForm", "THintWindow", "TScrollBox", "TCustomRichEdit",
      "TRichEdit", "TMenu", "TPopupMenu", "TMainMenu", "TTrackBar", "TScrollBar", "TCustomStaticText",
      "TImage", "TShape", "TBevel", "TTimer", "TEdit", "TMaskEdit", "TMemo", "TComboBox", "TListBox",
      "TDateTimePicker", "TInplaceEdit", "TLabel", "TRadioButton", "TGroupBox"};
  return names.count(c->Name) != 0;
}
bool IsFrameworkProperty(TClass Class, const std::string& Name) {
  for (TClass c = Class; c; c = c->Parent)
    if (IsFrameworkClass(c)) return GetPropInfo(c, Name) != nullptr;
  return false;
}
bool ChangesFrameworkProperty(const std::string& Name) {
  static const std::set<std::string> names = {"Tag", "Hint", "HelpContext", "ShowHint", "Cursor", "DragCursor",
                                               "DragKind", "DragMode", "TabStop", "DoubleBuffered",
                                               "ParentColor", "Ctl3D", "ParentCtl3D", "DockSite",
                                               "BorderStyle", "DefaultDrawing", "FixedCols", "Options"};
  return names.count(Name) != 0;
}

// Switches that make a component read its place from, or write it to, a store outside the
// form (the registry or an INI file) when it is loaded or freed: turned on, the values read
// back would depend on what other tests and runs left in that store.
// The grid button's AutoThemeAdapt is such a switch too: turned on, the button takes its look
// from the system's colour scheme when it is loaded, over its stored colours (tested with the
// button).
bool IsPersistenceSwitch(TObject* Instance, const std::string& Name) {
  return (Name == "Enabled" && Instance->InheritsFrom("TPersistence")) ||
         (Name == "Save" && Instance->InheritsFrom("TPanelPosition")) ||
         (Name == "AutoThemeAdapt" && Instance->InheritsFrom("TVezIdidButton"));
}

void ChangeValues(TObject* Instance, TObject* Root, int Depth) {
  for (const TPropInfo* p : GetPropList(Instance->ClassType())) {
    if (p->Name == "Name" || IsPersistenceSwitch(Instance, p->Name)) continue;
    if (p->Kind != tkMethod && IsFrameworkProperty(Instance->ClassType(), p->Name) &&
        !ChangesFrameworkProperty(p->Name))
      continue;
    try {
      switch (p->Kind) {
        case tkInteger: case tkInt64: case tkChar:
          if (p->ReadOnly) break;
          SetOrdProp(Instance, p, GetOrdProp(Instance, p) + (p->Kind == tkChar ? 1 : 3));
          break;
        case tkEnumeration: {
          if (p->ReadOnly || !p->Enum) break;
          int64_t v = GetOrdProp(Instance, p);
          SetOrdProp(Instance, p, v >= p->Enum->MaxValue() ? p->Enum->MinValue : v + 1);
          break;
        }
        case tkSet:
          if (p->ReadOnly) break;
          SetOrdProp(Instance, p, GetOrdProp(Instance, p) ^ 1);
          break;
        case tkFloat:
          if (p->ReadOnly) break;
          SetFloatProp(Instance, p, GetFloatProp(Instance, p) + 1.25L);
          break;
        case tkString:
          if (p->ReadOnly) break;
          SetStrProp(Instance, p, GetStrProp(Instance, p) + "x");
          break;
        case tkWString:
          if (p->ReadOnly) break;
          p->SetWStr(Instance, p->GetWStr(Instance) + u"w");
          break;
        case tkClass:
          if (p->IsReference || Depth >= 2 || GiveSmallPicture(Instance, p)) break;
          if (TObject* sub = GetObjectProp(Instance, p); !IsSkippedObject(sub)) {
            if (auto* strings = dynamic_cast<TStrings*>(sub)) strings->Add("line");
            else ChangeValues(sub, Root, Depth + 1);
          }
          break;
        case tkMethod:
          if (Root) BindMethodProp(static_cast<TPersistent*>(Instance), p->Name, Root, "ProbeNotify");
          break;
        default:
          break;
      }
    } catch (const Exception&) {
      // A value the property refuses (a range, a signature other than a notification) stays.
    }
  }
}

// Every published value of Instance, by path ("Font.Size"), as text.
void CollectValues(TObject* Instance, const std::string& Prefix, int Depth, std::map<std::string, std::string>& Out) {
  for (const TPropInfo* p : GetPropList(Instance->ClassType())) {
    const std::string path = Prefix + p->Name;
    switch (p->Kind) {
      case tkInteger: case tkInt64: case tkChar: case tkEnumeration: case tkSet:
        Out[path] = std::to_string(GetOrdProp(Instance, p));
        break;
      case tkFloat: {
        std::ostringstream s;
        s.precision(12);
        s << static_cast<double>(GetFloatProp(Instance, p));
        Out[path] = s.str();
        break;
      }
      case tkString:
        Out[path] = GetStrProp(Instance, p);
        break;
      case tkWString: {
        std::u16string w = p->GetWStr(Instance);
        Out[path] = std::string(w.begin(), w.end());
        break;
      }
      case tkClass:
        if (TObject* sub = GetObjectProp(Instance, p)) {
          if (p->IsReference) Out[path] = dynamic_cast<TComponent*>(sub) ? static_cast<TComponent*>(sub)->Name() : "?";
          else if (auto* strings = dynamic_cast<TStrings*>(sub)) Out[path] = strings->Text();
          else if (dynamic_cast<TBitmap*>(sub) || dynamic_cast<TPicture*>(sub)) Out[path] = PictureText(sub);
          else if (!IsSkippedObject(sub) && Depth < 2) CollectValues(sub, path + ".", Depth + 1, Out);
        }
        break;
      case tkMethod:
        Out[path] = p->EventAssigned(Instance) ? "bound" : "";
        break;
      default:
        break;
    }
  }
}

// Values a component works out for itself after loading, listed with the reason.
const std::set<std::string>& RoundTripExceptions() {
  static const std::set<std::string> names = {
      // The place in the parent's tab order follows the order the controls join their
      // parents while the form is read, not the numbers changed here one by one.
      "*.TabOrder",
      // A spin edit stores only the value of the spin type it shows; the other values, the
      // text and the caption follow from it.
      "TDizSpinEdit.Value", "TDizSpinEdit.HexValue", "TDizSpinEdit.Text", "TDizSpinEdit.Caption",
      "TDizMaskSpinEdit.Value", "TDizMaskSpinEdit.HexValue", "TDizMaskSpinEdit.Text", "TDizMaskSpinEdit.Caption",
      "TZevSpinEdit.Value", "TZevSpinEdit.HexValue", "TZevSpinEdit.Text", "TZevSpinEdit.Caption",
      // With no text (or 0) the date value is the clock's.
      "TDizSpinEdit.DateValue", "TDizMaskSpinEdit.DateValue", "TZevSpinEdit.DateValue",
      // A pop-up button's state follows Down and Style when it is loaded (and when painted).
      "TDizButton.State",
      // The labels size themselves to their text (AutoSize).
      "TVxBehaviorLabel.Width", "TVxBehaviorLabel.Height", "TVxExPubCustomLabel.Width", "TVxExPubCustomLabel.Height",
      "TVxExPubLabel.Width", "TVxExPubLabel.Height",
      // A key tip is never narrower than the letter O and 8 pixels: a resize raises a smaller
      // width (the tip is built 0 wide and reads back that wide).
      "TShortCutHintWindow.Width",
      // The spectrum panel is laid out at its fixed size (150 by 174) when it is loaded.
      "TDizColorSpectrumPanel.Width", "TDizColorSpectrumPanel.Height",
  };
  return names;
}

bool IsRoundTripException(const std::string& ClassName, const std::string& Path) {
  const std::set<std::string>& e = RoundTripExceptions();
  const std::string last = Path.substr(Path.rfind('.') == std::string::npos ? 0 : Path.rfind('.') + 1);
  return e.count(ClassName + "." + Path) || e.count("*." + last);
}

// Every component of Form has its published values in Copy (but for the exceptions and the
// paths in Also).
void ExpectSameValues(TComponent* Form, TComponent* Copy, const std::set<std::string>& Also = {}) {
  for (TComponent* c : Form->ComponentList()) {
    TComponent* d = Copy->FindComponent(c->Name());
    ASSERT_NE(d, nullptr) << c->Name();
    std::map<std::string, std::string> want, got;
    CollectValues(c, "", 0, want);
    CollectValues(d, "", 0, got);
    for (const auto& [path, value] : want) {
      if (IsRoundTripException(c->ClassName(), path) || Also.count(c->ClassName() + ("." + path))) continue;
      EXPECT_EQ(got[path], value) << c->ClassName() << "." << path;
    }
  }
}

// Reads what From's stored form (binary or text) says into To.
void CopyThroughForm(TComponent* From, TComponent* To, bool Binary) {
  if (Binary) {
    TStringStream s;
    WriteComponent(s, From);
    s.SetPosition(0);
    ReadComponent(s, To);
  } else {
    ReadComponentFromText(WriteComponentToText(From), To);
  }
}

// Sets every writable ordinal property of Instance (and of its owned sub-objects) that it
// was built with a value other than its stored default to that default: a value a form
// does not write, so it must come back from the reader's own construction.
// Only the component's own values: a styler's look objects take their values from the
// preset its Style names, and their round trip is the other sweep's.
void SetBuiltValuesToStoredDefaults(TObject* Instance, TObject*, int) {
  for (const TPropInfo* p : GetPropList(Instance->ClassType())) {
    if (p->Name == "Name" || IsPersistenceSwitch(Instance, p->Name)) continue;
    if (IsFrameworkProperty(Instance->ClassType(), p->Name) && !ChangesFrameworkProperty(p->Name)) continue;
    const bool ordinal = p->Kind == tkInteger || p->Kind == tkInt64 || p->Kind == tkChar ||
                         p->Kind == tkEnumeration || p->Kind == tkSet;
    if (!ordinal || p->ReadOnly || !p->Default || GetOrdProp(Instance, p) == *p->Default) continue;
    try {
      SetOrdProp(Instance, p, *p->Default);
    } catch (const Exception&) {
      // A value the property refuses stays.
    }
  }
}

// The changed values name an INI file ("x") that components with their place saving
// switched on write when they are freed: the sweeps run in a folder of their own, removed
// with what they wrote (a child process started meanwhile works there too).
class TSweepFolder {
public:
  TSweepFolder()
      : FOld(std::filesystem::current_path()),
        FDir(TestTempFolder() / ("lorm_sweep_" + std::to_string(::getpid()))) {
    std::filesystem::create_directories(FDir);
    std::filesystem::current_path(FDir);
  }
  ~TSweepFolder() {
    std::error_code ec;
    std::filesystem::current_path(FOld, ec);
    std::filesystem::remove_all(FDir, ec);
  }
  TSweepFolder(const TSweepFolder&) = delete;
  TSweepFolder& operator=(const TSweepFolder&) = delete;

private:
  std::filesystem::path FOld, FDir;
};

// A form holding one component of every creatable non-form class, every writable
// published value changed and every event bound to the form's handler.
std::unique_ptr<TLibraryProbeForm> BuildProbeForm(void (*Change)(TObject*, TObject*, int) = ChangeValues) {
  auto form = std::make_unique<TLibraryProbeForm>(nullptr);
  form->SetName("ProbeForm");
  int n = 0;
  for (const char* name : kLibraryComponentClasses) {
    TClass c = FindClass(name);
    if (IsFormClass(c)) continue;
    TComponent* comp = CreateComponentOfClass(c, form.get());
    comp->SetName(std::string("C") + std::to_string(++n) + "_" + (c->Name + 1));
    if (auto* control = dynamic_cast<TControl*>(comp)) {
      // A page sits on its pager: the first container that takes the control is its parent.
      std::vector<TWinControl*> parents = {form.get()};
      for (TComponent* other : form->ComponentList())
        if (auto* w = dynamic_cast<TWinControl*>(other); w && w != control) parents.push_back(w);
      for (TWinControl* parent : parents) {
        try {
          control->SetParent(parent);
          break;
        } catch (const Exception&) {
        }
      }
    }
    Change(comp, form.get(), 0);
  }
  return form;
}

std::string ThisExecutable() { return std::filesystem::read_symlink("/proc/self/exe").string(); }

// Runs the child test with Input (a text or binary form) and returns what it wrote back
// (empty, with the child's messages in Log, when it failed).
std::string ReadInFreshProcess(const std::string& Input, bool Binary, std::string& Log) {
  const auto dir = TestTempFolder() / ("lorm_fresh_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  const auto in = dir / "form.in", out = dir / "form.out", log = dir / "child.log";
  { std::ofstream(in, std::ios::binary) << Input; }
  std::filesystem::remove(out);
  const std::string exe = ThisExecutable();
  std::vector<std::string> args = {exe, "--gtest_filter=LibraryFormsChild.ReadsTheFormItIsGiven"};
  std::vector<std::string> env;
  for (char** e = environ; *e; ++e)
    if (std::string(*e).rfind("LORM_FRESH_FORM", 0) != 0) env.emplace_back(*e);
  env.push_back("LORM_FRESH_FORM_IN=" + in.string());
  env.push_back("LORM_FRESH_FORM_OUT=" + out.string());
  env.push_back(std::string("LORM_FRESH_FORM_BINARY=") + (Binary ? "1" : "0"));
  std::vector<char*> argv, envp;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  for (auto& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_adddup2(&actions, 1, 2);
  pid_t pid = 0;
  int rc = posix_spawn(&pid, exe.c_str(), &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  std::string result;
  if (rc == 0) {
    int status = 0;
    waitpid(pid, &status, 0);
    std::ifstream l(log);
    Log.assign(std::istreambuf_iterator<char>(l), {});
    if (WIFEXITED(status) && WEXITSTATUS(status) == 0 && std::filesystem::exists(out)) {
      std::ifstream o(out, std::ios::binary);
      result.assign(std::istreambuf_iterator<char>(o), {});
    }
  } else {
    Log = "posix_spawn failed";
  }
  std::filesystem::remove_all(dir);
  return result;
}

TEST(LibraryClasses, RegistrationIsExplicitIdempotentAndNamesEveryComponent) {
  RegisterLibraryClasses();
  const std::vector<TClass> first = GetRegisteredClasses();
  RegisterLibraryClasses();
  EXPECT_EQ(GetRegisteredClasses(), first);
  for (const char* name : kLibraryComponentClasses) {
    TClass c = GetClass(name);
    ASSERT_NE(c, nullptr) << name;
    EXPECT_TRUE(GetTypeInfo(c)->CreateComponent) << name << " has no factory";
  }
}

TEST(LibraryClasses, TheProgramReadsFormsNamingEveryComponentInAFreshProcess) {
  TSweepFolder folder;
  THeadlessScope scope;
  RegisterLibraryClasses();
  std::unique_ptr<TLibraryProbeForm> form = BuildProbeForm();
  const std::string text = WriteComponentToText(form.get());
  // Every component is named in the form, each with at least three stored values and an
  // event bound by method name.
  for (TComponent* c : form->ComponentList()) {
    const std::string head = "object " + c->Name() + ": " + c->ClassName() + "\r\n";
    ASSERT_NE(text.find(head), std::string::npos) << head;
  }
  for (bool binary : {false, true}) {
    SCOPED_TRACE(binary ? "binary form" : "text form");
    std::string log;
    const std::string back = ReadInFreshProcess(binary ? ObjectTextToBinary(text) : text, binary, log);
    ASSERT_FALSE(back.empty()) << log;
    // What the fresh process read, written back, holds every value of the form.
    auto copy = std::make_unique<TLibraryProbeForm>(nullptr);
    ReadComponentFromText(back, copy.get());
    ExpectSameValues(form.get(), copy.get());
    EXPECT_GT(copy->ComponentCount(), 80);
  }
}

// The child side: a process started for one form. Skipped when run without one.
TEST(LibraryFormsChild, ReadsTheFormItIsGiven) {
  const char* in = std::getenv("LORM_FRESH_FORM_IN");
  const char* out = std::getenv("LORM_FRESH_FORM_OUT");
  if (!in || !out) GTEST_SKIP() << "runs only in the child process of the fresh-process test";
  // Nothing is registered before the program registers the library.
  const std::vector<TClass> before = GetRegisteredClasses();
  for (TClass c : before) ADD_FAILURE() << c->Name << " registered before RegisterLibraryClasses";
  ASSERT_TRUE(before.empty());
  RegisterLibraryClasses();
  for (const char* name : kLibraryComponentClasses) {
    TClass c = GetClass(name);
    ASSERT_NE(c, nullptr) << name;
    ASSERT_EQ(c->TypeInfo, nullptr) << name << " was used before the form was read";
  }
  std::ifstream f(in, std::ios::binary);
  const std::string input((std::istreambuf_iterator<char>(f)), {});
  THeadlessScope scope;
  auto form = std::make_unique<TLibraryProbeForm>(nullptr);
  if (std::string(std::getenv("LORM_FRESH_FORM_BINARY")) == "1") {
    TStringStream s(input);
    ReadComponent(s, form.get());
  } else {
    ReadComponentFromText(input, form.get());
  }
  std::ofstream(out, std::ios::binary) << WriteComponentToText(form.get());
}

TEST(LibraryClasses, EveryPublishedValueOfEveryComponentRoundTripsInTextAndBinary) {
  TSweepFolder folder;
  THeadlessScope scope;
  RegisterLibraryClasses();
  std::unique_ptr<TLibraryProbeForm> form = BuildProbeForm();
  const std::string text = WriteComponentToText(form.get());
  if (const char* keep = std::getenv("LORM_KEEP_PROBE_FORM")) std::ofstream(keep) << text;
  for (bool binary : {false, true}) {
    SCOPED_TRACE(binary ? "binary form" : "text form");
    auto copy = std::make_unique<TLibraryProbeForm>(nullptr);
    CopyThroughForm(form.get(), copy.get(), binary);
    ExpectSameValues(form.get(), copy.get());
  }
}

// A value a component is built with other than its stored default is written, so a form
// that holds the default gets the default back and not what the reader's construction gives.
TEST(LibraryClasses, EveryValueBuiltOtherwiseThanItsStoredDefaultComesBackAsTheDefault) {
  TSweepFolder folder;
  THeadlessScope scope;
  RegisterLibraryClasses();
  // Values that follow the defaults set here, by the components' own rules.
  const std::set<std::string> follow = {
      // Sizes and places that follow AutoSize and Align, set here to their stored defaults:
      // the spin edits' height follows their font, the tool bar buttons size themselves to
      // caption and glyph, the palette to its boxes, and the bars, pager and dock panel
      // re-align within the form.
      "TDizSpinEdit.Height", "TDizMaskSpinEdit.Height", "TZevSpinEdit.Height", "TVivIzizEzuButton.Width",
      "TVivIzizEzuMenuButton.Width", "TDBVivIzizEzuButton.Width", "TCustomColorSelector.Width",
      "TCustomColorSelector.Height", "TDizDockPanel.Width", "TDizDockPanel.Height", "TDizOfficeStatusBar.Top",
      "TDizOfficeStatusBar.Width", "TVivIzizEzuPager.Width", "TDizQuickAccessToolBar.Left",
      "TDizQuickAccessToolBar.Top", "TDizQuickAccessToolBar.Width", "TDizQuickAccessToolBar.Height",
      // The fixed row's height follows the grid's font when it is loaded.
      "TDavEvadurAvuz.FixedRowHeight",
      // The data-aware buttons with AutoDisable on disable themselves without a data source.
      "TDBDovAvarOrodez.Enabled", "TDBVivIzizEzuButton.Enabled",
      // The picker's caption is the text of its date.
      "TDizDateTimePicker.Caption",
  };
  std::unique_ptr<TLibraryProbeForm> form = BuildProbeForm(SetBuiltValuesToStoredDefaults);
  for (bool binary : {false, true}) {
    SCOPED_TRACE(binary ? "binary form" : "text form");
    auto copy = std::make_unique<TLibraryProbeForm>(nullptr);
    CopyThroughForm(form.get(), copy.get(), binary);
    ExpectSameValues(form.get(), copy.get(), follow);
  }
}

// Every form class of the library reads a stored form with itself as the root.
TEST(LibraryClasses, EveryFormClassReadsItsOwnStoredForm) {
  THeadlessScope scope;
  RegisterLibraryClasses();
  for (TClass c : CreatableComponentClasses()) {
    if (!IsFormClass(c) || c == TLibraryProbeForm::StaticClass()) continue;
    SCOPED_TRACE(c->Name);
    const std::string text = std::string("object Probe: ") + c->Name +
                             "\n  Left = 12\n  Top = 34\n  Caption = 'probe'\n  Tag = 5\nend\n";
    std::unique_ptr<TComponent> root(ReadComponentFromText(text));
    auto* f = dynamic_cast<TCustomForm*>(root.get());
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->Left(), 12);
    EXPECT_EQ(f->Caption(), "probe");
    EXPECT_EQ(f->Tag(), 5);
  }
}

}  // namespace

namespace {

// Values equal to the base class's stored default but other than how the class is built
// come back, because the class re-declares the default.
TEST(LibraryClasses, ClassesRedeclareTheStoredDefaultsOfWhatTheyBuildOtherwise) {
  THeadlessScope scope;
  RegisterLibraryClasses();
  struct Case { const char* Class; const char* Prop; int64_t Value; };
  const Case cases[] = {
      {"TEdit", "TabStop", 0},          {"TDizSpinEdit", "TabStop", 0},
      {"TDEAComboBox", "TabStop", 0},   {"TZevEditBtn", "TabStop", 0},
      {"TDizMultiColumnDropDown", "TabStop", 0}, {"TVivIzizEzuPager", "TabStop", 0},
      {"TEdit", "ParentColor", 1},      {"TDavEvadurAvuz", "ParentColor", 1},
      {"TDizDockPanel", "DoubleBuffered", 0}, {"TRavUvure", "DoubleBuffered", 0},
      {"TDizGroupBox", "ParentCtl3D", 1}, {"TDizOfficeStatusBar", "Align", 0 /* alNone */},
      {"TDizOfficeStatusBar", "ParentFont", 1}, {"TZevUnitEditBtn", "RightAlign", 0},
      {"TDizTrackBarDropDown", "EditorEnabled", 1},
      {"TDizImagePickerDropDown", "Cursor", 0 /* crDefault */},
      // the etched frame of the group boxes, the pop-up grid's framework look
      {"TDizGroupBox", "Ctl3D", 1},       {"TDizOfficeRadioGroup", "Ctl3D", 1},
      {"TDizOfficeCheckGroup", "Ctl3D", 1}, {"TDizColGrid", "BorderStyle", 1 /* bsSingle */},
      {"TDizColGrid", "DefaultDrawing", 1}, {"TDizColGrid", "FixedCols", 1},
      {"TZevSpinEdit", "MaxValue", 0},    {"TShortCutHintWindow", "ParentColor", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.Class) + "." + c.Prop);
    TForm form(nullptr);
    form.SetName("Form9");
    TComponent* comp = CreateComponentOfClass(FindClass(c.Class), &form);
    comp->SetName("X");
    if (auto* control = dynamic_cast<TControl*>(comp)) control->SetParent(&form);
    ASSERT_NE(GetOrdProp(comp, c.Prop), c.Value) << "built with the value already";
    SetOrdProp(comp, c.Prop, c.Value);
    ASSERT_EQ(GetOrdProp(comp, c.Prop), c.Value);
    TForm copy(nullptr);
    ReadComponentFromText(WriteComponentToText(&form), &copy);
    EXPECT_EQ(GetOrdProp(copy.FindComponent("X"), c.Prop), c.Value);
  }
}

// Sets every writable ordinal or string value of Instance (and of its owned look objects)
// that is not its declared default back to that default, adding the paths set to Out. A
// font's values are always written and the pictures are not values of this kind. A styler's
// Style stays: it names the preset the values are set back after.
void SetValuesToDeclaredDefaults(TObject* Instance, const std::string& Prefix, int Depth, std::set<std::string>& Out) {
  for (const TPropInfo* p : GetPropList(Instance->ClassType())) {
    const std::string path = Prefix + p->Name;
    if (p->ReadOnly && p->Kind != tkClass) continue;
    if (Depth == 0 && p->Name == "Style") continue;
    switch (p->Kind) {
      case tkInteger: case tkInt64: case tkChar: case tkEnumeration: case tkSet:
        if (!p->Default || GetOrdProp(Instance, p) == *p->Default) break;
        SetOrdProp(Instance, p, *p->Default);
        Out.insert(path);
        break;
      case tkString:
        if (GetStrProp(Instance, p) == p->StrDefault) break;
        SetStrProp(Instance, p, p->StrDefault);
        Out.insert(path);
        break;
      case tkClass:
        if (TObject* sub = GetObjectProp(Instance, p);
            !p->IsReference && Depth < 2 && !IsSkippedObject(sub) && !dynamic_cast<TFont*>(sub))
          SetValuesToDeclaredDefaults(sub, path + ".", Depth + 1, Out);
        break;
      default:
        break;
    }
  }
}

// A menu styler's Style applies its preset when a form is read, before the values stored
// after it: every value set back to its declared default after the preset is written, so it
// comes back as that default and not as the preset's, from a text and a binary form. So does
// a value a styler is built with other than its declared default (the side bar's second
// splitter colour is black, declared clNone), with a preset or without one.
TEST(LibraryClasses, MenuStylerValuesSetBackToTheirDefaultsAfterAPresetComeBack) {
  THeadlessScope scope;
  RegisterLibraryClasses();
  for (const char* name : {"TRadUdirEtyler", "TZedIvadFantasyStyler", "TZedIvadOfficeStyler"}) {
    const TPropInfo* style = GetPropInfo(FindClass(name), "Style");
    const int first = style ? style->Enum->MinValue : 0, last = style ? style->Enum->MaxValue() : 0;
    for (int s = first; s <= last; ++s) {
      const std::string preset = style ? GetEnumName(style->Enum, s) : "no preset";
      SCOPED_TRACE(std::string(name) + " " + preset);
      TForm form(nullptr);
      form.SetName("Form9");
      TComponent* styler = CreateComponentOfClass(FindClass(name), &form);
      styler->SetName("S");
      if (style) SetOrdProp(styler, style, s);
      std::set<std::string> reset;
      SetValuesToDeclaredDefaults(styler, "", 0, reset);
      EXPECT_TRUE(reset.count("SideBar.SplitterColorTo"));
      // What the presets give other than the declared defaults (the office styler is built
      // with a preset, so even its custom style has some).
      if (style && preset != "fsCustom") {
        EXPECT_TRUE(reset.count("MenuBorderColor"));
        EXPECT_TRUE(reset.count("SelectedItem.BorderColor"));
      }
      if (preset == "fsArctic" || preset == "fsWindowsClassic") {
        EXPECT_TRUE(reset.count("RootItem.GradientDirection"));
        EXPECT_TRUE(reset.count("SelectedItem.UseSystemFont"));
      }
      if (preset == "fsWindowsClassic") {
        EXPECT_TRUE(reset.count("SideBar.Visible"));
        EXPECT_TRUE(reset.count("SideBar.Caption"));
        EXPECT_TRUE(reset.count("SideBar.Image.Color"));
      }
      if (preset == "osOffice2007Luna") {
        EXPECT_TRUE(reset.count("ButtonAppearance.HoverColor"));
      }
      for (bool binary : {false, true}) {
        SCOPED_TRACE(binary ? "binary form" : "text form");
        TForm copy(nullptr);
        CopyThroughForm(&form, &copy, binary);
        ExpectSameValues(&form, &copy);
      }
    }
  }
}

// The tool bar, pager, status bar and panel stylers likewise: a stored Style applies its
// preset when a form is read (the panel styler's psXP when it is built, Style psXP being
// its stored default), before the values stored after it. Every value set back to its
// declared default after the preset comes back as that default from a text and a binary
// form, for every preset each styler stores before its values. The table names, for one
// preset, values it gives other than their declared defaults: they are among those set back.
TEST(LibraryClasses, PresetStylerValuesSetBackToTheirDefaultsAfterAPresetComeBack) {
  THeadlessScope scope;
  RegisterLibraryClasses();
  struct Case {
    const char* Class;
    // The presets a stored form gives before the styler's values (empty: every preset).
    std::vector<const char*> Presets;
    const char* Preset;
    std::vector<const char*> SetBack;
  };
  const Case cases[] = {
      {"TVivIzizEzuOfficeStyler", {}, "bsOffice2007Luna",
       {"SysButtonColor", "ComponentStyle", "GlowButtonAppearance.Color", "CompactGlowButtonAppearance.GradientHot"}},
      {"TZorOzirazIreziOfficeStyler", {}, "psOffice2007Luna",
       {"GlowButtonAppearance.Color", "GlowButtonAppearance.GradientMirrorHot"}},
      {"TDizOfficeStatusBarOfficeStyler", {}, "psOffice2007Luna",
       {"BorderColor", "PanelAppearanceLight.Color", "PanelAppearanceDark.TextColor"}},
      // A panel styler's other presets are applied over the settings stored before its
      // Style: the preset's values stand, whatever the form says.
      {"TRavUvureStyler", {"psXP", "psCustom"}, "psXP",
       {"Settings.Caption.ColorTo", "Settings.StatusBar.Color", "Settings.StatusBar.BorderStyle"}},
  };
  for (const Case& c : cases) {
    const TPropInfo* style = GetPropInfo(FindClass(c.Class), "Style");
    ASSERT_NE(style, nullptr) << c.Class;
    bool named = false;
    for (int s = style->Enum->MinValue; s <= style->Enum->MaxValue(); ++s) {
      const std::string preset = GetEnumName(style->Enum, s);
      if (!c.Presets.empty() &&
          std::none_of(c.Presets.begin(), c.Presets.end(), [&](const char* p) { return preset == p; }))
        continue;
      SCOPED_TRACE(std::string(c.Class) + " " + preset);
      TForm form(nullptr);
      form.SetName("Form9");
      TComponent* styler = CreateComponentOfClass(FindClass(c.Class), &form);
      styler->SetName("S");
      SetOrdProp(styler, style, s);
      std::set<std::string> reset;
      SetValuesToDeclaredDefaults(styler, "", 0, reset);
      if (preset == c.Preset) {
        named = true;
        for (const char* path : c.SetBack) EXPECT_TRUE(reset.count(path)) << path;
      }
      for (bool binary : {false, true}) {
        SCOPED_TRACE(binary ? "binary form" : "text form");
        TForm copy(nullptr);
        CopyThroughForm(&form, &copy, binary);
        ExpectSameValues(&form, &copy);
      }
    }
    EXPECT_TRUE(named) << c.Class << " " << c.Preset;
  }
}

TEST(LibraryClasses, TagAndTheDragAndDockPropertiesArePublishedAndStored) {
  THeadlessScope scope;
  RegisterLibraryClasses();
  const std::string text =
      "object Form9: TForm\n"
      "  Tag = 9\n"
      "  object P: TRavUvure\n"
      "    Tag = -4\n"
      "    DragCursor = crHandPoint\n"
      "    DragKind = dkDock\n"
      "    DragMode = dmAutomatic\n"
      "    Ctl3D = False\n"
      "    DockSite = True\n"
      "    Font.Style = []\n"
      "  end\n"
      "end\n";
  TForm form(nullptr);
  ReadComponentFromText(text, &form);
  EXPECT_EQ(form.Tag(), 9);
  auto* p = dynamic_cast<TWinControl*>(form.FindComponent("P"));
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->Tag(), -4);
  EXPECT_EQ(p->DragCursor(), crHandPoint);
  EXPECT_EQ(GetEnumProp(p, "DragKind"), "dkDock");
  EXPECT_EQ(GetEnumProp(p, "DragMode"), "dmAutomatic");
  EXPECT_FALSE(p->Ctl3D());
  EXPECT_FALSE(p->ParentCtl3D());
  EXPECT_EQ(GetOrdProp(p, "DockSite"), 1);
  // A font's style is always written, so a plain font stays plain where a class builds it bold.
  EXPECT_NE(WriteComponentToText(&form).find("Font.Style = []"), std::string::npos);
}

}  // namespace

// ---------------------------------------------------------------------------------------
// One stored form per family of components (forms/Family*.dfm), read into its form class
// and shown.
namespace {

#define LORM_FAMILY_FORM(Name, Base)                      \
  class Name : public Base {                              \
    LORM_PUBLISHED(Name, Base)                            \
  public:                                                 \
    explicit Name(TComponent* AOwner) : Base(AOwner) {}   \
  };
LORM_FAMILY_FORM(TFamilyGridForm, TForm)
LORM_FAMILY_FORM(TFamilyDropDownsForm, TForm)
LORM_FAMILY_FORM(TFamilyOfficeForm, TForm)
LORM_FAMILY_FORM(TFamilyToolBarsForm, TForm)
LORM_FAMILY_FORM(TFamilyRibbonForm, VivIzizEzu::TVivIzizEzuForm)
#undef LORM_FAMILY_FORM

}  // namespace

void TFamilyGridForm::Publish(TClassBuilder<TFamilyGridForm>&) {}
void TFamilyDropDownsForm::Publish(TClassBuilder<TFamilyDropDownsForm>&) {}
void TFamilyOfficeForm::Publish(TClassBuilder<TFamilyOfficeForm>&) {}
void TFamilyToolBarsForm::Publish(TClassBuilder<TFamilyToolBarsForm>&) {}
void TFamilyRibbonForm::Publish(TClassBuilder<TFamilyRibbonForm>&) {}

namespace {

// Where Control shows on Form's window: its bounds cut to the client areas of its parents,
// in the form's client coordinates (empty when nothing of it shows).
TRect PlaceOnForm(TCustomForm* Form, TControl* Control) {
  const TPoint at = Control->Parent()->ClientToScreen(TPoint{Control->Left(), Control->Top()});
  TRect r{at.X, at.Y, at.X + Control->Width(), at.Y + Control->Height()};
  for (TWinControl* p = Control->Parent(); p; p = p->Parent()) {
    const TPoint o = p->ClientToScreen(TPoint{0, 0});
    const TRect c = p->ClientRect();
    r = TRect{std::max(r.Left, o.X), std::max(r.Top, o.Y), std::min(r.Right, o.X + c.Right),
              std::min(r.Bottom, o.Y + c.Bottom)};
  }
  const TPoint f = Form->ClientToScreen(TPoint{0, 0});
  if (r.Right <= r.Left || r.Bottom <= r.Top) return TRect{};
  return TRect{r.Left - f.X, r.Top - f.Y, r.Right - f.X, r.Bottom - f.Y};
}

// The pixels of R on Form's window, row by row.
std::vector<COLORREF> PixelsOf(TCustomForm* Form, const TRect& R) {
  std::vector<COLORREF> out;
  for (int y = R.Top; y < R.Bottom; ++y)
    for (int x = R.Left; x < R.Right; ++x) out.push_back(WindowPixel(Form->Handle(), x, y));
  return out;
}

// Reads F's stored form, finds the named components in it, shows it (its picture saved to
// the folder LORM_FAMILY_PNG_DIR names, when set) and checks that each named control is drawn
// where the form places it.
template <class F>
void ShowFamilyForm(const char* Png, std::initializer_list<const char*> Names) {
  THeadlessScope scope;
  RegisterLibraryClasses();
  auto form = std::make_unique<F>(nullptr);
  ASSERT_TRUE(form->ReadStoredForm());
  for (const char* name : Names) EXPECT_NE(form->FindComponent(name), nullptr) << name;
  form->Show();
  scope.Backend().Pump();
  if (const char* dir = std::getenv("LORM_FAMILY_PNG_DIR")) {
    EXPECT_TRUE(SaveWindowPng(form->Handle(), std::string(dir) + "/" + Png));
  }
  // Each control is drawn where the form places it. Hidden, its place shows something else
  // (what lies beneath it) in at least one pixel in a hundred, 20 at the least: a control that
  // draws nothing there, or draws elsewhere, changes none. Shown, its place is not of one
  // colour: its text, marks, frame or shading cover at least one pixel in a hundred, 10 at the
  // least, in other colours than the commonest one (a control that only fills its background
  // leaves none).
  for (const char* name : Names) {
    auto* control = dynamic_cast<TControl*>(form->FindComponent(name));
    if (!control) continue;  // stylers and menus
    SCOPED_TRACE(name);
    ASSERT_TRUE(control->Showing());
    const TRect place = PlaceOnForm(form.get(), control);
    ASSERT_GT(place.Width() * place.Height(), 0);
    const std::vector<COLORREF> shown = PixelsOf(form.get(), place);
    control->SetVisible(false);
    scope.Backend().Pump();
    const std::vector<COLORREF> hidden = PixelsOf(form.get(), place);
    control->SetVisible(true);
    scope.Backend().Pump();
    std::size_t changed = 0;
    for (std::size_t i = 0; i < shown.size(); ++i) changed += shown[i] != hidden[i];
    EXPECT_GE(changed, std::max<std::size_t>(20, shown.size() / 100)) << "changed of " << shown.size() << " pixels";
    std::map<COLORREF, std::size_t> counts;
    for (COLORREF c : shown) ++counts[c];
    std::size_t commonest = 0;
    for (const auto& [colour, n] : counts) commonest = std::max(commonest, n);
    EXPECT_GE(shown.size() - commonest, std::max<std::size_t>(10, shown.size() / 100))
        << "in other colours than the commonest of " << shown.size() << " pixels";
  }
  form->Close();
  scope.Backend().Pump();
}

TEST(LibraryFamilyForms, TheGridWithItsEditors) {
  ShowFamilyForm<TFamilyGridForm>("family-grid.png", {"Grid", "EditBtn", "UnitEdit", "UniEdit", "Spin", "UniCombo"});
}

// The edit-with-button controls of the grid family show their buttons' ellipsis: dark dots
// on the button's light face.
TEST(LibraryFamilyForms, TheGridFamilysEditButtonsShowTheirEllipsis) {
  THeadlessScope scope;
  RegisterLibraryClasses();
  auto form = std::make_unique<TFamilyGridForm>(nullptr);
  ASSERT_TRUE(form->ReadStoredForm());
  form->Show();
  scope.Backend().Pump();
  for (const char* name : {"EditBtn", "UnitEdit"}) {
    SCOPED_TRACE(name);
    auto* edit = dynamic_cast<TZevEditBtn*>(form->FindComponent(name));
    ASSERT_NE(edit, nullptr);
    TZevEditButton* button = edit->Button();
    // Inside the button's frame: the face and what is drawn on it.
    HDC dc = GetDC(button->Handle());
    int dark = 0;
    for (int y = 3; y < button->Height() - 3; ++y)
      for (int x = 3; x < button->Width() - 3; ++x) {
        const COLORREF c = GetPixel(dc, x, y);
        dark += (c & 0xFF) + ((c >> 8) & 0xFF) + ((c >> 16) & 0xFF) < 3 * 100;
      }
    ReleaseDC(button->Handle(), dc);
    EXPECT_GE(dark, 3) << "no ellipsis on the button";
  }
  form->Close();
  scope.Backend().Pump();
}
TEST(LibraryFamilyForms, TheDropDownsAndPickers) {
  ShowFamilyForm<TFamilyDropDownsForm>("family-dropdowns.png", {"DropDown", "ColorPicker", "TimePicker", "TrackBar",
                                                               "Calculator", "DateTime", "MultiColumn", "Memo",
                                                               "Watch", "Detail", "Selector"});
}
TEST(LibraryFamilyForms, TheOfficeControls) {
  ShowFamilyForm<TFamilyOfficeForm>("family-office.png", {"Pager", "Page1", "Panel", "Check", "Radio", "Group",
                                                         "Option", "StatusBar", "PanelStyler", "StatusStyler"});
}
TEST(LibraryFamilyForms, TheToolBars) {
  ShowFamilyForm<TFamilyToolBarsForm>("family-toolbars.png", {"Dock", "Bar", "MenuButton", "Separator1", "Button1",
                                                             "Button2", "GlowMenu", "FileMenu", "BarStyler"});
}
TEST(LibraryFamilyForms, TheRibbonFormWithItsQuickAccessBar) {
  ShowFamilyForm<TFamilyRibbonForm>("family-ribbon.png", {"Ribbon", "RibbonPage1", "RibbonBar", "RibbonOpen",
                                                         "QuickAccess", "QuickSave"});
}

}  // namespace

namespace {

// A collapsed panel is stored collapsed, in its colour, and reads back so: while loading,
// Collaps is taken without collapsing again.
TEST(LibraryClasses, ACollapsedPanelReadsBackCollapsedInItsColour) {
  THeadlessScope scope;
  RegisterLibraryClasses();
  TForm form(nullptr);
  form.SetName("Form9");
  auto* panel = new TRavUvure(&form);
  panel->SetName("Panel1");
  panel->SetParent(&form);
  panel->SetBounds(0, 0, 200, 120);
  panel->SetCollapsSteps(0);
  panel->SetCollapsColor(0x00FF00);
  panel->SetColor(0x123456);
  panel->SetCollaps(true);
  const TColor color = panel->Color();
  ASSERT_TRUE(panel->Collaps());
  const int collapsedHeight = panel->Height();
  for (bool binary : {false, true}) {
    SCOPED_TRACE(binary ? "binary" : "text");
    TForm copy(nullptr);
    CopyThroughForm(&form, &copy, binary);
    auto* back = dynamic_cast<TRavUvure*>(copy.FindComponent("Panel1"));
    ASSERT_NE(back, nullptr);
    EXPECT_TRUE(back->Collaps());
    EXPECT_EQ(back->Color(), color);
    EXPECT_EQ(back->Height(), collapsedHeight);
  }
}

}  // namespace

namespace {

// The list-view look keeps the fixed cells' stored gradient: no preset runs over stored values.
TEST(LibraryClasses, AGridWithTheListViewLookKeepsItsStoredFixedGradient) {
  THeadlessScope scope;
  RegisterLibraryClasses();
  TForm form(nullptr);
  form.SetName("Form9");
  auto* grid = new TDavEvadurAvuz(&form);
  grid->SetName("Grid1");
  grid->SetParent(&form);
  grid->SetLook(glListView);
  grid->ControlLook()->SetFixedGradientFrom(0x112233);
  grid->ControlLook()->SetFixedGradientTo(0x445566);
  const std::string text = WriteComponentToText(&form);
  TForm copy(nullptr);
  ReadComponentFromText(text, &copy);
  auto* back = dynamic_cast<TDavEvadurAvuz*>(copy.FindComponent("Grid1"));
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->Look(), glListView);
  EXPECT_EQ(back->ControlLook()->FixedGradientFrom(), 0x112233);
  EXPECT_EQ(back->ControlLook()->FixedGradientTo(), 0x445566);
}

}  // namespace

namespace {

// Published values the tool bars and the status bar lacked: the quick-access bar's image
// lists and pop-up menu, the customize window's gradient, a status panel's bevel (stored
// also when it is pbNone).
TEST(LibraryClasses, TheQuickAccessBarWindowAndStatusPanelPublishTheirValues) {
  THeadlessScope scope;
  RegisterLibraryClasses();
  const std::string text =
      "object Form9: TForm\n"
      "  object Menu1: TPopupMenu\n"
      "  end\n"
      "  object Ribbon: TVivIzizEzuPager\n"
      "    object Qat: TDizQuickAccessToolBar\n"
      "      DropDownPopupMenu = Menu1\n"
      "    end\n"
      "  end\n"
      "  object Bar: TDizOfficeStatusBar\n"
      "    Panels = <\n"
      "      item\n"
      "        Bevel = pbLowered\n"
      "      end\n"
      "      item\n"
      "        Bevel = pbNone\n"
      "      end>\n"
      "  end\n"
      "end\n";
  TForm form(nullptr);
  ReadComponentFromText(text, &form);
  TComponent* qat = form.FindComponent("Qat");
  ASSERT_NE(qat, nullptr);
  EXPECT_EQ(GetObjectProp(qat, "DropDownPopupMenu"), form.FindComponent("Menu1"));
  const std::string back = WriteComponentToText(&form);
  EXPECT_NE(back.find("Bevel = pbLowered"), std::string::npos);
  EXPECT_NE(back.find("Bevel = pbNone"), std::string::npos);
  std::unique_ptr<TComponent> window(
      ReadComponentFromText("object W: TVivIzizEzuWindow\n  GradientDirection = gdHorizontal\nend\n"));
  EXPECT_EQ(GetEnumProp(window.get(), "GradientDirection"), "gdHorizontal");
}

}  // namespace

namespace {

TEST(LibraryClasses, TheToolBarOfficeStylerPublishesItsLookValues) {
  THeadlessScope scope;
  RegisterLibraryClasses();
  TForm form(nullptr);
  ReadComponentFromText("object Form9: TForm\n"
                        "  object S: TVivIzizEzuOfficeStyler\n"
                        "    Transparent = True\n    RoundEdges = False\n    UseBevel = True\n"
                        "    Bevel = bvRaised\n    ComponentStyle = tsOffice2007Luna\n"
                        "    FormBorderColor = clRed\n    SysButtonColor = clWhite\n"
                        "  end\nend\n",
                        &form);
  TComponent* s = form.FindComponent("S");
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(GetOrdProp(s, "Transparent"), 1);
  EXPECT_EQ(GetOrdProp(s, "RoundEdges"), 0);
  EXPECT_EQ(GetOrdProp(s, "UseBevel"), 1);
  EXPECT_EQ(GetEnumProp(s, "Bevel"), "bvRaised");
  EXPECT_EQ(GetEnumProp(s, "ComponentStyle"), "tsOffice2007Luna");
  EXPECT_EQ(GetOrdProp(s, "FormBorderColor"), 0x0000FF);
  EXPECT_EQ(GetOrdProp(s, "SysButtonColor"), 0xFFFFFF);
}

}  // namespace

namespace {

// Published values the grid's edit controls and the combos lacked.
TEST(LibraryClasses, TheEditControlsAndCombosPublishWhatTheyLacked) {
  THeadlessScope scope;
  RegisterLibraryClasses();
  TForm form(nullptr);
  ReadComponentFromText("object Form9: TForm\n"
                        "  object U: TZevUnitEditBtn\n    Units.Strings = (\n      'mm'\n      'cm')\n  end\n"
                        "  object M: TZevUniMemo\n    ScrollBars = ssVertical\n  end\n"
                        "  object C: TDEAComboBox\n    AutoFocus = True\n    FocusBorder = False\n  end\n"
                        "  object W: TDEAUniComboBox\n    AutoFocus = True\n    FocusBorder = True\n  end\n"
                        "end\n",
                        &form);
  auto* units = dynamic_cast<TStrings*>(GetObjectProp(form.FindComponent("U"), "Units"));
  ASSERT_NE(units, nullptr);
  EXPECT_EQ(units->Count(), 2);
  EXPECT_EQ(GetEnumProp(form.FindComponent("M"), "ScrollBars"), "ssVertical");
  EXPECT_EQ(GetOrdProp(form.FindComponent("C"), "AutoFocus"), 1);
  EXPECT_EQ(GetOrdProp(form.FindComponent("C"), "FocusBorder"), 0);
  EXPECT_EQ(GetOrdProp(form.FindComponent("W"), "AutoFocus"), 1);
  EXPECT_EQ(GetOrdProp(form.FindComponent("W"), "FocusBorder"), 1);
}

}  // namespace

namespace {

// What a library class publishes beyond its framework ancestry: every published name that a
// library class declares, less the framework's own properties a library class republishes
// with another default (same name, same kind), sorted.
std::vector<std::string> LibraryPublishedNames(TClass Class, TClass Beyond = nullptr) {
  TClass framework = Beyond ? Beyond : Class;
  while (!Beyond && framework && !IsFrameworkClass(framework)) framework = framework->Parent;
  std::vector<std::string> out;
  for (const TPropInfo* p : GetPropList(Class)) {
    bool declaredByLibrary = false;
    for (TClass c = Class; c && c != framework && !declaredByLibrary; c = c->Parent)
      for (const TPropInfo& own : GetTypeInfo(c)->Props)
        if (&own == p) declaredByLibrary = true;
    if (!declaredByLibrary) continue;
    const TPropInfo* base = framework ? GetPropInfo(framework, p->Name) : nullptr;
    if (base && base->Kind == p->Kind) continue;
    out.push_back(p->Name);
  }
  std::sort(out.begin(), out.end());
  return out;
}

// The published names of representative classes of every family, exactly as their
// components are documented: nothing missing, nothing added.
TEST(LibraryClasses, RepresentativeClassesPublishExactlyTheirDocumentedNames) {
  RegisterLibraryClasses();
  // Beyond names an ancestor: only what the class publishes from that ancestor on is compared
  // (a drop-down editor against the common drop-down base).
  struct Case { const char* Class; std::string Names; const char* Beyond = nullptr; };
  const Case cases[] = {
      // grid editors
      {"TZevEditButton", "ButtonCaption Flat FocusControl Glyph NumGlyphs"},
      {"TZevUnitEditBtn",
       "ButtonCaption ButtonWidth EditorEnabled Glyph IsWinXP OnClickBtn RightAlign UnitID UnitSpace Units"},
      {"TDEAComboBox", "AutoFocus ButtonWidth DropWidth Etched Flat FocusBorder Version"},
      // spin edits: the button pair, and its arrow buttons that publish only the framework's
      {"TDizSpinButton", "Direction DownGlyph DownNumGlyphs FocusControl OnDownClick OnUpClick UpGlyph UpNumGlyphs"},
      {"TDizTimerSpeedButton", ""},
      // the grid's spin edit: the library's spin edit without its label, focus and flat looks
      // (the hexadecimal value stays: a hexadecimal spin stores nothing else)
      {"TZevSpinEdit",
       "DateValue Direction EditAlign EditorEnabled ExcelStyleDecimalSeparator FloatValue HexValue Increment "
       "IncrementFloat MaxDateValue MaxFloatValue MaxValue MinDateValue MinFloatValue MinValue Precision ReturnIsTab "
       "ShowSeconds SpinFlat SpinTransparent SpinType TimeValue Value"},
      // drop-downs: the text settings and the drop button's look are public only
      {"TDizDropDown",
       "ButtonAppearance DropDownBorderColor DropDownBorderWidth DropDownButtonGlyph DropDownButtonHint "
       "DropDownButtonWidth DropDownColor DropDownColorTo DropDownFooter DropDownHeader DropDownHeight "
       "DropDownShadow DropDownSizeable DropDownWidth DropPosition EditorEnabled Images OnDrawFooter OnDrawHeader "
       "OnDropDown OnDropDownFooterButtonClick OnDropDownHeaderButtonClick OnDropUp OnGetFooterText "
       "OnGetHeaderText Version"},
      {"TDropDownEditButton", "ButtonCaption ButtonWidth FocusControl Glyph NumGlyphs"},
      {"TDizColGrid", "LineColor OnGetCellProp OnGetCellText"},
      {"TDizColorPickerDropDown",
       "ColorBoxHeight ColorBoxWidth ColorSelectionStyle ColorValueText Colors Columns ItemAppearance ItemIndex "
       "Layout OnDrawColor OnDrawSelectedColor OnSelect ShowText",
       "TDizCustomDropDown"},
      {"TDizWatch", "Animation AnimationFactor Appearance OnChange Settings ShowAMPM ShowNumbers Time"},
      // menus
      {"TRerAvideReva", "DisabledImages IntlKeybShortCuts MenuStyler ShowNotes Version"},
      {"TVerOvizEzur", "DisabledImages IntlKeybShortCuts MenuStyler ShowNotes Version"},
      // office
      {"TDizOfficeCheckBox",
       "Alignment ButtonVertAlign Checked DisabledFontColor Down Ellipsis Images OnAnchorClick OnAnchorEnter "
       "OnAnchorExit PictureContainer ReadOnly ReturnIsTab ShadowColor ShadowOffset ShowFocus State Themed "
       "URLColor Version"},
      {"TDizGroupBox", "BorderColor BorderStyle CaptionPosition ImageIndex Images RoundEdges Transparent Version"},
      {"TDizOfficePage",
       "Checked DisabledPicture ImageIndex OfficeHint OnHide OnShow PageAppearance PageIndex Picture ShortCutHint "
       "ShortCutHintPos ShowCheckBox ShowClose TabAppearance TabEnabled TabHint TabVisible UsePageAppearance "
       "UseTabAppearance WideCaption"},
      // tool bars
      {"TVivIzizEzuSeparator", "LineColor SeparatorStyle"},
      {"TVivIzizEzuContainer", "Color Line3D LineColor Margins OfficeHint ParentStyler"},
      {"TVivIzizEzuMenuButton",
       "Appearance DropDownButton DropDownMenu DropDownSplit Glyph GlyphChecked GlyphDisabled GlyphDown GlyphHot "
       "GlyphPosition ImageIndex OfficeHint OnDropDown ParentStyler Picture Position Shaded ShowCaption Version"},
      {"TDBVivIzizEzuButton",
       "Appearance AutoDisable ConfirmAction ConfirmActionString DBButtonType DataSource DisableControl DrawPosition "
       "Glyph GlyphDisabled GlyphDown GlyphHot GlyphPosition ImageIndex OfficeHint OnAfterAction OnBeforeAction "
       "OnEnabledChanged OnGetConfirm OnGetEnabled ParentStyler Picture PictureDisabled Position Shaded ShowCaption "
       "Version"},
      // ribbon
      {"TDizQuickAccessToolBar",
       "CustomizeHint DisabledImages DropDownPopupMenu Images OnCustomizeClick ShowCustomizeOption"},
      // pictures
      {"THTMLImage",
       "HTMLPicture OnDownLoadCancel OnDownLoadComplete OnDownLoadError OnDownLoadProgress PicturePosition"},
      // label
      {"TVxBehaviorLabel", "AboutVXL Behavior BehaviorOptions OnParentColorChange OnStart OnStop"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Class);
    std::vector<std::string> want;
    std::istringstream words(c.Names);
    for (std::string w; words >> w;) want.push_back(w);
    std::sort(want.begin(), want.end());
    TClass cls = FindClass(c.Class);
    TClass beyond = nullptr;
    for (TClass a = cls; a && c.Beyond && !beyond; a = a->Parent)
      if (std::string(a->Name) == c.Beyond) beyond = a;
    ASSERT_EQ(beyond != nullptr, c.Beyond != nullptr);
    EXPECT_EQ(LibraryPublishedNames(cls, beyond), want);
  }
}

}  // namespace


namespace {

using DizDropDown::TCustomColorSelector;
using DizDropDown::TDizColorCubePanel;

// Every published twin of the control-message layer, in a hand-written form: each with the
// values only a twin publishes (its drag and dock values, its bidirectional mode) and a Tag
// of its own.
const char* const kVxTwinClasses[] = {
    "TVxExPubControl", "TVxExPubGraphicControl", "TVxExPubWinControl", "TVxExPubCustomControl",
    "TVxExPubHintWindow", "TVxExPubCustomGroupBox", "TVxExPubCustomLabel", "TVxExPubLabel", "TVxExPubCustomEdit",
    "TVxExPubCustomMemo", "TVxExPubCustomCombo", "TVxExPubCustomComboBox", "TVxExPubButtonControl",
    "TVxExPubButton", "TVxExPubCustomCheckBox", "TVxExPubRadioButton", "TVxExPubCustomListBox",
    "TVxExPubScrollBar", "TVxExPubGroupBox", "TVxExPubCheckBox", "TVxExPubCustomStaticText",
    "TVxExPubStaticText"};

std::string TwinsText() {
  std::string text;
  int n = 0;
  for (const char* name : kVxTwinClasses) {
    ++n;
    text += "  object Twin" + std::to_string(n) + ": " + name + "\n" +
            "    Tag = " + std::to_string(100 + n) + "\n" +
            "    DragCursor = " + (n % 2 ? "crHandPoint" : "crNo") + "\n" +
            "    DragKind = dkDock\n    DragMode = dmAutomatic\n" +
            "    ParentBiDiMode = False\n    BiDiMode = bdRightToLeft\n  end\n";
  }
  return text;
}

void ExpectTwinsRead(TComponent* Form) {
  int n = 0;
  for (const char* name : kVxTwinClasses) {
    ++n;
    SCOPED_TRACE(name);
    TComponent* twin = Form->FindComponent("Twin" + std::to_string(n));
    ASSERT_NE(twin, nullptr);
    EXPECT_STREQ(twin->ClassName(), name);
    EXPECT_EQ(GetOrdProp(twin, "Tag"), 100 + n);
    EXPECT_EQ(GetOrdProp(twin, "DragCursor"), n % 2 ? crHandPoint : crNo);
    EXPECT_EQ(GetEnumProp(twin, "DragKind"), "dkDock");
    EXPECT_EQ(GetEnumProp(twin, "DragMode"), "dmAutomatic");
    EXPECT_EQ(GetOrdProp(twin, "ParentBiDiMode"), 0);
    EXPECT_EQ(GetEnumProp(twin, "BiDiMode"), "bdRightToLeft");
  }
}

// The colour picker's pop-up contents, the key tip and theme notifier windows and every
// published twin of the control-message layer, written by hand, read in a fresh process (text and binary)
// with their values.
TEST(LibraryClasses, AHandWrittenFormOfThePickerContentsWindowsAndTwinsReadsInAFreshProcess) {
  const std::string text =
      "object ProbeForm: TLibraryProbeForm\n"
      "  object Palette: TCustomColorSelector\n"
      "    Columns = 2\n    ColumnGap = 3\n    ColorBoxHeight = 10\n    ColorBoxWidth = 11\n"
      "    ItemColorStyle = scCustom\n"
      "    ColorBoxAppearance.BorderColor = clSilver\n"
      "    ColorBoxAppearance.OuterBorderColorSelected = clLime\n"
      "    Items = <\n"
      "      item\n        Color = clRed\n      end\n"
      "      item\n        Color = clBlue\n        ColorBoxPos = ipTop\n      end\n"
      "      item\n        ColorBoxPos = ipBottom\n      end>\n"
      "    SelectedColor = clBlue\n    OnSelect = ProbeNotify\n"
      "  end\n"
      "  object Cube: TDizColorCubePanel\n    SelectedColor = clWhite\n    ShowRGBHint = False\n"
      "    OnSelect = ProbeNotify\n  end\n"
      "  object Spectrum: TDizColorSpectrumPanel\n    SelectedColor = clNone\n    OnSelect = ProbeNotify\n  end\n"
      "  object Tip: TShortCutHintWindow\n    Color = clYellow\n    ColorTo = clAqua\n  end\n"
      "  object Notifier: TNotifierWindow\n    OnThemeChange = ProbeNotify\n  end\n"
      + TwinsText() + "end\n";
  THeadlessScope scope;
  RegisterLibraryClasses();
  for (bool binary : {false, true}) {
    SCOPED_TRACE(binary ? "binary form" : "text form");
    std::string log;
    const std::string back = ReadInFreshProcess(binary ? ObjectTextToBinary(text) : text, binary, log);
    ASSERT_FALSE(back.empty()) << log;
    auto form = std::make_unique<TLibraryProbeForm>(nullptr);
    ReadComponentFromText(back, form.get());
    auto* palette = dynamic_cast<TCustomColorSelector*>(form->FindComponent("Palette"));
    ASSERT_NE(palette, nullptr);
    EXPECT_EQ(palette->Columns(), 2);
    EXPECT_EQ(palette->ColumnGap(), 3);
    EXPECT_EQ(palette->ItemColorStyle(), DizDropDown::scCustom);
    EXPECT_EQ(palette->ColorBoxAppearance()->BorderColor, TColor(0xC0C0C0));
    EXPECT_EQ(palette->ColorBoxAppearance()->OuterBorderColorSelected, TColor(0x00FF00));
    ASSERT_EQ(palette->Items()->Count(), 3);
    EXPECT_EQ(palette->Items()->Items(1)->ColorBoxPos, DizDropDown::ipTop);
    EXPECT_EQ(palette->Items()->Items(2)->Color(), clNone);
    // The chosen colour picks its box; the boxes are laid out, two to a row.
    EXPECT_EQ(palette->SelectedColor(), TColor(0xFF0000));
    EXPECT_EQ(palette->ItemIndex(), 1);
    EXPECT_EQ(palette->GetItemRect(1), (TRect{4 + 11 + 3, 4, 4 + 11 + 3 + 11, 4 + 10}));
    EXPECT_EQ(palette->GetItemRect(2).Top, 4 + 10 + 3);
    auto* cube = dynamic_cast<TDizColorCubePanel*>(form->FindComponent("Cube"));
    ASSERT_NE(cube, nullptr);
    EXPECT_EQ(cube->SelectedCell(), 64);
    EXPECT_FALSE(cube->ShowRGBHint());
    EXPECT_EQ(GetOrdProp(form->FindComponent("Spectrum"), "SelectedColor"), clNone);
    EXPECT_EQ(GetOrdProp(form->FindComponent("Tip"), "Color"), 0x00FFFF);
    EXPECT_EQ(GetOrdProp(form->FindComponent("Tip"), "ColorTo"), 0xFFFF00);
    for (const char* name : {"Palette", "Cube", "Spectrum", "Notifier"}) {
      TComponent* c = form->FindComponent(name);
      const char* event = std::string(name) == "Notifier" ? "OnThemeChange" : "OnSelect";
      EXPECT_TRUE(GetPropInfo(c, event)->EventAssigned(c)) << name;
    }
    ExpectTwinsRead(form.get());
  }
}

// The cube shows the colour's components as its hint: ShowRGBHint sets ShowHint, so a
// stored ShowHint follows ShowRGBHint whatever the form says of it.
TEST(LibraryClasses, TheCubesHintFollowsShowRGBHint) {
  THeadlessScope scope;
  RegisterLibraryClasses();
  TForm form(nullptr);
  ReadComponentFromText("object Form9: TForm\n  object Cube: TDizColorCubePanel\n    ShowHint = True\n"
                        "    ShowRGBHint = False\n  end\nend\n",
                        &form);
  EXPECT_EQ(GetOrdProp(form.FindComponent("Cube"), "ShowHint"), 0);
}

// A stand-alone calculator key pad is given the 28 calculator keys when it is loaded with
// none, so a calculator pad written without buttons reads back with them; a custom pad
// keeps having none.
TEST(LibraryClasses, AnEmptyCalculatorKeyPadReadsBackWithItsKeysAndAnEmptyCustomPadEmpty) {
  THeadlessScope scope;
  RegisterLibraryClasses();
  for (const char* type : {"plCalculator", "plCustom"}) {
    SCOPED_TRACE(type);
    TForm form(nullptr);
    form.SetName("Form9");
    TComponent* pad = CreateComponentOfClass(FindClass("TDizButtonPanel"), &form);
    pad->SetName("Pad");
    static_cast<TControl*>(pad)->SetParent(&form);
    SetEnumProp(pad, "ButtonPanelType", type);
    auto* buttons = dynamic_cast<TCollection*>(GetObjectProp(pad, "Buttons"));
    ASSERT_NE(buttons, nullptr);
    buttons->Clear();
    TForm copy(nullptr);
    ReadComponentFromText(WriteComponentToText(&form), &copy);
    auto* back = dynamic_cast<TCollection*>(GetObjectProp(copy.FindComponent("Pad"), "Buttons"));
    EXPECT_EQ(back->Count(), std::string(type) == "plCalculator" ? 28 : 0);
  }
}

// A tool bar keeps ParentStyler either way through a form, on a dock panel as on a plain
// parent, where placing the bar switches it off: the stored value is read after that.
TEST(LibraryClasses, AToolBarsParentStylerRoundTripsOnADockPanelAndOnAPlainParent) {
  THeadlessScope scope;
  RegisterLibraryClasses();
  for (bool value : {false, true}) {
    SCOPED_TRACE(value);
    TForm form(nullptr);
    form.SetName("Form9");
    TComponent* dock = CreateComponentOfClass(FindClass("TDizDockPanel"), &form);
    dock->SetName("Dock");
    static_cast<TControl*>(dock)->SetParent(&form);
    TComponent* bar = CreateComponentOfClass(FindClass("TVivIzizEzu"), &form);
    bar->SetName("Bar");
    static_cast<TControl*>(bar)->SetParent(static_cast<TWinControl*>(dock));
    TComponent* plain = CreateComponentOfClass(FindClass("TVivIzizEzu"), &form);
    plain->SetName("Plain");
    static_cast<TControl*>(plain)->SetParent(&form);
    ASSERT_EQ(GetOrdProp(plain, "ParentStyler"), 0) << "placed on a plain parent, the bar has it off";
    SetOrdProp(bar, "ParentStyler", value);
    SetOrdProp(plain, "ParentStyler", value);
    for (bool binary : {false, true}) {
      SCOPED_TRACE(binary ? "binary" : "text");
      TForm copy(nullptr);
      CopyThroughForm(&form, &copy, binary);
      EXPECT_EQ(GetOrdProp(copy.FindComponent("Bar"), "ParentStyler"), value ? 1 : 0);
      EXPECT_EQ(GetOrdProp(copy.FindComponent("Plain"), "ParentStyler"), value ? 1 : 0);
    }
  }
}

// A panel collapsed in its collapse colour, with its other values changed, reads back
// collapsed in that colour, and expanding it gives back its own colour.
TEST(LibraryClasses, ACollapsedPanelReadBackExpandsToItsOwnColour) {
  TSweepFolder folder;
  THeadlessScope scope;
  RegisterLibraryClasses();
  auto form = std::make_unique<TLibraryProbeForm>(nullptr);
  form->SetName("ProbeForm");
  auto* panel = new TRavUvure(form.get());
  panel->SetName("Panel1");
  panel->SetParent(form.get());
  panel->SetBounds(0, 0, 200, 120);
  ChangeValues(panel, form.get(), 0);
  panel->SetCollaps(false);
  panel->SetParentColor(false);
  panel->SetColor(0x123456);
  panel->SetCollapsSteps(3);
  panel->SetCollapsColor(0x00FF00);
  panel->SetCollaps(true);
  ASSERT_EQ(panel->Color(), TColor(0x00FF00));
  for (bool binary : {false, true}) {
    SCOPED_TRACE(binary ? "binary" : "text");
    auto copy = std::make_unique<TLibraryProbeForm>(nullptr);
    CopyThroughForm(form.get(), copy.get(), binary);
    ExpectSameValues(form.get(), copy.get());
    auto* back = dynamic_cast<TRavUvure*>(copy->FindComponent("Panel1"));
    ASSERT_NE(back, nullptr);
    EXPECT_TRUE(back->Collaps());
    EXPECT_EQ(back->Color(), TColor(0x00FF00));
    back->SetCollaps(false);
    EXPECT_EQ(back->Color(), TColor(0x123456));
    EXPECT_EQ(back->Height(), 120);
  }
}

}  // namespace
namespace {

// The picker's contents read from a form show as the picker shows them: the palette lays its
// boxes out and marks the box of the chosen colour even when the form names the colour
// before the boxes, and the spectrum is laid out with its swatches.
TEST(LibraryClasses, ThePickerContentsReadFromAFormAreLaidOutAndShowTheirChoice) {
  THeadlessScope scope;
  RegisterLibraryClasses();
  TForm form(nullptr);
  ReadComponentFromText(
      "object F: TForm\n  Width = 560\n  Height = 260\n"
      "  object Palette: TCustomColorSelector\n    Left = 8\n    Top = 8\n    SelectedColor = clBlue\n"
      "    Columns = 2\n    Items = <\n      item\n        Color = clRed\n      end\n"
      "      item\n        Color = clBlue\n      end\n      item\n        Color = clLime\n      end>\n"
      "  end\n"
      "  object Spectrum: TDizColorSpectrumPanel\n    Left = 320\n    Top = 8\n  end\nend\n",
      &form);
  auto* palette = dynamic_cast<TCustomColorSelector*>(form.FindComponent("Palette"));
  auto* spectrum = dynamic_cast<DizDropDown::TDizColorSpectrumPanel*>(form.FindComponent("Spectrum"));
  ASSERT_NE(palette, nullptr);
  ASSERT_NE(spectrum, nullptr);
  EXPECT_EQ(palette->ItemIndex(), 1);
  const TRect box = palette->GetItemRect(1);
  EXPECT_EQ(box, (TRect{4 + 12 + 4, 4, 4 + 12 + 4 + 12, 4 + 12}));
  // Image 128 wide centred in the 150 wide panel at top 10; the chosen colour's swatch below.
  EXPECT_EQ(spectrum->Width(), 150);
  EXPECT_EQ(spectrum->SelectedSwatch(), (TRect{10, 146, 73, 166}));
  form.Show();
  scope.Backend().Pump();
  if (const char* dir = std::getenv("LORM_FAMILY_PNG_DIR")) {
    EXPECT_TRUE(SaveWindowPng(form.Handle(), std::string(dir) + "/picker-contents.png"));
  }
  // The chosen box's outer mark in red, its fill blue; the chosen swatch white.
  EXPECT_EQ(WindowPixel(palette->Handle(), box.Left, box.Top + 5), COLORREF(0x0000FF));
  EXPECT_EQ(WindowPixel(palette->Handle(), box.Left + 5, box.Top + 5), COLORREF(0xFF0000));
  EXPECT_EQ(WindowPixel(spectrum->Handle(), 40, 156), COLORREF(0xFFFFFF));
  form.Close();
  scope.Backend().Pump();
}

}  // namespace

namespace {

// Every stored form of the library's families (forms/Family*.dfm), read into its form class
// and written, reads into a new form of that class that writes the very same text, in text
// and in binary: what a stored form reads into is written so that it comes back (the
// stylers' presets and their stored baselines among it).
TEST(LibraryFamilyForms, EveryFamilyFormWrittenReadsBackIntoTheSameForm) {
  THeadlessScope scope;
  RegisterLibraryClasses();
  for (auto make : {+[]() -> std::unique_ptr<TForm> { return std::make_unique<TFamilyGridForm>(nullptr); },
                    +[]() -> std::unique_ptr<TForm> { return std::make_unique<TFamilyDropDownsForm>(nullptr); },
                    +[]() -> std::unique_ptr<TForm> { return std::make_unique<TFamilyOfficeForm>(nullptr); },
                    +[]() -> std::unique_ptr<TForm> { return std::make_unique<TFamilyToolBarsForm>(nullptr); },
                    +[]() -> std::unique_ptr<TForm> { return std::make_unique<TFamilyRibbonForm>(nullptr); }}) {
    std::unique_ptr<TForm> form = make();
    SCOPED_TRACE(form->ClassName());
    ASSERT_TRUE(form->ReadStoredForm());
    const std::string text = WriteComponentToText(form.get());
    for (bool binary : {false, true}) {
      SCOPED_TRACE(binary ? "binary form" : "text form");
      std::unique_ptr<TForm> copy = make();
      CopyThroughForm(form.get(), copy.get(), binary);
      EXPECT_EQ(WriteComponentToText(copy.get()), text);
    }
  }
}

}  // namespace

namespace {

// Anchors other than an aligned control's alignment gives, in a hand-written form: read in a
// fresh process and written there, then read, written and read again here, they stay (the
// status bar, the dock panel and the ribbon pager are built aligned; a plain panel is not).
TEST(LibraryClasses, AnchorsOfAlignedControlsInAHandWrittenFormReadInAFreshProcessAndBack) {
  struct Case { const char* Name; const char* Anchors; int64_t Bits; };
  const Case cases[] = {
      {"StatusBar", "[akLeft, akTop]", 0b0011},   {"StatusTop", "[akLeft, akTop, akRight, akBottom]", 0b1111},
      {"Dock", "[akLeft, akTop]", 0b0011},        {"DockLeft", "[akLeft, akTop]", 0b0011},
      {"Ribbon", "[akLeft, akTop]", 0b0011},      {"Panel", "[akRight, akBottom]", 0b1100},
  };
  const std::string text =
      "object ProbeForm: TLibraryProbeForm\n"
      "  Width = 640\n  Height = 480\n"
      "  object Ribbon: TVivIzizEzuPager\n    Anchors = [akLeft, akTop]\n  end\n"
      "  object Dock: TDizDockPanel\n    Anchors = [akLeft, akTop]\n  end\n"
      "  object DockLeft: TDizDockPanel\n    Align = daLeft\n    Anchors = [akLeft, akTop]\n  end\n"
      "  object StatusBar: TDizOfficeStatusBar\n    Align = alBottom\n    Anchors = [akLeft, akTop]\n  end\n"
      "  object StatusTop: TDizOfficeStatusBar\n    Align = alTop\n"
      "    Anchors = [akLeft, akTop, akRight, akBottom]\n  end\n"
      "  object Panel: TRavUvure\n    Left = 300\n    Top = 200\n    Anchors = [akRight, akBottom]\n  end\n"
      "end\n";
  THeadlessScope scope;
  RegisterLibraryClasses();
  auto expectAnchors = [&](TComponent* Form) {
    for (const Case& c : cases) {
      TComponent* control = Form->FindComponent(c.Name);
      ASSERT_NE(control, nullptr) << c.Name;
      EXPECT_EQ(GetOrdProp(control, "Anchors"), c.Bits) << c.Name;
    }
  };
  {
    // As written, they read right.
    auto form = std::make_unique<TLibraryProbeForm>(nullptr);
    ReadComponentFromText(text, form.get());
    expectAnchors(form.get());
  }
  for (bool binary : {false, true}) {
    SCOPED_TRACE(binary ? "binary form" : "text form");
    std::string log;
    const std::string back = ReadInFreshProcess(binary ? ObjectTextToBinary(text) : text, binary, log);
    ASSERT_FALSE(back.empty()) << log;
    auto form = std::make_unique<TLibraryProbeForm>(nullptr);
    ReadComponentFromText(back, form.get());
    expectAnchors(form.get());
    auto again = std::make_unique<TLibraryProbeForm>(nullptr);
    CopyThroughForm(form.get(), again.get(), binary);
    expectAnchors(again.get());
  }
}

// The ribbon form is built hidden: shown, it is written visible and reads back shown; hidden,
// it reads back hidden (text and binary).
TEST(LibraryFamilyForms, TheRibbonFormsVisibleComesBackFromItsStoredForm) {
  THeadlessScope scope;
  RegisterLibraryClasses();
  for (bool visible : {false, true}) {
    SCOPED_TRACE(visible ? "shown" : "hidden");
    auto form = std::make_unique<TFamilyRibbonForm>(nullptr);
    ASSERT_TRUE(form->ReadStoredForm());
    ASSERT_FALSE(form->Visible());
    if (visible) form->Show();
    scope.Backend().Pump();
    const std::string text = WriteComponentToText(form.get());
    EXPECT_EQ(text.find("\r\n  Visible = True\r\n") != std::string::npos, visible);
    for (bool binary : {false, true}) {
      SCOPED_TRACE(binary ? "binary form" : "text form");
      auto copy = std::make_unique<TFamilyRibbonForm>(nullptr);
      CopyThroughForm(form.get(), copy.get(), binary);
      EXPECT_EQ(copy->Visible(), visible);
      auto again = std::make_unique<TFamilyRibbonForm>(nullptr);
      CopyThroughForm(copy.get(), again.get(), binary);
      EXPECT_EQ(again->Visible(), visible);
    }
  }
}

// A palette's box border is stored against silver: the constructed grey is written, and every
// border colour, silver and that grey among them, comes back from a text and a binary form,
// with the colour preset or without one.
TEST(LibraryClasses, APalettesBoxBorderColourIsStoredAgainstSilver) {
  THeadlessScope scope;
  RegisterLibraryClasses();
  const TPropInfo* border = GetPropInfo(DizDropDown::TColorBoxAppearance::StaticClass(), "BorderColor");
  ASSERT_NE(border, nullptr);
  ASSERT_TRUE(border->Default.has_value());
  EXPECT_EQ(*border->Default, 0xC0C0C0);
  for (const char* style : {"scOffice2007", "scCustom"}) {
    for (TColor color : {TColor(0xC5C5C5), TColor(0xC0C0C0), TColor(0x808080), TColor(0x0000FF)}) {
      SCOPED_TRACE(std::string(style) + " " + std::to_string(color));
      TForm form(nullptr);
      form.SetName("Form9");
      auto* palette = new TCustomColorSelector(&form);
      palette->SetName("Palette");
      palette->SetParent(&form);
      SetEnumProp(palette, "ItemColorStyle", style);
      palette->ColorBoxAppearance()->BorderColor = color;
      EXPECT_NE(WriteComponentToText(&form).find("ColorBoxAppearance.BorderColor = "), std::string::npos);
      for (bool binary : {false, true}) {
        SCOPED_TRACE(binary ? "binary form" : "text form");
        TForm copy(nullptr);
        CopyThroughForm(&form, &copy, binary);
        auto* back = dynamic_cast<TCustomColorSelector*>(copy.FindComponent("Palette"));
        ASSERT_NE(back, nullptr);
        EXPECT_EQ(back->ColorBoxAppearance()->BorderColor, color);
      }
    }
  }
}

}  // namespace

namespace {

// The panel styler's form stores its Settings before its Style: a stored Style other than
// psXP (its stored default, not written) and psCustom (which sets nothing) applies its preset
// over the stored settings when the form is read, so the preset's value stands although the
// form holds another (the about box's styler relies on this order); with psXP or psCustom the
// stored value comes back.
TEST(LibraryClasses, APanelStylersPresetStandsOverItsStoredSettingsButForPsXPAndPsCustom) {
  THeadlessScope scope;
  RegisterLibraryClasses();
  for (const char* style : {"psXP", "psCustom", "psOffice2007Luna", "psFlat"}) {
    SCOPED_TRACE(style);
    TForm form(nullptr);
    form.SetName("Form9");
    TComponent* styler = CreateComponentOfClass(FindClass("TRavUvureStyler"), &form);
    styler->SetName("S");
    SetEnumProp(styler, "Style", style);
    TObject* settings = GetObjectProp(styler, "Settings");
    const int64_t preset = GetOrdProp(settings, "Color");
    ASSERT_NE(preset, 0x123456);
    SetOrdProp(settings, "Color", 0x123456);
    const std::string text = WriteComponentToText(&form);
    EXPECT_NE(text.find("Settings.Color = 1193046"), std::string::npos);
    for (bool binary : {false, true}) {
      SCOPED_TRACE(binary ? "binary form" : "text form");
      TForm copy(nullptr);
      CopyThroughForm(&form, &copy, binary);
      const bool kept = std::string(style) == "psXP" || std::string(style) == "psCustom";
      EXPECT_EQ(GetOrdProp(GetObjectProp(copy.FindComponent("S"), "Settings"), "Color"), kept ? 0x123456 : preset);
    }
  }
}

}  // namespace
