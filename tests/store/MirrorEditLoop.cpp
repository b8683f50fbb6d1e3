// Helper of MirrorKillTest: one machine of two sharing a mirror folder. It edits the library in a
// loop until killed: each edit gives one snippet's title and body the same new version text in
// one save (so a snippet whose title and body differ shows a mixed version), then runs an import
// pass. Prints "edit N" after each round.
//
//     mirror_edit_loop <data folder> <mirror folder> <device id> <seed> <snippet count>
#include "foundation/objects/PersistentContainer.h"
#include "store/Mirror.h"
#include "store/Snippet.h"
#include "store/SnippetDetail.h"
#include "store/StoreModel.h"

#include <QCoreApplication>
#include <QDir>

#include <cstdio>
#include <random>

using namespace brindlet;

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    const QStringList args = application.arguments();
    if (args.size() != 6) {
        return 2;
    }
    const QString data = args[1];
    plimsworth::PersistentContainer container(StoreModel::name, StoreModel::shared(), data);
    QString error;
    container.loadPersistentStores([&](const auto&, const QString& e) { error = e; });
    if (!error.isEmpty()) {
        std::fprintf(stderr, "load: %s\n", qPrintable(error));
        return 1;
    }
    auto context = container.viewContext();
    Mirror mirror(context, args[2], args[3], QDir(data).filePath(QStringLiteral("Brindlet.mirror.json")));
    mirror.start();
    std::mt19937 random(args[4].toUInt());
    const auto snippets
        = context->fetch(plimsworth::FetchRequest<Snippet>()).value_or(QList<plimsworth::ObjectRef<Snippet>>());
    if (snippets.isEmpty()) {
        return 3;
    }
    for (int n = 1;; ++n) {
        const auto& snippet = snippets[qsizetype(random() % std::uint32_t(snippets.size()))];
        const QString version
            = args[3].left(1) + QString::number(args[4].toUInt()) + QLatin1Char('.') + QString::number(n);
        if (!snippet->isDeleted() && snippet->detail()) {
            snippet->setTitle(version);
            snippet->detail()->setText(version);
        }
        if (!context->save(&error)) {
            std::fprintf(stderr, "save: %s\n", qPrintable(error));
            return 1;
        }
        mirror.importPass(n % 7 == 0);
        std::printf("edit %d\n", n);
        std::fflush(stdout);
    }
}
