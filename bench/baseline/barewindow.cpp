// The main window built straight on Qt Widgets, without the class layer or a
// form resource: the same size, caption, font, icon and Start button. Built
// only for the benchmarks, as the floor for start-up time and memory.
//
// Qt loads its font database the first time a text is measured or drawn,
// which for this window is its first paint, after the map. With
// --measure-text-first it measures its caption before it is shown, as a
// window sized to its texts must (the program's dialog is: its labels fit
// their texts from the start), so that loading the fonts comes before the
// map, as it does in the program.

#include <QApplication>
#include <QFontMetrics>
#include <QIcon>
#include <QPushButton>
#include <QWidget>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/icons/MAINICON.xpm")));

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
    if (argc > 1 && QString::fromLocal8Bit(argv[1]) == u"--measure-text-first")
        start.setMinimumWidth(QFontMetrics(start.font()).horizontalAdvance(start.text()));
    window.show();
    return QApplication::exec();
}
