#include "script/JSContext.h"

#include "script/JSContextCore.h"

#include <QFile>
#include <QStringDecoder>
#include <algorithm>

#include <cstdio>
#include <vector>

namespace brindlet {

namespace detail {

ScopedJSString::ScopedJSString(const QString& text)
    : m_ref(engine().JSStringCreateWithCharacters(
        reinterpret_cast<const JSChar*>(text.utf16()), static_cast<size_t>(text.size())))
{
}

ScopedJSString::~ScopedJSString()
{
    if (m_ref != nullptr) {
        engine().JSStringRelease(m_ref);
    }
}

QString ScopedJSString::toQString() const
{
    if (m_ref == nullptr) {
        return {};
    }
    return QString(reinterpret_cast<const QChar*>(engine().JSStringGetCharactersPtr(m_ref)),
        static_cast<qsizetype>(engine().JSStringGetLength(m_ref)));
}

JSContextCore::JSContextCore()
    : group((pollForStopRequests(), engine().JSContextGroupCreate()))
    , context(engine().JSGlobalContextCreateInGroup(group, nullptr))
{
}

JSContextCore::~JSContextCore()
{
    if (lastException != nullptr) {
        engine().JSValueUnprotect(context, lastException);
    }
    engine().JSGlobalContextRelease(context);
    engine().JSContextGroupRelease(group);
}

void JSContextCore::report(JSValueRef exception)
{
    engine().JSValueProtect(context, exception);
    if (lastException != nullptr) {
        engine().JSValueUnprotect(context, lastException);
    }
    lastException = exception;
    if (handler && !inHandler) {
        // A copy: the handler may replace itself.
        const auto current = handler;
        inHandler = true;
        struct Reset {
            bool& flag;
            ~Reset() { flag = false; }
        } reset { inHandler };
        current(wrap(exception));
    }
}

void JSContextCore::reportTypeError(const QString& message)
{
    const ScopedJSString text(message);
    JSValueRef argument = engine().JSValueMakeString(context, text.get());
    JSValueRef exception = nullptr;
    JSObjectRef global = engine().JSContextGetGlobalObject(context);
    const ScopedJSString typeErrorName(QStringLiteral("TypeError"));
    JSValueRef constructor = engine().JSObjectGetProperty(context, global, typeErrorName.get(), &exception);
    JSObjectRef error = nullptr;
    if (exception == nullptr && constructor != nullptr && engine().JSValueIsObject(context, constructor)) {
        JSObjectRef constructorObject = engine().JSValueToObject(context, constructor, nullptr);
        if (constructorObject != nullptr && engine().JSObjectIsConstructor(context, constructorObject)) {
            error = engine().JSObjectCallAsConstructor(context, constructorObject, 1, &argument, &exception);
        }
    }
    if (error == nullptr) {
        // The script replaced TypeError: a plain Error still carries the message.
        error = engine().JSObjectMakeError(context, 1, &argument, nullptr);
    }
    report(error);
}

namespace {

// The private data of a native function object.
struct NativeFunctionData {
    std::weak_ptr<JSContextCore> core;
    JSContext::NativeFunction function;
};

JSValueRef callNativeFunction(JSContextRef ctx, JSObjectRef function, JSObjectRef, size_t argumentCount,
    const JSValueRef arguments[], JSValueRef* exception)
{
    auto* data = static_cast<NativeFunctionData*>(engine().JSObjectGetPrivate(function));
    const std::shared_ptr<JSContextCore> core = data != nullptr ? data->core.lock() : nullptr;
    if (core == nullptr || !data->function) {
        return engine().JSValueMakeUndefined(ctx);
    }
    QList<JSValue> values;
    values.reserve(static_cast<qsizetype>(argumentCount));
    for (size_t index = 0; index < argumentCount; ++index) {
        values.append(core->wrap(arguments[index]));
    }
    try {
        const JSValue result = data->function(values);
        return result.valueRef() != nullptr ? result.valueRef() : engine().JSValueMakeUndefined(ctx);
    } catch (...) {
        // C++ exceptions must not cross the engine: the script sees an Error instead.
        const ScopedJSString message(QStringLiteral("native function failed"));
        JSValueRef argument = engine().JSValueMakeString(ctx, message.get());
        *exception = engine().JSObjectMakeError(ctx, 1, &argument, nullptr);
        return engine().JSValueMakeUndefined(ctx);
    }
}

void finalizeNativeFunction(JSObjectRef object)
{
    delete static_cast<NativeFunctionData*>(engine().JSObjectGetPrivate(object));
}

JSClassRef nativeFunctionClass()
{
    static const JSClassRef jsClass = [] {
        JSClassDefinition definition {};
        definition.className = "NativeFunction";
        definition.callAsFunction = callNativeFunction;
        definition.finalize = finalizeNativeFunction;
        return engine().JSClassCreate(&definition);
    }();
    return jsClass;
}

} // namespace

} // namespace detail

using detail::engine;

JSContext::JSContext()
    : m_core(std::make_shared<detail::JSContextCore>())
{
    m_core->memoryLimit = defaultMemoryLimit;
    m_core->processCeiling = defaultProcessMemoryCeiling;
    setExecutionTimeLimit(defaultExecutionTimeLimit);
}

JSContext::~JSContext() = default;

JSGlobalContextRef JSContext::contextRef() const
{
    return m_core->context;
}

JSValue JSContext::evaluateScript(const QString& script, const QString& sourceUrl)
{
    const detail::ScopedJSString source(script);
    const detail::ScopedJSString url(sourceUrl);
    m_core->beginRun();
    JSValueRef exception = nullptr;
    JSValueRef result = engine().JSEvaluateScript(
        m_core->context, source.get(), nullptr, sourceUrl.isEmpty() ? nullptr : url.get(), 1, &exception);
    // The engine finds the values on this stack, so the collection endRun() may start keeps them.
    // It comes before the exception handler, which may start runs of its own.
    m_core->endRun();
    if (m_core->reportIfThrown(exception) || result == nullptr) {
        return m_core->undefinedValue();
    }
    return m_core->wrap(result);
}

bool JSContext::evaluateScriptFile(const QString& path)
{
    if (path.isEmpty()) {
        return false;
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return false;
    }
    const QByteArray data = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        return false;
    }
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString script = decoder.decode(data);
    if (decoder.hasError()) {
        return false;
    }
    evaluateScript(script, path);
    return true;
}

