#pragma once
// A component's published properties as data: name, kind, getter, setter and an optional
// declared default. The design writer and reader go through this list only, so they need no
// knowledge of the component classes.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "platform/graphics/Graphics.h"

namespace zb6 {

// Integers, colours, enumeration ordinals and set bit masks travel as int64.
using TPropertyValue = std::variant<bool, std::int64_t, double, std::string>;

enum class TPropertyKind : std::uint8_t {
  Boolean,      // bool
  Integer,      // int64 within the 32-bit signed range
  Float,        // double
  String,       // std::string (UTF-8 bytes)
  Color,        // int64 holding a TColor (0 .. 0xFFFFFFFF)
  Enumeration,  // int64 ordinal into Names
  Set,          // int64 bit mask; bit i is named Names[i]
};

struct TPropertyInfo {
  std::string Name;
  TPropertyKind Kind = TPropertyKind::Integer;
  std::vector<std::string> Names;  // enumeration values or set members
  std::function<TPropertyValue()> Get;
  std::function<void(const TPropertyValue&)> Set;
  // Without a declared default the property is always written.
  std::optional<TPropertyValue> Default;
};

class TPropertyList {
 public:
  void AddBoolean(std::string name, std::function<bool()> get, std::function<void(bool)> set,
                  std::optional<bool> def = std::nullopt);
  void AddInteger(std::string name, std::function<int()> get, std::function<void(int)> set,
                  std::optional<int> def = std::nullopt);
  void AddFloat(std::string name, std::function<double()> get, std::function<void(double)> set,
                std::optional<double> def = std::nullopt);
  void AddString(std::string name, std::function<std::string()> get,
                 std::function<void(const std::string&)> set,
                 std::optional<std::string> def = std::nullopt);
  void AddColor(std::string name, std::function<TColor()> get, std::function<void(TColor)> set,
                std::optional<TColor> def = std::nullopt);
  // names[i] is the name of ordinal i.
  void AddEnumeration(std::string name, std::vector<std::string> names, std::function<int()> get,
                      std::function<void(int)> set, std::optional<int> def = std::nullopt);
  // names[i] is the name of bit i of the mask.
  void AddSet(std::string name, std::vector<std::string> names, std::function<unsigned()> get,
              std::function<void(unsigned)> set, std::optional<unsigned> def = std::nullopt);

  // An enumeration property over an enum type E whose values are 0 .. names.size() - 1.
  template <class E>
  void AddEnum(std::string name, std::vector<std::string> names, std::function<E()> get,
               std::function<void(E)> set, std::optional<E> def = std::nullopt) {
    std::optional<int> ordinal;
    if (def) ordinal = static_cast<int>(*def);
    AddEnumeration(
        std::move(name), std::move(names), [get] { return static_cast<int>(get()); },
        [set](int v) { set(static_cast<E>(v)); }, ordinal);
  }

  // In the order they were added; the writer writes them in this order.
  const std::vector<TPropertyInfo>& Items() const { return items_; }
  const TPropertyInfo* Find(std::string_view name) const;

 private:
  void Add(TPropertyInfo info);
  std::vector<TPropertyInfo> items_;
};

}  // namespace zb6
