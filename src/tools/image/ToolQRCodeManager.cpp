/*
 * Holds the text and options of a QR code, encodes them with the functions QRCodeLibrary provides
 * and paints the result into a transparent image. The setters store a value and signal only when
 * it changed; generate() passes the stored values to the static render(), keeps the image it
 * returns and signals again, and save() hands that image to the file saver. render() touches no
 * member, so a failed encoding reaches the state only through generate().
 */
#include "tools/image/ToolQRCodeManager.h"

#include "tools/framework/FileSaver.h"
#include "tools/image/QRCodeLibrary.h"

#include <QPainter>

#include <cerrno>
#include <cstring>
#include <memory>

namespace brindlet {

const QList<ToolQRCodeManager::CorrectionLevel>& ToolQRCodeManager::allCorrectionLevels()
{
    static const QList<CorrectionLevel> levels { CorrectionLevel::low, CorrectionLevel::medium,
        CorrectionLevel::quality, CorrectionLevel::high };
    return levels;
}

QString ToolQRCodeManager::rawValue(CorrectionLevel level)
{
    switch (level) {
    case CorrectionLevel::low:
        return QStringLiteral("L");
    case CorrectionLevel::medium:
        return QStringLiteral("M");
    case CorrectionLevel::quality:
        return QStringLiteral("Q");
    case CorrectionLevel::high:
        return QStringLiteral("H");
    }
    return {};
}

// The inverse of rawValue(), found by trying each level; the match is case-sensitive, so "m" gives
// nullopt.
std::optional<ToolQRCodeManager::CorrectionLevel> ToolQRCodeManager::correctionLevel(const QString& raw)
{
    for (CorrectionLevel level : allCorrectionLevels()) {
        if (rawValue(level) == raw) {
            return level;
        }
    }
    return std::nullopt;
}

QString ToolQRCodeManager::title(CorrectionLevel level)
{
    switch (level) {
    case CorrectionLevel::low:
        return QStringLiteral("Low");
    case CorrectionLevel::medium:
        return QStringLiteral("Medium");
    case CorrectionLevel::quality:
        return QStringLiteral("Quality");
    case CorrectionLevel::high:
        return QStringLiteral("High");
    }
    return {};
}

ToolQRCodeManager& ToolQRCodeManager::shared()
{
    // Lives until the process ends, like every tool's manager.
    static auto* const instance = new ToolQRCodeManager;
    return *instance;
}

ToolQRCodeManager::ToolQRCodeManager(QObject* parent)
    : QObject(parent)
{
}

// Setting an equal text is silent, which ends the round trip when a listener writes the same text
// back.
void ToolQRCodeManager::setInput(const QString& input)
{
    if (input == m_input) {
        return;
    }
    m_input = input;
    emit inputChanged(m_input);
}

void ToolQRCodeManager::setCorrectionLevel(CorrectionLevel level)
{
    if (level != m_correctionLevel) {
        m_correctionLevel = level;
        emit optionsChanged();
    }
}

void ToolQRCodeManager::setColor(const QColor& color)
{
    if (color != m_color) {
        m_color = color;
        emit optionsChanged();
    }
}

void ToolQRCodeManager::setScale(qint64 scale)
{
    // Clamped before the comparison, so asking for 50 when the scale is already 10 signals
    // nothing.
    scale = std::clamp(scale, minimumScale, maximumScale);
    if (scale != m_scale) {
        m_scale = scale;
        emit optionsChanged();
    }
}

ToolQRCodeManager::Rendered ToolQRCodeManager::render(
    const QString& text, CorrectionLevel level, const QColor& color, qint64 scale)
{
    // The largest code holds 2,953 bytes, and every UTF-16 unit is at least one byte: a longer
    // text is refused before it is converted or encoded.
    constexpr qsizetype largestCode = 2953;
    const QString tooLong = QStringLiteral("The text is too long for a QR code at this correction level.");
    if (text.size() > largestCode) {
        return { QImage(), tooLong };
    }
    const QByteArray message = text.toUtf8();
    if (message.isEmpty()) {
        return { QImage(), QStringLiteral("There is no text to encode.") };
    }
    const detail::QRCodeLibrary& library = detail::QRCodeLibrary::shared();
    if (!library.isAvailable()) {
        return { QImage(), library.failure };
    }
    // Indexed by the enum's numeric value below, so the order here must follow the declaration of
    // CorrectionLevel.
    static const QRecLevel levels[] = { QR_ECLEVEL_L, QR_ECLEVEL_M, QR_ECLEVEL_Q, QR_ECLEVEL_H };
    // 8-bit mode over the bytes as they are, the smallest version that holds them.
    errno = 0;
    // errno is cleared first because a stale ERANGE would be reported as a text that is too long.
    // The library's own free function is the deleter, so each return below releases the code.
    const std::unique_ptr<QRcode, void (*)(QRcode*)> code(
        library.QRcode_encodeData(
            int(message.size()), reinterpret_cast<const unsigned char*>(message.constData()), 0, levels[int(level)]),
        library.QRcode_free);
    // The early length check counts UTF-16 units, so 2,000 letters "é" pass it but make 4,000
    // bytes; the encoder refuses those here with ERANGE.
    if (!code) {
        return { QImage(), errno == ERANGE ? tooLong : QStringLiteral("The QR code could not be made.") };
    }
    // Clamped again because callers can pass render() a scale that never went through setScale().
    // At scale 3 a module is 30 pixels, so a code 21 modules wide gives 21 + 8 = 29 modules, or
    // 870 pixels.
    const int module = pixelsPerModule * int(std::clamp(scale, minimumScale, maximumScale));
    const int modules = code->width + 2 * quietZone;
    // Not premultiplied, so a half-transparent colour keeps its exact components.
    QImage image(modules * module, modules * module, QImage::Format_ARGB32);
    const QRgb dark = color.rgba();
    const QRgb clear = qRgba(0, 0, 0, 0);
    uchar* const bits = image.bits();
    const qsizetype stride = image.bytesPerLine();
    const std::size_t rowBytes = std::size_t(image.width()) * sizeof(QRgb);
    // Each row of modules is drawn into one line of pixels, which the rest of its pixel rows copy.
    for (int y = 0; y < modules; ++y) {
        auto* line = reinterpret_cast<QRgb*>(bits + qsizetype(y) * module * stride);
        // A new QImage has undefined pixels, so the whole line is cleared, which also makes the
        // quiet zone.
        std::fill(line, line + image.width(), clear);
        // For a code 21 modules wide, y 4 to 24 map to code rows 0 to 20; the four rows on either
        // side stay clear.
        const int codeRow = y - quietZone;
        if (codeRow >= 0 && codeRow < code->width) {
            const unsigned char* cells = code->data + qsizetype(codeRow) * code->width;
            for (int x = 0; x < code->width; ++x) {
                // Only the lowest bit tells dark from light; the other bits describe the module's
                // role in the code.
                if ((cells[x] & 1) != 0) {
                    QRgb* left = line + (x + quietZone) * module;
                    std::fill(left, left + module, dark);
                }
            }
        }
        for (int row = 1; row < module; ++row) {
            std::memcpy(bits + (qsizetype(y) * module + row) * stride, line, rowBytes);
        }
    }
    return { image, QString() };
}

void ToolQRCodeManager::generate()
{
    Rendered rendered = render(m_input, m_correctionLevel, m_color, m_scale);
    if (!rendered.error.isEmpty()) {
        FileSaver::showError(rendered.error);
    }
    // On failure the returned image is null, so this same assignment drops the previous code.
    m_image = std::move(rendered.image);
    emit imageChanged();
}

void ToolQRCodeManager::save()
{
    if (m_image.isNull()) {
        return;
    }
    FileSaver::shared().save(m_image, QStringLiteral("qrcode.png"));
}

} // namespace brindlet
