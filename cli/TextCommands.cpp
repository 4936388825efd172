// qdx text, the text export, and qdx thumbnail: the report read as text, and its first page as a
// picture for file managers.
#include "cli/CommandSession.h"
#include "cli/Commands.h"
#include "cli/Options.h"
#include "cli/PageReplay.h"
#include "cli/PasswordPrompt.h"
#include "platform/Errors.h"
#include "platform/TempDir.h"
#include "platform/qt/QtFonts.h"

#include <QBuffer>
#include <QByteArray>

#include <cstdio>
#include <utility>

namespace qdx::cli {

namespace {

// The biggest thumbnail asked for: freedesktop's largest size is 1024.
constexpr int kMaxThumbnailSize = 4096;

}  // namespace

void ExportText(ReportSession& session, const std::string& out, int from, int to)
{
    // Page by page into the partial file, a form feed between two pages, as DocumentText joins
    // them.
    AtomicFile file(out);
    bool first = true;
    ForEachPageText(session, from, to, [&](const std::vector<PlacedText>& texts) {
        if (!std::exchange(first, false)) file.Write("\f", 1);
        file.Write(PageText(texts));
    });
    file.Commit();
}

int CmdText(const Args& args)
{
    Options o = ParseOptions(args, {"--page"}, {"--password-stdin"});
    if (o.positional.size() != 1) return Fail("usage: qdx text FILE [--page N] [--password-stdin]");
    CommandSession session;
    session.Open(o.positional[0], PasswordSourceFor(o.Has("--password-stdin")));
    int from = 1, to = session.Session().PageCount();
    if (auto page = o.IntValue("--page")) {
        session.Session().CheckPage(*page);
        from = to = *page;
    }
    const std::string text = DocumentText(CollectText(session.Session(), from, to));
    std::fwrite(text.data(), 1, text.size(), stdout);
    return 0;
}

int CmdThumbnail(const Args& args)
{
    Options o = ParseOptions(args, {}, {});
    if (o.positional.size() != 3) return Fail("usage: qdx thumbnail FILE OUT.png SIZE");
    const std::string& out = o.positional[1];
    int size = 0;
    try {
        size = std::stoi(o.positional[2]);
    } catch (const std::exception&) {
    }
    if (size < 1 || size > kMaxThumbnailSize)
        return Fail("SIZE must be a number of pixels from 1 to " + std::to_string(kMaxThumbnailSize));

    // A file manager runs this unattended: a protected report is never asked a password for.
    CommandSession session;
    PrepareFontConfiguration();
    session.Open(o.positional[0],
                 []() -> std::string { throw Exception("The report is protected by a password: no thumbnail"); });
    const QImage image = Thumbnail(session.Session(), size);

    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    if (!image.save(&buffer, "PNG")) throw EInOutError("Cannot write file " + out);
    AtomicFile file(out);
    file.Write(png.constData(), static_cast<std::size_t>(png.size()));
    file.Commit();
    return 0;
}

}  // namespace qdx::cli
