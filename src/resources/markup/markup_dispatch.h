// The tag dispatch: which resource kind an element creates. Each kind
// registers a factory under its tag; tags compare exactly. Tags without a kind
// of their own go to the fallback (custom resources, whose classes the kernel
// and the pages define), and failing that are reported and create nothing.
//
// R is the base class of the resource kinds.
#pragma once
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "markup/markup_message.h"
#include "runtime/msg.h"
#include "markup/markup_element.h"

namespace mevok {

template <class R>
class TTagRegistry {
 public:
  using TResourcePtr = std::unique_ptr<R>;
  // Creates the kind from its element; relative paths in it are resolved
  // against baseDir. May give nullptr (the element then adds nothing).
  using TFactory = std::function<TResourcePtr(const TMarkupElement& element, const std::string& baseDir)>;

  // Registers, or replaces, the kind created for `tag`.
  void Register(std::string_view tag, TFactory factory) { kinds_[std::string(tag)] = std::move(factory); }
  void Unregister(std::string_view tag) {
    if (auto it = kinds_.find(tag); it != kinds_.end()) kinds_.erase(it);
  }
  bool IsRegistered(std::string_view tag) const { return kinds_.find(tag) != kinds_.end(); }

  // Asked for every tag that has no kind; gives nullptr when the tag is not
  // one of its own either.
  void SetFallback(TFactory fallback) { fallback_ = std::move(fallback); }

  // The tag dispatch: the resource for one element, or nullptr after the message
  // T + ": Invalid Tag Name" for a tag nobody knows.
  TResourcePtr CreateResource(const TMarkupElement& element, const std::string& baseDir) const {
    if (auto it = kinds_.find(element.tagName); it != kinds_.end()) return it->second(element, baseDir);
    if (fallback_) {
      if (TResourcePtr r = fallback_(element, baseDir)) return r;
    }
    ShowMarkupMessage(element.tagName + Msg(": Invalid Tag Name"));
    return nullptr;
  }

 private:
  std::map<std::string, TFactory, std::less<>> kinds_;
  TFactory fallback_;
};

// The process-wide registry that the kinds derived from R register into.
// Register from an explicit start-up call: a registration made by a static
// initializer in a static library is dropped when nothing else in its object
// file is referenced.
template <class R>
TTagRegistry<R>& ResourceTags() {
  static TTagRegistry<R> registry;
  return registry;
}

}  // namespace mevok
