// The start values of a folder's state, written once at the definitions and
// given back by its reset routine.
//
// A subject file defines its variables with their start values and, after
// them in the same file, one start_snapshot that lists them:
//
//     int smooth_mode = 50;
//     double ring_list[max_rings] = {};
//     namespace {
//     const start_snapshot start(smooth_mode, ring_list);
//     }
//     void reset_display_settings() { start.restore(); }
//
// Variables of one file are initialized in the order they are defined, so the
// snapshot sees every listed variable at its start value.
#pragma once
#include <algorithm>
#include <cstddef>
#include <cstring>
#include <memory>
#include <string>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

// Marks a variable whose start value is all zero bytes (defined with "= {}"
// or without an initializer): it is given back by clearing and never read
// when the snapshot is made, so a large table costs the program's start no
// page. Every plain value larger than a page must be marked so.
template <class T>
struct zero_start_of {
    static_assert(std::is_trivially_copyable<T>::value, "zero_start marks plain values only");
    T& value;
    const char* file;  // where the mark stands, for zero_start_faults
    int line;
};

template <class T>
zero_start_of<T> zero_start(T& value, const char* file = __builtin_FILE(), int line = __builtin_LINE())
{
    return {value, file, line};
}

// Every zero_start mark of a live snapshot, so that a test can hold each to
// its promise: nothing reads the marked bytes until someone asks.
struct zero_start_mark {
    const void* bytes;
    std::size_t size;
    const char* file;
    int line;
    zero_start_mark* next;
};
inline zero_start_mark* zero_start_marks = nullptr;  // constant-initialized: ready before any snapshot

// "file:line" of each live mark whose variable now holds a byte other than
// zero; called before anything has written them, it lists the broken promises.
std::vector<std::string> zero_start_faults();

namespace start_values_detail {

constexpr std::size_t largest_scanned = 4096;  // bytes; larger plain values are marked zero_start

// Plain values are kept as bytes; a start value that is all zero bytes (most
// are, and the largest tables are) is kept as nothing and given back by
// clearing, so the snapshot costs no copy of a zeroed table.
template <class T, bool plain = std::is_trivially_copyable<T>::value>
class kept_start {
public:
    explicit kept_start(T& value) : value_(value)
    {
        static_assert(size <= largest_scanned, "a large table that starts zeroed is listed as zero_start(table)");
        const auto* bytes = reinterpret_cast<const unsigned char*>(&value);
        if (std::any_of(bytes, bytes + size, [](unsigned char b) { return b != 0; })) {
            start_.reset(new unsigned char[size]);
            std::memcpy(start_.get(), bytes, size);
        }
    }
    void restore() const
    {
        if (start_)
            std::memcpy(&value_, start_.get(), size);
        else
            std::memset(static_cast<void*>(&value_), 0, size);  // the start bytes were all zero
    }

private:
    static constexpr std::size_t size = sizeof(T);
    T& value_;
    std::unique_ptr<unsigned char[]> start_;  // null: the start value is all zero bytes
};

// A copy taken by assignment: arrays element by element, every other value
// replaced by a fresh copy (a vector or a string gives back its storage).
template <class T>
void assign_start(T& value, const T& start)
{
    value = T(start);
}

template <class T, std::size_t n>
void assign_start(T (&values)[n], const T (&starts)[n])
{
    for (std::size_t i = 0; i < n; i++) assign_start(values[i], starts[i]);
}

// Values with storage of their own (vectors, strings, records holding them).
template <class T>
class kept_start<T, false> {
public:
    explicit kept_start(T& value) : value_(value) { assign_start(start_.value, value); }
    void restore() const { assign_start(value_, start_.value); }

private:
    // The start value in a struct of its own, so that an array T is one
    // member too and start_{} value-initialises it before the copy.
    struct copy {
        T value;
    };
    T& value_;
    copy start_{};
};

// A variable marked zero_start: cleared, never read; listed in
// zero_start_marks while the snapshot lives.
template <class T, bool plain>
class kept_start<zero_start_of<T>, plain> {
public:
    explicit kept_start(zero_start_of<T> marked)
        : value_(marked.value), mark_{&marked.value, sizeof(T), marked.file, marked.line, zero_start_marks}
    {
        zero_start_marks = &mark_;
    }
    ~kept_start()
    {
        for (zero_start_mark** at = &zero_start_marks; *at; at = &(*at)->next)
            if (*at == &mark_) {
                *at = mark_.next;
                break;
            }
    }
    kept_start(const kept_start&) = delete;  // the list holds this object's mark
    kept_start& operator=(const kept_start&) = delete;
    void restore() const { std::memset(static_cast<void*>(&value_), 0, sizeof(T)); }

private:
    T& value_;
    zero_start_mark mark_;
};

}  // namespace start_values_detail

// The start values of the listed variables, taken when the snapshot is made.
template <class... T>
class start_snapshot {
public:
    template <class... A>
    explicit start_snapshot(A&&... values) : kept_(std::forward<A>(values)...)
    {
    }
    start_snapshot(const start_snapshot&) = delete;
    start_snapshot& operator=(const start_snapshot&) = delete;

    // Gives every listed variable its start value again.
    void restore() const
    {
        std::apply([](const auto&... kept) { (kept.restore(), ...); }, kept_);
    }

private:
    std::tuple<start_values_detail::kept_start<T>...> kept_;
};

template <class... A>
start_snapshot(A&&...) -> start_snapshot<std::remove_reference_t<A>...>;
