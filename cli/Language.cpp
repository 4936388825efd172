#include "cli/Language.h"

#include <libintl.h>

#include <algorithm>
#include <clocale>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <string_view>

namespace qdx::cli {

namespace {

struct Translation {
    std::string_view english;
    std::string_view portuguese;
};

// The catalogue, sorted by the English texts (built from translations/qdx_pt_BR.ts).
constexpr Translation kCatalogue[] = {
#include "qdx_pt_BR.inc"
};

bool portuguese = false;

// What the environment asks for messages, as the C library reads it.
std::string MessageLocaleName()
{
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"})
        if (const char* value = std::getenv(name); value && *value) return value;
    return {};
}

bool IsPortuguese(const std::string& locale)
{
    return locale.compare(0, 2, "pt") == 0 && (locale.size() == 2 || std::strchr("_.@", locale[2]) != nullptr);
}

void SetMessageLocale()
{
    if (!portuguese || !std::setlocale(LC_MESSAGES, "")) std::setlocale(LC_MESSAGES, "C");
    // The tool writes UTF-8 whatever the character locale (which stays "C" for commands that
    // start no Qt application): the C library's texts too, accents and all.
    ::bind_textdomain_codeset("libc", "UTF-8");
}

std::string Translated(const char* source)
{
    if (!portuguese) return source;
    const std::string_view wanted(source);
    const auto found = std::lower_bound(std::begin(kCatalogue), std::end(kCatalogue), wanted,
                                        [](const Translation& t, std::string_view text) { return t.english < text; });
    return found != std::end(kCatalogue) && found->english == wanted ? std::string(found->portuguese)
                                                                     : std::string(source);
}

// The texts the output writer gives as its reasons (platform/AtomicFile.cpp), for the catalogue.
[[maybe_unused]] const char* const kWriterReasons[] = {
    QT_TRANSLATE_NOOP("Qdx", "it is not a regular file, and is left as it is"),
    QT_TRANSLATE_NOOP("Qdx", "not a regular file"),
    QT_TRANSLATE_NOOP("Qdx", "the file has other hard links"),
    QT_TRANSLATE_NOOP("Qdx", "the PDF could not be completed"),
    QT_TRANSLATE_NOOP("Qdx", "nothing reads from the FIFO"),
    QT_TRANSLATE_NOOP("Qdx", "it is a folder"),
    QT_TRANSLATE_NOOP("Qdx", "it takes one page, and PNG pages are a file each: choose one page"),
};

}  // namespace

void ChooseLanguage()
{
    portuguese = IsPortuguese(MessageLocaleName());
    SetMessageLocale();
}

void KeepMessageLanguage() { SetMessageLocale(); }

bool InPortuguese() { return portuguese; }

std::string Qdx::Tr(const char* source, std::initializer_list<std::string> args)
{
    const std::string text = Translated(source);
    if (args.size() == 0) return text;
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char next = i + 1 < text.size() ? text[i + 1] : '\0';
        const std::size_t n = static_cast<std::size_t>(next - '1');
        if (text[i] == '%' && next >= '1' && next <= '9' && n < args.size()) {
            out += *(args.begin() + n);
            ++i;
        } else {
            out += text[i];
        }
    }
    return out;
}

std::string Qdx::Known(const std::string& text) { return Translated(text.c_str()); }

}  // namespace qdx::cli
