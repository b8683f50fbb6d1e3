// Two machines share a mirror folder; both are killed (SIGKILL) at some moment of their editing,
// round after round. At the end both libraries are equal, and no snippet mixes versions (every
// edit gives title and body the same text in one save, so they must come from the same edit).

#include "foundation/objects/PersistentContainer.h"
#include "store/Mirror.h"
#include "store/Snippet.h"
#include "store/SnippetDetail.h"
#include "store/StoreModel.h"
#include "support/TestSupport.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstring>
#include <random>

namespace {

using namespace brindlet;
using plimsworth::ObjectRef;

struct Machine {
    QString data;
    QString device;
    std::unique_ptr<plimsworth::PersistentContainer> container;
    std::unique_ptr<Mirror> mirror;

    void open(const QString& folder)
    {
        container = std::make_unique<plimsworth::PersistentContainer>(StoreModel::name, StoreModel::shared(), data);
        QString error;
        container->loadPersistentStores([&](const auto&, const QString& e) { error = e; });
        ASSERT_TRUE(error.isEmpty()) << error.toStdString();
        mirror = std::make_unique<Mirror>(
            container->viewContext(), folder, device, data + QStringLiteral("/Brindlet.mirror.json"));
        mirror->start();
    }
    void close()
    {
        mirror.reset();
        container.reset();
    }
    // Title and body of every snippet, by id.
    QMap<QUuid, std::pair<QString, QString>> library()
    {
        QMap<QUuid, std::pair<QString, QString>> snippets;
        const auto all = container->viewContext()
                             ->fetch(plimsworth::FetchRequest<Snippet>())
                             .value_or(QList<ObjectRef<Snippet>>());
        for (const auto& snippet : all) {
            snippets.insert(*snippet->id(),
                { snippet->title().value_or(QString()),
                    snippet->detail() ? snippet->detail()->text().value_or(QString()) : QStringLiteral("<no body>") });
        }
        return snippets;
    }
};

// Records in the folder whose version text was made by another device than the one the record
// names: a machine wrote back, as its own, a version it had imported.
QStringList writtenBack(const QString& folder)
{
    QStringList found;
    for (const char* entity : { "Snippet", "SnippetDetail" }) {
        QDir records(Mirror::recordsFolder(folder, QString::fromLatin1(entity)));
        for (const QString& name : records.entryList({ QStringLiteral("*.json") }, QDir::Files)) {
            QFile file(records.filePath(name));
            if (!file.open(QIODevice::ReadOnly)) {
                continue;
            }
            const QJsonObject record = QJsonDocument::fromJson(file.readAll()).object();
            const QJsonObject fields = record.value(QStringLiteral("fields")).toObject();
            const QString version
                = fields.value(std::strcmp(entity, "Snippet") == 0 ? QStringLiteral("title") : QStringLiteral("text"))
                      .toString();
            const QString device = record.value(QStringLiteral("device")).toString();
            if (!version.isEmpty() && version != QStringLiteral("start") && !device.startsWith(version.left(1))) {
                found << QStringLiteral("%1 %2 by %3").arg(QString::fromLatin1(entity), version, device.left(1));
            }
        }
    }
    return found;
}

TEST(MirrorKill, BothMachinesKilledInALoopEndEqualWithNoMixedVersions)
{
    QTemporaryDir shared;
    QTemporaryDir dataA;
    QTemporaryDir dataB;
    Machine a { dataA.path(), QStringLiteral("AAAAAAAA-0000-0000-0000-000000000000") };
    Machine b { dataB.path(), QStringLiteral("BBBBBBBB-0000-0000-0000-000000000000") };

    // The library both start from: a few snippets made on A and taken by B.
    a.open(shared.path());
    for (int i = 0; i < 4; ++i) {
        auto snippet = a.container->viewContext()->insert<Snippet>();
        snippet->setId(QUuid::createUuid());
        snippet->setTitle(QStringLiteral("start"));
        auto detail = a.container->viewContext()->insert<SnippetDetail>();
        detail->setId(QUuid::createUuid());
        detail->setText(QStringLiteral("start"));
        snippet->setDetail(detail);
    }
    ASSERT_TRUE(a.container->viewContext()->save());
    a.close();
    b.open(shared.path());
    b.close();

    std::mt19937 random(20261217); // seeded: the same kill points every run
    for (int round = 0; round < 50; ++round) {
        SCOPED_TRACE(round);
        QProcess helpers[2];
        Machine* machines[2] = { &a, &b };
        const int edits = int(random() % 12) + 1; // kill after this many edits of the first to reach it
        for (int m = 0; m < 2; ++m) {
            helpers[m].start(QStringLiteral(MIRROR_EDIT_LOOP),
                { machines[m]->data, shared.path(), machines[m]->device,
                    QString::number(random() % 100000 + round * 100000), QStringLiteral("4") });
        }
        for (QProcess& helper : helpers) {
            ASSERT_TRUE(helper.waitForStarted());
        }
        int seen[2] = { 0, 0 };
        QByteArray output[2];
        // Each edit waits for the disk (the store's commit, the notes): on a machine writing much
        // else, one flush of the file system can hold both helpers for seconds.
        constexpr int progressWaitMs = 60'000;
        ASSERT_TRUE(testsupport::waitUntil(
            [&] {
                for (int m = 0; m < 2; ++m) {
                    output[m] += helpers[m].readAllStandardOutput();
                    seen[m] = int(output[m].count("edit "));
                }
                return std::max(seen[0], seen[1]) >= edits || helpers[0].state() == QProcess::NotRunning
                    || helpers[1].state() == QProcess::NotRunning;
            },
            progressWaitMs))
            << "no progress";
        for (QProcess& helper : helpers) {
            ASSERT_EQ(helper.state(), QProcess::Running) << helper.readAllStandardError().toStdString();
        }
        // Both at once, wherever they are: one maybe mid-save, the other mid-pass.
        helpers[random() % 2].kill();
        for (QProcess& helper : helpers) {
            helper.kill();
            ASSERT_TRUE(helper.waitForFinished());
        }
        // What one applied is never written back as its own (checked before the next start
        // could hide it under a newer edit).
        const QStringList back = writtenBack(shared.path());
        ASSERT_TRUE(back.isEmpty()) << back.join(QStringLiteral(", ")).toStdString();
    }

    // Both come back and catch up.
    a.open(shared.path());
    b.open(shared.path());
    for (int pass = 0; pass < 3; ++pass) {
        a.mirror->importPass();
        b.mirror->importPass();
    }
    const auto onA = a.library();
    const auto onB = b.library();
    EXPECT_EQ(onA.size(), 4);
    for (auto it = onA.cbegin(); it != onA.cend(); ++it) {
        const std::pair<QString, QString>& version = it.value();
        EXPECT_EQ(version.first, version.second)
            << "mixed on A: title " << version.first.toStdString() << ", body " << version.second.toStdString();
        ASSERT_TRUE(onB.contains(it.key()));
        EXPECT_EQ(onB.value(it.key()), version)
            << "A has " << version.first.toStdString() << ", B has " << onB.value(it.key()).first.toStdString();
    }
    EXPECT_EQ(onB.size(), onA.size());
    EXPECT_EQ(a.mirror->importPass().applied, 0);
    EXPECT_EQ(b.mirror->importPass().applied, 0);
}

} // namespace
