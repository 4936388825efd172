// A print component over the recording doubles (600-dpi A4 printer), with its temporary
// directory inside a scratch folder of the test, and small report documents to load into it.
// Shared by the tests of the exports (RTF, dot-matrix).
#pragma once

#include "engine/HeadlessPreview.h"
#include "engine/TQDXPrintPlug.h"
#include "platform/Convert.h"
#include "platform/testing/FakePrintSpooler.h"
#include "platform/testing/RecordingDeviceContext.h"
#include "platform/testing/RecordingDialogs.h"
#include "session/ReportSession.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

namespace qdx::testing {

// Report document text: "QDXPrint" header, page index, style table and item lines, fields
// separated by character 160, lines by CR LF.
struct Report {
    std::vector<std::string> pageIndex{"0"};
    std::vector<std::vector<std::string>> styles;
    std::vector<std::vector<std::string>> items;

    // A style row: Height, Name, Pitch code, Color, LineHeight, Weight, PointSize, BackColor.
    Report& Style(const std::string& name, std::uint32_t color = 0, int weight = 400, int pointSize = 10,
                  const std::string& height = "3", std::uint32_t backColor = 0xFFFFFF)
    {
        styles.push_back({height, name, "0", std::to_string(color), "0", std::to_string(weight),
                          std::to_string(pointSize), std::to_string(backColor)});
        return *this;
    }
    Report& Item(const std::string& x, const std::string& y, const std::string& text, int alignment = 0, int style = 0,
                 int band = 0)
    {
        items.push_back({x, y, text, std::to_string(alignment), std::to_string(style), std::to_string(band)});
        return *this;
    }
    // Page index from the number of items on each page.
    Report& Pages(std::initializer_list<int> itemsPerPage)
    {
        pageIndex.clear();
        int last = -1;
        for (int n : itemsPerPage) pageIndex.push_back(std::to_string(last += n));
        return *this;
    }

    std::string Text() const
    {
        const std::string sep(1, static_cast<char>(160));
        auto join = [&](const std::vector<std::string>& fields) {
            std::string line;
            for (std::size_t i = 0; i < fields.size(); ++i) line += (i ? sep : "") + fields[i];
            return line + "\r\n";
        };
        std::string t =
            join({"QDXPrint", "x", "1", "y", "Teste"}) + "p\r\n" + std::to_string(int(pageIndex.size()) - 1) + "\r\n";
        for (const auto& p : pageIndex) t += p + "\r\n";
        t += "s\r\n" + std::to_string(int(styles.size()) - 1) + "\r\n";
        for (const auto& s : styles) t += join(s);
        t += "i\r\n";
        for (const auto& i : items) t += join(i);
        return t;
    }
};

class ComponentTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        SetDecimalSeparator('.');
        std::string pattern = (std::filesystem::temp_directory_path() / "qdxtestXXXXXX").string();
        ASSERT_NE(nullptr, mkdtemp(pattern.data()));
        scratch = pattern;
        // The component's private temporary directory goes under the scratch folder.
        if (const char* previous = std::getenv("TMPDIR")) savedTmpDir = previous;
        setenv("TMPDIR", scratch.c_str(), 1);
        PrintPlugServices services;
        services.spooler = &spooler;
        services.dialogs = &dialogs;
        services.system = &system;
        session = std::make_unique<ReportSession>(services);
        plug = &session->Plug();
    }

    void TearDown() override
    {
        plug = nullptr;
        session.reset();
        if (savedTmpDir)
            setenv("TMPDIR", savedTmpDir->c_str(), 1);
        else
            unsetenv("TMPDIR");
        std::filesystem::remove_all(scratch);
    }

    // Opens a report the viewer's way: preview job with the placeholder item, then the document.
    void Load(const Report& report)
    {
        const std::string path = (scratch / "report.qdx").string();
        std::ofstream(path, std::ios::binary) << report.Text();
        session->Open(path, nullptr);
    }

    // Lets replays in the preview draw onto a recording canvas.
    HeadlessPreview& AttachCanvas()
    {
        auto* preview = dynamic_cast<HeadlessPreview*>(plug->Preview());
        EXPECT_NE(nullptr, preview);
        preview->canvas = &canvas;
        preview->SizePageArea();
        return *preview;
    }

    static std::string ReadFile(const std::filesystem::path& path)
    {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    static void WriteFile(const std::filesystem::path& path, const std::string& bytes)
    {
        std::ofstream(path, std::ios::binary) << bytes;
    }

    // Names in a folder, to find stray temporary files.
    static std::vector<std::string> Names(const std::filesystem::path& dir)
    {
        std::vector<std::string> names;
        for (const auto& e : std::filesystem::directory_iterator(dir)) names.push_back(e.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

    std::filesystem::path scratch;
    std::optional<std::string> savedTmpDir;
    FakePrintSpooler spooler;
    RecordingDialogs dialogs;
    FakeSystemServices system;
    RecordingDeviceContext canvas;
    std::unique_ptr<ReportSession> session;
    TQDXPrintPlug* plug = nullptr;
};

}  // namespace qdx::testing
