#include "core/settings.h"

int debug = 0;
int verbose = 0;
int o_direct = 0;
int standalone_mode = 0;
int parallel = 0;
int nx = 0;
int ny = 0;
char progname[1024] = "qelm";
