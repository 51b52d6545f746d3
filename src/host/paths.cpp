#include "host/paths.h"

#include <vector>

#include "host/sjis_text.h"
#include "runtime/text_encoding.h"

namespace mevok {

namespace {

bool IsSeparator(char c) { return c == '/' || c == '\\'; }

// Offset of the last separator, or npos; scanned by characters so that a
// double-byte character ending in 0x5C is not taken for '\'.
size_t LastSeparator(std::string_view p) {
  size_t last = std::string_view::npos;
  for (size_t i = 0; i < p.size();) {
    size_t n = CharLenAt(p, i);
    if (n == 1 && IsSeparator(p[i])) last = i;
    i += n;
  }
  return last;
}

std::string ReplaceSeparators(std::string_view p, char to) {
  std::string out(p);
  for (size_t i = 0; i < out.size();) {
    size_t n = CharLenAt(out, i);
    if (n == 1 && IsSeparator(out[i])) out[i] = to;
    i += n;
  }
  return out;
}

// Segments between separators; empty ones inside are kept, trailing empty ones
// dropped (the way a split at separators treats them).
std::vector<std::string> SplitSegments(std::string_view p) {
  std::vector<std::string> pieces;
  size_t start = 0;
  for (size_t i = 0; i < p.size();) {
    size_t n = CharLenAt(p, i);
    if (n == 1 && IsSeparator(p[i])) {
      pieces.emplace_back(p.substr(start, i - start));
      start = i + 1;
    }
    i += n;
  }
  pieces.emplace_back(p.substr(start));
  while (!pieces.empty() && pieces.back().empty()) pieces.pop_back();
  return pieces;
}

// The form in which two paths are compared: one trailing separator dropped,
// separators as '/', letters lowered. One pass: it runs for every class at
// start-up.
std::string ComparableForm(std::string_view p) {
  std::string out(p);
  size_t lastSeparator = std::string::npos;
  for (size_t i = 0; i < out.size(); ++i) {
    unsigned char c = static_cast<unsigned char>(out[i]);
    if (TakesTrailByte(c) && i + 1 < out.size()) {
      ++i;  // the trail byte may look like '\\' or a letter
    } else if (IsSeparator(c)) {
      out[i] = '/';
      lastSeparator = i;
    } else if (c >= 'A' && c <= 'Z') {
      out[i] = static_cast<char>(c - 'A' + 'a');
    }
  }
  if (lastSeparator != std::string::npos && lastSeparator + 1 == out.size()) out.pop_back();
  return out;
}

// Both arguments already in comparable form.
bool InsideComparable(const std::string& path, const std::string& folder) {
  return path == folder || (path.size() > folder.size() && path.compare(0, folder.size(), folder) == 0 &&
                            path[folder.size()] == '/');
}

}  // namespace

std::string ToFileSystemSeparators(std::string_view path) { return ReplaceSeparators(path, '/'); }

std::string FileNameOf(std::string_view path) {
  size_t sep = LastSeparator(path);
  return std::string(sep == std::string_view::npos ? path : path.substr(sep + 1));
}

std::string BaseNameNoExt(std::string_view path) {
  std::string name = FileNameOf(path);
  size_t dot = name.rfind('.');  // '.' is never a trail byte
  if (dot != std::string::npos) name.erase(dot);
  return name;
}

std::string ExtensionOf(std::string_view path) {
  std::string name = FileNameOf(path);
  size_t dot = name.rfind('.');
  return dot == std::string::npos ? std::string() : name.substr(dot);
}

bool IsAbsolutePath(std::string_view path) { return !path.empty() && IsSeparator(path[0]); }

std::string StripTrailingSlash(std::string_view path) {
  // Only a path ending in a separator byte needs the walk that tells a
  // separator from a trail byte.
  if (!path.empty() && IsSeparator(path.back())) {
    size_t sep = LastSeparator(path);
    if (sep != std::string_view::npos && sep + 1 == path.size()) path.remove_suffix(1);
  }
  return std::string(path);
}

std::string ParentDir(std::string_view path) {
  std::string p = StripTrailingSlash(path);
  size_t sep = LastSeparator(p);
  if (sep == std::string::npos) return {};
  return StripTrailingSlash(std::string_view(p).substr(0, sep + 1));
}

std::string ResolvePath(std::string_view rel, std::string_view base) {
  if (rel.empty()) return {};
  if (IsAbsolutePath(rel)) return ToFileSystemSeparators(rel);
  if (base.empty()) return {};
  std::string result = ToFileSystemSeparators(StripTrailingSlash(base));
  for (const std::string& piece : SplitSegments(rel)) {
    if (piece == "..") {
      result = ParentDir(result);
    } else if (piece != ".") {
      result += '/';
      result += piece;
    }
  }
  return result;
}

bool StartsWithText(std::string_view text, std::string_view prefix) {
  return !prefix.empty() && text.size() >= prefix.size() &&
         SameTextNoCase(text.substr(0, prefix.size()), prefix);
}

bool IsInside(std::string_view path, std::string_view folder) {
  return InsideComparable(ComparableForm(path), ComparableForm(folder));
}

std::string CommonAncestor(std::string_view a, std::string_view b) {
  std::string from(a);
  while (!from.empty() && !b.empty()) {
    if (IsInside(from, b)) return std::string(b);
    if (IsInside(b, from)) return from;
    from = ParentDir(from);
  }
  return {};
}

std::string MakeRelative(std::string_view path, std::string_view base) {
  if (!IsAbsolutePath(path) || base.empty()) return std::string(path);
  std::string p = StripTrailingSlash(path);
  std::string b = StripTrailingSlash(base);
  // The usual case, a file inside the folder spelled as the folder is, needs
  // no comparable forms ('/' is never a trail byte, so it ends the folder).
  if (!b.empty() && !IsSeparator(b.back()) && p.size() > b.size() + 1 && p.compare(0, b.size(), b) == 0 &&
      p[b.size()] == '/')
    return ReplaceSeparators(std::string_view(p).substr(b.size() + 1), '\\');
  const std::string pc = ComparableForm(p);
  std::string prefix;
  for (;;) {
    const std::string bc = ComparableForm(b);
    if (InsideComparable(pc, bc)) {
      if (pc.size() > bc.size()) prefix += ReplaceSeparators(std::string_view(p).substr(bc.size() + 1), '\\');
      return prefix;
    }
    b = ParentDir(b);
    if (b.empty()) return ToFileSystemSeparators(p);
    prefix += "..\\";
  }
}

bool SamePath(std::string_view a, std::string_view b) { return ComparableForm(a) == ComparableForm(b); }

std::string ComparablePath(std::string_view path) { return ComparableForm(path); }

}  // namespace mevok
