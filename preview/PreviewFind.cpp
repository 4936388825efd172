/*
 * Carries out what the find bar and the find keys ask: searches the pages' texts, turns to the
 * match, scrolls it into view and paints the highlights. Texts come from replaying a page into a
 * text device. TextSearch reads them through ReplayItems, while PageItems keeps the placed items
 * of a few pages for the boxes; a match names its item by index, so both rely on a replay giving
 * the items in the same order. ReportChanged has to be called when the report changes, since
 * search_, current_ and placed_ all refer to its pages.
 */
#include "preview/PreviewFind.h"

#include "platform/Cp1252.h"
#include "platform/qt/QtDeviceContext.h"
#include "preview/FindBar.h"
#include "preview/PreviewErrors.h"
#include "preview/PreviewWidgets.h"
#include "preview/QtPreviewWindow.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QImage>
#include <QLineEdit>
#include <QPainter>
#include <QScrollArea>

#include <algorithm>
#include <cmath>

namespace qdx {

namespace {

// Partly transparent, so what is painted beneath still shows through.
const QColor kMatchColour(255, 214, 0, 90);
const QColor kCurrentMatchColour(255, 128, 0, 140);
const QColor kCurrentMatchEdge(200, 80, 0);
// Room left round the match scrolled into view.
constexpr int kScrollRoom = 60;
// Milliseconds of reading ahead at a time, short enough not to be felt.
constexpr int kReadAheadSlice = 8;
// Pages whose placed items are kept: more than the continuous view shows at once.
constexpr std::size_t kPlacedPagesKept = 8;

// Keys a line edit has a use of; with the keys in the find bar's text they stay there.
bool EditUsesKey(int key, bool ctrl)
{
    // Without Ctrl every key is the edit's, except the page keys and the function keys.
    if (!ctrl) return key != Qt::Key_PageUp && key != Qt::Key_PageDown && !(key >= Qt::Key_F1 && key <= Qt::Key_F35);
    switch (key) {
    case Qt::Key_A:
    case Qt::Key_C:
    case Qt::Key_V:
    case Qt::Key_X:
    case Qt::Key_Y:
    case Qt::Key_Z:
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Home:
    case Qt::Key_End:
    case Qt::Key_Backspace:
    case Qt::Key_Delete: return true;
    default: return false;
    }
}

}  // namespace

PreviewFind::PreviewFind(QtPreviewWindow& window, FindBar& bar) : window_(window), bar_(bar)
{
    // Wraps a command for a signal: nothing runs once the window is detached, and an exception
    // ends in a message instead of passing through Qt's signal delivery. The dialogs are fetched
    // beforehand, so the handlers need not go through window_ after the command.
    const auto guarded = [this](void (PreviewFind::*command)()) {
        return [this, command] {
            if (window_.detached_) return;
            Dialogs* dialogs = window_.dialogs_;
            try {
                (this->*command)();
            } catch (const std::exception& e) {
                ShowPreviewError(dialogs, e);
            } catch (...) {
                ShowPreviewError(dialogs);
            }
        };
    };
    connect(&bar_, &FindBar::QueryChanged, this, guarded(&PreviewFind::QueryChanged));
    connect(&bar_, &FindBar::NextAsked, this, guarded(&PreviewFind::FindNext));
    connect(&bar_, &FindBar::PreviousAsked, this, guarded(&PreviewFind::FindPrevious));
    connect(&bar_, &FindBar::CloseAsked, this, guarded(&PreviewFind::CloseBar));
    // An interval of 0 fires whenever the event loop has nothing else waiting, so reading ahead
    // gives way to keys and paints. QueryChanged starts it.
    readAhead_.setInterval(0);
    connect(&readAhead_, &QTimer::timeout, this, guarded(&PreviewFind::ReadAhead));
}

// PreviewKeyDown asks here first and does nothing more with a key when this returns true. The
// order of the tests counts: the find's own keys come before those left to the edit.
bool PreviewFind::Key(int key, Qt::KeyboardModifiers modifiers)
{
    const bool ctrl = modifiers.testFlag(Qt::ControlModifier);
    const bool alt = modifiers.testFlag(Qt::AltModifier);
    const bool shift = modifiers.testFlag(Qt::ShiftModifier);
    QWidget* focus = QApplication::focusWidget();
    const bool inBar = bar_.isVisible() && focus && bar_.isAncestorOf(focus);
    if (alt) return false;

    if (ctrl && !shift && key == Qt::Key_F) {
        OpenBar();
        return true;
    }
    if (!ctrl && key == Qt::Key_F3) {
        if (!bar_.isVisible()) OpenBar();
        Step(!shift);
        return true;
    }
    // With the bar hidden Escape is not taken here and goes on to the preview's own commands.
    if (bar_.isVisible() && !ctrl && key == Qt::Key_Escape) {
        CloseBar();
        return true;
    }
    if (inBar && !ctrl && (key == Qt::Key_Return || key == Qt::Key_Enter)) {
        Step(!shift);
        return true;
    }
    if (ctrl && !shift && key == Qt::Key_C) {
        // A text box copies its own selection.
        if (!qobject_cast<QLineEdit*>(focus) && !qobject_cast<QComboBox*>(focus)) CopyPageText();
        return true;
    }
    // Nothing is done with the key here; true only keeps the preview from acting on it, so that
    // Home moves the cursor in the text instead of turning to the first page.
    return inBar && focus == bar_.Edit() && EditUsesKey(key, ctrl);
}

void PreviewFind::OpenBar()
{
    bar_.Open();
    // Opened again on the same text, the search goes on from where it was.
    if (!current_ && !bar_.Query().isEmpty()) QueryChanged();
}

void PreviewFind::CloseBar()
{
    // Hidden before the repaint, because PaintHighlights goes by the bar's visibility. The text
    // and search_ stay, so opening the bar again need not start a new search object.
    bar_.hide();
    current_.reset();
    bar_.SetNote({});
    window_.RepaintPage();
    window_.pageBox_->setFocus(Qt::OtherFocusReason);
}

// The page count is handed to TextSearch when it is made, so the object itself goes, not just its
// query. reader_ may stay: it depends on the screen, not on the report.
void PreviewFind::ReportChanged()
{
    readAhead_.stop();
    search_.reset();
    current_.reset();
    placed_.clear();
}

// Made at first use. Each call hands over the bar's text and toggle anew, so a step always
// searches for what the bar shows. The query goes in as Windows-1252, one byte to a character,
// which MatchBox also counts on.
TextSearch& PreviewFind::Search()
{
    if (!search_) {
        search_ = std::make_unique<TextSearch>(window_.session_.PageCount(), [this](int page) {
            std::vector<PlacedText> items = ReplayItems(page);
            std::vector<std::string> texts;
            texts.reserve(items.size());
            for (PlacedText& item : items) texts.push_back(std::move(item.text));
            return texts;
        });
    }
    search_->SetQuery(Utf8ToCp1252(bar_.Query().toStdString()), bar_.Exact());
    return *search_;
}

void PreviewFind::QueryChanged()
{
    TextSearch& search = Search();
    current_.reset();
    // Starts at the page being read, not at page 1, so typing does not throw the reader back.
    Show(search.FirstFrom(window_.session_.CurrentPage()), true);
    // The pages after the one shown first: the next steps go there.
    readAheadFrom_ = window_.session_.CurrentPage();
    readAhead_.start();
}

void PreviewFind::ReadAhead()
{
    const int pages = window_.session_.PageCount();
    // A report without pages ends here too, before the remainders below would divide by zero.
    if (!search_ || !bar_.isVisible() || search_->PagesRead() >= pages) {
        readAhead_.stop();
        return;
    }
    // Printing or a paint under way: the next tick tries again.
    if (!window_.CanDrawPage()) return;
    QElapsedTimer slice;
    slice.start();
    // The time is looked at between pages, so a slow page is finished and may overrun the slice.
    // The count of pages looked at ends the round when all of them are read already.
    for (int looked = 0; looked < pages && slice.elapsed() < kReadAheadSlice; ++looked) {
        // Pages count from 1 and go round: of 5 pages, 5 is followed by 5 % 5 + 1 = 1.
        const int page = (readAheadFrom_ - 1) % pages + 1;
        readAheadFrom_ = page % pages + 1;
        if (!search_->IsRead(page)) search_->Read(page);
    }
}

void PreviewFind::Step(bool forward)
{
    TextSearch& search = Search();
    if (search.Query().empty()) return;
    // With the match on page 3 and the reader now on page 7, a step starts from a made-up place on
    // page 7: -1, ahead of its first match, going forward, or 1 << 30, behind its last, going
    // back.
    const int page = window_.session_.CurrentPage();
    // Away from the match shown, the search goes on from the page the reader turned to.
    const TextMatch from = current_ && current_->page == page ? *current_ : TextMatch{page, forward ? -1 : 1 << 30};
    Show(forward ? search.Next(from) : search.Previous(from), forward);
}

// forward only picks the wording of the note for a search that went round.
void PreviewFind::Show(const SearchStep& step, bool forward)
{
    // Set before the page is turned or repainted, so that the paint already finds the new current
    // match.
    current_ = step.match;
    if (!step.match) {
        bar_.SetNote(bar_.Query().isEmpty() ? QString() : QStringLiteral("Nenhuma ocorrência"));
        window_.RepaintPage();
        return;
    }
    bar_.SetNote(!step.wrapped ? QString()
                 : forward     ? QStringLiteral("Não há mais ocorrências: recomeçando do início")
                               : QStringLiteral("Não há mais ocorrências: recomeçando do fim"));
    if (step.match->page != window_.session_.CurrentPage()) {
        window_.session_.GoToPage(step.match->page);
    } else {
        window_.RepaintPage();
    }
    const std::vector<PlacedText>& items = PageItems(step.match->page);
    // The list is empty when the page cannot be replayed now; the match then stays current, only
    // without scrolling to it.
    if (step.match->item < static_cast<int>(items.size())) {
        const QRect box = MatchBox(items[static_cast<std::size_t>(step.match->item)], *step.match);
        if (window_.ViewsEnsureVisible(step.match->page, box, kScrollRoom)) return;
        // The box is in the page box's coordinates, but the scroller counts in those of
        // pageHolder_.
        const QPoint centre = window_.pageBox_->mapTo(window_.pageHolder_, box.center());
        // The margins are measured from the centre: a match 40 wide asks for 20 + 60 = 80 pixels
        // on either side.
        window_.scroller_->ensureVisible(centre.x(), centre.y(), box.width() / 2 + kScrollRoom,
                                         box.height() / 2 + kScrollRoom);
    }
}

// Kept by page and zoom, as the items' places change with the zoom. The reference holds only until
// the next call or ReportChanged, either of which may drop the entry.
const std::vector<PlacedText>& PreviewFind::PageItems(int page)
{
    static const std::vector<PlacedText> kNone;
    const long double zoom = window_.session_.CurrentScale().number;
    for (auto at = placed_.begin(); at != placed_.end(); ++at) {
        if (at->page != page || at->zoom != zoom) continue;
        // A page found moves to the back, so the front is the one longest unused: with pages 1 to
        // 8 kept, asking for 1 and then 9 drops page 2.
        if (std::next(at) != placed_.end()) {
            PlacedPage latest = std::move(*at);
            placed_.erase(at);
            placed_.push_back(std::move(latest));
        }
        return placed_.back().items;
    }
    // Nothing is kept of a page that could not be replayed now.
    if (!window_.CanDrawPage()) return kNone;
    std::vector<PlacedText> items = ReplayItems(page);
    if (placed_.size() >= kPlacedPagesKept) placed_.pop_front();
    placed_.push_back({page, zoom, std::move(items)});
    return placed_.back().items;
}

// A text device measuring on the page box's screen.
struct PreviewFind::PageReader {
    explicit PageReader(const QtDeviceCaps& screen) : caps(screen) {}
    // The order of the members matters: each is built on those above it, and the painter has to
    // end before its image goes. The single pixel is there only to give the painter something to
    // be open on.
    QtDeviceCaps caps;
    QImage scratch{1, 1, QImage::Format_RGB32};
    QPainter painter{&scratch};
    QtDeviceContext measure{painter, caps};
    TextDevice device{measure};
};

// Defined here, where PageReader is complete, as deleting reader_ needs.
PreviewFind::~PreviewFind() = default;

// An empty list means either a page without text or one that cannot be drawn now, so PageItems and
// ReadAhead ask CanDrawPage themselves beforehand.
std::vector<PlacedText> PreviewFind::ReplayItems(int page)
{
    if (!window_.CanDrawPage()) return {};
    // The page replayed as the page box paints it, its texts handed to a text device.
    const QtDeviceCaps screen = QtDeviceCaps::Screen(window_.pageBox_->screen());
    // Kept from page to page; built anew when the page box has come to a screen with other
    // measures.
    if (!reader_ || !(reader_->caps == screen)) reader_ = std::make_unique<PageReader>(screen);
    reader_->device.TakePages();  // whatever a failed replay left
    window_.DrawPage(reader_->device, page);
    std::vector<std::vector<PlacedText>> pages = reader_->device.TakePages();
    return pages.empty() ? std::vector<PlacedText>{} : std::move(pages.front());
}

void PreviewFind::CopyPageText()
{
    // Goes through PageItems, so a page whose items are kept is not replayed again.
    const std::vector<PlacedText>& items = PageItems(window_.session_.CurrentPage());
    QGuiApplication::clipboard()->setText(QString::fromStdString(PageText(items)));  // UTF-8
}

QRect PreviewFind::MatchBox(const PlacedText& item, const TextMatch& match)
{
    // The item's width shared out evenly among its characters.
    const int length = std::max<int>(1, static_cast<int>(item.text.size()));
    // For an item from 100 to 200 with 10 characters the advance is 10; a match at offset 3 of
    // length 4 runs from 130 to 170.
    const double advance = (double(item.right) - item.left) / length;
    // In doubles and kept within an int: an item may sit at the very edge of the coordinates.
    const auto within = [](double v) { return static_cast<int>(std::clamp(v, -1073741824.0, 1073741824.0)); };
    const int left = within(item.left + std::floor(advance * match.offset));
    const int right = within(item.left + std::floor(advance * (match.offset + match.length) + 0.5));
    // QRect's corners are inclusive, hence the 1 taken off: the example covers 130 to 169. The
    // match is at least one pixel wide, however narrow its item.
    return QRect(QPoint(left, item.top), QPoint(std::max(left, right - 1), within(double(item.bottom) - 1)));
}

void PreviewFind::PaintHighlights(QPainter& painter, int page)
{
    // Uses search_ as it stands instead of Search(), so a paint neither makes a search nor changes
    // its query.
    if (!bar_.isVisible() || !search_ || search_->Query().empty()) return;
    const std::vector<TextMatch> matches = search_->MatchesOn(page);
    if (matches.empty()) return;
    // Asked for only once there are matches, since it may replay the page.
    const std::vector<PlacedText>& items = PageItems(page);
    painter.save();
    painter.setPen(Qt::NoPen);
    for (const TextMatch& match : matches) {
        if (match.item >= static_cast<int>(items.size())) continue;
        const QRect box = MatchBox(items[static_cast<std::size_t>(match.item)], match);
        // Both branches set pen and brush, as the match before may have left the other pair.
        if (current_ && match == *current_) {
            painter.setPen(QPen(kCurrentMatchEdge, 1));
            painter.setBrush(kCurrentMatchColour);
        } else {
            painter.setPen(Qt::NoPen);
            painter.setBrush(kMatchColour);
        }
        painter.drawRect(box);
    }
    painter.restore();
}

}  // namespace qdx
