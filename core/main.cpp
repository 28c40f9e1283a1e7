// Process entry. For now: the display-less header job with the raw-layout
// options, and the version line otherwise.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "core/header_print.h"
#include "core/settings.h"

namespace {

struct flag_option { const char* name; int* setting; };
struct int_option { const char* name; int* setting; };

// Several spellings can share one setting, as "-int" and "-raw" do. Each match just stores 1, so
// repeating an option changes nothing.
const flag_option flag_options[] = {
    {"-sa", &standalone_mode}, {"-printheader", &printheader}, {"-debug", &debug},
    {"-verbose", &verbose},    {"-o_direct", &o_direct},       {"-int", &force_int},
    {"-raw", &force_int},      {"-long", &force_long},         {"-uint", &force_uint},
    {"-ushort", &force_ushort}, {"-short", &force_short},      {"-sshort", &force_short},
    {"-uchar", &force_uchar},  {"-char", &force_char},         {"-float", &force_float},
    {"-double", &force_double}, {"-swab", &swap_bytes},        {"-swap", &swap_bytes},
    {"-swapbytes", &swap_bytes}, {"-swaw", &swap_words},       {"-swadw", &swap_dwords},
};
const int_option int_options[] = {
    {"-nx", &nx}, {"-ny", &ny}, {"-skip", &raw_skip}, {"-offset", &ioffset}, {"-rotate", &rotate},
};

// Handles the option at argv[i] and, when it takes a value, moves i onto that value so that the
// loop in main steps past both. False means the option is unknown or its value is missing.
bool parse_one(int argc, char** argv, int& i)
{
    for (const flag_option& o : flag_options)
        if (std::strcmp(argv[i], o.name) == 0) return *o.setting = 1, true;
    // The options below read the next argument, so this test keeps ++i inside argv.
    if (i + 1 >= argc) return false;
    // The value is taken whatever it starts with, so "-rotate -90" stores -90 and the "-90" is not
    // tried as an option. Text that is not a number gives 0.
    for (const int_option& o : int_options)
        if (std::strcmp(argv[i], o.name) == 0) return *o.setting = int(std::strtol(argv[++i], nullptr, 10)), true;
    if (std::strcmp(argv[i], "-iscale") == 0) return iscale = std::strtod(argv[++i], nullptr), true;
    return false;
}

}  // namespace

int main(int argc, char** argv)
{
    std::snprintf(progname, sizeof progname, "%s", argv[0]);
    // Stops at the first argument without a leading dash.
    for (int i = 1; i < argc && argv[i][0] == '-'; i++) {
        if (!parse_one(argc, argv, i)) {
            std::fprintf(stderr, "Unknown option: %s\n", argv[i]);
            return 0;
        }
    }
    std::fprintf(stderr, "Qelm Version 1.0.0\n");
    if (standalone_mode && printheader) {
        if (argc < 3) return 0;
        return run_header_job(argv[argc - 1]);
    }
    return 0;
}
