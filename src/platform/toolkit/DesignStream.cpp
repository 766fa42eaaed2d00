/*
 * Turns a component tree into indented text and rebuilds it from that text. The writer puts each
 * component's described properties, then its custom ones, then the components nested in it,
 * between 'object' and 'end'. The reader pulls tokens from a one-pass lexer and recurses the same
 * way, creating nested components with the root as owner and setting properties in the order they
 * stand. Loading begins object by object but ends only after the whole text has parsed; a failure
 * deletes the components made so far and rethrows.
 */
#include "platform/toolkit/DesignStream.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <istream>
#include <iterator>
#include <limits>
#include <memory>
#include <ostream>
#include <sstream>
#include <string_view>
#include <vector>

#include "platform/toolkit/ClassRegistry.h"
#include "platform/toolkit/Component.h"
#include "platform/toolkit/Control.h"
#include "platform/toolkit/Filer.h"
#include "platform/toolkit/PropertyList.h"
#include "platform/toolkit/WinControl.h"

namespace zb6 {

EDesignError::EDesignError(const std::string& message, int line, int column)
    : std::runtime_error(line > 0 ? "stored design, line " + std::to_string(line) + ", column " +
                                        std::to_string(column) + ": " + message
                                  : "stored design: " + message),
      line_(line),
      column_(column) {}

namespace {

struct NamedColor {
  std::string_view name;
  TColor value;
};
// Used both ways: the writer looks up a name by value, the reader a value by name, matching case
// exactly. Where two names share a value, the earlier entry is the one written.
constexpr std::array<NamedColor, 9> kNamedColors{{
    {"clBlack", clBlack},
    {"clWhite", clWhite},
    {"clGray", clGray},
    {"clSilver", clSilver},
    {"clOlive", clOlive},
    {"clGreen", clGreen},
    {"clLime", clLime},
    {"clWindowText", clWindowText},
    {"clBtnFace", clBtnFace},
}};

bool IsIdentStart(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
}
bool IsIdentChar(char c) {
  return IsIdentStart(c) || (c >= '0' && c <= '9');
}
bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}
int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

bool IsIdentifier(std::string_view s) {
  return !s.empty() && IsIdentStart(s.front()) && std::all_of(s.begin(), s.end(), IsIdentChar);
}

// ---------------------------------------------------------------------------------------------
// Writing

class DesignWriter final : public TFiler {
 public:
  explicit DesignWriter(std::ostream& out) : out_(out) {}

  // Writes one component and, by recursion, what nests in it. At depth 1 the 'object' and 'end'
  // lines get two spaces and the properties four. The root is passed along unchanged because
  // NestedIn searches its owned components at every level.
  void WriteObject(TComponent& component, TComponent& root, int depth) {
    const std::string className = RegisteredClassName(component);
    if (className.empty()) {
      throw EDesignError("the class of component '" + component.Name() + "' is not registered");
    }
    // An unnamed component passes and is written as 'object : ' plus its class, which the reader
    // accepts because it treats the name as optional. Any other name must come back as a single
    // identifier token.
    if (!component.Name().empty() && !IsIdentifier(component.Name())) {
      throw EDesignError("component name '" + component.Name() + "' is not an identifier");
    }
    indent_ = std::string(static_cast<std::size_t>(depth) * 2, ' ');
    out_ << indent_ << "object " << component.Name() << ": " << className << '\n';
    indent_ += "  ";

    TPropertyList properties;
    component.DescribeProperties(properties);
    for (const TPropertyInfo& info : properties.Items()) {
      const TPropertyValue value = info.Get();
      // A property equal to its default is left out, and reading doesn't touch a property that is
      // absent. The default therefore has to be the value a newly constructed component already
      // has, or the round trip changes it. Without a default the property is always written.
      if (info.Default && *info.Default == value) continue;
      out_ << indent_ << info.Name << " = ";
      WriteValue(info, value);
      out_ << '\n';
    }
    // The component calls back into DefineProperty and DefineBinaryProperty, which use indent_, so
    // this has to run before the recursion changes it.
    component.DefineProperties(*this);

    for (TComponent* child : NestedIn(component, root)) WriteObject(*child, root, depth + 1);
    // The nested calls have overwritten indent_, so the closing indent is computed from depth
    // again.
    out_ << std::string(static_cast<std::size_t>(depth) * 2, ' ') << "end\n";
  }

