#pragma once

#include "ui-kit/Binding.h"

#include <QAbstractButton>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

namespace brindlet {

// The "Paste" and "Copy" buttons in the header of a pane. "Paste" (when `paste` is given)
// replaces the bound text with the clipboard's text, unless the clipboard holds none; "Copy"
// (when `copy` is given) puts the text `copy` returns on the clipboard, even an empty one, and
// shows the "Copied" toast.
class ActionButtons : public QWidget {
    Q_OBJECT
public:
    using CopySource = std::function<QString()>;

    ActionButtons(
        std::optional<CopySource> copy, std::optional<plimsworth::Binding<QString>> paste, QWidget* parent = nullptr);

    // The buttons shown, or nullptr.
    QAbstractButton* pasteButton() const { return m_paste; }
    QAbstractButton* copyButton() const { return m_copy; }

    void pasteFromClipboard();
    void copyToClipboard();

private:
    std::optional<CopySource> m_copySource;
    std::optional<plimsworth::Binding<QString>> m_pasteTarget;
    QAbstractButton* m_paste = nullptr;
    QAbstractButton* m_copy = nullptr;
};

// The look of a pane button: its title in the footnote font and link colour, on a rounded
// separator-coloured background.
class ActionButton : public QAbstractButton {
    Q_OBJECT
public:
    explicit ActionButton(const QString& title, QWidget* parent = nullptr);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
};

} // namespace brindlet
