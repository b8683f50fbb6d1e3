#pragma once

#include "tools/text/ToolRegexManager.h"

#include <QAbstractListModel>
#include <QListView>

namespace brindlet {

// The rows of the matches list: one per group of every match, in order.
class ToolRegexMatchesModel final : public QAbstractListModel {
    Q_OBJECT
public:
    struct Row {
        int match = 0; // index of the match
        ToolRegexMatch::Group group;
        bool firstOfMatch = false;

        // "Match 1" for the whole match, "Group 2" for a capture group.
        QString label() const;
        // "4 → 6": the location and the end.
        QString rangeText() const;
    };

    explicit ToolRegexMatchesModel(QObject* parent = nullptr);

    void setMatches(const QList<ToolRegexMatch>& matches);
    const QList<Row>& rows() const { return m_rows; }

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;

private:
    QList<Row> m_rows;
};

// The "Matches" list: each group on one row, its label underlined in the group's colour, its
// range in the secondary colour and the matched characters at the trailing end; a line between
// matches. Only the rows in view are drawn, so a great many matches stay cheap. As high as its
// rows, up to `maximumVisibleRows`, then it scrolls.
class ToolRegexMatchesView final : public QListView {
    Q_OBJECT
public:
    static constexpr int maximumVisibleRows = 14;

    explicit ToolRegexMatchesView(QWidget* parent = nullptr);

    ToolRegexMatchesModel* matchesModel() const { return m_model; }
    void setMatches(const QList<ToolRegexMatch>& matches);
    int rowHeight() const;

private:
    ToolRegexMatchesModel* m_model = nullptr;
};

} // namespace brindlet
