// QtBitmapSource and the compiled-in pictures: report bitmaps, glyphs, cursors and icons.
#include "platform/qt/QtBitmapSource.h"
#include "platform/qt/QtPictures.h"

#include <gtest/gtest.h>
#include <QtCore/QDir>
#include <QtCore/QTemporaryDir>
#include <QtGui/QPixmap>

namespace qdx {
namespace {

// Checks the pictures a report or window can ask for by name or number, and where they are looked
// up. A QtBitmapSource answers from a user folder first and then from the compiled-in pictures,
// which the tests reach through Load, Image and ResourceImage. Glyph strips, cursors and program
// icons are compared with the sizes, hotspots and pixels expected of them. This table drives the
// loading test, so a name listed here must have a compiled-in picture.
const char* const kReportBitmaps[] = {
    "ACIDENTADO",
    "ACIDENTE",
    "ATENDIMENTO",
    "ATESTADO",
    "BARRA",
    "BRASAOMUNICIPIOSAOPAULO",
    "BRASAOSC",
    "BRASAOSP",
    "BRASIL",
    "BRAZAORS",
    "CAIXA_1A_VIA",
    "CAIXA_COLOR",
    "CAIXA_MONO",
    "DAE",
    "DARM1",
    "DIAGNOSTICO",
    "EMITENTE",
    "EMPREGADOR",
    "GLOBO",
    "GLOBODESABILITADO",
    "GNRE1",
    "GNRE2",
    "GNRE3",
    "GRID1",
    "GRID2",
    "HL1",
    "HL2",
    "HL3",
    "HL4",
    "HL5",
    "HL6",
    "INSS",
    "LARGURA",
    "LER",
    "LESAO",
    "LOGO",
    "RECEITAFEDERAL",
    "RESOLUCAO",
    "SALVAR",
    "SIMB",
    "SIMBAHIA",
    "TESOURA",
    "TESTEMUNHAS",
    "TRCT1",
    "TRCT2",
    "TRCT3",
    "TRCT4",
    "TRCT5",
    "VIA",
    "VIA2",
    "VIA3",
};

TEST(QtBitmapSource, EveryReportBitmapLoadsInAnyLetterCase)
{
    QtBitmapSource source{std::string()};
    for (const char* name : kReportBitmaps) {
        auto bitmap = source.Load(name);
        ASSERT_TRUE(bitmap) << name;
        EXPECT_GT(bitmap->Width(), 0) << name;
        EXPECT_GT(bitmap->Height(), 0) << name;
    }
    // Lower case must reach the same picture as upper case; equal widths stand for that here,
    // since the pixels are not compared.
    auto lower = source.Load("logo");
    ASSERT_TRUE(lower);
    EXPECT_EQ(lower->Width(), source.Load("LOGO")->Width());
    EXPECT_FALSE(source.Load("NOSUCHPICTURE"));
}

TEST(QtBitmapSource, GlyphsHaveTheirSizesAndTwoImages)
{
    struct Glyph {
        const char* name;
        int w, h;
    } glyphs[] = {{"PRIMEIRA", 32, 15}, {"ANTERIOR", 18, 14}, {"PROXIMA", 18, 14}, {"ULTIMA", 32, 15},
                  {"IMPRIME", 37, 18},  {"MAIS", 40, 17},     {"MENOS", 40, 17},   {"FECHAR", 34, 17}};
    QtBitmapSource source{std::string()};
    for (const Glyph& g : glyphs) {
        SCOPED_TRACE(g.name);
        const QImage image = QtBitmapSource::ResourceImage(g.name);
        ASSERT_FALSE(image.isNull());
        EXPECT_EQ(image.size(), QSize(g.w, g.h));
        EXPECT_FALSE(image.hasAlphaChannel());  // 24 bits per pixel
        // A strip holds the normal image on the left and the disabled one on the right. The
        // division drops an odd last column: IMPRIME is 37 wide, so each half is 18 and column 36
        // is not compared.
        const int half = g.w / 2;
        EXPECT_NE(image.copy(0, 0, half, g.h), image.copy(half, 0, half, g.h));  // normal and disabled differ
        EXPECT_TRUE(source.Load(g.name));                                        // glyphs are bitmaps a report may name

        const QIcon icon = GlyphIcon(std::string(g.name));
        // Asking for exactly half the strip avoids scaling, so the pixel read below is an original
        // one.
        const QPixmap normal = icon.pixmap(QSize(half, g.h), QIcon::Normal);
        EXPECT_EQ(normal.size(), QSize(half, g.h));
        // The bottom left pixel carries the key colour.
        EXPECT_EQ(qAlpha(normal.toImage().pixel(0, g.h - 1)), 0);  // the key colour is transparent
    }
}

TEST(QtBitmapSource, UserFolderTakesPrecedence)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QImage own(7, 5, QImage::Format_RGB32);
    own.fill(Qt::red);
    // The file names differ in case from the names loaded below, in the extension as well, so the
    // folder lookup has to ignore case.
    ASSERT_TRUE(own.save(QDir(dir.path()).filePath("logo.PNG"), "PNG"));
    QImage extra(3, 2, QImage::Format_RGB32);
    extra.fill(Qt::blue);
    ASSERT_TRUE(extra.save(QDir(dir.path()).filePath("Carimbo.bmp"), "BMP"));

