// Compiled into every test program: the documents its archives leave in the cache go to the
// build tree, not to the cache of whoever runs the tests. A test may point it elsewhere.
#include <cstdlib>

namespace {

const bool kCacheHomeSet = ::setenv("XDG_CACHE_HOME", QDX_TEST_CACHE_HOME, 1) == 0;

}  // namespace
