/*
 * Sleeps by blocking the calling thread, and finds the program through Linux's /proc/self/exe
 * link, giving an empty name when that cannot be read.
 */
#include "platform/System.h"

#include <chrono>
#include <filesystem>
#include <thread>

namespace qdx {

void PlainSystemServices::Sleep(int milliseconds)
{
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

std::string PlainSystemServices::ProgramFile()
{
    std::error_code ec;
    auto p = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::string() : p.string();
}

}  // namespace qdx
