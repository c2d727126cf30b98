#ifndef OPTIONS_H
#define OPTIONS_H

// What every benchmark takes on its command line. "--quick" runs each
// measurement once on its shortest setting: enough to prove that the
// benchmark still works, not enough for figures to trust.
struct BenchOptions
{
    bool Quick = false;

    static BenchOptions Parse(int argc, char **argv);

    // The full count, or the quick one.
    int Count(int full, int quick) const { return Quick ? quick : full; }
};

#endif
