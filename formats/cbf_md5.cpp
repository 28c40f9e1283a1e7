/*
 * Hashes a buffer with CBFlib's MD5 routines and writes the digest as base64 text.
 */
#include <cbflib/cbf.h>
#include <cbflib/cbf_codes.h>
#include <cbflib/md5.h>

#include "formats/cbf.h"

void cbf_content_md5(const unsigned char* data, size_t size, char text[25])
{
    MD5_CTX context;
    MD5Init(&context);
    for (size_t done = 0; done < size;) {
        // MD5Update takes its length as unsigned int, so larger buffers go in 1 GiB pieces.
        unsigned int piece = size - done > (1u << 30) ? (1u << 30) : unsigned(size - done);
        MD5Update(&context, const_cast<unsigned char*>(data + done), piece);
        done += piece;
    }
    unsigned char digest[16];
    MD5Final(digest, &context);
    text[0] = '\0';
    cbf_md5digest_to64(text, digest);
}
