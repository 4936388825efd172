// What the viewer remembers between runs, in the user's state folder
// ($XDG_STATE_HOME/qdxrel, by default ~/.local/state/qdxrel): for each report the page, the
// zoom and the window it was closed with, the reports opened last, and the print dialog's
// placement.
#pragma once

#include <QByteArray>

#include <string>
#include <vector>

namespace qdx {

struct ReportView {
    int page = 1;
    long double zoom = 0;  // the preview's zoom value (0 = page width)
    QByteArray window;     // the window's saved geometry
};

class ViewerState {
public:
    // folder: where the state file lives; empty keeps nothing. Copies of the state file that a
    // killed viewer left there (unchanged for kAbandonedCopySeconds) are removed.
    explicit ViewerState(std::string folder = {});
    static constexpr int kAbandonedCopySeconds = 60;

    // $XDG_STATE_HOME/qdxrel, or $HOME/.local/state/qdxrel; empty without either.
    static std::string DefaultFolder();

    // The view the report (a file-system name) was last closed with; false when none is known.
    bool ViewOf(const std::string& fileName, ReportView& view) const;
    void RememberView(const std::string& fileName, const ReportView& view);
    // Puts the report at the head of the recent reports.
    void Opened(const std::string& fileName);
    // The recent reports that still exist, the latest first.
    std::vector<std::string> RecentReports() const;
    // Whether printing measures positions from the paper's edge (the print dialog's choice);
    // false until chosen.
    bool PaperOrigin() const;
    void SetPaperOrigin(bool paper);

    static constexpr int kMaxRecent = 10;

private:
    std::string StateFile() const;
    void RemoveAbandonedCopies() const;

    std::string folder_;
};

}  // namespace qdx
