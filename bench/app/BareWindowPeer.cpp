// The peer of the memory benchmark: a bare Qt window with the application's GL set-up (one
// OpenGL context shared by every surface) at the main window's size, and nothing else. It prints
// "shown" once its window is up, and runs until it is stopped.
#include <QApplication>
#include <QMainWindow>
#include <QTimer>

#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication application(argc, argv);
    QMainWindow window;
    window.setMinimumSize(900, 560);
    window.resize(1300, 800);
    QTimer::singleShot(0, &window, [&window] {
        window.show();
        std::printf("shown\n");
        std::fflush(stdout);
    });
    return application.exec();
}
