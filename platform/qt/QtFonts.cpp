#include "platform/qt/QtFonts.h"

#include "platform/qt/QtText.h"

#include <QtGui/QFontDatabase>

#include <dlfcn.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <mutex>
#include <system_error>
#include <thread>
#include <unordered_map>

namespace qdx {

namespace {

constexpr std::uint8_t kFixedPitch = 1;
constexpr std::uint8_t kFamilyMask = 0xF0;
constexpr std::uint8_t kFamilyRoman = 0x10;
constexpr std::uint8_t kFamilyModern = 0x30;

// Mixes in just the fields that RealisedFontKey leaves in place; those it zeroes would add
// nothing.
struct LogFontHash {
    std::size_t operator()(const LogFont& f) const noexcept
    {
        std::size_t h = std::hash<std::string>()(f.FaceName);
        auto mix = [&h](std::size_t v) { h ^= v + 0x9e3779b97f4a7c15ULL + (h << 6) + (h >> 2); };
        mix(static_cast<std::size_t>(f.Height));
        mix(static_cast<std::size_t>(f.Width));
        mix(static_cast<std::size_t>(f.Weight));
        mix(static_cast<std::size_t>(f.PitchAndFamily) | (std::size_t(f.Italic) << 8) |
            (std::size_t(f.Underline) << 9) | (std::size_t(f.StrikeOut) << 10));
        return h;
    }
};

using Cache = std::unordered_map<LogFont, std::shared_ptr<const QtRealisedFont>, LogFontHash>;

Cache& TheCache()
{
    // Each thread has its own cache, so no lock is needed, and ClearFontCache empties that of the
    // calling thread alone.
    thread_local Cache cache;
    return cache;
}

constexpr std::size_t kCacheLimit = 512;

// The font configuration loading ahead (PrepareFontConfiguration).
class ConfigurationLoad {
public:
    // Destroying a std::thread that is still joinable ends the program, so the load is joined at
    // exit even if no font was ever used.
    ~ConfigurationLoad() { Finish(); }

    void Start()
    {
        std::lock_guard lock(mutex_);
        if (started_) return;
        started_ = true;
        // What Qt's font database over fontconfig does first when first used; fontconfig keeps
        // the result. Looked up in the libraries loaded already: where Qt reads fonts without
        // fontconfig there is nothing to prepare.
        using Init = int (*)();
        const auto init = reinterpret_cast<Init>(dlsym(RTLD_DEFAULT, "FcInit"));
        if (!init) return;
        try {
            thread_ = std::thread([init] { init(); });
        } catch (const std::system_error&) {
            // No thread to spare: the font database loads it when first used, as without this.
        }
    }

