// Tintora: the program's entry point.
#include <QApplication>
#include <QMainWindow>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName("Tintora");
    QMainWindow window;
    window.setWindowTitle("Tintora");
    window.resize(800, 600);
    window.show();
    return app.exec();
}
