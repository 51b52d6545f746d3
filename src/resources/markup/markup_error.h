// Errors raised by the markup code. Both carry their message text (Shift-JIS)
// and end the operation that asked for the file or the element.
#pragma once
#include <stdexcept>
#include <string>

namespace mevok {

// The tag reader found no tag where it needed one.
class EMarkupError : public std::runtime_error {
 public:
  explicit EMarkupError(const std::string& message) : std::runtime_error(message) {}
};

// A file could not be read or written.
class EInOutError : public std::runtime_error {
 public:
  explicit EInOutError(const std::string& message) : std::runtime_error(message) {}
};

}  // namespace mevok
