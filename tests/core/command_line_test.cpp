// The app binary's command line: --help answers without a window and exits.
#include "app_driver.h"

#include <QProcess>
#include <gtest/gtest.h>

namespace {

// Both spellings run in a process of their own, without the variables that name a display or a Qt
// platform, so the answer must come before any window is needed.
TEST(CommandLine, HelpPrintsEveryFlagAndExits)
{
    for (const char* flag : {"--help", "-h"}) {
        SCOPED_TRACE(flag);
        QProcess app;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.remove(QStringLiteral("QT_QPA_PLATFORM")); // no display is needed
        env.remove(QStringLiteral("DISPLAY"));
        env.remove(QStringLiteral("WAYLAND_DISPLAY"));
        app.setProcessEnvironment(env);
        app.start(AppDriver::binaryPath(), {QString::fromLatin1(flag)});
        // An app that went on running after the help text would use up these 30 seconds and fail
        // here.
        ASSERT_TRUE(app.waitForFinished(30000));
        // Checked along with the code, because an exit code means something only after a normal
        // exit.
        EXPECT_EQ(app.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(app.exitCode(), 0);
        const QString out = QString::fromUtf8(app.readAllStandardOutput());
        for (const char* shown : {"--documents <DIR>", "--resources <DIR>", "--server <URL>", "--stockfish <PATH>",
                                  "--device-language <CODE>", "--device-locale <CODE>", "--store <apple|other>",
                                  "--ca-file <PEM>", "--window <WxH>", "--automation", "--help"})
            EXPECT_TRUE(out.contains(QString::fromLatin1(shown))) << shown;
        // The flag must be recognised, not answered with help as a reaction to an error.
        EXPECT_FALSE(QString::fromUtf8(app.readAllStandardError()).contains(QStringLiteral("Unknown option")));
    }
}

} // namespace
