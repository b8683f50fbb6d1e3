#pragma once

#include "preferences/MarkdownOption.h"
#include "editing/MarkdownPage.h"

#include <QWidget>

#include <optional>

namespace brindlet {

class MarkdownWebPage;
class WebSurface;

// The widget that renders Markdown: a transparent web view filling it, whose page is built by
// MarkdownPage and served by MarkdownSchemeHandler. Links open in the user's browser; the page
// itself never navigates away. Without the web engine it stays empty. MarkdownWrapper drives it;
// use that unless you need the view.
class UXMarkdownView : public QWidget {
    Q_OBJECT
public:
    using ColorScheme = MarkdownPage::ColorScheme;

    explicit UXMarkdownView(QWidget* parent = nullptr);
    ~UXMarkdownView() override;

    MarkdownOption option() const { return m_option; }
    void setOption(const MarkdownOption& option) { m_option = option; }
    std::optional<ColorScheme> colorScheme() const { return m_colorScheme; }
    void setColorScheme(std::optional<ColorScheme> scheme) { m_colorScheme = scheme; }
    // Where the page loads its libraries from (the user's settings by default).
    MarkdownPageAddresses addresses() const { return m_addresses; }
    void setAddresses(const MarkdownPageAddresses& addresses) { m_addresses = addresses; }

    // Builds the page around `text` and loads it, replacing what the view shows.
    void load(const QString& text);

    // The web view (an empty widget without the web engine).
    QWidget* webView();
    // The page's surface (null without the web engine).
    WebSurface* surface();

signals:
    // A page load ended (`ok` false when it failed).
    void loadFinished(bool ok);

private:
    MarkdownOption m_option;
    std::optional<ColorScheme> m_colorScheme;
    MarkdownPageAddresses m_addresses;
    QString m_documentName;
    QWidget* m_webView = nullptr;
    MarkdownWebPage* m_page = nullptr;
};

} // namespace brindlet
