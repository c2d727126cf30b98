/*
 * Derives a class name from runtime type information.
 */
#include "formkit/core/object.h"
#include "formkit/core/cmemory.h"

#include <cxxabi.h>

#include <typeinfo>

QString TObject::ClassName() const
{
    const char *mangled = typeid(*this).name();
    int status = 0;
    const TCMemory<char> demangled(abi::__cxa_demangle(mangled, nullptr, nullptr, &status));
    // Falls back to the mangled name; the text is copied before the buffer is freed.
    return QString::fromLatin1(status == 0 && demangled ? demangled.get() : mangled);
}
