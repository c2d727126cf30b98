/*
 * Holds the source in use without owning it; while none is installed, Current answers with a
 * function-static TQtFrameSource.
 */
#include "formkit/forms/framesource.h"
#include "formkit/forms/qtframesource.h"

namespace {

TFrameSource *installedSource = nullptr;

} // namespace

TFrameSource &TFrameSource::Current()
{
    if (installedSource)
        return *installedSource;
    static TQtFrameSource measuredByQt;
    return measuredByQt;
}

void TFrameSource::Install(TFrameSource *source)
{
    installedSource = source;
}
