// textin: standard input read as a DOS text stream, on any platform.
//
// Bytes come from the descriptor (sysio.h, in binary mode on every
// platform) in blocks the caller sizes, and are translated
// in place: a carriage return is dropped and the byte after it is
// delivered as data without being examined (CR LF reads as LF, CR CR as
// one CR, CR 0x1A as 0x1A); an unescaped 0x1A ends the input, and
// nothing after it is read. A CR at the very end of the input is
// dropped. The rules hold across block boundaries.
//
// Cost: one read per call (more only when a block translates to
// nothing); blocks without CR or 0x1A are left untouched after one scan
// (AVX2, bytes.h) or two memchr scans. A regular file may be mapped
// instead (tin_map, filemap.h): a call then hands out the next block of
// the mapping where it lies, or moves it to where the caller asks.
// Where a CR is first dropped before a digit or a space is noted (lone):
// such text ended its lines with CR alone, as old Mac files did.
// Tested: tests/textin_test.cpp, every block size over the tricky inputs
// (and the lone CR), each special byte at every place of long blocks
// against a model, reading after the end and after close.
#pragma once

#include <cstddef>

#include "sysio.h"

struct textin {
  int fd;     // descriptor read
  bool cr;    // the last block ended in a CR: the next byte is data
  bool end;   // end of file or 0x1A met: no more reads
  long long lone;  // where the byte after the first lone CR (one dropped before a digit or a
                  // space, as old Mac text ends lines) stands in the text delivered; -1: none yet
  long long out;   // bytes of text delivered
  bool tty;        // fd is a terminal
  bool stamped;    // fd reads a regular file, whose stamp at the start is st
  filestamp st;
  bool changed;    // the file read (not mapped) had changed by the time it was closed
  char *map;  // the mapped file, or null: read
  size_t len; // bytes mapped
  size_t pos; // bytes of them handed out
};

// Starts reading descriptor fd, switched to binary mode, with a large
// buffer if it is a pipe.
void tin_open(textin *t, int fd);

// Returns the size of the regular file read, as it was when reading
// began (a change since then is told by tin_same); -1 for any other
// input.
long long tin_size(const textin *t);

// Maps the rest of the input, where it is a regular file of at most
// most bytes, before the first read: returns where the text will be,
// so that reads into it, one block after another, copy nothing. A fault
// of a page the file no longer has (it was cut short meanwhile) writes
// the n bytes of cut on stderr and exits with status 1 (filemap.h).
// Null: the input is read.
char *tin_map(textin *t, size_t most, const char *cut, size_t n);

// Returns where the rest of a mapped input lies, and sets *n to its
// bytes, where the text handed out so far is the mapping's bytes as they
// lie (no CR dropped or pending, no 0x1A met): the text that follows is
// there too, up to its first CR or 0x1A. Null where the input is read,
// or its text is no longer where the mapping is.
char *tin_rest(const textin *t, size_t *n);

// Hands out the next n bytes of the rest of a mapped input where they
// lie, as tin_read does bytes that hold no CR and no 0x1A: the caller has
// found none among them.
void tin_take(textin *t, size_t n);

// Tells whether the input, where it is a regular file, is as it was
// when reading began: no other program has cut, grown or rewritten it
// (its size and times are the same). A mapped file is asked once its
// text is used, as a change may show in the mapping without a fault; a
// file read is asked as it is closed, or while it is open.
bool tin_same(const textin *t);

// Unmaps a mapped input, for a caller that reads one input after
// another in one process.
void tin_drop(textin *t);

// Fills dst with up to n (> 0) bytes of translated text. Returns the
// count, 0 at the end of the input, -1 on a read error (errno set).
long tin_read(textin *t, char *dst, size_t n);

// Closes the descriptor, its offset past what was read; later reads
// find the input ended. A mapping stays.
void tin_close(textin *t);
