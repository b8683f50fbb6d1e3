/*
 * Runs the SQL formatter on a worker thread and reports a format that was cut short. format()
 * gives each run a fresh stop flag, conversion() packs that flag with the formatter and the
 * current output into a self-contained function, and a later turn reads the flag to decide on a
 * toast.
 */
#include "tools/text/ToolFormatSQLManager.h"

#include "foundation/FutureHelpers.h"
#include "tools/text/FormatService.h"
#include "tools/text/SQLFormatter.h"
#include "ui-kit/Toaster.h"

namespace brindlet {

ToolFormatSQLManager& ToolFormatSQLManager::shared()
{
    // Lives until the process ends, like every tool's manager.
    static auto* const instance = new ToolFormatSQLManager;
    return *instance;
}

ToolFormatSQLManager::ToolFormatSQLManager(const SQLFormatter* formatter, QObject* parent)
    : ToolIOManager(parent)
    , m_formatter(formatter)
    , m_stop(std::make_shared<std::atomic<Stop>>(Stop::none))
{
}

ToolIOManager::Conversion ToolFormatSQLManager::conversion() const
{
    // A stopped format keeps what the output showed when Format was pressed.
    return [formatter = m_formatter, stop = m_stop, previous = output()](const QString& sql) {
        bool timedOut = false;
        bool outOfMemory = false;
        const QString formatted
            = (formatter != nullptr ? *formatter : SQLFormatter::shared()).format(sql, &timedOut, &outOfMemory);
        stop->store(outOfMemory ? Stop::memory : timedOut ? Stop::time : Stop::none);
        return timedOut || outOfMemory ? previous : formatted;
    };
}

QFuture<void> ToolFormatSQLManager::format()
{
    // Set before update(), so the conversion built from here on writes to this run's flag and an
    // overlapping run cannot overwrite it.
    auto stop = std::make_shared<std::atomic<Stop>>(Stop::none);
    m_stop = stop;
    return plimsworth::thenOnLaterTurn(update(), this, [stop] {
        if (stop->load() != Stop::none) {
            plimsworth::Toaster::shared().show(FormatService::stoppedBanner(stop->load() == Stop::memory));
        }
    });
}

} // namespace brindlet
