/*
 * A handle to one accessible element, paired with the backend that issued it, with all reads and
 * writes passed on to that backend. The entry points take the current backend, while elements
 * found by position inherit their root's. Backend errors are not reported in detail: reads turn
 * them into an absent value, an empty list or 0, and writes drop them. Size and position travel
 * boxed in an AXValue, and the typed accessors unpack and pack it.
 */
#include "ui-kit/desktop/AXUIElement.h"

#include "ui-kit/desktop/AtspiAccessibilityBackend.h"

namespace plimsworth {

namespace {

const QString parentAttribute = QStringLiteral("AXParent");
const QString sizeAttribute = QStringLiteral("AXSize");
const QString positionAttribute = QStringLiteral("AXPosition");
// The most values one list read asks for; longer lists are cut there.
constexpr qsizetype maximumListValues = 9999;

// The default backend is made on first use. The reference lets setBackend() replace it in place.
std::shared_ptr<AccessibilityBackend>& currentBackend()
{
    static std::shared_ptr<AccessibilityBackend> backend = std::make_shared<AtspiAccessibilityBackend>();
    return backend;
}

} // namespace

AXUIElement::AXUIElement(std::shared_ptr<AccessibilityBackend> backend, quint64 handle)
    : m_backend(std::move(backend))
    , m_handle(handle)
{
}

std::shared_ptr<AccessibilityBackend> AXUIElement::backend()
{
    return currentBackend();
}

// Null brings back a newly made default backend. Existing elements keep the backend they were made
// with, so their handles stay meaningful.
void AXUIElement::setBackend(std::shared_ptr<AccessibilityBackend> backend)
{
    currentBackend() = backend ? std::move(backend) : std::make_shared<AtspiAccessibilityBackend>();
}

AXUIElement AXUIElement::systemWide()
{
    auto backend = currentBackend();
    // Fetched in its own statement, before the pointer is moved into the new element.
    const quint64 handle = backend->systemWideHandle();
    return AXUIElement(std::move(backend), handle);
}

AXUIElement AXUIElement::application(pid_t pid)
{
    auto backend = currentBackend();
    const quint64 handle = backend->applicationHandle(pid);
    return AXUIElement(std::move(backend), handle);
}

std::optional<AXUIElement> AXUIElement::element(double x, double y, const AXUIElement& root)
{
    if (!root.m_backend) {
        return std::nullopt;
    }
    quint64 found = 0;
    // The backend takes single precision, so the coordinates are narrowed here.
    if (root.m_backend->elementAtPosition(root.m_handle, static_cast<float>(x), static_cast<float>(y), found)
        != AXError::success) {
        return std::nullopt;
    }
    return AXUIElement(root.m_backend, found);
}

std::optional<QVariant> AXUIElement::copyValue(const QString& attribute) const
{
    QVariant value;
    if (!m_backend || m_backend->copyAttributeValue(m_handle, attribute, value) != AXError::success) {
        return std::nullopt;
    }
    return value;
}

std::optional<AXUIElement> AXUIElement::parent() const
{
    return value<AXUIElement>(parentAttribute);
}

std::optional<bool> AXUIElement::boolValue(const QString& attribute) const
{
    return value<bool>(attribute);
}

QList<AXUIElement> AXUIElement::elements(const QString& attribute) const
{
    QVariantList values;
    if (!m_backend) {
        return {};
    }
    // The error code says nothing the copied list does not: whatever came back is judged.
    m_backend->copyAttributeValues(m_handle, attribute, 0, maximumListValues, values);
    QList<AXUIElement> result;
    result.reserve(values.size());
    for (const QVariant& value : values) {
        // All or nothing: a single value of another type makes the whole result empty rather than
        // shortening it.
        if (value.metaType() != QMetaType::fromType<AXUIElement>()) {
            return {};
        }
        result.append(value.value<AXUIElement>());
    }
    return result;
}

void AXUIElement::set(const QString& attribute, const QVariant& value) const
{
    if (m_backend) {
        m_backend->setAttributeValue(m_handle, attribute, value);
    }
}

void AXUIElement::set(const QString& attribute, bool value) const
{
    set(attribute, QVariant(value));
}

// Absent means the question could not be answered, which differs from a plain false.
std::optional<bool> AXUIElement::isSettable(const QString& attribute) const
{
    bool settable = false;
    if (!m_backend || m_backend->isAttributeSettable(m_handle, attribute, settable) != AXError::success) {
        return std::nullopt;
    }
    return settable;
}

void AXUIElement::perform(const QString& action) const
{
    if (m_backend) {
        m_backend->performAction(m_handle, action);
    }
}

// 0 stands for an unknown process: no backend, or a failed query.
pid_t AXUIElement::pid() const
{
    pid_t pid = 0;
    if (!m_backend || m_backend->pid(m_handle, pid) != AXError::success) {
        return 0;
    }
    return pid;
}

// Meant for QSizeF and QPointF only, since any type other than QSizeF takes the point branch.
template <typename T> std::optional<T> AXUIElement::boxed(const QString& attribute) const
{
    const std::optional<AXValue> box = value<AXValue>(attribute);
    if (!box) {
        return std::nullopt;
    }
    // A value boxed under another kind reads as zero.
    if constexpr (std::is_same_v<T, QSizeF>) {
        return box->cgSize();
    } else {
        return box->cgPoint();
    }
}

template <typename T> void AXUIElement::setBoxed(const QString& attribute, const std::optional<T>& value) const
{
    // An absent value leaves the attribute as it is; it does not clear it.
    if (!value) {
        return;
    }
    const std::optional<AXValue> box = AXValue::make(*value, AXValue::kindOf<T>());
    if (!box) {
        return;
    }
    set(attribute, QVariant::fromValue(*box));
}

std::optional<QSizeF> AXUIElement::size() const
{
    return boxed<QSizeF>(sizeAttribute);
}

void AXUIElement::setSize(const std::optional<QSizeF>& size) const
{
    setBoxed(sizeAttribute, size);
}

// Reads, lets the callback edit, then writes: adding 10 to the width turns 300 by 200 into 310 by
// 200. The callback gets an empty optional when the size cannot be read, so it must check before
// using it, and it can reset the optional to prevent the write. The read and the write are
// separate backend calls, so a change made between them is overwritten.
void AXUIElement::modifySize(const std::function<void(std::optional<QSizeF>&)>& change) const
{
    std::optional<QSizeF> current = size();
    change(current);
    setSize(current);
}

std::optional<QPointF> AXUIElement::position() const
{
    return boxed<QPointF>(positionAttribute);
}

void AXUIElement::setPosition(const std::optional<QPointF>& position) const
{
    setBoxed(positionAttribute, position);
}

// Follows the same steps as modifySize(), with the same duty to check for an absent value.
void AXUIElement::modifyPosition(const std::function<void(std::optional<QPointF>&)>& change) const
{
    std::optional<QPointF> current = position();
    change(current);
    setPosition(current);
}

} // namespace plimsworth
