// The main window built straight on Qt Widgets, without the class layer or a
// form resource: the same size, caption, font, icon and Start button. Built
// only for the benchmarks, as the floor for start-up time and memory.

#include "bareicon.h"

#include <QApplication>
#include <QPushButton>
#include <QWidget>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    UseProgramIcon();

    QWidget window;
    QFont font(QStringLiteral("IPAPGothic"));
    font.setPixelSize(12);
    window.setFont(font);
    window.setWindowTitle(QStringLiteral("MainForm"));
    window.setBackgroundRole(QPalette::Button);
    window.setAutoFillBackground(true);
    window.move(199, 160);
    window.resize(461, 299);
    QPushButton start(QStringLiteral("Start"), &window);
    start.setGeometry(8, 8, 75, 25);
    window.show();
    return QApplication::exec();
}
