#include "formkit/core/logging.h"

Q_LOGGING_CATEGORY(lcFormKit, "formkit")
