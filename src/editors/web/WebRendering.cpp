/*
 * Reads the name of the default OpenGL driver, looks it up among known software rasterisers and
 * settles once per process how web views are drawn. The choice reaches the web engine through its
 * flags in the environment, so choose() has to run before the first profile is made.
 */
#include "editors/web/WebRendering.h"

#include <QGuiApplication>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLFunctions>

namespace brindlet {

bool WebRendering::isSoftwareRenderer(const QString& renderer)
{
    if (renderer.trimmed().isEmpty()) {
        return true; // no OpenGL at all
    }
    for (const char* name : { "llvmpipe", "softpipe", "swrast", "software rasterizer", "lavapipe", "swiftshader" }) {
        if (renderer.contains(QLatin1String(name), Qt::CaseInsensitive)) {
            return true;
        }
    }
    return false;
}

QString WebRendering::openGLRenderer()
{
    if (QGuiApplication::instance() == nullptr) {
        return {};
    }
    QOpenGLContext context;
    if (!context.create()) {
        return {};
    }
    QOffscreenSurface surface;
    surface.setFormat(context.format());
    surface.create();
    if (!surface.isValid() || !context.makeCurrent(&surface)) {
        return {};
    }
    const auto* text = reinterpret_cast<const char*>(context.functions()->glGetString(GL_RENDERER));
    // The text belongs to the driver, so it is copied while the context is still current.
    QString renderer = text != nullptr ? QString::fromLatin1(text) : QString();
    context.doneCurrent();
    return renderer;
}

bool WebRendering::choose()
{
    static const bool software = [] {
        if (qEnvironmentVariableIsSet("QT_QUICK_BACKEND") || qEnvironmentVariableIsSet("QSG_RHI_BACKEND")) {
            return false;
        }
        if (!isSoftwareRenderer(openGLRenderer())) {
            return false;
        }
        // Read when the web engine starts, which is at the first profile.
        const QByteArray flags = qgetenv("QTWEBENGINE_CHROMIUM_FLAGS");
        // With no flags set, the trim removes the leading blank and leaves "--disable-gpu"; with
        // "--foo" the result is "--foo --disable-gpu".
        if (!flags.contains("--disable-gpu")) {
            qputenv("QTWEBENGINE_CHROMIUM_FLAGS", (flags + " --disable-gpu").trimmed());
        }
        return true;
    }();
    return software;
}

} // namespace brindlet
