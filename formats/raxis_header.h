// The 1024-byte header of an R-AXIS image plate file, byte for byte. Numbers
// are 32-bit, in the byte order of the machine that wrote the file until
// swap_raxis_header has turned them; character fields need not end in a NUL.
#pragma once
#include <cstddef>
#include <cstdint>

constexpr int raxis_header_bytes = 1024;

struct raxis_header {
    char device[10];         // instrument name
    char version[10];        // header version
    char crystal[20];        // crystal name
    char cry_system[12];     // crystal system
    float cell[6];           // cell a, b, c (Angstrom), alpha, beta, gamma (degrees)
    char space[12];          // space group
    float mosaic;            // mosaic spread, degrees
    char memo[80];           // remark
    char reserved1[84];      // unused
    char date[12];           // date of measurement
    char operator_[20];      // user name ("operator" in the header text)
    char target[4];          // X-ray target
    float wave;              // wavelength, Angstrom
    char monochro[20];       // monochromator
    float mono_2;            // monochromator two-theta, degrees
    char collimator[20];     // collimator
    char filter[4];          // filter
    float camera;            // crystal-to-detector distance, mm
    float kvma[2];           // generator kV and mA
    char focus[10];          // focus
    char xraymemo[80];       // X-ray remark
    char reserved2[66];      // unused
    char spindle[4];         // spindle axis
    char xray_axis[4];       // beam axis
    float phi[3];            // phi datum, start and end, degrees
    int32_t osc;             // frame number
    float ex_time;           // exposure time, minutes
    float xray[2];           // beam centre x and y, pixels
    float circle[3];         // omega, chi and two-theta, degrees
    float mu;                // mu, degrees
    char reserved3[204];     // scan template
    int32_t pix_num[2];      // image width and height, pixels
    float pix_size[2];       // pixel size x and y, mm
    int32_t record[2];       // record length in bytes, number of records
    int32_t read_start;      // first line read
    int32_t ip_num;          // image plate number
    float ratio;             // photomultiplier ratio
    float fading[2];         // fading times to the start and end of reading
    char cpu[10];            // host type
    char ip[10];             // image plate type
    int32_t drxz[3];         // scan directions
    char reserved4[180];     // unused
};

static_assert(sizeof(raxis_header) == raxis_header_bytes, "R-AXIS header layout");
static_assert(offsetof(raxis_header, cell) == 52, "R-AXIS header layout");
static_assert(offsetof(raxis_header, date) == 256, "R-AXIS header layout");
static_assert(offsetof(raxis_header, wave) == 292, "R-AXIS header layout");
static_assert(offsetof(raxis_header, camera) == 344, "R-AXIS header layout");
static_assert(offsetof(raxis_header, spindle) == 512, "R-AXIS header layout");
static_assert(offsetof(raxis_header, xray) == 540, "R-AXIS header layout");
static_assert(offsetof(raxis_header, pix_num) == 768, "R-AXIS header layout");
static_assert(offsetof(raxis_header, record) == 784, "R-AXIS header layout");
static_assert(offsetof(raxis_header, cpu) == 812, "R-AXIS header layout");
static_assert(offsetof(raxis_header, drxz) == 832, "R-AXIS header layout");
