// libFuzzer entry: each input is a report archive read by the archive reader.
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
    qdx::fuzz::RunArchive(std::string_view(reinterpret_cast<const char*>(data), size));
    return 0;
}
