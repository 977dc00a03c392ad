// explain: pathcount's refusals, warnings and notes (explain.h). Each is
// built in one message (begin starts it, say appends) and written as one
// line on stderr; a refusal then ends the run. They read the program's
// state through its one view (state()), and the input beyond what was
// read only through the reading section's helpers.
#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "bytes.h"
#include "crew.h"
#include "explain.h"
#include "sysio.h"

static const int AFTER = 4096;  // bytes after the node lines that a refusal looks at for more lines

// The state the explanations read, each name as the program's own.
static const view &seen = state();
static const textin &tin = seen.tin;
static const int &ntext = seen.ntext, &c = seen.c, &c1 = seen.c1, &mismatch = seen.mismatch;
static const reading &rd = seen.rd;
static const char (&head)[HEAD] = seen.head;
static const countreading &ct = seen.ct;
static const cyclemet &cycle = seen.cycle;

// The text, read-only: input[0, ntext] the node-line text, its sentinel
// at ntext, then what was read after it, up to rd.have.
static const char *text() { return seen.input; }

// The graph store, read-only.
static const store *graph() { return seen.g; }

/***
 *** Messages.
 ***/

static struct {
  char text[1024];
  size_t n;                  // bytes of it; text[n] is 0
} msg;                       // the message being built: begin starts it, say appends
static const char CHANGED[] = "the file changed while it was read";  // why a file's text cannot be trusted
static struct {
  char text[128];
  size_t n;
} cut;                       // the refusal of a changed file, whole, for the fault handler of a mapped one to write

// Starts a message: the one place that clears msg.
COLD static void begin() {
  msg.n = 0;
  msg.text[0] = 0;
}

// Appends to the message being written; what does not fit is cut.
COLD __attribute__((format(printf, 1, 0))) static void vsay(const char *fmt, va_list ap) {
  // NOLINTNEXTLINE(clang-analyzer-valist.Uninitialized): both callers va_start ap first; the analyzer loses it in fail
  int k = vsnprintf(msg.text + msg.n, sizeof msg.text - msg.n, fmt, ap);
  if (k > 0) msg.n = msg.n + (size_t)k < sizeof msg.text ? msg.n + (size_t)k : sizeof msg.text - 1;
}

// vsay with the arguments given.
COLD __attribute__((format(printf, 1, 2))) static void say(const char *fmt, ...) {
  va_list ap;
  va_start(ap, fmt);
  vsay(fmt, ap);
  va_end(ap);
}

// Appends the n bytes at b in double quotes, bytes outside printable
// ASCII as \t, \r, \n or \xhh; more than 24 bytes are cut to 20 and "..."
// (head holds 25 for that).
COLD static void sayquoted(const char *b, int n) {
  say("\"");
  for (int i = 0; i < n && i < (n > 24 ? 20 : 24); i++) {
    unsigned char x = (unsigned char)b[i];
    if (x == '"' || x == '\\') say("\\%c", x);
    else if (x == '\t') say("\\t");
    else if (x == '\r') say("\\r");
    else if (x == '\n') say("\\n");
    else if (x == 0) say(i + 1 < n && is_digit(b[i + 1]) ? "\\000" : "\\0");  // never read as one with a digit after it
    else if (x < 0x20 || x > 0x7e) say("\\x%02x", x);
    else say("%c", x);
  }
  say(n > 24 ? "...\"" : "\"");
}

