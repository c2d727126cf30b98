#ifndef FORMKIT_PROPERTY_H
#define FORMKIT_PROPERTY_H

#include <functional>
#include <type_traits>
#include <utility>

// A value that reads through a getter, so that statements can name it like a
// field ("if (Count < Bar->Max)") while the owner decides where it lives and
// which thread may read it.
template <typename T>
class TReadProperty
{
public:
    using Getter = std::function<T()>;

    explicit TReadProperty(Getter get) : m_get(std::move(get)) {}

    // A property belongs to its owner's address; copying one would leave
    // the copy reading another object's state.
    TReadProperty(const TReadProperty &) = delete;
    TReadProperty &operator=(const TReadProperty &) = delete;

    operator T() const { return m_get(); }
    T Value() const { return m_get(); }

    // A property that holds an object reads through to it: "Bar->Max".
    T operator->() const
        requires std::is_pointer_v<T>
    {
        return m_get();
    }

private:
    Getter m_get;
};

// A property whose assignment calls the owner's setter:
// "MainForm->Enabled = false" disables the window.
template <typename T>
class TProperty : public TReadProperty<T>
{
public:
    using Getter = typename TReadProperty<T>::Getter;
    using Setter = std::function<void(const T &)>;

    TProperty(Getter get, Setter set) : TReadProperty<T>(std::move(get)), m_set(std::move(set)) {}

    TProperty &operator=(const T &value)
    {
        m_set(value);
        return *this;
    }

    // "A->Max = B->Max" copies the value, never the binding.
    TProperty &operator=(const TProperty &other) { return *this = other.Value(); }

private:
    Setter m_set;
};

#endif
