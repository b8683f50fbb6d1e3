// Helper of RestoreKillTest: opens the library of this user's folders and restores the backup in
// the folder given, again and again until killed, printing "restored N" after each restore.
//
//     store_restore_loop <backup folder>
#include "store/Database.h"
#include "store/PersistentStoreCopy.h"

#include <QCoreApplication>
#include <QUrl>

#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    if (argc != 2) {
        return 2;
    }
    brindlet::Database database;
    database.showAlert = [](const QString& message) { std::fprintf(stderr, "alert: %s\n", qPrintable(message)); };
    database.setContainer(database.makeContainer(false));
    if (database.container()->persistentStore() == nullptr) {
        return 3;
    }
    const QUrl backup = QUrl::fromLocalFile(QString::fromLocal8Bit(argv[1]));
    for (int n = 1;; ++n) {
        try {
            brindlet::restorePersistentStore(*database.container(), backup);
        } catch (const brindlet::CopyPersistentStoreErrors& failure) {
            std::fprintf(stderr, "%s\n", failure.what());
            return 4;
        }
        std::printf("restored %d\n", n);
        std::fflush(stdout);
    }
}
