// filemap: the rest of a regular file seen in memory instead of read:
// the system's cached pages of it mapped privately (a write copies the
// page), with no copy made and no zeroed memory filled.
//
// POSIX: mmap(2) of the file from the descriptor's offset, which stays
// where it is until fmap_used moves it; the mapping lives until the
// process ends. A page past the file's end that a shrinking file leaves
// behind faults with SIGBUS, which the caller's handler is given.
// Windows: no mapping; the file is read.
// Tested: tests/filemap_test.cpp (offsets within a page and on one,
// lengths on a page, the bytes after the end, the offset moved once
// used); end to end, every input of more than a block read from a file.
#pragma once

#include <cstddef>

// Maps the rest of the regular file fd reads, from its offset, where it
// holds more than 0 and at most most bytes: sets *len to how many and
// returns where they begin, followed by at least 64 zero bytes, each
// byte writable. shrunk runs on the fault of a file cut short while
// mapped; it must not return. Returns null, with nothing changed, where
// fd is no such file or the system cannot map it.
char *fmap(int fd, size_t most, size_t *len, void (*shrunk)());

// Moves fd's offset past the first used bytes that fmap mapped, as
// reading them would have.
void fmap_used(int fd, size_t used);