  bool Reading() const override { return false; }

  void DefineProperty(const std::string& Name, TBooleanReader, TBooleanWriter WriteData,
                      bool HasData) override {
    if (!HasData) return;
    out_ << indent_ << Name << " = " << (WriteData() ? "True" : "False") << '\n';
  }

  void DefineBinaryProperty(const std::string& Name, TBlockReader, TBlockWriter WriteData,
                            bool HasData) override {
    if (!HasData) return;
    std::ostringstream data;
    WriteData(data);
    const std::string bytes = data.str();
    // The length field has 32 bits; a larger size would be cut off by the cast below.
    if (bytes.size() > std::numeric_limits<std::uint32_t>::max()) {
      throw EDesignError("property '" + Name + "' holds more than 4 GiB");
    }
    const auto n = static_cast<std::uint32_t>(bytes.size());
    std::string block;
    block.reserve(bytes.size() + 4);
    // Lowest byte first, as ReadDefined expects: the data AB CD EF gives the block 03 00 00 00 AB
    // CD EF, and no data gives four zero bytes.
    for (int shift = 0; shift < 32; shift += 8)
      block.push_back(static_cast<char>((n >> shift) & 0xFF));
    block += bytes;
    WriteBlock(Name, block);
  }

 private:
  // The root nests the components it owns under their parent controls; a window control owned
  // by the root nests the root's components placed on it.
  static std::vector<TComponent*> NestedIn(TComponent& component, TComponent& root) {
    // Scans the root's whole list each time, so siblings keep the order in which the root holds
    // them. A control whose parent is the root, missing, or not owned by the root falls to the
    // root itself, as does a component that is no control.
    std::vector<TComponent*> nested;
    for (int i = 0; i < root.ComponentCount(); ++i) {
      TComponent* owned = root.Components(i);
      TComponent* home = &root;
      if (const auto* control = dynamic_cast<const TControl*>(owned)) {
        TWinControl* parent = control->Parent();
        if (parent != nullptr && parent != &root && parent->Owner() == &root) home = parent;
      }
      if (home == &component) nested.push_back(owned);
    }
    return nested;
  }

  void WriteValue(const TPropertyInfo& info, const TPropertyValue& value) {
    switch (info.Kind) {
      case TPropertyKind::Boolean: out_ << (std::get<bool>(value) ? "True" : "False"); return;
      case TPropertyKind::Integer: out_ << std::get<std::int64_t>(value); return;
      case TPropertyKind::Float: WriteFloat(std::get<double>(value)); return;
      case TPropertyKind::String: WriteString(std::get<std::string>(value)); return;
      case TPropertyKind::Color: {
        const auto color = static_cast<TColor>(std::get<std::int64_t>(value));
        for (const NamedColor& named : kNamedColors) {
          if (named.value == color) {
            out_ << named.name;
            return;
          }
        }
        static constexpr char kHex[] = "0123456789ABCDEF";
        out_ << '$';
        for (int shift = 28; shift >= 0; shift -= 4) out_ << kHex[(color >> shift) & 0xF];
        return;
      }
      case TPropertyKind::Enumeration: {
        const std::int64_t ordinal = std::get<std::int64_t>(value);
        // An ordinal without a name can't be written as a number instead, since the reader takes
        // only names for an enumeration.
        if (ordinal < 0 || ordinal >= static_cast<std::int64_t>(info.Names.size())) {
          throw EDesignError("property '" + info.Name + "' has no name for the value " +
                             std::to_string(ordinal));
        }
        out_ << info.Names[static_cast<std::size_t>(ordinal)];
        return;
      }
      case TPropertyKind::Set: {
        // Bit i stands for Names[i]. With the names A, B and C, the mask 5 has bits 0 and 2 set
        // and gives [A, C]; a mask of 0 gives [].
        const auto mask = static_cast<std::uint64_t>(std::get<std::int64_t>(value));
        out_ << '[';
        bool first = true;
        for (std::size_t bit = 0; bit < 64; ++bit) {
          if ((mask >> bit & 1U) == 0) continue;
          if (bit >= info.Names.size()) {
            throw EDesignError("property '" + info.Name + "' has no name for bit " +
                               std::to_string(bit));
          }
          out_ << (first ? "" : ", ") << info.Names[bit];
          first = false;
        }
        out_ << ']';
        return;
      }
    }
  }

