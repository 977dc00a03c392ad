// filemap: the rest of a regular file seen in memory instead of read:
// the system's cached pages of it mapped privately (a write copies the
// page), with no copy made and no zeroed memory filled.
//
// POSIX: mmap(2) of the file from the descriptor's offset, which stays
// where it is until fmap_used moves it; the mapping lives until the
// process ends (or fmap_drop). A file changed while mapped shows in
// several ways: pages past a new end fault with SIGBUS; the rest of the
// page a new end falls in reads as zeros without a fault; a cut or a
// rewrite drops the pages already read, the copies the program wrote
// too, which then read as the file is now (zeros where it was cut and
// grown back). The fault is caught here: it writes the caller's line on
// stderr with one write(2) and ends the process with status 1, once,
// whichever thread faults first (another that faults meanwhile waits for
// the end, and writes nothing). The rest is for the caller to ask about
// once it has used the text: fmap_same compares the file's size and
// times with those it had when mapped, through a descriptor of its own.
// So the caller reads nothing from the mapping it relies on having
// written, and trusts what it read only once fmap_same says so.
// Windows: no mapping; the file is read.
// Tested: tests/filemap_test.cpp (offsets within a page and on one,
// lengths on a page, the bytes after the end, the offset moved once
// used, a cut, a cut grown back and a rewrite seen by fmap_same, a cut
// seen by a fault, two threads faulting at once, the descriptor kept
// above the standard three); end to end, every input of more than a
// block read from a file, and files cut, regrown and rewritten at chosen
// points while read (tests/cut_test.cpp).
#pragma once

#include <cstddef>

// Maps the rest of the regular file fd reads, from its offset, where it
// holds more than 0 and at most most bytes: sets *len to how many and
// returns where they begin, followed by at least 64 zero bytes, each
// byte writable. cut, n bytes, is the line a fault of a page the file no
// longer has writes before the exit; it must stay as it is while the
// mapping lives. Returns null, with nothing changed, where fd is no such
// file or the system cannot map it.
char *fmap(int fd, size_t most, size_t *len, const char *cut, size_t n);

// Tells whether the file mapped has the size and the times it had when
// it was mapped: nothing has changed it since (true when nothing is
// mapped).
bool fmap_same();

// Moves fd's offset past the first used bytes that fmap mapped, as
// reading them would have.
void fmap_used(int fd, size_t used);

// Unmaps the file and closes the descriptor kept for it, for a caller
// that maps one input after another in one process.
void fmap_drop();
