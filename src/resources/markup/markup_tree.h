// The file and tree operations on resources written in the markup: parse a
// text or a linked file into a resource, create, add, remove and save
// resources by dotted name.
//
// They work on any resource base class R that offers what TMarkupResource
// lists; the caller passes the tree's root, BaseDir and the tag registry.
#pragma once
#include <concepts>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "markup/markup_dispatch.h"
#include "markup/markup_file.h"
#include "markup/markup_message.h"
#include "markup/markup_path.h"
#include "runtime/msg.h"
#include "markup/markup_element.h"
#include "markup/markup_reader.h"

namespace mevok {

template <class R>
concept TMarkupResource = requires(R& r, R* child, std::string_view name, std::vector<std::string>& lines,
                                   const std::string& text) {
  r.name = text;
  r.src = text;
  { r.src.empty() } -> std::convertible_to<bool>;
  { r.Resolve(name) } -> std::convertible_to<R*>;  // dotted name, from this resource
  { r.FindChild(name) } -> std::convertible_to<R*>;
  r.Add(child);     // takes ownership of the child
  r.Remove(child);  // takes the child out of the folder and destroys it
  r.WriteTo(lines, text, 0);
};

// What NewResourceAt creates.
enum class TNewResourceKind { Folder = 0, GlobalValue = 1, Class = 2, Link = 3 };

namespace markup_detail {

// "a.b.c" -> ("a.b", "c"); a name without "." has no folder part (the root).
inline std::pair<std::optional<std::string_view>, std::string_view> SplitDottedName(std::string_view dotted) {
  size_t dot = dotted.rfind('.');
  if (dot == std::string_view::npos) return {std::nullopt, dotted};
  return {dotted.substr(0, dot), dotted.substr(dot + 1)};
}

template <TMarkupResource R>
R* FolderFor(R& root, std::string_view dotted) {
  auto folder = SplitDottedName(dotted).first;
  return folder ? static_cast<R*>(root.Resolve(*folder)) : &root;
}

inline std::string Quoted(std::string_view value) { return "\"" + EscapeAttr(value) + "\""; }

}  // namespace markup_detail

// The resource that the first element of `text` creates; nullptr when the text
// holds no element or its tag creates nothing.
template <TMarkupResource R>
std::unique_ptr<R> ParseResource(const TTagRegistry<R>& tags, std::string_view text, const std::string& baseDir) {
  std::unique_ptr<TMarkupElement> element = ParseElement(text);
  if (!element) return nullptr;
  return tags.CreateResource(*element, baseDir);
}

// Reads the file `path` (relative to baseDir) as one resource. Relative paths
// inside it are relative to the file's own folder; the result's Src is the
// file. Raises EInOutError when the file cannot be read.
template <TMarkupResource R>
std::unique_ptr<R> LoadLinkedFile(const TTagRegistry<R>& tags, std::string_view path, const std::string& baseDir) {
  std::string file = markup_detail::ResolvePath(path, baseDir);
  TLinkedFileGuard guard(file);
  if (!guard.Entered()) return nullptr;
  std::string text = ReadTextFile(file);
  std::unique_ptr<R> resource = ParseResource(tags, text, markup_detail::FolderOf(file));
  if (resource) resource->src = file;
  return resource;
}

// Registers `link`: the resource read from the file its `src` names. The
// registry must outlive its use.
template <TMarkupResource R>
void RegisterLinkTag(TTagRegistry<R>& tags) {
  const TTagRegistry<R>* registry = &tags;
  tags.Register("link", [registry](const TMarkupElement& element, const std::string& baseDir) {
    return LoadLinkedFile(*registry, markup_detail::ResolvePath(element.GetAttr("src"), baseDir), baseDir);
  });
}

// Sets the resource's Name to the last segment of the dotted name and adds it
// to the folder named by the part before the last "." (the root when there is
// none). False, and the resource is destroyed, when that folder does not exist.
template <TMarkupResource R>
bool AddResourceAt(R& root, std::string_view dottedName, std::unique_ptr<R> resource) {
  if (!resource) return false;
  R* folder = markup_detail::FolderFor(root, dottedName);
  if (!folder) return false;
  resource->name = std::string(markup_detail::SplitDottedName(dottedName).second);
  folder->Add(resource.release());
  return true;
}

// Creates a resource of the given kind from a text of its own, named by the
// last segment of the dotted name, with Src = file, and adds it like
// AddResourceAt. A class or link file that does not exist yet is created
// first: a class deriving from classes.lang.Object, an empty folder.
// False when nothing was added.
template <TMarkupResource R>
bool NewResourceAt(const TTagRegistry<R>& tags, R& root, const std::string& baseDir, std::string_view file,
                   std::string_view dottedName, TNewResourceKind kind) {
  using markup_detail::Quoted;
  std::string_view name = markup_detail::SplitDottedName(dottedName).second;
  std::string path = markup_detail::ResolvePath(file, baseDir);
  std::string text;
  switch (kind) {
    case TNewResourceKind::Folder:
      text = "<resourcelist name=" + Quoted(name) + "></resourcelist>";
      break;
    case TNewResourceKind::GlobalValue:
      text = "<globalvalue name=" + Quoted(name) + " value=\"0\">";
      break;
    case TNewResourceKind::Class:
      if (!TextFileExists(path)) WriteTextLines(path, {"extends classes.lang.Object;"});
      text = "<class src=" + Quoted(path) + ">";
      break;
    case TNewResourceKind::Link:
      if (!TextFileExists(path))
        WriteTextLines(path, {"<resourcelist name=" + Quoted(name) + ">", "</resourcelist>"});
      text = "<link src=" + Quoted(path) + ">";
      break;
  }
  std::unique_ptr<R> resource = ParseResource(tags, text, baseDir);
  if (!resource) return false;
  resource->src = path;
  return AddResourceAt(root, dottedName, std::move(resource));
}

// Removes (destroys) the resource named by the dotted name from its folder.
// False when there is no such resource.
template <TMarkupResource R>
bool RemoveResourceAt(R& root, std::string_view dottedName) {
  R* folder = markup_detail::FolderFor(root, dottedName);
  if (!folder) return false;
  R* child = folder->FindChild(markup_detail::SplitDottedName(dottedName).second);
  if (!child) return false;
  folder->Remove(child);
  return true;
}

// Writes the resource into its own file Src. A resource without a file, or a
// file that cannot be written, shows dottedName + " Cannot be saved.".
template <TMarkupResource R>
bool SaveResource(R& root, std::string_view dottedName) {
  R* resource = root.Resolve(dottedName);
  if (resource && !resource->src.empty()) {
    std::vector<std::string> lines;
    resource->WriteTo(lines, std::string(), 0);
    if (WriteTextLines(resource->src, lines)) return true;
  }
  ShowMarkupMessage(std::string(dottedName) + Msg(" Cannot be saved."));
  return false;
}

}  // namespace mevok
