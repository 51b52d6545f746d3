// The path algebra every resource and file operation uses. Paths are Linux
// paths: a leading separator makes a path absolute. Paths read from markup,
// scripts and command lines may use '\' or '/'; both separate segments (a '\'
// that is the trail byte of a double-byte character does not). Comparisons
// ignore letter case, because the file format does. Paths handed to the file
// system use '/'; relative paths made for markup use '\', the format's own
// separator.
#pragma once
#include <string>
#include <string_view>

namespace mevok {

// '\' separators turned into '/'.
std::string ToFileSystemSeparators(std::string_view path);

// The last segment: the text after the last separator.
std::string FileNameOf(std::string_view path);

// The file name without folder and without its last extension.
std::string BaseNameNoExt(std::string_view path);

// The file name's extension: from its last "." on ("" when it has none).
std::string ExtensionOf(std::string_view path);

// True when the path begins with a separator; false for an empty path.
bool IsAbsolutePath(std::string_view path);

// One trailing separator removed.
std::string StripTrailingSlash(std::string_view path);

// The folder of a path: /a/b gives /a, /a gives the empty text, a gives the empty text.
std::string ParentDir(std::string_view path);

// `rel` taken relative to the folder `base`; ".." and "." are resolved textually.
// The result uses '/'. Empty `rel` or `base` gives the empty text; an absolute
// `rel` is returned as it is (with '/' separators).
std::string ResolvePath(std::string_view rel, std::string_view base);

// True when `text` begins with `prefix`, ignoring case; false for an empty prefix.
bool StartsWithText(std::string_view text, std::string_view prefix);

// True when `path` is `folder` or lies below it (ignoring case and one trailing separator).
bool IsInside(std::string_view path, std::string_view folder);

// The nearest folder that holds both; the empty text when either is empty.
std::string CommonAncestor(std::string_view a, std::string_view b);

// `path` written relative to the folder `base` with '\' separators ("..\img\a.bmp").
// A relative or empty path comes back unchanged; a path that shares nothing but
// the root with `base` comes back absolute.
std::string MakeRelative(std::string_view path, std::string_view base);

// Equal ignoring case, separator style and one trailing separator.
bool SamePath(std::string_view a, std::string_view b);
// The form SamePath compares: equal for two paths exactly when SamePath
// holds, so it can key a set of paths.
std::string ComparablePath(std::string_view path);

}  // namespace mevok
