// A stand-in resource tree for the dispatch and tree-operation tests: folders,
// globals and classes that behave like the real kinds as far as the markup
// code can see, registered into a registry of their own.
#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "resources/markup/markup_dispatch.h"
#include "resources/markup/markup_path.h"
#include "resources/markup/markup_tree.h"
#include "resources/markup/markup_element.h"

namespace mevok::test {

// One node of the fake tree. A node owns its children through unique_ptr and they point back with
// a raw parent, so deleting a folder deletes everything below it. The kind decides whether Add
// keeps a child and what WriteTo prints; the fields are filled from the element once, in the
// constructor.
class FakeResource {
 public:
  enum Kind { Folder, Global, Class, Custom };

  FakeResource(Kind kind, const TMarkupElement& e, const std::string& baseDir)
      : kind(kind), name(e.GetAttr("name")), src(markup_detail::ResolvePath(e.GetAttr("src"), baseDir)),
        value(e.GetAttr("value")), tag(e.tagName), baseDir(baseDir) {}
  virtual ~FakeResource() { ++destroyed; }

  Kind kind;
  std::string name;
  std::string src;
  std::string value;
  std::string tag;
  std::string baseDir;  // as handed to the factory
  // Not owned. Set by Add, and null for a root or a node that was never added.
  FakeResource* parent = nullptr;
  std::vector<std::unique_ptr<FakeResource>> children;
  // Shared by all instances and never reset here, so a test has to zero it or compare against an
  // earlier reading.
  static inline int destroyed = 0;

  FakeResource* FindChild(std::string_view name) {
    for (auto& c : children)
      if (SameMarkupName(c->name, name)) return c.get();
    return nullptr;
  }
  // Walks one name per call: "a.b.c" looks up "a" here, then calls Resolve("b.c") on that child. A
  // missing step gives null, and an empty path gives the node itself, so "a." ends at "a".
  FakeResource* Resolve(std::string_view dotted) {
    if (dotted.empty()) return this;
    size_t dot = dotted.find('.');
    FakeResource* child = FindChild(dotted.substr(0, dot));
    if (dot == std::string_view::npos) return child;
    return child ? child->Resolve(dotted.substr(dot + 1)) : nullptr;
  }
  void Add(FakeResource* child) {
    std::unique_ptr<FakeResource> owned(child);
    if (kind != Folder) return;  // a leaf drops it, like the real base class
    owned->parent = this;
    children.push_back(std::move(owned));
  }
  void Remove(FakeResource* child) {
    // Destroys the child as well, so the caller's pointer dangles afterwards. A pointer that is
    // not a direct child changes nothing.
    std::erase_if(children, [child](const auto& c) { return c.get() == child; });
  }
  void WriteTo(std::vector<std::string>& lines, const std::string& indent, int flag) {
    auto q = [](const std::string& v) { return "\"" + EscapeAttr(v) + "\""; };
    switch (kind) {
      case Folder:
        lines.push_back(indent + "<resourcelist name=" + q(name) + ">");
        for (auto& c : children) c->WriteTo(lines, indent + " ", flag);
        lines.push_back(indent + "</resourcelist>");
        break;
      case Global:
        lines.push_back(indent + "<globalvalue name=" + q(name) + " value=" + q(value) + "/>");
        break;
      case Class:
        lines.push_back(indent + "<class name=" + q(name) + " src=" + q(src) + "/>");
        break;
      // Writes no line at all, so a custom node vanishes from its folder's output.
      case Custom:
        break;
    }
  }
  std::string Names() const {  // the children's names, comma-separated
    std::string out;
    for (auto& c : children) out += (out.empty() ? "" : ",") + c->name;
    return out;
  }
};

// Builds the folder depth first: CreateResource may come back here for a nested list. A child for
// which it returns null is skipped, and the rest are still added in element order.
inline std::unique_ptr<FakeResource> MakeFolder(const TTagRegistry<FakeResource>& tags, const TMarkupElement& e,
                                                const std::string& baseDir) {
  auto folder = std::make_unique<FakeResource>(FakeResource::Folder, e, baseDir);
  for (const auto& child : e.children)
    if (auto r = tags.CreateResource(*child, baseDir)) folder->Add(r.release());
  return folder;
}

inline void RegisterFakeKinds(TTagRegistry<FakeResource>& tags) {
  // The folder factory keeps this pointer for its nested lookups, so the registry must stay alive
  // and at the same address while its factories are used.
  const TTagRegistry<FakeResource>* registry = &tags;
  auto folder = [registry](const TMarkupElement& e, const std::string& base) { return MakeFolder(*registry, e, base); };
  tags.Register("resourcelist", folder);
  // Makes the same Folder kind, so WriteTo gives a classlist back as a resourcelist; only tag
  // remembers the difference.
  tags.Register("classlist", folder);
  tags.Register("globalvalue", [](const TMarkupElement& e, const std::string& base) {
    return std::make_unique<FakeResource>(FakeResource::Global, e, base);
  });
  tags.Register("class", [](const TMarkupElement& e, const std::string& base) {
    return std::make_unique<FakeResource>(FakeResource::Class, e, base);
  });
  RegisterLinkTag(tags);
}

}  // namespace mevok::test
