#include "tools/text/ToolFormatSQLManager.h"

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
    , m_timedOut(std::make_shared<std::atomic<bool>>(false))
{
}

ToolIOManager::Conversion ToolFormatSQLManager::conversion() const
{
    // A stopped format keeps what the output showed when Format was pressed.
    return [formatter = m_formatter, timedOut = m_timedOut, previous = output()](const QString& sql) {
        bool stopped = false;
        const QString formatted = (formatter != nullptr ? *formatter : SQLFormatter::shared()).format(sql, &stopped);
        timedOut->store(stopped);
        return stopped ? previous : formatted;
    };
}

QFuture<void> ToolFormatSQLManager::format()
{
    auto timedOut = std::make_shared<std::atomic<bool>>(false);
    m_timedOut = timedOut;
    return update().then(this, [timedOut] {
        if (timedOut->load()) {
            plimsworth::Toaster::shared().show(FormatService::stoppedBanner());
        }
    });
}

} // namespace brindlet
