// A tiny program for the persistor's process test: it registers one codable item with the
// shared persistor, prints what it loaded, optionally changes the value, then runs until a
// signal ends it.
//   persistor_helper            prints "loaded <note> <count>", then "ready"
//   persistor_helper set NOTE   the same, then sets the note and counts one more, and tells the
//                               persistor of the change (as the preference's owner does)
#include "foundation/Lifecycle.h"
#include "foundation/Persistor.h"

#include <QCoreApplication>

#include <cstdio>

namespace {

struct Settings {
    QString note = QStringLiteral("default");
    int count = 0;

    void encode(plimsworth::JsonEncoder& encoder) const
    {
        encoder.encode(note, "note");
        encoder.encode(count, "count");
    }
    static Settings decode(const plimsworth::JsonDecoder& decoder)
    {
        return { decoder.decode<QString>("note"), decoder.decode<int>("count") };
    }
};

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    plimsworth::Lifecycle::shared().install();

    Settings settings;
    plimsworth::Persistor::shared().registerItem(plimsworth::Persistor::Item::codable<Settings>(
        QStringLiteral("preference"), [&] { return std::optional<Settings>(settings); },
        [&](std::optional<Settings> stored) {
            if (stored) {
                settings = *stored;
            }
        }));
    std::printf("loaded %s %d\n", settings.note.toUtf8().constData(), settings.count);

    const QStringList arguments = application.arguments();
    if (arguments.size() > 2 && arguments.at(1) == QLatin1String("set")) {
        settings.note = arguments.at(2);
        settings.count += 1;
        plimsworth::Persistor::shared().saveSoon(QStringLiteral("preference"));
    }
    std::printf("ready\n");
    std::fflush(stdout);
    return application.exec();
}
