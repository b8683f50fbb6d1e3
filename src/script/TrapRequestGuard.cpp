#include "script/TrapRequestGuard.h"

#include "script/ScriptEngineLibrary.h"

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>

// The engine's entry, defined here under the engine's own (mangled) name:
// JSC::VMTraps::requestThreadStopIfNeeded(unsigned event), called with the engine's VMTraps.
extern "C" __attribute__((visibility("default"))) void brindletRequestThreadStopIfNeeded(
    void* traps, unsigned event) __asm__("_ZN3JSC7VMTraps25requestThreadStopIfNeededEj");

namespace brindlet::detail {

namespace {

using Request = void (*)(void* traps, unsigned event);
using LockMember = void (*)(void* lock);

// The opening of the engine's own function in the build the guard knows. It reads the layout the
// guard relies on: the request lock is the WTF::Lock byte 4 bytes into the box that offset 0x10 of
// VMTraps points at, the pending events are the word at offset 0 and "stop requested" is the byte at
// offset 0xb. It holds no address of the build, so any build of the same code matches.
constexpr unsigned char knownOpening[] = { 0x55, 0x41, 0x57, 0x41, 0x56, 0x41, 0x54, 0x53, 0x48, 0x83, 0xec, 0x50, 0x64,
    0x48, 0x8b, 0x04, 0x25, 0x28, 0x00, 0x00, 0x00, 0x48, 0x89, 0x44, 0x24, 0x48, 0x48, 0x8b, 0x4f, 0x10, 0x48, 0x85,
    0xc9, 0x0f, 0x84, 0x6c, 0x01, 0x00, 0x00, 0x89, 0xf5, 0x48, 0x89, 0xfb, 0x48, 0x8d, 0x79, 0x04, 0x48, 0x89, 0x7c,
    0x24, 0x38, 0xc6, 0x44, 0x24, 0x40, 0x01, 0xb2, 0x01, 0x31, 0xc0, 0xf0, 0x0f, 0xb0, 0x51, 0x04, 0x0f, 0x85, 0x67,
    0x01, 0x00, 0x00, 0x8b, 0x0b, 0x0f, 0xb6, 0x43, 0x0b, 0xf6, 0xc1, 0x0f, 0x0f, 0x84, 0x00, 0x01, 0x00, 0x00, 0x84,
    0xc0, 0x0f, 0x85, 0xfc, 0x00, 0x00, 0x00 };
constexpr std::size_t lockBoxOffset = 0x10;
constexpr std::size_t lockOffsetInBox = 4;
constexpr std::size_t stopRequestedOffset = 0xb;

// The engine's request function and the slow paths of its lock, looked up in the loaded engine.
struct EngineRequest {
    Request request = nullptr;
    LockMember lockSlow = nullptr;
    LockMember unlockSlow = nullptr;
    bool recognised = false;
};

EngineRequest findEngineRequest()
{
    EngineRequest found;
    void* library = ::dlopen(ScriptEngineLibrary::fileName().toUtf8().constData(), RTLD_NOW | RTLD_LOCAL | RTLD_NOLOAD);
    if (library == nullptr) {
        return found;
    }
    found.request = reinterpret_cast<Request>(::dlsym(library, "_ZN3JSC7VMTraps25requestThreadStopIfNeededEj"));
    found.lockSlow = reinterpret_cast<LockMember>(::dlsym(library, "_ZN3WTF4Lock8lockSlowEv"));
    found.unlockSlow = reinterpret_cast<LockMember>(::dlsym(library, "_ZN3WTF4Lock10unlockSlowEv"));
    found.recognised = found.request != nullptr && found.lockSlow != nullptr && found.unlockSlow != nullptr
        && std::memcmp(reinterpret_cast<const void*>(found.request), knownOpening, sizeof knownOpening) == 0;
    // The engine stays loaded: whoever loaded it holds it for the process.
    ::dlclose(library);
    return found;
}

const EngineRequest& engineRequest()
{
    static const EngineRequest found = findEngineRequest();
    return found;
}

// The engine's request lock, taken the way the engine takes it.
class EngineLock {
public:
    EngineLock(const EngineRequest& engine, std::uint8_t* byte)
        : m_engine(engine)
        , m_byte(byte)
    {
        std::uint8_t free = 0;
        if (!std::atomic_ref<std::uint8_t>(*m_byte).compare_exchange_strong(free, 1, std::memory_order_acquire)) {
            m_engine.lockSlow(m_byte);
        }
    }
    ~EngineLock()
    {
        std::uint8_t held = 1;
        if (!std::atomic_ref<std::uint8_t>(*m_byte).compare_exchange_strong(held, 0, std::memory_order_release)) {
            m_engine.unlockSlow(m_byte);
        }
    }
    EngineLock(const EngineLock&) = delete;
    EngineLock& operator=(const EngineLock&) = delete;

private:
    const EngineRequest& m_engine;
    std::uint8_t* m_byte;
};

bool stopAlreadyRequested(const EngineRequest& engine, void* traps)
{
    auto* bytes = static_cast<std::uint8_t*>(traps);
    auto* box = *reinterpret_cast<std::uint8_t**>(bytes + lockBoxOffset);
    if (box == nullptr) {
        return false; // the engine's own function reports that
    }
    const EngineLock lock(engine, box + lockOffsetInBox);
    return std::atomic_ref<std::uint8_t>(bytes[stopRequestedOffset]).load(std::memory_order_relaxed) != 0;
}

} // namespace

bool TrapRequestGuard::applies()
{
    ScriptEngineLibrary::shared(); // the guard looks at the loaded engine
    return engineRequest().recognised;
}

bool TrapRequestGuard::requestsAreSafe()
{
    ScriptEngineLibrary::shared();
    return engineRequest().recognised || engineRequest().request == nullptr;
}

} // namespace brindlet::detail

void brindletRequestThreadStopIfNeeded(void* traps, unsigned event)
{
    using namespace brindlet::detail;
    const EngineRequest& engine = engineRequest();
    if (engine.request == nullptr) {
        // Called by an engine the program cannot find again: nothing can record the request.
        std::fputs("brindlet: the script engine's stop request has no engine to go to\n", stderr);
        std::abort();
    }
    if (engine.recognised && stopAlreadyRequested(engine, traps)) {
        return;
    }
    engine.request(traps, event);
}
