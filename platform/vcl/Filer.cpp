/*
 * Converts component trees between live objects, a neutral TFormObject tree and two stored forms,
 * text and binary. Reading parses a stored form into the tree, then TReader creates components,
 * sets their properties and resolves references between them once the whole tree has been read.
 * Writing runs the other way: TWriter walks live components into a tree, which a text or binary
 * writer then prints. Objects with custom data join in through DefineProperties, where reader and
 * writer offer the same calls with opposite effect. At the end a map of form texts, keyed by
 * upper-case class name, lets a component be loaded from its own form and those of its ancestor
 * classes.
 */
#include "platform/vcl/Filer.h"

#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>

#include "platform/rtl/CodePage.h"

namespace {

// ---------------------------------------------------------------------------------------
// Text: UTF-8 in memory, UTF-16 code units in the stored forms (platform/rtl/CodePage.h).
bool IsAscii(const std::string& s) {
  // An empty string counts as ASCII, so the binary writer gives it the short string kind with
  // length 0.
  for (unsigned char c : s)
    if (c >= 0x80) return false;
  return true;
}

bool IsValidUtf8(const std::string& s) {
  for (size_t i = 0; i < s.size();) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    // The top bits of the lead byte give the sequence length; 0 marks a byte that cannot start a
    // character. For E2 82 AC, E2 >> 4 is 14, so the length is 3 and two bytes of the form
    // 10xxxxxx must follow. A sequence cut off by the end of the string fails too.
    int len = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
    if (len == 0 || i + len > s.size()) return false;
    for (int k = 1; k < len; ++k)
      if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return false;
    i += len;
  }
  return true;
}

// Bytes of an 8-bit string of the binary form: UTF-8 when valid, else Latin-1.
std::string BytesToUtf8(const std::string& bytes) {
  // The order matters: a Latin-1 reading accepts whatever bytes come, so it can only be the
  // fallback. A lone E9 is not valid UTF-8 and becomes U+00E9, while C3 A9 is kept as it is and
  // means the same letter.
  if (IsValidUtf8(bytes)) return bytes;
  std::string out;
  for (unsigned char c : bytes) Utf8Append(out, c);
  return out;
}

[[noreturn]] void ReadErrorAt(const std::string& msg, int line) {
  // A line of 0 or less means the place is unknown, and the message then goes out without one.
  throw EReadError(line > 0 ? msg + " on line " + std::to_string(line) : msg);
}

// How deeply objects, lists and collections may nest in a stored form. Real forms stay
// far below; the readers recurse per level, so hostile input must not go deeper.
constexpr int kMaxNesting = 128;
constexpr const char* kTooDeep = "Too deeply nested";

// Counts one level of nesting for as long as it lives.
class TNestingLevel {
public:
  // A constructor that throws gets no destructor call, so the count is taken back here before
  // tooDeep runs. tooDeep has to throw: if it returned, the destructor would subtract the same
  // level a second time. Level 128 is still accepted and level 129 is refused.
  TNestingLevel(int& depth, const std::function<void()>& tooDeep) : FDepth(depth) {
    if (++FDepth > kMaxNesting) {
      --FDepth;
      tooDeep();
    }
  }
  ~TNestingLevel() { --FDepth; }
  TNestingLevel(const TNestingLevel&) = delete;
  TNestingLevel& operator=(const TNestingLevel&) = delete;

private:
  int& FDepth;
};

// ---------------------------------------------------------------------------------------
// Floats as text.
std::string FormatFloat(long double v, TFloatType type) {
  // NaN and the infinities are written as words, since printf spellings of them are not what the
  // text parser's NonFinite looks for. The suffix for single, currency or date is added by the
  // caller, giving for example INFS.
  if (std::isnan(v)) return "NAN";
  if (std::isinf(v)) return v < 0 ? "-INF" : "INF";
  // Tells whether the printed text reads back to the same value at the precision of its stored
  // type. A single needs to match only as a float, so fewer digits are enough for it than for an
  // extended.
  auto same = [&](long double parsed) {
    switch (type) {
      case ftSingle: return static_cast<float>(parsed) == static_cast<float>(v);
      case ftDouble: return static_cast<double>(parsed) == static_cast<double>(v);
      default: return parsed == v;
    }
  };
  char buf[128];
  // Plain notation is tried first for magnitudes below 1e15: 0.5 gives 0.500000000000000000. A
  // tiny value such as 1e-30 prints as zeros here, reads back as 0, fails the comparison and goes
  // on to the exponent form.
  if (std::fabs(v) < 1e15L) {
    std::snprintf(buf, sizeof buf, "%.18Lf", v);
    if (same(std::strtold(buf, nullptr))) return buf;
  }
  // Adds digits until the text reads back unchanged, so 1e20 stops at the first try with
  // 1.000000000000000E+20. If no length matches, the text with 21 digits after the point is what
  // remains in the buffer.
  for (int digits = 15; digits <= 21; ++digits) {
    std::snprintf(buf, sizeof buf, "%.*LE", digits, v);
    if (same(std::strtold(buf, nullptr))) break;
  }
  return buf;
}

// ---------------------------------------------------------------------------------------
// Text form parser.
class TTextParser {
public:
  explicit TTextParser(const std::string& text) : FText(text) {}

  // Reads one object from its keyword to its matching 'end', calling itself for children.
  // Properties and children go into separate lists, so their relative order in the text is lost,
  // and the writers put the properties first.
  TFormObject ParseObject() {
    SkipBlanks();
    TNestingLevel level(FDepth, [this] { Error(kTooDeep); });
    TFormObject obj;
    obj.Line = FLine;
    std::string kw = Ident();
    if (Same(kw, "object")) obj.Kind = TFormObject::okObject;
    else if (Same(kw, "inherited")) obj.Kind = TFormObject::okInherited;
    else if (Same(kw, "inline")) obj.Kind = TFormObject::okInline;
    else Error("'object' expected but '" + kw + "' found");
    // The first word can be a name or a class, and only a following ':' decides. "object Button1:
    // TButton" has both, while "object TButton" leaves the name empty.
    std::string first = Ident();
    SkipBlanks();
    if (Peek() == ':') {
      ++FPos;
      obj.Name = first;
      obj.ClassName = Ident();
    } else {
      obj.ClassName = first;
    }
    SkipBlanks();
    if (Peek() == '[') {
      ++FPos;
      obj.ChildPos = Integer();
      Expect(']');
    }
    for (;;) {
      SkipBlanks();
      if (AtEnd()) Error("'end' expected");
      // The position is kept because a word like "inline" may start a child or be the name of a
      // property. If no '=' or '.' follows, it is a child, and the text is rewound so that the
      // nested call reads the keyword itself. The line number must go back together with the
      // position, or later errors would point too far down.
      size_t save = FPos;
      int saveLine = FLine;
      std::string word = Ident();
      if (Same(word, "end")) break;
      if (Same(word, "object") || Same(word, "inherited") || Same(word, "inline")) {
        SkipBlanks();
        if (Peek() != '=' && Peek() != '.') {
          FPos = save;
          FLine = saveLine;
          obj.Children.push_back(ParseObject());
          continue;
        }
      }
      obj.Props.push_back(ParseProperty(word, saveLine));
    }
    return obj;
  }

  // Called after the outermost object has been read. Blanks and // comments may follow the last
  // 'end', but a second object or stray text is an error.
  void ExpectEnd() {
    SkipBlanks();
    if (!AtEnd()) Error("Unexpected text after 'end'");
  }

private:
  // Builds the full dotted name before the value, so "Font.Name = 'Arial'" becomes one property
  // called Font.Name. Blanks around the dots are dropped. The line passed in is that of the name,
  // which may differ from the line where the value starts.
  TFormProperty ParseProperty(std::string name, int line) {
    TFormProperty p;
    p.Line = line;
    SkipBlanks();
    while (Peek() == '.') {
      ++FPos;
      name += '.';
      name += Ident();
      SkipBlanks();
    }
    p.Name = std::move(name);
    Expect('=');
    p.Value = ParseValue();
    return p;
  }

  // The first character decides the kind of value: a quote or # starts a string, a sign, digit or
  // $ a number, a letter a word, and a bracket one of the composite kinds. Lists and collections
  // come back here for their contents, which is why those two count a nesting level.
  TFormValue ParseValue() {
    SkipBlanks();
    TFormValue v;
    v.Line = FLine;
    char c = Peek();
    if (c == '\'' || c == '#') {
      v.Kind = TFormValue::vkString;
      v.Str = StringValue();
      // Long strings are split over lines with '+', and the parts are joined into one value: 'abc'
      // + 'def' gives abcdef. Each part is decoded by its own StringValue call, so the two halves
      // of a surrogate pair must stand in the same part. The writer cuts its pieces accordingly.
      for (;;) {
        SkipBlanks();
        if (Peek() != '+') break;
        ++FPos;
        SkipBlanks();
        if (Peek() != '\'' && Peek() != '#') Error("String expected");
        v.Str += StringValue();
      }
      return v;
    }
    if (c == '-' || c == '+' || (c >= '0' && c <= '9') || c == '$') return Number();
    if (IsIdentStart(c)) {
      std::string id = Ident();
      while (Peek() == '.') {
        ++FPos;
        id += '.';
        id += Ident();
      }
      // True, False, nil and the non-finite numbers get kinds of their own, compared without
      // regard to case. Other words stay identifiers, because only the property they are assigned
      // to can tell whether they name a constant, an enumeration value, a component or a method.
      if (Same(id, "True") || Same(id, "False")) {
        v.Kind = TFormValue::vkBool;
        v.Bool = Same(id, "True");
      } else if (Same(id, "nil")) {
        v.Kind = TFormValue::vkNil;
      } else if (NonFinite(id, false, v)) {
      } else {
        v.Kind = TFormValue::vkIdent;
        v.Str = id;
      }
      return v;
    }
    switch (c) {
      case '[': {
        ++FPos;
        v.Kind = TFormValue::vkSet;
        SkipBlanks();
        if (Peek() != ']') {
          for (;;) {
            SkipBlanks();
            // Set elements are kept as text whichever way they were written, so an element given
            // as the number 3 is stored as "3" next to the named ones.
            if (IsIdentStart(Peek())) v.SetItems.push_back(Ident());
            else v.SetItems.push_back(std::to_string(Number().Int));
            SkipBlanks();
            if (Peek() == ',') { ++FPos; continue; }
            break;
          }
        }
        Expect(']');
        return v;
      }
      case '(': {
        TNestingLevel level(FDepth, [this] { Error(kTooDeep); });
        ++FPos;
        v.Kind = TFormValue::vkList;
        for (;;) {
          SkipBlanks();
          if (Peek() == ')') { ++FPos; break; }
          if (AtEnd()) Error("')' expected");
          v.List.push_back(ParseValue());
        }
        return v;
      }
      case '{': {
        ++FPos;
        v.Kind = TFormValue::vkBinary;
        // Holds the first hex digit of a pair until the second arrives, -1 meaning none is
        // waiting. 4A 4B gives the bytes J and K; blanks and line ends may fall anywhere, even
        // within a pair. A digit still waiting at the closing brace means half a byte, which is an
        // error.
        int hi = -1;
        for (;;) {
          if (AtEnd()) Error("'}' expected");
          char h = FText[FPos++];
          if (h == '}') break;
          // This loop reads characters directly instead of through SkipBlanks, so it must count
          // the line ends itself to keep error lines right. It also means that // is not taken as
          // a comment within binary data.
          if (h == '\n') { ++FLine; continue; }
          if (h == ' ' || h == '\t' || h == '\r') continue;
          int d = HexDigit(h);
          if (d < 0) Error("Invalid binary value");
          if (hi < 0) hi = d;
          else { v.Str += static_cast<char>(hi * 16 + d); hi = -1; }
        }
        if (hi >= 0) Error("Invalid binary value");
        return v;
      }
      case '<': {
        TNestingLevel level(FDepth, [this] { Error(kTooDeep); });
        ++FPos;
        v.Kind = TFormValue::vkCollection;
        for (;;) {
          SkipBlanks();
          if (Peek() == '>') { ++FPos; break; }
          TFormItem item;
          item.Line = FLine;
          std::string kw = Ident();
          if (!Same(kw, "item")) Error("'item' expected but '" + kw + "' found");
          SkipBlanks();
          if (Peek() == '[') {
            ++FPos;
            item.Order = Integer();
            Expect(']');
          }
          // There is no test for the end of the text here, since Ident raises an error when
          // nothing is left.
          for (;;) {
            SkipBlanks();
            int line = FLine;
            std::string word = Ident();
            if (Same(word, "end")) break;
            item.Props.push_back(ParseProperty(word, line));
          }
          v.Items.push_back(std::move(item));
        }
        return v;
      }
      default:
        break;
    }
    Error(AtEnd() ? "Unexpected end of file" : std::string("Invalid property value '") + c + "'");
  }

