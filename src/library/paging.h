// The library browser's paging: which files a view shows and which slots can hand their
// pictures on instead of reading files again. Pure, so every case is checked without a window.
#pragma once

#include <array>
#include <functional>
#include <string>
#include <vector>

namespace paging {

constexpr int SlotCount = 6;  // three columns of two, filled column by column
constexpr int FirstValue = 2; // the scroll bar's minimum: the view that starts at entry 0

// The scroll bar's maximum for a library of n pictures: the last view ends on the column that
// holds the last picture.
int scrollMax(int n);

// The full path each slot should show at scroll value v ("" for a slot past the end).
std::array<std::string, SlotCount> wanted(const std::string& folder,
                                          const std::vector<std::string>& names, int v);
// The same from a listing of `count` names read one by one: only the names in view are read,
// so a page costs the same in a library of any size.
std::array<std::string, SlotCount> wanted(const std::string& folder, int count,
                                          const std::function<const std::string&(int)>& name,
                                          int v);

// One refresh pass, slot by slot: from[k] is the slot whose picture slot k takes over, or -1
// when slot k reads its file (or goes empty). Follows the pass as it runs, so a slot that has
// handed its picture on is never found again.
std::array<int, SlotCount> handOver(std::array<std::string, SlotCount> tags,
                                    const std::array<std::string, SlotCount>& want);

} // namespace paging
