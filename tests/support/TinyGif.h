#pragma once

// Writes small GIF images for tests and demos: up to four colours, any number of frames.

#include <QByteArray>
#include <QColor>
#include <QList>
#include <QSize>

#include <functional>

namespace testsupport {

// `pixel(frame, x, y)` gives a palette index 0 to 3. Frames last `delayHundredths` each and
// a multi-frame image loops for ever.
inline QByteArray tinyGif(QSize size, int frames, const QList<QColor>& palette,
    const std::function<int(int, int, int)>& pixel, int delayHundredths = 10)
{
    QByteArray gif("GIF89a");
    const auto word = [&gif](int value) {
        gif.append(char(value & 0xff));
        gif.append(char((value >> 8) & 0xff));
    };
    word(size.width());
    word(size.height());
    gif.append(char(0x81)); // global table of 4 colours
    gif.append('\0');
    gif.append('\0');
    for (int i = 0; i < 4; ++i) {
        const QColor color = i < palette.size() ? palette[i] : QColor(Qt::black);
        gif.append(char(color.red()));
        gif.append(char(color.green()));
        gif.append(char(color.blue()));
    }
    if (frames > 1) {
        gif.append("\x21\xff\x0bNETSCAPE2.0\x03\x01\x00\x00\x00", 19);
    }
    for (int frame = 0; frame < frames; ++frame) {
        gif.append("\x21\xf9\x04\x00", 4);
        word(delayHundredths);
        gif.append("\x00\x00", 2);
        gif.append(',');
        word(0);
        word(0);
        word(size.width());
        word(size.height());
        gif.append('\0');
        gif.append(char(2)); // minimum code size: codes of 3 bits
        // A clear code before every two pixels keeps the table, and so the code size, fixed.
        QByteArray data;
        quint32 bits = 0;
        int count = 0;
        const auto put = [&](int code) {
            bits |= quint32(code) << count;
            count += 3;
            while (count >= 8) {
                data.append(char(bits & 0xff));
                bits >>= 8;
                count -= 8;
            }
        };
        int index = 0;
        for (int y = 0; y < size.height(); ++y) {
            for (int x = 0; x < size.width(); ++x) {
                if (index++ % 2 == 0) {
                    put(4);
                }
                put(pixel(frame, x, y) & 3);
            }
        }
        put(5);
        if (count > 0) {
            data.append(char(bits & 0xff));
        }
        for (qsizetype at = 0; at < data.size(); at += 255) {
            const QByteArray block = data.mid(at, 255);
            gif.append(char(block.size()));
            gif.append(block);
        }
        gif.append('\0');
    }
    gif.append(';');
    return gif;
}

} // namespace testsupport