  // 'abc'#13#10'def' (one segment run, no '+').
  std::string StringValue() {
    // Collects neighbouring # codes before conversion, because one character may need two of them:
    // #55357#56832 together are the single character U+1F600. The units are flushed before a
    // quoted run and at the end, which keeps the text in its written order.
    std::u16string units;
    std::string out;
    auto flushUnits = [&] {
      if (!units.empty()) { out += Utf16ToUtf8(units); units.clear(); }
    };
    for (;;) {
      char c = Peek();
      if (c == '\'') {
        ++FPos;
        flushUnits();
        std::string run;
        for (;;) {
          if (AtEnd() || FText[FPos] == '\n' || FText[FPos] == '\r') Error("Unterminated string");
          char d = FText[FPos++];
          if (d == '\'') {
            // A doubled quote stands for one quote within the string, so 'it''s' reads as it's. A
            // single quote closes the run, and a # or another quoted run may follow directly.
            if (Peek() == '\'') { ++FPos; run += '\''; continue; }
            break;
          }
          run += d;
        }
        // Bytes that are not UTF-8 are read as Latin-1, as the binary form reads them.
        out += BytesToUtf8(run);
      } else if (c == '#') {
        ++FPos;
        int64_t code;
        if (Peek() == '$') {
          ++FPos;
          code = 0;
          int n = 0;
          while (HexDigit(Peek()) >= 0) {
            code = code * 16 + HexDigit(FText[FPos++]);
            // Testing after each digit keeps the code small enough that the next multiplication
            // cannot overflow, however many digits the text has. The decimal branch does the same.
            if (code > 0x10FFFF) Error("Invalid character code");
            ++n;
          }
          if (n == 0) Error("Invalid character code");
        } else {
          if (!(Peek() >= '0' && Peek() <= '9')) Error("Invalid character code");
          code = 0;
          while (Peek() >= '0' && Peek() <= '9') {
            code = code * 10 + (FText[FPos++] - '0');
            if (code > 0x10FFFF) Error("Invalid character code");
          }
        }
        // Codes are UTF-16 code units; surrogate pairs combine across adjacent codes.
        if (code > 0xFFFF) {
          // A code above FFFF is a whole character rather than a UTF-16 unit. Units gathered so
          // far come before it in the string, so they have to be written out first.
          flushUnits();
          Utf8Append(out, static_cast<char32_t>(code));
        } else {
          units += static_cast<char16_t>(code);
        }
      } else {
        break;
      }
    }
    flushUnits();
    return out;
  }

  // Reads a decimal, hexadecimal or signed non-finite number and leaves the position just behind
  // it. The result is an integer unless a decimal point, an exponent or a type suffix makes it a
  // float, so 2 is an integer but 2.0 and 2c are floats.
  TFormValue Number() {
    TFormValue v;
    v.Line = FLine;
    size_t start = FPos;
    bool neg = false;
    if (Peek() == '-' || Peek() == '+') { neg = Peek() == '-'; ++FPos; }
    if (Peek() == '$') {
      ++FPos;
      uint64_t n = 0;
      int digits = 0;
      while (HexDigit(Peek()) >= 0) { n = n * 16 + static_cast<uint64_t>(HexDigit(FText[FPos++])); ++digits; }
      // The digits are counted rather than the value checked, since the unsigned sum may have
      // wrapped by now. With all sixteen digits in use $FFFFFFFFFFFFFFFF is -1, while -$10 is -16.
      if (digits == 0 || digits > 16) Error("Invalid number");
      // Sixteen hex digits are the 64 bits of the value; the one value without a
      // negative counterpart is out of range once negated.
      int64_t value = static_cast<int64_t>(n);
      if (neg) {
        if (value == INT64_MIN) Error("Number out of range: " + FText.substr(start, FPos - start));
        value = -value;
      }
      v.Kind = TFormValue::vkInt;
      v.Int = value;
      return v;
    }
    if (IsIdentStart(Peek())) {  // -INF, with a type suffix as the writer puts it
      std::string id = Ident();
      // A sign in front of NAN is refused, while -INF and +INF pass.
      if (!NonFinite(id, neg, v) || std::isnan(v.Float)) Error("Invalid number");
      return v;
    }
    bool isFloat = false;
    while (Peek() >= '0' && Peek() <= '9') ++FPos;
    if (Peek() == '.') {
      isFloat = true;
      ++FPos;
      while (Peek() >= '0' && Peek() <= '9') ++FPos;
    }
    if (Peek() == 'e' || Peek() == 'E') {
      // An E belongs to the number only if digits follow, with or without a sign. Otherwise the
      // position goes back to the E, so that whatever parses next sees it.
      size_t save = FPos;
      ++FPos;
      if (Peek() == '-' || Peek() == '+') ++FPos;
      if (Peek() >= '0' && Peek() <= '9') {
        isFloat = true;
        while (Peek() >= '0' && Peek() <= '9') ++FPos;
      } else {
        FPos = save;
      }
    }
    std::string text = FText.substr(start, FPos - start);
    if (text.empty() || text == "-" || text == "+") Error("Invalid number");
    char suffix = Peek();
    if (suffix == 's' || suffix == 'S' || suffix == 'c' || suffix == 'C' || suffix == 'd' || suffix == 'D') {
      // The letter counts as a suffix only when the word ends there. 1.5s is a single, 1.5c a
      // currency and 1.5d a date, while in 1.5abc nothing is taken and the number ends before the
      // a.
      if (!IsIdentChar(FPos + 1 < FText.size() ? FText[FPos + 1] : ' ')) {
        ++FPos;
        isFloat = true;
        if (suffix == 's' || suffix == 'S') v.FloatType = ftSingle;
        else if (suffix == 'c' || suffix == 'C') v.FloatType = ftCurr;
        else v.IsDate = true;
      }
    }
    if (isFloat) {
      v.Kind = TFormValue::vkFloat;
      v.Float = std::strtold(text.c_str(), nullptr);
      if (v.FloatType == ftExtended && !v.IsDate) v.FloatType = ftExtended;
      // Dates are held as doubles, matching the eight bytes that the binary form stores for them.
      if (v.IsDate) v.FloatType = ftDouble;
    } else {
      // strtoll sets errno on overflow but does not clear it on success, so a value left by an
      // earlier call would look like a range error. The sign is part of the text handed over,
      // which lets -9223372036854775808 through.
      errno = 0;
      char* end = nullptr;
      long long n = std::strtoll(text.c_str(), &end, 10);
      if (errno == ERANGE) Error("Number out of range: " + text);
      v.Kind = TFormValue::vkInt;
      v.Int = n;
    }
    return v;
  }

  // Used for the bracketed positions of objects and collection items. Anything that Number reads
  // as a float, such as 1.0 or INF, is refused.
  int64_t Integer() {
    SkipBlanks();
    TFormValue v = Number();
    if (v.Kind != TFormValue::vkInt) Error("Integer expected");
    return v.Int;
  }

  std::string Ident() {
    SkipBlanks();
    if (!IsIdentStart(Peek())) {
      if (AtEnd()) Error("Unexpected end of file");
      Error(std::string("Identifier expected but '") + Peek() + "' found");
    }
    size_t start = FPos;
    while (FPos < FText.size() && IsIdentChar(FText[FPos])) ++FPos;
    return FText.substr(start, FPos - start);
  }

  void Expect(char c) {
    SkipBlanks();
    if (Peek() != c) {
      if (AtEnd()) Error(std::string("'") + c + "' expected but end of file found");
      Error(std::string("'") + c + "' expected but '" + Peek() + "' found");
    }
    ++FPos;
  }

  // Skips blanks, line ends and // comments. A comment is consumed up to but not including its
  // line end, so that the next round counts the line. Apart from the loop for binary data, this is
  // where FLine moves forward.
  void SkipBlanks() {
    while (FPos < FText.size()) {
      char c = FText[FPos];
      if (c == '\n') { ++FLine; ++FPos; }
      else if (c == ' ' || c == '\t' || c == '\r') ++FPos;
      else if (c == '/' && FPos + 1 < FText.size() && FText[FPos + 1] == '/') {
        while (FPos < FText.size() && FText[FPos] != '\n') ++FPos;
      } else break;
    }
  }

  static bool IsIdentStart(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_'; }
  static bool IsIdentChar(char c) { return IsIdentStart(c) || (c >= '0' && c <= '9'); }
  static int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
  }
  static bool Same(const std::string& a, const char* b) { return SameTextAscii(a, b); }
  // Returns a zero character at the end of the text, which lets callers compare without a bounds
  // check. Loops over digits or identifier characters stop on it by themselves, and AtEnd tells
  // the real end from a zero character in the text.
  char Peek() const { return FPos < FText.size() ? FText[FPos] : '\0'; }
  bool AtEnd() const { return FPos >= FText.size(); }
  [[noreturn]] void Error(const std::string& msg) const { ReadErrorAt(msg, FLine); }

  // INF, NAN and -INF, bare or with the suffix of a single, currency or date value.
  bool NonFinite(const std::string& id, bool negative, TFormValue& v) const {
    std::string word = id;
    char suffix = 0;
    // A fourth letter has to be one of the three suffixes: INFS is an infinite single, while INFO
    // is not a number and stays an ordinary identifier. The value v is changed only once the word
    // has been recognised, so a caller can go on using it after a false result.
    if (word.size() == 4) {
      suffix = static_cast<char>(std::toupper(static_cast<unsigned char>(word[3])));
      if (suffix != 'S' && suffix != 'C' && suffix != 'D') return false;
      word.pop_back();
    }
    if (!Same(word, "INF") && !Same(word, "NAN")) return false;
    v.Kind = TFormValue::vkFloat;
    v.Float = Same(word, "NAN") ? NAN : negative ? -HUGE_VALL : HUGE_VALL;
    if (suffix == 'S') v.FloatType = ftSingle;
    else if (suffix == 'C') v.FloatType = ftCurr;
    else if (suffix == 'D') { v.FloatType = ftDouble; v.IsDate = true; }
    return true;
  }

