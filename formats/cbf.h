// Full CBF (imgCIF) images read through CBFlib: geometry from the CIF
// categories, or from the "#" comment lines of the header where a category is
// missing, and the binary array converted to 32-bit integers. Packed and
// byte-offset arrays are decoded by the fast decoders of cbf_decode.h.
#pragma once
#include <cstddef>

#include "core/image.h"
#include "formats/minicbf.h"

// Reads the CBF file at path into record. header_text is the file's text
// header as read_cbf_header appended it (it may begin with the path and two
// newlines). A name ending ".Z", ".gz", ".xz", ".bz" or ".bz2" is read through
// its decompressor into memory. Applies "-iscale" and "-offset". 1 on success,
// -1 on failure (messages printed).
int read_cbf(const char* path, image_record& record, const char* header_text);

// As read_cbf for a file already held in memory (data, size bytes), e.g. the
// output of a decompressor; path names it in messages.
int read_cbf_memory(const char* path, image_record& record, const char* header_text,
                    const char* data, size_t size);

// Does all CBFlib work of read_cbf: fills info and geometry and writes the
// pixels into record. *status: 1 once the file was parsed and the array read,
// -1 when the parse, a size check or the array read failed, 0 when the
// decompressor could not be started or its output held in memory.
void cbfwrap(int* status, cbf_array_info* info, cbf_geometry* geometry, const char* path,
             image_record& record, const char* header_text);

// Writes one line per bit set in a CBFlib error code.
void print_cbf_error(int code);

// The MD5 digest of size bytes as the 24 characters of base64 that
// "Content-MD5:" gives (CBFlib's MD5 routines), and a terminator.
void cbf_content_md5(const unsigned char* data, size_t size, char text[25]);
