// The window BuildPreviewWindow makes: its controls, their places, texts and hints, the menus,
// the glyphs, the restored size and the host's own control.
#include "PreviewFixture.h"

#include "platform/Errors.h"

#include <QComboBox>
#include <QFrame>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>

namespace qdx::testing {
namespace {

// Decodes the literals as UTF-8, so accented texts compare correctly as QString. Titles handed to
// the component are code page 1252 instead and are written with \x escapes.
QString U(const char* utf8) { return QString::fromUtf8(utf8); }

// Adds no set-up of its own: each test opens its own report, and what has to be different about
// the window (buttons, paper, host handler, a missing glyph) is set before the OpenReport or
// EndJob that builds it.
class PreviewLayoutTest : public PreviewTest {};

TEST_F(PreviewLayoutTest, ToolbarControlsByName)
{
    OpenReport(3);
    // Rectangles are x, y, width, height in toolbar coordinates. Neighbours in a group touch, as 2
    // + 30 = 32 for the first two, and a small gap separates groups: bttUltima ends at 122 and
    // bttImprime starts at 124.
    const struct {
        const char* name;
        QRect geometry;
        const char* hint;
    } controls[] = {
        {"bttPrimeira", {2, 2, 30, 25}, "Primeira Página"},
        {"bttAnterior", {32, 2, 30, 25}, "Página Anterior"},
        {"bttProxima", {62, 2, 30, 25}, "Próxima Página"},
        {"bttUltima", {92, 2, 30, 25}, "Última Página"},
        {"bttImprime", {124, 2, 30, 25}, "Inicia Impressão"},
        {"bttMaisZoom", {156, 2, 30, 25}, "Mais Zoom"},
        {"cmbZoom", {186, 2, 60, 21}, "Zoom"},
        {"bttMenosZoom", {246, 2, 30, 25}, "Menos Zoom"},
        {"bttSair", {277, 2, 90, 25}, "Fechar janela"},
        {"edtPagina", {368, 4, 30, 21}, "Página Atual"},  // wide enough for 3
        {"edtTotal", {398, 4, 30, 21}, "Total de Páginas"},
    };
    for (const auto& c : controls) {
        QWidget* control = Control(c.name);
        ASSERT_NE(control, nullptr);
        // geometry() is relative to the parent, so the places in the table mean something only if
        // the toolbar is the parent.
        EXPECT_EQ(control->parentWidget(), Window().Toolbar()) << c.name;
        EXPECT_EQ(control->geometry(), c.geometry) << c.name;
        // The hint, then the keys that do the same.
        EXPECT_TRUE(control->toolTip().startsWith(U(c.hint))) << c.name;
        // The accessible name is the hint alone, compared whole; the tool tip may go on with the
        // keys, so only its start is compared.
        EXPECT_EQ(control->accessibleName(), U(c.hint)) << c.name;
    }
    EXPECT_EQ(Control("bttPrimeira")->toolTip(), U("Primeira Página (Home)"));
    EXPECT_EQ(Control("bttSair")->toolTip(), U("Fechar janela (Ctrl+W, Esc)"));
    EXPECT_TRUE(Control("bttImprime")->toolTip().contains(U("Ctrl+P grava o arquivo para impressora matricial")));
    for (const char* name :
         {"bttPrimeira", "bttAnterior", "bttProxima", "bttUltima", "bttImprime", "bttMaisZoom", "bttMenosZoom"})
        EXPECT_TRUE(Control<QPushButton>(name)->text().isEmpty()) << name;
    EXPECT_EQ(Control<QPushButton>("bttSair")->text(), U("&Fechar"));
    EXPECT_EQ(Control<QPushButton>("bttSair")->font().family(), U("Tahoma"));

    auto* zoom = Control<QComboBox>("cmbZoom");
    EXPECT_FALSE(zoom->isEditable());
    ASSERT_EQ(zoom->count(), 6);
    const char* items[] = {"25%", "50%", "75%", "100%", "200%", "Largura"};
    for (int i = 0; i < 6; ++i) EXPECT_EQ(zoom->itemText(i), U(items[i]));

    EXPECT_TRUE(Control<QLineEdit>("edtTotal")->isReadOnly());
    EXPECT_FALSE(Control<QLineEdit>("edtPagina")->isReadOnly());
    EXPECT_EQ(Control<QLineEdit>("edtTotal")->text(), U("3"));
    EXPECT_EQ(Control<QLineEdit>("edtPagina")->text(), U("1"));
}

TEST_F(PreviewLayoutTest, WindowToolbarAndPageArea)
{
    Plug().SetTitulo("Relat\xF3rio de Vendas");  // code page 1252
    // A job of one item written by hand. No document is loaded here, as its title would replace
    // the one just set.
    Plug().BeginJob();
    Plug().WriteItem(".", 0, 0, 0);
    Plug().EndJob();
    QWidget* form = Window().Form();
    EXPECT_TRUE(form->isVisible());
    EXPECT_TRUE(form->isWindow());
    EXPECT_TRUE(form->windowState().testFlag(Qt::WindowMaximized));
    // The form has the title as Unicode, with byte F3 turned into ó, while Caption() gives back
    // the code page bytes as they were set.
    EXPECT_EQ(form->windowTitle(), U("Relatório de Vendas"));
    EXPECT_EQ(Window().Caption(), "Relat\xF3rio de Vendas");

    QFrame* toolbar = Window().Toolbar();
    // Compared with the form's own size, since a maximized window depends on the screen. The area
    // starts at 29, just where the toolbar ends, and takes the rest of the height.
    EXPECT_EQ(toolbar->geometry(), QRect(0, 0, form->width(), 29));
    QScrollArea* area = Window().PageScroller();
    EXPECT_EQ(area->geometry(), QRect(0, 29, form->width(), form->height() - 29));
    EXPECT_EQ(area->viewport()->cursor().shape(), Qt::OpenHandCursor);
    // The page box 20 pixels in at least, with 20 pixels of area beyond it, in the middle of
    // an area wider than it.
    QWidget* box = Window().PageBoxWidget();
    EXPECT_GE(box->x(), 20);
    EXPECT_EQ(box->y(), 20);
    // Right margin less left margin. An odd remainder cannot be halved, so 101 spare pixels give
    // 50 and 51, and a difference of 1 is accepted.
    EXPECT_LE(std::abs(area->widget()->width() - box->x() - box->width() - box->x()), 1);
    // 40 is the 20 pixels above the page box and the 20 below it.
    EXPECT_EQ(area->widget()->height(), box->height() + 40);

    // A loaded document's title replaces the caption.
    Plug().LoadDocument(WriteFile("r.qdx", ReportDocument({{"x"}}, "Balanço")));
    // The form pointer was taken before the load, so it is the open window that must get the new
    // title.
    EXPECT_EQ(form->windowTitle(), U("Balanço"));
}

TEST_F(PreviewLayoutTest, GlyphsShowTheirNormalAndDisabledHalves)
{
    OpenReport(1);  // one page: the page buttons are disabled
    auto* first = Control<QPushButton>("bttPrimeira");
    EXPECT_EQ(first->iconSize(), QSize(16, 16));
    const QImage normal = first->icon().pixmap(QSize(16, 16), QIcon::Normal).toImage();
    const QImage disabled = first->icon().pixmap(QSize(16, 16), QIcon::Disabled).toImage();
    // The same pixel is read in both modes: red in one and blue in the other shows that the halves
    // are neither swapped nor used twice.
    EXPECT_EQ(normal.pixelColor(8, 8), QColor(Qt::red));
    EXPECT_EQ(disabled.pixelColor(8, 8), QColor(Qt::blue));
    // The bottom left corner of the 16 by 16 picture. Alpha 0 means the button shows through
    // there.
    EXPECT_EQ(normal.pixelColor(0, 15).alpha(), 0);
    EXPECT_FALSE(Control<QPushButton>("bttSair")->icon().isNull());
}

TEST_F(PreviewLayoutTest, ZoomAndDotMatrixMenus)
{
    OpenReport(1);
    // The tag is compared with the action's data(): the percentage of a fixed zoom, or 0 for the
    // separator and the page width, which have none. toInt() also gives 0 for an action without
    // data, so the two cases are not told apart.
    const struct {
        const char* name;
        const char* caption;
        int tag;
    } zoomItems[] = {
        {"miQuarto", "25%", 25},
        {"miMeio", "50%", 50},
        {"miTresQuartos", "75%", 75},
        {"miCem", "100%", 100},
        {"miDobro", "200%", 200},
        {"miSepZoom", "-", 0},
        {"miLarPagina", "Largura da Página", 0},
    };
    const QList<QAction*> actions = Window().ZoomMenu()->actions();
    // The menu's own items first; the fitted zooms, full screen and other reports follow.
    ASSERT_GE(actions.size(), 7);
    // Order matters, as action i is compared with row i. The count asserted above keeps the index
    // within the list.
    for (int i = 0; i < 7; ++i) {
        EXPECT_EQ(actions[i]->objectName(), QString::fromLatin1(zoomItems[i].name));
        EXPECT_EQ(actions[i]->data().toInt(), zoomItems[i].tag) << zoomItems[i].name;
        // Row 5 is the separator. Its "-" is only the table's caption and is not expected as the
        // action's text, which is checked after the loop.
        if (i != 5) {
            EXPECT_EQ(actions[i]->text(), U(zoomItems[i].caption));
        }
    }
    // A plain line: no "-" drawn above it.
    EXPECT_TRUE(actions[5]->isSeparator());
    EXPECT_TRUE(actions[5]->text().isEmpty());
    // With this policy Qt emits customContextMenuRequested instead of handling the menu itself.
    // Only the policy is checked, not that the menu opens.
    EXPECT_EQ(Window().PageBoxWidget()->contextMenuPolicy(), Qt::CustomContextMenu);

    const QList<QAction*> matrix = Window().PrintMenu()->actions();
    // An exact count, unlike the zoom menu's: an item added to this menu has to be added here too.
    ASSERT_EQ(matrix.size(), 5);
    EXPECT_EQ(matrix[0]->objectName(), U("miMatEpson"));
    EXPECT_EQ(matrix[0]->text(), U("Matricial Padrão Epson"));
    EXPECT_EQ(matrix[0]->data().toInt(), 1);
    EXPECT_EQ(matrix[1]->objectName(), U("miMatIBM"));
    EXPECT_EQ(matrix[1]->text(), U("Matricial Padrão IBM"));
    EXPECT_EQ(matrix[1]->data().toInt(), 2);
    // The printouts sent to a queue: submenus, filled when they open.
    EXPECT_EQ(matrix[2]->objectName(), U("miEnviarEpson"));
    EXPECT_EQ(matrix[2]->text(), U("Enviar Matricial Epson para"));
    ASSERT_NE(matrix[2]->menu(), nullptr);
    EXPECT_EQ(matrix[3]->objectName(), U("miEnviarIBM"));
    EXPECT_EQ(matrix[3]->text(), U("Enviar Matricial IBM para"));
    ASSERT_NE(matrix[3]->menu(), nullptr);
    EXPECT_EQ(matrix[4]->objectName(), U("miExportarPdf"));
    EXPECT_EQ(matrix[4]->text(), U("Exportar PDF…"));
    EXPECT_EQ(Control<QPushButton>("bttImprime")->contextMenuPolicy(), Qt::CustomContextMenu);
}

TEST_F(PreviewLayoutTest, PrintButtonFollowsBotoes)
{
    Plug().SetBotoes({qdxSalvar, qdxLer});
    OpenReport(2);
    EXPECT_FALSE(Control<QPushButton>("bttImprime")->isEnabled());
    // Moving to page 2 and back lets the window set its buttons anew; the print button must not
    // come back enabled.
    Window().NextPage();
    Window().FirstPage();
    EXPECT_FALSE(Control<QPushButton>("bttImprime")->isEnabled());
}

TEST_F(PreviewLayoutTest, RestoredSizeIsLimitedToTheScreen)
{
    // An A4 page at level 1 is larger than 80 % of the screen in both directions.
    OpenReport(1);
    // The expected size is worked out from the screen the test runs on, rounded to the nearest
    // pixel: a width of 1366 gives 1092.8, so 1093.
    const QSize screen = QGuiApplication::primaryScreen()->size();
    const PixelSize restored = Window().RestoredClientSize();
    EXPECT_EQ(restored.width, qRound(screen.width() * 0.8));
    EXPECT_EQ(restored.height, qRound(screen.height() * 0.8));
    // normalGeometry() is the size the form takes when it is no longer maximized; its current size
    // would be that of the maximized window.
    EXPECT_EQ(Window().Form()->normalGeometry().size(), QSize(restored.width, restored.height));
}

TEST_F(PreviewLayoutTest, RestoredSizeOfANarrowPageIsAtLeast135Wide)
{
    // A strip of paper 12.7 mm wide at level 4.
    spooler.printers[0].caps.physicalWidth = 300;
    // Printable width equals paper width, so the whole strip can be printed on. 300 dots over 12.7
    // mm are 600 to the inch.
    spooler.printers[0].caps.printableWidth = 300;
    spooler.printers[0].caps.horzSizeMm = 12;
    Plug().SetFatorVisualizacao(4);
    OpenReport(1);
    EXPECT_EQ(Window().RestoredClientSize().width, 135);
}

TEST_F(PreviewLayoutTest, CreateObjectGetsTheToolbarAtX488)
{
    QWidget* owner = nullptr;
    int x = 0, y = 0;
    int calls = 0;
    // The handler notes its arguments for the checks after OpenReport; a handler that was never
    // called shows up there as calls being 0.
    Plug().CreateObject = [&](TQDXPrintPlug& sender, QWidget* o, int ox, int oy) {
        EXPECT_EQ(&sender, &Plug());
        owner = o;
        x = ox;
        y = oy;
        ++calls;
        // The toolbar is the parent, so Qt deletes the button together with it.
        auto* extra = new QPushButton(QStringLiteral("Extra"), o);
        extra->setObjectName(QStringLiteral("hostButton"));
        extra->move(ox, oy);
    };
    OpenReport(1);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(owner, Window().Toolbar());
    // Clear of the built-in controls: in the table of the first test edtTotal ends at 398 + 30 =
    // 428. The y of 2 lines up with the buttons.
    EXPECT_EQ(x, 488);
    EXPECT_EQ(y, 2);
    EXPECT_EQ(Control("hostButton")->pos(), QPoint(488, 2));
    // The handler does not call show(). Qt keeps a child hidden if it is added to a parent already
    // visible, so the button must be there before the toolbar is shown, or be shown by the window.
    EXPECT_TRUE(Control("hostButton")->isVisible());
}

TEST_F(PreviewLayoutTest, FailingCreateObjectLeavesTheWindowAsBuilt)
{
    Plug().CreateObject = [](TQDXPrintPlug&, QWidget*, int, int) { throw Exception("host failure"); };
    OpenReport(2);
    EXPECT_TRUE(Window().Form()->isVisible());
    // The host's error is dropped without a message, unlike one thrown by OnClose, which ends up
    // in a message box.
    EXPECT_TRUE(Shown("MessageBox").empty());
    Window().NextPage();
    EXPECT_EQ(Control<QLineEdit>("edtPagina")->text(), U("2"));
}

TEST_F(PreviewLayoutTest, CompiledInGlyphsAndCursors)
{
    // A factory of the test's own, used instead of the fixture's, so the glyphs come from the
    // program. It is declared before the session and so outlives it.
    QtPreviewFactory programFactory;
    PrintPlugServices services;
    services.spooler = &spooler;
    services.dialogs = &dialogs;
    services.system = &system;
    {
        ReportSession session(services, &programFactory);
        session.StartPreviewJob();
        auto* window = dynamic_cast<QtPreviewWindow*>(session.Plug().Preview());
        ASSERT_NE(window, nullptr);
        for (const char* name : {"bttPrimeira", "bttAnterior", "bttProxima", "bttUltima", "bttImprime", "bttMaisZoom",
                                 "bttMenosZoom", "bttSair"}) {
            auto* button = window->Form()->findChild<QPushButton*>(QString::fromLatin1(name));
            ASSERT_NE(button, nullptr) << name;
            EXPECT_FALSE(button->icon().isNull()) << name;
        }
        // The program's glyphs are drawn at any size: sharp at twice the pixels, with a
        // disabled look of their own.
        const QIcon icon = window->Form()->findChild<QPushButton*>("bttPrimeira")->icon();
        EXPECT_EQ(window->Form()->findChild<QPushButton*>("bttPrimeira")->iconSize(), QSize(16, 16));
        // Ratio 2.0 asks for 32 by 32 device pixels. QIcon does not enlarge a pixmap, so an icon
        // holding only a 16 by 16 one would fail the size check.
        const QImage big = icon.pixmap(QSize(16, 16), 2.0, QIcon::Normal).toImage();
        EXPECT_EQ(big.size(), QSize(32, 32));
        EXPECT_NE(big, icon.pixmap(QSize(16, 16), 2.0, QIcon::Disabled).toImage());
        EXPECT_EQ(window->PageScroller()->viewport()->cursor().shape(), Qt::OpenHandCursor);
    }
    // The session ended with the block. A released window is deleted later, and Settle() lets that
    // happen while the factory and services still exist.
    Settle();
}

TEST_F(PreviewLayoutTest, MissingGlyphFailsTheWindow)
{
    // One missing glyph is enough to fail the whole window.
    resources.missing.insert("MENOS");
    Plug().BeginJob();
    Plug().WriteItem(".", 0, 0, 0);
    try {
        Plug().EndJob();
        // FAIL() records the failure and returns from the test; it throws nothing the catch below
        // could take.
        FAIL() << "EndJob built a window without its glyph";
    } catch (const Exception& e) {
        EXPECT_STREQ(e.what(), "Resource MENOS not found");
    }
    // No half-built window stays attached to the component.
    EXPECT_EQ(Plug().Preview(), nullptr);
}

}  // namespace
}  // namespace qdx::testing
