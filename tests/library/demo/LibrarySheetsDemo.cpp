// Shows the library's tag and folder sheets over a small library and saves pictures of them:
//   library_sheets_demo --dark|--light --out FOLDER
// The store lives in a temporary home folder, so the user's library is never touched.
#include "library/EditFolderView.h"
#include "library/EditTagView.h"
#include "library/ManageSnippetTagsView.h"
#include "library/ManageTagsView.h"
#include "library/SelectLanguageView.h"
#include "library/ShareButton.h"
#include "library/TagCell.h"
#include "store/Database.h"
#include "store/Folder.h"
#include "store/FolderLoader.h"
#include "store/Snippet.h"
#include "store/SnippetDetail.h"
#include "store/Tag.h"
#include "store/TagLoader.h"
#include "ui-kit/Appearance.h"
#include "ui-kit/Color.h"

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdlib>

using namespace brindlet;

namespace {

// Pending events are handled before the grab, so a widget that was just shown or changed has been
// laid out when its picture is taken. The name comes without an extension, and ".png" both
// completes it and picks the format. The folder has to exist, because QPixmap::save creates no
// directories.
void saveShot(QWidget& widget, const QString& folder, const QString& name)
{
    QApplication::processEvents();
    widget.grab().save(QDir(folder).filePath(name + QStringLiteral(".png")));
}

// Puts the sample objects into the shared view context, so the store's container has to be set
// before the call. The loaders in main read the result afterwards.
void fillLibrary(bool many)
{
    auto context = Database::shared().viewContext();
    // The flag sits in the loop condition, so with many false the loop runs zero times and only
    // the seven fixed tags below are made.
    for (int index = 0; many && index < 60; ++index) {
        auto tag = context->insert<Tag>();
        tag->setId(QUuid::createUuid());
        tag->setName(QStringLiteral("tag %1").arg(index));
        // Seventeen colours are used in turn: tag 16 gets entry 16 and tag 17 starts again at
        // entry 0. The palette needs at least 17 entries.
        tag->setColor(plimsworth::Color::flatHexes()[index % 17]);
    }
    // The samples mix the forms the sheets have to draw: upper and lower case names, a name with
    // spaces, a tag without a colour, and a colour written with a leading #.
    const struct {
        const char* name;
        const char* color;
    } tags[] = { { "swift", "e84393" }, { "Backend", "3498db" }, { "sql", "f39c12" }, { "work in progress", nullptr },
        { "Regex", "27ae60" }, { "todo", "8e44ad" }, { "css", "#E74C3C" } };
    QList<ObjectRef<Tag>> made;
    for (const auto& entry : tags) {
        auto tag = context->insert<Tag>();
        tag->setId(QUuid::createUuid());
        tag->setName(QString::fromUtf8(entry.name));
        // A null colour skips the setter, so "work in progress" keeps the colour state of a newly
        // inserted tag.
        if (entry.color != nullptr) {
            tag->setColor(QString::fromUtf8(entry.color));
        }
        made << tag;
    }
    for (const char* name : { "Scripts", "Web" }) {
        auto folder = context->insert<Folder>();
        folder->setId(QUuid::createUuid());
        folder->setName(QString::fromUtf8(name));
        folder->setLanguage(QStringLiteral("swift"));
        folder->setCreatedAt(QDateTime::currentDateTimeUtc());
    }
    auto snippet = context->insert<Snippet>();
    snippet->setId(QUuid::createUuid());
    snippet->setTitle(QStringLiteral("Fetch users"));
    // The list keeps the order of the table, so index 1 is "Backend" and index 2 is "sql".
    // Reordering the table changes which tags the snippet carries.
    snippet->addTagsObject(made[1]);
    snippet->addTagsObject(made[2]);
    auto detail = context->insert<SnippetDetail>();
    detail->setId(QUuid::createUuid());
    snippet->setDetail(detail);
    context->processPendingChanges();
}

} // namespace

