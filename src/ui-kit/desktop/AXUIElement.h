#pragma once

#include "ui-kit/desktop/AXValue.h"

#include <QMetaType>
#include <QString>
#include <QVariant>
#include <QVariantList>

#include <sys/types.h>

#include <functional>
#include <memory>
#include <optional>

namespace plimsworth {

class AccessibilityBackend;

// The error codes of the accessibility interface.
enum class AXError : int {
    success = 0,
    failure = -25200,
    illegalArgument = -25201,
    invalidUIElement = -25202,
    cannotComplete = -25204,
    attributeUnsupported = -25205,
    actionUnsupported = -25206,
    notImplemented = -25208,
    apiDisabled = -25211,
    noValue = -25212,
};

// A reference to an element of some application's interface (a window, a button...), read and
// changed through the accessibility interface. Every operation turns the interface's errors into
// an absent or empty result, or does nothing; none throws.
//
// Attribute values are QVariants holding a bool (a Boolean), a number (qint64 or double), a
// QString, an AXUIElement, an AXValue or a QVariantList of them.
//
// The default back end reaches other applications through the Linux accessibility bus
// (AtspiAccessibilityBackend.h); where there is no bus it answers every call with `apiDisabled`,
// as the interface does for a process without the accessibility permission, so reads are absent
// or empty and writes do nothing.
class AXUIElement {
public:
    AXUIElement() = default;
    AXUIElement(std::shared_ptr<AccessibilityBackend> backend, quint64 handle);

    // The back end every new element uses; tests put their own in place, null puts the default
    // back in.
    static std::shared_ptr<AccessibilityBackend> backend();
    static void setBackend(std::shared_ptr<AccessibilityBackend> backend);

    static AXUIElement systemWide();
    static AXUIElement application(pid_t pid);
    // The element at a screen position as seen from `root`; absent on any error.
    static std::optional<AXUIElement> element(double x, double y, const AXUIElement& root);

    // The "AXParent" attribute.
    std::optional<AXUIElement> parent() const;
    // The attribute's value when it holds exactly `T`.
    template <typename T> std::optional<T> value(const QString& attribute) const
    {
        const std::optional<QVariant> raw = copyValue(attribute);
        if (!raw || raw->metaType() != QMetaType::fromType<T>()) {
            return std::nullopt;
        }
        return raw->value<T>();
    }
    // The attribute's value when it is a Boolean (a number is not).
    std::optional<bool> boolValue(const QString& attribute) const;
    // Up to 9999 elements of a list attribute; empty when the attribute holds anything else.
    QList<AXUIElement> elements(const QString& attribute) const;
    void set(const QString& attribute, const QVariant& value) const;
    void set(const QString& attribute, bool value) const;
    std::optional<bool> isSettable(const QString& attribute) const;
    void perform(const QString& action) const;
    // The owning process; 0 when it cannot be told (the process has ended, no permission...).
    pid_t pid() const;

    // "AXSize" and "AXPosition": absent when missing or not a boxed value, zero when boxed under
    // another kind. Setting an absent value sends nothing.
    std::optional<QSizeF> size() const;
    void setSize(const std::optional<QSizeF>& size) const;
    void modifySize(const std::function<void(std::optional<QSizeF>&)>& change) const;
    std::optional<QPointF> position() const;
    void setPosition(const std::optional<QPointF>& position) const;
    void modifyPosition(const std::function<void(std::optional<QPointF>&)>& change) const;

    quint64 handle() const { return m_handle; }
    bool operator==(const AXUIElement& other) const
    {
        return m_backend == other.m_backend && m_handle == other.m_handle;
    }

private:
    std::optional<QVariant> copyValue(const QString& attribute) const;
    template <typename T> std::optional<T> boxed(const QString& attribute) const;
    template <typename T> void setBoxed(const QString& attribute, const std::optional<T>& value) const;

    std::shared_ptr<AccessibilityBackend> m_backend;
    quint64 m_handle = 0;
};

// What the accessibility interface answers. Calls return the interface's error code and fill
// their out-values only on success.
class AccessibilityBackend {
public:
    virtual ~AccessibilityBackend() = default;
    virtual quint64 systemWideHandle() = 0;
    virtual quint64 applicationHandle(pid_t pid) = 0;
    virtual AXError elementAtPosition(quint64 root, float x, float y, quint64& element) = 0;
    virtual AXError copyAttributeValue(quint64 element, const QString& attribute, QVariant& value) = 0;
    virtual AXError copyAttributeValues(
        quint64 element, const QString& attribute, qsizetype index, qsizetype maxValues, QVariantList& values)
        = 0;
    virtual AXError setAttributeValue(quint64 element, const QString& attribute, const QVariant& value) = 0;
    virtual AXError isAttributeSettable(quint64 element, const QString& attribute, bool& settable) = 0;
    virtual AXError performAction(quint64 element, const QString& action) = 0;
    virtual AXError pid(quint64 element, pid_t& pid) = 0;
};

// The back end of a process without powers over other applications: every call is refused
// with `apiDisabled`.
class UnavailableAccessibilityBackend final : public AccessibilityBackend {
public:
    quint64 systemWideHandle() override { return 0; }
    quint64 applicationHandle(pid_t pid) override { return static_cast<quint64>(pid); }
    AXError elementAtPosition(quint64, float, float, quint64&) override { return AXError::apiDisabled; }
    AXError copyAttributeValue(quint64, const QString&, QVariant&) override { return AXError::apiDisabled; }
    AXError copyAttributeValues(quint64, const QString&, qsizetype, qsizetype, QVariantList&) override
    {
        return AXError::apiDisabled;
    }
    AXError setAttributeValue(quint64, const QString&, const QVariant&) override { return AXError::apiDisabled; }
    AXError isAttributeSettable(quint64, const QString&, bool&) override { return AXError::apiDisabled; }
    AXError performAction(quint64, const QString&) override { return AXError::apiDisabled; }
    AXError pid(quint64, pid_t&) override { return AXError::apiDisabled; }
};

} // namespace plimsworth

Q_DECLARE_METATYPE(plimsworth::AXUIElement)