    qputenv("QDXREL_BITMAP_DIR", dir.path().toUtf8());
    QtBitmapSource source;
    // The variable is removed as soon as the source is built, which keeps it from the other tests.
    // The source must therefore have taken the folder in its constructor, before the first Load.
    qunsetenv("QDXREL_BITMAP_DIR");
    auto logo = source.Load("LOGO");
    ASSERT_TRUE(logo);
    EXPECT_EQ(logo->Width(), 7);
    EXPECT_EQ(logo->Height(), 5);
    // Width 7 and a red pixel show that the user's picture replaced the compiled-in LOGO.
    EXPECT_EQ(source.Image("LOGO").pixel(0, 0), qRgb(255, 0, 0));
    auto carimbo = source.Load("CARIMBO");
    ASSERT_TRUE(carimbo);
    EXPECT_EQ(carimbo->Width(), 3);
    EXPECT_TRUE(source.Load("GNRE1"));  // the compiled-in pictures are still there
}

// Names come from report items; none may lead outside the user folder.
TEST(QtBitmapSource, HostileNamesAreRefused)
{
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    QDir(root.path()).mkdir("pictures");
    QImage outside(4, 4, QImage::Format_RGB32);
    outside.fill(Qt::green);
    // This picture really exists one level above the folder, so "../OUTSIDE" would load if the
    // name were simply joined to the path.
    ASSERT_TRUE(outside.save(QDir(root.path()).filePath("OUTSIDE.png"), "PNG"));
    ASSERT_TRUE(outside.save(QDir(root.path()).filePath("pictures/INSIDE.png"), "PNG"));

    QtBitmapSource source(QDir(root.path()).filePath("pictures").toStdString());
    // An ordinary name loads first; otherwise the refusals below could come from an unreadable
    // folder.
    EXPECT_TRUE(source.Load("INSIDE"));
    for (const char* name :
         {"", "../OUTSIDE", "..", "x..y", "sub/INSIDE", "..\\OUTSIDE", "a\\b", "LOGO\n", "/etc/passwd"}) {
        // The name check and Load are tested separately, because Load has to refuse the name as
        // well.
        EXPECT_FALSE(QtBitmapSource::IsAcceptableName(name)) << name;
        EXPECT_FALSE(source.Load(name)) << name;
    }
}

TEST(QtPictures, CursorsByNumber)
{
    EXPECT_EQ(QdxCursor(crMaoAberta).shape(), Qt::OpenHandCursor);
    EXPECT_EQ(QdxCursor(crMaoFechada).shape(), Qt::ClosedHandCursor);
    // A number without a cursor falls back to the arrow.
    EXPECT_EQ(QdxCursor(999).shape(), Qt::ArrowCursor);
    // The loop relies on the cursor numbers from crMaoAberta to crZoomOut having no gaps.
    for (int id = crMaoAberta; id <= crZoomOut; ++id) {
        SCOPED_TRACE(id);
        QImage image;
        QPoint hotspot;
        ASSERT_TRUE(CursorPicture(CursorResourceName(id), image, hotspot));
        EXPECT_EQ(image.size(), QSize(32, 32));
        EXPECT_TRUE(image.rect().contains(hotspot));
        EXPECT_GT(qAlpha(image.pixel(hotspot)), 0) << "the hotspot is on the picture";
        // Cursors from crMaoBaixo on are built from the pictures, while the two hands tested above
        // use Qt's own shapes. The hands still need a picture, so the checks before this line
        // cover them too.
        if (id >= crMaoBaixo) {
            const QCursor cursor = QdxCursor(id);
            EXPECT_EQ(cursor.shape(), Qt::BitmapCursor);
            EXPECT_EQ(cursor.hotSpot(), hotspot);
        }
    }
}

TEST(QtPictures, ProgramIconsInEverySize)
{
    for (const char* name : {"MAINICON", "MDOC"}) {
        const QIcon icon = AppIcon(name);
        const QList<QSize> sizes = icon.availableSizes();
        for (int s : {16, 32, 48, 64, 128, 256}) EXPECT_TRUE(sizes.contains(QSize(s, s))) << name << " " << s;
    }
    EXPECT_TRUE(AppIcon("OTHER").isNull());
}

// The program icon decodes its pictures on demand; every size asked for comes out as from an icon
// holding all the pictures.
TEST(QtPictures, ProgramIconsMatchSizesAsAnIconOfAllThePictures)
{
    for (const char* name : {"MAINICON", "MDOC"}) {
        QIcon all;
        // The reference icon gets all six pictures up front, and Qt's own choice and scaling then
        // supply the expected results.
        for (int s : {16, 32, 48, 64, 128, 256})
            all.addPixmap(QPixmap::fromImage(QtBitmapSource::CompiledInPicture(
                QStringLiteral(":/qdx/icons/%1-%2.png").arg(QLatin1String(name)).arg(s))));
        const QIcon icon = AppIcon(name);
        // The sizes cover exact pictures, sizes between two pictures (20 and 40), one above the
        // largest (300), one that is not square and the smallest possible.
        for (const QSize wanted : {QSize(16, 16), QSize(32, 32), QSize(256, 256), QSize(20, 20), QSize(40, 40),
                                   QSize(300, 300), QSize(64, 32), QSize(1, 1)}) {
            SCOPED_TRACE(std::string(name) + " " + std::to_string(wanted.width()) + "x" +
                         std::to_string(wanted.height()));
            EXPECT_EQ(icon.actualSize(wanted), all.actualSize(wanted));
            const QImage got = icon.pixmap(wanted).toImage().convertToFormat(QImage::Format_ARGB32);
            const QImage expected = all.pixmap(wanted).toImage().convertToFormat(QImage::Format_ARGB32);
            EXPECT_EQ(got.size(), expected.size());
            // Pixels are compared only for square requests met at full size. Qt does not enlarge a
            // pixmap icon, so 300x300 yields 256x256 and only its size is checked.
            if (wanted.width() == wanted.height() && got.size() == wanted) {
                EXPECT_EQ(got, expected);
            }
            EXPECT_EQ(icon.pixmap(wanted, QIcon::Disabled).size(), expected.size());
        }
    }
}

}  // namespace
}  // namespace qdx
