// Sorting: a general quicksort over records with a comparison routine, the
// same quicksort for 32-bit integers, and an integer sort that counts instead
// of comparing when the values span a small range. None is stable.
#pragma once
#include <cstddef>
#include <cstdint>

// Negative, 0 or positive when the first element orders before, with or after
// the second.
using compare_fn = int (*)(const void*, const void*);

// Sorts count elements of size bytes at base in place (three-way partitioning
// quicksort: runs of equal keys cost one pass).
void quick_sort(void* base, size_t count, size_t size, compare_fn compare);

// Sorts count signed 32-bit integers ascending; compare must order ascending
// too (it is used only for short runs). Other element sizes go to quick_sort.
void quick_sort_int(void* base, size_t count, size_t size, compare_fn compare);

// As quick_sort_int, but counts the values into a table kept for the life of
// the process when their range is at most 65535 and small against the count
// (range <= 20.7 * count - 2482): the peak search's 49 x 49 background boxes.
void sort_int(void* base, int32_t count, size_t size, compare_fn compare);

// The value a sort of the count values would put at index rank (0 <= rank <
// count), found by histograms of ever finer bit ranges of the values, each
// keeping the candidates of one bucket; the values are reordered. Keeps no
// state, so threads may select at once.
int32_t select_rank_int(int32_t* values, int32_t count, int32_t rank);

// qsort comparator over doubles, largest first: 1 when *a < *b, -1 when *a > *b.
int qsort_double_desc(const void* a, const void* b);
