/*
 * Stores the policy first, then hands it to `apply`, then signals, so a listener finds both done.
 * The dock rule only ever switches to accessory; going back to regular takes a direct setPolicy
 * call.
 */
#include "app/ActivationPolicy.h"

namespace brindlet {

ActivationPolicy& ActivationPolicy::shared()
{
    static ActivationPolicy* instance = new ActivationPolicy;
    return *instance;
}

ActivationPolicy::ActivationPolicy(QObject* parent)
    : QObject(parent)
{
}

void ActivationPolicy::setPolicy(Policy policy)
{
    const bool changed = policy != m_policy;
    m_policy = policy;
    if (apply) {
        apply(policy);
    }
    if (changed) {
        emit policyChanged(policy);
    }
}

bool ActivationPolicy::applyDockRule(bool hasStatusItem, bool hideDock)
{
    if (hasStatusItem && hideDock) {
        setPolicy(Policy::accessory);
        return true;
    }
    return false;
}

} // namespace brindlet
