#pragma once

#include "ui-kit/desktop/Pasteboard.h"

#include <QString>

#include <optional>

namespace plimsworth {

// The one way copy and paste buttons reach the system clipboard. Every access runs on the GUI
// thread (the only thread allowed to touch the clipboard), one after another, so a copy and a
// paste never interleave and a paste that starts after a copy has returned reads the copied
// text. Any thread may call; a call from another thread waits until the GUI thread has run it,
// so never call from a thread the GUI thread is waiting for.
//
//   CopyService::shared().copy(text);
//   if (const std::optional<QString> text = CopyService::shared().paste()) { ... }
class CopyService {
public:
    explicit CopyService(Pasteboard pasteboard = Pasteboard::general());
    static CopyService& shared();

    // Clears the clipboard, then puts `text` on it as plain text; the empty text too.
    void copy(const QString& text);
    // The clipboard's plain text, or nothing when it holds none.
    std::optional<QString> paste();

private:
    Pasteboard m_pasteboard;
};

} // namespace plimsworth
