// The command users start. When an instance is running it hands its arguments to it and ends,
// having loaded nothing but the core and network libraries, so that `brindlet
// --toggle-quick-insert` bound to a key answers at once. Otherwise it becomes the application
// itself (the same process, by exec), which claims the instance socket as it starts.
#include "foundation/AppPaths.h"
#include "foundation/SingleInstanceGuard.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <unistd.h>
#include <vector>

namespace {

// The application program: beside this one in a build tree, under libexec once installed.
QString applicationProgram()
{
    const QDir here(QCoreApplication::applicationDirPath());
    for (const QString& candidate : { here.filePath(QStringLiteral("brindlet-app")),
             here.filePath(QStringLiteral("../libexec/brindlet/brindlet-app")) }) {
        if (QFileInfo(candidate).isExecutable()) {
            return QDir::cleanPath(candidate);
        }
    }
    return {};
}

} // namespace

int main(int argc, char** argv)
{
    QString program;
    {
        QCoreApplication core(argc, argv);
        const QStringList arguments = QCoreApplication::arguments().mid(1);
        // Asking for the version never reaches a running instance.
        if (!arguments.contains(QStringLiteral("--version"))) {
            plimsworth::SingleInstanceGuard guard(plimsworth::AppPaths::bundleIdentifier());
            if (guard.handOver(arguments)) {
                return 0;
            }
        }
        program = applicationProgram();
    }
    if (program.isEmpty()) {
        std::fprintf(stderr, "brindlet: the application program is missing beside %s\n", argv[0]);
        return 127;
    }
    const QByteArray path = QFile::encodeName(program);
    std::vector<char*> arguments(argv, argv + argc);
    arguments[0] = const_cast<char*>(path.constData());
    arguments.push_back(nullptr);
    ::execv(path.constData(), arguments.data());
    std::fprintf(stderr, "brindlet: cannot start %s: %s\n", path.constData(), std::strerror(errno));
    return 127;
}
