// Runs the whole application in-process, with one extra step once it has launched:
//   --create TITLE   adds a snippet titled TITLE through the quick note's model (not saved here)
//                    and prints "created"
//   --list           prints "snippet: TITLE" for every stored snippet, then "listed"
//   --close          closes the main window (with no tray item the application then ends)
//   --seed           fills an empty store with a small library (folders, tags, snippets) for
//                    screenshots, saves it and prints "seeded"
//   --geometry       prints "frame X Y W H", the main window's frame once shown, and "available
//                    X Y W H", its screen's available area
// Everything else (start-up, termination, output) is the real application's.
#include "app/Application.h"
#include "app/MainManager.h"
#include "quick-insert/MenuBarViewModel.h"
#include "store/Database.h"
#include "store/Folder.h"
#include "store/Snippet.h"
#include "store/SnippetDetail.h"
#include "store/Tag.h"

#include <QDateTime>
#include <QScreen>
#include <QUuid>
#include <QWidget>

#include <QStringList>

#include <cstdio>
#include <cstring>

// The options are read before the application exists and acted on only in the launch hook. They
// run in a fixed order whatever their order on the command line: seed, create, list, geometry,
// close.
int main(int argc, char** argv)
{
    QString create;
    bool list = false;
    bool seed = false;
    bool close = false;
    bool geometry = false;
    for (int i = 1; i < argc; ++i) {
        // Needs a title after it; as the last argument it is ignored.
        if (std::strcmp(argv[i], "--create") == 0 && i + 1 < argc) {
            create = QString::fromUtf8(argv[i + 1]);
        } else if (std::strcmp(argv[i], "--list") == 0) {
            list = true;
        } else if (std::strcmp(argv[i], "--close") == 0) {
            close = true;
        } else if (std::strcmp(argv[i], "--seed") == 0) {
            seed = true;
        } else if (std::strcmp(argv[i], "--geometry") == 0) {
            geometry = true;
        }
    }

    brindlet::LaunchHooks hooks;
    // Captured by value, so the hook keeps its own copies of the options for when it runs.
    hooks.didLaunch = [create, list, seed, close, geometry] {
        // May be null. Seeding is then skipped, and listing prints only its closing word.
        const auto context = brindlet::Database::shared().loadedViewContext();
        // A store that already has snippets is left alone, so a second run adds nothing and does
        // not print "seeded".
        if (seed && context && context->count(brindlet::Snippet::fetchRequest()).value_or(0) == 0) {
            // One instant for the whole library, so the snippets' ages differ only by their
            // minutesAgo.
            const QDateTime now = QDateTime::currentDateTimeUtc();
            auto folder = [&](const QString& name, const QString& language) {
                auto made = context->insert<brindlet::Folder>();
                made->setId(QUuid::createUuid());
                made->setName(name);
                made->setLanguage(language);
                made->setCreatedAt(now);
                return made;
            };
            auto tag = [&](const QString& name, const QString& color) {
                auto made = context->insert<brindlet::Tag>();
                made->setId(QUuid::createUuid());
                made->setName(name);
                made->setColor(color);
                made->setCreatedAt(now);
                return made;
            };
            const auto shell = folder(QStringLiteral("Shell"), QStringLiteral("sh"));
            const auto web = folder(QStringLiteral("Web"), QStringLiteral("javascript"));
            const auto daily = tag(QStringLiteral("daily"), QStringLiteral("2ecc71"));
            const auto review = tag(QStringLiteral("review"), QStringLiteral("e67e22"));
            struct Entry {
                const char* title;
                const char* language;
                const char* text;
                int minutesAgo;
            };
            const Entry entries[] = {
                { "Find large files", "sh", "find . -type f -size +100M -exec ls -lh {} \\;", 5 },
                { "Git undo last commit", "sh", "git reset --soft HEAD~1", 60 },
                { "Fetch JSON", "javascript", "const res = await fetch(url);\nconst data = await res.json();", 180 },
                { "Debounce", "javascript",
                    "function debounce(fn, ms) {\n  let t;\n  return (...a) => {\n    clearTimeout(t);\n    t = "
                    "setTimeout(() => fn(...a), ms);\n  };\n}",
                    600 },
                { "Select recent rows", "sql", "SELECT * FROM events WHERE created_at > now() - interval '1 day';",
                    1440 },
                { "Python venv", "python", "python3 -m venv .venv && . .venv/bin/activate", 4000 },
            };
            int index = 0;
            for (const Entry& entry : entries) {
                auto snippet = context->insert<brindlet::Snippet>();
                snippet->setId(QUuid::createUuid());
                snippet->setTitle(QString::fromUtf8(entry.title));
                snippet->setLanguage(QString::fromUtf8(entry.language));
                // Minutes become seconds back from now: 60 gives -3600, an hour ago, and 4000
                // gives -240000, a little under three days.
                snippet->setCreatedAt(now.addSecs(-60 * entry.minutesAgo));
                // The text lives in an object of its own, which setDetail() ties to the snippet.
                auto detail = context->insert<brindlet::SnippetDetail>();
                detail->setId(QUuid::createUuid());
                detail->setText(QString::fromUtf8(entry.text));
                snippet->setDetail(detail);
                // Entries 0 and 1 go to Shell, 2 and 3 to Web, and 4 and 5 stay without a folder.
                snippet->setFolder(index < 2 ? shell : (index < 4 ? web : nullptr));
                // Entries 0, 2 and 4 are daily, and the next test makes 1 and 4 review. Entry 4
                // therefore has both tags and entries 3 and 5 have none, so every combination
                // appears.
                if (index % 2 == 0) {
                    snippet->addTagsObject(daily);
                }
                if (index == 1 || index == 4) {
                    snippet->addTagsObject(review);
                }
                ++index;
            }
            // Runs before the create step, so a snippet added there in the same run is not part of
            // this save.
            brindlet::Database::shared().save();
            std::printf("seeded\n");
        }
        if (!create.isEmpty()) {
            brindlet::MenuBarViewModel note;
            note.setTitle(create);
            note.setText(QStringLiteral("echo kept"));
            note.save();
            std::printf("created\n");
        }
        if (list) {
            // A missing context or a failed fetch counts as an empty list. "listed" is still
            // printed, so a reader can wait for it as the end of the output.
            const auto found = context ? context->fetch(brindlet::Snippet::fetchRequest()) : std::nullopt;
            for (const auto& snippet : found.value_or(QList<plimsworth::ObjectRef<brindlet::Snippet>>())) {
                // A snippet without a title gives an empty one. The temporary UTF-8 bytes last
                // until printf returns.
                std::printf("snippet: %s\n", snippet->title().value_or(QString()).toUtf8().constData());
            }
            std::printf("listed\n");
        }
        if (const QWidget* window = brindlet::MainManager::shared().window(); geometry && window != nullptr) {
            const auto print = [](const char* name, const QRect& rect) {
                std::printf("%s %d %d %d %d\n", name, rect.x(), rect.y(), rect.width(), rect.height());
            };
            // frameGeometry() includes the window's title bar and borders, which geometry() would
            // leave out, so the two rectangles can be compared directly.
            print("frame", window->frameGeometry());
            print("available", window->screen()->availableGeometry());
        }
        // Output to a pipe is buffered. Flushing here lets a waiting reader see it now, and before
        // a close that may end the application.
        std::fflush(stdout);
        if (close && brindlet::MainManager::shared().window() != nullptr) {
            brindlet::MainManager::shared().window()->close();
        }
    };
    // The arguments are passed on unchanged, this helper's own options included, and the
    // application's result becomes the exit code.
    return brindlet::runApplication(argc, argv, hooks);
}
