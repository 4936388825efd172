// The print component's preview window on Qt Widgets: a maximized window with the toolbar
// (page buttons, print button, zoom buttons and box, page edits, close button) over a
// scrollable page area in which the current page is replayed at the current zoom, and the
// commands of its controls, keys and mouse.
//
// Control names are the widgets' object names: bttPrimeira, bttAnterior, bttProxima,
// bttUltima, bttImprime, bttMaisZoom, cmbZoom, bttMenosZoom, bttSair, edtPagina, edtTotal; the
// zoom menu's actions miQuarto ... miLarPagina and the print button's miMatEpson, miMatIBM
// (their data() is the item's Tag) and miExportarPdf.
//
// The page is painted only in the page box's paint event (in the continuous view, in that
// view's): the replay draws through a device context over the widget's painter, clipped to the
// exposed area. The report session owns the page and the zoom: the commands change them through
// it, and the window, one of its observers, follows by asking for such a repaint; no picture of
// the page is kept, only the page sidebar's thumbnails (PageSidebar, F9; ContinuousView, F8).
#pragma once

#include "engine/PreviewWindow.h"
#include "preview/PreviewWidgets.h"
#include "preview/ZoomModel.h"
#include "session/ReportSession.h"
#include "session/Zoom.h"

#include <QCursor>
#include <QIcon>
#include <QImage>
#include <QObject>

#include <functional>
#include <memory>
#include <string>

class QAction;
class QBoxLayout;
class QComboBox;
class QFrame;
class QLineEdit;
class QMenu;
class QPushButton;
class QScrollArea;

namespace qdx {

class BitmapSource;
class ContinuousView;
class PageSidebar;
class FindBar;
class PreviewFind;
class Dialogs;
class PreviewHost;

// Where the window takes its pictures from: the toolbar glyphs by resource name ("PRIMEIRA"
// ... "FECHAR", two images side by side) and the registered cursors by number.
class PreviewResources {
public:
    virtual ~PreviewResources() = default;
    // Null when the glyph cannot be loaded.
    virtual std::shared_ptr<const QImage> Glyph(const std::string& name) = 0;
    // A picture of the glyph that scales to any size, drawn in the palette's colours; a null
    // icon when there is none (the bitmap is shown).
    virtual QIcon ScalableGlyph(const std::string&) { return {}; }
    virtual QCursor Cursor(int id) = 0;
};

// The file name the PDF export proposes for a report titled title (code page 1252): the title
// (UTF-8) without folder separators, else "Relatório", with ".pdf".
std::string ProposedPdfFileName(const std::string& title);

class QtPreviewWindow : public QObject, public PreviewWindow, public SessionObserver, private PreviewEvents {
    Q_OBJECT
public:
    // Pixels at least between the page and the edges of the page area.
    static constexpr int kPageMargin = 20;

    // Builds the window of the session's component (not yet shown). Raises Exception when a
    // glyph cannot be loaded.
    QtPreviewWindow(ReportSession& session, PreviewResources& resources);
    // Detaches from the window, which goes away after the current event, and raises the
    // component's OnRelease.
    ~QtPreviewWindow() override;

    // PreviewWindow: what the component asks of the window to lay out, paint and print the pages
    bool PreviewExists() const override { return true; }
    int PreviewClientWidth() const override;
    DeviceContext* PageCanvas() override { return canvas_; }
    void* PreviewWindowHandle() override;
    void ClosePreviewWindow() override;

    // PreviewWindow: the window shown, its caption, page edits and page box set by the component
    void Show() override;
    void SetCaption(const std::string& caption) override;
    std::string Caption() const override { return caption_; }
    void SetPageEditText(const std::string& text) override;
    std::string PageEditText() const override;
    void SetTotalEditText(const std::string& text) override;
    std::string TotalEditText() const override;
    void UpdateNavigationButtons() override;
    void BringToFront() override;
    int PageBoxWidth() const override;
    int PageBoxHeight() const override;
    void SizePageArea() override;
    void RepaintPage() override;

    // SessionObserver
    void ReportLoaded() override;
    void PageChanged(int page) override;
    void ZoomChanged(const Zoom& zoom) override;

    // The window and the controls that are not found by name.
    QWidget* Form() const;
    QFrame* Toolbar() const { return toolbar_; }
    QScrollArea* PageScroller() const { return scroller_; }
    QWidget* PageBoxWidget() const;
    QMenu* ZoomMenu() const { return zoomMenu_; }
    QMenu* PrintMenu() const { return printMenu_; }
    // Client size the window takes when restored from maximized.
    PixelSize RestoredClientSize() const { return restoredSize_; }
    // The program that opens other reports (null: none).
    void SetHost(PreviewHost* host) { host_ = host; }
    // Shows page (kept within the report) at zoom in place of the first page at page width.
    void ShowView(int page, long double zoom);

