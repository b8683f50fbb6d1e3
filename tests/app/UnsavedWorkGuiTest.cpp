// Work the store refuses to save, as the user meets it: a notice at the top of the main window
// naming the snippet, why, and what to do, which takes no key from the text being typed and goes
// once the work is saved; and a question before any quit, with real (offscreen) windows.
#include "app/AppDelegate.h"
#include "app/MainManager.h"
#include "app/UnsavedWorkAlert.h"
#include "app/UnsavedWorkNotice.h"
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
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>

#include <sqlite3.h>

using namespace brindlet;
using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

// The application as it starts, on a shown main window whose content is a text field bound to a
// snippet's text (standing in for the editor), with a store that takes at most 1000 bytes per
// value (standing in for the store's own limit).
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
        auto* layout = new QVBoxLayout(&window);
        layout->addWidget(field);
        window.resize(900, 600);
        MainManager::shared().setWindow(&window);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        limit = sqlite3_limit(connection(), SQLITE_LIMIT_LENGTH, 1000);
    }

    void TearDown() override
    {
        for (QWidget* top : QApplication::topLevelWidgets()) {
            if (qobject_cast<QMessageBox*>(top) != nullptr) {
                top->close();
            }
        }
        // What the test left unsaved is saved, so that the next test starts clean.
        sqlite3_limit(connection(), SQLITE_LIMIT_LENGTH, limit);
        pragma(u"PRAGMA max_page_count = 1073741823"_s);
        Database::shared().save();
    }

    static sqlite3* connection() { return Database::shared().container()->persistentStore()->connection(); }
    static qint64 pragma(const QString& statement)
    {
        sqlite3_stmt* query = nullptr;
        sqlite3_prepare_v2(connection(), statement.toUtf8().constData(), -1, &query, nullptr);
        const qint64 value = sqlite3_step(query) == SQLITE_ROW ? sqlite3_column_int64(query, 0) : -1;
        sqlite3_finalize(query);
        return value;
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

    // Binds the text field to `edited`'s text, as the editor is, and gives it the keyboard.
    void edit(const ObjectRef<Snippet>& edited)
    {
        field->setPlainText(edited->detail()->text().value_or(QString()));
        field->moveCursor(QTextCursor::End);
        QObject::connect(field, &QPlainTextEdit::textChanged, field,
            [this, edited] { edited->detail()->setText(field->toPlainText()); });
        window.activateWindow();
        field->setFocus();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
        ASSERT_EQ(QApplication::focusWidget(), field);
    }

    // Types `text` as the user does: each key goes to whatever has the keyboard then.
    static void type(const QString& text)
    {
        for (const QChar character : text) {
            testsupport::drainMainQueue(1);
            QWidget* target = QApplication::focusWidget();
            if (target == nullptr) {
                target = QApplication::activeWindow();
            }
            ASSERT_NE(target, nullptr);
            if (character == u'\n') {
                QTest::keyClick(target, Qt::Key_Return);
            } else {
                QTest::keyClick(target, character.toLatin1());
            }
        }
    }

    // What the store does while the user types: the save 5 s after the last change.
    void typingPauses()
    {
        testsupport::drainMainQueue();
        clock->advance(5s);
        testsupport::drainMainQueue();
    }

    // The snippets' texts as the next start reads them.
    static QStringList storedTexts()
    {
        Database reopened;
        reopened.setContainer(reopened.makeContainer(false));
        QStringList texts;
        const auto details = reopened.viewContext()->fetch(SnippetDetail::fetchRequest());
        for (const auto& detail : details.value()) {
            texts << detail->text().value_or(QString());
        }
        reopened.setContainer(nullptr);
        return texts;
    }

    plimsworth::ScopedVirtualScheduler clock;
    AppDelegate delegate;
    QStringList printed;
    std::shared_ptr<plimsworth::ManagedObjectContext> context;
    QWidget window;
    QPlainTextEdit* field = new QPlainTextEdit(&window);
    int limit = 0;
};

} // namespace

