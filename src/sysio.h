// sysio: the descriptor calls the program makes, the same on every
// platform: raw bytes in and out, and the line end of a text stream.
//
// POSIX: read(2), write(2), close(2), fstat(2), isatty(3); lines end in LF.
// Windows: the C runtime's _read, _write, _close and _fstati64 on descriptors
// switched to binary mode, so that no byte is translated behind the
// program's back, and GetConsoleMode to tell a console; lines end in CR
// LF, as DOS text streams wrote them.
// Tested: through textin_test.cpp and the end-to-end suites.
#pragma once

#include <cstddef>

// The line end that text written by the program ends in.
extern const char io_eol[];

// What a user at a terminal types to end the input.
extern const char io_eofkey[];

// Tells whether fd is a terminal (on Windows, a console).
bool io_isatty(int fd);

// Makes descriptor fd pass bytes untranslated (nothing to do on POSIX).
void io_binary(int fd);

// Asks for a large buffer when fd is a pipe, so that its writer can run
// ahead of the reader in large blocks (Linux's F_SETPIPE_SZ); silently
// nothing where the system has none or refuses.
void io_widepipe(int fd);

// What shows that a regular file changed: its size, and the times of its
// last modification and of its last change (nanoseconds; POSIX only: on
// Windows the modification time in seconds, and no change time).
struct filestamp {
  long long size, mtime, ctime;
  bool operator==(const filestamp &) const = default;
};

// Reads the stamp of the regular file fd reads into s. False, with s
// unchanged, when fd is something else or the system cannot tell.
bool io_stamp(int fd, filestamp *s);

// Tells whether the regular file fd reads still has the stamp was: no
// other program has changed it since (false where the system cannot tell).
inline bool io_same(int fd, const filestamp &was) {
  filestamp now;
  return io_stamp(fd, &now) && now == was;
}

// Reads up to n bytes into b. Returns the count, 0 at the end of the
// file, -1 on an error (errno set); an interrupted call is repeated.
long io_read(int fd, void *b, size_t n);

// Writes up to n bytes from b. Returns the count written, -1 on an
// error (errno set); an interrupted call is repeated.
long io_write(int fd, const void *b, size_t n);

// Closes fd.
void io_close(int fd);
