/*
 * Fetches a queue's PPD through a bounded connection and turns its page sizes and duplex default
 * into a CupsDriver. libcups writes the PPD to a temporary file, which is parsed and deleted at
 * once; the parsed form lives until the function returns. The values are copied into strings and
 * numbers, so the result depends on neither the PPD nor the connection. Paper and DefaultPaper
 * then search that list and return pointers into it, valid only while papers is unchanged.
 */
#include "platform/qt/CupsDriver.h"

#include "platform/qt/CupsConnection.h"

#include "platform/qt/CupsLibrary.h"

#include <cmath>
#include <cstdio>
#include <memory>

// The driver descriptions have no other interface in libcups 2; printer dialogs read them too.
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"

namespace qdx {

namespace {

// Carries the library pointer because ppdClose is reached through it; the connection outlives the
// PPD.
struct PpdClose {
    const CupsLibrary* cups;
    void operator()(ppd_file_t* ppd) const { cups->ppdClose(ppd); }
};

std::string Text(const char* s) { return s ? s : ""; }

}  // namespace

const CupsPaper* CupsDriver::Paper(const std::string& key, double width, double length) const
{
    for (const CupsPaper& p : papers)
        if (p.key == key) return &p;
    // Runs only after every key has failed, so an exact name beats an earlier size match. Both
    // sides must differ by less than a point: 595 x 842 finds 595.28 x 841.89, but 594 x 842 does
    // not.
    for (const CupsPaper& p : papers)
        if (std::abs(p.width - width) < 1.0 && std::abs(p.length - length) < 1.0) return &p;
    return nullptr;
}

const CupsPaper* CupsDriver::DefaultPaper() const
{
    for (const CupsPaper& p : papers)
        if (p.key == defaultPaper) return &p;
    // Also reached when the default names a size left out of papers for want of dimensions.
    return nullptr;
}

std::optional<CupsDriver> CupsDriverOf(const std::string& queue)
{
    if (queue.empty()) return std::nullopt;
    CupsConnection connection;
    if (!connection.Usable()) return std::nullopt;
    char file[1024] = "";  // empty: libcups makes a temporary file
    time_t modified = 0;
    const CupsLibrary& cups = connection.Cups();
    const http_status_t got = cups.cupsGetPPD3(connection.Http(), queue.c_str(), &modified, file, sizeof file);
    connection.Checked();
    if (got != HTTP_STATUS_OK) {
        // A failed fetch may already have named its file.
        if (file[0]) std::remove(file);
        return std::nullopt;
    }
    const std::string name = file;
    std::unique_ptr<ppd_file_t, PpdClose> ppd(cups.ppdOpenFile(name.c_str()), PpdClose{&cups});
    std::remove(name.c_str());  // a copy fetched for this process
    if (!ppd) return std::nullopt;

    CupsDriver d;
    if (ppd_option_t* sizes = cups.ppdFindOption(ppd.get(), "PageSize")) {
        d.defaultPaper = sizes->defchoice;
        for (int i = 0; i < sizes->num_choices; ++i) {
            const ppd_choice_t& choice = sizes->choices[i];
            const ppd_size_t* size = cups.ppdPageSize(ppd.get(), choice.choice);
            if (!size || size->width <= 0 || size->length <= 0) continue;
            CupsPaper p;
            p.key = choice.choice;
            p.text = Text(choice.text).empty() ? p.key : Text(choice.text);
            p.width = size->width;
            p.length = size->length;
            p.left = size->left;
            p.bottom = size->bottom;
            // The PPD gives right and top as positions measured from the lower left corner, so
            // they are turned into border widths: on a sheet 612 wide, a right edge at 594 leaves
            // 18.
            p.right = size->width - size->right;
            p.top = size->length - size->top;
            d.papers.push_back(std::move(p));
        }
    }
    if (ppd_option_t* duplex = cups.ppdFindOption(ppd.get(), "Duplex")) {
        // Any other choice, such as "None", keeps "one-sided".
        const std::string def = duplex->defchoice;
        if (def == "DuplexNoTumble") d.sides = "two-sided-long-edge";
        if (def == "DuplexTumble") d.sides = "two-sided-short-edge";
    }
    return d;
}

}  // namespace qdx
