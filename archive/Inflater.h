// Reading entry data in exact amounts: a zlib inflater started at a stream's current position,
// and a plain reader for stored data. Both read their source in large blocks.
#pragma once

#include "archive/Stream.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace qdx {

// Deflate never inflates one input byte to more than 1032 output bytes.
inline constexpr std::int64_t kMaxInflateRatio = 1032;

class TZInflater {
public:
    // Starts an RFC 1950 (zlib format) inflater at the source's current position.
    explicit TZInflater(TStream& source);
    ~TZInflater();
    TZInflater(const TZInflater&) = delete;
    TZInflater& operator=(const TZInflater&) = delete;

    // Up to size inflated bytes. Fewer when the zlib stream or its source ends first. Raises
    // Exception when the data does not inflate; bytes that inflated before a damaged spot are
    // returned first, so a caller that asks for no more never sees a fault behind its data
    // (such as a wrong Adler-32 at the stream's end).
    std::size_t Read(void* buffer, std::size_t size);

private:
    struct State;
    std::unique_ptr<State> state_;
};

class TBlockReader {
public:
    explicit TBlockReader(TStream& source);
    // Up to size bytes; fewer only at the end of the source. Raises EInOutError.
    std::size_t Read(void* buffer, std::size_t size);

private:
    TStream& source_;
    std::vector<unsigned char> buffer_;
    std::size_t begin_ = 0;
    std::size_t end_ = 0;
    bool atEnd_ = false;
};

}  // namespace qdx
