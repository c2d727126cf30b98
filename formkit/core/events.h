#ifndef FORMKIT_EVENTS_H
#define FORMKIT_EVENTS_H

#include <functional>

class TObject;

// What closing a form does once its OnClose handler has seen it.
enum TCloseAction { caNone, caHide };

using TNotifyEvent = std::function<void(TObject *Sender)>;
using TCloseEvent = std::function<void(TObject *Sender, TCloseAction &Action)>;

#endif
