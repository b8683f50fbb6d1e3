// The main function of every test program. Before anything else runs it points HOME and the
// XDG folders at a fresh temporary folder, so no test reads or writes the user's files, then
// makes the application object its label needs. A crash prints its backtrace (CrashReport.h).
#include "support/CrashReport.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstdlib>

int main(int argc, char** argv)
{
    testsupport::installCrashReport();
    QTemporaryDir home(QDir::tempPath() + QStringLiteral("/brindlet-test-XXXXXX"));
    const QByteArray root = home.path().toUtf8();
    for (const char* sub : { "config", "data", "cache", "runtime", "Documents" }) {
        QDir(home.path()).mkpath(QString::fromLatin1(sub));
    }
    ::setenv("HOME", root.constData(), 1);
    ::setenv("XDG_CONFIG_HOME", (root + "/config").constData(), 1);
    ::setenv("XDG_DATA_HOME", (root + "/data").constData(), 1);
    ::setenv("XDG_CACHE_HOME", (root + "/cache").constData(), 1);
    ::setenv("XDG_RUNTIME_DIR", (root + "/runtime").constData(), 1);
    ::setenv("XDG_DOCUMENTS_DIR", (root + "/Documents").constData(), 1);
    QFile::setPermissions(
        home.path() + QStringLiteral("/runtime"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

    ::testing::InitGoogleTest(&argc, argv);
#if defined(BRINDLET_TEST_KIND_headless)
    QCoreApplication application(argc, argv);
#else
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication application(argc, argv);
#endif
    return RUN_ALL_TESTS();
}