  void WriteFloat(double v) {
    if (std::isnan(v)) {
      out_ << "NAN";
      return;
    }
    if (std::isinf(v)) {
      out_ << (v < 0 ? "-INF" : "INF");
      return;
    }
    std::array<char, 64> buffer{};
    // to_chars ignores the locale, so the decimal point is always a dot. The value 5 comes out as
    // 5 and becomes 5.0 below, while 1e+20 already has its exponent and stays.
    const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), v);
    std::string text(buffer.data(), result.ptr);
    // Shortest form that reads back exactly; a float keeps a point or exponent to look like one.
    if (text.find_first_of(".e") == std::string::npos) text += ".0";
    out_ << text;
  }

  void WriteString(const std::string& s) {
    if (s.empty()) {
      out_ << "''";
      return;
    }
    // Tells whether a quote is open in the output. Control bytes are kept out of quotes, since the
    // lexer refuses a line break there: each closes the run and is written as # and its decimal
    // value, so a, newline, b becomes 'a'#10'b'. A quote in the text is doubled. Bytes of 0x80 and
    // above are copied as they are.
    bool quoted = false;
    for (const char ch : s) {
      const auto byte = static_cast<unsigned char>(ch);
      if (byte < 0x20 || byte == 0x7F) {
        if (quoted) out_ << '\'';
        quoted = false;
        out_ << '#' << static_cast<int>(byte);
        continue;
      }
      if (!quoted) out_ << '\'';
      quoted = true;
      out_ << (ch == '\'' ? "''" : std::string(1, ch));
    }
    if (quoted) out_ << '\'';
  }

  void WriteBlock(const std::string& name, const std::string& bytes) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    static constexpr std::size_t kBytesPerLine = 32;
    out_ << indent_ << name << " = {";
    const bool oneLine = bytes.size() <= kBytesPerLine;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
      if (i % kBytesPerLine == 0) {
        if (oneLine) {
          out_ << ' ';
        } else {
          out_ << '\n' << indent_ << "  ";
        }
      }
      const auto byte = static_cast<unsigned char>(bytes[i]);
      out_ << kHex[byte >> 4] << kHex[byte & 0xF];
    }
    out_ << (oneLine ? " }\n" : "\n" + indent_ + "}\n");
  }

  std::ostream& out_;
  std::string indent_;
};

// ---------------------------------------------------------------------------------------------
// Reading

enum class TokenKind { End, Ident, Integer, Float, String, Symbol, Block };

struct Token {
  TokenKind kind = TokenKind::End;
  std::string text;  // identifier, string bytes, symbol character, or block bytes
  std::int64_t integer = 0;
  double real = 0.0;
  int line = 1;
  int column = 1;
};

class Lexer {
 public:
  explicit Lexer(std::string text) : text_(std::move(text)) {}

  // Skips white space, then picks the kind of token from its first character alone. At the end of
  // the text it returns an End token, and does so again on further calls.
  Token Next() {
    SkipSpace();
    Token token;
    token.line = line_;
    token.column = column_;
    if (pos_ >= text_.size()) return token;
    const char c = text_[pos_];
    if (IsIdentStart(c)) {
      token.kind = TokenKind::Ident;
      while (pos_ < text_.size() && (IsIdentChar(text_[pos_]) || Dotted())) token.text += Take();
      return token;
    }
    if (IsDigit(c) || c == '-' || c == '$') return Number(token);
    if (c == '\'' || c == '#') return String(token);
    if (c == '{') return Block(token);
    if (c == '=' || c == ':' || c == '[' || c == ']' || c == ',') {
      token.kind = TokenKind::Symbol;
      token.text = std::string(1, Take());
      return token;
    }
    Fail(token, std::string("unexpected character '") + Printable(c) + "'");
  }

