/*
 * Compares the exact lines a ViewTrace emits while it filters the events of the whole application.
 * Each test first builds a Traced, so widgets made after it are seen from their first event, then
 * drives real widgets and reads the collected lines. Row lines are read after the main queue has
 * been drained, while page, alert and cover lines are read straight after the call that causes
 * them. Clearing the list between steps keeps each comparison to the output of one step.
 */
#include "app/ViewTrace.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QListView>
#include <QListWidget>
#include <QMessageBox>
#include <QStackedWidget>
#include <QStringListModel>

using brindlet::ViewTrace;

namespace {

struct Traced {
    QStringList lines;
    // The callback captures this, so a Traced must stay where it was built. lines comes before
    // trace, so it is built first and destroyed last.
    ViewTrace trace { [this](const QString& line) { lines.append(line); } };

    Traced() { QApplication::instance()->installEventFilter(&trace); }
    ~Traced() { QApplication::instance()->removeEventFilter(&trace); }
};

} // namespace

TEST(ViewTrace, ANamedListPrintsItsRowsOncePerBurstOfChangesAndItsCurrentRow)
{
    Traced traced;
    QStringListModel model({ QStringLiteral("Alpha"), QStringLiteral("Beta") });
    // Shares the model with the named list but has no object name. The exact comparison below
    // therefore also shows that such a view prints nothing.
    QListView unnamed;
    unnamed.setModel(&model);
    unnamed.show();
    QListView list;
    list.setObjectName(QStringLiteral("snippetList"));
    list.setModel(&model);
    list.show();
    testsupport::drainMainQueue();
    // With no row chosen yet, the current line carries -1 and an empty text after the colon.
    EXPECT_EQ(traced.lines,
        QStringList(
            { QStringLiteral("current snippetList -1: "), QStringLiteral("rows snippetList 2: Alpha | Beta") }));

    traced.lines.clear();
    model.setStringList({ QStringLiteral("Gamma") });
    model.insertRows(1, 1);
    // Three model changes before the drain give one line with the final rows. The line break
    // inside the text becomes a space, so a row can't split a trace line.
    model.setData(model.index(1), QStringLiteral("Delta\nsecond line"));
    testsupport::drainMainQueue();
    EXPECT_EQ(traced.lines, QStringList({ QStringLiteral("rows snippetList 2: Gamma | Delta second line") }));

    traced.lines.clear();
    list.setCurrentIndex(model.index(1));
    // No drain here: the current row is reported during setCurrentIndex itself.
    EXPECT_EQ(traced.lines, QStringList({ QStringLiteral("current snippetList 1: Delta second line") }));
}

TEST(ViewTrace, ARowDrawnByAWidgetShowsTheTextsOfItsLabels)
{
    Traced traced;
    QListWidget list;
    list.setObjectName(QStringLiteral("quickInsertList"));
    auto* item = new QListWidgetItem(&list);
    auto* row = new QWidget;
    new QLabel(row); // an icon: no text
    new QLabel(QStringLiteral("Greeting"), row);
    list.setItemWidget(item, row);
    list.show();
    testsupport::drainMainQueue();
    // The label without text leaves no gap or separator in the row. contains() is used because
    // other lines may be present.
    EXPECT_TRUE(traced.lines.contains(QStringLiteral("rows quickInsertList 1: Greeting")))
        << traced.lines.join(QLatin1Char('\n')).toStdString();
}

TEST(ViewTrace, PagesAlertsAndTheEditorCoverAreTraced)
{
    Traced traced;
    QStackedWidget pages;
    pages.addWidget(new QListView);
    pages.addWidget(new QStackedWidget);
    auto* named = new QWidget;
    named->setObjectName(QStringLiteral("placeholderPage"));
    pages.addWidget(named);
    pages.show();
    pages.setCurrentIndex(1);
    pages.setObjectName(QStringLiteral("quickInsertBody"));
    pages.setCurrentIndex(2);
    // Pages without an object name go by their class name. The stack's own name leads the line
    // only once it is set, as in the third one.
    EXPECT_EQ(traced.lines,
        QStringList({ QStringLiteral("page QListView"), QStringLiteral("page QStackedWidget"),
            QStringLiteral("page quickInsertBody placeholderPage") }));

    traced.lines.clear();
    QMessageBox alert;
    alert.setText(QStringLiteral("Restore succeeded"));
    alert.show();
    alert.hide();
    EXPECT_EQ(traced.lines.first(), QStringLiteral("alertShown Restore succeeded"));
    EXPECT_EQ(traced.lines.last(), QStringLiteral("alertClosed Restore succeeded"));

    // Only the cover itself going counts, not a window that hides it with everything else.
    traced.lines.clear();
    QWidget window;
    auto* cover = new QWidget(&window);
    cover->setObjectName(QStringLiteral("editorCover"));
    window.show();
    window.hide();
    // Showing the window again shows the cover again, hence two shown lines against a single
    // hidden one.
    window.show();
    cover->hide();
    EXPECT_EQ(traced.lines,
        QStringList({ QStringLiteral("shown editorCover"), QStringLiteral("shown editorCover"),
            QStringLiteral("hidden editorCover") }));
}
