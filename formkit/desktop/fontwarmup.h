#ifndef FORMKIT_FONTWARMUP_H
#define FORMKIT_FONTWARMUP_H

#include <QObject>

#include <thread>

// Reads the machine's font configuration and its cache of installed faces
// on a thread of its own while the program starts up: the larger part of
// what Qt's font database costs when the first window first draws text,
// which would otherwise hold up the GUI thread just then. Qt reads the same
// configuration through the same library, and finds it read.
//
// Started once Qt's application object exists, after which nothing changes
// the environment that the library reads. Before the first paint of any
// window the GUI thread waits for the rest of the reading, should any be
// left, so that Qt never reads the configuration a second time beside it.
class TFontWarmUp final : public QObject
{
    Q_OBJECT

public:
    // The reading holds a folder and a file in it open together, beside
    // what the GUI thread holds as it reads its own.
    static constexpr int DescriptorsNeeded = 2;

    TFontWarmUp();
    ~TFontWarmUp() override;

    TFontWarmUp(const TFontWarmUp &) = delete;
    TFontWarmUp &operator=(const TFontWarmUp &) = delete;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void Finish();

    std::thread m_thread;
};

#endif
