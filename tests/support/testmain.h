#ifndef TESTMAIN_H
#define TESTMAIN_H

#include "testprograminfo.h"

#include "formkit/application/application.h"

#include <QTest>

// A Qt Test main whose QApplication belongs to the program's application
// object, as in the program itself. The command line is Qt Test's, which the
// program's own would refuse: the application object gets the name alone,
// and the tests' identity.
#define WAITFORM_TEST_MAIN(TestClass)                                                                                  \
    int main(int argc, char *argv[])                                                                                   \
    {                                                                                                                  \
        int applicationArgc = 1;                                                                                       \
        TApplication application(applicationArgc, argv, TestProgramInfo());                                            \
        Application->Initialize();                                                                                     \
        TestClass test;                                                                                                \
        return QTest::qExec(&test, argc, argv);                                                                        \
    }

#endif
