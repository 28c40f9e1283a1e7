// The Load window's file list.
#pragma once

// Rebuilds the file list from the Directory and Pattern fields: the number of
// entries listed, or 0 (the list left as it was) when the Directory names no directory.
int list_files();
