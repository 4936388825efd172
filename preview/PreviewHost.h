// What a program that shows one report after another offers its preview windows: opening
// another report (the open dialog, a dropped file, a recent report), the list of recent
// reports and the print dialog's remembered placement. A window without a host offers none of
// it.
#pragma once

#include <string>
#include <vector>

namespace qdx {

class PreviewHost {
public:
    virtual ~PreviewHost() = default;
    // Asks for another report with the open dialog. Called from the window's own events: the
    // host opens it after the event.
    virtual void OpenAnotherReport() = 0;
    // Opens the named report (a file-system name) in place of the shown one, after the event.
    virtual void OpenReportFile(const std::string& fileName) = 0;
    // File-system names of the recently opened reports, the latest first.
    virtual std::vector<std::string> RecentReports() const = 0;
    // Whether the print dialog last chose positions measured from the paper's edge, and keeping
    // that choice for the next print.
    virtual bool PrintsFromPaperEdge() const { return false; }
    virtual void SetPrintsFromPaperEdge(bool) {}
};

}  // namespace qdx
