/*
 * Maps the application's appearance, read afresh on each call, to an editor scheme.
 */
#include "editors/web/EditorColorScheme.h"

#include "ui-kit/Appearance.h"

namespace brindlet {

ColorScheme currentColorScheme()
{
    return plimsworth::Appearance::shared().isDark() ? ColorScheme::dark : ColorScheme::light;
}

} // namespace brindlet
