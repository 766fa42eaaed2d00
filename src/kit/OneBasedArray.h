#pragma once

#include <array>
#include <cstddef>
#include <stdexcept>
#include <string>

namespace zb6 {

// A fixed array numbered 1..N, as pads and sound slots are numbered. Every access is checked:
// an index outside 1..N throws std::out_of_range instead of touching a neighbour's record.
template <typename T, int N>
class TOneBasedArray {
  static_assert(N > 0);

 public:
  static constexpr int Low = 1;
  static constexpr int High = N;

  T& operator[](int index) { return FItems[Offset(index)]; }
  const T& operator[](int index) const { return FItems[Offset(index)]; }

  static constexpr int Size() { return N; }

  auto begin() { return FItems.begin(); }
  auto end() { return FItems.end(); }
  auto begin() const { return FItems.begin(); }
  auto end() const { return FItems.end(); }

  friend bool operator==(const TOneBasedArray&, const TOneBasedArray&) = default;

 private:
  static std::size_t Offset(int index) {
    if (index < Low || index > High)
      throw std::out_of_range("index " + std::to_string(index) + " outside 1.." +
                              std::to_string(N));
    return static_cast<std::size_t>(index - Low);
  }

  std::array<T, N> FItems{};
};

}  // namespace zb6
