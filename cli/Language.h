// The tool's own texts in the user's language: Portuguese under a Portuguese locale, English
// otherwise, from the catalogue built into the program (translations/qdx_pt_BR.ts, a Qt
// Linguist catalogue, made into a table at build time, so that the program needs no Qt). The system's own messages
// (the report readers' and the printers') stay as they are in both.
#pragma once

#include <initializer_list>
#include <string>

// Marks a text for the catalogue where it is kept untranslated, to be translated when shown;
// lupdate collects it by this name. The same as Qt's own.
#ifndef QT_TRANSLATE_NOOP
#define QT_TRANSLATE_NOOP(scope, x) x
#endif

namespace qdx::cli {

// Chooses the language from LC_ALL, LC_MESSAGES and LANG (the first one set), and lets the C
// library's messages (strerror) speak the same one: the locale's when it is Portuguese, the C
// locale's otherwise.
void ChooseLanguage();
// Sets the C library's messages back to the chosen language after Qt took the whole locale
// from the environment.
void KeepMessageLanguage();
bool InPortuguese();

// The catalogue's context. lupdate collects every Qdx::Tr("…") call and every
// QT_TRANSLATE_NOOP("Qdx", "…") under it.
struct Qdx {
    // source (an English literal) in the chosen language, "%1", "%2"... replaced by args.
    static std::string Tr(const char* source, std::initializer_list<std::string> args = {});
    // A text from elsewhere (the output writer's own reasons): translated when the catalogue
    // knows it, else as it stands.
    static std::string Known(const std::string& text);
};

}  // namespace qdx::cli
