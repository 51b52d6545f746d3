// The project file's text encoding, read from its bytes before it is parsed.
#include <gtest/gtest.h>

#include "resources/project.h"
#include "runtime/text_encoding.h"

namespace mevok {
namespace {

TEST(ProjectEncoding, TheParameterIsFoundInTheRawMarkup) {
  struct Case {
    const char* what;
    const char* markup;
    const char* declared;
  };
  // The declared value comes back as written, so UTF8 keeps its capitals, and an empty string
  // stands for no declaration. In the case with two parameters the first one's empty value wins
  // and the later utf-8 is not looked at.
  const Case cases[] = {
      {"as --new writes it", "<resourcelist name=\"params\">\n <param name=\"textEncoding\" value=\"utf-8\"/>", "utf-8"},
      {"value first, other case", "<PARAM value=\"UTF8\" Name=\"TEXTENCODING\"/>", "UTF8"},
      {"another element naming it is no parameter", "<globalvalue name=\"textEncoding\" value=\"utf-8\"/>", ""},
      {"a parameter whose name only starts so", "<param name=\"textEncodingOld\" value=\"utf-8\"/>", ""},
      {"the first parameter counts", "<param name=\"textEncoding\" value=\"\"/><param name=\"textEncoding\" value=\"utf-8\"/>", ""},
      {"no value", "<param name=\"textEncoding\"/>", ""},
      {"an unclosed value", "<param name=\"textEncoding\" value=\"utf-8/>", ""},
      {"none", "<resourcelist name=\"project\"></resourcelist>", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(DeclaredTextEncoding(c.markup), c.declared) << c.what;
}

TEST(ProjectEncoding, ValuesNameAnEncoding) {
  for (const char* utf8 : {"utf-8", "UTF-8", "utf8"}) EXPECT_EQ(ProjectTextEncoding(utf8), TScriptEncoding::Utf8);
  // Names that are not recognised, such as latin1, fall back to Shift-JIS. The empty string does
  // too, and as that is what DeclaredTextEncoding gives when nothing is declared, such a project
  // is read as Shift-JIS.
  for (const char* sjis : {"", "shift_jis", "Shift-JIS", "cp932", "latin1"})
    EXPECT_EQ(ProjectTextEncoding(sjis), TScriptEncoding::ShiftJis);
}

}  // namespace
}  // namespace mevok
