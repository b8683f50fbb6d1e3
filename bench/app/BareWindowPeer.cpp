// The peer of the memory benchmark: a bare Qt window with the application's GL set-up (one
// OpenGL context shared by every surface) at the main window's size, and nothing else. With
// "--sql-formatter" it also formats "SELECT * FROM tbl" once, on a worker thread, with the same
// script bundle and script engine as the application's start-up warm-up. It prints "shown" once
// its window is up (and the format done), and runs until it is stopped.
#include "tools/text/SQLFormatter.h"

#include <QApplication>
#include <QMainWindow>
#include <QThreadPool>
#include <QTimer>

#include <cstdio>
#include <cstring>

int main(int argc, char** argv)
{
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication application(argc, argv);
    const bool formats = argc > 1 && std::strcmp(argv[1], "--sql-formatter") == 0;
    QMainWindow window;
    window.setMinimumSize(900, 560);
    window.resize(1300, 800);
    QTimer::singleShot(0, &window, [&window, formats] {
        window.show();
        if (formats) {
            QThreadPool::globalInstance()->start(
                [] { brindlet::SQLFormatter::shared().format(QStringLiteral("SELECT * FROM tbl")); });
            QThreadPool::globalInstance()->waitForDone();
        }
        std::printf("shown\n");
        std::fflush(stdout);
    });
    return application.exec();
}
