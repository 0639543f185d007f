// VxCoreUtils text functions: characters and wide strings, string lists, words under a
// caret, fields, replacing, string functions, number bases, Roman numerals, wildcards
// and XOR coding.
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "label/VxCoreUtils.h"
#include "platform/rtl/Classes.h"
#include "platform/vcl/Component.h"
#include "platform/vcl/TypInfo.h"

using namespace VxCoreUtils;

namespace {

// Builds an owned list from literals in the given order, so that a test can pass get() to
// functions taking a raw list pointer and the list is still freed at the end of the scope.
std::unique_ptr<TStringList> Lines(std::initializer_list<const char*> items) {
  auto list = std::make_unique<TStringList>();
  for (const char* s : items) list->Add(s);
  return list;
}

// Copies the lines into a vector because gtest compares and prints vectors of strings, so a failed
// expectation shows the whole contents and their order.
std::vector<std::string> TextItems(const TStrings& list) {
  std::vector<std::string> out;
  for (int i = 0; i < list.Count(); ++i) out.push_back(list.Get(i));
  return out;
}

// A count of zero or below gives an empty string, and text already wider than the target comes
// back uncut: "abc" padded to 2 stays "abc".
TEST(VxCoreUtilsChars, SpacesPadByCodePoints) {
  EXPECT_EQ(Spaces(0), "");
  EXPECT_EQ(Spaces(-3), "");
  EXPECT_EQ(AddSpaces("abc", 2), "abc");
  EXPECT_EQ(AddSpaces("abc", 5), "abc  ");
  EXPECT_EQ(AddSpaces("абв", 5), "абв  ");  // three letters, six bytes
  EXPECT_EQ(AddSpacesW(u"ab", 4), u"ab  ");
  EXPECT_EQ(SpacesW(0), u"");
}

TEST(VxCoreUtilsChars, CharInSetWRefusesUnitsAbove255) {
  // The set holds just 0x41, the code of "A". U+0141 has the same low byte, so a lookup that
  // narrowed the unit to eight bits first would wrongly find it.
  const TSysCharSet set{0x41};
  EXPECT_TRUE(CharInSetW(u'A', set));
  EXPECT_FALSE(CharInSetW(char16_t(0x0141), set));
}

TEST(VxCoreUtilsChars, StrPosWAndCaseInsensitiveCompare) {
  const char16_t* text = u"abc";
  // The result points into the searched buffer, which is why it is compared with text and text +
  // 1. An empty text, a null pattern or a miss gives null.
  EXPECT_EQ(StrPosW(text, u"ab"), text);
  EXPECT_EQ(StrPosW(text, u"bc"), text + 1);
  EXPECT_EQ(StrPosW(u"", u"a"), nullptr);
  EXPECT_EQ(StrPosW(text, nullptr), nullptr);
  EXPECT_EQ(StrPosW(u"abab", u"abc"), nullptr);
  // The third argument limits the units compared: three stop before "x" and "y" and find equality,
  // four reach them and "x" sorts lower.
  EXPECT_EQ(StrLICompW2(u"ABCx", u"abcy", 3), 0);
  EXPECT_LT(StrLICompW2(u"ABCx", u"abcy", 4), 0);
  EXPECT_EQ(StrLICompW2(u"ПРИВЕТ", u"привет", 6), 0);
  EXPECT_EQ(TrimW(u" \t a b \n"), u"a b");
}

TEST(VxCoreUtilsChars, IntPowerWrapsWithoutOverflow) {
  // Results wrap at 32 bits: 2^31 turns into the lowest int and 2^32 into 0. A negative exponent
  // gives 0, and 0^0 gives 1. The lowest int is written as a subtraction because 2147483648 does
  // not fit an int literal.
  struct Case { int base, exponent, result; } cases[] = {
      {2, 31, -2147483647 - 1}, {5, -1, 0}, {0, 0, 1}, {2, 32, 0}, {3, 4, 81}, {-2, 3, -8}, {7, 40, -142118463}};
  for (const Case& c : cases) EXPECT_EQ(IntPower(c.base, c.exponent), c.result) << c.base << "^" << c.exponent;
}

TEST(VxCoreUtilsChars, SqlAddWhereInsertsAtTheEndOfTheLastWhere) {
  auto sql = Lines({"select *", "from T", "where A=1", "order by B"});
  // The new condition gets "and " in front and lands at index 3, behind the existing condition and
  // before "order by", so the statement keeps its clause order.
  SQLAddWhere(sql.get(), "K=2");
  EXPECT_EQ(TextItems(*sql), (std::vector<std::string>{"select *", "from T", "where A=1", "and K=2", "order by B"}));

  // Keywords are found in either case, and a clause may run over several lines: "x=1" still
  // belongs to the WHERE, so the insertion goes after it, before "GROUP by".
  auto upper = Lines({"select *", "WHERE A=1", "x=1", "GROUP by B"});
  SQLAddWhere(upper.get(), "K=2");
  EXPECT_EQ(upper->Get(3), "and K=2");

  // A keyword after spaces does not count: the line goes before the last line.
  auto indented = Lines({"select *", "  where A=1", "order by B"});
  SQLAddWhere(indented.get(), "K=2");
  EXPECT_EQ(indented->Get(2), "and K=2");

  // With no line at all there is nothing to insert beside, and the call raises instead of starting
  // a clause.
  TStringList empty;
  EXPECT_THROW(SQLAddWhere(&empty, "K=2"), Exception);
}

TEST(VxCoreUtilsChars, StringListHelpers) {
  // A line of blanks and tabs counts as empty and is deleted along with the zero-length one; a
  // line with a single dot stays.
  auto list = Lines({"a", "  \t", ".", ""});
  DeleteEmptyLines(list.get());
  EXPECT_EQ(TextItems(*list), (std::vector<std::string>{"a", "."}));
  // CRLF is one break, not two, and a line end at the very end of the text opens no further line,
  // so the first text has the lines a, b and c.
  EXPECT_EQ(CountOfLines("a\r\nb\nc\r"), 3);
  EXPECT_EQ(CountOfLines("a\n"), 1);

  TStringList target;
  // The list's own delimiter is a comma while the call splits at semicolons. The call may change
  // the delimiter for its own work but has to put the comma back, which the last check shows.
  target.SetDelimiter(',');
  SetDelimitedText(&target, "x;y;z", ';');
  EXPECT_EQ(target.Count(), 3);
  EXPECT_EQ(target.Delimiter(), ',');
}

TEST(VxCoreUtilsChars, ClearListFreesItsObjects) {
  // The counter is static because member functions of a local class cannot use the automatic
  // variables of the enclosing function.
  static int freed = 0;
  struct TCounted : TObject {
    ~TCounted() override { ++freed; }
  };
  TList list;
  // The list holds bare pointers, so nobody but ClearList destroys these objects. It must also
  // empty the list, or the list would keep three dangling pointers.
  for (int i = 0; i < 3; ++i) list.Add(new TCounted);
  ClearList(&list);
  EXPECT_EQ(freed, 3);
  EXPECT_EQ(list.Count(), 0);
  // A null list is accepted; the check is simply that the call returns.
  ClearList(nullptr);
}

TEST(VxCoreUtilsChars, ChangeTopExceptionSwapsWhatARaiseInTheHandlerPropagates) {
  // Outside a handler there is no exception in flight to replace, so the answer is null.
  EXPECT_EQ(ChangeTopException(std::make_exception_ptr(Exception("x"))), nullptr);
  try {
    try {
      throw EConvertError("first");
    } catch (...) {
      // Inside the handler the exception in flight is exchanged for the new one, and the old one
      // is handed back to the caller.
      std::exception_ptr old = ChangeTopException(std::make_exception_ptr(EListError("second")));
      // std::rethrow_exception must not be given a null pointer, so the test stops here if nothing
      // came back.
      ASSERT_TRUE(old);
      // The old exception is rethrown in a nested try to inspect its class and text. Once that
      // inner handler ends, the outer handler's exception is the current one again, which the next
      // raise depends on.
      try {
        std::rethrow_exception(old);
      } catch (const EConvertError& e) {
        EXPECT_EQ(e.Message(), "first");
      }
      // This has to run while the outer handler is still active. It must deliver the replacement,
      // so the EListError handler below is the one expected to run.
      ReRaiseException();
    }
  } catch (const EListError& e) {
    EXPECT_EQ(e.Message(), "second");
    return;
  }
  // Reached when the raise returned without throwing. The handler above leaves the test by return,
  // so a correct run does not get here.
  FAIL() << "the replacement was not raised";
}

// A component with one published property of each kind the lookups meet.
class TPropProbe : public TComponent {
  LORM_PUBLISHED(TPropProbe, TComponent)
public:
  explicit TPropProbe(TComponent* AOwner) : TComponent(AOwner) {}
  int FCount = 0;
  double FRatio = 0;
  std::string FText;
  std::u16string FWide;
  bool FFlag = false;
  // A plain pointer without ownership: in the test both probes belong to the same owner, and one
  // links to the other.
  TPropProbe* FLink = nullptr;
  std::function<void(TObject*)> FOnChange;
};

// Binds each field to a published name, and the lookups use that name, not the field's: "Count"
// reaches FCount. The builder method chosen sets the property's kind, which decides whether a
// GetProp function accepts it or raises.
void TPropProbe::Publish(TClassBuilder<TPropProbe>& P) {
  P.Int("Count", &TPropProbe::FCount, &TPropProbe::FCount)
      .Float("Ratio", &TPropProbe::FRatio, &TPropProbe::FRatio)
      .Str("Text", &TPropProbe::FText, &TPropProbe::FText)
      .WStr("Wide", &TPropProbe::FWide, &TPropProbe::FWide)
      .Bool("Flag", &TPropProbe::FFlag, &TPropProbe::FFlag)
      .Component("Link", &TPropProbe::FLink, &TPropProbe::FLink)
      .Event("OnChange", &TPropProbe::FOnChange);
}

// Turns a raised Exception into "class: message", so one comparison checks both parts. An empty
// result means nothing was raised; exceptions of other types pass through and fail the test.
std::string ErrorOf(const std::function<void()>& f) {
  try {
    f();
  } catch (const Exception& e) {
    return std::string(e.ClassName()) + ": " + e.Message();
  }
  return "";
}

TEST(VxCoreUtilsChars, PublishedPropertiesByName) {
  // The owner lives on the stack and owns the components created below, so they need no delete of
  // their own.
  TComponent owner(nullptr);
  auto* a = new TPropProbe(&owner);
  auto* b = new TPropProbe(&owner);
  new TComponent(&owner);  // no such property: skipped
  a->FText = "abc";
  a->FWide = u"жук";
  a->FLink = b;
  a->FFlag = true;
  int calls = 0;
  a->FOnChange = [&](TObject*) { ++calls; };
  // One call writes the property in all the children that have it, which is why both probes are
  // checked for 7.
  SetChildPropOrd(&owner, "Count", 7);
  EXPECT_EQ(a->FCount, 7);
  EXPECT_EQ(b->FCount, 7);
  EXPECT_EQ(GetPropType(a, "Count"), tkInteger);
  // Asking for the kind of an unknown name answers tkUnknown, whereas reading the value of an
  // unknown name raises, as the "nope" case shows.
  EXPECT_EQ(GetPropType(a, "Missing"), tkUnknown);
  EXPECT_EQ(GetPropOrd(a, "Count"), 7);
  EXPECT_EQ(GetPropOrd(a, "Flag"), 1);
  // The ordinal value of a component property is the address of the linked object, widened to 64
  // bits; a Boolean reads as 0 or 1.
  EXPECT_EQ(GetPropOrd(a, "Link"), static_cast<int64_t>(reinterpret_cast<intptr_t>(b)));
  EXPECT_EQ(GetPropStr(a, "Text"), "abc");
  EXPECT_EQ(GetPropStr(a, "Wide"), "жук");
  // The handler comes back inside a std::any, and the cast must name exactly the std::function
  // type of the field or it throws bad_any_cast. Calling the result proves it is the handler
  // assigned above.
  std::any event = GetPropMethod(a, "OnChange");
  std::any_cast<std::function<void(TObject*)>>(event)(a);
  EXPECT_EQ(calls, 1);
  // A property of the wrong kind is refused rather than converted: the float "Ratio" is not cut
  // down to an ordinal, and the integer "Count" is not turned into text.
  EXPECT_EQ(ErrorOf([&] { GetPropOrd(a, "Ratio"); }), "Exception: Property \"Ratio\" has invalid type");
  EXPECT_EQ(ErrorOf([&] { GetPropStr(a, "Count"); }), "Exception: Property \"Count\" has invalid type");
  EXPECT_EQ(ErrorOf([&] { GetPropMethod(a, "Text"); }), "Exception: Property \"Text\" has invalid type");
  EXPECT_EQ(ErrorOf([&] { GetPropStr(a, "nope"); }), "Exception: Property \"nope\" does not exist");
  EXPECT_EQ(ErrorOf([] { Error("plain"); }), "Exception: plain");
}

// --- words and positions ---------------------------------------------------------------

TEST(VxCoreUtilsWords, GetWordOnPos) {
  // Positions start at 1. In "hello world" position 6 is the space, which comes back as a word of
  // its own, and 11 is the last letter; 0 and 12 lie outside and give an empty string.
  struct Case { const char* s; int p; const char* word; } cases[] = {
      {"hello world", 3, "hello"}, {"hello world", 6, " "}, {"hello world", 11, "world"},
      {"hello world", 0, ""},      {"hello world", 12, ""}, {"a.b", 2, "."},
      {"привет мир", 3, "привет"}};
  for (const Case& c : cases) EXPECT_EQ(GetWordOnPos(c.s, c.p), c.word) << c.s << " @" << c.p;
  EXPECT_EQ(GetWordOnPosW(u"hello world", 8), u"world");
}

TEST(VxCoreUtilsWords, GetWordOnPos2) {
  // For a word, end is one past its last character: "hello" gives 1 and 6. For the single space
  // the pair is 7 and 6, so callers must not take end minus start as a length without checking the
  // order.
  struct Case { const char* s; int p; const char* word; int start, end; } cases[] = {
      {"hello world", 3, "hello", 1, 6},
      {"hello world", 6, " ", 7, 6},        // a separator after a word
      {"ab  cd", 4, "cd", 5, 7},            // two separators: one to the right
      {"hello", 6, "hello", 1, 6},          // just after the last word
  };
  for (const Case& c : cases) {
    // No case expects -9, so an output that the function failed to write shows up as a mismatch.
    int start = -9, end = -9;
    EXPECT_EQ(GetWordOnPos2(c.s, c.p, start, end), c.word) << c.s << " @" << c.p;
    EXPECT_EQ(start, c.start) << c.s << " @" << c.p;
    EXPECT_EQ(end, c.end) << c.s << " @" << c.p;
  }
  int start = -9, end = -9;
  // Position 0 lies before the text: the result is empty and start keeps the value it had, so
  // callers must not read it as a found position.
  EXPECT_EQ(GetWordOnPos2("abc", 0, start, end), "");
  EXPECT_EQ(start, -9);
  EXPECT_EQ(GetWordOnPos2("abc", 50, start, end), "");
}

TEST(VxCoreUtilsWords, GetWordOnPosEx) {
  // End is again one past the word, but on the space at position 6 the word to its left wins,
  // where GetWordOnPos2 returns the space itself.
  struct Case { const char* s; int p; const char* word; int start, end; } cases[] = {
      {"hello world", 6, "hello", 1, 6}, {"hello world", 3, "hello", 1, 6},
      {"hello world", 7, "world", 7, 12}, {"a  b", 3, " ", 4, 3}};
  for (const Case& c : cases) {
    int start = -9, end = -9;
    EXPECT_EQ(GetWordOnPosEx(c.s, c.p, start, end), c.word) << c.s << " @" << c.p;
    EXPECT_EQ(start, c.start) << c.s << " @" << c.p;
    EXPECT_EQ(end, c.end) << c.s << " @" << c.p;
  }
}

TEST(VxCoreUtilsWords, GetNextWordPosEx) {
  // Here end is the last character itself: "world" is 7 to 11, not 7 to 12. On a separator the
  // search starts one character further: position 3 of "a  b" finds "b" at 4, while position 2
  // meets another space and gives an empty word with start 3 and end 2.
  struct Case { const char* s; int p; const char* word; int start, end; } cases[] = {
      {"hello world", 6, "world", 7, 11}, {"hello world", 2, "hello", 1, 5},
      {"a  b", 2, "", 3, 2}, {"a  b", 3, "b", 4, 4}, {"abc", 3, "abc", 1, 3}};
  for (const Case& c : cases) {
    int start = -9, end = -9;
    EXPECT_EQ(GetNextWordPosEx(c.s, c.p, start, end), c.word) << c.s << " @" << c.p;
    EXPECT_EQ(start, c.start) << c.s << " @" << c.p;
    EXPECT_EQ(end, c.end) << c.s << " @" << c.p;
  }
  int start = 0, end = 0;
  EXPECT_EQ(GetNextWordPosExW(u"hello world", 6, start, end), u"world");
  EXPECT_EQ(start, 7);
  EXPECT_EQ(end, 11);
  EXPECT_EQ(GetNextWordPosEx("abc", 4, start, end), "");
}

TEST(VxCoreUtilsWords, LinesAndColumns) {
  int x = 0, y = 0;
  GetXYByPos("abc", 2, x, y);
  EXPECT_EQ(x, 2);
  EXPECT_EQ(y, 0);
  GetXYByPos("ab\ncd", 5, x, y);
  EXPECT_EQ(x, 1);
  EXPECT_EQ(y, 1);
  // Position 3 is past the end of a two-character text, and both outputs are set to -1 rather than
  // left as they were.
  GetXYByPos("ab", 3, x, y);
  EXPECT_EQ(x, -1);
  EXPECT_EQ(y, -1);
  GetXYByPosW(u"ab\ncd", 5, x, y);
  EXPECT_EQ(y, 1);
  EXPECT_EQ(GetLineByPos("a\nb\nc", 5), 0);
  EXPECT_EQ(GetLineByPos("a\r\nb", 4), 1);
  EXPECT_EQ(GetLineByPos("ab", 3), -1);
  // The text starts at column 5 and has two characters, so its last one is at 5 + 2 - 1 = 6. The
  // row passes through unchanged.
  GetEndPosCaret("xy", 5, 2, x, y);
  EXPECT_EQ(x, 6);
  EXPECT_EQ(y, 2);
  // The text is kept in a named pointer because stop points into it: it must end up on the
  // semicolon, two characters in, and not behind it.
  const char* text = "ab;cd";
  const char* stop = nullptr;
  EXPECT_EQ(SubWord(text, stop), "ab");
  EXPECT_EQ(stop, text + 2);
}

TEST(VxCoreUtilsWords, FieldsAtASeparator) {
  // The index starts at 0. An index below 0 or past the last field gives an empty string, just
  // like a field that is really empty, so the result alone cannot tell them apart. The separator
  // matches in either case: "xaAyaz" split at "a" is x, an empty field, y and z.
  struct Case { const char* s; int index; const char* sep; const char* field; } cases[] = {
      {"a;b;c", 0, ";", "a"}, {"a;b;c", 1, ";", "b"}, {"a;b;c", 2, ";", "c"}, {"a;b;c", 3, ";", ""},
      {"a;;c", 1, ";", ""},   {"a;;c", 2, ";", "c"},  {";a", 0, ";", ""},     {"a;b", -1, ";", ""},
      {"a;b", 0, "", ""},     {"a::b::c", 2, "::", "c"}, {"a;b;", 2, ";", ""},
      {";", 0, ";", ""},      {"a;", 1, ";", ""},     {"", 0, ";", ""},       {"xaAyaz", 1, "a", ""},
      {"xaByaz", 1, "a", "By"}, {"один;два;три", 1, ";", "два"}, {"один;два;три", 2, ";", "три"},
      {"0123456789abcdefghij0123456789abcdefghij;tail;end", 1, ";", "tail"}};
  for (const Case& c : cases) EXPECT_EQ(SubStr(c.s, c.index, c.sep), c.field) << c.s << " #" << c.index;
  EXPECT_EQ(SubStrW(u"a;b;c", 1, u";"), u"b");
  // Counts fields from the end, so index 0 is the last field and index 2 of three is the first.
  EXPECT_EQ(SubStrEnd("a;b;c", 0, ";"), "c");
  EXPECT_EQ(SubStrEnd("a;b;c", 2, ";"), "a");
}

TEST(VxCoreUtilsWords, ReplacingNeverSearchesInsertedText) {
  // Each "a" of the input is replaced once and the search goes on behind the inserted text, giving
  // six letters. Searching the result again would find new matches without end.
  EXPECT_EQ(ReplaceString("aaa", "a", "aa"), "aaaaaa");
  EXPECT_EQ(ReplaceString("abc", "", "x"), "abc");
  struct Swap { const char* s; const char* from; const char* to; const char* out; } swaps[] = {
      {"a;b;;c", ";", ",", "a,b,,c"}, {"", ";", ",", ""}, {"abc", ";", ",", "abc"},
      {"a;b", ";", "", "ab"},         {"привет", "и", "ы", "прывет"}, {"abab", "aba", "x", "xb"}};
  // In "abab" the match "aba" uses up three characters and leaves a lone "b", so the overlapping
  // second "ab" does not take part in another match.
  for (const Swap& c : swaps) EXPECT_EQ(ReplaceString(c.s, c.from, c.to), c.out) << c.s;
  EXPECT_EQ(ReplaceStringW(u"aaa", u"a", u"aa"), u"aaaaaa");
  // The first two letters become one and the third is copied. A second pass over the result would
  // shorten it to "a".
  EXPECT_EQ(ReplaceStr("aaa", "aa", "a"), "aa");

  // The lists are paired by index: the word at index 0 is replaced by the phrase at index 0, so
  // their order matters.
  auto words = Lines({"teh", "adn"});
  auto phrases = Lines({"the", "and"});
  int caret = 0;
  // With a length of 0 the word is looked up at the position. Position 8 is the space just behind
  // "teh", and that word is taken; the caret then goes behind the replacement, at 5 + 3 = 8.
  EXPECT_EQ(ReplaceStrings("see teh cat", 8, 0, words.get(), phrases.get(), caret), "see the cat");
  EXPECT_EQ(caret, 8);
  EXPECT_EQ(ReplaceStrings("teh", 1, 0, words.get(), phrases.get(), caret), "the");
  // A length of 3 names the span directly: "adn" from position 2 is replaced though it stands
  // inside a longer word, and the caret moves to 2 + 3 = 5.
  EXPECT_EQ(ReplaceStrings("xadny", 2, 3, words.get(), phrases.get(), caret), "xandy");
  EXPECT_EQ(caret, 5);
  EXPECT_EQ(ReplaceStrings("none", 3, 0, words.get(), phrases.get(), caret), "none");
  EXPECT_EQ(ReplaceAllStrings("teh adn teh", words.get(), phrases.get()), "the and the");
  // With a single phrase, "adn" at index 1 has no partner, and the call raises instead of deleting
  // the word.
  auto shortPhrases = Lines({"the"});
  EXPECT_THROW(ReplaceAllStrings("adn", words.get(), shortPhrases.get()), Exception);
}

TEST(VxCoreUtilsWords, JoiningAndShortening) {
  // The separator is written between two parts, so an empty first part gets none.
  EXPECT_EQ(ConcatSep("", "x", ";"), "x");
  EXPECT_EQ(ConcatSep("a", "x", ";"), "a;x");
  EXPECT_EQ(ConcatLeftSep("a", "x", ";"), "x;a");
  // The width includes the three dots: 5 leaves room for two letters. A width of 2 cannot hold the
  // dots and cuts plainly, and text that fits exactly is left alone.
  EXPECT_EQ(MinimizeString("abcdefgh", 5), "ab...");
  EXPECT_EQ(MinimizeString("abcdefgh", 2), "ab");
  EXPECT_EQ(MinimizeString("abcdefgh", 8), "abcdefgh");
  EXPECT_EQ(MinimizeString("абвгдежз", 5), "аб...");
}

// --- string functions ------------------------------------------------------------------

TEST(VxCoreUtilsStrings, HexadecimalBuffers) {
  unsigned char buffer[4] = {};
  // An odd number of digits is filled with a zero on the left, so "ABC" is read as 0A BC. The
  // result is the number of bytes written.
  EXPECT_EQ(BinStrToBuf("ABC", buffer, 4), 2);
  EXPECT_EQ(buffer[0], 0x0A);
  EXPECT_EQ(buffer[1], 0xBC);
  EXPECT_EQ(BufToBinStr(buffer, 2), "0ABC");
  EXPECT_EQ(BufToBinStr(buffer, 0), "");
  // Six digits would make three bytes, but the size argument limits the writing to two.
  EXPECT_EQ(BinStrToBuf("a1b2c3", buffer, 2), 2);
  EXPECT_THROW(BinStrToBuf("zz", buffer, 4), EConvertError);
}

TEST(VxCoreUtilsStrings, OccurrencesAndCutting) {
  // Occurrences may overlap: "aa" stands in "aaa" at 1 and at 2. Zero means not found, which also
  // covers an empty search text and a number below 1.
  EXPECT_EQ(NPos("aa", "aaa", 2), 2);
  EXPECT_EQ(NPos("aa", "aaa", 3), 0);
  EXPECT_EQ(NPos("", "aaa", 1), 0);
  EXPECT_EQ(NPos("b", "abcb", 0), 0);
  // One byte and longer texts; a Cyrillic letter counts its two bytes.
  struct Nth { const char* sub; const char* s; int n; int pos; } nth[] = {
      {"a", "aaa", 3, 3}, {"a", "aaa", 4, 0}, {"a", "", 1, 0}, {"b", "abcb", 2, 4}, {"b", "abcb", -1, 0},
      {"ab", "ababab", 3, 5}, {"п", "ппп", 2, 3}, {"\xD0", "пп", 2, 3}, {"x", "ппx", 1, 5}};
  for (const Nth& c : nth) EXPECT_EQ(NPos(c.sub, c.s, c.n), c.pos) << c.sub << " in " << c.s << " #" << c.n;
  std::string s = "abc; def";
  // The part before the symbol is cut off, and leading spaces are then removed from the rest. That
  // is why the semicolon stays, while a space used as the symbol disappears with its neighbour.
  EXPECT_EQ(Copy2SymbDel(s, ';'), "abc");
  EXPECT_EQ(s, "; def");
  s = "abc  def";
  EXPECT_EQ(Copy2SymbDel(s, ' '), "abc");
  EXPECT_EQ(s, "def");
  // Matching ignores case and repeats on the result: removing "AB" from "aABb" brings "a" and "b"
  // together, and that new match goes too.
  EXPECT_EQ(StrDelete("ab", "aABb"), "");
  EXPECT_EQ(StrDelete("", "abc"), "abc");
  // Without any non-blank character the answer is the length plus one, here 4, and not 0.
  EXPECT_EQ(FindNotBlankCharPos("   "), 4);
  EXPECT_EQ(FindNotBlankCharPosW(u"  x"), 3);
}

TEST(VxCoreUtilsStrings, PaddingNeverShortens) {
  EXPECT_EQ(VxCoreUtils::LeftStr("abcdef", 3), "abcdef");
  EXPECT_EQ(VxCoreUtils::LeftStr("ab", 4), "ab  ");
  EXPECT_EQ(VxCoreUtils::RightStr("ab", 4), "  ab");
  EXPECT_EQ(AddChar('0', "7", 3), "007");
  EXPECT_EQ(AddCharR('.', "ё", 3), "ё..");
  EXPECT_EQ(CenterStr("ab", 6), "  ab  ");
  // Three spaces are to be shared out; the odd one goes in front, giving two before and one
  // behind.
  EXPECT_EQ(CenterStr("abc", 6), "  abc ");
  EXPECT_EQ(CenterStr("abc", 2), "abc");
  EXPECT_EQ(MakeStr('x', 3), "xxx");
  EXPECT_EQ(MakeStr(u'ж', 2), u"жж");
  // A tab becomes a fixed number of spaces whatever its column. Filling up to a tab stop of 2
  // would give one space here.
  EXPECT_EQ(Tab2Space("a\tb", 2), "a  b");
  EXPECT_EQ(DelSpace1("a   b  c"), "a b c");
  // Both ends lose their spaces, but a tab is no space here, so the cutting on the right stops at
  // it.
  EXPECT_EQ(DelRSpace("  a b \t "), "a b \t");
}

TEST(VxCoreUtilsStrings, WordsAndFields) {
  const TSysCharSet comma{','};
  // ExtractDelimited counts fields, so two neighbouring commas enclose an empty one and "b" is
  // number 3. ExtractWord takes a run of separators as one, so "b" is word 2. Both count from 1.
  EXPECT_EQ(ExtractDelimited(2, "a,,b", comma), "");
  EXPECT_EQ(ExtractDelimited(3, "a,,b", comma), "b");
  EXPECT_EQ(ExtractDelimited(4, "a,,b", comma), "");
  EXPECT_EQ(ExtractWord(2, "a,,b", comma), "b");
  EXPECT_EQ(WordCount(",a,,b,", comma), 2);
  EXPECT_EQ(WordPosition(2, ",a,,b,", comma), 5);
  EXPECT_EQ(WordPosition(0, "a", comma), 0);
  int pos = 0;
  EXPECT_EQ(ExtractWordPos(3, "a,b", comma, pos), "");
  EXPECT_EQ(pos, 0);
  // The position is input and output: it must start at 1, and each call moves it behind the
  // separator it met, from 1 to 4 and then to 6. One past the length of 5 tells a loop to stop.
  pos = 1;
  EXPECT_EQ(ExtractSubstr("ab;cd", pos, TSysCharSet{';'}), "ab");
  EXPECT_EQ(pos, 4);
  EXPECT_EQ(ExtractSubstr("ab;cd", pos, TSysCharSet{';'}), "cd");
  EXPECT_EQ(pos, 6);
  EXPECT_TRUE(IsWordPresent("b", "a b c", TSysCharSet{' '}));
  EXPECT_FALSE(IsWordPresent("B", "a b c", TSysCharSet{' '}));
  EXPECT_EQ(AnsiProperCase("hELLO wORLD", TSysCharSet{' '}), "Hello World");
  EXPECT_EQ(AnsiProperCase("пРИВЕТ мИР", TSysCharSet{' '}), "Привет Мир");
}

TEST(VxCoreUtilsStrings, CaseAndComparison) {
  EXPECT_EQ(AnsiChangeCase("aBc Жж1"), "AbC жЖ1");
  EXPECT_EQ(WideChangeCase(u"aB"), u"Ab");
  EXPECT_EQ(AnsiUpperFirstChar("hELLO"), "Hello");
  EXPECT_EQ(AnsiUpperFirstChar(""), "");
  // The result is reduced to -1, 0 or 1.
  EXPECT_EQ(CompStr("a", "b"), -1);
  EXPECT_EQ(CompStr("b", "a"), 1);
  EXPECT_EQ(CompStr("a", "a"), 0);
  EXPECT_EQ(CompText("ABC", "abc"), 0);
  // The empty string counts as a start of a text but not as an end of one, and both functions
  // ignore case.
  EXPECT_TRUE(StringStartsWith("abc", ""));
  EXPECT_TRUE(StringStartsWith("Hello", "HE"));
  EXPECT_FALSE(StringEndsWith("abc", ""));
  EXPECT_FALSE(StringEndsWith("bc", "abc"));
  EXPECT_TRUE(StringEndsWith("readme.TXT", ".txt"));
  // Not from the middle of a character: the second byte of "ж" is no start.
  EXPECT_FALSE(StringEndsWith("ж", std::string("ж").substr(1)));
}

TEST(VxCoreUtilsStrings, NumbersAsTextAndSmallConversions) {
  struct Case { const char* in; const char* out; } cases[] = {
      {"1234", "1,234"}, {"123", "123"}, {"-1234", "-1,234"}, {"123.45", "123,.45"}, {"1234567", "1,234,567"}, {"", ""}};
  for (const Case& c : cases) EXPECT_EQ(Numb2USA(c.in), c.out) << c.in;
  EXPECT_EQ(DropT("TForm"), "Form");
  EXPECT_EQ(DropT("T"), "T");
  EXPECT_EQ(DropT(""), "");
  // The start is an offset from 0: two characters from offset 1, "bc", give way to "x". A zero
  // character inserts nothing, as the next line shows.
  EXPECT_EQ(GetChangedText("abcd", 1, 2, 'x'), "axd");
  EXPECT_EQ(GetChangedText("abcd", 4, 0, '\0'), "abcd");
  EXPECT_EQ(QuotedString("It's", '\''), "'It''s'");
  EXPECT_EQ(ExtractQuotedString("'It''s'", '\''), "It's");
  EXPECT_EQ(ExtractQuotedString("plain", '\''), "plain");
  EXPECT_TRUE(IsEmptyStr("  \t", TSysCharSet{' ', '\t'}));
  EXPECT_TRUE(IsEmptyStr("", TSysCharSet{}));
  // The copy belongs to the caller and is handed back through StrPFree, its matching release
  // function.
  char* copy = StrPAlloc("abc");
  EXPECT_STREQ(copy, "abc");
  StrPFree(copy);
  EXPECT_EQ(OemToAnsiStr(StrToOem("Привет")), "Привет");
  // The Cyrillic capital takes one byte in the OEM code page but two in UTF-8, so lengths change
  // in this conversion.
  EXPECT_EQ(StrToOem("А"), "\x80");
}

// --- number bases, Roman numerals, wildcards, XOR coding -------------------------------

TEST(VxCoreUtilsNumbers, Bases) {
  // The second argument is a least width, filled with zeros. It does not cut longer results: -1 is
  // written as its unsigned 32-bit value with all eight digits, also by Dec2Hex with width 2.
  EXPECT_EQ(Dec2Numb(255, 4, 16), "00FF");
  EXPECT_EQ(Dec2Numb(0, 0, 16), "0");
  EXPECT_EQ(Dec2Numb(-1, 0, 16), "FFFFFFFF");
  EXPECT_EQ(Dec2Numb(35, 0, 36), "Z");
  EXPECT_EQ(Dec2Numb(5, 0, 2), "101");
  // A base below 2 writes nothing instead of dividing by zero or never ending.
  EXPECT_EQ(Dec2Numb(5, 3, 0), "");
  EXPECT_EQ(Dec2Numb(5, 3, 1), "");
  EXPECT_EQ(Numb2Dec("ff", 16), 255);
  EXPECT_EQ(Numb2Dec("FFFFFFFF", 16), -1);
  EXPECT_EQ(Numb2Dec("zzzzzzzzzz", 36), -1190133761);  // 36^10 - 1 wrapped at 32 bits
  EXPECT_EQ(Dec2Hex(-1, 2), "FFFFFFFF");
  EXPECT_EQ(Dec2Hex(10, 4), "000A");
  EXPECT_EQ(Hex2Dec("ff"), 255);
  // A dollar sign is accepted in front of the digits, but not among them. Unreadable text gives 0
  // instead of raising, so 0 is not proof of a valid number.
  EXPECT_EQ(Hex2Dec("$FF"), 255);
  EXPECT_EQ(Hex2Dec("xyz"), 0);
  EXPECT_EQ(Hex2Dec("1$F"), 0);
}

TEST(VxCoreUtilsNumbers, RomanNumerals) {
  // A numeral is subtracted when a larger one follows directly, and the order is not checked
  // further: "IIV" is 1 - 1 + 5 = 5 and "IM" is 999. An unknown letter makes the whole result 0.
  struct Case { const char* roman; int value; } toInt[] = {
      {"mcmxcix", 1999}, {"-XL", -40}, {"ABC", 0}, {"", 0}, {"IIV", 5}, {"IM", 999}, {"MMMM", 4000}, {"-", 0}};
  for (const Case& c : toInt) EXPECT_EQ(RomanToInt(c.roman), c.value) << c.roman;
  // Zero and negative numbers have no numeral and give an empty string. 444 is built as CD, XL and
  // IV.
  struct Back { int value; const char* roman; } toRoman[] = {
      {1999, "MCMXCIX"}, {4, "IV"}, {0, ""}, {-5, ""}, {3888, "MMMDCCCLXXXVIII"}, {444, "CDXLIV"}, {9, "IX"}};
  for (const Back& c : toRoman) EXPECT_EQ(IntToRoman(c.value), c.roman) << c.value;
}

TEST(VxCoreUtilsNumbers, BinaryDigitGroups) {
  // A space goes before each full group, counted from the right. Eight digits thus begin with a
  // space, while six begin with the incomplete group "00".
  EXPECT_EQ(IntToBin(5, 8, 4), " 0000 0101");
  EXPECT_EQ(IntToBin(5, 6, 4), "00 0101");
  EXPECT_EQ(IntToBin(5, 0, 4), "");
  // The digits stop at 32 although 40 were asked for; four groups of eight add four spaces, which
  // makes 36.
  EXPECT_EQ(IntToBin(-1, 40, 8).size(), 36u);
  // Groups below one digit: no spaces rather than a division by zero.
  EXPECT_EQ(IntToBin(5, 4, 0), "0101");
  EXPECT_EQ(IntToBin(5, 4, -2), "0101");
}

TEST(VxCoreUtilsNumbers, Wildcards) {
  // The pieces between stars must follow one another in the input: in "a*b*b*c" the first "b" uses
  // up the only "b" of "abc", so the second finds none and the match fails.
  struct Case { const char* s; const char* pattern; bool ignoreCase; bool match; } cases[] = {
      {"readme.txt", "*.TXT", false, false}, {"readme.txt", "*.TXT", true, true},
      {"readme.txt", "r??dme.*", false, true}, {"readme.txt", "*me*x*", false, true},
      {"abc", "a*b*b*c", false, false},      {"ab", "ab?*", false, true},
      {"b", "*zb", false, false},            {"abc", "abc", false, true},
      {"abc", "**", false, true},            {"", "a", false, false},
      {"abc", "a?", false, false},           {"a*c", "a*c", false, true},
      {"abcd", "a**d", false, true},         {"привет", "при*", false, true},
      {"ПРИВЕТ", "*вет", true, true},
      // Runs of "*" are one "*", wherever the walk meets them, also before an empty input.
      {"", "*", false, true},                {"", "**", false, true},
      {"*x", "*", false, true},              {"**", "*", false, true},
      {"a*b", "a**b", false, true},          {"a**b", "a**c", false, false},
      {"xaybz", "x**y**z", false, true},     {"ab", "**b", false, true},
      // Chunks found at their first place, overlapping the text already read.
      {"aab", "*ab", false, true},           {"abab", "*ab*ab", false, true},
      {"abc", "*c*", false, true},           {"abc", "*b", false, false},
      {"xaybz", "*a?b*", false, true},       {"xaxb", "*a?b", false, true},
      {"abcabd", "*abd", false, true},       {"ab", "*abc", false, false},
      // "?" is one byte: a Cyrillic letter is two.
      {"привет", "п?ивет", false, false},    {"привет", "п??ивет", false, true},
      {"отчёт.txt", "*.TXT", true, true},    {"отчёт.txt", "*чёт*", false, true}};
  for (const Case& c : cases)
    EXPECT_EQ(IsWild(c.s, c.pattern, c.ignoreCase), c.match) << c.s << " ~ " << c.pattern;
  // Positions start at 1 and "?" stands for one character, so "c?e" fits "cde" at 3. An empty
  // pattern, or one longer than the text, gives 0.
  EXPECT_EQ(FindPart("c?e", "abcde"), 3);
  EXPECT_EQ(FindPart("cd", "abcde"), 3);
  EXPECT_EQ(FindPart("", "abc"), 0);
  EXPECT_EQ(FindPart("??????", "abc"), 0);
}

TEST(VxCoreUtilsNumbers, XorCoding) {
  EXPECT_EQ(XorEncode("", "AZ"), "415a");
  // The keys cover a single byte, a few bytes that have to repeat, and 31 bytes against a text of
  // 17, where the end of the key stays unused.
  const std::string keys[] = {"k", "key", "a much longer key than the text"};
  for (const std::string& key : keys) {
    const std::string text = "Secret text, ёж";
    const std::string encoded = XorEncode(key, text);
    // Each byte is written as two hexadecimal digits, so the length is compared with the text's
    // size in bytes, where the two Cyrillic letters count four.
    EXPECT_EQ(encoded.size(), text.size() * 2);
    EXPECT_EQ(XorDecode(key, encoded), text);
    // XOR with the same key undoes itself, so one function serves for both directions.
    EXPECT_EQ(XorString(key, XorString(key, text)), text);
  }
  EXPECT_EQ(XorEncode("k", "a"), XorEncode("", std::string(1, 'a' ^ 'k')));
  EXPECT_EQ(XorDecode("", "4g4"), " ");  // not hexadecimal: a space; a last odd digit ignored
  EXPECT_EQ(XorString("", "abc"), "abc");
}

}  // namespace