  // A reference, not a copy: the string must outlive the parser. ParseTextForm keeps its own
  // string for this.
  const std::string& FText;
  size_t FPos = 0;
  int FLine = 1;
  int FDepth = 0;
};

// ---------------------------------------------------------------------------------------
// Text form writer.
class TTextWriter {
public:
  std::string Out;

  // Writes an object with its properties indented by two and its children after them at the same
  // depth, ending in a matching 'end'. Lines end in CR LF; the parser accepts a bare LF as well.
  void Object(const TFormObject& obj, int indent) {
    Indent(indent);
    Out += obj.Kind == TFormObject::okInherited ? "inherited " : obj.Kind == TFormObject::okInline ? "inline " : "object ";
    if (!obj.Name.empty()) Out += obj.Name + ": ";
    Out += obj.ClassName;
    if (obj.ChildPos) Out += " [" + std::to_string(*obj.ChildPos) + "]";
    Out += "\r\n";
    Props(obj.Props, indent + 2);
    for (const auto& child : obj.Children) Object(child, indent + 2);
    Indent(indent);
    Out += "end\r\n";
  }

private:
  void Props(const std::vector<TFormProperty>& props, int indent) {
    for (const auto& p : props) {
      Indent(indent);
      // No blank is written after '=' because Value adds it, and a long string puts its first
      // piece on the next line instead of behind it.
      Out += p.Name + " =";
      Value(p.Value, indent + 2, true);
      Out += "\r\n";
    }
  }

  // Writes the value after "Name =" (afterEquals) or on its own line in a list.
  void Value(const TFormValue& v, int indent, bool afterEquals) {
    auto lead = [&] {
      if (afterEquals) Out += ' ';
    };
    switch (v.Kind) {
      case TFormValue::vkInt: lead(); Out += std::to_string(v.Int); break;
      case TFormValue::vkFloat:
        lead();
        Out += FormatFloat(v.Float, v.FloatType);
        if (v.IsDate) Out += 'd';
        else if (v.FloatType == ftSingle) Out += 's';
        else if (v.FloatType == ftCurr) Out += 'c';
        break;
      case TFormValue::vkIdent: lead(); Out += v.Str; break;
      case TFormValue::vkBool: lead(); Out += v.Bool ? "True" : "False"; break;
      case TFormValue::vkNil: lead(); Out += "nil"; break;
      case TFormValue::vkSet:
        lead();
        Out += '[';
        for (size_t i = 0; i < v.SetItems.size(); ++i) {
          if (i) Out += ", ";
          Out += v.SetItems[i];
        }
        Out += ']';
        break;
      case TFormValue::vkString: {
        // A string that fits into one piece stays on the property's line. Longer ones start on a
        // new line after '=', with '+' at the end of each piece but the last. In a list the caller
        // has already begun and indented a line, so the first piece goes there without another
        // line break.
        std::vector<std::string> pieces = StringPieces(v.Str);
        if (pieces.size() == 1) {
          if (afterEquals) Out += ' ';
          Out += pieces[0];
        } else {
          if (afterEquals) Out += ' ';
          for (size_t i = 0; i < pieces.size(); ++i) {
            if (afterEquals || i > 0) {
              Out += "\r\n";
              Indent(indent);
            }
            Out += pieces[i];
            if (i + 1 < pieces.size()) Out += " +";
          }
        }
        break;
      }
      case TFormValue::vkList:
        lead();
        Out += '(';
        for (const auto& item : v.List) {
          Out += "\r\n";
          Indent(indent);
          Value(item, indent + 2, false);
        }
        Out += ')';
        break;
      case TFormValue::vkBinary: {
        lead();
        Out += '{';
        static const char hex[] = "0123456789ABCDEF";
        for (size_t i = 0; i < v.Str.size(); ++i) {
          // Breaks the line before each group of 32 bytes, which makes 64 hex digits to a line.
          // Empty data yields just {}.
          if (i % 32 == 0) {
            Out += "\r\n";
            Indent(indent);
          }
          unsigned char b = static_cast<unsigned char>(v.Str[i]);
          Out += hex[b >> 4];
          Out += hex[b & 15];
        }
        Out += '}';
        break;
      }
      case TFormValue::vkCollection:
        lead();
        Out += '<';
        for (const auto& item : v.Items) {
          Out += "\r\n";
          Indent(indent);
          Out += "item";
          if (item.Order) Out += " [" + std::to_string(*item.Order) + "]";
          Out += "\r\n";
          Props(item.Props, indent + 2);
          Indent(indent);
          Out += "end";
        }
        Out += '>';
        break;
    }
  }

  // The string as quoted runs and #nnn codes (UTF-16 units for non-ASCII characters),
  // cut into pieces of at most 64 characters joined by '+' on separate lines.
  static std::vector<std::string> StringPieces(const std::string& s) {
    std::u16string units = Utf8ToUtf16(s);
    std::vector<std::string> pieces;
    // The loop below would give no pieces at all for an empty string, and the text would then have
    // nothing behind '='.
    if (units.empty()) return {"''"};
    const size_t kLine = 64;
    for (size_t start = 0; start < units.size(); start += kLine) {
      size_t end = std::min(units.size(), start + kLine);
      // Keep surrogate pairs together.
      if (end < units.size() && units[end - 1] >= 0xD800 && units[end - 1] < 0xDC00) ++end;
      std::string piece;
      bool inQuote = false;
      for (size_t i = start; i < end; ++i) {
        char16_t c = units[i];
        // Printable ASCII goes into quotes, with a quote doubled, and the rest is written as
        // decimal unit codes. The text a, CR, LF, b becomes 'a'#13#10'b', so the output stays
        // plain ASCII and no line end appears within a quoted run.
        if (c >= ' ' && c < 127) {
          if (!inQuote) { piece += '\''; inQuote = true; }
          piece += static_cast<char>(c);
          if (c == '\'') piece += '\'';
        } else {
          if (inQuote) { piece += '\''; inQuote = false; }
          piece += '#';
          piece += std::to_string(static_cast<unsigned>(c));
        }
      }
      if (inQuote) piece += '\'';
      pieces.push_back(std::move(piece));
      // When a piece took one extra unit to keep a pair together, the next start has to move along
      // with it. With start 0 and end 65, start is set to 1 and the loop's step of 64 makes it 65,
      // so the second half of the pair is not written twice.
      if (end > start + kLine) start = end - kLine;
    }
    return pieces;
  }

  void Indent(int n) { Out.append(static_cast<size_t>(n), ' '); }
};

// ---------------------------------------------------------------------------------------
// Binary form.
enum : uint8_t { ffInherited = 1, ffChildPos = 2, ffInline = 4 };

class TBinaryReader {
public:
  explicit TBinaryReader(TStream& s) : FStream(s) {}

  // Reads an optional flags prefix, the class name, the name, the properties and the children, in
  // the order in which TBinaryWriter::Object writes them. Both lists end with a zero byte, which
  // is also what an empty name's length byte looks like, so neither a property nor a child's class
  // may have an empty name.
  TFormObject Object() {
    TNestingLevel level(FDepth, [] { throw EReadError(kTooDeep); });
    TFormObject obj;
    uint8_t b = PeekByte();
    // The first byte is either a prefix with its upper four bits set or already the length of the
    // class name. It is only peeked at, so that ShortString can still read it as a length. A flag
    // bit without a meaning here is an error, and inline wins if both kinds are set.
    if ((b & 0xF0) == 0xF0) {
      FStream.ReadByte();
      uint8_t flags = b & 0x0F;
      if (flags & ~(ffInherited | ffChildPos | ffInline)) Error();
      if (flags & ffInherited) obj.Kind = TFormObject::okInherited;
      if (flags & ffInline) obj.Kind = TFormObject::okInline;
      if (flags & ffChildPos) {
        TFormValue v = Value();
        if (v.Kind != TFormValue::vkInt) Error();
        obj.ChildPos = v.Int;
      }
    }
    obj.ClassName = ShortString();
    // An empty class name would read as the end of the parent's children.
    if (obj.ClassName.empty()) Error();
    obj.Name = ShortString();
    while (PeekByte() != vaNull) {
      TFormProperty p;
      p.Name = ShortString();
      p.Value = Value();
      obj.Props.push_back(std::move(p));
    }
    FStream.ReadByte();
    while (PeekByte() != vaNull) obj.Children.push_back(Object());
    FStream.ReadByte();
    return obj;
  }

private:
  // Reads a type byte and the data belonging to it, and yields the same value kinds as the text
  // parser. Everything after this point depends on consuming exactly the right number of bytes, so
  // an unknown type cannot be skipped and raises an error.
  TFormValue Value() {
    TFormValue v;
    uint8_t type = FStream.ReadByte();
    switch (type) {
      case vaNull: Error();
      case vaList: {
        TNestingLevel level(FDepth, [] { throw EReadError(kTooDeep); });
        v.Kind = TFormValue::vkList;
        while (PeekByte() != vaNull) v.List.push_back(Value());
        FStream.ReadByte();
        break;
      }
      // The cast to a signed byte restores the sign: FF is -1 and 80 is -128.
      case vaInt8: v.Kind = TFormValue::vkInt; v.Int = static_cast<int8_t>(FStream.ReadByte()); break;
      case vaInt16: {
        uint8_t b[2];
        FStream.ReadBuffer(b, 2);
        v.Kind = TFormValue::vkInt;
        // Numbers are stored low byte first: 34 12 is 1234 in hex. Going through a signed 16-bit
        // type turns FE FF into -2.
        v.Int = static_cast<int16_t>(uint16_t(b[0] | b[1] << 8));
        break;
      }
      case vaInt32: v.Kind = TFormValue::vkInt; v.Int = FStream.ReadInt32(); break;
      case vaInt64: {
        uint8_t b[8];
        FStream.ReadBuffer(b, 8);
        uint64_t n = 0;
        for (int i = 7; i >= 0; --i) n = n << 8 | b[i];
        v.Kind = TFormValue::vkInt;
        v.Int = static_cast<int64_t>(n);
        break;
      }
      case vaExtended: {
        uint8_t b[10];
        FStream.ReadBuffer(b, 10);
        // The stored ten bytes are the x87 extended format, which is copied straight into a long
        // double. The variable is set to zero first because the type is usually larger than ten
        // bytes and the copy leaves the rest alone.
        long double x = 0;
        static_assert(sizeof(long double) >= 10, "80-bit extended expected");
        std::memcpy(&x, b, 10);
        v.Kind = TFormValue::vkFloat;
        v.Float = x;
        v.FloatType = ftExtended;
        break;
      }
      case vaDouble:
      case vaDate: {
        double d;
        FStream.ReadBuffer(&d, 8);
        v.Kind = TFormValue::vkFloat;
        v.Float = d;
        v.FloatType = ftDouble;
        v.IsDate = type == vaDate;
        break;
      }
      case vaSingle: {
        float f;
        FStream.ReadBuffer(&f, 4);
        v.Kind = TFormValue::vkFloat;
        v.Float = f;
        v.FloatType = ftSingle;
        break;
      }
      case vaCurrency: {
        int64_t c;
        FStream.ReadBuffer(&c, 8);
        v.Kind = TFormValue::vkFloat;
        // The file holds a count of ten-thousandths, so 12345 becomes 1.2345. CurrencyUnits undoes
        // exactly this division when writing.
        v.Float = static_cast<long double>(c) / 10000.0L;
        v.FloatType = ftCurr;
        break;
      }
      case vaString: v.Kind = TFormValue::vkString; v.Str = BytesToUtf8(ShortString()); break;
      case vaLString:
      case vaUTF8String: v.Kind = TFormValue::vkString; v.Str = BytesToUtf8(Bytes(Length())); break;
      case vaWString: {
        int32_t n = Length();
        // The length counts two-byte units, so Length's check alone covers only half of what is
        // needed. Bytes checks the doubled count again, and the multiplication is done in 64 bits
        // so that a large count cannot overflow.
        std::string raw = Bytes(static_cast<int64_t>(n) * 2);
        std::u16string w(static_cast<size_t>(n), u'\0');
        for (int32_t i = 0; i < n; ++i)
          w[static_cast<size_t>(i)] = static_cast<char16_t>(static_cast<unsigned char>(raw[2 * i]) |
                                                            static_cast<unsigned char>(raw[2 * i + 1]) << 8);
        v.Kind = TFormValue::vkString;
        v.Str = Utf16ToUtf8(w);
        v.Wide = true;
        break;
      }
      case vaIdent: {
        v.Str = ShortString();
        // Words that have a kind of their own are sorted out here as well, so that later stages
        // need not care whether a Boolean was stored as an identifier or by its own type byte.
        if (v.Str == "True" || v.Str == "False") { v.Kind = TFormValue::vkBool; v.Bool = v.Str == "True"; }
        else if (v.Str == "nil") v.Kind = TFormValue::vkNil;
        else v.Kind = TFormValue::vkIdent;
        break;
      }
      case vaFalse: v.Kind = TFormValue::vkBool; v.Bool = false; break;
      case vaTrue: v.Kind = TFormValue::vkBool; v.Bool = true; break;
      case vaNil: v.Kind = TFormValue::vkNil; break;
      case vaBinary: v.Kind = TFormValue::vkBinary; v.Str = Bytes(Length()); break;
      case vaSet:
        v.Kind = TFormValue::vkSet;
        for (;;) {
          std::string s = ShortString();
          // A set has no count; an empty element name ends it.
          if (s.empty()) break;
          v.SetItems.push_back(s);
        }
        break;
      case vaCollection: {
        TNestingLevel level(FDepth, [] { throw EReadError(kTooDeep); });
        v.Kind = TFormValue::vkCollection;
        while (PeekByte() != vaNull) {
          TFormItem item;
          uint8_t t = PeekByte();
          // An item may begin with its position, which is recognised by an integer type byte.
          // Without one the item starts directly with the list marker, which is checked next. The
          // item's properties then run up to a zero byte, and another zero byte in place of an
          // item ends the collection.
          if (t == vaInt8 || t == vaInt16 || t == vaInt32) {
            TFormValue order = Value();
            item.Order = order.Int;
          }
          if (FStream.ReadByte() != vaList) Error();
          while (PeekByte() != vaNull) {
            TFormProperty p;
            p.Name = ShortString();
            p.Value = Value();
            item.Props.push_back(std::move(p));
          }
          FStream.ReadByte();
          v.Items.push_back(std::move(item));
        }
        FStream.ReadByte();
        break;
      }
      default:
        Error();
    }
    return v;
  }

