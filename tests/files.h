// files: data in a file descriptor and back, for tests and the fuzz
// harness: the one way they hand bytes to a stream and read them back.
#pragma once

#include <string>

// Returns a descriptor of an anonymous file holding data, positioned at
// its start; the file goes when the descriptor is closed. Aborts when no
// file can be had.
int memfile(const std::string &data);

// Reads all of fd from its start and closes it.
std::string readall(int fd);

// Reads the file at path whole into out; returns false when it cannot.
bool readfile(const std::string &path, std::string &out);

// Makes a pipe: fd[0] for reading, fd[1] for writing, both in binary
// mode. Returns 0, or -1.
int makepipe(int fd[2]);
