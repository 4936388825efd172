// qdx text, the text export, and qdx thumbnail: the report read as text, and its first page as a
// picture for file managers.
#include "cli/Commands.h"
#include "cli/Language.h"
#include "cli/Options.h"
#include "cli/PasswordPrompt.h"
#include "cli/drawing/DrawingCommands.h"
#include "cli/drawing/DrawingSession.h"
#include "cli/drawing/PageReplay.h"
#include "platform/Convert.h"
#include "platform/Cp1252.h"
#include "platform/Errors.h"
#include "platform/PrintableText.h"
#include "platform/TempDir.h"
#include "platform/Terminal.h"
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
    if (o.positional.size() != 1) throw UsageError();
    const std::optional<int> page = o.IntValue("--page");
    DrawingSession session;
    session.Open(o.positional[0], PasswordSourceFor(o.Has("--password-stdin")));
    int from = 1, to = session.Session().PageCount();
    if (page) {
        session.Session().CheckPage(*page);
        from = to = *page;
    }
    // A page at a time, each on a terminal made printable so that a report cannot drive it;
    // pipes and files get the texts as they are.
    const bool printable = StandardOutputIsTerminal();
    bool first = true;
    AboutFile(
        o.positional[0],
        [&] {
            ForEachPageText(session.Session(), from, to, [&](const std::vector<PlacedText>& texts) {
                std::string page;
                if (printable) {
                    std::vector<PlacedText> shown = texts;
                    for (PlacedText& placed : shown) placed.text = Utf8ToCp1252(PrintableCp1252(placed.text));
                    page = PageText(shown);
                } else {
                    page = PageText(texts);
                }
                WriteStandardOutput(std::exchange(first, false) ? page : "\f" + page);
            });
        },
        true);
    return 0;
}

int CmdThumbnail(const Args& args)
{
    Options o = ParseOptions(args, {}, {});
    if (o.positional.size() != 3) throw UsageError();
    // "-": the picture on standard output.
    const std::string out = o.positional[1] == "-" ? AtomicFile::kStandardOutput : o.positional[1];
    const int size = TryStrToInt(o.positional[2]).value_or(0);
    if (size < 1 || size > kMaxThumbnailSize)
        throw UsageError(Qdx::Tr("SIZE must be a number of pixels from 1 to %1", {std::to_string(kMaxThumbnailSize)}));

    // A file manager runs this unattended: a protected report is never asked a password for.
    DrawingSession session;
    PrepareFontConfiguration();
    session.Open(o.positional[0], []() -> std::string {
        throw Exception(Qdx::Tr("The report is protected by a password: no thumbnail"));
    });
    const QImage image = AboutFile(o.positional[0], [&] { return Thumbnail(session.Session(), size); });

    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    if (!image.save(&buffer, "PNG"))
        throw EInOutError("Cannot write file " + out, out, Qdx::Tr("the picture could not be encoded"));
    AtomicFile file(out);
    file.Write(png.constData(), static_cast<std::size_t>(png.size()));
    file.Commit();
    return 0;
}

}  // namespace qdx::cli
