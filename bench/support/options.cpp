/*
 * Looks for --quick anywhere after the program name and ignores all other arguments.
 */
#include "options.h"

#include <string_view>

BenchOptions BenchOptions::Parse(int argc, char **argv)
{
    BenchOptions options;
    for (int i = 1; i < argc; ++i) {
        if (std::string_view(argv[i]) == "--quick")
            options.Quick = true;
    }
    return options;
}
