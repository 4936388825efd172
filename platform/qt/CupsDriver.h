// What the driver description (PPD) of a CUPS queue tells about its paper: the same source the
// printer dialogs read, so that paper numbers and margins agree with what a dialog shows.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace qdx {

// One paper size of a queue; lengths in points.
struct CupsPaper {
    std::string key;   // the driver's name of the size, which a job's "media" option names
    std::string text;  // the name a person reads
    double width = 0, length = 0;
    // The unprintable border of a portrait sheet.
    double left = 0, bottom = 0, right = 0, top = 0;
};

struct CupsDriver {
    std::vector<CupsPaper> papers;    // in the driver's order
    std::string defaultPaper;         // a key of papers; empty when the driver names none
    std::string sides = "one-sided";  // the default of the job option "sides"

    // The listed size named key, else the first of width x length points (within a point),
    // else null.
    const CupsPaper* Paper(const std::string& key, double width, double length) const;
    const CupsPaper* DefaultPaper() const;
};

// The driver description of queue; empty for a queue without one (a raw queue) and when no
// scheduler answers.
std::optional<CupsDriver> CupsDriverOf(const std::string& queue);

}  // namespace qdx