// Says what the input shows of its encoding and its line ends, when
// they are not those of plain text, and what to do: a UTF-8 byte order
// mark, UTF-16 (a byte order mark, or a NUL byte next to the first
// digit: after it in little-endian text, before it in big-endian),
// carriage returns that stand alone in the text used (so that what was
// read past it, which the pieces the input came in decide, changes
// nothing). Each is said with "; " before it but the first.
COLD static void saytext() {
  const unsigned char *h = (const unsigned char *)head;
  int d = 0;  // the first digit
  while (d < ct.nhead && !is_digit(head[d])) d++;
  const char *sep = "";
  if (ct.nhead >= 3 && h[0] == 0xef && h[1] == 0xbb && h[2] == 0xbf)
    say("the input begins with a UTF-8 byte order mark: save it as plain text without one"
        " (ASCII, or UTF-8 without BOM)"), sep = "; ";
  else if ((ct.nhead >= 2 && h[0] == 0xfe && h[1] == 0xff) || (d > 0 && d < ct.nhead && h[d - 1] == 0))
    say("the input looks like UTF-16 big-endian text: save it as plain text, ASCII or UTF-8"), sep = "; ";
  else if ((ct.nhead >= 2 && h[0] == 0xff && h[1] == 0xfe) || (d + 1 < ct.nhead && h[d + 1] == 0))
    say("the input looks like UTF-16 text (as PowerShell's > writes it): save it as plain text,"
        " ASCII or UTF-8 (Out-File -Encoding ascii)"), sep = "; ";
  const long long used = ct.spent + ntext;  // bytes of input read in any case by now (ntext 0 before the node lines end)
  if (tin.lone >= 0 && tin.lone < used)
    say("%sthe input has carriage returns without a line feed after them (old Mac line ends), and such a"
        " carriage return ends no line, so the text on its two sides is read as one: save it with LF or"
        " CR LF line ends", sep);
}

// Composes "pathcount: ", kind and the message as one line into b, cap
// bytes at most; returns the line's bytes.
COLD static size_t compose(const char *kind, char *b, size_t cap) {
  int k = snprintf(b, cap, "pathcount: %s%s%s", kind, msg.text, io_eol);
  return k < 0 ? 0 : (size_t)k < cap ? (size_t)k : cap - 1;
}

// Writes "pathcount: ", kind and the message on stderr as one line. A
// failed write there has nowhere to be told: the exit status still says
// what happened.
COLD static void tell(const char *kind) {
  char b[sizeof msg.text + 32];
  const size_t n = compose(kind, b, sizeof b);
  (void)fwrite(b, 1, n, stderr);
}

// Ends the run with status: the exit, or in the fuzz target its own
// loop.
[[noreturn]] COLD void leave(int status) {
#ifdef PATHCOUNT_FUZZ
  pathcount_unwind();
#endif
  crew_end();  // no thread left behind
  exit(status);
}

/***
 *** Refusals: what the input shows of why it cannot be counted.
 ***/

// The explanations run only once the input is refused, or a counted
// graph is warned of, to find again where and why. They read the state
// the phases leave behind, through the view (explain.h): input[0, ntext] (the node-line text, its
// sentinel at ntext, which replaced rd.past), input[ntext, rd.have) (what
// was read after it) and rd.tail; head, ct.nhead (the first bytes read),
// ct.pre and tin.lone; ct.line0 and ct.shared (where the first node line
// begins); eol and rd.nlines (where each node line ends); nei, ns and e
// (the graph built so far); c1, res and cycle. They write only msg; where
// one looks at more of the input than was read, it reads on through the
// reading section's readhead and readpast, and takes a byte at ntext
// through textbyte.

// Starts a refusal of kind. One of the text says first what the text
// shows of the whole input (saytext), unless another program changed the
// file meanwhile: then the text refused may not be the file's, and that
// is refused instead.
COLD static void refusing(failure kind) {
  if (kind == TEXT && !tin_same(&tin)) refusechanged();
  begin();
  if (kind != TEXT) return;
  readhead();
  saytext();
  if (msg.n > 0) say("; ");
}

// Writes the refusal built on stderr and exits with status 1.
[[noreturn]] COLD static void refuse() {
  tell("");
  leave(1);
}

// Writes the warning on stderr.
COLD void warn() { tell("warning: "); }

// Refuses the warning built, as it stands, under --strict.
COLD void strictly() {
  if (seen.strict) refuse();
}

