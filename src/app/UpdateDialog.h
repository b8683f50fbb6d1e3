#pragma once

#include "app/UpdateService.h"

class QMessageBox;
class QWidget;

namespace brindlet {

// The dialog that tells the user what a check for updates found. When a newer version exists
// and the feed names its release page, "Open Release Page" opens it in the browser.
class UpdateDialog {
public:
    static constexpr const char* openReleasePageTitle = "Open Release Page";

    // A new dialog for `result` (deleted when closed); not shown yet.
    static QMessageBox* make(const UpdateCheckResult& result, QWidget* parent = nullptr);
    // Shows a new dialog for `result`, in front of the other windows.
    static void present(const UpdateCheckResult& result);
};

} // namespace brindlet
