/*
 * Adapts the pointer sort template to a comparator object, and leaves null arguments and lists
 * shorter than two untouched.
 */
#include "core/ShellSort.h"

wxIMPLEMENT_DYNAMIC_CLASS(ZZComparator, wxObject);

int ZZComparator::Compare(wxObject*, wxObject*) {
    return 0;
}

// For 100 elements the result is 41, as the next gap, 109, is too large.
std::size_t ShellSortFirstGap(std::size_t n) {
    std::size_t first = 0;
    for (std::size_t gap : kShellSortGaps) {
        if (gap < n)
            first = gap;
    }
    return first;
}

void ShellSort(std::vector<wxObject*>* items, ZZComparator* order) {
    if (!items || !order || items->size() < 2)
        return;
    ShellSortPointers(items->data(), items->size(),
                      [order](wxObject* a, wxObject* b) { return order->Compare(a, b); });
}