  [[noreturn]] static void Fail(const Token& at, const std::string& message) {
    throw EDesignError(message, at.line, at.column);
  }

 private:
  static std::string Printable(char c) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte >= 0x20 && byte < 0x7F) return std::string(1, c);
    std::string escaped = "#";
    escaped += std::to_string(byte);
    return escaped;
  }

  // A dot inside a property name such as Font.Color, followed by the next part's first letter.
  bool Dotted() const {
    return text_[pos_] == '.' && pos_ + 1 < text_.size() && IsIdentStart(text_[pos_ + 1]);
  }

  // Every character has to be consumed through here, or line_ and column_ drift away from pos_.
  // Columns count bytes, so a two-byte UTF-8 character counts as two.
  char Take() {
    const char c = text_[pos_++];
    if (c == '\n') {
      ++line_;
      column_ = 1;
    } else {
      ++column_;
    }
    return c;
  }

  void SkipSpace() {
    while (pos_ < text_.size() && (text_[pos_] == ' ' || text_[pos_] == '\t' ||
                                   text_[pos_] == '\r' || text_[pos_] == '\n')) {
      Take();
    }
  }

  // Reads decimal integers, floats and $ hex numbers, with an optional minus. The sign is taken
  // off first and applied at the end; the digits must fit a positive int64, so the negation can't
  // overflow. For example, -$10 gives -16.
  Token Number(Token& token) {
    std::string digits;
    bool negative = false;
    if (text_[pos_] == '-') {
      negative = true;
      Take();
      // A letter after the minus can only begin -INF. Next reads the whole word, so -INFX is
      // refused rather than split.
      if (pos_ < text_.size() && IsIdentStart(text_[pos_])) {
        Token word = Next();
        if (word.text != "INF") Fail(word, "expected a number after '-'");
        token.kind = TokenKind::Float;
        token.real = -std::numeric_limits<double>::infinity();
        return token;
      }
    }
    if (pos_ < text_.size() && text_[pos_] == '$') {
      Take();
      while (pos_ < text_.size() && HexValue(text_[pos_]) >= 0) digits += Take();
      std::uint64_t value = 0;
      const auto [end, ec] =
          std::from_chars(digits.data(), digits.data() + digits.size(), value, 16);
      if (digits.empty() || ec != std::errc() || end != digits.data() + digits.size() ||
          value > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) {
        Fail(token, "malformed or too large hexadecimal number");
      }
      token.kind = TokenKind::Integer;
      token.integer =
          negative ? -static_cast<std::int64_t>(value) : static_cast<std::int64_t>(value);
      return token;
    }
    bool isFloat = false;
    // Collects loosely: 1.5.2 is gathered whole, then from_chars stops at the second dot, end
    // differs from last, and the number is refused. A sign is taken just after the exponent
    // letter, as in 1e+20.
    while (pos_ < text_.size()) {
      const char c = text_[pos_];
      if (IsDigit(c)) {
        digits += Take();
      } else if (c == '.' || c == 'e' || c == 'E') {
        isFloat = true;
        digits += Take();
        if ((c == 'e' || c == 'E') && pos_ < text_.size() &&
            (text_[pos_] == '+' || text_[pos_] == '-')) {
          digits += Take();
        }
      } else {
        break;
      }
    }
    if (digits.empty() || !IsDigit(digits.front())) Fail(token, "malformed number");
    if (pos_ < text_.size() && IsIdentChar(text_[pos_])) Fail(token, "malformed number");
    const char* first = digits.data();
    const char* last = first + digits.size();
    if (isFloat) {
      double value = 0;
      const auto [end, ec] = std::from_chars(first, last, value);
      if (ec != std::errc() || end != last) Fail(token, "malformed number '" + digits + "'");
      token.kind = TokenKind::Float;
      token.real = negative ? -value : value;
      return token;
    }
    std::int64_t value = 0;
    const auto [end, ec] = std::from_chars(first, last, value);
    if (ec != std::errc() || end != last) Fail(token, "number '" + digits + "' out of range");
    token.kind = TokenKind::Integer;
    token.integer = negative ? -value : value;
    return token;
  }

  Token String(Token& token) {
    token.kind = TokenKind::String;
    // Quoted runs and # codes that touch form one string, so 'a'#10'b' yields a, newline, b. White
    // space or any other character ends it.
    while (pos_ < text_.size() && (text_[pos_] == '\'' || text_[pos_] == '#')) {
      if (Take() == '#') {
        // Up to four digits are taken although 255 has three, so that #1000 is refused as too
        // large rather than read as 100 with a 0 left over.
        std::string digits;
        while (pos_ < text_.size() && IsDigit(text_[pos_]) && digits.size() < 4) digits += Take();
        int code = 0;
        const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), code);
        if (digits.empty() || ec != std::errc() || code > 255)
          Fail(token, "'#' needs a byte value 0..255");
        token.text.push_back(static_cast<char>(code));
        continue;
      }
      for (;;) {
        if (pos_ >= text_.size()) Fail(token, "text not closed by '");
        const char c = Take();
        if (c == '\n') Fail(token, "text not closed by ' before the end of the line");
        if (c == '\'') {
          // Two quotes in a row stand for one in the text: the second is dropped here and the
          // first is stored below. A single one closes the run.
          if (pos_ < text_.size() && text_[pos_] == '\'') {
            Take();
          } else {
            break;
          }
        }
        token.text.push_back(c);
      }
    }
    return token;
  }

  Token Block(Token& token) {
    token.kind = TokenKind::Block;
    Take();  // '{'
    // Holds the first digit of a byte until its partner comes, or -1 when none is waiting. A 4 and
    // then a 1 give the byte 0x41, and white space may stand even between the two.
    int high = -1;
    for (;;) {
      SkipSpace();
      if (pos_ >= text_.size()) Fail(token, "block not closed by '}'");
      const int line = line_;
      const int column = column_;
      const char c = Take();
      if (c == '}') break;
      const int digit = HexValue(c);
      if (digit < 0) {
        throw EDesignError(std::string("'") + Printable(c) + "' is not a hex digit in a block",
                           line, column);
      }
      if (high < 0) {
        high = digit;
      } else {
        token.text.push_back(static_cast<char>(high << 4 | digit));
        high = -1;
      }
    }
    if (high >= 0) Fail(token, "block has an odd number of hex digits");
    return token;
  }

  std::string text_;
  std::size_t pos_ = 0;
  int line_ = 1;
  int column_ = 1;
};

