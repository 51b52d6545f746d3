/*
 * Collects name=value texts, joins them into a query string that ends in a checksum, and opens the
 * browser on it within a limited number of openings. SetParam fills the list; OpenBrowser builds
 * the address, checks it and the budget, opens it and then empties the list. The checksum is taken
 * over the stored texts, before percent-encoding, under a key mixed from two hashes that the
 * runtime's host hooks supply. Clock and browser are reached through TRankingWorld, so a caller
 * can put its own in their place.
 */
#include "host/ranking.h"
#include "runtime/natives.h"
#include "runtime/runtime_state.h"

#include <chrono>
#include <cstdio>

#include "host/host_state.h"
#include "host/sjis_text.h"
#include "host/url_opener.h"
#include "runtime/convert.h"
#include "runtime/msg.h"
#include "runtime/report.h"
#include "runtime/class_record.h"
#include "runtime/value.h"

namespace mevok {

namespace {

// The machine's: the steady clock and the platform's opener.
class TMachineWorld : public TRankingWorld {
 public:
  int64_t NowMs() override {
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
  }
  void Open(const std::string& address) override { OpenUrl(address); }
};

TRankingWorld& MachineWorld() {
  static TMachineWorld world;  // holds nothing
  return world;
}

std::string_view NameOf(std::string_view entry) { return entry.substr(0, entry.find('=')); }

bool Unreserved(unsigned char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
         c == '_' || c == '~';
}

void PercentByte(std::string& out, unsigned char c) {
  char hex[4];
  std::snprintf(hex, sizeof hex, "%%%02X", c);
  out += hex;
}

}  // namespace

uint32_t RankingKey() {
  // A hook that is not set counts as 0, so a key is formed either way.
  uint32_t fileHash = gRuntime.host.projectFileHash ? gRuntime.host.projectFileHash() : 0;
  uint32_t bootHash = gRuntime.host.bootHashSum ? gRuntime.host.bootHashSum() : 0;
  return fileHash ^ bootHash ^ kRankingKeyConstant;
}

uint16_t RankingIdentifier(const std::vector<std::string>& entries, uint32_t key) {
  const uint32_t low = key & 0xFFFF, high = key >> 16;
  uint16_t id = 0;
  for (const std::string& entry : entries) {
    uint16_t line = 0;
    // Odd positions use the key's low half, even ones the high half. With low 3 and high 2, "a=1"
    // gives 97*1*3 = 291, times 13 = 3783; then (3783 + 61*2*2) * 13 = 52351; then (52351 +
    // 49*3*3) * 13 = 686296, whose low 16 bits are 30936.
    for (size_t i = 0; i < entry.size(); ++i) {
      uint32_t position = static_cast<uint32_t>(i + 1);
      uint32_t half = position % 2 == 1 ? low : high;
      // Unsigned arithmetic wraps at 32 bits, which keeps the low 16 exact.
      line = static_cast<uint16_t>(line + static_cast<unsigned char>(entry[i]) * position * half);
      line = static_cast<uint16_t>(line * kRankingMultiplier);
    }
    id ^= line;
  }
  return id;
}

std::string UrlEncode(std::string_view text) {
  std::string out;
  for (unsigned char c : text) {
    if (Unreserved(c))
      out += static_cast<char>(c);
    else
      PercentByte(out, c);
  }
  return out;
}

// lastOpening_ is read through world_, so world_ must stay declared before it. A world passed in
// is held by reference and must outlive this object.
TRanking::TRanking(TRankingWorld* world) : world_(world ? *world : MachineWorld()), lastOpening_(world_.NowMs()) {}

void TRanking::SetParam(std::string_view name, std::string_view value) {
  auto it = params_.begin();
  while (it != params_.end() && !SameTextNoCase(NameOf(*it), name)) ++it;
  if (value.empty()) {
    if (it != params_.end()) params_.erase(it);
    return;
  }
  std::string entry = std::string(name) + "=" + std::string(value);
  if (it != params_.end())
    *it = std::move(entry);
  else
    params_.push_back(std::move(entry));
}

std::string TRanking::BuildAddress(std::string_view address) const {
  std::string out;
  // The address stays as the script wrote it, except for bytes that cannot
  // stand in one: the opener must get a single well-formed address.
  for (unsigned char c : address) {
    if (c <= 0x20 || c >= 0x7F)
      PercentByte(out, c);
    else
      out += static_cast<char>(c);
  }
  out += "?";
  for (const std::string& entry : params_) {
    size_t eq = entry.find('=');
    // The first '=' ends the name; further ones belong to the value and come out as %3D.
    out += UrlEncode(std::string_view(entry).substr(0, eq)) + "=" + UrlEncode(std::string_view(entry).substr(eq + 1)) +
           "&";
  }
  return out + "ID=" + std::to_string(RankingIdentifier(params_, RankingKey()));
}

bool TRanking::OpenBrowser(std::string_view address) {
  std::string text = BuildAddress(address);
  if (text.compare(0, 7, "http://") != 0) {
    ErrorReport(Msg("URL must start with http://"), {}, true);
    return false;
  }
  int64_t now = world_.NowMs();
  int used = kBrowserBudget - left_;
  // Quiet time brings back the whole budget, not single openings: after two openings, more than
  // 20000 ms since the last one sets left_ to 6 again. A refused call leaves lastOpening_ alone,
  // so it does not lengthen the wait.
  if (now - lastOpening_ > used * kRefillMsPerOpening) left_ = kBrowserBudget;
  if (left_ <= 0) {
    ErrorReport(Msg("Web Browser cannot be opened more than 6 times/min."), {}, true);
    return false;
  }
  --left_;
  lastOpening_ = now;
  world_.Open(text);
  params_.clear();
  return true;
}

TRanking& TheRanking() {
  std::optional<TRanking>& ranking = HostState().ranking;
  if (!ranking) ranking.emplace();
  return *ranking;
}

}  // namespace mevok
