/*
 * Gives UnwrapError its fixed text, with the apostrophe spelled as UTF-8 bytes.
 */
#include "foundation/OptionalHelpers.h"

namespace plimsworth {

const char* UnwrapError::what() const noexcept
{
    return "The operation couldn\xe2\x80\x99t be completed. ( error 0.)";
}

} // namespace plimsworth
