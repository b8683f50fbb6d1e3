// Shows the sidebar and the snippet list of a small sample library, for looking at them under
// Xvfb; not a test. Works in a fresh temporary HOME, so the user's store is never touched.
//   library_demo OUT.png [--dark] [--group FOLDER] [--select N] [--dropping]
#include "app/RegularContentView.h"
#include "app/Sidebar.h"
#include "app/navigation/RegularViewModel.h"
#include "foundation/objects/ManagedObjectContext.h"
#include "preferences/Store.h"
#include "library/SnippetGroupView.h"
#include "library/SnippetGroupViewModel.h"
#include "store/Database.h"
#include "store/Folder.h"
#include "store/FolderLoader.h"
#include "store/Snippet.h"
#include "store/SnippetDetail.h"
#include "store/Tag.h"
#include "store/TagLoader.h"
#include "ui-kit/Appearance.h"

#include <QApplication>
#include <QDir>
#include <QHBoxLayout>
#include <QSplitter>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdlib>

using namespace brindlet;

namespace {

// Fills the context with four folders, three tags and seven snippets, chosen to cover the odd
// rows: a nested folder, snippets in no folder, a tag without colour or use, and a snippet without
// a title. It doesn't save, so callers read the objects from the same context.
void fill(plimsworth::ManagedObjectContext& context)
{
    // One instant for the whole sample, so the ages differ by exactly the given amounts and the
    // order by date is the same on each run.
    const QDateTime now = QDateTime::currentDateTime();
    // age is in seconds here, while the snippet helper below takes minutes. "Web" at 10 is
    // therefore newer than "Archive" at 40.
    const auto folder = [&](const QString& name, int age, const ObjectRef<Folder>& parent = nullptr) {
        auto made = context.insert<Folder>();
        made->setId(QUuid::createUuid());
        made->setName(name);
        made->setCreatedAt(now.addSecs(-age));
        if (parent) {
            parent->addSubFoldersObject(made);
        }
        return made;
    };
    const auto tag = [&](const QString& name, const std::optional<QString>& color) {
        auto made = context.insert<Tag>();
        made->setId(QUuid::createUuid());
        made->setName(name);
        made->setColor(color);
        return made;
    };
    auto web = folder(QStringLiteral("Web"), 10);
    auto css = folder(QStringLiteral("CSS tricks"), 20, web);
    auto scripts = folder(QStringLiteral("Shell scripts"), 30);
    folder(QStringLiteral("Archive"), 40);
    auto sql = tag(QStringLiteral("sql"), QStringLiteral("2980B9"));
    auto todo = tag(QStringLiteral("todo"), QStringLiteral("E74C3C"));
    tag(QStringLiteral("unused"), std::nullopt);

    const auto snippet = [&](const QString& title, const QString& language, int ageMinutes, const ObjectRef<Folder>& in,
                             const QList<ObjectRef<Tag>>& tags) {
        auto made = context.insert<Snippet>();
        made->setId(QUuid::createUuid());
        // An empty title leaves the attribute unset instead of storing an empty string, which
        // gives the list an untitled row to draw.
        if (!title.isEmpty()) {
            made->setTitle(title);
        }
        made->setLanguage(language);
        // Minutes become seconds: 60 * 26 is 1560 minutes, so that snippet is dated 93600 seconds,
        // or 26 hours, before now.
        made->setCreatedAt(now.addSecs(-60 * ageMinutes));
        made->setFolder(in);
        for (const auto& t : tags) {
            made->addTagsObject(t);
        }
        auto detail = context.insert<SnippetDetail>();
        detail->setId(QUuid::createUuid());
        detail->setText(QStringLiteral("// %1").arg(title));
        made->setDetail(detail);
    };
    snippet(QStringLiteral("Fetch JSON with retries"), QStringLiteral("javascript"), 5, web, { todo });
    snippet(QStringLiteral("Centre a div"), QStringLiteral("css"), 90, css, {});
    snippet(QStringLiteral("Top customers by revenue"), QStringLiteral("sql"), 60 * 26, nullptr, { sql });
    snippet(QStringLiteral("Find large files"), QStringLiteral("sh"), 60 * 24 * 5, scripts, {});
    // The language is in capitals here and in small letters two rows up, so both spellings can be
    // compared on screen.
    snippet(QStringLiteral("Upsert with conflict target"), QStringLiteral("SQL"), 60 * 24 * 40, nullptr, { sql, todo });
    snippet(QString(), QStringLiteral("plain"), 60 * 24 * 41, nullptr, {});
    snippet(QStringLiteral("Decode a JWT payload"), QStringLiteral("json"), 60 * 24 * 300, web, { sql });
}

} // namespace

