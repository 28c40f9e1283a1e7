// The overload threshold a file's header gives.
#pragma once

// A header's saturation value becomes the overload threshold unless the user
// fixed it; the overload field then shows it. Returns 1 when it was taken.
int take_header_overload(int value);
