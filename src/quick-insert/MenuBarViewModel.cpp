/*
 * Holds the quick note's title and text, announces their changes, and turns them into a Snippet
 * with a linked SnippetDetail. The setters store an empty string in place of a null one.
 */
#include "quick-insert/MenuBarViewModel.h"

#include "foundation/objects/ManagedObjectContext.h"
#include "preferences/Store.h"
#include "store/Database.h"
#include "store/Snippet.h"
#include "store/SnippetDetail.h"

#include <QUuid>

namespace brindlet {

MenuBarViewModel::MenuBarViewModel(QObject* parent)
    : QObject(parent)
{
}

void MenuBarViewModel::setTitle(const QString& title)
{
    // Qt treats null and empty strings as equal, so null is let through to be replaced by "".
    // Passing null therefore signals even when the title is already empty.
    if (title == m_title && !title.isNull())
        return;
    m_title = title.isNull() ? QStringLiteral("") : title;
    emit titleChanged();
}

void MenuBarViewModel::setText(const QString& text)
{
    if (text == m_text && !text.isNull())
        return;
    m_text = text.isNull() ? QStringLiteral("") : text;
    emit textChanged();
}

void MenuBarViewModel::save()
{
    const auto context = Database::shared().loadedViewContext();
    if (!Database::shared().container() || !context)
        return;
    auto snippet = context->insert<Snippet>();
    snippet->setId(QUuid::createUuid());
    snippet->setCreatedAt(QDateTime::currentDateTimeUtc());
    // A note whose title was never set still holds a null string here.
    snippet->setTitle(m_title.isNull() ? QStringLiteral("") : m_title);
    snippet->setLanguage(Store::shared().preference().editor.language.rawValue());
    auto detail = context->insert<SnippetDetail>();
    snippet->setDetail(detail);
    detail->setId(QUuid::createUuid());
    detail->setText(m_text.isNull() ? QStringLiteral("") : m_text);
    // Cleared last, after both values were copied into the new objects.
    setTitle(QStringLiteral(""));
    setText(QStringLiteral(""));
}

} // namespace brindlet
