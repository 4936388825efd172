// libFuzzer entry: each input is a report document.
#include "fuzz/Inputs.h"
#include "fuzz/Scratch.h"

#include <cstddef>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    qdx::fuzz::Scratch::Get();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, std::size_t size)
{
    qdx::fuzz::RunDocument(std::string_view(reinterpret_cast<const char*>(data), size));
    return 0;
}
