// Length-prefixed strings, the record of the compiler's cache files in Temp.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

namespace mevok {

inline void PutString(std::string& out, std::string_view s) {
  const auto n = static_cast<uint32_t>(s.size());
  for (int i = 0; i < 4; ++i) out += static_cast<char>(n >> (8 * i) & 0xFF);
  out += s;
}

// Reads what PutString wrote; false at the end of the bytes or past it.
inline bool TakeString(std::string_view& in, std::string* s) {
  if (in.size() < 4) return false;
  uint32_t n = 0;
  for (int i = 0; i < 4; ++i) n |= static_cast<uint32_t>(static_cast<unsigned char>(in[i])) << (8 * i);
  in.remove_prefix(4);
  if (n > in.size()) return false;
  s->assign(in.substr(0, n));
  in.remove_prefix(n);
  return true;
}

// The whole file, when it is a regular one of at most `limit` bytes not
// written before the player program last changed; empty otherwise.
std::string ReadCacheFile(const std::string& path, std::size_t limit);

// Writes `bytes` beside `path` and renames them into place, without waiting
// for the disk: a cache file cut short is not taken. False when it failed.
bool WriteCacheFile(const std::string& path, const std::string& bytes);

}  // namespace mevok
