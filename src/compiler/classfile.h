// Class files: the cache of a compiled class in the folder Temp, so that an
// unchanged class is loaded instead of recompiled on the next run. A class
// file is outside input: loading checks every count against the bytes left
// and every code block with CheckStoredCode before anything is bound, and a
// damaged file just makes the caller compile from source.
//
// Format (integers 32-bit little-endian; a string is its length + 1, the
// bytes and a NUL; a string list is a count and that many strings):
//   12700, the source's file age, the superclass's full name (empty: none),
//   the class's own field names (count + strings), its own functions (count +
//   records: kind name, name, and for script kinds the argument names, the
//   local names and a code record), the class body's code record.
//   Code record: count + (op, text, count + offsets) elements, count +
//   (source offset text, code offset) points, code length + code bytes.
#pragma once
#include <cstdint>
#include <istream>
#include <ostream>
#include <string>
#include <string_view>

namespace mevok {

class TClassRecord;

constexpr int32_t kClassFileFormat = 12700;

// Writes cls (compiled) in the format above; a failing stream raises
// "Class File" + name + " Cannot be saved.".
void SaveClassFile(TClassRecord* cls, std::ostream& out);
// The same stamped with `sourceAge`: the source's age when its text was read.
void SaveClassFile(TClassRecord* cls, std::ostream& out, int32_t sourceAge);

// Fills the (uncompiled) cls from a class file, binds its code and sets its
// compiled flag: true. False for a file of another format, an outdated time
// stamp, a superclass that is not compiled yet, or a damaged file. Raises an
// exception for a superclass that does not exist ("SuperClass" + name +
// "はありません。"), an unknown function kind ("Class File" + name +
// " is broken") and a name that does not bind. On false or an exception cls
// is left uncompiled and empty, ready to be compiled from source.
bool LoadClassFile(TClassRecord* cls, std::istream& in);
// The same on a class file's bytes, the source's SourceFileAge already known.
bool LoadClassFileBytes(TClassRecord* cls, std::string_view bytes, int32_t sourceAge);

// The same on a file: saving creates or overwrites it; loading gives false
// when it cannot be opened.
void SaveClassFile(TClassRecord* cls, const std::string& path);
void SaveClassFile(TClassRecord* cls, const std::string& path, int32_t sourceAge);
bool LoadClassFile(TClassRecord* cls, const std::string& path);

// The class file's name in Temp: "c127_" + src relative to homeDir, with every
// ".." made "@" and everything but "@", ASCII letters, digits and "_" removed,
// then "_" and a hash of the whole relative path ("c127_UsrShotmevok_1a2b3c4d"),
// so that no two sources share a class file.
std::string ClassFileName(std::string_view src, std::string_view homeDir);

// The packed local date and time of the file's last change (bits 25-31 year -
// 1980, 21-24 month, 16-20 day, 11-15 hour, 5-10 minute, 0-4 second / 2); -1
// for a missing file or a folder, 0 for a year outside 1980-2107.
int32_t SourceFileAge(std::string_view path);
int32_t PackFileTime(int64_t unixSeconds);

}  // namespace mevok
