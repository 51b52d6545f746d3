// The little path handling the markup files need: relative "src" paths resolved
// against a base folder, and file names matched ignoring letter case, since
// resource files name "Kernel\" and "kernel\" alike.
//
// Private to the resources library; the host's path operations are the ones to
// use everywhere else.
#pragma once
#include <string>
#include <string_view>

namespace mevok::markup_detail {

// `path` against the folder `base`: "\" and "/" both separate segments, a
// leading one makes the path absolute, "." is dropped and ".." goes up one
// folder. Results use "/". An empty path gives the empty text; an empty base
// leaves a relative path relative.
std::string ResolvePath(std::string_view path, std::string_view base);

// The folder part of a path (without the trailing "/"); empty for a bare name.
std::string FolderOf(std::string_view path);

}  // namespace mevok::markup_detail
