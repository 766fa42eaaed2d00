/*
 * Checks the text form of component trees in both directions: WriteDesignText turns a component
 * and what it owns into text, and ReadDesignText fills an existing component from such text.
 * TStreamThing offers properties of many kinds and logs how they are set, TStreamPanel adds
 * parents and nesting, and TUnregisteredThing is the class the writer must refuse. The stream
 * names classes by their registered names, so main registers them before the tests run. Malformed
 * text must raise EDesignError with a line and column, and must leave no new components behind.
 */
#include "platform/toolkit/DesignStream.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QWidget>
#include <cmath>
#include <istream>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "platform/toolkit/ClassRegistry.h"
#include "platform/toolkit/Filer.h"
#include "platform/toolkit/PropertyList.h"
#include "platform/toolkit/WinControl.h"

namespace zb6 {
namespace {

enum TFruit : std::uint8_t { frApple, frPear, frPlum };

// A component with a property of every kind and both kinds of extra property.
class TStreamThing : public TComponent {
 public:
  using TComponent::TComponent;

  int Count = 0;           // no default: always written
  bool Flag = true;        // default True
  double Ratio = 1.0;      // default 1.0
  std::string Text;        // default ''
  TColor Colour = clGray;  // default clGray
  TFruit Fruit = frApple;  // default frApple
  unsigned Styles = 0;     // default []
  bool Extra = false;      // extra boolean, always written
  bool HasBlob = false;    // "Blob" is written only while this is set
  std::string Blob;

  std::vector<bool> loadingWhenSet;  // IsLoading() at each property set
  int loadedCalls = 0;

  // The order of these calls is the order of the written lines, and the lines from
  // DefineProperties follow them. The expected texts below depend on both, so a new property
  // belongs in them too.
  void DescribeProperties(TPropertyList& p) override {
    TComponent::DescribeProperties(p);
    p.AddInteger(
        "Count", [this] { return Count; },
        [this](int v) {
          Note();
          Count = v;
        });
    // The last argument is the default, and a value equal to it is not written. It must match the
    // field's initial value: were Flag to start as false with a default of true, a written true
    // would be left out and come back as false.
    p.AddBoolean(
        "Flag", [this] { return Flag; },
        [this](bool v) {
          Note();
          Flag = v;
        },
        true);
    p.AddFloat(
        "Ratio", [this] { return Ratio; },
        [this](double v) {
          Note();
          Ratio = v;
        },
        1.0);
    p.AddString(
        "Text", [this] { return Text; },
        [this](const std::string& v) {
          Note();
          Text = v;
        },
        std::string());
    p.AddColor(
        "Colour", [this] { return Colour; },
        [this](TColor v) {
          Note();
          Colour = v;
        },
        clGray);
    // Names go by position, so the list must follow the enumerators' order: frPlum has the value 2
    // and takes the third name.
    p.AddEnum<TFruit>(
        "Fruit", {"frApple", "frPear", "frPlum"}, [this] { return Fruit; },
        [this](TFruit v) {
          Note();
          Fruit = v;
        },
        frApple);
    // A name's position is its bit: fsBold is bit 0 and fsItalic bit 1, so 3 is written as
    // [fsBold, fsItalic] and 2 as [fsItalic].
    p.AddSet(
        "Styles", {"fsBold", "fsItalic"}, [this] { return Styles; },
        [this](unsigned v) {
          Note();
          Styles = v;
        },
        0U);
  }

  // These properties come with a flag saying whether to write them, in place of a default. Extra
  // passes true, so even False is written; Blob passes HasBlob as it stands at the time of the
  // call.
  void DefineProperties(TFiler& f) override {
    TComponent::DefineProperties(f);
    f.DefineProperty(
        "Extra", [this](bool v) { Extra = v; }, [this] { return Extra; }, true);
    f.DefineBinaryProperty(
        "Blob",
        [this](std::istream& in) {
          // Marks the block as present, so that a component read from text writes the block out
          // again.
          HasBlob = true;
          Blob.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
          // Lets a test make the read callback itself fail. The BlockReaderFails case holds
          // 03000000626164, a length of 3 and then the bytes of "bad", and expects this message
          // with the block's position.
          if (Blob == "bad") throw std::runtime_error("the blob is bad");
        },
        [this](std::ostream& out) { out << Blob; }, HasBlob);
  }

