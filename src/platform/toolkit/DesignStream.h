#pragma once
// The stored design: components with their properties as readable text.
//
//   design    = object
//   object    = "object" [ Name ] ":" ClassName { property } { object } "end"
//   property  = PropertyName "=" value
//   value     = integer | float | string | Ident | set | block
//   integer   = [ "-" ] digits | "$" hexdigits          (32-bit range for integer properties)
//   float     = [ "-" ] digits ( "." digits [ exponent ] | exponent ) | [ "-" ] "INF" | "NAN"
//   string    = piece { piece }                        (the pieces are joined)
//   piece     = "'" { byte other than "'" | "''" } "'" | "#" digits    (#13 is the byte 13)
//   set       = "[" [ Ident { "," Ident } ] "]"
//   block     = "{" { hexdigit | whitespace } "}"      (pairs of hex digits, one per byte)
//   Name, ClassName, Ident = letter or "_", then letters, digits, "_"
//   PropertyName = Ident { "." Ident }
//
// Whitespace and line breaks separate tokens and carry no meaning. Booleans are True and False;
// enumeration and set members are written by name; colours by name (clGray) where they have one,
// else as "$" and eight hex digits. The bytes of a block are a 32-bit little-endian length N and
// then N data bytes. Text is UTF-8; bytes below 32 are written as "#" pieces.
//
// Per object: first its published properties (TComponent::DescribeProperties) in the order
// they are described, those equal to their declared default left out; then its extra properties
// (TComponent::DefineProperties) in the order defined, those whose HasData is false left out;
// then, for the root only, the components it owns, each nested inside the object of its parent
// control (or the root's, when it has none or its parent is not in the design).
//
//   object PadPanel: TTestPanel
//     Left = 0
//     Color = clGray
//     object Pad1: THemisphereButton
//       Caption = 'kick1'
//       GlyphValid = False
//       ImageOut = {
//         3A110000424D3A11000000000000360000002800000041000000210000000100...
//       }
//     end
//   end

#include <cstddef>
#include <iosfwd>
#include <stdexcept>
#include <string>

namespace zb6 {

class TComponent;

// A stored design that cannot be read or written; Line() and Column() (from 1) locate the fault
// in the text read, and are 0 for faults of writing.
class EDesignError : public std::runtime_error {
 public:
  EDesignError(const std::string& message, int line = 0, int column = 0);
  int Line() const { return line_; }
  int Column() const { return column_; }

 private:
  int line_;
  int column_;
};

// Writes the root component and the components it owns. Every class written must be registered
// (ClassRegistry.h) and every name must be empty or an identifier.
void WriteDesign(std::ostream& out, TComponent& root);
std::string WriteDesignText(TComponent& root);

// Reads a design into an existing root: the root's class must be the one the design names. The
// nested objects are made through the class registry with the root as their owner, and placed
// on the control of the enclosing object when that is a window control. Every component read
// is in csLoading from before its first property until the whole design is read. On an error the
// components this read made are freed again, loading ends for the rest, and EDesignError tells
// where the text went wrong.
void ReadDesign(std::istream& in, TComponent& root);
void ReadDesignText(const std::string& text, TComponent& root);

}  // namespace zb6
