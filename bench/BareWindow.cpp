// The toolkit's floor: a bare frameless 640 x 624 window that does nothing.

#include <QApplication>
#include <QWidget>

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    QWidget window(nullptr, Qt::Window | Qt::FramelessWindowHint);
    window.setFixedSize(640, 624);
    window.move(161, 111);
    window.show();
    return application.exec();
}
