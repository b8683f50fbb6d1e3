/*
 * Converts between scroll bar values and places in wrapped rows, multiplying in 64 bits so that
 * large row numbers do not overflow. valueOf() rounds up and placeAt() rounds down, so a line's
 * value leads back to that line.
 */
#include "tools/framework/RowScrollSteps.h"

#include <algorithm>
#include <limits>

namespace brindlet {

RowScrollSteps::RowScrollSteps(qsizetype rowCount)
    : m_stepsPerRow(int(
        std::clamp<qsizetype>(std::numeric_limits<int>::max() / std::max<qsizetype>(1, rowCount), 1, mostStepsPerRow)))
{
}

int RowScrollSteps::valueOf(RowLine place, int lineCount) const
{
    const qint64 lines = std::max(1, lineCount);
    const qint64 line = std::clamp<qint64>(place.line, 0, lines - 1);
    // The first step whose share of the row falls in the line: ceil(line * steps / lines).
    const qint64 step = std::min<qint64>((line * m_stepsPerRow + lines - 1) / lines, m_stepsPerRow - 1);
    return int(std::min<qint64>(qint64(place.row) * m_stepsPerRow + step, std::numeric_limits<int>::max()));
}

RowLine RowScrollSteps::placeAt(int value, int lineCount) const
{
    const qint64 lines = std::max(1, lineCount);
    const qint64 step = std::max(0, value) % m_stepsPerRow;
    return { rowAt(std::max(0, value)), int(std::min<qint64>(step * lines / m_stepsPerRow, lines - 1)) };
}

} // namespace brindlet