  int32_t Length() {
    int32_t n = FStream.ReadInt32();
    // A length that is negative or larger than the rest of the stream is refused before memory is
    // reserved for it, so a damaged length does not lead to a huge allocation.
    if (n < 0 || n > FStream.Size() - FStream.Position()) Error();
    return n;
  }
  std::string Bytes(int64_t n) {
    if (n < 0 || n > FStream.Size() - FStream.Position()) Error();
    std::string s(static_cast<size_t>(n), '\0');
    FStream.ReadBuffer(s.data(), n);
    return s;
  }
  std::string ShortString() { return Bytes(FStream.ReadByte()); }
  // Looks at the next byte by reading it and stepping back, so the stream has to support seeking.
  uint8_t PeekByte() {
    uint8_t b = FStream.ReadByte();
    FStream.Seek(-1, soCurrent);
    return b;
  }
  [[noreturn]] static void Error() { throw EReadError("Invalid stream format"); }

  TStream& FStream;
  int FDepth = 0;
};

// A currency value as its count of ten-thousandths in 64 bits, the exact inverse of how
// the binary reader makes the value (count / 10000), so a count read is written back
// unchanged. NaN, infinities and values beyond the range have no binary form.
int64_t CurrencyUnits(long double value) {
  // The product may be off by a little, so it is rounded to the nearest count: 1.2345 gives 12345.
  const long double scaled = std::roundl(value * 10000.0L);
  constexpr long double kLimit = 9223372036854775808.0L;  // 2^63
  // Written as a negated range test so that NaN, for which both comparisons are false, is refused
  // along with values that are too large.
  if (!(scaled >= -kLimit && scaled <= kLimit)) throw EWriteError("Currency value out of range");
  // The limit itself is one more than the largest 64-bit integer, and converting it would be
  // undefined, so the largest integer is taken in its place and tested below.
  const int64_t c = scaled == kLimit ? INT64_MAX : static_cast<int64_t>(scaled);
  // Checks a count by the reader's own division. If rounding went one step astray, a neighbouring
  // count gives the value exactly and is used instead; the tests against the ends of the range
  // keep c - 1 and c + 1 from overflowing. A value that no count reproduces keeps the nearest one,
  // except at the upper limit, where it is an error.
  auto gives = [&](int64_t n) { return static_cast<long double>(n) / 10000.0L == value; };
  if (gives(c)) return c;
  if (c > INT64_MIN && gives(c - 1)) return c - 1;
  if (c < INT64_MAX && gives(c + 1)) return c + 1;
  if (scaled == kLimit) throw EWriteError("Currency value out of range");
  return c;
}

class TBinaryWriter {
public:
  explicit TBinaryWriter(TStream& s) : FStream(s) {}

  // Mirrors TBinaryReader::Object, and the two must change together. The position is written as an
  // ordinary integer value directly after the prefix, and both closing zero bytes are written even
  // when there are no properties or children.
  void Object(const TFormObject& obj) {
    uint8_t flags = 0;
    if (obj.Kind == TFormObject::okInherited) flags |= ffInherited;
    if (obj.Kind == TFormObject::okInline) flags |= ffInline;
    if (obj.ChildPos) flags |= ffChildPos;
    // A class name of 240 bytes or more starts with a length byte the reader would take
    // for a flags prefix: such an object always gets the prefix (then with no flags).
    if (flags || obj.ClassName.size() >= 0xF0) {
      FStream.WriteByte(0xF0 | flags);
      if (obj.ChildPos) Int(*obj.ChildPos);
    }
    ShortString(obj.ClassName);
    ShortString(obj.Name);
    for (const auto& p : obj.Props) {
      ShortString(p.Name);
      Value(p.Value);
    }
    FStream.WriteByte(vaNull);
    for (const auto& child : obj.Children) Object(child);
    FStream.WriteByte(vaNull);
  }

private:
  // Writes the type byte and data that TBinaryReader::Value expects. A float's kind is chosen by
  // IsDate first, because a date also carries the type double and would otherwise lose its mark.
  void Value(const TFormValue& v) {
    switch (v.Kind) {
      case TFormValue::vkInt: Int(v.Int); break;
      case TFormValue::vkFloat:
        if (v.IsDate) {
          FStream.WriteByte(vaDate);
          double d = static_cast<double>(v.Float);
          FStream.WriteBuffer(&d, 8);
        } else if (v.FloatType == ftSingle) {
          FStream.WriteByte(vaSingle);
          float f = static_cast<float>(v.Float);
          FStream.WriteBuffer(&f, 4);
        } else if (v.FloatType == ftCurr) {
          // The count is worked out before the type byte is written, so a value out of range
          // raises its error without leaving a type byte that has no data.
          int64_t c = CurrencyUnits(v.Float);
          FStream.WriteByte(vaCurrency);
          FStream.WriteBuffer(&c, 8);
        } else if (v.FloatType == ftDouble) {
          FStream.WriteByte(vaDouble);
          double d = static_cast<double>(v.Float);
          FStream.WriteBuffer(&d, 8);
        } else {
          FStream.WriteByte(vaExtended);
          // Only the first ten bytes go out. The zeroed buffer keeps the write defined for
          // whatever size the long double has.
          uint8_t b[16] = {};
          long double x = v.Float;
          std::memcpy(b, &x, sizeof x < 16 ? sizeof x : 16);
          FStream.WriteBuffer(b, 10);
        }
        break;
      case TFormValue::vkString:
        // The string kind depends on content and length. Wide strings keep their two-byte form,
        // other non-ASCII text is marked as UTF-8, ASCII up to 255 bytes takes a one-byte length,
        // and longer ASCII a four-byte one. The text parser does not set Wide, so a wide string
        // that passes through text comes back as one of the other kinds.
        if (v.Wide) {
          std::u16string w = Utf8ToUtf16(v.Str);
          FStream.WriteByte(vaWString);
          FStream.WriteInt32(static_cast<int32_t>(w.size()));
          for (char16_t c : w) {
            FStream.WriteByte(static_cast<uint8_t>(c & 0xFF));
            FStream.WriteByte(static_cast<uint8_t>(c >> 8));
          }
        } else if (!IsAscii(v.Str)) {
          FStream.WriteByte(vaUTF8String);
          FStream.WriteInt32(static_cast<int32_t>(v.Str.size()));
          FStream.WriteString(v.Str);
        } else if (v.Str.size() <= 255) {
          FStream.WriteByte(vaString);
          ShortString(v.Str);
        } else {
          FStream.WriteByte(vaLString);
          FStream.WriteInt32(static_cast<int32_t>(v.Str.size()));
          FStream.WriteString(v.Str);
        }
        break;
      case TFormValue::vkIdent:
        FStream.WriteByte(vaIdent);
        ShortString(v.Str);
        break;
      case TFormValue::vkBool: FStream.WriteByte(v.Bool ? vaTrue : vaFalse); break;
      case TFormValue::vkNil: FStream.WriteByte(vaNil); break;
      case TFormValue::vkSet:
        FStream.WriteByte(vaSet);
        for (const auto& s : v.SetItems) ShortString(s);
        FStream.WriteByte(0);
        break;
      case TFormValue::vkList:
        FStream.WriteByte(vaList);
        for (const auto& item : v.List) Value(item);
        FStream.WriteByte(vaNull);
        break;
      case TFormValue::vkBinary:
        FStream.WriteByte(vaBinary);
        FStream.WriteInt32(static_cast<int32_t>(v.Str.size()));
        FStream.WriteString(v.Str);
        break;
      case TFormValue::vkCollection:
        FStream.WriteByte(vaCollection);
        for (const auto& item : v.Items) {
          if (item.Order) Int(*item.Order);
          FStream.WriteByte(vaList);
          for (const auto& p : item.Props) {
            ShortString(p.Name);
            Value(p.Value);
          }
          FStream.WriteByte(vaNull);
        }
        FStream.WriteByte(vaNull);
        break;
    }
  }