    // Commands. They raise their errors; bound to the controls, the errors are shown to the
    // user as the application shows any error.
    void FirstPage();
    void PreviousPage();
    void NextPage();
    void LastPage();
    void GoToTypedPage();
    enum class PageEdge { Top, Bottom };
    // Shows page, scrolled to its top (or bottom) in the single-page view.
    void TurnTo(int page, PageEdge edge = PageEdge::Top);
    void PaintCurrentPage();
    void ZoomBoxClick();
    void ZoomMenuClick(int tag);
    void FitPageWidth();
    // The zoom is page width, fitted to the page area as wide as it is now.
    bool FittedToWidth() const;
    void ZoomIn();
    void ZoomOut();
    void SyncZoomBox();
    void PreviewActivate();
    void PanStart(Qt::MouseButton button, QPoint position);
    void PanMove(QPoint position);
    void PanEnd();
    void PreviewKeyDown(int key, Qt::KeyboardModifiers modifiers);
    void PrintFromPreview();
    void DotMatrixMenuClick(int tag);
    // The dot-matrix printout (tag 1 Epson, 2 IBM) sent to the CUPS queue unfiltered.
    void SendMatrixToQueue(int tag, const std::string& queue);
    // "Exportar PDF…": every page into a PDF file chosen in a save dialog.
    void ExportPdfFromPreview();
    // The whole page in the page area; the page at its real size on this screen.
    void FitWholePage();
    void TrueSize();
    void ToggleFullScreen();
    // Closes the window after the current event.
    void CloseSoon();
    // Find (Ctrl+F) and copy (Ctrl+C).
    PreviewFind& Find() { return *find_; }
    // The page sidebar (F9) and the continuous view (F8), on or off.
    void ToggleSidebar();
    void ToggleContinuous();
    bool SidebarShown() const;
    bool ContinuousShown() const;

private:
    friend class PreviewFind;

    // PreviewEvents
    void FormClosing(QCloseEvent& event) override;
    void FormResized() override;
    void FormActivated() override;
    void KeyPreview(const QKeyEvent& event) override;
    void PageEditLeft() override;
    void PagePaint(QPainter& painter, const QRegion& exposed) override;
    void PageMouseDown(Qt::MouseButton button, QPoint position) override;
    void PageMouseMove(QPoint position) override;
    void PageMouseUp(Qt::MouseButton button, QPoint position) override;
    void PageWheelZoom(int steps) override;
    void FileDropped(const std::string& fileName) override;
    bool AcceptsDrops() const override;

    void BuildMenus();
    void BuildRecentMenu();
    void SetTabOrderAndNames();
    // Width of a page edit that shows every page number of the report.
    int PageEditWidth() const;
    // The print menu's submenus of CUPS queues to send the dot-matrix printout to.
    void AddQueueMenus(QMenu* menu);
    QPushButton* AddButton(const char* name, int left, int width, const char* hint, const QIcon& glyph);
    template <class F>
    void Guarded(F&& command);
    // Guarded for the commands of other files.
    void GuardedCall(const std::function<void()>& command);
    void SetZoom(const Zoom& zoom);
    void ScrollBy(int dx, int dy);
    // An arrow pressed at the page's bottom (dy > 0) or top (dy < 0) turns to the next or previous
    // page; false when it is for scrolling.
    bool ArrowPastThePage(int dy);
    // Ctrl+P and Ctrl+R: beep and tell where the file went.
    // Writes format into the component's own file in the private folder, and says where.
    void ExportToOwnFile(const std::string& format);
    void FileWritten(const std::string& fileName);
    void SetPanCursor(const QCursor& cursor);
    // Draws page onto device (onto canvas in a page box) as the page box would show it, at the
    // window's zoom, nothing of the window changed; false when no page can be drawn now
    // (printing, a paint under way, no printer).
    bool CanDrawPage() const;
    bool DrawPage(ReportDevice& device, int page);
    bool DrawPage(DeviceContext& canvas, int page);

    // The sidebar and the continuous view, kept in step with the page, the zoom and the report.
    void BuildViews(QBoxLayout& row);
    int SidebarWidth() const;
    void GoToPage(int page);
    void PageScrolledInto(int page);
    void ViewsFollowPage(int page);
    // The sidebar marks page; the continuous view stays where it is.
    void ViewsMarkPage(int page);
    void ViewsRelayout();
    void ViewsRepaint();
    void ViewsReportChanged();
    // False when the page area is not the continuous view.
    bool ViewsEnsureVisible(int page, const QRect& box, int room);
    bool ViewsScrollBy(int dx, int dy);
    bool PaintThumbnail(QImage& image, int page);
    void PaintContinuousPage(QPainter& painter, int page);

    ReportSession& session_;
    Dialogs* dialogs_;
    PreviewHost* host_ = nullptr;
    std::shared_ptr<bool> alive_;  // false once the window is released
    PreviewForm* form_ = nullptr;
    QFrame* toolbar_ = nullptr;
    QScrollArea* scroller_ = nullptr;
    PageHolder* pageHolder_ = nullptr;  // the scrolled area: page box plus its margins
    PageBox* pageBox_ = nullptr;
    QMenu* zoomMenu_ = nullptr;
    QMenu* printMenu_ = nullptr;
    QMenu* recentMenu_ = nullptr;
    QPushButton* bttPrimeira_ = nullptr;
    QPushButton* bttAnterior_ = nullptr;
    QPushButton* bttProxima_ = nullptr;
    QPushButton* bttUltima_ = nullptr;
    QPushButton* bttImprime_ = nullptr;
    QComboBox* cmbZoom_ = nullptr;
    QLineEdit* edtPagina_ = nullptr;
    QLineEdit* edtTotal_ = nullptr;
    QCursor dragCursor_, zoomDragCursor_;
    FindBar* findBar_ = nullptr;
    std::unique_ptr<PreviewFind> find_;
    PageSidebar* sidebar_ = nullptr;
    ContinuousView* continuous_ = nullptr;
    QAction* sidebarAction_ = nullptr;
    QAction* continuousAction_ = nullptr;

    std::string caption_;
    PixelSize restoredSize_;
    DeviceContext* canvas_ = nullptr;  // while the page box paints
    bool detached_ = false;
    // The page is changing because the continuous view was scrolled to it.
    bool pageScrolledInto_ = false;
    bool panning_ = false;
    bool panCursorSet_ = false;
    int panStartX_ = 0;
    int panStartY_ = 0;
    // A replay that failed in a paint is reported once, not again at every repaint.
    bool paintFailed_ = false;
    // The page area's width when the page width was last fitted to it.
    int fittedClientWidth_ = -1;
};

}  // namespace qdx
