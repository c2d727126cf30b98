#include "formkit/core/logging.h"

// Its debug messages (which catalogues were loaded) only when asked for:
// QT_LOGGING_RULES="formkit.debug=true".
Q_LOGGING_CATEGORY(lcFormKit, "formkit", QtInfoMsg)
