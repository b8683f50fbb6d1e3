#pragma once

#include <QColor>
#include <QImage>
#include <QObject>
#include <QString>

#include <optional>

namespace brindlet {

// The QR Code tool's model: the text, the options and the last image made. One shared instance
// for the life of the process; nothing is stored but the PNG files the user saves.
//
// The image changes only through generate(): editing the text or an option leaves the last
// image as it is, and Save writes that image. When no image can be made (an empty text, a text
// too long for a QR code) the last image is cleared and the "Error" toast says why, so Save can
// never write the code of another text.
class ToolQRCodeManager final : public QObject {
    Q_OBJECT
public:
    enum class CorrectionLevel { low, medium, quality, high };
    static const QList<CorrectionLevel>& allCorrectionLevels();
    // "L", "M", "Q", "H".
    static QString rawValue(CorrectionLevel level);
    static std::optional<CorrectionLevel> correctionLevel(const QString& rawValue);
    // "Low", "Medium", "Quality", "High".
    static QString title(CorrectionLevel level);

    static constexpr qint64 minimumScale = 1;
    static constexpr qint64 maximumScale = 10;
    // Pixels per module at scale 1; the image is drawn at this times the scale.
    static constexpr int pixelsPerModule = 10;
    // Light modules around the code.
    static constexpr int quietZone = 4;

    static ToolQRCodeManager& shared();
    explicit ToolQRCodeManager(QObject* parent = nullptr);

    const QString& input() const { return m_input; }
    void setInput(const QString& input);
    CorrectionLevel correctionLevel() const { return m_correctionLevel; }
    void setCorrectionLevel(CorrectionLevel level);
    const QColor& color() const { return m_color; }
    void setColor(const QColor& color);
    qint64 scale() const { return m_scale; }
    // Kept between minimumScale and maximumScale.
    void setScale(qint64 scale);
    // The last image made; null when there is none.
    const QImage& image() const { return m_image; }

    // Makes the image of the current text and options.
    void generate();
    // Saves the last image through the file saver as "qrcode.png"; nothing without one.
    void save();

    // The QR code of the UTF-8 bytes of `text`: dark modules in `color` (its opacity kept), light
    // modules and the quiet zone transparent, each module a square of 10 × `scale` pixels.
    // Nothing, with the reason in `error`, for an empty text or one too long for a QR code.
    struct Rendered {
        QImage image;
        QString error;
    };
    static Rendered render(const QString& text, CorrectionLevel level, const QColor& color, qint64 scale);

signals:
    void inputChanged(const QString& input);
    void optionsChanged();
    void imageChanged();

private:
    QString m_input;
    QImage m_image;
    CorrectionLevel m_correctionLevel = CorrectionLevel::medium;
    QColor m_color = QColor(0, 0, 0, 255);
    qint64 m_scale = 1;
};

} // namespace brindlet
