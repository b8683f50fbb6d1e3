/*
 * Builds one row of a tool list from labels and tinted symbols, and paints its separator lines by
 * hand. The tool and the favourite flag are fixed at construction, so a changed favourite needs a
 * new row. When the appearance changes, each symbol redraws its own pixmap and the row repaints
 * its lines.
 */
#include "tools/framework/ToolRow.h"

#include "ui-kit/Appearance.h"
#include "ui-kit/Color.h"
#include "ui-kit/SymbolIcons.h"
#include "ui-kit/TextLabel.h"
#include "ui-kit/TextStyle.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace brindlet {

using namespace plimsworth::symbol_literals;

namespace {

// A symbol drawn in a tint, re-tinted when the appearance changes.
class SymbolLabel final : public QLabel {
public:
    SymbolLabel(QString name, plimsworth::Color tint, int side, QWidget* parent)
        : QLabel(parent)
        , m_name(std::move(name))
        , m_tint(std::move(tint))
        , m_side(side)
    {
        setAlignment(Qt::AlignCenter);
        refresh();
        // `this` as the context object ends the connection when the label is destroyed.
        connect(&plimsworth::Appearance::shared(), &plimsworth::Appearance::changed, this, [this] { refresh(); });
    }

private:
    void refresh()
    {
        // A pixmap keeps the colours it was drawn with, so the tint is stored as a
        // plimsworth::Color and turned into a QColor again on each refresh.
        const qreal ratio = devicePixelRatioF();
        setPixmap(QPixmap::fromImage(
            plimsworth::SymbolIcons::image(m_name, QSize(m_side, m_side), m_tint.toQColor(), ratio)));
    }

    QString m_name;
    plimsworth::Color m_tint;
    int m_side;
};

} // namespace

ToolRow::ToolRow(const AnyTool& tool, bool isFavorite, QWidget* parent)
    : QWidget(parent)
    , m_tool(tool)
    , m_isFavorite(isFavorite)
{
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(6, 8, 6, 8);

    auto* icon = new SymbolLabel(tool.tool().systemName(), plimsworth::Color::accentColor(), 18, this);
    // One fixed width for every symbol, whatever its shape, so the names start at the same x in
    // all rows.
    icon->setFixedWidth(20);
    row->addWidget(icon, 0, Qt::AlignLeft | Qt::AlignVCenter);

    auto* texts = new QVBoxLayout;
    texts->setContentsMargins(0, 0, 0, 0);
    texts->setSpacing(2);
    m_name = new plimsworth::TextLabel(tool.tool().name(), this);
    m_name->setMaxLines(1);
    texts->addWidget(m_name);
    // Without a description no label is made, so the row leaves no empty second line and
    // m_description stays null.
    if (!tool.tool().description().isEmpty()) {
        m_description = new plimsworth::TextLabel(tool.tool().description(), this);
        m_description->setTextStyle(plimsworth::TextStyle::subheadline);
        m_description->setColor(plimsworth::Color::secondaryLabel());
        m_description->setMaxLines(1);
        texts->addWidget(m_description);
    }
    row->addLayout(texts, 1);

    if (isFavorite) {
        // The star is a square as high as a line of caption text.
        const int side = QFontMetrics(plimsworth::font(plimsworth::TextStyle::caption)).height();
        m_star = new SymbolLabel("star.fill"_sym, plimsworth::Color::systemYellow(), side, this);
        row->addWidget(m_star, 0, Qt::AlignVCenter);
    }
    // paintEvent() looks up the separator colour each time, so a repaint is enough. qOverload
    // picks the update() that takes no arguments.
    connect(&plimsworth::Appearance::shared(), &plimsworth::Appearance::changed, this, qOverload<>(&QWidget::update));
}

void ToolRow::setShowsTopSeparator(bool shows)
{
    m_showsTopSeparator = shows;
    update();
}

void ToolRow::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    QColor line = plimsworth::Color::separator().toQColor();
    // Halves the colour's own opacity instead of setting a fixed one: an alpha of 0.2 becomes 0.1.
    line.setAlphaF(line.alphaF() * 0.5f);
    // The last pixel row inside the widget: y is 39 when the height is 40.
    painter.fillRect(QRect(0, height() - 1, width(), 1), line);
    if (m_showsTopSeparator) {
        painter.fillRect(QRect(0, 0, width(), 1), line);
    }
}

} // namespace brindlet
