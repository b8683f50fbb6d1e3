// Helper of StoreKillTest: saves the snippet store in a loop until killed, printing
// "saved N" after each committed save (N snippets titled 1..N exist after save N).
#include "store/Database.h"
#include "store/Snippet.h"
#include "store/SnippetDetail.h"

#include <QCoreApplication>

#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    brindlet::Database database;
    database.showAlert = [](const QString& message) { std::fprintf(stderr, "alert: %s\n", qPrintable(message)); };
    database.setContainer(database.makeContainer(false));
    auto context = database.viewContext();
    const QString body = QString(1024, QLatin1Char('x'));
    auto counter = context->insert<brindlet::Snippet>();
    counter->setTitle(QStringLiteral("counter"));
    for (int n = 1;; ++n) {
        auto snippet = context->insert<brindlet::Snippet>();
        snippet->setTitle(QString::number(n));
        snippet->setCreatedAt(QDateTime::currentDateTimeUtc());
        auto detail = context->insert<brindlet::SnippetDetail>();
        detail->setText(body);
        snippet->setDetail(detail);
        counter->setNote(QString::number(n)); // an update in every save as well
        database.save();
        if (context->hasChanges()) {
            return 1;
        }
        std::printf("saved %d\n", n);
        std::fflush(stdout);
    }
}
