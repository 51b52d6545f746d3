// The web ranking: the kernel class Ranking collects name=value parameters and
// opens the browser on the ranking service's address with them in the query,
// followed by an identifier with which the service tells a result sent by an
// unchanged game from a forged one. At most six openings per minute.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace mevok {

class TClassRecord;

// The identifier's own constant and multiplier; the ranking service uses the same.
constexpr uint32_t kRankingKeyConstant = 0x4D45564Bu;  // "MEVK"
constexpr uint16_t kRankingMultiplier = 13;

// The key: FileHash ^ boot hash sum ^ constant.
uint32_t RankingKey();
// The 16-bit checksum of the entries under the key: per entry a line value over
// its bytes, the lines combined with exclusive or; 0 for no entries.
uint16_t RankingIdentifier(const std::vector<std::string>& entries, uint32_t key);
// Percent-encoding of every byte outside A-Z a-z 0-9 - . _ ~.
std::string UrlEncode(std::string_view text);

// What the ranking asks of its surroundings: a monotonic clock and the
// browser. The process's ranking uses the steady clock and OpenUrl; tests
// their own.
class TRankingWorld {
 public:
  virtual ~TRankingWorld() = default;
  // Milliseconds of a monotonic clock.
  virtual int64_t NowMs() = 0;
  // Shows the address; a browser that fails to start is not reported.
  virtual void Open(const std::string& address) = 0;
};

class TRanking {
 public:
  static constexpr int kBrowserBudget = 6;               // openings per refill
  static constexpr int64_t kRefillMsPerOpening = 10000;  // a used opening returns after 10 s of quiet

  // Null: the steady clock and the platform's opener (OpenUrl).
  explicit TRanking(TRankingWorld* world = nullptr);

  // An entry of that name (ignoring case) is replaced in place, a new one
  // appended; an empty value removes the entry.
  void SetParam(std::string_view name, std::string_view value);
  void ClearParams() { params_.clear(); }
  const std::vector<std::string>& Params() const { return params_; }

  // address + "?" + every entry + "&" + "ID=" + identifier; names and values
  // are URL-encoded, and so are blanks, control and non-ASCII bytes of the address.
  std::string BuildAddress(std::string_view address) const;

  // Opens the browser when the address is a web address and the budget allows;
  // the parameters are emptied only then. Refusals are reported.
  bool OpenBrowser(std::string_view address);
  int OpeningsLeft() const { return left_; }

 private:
  TRankingWorld& world_;
  std::vector<std::string> params_;  // "name=value", in order
  int left_ = kBrowserBudget;
  int64_t lastOpening_;
};

// The process-wide ranking behind the natives.
TRanking& TheRanking();

}  // namespace mevok
