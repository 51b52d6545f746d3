// Generators: the objects placed on a page. A TGenerator names the class to
// instantiate, the $ global that receives the object (its Name), constructor
// arguments (const_X attributes) and initial field values (inst_X
// attributes); every value is the text of a script expression. Objects are made
// one by one when the generator's folder is initialized, or all together by
// page reconstruction (page_reconstruction.h).
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "compiler/snippet.h"
#include "runtime/resource.h"

namespace mevok {

class TClassRecord;
class TMarkupElement;

class TGenerator : public TResource {
 public:
  // What the current step sequence has made of the object.
  enum : uint8_t {
    kIdle = 0,           // nothing made yet, or the last step succeeded (Done)
    kCreated = 1,        // object made, fields not set yet (Pending)
    kClassMissing = 2,   // (Failed)
    kStatementFailed = 3 // a creation statement failed (Failed)
  };

  TGenerator(const TMarkupElement& element, const std::string& baseDir);
  ~TGenerator() override;
  const char* TypeName() const override { return "TGenerator"; }

  uint8_t state = kIdle;
  std::string className;
  std::vector<std::string> consts;  // "X=V" of each const_X attribute
  std::vector<std::string> insts;   // "X=V" of each inst_X attribute

  void InitStep(TInitContext& context) override;
  void WriteTo(std::vector<std::string>& lines, const std::string& indent, int flag) override;

  // Replaces the inst_ entry of `name` (matched ignoring case) by name=value;
  // an empty value just removes it.
  void SetInst(const std::string& name, const std::string& value);

  // The class record ClassName resolves to at the root, or nullptr.
  TClassRecord* ResolveClass() const;
  // "null" or the const_ value for each constructor parameter, joined with ",".
  std::string ConstructorArguments(TClassRecord* cls) const;
  // The statement Name.X=V; of every inst_ entry whose X is a field of cls.
  std::vector<std::string> FieldAssignments(TClassRecord* cls) const;
};

// Enters `generator` into the tag dispatch (Tags()).
void RegisterGeneratorKind();

}  // namespace mevok
