#pragma once

#include "store/Snippet.h"

#include <QObject>
#include <QPointer>
#include <QWidget>

#include <memory>
#include <vector>

namespace brindlet {

// The controller of one snippet window outside the main window: it owns the window and watches
// it close, which releases the controller.
class SnippetWindowController : public QObject {
    Q_OBJECT
public:
    // Takes ownership of `window`.
    SnippetWindowController(plimsworth::ObjectRef<Snippet> snippet, QWidget* window);
    ~SnippetWindowController() override;

    const plimsworth::ObjectRef<Snippet>& snippet() const { return m_snippet; }
    QWidget* window() const { return m_window; }

    // The window is closing: the manager lets go of this controller.
    void windowWillClose();
    // After a new store container or a restored backup: the snippet is looked up again by id;
    // when it is gone the window closes.
    void lookUpSnippet();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    plimsworth::ObjectRef<Snippet> m_snippet;
    QPointer<QWidget> m_window;
};

// Keeps the controllers of the open standalone snippet windows alive.
//
//     StandaloneSnippetManager::shared().add(std::make_unique<SnippetWindowController>(snippet, window));
class StandaloneSnippetManager {
public:
    static StandaloneSnippetManager& shared();

    const std::vector<std::unique_ptr<SnippetWindowController>>& controllers() const { return m_controllers; }
    // Keeps `controller` until its window closes.
    SnippetWindowController* add(std::unique_ptr<SnippetWindowController> controller);
    // Lets go of `controller` (found by identity, so two windows of one snippet stay apart); it
    // is deleted on a later turn of the main queue. Nothing happens for an unknown controller.
    void remove(SnippetWindowController* controller);

private:
    std::vector<std::unique_ptr<SnippetWindowController>> m_controllers;
};

} // namespace brindlet
