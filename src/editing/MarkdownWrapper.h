#pragma once

#include "preferences/MarkdownOption.h"

#include <QString>
#include <QWidget>

namespace brindlet {

class UXMarkdownView;

// Shows a Markdown text rendered with the user's preview style and the application's current
// appearance. Every change (text, option, appearance) reloads the whole page, once per turn of
// the main queue:
//
//     auto* preview = new MarkdownWrapper(detailText, Store::shared().preference().markdownOption, parent);
//     preview->setContent(newText);           // reloads shortly after
class MarkdownWrapper : public QWidget {
    Q_OBJECT
public:
    explicit MarkdownWrapper(QWidget* parent = nullptr);
    MarkdownWrapper(const QString& content, const MarkdownOption& option, QWidget* parent = nullptr);

    QString content() const { return m_content; }
    void setContent(const QString& content);
    MarkdownOption option() const { return m_option; }
    void setOption(const MarkdownOption& option);

    UXMarkdownView* view() const { return m_view; }

    // Copies the option and the appearance onto the view and queues a reload of the text.
    void updateView();

private:
    QString m_content;
    MarkdownOption m_option;
    UXMarkdownView* m_view = nullptr;
    bool m_loadQueued = false;
};

} // namespace brindlet
