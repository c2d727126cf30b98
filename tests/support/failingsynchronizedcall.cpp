/*
 * Counts starting calls down to a single throw.
 */
#include "failingsynchronizedcall.h"

#include "formkit/core/exception.h"

void TFailingSynchronizedCall::CallStarting()
{
    // From 2, the second call throws; at 0, later ones pass.
    if (m_callsLeft > 0 && --m_callsLeft == 0)
        throw Exception(QString::fromLatin1(Message));
}
