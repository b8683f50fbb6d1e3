/*
 * Wraps bare engine handles as C++ values that keep themselves and their context alive.
 * Construction protects a handle from the garbage collector and destruction gives that protection
 * back, both against the context in the shared core. Conversions, lookups and calls hand an
 * exception slot to the engine and pass what lands there to the core, which reports it; callers
 * then get a fallback such as undefined or an empty optional. Function calls go through one helper
 * that brackets the script with the core's beginRun() and endRun().
 */
#include "script/JSValue.h"

#include "script/JSContextCore.h"

#include <cmath>
#include <vector>

namespace brindlet {

using detail::engine;

// Keeps the rule the other methods rest on: m_core and m_value are both set or both null, so
// testing m_value alone is enough before using m_core.
JSValue::JSValue(std::shared_ptr<detail::JSContextCore> core, JSValueRef value)
    : m_core(std::move(core))
    , m_value(value)
{
    if (m_core == nullptr || m_value == nullptr) {
        m_core.reset();
        m_value = nullptr;
        return;
    }
    // The engine counts protections, so every copy takes its own here and gives back exactly one.
    engine().JSValueProtect(m_core->context, m_value);
}

JSValue::JSValue(const JSValue& other)
    : JSValue(other.m_core, other.m_value)
{
}

JSValue::JSValue(JSValue&& other) noexcept
    : m_core(std::move(other.m_core))
    , m_value(other.m_value)
{
    // With the handle cleared, the moved-from object's destructor gives nothing back; the one
    // protection now belongs to this object.
    other.m_value = nullptr;
}

JSValue& JSValue::operator=(const JSValue& other)
{
    // The copy takes its protection before the move assignment drops the old value's, and
    // self-assignment changes nothing.
    if (this != &other) {
        JSValue copy(other);
        *this = std::move(copy);
    }
    return *this;
}

JSValue& JSValue::operator=(JSValue&& other) noexcept
{
    if (this != &other) {
        // The old value must be unprotected before m_core is replaced, since replacing it may drop
        // the last reference to the old context.
        if (m_value != nullptr) {
            engine().JSValueUnprotect(m_core->context, m_value);
        }
        m_core = std::move(other.m_core);
        m_value = other.m_value;
        other.m_value = nullptr;
    }
    return *this;
}

JSValue::~JSValue()
{
    // The body runs before m_core is destroyed, so the context still exists when the value is
    // unprotected.
    if (m_value != nullptr) {
        engine().JSValueUnprotect(m_core->context, m_value);
    }
}

JSContextRef JSValue::contextRef() const
{
    return m_core != nullptr ? m_core->context : nullptr;
}

bool JSValue::isUndefined() const
{
    return m_value != nullptr && engine().JSValueIsUndefined(m_core->context, m_value);
}

bool JSValue::isNull() const
{
    return m_value != nullptr && engine().JSValueIsNull(m_core->context, m_value);
}

bool JSValue::isBoolean() const
{
    return m_value != nullptr && engine().JSValueIsBoolean(m_core->context, m_value);
}

bool JSValue::isNumber() const
{
    return m_value != nullptr && engine().JSValueIsNumber(m_core->context, m_value);
}

bool JSValue::isString() const
{
    return m_value != nullptr && engine().JSValueIsString(m_core->context, m_value);
}

bool JSValue::isObject() const
{
    return m_value != nullptr && engine().JSValueIsObject(m_core->context, m_value);
}

bool JSValue::isArray() const
{
    return m_value != nullptr && engine().JSValueIsArray(m_core->context, m_value);
}

bool JSValue::isFunction() const
{
    // Past this check the value is already an object, so the conversion below has nothing to throw
    // and needs no exception slot.
    if (!isObject()) {
        return false;
    }
    JSObjectRef object = engine().JSValueToObject(m_core->context, m_value, nullptr);
    return object != nullptr && engine().JSObjectIsFunction(m_core->context, object);
}

std::optional<QString> JSValue::toString() const
{
    if (m_value == nullptr) {
        return std::nullopt;
    }
    JSValueRef exception = nullptr;
    JSStringRef string = engine().JSValueToStringCopy(m_core->context, m_value, &exception);
    // A string returned alongside an exception is still owned here and has to be released before
    // leaving.
    if (m_core->reportIfThrown(exception) || string == nullptr) {
        if (string != nullptr) {
            engine().JSStringRelease(string);
        }
        return std::nullopt;
    }
    // The temporary adopts the string and releases it once the text has been converted.
    return detail::ScopedJSString(string).toQString();
}

double JSValue::toNumber() const
{
    if (m_value == nullptr) {
        // NaN stands for "no value", the same number undefined converts to.
        return std::nan("");
    }
    JSValueRef exception = nullptr;
    const double number = engine().JSValueToNumber(m_core->context, m_value, &exception);
    m_core->reportIfThrown(exception);
    return number;
}

bool JSValue::toBool() const
{
    // Truthiness runs no script code and cannot throw, so there is no exception to report.
    return m_value != nullptr && engine().JSValueToBoolean(m_core->context, m_value);
}

JSValue JSValue::property(const QString& name) const
{
    if (m_value == nullptr) {
        return {};
    }
    JSValueRef exception = nullptr;
    JSObjectRef object = engine().JSValueToObject(m_core->context, m_value, &exception);
    // Undefined and null throw in the conversion, while other primitives get a wrapper object:
    // property("length") of the string "abc" gives 3.
    if (m_core->reportIfThrown(exception) || object == nullptr) {
        return m_core->undefinedValue();
    }
    const detail::ScopedJSString key(name);
    JSValueRef result = engine().JSObjectGetProperty(m_core->context, object, key.get(), &exception);
    if (m_core->reportIfThrown(exception) || result == nullptr) {
        return m_core->undefinedValue();
    }
    return m_core->wrap(result);
}

JSValue JSValue::property(unsigned index) const
{
    if (m_value == nullptr) {
        return {};
    }
    JSValueRef exception = nullptr;
    JSObjectRef object = engine().JSValueToObject(m_core->context, m_value, &exception);
    if (m_core->reportIfThrown(exception) || object == nullptr) {
        return m_core->undefinedValue();
    }
    JSValueRef result = engine().JSObjectGetPropertyAtIndex(m_core->context, object, index, &exception);
    // The slot is still null when the lookup starts, because an exception from the conversion has
    // already returned above.
    if (m_core->reportIfThrown(exception) || result == nullptr) {
        return m_core->undefinedValue();
    }
    return m_core->wrap(result);
}

bool JSValue::setProperty(const QString& name, const JSValue& value) const
{
    // Primitives are refused here, unlike in property(), as a member set on their temporary
    // wrapper would be lost.
    if (!isObject()) {
        return false;
    }
    JSObjectRef object = engine().JSValueToObject(m_core->context, m_value, nullptr);
    const detail::ScopedJSString key(name);
    JSValueRef exception = nullptr;
    // A JSValue holding nothing has no handle to pass to the engine, so it is stored as undefined.
    JSValueRef stored = value.m_value != nullptr ? value.m_value : engine().JSValueMakeUndefined(m_core->context);
    engine().JSObjectSetProperty(m_core->context, object, key.get(), stored, kJSPropertyAttributeNone, &exception);
    return !m_core->reportIfThrown(exception);
}

namespace {

// Shared by call() and invokeMethod(). An undefined callee fails in the conversion with the
// engine's own error; a number such as 5 passes it and is then refused with a TypeError that
// starts with calleeName.
JSValue callFunction(const std::shared_ptr<detail::JSContextCore>& core, JSValueRef callee, JSObjectRef thisObject,
    const QList<JSValue>& arguments, const QString& calleeName)
{
    JSValueRef exception = nullptr;
    JSObjectRef function = engine().JSValueToObject(core->context, callee, &exception);
    if (core->reportIfThrown(exception) || function == nullptr) {
        return core->undefinedValue();
    }
    if (!engine().JSObjectIsFunction(core->context, function)) {
        core->reportTypeError(calleeName + QStringLiteral(" is not a function"));
        return core->undefinedValue();
    }
    // These are bare handles; the caller's argument list keeps the values protected until the call
    // is over.
    std::vector<JSValueRef> argv;
    argv.reserve(arguments.size());
    core->beginRun();
    for (const JSValue& argument : arguments) {
        argv.push_back(
            argument.valueRef() != nullptr ? argument.valueRef() : engine().JSValueMakeUndefined(core->context));
    }
    // A null thisObject makes the engine use the global object as `this`.
    JSValueRef result = engine().JSObjectCallAsFunction(
        core->context, function, thisObject, argv.size(), argv.empty() ? nullptr : argv.data(), &exception);
    // The engine finds the values on this stack, so the collection endRun() may start keeps them.
    // It comes before the exception handler, which may start runs of its own.
    core->endRun();
    if (core->reportIfThrown(exception) || result == nullptr) {
        return core->undefinedValue();
    }
    return core->wrap(result);
}

} // namespace

JSValue JSValue::call(const QList<JSValue>& arguments) const
{
    if (m_value == nullptr) {
        return {};
    }
    return callFunction(m_core, m_value, nullptr, arguments, QStringLiteral("value"));
}

JSValue JSValue::invokeMethod(const QString& name, const QList<JSValue>& arguments) const
{
    if (m_value == nullptr) {
        return {};
    }
    JSValueRef exception = nullptr;
    JSObjectRef object = engine().JSValueToObject(m_core->context, m_value, &exception);
    if (m_core->reportIfThrown(exception) || object == nullptr) {
        return m_core->undefinedValue();
    }
    // Held in a local so that the function stays protected while it runs.
    const JSValue member = property(name);
    return callFunction(m_core, member.m_value, object, arguments, name);
}

QList<JSValue> JSValue::toList() const
{
    QList<JSValue> elements;
    if (!isArray()) {
        return elements;
    }
    const double length = property(QStringLiteral("length")).toNumber();
    // Written as a negated comparison so that NaN, for which every comparison is false, also ends
    // here.
    if (!(length > 0)) {
        return elements;
    }
    const auto count = static_cast<unsigned>(length);
    elements.reserve(count);
    for (unsigned index = 0; index < count; ++index) {
        // A hole or an element whose getter throws is added as undefined, so positions match the
        // array: length 3 gives indexes 0, 1 and 2.
        elements.append(property(index));
    }
    return elements;
}

} // namespace brindlet
