/*
 * Runs slow first-time library setup on background threads, held by an object whose destructor
 * waits for them.
 */
#include "app/StartupWarmUp.h"

#include <QFontDatabase>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QImageReader>

#include <fontconfig/fontconfig.h>

namespace brindlet {

StartupWarmUp StartupWarmUp::fontConfiguration()
{
    StartupWarmUp warmUp;
    warmUp.m_threads.emplace_back([] { FcInit(); });
    return warmUp;
}

StartupWarmUp StartupWarmUp::windowParts()
{
    StartupWarmUp warmUp;
    warmUp.m_threads.emplace_back([] {
        QFontDatabase::families();
        // The fallback families of the interface's font are kept for every thread.
        QFontMetrics(QGuiApplication::font()).height();
    });
    warmUp.m_threads.emplace_back([] { QImageReader::supportedImageFormats(); });
    return warmUp;
}

StartupWarmUp::~StartupWarmUp()
{
    // Destroying a thread that is still joinable would end the program, hence the join. A
    // moved-from warm-up has an empty list and waits for nothing.
    for (std::thread& thread : m_threads) {
        thread.join();
    }
}

} // namespace brindlet