  // Picks the narrowest type that holds the number, testing from small to large: 100 takes one
  // byte of data, 200 needs two (C8 00) and 40000 needs four. The reader widens all of them to 64
  // bits, so the choice affects only the size.
  void Int(int64_t n) {
    if (n >= -128 && n <= 127) {
      FStream.WriteByte(vaInt8);
      FStream.WriteByte(static_cast<uint8_t>(n));
    } else if (n >= -32768 && n <= 32767) {
      FStream.WriteByte(vaInt16);
      uint16_t u = static_cast<uint16_t>(n);
      FStream.WriteByte(static_cast<uint8_t>(u));
      FStream.WriteByte(static_cast<uint8_t>(u >> 8));
    } else if (n >= INT32_MIN && n <= INT32_MAX) {
      FStream.WriteByte(vaInt32);
      FStream.WriteInt32(static_cast<int32_t>(n));
    } else {
      FStream.WriteByte(vaInt64);
      uint64_t u = static_cast<uint64_t>(n);
      for (int i = 0; i < 8; ++i) FStream.WriteByte(static_cast<uint8_t>(u >> (8 * i)));
    }
  }

  // Used for class, component and property names, identifiers, set elements and short strings. The
  // length has to fit into one byte, so longer text raises an error rather than being cut, and the
  // message quotes its first 32 bytes.
  void ShortString(const std::string& s) {
    if (s.size() > 255) throw EWriteError("String too long for the binary form: " + s.substr(0, 32));
    FStream.WriteByte(static_cast<uint8_t>(s.size()));
    FStream.WriteString(s);
  }

  TStream& FStream;
};

const char kSignature[4] = {'T', 'P', 'F', '0'};

// Holds the function that finds components outside the form being read. It is empty until
// SetFindGlobalComponent is called, so users test it before calling. Being a local static, it is
// ready even when called during the start-up of other units.
TFindGlobalComponent& GlobalFinder() {
  static TFindGlobalComponent finder;
  return finder;
}

}  // namespace

// ---------------------------------------------------------------------------------------
TFormObject ParseTextForm(const std::string& Text) {
  // Works on a copy, because a UTF-8 byte order mark has to be removed and the parser keeps a
  // reference to its text. The mark would otherwise stand where the first keyword is expected.
  std::string text = Text;
  if (text.size() >= 3 && text.compare(0, 3, "\xEF\xBB\xBF") == 0) text.erase(0, 3);
  TTextParser parser(text);
  TFormObject obj = parser.ParseObject();
  parser.ExpectEnd();
  return obj;
}

std::string FormatTextForm(const TFormObject& Object) {
  TTextWriter w;
  w.Object(Object, 0);
  return w.Out;
}

TFormObject ReadBinaryForm(TStream& Stream) {
  char sig[4];
  if (Stream.Read(sig, 4) != 4 || std::memcmp(sig, kSignature, 4) != 0)
    throw EReadError("Invalid stream format");
  // Errors the binary reader raises itself keep their message, such as the one for too deep
  // nesting. Other stream errors raised while reading are reported as a bad format, so callers
  // have one exception type to handle.
  try {
    return TBinaryReader(Stream).Object();
  } catch (const EReadError&) {
    throw;
  } catch (const EStreamError&) {
    throw EReadError("Invalid stream format");
  }
}

void WriteBinaryForm(TStream& Stream, const TFormObject& Object) {
  // Writing is not undone on failure: a value without a binary form raises its error after the
  // signature and earlier parts are already in the stream.
  Stream.WriteBuffer(kSignature, 4);
  TBinaryWriter(Stream).Object(Object);
}

void ObjectTextToBinary(TStream& Input, TStream& Output) {
  // Takes the text from the current position to the end, not the whole stream. With nothing left
  // the text is empty, and the parser reports an unexpected end of file.
  int64_t n = Input.Size() - Input.Position();
  std::string text(static_cast<size_t>(n > 0 ? n : 0), '\0');
  if (n > 0) Input.ReadBuffer(text.data(), n);
  WriteBinaryForm(Output, ParseTextForm(text));
}

void ObjectBinaryToText(TStream& Input, TStream& Output) {
  std::string text = FormatTextForm(ReadBinaryForm(Input));
  Output.WriteString(text);
}

std::string ObjectTextToBinary(const std::string& Text) {
  TStringStream out;
  WriteBinaryForm(out, ParseTextForm(Text));
  return out.DataString();
}

std::string ObjectBinaryToText(const std::string& Binary) {
  TStringStream in(Binary);
  return FormatTextForm(ReadBinaryForm(in));
}

// Replaces the previous finder. TReader::FixupReferences asks it for names that the root and its
// own components do not answer.
void SetFindGlobalComponent(TFindGlobalComponent Finder) { GlobalFinder() = std::move(Finder); }

// ---------------------------------------------------------------------------------------
// TReader
namespace {
std::string WithLine(const std::string& msg, int line) {
  return line > 0 ? msg + " (line " + std::to_string(line) + ")" : msg;
}

// Clears the loading flags of components whose reading failed.
void AbandonLoading(const std::vector<TComponent*>& loaded) {
  // Takes the flags back from components that were marked but will not get their Loaded call. The
  // list must still point to living objects, so this has to run before the root is deleted.
  for (TComponent* c : loaded) {
    c->SetReading(false);
    c->SetLoading(false);
  }
}
}  // namespace

// Reads a whole tree into Root, or into a new component of the tree's class if Root is null. It
// sets properties and creates children first, then resolves references, and finally calls Loaded.
// With a given Root the class name in the tree is not compared with it, which is what lets an
// ancestor's form be read into a derived component.
TComponent* TReader::ReadRootComponent(const TFormObject& Tree, TComponent* Root) {
  bool created = false;
  if (!Root) {
    TClass cls = GetClass(Tree.ClassName);
    if (!cls) throw EClassNotFound(WithLine("Class " + Tree.ClassName + " not found", Tree.Line));
    Root = CreateComponentOfClass(cls, nullptr);
    created = true;
  }
  FRoot = Root;
  FLoaded.clear();
  FFixups.clear();
  try {
    GetTypeInfo(Root->ClassType());
    Root->SetLoading(true);
    Root->SetReading(true);
    FLoaded.push_back(Root);
    if (!Tree.Name.empty() && Root->Name() != Tree.Name) {
      try {
        Root->SetName(Tree.Name);
      } catch (Exception& e) {
        e.SetMessage(WithLine("Error reading " + Tree.Name + ": " + e.Message(), Tree.Line));
        throw;
      }
    }
    FParent = Root;
    ReadProperties(Root, Tree.Props, Root->Name().empty() ? Tree.ClassName : Root->Name());
    for (const auto& child : Tree.Children) ReadComponent(child, Root);
    // References wait until here because a property may name a component that stands further down
    // in the tree.
    FixupReferences();
  } catch (...) {
    // A root made by this call is deleted again, while one passed in stays with the caller, with
    // whatever was read so far. The flags are cleared first, while the listed components still
    // exist.
    AbandonLoading(FLoaded);
    FLoaded.clear();
    if (created) delete Root;
    throw;
  }
  std::vector<TComponent*> loaded;
  // The list is moved out before Loaded runs, so the reader holds no pointers while that code is
  // active. The reading flag is dropped from the whole list first, and only then does the first
  // Loaded run, so a component that looks at another one finds both past the reading stage.
  loaded.swap(FLoaded);
  for (TComponent* c : loaded) c->SetReading(false);
  for (TComponent* c : loaded) c->Loaded();
  return Root;
}

// Creates or finds one component, attaches it, sets its properties and then does the same for its
// children. The owner is the one the parent names through GetChildOwner, or else the root;
// TWriter::NoteStoredOwners follows the same rule, so the two must stay in step.
TComponent* TReader::ReadComponent(const TFormObject& Node, TComponent* Parent) {
  TComponent* owner = Parent->GetChildOwner();
  if (!owner) owner = FRoot;
  TComponent* comp = nullptr;
  std::string where = Node.Name.empty() ? Node.ClassName : Node.Name;
  try {
    if (Node.Kind == TFormObject::okInherited) {
      // An inherited node makes nothing new: it changes a component that an earlier read of the
      // ancestor's form has already created. This is why LoadStoredForm reads ancestors first.
      comp = owner->FindComponent(Node.Name);
      if (!comp) throw EReadError("Ancestor for '" + Node.Name + "' not found");
    } else {
      TClass cls = GetClass(Node.ClassName);
      if (!cls) throw EClassNotFound("Class " + Node.ClassName + " not found");
      comp = CreateComponentOfClass(cls, owner);
      if (Node.Kind == TFormObject::okInline) comp->SetInline(true);
    }
    // The flags are set before the name, the parent and the properties, so that setters can tell
    // loading from ordinary use. Entering the component in FLoaded early lets a later failure
    // clear its flags.
    comp->SetLoading(true);
    comp->SetReading(true);
    FLoaded.push_back(comp);
    if (Node.Kind != TFormObject::okInherited) {
      comp->SetName(Node.Name);
      // Connects the component to the root's field of the same name, so that "object Button1:
      // TButton" fills a field Button1. A missing field is accepted, but one that refuses the
      // component is an error. Only components owned by the root are connected; those inside a
      // frame, for example, belong to the frame.
      if (!Node.Name.empty() && owner == FRoot) {
        if (const TFieldInfo* f = FindFieldInfo(FRoot->ClassType(), Node.Name))
          if (!f->Set(FRoot, comp))
            throw EReadError("Field " + std::string(FRoot->Name()) + "." + Node.Name +
                             " is not of class " + Node.ClassName);
      }
    }
    comp->SetParentComponent(Parent->GetChildParent());
  } catch (Exception& e) {
    // Adds the place and rethrows the same exception, which keeps its type. The children are read
    // outside this block, so a message is not wrapped again at each outer level.
    e.SetMessage(WithLine("Error reading " + where + ": " + e.Message(), Node.Line));
    throw;
  }
  TComponent* saveParent = FParent;
  FParent = comp;
  ReadProperties(comp, Node.Props, where);
  for (const auto& child : Node.Children) ReadComponent(child, comp);
  FParent = saveParent;
  return comp;
}

void TReader::ReadProperties(TObject* Instance, const std::vector<TFormProperty>& Props,
                             const std::string& Where) {
  // Kept because reading a collection's items comes back into this method while an outer property
  // is still being read.
  std::string saveWhere = FWhere;
  FWhere = Where;
  for (const auto& p : Props) {
    // The name's line is preferred, with the value's line as a fallback. FPath and FLine are also
    // copied into pending references, whose errors come up only after the whole tree has been
    // read.
    FLine = p.Line ? p.Line : p.Value.Line;
    FPath = Where + "." + p.Name;
    try {
      ReadProperty(Instance, p);
    } catch (const EReadError& e) {
      // Already carries its place (a collection item's property).
      if (e.Message().rfind("Error reading ", 0) == 0) throw;
      throw EReadError(WithLine("Error reading " + Where + "." + p.Name + ": " + e.Message(), FLine));
    } catch (const std::exception& e) {
      throw EReadError(WithLine("Error reading " + Where + "." + p.Name + ": " + e.what(), FLine));
    }
  }
  FWhere = saveWhere;
}

