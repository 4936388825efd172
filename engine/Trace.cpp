/*
 * Writes the trace through one stdio handle that this class owns and that is null while no file is
 * open. All output ends in WriteLine, which drops the line when the handle is null, so callers can
 * trace without asking IsOpen first. The bitmap and style methods test the handle themselves to
 * skip their work. Failures to create, read or write raise EInOutError.
 */
#include "engine/Trace.h"

#include "platform/Convert.h"
#include "platform/Errors.h"
#include "render/Shapes.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace qdx {

namespace {
constexpr char kSep = static_cast<char>(172);  // the "¬" sign of code page 1252

std::string Lower(std::string s)
{
    // The unsigned char parameter is needed: std::tolower is undefined for negative values, which
    // bytes above 127 are where char is signed.
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
}

const char* AlignmentName(int alignment)
{
    switch (alignment) {
    case 0: return "esq";
    case 2: return "dir";
    case 6: return "cen";
    // An unlisted alignment leaves the item line's last field empty; the separator before it is
    // still written.
    default: return "";
    }
}
}  // namespace

TraceFile::~TraceFile() { Close(); }

void TraceFile::Open(const std::string& fileName)
{
    // Closing first means that a failed open leaves no file open, so later lines are dropped
    // rather than added to the previous trace.
    Close();
    // Binary mode keeps Windows from turning the CR LF of WriteLine into CR CR LF.
    file_ = std::fopen(fileName.c_str(), "wb");
    if (!file_) throw EInOutError("Cannot create file " + fileName + ": " + std::strerror(errno));
    name_ = fileName;
}

void TraceFile::Close()
{
    if (file_) {
        std::fclose(file_);
        file_ = nullptr;
    }
}

void TraceFile::WriteLine(const std::string& line)
{
    if (!file_) return;
    if (std::fwrite(line.data(), 1, line.size(), file_) != line.size() || std::fwrite("\r\n", 1, 2, file_) != 2)
        throw EInOutError("Cannot write file " + name_ + ": " + std::strerror(errno));
}

std::string TraceFile::ItemLine(const std::string& text, int alignment, long double x, long double y)
{
    std::string line = "IMP";
    line += kSep;
    line += FloatToStr(x, ',');
    line += kSep;
    line += FloatToStr(y, ',');
    line += kSep;
    line += text;
    line += kSep;
    line += AlignmentName(alignment);
    return line;
}

void TraceFile::TraceItem(const std::string& text, int alignment, long double x, long double y)
{
    WriteLine(ItemLine(text, alignment, x, y));
}

void TraceFile::TraceBitmap(const std::string& itemText, std::vector<std::string>& bitmapFiles)
{
    if (!file_) return;
    std::size_t at = itemText.find("@BMP@");
    // Text before the tag is cut off; without a tag the whole text goes to BitmapNameOfTag.
    std::string tag = at == std::string::npos ? itemText : itemText.substr(at);
    std::string name = BitmapNameOfTag(tag);
    std::string lower = Lower(name);
    if (std::find(bitmapFiles.begin(), bitmapFiles.end(), lower) != bitmapFiles.end()) return;

    std::FILE* bitmap = std::fopen(name.c_str(), "rb");
    if (!bitmap) throw EInOutError("Cannot open file " + name + ": " + std::strerror(errno));
    static const char* hex = "0123456789ABCDEF";
    std::string line;
    unsigned char buffer[8192];
    std::size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, bitmap)) > 0) {
        for (std::size_t i = 0; i < n; ++i) {
            // High half first: byte 0x4F becomes "4F". The whole file forms a single line of twice
            // its size, held in memory until it is written.
            line.push_back(hex[buffer[i] >> 4]);
            line.push_back(hex[buffer[i] & 15]);
        }
    }
    // The error flag has to be read before fclose, after which the handle is no longer valid.
    bool failed = std::ferror(bitmap);
    std::fclose(bitmap);
    if (failed) throw EInOutError("Cannot read file " + name);
    WriteLine(line);
    // Remembered only once its line is written, so a bitmap that raised an error is tried again at
    // its next item.
    bitmapFiles.push_back(lower);
}

void TraceFile::TraceStyle(const TQDXPrintFont& style, bool compressed)
{
    if (!file_) return;
    const char letter = compressed ? 'C' : 'N';
    // Each line is F, the style letter, the kind and the value: a compressed style named Arial
    // starts with "FCN¬Arial".
    auto line = [&](char kind, const std::string& value) {
        std::string s = "F";
        s += letter;
        s += kind;
        s += kSep;
        s += value;
        WriteLine(s);
    };
    line('N', style.Name);
    line('T', std::to_string(style.PointSize));
    line('C', std::to_string(style.Color));
    line('F', std::to_string(style.BackColor));
    line('E', std::to_string(style.Weight));
}

void TraceFile::TraceMarker(const std::string& marker) { WriteLine(marker); }

}  // namespace qdx
