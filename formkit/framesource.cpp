#include "framesource.h"
#include "nullframesource.h"
#include "x11framesource.h"

#include <QGuiApplication>
#include <QPointer>

namespace {

TFrameSource *installedSource = nullptr;

} // namespace

TFrameSource &TFrameSource::Current()
{
    if (installedSource)
        return *installedSource;
    static TNullFrameSource nullSource;
    // The application's child: it goes with the application, after the
    // forms whose windows it follows.
    static QPointer<TX11FrameSource> x11Source;
    if (!x11Source && TX11FrameSource::Available())
        x11Source = new TX11FrameSource(qGuiApp);
    if (x11Source)
        return *x11Source;
    return nullSource;
}

void TFrameSource::Install(TFrameSource *source)
{
    installedSource = source;
}
