#pragma once

#include <QtGlobal>

#include <compare>

namespace brindlet {

// A place in rows shown wrapped: a row and one of its visual lines.
struct RowLine {
    qsizetype row = 0;
    int line = 0;

    auto operator<=>(const RowLine&) const = default;
};

// The units of a vertical scroll bar over rows that wrap into any number of visual lines, known
// without laying every row out: each row takes the same number of steps (the bar counts rows,
// whatever their heights), and a row's visual lines share its steps evenly, so that a value
// shows a row from one of its lines and every line of a row of up to `stepsPerRow()` lines has a
// value of its own. A row of 2,048 units wraps into at most 2,048 lines, the most steps a row
// takes; rows take fewer when there are so many that the bar's int range would not hold them.
class RowScrollSteps {
public:
    static constexpr int mostStepsPerRow = 2048;

    explicit RowScrollSteps(qsizetype rowCount = 0);

    int stepsPerRow() const { return m_stepsPerRow; }
    // The first value that shows `place` at the top, in a row of `lineCount` lines.
    int valueOf(RowLine place, int lineCount) const;
    // The row `value` shows at the top, and whether it shows it from its first line.
    qsizetype rowAt(int value) const { return value / m_stepsPerRow; }
    bool isRowStart(int value) const { return value % m_stepsPerRow == 0; }
    // The place `value` shows at the top, its row having `lineCount` lines.
    RowLine placeAt(int value, int lineCount) const;

private:
    int m_stepsPerRow = mostStepsPerRow;
};

} // namespace brindlet
