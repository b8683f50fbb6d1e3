#pragma once

#include "ui-kit/Color.h"
#include "ui-kit/TextStyle.h"

#include <QWidget>

namespace plimsworth {

// Word-wrapped text in one colour, cut with an ellipsis after `maxLines` lines (0: no limit).
// The colour is resolved when painted, so it follows the appearance.
class TextLabel : public QWidget {
public:
    explicit TextLabel(const QString& text = {}, QWidget* parent = nullptr);

    QString text() const { return m_text; }
    void setText(const QString& text);
    void setTextStyle(TextStyle style);
    void setColor(const Color& color);
    const Color& color() const { return m_color; }
    int maxLines() const { return m_maxLines; }
    void setMaxLines(int lines);
    // Horizontal alignment of each line.
    void setTextAlignment(Qt::Alignment alignment);

    // The lines as drawn at `width` (the last one elided when the text is cut).
    QStringList visibleLines(int width) const;

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    QString m_text;
    Color m_color;
    int m_maxLines = 0;
    Qt::Alignment m_alignment = Qt::AlignLeft;
};

} // namespace plimsworth
