/*
 * Runs the preview in tests without a screen: one QApplication serves the whole binary, and small
 * reports are built as text. OpenReport() writes that text to a temporary directory and opens it
 * through Session(), which builds the session on first use. Replacement spoolers or dialogs must
 * therefore be set before that. Window() and Action() look up the live window each time, and the
 * destructor ends the session before it deletes the files.
 */
#include "PreviewFixture.h"

#include "platform/Cp1252.h"

#include <QApplication>
#include <QPainter>

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace qdx::testing {

namespace {

// One application object for every test of the binary.
class QtEnvironment : public ::testing::Environment {
public:
    void SetUp() override
    {
        // Must precede the QApplication, which reads the variable when it is built; a platform
        // chosen by the caller is kept.
        if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
        // Static, because QApplication refers to argc and argv for as long as it lives.
        static int argc = 1;
        static char name[] = "preview_tests";
        static char* argv[] = {name, nullptr};
        app_ = std::make_unique<QApplication>(argc, argv);
    }
    void TearDown() override { app_.reset(); }

private:
    std::unique_ptr<QApplication> app_;
};

// Registered while globals are initialised, before the tests run; GoogleTest then owns the object
// and deletes it.
const auto* const kEnvironment = ::testing::AddGlobalTestEnvironment(new QtEnvironment);

constexpr char kSep = static_cast<char>(0xA0);

std::string Fields(const std::vector<std::string>& fields)
{
    std::string line;
    for (std::size_t i = 0; i < fields.size(); ++i) {
        if (i) line += kSep;
        line += fields[i];
    }
    return line + "\r\n";
}

}  // namespace

std::shared_ptr<const QImage> TestPreviewResources::Glyph(const std::string& name)
{
    if (missing.count(name)) return nullptr;
    // The bottom-left colour (magenta) is the transparent one.
    auto image = std::make_shared<QImage>(32, 16, QImage::Format_RGB32);
    image->fill(Qt::magenta);
    QPainter painter(image.get());
    painter.fillRect(2, 2, 12, 12, Qt::red);
    painter.fillRect(18, 2, 12, 12, Qt::blue);
    return image;
}

Qt::CursorShape TestPreviewResources::ShapeOf(int id)
{
    switch (id) {
    case 1000: return Qt::OpenHandCursor;
    case 1001: return Qt::ClosedHandCursor;
    case 1004: return Qt::SizeAllCursor;
    default: return Qt::ForbiddenCursor;
    }
}

std::string ReportDocument(const std::vector<std::vector<std::string>>& pages, const std::string& title)
{
    std::string doc = Fields({"QDXPrint", "", "1", "", Utf8ToCp1252(title)});
    doc += "-\r\n";
    // Written as the last index, not a count, so at least one page is needed.
    doc += std::to_string(pages.size() - 1) + "\r\n";
    // Index of the last text so far, counted through the report: three pages of two texts give 1,
    // 3 and 5.
    int last = -1;
    for (const auto& page : pages) {
        last += static_cast<int>(page.size());
        doc += std::to_string(last) + "\r\n";
    }
    doc += "-\r\n0\r\n";
    doc += Fields({"3", "Arial", "0", "0", "0", "400", "0", "16777215"});
    doc += "-\r\n";
    for (const auto& page : pages) {
        int y = 10;
        for (const auto& text : page) {
            doc += Fields({"10", std::to_string(y), Utf8ToCp1252(text), "0", "0", "0"});
            y += 10;
        }
    }
    return doc;
}

std::string ReportDocument(int pages)
{
    std::vector<std::vector<std::string>> content;
    for (int p = 1; p <= pages; ++p) content.push_back({"Página " + std::to_string(p)});
    return ReportDocument(content);
}

PreviewTest::PreviewTest()
{
    // A4 at 600 dpi (4961 x 7016 pixels) reporting a printable area of 210 x 297 mm.
    spooler.printers[0].caps.horzSizeMm = 210;
    spooler.printers[0].caps.vertSizeMm = 297;
    char pattern[] = "/tmp/qdx-preview-test-XXXXXX";
    // If no directory could be made, dir stays empty and the destructor removes nothing.
    if (mkdtemp(pattern)) dir = pattern;
}

PreviewTest::~PreviewTest()
{
    // The session goes first, while the services it points to still exist; Settle() then finishes
    // the deferred deletes.
    session.reset();
    Settle();
    std::error_code ec;
    if (!dir.empty()) std::filesystem::remove_all(dir, ec);
}

ReportSession& PreviewTest::Session()
{
    if (!session) {
        PrintPlugServices services;
        services.spooler = otherSpooler ? otherSpooler : &spooler;
        services.dialogs = otherDialogs ? otherDialogs : &dialogs;
        services.system = &system;
        session = std::make_unique<ReportSession>(services, &factory);
    }
    return *session;
}

std::string PreviewTest::WriteFile(const std::string& name, const std::string& content)
{
    const std::string path = dir + "/" + name;
    // The temporary stream closes at the end of this statement, so the file is complete when its
    // path is returned.
    std::ofstream(path, std::ios::binary) << content;
    return path;
}

void PreviewTest::OpenReport(const std::string& document)
{
    Session().Open(WriteFile("report.qdx", document), nullptr);
    Plug().BringPreviewToFront();
}

QtPreviewWindow& PreviewTest::Window()
{
    // The cast gives null both for no preview and for one of another type, so either case throws.
    auto* window = dynamic_cast<QtPreviewWindow*>(Plug().Preview());
    if (!window) throw std::runtime_error("no preview window");
    return *window;
}

QAction* PreviewTest::Action(const char* name)
{
    QAction* action = Window().Form()->findChild<QAction*>(QString::fromLatin1(name));
    EXPECT_NE(action, nullptr) << name;
    return action;
}

std::vector<std::string> PreviewTest::Shown(const std::string& kind) const
{
    std::vector<std::string> texts;
    for (const auto& message : dialogs.shown)
        if (message.kind == kind) texts.push_back(message.text);
    return texts;
}

void PreviewTest::Settle()
{
    QCoreApplication::processEvents();
    // processEvents() leaves deferred deletes alone when no event loop is running, so they are
    // sent explicitly.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

}  // namespace qdx::testing
