#ifndef BAREICON_H
#define BAREICON_H

// The program's icon at all its sizes made the application's, as the
// program's windows carry it: the bare programs' windows write the same
// properties, of the same size, as the program's.
void UseProgramIcon();

#endif
