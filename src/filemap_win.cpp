// filemap for Windows: no mapping, the file is read; see filemap.h.
#include "filemap.h"

char *fmap(int, size_t, size_t *, void (*)()) { return nullptr; }

void fmap_used(int, size_t) {}
