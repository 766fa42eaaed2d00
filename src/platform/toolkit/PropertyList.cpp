/*
 * Turns typed getter and setter pairs into uniform records that read and write through one
 * variant, so a caller can walk the properties without knowing their C++ types. A typed Add
 * function picks the kind and the stored alternative, MakeInfo wraps the accessors in the casts
 * between the two, and Add files the record under its name. Records keep the order in which their
 * names first came. The accessors run only when Get or Set is called, so whatever they capture
 * must still be alive then.
 */
#include "platform/toolkit/PropertyList.h"

#include <algorithm>

namespace zb6 {

namespace {

// A property whose value of type T travels as the variant's alternative Stored.
template <class Stored, class T, class Getter, class Setter>
TPropertyInfo MakeInfo(std::string name, TPropertyKind kind, std::vector<std::string> names,
                       Getter get, Setter set, const std::optional<T>& def) {
  TPropertyInfo info{std::move(name), kind, std::move(names), {}, {}, {}};
  info.Get = [get = std::move(get)] { return TPropertyValue(static_cast<Stored>(get())); };
  // std::get throws std::bad_variant_access when the variant holds another alternative: an integer
  // property refuses a double instead of converting it.
  info.Set = [set = std::move(set)](const TPropertyValue& v) {
    set(static_cast<T>(std::get<Stored>(v)));
  };
  // The default takes the same cast as the getter's result, so the two can be compared as
  // variants: an int 5 is int64 5 on both sides.
  if (def) info.Default = TPropertyValue(static_cast<Stored>(*def));
  return info;
}

}  // namespace

void TPropertyList::Add(TPropertyInfo info) {
  // A subclass may describe a property of its base anew; the later description wins, in the
  // base's place.
  for (TPropertyInfo& item : items_) {
    if (item.Name == info.Name) {
      // The whole record is replaced, declared default included: a new description without one
      // leaves the property with none.
      item = std::move(info);
      return;
    }
  }
  items_.push_back(std::move(info));
}

// The pointer leads into items_, so a later Add may leave it dangling; nullptr when no name
// matches exactly.
const TPropertyInfo* TPropertyList::Find(std::string_view name) const {
  const auto it = std::find_if(items_.begin(), items_.end(),
                               [name](const TPropertyInfo& item) { return item.Name == name; });
  return it == items_.end() ? nullptr : &*it;
}

void TPropertyList::AddBoolean(std::string name, std::function<bool()> get,
                               std::function<void(bool)> set, std::optional<bool> def) {
  Add(MakeInfo<bool>(std::move(name), TPropertyKind::Boolean, {}, std::move(get), std::move(set),
                     def));
}

void TPropertyList::AddInteger(std::string name, std::function<int()> get,
                               std::function<void(int)> set, std::optional<int> def) {
  Add(MakeInfo<std::int64_t>(std::move(name), TPropertyKind::Integer, {}, std::move(get),
                             std::move(set), def));
}

void TPropertyList::AddFloat(std::string name, std::function<double()> get,
                             std::function<void(double)> set, std::optional<double> def) {
  Add(MakeInfo<double>(std::move(name), TPropertyKind::Float, {}, std::move(get), std::move(set),
                       def));
}

void TPropertyList::AddString(std::string name, std::function<std::string()> get,
                              std::function<void(const std::string&)> set,
                              std::optional<std::string> def) {
  Add(MakeInfo<std::string>(std::move(name), TPropertyKind::String, {}, std::move(get),
                            std::move(set), def));
}

void TPropertyList::AddColor(std::string name, std::function<TColor()> get,
                             std::function<void(TColor)> set, std::optional<TColor> def) {
  Add(MakeInfo<std::int64_t>(std::move(name), TPropertyKind::Color, {}, std::move(get),
                             std::move(set), def));
}

void TPropertyList::AddEnumeration(std::string name, std::vector<std::string> names,
                                   std::function<int()> get, std::function<void(int)> set,
                                   std::optional<int> def) {
  Add(MakeInfo<std::int64_t>(std::move(name), TPropertyKind::Enumeration, std::move(names),
                             std::move(get), std::move(set), def));
}

void TPropertyList::AddSet(std::string name, std::vector<std::string> names,
                           std::function<unsigned()> get, std::function<void(unsigned)> set,
                           std::optional<unsigned> def) {
  // The mask comes in as unsigned, so bit 31 alone widens to 2147483648 and not to a negative
  // int64.
  Add(MakeInfo<std::int64_t>(std::move(name), TPropertyKind::Set, std::move(names), std::move(get),
                             std::move(set), def));
}

}  // namespace zb6
