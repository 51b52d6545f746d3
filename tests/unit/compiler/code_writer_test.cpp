// The code writer: buffer growth and patching, the words and symbol records of
// every write operation, the string layout, operator choice and the decoding
// of string constants.
#include "compiler/code_writer.h"

#include <gtest/gtest.h>

#include "runtime/text_encoding.h"

#include <stdexcept>
#include <string>
#include <vector>

#include "assembler.h"
#include "compiler_test_support.h"
#include "mini_kernel.h"
#include "runtime/names.h"
#include "runtime/opcodes.h"

namespace mevok::test {
namespace {

TEST(ProgWriter, GrowsByDoublingAndFinishesAtTheExactLength) {
  TCodeWriter w(nullptr);
  EXPECT_EQ(w.Capacity(), 256);
  EXPECT_EQ(w.Position(), 0);
  EXPECT_EQ(w.End(), 0);
  std::vector<int32_t> capacityAfterWord;
  for (uint32_t i = 0; i < 150; ++i) {  // 600 bytes
    w.WriteWord(i * 0x01010101u);
    capacityAfterWord.push_back(w.Capacity());
  }
  EXPECT_EQ(capacityAfterWord[63], 256);    // 256 bytes written: still fits
  EXPECT_EQ(capacityAfterWord[64], 512);    // byte 257 doubles it
  EXPECT_EQ(capacityAfterWord[127], 512);   // 512 bytes
  EXPECT_EQ(capacityAfterWord[128], 1024);  // byte 513 doubles again
  // Patching an early word neither moves the end nor grows the buffer.
  w.SeekTo(8);
  w.WriteWord(0xCAFEF00D);
  EXPECT_EQ(w.Position(), 12);
  EXPECT_EQ(w.End(), 600);
  w.SeekEnd();
  EXPECT_EQ(w.Position(), 600);

  std::unique_ptr<TCodeBlock> info = w.Finish();
  ASSERT_EQ(info->Length(), 600);
  std::vector<uint32_t> words = Words(*info);
  for (uint32_t i = 0; i < 150; ++i) EXPECT_EQ(words[i], i == 2 ? 0xCAFEF00Du : i * 0x01010101u) << i;
}

TEST(ProgWriter, SeekToStaysInsideTheWrittenCode) {
  TCodeWriter w(nullptr);
  w.WritePop();
  EXPECT_THROW(w.SeekTo(8), std::out_of_range);
  EXPECT_THROW(w.SeekTo(-4), std::out_of_range);
  w.SeekTo(4);  // the end itself is allowed
  EXPECT_EQ(w.Position(), 4);
}

TEST(ProgWriter, ForwardJumpIsPatchedInPlace) {
  TCodeWriter w(nullptr);
  w.WritePushInt(1);
  int32_t jump = w.Position();
  w.WriteJumpZero(0);
  w.WritePushThis();
  w.WritePop();
  int32_t target = w.Position();
  w.SeekTo(jump);
  w.WriteJumpZero(target - jump);
  w.SeekEnd();
  w.WriteHalt();
  TAsm expected;
  auto end = expected.NewLabel();
  expected.PushInt(1).Jump(Op_JumpZero, end).Op(Op_PushThis).Op(Op_Pop).Bind(end).Op(Op_Halt);
  EXPECT_EQ(Words(*w.Finish()), Words(*expected.Build()));
}

// Every write operation against the assembler's spelling of the same
// instructions, and the symbol records they leave, grouped by op and text.
TEST(ProgWriter, WriteOperationsAndTheirSymbolRecords) {
  TMiniKernel k;
  TNativeFunction* native = k.AddNative(k.object, "nat", nullptr);
  TClassRecord* cls = k.object;
  TCodeWriter w(cls);
  w.WritePoint(17);                       // 0: no code
  w.WritePush(TValue::Null(), "");        // 0
  w.WritePushInt(-5);                     // 12
  w.WritePushFloat(1.5f);                 // 24
  w.WritePush(TValue::Ref(&k.object->classValue), "$g");  // 36
  w.WritePushThis();                      // 48
  w.WriteSMember(3, "x");                 // 52
  w.WriteDMember("x");                    // 60
  w.WriteLocal(2);                        // 72
  w.WriteArg(1);                          // 80
  w.WritePoint(40);                       // 88
  w.WriteDCall("go", 2);                  // 88
  w.WriteSCall(4, 0, "go");               // 104
  w.WriteSuperCall(native, 1, "constructor");  // 116
  w.WriteNativeCall(native, 3, "nat");    // 128
  w.WriteConstructor(k.array, 0);         // 140
  w.WriteIs(k.array);                     // 152
  w.WriteDMember("x");                    // 160: joins the first "x" of op 5
  w.WriteDMember("X");                    // 172: texts group case-sensitively
  w.WriteNot();                           // 184
  w.WriteNeg();
  w.WriteDeref();
  w.WriteJump(-8);
  w.WriteJumpZero(8);
  w.WriteJumpAnd(16);
  w.WriteJumpOr(24);
  w.WriteDoForIn(32);
  w.WriteInitForIn();
  w.WriteClearForIn();
  w.WriteRet();
  w.WritePop();
  w.WriteHalt();
  std::unique_ptr<TCodeBlock> info = w.Finish();
  EXPECT_EQ(info->owner, cls);

  TAsm a;
  a.PushNull().PushInt(-5).PushFloat(1.5f).GlobalRef(&k.object->classValue).Op(Op_PushThis);
  a.Op(Op_SMemberValPtr, {3}).Member(Intern("x")).Local(2).Arg(1).DCall(2, Intern("go")).SCall(0, 4);
  a.SuperCall(1, native).NativeCall(3, native).New(0, k.array).Op(Op_Is, {ToRef(k.array)});
  a.Member(Intern("x")).Member(Intern("X")).Op(Op_Not).Op(Op_Neg).Op(Op_Deref);
  a.Op(Op_Jump, {static_cast<uint32_t>(-8)}).Op(Op_JumpZero, {8}).Op(Op_Jump_And, {16}).Op(Op_Jump_Or, {24});
  a.Op(Op_DoForIn, {32}).Op(Op_InitForIn).Op(Op_ClearForIn).Op(Op_Ret).Op(Op_Pop).Op(Op_Halt);
  EXPECT_EQ(Words(*info), Words(*a.Build()));

  struct Group {
    int32_t op;
    std::string text;
    std::vector<int32_t> offsets;
  };
  const std::vector<Group> groups = {
      {Op_Push, "", {0, 12, 24}},  // constants: an empty text
      {Op_Push, "$g", {36}},
      {Op_SMemberValPtr, "x", {52}},
      {Op_DMemberValPtr, "x", {60, 160}},
      {Op_DCall, "go", {88}},
      {Op_SCall, "go", {104}},
      {Op_SuperCall, "constructor", {116}},
      {Op_NativeCall, "nat", {128}},
      {Op_Constructor, "classes.Array", {140}},
      {Op_Is, "classes.Array", {152}},
      {Op_DMemberValPtr, "X", {172}},
  };
  ASSERT_EQ(info->symbols.size(), groups.size());
  for (std::size_t i = 0; i < groups.size(); ++i) {
    EXPECT_EQ(info->symbols[i].op, groups[i].op) << i;
    EXPECT_EQ(info->symbols[i].text, groups[i].text) << i;
    EXPECT_EQ(info->symbols[i].offsets, groups[i].offsets) << i;
  }
  ASSERT_EQ(info->points.size(), 2u);
  EXPECT_EQ(info->points[0].text, "17");
  EXPECT_EQ(info->points[0].offset, 0);
  EXPECT_EQ(info->points[1].text, "40");
  EXPECT_EQ(info->points[1].offset, 88);
}

TEST(ProgWriter, FinishLeavesAnEmptyWriter) {
  TCodeWriter w(nullptr);
  w.WriteDMember("a");
  w.WriteHalt();
  EXPECT_EQ(w.Finish()->symbols.size(), 1u);
  EXPECT_EQ(w.End(), 0);
  w.WriteHalt();
  std::unique_ptr<TCodeBlock> second = w.Finish();
  EXPECT_EQ(second->Length(), 4);
  EXPECT_TRUE(second->symbols.empty());
}

TEST(ProgWriter, WritePushRefusesAnObjectBeforeWritingAnything) {
  TMarkedMessages messages;
  TMiniKernel k;
  TScriptObject* o = k.object->NewInstance();
  TCodeWriter w(nullptr);
  try {
    w.WritePush(TValue::Object(o), "o");
    FAIL() << "an object constant was written";
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(), "<WritePush Error>");
  }
  EXPECT_EQ(w.End(), 0);
  EXPECT_TRUE(w.Finish()->symbols.empty());
}

TEST(ProgWriter, PushStringLayout) {
  struct Row {
    std::string text;
    int32_t length;  // L
  };
  const Row rows[] = {{"", 4}, {"abc", 4}, {"abcd", 8}, {"abcdefg", 8}, {"abcdefgh", 12}};
  for (const Row& row : rows) {
    TCodeWriter w(nullptr);
    w.WritePushString(row.text);
    ASSERT_EQ(w.End(), 8 + row.length) << row.text;
    std::unique_ptr<TCodeBlock> info = w.Finish();
    const uint8_t* bytes = info->Start();
    EXPECT_EQ(info->Code()[0], static_cast<uint32_t>(Op_PushString));
    EXPECT_EQ(static_cast<int32_t>(info->Code()[1]), row.length);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(bytes + 8), row.text.size()), row.text);
    for (int32_t i = static_cast<int32_t>(row.text.size()); i < row.length; ++i)
      EXPECT_EQ(bytes[8 + i], 0) << row.text << " byte " << i;
    EXPECT_EQ(InstructionLength(info->Code()), 8 + row.length);
  }
}

