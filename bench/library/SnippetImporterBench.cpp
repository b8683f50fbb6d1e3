// Importing a drop of 1,000 text files (about 2 KB each) into the all-snippets list.
#include "library/SnippetImporter.h"
#include "store/Database.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>

namespace {

using namespace brindlet;

void BM_Import1000Files(benchmark::State& state)
{
    Database database;
    database.showAlert = [](const QString&) {};
    database.setContainer(database.makeContainer(false));
    QTemporaryDir dir;
    QStringList paths;
    // The line is 51 bytes with its newline, so 40 copies make 2,040 bytes per file.
    const QByteArray body = QByteArray("function greet(name) { return `Hello, ${name}!`; }\n").repeated(40);
    for (int i = 0; i < 1000; ++i) {
        const QString path = QDir(dir.path()).filePath(QStringLiteral("file%1.javascript").arg(i));
        // Leaving scope each round flushes and closes the file, so its text can be read before the
        // import starts.
        QFile file(path);
        file.open(QIODevice::WriteOnly);
        file.write(body);
        paths << path;
    }
    for (auto _ : state) {
        auto* importer = new SnippetImporter(database);
        bool done = false;
        // Connected before the import starts, so a signal sent during importFiles itself would
        // still set the flag.
        QObject::connect(importer, &SnippetImporter::finished, [&done] { done = true; });
        importer->importFiles(paths, SnippetGroup::all());
        while (!done) {
            // Sleeps until an event arrives instead of spinning.
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        }
    }
    database.setContainer(nullptr);
}
// A fixed count: three passes over the same paths, into one database that is not reset between
// them.
BENCHMARK(BM_Import1000Files)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
