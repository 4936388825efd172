// A print component over the recording doubles, and helpers to write report documents.
#pragma once

#include "engine/TQDXPrintPlug.h"
#include "platform/Convert.h"
#include "platform/TempDir.h"
#include "platform/testing/FakePrintSpooler.h"
#include "platform/testing/RecordingDialogs.h"
#include "session/ReportSession.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace qdx::testing {

inline const std::string kSep(1, static_cast<char>(160));

// Joins fields with character 160.
inline std::string Fields(std::initializer_list<std::string> fields)
{
    std::string line;
    bool first = true;
    for (const auto& f : fields) {
        if (!first) line += kSep;
        line += f;
        first = false;
    }
    return line;
}

// A report document from its parts; lines joined with CR LF.
struct DocumentText {
    std::string header = Fields({"QDXPrint", "x", "1", "y", "Relatório de teste"});
    std::vector<std::string> pageIndex = {"0"};
    std::vector<std::string> styles = {Fields({"3", "Arial", "0", "0", "0", "400", "0", "16777215"})};
    std::vector<std::string> items = {Fields({"10", "20", "Hello", "0", "0", "0"})};
    std::string lineEnd = "\r\n";

    std::string Text() const
    {
        std::string t = header + lineEnd + "p" + lineEnd + std::to_string(int(pageIndex.size()) - 1) + lineEnd;
        for (const auto& p : pageIndex) t += p + lineEnd;
        t += "s" + lineEnd + std::to_string(int(styles.size()) - 1) + lineEnd;
        for (const auto& s : styles) t += s + lineEnd;
        t += "i" + lineEnd;
        for (const auto& i : items) t += i + lineEnd;
        return t;
    }
};

// The services over the recording doubles (one printer, "Laser"), a folder of the test's own, and
// the decimal separator a test may change put back afterwards.
class ServicesTest : public ::testing::Test {
protected:
    explicit ServicesTest(std::string folderPrefix = "enginetest") : folderPrefix_(std::move(folderPrefix)) {}

    void SetUp() override
    {
        SetDecimalSeparator('.');
        dir = std::filesystem::path(MakeTempSubdir(PrivateTempDir(), folderPrefix_));
        spooler.printers[0].name = "Laser";
        spooler.printers[0].entry = "Laser on lpt1:";
    }
    void TearDown() override
    {
        std::filesystem::remove_all(dir);
        SetDecimalSeparator('.');
    }

    PrintPlugServices Services()
    {
        PrintPlugServices s;
        s.spooler = &spooler;
        s.dialogs = &dialogs;
        s.system = &system;
        return s;
    }

    std::string Write(const std::string& name, const std::string& content)
    {
        std::string path = (dir / name).string();
        std::ofstream(path, std::ios::binary) << content;
        return path;
    }

    std::filesystem::path dir;
    FakePrintSpooler spooler;
    RecordingDialogs dialogs;
    FakeSystemServices system;

private:
    std::string folderPrefix_;
};

class EngineTest : public ServicesTest {
protected:
    void SetUp() override
    {
        ServicesTest::SetUp();
        system.programFile = "/opt/qdx/bin/host";
        plug = std::make_unique<TQDXPrintPlug>(Services());
    }
    void TearDown() override
    {
        plug.reset();
        ServicesTest::TearDown();
    }

    // The viewer's way: a preview job with the placeholder item, then the document.
    void OpenAsViewer(const std::string& path) { ReportSession::OpenInto(*plug, path, nullptr); }

    // Every record of the item store.
    std::vector<TQDXPrintItem> StoreItems()
    {
        std::vector<TQDXPrintItem> items;
        RecordedReport& report = plug->Report();
        report.ForEachItem(0, report.RecordCount() - 1,
                           [&](std::int64_t, const TQDXPrintItem& item) { items.push_back(item); });
        return items;
    }

    std::vector<std::string> StoreTexts()
    {
        std::vector<std::string> texts;
        for (const auto& item : StoreItems()) texts.push_back(item.Text);
        return texts;
    }

    std::unique_ptr<TQDXPrintPlug> plug;
};

}  // namespace qdx::testing
