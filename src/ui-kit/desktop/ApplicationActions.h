#pragma once

namespace plimsworth {

// Actions on the application's key (active) window.
struct ApplicationActions {
    // On the next main-queue turn, takes the keyboard focus away from the active window's
    // focused widget (ending any text editing). Nothing happens without an active window.
    static void endEditing();
    // Asks the focused widget and then its ancestors, in turn, to run a toggleSidebar() slot;
    // the first one that has it runs it. Nothing happens when none has it.
    static void toggleSidebar();
};

} // namespace plimsworth
