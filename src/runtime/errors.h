// Errors raised inside the runtime carry their message text (Shift-JIS). A
// runtime error inside a process is caught by Run, reported and kills that
// process only.
#pragma once
#include <stdexcept>
#include <string>

namespace mevok {

class ERuntimeError : public std::runtime_error {
 public:
  explicit ERuntimeError(const std::string& message) : std::runtime_error(message) {}
};

}  // namespace mevok
