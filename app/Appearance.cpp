/*
 * Switches the application to a dark look when GTK_THEME asks for one, and separately loads Qt's
 * Portuguese catalogue into a translator that the caller owns.
 */
#include "app/Appearance.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QStyleFactory>
#include <QTranslator>

namespace qdx {

bool DesktopAsksForDark()
{
    // An unset variable reads as an empty string and gives false. The colon is required:
    // "Adwaita-dark" gives false as well.
    const QString theme = qEnvironmentVariable("GTK_THEME");
    return theme.endsWith(QStringLiteral(":dark"), Qt::CaseInsensitive);
}

QPalette DarkPalette()
{
    const QColor window(0x2d, 0x2d, 0x30), base(0x1e, 0x1e, 0x20), text(0xe8, 0xe8, 0xe8);
    QPalette p(window);
    p.setColor(QPalette::WindowText, text);
    p.setColor(QPalette::Base, base);
    p.setColor(QPalette::AlternateBase, window);
    p.setColor(QPalette::Text, text);
    p.setColor(QPalette::Button, QColor(0x3a, 0x3a, 0x3e));
    p.setColor(QPalette::ButtonText, text);
    p.setColor(QPalette::BrightText, Qt::white);
    p.setColor(QPalette::Highlight, QColor(0x3d, 0x7a, 0xd6));
    p.setColor(QPalette::HighlightedText, Qt::white);
    p.setColor(QPalette::ToolTipBase, base);
    p.setColor(QPalette::ToolTipText, text);
    p.setColor(QPalette::PlaceholderText, QColor(0x9a, 0x9a, 0x9a));
    p.setColor(QPalette::Link, QColor(0x6c, 0xa8, 0xff));
    // setColor without a group writes all three colour groups, so the disabled greys must come
    // after the general colours or they would be overwritten.
    const QColor muted(0x80, 0x80, 0x84);
    for (auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        p.setColor(QPalette::Disabled, role, muted);
    return p;
}

bool InstallQtTranslations(QTranslator& translator)
{
    if (!translator.load(QStringLiteral("qtbase_pt_BR"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        return false;
    // The application keeps only the pointer, so translator must live as long as its texts are
    // needed.
    return QCoreApplication::installTranslator(&translator);
}

void ApplyDesktopColours()
{
    if (!DesktopAsksForDark()) return;
    // setStyle takes ownership of the style. Where Fusion is not available the palette is still
    // applied, to the current style.
    if (QStyle* fusion = QStyleFactory::create(QStringLiteral("Fusion"))) QApplication::setStyle(fusion);
    QApplication::setPalette(DarkPalette());
}

}  // namespace qdx
