// The compile driver: one class text -> a compiled class record, with the
// class-file cache in Temp, and the grammar component it lexes and parses with.
#pragma once
#include <functional>
#include <string>

#include <sys/types.h>

struct stat;

namespace mevok {

class TClassRecord;
class TGrammar;

// The program's grammar component, built on first use.
TGrammar& Grammar();

// Compiles class `cls` from `text`; false when the class failed (syntax or
// compile error, reported when `report`). A class whose superclass is not
// compiled yet has not failed: it comes back true with cls->compiled false.
// (Like BootKernel and the snippet runs, true or 0 means it went well.)
bool CompileClassText(TClassRecord* cls, const std::string& text, bool report);
// The same, reading the text only when no stored class file can be used.
bool CompileClassSource(TClassRecord* cls, const std::function<std::string()>& readText, bool report);

// Whether a file was written before the player program last changed: its
// stored code may be of an older compiler.
bool WrittenBeforeProgram(const struct stat& file);

// The contents of the open file fd, at most `size` bytes (its length by fstat).
std::string ReadWhole(int fd, off_t size);

}  // namespace mevok