// Refuses with the message fmt: of the input's text, with what the text
// shows, or of a failed read or write.
COLD void fail(failure kind, const char *fmt, ...) {
  refusing(kind);
  va_list ap;
  va_start(ap, fmt);
  vsay(fmt, ap);
  va_end(ap);
  refuse();
}

// Says what cannot be done for want of the memory it needs, of bytes,
// and why (errno), and exits with status 255.
COLD void outofmemory(const char *what, size_t bytes) {
  const int err = errno;
  begin();
  say("cannot %s of %d MiB: %s", what, (int)((bytes + ((size_t)1 << 20) - 1) >> 20), strerror(err));
  tell("");
  leave(255);
}

// The place of a number among all the numbers of the node lines, 0-based
// in reading order, where they keep to their lines: each line's count,
// then its successors, after the lines before it. Returns that of node
// u's count, which u counts and nei[u] successors come before.
COLD static int countat(int u) { return u + graph()->nei[u]; }

// Returns the place of entry i of e, a successor of node u: after u's
// count, and each node's count and its successors before it.
COLD static int successorat(int u, int i) { return u + 1 + i; }

// Returns the offset of the number after the one that begins at from:
// at most end + 1, as end ends the last (whatever a changed file left
// there in place of the sentinel).
COLD static int next(int from) {
  while (from < ntext && !is_sep(text()[from])) from++;
  return from + 1;
}

// Finds number t (0-based, in reading order) of the token text: sets
// [from, to) to its bytes; from = to = end when the text ends first (a
// number that would begin at ntext is one the input ends before).
COLD static void locate(int t, int &from, int &to) {
  from = 0;
  for (int i = 0; i < t && from < ntext; i++) from = next(from);
  if (from >= ntext) from = ntext;
  to = from == ntext ? ntext : next(from) - 1;
}

// Returns the node line (0-based) that holds offset at of the text; the
// last line that holds text for an offset at or past its end.
COLD static int lineof(int at) {
  if (at >= ntext) at = ntext - 1;
  return at < 0 ? 0 : firstline(at + 1) - 1;  // the line before the first that begins past at
}

// Tells whether node line i is in the input and blank: its line feed alone.
COLD static bool blank(int i) { return i < rd.nlines && graph()->eol[i] - linestart(i) == 1; }

// Returns the first node line that is blank, or rd.nlines.
COLD static int firstblank() {
  int b = 0;
  while (b < rd.nlines && !blank(b)) b++;
  return b;
}

// Says that node line b is blank, and how it reads.
COLD static void sayblank(int b) {
  say("; line %d above is blank, and a blank line reads as a node without successors", ct.line0 + b);
}

// Says why a number read as value from text [from, to) may not be what
// its writer meant, when the bytes show it; shifted when the numbers
// have been shifted off their lines before it.
COLD static void sayhint(int from, int to, int value, bool shifted) {
  if (from == to) {
    int l = lineof(from);
    if (from == linestart(l) && blank(l)) say("; line %d is blank, and a blank line reads as one number, 0", ct.line0 + l);
    else say("; an empty number (two spaces, or a space at the start or end of a line) reads as 0");
    return;
  }
  bool sign = false, tab = false, cr = false, other = false;
  for (int i = from; i < to; i++) {
    sign |= text()[i] == '-' || text()[i] == '+';
    tab |= text()[i] == '\t';
    cr |= text()[i] == '\r';
    other |= !is_digit(text()[i]);
  }
  if (sign) say("; a sign is read as a digit, worth its signed byte value minus 48");
  else if (tab) say("; a tab is read as a digit: numbers are separated by exactly one space or line end");
  else if (cr) say("; of two carriage returns in a row the second is read, as a digit");
  else if (other) say("; every byte but a space or a line end is read as a digit, worth its signed byte value minus 48");
  else if (value == 0 && !shifted) say("; nodes are numbered from 1");
  else if (to - from > 9) say("; numbers wrap around at 32 bits");
}

