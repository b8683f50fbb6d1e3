#pragma once

#include <QString>

namespace brindlet {

// How web views are drawn. Each web view is a Qt Quick scene inside a widget; by default that
// scene is drawn with OpenGL. Without a hardware OpenGL driver (a software rasteriser such as
// llvmpipe, as under Xvfb, in many virtual machines and remote desktops) every frame of a page
// is then drawn on the CPU through an emulated GPU and read back, and the main thread waits for
// it: typing in an editor falls seconds behind, and with it every message the page posts. On
// such systems the scene is drawn with Qt Quick's software renderer and the web engine draws
// without a GPU, which costs a fraction of that.
class WebRendering {
public:
    // Decides once, before the first web view exists (WebEngine does when it loads): whether
    // the scene is drawn in software (and then tells the web engine to draw without a GPU). An
    // explicit choice in the environment (QT_QUICK_BACKEND, QSG_RHI_BACKEND) is left alone.
    static bool choose();

    // Whether `renderer` (the GL_RENDERER text of a driver) names a software rasteriser.
    static bool isSoftwareRenderer(const QString& renderer);
    // The GL_RENDERER text of the default OpenGL driver; empty when there is none.
    static QString openGLRenderer();
};

} // namespace brindlet