JSValue JSContext::globalObject() const
{
    return m_core->wrap(engine().JSContextGetGlobalObject(m_core->context));
}

JSValue JSContext::global(const QString& name) const
{
    return globalObject().property(name);
}

void JSContext::setGlobal(const QString& name, const JSValue& value)
{
    globalObject().setProperty(name, value);
}

void JSContext::setExceptionHandler(ExceptionHandler handler)
{
    m_core->handler = std::move(handler);
}

JSContext::ExceptionHandler JSContext::printingExceptionHandler()
{
    return [](const JSValue& exception) {
        if (!exception.isValid()) {
            return;
        }
        const QByteArray line = QStringLiteral("JS Exception: %1\n")
                                    .arg(exception.toString().value_or(QStringLiteral("undefined")))
                                    .toUtf8();
        std::fwrite(line.constData(), 1, static_cast<size_t>(line.size()), stdout);
        std::fflush(stdout);
    };
}

JSValue JSContext::exception() const
{
    return m_core->lastException != nullptr ? m_core->wrap(m_core->lastException) : JSValue();
}

void JSContext::clearException()
{
    if (m_core->lastException != nullptr) {
        engine().JSValueUnprotect(m_core->context, m_core->lastException);
        m_core->lastException = nullptr;
    }
}

bool JSContext::setExecutionTimeLimit(double seconds)
{
    return detail::setEngineExecutionTimeLimit(*m_core, seconds);
}

double JSContext::executionTimeLimit() const
{
    return m_core->timeLimit;
}

