// The reference of the start-up benchmark: a bare Qt window that, once its
// event loop runs, answers the first line on standard input the way the app's
// automation driver does.
#include <QApplication>
#include <QTimer>
#include <QWidget>

#include <cstdio>
#include <iostream>
#include <string>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QWidget window;
    window.resize(600, 800);
    window.show();
    QTimer::singleShot(0, [] {
        std::string line;
        std::getline(std::cin, line);
        std::fputs("{\"ok\":true,\"screen\":\"bare\",\"overlay\":null}\n", stdout);
        std::fflush(stdout);
        QCoreApplication::quit();
    });
    return app.exec();
}
