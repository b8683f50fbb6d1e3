#pragma once

#include <QScrollArea>

class QFormLayout;
class QMessageBox;
class QVBoxLayout;

namespace brindlet {

// The page of a settings tab: a vertical scroll area holding grouped rows. Each group sits on a
// rounded panel under an optional title in the section title style.
//
//     auto* form = new SettingsForm(this);
//     QFormLayout* rows = form->addSection(QStringLiteral("Editor"));
//     rows->addRow(QStringLiteral("Indent Using:"), picker);
//     form->addWidget(button, Qt::AlignLeft);   // below the groups
class SettingsForm : public QScrollArea {
    Q_OBJECT
public:
    explicit SettingsForm(QWidget* parent = nullptr);

    // A new group under `header` (empty: no title); its rows go into the layout returned.
    QFormLayout* addSection(const QString& header = {});
    // A widget below the groups added so far.
    void addWidget(QWidget* widget, Qt::Alignment alignment = {});

    // Shows an alert over `over`'s window without blocking: `title`, then `detail` when not
    // empty, and one "OK" button. The alert deletes itself when dismissed.
    static QMessageBox* presentAlert(QWidget* over, const QString& title, const QString& detail = {});

private:
    QVBoxLayout* m_column;
};

} // namespace brindlet
