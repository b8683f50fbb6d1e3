#pragma once

#include "tools/framework/ToolIOManager.h"

#include <atomic>
#include <memory>

namespace brindlet {

class SQLFormatter;

// The Format SQL tool's model: the SQL typed in and its last formatted form. One shared
// instance, made on first use and kept while the process runs; nothing is stored.
//
// Formatting a long script takes seconds, so every format runs on a worker thread and its
// result is written back on the main queue (a result overtaken by a newer format is dropped).
// A format stopped by the script time or memory limit leaves the output as it was and shows the
// "Format Stopped" toast, which tells which. A text over maximumSqlSize is not formatted.
class ToolFormatSQLManager final : public ToolIOManager {
    Q_OBJECT
public:
    static ToolFormatSQLManager& shared();
    // The script needs 650 to 800 times a text's size while it formats, more when its collector
    // falls behind on a busy machine: half a megabyte formats within the memory limit every time.
    static constexpr qsizetype maximumSqlSize = 512 * 1024;

    // A manager formatting with `formatter`; without one, with SQLFormatter::shared().
    explicit ToolFormatSQLManager(const SQLFormatter* formatter = nullptr, QObject* parent = nullptr);

    // output = the formatted input. The future finishes on the main thread once the output has
    // been written (or kept, or the result dropped).
    QFuture<void> format();

protected:
    Conversion conversion() const override;
    bool convertsInBackground(const QString&) const override { return true; }
    // The formatter's script needs hundreds of times the text's size in memory.
    qsizetype maximumInputSize() const override { return maximumSqlSize; }

private:
    enum class Stop { none, time, memory };

    const SQLFormatter* m_formatter;
    std::shared_ptr<std::atomic<Stop>> m_stop;
};

} // namespace brindlet
