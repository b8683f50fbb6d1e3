#pragma once

#include "ui-kit/desktop/AXUIElement.h"
#include "ui-kit/desktop/AccessibilityBus.h"

#include <QDeadlineTimer>
#include <QHash>

#include <chrono>
#include <memory>
#include <optional>

struct _AtspiAccessible;

namespace plimsworth {

class X11TopLevelWindow;

// The accessibility interface over the Linux accessibility bus (AT-SPI): other applications'
// windows and controls, as their toolkits publish them (GTK and Qt do while the bus runs).
//
// The bus is looked for on first use (see AccessibilityBus.h) and again on later calls until it
// is found; the accessibility library is started only once the bus answers, and it stays bound
// to that bus for the rest of the process. Without a bus every call answers `apiDisabled`.
// Each call of the interface ends within `callLimit`, finding the bus included: every message
// it sends waits only for what is left of that time.
//
// Elements are kept by handle for the back end's lifetime; the same element always gets the same
// handle. An application asked for by process id before it is on the bus is looked up again on
// each use.
//
// Attributes: "AXParent", "AXRole" (mapped role names, see AccessibilityNames.h; an
// application's children are "AXWindow"),
// "AXRoleDescription", "AXTitle" (the name), "AXDescription", "AXValue" (a checked state as 0 or
// 1, a number of the value interface, or the text), "AXChildren", "AXWindows" (of an
// application), "AXFocused", "AXEnabled", "AXPosition" and "AXSize" (screen coordinates).
// Settable: "AXValue" (text or number, where the element allows), "AXFocused" (to true),
// "AXPosition" and "AXSize". The last two go through the element's component; for a top-level
// window whose toolkit refuses, through the X window manager (on X11 only).
// Actions: "AXPress" (the element's click, press, activate or toggle), "AXRaise" (the element's
// raise, or the top-level window raised through X11), any other name among the element's own.
class AtspiAccessibilityBackend final : public AccessibilityBackend,
                                        public std::enable_shared_from_this<AtspiAccessibilityBackend> {
public:
    static constexpr std::chrono::milliseconds callLimit { 900 };

    explicit AtspiAccessibilityBackend(AccessibilityBusPlaces places = AccessibilityBusPlaces::fromEnvironment());
    ~AtspiAccessibilityBackend() override;
    AtspiAccessibilityBackend(const AtspiAccessibilityBackend&) = delete;
    AtspiAccessibilityBackend& operator=(const AtspiAccessibilityBackend&) = delete;

    quint64 systemWideHandle() override;
    quint64 applicationHandle(pid_t pid) override;
    AXError elementAtPosition(quint64 root, float x, float y, quint64& element) override;
    AXError copyAttributeValue(quint64 element, const QString& attribute, QVariant& value) override;
    AXError copyAttributeValues(
        quint64 element, const QString& attribute, qsizetype index, qsizetype maxValues, QVariantList& values) override;
    AXError setAttributeValue(quint64 element, const QString& attribute, const QVariant& value) override;
    AXError isAttributeSettable(quint64 element, const QString& attribute, bool& settable) override;
    AXError performAction(quint64 element, const QString& action) override;
    AXError pid(quint64 element, pid_t& pid) override;

private:
    using Accessible = _AtspiAccessible;
    struct Entry {
        Accessible* accessible = nullptr; // owned reference; null while an application is awaited
        pid_t pid = 0; // the awaited application's process
    };
    // Starts the time one call of the interface may take.
    void startCall();
    // Starts a call on an element: the element when the bus is there and it is known.
    AXError begin(quint64 handle, Accessible*& accessible);
    bool connected();
    // Lets one more message go out when the call has time left, bounding its wait.
    bool canSend() const;
    AXError reach(quint64 handle, Accessible*& accessible);
    quint64 adopt(Accessible* reference);
    QVariant elementValue(quint64 handle);
    Accessible* findApplication(pid_t pid);
    std::optional<QVariant> readAttribute(Accessible* accessible, const QString& attribute);
    std::optional<QVariant> readValue(Accessible* accessible);
    std::optional<QVariantList> childElements(Accessible* accessible, qsizetype from, qsizetype count);
    bool writeGeometry(Accessible* accessible, const QString& attribute, const AXValue& box);
    bool writeValue(Accessible* accessible, const QVariant& value);
    std::optional<bool> geometrySettable(Accessible* accessible);
    std::optional<bool> valueSettable(Accessible* accessible);
    bool isTopLevelWindow(Accessible* accessible);
    std::optional<X11TopLevelWindow> x11Window(Accessible* accessible);
    quint64 deepestAt(Accessible* root, int x, int y);

    AccessibilityBusPlaces m_places;
    QHash<quint64, Entry> m_entries;
    QHash<Accessible*, quint64> m_handles;
    QHash<pid_t, quint64> m_applications;
    quint64 m_nextHandle = 2; // 1 is the desktop
    QDeadlineTimer m_deadline;
};

} // namespace plimsworth
