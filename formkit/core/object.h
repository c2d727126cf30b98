#ifndef FORMKIT_OBJECT_H
#define FORMKIT_OBJECT_H

#include <QString>

// The root of the class layer: what an event handler receives as its sender.
class TObject
{
public:
    virtual ~TObject() = default;

    // The name of the object's most derived class, as the program spells it:
    // form resources are named and checked by it.
    QString ClassName() const;

    TObject(const TObject &) = delete;
    TObject &operator=(const TObject &) = delete;

protected:
    TObject() = default;
};

#endif
