// Shift-JIS to UTF-8 and back with the player's table of code page 932,
// against the C library's converter (iconv's CP932) on the same texts: opened
// for each conversion, as the player did, and opened once, its best case.
// A short line is what a drawn text or a console line is; the long one a file.
#include <benchmark/benchmark.h>
#include <iconv.h>

#include <string>

#include "runtime/sjis.h"

namespace {

const std::string& Line() {
  static const std::string line = mevok::Sjis("SCORE 1200  スコア ①Ⅱ 日本語のテキスト");
  return line;
}

const std::string& Page() {
  static const std::string page = [] {
    std::string p;
    while (p.size() < 4096) p += Line() + "\r\n";
    return p;
  }();
  return page;
}

std::string IconvConvert(iconv_t cd, const std::string& in) {
  std::string out(in.size() * 3 + 8, '\0');
  char* src = const_cast<char*>(in.data());
  char* dst = out.data();
  std::size_t srcLeft = in.size(), dstLeft = out.size();
  iconv(cd, nullptr, nullptr, nullptr, nullptr);
  iconv(cd, &src, &srcLeft, &dst, &dstLeft);
  out.resize(out.size() - dstLeft);
  return out;
}

void BM_ToUtf8Table(benchmark::State& state, const std::string& (*text)()) {
  for (auto _ : state) benchmark::DoNotOptimize(mevok::ToUtf8(text()));
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(text().size()));
}

void BM_ToUtf8IconvOpenEach(benchmark::State& state, const std::string& (*text)()) {
  for (auto _ : state) {
    iconv_t cd = iconv_open("UTF-8", "CP932");
    benchmark::DoNotOptimize(IconvConvert(cd, text()));
    iconv_close(cd);
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(text().size()));
}

void BM_ToUtf8IconvOpenOnce(benchmark::State& state, const std::string& (*text)()) {
  iconv_t cd = iconv_open("UTF-8", "CP932");
  for (auto _ : state) benchmark::DoNotOptimize(IconvConvert(cd, text()));
  iconv_close(cd);
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(text().size()));
}

void BM_SjisTable(benchmark::State& state, const std::string& (*text)()) {
  const std::string utf8 = mevok::ToUtf8(text());
  for (auto _ : state) benchmark::DoNotOptimize(mevok::Sjis(utf8));
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(utf8.size()));
}

void BM_SjisIconvOpenOnce(benchmark::State& state, const std::string& (*text)()) {
  const std::string utf8 = mevok::ToUtf8(text());
  iconv_t cd = iconv_open("CP932", "UTF-8");
  for (auto _ : state) benchmark::DoNotOptimize(IconvConvert(cd, utf8));
  iconv_close(cd);
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(utf8.size()));
}

}  // namespace

BENCHMARK_CAPTURE(BM_ToUtf8Table, line, Line);
BENCHMARK_CAPTURE(BM_ToUtf8IconvOpenEach, line, Line);
BENCHMARK_CAPTURE(BM_ToUtf8IconvOpenOnce, line, Line);
BENCHMARK_CAPTURE(BM_ToUtf8Table, page, Page);
BENCHMARK_CAPTURE(BM_ToUtf8IconvOpenOnce, page, Page);
BENCHMARK_CAPTURE(BM_SjisTable, line, Line);
BENCHMARK_CAPTURE(BM_SjisIconvOpenOnce, line, Line);
BENCHMARK_CAPTURE(BM_SjisTable, page, Page);
BENCHMARK_CAPTURE(BM_SjisIconvOpenOnce, page, Page);
BENCHMARK_MAIN();
