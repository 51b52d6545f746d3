// Oniguruma's encodings and syntax are data of the library, which is opened
// at its first use (oniguruma_forwarders.cpp): their addresses come from it.
#pragma once
#include <oniguruma.h>

namespace mevok {

struct TOnigurumaData {
  OnigEncoding sjis;
  OnigEncoding utf8;
  OnigSyntaxType* perlNamedGroups;
};

// Opens the library on the first call.
const TOnigurumaData& OnigurumaData();

}  // namespace mevok
