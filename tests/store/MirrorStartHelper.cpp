// Helper of MirrorQuitTest: opens the library in the data folder with one snippet, starts its
// mirror as the application does (the state read and the folder passes in the background), and
// quits once the mirror is idle, or after twenty seconds whatever it is doing. Prints "idle" when
// the mirror got there and "ending" once the mirror is gone. Its memory is capped (2 GB of
// address space): a read that never ends fails instead of taking the machine.
//
//     mirror_start_helper <data folder> <mirror folder>
#include "foundation/objects/PersistentContainer.h"
#include "store/Mirror.h"
#include "store/Snippet.h"
#include "store/SnippetDetail.h"
#include "store/StoreModel.h"

#include <QCoreApplication>
#include <QTimer>
#include <QUuid>

#include <cstdio>

#include <sys/resource.h>

int main(int argc, char** argv)
{
    const rlimit memory { 2LL << 30, 2LL << 30 };
    ::setrlimit(RLIMIT_AS, &memory);
    QCoreApplication application(argc, argv);
    if (argc != 3) {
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

    auto mirror = std::make_unique<brindlet::Mirror>(context, QString::fromLocal8Bit(argv[2]),
        QStringLiteral("AAAAAAAA-0000-0000-0000-000000000000"), data + QStringLiteral("/Brindlet.mirror.json"));
    mirror->passesInBackground = true;
    mirror->start();
    QTimer idle;
    QObject::connect(&idle, &QTimer::timeout, [&] {
        if (mirror->isIdle()) {
            std::printf("idle\n");
            std::fflush(stdout);
            QCoreApplication::quit();
        }
    });
    idle.start(10);
    QTimer::singleShot(20000, &application, &QCoreApplication::quit);
    application.exec();
    mirror.reset();
    std::printf("ending\n");
    std::fflush(stdout);
    return 0;
}
