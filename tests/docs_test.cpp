// What the docs promise: the check for common mistakes in README.md (and
// the same in the man page) flags every bad line of a fixture and nothing
// in the examples; the version reaches CHANGELOG.md and the man page.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "files.h"

namespace {

// The file at path, or "" where it cannot be read.
std::string contents(const std::string &path) {
  std::string s;
  return readfile(path, s) ? s : "";
}

// The README's one-line check, as a user would paste it.
std::string check() {
  std::string r = contents(SOURCE_DIR "/README.md");
  size_t at = r.find("\n    awk '");
  if (at == std::string::npos) return "";
  return r.substr(at + 5, r.find('\n', at + 1) - at - 5);
}

// What the check prints for the file at path.
std::string flags(const std::string &path) {
  std::string cmd = check();
  size_t name = cmd.rfind(" graph.txt");
  if (name == std::string::npos) return "no graph.txt in the check: " + cmd;
  cmd.erase(name);
  cmd += " '" + path + "' 2>&1";
  FILE *p = popen(cmd.c_str(), "r");  // NOLINT(cert-env33-c): the check is a shell command, run as a user would
  std::string out;
  char b[4096];
  for (size_t k; p && (k = fread(b, 1, sizeof b, p)) > 0;) out.append(b, k);
  if (p) pclose(p);
  return out;
}

TEST(Docs, CheckFlagsEveryBadLineAndNothingElse) {
  // Lines 3 to 9 break a rule each: a trailing space, a tab, a blank
  // line, a count that is not the successors', a successor 0, a node
  // listing itself, a number that wraps; the last line, with CR LF, is
  // fine, but one node line is missing.
  EXPECT_EQ(flags(SOURCE_DIR "/tests/mistakes.txt"),
            "3: 1 4 \n4: 1\t4\n5: \n6: 2 5\n7: 1 0\n8: 1 7\n9: 1 4294967298\nonly 9 node lines for 10 nodes\n");
  for (const char *ok : {"diamond.txt", "lattice.txt", "crlf.txt"})
    EXPECT_EQ(flags(std::string(SOURCE_DIR "/examples/") + ok), "") << ok;
  EXPECT_EQ(flags("/dev/null"), "");  // an empty file has no node line to flag
}

TEST(Docs, ManPageNamesTheOptions) {
  std::string man = contents(SOURCE_DIR "/docs/pathcount.1");
  for (const char *option : {".B \\-\\-strict\n", ".BR \\-h \", \" \\-\\-help\n", ".B \\-\\-version\n"})
    EXPECT_NE(man.find(std::string(".TP\n") + option), std::string::npos) << option;
}

TEST(Docs, ManPageHasTheSameCheck) {
  std::string man = contents(SOURCE_DIR "/docs/pathcount.1"), plain;
  for (size_t i = 0; i < man.size(); i++) {  // roff: \e is a backslash, \- a minus
    if (man[i] == '\\' && i + 1 < man.size() && (man[i + 1] == 'e' || man[i + 1] == '-')) {
      plain += man[++i] == 'e' ? '\\' : '-';
      continue;
    }
    plain += man[i];
  }
  std::string line = check();
  ASSERT_NE(line, "");
  line.insert(line.begin(), '\n');
  line += '\n';
  EXPECT_NE(plain.find(line), std::string::npos);
}

TEST(Docs, VersionReachesChangelogAndManPage) {
  std::string log = contents(SOURCE_DIR "/CHANGELOG.md");
  EXPECT_NE(log.find("\n## " PROJECT_VERSION " "), std::string::npos) << "CHANGELOG.md has no entry for " PROJECT_VERSION;
  EXPECT_LT(log.find("\n## " PROJECT_VERSION " "), log.find("\n## ", log.find("\n## ") + 1)) << "not the newest entry";
  EXPECT_NE(contents(SOURCE_DIR "/docs/pathcount.1").find("\"pathcount " PROJECT_VERSION "\""), std::string::npos);
}

}  // namespace
