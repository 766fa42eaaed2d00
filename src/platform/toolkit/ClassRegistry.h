#pragma once
// Component classes by name, so that a stored design can name the class of each component and
// the reader can make one. Each class is registered once, before designs holding it are read or
// written: RegisterComponentClass<TPanel>("TPanel").

#include <functional>
#include <string>
#include <typeindex>

namespace zb6 {

class TComponent;

using TComponentFactory = std::function<TComponent*(TComponent* AOwner)>;

// Registering a name again replaces its entry.
void RegisterComponentClass(const std::string& name, std::type_index type,
                            TComponentFactory factory);

template <class T>
void RegisterComponentClass(const std::string& name) {
  RegisterComponentClass(name, typeid(T),
                         [](TComponent* AOwner) -> TComponent* { return new T(AOwner); });
}

// The registered name of the component's own class (its most derived type); empty if none.
std::string RegisteredClassName(const TComponent& component);
// The factory of a registered name; an empty function if none.
TComponentFactory FindComponentClass(const std::string& name);

}  // namespace zb6
