// Work the store refuses to save, as the user meets it: a warning on the main window naming the
// snippet and why, and a question before any quit, with real (offscreen) windows and alerts.
#include "app/AppDelegate.h"
#include "app/MainManager.h"
#include "app/UnsavedWorkAlert.h"
#include "foundation/Lifecycle.h"
#include "foundation/Scheduler.h"
#include "foundation/objects/SqliteStore.h"
#include "settings/ActionManager.h"
#include "store/Database.h"
#include "store/Snippet.h"
#include "store/SnippetDetail.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <sqlite3.h>

using namespace brindlet;
using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

// The application as it starts, on a shown main window, with a store that takes at most 1000
// bytes per value (standing in for the store's own limit).
class UnsavedWorkTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        delegate.print = [this](const QString& line) { printed << line; };
        delegate.showUnsavedWork = &UnsavedWorkAlert::show;
        delegate.confirmQuitWithUnsavedWork = &UnsavedWorkAlert::confirmQuit;
        delegate.didFinishLaunching();
        context = Database::shared().loadedViewContext();
        ASSERT_NE(context, nullptr);
        window.resize(900, 600);
        MainManager::shared().setWindow(&window);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        limit
            = sqlite3_limit(Database::shared().container()->persistentStore()->connection(), SQLITE_LIMIT_LENGTH, 1000);
    }

    void TearDown() override
    {
        for (QWidget* top : QApplication::topLevelWidgets()) {
            if (qobject_cast<QMessageBox*>(top) != nullptr) {
                top->close();
            }
        }
        // What the test left unsaved is saved, so that the next test starts clean.
        sqlite3_limit(Database::shared().container()->persistentStore()->connection(), SQLITE_LIMIT_LENGTH, limit);
        Database::shared().save();
    }

    ObjectRef<Snippet> snippet(const QString& title, const QString& body)
    {
        auto made = context->insert<Snippet>();
        made->setId(QUuid::createUuid());
        made->setTitle(title);
        auto detail = context->insert<SnippetDetail>();
        detail->setId(QUuid::createUuid());
        detail->setText(body);
        made->setDetail(detail);
        return made;
    }

    // What the store does while the user types: the save 5 s after the last change.
    void typingPauses()
    {
        testsupport::drainMainQueue();
        clock->advance(5s);
    }

    static QList<QMessageBox*> warnings()
    {
        QList<QMessageBox*> shown;
        for (QWidget* top : QApplication::topLevelWidgets()) {
            if (top->objectName() == UnsavedWorkAlert::warningName && top->isVisible()) {
                shown << static_cast<QMessageBox*>(top);
            }
        }
        return shown;
    }

    plimsworth::ScopedVirtualScheduler clock;
    AppDelegate delegate;
    QStringList printed;
    std::shared_ptr<plimsworth::ManagedObjectContext> context;
    QWidget window;
    int limit = 0;
};

} // namespace

TEST_F(UnsavedWorkTest, ARefusedSaveIsShownOnTheMainWindowOncePerReasonNamingTheSnippetAndWhy)
{
    auto notes = snippet(u"Release notes"_s, u"short"_s);
    typingPauses();
    ASSERT_FALSE(context->hasChanges());
    EXPECT_TRUE(warnings().isEmpty());

    notes->detail()->setText(QString(2000, u'x')); // a paste too large for the store
    typingPauses();
    ASSERT_EQ(warnings().size(), 1);
    QMessageBox* warning = warnings().first();
    EXPECT_EQ(warning->window()->parentWidget(), &window) << "on the main window";
    EXPECT_EQ(warning->windowModality(), Qt::WindowModal);
    const QString said = warning->text() + u'\n' + warning->informativeText();
    EXPECT_TRUE(said.contains(u"“Release notes”: its text is too large to save (2.0 kB; at most 1.0 kB)"_s))
        << qPrintable(said);

    // Typing on in the same text brings no second warning, nor a second line.
    notes->detail()->setText(QString(2100, u'x'));
    typingPauses();
    EXPECT_EQ(warnings(), QList<QMessageBox*> { warning });
    EXPECT_EQ(warning->informativeText(), said.section(u'\n', 1));

    // Return dismisses it; the same reason is not told again.
    QTest::keyClick(warning, Qt::Key_Return);
    EXPECT_TRUE(warnings().isEmpty());
    notes->detail()->setText(QString(2200, u'x'));
    typingPauses();
    EXPECT_TRUE(warnings().isEmpty());

    // A new reason is: another snippet too large, told alone.
    auto draft = snippet(u"Draft"_s, QString(3000, u'y'));
    typingPauses();
    ASSERT_EQ(warnings().size(), 1);
    EXPECT_TRUE(warnings().first()->informativeText().startsWith(
        u"“Draft”: its text is too large to save (3.0 kB; at most 1.0 kB)\n\n"_s))
        << qPrintable(warnings().first()->informativeText());
}

