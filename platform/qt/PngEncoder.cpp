#include "platform/qt/PngEncoder.h"

#include "platform/Errors.h"

#include <libdeflate.h>
#include <zlib.h>

#include <algorithm>
#include <cstdint>
#include <future>
#include <memory>
#include <mutex>
#include <vector>

namespace qdx {

namespace {

// Chosen by measurement on report pages at 150 dpi: rows unfiltered (text on white needs no
// filter), and the level at which the pages are no larger than the PDF readers' own PNG pages
// at a fraction of the time.
constexpr int kCompressionLevel = 2;

bool AllGrey(const QImage& image)
{
    const int width = image.width();
    const int height = image.height();
    for (int y = 0; y < height; ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        // A row at a time, without an early exit inside it, so that the loop vectorises.
        QRgb differ = 0;
        for (int x = 0; x < width; ++x) {
            const QRgb c = row[x];
            differ |= (c ^ (c >> 8)) & 0xFFFF;
        }
        if (differ) return false;
    }
    return true;
}

struct CompressorFree {
    void operator()(libdeflate_compressor* c) const { libdeflate_free_compressor(c); }
};

// What one encoding works with. Pages are encoded on several threads at once, each page on a
// thread of its own: the workspaces are kept between pages, so that a page's buffers are not
// allocated and faulted in again.
struct Workspace {
    std::unique_ptr<libdeflate_compressor, CompressorFree> compressor{libdeflate_alloc_compressor(kCompressionLevel)};
    std::vector<unsigned char> raw;     // the rows, each after its filter byte
    std::vector<unsigned char> packed;  // their zlib stream
};

class Workspaces {
public:
    std::unique_ptr<Workspace> Take()
    {
        {
            const std::lock_guard lock(mutex_);
            if (!idle_.empty()) {
                std::unique_ptr<Workspace> w = std::move(idle_.back());
                idle_.pop_back();
                return w;
            }
        }
        auto w = std::make_unique<Workspace>();
        if (!w->compressor) throw Exception("Cannot encode the page as PNG: out of memory");
        return w;
    }
    void Give(std::unique_ptr<Workspace> w)
    {
        const std::lock_guard lock(mutex_);
        if (idle_.size() < kKept) idle_.push_back(std::move(w));
    }

private:
    static constexpr std::size_t kKept = 16;
    std::mutex mutex_;
    std::vector<std::unique_ptr<Workspace>> idle_;
};

Workspaces& TheWorkspaces()
{
    static Workspaces workspaces;
    return workspaces;
}

void PutBigEndian(std::string& out, std::uint32_t value)
{
    const char bytes[4] = {static_cast<char>(value >> 24), static_cast<char>(value >> 16),
                           static_cast<char>(value >> 8), static_cast<char>(value)};
    out.append(bytes, 4);
}

// A chunk: its length, type and data, then the CRC of type and data.
void PutChunk(std::string& out, const char* type, const void* data, std::size_t size)
{
    PutBigEndian(out, static_cast<std::uint32_t>(size));
    const std::size_t start = out.size();
    out.append(type, 4);
    out.append(static_cast<const char*>(data), size);
    PutBigEndian(out, libdeflate_crc32(0, out.data() + start, size + 4));
}

// The rows deflated in bands at once, one thread each, into one zlib stream as a parallel gzip
// makes it: each band primed with the window before it and ended on a byte with a sync flush,
// the last one finished; the Adler-32 of the whole after them.
std::vector<unsigned char> DeflateInBands(const std::vector<unsigned char>& raw, int bands)
{
    constexpr std::size_t kWindow = 32 * 1024;
    const std::size_t size = raw.size();
    std::vector<std::vector<unsigned char>> packed(static_cast<std::size_t>(bands));
    const auto deflateBand = [&](int k) {
        const std::size_t begin = size / bands * k;
        const std::size_t end = k + 1 == bands ? size : size / bands * (k + 1);
        z_stream z{};
        if (deflateInit2(&z, kCompressionLevel, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY) != Z_OK)
            throw Exception("Cannot encode the page as PNG: out of memory");
        struct End {
            z_stream& z;
            ~End() { deflateEnd(&z); }
        } ending{z};
        if (begin > 0) {
            const std::size_t primed = std::min(begin, kWindow);
            deflateSetDictionary(&z, raw.data() + begin - primed, static_cast<uInt>(primed));
        }
        std::vector<unsigned char>& out = packed[static_cast<std::size_t>(k)];
        out.resize(deflateBound(&z, end - begin) + 16);
        z.next_in = const_cast<unsigned char*>(raw.data() + begin);
        z.avail_in = static_cast<uInt>(end - begin);
        z.next_out = out.data();
        z.avail_out = static_cast<uInt>(out.size());
        const int last = k + 1 == bands;
        const int rc = deflate(&z, last ? Z_FINISH : Z_SYNC_FLUSH);
        if (rc != (last ? Z_STREAM_END : Z_OK) || z.avail_in != 0)
            throw Exception("Cannot encode the page as PNG: the compressor failed");
        out.resize(out.size() - z.avail_out);
    };
    std::vector<std::future<void>> others;
    for (int k = 1; k < bands; ++k) others.push_back(std::async(std::launch::async, deflateBand, k));
    deflateBand(0);
    for (auto& f : others) f.get();

    std::vector<unsigned char> stream = {0x78, 0x5E};  // deflate, 32 KiB window, a fast level
    for (const auto& band : packed) stream.insert(stream.end(), band.begin(), band.end());
    const std::uint32_t adler = libdeflate_adler32(1, raw.data(), size);
    for (int shift = 24; shift >= 0; shift -= 8) stream.push_back(static_cast<unsigned char>(adler >> shift));
    return stream;
}

}  // namespace

std::string EncodePng(const QImage& source, int threads)
{
    const QImage image = source.convertToFormat(QImage::Format_RGB32);
    const auto width = static_cast<std::size_t>(image.width());
    const auto height = static_cast<std::size_t>(image.height());
    const bool grey = AllGrey(image);
    const std::size_t channels = grey ? 1 : 3;
    // One PNG chunk holds less than 2^31 bytes.
    if ((width * channels + 1) * height > 0x7FFFFFFFu / 2)
        throw Exception("Cannot encode the page as PNG: the image is too large");

    struct Lease {
        std::unique_ptr<Workspace> w = TheWorkspaces().Take();
        ~Lease() { TheWorkspaces().Give(std::move(w)); }
    } lease;
    Workspace& work = *lease.w;
    // Each row: filter type 0 (none), then its pixels.
    const std::size_t stride = width * channels + 1;
    std::vector<unsigned char>& raw = work.raw;
    raw.resize(stride * height);
    for (std::size_t y = 0; y < height; ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(image.constScanLine(static_cast<int>(y)));
        unsigned char* out = raw.data() + y * stride;
        *out++ = 0;
        if (grey) {
            for (std::size_t x = 0; x < width; ++x) out[x] = static_cast<unsigned char>(qRed(row[x]));
        } else {
            for (std::size_t x = 0; x < width; ++x, out += 3) {
                out[0] = static_cast<unsigned char>(qRed(row[x]));
                out[1] = static_cast<unsigned char>(qGreen(row[x]));
                out[2] = static_cast<unsigned char>(qBlue(row[x]));
            }
        }
    }
    std::vector<unsigned char>& packed = work.packed;
    std::size_t packedSize = 0;
    // A band is worth a thread from a megabyte on.
    const int bands = std::clamp(static_cast<int>(raw.size() >> 20), 1, std::max(threads, 1));
    if (bands > 1) {
        packed = DeflateInBands(raw, bands);
        packedSize = packed.size();
    } else {
        libdeflate_compressor* compressor = work.compressor.get();
        packed.resize(libdeflate_zlib_compress_bound(compressor, raw.size()));
        packedSize = libdeflate_zlib_compress(compressor, raw.data(), raw.size(), packed.data(), packed.size());
        if (packedSize == 0) throw Exception("Cannot encode the page as PNG: the compressor failed");
    }

    unsigned char header[13] = {};
    const auto w = static_cast<std::uint32_t>(width);
    const auto h = static_cast<std::uint32_t>(height);
    for (int i = 0; i < 4; ++i) {
        header[i] = static_cast<unsigned char>(w >> (24 - 8 * i));
        header[4 + i] = static_cast<unsigned char>(h >> (24 - 8 * i));
    }
    header[8] = 8;             // bits per sample
    header[9] = grey ? 0 : 2;  // grey or RGB
    std::string png("\x89PNG\r\n\x1a\n", 8);
    png.reserve(8 + 25 + 21 + 12 + packedSize + 12);
    PutChunk(png, "IHDR", header, sizeof header);
    // The resolution, so that a page placed in a document comes out at the paper's size.
    if (image.dotsPerMeterX() > 0 && image.dotsPerMeterY() > 0) {
        unsigned char phys[9] = {};
        const auto x = static_cast<std::uint32_t>(image.dotsPerMeterX());
        const auto y = static_cast<std::uint32_t>(image.dotsPerMeterY());
        for (int i = 0; i < 4; ++i) {
            phys[i] = static_cast<unsigned char>(x >> (24 - 8 * i));
            phys[4 + i] = static_cast<unsigned char>(y >> (24 - 8 * i));
        }
        phys[8] = 1;  // per metre
        PutChunk(png, "pHYs", phys, sizeof phys);
    }
    PutChunk(png, "IDAT", packed.data(), packedSize);
    PutChunk(png, "IEND", nullptr, 0);
    return png;
}

}  // namespace qdx
