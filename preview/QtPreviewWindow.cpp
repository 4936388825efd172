// Building the preview window, its life, and what the component asks of it.
#include "preview/QtPreviewWindow.h"

#include "platform/Cp1252.h"
#include "platform/Errors.h"
#include "platform/qt/QtPictures.h"
#include "preview/FindBar.h"
#include "preview/PageCanvas.h"
#include "preview/PreviewErrors.h"
#include "preview/PreviewFind.h"
#include "preview/PreviewHost.h"
#include "render/PageShadow.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QFrame>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeySequence>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include <algorithm>
#include <array>
#include <functional>

namespace qdx {

namespace {

constexpr int kToolbarHeight = 29;
constexpr int kButtonTop = 2;
constexpr int kButtonHeight = 25;
constexpr int kEditHeight = 21;
constexpr int kCreateObjectX = 488;
constexpr int kCreateObjectY = 2;

QString Ui(const char* utf8) { return QString::fromUtf8(utf8); }

QFont Tahoma()
{
    QFont font(QStringLiteral("Tahoma"));
    font.setPointSize(8);
    return font;
}

struct ButtonDef {
    const char* name;
    int left;
    int width;
    const char* hint;
    const char* keys;  // what the tooltip adds after the hint
    const char* glyph;
};

constexpr std::array<ButtonDef, 8> kButtons{{
    {"bttPrimeira", 2, 30, "Primeira Página", " (Home)", "PRIMEIRA"},
    {"bttAnterior", 32, 30, "Página Anterior", " (Page Up)", "ANTERIOR"},
    {"bttProxima", 62, 30, "Próxima Página", " (Page Down)", "PROXIMA"},
    {"bttUltima", 92, 30, "Última Página", " (End)", "ULTIMA"},
    {"bttImprime", 124, 30, "Inicia Impressão",
     "\nCtrl+P grava o arquivo para impressora matricial; botão direito: Epson, IBM ou PDF (Ctrl+E)", "IMPRIME"},
    {"bttMaisZoom", 156, 30, "Mais Zoom", " (Ctrl++, Ctrl+roda do mouse)", "MAIS"},
    {"bttMenosZoom", 246, 30, "Menos Zoom", " (Ctrl+-, Ctrl+roda do mouse)", "MENOS"},
    {"bttSair", 277, 90, "Fechar janela", " (Ctrl+W, Esc)", "FECHAR"},
}};

struct MenuDef {
    const char* caption;
    const char* name;
    int tag;
};

constexpr std::array<MenuDef, 7> kZoomMenu{{
    {"25%", "miQuarto", 25},
    {"50%", "miMeio", 50},
    {"75%", "miTresQuartos", 75},
    {"100%", "miCem", 100},
    {"200%", "miDobro", 200},
    {"-", "miSepZoom", 0},
    {"Largura da Página", "miLarPagina", 0},
}};

// Page edits: two pixels of frame and two of margin on each side.
constexpr int kEditChrome = 10;
constexpr int kEditWidth = 30;

}  // namespace

QtPreviewWindow::QtPreviewWindow(ReportSession& session, PreviewResources& resources)
    : session_(session), dialogs_(&session.DialogService()), alive_(std::make_shared<bool>(true))
{
    // The glyphs first: a missing one fails the window before anything is built.
    std::array<QIcon, kButtons.size()> icons;
    std::array<QSize, kButtons.size()> iconSizes;
    for (std::size_t i = 0; i < kButtons.size(); ++i) {
        auto glyph = resources.Glyph(kButtons[i].glyph);
        if (!glyph || glyph->isNull()) throw Exception(std::string("Resource ") + kButtons[i].glyph + " not found");
        // Two images side by side: normal and disabled; the scalable picture where there is one.
        icons[i] = resources.ScalableGlyph(kButtons[i].glyph);
        iconSizes[i] = QSize(16, 16);
        if (icons[i].isNull()) {
            icons[i] = GlyphIcon(*glyph);
            iconSizes[i] = QSize(glyph->width() / 2, glyph->height());
        }
    }
    dragCursor_ = resources.Cursor(1001);
    zoomDragCursor_ = resources.Cursor(1004);

    form_ = new PreviewForm;
    try {
        // A plain maximized window with key preview; its caption is Titulo.
        form_->setWindowState(Qt::WindowMaximized);
        const ReportSession::SheetLayout sheet = session_.ShownSheet();
        SetCaption(session_.Title());

        auto* layout = new QVBoxLayout(form_);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(0);

        // Toolbar across the top.
        toolbar_ = new QFrame(form_);
        toolbar_->setObjectName(QStringLiteral("Toolbar"));
        toolbar_->setFrameStyle(QFrame::Panel | QFrame::Raised);
        toolbar_->setFixedHeight(kToolbarHeight);
        toolbar_->setGeometry(0, 0, form_->width(), kToolbarHeight);
        layout->addWidget(toolbar_);

        // Page area: the page box at (20, 20) with 20 pixels beyond it, open-hand cursor.
        scroller_ = new QScrollArea(form_);
        scroller_->setObjectName(QStringLiteral("PageScroller"));
        scroller_->setFocusPolicy(Qt::NoFocus);
        scroller_->setFrameShape(QFrame::NoFrame);
        scroller_->setWidgetResizable(false);
        scroller_->viewport()->setCursor(resources.Cursor(1000));
        // The page area, with the sidebar and the continuous view beside and in place of it.
        auto* row = new QHBoxLayout;
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(0);
        layout->addLayout(row, 1);
        row->addWidget(scroller_, 1);
        findBar_ = new FindBar(form_);
        layout->addWidget(findBar_);
        // A page narrower or lower than the area sits in its middle.
        pageBox_ = new PageBox(nullptr);
        pageBox_->setObjectName(QStringLiteral("PageBox"));
        pageHolder_ = new PageHolder(pageBox_, kPageMargin);
        pageHolder_->setObjectName(QStringLiteral("PageHolder"));
        scroller_->setWidget(pageHolder_);
        pageHolder_->Watch(scroller_->viewport());
        form_->setAcceptDrops(true);

        // Zoom menu of the page (right click).
        BuildMenus();
        BuildViews(*row);

        // The page box for the current zoom.
        SizePageArea();

        // Toolbar controls in their order; the zoom box sits between the zoom buttons.
        std::array<QPushButton*, kButtons.size()> buttons{};
        for (std::size_t i = 0; i < kButtons.size(); ++i) {
            const ButtonDef& b = kButtons[i];
            buttons[i] = AddButton(b.name, b.left, b.width, b.hint, icons[i]);
            buttons[i]->setToolTip(Ui(b.hint) + Ui(b.keys));
            buttons[i]->setIconSize(iconSizes[i]);
            if (std::string_view(b.name) == "bttMaisZoom") {
                cmbZoom_ = new QComboBox(toolbar_);
                cmbZoom_->setObjectName(QStringLiteral("cmbZoom"));
                cmbZoom_->setGeometry(186, kButtonTop, 60, kEditHeight);
                // Readable at the size of the program's other text; narrow, so "Largura" fits.
                QFont zoomFont = Tahoma();
                zoomFont.setFamilies({QStringLiteral("Tahoma"), QStringLiteral("Liberation Sans Narrow")});
                zoomFont.setPointSizeF(std::max<qreal>(9, QApplication::font().pointSizeF()));
                cmbZoom_->setFont(zoomFont);
                cmbZoom_->setEditable(false);
                for (const char* item : {"25%", "50%", "75%", "100%", "200%", "Largura"}) cmbZoom_->addItem(Ui(item));
                cmbZoom_->setCurrentIndex(-1);
                // A zoom that is no entry shows as the box's placeholder, in the colour of text.
                QPalette zoomPalette = cmbZoom_->palette();
                zoomPalette.setColor(QPalette::PlaceholderText, zoomPalette.color(QPalette::ButtonText));
                cmbZoom_->setPalette(zoomPalette);
                cmbZoom_->setToolTip(Ui("Zoom (Ctrl+0 página inteira, Ctrl+1 tamanho real)"));
                cmbZoom_->setAccessibleName(Ui("Zoom"));
            }
        }
        bttPrimeira_ = buttons[0];
        bttAnterior_ = buttons[1];
        bttProxima_ = buttons[2];
        bttUltima_ = buttons[3];
        bttImprime_ = buttons[4];
        QPushButton* bttMaisZoom = buttons[5];
        QPushButton* bttMenosZoom = buttons[6];
        QPushButton* bttSair = buttons[7];
        bttImprime_->setEnabled(session_.OffersPrinting());
        bttSair->setFont(Tahoma());
        bttSair->setText(Ui("&Fechar"));

        connect(bttPrimeira_, &QPushButton::clicked, this, [this] { Guarded([this] { FirstPage(); }); });
        connect(bttAnterior_, &QPushButton::clicked, this, [this] { Guarded([this] { PreviousPage(); }); });
        connect(bttProxima_, &QPushButton::clicked, this, [this] { Guarded([this] { NextPage(); }); });
        connect(bttUltima_, &QPushButton::clicked, this, [this] { Guarded([this] { LastPage(); }); });
        connect(bttImprime_, &QPushButton::clicked, this, [this] { Guarded([this] { PrintFromPreview(); }); });
        connect(bttMaisZoom, &QPushButton::clicked, this, [this] { Guarded([this] { ZoomIn(); }); });
        connect(bttMenosZoom, &QPushButton::clicked, this, [this] { Guarded([this] { ZoomOut(); }); });
        connect(cmbZoom_, &QComboBox::activated, this, [this] {
            Guarded([this] { ZoomBoxClick(); });
            // The keys go back to the page: Home and End turn pages, not the zoom box.
            if (!detached_) pageBox_->setFocus(Qt::OtherFocusReason);
        });
        // A close-kind button: it closes the window, which is the component's ClosePreview.
        connect(bttSair, &QPushButton::clicked, form_, &QWidget::close);

        // The dot-matrix menu opens on a right click on the print button.
        bttImprime_->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(bttImprime_, &QWidget::customContextMenuRequested, this,
                [this](QPoint at) { printMenu_->popup(bttImprime_->mapToGlobal(at)); });

        // Page edits.
        edtPagina_ = new QLineEdit(toolbar_);
        edtPagina_->setObjectName(QStringLiteral("edtPagina"));
        edtPagina_->setFont(Tahoma());
        const int editWidth = PageEditWidth();
        edtPagina_->setGeometry(368, 4, editWidth, kEditHeight);
        edtPagina_->setToolTip(Ui("Página Atual (Enter mostra a página digitada)"));
        edtPagina_->setAccessibleName(Ui("Página Atual"));
        form_->WatchPageEdit(edtPagina_);

        edtTotal_ = new QLineEdit(toolbar_);
        edtTotal_->setObjectName(QStringLiteral("edtTotal"));
        edtTotal_->setFont(Tahoma());
        edtTotal_->setGeometry(368 + editWidth, 4, editWidth, kEditHeight);
        edtTotal_->setReadOnly(true);
        edtTotal_->setToolTip(Ui("Total de Páginas"));
        edtTotal_->setAccessibleName(Ui("Total de Páginas"));
        SetTotalEditText(std::to_string(session_.PageCount()));

        // The size the window takes when restored from maximized.
        QSize screen(session_.ScreenSize().first, session_.ScreenSize().second);
        if (QScreen* primary = QGuiApplication::primaryScreen()) screen = primary->size();
        restoredSize_ = InitialClientSize(sheet.width, sheet.height, sheet.pixelsPerMmX, sheet.pixelsPerMmY,
                                          sheet.zoomDivisor, screen.width(), screen.height());
        form_->resize(restoredSize_.width, restoredSize_.height);
        SetTabOrderAndNames();
    } catch (...) {
        delete form_;
        throw;
    }

    find_ = std::make_unique<PreviewFind>(*this, *findBar_);
    form_->SetEvents(this);
    pageBox_->SetEvents(this);
    session_.AddObserver(this);
}

QtPreviewWindow::~QtPreviewWindow()
{
    session_.RemoveObserver(this);
    detached_ = true;
    *alive_ = false;
    if (panCursorSet_) QGuiApplication::restoreOverrideCursor();
    pageBox_->SetEvents(nullptr);
    form_->SetEvents(nullptr);
    // The window may be in the middle of one of its own events: it goes after that event.
    form_->hide();
    form_->deleteLater();
    // The window's destruction is the component's OnRelease.
    Dialogs* dialogs = dialogs_;
    try {
        session_.PreviewReleased();
    } catch (const std::exception& e) {
        ShowPreviewError(dialogs, e);
    } catch (...) {
        ShowPreviewError(dialogs);
    }
}

void QtPreviewWindow::BuildMenus()
{
    zoomMenu_ = new QMenu(form_);
    zoomMenu_->setObjectName(QStringLiteral("ZoomMenu"));
    for (const MenuDef& item : kZoomMenu) {
        // "-" names a separator: a line with no text of its own (some styles draw a separator's
        // text as a label).
        const bool separator = std::string_view(item.caption) == "-";
        QAction* action = separator ? zoomMenu_->addSeparator() : zoomMenu_->addAction(Ui(item.caption));
        action->setObjectName(QString::fromLatin1(item.name));
        action->setData(item.tag);
        if (separator) continue;
        const int tag = item.tag;
        connect(action, &QAction::triggered, this, [this, tag] { Guarded([this, tag] { ZoomMenuClick(tag); }); });
    }
    // Past the menu's own entries: the fitted zooms, full screen and other reports.
    zoomMenu_->addSeparator();
    const struct {
        const char* caption;
        const char* name;
        QKeySequence keys;
        std::function<void()> command;
    } more[] = {
        {"Página Inteira", "miPaginaInteira", QKeySequence(Qt::CTRL | Qt::Key_0), [this] { FitWholePage(); }},
        {"Tamanho Real", "miTamanhoReal", QKeySequence(Qt::CTRL | Qt::Key_1), [this] { TrueSize(); }},
        {"Tela Cheia", "miTelaCheia", QKeySequence(Qt::Key_F11), [this] { ToggleFullScreen(); }},
        {"Abrir Outro Relatório...", "miAbrir", QKeySequence(Qt::CTRL | Qt::Key_O),
         [this] {
             if (host_) host_->OpenAnotherReport();
         }},
    };
    for (const auto& item : more) {
        QAction* action = zoomMenu_->addAction(Ui(item.caption));
        action->setObjectName(QString::fromLatin1(item.name));
        // The window's key preview runs the keys; the menu only shows them.
        action->setShortcut(item.keys);
        action->setShortcutContext(Qt::WidgetShortcut);
        const auto command = item.command;
        connect(action, &QAction::triggered, this, [this, command] { Guarded(command); });
    }
    recentMenu_ = zoomMenu_->addMenu(Ui("Relatórios Recentes"));
    recentMenu_->setObjectName(QStringLiteral("RecentMenu"));
    recentMenu_->menuAction()->setObjectName(QStringLiteral("miRecentes"));
    connect(zoomMenu_, &QMenu::aboutToShow, this, [this] { BuildRecentMenu(); });

    pageBox_->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(pageBox_, &QWidget::customContextMenuRequested, this,
            [this](QPoint at) { zoomMenu_->popup(pageBox_->mapToGlobal(at)); });

    printMenu_ = new QMenu(form_);
    printMenu_->setObjectName(QStringLiteral("PrintMenu"));
    const std::array<MenuDef, 2> matrixItems{{
        {"Matricial Padrão Epson", "miMatEpson", 1},
        {"Matricial Padrão IBM", "miMatIBM", 2},
    }};
    for (const MenuDef& item : matrixItems) {
        QAction* action = printMenu_->addAction(Ui(item.caption));
        action->setObjectName(QString::fromLatin1(item.name));
        action->setData(item.tag);
        const int tag = item.tag;
        connect(action, &QAction::triggered, this, [this, tag] { Guarded([this, tag] { DotMatrixMenuClick(tag); }); });
    }
    AddQueueMenus(printMenu_);
    QAction* exportPdf = printMenu_->addAction(Ui("Exportar PDF…"));
    exportPdf->setObjectName(QStringLiteral("miExportarPdf"));
    exportPdf->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_E));
    exportPdf->setShortcutContext(Qt::WidgetShortcut);
    connect(exportPdf, &QAction::triggered, this, [this] { Guarded([this] { ExportPdfFromPreview(); }); });
}

