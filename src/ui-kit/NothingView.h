#pragma once

#include <QWidget>

#include <optional>

namespace plimsworth {

class TextLabel;

// The empty-state placeholder: a symbol, a title and an optional subtitle, centred.
class NothingView : public QWidget {
public:
    NothingView(
        const QString& title, const std::optional<QString>& subtitle, const QString& symbol, QWidget* parent = nullptr);

    const QString& title() const { return m_title; }
    const std::optional<QString>& subtitle() const { return m_subtitle; }
    const QString& symbol() const { return m_symbol; }
    QWidget* symbolView() const { return m_symbolView; }
    TextLabel* titleLabel() const { return m_titleLabel; }
    // nullptr without a subtitle.
    TextLabel* subtitleLabel() const { return m_subtitleLabel; }

private:
    QString m_title;
    std::optional<QString> m_subtitle;
    QString m_symbol;
    QWidget* m_symbolView = nullptr;
    TextLabel* m_titleLabel = nullptr;
    TextLabel* m_subtitleLabel = nullptr;
};

} // namespace plimsworth
