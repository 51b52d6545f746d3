/*
 * Turns a compiled class into one flat byte image and back again. Saving gathers the header words,
 * the class's own members and its body code in a single buffer, then writes that buffer to the
 * stream at once. Loading runs in three stages: parse the bytes into plain image structs, check
 * each code block, then install the result in the class record. The record is not changed before
 * the third stage, and there a guard undoes partial work on a false return or an exception. The
 * reading order must stay the mirror of the writing order, because the file holds no tags or field
 * markers.
 */
#include "classfile.h"

#include "compile_error.h"
#include "host/file_lookup.h"
#include "host/script_files.h"

#include <unistd.h>

#include <cstdio>

#include <sys/stat.h>

#include <cstring>
#include <ctime>
#include <fstream>
#include <memory>
#include <stdexcept>
#include <vector>

#include "code_binding.h"
#include "code_verifier.h"
#include "runtime/function.h"
#include "runtime/msg.h"
#include "runtime/names.h"
#include "runtime/resource.h"
#include "runtime/class_record.h"
#include "runtime/sjis.h"

namespace mevok {

namespace {

// Larger files are taken as damaged; real class files are a few kilobytes.
constexpr std::size_t kMaxClassFileBytes = std::size_t(64) << 20;

// Smallest encodings, which bound every count by the bytes left.
constexpr std::size_t kMinString = 5;                    // length word + NUL
constexpr std::size_t kMinElement = 4 + kMinString + 4;  // op, text, offset count
constexpr std::size_t kMinPoint = kMinString + 4;        // text, code offset
// A script function takes more bytes than this, so the native size is the lower bound that holds
// for both.
constexpr std::size_t kMinFunction = 2 * kMinString;     // a native: kind and name

// ---- writing ----

class TOut {
 public:
  // Copies the machine's own byte order, as TIn::Int does, so the little-endian layout of the
  // format rests on a little-endian host.
  void Int(int32_t v) {
    char b[4];
    std::memcpy(b, &v, 4);
    bytes.append(b, 4);
  }
  // The stored length includes the NUL: "abc" gives the word 4 and four bytes, and an empty string
  // gives the word 1 and a lone NUL, which is the 5 bytes of kMinString.
  void Str(const std::string& s) {
    Int(static_cast<int32_t>(s.size()) + 1);
    bytes.append(s);
    bytes.push_back('\0');
  }
  void List(const std::vector<std::string>& list) {
    Int(static_cast<int32_t>(list.size()));
    for (const auto& s : list) Str(s);
  }
  void Code(const TCodeBlock* code) {
    if (!code) {  // nothing compiled: an empty record, which no load accepts
      Int(0);
      Int(0);
      Int(0);
      return;
    }
    Int(static_cast<int32_t>(code->symbols.size()));
    for (const auto& e : code->symbols) {
      Int(e.op);
      Str(e.text);
      Int(static_cast<int32_t>(e.offsets.size()));
      for (int32_t at : e.offsets) Int(at);
    }
    Int(static_cast<int32_t>(code->points.size()));
    for (const auto& pt : code->points) {
      Str(pt.text);
      Int(pt.offset);
    }
    Int(code->Length());
    // The operand words go out as they stand in memory, with ids and references that mean
    // something only in this run. The symbol records written above are what lets Bind replace them
    // after a load.
    bytes.append(reinterpret_cast<const char*>(code->Start()), code->Length());
  }
  std::string bytes;
};

// ---- reading: every step fails (false) instead of reading past the end ----

class TIn {
 public:
  // Only borrows the bytes, so the buffer must outlive the reader.
  TIn(const uint8_t* p, std::size_t n) : p_(p), left_(n) {}
  std::size_t Left() const { return left_; }

  bool Int(int32_t* v) {
    if (left_ < 4) return false;
    std::memcpy(v, p_, 4);
    Skip(4);
    return true;
  }
  // A count of items of at least minBytes each, which must fit in what is left.
  bool Count(int32_t* n, std::size_t minBytes) {
    // Int runs first, so left_ no longer includes the count word itself. Dividing avoids the
    // overflow a multiplication could bring: with 12 bytes left and items of at least 5, a count
    // of 2 passes and 3 fails. Callers resize vectors to this count, so a wild number is stopped
    // before it costs memory.
    return Int(n) && *n >= 0 && static_cast<std::size_t>(*n) <= left_ / minBytes;
  }
  bool Str(std::string* s) {
    int32_t n;
    if (!Int(&n) || n < 1 || static_cast<std::size_t>(n) > left_) return false;
    const char* c = reinterpret_cast<const char*>(p_);
    // The text ends at the first NUL, or after n bytes if there is none, but the reader skips all
    // n bytes either way and so stays in step with the next item.
    s->assign(c, strnlen(c, static_cast<std::size_t>(n)));
    Skip(static_cast<std::size_t>(n));
    return true;
  }
  bool List(std::vector<std::string>* list) {
    int32_t n;
    if (!Count(&n, kMinString)) return false;
    list->resize(n);
    for (auto& s : *list)
      if (!Str(&s)) return false;
    return true;
  }
  bool Bytes(std::size_t n, std::vector<uint8_t>* out) {
    if (n > left_) return false;
    out->assign(p_, p_ + n);
    Skip(n);
    return true;
  }

