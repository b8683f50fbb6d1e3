// The QR code library is opened when the first code is made: a process that makes none never
// maps it.
#include "tools/image/QRCodeLibrary.h"
#include "tools/image/ToolQRCodeManager.h"

#include "support/MappedLibraries.h"

#include <gtest/gtest.h>

using namespace brindlet;

TEST(QRCodeLibrary, IsMappedOnlyOnceTheFirstCodeIsMade)
{
    EXPECT_FALSE(detail::QRCodeLibrary::isLoaded());
    EXPECT_FALSE(testsupport::isMapped("libqrencode")) << "the image tools link the QR code library";

    const auto rendered
        = ToolQRCodeManager::render(QStringLiteral("hello"), ToolQRCodeManager::CorrectionLevel::medium, Qt::black, 1);
    EXPECT_TRUE(rendered.error.isEmpty()) << rendered.error.toStdString();
    // Version 1 (21 modules) with a quiet zone on each side.
    EXPECT_EQ(rendered.image.width(), (21 + 2 * ToolQRCodeManager::quietZone) * ToolQRCodeManager::pixelsPerModule);
    EXPECT_TRUE(detail::QRCodeLibrary::isLoaded());
    EXPECT_TRUE(testsupport::isMapped(detail::QRCodeLibrary::fileName().toUtf8().constData()));
}