class DesignReader final : public TFiler {
 public:
  explicit DesignReader(std::string text) : lexer_(std::move(text)) {}

  // Reads the whole design into root, whose class must be the one named in the text. EndLoading
  // waits until the end of the text is confirmed, so each component then finds the whole tree in
  // place. It runs in the order the objects appear, enclosing before nested.
  void ReadRoot(TComponent& root) {
    try {
      Token token = lexer_.Next();
      if (token.kind != TokenKind::Ident || token.text != "object")
        Lexer::Fail(token, "expected 'object'");
      ReadObject(root, nullptr, token, 0);
      token = lexer_.Next();
      if (token.kind != TokenKind::End) Lexer::Fail(token, "unexpected text after the final 'end'");
    } catch (...) {
      Abandon();
      throw;
    }
    for (TComponent* component : loading_) component->EndLoading();
  }

  bool Reading() const override { return true; }

  void DefineProperty(const std::string& Name, TBooleanReader ReadData, TBooleanWriter,
                      bool) override {
    // Nothing is read yet: the callback is kept and runs when the name turns up, after the
    // component's DefineProperties has returned. It must not refer to local variables of that
    // call.
    defined_.push_back({Name, std::move(ReadData), {}});
  }

  void DefineBinaryProperty(const std::string& Name, TBlockReader ReadData, TBlockWriter,
                            bool) override {
    defined_.push_back({Name, {}, std::move(ReadData)});
  }

