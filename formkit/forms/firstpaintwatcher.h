#ifndef FORMKIT_FIRSTPAINTWATCHER_H
#define FORMKIT_FIRSTPAINTWATCHER_H

#include <QObject>

#include <functional>

class QWidget;

// Runs a call once a window has drawn its first content, after Qt has handed
// that content to the window system, and then goes. Owned by the object
// whose call it is (its QObject parent), so that the call dies with it; a
// window that goes first takes the watch with it.
class TFirstPaintWatcher : public QObject
{
    Q_OBJECT

public:
    TFirstPaintWatcher(QWidget &window, QObject *owner, std::function<void()> call);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void Run();

    std::function<void()> m_call;
};

#endif
