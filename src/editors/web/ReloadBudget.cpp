/*
 * Allows three reloads in a window fixed at its first: after 0, 2 and 4 s, one at 9 s is refused
 * and one at 11 s starts afresh.
 */
#include "editors/web/ReloadBudget.h"

namespace brindlet {

bool ReloadBudget::spend()
{
    if (!m_sinceFirstRecent.isValid() || m_sinceFirstRecent.elapsed() > windowMs) {
        m_recent = 0;
        m_sinceFirstRecent.start();
    }
    if (m_recent >= maximumReloads) {
        return false;
    }
    m_recent += 1;
    return true;
}

} // namespace brindlet