TEST_F(UnsavedWorkTest, QuitWithWorkThatCannotBeSavedAsksAndStaysOpenUntilQuitAnyway)
{
    struct Case {
        const char* what;
        std::function<void(QWidget& window)> quit;
    };
    const std::vector<Case> cases {
        { "the Quit command", [](QWidget&) { ActionManager::shared().quit(); } },
        { "closing the last window", [](QWidget& window) { window.close(); } },
    };
    delegate.connectLifecycle();
    int answered = 0; // questions the user has answered and the quit has taken in
    delegate.confirmQuitWithUnsavedWork = [&answered](const QStringList& lines) {
        const bool quits = UnsavedWorkAlert::confirmQuit(lines);
        ++answered;
        return quits;
    };
    auto notes = snippet(u"Release notes"_s, QString(2000, u'x'));

    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QStringList answers { u"Keep Open"_s, u"Quit Anyway"_s };
        QStringList asked; // what each question said
        int quits = 0;
        answered = 0;
        bool ranOn = false;
        bool windowBack = false;
        auto question = [] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            return box != nullptr && box->objectName() == UnsavedWorkAlert::questionName ? box : nullptr;
        };
        // Answers each question as it comes (inside its own loop): first Keep Open, then Quit Anyway.
        QTimer answerer;
        QObject::connect(&answerer, &QTimer::timeout, [&] {
            QMessageBox* box = question();
            if (box == nullptr || asked.size() >= quits) {
                return;
            }
            asked << box->text() + u'\n' + box->informativeText();
            for (QAbstractButton* button : box->buttons()) {
                if (button->text() == answers.value(asked.size() - 1)) {
                    button->click();
                }
            }
        });
        answerer.start(10);
        // Quits once; once the first answer is in, sees the application still running and quits again.
        QTimer driver;
        QObject::connect(&driver, &QTimer::timeout, [&] {
            if (quits == 0) {
                ++quits;
                c.quit(window);
            } else if (quits == 1 && answered == 1) {
                ranOn = true;
                windowBack = window.isVisible();
                ++quits;
                c.quit(window);
            }
        });
        driver.start(10);
        QTimer watchdog; // a loop that never ends ends with 1
        watchdog.setSingleShot(true);
        QObject::connect(&watchdog, &QTimer::timeout, [] { QCoreApplication::exit(1); });
        watchdog.start(20000);
        EXPECT_EQ(QApplication::exec(), 0);
        EXPECT_TRUE(ranOn) << "the first answer, Keep Open, kept the application running";
        EXPECT_TRUE(windowBack);
        ASSERT_EQ(asked.size(), 2) << qPrintable(asked.join(u" | "_s));
        for (const QString& question : asked) {
            EXPECT_TRUE(question.contains(u"“Release notes”: its text is too large to save"_s)) << qPrintable(question);
        }
        EXPECT_TRUE(notes->detail()->hasChanges()) << "nothing was dropped while the user chose";
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    }
}
