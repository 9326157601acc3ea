#include <QApplication>
#include <QLabel>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("VidiZovOs"));
    QLabel window(QStringLiteral("VidiZovOs"));
    window.setAlignment(Qt::AlignCenter);
    window.resize(960, 640);
    window.show();
    return app.exec();
}
