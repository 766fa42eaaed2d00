#pragma once
// What a component's DefineProperties sees: the design reader or writer, through which it
// defines stored properties beyond its published ones. The same definitions serve both ways:
// the reader calls ReadData when the stream holds the property, the writer calls WriteData when
// HasData is true.

#include <functional>
#include <iosfwd>
#include <string>

namespace zb6 {

class TFiler {
 public:
  using TBooleanReader = std::function<void(bool)>;
  using TBooleanWriter = std::function<bool()>;
  // A block reader gets exactly the block's bytes; a block writer writes them.
  using TBlockReader = std::function<void(std::istream&)>;
  using TBlockWriter = std::function<void(std::ostream&)>;

  virtual ~TFiler() = default;

  // True while reading a stored design, false while writing one.
  virtual bool Reading() const = 0;

  virtual void DefineProperty(const std::string& Name, TBooleanReader ReadData,
                              TBooleanWriter WriteData, bool HasData) = 0;
  virtual void DefineBinaryProperty(const std::string& Name, TBlockReader ReadData,
                                    TBlockWriter WriteData, bool HasData) = 0;
};

}  // namespace zb6
