#pragma once

#include "editors/web/Language.h"
#include "ui-kit/Binding.h"

#include <QWidget>

#include <functional>
#include <optional>

class QListWidget;

namespace plimsworth {
class SearchField;
}

namespace brindlet {

// The searchable list of editor languages: a "Search" field over one row per language (icon,
// title, a check mark on the bound language), filtered as LanguageSearch says.
//
// Clicking a row writes its language into the binding and then calls `dismiss` (close the
// popup, pop the page, ...). Moving the selection with the keyboard writes the language without
// closing; Return on a row chooses it and closes, and so does Return in the search field when
// the search leaves a single language. An absent language is never written. The search text
// starts empty with every new view.
//
//     auto* popup = new QFrame(anchor, Qt::Popup);
//     auto* picker = new SelectLanguageView(languageBinding, [popup] { popup->close(); }, popup);
class SelectLanguageView : public QWidget {
    Q_OBJECT
public:
    SelectLanguageView(plimsworth::Binding<std::optional<Language>> language, std::function<void()> dismiss,
        QWidget* parent = nullptr);

    QString searchText() const;
    void setSearchText(const QString& text);
    // The languages listed now, in order.
    QList<Language> shownLanguages() const;
    // Re-reads the binding: moves the check mark and the selection to the bound language.
    void refresh();

    plimsworth::SearchField* searchField() const { return m_search; }
    QListWidget* list() const { return m_list; }

    QSize sizeHint() const override { return { 300, 400 }; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void rebuild();
    void chooseOnlyMatch();
    void choose(Language language, bool thenDismiss);

    plimsworth::Binding<std::optional<Language>> m_language;
    std::function<void()> m_dismiss;
    plimsworth::SearchField* m_search = nullptr;
    QListWidget* m_list = nullptr;
    bool m_updating = false;
};

} // namespace brindlet
