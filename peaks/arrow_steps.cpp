/*
 * Turns an arrow press into the next setting by pure arithmetic. The spot and sigma steps scale
 * the larger field values, then use the remembered value to force a move where rounding would
 * stand still. The spacing step needs only the field.
 */
#include "peaks/arrow_steps.h"

#include <cstdint>

#include "core/float_to_int.h"

// The arithmetic runs in 64 bits and saturates at the int range: a typed
// value near its ends steps without wrapping round.

int nspots_step(int remembered, int field, long direction)
{
    const int64_t old = remembered, n = field;
    int64_t next = n;
    if (direction == arrow_up) {
        if (n <= 10) {
            next = n + 1;
        } else {
            // Rounds up to tens: 20 gives 22, then 30. With 30 already remembered, the step is 40.
            const int64_t t = 10 * ((int64_t(double(n) * 1.1) + 9) / 10);
            next = old < t ? t : old + 10;
        }
    } else if (direction == arrow_down) {
        if (n <= 10) {
            next = n - 1 <= 0 ? 1 : n - 1;
        } else {
            // Rounding up can undo the division: 50 gives 45, then 50 again, so a remembered 50
            // leads to 40.
            const int64_t t = 10 * ((int64_t(double(n) / 1.1) + 9) / 10);
            next = old > t ? t : old - 10;
            if (next <= 9) next = 10;
        }
    }
    return saturate_to_int(next);
}

double isigma_step(double remembered, double field, long direction)
{
    const int64_t old = truncate_to_int(remembered);
    const double v = field;
    if (direction == arrow_up) {
        // A field of 2 gives 2.9, cut to 2; with 2 remembered the result is 3.
        int64_t t = truncate_to_int(1.2 * v + 0.5);
        if (old >= t) t = old + 1;
        return t > 1000 ? 1000.0 : double(t);
    }
    if (direction == arrow_down) {
        double t = v - 1;
        if (v > 5) {
            int64_t whole = truncate_to_int(v / 1.2 + 0.5);
            if (!(whole < old)) whole = old - 1;
            t = double(whole);
        }
        return t < 1 ? 1.0 : t;
    }
    return v;
}

int minspacing_step(int field, long direction)
{
    int64_t n = field;
    if (direction == arrow_up) n += 1;
    else if (direction == arrow_down) n -= 1;
    return saturate_to_int(n < 0 ? 0 : n);
}
