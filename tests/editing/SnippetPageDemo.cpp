// Opens a snippet with two fragments on the snippet page, edits, formats, switches tabs and opens
// the placeholder sheet, saving a screenshot of the screen after each step; not a test.
//   snippet_page_demo OUT_DIR [--dark]
#include "editors/web/AceEditorView.h"
#include "editors/web/AceWebView.h"
#include "editors/web/EditorView.h"
#include "foundation/Scheduler.h"
#include "preferences/Store.h"
#include "quick-insert/ShortcutRecorder.h"
#include "editing/InsertPlaceholderView.h"
#include "editing/SnippetFragmentBottomView.h"
#include "editing/SnippetFragmentChipsView.h"
#include "editing/SnippetFragmentTagFooter.h"
#include "editing/SnippetFragmentView.h"
#include "editing/SnippetFragmentViewModel.h"
#include "editing/SnippetTopBarModifier.h"
#include "editing/SnippetView.h"
#include "library/SnippetViewModel.h"
#include "store/Database.h"
#include "store/SnippetDetail.h"
#include "store/Tag.h"
#include "store/TagLoader.h"
#include "ui-kit/Appearance.h"

#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QMenu>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <cstdlib>

using namespace brindlet;

namespace {

// Keeps the event loop running while it waits, so the window can paint and the web editor can
// work.
void wait(int ms)
{
    QTest::qWait(ms);
}

// The wait lets the last change be painted. Window 0 means the whole screen, so menus and sheets
// in windows of their own are in the picture too. The folder must exist already, as saving does
// not create it.
void shoot(const QString& dir, const QString& name)
{
    wait(400);
    QGuiApplication::primaryScreen()->grabWindow(0).save(QDir(dir).filePath(name + QStringLiteral(".png")));
}

} // namespace

