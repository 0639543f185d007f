// The animated label: the registry, the label's behaviour switching, every behaviour on
// the test clock, the stored form of the main window's labels, and what they look like.
#include <gtest/gtest.h>

#include <filesystem>

#include "label/VxBehaviorLabel.h"
#include "platform/backend/Headless.h"
#include "platform/rtl/Random.h"
#include "platform/rtl/SysUtils.h"
#include "platform/vcl/Filer.h"
#include "platform/vcl/Forms.h"
#include "tests/support/TempFolder.h"

namespace {

// Runs animated labels on a headless backend and checks what they show at chosen moments of a test
// clock. Each test gets a fresh form, puts labels on it through NewLabel, activates a behaviour,
// moves time with Advance and then reads the visible text through Shown, or the bounds. Behaviours
// replace the caption on screen through EffectText, so most checks compare that text or the flag
// that selects it. The last test reads labels from stored form text and counts drawn pixels as
// well.
class LabelTest : public ::testing::Test {
protected:
  // Member initialisers run before this body, so the headless scope is already in place when
  // Application restarts and the form is created. CreateForm fills the pointer, which is null
  // until then.
  LabelTest() {
    Application->Restart();
    Application->CreateForm(form);
    form->SetBounds(100, 100, 400, 300);
    form->Show();
  }
  // The body runs before the members are destroyed, so Application restarts while the headless
  // scope still exists.
  ~LabelTest() override { Application->Restart(); }

  // The form is passed as owner as well as parent, so tests do not delete the label. The behaviour
  // is set last, once parent, bounds and caption are there, and an empty name leaves the label
  // with its initial behaviour.
  TVxBehaviorLabel* NewLabel(const std::string& caption, const std::string& behavior = "") {
    auto* label = new TVxBehaviorLabel(form);
    label->SetParent(form);
    label->SetBounds(100, 100, 60, 17);
    label->SetCaption(caption);
    if (!behavior.empty()) label->SetBehavior(behavior);
    return label;
  }
  // What the label shows now.
  static std::string Shown(TVxBehaviorLabel* label) {
    // EffectText can hold text while it is not on screen, so the flag decides which of the two
    // strings counts.
    return label->UseEffectText() ? label->EffectText : label->Caption();
  }
  void Advance(unsigned ms) { scope.Backend().Advance(ms); }

