/*
 * Defines the logging category that the header declares for its users.
 */
#include "logging.h"

Q_LOGGING_CATEGORY(lcFormKit, "formkit")
