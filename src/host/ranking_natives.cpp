// The natives of the kernel class Ranking: parameters of the ranking address
// and opening it in the browser, through the process-wide TRanking.
#include "host/host_natives.h"
#include "host/ranking.h"
#include "runtime/convert.h"
#include "runtime/natives.h"

namespace mevok {

namespace {

void NativeSetParam(TValue* result, int32_t argc, int32_t) {
  if (argc < 3) return;
  TheRanking().SetParam(TextArg(result, 2), TextArg(result, 3));
}

void NativeClearParam(TValue*, int32_t argc, int32_t) {
  if (argc < 1) return;
  TheRanking().ClearParams();
}

void NativeOpenBrowser(TValue* result, int32_t argc, int32_t) {
  if (argc < 2) return;
  TheRanking().OpenBrowser(TextArg(result, 2));
}

}  // namespace

constexpr TNativeBinding kRankingBindings[] = {
    {"_n_setParam", NativeSetParam}, {"_n_clearParam", NativeClearParam},
    {"_n_openBrowser", NativeOpenBrowser}};

const TNativeTable kRankingNatives = {"Ranking", kRankingBindings};

}  // namespace mevok
