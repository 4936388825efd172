/*
 * Each message becomes one line on standard error and the call returns at once, without waiting
 * for the user; the icon and the number given to TimedNotice have no effect.
 */
#include "engine/DefaultServices.h"

#include <cstdio>

namespace qdx {

void StderrDialogs::MessageBox(const std::string& text, const std::string& caption, MessageIcon)
{
    std::fprintf(stderr, "%s: %s\n", caption.c_str(), text.c_str());
}

void StderrDialogs::ShowMessage(const std::string& text) { std::fprintf(stderr, "%s\n", text.c_str()); }

void StderrDialogs::TimedNotice(const std::string& caption, const std::string& text, int)
{
    std::fprintf(stderr, "%s: %s\n", caption.c_str(), text.c_str());
}

void StderrDialogs::Notify(const std::string& text) { std::fprintf(stderr, "%s\n", text.c_str()); }

}  // namespace qdx
