// filemap for Windows: no mapping, the file is read; see filemap.h.
#include "filemap.h"

char *fmap(int, size_t, size_t *, const char *, size_t) { return nullptr; }

bool fmap_same() { return true; }

void fmap_used(int, size_t) {}

void fmap_drop() {}
