// The host layer's binding tables (runtime/native_table.h), one per script
// class; app/native_tables.cpp lists them in the kernel's order.
#pragma once
#include "runtime/native_table.h"

namespace mevok {

// script_file_natives.cpp
extern const TNativeTable kFileReaderNatives;
extern const TNativeTable kFileWriterNatives;
extern const TNativeTable kResourceReaderNatives;
extern const TNativeTable kResourceWriterNatives;
extern const TNativeTable kFileObjectNatives;  // fileExists, moveFile, deleteFile of Object
// ranking_natives.cpp
extern const TNativeTable kRankingNatives;

}  // namespace mevok