// Tries the possible homes of a property in order: a published property, the Strings list of a
// string list, and last the values an object declares in DefineProperties. What none of them
// accepts is reported as not existing.
void TReader::ReadProperty(TObject* Instance, const TFormProperty& Prop) {
  // Walk the dotted path through owned sub-objects.
  TObject* obj = Instance;
  std::string name = Prop.Name;
  size_t dot;
  // Each part but the last must be a class property that holds an object. For Font.Name the loop
  // fetches the Font object and leaves Name to be set on it.
  while ((dot = name.find('.')) != std::string::npos) {
    std::string part = name.substr(0, dot);
    const TPropInfo* p = GetPropInfo(obj, part);
    if (!p || p->Kind != tkClass) throw EReadError("Property " + part + " does not exist");
    TObject* sub = p->GetObj(obj);
    if (!sub) throw EReadError("Property " + part + " has no object");
    obj = sub;
    name = name.substr(dot + 1);
  }
  if (const TPropInfo* p = GetPropInfo(obj, name)) {
    SetPropValue(obj, p, Prop.Value);
    return;
  }
  if (auto* strings = dynamic_cast<TStrings*>(obj); strings && SameTextAscii(name, "Strings")) {
    ReadStringsValue(strings, Prop.Value);
    return;
  }
  if (auto* persistent = dynamic_cast<TPersistent*>(obj)) {
    // These fields tell DefineProperty which stored value is wanted. They point to a local name
    // and to the tree, so they have to be reset on both ways out, before those go away.
    FPropName = &name;
    FPropValue = &Prop.Value;
    FPropHandled = false;
    try {
      persistent->DefineProperties(this);
    } catch (...) {
      FPropName = nullptr;
      FPropValue = nullptr;
      FFrames.clear();
      throw;
    }
    // The object was asked for its values, but may not have known this name. In that case the
    // error below is raised instead of the value being dropped silently.
    bool handled = FPropHandled;
    FPropName = nullptr;
    FPropValue = nullptr;
    FFrames.clear();
    if (handled) return;
  }
  throw EReadError("Property " + name + " does not exist");
}

void TReader::InvalidValue() const { throw EReadError("Invalid property value"); }

// The property's type decides how a value is taken; the form's value only has to be convertible to
// it. Checks on the value come before the setter is called, so a refused value leaves the property
// as it was.
void TReader::SetPropValue(TObject* Instance, const TPropInfo* Prop, const TFormValue& Value) {
  using K = TFormValue;
  switch (Prop->Kind) {
    case tkInteger:
    case tkInt64: {
      int64_t n;
      if (Value.Kind == K::vkInt) n = Value.Int;
      else if (Value.Kind == K::vkIdent && IdentToInt(Prop->Consts, Value.Str, n)) {}
      else InvalidValue();
      if (!Prop->SetOrd) throw EReadError("Property " + Prop->Name + " is read-only");
      Prop->SetOrd(Instance, n);
      return;
    }
    case tkChar: {
      int64_t n;
      if (Value.Kind == K::vkInt) n = Value.Int;
      else if (Value.Kind == K::vkString) {
        std::u16string w = Utf8ToUtf16(Value.Str);
        // Exactly one UTF-16 unit is accepted: 'A' gives 65, while an empty string or a character
        // that needs a surrogate pair is refused.
        if (w.size() != 1) InvalidValue();
        n = w[0];
      } else InvalidValue();
      if (!Prop->SetOrd) throw EReadError("Property " + Prop->Name + " is read-only");
      Prop->SetOrd(Instance, n);
      return;
    }
    case tkEnumeration: {
      int64_t n;
      if (Value.Kind == K::vkBool && Prop->Enum && Prop->Enum->IsBoolean) n = Value.Bool ? 1 : 0;
      else if (Value.Kind == K::vkBool) n = GetEnumValue(Prop->Enum, Value.Bool ? "True" : "False");
      else if (Value.Kind == K::vkIdent) n = GetEnumValue(Prop->Enum, Value.Str);
      else if (Value.Kind == K::vkInt) n = Value.Int;
      else InvalidValue();
      // One range test for all the ways n was found, so a number written in the form is held to
      // the enumeration's limits just like a name.
      if (!Prop->Enum || n < Prop->Enum->MinValue || n > Prop->Enum->MaxValue()) InvalidValue();
      if (!Prop->SetOrd) throw EReadError("Property " + Prop->Name + " is read-only");
      Prop->SetOrd(Instance, n);
      return;
    }
    case tkSet: {
      if (Value.Kind != K::vkSet) InvalidValue();
      uint64_t bits = 0;
      for (const auto& item : Value.SetItems) {
        // An element sets the bit of its number: elements 0 and 2 together give 5. The limit of 63
        // keeps the shift within the 64 bits of the set.
        int v = GetEnumValue(Prop->Enum, item);
        if (v < 0 || v > 63) throw EReadError("Invalid property element: " + item);
        bits |= uint64_t(1) << v;
      }
      if (!Prop->SetOrd) throw EReadError("Property " + Prop->Name + " is read-only");
      Prop->SetOrd(Instance, static_cast<int64_t>(bits));
      return;
    }
    case tkFloat: {
      long double x;
      if (Value.Kind == K::vkFloat) x = Value.Float;
      else if (Value.Kind == K::vkInt) x = static_cast<long double>(Value.Int);
      else InvalidValue();
      if (!Prop->SetFloat) throw EReadError("Property " + Prop->Name + " is read-only");
      Prop->SetFloat(Instance, x);
      return;
    }
    case tkString:
    case tkWString: {
      if (Value.Kind != K::vkString) InvalidValue();
      if (Prop->ReadOnly) throw EReadError("Property " + Prop->Name + " is read-only");
      if (Prop->Kind == tkString) Prop->SetStr(Instance, Value.Str);
      else Prop->SetWStr(Instance, Utf8ToUtf16(Value.Str));
      return;
    }
    case tkClass: {
      if (Prop->IsReference) {
        if (Value.Kind == K::vkNil) {
          if (!Prop->SetObj(Instance, nullptr)) InvalidValue();
          return;
        }
        if (Value.Kind != K::vkIdent) InvalidValue();
        // The target may not exist yet, so the reference is noted with its path and line and
        // resolved by FixupReferences.
        FFixups.push_back({Instance, Prop, Value.Str, FPath, FLine});
        return;
      }
      TObject* obj = Prop->GetObj(Instance);
      if (Value.Kind == K::vkCollection) {
        auto* coll = dynamic_cast<TCollection*>(obj);
        if (!coll) InvalidValue();
        ReadCollectionValue(coll, Value);
        return;
      }
      // nil is accepted for an owned object if the property lets itself be cleared or holds
      // nothing anyway. Other plain values are refused here, because owned objects are filled
      // through dotted names or as collections.
      if (Value.Kind == K::vkNil) {
        if (Prop->SetObj && Prop->SetObj(Instance, nullptr)) return;
        if (!obj) return;
      }
      InvalidValue();
    }
    case tkMethod: {
      auto* persistent = dynamic_cast<TPersistent*>(Instance);
      if (Value.Kind == K::vkNil) {
        // The bound name is cleared along with the handler. TWriter stores events by that name, so
        // the two have to agree.
        Prop->SetEvent(Instance, std::any());
        if (persistent) persistent->SetBoundEventName(Prop->Name, "");
        return;
      }
      if (Value.Kind != K::vkIdent || !persistent) InvalidValue();
      // A handler is looked up by name on the root's class, so a form that names a method the
      // class does not have fails while reading rather than when the event fires.
      if (!HasMethod(FRoot->ClassType(), Value.Str))
        throw EReadError("Method " + Value.Str + " not found in " + FRoot->ClassName());
      BindMethodProp(persistent, Prop->Name, FRoot, Value.Str);
      return;
    }
    default:
      InvalidValue();
  }
}

// Replaces the collection's contents with the stored items, in the order they appear; a position
// given in brackets is not used. BeginUpdate is matched by EndUpdate on the error path too, since
// a missing one would leave the collection in its updating state.
void TReader::ReadCollectionValue(TCollection* Collection, const TFormValue& Value) {
  Collection->BeginUpdate();
  try {
    Collection->Clear();
    // The collection's own path: reading an item's properties moves FPath on to them.
    const std::string path = FPath;
    for (size_t i = 0; i < Value.Items.size(); ++i) {
      const TFormItem& item = Value.Items[i];
      TCollectionItem* ci = Collection->Add();
      // Errors name the item by its index from 0, for example ListView1.Columns[1].Width.
      std::string where = path + "[" + std::to_string(i) + "]";
      ReadProperties(ci, item.Props, where);
    }
  } catch (...) {
    Collection->EndUpdate();
    throw;
  }
  Collection->EndUpdate();
}

void TReader::ReadStringsValue(TStrings* Strings, const TFormValue& Value) {
  if (Value.Kind != TFormValue::vkList) InvalidValue();
  Strings->BeginUpdate();
  try {
    // The old lines go before the new ones are checked, so an element that is not a string leaves
    // the list with the lines read up to that point.
    Strings->Clear();
    for (const auto& v : Value.List) {
      if (v.Kind != TFormValue::vkString) InvalidValue();
      Strings->Add(v.Str);
    }
  } catch (...) {
    Strings->EndUpdate();
    throw;
  }
  Strings->EndUpdate();
}

void TReader::FixupReferences() {
  std::vector<TFixup> fixups;
  // The list is moved to a local first, so the reader starts with no pending references even if
  // one of them fails here.
  fixups.swap(FFixups);
  for (const TFixup& f : fixups) {
    TComponent* target = nullptr;
    size_t dot = f.Name.find('.');
    // A plain name means the root itself or a component it owns. A dotted one starts with a form,
    // which is the root or one known to the global finder: Form2.Panel1 asks the finder for Form2
    // and then looks up Panel1 in it. The walk ends with null as soon as a part is not found.
    if (dot == std::string::npos) {
      if (SameTextAscii(f.Name, FRoot->Name())) target = FRoot;
      else target = FRoot->FindComponent(f.Name);
    } else {
      std::string rootName = f.Name.substr(0, dot);
      std::string rest = f.Name.substr(dot + 1);
      TComponent* root = nullptr;
      if (SameTextAscii(rootName, FRoot->Name())) root = FRoot;
      else if (GlobalFinder()) root = GlobalFinder()(rootName);
      // Nested names (Frame1.Button1) walk owned components.
      while (root && !rest.empty()) {
        size_t d = rest.find('.');
        root = root->FindComponent(rest.substr(0, d));
        rest = d == std::string::npos ? std::string() : rest.substr(d + 1);
      }
      target = root;
    }
    // A plain name may also mean another form or data module as a whole. It is tried last, so a
    // component of this form wins over a global one with the same name.
    if (!target && dot == std::string::npos && GlobalFinder()) target = GlobalFinder()(f.Name);
    if (!target)
      throw EReadError(WithLine("Error reading " + f.Where + ": Component " + f.Name + " not found", f.Line));
    // A false result means that the property did not take the component found, for instance
    // because of its class.
    if (!f.Prop->SetObj(f.Instance, target))
      throw EReadError(WithLine("Error reading " + f.Where + ": Invalid property value", f.Line));
  }
}

// Called back by an object's DefineProperties, once for each value it knows, while ReadProperty is
// looking for a single one. Calls for other names, and those after the match, do nothing.
// WriteData and HasData serve the writer alone.
void TReader::DefineProperty(const std::string& Name, const TReaderProc& ReadData,
                             const TWriterProc& WriteData, bool HasData) {
  if (!FPropName || FPropHandled || !ReadData || !SameTextAscii(Name, *FPropName)) return;
  FFrames.clear();
  // Presents the stored value as a sequence of length one, so ReadData can use the same calls for
  // a single value and for the contents of a list.
  FFrames.push_back({FPropValue, 1, 0});
  ReadData(*this);
  FPropHandled = true;
}

