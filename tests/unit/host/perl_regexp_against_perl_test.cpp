// The regular-expression wrapper against Perl itself: every case of the table
// runs through the wrapper and through perl (tests/data/regexp_oracle.pl), and
// groups, substitutions and pieces must agree. Texts are written in UTF-8 and
// run as Shift-JIS. Cases whose pattern uses lead-byte ranges carry the same
// pattern in Perl's byte notation, since Perl knows no Shift-JIS.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "host/perl_regexp.h"
#include "runtime/sjis.h"

// Turns the whole case table into tab-separated lines, hands them to a single perl process through
// files, and pairs each answer line with its case by position and index. Each case then runs
// through a fresh wrapper, and both results are reduced to one text form before they are compared.
// Patterns, targets and result texts travel as hex, so tabs, line breaks and Shift-JIS bytes
// cannot disturb the line format.
extern char** environ;

namespace mevok {
namespace {

// Rows give only as many fields as they need; the last two fall back to their defaults. Pattern
// and target are converted to Shift-JIS when the case runs, not here.
struct TCase {
  const char* op;  // "match", "subst" or "split"
  const char* pattern;
  const char* target;
  // Only "split" hands this to the wrapper. In Perl, 0 drops trailing empty pieces, a negative
  // value keeps them and a positive one caps the number of pieces: "a,b,c,d" with 2 gives "a" and
  // "b,c,d".
  int limit = 0;
  // When null, Perl gets the Shift-JIS form of `pattern` in "char" mode; otherwise it gets this
  // text as it stands in "byte" mode.
  const char* perlBytes = nullptr;  // the pattern for Perl on raw bytes
};

// One Shift-JIS double-byte character, as Perl's byte patterns spell it.
#define DBC "(?:[\\x81-\\x9f\\xe0-\\xfc][\\x40-\\x7e\\x80-\\xfc])"

// A row's position is its index in the exchange with Perl, so rows can be added or moved freely as
// long as nothing else refers to them by number.
const TCase kCases[] = {
    // Matches and groups, ASCII.
    {"match", R"(/b(c+)d/)", "abcccde"},
    {"match", R"(/^(a)(b*)(x)/)", "ax"},
    {"match", R"(/(\d+)-(\d+)/)", "tel 03-1234"},
    {"match", R"(/^\s*(\w+)\s*=\s*(.*)$/)", " key = some value"},
    {"match", R"(/ABC/i)", "xabcx"},
    {"match", R"(/c$/)", "abc\n"},
    {"match", R"(/^b/)", "a\nb"},
    {"match", R"(/^b/m)", "a\nb"},
    {"match", R"(/a.c/)", "a\nc"},
    {"match", R"(/a.c/s)", "a\nc"},
    {"match", R"(/x/)", "abc"},
    {"match", R"(/(a|b)+/)", "ccabab"},
    {"match", R"(/\.\/\%\<\_/)", "x./%<_y"},
    {"match", R"(/[^a-c]+/)", "abcdefabc"},
    {"match", R"(/\W+/)", "ab, cd"},
    {"match", R"(/(?:x)(y)?z/)", "xz"},
    {"match", R"(m#a/(b)#)", "xa/b"},
    {"match", R"(/ a b # spaced /x)", "ab"},
    // Double-byte characters count as one; 表 and ソ end in the byte of '\'.
    {"match", R"(/漢(字)/)", "これは漢字です"},
    {"match", R"(/^(.)(.)/)", "表示abc"},
    {"match", R"(/ソ+/)", "アソソソ"},
    {"match", R"(/[あ-ん]+/)", "カタカナとひらがな"},
    {"match", R"(/\w+/)", "漢字abc_1"},
    {"match", R"(/(\d+)円/)", "価格は100円です"},
    {"match", R"(/ｱ(ｲ)/)", "ｱｲｳ"},
    {"match", R"(/a.b/)", "a表b"},
    {"match", R"(/[^表]+$/)", "表ソ示"},
    {"match", R"(/ア/i)", "ヂア"},  // 83 61 and 83 41: a trail byte is no letter
    {"match", R"(/(?<n>a)(b)/)", "ab"},
    // Substitution.
    {"subst", R"(s/a/b/)", "banana"},
    {"subst", R"(s/a/b/g)", "banana"},
    {"subst", R"(s/(\w+) (\w+)/$2 $1/)", "hello world"},
    {"subst", R"(s/o/[$&]/g)", "foo boo"},
    {"subst", R"(s/,/\t/g)", "a,b,c"},
    {"subst", R"(s/x/\n/)", "axb"},
    {"subst", R"(s/\\/\//g)", R"(a\b\c)"},
    {"subst", R"(s/ /\\/g)", "a b c"},
    {"subst", R"(s/b/\$&/)", "abc"},
    {"subst", R"(s/\$/USD /)", "cost $5"},
    {"subst", R"(s/z/y/)", "abc"},
    {"subst", R"(s/x*/-/g)", "abc"},
    {"subst", R"(s/x*/-/g)", "xab"},
    {"subst", R"(s/a*/-/g)", "baaac"},
    {"subst", R"(s/x*?/-/g)", "axxb"},
    {"subst", R"(s/^\s+|\s+$//g)", "  trim me  "},
    {"subst", R"(s/(\w)(\w*)/\u$1\L$2/g)", "hELLO wORLD"},
    {"subst", R"(s/(\w+)/\U$1\E!/)", "shout it"},
    {"subst", R"(s/(a)|b/[$1]/g)", "ab"},
    {"subst", R"(s/$/!/)", "abc\n"},
    {"subst", R"(s/^/> /mg)", "a\nb"},
    {"subst", R"(s/\d+/$&$&/)", "x12y"},
    {"subst", R"(s/(?<=a)/-/g)", "aaa"},
    {"subst", R"(s/\b/|/g)", "ab cd"},
    {"subst", R"(s/\x41/\x42\x43/g)", "AxA"},
    {"subst", R"(s/(\d)(\d)/\2\1/g)", "1234"},
    {"subst", R"(s/(b)/${1}0/)", "abc"},
    {"subst", R"(s/.\/(.)/$`|$'/)", "ab/cd"},
    {"subst", R"(s/\.[^.]*$//)", "file.tar.gz"},
    {"subst", R"(s/表/裏/g)", "表と表"},
    {"subst", R"(s/(.)/<$1>/g)", "あaソ"},
    {"subst", R"(s/ソ/\\/)", "アソ"},
    {"subst", R"(s#/#表#g)", "a/b"},
    // Split.
    {"split", R"(/,/)", "a,b,,c,,", 0},
    {"split", R"(/,/)", "a,b,,c,,", -1},
    {"split", R"(/,/)", "a,b,c,d", 2},
    {"split", R"(/,/)", "a,b,c", 1},
    {"split", R"(/,/)", "a,b,", 5},
    {"split", R"(/,/)", ",a,b", 0},
    {"split", R"(/,/)", "", 0},
    {"split", R"(//)", "abc", 0},
    {"split", R"(//)", "abc", 2},
    {"split", R"(//)", "あいう", 0},
    {"split", R"(/(,)/)", "a,b", 0},
    {"split", R"(/(-)|(\+)/)", "1-2+3", 0},
    {"split", R"(/x*/)", "axxb", 0},
    {"split", R"(/\s+/)", " a b  c ", 0},
    {"split", R"(/\\/)", R"(表示\ファイル\ソ)", 0},
    {"split", R"(/^/)", "a\nb\nc", 0},
    {"split", R"(/b/)", "abc", 0},
    {"split", R"(/ソ/)", "アソイソウ", 0},
    {"split", R"(/,/)", ",,,", 0},
    {"split", R"(/,/)", ",,,", -1},
    // Byte ranges of lead bytes stand for the double-byte characters with those leads.
    {"match", R"(/^([\x80-\x9f\xe0-\xff]+)/)", "漢字abc", 0, "/^(" DBC "+)/"},
    {"match", R"(/([a-z_\x80-\x9f\xe0-\xff][\w\x80-\x9f\xe0-\xff]*)/)", "=変数x1 ", 0,
     "/((?:[a-z_]|" DBC ")(?:\\w|" DBC ")*)/"},
    {"match", R"(/^[^\x80-\x9f\xe0-\xff]+/)", "ｱｲabc漢字", 0, "/^[\\x00-\\x80\\xa0-\\xdf\\xfd-\\xff]+/"},
    {"subst", R"(s/[\x80-\x9f\xe0-\xff]/*/g)", "aあbい", 0, "s/" DBC "/*/g"},
    {"split", R"(/[\x80-\x9f]/)", "aあbカc", 0, "/[\\x81-\\x9f][\\x40-\\x7e\\x80-\\xfc]/"},
    {"match", R"(/[\x82]+/)", "アあい", 0, "/(?:\\x82[\\x40-\\x7e\\x80-\\xfc])+/"},
    {"match", R"(/(\x83)/)", "あア", 0, "/(\\x83[\\x40-\\x7e\\x80-\\xfc])/"},
    {"match", R"(/\x82\xa0(.)/)", "xあい", 0, "/\\x82\\xa0(" DBC "|[\\x00-\\x7f\\xa0-\\xdf])/"},
    {"match", R"(/[\x20-\xff]+/)", "a ｱ表", 0, "/(?:[\\x20-\\x7f\\xa0-\\xdf]|" DBC ")+/"},
};

std::string Hex(std::string_view s) {
  static const char kDigits[] = "0123456789abcdef";
  std::string out;
  // The unsigned type matters: as a signed char, 0x83 would be negative and the shift would index
  // before the digit table. Here it gives '8' and '3'.
  for (unsigned char c : s) {
    out += kDigits[c >> 4];
    out += kDigits[c & 15];
  }
  return out;
}

// Keeps empty fields, because an empty group or piece is a result of its own. An empty line gives
// no fields at all.
std::vector<std::string> SplitTabs(const std::string& line) {
  std::vector<std::string> fields;
  std::stringstream in(line);
  std::string field;
  while (std::getline(in, field, '\t')) fields.push_back(field);
  // getline reports nothing after a final tab, so the last empty field is added by hand: "3\t"
  // becomes {"3", ""}.
  if (!line.empty() && line.back() == '\t') fields.emplace_back();
  return fields;
}

// Runs the oracle on the cases and gives its output line for each case.
std::vector<std::string> RunPerl(const std::vector<std::string>& inputLines) {
  namespace fs = std::filesystem;
  // The process id keeps test processes running at the same time out of each other's files.
  fs::path dir = fs::temp_directory_path() / ("mevok_regexp_" + std::to_string(getpid()));
  fs::create_directories(dir);
  fs::path input = dir / "cases.txt", output = dir / "results.txt";
  {
    // The inner block closes the stream, so everything is on disk before perl opens the file.
    std::ofstream out(input, std::ios::binary);
    for (const std::string& line : inputLines) out << line << '\n';
  }
  std::string script = std::string(MEVOK_TEST_DATA) + "/regexp_oracle.pl";
  std::string inputPath = input.string(), outputPath = output.string();
  // The list must end in a null pointer, and the strings it points into must outlive the spawn
  // call. The cast only satisfies the parameter type.
  char* argv[] = {const_cast<char*>("perl"), script.data(), inputPath.data(), nullptr};

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // The child opens its standard output directly on the result file, so there is no pipe to drain
  // while perl runs.
  posix_spawn_file_actions_addopen(&actions, 1, outputPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  pid_t pid;
  // Looks perl up in PATH and returns an error number instead of setting errno. `pid` is
  // meaningful only when that number is 0.
  int rc = posix_spawnp(&pid, "perl", &actions, nullptr, argv, environ);
  posix_spawn_file_actions_destroy(&actions);
  std::vector<std::string> lines;
  if (rc == 0) {
    int status = 0;
    // The result file is complete only once perl has ended, so it must not be read before this.
    waitpid(pid, &status, 0);
    // ASSERT macros cannot be used in a function that returns a value. The failure is recorded and
    // the caller's check of the line count ends the test if lines are lacking.
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "perl failed";
    std::ifstream in(output, std::ios::binary);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
  } else {
    ADD_FAILURE() << "cannot start perl";
  }
  fs::remove_all(dir);
  return lines;
}

// What the wrapper gives, in the oracle's format; match groups are read the
// wrapper's way: up to the first empty one.
std::string WrapperResult(const TCase& c, const std::string& pattern, const std::string& target) {
  // A new instance per case, so no group or mode of an earlier case can show through.
  TPerlRegExp re;
  std::string out;
  std::string op = c.op;
  if (op == "match") {
    if (!re.Match(pattern, target)) return "0\t-1\t-1";
    out = "1\t" + std::to_string(re.MatchStart()) + "\t" + std::to_string(re.MatchEnd());
    int count = re.Count();
    // The bound includes `count`, since the wrapper's count is the index of the first empty group.
    // For /^(a)(b*)(x)/ on "ax" it is 2: the whole match, "a" and the empty group are printed, and
    // "x" is not.
    for (int i = 0; i <= count; ++i) {
      try {
        out += "\t" + Hex(re.Strings(i));
      } catch (const ERegExpError&) {
        break;  // every group matched text: there is no group `count`
      }
    }
    // One past the count is refused in both situations, whether an empty group ended the list or
    // every group matched.
    EXPECT_THROW(re.Strings(count + 1), ERegExpError);
  } else if (op == "subst") {
    std::string text = target;
    // The text is changed in place and the return value is the number of replacements, so both are
    // compared.
    int count = re.Subst(pattern, text);
    out = std::to_string(count) + "\t" + Hex(text);
  } else {
    re.Split(pattern, target, c.limit);
    for (int i = 0; i < re.Count(); ++i) out += (i ? "\t" : "") + Hex(re.Strings(i));
  }
  return out;
}

// Perl's result cut down to what the wrapper shows.
std::string ExpectedResult(const TCase& c, const std::vector<std::string>& fields) {
  std::string out;
  // Field 0 is the index, 1 the match flag, 2 and 3 the start and end, and from 4 on come the
  // whole match and the groups.
  if (std::string(c.op) == "match" && fields.size() > 1 && fields[1] == "1") {
    out = "1\t" + fields[2] + "\t" + fields[3];
    for (size_t g = 4; g < fields.size(); ++g) {
      // Perl tells an unset group, "-", from an empty one; the wrapper shows both as empty text.
      std::string group = fields[g] == "-" ? "" : fields[g];
      out += "\t" + group;
      // Stops behind the first empty group, as the wrapper does: "xz" under /(?:x)(y)?z/ ends
      // after the whole match and one empty field.
      if (group.empty()) break;
    }
    return out;
  }
  // Failed matches, substitutions and splits need no reduction; only the index is dropped.
  for (size_t i = 1; i < fields.size(); ++i) out += (i > 1 ? "\t" : "") + fields[i];
  return out;
}

TEST(PerlRegExpAgainstPerl, AgreesWithPerlOnEveryCase) {
  std::vector<std::string> input;
  for (size_t i = 0; i < std::size(kCases); ++i) {
    const TCase& c = kCases[i];
    std::string perlPattern = c.perlBytes ? c.perlBytes : Sjis(c.pattern);
    // The field order is the oracle's input format: index, operation, mode, pattern, target,
    // limit. A change here needs the same change in the script.
    input.push_back(std::to_string(i) + "\t" + c.op + "\t" + (c.perlBytes ? "byte" : "char") + "\t" +
                    Hex(perlPattern) + "\t" + Hex(Sjis(c.target)) + "\t" + std::to_string(c.limit));
  }
  std::vector<std::string> perl = RunPerl(input);
  // Must stop the test, because the loop below indexes `perl` by case number.
  ASSERT_EQ(perl.size(), std::size(kCases));
  for (size_t i = 0; i < std::size(kCases); ++i) {
    const TCase& c = kCases[i];
    SCOPED_TRACE(std::string(c.op) + " " + c.pattern + " on \"" + c.target + "\" limit " +
                 std::to_string(c.limit));
    std::vector<std::string> fields = SplitTabs(perl[i]);
    ASSERT_FALSE(fields.empty());
    // Catches a lost or extra output line before results of different cases are compared.
    ASSERT_EQ(fields[0], std::to_string(i));
    std::string ours;
    // An exception becomes the result text, so the case fails with its message and the remaining
    // cases still run.
    try {
      ours = WrapperResult(c, Sjis(c.pattern), Sjis(c.target));
    } catch (const ERegExpError& e) {
      ours = std::string("error: ") + e.what();
    }
    EXPECT_EQ(ours, ExpectedResult(c, fields));
  }
}

}  // namespace
}  // namespace mevok