int main(int argc, char** argv)
{
    // Declared first, so it is destroyed last and the folder is removed only after the application
    // and the window are gone.
    QTemporaryDir home;
    for (const char* sub : { "config", "data", "cache", "runtime" }) {
        QDir(home.path()).mkpath(QString::fromLatin1(sub));
    }
    // The variables are set before QApplication is built and before the shared store and database
    // are first used, so that paths looked up from them land in the temporary folder.
    const QByteArray root = home.path().toUtf8();
    ::setenv("HOME", root.constData(), 1);
    ::setenv("XDG_CONFIG_HOME", (root + "/config").constData(), 1);
    ::setenv("XDG_DATA_HOME", (root + "/data").constData(), 1);
    ::setenv("XDG_CACHE_HOME", (root + "/cache").constData(), 1);

    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    const auto scheme = args.contains(QStringLiteral("--dark")) ? plimsworth::Appearance::Scheme::dark
                                                                : plimsworth::Appearance::Scheme::light;
    plimsworth::Appearance::shared().setForced(scheme);
    app.setPalette(plimsworth::Appearance::palette(scheme));

    Database& database = Database::shared();
    // The order matters: fill() needs the view context of a container, and the loaders have to run
    // after it to find the sample folders and tags.
    database.setContainer(database.makeContainer(false));
    fill(*database.viewContext());
    FolderLoader::shared().load();
    TagLoader::shared().load();

    // Declared before the window, so it outlives the sidebar and the list, which work with it and
    // are owned by the splitter.
    RegularViewModel vm;
    QSplitter window;
    auto* sidebar = new Sidebar(vm, FolderLoader::shared(), TagLoader::shared());
    window.addWidget(sidebar);
    const qsizetype groupAt = args.indexOf(QStringLiteral("--group"));
    SnippetGroup group = SnippetGroup::all();
    // indexOf gives -1 when the option is absent, and index 0 is the program itself. The second
    // test makes sure a value follows: in "OUT.png --group Web" the option is at 2 and the name is
    // read at 3.
    if (groupAt > 0 && groupAt + 1 < args.size()) {
        for (const ObjectRef<Folder>& folder : FolderLoader::shared().flattenedFolders()) {
            // A name that matches no folder leaves the group on all. The loop doesn't stop at a
            // match, so of two folders with one name the later wins.
            if (folder->name() == args[groupAt + 1]) {
                group = SnippetGroup::folder(folder);
                // The list gets its group through the constructor, so the model has to be told
                // separately for the two to agree.
                vm.setTag(Route::snippetGroup(group));
            }
        }
    }
    auto* list
        = new SnippetGroupView(group, RegularContentView::selection(vm), Store::shared(), FolderLoader::shared());
    window.addWidget(list);
    window.setSizes({ 260, 380 });
    window.resize(640, 760);
    window.show();

    const qsizetype selectAt = args.indexOf(QStringLiteral("--select"));
    // -1 means no selection. toInt() gives 0 for text that isn't a number, which selects the first
    // row.
    const int selectRow = selectAt > 0 && selectAt + 1 < args.size() ? args[selectAt + 1].toInt() : -1;
    // The output path counts only as the first argument. With an option in that place nothing is
    // saved and the window stays open.
    const QString out = args.size() > 1 && !args[1].startsWith(QStringLiteral("--")) ? args[1] : QString();
    // Waits 800 ms for the window to fill before touching the list. Capturing main's locals by
    // reference works because main stays in exec() until the quit.
    QTimer::singleShot(800, &app, [&] {
        if (args.contains(QStringLiteral("--dropping"))) {
            list->viewModel().dropEntered();
        }
        if (selectRow >= 0) {
            list->list()->setCurrentIndex(list->list()->model()->index(selectRow, 0));
        }
        // A further 300 ms lets the selection or drop state be painted before the window is
        // grabbed.
        QTimer::singleShot(300, &app, [&] {
            if (!out.isEmpty()) {
                window.grab().save(out);
                app.quit();
            }
        });
    });
    return app.exec();
}
