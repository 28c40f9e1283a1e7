// The X visual and the server's image byte order.
#pragma once

// 1 when the X server's image byte order is most significant byte first, else 0.
int server_is_msb_first();
