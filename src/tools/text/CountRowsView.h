#pragma once

#include "tools/text/WordCounter.h"

#include <QList>
#include <QString>
#include <QWidget>

#include <cstdint>

namespace plimsworth {
class TextLabel;
}

namespace brindlet {

// A grouped box of labelled counts, one row each: the label on the leading side and the number
// on the trailing side, rows parted by separator lines.
class CountRowsView : public QWidget {
    Q_OBJECT
public:
    // Which count of a WordCounter::Result a row shows.
    enum class Count { character, word, line, sentence, paragraph };
    struct Row {
        QString label;
        Count count;
    };

    // The Word Counter tool's rows: "Character", "Word", "Line", "Sentence", "Paragraph".
    static QList<Row> toolRows();
    // The snippet summary's rows: "Line", "Sentence", "Paragraph", "Word", "Character".
    static QList<Row> summaryRows();

    static std::int64_t value(const WordCounter::Result& result, Count count);

    // `secondaryValues` shows the numbers in the secondary label colour.
    CountRowsView(QList<Row> rows, bool secondaryValues, QWidget* parent = nullptr);

    // Shows the counts of `result`, each through formattedString.
    void setResult(const WordCounter::Result& result);

    // The text shown for the row labelled `label` (empty when there is none).
    QString valueText(const QString& label) const;
    QStringList labels() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QList<Row> m_rows;
    QList<plimsworth::TextLabel*> m_values;
};

} // namespace brindlet