 private:
  // A custom property waiting for its value. One of the two callbacks is set, and ReadDefined
  // tells them apart by testing boolean.
  struct Defined {
    std::string name;
    TBooleanReader boolean;
    TBlockReader block;
  };

  // Reads one object after its 'object' keyword: into the root when `enclosing` is null, else
  // into a component made here, owned by the root.
  void ReadObject(TComponent& root, TComponent* enclosing, const Token& keyword, int depth) {
    // Controls nest a few levels deep; a limit keeps hostile input from exhausting the stack.
    static constexpr int kMaxDepth = 64;
    // The root has depth 0, so 64 levels below it pass and the next is refused.
    if (depth > kMaxDepth)
      Lexer::Fail(keyword, "objects nested more than " + std::to_string(kMaxDepth) + " deep");
    Token token = lexer_.Next();
    std::string name;
    if (token.kind == TokenKind::Ident) {
      name = token.text;
      token = lexer_.Next();
    }
    if (token.kind != TokenKind::Symbol || token.text != ":")
      Lexer::Fail(token, "expected ':' after the component name");
    const Token classToken = lexer_.Next();
    if (classToken.kind != TokenKind::Ident) Lexer::Fail(classToken, "expected a class name");
    // The lexer takes a dotted name such as Font.Color as one identifier, so it has to be refused
    // separately as a component name.
    if (name.find('.') != std::string::npos)
      Lexer::Fail(keyword, "component name '" + name + "' is not an identifier");

    TComponent* component = &root;
    if (enclosing == nullptr) {
      const std::string rootClass = RegisteredClassName(root);
      if (rootClass != classToken.text) {
        Lexer::Fail(classToken,
                    "the design holds a " + classToken.text + ", not a " +
                        (rootClass.empty() ? std::string("component of an unregistered class")
                                           : rootClass));
      }
    } else {
      const TComponentFactory factory = FindComponentClass(classToken.text);
      if (!factory) Lexer::Fail(classToken, "class " + classToken.text + " is not registered");
      component = Guarded(classToken, [&] { return factory(&root); });
      // Recorded at once, so that Abandon deletes the component if a later step throws.
      created_.push_back(component);
      auto* control = dynamic_cast<TControl*>(component);
      auto* parent = dynamic_cast<TWinControl*>(enclosing);
      // The root owns the component in any case; the enclosing object becomes its parent only when
      // the one is a control and the other a window control. This undoes the nesting chosen by
      // NestedIn.
      if (control != nullptr && parent != nullptr) control->SetParent(parent);
    }
    component->BeginLoading();
    loading_.push_back(component);
    component->SetName(name);

    TPropertyList properties;
    component->DescribeProperties(properties);
    defined_.clear();
    component->DefineProperties(*this);
    // Nested objects refill defined_ through their own DefineProperties, so this object's list is
    // moved to a local that survives the recursion.
    const std::vector<Defined> defined = std::move(defined_);
    defined_.clear();

    // Properties and nested objects may mix in any order, and 'end' returns to the enclosing
    // object. A property given twice has its setter run twice, in text order. The words 'object'
    // and 'end' can't serve as property names.
    for (;;) {
      token = lexer_.Next();
      if (token.kind != TokenKind::Ident)
        Lexer::Fail(token, "expected a property name, 'object' or 'end'");
      if (token.text == "end") return;
      if (token.text == "object") {
        ReadObject(root, component, token, depth + 1);
        continue;
      }
      const Token nameToken = token;
      token = lexer_.Next();
      if (token.kind != TokenKind::Symbol || token.text != "=") {
        Lexer::Fail(token, "expected '=' after property name '" + nameToken.text + "'");
      }
      const Token value = lexer_.Next();
      if (const TPropertyInfo* info = properties.Find(nameToken.text)) {
        const TPropertyValue converted = Convert(*info, value);
        Guarded(value, [&] { info->Set(converted); });
        continue;
      }
      const auto it = std::find_if(defined.begin(), defined.end(),
                                   [&](const Defined& d) { return d.name == nameToken.text; });
      if (it == defined.end()) {
        Lexer::Fail(nameToken,
                    "class " + classToken.text + " has no property '" + nameToken.text + "'");
      }
      ReadDefined(*it, value);
    }
  }