    void Finish()
    {
        std::lock_guard lock(mutex_);
        // Joins while holding the mutex, so a second caller also waits until the load is done. If
        // no thread was started, this returns at once.
        if (thread_.joinable()) thread_.join();
    }

private:
    std::mutex mutex_;
    std::thread thread_;
    bool started_ = false;
};

ConfigurationLoad& TheConfigurationLoad()
{
    static ConfigurationLoad load;
    return load;
}

// Weights of the lower-case letters a..z and the space in the classic average character width.
constexpr int kAverageWeights[27] = {64, 14, 27, 35, 100, 20, 14, 42, 63, 3, 6,  35, 20, 56,
                                     56, 17, 4,  49, 56,  71, 31, 10, 18, 3, 18, 2,  166};

QFont BaseFont(const LogFont& f)
{
    QFont font(FontFamilyOf(f));
    // Zero or a negative weight means normal, 400; larger values are limited to 1000, the top of
    // Qt's range.
    int weight = f.Weight <= 0 ? 400 : std::clamp(f.Weight, 1, 1000);
    font.setWeight(static_cast<QFont::Weight>(weight));
    font.setItalic(f.Italic);
    font.setUnderline(f.Underline);
    font.setStrikeOut(f.StrikeOut);
    font.setKerning(false);
    font.setHintingPreference(QFont::PreferNoHinting);
    font.setStyleStrategy(QFont::StyleStrategy(QFont::PreferOutline | QFont::ForceOutline));
    const std::uint8_t family = f.PitchAndFamily & kFamilyMask;
    // The low two bits hold the pitch and the high four the family; a modern family counts as
    // fixed pitch even when the pitch bits do not say so.
    if ((f.PitchAndFamily & 3) == kFixedPitch || family == kFamilyModern) {
        font.setStyleHint(QFont::TypeWriter);
        font.setFixedPitch(true);
    } else if (family == kFamilyRoman) {
        font.setStyleHint(QFont::Serif);
    } else {
        font.setStyleHint(QFont::SansSerif);
    }
    return font;
}

// Cell height (ascent + descent) per pixel of em, for positive (cell) heights.
double CellPerEm(QFont font)
{
    // Measuring at a large size keeps the effect of pixel rounding on the ratio small.
    constexpr int kProbe = 512;
    font.setPixelSize(kProbe);
    QRawFont raw = QRawFont::fromFont(font);
    if (!raw.isValid()) return 1.15;
    double cell = raw.ascent() + raw.descent();
    return cell > 0 ? cell / kProbe : 1.15;
}

// Expects a key from RealisedFontKey, so Height is not zero here. A height of -20 gives an em of
// 20 pixels directly; a cell height of 23 with a ratio of 1.15 also gives 20.
std::shared_ptr<QtRealisedFont> Realise(const LogFont& request)
{
    auto r = std::make_shared<QtRealisedFont>();
    r->request = request;
    QFont font = BaseFont(request);
    if (request.Height < 0)
        r->emPixels = -request.Height;
    else
        r->emPixels = static_cast<int>(std::lround(request.Height / CellPerEm(font)));
    r->emPixels = std::max(1, r->emPixels);
    font.setPixelSize(r->emPixels);
    r->font = font;
    r->raw = QRawFont::fromFont(font);

    TextMetrics& m = r->metrics;
    std::array<double, 256> natural{};
    if (r->raw.isValid()) {
        QChar chars[256];
        // All 256 bytes are resolved at once, so that measuring and drawing later need only a
        // table lookup per character.
        for (int b = 0; b < 256; ++b) chars[b] = QChar(Cp1252Unit(static_cast<unsigned char>(b)));
        int count = 256;
        r->raw.glyphIndexesForChars(chars, 256, r->glyphs.data(), &count);
        QPointF adv[256];
        r->raw.advancesForGlyphIndexes(r->glyphs.data(), adv, 256, QRawFont::UseDesignMetrics);
        for (int b = 0; b < 256; ++b) natural[b] = adv[b].x();
        m.Ascent = static_cast<int>(std::lround(r->raw.ascent()));
        m.Descent = static_cast<int>(std::lround(r->raw.descent()));
        m.ExternalLeading = std::max(0, static_cast<int>(std::lround(r->raw.leading())));
    } else {
        // Without a usable raw font the metrics are estimated so that layout can continue: an em
        // of 20 gives widths of 11, ascent 18 and descent 4. DrawText then draws no glyphs.
        for (int b = 0; b < 256; ++b) natural[b] = r->emPixels * 0.55;
        m.Ascent = static_cast<int>(std::lround(r->emPixels * 0.9));
        m.Descent = static_cast<int>(std::lround(r->emPixels * 0.2));
    }
    // Control characters draw nothing.
    for (int b = 0; b < 32; ++b) r->glyphs[b] = 0;
    // DEL and the five bytes code page 1252 leaves undefined are treated the same way. Their
    // advances are kept, so they still take up room.
    for (int b : {0x7F, 0x81, 0x8D, 0x8F, 0x90, 0x9D}) r->glyphs[b] = 0;

    // Average width in the classic way (weighted lower-case letters and space), which is what
    // the classic faces record; the mean of all glyphs when the face lacks those letters.
    double average = 0;
    int weights = 0;
    for (int i = 0; i < 27; ++i) {
        unsigned char c = i < 26 ? static_cast<unsigned char>('a' + i) : ' ';
        if (r->glyphs[c] == 0) continue;
        average += natural[c] * kAverageWeights[i];
        weights += kAverageWeights[i];
    }
    // The weights add up to 1000, so a smaller total means that at least one letter or the space
    // is missing and the weighted sum cannot be used.
    if (weights == 1000)
        average /= 1000.0;
    else if (r->raw.isValid())
        average = r->raw.averageCharWidth();
    else
        average = r->emPixels * 0.55;

    // With an average of 10, a requested width of 5 gives a stretch of 0.5; the sign of the width
    // does not matter.
    if (request.Width != 0 && average > 0) r->stretch = std::abs(request.Width) / average;
    // Rounds after stretching, so a natural width of 12.3 at stretch 0.5 becomes 6. These are the
    // whole pixels that text extents add up.
    for (int b = 0; b < 256; ++b) r->advances[b] = static_cast<int>(std::lround(natural[b] * r->stretch));

    m.Height = m.Ascent + m.Descent;
    // The part of the cell beyond the em: a height of 23 with an em of 20 leaves 3.
    m.InternalLeading = std::max(0, m.Height - r->emPixels);
    m.AveCharWidth = static_cast<int>(std::lround(average * r->stretch));
    double maxWidth = r->raw.isValid() ? r->raw.maxCharWidth() : r->emPixels;
    m.MaxCharWidth = std::max(m.AveCharWidth, static_cast<int>(std::lround(maxWidth * r->stretch)));
    r->ascentPixels = m.Ascent;
    return r;
}

}  // namespace

QString FontFamilyOf(const LogFont& f)
{
    // Must come first, since the test below relies on the registered substitutes.
    InstallFontSubstitutes();
    // Read once per process, so a family installed later is not noticed here.
    static const QStringList installed = QFontDatabase::families();
    const QString face = Cp1252ToQString(f.FaceName).trimmed();
    if (!face.isEmpty() && (installed.contains(face, Qt::CaseInsensitive) || !QFont::substitutes(face).isEmpty()))
        return face;
    // No such face: the classic face of the pitch and family, as the font mapper would pick.
    const std::uint8_t family = f.PitchAndFamily & kFamilyMask;
    if ((f.PitchAndFamily & 3) == kFixedPitch || family == kFamilyModern) return QStringLiteral("Courier New");
    if (family == kFamilyRoman) return QStringLiteral("Times New Roman");
    return QStringLiteral("Arial");
}

void PrepareFontConfiguration() { TheConfigurationLoad().Start(); }

void InstallFontSubstitutes()
{
    // The static initialiser runs once, and other threads arriving meanwhile wait for it to
    // finish.
    static const bool done = [] {
        TheConfigurationLoad().Finish();
        struct Pair {
            const char* face;
            const char* substitute;
        };
        static const Pair pairs[] = {
            {"Arial", "Liberation Sans"},
            {"Helvetica", "Liberation Sans"},
            {"MS Sans Serif", "Liberation Sans"},
            {"Microsoft Sans Serif", "Liberation Sans"},
            {"Arial Narrow", "Liberation Sans Narrow"},
            {"Times New Roman", "Liberation Serif"},
            {"Times", "Liberation Serif"},
            {"MS Serif", "Liberation Serif"},
            {"Courier New", "Liberation Mono"},
            {"Courier", "Liberation Mono"},
            {"Tahoma", "DejaVu Sans"},
            {"Verdana", "DejaVu Sans"},
        };
        const QStringList families = QFontDatabase::families();
        for (const Pair& p : pairs) {
            const QString face = QString::fromLatin1(p.face);
            const QString substitute = QString::fromLatin1(p.substitute);
            // An installed face is left alone, and a substitute that is not installed is not
            // registered, so FontFamilyOf can take a registered substitute as usable.
            if (!families.contains(face, Qt::CaseInsensitive) && families.contains(substitute, Qt::CaseInsensitive))
                QFont::insertSubstitution(face, substitute);
        }
        return true;
    }();
    (void)done;
}

LogFont RealisedFontKey(const LogFont& font, int defaultCharHeight)
{
    LogFont key = font;
    // The default becomes a negative character height: at 96 dpi, 10 points is 13 pixels, so
    // heights 0 and -13 share one cache entry.
    if (key.Height == 0) key.Height = -std::max(1, defaultCharHeight);
    // Attributes that do not change the realised font are left out.
    key.Escapement = 0;  // applied when drawing
    key.Orientation = 0;
    key.CharSet = 0;
    key.OutPrecision = 0;
    key.ClipPrecision = 0;
    key.Quality = 0;
    return key;
}

std::shared_ptr<const QtRealisedFont> RealiseFont(const LogFont& font, int defaultCharHeight)
{
    InstallFontSubstitutes();
    const LogFont key = RealisedFontKey(font, defaultCharHeight);

    Cache& cache = TheCache();
    auto it = cache.find(key);
    if (it != cache.end()) return it->second;
    // A full cache is emptied as a whole. Fonts still held by a device context live on through
    // their shared pointers.
    if (cache.size() >= kCacheLimit) cache.clear();
    std::shared_ptr<const QtRealisedFont> realised = Realise(key);
    cache.emplace(key, realised);
    return realised;
}

void ClearFontCache() { TheCache().clear(); }

}  // namespace qdx
