/*
 * Serves reads of any size from a TStream that is itself read in blocks of 256 KiB. TZInflater
 * passes each block through zlib, while TBlockReader copies out of a block it has read ahead. Both
 * take an empty read from the source as its end, and TBlockReader takes a short one so too. The
 * source's own position may therefore lie beyond the bytes handed out.
 */
#include "archive/Inflater.h"

#include "platform/Errors.h"

#include <zlib.h>
#include <algorithm>
#include <climits>
#include <cstring>
#include <memory>
#include <string>

namespace qdx {

namespace {
constexpr std::size_t kInputBlock = 256 * 1024;
}  // namespace

struct TZInflater::State {
    TStream& source;
    // Zeroed, so zlib uses its default allocators and starts without input. zlib keeps a pointer
    // back to this struct, so it must stay at one address, which the heap-held State gives it.
    z_stream z{};
    // Left uninitialised: a small entry touches only the pages its bytes are read into.
    std::unique_ptr<unsigned char[]> input = std::make_unique_for_overwrite<unsigned char[]>(kInputBlock);
    bool sourceEnded = false;
    bool streamEnded = false;
    std::string pendingError;  // a fault found behind bytes already handed out

    explicit State(TStream& s) : source(s) {}
};

TZInflater::TZInflater(TStream& source) : state_(std::make_unique<State>(source))
{
    // When this throws, the destructor does not run, so inflateEnd is called only for a stream
    // that was started.
    if (inflateInit(&state_->z) != Z_OK) throw Exception("Cannot start the zlib inflater");
}

TZInflater::~TZInflater() { inflateEnd(&state_->z); }

std::size_t TZInflater::Read(void* buffer, std::size_t size)
{
    State& s = *state_;
    if (!s.pendingError.empty()) throw Exception(s.pendingError);
    if (s.streamEnded || size == 0) return 0;

    auto* out = static_cast<unsigned char*>(buffer);
    std::size_t produced = 0;
    while (produced < size) {
        if (s.z.avail_in == 0 && !s.sourceEnded) {
            const std::size_t got = s.source.Read(s.input.get(), kInputBlock);
            if (got == 0) s.sourceEnded = true;
            s.z.next_in = s.input.get();
            s.z.avail_in = static_cast<uInt>(got);
        }
        // avail_out is a uInt, so a bigger request takes several passes: 5 GiB asks for 4294967295
        // bytes first and, once they are filled, for 1073741825.
        const std::size_t want = std::min<std::size_t>(size - produced, UINT_MAX);
        s.z.next_out = out + produced;
        s.z.avail_out = static_cast<uInt>(want);
        // Called even when the source has ended, since zlib may still hold output that did not fit
        // before.
        const int rc = inflate(&s.z, Z_NO_FLUSH);
        produced += want - s.z.avail_out;
        if (rc == Z_STREAM_END) {
            s.streamEnded = true;
            break;
        }
        if (rc == Z_BUF_ERROR) {
            // No progress possible: the input is used up.
            if (s.z.avail_in == 0 && s.sourceEnded) break;
            continue;
        }
        if (rc != Z_OK) {
            std::string message = std::string("Inflate error: ") + (s.z.msg ? s.z.msg : zError(rc));
            // With 300 bytes already produced, this call returns 300 and the next one throws the
            // stored message.
            if (produced == 0) throw Exception(message);
            s.pendingError = std::move(message);
            break;
        }
    }
    return produced;
}

TBlockReader::TBlockReader(TStream& source) : source_(source), buffer_(kInputBlock) {}

std::size_t TBlockReader::Read(void* buffer, std::size_t size)
{
    auto* out = static_cast<unsigned char*>(buffer);
    std::size_t done = 0;
    while (done < size) {
        if (begin_ == end_) {
            if (atEnd_) break;
            // The buffer is empty here, so bypassing it keeps the bytes in order.
            if (size - done >= buffer_.size()) {
                // Large requests go straight to the caller's buffer.
                const std::size_t got = source_.Read(out + done, size - done);
                if (got < size - done) atEnd_ = true;
                done += got;
                continue;
            }
            begin_ = 0;
            end_ = source_.Read(buffer_.data(), buffer_.size());
            // A source of 300 KiB fills the buffer with 262144 bytes, then with 45056; the short
            // second read marks the end without another call.
            if (end_ < buffer_.size()) atEnd_ = true;
            if (end_ == 0) break;
        }
        const std::size_t n = std::min(size - done, end_ - begin_);
        std::memcpy(out + done, buffer_.data() + begin_, n);
        begin_ += n;
        done += n;
    }
    return done;
}

}  // namespace qdx