QPushButton* QtPreviewWindow::AddButton(const char* name, int left, int width, const char* hint, const QIcon& glyph)
{
    auto* button = new QPushButton(toolbar_);
    button->setObjectName(QString::fromLatin1(name));
    button->setGeometry(left, kButtonTop, width, kButtonHeight);
    button->setToolTip(Ui(hint));
    button->setAccessibleName(Ui(hint));
    button->setIcon(glyph);
    button->setAutoDefault(false);
    // Reached with Tab; a click leaves the keys with the page.
    button->setFocusPolicy(Qt::TabFocus);
    return button;
}

void QtPreviewWindow::BuildRecentMenu()
{
    recentMenu_->clear();
    const std::vector<std::string> recent = host_ ? host_->RecentReports() : std::vector<std::string>{};
    recentMenu_->menuAction()->setVisible(host_ != nullptr);
    zoomMenu_->findChild<QAction*>(QStringLiteral("miAbrir"))->setVisible(host_ != nullptr);
    recentMenu_->setEnabled(!recent.empty());
    for (const std::string& fileName : recent) {
        const QString name = QFile::decodeName(fileName.c_str());
        QAction* action = recentMenu_->addAction(QFileInfo(name).fileName());
        action->setToolTip(name);
        connect(action, &QAction::triggered, this, [this, fileName] {
            if (host_) host_->OpenReportFile(fileName);
        });
    }
}

