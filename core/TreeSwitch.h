#pragma once
// Whether the family-tree windows can be used yet. Every command that opens a tree window (a new tree, a
// person's family) asks this and stays disabled, or does nothing, while it is false; the tree windows turn
// it on when they are complete.
inline constexpr bool kTreesUsable = false;
