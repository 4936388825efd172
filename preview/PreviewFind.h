// Find and copy in the preview: the text items of a page where the page box shows them, Ctrl+C
// (the page shown as text onto the clipboard), and the find bar's search through the report
// with its matches highlighted on the page.
#pragma once

#include "device/TextDevice.h"
#include "find/TextSearch.h"

#include <QObject>
#include <QTimer>

#include <deque>
#include <memory>
#include <optional>
#include <vector>

class QPainter;

namespace qdx {

class FindBar;
class QtPreviewWindow;

class PreviewFind : public QObject {
public:
    PreviewFind(QtPreviewWindow& window, FindBar& bar);
    ~PreviewFind() override;

    // Runs the find and copy keys (Ctrl+F, F3, Shift+F3, Enter and Esc in the bar, Ctrl+C) and
    // keeps the keys the bar's text needs from the window; true when the window does nothing
    // more with the key.
    bool Key(int key, Qt::KeyboardModifiers modifiers);
    void OpenBar();
    void CloseBar();
    void FindNext() { Step(true); }
    void FindPrevious() { Step(false); }
    // The page shown, laid out as text, onto the clipboard.
    void CopyPageText();
    // Marks the matches on page, the match shown more strongly than the others; page has just
    // been painted with the painter's origin at its top left corner.
    void PaintHighlights(QPainter& painter, int page);
    // Another report in the window: the texts read so far are forgotten.
    void ReportChanged();

    // The match shown, if any.
    const std::optional<TextMatch>& CurrentMatch() const { return current_; }
    // Pages whose texts the search has read; with the bar open the rest are read when idle.
    int PagesRead() const { return search_ ? search_->PagesRead() : 0; }

private:
    // The texts of page as the page box shows them at the current zoom; the last few pages asked
    // for are kept, so that a paint of the pages in view replays none of them again.
    const std::vector<PlacedText>& PageItems(int page);
    // The same, replayed every time.
    std::vector<PlacedText> ReplayItems(int page);
    TextSearch& Search();
    void QueryChanged();
    void Step(bool forward);
    void Show(const SearchStep& step, bool forward);
    // The part of item that a match covers, in page box pixels.
    static QRect MatchBox(const PlacedText& item, const TextMatch& match);
    // Reads a few pages ahead of the search while the window is idle.
    void ReadAhead();

    QtPreviewWindow& window_;
    FindBar& bar_;
    std::unique_ptr<TextSearch> search_;
    std::optional<TextMatch> current_;
    // Pages whose items were placed lately, the latest last, with the zoom they were placed at.
    struct PlacedPage {
        int page = 0;
        long double zoom = 0;
        std::vector<PlacedText> items;
    };
    std::deque<PlacedPage> placed_;
    // What the pages are replayed onto for their texts, kept from page to page.
    struct PageReader;
    std::unique_ptr<PageReader> reader_;
    QTimer readAhead_;
    int readAheadFrom_ = 1;  // the next page the read-ahead looks at
};

}  // namespace qdx