void QtPreviewWindow::SetTabOrderAndNames()
{
    pageBox_->setAccessibleName(Ui("Página do relatório"));
    toolbar_->setAccessibleName(Ui("Barra de ferramentas"));
    // Tab goes from the page along the toolbar from left to right.
    const char* order[] = {"bttPrimeira", "bttAnterior",  "bttProxima", "bttUltima", "bttImprime", "bttMaisZoom",
                           "cmbZoom",     "bttMenosZoom", "bttSair",    "edtPagina", "edtTotal"};
    QWidget* previous = pageBox_;
    for (const char* name : order) {
        QWidget* next = toolbar_->findChild<QWidget*>(QString::fromLatin1(name));
        QWidget::setTabOrder(previous, next);
        previous = next;
    }
}

int QtPreviewWindow::PageEditWidth() const
{
    const QString widest(static_cast<qsizetype>(std::to_string(std::max(1, session_.PageCount())).size()),
                         QLatin1Char('0'));
    return std::max(kEditWidth, edtPagina_->fontMetrics().horizontalAdvance(widest) + kEditChrome);
}

void QtPreviewWindow::Show()
{
    // Shown maximized, not modal. Restored, it lies in the middle of the screen's free area,
    // so that its frame and title bar are on the screen.
    if (QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        form_->move(area.x() + std::max(0, (area.width() - form_->width()) / 2),
                    area.y() + std::max(0, (area.height() - form_->height()) / 2));
    } else {
        form_->move(0, 0);
    }
    form_->setWindowState(Qt::WindowMaximized);
    // The page is first seen at page width: fitted before the first paint rather than at the
    // first activation, which comes only after the window has been painted once.
    if (session_.FitWidthPending()) FitPageWidth();
    form_->show();
    pageBox_->setFocus(Qt::OtherFocusReason);
    SyncZoomBox();
    const auto alive = alive_;
    QCoreApplication::processEvents();
    if (!*alive) return;

    // The host may put a control of its own on the toolbar; its failures are ignored.
    if (session_.HostPlacesControls()) {
        try {
            session_.PlaceHostControls(ControlOwner(toolbar_), kCreateObjectX, kCreateObjectY);
        } catch (...) {
        }
        if (!*alive) return;
        // A control placed on the shown toolbar shows, unless its host hid it.
        for (QWidget* child : toolbar_->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            if (!child->isVisible() && !child->testAttribute(Qt::WA_WState_ExplicitShowHide)) child->show();
    }
}

template <class F>
void QtPreviewWindow::Guarded(F&& command)
{
    if (detached_) return;
    // The command may release the window; only locals are used after it.
    Dialogs* dialogs = dialogs_;
    try {
        command();
    } catch (const std::exception& e) {
        ShowPreviewError(dialogs, e);
    } catch (...) {
        ShowPreviewError(dialogs);
    }
}

void QtPreviewWindow::GuardedCall(const std::function<void()>& command) { Guarded(command); }

// ---- PreviewWindow: what the component asks of the window and sets in it ------------------

int QtPreviewWindow::PreviewClientWidth() const { return form_->width() - SidebarWidth(); }

void* QtPreviewWindow::PreviewWindowHandle() { return static_cast<QWidget*>(form_); }

void QtPreviewWindow::ClosePreviewWindow() { session_.ClosePreview(); }

void QtPreviewWindow::SetCaption(const std::string& caption)
{
    caption_ = caption;
    form_->setWindowTitle(QString::fromStdString(Cp1252ToUtf8(caption)));
}

void QtPreviewWindow::SetPageEditText(const std::string& text)
{
    // A repaint replays the page, which writes its number here; it leaves a number the user
    // is typing alone.
    if (canvas_ && edtPagina_->isModified()) return;
    const QString value = QString::fromStdString(Cp1252ToUtf8(text));
    if (edtPagina_->text() != value) edtPagina_->setText(value);
}

std::string QtPreviewWindow::PageEditText() const { return Utf8ToCp1252(edtPagina_->text().toStdString()); }

void QtPreviewWindow::SetTotalEditText(const std::string& text)
{
    ViewsReportChanged();
    edtTotal_->setText(QString::fromStdString(Cp1252ToUtf8(text)));
    // Both edits wide enough for the report's last page number.
    const int width = PageEditWidth();
    if (edtPagina_->width() != width) {
        edtPagina_->resize(width, kEditHeight);
        edtTotal_->setGeometry(edtPagina_->x() + width, edtTotal_->y(), width, kEditHeight);
    }
}

std::string QtPreviewWindow::TotalEditText() const { return Utf8ToCp1252(edtTotal_->text().toStdString()); }

void QtPreviewWindow::UpdateNavigationButtons()
{
    const int page = session_.CurrentPage();
    const int pages = session_.PageCount();
    bttPrimeira_->setEnabled(page != 1);
    bttAnterior_->setEnabled(page != 1);
    bttUltima_->setEnabled(page != pages);
    bttProxima_->setEnabled(page != pages);
}

void QtPreviewWindow::BringToFront()
{
    form_->show();
    form_->raise();
    form_->activateWindow();
}

int QtPreviewWindow::PageBoxWidth() const { return pageBox_->width(); }

int QtPreviewWindow::PageBoxHeight() const { return pageBox_->height(); }

void QtPreviewWindow::SizePageArea()
{
    const ReportSession::SheetLayout sheet = session_.ShownSheet();
    const PixelSize size =
        PageBoxSize(sheet.width, sheet.height, sheet.pixelsPerMmX, sheet.pixelsPerMmY, sheet.zoomDivisor);
    pageBox_->resize(size.width, size.height);
    pageHolder_->Relayout();
    ViewsRelayout();
    RepaintPage();
}

void QtPreviewWindow::RepaintPage()
{
    paintFailed_ = false;
    pageBox_->update();
    ViewsRepaint();
}

// ---- Following the session -----------------------------------------------------------------

void QtPreviewWindow::ReportLoaded()
{
    // What was read for the last report is gone.
    find_->ReportChanged();
}

void QtPreviewWindow::PageChanged(int page)
{
    SetPageEditText(std::to_string(page));
    if (pageScrolledInto_) {
        // The continuous view shows the page already, where the reader scrolled it.
        ViewsMarkPage(page);
        UpdateNavigationButtons();
        return;
    }
    ViewsFollowPage(page);
    RepaintPage();
    UpdateNavigationButtons();
}

void QtPreviewWindow::ZoomChanged(const Zoom&) { SyncZoomBox(); }

QWidget* QtPreviewWindow::Form() const { return form_; }

QWidget* QtPreviewWindow::PageBoxWidget() const { return pageBox_; }

// ---- Events of the window ------------------------------------------------------------------

void QtPreviewWindow::FormClosing(QCloseEvent& event)
{
    // Closing the window, by its close box, bttSair or the host, is the component's
    // ClosePreview, which releases this object.
    const auto alive = alive_;
    Dialogs* dialogs = dialogs_;
    ReportSession& session = session_;
    try {
        session.ClosePreview();
    } catch (const std::exception& e) {
        ShowPreviewError(dialogs, e);
    } catch (...) {
        ShowPreviewError(dialogs);
    }
    // A component that kept its window keeps it open.
    if (*alive)
        event.ignore();
    else
        event.accept();
}

void QtPreviewWindow::FormResized()
{
    // Only page width depends on the window; a chosen zoom stays.
    Guarded([this] {
        if (session_.CurrentZoom().kind() == Zoom::Kind::PageWidth) FitPageWidth();
    });
}

void QtPreviewWindow::FormActivated()
{
    Guarded([this] { PreviewActivate(); });
}

void QtPreviewWindow::KeyPreview(const QKeyEvent& event)
{
    const int key = event.key();
    const Qt::KeyboardModifiers modifiers = event.modifiers();
    Guarded([this, key, modifiers] { PreviewKeyDown(key, modifiers); });
}

void QtPreviewWindow::PageEditLeft()
{
    Guarded([this] { GoToTypedPage(); });
}

void QtPreviewWindow::PagePaint(QPainter& painter, const QRegion& exposed)
{
    if (detached_) return;
    // Layout and measurement need the printer; without one there is nothing to replay, and a
    // printer lost on the way back from a print says why instead of leaving the page blank.
    if (session_.OnScreen() && !session_.HasPrinter() && !session_.PrinterFailure().empty()) {
        painter.drawText(pageBox_->rect(), Qt::AlignCenter | Qt::TextWordWrap,
                         QString::fromStdString(session_.PrinterFailure()));
        return;
    }
    if (!session_.OnScreen() || session_.Painting() || !session_.HasPrinter()) return;
    // The shadow is the holder's; the replay's own strips stay off the screen.
    painter.setClipRegion(exposed.intersected(
        QRect(0, 0, pageBox_->width() - kPageShadowPixels, pageBox_->height() - kPageShadowPixels)));
    const std::unique_ptr<DeviceContext> canvas = MakePageCanvas(painter, *pageBox_);
    // The replay draws on the page canvas the window hands out while it paints.
    canvas_ = canvas.get();
    std::string failure;
    try {
        PaintCurrentPage();
    } catch (const EAbort&) {
    } catch (const std::exception& e) {
        failure = e.what();
    } catch (...) {
        failure = kUnexpectedPreviewError;
    }
    canvas_ = nullptr;
    session_.CanvasGone(canvas.get());
    if (failure.empty()) {
        try {
            find_->PaintHighlights(painter, session_.CurrentPage());
        } catch (const std::exception& e) {
            failure = e.what();
        }
    }
    if (!failure.empty() && !paintFailed_) {
        // Shown after the paint, once: a message box over the page would repaint it and fail
        // again.
        paintFailed_ = true;
        Dialogs* dialogs = dialogs_;
        QMetaObject::invokeMethod(
            this, [dialogs, failure] { ShowPreviewError(dialogs, failure); }, Qt::QueuedConnection);
    }
}

void QtPreviewWindow::PageMouseDown(Qt::MouseButton button, QPoint position)
{
    Guarded([&] { PanStart(button, position); });
}

void QtPreviewWindow::PageMouseMove(QPoint position)
{
    Guarded([&] { PanMove(position); });
}

void QtPreviewWindow::PageMouseUp(Qt::MouseButton, QPoint)
{
    Guarded([&] { PanEnd(); });
}

void QtPreviewWindow::PageWheelZoom(int steps)
{
    Guarded([&] {
        for (int i = 0; i < std::abs(steps); ++i) steps > 0 ? ZoomIn() : ZoomOut();
    });
}

void QtPreviewWindow::FileDropped(const std::string& fileName)
{
    if (host_) host_->OpenReportFile(fileName);
}

bool QtPreviewWindow::AcceptsDrops() const { return host_ != nullptr; }

}  // namespace qdx
