// Building the preview window, its life, and what the component asks of it.
#include "preview/QtPreviewWindow.h"

#include "engine/TQDXPrintPlug.h"
#include "platform/Cp1252.h"
#include "platform/Errors.h"
#include "platform/qt/QtPictures.h"
#include "preview/PageCanvas.h"
#include "preview/PreviewErrors.h"
#include "render/Geometry.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QFrame>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include <array>

namespace qdx {

namespace {

constexpr int kToolbarHeight = 29;
constexpr int kPageMargin = 20;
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
    const char* glyph;
};

constexpr std::array<ButtonDef, 8> kButtons{{
    {"bttPrimeira", 2, 30, "Primeira Página", "PRIMEIRA"},
    {"bttAnterior", 32, 30, "Página Anterior", "ANTERIOR"},
    {"bttProxima", 62, 30, "Próxima Página", "PROXIMA"},
    {"bttUltima", 92, 30, "Última Página", "ULTIMA"},
    {"bttImprime", 124, 30, "Inicia Impressão", "IMPRIME"},
    {"bttMaisZoom", 156, 30, "Mais Zoom", "MAIS"},
    {"bttMenosZoom", 246, 30, "Menos Zoom", "MENOS"},
    {"bttSair", 277, 90, "Fechar janela", "FECHAR"},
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

}  // namespace

QtPreviewWindow::QtPreviewWindow(TQDXPrintPlug& component, PreviewResources& resources)
    : plug_(component), dialogs_(component.Services().dialogs), alive_(std::make_shared<bool>(true))
{
    // The glyphs first: a missing one fails the window before anything is built.
    std::array<QIcon, kButtons.size()> icons;
    std::array<QSize, kButtons.size()> iconSizes;
    for (std::size_t i = 0; i < kButtons.size(); ++i) {
        auto glyph = resources.Glyph(kButtons[i].glyph);
        if (!glyph || glyph->isNull()) throw Exception(std::string("Resource ") + kButtons[i].glyph + " not found");
        // Two images side by side: normal and disabled.
        icons[i] = GlyphIcon(*glyph);
        iconSizes[i] = QSize(glyph->width() / 2, glyph->height());
    }
    dragCursor_ = resources.Cursor(1001);
    zoomDragCursor_ = resources.Cursor(1004);

    RenderState& R = plug_.Render();
    form_ = new PreviewForm;
    try {
        // A plain maximized window with key preview; its caption is Titulo.
        form_->setWindowState(Qt::WindowMaximized);
        const int pageWidth = PageWidth(R);
        const int pageHeight = PageHeight(R);
        SetCaption(plug_.Titulo());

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
        layout->addWidget(scroller_, 1);
        pageHolder_ = new QWidget;
        pageHolder_->setObjectName(QStringLiteral("PageHolder"));
        pageBox_ = new PageBox(pageHolder_);
        pageBox_->setObjectName(QStringLiteral("PageBox"));
        pageBox_->move(kPageMargin, kPageMargin);
        scroller_->setWidget(pageHolder_);

        // Zoom menu of the page (right click).
        BuildMenus();

        // The page box for the current zoom.
        SizePageArea();

        // Toolbar controls in their order; the zoom box sits between the zoom buttons.
        std::array<QPushButton*, kButtons.size()> buttons{};
        for (std::size_t i = 0; i < kButtons.size(); ++i) {
            const ButtonDef& b = kButtons[i];
            buttons[i] = AddButton(b.name, b.left, b.width, b.hint, icons[i]);
            buttons[i]->setIconSize(iconSizes[i]);
            if (std::string_view(b.name) == "bttMaisZoom") {
                cmbZoom_ = new QComboBox(toolbar_);
                cmbZoom_->setObjectName(QStringLiteral("cmbZoom"));
                cmbZoom_->setGeometry(186, kButtonTop, 60, kEditHeight);
                QFont zoomFont = Tahoma();
                zoomFont.setFamilies({QStringLiteral("Tahoma"), QStringLiteral("Liberation Sans Narrow")});
                cmbZoom_->setFont(zoomFont);
                cmbZoom_->setEditable(false);
                for (const char* item : {" 25%", " 50%", " 75%", "100%", "200%", "Largura"})
                    cmbZoom_->addItem(Ui(item));
                cmbZoom_->setCurrentIndex(-1);
                cmbZoom_->setToolTip(Ui("Zoom"));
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
        bttImprime_->setEnabled(plug_.Botoes().Contains(qdxImprimir));
        bttSair->setFont(Tahoma());
        bttSair->setText(Ui("&Fechar"));

        connect(bttPrimeira_, &QPushButton::clicked, this, [this] { Guarded([this] { FirstPage(); }); });
        connect(bttAnterior_, &QPushButton::clicked, this, [this] { Guarded([this] { PreviousPage(); }); });
        connect(bttProxima_, &QPushButton::clicked, this, [this] { Guarded([this] { NextPage(); }); });
        connect(bttUltima_, &QPushButton::clicked, this, [this] { Guarded([this] { LastPage(); }); });
        connect(bttImprime_, &QPushButton::clicked, this, [this] { Guarded([this] { PrintFromPreview(); }); });
        connect(bttMaisZoom, &QPushButton::clicked, this, [this] { Guarded([this] { ZoomIn(); }); });
        connect(bttMenosZoom, &QPushButton::clicked, this, [this] { Guarded([this] { ZoomOut(); }); });
        connect(cmbZoom_, &QComboBox::activated, this, [this] { Guarded([this] { ZoomBoxClick(); }); });
        // A close-kind button: it closes the window, which is the component's ClosePreview.
        connect(bttSair, &QPushButton::clicked, form_, &QWidget::close);

        // The dot-matrix menu opens on a right click on the print button.
        bttImprime_->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(bttImprime_, &QWidget::customContextMenuRequested, this,
                [this](QPoint at) { printMenu_->popup(bttImprime_->mapToGlobal(at)); });

        // Page edits.
        edtPagina_ = new QLineEdit(toolbar_);
        edtPagina_->setObjectName(QStringLiteral("edtPagina"));
        edtPagina_->setGeometry(368, 4, 30, kEditHeight);
        edtPagina_->setFont(Tahoma());
        edtPagina_->setToolTip(Ui("Página Atual"));
        form_->WatchPageEdit(edtPagina_);

        edtTotal_ = new QLineEdit(toolbar_);
        edtTotal_->setObjectName(QStringLiteral("edtTotal"));
        edtTotal_->setGeometry(398, 4, 30, kEditHeight);
        edtTotal_->setFont(Tahoma());
        edtTotal_->setReadOnly(true);
        edtTotal_->setToolTip(Ui("Total de Páginas"));
        SetTotalEditText(std::to_string(plug_.PageCount()));

        // The size the window takes when restored from maximized.
        QSize screen(R.services.screenWidth, R.services.screenHeight);
        if (QScreen* primary = QGuiApplication::primaryScreen()) screen = primary->size();
        restoredSize_ = InitialClientSize(pageWidth, pageHeight, R.geometry.FScaleX, R.geometry.FScaleY, ZoomDivisor(R),
                                          screen.width(), screen.height());
        form_->resize(restoredSize_.width, restoredSize_.height);
    } catch (...) {
        delete form_;
        throw;
    }

    form_->SetEvents(this);
    pageBox_->SetEvents(this);
}

QtPreviewWindow::~QtPreviewWindow()
{
    detached_ = true;
    *alive_ = false;
    if (panCursorSet_) QGuiApplication::restoreOverrideCursor();
    pageBox_->SetEvents(nullptr);
    form_->SetEvents(nullptr);
    // The window may be in the middle of one of its own events: it goes after that event.
    form_->hide();
    form_->deleteLater();
    // The window's destruction is the component's OnRelease.
    if (plug_.OnRelease) {
        Dialogs* dialogs = dialogs_;
        try {
            plug_.OnRelease(plug_);
        } catch (const std::exception& e) {
            ShowPreviewError(dialogs, e);
        } catch (...) {
            ShowPreviewError(dialogs);
        }
    }
}

void QtPreviewWindow::BuildMenus()
{
    zoomMenu_ = new QMenu(form_);
    zoomMenu_->setObjectName(QStringLiteral("ZoomMenu"));
    for (const MenuDef& item : kZoomMenu) {
        QAction* action = zoomMenu_->addAction(Ui(item.caption));
        action->setObjectName(QString::fromLatin1(item.name));
        action->setData(item.tag);
        if (std::string_view(item.caption) == "-") {
            action->setSeparator(true);
            continue;
        }
        const int tag = item.tag;
        connect(action, &QAction::triggered, this, [this, tag] { Guarded([this, tag] { ZoomMenuClick(tag); }); });
    }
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
}

QPushButton* QtPreviewWindow::AddButton(const char* name, int left, int width, const char* hint, const QIcon& glyph)
{
    auto* button = new QPushButton(toolbar_);
    button->setObjectName(QString::fromLatin1(name));
    button->setGeometry(left, kButtonTop, width, kButtonHeight);
    button->setToolTip(Ui(hint));
    button->setIcon(glyph);
    button->setAutoDefault(false);
    return button;
}

void QtPreviewWindow::Show()
{
    // Shown maximized at the top-left corner, not modal.
    form_->move(0, 0);
    form_->setWindowState(Qt::WindowMaximized);
    form_->show();
    SyncZoomBox();
    const auto alive = alive_;
    QCoreApplication::processEvents();
    if (!*alive) return;

    // The host may put a control of its own on the toolbar; its failures are ignored.
    if (plug_.CreateObject) {
        try {
            plug_.CreateObject(plug_, toolbar_, kCreateObjectX, kCreateObjectY);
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

// ---- PreviewLink and PreviewWindow ---------------------------------------------------------

int QtPreviewWindow::PreviewClientWidth() const { return form_->width(); }

void* QtPreviewWindow::PreviewWindowHandle() { return static_cast<QWidget*>(form_); }

void QtPreviewWindow::ClosePreviewWindow() { plug_.ClosePreview(); }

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
    edtTotal_->setText(QString::fromStdString(Cp1252ToUtf8(text)));
}

std::string QtPreviewWindow::TotalEditText() const { return Utf8ToCp1252(edtTotal_->text().toStdString()); }

void QtPreviewWindow::UpdateNavigationButtons()
{
    const int page = plug_.CurrentPage();
    const int pages = plug_.PageCount();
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
    RenderState& R = plug_.Render();
    const PixelSize size =
        PageBoxSize(PageWidth(R), PageHeight(R), R.geometry.FScaleX, R.geometry.FScaleY, ZoomDivisor(R));
    pageBox_->resize(size.width, size.height);
    pageHolder_->resize(size.width + 2 * kPageMargin, size.height + 2 * kPageMargin);
    RepaintPage();
}

void QtPreviewWindow::RepaintPage()
{
    paintFailed_ = false;
    pageBox_->update();
}

QWidget* QtPreviewWindow::Form() const { return form_; }

QWidget* QtPreviewWindow::PageBoxWidget() const { return pageBox_; }

// ---- Events of the window ------------------------------------------------------------------

void QtPreviewWindow::FormClosing(QCloseEvent& event)
{
    // Closing the window, by its close box, bttSair or the host, is the component's
    // ClosePreview, which releases this object.
    const auto alive = alive_;
    Dialogs* dialogs = dialogs_;
    TQDXPrintPlug& plug = plug_;
    try {
        plug.ClosePreview();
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
    Guarded([this] { FitPageWidth(); });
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
    RenderState& R = plug_.Render();
    // Layout and measurement need the printer; without one there is nothing to replay.
    if (R.FOutputMode != omScreen || plug_.Painting() || !R.printer.FPrinterDC) return;
    painter.setClipRegion(exposed);
    const std::unique_ptr<DeviceContext> canvas = MakePageCanvas(painter, *pageBox_);
    canvas_ = canvas.get();
    R.FOutputDC = canvas_;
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
    if (R.FOutputDC == canvas.get()) R.FOutputDC = nullptr;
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

}  // namespace qdx