bool JSContext::didTimeOut() const
{
    return m_core->timedOut;
}

void JSContext::setMemoryLimit(qint64 bytes)
{
    m_core->memoryLimit = std::max<qint64>(0, bytes);
}

qint64 JSContext::memoryLimit() const
{
    return m_core->memoryLimit;
}

void JSContext::setProcessMemoryCeiling(qint64 bytes)
{
    m_core->processCeiling = std::max<qint64>(0, bytes);
}

qint64 JSContext::processMemoryCeiling() const
{
    return m_core->processCeiling;
}

bool JSContext::didExceedMemoryLimit() const
{
    return m_core->memoryExceeded;
}

JSContext::Stop JSContext::stop() const
{
    if (m_core->timedOut) {
        return Stop::timeLimit;
    }
    if (m_core->memoryExceeded) {
        return m_core->ceilingReached ? Stop::processMemoryCeiling : Stop::memoryLimit;
    }
    return Stop::none;
}

QString JSContext::stopReason() const
{
    const auto megabytes = [](qint64 bytes) { return QString::number(bytes / (1024 * 1024)); };
    switch (stop()) {
    case Stop::none:
        return {};
    case Stop::timeLimit:
        return QStringLiteral("ran longer than %1 s").arg(executionTimeLimit());
    case Stop::memoryLimit:
        return QStringLiteral("needed more than %1 MB of memory").arg(megabytes(memoryLimit()));
    case Stop::processMemoryCeiling:
        return QStringLiteral("took the program past %1 MB of memory").arg(megabytes(processMemoryCeiling()));
    }
    return {};
}

bool JSContext::supportsExecutionTimeLimit()
{
    return detail::engineHasExecutionTimeLimit();
}

JSValue JSContext::undefinedValue() const
{
    return m_core->undefinedValue();
}

JSValue JSContext::nullValue() const
{
    return m_core->wrap(engine().JSValueMakeNull(m_core->context));
}

JSValue JSContext::value(const QString& text) const
{
    const detail::ScopedJSString string(text);
    return m_core->wrap(engine().JSValueMakeString(m_core->context, string.get()));
}

JSValue JSContext::value(double number) const
{
    return m_core->wrap(engine().JSValueMakeNumber(m_core->context, number));
}

JSValue JSContext::value(bool flag) const
{
    return m_core->wrap(engine().JSValueMakeBoolean(m_core->context, flag));
}

JSValue JSContext::newObject() const
{
    return m_core->wrap(engine().JSObjectMake(m_core->context, nullptr, nullptr));
}

JSValue JSContext::newArray(const QList<JSValue>& elements) const
{
    std::vector<JSValueRef> refs;
    refs.reserve(elements.size());
    for (const JSValue& element : elements) {
        refs.push_back(
            element.valueRef() != nullptr ? element.valueRef() : engine().JSValueMakeUndefined(m_core->context));
    }
    JSValueRef exception = nullptr;
    JSObjectRef array
        = engine().JSObjectMakeArray(m_core->context, refs.size(), refs.empty() ? nullptr : refs.data(), &exception);
    if (m_core->reportIfThrown(exception) || array == nullptr) {
        return m_core->undefinedValue();
    }
    return m_core->wrap(array);
}

JSValue JSContext::newFunction(const QString& name, NativeFunction function) const
{
    auto* data = new detail::NativeFunctionData { m_core, std::move(function) };
    JSObjectRef object = engine().JSObjectMake(m_core->context, detail::nativeFunctionClass(), data);
    JSValue result = m_core->wrap(object);
    if (!name.isEmpty()) {
        const detail::ScopedJSString key(QStringLiteral("name"));
        const detail::ScopedJSString text(name);
        engine().JSObjectSetProperty(m_core->context, object, key.get(),
            engine().JSValueMakeString(m_core->context, text.get()),
            kJSPropertyAttributeReadOnly | kJSPropertyAttributeDontEnum, nullptr);
    }
    return result;
}

} // namespace brindlet