 protected:
  void Loaded() override { ++loadedCalls; }

 private:
  // Adds one entry per setter call, in the order of reading. The callbacks for Extra and Blob do
  // not call it.
  void Note() { loadingWhenSet.push_back(IsLoading()); }
};

// Wraps a plain QWidget, so creating one needs a running QApplication.
class TStreamPanel : public TWinControl {
 public:
  explicit TStreamPanel(TComponent* AOwner) : TWinControl(AOwner, std::make_unique<QWidget>()) {}
};

class TUnregisteredThing : public TComponent {
 public:
  using TComponent::TComponent;
};

// The strings are the class names that stand after the colon in the text.
void RegisterTestClasses() {
  RegisterComponentClass<TStreamThing>("TStreamThing");
  RegisterComponentClass<TStreamPanel>("TStreamPanel");
}

TEST(DesignStreamWrite, DefaultsAreLeftOutAndPropertiesWithoutDefaultAlwaysWritten) {
  TStreamThing thing(nullptr);
  thing.SetName("Thing1");
  // Count has no default and Extra is always written; the other properties still hold their
  // defaults and HasBlob is false, so two lines remain.
  EXPECT_EQ(WriteDesignText(thing),
            "object Thing1: TStreamThing\n"
            "  Count = 0\n"
            "  Extra = False\n"
            "end\n");
}

TEST(DesignStreamWrite, EveryKindOfValueIsWrittenReadably) {
  TStreamThing thing(nullptr);
  thing.SetName("Thing1");
  thing.Count = -7;
  thing.Flag = false;
  thing.Ratio = 0.1;
  // Holds a quote, a line break and a control byte. The quote is doubled inside the quotes, while
  // the bytes 13, 10 and 1 stand outside them as #13#10#1, so the result is still one line of
  // text.
  thing.Text = "it's\r\n\x01z";
  thing.Colour = 0x00123456;
  thing.Fruit = frPlum;
  thing.Styles = 3;
  thing.Extra = true;
  thing.HasBlob = true;
  // A block starts with its length as four bytes, lowest first: two bytes give 02000000, and then
  // 41 42 for "AB".
  thing.Blob = "AB";
  EXPECT_EQ(WriteDesignText(thing),
            "object Thing1: TStreamThing\n"
            "  Count = -7\n"
            "  Flag = False\n"
            "  Ratio = 0.1\n"
            "  Text = 'it''s'#13#10#1'z'\n"
            "  Colour = $00123456\n"
            "  Fruit = frPlum\n"
            "  Styles = [fsBold, fsItalic]\n"
            "  Extra = True\n"
            "  Blob = { 020000004142 }\n"
            "end\n");
}

TEST(DesignStreamWrite, LongBlocksAreSplitIntoLines) {
  TStreamThing thing(nullptr);
  thing.HasBlob = true;
  // Forty bytes, so the length field is 28000000 (hexadecimal 28 is 40). A line holds 32 bytes:
  // the first has the 4 of the length and 28 of the data, and the second the remaining 12.
  thing.Blob = std::string(40, '\xAB');
  std::string ab28, ab12;
  for (int i = 0; i < 28; ++i) ab28 += "AB";
  for (int i = 0; i < 12; ++i) ab12 += "AB";
  EXPECT_EQ(WriteDesignText(thing),
            "object : TStreamThing\n"
            "  Count = 0\n"
            "  Extra = False\n"
            "  Blob = {\n"
            "    28000000" +
                ab28 +
                "\n"
                "    " +
                ab12 +
                "\n"
                "  }\n"
                "end\n");
}

TEST(DesignStreamWrite, UnregisteredClassOrBadNameIsRefused) {
  TUnregisteredThing stranger(nullptr);
  EXPECT_THROW(WriteDesignText(stranger), EDesignError);
  TStreamThing thing(nullptr);
  // An empty name is accepted, as the test above shows, but one with a space would not read back
  // as a single identifier.
  thing.SetName("two words");
  EXPECT_THROW(WriteDesignText(thing), EDesignError);
}

TEST(DesignStreamRoundTrip, ValuesComeBackExactly) {
  struct Case {
    const char* name;
    double ratio;
    std::string text;
  };
  // The texts cover quotes, control bytes, UTF-8, the empty string and a plain "#13" that must not
  // be taken for a character code. The numbers go from the smallest subnormal, -4.9e-324, to
  // infinity.
  const Case cases[] = {
      {"tenth", 0.1, "plain"},
      {"huge", 1e300, "a'b''c"},
      {"tiny", -4.9e-324, std::string("\x1f\x7f", 2)},
      {"whole", 3.0, "\xc3\xa4rger UTF-8"},
      {"negativeZero", -0.0, ""},
      {"infinite", -std::numeric_limits<double>::infinity(), "#13"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TStreamThing source(nullptr);
    source.Ratio = c.ratio;
    source.Text = c.text;
    // The top bit is set, so this also checks that the colour survives as an unsigned 32-bit
    // value.
    source.Colour = 0xFF00000F;
    source.HasBlob = true;
    // The length is given because the data starts with a zero byte, which would otherwise end the
    // string at once.
    source.Blob = std::string("\0\xff\n", 3);
    TStreamThing copy(nullptr);
    ReadDesignText(WriteDesignText(source), copy);
    // -0.0 compares equal to 0.0, so only the sign bit shows whether the minus came back.
    EXPECT_EQ(std::signbit(copy.Ratio), std::signbit(c.ratio));
    EXPECT_EQ(copy.Ratio, c.ratio);
    EXPECT_EQ(copy.Text, c.text);
    EXPECT_EQ(copy.Colour, 0xFF00000Fu);
    EXPECT_EQ(copy.Blob, source.Blob);
  }
  // NaN is not equal to itself, so it cannot go through the comparisons in the loop.
  TStreamThing nan(nullptr);
  nan.Ratio = std::numeric_limits<double>::quiet_NaN();
  TStreamThing nanCopy(nullptr);
  ReadDesignText(WriteDesignText(nan), nanCopy);
  EXPECT_TRUE(std::isnan(nanCopy.Ratio));
}

TEST(DesignStreamRead, ComponentIsLoadingWhileReadAndLoadedRunsOnceAfterwards) {
  TStreamThing thing(nullptr);
  // On one line on purpose: the reader needs no line breaks between properties.
  ReadDesignText("object T: TStreamThing Count = 5 Text = 'x' Extra = True end", thing);
  EXPECT_EQ(thing.Name(), "T");
  EXPECT_EQ(thing.Count, 5);
  EXPECT_EQ(thing.Text, "x");
  EXPECT_TRUE(thing.Extra);
  // Two entries for three properties: Count and Text go through setters that call Note, while
  // Extra does not.
  EXPECT_EQ(thing.loadingWhenSet, (std::vector<bool>{true, true}));
  EXPECT_FALSE(thing.IsLoading());
  EXPECT_EQ(thing.loadedCalls, 1);
  EXPECT_FALSE(thing.HasBlob) << "a block absent from the stream is not read";
}

TEST(DesignStreamRead, AcceptsOtherSpellingsOfValues) {
  TStreamThing thing(nullptr);
  // Forms the writer does not produce itself: a hexadecimal integer, a whole number for a float, a
  // decimal colour, and text that mixes codes with quotes, where #65'b'#67 is "AbC".
  ReadDesignText(
      "object : TStreamThing\n"
      "  Count = $7FFFFFFF Ratio = 2 Colour = 255 Text = #65'b'#67 Styles = [] Fruit = frPear\n"
      "end\n",
      thing);
  EXPECT_EQ(thing.Count, 0x7FFFFFFF);
  EXPECT_EQ(thing.Ratio, 2.0);
  EXPECT_EQ(thing.Colour, 255u);
  EXPECT_EQ(thing.Text, "AbC");
  EXPECT_EQ(thing.Styles, 0u);
  EXPECT_EQ(thing.Fruit, frPear);
}

TEST(DesignStreamRoundTrip, OwnedComponentsNestUnderTheirParents) {
  TStreamPanel root(nullptr);
  root.SetName("Form1");
  // The other panels leave their colour alone, so the root alone writes a Color line.
  root.SetColor(clGray);
  auto* inner = new TStreamPanel(&root);
  inner->SetName("Inner");
  inner->SetParent(&root);
  inner->SetBounds(3, 4, 50, 60);
  // Owned by the root but with `inner` as its parent. The text nests by parent, so it appears
  // inside Inner, while Thing, which has no parent, appears directly under the root.
  auto* onInner = new TStreamPanel(&root);
  onInner->SetName("OnInner");
  onInner->SetParent(inner);
  auto* thing = new TStreamThing(&root);
  thing->SetName("Thing");
  thing->Count = 9;
  const std::string text = WriteDesignText(root);
  EXPECT_EQ(text,
            "object Form1: TStreamPanel\n"
            "  Left = 0\n  Top = 0\n  Width = 0\n  Height = 0\n"
            "  Color = clGray\n"
            "  object Inner: TStreamPanel\n"
            "    Left = 3\n    Top = 4\n    Width = 50\n    Height = 60\n"
            "    object OnInner: TStreamPanel\n"
            "      Left = 0\n      Top = 0\n      Width = 0\n      Height = 0\n"
            "    end\n"
            "  end\n"
            "  object Thing: TStreamThing\n"
            "    Count = 9\n"
            "    Extra = False\n"
            "  end\n"
            "end\n");

  TStreamPanel copy(nullptr);
  ReadDesignText(text, copy);
  // The root owns the three components again, the nested one included, and they are numbered in
  // the order in which their objects begin in the text.
  ASSERT_EQ(copy.ComponentCount(), 3);
  auto* innerCopy = dynamic_cast<TStreamPanel*>(copy.Components(0));
  auto* onInnerCopy = dynamic_cast<TStreamPanel*>(copy.Components(1));
  auto* thingCopy = dynamic_cast<TStreamThing*>(copy.Components(2));
  ASSERT_TRUE(innerCopy && onInnerCopy && thingCopy);
  EXPECT_EQ(copy.Color(), clGray);
  EXPECT_EQ(innerCopy->Parent(), &copy);
  EXPECT_EQ(onInnerCopy->Parent(), innerCopy);
  EXPECT_EQ(innerCopy->Left(), 3);
  EXPECT_EQ(innerCopy->Height(), 60);
  EXPECT_EQ(thingCopy->Count, 9);
  EXPECT_EQ(thingCopy->Name(), "Thing");
  EXPECT_FALSE(thingCopy->IsLoading());
  // Writing the copy again also compares the values not checked one by one above.
  EXPECT_EQ(WriteDesignText(copy), text);
}

struct MalformedCase {
  const char* name;
  std::string text;
  int line;
  int column;
  const char* message;  // a part of the error's text
};

class DesignStreamMalformed : public testing::TestWithParam<MalformedCase> {};

TEST_P(DesignStreamMalformed, GivesAnErrorWithItsPlaceAndLeavesNoHalfReadComponents) {
  const MalformedCase& c = GetParam();
  TStreamPanel root(nullptr);
  // Present before the read, so it must outlive the failure; only what the failed read created may
  // go.
  auto* existing = new TStreamThing(&root);
  try {
    ReadDesignText(c.text, root);
    FAIL() << "no error for: " << c.text;
  } catch (const EDesignError& e) {
    EXPECT_EQ(e.Line(), c.line) << e.what();
    EXPECT_EQ(e.Column(), c.column) << e.what();
    EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
  }
  ASSERT_EQ(root.ComponentCount(), 1) << "components made by the failed read are freed";
  EXPECT_EQ(root.Components(0), existing);
  // The loading state has to be ended on the error path too, or the root would go on looking half
  // read.
  EXPECT_FALSE(root.IsLoading());
}

const std::string kHead = "object P: TStreamPanel\n  object T: TStreamThing\n";

INSTANTIATE_TEST_SUITE_P(
    Cases, DesignStreamMalformed,
    testing::Values(
        MalformedCase{"Empty", "", 1, 1, "expected 'object'"},
        MalformedCase{"WrongRootClass", "object P: TStreamThing end", 1, 11,
                      "holds a TStreamThing, not a TStreamPanel"},
        MalformedCase{"MissingColon", "object P TStreamPanel end", 1, 10, "expected ':'"},
        MalformedCase{"UnregisteredNested", "object P: TStreamPanel\n object Q: TNobody end end", 2,
                      12, "not registered"},
        MalformedCase{"UnknownProperty", kHead + "    Colour = clGray\n    Size = 3\n", 4, 5,
                      "has no property 'Size'"},
        MalformedCase{"MissingEquals", kHead + "    Count 3\n", 3, 11, "expected '='"},
        MalformedCase{"MissingValue", kHead + "    Count =\n", 4, 1, "needs a 32-bit integer"},
        MalformedCase{"IntegerTooBig", kHead + "    Count = 2147483648\n", 3, 13,
                      "needs a 32-bit integer"},
        MalformedCase{"IntegerBeyondInt64", kHead + "    Count = 99999999999999999999\n", 3, 13,
                      "out of range"},
        MalformedCase{"DigitsThenLetters", kHead + "    Count = 12abc\n", 3, 13,
                      "malformed number"},
        MalformedCase{"LoneMinus", kHead + "    Count = - 1\n", 3, 13, "malformed number"},
        MalformedCase{"EmptyHex", kHead + "    Count = $\n", 3, 13, "hexadecimal"},
        MalformedCase{"FloatForInteger", kHead + "    Count = 1.5\n", 3, 13,
                      "needs a 32-bit integer"},
        MalformedCase{"BadFloat", kHead + "    Ratio = 1.2.3\n", 3, 13, "malformed number"},
        MalformedCase{"BadBoolean", kHead + "    Flag = Maybe\n", 3, 12, "needs True or False"},
        MalformedCase{"BadEnumeration", kHead + "    Fruit = frBanana\n", 3, 13,
                      "has no value 'frBanana'"},
        MalformedCase{"UnclosedText", kHead + "    Text = 'abc\n", 3, 12, "not closed"},
        MalformedCase{"UnclosedTextAtEnd", kHead + "    Text = 'abc", 3, 12, "not closed"},
        MalformedCase{"ByteCodeTooBig", kHead + "    Text = #300\n", 3, 12, "byte value"},
        MalformedCase{"TextForInteger", kHead + "    Count = '3'\n", 3, 13,
                      "needs a 32-bit integer"},
        MalformedCase{"ColourTooBig", kHead + "    Colour = $1FFFFFFFF\n", 3, 14, "colour"},
        MalformedCase{"UnknownColourName", kHead + "    Colour = clPink\n", 3, 14, "colour"},
        MalformedCase{"UnknownSetMember", kHead + "    Styles = [fsBold, fsNope]\n", 3, 23,
                      "not a member"},
        MalformedCase{"SetWithoutComma", kHead + "    Styles = [fsBold fsItalic]\n", 3, 22,
                      "expected ',' or ']'"},
        MalformedCase{"SetNotClosed", kHead + "    Styles = [fsBold", 3, 21, "expected ',' or ']'"},
        MalformedCase{"BlockLengthTooLong", kHead + "    Blob = { 0500000041 }\n", 3, 12,
                      "says 5 bytes but holds 1"},
        MalformedCase{"BlockLengthHuge", kHead + "    Blob = { FFFFFFFF }\n", 3, 12,
                      "says 4294967295 bytes but holds 0"},
        MalformedCase{"BlockShorterThanLength", kHead + "    Blob = { 01 }\n", 3, 12,
                      "shorter than its length field"},
        MalformedCase{"BlockBadDigit", kHead + "    Blob = {\n      010G\n", 4, 10,
                      "not a hex digit"},
        MalformedCase{"BlockOddDigits", kHead + "    Blob = { 0 }\n", 3, 12, "odd number"},
        MalformedCase{"BlockNotClosed", kHead + "    Blob = { 0100", 3, 12, "not closed"},
        MalformedCase{"IntegerForBlock", kHead + "    Blob = 12\n", 3, 12, "needs a block"},
        MalformedCase{"BlockReaderFails", kHead + "    Blob = { 03000000626164 }\n", 3, 12,
                      "the blob is bad"},
        MalformedCase{"BlockForBoolean", kHead + "    Extra = { 00000000 }\n", 3, 13,
                      "needs True or False"},
        MalformedCase{"StrayCharacter", kHead + "    @\n", 3, 5, "unexpected character '@'"},
        MalformedCase{"ControlCharacter", kHead + "    \x01\n", 3, 5, "unexpected character '#1'"},
        MalformedCase{"MissingEnd", kHead + "  end\n", 4, 1, "expected a property name"},
        MalformedCase{"TextAfterEnd", "object P: TStreamPanel end end", 1, 28,
                      "after the final 'end'"},
        MalformedCase{"DottedComponentName",
                      "object P: TStreamPanel object A.B: TStreamThing end end", 1, 24,
                      "not an identifier"}),
    [](const testing::TestParamInfo<MalformedCase>& param) {
      // Becomes the end of the test's name, so the case names must be unique and free of spaces
      // and punctuation.
      return std::string(param.param.name);
    });

TEST(DesignStreamRead, DeepNestingIsRefusedNotOverflowingTheStack) {
  std::string text;
  // No object is closed, so each line goes one level deeper.
  for (int i = 0; i < 100000; ++i) text += "object : TStreamPanel\n";
  TStreamPanel root(nullptr);
  try {
    ReadDesignText(text, root);
    FAIL() << "no error";
  } catch (const EDesignError& e) {
    // One object opens per line, so the limit is met at the 66th, long before the end of the text.
    EXPECT_EQ(e.Line(), 66) << e.what();
    EXPECT_NE(std::string(e.what()).find("nested"), std::string::npos) << e.what();
  }
  EXPECT_EQ(root.ComponentCount(), 0);
}

// Every prefix of a valid design is either read or refused with EDesignError, never more.
TEST(DesignStreamRead, EveryTruncationIsRefusedCleanly) {
  TStreamPanel source(nullptr);
  source.SetName("P");
  auto* thing = new TStreamThing(&source);
  thing->SetName("T");
  // This quote, the set and the block make some of the cuts fall inside a doubled quote, a
  // bracketed list and hex digits.
  thing->Text = "a'b";
  thing->Styles = 2;
  thing->HasBlob = true;
  thing->Blob = "xyz";
  const std::string text = WriteDesignText(source);
  // The text ends in "end\n"; anything shorter than "...end" is incomplete.
  for (std::size_t n = 0; n < text.size() - 1; ++n) {
    TStreamPanel target(nullptr);
    EXPECT_THROW(ReadDesignText(text.substr(0, n), target), EDesignError) << "prefix " << n;
    EXPECT_EQ(target.ComponentCount(), 0);
  }
}

}  // namespace
}  // namespace zb6

int main(int argc, char** argv) {
  // Test discovery runs the binary at build time, without the test environment.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  // Must exist before the tests create panels, because Qt does not allow a QWidget without an
  // application object.
  QApplication app(argc, argv);
  zb6::RegisterTestClasses();
  testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
