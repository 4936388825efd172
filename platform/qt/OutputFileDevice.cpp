/*
 * Forwards Qt's writes to an AtomicFile while keeping the first failure and the last 64 bytes,
 * which RaiseFailure and EndsWith consult afterwards.
 */
#include "platform/qt/OutputFileDevice.h"

#include "platform/AtomicFile.h"

namespace qdx {

namespace {

// Enough of the end for any marker asked about, with the line ends after it.
constexpr std::size_t kTailBytes = 64;

}  // namespace

OutputFileDevice::OutputFileDevice(AtomicFile& file) : file_(file) { open(QIODevice::WriteOnly); }

OutputFileDevice::~OutputFileDevice() = default;

qint64 OutputFileDevice::writeData(const char* data, qint64 size)
{
    // After a failure nothing more reaches the file, so the first exception is the one kept.
    if (failure_) return -1;
    try {
        file_.Write(data, static_cast<std::size_t>(size));
    } catch (...) {
        failure_ = std::current_exception();
        return -1;
    }
    const auto n = static_cast<std::size_t>(size);
    if (n >= kTailBytes) {
        tail_.assign(data + n - kTailBytes, kTailBytes);
    } else {
        // Short writes add up: 60 bytes kept and 10 new make 70, and the oldest 6 go.
        tail_.append(data, n);
        if (tail_.size() > kTailBytes) tail_.erase(0, tail_.size() - kTailBytes);
    }
    return size;
}

void OutputFileDevice::RaiseFailure() const
{
    if (failure_) std::rethrow_exception(failure_);
}

bool OutputFileDevice::EndsWith(std::string_view marker) const
{
    // For "%%EOF\n" end is 4, so a five-character marker is compared from position 0.
    const auto end = tail_.find_last_not_of(" \r\n");
    return end != std::string::npos && end + 1 >= marker.size() &&
           std::string_view(tail_).substr(end + 1 - marker.size(), marker.size()) == marker;
}

}  // namespace qdx
