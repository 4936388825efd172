// The print button's menu sending the dot-matrix printout to a CUPS queue, through a scheduler
// of the test's own: the queues listed when the submenu opens, the printout's bytes delivered
// unchanged, the files' entries left as they were.
#include "PreviewFixture.h"
#include "tests/matrix/DotMatrixDecoder.h"
#include "tests/support/PrinterPort.h"
#include "tests/support/PrivateCupsScheduler.h"

#include <QMenu>

#include <fstream>
#include <iterator>

namespace qdx::testing {
namespace {

class PreviewRawPrintTest : public PreviewTest {
protected:
    static void SetUpTestSuite() { cups_ = std::make_unique<PrivateCupsScheduler>(); }
    static void TearDownTestSuite() { cups_.reset(); }

    void SetUp() override
    {
        if (!cups_->Available()) GTEST_SKIP() << cups_->SkipReason();
        OpenReport(ReportDocument({{"Primeira"}, {"Segunda"}}));
    }

    // The entries of a queue submenu as it opens.
    QList<QAction*> Opened(const char* name)
    {
        QMenu* menu = Window().PrintMenu()->findChild<QMenu*>(QString::fromLatin1(name));
        EXPECT_NE(menu, nullptr) << name;
        if (!menu) return {};
        Q_EMIT menu->aboutToShow();
        return menu->actions();
    }

    std::string Printout(TQDXPrintMatrix printer)
    {
        const TQDXPrintMatrix previous = Plug().Matricial();
        Plug().SetMatricial(printer);
        const std::string file = Plug().SpoolMatrix(dir + "/expected.prn");
        Plug().SetMatricial(previous);
        std::ifstream in(file, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), {}};
    }

    static std::unique_ptr<PrivateCupsScheduler> cups_;
};

std::unique_ptr<PrivateCupsScheduler> PreviewRawPrintTest::cups_;

TEST_F(PreviewRawPrintTest, TheQueuesReceiveThePrintoutUnchanged)
{
    // No queue yet: the submenu says so.
    QList<QAction*> entries = Opened("miEnviarEpson");
    ASSERT_EQ(entries.size(), 1);
    EXPECT_FALSE(entries[0]->isEnabled());

    struct Case {
        const char* menu;
        TQDXPrintMatrix printer;
    };
    for (const Case c : {Case{"miEnviarEpson", qdxEPSON}, Case{"miEnviarIBM", qdxIBM}}) {
        SCOPED_TRACE(c.menu);
        PrinterPort port;
        ASSERT_TRUE(port.Listening());
        ASSERT_TRUE(cups_->AddRawQueue("qdxvisor", true, port.Uri())) << cups_->SkipReason();
        entries = Opened(c.menu);
        ASSERT_EQ(entries.size(), 1);
        EXPECT_EQ(entries[0]->text(), QStringLiteral("qdxvisor"));
        entries[0]->trigger();
        EXPECT_EQ(Plug().Matricial(), qdxNAOMATRICIAL);  // the print button still prints
        EXPECT_EQ(Shown("MessageBox"), std::vector<std::string>{});

        const std::string expected = Printout(c.printer);
        const std::string received = port.Received(expected.size());
        EXPECT_TRUE(received == expected) << received.size() << " bytes against " << expected.size();
        const DecodedPrintout printed = DecodeDotMatrix(received);
        EXPECT_EQ(printed.error, "");
        ASSERT_EQ(printed.runs.size(), 1u);
        EXPECT_EQ(printed.runs[0].text, "Primeira");
        EXPECT_EQ(Shown("Notify").back(), "Enviado para qdxvisor");
        EXPECT_TRUE(cups_->DeleteQueue("qdxvisor"));
    }
}

}  // namespace
}  // namespace qdx::testing