 private:
  void Skip(std::size_t n) {
    p_ += n;
    left_ -= n;
  }
  const uint8_t* p_;
  std::size_t left_;
};

// Code as read from the file, kept apart from TCodeBlock so that it can be checked and dropped
// without touching the class.
struct TCodeImage {
  std::vector<TCodeSymbol> symbols;
  std::vector<TPointEntry> points;
  std::vector<uint8_t> code;

  // Moves the records out of the image, so it can be called once per image and only after the
  // checks that need them.
  std::unique_ptr<TCodeBlock> Make() {
    auto info = std::make_unique<TCodeBlock>(code.data(), static_cast<int32_t>(code.size()));
    info->symbols = std::move(symbols);
    info->points = std::move(points);
    return info;
  }
};

struct TFunctionImage {
  TFunctionKind kind;
  std::string name;
  std::vector<std::string> argNames;
  std::vector<std::string> localNames;
  TCodeImage code;
};

struct TClassImage {
  std::string superName;
  std::vector<std::string> fields;
  std::vector<TFunctionImage> functions;
  TCodeImage body;
};

// Checks only that the sizes fit; whether opcodes and offsets make sense is left to
// CheckStoredCode. On false the image may be half filled and has to be thrown away.
bool ReadCode(TIn& in, TCodeImage* code) {
  int32_t n;
  // An element takes at least 13 bytes (4 + 5 + 4), so 26 bytes after the count allow no more than
  // 2 of them.
  if (!in.Count(&n, kMinElement)) return false;
  code->symbols.resize(n);
  for (auto& e : code->symbols) {
    int32_t c;
    if (!in.Int(&e.op) || !in.Str(&e.text) || !in.Count(&c, 4)) return false;
    e.offsets.resize(c);
    for (auto& at : e.offsets)
      if (!in.Int(&at)) return false;
  }
  if (!in.Count(&n, kMinPoint)) return false;
  code->points.resize(n);
  for (auto& pt : code->points)
    if (!in.Str(&pt.text) || !in.Int(&pt.offset)) return false;
  int32_t length;
  return in.Count(&length, 1) && in.Bytes(static_cast<std::size_t>(length), &code->code);
}

[[noreturn]] void Broken(const TClassRecord* cls) {
  throw ECompileError(Msg("Class File") + cls->name + Msg(" is broken"));
}

// These spellings are part of the file format: they must equal what KindName gives when a class is
// saved, or its functions cannot be loaded again.
bool KindOf(const std::string& name, TFunctionKind* kind) {
  static const struct {
    const char* name;
    TFunctionKind kind;
  } kKinds[] = {{"TNormalFunction", TFunctionKind::Normal},
                {"TConstructor", TFunctionKind::Constructor},
                {"TDestructor", TFunctionKind::Destructor},
                {"TNativeFunction", TFunctionKind::Native}};
  for (const auto& k : kKinds)
    if (name == k.name) {
      *kind = k.kind;
      return true;
    }
  return false;
}

// Everything after the time stamp. False for a damaged file; an unknown
// function kind raises "... is broken".
bool ReadBody(TIn& in, const TClassRecord* cls, TClassImage* image) {
  if (!in.Str(&image->superName) || !in.List(&image->fields)) return false;
  int32_t n;
  if (!in.Count(&n, kMinFunction)) return false;
  image->functions.resize(n);
  for (auto& f : image->functions) {
    std::string kind;
    if (!in.Str(&kind) || !in.Str(&f.name)) return false;
    if (!KindOf(kind, &f.kind)) Broken(cls);
    // A native's record ends after its name, so reading on here would take the next function's
    // bytes for its argument names.
    if (f.kind != TFunctionKind::Native &&
        !(in.List(&f.argNames) && in.List(&f.localNames) && ReadCode(in, &f.code)))
      return false;
  }
  // Bytes left over after the body code mean the counts did not match the content, so the file is
  // refused as damaged.
  return ReadCode(in, &image->body) && in.Left() == 0;
}

bool CodeIsSound(const TCodeImage& code, std::size_t localCount) {
  return CheckStoredCode(code.code.data(), static_cast<int32_t>(code.code.size()), code.symbols, code.points,
                         static_cast<int32_t>(localCount))
      .empty();
}

// A short last chunk makes read fail but still leaves a count, which is why gcount is tested too:
// 10000 bytes arrive as 8192, then 1808, then 0. The size limit is tested after each chunk, so
// memory use passes it by one chunk at most.
bool ReadAll(std::istream& in, std::string* bytes) {
  char chunk[8192];
  while (in.read(chunk, sizeof chunk) || in.gcount() > 0) {
    bytes->append(chunk, static_cast<std::size_t>(in.gcount()));
    if (bytes->size() > kMaxClassFileBytes) return false;
  }
  // Tells a normal end of input from a read error, which also ends the loop.
  return in.eof();
}

// Empties the image's names and code into the new function, so each image serves for one function
// only.
std::unique_ptr<TFunction> MakeFunction(TClassRecord* cls, TFunctionImage& image) {
  int32_t id = Intern(image.name);
  if (image.kind == TFunctionKind::Native) return std::make_unique<TNativeFunction>(cls, id);
  std::unique_ptr<TNormalFunction> f;
  if (image.kind == TFunctionKind::Constructor)
    f = std::make_unique<TConstructor>(cls, id);
  else if (image.kind == TFunctionKind::Destructor)
    f = std::make_unique<TDestructor>(cls, id);
  else
    f = std::make_unique<TNormalFunction>(cls, id);
  f->argNames = std::move(image.argNames);
  f->localNames = std::move(image.localNames);
  f->SetCode(image.code.Make());  // fixes the local count the code was checked against
  return f;
}

// Puts a class that a load has partly filled back to uncompiled and empty.
class TLoadGuard {
 public:
  // Must be built before the superclass is changed, because it remembers the value to put back.
  explicit TLoadGuard(TClassRecord* cls) : cls_(cls), super_(cls->superclass) {}
  ~TLoadGuard() {
    if (cls_) {
      cls_->Uncompile();
      cls_->superclass = super_;
    }
  }
  // Disarms the destructor; call it once nothing more can fail.
  void Keep() { cls_ = nullptr; }

