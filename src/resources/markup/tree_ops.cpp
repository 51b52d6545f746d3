#include "markup/tree_ops.h"

#include <cstdlib>

#include "resource_kinds.h"
#include "runtime/resource.h"

namespace mevok {

TResource* Clone(TResource* resource) {
  std::vector<std::string> lines;
  resource->WriteTo(lines, "", 0);
  std::string text;
  for (const auto& l : lines) text += l + "\r\n";
  return ParseResourceText(text, gRuntime.tree.baseDir).release();
}

bool MergeMissing(TResourceList* target, TResourceList* source) {
  bool added = false;
  for (TResource* child : source->Children()) {
    if (target->FindChild(child->name)) continue;
    if (TResource* copy = Clone(child)) {
      target->Add(copy);
      added = true;
    }
  }
  return added;
}

namespace {

std::string Lower(const std::string& s) {
  std::string out = s;
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
  return out;
}

// The number after a trailing "_" and digits, or -1.
long NumberSuffix(const std::string& name) {
  std::size_t i = name.size();
  while (i > 0 && name[i - 1] >= '0' && name[i - 1] <= '9') --i;
  if (i == name.size() || i == 0 || name[i - 1] != '_') return -1;
  return std::strtol(name.c_str() + i, nullptr, 10);
}

}  // namespace

std::string UniqueChildName(TResourceList* folder, const std::string& name) {
  if (!folder->FindChild(name)) return name;
  std::string stem = name;
  if (NumberSuffix(stem) >= 0) stem.erase(stem.rfind('_'));
  long largest = 0;
  std::string lowerStem = Lower(stem);
  for (TResource* c : folder->Children()) {
    // Any name containing the stem counts, whatever its case. With "ball_2" taken and "Ball_7" and
    // "football_9" present, the stem is "ball", the largest number 9 and the result "ball_10".
    // Without numbered names it is "ball_1".
    if (Lower(c->name).find(lowerStem) == std::string::npos) continue;
    long n = NumberSuffix(c->name);
    if (n > largest) largest = n;
  }
  return stem + "_" + std::to_string(largest + 1);
}

}  // namespace mevok
