#pragma once
// Shell sort over arrays of object pointers, with the order given by a comparator object. The gap table is
// fixed (Sedgewick's increments), so a sort allocates nothing and each comparison is one call.
#include <cstddef>
#include <vector>
#include <wx/object.h>

// The order object: subclasses compare two elements of the list they sort. The base compares every pair
// as equal, so sorting with it moves nothing.
class ZZComparator : public wxObject {
public:
    ZZComparator() = default;
    ~ZZComparator() override = default;
    // Negative when a sorts before b, 0 when equal in order, positive otherwise.
    virtual int Compare(wxObject* a, wxObject* b);

private:
    wxDECLARE_DYNAMIC_CLASS(ZZComparator);
};

// The increments, smallest first.
inline constexpr std::size_t kShellSortGaps[] = {1,   5,    19,   41,   109,   209,   505,
                                                 929, 2161, 3905, 8929, 16001, 36289, 64769};

// The first gap a list of n elements is sorted with (the largest increment below n); 0 when n < 2.
std::size_t ShellSortFirstGap(std::size_t n);

// Sorts items in place in ascending order of cmp(a, b) < 0. Only a strictly negative comparison moves an
// element, so equal elements keep their order within one gap pass (the whole sort is not stable).
template <class T, class Compare>
void ShellSortPointers(T** items, std::size_t n, Compare&& cmp) {
    std::size_t g = sizeof(kShellSortGaps) / sizeof(kShellSortGaps[0]);
    while (g > 0 && kShellSortGaps[g - 1] >= n)
        --g;
    while (g > 0) {
        const std::size_t h = kShellSortGaps[--g];
        for (std::size_t i = h; i < n; ++i) {
            T* v = items[i];
            std::size_t j = i;
            while (j >= h && cmp(v, items[j - h]) < 0) {
                items[j] = items[j - h];
                j -= h;
            }
            items[j] = v;
        }
    }
}

// Sorts the pointer list in ascending order of order->Compare.
void ShellSort(std::vector<wxObject*>* items, ZZComparator* order);
