#ifndef TESTMAIN_H
#define TESTMAIN_H

#include "formkit/application.h"

#include <QTest>

// A Qt Test main whose QApplication belongs to the program's application
// object, as in the program itself.
#define WAITFORM_TEST_MAIN(TestClass)                                                                                  \
    int main(int argc, char *argv[])                                                                                   \
    {                                                                                                                  \
        TApplication application(argc, argv);                                                                          \
        Application->Initialize();                                                                                     \
        TestClass test;                                                                                                \
        return QTest::qExec(&test, argc, argv);                                                                        \
    }

#endif
