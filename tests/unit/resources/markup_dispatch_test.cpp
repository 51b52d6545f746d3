// The tag registry: exact tags, the fallback for custom tags, unknown tags.
#include <gtest/gtest.h>

#include "fake_resource.h"
#include "markup_test_util.h"
#include "resources/markup/markup_dispatch.h"
#include "resources/markup/markup_reader.h"

namespace mevok {
namespace {

using test::FakeResource;
using test::MessageLog;

// Parses one-element texts and hands each element with a base folder to a registry of fake kinds,
// then checks the fake that comes back and the messages shown. Each fixture test has its own
// registry and message log, so a factory replaced, removed or set as fallback in one test does not
// reach the next. Only the last test touches the process-wide registries.
class TagDispatch : public ::testing::Test {
 protected:
  TagDispatch() { test::RegisterFakeKinds(tags); }

  // Null means either that the text held no element or that the registry made nothing of the tag;
  // the log tells the two apart.
  std::unique_ptr<FakeResource> Create(std::string_view text, const std::string& base = "/game") {
    auto e = ParseElement(text);
    return e ? tags.CreateResource(*e, base) : nullptr;
  }

  TTagRegistry<FakeResource> tags;
  MessageLog log;
};

TEST_F(TagDispatch, CreatesTheRegisteredKindWithElementAndBaseFolder) {
  auto r = Create("<class name=\"A\" src=\"cls\\a.mevok\"/>");
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(r->kind, FakeResource::Class);
  EXPECT_EQ(r->name, "A");
  EXPECT_EQ(r->src, "/game/cls/a.mevok");
  EXPECT_EQ(r->baseDir, "/game");
  EXPECT_TRUE(log.messages.empty());
}

TEST_F(TagDispatch, TagsCompareExactlyAndUnknownOnesAreReportedAndSkipped) {
  auto folder = Create(
      "<resourcelist name=\"r\"><globalvalue name=\"a\"/><ResourceList name=\"b\"/><sprite name=\"c\"/>"
      "<classlist name=\"d\"/></resourcelist>");
  ASSERT_NE(folder, nullptr);
  // Children with a bad tag drop out without failing their parent, and the later sibling d is
  // still read.
  EXPECT_EQ(folder->Names(), "a,d");
  EXPECT_EQ(log.messages, (std::vector<std::string>{"ResourceList: Invalid Tag Name", "sprite: Invalid Tag Name"}));
  // Comes after the comparison of the log, so its own message does not count there.
  EXPECT_EQ(Create("<unknown/>"), nullptr);
}

TEST_F(TagDispatch, FallbackCreatesCustomTagsAndRegisteredTagsComeFirst) {
  // Stands for "classes.customres." + tag naming a class record.
  tags.SetFallback([](const TMarkupElement& e, const std::string& base) -> std::unique_ptr<FakeResource> {
    // "class" is accepted here although it is registered too: if the fallback were asked first,
    // the Class check below would see Custom.
    if (e.tagName != "page" && e.tagName != "class") return nullptr;
    return std::make_unique<FakeResource>(FakeResource::Custom, e, base);
  });
  EXPECT_EQ(Create("<page name=\"$p\" src=\"p.cmml\"/>")->kind, FakeResource::Custom);
  EXPECT_EQ(Create("<class name=\"A\"/>")->kind, FakeResource::Class);
  EXPECT_EQ(Create("<other/>"), nullptr);
  EXPECT_EQ(log.messages, (std::vector<std::string>{"other: Invalid Tag Name"}));
}

TEST_F(TagDispatch, RegisteringATagAgainReplacesItsKind) {
  tags.Register("class", [](const TMarkupElement& e, const std::string& base) {
    return std::make_unique<FakeResource>(FakeResource::Global, e, base);
  });
  EXPECT_EQ(Create("<class/>")->kind, FakeResource::Global);
  // The tag is gone altogether; the kind registered before the replacement does not come back.
  tags.Unregister("class");
  EXPECT_FALSE(tags.IsRegistered("class"));
  EXPECT_EQ(Create("<class/>"), nullptr);
}

TEST(TagDispatchRegistry, OneProcessWideRegistryPerResourceBase) {
  EXPECT_EQ(&ResourceTags<FakeResource>(), &ResourceTags<FakeResource>());
  // The two registries have different types, so their addresses compare only as void pointers.
  EXPECT_NE(static_cast<void*>(&ResourceTags<FakeResource>()), static_cast<void*>(&ResourceTags<int>()));
}

}  // namespace
}  // namespace mevok