// The user types on while the store refuses the text, for each reason: the notice comes at the
// top of the window with the advice the reason calls for, and every key, space and Return
// included, goes on into the text. Once the store has room again the text is saved without a
// further edit, and the notice goes.
TEST_F(UnsavedWorkTest, TheNoticeTakesNoKeyFromTheTextAndGoesOnceTheWorkIsSaved)
{
    struct Case {
        const char* what;
        std::function<void()> refuse; // makes the store refuse what is typed next
        std::function<void()> allow; // lets it take it again
        QString line; // what the notice says of the snippet
        QString advice;
        QString otherAdvice; // what it must not say
        int paste = 0; // characters pasted before the typing
    };
    const std::vector<Case> cases {
        { "a text too large", [] { sqlite3_limit(connection(), SQLITE_LIMIT_LENGTH, 1000); },
            [this] { sqlite3_limit(connection(), SQLITE_LIMIT_LENGTH, limit); },
            u"“Release notes”: its text is too large to save"_s,
            u"To save it, shorten what is too large (at most 1.0 kB a text)."_s, u"free some space"_s, 150 },
        { "a full disk", [] { pragma(u"PRAGMA max_page_count = %1"_s.arg(pragma(u"PRAGMA page_count"_s))); },
            [] { pragma(u"PRAGMA max_page_count = 1073741823"_s); }, u"database or disk is full"_s,
            u"To save it, free some space on the disk."_s, u"shorten"_s,
            200000 }, // pages the full store has no room for
    };
    auto notes = snippet(u"Release notes"_s, QString(900, u'a'));
    typingPauses();
    ASSERT_FALSE(context->hasChanges());
    ASSERT_NO_FATAL_FAILURE(edit(notes));
    QString expected = field->toPlainText();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.refuse();
        if (c.paste > 0) {
            // In lines: a text field lays a long line out again on every key.
            const QString pasted = (QString(99, u'p') + u'\n').repeated(c.paste / 100) + QString(c.paste % 100, u'p');
            field->insertPlainText(pasted);
            expected += pasted;
        }
        type(u"one two"_s);
        expected += u"one two"_s;
        typingPauses();
        UnsavedWorkNotice* notice = UnsavedWorkAlert::shownNotice();
        ASSERT_NE(notice, nullptr) << "no notice";
        EXPECT_TRUE(notice->isVisible());
        EXPECT_EQ(notice->window(), &window) << "in the main window";
        EXPECT_TRUE(notice->text().contains(c.line)) << qPrintable(notice->text());
        EXPECT_TRUE(notice->text().contains(c.advice)) << qPrintable(notice->text());
        EXPECT_FALSE(notice->text().contains(c.otherAdvice)) << qPrintable(notice->text());
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr) << "no dialog";
        EXPECT_EQ(QApplication::focusWidget(), field) << "the keyboard stays with the text";

        // Typing on with the notice up: a space and Return go into the text, as every key.
        type(u" three\nfour "_s);
        expected += u" three\nfour "_s;
        typingPauses();
        EXPECT_EQ(UnsavedWorkAlert::shownNotice(), notice) << "the same notice, changed in place";
        // A click on the notice's button tries again and leaves the keyboard with the text.
        EXPECT_EQ(notice->tryAgainButton()->focusPolicy(), Qt::TabFocus) << "reached with Tab";
        QTest::mouseClick(notice->tryAgainButton(), Qt::LeftButton);
        EXPECT_EQ(QApplication::focusWidget(), field);
        type(u"five"_s);
        expected += u"five"_s;
        EXPECT_EQ(field->toPlainText(), expected);
        EXPECT_TRUE(context->hasChanges());

        // Room again, nothing typed: the next try saves everything and the notice goes.
        c.allow();
        testsupport::drainMainQueue();
        clock->advance(std::chrono::seconds(static_cast<int>(Database::retryInterval)));
        testsupport::drainMainQueue();
        EXPECT_FALSE(context->hasChanges());
        EXPECT_EQ(UnsavedWorkAlert::shownNotice(), nullptr);
        EXPECT_TRUE(storedTexts().contains(expected)) << "every key is in the store";
    }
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
    delegate.confirmQuitWithUnsavedWork = [&answered](const QStringList& lines, const QString& remedy) {
        const bool quits = UnsavedWorkAlert::confirmQuit(lines, remedy);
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
            EXPECT_TRUE(question.contains(
                u"Keep Brindlet open to shorten what is too large (at most 1.0 kB a text), or copy it elsewhere."_s))
                << qPrintable(question);
        }
        EXPECT_TRUE(notes->detail()->hasChanges()) << "nothing was dropped while the user chose";
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    }
}
