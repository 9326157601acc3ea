// The reference of bench_first_window: a Qt Widgets program that shows one empty window of the client's size and
// does nothing else. What it costs to show is what Qt, the fonts and the display cost any program.
#include <QApplication>
#include <QWidget>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QWidget window;
    window.resize(1200, 800);
    window.show();
    return QApplication::exec();
}
