// What the docs promise: the check for common mistakes in README.md (and
// the same in the man page) flags every bad line of a fixture and nothing
// in the examples; the workflows they name exist; the README's exit
// statuses are the program's; the version reaches CHANGELOG.md and the
// man page.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <set>
#include <string>

#include "files.h"
#include "run.h"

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

// Every workflow the docs tell a reader to run (cmake --workflow
// --preset NAME) is one of CMakePresets.json's.
TEST(Docs, WorkflowsTheyNameExist) {
  const std::string presets = contents(SOURCE_DIR "/CMakePresets.json");
  const size_t workflows = presets.find("\"workflowPresets\"");
  ASSERT_NE(workflows, std::string::npos);
  const std::string run = "--workflow --preset ";
  int named = 0;
  for (const char *doc : {"/README.md", "/CONTRIBUTING.md", "/bench/README.md"}) {
    const std::string d = contents(SOURCE_DIR + std::string(doc));
    ASSERT_NE(d, "") << doc;
    for (size_t i = d.find(run); i != std::string::npos; i = d.find(run, i + 1), named++) {
      const size_t from = i + run.size(), to = d.find_first_not_of("abcdefghijklmnopqrstuvwxyz0123456789-", from);
      const std::string name = d.substr(from, to - from);
      EXPECT_NE(presets.find("\"name\": \"" + name + "\", \"displayName\"", workflows), std::string::npos)
          << doc << " names the workflow " << name;
    }
  }
  EXPECT_GT(named, 5);
}

// The statuses in a table of the section of doc that begins with head.
std::set<int> statuses(const std::string &doc, const std::string &head) {
  std::set<int> got;
  const size_t at = doc.find(head), stop = doc.find("\n## ", at + 1);
  for (size_t i = doc.find("\n| ", at); at != std::string::npos && i < stop; i = doc.find("\n| ", i + 1))
    if (isdigit((unsigned char)doc[i + 3])) got.insert((int)strtol(doc.c_str() + i + 3, nullptr, 10));
  return got;
}

// The README's exit statuses are those the program says (--help) and the
// man page lists, and 141, a closed pipe's SIGPIPE, as a shell shows it;
// each comes as the README says.
TEST(Docs, ExitStatusesAreTheProgramsOwn) {
  const std::string readme = contents(SOURCE_DIR "/README.md"), man = contents(SOURCE_DIR "/docs/pathcount.1");
  EXPECT_EQ(statuses(readme, "\n## Output and exit status\n"), (std::set<int>{0, 1, 2, 141, 255}));
  const std::string help = run("", {"--help"}).out;
  for (const char *said : {"Exit status: 0 with the count; 1 when", "; 2 for an unknown\noption", "; 255 when"})
    EXPECT_NE(help.find(said), std::string::npos) << said;
  std::set<int> listed;
  for (size_t i = man.find(".SH EXIT STATUS"), stop = man.find(".SH ", i + 1); (i = man.find(".TP\n.B ", i + 1)) < stop;)
    listed.insert((int)strtol(man.c_str() + i + 7, nullptr, 10));
  EXPECT_EQ(listed, (std::set<int>{0, 1, 2, 255}));
  EXPECT_EQ(run(diamond).status, 0);
  EXPECT_EQ(run("x").status, 1);
  EXPECT_EQ(run(diamond, {"--stict"}).status, 2);
  if (!crlf_binary()) {  // wine shows no signal as a shell does
    EXPECT_EQ(shell("(sleep 0.2; \"$PATHCOUNT\"; echo $? >&2) | true", diamond), (outcome{"", "141\n", 0}));
  }
}

TEST(Docs, VersionReachesChangelogAndManPage) {
  std::string log = contents(SOURCE_DIR "/CHANGELOG.md");
  EXPECT_NE(log.find("\n## " PROJECT_VERSION " "), std::string::npos) << "CHANGELOG.md has no entry for " PROJECT_VERSION;
  EXPECT_LT(log.find("\n## " PROJECT_VERSION " "), log.find("\n## ", log.find("\n## ") + 1)) << "not the newest entry";
  EXPECT_NE(contents(SOURCE_DIR "/docs/pathcount.1").find("\"pathcount " PROJECT_VERSION "\""), std::string::npos);
}

}  // namespace