  void ReadDefined(const Defined& defined, const Token& value) {
    if (defined.boolean) {
      Guarded(value, [&] { defined.boolean(ToBoolean(defined.name, value)); });
      return;
    }
    if (value.kind != TokenKind::Block)
      Lexer::Fail(value, "property '" + defined.name + "' needs a block { ... }");
    const std::string& bytes = value.text;
    // Sizes are unsigned, so without this check the subtraction below would wrap round for a block
    // of fewer than four bytes.
    if (bytes.size() < 4)
      Lexer::Fail(value, "block of '" + defined.name + "' is shorter than its length field");
    std::uint32_t n = 0;
    // Rebuilds the length from its highest byte down: 03 00 00 00 gives 0, 0, 0 and then 3. It
    // must match the rest of the block exactly.
    for (int i = 3; i >= 0; --i)
      n = n << 8 | static_cast<unsigned char>(bytes[static_cast<std::size_t>(i)]);
    if (n != bytes.size() - 4) {
      Lexer::Fail(value, "block of '" + defined.name + "' says " + std::to_string(n) +
                             " bytes but holds " + std::to_string(bytes.size() - 4));
    }
    std::istringstream data(bytes.substr(4));
    Guarded(value, [&] { defined.block(data); });
  }

  static bool ToBoolean(const std::string& name, const Token& value) {
    if (value.kind == TokenKind::Ident && value.text == "True") return true;
    if (value.kind == TokenKind::Ident && value.text == "False") return false;
    Lexer::Fail(value, "property '" + name + "' needs True or False");
  }

  TPropertyValue Convert(const TPropertyInfo& info, const Token& value) {
    switch (info.Kind) {
      case TPropertyKind::Boolean: return ToBoolean(info.Name, value);
      case TPropertyKind::Integer:
        if (value.kind != TokenKind::Integer ||
            value.integer < std::numeric_limits<std::int32_t>::min() ||
            value.integer > std::numeric_limits<std::int32_t>::max()) {
          Lexer::Fail(value, "property '" + info.Name + "' needs a 32-bit integer");
        }
        return value.integer;
      case TPropertyKind::Float:
        if (value.kind == TokenKind::Float) return value.real;
        // A float property takes an integer token too, so 5 reads as 5.0.
        if (value.kind == TokenKind::Integer) return static_cast<double>(value.integer);
        if (value.kind == TokenKind::Ident && value.text == "INF")
          return std::numeric_limits<double>::infinity();
        if (value.kind == TokenKind::Ident && value.text == "NAN")
          return std::numeric_limits<double>::quiet_NaN();
        Lexer::Fail(value, "property '" + info.Name + "' needs a number");
      case TPropertyKind::String:
        if (value.kind != TokenKind::String)
          Lexer::Fail(value, "property '" + info.Name + "' needs a text in quotes");
        return value.text;
      case TPropertyKind::Color:
        if (value.kind == TokenKind::Integer && value.integer >= 0 &&
            value.integer <= std::numeric_limits<std::uint32_t>::max()) {
          return value.integer;
        }
        if (value.kind == TokenKind::Ident) {
          for (const NamedColor& named : kNamedColors) {
            if (named.name == value.text) return std::int64_t{named.value};
          }
        }
        Lexer::Fail(value,
                    "property '" + info.Name + "' needs a colour name or a 32-bit colour value");
      case TPropertyKind::Enumeration:
        if (value.kind == TokenKind::Ident) {
          const auto it = std::find(info.Names.begin(), info.Names.end(), value.text);
          // The position in Names is the ordinal, the reverse of the lookup in WriteValue.
          if (it != info.Names.end()) return static_cast<std::int64_t>(it - info.Names.begin());
        }
        Lexer::Fail(value, "property '" + info.Name + "' has no value '" + value.text + "'");
      case TPropertyKind::Set: return ReadSet(info, value);
    }
    Lexer::Fail(value, "property '" + info.Name + "' has an unknown kind");
  }

