// The Load window's file list.
#pragma once

// Rebuilds the file list from the Directory and Pattern fields.
void list_files();
