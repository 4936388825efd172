// The viewer's language and colours: Qt's own texts in Portuguese, and the dark palette a dark
// desktop asks for.
#include "app/Appearance.h"
#include "tests/app/AppTestSupport.h"

#include <QCoreApplication>
#include <QTranslator>

#include <gtest/gtest.h>

namespace qdx::testing {
namespace {

TEST(Appearance, QtsOwnButtonsSpeakPortuguese)
{
    EnsureApplication();
    QTranslator translator;
    // An assertion, because the lookups below would only return their English source texts without
    // the translation.
    ASSERT_TRUE(InstallQtTranslations(translator)) << "qtbase_pt_BR missing: scripts/bootstrap installs it";
    EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel").toStdString(), "Cancelar");
    EXPECT_EQ(QCoreApplication::translate("QPrintDialog", "Print").toStdString(), "Imprimir");
    // Later tests in the same process get the untranslated texts back.
    QCoreApplication::removeTranslator(&translator);
}

TEST(Appearance, ADarkDesktopIsToldByGtkTheme)
{
    // The word counts only after a colon, in either letter case: "Breeze:DARK" is dark, "darkness"
    // is not.
    const struct {
        std::optional<std::string> theme;
        bool dark;
    } cases[] = {
        {std::nullopt, false}, {"Adwaita", false}, {"Adwaita:dark", true}, {"Breeze:DARK", true}, {"darkness", false},
    };
    for (const auto& c : cases) {
        // Restored at the end of each pass, so no case sees the theme of the one before.
        ScopedEnv env("GTK_THEME", c.theme);
        EXPECT_EQ(DesktopAsksForDark(), c.dark) << c.theme.value_or("(unset)");
    }
    // Dark chrome with light text.
    const QPalette dark = DarkPalette();
    // Lightness runs from 0 to 255, so the bounds leave a gap of at least 100 between chrome and
    // text.
    EXPECT_LT(dark.color(QPalette::Window).lightness(), 80);
    EXPECT_GT(dark.color(QPalette::ButtonText).lightness(), 180);
    EXPECT_LT(dark.color(QPalette::Disabled, QPalette::ButtonText).lightness(),
              dark.color(QPalette::ButtonText).lightness());
}

}  // namespace
}  // namespace qdx::testing
