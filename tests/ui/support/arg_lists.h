// Toolkit argument lists as (name, value) pairs, for comparing them in tests.
#pragma once
#include <gtest/gtest.h>

#include <X11/Intrinsic.h>

#include <ostream>
#include <string>
#include <vector>

namespace arg_lists {

struct named_value {
    std::string name;
    XtArgVal value;
    bool operator==(const named_value& o) const { return name == o.name && value == o.value; }
};
inline std::ostream& operator<<(std::ostream& os, const named_value& v) { return os << v.name << "=" << v.value; }

inline std::vector<named_value> listed(const Arg* args, int count)
{
    std::vector<named_value> out;
    for (int i = 0; i < count; i++) out.push_back({args[i].name, args[i].value});
    return out;
}

}  // namespace arg_lists
