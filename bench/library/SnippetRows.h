#pragma once

// Finding a snippet's row in a list model, for benchmarks that check what a list shows.
#include "library/SnippetListModel.h"

namespace benchlibrary {

// The row of `snippet` in `rows`, or -1.
inline int rowOf(const brindlet::SnippetListModel& rows, const brindlet::Snippet* snippet)
{
    for (int row = 0; row < rows.rowCount(); ++row) {
        if (rows.snippet(row).get() == snippet) {
            return row;
        }
    }
    return -1;
}

} // namespace benchlibrary