  // The set's '[' is already read as `value`; reads the members up to ']'.
  std::int64_t ReadSet(const TPropertyInfo& info, const Token& value) {
    if (value.kind != TokenKind::Symbol || value.text != "[")
      Lexer::Fail(value, "property '" + info.Name + "' needs a set [ ... ]");
    std::uint64_t mask = 0;
    Token token = lexer_.Next();
    if (token.kind == TokenKind::Symbol && token.text == "]") return 0;
    for (;;) {
      if (token.kind != TokenKind::Ident)
        Lexer::Fail(token, "expected a member of '" + info.Name + "'");
      const auto it = std::find(info.Names.begin(), info.Names.end(), token.text);
      // Bit 63 is the sign of the int64 result, so the highest usable index is 62.
      if (it == info.Names.end() || it - info.Names.begin() >= 63) {
        Lexer::Fail(token, "'" + token.text + "' is not a member of '" + info.Name + "'");
      }
      // With the names A, B and C, the text [A, C] sets bits 0 and 2 and gives 5; naming a member
      // twice changes nothing.
      mask |= std::uint64_t{1} << (it - info.Names.begin());
      token = lexer_.Next();
      if (token.kind == TokenKind::Symbol && token.text == "]")
        return static_cast<std::int64_t>(mask);
      if (token.kind != TokenKind::Symbol || token.text != ",")
        Lexer::Fail(token, "expected ',' or ']'");
      // After a comma a member must follow, so [A,] is refused.
      token = lexer_.Next();
    }
  }

  // Runs a component's code (a setter, a block reader, a constructor); what it throws is
  // reported at the value that caused it.
  template <class F>
  static auto Guarded(const Token& at, F&& f) -> decltype(f()) {
    // EDesignError already carries its own position, and as a std::runtime_error it would also
    // match the second handler, so it has to be caught first. Exceptions not derived from
    // std::exception pass through unchanged.
    try {
      return f();
    } catch (const EDesignError&) {
      throw;
    } catch (const std::exception& e) {
      Lexer::Fail(at, e.what());
    }
  }

  // The root belongs to the caller, so it isn't deleted but has its loading ended, and it keeps
  // the values set so far. Components made here are deleted without EndLoading.
  void Abandon() {
    for (TComponent* component : loading_) {
      if (std::find(created_.begin(), created_.end(), component) == created_.end())
        component->EndLoading();
    }
    // Newest first: a component made later may sit on one made earlier.
    for (auto it = created_.rbegin(); it != created_.rend(); ++it) delete *it;
    created_.clear();
    loading_.clear();
  }

  Lexer lexer_;
  std::vector<TComponent*> created_;
  // Every object whose BeginLoading has run, the root first; created_ holds the same objects
  // without the root.
  std::vector<TComponent*> loading_;
  std::vector<Defined> defined_;
};

}  // namespace

void WriteDesign(std::ostream& out, TComponent& root) {
  // Written to memory first, so a design that fails part way leaves nothing in out.
  std::ostringstream text;
  DesignWriter(text).WriteObject(root, root, 0);
  out << text.str();
}

std::string WriteDesignText(TComponent& root) {
  std::ostringstream text;
  WriteDesign(text, root);
  return text.str();
}

void ReadDesign(std::istream& in, TComponent& root) {
  // Takes the stream up to its end, so a design can't be followed by other data there.
  std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  DesignReader(std::move(text)).ReadRoot(root);
}

void ReadDesignText(const std::string& text, TComponent& root) {
  DesignReader(text).ReadRoot(root);
}

}  // namespace zb6
