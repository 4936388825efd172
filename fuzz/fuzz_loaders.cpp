// libFuzzer entry: each input is a report document, loaded by the loader and by the reference
// loader; any difference aborts.
#include "fuzz/LoaderComparison.h"
#include "fuzz/Scratch.h"

#include <cstddef>
#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    qdx::fuzz::Scratch::Get();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, std::size_t size)
{
    const std::string difference =
        qdx::fuzz::CompareLoaders(std::string_view(reinterpret_cast<const char*>(data), size));
    if (!difference.empty()) {
        std::fprintf(stderr, "fuzz_loaders: the loaders differ: %s\n", difference.c_str());
        std::abort();
    }
    return 0;
}
