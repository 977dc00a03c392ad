// explain: how pathcount (c.cpp) says what it refuses and warns of
// (explain.cpp), and the one read-only view of its state that the
// explanations see.
//
// The explanations run only once an input is refused, or a counted
// graph is warned of, to find again where and why: out of the way of the
// hot code, in a unit of their own. They see the state through view,
// whose members are const references to the things themselves, so they
// read them as they stand and cannot write them; where one must look at
// more of the input than was read, it calls the reading helpers below,
// which c.cpp's reading section owns. They write only their own message.
#pragma once

#include <cstddef>
#include <cstdint>

#include "capacity.h"
#include "textin.h"

// Code that runs only to explain a refusal: kept apart from the hot code.
#define COLD __attribute__((cold, noinline))

enum { HEAD = 25 };  // bytes of the input's start kept for the refusals: a quote shows 24, or 20 and "..."

// The reading of the node lines (c.cpp: rd).
struct reading {
  int have;                  // bytes of input filled by reads
  int scan;                  // where the line-end scan stands in input
  int found;                 // node lines whose ends are in eol
  int nlines;                // node lines the input holds, the last perhaps without its line feed
  int tail;                  // where text other than blank space follows the node lines, in what
                             // was read; have when none does
  char past;                 // the byte that the sentinel at ntext replaced
  int err;                   // errno of a read of the node lines that failed; 0 when none did
  bool toolong;              // the node lines pass MAXT bytes
  bool ended;                // the node lines are read: ntext, nlines, tail and the sentinel set
};

// The reading of the node count, on the main thread before the node
// lines (c.cpp: ct).
struct countreading {
  int rp;                    // where it stands in input[0, rd.have)
  long long spent;           // bytes it has passed over
  long long blank;           // of them, blank space and leading zeros
  int line0;                 // the input line (1-based) the first node line begins on
  bool shared;               // the first node line begins on the node count's line
  int nhead;                 // bytes in head
  bool ended;                // the count is read: the text after it is the node lines', which head does not take
  int countline;             // the input line (1-based) the count is on
  bool none;                 // the input holds no count: it is empty, or blank
  char pre[24];              // the line passed over last, from its start: where the first node line
                             // shares the count's, that line up to the node text
  int npre;                  // bytes in pre
};

// The graph store, indexed by 0-based node: one block reserved at start
// (reserve) and reached through g, the one address the search holds in
// a register across its recursion. (With an address for each array,
// held in registers, the search's frames grew and a deep search ran 1.4
// to 1.7 times as long; reloaded at each use, each access took a load
// more, 5 to 10% of the time on large input.) Each array but v is a
// whole number of huge pages, so that each begins on one. Under the
// sanitizers each index is checked against its array's bound.
struct store {
  int ns[MAXN];   // successor count
  int nei[MAXN];  // where the node's successor run begins in e
  int e[MAXE];    // all successor runs, in node order
  int res[MAXN];  // the paths from the node to the end node, modulo MOD, plus DONE once
                  // taken; while the node is on the search path, PATH and its successors'
                  // so far; 0 before the search reaches it
  int eol[MAXN];  // where node line i ends in input (one past its line feed)
  unsigned char v[MAXN];  // has-incoming mark, for the start node
};
static const int DONE = 1 << 30;  // in res: the node's count is taken (counts are below MOD)
static const int PATH = INT32_MIN;  // in res: the node is on the search path (its sum so far in the rest)
static_assert(MOD < DONE, "a count and DONE share res");

// Tells whether x, an entry of res, is a count taken (plus DONE).
static inline bool taken(int x) { return x >= DONE; }

// The cycle the search met (c.cpp: cycle).
struct cyclemet {
  bool met;                  // the search met a cycle
  int e;                     // the entry of e that closes it
};

// What the explanations see of the state: each member the thing itself.
struct view {
  const textin &tin;         // the input stream: where a lone CR was dropped, whether it ended
  char *const &input;        // the text: read through text() (explain.cpp)
  const int &ntext;          // bytes of input that hold node-line text; the sentinel there
  const reading &rd;         // the reading of the node lines
  const char (&head)[HEAD];  // the input's first bytes
  const countreading &ct;    // the reading of the node count
  store *const &g;           // the graph store: read through graph() (explain.cpp)
  const int &c;              // the node count
  const int &c1;             // the start node
  const int &mismatch;       // the first node whose numbers do not end where its line does; c when none
  const cyclemet &cycle;     // the cycle the search met
  const bool &strict;        // --strict: a warning is a refusal
};
const view &state() noexcept;

// The reading section's helpers (c.cpp), the only way the explanations
// change what was read.
int linestart(int i);       // where node line i begins in input
int firstline(long long at);  // the first node line that begins at or after offset at; c when none
char textbyte(int i);       // the byte read at i, as the input has it (at ntext, the one the sentinel replaced)
void readhead();            // fills head with the input's first bytes, where the count's reads brought fewer
bool readpast(int bytes);   // reads on until bytes of text follow the node lines; tells whether the input ended

// The refusals: each writes one "pathcount: " line on stderr and exits
// with status 1 (255 for want of memory, 2 for an unknown option).
enum failure { TEXT, IO };  // what a refusal is of: the input's text, or a read or write
[[noreturn]] COLD __attribute__((format(printf, 2, 3))) void fail(failure kind, const char *fmt, ...);
[[noreturn]] COLD void leave(int status);
[[noreturn]] COLD void refuseread(const char *why);
[[noreturn]] COLD void refusechanged();
COLD const char *cutrefusal(size_t &n);
[[noreturn]] COLD void refuselong();
[[noreturn]] COLD void refusehead();
[[noreturn]] COLD void refusecount(int node);
[[noreturn]] COLD void refusesuccessor(int node, int i, int value);
[[noreturn]] COLD void refusestart();
[[noreturn]] COLD void refusecycle();
[[noreturn]] COLD void outofmemory(const char *what, size_t bytes);
[[noreturn]] COLD void refuseoption(const char *option);

// The warnings and notes: each writes one line on stderr and changes
// neither the output nor the exit status.
COLD void warnargs(const char *first, int n);
COLD void noteterminal();
COLD void saymistake();
COLD void strictly();
COLD void warn();

#ifdef PATHCOUNT_FUZZ
// The fuzz target runs many inputs in one process: it takes a refusal
// back to its own loop instead of the exit, and clears what a run
// touched (pathcount_reset, c.cpp; explain_reset, the message).
[[noreturn]] void pathcount_unwind();
void explain_reset();
#endif