// Says the text [from, to) of a number read as value, quoted, and the
// value where the text does not say it plainly.
COLD static void sayvalue(int from, int to, int value) {
  sayquoted(text() + from, to - from);
  bool plain = to > from && to - from <= 9;
  for (int i = from; i < to; i++) plain &= is_digit(text()[i]);
  if (!plain || (int)tokval(text() + from, to - from) != value) say(" (read as %d)", value);
}

// Says node line i (0-based) as written: its number and its text quoted
// (less its line end); where it shares the count's line, that line whole.
COLD static void sayline(int i) {
  const int first = linestart(i), len = graph()->eol[i] - first - 1 > 0 ? graph()->eol[i] - first - 1 : 0;
  say("line %d ", ct.line0 + i);
  if (i > 0 || !ct.shared) return sayquoted(text() + first, len);
  char line[sizeof ct.pre];  // as much as a quote shows
  const int n = ct.npre + len;
  memcpy(line, ct.pre, (size_t)ct.npre);
  for (int j = ct.npre; j < (int)sizeof line && j < n; j++) line[j] = text()[j - ct.npre];
  sayquoted(line, n);
}

// What follows for the nodes after a line whose numbers do not match its
// count.
static const char wronglines[] = ", so the nodes after it are read from the wrong lines";

// Says that node line i holds more numbers than its count says, or
// fewer, and then so.
COLD static void saymismatch(int i, bool more, const char *so) {
  int from, to;
  locate(countat(i), from, to);
  sayline(i);
  if (i == 0 && ct.shared)  // on the count's line, as a header of nodes and edges is
    say(" holds more than the node count: the text after the count begins the first node's line, which");
  say(" holds %s numbers than its count ", more ? "more" : "fewer");
  sayvalue(from, to, graph()->ns[i]);
  say(" says%s", so);
}

// Returns, when the numbers of the node lines have been shifted off their
// lines by number t of node (0-based), the first line where they did,
// and sets more where it holds more numbers than its count says; -1 when
// they have not. Node j's count, number countat(j), begins line j while
// they agree.
COLD static int findshift(int t, int node, bool &more) {
  int ti = 0, from = 0;  // number ti begins at from
  for (int j = 1; j <= node + 1; j++) {
    int at = j <= node ? countat(j) : t;
    for (; ti < at && from < ntext; ti++) from = next(from);
    if (j <= node ? from != graph()->eol[j - 1] : lineof(from) != node) {
      more = j <= node && from < graph()->eol[j - 1];
      return j - 1;
    }
  }
  return -1;
}

// A number of the node lines that a refusal names, as refusenumber
// found it.
struct named {
  int node;                  // the node whose line it is read for
  int value;                 // the value it reads as
  int from, to;              // its text, input[from, to); from = to = ntext where the text ends first
  int shift;                 // the first line whose numbers do not match its count, before it; -1 when none
  bool more;                 // that line holds more numbers than its count says
};

// Starts the refusal of number t of node (0-based) in reading order,
// which reads as value: "line L (node k): what "text" (read as value)",
// or, where the text ends before it, that it is missing, at the line
// where the text ends, "so it reads as 0, which". The caller says why,
// and refusenamed ends the refusal.
COLD static named refusenumber(int t, int node, const char *what, int value) {
  refusing(TEXT);
  named n{node, value, 0, 0, -1, false};
  n.shift = findshift(t, node, n.more);
  locate(t, n.from, n.to);
  say("line %d (node %d): %s ", ct.line0 + lineof(n.from), node + 1, what);
  if (n.from < ntext) return sayvalue(n.from, n.to, value), n;
  if (rd.nlines < c) say("is missing: the input ends first");
  else if (c == 1) say("is missing: the node line ends first");
  else say("is missing: the %d node lines end first", c);
  say(", so it reads as 0, which");
  return n;
}

