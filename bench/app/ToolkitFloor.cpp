// What Qt Widgets alone costs for windows of the viewer's kind on this machine: the small main
// window with its label, and a maximized window with the preview's controls (eight push buttons
// with icons, the zoom box in the narrow face, the two page boxes, a scroll area with a page of
// text in the report's faces, the page and print menus). Nothing of ours is linked, so the
// resident memory bench/compare reads from it is the floor under the viewer's own figure.
#include <QApplication>
#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QIcon>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {

// A page of the benchmark report: fifty lines in three styles.
class Page : public QWidget {
public:
    Page() { setFixedSize(595, 842); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), Qt::white);
        const QFont faces[] = {QFont(QStringLiteral("Arial"), 10), QFont(QStringLiteral("Arial"), 12, QFont::Bold),
                               QFont(QStringLiteral("Courier New"), 9)};
        for (int i = 0; i < 50; ++i) {
            painter.setFont(faces[i % 3]);
            painter.drawText(10 + (i % 3) * 60, 16 + i * 16,
                             QStringLiteral("Cliente %1 R$ %2,%3").arg(i, 6, 10, QChar('0')).arg(i * 37).arg(i % 100));
        }
    }
};

}  // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);

    QWidget mainForm;
    auto* mainLayout = new QVBoxLayout(&mainForm);
    mainLayout->addWidget(new QLabel(QStringLiteral("Relatório")));
    mainForm.show();

    QWidget preview;
    preview.setWindowState(Qt::WindowMaximized);
    auto* layout = new QVBoxLayout(&preview);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* toolbar = new QFrame(&preview);
    toolbar->setFrameStyle(QFrame::Panel | QFrame::Raised);
    toolbar->setFixedHeight(29);
    auto* row = new QHBoxLayout(toolbar);
    QImage glyph(16, 16, QImage::Format_ARGB32_Premultiplied);
    glyph.fill(Qt::darkBlue);
    const QIcon icon(QPixmap::fromImage(glyph));
    for (int i = 0; i < 8; ++i) {
        auto* button = new QPushButton(toolbar);
        button->setIcon(icon);
        row->addWidget(button);
    }
    auto* zoom = new QComboBox(toolbar);
    QFont narrow;
    narrow.setFamilies({QStringLiteral("Tahoma"), QStringLiteral("Liberation Sans Narrow")});
    zoom->setFont(narrow);
    for (const char* item : {"25%", "50%", "75%", "100%", "200%", "Largura"}) zoom->addItem(QString::fromUtf8(item));
    row->addWidget(zoom);
    row->addWidget(new QLineEdit(QStringLiteral("1"), toolbar));
    row->addWidget(new QLineEdit(QStringLiteral("10000"), toolbar));
    layout->addWidget(toolbar);
    auto* scroller = new QScrollArea(&preview);
    scroller->setWidget(new Page);
    layout->addWidget(scroller, 1);
    auto* zoomMenu = new QMenu(&preview);
    auto* printMenu = new QMenu(&preview);
    for (int i = 0; i < 8; ++i) {
        zoomMenu->addAction(QStringLiteral("Zoom %1").arg(i));
        printMenu->addAction(QStringLiteral("Impressora %1").arg(i));
    }
    preview.show();
    return app.exec();
}
