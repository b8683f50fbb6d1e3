#pragma once

// Internal to the script layer: a guard around the script engine's request to stop a running
// script, which the engine makes on its timer thread when a context's time limit ticks.
//
// The installed engine (WebKitGTK 2.50) sets the request's event bit before it takes its lock to
// record the request. The script's thread, already handling an earlier tick, can take that bit in
// between; the timer thread then finds no event pending but a stop still recorded as requested
// (until the script's thread finishes handling), and ends the process on an assertion. Later
// engines set the bit under the lock.
//
// The program defines the engine's entry for that request (the engine calls it through its symbol
// table, so the program's definition is the one called; see cmake/ScriptEngineLibrary.cmake). When a
// stop is already requested it does nothing, under the engine's lock: the engine does nothing then
// either, except abort in the case above, where the script's thread has the event in hand. Otherwise
// it hands the request to the engine's own function. It steps in only for an engine whose code
// it recognises (the layout it reads); any other engine's function is called as it is.

namespace brindlet::detail {

struct TrapRequestGuard {
    // Whether the engine (loaded now if it is not yet) is one the guard recognises.
    static bool applies();
    // Whether the engine's request cannot race: it is guarded, or the engine has no racy request
    // (later engines record it under their lock). The script's thread polling for requests (see
    // pollForStopRequests) takes events sooner, which is when the race shows.
    static bool requestsAreSafe();
};

} // namespace brindlet::detail
