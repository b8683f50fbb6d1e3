#include "foundation/Lifetime.h"

namespace plimsworth {

Lifetime::Lifetime()
    : m_context(std::make_unique<QObject>())
{
}

// Deleting the context deletes what watches for results on its behalf, and with them the
// deliveries they hold.
Lifetime::~Lifetime() = default;

} // namespace plimsworth
