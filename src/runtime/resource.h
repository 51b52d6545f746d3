// TResource: the base of every node of the resource tree, TResourceList (a
// folder that owns its children) and TGlobalValue (a script global variable).
// The tree holds everything the player has loaded; resources are found by
// dotted names such as "classes.lang.Object", compared ignoring letter case.
#pragma once
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "hostobject.h"
#include "runtime_state.h"
#include "value.h"

namespace mevok {

class TResourceList;
class TResource;

// One initialization pass: every resource that takes part counts itself once.
struct TInitContext {
  int pending = 0;
  int done = 0;
  int failed = 0;
};

class TResourceIterator {
 public:
  virtual ~TResourceIterator() = default;
  virtual void Visit(TResource* resource) = 0;
};

class TResource : public THostObject {
 public:
  static constexpr THostKind kKind = THostKind::Resource;

  TResource(std::string name, std::string src);
  ~TResource() override;
  const char* TypeName() const override { return "TResource"; }

  std::string src;   // absolute path of the resource's own file, or empty
  std::string name;  // one segment, matched ignoring case
  TResourceList* parent = nullptr;
  TValue scriptObj = TValue::Null();

  virtual void Add(TResource* child) { delete child; }
  virtual TResource* FindChild(std::string_view name) { return nullptr; }
  virtual TValue* GetValueCell() { return nullptr; }
  virtual TResource* Resolve(std::string_view dottedName);
  virtual void Remove(TResource* child) {}
  virtual bool Initialize();
  virtual void InitStep(TInitContext& context) {}
  virtual void WriteTo(std::vector<std::string>& lines, const std::string& indent, int flag) {}
  virtual void ClearValues();
  virtual void Attached(TResourceList* parent) {}
  virtual void MarkValues();
  virtual void SweepValues() {}
  virtual void ListNames(std::vector<std::string>& lines, const std::string& path);
  virtual void Accept(TResourceIterator& visitor) { visitor.Visit(this); }
  virtual TResourceList* AsList() { return nullptr; }

  std::string FullName() const;
};

class TResourceList : public TResource {
 public:
  using TResource::TResource;
  ~TResourceList() override;
  const char* TypeName() const override { return "TResourceList"; }

  void Add(TResource* child) override;
  TResource* FindChild(std::string_view name) override;
  void Remove(TResource* child) override;
  void InitStep(TInitContext& context) override;
  void WriteTo(std::vector<std::string>& lines, const std::string& indent, int flag) override;
  void ClearValues() override;
  void MarkValues() override;
  void SweepValues() override;
  void ListNames(std::vector<std::string>& lines, const std::string& path) override;
  void Accept(TResourceIterator& visitor) override;
  TResourceList* AsList() override { return this; }

  const std::vector<TResource*>& Children() const { return children_; }
  // Takes the child out without destroying it.
  TResource* Detach(TResource* child);

 private:
  std::vector<TResource*> children_;
};

class TGlobalValue : public TResource {
 public:
  TGlobalValue(std::string name, std::string valueText);
  ~TGlobalValue() override;
  const char* TypeName() const override { return "TGlobalValue"; }

  TValue value;
  std::string valueText;

  TValue* GetValueCell() override { return &value; }
  void InitStep(TInitContext& context) override;
  void WriteTo(std::vector<std::string>& lines, const std::string& indent, int flag) override;
  void ClearValues() override;
  void MarkValues() override;
};

// The root of the tree and its folders are gRuntime.tree (runtime_state.h).

// Text of a markup attribute value for a global: see TGlobalValue::WriteTo.
std::string GlobalValueText(const TValue& v);

// Script globals by name: the value cell of "$name", created on first use; none
// for a name that does not start with "$".
TValue* GlobalCell(std::string_view name);
void SetGlobal(std::string_view name, const TValue& value);

}  // namespace mevok