void TReader::DefineBinaryProperty(const std::string& Name, const TStreamProc& ReadData,
                                   const TStreamProc& WriteData, bool HasData) {
  if (!FPropName || FPropHandled || !ReadData || !SameTextAscii(Name, *FPropName)) return;
  if (FPropValue->Kind != TFormValue::vkBinary) InvalidValue();
  TMemoryStream stream;
  stream.WriteString(FPropValue->Str);
  // Writing left the position at the end, and ReadData expects to start at the first byte.
  stream.SetPosition(0);
  ReadData(stream);
  FPropHandled = true;
}

// At the end of the current list this returns vkNil, the same as for a stored nil, so loops should
// be ended by EndOfList.
TFormValue::TKind TReader::NextValue() const {
  if (FFrames.empty() || FFrames.back().Index >= FFrames.back().Count) return TFormValue::vkNil;
  return FFrames.back().Values[FFrames.back().Index].Kind;
}

// Returns the next value of the innermost open list and moves past it. The result refers into the
// tree being read and not into FFrames, so it stays valid when lists are opened or closed.
const TFormValue& TReader::ReadValue() {
  if (FFrames.empty() || FFrames.back().Index >= FFrames.back().Count)
    throw EReadError("Invalid property value");
  TFrame& f = FFrames.back();
  return f.Values[f.Index++];
}

int64_t TReader::ReadInteger() {
  const TFormValue& v = ReadValue();
  if (v.Kind != TFormValue::vkInt) InvalidValue();
  return v.Int;
}

std::string TReader::ReadString() {
  const TFormValue& v = ReadValue();
  if (v.Kind != TFormValue::vkString) InvalidValue();
  return v.Str;
}

std::u16string TReader::ReadWideString() { return Utf8ToUtf16(ReadString()); }

// Accepts integers as well, because a number written without a decimal point, such as 5, is parsed
// as one.
long double TReader::ReadFloat() {
  const TFormValue& v = ReadValue();
  if (v.Kind == TFormValue::vkFloat) return v.Float;
  if (v.Kind == TFormValue::vkInt) return static_cast<long double>(v.Int);
  InvalidValue();
}

bool TReader::ReadBoolean() {
  const TFormValue& v = ReadValue();
  if (v.Kind != TFormValue::vkBool) InvalidValue();
  return v.Bool;
}

// The parsers turn True, False and nil into kinds of their own, so they are changed back into
// words for callers that expect an identifier.
std::string TReader::ReadIdent() {
  const TFormValue& v = ReadValue();
  if (v.Kind == TFormValue::vkIdent) return v.Str;
  if (v.Kind == TFormValue::vkBool) return v.Bool ? "True" : "False";
  if (v.Kind == TFormValue::vkNil) return "nil";
  InvalidValue();
}

char32_t TReader::ReadChar() {
  std::u16string w = ReadWideString();
  if (w.size() != 1) InvalidValue();
  return w[0];
}

// The list counts as one value of the outer level, which has moved past it already. When
// ReadListEnd closes the new level, reading goes on behind the list.
void TReader::ReadListBegin() {
  const TFormValue& v = ReadValue();
  if (v.Kind != TFormValue::vkList) InvalidValue();
  FFrames.push_back({v.List.data(), v.List.size(), 0});
}

bool TReader::EndOfList() const {
  return FFrames.empty() || FFrames.back().Index >= FFrames.back().Count;
}

// Fails if elements are left unread, which shows a reader that does not match the stored data. The
// lowest level belongs to DefineProperty and cannot be closed here.
void TReader::ReadListEnd() {
  if (FFrames.size() < 2 || !EndOfList()) InvalidValue();
  FFrames.pop_back();
}

void TReader::ReadCollection(TCollection* Collection) {
  const TFormValue& v = ReadValue();
  if (v.Kind != TFormValue::vkCollection) InvalidValue();
  // An item's own properties may go through DefineProperty, which clears FFrames. The copy brings
  // back the place in the outer value.
  auto frames = FFrames;
  ReadCollectionValue(Collection, v);
  FFrames = frames;
}

// ---------------------------------------------------------------------------------------
// TWriter
TFormObject TWriter::WriteRootComponent(TComponent* Root) {
  FRoot = Root;
  FStoredOwners.clear();
  // Owners are gathered for the whole tree before anything is written, since a property near the
  // top may refer to a component further down.
  NoteStoredOwners(Root);
  std::vector<TFormObject> out;
  WriteComponent(Root, out);
  return std::move(out.front());
}

// Builds the node of a component and its children and adds it to Out when complete. The root is
// not marked as inline even if it is a frame, since it is the outermost object here.
void TWriter::WriteComponent(TComponent* Component, std::vector<TFormObject>& Out) {
  TFormObject node;
  node.ClassName = Component->ClassName();
  node.Name = Component->Name();
  if (Component->ComponentState().Contains(csInline) && Component != FRoot)
    node.Kind = TFormObject::okInline;
  // The earlier state is put back on both ways out, so a component already being written by an
  // outer call keeps its flag.
  bool wasWriting = Component->ComponentState().Contains(csWriting);
  Component->SetWriting(true);
  try {
    // The baseline is a comparison object supplied by the component, and simple properties are
    // judged against it when deciding what counts as default. It has to live until the properties
    // are written.
    const std::unique_ptr<TPersistent> baseline = Component->StoredBaseline();
    WriteProperties(Component, "", node.Props, baseline.get());
    Component->GetChildren([&](TComponent* child) { WriteComponent(child, node.Children); }, FRoot);
  } catch (...) {
    Component->SetWriting(wasWriting);
    throw;
  }
  Component->SetWriting(wasWriting);
  Out.push_back(std::move(node));
}

// Writes an object's published properties, then its string lines, then its custom values. Prefix
// is empty for a component or an item and "Font." for a sub-object, which yields the dotted names
// that TReader::ReadProperty walks.
void TWriter::WriteProperties(TObject* Instance, const std::string& Prefix,
                              std::vector<TFormProperty>& Out, TObject* Baseline) {
  // Property entries belong to one class, so a baseline of another class cannot be read with them
  // and is dropped.
  if (Baseline && Baseline->ClassType() != Instance->ClassType()) Baseline = nullptr;
  for (const TPropInfo* p : GetPropList(Instance->ClassType())) WriteProperty(Instance, p, Prefix, Out, Baseline);
  if (auto* strings = dynamic_cast<TStrings*>(Instance)) {
    // This is the counterpart of the Strings case in ReadProperty and gives names such as
    // Lines.Strings. An empty list is left out.
    if (!Prefix.empty() && strings->Count() > 0) {
      TFormValue list;
      list.Kind = TFormValue::vkList;
      for (int i = 0; i < strings->Count(); ++i) list.List.push_back(TFormValue::MakeString(strings->Get(i)));
      Out.push_back({Prefix + "Strings", std::move(list), 0});
    }
  }
  if (auto* persistent = dynamic_cast<TPersistent*>(Instance)) {
    // DefineProperties may write a collection, which comes back here for its items and sets these
    // fields anew, so the outer values are kept and restored.
    auto* saveOut = FDefineOut;
    std::string savePrefix = FDefinePrefix;
    FDefineOut = &Out;
    FDefinePrefix = Prefix;
    try {
      persistent->DefineProperties(this);
    } catch (...) {
      FDefineOut = saveOut;
      FDefinePrefix = savePrefix;
      throw;
    }
    FDefineOut = saveOut;
    FDefinePrefix = savePrefix;
  }
}

// Records for each component in the stream the owner it will have after reading, by the same rule
// as TReader::ReadComponent. A component met a second time is skipped, which also ends the
// recursion if children lead back to one already noted.
void TWriter::NoteStoredOwners(TComponent* Component) {
  TComponent* owner = Component->GetChildOwner();
  if (!owner) owner = FRoot;
  Component->GetChildren(
      [&](TComponent* child) {
        if (!FStoredOwners.emplace(child, owner).second) return;
        NoteStoredOwners(child);
      },
      FRoot);
}

// Components that are not part of this stream keep their present owner.
TComponent* TWriter::StoredOwner(TComponent* Component) const {
  auto it = FStoredOwners.find(Component);
  return it == FStoredOwners.end() ? Component->Owner() : it->second;
}

// Gives the text by which FixupReferences will find the component again, or an empty string if it
// cannot be named; WriteProperty then leaves the reference out.
std::string TWriter::ReferenceName(TComponent* Component) const {
  // A component without a name (a control a component makes for itself) cannot be named
  // in a stored form: the reference is not written.
  if (Component->Name().empty()) return {};
  if (Component == FRoot) return FRoot->Name();
  // Names go by the owners the components have once read: one written in this stream is
  // owned by what the reader gives it, whoever owns it now.
  TComponent* owner = StoredOwner(Component);
  if (owner == FRoot) return Component->Name();
  // Deeper in the root, the path starts at the root ("Form1.Frame1.Button1"), whether the
  // root has an owner or not; in another form it starts at that form ("Form2.Button1").
  bool inRoot = false;
  for (TComponent* o = owner; o && !inRoot; o = StoredOwner(o)) inRoot = o == FRoot;
  std::string name = Component->Name();
  for (TComponent* o = owner; o; o = StoredOwner(o)) {
    if (o->Name().empty()) return {};
    name = o->Name() + "." + name;
    if (o == FRoot) break;
    // Outside the root the path stops at the form, taken to be an owner that has no owner or whose
    // owner is itself unowned. For a button on Form2, where Form2 belongs to an unowned object,
    // the result is Form2.Button1 without the name of that object.
    if (!inRoot && (!o->Owner() || o->Owner()->Owner() == nullptr)) break;
  }
  return name;
}

