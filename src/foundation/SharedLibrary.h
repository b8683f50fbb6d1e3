#pragma once

// A shared library opened by name when first needed rather than listed among the program's
// dependencies, so that a start that never uses it does not map and relocate it.
//
//   SharedLibrary library("libexample.so.1");
//   if (!library.isLoaded()) { report(library.failure()); }
//   int (*entry)(int) = nullptr;
//   if (!library.resolve("example_entry", entry)) { report(library.failure()); }
//
// A loaded library is never closed: what it handed out may live until the process ends.

#include <QString>

#include <atomic>

namespace plimsworth {

class SharedLibrary {
public:
    // Opens `fileName` (a shared object name, looked up the way the dynamic linker does).
    explicit SharedLibrary(const char* fileName);

    bool isLoaded() const { return m_handle != nullptr; }
    const char* fileName() const { return m_fileName; }
    // Why the library or the last entry point asked for could not be had ("" while all went well).
    const QString& failure() const { return m_failure; }

    // "The <what> (<file name>) cannot be loaded: <failure>", written once to the standard error
    // too, for a library the program goes on without.
    QString reportFailure(const QString& what) const;

    // Points `into` at the entry point `symbol`; false (and `into` null) when it is missing.
    template <typename Function> bool resolve(const char* symbol, Function& into)
    {
        into = reinterpret_cast<Function>(address(symbol));
        return into != nullptr;
    }

private:
    void* address(const char* symbol);

    const char* m_fileName;
    void* m_handle = nullptr;
    QString m_failure;
};

// The table of functions of a library opened on first use: shared() has `Table::open()` fill it
// once, from whichever thread asks first; isLoaded() says whether that happened in this process.
//
//   struct ExampleLibrary : OpenedOnFirstUse<ExampleLibrary> {
//       int (*example_entry)(int) = nullptr;
//       static ExampleLibrary open();
//   };
template <typename Table> class OpenedOnFirstUse {
public:
    static const Table& shared()
    {
        static const Table table = openOnce();
        return table;
    }
    static bool isLoaded() { return s_opened; }

private:
    static Table openOnce()
    {
        Table opened = Table::open();
        s_opened = true;
        return opened;
    }

    static inline std::atomic_bool s_opened { false };
};

} // namespace plimsworth
