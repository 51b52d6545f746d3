// The one exception type of the compiler: whatever stops a class, a grammar
// text or a class file from compiling is an ECompileError (or a kind of one),
// whose text is the message shown.
#pragma once
#include <stdexcept>
#include <string>

namespace mevok {

class TContext;

class ECompileError : public std::runtime_error {
 public:
  // The message as it is shown.
  explicit ECompileError(const std::string& message) : std::runtime_error(message) {}
  // "<class name>:<message>", for an error in the class being compiled.
  ECompileError(const std::string& message, const TContext& context);
};

}  // namespace mevok
