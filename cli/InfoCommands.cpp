// qdx info and qdx dump.
#include "cli/CommandSession.h"
#include "cli/Options.h"
#include "cli/PasswordPrompt.h"
#include "platform/Cp1252.h"
#include "platform/Errors.h"
#include "platform/PrintableText.h"
#include "platform/Terminal.h"

#include <cstdio>
#include <optional>

namespace qdx::cli {

namespace {

// X and Y with C's %.15g and "." as decimal point, whatever the locale.
std::string Number(long double value)
{
    // Wide enough for a sign, 15 digits, a point and a four-digit exponent, so snprintf has no
    // reason to cut the number short.
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.15Lg", value);
    // A comma locale would print 1234.5 as "1234,5"; swapping the comma gives "1234.5". The %g
    // form puts in no thousands separators, so a comma here can be nothing but the decimal point.
    for (char* p = buffer; *p; ++p)
        if (*p == ',') *p = '.';
    return buffer;
}

// The texts as stored; on a terminal made printable, so that a report cannot drive it.
void DumpPage(TQDXPrintPlug& plug, int page, bool terminal)
{
    plug.Report().ForEachItemOfPage(page, [terminal](std::int64_t, const TQDXPrintItem& item) {
        const std::string text = terminal ? PrintableCp1252(item.Text) : Cp1252ToUtf8(item.Text);
        std::printf("%s\t%s\t%u\t%d\t%d\t%s\n", Number(item.X).c_str(), Number(item.Y).c_str(),
                    unsigned(item.Alignment), item.StyleIndex, int(item.Band), text.c_str());
    });
}

}  // namespace

int CmdInfo(const Args& args)
{
    Options o = ParseOptions(args, {}, {"--password-stdin"});
    if (o.positional.size() != 1) throw UsageError();
    CommandSession session;
    session.Open(o.positional[0], PasswordSourceFor(o.Has("--password-stdin")));
    TQDXPrintPlug& plug = session.Plug();
    std::printf("title: %s\n", PrintableCp1252(session.Session().Title()).c_str());
    std::printf("pages: %d\n", plug.PageCount());
    std::printf("styles: %zu\n", plug.StyleTable().size());
    std::printf("items: %lld\n", static_cast<long long>(plug.Report().RecordCount()));
    return 0;
}

int CmdDump(const Args& args)
{
    Options o = ParseOptions(args, {"--page"}, {"--password-stdin"});
    if (o.positional.size() != 1) throw UsageError();
    const std::optional<int> page = o.IntValue("--page");
    CommandSession session;
    session.Open(o.positional[0], PasswordSourceFor(o.Has("--password-stdin")));
    TQDXPrintPlug& plug = session.Plug();
    const bool terminal = StandardOutputIsTerminal();
    if (page) session.Session().CheckPage(*page);
    // The pages are read as they are printed: a failure there is the report's.
    AboutFile(o.positional[0], [&] {
        if (page) {
            DumpPage(plug, *page, terminal);
            return;
        }
        for (int p = 1; p <= plug.PageCount(); ++p) {
            std::printf("page %d\n", p);
            DumpPage(plug, p, terminal);
        }
    });
    return 0;
}

}  // namespace qdx::cli
