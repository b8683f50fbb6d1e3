// Helper of MirrorQuitTest: opens the library in the data folder with one snippet, starts its
// mirror as the application does (the state read and the folder passes in the background), and
// quits once the mirror is idle, or after twenty seconds whatever it is doing. Prints "idle" when
// the mirror got there, "quitting" as it lets the mirror go and "ending" once the mirror is gone.
// Its memory is capped (2 GB of address space): a read that never ends fails instead of taking
// the machine.
//
// With "hold-state-read" the opening of the state file never returns, as on a share that stopped
// answering: the worker that reads it is held for good, and the helper quits as soon as it is.
//
//     mirror_start_helper <data folder> <mirror folder> [hold-state-read]
#include "foundation/objects/PersistentContainer.h"
#include "store/Mirror.h"
#include "store/Snippet.h"
#include "store/SnippetDetail.h"
#include "store/StoreModel.h"

#include <QCoreApplication>
#include <QTimer>
#include <QUuid>

#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace {

std::atomic<const char*> heldPath { nullptr };
std::atomic<bool> held { false };

int openHoldingThe(const char* path, int flags, va_list rest)
{
    const mode_t mode = (flags & (O_CREAT | O_TMPFILE)) != 0 ? mode_t(va_arg(rest, unsigned)) : 0;
    const char* hold = heldPath.load();
    if (hold != nullptr && std::strcmp(path, hold) == 0) {
        held = true;
        for (;;) {
            ::pause(); // the file system never answers
        }
    }
    return int(::syscall(SYS_openat, AT_FDCWD, path, flags, mode));
}

} // namespace

// The store's reads open files by open(), which this program defines: every call is passed on to
// the system but the held one.
extern "C" int open(const char* path, int flags, ...)
{
    va_list rest;
    va_start(rest, flags);
    const int fd = openHoldingThe(path, flags, rest);
    va_end(rest);
    return fd;
}

extern "C" int open64(const char* path, int flags, ...)
{
    va_list rest;
    va_start(rest, flags);
    const int fd = openHoldingThe(path, flags, rest);
    va_end(rest);
    return fd;
}

int main(int argc, char** argv)
{
    const rlimit memory { 2LL << 30, 2LL << 30 };
    ::setrlimit(RLIMIT_AS, &memory);
    QCoreApplication application(argc, argv);
    const bool holdStateRead = argc == 4 && std::strcmp(argv[3], "hold-state-read") == 0;
    if (argc != 3 && !holdStateRead) {
        return 2;
    }
    const QString data = QString::fromLocal8Bit(argv[1]);
    plimsworth::PersistentContainer container(brindlet::StoreModel::name, brindlet::StoreModel::shared(), data);
    QString error;
    container.loadPersistentStores([&](const auto&, const QString& e) { error = e; });
    if (!error.isEmpty()) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return 3;
    }
    auto context = container.viewContext();
    auto snippet = context->insert<brindlet::Snippet>();
    snippet->setId(QUuid::createUuid());
    snippet->setTitle(QStringLiteral("kept"));
    auto detail = context->insert<brindlet::SnippetDetail>();
    detail->setId(QUuid::createUuid());
    detail->setText(QStringLiteral("body"));
    snippet->setDetail(detail);
    if (!context->save()) {
        return 4;
    }

    const QString statePath = data + QStringLiteral("/Brindlet.mirror.json");
    const QByteArray stateName = statePath.toLocal8Bit();
    if (holdStateRead) {
        heldPath = stateName.constData();
    }
    auto mirror = std::make_unique<brindlet::Mirror>(
        context, QString::fromLocal8Bit(argv[2]), QStringLiteral("AAAAAAAA-0000-0000-0000-000000000000"), statePath);
    mirror->passesInBackground = true;
    mirror->start();
    QTimer idle;
    QObject::connect(&idle, &QTimer::timeout, [&] {
        if (mirror->isIdle()) {
            std::printf("idle\n");
            std::fflush(stdout);
            QCoreApplication::quit();
        } else if (held) {
            std::printf("held\n");
            std::fflush(stdout);
            QCoreApplication::quit();
        }
    });
    idle.start(10);
    QTimer::singleShot(20000, &application, &QCoreApplication::quit);
    application.exec();
    std::printf("quitting\n");
    std::fflush(stdout);
    mirror.reset();
    std::printf("ending\n");
    std::fflush(stdout);
    return 0;
}