int main(int argc, char** argv)
{
    // Declared first and so destroyed last: the folder is removed only after the widgets and the
    // application are gone.
    QTemporaryDir home;
    const QByteArray root = home.path().toUtf8();
    ::setenv("HOME", root.constData(), 1);
    ::setenv("XDG_CONFIG_HOME", (root + "/config").constData(), 1);
    ::setenv("XDG_DATA_HOME", (root + "/data").constData(), 1);
    ::setenv("XDG_CACHE_HOME", (root + "/cache").constData(), 1);

    QApplication application(argc, argv);
    const QStringList arguments = QApplication::arguments();
    // Only --dark is looked up. Without it the scheme is light, whether or not --light was given.
    const bool dark = arguments.contains(QStringLiteral("--dark"));
    plimsworth::Appearance::shared().setForced(
        dark ? plimsworth::Appearance::Scheme::dark : plimsworth::Appearance::Scheme::light);
    QApplication::setPalette(plimsworth::Appearance::palette(plimsworth::Appearance::shared().scheme()));
    // The folder is the argument after --out. When --out is missing or stands last, the pictures
    // go to the current directory.
    const qsizetype outIndex = arguments.indexOf(QStringLiteral("--out"));
    const QString out
        = outIndex >= 0 && outIndex + 1 < arguments.size() ? arguments[outIndex + 1] : QDir::currentPath();
    // The suffix keeps the runs apart, as in "tags-dark-many.png" and "tags-light.png".
    const QString suffix = (dark ? QStringLiteral("-dark") : QStringLiteral("-light"))
        + (arguments.contains(QStringLiteral("--many")) ? QStringLiteral("-many") : QString());

    Database& database = Database::shared();
    // The container is in place before fillLibrary asks the same shared Database for its context.
    database.setContainer(database.makeContainer(false));
    QApplication::processEvents();
    fillLibrary(arguments.contains(QStringLiteral("--many")));
    // Loading comes after filling, because the sheets below take the first tag and the first
    // folder from these loaders, and first() needs a list that isn't empty.
    TagLoader::shared().load();
    FolderLoader::shared().load();
    QApplication::processEvents();

    ManageTagsView tags;
    tags.show();
    saveShot(tags, out, QStringLiteral("tags") + suffix);
    tags.setSearchText(QStringLiteral("s"));
    saveShot(tags, out, QStringLiteral("tags-filtered") + suffix);
    // The filter is cleared again before the editor is opened for the first loaded tag.
    tags.setSearchText(QString());
    tags.showEditor(TagLoader::shared().tags().first());
    saveShot(tags, out, QStringLiteral("tag-editor") + suffix);
    tags.showList();
    tags.hide();

    EditFolderView newFolder(nullptr);
    newFolder.show();
    saveShot(newFolder, out, QStringLiteral("folder-new") + suffix);
    newFolder.hide();

    EditFolderView editFolder(FolderLoader::shared().folders().first());
    editFolder.show();
    QApplication::processEvents();
    saveShot(editFolder, out, QStringLiteral("folder-edit") + suffix);
    editFolder.showLanguagePicker();
    saveShot(editFolder, out, QStringLiteral("folder-language") + suffix);
    editFolder.hide();

    auto context = database.viewContext();
    // The fetch finds the snippet made in fillLibrary, which already carries two tags.
    auto snippets = context->fetch(Snippet::fetchRequest());
    ManageSnippetTagsView snippetTags(snippets.value().first(), TagLoader::shared(), [] {});
    snippetTags.resize(300, 400);
    snippetTags.show();
    saveShot(snippetTags, out, QStringLiteral("snippet-tags") + suffix);
    snippetTags.hide();

    QWidget shareHost;
    auto* share = new ShareButton([] { return QStringLiteral("text"); }, &shareHost);
    share->move(10, 10);
    shareHost.resize(60, 50);
    shareHost.show();
    saveShot(shareHost, out, QStringLiteral("share") + suffix);

    // Without --stay the event loop never starts; the processEvents calls above were enough for
    // the pictures.
    if (!arguments.contains(QStringLiteral("--stay"))) {
        return 0;
    }
    tags.show();
    return application.exec();
}
