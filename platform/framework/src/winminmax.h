// Larger and smaller of two coordinates, for the window layout code (private).
#pragma once

inline long imax(long a, long b) { return a > b ? a : b; }
inline long imin(long a, long b) { return a < b ? a : b; }
