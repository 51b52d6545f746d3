// The host library's process-wide state, in one record: HostState() is the
// host library's only mutable global, made at its first use like the parts it
// holds were. The accessors of the parts (Cookies(), TheRanking(),
// SharedRegExp()) read it.
#pragma once
#include <optional>
#include <set>
#include <string>

#include "host/cookies.h"
#include "host/perl_regexp.h"
#include "host/ranking.h"

namespace mevok {

class TFileWriter;

struct THostState {
  // The settings file's lines (cookies.cpp).
  TCookieStore cookies;
  // The regular expression the markup, cookie, resource and string code share.
  TPerlRegExp regExp;
  // The ranking behind the natives, made at its first use: its spacing of
  // browser openings counts from then (ranking.cpp).
  std::optional<TRanking> ranking;
  // The file writers not closed yet, whose temporaries go at exit
  // (buffered_stream.cpp).
  std::set<TFileWriter*> openWriters;
  // The files whose failed write has opened a message: later failures of the
  // same file go to the console only (script_file_natives.cpp).
  std::set<std::string> reportedWriteFailures;
  // The Temp folder last found, and the program folder it was found for
  // (script_files.cpp).
  std::string tempFolder;
  std::string tempFolderFor;
};

THostState& HostState();

}  // namespace mevok
