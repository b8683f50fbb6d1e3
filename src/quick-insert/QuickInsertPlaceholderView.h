#pragma once

#include <QDateTime>
#include <QWidget>

class QVBoxLayout;

namespace brindlet {

class QuickInsertService;

// The placeholder form: one row per mark of the picked snippet, in text order, each a label and
// its input (a text field, or a date-and-time picker for date marks), bound to the filler.
class QuickInsertPlaceholderView : public QWidget {
    Q_OBJECT
public:
    explicit QuickInsertPlaceholderView(QuickInsertService& service, QWidget* parent = nullptr);

    // Rebuilds the rows from the service's matches; date pickers start at `appearedAt`.
    void rebuild(const QDateTime& appearedAt);

private:
    QuickInsertService& m_service;
    QVBoxLayout* m_layout;
    QWidget* m_content = nullptr;
};

} // namespace brindlet