TEST(ProgWriter, OperatorTokens) {
  struct Row {
    const char* token;
    TOpcode op;
  };
  const Row rows[] = {{"+", Op_Add},  {"+=", Op_AddSubst}, {"++", Op_AddSubst}, {"-", Op_Sub},
                      {"-=", Op_SubSubst}, {"--", Op_SubSubst}, {"*", Op_Mul},  {"/", Op_Div},
                      {"%", Op_Mod},  {"<", Op_LT},        {"<=", Op_LTE},      {">", Op_GT},
                      {">=", Op_GTE}, {"=", Op_Subst},     {"==", Op_EQ},       {"!=", Op_NEQ},
                      {"&", Op_And},  {"|", Op_Or}};
  for (const Row& row : rows) {
    TCodeWriter w(nullptr);
    w.WriteOperator(row.token);
    std::unique_ptr<TCodeBlock> info = w.Finish();
    ASSERT_EQ(info->Length(), 4) << row.token;
    EXPECT_EQ(info->Code()[0], static_cast<uint32_t>(row.op)) << row.token;
  }
  TCodeWriter w(nullptr);
  EXPECT_THROW(w.WriteOperator("?"), std::runtime_error);
  EXPECT_THROW(w.WriteOperator(""), std::runtime_error);
  EXPECT_EQ(w.End(), 0);
}

