#pragma once

#include <QAbstractItemView>
#include <QLineEdit>
#include <QPointer>

namespace plimsworth {

// The application's one search field: a rounded field on a faint separator-coloured fill, with
// the magnifier at its leading edge and a clear button at its trailing edge while it holds text.
// It only edits text: its owner decides what Return means (returnPressed()).
//
// With a results list set, Down, Up, Page Down and Page Up move into the list as if they had been
// pressed there (the first press with no current row goes to the first row), so a search is
// followed by the arrow keys and Return the way any list is used.
//
//     auto* search = new SearchField(QStringLiteral("Search"), this);
//     search->setResultsView(list);
//     connect(search, &SearchField::movingIntoResults, this, [this] { runPendingSearch(); });
class SearchField : public QLineEdit {
    Q_OBJECT
public:
    explicit SearchField(const QString& placeholder = QStringLiteral("Search"), QWidget* parent = nullptr);

    void setResultsView(QAbstractItemView* view);
    QAbstractItemView* resultsView() const { return m_results; }
    // The trailing clear button; null until the field first holds text.
    QAction* clearAction() const { return m_clear; }

signals:
    // A key is about to move into the results list: the moment to bring a pending search up to date.
    void movingIntoResults();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void applyPalette();
    void showClearButton(const QString& text);

    QPointer<QAbstractItemView> m_results;
    QAction* m_clear = nullptr;
};

} // namespace plimsworth
