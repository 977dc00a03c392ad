// pages for Windows: large pages need a privilege, so none are asked
// for; see pages.h.
#include "pages.h"

void pages_huge(void *, size_t) {}