// Ends the refusal of the number n, its reason said: a hint from its
// bytes, and where the numbers were shifted off their lines, if they
// were; then refuses.
[[noreturn]] COLD static void refusenamed(const named &n) {
  if (n.from < ntext) sayhint(n.from, n.to, n.value, n.shift >= 0);
  if (n.shift >= 0) {
    say("; ");
    saymismatch(n.shift, n.more, n.shift < n.node ? wronglines : ", so the rest are read from the lines after it");
  } else if (firstblank() < lineof(n.from)) {
    sayblank(firstblank());
  }
  refuse();
}

// Returns the node whose successor run holds entry i of e.
COLD static int owner(int i) {
  int lo = 0, hi = c - 1;  // the last node whose run begins at or before i
  while (lo < hi) {
    int mid = (lo + hi + 1) / 2;
    if (graph()->nei[mid] <= i) lo = mid;
    else hi = mid - 1;
  }
  while (graph()->ns[lo] == 0) lo--;  // runs that begin there too but are empty
  return lo;
}

// Says that a read of the input failed, and why.
COLD static void sayread(const char *why) { say("cannot read the input: %s", why); }

// Refuses a read of the input that failed, saying why.
COLD void refuseread(const char *why) {
  refusing(IO);
  sayread(why);
  refuse();
}

// Refuses a file that another program changed while it was read.
COLD void refusechanged() { refuseread(CHANGED); }

// Returns the refusal of a changed file, whole, n bytes: what the fault
// of a page a mapped file no longer has writes as it stands.
COLD const char *cutrefusal(size_t &n) {
  begin();
  sayread(CHANGED);
  n = cut.n = compose("", cut.text, sizeof cut.text);
  return cut.text;
}

// Refuses node lines that pass MAXT bytes, naming the line they pass it
// on.
COLD void refuselong() {
  fail(TEXT, "line %d (node %d): the node lines pass the limit of %d bytes", ct.line0 + rd.found, rd.found + 1, MAXT);
}

// Refuses input that begins with neither white space nor a count.
COLD void refusehead() {
  refusing(TEXT);
  say("line %d: the input begins with ", ct.line0);
  sayquoted(head, ct.nhead);
  say(", not with a node count");
  refuse();
}

// Returns how many lines that hold a digit follow the node lines in
// their first AFTER bytes, reading on for those (readpast); all says
// whether those were all the input's.
COLD static int linesafter(bool &all) {
  const bool whole = readpast(AFTER);
  const int stop = rd.have - ntext < AFTER ? rd.have : ntext + AFTER;
  all = stop == rd.have && whole;
  int k = 0;
  bool digit = false;
  for (int i = ntext; i < stop; i++) {
    const char x = textbyte(i);
    if (x == '\n') k += digit, digit = false;
    else digit |= is_digit(x);
  }
  return k + digit;
}

// Refuses the successor count of node, which is negative or takes the
// successors past MAXE, those before it with them.
COLD void refusecount(int node) {
  const int k = graph()->ns[node];
  const named n = refusenumber(countat(node), node, "successor count", k);
  if (k < 0) say(", a negative count");
  else say(" brings the successors to %lld, past the limit of %d in all", (long long)graph()->nei[node] + k, MAXE);
  refusenamed(n);
}

// Refuses successor value of node, entry i of e, which is no node.
COLD void refusesuccessor(int node, int i, int value) {
  const named n = refusenumber(successorat(node, i), node, "successor", value);
  say(" is not a node between 1 and %d", c);
  bool all = true;
  const int after = value > c ? linesafter(all) : 0;
  if (after > 0)
    say("; %s%d lines follow the node count %d on line %d: the node count may be too small", all ? "" : "at least ",
        rd.nlines + after, c, ct.countline);
  refusenamed(n);
}

// Refuses a graph in which every node is a successor, naming where node
// 1 is one.
COLD void refusestart() {
  int i = 0;
  while (graph()->e[i] != 0) i++;
  const int r = owner(i);
  const named n = refusenumber(successorat(r, i), r, "successor", 1);
  say(": every node is some node's successor, as node 1 is here, so there is no start node");
  refusenamed(n);
}

