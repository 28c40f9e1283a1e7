/*
 * Walks the linked list of live marks and reads the marked bytes, stopping at the first non-zero
 * one of each variable.
 */
#include "core/start_values.h"

#include <algorithm>

std::vector<std::string> zero_start_faults()
{
    std::vector<std::string> faults;
    for (const zero_start_mark* m = zero_start_marks; m; m = m->next) {
        const auto* bytes = static_cast<const unsigned char*>(m->bytes);
        if (std::any_of(bytes, bytes + m->size, [](unsigned char b) { return b != 0; }))
            faults.push_back(std::string(m->file) + ":" + std::to_string(m->line));
    }
    return faults;
}
