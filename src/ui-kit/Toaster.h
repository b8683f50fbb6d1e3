#pragma once

#include "foundation/Debouncer.h"
#include "ui-kit/Color.h"
#include "ui-kit/Image.h"

#include <QObject>
#include <QString>

#include <optional>
#include <variant>

namespace plimsworth {

// Holds the one short message (toast) shown over a window's content: a banner or a progress
// indicator. Showing replaces the toast on screen; every toast is cleared 3.0 s after the most
// recent show. ToasterView shows it.
class Toaster : public QObject {
    Q_OBJECT
public:
    struct Banner {
        QString title;
        std::optional<QString> subtitle;
        std::optional<Image> image;
        // The tint of the image.
        Color color = Color::accentColor();
        // Where the banner sits in the toaster's area.
        Qt::Alignment alignment = Qt::AlignTop | Qt::AlignHCenter;
        bool operator==(const Banner&) const = default;
    };
    struct Progress {
        std::optional<QString> title;
        bool operator==(const Progress&) const = default;
    };
    using Toast = std::variant<Banner, Progress>;

    explicit Toaster(QObject* parent = nullptr);
    // The application's shared toaster.
    static Toaster& shared();

    // The toast on screen; absent when nothing is shown.
    const std::optional<Toast>& toast() const { return m_toast; }

    // Sets `toast` on a later turn of the main queue and restarts the 3.0 s clear.
    void show(const Toast& toast);

    const Debouncer& debouncer() const { return m_debouncer; }

signals:
    void toastChanged();

private:
    void setToast(std::optional<Toast> toast);

    std::optional<Toast> m_toast;
    Debouncer m_debouncer { 3.0 };
};

} // namespace plimsworth