// Refuses the cycle that the search met, naming the edge that closes it.
// Where the start node does not reach the cycle, the refusal says so;
// where moreover the start node is node N (every other node is some
// node's successor), it says that this is the shape of a file that
// numbers its nodes from 0.
COLD void refusecycle() {
  const int r = owner(cycle.e), to = graph()->e[cycle.e] + 1;
  const named n = refusenumber(successorat(r, cycle.e), r, "successor", to);
  say(" closes a cycle back to node %d", to);
  if (taken(graph()->res[c1])) {  // the start node's search was done: the cycle lies where it does not reach
    say(" that the start node, node %d, does not reach", c1 + 1);
    if (c1 == c - 1)
      say("; every node but the last is some node's successor, as in a file that numbers its nodes from 0:"
          " nodes are numbered from 1");
  }
  refusenamed(n);
}

/***
 *** Warnings and notes: one line on stderr each, for a graph that is
 *** counted all the same.
 ***/

// Warns that the arguments are not read, naming the first; under
// --strict, refuses them before any reading.
COLD void warnargs(const char *first, int n) {
  begin();
  say(n > 1 ? "arguments " : "argument ");
  sayquoted(first, (int)strnlen(first, 64));
  if (n > 1) say(" and %d more", n - 1);
  say(" %s not read: the graph is read from standard input only (pathcount < graph.txt)", n > 1 ? "are" : "is");
  strictly();
  warn();
}

// Refuses an option the program does not know, before any reading,
// with status 2: a typo must not pass for an operand (--stict would turn
// --strict off).
COLD void refuseoption(const char *option) {
  begin();
  say("unknown option ");
  sayquoted(option, (int)strnlen(option, 64));
  say(": pathcount --help lists the options");
  tell("");
  leave(2);
}

// Tells a user at a terminal how the graph is read there.
COLD void noteterminal() {
  begin();
  say("the graph is read from the terminal and counted once its node lines are in (%s ends the input before);"
      " to count a file: pathcount < graph.txt", io_eofkey);
  tell("");
}

// Writes the warning of what the text shows of a likely mistake in a
// graph that is counted: that it holds no count at all; else the first
// node line whose numbers do not match its count (or that is missing);
// else the first text after the node lines.
COLD void saymistake() {
  begin();
  if (ct.none) {
    say("the input holds no node count (it is empty, or blank space only), and reads as a graph of no nodes");
  } else if (mismatch >= rd.nlines && mismatch < c) {
    say("line %d: the input ends after %d of the %d node lines, and the missing ones read as nodes without"
        " successors", ct.line0 + rd.nlines, rd.nlines, c);
  } else if (mismatch < c) {
    int from, to;
    locate(successorat(mismatch, graph()->nei[mismatch] + graph()->ns[mismatch] - 1), from, to);  // its last number (or count)
    bool more = to < graph()->eol[mismatch] - 1;
    saymismatch(mismatch, more, mismatch < c - 1 ? wronglines
                          : more        ? ", and the rest of the line is not read"
                                        : "");
  } else {
    int line = ct.line0 + c, start = ntext;  // the line of tail, and where it begins
    for (int i = ntext; i < rd.tail; i++)
      if (textbyte(i) == '\n') line++, start = i + 1;
    char quote[sizeof head];  // as much of that line as a quote shows
    int n = 0;
    for (int i = start; i < rd.have && n < (int)sizeof quote && textbyte(i) != '\n'; i++) quote[n++] = textbyte(i);
    say("line %d ", line);
    sayquoted(quote, n);
    say(" follows the %d node line%s and is not read", c, c == 1 ? "" : "s");
    if (firstblank() < rd.nlines) sayblank(firstblank());
    else say("; likely a line too many above it, or a node count too small");
  }
}

#ifdef PATHCOUNT_FUZZ
// Clears the message and the changed file's refusal, for the next run.
void explain_reset() {
  msg = {};
  cut = {};
}
#endif
