#pragma once

#include "foundation/objects/ManagedObject.h"
#include "store/Snippet.h"
#include "tools/framework/AttributedTextView.h"
#include "ui-kit/Toaster.h"

#include <QDateTime>
#include <QWidget>

#include <optional>

class QKeyEvent;
class QLabel;
class QPushButton;
class QStackedWidget;

namespace brindlet {

class AttributedTextView;
class QuickInsertPlaceholderView;
class QuickInsertService;

// The detail sheet of the picked snippet: a header (back, title), the highlighted text or the
// placeholder form, and a bottom bar with the "Snippet" and "Placeholder" tabs and "Copy". Each
// copy shows "Copied" over it, on a toaster of its own (not the application's).
class QuickInsertSnippetFragmentView : public QWidget {
    Q_OBJECT
public:
    explicit QuickInsertSnippetFragmentView(QuickInsertService& service, QWidget* parent = nullptr);
    ~QuickInsertSnippetFragmentView() override;

    enum class KeyAction { copy, back };
    // Ctrl+Return (or Enter) copies, Ctrl+Esc goes back to the list; both from anywhere in the
    // panel while the sheet is shown.
    static std::optional<KeyAction> keyAction(const QKeyEvent& event);

    // Gives the keyboard to the shown tab: the first field of the form, else the text.
    void focusContent();

    // Shows `snippet`: afresh (its marks found again, every row empty) when it was picked anew;
    // with the values typed so far when the sheet shows it already.
    void present(const plimsworth::ObjectRef<Snippet>& snippet);
    void loadPlaceholders();

    QPushButton* copyButton() const { return m_copy; }
    QLabel* titleLabel() const { return m_title; }
    AttributedTextView* textView() const { return m_text; }
    QuickInsertPlaceholderView* placeholderView() const { return m_placeholders; }
    plimsworth::Toaster& toaster() { return m_toaster; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void showTab();
    // Gives the title the colour of the snippet's title in the appearance of the moment.
    void paintTitle();
    // Shows the service's highlighted text and one row per mark.
    void showPlaceholders();
    // Dismisses the sheet: clears the picked snippet, which shows the list again.
    void goBack();

    void showCopied();

    QuickInsertService& m_service;
    plimsworth::Toaster m_toaster;
    plimsworth::ObjectRef<Snippet> m_snippet;
    QDateTime m_appearedAt;
    QWidget* m_back = nullptr;
    QLabel* m_title;
    QStackedWidget* m_body;
    // The snippet's text with its marks highlighted: long lines in parts and many marks put on
    // over several turns of the main queue, so that a huge snippet never holds the panel.
    AttributedTextView* m_text;
    AttributedText m_shownText;
    QuickInsertPlaceholderView* m_placeholders;
    QPushButton* m_snippetTab;
    QPushButton* m_placeholderTab;
    QPushButton* m_copy;
};

} // namespace brindlet
