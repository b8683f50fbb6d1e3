#pragma once

#include "editors/web/Language.h"
#include "editors/web/Option.h"
#include "editing/Popover.h"
#include "store/Snippet.h"
#include "ui-kit/Binding.h"

#include <QPointer>
#include <QWidget>

#include <functional>

class QLabel;
class QToolButton;

namespace brindlet {

class SnippetFragmentTagFooter;
class SnippetFragmentViewModel;

// The status bar under a fragment's code editor: the tag footer, then on the right the caret
// position the editor reported ("Line: 12 Col: 3") and a button with the icon and name of the
// snippet's language, which opens the language list; choosing there writes the language.
class SnippetFragmentBottomView : public QWidget {
    Q_OBJECT
public:
    SnippetFragmentBottomView(const ObjectRef<Snippet>& snippet, SnippetFragmentViewModel& vm,
        const Option& editorOption, QWidget* parent = nullptr);

    // The language the list shows and edits: the snippet's, or swift when it names none; a
    // choice stores its raw value.
    plimsworth::Binding<Language> selectedLanguage();
    static Language selectedLanguage(const Snippet& snippet);
    // "Line: <row> Col: <col>", or nothing before the editor reports a caret position.
    static QString cursorText(const std::optional<Cursor>& cursor);
    // The button's text: the snippet's language, else the option's, capitalised word by word.
    static QString languageTitle(const Snippet& snippet, const Option& editorOption);
    // The language whose icon the button shows: the snippet's, `text` when it names none.
    static Language iconLanguage(const Snippet& snippet);

    const ObjectRef<Snippet>& snippet() const { return m_snippet; }
    void setSnippet(const ObjectRef<Snippet>& snippet);
    void setEditorOption(const Option& option);
    void reload();

    SnippetFragmentTagFooter* tagFooter() const { return m_footer; }
    QLabel* cursorLabel() const { return m_cursor; }
    QToolButton* languageButton() const { return m_languageButton; }
    bool showsSelectLanguage() const { return m_showsSelectLanguage; }
    void setShowsSelectLanguage(bool shows);
    Popover* popover() const { return m_popover; }

signals:
    // A language was chosen in the list (after it was stored).
    void languageChanged();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void observe();
    void showCursor();

    ObjectRef<Snippet> m_snippet;
    SnippetFragmentViewModel& m_vm;
    Option m_editorOption;
    bool m_showsSelectLanguage = false;
    SnippetFragmentTagFooter* m_footer = nullptr;
    QLabel* m_cursor = nullptr;
    QToolButton* m_languageButton = nullptr;
    QPointer<Popover> m_popover;
    QMetaObject::Connection m_changes;
};

} // namespace brindlet
