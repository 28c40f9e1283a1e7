// The peak files in the current directory: "peaks.file" (the "DPS-PF A1.0"
// header, then "row column" lines) and, with "-peaks_qel", "peaks.qel"
// ("column row value" lines). Both hold image pixels as stored and list the
// same spots in the same order. Each is replaced whole (core/output_file.h).
#pragma once
#include "peaks/peak_records.h"

// Writes the files from the first n records (spots with row > 0 and
// column > 0; value I/sigma). True when every file was written; false after
// "error: can not write NAME" and the system error on stderr. A failed
// "peaks.file" keeps the old files; a failed "peaks.qel" keeps the new
// "peaks.file".
bool write_peak_search_files(const peak_record* records, int n);

// Rewrites the files from pred_list (spots with x >= 0 and y >= 0; value the
// item's value), after a spot was added or removed by hand.
void write_peaks_files();
