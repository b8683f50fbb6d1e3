#pragma once

#include <JavaScriptCore/JavaScript.h>

#include <QList>
#include <QString>

#include <memory>
#include <optional>

namespace brindlet {

namespace detail {
struct JSContextCore;
}

// One JavaScript value of a JSContext (see JSContext.h for a usage example).
//
// The value is protected from the garbage collector for as long as this object (or a copy of it)
// lives, and it keeps its context alive, so it may be stored and used across calls. A default
// constructed JSValue holds no value at all ("nothing"), which is not the same as undefined.
//
// Property lookups and calls behave like script code: looking up a member of undefined or null,
// and calling something that is not a function, report a TypeError to the context's exception
// handler and give undefined. Any exception thrown by the script is reported the same way.
class JSValue {
public:
    JSValue() = default;
    JSValue(const JSValue& other);
    JSValue(JSValue&& other) noexcept;
    JSValue& operator=(const JSValue& other);
    JSValue& operator=(JSValue&& other) noexcept;
    ~JSValue();

    // Whether this holds a value (of any type, undefined included).
    bool isValid() const { return m_value != nullptr; }

    bool isUndefined() const;
    bool isNull() const;
    bool isBoolean() const;
    bool isNumber() const;
    bool isString() const;
    bool isObject() const;
    bool isArray() const;
    bool isFunction() const;

    // The value's string form, as String(value) gives it ("undefined", "1,2", "[object Object]").
    // Empty when there is no value or the conversion throws (the exception is reported).
    std::optional<QString> toString() const;
    double toNumber() const;
    bool toBool() const;

    // The member `name` (value[name]).
    JSValue property(const QString& name) const;
    // The element at `index` (value[index]).
    JSValue property(unsigned index) const;
    // Sets value[name]; false when that threw or this is not an object.
    bool setProperty(const QString& name, const JSValue& value) const;

    // Calls this function with `arguments` (the global object is `this`).
    JSValue call(const QList<JSValue>& arguments = {}) const;
    // Calls the member `name` of this object with the object as `this`.
    JSValue invokeMethod(const QString& name, const QList<JSValue>& arguments = {}) const;

    // The elements of an array-like value (its `length` and indexed members); empty otherwise.
    QList<JSValue> toList() const;

    // The engine's handles, valid while this object lives (for calls the wrapper does not offer).
    JSContextRef contextRef() const;
    JSValueRef valueRef() const { return m_value; }

private:
    friend class JSContext;
    friend struct detail::JSContextCore;
    JSValue(std::shared_ptr<detail::JSContextCore> core, JSValueRef value);

    std::shared_ptr<detail::JSContextCore> m_core;
    JSValueRef m_value = nullptr;
};

} // namespace brindlet
