/*
 * Shows a run's matches as a one-column table with one row per group, each row painted by hand.
 * The view's setMatches() passes the matches to the model, then fixes its own height from the
 * number of rows; the delegate asks the model for a row at the moment it paints it. Row numbers
 * count groups, not matches. The vertical header and the height sum both use groupRowHeight(), so
 * the table's height fits its rows exactly.
 */
#include "tools/text/ToolRegexMatchesView.h"

#include "tools/framework/BackgroundRelease.h"

#include "ui-kit/Appearance.h"
#include "ui-kit/TextStyle.h"

#include <QHeaderView>
#include <QPainter>
#include <QPainterPath>
#include <QStyledItemDelegate>

namespace brindlet {

namespace {

// A longer label is elided to this width, so the ranges of all rows start at the same x.
constexpr int labelWidth = 100;
constexpr int rowSpacing = 12;
constexpr int horizontalInset = 8;

class GroupDelegate final : public QStyledItemDelegate {
public:
    GroupDelegate(const ToolRegexMatchesModel& model, QObject* parent)
        : QStyledItemDelegate(parent)
        , m_model(model)
    {
    }

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const override
    {
        // The same sum as groupRowHeight(); the two must stay equal.
        return QSize(option.rect.width(), option.fontMetrics.height() + rowSpacing);
    }

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        const ToolRegexMatchesModel::Row row = m_model.row(index.row());
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        const QRect rect = option.rect.adjusted(horizontalInset, 0, -horizontalInset, 0);
        // Row 0 starts a match too, but has no match above it to be parted from.
        if (row.firstOfMatch && index.row() > 0) {
            painter->setPen(QPen(plimsworth::Color::separator().toQColor(), 1));
            painter->drawLine(rect.topLeft(), rect.topRight());
        }
        if (option.state & QStyle::State_HasFocus) {
            painter->fillRect(option.rect, plimsworth::Color::separator().toQColor());
        }
        const QFontMetrics metrics(option.font);
        // Centres the line of text: in a row 28 high, a font of height 16 and ascent 13 puts the
        // baseline 6 + 13 = 19 below the top.
        const int baseline = rect.top() + (rect.height() - metrics.height()) / 2 + metrics.ascent();

        // The label, with a bar in the group's colour under it.
        const QString label = row.label();
        const int labelTextWidth = std::min(metrics.horizontalAdvance(label), labelWidth);
        // Filled before the label is drawn, so that descenders stay on top of it. With a descent
        // of 3 in the row above, the bar spans 21 to 24 of the 28.
        QPainterPath bar;
        bar.addRoundedRect(QRectF(rect.left(), baseline + metrics.descent() - 3 + 2, labelTextWidth, 3), 1.5, 1.5);
        painter->fillPath(bar, row.group.color.toQColor());
        painter->setPen(plimsworth::Color::label().toQColor());
        painter->drawText(QPoint(rect.left(), baseline), metrics.elidedText(label, Qt::ElideRight, labelWidth));

        // The range, then the matched characters at the trailing end.
        const QString range = row.rangeText();
        const int rangeLeft = rect.left() + labelWidth + 8;
        painter->setPen(plimsworth::Color::secondaryLabel().toQColor());
        painter->drawText(QPoint(rangeLeft, baseline), range);
        const int textLeft = rangeLeft + metrics.horizontalAdvance(range) + 16;
        QString matched = row.group.text;
        matched.replace(QLatin1Char('\n'), QChar(0x21B5)); // one line per row
        // A wide range can leave less than no room, hence the floor of 0. Eliding in the middle
        // keeps both ends of the match; the tooltip has all of it.
        matched = metrics.elidedText(matched, Qt::ElideMiddle, std::max(0, rect.right() - textLeft));
        painter->setPen(plimsworth::Color::label().toQColor());
        painter->drawText(QPoint(rect.right() - metrics.horizontalAdvance(matched), baseline), matched);
        painter->restore();
    }

private:
    const ToolRegexMatchesModel& m_model;
};

} // namespace

QString ToolRegexMatchesModel::Row::label() const
{
    // Matches are counted from 0 but shown from 1; capture groups keep their own number.
    return group.index == 0 ? QStringLiteral("Match %1").arg(match + 1) : QStringLiteral("Group %1").arg(group.index);
}

QString ToolRegexMatchesModel::Row::rangeText() const
{
    return QStringLiteral("%1 → %2").arg(group.range.location).arg(group.range.end());
}

ToolRegexMatchesModel::ToolRegexMatchesModel(QObject* parent)
    : QAbstractListModel(parent)
{
}

ToolRegexMatchesModel::~ToolRegexMatchesModel()
{
    release();
}

void ToolRegexMatchesModel::setMatches(const ToolRegexMatches& matches)
{
    beginResetModel();
    // Done inside the reset, because the model has no rows from here until the new matches are
    // assigned.
    release();
    m_matches = matches;
    endResetModel();
}

void ToolRegexMatchesModel::release()
{
    // The exchange leaves an empty list behind, so the model stays valid with 0 rows while the old
    // matches are handed over.
    BackgroundRelease::release(std::exchange(m_matches, {}));
}

ToolRegexMatchesModel::Row ToolRegexMatchesModel::row(int index) const
{
    // No range check: the caller passes a row below rowCount(). If two matches have groups 0 and 1
    // each, row 2 is "Match 2" and starts a match, and row 3 is its "Group 1".
    return Row { int(m_matches.matchOfGroup(index)), m_matches.group(index), m_matches.startsMatch(index) };
}

int ToolRegexMatchesModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_matches.groupCount());
}

QVariant ToolRegexMatchesModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= m_matches.groupCount()) {
        return {};
    }
    const Row row = this->row(index.row());
    switch (role) {
    case Qt::DisplayRole:
    case Qt::AccessibleTextRole:
        // For readers of the model such as accessibility; the delegate paints from row() and never
        // asks for this string.
        return QStringLiteral("%1 %2 %3").arg(row.label(), row.rangeText(), row.group.text);
    case Qt::ToolTipRole:
        return row.group.text;
    default:
        return {};
    }
}

ToolRegexMatchesView::ToolRegexMatchesView(QWidget* parent)
    : QTableView(parent)
    , m_model(new ToolRegexMatchesModel(this))
{
    setModel(m_model);
    setItemDelegate(new GroupDelegate(*m_model, this));
    // Set before the section size below, which is computed from this font.
    setFont(plimsworth::font(plimsworth::TextStyle::body));
    horizontalHeader()->hide();
    horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    verticalHeader()->hide();
    // Without this the header's own minimum could be a floor above groupRowHeight().
    verticalHeader()->setMinimumSectionSize(0);
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setDefaultSectionSize(groupRowHeight());
    setShowGrid(false);
    setWordWrap(false);
    setSelectionMode(QAbstractItemView::NoSelection);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setFrameShape(QFrame::NoFrame);
    viewport()->setAutoFillBackground(false);
    setStyleSheet(QStringLiteral("QTableView { background: transparent; }"));
}

int ToolRegexMatchesView::groupRowHeight() const
{
    return fontMetrics().height() + rowSpacing;
}

void ToolRegexMatchesView::setMatches(const ToolRegexMatches& matches)
{
    m_model->setMatches(matches);
    // The smaller count is taken before narrowing to int. At 28 a row, 3 groups give a height of
    // 84 and 14 or more give 392, plus the frame.
    const int shown = int(std::min<qsizetype>(matches.groupCount(), maximumVisibleRows));
    setFixedHeight(shown * groupRowHeight() + 2 * frameWidth());
}

} // namespace brindlet