 private:
  TClassRecord* cls_;
  TClassRecord* super_;
};

// Fills cls from a checked image, as a compilation from source would.
bool Install(TClassRecord* cls, TClassImage& image) {
  TLoadGuard guard(cls);
  cls->superclass = nullptr;
  if (!image.superName.empty()) {
    TClassRecord* super = ClassNamed(image.superName);
    if (!super) throw ECompileError(Msg("SuperClass") + image.superName + Msg(Sjis("はありません。")));
    // A damaged name can name the class itself or one of its subclasses.
    if (super == cls || super->IsSubclassOf(cls)) return false;
    // Set before the compiled test, since a false return lets the guard restore the old value. The
    // inherited methods have to be in place before the class's own are added, so that PutMethod
    // can find the slots they override.
    cls->superclass = super;
    if (!super->compiled) return false;
    cls->InheritMethods();
    cls->InheritFields();
  }
  // Called for its effect of entering the name; the index is not needed here. The names come in
  // the order they were saved.
  for (const auto& name : image.fields) cls->FieldIndex(name);
  for (auto& fi : image.functions) {
    std::unique_ptr<TFunction> f = MakeFunction(cls, fi);
    // Natives are appended, never put into an inherited slot, exactly as the
    // compiler enters them, so a loaded class has the same slots as a compiled one.
    if (f->kind == TFunctionKind::Native)
      cls->AddMethod(f.release());
    else
      cls->PutMethod(f.release());
  }
  cls->bodyCode = image.body.Make();
  // Binding waits until all fields and methods are entered, because a function may call one that
  // comes later in the list. Inherited functions have another owner and are left alone.
  for (TFunction* f : cls->methods)
    if (f->owner == cls && f->IsScript())
      if (TCodeBlock* code = static_cast<TNormalFunction*>(f)->Code()) Bind(*code, cls);
  Bind(*cls->bodyCode, cls);
  cls->compiled = true;
  guard.Keep();
  return true;
}

}  // namespace

void SaveClassFile(TClassRecord* cls, std::ostream& out) { SaveClassFile(cls, out, SourceFileAge(cls->src)); }

// Giving the age taken when the text was read means that a source edited between reading and
// saving no longer matches the stamp, and is compiled again on the next load.
void SaveClassFile(TClassRecord* cls, std::ostream& out, int32_t sourceAge) {
  TOut o;
  o.Int(kClassFileFormat);
  o.Int(sourceAge);
  TClassRecord* super = cls->superclass;
  o.Str(super ? super->FullName() : std::string());
  // Inherited fields are left out because InheritFields brings them back on loading. If the
  // superclass has a and b and this class has a, b and c, only c is written.
  std::vector<std::string> own;
  for (int i = 0; i < cls->fieldNames.Count(); ++i)
    if (!super || !super->HasField(cls->fieldNames.IdAt(i))) own.push_back(cls->fieldNames.NameAt(i));
  o.List(own);
  // Collected first because the count has to precede the records.
  std::vector<TFunction*> functions;
  for (TFunction* f : cls->methods)
    if (f->owner == cls) functions.push_back(f);
  o.Int(static_cast<int32_t>(functions.size()));
  for (TFunction* f : functions) {
    o.Str(f->KindName());
    o.Str(f->GetName());
    if (!f->IsScript()) continue;
    auto* nf = static_cast<TNormalFunction*>(f);
    o.List(nf->argNames);
    o.List(nf->localNames);
    o.Code(nf->Code());
  }
  o.Code(cls->bodyCode.get());
  out.write(o.bytes.data(), static_cast<std::streamsize>(o.bytes.size()));
  // Pushes buffered bytes out before the state is tested, so that a late write error still raises
  // the exception.
  out.flush();
  if (!out) throw ECompileError(Msg("Class File") + cls->name + Msg(" Cannot be saved."));
}

bool LoadClassFile(TClassRecord* cls, std::istream& in) {
  std::string bytes;
  if (!ReadAll(in, &bytes)) return false;
  return LoadClassFileBytes(cls, bytes, SourceFileAge(cls->src));
}

bool LoadClassFileBytes(TClassRecord* cls, std::string_view bytes, int32_t sourceAge) {
  TIn reader(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
  int32_t format, stamp;
  if (!reader.Int(&format) || format != kClassFileFormat) return false;
  // Compared for equality, not for being newer, so a source replaced by an older copy is compiled
  // again too.
  if (!reader.Int(&stamp) || stamp != sourceAge) return false;
  TClassImage image;
  if (!ReadBody(reader, cls, &image)) return false;
  // Nothing is created or bound until every code block has passed.
  for (const auto& f : image.functions)
    if (f.kind != TFunctionKind::Native && !CodeIsSound(f.code, f.localNames.size())) return false;
  if (!CodeIsSound(image.body, 0)) return false;  // a class body has no locals
  return Install(cls, image);
}

void SaveClassFile(TClassRecord* cls, const std::string& path) { SaveClassFile(cls, path, SourceFileAge(cls->src)); }

void SaveClassFile(TClassRecord* cls, const std::string& path, int32_t sourceAge) {
  // Written beside the target and renamed into place, so another player
  // starting at the same time never reads a half-written class file.
  std::string partial = path + ".part" + std::to_string(getpid());
  {
    std::ofstream out(partial, std::ios::binary | std::ios::trunc);
    if (!out) throw ECompileError(Msg("Class File") + cls->name + Msg(" Cannot be saved."));
    SaveClassFile(cls, out, sourceAge);
    // Closed by hand because the destructor would swallow an error from the last write; the state
    // tested next shows it.
    out.close();
    if (!out) {
      std::remove(partial.c_str());
      throw ECompileError(Msg("Class File") + cls->name + Msg(" Cannot be saved."));
    }
  }
  // The partial file lies in the same folder as the target, so rename can replace an existing
  // class file in one step.
  if (std::rename(partial.c_str(), path.c_str()) != 0) {
    std::remove(partial.c_str());
    throw ECompileError(Msg("Class File") + cls->name + Msg(" Cannot be saved."));
  }
}

bool LoadClassFile(TClassRecord* cls, const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return in && LoadClassFile(cls, in);
}

std::string ClassFileName(std::string_view src, std::string_view homeDir) {
  return UniqueTempBaseName(src, "c127_", homeDir);
}

int32_t PackFileTime(int64_t unixSeconds) { return PackFileDate(unixSeconds); }

// An empty path, a failing stat and a folder all give -1. The copy into a std::string supplies the
// terminating NUL that stat needs and a string_view does not promise.
int32_t SourceFileAge(std::string_view path) {
  struct stat st;
  if (path.empty() || stat(std::string(path).c_str(), &st) != 0 || S_ISDIR(st.st_mode)) return -1;
  return PackFileTime(static_cast<int64_t>(st.st_mtime));
}

}  // namespace mevok
