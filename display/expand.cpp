#include "display/expand.h"

#include "display/expand_impl.h"

using expand_detail::expand_picture;

void expand_picture_t8(const uint8_t* src, int sw, int sh, uint8_t* dst, int ow, int oh, double s,
                       std::vector<int32_t>& columns) { expand_picture(src, sw, sh, dst, ow, oh, s, columns); }
void expand_picture_t16(const uint16_t* src, int sw, int sh, uint16_t* dst, int ow, int oh, double s,
                        std::vector<int32_t>& columns) { expand_picture(src, sw, sh, dst, ow, oh, s, columns); }
void expand_picture_t24(const uint32_t* src, int sw, int sh, uint32_t* dst, int ow, int oh, double s,
                        std::vector<int32_t>& columns) { expand_picture(src, sw, sh, dst, ow, oh, s, columns); }