TEST(ProgWriter, StringConstantDecoding) {
  struct Row {
    std::string body;  // the token without its quotes
    std::string decoded;
  };
  const Row rows[] = {
      {"", ""},
      {"plain", "plain"},
      {"a\\nb", "a\nb"},
      {"\\r\\t\\n", "\r\t\n"},
      {"\\\"q\\\"", "\"q\""},
      {"back\\\\slash", "back\\slash"},
      {"\\x\\%", "x%"},  // any other escaped character is itself
      {"\\\\n", "\\n"},  // an escaped backslash does not escape the n
      // The trail byte 5C of a double-byte character is no escape ("ソ" is 83 5C).
      {"\x83\\n", "\x83\\n"},
      // A backslash before a double-byte character gives that character.
      {"\\\x83\\x", "\x83\\x"},
      // 0x80 counts as a lead byte, so its 5C trail byte is kept.
      {"\x80\\", "\x80\\"},
      // After a complete double-byte character escapes work again.
      {"\x82\xA0\\t", "\x82\xA0\t"},
      // Single-byte katakana (A1-DF) are not lead bytes.
      {"\xB1\\n", "\xB1\n"},
  };
  for (const Row& row : rows) EXPECT_EQ(DecodeStringConstant(row.body), row.decoded) << row.body;
}

// In a UTF-8 project no byte of a character is a backslash: an escape right
// after any character works (9E, the last byte of 語, is a Shift-JIS lead byte).
TEST(CodeWriter, Utf8StringConstantsEscapeAfterEveryCharacter) {
  struct Row {
    std::string body, decoded;
  };
  gRuntime.scriptEncoding = TScriptEncoding::Utf8;
  const Row rows[] = {
      {"語\\n", "語\n"},
      {"語\\\"☃\\\"", "語\"☃\""},
      {"\\é😀\\t", "é😀\t"},
  };
  for (const Row& row : rows) EXPECT_EQ(DecodeStringConstant(row.body), row.decoded) << row.body;
  gRuntime.scriptEncoding = TScriptEncoding::ShiftJis;
}

}  // namespace
}  // namespace mevok::test