int main(int argc, char** argv)
{
    // Set before the application and the shared objects exist, so the store and settings land in a
    // temporary folder and not in the user's own. The folder is removed when main returns.
    QTemporaryDir home;
    for (const char* variable : { "XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME" }) {
        ::setenv(variable, home.path().toUtf8().constData(), 1);
    }
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    const QString out = args.value(1, QStringLiteral("."));
    const bool dark = args.contains(QStringLiteral("--dark"));
    const auto scheme = dark ? plimsworth::Appearance::Scheme::dark : plimsworth::Appearance::Scheme::light;
    plimsworth::Appearance::shared().setForced(scheme);
    app.setPalette(plimsworth::Appearance::palette(scheme));
    const QString prefix = dark ? QStringLiteral("dark-") : QStringLiteral("light-");

    // Has to be set before the placeholder sheet is opened further down, because the sheet gets
    // its shortcut recorder from this factory.
    InsertPlaceholderView::setRecorderFactory(
        [](QWidget* parent) { return new ShortcutRecorder(QStringLiteral("quickInsert"), nullptr, parent); });

    Database& database = Database::shared();
    // The container comes first: the context that the objects are inserted into is taken from it.
    database.setContainer(database.makeContainer(false));
    auto context = database.viewContext();
    auto make = [&](const QString& title, const QString& language, const QString& text) {
        auto snippet = context->insert<Snippet>();
        snippet->setId(QUuid::createUuid());
        snippet->setCreatedAt(QDateTime::currentDateTimeUtc());
        snippet->setTitle(title);
        snippet->setLanguage(language);
        auto detail = context->insert<SnippetDetail>();
        detail->setId(QUuid::createUuid());
        detail->setText(text);
        snippet->setDetail(detail);
        return snippet;
    };
    // This snippet is the one the page opens, and the next two are attached to it as fragments.
    // Its body has no indentation, so the formatting step has something visible to do.
    auto main = make(QStringLiteral("Greeter"), QStringLiteral("javascript"),
        QStringLiteral(
            "function greet(name) {\nif (!name) {\nreturn 'Hello, stranger';\n}\nreturn `Hello, ${name}`;\n}\n"));
    main->addFragmentsObject(make(QStringLiteral("Swift version"), QStringLiteral("swift"),
        QStringLiteral("func greet(_ name: String?) -> String {\n    guard let name else { return \"Hello\" }\n    "
                       "return \"Hello, \\(name)\"\n}\n")));
    main->addFragmentsObject(make(QStringLiteral("Notes"), QStringLiteral("markdown"),
        QStringLiteral("# Greeter\n\nUse {{name:text}} for the person.\n")));
    for (const auto& [name, color] : { std::pair { QStringLiteral("web"), QStringLiteral("#F97316") },
             std::pair { QStringLiteral("work"), QStringLiteral("#3B82F6") },
             std::pair { QStringLiteral("draft"), QString() } }) {
        auto tag = context->insert<Tag>();
        tag->setId(QUuid::createUuid());
        tag->setName(name);
        // The "draft" tag has no colour, and its colour is left unset instead of being stored as
        // an empty string.
        if (!color.isEmpty()) {
            tag->setColor(color);
        }
        main->addTagsObject(tag);
    }
    // Called after the tags are inserted, so that the loader can find them.
    TagLoader::shared().load();

    QWidget window;
    window.setWindowTitle(QStringLiteral("Brindlet"));
    window.setAutoFillBackground(true);
    auto* layout = new QVBoxLayout(&window);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* page = new SnippetView(main, SnippetView::Option::fromPreferences(Store::shared()), Store::shared(), &window);
    layout->addWidget(page);
    window.setGeometry(40, 40, 1100, 720);
    window.show();

    AceEditorHost& host = page->fragmentView()->editor()->editor()->host()->host();
    // Waits for the web editor for up to 300 times 100 ms, or 30 seconds, and then goes on even if
    // it has not loaded.
    for (int i = 0; i < 300 && !page->fragmentView()->editor()->isLoaded(); ++i) {
        wait(100);
    }
    wait(500);
    shoot(out, prefix + QStringLiteral("1-opened"));

    // Ace counts rows from 0, so row 5, column 1 is just behind the closing brace of greet. The
    // inserted comment lands on row 6 and is 17 characters long, which puts the caret at its end.
    host.evaluate(QStringLiteral("editor.session.insert({row: 5, column: 1}, '\\n// greets by name\\n'); "
                                 "editor.moveCursorTo(6, 17); editor.clearSelection()"));
    wait(300);
    // Relies on formatting being the first entry. The menu must not be empty, as value(0) would
    // then give a null action.
    page->fragmentView()->topBar()->actionsMenu()->actions().value(0)->trigger();
    wait(800);
    shoot(out, prefix + QStringLiteral("2-edited-formatted"));

    QTest::mouseClick(page->chipsView()->chips().value(1), Qt::LeftButton);
    wait(600);
    // In the Swift text, column 10 of row 1 is behind four spaces and "guard ", so the caret
    // stands before "let".
    host.evaluate(QStringLiteral("editor.moveCursorTo(1, 10); editor.clearSelection()"));
    shoot(out, prefix + QStringLiteral("3-fragment-tab"));

    QTest::mouseClick(page->fragmentView()->topBar()->placeholderButton(), Qt::LeftButton);
    wait(300);
    // Without an open sheet the pointer is null; then nothing is typed or inserted, picture 4 is
    // left out and the run goes on.
    if (InsertPlaceholderView* sheet = page->fragmentView()->topBar()->insertPlaceholderView()) {
        QTest::keyClicks(sheet->nameField(), QStringLiteral("customer"));
        shoot(out, prefix + QStringLiteral("4-placeholder-sheet"));
        sheet->insert();
    }
    wait(600);
    shoot(out, prefix + QStringLiteral("5-inserted"));

    QTest::mouseClick(page->fragmentView()->bottomView()->languageButton(), Qt::LeftButton);
    shoot(out, prefix + QStringLiteral("6-languages"));
    // Closed from code before the next click, so that the language list does not stay open over
    // the chips.
    page->fragmentView()->bottomView()->setShowsSelectLanguage(false);

    // Back to the first chip, so the tags shown are those of the main snippet, the only one that
    // was given some.
    QTest::mouseClick(page->chipsView()->chips().value(0), Qt::LeftButton);
    wait(300);
    QTest::mouseClick(page->fragmentView()->bottomView()->tagFooter()->tagsButton(), Qt::LeftButton);
    shoot(out, prefix + QStringLiteral("7-tags"));
    // There is no app.exec(): events are handled during the waits above, and the program ends
    // after the last picture.
    return 0;
}
