// The QR Code tool in a process whose QR code library cannot be found (this program looks for a
// file that does not exist): Generate says so, the process goes on.
#include "tools/image/QRCodeLibrary.h"
#include "tools/image/ToolQRCodeManager.h"
#include "ui-kit/Toaster.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

using namespace brindlet;

TEST(QRCodeWithoutLibrary, GenerateSaysTheLibraryIsMissing)
{
    plimsworth::ScopedVirtualScheduler scheduler;
    ToolQRCodeManager manager;
    manager.setInput(QStringLiteral("hello"));
    manager.generate();
    EXPECT_TRUE(manager.image().isNull());

    testsupport::drainMainQueue();
    const auto& toast = plimsworth::Toaster::shared().toast();
    ASSERT_TRUE(toast.has_value());
    const auto* shown = std::get_if<plimsworth::Toaster::Banner>(&*toast);
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->title, QStringLiteral("Error"));
    const QString message = shown->subtitle.value_or(QString());
    EXPECT_TRUE(
        message.startsWith(QStringLiteral("The QR code library (libbrindlet-absent-qrencode.so.4) cannot be loaded:")))
        << message.toStdString();
    EXPECT_FALSE(detail::QRCodeLibrary::shared().isAvailable());
}
