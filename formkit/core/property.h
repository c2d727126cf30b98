#ifndef FORMKIT_PROPERTY_H
#define FORMKIT_PROPERTY_H

#include <atomic>
#include <functional>
#include <utility>

// A value that reads through a getter, so that statements can name it like a
// field ("if (Count < Bar->Max)") while the owner decides where it lives and
// which thread may read it.
template <typename T>
class TReadProperty
{
public:
    using ValueType = T;
    using Getter = std::function<T()>;

    explicit TReadProperty(Getter get) : m_get(std::move(get)) {}

    // A property belongs to its owner's address; copying one would leave
    // the copy reading another object's state.
    TReadProperty(const TReadProperty &) = delete;
    TReadProperty &operator=(const TReadProperty &) = delete;

    operator T() const { return m_get(); }
    T Value() const { return m_get(); }

private:
    Getter m_get;
};

// A property whose assignment calls the owner's setter:
// "MainForm->Enabled = false" disables the window.
template <typename T>
class TProperty : public TReadProperty<T> // clazy:exclude=rule-of-three assigned, never copied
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

// A property that any thread may read, while only the GUI thread assigns
// it: it reads the value that its owner last stored in it, never the widget
// behind it. The owner's setter changes the widget and then stores what the
// widget now shows. Every other property is the GUI thread's alone.
template <typename T, class TOwner>
class TSharedProperty : public TProperty<T> // clazy:exclude=rule-of-three as TProperty
{
public:
    using Setter = typename TProperty<T>::Setter;

    TSharedProperty(T initial, Setter set)
        : TProperty<T>([this] { return m_value.load(); }, std::move(set)),
          m_value(initial)
    {
    }

    using TProperty<T>::operator=;
    TSharedProperty &operator=(const TSharedProperty &other)
    {
        TProperty<T>::operator=(other.Value());
        return *this;
    }

private:
    friend TOwner;

    void Store(T value) { m_value.store(value); }

    std::atomic<T> m_value;
};

#endif
