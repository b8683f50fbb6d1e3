#pragma once

#include <QObject>

#include <functional>

namespace brindlet {

// Whether the application shows itself in the taskbar and the window switcher.
//
// - regular: the main window appears in the taskbar and the window switcher (the default);
// - accessory: it does not (the window gets the skip-taskbar and skip-pager hints). The app then
//   lives in its tray item.
//
// The policy is application-wide state; how it reaches the windows is `apply`, which the shell
// sets to the desktop's hints (tests record it instead).
class ActivationPolicy : public QObject {
    Q_OBJECT
public:
    enum class Policy { regular, accessory };

    static ActivationPolicy& shared();
    explicit ActivationPolicy(QObject* parent = nullptr);

    Policy policy() const { return m_policy; }
    // Stores the policy and hands it to `apply` (every call, even when unchanged, so a window
    // shown since then gets it too).
    void setPolicy(Policy policy);

    // Puts the policy into effect on the application's windows.
    std::function<void(Policy)> apply;

    // The rule that runs at start-up and whenever the main window closes: accessory when the tray
    // item exists and the user asked to hide the app from the taskbar; otherwise unchanged.
    // Returns whether it switched.
    bool applyDockRule(bool hasStatusItem, bool hideDock);

signals:
    void policyChanged(brindlet::ActivationPolicy::Policy policy);

private:
    Policy m_policy = Policy::regular;
};

} // namespace brindlet