  // Must stay declared before the form pointer and be constructed ahead of the constructor body,
  // which already needs the backend.
  THeadlessScope scope;
  TForm* form = nullptr;
};

TEST_F(LabelTest, ANewLabelHasTheEmptyBehaviourAndAcceptsRegisteredNamesInAnyCase) {
  TVxBehaviorLabel* label = NewLabel("x");
  EXPECT_EQ(label->Behavior(), "(none)");
  ASSERT_NE(dynamic_cast<TVxLabelNone*>(label->BehaviorOptions()), nullptr);
  EXPECT_FALSE(label->BehaviorOptions()->Active());

  label->SetBehavior("blinking");
  // The name reads back in the spelling it was set with, not in the registered spelling
  // "Blinking".
  EXPECT_EQ(label->Behavior(), "blinking");
  EXPECT_NE(dynamic_cast<TVxLabelBlink*>(label->BehaviorOptions()), nullptr);

  TVxLabelBehavior* before = label->BehaviorOptions();
  label->SetBehavior("Wobbling");  // not registered: nothing changes
  EXPECT_EQ(label->Behavior(), "blinking");
  // The same pointer shows that an unknown name does not even rebuild the behaviour object, so its
  // settings survive.
  EXPECT_EQ(label->BehaviorOptions(), before);
}

TEST_F(LabelTest, TheRegistryKeepsTheFirstClassOfANameAndAlwaysHoldsTheBuiltIns) {
  // Differs from the built-in name only in case, so it counts as a duplicate and the earlier class
  // stays.
  RegisterLabelBehaviorOptions("BLINKING", BehaviorClassOf<TVxLabelScroll>());
  EXPECT_EQ(GetLabelBehaviorOptionsClass("Blinking")->Class, TVxLabelBlink::StaticClass());
  RegisterLabelBehaviorOptions("MyOwnEffect", BehaviorClassOf<TVxLabelNone>());
  EXPECT_EQ(GetLabelBehaviorOptionsClass("myowneffect")->Class, TVxLabelNone::StaticClass());
  // An unknown name yields the base class entry instead of null, so a caller has to compare the
  // class to learn that nothing was found.
  EXPECT_EQ(GetLabelBehaviorOptionsClass("nothing")->Class, TVxLabelBehavior::StaticClass());

  TStringList names;
  GetRegisteredLabelBehaviorOptions(&names);
  for (const char* builtin : {"(none)", "Appearing", "Blinking", "Bouncing", "CodeBreaker", "Scrolling",
                              "Special", "Typing"})
    EXPECT_GE(names.IndexOf(builtin), 0) << builtin;
  // Strictly less, ignoring case, proves two things at once: the list is sorted, and "BLINKING"
  // did not get in beside "Blinking".
  for (int i = 1; i < names.Count(); ++i) EXPECT_LT(CompareText(names[i - 1], names[i]), 0);
  GetRegisteredLabelBehaviorOptions(nullptr);  // does nothing

  std::string name;
  GetLabelBehaviorName(BehaviorClassOf<TVxLabelCodeBreaker>(), name);
  EXPECT_EQ(name, "CodeBreaker");
}

TEST_F(LabelTest, ActivatingTwiceStartsOnceAndABehaviourNeedsALabel) {
  TVxBehaviorLabel* label = NewLabel("x");
  int starts = 0, stops = 0;
  label->OnStart = [&](TObject*) { ++starts; };
  label->OnStop = [&](TObject*) { ++stops; };
  label->BehaviorOptions()->SetActive(true);
  // The second activation meets an already active behaviour and raises no further start event.
  // Tests that want a real restart therefore have to switch off first.
  label->BehaviorOptions()->SetActive(true);
  EXPECT_EQ(starts, 1);
  label->BehaviorOptions()->SetActive(false);
  EXPECT_EQ(stops, 1);

  try {
    // The constructor itself refuses a null label, and the message carries the name of the class
    // being built.
    TVxLabelBlink blink(nullptr);
    FAIL() << "no exception";
  } catch (const EVXLException& e) {
    EXPECT_STREQ(e.what(), "Cannot call TVxLabelBlink.Create with ALabel = nil");
  }
}

// With delay 200 and interval 400 the caption shows until 200 ms, is blank until 600, shows until
// 1000 and is blank again. Stopping in a blank phase brings the caption back at once.
TEST_F(LabelTest, BlinkShowsTheCaptionForTheDelayThenAlternates) {
  TVxBehaviorLabel* label = NewLabel("Плотность 1.24", "Blinking");
  auto* blink = static_cast<TVxLabelBlink*>(label->BehaviorOptions());
  blink->SetDelay(200);
  blink->SetInterval(400);
  blink->SetActive(true);
  // One millisecond short of the delay; the next Advance(1) lands exactly on it, which pins the
  // boundary.
  Advance(199);
  EXPECT_FALSE(label->UseEffectText());
  Advance(1);
  EXPECT_TRUE(label->UseEffectText());
  EXPECT_EQ(Shown(label), "");
  Advance(400);
  EXPECT_FALSE(label->UseEffectText());
  Advance(400);
  EXPECT_TRUE(label->UseEffectText());
  blink->SetActive(false);
  EXPECT_FALSE(label->UseEffectText());

  // Delay 0 becomes 1 ms; Interval 0 switches once and stays.
  blink->SetDelay(0);
  blink->SetInterval(0);
  blink->SetActive(true);
  EXPECT_EQ(blink->Delay(), 1u);
  Advance(10);  // the shortest period a system timer has
  EXPECT_TRUE(label->UseEffectText());
  Advance(5000);
  EXPECT_TRUE(label->UseEffectText());
}

// Changing a property of an active behaviour stops and starts it internally, without either event.
// The counter is shared by both events, so a stray stop would show up just like a stray start.
TEST_F(LabelTest, PropertyChangesRestartAnActiveBehaviourSilently) {
  TVxBehaviorLabel* label = NewLabel("x", "Blinking");
  int events = 0;
  label->OnStart = [&](TObject*) { ++events; };
  label->OnStop = [&](TObject*) { ++events; };
  auto* blink = static_cast<TVxLabelBlink*>(label->BehaviorOptions());
  blink->SetDelay(50);  // inactive: stays inactive
  EXPECT_FALSE(blink->Active());
  blink->SetActive(true);
  EXPECT_EQ(events, 1);
  blink->SetDelay(30);
  EXPECT_TRUE(blink->Active());
  EXPECT_EQ(events, 1);
  // The new delay of 30 counts from the restart; with the old 50 still running the label would not
  // have switched yet.
  Advance(30);
  EXPECT_TRUE(label->UseEffectText());
}

// Out-of-range values are replaced, not refused: interval 0 becomes 20 and pixels -5 becomes 6.
// Bouncing moves the real bounds of the label, so stopping has to put back those it had at the
// start.
TEST_F(LabelTest, BounceClampsItsValuesAndGivesTheBoundsBack) {
  TVxBehaviorLabel* label = NewLabel("bounce", "Bouncing");
  auto* bounce = static_cast<TVxLabelBounce*>(label->BehaviorOptions());
  bounce->SetInterval(0);
  bounce->SetPixels(-5);
  EXPECT_EQ(bounce->Interval(), 20u);
  EXPECT_EQ(bounce->Pixels(), 6);
  // Taken before activation, because from then on the bounds belong to the animation.
  const TRect start = label->BoundsRect();
  bounce->SetActive(true);
  // Thirty periods of the clamped 20 ms interval, 600 ms in all.
  Advance(20 * 30);
  EXPECT_NE(label->BoundsRect(), start);
  // Every move keeps the label inside the parent.
  EXPECT_GE(label->Left(), 0);
  EXPECT_LE(label->Left() + label->Width(), form->ClientWidth());
  bounce->SetActive(false);
  EXPECT_EQ(label->BoundsRect(), start);
}

// Replacing an active behaviour must undo its effect on the label, here the moved bounds, but
// raises no stop event, unlike SetActive(false). The new behaviour starts out inactive although
// the old one was running.
TEST_F(LabelTest, SwitchingAwayFromABounceStopsItSilentlyAndRestoresTheBounds) {
  TVxBehaviorLabel* label = NewLabel("bounce", "Bouncing");
  int stops = 0;
  label->OnStop = [&](TObject*) { ++stops; };
  const TRect start = label->BoundsRect();
  label->BehaviorOptions()->SetActive(true);
  Advance(200);
  label->SetBehavior("Blinking");
  EXPECT_EQ(stops, 0);
  EXPECT_EQ(label->BoundsRect(), start);
  EXPECT_FALSE(label->BehaviorOptions()->Active());
}

// Both behaviours work out their movement from the parent, so starting without one raises. The
// exception has to leave Active false and OnStart uncalled.
TEST_F(LabelTest, AStartThatFailsLeavesTheBehaviourInactive) {
  for (const char* name : {"Bouncing", "Appearing"}) {
    SCOPED_TRACE(name);
    // Built by hand because NewLabel sets a parent. The form still owns the label.
    auto* label = new TVxBehaviorLabel(form);  // no parent
    label->SetBehavior(name);
    int starts = 0;
    label->OnStart = [&](TObject*) { ++starts; };
    try {
      label->BehaviorOptions()->SetActive(true);
      FAIL() << "no exception";
    } catch (const EVXLException& e) {
      // The message names the concrete behaviour class, so the expected text is put together from
      // the class at run time.
      EXPECT_EQ(std::string(e.what()),
                std::string("OwnerLabel.Parent is nil in ") + label->BehaviorOptions()->ClassType()->Name + ".Start");
    }
    EXPECT_FALSE(label->BehaviorOptions()->Active());
    EXPECT_EQ(starts, 0);
  }
}

// Padding fills the caption with blanks to suit the label's width, and each tick then rotates that
// string by one character. If the padded text were "abc" and five blanks, the first tick to the
// right would move the last blank to the front: one blank, "abc", four blanks.
TEST_F(LabelTest, ScrollRotatesThePaddedTextOneCharacterPerTick) {
  TVxBehaviorLabel* label = NewLabel("abc", "Scrolling");
  // Auto sizing would fit the width to the caption; the padding needs the fixed 40 pixels.
  label->SetAutoSize(false);
  label->SetWidth(40);
  auto* scroll = static_cast<TVxLabelScroll*>(label->BehaviorOptions());
  scroll->SetPadding(true);
  const std::string padded = label->EffectText;
  // Has to stop the test here, since the expected strings below are cut from positions past the
  // caption.
  ASSERT_GT(padded.size(), 3u);
  EXPECT_EQ(padded.substr(0, 3), "abc");
  EXPECT_EQ(padded.find_first_not_of(' ', 3), std::string::npos);
  scroll->SetActive(true);
  Advance(50);
  EXPECT_EQ(Shown(label), " abc" + padded.substr(3, padded.size() - 4));
  scroll->SetDirection(sdRightToLeft);  // restarts with the text rebuilt
  Advance(50);
  // The step starts again from the unrotated text: the leading "a" goes to the end. Had the
  // earlier rotation been kept, this step would only have undone it.
  EXPECT_EQ(Shown(label), padded.substr(1) + "a");

  // A label too narrow for one space still gets its effect text at once.
  label->SetWidth(0);
  scroll->SetPadding(true);
  EXPECT_EQ(label->EffectText, "abc");
}

// The label enters at the parent's right edge, moves left by Pixels each step and switches itself
// off on reaching its original place. While part of it would lie beyond the edge, its width is cut
// to fit.
TEST_F(LabelTest, AppearSlidesInFromTheRightAndStopsAtItsPlace) {
  TVxBehaviorLabel* label = NewLabel("appear", "Appearing");
  label->SetAutoSize(false);
  label->SetBounds(100, 50, 60, 17);
  auto* appear = static_cast<TVxLabelAppear*>(label->BehaviorOptions());
  appear->Pixels = 50;
  appear->SetActive(true);
  Advance(100);  // the first tick: at the parent's right edge, then one step
  const int cw = form->ClientWidth();
  EXPECT_EQ(label->Left(), cw - 50);
  // After the first step 50 pixels remain to the edge, less a margin of 2, which gives 48. That is
  // below the full 60, so the cut width is expected.
  EXPECT_EQ(label->Width(), std::max(0, cw - label->Left() - 2) < 60 ? cw - label->Left() - 2 : 60);
  // The bound of 20 rounds keeps the test finite if the label never arrives. From a client width
  // of 400 the way from 350 to 100 would take five steps of 50.
  for (int i = 0; i < 20 && appear->Active(); ++i) Advance(20);
  EXPECT_FALSE(appear->Active());
  EXPECT_EQ(label->BoundsRect(), (TRect{100, 50, 160, 67}));
}

// With interval 100 the first letter comes at 100 ms, the second at 300, and the behaviour ends by
// 500. The whole caption is therefore visible for a while with Active still true, so the text
// alone does not tell that typing is over.
TEST_F(LabelTest, TypingShowsOneCharacterPerTickAndEndsWithTheCaption) {
  TVxBehaviorLabel* label = NewLabel("ab", "Typing");
  auto* typing = static_cast<TVxLabelTyping*>(label->BehaviorOptions());
  // Deliberate typing mistakes would put other texts between the expected ones.
  typing->SetMakeErrors(false);
  typing->SetInterval(100);
  typing->SetActive(true);
  EXPECT_EQ(Shown(label), "");
  Advance(100);
  EXPECT_EQ(Shown(label), "a");
  Advance(199);
  EXPECT_EQ(Shown(label), "a");
  Advance(1);
  EXPECT_EQ(Shown(label), "ab");
  EXPECT_TRUE(typing->Active());
  Advance(200);
  EXPECT_FALSE(typing->Active());
  EXPECT_EQ(Shown(label), "ab");

  // An empty caption ends at the first tick.
  label->SetCaption("");
  typing->SetActive(true);
  Advance(100);
  EXPECT_FALSE(typing->Active());
}

// The last character counts up from the blank, code 32, to "b", code 98. That makes 67 texts, one
// per tick, and one more tick ends the run and returns to the caption: 98 - 32 + 2 = 68 entries.
TEST_F(LabelTest, SpecialCountsUpToEveryCharacterIncludingTheLast) {
  TVxBehaviorLabel* label = NewLabel("ab", "Special");
  auto* special = static_cast<TVxLabelSpecial*>(label->BehaviorOptions());
  special->SetInterval(10);
  special->SetActive(true);
  std::vector<std::string> shown;
  // The limit of 200 is well above the 68 ticks needed and only stops a run that never finishes.
  for (int i = 0; i < 200 && special->Active(); ++i) {
    Advance(10);
    shown.push_back(Shown(label));
  }
  // Guards the indexing below, which reads the second entry and the last but one.
  ASSERT_GE(shown.size(), 3u);
  EXPECT_EQ(shown.front(), "a ");
  EXPECT_EQ(shown[1], "a!");
  // The counter climbs to the last character itself before the caption comes back.
  EXPECT_EQ(shown[shown.size() - 2], "ab");
  EXPECT_EQ(shown.size(), size_t(98 - 32 + 2));
  EXPECT_EQ(shown.back(), "ab");
  EXPECT_FALSE(label->UseEffectText());

  // A one-character caption ends at the first tick.
  label->SetCaption("z");
  special->SetActive(true);
  Advance(10);
  EXPECT_FALSE(special->Active());
  EXPECT_EQ(Shown(label), "z");
}

// Only a completed run writes DecodedText into the caption. Until then the changing text lives in
// EffectText, so stopping or replacing the behaviour half-way leaves the caption as it was.
TEST_F(LabelTest, CodeBreakerDecodesIntoTheCaptionAndNeverDestroysIt) {
  TVxBehaviorLabel* label = NewLabel("secret", "CodeBreaker");
  auto* breaker = static_cast<TVxLabelCodeBreaker*>(label->BehaviorOptions());
  breaker->DecodedText = "abc";
  // A fixed seed makes the random characters, and so the length of the run, repeatable.
  RandSeed = 12345;
  breaker->SetActive(true);
  for (int i = 0; i < 10000 && breaker->Active(); ++i) Advance(10);
  EXPECT_FALSE(breaker->Active());
  EXPECT_EQ(label->Caption(), "abc");
  EXPECT_EQ(Shown(label), "abc");

  // Stopped half-way, the caption is what it was.
  label->SetCaption("secret");
  breaker->DecodedText = "zzzzzz";
  breaker->SetActive(true);
  Advance(30);
  EXPECT_NE(label->EffectText, "secret");
  breaker->SetActive(false);
  EXPECT_EQ(label->Caption(), "secret");
  EXPECT_EQ(Shown(label), "secret");

  // Switching the behaviour away keeps the caption too.
  breaker->SetActive(true);
  Advance(30);
  // The behaviour is still active here, so its removal has to clean up without completing the
  // decoding.
  label->SetBehavior("Blinking");
  EXPECT_EQ(label->Caption(), "secret");
}

// An empty caption with no DecodedText set finishes inside SetActive(true) itself. Both events
// have fired before the call returns, with no clock movement, so a handler or caller must not
// expect Active to be true afterwards.
TEST_F(LabelTest, CodeBreakerWithNothingToDoEndsAtOnceWithBothEvents) {
  TVxBehaviorLabel* label = NewLabel("", "CodeBreaker");
  int starts = 0, stops = 0;
  label->OnStart = [&](TObject*) { ++starts; };
  label->OnStop = [&](TObject*) { ++stops; };
  label->BehaviorOptions()->SetActive(true);
  EXPECT_FALSE(label->BehaviorOptions()->Active());
  EXPECT_EQ(starts, 1);
  EXPECT_EQ(stops, 1);
  EXPECT_EQ(label->Caption(), "");
}

TEST_F(LabelTest, AssigningABehaviourObjectOnlyTakesItsClass) {
  TVxBehaviorLabel* label = NewLabel("x");
  TVxBehaviorLabel* other = NewLabel("y", "Scrolling");
  auto* given = static_cast<TVxLabelScroll*>(other->BehaviorOptions());
  given->SetInterval(500);
  // Takes the class of the given object and builds a new one for this label; the given object
  // stays with its own label. Its interval of 500 is not carried over, so the new object has the
  // default 50.
  label->SetBehaviorOptions(given);
  EXPECT_EQ(label->Behavior(), "Scrolling");
  auto* own = dynamic_cast<TVxLabelScroll*>(label->BehaviorOptions());
  ASSERT_NE(own, nullptr);
  EXPECT_NE(own, given);
  EXPECT_EQ(own->Interval(), 50u);
  EXPECT_FALSE(own->Active());
  label->SetBehaviorOptions(nullptr);  // nothing changes
  EXPECT_EQ(label->Behavior(), "Scrolling");
}

// The main window's air reference labels, as they are stored.
const char* const kAirLabels =
    "object Form1: TForm\n"
    "  Left = 100\n"
    "  Top = 100\n"
    "  Width = 260\n"
    "  Height = 150\n"
    "  object VxBehaviorLabel1: TVxBehaviorLabel\n"
    "    Left = 8\n"
    "    Top = 8\n"
    "    Behavior = 'Blinking'\n"
    "    BehaviorOptions.Active = True\n"
    "    BehaviorOptions.Delay = 200\n"
    "    Caption = 'Параметры воздушной смеси:'\n"
    "    Font.Name = 'Tahoma'\n"
    "    Font.Style = [fsBold]\n"
    "    ParentFont = False\n"
    "    Transparent = True\n"
    "  end\n"
    "  object VxBehaviorLabel2: TVxBehaviorLabel\n"
    "    Left = 8\n"
    "    Top = 28\n"
    "    Behavior = 'Blinking'\n"
    "    BehaviorOptions.Active = True\n"
    "    BehaviorOptions.Delay = 200\n"
    "    Caption = 'Плотность 1.24'\n"
    "    Transparent = True\n"
    "  end\n"
    "end\n";

// An active flag read from stored text marks the behaviour active but starts no timer, so the
// captions stay steady. Only switching it off and on afterwards makes the label blink.
TEST_F(LabelTest, StoredLabelsShowTheirCaptionsSteadilyUntilRestarted) {
  // The reader creates components by class name, so the class has to be registered before the text
  // is read.
  RegisterClass(TVxBehaviorLabel::StaticClass());
  TForm stored(nullptr);
  ReadComponentFromText(kAirLabels, &stored);
  stored.Show();
  auto* title = dynamic_cast<TVxBehaviorLabel*>(stored.FindComponent("VxBehaviorLabel1"));
  auto* density = dynamic_cast<TVxBehaviorLabel*>(stored.FindComponent("VxBehaviorLabel2"));
  ASSERT_TRUE(title && density);
  EXPECT_EQ(density->Behavior(), "Blinking");
  auto* blink = dynamic_cast<TVxLabelBlink*>(density->BehaviorOptions());
  ASSERT_NE(blink, nullptr);
  EXPECT_TRUE(blink->Active());
  EXPECT_EQ(blink->Delay(), 200u);
  // Ten times the stored delay, so a running timer would have had to switch by now.
  Advance(2000);
  EXPECT_FALSE(density->UseEffectText());  // started while loading: no timer

  const std::filesystem::path dir = TestTempFolder() / "lorm-label";
  std::filesystem::create_directories(dir);
  EXPECT_TRUE(SaveWindowPng(stored.Handle(), (dir / "air-labels-steady.png").string()));
  // Ink of the blinking label: its pixels that differ from the form just right of it.
  auto ink = [&] {
    // The label is transparent, so a form pixel two to the right of it gives the background that
    // its own pixels are compared with.
    const COLORREF back = WindowPixel(stored.Handle(), density->Left() + density->Width() + 2, density->Top());
    int n = 0;
    for (int y = density->Top(); y < density->Top() + density->Height(); ++y)
      for (int x = density->Left(); x < density->Left() + density->Width(); ++x)
        if (WindowPixel(stored.Handle(), x, y) != back) ++n;
    return n;
  };
  const int inkSteady = ink();
  EXPECT_GT(inkSteady, 30);  // the caption shows while steady

  // Setting true alone would do nothing, as the behaviour already counts as active.
  blink->SetActive(false);
  blink->SetActive(true);
  Advance(200);
  EXPECT_TRUE(density->UseEffectText());
  EXPECT_TRUE(SaveWindowPng(stored.Handle(), (dir / "air-labels-blink.png").string()));
  EXPECT_EQ(ink(), 0);  // the blink phase hides it
  // The stored text gives no interval, so the default applies, and after 400 ms more the caption
  // is back.
  Advance(400);
  EXPECT_FALSE(density->UseEffectText());

  // Written back, the label stores its behaviour and options.
  const std::string written = WriteComponentToText(&stored);
  EXPECT_NE(written.find("Behavior = 'Blinking'"), std::string::npos);
  EXPECT_NE(written.find("BehaviorOptions.Delay = 200"), std::string::npos);
}

}  // namespace
