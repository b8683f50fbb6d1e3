#pragma once

#include "tools/text/ToolRegexManager.h"

#include <QAbstractListModel>
#include <QTableView>

namespace brindlet {

// The rows of the matches list: one per group of every match, in order. It shares the run's matches
// (ToolRegexMatches: ranges only) and makes a row, its text included, only when it is asked for, so
// that taking a million matches costs the main thread nothing per row.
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
    ~ToolRegexMatchesModel() override;

    void setMatches(const ToolRegexMatches& matches);
    Row row(int index) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;

private:
    // Lets go of the matches off the main thread.
    void release();

    ToolRegexMatches m_matches;
};

// The "Matches" list: each group on one row, its label underlined in the group's colour, its
// range in the secondary colour and the matched characters at the trailing end; a line between
// matches. Only the rows in view are drawn, so a great many matches stay cheap. As high as its
// rows, up to `maximumVisibleRows`, then it scrolls.
// A one-column table with hidden headers and rows of one fixed height: it places a million rows
// in a few milliseconds, where a list view lays each row out in turn.
class ToolRegexMatchesView final : public QTableView {
    Q_OBJECT
public:
    static constexpr int maximumVisibleRows = 14;

    explicit ToolRegexMatchesView(QWidget* parent = nullptr);

    ToolRegexMatchesModel* matchesModel() const { return m_model; }
    void setMatches(const ToolRegexMatches& matches);
    int groupRowHeight() const;

private:
    ToolRegexMatchesModel* m_model = nullptr;
};

} // namespace brindlet
