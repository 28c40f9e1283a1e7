// Helpers of the reset routines that give a folder's state its start values.
#pragma once
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <type_traits>

// Gives value the start value of a variable defined without an initializer or
// with "= {}": zero, null, empty; arrays element by element.
template <class T>
void reset_value(T& value)
{
    value = T{};
}

template <class T, std::size_t n>
void reset_value(T (&values)[n])
{
    for (T& v : values) reset_value(v);
}

// Gives a text buffer its start text, cut to the buffer's size.
template <std::size_t n>
void reset_text(char (&text)[n], const char* start)
{
    std::snprintf(text, n, "%s", start);
}

// The value a variable holds when the program starts, kept for its reset. A
// namespace-scope start_copy defined after the variable in the same file is
// made after the variable got its value.
template <class T>
struct start_copy {
    static_assert(std::is_trivially_copyable<T>::value, "start_copy keeps plain values only");
    unsigned char bytes[sizeof(T)];
    explicit start_copy(const T& value) { std::memcpy(bytes, &value, sizeof bytes); }
    void restore(T& value) const { std::memcpy(&value, bytes, sizeof bytes); }
};