// Adds the property to Out if it is to be stored at all. Class and event properties are settled in
// the first switch; only simple values go on to the comparison with their defaults.
void TWriter::WriteProperty(TObject* Instance, const TPropInfo* Prop, const std::string& Prefix,
                            std::vector<TFormProperty>& Out, TObject* Baseline) {
  if (Prop->StoredProc && !Prop->StoredProc(Instance)) return;
  std::string name = Prefix + Prop->Name;
  switch (Prop->Kind) {
    case tkClass: {
      TObject* obj = Prop->GetObj(Instance);
      if (!obj) return;
      if (Prop->IsReference) {
        auto* comp = dynamic_cast<TComponent*>(obj);
        // A subcomponent made by the object itself is not created by reading the form, so a
        // reference would be of no use. Its properties are written in place under a dotted name
        // instead.
        if (comp && comp->ComponentStyle().Contains(csSubComponent) && comp->Owner() == Instance) {
          WriteProperties(comp, name + ".", Out);
          return;
        }
        std::string ref = comp ? ReferenceName(comp) : std::string();
        if (!ref.empty()) Out.push_back({name, TFormValue::MakeIdent(ref), 0});
        return;
      }
      if (auto* coll = dynamic_cast<TCollection*>(obj)) {
        if (coll->Count() > 0) Out.push_back({name, CollectionValue(coll), 0});
        return;
      }
      WriteProperties(obj, name + ".", Out, Baseline ? Prop->GetObj(Baseline) : nullptr);
      return;
    }
    case tkMethod: {
      if (!Prop->EventAssigned(Instance)) return;
      auto* persistent = dynamic_cast<TPersistent*>(Instance);
      // Events are stored by method name. A handler assigned in code without a bound name has
      // nothing that could be written and is left out.
      const std::string* method = persistent ? persistent->BoundEventName(Prop->Name) : nullptr;
      if (method) Out.push_back({name, TFormValue::MakeIdent(*method), 0});
      return;
    }
    default:
      break;
  }
  if (IsDefaultPropValue(Instance, Prop, Baseline)) return;
  // The reader raises an error for a value given to a read-only property, so writing one would
  // make the form unreadable.
  if (Prop->ReadOnly) return;
  TFormValue v;
  switch (Prop->Kind) {
    case tkInteger:
    case tkInt64: {
      int64_t n = Prop->GetOrd(Instance);
      std::string ident;
      // A number with a known constant name is written as that name, and the reader's IdentToInt
      // turns it back.
      if (IntToIdent(Prop->Consts, n, ident)) v = TFormValue::MakeIdent(ident);
      else v = TFormValue::MakeInt(n);
      break;
    }
    case tkChar: {
      std::string s;
      Utf8Append(s, static_cast<char32_t>(Prop->GetOrd(Instance)));
      v = TFormValue::MakeString(s);
      break;
    }
    case tkEnumeration: {
      int64_t n = Prop->GetOrd(Instance);
      if (Prop->Enum && Prop->Enum->IsBoolean) v = TFormValue::MakeBool(n != 0);
      else v = TFormValue::MakeIdent(GetEnumName(Prop->Enum, n));
      break;
    }
    case tkSet: {
      uint64_t bits = static_cast<uint64_t>(Prop->GetOrd(Instance));
      v.Kind = TFormValue::vkSet;
      // Each set bit becomes the element with that number, so 5 gives elements 0 and 2, in
      // ascending order. This reverses the loop in TReader::SetPropValue.
      for (int i = 0; i < 64; ++i)
        if (bits & (uint64_t(1) << i)) v.SetItems.push_back(GetEnumName(Prop->Enum, i));
      break;
    }
    case tkFloat:
      v.Kind = TFormValue::vkFloat;
      v.Float = Prop->GetFloat(Instance);
      v.FloatType = Prop->FloatType == ftSingle ? ftSingle
                    : Prop->FloatType == ftCurr ? ftCurr
                    : Prop->FloatType == ftDouble ? ftDouble : ftExtended;
      v.IsDate = Prop->IsDateTime;
      break;
    case tkString: v = TFormValue::MakeString(Prop->GetStr(Instance)); break;
    case tkWString:
      v = TFormValue::MakeString(Utf16ToUtf8(Prop->GetWStr(Instance)));
      v.Wide = true;
      break;
    default:
      return;
  }
  Out.push_back({name, std::move(v), 0});
}

// Items are written without a position and compared with their plain defaults, as no baseline is
// passed on. Their order in the collection is what the reader restores.
TFormValue TWriter::CollectionValue(TCollection* Collection) {
  TFormValue v;
  v.Kind = TFormValue::vkCollection;
  for (TCollectionItem* item : Collection->ItemList()) {
    TFormItem fi;
    WriteProperties(item, "", fi.Props);
    v.Items.push_back(std::move(fi));
  }
  return v;
}

// Runs WriteData with an empty list as its target and stores what it wrote under the name. The
// form has one value to a name, so several values must be wrapped in WriteListBegin and
// WriteListEnd; writing none or more than one is an error.
void TWriter::DefineProperty(const std::string& Name, const TReaderProc& ReadData,
                             const TWriterProc& WriteData, bool HasData) {
  if (!HasData || !WriteData || !FDefineOut) return;
  std::vector<TFormValue> values;
  // WriteData may write a collection whose items define values of their own and so come back into
  // this method. Each call starts with a fresh target and puts the outer ones back, also after an
  // error.
  auto saveTargets = FTargets;
  FTargets.assign(1, &values);
  auto* out = FDefineOut;
  std::string prefix = FDefinePrefix;
  try {
    WriteData(*this);
  } catch (...) {
    FTargets = saveTargets;
    throw;
  }
  FTargets = saveTargets;
  if (values.size() != 1)
    throw EWriteError("Stored value " + Name + " must be written as one value");
  out->push_back({prefix + Name, std::move(values.front()), 0});
}

void TWriter::DefineBinaryProperty(const std::string& Name, const TStreamProc& ReadData,
                                   const TStreamProc& WriteData, bool HasData) {
  // Nothing is stored without data or outside WriteProperties, where FDefineOut is null.
  if (!HasData || !WriteData || !FDefineOut) return;
  TMemoryStream stream;
  WriteData(stream);
  TFormValue v;
  v.Kind = TFormValue::vkBinary;
  v.Str = stream.DataString();
  FDefineOut->push_back({FDefinePrefix + Name, std::move(v), 0});
}

void TWriter::WriteValue(TFormValue Value) {
  if (FTargets.empty()) throw EWriteError("No value expected here");
  FTargets.back()->push_back(std::move(Value));
}

void TWriter::WriteWideString(const std::u16string& Value) {
  TFormValue v = TFormValue::MakeString(Utf16ToUtf8(Value));
  v.Wide = true;
  WriteValue(std::move(v));
}

void TWriter::WriteFloat(long double Value) {
  TFormValue v;
  v.Kind = TFormValue::vkFloat;
  v.Float = Value;
  WriteValue(std::move(v));
}

// The type affects the binary form, which stores eight bytes for a double. In the text form a
// double gets no suffix, while a single is marked with s.
void TWriter::WriteDouble(double Value) {
  TFormValue v;
  v.Kind = TFormValue::vkFloat;
  v.Float = Value;
  v.FloatType = ftDouble;
  WriteValue(std::move(v));
}

void TWriter::WriteSingle(float Value) {
  TFormValue v;
  v.Kind = TFormValue::vkFloat;
  v.Float = Value;
  v.FloatType = ftSingle;
  WriteValue(std::move(v));
}

void TWriter::WriteChar(char32_t Value) {
  std::string s;
  Utf8Append(s, Value);
  WriteString(s);
}

void TWriter::WriteListBegin() {
  if (FTargets.empty()) throw EWriteError("No value expected here");
  TFormValue v;
  v.Kind = TFormValue::vkList;
  FTargets.back()->push_back(std::move(v));
  // The new target points into the list value just added. It stays valid because further values go
  // to the innermost list, and the outer one does not grow until WriteListEnd.
  FTargets.push_back(&FTargets.back()->back().List);
}

void TWriter::WriteListEnd() {
  // The lowest target belongs to DefineProperty, so an end without a matching begin is refused.
  if (FTargets.size() < 2) throw EWriteError("List end without list");
  FTargets.pop_back();
}

void TWriter::WriteCollection(TCollection* Collection) { WriteValue(CollectionValue(Collection)); }

// ---------------------------------------------------------------------------------------
TComponent* ReadComponentFromText(const std::string& Text, TComponent* Instance) {
  // The text is parsed completely before a component is touched, so a syntax error leaves Instance
  // unchanged. With a null Instance a new component without an owner is returned, and the caller
  // has to free it.
  TFormObject tree = ParseTextForm(Text);
  TReader reader;
  return reader.ReadRootComponent(tree, Instance);
}

std::string WriteComponentToText(TComponent* Root) {
  TWriter writer;
  return FormatTextForm(writer.WriteRootComponent(Root));
}

void WriteComponent(TStream& Stream, TComponent* Instance) {
  TWriter writer;
  // The tree is complete before the first byte is written, so an error raised by a component's
  // properties leaves the stream as it was.
  WriteBinaryForm(Stream, writer.WriteRootComponent(Instance));
}

TComponent* ReadComponent(TStream& Stream, TComponent* Instance) {
  TFormObject tree = ReadBinaryForm(Stream);
  TReader reader;
  return reader.ReadRootComponent(tree, Instance);
}

// ---------------------------------------------------------------------------------------
// Stored forms.
namespace {
// Entry type for the table in StoredForms.inc. The size is given separately, so the text does not
// depend on a closing zero, and entries with a null text are skipped.
struct TEmbeddedForm {
  const char* FileName;
  const char* Text;
  size_t Size;
};
#include "StoredForms.inc"

// The class name on a form text's first line ("object Form1: TForm1").
std::string FormClassName(const std::string& text) {
  size_t i = 0;
  if (text.compare(0, 3, "\xEF\xBB\xBF") == 0) i = 3;
  while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
  size_t eol = text.find('\n', i);
  std::string line = text.substr(i, eol == std::string::npos ? std::string::npos : eol - i);
  // Takes the word behind the colon, or behind the first blank if the line has none. "object
  // Form1: TForm1" and "object TForm1" both give TForm1. A line with neither yields an empty
  // string, and FormMap leaves that form out.
  size_t colon = line.find(':');
  size_t start;
  if (colon != std::string::npos) {
    start = colon + 1;
  } else {
    start = line.find(' ');
    if (start == std::string::npos) return {};
  }
  while (start < line.size() && line[start] == ' ') ++start;
  size_t end = start;
  while (end < line.size() && (std::isalnum(static_cast<unsigned char>(line[end])) || line[end] == '_')) ++end;
  return line.substr(start, end - start);
}

// Built on first use from the embedded forms and shared by the functions below. Keys are in upper
// case, because class names are compared without regard to case. If two forms have the same class,
// the later one stays.
std::map<std::string, std::string>& FormMap() {
  static std::map<std::string, std::string> map = [] {
    std::map<std::string, std::string> m;
    for (const auto& f : kEmbeddedForms) {
      if (!f.Text) continue;
      std::string text(f.Text, f.Size);
      std::string cls = FormClassName(text);
      for (char& c : cls) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
      if (!cls.empty()) m[cls] = std::move(text);
    }
    return m;
  }();
  return map;
}

std::string Upper(std::string s) {
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}
}  // namespace

void RegisterStoredForm(const std::string& ClassName, const std::string& Text) {
  // Replaces a form already stored for the class, embedded ones included. It changes only later
  // loads, since reading works on a copy of the text.
  FormMap()[Upper(ClassName)] = Text;
}

std::optional<std::string> FindStoredForm(const std::string& ClassName) {
  auto it = FormMap().find(Upper(ClassName));
  if (it == FormMap().end()) return std::nullopt;
  return it->second;
}

// Reads the stored forms of Root's class and its ancestors into Root, and returns false if there
// are none. Each text is a complete read of its own, so Root's Loaded runs once for each of them.
bool LoadStoredForm(TComponent* Root) {
  // Forms derived from a stored form read their ancestors' forms first.
  std::vector<std::string> texts;
  // Collects from the most derived class upwards, so the texts are read in reverse. For a TForm2
  // derived from TForm1, TForm1's form creates the components first, and the 'inherited' entries
  // of TForm2's form then find and change them.
  for (TClass c = Root->ClassType(); c; c = c->Parent) {
    if (SameTextAscii(c->Name, "TComponent")) break;
    if (auto text = FindStoredForm(c->Name)) texts.push_back(*text);
  }
  if (texts.empty()) return false;
  for (auto it = texts.rbegin(); it != texts.rend(); ++it) ReadComponentFromText(*it, Root);
  return true;
}
