/*
 * Builds resources from markup by looking up each element's tag in one registry, which maps the
 * tag to a function that makes the resource. Folders send their children back through the same
 * registry, so nesting can go to any depth. Text and file loading share that registry, so a kind
 * registered here works in both.
 */
#include "resource_kinds.h"

#include "markup/markup_path.h"
#include "markup/markup_tree.h"
#include "runtime/markup_escape.h"
#include "runtime/class_record.h"

namespace mevok {

TResourceTags& Tags() { return ResourceTags<TResource>(); }

void TParamResource::WriteTo(std::vector<std::string>& lines, const std::string& indent, int) {
  // Both texts are escaped, so quotes and ampersands in a value do not break the attribute when
  // the line is read again.
  lines.push_back(indent + "<param name=\"" + EscapeAttr(name) + "\" value=\"" + EscapeAttr(valueText) + "\"/>");
}

namespace {

std::unique_ptr<TResource> MakeFolder(const TMarkupElement& e, const std::string& baseDir) {
  auto folder = std::make_unique<TResourceList>(e.GetAttr("name"), markup_detail::ResolvePath(e.GetAttr("src"), baseDir));
  // A child for which the registry returns nothing is left out and the rest still load. release()
  // hands each child over to the folder.
  for (const auto& child : e.children)
    if (std::unique_ptr<TResource> r = Tags().CreateResource(*child, baseDir)) folder->Add(r.release());
  return folder;
}

}  // namespace

void RegisterResourceKinds() {
  TResourceTags& tags = Tags();
  tags.Register("resourcelist", MakeFolder);
  // Both tags make the same plain folder; the tag name itself is not kept by MakeFolder.
  tags.Register("classlist", MakeFolder);
  tags.Register("class", [](const TMarkupElement& e, const std::string& baseDir) -> std::unique_ptr<TResource> {
    return std::make_unique<TClassRecord>(e.GetAttr("name"), markup_detail::ResolvePath(e.GetAttr("src"), baseDir), e.GetAttr("category"));
  });
  tags.Register("globalvalue", [](const TMarkupElement& e, const std::string&) -> std::unique_ptr<TResource> {
    return std::make_unique<TGlobalValue>(e.GetAttr("name"), e.GetAttr("value"));
  });
  tags.Register("param", [](const TMarkupElement& e, const std::string&) -> std::unique_ptr<TResource> {
    return std::make_unique<TParamResource>(e.GetAttr("name"), e.GetAttr("value"));
  });
  RegisterLinkTag(tags);
}

std::unique_ptr<TResource> ParseResourceText(std::string_view text, const std::string& baseDir) {
  return ParseResource(Tags(), text, baseDir);
}

std::unique_ptr<TResource> LoadResourceFile(const std::string& path, const std::string& baseDir) {
  return LoadLinkedFile(Tags(), path, baseDir);
}

}  // namespace mevok
